#include "circuit/part_names.h"

#include "cirdata/circuit_records.h"
#include "netlist/node_numbering.h"
#include "components/comp_def.h"
#include "components/comp_kind_rows.h"
#include "components/comp_kind_table.h"
#include "netlist/run_object.h"
#include "netlist/subckt_lookup.h"
#include "support/list_records.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kKindDigitalSwitch = 128;
constexpr int kKindSpstSwitch = 137;
constexpr int kKindSpdtSwitch = 138;
constexpr int kKindDpstSwitch = 139;
constexpr int kKindMeter = 142;
constexpr int kKindBar = 143;
constexpr int kKindRelay = 144;
constexpr int kKindWavSource = 154;
constexpr int kKindLoopGainProbe = 155;

constexpr int kAttrTimingModel = 6;
constexpr int kAttrPowerNode = 10;
constexpr int kAttrGroundNode = 11;
constexpr int kAttrFormat = 12;
constexpr int kAttrCost = 60;
constexpr int kAttrPower = 59;
constexpr int kAttrDerivative = 86;

constexpr size_t kMaxFormatPins = 512;
constexpr int kMaxCountedDigits = 9;   // counters stay far from overflowing

bool IsWordPrefix(const char* prefix)
{
    return std::strlen(prefix) > 1;
}

// The counter of a class; null for an index that names none.
int* ClassCounter(CPartNameCounters& counters, int index)
{
    return index >= 0 && index < kPartNameClasses ? &counters.highest[static_cast<size_t>(index)] : nullptr;
}

// The class of a single-character prefix or name start: A to Z, then "[" and "\" (the word and bus
// classes follow Z in the character set); -1 for any other character.
int CharacterClass(char c)
{
    const int index = std::toupper(static_cast<unsigned char>(c)) - 'A';
    return index >= 0 && index < kPartNameClasses ? index : -1;
}

// The model attribute of the kind: TIMING MODEL for the digital primitives (the interfaces N and O
// keep MODEL), MODEL for every other kind.
int ModelAttribute(int kind)
{
    const bool digital = CompKindInfo(kind).digitalClass == 1 && kind != kCompKindDigitalInput && kind != kCompKindDigitalOutput;
    return digital ? kAttrTimingModel : kAttrModel;
}

// The fixed default values by attribute: for every kind, or only for the one kind named.
constexpr int kAnyKind = -1;
struct CDefaultValue {
    int id;
    int kind;
    const char* value;
};
constexpr CDefaultValue kDefaultValues[] = {
    {62, kAnyKind, "1"},           // TURN-ON VOLTAGES
    {71, kAnyKind, "1"},           // RPSPV
    {78, kAnyKind, "1"},           // RMOTOR
    {79, kAnyKind, "1"},           // LMOTOR
    {81, kAnyKind, "1"},           // ELAPSED_SCALE
    {82, kAnyKind, "1"},           // INCREMENT
    {88, kAnyKind, "1"},           // REPEAT
    {97, kAnyKind, "1"},           // ENABLE_EXPR
    {kAttrOnState, kAnyKind, "High"},
    {64, kKindMeter, "10"},        // HIGH
    {64, kKindBar, "10"},
    {65, kKindMeter, "0"},         // LOW
    {65, kKindBar, "0"},
    {8, kAnyKind, "0"},            // MNTYMXDLY
    {9, kAnyKind, "0"},            // IO_LEVEL
    {14, kAnyKind, "0"},           // TIMESTEP
    {83, kAnyKind, "0"},           // INITIAL
    {84, kAnyKind, "0"},           // MIN
    {107, kAnyKind, "0"},          // CHANNEL
    {66, kKindRelay, "100m"},      // LIN
    {67, kKindRelay, "10m"},       // ION
    {68, kKindRelay, "9m"},        // IOFF
    {kAttrRon, kAnyKind, "1m"},
    {kAttrRoff, kAnyKind, "1e15"},
    {74, kKindWavSource, "1"},     // SCALE
    {74, kAnyKind, "None"},
    {75, kAnyKind, "On"},          // AUTOSCALE
    {85, kAnyKind, "1e9"},         // MAX
    {91, kAnyKind, "100"},         // RIN
    {92, kAnyKind, "No"},          // BIDIRECTIONAL
    {130, kAnyKind, "No"},         // SMOOTHING
    {kAttrDataPoints, kAnyKind, "8192"},
    {kAttrTmaxConvolution, kAnyKind, ""},
    {131, kAnyKind, ".1"},         // FRACTION
    // COLOR and COLOR_REF would take the first entry of the LED colour list, which this program
    // does not keep: they get the value of their slot.
};

// The values some kinds give their attributes over those of the slots.
struct CKindAttrDefault {
    int kind;
    int id;
    const char* value;
};
const CKindAttrDefault kKindAttrDefaults[] = {
    {kCompNFI, kAttrDerivative, "Default"},
    {kCompNFV, kAttrDerivative, "Default"},
    {kKindDigitalSwitch, kAttrState, "1"},
    {kKindSpstSwitch, kAttrState, "Open"},
    {kKindDpstSwitch, kAttrState, "Open"},
    {kKindSpdtSwitch, kAttrState, "Up"},
    {kKindMeter, kAttrAnalogOrDigital, "Digital"},
    {kKindMeter, kAttrAmpsOrVolts, "Volts"},
};

// The default value of the attribute in a slot of the kind's row; the first slot takes the given
// value unless the attribute has a value of its own.
std::string DefaultAttrValue(int id, bool firstSlot, const CCompDef& definition, const CDefaultAttrPresets& presets)
{
    const int kind = definition.compKind;
    const auto given = [](const char* text, const char* fallback) { return std::string(text ? text : fallback); };
    switch (id) {
    case kAttrModel:
    case kAttrTimingModel: return given(presets.model, "");
    case kAttrName: return definition.name;
    case kAttrIoModel: return given(presets.ioModel, "IO_STD");
    case kAttrPowerNode: return given(presets.power, "$G_DPWR");
    case kAttrGroundNode: return given(presets.ground, "$G_DGND");
    case kAttrFile:
        if (kind == kKindRowMacro)
            return definition.name;
        break;
    case kAttrFormat:
        if (kind == kKindRowStim)
            return std::string(std::min(definition.pins.size(), kMaxFormatPins), '1');
        break;
    default:
        for (const CDefaultValue& fixed : kDefaultValues)
            if (fixed.id == id && (fixed.kind == kAnyKind || fixed.kind == kind))
                return fixed.value;
        break;
    }
    return firstSlot ? given(presets.value, "") : std::string();
}

std::string CostText(double value)
{
    if (value == 0.0)
        return "";
    char text[40];
    std::snprintf(text, sizeof text, "%.8g", value);
    return text;
}

} // namespace

std::string NextDefaultPartName(CPartNameCounters& counters, int compKind)
{
    const char* prefix = CompKindInfo(compKind).prefix;
    if (IsWordPrefix(prefix))
        return prefix + std::to_string(++counters.highest[kPartNameClassWord]);
    const int letter = CharacterClass(prefix[0]);
    if (prefix[0] == ' ' || prefix[0] == '\0' || letter < 0)
        return "Part" + std::to_string(++counters.highest[kPartNameClassWord]);
    int& counter = *ClassCounter(counters, letter);
    if (compKind == kCompKindTie)
        return prefix + std::to_string(counter ? counter : 1);
    return prefix + std::to_string(++counter);
}

std::string NextBusName(CPartNameCounters& counters)
{
    return "Bus" + std::to_string(++counters.highest[kPartNameClassBus]);
}

void CountPartName(CPartNameCounters& counters, const std::string& name, int compKind, bool isBus)
{
    if (name.empty())
        return;
    int index = kPartNameClassBus;
    if (!isBus)
        index = name[0] == ' ' || IsWordPrefix(CompKindInfo(compKind).prefix) ? kPartNameClassWord : CharacterClass(name[0]);
    int* counter = ClassCounter(counters, index);
    size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits])))
        ++digits;
    if (!counter || digits == 0)
        return;
    const size_t first = name.find_first_not_of('0', name.size() - digits);
    if (first != std::string::npos && name.size() - first > static_cast<size_t>(kMaxCountedDigits))
        return;
    const int number = first == std::string::npos ? 0 : std::stoi(name.substr(first));
    *counter = std::max(*counter, number);
}

// ---- the run object's part names ----

std::string MakeDefaultPartName(CThread& run, int section, int compKind)
{
    CCirSection* record = run.Circuit().GetSection(section);
    CPartNameCounters scratch;
    return NextDefaultPartName(record ? record->partNames : scratch, compKind);
}

std::string MakeBusName(CThread& run, int section)
{
    CCirSection* record = run.Circuit().GetSection(section);
    CPartNameCounters scratch;
    return NextBusName(record ? record->partNames : scratch);
}

CCirAttrValue* AssignDefaultPartName(CThread& run, CCirRecord* component)
{
    if (!component)
        return nullptr;
    const std::string name =
        component->compDef ? MakeDefaultPartName(run, component->section, component->compDef->compKind) : std::string();
    CCirAttrValue* part = run.Circuit().SetObjectAttr(component, CirAttr(kAttrPart), name.c_str(), true);
    part->flags = kAttrShowsValue;
    return part;
}

void CountPartName(CThread& run, const CCirRecord* object)
{
    if (!object || (object->kind != kObjComponent && object->kind != kObjBus))
        return;
    CCirSection* section = run.Circuit().GetSection(object->section);
    if (!section)
        return;
    const int kind = object->compDef ? object->compDef->compKind : object->compKind;
    ::CountPartName(section->partNames, object->GetAttrValue(CirAttr(kAttrPart)), kind, object->kind == kObjBus);
}

void ClearPartNameCounters(CThread& run, int section)
{
    if (CCirSection* record = run.Circuit().GetSection(section))
        record->partNames.Clear();
}

void RecountPartNames(CThread& run, int section)
{
    if (section < 0)
        for (CCirSection& record : run.Circuit().sections)
            record.partNames.Clear();
    else
        ClearPartNameCounters(run, section);
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (object->level == 1 && (section < 0 || object->section == section))
            CountPartName(run, object);
    }
}

// ---- the run object's default attributes ----

void AddDefaultAttrs(CThread& run, CCirRecord* component, const CDefaultAttrPresets& presets, int mode, bool always)
{
    if (!component || !component->compDef)
        return;
    const CCompDef& definition = *component->compDef;
    const int kind = definition.compKind;
    if (kind == kCompKindJumper)
        return;
    const auto set = [&](int id, const std::string& value) {
        return run.Circuit().SetObjectAttr(component, CirAttr(id), value.c_str(), true);
    };
    if (kind != kCompKindGround && kind != kKindRowBlank && !component->FindAttr(CirAttr(kAttrPart)))
        set(kAttrPart, "");
    const CDefaultAttrIds& ids = CompKindInfo(kind).defaultAttrs;
    const auto firstId = std::find_if(ids.begin(), ids.end(), [](int id) { return id != 0; });
    for (size_t slot = 0; slot < ids.size(); ++slot)
        if (ids[slot] != 0)
            set(ids[slot], DefaultAttrValue(ids[slot], slot == 0, definition, presets));
    if (const CCompDef* preset = presets.preset) {
        const auto show = [component](int id) {
            if (CCirAttrValue* attr = component->FindAttr(CirAttr(id)))
                attr->flags |= kAttrShowsValue;
        };
        if (preset->mask & kCompMaskShowModel)
            show(ModelAttribute(kind));
        if ((preset->mask & kCompMaskShowValue) && firstId != ids.end())
            show(*firstId);
        if (kind == kKindRowBlank)
            for (const int id : ids)
                if (id != 0)
                    show(id);
    }
    if (always || run.documentWindow) {
        // Here the part would get its package from the package libraries, unless mode bit 0 keeps
        // the one it has (bit 1: from a part of the same definition). This program loads no
        // package library, so the part keeps its PACKAGE, GATE and COMPNAME as they are.
        static_cast<void>(mode);
        if (kind != kCompKindGround && kind != kCompKindTie && kind != kKindRowBlank && kind != kKindLoopGainProbe) {
            set(kAttrCost, presets.preset ? CostText(presets.preset->cost) : "");
            set(kAttrPower, presets.preset ? CostText(presets.preset->power) : "");
        }
        set(kAttrShapeGroup, "Default");
    }
    for (const CKindAttrDefault& fixed : kKindAttrDefaults)
        if (fixed.kind == kind)
            set(fixed.id, fixed.value);
}

std::string DefaultAttrValueOnRead(const CCirRecord& component, int id)
{
    if (!component.compDef || component.compDef->compKind == kCompKindJumper || id == 0)
        return {};
    const CCompDef& definition = *component.compDef;
    std::string value;
    const CDefaultAttrIds& ids = CompKindInfo(definition.compKind).defaultAttrs;
    for (auto slot = ids.begin(); slot != ids.end(); ++slot)
        if (*slot == id)
            value = DefaultAttrValue(id, slot == ids.begin(), definition, CDefaultAttrPresets{});
    for (const CKindAttrDefault& fixed : kKindAttrDefaults)
        if (fixed.kind == definition.compKind && fixed.id == id)
            value = fixed.value;
    return value;
}

void AddDefaultAttrsPlain(CThread& run, CCirRecord* component)
{
    AddDefaultAttrs(run, component, CDefaultAttrPresets{}, 0, true);
}

void AddDefaultAttrsForRead(CThread& run, CCirRecord* component, int mode)
{
    AddDefaultAttrs(run, component, CDefaultAttrPresets{}, mode, false);
}
