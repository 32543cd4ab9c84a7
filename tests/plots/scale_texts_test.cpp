// The scale texts of a plot's axes (scale factor and scale units) and its Smith chart scale factor:
// how the Scales and Formats page gives them to the plots of a graph, how they are stored into the
// document and written back into the plot rows, how a plot takes the Smith factor from its row, and
// what the axis numbers and titles then show.
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "plots/run_plots.h"
#include "plots/scale_edits.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace scale_texts_test {

// A plot of a graph (page 0, the group given) over 0 .. 1 on both axes.
CPlot GraphPlot(int group)
{
    CPlot plot;
    plot.plotGroup = group;
    plot.xExpression = "T";
    plot.yExpression = "V(OUT)";
    for (int axis = kPlotX; axis <= kPlotY; ++axis) {
        plot.minimum[axis] = 0.0;
        plot.maximum[axis] = 1.0;
    }
    return plot;
}

// Plots 0 and 1 share graph 1; plot 2 is graph 2.
std::vector<CPlot> ThreePlots() { return {GraphPlot(1), GraphPlot(1), GraphPlot(2)}; }

std::string& Field(CPlot& plot, int axis, bool units)
{
    return units ? (axis == kPlotX ? plot.xUnit : plot.yUnit).unit : plot.axisFormats.scaleFactor[axis];
}

// A scale factor or units text of X goes to every plot of the graph; one of Y to the selected plot
// only; the other graph keeps its own.
TEST(ScaleTexts, AnXTextGoesToTheGraphAYTextToTheCurve)
{
    const struct {
        int axis;
        bool units;
        const char* text;
        bool neighbourTakes;
    } cases[] = {
        {kPlotX, false, "m", true},  {kPlotY, false, "m", false}, {kPlotX, true, "Secs", true},
        {kPlotY, true, "V", false},  {kPlotY, true, "\u00b0C", false}, {kPlotX, false, "Meg", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.units ? " units" : " factor") + (c.axis == kPlotX ? " X" : " Y"));
        std::vector<CPlot> plots = ThreePlots();
        const std::string before = Field(plots[1], c.axis, c.units);
        EXPECT_TRUE(ApplyScaleText(plots, 0, c.axis, c.units, c.text));
        EXPECT_EQ(Field(plots[0], c.axis, c.units), c.text);
        EXPECT_EQ(Field(plots[1], c.axis, c.units), c.neighbourTakes ? c.text : before);
        EXPECT_EQ(Field(plots[2], c.axis, c.units), before);
        // The other text of the axis is left alone.
        EXPECT_EQ(Field(plots[0], c.axis, !c.units), "Auto");
        // The same text again is no change.
        EXPECT_FALSE(ApplyScaleText(plots, 0, c.axis, c.units, c.text));
    }
}

TEST(ScaleTexts, ATypedUnitIsCutTo100Characters)
{
    std::vector<CPlot> plots = ThreePlots();
    EXPECT_TRUE(ApplyScaleText(plots, 2, kPlotY, true, std::string(130, 'u')));
    EXPECT_EQ(plots[2].yUnit.unit, std::string(100, 'u'));
}

// A Smith factor of 0 or below (or not a number) is refused and nothing changes; a good one goes to
// every plot of the graph.
TEST(ScaleTexts, TheSmithFactorIsRefusedAtZeroOrBelow)
{
    const struct {
        const char* text;
        double value;
        bool taken;
    } cases[] = {
        {"0", 0.0, false},
        {"-2", -2.0, false},
        {"nan", std::numeric_limits<double>::quiet_NaN(), false},
        {"50", 50.0, true},
        {"1m", 1e-3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<CPlot> plots = ThreePlots();
        EXPECT_EQ(ApplySmithScaleEdit(plots, 1, c.text, c.value), c.taken);
        for (size_t i : {0u, 1u}) {
            EXPECT_EQ(plots[i].smithScaleText, c.taken ? c.text : "1");
            EXPECT_DOUBLE_EQ(plots[i].smithScale, c.taken ? c.value : 1.0);
        }
        EXPECT_EQ(plots[2].smithScaleText, "1");
    }
}

// Evaluating the Smith factor text: a positive value is kept; 0, a negative value or a text that
// does not evaluate becomes "1" and 1.
TEST(ScaleTexts, EvaluatingTheSmithFactorResetsABadOneToOne)
{
    const struct {
        const char* text;
        const char* kept;
        double value;
    } cases[] = {
        {"50", "50", 50.0}, {"2.5k", "2.5k", 2500.0}, {"75/3", "75/3", 25.0},
        {"0", "1", 1.0},    {"-4", "1", 1.0},         {"2*(", "1", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CPlot plot;
        plot.smithScaleText = c.text;
        plot.smithScale = 7.0;
        plot.EvalSmithScale(nullptr);
        EXPECT_EQ(plot.smithScaleText, c.kept);
        EXPECT_DOUBLE_EQ(plot.smithScale, c.value);
    }
}

TEST(ScaleTexts, CommonFormatsCarryTheUnitsAndTheSmithFactor)
{
    std::vector<CPlot> plots = ThreePlots();
    plots[1].axisFormats.scaleFactor[kPlotY] = "u";
    plots[1].yUnit.unit = "Amps";
    plots[1].smithScaleText = "50";
    plots[1].smithScale = 50.0;
    UseCommonFormats(plots, 1);
    for (const CPlot& plot : plots) {
        EXPECT_EQ(plot.axisFormats.scaleFactor[kPlotY], "u");
        EXPECT_EQ(plot.yUnit.unit, "Amps");
        EXPECT_EQ(plot.smithScaleText, "50");
        EXPECT_DOUBLE_EQ(plot.smithScale, 50.0);
    }
}

// Storing the page's plots gives the document the units and the Smith factor (evaluated again: a
// bad one comes back as "1"), and the scale factor divides the axis numbers.
TEST(ScaleTexts, StoringTakesUnitsSmithFactorAndScaleFactor)
{
    std::vector<CPlot> document = {GraphPlot(1), GraphPlot(1)};
    std::vector<CPlot> edited = document;
    edited[0].yUnit.unit = "Volts";
    edited[0].xUnit.unit = "Secs";
    edited[0].axisFormats.scaleFactor[kPlotY] = "m";
    edited[0].smithScaleText = "25";
    edited[1].smithScaleText = "0";
    StoreScaleEdits(document, edited);
    EXPECT_EQ(document[0].yUnit.unit, "Volts");
    EXPECT_EQ(document[0].xUnit.unit, "Secs");
    EXPECT_EQ(document[0].smithScaleText, "25");
    EXPECT_DOUBLE_EQ(document[0].smithScale, 25.0);
    EXPECT_EQ(document[1].smithScaleText, "1");
    EXPECT_DOUBLE_EQ(document[1].smithScale, 1.0);
    // 0.6 on a milli axis reads 600 (to the format's digits), with the letter on request.
    char text[64];
    document[0].FormatAxisValue(text, sizeof text, kFormatScaleNumbers, kPlotY, 0.6, 0);
    EXPECT_EQ(std::stod(text), 600.0) << text;
    EXPECT_EQ(std::string(text).find('m'), std::string::npos) << text;
    document[0].FormatAxisValue(text, sizeof text, kFormatScaleNumbers, kPlotY, 0.6, kAxisValueWithSuffix);
    EXPECT_EQ(std::string(text).back(), 'm') << text;
}

// "None" prints the axis numbers of an engineering format plainly, without a scale suffix; the
// cursor values keep the format's own style.
TEST(ScaleTexts, NoneWritesTheScaleNumbersPlainly)
{
    CPlot plot = GraphPlot(1);
    plot.axisFormats.scaleFactor[kPlotY] = "None";
    for (CNumFormat* format : {plot.axisFormats.Get(kFormatScaleNumbers, kPlotY),
                               plot.axisFormats.Get(kFormatCursorValues, kPlotY)}) {
        ASSERT_NE(format, nullptr);
        format->Set("3");   // three digits, engineering
        format->PrepareScale(0.6);
    }
    const struct {
        double value;
        double shown;
    } cases[] = {{0.6, 0.6}, {0.025, 0.025}, {12000.0, 12000.0}, {-0.5, -0.5}};
    for (const auto& c : cases) {
        char text[64];
        plot.FormatAxisValue(text, sizeof text, kFormatScaleNumbers, kPlotY, c.value, kAxisValueWithSuffix);
        EXPECT_DOUBLE_EQ(std::stod(text), c.shown) << text;
        EXPECT_EQ(std::string(text).find_first_of("fpnumKMGT"), std::string::npos) << text;
    }
    char cursor[64];
    plot.FormatAxisValue(cursor, sizeof cursor, kFormatCursorValues, kPlotY, 0.6, 0);
    EXPECT_EQ(std::string(cursor).back(), 'm') << cursor;
}

// After OK the plot rows keep the Smith factor whether or not range edits are saved.
TEST(ScaleTexts, RowsKeepTheSmithFactor)
{
    for (bool saveRanges : {false, true}) {
        SCOPED_TRACE(saveRanges);
        CG2DDoc doc;
        doc.plotRows.resize(2);
        doc.waveforms.plots = {GraphPlot(1), GraphPlot(1)};
        doc.plotRowLinks = {1, -1};
        doc.saveRangeEdits = saveRanges ? 1 : 0;
        const std::vector<CPlot> opened = doc.waveforms.plots;
        doc.waveforms.plots[0].smithScaleText = "75";
        doc.waveforms.plots[1].smithScaleText = "3";
        WriteScaleChoicesToRows(doc, opened, 2);
        EXPECT_EQ(doc.plotRows[1].smithScaleFactor, "75");
        EXPECT_EQ(doc.plotRows[0].smithScaleFactor, "1");   // no plot of its own
    }
}

// A plot built from its row takes the row's Smith factor and evaluates it on the run, with the
// circuit's symbols.
struct SmithRow : ::testing::Test {
    testdoubles::MessageEnvironment env;
    CCTDoc circuit{kDocText};
    CG2DDoc doc;
    CThread& run = *circuit.GetThread();

    SmithRow()
    {
        doc.circuitDocument = &circuit;
        run.analysisDocument = &doc;
    }
};

TEST_F(SmithRow, APlotTakesItsRowsSmithFactor)
{
    const struct {
        const char* text;
        const char* kept;
        double value;
    } cases[] = {{"50", "50", 50.0}, {"100/2", "100/2", 50.0}, {"0", "1", 1.0}, {"-1", "1", 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CLimitRow row("F", "V(1)");
        row.plotGroup = "1";
        row.chartType = kChartSmith;
        row.smithScaleFactor = c.text;
        doc.plotRows.push_back(row);
        doc.waveforms.plots.emplace_back();
        doc.plotRowLinks.push_back(static_cast<int32_t>(doc.plotRows.size()) - 1);
        const int plot = static_cast<int>(doc.waveforms.plots.size()) - 1;
        ASSERT_EQ(SetPlotFromRow(doc, &run, plot, true, 0, nullptr), kStatusOk);
        EXPECT_EQ(doc.waveforms.plots.back().smithScaleText, c.kept);
        EXPECT_DOUBLE_EQ(doc.waveforms.plots.back().smithScale, c.value);
    }
}

} // namespace scale_texts_test
