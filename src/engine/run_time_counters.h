// Where the time of one analysis run goes, and how its operating point was found; the batch report
// prints one line of these per run.
//
// The counters hold exclusive section times: a timed section that starts inside another (breakpoints
// added while sources update, a load inside a set-up) stops the outer clock until it ends, so no time
// is counted twice and the counters never add up to more than the run. Each section costs two clock
// reads, so sections are whole passes, never single devices.
//
// The sections sit in the per-step path (loads, solves, source updates, the truncation estimate: about
// five per time point), where a monotonic-clock read costs a noticeable share of a small circuit's
// step. So the section clock is the processor's time-stamp counter where it runs at a constant rate
// (x86-64 with an invariant counter): the sections add raw counts, and Milliseconds() converts them at
// the rate measured over the run itself, from both clocks stamped when the counters were set and again
// when they are read. No calibration pause, and a frequency change between runs is measured anew.
// Elsewhere the section clock is the monotonic clock in nanoseconds.
#pragma once
#include <cstdint>

// The monotonic clock in nanoseconds (out of line, so that includers need no <chrono>).
int64_t MonotonicNanoseconds();
// Whether this processor's time-stamp counter runs at a constant rate (checked once per process).
bool SectionClockCountsCycles();

// One reading of the section clock: time-stamp counts when `cycles`, else monotonic nanoseconds.
inline int64_t SectionClockTicks(bool cycles)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (cycles)
        return static_cast<int64_t>(__builtin_ia32_rdtsc());
#endif
    (void)cycles;
    return MonotonicNanoseconds();
}

// Milliseconds of `ticks` section-clock counts, at the rate of a span that counted `spanTicks` while
// the monotonic clock advanced `spanNanoseconds`. A span without time, or a negative count (counters
// of processors that disagree), gives 0.
double TicksToMilliseconds(int64_t ticks, int64_t spanTicks, int64_t spanNanoseconds);

struct CRunTimeCounters {
    enum Counter {
        kSetup = 0,      // matrix set-up: sizes, reservations, the sparse structure
        kLoad,           // device load passes
        kSolve,          // sparse factorisation and substitution
        kDeviceUpdate,   // source values and expression parameters brought to the present point
        kInputOutput,    // numeric output written while the run goes
        kTruncation,     // time steps from the truncation-error estimate
        kBreakpoint,     // breakpoint insertions
        kCounterCount
    };
    static constexpr int kMethodCount = 5;   // NR, PS, DG, JG, PT

    int64_t ticks[kCounterCount] = {};       // section-clock counts; Milliseconds() converts
    int32_t methodUsed[kMethodCount] = {};   // the operating-point method ran in this run
    // The retry phase the run's operating point ended in: 0 first attempt, 1 after the restart
    // without junction initialisation, 2 after the raised iteration limits, 3 every retry failed.
    int32_t opOutcome = 0;

    // The running section (its counter and start), or none.
    int activeCounter = -1;
    int64_t activeSince = 0;   // section-clock reading

    // Which clock the sections read, and both clocks when the counters were set: the span to the
    // reading gives the counts' rate.
    bool cycleClock = SectionClockCountsCycles();
    int64_t startTicks = SectionClockTicks(cycleClock);
    int64_t startNanoseconds = MonotonicNanoseconds();

    void Reset() { *this = CRunTimeCounters(); }
    // The time charged to one section so far.
    double Milliseconds(Counter counter) const
    {
        return MillisecondsAt(counter, SectionClockTicks(cycleClock), MonotonicNanoseconds());
    }
    // The same, with the span ending at the given readings of the section and monotonic clocks.
    double MillisecondsAt(Counter counter, int64_t nowTicks, int64_t nowNanoseconds) const;
    void NoteOperatingPointPhase(int phase)
    {
        const int outcome = phase < 0 ? 0 : (phase > 3 ? 3 : phase);
        if (outcome > opOutcome)
            opOutcome = outcome;
    }
};

// Charges the time from its construction to its end to one counter, holding the enclosing section
// meanwhile. Inline: one counter read and a few additions at each end.
class CRunSectionTimer {
public:
    CRunSectionTimer(CRunTimeCounters& statistics, CRunTimeCounters::Counter counter)
        : statistics_(statistics), outer_(statistics.activeCounter)
    {
        const int64_t now = SectionClockTicks(statistics_.cycleClock);
        if (outer_ >= 0)
            statistics_.ticks[outer_] += now - statistics_.activeSince;
        statistics_.activeCounter = counter;
        statistics_.activeSince = now;
    }
    ~CRunSectionTimer()
    {
        const int64_t now = SectionClockTicks(statistics_.cycleClock);
        if (statistics_.activeCounter >= 0)
            statistics_.ticks[statistics_.activeCounter] += now - statistics_.activeSince;
        statistics_.activeCounter = outer_;
        statistics_.activeSince = now;
    }
    CRunSectionTimer(const CRunSectionTimer&) = delete;
    CRunSectionTimer& operator=(const CRunSectionTimer&) = delete;

private:
    CRunTimeCounters& statistics_;
    int outer_;
};
