// What the analog engine keeps in a run object: the transient integration state and the
// non-convergence records of the last Newton iteration.
#pragma once
#include "engine/integration.h"
#include "engine/nonconvergence.h"

struct CEngineRunState {
    CIntegrationState integration;
    CNonConvergenceTable nonConvergence;
};
