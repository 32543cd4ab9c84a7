// The Go To commands on curves stored by hand in a 2D document: the next crossing of a Y value
// interpolated between two points (linear, and along a logarithmic X axis), the X search, the
// nearest stored point on a chart, digital states by their letters, the branch moves with their
// offset held to the branch's last point, and the branch a choice of stepping coordinates picks.
// Every expected value is worked by hand from the stored points (noted beside the case).
#include "expr/rpn_header.h"
#include "plots/g2d_doc.h"
#include "plots/goto_values.h"
#include "plots/plot_branch_selection.h"
#include "plots/plot_cursors.h"
#include "support/status_codes.h"
#include "stepped_branches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace goto_values_test {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTight = 1e-9;

using Curve = std::function<double(double)>;

// A document of one plot, one branch per call of AddBranch.
struct Curves {
    CG2DDoc doc;
    explicit Curves(int branches)
    {
        doc.waveforms.plots.push_back(CPlot{});
        doc.steppingCount = branches;
        doc.runSizing.steppingCases = branches;
        EXPECT_EQ(doc.AllocGraphArrays(0, 0), 0);
        doc.waveforms.store.InitPages();
        doc.cursorState.mouseMode = kCursorMouseMode;
    }
    CPlot& Plot() { return doc.waveforms.plots.front(); }
    void AddBranch(const std::vector<double>& xs, const Curve& y)
    {
        CPlottedData& data = doc.waveforms;
        data.BeginBranch(nullptr);
        for (double x : xs) {
            const double point[2] = {x, y(x)};
            EXPECT_EQ(data.AddPoint(nullptr, 0, point, 2), 0);
        }
        data.EndBranch(nullptr, CBranchContext{});
    }
    int Index(int cursor) { return GetCursorIndex(doc, 0, cursor); }
    // The Go To of the sheet: from just after the cursor's point, on the cursor's branch.
    bool GoTo(double value, int mode, int cursor = kLeftCursor, int branch = 0)
    {
        return MoveCursorToValue(doc, 0, value, cursor, mode, Plot().cursors.offset[cursor] + 1, branch);
    }
};

std::vector<double> Steps(double first, double last, int count)
{
    std::vector<double> xs;
    for (int i = 0; i <= count; ++i)
        xs.push_back(first + (last - first) * i / count);
    return xs;
}

// The X where the straight line between (xa, ya) and (xb, yb) has y.
double Between(double xa, double ya, double xb, double yb, double y)
{
    return xa + (y - ya) / (yb - ya) * (xb - xa);
}

TEST(GoToValues, GoToYFindsTheNextCrossingInterpolatedAndWrapsAround)
{
    // sin(2 pi x) over two periods in steps of 0.05: 0.5 is crossed rising between x = 0.05 and
    // 0.1 and falling between 0.4 and 0.45, in both periods.
    Curves c(1);
    c.AddBranch(Steps(0, 2, 40), [](double x) { return std::sin(2 * kPi * x); });
    auto s = [](double x) { return std::sin(2 * kPi * x); };
    const double rising = Between(0.05, s(0.05), 0.1, s(0.1), 0.5);    // 0.0842548
    const double falling = Between(0.4, s(0.4), 0.45, s(0.45), 0.5);   // 0.4157452
    EXPECT_NEAR(rising, 0.0842548, 1e-7);
    EXPECT_NEAR(falling, 0.4157452, 1e-7);
    SetCursor(c.doc, 0, kLeftCursor, 0, nullptr);
    const struct {
        int index;
        double x;
    } steps[] = {{1, rising}, {8, falling}, {21, 1 + rising}, {28, 1 + falling}, {1, rising}};
    for (const auto& step : steps) {
        ASSERT_TRUE(c.GoTo(0.5, kGoToModeY)) << step.x;
        EXPECT_EQ(c.Index(kLeftCursor), step.index) << step.x;
        EXPECT_NEAR(c.Plot().cursors.leftX, step.x, kTight);
        EXPECT_NEAR(c.Plot().cursors.leftY, 0.5, kTight);
    }
    // A value the curve never reaches: nothing found, the cursor stays.
    EXPECT_EQ(FindGoToPoint(c.doc, 0, 1.5, kGoToModeY, 0, 0, nullptr), -1);
    EXPECT_FALSE(c.GoTo(1.5, kGoToModeY));
    EXPECT_EQ(c.Index(kLeftCursor), 1);
    EXPECT_NEAR(c.Plot().cursors.leftX, rising, kTight);
    // No such branch, no such plot.
    EXPECT_EQ(FindGoToPoint(c.doc, 0, 0.5, kGoToModeY, 0, 1, nullptr), -1);
    EXPECT_EQ(FindGoToPoint(c.doc, 1, 0.5, kGoToModeY, 0, 0, nullptr), -1);
}

TEST(GoToValues, AYValueMetAtStoredPointsIsFoundAtEachOfThemInTurn)
{
    // A triangle 0 1 2 1 0 1 2 1 0 at x = 0 .. 4 in steps of 0.5: y = 1 lies on the stored points
    // at x = 0.5, 1.5, 2.5 and 3.5, each the end of one segment and the start of the next.
    const double ys[] = {0, 1, 2, 1, 0, 1, 2, 1, 0};
    Curves c(1);
    c.AddBranch(Steps(0, 4, 8), [&](double x) { return ys[static_cast<int>(std::lround(2 * x))]; });
    SetCursor(c.doc, 0, kLeftCursor, 0, nullptr);
    for (double expected : {0.5, 1.5, 2.5, 3.5, 0.5, 1.5}) {
        ASSERT_TRUE(c.GoTo(1.0, kGoToModeY)) << expected;
        EXPECT_NEAR(c.Plot().cursors.leftX, expected, kTight);
        EXPECT_NEAR(c.Plot().cursors.leftY, 1.0, kTight);
    }
    // The peak 2 is met at x = 1 and x = 3.
    for (double expected : {3.0, 1.0, 3.0}) {
        ASSERT_TRUE(c.GoTo(2.0, kGoToModeY)) << expected;
        EXPECT_NEAR(c.Plot().cursors.leftX, expected, kTight);
    }
}

TEST(GoToValues, GoToXAndYOnARampTableOfCases)
{
    // y = 10 x + 1 at x = 0 .. 5.
    Curves c(1);
    c.AddBranch(Steps(0, 5, 5), [](double x) { return 10 * x + 1; });
    const struct {
        int mode;
        double value;
        int start;
        int index;
        double x;
        double y;
    } cases[] = {
        {kGoToModeX, 2.25, 0, 2, 2.25, 23.5},    // 10 * 2.25 + 1
        {kGoToModeY, 23.5, 0, 2, 2.25, 23.5},    // (23.5 - 1) / 10
        {kGoToModeY, 51.0, 0, 4, 5.0, 51.0},     // the last point: on the last segment
        {kGoToModeY, 1.0, 3, 0, 0.0, 1.0},       // only before the start: found after the wrap
        {kGoToModeY, 31.0, 9, 2, 3.0, 31.0},     // a start past the end begins at the first point
        {kGoToModeX, 0.0, 4, 0, 0.0, 1.0},
    };
    for (const auto& k : cases) {
        CCursorValue found;
        EXPECT_EQ(FindGoToPoint(c.doc, 0, k.value, k.mode, k.start, 0, &found), k.index) << k.value;
        ASSERT_TRUE(MoveCursorToValue(c.doc, 0, k.value, kRightCursor, k.mode, k.start, 0)) << k.value;
        EXPECT_NEAR(c.Plot().cursors.rightX, k.x, kTight) << k.value;
        EXPECT_NEAR(c.Plot().cursors.rightY, k.y, kTight) << k.value;
    }
    EXPECT_EQ(FindGoToPoint(c.doc, 0, 0.5, kGoToModeY, 0, 0, nullptr), -1);   // below the curve
    EXPECT_EQ(FindGoToPoint(c.doc, 0, 7.0, kGoToModeX, 0, 0, nullptr), -1);   // beyond its X
}

TEST(GoToValues, GoToYOnALogarithmicXAxisInterpolatesAlongTheAxis)
{
    // y = log10(x) at x = 1, 10, 100 drawn on a logarithmic X axis: y = 0.5 lies at 10^0.5, not
    // at the linear 5.5.
    Curves c(1);
    c.AddBranch({1, 10, 100}, [](double x) { return std::log10(x); });
    c.Plot().linearX = false;
    CCursorValue found;
    EXPECT_EQ(FindGoToPoint(c.doc, 0, 0.5, kGoToModeY, 0, 0, &found), 0);
    EXPECT_NEAR(found.x, std::sqrt(10.0), 1e-12);
    EXPECT_EQ(FindGoToPoint(c.doc, 0, 1.25, kGoToModeY, 0, 0, &found), 1);
    EXPECT_NEAR(found.x, std::pow(10.0, 1.25), 1e-9);
    c.Plot().linearX = true;
    EXPECT_EQ(FindGoToPoint(c.doc, 0, 0.5, kGoToModeY, 0, 0, &found), 0);
    EXPECT_NEAR(found.x, 5.5, 1e-12);
}

TEST(GoToValues, OnAChartTheCursorTakesTheNearestStoredPoint)
{
    Curves c(1);
    c.AddBranch(Steps(0, 5, 5), [](double x) { return 10 * x + 1; });
    c.Plot().chartType = kChartPolar;
    EXPECT_EQ(GoToSearchMode(c.Plot(), false), kGoToModeX + kGoToChartMode);
    EXPECT_EQ(GoToSearchMode(c.Plot(), true), kGoToModeY + kGoToChartMode);
    const struct {
        int mode;
        double value;
        int index;
    } cases[] = {
        {kGoToModeX + kGoToChartMode, 2.25, 2},   // 2 is nearer than 3
        {kGoToModeX + kGoToChartMode, 2.75, 3},
        {kGoToModeY + kGoToChartMode, 27.0, 3},   // between 21 and 31, nearer 31
        {kGoToModeY + kGoToChartMode, 24.0, 2},
    };
    for (const auto& k : cases) {
        ASSERT_TRUE(MoveCursorToValue(c.doc, 0, k.value, kLeftCursor, k.mode, 0, 0)) << k.value;
        EXPECT_EQ(c.Index(kLeftCursor), k.index) << k.value;
        EXPECT_NEAR(c.Plot().cursors.leftX, k.index, kTight) << k.value;
        EXPECT_NEAR(c.Plot().cursors.leftY, 10.0 * k.index + 1, kTight) << k.value;
    }
    c.Plot().chartType = kChartRectangular;
    EXPECT_EQ(GoToSearchMode(c.Plot(), true), kGoToModeY);
}

TEST(GoToValues, StateLettersGiveTheirLevels)
{
    const struct {
        const char* text;
        int level;
    } cases[] = {
        {"0", 8}, {"R", 9}, {"f", 10}, {"1", 11}, {"x", 12}, {"Z", 13}, {"?", 14},
        {"", -1}, {"10", -1}, {"A", -1}, {"2", -1}, {" 1", -1},
    };
    for (const auto& k : cases)
        EXPECT_EQ(GoToStateLevel(k.text), k.level) << '"' << k.text << '"';
}

TEST(GoToValues, GoToYOnADigitalCurveFindsTheNextEntryIntoTheState)
{
    // States 0 0 1 1 0 1 X at x = 0 .. 6: the curve enters 1 at points 2 and 5, X at 6.
    const int states[] = {0, 0, 3, 3, 0, 3, 4};
    Curves c(1);
    c.AddBranch(Steps(0, 6, 6), [&](double x) { return DigitalValue(states[static_cast<int>(std::lround(x))]); });
    c.Plot().digital = true;
    const int one = GoToStateLevel("1");
    ASSERT_EQ(one, 11);
    SetCursor(c.doc, 0, kLeftCursor, 0, nullptr);
    for (int expected : {2, 5, 2}) {
        ASSERT_TRUE(c.GoTo(one, kGoToModeY));
        EXPECT_EQ(c.Index(kLeftCursor), expected);
        EXPECT_NEAR(c.Plot().cursors.leftX, expected, kTight);
    }
    EXPECT_EQ(FindGoToPoint(c.doc, 0, GoToStateLevel("x"), kGoToModeY, 0, 0, nullptr), 6);
    EXPECT_EQ(FindGoToPoint(c.doc, 0, GoToStateLevel("0"), kGoToModeY, 1, 0, nullptr), 4);
    EXPECT_EQ(FindGoToPoint(c.doc, 0, GoToStateLevel("Z"), kGoToModeY, 0, 0, nullptr), -1);
    // X is searched as on any curve.
    EXPECT_EQ(FindGoToPoint(c.doc, 0, 4.5, kGoToModeX, 0, 0, nullptr), 4);
    // The performance functions read the levels: X_Level of "1" (11) is first passed rising
    // between x = 1 and 2, at 1 + (11 - 8) / (11 - 8) = 2.
    const CPerfCurveData data = BranchCurve(c.doc, 0, 0);
    EXPECT_EQ(data.y, (std::vector<double>{8, 8, 11, 11, 8, 11, 12}));
    double values[3] = {1, static_cast<double>(one), 0};
    CPerfFound found;
    ASSERT_EQ(StepPerformance(c.doc, 0, 0, kPerfXLevel, values, true, found), 0);
    EXPECT_NEAR(found.value, 2.0, kTight);
}

TEST(GoToValues, GoToBranchKeepsTheOffsetHeldToTheBranchsLastPoint)
{
    // Branch 0: points 0 .. 10 (x = 0 .. 1), branch 1: points 11 .. 15 (x = 0 .. 0.4).
    Curves c(2);
    c.AddBranch(Steps(0, 1, 10), [](double x) { return x; });
    c.AddBranch(Steps(0, 0.4, 4), [](double x) { return 2 * x; });
    const struct {
        int branch;
        int offset;
        int point;
    } cases[] = {{1, 8, 15}, {1, 2, 13}, {0, 8, 8}, {1, 0, 11}, {1, -3, 11}, {2, 0, -1}, {-1, 0, -1}};
    for (const auto& k : cases)
        EXPECT_EQ(BranchOffsetPoint(c.doc, 0, k.branch, k.offset), k.point) << k.branch << " " << k.offset;

    SetCursor(c.doc, 0, kRightCursor, 8, nullptr);
    ASSERT_TRUE(MoveCursorToBranch(c.doc, 0, kRightCursor, 1));
    EXPECT_EQ(c.Index(kRightCursor), 15);   // offset 8 held to branch 1's last point, offset 4
    EXPECT_EQ(c.Plot().cursors.branch[kRightCursor], 1);
    EXPECT_NEAR(c.Plot().cursors.rightX, 0.4, kTight);
    EXPECT_NEAR(c.Plot().cursors.rightY, 0.8, kTight);
    ASSERT_TRUE(MoveCursorToBranch(c.doc, 0, kRightCursor, 0));
    EXPECT_EQ(c.Index(kRightCursor), 4);    // the offset is now 4
    EXPECT_NEAR(c.Plot().cursors.rightX, 0.4, kTight);
    EXPECT_NEAR(c.Plot().cursors.rightY, 0.4, kTight);
    EXPECT_FALSE(MoveCursorToBranch(c.doc, 0, kRightCursor, 2));
    EXPECT_EQ(c.Index(kRightCursor), 4);
}

TEST(GoToValues, TheCommandsNeedAVisiblePlotWithPointsAndGoToBranchTwoBranches)
{
    Curves empty(1);
    for (int command : {kCmdGoToX, kCmdGoToY, kCmdGoToPerformance, kCmdGoToBranch})
        EXPECT_FALSE(GoToAvailable(empty.doc, command)) << command;
    Curves one(1);
    one.AddBranch(Steps(0, 1, 4), [](double x) { return x; });
    EXPECT_TRUE(GoToAvailable(one.doc, kCmdGoToX));
    EXPECT_TRUE(GoToAvailable(one.doc, kCmdGoToY));
    EXPECT_FALSE(GoToAvailable(one.doc, kCmdGoToBranch));
    Curves two(2);
    two.AddBranch(Steps(0, 1, 4), [](double x) { return x; });
    two.AddBranch(Steps(0, 1, 4), [](double x) { return x; });
    EXPECT_TRUE(GoToAvailable(two.doc, kCmdGoToBranch));
    two.Plot().hidden = true;
    EXPECT_FALSE(GoToAvailable(two.doc, kCmdGoToBranch));
    EXPECT_FALSE(GoToAvailable(two.doc, kCmdGoToX));
}

TEST(GoToValues, ABranchIsChosenByItsSteppingCoordinates)
{
    // Temperatures 27 and 50 over R1 = 1K, 2K, 3K: branch = temperature index * 3 + R1 index.
    CG2DDoc doc;
    FillSteppedBranches(doc);
    for (int b = 0; b < 6; ++b) {
        const CBranchChoice choice = ChoiceOfBranch(doc, b);
        EXPECT_EQ(choice.temperature, b / 3) << b;
        EXPECT_EQ(choice.parameters[0], b % 3) << b;
        EXPECT_EQ(ChosenBranch(doc, choice), b);
    }
    CBranchChoice none = ChoiceOfBranch(doc, 0);
    none.parameters[0] = 7;   // no such value
    EXPECT_EQ(ChosenBranch(doc, none), -1);
    // A run without stepping: the empty choice picks branch 0.
    CG2DDoc plain;
    plain.waveforms.branchRecords.assign(1, CBranchRecord{});
    plain.waveforms.branchCount = 1;
    EXPECT_EQ(ChosenBranch(plain, ChoiceOfBranch(plain, 0)), 0);
}

TEST(GoToValues, GoToPerformanceStepsThroughTheInstancesAndWrapsToTheFirst)
{
    // sin(2 pi x) over 0 .. 2.5 in steps of 0.05: peaks at x = 0.25, 1.25 and 2.25 (stored points).
    Curves c(1);
    c.AddBranch(Steps(0, 2.5, 50), [](double x) { return std::sin(2 * kPi * x); });
    ASSERT_TRUE(PerformanceStepsInstances(kPerfPeakY));
    ASSERT_FALSE(PerformanceStepsInstances(kPerfHighY));
    double values[3] = {1, 0, 0};
    const struct {
        double x;
        double nextN;
    } steps[] = {{0.25, 2}, {1.25, 3}, {2.25, 4}, {0.25, 2}, {1.25, 3}};
    for (const auto& step : steps) {
        CPerfFound found;
        ASSERT_EQ(StepPerformance(c.doc, 0, 0, kPerfPeakY, values, true, found), 0) << step.x;
        EXPECT_NEAR(found.value, 1.0, 1e-12);
        double xs[2];
        ASSERT_EQ(PerformanceCursorXs(kPerfPeakY, found, xs), 1);
        EXPECT_NEAR(xs[0], step.x, kTight);
        EXPECT_EQ(values[0], step.nextN);
    }
    // A function without instances keeps its arguments.
    double none[3] = {0, 0, 0};
    CPerfFound high;
    ASSERT_EQ(StepPerformance(c.doc, 0, 0, kPerfHighY, none, true, high), 0);
    EXPECT_NEAR(high.value, 1.0, 1e-12);
    EXPECT_EQ(none[0], 0.0);
    // A Boolean that leaves no point, and a branch without points, find nothing; N goes back to 1.
    values[0] = 3;
    CPerfFound found;
    EXPECT_EQ(StepPerformance(c.doc, 0, 0, kPerfPeakY, values, false, found), kStatusNotFound);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(StepPerformance(c.doc, 0, 1, kPerfPeakY, values, true, found), kStatusNotFound);
    EXPECT_EQ(values[0], 1.0);
}

TEST(GoToValues, ARiseTimeGivesBothCursorsAndLevelsNeverPassedGiveNothing)
{
    // y = x over 0 .. 1: the rise from 0.1 to 0.9 lies between x = 0.1 and 0.9.
    Curves c(1);
    c.AddBranch(Steps(0, 1, 10), [](double x) { return x; });
    double values[3] = {1, 0.1, 0.9};
    CPerfFound found;
    ASSERT_EQ(StepPerformance(c.doc, 0, 0, kPerfRiseTime, values, true, found), 0);
    EXPECT_NEAR(found.value, 0.8, 1e-12);
    double xs[2];
    ASSERT_EQ(PerformanceCursorXs(kPerfRiseTime, found, xs), 2);
    EXPECT_NEAR(std::min(xs[0], xs[1]), 0.1, 1e-12);
    EXPECT_NEAR(std::max(xs[0], xs[1]), 0.9, 1e-12);
    EXPECT_EQ(values[0], 2.0);
    // Levels the curve never passes: nothing, and N stays 1 (no second try).
    double never[3] = {1, 5, 6};
    EXPECT_EQ(StepPerformance(c.doc, 0, 0, kPerfRiseTime, never, true, found), kStatusNotFound);
    EXPECT_EQ(never[0], 1.0);
}

} // namespace goto_values_test
