// The charge expressions of capacitors and the flux expressions of inductors (models/passive_devices.h,
// CChargeExpression): the slope derived when the element gives no value, both compiled with the
// circuit's other device expressions, and their evaluation at an iterate.
#include "expr/rpn_header.h"
#include "models/device_support.h"
#include "models/passive_devices.h"
#include "run/device_expressions.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <memory>
#include <new>
#include <string>

CChargeExpression::CChargeExpression() = default;
CChargeExpression::~CChargeExpression() = default;

namespace {

constexpr int kMsgCoupledFlux = 10829;   // "%EK devices may not reference inductors with nonlinear ..."

CChargeExpression* ExpressionOf(CDeviceInstance& item, char letter)
{
    if (letter == 'V')
        return static_cast<CCapacitorDevice&>(item).chargeExpression.get();
    return static_cast<CInductorDevice&>(item).chargeExpression.get();
}

// A compiled copy of text, or null with status set (15002, or the compiler's reported failure).
std::unique_ptr<CRPNHeader> Compiled(CThread& run, CCirRecord* element, const std::string& text, int& status)
{
    auto code = std::unique_ptr<CRPNHeader>(new (std::nothrow) CRPNHeader);
    if (!code) {
        status = kStatusOutOfMemory;
        return nullptr;
    }
    if (const int rc = CompileElementExpression(run, element, text, *code)) {
        status = rc;
        return nullptr;
    }
    NoteRandomDraws(run, *code);
    return code;
}

} // namespace

int CompileChargeExpressions(CThread& run, CDeviceHeader& family, char letter, int* status)
{
    int perPoint = 0;
    // A coupling takes the inductances as constants: an inductor given by its flux may not be coupled.
    if (letter == 'I' && *status == kStatusOk)
        for (CDeviceInstance* item = run.deviceFamilies.mutualInductor.head; item; item = item->next)
            for (CInductorDevice* inductor : static_cast<CMutualInductorDevice&>(*item).inductors)
                if (inductor->chargeExpression && *status == kStatusOk)
                    *status = ReportElementError(&run, inductor->Element(), kMsgCoupledFlux);
    for (CDeviceInstance* item = family.head; item; item = item->next) {
        CChargeExpression* expression = ExpressionOf(*item, letter);
        if (!expression)
            continue;
        auto& device = static_cast<CPassiveDevice&>(*item);
        expression->charge.reset();
        expression->slope.reset();
        if (*status != kStatusOk)
            continue;
        if (const int rc = DeriveValueFromCharge(run, device.Element(), expression->text.c_str(), letter,
                                                 expression->slopeText)) {
            *status = rc;
            continue;
        }
        int rc = kStatusOk;
        expression->charge = Compiled(run, device.Element(), expression->text, rc);
        if (rc == kStatusOk)
            expression->slope = Compiled(run, device.Element(), ExpressionText(expression->slopeText), rc);
        if (rc != kStatusOk) {
            expression->charge.reset();
            *status = rc;
            continue;
        }
        if (DependencyMask(*expression->charge) & kDependsPerPoint)
            perPoint = 1;
    }
    return perPoint;
}

int EvaluateChargeExpression(CThread& run, CPassiveDevice& device, CChargeExpression& expression, double& charge)
{
    if (!expression.charge || !expression.slope)
        return kStatusOk;
    if (const int status = EvaluateElementExpression(run, *expression.charge, device.Element(), charge))
        return status;
    expression.chargeValue = charge;
    return EvaluateElementExpression(run, *expression.slope, device.Element(), expression.slopeValue);
}
