/*
 * Finds the segment of a stored curve that holds a given X and computes Y there from an exact hit,
 * a step, two points or a polynomial. GetYAtX does the work and reads points through CCurveValues,
 * so one search serves different stores. GetYAtXInBranch wraps it for a plot branch, narrowing the
 * start first. The lookup keeps no state: callers fill the query beforehand and may resume from
 * the returned index.
 */
#include "results/curve_lookup.h"

#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "plots/curve_math.h"
#include "plots/plot.h"
#include "results/branch_records.h"

#include <algorithm>

namespace {

bool SameSign(double a, double b)
{
    return (a >= 0.0) == (b >= 0.0);
}

// The window of a higher-order lookup: points before (k) and after (p) the segment's end h.
struct Window {
    int order = 1;
    int before = 1;
    int after = 1;
};

// The order equals before + after - 1, since after counts h itself: {5, 3, 3} spans h-3 to h+2,
// six points. Near a branch end the order drops: limit 3 with before 3 and after 1 gives {2, 2,
// 1}.
Window ChooseWindow(int limit, int before, int after, bool digital)
{
    if (digital && limit > 2) {
        if (before >= 2 && after >= 1)
            return {2, 2, 1};
        return {1, 1, 1};
    }
    if (limit >= 5 && before == 3 && after == 3)
        return {5, 3, 3};
    if (limit >= 4 && before == 3 && after >= 2)
        return {4, 3, 2};
    if (limit >= 3 && before >= 2 && after >= 2)
        return {3, 2, 2};
    if (limit >= 2 && before >= 2 && after >= 1)
        return {2, 2, 1};
    return {1, 1, 1};
}

// Polynomial through the points around segment s, lowering the order until one can be formed.
void HigherOrderValue(CCurveValues& values, const CYAtXQuery& query, int s, double& y)
{
    const int h = s + 1;
    // Bounded by the branch's first point, not the query's start, so a start moved forward still
    // leaves earlier points for the window.
    int before = std::min(h - query.branchFirst, 3);
    int after = std::max(0, std::min(query.lastIndex - s, 3));
    int limit = query.orderLimit;
    while (limit > 0) {
        const Window window = ChooseWindow(limit, before, after, query.digitalRun);
        // With a higher limit the next try would choose the same window again; from 2 the
        // decrement below reaches order 1.
        if (query.digitalRun && limit > 2)
            limit = 2;
        before = window.before;
        after = window.after;
        double xs[6];
        double ys[6];
        const int first = h - window.before;
        for (int i = 0; i <= window.order; ++i) {
            xs[i] = values.Value(query.xColumn, first + i);
            ys[i] = values.Value(query.yColumn, first + i);
        }
        if (PolyInterpolate(xs, ys, window.order, query.x, y))
            return;
        --limit;   // two equal X values in the window: try a lower order
    }
    // No order could be formed (or the run's order is 0): the straight line through the segment,
    // never the value the output held before.
    y = InterpolateLogLin(query.flags, values.Value(query.yColumn, h), values.Value(query.yColumn, s), query.x,
                          values.Value(query.xColumn, h), values.Value(query.xColumn, s));
}

} // namespace

double CPlottedValues::Value(int column, int pointIndex)
{
    return *data_.GetValue(run_, column, pointIndex);
}

double CDocumentValues::Value(int column, int pointIndex)
{
    return *document_.GetValue(run_, column, pointIndex);
}

int GetYAtX(CCurveValues& values, const CYAtXQuery& query, double& y, int* inRange)
{
    const double x = query.x;
    const int start = query.startIndex;
    const int last = query.lastIndex;
    auto X = [&](int i) { return values.Value(query.xColumn, i); };
    auto Y = [&](int i) { return values.Value(query.yColumn, i); };
    if (inRange)
        *inRange = 1;
    const double first = X(start);
    if (start >= last && x >= first) {
        y = Y(start);
        return start;
    }
    const bool sweepColumn = query.xColumn == 0;
    int s = -1;
    if (sweepColumn && query.monotonic && first > x) {
        s = start;   // before the first point: along the first segment
        if (inRange)
            *inRange = 0;
    } else {
        for (int i = start; i < last; ++i) {
            const double a = X(i);
            const double b = X(i + 1);
            // Both directions are tested, so falling X works too; an X shared by two segments goes
            // to the earlier one unless the last crossing is asked for.
            if ((b >= x && x >= a) || (a >= x && x >= b)) {
                s = i;
                if (!(query.flags & kInterpolateLastCrossing))
                    break;
            }
        }
        if (s < 0) {
            if (inRange)
                *inRange = 0;
            // With s at last there is no following segment and the last Y is held; with s at
            // start, interpolation extends the first segment.
            if (sweepColumn || query.monotonic)
                s = x > X(last) ? last : start;
            else
                s = last;
        }
    }

    const double m = X(s);
    const double n = s < last ? X(s + 1) : m;
    if (x == m) {
        y = Y(s);
    } else if (x == n) {
        y = m == n ? Y(s) : Y(s + 1);
    } else if (query.mode == kLookupStep) {
        // An x just short of the next point through rounding must already take that point's value.
        if (SameSign(x, n) && NearlyEqual(x, n, 1e-15))
            y = m == n ? Y(s) : Y(s + 1);
        else if (s + 1 == last && NearlyEqual(x, X(last), 1e-14))
            y = Y(last);
        else
            y = Y(s);
    } else if (s >= last) {
        y = Y(s);
    } else if (query.branchFirst < 0) {
        y = InterpolateLogLin(query.flags, Y(s + 1), Y(s), x, n, m);
    } else {
        HigherOrderValue(values, query, s, y);
    }
    return s;
}

int FindIndexNear(CCurveValues& values, double x, int first, int last, int column)
{
    // Once first has moved, its X stays below x. With X(i) = i and x = 60.5 over 0 to 100, the
    // range narrows to 50-100, 50-75, 50-62, 56-62 and 59-62, and 59 is returned.
    while (!(last < first || last - first < 5)) {
        const int middle = first + (last - first) / 2;
        if (x > values.Value(column, middle))
            first = middle;
        else
            last = middle;
    }
    return first;
}

int GetYAtXInBranch(CPlottedData& data, const CPlot& plot, int branch, CYAtXQuery query, double& y, int* inRange)
{
    CPlottedValues values(data, nullptr);
    const bool ordered = !plot.unorderedX;
    // A start elsewhere in the branch, such as the index of an earlier lookup, is kept.
    if (ordered && branch >= 0 && static_cast<size_t>(branch) < plot.branchFirst.size() &&
        query.startIndex == plot.branchFirst[static_cast<size_t>(branch)])
        query.startIndex = FindIndexNear(values, query.x, query.startIndex, query.lastIndex, query.xColumn);
    query.monotonic = ordered;
    return GetYAtX(values, query, y, inRange);
}

int GetInterpolationFlags(const CPlot& plot, bool swap)
{
    const int xBit = plot.linearX ? 0 : 1;
    const int yBit = plot.linearY ? 0 : 1;
    // With only X logarithmic, swap yields kInterpolateLogY.
    if (swap)
        return yBit * kInterpolateLogX | xBit * kInterpolateLogY;
    return xBit * kInterpolateLogX | yBit * kInterpolateLogY;
}

void SetLookupOrder(CYAtXQuery& query, const CThread* run)
{
    // An order of 0 skips the polynomial loop and gives the straight line.
    query.orderLimit = run ? run->engine.integration.order : 3;
    query.digitalRun = run && run->digitalNodeTotal > 0;
}
