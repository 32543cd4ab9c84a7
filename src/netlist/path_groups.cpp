/*
 * Keeps the folder lists in which data, library, picture, document and user-named paths are
 * searched, and converts file names to and from the short "<Name>rest" form. Lists travel as text
 * with ';' between folders; SplitPathList and JoinPathList convert them to and from vectors.
 * GetPathListOfKind merges the circuit's folders with the user's, circuit first, and the functions
 * that shorten, resolve or pick a folder build on it. The settings and the .PATH names are
 * process-wide statics, so .PATH names pile up until ClearDotPathNames is called.
 */
#include "netlist/path_groups.h"

#include "models/library_path.h"
#include "netlist/search_paths.h"
#include "platform/folders.h"
#include "platform/path_resolve.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <strings.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Longest folder text kept, in bytes; list items and remembered last folders are cut to this
// length.
constexpr size_t kMaxPathItem = 259;
constexpr int kMsgUserPathReserved = 10961;
constexpr int kMsgUserPathTaken = 10962;
constexpr int kMsgUserPathIllegal = 10963;
// The characters a user path's name may not hold.
constexpr const char kIllegalNameChars[] = "/:*?\"<>| ;,\\";

// The named lists of the circuit's .PATH statements, in the order first named.
std::vector<CUserPath>& DotPathNames()
{
    static std::vector<CUserPath> names;
    return names;
}

bool SameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

void AppendList(std::string& list, const std::string& more)
{
    if (more.empty())
        return;
    if (!list.empty())
        list += ';';
    list += more;
}

// The result points into the vector and is valid only until that vector is changed.
const CUserPath* FindNamed(const std::vector<CUserPath>& paths, const std::string& name)
{
    for (const CUserPath& path : paths)
        if (SameText(path.name, name))
            return &path;
    return nullptr;
}

bool IsFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    // The error_code overload does not throw, so a folder that cannot be examined simply counts as
    // missing.
    std::error_code error;
    return fs::is_directory(ResolvePath(NativePath(folder).c_str()), error);
}

std::string DefaultFolder(const char* name)
{
    return RootFolder() + "/" + name;
}

} // namespace

CPathSettings& PathSettings()
{
    static CPathSettings settings;
    return settings;
}

// Takes one item off the list and returns where the next one starts; the caller repeats until that
// position holds the terminating zero. Quotes are dropped and protect a ';' between them: "a;b";c
// gives a;b and then c. A null list acts as an empty one. The item can come back empty, for
// instance from blanks at the end, so callers have to test it.
const char* NextPathListItem(std::string& item, const char* list)
{
    item.clear();
    const char* p = list ? list : "";
    while (*p == ' ' || *p == ';')
        ++p;
    bool quoted = false;
    std::string raw;
    for (; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (*p == ';' && !quoted)
            break;
        raw += *p;
    }
    if (*p == ';')
        ++p;
    item = TrimmedCopy(raw, " \t");
    if (item.size() > kMaxPathItem)
        item.resize(kMaxPathItem);
    return p;
}

std::vector<std::string> SplitPathList(const std::string& list)
{
    std::vector<std::string> folders;
    const char* p = list.c_str();
    while (*p) {
        std::string item;
        p = NextPathListItem(item, p);
        if (item.empty())
            continue;
        // Folders are compared without regard to case and the first one stays, so the order of the
        // list is the order of search.
        bool repeat = false;
        for (const std::string& folder : folders)
            repeat = repeat || SameText(folder, item);
        if (!repeat)
            folders.push_back(item);
    }
    return folders;
}

std::string JoinPathList(const std::vector<std::string>& folders)
{
    std::string list;
    for (const std::string& folder : folders)
        AppendList(list, folder.find(';') != std::string::npos ? "\"" + folder + "\"" : folder);
    return list;
}

std::string UserListOfKind(int kind)
{
    const CPathSettings& settings = PathSettings();
    switch (kind) {
    case kPathKindData:
        return settings.data;
    case kPathKindLibrary:
        // The library folders are not held in the settings record but in a list of their own, so
        // this kind is joined here and split again in SetUserListOfKind.
        return JoinPathList(LibraryFolders());
    case kPathKindPicture:
        return settings.picture;
    case kPathKindDocument:
        return settings.document;
    default:
        return {};
    }
}

void SetUserListOfKind(int kind, const std::string& list)
{
    CPathSettings& settings = PathSettings();
    switch (kind) {
    case kPathKindData:
        settings.data = list;
        break;
    case kPathKindLibrary:
        SetLibraryFolders(SplitPathList(list));
        break;
    case kPathKindPicture:
        settings.picture = list;
        break;
    case kPathKindDocument:
        settings.document = list;
        break;
    default:
        break;
    }
}

bool GetPathListOfKind(int kind, const std::string& name, std::string& list)
{
    list.clear();
    // A name that stands for a built-in kind overrides the kind passed in. This is how
    // ResolveDataPath can ask for kPathKindNamed with the prefix "Data" and still get the data
    // folders.
    if (!name.empty()) {
        if (const int named = PathKindFromName(name.c_str()); named >= 0)
            kind = named;
    }
    switch (kind) {
    case kPathKindData:
    case kPathKindLibrary:
    case kPathKindPicture:
    case kPathKindDocument:
        // The circuit's folders go in front of the user's, so they are searched first. A folder
        // present in both is dropped only later, by SplitPathList.
        list = JoinPathList(CircuitSearchPaths(kind));
        AppendList(list, UserListOfKind(kind));
        return true;
    case kPathKindProgram:
        list = ProgramFolder();
        return true;
    case kPathKindIndex:
        list = LibraryIndexFolder();
        return true;
    case kPathKindNamed: {
        const CUserPath* dotPath = FindNamed(DotPathNames(), name);
        const CUserPath* user = FindNamed(PathSettings().userPaths, name);
        // Only an unknown name fails; a known one with an empty list returns true. When both
        // sources have the name, the folders from .PATH come first.
        if (!dotPath && !user)
            return false;
        if (dotPath)
            list = dotPath->list;
        if (user)
            AppendList(list, user->list);
        return true;
    }
    default:
        return true;
    }
}

void AddDotPathName(const std::string& name, const std::string& list, const std::string& baseFolder)
{
    std::vector<std::string> folders;
    // A relative folder is placed under baseFolder: "lib" with base "/proj" is stored as
    // "/proj/lib". SplitPathList yields no empty items, which front() relies on.
    for (const std::string& item : SplitPathList(list)) {
        const std::string folder = NativePath(item);
        folders.push_back(folder.front() == '/' || baseFolder.empty()
                              ? folder
                              : (baseFolder.back() == '/' ? baseFolder : baseFolder + "/") + folder);
    }
    std::vector<CUserPath>& names = DotPathNames();
    // Naming the same path again extends its list instead of replacing it.
    for (CUserPath& record : names) {
        if (SameText(record.name, name)) {
            AppendList(record.list, JoinPathList(folders));
            return;
        }
    }
    names.push_back(CUserPath{name, JoinPathList(folders)});
}

void ClearDotPathNames()
{
    // Swapping with a temporary also releases the storage, which clear() would keep.
    std::vector<CUserPath>().swap(DotPathNames());
}

// "<Data>sub/a.csv" gives the name "Data" and the rest "sub/a.csv". Text without a leading '<' is
// all rest and succeeds; a '<' that is never closed returns kStatusPathGroup with the whole text
// as rest. The name is trimmed, the rest is not trimmed again after the '>'.
int SplitGroupPrefix(const std::string& path, bool* hasPrefix, std::string& name, std::string& rest)
{
    const std::string text = TrimmedCopy(path);
    *hasPrefix = false;
    name.clear();
    rest = text;
    if (text.empty() || text.front() != '<')
        return kStatusOk;
    const size_t close = text.find('>');
    if (close == std::string::npos)
        return kStatusPathGroup;
    *hasPrefix = true;
    name = TrimmedCopy(text.substr(1, close - 1));
    rest = text.substr(close + 1);
    return kStatusOk;
}

std::string StripGroupPrefix(const std::string& path)
{
    bool hasPrefix = false;
    std::string name;
    std::string rest;
    // The status can be ignored because rest is filled on each path; with an unclosed '<' it is
    // the whole trimmed text.
    SplitGroupPrefix(path, &hasPrefix, name, rest);
    return rest;
}

int PathGroupIndexFromPrefix(const std::string& path)
{
    bool hasPrefix = false;
    std::string name;
    std::string rest;
    if (SplitGroupPrefix(path, &hasPrefix, name, rest) != kStatusOk || !hasPrefix)
        return -1;
    // Only the user's own paths have an index here, so a name known from a .PATH statement alone
    // gives -1.
    const std::vector<CUserPath>& paths = PathSettings().userPaths;
    for (size_t i = 0; i < paths.size(); ++i)
        if (SameText(paths[i].name, name))
            return static_cast<int>(i);
    return -1;
}

namespace {

// The path relative to folder when it lies in it or below it; empty otherwise.
std::string RelativeInside(const fs::path& path, const std::string& folder)
{
    if (folder.empty())
        return {};
    std::error_code error;
    const fs::path base = fs::absolute(NativePath(folder), error).lexically_normal();
    if (error)
        return {};
    // The comparison is purely lexical and follows no symbolic links. Against "/a/data",
    // "/a/data/x/y.csv" gives "x/y.csv", while "/a/other/z" gives a result starting with ".." and
    // is refused. The folder itself gives "." and is refused too.
    const fs::path relative = path.lexically_relative(base);
    if (relative.empty() || relative == "." || *relative.begin() == "..")
        return {};
    return relative.string();
}

} // namespace

std::string ShortenDataPath(const std::string& path, const std::string& defaultFolder)
{
    const std::string text = TrimmedCopy(path);
    const fs::path given(NativePath(text));
    if (text.empty() || text.front() == '<' || given.is_relative())
        return text;
    const fs::path normal = given.lexically_normal();
    // The default folder is tried first and yields a bare relative name, the form that
    // ResolveDataPath completes with the default folder. Only then are the data folders tried, the
    // first match giving "<Data>...". A path inside none of them is returned in normal form.
    if (std::string inside = RelativeInside(normal, defaultFolder); !inside.empty())
        return inside;
    std::string list;
    GetPathListOfKind(kPathKindData, std::string(), list);
    for (const std::string& folder : SplitPathList(list))
        if (std::string inside = RelativeInside(normal, folder); !inside.empty())
            return "<Data>" + inside;
    return normal.string();
}

std::string ResolveDataPath(const std::string& name, const std::string& defaultFolder)
{
    bool hasPrefix = false;
    std::string prefix;
    std::string rest;
    if (SplitGroupPrefix(name, &hasPrefix, prefix, rest) != kStatusOk || rest.empty())
        return {};
    rest = NativePath(rest);
    if (!hasPrefix)
        return fs::path(rest).is_absolute() || defaultFolder.empty() ? rest : (fs::path(defaultFolder) / rest).string();
    std::string list;
    // An unknown prefix leaves the list empty, and the result is then an empty string.
    GetPathListOfKind(kPathKindNamed, prefix, list);
    const std::vector<std::string> folders = SplitPathList(list);
    if (folders.empty())
        return {};
    std::error_code error;
    for (const std::string& folder : folders)
        if (fs::exists(fs::path(NativePath(folder)) / rest, error))
            return (fs::path(NativePath(folder)) / rest).string();
    // The file exists in none of the folders, yet a full path is still built: in the first folder
    // that exists, or in the first of the list when none does.
    const std::string first = GetFirstExistingPath(kPathKindNamed, &list);
    return (fs::path(first.empty() ? NativePath(folders.front()) : first) / rest).string();
}

std::string GetFirstExistingPath(int kind, const std::string* list)
{
    std::string own;
    // With no list passed, the kind's merged list is used; with one, kind is not looked at.
    if (!list) {
        GetPathListOfKind(kind, std::string(), own);
        list = &own;
    }
    for (const std::string& folder : SplitPathList(*list))
        if (IsFolder(folder))
            return ResolvePath(NativePath(folder).c_str());
    return {};
}

namespace {

// The slot of the last-folder texts: data, library, picture, document; -1 for other kinds.
int LastFolderSlot(int kind)
{
    switch (kind) {
    case kPathKindData: return 0;
    case kPathKindLibrary: return 1;
    case kPathKindPicture: return 2;
    case kPathKindDocument: return 3;
    default: return -1;
    }
}

} // namespace

std::string InitialFolderOfKind(int kind)
{
    const CPathSettings& settings = PathSettings();
    const int slot = LastFolderSlot(kind);
    switch (settings.initialPath) {
    case kInitialPathDefined:
        return GetFirstExistingPath(kind);
    case kInitialPathLast:
        // The slot is tested before it is used as an index, as kinds without a remembered folder
        // have -1.
        return slot >= 0 ? settings.lastFolders[slot] : std::string();
    case kInitialPathCurrent: {
        std::error_code error;
        return fs::current_path(error).string();
    }
    default:
        return {};
    }
}

void NoteLastFolder(int kind, const std::string& file)
{
    std::string* last = LastFolderOfKind(kind);
    if (!last || file.empty())
        return;
    std::string folder = fs::path(file).parent_path().string();
    if (folder.size() > kMaxPathItem)
        folder.resize(kMaxPathItem);
    *last = folder;
}

std::string* LastFolderOfKind(int kind)
{
    const int slot = LastFolderSlot(kind);
    return slot < 0 ? nullptr : &PathSettings().lastFolders[slot];
}

bool AllFoldersExist(const std::string& list, std::string* missing)
{
    for (const std::string& folder : SplitPathList(list)) {
        if (!IsFolder(folder)) {
            if (missing)
                *missing = folder;
            return false;
        }
    }
    return true;
}

// Without force only empty entries are filled in. The order matters: the group is built from the
// four lists, so they must be settled before it. The user's own paths are cleared only when force
// is set.
void SetDefaultPaths(bool force)
{
    CPathSettings& settings = PathSettings();
    const std::string data = DefaultFolder("data");
    if (force || settings.data.empty())
        settings.data = data;
    if (force || settings.picture.empty())
        settings.picture = data;
    if (force || settings.document.empty())
        settings.document = DefaultFolder("documents");
    if (force || LibraryFolders().empty())
        ResetLibraryFolders();
    if (force || settings.groups.empty()) {
        settings.lookInSubfolders = 1;
        settings.groups.clear();
        settings.groups.push_back(CPathGroup{"OX11", settings.data, UserListOfKind(kPathKindLibrary),
                                             settings.picture, settings.document});
        if (force)
            settings.userPaths.clear();
    }
}

// index is the entry being renamed, which may keep its own name; -1 checks the name against every
// entry. Reserved names are tested first, so they are reported as reserved even when they are also
// taken.
int CheckUserPathName(const std::vector<CUserPath>& paths, int index, const std::string& name)
{
    if (PathKindFromName(name.c_str()) != -1)
        return kMsgUserPathReserved;
    if (name.empty())
        return kMsgUserPathIllegal;
    for (size_t i = 0; i < paths.size(); ++i)
        if (static_cast<int>(i) != index && SameText(paths[i].name, name))
            return kMsgUserPathTaken;
    if (name.find_first_of(kIllegalNameChars) != std::string::npos)
        return kMsgUserPathIllegal;
    return kStatusOk;
}

std::string FixUserPathName(const std::vector<CUserPath>& paths, int index, const std::string& name)
{
    std::string fixed = name;
    for (char& c : fixed)
        if (std::strchr(kIllegalNameChars, c))
            c = '_';
    std::string candidate = fixed;
    // The number is appended to the cleaned name and not to the last attempt: "my path" becomes
    // "my_path", then "my_path1", then "my_path2" until one is accepted.
    for (int n = 1; CheckUserPathName(paths, index, candidate) != kStatusOk; ++n)
        candidate = fixed + std::to_string(n);
    return candidate;
}

std::string MakeDotPathLines(const char* keyword, const std::string& list)
{
    const std::string text = TrimmedCopy(list);
    std::string lines;
    size_t start = 0;
    for (size_t semicolon = text.find(';'); semicolon != std::string::npos; semicolon = text.find(';', start)) {
        if (!lines.empty())
            lines += "\n";
        lines += std::string(".PATH ") + keyword + " \"" + text.substr(start, semicolon - start) + "\"";
        start = semicolon + 1;
    }
    // What follows the last ';' is written here, so "a;b" gives two lines and "a;" only one. The
    // last line carries no line end.
    if (start < text.size()) {
        if (!lines.empty())
            lines += "\n";
        lines += std::string(".PATH ") + keyword + " \"" + text.substr(start) + "\"";
    }
    return lines;
}
