#include "netlist/search_paths.h"

#include "models/library_path.h"
#include "netlist/path_groups.h"
#include "platform/path_resolve.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <string>
#include <strings.h>
#include <unordered_set>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kPathKindCount = 6;
// A walk of sub-folders stops after this many folders (a list naming "/" must not walk the disk); the
// folders searched then end with a note that says so.
constexpr size_t kMaxWalkedFolders = 4000;

std::array<std::vector<std::string>, kPathKindCount>& Paths()
{
    static std::array<std::vector<std::string>, kPathKindCount> paths;
    return paths;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The entry after the folders looked in when a walk of sub-folders stopped at its bound with folders
// left: the report of the folders searched shows it.
std::string StoppedNote()
{
    return "(the search stopped after " + std::to_string(kMaxWalkedFolders) + " folders)";
}

// Looks for name in each folder in order and, with the look-in-subfolders setting, then in their
// sub-folders level by level (each level in name order). Every folder looked in goes to tried, and
// the stopped note when the bound ended the walk before every folder was looked in. The file found,
// or empty.
std::string WalkFolders(std::vector<std::string> folders, const std::string& name, std::vector<std::string>* tried)
{
    const bool subfolders = PathSettings().lookInSubfolders != 0;
    // The folders met so far, without regard to case: a repeat is not walked again.
    std::unordered_set<std::string> known;
    for (const std::string& folder : folders)
        known.insert(UpperCopy(folder));
    size_t i = 0;
    for (; i < folders.size() && i < kMaxWalkedFolders; ++i) {
        const std::string folder = NativePath(folders[i]);
        if (tried)
            tried->push_back(folder);
        const std::string resolvedFolder = ResolvePath(folder.c_str());
        const std::string candidate = ResolvePath(Joined(resolvedFolder, name).c_str());
        if (IsRegularFile(candidate))
            return candidate;
        // Past the bound no folder is looked in: one more than it is enough to know that.
        if (!subfolders || folder == "." || folders.size() > kMaxWalkedFolders)
            continue;
        std::error_code error;
        std::vector<std::string> below;
        for (fs::directory_iterator it(resolvedFolder, error), end; !error && it != end; it.increment(error)) {
            std::error_code kindError;
            if (it->is_directory(kindError) && !it->is_symlink(kindError))
                below.push_back(it->path().string());
        }
        std::sort(below.begin(), below.end());
        for (const std::string& sub : below)
            if (known.insert(UpperCopy(sub)).second)
                folders.push_back(sub);
    }
    if (tried && i < folders.size())
        tried->push_back(StoppedNote());
    return {};
}

} // namespace

int PathKindFromName(const char* word)
{
    if (!word)
        return -1;
    struct Row {
        const char* name;
        int kind;
    };
    static constexpr Row rows[] = {{"DATA", kPathKindData},          {"LIB", kPathKindLibrary},
                                   {"LIBRARY", kPathKindLibrary},    {"PIC", kPathKindPicture},
                                   {"PICTURE", kPathKindPicture},    {"DOC", kPathKindDocument},
                                   {"DOCUMENT", kPathKindDocument}};
    for (const Row& row : rows)
        if (strcasecmp(word, row.name) == 0)
            return row.kind;
    return -1;
}

void AddCircuitSearchPaths(int kind, const std::string& list, const std::string& baseFolder)
{
    if (kind < 0 || kind >= kPathKindCount)
        return;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(';', start), list.size());
        const std::string folder = NativePath(TrimmedCopy(list.substr(start, end - start)));
        if (!folder.empty())
            Paths()[static_cast<size_t>(kind)].push_back(folder.front() == '/' ? folder : Joined(baseFolder, folder));
        start = end + 1;
    }
}

void ClearCircuitSearchPaths()
{
    for (std::vector<std::string>& folders : Paths())
        std::vector<std::string>().swap(folders);
    ClearDotPathNames();
}

const std::vector<std::string>& CircuitSearchPaths(int kind)
{
    static const std::vector<std::string> none;
    return kind >= 0 && kind < kPathKindCount ? Paths()[static_cast<size_t>(kind)] : none;
}

int FindFileInPaths(std::string& path, const char* name, int kind, const char* baseFolder,
                    std::vector<std::string>* tried)
{
    const std::string given = TrimmedCopy(name ? name : "");
    path = NativePath(given);
    if (given.empty())
        return kStatusFileNotFound;
    // "<name>file": the named list (a kind keyword: that kind's list) in place of the kind's, and
    // neither the including file's folder nor the working folder.
    bool hasPrefix = false;
    std::string prefix;
    std::string rest;
    if (SplitGroupPrefix(given, &hasPrefix, prefix, rest) != kStatusOk)
        return kStatusPathGroup;
    std::string list;
    if (hasPrefix) {
        if (!GetPathListOfKind(kPathKindNamed, prefix, list))
            return kStatusFileNotFound;   // a name that is neither a user path nor a .PATH name
        path = NativePath(rest);
        std::string relative = path;
        while (!relative.empty() && relative.front() == '/')
            relative.erase(0, 1);
        if (relative.empty())
            return kStatusFileNotFound;
        const std::string found = WalkFolders(SplitPathList(list), relative, tried);
        if (found.empty())
            return kStatusFileNotFound;
        path = found;
        return kStatusOk;
    }
    const std::string native = path;
    if (native.front() == '/') {
        if (tried)
            tried->push_back(native);
        const std::string resolved = ResolvePath(native.c_str());
        if (IsRegularFile(resolved)) {
            path = resolved;
            return kStatusOk;
        }
        return kStatusFileNotFound;
    }
    // The including file's folder first, alone; then the kind's list (the circuit's .PATH folders,
    // then the user's), with their sub-folders when the setting asks; then the working folder.
    if (baseFolder && *baseFolder) {
        const std::string folder = NativePath(baseFolder);
        if (tried)
            tried->push_back(folder);
        const std::string candidate = ResolvePath(Joined(folder, native).c_str());
        if (IsRegularFile(candidate)) {
            path = candidate;
            return kStatusOk;
        }
    }
    GetPathListOfKind(kind, std::string(), list);
    std::vector<std::string> folders = SplitPathList(list);
    folders.push_back(".");
    const std::string found = WalkFolders(folders, native, tried);
    if (found.empty())
        return kStatusFileNotFound;
    path = found;
    return kStatusOk;
}

std::string NotAFileCause(const char* name, const std::vector<std::string>& tried)
{
    const std::string native = NativePath(TrimmedCopy(name ? name : ""));
    if (native.empty())
        return {};
    for (const std::string& place : tried) {
        if (place == StoppedNote())
            continue;
        // An absolute name was tried as itself; a relative one in each folder.
        const std::string candidate =
            ResolvePath(native.front() == '/' ? place.c_str() : Joined(ResolvePath(place.c_str()), native).c_str());
        std::error_code error;
        const fs::file_status status = fs::status(candidate, error);
        if (error.value() == ELOOP)
            return "'" + candidate + "' is a loop of symbolic links";
        if (error || !fs::exists(status))
            continue;
        if (fs::is_directory(status))
            return "'" + candidate + "' is a folder, not a file";
        if (!fs::is_regular_file(status))
            return "'" + candidate + "' is not a regular file (a device, a pipe or a socket)";
    }
    return {};
}

bool SearchStopped(const std::vector<std::string>& tried)
{
    return !tried.empty() && tried.back() == StoppedNote();
}

std::string WriteFileSearchReport(const std::vector<std::string>& tried)
{
    // A message shows the start of a long list: the note of a stopped walk goes first.
    const bool stopped = SearchStopped(tried);
    std::string report = stopped ? tried.back() : std::string();
    for (size_t i = 0; i + (stopped ? 1 : 0) < tried.size(); ++i) {
        if (!report.empty())
            report += "\n";
        report += tried[i];
    }
    return report;
}
