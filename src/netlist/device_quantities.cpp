// The run's side of device quantities in expressions: which run value carries a device's current,
// the reset of the current records before a run, and the marks of devices whose powers are read.
#include "netlist/run_object.h"

#include "expr/analysis_kinds.h"
#include "components/comp_kind_rows.h"
#include "components/comp_kinds.h"
#include "models/device_parts.h"
#include "models/device_support.h"
#include "expr/device_kinds.h"
#include "expr/expr_compile.h"
#include "models/controlled_sources.h"

#include <cstring>

namespace {

// The names under which families keep current records: two-terminal devices "I", multi-terminal
// ones one per terminal.
constexpr const char* kRecordNames[] = {"I", "IA", "IB", "IC", "IE", "IS", "IG", "ID"};

int BranchOf(CDeviceInstance* device)
{
    const auto* owner = dynamic_cast<const CBranchUnknowns*>(device);
    return owner && owner->BranchUnknownCount() > 0 ? owner->branch : -1;
}

bool NameIn(const char* name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (std::strcmp(name, candidate) == 0)
            return true;
    return false;
}

bool IsCompactMosfetFamily(int family)
{
    return family == kFamilyBsim3 || family == kFamilyBsim4;
}

} // namespace

int CThread::GetDeviceCurrent(CDeviceInstance* device, int kind, const char* name, int& branchIndex,
                              CCurrentRecord*& record, int complexMode, CExpr* compile)
{
    branchIndex = -1;
    record = nullptr;
    if (!device || !name)
        return kStatusOk;
    const char* kindName = DeviceKindName(kind);
    const uint32_t mask = DeviceKindMask(kind);
    auto is = [kindName](std::initializer_list<const char*> names) { return NameIn(kindName, names); };

    // The bipolar and JFET families answer exactly the names of their terminal-current tables.
    if (mask & kKindBipolar) {
        record = device->TerminalCurrent(name);
        if (record)
            MarkDevice(device, kMarkTerminalCurrents);
        return kStatusOk;
    }
    if (mask & kKindMosfet) {
        if (!NameIn(name, {"IG", "ID", "IS", "IB"}))
            return kStatusOk;
        const int analysis = AnalysisKindNow();
        if (complexMode && IsAcTypeKind(analysis) && IsCompactMosfetFamily(device->family)) {
            if (!compile || compile->quietDevices)
                return kStatusAlreadyReported;
            return compile->ReportError(10454);
        }
        record = device->TerminalCurrent(name);
        MarkDevice(device, kMarkTerminalCurrents);
        return kStatusOk;
    }
    if (mask & (kKindJfet | kKindGaAsFet)) {
        record = device->TerminalCurrent(name);
        return kStatusOk;
    }
    if (mask & kKindIgbt) {
        record = device->TerminalCurrent(name);
        return kStatusOk;
    }
    // Sources and inductors whose current is a branch unknown of the solution.
    if (is({"Battery", "Sine source", "VSpice", "Pulse source", "User source", "WAV File Source", "Inductor",
            "VofV", "LFVofV", "NTVofV", "LTVofV", "ZLFVofV", "NFV", "EVofV", "HVofI", "SAMPLE_AND_HOLD"})) {
        branchIndex = BranchOf(device);
        record = device->TerminalCurrent("I");
        return kStatusOk;
    }
    // A current-controlled voltage source: its output branch follows the sense branch.
    if (is({"VofI", "LFVofI", "NTVofI", "LTVofI", "ZLFVofI"})) {
        const int first = BranchOf(device);
        branchIndex = first > 0 ? first + 1 : -1;
        record = device->TerminalCurrent("I");
        return kStatusOk;
    }
    if (is({"Resistor", "Capacitor", "Diode", "ISpice", "Switch", "Isource", "IofV", "IofI", "LFIofV", "LFIofI",
            "NFI", "NTIofV", "NTIofI", "LTIofV", "LTIofI", "GIofV", "FIofI", "ZLFIofV", "ZLFIofI", "S", "W",
            "DIGITAL SWITCH", "Loop Gain Probe", "ANIMATED SPST SWITCH", "ANIMATED ANALOG LED"})) {
        record = device->TerminalCurrent("I");
        return kStatusOk;
    }
    // The animated parts with more than two pins: the currents of their own names (IA, IB, IC;
    // IAB, ICD; IR, IY, IG; IIN, IOUT).
    if (is({"ANIMATED SPDT SWITCH", "ANIMATED DPST SWITCH", "ANIMATED TRAFFIC LIGHT", "ANIMATED RELAY"})) {
        record = device->TerminalCurrent(name);
        return kStatusOk;
    }
    if (is({"ANIMATED METER", "ANIMATED ANALOG BAR", "ANIMATED DC MOTOR"})) {
        const int branch = BranchOf(device);
        CopyBranchCurrent(complexMode, device, branch);
        record = device->TerminalCurrent("I");
        return kStatusOk;
    }
    return kStatusOk;
}

void CThread::CopyBranchCurrent(int complexFlag, CDeviceInstance* device, int branchIndex)
{
    CCurrentRecord* record = device ? device->TerminalCurrent("I") : nullptr;
    if (!record)
        return;
    const bool inRange = branchIndex >= 0 && branchIndex <= solutionCount;
    if (complexFlag)
        record->ac = inRange && complexSolution ? complexSolution[branchIndex] : CComplex{};
    else
        record->present = {inRange && realSolution ? realSolution[branchIndex] : 0.0, 0.0};
}

void CThread::ClearDeviceCurrents()
{
    for (CDeviceHeader* family : deviceFamilies) {
        for (CDeviceInstance* device = family->head; device; device = device->next) {
            for (const char* name : kRecordNames)
                if (CCurrentRecord* record = device->TerminalCurrent(name))
                    *record = CCurrentRecord{};
            *device->power = CPowerValues{};
        }
    }
    // The state items of expressions (Q(C1), X(L1), QBE(Q1) ...) read the engine's charge states.
    std::vector<double>& charges = engine.integration.charges;
    if (!charges.empty()) {
        stateVector = charges.data();
        stateCount = static_cast<int32_t>(charges.size());
    }
}

void CThread::RequestDevicePower(CDeviceInstance* device, uint32_t bits)
{
    MarkDevice(device, static_cast<int>(bits));
    powerRequestSummary |= bits;
}
