// The points of a run that the snapshot file keeps, and the replay of a stored run in place of
// computing it (Retrieve): every stored record is restored into the run and goes the way of a
// computed point (plot rows, printed rows, running functions), so what the run prints comes from
// the restored state.
#pragma once

class CThread;

// Whether an accepted point is written at once: every point while a digital step is pending at it
// (interleave non-zero), else the points whose count is a multiple of every (values below 1 are 1).
bool SnapshotPointDue(int count, int every, int interleave);
// The step between two stored points: the difference (ratio 0), or their ratio (ratio 1; 0 when the
// previous value is 0).
double SnapshotStep(double value, double previous, int ratio);

// The accepted points of a transient case from the snapshot file: the first one is also the
// operating point of the numeric output. 0 or the first failing status (15055 after the message).
int ReplayTransientSnapshots(CThread& run);
