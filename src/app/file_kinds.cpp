/*
 * Maps file extensions to window kinds, folders and save rules through one table, and builds the
 * file dialogs' name handling on it. Opening goes through ResolveFileKind, which tries table rows
 * against the folders the caller supplies; saving goes through CheckSaveName, which completes the
 * typed name, lets ResolveFileKind apply the save rules and compares extensions before and after.
 * The filter functions work on the dialog's filter text alone. Apart from the file existence
 * checks, everything is computed from the arguments and the constant table.
 */
#include "app/file_kinds.h"

#include "platform/path_resolve.h"
#include "support/text_copy.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iterator>

const CFileKindRow kFileKindTable[] = {
    {"CIR", kWindowKindSchematic, SaveRule::kOneOf, kFolderKindData, true},
    {"MAC", kWindowKindSchematic, SaveRule::kOneOf, kFolderKindLibrary, true},
    {"LBR", kWindowKindBinaryLibrary, SaveRule::kForced, kFolderKindLibrary, false},
    {"CKT", kWindowKindText, SaveRule::kFree, kFolderKindData, true},
    {"LIB", kWindowKindText, SaveRule::kFree, kFolderKindLibrary, false},
    {"STM", kWindowKindText, SaveRule::kFree, kFolderKindData, false},
    {"IBS", kWindowKindText, SaveRule::kFree, kFolderKindLibrary, true},
    {"MDL", kWindowKindModelProgram, SaveRule::kForced, kFolderKindLibrary, true},
    {"RES", kWindowKindText, SaveRule::kFree, kFolderKindLibrary, false},
    {"CAP", kWindowKindText, SaveRule::kFree, kFolderKindLibrary, false},
    {"IND", kWindowKindText, SaveRule::kFree, kFolderKindLibrary, false},
    {"BAT", kWindowKindText, SaveRule::kFree, kFolderKindNone, false},
};
const size_t kFileKindRowCount = std::size(kFileKindTable);

namespace {

// Where the file name of a path starts (after the last '/' or '\').
size_t FileNameStart(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

// Where the extension's dot is, npos when the file name has none.
size_t ExtensionDot(const std::string& path)
{
    // The last dot counts only inside the file name: in "lib.v2/amp" the dot is at 3 and the name
    // starts at 7, so there is no extension.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < FileNameStart(path))
        return std::string::npos;
    return dot;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsWild(const std::string& name)
{
    return name.find_first_of("?*") != std::string::npos;
}

// The row of an extension (without dot), -1 when unknown.
int RowOfExtension(const std::string& ext)
{
    if (ext.empty())
        return -1;
    const std::string upper = UpperCopy(ext);
    for (size_t i = 0; i < kFileKindRowCount; ++i)
        if (upper == kFileKindTable[i].extension)
            return static_cast<int>(i);
    return -1;
}

bool FileExists(const std::string& path)
{
    // With the error code argument, a path that cannot be examined gives false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// A relative name looked for in the folders; the name as it is when absolute. A file whose name
// differs only in letter case is found too (the path of the file on disk comes back).
std::string FindInFolders(const std::string& name, const std::vector<std::string>& folders)
{
    if (std::filesystem::path(name).is_absolute()) {
        const std::string found = ResolvePath(name.c_str());
        return FileExists(found) ? found : std::string();
    }
    // A relative name is tried only in the given folders, in their order; with an empty list
    // nothing is found, not even in the working directory.
    for (const std::string& folder : folders) {
        const std::string candidate = ResolvePath((std::filesystem::path(folder) / name).string().c_str());
        if (FileExists(candidate))
            return candidate;
    }
    return {};
}

} // namespace

std::string FileExtensionOf(const std::string& path)
{
    // A name ending in a dot gives the same empty text as a name without a dot.
    const size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string WithExtension(const std::string& path, const std::string& ext)
{
    const size_t dot = ExtensionDot(path);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + "." + ext;
}

bool HasBaseName(const std::string& path)
{
    const size_t start = FileNameStart(path);
    const size_t dot = ExtensionDot(path);
    // The name must have at least one character before its dot: ".CIR" has start and dot both at 0
    // and gives false, as does a path ending in a slash.
    return (dot == std::string::npos ? path.size() : dot) > start;
}

int FileKindRowOfExt(const std::string& path)
{
    return RowOfExtension(FileExtensionOf(path));
}

int GetWindowKindOfExt(const std::string& path)
{
    const int row = FileKindRowOfExt(path);
    return row < 0 ? -1 : kFileKindTable[row].windowKind;
}

std::vector<CFilterType> SplitFilterText(const std::string& filter)
{
    std::vector<CFilterType> types;
    size_t at = 0;
    // Each pass needs two bars, one after the text and one after the patterns.
    // "Circuit|*.CIR|Rest" gives one type, and "Rest" is dropped because no bar follows it.
    while (at < filter.size()) {
        const size_t bar = filter.find('|', at);
        if (bar == std::string::npos)
            break;
        const size_t end = filter.find('|', bar + 1);
        if (end == std::string::npos)
            break;
        types.push_back({filter.substr(at, bar - at), filter.substr(bar + 1, end - bar - 1)});
        at = end + 1;
    }
    return types;
}

std::vector<std::string> FilterExtensionList(const std::string& filter)
{
    constexpr size_t kMostEntries = 40;
    std::vector<std::string> list;
    size_t at = 0;
    // The whole filter is scanned, display texts included, so "Circuit (*.CIR)|*.CIR|" meets CIR
    // twice and the duplicate test below keeps one. The character limit on an entry comes from
    // looking at the fourth and fifth characters: in "*.CKT;*.STM" the ';' after CKT ends the
    // entry at three.
    while (list.size() < kMostEntries && (at = filter.find("*.", at)) != std::string::npos) {
        at += 2;
        std::string entry;
        if (at < filter.size() && filter[at] == '*') {
            entry = "*";
        } else {
            entry = filter.substr(at, 3);
            if (at + 3 < filter.size() && IsAsciiLetter(filter[at + 3])) {
                entry += filter[at + 3];
                if (at + 4 < filter.size() && IsAsciiLetter(filter[at + 4]))
                    entry += filter[at + 4];
            }
        }
        if (!HasFilterExtension(list, entry, false))
            list.push_back(entry);
    }
    return list;
}

bool HasFilterExtension(const std::vector<std::string>& list, const std::string& ext, bool wildcardCounts)
{
    const std::string upper = UpperCopy(ext);
    for (const std::string& entry : list) {
        if (UpperCopy(entry) == upper)
            return true;
        if (wildcardCounts && entry == "*")
            return true;
    }
    return false;
}

std::string FilterTypeExtension(const std::string& patterns)
{
    const size_t dot = patterns.rfind('.');
    if (dot == std::string::npos)
        return {};
    const int row = RowOfExtension(patterns.substr(dot + 1));
    return row < 0 ? std::string() : kFileKindTable[row].extension;
}

int FilterTypeFolderKind(const std::string& patterns)
{
    const size_t dot = patterns.rfind('.');
    const int row = dot == std::string::npos ? -1 : RowOfExtension(patterns.substr(dot + 1));
    if (row >= 0)
        return kFileKindTable[row].folderKind;
    // "*.S*P" reaches this test because the table has no row for "S*P"; only the first five
    // characters are compared, so further patterns may follow.
    return UpperCopy(patterns.substr(0, 5)) == "*.S*P" ? kFolderKindData : -1;
}

int FilterTypeOfExtension(const std::vector<CFilterType>& types, const std::string& ext)
{
    if (ext.empty())
        return 0;
    // The leading dot and the check of the character after the match keep partial extensions out.
    // For CIR in "*.CIRX;*.CIR" the hit at 1 is followed by 'X' and passed over; the hit at 8 ends
    // the text and matches.
    const std::string wanted = "." + UpperCopy(ext);
    for (size_t i = 0; i < types.size(); ++i) {
        const std::string patterns = UpperCopy(types[i].patterns);
        for (size_t at = patterns.find(wanted); at != std::string::npos; at = patterns.find(wanted, at + 1)) {
            const size_t after = at + wanted.size();
            if (after == patterns.size() || patterns[after] == ';')
                return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

std::string ApplySaveRules(const std::string& name, int windowKind)
{
    std::string result = name;
    bool oneOfSeen = false;
    bool oneOfMatched = false;
    const std::string ext = UpperCopy(FileExtensionOf(name));
    // One-of rows are gathered over the whole table, because a later row may still match; the
    // first row of the kind with another rule decides at once. For the schematic kind "amp.mac"
    // stays and "amp.txt" becomes "amp.CIR"; for the binary library kind "parts.txt" becomes
    // "parts.LBR". A kind without rows leaves the name alone.
    for (const CFileKindRow& row : kFileKindTable) {
        if (row.windowKind != windowKind)
            continue;
        if (row.saveRule == SaveRule::kOneOf) {
            oneOfSeen = true;
            oneOfMatched = oneOfMatched || ext == row.extension;
            continue;
        }
        if (row.saveRule == SaveRule::kForced)
            result = WithExtension(result, row.extension);
        break;
    }
    if (oneOfSeen && !oneOfMatched)
        result = WithExtension(result, "CIR");
    return result;
}

int ResolveFileKind(std::string& path, bool open, int windowKind, bool defaultOnly, const FolderListOfKind& folders)
{
    if (open && FileExtensionOf(path).empty()) {
        for (const CFileKindRow& row : kFileKindTable) {
            if (windowKind != -1 && windowKind != kWindowKindAny && row.windowKind != windowKind)
                continue;
            if (defaultOnly && !row.defaultSearch)
                continue;
            // An empty folders function counts as no folders, so then only an absolute path can be
            // found.
            const std::string found =
                FindInFolders(path + "." + row.extension, folders ? folders(row.folderKind) : std::vector<std::string>{});
            if (!found.empty()) {
                path = found;
                return row.windowKind;
            }
        }
        return kWindowKindText;
    }
    if (!open) {
        // path is the caller's string, so the trimmed and corrected name is handed back through
        // it.
        path = TrimmedCopy(path, " ");
        path = ApplySaveRules(path, windowKind);
    }
    const int row = FileKindRowOfExt(path);
    return row < 0 ? kWindowKindText : kFileKindTable[row].windowKind;
}

CSaveNameCheck CheckSaveName(const std::string& typed, const std::string& typeExtension, int windowKind)
{
    CSaveNameCheck check;
    std::string name = TrimmedCopy(typed, " ");
    // The base name test keeps an empty name, or a bare folder path, from turning into something
    // like ".CKT". The extension is added before the wildcard test, so "*" with the type extension
    // CKT comes back as "*.CKT".
    if (HasBaseName(name) && FileExtensionOf(name).empty() && !typeExtension.empty())
        name = WithExtension(name, typeExtension);
    if (name.empty() || IsWild(name)) {
        check.name = name;
        return check;
    }
    const std::string typedExtension = FileExtensionOf(name);
    // With open false the folders are never asked, so a null function is enough.
    check.windowKind = ResolveFileKind(name, false, windowKind, false, nullptr);
    check.name = name;
    const std::string resolvedExtension = FileExtensionOf(name);
    // A change of letter case alone is no refusal: "amp.cir" passes for a schematic. "amp.txt"
    // gets the message, while check.name already holds the corrected "amp.CIR". A name that had no
    // extension before the rules ran is completed without a message.
    if (!typedExtension.empty() && UpperCopy(typedExtension) != UpperCopy(resolvedExtension)) {
        if (check.windowKind == kWindowKindSchematic) {
            check.message = "File name must have an 'CIR' or 'MAC' extension.";
        } else {
            char text[200];
            std::snprintf(text, sizeof text, "File name must have an '%s' extension.", ("." + resolvedExtension).c_str());
            check.message = text;
        }
    }
    return check;
}
