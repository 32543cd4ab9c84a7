// Steps of the transient time grid, the breakpoint list and the accepted-point bookkeeping that
// belong to other subsystems: the analysis document and its limits, the plot windows and snapshots.
// The device families' part (step limits, histories, output points) goes through the
// CDeviceHeader operations (netlist/family_walks.h).
//
// A null hook is a step that does not exist yet: it does nothing, answers false, and gives 0.
#pragma once
#include <string>

class CThread;

struct CTransientHooks {
    // ---- Analysis document and limits ----
    // Evaluates the time-range field into Tmax and the print start. Without a hook the values the
    // run holds stand (run.tmax, run.tstart).
    int (*evalTimeRange)(CThread* run, double* tmax, double* printStart) = nullptr;
    // Harmonic and intermodulation distortion: computes the time range from the distortion set-up
    // into run.tmax and run.tstart.
    int (*setDistortionLimits)(CThread* run, int flag) = nullptr;
    // Why the analysis runs: 0 or 1 started by the user, 3 a re-run asked for by the plot property
    // sheet, 4 a re-run after an edit.
    int (*runReason)(CThread* run) = nullptr;
    bool (*silentRun)(CThread* run) = nullptr;
    bool (*monteCarloActive)(CThread* run) = nullptr;
    // A non-zero abort status the analysis document holds.
    int (*abortStatus)(CThread* run) = nullptr;
    // The document's "Fixed Time Step" option.
    bool (*fixedTimeStep)(CThread* run) = nullptr;
    // Redraws the analysis view (after a question answered No).
    void (*redrawView)(CThread* run) = nullptr;
    // The description of the run's case (the plot text of the document, its macros expanded).
    std::string (*caseDescription)(CThread* run) = nullptr;
    // A skipped case: the document stores the status in the record of the run's case, resets the
    // plot branches of the case and clears its plot texts (nothing when the run has no case index).
    void (*recordSkippedCase)(CThread* run, int status) = nullptr;

    // ---- Output of an accepted point ----
    // The circuit document shows live values on the schematic.
    bool (*liveValuesShown)(CThread* run) = nullptr;
    // Tells the circuit document that its live values are ready.
    void (*liveValuesReady)(CThread* run) = nullptr;
    // Evaluates the plot rows at the present point.
    int (*evaluatePlotPoint)(CThread* run) = nullptr;
    // Hands the point to the snapshot file when the document saves snapshots (and, with periodic
    // steady state, once its shooting has finished).
    int (*saveSnapshot)(CThread* run) = nullptr;
    // Shows the run's progress when the progress option is on and the run is not silent.
    void (*showRunProgress)(CThread* run) = nullptr;
    // Stores the point in the plot windows and draws it.
    void (*updateLivePlots)(CThread* run) = nullptr;
    // Updates the values shown on the schematic (first case of a live-values run) with the fraction
    // of the span done.
    void (*updateRunValueDisplay)(CThread* run, double fraction) = nullptr;
};

// Installs the hooks (a copy) and returns the previous ones.
CTransientHooks SetTransientHooks(const CTransientHooks& hooks);
const CTransientHooks& TransientHooks();
