// The arithmetic of .MEASURE results over the points of one branch: the window functions (AVG,
// RMS, MIN, MAX, PP, INTEG between FROM and TO) and the crossing search of TRIG/TARG, WHEN, FIND
// and DERIVATIVE. The points are plain arrays (X, and per expression its values at every X); the
// analysis document samples them while the run goes.
#pragma once
#include <vector>

// The window of a class-1 measure. An X passes when, on an ascending run, it is at or above FROM
// (less 1e-12 of its size) and at or below TO (plus 1e-14 of its size); on a descending run the
// other way round, the window again widened at both ends.
struct CMeasureWindow {
    bool ascending = true;
    bool fromGiven = false;
    bool toGiven = false;
    double from = 0.0;   // the FROM value, else the run's start
    double to = 0.0;     // the TO value, else the run's end
};

// AVG, RMS, MIN, MAX, PP or INTEG (MeasureSubKind) of y over x within the window; 0 when no point
// passes.
double WindowMeasure(int subKind, const std::vector<double>& x, const std::vector<double>& y,
                     const CMeasureWindow& window);

// One side of a crossing search.
struct CCrossingSearch {
    bool rise = true;
    bool fall = true;
    bool atGiven = false;        // edge AT: the value at atX, no crossing
    double atX = 0.0;
    bool delayGiven = false;     // crossings before the delay are passed over
    double delay = 0.0;
    int count = 1;               // the count'th crossing, or kEdgeCountLast for the last one
    bool logX = false;           // AC and stability runs: crossings in log10 of X
    const std::vector<double>* target = nullptr;   // a varying target at every point; null: constant
    double constantTarget = 0.0;
    enum Result { kCrossingX, kFindValue, kDerivativeValue } result = kCrossingX;
    const std::vector<double>* found = nullptr;    // FIND or DERIVATIVE values at every point
};

// Status of a search: found, not found (11035), or two parallel segments met (15102).
struct CCrossingOutcome {
    int status = 0;
    double value = 0.0;
};

// The crossing search of y over x (the signal against the target, or the AT point).
CCrossingOutcome SearchCrossing(const std::vector<double>& x, const std::vector<double>& y,
                                const CCrossingSearch& search);
