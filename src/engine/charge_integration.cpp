// The run object's charge-state integration and truncation step (solver/integration.h holds the
// arithmetic; here the run's families are walked).
#include "engine/charge_integration.h"
#include "solver/integration.h"
#include "engine/matrix_setup.h"
#include "netlist/device_family.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"

double ChargeTruncationStep(const CThread& run, int state, double bound)
{
    return run.engine.integration.ChargeTruncationStep(state, bound);
}

double TruncationBound(CThread& run, double bound)
{
    const CIntegrationState& integration = run.engine.integration;
    bound = integration.SpansTruncationBound(integration.BeginTruncationPass(), bound);
    // The families with estimates of their own (lossy lines and the like) bound it further.
    return FamilyTruncationBound(run, bound);
}

double TruncationTimeStep(CThread& run, bool capAtTwice)
{
    CRunSectionTimer timer(run.runTimes, CRunTimeCounters::kTruncation);
    return run.engine.integration.TruncationTimeStep([&run](double bound) { return TruncationBound(run, bound); }, capAtTwice);
}
