#include "engine/run_time_counters.h"

#include <chrono>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#endif

int64_t MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool SectionClockCountsCycles()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // The invariant-counter flag (extended leaf 0x80000007, EDX bit 8): the counter neither follows
    // the core's frequency nor stops in sleep states. Without it a section's counts would not
    // measure time, so the monotonic clock is read instead.
    static const bool invariant = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        if (__get_cpuid(0x80000000u, &eax, &ebx, &ecx, &edx) == 0 || eax < 0x80000007u)
            return false;
        __get_cpuid(0x80000007u, &eax, &ebx, &ecx, &edx);
        return (edx & (1u << 8)) != 0;
    }();
    return invariant;
#else
    return false;
#endif
}

double TicksToMilliseconds(int64_t ticks, int64_t spanTicks, int64_t spanNanoseconds)
{
    if (ticks <= 0 || spanTicks <= 0 || spanNanoseconds <= 0)
        return 0.0;
    // In doubles: ticks times nanoseconds overflows 64 bits within an hour's run at GHz rates.
    return static_cast<double>(ticks) * (static_cast<double>(spanNanoseconds) / static_cast<double>(spanTicks)) *
           1e-6;
}

double CRunTimeCounters::MillisecondsAt(Counter counter, int64_t nowTicks, int64_t nowNanoseconds) const
{
    if (!cycleClock)
        return TicksToMilliseconds(ticks[counter], 1, 1);
    return TicksToMilliseconds(ticks[counter], nowTicks - startTicks, nowNanoseconds - startNanoseconds);
}
