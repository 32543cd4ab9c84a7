// Plot scales: the value-to-pixel transforms of linear, logarithmic and digital axes, grid
// divisions, limit checks, scale-factor texts, the rounding of automatic ranges, the scales of plot
// groups and the value texts of axes and cursors. Every expected number is worked by hand from the
// transform and rounding rules (noted beside each case).
#include "../common/spice_run.h"
#include "plots/g2d_doc.h"
#include "plots/plot_scales.h"
#include "plots/plot_values.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kTight = 1e-9;

CPlot LinearPlot(double xLow, double xHigh, double yLow, double yHigh)
{
    CPlot plot;
    plot.minimum[kPlotX] = xLow;
    plot.maximum[kPlotX] = xHigh;
    plot.minimum[kPlotY] = yLow;
    plot.maximum[kPlotY] = yHigh;
    return plot;
}

WinRect Rect(int left, int top, int right, int bottom)
{
    WinRect r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    return r;
}

// A plot that has data, in group 1 of pane 0, with an automatic axis.
CPlot AutoPlot(int axis, double low, double high)
{
    CPlot plot;
    plot.lastPoint = 0;
    plot.plotGroup = 1;
    plot.minimum[axis] = low;
    plot.maximum[axis] = high;
    plot.scaleMode[axis] = kScaleAuto;
    return plot;
}

// The scale, cursor and numeric-output format texts of both axes.
void SetFormats(CPlot& plot, const char* scale, const char* value, const char* numOut)
{
    for (int axis = 0; axis < 2; ++axis) {
        plot.axisFormats.scale[axis].Set(scale);
        plot.axisFormats.value[axis].Set(value);
        plot.axisFormats.numOut[axis].Set(numOut);
    }
}

std::string AxisText(const CPlot& plot, int kind, int axis, double value, int flags = 0)
{
    char text[64] = "unchanged";
    plot.FormatAxisValue(text, sizeof text, kind, axis, value, flags);
    return text;
}

} // namespace

// ---- transforms ----

TEST(PlotScales, LinearTransformPutsHighAtTheRightAndTopEdges)
{
    // X 0..10 over 500 pixels, right edge 600: scale = -500 / (0 - 10) = 50, offset = 600 - 500 = 100.
    // Y 0..5 over 200 pixels, top 20: scale = 200 / (0 - 5) = -40, offset = 20 + 200 = 220.
    CPlot plot = LinearPlot(0, 10, 0, 5);
    SetPlotTransforms(plot, 0, Rect(100, 20, 600, 220));
    EXPECT_EQ(plot.plotWidth[0], 500);
    EXPECT_EQ(plot.plotHeight[0], 200);
    EXPECT_DOUBLE_EQ(plot.paneScale[0], 50.0);
    EXPECT_DOUBLE_EQ(plot.paneOffset[0], 100.0);
    EXPECT_DOUBLE_EQ(plot.paneScale[1], -40.0);
    EXPECT_DOUBLE_EQ(plot.paneOffset[1], 220.0);
    const struct {
        int axis;
        double value;
        int pixel;
    } cases[] = {{kPlotX, 0, 100}, {kPlotX, 10, 600}, {kPlotX, 5, 350}, {kPlotX, 0.01, 101},
                 {kPlotX, -0.01, 100}, {kPlotY, 0, 220}, {kPlotY, 5, 20}, {kPlotY, 2.5, 120}};
    for (const auto& c : cases) {
        EXPECT_EQ(plot.ValueToPixel(0, c.axis, c.value), c.pixel) << c.axis << " " << c.value;
        EXPECT_NEAR(plot.PixelToValue(c.axis, 0, plot.ValueToPixelF(0, c.axis, c.value)), c.value, kTight);
    }
    // 0.01 gives 100.5, rounded away from zero; -0.01 gives 99.5, rounded to 100.
    EXPECT_DOUBLE_EQ(plot.ValueToPixelF(0, kPlotX, 0.01), 100.5);
    // Panes keep their own transforms.
    SetPlotTransforms(plot, 3, Rect(0, 0, 100, 100));
    EXPECT_EQ(plot.ValueToPixel(3, kPlotX, 5), 50);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 5), 350);
}

TEST(PlotScales, EqualLinearLimitsDrawAsZeroToOne)
{
    CPlot plot = LinearPlot(1, 1, 0, 1);
    SetAxisTransform(plot, 0, kPlotX, 100, 200);
    // 0..1 over 100 pixels ending at 200: scale 100, offset 100.
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 0.5), 150);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 1), 200);
    EXPECT_DOUBLE_EQ(plot.span[kPlotX], 1.0);
    EXPECT_EQ(plot.minimum[kPlotX], 1.0);   // the stored limits stay
    EXPECT_EQ(plot.maximum[kPlotX], 1.0);
    // An extent of 0 counts as 1 pixel.
    SetAxisTransform(plot, 0, kPlotY, 0, 50);
    EXPECT_DOUBLE_EQ(plot.paneScale[1], -1.0);
}

TEST(PlotScales, LogarithmicTransformMapsDecades)
{
    // 1..1000 over 300 pixels ending at 400: h = 3, l = 0, scale = -300 / (0 - 3) = 100 per decade,
    // offset = 400 - 300 = 100.
    CPlot plot = LinearPlot(1, 1000, 0, 1);
    plot.linearX = false;
    SetAxisTransform(plot, 0, kPlotX, 300, 400);
    EXPECT_DOUBLE_EQ(plot.paneScale[0], 100.0);
    EXPECT_DOUBLE_EQ(plot.paneOffset[0], 100.0);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 10), 200);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 1000), 400);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 0), 100);           // 0 lands on the offset, where 1 is
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 1e-60), -4900);     // taken as 1e-50: 100 - 50 * 100
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 1e-50), -4900);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, -5), -4900);
    EXPECT_NEAR(plot.PixelToValue(kPlotX, 0, 250), std::pow(10.0, 1.5), 1e-9);
    EXPECT_DOUBLE_EQ(plot.span[kPlotX], 999.0);
}

TEST(PlotScales, LogarithmicTransformReplacesLimitsAtOrBelowZero)
{
    // 0..10: the low limit becomes 10 * 1e-5 = 1e-4, so 5 decades over 500 pixels.
    CPlot plot = LinearPlot(0, 10, 0, 1);
    plot.linearX = false;
    SetAxisTransform(plot, 0, kPlotX, 500, 500);
    EXPECT_DOUBLE_EQ(plot.paneScale[0], 100.0);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 1e-4), 0);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 10), 500);
    EXPECT_DOUBLE_EQ(plot.span[kPlotX], 10 - 1e-4);
    EXPECT_EQ(plot.minimum[kPlotX], 0.0);
    // -3..-1: the high limit becomes 1e-4 and the low 1e-9.
    plot.minimum[kPlotX] = -3;
    plot.maximum[kPlotX] = -1;
    SetAxisTransform(plot, 0, kPlotX, 500, 500);
    EXPECT_DOUBLE_EQ(plot.paneScale[0], 100.0);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 1e-9), 0);
    // 1..1: a tenth of a decade, h = 0.1, over 100 pixels: scale 1000, offset 0.
    plot.minimum[kPlotX] = 1;
    plot.maximum[kPlotX] = 1;
    SetAxisTransform(plot, 0, kPlotX, 100, 100);
    EXPECT_NEAR(plot.paneScale[0], 1000.0, 1e-9);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 1), 0);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, std::pow(10.0, 0.1)), 100);
    EXPECT_EQ(plot.span[kPlotX], 0.0);
}

TEST(PlotScales, PixelsSaturateAndTheClampedFormStaysInside)
{
    CPlot plot = LinearPlot(0, 10, 0, 5);
    SetPlotTransforms(plot, 0, Rect(100, 20, 600, 220));
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 1e12), 2147483647);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, -1e12), -2147483647 - 1);
    EXPECT_EQ(plot.ValueToPixelClamped(0, kPlotX, 1e12), 2147482647);
    EXPECT_EQ(plot.ValueToPixelClamped(0, kPlotX, -1e12), -2147482648);
    EXPECT_EQ(plot.ValueToPixelClamped(0, kPlotX, 5), 350);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, std::nan("")), 0);
}

// ---- digital lanes ----

TEST(PlotScales, DigitalLanesCountFromTheTopOfTheGraph)
{
    std::vector<CPlot> plots(5);
    for (int i = 0; i < 4; ++i) {
        plots[static_cast<size_t>(i)].digital = true;
        plots[static_cast<size_t>(i)].plotGroup = 1;
    }
    plots[4].plotGroup = 1;   // an analog plot of the same graph
    // 50 pixels high, 20-pixel lines: 50 / 10 < 20, so 50 / 20 = 2 lanes, raised to the 4 plots.
    const CDigitalLanes first = DigitalLanes(plots, 0, 50, 20, false);
    EXPECT_EQ(first.laneCount, 4);
    EXPECT_EQ(first.laneIndex, 3);
    EXPECT_EQ(DigitalLanes(plots, 3, 50, 20, false).laneIndex, 0);
    // A tall plot has 10 lanes; an embedded control has one.
    EXPECT_EQ(DigitalLanes(plots, 0, 400, 20, false).laneCount, 10);
    EXPECT_EQ(DigitalLanes(plots, 1, 400, 20, false).laneIndex, 8);
    const CDigitalLanes embedded = DigitalLanes(plots, 0, 400, 20, true);
    EXPECT_EQ(embedded.laneCount, 1);
    EXPECT_EQ(embedded.laneIndex, 0);
    // A graph without digital plots uses 10; plots of another group are not counted.
    std::vector<CPlot> analog(2);
    analog[1].plotGroup = 2;
    EXPECT_EQ(DigitalLanes(analog, 0, 50, 20, false).laneCount, 10);

    // Levels of the 4 lanes: Y 0..20 over 50 pixels from the top: scale -2.5, offset 50; a lane is
    // 0.5 / 4 * 20 = 2.5 units. First plot (g = 3): level 0 at int(15 * -2.5 + 49) = 11, level 1 at
    // int(17.5 * -2.5 + 49) = 5. Last plot (g = 0): int(49) = 49 and int(2.5 * -2.5 + 49) = 42.
    for (CPlot& plot : plots) {
        plot.minimum[kPlotY] = 0;
        plot.maximum[kPlotY] = 20;
    }
    SetPlotTransforms(plots[0], 0, Rect(0, 0, 100, 50), first);
    SetPlotTransforms(plots[3], 0, Rect(0, 0, 100, 50), DigitalLanes(plots, 3, 50, 20, false));
    EXPECT_EQ(plots[0].levelRow0[0], 11);
    EXPECT_EQ(plots[0].levelRow1[0], 5);
    EXPECT_EQ(plots[3].levelRow0[0], 49);
    EXPECT_EQ(plots[3].levelRow1[0], 42);
}

TEST(PlotScales, DigitalValuesSitOnTheirLevelRows)
{
    // Y 0..20 over 200 pixels from the top: scale -10, offset 200; 10 lanes of 1 unit, the first
    // plot in lane 9: level 0 at int(18 * -10 + 199) = 19, level 1 at int(19 * -10 + 199) = 9.
    std::vector<CPlot> plots(1);
    CPlot& plot = plots[0];
    plot.digital = true;
    plot.minimum[kPlotY] = 0;
    plot.maximum[kPlotY] = 20;
    SetPlotTransforms(plot, 0, Rect(0, 0, 100, 200), DigitalLanes(plots, 0, 200, 20, false));
    ASSERT_EQ(plot.levelRow0[0], 19);
    ASSERT_EQ(plot.levelRow1[0], 9);
    const struct {
        double value;
        double previous;
        int row;
    } cases[] = {{0, 0, 19}, {1, 0, 19},  {2, 0, 9},  {3, 0, 9},   // 0, R, F, 1
                 {4, 0, 19}, {4, 3, 9},   {5, 0, 19}, {5, 1, 9},   // X and Z follow "0"
                 {6, 0, 9},  {11, 0, 9}};                          // others: level 1; 11 is state 3
    for (const auto& c : cases)
        EXPECT_EQ(plot.ValueToPixel(0, kPlotY, c.value, c.previous), c.row) << c.value << " " << c.previous;
    EXPECT_DOUBLE_EQ(plot.LaneFraction(0, 14), -0.5);   // (14 - 9) / (9 - 19)
    EXPECT_DOUBLE_EQ(plot.LaneFraction(0, 9), 0.0);
    // State codes instead of pixels.
    EXPECT_EQ(plot.GetDigitalOrPixel(0, kPlotY, 3), 3);
    EXPECT_EQ(plot.GetDigitalOrPixel(0, kPlotY, 600), 57);
    EXPECT_EQ(plot.GetDigitalOrPixel(0, kPlotX, 0.5), plot.ValueToPixel(0, kPlotX, 0.5));
    plot.yBus = true;
    EXPECT_EQ(plot.ValueToPixel(0, kPlotY, 3), 14);   // a bus sits between the rows
    EXPECT_EQ(plot.GetDigitalOrPixel(0, kPlotY, 600), 600);
}

TEST(PlotScales, DigitalBandPositionRoundsInsideTheBand)
{
    CPlot plot;
    plot.bandBottom[2] = 100;
    plot.bandTop[2] = 20;
    EXPECT_EQ(plot.DigitalBandPosition(2, 0.25), 80);
    EXPECT_EQ(plot.DigitalBandPosition(2, 0.5), 60);
    EXPECT_EQ(plot.DigitalBandPosition(2, 0.0125), 99);   // 99.0
    EXPECT_EQ(plot.DigitalBandPosition(2, 0.00625), 100);   // 99.5 rounds away from zero
}

// ---- grid divisions, limits, areas ----

TEST(PlotScales, GridDivisionsOfLinearAndLogarithmicAxes)
{
    CGridSettings grid;
    grid.xDivisions = 7;
    grid.yDivisions = 10;
    grid.lineHeight = 20;
    CPlot plot = LinearPlot(0, 1, 0, 1);
    plot.plotHeight[0] = 99;
    EXPECT_EQ(GridDivisions(plot, 0, kPlotX, grid), 7);
    EXPECT_EQ(GridDivisions(plot, 0, kPlotY, grid), 5);   // (99 + 1) / 20
    plot.plotHeight[0] = 10;
    EXPECT_EQ(GridDivisions(plot, 0, kPlotY, grid), 1);   // 11 / 20 = 0, at least 1
    plot.linearX = false;
    const struct {
        double low, high;
        int divisions;
    } logCases[] = {{1, 1000, 3}, {1, 1.5, 1}, {0, 1000, 1}, {1e-3, 1, 3}, {1000, 1, 1}, {1, 3.2, 1}, {1, 3.1, 1},
                    {1, 3.2e1, 2}};
    for (const auto& c : logCases) {
        plot.minimum[kPlotX] = c.low;
        plot.maximum[kPlotX] = c.high;
        EXPECT_EQ(GridDivisions(plot, 0, kPlotX, grid), c.divisions) << c.low << " " << c.high;
    }
}

TEST(PlotScales, AxisLimitsAreCheckedBeforeTheyAreStored)
{
    CG2DDoc doc;
    doc.waveforms.plots.resize(2);
    doc.waveforms.plots[1].linearX = false;
    doc.waveforms.plots[1].chartType = kChartPolar;
    const struct {
        int plot, axis;
        double low, high;
        int stored;
    } cases[] = {
        {0, kPlotX, 0, 5, 1},          {0, kPlotX, 1e-300, 5, 0},  {0, kPlotX, -1e-300, 5, 0},
        {0, kPlotX, 2e-300, 5, 1},     {0, kPlotX, 0, 1e300, 0},   {0, kPlotX, -2, 5, 1},
        {0, kPlotY, -1e300, 1, 0},     {0, kPlotX, 1, std::nan(""), 0},
        // A polar plot is always linear; its Y high limit must not be 0.
        {1, kPlotX, 0, 5, 1},          {1, kPlotY, -1, 0, 0},      {1, kPlotY, 0, 2, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.SetAxisLimits(c.plot, c.axis, c.low, c.high), c.stored)
            << c.plot << " " << c.axis << " " << c.low << " " << c.high;
    EXPECT_EQ(doc.waveforms.plots[0].minimum[kPlotX], -2.0);
    EXPECT_EQ(doc.waveforms.plots[0].maximum[kPlotX], 5.0);
    EXPECT_EQ(doc.waveforms.plots[0].span[kPlotX], 7.0);
    // A logarithmic axis refuses 0 and negative limits.
    CPlot log = LinearPlot(1, 10, 1, 10);
    log.linearY = false;
    EXPECT_FALSE(ValidAxisLimits(log, kPlotY, 0, 10));
    EXPECT_FALSE(ValidAxisLimits(log, kPlotY, -1, 10));
    EXPECT_TRUE(ValidAxisLimits(log, kPlotY, 1e-3, 10));
    EXPECT_EQ(doc.SetAxisLimits(5, kPlotX, 0, 1), 0);   // no such plot
}

TEST(PlotScales, OrderAxisLimitsTurnsTheAxisTheAskedWay)
{
    CG2DDoc doc;
    doc.waveforms.plots.push_back(LinearPlot(5, 1, 0, 1));
    doc.OrderAxisLimits(true, 0, kPlotX);
    EXPECT_EQ(doc.waveforms.plots[0].minimum[kPlotX], 1.0);
    EXPECT_EQ(doc.waveforms.plots[0].maximum[kPlotX], 5.0);
    doc.OrderAxisLimits(true, 0, kPlotX);
    EXPECT_EQ(doc.waveforms.plots[0].minimum[kPlotX], 1.0);
    doc.OrderAxisLimits(false, 0, kPlotX);
    EXPECT_EQ(doc.waveforms.plots[0].minimum[kPlotX], 5.0);
    EXPECT_EQ(doc.waveforms.plots[0].span[kPlotX], -4.0);
}

TEST(PlotScales, PointInPlotUsesTheRectangleOrTheChartCircle)
{
    CG2DDoc doc;
    doc.waveforms.plots.resize(3);
    doc.waveforms.plots[0].plotArea[0] = Rect(10, 20, 110, 70);
    doc.waveforms.plots[1].plotArea[0] = Rect(0, 0, 100, 100);
    doc.waveforms.plots[1].chartType = kChartSmith;
    EXPECT_EQ(doc.PointInPlot(0, 0, WinPoint{50, 30}, 0), 1);
    EXPECT_EQ(doc.PointInPlot(0, 0, WinPoint{5, 30}, 0), 0);
    EXPECT_EQ(doc.PointInPlot(0, 0, WinPoint{5, 30}, 5), 1);
    EXPECT_EQ(doc.PointInPlot(0, 0, WinPoint{110, 70}, 0), 1);
    EXPECT_EQ(doc.PointInPlot(0, 1, WinPoint{50, 50}, 0), 1);
    EXPECT_EQ(doc.PointInPlot(0, 1, WinPoint{50, 1}, 0), 1);
    EXPECT_EQ(doc.PointInPlot(0, 1, WinPoint{5, 5}, 0), 0);    // a corner lies outside the circle
    EXPECT_EQ(doc.PointInPlot(0, 1, WinPoint{50, -3}, 5), 1);  // the circle of the grown rectangle
    EXPECT_EQ(doc.PointInPlot(0, 2, WinPoint{0, 0}, 10), 0);   // an empty area
}

TEST(PlotScales, GridCountSizesTheCurveTokens)
{
    CPlot plot;
    plot.plotArea[0] = Rect(0, 0, 400, 330);
    int w = 0;
    int h = 0;
    EXPECT_EQ(plot.GetGridCount(0, &w, &h), 2);   // min(400 / 160, 330 / 160) = 2
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 4);
    plot.style.lineWidth = 3;
    EXPECT_EQ(plot.GetGridCount(0, nullptr, nullptr), 5);
    plot.plotArea[0] = Rect(0, 0, 100, 100);
    plot.style.lineWidth = 1;
    EXPECT_EQ(plot.GetGridCount(0, &w, &h), 2);   // 0, at least 2
    plot.plotArea[0] = Rect(0, 0, 1000, 800);
    EXPECT_EQ(plot.GetGridCount(0, &w, &h), 5);
}

// ---- scale factors and formats ----

TEST(PlotScales, ScaleFactorTextsGiveTheirFactorAndLetter)
{
    const struct {
        const char* text;
        int result;
        char letter;
        double factor;
    } cases[] = {{"Auto", 0, 0, 0},     {"NONE", 0, 0, 0},   {"auto", 0, 0, 0},   {"MEG", 1, 'M', 1e-6},
                 {"meg", 1, 'M', 1e-6}, {"m", 1, 'm', 1e3}, {"M", 1, 'm', 1e3},  {"K", 1, 'K', 1e-3},
                 {"u", 1, 'u', 1e6},    {"n", 1, 'n', 1e9}, {"x", 1, 'x', 1.0}};
    for (const auto& c : cases) {
        char letter = 0;
        double factor = 0;
        EXPECT_EQ(ParseScaleFactor(c.text, &letter, &factor), c.result) << c.text;
        EXPECT_EQ(letter, c.letter) << c.text;
        EXPECT_NEAR(factor, c.factor, c.factor * 1e-12) << c.text;
    }
}

TEST(PlotScales, ScaleFactorTextsScaleTheShownValues)
{
    CPlot plot = LinearPlot(0, 4e6, 0, 0.005);
    SetFormats(plot, "3", "3", "6");
    plot.axisFormats.scaleFactor[kPlotX] = "MEG";
    plot.axisFormats.scaleFactor[kPlotY] = "m";
    plot.PrepareAxisFormats(kPlotX);
    plot.PrepareAxisFormats(kPlotY);
    EXPECT_DOUBLE_EQ(plot.scaleMultiplier[kPlotX], 1e-6);
    EXPECT_DOUBLE_EQ(plot.scaleMultiplier[kPlotY], 1e3);
    EXPECT_EQ(AxisText(plot, kFormatCursorValues, kPlotX, 2e6, kAxisValueWithSuffix), "2.000M");
    EXPECT_EQ(AxisText(plot, kFormatCursorValues, kPlotX, 2e6), "2.000");
    EXPECT_EQ(AxisText(plot, kFormatCursorValues, kPlotY, 0.002, kAxisValueWithSuffix), "2.000m");
    EXPECT_EQ(AxisText(plot, kFormatNumericOutput, kPlotY, 0.002, kAxisValueWithSuffix), "2.000000m");
    plot.axisFormats.scaleFactor[kPlotY] = "M";
    plot.PrepareAxisFormats(kPlotY);
    EXPECT_EQ(AxisText(plot, kFormatCursorValues, kPlotY, 0.002, kAxisValueWithSuffix), "2.000m");
}

TEST(PlotScales, AxisValueTextsOfEachKind)
{
    CPlot plot = LinearPlot(1, 1000, 0, 1);
    plot.linearX = false;
    plot.axisFormats.scaleFactor[kPlotX] = "None";
    plot.axisFormats.scaleFactor[kPlotY] = "None";
    SetFormats(plot, "3", "3", "6");
    // The log floors of a logarithmic axis.
    EXPECT_EQ(AxisText(plot, kFormatScaleNumbers, kPlotX, 1e-50), "-INF");
    EXPECT_EQ(AxisText(plot, kFormatCursorValues, kPlotX, 1e-300), "-INF");
    EXPECT_NE(AxisText(plot, kFormatScaleNumbers, kPlotY, 1e-50), "-INF");   // Y is linear
    // Kinds and axes without a format leave the text alone.
    EXPECT_EQ(AxisText(plot, 4, kPlotX, 1.0), "unchanged");
    EXPECT_EQ(AxisText(plot, kFormatNumericOutput, 2, 1.0), "unchanged");
    EXPECT_EQ(AxisText(plot, kFormatScaleNumbers, 3, 1.0), "unchanged");
    // With "None" the values are written in the format's own style, as FormatValue writes them,
    // and the scale numbers plainly, without a scale suffix.
    char plain[64];
    plot.axisFormats.value[kPlotY].Format(plain, sizeof plain, 1234.5, 0, 0);
    EXPECT_EQ(AxisText(plot, kFormatCursorValues, kPlotY, 1234.5), plain);
    EXPECT_EQ(AxisText(plot, kFormatScaleNumbers, kPlotY, 1234.5, kAxisValueWithSuffix), "1234.500");
    char plainOutput[64];
    plot.axisFormats.numOut[kPlotY].Format(plainOutput, sizeof plainOutput, 1234.5, 0, 0);
    EXPECT_EQ(AxisText(plot, kFormatNumericOutput, kPlotY, 1234.5), plainOutput);
    EXPECT_EQ(std::string(plainOutput), "1.234500K");
    // "Auto" takes the scale prepared from the range: 0 .. 4000 is shown in K.
    plot.axisFormats.scaleFactor[kPlotY] = "Auto";
    plot.minimum[kPlotY] = 0;
    plot.maximum[kPlotY] = 4000;
    plot.PrepareAxisFormats(kPlotY);
    EXPECT_EQ(AxisText(plot, kFormatCursorValues, kPlotY, 1250, kAxisValueWithSuffix), "1.250K");
    EXPECT_EQ(AxisText(plot, kFormatCursorValues, kPlotY, 1250), "1.250");
    // The Y axis of a digital plot shows states.
    plot.digital = true;
    EXPECT_EQ(AxisText(plot, kFormatCursorValues, kPlotY, 3), "1");
    EXPECT_EQ(AxisText(plot, kFormatScaleNumbers, kPlotY, 4), "X");
    EXPECT_EQ(AxisText(plot, kFormatScaleNumbers, kPlotY, 1), "R");
}

TEST(PlotScales, ReferenceValueOfARange)
{
    const struct {
        double a, b, reference;
    } cases[] = {{1000, 0.001, 999.999}, {5, 20, 20}, {20, 5, 20}, {1, 5, 5},     {10, 1, 10},
                 {0, 0, 0},              {1, 1, 1},   {-300, 2, -300}, {0, 1e5, 1e5}, {1e-3, 20, 19.999}};
    for (const auto& c : cases)
        EXPECT_NEAR(FormatReferenceValue(c.a, c.b), c.reference, 1e-12) << c.a << " " << c.b;
}

TEST(PlotScales, CursorDifferencesAndSlopes)
{
    CPlot plot;
    SetFormats(plot, "3", "3", "6");
    plot.axisFormats.scaleFactor[kPlotX] = "None";
    plot.axisFormats.scaleFactor[kPlotY] = "None";
    CPlotCursors cursors;
    cursors.leftX = 10;
    cursors.rightX = 1000;
    cursors.leftY = 0;
    cursors.rightY = -40;
    EXPECT_EQ(FormatCursorDelta(plot, cursors, kPlotX, kPlotY, kSlopePerDecade), "-20.000 (dB/Dec)");   // -40 / 2
    EXPECT_EQ(FormatCursorDelta(plot, cursors, kPlotX, kPlotY, kSlopePlain), "-40.404m");   // -40 / 990
    EXPECT_EQ(FormatCursorDelta(plot, cursors, kPlotX, kPlotX, kSlopePlain), "1.000");
    EXPECT_EQ(FormatCursorDelta(plot, cursors, kPlotX, kPlotY, 3), "");
    cursors.leftX = 100;
    cursors.rightX = 400;
    cursors.rightY = -12;
    EXPECT_EQ(FormatCursorDelta(plot, cursors, kPlotX, kPlotY, kSlopePerOctave), "-6.000 (dB/Oct)");   // 2 octaves
    // Equal cursor X: no slope.
    cursors.rightX = 100;
    EXPECT_EQ(FormatCursorDelta(plot, cursors, kPlotX, kPlotY, kSlopePlain), "INF");
    EXPECT_EQ(FormatCursorDelta(plot, cursors, kPlotX, kPlotY, kSlopePerOctave), "INF");   // 0 octaves
    // A left X of 0 has no decades.
    cursors.leftX = 0;
    EXPECT_EQ(FormatCursorDelta(plot, cursors, kPlotX, kPlotY, kSlopePerDecade), "INF");
    EXPECT_EQ(FormatCursorDelta(plot, cursors, kPlotX, kPlotY, kSlopePerOctave), "INF");
    // A right X of 0 counts as 1e-50 of the left: -12 / -50 decades.
    cursors.leftX = 100;
    cursors.rightX = 0;
    EXPECT_EQ(FormatCursorDelta(plot, cursors, kPlotX, kPlotY, kSlopePerDecade), "240.000m (dB/Dec)");
}

// A slope is a ratio, not a value of its axis: a time axis shown in milliseconds (its prepared
// scale) still reads the slope of X against X as 1 and 2 V over 1 ms as 2K.
TEST(PlotScales, SlopesIgnoreThePreparedScaleOfTheAxis)
{
    CPlot plot;
    SetFormats(plot, "3", "3", "6");
    for (int axis : {kPlotX, kPlotY}) {
        plot.axisFormats.scaleFactor[axis] = "Auto";
        plot.axisFormats.value[axis].scale = 1e3;
        plot.axisFormats.value[axis].suffix = 'm';
    }
    CPlotCursors cursors;
    cursors.leftX = 1e-3;
    cursors.rightX = 2e-3;
    cursors.leftY = 0.0;
    cursors.rightY = 2.0;
    EXPECT_EQ(FormatCursorDelta(plot, cursors, kPlotX, kPlotX, kSlopePlain), "1.000");
    EXPECT_EQ(FormatCursorDelta(plot, cursors, kPlotX, kPlotY, kSlopePlain), "2.000K");
}

TEST(PlotScales, ComplexValueTexts)
{
    CPlot plot;
    SetFormats(plot, "3", "3", "6");
    plot.axisFormats.scaleFactor[kPlotY] = "None";
    char text[64];
    EXPECT_STREQ(FormatComplexValue(text, sizeof text, kFormatCursorValues, plot, CComplex{1, -2}, false, 0), "1.000-2.000i");
    EXPECT_STREQ(FormatComplexValue(text, sizeof text, kFormatCursorValues, plot, CComplex{1, 2}, false, 0), "1.000+2.000i");
    EXPECT_STREQ(FormatComplexValue(text, sizeof text, kFormatCursorValues, plot, CComplex{0, 2}, true, 0),
                 "2.000 90.000\xC2\xB0");
    // No room for the second part: the first alone, cut to the buffer.
    char small[4];
    EXPECT_STREQ(FormatComplexValue(small, sizeof small, kFormatCursorValues, plot, CComplex{1, 2}, false, 0), "1.0");
}

TEST(PlotScales, ReadoutLinesBreakAfterWholeItems)
{
    // Six pixels a character. Items: "X=1.5" ends at 5, " Y= 2.25" at 13 (the blank after "=" is
    // the head's), " Z:3" at 17.
    const char* text = "X=1.5 Y= 2.25 Z:3";
    const auto measure = [](const char*, size_t length) { return static_cast<int>(length) * 6; };
    const struct {
        int width;
        bool firstAnyway;
        int end;
    } cases[] = {{102, false, 17}, {101, false, 13}, {78, false, 13}, {77, false, 5},
                 {30, false, 5},   {29, false, -1},  {29, true, 5},  {0, true, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(FindTextBreak(text, c.width, c.firstAnyway, measure), c.end) << c.width << " " << c.firstAnyway;
    // A blank after ":" ends the item.
    EXPECT_EQ(FindTextBreak("A: 12 B", 29, false, measure), 2);
    EXPECT_EQ(FindTextBreak("A: 12 B", 30, false, measure), 5);
    EXPECT_EQ(FindTextBreak("A= 12 B", 36, false, measure), 5);
}

// ---- extent ----

TEST(PlotScales, ExtentSkipsLogFloorsAndLeadingPoints)
{
    CPlot plot;
    plot.linearX = false;
    plot.leadingUnplotted = 1;
    plot.UpdateExtent(0, 0, 5, 100);   // leading point: ignored
    plot.UpdateExtent(1, 1, 2, 3);
    plot.UpdateExtent(2, 2, 0, -7);    // X 0 on a log axis: only Y counts
    plot.UpdateExtent(3, 3, 8, 1e-300);
    plot.UpdateExtent(4, 4, 1e-300, 4);
    EXPECT_EQ(plot.extent.minimum[kPlotX], 2.0);
    EXPECT_EQ(plot.extent.maximum[kPlotX], 8.0);
    EXPECT_EQ(plot.extent.minXPoint, 1);
    EXPECT_EQ(plot.extent.maxXPoint, 3);
    EXPECT_EQ(plot.extent.minimum[kPlotY], -7.0);
    EXPECT_EQ(plot.extent.maximum[kPlotY], 4.0);
    EXPECT_FALSE(plot.extent.visibleValid);
}

TEST(PlotScales, VisibleExtentFollowsTheAutomaticAxis)
{
    CPlot plot = LinearPlot(10, 0, 0, 1);   // a reversed fixed X scale 0..10
    plot.scaleMode[kPlotY] = kScaleAuto;
    plot.UpdateExtent(0, 0, 5, 3);
    plot.UpdateExtent(1, 1, 20, 9);
    plot.UpdateExtent(2, 2, 10, -1);
    EXPECT_TRUE(plot.extent.visibleValid);
    EXPECT_EQ(plot.extent.visibleMaximum, 3.0);
    EXPECT_EQ(plot.extent.visibleMinimum, -1.0);
    EXPECT_EQ(plot.extent.maximum[kPlotY], 9.0);
    // Both axes automatic: no visible extent.
    CPlot both = LinearPlot(0, 10, 0, 1);
    both.scaleMode[kPlotX] = both.scaleMode[kPlotY] = kScaleAuto;
    both.UpdateExtent(0, 0, 5, 3);
    EXPECT_FALSE(both.extent.visibleValid);
}

TEST(PlotScales, StoredPointsWidenThePlotExtent)
{
    CG2DDoc document;
    document.waveforms.plots.push_back(CPlot{});
    document.steppingCount = 1;
    document.runSizing.steppingCases = 1;
    ASSERT_EQ(document.AllocGraphArrays(0, 0), 0);
    document.waveforms.store.InitPages();
    CPlottedData& data = document.waveforms;
    data.BeginBranch(nullptr);
    const double points[][2] = {{0, 1}, {1e-3, -2}, {2e-3, 5}};
    for (const auto& p : points)
        ASSERT_EQ(data.AddPoint(nullptr, 0, p, 2), 0);
    EXPECT_EQ(data.plots[0].extent.minimum[kPlotX], 0.0);
    EXPECT_EQ(data.plots[0].extent.maximum[kPlotX], 2e-3);
    EXPECT_EQ(data.plots[0].extent.maxXPoint, 2);
    EXPECT_EQ(data.plots[0].extent.minimum[kPlotY], -2.0);
    EXPECT_EQ(data.plots[0].extent.maximum[kPlotY], 5.0);
}

// ---- rounding ----

TEST(PlotScales, NiceScaleTable)
{
    const struct {
        int divisions;
        double a, b;
        double aOut, bOut, step;
    } cases[] = {
        // raw 0.73 -> 73 at 0.01: 0.75 and 0.8 leave 9 steps short of 7.3, 1 reaches it.
        {10, 7.3, 0, 10, 0, 1},
        // 0 .. 0 becomes 0 .. 1: raw 0.5; 0.5 .. 0.8 fall short with one step, 1 reaches 1.
        {2, 0, 0, 0, 2, 1},
        // raw 0.2: 0.2 leaves 4 steps at 0.8, 0.25 reaches 1; five steps of 0.25.
        {5, 0, 1, 0, 1.25, 0.25},
        // raw 1.7 -> 17: step 2 from 2 reaches 10 < 12.2; step 2.5 from 2.5 reaches 12.5.
        {5, 3.7, 12.2, 2.5, 15, 2.5},
        {5, 12.2, 3.7, 15, 2.5, 2.5},
        // Mirrored: 0 .. 7.3 rounds to 0 + 9 steps; the result is -(0 + 9) .. -9 + 10.
        {10, -7.3, 0, -9, 1, 1},
        // Fewer than 2 divisions count as 2: raw 50 -> step 60 from 0 reaches 60 < 100, then 75 ... 100.
        {1, 0, 100, 0, 200, 100},
        // 5 .. 5 becomes 5 .. 5.5: raw 0.05; 0.05 from 5 reaches 5.45, 0.06 from 4.98 reaches 5.52.
        {10, 5, 5, 4.98, 5.58, 0.06},
        // One step cannot cover 150.1 .. 330.1 (100 from 100, 120 from 120, 150 from 150 all fall
        // short); with two: raw 60, and 120 from 120 reaches 360. The result step is 2 * 120.
        {2, 150.1, 330.1, 120, 600, 240},
        // raw 0.126 -> 12.6 at 0.01: 0.15 from 0.9 and 0.16 from 0.96 fall short of 1.63; 0.2 starts
        // at 1 (1 / 0.2 is 5) and reaches 1.8.
        {5, 1.0, 1.63, 1.0, 2.0, 0.2},
        // Logarithms of 2 .. 300 with 10 divisions: raw 0.2176; step 0.25 from 0.25 reaches 2.5.
        {10, std::log10(300.0), std::log10(2.0), 2.75, 0.25, 0.25},
    };
    for (const auto& c : cases) {
        double aOut = 0;
        double bOut = 0;
        double step = 0;
        ASSERT_EQ(NiceScale(c.divisions, c.a, c.b, &aOut, &bOut, &step), 0) << c.a << " " << c.b;
        EXPECT_NEAR(aOut, c.aOut, 1e-9) << c.divisions << " " << c.a << " " << c.b;
        EXPECT_NEAR(bOut, c.bOut, 1e-9) << c.divisions << " " << c.a << " " << c.b;
        EXPECT_NEAR(step, c.step, 1e-12) << c.divisions << " " << c.a << " " << c.b;
    }
}

TEST(PlotScales, NiceScaleFindsNoScaleForAnEndlessSpan)
{
    double aOut = 0;
    double bOut = 0;
    double step = 0;
    EXPECT_EQ(NiceScale(10, -1e308, 1e308, &aOut, &bOut, &step), -1);
}

TEST(PlotScales, RoundAutoRangesRoundsFixesAndKeepsTheResult)
{
    CG2DDoc doc;
    doc.grid.xDivisions = 10;
    doc.grid.yDivisions = 10;
    doc.waveforms.plots.push_back(AutoPlot(kPlotY, 0, 7.3));
    CPlot log = AutoPlot(kPlotY, 2, 300);
    log.linearY = false;
    doc.waveforms.plots.push_back(log);
    CPlot equal = AutoPlot(kPlotY, 5, 5);
    doc.waveforms.plots.push_back(equal);
    CPlot digital = AutoPlot(kPlotY, 0, 20);
    digital.digital = true;
    doc.waveforms.plots.push_back(digital);
    CPlot degenerate = AutoPlot(kPlotY, -1, 1);
    degenerate.degenerate[kPlotY] = 1;
    doc.waveforms.plots.push_back(degenerate);
    CPlot fixed = LinearPlot(0, 1, 0, 7.3);
    fixed.lastPoint = 0;
    doc.waveforms.plots.push_back(fixed);

    EXPECT_EQ(doc.RoundAutoRanges(false, false), 1);
    const std::vector<CPlot>& plots = doc.waveforms.plots;
    EXPECT_NEAR(plots[0].minimum[kPlotY], 0, 1e-12);
    EXPECT_NEAR(plots[0].maximum[kPlotY], 10, 1e-9);
    EXPECT_NEAR(plots[0].majorStep[kPlotY], 1, 1e-12);
    EXPECT_NEAR(plots[1].minimum[kPlotY], std::pow(10.0, 0.25), 1e-9);   // no decade alignment
    EXPECT_NEAR(plots[1].maximum[kPlotY], std::pow(10.0, 2.75), 1e-6);
    EXPECT_EQ(plots[1].majorStep[kPlotY], 0.0);                          // left alone on a log axis
    EXPECT_EQ(plots[2].minimum[kPlotY], 4.0);                            // 5 .. 5 becomes 4 .. 6
    EXPECT_EQ(plots[2].maximum[kPlotY], 6.0);
    EXPECT_EQ(plots[3].minimum[kPlotY], 0.0);                            // digital Y is not rounded
    EXPECT_EQ(plots[3].maximum[kPlotY], 20.0);
    EXPECT_EQ(plots[4].minimum[kPlotY], -1.0);                           // a forced range stays -1 .. 1
    EXPECT_EQ(plots[4].maximum[kPlotY], 1.0);
    EXPECT_EQ(plots[5].maximum[kPlotY], 7.3);                            // a fixed axis is left alone
    for (const CPlot& plot : plots) {
        EXPECT_EQ(plot.scaleMode[kPlotY], kScaleFixed);
        EXPECT_EQ(plot.savedMinimum[kPlotY], plot.minimum[kPlotY]);
    }
    EXPECT_NEAR(plots[0].savedMaximum[kPlotY], 10, 1e-9);
    EXPECT_NEAR(plots[0].savedMajorStep[kPlotY], 1, 1e-12);
    // The same ranges again, now fixed: nothing moved.
    EXPECT_EQ(doc.RoundAutoRanges(false, false), 0);
}

TEST(PlotScales, RoundAutoRangesWaitsForDataOfEveryVisiblePlot)
{
    CG2DDoc doc;
    EXPECT_EQ(doc.RoundAutoRanges(false, false), 0);   // no plots
    doc.waveforms.plots.push_back(AutoPlot(kPlotY, 0, 7.3));
    CPlot empty = AutoPlot(kPlotY, 0, 3);
    empty.lastPoint = -1;
    doc.waveforms.plots.push_back(empty);
    EXPECT_EQ(doc.RoundAutoRanges(false, false), 0);
    EXPECT_EQ(doc.waveforms.plots[0].maximum[kPlotY], 7.3);
    EXPECT_EQ(doc.waveforms.plots[0].scaleMode[kPlotY], kScaleAuto);
    doc.waveforms.plots[1].hidden = true;   // a hidden plot is not waited for
    EXPECT_EQ(doc.RoundAutoRanges(false, false), 1);
    EXPECT_EQ(doc.waveforms.plots[1].maximum[kPlotY], 3.0);
}

TEST(PlotScales, RoundAutoRangesOnlyYLeavesX)
{
    CG2DDoc doc;
    doc.grid.xDivisions = 10;
    doc.grid.yDivisions = 10;
    CPlot plot = AutoPlot(kPlotY, 0, 7.3);
    plot.minimum[kPlotX] = 0;
    plot.maximum[kPlotX] = 7.3;
    plot.scaleMode[kPlotX] = kScaleAutoOnce;
    doc.waveforms.plots.push_back(plot);
    doc.RoundAutoRanges(false, true);
    EXPECT_EQ(doc.waveforms.plots[0].maximum[kPlotX], 7.3);
    EXPECT_NEAR(doc.waveforms.plots[0].maximum[kPlotY], 10, 1e-9);
}

TEST(PlotScales, RoundedRangesGoBackIntoTheirRowsUnlessAutoAlways)
{
    CG2DDoc doc;
    doc.grid.yDivisions = 10;
    doc.SetRowCount(2);
    doc.plotRows[0].yRange = "Auto";
    doc.plotRows[1].yRange = "autoalways";
    doc.plotRowLinks = {0, 1, -1};
    for (int i = 0; i < 3; ++i)
        doc.waveforms.plots.push_back(AutoPlot(kPlotY, 0, 7.3));
    doc.RoundAutoRanges(false, false);
    EXPECT_EQ(doc.plotRows[0].yRange, "10");
    EXPECT_EQ(doc.plotRows[0].yGrid, "1");
    EXPECT_EQ(doc.plotRows[1].yRange, "autoalways");
    // In probe mode the rows keep their texts.
    doc.plotRows[0].yRange = "Auto";
    doc.probeMode = 1;
    doc.waveforms.plots[0].scaleMode[kPlotY] = kScaleAuto;
    doc.RoundAutoRanges(false, false);
    EXPECT_EQ(doc.plotRows[0].yRange, "Auto");
}

TEST(PlotScales, AxesStayAutomaticWhileARunSpreadsOverSeveralRunObjects)
{
    CWorkspaceState state;
    CWorkspaceState* previous = SetWorkspaceState(&state);
    CG2DDoc doc;
    doc.grid.yDivisions = 10;
    doc.batchCount = 2;
    doc.waveforms.plots.push_back(AutoPlot(kPlotY, 0, 7.3));
    doc.RoundAutoRanges(false, false);
    EXPECT_EQ(doc.waveforms.plots[0].scaleMode[kPlotY], kScaleAuto);
    EXPECT_NEAR(doc.waveforms.plots[0].maximum[kPlotY], 10, 1e-9);
    state.runPaused = 1;
    doc.RoundAutoRanges(false, false);
    EXPECT_EQ(doc.waveforms.plots[0].scaleMode[kPlotY], kScaleFixed);
    SetWorkspaceState(previous);
}

TEST(PlotScales, RoundAutoRangesRebuildsTheTransforms)
{
    CG2DDoc doc;
    doc.grid.yDivisions = 10;
    CPlot plot = AutoPlot(kPlotY, 0, 7.3);
    plot.plotArea[0] = Rect(0, 0, 100, 100);
    doc.waveforms.plots.push_back(plot);
    doc.RoundAutoRanges(true, false);
    // Y 0 .. 10 over 100 pixels from the top: 5 lands on 50.
    EXPECT_EQ(doc.waveforms.plots[0].ValueToPixel(0, kPlotY, 5), 50);
    EXPECT_EQ(doc.waveforms.plots[0].plotHeight[0], 100);
}

TEST(PlotScales, DigitalRangesResetToZeroToTwenty)
{
    CG2DDoc doc;
    CPlot digital = AutoPlot(kPlotY, -3, 3);
    digital.digital = true;
    digital.scaleMode[kPlotY] = kScaleFixed;
    doc.waveforms.plots.push_back(digital);
    CPlot analog = LinearPlot(0, 2, -3, 3);
    analog.lastPoint = 0;
    analog.axisFormats.scaleFactor[kPlotX] = "MEG";
    doc.waveforms.plots.push_back(analog);
    doc.ResetDigitalRanges();
    EXPECT_DOUBLE_EQ(doc.waveforms.plots[1].scaleMultiplier[kPlotX], 1e-6);   // the formats are rebuilt
    EXPECT_EQ(doc.waveforms.plots[0].minimum[kPlotY], 0.0);
    EXPECT_EQ(doc.waveforms.plots[0].maximum[kPlotY], 20.0);
    EXPECT_EQ(doc.waveforms.plots[0].limitMaximum[kPlotY], 20.0);
    EXPECT_EQ(doc.waveforms.plots[1].minimum[kPlotY], -3.0);
    EXPECT_EQ(doc.waveforms.plots[1].limitMinimum[kPlotY], -3.0);
    EXPECT_EQ(doc.waveforms.plots[1].limitMaximum[kPlotX], 2.0);
}

// ---- plot groups ----

TEST(PlotScales, PlotsOfAGroupShareTheirRanges)
{
    CG2DDoc doc;
    CPlot a = LinearPlot(0, 1, 0, 5);
    CPlot b = LinearPlot(0, 2, -2, 3);
    a.plotGroup = b.plotGroup = 1;
    a.majorStep[kPlotY] = 1;
    b.majorStep[kPlotY] = 0.5;
    a.axisFormats.scaleFactor[kPlotY] = b.axisFormats.scaleFactor[kPlotY] = "None";
    doc.waveforms.plots = {a, b};
    // Only X.
    doc.ShareGroupScales(0, 0);
    for (const CPlot& plot : doc.waveforms.plots) {
        EXPECT_EQ(plot.minimum[kPlotX], 0.0);
        EXPECT_EQ(plot.maximum[kPlotX], 2.0);
        EXPECT_EQ(plot.span[kPlotX], 2.0);
    }
    EXPECT_EQ(doc.waveforms.plots[0].maximum[kPlotY], 5.0);
    EXPECT_EQ(doc.waveforms.plots[1].minimum[kPlotY], -2.0);
    // X and Y: -2 .. 5 with the larger step.
    doc.ShareGroupScales(0, 1);
    for (const CPlot& plot : doc.waveforms.plots) {
        EXPECT_EQ(plot.minimum[kPlotY], -2.0);
        EXPECT_EQ(plot.maximum[kPlotY], 5.0);
        EXPECT_EQ(plot.majorStep[kPlotY], 1.0);
        EXPECT_EQ(plot.span[kPlotY], 7.0);
    }
}

TEST(PlotScales, GroupsOutsideOneToNineteenAndOtherPanesDoNotShare)
{
    CG2DDoc doc;
    doc.paneCount = 2;
    const int groups[] = {0, 0, 20, 20, 3, 3};
    for (int i = 0; i < 6; ++i) {
        CPlot plot = LinearPlot(0, 1 + i, 0, 1);
        plot.plotGroup = groups[i];
        plot.pane = i == 5 ? 1 : 0;
        doc.waveforms.plots.push_back(plot);
    }
    doc.ShareGroupScales(0, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(doc.waveforms.plots[static_cast<size_t>(i)].maximum[kPlotX], 1.0 + i) << i;
}

TEST(PlotScales, GroupScalesHonourScaleFactorsReversalAndDegenerateRanges)
{
    CG2DDoc doc;
    CPlot milli = LinearPlot(0, 1, 0, 0.005);   // shown as 0 .. 5 m
    milli.plotGroup = 1;
    milli.axisFormats.scaleFactor[kPlotY] = "m";
    CPlot plain = LinearPlot(0, 1, 0, 3);
    plain.plotGroup = 1;
    plain.axisFormats.scaleFactor[kPlotY] = "None";
    doc.waveforms.plots = {milli, plain};
    doc.ShareGroupScales(1, 1);
    EXPECT_NEAR(doc.waveforms.plots[0].maximum[kPlotY], 0.005, 1e-15);
    EXPECT_EQ(doc.waveforms.plots[1].maximum[kPlotY], 5.0);

    // The first plot runs down: the group keeps that order.
    CPlot down = LinearPlot(0, 1, 5, 1);
    CPlot up = LinearPlot(0, 1, 0, 3);
    down.plotGroup = up.plotGroup = 2;
    down.axisFormats.scaleFactor[kPlotY] = up.axisFormats.scaleFactor[kPlotY] = "None";
    doc.waveforms.plots = {down, up};
    doc.ShareGroupScales(1, 1);
    for (const CPlot& plot : doc.waveforms.plots) {
        EXPECT_EQ(plot.minimum[kPlotY], 5.0);
        EXPECT_EQ(plot.maximum[kPlotY], 0.0);
    }

    // A degenerate plot counts as 0 .. 0; beside a real range its flag is cleared.
    CPlot flat = LinearPlot(0, 1, -1, 1);
    flat.degenerate[kPlotY] = 1;
    CPlot real = LinearPlot(0, 1, 2, 3);
    flat.plotGroup = real.plotGroup = 4;
    doc.waveforms.plots = {flat, real};
    doc.ShareGroupScales(1, 1);
    EXPECT_EQ(doc.waveforms.plots[0].minimum[kPlotY], 0.0);
    EXPECT_EQ(doc.waveforms.plots[0].maximum[kPlotY], 3.0);
    EXPECT_EQ(doc.waveforms.plots[0].degenerate[kPlotY], 0);
    // Two degenerate plots: -1 .. 1, flags kept.
    doc.waveforms.plots = {flat, flat};
    doc.ShareGroupScales(1, 1);
    EXPECT_EQ(doc.waveforms.plots[1].minimum[kPlotY], -1.0);
    EXPECT_EQ(doc.waveforms.plots[1].maximum[kPlotY], 1.0);
    EXPECT_EQ(doc.waveforms.plots[1].degenerate[kPlotY], 1);
    // Digital plots keep their own Y.
    CPlot digital = LinearPlot(0, 1, 0, 20);
    digital.digital = true;
    digital.plotGroup = 4;
    doc.waveforms.plots = {real, digital};
    doc.ShareGroupScales(0, 1);
    EXPECT_EQ(doc.waveforms.plots[1].maximum[kPlotY], 20.0);
}

TEST(PlotScales, AxisOwnersOfPlotGroups)
{
    CG2DDoc doc;
    std::vector<CPlot>& plots = doc.waveforms.plots;
    for (int i = 0; i < 3; ++i) {
        CPlot plot = LinearPlot(0, 1, 0, 5);
        plot.plotGroup = 1;
        plot.groupPosition = i;
        plots.push_back(plot);
    }
    plots[2].maximum[kPlotY] = 6;
    CPlot digital = LinearPlot(0, 1, 0, 20);
    digital.digital = true;
    digital.plotGroup = 2;
    plots.push_back(digital);

    doc.sameYScales = 1;
    doc.AssignAxisOwners();
    EXPECT_EQ(plots[0].ownsYAxis, 1);
    EXPECT_EQ(plots[1].ownsYAxis, 0);
    EXPECT_EQ(plots[2].ownsYAxis, 0);
    EXPECT_EQ(plots[3].ownsYAxis, 0);   // a digital plot owns no axis

    doc.sameYScales = 0;
    doc.AssignAxisOwners();
    EXPECT_EQ(plots[0].ownsYAxis, 1);
    EXPECT_EQ(plots[1].ownsYAxis, 0);   // the same Y scale as the first
    EXPECT_EQ(plots[2].ownsYAxis, 1);   // a scale of its own

    // The first plot hidden: a later plot of the group becomes the owner.
    doc.sameYScales = 1;
    plots[0].hidden = true;
    doc.AssignAxisOwners();
    EXPECT_EQ(plots[0].ownsYAxis, 0);
    EXPECT_EQ(plots[1].ownsYAxis, 1);
    EXPECT_EQ(plots[2].ownsYAxis, 0);
}

TEST(PlotScales, ResetPlotRangesEmptiesEveryExtent)
{
    CG2DDoc doc;
    doc.waveforms.plots.resize(2);
    for (CPlot& plot : doc.waveforms.plots)
        plot.UpdateExtent(0, 0, 3, 4);
    doc.ResetPlotRanges();
    for (const CPlot& plot : doc.waveforms.plots) {
        EXPECT_EQ(plot.extent.maximum[kPlotY], -1e200);
        EXPECT_EQ(plot.extent.minimum[kPlotX], 1e200);
        EXPECT_EQ(plot.extent.maxXPoint, -1);
    }
}

// ---- a run ----

using PlotScalesRunTest = spicerun::SpiceTransientRun<CG2DDoc>;

// The stored points of a transient run widen the extent of their plot, which the rounding of an
// automatic range then turns into readable limits.
TEST_F(PlotScalesRunTest, ARunsStoredPointsGiveTheExtentThatAutomaticRangesRound)
{
    Load("rc\nV1 IN 0 PULSE(1 2 0.5M 1U 1U 1M 4M)\nR1 IN OUT 1K\nC1 OUT 0 1U\n.TRAN 0.1M 2M\n"
         ".PRINT TRAN V(OUT)\n.END\n");
    ASSERT_EQ(analysis.Transient(), kStatusOk) << Messages();
    ASSERT_EQ(analysis.CloseNumericOutput(), kStatusOk);
    ASSERT_EQ(analysis.waveforms.plots.size(), 1u);
    CPlot& plot = analysis.waveforms.plots[0];
    ASSERT_GT(plot.lastPoint, 10);
    double low[2] = {1e200, 1e200};
    double high[2] = {-1e200, -1e200};
    for (int i = 0; i <= plot.lastPoint; ++i) {
        for (int axis = 0; axis < 2; ++axis) {
            const double v = *analysis.waveforms.GetValue(nullptr, plot.column[axis], i);
            low[axis] = std::min(low[axis], v);
            high[axis] = std::max(high[axis], v);
        }
    }
    EXPECT_EQ(plot.extent.minimum[kPlotX], 0.0);
    EXPECT_DOUBLE_EQ(plot.extent.maximum[kPlotX], 2e-3);
    EXPECT_EQ(plot.extent.minXPoint, 0);
    EXPECT_EQ(plot.extent.maxXPoint, plot.lastPoint);
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_EQ(plot.extent.minimum[axis], low[axis]) << axis;
        EXPECT_EQ(plot.extent.maximum[axis], high[axis]) << axis;
    }
    // V(OUT) starts at 1 V and charges towards 2 V over the 1 ms pulse from 0.5 ms (tau 1 ms): its
    // highest value is 2 - exp(-1) at 1.5 ms.
    EXPECT_EQ(low[kPlotY], 1.0);
    EXPECT_NEAR(high[kPlotY], 2.0 - std::exp(-1.0), 2e-3);

    // The automatic Y axis from the extent, 5 divisions: raw 0.632 / 5 = 0.126 -> 12.6 at 0.01;
    // 0.15 from 0.9 reaches 1.5 and 0.16 from 0.96 reaches 1.6, short of 1.632; 0.2 from 1.0 reaches
    // 1.8; five steps of 0.2 from 1.
    plot.minimum[kPlotY] = plot.extent.minimum[kPlotY];
    plot.maximum[kPlotY] = plot.extent.maximum[kPlotY];
    plot.scaleMode[kPlotY] = kScaleAuto;
    analysis.grid.yDivisions = 5;
    EXPECT_EQ(analysis.RoundAutoRanges(false, true), 1);
    EXPECT_NEAR(plot.minimum[kPlotY], 1.0, 1e-12);
    EXPECT_NEAR(plot.maximum[kPlotY], 2.0, 1e-12);
    EXPECT_NEAR(plot.majorStep[kPlotY], 0.2, 1e-12);

    // A case that starts again at T=0 drops every point stored so far, and with them the extents.
    analysis.printedBranchOpen = 1;
    analysis.printedCase = 0;
    analysis.ResetCaseBranch(*run);
    EXPECT_EQ(analysis.waveforms.plots[0].extent.maximum[kPlotY], -1e200);
    EXPECT_EQ(analysis.waveforms.plots[0].extent.minimum[kPlotX], 1e200);
}
