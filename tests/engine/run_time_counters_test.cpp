// The run's section timers and operating-point outcome bookkeeping.
#include "engine/run_time_counters.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RunTimeCounters, NestedSectionsHandTheClockBackToTheEnclosingOne)
{
    CRunTimeCounters times;
    {
        CRunSectionTimer device(times, CRunTimeCounters::kDeviceUpdate);
        EXPECT_EQ(times.activeCounter, CRunTimeCounters::kDeviceUpdate);
        {
            CRunSectionTimer breakpoint(times, CRunTimeCounters::kBreakpoint);
            EXPECT_EQ(times.activeCounter, CRunTimeCounters::kBreakpoint);
        }
        EXPECT_EQ(times.activeCounter, CRunTimeCounters::kDeviceUpdate);
    }
    EXPECT_EQ(times.activeCounter, -1);
    for (double ms : times.ms)
        EXPECT_GE(ms, 0.0);
}

TEST(RunTimeCounters, OutcomeKeepsTheHighestRetryPhaseAndResetClearsEverything)
{
    const struct {
        std::vector<int> phases;
        int outcome;
    } cases[] = {
        {{0}, 0}, {{1, 0}, 1}, {{1, 2}, 2}, {{1, 2, 3}, 3}, {{5}, 3}, {{-1}, 0},
    };
    for (const auto& c : cases) {
        CRunTimeCounters times;
        for (int phase : c.phases)
            times.NoteOperatingPointPhase(phase);
        EXPECT_EQ(times.opOutcome, c.outcome);
    }

    CRunTimeCounters times;
    times.ms[CRunTimeCounters::kSolve] = 3.5;
    times.methodUsed[1] = 1;
    times.opOutcome = 2;
    times.Reset();
    EXPECT_EQ(times.ms[CRunTimeCounters::kSolve], 0.0);
    EXPECT_EQ(times.methodUsed[1], 0);
    EXPECT_EQ(times.opOutcome, 0);
    EXPECT_EQ(times.activeCounter, -1);
}
