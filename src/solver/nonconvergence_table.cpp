/*
 * Appends failed convergence tests to a fixed array; both methods share its count and limit.
 */
#include "solver/nonconvergence_table.h"

void CNonConvergenceTable::Note(CDeviceInstance* device, int kind, double value, double now)
{
    // A full table also leaves time at the last stored record.
    if (count >= kNonConvergenceRecordLimit)
        return;
    records[count++] = {.device = device, .node = -1, .value = value, .kind = kind};
    time = now;
}

void CNonConvergenceTable::NoteNode(int node, double value, double now)
{
    if (count >= kNonConvergenceRecordLimit)
        return;
    records[count++] = {.device = nullptr, .node = node, .value = value, .kind = kNcNode};
    time = now;
}
