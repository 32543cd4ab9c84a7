// One case of a transient analysis and the restarts that make it converge.
//
//   PrepareTransientRun (every run slot, before the cases):  PSS forces Gear -> unknowns counted,
//       ITL1 kept, predictors zeroed, time unit -> the families prepare the run (their initial values)
//       -> the plot side prepares the run
//   TransientThread (one case):
//     restart:     time grid (kept by Retrace) -> plot side of the case -> maximum step, limited to
//                  span / (points − 1) and by the sources -> DELMIN -> breakpoints
//     zero start:  schedules -> previous steps -> BeginOperatingPoint -> DC matrix active
//     OP phase:    dctran;  13542 -> restart;  14190/15051 -> retry phases 1 and 2 (restart), then
//                  the fallback to zero initial conditions (zero start);  other errors end the case
//     after OP:    kept solution = OP -> numeric output -> "Operating Point Only" ends here
//     transient:   transient matrix active -> dctran;  13542 -> restart;  a floating-point fault
//                  in the iteration -> reorder the transient matrix once and run the phase again
//     end:         run-stopped flag -> Leave and Retrace keep the families' history records
//                  (state-variables file, section 5b) for the next case, which takes them back
//                  (the families' pasts are freed between runs) -> the plot side ends the case
//   WriteBackRetryOptions:  the limits a restart raised go into the circuit's .OPTIONS
//
// The device families take part through their CDeviceHeader operations (PrepareRun,
// PrepareTimeGrid, PrepareTransient, FreeHistories); the circuit document's undo record of a
// write-back through the run's CAnalysisSite; the plot side through the virtual operations of
// CG2DDoc. A case that asks for periodic steady state runs the shooting method (RunPSS,
// engine/periodic_steady_state.h) in place of the transient phase.
#pragma once
#include <cstdint>
#include <vector>

class CThread;

// The run's transient-case fields (CThread::tranRun).
struct CTransientRunState {
    // Set from the analysis document by the transient adapter (plots/g2d_transient.cpp).
    int32_t operatingPointOption = 0;   // compute an operating point first
    int32_t operatingPointOnly = 0;     // the case ends after the operating point
    // Run flags the analysis may set.
    int32_t freshMatrices = 0;          // rebuild the DC and transient matrices in every case
    int32_t noPointStepLimit = 0;       // the maximum step is not limited to span / (points − 1)
    int32_t periodicSteadyState = 0;    // the case runs the shooting method (PreparePSS, plots/g2d_pss.h)
    // Kept by PrepareTransientRun.
    int32_t savedItl1 = 0;
    // Bookkeeping of one case.
    int32_t retryRestart = 0;           // the time loop restarted the case (13542)
    int32_t reorderRequested = 0;       // a floating-point fault asked for a new ordering
    int32_t reordered = 0;              // the transient matrix was reordered once already
    int32_t dcMatrixDropped = 0;        // the failed operating point dropped the DC matrix once
    int32_t runStopped = 0;
    int32_t runFailed = 0;              // breakpoints, the operating point's preparation or the case failed
    int32_t stepMarker = 0;             // how far TransientThread got (for the trace of an exception)
    int32_t caseCount = 1;              // cases of the analysis (more than one: a failure skips the case)
    int32_t pointCounts[2] = {0, 0};    // number of points, and its two variants for distortion
    double secondFrequency = 0.0;       // intermodulation distortion
    double caseTimes[3] = {0.0, 0.0, 0.0};   // Tstart, Tmax and print start of the case
    std::vector<double> operatingPoint; // the solution the transient phase starts from
    std::vector<unsigned char> keptHistories;   // the history records a Leave or Retrace case ended with
};

// The Global Settings of the transient driver: program settings the user chooses once, the same for
// every analysis (what one run or analysis changes lives in its CRunContext).
struct CTransientSettings {
    int32_t forcedOperatingPoint = 0;   // every run computes its operating point
    // The integration method (2 TRAP), used unless the circuit's .OPTIONS gave METHOD.
    int32_t integrationMethod = 2;
    // The don't-ask-again cells of the run questions; 1 asks.
    int32_t askLongRun = 1;        // more than ten million steps
    int32_t askManyPeriods = 1;    // more than a million periods of a pulse source
};
extern CTransientSettings TransientSettings;

// The integration method a run of the circuit uses: its .OPTIONS METHOD, else the setting's.
int RunIntegrationMethod(const CThread& run);

// The set-up of every run slot before the cases (GenerateThreads, plots/g2d_runs.h, calls it). 0 or a status.
int PrepareTransientRun(CThread& run);

// The run routine of one case. 0 or a status; an exception is traced with the step it reached
// and its text becomes the run's error text (15060).
int TransientThread(CThread& run);

// After a run: the ITL4, ITL1 and PIVREL values a restart raised are written into the circuit's
// .OPTIONS as one undoable change (not in unattended runs).
void WriteBackRetryOptions(CThread& run);
