// What the analog engine keeps in a run object: the transient integration state, the
// non-convergence records of the last Newton iteration, the matrices with their reserved elements
// and the iteration state of the loads, and the complex system of AC points.
#pragma once
#include "engine/ac_run.h"
#include "solver/ac_load_state.h"
#include "solver/integration.h"
#include "engine/matrix_setup.h"
#include "solver/nonconvergence_table.h"
#include "solver/pss_matrices.h"

#include <cstdint>
#include <string>

struct CEngineRunState {
    CIntegrationState integration;
    CNonConvergenceTable nonConvergence;
    CMatrixSetUpState setUp;
    // The small-signal system of the run's AC points.
    CAcLoadState ac;
    // Where the run's AC case stands, and the operating point it linearises.
    CAcRunState acRun;
    // The shooting method's sensitivities, charge lists and iteration state (periodic steady state).
    CPSSRunState pss;
    // The unknown at which the last factorization found the matrix singular (0: none since the
    // analysis started); the failure and warning texts name it.
    int32_t singularUnknown = 0;
    // The texts of the failures that ended the run's last analysis, as they were shown; the analysis
    // document writes them into its numeric output when the run ends.
    std::string failureText;
};
