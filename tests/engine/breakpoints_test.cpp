#include "engine/breakpoints.h"

#include "engine/state_passes.h"
#include "support/allocation.h"
#include "support/status_codes.h"

#include "test_families.h"
#include "transient_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using transienttest::TransientRun;

class BreakpointListTest : public TransientRun {
protected:
    BreakpointListTest() { GridTo(1.0); }   // one unit is 1 ns
    ~BreakpointListTest() override { AllocationFailureInjector = nullptr; }

    std::vector<uint32_t> Times() const
    {
        std::vector<uint32_t> times;
        for (const Breakpoint* node = run.breakpoints.First(); node; node = node->Next())
            times.push_back(node->time);
        return times;
    }
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (const Breakpoint* node = run.breakpoints.First(); node; node = node->Next())
            kinds.push_back(node->kind);
        return kinds;
    }
    void Add(uint32_t t, uint8_t kind = kBreakpointAnalog) { ASSERT_EQ(AddBreakpoint(run, t, 0, 0, kind), 0); }
};

TEST_F(BreakpointListTest, EntriesAreKeptInAscendingOrderWhateverTheInsertionOrder)
{
    for (const uint32_t t : {3000u, 1000u, 2000u, 500u, 1000000000u, 2500u})
        Add(t);
    EXPECT_EQ(Times(), (std::vector<uint32_t>{500, 1000, 2000, 2500, 3000, 1000000000}));
    EXPECT_EQ(run.breakpoints.Count(), 6);
    EXPECT_EQ(run.breakpoints.First()->Prev(), nullptr);
    EXPECT_EQ(run.breakpoints.Last()->time, kRunEndUnits);
}

TEST_F(BreakpointListTest, AnalogAndForcedPointsWithinTenUnitsAreStoredOnce)
{
    struct Case {
        uint32_t second;
        uint8_t kind;
        size_t stored;
    };
    const std::vector<Case> cases = {
        {1010, kBreakpointAnalog, 1}, {990, kBreakpointAnalog, 1}, {1000, kBreakpointAnalog, 1},
        {1011, kBreakpointAnalog, 2}, {989, kBreakpointAnalog, 2}, {1010, kBreakpointForced, 1},
        {1011, kBreakpointForced, 2},
    };
    for (const Case& c : cases) {
        ClearTransientHistory(run);
        Add(1000);
        Add(c.second, c.kind);
        EXPECT_EQ(Times().size(), c.stored) << c.second << " kind " << int(c.kind);
        EXPECT_EQ(Times().front(), c.stored == 1 ? 1000u : std::min(1000u, c.second));
    }
    // A merged forced point leaves the stored analog point as it was.
    ClearTransientHistory(run);
    Add(1000);
    Add(1005, kBreakpointForced);
    EXPECT_EQ(Kinds(), (std::vector<int>{kBreakpointAnalog}));
}

TEST_F(BreakpointListTest, PointAtTheRunStartIsStoredBesideANeighbour)
{
    run.tmax = 2.0;
    run.tstart = 0.0;
    run.newton.stateVariablesMode = kStateVariablesRetrace;
    run.Context().transient.retraceCount = 1;
    run.Context().transient.previousEnd = 1.0;
    ASSERT_EQ(CalcTime(run, 1, 0), 0);   // the run goes from 1 s to 3 s
    const uint32_t start = run.grid.integerStart;
    ASSERT_EQ(start, 333333333u);
    Add(start + 5);
    Add(start);
    EXPECT_EQ(Times(), (std::vector<uint32_t>{start, start + 5}));
    // Before the start: dropped.
    Add(start - 1);
    EXPECT_EQ(Times().size(), 2u);
}

TEST_F(BreakpointListTest, TimesOutsideTheStorableRangeAreDropped)
{
    Add(2000000001u);
    Add(kUnitsOverflow);
    EXPECT_TRUE(run.breakpoints.Empty());
    Add(kLargestBreakpointUnits);
    Add(0);
    EXPECT_EQ(Times(), (std::vector<uint32_t>{0, kLargestBreakpointUnits}));
}

TEST_F(BreakpointListTest, DigitalEventNearAnAnalogPointTakesItsTimeAndStopsItCuttingSteps)
{
    Add(1000);
    ASSERT_EQ(AddBreakpoint(run, 1006, 1, 2, kBreakpointDigital, 11, 12, 99), 0);
    EXPECT_EQ(Times(), (std::vector<uint32_t>{1000, 1000}));
    EXPECT_EQ(Kinds(), (std::vector<int>{kBreakpointDigital, kBreakpointDigital}));
    const Breakpoint* event = run.breakpoints.Last();
    EXPECT_EQ(event->key1, 11);
    EXPECT_EQ(event->key2, 12);
    EXPECT_EQ(event->payload, 99);
    EXPECT_EQ(event->byte1, 1);
    EXPECT_EQ(event->byte2, 2);

    // The next neighbour within 10 units is used when the previous one is farther.
    ClearTransientHistory(run);
    Add(2000);
    ASSERT_EQ(AddBreakpoint(run, 1992, 0, 0, kBreakpointDigital, 1, 1, 0), 0);
    EXPECT_EQ(Times(), (std::vector<uint32_t>{2000, 2000}));
    EXPECT_EQ(Kinds(), (std::vector<int>{kBreakpointDigital, kBreakpointDigital}));

    // Far from any point: a digital entry of its own; the analog point stays analog.
    ASSERT_EQ(AddBreakpoint(run, 5000, 0, 0, kBreakpointDigital, 1, 1, 0), 0);
    EXPECT_EQ(Times(), (std::vector<uint32_t>{2000, 2000, 5000}));
}

TEST_F(BreakpointListTest, TheSameDigitalEventOnlyReplacesItsPayload)
{
    ASSERT_EQ(AddBreakpoint(run, 3000, 0, 0, kBreakpointDigital, 4, 5, 1), 0);
    ASSERT_EQ(AddBreakpoint(run, 3000, 0, 0, kBreakpointDigital, 4, 5, 2), 0);
    ASSERT_EQ(run.breakpoints.Count(), 1);
    EXPECT_EQ(run.breakpoints.First()->payload, 2);
    // Within 10 units the same event is reused and moved with new bytes.
    ASSERT_EQ(AddBreakpoint(run, 3007, 8, 9, kBreakpointDigital, 4, 5, 3), 0);
    ASSERT_EQ(run.breakpoints.Count(), 1);
    EXPECT_EQ(run.breakpoints.First()->time, 3000u);
    EXPECT_EQ(run.breakpoints.First()->payload, 3);
    EXPECT_EQ(run.breakpoints.First()->byte1, 8);
    // Another event at the same time is an entry of its own.
    ASSERT_EQ(AddBreakpoint(run, 3000, 0, 0, kBreakpointDigital, 4, 6, 7), 0);
    EXPECT_EQ(run.breakpoints.Count(), 2);
}

TEST_F(BreakpointListTest, CursorWalkGivesTheSameListAsAWalkFromTheHead)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> jitter(0, 40);
    std::vector<uint32_t> stream;
    // Monotone stretches (like source corners) interleaved with jumps back.
    uint32_t t = 100;
    for (int i = 0; i < 400; ++i) {
        t += jitter(random);
        if (i % 50 == 49)
            t -= 500;
        stream.push_back(t);
    }
    CThread other;
    other.ApplyOptionDefaults(false);
    other.tmax = 1.0;
    ASSERT_EQ(CalcTime(other, 1, 0), 0);
    run.breakpoints.cursorInUse = 1;
    for (const uint32_t time : stream) {
        ASSERT_EQ(AddBreakpoint(run, time, 0, 0, kBreakpointAnalog), 0);
        ASSERT_EQ(AddBreakpoint(other, time, 0, 0, kBreakpointAnalog), 0);
    }
    std::vector<uint32_t> headWalk;
    for (const Breakpoint* node = other.breakpoints.First(); node; node = node->Next())
        headWalk.push_back(node->time);
    const std::vector<uint32_t> cursorWalk = Times();
    EXPECT_TRUE(std::is_sorted(cursorWalk.begin(), cursorWalk.end()));
    EXPECT_EQ(cursorWalk, headWalk);
    // Every entered time is represented within the merge distance.
    for (const uint32_t time : stream)
        EXPECT_TRUE(std::any_of(cursorWalk.begin(), cursorWalk.end(), [time](uint32_t stored) {
            return (stored > time ? stored - time : time - stored) <= kBreakpointMergeUnits;
        })) << time;
}

TEST_F(BreakpointListTest, AcAndDcRunsKeepNoBreakpoints)
{
    for (const int kind : {1, 2, 5}) {
        run.analysisKind = kind;
        Add(1000);
        EXPECT_TRUE(run.breakpoints.Empty()) << kind;
    }
    for (const int kind : {0, 3, 4}) {
        ClearTransientHistory(run);
        run.analysisKind = kind;
        Add(1000);
        EXPECT_EQ(run.breakpoints.Count(), 1) << kind;
    }
}

TEST_F(BreakpointListTest, EscAbortAndMemoryFailuresLeaveTheListAsItWas)
{
    Add(1000);
    UserBreak.pendingKey = 27;
    EXPECT_EQ(AddBreakpoint(run, 2000, 0, 0, kBreakpointAnalog), kStatusStoppedByUser);
    ResetUserBreak();

    site.abortStatus = [] { return 14190; };
    EXPECT_EQ(AddBreakpoint(run, 2000, 0, 0, kBreakpointAnalog), 14190);
    site.abortStatus = nullptr;

    AllocationFailureInjector = [](size_t) { return true; };
    EXPECT_EQ(AddBreakpoint(run, 2000, 0, 0, kBreakpointAnalog), kStatusOutOfMemory);
    AllocationFailureInjector = nullptr;
    EXPECT_EQ(Times(), (std::vector<uint32_t>{1000}));
}

TEST_F(BreakpointListTest, RemovingTheFirstPointClearsTheCutFlag)
{
    Add(1000);
    Add(2000);
    run.breakpoints.atBreakpoint = 1;
    run.breakpoints.cursorInUse = 1;
    run.breakpoints.cursor = run.breakpoints.First();
    RemoveFirstBreakpoint(run);
    EXPECT_EQ(Times(), (std::vector<uint32_t>{2000}));
    EXPECT_EQ(run.breakpoints.atBreakpoint, 0);
    EXPECT_EQ(run.breakpoints.cursor, nullptr);
    RemoveFirstBreakpoint(run);
    RemoveFirstBreakpoint(run);   // an empty list stays empty
    EXPECT_TRUE(run.breakpoints.Empty());
}

class StepToBreakpointTest : public BreakpointListTest {
protected:
    StepToBreakpointTest()
    {
        GridTo(1e-3);   // one unit is 1 ps
        run.engine.integration.maxStep = 1e-3;
        run.grid.minimumStep = 1e-21;
        run.time = 0.0;
    }
    CIntegrationState& Integration() { return run.engine.integration; }
};

TEST_F(StepToBreakpointTest, StepEndingWithinOnePercentShortOfABreakpointLandsOnIt)
{
    struct Case {
        double step;
        bool cut;
    };
    // The breakpoint lies 100 ns ahead.
    const std::vector<Case> cases = {{0.995e-7, true}, {0.991e-7, true}, {0.989e-7, false},
                                     {0.5e-7, false},  {1e-7, true},     {3e-7, true}};
    for (const Case& c : cases) {
        ClearTransientHistory(run);
        Add(100000);
        Integration().delta = c.step;
        Integration().previousSteps[0] = c.step;
        StepToBreakpoint(run);
        EXPECT_EQ(run.breakpoints.atBreakpoint, c.cut ? 1 : 0) << c.step;
        if (c.cut) {
            EXPECT_NEAR(Integration().delta, 1e-7, 1e-20) << c.step;
            EXPECT_NEAR(Integration().previousSteps[0], 1e-7, 1e-20);
            EXPECT_DOUBLE_EQ(run.breakpoints.stepBeforeCut, c.step);
            EXPECT_EQ(run.breakpoints.nextPointUnits, 100000u);
        } else {
            EXPECT_DOUBLE_EQ(Integration().delta, c.step);
        }
    }
}

TEST_F(StepToBreakpointTest, DigitalEntryCutsTheStepButNotTheAnalogStepHistory)
{
    ASSERT_EQ(AddBreakpoint(run, 100000, 0, 0, kBreakpointDigital, 1, 1, 0), 0);
    Integration().delta = 2e-7;
    Integration().previousSteps[0] = 2e-7;
    StepToBreakpoint(run);
    EXPECT_NEAR(Integration().delta, 1e-7, 1e-20);
    EXPECT_DOUBLE_EQ(Integration().previousSteps[0], 2e-7);
}

TEST_F(StepToBreakpointTest, FixedStepGapBelowMinimumAndMaximumStepRules)
{
    Add(100000);
    // The fixed-step option leaves the step alone.
    site.fixedTimeStep = [] { return true; };
    Integration().delta = 2e-7;
    StepToBreakpoint(run);
    EXPECT_DOUBLE_EQ(Integration().delta, 2e-7);
    site.fixedTimeStep = nullptr;

    // A gap not above DELMIN is no reason to cut.
    run.time = 1e-7;
    run.grid.minimumStep = 1e-18;
    StepToBreakpoint(run);
    EXPECT_EQ(run.breakpoints.atBreakpoint, 0);

    // The step is first limited to the maximum step; that one ends short of the breakpoint.
    run.time = 0.0;
    Integration().maxStep = 0.5e-7;
    Integration().delta = 2e-7;
    StepToBreakpoint(run);
    EXPECT_DOUBLE_EQ(Integration().delta, 0.5e-7);
    EXPECT_EQ(run.breakpoints.atBreakpoint, 0);
}

// Fixed steps do not land on breakpoints: a passed one is dropped, so that the end's breakpoint comes
// first and ends the run, and only the end cuts the step.
TEST_F(StepToBreakpointTest, FixedStepsPassBreakpointsAndLandOnlyOnTheEnd)
{
    site.fixedTimeStep = [] { return true; };
    Add(100000);         // 100 ns
    Add(kRunEndUnits);   // 1 ms, the end
    run.time = 2e-7;
    Integration().delta = 1e-4;
    StepToBreakpoint(run);
    ASSERT_NE(run.breakpoints.First(), nullptr);
    EXPECT_EQ(run.breakpoints.First()->time, kRunEndUnits);
    EXPECT_EQ(run.breakpoints.atBreakpoint, 0);
    EXPECT_DOUBLE_EQ(Integration().delta, 1e-4);

    run.time = 1e-3 - 0.5e-4;
    StepToBreakpoint(run);
    EXPECT_EQ(run.breakpoints.atBreakpoint, 1);
    EXPECT_NEAR(Integration().delta, 0.5e-4, 1e-15);
    site.fixedTimeStep = nullptr;
}

TEST_F(BreakpointListTest, DelayedBreakpointsAreForcedPointsAfterTheGridAndEveryAnalogPoint)
{
    run.engine.integration.maxStep = 0.25;
    Add(300000000);   // 0.3 s
    Add(500000000);   // 0.5 s
    ASSERT_EQ(AddDelayedBreakpoints(run, 0.375), 0);
    // The grid 0, 0.25 ... 1 s (the maximum step is below p) shifted by 0.375 s, then the twins
    // 0.675 s and 0.875 s of the analog points; the latter merges with the grid's.
    EXPECT_EQ(Times(), (std::vector<uint32_t>{300000000, 375000000, 500000000, 625000000, 675000000, 875000000,
                                              1125000000, 1375000000}));
    EXPECT_EQ(Kinds(), (std::vector<int>{0, 4, 0, 4, 4, 4, 4, 4}));
    // The breakpoint pass of the next step makes them ordinary points, and so those of a later pass.
    ASSERT_EQ(RunStatePasses(run, nullptr, 1), 0);
    EXPECT_EQ(Kinds(), (std::vector<int>(8, 0)));
    Add(1500000000, kBreakpointForced);
    ASSERT_EQ(RunStatePasses(run, nullptr, 1), 0);
    EXPECT_EQ(Kinds(), (std::vector<int>(9, 0)));

    // A p below the maximum step sets the interval; p = 0 gives twins on the points themselves.
    ClearTransientHistory(run);
    run.engine.integration.maxStep = 1.0;
    ASSERT_EQ(AddDelayedBreakpoints(run, 0.5), 0);
    EXPECT_EQ(Times(), (std::vector<uint32_t>{500000000, 1000000000, 1500000000}));
    ClearTransientHistory(run);
    Add(300000000);
    run.engine.integration.maxStep = 0.0;   // no grid below 1 ns
    ASSERT_EQ(AddDelayedBreakpoints(run, 0.0), 0);
    EXPECT_EQ(Times(), (std::vector<uint32_t>{300000000}));
}

TEST_F(BreakpointListTest, SourceTimesAndScheduleTimesAreAnalogBreakpoints)
{
    const double times[] = {0.1, 0.2, 0.2000000005, -0.1, 5.0};
    ASSERT_EQ(AddSourceTimeBreakpoints(run, times, 5, false), 0);
    EXPECT_EQ(Times(), (std::vector<uint32_t>{100000000, 200000000}));
    ASSERT_EQ(AddSourceTimeBreakpoints(run, times, 5, true), 0);   // skipped by the instance
    EXPECT_EQ(run.breakpoints.Count(), 2);

    ClearTransientHistory(run);
    run.relTolSchedule = {{0.25, 1e-2}, {0.75, 1e-4}};
    run.maxStepSchedule = {{0.5, 1e-3}};
    ASSERT_EQ(AddScheduleBreakpoints(run), 0);
    EXPECT_EQ(Times(), (std::vector<uint32_t>{250000000, 500000000, 750000000}));
    EXPECT_EQ(Kinds(), (std::vector<int>{0, 0, 0}));
}

TEST_F(BreakpointListTest, ClearingTheHistoryEmptiesTheListAndFreesLaplaceHistories)
{
    int freed = 0;
    testfamilies::WorkFamily laplace;
    laplace.freeHistories = [&](CThread&) { ++freed; };
    testfamilies::FamilySlot slot{run, kFamilyLaplaceSource, laplace};
    Add(1000);
    Add(2000);
    ClearTransientHistory(run);
    EXPECT_TRUE(run.breakpoints.Empty());
    EXPECT_EQ(freed, 1);
}

// Leftover breakpoints of the previous run are carried through seconds, so a new time unit does
// not move them.
class CarryOverTest : public BreakpointListTest {
protected:
    // The previous run: 0 to 1 s (1 ns units), with the given leftovers.
    void PreviousRun(std::vector<uint32_t> leftovers)
    {
        GridTo(1.0);
        CarryOverBreakpoints(run);   // records 1 s and 1 ns as the previous grid
        for (const uint32_t t : leftovers)
            Add(t);
    }
};

TEST_F(CarryOverTest, LeaveShiftsLeftoversBackByThePreviousEndInTheNewUnits)
{
    PreviousRun({1200000000, 1500000000});
    run.newton.stateVariablesMode = kStateVariablesLeave;
    GridTo(2.0);   // 2 ns units
    CarryOverBreakpoints(run);
    // 1.2 s and 1.5 s are 0.2 s and 0.5 s of the new run.
    EXPECT_EQ(Times(), (std::vector<uint32_t>{100000000, 250000000}));
    EXPECT_DOUBLE_EQ(run.grid.previousTmax, 2.0);
    EXPECT_DOUBLE_EQ(run.grid.previousTimeUnit, 2e-9);
}

TEST_F(CarryOverTest, RetraceKeepsOnlyLeftoversPastThePreviousEnd)
{
    PreviousRun({900000000, 1000000000, 1500000000});
    run.breakpoints.Last()->payload = 42;
    run.newton.stateVariablesMode = kStateVariablesRetrace;
    run.Context().transient.retraceCount = 1;
    run.Context().transient.previousEnd = 1.0;
    run.tmax = 1.0;
    run.tstart = 0.0;
    ASSERT_EQ(CalcTime(run, 1, 0), 0);   // 1 s to 2 s, 2 ns units
    CarryOverBreakpoints(run);
    EXPECT_EQ(Times(), (std::vector<uint32_t>{750000000}));
    EXPECT_EQ(run.breakpoints.First()->payload, 42);   // every field is kept
}

TEST_F(CarryOverTest, OtherModesAndAFirstRunStartEmpty)
{
    PreviousRun({1200000000});
    run.newton.stateVariablesMode = kStateVariablesZero;
    CarryOverBreakpoints(run);
    EXPECT_TRUE(run.breakpoints.Empty());

    CThread first;
    first.ApplyOptionDefaults(false);
    first.tmax = 1.0;
    ASSERT_EQ(CalcTime(first, 1, 0), 0);
    ASSERT_EQ(AddBreakpoint(first, 1000, 0, 0, kBreakpointAnalog), 0);
    first.newton.stateVariablesMode = kStateVariablesLeave;
    CarryOverBreakpoints(first);
    EXPECT_TRUE(first.breakpoints.Empty());
}

} // namespace
