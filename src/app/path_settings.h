// The folder lists in the settings file: the "Main" keys of the four lists and the two flags, and
// the section "Path Groups" (the initial folder of the file dialogs, the preferred-path sets, the
// last folders and the user paths). The lists themselves are netlist/path_groups.h, the path kinds
// netlist/search_paths.h and the library folders models/library_path.h: the windows (the Paths
// dialog, the file dialogs) reach all three through this header.
#pragma once
#include "models/library_path.h"
#include "netlist/path_groups.h"
#include "netlist/search_paths.h"

#include <string>

class CSettingsFile;

// Writes the folder keys of "Main" (after its own keys).
int WriteMainPaths(CSettingsFile* file);
// Takes a key of "Main" (upper-cased) when it is a folder key; false for any other key.
bool ReadMainPathKey(const char* key, const char* value);

// The section routine of "Path Groups".
int ExchangePathGroups(CSettingsFile* file);

// The file of the global definitions: with measure the measurement library of the library folders,
// else the global include file of the data folders (when no data folder exists, the file in the
// first one listed, or in the working folder when none is listed).
std::string GlobalDefinitionsPath(bool measure);
