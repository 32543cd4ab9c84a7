// What the runs of one analysis share: the kind of the analysis in progress, the retry and retrace state of its cases, how it was started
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
#include "expr/analysis_kinds.h"

#include <cstdint>

class CAnalysisSite;
struct CScriptRunContext;

// The site of a run with no analysis document behind it: every step as the defaults of
// CAnalysisSite say.
CAnalysisSite& StandaloneAnalysisSite();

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
    // The analysis in progress (expr/analysis_kinds.h), kAnalysisNone while none runs. The
    // analysis sets it when it starts and puts kAnalysisNone back when it ends; every run of the
    // analysis reads it here, so runs of different analyses never see each other's kind.
    int32_t analysisKind = kAnalysisNone;
    // What expressions read as ANALYSIS: the kind, or in a dynamic mode that mode's kind (6 Dynamic
    // AC, 7 Dynamic DC) while the kind is transient or AC.
    double analysisValue = kAnalysisNone;
    // Sets the kind and the value ANALYSIS reads.
    void SetAnalysisKind(int32_t kind)
    {
        analysisKind = kind;
        analysisValue = kind;
    }
    // An AC or stability analysis: the kinds whose values are complex.
    bool AcType() const { return IsAcTypeKind(analysisKind); }
    COperatingPointRetry operatingPoint;
    CTransientRetrace transient;
    // A batch or command-line run: nothing is written back into the circuit and no key pauses it.
    int32_t unattended = 0;
    // Started by "/QUIET" or the batch runner: the run is not attended by anyone at the windows.
    int32_t quiet = 0;
    // The command script that started the analysis (netlist/script_run.h); null when none did.
    const CScriptRunContext* script = nullptr;
    // While 0, messages of a generation are not shown; the analysis turns it off around the
    // generation and regeneration of its slots.
    int32_t messagesPermitted = 1;
    // Set while the analysis runs its cases: the symbols of its runs keep the numbers the analysis
    // fixed for them, and messages of a multi-case analysis become skipped-case lines.
    int32_t analysisRunning = 0;
    // Set while a Monte Carlo case is prepared (its toleranced values drawn): the symbols then take
    // their numbers from their own values again, not from those saved for the analysis.
    int32_t monteCarloSetup = 0;

    // The analysis the engine calls back into; never null (the do-nothing site when no analysis
    // document stands behind the runs).
    CAnalysisSite& Site() const { return site_ ? *site_ : StandaloneAnalysisSite(); }
    void SetSite(CAnalysisSite* site) { site_ = site; }

private:
    CAnalysisSite* site_ = nullptr;
};
