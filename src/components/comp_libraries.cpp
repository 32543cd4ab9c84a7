/*
 * Keeps one process-wide list of component library files and answers questions about the
 * definitions in them: lookup by name, search, current part, recent components and text reports.
 * The list is filled on demand: EnsureComponentLibraries turns the stored paths into file records,
 * reads them and picks a current part, and the name lookups and the search call it first.
 * Definitions are owned by their file record and handed out as plain pointers, so dropping a file
 * ends the life of the pointers into it. Functions that only walk the list, such as
 * FindCompLibFileOf and PlacementCommandOf, work on whatever is loaded at that moment.
 */
#include "components/comp_libraries.h"

#include "components/comp_kind_table.h"
#include "models/library_path.h"
#include "platform/folders.h"
#include "support/recent_list.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/text_scan.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>

namespace {

constexpr int kMsgFileFault = 29850;   // "%EBad format in loading file '%s'.\nSection [%s], line %d: %s."
constexpr int kRecentComponentCount = 10;
constexpr int kMsgNoComponentLibrary = 31404;   // no library could be loaded

// The one shared record behind the list functions. The paths and withDefault are the request,
// files and loadStatus the result of the last load, and loaded tells whether that request has been
// carried out.
struct CLibraryState {
    std::vector<std::unique_ptr<CCompLibFile>> files;
    std::vector<std::string> paths;   // what to load; empty: the default library
    bool withDefault = false;         // the default library is loaded after the paths as well
    bool loaded = false;
    int loadStatus = kStatusOk;
    // Not owned: it points into the definitions of one of the files, or at the static placeholder,
    // so it has to be reset when its file goes.
    const CCompDef* current = nullptr;
    CPartsListOptions partsListChoices;   // the Parts List dialog's, kept while the program runs
};

CLibraryState& State()
{
    // Built at the first call, so it does not depend on the order in which other static objects
    // are set up.
    static CLibraryState state;
    return state;
}

std::string CompletedLibraryName(const std::string& name)
{
    std::filesystem::path path(name);
    // Only a name without an extension gets one: "parts" becomes "parts.cmp", while "parts.lib"
    // stays as it is.
    if (path.extension().empty())
        path += ".cmp";
    if (path.is_absolute())
        return path.string();
    // A relative name is taken from the default library's folder, not from the working directory,
    // so the same name gives the same file wherever the program was started.
    return (std::filesystem::path(DefaultComponentLibraryPath()).parent_path() / path).string();
}

// Picks the message by how much is known about the failure, the most precise first. A fault offset
// of 0 or more selects the damaged-binary message whatever the status is; only then are a text
// file's section and line considered, then the statuses that take just the path.
void ShowLoadFailure(const std::string& path, int status, const CCompLibFault& fault)
{
    if (fault.offset >= 0)
        WaitDialog(nullptr, 0, "E", kMsgDamagedBinaryLibrary, path.c_str(), static_cast<int>(fault.offset), fault.line,
                   fault.reason.c_str());
    else if (status == kStatusBadStringLength && !fault.reason.empty())
        WaitDialog(nullptr, 0, "E", kMsgFileFault, path.c_str(), fault.section.c_str(), fault.line, fault.reason.c_str());
    else if (status == kMsgCantReadVersion || status == kMsgBinaryCompLibrary)
        WaitDialog(nullptr, 0, "E", status, path.c_str());
    else
        // The file's name, then the status's text, which names the file as well (a C library's
        // text takes it as its argument).
        WaitDialog(nullptr, 0, "fE", path.c_str(), status, path.c_str());
}

bool FieldMatches(const std::string& field, const std::string& text, bool beginningOfLine)
{
    // Here the text is the pattern and the field the subject, and a result of 0 means a match.
    if (beginningOfLine)
        return str_wildmatch(text.c_str(), field.c_str()) == 0;
    return !field.empty() && MatchName(field.c_str(), text.c_str(), false);
}

} // namespace

// ---- the list ----

std::vector<std::unique_ptr<CCompLibFile>>& ComponentFiles()
{
    return State().files;
}

std::string DefaultComponentLibraryPath()
{
    // A library of the user's own in the root folder stands before the shipped one.
    return ProgramLibraryFilePath(kDefaultComponentLibraryName);
}

// Compares the whole path as text without regard to case. Two spellings of one file, such as a
// relative and an absolute path, therefore count as two files.
int FindComponentFile(const std::string& path)
{
    auto& files = State().files;
    for (size_t i = 0; i < files.size(); ++i)
        if (strcasecmp(files[i]->path.c_str(), path.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

// Adding a path twice gives the same index both times, so the list holds one record per path. A
// new record has only its path set; the caller has to read it.
int AddComponentFile(const std::string& path)
{
    const int found = FindComponentFile(path);
    if (found >= 0)
        return found;
    auto file = std::make_unique<CCompLibFile>();
    file->path = path;
    State().files.push_back(std::move(file));
    return static_cast<int>(State().files.size()) - 1;
}

// Indexes above the removed one move down by one, so a caller must not keep them across this call.
// An index out of range does nothing.
void RemoveComponentFile(int index)
{
    auto& files = State().files;
    if (index < 0 || static_cast<size_t>(index) >= files.size())
        return;
    CCompLibFile* gone = files[static_cast<size_t>(index)].get();
    // This has to come before the erase: the owner of the current part is found by searching the
    // list, which works only while the file is still in it.
    if (State().current && FindCompLibFileOf(State().current) == gone)
        State().current = nullptr;
    files.erase(files.begin() + index);
}

int LoadComponentFile(int index, bool report)
{
    auto& files = State().files;
    // An index out of range counts as a failure but shows nothing, even with report set.
    if (index < 0 || static_cast<size_t>(index) >= files.size())
        return kStatusAlreadyReported;
    CCompLibFile& file = *files[static_cast<size_t>(index)];
    // A copy, because RemoveComponentFile destroys the record that owns the string and the failure
    // message still needs the path afterwards.
    const std::string path = file.path;
    CCompLibFault fault;
    const int status = ReadComponentFile(file, path, &fault);
    if (status == kStatusOk) {
        file.RebuildIndex();
        return kStatusOk;
    }
    file.writable = false;   // never written over, whatever happens to the record
    RemoveComponentFile(index);
    if (!report)
        return status;
    ShowLoadFailure(path, status, fault);
    return kStatusAlreadyReported;
}

int LoadAllComponentFiles(bool report)
{
    int first = kStatusOk;
    // The index advances only after a success, since a failed load removes its entry and the next
    // file slides into its place. With files A, B, C and B failing at 1, C is then at 1 and is
    // loaded next. The size is read anew on every turn for the same reason.
    for (size_t i = 0; i < State().files.size();) {
        const int status = LoadComponentFile(static_cast<int>(i), report);
        if (status == kStatusOk)
            ++i;
        else if (first == kStatusOk)
            first = status;
    }
    // Also reached when the list was empty from the start, which is how the default library gets
    // loaded when no paths are set. A default that loads here does not clear an earlier failure:
    // first still holds the status of the file that was dropped.
    if (State().files.empty()) {
        const int index = AddComponentFile(DefaultComponentLibraryPath());
        const int status = LoadComponentFile(index, report);
        if (status != kStatusOk && first == kStatusOk)
            first = status;
    }
    return first;
}

int FindOrLoadComponentFile(const std::string& name)
{
    const std::string path = CompletedLibraryName(name);
    const int loaded = FindComponentFile(path);
    if (loaded >= 0)
        return loaded;
    // Unlike LoadComponentFile, this path keeps the record when the read fails, so the index
    // returned is valid in every case. The caller has to look at writable before changing the
    // file.
    const int index = AddComponentFile(path);
    CCompLibFile& file = *State().files[static_cast<size_t>(index)];
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        CCompLibFault fault;
        if (ReadComponentFile(file, path, &fault) != kStatusOk) {
            // What was read is not the file: it must never replace it.
            file.Clear();
            file.writable = false;
            file.unreadable = true;
        }
    } else {
        file.Clear();
        file.path = path;
        file.writable = true;
        file.modTime = 0;
    }
    // Done for all three outcomes (read, unreadable, new), because FindCompDef ends its indexed
    // pass at the first file without an index.
    file.RebuildIndex();
    return index;
}

// Carries out the load once and afterwards returns the remembered status, a failure included. Only
// FreeAllComponentFiles, directly or through SetComponentLibraryPaths, makes it load again.
int EnsureComponentLibraries()
{
    CLibraryState& state = State();
    if (state.loaded)
        return state.loadStatus;
    // Set before the work starts: SelectFirstRecentComponent below calls FindCompDef, which calls
    // this function again, and without the flag that would recurse without end.
    state.loaded = true;
    state.files.clear();
    for (const std::string& path : state.paths)
        AddComponentFile(path);
    // With no paths and withDefault off, nothing is added here, and LoadAllComponentFiles falls
    // back to the default library by itself.
    if (state.withDefault)
        AddComponentFile(DefaultComponentLibraryPath());
    state.loadStatus = LoadAllComponentFiles(true);
    if (state.files.empty()) {
        // Not even the default library: no schematic can find its parts.
        WaitDialog(nullptr, 0, "E", kMsgNoComponentLibrary);
        if (state.loadStatus == kStatusOk)
            state.loadStatus = kStatusAlreadyReported;
    }
    // The part the next placement uses: the newest recent component, else the first one found.
    SelectFirstRecentComponent();
    return state.loadStatus;
}

// Only stores the request; no file is read until something calls EnsureComponentLibraries.
void SetComponentLibraryPaths(std::vector<std::string> paths, bool withDefault)
{
    FreeAllComponentFiles();
    State().paths = std::move(paths);
    State().withDefault = withDefault;
}

const std::vector<std::string>& ComponentLibraryPaths()
{
    return State().paths;
}

// The paths, withDefault and the Parts List choices survive, so the next load repeats the same
// request. Definition pointers obtained earlier are invalid after this, which is why the current
// part is reset too.
void FreeAllComponentFiles()
{
    CLibraryState& state = State();
    state.files.clear();
    state.loaded = false;
    state.loadStatus = kStatusOk;
    state.current = nullptr;
}

// One failure does not stop the others: each file with a path is tried, and the first bad status
// is kept for the result.
int SaveAllComponentFiles(bool report)
{
    int first = kStatusOk;
    for (const auto& file : State().files) {
        if (file->path.empty())
            continue;
        const int status = SaveComponentFile(*file);
        if (status == kStatusOk)
            continue;
        if (first == kStatusOk)
            first = status;
        if (report)
            WaitDialog(nullptr, 0, "E", status, file->path.c_str());
    }
    return first;
}

// ---- the Make SUBCKT definition ----

int MakeSubcktCompDef(const CCompDef* existing, const std::string& libraryName, const std::string& group,
                      const std::string& name, int kindRow, int pinCount, CCompDef** made, int* libraryIndex,
                      bool* created)
{
    constexpr int kBodyWidth = 6;
    constexpr int kBodyHeight = 2;
    EnsureComponentLibraries();   // a file added before the list is loaded would be dropped with it
    const int index = FindOrLoadComponentFile(libraryName);
    CCompLibFile& file = *State().files[static_cast<size_t>(index)];
    *libraryIndex = index;
    // The index has already been handed out at this point, but made and created are left untouched
    // on this return.
    if (!file.writable)
        return kMsgLibraryReadOnly;
    CCompDef* definition = nullptr;
    // Identity beats name. A match by name is only remembered and the scan goes on, because the
    // existing definition may come later: if entry 2 has the name and entry 5 is existing, entry 5
    // is taken. Of several entries with the name, the first counts.
    for (CCompDef& held : file.definitions) {
        if (&held == existing) {
            definition = &held;
            break;
        }
        if (!definition && strcasecmp(held.name.c_str(), name.c_str()) == 0)
            definition = &held;
    }
    *created = definition == nullptr;
    if (!definition) {
        definition = &file.AppendDefinition();
        // The group argument matters only for a new definition; one that was found stays in the
        // group it is in.
        const CCompGroup* target = file.root.FindOrAddPath(group);
        definition->groupId = target ? target->id : -1;
    }
    // Saved first because the assignment below resets every field. The definition is overwritten
    // in place, so its address, and with it a current part that points to it, stays valid.
    const int used = definition->used;
    const int groupId = definition->groupId;
    *definition = CCompDef{};
    definition->name = name;
    definition->compKind = kindRow;
    definition->groupId = groupId;
    definition->used = used;
    definition->mask = kCompMaskShowValue | kCompMaskShowPart;
    definition->shapeName = kAutoMacroShape;
    definition->autoRect[2] = kBodyWidth;
    definition->autoRect[3] = kBodyHeight;
    definition->SetPinCount(pinCount);   // one column, two grid units apart, from 0,0
    *made = definition;
    return kStatusOk;
}

// ---- lookup ----

const CCompDef* NotFoundCompDef()
{
    // One object for the whole run, so callers can recognise it by its address. It is in no
    // library file: FindCompLibFileOf gives null for it and PlacementCommandOf -1.
    static const CCompDef placeholder = [] {
        CCompDef made;
        made.name = kNotFoundDefinitionName;
        made.compKind = kKindRowBlank;
        made.shapeName = kShapeNotFound;
        return made;
    }();
    return &placeholder;
}

// Two passes over the files, so a hit in the index of a later file comes before an unindexed hit
// in an earlier one, as long as the files up to it all have an index.
const CCompDef* FindCompDef(const char* name, const CCompDef* except, bool skipShort)
{
    if (!name || !*name)
        return nullptr;
    // Answered before the libraries are loaded. Passing the placeholder as except lets a caller
    // look for a real definition of that name.
    if (except != NotFoundCompDef() && strcasecmp(name, kNotFoundDefinitionName) == 0)
        return NotFoundCompDef();
    EnsureComponentLibraries();
    const auto& files = State().files;
    for (const auto& file : files) {
        if (!file->indexed)
            break;
        if (const CCompDef* hit = file->FindCompDef(name, except, skipShort, true))
            return hit;
    }
    // The slower pass covers all files again, including those behind the one that ended the first
    // pass.
    for (const auto& file : files)
        if (const CCompDef* hit = file->FindCompDef(name, except, skipShort, false))
            return hit;
    return nullptr;
}

// Stricter than FindCompDef: there is no second pass, so a name the indexes do not have gives
// null. It also leaves skipShort off and excepts nothing.
const CCompDef* FindCompDefByName(const char* name)
{
    if (!name || !*name)
        return nullptr;
    if (strcasecmp(name, kNotFoundDefinitionName) == 0)
        return NotFoundCompDef();
    EnsureComponentLibraries();
    for (const auto& file : State().files)
        if (file->indexed)
            if (const CCompDef* hit = file->FindCompDef(name, nullptr, false, true))
                return hit;
    return nullptr;
}

// Compares addresses and never reads through the pointer, so a copy of a definition is not found,
// and null simply gives null.
CCompLibFile* FindCompLibFileOf(const CCompDef* definition, int* index)
{
    auto& files = State().files;
    for (size_t i = 0; i < files.size(); ++i)
        for (const CCompDef& held : files[i]->definitions)
            if (&held == definition) {
                if (index)
                    *index = static_cast<int>(i);
                return files[i].get();
            }
    if (index)
        *index = -1;
    return nullptr;
}

// With 3 definitions in the first file, the first one of the second file gets 25000 + 3 = 25003.
// The ids shift when files or definitions are added or removed, so they hold only for the list as
// it is now.
int PlacementCommandOf(const CCompDef* definition)
{
    int position = 0;
    for (const auto& file : State().files)
        for (const CCompDef& held : file->definitions) {
            if (&held == definition)
                return kFirstPlacementCommand + position;
            ++position;
        }
    return -1;
}

// ---- search ----

std::vector<const CCompDef*> SearchComponents(const std::string& text, CCompSearchField field, bool beginningOfLine)
{
    EnsureComponentLibraries();
    std::vector<const CCompDef*> hits;
    const bool all = field == CCompSearchField::All;
    for (const auto& file : State().files)
        for (const CCompDef& definition : file->definitions) {
            if (definition.name.empty() || definition.compKind == kKindRowShort)
                continue;
            bool match = false;
            // Each later test runs only while nothing has matched, so a definition that matches in
            // several fields is still added once.
            if (all || field == CCompSearchField::Name)
                match = FieldMatches(definition.name, text, beginningOfLine);
            if (!match && (all || field == CCompSearchField::Shape)) {
                match = FieldMatches(definition.GetShapeName(), text, beginningOfLine);
                // A definition also counts as a hit when only one of its alias shapes matches.
                for (const CCompDef::ShapeAlias& alias : definition.aliases)
                    match = match || FieldMatches(alias.shape, text, beginningOfLine);
            }
            // The row is checked before CompKindInfo is asked, so a definition whose kind is not a
            // table row is just not matched by kind.
            if (!match && (all || field == CCompSearchField::Definition) && IsCompKindRow(definition.compKind))
                match = FieldMatches(CompKindInfo(definition.compKind).name, text, beginningOfLine);
            if (!match && (all || field == CCompSearchField::Memo))
                match = FieldMatches(definition.memo, text, beginningOfLine);
            if (match)
                hits.push_back(&definition);
        }
    return hits;
}

std::string SearchListLine(const CCompDef& definition)
{
    return definition.memo.empty() ? definition.name : definition.name + "\t[" + definition.memo + "]";
}

std::string SearchListFileText(const std::vector<const CCompDef*>& hits)
{
    std::string out;
    for (const CCompDef* hit : hits)
        out += hit->name + " " + hit->memo + "\n";
    return out;
}

// ---- current part and recent components ----

const CCompDef* CurrentPart()
{
    return State().current;
}

// Keeps the address only. RemoveComponentFile and FreeAllComponentFiles reset it when the owning
// file goes.
void SetCurrentPart(const CCompDef* definition)
{
    State().current = definition;
}

CRecentList& RecentComponents()
{
    static CRecentList history(kRecentComponentCount, "COMPONENT_", kRecentComponentCount);
    return history;
}

void AddRecentComponent(const char* name)
{
    if (name && *name)
        RecentComponents().Add(name, 0, nullptr);
}

// The history stores names, not pointers, so each call looks the name up again and an entry still
// works after the libraries were reloaded. displayText is left alone when the result is null.
const CCompDef* GetHistoryComponent(int index, std::string* displayText)
{
    CRecentList& history = RecentComponents();
    if (index < 0 || index >= history.count || !history.names[index] || !*history.names[index])
        return nullptr;
    const CCompDef* definition = FindCompDef(history.names[index], nullptr, true);
    if (definition && displayText)
        *displayText = definition->GetDisplayName();
    return definition;
}

void SelectFirstRecentComponent()
{
    CRecentList& history = RecentComponents();
    // A name that is no longer found sets the current part to null, which leads into the fallbacks
    // below. With an empty history, a current part that is already set is kept.
    if (history.count > 0 && history.names[0] && *history.names[0])
        State().current = FindCompDef(history.names[0], nullptr, true);
    if (!State().current) {
        State().current = FindCompDef("RESISTOR", nullptr, true);
        if (!State().current)
            for (const auto& file : State().files)
                if (!file->definitions.empty()) {
                    // Files without definitions are passed over. When all are empty the current
                    // part stays null, so callers of CurrentPart have to expect that.
                    State().current = &file->definitions.front();
                    break;
                }
    }
}

// ---- reports ----

namespace {

std::string Qualified(const std::string& text, char qualifier)
{
    return qualifier ? std::string(1, qualifier) + text + qualifier : text;
}

std::string RealText(double value)
{
    char buffer[40];
    // Six significant digits without trailing zeros: 0.25 gives "0.25", 1234567 gives
    // "1.23457e+06".
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// The column order has to match the heading that PartsListText writes. Numbers get no qualifier:
// with ',' and '"', cost and memo on, a row reads "R1",0.25,"carbon".
std::string PartsRow(const CCompDef& definition, const CPartsListOptions& options)
{
    const std::string delimiter(1, options.delimiter);
    std::string row = Qualified(definition.name, options.qualifier);
    if (options.shape)
        row += delimiter + Qualified(definition.GetShapeName(), options.qualifier);
    if (options.definition)
        row += delimiter + Qualified(CompKindInfo(definition.compKind).name, options.qualifier);
    if (options.cost)
        row += delimiter + RealText(definition.cost);
    if (options.power)
        row += delimiter + RealText(definition.power);
    if (options.memo)
        row += delimiter + Qualified(definition.memo, options.qualifier);
    return row + "\n";
}

void PartsGroup(std::string& out, const CCompLibFile& file, const CCompGroup& group, const CPartsListOptions& options)
{
    std::string path;
    // Climbs to the root and puts each name in front. The loop stops at the group without a
    // parent, so the root's name is left out: Res inside Passive gives "Passive\Res", and the root
    // itself gets no heading.
    for (const CCompGroup* at = &group; at && at->parent; at = at->parent)
        path = path.empty() ? at->name : at->name + "\\" + path;
    if (!path.empty())
        out += "\n" + Qualified(path, options.qualifier) + "\n";
    // Groups do not hold their definitions; the link is the group id in each definition, so the
    // whole file is scanned for every group.
    for (const CCompDef& definition : file.definitions)
        if (definition.groupId == group.id)
            out += PartsRow(definition, options);
    for (const auto& child : group.children)
        PartsGroup(out, file, *child, options);
}

// Uses the same id match and descent as PartsGroup, so the count equals the number of rows a list
// of that group has.
int CountInGroup(const CCompLibFile& file, const CCompGroup& group)
{
    int count = 0;
    for (const CCompDef& definition : file.definitions)
        count += definition.groupId == group.id;
    for (const auto& child : group.children)
        count += CountInGroup(file, *child);
    return count;
}

} // namespace

std::string PartsListText(const CCompLibFile& file, const CCompGroup* group, const CPartsListOptions& options)
{
    const std::string delimiter(1, options.delimiter);
    std::string out = Qualified("Name", options.qualifier);
    if (options.shape)
        out += delimiter + Qualified("Shape", options.qualifier);
    if (options.definition)
        out += delimiter + Qualified("Definition", options.qualifier);
    if (options.cost)
        out += delimiter + Qualified("Cost", options.qualifier);
    if (options.power)
        out += delimiter + Qualified("Power", options.qualifier);
    if (options.memo)
        out += delimiter + Qualified("Memo", options.qualifier);
    out += "\n";
    if (group) {
        PartsGroup(out, file, *group, options);
        return out;
    }
    // Pointers are sorted instead of the definitions, which leaves the file's own order as it is.
    // The stable sort keeps equal names in file order.
    std::vector<const CCompDef*> sorted;
    for (const CCompDef& definition : file.definitions)
        sorted.push_back(&definition);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CCompDef* a, const CCompDef* b) { return CompNameBefore(a->name, b->name.c_str()); });
    for (const CCompDef* definition : sorted)
        out += PartsRow(*definition, options);
    return out;
}

// A reference to the shared record: what the caller changes is what the next call sees, and
// reloading the libraries does not reset it.
CPartsListOptions& PartsListChoices()
{
    return State().partsListChoices;
}

std::string PartsListDefaultPath(const std::string& libraryPath)
{
    std::filesystem::path path(libraryPath);
    // "parts.cmp" gives "parts.TXT", while "parts.txt" is returned unchanged.
    if (strcasecmp(path.extension().string().c_str(), ".TXT") != 0)
        path.replace_extension(".TXT");
    return path.string();
}

const CCompGroup* FindPartsListGroup(const CCompLibFile& file, const std::string& name)
{
    if (strcasecmp(name.c_str(), file.root.name.c_str()) == 0)
        return &file.root;
    // The cast serves the FindByName call on the root; the result goes back to the caller as
    // const.
    CCompGroup& root = const_cast<CCompGroup&>(file.root);
    if (name.find('\\') == std::string::npos)
        return root.FindByName(name);
    const CCompGroup* group = &file.root;
    size_t start = 0;
    for (;;) {
        const size_t end = name.find('\\', start);
        // For "A\B" the first turn has end 1 and takes "A"; the second starts at 2, finds no
        // separator and takes the rest, "B". Every part has to name a direct child of the group
        // before it, or the result is null.
        const size_t length = end == std::string::npos ? std::string::npos : end - start;
        const std::string part = name.substr(start, length);
        const CCompGroup* next = nullptr;
        for (const auto& child : group->children)
            if (!next && strcasecmp(child->name.c_str(), part.c_str()) == 0)
                next = child.get();
        if (!next)
            return nullptr;
        group = next;
        if (end == std::string::npos)
            return group;
        start = end + 1;
    }
}

int WritePartsList(const CCompLibFile& file, const CCompGroup* group,
                   const CPartsListOptions& options, const std::string& outputPath)
{
    // The whole text is built before the output is opened.
    const std::string text = PartsListText(file, group, options);
    // A text stream: every line ends in CR LF, and the file is replaced once all of it is written.
    CTextFile output;
    int status = output.OpenWrite(outputPath.c_str(), "wt");
    if (status == kStatusOk)
        output.Write(text.c_str());
    // Close is called only after a successful open, and its status decides whether the list counts
    // as written.
    if (status == kStatusOk)
        status = output.Close();
    if (status == kStatusOk)
        return kStatusOk;
    WaitDialog(nullptr, 0, "E", status, outputPath.c_str());
    return kStatusAlreadyReported;
}

// The record belongs to the caller and does not join the list. No index is built, since the
// reports walk the definitions directly. After a failure it is cleared, so a half-read file is not
// taken for a whole one.
int ReadComponentFileShown(CCompLibFile& file, const std::string& path)
{
    CCompLibFault fault;
    const int status = ReadComponentFile(file, path, &fault);
    if (status == kStatusOk)
        return kStatusOk;
    file.Clear();
    file.writable = false;
    ShowLoadFailure(path, status, fault);
    return kStatusAlreadyReported;
}

std::string NoModelInfoText(const CCompDef* definition)
{
    return "The " + (definition ? definition->name : std::string("Component")) + " has no associated model.";
}

std::string LibraryFileInfoText(const CCompLibFile& file)
{
    // The error codes keep a file that is missing from the disk from throwing; size and time then
    // read "unknown". The count comes from the loaded record and the other two from the disk, so
    // they can differ after unsaved changes.
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(file.path, sizeError);
    std::string when = "unknown";
    std::error_code timeError;
    const auto stamp = std::filesystem::last_write_time(file.path, timeError);
    if (!timeError) {
        // The file clock may have another epoch than the system clock, so the age is carried over:
        // a file written 60 seconds ago gives -60 s, which is added to the system's current time.
        const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            stamp - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
        const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
        char buffer[64];
        if (std::strftime(buffer, sizeof buffer, "%a %b %d %H:%M:%S %Y", std::localtime(&seconds)))
            when = buffer;
    }
    return "File: " + file.path + "\r\nComponent count:" + std::to_string(file.definitions.size()) +
           "\r\nFile Size=" + (sizeError ? std::string("unknown") : std::to_string(size)) + "\r\nTime modified=" + when;
}

// Subgroups are included: 2 definitions in the group and 3 in a child give 5.
std::string GroupInfoText(const CCompLibFile& file, const CCompGroup& group)
{
    return "Group: " + group.name + "\r\nComponent count:" + std::to_string(CountInGroup(file, group));
}
