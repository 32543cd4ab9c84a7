// The run object's charge-state integration and truncation step (solver/integration.h holds the
// arithmetic; here the run's families are walked).
#include "solver/integration.h"
#include "engine/matrix_setup.h"
#include "netlist/device_family.h"
#include "netlist/run_object.h"

double CThread::ChargeTruncationStep(int state, double bound) const
{
    return engine.integration.ChargeTruncationStep(state, bound);
}

double CThread::TruncationBound(double bound) const
{
    const CIntegrationState& integration = engine.integration;
    for (const int family : TruncationFamilyOrder) {
        const TruncationRule rule = TruncationRuleOf(family);
        const CDeviceHeader& header = deviceFamilies[family];
        for (const CDeviceInstance* device = header.head; device; device = device->next)
            if (const CStateOwner* owner = device->stateOwner)
                bound = integration.CheckedInstanceTruncationBound(rule, owner->stateIndex, header.statesPerInstance,
                                                                   bound);
    }
    return bound;
}

double CThread::TruncationTimeStep(bool capAtTwice)
{
    CRunSectionTimer timer(runTimes, CRunTimeCounters::kTruncation);
    return engine.integration.TruncationTimeStep([this](double bound) { return TruncationBound(bound); }, capAtTwice);
}
