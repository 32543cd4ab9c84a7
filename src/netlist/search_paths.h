// Where files that a circuit names are looked for: the folders a circuit's .PATH statements add, by
// path kind, then the user's folder list of that kind (netlist/path_groups.h, which also holds the
// named lists that "<name>" prefixes select).
#pragma once
#include <string>
#include <vector>

constexpr int kPathKindData = 0;
constexpr int kPathKindLibrary = 1;
constexpr int kPathKindPicture = 2;
constexpr int kPathKindDocument = 5;

// "DATA" 0, "LIB" or "LIBRARY" 1, "PIC" or "PICTURE" 2, "DOC" or "DOCUMENT" 5 (any case); else -1.
int PathKindFromName(const char* word);

// The folders of a ';'-separated list that a circuit's .PATH statement adds for the kind (searched
// before the program's folders, in the order added; blank entries are skipped). A relative folder is
// taken from baseFolder, the folder of the file that holds the statement.
void AddCircuitSearchPaths(int kind, const std::string& list, const std::string& baseFolder);
// Forgets every folder the circuit's .PATH statements added.
void ClearCircuitSearchPaths();
const std::vector<std::string>& CircuitSearchPaths(int kind);

// Looks a file name up: an absolute name as it is; a relative one in baseFolder (when given), then
// in the folders of GetPathListOfKind (netlist/path_groups.h: the circuit's .PATH folders of the
// kind, then the user's list of the kind), with their sub-folders when the look-in-subfolders
// setting is on, then in the working folder. A name "<name>file" is looked for only in the named
// list (a user path or a .PATH name; a kind keyword names that kind's list). '\\' separates folders
// as '/' does and a name differing only in case from a file is found. path receives the file found,
// else the name as written. tried (may be null) receives every folder looked in and, when the walk of
// sub-folders stopped at its bound (4,000 folders) with folders left, the line "(the search stopped
// after 4000 folders)" after them. 0 when a regular file was found, 15952 when none exists (or the
// prefix names no list), 10960 for a '<' without its '>'.
int FindFileInPaths(std::string& path, const char* name, int kind, const char* baseFolder,
                    std::vector<std::string>* tried);

// Why name, not found in the places FindFileInPaths tried, is no file there although something of
// that name exists: "'<path>' is a folder, not a file", "... is not a regular file (a device, a pipe
// or a socket)" or "... is a loop of symbolic links"; empty when nothing of that name exists.
std::string NotAFileCause(const char* name, const std::vector<std::string>& tried);

// Whether the walk that filled tried stopped at its bound with folders left (its last line is the note).
bool SearchStopped(const std::vector<std::string>& tried);

// The folders looked in, one a line, for the message about a missing file; the note of a walk that
// stopped at its bound comes first.
std::string WriteFileSearchReport(const std::vector<std::string>& tried);
