/*
 * Reduces sampled points to one number, either over a window of x or at a crossing of y with a
 * target. WindowMeasure makes a single pass in which Passes filters the points and all sub-kinds
 * share the running state. SearchCrossing walks the segments between neighbouring points, locates
 * a crossing by straight-line interpolation and turns it into the x, a found value or a slope.
 * With logX the interpolation happens in log10 of x, through LogOf. Both functions use the shorter
 * length of x and y and keep nothing between calls.
 */
#include "results/measure_calc.h"

#include "expr/interpolate.h"
#include "results/measure_statement.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>

namespace {

bool Passes(double x, const CMeasureWindow& w)
{
    // The window is widened by a hair at both ends, whatever the direction of the sweep and the
    // sign of the limits (on a rising time axis: FROM x 0.999999999999, TO x 1.00000000000001).
    const double fromMargin = std::fabs(w.from) * 1e-12;
    // The margins scale with the limit, so a limit of 0 gets none.
    const double toMargin = std::fabs(w.to) * 1e-14;
    const double fromLimit = w.ascending ? w.from - fromMargin : w.from + fromMargin;
    const double toLimit = w.ascending ? w.to + toMargin : w.to - toMargin;
    if (w.ascending)
        return (!w.fromGiven || x >= fromLimit) && (!w.toGiven || x <= toLimit);
    return (!w.fromGiven || x <= fromLimit) && (!w.toGiven || x >= toLimit);
}

// The logarithm of 0 is replaced by a finite floor, so that a sweep starting at 0 can still be
// interpolated.
double LogOf(double x)
{
    return x == 0.0 ? kLogFloorExponent : std::log10(std::fabs(x));
}

} // namespace

double WindowMeasure(int subKind, const std::vector<double>& x, const std::vector<double>& y,
                     const CMeasureWindow& window)
{
    bool any = false;
    double low = 0.0;
    double high = 0.0;
    double integral = 0.0;
    double running = 0.0;   // AVG's mean, RMS's root mean square so far
    const double x0 = window.from;
    // AVG and RMS measure from the window's start, so their first point also covers the stretch
    // before it, with y held at that point's value. INTEG moves xPrev to its first point and adds
    // no area before it.
    double xPrev = x0;
    double yPrev = 0.0;
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        if (!Passes(x[i], window))
            continue;
        const double v = y[i];
        if (!any) {
            low = high = v;
            yPrev = subKind == kMeasRms ? v * v : v;
            if (subKind == kMeasInteg)
                xPrev = x[i];
        }
        low = std::min(low, v);
        high = std::max(high, v);
        switch (subKind) {
        case kMeasInteg:
            if (any)
                integral += (v + yPrev) * 0.5 * (x[i] - xPrev);
            yPrev = v;
            xPrev = x[i];
            break;
        case kMeasAvg: {
            const double d = x[i] - x0;
            if (d != 0.0) {
                // On a rising axis w is the width already averaged. With FROM 0 and the points
                // (1,2) and (3,4), the mean is 2 after the first; the second gives (6 * 0.5 * 2 +
                // 1 * 2) / 3 = 2.667.
                const double w = std::max(xPrev - x0, 0.0);
                running = ((v + yPrev) * 0.5 * (d - w) + w * running) / d;
            }
            yPrev = v;
            xPrev = x[i];
            break;
        }
        case kMeasRms: {
            const double d = x[i] - x0;
            const double q = v * v;
            if (d != 0.0) {
                const double w = std::max(xPrev - x0, 0.0);
                // The stored root is squared to get back the mean square so far. The points (1,2)
                // and (3,4) from 0 give 20 * 0.5 * 2 + 4 * 1 = 24, and the root of 24 / 3 is 2.83.
                const double s = (q + yPrev) * 0.5 * (d - w) + running * running * w;
                running = s >= 0.0 ? std::sqrt(s / d) : 0.0;
            }
            yPrev = q;
            xPrev = x[i];
            break;
        }
        default:
            break;
        }
        // Set after the switch, because INTEG has to recognise its first point, which closes no
        // segment yet.
        any = true;
    }
    if (!any)
        return 0.0;
    switch (subKind) {
    case kMeasMin: return low;
    case kMeasMax: return high;
    case kMeasPp: return high - low;
    case kMeasInteg: return integral;
    case kMeasAvg:
    case kMeasRms: return running;
    default: return 0.0;
    }
}

// The arrays behind search.target and search.found are indexed like x, so they need at least as
// many points as the shorter of x and y.
CCrossingOutcome SearchCrossing(const std::vector<double>& x, const std::vector<double>& y,
                                const CCrossingSearch& search)
{
    CCrossingOutcome outcome;
    const size_t n = std::min(x.size(), y.size());
    auto target = [&](size_t i) { return search.target ? (*search.target)[i] : search.constantTarget; };
    auto position = [&](double v) { return search.logX ? LogOf(v) : v; };
    int counted = 0;
    bool haveLast = false;
    bool haveCounted = false;
    double lastCrossing = 0.0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const double x1 = x[i];
        const double x2 = x[i + 1];
        double crossing = 0.0;
        if (search.atGiven) {
            // Both orders are tested so that a falling sweep works too. The first segment that
            // holds atX wins.
            if (!((x1 <= search.atX && search.atX <= x2) || (x2 <= search.atX && search.atX <= x1)))
                continue;
            crossing = search.atX;
        } else {
            const double y1 = y[i];
            const double y2 = y[i + 1];
            const double t1 = target(i);
            const double t2 = target(i + 1);
            // Touching the target at either end is enough, so a segment lying flat on it is rising
            // and falling at once.
            const bool rising = search.rise && y2 >= t2 && t1 >= y1;
            const bool falling = search.fall && t2 >= y2 && y1 >= t1;
            if (!rising && !falling)
                continue;
            const double p1 = position(x1);
            const double p2 = position(x2);
            double p = 0.0;
            if (!search.target) {
                // With y going from 1 to 3 over x from 10 to 20, a target of 2.5 is met at 10 + 10
                // * 1.5 / 2 = 17.5. Equal y values can get here only if both lie on the target,
                // and then the middle is taken.
                p = y2 == y1 ? (p1 + p2) * 0.5 : p1 + (p2 - p1) * (t1 - y1) / (y2 - y1);
            } else {
                // Where the straight segment of y meets that of the target.
                const double slope = (y2 - y1) - (t2 - t1);
                if (slope == 0.0 || p2 == p1) {
                    if (y1 == t1 && y2 == t2) {
                        p = (p1 + p2) * 0.5;   // the two coincide: the middle of the segment
                    } else {
                        outcome.status = kStatusFpZeroDivide;
                        return outcome;
                    }
                } else {
                    p = p1 + (p2 - p1) * (t1 - y1) / slope;
                }
            }
            crossing = search.logX ? (p <= kLogFloorExponent ? kLogFloorValue : std::pow(10.0, p)) : p;
        }
        // Leaves before the counter moves, so crossings ahead of the delay do not use up the
        // count.
        if (search.delayGiven && crossing < search.delay)
            continue;
        // A crossing exactly at a stored point ends one segment and starts the next: count it once.
        if (haveCounted && crossing == lastCrossing && !search.atGiven)
            continue;
        double value = crossing;
        if (search.result != CCrossingSearch::kCrossingX && search.found) {
            const double f1 = (*search.found)[i];
            const double f2 = (*search.found)[i + 1];
            // The slope is taken over plain x, even when the crossing was located in log10 of x.
            if (search.result == CCrossingSearch::kDerivativeValue) {
                value = x2 != x1 ? (f2 - f1) / (x2 - x1) : 0.0;
            } else {
                const double p1 = position(x1);
                const double p2 = position(x2);
                // Uses the same axis as the crossing: a quarter of the way along, values of 4 and
                // 8 give 5.
                value = p2 == p1 ? (f1 + f2) * 0.5 : f1 + (f2 - f1) * (position(crossing) - p1) / (p2 - p1);
            }
        }
        haveCounted = true;
        lastCrossing = crossing;
        ++counted;
        // AT returns on its first hit whatever the count is. For the last crossing the loop runs
        // on and each new hit replaces the value.
        if (search.atGiven || search.count != kEdgeCountLast) {
            if (search.atGiven || counted >= search.count) {
                outcome.value = value;
                return outcome;
            }
            continue;
        }
        haveLast = true;
        outcome.value = value;
    }
    // Also reached when there were crossings, but fewer than the count asked for.
    if (!haveLast) {
        outcome.value = 0.0;
        outcome.status = kMsgMeasureNoValue;
    }
    return outcome;
}
