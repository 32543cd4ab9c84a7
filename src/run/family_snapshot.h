// What each device family keeps in a simulation-state snapshot (engine/sim_state.h): the families in
// the snapshot's own fixed order (not the load order), and per family the values of one device.
//
//   every level (Save V and I, Save All): the device's pin currents in the family's fixed order,
//                                          then the held values of its last load
//   level 2 only (Save All):               its powers, then every internal value expressions read
//                                          as device.variable (M1.GM, Q1.CPI ...)
//
// A value a device does not keep still takes its slot, so every device of a family takes the same
// number of slots in every walk of a run.
#pragma once
#include <span>

class CSnapshotWalk;
struct CDeviceInstance;

// The families of the record's device block, in order; the walk calls each one's SaveStates.
std::span<const int> SnapshotFamilyOrder();
// The values of one device of the family, as the table above says (full: level 2).
void SaveDeviceValues(CDeviceInstance& device, int family, CSnapshotWalk& walk, int full);
