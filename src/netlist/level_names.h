// Names of the levels of an expanded netlist beside the level table (netlist/level_table.h): scoped
// names built in one string, and the subcircuit levels of each name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CThread;

// The name scoped at the level and upper-cased, as CThread::MakeScopedName writes it, built in one
// string.
std::string UpperScopedName(const CThread& run, const char* name, int level);
// The subcircuit levels opened under a name: a level enters itself once its name is set; the
// levels of a name (any case), rising, or null when none entered itself. The entries are a shortcut
// only: a reader checks each level it takes.
void NoteSubcktLevel(CThread& run, int level);
const std::vector<int32_t>* SubcktLevelsNamed(const CThread& run, const std::string& name);
