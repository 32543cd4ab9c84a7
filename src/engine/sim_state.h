// A simulation-state snapshot (CSimState): the complete state of a run at one accepted point packed
// into one flat record of 8-byte slots, which one walk saves, restores or sizes. The record, in
// order (nothing separates the parts):
//
//   1  the point's independent value (time, frequency or sweep value); saved, never restored
//   2  the digital interleave state of the point, as a double
//   3  the solution from element 1 on: n unknowns, or in the complex kinds (AC, stability) the 2n
//      doubles of the complex solution read from its second double (n + 1 slots of the doubled n)
//   4  the digital node states of nodes 1 .. d, two bytes each, packed into ceil(2d / 8) slots
//   5  level 0 of the current array of every state; at level 2 each followed by level 0 of its
//      charge
//   6  level 2 only: the power totals PGT, PDT, PST (real and imaginary parts in the complex kinds)
//   7  the device block: every family of SnapshotFamilyOrder (run/family_snapshot.h), every
//      device in list order, through the family's CDeviceHeader::SaveStates
//
// The solution block takes its slots even when no vector is given, so a size walk needs none.
#pragma once
#include "models/snapshot_walk.h"

#include <cstdint>
#include <vector>

class CThread;

// The snapshot levels of an analysis document: "Save All" and "Save V and I".
enum SnapshotLevel : int { kSnapshotLevelVI = 1, kSnapshotLevelAll = 2 };

class CSimState {
public:
    // One walk in the present mode (walk.mode) over the run at the level; afterwards walk.slot is
    // the slot count. Save and restore use the buffer as the record; solution may be null.
    void Serialize(int level, CThread& run, double value, double* solution);
    // A size walk: slotCount and recordBytes follow, the buffer grows (never shrinks) to one record.
    void Size(int level, CThread& run);

    CSnapshotWalk walk;
    // The operating-point record of an AC run: the real solution (solution) in the slots of the
    // complex one, the rest of them zero.
    bool operatingPointRecord = false;
    std::vector<double> buffer;    // one record
    int32_t slotCount = 0;
    int32_t recordBytes = 0;
};
