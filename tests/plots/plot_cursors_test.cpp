// Cursor positions and cursor functions on curves stored by hand in a 2D document: a sine of known
// peaks and valleys, ramps, a tanh step with one inflection, stepped cases of known order. Every
// expected index and value is worked by hand from the curve and the rule (noted beside the case).
#include "../common/spice_run.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "plots/run_dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace plot_cursors_test {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTight = 1e-9;

using Curve = std::function<double(double)>;

// A document whose plots take the same X at every point, one branch per call of AddBranch.
struct Curves {
    CG2DDoc doc;
    Curves(int plots, int branches)
    {
        for (int p = 0; p < plots; ++p)
            doc.waveforms.plots.push_back(CPlot{});
        doc.steppingCount = branches;
        doc.runSizing.steppingCases = branches;
        EXPECT_EQ(doc.AllocGraphArrays(0, 0), 0);
        doc.waveforms.store.InitPages();
        doc.cursorState.mouseMode = kCursorMouseMode;
    }
    CPlot& Plot(int p = 0) { return doc.waveforms.plots[static_cast<size_t>(p)]; }
    // Points x = xs[i]; plot p takes ys[p](x).
    void AddBranch(const std::vector<double>& xs, const std::vector<Curve>& ys)
    {
        CPlottedData& data = doc.waveforms;
        data.BeginBranch(nullptr);
        for (double x : xs)
            for (size_t p = 0; p < ys.size(); ++p) {
                const double point[2] = {x, ys[p](x)};
                EXPECT_EQ(data.AddPoint(nullptr, static_cast<int>(p), point, 2), 0);
            }
        data.EndBranch(nullptr, CBranchContext{});
    }
    int Index(int cursor, int plot = 0) { return GetCursorIndex(doc, plot, cursor); }
    // Puts a cursor on a stored point.
    void Put(int cursor, int index, int plot = 0) { SetCursor(doc, plot, cursor, index, nullptr); }
};

// X from first to last in count equal steps.
std::vector<double> Steps(double first, double last, int count)
{
    std::vector<double> xs;
    for (int i = 0; i <= count; ++i)
        xs.push_back(first + (last - first) * i / count);
    return xs;
}

double SineOfPeriodOne(double x)
{
    return std::sin(2.0 * kPi * x);
}

// ---- Positions ----

TEST(PlotCursors, SetCursorOnAStoredPointTakesItsValuesAndBranch)
{
    Curves c(1, 2);
    c.AddBranch(Steps(0, 1, 10), {[](double x) { return 2 * x; }});
    c.AddBranch(Steps(0, 1, 10), {[](double x) { return 3 * x; }});
    c.Put(kRightCursor, 14);   // branch 1 starts at 11: offset 3, x 0.3, y 0.9
    const CPlotCursors& cursors = c.Plot().cursors;
    EXPECT_EQ(cursors.branch[kRightCursor], 1);
    EXPECT_EQ(cursors.offset[kRightCursor], 3);
    EXPECT_NEAR(cursors.rightX, 0.3, kTight);
    EXPECT_NEAR(cursors.rightY, 0.9, kTight);
    EXPECT_EQ(c.Index(kRightCursor), 14);
    EXPECT_EQ(c.doc.cursorState.currentBranch, 1);
    EXPECT_EQ(cursors.branch[kLeftCursor], -1);   // the other cursor was never placed
}

TEST(PlotCursors, MoveToXInterpolatesAndHoldsToTheData)
{
    Curves c(1, 1);
    c.AddBranch(Steps(0, 5, 5), {[](double x) { return 10 * x + 1; }});
    const struct {
        double x;
        int index;
        double cursorX;
        double cursorY;
    } cases[] = {
        {2.25, 2, 2.25, 23.5},   // between points 2 and 3: 10 * 2.25 + 1
        {3.0, 3, 3.0, 31.0},     // searched back from offset 4: the segment [3, 4] holds 3 first
        {0.0, 0, 0.0, 1.0},
    };
    for (const auto& k : cases) {
        ASSERT_TRUE(MoveCursorToX(c.doc, 0, k.x, kLeftCursor, 4, 0)) << k.x;
        EXPECT_EQ(c.Index(kLeftCursor), k.index) << k.x;
        EXPECT_NEAR(c.Plot().cursors.leftX, k.cursorX, kTight) << k.x;
        EXPECT_NEAR(c.Plot().cursors.leftY, k.cursorY, kTight) << k.x;
        EXPECT_NEAR(c.Plot().cursors.requestedX[kLeftCursor], k.x, kTight);
    }
    // No segment brackets an X outside the data: the move finds nothing.
    EXPECT_FALSE(MoveCursorToX(c.doc, 0, 7.0, kLeftCursor, 0, 0));
    // A cursor set to an X beyond the largest is held on the last point; the asked X stays.
    const CCursorValue beyond{7.0, 0.0};
    SetCursor(c.doc, 0, kRightCursor, 4, &beyond);
    EXPECT_EQ(c.Index(kRightCursor), 5);
    EXPECT_NEAR(c.Plot().cursors.rightX, 5.0, kTight);
    EXPECT_NEAR(c.Plot().cursors.rightY, 51.0, kTight);
    EXPECT_NEAR(c.Plot().cursors.requestedX[kRightCursor], 7.0, kTight);
    const CCursorValue below{-2.0, 0.0};
    SetCursor(c.doc, 0, kRightCursor, 0, &below);
    EXPECT_EQ(c.Index(kRightCursor), 0);
    EXPECT_NEAR(c.Plot().cursors.rightX, 0.0, kTight);
    EXPECT_NEAR(c.Plot().cursors.rightY, 1.0, kTight);
    EXPECT_NEAR(c.Plot().cursors.requestedX[kRightCursor], -2.0, kTight);
}

TEST(PlotCursors, FindPointAtXSearchesFromTheOffsetThenFromTheOtherEnd)
{
    // X goes 0 1 2 1 0 (the curve turns back; the plot says its X is not ordered).
    Curves c(1, 1);
    c.Plot().unorderedX = true;
    c.AddBranch({0, 1, 2, 1, 0}, {[](double x) { return x; }});
    CCursorValue found;
    EXPECT_EQ(FindPointAtX(c.doc, 0, 0.5, 0, 0, &found), 0);   // forward from 0: [0, 1]
    EXPECT_EQ(FindPointAtX(c.doc, 0, 0.5, 2, 0, &found), 3);   // forward from 2: [3, 4]
    EXPECT_NEAR(found.x, 0.5, kTight);
    EXPECT_NEAR(found.y, 0.5, kTight);
    EXPECT_EQ(FindPointAtX(c.doc, 0, 2.5, 0, 0, &found), -1);
    EXPECT_EQ(FindPointAtX(c.doc, 0, 0.5, 0, 3, &found), -1);  // no such branch
}

TEST(PlotCursors, AMoveCarriesToThePlotsOfTheGroupAndWithAlignToAll)
{
    // Plots 0 and 1 share pane 0 and group 0; plot 2 lies in pane 1; plot 3 (pane 1) is a
    // transform whose X is the frequency.
    Curves c(4, 1);
    c.Plot(2).pane = 1;
    c.Plot(3).pane = 1;
    c.Plot(3).transformedX = true;
    c.AddBranch(Steps(0, 4, 4), {[](double x) { return x; }, [](double x) { return -x; },
                                 [](double x) { return x * x; }, [](double x) { return 5.0; }});
    const CCursorValue at{2.5, 0.0};
    SetCursor(c.doc, 0, kLeftCursor, 2, &at);
    EXPECT_NEAR(c.Plot(1).cursors.leftX, 2.5, kTight);
    EXPECT_NEAR(c.Plot(1).cursors.leftY, -2.5, kTight);
    EXPECT_EQ(c.Plot(2).cursors.branch[kLeftCursor], -1);   // another pane: stays

    c.doc.cursorState.alignCursors = true;
    SetCursor(c.doc, 0, kLeftCursor, 2, &at);
    EXPECT_NEAR(c.Plot(2).cursors.leftX, 2.5, kTight);
    EXPECT_NEAR(c.Plot(2).cursors.leftY, 6.5, kTight);   // 4 + (9 - 4) * 0.5 along the drawn segment
    EXPECT_EQ(c.Index(kLeftCursor, 2), 2);
    // In a transient run the transform's plot does not follow a time plot.
    EXPECT_EQ(c.Plot(3).cursors.branch[kLeftCursor], -1);
}

TEST(PlotCursors, ADigitalPlotTakesTheStoredValueBeforeTheCursor)
{
    Curves c(1, 1);
    c.Plot().digital = true;
    c.AddBranch(Steps(0, 3, 3), {[](double x) { return x < 1.5 ? 0.0 : 1.0; }});
    const CCursorValue at{1.75, 0.0};
    SetCursor(c.doc, 0, kLeftCursor, 0, &at);
    EXPECT_EQ(c.Index(kLeftCursor), 1);
    EXPECT_NEAR(c.Plot().cursors.leftX, 1.75, kTight);
    EXPECT_EQ(c.Plot().cursors.leftY, 0.0);   // point 1's state, no interpolation
}

TEST(PlotCursors, APlotOfOnePointPutsTheCursorOnItsFirstValue)
{
    Curves c(1, 1);
    c.AddBranch({2.0}, {[](double x) { return 7.0; }});
    const CCursorValue at{3.0, 0.0};
    SetCursor(c.doc, 0, kLeftCursor, 0, &at);
    EXPECT_NEAR(c.Plot().cursors.leftX, 2.0, kTight);
    EXPECT_NEAR(c.Plot().cursors.requestedX[kLeftCursor], 2.0, kTight);
    EXPECT_NEAR(c.Plot().cursors.leftY, 7.0, kTight);
    EXPECT_EQ(c.Index(kLeftCursor), 0);
}

TEST(PlotCursors, AfterARunTheCursorsSitAtTheEndsOfTheCase)
{
    Curves c(3, 2);
    c.Plot().leadingUnplotted = 2;
    c.Plot(1).groupPosition = 1;   // not the first of its group: moves with plot 0
    c.Plot(2).pane = 1;
    c.AddBranch(Steps(0, 1, 10), {[](double x) { return x; }, [](double x) { return 2 * x; },
                                  [](double x) { return 3 * x; }});
    c.AddBranch(Steps(0, 1, 10), {[](double x) { return x; }, [](double x) { return 2 * x; },
                                  [](double x) { return 3 * x; }});
    PlaceCursorsAtBranchEnds(c.doc);
    EXPECT_EQ(c.Index(kLeftCursor), 2);    // the first plotted point of branch 0
    EXPECT_EQ(c.Index(kRightCursor), 10);  // its last point
    EXPECT_NEAR(c.Plot(1).cursors.leftY, 0.4, kTight);
    EXPECT_NEAR(c.Plot(1).cursors.rightY, 2.0, kTight);
    EXPECT_EQ(c.Index(kLeftCursor, 2), 0);
    EXPECT_EQ(c.Index(kRightCursor, 2), 10);
    // The expressions read the cursors of the plot each cursor follows.
    c.doc.cursorState.cursorPlot[kRightCursor] = 2;
    EXPECT_NEAR(c.doc.GetCursorPlot(false)->leftX, 0.2, kTight);
    EXPECT_NEAR(c.doc.GetCursorPlot(true)->rightY, 3.0, kTight);
}

TEST(PlotCursors, AfterAnAccumulatedRunTheCursorsGoToTheBranchOfTheNewRun)
{
    Curves c(1, 3);
    for (int run = 0; run < 3; ++run) {
        CBranchContext context;
        context.accumulatedRuns = run + 1;
        c.doc.waveforms.BeginBranch(nullptr);
        for (double x : Steps(0, 1, 4)) {
            const double point[2] = {x, x + run};
            ASSERT_EQ(c.doc.waveforms.AddPoint(nullptr, 0, point, 2), 0);
        }
        c.doc.waveforms.EndBranch(nullptr, context);
        // A run's end of branch records the run it belongs to; here no run object ends it.
        c.doc.waveforms.branchRecords[static_cast<size_t>(run)].accumulatedRuns = run + 1;
    }
    c.doc.accumulatedRuns = 2;
    PlaceCursorsAtBranchEnds(c.doc);
    EXPECT_EQ(c.Plot().cursors.branch[kLeftCursor], 1);
    EXPECT_EQ(c.Index(kLeftCursor), 5);
    EXPECT_EQ(c.Index(kRightCursor), 9);
}

TEST(PlotCursors, AfterARunATransformPlotSpansItsLastBranchToTheScaleMaximum)
{
    Curves c(1, 2);
    c.Plot().transformedX = true;
    c.Plot().maximum[kPlotX] = 30.0;
    c.AddBranch(Steps(0, 40, 4), {[](double x) { return x; }});
    c.AddBranch(Steps(10, 50, 4), {[](double x) { return x / 10; }});
    PlaceCursorsAtBranchEnds(c.doc);
    EXPECT_EQ(c.Plot().cursors.branch[kLeftCursor], 1);
    EXPECT_NEAR(c.Plot().cursors.leftX, 10.0, kTight);
    EXPECT_NEAR(c.Plot().cursors.rightX, 30.0, kTight);
    EXPECT_NEAR(c.Plot().cursors.rightY, 3.0, kTight);
}

// ---- Cursor functions ----

TEST(PlotCursors, NextSimulationPointWrapsAtTheEndsOfTheBranch)
{
    Curves c(1, 2);
    c.Plot().leadingUnplotted = 3;
    c.AddBranch(Steps(0, 1, 100), {SineOfPeriodOne});   // 101 points: 0 .. 100
    c.AddBranch(Steps(0, 1, 100), {SineOfPeriodOne});   // 101 .. 201
    const struct {
        int start;
        int key;
        int target;
    } cases[] = {
        {100, kCursorKeyNext, 3},        // past the last point: the first plotted point
        {3, kCursorKeyPrevious, 100},    // before the first plotted point: the last
        {50, kCursorKeyNext, 51},
        {50, kCursorKeyPrevious, 49},
        {201, kCursorKeyNext, 104},      // the second branch wraps inside itself
        {50, kCursorKeyNextBranch, 151}, // the same X in the next branch
        {150, kCursorKeyPreviousBranch, 49},
        {150, kCursorKeyNextBranch, 49}, // past the last branch: the first
    };
    for (const auto& k : cases)
        EXPECT_EQ(FindCursorTarget(c.doc, k.start, k.key, 0, kCursorNextPoint), k.target) << k.start << " " << k.key;
    EXPECT_EQ(FindCursorTarget(c.doc, 400, kCursorKeyNext, 0, kCursorNextPoint), -1);   // in no branch
}

TEST(PlotCursors, ABranchStepToABranchBesideTheXGoesToItsNearerEnd)
{
    // Branch 0 X 0 .. 1; branch 1 X 2 .. 3 (rising); branch 2 X 3 .. 2 (falling); branch 3 X -2 .. -1.
    Curves c(1, 4);
    c.Plot().unorderedX = true;
    auto y = std::vector<Curve>{[](double x) { return x; }};
    c.AddBranch(Steps(0, 1, 4), y);    // 0 .. 4
    c.AddBranch(Steps(2, 3, 4), y);    // 5 .. 9
    c.AddBranch(Steps(3, 2, 4), y);    // 10 .. 14
    c.AddBranch(Steps(-2, -1, 4), y);  // 15 .. 19
    EXPECT_EQ(FindCursorTarget(c.doc, 2, kCursorKeyNextBranch, 0, kCursorNextPoint), 5);    // its first X is above 0.5
    EXPECT_EQ(FindCursorTarget(c.doc, 7, kCursorKeyNextBranch, 0, kCursorNextPoint), 12);   // X 2.5 lies inside
    EXPECT_EQ(FindCursorTarget(c.doc, 2, kCursorKeyPreviousBranch, 0, kCursorNextPoint), 19);  // wraps; below 0.5: its last
    // A falling branch wholly above X: its last point (the smallest X).
    Curves d(1, 2);
    d.Plot().unorderedX = true;
    d.AddBranch(Steps(0, 1, 4), y);
    d.AddBranch(Steps(3, 2, 4), y);
    EXPECT_EQ(FindCursorTarget(d.doc, 2, kCursorKeyNextBranch, 0, kCursorNextPoint), 9);
}

TEST(PlotCursors, PeakAndValleyOfASine)
{
    // sin(2 pi x) on 0 .. 2 in steps of 0.01: peaks at points 25 and 125, valleys at 75 and 175.
    Curves c(1, 1);
    c.AddBranch(Steps(0, 2, 200), {SineOfPeriodOne});
    const struct {
        int function;
        int start;
        int key;
        int target;
    } cases[] = {
        {kCursorPeak, 0, kCursorKeyNext, 25},
        {kCursorPeak, 26, kCursorKeyNext, 125},      // just after a maximum: the next one right
        {kCursorPeak, 124, kCursorKeyPrevious, 25},  // just before one: the previous one left
        {kCursorPeak, 126, kCursorKeyPrevious, 125},
        {kCursorPeak, 25, kCursorKeyNext, 125},      // from a peak: the next peak
        {kCursorValley, 0, kCursorKeyNext, 75},
        {kCursorValley, 76, kCursorKeyNext, 175},
        {kCursorValley, 174, kCursorKeyPrevious, 75},
        {kCursorPeak, 130, kCursorKeyNext, 200},     // still rising at the branch's end: the end
        {kCursorValley, 180, kCursorKeyNext, 75},    // none to the right: the walk wraps
        {kCursorHigh, 180, kCursorKeyNext, 25},      // the first of the equal highest values
        {kCursorLow, 10, kCursorKeyNext, 75},
    };
    for (const auto& k : cases)
        EXPECT_EQ(FindCursorTarget(c.doc, k.start, k.key, 0, k.function), k.target)
            << k.function << " from " << k.start;
}

TEST(PlotCursors, ARampHasItsPeakAtTheEndAndItsValleyBecomesTheLow)
{
    Curves c(1, 1);
    c.AddBranch(Steps(0, 1, 100), {[](double x) { return 3 * x - 1; }});
    EXPECT_EQ(FindCursorTarget(c.doc, 10, kCursorKeyNext, 0, kCursorPeak), 100);
    EXPECT_EQ(FindCursorTarget(c.doc, 10, kCursorKeyNext, 0, kCursorValley), 0);
    EXPECT_EQ(FindCursorTarget(c.doc, 10, kCursorKeyPrevious, 0, kCursorValley), 0);   // falling to the start
    EXPECT_EQ(FindCursorTarget(c.doc, 50, kCursorKeyNext, 0, kCursorHigh), 100);
    EXPECT_EQ(FindCursorTarget(c.doc, 50, kCursorKeyNext, 0, kCursorLow), 0);
    EXPECT_EQ(FindCursorTarget(c.doc, 50, 0, 0, kCursorPeak), 0);   // no direction, no branch step
}

TEST(PlotCursors, InflectionIsTheSteepestSegment)
{
    // tanh(2 (x - 5.05)) on 0 .. 10 in steps of 0.1: the segment [5.0, 5.1] (points 50, 51) is the
    // steepest. Walking right the slope of [i - 1, i] peaks at i = 51; walking left that of
    // [i, i + 1] peaks at i = 50.
    Curves c(1, 1);
    c.AddBranch(Steps(0, 10, 100), {[](double x) { return std::tanh(2 * (x - 5.05)); }});
    EXPECT_EQ(FindCursorTarget(c.doc, 0, kCursorKeyNext, 0, kCursorInflection), 51);
    EXPECT_EQ(FindCursorTarget(c.doc, 100, kCursorKeyPrevious, 0, kCursorInflection), 50);
    // Past the only inflection the walk wraps and finds it again.
    EXPECT_EQ(FindCursorTarget(c.doc, 70, kCursorKeyNext, 0, kCursorInflection), 51);
    // A straight line has none: the start.
    Curves line(1, 1);
    line.AddBranch(Steps(0, 10, 10), {[](double x) { return 2 * x; }});   // whole numbers: equal slopes
    EXPECT_EQ(FindCursorTarget(line.doc, 4, kCursorKeyNext, 0, kCursorInflection), 4);
}

TEST(PlotCursors, PeakWithABranchStepSearchesTheNextBranchFromItsStart)
{
    // Branch 0: sin on 0 .. 1; branch 1: sin shifted so that its peak lies at x = 0.5 (point 151).
    Curves c(1, 2);
    c.AddBranch(Steps(0, 1, 100), {SineOfPeriodOne});
    c.AddBranch(Steps(0, 1, 100), {[](double x) { return std::sin(2 * kPi * (x - 0.25)); }});
    // From point 80 (x 0.8) into branch 1 at point 181, one back to 180, then forward to the end
    // and wrapped: the peak at 151.
    EXPECT_EQ(FindCursorTarget(c.doc, 80, kCursorKeyNextBranch, 0, kCursorPeak), 151);
    EXPECT_EQ(FindCursorTarget(c.doc, 80, kCursorKeyNextBranch, 0, kCursorHigh), 151);
}

TEST(PlotCursors, GlobalHighAndLowOfASteppedRun)
{
    // Three cases of k sin(2 pi x), k = 1, 2, 3, 101 points each.
    Curves c(1, 3);
    for (int k = 1; k <= 3; ++k)
        c.AddBranch(Steps(0, 1, 100), {[k](double x) { return k * SineOfPeriodOne(x); }});
    c.Put(kLeftCursor, 10);
    c.doc.cursorState.function = kCursorGlobalHigh;
    ApplyCursorFunction(c.doc, kCursorKeyNext, kLeftCursor);
    EXPECT_EQ(c.Index(kLeftCursor), 2 * 101 + 25);
    EXPECT_EQ(c.Plot().cursors.branch[kLeftCursor], 2);
    EXPECT_NEAR(c.Plot().cursors.leftY, 3.0, kTight);
    EXPECT_EQ(FindCursorTarget(c.doc, 10, kCursorKeyNext, 0, kCursorGlobalLow), 2 * 101 + 75);
    EXPECT_EQ(FindCursorTarget(c.doc, 10, kCursorKeyNext, 0, kCursorHigh), 25);   // its own branch
}

TEST(PlotCursors, NextInterpolatedPointStepsByRoundValues)
{
    const struct {
        double maximum;
        double start;
        int key;
        double x;
    } cases[] = {
        {5.0, 0.23, kCursorKeyNext, 0.3},        // log10 5 rounds up to 1: steps of 0.1
        {5.0, 0.23, kCursorKeyPrevious, 0.1},
        {0.5, 0.2337, kCursorKeyNext, 0.235},    // log10 0.5 rounds down to -1: steps of 0.001
        {0.5, 0.2337, kCursorKeyPrevious, 0.233},
        {100.0, 42.0, kCursorKeyNext, 43.0},     // log10 100 = 2: steps of 1
    };
    for (const auto& k : cases) {
        Curves c(1, 1);
        c.Plot().minimum[kPlotX] = 0.0;
        c.Plot().maximum[kPlotX] = k.maximum;
        c.AddBranch(Steps(0, k.maximum, 50), {[](double x) { return 2 * x; }});
        ASSERT_TRUE(MoveCursorToX(c.doc, 0, k.start, kLeftCursor, 0, 0));
        c.doc.cursorState.function = kCursorInterpolated;
        ApplyCursorFunction(c.doc, k.key, kLeftCursor);
        EXPECT_NEAR(c.Plot().cursors.leftX, k.x, 1e-12) << k.maximum << " " << k.start;
        EXPECT_NEAR(c.Plot().cursors.leftY, 2 * k.x, 1e-9);
    }
}

TEST(PlotCursors, NextInterpolatedPointOnALogarithmicAxis)
{
    Curves c(1, 1);
    c.Plot().linearX = false;
    c.Plot().minimum[kPlotX] = 1.0;
    c.Plot().maximum[kPlotX] = 1000.0;
    std::vector<double> xs;
    for (int i = 0; i <= 30; ++i)
        xs.push_back(std::pow(10.0, i / 10.0));
    c.AddBranch(xs, {[](double x) { return std::log10(x); }});
    c.Put(kLeftCursor, 0);
    c.doc.cursorState.function = kCursorInterpolated;
    // The decades and the last value the walk reaches before it passes the maximum.
    for (double expected : {10.0, 100.0, 1000.0, 1000.0}) {
        ApplyCursorFunction(c.doc, kCursorKeyNext, kLeftCursor);
        EXPECT_NEAR(c.Plot().cursors.leftX, expected, expected * 1e-12);
        EXPECT_NEAR(c.Plot().cursors.leftY, std::log10(expected), 1e-9);   // logarithmic interpolation
    }
    ApplyCursorFunction(c.doc, kCursorKeyPrevious, kLeftCursor);
    EXPECT_NEAR(c.Plot().cursors.leftX, 100.0, 1e-9);
    // With minor grids every grid value: 100, 200, ...
    c.doc.cursorState.minorLogGrids = true;
    ApplyCursorFunction(c.doc, kCursorKeyNext, kLeftCursor);
    EXPECT_NEAR(c.Plot().cursors.leftX, 200.0, 1e-9);
    // The scale ends at 500: the walk's last value before it passes the maximum counts too.
    Curves d(1, 1);
    d.Plot().linearX = false;
    d.Plot().minimum[kPlotX] = 1.0;
    d.Plot().maximum[kPlotX] = 500.0;
    d.AddBranch(xs, {[](double x) { return std::log10(x); }});
    ASSERT_TRUE(MoveCursorToX(d.doc, 0, 150.0, kLeftCursor, 0, 0));
    d.doc.cursorState.function = kCursorInterpolated;
    ApplyCursorFunction(d.doc, kCursorKeyNext, kLeftCursor);
    EXPECT_NEAR(d.Plot().cursors.leftX, 500.0, 1e-9);
}

TEST(PlotCursors, TopAndBottomChooseTheCaseAtTheCursorX)
{
    // Case b: (b - 1)(x - 0.5): at x 0.2 case 0 is highest, at x 0.8 case 2.
    const struct {
        double x;
        int function;
        int branch;
        double y;
    } cases[] = {
        {0.2, kCursorTop, 0, 0.3},
        {0.2, kCursorBottom, 2, -0.3},
        {0.8, kCursorTop, 2, 0.3},
        {0.8, kCursorBottom, 0, -0.3},
    };
    for (const auto& k : cases) {
        Curves c(1, 3);
        for (int b = 0; b < 3; ++b)
            c.AddBranch(Steps(0, 1, 10), {[b](double x) { return (b - 1) * (x - 0.5); }});
        ASSERT_TRUE(MoveCursorToX(c.doc, 0, k.x, kRightCursor, 0, 1));
        c.doc.cursorState.lastMoved = kRightCursor;
        ChooseCursorFunction(c.doc, k.function);
        EXPECT_EQ(c.Plot().cursors.branch[kRightCursor], k.branch) << k.x << " " << k.function;
        EXPECT_NEAR(c.Plot().cursors.rightX, k.x, kTight);
        EXPECT_NEAR(c.Plot().cursors.rightY, k.y, kTight);
    }
}

TEST(PlotCursors, KeepCursorsOnSameBranchTakesTheOtherCursorAlong)
{
    Curves c(1, 3);
    for (int b = 0; b < 3; ++b)
        c.AddBranch(Steps(0, 1, 10), {[b](double x) { return x + b; }});
    c.Put(kLeftCursor, 2);
    c.Put(kRightCursor, 8);
    c.doc.cursorState.sameBranch = true;
    ASSERT_TRUE(CursorKeyCommand(c.doc, kCursorKeyNextBranch));   // 762: the left cursor
    EXPECT_EQ(c.Index(kLeftCursor), 13);
    EXPECT_EQ(c.Index(kRightCursor), 19);
    EXPECT_NEAR(c.Plot().cursors.rightY, 1.8, kTight);
    EXPECT_EQ(c.doc.cursorState.lastKey, kCursorKeyNextBranch);
    EXPECT_EQ(c.doc.cursorState.lastMoved, kLeftCursor);
    // Without the option only the cursor of the command moves: 767 is the right cursor's 763.
    c.doc.cursorState.sameBranch = false;
    ASSERT_TRUE(CursorKeyCommand(c.doc, kCursorKeyPreviousBranch + 4));
    EXPECT_EQ(c.Index(kRightCursor), 8);
    EXPECT_EQ(c.Index(kLeftCursor), 13);
    EXPECT_EQ(c.doc.cursorState.lastKey, kCursorKeyPreviousBranch);
    EXPECT_EQ(c.doc.cursorState.lastMoved, kRightCursor);
    EXPECT_FALSE(CursorKeyCommand(c.doc, 768));
}

TEST(PlotCursors, CursorFunctionsActOnlyInCursorMode)
{
    Curves c(1, 1);
    c.AddBranch(Steps(0, 1, 10), {[](double x) { return x; }});
    c.Put(kLeftCursor, 4);
    c.doc.cursorState.mouseMode = kSelectMouseMode;
    ASSERT_TRUE(CursorKeyCommand(c.doc, kCursorKeyNext));
    EXPECT_EQ(c.Index(kLeftCursor), 4);
    // Choosing a function goes to cursor mode and moves the last moved cursor with the last key.
    ChooseCursorFunction(c.doc, kCursorNextPoint);
    EXPECT_EQ(c.doc.cursorState.mouseMode, kCursorMouseMode);
    EXPECT_EQ(c.Index(kLeftCursor), 5);
}

// ---- What a view draws ----

TEST(PlotCursors, MarksStandAtTheCursorPixels)
{
    Curves c(2, 1);
    c.Plot(1).groupPosition = 1;
    for (CPlot& plot : c.doc.waveforms.plots) {
        // pixel x = 100 + 40 x, pixel y = 300 - 20 y; the area 100 .. 500 by 100 .. 300.
        plot.paneOffset[0] = 100.0;
        plot.paneScale[0] = 40.0;
        plot.paneOffset[1] = 300.0;
        plot.paneScale[1] = -20.0;
        plot.plotArea[0] = WinRect{100, 100, 500, 300};
        plot.plotWidth[0] = 400;
        plot.plotHeight[0] = 200;
    }
    c.AddBranch(Steps(0, 10, 10), {[](double x) { return x; }, [](double x) { return x; }});
    c.Put(kLeftCursor, 2);
    const CCursorValue beyond{12.0, 0.0};   // held to x 10: pixel 500, still inside
    SetCursor(c.doc, 0, kRightCursor, 9, &beyond);
    c.doc.cursorState.horizontalCursor = true;
    CCursorMark marks[2];
    ASSERT_EQ(CursorMarks(c.doc, 0, 0, false, marks), 2);
    EXPECT_EQ(marks[0].pixel.x, 180);
    EXPECT_EQ(marks[0].pixel.y, 260);
    EXPECT_TRUE(marks[0].vertical);
    EXPECT_TRUE(marks[0].horizontal);
    EXPECT_EQ(marks[0].squareHalf, 4);   // the left cursor's square is one larger
    EXPECT_EQ(marks[1].pixel.x, 500);
    EXPECT_EQ(marks[1].pixel.y, 100);
    EXPECT_EQ(marks[1].squareHalf, 3);
    ASSERT_EQ(CursorMarks(c.doc, 0, 0, true, marks), 2);
    EXPECT_EQ(marks[0].squareHalf, 2);   // printing: min(400 / 120, 200 / 120) + 1
    EXPECT_EQ(marks[1].squareHalf, 1);
    EXPECT_EQ(CursorMarks(c.doc, 0, 1, false, marks), 0);   // only the first plot of a group draws

    // Dragging the left cursor to pixel x 300 puts it at x 5; over another plot nothing moves.
    EXPECT_TRUE(DragCursorTo(c.doc, 0, 0, kLeftCursor, WinPoint{300, 200}));
    EXPECT_NEAR(c.Plot().cursors.leftX, 5.0, kTight);
    EXPECT_FALSE(DragCursorTo(c.doc, 0, 1, kLeftCursor, WinPoint{340, 200}));
    EXPECT_NEAR(c.Plot().cursors.leftX, 5.0, kTight);
}

TEST(PlotCursors, ADigitalCursorInAnUnknownStateSitsOnTheLevelBeforeIt)
{
    // Level 0 on row 19, level 1 on row 9; state codes 0 "0", 3 "1", 4 "X". An X point sits on
    // the row of the point before it, level 0 at the very first point.
    const struct {
        double first;
        double second;
        int index;
        int row;
    } cases[] = {
        {0.0, 4.0, 1, 19},   // X after "0"
        {3.0, 4.0, 1, 9},    // X after "1"
        {4.0, 3.0, 0, 19},   // X at the first point
        {0.0, 3.0, 1, 9},    // a "1" is on level 1 whatever came before
    };
    for (const auto& k : cases) {
        Curves c(1, 1);
        CPlot& plot = c.Plot();
        plot.digital = true;
        plot.levelRow0[0] = 19;
        plot.levelRow1[0] = 9;
        plot.paneOffset[0] = 10.0;   // pixel x = 10 + 30 x
        plot.paneScale[0] = 30.0;
        c.AddBranch({0.0, 1.0, 2.0}, {[&k](double x) { return x < 0.5 ? k.first : k.second; }});
        c.Put(kLeftCursor, k.index);
        const WinPoint pixel = GetCursorPixel(c.doc, 0, 0, kLeftCursor);
        EXPECT_EQ(pixel.x, 10 + 30 * k.index);
        EXPECT_EQ(pixel.y, k.row) << k.first << " " << k.second << " at " << k.index;
    }
}

// A view of the document that counts its repaints.
class CountingView : public CANView {
public:
    using CANView::CANView;
    void Repaint() override { ++repaints; }
    int repaints = 0;
};

TEST(PlotCursors, ViewsRepaintWhenACursorMovesAndNotWhenNothingCouldMove)
{
    Curves c(1, 1);
    CountingView view(&c.doc);
    c.doc.Subscribe(view);
    SetCursor(c.doc, 0, kLeftCursor, 0, nullptr);   // no point yet: nothing moves
    EXPECT_EQ(view.repaints, 0);
    c.AddBranch(Steps(0, 1, 4), {[](double x) { return x; }});
    const int afterPoints = view.repaints;
    c.Put(kLeftCursor, 2);
    EXPECT_EQ(view.repaints, afterPoints + 1);
    c.doc.Unsubscribe(view);
}

TEST(PlotCursors, AttachingCursorsToAPlotOfAnotherGroup)
{
    Curves c(3, 1);
    c.Plot(1).plotGroup = 1;
    c.Plot(2).plotGroup = 1;
    c.AddBranch(Steps(0, 1, 2), {[](double x) { return x; }, [](double x) { return x; },
                                 [](double x) { return x; }});
    c.doc.cursorState.cursorPlot[kRightCursor] = 2;
    AttachCursorsToPlot(c.doc, 1);
    EXPECT_EQ(c.doc.cursorState.currentPlot, 1);
    EXPECT_EQ(c.doc.cursorState.cursorPlot[kLeftCursor], 1);
    EXPECT_EQ(c.doc.cursorState.cursorPlot[kRightCursor], 2);   // already in that group
}

// ---- A real run ----

using PlotCursorsRunTest = spicerun::SpiceTransientRun<CG2DDoc>;

// V(OUT) of the RC stage (tau 1 ms) holds 1 V until the 1 V pulse starts at 0.5 ms, charges to
// 2 - exp(-1) by the pulse's fall at 1.5 ms and decays towards 1 V to 1 + (1 - exp(-1)) exp(-0.5)
// at 2 ms.
TEST_F(PlotCursorsRunTest, AfterARunTheCursorsSpanTheCaseAndFindItsPeak)
{
    Load("rc\nV1 IN 0 PULSE(1 2 0.5M 1U 1U 1M 4M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n.TRAN 0.1M 2M\n"
         ".PRINT TRAN V(OUT)\n.END\n");
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    ASSERT_EQ(analysis.CloseNumericOutput(), kStatusOk);
    ASSERT_EQ(analysis.waveforms.plots.size(), 1u);
    const CPlot& plot = analysis.waveforms.plots[0];
    ASSERT_GT(plot.lastPoint, 10);
    EXPECT_EQ(GetCursorIndex(analysis, 0, kLeftCursor), 0);
    EXPECT_EQ(GetCursorIndex(analysis, 0, kRightCursor), plot.lastPoint);
    EXPECT_EQ(plot.cursors.leftX, 0.0);
    EXPECT_EQ(plot.cursors.leftY, 1.0);
    EXPECT_DOUBLE_EQ(plot.cursors.rightX, 2e-3);
    EXPECT_NEAR(plot.cursors.rightY, 1.0 + (1.0 - std::exp(-1.0)) * std::exp(-0.5), 2e-3);

    // Peak from the left cursor: flat, then rising, then falling after the fall of the pulse.
    ChooseCursorFunction(analysis, kCursorPeak);
    EXPECT_NEAR(plot.cursors.leftX, 1.5e-3, 2e-6);
    EXPECT_NEAR(plot.cursors.leftY, 2.0 - std::exp(-1.0), 2e-3);
    // Valley from there: still falling at the end of the case, so its last point.
    ChooseCursorFunction(analysis, kCursorValley);
    EXPECT_EQ(GetCursorIndex(analysis, 0, kLeftCursor), plot.lastPoint);
    // Global Low: the first of the points that hold 1 V.
    ChooseCursorFunction(analysis, kCursorGlobalLow);
    EXPECT_EQ(GetCursorIndex(analysis, 0, kLeftCursor), 0);
}

// An analysis whose engine routine does nothing and succeeds.
class IdleRunDoc : public CG2DDoc {
public:
    int RunAnalysisKind(int routine) override { return kStatusOk; }
};

TEST(PlotCursors, ARunStartsWithTheFirstCursorFunctionAndTheNextPointKey)
{
    testdoubles::MessageEnvironment env;
    CCTDoc circuit{kDocText};
    IdleRunDoc doc;
    doc.circuitDocument = &circuit;
    circuit.GetThread()->analysisDocument = &doc;
    doc.cursorState.function = kCursorPeak;
    doc.cursorState.lastKey = kCursorKeyPrevious;
    doc.cursorState.alignCursors = true;
    EXPECT_EQ(RunAnalysis(doc, 0), kStatusOk);
    EXPECT_EQ(doc.cursorState.function, kCursorNextPoint);
    EXPECT_EQ(doc.cursorState.lastKey, kCursorKeyNext);
    EXPECT_TRUE(doc.cursorState.alignCursors);   // the options stay
    circuit.GetThread()->analysisDocument = nullptr;
}

} // namespace
