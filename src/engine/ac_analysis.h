// The AC (small-signal) analysis: the circuit linearised at its operating point and solved as one
// complex linear system per frequency point.
//
//   RunACAnalysis(site):
//     1  main run bound to the analysis (kind AC), case 0
//     2  the plot rows may not mix noise with other quantities (13575)
//     3  the frequency field read (a single value makes the method List), the stepped values
//     4  plot rows -> "Running AC Analysis." in the status pane
//     5  the steps of the method (ranges that cannot be stepped: 13577-13580, 15055)
//     6  every slot set up -> snapshot file -> plot windows
//     7  stepping cases { Monte Carlo cases { one case on the batch position's run (ACCase) ->
//        results collected } }
//     8  FinishPlots -> a failure of the repeated solves shows 14191 -> EndRun -> EndStepping;
//        a failed analysis forgets the operating point of every run
//
//   ACCase (one case):
//     operating point (ACOperatingPoint: only when the memo says it must be computed again; a
//     failure in a series of cases skips the case with 14193) -> analysis mode AC -> the AC matrix
//     (made and reserved once per operating point) -> the printed rows -> per frequency point {
//     NextFrequency -> the solve, repeated while a stamp asks for it (at most ITL1 times; a singular
//     matrix is factored once more with PIVREL 1) -> powers when expressions read them -> the
//     printed rows -> Auto: the step control may reject the point -> an accepted point is stored
//     and the running functions commit } while there are more points -> the case's table
//
// The engine reaches its document only through CACSite; CG2DDoc answers it in plots/g2d_ac.cpp.
#pragma once
#include "engine/analysis_cases.h"
#include "engine/ac_frequency.h"

#include <vector>

class CThread;

// What the AC analysis asks of its document beyond the case loops.
class CACSite {
public:
    virtual ~CACSite() = default;

    virtual CCaseLoopSite& Cases() = 0;
    virtual CACSettings& Settings() = 0;
    // The analysis kind the run is: AC, or the stability analysis (the same small-signal sweep, run
    // once per loop-gain test).
    virtual int Kind() const = 0;

    // ---- The limits of the run ----
    // The printed rows: 0 with *noise telling whether one asks for a noise quantity, or 15055 after
    // the message of rows that mix noise with other quantities.
    virtual int CheckNoisePlots(CThread& main, int* noise) = 0;
    // The frequency and number-of-points fields into the settings (SetFrequencyRange); 0, or 15055
    // after the message naming the field.
    virtual int ReadFrequencyRange(CThread& main) = 0;
    // The steps of the method (PrepareFrequencySteps, with the "Maximum Change" field); 0, or 15055
    // after the message naming the field.
    virtual int PrepareFrequencySteps(CThread& main) = 0;
    // With noise: the noise input source and output node pair of the limits into the run's AC state
    // (ResolveNoiseInputSource, ResolveNoiseOutputNodes); 0, or 15055 after the message naming the
    // field.
    virtual int ResolveNoiseNodes(CThread& run) = 0;
    // The temperature of the cases: the temperature field's first value, else the analysis's.
    virtual int ReadTemperature(CThread& main, double* temperature) = 0;
    // The "Operating Point" option: without it the cases linearise at zero bias.
    virtual bool OperatingPointOption() const = 0;
    // The "State Variables" option (0 Zero, 1 Read, 2 Leave, 3 Retrace) the operating point starts from.
    virtual int StateVariablesMode() const = 0;
    // The Operating Point Methods dialog times the methods: the operating point is never kept.
    virtual bool OperatingPointTimed() const = 0;
    // A plot row needs the frequency 0 to stay 0.
    virtual bool ZeroFrequency() const = 0;
    virtual CFilterFrequencies FilterFrequencies() const = 0;
    // The run replays snapshots: no operating point, no solve.
    virtual bool ReplayingSnapshots() const = 0;
    // Every device keeps its AC currents and powers at each frequency (for a report of them).
    virtual bool AllDeviceValuesWanted() const = 0;

    // ---- The printed rows of a case ----
    // Compiled for the run; 0 or 15055 after the compiler's message.
    virtual int PrepareACPrintedRows(CThread& run) = 0;
    virtual void BeginACRunOutput(CThread& run) = 0;
    // The frequency, then each printed row's plotted value at the present point; 0 or the failing
    // expression's status.
    virtual int EvaluateACPoint(CThread& run, std::vector<double>& point) = 0;
    // The present point as the Auto step control sees it on the plot (null: no plot).
    virtual const CAcPlotPoint* AutoStepPoint(CThread& run, const std::vector<double>& point) = 0;
    virtual void AcceptACPoint(CThread& run, const std::vector<double>& point) = 0;
    virtual void EndACRunOutput(CThread& run) = 0;
    // After the noise of a point is computed: its noise report. A report that cannot be kept is
    // reported by the document and ends nothing; the run goes on.
    virtual void ReportNoisePoint(CThread& run) {}
    // The progress display after an accepted point of the main run (its frequency is run.frequency).
    virtual void UpdateACProgress(CThread& run) = 0;
    // The plot side of a run slot (CAnalysisSite::PreparePlotRun). 0 or a status.
    virtual int PreparePlotRun(CThread& run) = 0;
};

// Runs every case of an AC analysis on the calling thread. 0 or a status (15055 after a reported
// failure, 15056 stopped).
int RunACAnalysis(CACSite& site);

// Whether the run's next AC case must compute its operating point again (CG2DDoc::ACNeedsOperatingPoint).
bool ACNeedsOperatingPoint(CThread& run, CACSite& site);
// The operating point of an AC case, when the memo says it is needed; the small-signal values of
// the devices are captured at it. 0 or a status (14190, 15051: no operating point).
int ACOperatingPoint(CThread& run, CACSite& site);
// One AC case on the run. 0 or a status.
int ACCase(CThread& run, CACSite& site);
