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
    for (int64_t ticks : times.ticks)
        EXPECT_GE(ticks, 0);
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
    times.ticks[CRunTimeCounters::kSolve] = 35;
    times.methodUsed[1] = 1;
    times.opOutcome = 2;
    times.Reset();
    EXPECT_EQ(times.ticks[CRunTimeCounters::kSolve], 0);
    EXPECT_EQ(times.Milliseconds(CRunTimeCounters::kSolve), 0.0);
    EXPECT_EQ(times.methodUsed[1], 0);
    EXPECT_EQ(times.opOutcome, 0);
    EXPECT_EQ(times.activeCounter, -1);
}

// Section counts become milliseconds at the rate the run's span measured: counts per nanosecond of
// the monotonic clock. Hand values at fixed rates.
TEST(RunTimeCounters, CountsConvertAtTheRateOfTheMeasuredSpan)
{
    const struct {
        int64_t ticks, spanTicks, spanNanoseconds;
        double ms;
    } cases[] = {
        {4'500'000, 3'000'000'000, 1'000'000'000, 1.5},               // 3 GHz counter: 4.5e6 counts are 1.5 ms
        {1'000, 2'400'000'000, 1'000'000'000, 1000 / 2.4e9 * 1e3},    // 2.4 GHz: a thousand counts
        {123'456'789, 1, 1, 123.456789},                              // the monotonic clock itself: ns
        // An hour's run at 2.5 GHz: counts times nanoseconds (3.2e25) is far beyond 64 bits.
        {9'000'000'000'000, 9'000'000'000'000, 3'600'000'000'000, 3.6e6},
        {5'000'000, 2'000'000'000, 0, 0.0},                           // no monotonic time passed: nothing to scale by
        {5'000'000, 0, 1'000'000, 0.0},                               // the counter stood still
        {-20, 3'000'000'000, 1'000'000'000, 0.0},                     // counters of processors that disagree
        {0, 3'000'000'000, 1'000'000'000, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TicksToMilliseconds(c.ticks, c.spanTicks, c.spanNanoseconds), c.ms, 1e-12 * c.ms)
            << c.ticks << " counts, span " << c.spanTicks << " in " << c.spanNanoseconds << " ns";
}

// A run's counts convert at the rate of the span from the counters' setting to the reading; on the
// monotonic clock the counts are nanoseconds already. Fixed clock readings, hand values.
TEST(RunTimeCounters, SectionTimeIsScaledByTheRunsOwnSpan)
{
    const struct {
        bool cycleClock;
        int64_t ticks, startTicks, startNanoseconds, nowTicks, nowNanoseconds;
        double ms;
    } cases[] = {
        // 3e9 counts over the run's 1 s: 3e6 counts are 1 ms, wherever both clocks started.
        {true, 3'000'000, 7'000'000'000, 40'000, 10'000'000'000, 1'000'040'000, 1.0},
        // 1e6 counts over a 20 ms run at 2 GHz (4e7 counts): 0.5 ms.
        {true, 1'000'000, 123, 5'000'000'000, 40'000'123, 5'020'000'000, 0.5},
        {false, 2'500'000, 0, 0, 0, 0, 2.5},
        {false, 2'500'000, 99, 99, 12'345, 67'890, 2.5},
    };
    for (const auto& c : cases) {
        CRunTimeCounters times;
        times.cycleClock = c.cycleClock;
        times.startTicks = c.startTicks;
        times.startNanoseconds = c.startNanoseconds;
        times.ticks[CRunTimeCounters::kTruncation] = c.ticks;
        EXPECT_NEAR(times.MillisecondsAt(CRunTimeCounters::kTruncation, c.nowTicks, c.nowNanoseconds), c.ms,
                    1e-12 * c.ms)
            << c.ticks << " counts from " << c.startTicks << " to " << c.nowTicks;
    }
}
