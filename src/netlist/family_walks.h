// The engine's walks over the device families for the work of a run besides the load (the
// operations of CDeviceHeader in run/device_header.h). Each walk visits the families of the run
// that have devices, in load order; a family without such work does nothing.
#pragma once

class CThread;

// The point just solved becomes the history of the next step.
void ShiftFamilyHistories(CThread& run);
// An accepted time point; the first status other than 0 ends the walk and the run.
int AcceptFamilyPoint(CThread& run);
// A rejected time point (the run is back at the last accepted point).
void RejectFamilyPoint(CThread& run);
// The truncation bound (a squared step) lowered by every family's own estimate.
double FamilyTruncationBound(CThread& run, double bound);
// The smallest positive limit the families put on the next step; 0 when none does.
double FamilyNextStepLimit(CThread& run);
// The families' events at run.time; the first status other than 0 ends the walk.
int RunFamilyEvents(CThread& run);
// Histories and internal states back to their initial values.
void ResetFamilyHistories(CThread& run);
// The devices' initial terminal voltages from the solution the .IC values were placed in (null:
// none were placed).
void TakeFamilyInitialConditions(CThread& run, const double* solution);
// The families free what they kept for the last time grid.
void FreeFamilyHistories(CThread& run);
// Once per run before its cases; a case's time grid; the initial point of a transient case.
int PrepareFamilyRun(CThread& run);
int PrepareFamilyTimeGrid(CThread& run);
int PrepareFamilyTransient(CThread& run);
// An output point of the time loop.
void StoreFamilyOutputPoint(CThread& run);
// Around the loads of one iteration; the first status other than 0 of FinishLoad ends the walk.
void PrepareFamilyLoads(CThread& run);
int FinishFamilyLoads(CThread& run);
