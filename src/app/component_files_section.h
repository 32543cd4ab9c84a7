// The component library list in the settings file: the section "Component Files" names, one key
// "File_n" each, the library files a start loads besides the default component library (which is
// loaded in any case, after them). The list keeps every file it named, also one that could not be
// loaded this time (reported when it failed), and takes in the files that joined the loaded list
// since (Make SUBCKT's "Subckt.cmp"), once they are libraries on the disk.
#pragma once
#include <string>
#include <vector>

class CSettingsFile;

// The section routine: writes the list, or reads it into the library list to load.
int ExchangeComponentFiles(CSettingsFile* file);

// The list as the settings keep it now: the files read from the settings, then every loaded file
// that is none of them, not the default library, and a library read from or written to its path.
std::vector<std::string> RecordedComponentFiles();

// Brings the settings file at path up to the list when it differs: only the section "Component
// Files" is replaced (added at the end when missing), every other byte stays; a missing file is
// written whole (its folder made when missing). Also in a batch run, which writes no other settings: a library that a run made must
// be loaded by the next start. 0, or the status of a file that could not be written (reported with
// the path: 15055).
int RecordComponentFileList(const std::string& path);
