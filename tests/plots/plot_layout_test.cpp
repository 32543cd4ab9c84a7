// The plot layout of an analysis window: the graph numbers and their checks, the shared ranges, the
// stacked graphs with their heights in percent, the circular graphs side by side, the labels and the
// X title, the window title's lines, the font shrink and the border drag. The pixel numbers are
// worked by hand with a measurer of fixed metrics: every character 6 pixels wide, the widest 8, a
// line of the font height + 1 (12 at height 11: line / 2 = 6, line / 3 = 4, line / 14 = 0).
#include "plots/g2d_doc.h"
#include "plots/plot_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace plot_layout_test {

class FixedMeasure : public CPlotTextMeasure {
public:
    explicit FixedMeasure(int height = 11) : document(height), height(height) {}
    int LineHeight() const override { return std::abs(height) + 1; }
    int TextWidth(const std::string& text) const override { return 6 * static_cast<int>(text.size()); }
    int WidestCharWidth() const override { return 8; }
    int FontHeight() const override { return height; }
    void SetFontHeight(int h) override
    {
        height = h;
        ++shrinks;
    }
    void ResetFont() override { height = document; }
    int document;
    int height;
    int shrinks = 0;
};

CPlot MakePlot(int group, int chart = kChartRectangular, int page = 0)
{
    CPlot plot;
    plot.plotGroup = group;
    plot.page = page;
    plot.chartType = chart;
    plot.xExpression = "T";
    plot.yExpression = "V(1)";
    // No unit texts: the axis titles are the expressions.
    plot.xUnit.unit = "None";
    plot.yUnit.unit = "None";
    return plot;
}

CPlotLayoutRequest Screen(int width = 600, int height = 400)
{
    CPlotLayoutRequest request;
    request.rect = WinRect{0, 0, width, height};
    request.valueLabelWidth = 40;
    request.titleShown = false;
    return request;
}

struct Laid {
    CG2DDoc doc;
    CPlotPage page;
    CPlotViewLayout view;
    FixedMeasure measure;
    int Layout(const CPlotLayoutRequest& request)
    {
        NumberPlotGroups(doc.waveforms.plots);
        return LayoutPlots(doc, &page, request, measure, view);
    }
    CPlot& Plot(size_t i) { return doc.waveforms.plots[i]; }
};

void ExpectRect(const WinRect& rect, int left, int top, int right, int bottom)
{
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

// ---- graph numbers, checks, shared ranges ----

TEST(PlotGroups, CompactNumbersRunWithoutGapsOnEachPageAndMembersCountInPlotOrder)
{
    std::vector<CPlot> plots = {MakePlot(3), MakePlot(1), MakePlot(3), MakePlot(2), MakePlot(7), MakePlot(5, 0, 1),
                                MakePlot(0)};
    plots[3].hidden = true;
    NumberPlotGroups(plots);
    const struct {
        int compact;
        int member;
    } expected[] = {{2, 0}, {1, 0}, {2, 1}, {-2, 23}, {3, 0}, {1, 0}, {0, 26}};
    for (size_t i = 0; i < plots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plots[i].compactGroup, expected[i].compact);
        EXPECT_EQ(plots[i].groupPosition, expected[i].member);
    }
}

TEST(PlotGroups, TheFirstDifferenceFromTheGraphsFirstPlotIsReported)
{
    const struct {
        const char* name;
        int chart;
        bool linearX;
        bool linearY;
        const char* x;
        const char* text;   // null: the graphs agree
    } rows[] = {
        {"agree", kChartRectangular, true, true, "t", nullptr},
        {"plot type", kChartPolar, true, true, "T", "%EWaveforms in same graph must have the same Plot Type."},
        {"log X", kChartRectangular, false, true, "T",
         "%EWaveforms in the same graph must have the same log/linear option."},
        {"log Y", kChartRectangular, true, false, "T",
         "%EWaveforms in the same graph must have the same log/linear option."},
        {"X expression", kChartRectangular, true, true, "V(2)", "%EDifferent X expressions for the same graph."},
        // The plot type is checked before the axes and the X expression.
        {"type first", kChartSmith, false, true, "V(2)", "%EWaveforms in same graph must have the same Plot Type."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Graph 2 holds a plot of another type: only members of one graph are compared.
        std::vector<CPlot> plots = {MakePlot(1), MakePlot(2, kChartPolar), MakePlot(1)};
        plots[2].chartType = row.chart;
        plots[2].linearX = row.linearX;
        plots[2].linearY = row.linearY;
        plots[2].xExpression = row.x;
        NumberPlotGroups(plots);
        int reported = -1;
        std::string text;
        const int status = CheckPlotGroups(plots, [&](int plot, const char* message) {
            reported = plot;
            text = message;
            return 15055;
        });
        if (!row.text) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(reported, -1);
        } else {
            EXPECT_EQ(status, 15055);
            EXPECT_EQ(reported, 2);
            EXPECT_EQ(text, row.text);
        }
    }
}

// The document's preparation numbers its graphs and shares their ranges.
TEST(PlotGroups, AutomaticPlotsTakeTheRangeOfTheGraphsFirstFixedPlot)
{
    CG2DDoc doc;
    std::vector<CPlot>& plots = doc.waveforms.plots;
    plots = {MakePlot(1), MakePlot(1), MakePlot(1), MakePlot(2), MakePlot(1, 0, 1)};
    for (CPlot& plot : plots)
        plot.scaleMode[kPlotX] = plot.scaleMode[kPlotY] = kScaleAuto;
    plots[1].scaleMode[kPlotY] = kScaleFixed;
    plots[1].minimum[kPlotY] = -5.0;
    plots[1].maximum[kPlotY] = 5.0;
    // A digital plot only takes the range of a digital plot; other graphs and pages keep theirs.
    plots[2].digital = true;
    plots[3].maximum[kPlotY] = 3.0;
    plots[4].maximum[kPlotY] = 4.0;
    PrepareDocumentGroups(doc);
    EXPECT_EQ(plots[3].compactGroup, 2);
    EXPECT_EQ(plots[4].compactGroup, 1);
    EXPECT_EQ(plots[0].minimum[kPlotY], -5.0);
    EXPECT_EQ(plots[0].maximum[kPlotY], 5.0);
    EXPECT_EQ(plots[0].span[kPlotY], 10.0);
    EXPECT_EQ(plots[2].maximum[kPlotY], 1.0);
    EXPECT_EQ(plots[3].maximum[kPlotY], 3.0);
    EXPECT_EQ(plots[4].maximum[kPlotY], 4.0);
    // Every X axis is automatic: nothing to share.
    EXPECT_EQ(plots[0].maximum[kPlotX], 1.0);
}

// ---- the layout pass ----

TEST(PlotLayout, ADocumentWithoutPlotsLaysOutNothing)
{
    Laid laid;
    laid.page.effectivePercent[0] = 12.5;
    EXPECT_EQ(laid.Layout(Screen()), 0);
    EXPECT_EQ(laid.page.effectivePercent[0], 12.5);
    EXPECT_EQ(laid.view.lineHeight, 0);
}

// One graph: left = 40 + 6 = 46, top = 0 lines x 12 + 0 + 4 = 4, right = 600 - 8 = 592, bottom =
// 400 - 4 = 396, A = 392. One label line and the X numbers and title: 3 text lines. The graph takes
// 100 percent; plot height = 392 - (1 + 6 + 3 x 12) = 349.
TEST(PlotLayout, OneGraphTakesOneRowOfAHundredPercent)
{
    Laid laid;
    laid.doc.waveforms.plots = {MakePlot(4)};
    ASSERT_EQ(laid.Layout(Screen()), 0);
    const CPlot& plot = laid.Plot(0);
    EXPECT_EQ(laid.view.lineHeight, 12);
    EXPECT_EQ(laid.view.plotAreaHeight, 392);
    EXPECT_EQ(laid.view.groups, 1);
    EXPECT_EQ(laid.view.rows, 1);
    EXPECT_TRUE(laid.view.sameXTitle);
    EXPECT_DOUBLE_EQ(laid.page.effectivePercent[0], 100.0);
    EXPECT_EQ(laid.page.plotHeight[0], 349);
    EXPECT_EQ(laid.page.rowStart[0], 1);
    ExpectRect(plot.plotArea[0], 46, 4, 592, 353);
    ExpectRect(plot.paneLayout[0].outer, 0, 0, 600, 400);
    EXPECT_EQ(plot.plotWidth[0], 546);
    EXPECT_EQ(plot.plotHeight[0], 349);
    // Label on line 1: 353 + 1 + 12; X title a line lower, centred beside 17 digit widths:
    // 46 + (592 - (6 + 2) - 17 x 6 - 46) / 2 = 264.
    EXPECT_EQ(plot.paneLayout[0].label.x, 46);
    EXPECT_EQ(plot.paneLayout[0].label.y, 366);
    EXPECT_EQ(plot.paneLayout[0].xTitle.y, 378);
    EXPECT_EQ(plot.paneLayout[0].xTitle.x, 264);
    EXPECT_EQ(plot.paneLayout[0].titleWidth[0], 8);
    EXPECT_EQ(plot.paneLayout[0].titleWidth[1], 26);
    EXPECT_TRUE(plot.showsXTitle);
    // The transforms span the plot rectangle: X 0 .. 1 over 46 .. 592, Y 1 .. 0 over 4 .. 353.
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 0.0), 46);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, 1.0), 592);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotY, 1.0), 4);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotY, 0.0), 353);
    EXPECT_EQ(laid.measure.shrinks, 0);
}

// Three polar graphs: 1 and 2 share the first row, 3 starts the second. Angle labels "180" are 18
// wide: m = 24, the left column 24 .. 276, the right 324 .. 576. Each graph: 1 label line + 2 = 3
// text lines; rows 2, total text lines 6. Default height ceil((392 - (6 + 72)) / 2 - 2) = 155;
// share 100 x ceil(1 + 155 + 36 + 6) / 392 = 100 x 198 / 392; the last graph the rest.
TEST(PlotLayout, ThreePolarGraphsPutTheFirstTwoSideBySide)
{
    Laid laid;
    laid.doc.waveforms.plots = {MakePlot(1, kChartPolar), MakePlot(2, kChartPolar), MakePlot(3, kChartPolar)};
    ASSERT_EQ(laid.Layout(Screen()), 0);
    EXPECT_EQ(laid.view.groups, 3);
    EXPECT_EQ(laid.view.rows, 2);
    EXPECT_EQ(laid.page.rowStart[0], 1);
    EXPECT_EQ(laid.page.rowStart[1], 0);
    EXPECT_EQ(laid.page.rowStart[2], 1);
    EXPECT_NEAR(laid.page.effectivePercent[0], 100.0 * 198 / 392, 1e-9);
    EXPECT_NEAR(laid.page.effectivePercent[1], 100.0 * 198 / 392, 1e-9);
    EXPECT_NEAR(laid.page.effectivePercent[2], 100.0 * 194 / 392, 1e-9);
    // Plot heights 198 - 43 = 155 and 194 - 43 = 151; the second row starts 198 below the first.
    // A chart's rectangle starts one line below its graph's top.
    ExpectRect(laid.Plot(0).plotArea[0], 24, 16, 276, 159);
    ExpectRect(laid.Plot(1).plotArea[0], 324, 16, 576, 159);
    ExpectRect(laid.Plot(2).plotArea[0], 24, 214, 592, 353);
    ExpectRect(laid.Plot(0).paneLayout[0].outer, 0, 4, 300, 202);
    ExpectRect(laid.Plot(1).paneLayout[0].outer, 300, 4, 600, 202);
    ExpectRect(laid.Plot(2).paneLayout[0].outer, 0, 202, 600, 400);
    // The right graph's label starts at the right column; labels of charts one line lower.
    EXPECT_EQ(laid.Plot(1).paneLayout[0].label.x, 324);
    EXPECT_EQ(laid.Plot(1).paneLayout[0].label.y, 159 + 1 + 12 + 12);
    // Centre and radius: (150, 87), min(252, 143) / 2; the chart's outer value is its Y maximum, 1.
    const CPlotPaneLayout& chart = laid.Plot(0).paneLayout[0];
    EXPECT_EQ(chart.centre.x, 150);
    EXPECT_EQ(chart.centre.y, 87);
    EXPECT_DOUBLE_EQ(chart.radius, 71.5);
    EXPECT_EQ(laid.Plot(0).ValueToPixel(0, kPlotX, 1.0), 150 + 72);   // 221.5 rounded away from 0
    EXPECT_EQ(laid.Plot(0).ValueToPixel(0, kPlotY, 1.0), 87 - 71);    // 15.5 rounded away from 0
}

// Percents of three rectangular graphs, each with the default share: graphs 1 and 2 have
// 1 label line + 1 (same X title, not last) = 2 text lines, graph 3 has 3; total 7. Default height
// ceil((392 - (12 + 84)) / 3 - 2) = 97, share of graphs 1 and 2 = 100 x (1 + 97 + 24 + 6) / 392.
TEST(PlotLayout, RequestedPercentsAreBroughtToAHundred)
{
    const double share = 100.0 * 128 / 392;
    const struct {
        const char* name;
        double requested[3];
        double expected[3];
    } rows[] = {
        // 120 without automatic graphs: each of the three rows loses 20 / 3.
        {"120 fixed", {40, 40, 40}, {40 - 20.0 / 3, 40 - 20.0 / 3, 40 - 20.0 / 3}},
        // Below 100 without automatic graphs: the last takes the rest.
        {"90 fixed", {30, 30, 30}, {30, 30, 40}},
        // Below 100: the automatic graph takes the rest.
        {"one automatic, under", {20, 0, 20}, {20, 60, 20}},
        // Over by d = 50 + share + 30 - 100, less than the automatic share: it comes from that graph.
        {"one automatic, over", {50, 0, 30}, {50, 20, 30}},
        // Over by more than the automatic shares: d / 3 from every graph.
        {"automatic too small", {80, 0, 40},
         {80 - (20 + share) / 3, share - (20 + share) / 3, 40 - (20 + share) / 3}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Laid laid;
        laid.doc.waveforms.plots = {MakePlot(1), MakePlot(2), MakePlot(3)};
        for (int g = 0; g < 3; ++g)
            laid.page.requestedPercent[g] = row.requested[g];
        ASSERT_EQ(laid.Layout(Screen()), 0);
        for (int g = 0; g < 3; ++g)
            EXPECT_NEAR(laid.page.effectivePercent[g], row.expected[g], 1e-9) << g;
    }
    // The 120 case in pixels: each graph 392 / 3 = 130.67 high, the rows start at 4, 134 and 264.
    Laid laid;
    laid.doc.waveforms.plots = {MakePlot(1), MakePlot(2), MakePlot(3)};
    for (int g = 0; g < 3; ++g)
        laid.page.requestedPercent[g] = 40;
    ASSERT_EQ(laid.Layout(Screen()), 0);
    EXPECT_EQ(laid.Plot(0).plotArea[0].top, 4);
    EXPECT_EQ(laid.Plot(1).plotArea[0].top, 134);
    EXPECT_EQ(laid.Plot(2).plotArea[0].top, 264);
    // 130.67 - (1 + 6 + 2 x 12) and 130.67 - (1 + 6 + 3 x 12).
    EXPECT_EQ(laid.page.plotHeight[0], 99);
    EXPECT_EQ(laid.page.plotHeight[2], 87);
    // Only the last graph shows the shared X title, and the outer rectangles meet.
    EXPECT_FALSE(laid.Plot(0).showsXTitle);
    EXPECT_TRUE(laid.Plot(2).showsXTitle);
    ExpectRect(laid.Plot(0).paneLayout[0].outer, 0, 0, 600, 134);
    ExpectRect(laid.Plot(1).paneLayout[0].outer, 0, 134, 600, 264);
}

// Labels flow from left to right and wrap at the right edge; in Cursor mode every label has its
// own line after an empty one, with a cursor box in front ("R" + 4 = 10 wide).
TEST(PlotLayout, LabelsFlowAndWrapAndCursorModeGivesEachItsLine)
{
    Laid laid;
    // Each label: "W" 6 + title 6 x 4 + 2 + 17 digits x 6 = 134 pixels; 546 pixels hold four.
    laid.doc.waveforms.plots = {MakePlot(1), MakePlot(1), MakePlot(1), MakePlot(1), MakePlot(1)};
    ASSERT_EQ(laid.Layout(Screen()), 0);
    const int xs[] = {46, 180, 314, 448, 46};
    const int lines[] = {1, 1, 1, 1, 2};
    const int bottom = laid.Plot(0).plotArea[0].bottom;
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(laid.Plot(i).paneLayout[0].label.x, xs[i]);
        EXPECT_EQ(laid.Plot(i).paneLayout[0].label.y, bottom + 1 + lines[i] * 12);
    }
    // Two label lines + 2: plot height 392 - (1 + 6 + 4 x 12) = 337.
    EXPECT_EQ(laid.page.plotHeight[0], 337);

    CPlotLayoutRequest cursor = Screen();
    cursor.cursorMode = true;
    ASSERT_EQ(laid.Layout(cursor), 0);
    EXPECT_FALSE(laid.view.sameXTitle);
    // Lines 2 .. 6: 6 label lines + 2 = 8 text lines, plot height 392 - (1 + 6 + 96) = 289.
    EXPECT_EQ(laid.page.plotHeight[0], 289);
    const int cursorBottom = laid.Plot(0).plotArea[0].bottom;
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const CPlotPaneLayout& layout = laid.Plot(i).paneLayout[0];
        EXPECT_EQ(layout.label.x, 46 + 10);
        EXPECT_EQ(layout.label.y, cursorBottom + 1 + static_cast<int>(i + 2) * 12);
        ExpectRect(layout.cursorBox, 46, layout.label.y, 54, layout.label.y + 12);
        // The X title starts after the box, below the last label.
        EXPECT_EQ(layout.xTitle.x, 56);
        EXPECT_EQ(layout.xTitle.y, cursorBottom + 1 + 7 * 12);
    }
}

// A flat plot: 80 pixels high, A = 76 - 4 = 72, plot height 72 - 43 = 29, 29 / 5 divisions < 12.
// The font goes from 11 to 10 and the page is laid out again; at 10 (line 11) the plot is 73 - 39 =
// 34 high, 34 / 5 < 11 still, but a font under 11 does not shrink.
TEST(PlotLayout, AFlatPlotShrinksTheFontOnceFromElevenToTen)
{
    for (const int height : {11, -11}) {
        SCOPED_TRACE(height);
        Laid laid;
        laid.measure = FixedMeasure(height);
        laid.doc.waveforms.plots = {MakePlot(1)};
        ASSERT_EQ(laid.Layout(Screen(600, 80)), 0);
        EXPECT_EQ(laid.measure.shrinks, 1);
        EXPECT_EQ(laid.measure.height, height > 0 ? 10 : -10);
        EXPECT_EQ(laid.view.depth, 1);
        EXPECT_EQ(laid.view.lineHeight, 11);
        EXPECT_EQ(laid.page.plotHeight[0], 34);
        // A fresh pass starts again from the document's font.
        ASSERT_EQ(laid.Layout(Screen()), 0);
        EXPECT_EQ(laid.measure.height, height);
        EXPECT_EQ(laid.view.depth, 0);
    }
}

// With a title, the top margin holds its lines (the empty first line counts): a one-line title
// gives 2 lines, top = 2 x 12 + 4 = 28. The first pass measures against no plot yet and lays the
// page out again when the count changes.
TEST(PlotLayout, TheTitleLinesMoveTheFirstGraphDown)
{
    Laid laid;
    laid.doc.waveforms.plots = {MakePlot(1)};
    CPlotLayoutRequest request = Screen();
    request.titleShown = true;
    request.title = "Run at Temperature=27 Case=3";
    ASSERT_EQ(laid.Layout(request), 0);
    EXPECT_EQ(laid.view.titleLines, 2);
    EXPECT_EQ(laid.Plot(0).plotArea[0].top, 28);
    ASSERT_EQ(laid.view.title.lines.size(), 1u);
    EXPECT_EQ(laid.view.title.lines[0].text, "Run at Temperature=27 Case=3");
    // The title spans the plot as laid out at last, and its strip ends at the plot's top.
    EXPECT_EQ(laid.view.title.area.left, 46);
    EXPECT_EQ(laid.view.title.area.right, 592);
    ExpectRect(laid.view.title.strip, 46, 0, 600, 28);
    // Suspended plot drawing counts one line; probe states draw none.
    request.titleSuspended = true;
    ASSERT_EQ(laid.Layout(request), 0);
    EXPECT_EQ(laid.view.titleLines, 1);
    EXPECT_EQ(laid.Plot(0).plotArea[0].top, 16);
    request.titleShown = false;
    ASSERT_EQ(laid.Layout(request), 0);
    EXPECT_EQ(laid.view.titleLines, 0);
}

// A thumbnail has no title and no label column: the graph fills the rectangle but for the
// 1 + 6 pixels under it; a polar first plot keeps 18 + 6 free at left and right and a line at the
// bottom. 200 x 100: A = 88, plot height 88 - 7 = 81, the chart from one line below the top.
TEST(PlotLayout, AThumbnailFillsItsRectangle)
{
    CPlotLayoutRequest request = Screen(200, 100);
    request.thumbnail = true;
    request.titleShown = true;
    request.title = "no title in a thumbnail";
    Laid rect;
    rect.doc.waveforms.plots = {MakePlot(1), MakePlot(2)};
    ASSERT_EQ(rect.Layout(request), 0);
    EXPECT_EQ(rect.view.titleLines, 0);
    EXPECT_EQ(rect.view.groups, 1);
    ExpectRect(rect.Plot(0).plotArea[0], 0, 0, 200, 93);
    ExpectRect(rect.Plot(1).plotArea[0], 0, 0, 200, 93);
    Laid polar;
    polar.doc.waveforms.plots = {MakePlot(1, kChartPolar)};
    ASSERT_EQ(polar.Layout(request), 0);
    ExpectRect(polar.Plot(0).plotArea[0], 24, 12, 176, 81);
    EXPECT_EQ(polar.Plot(0).paneLayout[0].centre.x, 100);
    EXPECT_EQ(polar.Plot(0).paneLayout[0].centre.y, 46);
    EXPECT_DOUBLE_EQ(polar.Plot(0).paneLayout[0].radius, 34.5);
}

// A graph of digital plots is drawn as logic lanes: the names stand in the left margin (46 - 40 =
// 6), each centred in its lane; 2 text lines, plot height 392 - 31 = 361, ten lanes of 36.1.
TEST(PlotLayout, LogicLanesPutTheirLabelsInTheMarginCentredInTheirLanes)
{
    Laid laid;
    laid.doc.waveforms.plots = {MakePlot(1), MakePlot(1)};
    for (CPlot& plot : laid.doc.waveforms.plots)
        plot.digital = true;
    ASSERT_EQ(laid.Layout(Screen()), 0);
    ExpectRect(laid.Plot(0).plotArea[0], 46, 4, 592, 365);
    EXPECT_EQ(laid.Plot(0).paneLayout[0].label.x, 6);
    EXPECT_EQ(laid.Plot(1).paneLayout[0].label.x, 6);
    // int(4 + (36.1 - 12) / 2) and int(4 + 36.1 + (36.1 - 12) / 2).
    EXPECT_EQ(laid.Plot(0).paneLayout[0].label.y, 16);
    EXPECT_EQ(laid.Plot(1).paneLayout[0].label.y, 52);
    // The X title one line and a pixel under the plot.
    EXPECT_EQ(laid.Plot(1).paneLayout[0].xTitle.y, 365 + 12 + 1);
    EXPECT_EQ(laid.measure.shrinks, 0);
}

// The outer value of a chart: the Y maximum of a polar chart, 1 for a Smith chart; the transforms
// scale the radius by it.
TEST(PlotLayout, ChartsScaleTheirRadiusByTheirOuterValue)
{
    for (const int chart : {kChartPolar, kChartSmith}) {
        SCOPED_TRACE(chart);
        Laid laid;
        laid.doc.waveforms.plots = {MakePlot(1, chart)};
        laid.Plot(0).maximum[kPlotY] = 4.0;
        ASSERT_EQ(laid.Layout(Screen()), 0);
        const CPlot& plot = laid.Plot(0);
        const double outer = chart == kChartPolar ? 4.0 : 1.0;
        EXPECT_EQ(plot.chartOuter, outer);
        const CPlotPaneLayout& layout = plot.paneLayout[0];
        EXPECT_DOUBLE_EQ(plot.ValueToPixelF(0, kPlotX, outer), layout.centre.x + layout.radius);
        EXPECT_DOUBLE_EQ(plot.ValueToPixelF(0, kPlotY, outer), layout.centre.y - layout.radius);
    }
}

// Every page of the window is laid out for the pane, each with its entry and its title.
TEST(PlotLayout, EveryPageOfTheWindowIsLaidOut)
{
    Laid laid;
    laid.doc.waveforms.plots = {MakePlot(1, kChartRectangular, 0), MakePlot(1, kChartRectangular, 1)};
    NumberPlotGroups(laid.doc.waveforms.plots);
    std::vector<CPlotPage> pages(2);
    CPlotLayoutRequest request = Screen();
    request.titleShown = true;
    request.page = 1;
    request.pane = 3;
    ASSERT_EQ(LayoutPages(laid.doc, pages, request, {"Main page", "Second page"}, laid.measure, laid.view), 0);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].effectivePercent[0], 100.0);
        EXPECT_EQ(laid.Plot(i).plotArea[3].top, 28);
        EXPECT_EQ(laid.Plot(i).plotArea[0].top, 0);
    }
    ASSERT_EQ(laid.view.title.lines.size(), 1u);
    EXPECT_EQ(laid.view.title.lines[0].text, "Second page");
}

// ---- the window title ----

TEST(PlotTitle, TemperatureBecomesTempAndNamesStayWithTheirValues)
{
    FixedMeasure measure;
    const struct {
        const char* name;
        const char* title;
        const char* date;
        int width;
        std::vector<std::string> lines;
        int align;   // of the first line
    } rows[] = {
        // 28 characters (168) do not fit 150; with "Temp" 21 (126) do, centred.
        {"shortened", "Run at Temperature=27 Case=3", "", 150, {"Run at Temp=27 Case=3"}, kTitleAlignCenter},
        {"fits", "Run at Temperature=27 Case=3", "", 200, {"Run at Temperature=27 Case=3"}, kTitleAlignCenter},
        // 10 characters a line: "Load= 1k" keeps its blank after "=", the value with its name.
        {"broken", "Temperature=27 Load= 1k Vin=5", "", 60, {"Temp=27", "Load= 1k", "Vin=5"}, kTitleAlignLeft},
        // Beside a date of 8 characters: 150 - 48 - 6 = 96 pixels; "Run at Temp=27" (84) fits, but
        // centred it would run into the date.
        {"beside the date", "Run at Temperature=27", "12/31/26", 150, {"Run at Temp=27"}, kTitleAlignLeft},
        {"after the date", "Run at Temperature=27 Case=3", "12/31/26", 150, {"Run at Temp=27", "Case=3"},
         kTitleAlignLeft},
        // A ":" ends a word; a first word too long for the line stays whole.
        {"colon", "Sweep:R1 Step:5", "", 60, {"Sweep:R1", "Step:5"}, kTitleAlignLeft},
        {"long word", "Supercalifragilistic x", "", 60, {"Supercalifragilistic", "x"}, kTitleAlignLeft},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CPlotTitleLayout title = BreakPlotTitle(row.title, row.date, 10, row.width, 0, measure);
        ASSERT_EQ(title.lines.size(), row.lines.size());
        EXPECT_EQ(title.lineCount, static_cast<int>(row.lines.size()) + 1);
        for (size_t i = 0; i < row.lines.size(); ++i) {
            EXPECT_EQ(title.lines[i].text, row.lines[i]);
            // The first title line starts one line + 0 + 4 below the top.
            EXPECT_EQ(title.lines[i].y, 16 + 12 * static_cast<int>(i));
        }
        EXPECT_EQ(title.lines[0].align, row.align);
        EXPECT_EQ(title.dateText, row.date);
    }
}

// ---- the border between two graphs ----

// Two graphs: 2 and 3 text lines, 5 in all; default height ceil((392 - (6 + 60)) / 2 - 2) = 161;
// shares 100 x 192 / 392 and the rest (208). Plots 4 .. 165 and 196 .. 353 (157 = 208 - 4 - 47);
// text space: 196 - 161 = 35 and 204 - 157 = 47.
TEST(PlotBorderDrag, TheBorderIsHitNearAPlotEdgeWithAGraphBeyondIt)
{
    Laid laid;
    laid.doc.waveforms.plots = {MakePlot(1), MakePlot(2)};
    ASSERT_EQ(laid.Layout(Screen()), 0);
    ExpectRect(laid.Plot(0).plotArea[0], 46, 4, 592, 165);
    ExpectRect(laid.Plot(1).plotArea[0], 46, 196, 592, 353);
    const struct {
        WinPoint point;
        bool hit;
        int group;
        bool top;
    } rows[] = {
        {{300, 168}, true, 0, false}, {{300, 162}, true, 0, false}, {{300, 169}, false, -1, false},
        {{300, 193}, true, 1, true},  {{300, 4}, false, -1, false},  {{300, 353}, false, -1, false},
        {{20, 165}, false, -1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.point.y);
        CGroupBorderDrag drag;
        EXPECT_EQ(drag.Hit(laid.doc.waveforms.plots, laid.page, 0, 0, 392, row.point), row.hit);
        EXPECT_EQ(drag.group, row.group);
        if (row.hit) {
            EXPECT_EQ(drag.top, row.top);
        }
    }
    CGroupBorderDrag drag;
    EXPECT_FALSE(drag.Hit(laid.doc.waveforms.plots, laid.page, 0, 0, 0, WinPoint{300, 165}));
}

TEST(PlotBorderDrag, AStepThatLeavesAPlotUnderFifteenPixelsIsRefused)
{
    Laid laid;
    laid.doc.waveforms.plots = {MakePlot(1), MakePlot(2)};
    ASSERT_EQ(laid.Layout(Screen()), 0);
    CGroupBorderDrag drag;
    ASSERT_TRUE(drag.Hit(laid.doc.waveforms.plots, laid.page, 0, 0, 392, WinPoint{300, 165}));
    const CPlotPage before = laid.page;
    // To 10: the first graph would be 100 x 192 / 392 - 100 x 155 / 392 percent, 37 pixels, 2
    // pixels of plot beside its 35 of text.
    EXPECT_FALSE(drag.Drag(laid.doc.waveforms.plots, laid.page, 0, 0, 392, 165, 10));
    // Far down: the second graph's percent would be negative.
    EXPECT_FALSE(drag.Drag(laid.doc.waveforms.plots, laid.page, 0, 0, 392, 165, 1000));
    for (int g = 0; g < 2; ++g) {
        EXPECT_EQ(laid.page.requestedPercent[g], before.requestedPercent[g]);
        EXPECT_EQ(laid.page.effectivePercent[g], before.effectivePercent[g]);
    }
    // To 100: 65 pixels move, 100 x 65 / 392 percent from the first graph to the second; both
    // become requested, and the next layout keeps them: the first graph 127 pixels high.
    ASSERT_TRUE(drag.Drag(laid.doc.waveforms.plots, laid.page, 0, 0, 392, 165, 100));
    EXPECT_NEAR(laid.page.requestedPercent[0], 100.0 * (192 - 65) / 392, 1e-9);
    EXPECT_NEAR(laid.page.requestedPercent[1], 100.0 * (200 + 65) / 392, 1e-9);
    ASSERT_EQ(laid.Layout(Screen()), 0);
    EXPECT_EQ(laid.page.plotHeight[0], 127 - 31);
    EXPECT_EQ(laid.Plot(1).plotArea[0].top, 4 + 127);
    // The top border of the second graph moves the other way round.
    ASSERT_TRUE(drag.Hit(laid.doc.waveforms.plots, laid.page, 0, 0, 392, WinPoint{300, 131}));
    EXPECT_TRUE(drag.top);
    ASSERT_TRUE(drag.Drag(laid.doc.waveforms.plots, laid.page, 0, 0, 392, 131, 170));
    EXPECT_NEAR(laid.page.requestedPercent[0], 100.0 * (127 + 39) / 392, 1e-9);
}

// Graphs of 10 and 90 percent: the first is 39.2 - 31 = 8 pixels high (4 .. 12), the second
// starts at 43. It may grow but not shrink.
TEST(PlotBorderDrag, AGraphUnderFifteenPixelsMayGrowButNotShrink)
{
    Laid laid;
    laid.doc.waveforms.plots = {MakePlot(1), MakePlot(2)};
    laid.page.requestedPercent[0] = 10;
    laid.page.requestedPercent[1] = 90;
    ASSERT_EQ(laid.Layout(Screen()), 0);
    ExpectRect(laid.Plot(0).plotArea[0], 46, 4, 592, 12);
    CGroupBorderDrag drag;
    ASSERT_TRUE(drag.Hit(laid.doc.waveforms.plots, laid.page, 0, 0, 392, WinPoint{300, 12}));
    EXPECT_FALSE(drag.top);
    EXPECT_FALSE(drag.Drag(laid.doc.waveforms.plots, laid.page, 0, 0, 392, 12, 11));
    EXPECT_EQ(laid.page.requestedPercent[0], 10.0);
    ASSERT_TRUE(drag.Drag(laid.doc.waveforms.plots, laid.page, 0, 0, 392, 12, 32));
    EXPECT_NEAR(laid.page.requestedPercent[0], 10 + 100.0 * 20 / 392, 1e-9);
    EXPECT_NEAR(laid.page.requestedPercent[1], 90 - 100.0 * 20 / 392, 1e-9);
}

} // namespace
