// What the time loop does around an accepted time point: output it, apply the time-dependent
// RELTOL and maximum-step schedules, put the last accepted solution back after a rejected step,
// and tell when the run has reached its end.
//
//   AcceptTimePoint():  live-values capture mark near the end of the run -> plot rows evaluated
//       -> snapshot -> history-keeping families store the point -> progress -> plots drawn,
//       schematic values -> output timing
//   ApplyTimeSchedules(step):  UpdateMaximumStep -> RELTOL from its schedule -> step ≤ maximum step
//
// Schedules are (time, value) pairs in ascending time from .RELTOL and .TR (run.relTolSchedule,
// run.maxStepSchedule); at a time t the value in force is that of the first entry at or after t,
// and past the last entry the value stays as it was.
#pragma once
#include <cstdint>

class CThread;

// The run's accepted-point bookkeeping (CThread::accepted).
struct CAcceptedPointState {
    // Case position of the run, set by the run driver (progress over all cases).
    int32_t caseIndex = 0;
    int32_t caseCount = 1;
    // Time spent outputting points, in section-clock counts (CRunTimeCounters::cycleClock tells the
    // clock; TicksToMilliseconds converts): two cheap counter reads per point, not two clock calls.
    int64_t outputTicks = 0;
};

// The fraction of an analysis done, for the progress bar: (case in use − first case) / m plus, for
// every run slot in flight, (time − Tstart) / (span × m), with m = cases − first case; with
// periodic steady state and no slot in flight, 1.
struct CRunProgress {
    int32_t caseCount = 1;
    int32_t firstCase = 0;
    int32_t caseInUse = 0;
    bool periodicSteadyState = false;
    int32_t slotsInFlight = 0;
    const double* slotTimes = nullptr;   // present time of each slot in flight
    double tstart = 0.0;
    double span = 0.0;
};
double RunProgressFraction(const CRunProgress& progress);
// The whole percent shown for a fraction: trunc(fraction × 100).
int RunProgressPercent(double fraction);

// Accepted time points.
int AcceptTimePoint(CThread& run);
void ApplyTimeSchedules(CThread& run, double* step);
void UpdateMaximumStep(CThread& run);
void RestoreAcceptedSolution(CThread& run);
// Whether a time in run units lies at the run's end: within one unit of kRunEndUnits, or beyond.
bool AtEndTime(uint32_t t);
