// The folder lists a file name is completed with, by path kind, and the named lists: the user's
// data, picture and document lists (the library list is LibraryFolders of models/library_path.h),
// the user paths that a "<name>" prefix of a file name selects, the preferred-path sets of the Paths
// dialog, and the named lists that a circuit's .PATH statements define. A folder list is a text of
// ';'-separated folders; the settings file keeps them ("Main" and "Path Groups" of ondx.dat).
#pragma once
#include <string>
#include <vector>

constexpr int kPathKindProgram = 3;   // the program's own folder
constexpr int kPathKindIndex = 4;     // the library index folder
constexpr int kPathKindNamed = 6;     // a user path or a .PATH name

// Initial folder of the file dialogs: the command ids of the Paths dialog's three choices.
constexpr int kInitialPathDefined = 11115;
constexpr int kInitialPathLast = 11116;
constexpr int kInitialPathCurrent = 11117;

// A preferred-path set: a title and the four lists.
struct CPathGroup {
    std::string title;
    std::string data;
    std::string library;
    std::string picture;
    std::string document;
};

// A user path: a name (compared without regard to case) and its folder list.
struct CUserPath {
    std::string name;
    std::string list;
};

struct CPathSettings {
    std::string data;       // "ONDXDATA"
    std::string picture;    // "PicturePath"
    std::string document;   // "DocumentPath"
    int lookInSubfolders = 0;         // a search also walks every sub-folder of the listed folders
    int allowNonExistingPaths = 1;    // the Paths dialog accepts folders that do not exist
    std::vector<CPathGroup> groups;
    std::vector<CUserPath> userPaths;
    int initialPath = 0;              // kInitialPath...; 0 none chosen
    std::string lastFolders[4];       // the last folder of the file dialogs: data, library, picture, document
};
CPathSettings& PathSettings();

// The next item of a folder list into item (blanks and ';' before it skipped; a double quote toggles
// a stretch in which ';' belongs to the item, the quotes dropped; trimmed; at most 259 characters).
// Returns the position after it (after its ';', or the end).
const char* NextPathListItem(std::string& item, const char* list);
// The folders of a list in order, empty items and repeats (without regard to case) left out.
std::vector<std::string> SplitPathList(const std::string& list);
// The folders joined into a list; a folder holding ';' is quoted.
std::string JoinPathList(const std::vector<std::string>& folders);

// The user's own list of kind 0, 1, 2 or 5 (the library list is the library folders); empty for
// any other kind. Setting the library list replaces the library folders.
std::string UserListOfKind(int kind);
void SetUserListOfKind(int kind, const std::string& list);

// The list to search for a kind: the circuit's .PATH folders of the kind, then the user's list.
// Kind 3 the program folder, 4 the index folder. Kind 6 with a name: a kind keyword gives that
// kind's list; else the .PATH list of that name followed by the user path of that name. false (list
// empty) when the name names neither.
bool GetPathListOfKind(int kind, const std::string& name, std::string& list);

// A circuit's ".PATH name list": the folders (relative ones taken from baseFolder) are appended to
// the named list of that name. ClearCircuitSearchPaths forgets them with the kind lists.
void AddDotPathName(const std::string& name, const std::string& list, const std::string& baseFolder);
void ClearDotPathNames();

// A "<name>" prefix of a trimmed path: 0 and *hasPrefix false without '<' at the start; 10960 when
// the '>' is missing; else 0 with *hasPrefix, the name in name and the rest of the path in rest.
int SplitGroupPrefix(const std::string& path, bool* hasPrefix, std::string& name, std::string& rest);
// The path trimmed, without its "<name>" prefix.
std::string StripGroupPrefix(const std::string& path);
// The index of the user path that the prefix names, -1 when none.
int PathGroupIndexFromPrefix(const std::string& path);

// A file name as a setting keeps it, shortened: a path in defaultFolder (or below it) relative to
// it, a path in one of the data folders "<Data>" followed by the rest of the path, any other path
// whole; blanks trimmed. A relative name or one with a "<name>" prefix stays as it is.
std::string ShortenDataPath(const std::string& path, const std::string& defaultFolder);
// The file a name that ShortenDataPath made stands for: a relative name in defaultFolder, an
// absolute one as it is; with a "<name>" prefix the folder of that list (of the data folders for
// "<Data>") that holds the rest, else its first existing folder, else its first folder. Empty when
// the name is empty or its prefix names no folder (or lacks its '>').
std::string ResolveDataPath(const std::string& name, const std::string& defaultFolder);

// The first folder of the list (of GetPathListOfKind(kind) when list is null) that exists; empty
// when none does.
std::string GetFirstExistingPath(int kind, const std::string* list = nullptr);
// Where a file dialog for a file of the kind (0, 1, 2 or 5) starts, by the initial-path setting:
// "Use Defined Path" the kind's first existing folder, "Use Last Path" the kind's last folder,
// "Use Current Path" the working folder; empty (the dialog's own choice) for none chosen.
std::string InitialFolderOfKind(int kind);
// Remembers the folder of a file chosen in a file dialog as the kind's last folder.
void NoteLastFolder(int kind, const std::string& file);
// The last folder of the file dialogs for the kind (0, 1, 2 or 5), kept in the "Path Groups"
// section; null for a kind without one.
std::string* LastFolderOfKind(int kind);

// Whether every folder of the list exists; the first missing one goes to *missing.
bool AllFoldersExist(const std::string& list, std::string* missing);

// The default lists: the data and picture list the root folder's "data", the document list its
// "documents", the library list the default library folders. With force every list, the
// look-in-subfolders flag (on) and the preferred-path sets (one set "OX11" of the four lists) are
// reset and the user paths cleared; without it only empty lists are filled (and the set "OX11"
// made when there is none).
void SetDefaultPaths(bool force);

// The check of a user path's name in the Paths dialog: 10961 a kind keyword, 10962 a name another
// user path has (the one at index excepted), 10963 a character that a name may not hold; else 0.
int CheckUserPathName(const std::vector<CUserPath>& paths, int index, const std::string& name);
// The name mended: each such character becomes '_', and a number is appended while it is still a
// keyword or another user path's name.
std::string FixUserPathName(const std::vector<CUserPath>& paths, int index, const std::string& name);

// The .PATH statement lines of a list for a kind keyword ("DATA", "LIBRARY", ...): one line
// ".PATH KIND \"folder\"" for every part before a ';' and one for a non-empty last part; joined
// with "\n".
std::string MakeDotPathLines(const char* keyword, const std::string& list);
