// Two-point interpolation and the curve lookup at and between stored points, with values worked
// out by hand.
#include "results/curve_lookup.h"

#include "plots/curve_math.h"
#include "plots/plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Columns of values held in vectors; column 0 is the sweep column.
class Columns : public CCurveValues {
public:
    explicit Columns(std::vector<std::vector<double>> columns) : columns_(std::move(columns)) {}
    double Value(int column, int point) override
    {
        const auto& values = columns_.at(static_cast<size_t>(column));
        return point >= 0 && static_cast<size_t>(point) < values.size() ? values[static_cast<size_t>(point)] : 0.0;
    }

private:
    std::vector<std::vector<double>> columns_;
};

TEST(Interpolation, LinearAndItsMeanForEqualX)
{
    EXPECT_DOUBLE_EQ(LinearInterpolate(1.0, 3.0, 1.5, 1.0, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(LinearInterpolate(1.0, 3.0, 7.0, 1.0, 2.0), 13.0);
    EXPECT_DOUBLE_EQ(LinearInterpolate(1.0, 4.0, 99.0, 5.0, 5.0), 2.5);
}

TEST(Interpolation, LogarithmicCoordinates)
{
    // Log Y: halfway between 2 and 8 is 4; the magnitudes count, the sign is dropped.
    EXPECT_NEAR(InterpolateLogLin(kInterpolateLogY, 2.0, 8.0, 0.5, 0.0, 1.0), 4.0, 1e-12);
    EXPECT_NEAR(InterpolateLogLin(kInterpolateLogY, -2.0, -8.0, 0.5, 0.0, 1.0), 4.0, 1e-12);
    // Log Y with a zero at the point asked for gives the floor.
    EXPECT_EQ(InterpolateLogLin(kInterpolateLogY, 0.0, 5.0, 1.0, 1.0, 2.0), 1e-50);
    EXPECT_EQ(InterpolateLogLin(kInterpolateLogY, 0.0, 0.0, 1.5, 1.0, 2.0), 1e-50);
    // Log X: 10 lies halfway between 1 and 100.
    EXPECT_NEAR(InterpolateLogLin(kInterpolateLogX, 0.0, 2.0, 10.0, 1.0, 100.0), 1.0, 1e-12);
    // Log X with x1 = 0: its exponent is -50, so x = 1 (exponent 0) sits 50/51 of the way to x2 = 10.
    EXPECT_NEAR(InterpolateLogLin(kInterpolateLogX, 0.0, 1.0, 1.0, 0.0, 10.0), 50.0 / 51.0, 1e-12);
    // Both logarithmic: y = x² is a straight line.
    EXPECT_NEAR(InterpolateLogLin(kInterpolateLogX | kInterpolateLogY, 1.0, 10000.0, 10.0, 1.0, 100.0), 100.0, 1e-9);
}

TEST(Interpolation, NearlyEqualAndPolynomials)
{
    EXPECT_TRUE(NearlyEqual(0.0, 0.0, 1e-15));
    EXPECT_FALSE(NearlyEqual(-1e-300, 1e-300, 1.0));
    EXPECT_TRUE(NearlyEqual(1.0, 1.0 + 1e-16, 1e-15));
    EXPECT_FALSE(NearlyEqual(1.0, 1.001, 1e-6));
    const double xs[] = {1.0, 2.0, 3.0, 4.0};
    const double ys[] = {1.0, 8.0, 27.0, 64.0};
    double y = -1.0;
    ASSERT_TRUE(PolyInterpolate(xs, ys, 3, 2.5, y));
    EXPECT_NEAR(y, 15.625, 1e-12);
    const double twice[] = {1.0, 2.0, 2.0};
    y = -1.0;
    EXPECT_FALSE(PolyInterpolate(twice, ys, 2, 1.5, y));
    EXPECT_EQ(y, -1.0);
}

// X 0 1 2 4, Y 0 10 20 0 in the sweep column.
Columns SweepCurve()
{
    return Columns({{0.0, 1.0, 2.0, 4.0}, {0.0, 10.0, 20.0, 0.0}});
}

CYAtXQuery Query(double x, int last)
{
    CYAtXQuery query;
    query.x = x;
    query.xColumn = 0;
    query.yColumn = 1;
    query.startIndex = 0;
    query.lastIndex = last;
    query.monotonic = true;
    return query;
}

TEST(CurveLookup, AtAndBetweenPoints)
{
    Columns curve = SweepCurve();
    struct Case {
        double x;
        double y;
        int segment;
        int inRange;
    };
    const Case cases[] = {
        {0.0, 0.0, 0, 1},
        {1.0, 10.0, 0, 1},    // the first bracketing segment ends at x
        {0.25, 2.5, 0, 1},
        {3.0, 10.0, 2, 1},
        {3.5, 5.0, 2, 1},
        {4.0, 0.0, 2, 1},
        {-1.0, -10.0, 0, 0},  // before the first point: along the first segment
        {5.0, 0.0, 3, 0},     // past the last point: the last value
    };
    for (const Case& c : cases) {
        double y = 123.0;
        int inRange = -1;
        EXPECT_EQ(GetYAtX(curve, Query(c.x, 3), y, &inRange), c.segment) << c.x;
        EXPECT_DOUBLE_EQ(y, c.y) << c.x;
        EXPECT_EQ(inRange, c.inRange) << c.x;
    }
}

TEST(CurveLookup, StepModeTakesThePointAtOrBefore)
{
    Columns curve = SweepCurve();
    CYAtXQuery query = Query(1.5, 3);
    query.mode = kLookupStep;
    double y = 0.0;
    GetYAtX(curve, query, y, nullptr);
    EXPECT_EQ(y, 10.0);
    // Within 1e-15 of the next point counts as that point.
    query.x = std::nextafter(2.0, 0.0);
    GetYAtX(curve, query, y, nullptr);
    EXPECT_EQ(y, 20.0);
    query.x = 1.999;
    GetYAtX(curve, query, y, nullptr);
    EXPECT_EQ(y, 10.0);
}

TEST(CurveLookup, LastCrossingOfACurveThatTurnsBack)
{
    // X 0 2 1 3 in an expression column, Y 0 2 4 6: x = 1.5 lies in all three segments.
    Columns curve({{}, {0.0, 2.0, 1.0, 3.0}, {0.0, 2.0, 4.0, 6.0}});
    CYAtXQuery query;
    query.x = 1.5;
    query.xColumn = 1;
    query.yColumn = 2;
    query.lastIndex = 3;
    double y = 0.0;
    EXPECT_EQ(GetYAtX(curve, query, y, nullptr), 0);
    EXPECT_DOUBLE_EQ(y, 1.5);
    query.flags = kInterpolateLastCrossing;
    EXPECT_EQ(GetYAtX(curve, query, y, nullptr), 2);
    EXPECT_DOUBLE_EQ(y, 4.5);
    // Outside every segment of a curve that is not monotonic: the last point's value.
    query.x = 10.0;
    int inRange = 1;
    EXPECT_EQ(GetYAtX(curve, query, y, &inRange), 3);
    EXPECT_EQ(y, 6.0);
    EXPECT_EQ(inRange, 0);
}

TEST(CurveLookup, HigherOrderFollowsTheRunsOrder)
{
    // y = x³ at x = 0 .. 6.
    std::vector<double> xs;
    std::vector<double> ys;
    for (int i = 0; i <= 6; ++i) {
        xs.push_back(i);
        ys.push_back(i * i * i);
    }
    Columns curve({xs, ys});
    CYAtXQuery query = Query(2.5, 6);
    query.branchFirst = 0;
    double y = 0.0;
    query.orderLimit = 3;   // four points around the segment: exact for a cubic
    GetYAtX(curve, query, y, nullptr);
    EXPECT_NEAR(y, 15.625, 1e-12);
    query.orderLimit = 2;   // the parabola through x = 1, 2, 3
    GetYAtX(curve, query, y, nullptr);
    EXPECT_NEAR(y, 16.0, 1e-12);   // 6x² - 11x + 6 at 2.5
    query.orderLimit = 1;
    GetYAtX(curve, query, y, nullptr);
    EXPECT_NEAR(y, 17.5, 1e-12);   // the chord from 8 to 27
    query.orderLimit = 3;
    query.digitalRun = true;  // at most the parabola
    GetYAtX(curve, query, y, nullptr);
    EXPECT_NEAR(y, 16.0, 1e-12);
}

TEST(CurveLookup, EqualXInTheWindowFallsBackToALowerOrder)
{
    // y = x² with x = 3 stored twice: the cubic through points 1 to 4 cannot be formed, the
    // parabola through points 1 to 3 can.
    Columns curve({{0.0, 1.0, 2.0, 3.0, 3.0, 4.0, 5.0}, {0.0, 1.0, 4.0, 9.0, 9.0, 16.0, 25.0}});
    CYAtXQuery query = Query(2.5, 6);
    query.branchFirst = 0;
    query.orderLimit = 3;
    double y = 0.0;
    EXPECT_EQ(GetYAtX(curve, query, y, nullptr), 2);
    EXPECT_NEAR(y, 6.25, 1e-12);
}

TEST(CurveLookup, BisectionStartsAFewPointsBelowX)
{
    std::vector<double> xs;
    for (int i = 0; i < 100; ++i)
        xs.push_back(i);
    Columns curve({xs});
    const int start = FindIndexNear(curve, 50.5, 0, 99, 0);
    EXPECT_LE(start, 51);
    EXPECT_GE(start, 46);
    EXPECT_EQ(FindIndexNear(curve, 50.5, 10, 14, 0), 10);   // a span of five points
    EXPECT_EQ(FindIndexNear(curve, 50.5, 10, 8, 0), 10);    // last below first
}

TEST(CurveLookup, InterpolationFlagsOfAPlot)
{
    CPlot plot;
    plot.linearX = false;
    EXPECT_EQ(GetInterpolationFlags(plot, false), kInterpolateLogX);
    EXPECT_EQ(GetInterpolationFlags(plot, true), kInterpolateLogY);
    plot.linearY = false;
    EXPECT_EQ(GetInterpolationFlags(plot, false), kInterpolateLogX | kInterpolateLogY);
}

} // namespace
