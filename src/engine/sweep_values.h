// The values a DC sweep variable takes: its step from the range, how many points the range has, the
// first value, the next one, the clamp at the range's end and the end test.
//
//   Linear:  start, start + step, ... up to end (the last step cut at end); default step a fiftieth
//            of the span for variable 1, a tenth for variable 2; the step's size at most the span,
//            negative for a falling range
//   Log:     start, start × step, ... up to end; default factor (end / start)^(1/10); the factor
//            must be positive and not 1, start and end non-zero and of one sign
//   List:    the list's values in their order
//   Auto:    variable 1 only: starts at a hundredth of the step, which the sweep then adapts
//            (engine/dc_sweep.cpp); for variable 2 the same number means the variable is off
//
// Variable 2 keeps the values it ran in the settings' list, one per index.
#pragma once

struct CDCSweepSettings;
struct CDCRunState;

// The rules of a stepped or swept range, shared by DC sweeps and stepped quantities.
// The step brought into the direction of the range: linear, the magnitude at most the span and
// its sign that of To - From (0 for an empty span); log, a factor that moves From towards To and
// lands on To when one factor would pass it. A log step of 0 or below is returned unchanged.
double ClampStep(bool log, double from, double to, double step);
// 0, or the message of a log range that cannot be stepped (kMsgLogStep, kMsgLogZero, kMsgLogSigns
// of support/status_codes.h).
int CheckLogStep(double from, double to, double step);

// The step of variable i (1 or 2) from its range: the default when it is 0, then brought into
// the range's direction (ClampStep). 0, or the message of a logarithmic range that cannot be
// stepped (kMsgLogStep, kMsgLogZero, kMsgLogSigns), the step then left as it was given or
// defaulted, or of a range of more than kMaxSweepPoints values (kMsgSweepTooLong,
// netlist/analysis_commands.h).
int SetSweepStep(CDCSweepSettings& sweep, CDCRunState& dc, int i);
// The number of values of variable i into sweep.count[i] (variable 2 off or Auto: 1); variable 2
// sizes the list of the values it runs.
void CountSweepPoints(CDCSweepSettings& sweep, const CDCRunState& dc, int i);
// Variable i at its first value.
void InitSweepValue(CDCSweepSettings& sweep, CDCRunState& dc, int i);
// Variable i at its next value (variable 1 by dc.pointIndex, variable 2 by sweep.variable2Index).
void AdvanceSweepValue(CDCSweepSettings& sweep, CDCRunState& dc, int i);
// A value past the range's end becomes the end (not for a list).
void ClampSweepValue(const CDCSweepSettings& sweep, CDCRunState& dc, int i);
// Whether variable i has a value after value.
bool HasMoreSweepPoints(const CDCSweepSettings& sweep, const CDCRunState& dc, int i, double value);
