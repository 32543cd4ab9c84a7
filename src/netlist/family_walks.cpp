#include "netlist/family_walks.h"

#include "netlist/run_object.h"

#include <algorithm>

void ShiftFamilyHistories(CThread& run)
{
    run.deviceFamilies.VisitAll(kWorkShiftHistory, [&](CDeviceHeader& family) { family.ShiftHistory(run); });
}

int AcceptFamilyPoint(CThread& run)
{
    return run.deviceFamilies.Walk(kWorkAcceptPoint,
                                   [&](CDeviceHeader& family) { return family.AcceptPoint(run); });
}

void RejectFamilyPoint(CThread& run)
{
    run.deviceFamilies.VisitAll(kWorkRejectPoint, [&](CDeviceHeader& family) { family.RejectPoint(run); });
}

double FamilyTruncationBound(CThread& run, double bound)
{
    run.deviceFamilies.VisitAll(kWorkTruncationBound,
                                [&](CDeviceHeader& family) { bound = family.TruncationBound(run, bound); });
    return bound;
}

double FamilyNextStepLimit(CThread& run)
{
    double smallest = 0.0;
    run.deviceFamilies.VisitAll(kWorkNextStepLimit, [&](CDeviceHeader& family) {
        const double limit = family.NextStepLimit(run);
        if (limit > 0.0)
            smallest = smallest > 0.0 ? std::min(smallest, limit) : limit;
    });
    return smallest;
}

int RunFamilyEvents(CThread& run)
{
    return run.deviceFamilies.Walk(kWorkRunEvents,
                                   [&](CDeviceHeader& family) { return family.RunEvents(run); });
}

void TakeFamilyInitialConditions(CThread& run, const double* solution)
{
    run.deviceFamilies.VisitAll(kWorkTakeInitialConditions,
                                [&](CDeviceHeader& family) { family.TakeInitialConditions(solution); });
}

void ResetFamilyHistories(CThread& run)
{
    run.deviceFamilies.VisitAll(kWorkResetHistories,
                                [&](CDeviceHeader& family) { family.ResetHistories(run); });
}

void FreeFamilyHistories(CThread& run)
{
    run.deviceFamilies.VisitAll(kWorkFreeHistories,
                                [&](CDeviceHeader& family) { family.FreeHistories(run); });
}

int PrepareFamilyRun(CThread& run)
{
    return run.deviceFamilies.Walk(kWorkPrepareRun,
                                   [&](CDeviceHeader& family) { return family.PrepareRun(run); });
}

int PrepareFamilyTimeGrid(CThread& run)
{
    return run.deviceFamilies.Walk(kWorkPrepareTimeGrid,
                                   [&](CDeviceHeader& family) { return family.PrepareTimeGrid(run); });
}

int PrepareFamilyTransient(CThread& run)
{
    return run.deviceFamilies.Walk(kWorkPrepareTransient,
                                   [&](CDeviceHeader& family) { return family.PrepareTransient(run); });
}

void StoreFamilyOutputPoint(CThread& run)
{
    run.deviceFamilies.VisitAll(kWorkStoreOutputPoint,
                                [&](CDeviceHeader& family) { family.StoreOutputPoint(run); });
}

void PrepareFamilyLoads(CThread& run)
{
    run.deviceFamilies.VisitAll(kWorkPrepareLoad, [&](CDeviceHeader& family) { family.PrepareLoad(run); });
}

int FinishFamilyLoads(CThread& run)
{
    return run.deviceFamilies.Walk(kWorkFinishLoad,
                                   [&](CDeviceHeader& family) { return family.FinishLoad(run); });
}
