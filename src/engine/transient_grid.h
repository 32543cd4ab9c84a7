// The time grid of a transient run and its integer run time.
//
//   CalcTime(recompute):  [Retrace without recompute: keep the grid] -> Tmax and print start from
//       the time range (distortion kinds: from their set-up), Tstart = 0 -> Retrace continuation:
//       shift the range past the previous end -> time unit = Tmax × 1e-9 -> check the range
//       -> integer start, span, print step
//   SetTimeStep:  maximum step from its field (distortion kinds: periods of the fundamental)
//       -> MAXTIMESTEP cap, 0 -> span × 0.02 -> first step = half of it -> ask before ten
//       million steps
//
// Run time: times that must compare exactly (breakpoints, digital events, schedule entries) are
// unsigned counts of the time unit Tmax × 1e-9, so a run spans 1 000 000 000 units. Seconds and
// units never mix silently: SecondsToUnits and UnitsToSeconds are the only conversions.
//
// Where the grid lives in the run: Tmax is run.tmax, the print start run.tstart (the TSTART the
// plots and expressions read), the time unit run.breakpointTimeUnit, the maximum step
// run.engine.integration.maxStep; the rest is run.grid.
#pragma once
#include <cstdint>

class CThread;
class CCirObject;

constexpr uint32_t kRunEndUnits = 1000000000u;        // the end of every run
constexpr uint32_t kLargestBreakpointUnits = 2000000000u;
constexpr uint32_t kUnitsOverflow = 0xFFFFFFFFu;      // a time too large for the run time

// The run's grid fields beside Tmax, the print start and the time unit.
struct CTransientGrid {
    double runStart = 0.0;         // Tstart: 0, or the previous end in a retrace continuation
    double span = 0.0;             // Tmax − Tstart
    double printStep = 0.0;        // span / (max(number of points, 2) − 1)
    double firstStep = 0.0;        // half the maximum step
    double minimumStep = 0.0;      // DELMIN, set by the run driver
    uint32_t integerStart = 0;     // round(Tstart / time unit)
    double retraceOrigin = 0.0;    // Tstart of the first run of a retrace sequence
    // The grid of the previous run, for the breakpoints it leaves over (CarryOverBreakpoints).
    double previousTmax = 0.0;
    double previousTimeUnit = 0.0; // 0: no previous run
};

// The retrace state and the number of points, which outlive one case, are the analysis's
// (CRunContext::transient).

// Seconds to run units: trunc(seconds / unit + 0.5). ok (when given) receives false for a value
// that no unit count can hold (negative, beyond 4 294 967 295, not a number); the result is then 0
// for a negative time and kUnitsOverflow otherwise.
uint32_t SecondsToUnits(double seconds, double unit, bool* ok = nullptr);
inline double UnitsToSeconds(uint32_t units, double unit) { return units * unit; }

// What the maximum step is computed from (the analysis limits, already evaluated by the caller).
struct CTimeStepRequest {
    double fieldValue = 0.0;          // "Maximum Time Step", or for the distortion kinds the periods
    double distortionFrequency = 0.0; // the fundamental of a distortion kind
    bool operatingPointOnly = false;  // the run is "Operating Point Only"
    int32_t* askedFlag = nullptr;     // the document's mark that it asked the long-run question
};

// The analysis document's time-step set-up of a run (CG2DDoc::SetTimeStep without the field
// evaluation): sets the run's maximum step and first step. 0, or 15055 when the long-run question
// was not answered Yes.
int SetTimeStep(CThread& run, const CTimeStepRequest& request);

// Computes and checks the run's time grid. 0, 15055 after 13545 for an illegal range, or the
// status of the range evaluation.
int CalcTime(CThread& run, int recompute, int distortion);

// The time unit becomes Tmax × 1e-9.
void SetTimeUnit(CThread& run);

// units = round(time / time unit) (all bits set above the largest count, returning 0); 1 when
// the time lies within the run, else 0.
int TimeToSteps(const CThread& run, double time, uint32_t* units);

// The question before a run of more than a million periods of a pulse source (warned: the
// source's flag). 0, or 15056 when it was answered No.
int CheckStepCount(CThread& run, double period, int32_t* warned, CCirObject* part);

// Enters the four corners (timing[2..5]) of the period that starts at *periodStart, then
// advances it by the period (timing[6]). units receives the last corner's units. 0 or a status.
int AddPeriodBreakpoints(CThread& run, double* periodStart, const double* timing, uint8_t byte1, uint8_t byte2,
                         uint32_t* units);

// Reports a failed stepping or Monte Carlo case as skipped ("*text description skipped.") and
// clears the status so that the next case runs; 15002, 15055 and 15056 are left as they are.
// text: the message, or null for the status's own text.
void ReportSkippedCase(CThread& run, int* status, const char* text);
