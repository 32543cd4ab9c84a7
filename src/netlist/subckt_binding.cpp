// Subcircuit calls (X lines) and their binding to a .SUBCKT header.
#include "netlist/element_lines.h"
#include "netlist/level_names.h"
#include "netlist/line_dispatch.h"
#include "netlist/name_fold.h"
#include "netlist/run_object.h"
#include "netlist/space_scan.h"
#include "support/source_files.h"
#include "netlist/subckt_lookup.h"
#include "support/char_class.h"
#include "support/kept_tokens.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

namespace {

bool IsListKeyword(const char* token)
{
    // Asked of every token of every call: the first letter settles most.
    switch (token[0]) {
    case 'P':
        return std::strcmp(token, "PARAMS:") == 0;
    case 'T':
        return std::strcmp(token, "TEXT:") == 0;
    case 'O':
        return std::strcmp(token, "OPTIONAL:") == 0;
    default:
        return false;
    }
}

// Whether the token is the one-character text c.
bool IsToken(const char* token, char c)
{
    return token[0] == c && token[1] == '\0';
}

int ListAttributeOf(const char* token)
{
    if (std::strcmp(token, "PARAMS:") == 0)
        return kAttrParams;
    if (std::strcmp(token, "TEXT:") == 0)
        return kAttrText;
    return kAttrOptional;
}

void SetAttr(CCirRecord* element, CCirAttr attr, std::string_view value, int flags = 0)
{
    element->SetAttrValue(attr, value).flags |= flags;
}

// The place of an element's line for messages: "File:" and "Line:" info.
struct ElementPlace {
    std::string file;
    std::string line;
};

ElementPlace PlaceOf(const CCirRecord* element)
{
    ElementPlace place;
    if (element->origin.kind == 2 && element->origin.file >= 0) {
        place.file = SourceFileName(element->origin.file);
        place.line = std::to_string(element->origin.line);
    }
    return place;
}

// Shows a message about an element with the file and line of its netlist line.
template <class... Args>
void ReportAtElement(CThread& run, CCirRecord* element, int messageId, Args... args)
{
    const ElementPlace place = PlaceOf(element);
    const bool known = !place.file.empty();
    WaitDialog(&run, 0, "NMME", static_cast<CCirObject*>(element), known ? "File:" : nullptr, place.file.c_str(),
               known ? "Line:" : nullptr, place.line.c_str(), messageId, args...);
}

// The origin of the line the current text source has just delivered; none when no source is open.
CSourceOrigin LineOrigin(const CThread& run)
{
    CSourceOrigin origin = run.CurrentLineOrigin();
    if (origin.file < 0)
        origin.kind = 0;
    return origin;
}

// A fault of a .SUBCKT header met while binding a call (10909, 10919, a pin named twice): the call,
// the definition's file and, when it is being read, the .SUBCKT line.
template <typename... Args>
void ReportAtDefinition(CThread& run, CCirRecord* instance, const char* fileName, int messageId, Args... args)
{
    const CSourceOrigin at = LineOrigin(run);
    // A copy: the name may be the source-file table's own, which a message may grow.
    const std::string file = fileName ? fileName : "";
    WaitDialog(&run, 0, "NMME", static_cast<CCirObject*>(instance), "Macro File:", file.c_str(),
               at.kind == 2 ? "Line:" : nullptr, std::to_string(at.line).c_str(), messageId, args...);
}

// Enters the name as a node of the level. number: the node number the name must carry (an instance
// pin's), or -1 for the entry of that name (a new node when there is none). The entry's node
// number; -1 when memory runs out. A pin of the .SUBCKT line (pin set) is noted on the level, as the
// level's lines name it again and again.
int EnterLevelNode(CThread& run, const char* name, int level, int number, bool pin = false)
{
    int index = -1;
    // Without an element AddNode only reads the name (it unwraps the brackets of an element's pin).
    if (run.AddNode(nullptr, const_cast<char*>(name), &index, level, number, 0, 0, 0) != kStatusOk || index < 0)
        return -1;
    CNetLevel* net = pin ? run.GetNetLevel(level) : nullptr;
    // Only an indexed name is noted: the level's scope was found printable as the name was entered
    // (a scoped name is indexed when its scope and the name are printable).
    const bool indexed = net && (net->scopeKeyLength == static_cast<int32_t>(net->scope.size())
                                     ? net->scopePrintable && namefold::AllPrintable(name, std::strlen(name))
                                     : CNodeTable::InAlphabet(run.nodes.entries[static_cast<size_t>(index)].Name()));
    if (indexed) {
        if (net->pinEntriesStamp != run.nodes.reindexed) {
            net->pinEntryCount = 0;
            net->pinEntriesStamp = run.nodes.reindexed;
        }
        if (net->pinEntryCount < static_cast<int32_t>(std::size(net->pinEntries)))
            net->pinEntries[net->pinEntryCount++] = index;
    }
    return run.nodes.entries[static_cast<size_t>(index)].number;
}

// The node number of a call's pin; a pin bound by name only is entered first. -1 when memory runs out.
// The number the pin kept as it was bound spares reading the caller's entry, made a whole level of
// the expansion earlier (a cache miss a pin in a deep hierarchy).
int PinNumber(CThread& run, const CElementPin& pin)
{
    if (pin.nodeIndex >= 0 && pin.nodeIndex < run.nodes.count)
        return pin.nodeNumber >= 0 && !run.nodes.numbersMoved ? pin.nodeNumber
                                                               : run.nodes.entries[static_cast<size_t>(pin.nodeIndex)].number;
    // The pin's name is already scoped: entered as a name of the circuit's level it stays as it is.
    return EnterLevelNode(run, pin.node.c_str(), 1, -1);
}

// The definition for a subcircuit call of pinCount pins, which the calls of one pin count share;
// null after reporting when memory runs out.
CCompDef* SubcktCallCompDef(CThread& run, int pinCount)
{
    const size_t at = static_cast<size_t>(std::max(pinCount, 0));
    try {
        if (run.callCompDefs.size() <= at)
            run.callCompDefs.resize(at + 1, nullptr);
    } catch (const std::bad_alloc&) {
        WaitDialog(&run, 0, "dE", nullptr, kStatusOutOfMemory);
        return nullptr;
    }
    if (!run.callCompDefs[at]) {
        CCompDef* definition = run.NewNetlistCompDef(kCompKindSubckt);
        if (!definition)
            return nullptr;
        definition->pinCount = static_cast<int>(at);
        run.callCompDefs[at] = definition;
    } else {
        // The running number goes on as if the call had a definition of its own: the names the
        // netlister generates later (interface instances) stay what they were.
        ++run.generatedCompDefCounter;
    }
    return run.callCompDefs[at];
}

} // namespace

int CThread::ReadAttrTokens(CCirRecord* element, int attributeId, int* position)
{
    std::string text;
    int at = *position;
    try {
        while (!subcktTokens.slots[at + 1].IsEmpty() && !IsListKeyword(subcktTokens.Token(static_cast<uint32_t>(at + 1)))) {
            ++at;
            text += subcktTokens.Token(static_cast<uint32_t>(at));
            text += ' ';
        }
        SetAttr(element, CirAttr(attributeId), text);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    *position = at;
    return 0;
}

int CThread::AddInstanceParameter(CCirRecord* element, char callKind, char listLetter, int* index, bool noSymbol)
{
    int at = *index;
    const std::string name = subcktTokens.Token(static_cast<uint32_t>(at));
    char attrName[160];
    std::snprintf(attrName, sizeof attrName, "$%c%c %s", callKind, listLetter, name.c_str());
    ++at;
    if (std::strcmp(subcktTokens.Token(static_cast<uint32_t>(at)), "=") == 0)
        ++at;

    // The value: one token, or a braced group taken whole.
    std::string value;
    const char* first = subcktTokens.Token(static_cast<uint32_t>(at));
    if (!*first || std::strcmp(first, ",") == 0 || IsListKeyword(first)) {
        if (callKind == '.') {
            // A header item: the place is the .SUBCKT line being read, when a source is open.
            const CSourceOrigin at = LineOrigin(*this);
            const bool known = at.kind == 2;
            WaitDialog(this, 0, "NMME", static_cast<CCirObject*>(element), known ? "File:" : nullptr,
                       SourceFileName(at.file), known ? "Line:" : nullptr, std::to_string(at.line).c_str(),
                       kMsgExpectingAfter, "<value>", name.c_str());
        } else
            ReportAtElement(*this, element, kMsgExpectingAfter, "<value>", name.c_str());
        *index = at;
        return kStatusAlreadyReported;
    }
    // A braced value is one expression however many tokens it spans; an unclosed one is reported.
    char* group = ReadGroupedToken(subcktTokens, element, &at, '{', '}');
    *index = at;
    if (!group)
        return kStatusAlreadyReported;
    value = group;
    str_free(&group);

    if (callKind == 'X') {
        // A circuit being written as SPICE text keeps the call's values as written.
        if (CDefineTable* table = RunDefineTable(); table && !table->translating) {
            char* substituted = nullptr;
            const int rc = table->Substitute(&substituted, element->level, value.c_str(), 0, kSubstParenthesize);
            if (rc == kStatusOutOfMemory)
                return rc;
            if (rc == 0 && substituted)
                value = substituted;
            str_free(&substituted);
        }
    }
    if (element->FindAttr(CirAttr(attrName))) {
        ReportAtElement(*this, element, kMsgDuplicateDefinition, attrName, value.c_str());
        return kStatusAlreadyReported;
    }
    if (callKind == '.' && !noSymbol) {
        char passedName[160];
        std::snprintf(passedName, sizeof passedName, "$X%c %s", listLetter, name.c_str());
        if (CCirAttrValue* passed = element->FindAttr(CirAttr(passedName))) {
            value = passed->value;
            passed->flags |= kAttrUsedItem;
        }
    }
    SetAttr(element, CirAttr(attrName), value, kAttrParameterItem | kAttrTemporary);
    if (callKind == '.' && !noSymbol) {
        CDefineTable* table = RunDefineTable();
        if (table) {
            CSourceOrigin origin = LineOrigin(*this);
            origin.level = highestLevel;
            if (table->AddSymbol(name.c_str(), nullptr, value.c_str(), origin, kDefineKindPassed, nullptr))
                return kStatusAlreadyReported;
        }
    }
    return 0;
}

int CThread::ReadInstanceParameters(CCirRecord* instance, int attributeId, char listLetter, bool raw)
{
    // Asked three times of every call: most calls have no such list, and it is not copied to say so.
    const CCirAttrValue* list = instance->FindAttr(CirAttr(attributeId));
    if (!list || list->value.empty() || raw)
        return 0;
    std::string text = list->value;
    for (char& c : text)
        c = ToUpperMap(c);
    if (const int rc = subcktTokens.Tokenize(text.c_str(), kTokenWords))
        return rc;
    int index = 0;
    while (!subcktTokens.slots[index].IsEmpty()) {
        if (std::strcmp(subcktTokens.Token(static_cast<uint32_t>(index)), ",") == 0) {
            ++index;
            continue;
        }
        if (const int rc = AddInstanceParameter(instance, 'X', listLetter, &index, true))
            return rc;
    }
    return 0;
}

int CThread::MatchSubcktPin(CCirRecord* instance, const char* pinName, int position)
{
    // Netlist calls match their pins by position; a schematic macro level matches them by name.
    const CNetLevel* current = GetNetLevel(highestLevel);
    if (!current || current->kind != kLevelKindMacro)
        return position;
    // The call's pins are named after the nodes it was written with.
    for (size_t i = 0; i < instance->pins.size(); ++i)
        if (strcasecmp(StripScopePrefix(nodes.PinName(instance->pins[i]).c_str(), instance->level, true), pinName) == 0)
            return static_cast<int>(i);
    ReportAtElement(*this, instance, kMsgPinNameNoMatch, pinName, current->name.c_str());
    return -1;
}

int CThread::BindSubcktHeader(CCirRecord* instance, const char* fileName)
{
    CNetLevel* level = GetNetLevel(highestLevel);
    if (!level)
        return kStatusOutOfMemory;
    const int pinCount = static_cast<int>(instance->pins.size());
    // The node number of each of the call's pins; a call of few pins (every call of most
    // hierarchies) needs no block of its own for them.
    constexpr size_t kFewPins = 8;
    int fewNodes[kFewPins];
    std::vector<int> manyNodes;
    int* instanceNodes = fewNodes;
    if (instance->pins.size() > kFewPins) {
        try {
            manyNodes.resize(instance->pins.size());
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
        instanceNodes = manyNodes.data();
    }
    for (size_t i = 0; i < instance->pins.size(); ++i) {
        const int number = PinNumber(*this, instance->pins[i]);
        if (number < 0)
            return kStatusOutOfMemory;
        instanceNodes[i] = number;
    }
    try {
        level->pinMap.assign(static_cast<size_t>(pinCount), -1);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    const std::string subcktName = subcktTokens.Token(1);
    enum class Mode { kPins, kOptional, kParams, kText } mode = Mode::kPins;
    int pinsRead = 0;
    int optionalMet = 0;
    int index = 2;
    // A pin named twice would tie two of the call's nodes together without a word. The names are
    // compared where they stand in the token table, which nothing cuts again while the line is bound.
    constexpr size_t kFewNames = 8;
    uint32_t fewNames[kFewNames];
    size_t namesSeen = 0;
    std::vector<uint32_t> moreNames;
    const auto namedTwice = [&](const char* pin, int at) {
        const auto same = [&](uint32_t named) {
            if (strcasecmp(subcktTokens.Token(named), pin) != 0)
                return false;
            ReportAtDefinition(*this, instance, fileName, kMsgSubcktPinTwice, pin, subcktName.c_str());
            return true;
        };
        for (size_t i = 0; i < std::min(namesSeen, kFewNames); ++i)
            if (same(fewNames[i]))
                return true;
        for (const uint32_t named : moreNames)
            if (same(named))
                return true;
        if (namesSeen < kFewNames)
            fewNames[namesSeen] = static_cast<uint32_t>(at);
        else
            moreNames.push_back(static_cast<uint32_t>(at));
        ++namesSeen;
        return false;
    };
    // A call's level whose scope no indexed name was made of (with a name without '.') holds none
    // of the pins' names yet, and the pins differ from each other (a name met twice is refused
    // before it is entered again): each pin is a name the index does not hold. A level that a
    // lookup made and undid leaves its names behind, and the same scope is then found noted.
    const CScopedNodeName scopeKey = ScopedNodeName(*this, "", highestLevel);
    bool newScope = false;
    if (highestLevel >= 2 && scopeKey.scope && scopeKey.hasPrefix) {
        const CNetLevel* outer = GetNetLevel(instance->level);
        try {
            newScope = nodes.NewCallScope(instance->level, outer ? outer->scope.Block() : nullptr,
                                          outer ? outer->scope.view() : std::string_view(), highestLevel,
                                          level->scope.Block(), level->scope.view(), scopeKey.prefixHash);
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
    }
    struct CNewNames {
        CNodeTable& table;
        ~CNewNames() { table.EndNewNames(); }
    } newNames{nodes};
    nodes.newNamesLevel = newScope ? highestLevel : 0;
    while (!subcktTokens.slots[index].IsEmpty()) {
        const char* token = subcktTokens.Token(static_cast<uint32_t>(index));
        if (IsToken(token, ',')) {
            ++index;
            continue;
        }
        if (IsListKeyword(token)) {
            mode = token[0] == 'O' ? Mode::kOptional : token[0] == 'P' ? Mode::kParams : Mode::kText;
            ++index;
            continue;
        }
        if (mode == Mode::kPins && IsToken(subcktTokens.Token(static_cast<uint32_t>(index + 1)), '='))
            mode = Mode::kParams;
        if (mode == Mode::kPins) {
            if (namedTwice(token, index))
                return kStatusAlreadyReported;
            if (pinsRead < pinCount) {
                if (IsToken(token, '0')) {
                    ReportAtElement(*this, instance, kMsgCantGroundPin,
                                    StripScopePrefix(nodes.PinName(instance->pins[static_cast<size_t>(pinsRead)]).c_str(),
                                                     instance->level, true));
                    return kStatusAlreadyReported;
                }
                const int pin = MatchSubcktPin(instance, token, pinsRead);
                if (pin < 0)
                    return kStatusAlreadyReported;
                level->pinMap[static_cast<size_t>(pinsRead)] = pin;
                if (EnterLevelNode(*this, token, highestLevel, instanceNodes[static_cast<size_t>(pin)], true) < 0)
                    return kStatusOutOfMemory;
            }
            ++pinsRead;
            ++index;
            continue;
        }
        if (mode == Mode::kOptional) {
            const std::string pinName = token;
            if (namedTwice(token, index))
                return kStatusAlreadyReported;
            if (pinsRead + optionalMet < pinCount) {
                const int pin = MatchSubcktPin(instance, token, pinsRead + optionalMet);
                if (pin < 0)
                    return kStatusAlreadyReported;
                if (EnterLevelNode(*this, pinName.c_str(), highestLevel, instanceNodes[static_cast<size_t>(pin)]) < 0)
                    return kStatusOutOfMemory;
            }
            ++optionalMet;
            if (const int rc = AddInstanceParameter(instance, '.', 'O', &index, true))
                return rc;
            continue;
        }
        if (const int rc = AddInstanceParameter(instance, '.', mode == Mode::kParams ? 'P' : 'T', &index, false))
            return rc;
    }

    nodes.EndNewNames();   // the default nodes below are looked up

    if (pinsRead > pinCount) {
        ReportAtDefinition(*this, instance, fileName, kMsgTooFewNodes, subcktName.c_str());
        return kStatusAlreadyReported;
    }

    // Optional pins: those the call passes take its next nodes, the others their default node.
    int position = pinsRead;
    int optionalBound = 0;
    int optionalOpen = 0;
    for (size_t i = 0; i < instance->attributes.size();) {
        const CCirAttrValue& held = instance->attributes[i];
        if (held.id != 0 || std::strncmp(held.name.c_str(), "$.O ", 4) != 0) {
            ++i;
            continue;
        }
        const CCirAttrValue entry = held;
        const std::string pinName(std::string_view(entry.name.c_str()).substr(4));
        if (position < pinCount) {
            level->pinMap[static_cast<size_t>(position)] = position;
            ++position;
            ++optionalBound;
            instance->attributes.erase(instance->attributes.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const int number = EnterLevelNode(*this, entry.value.c_str(), highestLevel, -1);
        if (number < 0 || EnterLevelNode(*this, pinName.c_str(), highestLevel, number) < 0)
            return kStatusOutOfMemory;
        ++optionalOpen;
        ++i;
    }
    // The pins of the level's elements are looked up among the open ones only when there are some.
    GetNetLevel(highestLevel)->optionalPinsOpen = optionalOpen > 0 ? 1 : 0;

    if (pinsRead + optionalBound < pinCount) {
        ReportAtDefinition(*this, instance, fileName, kMsgTooManyNodes, subcktName.c_str());
        return kStatusAlreadyReported;
    }

    if (instance->origin.kind != 7) {
        for (const CCirAttrValue& entry : instance->attributes) {
            if (entry.id != 0 || !(entry.flags & kAttrTemporary) || (entry.flags & kAttrUsedItem))
                continue;
            if (std::strncmp(entry.name.c_str(), "$XP ", 4) == 0 || std::strncmp(entry.name.c_str(), "$XT ", 4) == 0) {
                ReportAtElement(*this, instance, kMsgNotSubcktParam, entry.name.c_str() + 4);
                return kStatusAlreadyReported;
            }
        }
    }
    return 0;
}

int CThread::AddSubcktCall(const char* line)
{
    // A kept line of a definition brings its words, cut once for every call of the definition.
    const CKeptTokens* words = dispatchedWords;
    dispatchedWords = nullptr;
    if (const int rc = words && words->source == line ? subcktTokens.Restore(*words) : subcktTokens.Tokenize(line, kTokenWords))
        return rc;
    // The words before the first list keyword or PARAMS item: the pins and the subcircuit's name.
    int counted = 0;
    while (!subcktTokens.slots[counted + 1].IsEmpty() && !IsListKeyword(subcktTokens.Token(static_cast<uint32_t>(counted + 1))) &&
           !IsToken(subcktTokens.Token(static_cast<uint32_t>(counted + 2)), '='))
        ++counted;
    CCirRecord* element = nullptr;
    if (NewNetlistElement(subcktTokens.Token(0), kCompKindSubckt, &element, counted > 1 ? counted - 1 : 0) != 0)
        return kStatusOutOfMemory;
    bool listSeen = false;
    for (int index = counted + 1; !subcktTokens.slots[index].IsEmpty(); ++index) {
        const char* token = subcktTokens.Token(static_cast<uint32_t>(index));
        if (IsListKeyword(token)) {
            listSeen = true;
            if (const int rc = ReadAttrTokens(element, ListAttributeOf(token), &index))
                return rc;
            continue;
        }
        if (!listSeen && IsToken(subcktTokens.Token(static_cast<uint32_t>(index + 1)), '=')) {
            // An item before any list keyword starts the PARAMS: list.
            listSeen = true;
            --index;
            if (const int rc = ReadAttrTokens(element, kAttrParams, &index))
                return rc;
            continue;
        }
    }
    // The calls of one pin count share a definition: it holds no more than the count.
    CCompDef* definition = SubcktCallCompDef(*this, counted - 1);
    if (!definition)
        return kStatusAlreadyReported;
    element->compDef = definition;
    if (counted == 0) {
        ReportAtElement(*this, element, kMsgExpecting, "subckt name");
        return kStatusAlreadyReported;
    }
    const int nodeCount = counted - 1;
    try {
        element->pins.reserve(static_cast<size_t>(nodeCount));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    std::string longNode;
    // Inside a call that left no optional pin open no pin stands for a default.
    const CNetLevel* enclosing = GetNetLevel(element->level);
    const bool pinsMayStandForDefaults = element->level > 1 && !(enclosing && enclosing->optionalPinsOpen == 0);
    for (int j = 0; j < nodeCount; ++j) {
        // An optional pin of the enclosing subcircuit that its call left open stands for its default.
        if (pinsMayStandForDefaults)
            SubstituteOptionalNode(subcktTokens, element->level, j + 1);
        // EnterPinNode may shorten the name in place (GND to 0): a copy, on the stack when it is short.
        const char* token = subcktTokens.Token(static_cast<uint32_t>(j + 1));
        const size_t length = std::strlen(token);
        char shortNode[kNodeSlotSize];
        char* node = shortNode;
        if (length < sizeof shortNode) {
            std::memcpy(shortNode, token, length + 1);
        } else {
            try {
                longNode.assign(token, length);
            } catch (const std::bad_alloc&) {
                return kStatusOutOfMemory;
            }
            node = longNode.data();
        }
        if (const int rc = EnterPinNode(element, node, j))
            return rc;
    }
    element->pins.resize(static_cast<size_t>(nodeCount));
    SetAttr(element, CirAttr(kAttrName), subcktTokens.Token(static_cast<uint32_t>(counted)));
    // The definition is searched in the file the call was read from when that is not the circuit's.
    if (documentKind != 1) {
        const CNetLevel* circuit = GetNetLevel(1);
        // A call read from the circuit's own file (every call of a hierarchy in one file) names none.
        if (circuit && element->origin.file >= 0 && element->origin.file == circuit->sourceFile)
            return 0;
        const char* own = circuit ? SourceFileName(circuit->sourceFile) : "";
        const char* read = element->origin.file >= 0 ? SourceFileName(element->origin.file) : "";
        if (*read && strcasecmp(own, read) != 0)
            SetAttr(element, CirAttr(kAttrFile), read);
    } else if (const CNetLevel* level = GetNetLevel(element->level); level && level->sourceFile >= 0) {
        SetAttr(element, CirAttr(kAttrFile), SourceFileName(level->sourceFile));
    }
    return 0;
}

void RegisterSubcktLineHandlers()
{
    RegisterElementHandler('X', [](CThread& run, char* line) { return run.AddSubcktCall(line); });
    RegisterElementHandler('N', [](CThread& run, char* line) { return run.AddDigitalInputLine(line); });
    RegisterElementHandler('O', [](CThread& run, char* line) { return run.AddDigitalOutputLine(line); });
    RegisterElementHandler('U', [](CThread& run, char* line) { return run.AddDigitalPrimitive(line); });
}
