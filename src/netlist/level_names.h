// Names of the levels of an expanded netlist beside the level table (netlist/level_table.h): scoped
// names built in one string, and the subcircuit levels of each name.
#pragma once
#include "netlist/node_table.h"
#include "support/char_class.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CThread;
struct CRunElement;

// A name of a level as the node table looks it up, in its pieces: the level's scope (none for the
// circuit's own names and global ones), '.', the name; hash and alphabet test of the whole.
struct CScopedNodeName {
    const char* scope = nullptr;   // null: the name alone
    size_t scopeLength = 0;
    const char* name = "";
    size_t nameLength = 0;
    size_t hash = 0;               // namefold::UpperHash of the whole
    bool printable = true;         // the whole is in the node-name alphabet
    bool hasPrefix = false;        // the whole holds a '.'
    size_t prefixHash = 0;         // namefold::UpperHash of the whole up to its last '.', that '.' included
    size_t Length() const { return (scope ? scopeLength + 1 : 0) + nameLength; }
};

// A character of a scoped name as the look-ups compare names (strcasecmp of the upper-cased
// names): upper-cased by the program's map, then folded to lower case.
inline char FoldedNameChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ToUpperMap(c)))); }
// Whether scoped (a name as CThread::MakeScopedName writes it) is the scoped name of name at the
// level, compared by FoldedNameChar; nothing is allocated (a search asks it of every part).
bool IsScopedNameOf(const CThread& run, const char* scoped, const char* name, int level);
// The name scoped at the level and upper-cased, as CThread::MakeScopedName writes it, built in one
// string.
std::string UpperScopedName(const CThread& run, const char* name, int level);
// An element's whole name: its level's scope, '.', its own name.
std::string RunElementName(const CThread& run, const CRunElement& element);
// The scope names of the level are scoped by: "'GLOBAL'" for level 0, the level's scope for an
// instance's level, none (a null view) for the circuit's own level and outside the table. The view
// reads the level's scope where it stands, whose text goes on after it.
std::string_view LevelScopePrefix(const CThread& run, int level);
// The same name in its pieces, hashed and tested for the node-name alphabet as a whole, for the node
// table to look up without the scoped name written out; the pieces point into the level table and
// at name, and last until either changes.
CScopedNodeName ScopedNodeName(const CThread& run, const char* name, int level);
// The subcircuit levels opened under a name: a level enters itself once its name is set; the
// levels of a name (any case), rising, or null when none entered itself. The entries are a shortcut
// only: a reader checks each level it takes. NoteSubcktLevel answers the levels of the level's own
// name, itself among them (null when memory ran out), as SubcktLevelsNamed would.
const std::vector<int32_t>* NoteSubcktLevel(CThread& run, int level);
const std::vector<int32_t>* SubcktLevelsNamed(const CThread& run, const std::string& name);
