#include "netlist/search_paths.h"

#include "models/library_path.h"
#include "platform/path_resolve.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <algorithm>
#include <array>
#include <strings.h>
#include <sys/stat.h>

namespace {

constexpr int kPathKindCount = 6;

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
}

const std::vector<std::string>& CircuitSearchPaths(int kind)
{
    static const std::vector<std::string> none;
    return kind >= 0 && kind < kPathKindCount ? Paths()[static_cast<size_t>(kind)] : none;
}

int FindFileInPaths(std::string& path, const char* name, int kind, const char* baseFolder,
                    std::vector<std::string>* tried)
{
    const std::string native = NativePath(name ? name : "");
    path = native;
    if (native.empty())
        return kStatusFileNotFound;
    if (native.front() == '/') {
        const std::string resolved = ResolvePath(native.c_str());
        if (IsRegularFile(resolved)) {
            path = resolved;
            return kStatusOk;
        }
        return kStatusFileNotFound;
    }
    std::vector<std::string> folders;
    if (baseFolder && *baseFolder)
        folders.push_back(NativePath(baseFolder));
    for (const std::string& folder : CircuitSearchPaths(kind))
        folders.push_back(folder);
    if (kind == kPathKindLibrary)
        for (const std::string& folder : LibraryFolders())
            folders.push_back(folder);
    folders.push_back(".");
    for (const std::string& folder : folders) {
        if (tried)
            tried->push_back(folder);
        const std::string candidate = ResolvePath(Joined(folder, native).c_str());
        if (IsRegularFile(candidate)) {
            path = candidate;
            return kStatusOk;
        }
    }
    return kStatusFileNotFound;
}

std::string WriteFileSearchReport(const std::vector<std::string>& tried)
{
    std::string report;
    for (const std::string& folder : tried) {
        if (!report.empty())
            report += "\n";
        report += folder;
    }
    return report;
}
