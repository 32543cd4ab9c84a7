/*
 * Turns a library name into the path of a file by trying folders in a fixed order and taking the
 * first regular file. The folder list and the index-folder override are function-local statics
 * shared by the whole program: the setters replace them and the lookups read them afresh, so a
 * change counts from the next call. Names in angle brackets and searches of sub-folders go through
 * FindFileInPaths instead of the candidate list built here.
 */
#include "models/library_path.h"

#include "netlist/path_groups.h"
#include "netlist/search_paths.h"
#include "platform/folders.h"
#include "platform/path_resolve.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A variable set to an empty text counts as unset; otherwise an empty XDG_DATA_HOME would give the
// folder /ondrix/library at the root.
std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

#ifdef ONDRIX_SOURCE_LIBRARY_DIR
// Whether this program is the one built in the build tree (not an installed copy): only then do the
// source tree's libraries stand in for the installed ones.
bool RunsFromBuildTree()
{
    std::error_code error;
    const std::string program = fs::read_symlink("/proc/self/exe", error).string();
    // The closing slash makes the prefix end at a folder boundary: with the tree /b/ondrix, a
    // program in /b/ondrix2 does not match.
    const std::string tree = std::string(ONDRIX_BUILD_TREE) + "/";
    return !error && program.compare(0, tree.size(), tree) == 0;
}
#endif

std::vector<std::string> DefaultLibraryFolders()
{
    std::vector<std::string> folders;
#ifdef ONDRIX_INSTALL_LIBRARY_DIR
    folders.push_back(ONDRIX_INSTALL_LIBRARY_DIR);
#endif
    const std::string home = EnvOr("HOME", "/tmp");
    folders.push_back(EnvOr("XDG_DATA_HOME", home + "/.local/share") + "/ondrix/library");
#ifdef ONDRIX_SOURCE_LIBRARY_DIR
    if (RunsFromBuildTree())
        folders.push_back(ONDRIX_SOURCE_LIBRARY_DIR);
#endif
    return folders;
}

std::vector<std::string>& FolderStorage()
{
    // Built at the first call, so the environment is read then; later changes to it show only
    // after ResetLibraryFolders.
    static std::vector<std::string> folders = DefaultLibraryFolders();
    return folders;
}

std::string& IndexFolderOverride()
{
    static std::string folder;
    return folder;
}

// 0 for a regular file, 15022 when nothing is there, 15023 for anything else.
int FileKind(const std::string& path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A path whose status cannot be read counts as not found too, so the search moves on to the
    // next candidate.
    if (ec || !fs::exists(status))
        return kStatusLibraryNotFound;
    return fs::is_regular_file(status) ? kStatusOk : kStatusCannotAccess;
}

} // namespace

const std::vector<std::string>& LibraryFolders()
{
    return FolderStorage();
}

std::string ProgramLibraryFilePath(const std::string& name)
{
    const std::string own = MakeRootPath(name);
    std::error_code ownError;
    if (fs::is_regular_file(own, ownError))
        return own;
    const std::vector<std::string>& folders = LibraryFolders();
    for (const std::string& folder : folders) {
        const std::string candidate = folder + "/" + name;
        std::error_code error;
        if (fs::is_regular_file(candidate, error))
            return candidate;
    }
    // Nothing was found, yet a path is still returned, so the result need not name an existing
    // file: with the folders /a and /b, x.lib gives /a/x.lib.
    return (folders.empty() ? std::string(".") : folders.front()) + "/" + name;
}

void SetLibraryFolders(std::vector<std::string> folders)
{
    FolderStorage() = std::move(folders);
}

void ResetLibraryFolders()
{
    FolderStorage() = DefaultLibraryFolders();
}

std::vector<std::string> DefaultLibraryFolderList()
{
    return DefaultLibraryFolders();
}

const std::string& LibraryIndexFolder()
{
    // Static because a reference is returned; each call rewrites it, so a reference kept from an
    // earlier call shows the newer folder.
    static std::string folder;
    if (!IndexFolderOverride().empty()) {
        folder = IndexFolderOverride();
    } else {
        folder = CacheFolder() + "/inx";
    }
    return folder;
}

void SetLibraryIndexFolder(const std::string& folder)
{
    std::string f = folder;
    // Stops at one character so that the root stays "/", while "/a//" becomes "/a".
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    IndexFolderOverride() = f;
}

int GetLibraryPath(std::string& path, const char* name, const char* baseFolder, std::string* stopped)
{
    std::vector<std::string> tried;
    auto noteStopped = [&] {
        if (stopped && SearchStopped(tried))
            *stopped = WriteFileSearchReport(tried);
    };
    std::string written = TrimmedCopy(name ? name : "");
    if (written.empty())
        written = kDefaultLibraryName;
    // "<name>file": only the named folder list is searched.
    if (written.front() == '<') {
        const int status = FindFileInPaths(path, written.c_str(), kPathKindLibrary, nullptr, &tried);
        noteStopped();
        // A path-group status reaches the caller unchanged; every other failure becomes "not
        // found".
        return status == kStatusOk || status == kStatusPathGroup ? status : kStatusLibraryNotFound;
    }
    const std::string native = NativePath(written);

    std::vector<std::string> candidates;
    if (!native.empty() && native[0] == '/') {
        candidates.push_back(native);
    } else {
        if (baseFolder && *baseFolder)
            candidates.push_back(NativePath(baseFolder) + "/" + native);
        for (const std::string& folder : CircuitSearchPaths(kPathKindLibrary))
            candidates.push_back(folder + "/" + native);
        for (const std::string& folder : LibraryFolders())
                candidates.push_back(folder + "/" + native);
        // Added without a condition, so the list has at least one entry and candidates.front()
        // below is valid.
        candidates.push_back(native);
    }

    int firstStatus = kStatusLibraryNotFound;
    path.clear();
    for (const std::string& candidate : candidates) {
        const std::string resolved = ResolvePath(candidate.c_str());
        const int status = FileKind(resolved);
        if (status == kStatusOk) {
            path = resolved;
            return kStatusOk;
        }
        // Something that exists but cannot be read as a library is what the user named: say so.
        if (status == kStatusCannotAccess && firstStatus == kStatusLibraryNotFound) {
            // Only the first such candidate is remembered, and the loop goes on: a folder named
            // x.lib in one place does not hide a regular file x.lib in a later one. If no file
            // follows, the result is 15023 with that folder's path.
            firstStatus = status;
            path = resolved;
        }
    }
    // With the look-in-subfolders setting, the sub-folders of the circuit's and the library
    // folders, level by level.
    if (firstStatus == kStatusLibraryNotFound && native.front() != '/' && PathSettings().lookInSubfolders) {
        std::string found;
        if (FindFileInPaths(found, written.c_str(), kPathKindLibrary, nullptr, &tried) == kStatusOk) {
            path = found;
            return kStatusOk;
        }
        noteStopped();
    }
    // Still empty only when no candidate existed; the first one then gives the caller a path to
    // name.
    if (path.empty())
        path = ResolvePath(candidates.front().c_str());
    return firstStatus;
}

std::string KeepQuotedText(const char* text)
{
    const std::string source = text ? text : "";
    if (source.find('"') == std::string::npos)
        return TrimmedCopy(source);
    // Each quote flips the state and is itself dropped: x "ab" y "cd gives abcd.
    std::string kept;
    bool inside = false;
    for (const char c : source) {
        if (c == '"')
            inside = !inside;
        else if (inside)
            kept += c;
    }
    return TrimmedCopy(kept);
}
