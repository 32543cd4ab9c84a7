// The folder lists in the settings file: the "Main" keys of the four lists and the two flags, and
// the section "Path Groups" (the initial folder of the file dialogs, the preferred-path sets, the
// last folders and the user paths). The lists themselves are netlist/path_groups.h.
#pragma once

class CSettingsFile;

// Writes the folder keys of "Main" (after its own keys).
int WriteMainPaths(CSettingsFile* file);
// Takes a key of "Main" (upper-cased) when it is a folder key; false for any other key.
bool ReadMainPathKey(const char* key, const char* value);

// The section routine of "Path Groups".
int ExchangePathGroups(CSettingsFile* file);
