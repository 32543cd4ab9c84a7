#include "circuit/rename_components.h"
#include "circuit/part_names.h"

#include "circuit/circuit_doc.h"
#include "circuit/comp_queries.h"
#include "cirdata/object_file_data.h"
#include "components/comp_kind_table.h"
#include "netlist/grid_text_statements.h"
#include "netlist/netlist_keywords.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "support/char_class.h"
#include "support/text_scan.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

int g_renameOrder = kRenameLeftToRight;

constexpr int kAttrTempPart = 41;    // " TEMPPART": the previous name while a rename runs
constexpr int kAttrInductors = 21;   // "INDUCTORS"
constexpr int kAttrLaplace = 24;     // "LAPLACE"
constexpr int kSortRaster = 8;       // the keys the sort scans lie on this pixel raster

bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameSeparator(char c)
{
    return c != '\0' && std::strchr(" ,;=()[]<>{}^~*/+-='!|&.\r\n\t", c) != nullptr;
}

bool IsNameBlank(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The kinds whose parts are never renamed: none, Blank, and the connection kinds (Short, Ground,
// Jumper, Tie), whose pins are wiring.
bool IsRenamedKind(const CCirRecord& component)
{
    if (!component.compDef)
        return false;
    const int kind = component.compDef->compKind;
    return kind != 0 && kind != kKindRowBlank && CompKindInfo(kind).pinClass != kPinClassWiring;
}

// What lies on a section page lies on the section (any for -1) on a schematic page in use.
bool LiesOnSection(const CThread& run, const CCirRecord& object, int section)
{
    if (object.pagePlacement != kPlacedOnSchematicPage)
        return true;
    if (section >= 0 && object.section != section)
        return false;
    const CCirSection* owner = run.Circuit().GetSection(object.section);
    return owner && owner->IsPageInUse(object.page) &&
           owner->Page(object.page)->kind == kPageSchematic;
}

bool IsEditedComponent(const CThread& run, const CCirRecord& object, int section)
{
    return object.kind == kObjComponent && object.level == 1 && !object.madeByNetlist &&
           !object.disabled && !(object.flags & kObjectHidden) && IsRenamedKind(object) &&
           LiesOnSection(run, object, section);
}

// The rename pairs (previous name, new name) of the section's pair components, in list order.
std::vector<std::pair<std::string, std::string>> PairComponents(const CThread& run, int section)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (object->kind != kObjComponent || object->madeByNetlist || !IsRenamedKind(*object) ||
            !run.IsObjectActive(*object, section))
            continue;
        const CCirAttrValue* previous = object->FindAttr(CirAttr(kAttrTempPart));
        if (!previous || previous->value.empty() || !IsNameStart(previous->value[0]))
            continue;
        pairs.emplace_back(previous->value, object->GetAttrValue(CirAttr(kAttrPart)));
    }
    return pairs;
}

// Whether the record gets a new name: a component of a renamed kind or a bus, drawn on level 1,
// neither disabled nor hidden.
bool GetsNewName(const CCirRecord& object)
{
    if (object.level != 1 || object.madeByNetlist || object.disabled ||
        (object.flags & kObjectHidden))
        return false;
    if (object.kind == kObjBus)
        return true;
    return object.kind == kObjComponent && IsRenamedKind(object);
}

// Where a component or bus stands: its position as read, else its first pin's.
CPixelPoint PositionOf(const CCirRecord& object)
{
    if (object.FileData())
        return {object.FileData()->x, object.FileData()->y};
    if (!object.PinPoints().empty())
        return object.PinPoints()[0];
    return {};
}

// The sort key of a component or bus: its position without pins; else the upper-left-most of its
// pins, beginning with pin 0 (a later pin replaces the key when neither coordinate is greater).
CPixelPoint SortKeyOf(const CCirRecord& object)
{
    if (object.PinPoints().empty())
        return PositionOf(object);
    CPixelPoint key = object.PinPoints()[0];
    for (const CPixelPoint& pin : object.PinPoints())
        if (pin.x <= key.x && pin.y <= key.y)
            key = pin;
    return key;
}

// The statements of a page text: each begins at a line whose first character past blanks is not
// '*', ';' or '+', and takes the '+' lines that follow it (with the comment and empty lines
// between). The span of each, [begin, end), ends before the line end of its last line.
std::vector<std::pair<size_t, size_t>> PageStatements(const std::string& text)
{
    struct CLine {
        size_t begin, end;   // end before the line end
        char first;          // the first character past blanks; 0 for an empty line
    };
    std::vector<CLine> lines;
    for (size_t at = 0; at <= text.size();) {
        size_t end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        size_t first = at;
        while (first < end && (text[first] == ' ' || text[first] == '\t'))
            ++first;
        lines.push_back({at, end, first < end ? text[first] : '\0'});
        if (end >= text.size())
            break;
        at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    std::vector<std::pair<size_t, size_t>> statements;
    for (size_t i = 0; i < lines.size();) {
        const char first = lines[i].first;
        if (first == '\0' || first == '*' || first == ';' || first == '+') {
            ++i;
            continue;
        }
        size_t last = i;
        for (size_t j = i + 1; j < lines.size(); ++j) {
            const char next = lines[j].first;
            if (next == '+')
                last = j;
            else if (next != '\0' && next != '*' && next != ';')
                break;
        }
        statements.emplace_back(lines[i].begin, lines[last].end);
        i = last + 1;
    }
    return statements;
}

constexpr size_t kDefineSymbolLimit = 500;   // the longest symbol "Rename Defines" reads

// The symbol a .DEFINE statement defines: the name characters after its keyword and the blanks
// that follow it (at most 500); empty when the statement is no .DEFINE.
std::string DefinedSymbol(const char* statement)
{
    while (IsNameBlank(*statement))
        ++statement;
    const int keyword = IsKeyword(statement, kKwDefine);
    if (keyword == 0)
        return {};
    const char* p = statement + keyword;
    while (IsNameBlank(*p))
        ++p;
    std::string symbol;
    while (HasClass(*p, CC_IDENT) && symbol.size() < kDefineSymbolLimit)
        symbol += *p++;
    return symbol;
}

// Whether a grid text of the section names a node with the name (node names compare without
// regard to case).
bool NamesNodeInSection(const CThread& run, int section, const std::string& name)
{
    for (CLinkNode* node = run.Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if ((text->flags & kTextNamesNode) && text->section == section &&
            strcasecmp(text->text.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

// A statement grid text "Rename Defines" reads: neither disabled nor hidden, and one of the
// circuit itself only on a schematic page in use of a section in use.
bool IsReadDefineText(const CThread& run, const CCirText& text)
{
    return IsTextOnSchematicPage(run, text, -1) && text.section >= 0 &&
           text.section < run.Circuit().SectionCount();
}

} // namespace

int RenameComponentsOrder()
{
    return g_renameOrder;
}

void SetRenameComponentsOrder(int order)
{
    g_renameOrder = order;
}

int RenameOrderOfWord(const std::string& word)
{
    if (strcasecmp(word.c_str(), "Left to Right") == 0)
        return kRenameLeftToRight;
    if (strcasecmp(word.c_str(), "Top to Bottom") == 0)
        return kRenameTopToBottom;
    return 0;
}

void ReplaceWholeName(std::string& text, std::string* shadow, const char* oldName,
                      const char* newName, bool statementMode)
{
    if (!oldName || !*oldName || !newName || std::strcmp(oldName, newName) == 0)
        return;
    const size_t oldLength = std::strlen(oldName);
    const size_t newLength = std::strlen(newName);
    size_t p = 0;
    bool wordStart = true;
    while (p < text.size()) {
        const bool match = (!shadow || p >= shadow->size() || (*shadow)[p] != ' ') && wordStart &&
                           (p == 0 || text[p - 1] != '.') && text.size() - p >= oldLength &&
                           strncasecmp(text.c_str() + p, oldName, oldLength) == 0 &&
                           (p + oldLength == text.size() || IsNameSeparator(text[p + oldLength]));
        if (match) {
            text = text.substr(0, p) + newName + text.substr(p + oldLength);
            if (shadow && p <= shadow->size())
                *shadow = shadow->substr(0, p) + std::string(newLength, ' ') +
                          (p + oldLength < shadow->size() ? shadow->substr(p + oldLength)
                                                          : std::string());
            wordStart = true;
            if (newLength == 0)
                continue;   // the text after the removed name is looked at where it now stands
            p += newLength - 1;
        } else {
            wordStart = IsNameSeparator(text[p]);
        }
        const int skipped = SkipSpace(text.c_str() + p, statementMode ? 1 : 0);
        if (skipped > 0) {
            p += static_cast<size_t>(skipped);
            wordStart = true;
        } else {
            ++p;
        }
    }
}

namespace rename_index {

std::string UpperName(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The rename pairs as a look-up by the previous name in upper case: for each name the first pair
// of the list that changes it (a pair that keeps its name renames nothing, and a later pair of the
// same previous name then takes the words). Sorted by that name.
std::vector<std::pair<std::string, std::string>> IndexOf(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::vector<std::pair<std::string, std::string>> index;
    index.reserve(pairs.size());
    for (const auto& [previous, now] : pairs)
        if (!previous.empty() && previous != now)
            index.emplace_back(UpperName(previous), now);
    std::stable_sort(index.begin(), index.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    index.erase(std::unique(index.begin(), index.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                index.end());
    return index;
}

// The pass of every pair of the list over the text, as ReplaceWholeName with one shadow makes it,
// in one walk: each word is renamed by the first pair of its name, and a new name is never looked
// at again.
void ReplaceNames(std::string& text, const std::vector<std::pair<std::string, std::string>>& index,
                  bool statementMode)
{
    if (index.empty())
        return;
    size_t p = 0;
    bool wordStart = true;
    while (p < text.size()) {
        bool matched = false;
        if (wordStart && (p == 0 || text[p - 1] != '.')) {
            size_t end = p;
            while (end < text.size() && !IsNameSeparator(text[end]))
                ++end;
            if (end > p) {
                const std::string word = UpperName(text.substr(p, end - p));
                const auto found = std::lower_bound(index.begin(), index.end(), word,
                                                    [](const auto& entry, const std::string& key) { return entry.first < key; });
                if (found != index.end() && found->first == word) {
                    text.replace(p, end - p, found->second);
                    matched = true;
                    wordStart = true;
                    if (found->second.empty())
                        continue;   // the text after the removed name is looked at where it now stands
                    p += found->second.size() - 1;
                }
            }
        }
        if (!matched)
            wordStart = IsNameSeparator(text[p]);
        const int skipped = SkipSpace(text.c_str() + p, statementMode ? 1 : 0);
        if (skipped > 0) {
            p += static_cast<size_t>(skipped);
            wordStart = true;
        } else {
            ++p;
        }
    }
}

} // namespace rename_index

bool IsRenamableStatement(const char* text)
{
    if (!text)
        return false;
    while (IsNameBlank(*text))
        ++text;
    return IsKeyword(text, kKwDefine) || IsKeyword(text, kKwIc) || IsKeyword(text, kKwNodeset) ||
           IsKeyword(text, kKwParam) || IsKeyword(text, kKwWarning);
}

// ---- the run object's members ----

void SortObjectsByPosition(CThread& run, bool byRows)
{
    struct CEntry {
        CLinkNode* node;
        CPixelPoint key;
        bool keyed;
    };
    std::vector<CEntry> entries;
    std::vector<CLinkNode*> order;
    int maxX = INT_MIN;
    int maxY = INT_MIN;
    const auto extend = [&](CPixelPoint point) {
        maxX = std::max(maxX, point.x);
        maxY = std::max(maxY, point.y);
    };
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        CEntry entry{node, {}, false};
        if (object->kind == kObjComponent || object->kind == kObjBus) {
            entry.key = SortKeyOf(*object);
            entry.keyed = true;
            extend(entry.key);
            extend(PositionOf(*object));
        } else if (object->kind == kObjWire && !object->PinPoints().empty()) {
            entry.key = object->PinPoints()[0];
            entry.keyed = true;
            extend(entry.key);
        } else if (object->kind == kObjGraphic) {
            order.push_back(node);
            continue;
        }
        entries.push_back(entry);
    }
    // The scan of the raster points in reading order: a key moves to the new list at its point.
    const auto scanned = [&](const CEntry& entry) {
        return entry.keyed && maxX >= 0 && maxY >= 0 && entry.key.x >= 0 && entry.key.y >= 0 &&
               entry.key.x % kSortRaster == 0 && entry.key.y % kSortRaster == 0;
    };
    std::vector<CEntry> onRaster;
    for (const CEntry& entry : entries)
        if (scanned(entry))
            onRaster.push_back(entry);
    std::stable_sort(onRaster.begin(), onRaster.end(), [byRows](const CEntry& a, const CEntry& b) {
        if (byRows)
            return a.key.y != b.key.y ? a.key.y < b.key.y : a.key.x < b.key.x;
        return a.key.x != b.key.x ? a.key.x < b.key.x : a.key.y < b.key.y;
    });
    for (const CEntry& entry : onRaster)
        order.push_back(entry.node);
    for (const CEntry& entry : entries)
        if (!scanned(entry))
            order.push_back(entry.node);
    for (CLinkNode* node : order)
        run.Circuit().objectList.Unlink(node);
    for (CLinkNode* node : order)
        run.Circuit().objectList.AddTail(node);
}

int RenameInString(CThread& run, int section, std::string& text, const char* oldName,
                            const char* newName, bool statementMode)
{
    const std::string before = text;
    if (oldName) {
        ReplaceWholeName(text, nullptr, oldName, newName, statementMode);
    } else {
        // The pairs kept while the command runs are kept as their look-up.
        std::vector<std::pair<std::string, std::string>> found;
        if (!run.renamePairs.active)
            found = rename_index::IndexOf(PairComponents(run, section));
        else if (!run.renamePairs.kept || run.renamePairs.section != section)
            run.renamePairs = {true, true, section, rename_index::IndexOf(PairComponents(run, section))};
        rename_index::ReplaceNames(text, run.renamePairs.active ? run.renamePairs.pairs : found, statementMode);
    }
    return text != before ? 1 : 0;
}

void RenameInAttrValue(CThread& run, int section, CCirAttrValue& attr, const char* oldName,
                                const char* newName)
{
    std::string value = attr.value;
    RenameInString(run, section, value, oldName, newName, false);
    attr.SetValue(value.c_str());
}

void RenameInComponentAttrs(CThread& run, int section, const char* oldName, const char* newName)
{
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (!IsEditedComponent(run, *object, section))
            continue;
        if (oldName) {
            for (CCirAttrValue& attr : object->attributes)
                if (attr.id != kAttrPart && !attr.value.empty())
                    RenameInAttrValue(run, section, attr, oldName, newName);
            continue;
        }
        for (const int id : {GetSpiceClass(object), kAttrFreq, kAttrLaplace, kAttrInductors})
            if (CCirAttrValue* attr = object->FindAttr(CirAttr(id)); attr && !attr->value.empty())
                RenameInAttrValue(run, section, *attr, oldName, newName);
    }
}

void RenameInGridTexts(CThread& run, int section, const char* oldName, const char* newName)
{
    for (CLinkNode* node = run.Circuit().gridTextList.head; node; node = node->next) {
        CCirText* text = GridTextOfNode(node);
        if (text->level != 1 || text->disabled || (text->flags & (kTextHidden | kTextIsFlag)))
            continue;
        if (text->placement1 == 1) {
            if (section >= 0 && text->section != section)
                continue;
            const CCirSection* owner = run.Circuit().GetSection(text->section);
            if (!owner || !owner->IsPageInUse(text->page) ||
                owner->Page(text->page)->kind != kPageSchematic)
                continue;
        }
        if (IsRenamableStatement(text->text.c_str()))
            RenameInString(run, section, text->text, oldName, newName, false);
    }
}

void RenameInTextPages(CThread& run, int section, const char* oldName, const char* newName)
{
    CCirSection* owner = run.Circuit().GetSection(section);
    if (!owner || !owner->enabled)
        return;
    for (int index = 0; index < owner->PageCount(); ++index) {
        CCirPage* page = owner->Page(index);
        if (!owner->IsPageInUse(index) || page->kind != kPageText || !page->text)
            continue;
        const std::string& text = page->text->Edit();
        std::string rebuilt;
        size_t copied = 0;
        bool changed = false;
        for (const auto& [begin, end] : PageStatements(text)) {
            std::string statement = text.substr(begin, end - begin);
            if (!IsRenamableStatement(statement.c_str()) ||
                !RenameInString(run, section, statement, oldName, newName, true))
                continue;
            rebuilt += text.substr(copied, begin - copied) + statement;
            copied = end;
            changed = true;
        }
        if (!changed)
            continue;
        rebuilt += text.substr(copied);
        page->text->Edit() = std::move(rebuilt);
        page->text->lineCount = 0;
    }
}

void RenameComponents(CThread& run, int order)
{
    if (run.circuitDocument)
        run.circuitDocument->SaveUndo("Rename Components");
    SortObjectsByPosition(run, order != kRenameLeftToRight);
    run.renamePairs.active = true;
    for (int section = 0; section < run.Circuit().SectionCount(); ++section) {
        run.renamePairs.kept = false;   // the previous names change
        ClearPartNameCounters(run, section);
        const CCirSection& record = run.Circuit().sections[static_cast<size_t>(section)];
        for (int page = 0; page < record.PageCount(); ++page) {
            if (!record.IsPageInUse(page) || record.Page(page)->kind != kPageSchematic)
                continue;
            for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
                CCirRecord* object = ObjectOfNode(node);
                if (!GetsNewName(*object) || object->section != section || object->page != page ||
                    object->pagePlacement != kPlacedOnSchematicPage)
                    continue;
                const std::string previous = object->GetAttrValue(CirAttr(kAttrPart));
                run.Circuit().SetObjectAttr(object, CirAttr(kAttrTempPart), previous.c_str(), true)->flags =
                    kAttrTemporary;
                const std::string name =
                    object->kind == kObjBus
                        ? MakeBusName(run, section)
                        : MakeDefaultPartName(run, section, object->compDef->compKind);
                const bool hadPart = object->FindAttr(CirAttr(kAttrPart)) != nullptr;
                CCirAttrValue* part = run.Circuit().SetObjectAttr(object, CirAttr(kAttrPart), name.c_str(), true);
                if (!hadPart)
                    part->flags = kAttrShowsValue;
            }
        }
        RenameInComponentAttrs(run, section, nullptr, nullptr);
        RenameInGridTexts(run, section, nullptr, nullptr);
        RenameInTextPages(run, section, nullptr, nullptr);
    }
    run.renamePairs.kept = false;
    RenameInAnalysisLimits(run, nullptr, nullptr);
    RenameInMeasurements(run, nullptr, nullptr);
    if (run.circuitDocument)
        for (CSliderList& sliders : run.circuitDocument->sliderLists)
            RenameInSliderList(run, sliders);
    RenameInCarriedAnalysisTexts(run, nullptr, nullptr);
    RenameInSteppedQuantities(run, nullptr, nullptr);
    run.Circuit().RemoveAllTempAttrs();
    run.renamePairs = {};
    if (run.circuitDocument) {
        run.circuitDocument->MarkChanged();
        run.circuitDocument->NotifyChanged();
    }
}

bool RenameDefines(CThread& run)
{
    if (run.circuitDocument)
        run.circuitDocument->SaveUndo("Rename Defines");
    bool renamed = false;
    // The symbol is renamed when a node-name text of its section reads it.
    const auto renameSymbol = [&](int section, const std::string& symbol) {
        if (symbol.empty() || !NamesNodeInSection(run, section, symbol))
            return false;
        std::string name = "_" + symbol;
        while (NamesNodeInSection(run, section, name))
            name = "_" + name;
        RenameInComponentAttrs(run, section, symbol.c_str(), name.c_str());
        RenameInGridTexts(run, section, symbol.c_str(), name.c_str());
        RenameInTextPages(run, section, symbol.c_str(), name.c_str());
        renamed = true;
        return true;
    };
    for (int section = 0; section < run.Circuit().SectionCount(); ++section) {
        CCirSection& owner = run.Circuit().sections[static_cast<size_t>(section)];
        for (int index = 0; index < owner.PageCount(); ++index) {
            CCirPage* page = owner.Page(index);
            if (!owner.IsPageInUse(index) || page->kind != kPageText || !page->text)
                continue;
            // A rename rewrites the page: its statements are read again from the next one on (a
            // rename changes words only, never where the statements of the page begin).
            auto statements = PageStatements(page->text->Edit());
            for (size_t i = 0; i < statements.size(); ++i) {
                const auto [begin, end] = statements[i];
                const std::string statement = page->text->Edit().substr(begin, end - begin);
                if (renameSymbol(section, DefinedSymbol(statement.c_str())))
                    statements = PageStatements(page->text->Edit());
            }
        }
    }
    for (CLinkNode* node = run.Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (IsReadDefineText(run, *text))
            renameSymbol(text->section, DefinedSymbol(text->text.c_str()));
    }
    if (renamed && run.circuitDocument) {
        run.circuitDocument->MarkChanged();
        run.circuitDocument->NotifyChanged();
    }
    return renamed;
}
