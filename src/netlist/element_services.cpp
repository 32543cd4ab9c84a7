// Element-line services: element records with their pins, component definitions, value texts and the
// keyword items that may follow a value.
#include "components/comp_kind_rows.h"
#include "netlist/device_elements.h"
#include "netlist/duplicate_parts.h"
#include "netlist/element_lines.h"
#include "netlist/protected_call.h"
#include "netlist/run_object.h"
#include "run/value_eval.h"
#include "support/source_files.h"
#include "platform/presenter.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

namespace {

bool IsPartNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// The kinds whose models may come from a library: reading one makes the text reader load them.
bool TakesLibraryModels(int kind)
{
    switch (kind) {
    case kCompNpn: case kCompNmos: case kCompNjfet: case kCompNpn4: case kCompNpnT: case kCompNpn4T: case kCompNmosT:
        return true;
    default:
        return false;
    }
}

// The attributes an element line gives its record at once: the part name and the value, and the
// model's name of a kind whose line names one (a resistor's, capacitor's or inductor's is rare).
size_t FirstAttributeCount(int compKind, const CCompKindRow* row)
{
    if (compKind == kCompResistor || compKind == kCompCapacitor || compKind == kCompInductor)
        return 2;
    return row && row->modelType >= 0 && !row->noModelName ? 3 : 2;
}

} // namespace

namespace {

constexpr int kMsgIllegalValueBecause = 31545;   // "%EIllegal value '%.1000s': %s"

// Why a value text does not evaluate when the cause is a number beyond the largest double (the
// evaluator's message); empty for every other cause, whose "Illegal value" says enough.
std::string OutOfRangeCause(CThread& run, const CCirRecord& element, const char* text)
{
    char* message = nullptr;
    (void)EvalValueReport(text, &message, &run, element.section, element.level, false);
    std::string cause = message ? message : "";
    str_free(&message);
    if (cause.size() > 2 && (cause[0] == '%' || cause[0] == '#') && cause[1] == 'E')
        cause.erase(0, 2);   // the severity mark
    return cause.find("' is out of range: ") != std::string::npos ? cause : std::string();
}

// The whole name on the element line whose first characters a slot holds: the element's name runs
// to white space or ';', a node's name over identifier characters. The slot's text when the line
// is not given or does not hold it.
std::string WholeNameOnLine(const char* line, const char* slot, bool elementName)
{
    const char* start = line ? std::strstr(line, slot) : nullptr;
    if (!start)
        return slot;
    const char* end = start + std::strlen(slot);
    while (*end && (elementName ? !HasClass(*end, CC_SPACE) && *end != ';' : HasClass(*end, CC_WORDDOT)))
        ++end;
    return std::string(start, end);
}

} // namespace

int ReportElementError(CThread* run, CCirRecord* element, int id, const char* argument)
{
    // The message names the element with its file and line.
    if (id == kMsgIllegalValue && run && element && argument && *argument)
        if (const std::string cause = OutOfRangeCause(*run, *element, argument); !cause.empty()) {
            WaitDialog(run, 0, "dNE", nullptr, element, kMsgIllegalValueBecause, argument, cause.c_str());
            return kStatusAlreadyReported;
        }
    WaitDialog(run, 0, "dNE", nullptr, element, id, argument ? argument : "");
    return kStatusAlreadyReported;
}

int ReportNameTooLong(CThread* run, CCirRecord* element, const char* name)
{
    const std::string length = std::to_string(std::strlen(name));
    WaitDialog(run, 0, "dNE", nullptr, element, kMsgNameTooLong, name, length.c_str());
    return kStatusAlreadyReported;
}

void CheckPartNameCharacters(CCirRecord* element, CCirAttrValue& part, CThread& run)
{
    if (std::all_of(part.value.begin(), part.value.end(), [](char c) { return IsPartNameChar(c); }))
        return;
    const std::string oldName = part.value;
    for (char& c : part.value)
        if (!IsPartNameChar(c))
            c = '_';
    CPresenter& presenter = GetPresenter();
    if (presenter.IsErrorBarVisible()) {
        CErrorEntry entry;
        entry.text = oldName + " changed to " + part.value + "\n";
        entry.run = &run;
        entry.part = element;
        presenter.AddError(entry);
        return;
    }
    CChangedNames& names = run.changedPartNames;
    if (names.count < 10)
        names.text += oldName + " changed to " + part.value + "\n";
    else if (names.count == 10)
        names.text += "...\n";
    ++names.count;
}

int ExpectEquals(CThread* run, const char** cursor, CCirRecord* element)
{
    if (!cursor || !*cursor || **cursor != '=') {
        return ReportElementError(run, element, kMsgExpecting, "=");
    }
    ++*cursor;
    AdvanceSpace(cursor, 0);
    return kStatusOk;
}

CCompDef* CThread::NewNetlistCompDef(int compKind)
{
    const CCompKindRow* row = FindCompKindRow(compKind);
    try {
        auto definition = std::make_unique<CCompDef>();
        definition->name = std::string(row ? row->spicePrefix : "X") + std::to_string(++generatedCompDefCounter) + "$";
        definition->compKind = compKind;
        definition->generated = true;
        generatedCompDefs.push_back(std::move(definition));
    } catch (const std::bad_alloc&) {
        WaitDialog(this, 0, "dE", nullptr, kStatusOutOfMemory);
        return nullptr;
    }
    return generatedCompDefs.back().get();
}

CCompDef* CThread::CompDefForKind(int compKind)
{
    for (const std::unique_ptr<CCompDef>& definition : generatedCompDefs) {
        if (definition->compKind == compKind)
            return definition.get();
    }
    CCompDef* definition = NewNetlistCompDef(compKind);
    if (definition) {
        definition->pinCount = CompKindPinCount(compKind);
        // The definitions of the element kinds stand first, so that finding one passes none of
        // the many that subcircuit calls add (the first of each kind stays the first).
        std::rotate(generatedCompDefs.begin(), generatedCompDefs.end() - 1, generatedCompDefs.end());
    }
    return definition;
}

int CThread::NewNetlistElement(const char* partName, int compKind, CCirRecord** element, int pinRoom)
{
    if (element)
        *element = nullptr;
    if (TakesLibraryModels(compKind))
        libraryModelsFlag = 1;
    const CCompKindRow* row = FindCompKindRow(compKind);
    const int pinCount = row ? row->pinCount : 0;
    // Its first attributes and the pins the kind or the call has stand in the record's block: a
    // large netlist makes one block for each of its records, freed with it.
    CCirRecord* record = NewObjectWithRoom(*this, kObjComponent, FirstAttributeCount(compKind, row),
                                           static_cast<size_t>(pinRoom >= 0 ? pinRoom : pinCount));
    if (!record)
        return kStatusOutOfMemory;
    record->level = currentLevel;
    record->madeByNetlist = true;
    if (elementMarking)
        record->flags |= 0x10;
    record->origin = CurrentLineOrigin();
    record->spiceDialect = CurrentDialect();
    if (CTextFile* source = CurrentTextSource()) {
        record->section = source->section;
        record->page = source->page;
    }
    CCirAttrValue* part = nullptr;
    try {
        record->pins.resize(static_cast<size_t>(pinCount));
        part = &record->SetAttrValue(CirAttr(kAttrPart), partName ? partName : "");
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    CheckPartNameCharacters(record, *part, *this);
    record->compKind = compKind;
    record->compDef = CompDefForKind(compKind);
    if (!record->compDef)
        return kStatusOutOfMemory;
    if (deviceElements)
        deviceElements->TakeInNew(Circuit().objectList);
    if (element)
        *element = record;
    return kStatusOk;
}

int CThread::SetElementKind(CCirRecord* element, int compKind)
{
    if (!element)
        return kStatusOk;
    CCompDef* definition = CompDefForKind(compKind);
    if (!definition)
        return kStatusOutOfMemory;
    try {
        element->pins.resize(static_cast<size_t>(CompKindPinCount(compKind)));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    if (deviceElements)
        deviceElements->KindChanged(element->compKind, compKind);
    element->compKind = compKind;
    element->compDef = definition;
    return kStatusOk;
}

const char* CThread::FindLevelAlias(int level, const char* prefix, const char* name)
{
    if (level <= 1 || !prefix || !name)
        return nullptr;
    // A call bound to a .SUBCKT line that left no optional pin open holds no alias to search for.
    if (const CNetLevel* entry = GetNetLevel(level);
        entry && entry->optionalPinsOpen == 0 && std::strcmp(prefix, "$.O") == 0)
        return nullptr;
    // Asked for every pin of every element inside a subcircuit: the symbol is made without
    // formatting.
    std::string symbol;
    symbol.reserve(std::strlen(prefix) + 1 + std::strlen(name));
    symbol.append(prefix).append(1, ' ').append(name);
    // The instance of the level carries what its call passed as hidden attributes.
    if (const CNetLevel* netLevel = GetNetLevel(level)) {
        if (auto* instance = dynamic_cast<CCirRecord*>(netLevel->instance)) {
            if (const CCirAttrValue* attribute = instance->FindAttr(CirAttr(symbol.c_str())))
                return attribute->value.c_str();
        }
    }
    CDefineTable* table = RunDefineTable();
    if (!table)
        return nullptr;
    const CDefineEntry* entry = table->FindEntry(symbol.c_str(), level);
    if (!entry)
        return nullptr;
    return entry->value.empty() ? entry->valueAsWritten.c_str() : entry->value.c_str();
}

int CThread::BindElementPin(CCirRecord* element, int pin, const char* name)
{
    if (!element || pin < 0)
        return kStatusOk;
    try {
        if (static_cast<size_t>(pin) >= element->pins.size())
            element->pins.resize(static_cast<size_t>(pin) + 1);
        CElementPin& target = element->pins[static_cast<size_t>(pin)];
        target.nodeIndex = -1;
        target.nodeNumber = -1;
        // Ground is one node at every level.
        if (std::strcmp(name, "0") == 0) {
            target.node = "0";
            return kStatusOk;
        }
        char* scoped = MakeScopedName(name, element->level, false);
        if (!scoped)
            return kStatusOutOfMemory;
        target.node = scoped;
        str_free(&scoped);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int CThread::AddElementNodes(CCirRecord* element, const NodeSlot* slots, int count, const char* line)
{
    // The element's name and its nodes: a name that did not fit its slot is refused, never cut; the
    // message gives it whole, as the line has it.
    for (int i = 0; i <= count; ++i)
        if (std::strlen(slots[i]) > static_cast<size_t>(kMaxNodeNameLength))
            return ReportNameTooLong(this, element, WholeNameOnLine(line, slots[i], i == 0).c_str());
    for (int i = 1; i <= count; ++i) {
        if (!*slots[i])
            return ReportElementError(this, element, kMsgMissingNodes);
        // The node table may rewrite the name (an optional pin's default, "[NAME]"): a copy of its own
        // (of a length checked above).
        char name[kNodeSlotSize];
        std::memcpy(name, slots[i], std::strlen(slots[i]) + 1);
        if (const int rc = AddElementNode(element, name, sizeof name, i - 1); rc != kStatusOk)
            return rc;
    }
    return kStatusOk;
}

namespace {

// The line of the equal names named[first, last).
template <typename Named>
std::string DuplicateText(const CThread& run, const std::vector<Named>& named, size_t first, size_t last)
{
    // Inside a protected macro or subcircuit only the call is named, at its own file and line.
    CRunLevelInfo levelInfo;
    const auto* callRecord = run.GetLevelInfo(named[first].level, levelInfo)
                                 ? dynamic_cast<const CCirRecord*>(levelInfo.protectedCall)
                                 : nullptr;
    if (callRecord) {
        const std::string file = SourceFileName(callRecord->origin.file);
        const size_t slash = file.find_last_of("/\\");
        return "Part Name:\t...\t\tPart:\t" + ProtectedCallText(run, named[first].level) + "\t\tLines:\t" +
               (slash == std::string::npos ? file : file.substr(slash + 1)) + ":" + std::to_string(callRecord->origin.line);
    }
    // "Part Name:" with the scoped name, and where each definition was read.
    char* scoped = run.GetScopedPartName(named[first].element);
    std::string text = std::string("Part Name:\t") + (scoped ? scoped : named[first].name->c_str());
    if (scoped && scoped != EmptyString)
        str_free(&scoped);
    if (named[first].level > 1)
        if (const CNetLevel* level = run.GetNetLevel(named[first].level))
            text += "\t\tPart:\t" + level->name.str();
    text += "\t\tLines:\t";
    for (size_t i = first; i < last; ++i) {
        const CSourceOrigin& at = named[i].element->origin;
        const std::string file = SourceFileName(at.file);
        const size_t slash = file.find_last_of("/\\");
        text += (i > first ? ", " : "") + (slash == std::string::npos ? file : file.substr(slash + 1)) + ":" +
                std::to_string(at.line);
    }
    return text;
}

// An element the duplicate parts take: read from netlist text, with a part name.
bool NamedFromText(const CCirRecord& element, const CCirAttrValue* part)
{
    return element.origin.kind == 2 && part && !part->value.empty();
}

} // namespace

void CDuplicateParts::Report(CThread& run)
{
    const auto before = [](const Named& a, const Named& b) {
        if (a.level != b.level)
            return a.level < b.level;
        const int order = strcasecmp(a.name->c_str(), b.name->c_str());
        return order != 0 ? order < 0 : a.element->origin.line < b.element->origin.line;
    };
    const auto same = [](const Named& a, const Named& b) {
        return a.level == b.level && strcasecmp(a.name->c_str(), b.name->c_str()) == 0;
    };
    if (!std::is_sorted(named_.begin(), named_.end(), before))
        std::stable_sort(named_.begin(), named_.end(), before);
    for (size_t first = 0; first < named_.size();) {
        size_t last = first + 1;
        while (last < named_.size() && same(named_[first], named_[last]))
            ++last;
        if (last - first > 1)
            run.duplicateParts.push_back(DuplicateText(run, named_, first, last));
        first = last;
    }
    named_.clear();
}

bool CDuplicateParts::Take(CThread& run, const CCirRecord& element, const CCirAttrValue* part)
{
    if (!rising_ || givenUp_)
        return false;
    if (!NamedFromText(element, part))
        return true;
    if (!finishing_ && named_.size() >= kMostKept) {
        givenUp_ = true;
        std::vector<Named>().swap(named_);
        return false;
    }
    const Named item{element.level, &part->value, &element};
    if (!named_.empty() && item.level != named_.back().level) {
        if (item.level < named_.back().level) {
            rising_ = false;
            return false;
        }
        Report(run);
    }
    named_.push_back(item);
    return true;
}

void CDuplicateParts::Finish(CThread& run, const CLinkList& objects)
{
    if (givenUp_) {
        run.duplicateParts.resize(listedBefore_);
        *this = CDuplicateParts(listedBefore_);
    }
    finishing_ = true;
    // The current level's elements are named again: a pass since the walk may have given one an
    // attribute, which moves its attributes.
    std::vector<Named> current;
    current.swap(named_);
    for (const Named& item : current)
        if (const CCirAttrValue* part = item.element->FindAttr(CirAttr(kAttrPart)); NamedFromText(*item.element, part))
            named_.push_back(Named{item.level, &part->value, item.element});
    // The components from a node on, while take goes on.
    const auto walk = [&](CLinkNode* from, auto&& take) {
        for (CLinkNode* node = from; node; node = node->next)
            if (const CCirRecord* element = ObjectOfNode(node); element && element->kind == kObjComponent)
                if (!take(*element, element->FindAttr(CirAttr(kAttrPart))))
                    return;
    };
    walk(last_ ? last_->next : objects.head,
         [&](const CCirRecord& element, const CCirAttrValue* part) { return Take(run, element, part); });
    if (!rising_) {
        run.duplicateParts.resize(listedBefore_);
        named_.clear();
        walk(objects.head, [&](const CCirRecord& element, const CCirAttrValue* part) {
            if (NamedFromText(element, part))
                named_.push_back(Named{element.level, &part->value, &element});
            return true;
        });
    }
    Report(run);
}

void CThread::CollectDuplicateParts()
{
    // What the walk of the element names took in is gone on with; without it the list is walked.
    if (deviceElements)
        if (std::unique_ptr<CDuplicateParts> noted = deviceElements->TakeNotedDuplicates()) {
            noted->Finish(*this, Circuit().objectList);
            return;
        }
    CDuplicateParts(duplicateParts.size()).Finish(*this, Circuit().objectList);
}

void CThread::SetValueText(CCirRecord* element, const char* text, int compKind)
{
    if (!element)
        return;
    const char* cursor = text ? text : "";
    AdvanceSpace(&cursor, 1);
    const CCompKindRow* row = FindCompKindRow(compKind);
    const CCirAttr attribute = CirAttr(row ? row->ValueAttribute() : kAttrValue);
    // A value without powers and, outside SPICE3's text, without LOG is stored as it stands, without
    // the blanks at its ends.
    const bool logs = element->spiceDialect != kDialectSpice3;
    const char* end = cursor;
    bool rewritten = false;
    for (; *end; ++end)
        rewritten = rewritten || *end == '^' || (logs && end[0] == 'L' && end[1] == 'O' && end[2] == 'G');
    if (!rewritten) {
        element->SetAttrValue(attribute, TrimmedView(std::string_view(cursor, static_cast<size_t>(end - cursor))));
        element->attributes.shrink_to_fit();
        return;
    }
    std::string value;
    for (const char* p = cursor; *p; ++p) {
        if (*p == '^')
            value += "**";
        else
            value += *p;
    }
    // A call of LOG is the natural logarithm (our LN) in every dialect's text but SPICE3's.
    if (logs) {
        for (size_t at = 0; (at = value.find("LOG", at)) != std::string::npos;) {
            const bool preceded = at > 0 && (std::isalnum(static_cast<unsigned char>(value[at - 1])) || value[at - 1] == '_');
            size_t next = at + 3;
            while (next < value.size() && (value[next] == ' ' || value[next] == '\t'))
                ++next;
            if (!preceded && next < value.size() && value[next] == '(') {
                value.replace(at, 3, "LN");
                at += 2;
            } else {
                at += 3;
            }
        }
    }
    element->SetAttrValue(attribute, TrimmedView(value));
    // The value is the last attribute a netlist line gives its element: a large netlist keeps no
    // spare room in its attribute lists.
    element->attributes.shrink_to_fit();
}

int CThread::CheckNoExtraText(const char* text, CCirRecord* element)
{
    const char* cursor = text ? text : "";
    AdvanceSpace(&cursor, 1);
    if (!*cursor)
        return kStatusOk;
    return ReportElementError(this, element, kMsgExtraText, cursor);
}

int CThread::ReadElementKeywordItems(CCirRecord* element, const char* text, int allowed)
{
    struct Item {
        const char* keyword;
        int bit;
        int attribute;   // 0: accepted and ignored
    };
    static constexpr Item kItems[] = {
        {"CHARGE", kItemCharge, kAttrCharge},
        {"FLUX", kItemFlux, kAttrFlux},
        {"FREQ", kItemFreq, kAttrFreq},
        {"NOISE_EXPRESSION", kItemNoiseExpression, kAttrNoiseExpression},
        {"TRIPDV", kItemTripDv, 0},
        {"TRIPDT", kItemTripDt, 0},
    };
    const char* cursor = text ? text : "";
    for (;;) {
        AdvanceSpace(&cursor, 1);
        const char* itemStart = cursor;
        std::string keyword;
        // Keywords are letters, digits and '_' (NOISE_EXPRESSION).
        while ((std::isalnum(static_cast<unsigned char>(*cursor)) || *cursor == '_') && keyword.size() < 99)
            keyword += *cursor++;
        if (keyword.empty())
            return *itemStart ? CheckNoExtraText(itemStart, element) : kStatusOk;
        AdvanceSpace(&cursor, 1);
        if (*cursor == '=') {
            ++cursor;
            AdvanceSpace(&cursor, 1);
        }
        std::string buffer(std::strlen(cursor) + 1, '\0');
        const int size = static_cast<int>(buffer.size());
        std::string value;
        if (*cursor == '{' || *cursor == '\'') {
            value = ScanValue(buffer.data(), size, &cursor, 1);
        } else {
            const int length = ScanToken(this, cursor, element ? element->level : currentLevel, buffer.data(), size,
                                         kScanExpression | kScanStopAtTokenEnd);
            value = TrimmedCopy(buffer.c_str());
            cursor += length;
        }
        const Item* match = nullptr;
        for (const Item& item : kItems) {
            if (keyword == item.keyword && (allowed & item.bit))
                match = &item;
        }
        if (!match)
            return CheckNoExtraText(itemStart, element);
        if (match->attribute)
            element->SetAttrValue(CirAttr(match->attribute), value);
    }
}

CCirAttrValue* CThread::AddParamMarker(CCirRecord* element, const char* name)
{
    if (!element)
        return nullptr;
    char attribute[100];
    std::snprintf(attribute, sizeof attribute, "$Param %s", name ? name : "");
    CCirAttrValue& entry = element->attributes.emplace_back();
    entry.name = attribute;
    return &entry;
}

int CThread::ResolveExtraNode(CCirRecord* element, int* found)
{
    if (found)
        *found = 0;
    if (!element)
        return kStatusOk;
    const std::string value = element->GetAttrValue(CirAttr(kAttrValue));
    const char* cursor = value.c_str();
    AdvanceSpace(&cursor, 1);
    if (!*cursor)
        return kStatusOk;
    char word[100];
    ScanIdentifier(word, sizeof word, &cursor, 1);
    const std::string oldModel = element->GetAttrValue(CirAttr(kAttrModel));
    const CCompKindRow* row = FindCompKindRow(element->compKind);
    int status = kStatusOk;
    const int index = row && row->modelType >= 0 ? FindModel(row->modelType, element->level, word, &status) : -1;
    if (index < 0)
        return status;
    if (found)
        *found = 1;
    const int newKind = element->compKind == kCompNpnT ? kCompNpn4T : kCompNpn4;
    if (const int rc = SetElementKind(element, newKind); rc != kStatusOk)
        return rc;
    // The word becomes the new pin's node, entered in the node table as every pin's node is.
    std::vector<char> node(oldModel.begin(), oldModel.end());
    node.push_back('\0');
    if (const int rc = EnterPinNode(element, node.data(), static_cast<int>(element->pins.size()) - 1); rc != kStatusOk)
        return rc;
    element->SetAttrValue(CirAttr(kAttrModel), word);
    AdvanceSpace(&cursor, 1);
    element->SetAttrValue(CirAttr(kAttrValue), TrimmedCopy(cursor));
    return kStatusOk;
}
