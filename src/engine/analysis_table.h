// The analysis table: every analysis kind the program knows, with its name and its steps.
//
//   RunAnalysisOfKind(runner, kind):             (RunAnalysis)
//       row = the kind's row; no row: nothing runs (a kind no analysis window runs)
//       prepare   -> a failure ends the analysis here
//       run       -> the engine routine of the row, once or per repetition
//       finish    -> after the run, whatever its status
//   RunAnalysisRoutine(runner, routine):         (CG2DDoc::RunAnalysisKind)
//       the row's engine step: every case of one run; a kind not built yet reports
//       "The <name> analysis cannot be run by this program yet." and gives kStatusAlreadyReported
//
// The steps reach the analysis document through CAnalysisRunner, which the document side
// implements (plots/run_dispatch.cpp). The engine routines are the analyses' own engine files
// (RunTransientAnalysis, RunDCSweepAnalysis, RunACAnalysis), which the runner runs with the document's adapter. A
// new analysis adds its row here and its engine routine to CAnalysisRunner; see
// docs/architecture.md, "Add an analysis".
#pragma once
#include "expr/analysis_kinds.h"

// What the steps of the table ask of the analysis document that runs them.
class CAnalysisRunner {
public:
    virtual ~CAnalysisRunner() = default;

    // Runs the engine routine of a row (a kind, or kAnalysisPeriodicSteadyState); the document may
    // route it elsewhere (CG2DDoc::RunAnalysisKind). 0 or a status.
    virtual int RunRoutine(int routine) = 0;
    // Runs the routine once per retrace repetition the prepare step counted, the last one marked;
    // stops at the first failure.
    virtual int RunRepetitions(int routine) = 0;
    // Counts the retrace repetitions of a transient-like kind. 0 or a status.
    virtual int CountRepetitions(int kind) = 0;

    // The "Periodic Steady State" option is on.
    virtual bool PeriodicSteadyStateAsked() const = 0;
    // The periodic steady state's routine: evaluates its settings and puts the run slots on the
    // shooting path (PreparePSS, plots/g2d_pss.h). 0 or a reported status.
    virtual int PreparePeriodicSteadyState() = 0;
    // A periodic steady state run was prepared and waits to be ended.
    virtual bool PeriodicSteadyStateFinished() const = 0;
    virtual void FinishPeriodicSteadyState() = 0;

    // The engine routines that exist (engine/transient_analysis.h, engine/dc_sweep_analysis.h,
    // engine/ac_analysis.h): every case of one run, then the run's outputs closed.
    virtual int RunTransient() = 0;
    virtual int RunDCSweep() = 0;
    virtual int RunAC() = 0;
    virtual int RunStability() = 0;
    // The harmonic distortion run: its set-up, the transient of every case and its tables.
    virtual int RunHarmonicDistortion() = 0;
    virtual int RunIntermodDistortion() = 0;
    // Closes the numeric outputs of a finished run; a failure to close is reported and becomes
    // kStatusAlreadyReported when the run itself succeeded.
    virtual int CloseRunOutputs(int status) = 0;
    // Reports that the named analysis cannot be run yet.
    virtual void ReportNotBuilt(const char* name) = 0;
};

struct CAnalysisRow {
    int kind;
    const char* name;   // as the messages name the analysis
    // Before the run: option runs and counts that the run needs. 0 or a status.
    int (*prepare)(CAnalysisRunner& runner, const CAnalysisRow& row);
    // The run of the analysis (the engine routine, through the runner). 0 or a status.
    int (*run)(CAnalysisRunner& runner, const CAnalysisRow& row);
    // After a run that was prepared.
    void (*finish)(CAnalysisRunner& runner, const CAnalysisRow& row);
    // The engine routine: every case of one run. 0 or a status.
    int (*engine)(CAnalysisRunner& runner, const CAnalysisRow& row);
};

// The row of a kind (or kAnalysisPeriodicSteadyState); null for a kind the program does not know.
const CAnalysisRow* FindAnalysisRow(int kind);

// Runs an analysis of a kind: prepare, run, finish. A kind without a row runs nothing (0).
int RunAnalysisOfKind(CAnalysisRunner& runner, int kind);
// Runs the engine routine of a kind; one without a row is reported as the "requested" analysis.
int RunAnalysisRoutine(CAnalysisRunner& runner, int routine);
