// Device quantities in expressions: finding the device a call names (by part name or between two
// nodes), terminal voltages, charges, capacitances, flux, inductance, powers and energies, the core
// functions of inductors and the device.variable values. Each closing step replaces the call's
// items ('(' , the arguments, ')') by items bound to the device's nodes, charge states or values;
// the device families say what they keep through the CDeviceInstance queries only.
#include "components/comp_kind_rows.h"
#include "components/comp_kind_table.h"
#include "components/comp_kinds.h"
#include "expr/device_kinds.h"
#include "models/kit_devices.h"
#include "models/device_output_names.h"
#include "models/device_support.h"
#include "expr/expr_scan.h"
#include "expr/expr_symbols.h"
#include "models/controlled_sources.h"
#include "models/model_parameters.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/core_devices.h"
#include "models/passive_devices.h"
#include "models/pulse_sine_sources.h"
#include "models/spice_sources.h"
#include "netlist/run_object.h"
#include "support/owned_string.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <strings.h>

namespace {

constexpr int kMsgNoTerminalTable = 29905;
constexpr int kMsgModelParameterNotGiven = 29966;
// "Global designators can only have references to a single type in the statement.\nText:\t%s"
constexpr int kMsgOneDesignatorKind = 10412;

uint32_t KindMask(int kind)
{
    return DeviceKindMask(kind);
}

bool IsBipolarKind(int kind)
{
    return (KindMask(kind) & kKindBipolar) != 0;
}

bool IsMosfetKind(int kind)
{
    return (KindMask(kind) & kKindMosfet) != 0;
}

bool IsTransistorKind(int kind)
{
    return (KindMask(kind) & (kKindBipolar | kKindMosfet | kKindJfet | kKindGaAsFet | kKindIgbt)) != 0;
}

// The terminal letters a transistor kind's voltage names may use.
const char* TerminalLetters(int kind)
{
    const uint32_t mask = KindMask(kind);
    if (mask & kKindBipolar)
        return "BCES";
    if (mask & kKindMosfet)
        return "GDSB";
    if (mask & (kKindJfet | kKindGaAsFet))
        return "GDS";
    if (mask & kKindIgbt)
        return "CGE";
    return "";
}

// The component kind of a device found between two nodes: its part's kind, else its family's.
int DeviceKind(const CDeviceInstance* device)
{
    if (const auto* part = dynamic_cast<const CCirRecord*>(device->component); part && part->compKind)
        return part->compKind;
    switch (device->family) {
    case kFamilyResistor:
        return kCompResistor;
    case kFamilyInductor:
        return kCompInductor;
    case kFamilyCapacitor:
        return kCompCapacitor;
    case kFamilyDiode:
        return kCompDiode;
    case kFamilyPulseSource:
        return kCompPulseSource;
    case kFamilySineSource:
        return kCompSineSource;
    case kFamilySpiceSource:
        return static_cast<const CSpiceSource*>(device)->voltage ? kCompVSpice : kCompISpice;
    default:
        return 0;
    }
}

// The model's LEVEL as messages show it; "UNDEFINED" when the model does not give it.
std::string LevelText(const CDeviceInstance* device)
{
    const CModel* model = device ? device->model : nullptr;
    if (!model)
        return "UNDEFINED";
    const int index = FindModelParameter(model->modelType, "LEVEL");
    if (index < 0 || static_cast<size_t>(index) >= model->values.size() ||
        static_cast<size_t>(index) >= model->given.size() || !model->given[static_cast<size_t>(index)])
        return "UNDEFINED";
    char text[40];
    std::snprintf(text, sizeof text, "%g", model->values[static_cast<size_t>(index)]);
    return text;
}

// A kind that has no terminal table (nor two terminals): reading ground in place of a voltage the
// device does not give would be a silent wrong value. 15055 after the message (quietly with
// quietDevices).
int NoTerminalTable(CExpr& compile, int kind, const char* itemText)
{
    if (compile.quietDevices)
        return kStatusAlreadyReported;
    return compile.ReportError(kMsgNoTerminalTable, DeviceKindName(kind), itemText);
}

// A terminal voltage named by a kind's table: the voltage of the first pin (TerminalNode letter)
// against the second, or against ground when there is none. A null name stands for every name the
// table does not list before it.
struct NamedTerminal {
    const char* name;
    char first;
    char second;
};

struct NamedTerminals {
    uint32_t kindBit;
    std::span<const NamedTerminal> names;
};

constexpr NamedTerminal kOpampTerminals[] = {{"VEE", 'E', 0}, {"VCC", 'C', 0},  {"VP", 'P', 0},
                                             {"VM", 'M', 0},  {"VOUT", 'O', 0}, {"VPM", 'P', 'M'}};
// Lossless and lossy lines: port A (A+ against A-) and port B, and each pin.
constexpr NamedTerminal kLineTerminals[] = {{"VA", '1', '2'}, {"VAP", '1', 0}, {"VAM", '2', 0},
                                            {"VB", '3', '4'}, {"VBP", '3', 0}, {"VBM", '4', 0}};
// The relay: VIN across its input pair, every other name across its output pair.
constexpr NamedTerminal kRelayTerminals[] = {{"VIN", '3', '4'}, {nullptr, '1', '2'}};
constexpr NamedTerminal kSpdtTerminals[] = {{"VAC", 'A', 'C'}, {"VBC", 'B', 'C'}};
constexpr NamedTerminal kDpstTerminals[] = {{"VAB", 'A', 'B'}, {"VCD", 'C', 'D'}};
constexpr NamedTerminal kTrafficLightTerminals[] = {{"VR", 'R', 0}, {"VY", 'Y', 0}, {"VG", 'G', 0}};

constexpr NamedTerminals kNamedTerminals[] = {
    {kKindOpamp, kOpampTerminals}, {kKindTline, kLineTerminals}, {kKindRelay, kRelayTerminals},
    {kKindSpdt, kSpdtTerminals},   {kKindDpst, kDpstTerminals},  {kKindTrafficLight, kTrafficLightTerminals},
};

const NamedTerminals* NamedTerminalsOf(int kind)
{
    const uint32_t mask = KindMask(kind);
    for (const NamedTerminals& table : kNamedTerminals)
        if (mask & table.kindBit)
            return &table;
    return nullptr;
}

// The family name messages give a device by.
const char* FamilyName(const CDeviceInstance* device)
{
    return device && device->header && device->header->name ? device->header->name : "";
}

} // namespace

// ---- component kinds ----

const char* DeviceKindName(int kind)
{
    // The whole table: the rows the netlist front end keeps (comp_kind_rows.h) lack the schematic
    // kinds (Battery, Isource ...) and the sources that lines of their own letter make.
    return IsCompKindRow(kind) ? CompKindInfo(kind).name : "";
}

uint32_t DeviceKindMask(int kind)
{
    return CompKindVariableMask(DeviceKindName(kind));
}

bool IsSourceKind(int kind)
{
    const char* name = DeviceKindName(kind);
    for (const char* source : {"VSpice", "ISpice", "Sine source", "Pulse source", "User source", "WAV File Source"})
        if (std::strcmp(name, source) == 0)
            return true;
    return false;
}

// ---- finding devices ----

// The element of a passive part that fits the family mask: a resistor part's capacitor and
// inductor, an inductor part's resistor and capacitor, a capacitor part's inductor and resistors.
CDeviceInstance* FindPartDevice(CDeviceInstance* part, int& kind, uint32_t familyMask)
{
    if (!part)
        return nullptr;
    struct Candidate {
        CDeviceInstance* device;
        int kind;
        uint32_t bit;
    };
    Candidate candidates[3] = {};
    switch (part->family) {
    case kFamilyResistor: {
        auto* resistor = static_cast<CResistorDevice*>(part);
        candidates[0] = {resistor->Extras().cp, kCompCapacitor, kKindCapacitor};
        candidates[1] = {resistor->Extras().ls, kCompInductor, kKindInductor};
        break;
    }
    case kFamilyInductor: {
        auto* inductor = static_cast<CInductorDevice*>(part);
        candidates[0] = {inductor->Extras().rs, kCompResistor, kKindResistor};
        candidates[1] = {inductor->Extras().cp, kCompCapacitor, kKindCapacitor};
        break;
    }
    case kFamilyCapacitor: {
        auto* capacitor = static_cast<CCapacitorDevice*>(part);
        candidates[0] = {capacitor->Extras().ls, kCompInductor, kKindInductor};
        candidates[1] = {capacitor->Extras().rs, kCompResistor, kKindResistor};
        candidates[2] = {capacitor->Extras().rp, kCompResistor, kKindResistor};
        break;
    }
    default:
        return nullptr;
    }
    for (const Candidate& candidate : candidates) {
        if (candidate.device && (familyMask & candidate.bit)) {
            kind = candidate.kind;
            return candidate.device;
        }
    }
    return nullptr;
}

bool CExpr::FindDevice(const char* name, uint32_t familyMask) const
{
    // Devices are the run object's; a run of expressions alone has none.
    CThread* thread = RunHandleOf(run);
    if (!thread || !name || !*name)
        return false;
    if (thread->FindNamedDevice(name, familyMask))
        return true;
    const CCirRecord* part = thread->FindComponent(name, level);
    if (!part || !part->device)
        return false;
    if (familyMask == 0xFFFFFFFFu || (KindMask(part->compKind) & familyMask))
        return true;
    int kind = 0;
    return FindPartDevice(part->device, kind, familyMask) != nullptr;
}

CDeviceInstance* CExpr::FindDevice(const char* name, uint32_t familyMask, int& kind, int row, bool report,
                                   int& status)
{
    status = kStatusOk;
    kind = 0;
    CThread* thread = RunHandleOf(run);
    CCirRecord* part = thread && name && *name ? thread->FindComponent(name, level) : nullptr;
    if (!part && thread && name && *name && globalDesignators) {
        // A text has one name pattern: a second one, or a name the run lacks, beside it is refused.
        if (header->globalDesignator && strcasecmp(header->globalDesignator, name) != 0) {
            status = report && !quietDevices ? ReportError(kMsgOneDesignatorKind, text)
                                             : kStatusAlreadyReported;
            return nullptr;
        }
        // A pattern names the first part it matches that has a device.
        const size_t length = std::strlen(name);
        if (name[length - 1] == '@')
            for (CCirRecord* match : thread->PartsMatchingPattern(name, level))
                if (match->device) {
                    part = match;
                    if (!header->globalDesignator && !str_pcpy(&header->globalDesignator, name)) {
                        status = ReportError(kStatusOutOfMemory);
                        return nullptr;
                    }
                    break;
                }
    }
    int id = 10413;
    if (part && part->device) {
        if (familyMask == 0xFFFFFFFFu || (KindMask(part->compKind) & familyMask)) {
            kind = part->compKind;
            return part->device;
        }
        if (CDeviceInstance* element = FindPartDevice(part->device, kind, familyMask))
            return element;
        id = 10416;
    }
    if (!report || quietDevices) {
        status = kStatusAlreadyReported;
        return nullptr;
    }
    const char* function = RowName(row);
    status = id == 10416 ? ReportError(id, function, name) : ReportError(id, name, function);
    return nullptr;
}

CDeviceInstance* CExpr::FindDeviceBetweenNodes(int node1, int node2, const char* name1, const char* name2,
                                               uint32_t familyMask, int& kind, int row, int& exactCount,
                                               int& status)
{
    struct Searched {
        uint32_t bit;
        int family;
    };
    static constexpr Searched kSearched[] = {
        {0x1, kFamilyResistor},        {0x2, kFamilyCapacitor},   {0x4, kFamilyInductor},
        {0x8, kFamilyDiode},           {0x8, kFamilyJuncap4},     {0x8, kFamilyJuncap200},
        {0x100, kFamilyPulseSource},   {0x400, kFamilySineSource}, {0x800, kFamilySpiceSource},
        {0x1000, kFamilyUserSource},   {0x4000, kFamilyFunctionSource}, {0x8000000, kFamilyWavFileSource},
    };
    status = kStatusOk;
    kind = 0;
    exactCount = 0;
    int found = 0;
    CDeviceInstance* match = nullptr;
    if (run) {
        for (const Searched& searched : kSearched) {
            if (!(familyMask & searched.bit))
                continue;
            for (CDeviceInstance* device = RunHandleOf(run)->deviceFamilies[searched.family].head; device; device = device->next) {
                const int a = device->TerminalNode('+');
                const int b = device->TerminalNode('-');
                if (a < 0 || b < 0 || !device->IsLinked())
                    continue;
                const bool inOrder = a == node1 && b == node2;
                if (!inOrder && !(a == node2 && b == node1))
                    continue;
                ++found;
                exactCount += inOrder ? 1 : 0;
                match = device;
            }
        }
    }
    if (found == 1) {
        kind = DeviceKind(match);
        return match;
    }
    if (quietDevices) {
        status = kStatusAlreadyReported;
        return nullptr;
    }
    status = ReportError(found == 0 ? 10414 : 10415, name1, name2, RowName(row));
    return nullptr;
}

// ---- the call's items ----

void CExpr::DropItems(int count)
{
    for (; count > 0 && itemCount >= 0; --count)
        items[itemCount--].Clear();
}

CDeviceInstance* CExpr::CallDevice(const CArgContext& C, const char* function, uint32_t familyMask, int& kind,
                                   int& status, std::string& itemText)
{
    if (C.argCount >= 2) {
        int exact = 0;
        itemText = std::string(function) + "(" + C.names[0] + "," + C.names[1] + ")";
        return FindDeviceBetweenNodes(C.nodes[0], C.nodes[1], C.names[0].c_str(), C.names[1].c_str(), familyMask, kind, C.row,
                                      exact, status);
    }
    itemText = std::string(function) + "(" + C.names[0] + ")";
    const CExprItem& argument = items[itemCount - 1];
    if (argument.tokenClass == kClassOperand && IsBoundOperandItem(argument)) {
        // A node: a device of the same name is meant (a supply source named like its node, VDD
        // between VDD and 0, gives its current as I(VDD)); a node alone has no such quantity.
        if (FindDevice(C.names[0].c_str(), familyMask))
            return FindDevice(C.names[0].c_str(), familyMask, kind, C.row, true, status);
        status = quietDevices ? kStatusAlreadyReported : ReportError(10416, function, C.names[0].c_str());
        return nullptr;
    }
    return FindDevice(C.names[0].c_str(), familyMask, kind, C.row, true, status);
}

int CExpr::CloseDeviceCall(Scan& s)
{
    const CArgContext& C = s.C();
    const char* function = RowName(C.row);
    switch (C.opcode) {
    case kOpVFamily: {
        const CExprItem& argument = items[itemCount - 1];
        if (C.argCount == 1 && argument.tokenClass == kClassOperand && !IsBoundOperandItem(argument))
            return CloseVoltageCall(C, function);
        return kStatusOk;
    }
    case kOpIFamily:
        return CloseCurrentCall(C, function);
    case kOpG:
        return AddConductance(C);
    case kOpZ:
        return AddImpedance(C);
    case kOpQ:
    case kOpC:
    case kOpX:
    case kOpL:
    case kOpR:
        return CloseDeviceQuantity(C, function);
    case kOpPowerVar:
    case kOpEnergyVar:
        return CloseDevicePower(s, C, function);
    default:
        return CloseCoreCall(C, function);
    }
}

// ---- voltages ----

int CExpr::CloseVoltageCall(const CArgContext& C, const char* function)
{
    if (C.argCount != 1)
        return kStatusOk;
    const CExprItem& argument = items[itemCount - 1];
    if (IsBoundOperandItem(argument))
        return kStatusOk;
    int kind = 0;
    int status = kStatusOk;
    std::string itemText;
    CDeviceInstance* device = CallDevice(C, function, C.deviceMask, kind, status, itemText);
    if (!device)
        return status;
    return TranslateTerminalVoltage(device, kind, function, itemText.c_str());
}

int CExpr::TranslateTerminalVoltage(CDeviceInstance* device, int kind, const char* name, const char* itemText)
{
    // The last two items are the argument (the device) and the call's ')'.
    const uint32_t mask = KindMask(kind);
    int node1 = 0;
    int node2 = 0;
    if (mask & (kKindTwoTerminal | kKindControlled)) {
        // Two-terminal parts, passive parts through their element's pins, and the controlled
        // sources and switches across their output.
        node1 = device->TerminalNode('+');
        node2 = device->TerminalNode('-');
        if (node1 < 0 || node2 < 0)
            return NoTerminalTable(*this, kind, itemText);
    } else {
        double* address = nullptr;
        const int status = TranslateDeviceVariable(device, kind, name, itemText, node1, node2, address, nullptr);
        if (status != kStatusOk)
            return status;
        if (address) {
            CExprItem& argument = items[itemCount - 1];
            argument.opcode = kOpVarRef;
            argument.tokenClass = kClassOperand;
            argument.operand = CRPNOperand{};
            argument.operand.address = address;
            if (argument.SetText(itemText) != kStatusOk)
                return ReportError(kStatusOutOfMemory);
            return kStatusOk;
        }
    }
    return AddNodePairVoltage(node1, node2);
}

int CExpr::TranslateDeviceVariable(CDeviceInstance* device, int kind, const char* name, const char* itemText,
                                   int& node1, int& node2, double*& valueAddress, int* internalNode)
{
    node1 = node2 = 0;
    valueAddress = nullptr;
    if (internalNode)
        *internalNode = -1;
    if (const NamedTerminals* table = NamedTerminalsOf(kind)) {
        // The kinds whose voltages are named pin by pin. An unlisted name gives no node (the
        // voltage of ground).
        for (const NamedTerminal& entry : table->names) {
            if (entry.name && std::strcmp(name, entry.name) != 0)
                continue;
            const int a = device->TerminalNode(entry.first);
            const int b = entry.second ? device->TerminalNode(entry.second) : 0;
            if (a >= 0 && b >= 0) {
                node1 = a;
                node2 = b;
            }
            break;
        }
        return kStatusOk;
    }
    const char* letters = TerminalLetters(kind);
    if (!*letters)
        return NoTerminalTable(*this, kind, itemText);
    const size_t length = std::strlen(name);
    bool known = *letters && name[0] == 'V' && (length == 2 || length == 3);
    for (size_t i = 1; known && i < length; ++i)
        known = std::strchr(letters, name[i]) != nullptr && (i == 1 || name[i] != name[1]);
    int a = -1;
    int b = length == 3 ? -1 : 0;
    if (known) {
        a = device->TerminalNode(name[1]);
        if (length == 3)
            b = device->TerminalNode(name[2]);
    }
    // The IGBT's internal voltages (VGS, VDS, VEB, VBC, VDG, VAE, VES) are values of its model.
    if (!known && (KindMask(kind) & kKindIgbt) && name[0] == 'V') {
        if (double* value = device->OutputValue(name)) {
            valueAddress = value;
            return kStatusOk;
        }
    }
    if (a < 0 || b < 0) {
        if (IsBipolarKind(kind) || IsMosfetKind(kind)) {
            if (quietDevices)
                return kStatusAlreadyReported;
            return ReportError(808, name, FamilyName(device), LevelText(device).c_str(), itemText);
        }
        return kStatusOk;  // no such terminal: the voltage of ground
    }
    node1 = a;
    node2 = b;
    return kStatusOk;
}

// ---- charges, capacitances, flux, inductance, resistance ----

int CExpr::CloseDeviceQuantity(const CArgContext& C, const char* function)
{
    int kind = 0;
    int status = kStatusOk;
    std::string itemText;
    CDeviceInstance* device = CallDevice(C, function, C.deviceMask, kind, status, itemText);
    if (!device)
        return status;
    DropItems(itemCount - C.itemIndex + 1);
    const char* text = itemText.c_str();
    switch (C.opcode) {
    case kOpQ:
        return TranslateCharge(device, kind, function, text);
    case kOpC:
        return TranslateCapacitance(device, kind, C.row, text);
    case kOpX:
        return AddFluxItem(device, text);
    case kOpL: {
        double* inductance = device->OutputValue("L");
        if (!inductance)
            return quietDevices ? kStatusAlreadyReported : ReportError(10416, function, C.names[0].c_str());
        return AddPointer(inductance, text);
    }
    default:
        return AddResistanceItem(device, kind, text);
    }
}

int CExpr::TranslateCharge(CDeviceInstance* device, int kind, const char* name, const char* itemText)
{
    const int index = device->ChargeStateIndex(name);
    if (index < 0) {
        if (quietDevices)
            return kStatusAlreadyReported;
        if (IsTransistorKind(kind))
            return ReportError(808, name, FamilyName(device), LevelText(device).c_str(), itemText);
        return ReportError(10416, name, itemText);
    }
    return AddStateItem(index, itemText);
}

int CExpr::TranslateCapacitance(CDeviceInstance* device, int kind, int row, const char* itemText)
{
    const char* name = RowName(row);
    // A capacitor its capacitance, a diode its junction capacitance. A transistor what the row's
    // entry for its family names: an output of the compact-model kit, or the field the family
    // keeps; a family without an entry has no such capacitance.
    double* address = nullptr;
    if (!IsTransistorKind(kind)) {
        address = device->OutputValue("C");
    } else if (const int32_t family = device->ExprFamily()) {
        if (const char* output = FindExprFamilyOutput(family, row))
            address = device->OutputValue(output);
        else if (const intptr_t field = FindExprFamilyField(family, row))
            address = device->OutputValue(
                CapacitanceFieldOutputName(family, static_cast<int>(field)));
    }
    if (!address) {
        if (quietDevices)
            return kStatusAlreadyReported;
        return ReportError(808, name, FamilyName(device), LevelText(device).c_str(), itemText);
    }
    return AddPointer(address, itemText);
}

int CExpr::AddFluxItem(CDeviceInstance* device, const char* itemText)
{
    const int index = device->ChargeStateIndex("X");
    if (index < 0)
        return quietDevices ? kStatusAlreadyReported : ReportError(10416, "X", itemText);
    return AddStateItem(index, itemText);
}

int CExpr::AddResistanceItem(CDeviceInstance* device, int kind, const char* itemText)
{
    (void)kind;
    double* resistance = device->OutputValue("R");
    if (!resistance)
        return quietDevices ? kStatusAlreadyReported : ReportError(10416, "R", itemText);
    return AddPointer(resistance, itemText);
}

// ---- powers and energies ----

int CExpr::CloseDevicePower(Scan& s, const CArgContext& C, const char* function)
{
    (void)s;
    if (C.argCount != 1)
        return quietDevices ? kStatusAlreadyReported : ReportError(10416, function, C.names[0].c_str());
    int kind = 0;
    int status = kStatusOk;
    std::string itemText;
    CDeviceInstance* device = CallDevice(C, function, C.deviceMask, kind, status, itemText);
    if (!device)
        return status;
    DropItems(itemCount - C.itemIndex + 1);
    // The item reads the device's own power record, which the loads write from now on.
    if (!device->OwnPowers())
        return ReportError(kStatusOutOfMemory);
    if (powerRequest && run)
        RunHandleOf(run)->RequestDevicePower(device, powerRequest);
    // An AC point computes the powers of the devices whose powers expressions read.
    if (complexMode && run && !checkOnly)
        RunHandleOf(run)->MarkDevice(device, kMarkAcValues);
    if (C.opcode == kOpPowerVar)
        return TranslatePowerEnergy(device, C.row, itemText.c_str());
    // The energy is the running integral of the power: SUM(power, T, STARTVAR).
    CPowerValues& power = *device->power;
    double* address = function[1] == 'D' ? &power.dissipated : function[1] == 'S' ? &power.stored : &power.generated;
    return AddEnergyTotal(address, itemText.c_str());
}

int CExpr::TranslatePowerEnergy(CDeviceInstance* device, int row, const char* itemText)
{
    const char which = RowName(row)[1];
    CPowerValues& power = *device->power;
    if (run && run->ComplexAnalysisRun()) {
        CComplex* value = which == 'D' ? &power.dissipatedAC : which == 'S' ? &power.storedAC : &power.generatedAC;
        const int status = AddItem(kOpCVarRef, kClassOperand, itemText);
        if (status != kStatusOk)
            return status;
        items[itemCount].operand.address = value;
        header->complexMode = 1;
        // The compact MOSFET families keep no AC powers: the item stays, the compile fails.
        if (device->family == kFamilyBsim3 || device->family == kFamilyBsim4)
            return quietDevices ? kStatusAlreadyReported : ReportError(10454);
        return kStatusOk;
    }
    double* value = which == 'D' ? &power.dissipated : which == 'S' ? &power.stored : &power.generated;
    return AddPointer(value, itemText);
}

// ---- core functions of inductors ----

int CExpr::CloseCoreCall(const CArgContext& C, const char* function)
{
    if (!(ExprSymbolTable[C.row].kindFlags & 0x1000))
        return kStatusOk;
    // The K element of a core names the core itself: B(K1) is B of each of its windings (of the
    // core it shares, when another K element's core winds its inductors).
    if (CThread* thread = RunHandleOf(run); thread && C.argCount == 1) {
        for (CDeviceInstance* item = thread->deviceFamilies.core.head; item; item = item->next) {
            auto* core = static_cast<CCoreDevice*>(item);
            if (strcasecmp(core->name.c_str(), C.names[0].c_str()) != 0)
                continue;
            DropItems(itemCount - C.itemIndex + 1);
            const std::string text = std::string(function) + "(" + C.names[0] + ")";
            if (const int added = AddItem(C.opcode, kClassOperand, text.c_str()))
                return added;
            items[itemCount].operand.address = &(core->shared ? core->shared : core)->state;
            return kStatusOk;
        }
    }
    int kind = 0;
    int status = kStatusOk;
    std::string itemText;
    CDeviceInstance* device = CallDevice(C, function, C.deviceMask, kind, status, itemText);
    if (!device)
        return status;
    const std::string argument = C.argCount >= 2 ? std::string(C.names[0]) + "," + C.names[1] : C.names[0];
    // An inductor wound on a magnetic core: one operand item that reads the core's state.
    if (device->family == kFamilyInductor) {
        if (CCoreDevice* core = static_cast<CInductorDevice*>(device)->core) {
            DropItems(itemCount - C.itemIndex + 1);
            const std::string text = std::string(function) + "(" + argument + ")";
            if (const int added = AddItem(C.opcode, kClassOperand, text.c_str()))
                return added;
            items[itemCount].operand.address = &core->state;
            return kStatusOk;
        }
    }
    if (quietDevices)
        return kStatusAlreadyReported;
    return ReportError(10460, function, argument.c_str());
}

// ---- device.variable ----

int CExpr::AddDeviceOutputVariable(CDeviceInstance* device, const char* itemText, const char* name)
{
    if (!device || !name)
        return 0;
    if (device->family == kFamilyBsim3 || device->family == kFamilyBsim4) {
        bool listed = false;
        for (const char* entry : device->family == kFamilyBsim3 ? Bsim3OutputNames() : Bsim4OutputNames())
            listed = listed || std::strcmp(entry, name) == 0;
        if (!listed && device->family == kFamilyBsim4)
            for (const char* entry : Bsim4ParameterNames())
                listed = listed || std::strcmp(entry, name) == 0;
        if (!listed)
            return 0;
    } else if (IsKitFamily(device->family)) {
        // The kit names its own values (models/kit_devices.h); OutputValue answers them.
    } else if (!device->model || !FindDeviceOutputName(device->family, name)) {
        return 0;
    }
    double* address = device->OutputValue(name);
    if (!address)
        return 0;
    return AddPointer(address, itemText) == kStatusOk ? 1 : 0;
}

int CExpr::AddDeviceModelParameter(CDeviceInstance* device, const char* itemText, const char* name,
                                   bool& found, bool& hasModel)
{
    hasModel = device && device->model;
    found = false;
    if (!hasModel || !name)
        return kStatusOk;
    CModel& model = *device->model;
    bool numeric = false;
    const int parameter = FindModelParameter(model.modelType, name, &numeric);
    found = parameter >= 0 && numeric && static_cast<size_t>(parameter) < model.values.size();
    if (!found)
        return kStatusOk;
    double& value = model.values[static_cast<size_t>(parameter)];
    // A parameter the model leaves to its equations has no value of its own to read.
    if (value == NOT_GIVEN)
        return quietDevices ? kStatusAlreadyReported
                            : ReportError(kMsgModelParameterNotGiven, name, itemText);
    return AddPointer(&value, itemText);
}

int CExpr::AddModelParameterItem(const char* token, bool& found)
{
    bool numeric = false;
    const int parameter = FindModelParameter(modelType, token, &numeric);
    found = parameter >= 0 && numeric;
    if (!found)
        return kStatusOk;
    const int status = AddItem(kOpModelParam, kClassOperand, token);
    if (status == kStatusOk)
        items[itemCount].operand.index = parameter;
    return status;
}
