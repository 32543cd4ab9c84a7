// The cursor of one walk over a simulation-state snapshot record (engine/sim_state.h): the record
// is a flat array of 8-byte slots, and one walk either writes the run's values into it (save),
// writes the record back into the run (restore) or only counts the slots (size). Every family's
// CDeviceHeader::SaveStates moves its values through this cursor, so writer, reader and size always
// agree on the layout.
#pragma once
#include "run/device_instance.h"

enum SnapshotWalkMode : int { kSnapshotRestore = 0, kSnapshotSave = 1, kSnapshotSize = 2 };

class CSnapshotWalk {
public:
    int mode = kSnapshotSize;
    int slot = 0;               // the next slot; the slot count once a walk has ended
    double* record = nullptr;   // the record's slots; unused in size mode
    bool complexKind = false;   // an AC or stability run: values with a complex form take two slots

    bool Copying() const { return mode != kSnapshotSize; }
    void Skip(int slots) { slot += slots; }
    void Move(double& value)
    {
        if (mode == kSnapshotSave)
            record[slot] = value;
        else if (mode == kSnapshotRestore)
            value = record[slot];
        ++slot;
    }
    // A value that may be absent still takes its slot.
    void MoveIf(double* value)
    {
        if (value)
            Move(*value);
        else
            ++slot;
    }
    void Move(CComplex& value)
    {
        Move(value.re);
        Move(value.im);
    }
    // The real value of a run of a real kind; real and imaginary parts in the complex kinds.
    void MoveValue(double& real, CComplex& complex)
    {
        Move(real);
        if (complexKind)
            Move(complex);
    }
    // A pin current: the present value, and in the complex kinds the AC value as well.
    void Move(CCurrentRecord& current)
    {
        Move(current.present);
        if (complexKind)
            Move(current.ac);
    }
};
