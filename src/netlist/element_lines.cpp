#include "netlist/element_lines.h"

#include "components/comp_kind_rows.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "models/unknown_model_type.h"
#include "models/tolerance.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>


bool IsSpice3Dialect(int dialect)
{
    return dialect == kDialectSpice3 || dialect == kDialectHSpice;
}

void RegisterElementLineHandlers()
{
    RegisterElementHandler('A', [](CThread& run, char* line) { return run.AddTableModelLine(line); });
    RegisterElementHandler('B', [](CThread& run, char* line) { return run.AddBLine(line); });
    RegisterElementHandler('C', [](CThread& run, char* line) { return run.AddTwoTerminal(line, kCompCapacitor); });
    RegisterElementHandler('D', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompDiode, 2); });
    RegisterElementHandler('E', [](CThread& run, char* line) {
        return run.AddDependentSource(line, kCompEVofV, kCompNFV, kCompNTVofV, kCompLFVofV, kCompLTVofV);
    });
    RegisterElementHandler('F', [](CThread& run, char* line) {
        return run.AddDependentSource(line, kCompFIofI, kCompNFI, kCompFIofI, kCompFIofI, kCompFIofI);
    });
    RegisterElementHandler('G', [](CThread& run, char* line) {
        return run.AddDependentSource(line, kCompGIofV, kCompNFI, kCompNTIofV, kCompLFIofV, kCompLTIofV);
    });
    RegisterElementHandler('H', [](CThread& run, char* line) {
        return run.AddDependentSource(line, kCompHVofI, kCompNFV, kCompHVofI, kCompHVofI, kCompHVofI);
    });
    RegisterElementHandler('I', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompISpice, 2); });
    RegisterElementHandler('J', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompNjfet, 3); });
    RegisterElementHandler('K', [](CThread& run, char* line) { return run.AddCouplingLine(line); });
    RegisterElementHandler('L', [](CThread& run, char* line) { return run.AddTwoTerminal(line, kCompInductor); });
    RegisterElementHandler('M', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompNmos, 4); });
    RegisterElementHandler('Q', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompNpn, 3); });
    RegisterElementHandler('R', [](CThread& run, char* line) { return run.AddTwoTerminal(line, kCompResistor); });
    RegisterElementHandler('S', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompVSwitch, 4); });
    RegisterElementHandler('T', [](CThread& run, char* line) { return run.AddTransmissionLine(line); });
    RegisterElementHandler('V', [](CThread& run, char* line) { return run.AddDeviceLine(line, kCompVSpice, 2); });
    RegisterElementHandler('W', [](CThread& run, char* line) { return run.AddCurrentSwitchLine(line); });
    RegisterElementHandler('Z', [](CThread& run, char* line) {
        const int dialect = run.CurrentDialect();
        const bool pspice = dialect == kDialectPSpice || dialect == kDialectOndxSpice;
        return run.AddDeviceLine(line, pspice ? kCompIgbt : kCompGaAsFet, 3);
    });
}

// ---- element handlers ----

namespace {

constexpr int kMaxSlots = 8;   // the name, at most five nodes and room to spare

struct NodeSlots {
    NodeSlot slots[kMaxSlots] = {};
};

bool FollowedByEquals(const char* cursor)
{
    AdvanceSpace(&cursor, 1);
    return *cursor == '=';
}

// Reads an extra transistor node at the cursor: a bracketed name, or decimal digits followed by more
// text. The cursor moves only when one was read.
bool ReadExtraNode(const char** cursor, char* slot)
{
    const char* p = *cursor;
    AdvanceSpace(&p, 1);
    if (*p == '[') {
        const char* close = std::strchr(p, ']');
        if (!close)
            return false;
        std::string name = TrimmedCopy(std::string(p + 1, close).c_str());
        if (name.empty())
            return false;
        // A longer name keeps one character too many, so that it is refused, not cut.
        name.resize(std::min(name.size(), static_cast<size_t>(kMaxNodeNameLength + 1)));
        std::strcpy(slot, name.c_str());
        *cursor = close + 1;
        return true;
    }
    const char* end = p;
    while (std::isdigit(static_cast<unsigned char>(*end)))
        ++end;
    if (end == p || !(*end == ' ' || *end == '\t'))
        return false;
    const char* rest = end;
    AdvanceSpace(&rest, 1);
    if (!*rest)
        return false;
    const size_t kept = std::min(static_cast<size_t>(end - p), static_cast<size_t>(kMaxNodeNameLength + 1));
    std::memcpy(slot, p, kept);
    slot[kept] = '\0';
    *cursor = end;
    return true;
}

// A V line whose value begins with the word USER or WAV is a user-file or WAV-file source.
int FileSourceKind(const char* cursor)
{
    AdvanceSpace(&cursor, 1);
    for (const auto& [word, kind] : {std::pair{"USER", kCompUserSource}, std::pair{"WAV", kCompWavSource}}) {
        const size_t length = std::strlen(word);
        if (strncasecmp(cursor, word, length) != 0)
            continue;
        const char after = cursor[length];
        if (after == '\0' || after == ' ' || after == '\t')
            return kind;
    }
    return kCompVSpice;
}

// The element's letter as the value keyword of R, L and C lines ("R=10k").
char KindLetter(int kind)
{
    return kind == kCompResistor ? 'R' : kind == kCompInductor ? 'L' : 'C';
}

bool StartsWithItemKeyword(const char* p)
{
    static constexpr const char* kKeywords[] = {"IC", "TC", "LOT", "CHARGE", "FLUX", "FREQ",
                                                "NOISE_EXPRESSION", "TRIPDV", "TRIPDT"};
    for (const char* keyword : kKeywords) {
        const size_t length = std::strlen(keyword);
        if (strncasecmp(p, keyword, length) == 0 && FollowedByEquals(p + length))
            return true;
    }
    return false;
}

// One value token at the cursor (an expression joins its operands); the cursor moves past it and the
// blanks behind it.
void SkipToken(CThread& run, const char** cursor, int level)
{
    *cursor += ScanToken(&run, *cursor, level, nullptr, 0, kScanExpression);
}

// A name, an optional '=', a token, and optionally ',' and a second token (TC=a,b or IC=v).
void SkipNamedItem(CThread& run, const char** cursor, int level)
{
    ScanIdentifier(nullptr, 0, cursor, 1);
    AdvanceSpace(cursor, 1);
    if (**cursor == '=')
        ++*cursor;
    SkipToken(run, cursor, level);
    AdvanceSpace(cursor, 1);
    if (**cursor == ',') {
        ++*cursor;
        SkipToken(run, cursor, level);
    }
}

// The value part of an R, L or C line in the extended dialect: the value text ends before the keyword
// items, which go to ReadElementKeywordItems.
int ReadExtendedValue(CThread& run, CCirRecord* element, const char* valueStart, int kind)
{
    const char* p = valueStart;
    AdvanceSpace(&p, 1);
    const int level = element->level;
    if (!StartsWithItemKeyword(p)) {
        SkipToken(run, &p, level);
        AdvanceSpace(&p, 1);
        // A LOT and a DEV tolerance, in either order.
        CToleranceItem toleranceItem;
        for (int item = 0; item < 2; ++item) {
            const int read = ParseTolerance(p, toleranceItem);
            if (read <= 0)
                break;
            p += read;
            AdvanceSpace(&p, 1);
            if (*p == '=')
                ++p;
            SkipToken(run, &p, level);
            AdvanceSpace(&p, 1);
            while (*p == '%')
                ++p;
            AdvanceSpace(&p, 1);
        }
        const char itemLetter = kind == kCompResistor ? 'T' : 'I';
        const int itemCount = kind == kCompResistor ? 2 : 1;
        for (int i = 0; i < itemCount; ++i) {
            AdvanceSpace(&p, 1);
            if (std::toupper(static_cast<unsigned char>(*p)) != itemLetter)
                break;
            SkipNamedItem(run, &p, level);
        }
    }
    run.SetValueText(element, std::string(valueStart, p).c_str(), kind);
    const int allowed = kind == kCompResistor ? kItemFreq
                        : kind == kCompInductor ? (kItemFreq | kItemFlux)
                                                : (kItemFreq | kItemCharge);
    return run.ReadElementKeywordItems(element, p, allowed);
}

// The common start of every element handler: name and nodes, the record, its pins.
int StartElement(CThread& run, const char** cursor, int kind, int nodeCount, NodeSlots& slots, CCirRecord** element)
{
    const char* line = *cursor;
    *cursor = ScanNameAndNodes(slots.slots, nodeCount, cursor);
    if (const int rc = run.NewNetlistElement(slots.slots[0], kind, element); rc != kStatusOk)
        return rc;
    return run.AddElementNodes(*element, slots.slots, nodeCount, line);
}

} // namespace

int CThread::AddTwoTerminal(char* line, int compKind)
{
    const char* cursor = line;
    NodeSlots slots;
    CCirRecord* element = nullptr;
    if (const int rc = StartElement(*this, &cursor, compKind, 2, slots, &element); rc != kStatusOk)
        return rc;
    const CCompKindRow* row = FindCompKindRow(compKind);
    const CCirAttr valueAttr = CirAttr(row ? row->ValueAttribute() : kAttrValue);
    AdvanceSpace(&cursor, 1);
    const char* afterLetter = cursor;
    if (std::toupper(static_cast<unsigned char>(*afterLetter)) == KindLetter(compKind))
        ++afterLetter;
    if (FollowedByEquals(afterLetter) || *cursor == '=') {
        const char* equals = std::strchr(cursor, '=');
        element->SetAttrValue(valueAttr, TrimmedCopy(equals + 1));
        return kStatusOk;
    }
    if (IsSpice3Dialect(element->spiceDialect)) {
        // "R1 1 2 1k RMOD TC=1m,2u": the value first; a name after it that no '=' follows is the
        // model's, and the items after that stay with the value ("1k TC=1m,2u").
        AdvanceSpace(&cursor, 1);
        std::string value = TrimmedCopy(cursor);
        const char* p = cursor;
        p += ScanToken(this, p, element->level, nullptr, 0, kScanExpression | kScanStopAtEquals);
        const char* modelStart = p;
        char model[100];
        ScanIdentifier(model, sizeof model, &p, 1);
        if (modelStart != cursor && !FollowedByEquals(cursor) && model[0] && !FollowedByEquals(p) &&
            (std::isalpha(static_cast<unsigned char>(model[0])) || model[0] == '_')) {
            element->SetAttrValue(CirAttr(kAttrModel), model);
            value = TrimmedCopy(TrimmedCopy(std::string(cursor, modelStart)) + " " + TrimmedCopy(p));
        }
        element->SetAttrValue(valueAttr, value);
        return kStatusOk;
    }
    const char* valueStart = cursor;
    const char* p = cursor;
    // Scratch as long as the line, so that a long second value is read whole.
    std::string scratch(std::strlen(line) + 1, '\0');
    char first[100];
    ScanIdentifier(first, sizeof first, &p, 1);
    AdvanceSpace(&p, 1);
    const char* secondStart = p;
    const char* second = ScanValue(scratch.data(), static_cast<int>(scratch.size()), &p, 1);
    CToleranceItem secondItem;
    const bool secondIsTolerance = ParseTolerance(secondStart, secondItem) > 0;
    if (first[0] && second[0] && !secondIsTolerance && !FollowedByEquals(p)) {
        element->SetAttrValue(CirAttr(kAttrModel), first);
        valueStart = secondStart;
    }
    if (element->spiceDialect == kDialectOndxSpice)
        return ReadExtendedValue(*this, element, valueStart, compKind);
    SetValueText(element, valueStart, compKind);
    return kStatusOk;
}

int CThread::AddDeviceLine(char* line, int compKind, int nodeCount)
{
    const char* cursor = line;
    NodeSlots slots;
    cursor = ScanNameAndNodes(slots.slots, nodeCount, &cursor);
    int kind = compKind;
    int count = nodeCount;
    const int extraAllowed = compKind == kCompNpn ? 2 : compKind == kCompNmos ? 1 : 0;
    int extra = 0;
    while (extra < extraAllowed && ReadExtraNode(&cursor, slots.slots[nodeCount + 1 + extra]))
        ++extra;
    if (compKind == kCompVSpice)
        kind = FileSourceKind(cursor);
    if (compKind == kCompNpn && extra > 0)
        kind = extra == 1 ? kCompNpn4 : kCompNpn4T;
    else if (compKind == kCompNmos && extra > 0)
        kind = kCompNmosT;
    count += extra;

    CCirRecord* element = nullptr;
    if (const int rc = NewNetlistElement(slots.slots[0], kind, &element); rc != kStatusOk)
        return rc;
    if (const int rc = AddElementNodes(element, slots.slots, count, line); rc != kStatusOk)
        return rc;
    const CCompKindRow* row = FindCompKindRow(kind);
    if (row && row->modelType >= 0 && !row->noModelName) {
        std::string model(std::strlen(cursor) + 1, '\0');
        ScanValue(model.data(), static_cast<int>(model.size()), &cursor, 1);
        // A device line names its model: without one the device would run on made-up defaults.
        if (!model[0]) {
            // Written with fewer nodes (another simulator's three-terminal power MOSFET), the model
            // stands as the last node: a card of that name of a type this program does not read is
            // reported as that.
            if (const int rc = ReportModelOfUnknownType(*this, slots.slots[count], currentSection))
                return rc;
            return ReportElementError(this, element, kMsgMissingModelName, slots.slots[0]);
        }
        element->SetAttrValue(CirAttr(kAttrModel), model.c_str());
    }
    SetValueText(element, cursor, kind);
    return kStatusOk;
}

int CThread::AddTransmissionLine(char* line)
{
    const char* cursor = line;
    NodeSlots slots;
    CCirRecord* element = nullptr;
    if (const int rc = StartElement(*this, &cursor, kCompTline, 4, slots, &element); rc != kStatusOk)
        return rc;
    const char* p = cursor;
    char word[100];
    ScanIdentifier(word, sizeof word, &p, 1);
    if (word[0] && !FollowedByEquals(p)) {
        element->SetAttrValue(CirAttr(kAttrModel), word);
        cursor = p;
    }
    SetValueText(element, cursor, kCompTline);
    return kStatusOk;
}

int CThread::AddCurrentSwitchLine(char* line)
{
    const char* cursor = line;
    NodeSlots slots;
    CCirRecord* element = nullptr;
    if (const int rc = StartElement(*this, &cursor, kCompISwitch, 2, slots, &element); rc != kStatusOk)
        return rc;
    char word[100];
    ScanIdentifier(word, sizeof word, &cursor, 1);
    if (!word[0])
        return ReportElementError(this, element, kMsgMissingWSource);
    element->SetAttrValue(CirAttr(kAttrRef), word);
    ScanIdentifier(word, sizeof word, &cursor, 1);
    if (!word[0])
        return ReportElementError(this, element, kMsgMissingModelName, slots.slots[0]);
    element->SetAttrValue(CirAttr(kAttrModel), word);
    // The initial state, ON or OFF, as on an S line (the switch's expander reads it).
    const char* after = cursor;
    ScanIdentifier(word, sizeof word, &after, 1);
    if (strcasecmp(word, "ON") == 0 || strcasecmp(word, "OFF") == 0) {
        element->SetAttrValue(CirAttr(kAttrValue), word);
        cursor = after;
    }
    return CheckNoExtraText(cursor, element);
}

int CThread::AddCouplingLine(char* line)
{
    const char* cursor = line;
    NodeSlots slots;
    CCirRecord* element = nullptr;
    if (const int rc = StartElement(*this, &cursor, kCompCoupling, 0, slots, &element); rc != kStatusOk)
        return rc;
    // The coupled inductors (words that begin with L), the coupling factor and an optional core model.
    ReadCouplingLine(element, cursor);
    return kStatusOk;
}
