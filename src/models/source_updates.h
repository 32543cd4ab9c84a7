#pragma once
// The run's side of the time-domain sources (models/source_updates.cpp): the walks below call
// UpdateSources, EnterBreakpoints and LimitMaximumStep of every family in load order.
#include "models/source_waveforms.h"

class CThread;

// The run's time grid as the omitted PULSE, SIN, EXP and SFFM parameters read it: TSTEP the
// print step, TSTOP Tmax.
CSourceTimeDefaults SourceTimeDefaults(const CThread& run);
// flag non-zero: every SPICE source with a PULSE, SIN, EXP, SFFM or PWL function takes its
// value at the present time; 0: every source goes back to its DC value (the operating points of
// the non-transient analyses). The loads scale the value by the source factor. 0, 15002 when
// the points of a PWL cannot be held, or the failure a trigger left at the last accepted point.
int UpdateSourceValues(CThread& run, int flag);
// At every iteration of an operating point: the triggered PWL sources at rest follow their
// triggers at the present solution (their last point while the trigger holds, else their first).
// 0 or the failure of a trigger.
int UpdateTriggeredSourceValues(CThread& run);
// Enters the corners of every PULSE period and of every PWL point up to Tmax as analog
// breakpoints (none in the AC, DC sweep and stability kinds, none for a PWL with NOBRKPNTS).
// flag non-zero asks once per source before more than a million pulse periods. 0, 15056 (Esc
// or the question answered No), 15002, or the analysis document's abort status.
int SourceBreakpoints(CThread& run, int flag);
// Lowers *step to the families' own limits (the sources: a tenth of the period of the SIN and
// SFFM sources).
void ApplySourceStepLimit(const CThread& run, double* step);
