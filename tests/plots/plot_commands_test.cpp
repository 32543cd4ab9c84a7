// The window-free plot commands: the read-out text of a polar chart (two heading rows, the X and the
// value in both forms at each cursor, no X line) and of a digital lane (its two states only); Hide
// Waveform marks the row "Hide" and moves the current plot and the cursors off the hidden plot.
#include "plots/cursor_readouts.h"
#include "plots/g2d_doc.h"
#include "plots/plot_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace plot_commands_test {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

size_t Tabs(const std::string& line)
{
    return static_cast<size_t>(std::count(line.begin(), line.end(), '\t'));
}

CPlot FormattedPlot(const char* y, int group)
{
    CPlot plot;
    plot.yExpression = y;
    plot.xExpression = "F";
    plot.plotGroup = group;
    plot.lastPoint = 10;
    for (int axis = 0; axis < 2; ++axis) {
        plot.axisFormats.scale[axis].Set("3");
        plot.axisFormats.value[axis].Set("3");
        plot.axisFormats.numOut[axis].Set("6");
        // Written in the format's own style, without a scale prepared for a range.
        plot.axisFormats.scaleFactor[axis] = "None";
    }
    return plot;
}

TEST(PlotCommands, APolarChartWritesTwoHeadingRowsAndBothFormsAtEachCursor)
{
    CG2DDoc doc;
    CPlot polar = FormattedPlot("V(OUT)", 1);
    polar.chartType = kChartPolar;
    polar.cursors.leftY = 0.5;
    polar.cursors.rightY = 2.0;
    polar.cursors.requestedX[0] = 10.0;
    polar.cursors.requestedX[1] = 20.0;
    doc.waveforms.plots.push_back(polar);
    const std::vector<std::string> lines = Lines(CursorValuesText(doc));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "\tLeft Cursor\t\t\tRight Cursor\t\t");
    EXPECT_EQ(lines[1], "\tF\tComplex\tMag Ang\tF\tComplex\tMag Ang");
    // X, the value as re+im i and as magnitude and angle, at each cursor; no X line.
    EXPECT_EQ(lines[2].rfind("V(OUT)\t10.000\t500.000m+0.000i\t500.000m 0.000", 0), 0u) << lines[2];
    EXPECT_EQ(Tabs(lines[2]), 6u);
    EXPECT_EQ(lines[3], "");
}

// A graph of logic lanes has two heading rows: the X line's over its four cells, and "Left",
// "Right" over the lanes' two states. A graph that mixes a lane with an analog curve keeps the one
// row of the analog cells.
TEST(PlotCommands, ADigitalLaneShowsItsTwoStatesOnly)
{
    CG2DDoc doc;
    CPlot lane = FormattedPlot("D(Q)", 1);
    lane.xExpression = "T";
    lane.digital = true;
    lane.cursors.leftY = 0;   // state "0"
    lane.cursors.rightY = 3;  // state "1"
    lane.cursors.rightX = 1e-3;
    doc.waveforms.plots.push_back(lane);
    std::vector<std::string> lines = Lines(CursorValuesText(doc));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "\tLeft\tRight\tDelta\tSlope");
    EXPECT_EQ(lines[1], "\tLeft\tRight");
    EXPECT_EQ(lines[2], "D(Q)\t0\t1");
    // Its X line has the difference and the slope 1 as an analog curve's.
    EXPECT_EQ(Tabs(lines[3]), 4u);
    EXPECT_EQ(lines[3].substr(lines[3].rfind('\t')), "\t1.000");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(GroupDigitalState(doc.waveforms.plots, 0), 1);

    CPlot analog = FormattedPlot("V(A)", 1);
    analog.xExpression = "T";
    doc.waveforms.plots.push_back(analog);
    lines = Lines(CursorValuesText(doc));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "\tLeft\tRight\tDelta\tSlope");
    EXPECT_EQ(lines[1], "D(Q)\t0\t1");
    EXPECT_EQ(lines[2].substr(0, 5), "V(A)\t");
    EXPECT_EQ(GroupDigitalState(doc.waveforms.plots, 0), 2);
    EXPECT_EQ(GroupDigitalState(doc.waveforms.plots, 1), 2);
    doc.waveforms.plots[0].digital = false;
    EXPECT_EQ(GroupDigitalState(doc.waveforms.plots, 1), 0);
    EXPECT_EQ(GroupDigitalState(doc.waveforms.plots, 2), 0);
}

TEST(PlotCommands, HideWaveformMarksTheRowAndMovesTheCursorsOffThePlot)
{
    CG2DDoc doc;
    doc.waveforms.plots = {FormattedPlot("V(A)", 1), FormattedPlot("V(B)", 1)};
    doc.plotRows = {CLimitRow("T", "V(A)"), CLimitRow("T", "V(B)")};
    doc.plotRowLinks = {0, 1};
    doc.cursorState.currentPlot = 0;
    doc.cursorState.cursorPlot[0] = 0;
    doc.cursorState.cursorPlot[1] = 1;
    ASSERT_TRUE(HideWaveform(doc, 0));
    EXPECT_TRUE(doc.waveforms.plots[0].hidden);
    EXPECT_EQ(doc.plotRows[0].rowState, kRowStateSaveOnly);
    EXPECT_EQ(doc.plotRows[1].rowState, kRowStatePlotted);
    EXPECT_EQ(doc.cursorState.currentPlot, 1);
    EXPECT_EQ(doc.cursorState.cursorPlot[0], 1);
    EXPECT_EQ(doc.cursorState.cursorPlot[1], 1);
    // A hidden plot, or one that does not exist, is not hidden again.
    EXPECT_FALSE(HideWaveform(doc, 0));
    EXPECT_FALSE(HideWaveform(doc, 5));
    EXPECT_FALSE(HideWaveform(doc, -1));
    // The text leaves the hidden plot out.
    EXPECT_EQ(CursorValuesText(doc).find("V(A)"), std::string::npos);
}

} // namespace plot_commands_test
