// The DC transfer sweep as an analysis: the run start, the case loops over the stepped values,
// the Monte Carlo cases and the values of variable 2, and the end of the run. One run (one value
// of variable 2) is DCThread (engine/dc_sweep.h).
//
//   RunDCSweepAnalysis(site):
//     1  main run bound to the analysis (kind DC), state variables zeroed, case 0, operating-point
//        retry phase 0, start options kept
//     2  the unknowns counted
//     3  the sweep settings start afresh from the limits -> both variables prepared
//     4  a worst-case run takes no second variable (16969)
//     5  the temperature of the runs -> stepped values (not when variable 1 is the temperature)
//     6  the number of points; which variables re-check the models
//     7  plot rows -> maximum change (Auto step control) -> "running DC" in the status pane
//     8  every slot set up (DCSetupCallback) -> snapshot file -> plot windows
//     9  stepping cases { Monte Carlo cases { every value of variable 2: one run on the batch
//        position's run (DCThread) -> results collected } }
//    10  results collected: the main run keeps the iterations and points of every run ->
//        FinishPlots -> 14192 with the failing value -> EndRun -> EndStepping
//   An exception anywhere ends the analysis with its text ("Error" box), status 15055.
//
// The sweep variables' kinds, ranges and targets are the document's sweep settings
// (CDCSweepSettings); the site resolves, reads and writes them. Their values and steps are the
// engine's (engine/sweep_values.h). The printed rows and the progress display are the document's.
#pragma once
#include "engine/analysis_cases.h"

#include <string>
#include <vector>

class CThread;
struct CDCSweepSettings;
struct CSweepTarget;

// What the DC sweep asks of its document beyond the case loops.
class CDCSweepSite {
public:
    virtual ~CDCSweepSite() = default;

    // The run slots, stepping and plot side of the run.
    virtual CCaseLoopSite& Cases() = 0;

    // ---- The sweep settings ----
    virtual CDCSweepSettings& Sweep() = 0;
    // The settings start afresh: the step methods of both variables and the name of variable 2
    // from the limits, no run table written yet.
    virtual void ResetSweep() = 0;
    // The variables (i = 1 or 2); see CG2DDoc's members of the same names. set: the resolution
    // keeps what it found in the settings. 0 or a status.
    virtual int PrepareSweep(CThread& run, int i, bool set) = 0;
    virtual int ResolveSweepVariable(CThread& run, int i, CSweepTarget* out) = 0;
    virtual int ReadSweepRange(CThread& run, int i) = 0;
    // The step of the range (SetSweepStep, engine/sweep_values.h); a range that cannot be stepped
    // is reported at its field. 0 or a status.
    virtual int ComputeSweepStep(CThread& run, int i) = 0;
    // Writes the variable's value into the circuit; *regenerated tells whether the netlist was
    // generated again. 0 or a status.
    virtual int ApplySweepValue(CThread& run, int i, int* regenerated) = 0;
    // "NAME=value" of the present point (for the message of a skipped point).
    virtual std::string SweepPointText(const CThread& run) const = 0;

    // ---- The limits of the run ----
    // The temperature of the runs: the temperature field's first value, else the analysis's.
    virtual int ReadTemperature(CThread& main, double* temperature) = 0;
    // The "Number of Points" field (0 when empty). 0 or a status.
    virtual int ReadPointCount(CThread& main, int* points) = 0;
    // The "Maximum Change" field as a fraction (0 when empty or bad).
    virtual double ReadMaximumChange(CThread& main) = 0;
    // The worst-case dialog is open (it allows no second variable).
    virtual bool WorstCaseRun() const = 0;
    // The Operating Point Methods dialog times the methods: a run stops after its first point.
    virtual bool OperatingPointTimed() const = 0;
    // The optimizer drives the runs: a point that does not converge ends the run.
    virtual bool OptimizerRun() const = 0;
    // A probe replays a stored run: the Auto step is not adjusted.
    virtual bool ProbeReplay() const = 0;

    // ---- The printed rows and the progress of a run ----
    // Compiled for the run (again after a regeneration). 0 or a status.
    virtual int PrepareDCPrintedRows(CThread& run) = 0;
    virtual void BeginDCRunOutput(CThread& run) = 0;
    // X, then each printed row's Y, at the present point; 0 or the failing expression's status.
    virtual int EvaluateDCPoint(CThread& run, std::vector<double>& point) = 0;
    virtual void AcceptDCPoint(CThread& run, const std::vector<double>& point) = 0;
    virtual void EndDCRunOutput(CThread& run) = 0;
    // The Y-axis span the Auto step control compares changes with.
    virtual double AutoStepSpan(CThread& run) = 0;
    // The progress display after a point of the main run.
    virtual void UpdateDCProgress() = 0;
    // The plot side of a run slot (CAnalysisSite::PreparePlotRun). 0 or a status.
    virtual int PreparePlotRun(CThread& run) = 0;
};

// Runs every case of a DC sweep analysis on the calling thread. 0 or a status (15055 after a
// reported failure, 15056 stopped).
int RunDCSweepAnalysis(CDCSweepSite& site);
