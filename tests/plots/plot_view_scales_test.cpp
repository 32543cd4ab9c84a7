// The scale changes of an analysis window: zoom in and out on linear and logarithmic axes, the
// shifts by a tenth, the scale box, panning and Restore Limit Scales, on the plots of one page and
// group, and the undo step of all plot ranges. Expected limits are worked by hand from the rules
// noted beside each case; the pixels come from a plot area of 400 x 200 pixels at (100, 50).
#include "plots/g2d_doc.h"
#include "plots/plot_view_scales.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plot_view_scales_test {

// A plot of group 1 on page 0 with data, its area 100..500 x 50..250 in pane 0.
CPlot GroupPlot(double xLow, double xHigh, double yLow, double yHigh, bool logX = false, bool logY = false)
{
    CPlot plot;
    plot.lastPoint = 10;
    plot.plotGroup = 1;
    plot.linearX = !logX;
    plot.linearY = !logY;
    plot.minimum[kPlotX] = xLow;
    plot.maximum[kPlotX] = xHigh;
    plot.minimum[kPlotY] = yLow;
    plot.maximum[kPlotY] = yHigh;
    for (int axis : {kPlotX, kPlotY}) {
        plot.span[axis] = plot.maximum[axis] - plot.minimum[axis];
        plot.limitMinimum[axis] = plot.minimum[axis];
        plot.limitMaximum[axis] = plot.maximum[axis];
    }
    plot.plotArea[0] = WinRect{100, 50, 500, 250};
    return plot;
}

struct Doc {
    CG2DDoc doc;
    explicit Doc(std::vector<CPlot> plots)
    {
        doc.waveforms.plots = std::move(plots);
        for (size_t i = 0; i < doc.waveforms.plots.size(); ++i)
            doc.RebuildAxisMappings(static_cast<int>(i));
    }
    CPlot& Plot(size_t i) { return doc.waveforms.plots[i]; }
};

void ExpectLimits(const CPlot& plot, int axis, double low, double high)
{
    EXPECT_NEAR(plot.minimum[axis], low, 1e-9 * std::max(1.0, std::fabs(low))) << "axis " << axis;
    EXPECT_NEAR(plot.maximum[axis], high, 1e-9 * std::max(1.0, std::fabs(high))) << "axis " << axis;
}

TEST(PlotViewScales, ZoomCutsAQuarterOrADecadeAndWidensByHalfOrADecade)
{
    const struct {
        double low, high;
        bool log, zoomIn;
        double newLow, newHigh;
    } cases[] = {
        {0, 10, false, true, 2.5, 7.5},        // a quarter of the span off each end
        {0, 10, false, false, -5, 15},         // half the span added at each end
        {10, 0, false, true, 7.5, 2.5},        // a reversed axis keeps its direction
        {1, 1000, true, true, 10, 100},        // a decade off each end
        {1, 50, true, true, 1, 50},            // 10 .. 5 would turn the axis over: nothing moves
        {1, 1000, true, false, 0.1, 10000},    // a decade added at each end
        {1000, 1, true, true, 100, 10},        // reversed: the high limit falls, the low rises
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " " + std::to_string(c.high) + (c.zoomIn ? " in" : " out"));
        Doc d({GroupPlot(c.low, c.high, 0, 1, c.log, false)});
        ZoomPlots(d.doc, 0, 1, c.zoomIn, CScaleEnables{true, false});
        ExpectLimits(d.Plot(0), kPlotX, c.newLow, c.newHigh);
        ExpectLimits(d.Plot(0), kPlotY, 0, 1);   // Y scaling is off
    }
}

TEST(PlotViewScales, ZoomActsOnTheGroupOfThePageAndNeverOnADigitalYAxis)
{
    CPlot other = GroupPlot(0, 10, 0, 1);
    other.plotGroup = 2;
    CPlot hidden = GroupPlot(0, 10, 0, 1);
    hidden.hidden = true;
    CPlot digital = GroupPlot(0, 10, 0, 20);
    digital.digital = true;
    Doc d({GroupPlot(0, 10, 0, 1), other, hidden, digital});
    EXPECT_EQ(ZoomPlots(d.doc, 0, 1, true, CScaleEnables{}), 2);
    ExpectLimits(d.Plot(0), kPlotY, 0.25, 0.75);
    ExpectLimits(d.Plot(1), kPlotX, 0, 10);
    ExpectLimits(d.Plot(2), kPlotX, 0, 10);
    ExpectLimits(d.Plot(3), kPlotX, 2.5, 7.5);
    ExpectLimits(d.Plot(3), kPlotY, 0, 20);
    // The transform follows the new limits: x = 2.5 at the left edge.
    EXPECT_EQ(d.Plot(0).ValueToPixel(0, kPlotX, 2.5), 100);
    EXPECT_EQ(d.Plot(0).ValueToPixel(0, kPlotX, 7.5), 500);
}

TEST(PlotViewScales, ShiftsMoveByATenthOrADecade)
{
    const struct {
        int command;
        bool log;
        double xLow, xHigh, yLow, yHigh;
    } cases[] = {
        {kCmdShiftLeft, false, -1, 9, 0, 1},
        {kCmdShiftRight, false, 1, 11, 0, 1},
        {kCmdShiftUp, false, 0, 10, 0.1, 1.1},
        {kCmdShiftDown, false, 0, 10, -0.1, 0.9},
        {kCmdShiftLeft, true, 0.1, 100, 0, 1},
        {kCmdShiftRight, true, 10, 10000, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Doc d({c.log ? GroupPlot(1, 1000, 0, 1, true) : GroupPlot(0, 10, 0, 1)});
        EXPECT_EQ(ShiftPlotScales(d.doc, 0, 1, c.command, CScaleEnables{}), 1);
        ExpectLimits(d.Plot(0), kPlotX, c.xLow, c.xHigh);
        ExpectLimits(d.Plot(0), kPlotY, c.yLow, c.yHigh);
    }
    // With X scaling off the horizontal shifts change nothing.
    Doc d({GroupPlot(0, 10, 0, 1)});
    EXPECT_EQ(ShiftPlotScales(d.doc, 0, 1, kCmdShiftLeft, CScaleEnables{false, true}), 0);
    ExpectLimits(d.Plot(0), kPlotX, 0, 10);
}

TEST(PlotViewScales, TheBoxBecomesTheScaleInTheDirectionEachAxisRuns)
{
    // x = (px - 100) / 40, y = (250 - py) / 200 on the rising plot.
    Doc d({GroupPlot(0, 10, 0, 1), GroupPlot(10, 0, 0, 1)});
    EXPECT_EQ(ScaleToBox(d.doc, 0, 0, 1, WinPoint{340, 70}, WinPoint{180, 170}, CScaleEnables{}), 2);
    ExpectLimits(d.Plot(0), kPlotX, 2, 6);
    ExpectLimits(d.Plot(0), kPlotY, 0.4, 0.9);
    // On the reversed plot x = 10 - (px - 100) / 40: the box spans 4 .. 8, still falling.
    ExpectLimits(d.Plot(1), kPlotX, 8, 4);
    // A box of one column sets nothing.
    EXPECT_EQ(ScaleToBox(d.doc, 0, 0, 1, WinPoint{200, 70}, WinPoint{200, 170}, CScaleEnables{}), 0);
}

TEST(PlotViewScales, PanningShiftsLinearAxesAndScalesLogarithmicOnes)
{
    // Dragging 40 pixels left and 20 up moves a linear X of 40 pixels per unit by +1 and a Y of
    // 200 pixels per unit by -0.1; a logarithmic X over three decades in 400 pixels by a factor
    // of 10^(40 * 3 / 400).
    Doc d({GroupPlot(0, 10, 0, 1), GroupPlot(1, 1000, 0, 1, true)});
    EXPECT_EQ(PanPlots(d.doc, 0, 0, 1, WinPoint{300, 150}, WinPoint{260, 130}, CScaleEnables{}), 2);
    ExpectLimits(d.Plot(0), kPlotX, 1, 11);
    ExpectLimits(d.Plot(0), kPlotY, -0.1, 0.9);
    const double factor = std::pow(10.0, 40.0 * 3 / 400);
    ExpectLimits(d.Plot(1), kPlotX, factor, 1000 * factor);
}

TEST(PlotViewScales, RestoreLimitScalesAndTheUndoStepOfTheRanges)
{
    Doc d({GroupPlot(0, 10, 0, 1)});
    ZoomPlots(d.doc, 0, 1, true, CScaleEnables{});
    EXPECT_EQ(RestoreLimitScales(d.doc), 1);
    ExpectLimits(d.Plot(0), kPlotX, 0, 10);
    EXPECT_EQ(RestoreLimitScales(d.doc), 0);

    // A document shown in a window records the step; undo and redo swap the ranges.
    struct ShownView : CDocObserver {
        void OnDocChange(CDoc&, const CDocChange&) override {}
        bool ShowsDocument() const override { return true; }
    } view;
    d.doc.Subscribe(view);
    SaveScaleUndo(d.doc, "Zoom In");
    ZoomPlots(d.doc, 0, 1, true, CScaleEnables{});
    ASSERT_NE(d.doc.UndoRecord(), nullptr);
    EXPECT_STREQ(d.doc.UndoRecord()->Name(), "Zoom In");
    EXPECT_EQ(d.doc.UndoRedoCommand(true), 1);
    ExpectLimits(d.Plot(0), kPlotX, 0, 10);
    EXPECT_EQ(d.Plot(0).ValueToPixel(0, kPlotX, 10), 500);
    EXPECT_EQ(d.doc.UndoRedoCommand(false), 1);
    ExpectLimits(d.Plot(0), kPlotX, 2.5, 7.5);
    d.doc.Unsubscribe(view);
}

} // namespace
