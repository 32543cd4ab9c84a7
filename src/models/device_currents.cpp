// Device currents in expressions, and the quantities built from them: I(R1), IC(Q1), I(N1,N2),
// the conductance G as current over voltage and the impedance Z as voltage over current. The run
// decides which of its values carries the current (CThread::GetDeviceCurrent): a branch unknown of
// the solution or a current record the device's load fills.
#include "expr/device_kinds.h"
#include "expr/expr_scan.h"
#include "run/device_instance.h"
#include "models/device_support.h"
#include "netlist/run_object.h"

#include <string>

int CExpr::AddCurrentItem(int branchIndex, CCurrentRecord* record, bool negate, const char* itemText)
{
    if (branchIndex <= 0 && !record)
        return kStatusOk;
    int status = kStatusOk;
    if (negate) {
        status = AddOpenParen();
        if (status == kStatusOk) {
            items[itemCount].derived = 1;
            status = AddItem(kOpNeg, kClassUnary, "-");
        }
        if (status != kStatusOk)
            return status;
        items[itemCount].derived = 1;
    }
    if (branchIndex > 0) {
        status = AddItem(kOpVarRef, kClassOperand, itemText);
        if (status == kStatusOk)
            BindNodeItem(itemCount, branchIndex, 0);
    } else if (run && run->ComplexAnalysisRun()) {
        // The present current is the complex pair of the point; the AC current in complex mode.
        status = AddItem(kOpCVarRef, kClassOperand, itemText);
        if (status == kStatusOk) {
            items[itemCount].operand.address = complexMode ? &record->ac : &record->present;
            header->complexMode = 1;
        }
    } else {
        status = AddPointer(&record->present.re, itemText);
    }
    if (status == kStatusOk && negate) {
        status = AddCloseParen();
        if (status == kStatusOk)
            items[itemCount].derived = 1;
    }
    return status;
}

int CExpr::GetCheckOnlyCurrent(CDeviceInstance* device, int kind, const char* name, int& branchIndex,
                               CCurrentRecord*& record, const char* itemText)
{
    // The current records exist before the run has a solution, so a check-only compile binds them
    // as a full compile does.
    (void)itemText;
    return RunHandleOf(run)->GetDeviceCurrent(device, kind, name, branchIndex, record, complexMode, this);
}

namespace {

// The items of a device's current, found by the run (or by the check-only step).
int EmitCurrent(CExpr& compile, CDeviceInstance* device, int kind, const char* name, const std::string& itemText,
                bool negate)
{
    int branch = -1;
    CCurrentRecord* record = nullptr;
    const int status = compile.checkOnly
                           ? compile.GetCheckOnlyCurrent(device, kind, name, branch, record, itemText.c_str())
                           : RunHandleOf(compile.run)->GetDeviceCurrent(device, kind, name, branch, record, compile.complexMode,
                                                           &compile);
    if (status != kStatusOk)
        return status;
    // An AC point computes the currents of the devices whose currents expressions read (ACPower).
    if (compile.complexMode && compile.run && !compile.checkOnly)
        RunHandleOf(compile.run)->MarkDevice(device, kMarkAcValues);
    return compile.AddCurrentItem(branch, record, negate, itemText.c_str());
}

// The items of the voltage across the device the call names: its name in parentheses, bound to
// the device's terminal voltage.
int EmitTerminalVoltage(CExpr& compile, CDeviceInstance* device, int kind, const std::string& name)
{
    int status = compile.AddOpenParen();
    if (status == kStatusOk)
        status = compile.AddItem(kOpVarRef, kClassOperand, name.c_str());
    if (status == kStatusOk)
        status = compile.AddCloseParen();
    if (status == kStatusOk)
        status = compile.TranslateTerminalVoltage(device, kind, "V", ("V(" + name + ")").c_str());
    return status;
}

} // namespace

int CExpr::CloseCurrentCall(const CArgContext& C, const char* function)
{
    int kind = 0;
    int status = kStatusOk;
    std::string itemText;
    CDeviceInstance* device = CallDevice(C, function, C.deviceMask, kind, status, itemText);
    if (!device)
        return status;
    DropItems(itemCount - C.itemIndex + 1);
    if (powerRequest && run)
        RunHandleOf(run)->MarkDevice(device, static_cast<int>(powerRequest));
    return EmitCurrent(*this, device, kind, function, itemText, false);
}

// G and Z of a device: I / (V(A) - V(B)) or (V(A) - V(B)) / I, negated for sources. The call's own
// '(' stays in the list and the final ')' closes the quotient.
int CExpr::AddDeviceQuotient(const CArgContext& C, bool currentOverVoltage)
{
    const char* function = RowName(C.row);
    int kind = 0;
    int status = kStatusOk;
    std::string itemText;
    CDeviceInstance* device = CallDevice(C, function, C.deviceMask, kind, status, itemText);
    if (!device)
        return status;
    DropItems(itemCount - C.itemIndex);
    const std::string name = C.names[0];
    auto current = [&] { return EmitCurrent(*this, device, kind, "I", "I(" + name + ")", false); };
    auto voltage = [&] { return EmitTerminalVoltage(*this, device, kind, name); };
    if (IsSourceKind(kind))
        status = AddItem(kOpNeg, kClassUnary, "-");
    if (status == kStatusOk)
        status = currentOverVoltage ? current() : voltage();
    if (status == kStatusOk)
        status = AddItem(kOpDivide, 11, "/");
    if (status == kStatusOk)
        status = currentOverVoltage ? voltage() : current();
    if (status == kStatusOk)
        status = AddCloseParen();
    return status;
}

int CExpr::AddConductance(const CArgContext& C)
{
    return AddDeviceQuotient(C, true);
}

int CExpr::AddImpedance(const CArgContext& C)
{
    return AddDeviceQuotient(C, false);
}
