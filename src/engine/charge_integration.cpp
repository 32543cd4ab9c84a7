// The run object's charge-state integration and truncation step (solver/integration.h holds the
// arithmetic; here the run's families are walked).
#include "solver/integration.h"
#include "engine/matrix_setup.h"
#include "netlist/device_family.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"

double CThread::ChargeTruncationStep(int state, double bound) const
{
    return engine.integration.ChargeTruncationStep(state, bound);
}

double CThread::TruncationBound(double bound)
{
    const CIntegrationState& integration = engine.integration;
    bound = integration.SpansTruncationBound(integration.BeginTruncationPass(), bound);
    // The families with estimates of their own (lossy lines and the like) bound it further.
    return FamilyTruncationBound(*this, bound);
}

double CThread::TruncationTimeStep(bool capAtTwice)
{
    CRunSectionTimer timer(runTimes, CRunTimeCounters::kTruncation);
    return engine.integration.TruncationTimeStep([this](double bound) { return TruncationBound(bound); }, capAtTwice);
}
