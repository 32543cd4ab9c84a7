// The run sequence of a 2D analysis document on its circuit's run slots: the slots prepared, the
// outcomes of their runs and the stepping and Monte Carlo changes handed to them.
#pragma once
#include "engine/run_driver.h"

class CG2DDoc;

// Prepares the slots the analysis uses and then calls perSlot on every prepared run object in
// slot order; the first non-zero status ends it. Returns 0 or the status.
int GenerateThreads(CG2DDoc& doc, SlotRoutineFn perSlot, void* argument);
// Clears the outcome of every prepared run.
void ResetRunOutcomes(CG2DDoc& doc);
// Back to the first case: batch count 0, counters 1, every run's last step and case values -1.
void ResetRunSequence(CG2DDoc& doc);
// Whether the runs draw plots: the analysis's own flag, or during a command script whether its
// output mode is 2 or 3.
int DrawsPlots(const CG2DDoc& doc);
// Runs one case on the run object of the current batch position; returns the status of the
// case set-up (0 when it was left out). The run routine's status stands in the run's error status.
int RunCase(CG2DDoc& doc, RunRoutineFn routine, void* argument, double valueA, double valueB);
// The start of a run sequence on slot 0.
void BeginRuns(CG2DDoc& doc);
// Puts slot 0 at the current batch position and returns it (null without one).
CThread* SelectFirstRun(CG2DDoc& doc);
