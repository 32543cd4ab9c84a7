// What the runs of one analysis share: the retry and retrace state of its cases, how it was started
// (quiet, unattended), and the analysis site the engine calls back into (netlist/analysis_site.h).
//
//   analysis (CANDoc::runContext) --owns--> CRunContext --site--> the analysis document
//   every run slot (CThread::context) --------^   set when the analysis binds its runs
//
// Run state belongs here, never in a process global: anything that lives from one case or run to
// the next of the same analysis, or that depends on how this analysis was started. A run outside
// any analysis (a generation without a window, a test) uses the context it owns itself, whose site
// is the do-nothing CAnalysisSite.
#pragma once
#include <cstdint>

class CAnalysisSite;

// Operating-point retries of the analysis.
struct COperatingPointRetry {
    int32_t phase = 0;             // the "%d" of every "Phase %d:" line; the run driver resets it
    int32_t appliedRetryPhase = 0; // which retry settings RaiseIterationLimits applied last
    int32_t automaticRetry = 1;    // 0: a failed operating point is final
};

// Transient values that outlive one case: retrace continuations and the questions already answered.
struct CTransientRetrace {
    double previousEnd = 0.0;      // end time of the previous run, for retrace continuations
    int32_t retraceCount = 0;      // finished cases since the last non-retrace start
    int32_t numberOfPoints = 0;    // the "Number of Points" of the analysis limits
};

class CRunContext {
public:
    COperatingPointRetry operatingPoint;
    CTransientRetrace transient;
    // A batch or command-line run: nothing is written back into the circuit and no key pauses it.
    int32_t unattended = 0;
    // Started by "/QUIET" or the batch runner: the run is not attended by anyone at the windows.
    int32_t quiet = 0;
    // While 0, messages of a generation are not shown; the analysis turns it off around the
    // generation and regeneration of its slots.
    int32_t messagesPermitted = 1;

    // The analysis the engine calls back into; never null (the do-nothing site when no analysis
    // document stands behind the runs).
    CAnalysisSite& Site() const;
    void SetSite(CAnalysisSite* site) { site_ = site; }

private:
    CAnalysisSite* site_ = nullptr;
};
