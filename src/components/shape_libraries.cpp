/*
 * Holds the program's shape, title block and package libraries and moves shape files between disk
 * text and memory. LoadShapeLibraries lists the configured paths in a set and reads them once;
 * ReadTextBytes builds the shapes and groups, and ResolveReferences then links Root objects to the
 * shapes they include, in the same file first and then in the rest of the set. Extents are
 * computed after that, because links may lead to files read later. Component lookups go through
 * the shape set and fall back to a built-in placeholder. Files own their shapes, so freeing,
 * rereading or removing a file ends the life of pointers into it.
 */
#include "components/shape_libraries.h"

#include "cirdata/object_file_data.h"
#include "components/comp_lib_file.h"
#include "components/comp_libraries.h"
#include "components/package_library.h"
#include "components/shape_text.h"
#include "models/library_path.h"
#include "platform/folders.h"
#include "platform/presenter.h"
#include "support/main_frame.h"
#include "support/message_info.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"
#include "support/text_copy.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace shapelib_detail {

// The clock's tick count, good only for comparing with another stamp of the same file. 0 means the
// time could not be read, and WriteText then skips its check for a changed file.
int64_t ShapeFileStamp(const std::string& path)
{
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time(path, error);
    return error ? 0 : static_cast<int64_t>(stamp.time_since_epoch().count());
}

// For a file that does not exist yet the folder's permission decides, as the file would be created
// there. A bare name such as "a.shp" has an empty parent path, so the current folder "." is asked.
bool ShapeFileMayWrite(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return access(path.c_str(), W_OK) == 0;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

std::string Trim(const std::string& text) { return TrimmedCopy(text, " \t\n\v\f\r"); }

// The line must already have passed IsSectionHeader, since its first character is dropped unseen:
// " [Main] " gives "Main". Without a closing bracket the whole rest of the line is the name.
std::string SectionName(const std::string& line)
{
    const std::string trimmed = Trim(line);
    const size_t close = trimmed.find(']');
    return Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// False for blank lines and ';' comments. A line without '=' still counts as a key, with an empty
// value. Keys come back in upper case, so callers compare with "NAME" or "END"; values keep their
// case and their quotes.
bool SplitKey(const std::string& line, std::string* key, std::string* value)
{
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';')
        return false;
    const size_t equal = trimmed.find('=');
    *key = Trim(trimmed.substr(0, equal));
    for (char& c : *key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    *value = equal == std::string::npos ? std::string() : Trim(trimmed.substr(equal + 1));
    return true;
}

// Takes off one pair of quotes. The size test keeps a single '"' as it is, which would otherwise
// count as both the opening and the closing quote.
std::string Unquote(const std::string& text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// "%d.%02d" into major << 16 | minor; 0 when the text is no such version.
uint32_t ParseShapeVersion(const std::string& text)
{
    int major = 0;
    int minor = 0;
    char extra = 0;
    // The trailing %c catches leftover text: "10.01x" converts three fields and is refused,
    // "10.01" converts two.
    if (std::sscanf(text.c_str(), "%d.%d%c", &major, &minor, &extra) != 2 || major < 0 || minor < 0)
        return 0;
    // Counts the digits after the point, because sscanf reads both "10.1" and "10.01" as minor 1.
    // The first becomes 0xa000a, the second 0xa0001.
    const size_t point = text.find('.');
    if (point != std::string::npos && text.size() - point - 1 == 1)
        minor *= 10;   // "10.1" is 10.10
    return static_cast<uint32_t>(major) << 16 | static_cast<uint32_t>(minor);
}

// Writes the groups depth first, each between a Name section and an End section. The reader keeps
// a current group and gives it to the shapes it meets, so a group's shapes must stand between its
// two sections. Shapes of the group passed in are not written here; Text adds those of the root.
void WriteGroupTree(std::string& out, const CShapeFile& file, const CCompGroup& group, uint32_t version)
{
    for (const auto& child : group.children) {
        out += "\r\n[group]\r\nName=\"" + child->name + "\"\r\n";
        for (const auto& shape : file.shapes)
            if (shape->groupId == child->id) {
                out += "\r\n[shapedef]\r\n";
                WriteShapeDef(out, *shape, version);
            }
        WriteGroupTree(out, file, *child, version);
        out += "\r\n[group]\r\nEnd=\"" + child->name + "\"\r\n";
    }
}

// The program's libraries of shapes, title blocks and packages, kept together from start-up to exit.
struct CSetsState {
    CShapeLibraries shapes{"shp"};
    CShapeLibraries titleBlocks{"tbk"};
    CPackageLibrary packages;
    // Set as soon as a load begins, whatever its result; loadStatus keeps that result for later
    // calls.
    bool loaded = false;
    int loadStatus = 0;
    std::vector<std::string> shapePaths;
    std::vector<std::string> titleBlockPaths;
    // Lower-case names of missing shapes already reported, so that one shape gives one warning
    // until the set is cleared.
    std::set<std::string> reportedMissing;
    // The two built-in shapes belong to no file, so resetting the libraries leaves them and the
    // pointers to them valid.
    CShapeDef placeholder;
    CShapeDef autoMacro;
    bool placeholderBuilt = false;
};

// Built on the first call, so code that runs during static initialisation can use it too.
CSetsState& Sets()
{
    static CSetsState state;
    return state;
}

std::string LowerName(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace shapelib_detail

using namespace shapelib_detail;

// ---- special shapes ----

void InitPlaceholderShape()
{
    // Runs its body once. Later calls return at once, so the shapes are never rebuilt under
    // pointers already handed out.
    CSetsState& state = Sets();
    if (state.placeholderBuilt)
        return;
    state.placeholderBuilt = true;
    state.placeholder.name = kPlaceholderShapeName;
    state.placeholder.AddObject(kShapeRectangle)->rect = {0, 0, 20, 20};
    state.placeholder.ComputeExtent();
    state.autoMacro.name = kShapeAutoMacroName;
    state.autoMacro.ComputeExtent();
}

const CShapeDef* PlaceholderShape()
{
    InitPlaceholderShape();
    return &Sets().placeholder;
}

const CShapeDef* AutoMacroShape()
{
    InitPlaceholderShape();
    return &Sets().autoMacro;
}

namespace shapelib_detail {

// Both FindShape methods ask here first, so a library shape that bears one of these two names is
// never found by name. The result is the one shared instance, although its type would allow
// changes.
CShapeDef* SpecialShape(const char* name)
{
    if (strcasecmp(name, kShapeAutoMacroName) == 0)
        return const_cast<CShapeDef*>(AutoMacroShape());
    if (strcasecmp(name, kPlaceholderShapeName) == 0)
        return const_cast<CShapeDef*>(PlaceholderShape());
    return nullptr;
}

} // namespace shapelib_detail

// ---- one file ----

CShapeFile::CShapeFile(CShapeLibraries* set) : owner(set)
{
    // 0 is the root's group id; the groups read from a file are numbered from 1, so the two never
    // meet.
    root.id = 0;
    std::fill(std::begin(firstPosition), std::end(firstPosition), -1);
}

// The index goes first because it holds bare pointers to the shapes. The path stays: LoadFile
// passes the file's own path by reference, and clearing it here would empty the name about to be
// opened. Root objects in other files that include these shapes must be resolved again afterwards.
void CShapeFile::Clear()
{
    FreeIndex();
    root.children.clear();
    shapes.clear();
    faults.clear();
    aliasCache = -1;
}

// The file owns the new shape, and its address stays valid when the vector grows, as the vector
// holds pointers. The index is dropped because it would not know the new shape.
CShapeDef* CShapeFile::AppendShape()
{
    shapes.push_back(std::make_unique<CShapeDef>());
    FreeIndex();
    return shapes.back().get();
}

int CShapeFile::Open(const std::string& fromPath, bool report)
{
    return ReadText(fromPath, report);
}

// Returns 0 or a status. With report set, a failure is shown here and comes back as
// kStatusAlreadyReported, so the caller must not show it again.
int CShapeFile::ReadText(const std::string& fromPath, bool report)
{
    Clear();
    path = fromPath;
    writable = ShapeFileMayWrite(fromPath);
    // Taken before the bytes are read, so a change made to the file during or after the reading
    // shows as a different stamp in WriteText.
    modTime = ShapeFileStamp(fromPath);
    std::ifstream in(fromPath, std::ios::binary);
    if (!in) {
        // 2, the C library's "no such file", stands in when the failed open left no errno, so the
        // status is never the bare base.
        const int status = kStatusCLibraryBase + (errno ? errno : 2);
        if (report)
            WaitDialog(nullptr, 0, "fE", fromPath.c_str(), status, fromPath.c_str());
        return report ? kStatusAlreadyReported : status;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    const int status = ReadTextBytes(bytes.str(), report);
    if (status == 0)
        savedPath = fromPath;
    return status;
}

// Parses the sections in file order. The [Main] section must come before the first [shapedef], as
// it proves the file type and gives the version. A faulty shape does not fail the file: it is
// noted in faults and left out, and the other shapes are still read.
int CShapeFile::ReadTextBytes(const std::string& text, bool report)
{
    Clear();
    CShapeTextReader reader;
    reader.lines = CShapeTextReader::SplitLines(text);
    CCompGroup* current = &root;
    int nextGroupId = 1;
    bool typeMatched = false;
    uint32_t readVersion = 0;
    while (reader.next < reader.lines.size()) {
        const std::string& line = reader.lines[reader.next];
        if (!CShapeTextReader::IsSectionHeader(line)) {
            ++reader.next;   // key lines before the first section are passed over
            continue;
        }
        const std::string section = SectionName(line);
        const size_t headerLine = reader.next++;
        if (strcasecmp(section.c_str(), "Main") == 0) {
            // Stops at the next header without consuming it, so the outer loop handles that
            // section. The other section loops do the same.
            for (; reader.next < reader.lines.size() && !CShapeTextReader::IsSectionHeader(reader.lines[reader.next]);
                 ++reader.next) {
                std::string key, value;
                if (!SplitKey(reader.lines[reader.next], &key, &value))
                    continue;
                if (key == "FILETYPE" && strcasecmp(value.c_str(), owner->extension.c_str()) == 0)
                    typeMatched = true;
                else if (key == "VERSION")
                    readVersion = ParseShapeVersion(value);
            }
            if (!typeMatched) {
                if (report)
                    WaitDialog(nullptr, 0, "fE", path.c_str(), kStatusNotRecognized);
                return report ? kStatusAlreadyReported : kStatusNotRecognized;
            }
            // Accepts 10.00, 10.01 and 11.00. A missing or malformed version is 0 and is refused
            // here too.
            if (readVersion != 0xa0000 && readVersion != 0xa0001 && readVersion != 0xb0000) {
                if (report)
                    WaitDialog(nullptr, 0, "E", kMsgCantReadVersion, path.c_str());
                return report ? kStatusAlreadyReported : kMsgCantReadVersion;
            }
            // Set before the shape sections are reached, because ReadShapeDef gets the version
            // only through the reader.
            reader.version = readVersion;
        } else if (strcasecmp(section.c_str(), "group") == 0) {
            for (; reader.next < reader.lines.size() && !CShapeTextReader::IsSectionHeader(reader.lines[reader.next]);
                 ++reader.next) {
                std::string key, value;
                if (!SplitKey(reader.lines[reader.next], &key, &value))
                    continue;
                if (key == "NAME") {
                    // An id is used up only when a child was really added, and the group stays
                    // current until its END.
                    if (CCompGroup* child = current->AddChild(Unquote(value), nextGroupId)) {
                        ++nextGroupId;
                        current = child;
                    }
                } else if (key == "END" && current->parent) {
                    current = current->parent;
                }
            }
        } else if (strcasecmp(section.c_str(), "shapedef") == 0) {
            if (!typeMatched) {
                if (report)
                    WaitDialog(nullptr, 0, "fE", path.c_str(), kStatusNotRecognized);
                return report ? kStatusAlreadyReported : kStatusNotRecognized;
            }
            CShapeDef* shape = AppendShape();
            const int rc = ReadShapeDef(reader, *shape);
            if (rc != 0) {
                CShapeFileFault fault{path, "shapedef", reader.faultLine, reader.fault};
                (void)headerLine;
                if (!shape->name.empty())
                    fault.reason = "in the shape '" + shape->name + "', " + fault.reason;
                faults.push_back(fault);
                if (report)
                    WaitDialog(nullptr, 0, "E", kMsgShapeFileFault, fault.path.c_str(), fault.section.c_str(),
                               fault.line, fault.reason.c_str());
                // Removes the half-read shape. Key lines it may have left behind are passed over
                // by the outer loop until the next header.
                shapes.pop_back();
                continue;
            }
            shape->groupId = current->id;
            // The extent waits for FinishShapes, as included shapes are not linked yet.
            shape->extentDirty = 1;
        } else {
            // Unknown sections are skipped whole, so they do not make the file unreadable.
            while (reader.next < reader.lines.size() && !CShapeTextReader::IsSectionHeader(reader.lines[reader.next]))
                ++reader.next;
        }
    }
    if (!typeMatched) {
        if (report)
            WaitDialog(nullptr, 0, "fE", path.c_str(), kStatusNotRecognized);
        return report ? kStatusAlreadyReported : kStatusNotRecognized;
    }
    version = readVersion;
    // Links what can be found now. Shapes in files of the set that are read later are found by
    // ResolveAll.
    ResolveReferences();
    return 0;
}

// Builds the whole file in memory. 0xa0001 is written as "10.01", the form ParseShapeVersion reads
// back. Shapes of the root come after the group tree, when the reader has closed every group and
// is back at the root.
std::string CShapeFile::Text(uint32_t writeVersion) const
{
    std::string out = "[Main]\r\nFileType=" + owner->extension + "\r\n";
    char versionText[32];
    std::snprintf(versionText, sizeof versionText, "%u.%02u", writeVersion >> 16, writeVersion & 0xffff);
    out += std::string("Version=") + versionText + "\r\nProgram=Ondrix\r\n";
    out += "Count=" + std::to_string(shapes.size()) + "\r\n";
    WriteGroupTree(out, *this, root, writeVersion);
    for (const auto& shape : shapes)
        if (shape->groupId == root.id) {
            out += "\r\n[shapedef]\r\n";
            WriteShapeDef(out, *shape, writeVersion);
        }
    return out;
}

// Saves through ReplaceLibraryFile and keeps the former file as a backup. A file that may not be
// written is passed over with 0, and its modified flag stays as it was.
int CShapeFile::WriteText(uint32_t writeVersion)
{
    if (!writable || !ShapeFileMayWrite(path))
        return 0;
    const int64_t onDisk = ShapeFileStamp(path);
    // Refuses to overwrite a file that something else changed since it was read. A stamp of 0 on
    // either side means there is nothing to compare, such as a new file.
    if (writeVersion == kShapeTextVersion && modTime != 0 && onDisk != 0 && onDisk != modTime)
        return kMsgShapeFileChanged;
    const std::string text = Text(writeVersion);
    // The file written before stays as the backup: its extension "bak_" and its own extension.
    std::filesystem::path backup(path);
    const std::string extension = backup.extension().string();
    // "standard.shp" is kept as "standard.bak_shp", so a shape file and a title block file with
    // the same stem do not share a backup.
    backup.replace_extension(".bak_" + (extension.empty() ? extension : extension.substr(1)));
    if (const int status = ReplaceLibraryFile(path, text, backup.string()); status != 0)
        return status;
    if (writeVersion == kShapeTextVersion)
        modTime = ShapeFileStamp(path);
    savedPath = path;
    modified = 0;
    return 0;
}

// Ignores case. With a usable index it does a binary search, else it walks the shapes in file
// order; null when nothing matches.
CShapeDef* CShapeFile::FindShape(const char* name) const
{
    if (!name)
        return nullptr;
    if (CShapeDef* special = SpecialShape(name))
        return special;
    if (indexed) {
        const int first = firstPosition[static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(name[0])))];
        if (first < 0)
            return nullptr;
        auto begin = nameIndex.begin() + first;
        // lower_bound gives the first name not below the wanted one, which may be a different
        // name, so equality is tested after it.
        auto found = std::lower_bound(begin, nameIndex.end(), name,
                                      [](const CShapeDef* shape, const char* key) { return strcasecmp(shape->name.c_str(), key) < 0; });
        if (found != nameIndex.end() && strcasecmp((*found)->name.c_str(), name) == 0)
            return *found;
        return nullptr;
    }
    for (const auto& shape : shapes)
        if (strcasecmp(shape->name.c_str(), name) == 0)
            return shape.get();
    return nullptr;
}

// A count of -1 takes every shape, another value only those with bit 0 of their flags set. Equal
// names keep their file order, as the sort is stable.
void CShapeFile::BuildIndex(int count, bool byStricmp)
{
    FreeIndex();
    for (const auto& shape : shapes)
        if (count == -1 || (shape->flags & 1))
            nameIndex.push_back(shape.get());
    if (byStricmp)
        std::stable_sort(nameIndex.begin(), nameIndex.end(),
                         [](const CShapeDef* a, const CShapeDef* b) { return strcasecmp(a->name.c_str(), b->name.c_str()) < 0; });
    else
        std::stable_sort(nameIndex.begin(), nameIndex.end(),
                         [](const CShapeDef* a, const CShapeDef* b) { return CompNameBefore(a->name, b->name.c_str()); });
    // Notes where each first letter begins: for "adc", "amp", "Buf" it stores 0 under 'a' and 2
    // under 'b'. Letters without a name stay -1, which lets FindShape give up at once.
    for (size_t i = 0; i < nameIndex.size(); ++i) {
        const unsigned char first =
            static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(nameIndex[i]->name.c_str()[0])));
        if (firstPosition[first] < 0)
            firstPosition[first] = static_cast<int>(i);
    }
    // FindShape searches by strcasecmp order, so a list sorted by CompNameBefore must not be used
    // for it and lookups walk the shapes instead.
    indexed = byStricmp;
}

void CShapeFile::FreeIndex()
{
    nameIndex.clear();
    indexed = false;
    std::fill(std::begin(firstPosition), std::end(firstPosition), -1);
}

// Sets the link of every Root object anew, to null when the name is nowhere found. It must run
// after shapes come or go, since the links are bare pointers into files.
void CShapeFile::ResolveReferences()
{
    for (const auto& shape : shapes)
        for (CShapeObject& object : shape->objects) {
            if (object.type != kShapeRoot)
                continue;
            const CShapeDef* found = FindShape(object.rootName.c_str());
            // The file's own shape wins over one of the same name elsewhere; passing this file as
            // the one to skip avoids searching it twice.
            if (!found && owner)
                found = owner->FindShape(object.rootName.c_str(), this);
            object.included = found;
        }
}

void CShapeFile::FinishShapes()
{
    for (const auto& shape : shapes)
        if (shape->extentDirty)
            shape->ComputeExtent();
}

// Tries base_1, base_2 and so on: with "gate_1" present, "gate" gives "gate_2". Only this file and
// the built-in names are checked, not the other files of the set.
std::string CShapeFile::UniqueShapeName(const std::string& base) const
{
    for (int n = 1;; ++n) {
        const std::string name = base + "_" + std::to_string(n);
        if (strcasecmp(name.c_str(), kShapeAutoMacroName) == 0 || strcasecmp(name.c_str(), kPlaceholderShapeName) == 0)
            continue;
        if (!FindShape(name.c_str()))
            return name;
    }
}

// ---- a set ----

CShapeLibraries::CShapeLibraries(const char* ext) : isShapeSet(strcasecmp(ext, "shp") == 0), extension(ext)
{
    filterId = isShapeSet ? 10130 : 10098;
}

int CShapeLibraries::LoadFile(int index)
{
    if (index < 0 || index >= Count())
        return kStatusAlreadyReported;
    VerboseLog("Load %s File %s.\n", isShapeSet ? "Shape" : "Title Block", files[static_cast<size_t>(index)]->path.c_str());
    CShapeFile& file = *files[static_cast<size_t>(index)];
    return file.Open(file.path, true);
}

// Drops the listed files that cannot be read, and reads a standard library when none is left. The
// failures were shown by LoadFile, so the status is 0 as long as some file was loaded.
int CShapeLibraries::LoadAll()
{
    std::vector<std::string> failed;
    for (int index = 0; index < Count();) {
        if (LoadFile(index) != 0) {
            failed.push_back(files[static_cast<size_t>(index)]->path);
            // The next file moves into this position, so the index is not advanced.
            RemoveFile(index);
        } else {
            ++index;
        }
    }
    int status = 0;
    if (files.empty()) {
        // The standard library; one that failed already is not read twice: the next folder's is.
        std::string standard = StandardFilePath();
        for (const std::string& candidate : StandardFileCandidates())
            if (std::find(failed.begin(), failed.end(), candidate) == failed.end()) {
                standard = candidate;
                break;
            }
        // Every possible standard file has failed already, so the set stays empty.
        if (std::find(failed.begin(), failed.end(), standard) != failed.end()) {
            ResolveAll();
            return kStatusAlreadyReported;
        }
        const int index = FindOrAdd(standard);
        if (index < 0) {
            WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
            return kStatusAlreadyReported;
        }
        if (LoadFile(index) != 0) {
            if (Count() == 1)
                RemoveFile(0);
            status = kStatusAlreadyReported;
        }
    }
    ResolveAll();
    return status;
}

int CShapeLibraries::FindFile(const std::string& filePath) const
{
    if (filePath.empty())
        return -1;
    for (size_t i = 0; i < files.size(); ++i)
        if (strcasecmp(files[i]->path.c_str(), filePath.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

// The file is only listed here; LoadFile or Open reads it. The index is a position and shifts when
// an earlier file is removed.
int CShapeLibraries::FindOrAdd(const std::string& filePath)
{
    const int found = FindFile(filePath);
    if (found >= 0)
        return found;
    auto file = std::make_unique<CShapeFile>(this);
    file->path = filePath.substr(0, 259);
    file->writable = ShapeFileMayWrite(file->path);
    files.push_back(std::move(file));
    return Count() - 1;
}

void CShapeLibraries::RemoveFile(int index)
{
    if (index < 0 || index >= Count())
        return;
    files.erase(files.begin() + index);
    // Included shapes of the file that went are looked up again.
    for (const auto& file : files)
        file->ResolveReferences();
}

void CShapeLibraries::FreeAll()
{
    files.clear();
}

// The first file in list order that has the name wins. ResolveReferences passes its own file as
// skip.
CShapeDef* CShapeLibraries::FindShape(const char* name, const CShapeFile* skip) const
{
    if (!name)
        return nullptr;
    if (CShapeDef* special = SpecialShape(name))
        return special;
    for (const auto& file : files)
        if (file.get() != skip)
            if (CShapeDef* shape = file->FindShape(name))
                return shape;
    return nullptr;
}

// Two passes over all files: extents are computed only once every link is final, whichever file
// the included shape is in.
void CShapeLibraries::ResolveAll()
{
    for (const auto& file : files)
        file->ResolveReferences();
    for (const auto& file : files)
        file->FinishShapes();
}

void CShapeLibraries::ClearMarks()
{
    for (const auto& file : files)
        for (const auto& shape : file->shapes)
            shape->mark = 0;
}

void CShapeLibraries::FreeAliasTexts()
{
    for (const auto& file : files)
        for (const auto& shape : file->shapes)
            shape->alias.clear();
}

// Adds at most limit warnings and returns how many it added. Several components that use the same
// missing shape give one warning each.
int CShapeLibraries::MissingShapeWarnings(std::vector<std::string>* warnings, int limit) const
{
    int added = 0;
    for (const auto& library : ComponentFiles())
        for (const CCompDef& definition : library->definitions) {
            if (added >= limit)
                return added;
            const std::string shapeName = definition.GetShapeName();
            if (FindShape(shapeName.c_str()))
                continue;
            warnings->push_back("Warning a Component '" + definition.name + "' uses shape '" + shapeName +
                                "' which does not exist.");
            ++added;
        }
    return added;
}

// Only files that exist, the program's root folder first and then the library folders in their
// order; LoadAll takes the first one that has not failed.
std::vector<std::string> CShapeLibraries::StandardFileCandidates() const
{
    const std::string name = "standard." + extension;
    std::vector<std::string> candidates;
    std::error_code ownError;
    if (std::filesystem::is_regular_file(MakeRootPath(name), ownError))
        candidates.push_back(MakeRootPath(name));
    for (const std::string& folder : LibraryFolders()) {
        std::error_code error;
        if (std::filesystem::is_regular_file(folder + "/" + name, error))
            candidates.push_back(folder + "/" + name);
    }
    return candidates;
}

std::string CShapeLibraries::StandardFilePath() const
{
    return ProgramLibraryFilePath("standard." + extension);
}

// Compares addresses, not names, so a copy or a built-in shape belongs to no file: the result is
// null and the index -1.
CShapeFile* CShapeLibraries::FindShapeFile(const CShapeDef* shape, int* index) const
{
    for (size_t i = 0; i < files.size(); ++i)
        for (const auto& own : files[i]->shapes)
            if (own.get() == shape) {
                if (index)
                    *index = static_cast<int>(i);
                return files[i].get();
            }
    if (index)
        *index = -1;
    return nullptr;
}

// ---- the program's sets ----

CShapeLibraries& ShapeLibrarySet()
{
    return Sets().shapes;
}

CShapeLibraries& TitleBlockLibrarySet()
{
    return Sets().titleBlocks;
}

CPackageLibrary& PackageLibrary()
{
    return Sets().packages;
}

void SetShapeLibraryPaths(std::vector<std::string> shapePaths, std::vector<std::string> titleBlockPaths)
{
    // The old shapes are freed here, and the new paths are read at the next LoadShapeLibraries.
    ResetShapeLibraries();
    Sets().shapePaths = std::move(shapePaths);
    Sets().titleBlockPaths = std::move(titleBlockPaths);
}

// Ends the life of every shape pointer taken from the two sets. The paths and the package library
// stay.
void ResetShapeLibraries()
{
    CSetsState& state = Sets();
    state.shapes.FreeAll();
    state.titleBlocks.FreeAll();
    state.loaded = false;
    state.loadStatus = 0;
    state.reportedMissing.clear();
}

int LoadShapeLibraries()
{
    CSetsState& state = Sets();
    // A failed load is not tried again; the same status comes back until ResetShapeLibraries.
    if (state.loaded)
        return state.loadStatus;
    // Set before the reading, so a call made while the load is running returns at once instead of
    // freeing the sets in use.
    state.loaded = true;
    InitPlaceholderShape();
    // Shapes first, then (after the component libraries, which load on first use) the title blocks.
    // Without paths of their own, the sets list their standard file (as the settings sections "Shape
    // Files" and "Title Block Files" add it).
    auto load = [](CShapeLibraries& set, const std::vector<std::string>& paths) {
        set.FreeAll();
        for (const std::string& path : paths)
            set.FindOrAdd(path);
        if (paths.empty())
            set.FindOrAdd(set.StandardFilePath());
        return set.LoadAll();
    };
    const int shapeStatus = load(state.shapes, state.shapePaths);
    const int titleStatus = load(state.titleBlocks, state.titleBlockPaths);
    state.loadStatus = shapeStatus ? shapeStatus : titleStatus;
    return state.loadStatus;
}

// Never null for a real definition: a shape that is not found gives the placeholder and sets
// missing. A null definition gives null with missing false.
const CShapeDef* ShapeOfComponent(const CCompDef* definition, bool* missing)
{
    if (missing)
        *missing = false;
    if (!definition)
        return nullptr;
    if (definition->UsesAutoMacroShape())
        return AutoMacroShape();
    const std::string name = definition->GetShapeName();
    if (const CShapeDef* shape = ShapeLibrarySet().FindShape(name.c_str()))
        return shape;
    if (missing)
        *missing = true;
    return PlaceholderShape();
}

// An alias of -1, one out of range, or one whose shape is not found falls back to the definition's
// own shape, and missing then tells about that one.
const CShapeDef* ShapeOfComponent(const CCompDef* definition, int alias, bool* missing)
{
    if (definition && alias >= 0 && alias < static_cast<int>(definition->aliases.size()) &&
        !definition->UsesAutoMacroShape())
        if (const CShapeDef* shape = ShapeLibrarySet().FindShape(definition->aliases[alias].shape.c_str())) {
            if (missing)
                *missing = false;
            return shape;
        }
    return ShapeOfComponent(definition, missing);
}

namespace {

void AddGroupNames(const CCompGroup& group, std::vector<std::string>& names)
{
    for (const auto& child : group.children) {
        const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return strcasecmp(name.c_str(), child->name.c_str()) == 0;
        });
        if (!child->name.empty() && !known)
            names.push_back(child->name);
        // Descends even into a group whose name is empty or already known, as its children may
        // have new names.
        AddGroupNames(*child, names);
    }
}

bool SameGroupName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

std::vector<std::string> ShapeGroupNames()
{
    std::vector<std::string> names{"Main"};
    for (const auto& file : ShapeLibrarySet().files)
        AddGroupNames(file->root, names);
    return names;
}

// Keeps the caller's order and spelling, drops unknown and repeated names, and appends the new
// ones. With Main, A, B, C known, the list B, X, A, b becomes B, A, Main, C.
void SyncShapeGroupList(std::vector<std::string>& list)
{
    const std::vector<std::string> known = ShapeGroupNames();
    std::vector<std::string> synced;
    const auto has = [](const std::vector<std::string>& names, const std::string& name) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& other) { return SameGroupName(other, name); });
    };
    for (const std::string& name : list)
        if (has(known, name) && !has(synced, name))
            synced.push_back(name);
    for (const std::string& name : known)
        if (!has(synced, name))
            synced.push_back(name);
    list = std::move(synced);
}

// Returns an alias index, or -1 for the definition's own shape. With alias groups A and B and the
// priority D, B, Main the result is 1; with Main ahead of B it is -1.
int ChooseShapeAlias(const CCompDef& definition, const std::string& shapeGroup, const std::vector<std::string>& priority)
{
    if (definition.aliases.empty())
        return -1;
    // The first wanted group that is "Main" or one of the definition's alias groups decides.
    const auto choose = [&definition](const std::string& group, int* alias) {
        if (SameGroupName(group, "Main")) {
            *alias = -1;
            return true;
        }
        for (size_t i = 0; i < definition.aliases.size(); ++i)
            if (SameGroupName(definition.aliases[i].group, group)) {
                *alias = static_cast<int>(i);
                return true;
            }
        return false;
    };
    int alias = -1;
    if (!shapeGroup.empty() && choose(shapeGroup, &alias))
        return alias;
    for (const std::string& group : priority)
        if (choose(group, &alias))
            return alias;
    return -1;
}

// True only when this call reported. The shape name alone is remembered, without case, so a second
// component that lacks the same shape stays silent.
bool ReportMissingShapeOnce(const std::string& componentName, const std::string& shapeName)
{
    if (!Sets().reportedMissing.insert(LowerName(shapeName)).second)
        return false;
    if (!GetMainFrame()) {
        WaitDialog(nullptr, 0, "E", kMsgMissingShape, componentName.c_str(), shapeName.c_str());
        return true;
    }
    // In the window program the warning goes into the error window, without a box: it comes while
    // a page paints, where a modal box would paint over an unfinished page.
    std::string format;
    LoadMessageText(format, kMsgMissingShape, nullptr, 0);
    StripMessagePrefix(format.data(), nullptr);
    // StripMessagePrefix works on the raw characters, so the string's length is set again from the
    // terminator.
    format.resize(std::strlen(format.c_str()));
    CErrorEntry entry;
    AppendFormat(entry.text, format.c_str(), componentName.c_str(), shapeName.c_str());
    entry.text += "\n";
    entry.noBox = true;
    GetPresenter().AddError(entry);
    return true;
}

void ForgetReportedMissingShapes()
{
    Sets().reportedMissing.clear();
}

// A file already listed is returned without reading it again. When there is none on the disk, an
// empty one is listed under that path.
int OpenImportFile(CShapeLibraries& set)
{
    const std::string path = MakeRootPath("import." + set.extension);
    const int known = set.FindFile(path);
    if (known >= 0)
        return known;
    const int index = set.FindOrAdd(path);
    if (index < 0)
        return -1;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error) && set.files[static_cast<size_t>(index)]->Open(path, true) != 0) {
        // An import file that cannot be read is left as it is on the disk: a new empty one stands in.
        set.files[static_cast<size_t>(index)]->Clear();
        // Must follow Open, which sets the flag from the disk permissions. WriteText passes over a
        // file without it, so the unreadable file is not replaced by the empty one.
        set.files[static_cast<size_t>(index)]->writable = false;
    }
    set.ResolveAll();
    return index;
}

// Returns the set's own shape of that name when there is one, else a copy owned by the import
// file. The file is only marked modified; nothing is written here. An empty name gives null.
CShapeDef* AddShapeToImportFile(CShapeLibraries& set, const CShapeDef& shape, bool* added)
{
    if (added)
        *added = false;
    if (shape.name.empty())
        return nullptr;
    if (CShapeDef* known = set.FindShape(shape.name.c_str()))
        return known;
    const int index = OpenImportFile(set);
    if (index < 0)
        return nullptr;
    // Asked again because opening the import file may have brought in a shape of this name.
    if (CShapeDef* known = set.FindShape(shape.name.c_str()))
        return known;
    CShapeFile& file = *set.files[static_cast<size_t>(index)];
    CShapeDef* copy = file.AppendShape();
    copy->CopyFrom(shape);
    copy->name = shape.name;
    copy->alias.clear();
    // Links the copy's Root objects to shapes of this set. It must come before
    // ConvertOldRootPlacement, which passes over Roots without an included shape.
    file.ResolveReferences();
    ConvertOldRootPlacement(*copy);
    copy->extentDirty = 1;
    copy->ComputeExtent();
    file.modified = 1;
    if (added)
        *added = true;
    return copy;
}

// Turns a place given for the corner of the included shape's turned extent into one for its
// origin. A place of (100, 50) with a turned extent that starts at (-10, 5) becomes (110, 45).
void ConvertOldRootPlacement(CShapeDef& shape)
{
    if (!shape.oldPlacement)
        return;
    for (CShapeObject& object : shape.objects) {
        if (object.type != kShapeRoot || !object.included)
            continue;
        CShapeDef* inner = const_cast<CShapeDef*>(object.included);
        // The shift is taken from the included shape's extent, so a stale one would move the Root
        // to a wrong place.
        if (inner->extentDirty)
            inner->ComputeExtent();
        const CShapeRect turned = ShapeTransformRect(inner->extent, object.rootOrientation).Normalized();
        object.rootPlace = {object.rootPlace.x - turned.x1, object.rootPlace.y - turned.y1};
    }
    // Cleared so that a second call does not shift the Roots again.
    shape.oldPlacement = 0;
    shape.extentDirty = 1;
}
