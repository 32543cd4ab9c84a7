// The loaded component libraries: the ordered list of library files, the lookup of a definition by
// name across them, the search by name, shape, kind or memo (with wildcards), the placeholder that
// stands in for a definition found nowhere, the current part and the recently placed components.
//
// The list starts empty; the first lookup loads it (EnsureComponentLibraries): the files set by
// SetComponentLibraryPaths (the settings file's list), or, when none are set, the program's
// default library "ondrix.cmp": the root folder's (a library of the user's own) when there is one,
// else the first found in the library folders (models/library_path.h), where NOM.LIB is found.
#pragma once
#include "components/comp_lib_file.h"

#include <memory>
#include <string>
#include <vector>

class CRecentList;

constexpr const char* kDefaultComponentLibraryName = "ondrix.cmp";
constexpr const char* kNotFoundDefinitionName = "Component Not Found";
constexpr int kFirstPlacementCommand = 25000;

// ---- the list ----
std::vector<std::unique_ptr<CCompLibFile>>& ComponentFiles();
// The default library's path: the root folder's, else the first library folder that holds it,
// else the first folder's.
std::string DefaultComponentLibraryPath();
// The index of the file of that path (any case); -1 when none.
int FindComponentFile(const std::string& path);
// The index of the file: the loaded one, or a new empty record at the end (not read).
int AddComponentFile(const std::string& path);
// Reads the file at that index. On failure the file is dropped from the list and, with report, the
// failure is shown with the file's name (a malformed line with its section and line); the result
// is then 15055 (already shown) or, without report, the read's own status.
int LoadComponentFile(int index, bool report);
// Loads every file of the list, dropping those that fail; when none is left, the default library is
// added and loaded. 0 when every file loaded, else the first failure's status.
int LoadAllComponentFiles(bool report);
// The named library (completed with the default library's folder and ".cmp"): its index when
// loaded; an existing file is added and read (a file whose read fails stays in the list, empty and
// marked not writable, so it is never overwritten); a file that does not exist is added empty.
int FindOrLoadComponentFile(const std::string& name);
void RemoveComponentFile(int index);
// Loads the list once (EnsureComponentLibraries) and returns the load's status (0 when loaded).
int EnsureComponentLibraries();
// The paths to load instead of the default library (tests and settings); the loaded list is
// dropped and loaded again at the next lookup. An empty list means the default library; with
// withDefault the default library is loaded after the paths in any case (the settings' list).
void SetComponentLibraryPaths(std::vector<std::string> paths, bool withDefault = false);
// The paths set last.
const std::vector<std::string>& ComponentLibraryPaths();
// Drops every loaded file (the next lookup loads again).
void FreeAllComponentFiles();
// Writes every file that has a path. Each file that is not written (read-only, changed on the disk,
// failed) is shown with its path when report is set; the first such status is returned.
int SaveAllComponentFiles(bool report);

// ---- the Make SUBCKT definition ----
constexpr const char* kSubcktLibraryName = "Subckt.cmp";
constexpr const char* kSubcktGroupName = "Subckt";
// The definition that a circuit made into a subcircuit gets: in the library file of that name
// (completed as FindOrLoadComponentFile completes it; read, or made empty when there is no file: it
// joins the list), the existing definition when that file holds it, else the file's definition of
// the name (any case), else a new one at the end of the group (made when missing). It becomes a
// definition of the kind row with the automatic macro shape and pinCount pins in one column, two
// grid units apart at x 0, beside the body from 0,0 to 6,2; name, memo and link are set anew, the
// used count is kept. *made and *libraryIndex receive the definition and the file's index, *created
// whether it is new. 0, or 31400 for a file that may not be written (nothing is changed then).
int MakeSubcktCompDef(const CCompDef* existing, const std::string& libraryName, const std::string& group,
                      const std::string& name, int kindRow, int pinCount, CCompDef** made, int* libraryIndex,
                      bool* created);

// ---- lookup ----
// The placeholder definition: kind "Blank", no pins, shape "Shape not Found".
const CCompDef* NotFoundCompDef();
// The definition of that name in the loaded libraries: the placeholder for its own name (unless it
// is the excepted one); then the indexed pass over the files in list order (ending at the first
// file without an index); then each file's own lookup. Null when none has it.
const CCompDef* FindCompDef(const char* name, const CCompDef* except = nullptr, bool skipShort = true);
// Only the name indexes: files without one are passed over.
const CCompDef* FindCompDefByName(const char* name);
// The file that holds the definition, and its index; null and -1 when none.
CCompLibFile* FindCompLibFileOf(const CCompDef* definition, int* index = nullptr);
// The placement command id of a definition: 25000 plus its position counted over all files in list
// order; -1 for one that no file holds.
int PlacementCommandOf(const CCompDef* definition);

// ---- search ----
enum class CCompSearchField { Name, Shape, Definition, Memo, All };
// The definitions (files in list order, definitions in list order; nameless ones and kind 14
// passed over) with a field that matches: with beginningOfLine the field starts with the text, '?'
// matching one character and '*' the rest; otherwise the field contains the text (any case, no
// wildcards; an empty field never matches then). Each definition is listed once.
std::vector<const CCompDef*> SearchComponents(const std::string& text, CCompSearchField field, bool beginningOfLine);
// The search's list lines: the name, or the name, a tab and "[memo]".
std::string SearchListLine(const CCompDef& definition);
// "Find.txt": one line per hit, the name, a blank and the memo.
std::string SearchListFileText(const std::vector<const CCompDef*>& hits);

// ---- current part and recent components ----
const CCompDef* CurrentPart();
void SetCurrentPart(const CCompDef* definition);
// The recently placed components ("COMPONENT_", 10 entries, newest first).
CRecentList& RecentComponents();
// Puts the name first in the history (an older entry of the name in any case is dropped).
void AddRecentComponent(const char* name);
// The definition named by history entry index (kind 14 passed over) and its display text; null for
// an empty entry or a name found nowhere.
const CCompDef* GetHistoryComponent(int index, std::string* displayText);
// Start-up choice of the current part: the newest history entry, else "RESISTOR", else the first
// definition of the first library file.
void SelectFirstRecentComponent();

// ---- reports ----
// The Parts List of a library file, or of one of its groups: the delimiter (tab, ';', ',' or ' '),
// the qualifier around text fields ('"', '\'' or none when 0) and the columns. All parts: every
// definition by name; a group: a heading with the group's path, its definitions, its subgroups.
struct CPartsListOptions {
    char delimiter = ' ';
    char qualifier = '"';
    bool memo = false, definition = false, shape = false, cost = false, power = false;
};
std::string PartsListText(const CCompLibFile& file, const CCompGroup* group, const CPartsListOptions& options);
// The Parts List choices, kept while the program runs (never saved); first Spaces, Double Quotes
// and no columns.
CPartsListOptions& PartsListChoices();
// The output path a Parts List starts with: the library's path with the extension "TXT" (kept as
// written when it already is one, any case).
std::string PartsListDefaultPath(const std::string& libraryPath);
// The group a Parts List names: the root group by its own name, a path of names below the root
// separated by '\', else the first group of the name (depth first); any case. Null when none.
const CCompGroup* FindPartsListGroup(const CCompLibFile& file, const std::string& name);
// Writes the Parts List of the file (group: of that group only) to the output path. 0; a file that
// cannot be opened or written is shown with the stream's status and the path ("E"), and 15055 is
// returned (a file that was there stays as it was).
int WritePartsList(const CCompLibFile& file, const CCompGroup* group,
                   const CPartsListOptions& options, const std::string& outputPath);
// Reads a library file on its own, outside the loaded list (it is never written). 0, or 15055 once
// the failure is shown with the file's name as LoadComponentFile shows it.
int ReadComponentFileShown(CCompLibFile& file, const std::string& path);
// The Info text of a definition that names no model and no subcircuit file:
// "The <name> has no associated model." ("Component" without a definition).
std::string NoModelInfoText(const CCompDef* definition);
// The Info text of a library file: its path, definition count, size and time.
std::string LibraryFileInfoText(const CCompLibFile& file);
// The Info text of a group: its name and the number of definitions in it and below it.
std::string GroupInfoText(const CCompLibFile& file, const CCompGroup& group);
