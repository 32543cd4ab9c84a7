// The digital primitives of a schematic: each drawn part of a digital kind gets the definition a U
// line of the same primitive would get (its type, the numbers of its parentheses, its pin count),
// so that the node classes, the interfaces and the digital side's set-up take drawn parts and U
// lines along one path.
#include "netlist/digital_primitives.h"

#include "components/comp_def.h"
#include "components/comp_kind_table.h"
#include "netlist/define_table.h"
#include "netlist/element_lines.h"
#include "netlist/generation_steps.h"
#include "netlist/run_object.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <cctype>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kAttrFormat = 12;
constexpr int kAttrCommand = 13;
constexpr int kAttrPinNames = 189;   // LOGICEXP, PINDLY, CONSTRAINT: the pins' names, blank-separated
constexpr int kAttrMntymxdly = 8;
constexpr int kAttrIoLevel = 9;
constexpr int kAttrTimestep = 14;
constexpr int kAttrLogic = 15;
constexpr int kAttrPinDelay = 16;
constexpr int kAttrConstraint = 17;

constexpr int kKindAdc = 56;
constexpr int kKindDac = 57;
constexpr int kKindRom = 113;
constexpr int kKindRam = 114;
constexpr int kKindStim = 117;
constexpr int kKindLogicExp = 120;
constexpr int kKindPinDelay = 121;
constexpr int kKindConstraint = 122;
constexpr int kKindFileStim = 124;
constexpr int kKindDigitalSwitch = 128;
constexpr int kKindDigitalState = 130;

bool IsAndOr(int kind) { return kind >= 74 && kind <= 77; }
bool IsGateWithInputCount(int kind) { return (kind >= 60 && kind <= 63) || (kind >= 80 && kind <= 83); }
bool IsFlipFlop(int kind) { return kind >= 94 && kind <= 97; }
bool IsPla(int kind) { return kind >= 101 && kind <= 112; }

// The order the expression primitives' pins must keep: LOGICEXP inputs then outputs, PINDLY inputs,
// enables, references then outputs (as many as inputs), CONSTRAINT inputs only. The counts by class
// letter; false when a letter is out of its place.
bool CountOwnPins(const CCompDef& definition, int kind, std::vector<int32_t>& counts)
{
    const std::string order = kind == kKindLogicExp ? "io" : kind == kKindPinDelay ? "iero" : "i";
    std::vector<int32_t> byClass(order.size(), 0);
    size_t place = 0;
    for (const CCompDef::Pin& pin : definition.pins) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(pin.classLetter)));
        const size_t at = order.find(letter);
        if (at == std::string::npos || at < place)
            return false;
        place = at;
        ++byClass[at];
    }
    if (kind == kKindPinDelay) {
        if (byClass[0] < 1 || byClass[3] != byClass[0])
            return false;
        counts = {byClass[0], byClass[1], byClass[2]};
    } else if (kind == kKindLogicExp) {
        if (byClass[0] < 1 || byClass[1] < 1)
            return false;
        counts = {byClass[0], byClass[1]};
    } else {
        counts = {static_cast<int32_t>(definition.pins.size())};
    }
    return true;
}

std::string UpperText(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void SetTemporary(CCirRecord& element, int id, const std::string& value)
{
    element.SetAttrValue(CirAttr(id), value).flags |= kAttrTemporary;
}

} // namespace

std::string DigitalPrimitiveTypeOfKind(int kind)
{
    if (kind == kKindRom)
        return "ROM";
    if (kind == kKindRam)
        return "RAM";
    // The switch and the fixed state are one-pin stimuli.
    if (kind == kKindDigitalSwitch || kind == kKindDigitalState)
        return "STIM";
    return CompKindInfo(kind).name;
}

bool IsDrawnDigitalPrimitive(const CCirRecord& element)
{
    return element.compKind > 0 && IsCompKindRow(element.compKind) && CompKindInfo(element.compKind).digitalClass == 1 &&
           element.compKind != kCompKindDigitalInput && element.compKind != kCompKindDigitalOutput;
}

int TakeDrawnDigitalParts(CThread& run)
{
    // A refused part is reported and the walk goes on, so that every refused part has its message.
    int result = kStatusOk;
    for (CLinkNode* link = run.Circuit().objectList.head; link; link = link->next) {
        CCirRecord* element = ObjectOfNode(link);
        if (!element || element->kind != kObjComponent ||
            !run.IsObjectActive(*element, run.runSection) || element->madeByNetlist ||
            !IsDrawnDigitalPrimitive(*element) || !element->compDef)
            continue;
        if (element->level == 1 && run.runSection >= 0 && element->section != run.runSection)
            continue;
        const int kind = element->compKind;
        const CCompKindInfo& info = CompKindInfo(kind);
        const CCompDef& compDef = *element->compDef;
        const int pins = static_cast<int>(element->pins.size());
        // A gate array's definition has no pins of its own: it stands for no gate the set-up could
        // build, and is refused rather than dropped.
        if (info.layoutBits & kLayoutArrayForm) {
            result = ReportElementError(&run, element, kMsgPrimitiveNotSimulated, info.name);
            continue;
        }
        std::vector<int32_t> params;
        if (kind == kKindAdc || kind == kKindDac || IsGateWithInputCount(kind)) {
            params = {compDef.data1};
        } else if (IsAndOr(kind)) {
            const int group = compDef.data1 > 0 ? compDef.data1 : 1;
            params = {group, (pins - 1) / group};
        } else if (IsPla(kind)) {
            params = {compDef.data1, compDef.data2};
        } else if (kind == kKindStim || kind == kKindFileStim || kind == kKindDigitalSwitch ||
                   kind == kKindDigitalState) {
            params = {pins};
        } else if (kind == kKindLogicExp || kind == kKindPinDelay || kind == kKindConstraint) {
            if (!CountOwnPins(compDef, kind, params)) {
                result = ReportElementError(&run, element, kMsgDigitalPinOrder, info.name);
                continue;
            }
            std::string names;
            for (const CCompDef::Pin& pin : compDef.pins)
                names += (names.empty() ? "" : " ") + UpperText(pin.name);
            SetTemporary(*element, kAttrPinNames, names);
        } else if (IsFlipFlop(kind)) {
            params = {};
        }
        // The switch drives its STATE, the fixed state its VALUE, from the start of the run.
        if (kind == kKindDigitalSwitch || kind == kKindDigitalState) {
            std::string value;
            const int attribute = kind == kKindDigitalSwitch ? kAttrState : kAttrValue;
            if (const int status = DigitalAttrText(run, *element, attribute, value))
                return status;
            value = UpperText(value.empty() ? std::string("0") : value);
            SetTemporary(*element, kAttrFormat, "1");
            SetTemporary(*element, kAttrCommand, "0 " + value);
        }
        CDigitalDef definition{DigitalPrimitiveTypeOfKind(kind), params, pins, element->compDef, true};
        bool found = false;
        for (CDigitalDef& existing : run.digitalDefs)
            if (existing.compDef == element->compDef) {
                existing = definition;
                found = true;
            }
        if (!found) {
            try {
                run.digitalDefs.push_back(std::move(definition));
            } catch (const std::bad_alloc&) {
                return kStatusOutOfMemory;
            }
        }
    }
    return result;
}

int DigitalAttrText(CThread& run, CCirRecord& element, int attributeId, std::string& text)
{
    text = element.GetAttrValue(CirAttr(attributeId));
    if (text.empty() || !IsDrawnDigitalPrimitive(element) || element.madeByNetlist || !run.RunDefineTable())
        return kStatusOk;
    const bool expression = attributeId == kAttrLogic || attributeId == kAttrPinDelay || attributeId == kAttrConstraint;
    const bool number = attributeId == kAttrMntymxdly || attributeId == kAttrIoLevel || attributeId == kAttrTimestep;
    const bool slashes = run.slashInNames;
    if (expression)
        run.slashInNames = true;
    int status = kStatusOk;
    char* expanded = number ? run.ExpandAttribute(&element, attributeId, &status)
                            : run.ExpandAttributeText(&element, attributeId, &status);
    run.slashInNames = slashes;
    if (status == kStatusOk)
        text = expanded;
    str_free(&expanded);
    return status;
}
