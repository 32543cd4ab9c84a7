// The engine's walks over the device families: which families each walk visits.
#include "netlist/family_walks.h"

#include "models/source_updates.h"
#include "netlist/run_object.h"
#include "test_families.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testfamilies::FamilySlot;
using testfamilies::WorkFamily;

// Every walk of the run's work besides the load, with the operation it calls.
struct WalkCase {
    // Has to match, letter for letter, the name RecordingFamily logs for the same operation,
    // because the second test compares the two strings.
    const char* operation;
    // The bit that stands for this operation in a family's idleWork mask.
    FamilyWork work;
    std::function<void(CThread&)> walk;
};

// Builds a new table on each call. The first test adds up the bits as it goes, so the entries may
// stand in any order.
std::vector<WalkCase> AllWalks()
{
    // The LimitMaximumStep lambda captures this by value and passes the address of its own copy,
    // so the pointer stays valid after this function returns. It is mutable because the walk takes
    // a non-const pointer.
    double step = 1.0;
    return {
        {"UpdateSources", kWorkUpdateSources, [](CThread& run) { UpdateSourceValues(run, 1); }},
        {"EnterBreakpoints", kWorkEnterBreakpoints, [](CThread& run) { SourceBreakpoints(run, 0); }},
        {"LimitMaximumStep", kWorkLimitMaximumStep,
         [step](CThread& run) mutable { ApplySourceStepLimit(run, &step); }},
        {"NextStepLimit", kWorkNextStepLimit, [](CThread& run) { FamilyNextStepLimit(run); }},
        {"TruncationBound", kWorkTruncationBound, [](CThread& run) { FamilyTruncationBound(run, 1.0); }},
        {"ShiftHistory", kWorkShiftHistory, ShiftFamilyHistories},
        {"AcceptPoint", kWorkAcceptPoint, [](CThread& run) { AcceptFamilyPoint(run); }},
        {"RejectPoint", kWorkRejectPoint, RejectFamilyPoint},
        {"StoreOutputPoint", kWorkStoreOutputPoint, StoreFamilyOutputPoint},
        {"PrepareRun", kWorkPrepareRun, [](CThread& run) { PrepareFamilyRun(run); }},
        {"PrepareTimeGrid", kWorkPrepareTimeGrid, [](CThread& run) { PrepareFamilyTimeGrid(run); }},
        {"PrepareTransient", kWorkPrepareTransient, [](CThread& run) { PrepareFamilyTransient(run); }},
        {"ResetHistories", kWorkResetHistories, ResetFamilyHistories},
        {"FreeHistories", kWorkFreeHistories, FreeFamilyHistories},
        {"PrepareLoad", kWorkPrepareLoad, PrepareFamilyLoads},
        {"FinishLoad", kWorkFinishLoad, [](CThread& run) { FinishFamilyLoads(run); }},
        {"RunEvents", kWorkRunEvents, [](CThread& run) { RunFamilyEvents(run); }},
    };
}

// A family that writes the name of every operation it is asked for into a log.
class RecordingFamily : public WorkFamily {
public:
    // Holds one entry per call, in call order, until a test clears it.
    std::vector<std::string> calls;
    RecordingFamily()
    {
        // Each handler below copies this lambda and with it the this pointer, so a copied family
        // would still log into the original object.
        auto note = [this](const char* name) { calls.emplace_back(name); };
        // The comma operator logs the name first and then yields the handler's return value.
        updateSources = [=](CThread&, int) { return note("UpdateSources"), 0; };
        enterBreakpoints = [=](CThread&, int) { return note("EnterBreakpoints"), 0; };
        limitMaximumStep = [=](const CThread&, double*, bool) { note("LimitMaximumStep"); };
        nextStepLimit = [=](CThread&) { return note("NextStepLimit"), 0.0; };
        // Hands the incoming bound back unchanged, so this family does not tighten it.
        truncationBound = [=](CThread&, double bound) { return note("TruncationBound"), bound; };
        shiftHistory = [=](CThread&) { note("ShiftHistory"); };
        acceptPoint = [=](CThread&) { return note("AcceptPoint"), 0; };
        rejectPoint = [=](CThread&) { note("RejectPoint"); };
        storeOutputPoint = [=](CThread&) { note("StoreOutputPoint"); };
        prepareRun = [=](CThread&) { return note("PrepareRun"), 0; };
        prepareTimeGrid = [=](CThread&) { return note("PrepareTimeGrid"), 0; };
        prepareTransient = [=](CThread&) { return note("PrepareTransient"), 0; };
        resetHistories = [=](CThread&) { note("ResetHistories"); };
        freeHistories = [=](CThread&) { note("FreeHistories"); };
        prepareLoad = [=](CThread&) { note("PrepareLoad"); };
        finishLoad = [=](CThread&) { return note("FinishLoad"), 0; };
        runEvents = [=](CThread&) { return note("RunEvents"), 0; };
    }
};

// A family with no work of its own, visited without devices.
class IdleFamily : public CDeviceHeader {
public:
    IdleFamily() { visitWithoutDevices = true; }
};

// Each test gets its own run. Slots are locals of the test body, so they are destroyed while the
// run still exists.
class FamilyWalksTest : public ::testing::Test {
protected:
    std::unique_ptr<CThread> run = std::make_unique<CThread>();
};

TEST_F(FamilyWalksTest, EveryWalkReachesTheBaseVersionOfItsOwnOperation)
{
    // A family without work ends up idle in exactly the operations the walks called.
    IdleFamily idle;
    // Declared after the family, so the slot is given back before the family is destroyed.
    FamilySlot slot(*run, kFamilyDiode, idle);
    uint32_t expected = 0;
    for (const WalkCase& c : AllWalks()) {
        c.walk(*run);
        // The mask accumulates: after the first two walks it is kWorkUpdateSources |
        // kWorkEnterBreakpoints. Comparing for equality fails both when a walk leaves its own bit
        // unset and when it sets the bit of an operation not yet walked.
        expected |= c.work;
        EXPECT_EQ(idle.idleWork, expected) << c.operation;
    }
}

TEST_F(FamilyWalksTest, AFamilyIdleInEveryOtherOperationIsStillVisitedForItsOwn)
{
    // A walk that tested another operation's bit would pass the family over here.
    for (const WalkCase& own : AllWalks()) {
        RecordingFamily family;
        FamilySlot slot(*run, kFamilyDiode, family);
        // Sets every bit except the one under test. The cast comes first so that the complement is
        // taken on 32 unsigned bits.
        family.idleWork = ~static_cast<uint32_t>(own.work);
        // Runs the whole table, not just the matching walk, so a walk that ignores the idle bits
        // adds an extra name to the log.
        for (const WalkCase& c : AllWalks())
            c.walk(*run);
        // Exactly one entry is expected: an empty log means the family was skipped for its own
        // operation, a longer one that it was visited for others.
        EXPECT_EQ(family.calls, std::vector<std::string>{own.operation}) << own.operation;
    }
}

TEST_F(FamilyWalksTest, AFamilyIsVisitedWhileItHasDevices)
{
    RecordingFamily family;
    // With this off, only the devices in the list can bring the walk here.
    family.visitWithoutDevices = false;
    FamilySlot slot(*run, kFamilyDiode, family);
    // Clears the log and does a single walk, so the result is 1 if the family was visited and 0 if
    // not.
    const auto visits = [&] {
        family.calls.clear();
        ShiftFamilyHistories(*run);
        return family.calls.size();
    };
    EXPECT_EQ(visits(), 0u) << "empty";

    CDeviceInstance first;
    CDeviceInstance second;
    family.AddDevice(&first);
    EXPECT_EQ(visits(), 1u) << "first device added";
    family.AddDevice(&second);
    // Removes the device added first while the second stays, so the family must still count as
    // occupied.
    family.RemoveDevice(&first);
    EXPECT_EQ(visits(), 1u) << "one of two removed";
    family.RemoveDevice(&second);
    EXPECT_EQ(visits(), 0u) << "last device removed";

    // Devices moved in from another list count as well, and the emptied list no longer does.
    CDeviceHeader parked;
    // This list is not put in a slot, so its owner is set by hand before devices are added.
    parked.owner = run.get();
    // The first device is free to join another list because it was removed from the family above.
    parked.AddDevice(&first);
    family.MoveDevicesFrom(parked);
    EXPECT_EQ(visits(), 1u) << "devices moved in";
    parked.MoveDevicesFrom(family);
    EXPECT_EQ(visits(), 0u) << "devices moved out";
    // Leaves both lists empty before the devices and headers go out of scope.
    parked.RemoveDevice(&first);
}

TEST_F(FamilyWalksTest, TheRunsOwnFamilyIsVisitedAgainOnceTheSlotIsGivenBack)
{
    // Lives outside the inner block so its log can still be read after both slots are given back.
    RecordingFamily stand;
    {
        IdleFamily idle;
        FamilySlot slot(*run, kFamilyDiode, idle);
        // The recording family has no slot yet, so this walk must not reach it.
        ShiftFamilyHistories(*run);
        FamilySlot other(*run, kFamilyResistor, stand);
        // The only one of the three walks made while the recording family is in place.
        ShiftFamilyHistories(*run);
    }
    // Both slots are the run's own again: the stand-in is not visited.
    ShiftFamilyHistories(*run);
    EXPECT_EQ(stand.calls, std::vector<std::string>{"ShiftHistory"});
}

} // namespace
