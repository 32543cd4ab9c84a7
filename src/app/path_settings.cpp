#include "app/path_settings.h"

#include "app/settings_file.h"
#include "netlist/global_texts.h"
#include "netlist/info_listing.h"
#include "platform/path_resolve.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <strings.h>

#include <cstdint>
#include <string>

namespace {

constexpr uint32_t kVersion900 = 9u << 16;

// The value without one pair of surrounding double quotes.
std::string Unquoted(const char* value)
{
    std::string text = value ? value : "";
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

bool IsTrue(const char* value)
{
    return strcasecmp(value ? value : "", "True") == 0;
}

struct InitialPathName {
    int mode;
    const char* name;
};
constexpr InitialPathName kInitialPathNames[] = {
    {kInitialPathDefined, "Defined"}, {kInitialPathLast, "Last"}, {kInitialPathCurrent, "Current"}};

struct LastFolderKey {
    const char* key;
    int index;
};
constexpr LastFolderKey kLastFolderKeys[] = {
    {"Last Data", 0}, {"Last Library", 1}, {"Last Picture", 2}, {"Last Document", 3}};

} // namespace

int WriteMainPaths(CSettingsFile* file)
{
    const CPathSettings& paths = PathSettings();
    file->WriteKeyStr("ONDXDATA", paths.data);
    file->WriteKeyStr("ModelLibPath", UserListOfKind(kPathKindLibrary));
    file->WriteKeyStr("PicturePath", paths.picture);
    file->WriteKeyStr("DocumentPath", paths.document);
    file->WriteBool("LookInSubfolders", paths.lookInSubfolders);
    file->WriteBool("AllowNonExistingPaths", paths.allowNonExistingPaths);
    return file->status;
}

bool ReadMainPathKey(const char* key, const char* value)
{
    CPathSettings& paths = PathSettings();
    if (strcasecmp(key, "ONDXDATA") == 0 || strcasecmp(key, "OX5DATA") == 0)
        paths.data = value;
    else if (strcasecmp(key, "MODELLIBPATH") == 0)
        SetUserListOfKind(kPathKindLibrary, value);
    else if (strcasecmp(key, "PICTUREPATH") == 0)
        paths.picture = value;
    else if (strcasecmp(key, "DOCUMENTPATH") == 0)
        paths.document = value;
    else if (strcasecmp(key, "LOOKINSUBFOLDERS") == 0)
        paths.lookInSubfolders = IsTrue(value);
    // Older files name the flag "IgnoreNonExistingPaths"; the key this program writes reads back.
    else if (strcasecmp(key, "IGNORENONEXISTINGPATHS") == 0 || strcasecmp(key, "ALLOWNONEXISTINGPATHS") == 0)
        paths.allowNonExistingPaths = IsTrue(value);
    else
        return false;
    return true;
}

int ExchangePathGroups(CSettingsFile* file)
{
    CPathSettings& paths = PathSettings();
    if (file->mode == kStreamWrite) {
        for (const InitialPathName& row : kInitialPathNames)
            if (row.mode == paths.initialPath)
                file->WriteKey("InitialPath", row.name, 0);
        for (const CPathGroup& group : paths.groups) {
            file->WriteQuoted("Title", group.title.c_str(), 0);
            file->WriteQuoted("Data", group.data.c_str(), 0);
            file->WriteQuoted("Library", group.library.c_str(), 0);
            file->WriteQuoted("Picture", group.picture.c_str(), 0);
            file->WriteQuoted("Document", group.document.c_str(), 0);
        }
        for (const LastFolderKey& row : kLastFolderKeys)
            file->WriteQuoted(row.key, paths.lastFolders[row.index].c_str(), 0);
        for (const CUserPath& user : paths.userPaths)
            file->WriteKeyStr("User", user.name + ",\"" + user.list + "\"");
        return file->status;
    }
    paths.groups.clear();
    paths.userPaths.clear();
    const bool before900 = file->version != 0 && file->version < kVersion900;
    bool groupOpen = false;
    return ReadKeyLines(file, [&](const char* key, const char* raw) {
        if (strcasecmp(key, "USER") == 0) {
            // name,"list": the name is the first comma field, the list the rest without its quotes.
            const std::string text = raw;
            const size_t comma = text.find(',');
            const std::string name = TrimmedCopy(text.substr(0, comma));
            const std::string list = comma == std::string::npos ? std::string() : Unquoted(TrimmedCopy(text.substr(comma + 1)).c_str());
            paths.userPaths.push_back(CUserPath{name, list});
            groupOpen = false;
            return;
        }
        const std::string value = Unquoted(raw);
        if (strcasecmp(key, "INITIALPATH") == 0) {
            for (const InitialPathName& row : kInitialPathNames)
                if (strcasecmp(value.c_str(), row.name) == 0)
                    paths.initialPath = row.mode;
        } else if (strcasecmp(key, "TITLE") == 0) {
            CPathGroup group;
            group.title = value;
            // Files before 9.00 have no Document key: the set takes the current document list.
            if (before900)
                group.document = paths.document;
            paths.groups.push_back(group);
            groupOpen = true;
        } else if (groupOpen && strcasecmp(key, "DATA") == 0) {
            paths.groups.back().data = value;
        } else if (groupOpen && strcasecmp(key, "LIBRARY") == 0) {
            paths.groups.back().library = value;
        } else if (groupOpen && strcasecmp(key, "PICTURE") == 0) {
            paths.groups.back().picture = value;
        } else if (groupOpen && strcasecmp(key, "DOCUMENT") == 0) {
            paths.groups.back().document = value;
        } else {
            for (const LastFolderKey& row : kLastFolderKeys)
                if (strcasecmp(key, row.key) == 0)
                    paths.lastFolders[row.index] = value.substr(0, 259);
        }
    });
}

std::string GlobalDefinitionsPath(bool measure)
{
    std::string path;
    if (measure) {
        GetLibraryPath(path, kMeasureLibraryName);
        return path;
    }
    path = GlobalIncludePath();
    if (path.empty()) {
        // No data folder exists: the file of the first one listed is named in the message.
        const std::vector<std::string> folders = SplitPathList(PathSettings().data);
        path = (folders.empty() ? std::string(".") : NativePath(folders.front())) + "/" + kGlobalIncludeName;
    }
    return path;
}
