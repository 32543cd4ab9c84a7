// Analog-digital interfaces and node classes: the splitting of mixed nodes and the renumbering of
// every node within its class.
#include "netlist/node_classes.h"

#include "components/comp_kind_rows.h"
#include "components/comp_kind_table.h"
#include "models/model_types.h"
#include "netlist/device_elements.h"
#include "netlist/digital_primitives.h"
#include "netlist/node_groups.h"
#include "netlist/node_lookup.h"
#include "netlist/run_object.h"
#include "netlist/subckt_lookup.h"
#include "support/bounded_text.h"
#include "support/owned_string.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

constexpr int kMsgDigitalPowerOnAnalog = 10912;   // "%E%s can't be connected to an analog device."
constexpr int kMsgMissingPowerNode = 10915;        // "%EMissing PWR node in part."
constexpr int kMsgMissingGroundNode = 10920;       // "%EMissing GND node in part."
constexpr int kMsgLabelTooLong = 10928;            // "%ELabel name too long '%s'."
constexpr int kMsgAnalogWhereDigital = 10932;
constexpr int kMsgDigitalWhereAnalog = 10933;
constexpr int kStatusScanInterfaces = 17907;       // "Scan for AtoD interface."
constexpr int kStatusRemapping = 17904;            // "Remapping nodes."

constexpr int kAttrIoLevel = 9;        // "IO_LEVEL"
constexpr int kAttrPowerNode = 10;     // "POWER NODE"
constexpr int kAttrGroundNode = 11;    // "GROUND NODE"
constexpr size_t kLongestInterfaceName = 195;

constexpr const char* kDigitalPowerNames[] = {"$D_HI", "$D_LO", "$D_X"};
constexpr size_t kLongestPowerName = 5;   // of those and "$D_NC"

bool IsInstance(const CCirRecord* element)
{
    return element->compKind == kCompKindMacro || element->compKind == kCompKindSubckt;
}

// The element takes part in the netlist; while translating only the circuit's own elements count.
bool IsActive(const CThread& run, const CCirRecord* element)
{
    if (!element || element->kind != kObjComponent || element->disabled || (element->flags & 0x200))
        return false;
    return !run.netlistForTranslation || element->level == 1;
}

// Visits the run's active elements but the macro and subcircuit instances (the devices' elements),
// in list order: a hierarchy's calls, which outnumber its devices, are not walked (the run's
// device elements, netlist/device_elements.h).
template <typename Visit>
void ForEachActiveDevice(CThread& run, Visit&& visit)
{
    CDeviceElementsKeeping keeping(run.deviceElements);
    for (CCirRecord* element : keeping.Elements().Of(run.Circuit().objectList))
        if (IsActive(run, element))
            visit(element);
}

// The devices' elements of the run in list order (ForEachActiveDevice).
std::vector<CCirRecord*> ActiveDevices(CThread& run)
{
    std::vector<CCirRecord*> devices;
    ForEachActiveDevice(run, [&](CCirRecord* element) { devices.push_back(element); });
    return devices;
}

// The element's NAME is the name, in any case.
bool NameAttrIs(const CCirRecord& element, const std::string& name)
{
    const CCirAttrValue* entry = element.FindAttr(CirAttr(kAttrName));
    return strcasecmp(entry ? entry->value.c_str() : "", name.c_str()) == 0;
}

int EntryNumber(const CThread& run, int entry)
{
    return entry < 0 ? -1 : run.nodes.entries[static_cast<size_t>(entry)].number;
}

// The status line of a pass: its text from the message table.
void ShowPassStatus(CThread& run, int id)
{
    char text[100];
    GetResString(text, sizeof text, id);
    run.StatusMessage(2, "%s", text);
}

int ShowOutOfMemory(CThread& run)
{
    WaitDialog(&run, 0, "dE", nullptr, kStatusOutOfMemory);
    return kStatusAlreadyReported;
}

// The resolver that reads the part's "UIO" model from the run's model lists.
int ResolveFromModels(CThread* run, CCirRecord* part, int ioLevel, CInterfaceModel& model)
{
    int status = kStatusOk;
    const int index = run->FindComponentModel(part, CirAttr(kAttrIoModel), kModelUio, &status);
    if (status)
        return status;
    CModel* resolved = run->ResolveModelDefault(part, kModelUio, index, &status);
    if (!resolved)
        return status ? status : kStatusAlreadyReported;
    auto text = [&](size_t i) { return i < resolved->texts.size() ? resolved->texts[i] : std::string(); };
    auto value = [&](size_t i) { return i < resolved->values.size() ? resolved->values[i] : 0.0; };
    // Record order of the UIO type: INLD, OUTLD, DRVH, DRVL, then ATODn/DTOAn pairs, DIGPOWER at 20.
    const size_t level = static_cast<size_t>(std::clamp(ioLevel, 1, 4));
    model.inputLoad = value(0);
    model.outputLoad = value(1);
    model.drvh = value(2);
    model.drvl = value(3);
    model.atod = text(4 + 2 * (level - 1));
    model.dtoa = text(5 + 2 * (level - 1));
    model.digpower = text(20);
    // The complete model stays in the run's list: the model lists hand the same record to every
    // later part that names the model, so it must outlive this instance.
    return kStatusOk;
}

InterfaceModelResolver g_resolver = nullptr;

int ResolveInterfaceModel(CThread* run, CCirRecord* part, int ioLevel, CInterfaceModel& model)
{
    return (g_resolver ? g_resolver : ResolveFromModels)(run, part, ioLevel, model);
}

// A new element of kind 49 at the level with a generated definition of its own and pinCount pins.
CCirRecord* NewInterfaceInstance(CThread& run, int level, int pinCount, int* status)
{
    const int savedLevel = run.currentLevel;
    run.currentLevel = level;
    CCirRecord* element = nullptr;
    *status = run.NewNetlistElement("", kCompKindSubckt, &element);
    run.currentLevel = savedLevel;
    if (*status)
        return nullptr;
    CCompDef* definition = run.NewNetlistCompDef(kCompKindSubckt);
    if (!definition) {
        *status = kStatusAlreadyReported;
        return nullptr;
    }
    definition->pinCount = pinCount;
    element->compDef = definition;
    element->pins.assign(static_cast<size_t>(pinCount), CElementPin{});
    element->origin.Set(7, level, 0, 0, -1);
    element->SetAttrValue(CirAttr(kAttrPart), definition->name);
    return element;
}

void BindPin(CThread& run, CCirRecord* element, int pin, int entry)
{
    CElementPin& bound = element->pins[static_cast<size_t>(pin)];
    bound.nodeIndex = entry;
    bound.nodeNumber = -1;
    bound.node = run.nodes.entries[static_cast<size_t>(entry)].Name();
}

// Enters a node name at the level; the entry index, or -1 with *status set.
int EnterNode(CThread& run, const std::string& name, int level, int* status)
{
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int entry = -1;
    *status = run.AddNode(nullptr, buffer.data(), &entry, level, -1, 0, 0, 0);
    return entry;
}

// The interface instance's "PARAMS:" text. While translating, only the parameters that the
// interface subcircuit's own list declares are written.
std::string InterfaceParams(CThread& run, CCirRecord* instance, double capacitance, const CInterfaceModel& model)
{
    char text[200];
    if (!run.netlistForTranslation) {
        str_nprintf(text, sizeof text, "CAPACITANCE=%g DRVH=%g DRVL=%g", capacitance, model.drvh, model.drvl);
        return text;
    }
    int encrypted = 0;
    char* list = run.FindSubcktDefinition(instance, kAttrParams, &encrypted, nullptr, false);
    std::string params;
    const struct {
        const char* name;
        double value;
    } items[] = {{"CAPACITANCE", capacitance}, {"DRVH", model.drvh}, {"DRVL", model.drvl}};
    for (const auto& item : items) {
        if (!list || !ParamListHasName(list, item.name))
            continue;
        str_nprintf(text, sizeof text, " %s=%g", item.name, item.value);
        params += text;
    }
    str_free(&list);
    const size_t first = params.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : params.substr(first);
}

} // namespace

InterfaceModelResolver SetInterfaceModelResolver(InterfaceModelResolver resolver)
{
    InterfaceModelResolver previous = g_resolver;
    g_resolver = resolver;
    return previous;
}

int ParamListHasName(const char* list, const char* name)
{
    if (!list || !name || !*name)
        return 0;
    const size_t length = std::strlen(name);
    for (const char* at = list; (at = strcasestr(at, name)) != nullptr; ++at) {
        const bool startsWord = at != list && (at[-1] == ' ' || at[-1] == ':');
        const char after = at[length];
        if (startsWord && (after == ' ' || after == '=' || after == ';' || after == '\0'))
            return 1;
    }
    return 0;
}

int IsDigitalPin(const CThread& run, const CCirRecord* element, int pin)
{
    if (!element)
        return 0;
    // Interface lines: the analog nodes first, the digital net last.
    if (element->compKind == kCompKindDigitalInput)
        return pin >= 3 ? 1 : 0;
    if (element->compKind == kCompKindDigitalOutput)
        return pin >= 2 ? 1 : 0;
    // The converters' first three pins (output or input, reference, ground) are analog.
    if (const CDigitalDef* definition = run.DigitalDefOf(element))
        return definition->type == "DAC" || definition->type == "ADC" ? (pin >= 3 ? 1 : 0) : 1;
    const int kind = element->compKind;
    if (kind == 56 || kind == 57)
        return pin >= 3 ? 1 : 0;
    return CompKindPinDomain(kind) == 1 ? 1 : 0;
}

int DigitalInputPinCount(const CThread& run, const CCirRecord* element)
{
    const CDigitalDef* definition = run.DigitalDefOf(element);
    const int pins = element ? static_cast<int>(element->pins.size()) : 0;
    if (!definition)
        return pins;   // no known outputs: every pin reads its node
    const CDigitalPrimitive* row = FindDigitalPrimitive(definition->type.c_str());
    if (!row)
        return pins;
    const std::vector<int32_t>& p = definition->params;
    const int p1 = p.size() > 0 ? p[0] : 0;
    const int p2 = p.size() > 1 ? p[1] : 0;
    const int p3 = p.size() > 2 ? p[2] : 0;
    const int inputs = row->inputsPerGate ? row->inputsPerGate : p1;
    const std::string type = definition->type;
    switch (row->layout) {
    case PrimitiveLayout::kLogicExpression:
        return p1;
    case PrimitiveLayout::kPinDelay:
        return p1 + p2 + p3;
    case PrimitiveLayout::kConstraint:
        return pins;
    case PrimitiveLayout::kPerElement:
        return 0;
    case PrimitiveLayout::kFlipFlop:
        return pins - 2;
    case PrimitiveLayout::kAndOr:
        return pins - 1;
    default:
        break;
    }
    if (type == "STIM" || type == "FSTIM")
        return 0;
    // A DAC reads all its digital pins; an ADC reads its convert pin (the fourth) and drives the rest.
    if (type == "DAC")
        return pins;
    if (type == "ADC")
        return 4;
    if (type.rfind("PL", 0) == 0)
        return p1;
    // Gates, buffers and tri-state gates (whose enable is an input too): the last pin drives.
    return std::max(0, std::min(pins - 1, inputs + row->fixedPins - 1));
}

// ---- The node-use table and the node groups ----

int CNodeUseTable::Build(CThread& run, const std::vector<CCirRecord*>& devices)
{
    try {
        uses.assign(static_cast<size_t>(CNodeGroups::CountNumbers(run)), {});
        for (CCirRecord* element : devices) {
            for (size_t pin = 0; pin < element->pins.size(); ++pin) {
                const int number = EntryNumber(run, run.PinNodeEntry(element, static_cast<int>(pin)));
                if (number >= 0 && static_cast<size_t>(number) < uses.size())
                    uses[static_cast<size_t>(number)].push_back({element, static_cast<int32_t>(pin)});
            }
        }
    } catch (const std::bad_alloc&) {
        uses.clear();
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int CNodeGroups::CountNumbers(const CThread& run)
{
    int highest = 0;
    for (int i = 0; i < run.nodes.count; ++i)
        highest = std::max(highest, run.nodes.entries[static_cast<size_t>(i)].number);
    return highest + 1;
}

int CNodeGroups::Build(const CThread& run)
{
    try {
        // Count each number's entries (the count of numbers found on the way, as CountNumbers
        // finds it: one walk over the entries less), make the counts where the lists begin, fill
        // each list in table order with its start moving to its end (the next list's start), and
        // move the starts back by one list.
        starts_.assign(2, 0);
        size_t highest = 0;
        for (int i = 0; i < run.nodes.count; ++i) {
            const int number = run.nodes.entries[static_cast<size_t>(i)].number;
            if (number < 0)
                continue;
            const size_t at = static_cast<size_t>(number);
            if (at + 1 >= starts_.size())
                starts_.resize(std::max(at + 2, 2 * starts_.size()), 0);
            ++starts_[at + 1];
            highest = std::max(highest, at);
        }
        starts_.resize(highest + 2);
        for (size_t number = 1; number < starts_.size(); ++number)
            starts_[number] += starts_[number - 1];
        entries_.resize(static_cast<size_t>(starts_.back()));
        for (int i = 0; i < run.nodes.count; ++i)
            if (const int number = run.nodes.entries[static_cast<size_t>(i)].number; number >= 0)
                entries_[static_cast<size_t>(starts_[static_cast<size_t>(number)]++)] = i;
        for (size_t number = starts_.size() - 1; number > 0; --number)
            starts_[number] = starts_[number - 1];
        starts_[0] = 0;
    } catch (const std::bad_alloc&) {
        starts_.clear();
        entries_.clear();
        return 0;
    }
    return 1;
}

// ---- Interfaces ----

int CThread::CreateInterfaceElements()
{
    ShowPassStatus(*this, kStatusScanInterfaces);
    CDeviceElementsKeeping keeping(deviceElements);   // the devices are listed once for the pass
    const int numbers = nodes.count == 0 ? 0 : CNodeGroups::CountNumbers(*this);
    if (numbers <= 1)
        return kStatusOk;
    std::vector<uint8_t> mask;
    std::vector<uint8_t> direction;
    try {
        mask.assign(static_cast<size_t>(numbers), 0);
        direction.assign(static_cast<size_t>(numbers), kInterfaceAtoD);
    } catch (const std::bad_alloc&) {
        return ShowOutOfMemory(*this);
    }
    ForEachActiveDevice(*this, [&](CCirRecord* element) {
        for (size_t pin = 0; pin < element->pins.size(); ++pin) {
            const int number = EntryNumber(*this, PinNodeEntry(element, static_cast<int>(pin)));
            if (number < 0 || number >= numbers)
                continue;
            const size_t at = static_cast<size_t>(number);
            if (!IsDigitalPin(*this, element, static_cast<int>(pin))) {
                mask[at] |= 1;
                continue;
            }
            if (static_cast<int>(pin) >= DigitalInputPinCount(*this, element))
                direction[at] = kInterfaceDtoA;
            // A digital pin on ground needs an interface even without an analog pin there.
            mask[at] |= number == 0 ? 3 : 2;
        }
    });
    // The devices and the pins of each node are listed only when a node needs its interface or its
    // message: an analog netlist of millions of pins lists none.
    CNodeUseTable uses;
    bool listed = false;
    const auto listUses = [&] {
        if (listed)
            return true;
        try {
            if (uses.Build(*this, ActiveDevices(*this)))
                return false;
        } catch (const std::bad_alloc&) {
            return false;
        }
        listed = true;
        return true;
    };
    for (int i = 0; i < nodes.count; ++i) {
        const CNodeEntry& entry = nodes.entries[static_cast<size_t>(i)];
        if (entry.number < 0 || static_cast<size_t>(entry.number) >= mask.size())
            continue;
        const size_t number = static_cast<size_t>(entry.number);
        // The names are compared only on an analog-only node (a hierarchy has an entry per pin), and
        // only those as short as these names that begin with '$' as every one of them does (the
        // length is the entry's own: a name inside a call is not read for it).
        const bool power = mask[number] == 1 && entry.NameLength() <= kLongestPowerName && entry.FirstChar() == '$' &&
                           (std::any_of(std::begin(kDigitalPowerNames), std::end(kDigitalPowerNames),
                                        [&](const char* name) { return entry.NameIs(name); }) ||
                            entry.NameIs("$D_NC"));
        if (power) {
            if (!listUses())
                return ShowOutOfMemory(*this);
            CCirRecord* element = uses.uses[number].empty() ? nullptr : uses.uses[number].front().element;
            WaitDialog(this, 0, "dNE", nullptr, element, kMsgDigitalPowerOnAnalog, entry.Name().c_str());
            return kStatusAlreadyReported;
        }
        if (mask[number] != 3)
            continue;
        if (!listUses())
            return ShowOutOfMemory(*this);
        // 'N1' (aka 'N1B','N1C') \n 'U1','U2'
        std::string description;
        int named = 0;
        for (int k = 0; k < nodes.count; ++k) {
            const CNodeEntry& other = nodes.entries[static_cast<size_t>(k)];
            if (other.number != entry.number)
                continue;
            description += (named == 0 ? "'" : named == 1 ? " (aka '" : ",'") + other.Name() + "'";
            ++named;
        }
        if (named > 1)
            description += ")";
        description += "\n";
        bool firstPart = true;
        for (const CNodeUseTable::CUse& use : uses.uses[number]) {
            if (!IsDigitalPin(*this, use.element, use.pin))
                continue;
            char* scoped = GetScopedPartName(use.element);
            description += std::string(firstPart ? "'" : ",'") + scoped + "'";
            if (scoped != EmptyString)
                str_free(&scoped);
            firstPart = false;
        }
        if (const int status = AddInterfaceAtNode(i, direction[number], description, uses))
            return status;
        mask[number] = 0;
    }
    return kStatusOk;
}

int CThread::AddInterfaceAtNode(int entryIndex, int interfaceDirection, std::string& description,
                                const CNodeUseTable& uses)
{
    const CNodeEntry entry = nodes.entries[static_cast<size_t>(entryIndex)];
    const std::string entryName = entry.Name();
    if (entryName.size() > kLongestInterfaceName) {
        WaitDialog(this, 0, "dE", nullptr, kMsgLabelTooLong, entryName.c_str());
        return kStatusAlreadyReported;
    }
    char name[kLongestInterfaceName + 8];
    str_ncpy(name, sizeof name, entry.level > 1 ? StripScopePrefix(entryName.c_str(), entry.level, true) : entryName.c_str());
    AppendInterfaceSuffix(name, sizeof name, interfaceDirection);

    const auto& onNode = uses.uses[static_cast<size_t>(entry.number)];
    for (const CNodeUseTable::CUse& use : onNode) {
        const int kind = use.element->compKind;
        if (kind != kCompKindDigitalInput && kind != kCompKindDigitalOutput)
            continue;
        const char* kindName = CompKindName(kind);
        if (!*kindName)
            kindName = kind == kCompKindDigitalInput ? "N" : "O";
        WaitDialog(this, 0, "dNE", nullptr, use.element,
                   IsDigitalPin(*this, use.element, use.pin) ? kMsgAnalogWhereDigital : kMsgDigitalWhereAnalog, kindName,
                   entryName.c_str());
        return kStatusAlreadyReported;
    }
    int interfaceEntry = -1;
    for (const CNodeUseTable::CUse& use : onNode) {
        if (!IsDigitalPin(*this, use.element, use.pin))
            continue;
        if (interfaceDirection == kInterfaceDtoA) {
            CCirAttrValue& marker = use.element->SetAttrValue(CirAttr(" ISDTOA "), "TRUE");
            marker.flags |= kAttrTemporary;
        }
        if (interfaceEntry >= 0) {
            BindPin(*this, use.element, use.pin, interfaceEntry);
            continue;
        }
        int status = kStatusOk;
        interfaceEntry = EnterNode(*this, name, entry.level, &status);
        if (status)
            return status;
        BindPin(*this, use.element, use.pin, interfaceEntry);
        description += "\n'" + nodes.entries[static_cast<size_t>(interfaceEntry)].Name() + "'";
        if (const int failed = AddInterfaceElement(use.element, interfaceEntry, entryIndex, interfaceDirection, description))
            return failed;
    }
    return kStatusOk;
}

int CThread::AddInterfaceElement(CCirRecord* part, int interfaceEntry, int analogEntry, int interfaceDirection,
                                 const std::string& description)
{
    if (IsInstance(part))
        return kStatusOk;
    std::string groundNode, powerNode, givenLevel;
    if (const int status = DigitalAttrText(*this, *part, kAttrGroundNode, groundNode))
        return status;
    if (const int status = DigitalAttrText(*this, *part, kAttrPowerNode, powerNode))
        return status;
    if (const int status = DigitalAttrText(*this, *part, kAttrIoLevel, givenLevel))
        return status;
    // A drawn primitive's empty POWER NODE and GROUND NODE are the digital supplies (a U line
    // always names its two).
    if (IsDrawnDigitalPrimitive(*part)) {
        if (TrimmedCopy(groundNode).empty())
            groundNode = "$G_DGND";
        if (TrimmedCopy(powerNode).empty())
            powerNode = "$G_DPWR";
    }
    if (groundNode.empty() || powerNode.empty()) {
        WaitDialog(this, 0, "dNE", nullptr, part, groundNode.empty() ? kMsgMissingGroundNode : kMsgMissingPowerNode);
        return kStatusAlreadyReported;
    }
    const int level = part->level;
    int status = kStatusOk;
    const int groundEntry = EnterNode(*this, groundNode, level, &status);
    if (status)
        return status;
    const int powerEntry = EnterNode(*this, powerNode, level, &status);
    if (status)
        return status;

    CCirRecord* instance = NewInterfaceInstance(*this, level, 4, &status);
    if (!instance)
        return status;
    try {
        instance->SetAttrValue(CirAttr("JUCTION"), description);
        const bool atod = interfaceDirection == kInterfaceAtoD;
        BindPin(*this, instance, atod ? 0 : 1, analogEntry);
        BindPin(*this, instance, atod ? 1 : 0, interfaceEntry);
        BindPin(*this, instance, 2, powerEntry);
        BindPin(*this, instance, 3, groundEntry);

        int ioLevel = options.digiolvl;
        if (!givenLevel.empty())
            ioLevel = std::atoi(givenLevel.c_str());
        ioLevel = std::clamp(ioLevel, 1, 4);
        CInterfaceModel model;
        if (const int failed = ResolveInterfaceModel(this, part, ioLevel, model))
            return failed;
        instance->SetAttrValue(CirAttr(kAttrName), atod ? model.atod : model.dtoa);
        const double capacitance = atod ? model.inputLoad : model.outputLoad;
        instance->SetAttrValue(CirAttr(kAttrParams), InterfaceParams(*this, instance, capacitance, model));

        // One power-supply instance per supply subcircuit.
        if (model.digpower.empty())
            return kStatusOk;
        for (CLinkNode* node = Circuit().objectList.head; node; node = node->next)
            if (const CCirRecord* element = ObjectOfNode(node);
                IsActive(*this, element) && element->compKind == kCompKindSubckt && NameAttrIs(*element, model.digpower))
                return kStatusOk;
        for (const std::string& added : addedPowerSupplies)
            if (strcasecmp(added.c_str(), model.digpower.c_str()) == 0)
                return kStatusOk;
        addedPowerSupplies.push_back(model.digpower);
        CCirRecord* supply = NewInterfaceInstance(*this, level, 1, &status);
        if (!supply)
            return status;
        BindPin(*this, supply, 0, 0);
        supply->SetAttrValue(CirAttr(kAttrName), model.digpower);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// ---- Node classes ----

namespace {

// A node number's first active device pin and, from its first unclassified entry on, the class
// and the new number its entries take: analog ones as the number, digital ones as its negative.
struct CNumberUse {
    static constexpr int32_t kUndecided = INT32_MIN;
    CCirRecord* element = nullptr;
    int32_t pin = 0;
    int32_t renumbered = kUndecided;
    bool Decided() const { return renumbered != kUndecided; }
    int32_t NodeClass() const { return renumbered < 0 ? kNodeDigital : kNodeAnalog; }
    int32_t Number() const { return renumbered < 0 ? -renumbered : renumbered; }
};
static_assert(sizeof(CNumberUse) <= 16, "a node number's first device pin and new number take the room the first pin alone took");

// An instance pin on a node no device pin touches joins ground, with every entry of its number
// that is unclassified too (an entry without a number has none, and every such entry is searched);
// then the entries still unclassified lose their numbers. The classified entries are renumbered
// already, and those whose new number is an unclassified one's old are passed over. False: out of
// memory.
bool JoinUnusedPinsToGround(CThread& run)
{
    CNodeTable& nodes = run.nodes;
    const size_t count = static_cast<size_t>(nodes.count);
    CNodeGroups groups;
    if (!groups.Build(run))
        return false;
    const auto joinGround = [&](size_t k) {
        if (nodes.entries[k].nodeClass == kNodeUnclassified) {
            nodes.entries[k].nodeClass = kNodeAnalog;
            nodes.entries[k].number = 0;
        }
    };
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
        CCirRecord* element = ObjectOfNode(node);
        if (!IsActive(run, element) || !IsInstance(element))
            continue;
        for (size_t pin = 0; pin < element->pins.size(); ++pin) {
            const int entry = run.PinNodeEntry(element, static_cast<int>(pin));
            if (entry < 0 || nodes.entries[static_cast<size_t>(entry)].nodeClass != kNodeUnclassified)
                continue;
            const int32_t old = nodes.entries[static_cast<size_t>(entry)].number;
            if (old >= 0 && static_cast<size_t>(old) < groups.Count()) {
                for (const int32_t other : groups.Of(static_cast<size_t>(old)))
                    joinGround(static_cast<size_t>(other));
                continue;
            }
            for (size_t k = 0; k < count; ++k)
                if (nodes.entries[k].number == old)
                    joinGround(k);
        }
    }
    for (size_t k = 0; k < count; ++k)
        if (nodes.entries[k].nodeClass == kNodeUnclassified)
            nodes.entries[k].number = 0;
    return true;
}

} // namespace

int CThread::RemapDigitalNodes()
{
    return RemapNodeClasses(false);
}

int CThread::RemapNodeClasses(bool allAnalog)
{
    if (netlistForTranslation)
        return kStatusOk;
    ShowPassStatus(*this, kStatusRemapping);
    analogNodeTotal = 0;
    digitalNodeTotal = 0;
    digitalHiNode = digitalLoNode = digitalXNode = -1;
    const size_t count = static_cast<size_t>(nodes.count);
    // The entries are renumbered where they stand, in one walk in table order: a number's class and
    // new number are decided at its first unclassified entry and taken by every further one. An
    // entry classified before keeps its class and loses its number. A hierarchy has a few entries
    // of every number (a call's pins and its .SUBCKT line's), so the work is by number, never by
    // lists of the entries.
    std::vector<CNumberUse> uses;
    std::vector<std::pair<size_t, int32_t>> waiting;   // classified before, met while its number was undecided
    try {
        uses.resize(static_cast<size_t>(std::max(nodes.highestNumber, 0)) + 1);
        ForEachActiveDevice(*this, [&](CCirRecord* element) {
            for (size_t pin = 0; pin < element->pins.size(); ++pin) {
                const int number = EntryNumber(*this, PinNodeEntry(element, static_cast<int>(pin)));
                if (number < 0)
                    continue;
                if (static_cast<size_t>(number) >= uses.size())
                    uses.resize(static_cast<size_t>(number) + 1);
                if (!uses[static_cast<size_t>(number)].element)
                    uses[static_cast<size_t>(number)] = {element, static_cast<int32_t>(pin)};
            }
        });
    } catch (const std::bad_alloc&) {
        return ShowOutOfMemory(*this);
    }
    // Any name of a digital node may be a fixed one: a schematic net is named by its number and by
    // the node-name texts drawn on it.
    const auto notePowerName = [&](const CNodeEntry& entry, int32_t assigned) {
        for (size_t p = 0; p < std::size(kDigitalPowerNames); ++p)
            if (entry.NameIs(kDigitalPowerNames[p]))
                (p == 0 ? digitalHiNode : p == 1 ? digitalLoNode : digitalXNode) = assigned;
    };
    bool unclassified = false;
    for (size_t k = 0; k < count; ++k) {
        CNodeEntry& entry = nodes.entries[k];
        const int32_t number = entry.number;
        CNumberUse* use = number >= 0 && static_cast<size_t>(number) < uses.size() ? &uses[static_cast<size_t>(number)] : nullptr;
        if (entry.nodeClass != kNodeUnclassified) {
            if (use && use->Decided() && use->NodeClass() == kNodeDigital) {
                notePowerName(entry, use->Number());
            } else if (use && !use->Decided()) {
                try {
                    waiting.emplace_back(k, number);
                } catch (const std::bad_alloc&) {
                    return ShowOutOfMemory(*this);
                }
            }
            entry.number = 0;
            continue;
        }
        if (!use || (!use->Decided() && !use->element && number != 0)) {
            unclassified = true;   // keeps its number until the instances' pins are joined to ground
            continue;
        }
        if (!use->Decided()) {
            const bool digital = number != 0 && !allAnalog && IsDigitalPin(*this, use->element, use->pin);
            use->renumbered = digital ? -++digitalNodeTotal : number != 0 ? ++analogNodeTotal : 0;
        }
        entry.nodeClass = use->NodeClass();
        entry.number = use->Number();
        if (entry.nodeClass == kNodeDigital)
            notePowerName(entry, entry.number);
    }
    for (const auto& [k, number] : waiting)
        if (const CNumberUse& use = uses[static_cast<size_t>(number)]; use.Decided() && use.NodeClass() == kNodeDigital)
            notePowerName(nodes.entries[k], use.Number());
    nodes.numbersMoved = 1;
    if (unclassified && !JoinUnusedPinsToGround(*this))
        return ShowOutOfMemory(*this);
    nodes.highestNumber = std::max(analogNodeTotal, digitalNodeTotal);
    try {
        SyncNodeNameTables();
    } catch (const std::bad_alloc&) {
        return ShowOutOfMemory(*this);
    }
    return kStatusOk;
}
