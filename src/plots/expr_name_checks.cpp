// The compiler's side of the expression name lists: a V, Q or C row is offered for a part only when
// a quiet checking compile of "NAME(DESIGNATOR)" binds it to the part's device.
#include "plots/expr_name_lists.h"

#include "cirdata/circuit_records.h"
#include "expr/expr_compile.h"
#include "expr/rpn_header.h"
#include "netlist/run_object.h"

#include <algorithm>

namespace {

constexpr uint32_t kAnalogKinds = 0x840;

} // namespace

int TryDeviceName(CThread& run, const char* text, CCirRecord* part)
{
    CRPNHeader header;
    CExpr expr(&run);
    const int kind = std::max(run.AnalysisKindNow(), 0);
    expr.SetExpression(0, nullptr, text, &header, 1u << kind, kAnalogKinds);
    expr.quietDevices = 1;
    expr.checkOnly = 1;
    expr.level = part ? part->level : 1;
    return expr.setuprpn();
}

CDeviceInstance* InternalPartDevice(CCirRecord* part, int* kind, uint32_t familyMask)
{
    if (!part || !part->device)
        return nullptr;
    int found = 0;
    CDeviceInstance* device = FindPartDevice(part->device, found, familyMask);
    if (device && kind)
        *kind = found;
    return device;
}

