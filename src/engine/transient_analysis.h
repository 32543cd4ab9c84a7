// The transient analysis (and the two distortion kinds, which run it over the time range of their
// set-up): the run start, every stepping and Monte Carlo case, the end of the run. One case is
// TransientThread (engine/transient_run.h).
//
//   RunTransientAnalysis(site):
//     1  main run bound to the analysis (kind: transient, or the distortion kind), start options
//        kept, case 0, operating-point retry phase 0
//     2  the run options of the analysis (SetRunOptions)
//     3  the number of points (distortion: its two variants; Number of Points 16384)
//     4  non-convergence records cleared -> time grid (CalcTime) -> stepped values
//     5  plot rows (ProcessLimits) -> distortion set-up
//     6  every slot prepared (PrepareTransientRun) -> snapshot file -> THD+N noise -> plot windows
//     7  stepping cases { Monte Carlo cases { run options, temperature, one case on the batch
//        position's run (TransientThread) -> results collected } }; a failed case of several is
//        reported and skipped
//     8  results collected -> stopped: the unfinished points of PSS and distortion dropped ->
//        FinishPlots -> 14190 reported with its time -> EndRun -> EndStepping
//   An exception anywhere ends the analysis with its text ("Error" box), status 15055.
#pragma once
#include "engine/analysis_cases.h"

class CThread;

// What the transient analysis asks of its document beyond the case loops.
class CTransientSite {
public:
    virtual ~CTransientSite() = default;

    // The run slots, stepping and plot side of the run.
    virtual CCaseLoopSite& Cases() = 0;
    // The kind of the analysis document (a distortion kind, or any other for a plain transient).
    virtual int DocumentKind() const = 0;
    // Why the analysis runs (CAnalysisSite::RunReason).
    virtual int RunReason() const = 0;
    // The printed case and the performance functions' cache start afresh.
    virtual void ResetRunOutput() = 0;
    // Copies the document's run options into the run: state-variables mode, operating-point flags.
    virtual void SetRunOptions(CThread& run) = 0;
    // The number of points and its second variant (the same for a plain transient); 0 or a
    // reported status.
    virtual int ReadPointCounts(CThread& main, int kind, int points[2]) = 0;
    // After the stepped values failed: a temperature out of range is reported as the cause
    // (kStatusAlreadyReported); 0 when the temperature is not the cause.
    virtual int ReportTemperatureOutOfRange(CThread& main) = 0;
    // After a stopped PSS or distortion run: the last count points of the unfinished case go.
    virtual void DropUnfinishedPoints(int count) = 0;
    virtual void ResetPlotRanges() = 0;
};

// Runs every case of a transient (or distortion) analysis on the calling thread. 0 or a status
// (15055 after a reported failure, 15056 stopped).
int RunTransientAnalysis(CTransientSite& site);
