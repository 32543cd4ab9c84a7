// The kinds of files the program knows by their extension (which window opens them, how a saved
// name's extension is checked, which folders they live in), and the window-free half of the file
// dialogs: reading a filter text ("Display|patterns|" pairs), the extension list a dialog checks
// typed names against, and the rules that complete or refuse a name typed into a dialog.
#pragma once
#include "netlist/search_paths.h"

#include <functional>
#include <string>
#include <vector>

// Window kinds of files.
constexpr int kWindowKindSchematic = 1;
constexpr int kWindowKindText = 2;
constexpr int kWindowKindBinaryLibrary = 3;
constexpr int kWindowKindModelProgram = 4;
// The kind a dialog passes to offer every kind (the File Open command).
constexpr int kWindowKindAny = -2;

// Folder kinds (the program's path kinds): data, library, picture, none, document.
constexpr int kFolderKindData = kPathKindData;
constexpr int kFolderKindLibrary = kPathKindLibrary;
constexpr int kFolderKindPicture = kPathKindPicture;
constexpr int kFolderKindNone = 3;
constexpr int kFolderKindDocument = kPathKindDocument;

// Messages of the file commands.
constexpr int kMsgNotLoadableExtension = 5365;          // "%EFiles with this extension are not loadable '%s'"
constexpr int kMsgBinaryLibraryWindowsUnavailable = 31520;
constexpr int kMsgModelProgramWindowsUnavailable = 31521;

// How a saved name's extension is checked.
enum class SaveRule {
    kFree,       // any extension
    kForced,     // the row's extension replaces any other
    kOneOf,      // the name must carry one of the kind's kOneOf extensions (else the first is given)
};

struct CFileKindRow {
    const char* extension;   // without the dot, as the program spells it
    int windowKind;
    SaveRule saveRule;
    int folderKind;
    bool defaultSearch;      // tried when a name without extension is completed from the usual kinds
};

// The known kinds, searched in this order.
extern const CFileKindRow kFileKindTable[];
extern const size_t kFileKindRowCount;

// The extension of a path's file name without its dot ("" when it has none); a dot in a folder name
// does not count.
std::string FileExtensionOf(const std::string& path);
// The path with its extension replaced by ext (or ext appended after a '.' when it had none).
std::string WithExtension(const std::string& path, const std::string& ext);
// True when the file name (the part after the last '/') has a name before its extension.
bool HasBaseName(const std::string& path);

// The row of the path's extension (letter case ignored), -1 when it has none or it is unknown.
int FileKindRowOfExt(const std::string& path);
// That row's window kind, -1 when unknown.
int GetWindowKindOfExt(const std::string& path);

// One type of a filter text: "Schematic (*.CIR)" and "*.CIR".
struct CFilterType {
    std::string text;
    std::string patterns;
};
// The types of a filter text, in order; an unpaired text at the end is dropped.
std::vector<CFilterType> SplitFilterText(const std::string& filter);
// The extensions a dialog accepts (at most 40, each kept once, letter case ignored): every "*."
// of the filter gives three characters, four or five when the next ones are letters; "*.*" gives
// "*". The first entry is the dialog's default extension.
std::vector<std::string> FilterExtensionList(const std::string& filter);
// True when ext is an entry (letter case ignored), or with wildcardCounts when the list holds "*".
bool HasFilterExtension(const std::vector<std::string>& list, const std::string& ext, bool wildcardCounts);
// The extension a type adds to a name without one: the one after the last '.' of its patterns
// ("*.CKT;*.STM" gives STM), as the kind table spells it; "" when the table does not know it.
std::string FilterTypeExtension(const std::string& patterns);
// The folder kind of a type: that of the extension above; for an unknown extension 0 when the
// patterns begin with the Touchstone "*.S*P", else -1 (the type has no folder).
int FilterTypeFolderKind(const std::string& patterns);
// The 1-based type whose pattern list holds the extension (".EXT" followed by ';' or the end), 0
// when none does.
int FilterTypeOfExtension(const std::vector<CFilterType>& types, const std::string& ext);

// The save rules of a window kind applied to a name: a forced extension replaces the name's, a name
// that carries none of the kind's one-of extensions gets "CIR". Other kinds leave it as it is.
std::string ApplySaveRules(const std::string& name, int windowKind);

// The window kind a file name stands for: a name without extension, when opening (open set), is
// tried with each known extension (of rows of windowKind unless it is -1 or -2; only the
// default-search rows when defaultOnly) in the folders of the row's folder kind that folders gives,
// and the first file that exists is taken (the name is rewritten to it); without any the name stays
// and the kind is text. When saving, blanks are trimmed from both ends and the save rules of
// windowKind are applied first. Otherwise the kind of the extension's row, text when unknown.
using FolderListOfKind = std::function<std::vector<std::string>(int folderKind)>;
int ResolveFileKind(std::string& path, bool open, int windowKind, bool defaultOnly, const FolderListOfKind& folders);

// The check of a name typed into a Save As dialog of a window kind whose selected type adds
// typeExtension: a name without extension gets it; the save rules give the name to write. A typed
// extension that the rules changed refuses the name with message ("File name must have an 'CIR' or
// 'MAC' extension." for circuits, else "File name must have an '.EXT' extension."). Empty names
// and names with '?' or '*' pass unchanged with kind -1.
struct CSaveNameCheck {
    std::string name;
    int windowKind = -1;
    std::string message;   // empty: the name passes
};
CSaveNameCheck CheckSaveName(const std::string& typed, const std::string& typeExtension, int windowKind);

