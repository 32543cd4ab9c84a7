#include "models/core_state_ops.h"

#include "expr/rpn_eval_frame.h"
#include "expr/rpn_opcodes.h"
#include "models/core_state.h"
#include "support/status_codes.h"

#include <numbers>

namespace {

constexpr double kMu0 = 4.0 * std::numbers::pi * 1e-7;
constexpr double kAmpsPerMetrePerOersted = 79.57747154594767;

const CCoreState& CoreOf(const CRPNNode& node)
{
    return *static_cast<const CCoreState*>(node.operand.address);
}

// B in gauss, BSI in tesla.
int OpCoreB(EvalFrame& f, CRPNNode& node)
{
    const CCoreState& core = CoreOf(node);
    const double tesla = (core.hi + core.m) * kMu0;
    f.stack[f.sp].value.re = node.opcode == kOpB ? tesla * 10000.0 : tesla;
    return kStatusOk;
}

// H in oersted, HSI in A/m.
int OpCoreH(EvalFrame& f, CRPNNode& node)
{
    const double field = CoreOf(node).appliedField;
    f.stack[f.sp].value.re = node.opcode == kOpH ? field / kAmpsPerMetrePerOersted : field;
    return kStatusOk;
}

int OpCoreValue(EvalFrame& f, CRPNNode& node)
{
    const CCoreState& core = CoreOf(node);
    const double values[] = {core.m, core.manl, core.man, core.ml, core.hl, core.dmdh, core.hi, core.hil};
    f.stack[f.sp].value.re = values[node.opcode - kOpCoreM];
    return kStatusOk;
}

constexpr EvalActionRange kCoreActions[] = {
    {kOpB, kOpB, OpCoreB, 0},
    {kOpBsi, kOpBsi, OpCoreB, 0},
    {kOpH, kOpH, OpCoreH, 0},
    {kOpHsi, kOpHsi, OpCoreH, 0},
    {kOpCoreM, kOpCoreHil, OpCoreValue, 0},
};

} // namespace

void InstallCoreStateActions()
{
    InstallEvalActions(kCoreActions);
}

bool CoreStateActionsInstalled()
{
    return EvalActionsInstalled(kCoreActions);
}
