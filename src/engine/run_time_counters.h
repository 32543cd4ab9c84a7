// Where the time of one analysis run goes, and how its operating point was found; the batch report
// prints one line of these per run.
//
// The counters hold exclusive milliseconds on a steady clock: a timed section that starts inside
// another (breakpoints added while sources update, a load inside a set-up) stops the outer clock
// until it ends, so no time is counted twice and the counters never add up to more than the run.
// Each section costs two clock reads, so sections are whole passes, never single devices.
#pragma once
#include <cstdint>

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

    double ms[kCounterCount] = {};
    int32_t methodUsed[kMethodCount] = {};   // the operating-point method ran in this run
    // The retry phase the run's operating point ended in: 0 first attempt, 1 after the restart
    // without junction initialisation, 2 after the raised iteration limits, 3 every retry failed.
    int32_t opOutcome = 0;

    // The running section (its counter and start), or none.
    int activeCounter = -1;
    int64_t activeSince = 0;   // steady-clock reading, in the clock's own ticks

    void Reset() { *this = CRunTimeCounters(); }
    void NoteOperatingPointPhase(int phase)
    {
        const int outcome = phase < 0 ? 0 : (phase > 3 ? 3 : phase);
        if (outcome > opOutcome)
            opOutcome = outcome;
    }
};

// Charges the time from its construction to its end to one counter, holding the enclosing section
// meanwhile.
class CRunSectionTimer {
public:
    // The clock reads are out of line so that the counters' includers need no <chrono>; a section is
    // a whole pass, so the call costs nothing next to the two clock reads.
    CRunSectionTimer(CRunTimeCounters& statistics, CRunTimeCounters::Counter counter);
    ~CRunSectionTimer();
    CRunSectionTimer(const CRunSectionTimer&) = delete;
    CRunSectionTimer& operator=(const CRunSectionTimer&) = delete;

private:
    CRunTimeCounters& statistics_;
    int outer_;
};
