// Steps of the transient time grid, the breakpoint list and the accepted-point bookkeeping that
// belong to other subsystems: the device families that keep histories, and the digital simulator.
// (What the analysis document does for a run is its CAnalysisSite, engine/analysis_site.h.)
//
// A null hook is a step that does not exist yet: it does nothing, answers false, and gives 0.
#pragma once
#include <string>

class CThread;

struct CTransientHooks {
    // ---- Device families ----
    // Applies the step limits of the lossless lines (half their delay), Laplace sources, 3-D table
    // sources and N-port devices to the run's maximum step.
    void (*applyFamilyStepLimits)(CThread* run) = nullptr;
    // Frees the history arrays of the Laplace sources.
    void (*freeLaplaceData)(CThread* run) = nullptr;
    // The magnetic cores, 3-D table sources, Laplace sources and N-port devices store an output point.
    void (*storeOutputPoint)(CThread* run) = nullptr;

    // ---- Digital simulator (interleaving is not part of the analog engine yet) ----
    // Copies the kept digital node states and value arrays back after a rejected step.
    void (*restoreDigitalStates)(CThread* run) = nullptr;
};

// Installs the hooks (a copy) and returns the previous ones.
CTransientHooks SetTransientHooks(const CTransientHooks& hooks);
const CTransientHooks& TransientHooks();
