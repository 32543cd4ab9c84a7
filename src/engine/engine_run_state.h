// What the analog engine keeps in a run object: the transient integration state, the
// non-convergence records of the last Newton iteration, and the matrices with their reserved
// elements and the iteration state of the loads.
#pragma once
#include "solver/integration.h"
#include "engine/matrix_setup.h"
#include "solver/nonconvergence_table.h"

struct CEngineRunState {
    CIntegrationState integration;
    CNonConvergenceTable nonConvergence;
    CMatrixSetUpState setUp;
};
