// Where model libraries are found. The library folders are a setting: by default the installed
// share/ondrix/library folder, then ~/.local/share/ondrix/library (or $XDG_DATA_HOME/ondrix/library),
// then the data/library folder of the source tree the program was built from (for runs from the
// build tree). Index files of the libraries go to the index folder, by default
// $XDG_CACHE_HOME/ondrix/inx (~/.cache/ondrix/inx): they are rebuilt whenever they are missing or
// out of date, so they live with the user's cache, not beside the (possibly read-only) libraries.
#pragma once
#include <string>
#include <vector>

constexpr const char* kDefaultLibraryName = "NOM.LIB";

// The library folders in search order.
const std::vector<std::string>& LibraryFolders();
// Replaces the folders (tests, and the settings once they name library folders).
void SetLibraryFolders(std::vector<std::string> folders);
// Puts the default folders back.
void ResetLibraryFolders();
// The default folders (the installed ones and the user's own), whatever the setting is now.
std::vector<std::string> DefaultLibraryFolderList();

// A library file the program ships, by its name: the root folder's (a file of the user's own) when
// there is one, else the first library folder's that holds it, else the first folder's ("." when
// there is none).
std::string ProgramLibraryFilePath(const std::string& name);

// The folder of the library index files (no trailing '/'), and its override (empty: the default).
const std::string& LibraryIndexFolder();
void SetLibraryIndexFolder(const std::string& folder);

// Completes a library file name: an empty name (or blanks) means "NOM.LIB"; a name "<name>file" is
// looked for only in the named folder list (netlist/path_groups.h). An absolute name is
// taken as it is; a relative one is looked for in baseFolder (the including file's folder, when
// given), then in the library folders, then in the working folder. '\\' separates folders as '/' does, and a name that differs only in case from
// a file is found. path receives the completed path (the first candidate when none exists). Returns
// 0 when it names a regular file, 15022 when nothing exists there, 15023 when it is not a regular file
// (a folder, a device, a pipe). stopped (may be null) receives the folders searched, the note first
// (WriteFileSearchReport), when a search through a named list or the sub-folders stopped at its bound;
// else it is left empty.
int GetLibraryPath(std::string& path, const char* name, const char* baseFolder = nullptr,
                   std::string* stopped = nullptr);

// Keeps only the characters between double quotes when the text holds any (the parts of several
// quoted pieces are joined; a last quote without its partner runs to the end), then trims blanks.
std::string KeepQuotedText(const char* text);
