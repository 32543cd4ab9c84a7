// The arithmetic of measures over one branch's points, against hand values:
//  - the window functions (AVG, RMS, MIN, MAX, PP, INTEG) with and without FROM/TO, on ascending
//    and descending sweeps;
//  - the crossing search: counts, LAST, TD, rising/falling, a crossing at a stored point counted
//    once, FIND and DERIVATIVE values, AT, a varying target, parallel segments (15102), log X;
//  - a lookup whose every interpolation order fails falls back to the straight line.
#include "results/curve_lookup.h"
#include "results/measure_calc.h"
#include "results/measure_statement.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Points = std::vector<double>;

CMeasureWindow Whole(const Points& x)
{
    CMeasureWindow w;
    w.from = x.front();
    w.to = x.back();
    return w;
}

TEST(MeasureWindow, ConstantSignalGivesItsValue)
{
    const Points x = {0.0, 0.5e-3, 1e-3};
    const Points one = {1.0, 1.0, 1.0};
    CMeasureWindow w = Whole(x);
    w.fromGiven = w.toGiven = true;
    EXPECT_DOUBLE_EQ(WindowMeasure(kMeasAvg, x, one, w), 1.0);
    EXPECT_DOUBLE_EQ(WindowMeasure(kMeasRms, x, one, w), 1.0);
    EXPECT_DOUBLE_EQ(WindowMeasure(kMeasMax, x, one, w), 1.0);
    EXPECT_DOUBLE_EQ(WindowMeasure(kMeasPp, x, one, w), 0.0);
    // INTEG of a constant 2 over 0 .. 3 ms.
    const Points t = {0.0, 1e-3, 2e-3, 3e-3};
    EXPECT_NEAR(WindowMeasure(kMeasInteg, t, {2.0, 2.0, 2.0, 2.0}, Whole(t)), 0.006, 1e-15);
}

TEST(MeasureWindow, RampAgainstClosedForms)
{
    // y = x on 0 .. 4 in steps of 1: the trapezoids are exact for a line.
    const Points x = {0.0, 1.0, 2.0, 3.0, 4.0};
    const Points y = x;
    CMeasureWindow w = Whole(x);
    EXPECT_DOUBLE_EQ(WindowMeasure(kMeasAvg, x, y, w), 2.0);
    EXPECT_DOUBLE_EQ(WindowMeasure(kMeasInteg, x, y, w), 8.0);
    EXPECT_DOUBLE_EQ(WindowMeasure(kMeasMin, x, y, w), 0.0);
    EXPECT_DOUBLE_EQ(WindowMeasure(kMeasPp, x, y, w), 4.0);
    // RMS by trapezoids of y²: (0 + 1 + 4 + 9)·1 + (16)/2 ... = sqrt(22/4).
    EXPECT_NEAR(WindowMeasure(kMeasRms, x, y, w), std::sqrt((0.5 + 2.5 + 6.5 + 12.5) / 4.0), 1e-14);
    // FROM 1 TO 3: the points 1, 2, 3.
    w.fromGiven = w.toGiven = true;
    w.from = 1.0;
    w.to = 3.0;
    EXPECT_DOUBLE_EQ(WindowMeasure(kMeasAvg, x, y, w), 2.0);
    EXPECT_DOUBLE_EQ(WindowMeasure(kMeasInteg, x, y, w), 4.0);
    EXPECT_DOUBLE_EQ(WindowMeasure(kMeasMax, x, y, w), 3.0);
    // No point in the window: 0.
    w.from = 3.5;
    w.to = 3.7;
    EXPECT_EQ(WindowMeasure(kMeasMax, x, y, w), 0.0);
}

TEST(MeasureWindow, FromAcceptsAPointJustBelowIt)
{
    // FROM = 1 ms without TO: the point at 0.999999999999 ms passes, the one at 0.9999 ms does not.
    const Points x = {0.0, 0.9999e-3, 0.999999999999e-3, 2e-3};
    const Points y = {5.0, 4.0, 1.0, 2.0};
    CMeasureWindow w = Whole(x);
    w.fromGiven = true;
    w.from = 1e-3;
    EXPECT_EQ(WindowMeasure(kMeasMax, x, y, w), 2.0);
    EXPECT_EQ(WindowMeasure(kMeasMin, x, y, w), 1.0);
}

TEST(MeasureWindow, DescendingSweepReadsTheWindowTheOtherWay)
{
    const Points x = {5.0, 4.0, 3.0, 2.0, 1.0};
    const Points y = {50.0, 40.0, 30.0, 20.0, 10.0};
    CMeasureWindow w;
    w.ascending = false;
    w.fromGiven = w.toGiven = true;
    w.from = 4.0;
    w.to = 2.0;
    EXPECT_EQ(WindowMeasure(kMeasMax, x, y, w), 40.0);
    EXPECT_EQ(WindowMeasure(kMeasMin, x, y, w), 20.0);
    // Negative limits on an ascending sweep keep their end points too.
    const Points xn = {-3.0, -2.0, -1.0, 0.0};
    const Points yn = {3.0, 2.0, 1.0, 0.0};
    CMeasureWindow n = Whole(xn);
    n.fromGiven = n.toGiven = true;
    n.from = -2.0;
    n.to = -1.0;
    EXPECT_EQ(WindowMeasure(kMeasMax, xn, yn, n), 2.0);
    EXPECT_EQ(WindowMeasure(kMeasMin, xn, yn, n), 1.0);
}

// A triangle 0 -> 1 -> 0 -> 1 -> 0 over x = 0 .. 4: rising crossings of 0.5 at 0.5 and 2.5, falling
// ones at 1.5 and 3.5.
const Points kX = {0.0, 1.0, 2.0, 3.0, 4.0};
const Points kY = {0.0, 1.0, 0.0, 1.0, 0.0};

CCrossingSearch Edge(bool rise, bool fall, int count)
{
    CCrossingSearch s;
    s.rise = rise;
    s.fall = fall;
    s.count = count;
    s.constantTarget = 0.5;
    return s;
}

TEST(MeasureCrossing, CountsRisingFallingAndLast)
{
    struct Case {
        bool rise, fall;
        int count;
        double x;
    } cases[] = {
        {true, false, 1, 0.5}, {true, false, 2, 2.5}, {false, true, 1, 1.5},  {false, true, 2, 3.5},
        {true, true, 3, 2.5},  {true, true, 4, 3.5},  {true, true, kEdgeCountLast, 3.5},
        {true, false, kEdgeCountLast, 2.5},
    };
    for (const Case& c : cases) {
        const CCrossingOutcome o = SearchCrossing(kX, kY, Edge(c.rise, c.fall, c.count));
        EXPECT_EQ(o.status, 0);
        EXPECT_DOUBLE_EQ(o.value, c.x) << c.rise << c.fall << c.count;
    }
    // A third rise that never happens: no value (0 and 11035).
    const CCrossingOutcome missing = SearchCrossing(kX, kY, Edge(true, false, 3));
    EXPECT_EQ(missing.status, kMsgMeasureNoValue);
    EXPECT_EQ(missing.value, 0.0);
}

TEST(MeasureCrossing, DelayPassesOverEarlierCrossings)
{
    CCrossingSearch s = Edge(true, true, 1);
    s.delayGiven = true;
    s.delay = 1.6;
    EXPECT_DOUBLE_EQ(SearchCrossing(kX, kY, s).value, 2.5);
}

TEST(MeasureCrossing, ACrossingAtAStoredPointCountsOnce)
{
    // y passes 0.5 exactly at x = 1: the segments on both sides touch it.
    const Points x = {0.0, 1.0, 2.0, 3.0};
    const Points y = {0.0, 0.5, 1.0, 0.0};
    CCrossingSearch s = Edge(true, true, 2);
    EXPECT_DOUBLE_EQ(SearchCrossing(x, y, s).value, 2.5);   // the second crossing is the fall
}

TEST(MeasureCrossing, FindDerivativeAndAt)
{
    const Points f = {10.0, 20.0, 30.0, 40.0, 50.0};
    CCrossingSearch s = Edge(false, true, 1);
    s.result = CCrossingSearch::kFindValue;
    s.found = &f;
    EXPECT_DOUBLE_EQ(SearchCrossing(kX, kY, s).value, 25.0);   // at x = 1.5
    s.result = CCrossingSearch::kDerivativeValue;
    EXPECT_DOUBLE_EQ(SearchCrossing(kX, kY, s).value, 10.0);
    CCrossingSearch at;
    at.atGiven = true;
    at.atX = 2.25;
    at.result = CCrossingSearch::kFindValue;
    at.found = &f;
    EXPECT_DOUBLE_EQ(SearchCrossing(kX, f, at).value, 32.5);
    at.atX = 9.0;   // beyond the run
    EXPECT_EQ(SearchCrossing(kX, f, at).status, kMsgMeasureNoValue);
}

TEST(MeasureCrossing, VaryingTargetMeetsTheSignal)
{
    // y = x against t = 3 - x: they meet at 1.5.
    const Points x = {0.0, 1.0, 2.0, 3.0};
    const Points y = {0.0, 1.0, 2.0, 3.0};
    const Points t = {3.0, 2.0, 1.0, 0.0};
    CCrossingSearch s = Edge(true, true, 1);
    s.target = &t;
    EXPECT_DOUBLE_EQ(SearchCrossing(x, y, s).value, 1.5);

    // One segment each: the signal against a varying target.
    struct Case {
        const char* what;
        Points x, y, t;
        int status;
        double value;
    } cases[] = {
        {"coincident: the middle of the segment", {0.0, 1.0}, {1.0, 2.0}, {1.0, 2.0}, 0, 0.5},
        {"parallel, apart: no crossing", {0.0, 1.0}, {1.0, 2.0}, {2.0, 3.0}, kMsgMeasureNoValue, 0.0},
        {"rising from equality at the start", {0.0, 1.0}, {1.0, 2.0}, {1.0, 1.0}, 0, 0.0},
        {"a segment without X span", {2.0, 2.0}, {1.0, 1.0}, {0.0, 1.0}, kStatusFpZeroDivide, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCrossingSearch p = Edge(true, true, 1);
        p.target = &c.t;
        const CCrossingOutcome o = SearchCrossing(c.x, c.y, p);
        EXPECT_EQ(o.status, c.status);
        EXPECT_DOUBLE_EQ(o.value, c.value);
    }
}

TEST(MeasureCrossing, LogarithmicXInterpolatesDecades)
{
    // -20 dB at 100 Hz, -40 dB at 10 kHz: -30 dB at 1 kHz on a log axis (the linear middle would
    // be 5050 Hz).
    const Points f = {100.0, 10000.0};
    const Points db = {-20.0, -40.0};
    CCrossingSearch s = Edge(false, true, 1);
    s.constantTarget = -30.0;
    s.logX = true;
    EXPECT_NEAR(SearchCrossing(f, db, s).value, 1000.0, 1e-9);
    s.logX = false;
    EXPECT_NEAR(SearchCrossing(f, db, s).value, 5050.0, 1e-9);
}

// Columns of numbers for the lookups.
class LookupColumns : public CCurveValues {
public:
    explicit LookupColumns(std::vector<Points> columns) : columns_(std::move(columns)) {}
    double Value(int column, int pointIndex) override
    {
        return columns_[static_cast<size_t>(column)][static_cast<size_t>(pointIndex)];
    }

private:
    std::vector<Points> columns_;
};

TEST(CurveLookupFallback, EveryOrderFailingGivesTheStraightLine)
{
    // The run's order is 0: no polynomial is tried; the value is the chord, not the output's old
    // content.
    LookupColumns curve({{0.0, 1.0, 2.0, 3.0}, {0.0, 1.0, 8.0, 27.0}});
    CYAtXQuery query;
    query.x = 1.5;
    query.xColumn = 0;
    query.yColumn = 1;
    query.lastIndex = 3;
    query.branchFirst = 0;
    query.orderLimit = 0;
    double y = -123.0;
    GetYAtX(curve, query, y, nullptr);
    EXPECT_DOUBLE_EQ(y, 4.5);
}

} // namespace
