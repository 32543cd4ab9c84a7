// The waveform value tables of the numeric output: rows at evenly spaced X read from stored
// curves, column headers with unit texts, the four layouts, and the range texts.
#include "results/value_tables.h"

#include "support/text_file.h"

#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

uint64_t PlentyOfTableMemory() { return uint64_t{1} << 40; }

// One transient branch stored at t = 0, 0.4, 1, 1.6, 2: V(1) = 2t (printed with T) and
// I(R1) = t², printed under its alias.
class WaveformTables : public ::testing::Test {
protected:
    testdoubles::MessageEnvironment messages;
    AvailableMemoryProbe oldProbe = SetAvailableMemoryProbe(&PlentyOfTableMemory);
    CPlottedData data{"graph11.tmp"};
    CWaveformTableSettings settings;
    CWaveformTableRun run;
    std::string report;
    CTextFile stream;

    void SetUp() override
    {
        CPlot voltage;
        voltage.xMark = 'T';
        voltage.xExpression = "T";
        voltage.yExpression = "V(1)";
        voltage.xPrint = voltage.yPrint = true;
        voltage.xFormat = {3, 'F'};
        voltage.yFormat = {3, 'F'};
        voltage.xUnit.unitMask = 2048;
        voltage.yUnit.unitMask = 1;
        voltage.orderNumber = 1;
        CPlot current = voltage;
        current.yExpression = "I( R1 )";
        current.alias = "";
        current.xPrint = false;
        current.yUnit.unitMask = 2;
        current.orderNumber = 2;
        data.plots = {voltage, current};

        CRunSizing sizing;
        ASSERT_EQ(data.AllocGraphArrays(0, 0, sizing), 0);
        data.store.InitPages();
        data.BeginBranch(nullptr);
        for (double t : {0.0, 0.4, 1.0, 1.6, 2.0}) {
            const double v[2] = {t, 2 * t};
            const double i[2] = {t, t * t};
            ASSERT_EQ(data.AddPoint(nullptr, 0, v, 2), 0);
            ASSERT_EQ(data.AddPoint(nullptr, 1, i, 2), 0);
        }
        data.EndBranch(nullptr, CBranchContext());

        settings.delimiter = ',';
        run.analysisKind = kAnalysisTransient;
        run.rangeStart = 0.0;
        run.rangeEnd = 2.0;
        run.caseIndex = 0;
        ASSERT_EQ(stream.OpenString(&report), 0);
        run.stream = &stream;
    }
    void TearDown() override { SetAvailableMemoryProbe(oldProbe); }

    std::string Print(int rows)
    {
        CWaveformTables tables(data, settings, run);
        tables.PrintWaveformValues(rows, rows);
        stream.Close();
        return report;
    }
};

TEST_F(WaveformTables, HorizontalTableInterpolatesAtEvenlySpacedX)
{
    const std::string expected =
        "Waveform Values\n"
        "===============\n"
        "       T,  V(1), I(R1)\n"
        "  (Secs),   (V),   (A)\n"
        "   0.000, 0.000, 0.000\n"
        "   0.500, 1.000, 0.300\n"
        "   1.000, 2.000, 1.000\n"
        "   1.500, 3.000, 2.300\n"
        "   2.000, 4.000, 4.000\n"
        "\n";
    EXPECT_EQ(Print(5), expected);
}

TEST_F(WaveformTables, VerticalLayouts)
{
    struct Case {
        int layout;
        const char* expected;
    };
    const Case cases[] = {
        {kTableVertical,
         "Waveform Values\n===============\n"
         "       T\n  (Secs)\n   0.000\n   1.000\n   2.000\n\n"
         "    V(1)\n     (V)\n   0.000\n   2.000\n   4.000\n\n"
         "   I(R1)\n     (A)\n   0.000\n   1.000\n   4.000\n\n"},
        {kTableVerticalAlternate,
         "Waveform Values\n===============\n"
         "       T\n  (Secs)\n   0.000\n   1.000\n   2.000\n\n"
         "    V(1)\n     (V)\n   0.000\n   2.000\n   4.000\n\n"
         "   I(R1)\n     (A)\n   0.000\n   1.000\n   4.000\n\n"},
        {kTableVerticalPairs,
         "Waveform Values\n===============\n"
         "       T,  V(1)\n  (Secs),   (V)\n   0.000, 0.000\n   1.000, 2.000\n   2.000, 4.000\n\n"
         "   I(R1)\n     (A)\n   0.000\n   1.000\n   4.000\n\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        report.clear();
        settings.tableLayout = c.layout;
        EXPECT_EQ(Print(3), c.expected) << c.layout;
    }
}

TEST_F(WaveformTables, AliasLeadingEmptyRowsAndPrintRange)
{
    data.plots[1].alias = "IR1";
    data.plots[1].leadingEmptyRows = 1;
    settings.beginPrintingAt = "1.5";
    settings.endPrintingAt = "0.5";   // the two limits are put in order
    const std::string expected =
        "Waveform Values\n"
        "===============\n"
        "       T,  V(1),   IR1\n"
        "  (Secs),   (V),   (A)\n"
        "   0.500, 1.000,    NA\n"
        "   1.000, 2.000, 1.000\n"
        "   1.500, 3.000, 2.300\n"
        "\n";
    EXPECT_EQ(Print(3), expected);
}

TEST_F(WaveformTables, ARangeTextThatDoesNotEvaluateReplacesTheTable)
{
    settings.beginPrintingAt = "1+";
    const std::string text = Print(3);
    const std::string head = "Waveform Values\n===============\n"
                             "       T,  V(1), I(R1)\n  (Secs),   (V),   (A)\nLow Range ";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_EQ(text.find("0.000"), std::string::npos) << text;
    // The line carries the evaluator's message with its caption word.
    EXPECT_EQ(text.compare(head.size(), 7, "Error: "), 0) << text;
}

TEST_F(WaveformTables, NothingWithoutPrintedValuesOrWhenSwitchedOff)
{
    settings.includeWaveformValues = false;
    EXPECT_EQ(Print(3), "");
}

// An AC branch at F = 1, 10, 100, 1000 with Y = log10(F): the stepping follows the stored
// frequency ratio and interpolates in log X.
class AcWaveformTables : public ::testing::Test {
protected:
    testdoubles::MessageEnvironment messages;
    AvailableMemoryProbe oldProbe = SetAvailableMemoryProbe(&PlentyOfTableMemory);
    CPlottedData data{"graph11.tmp"};
    CWaveformTableSettings settings;
    CWaveformTableRun run;
    std::string report;
    CTextFile stream;

    void SetUp() override
    {
        CPlot gain;
        gain.xExpression = "F";
        gain.yExpression = "G";
        gain.xPrint = gain.yPrint = true;
        gain.xFormat = {2, 'F'};
        gain.yFormat = {3, 'F'};
        gain.xUnit.unit = "None";
        gain.yUnit.unit = "None";
        gain.linearX = false;
        data.plots = {gain};
        CRunSizing sizing;
        sizing.analysisKind = kAnalysisAc;
        ASSERT_EQ(data.AllocGraphArrays(0, 0, sizing), 0);
        data.store.InitPages();
        data.BeginBranch(nullptr);
        for (double f : {1.0, 10.0, 100.0, 1000.0}) {
            const double values[2] = {f, std::log10(f)};
            ASSERT_EQ(data.AddPoint(nullptr, 0, values, 2), 0);
        }
        data.EndBranch(nullptr, CBranchContext());
        settings.includeWaveformHeaders = false;
        settings.delimiter = ',';
        run.analysisKind = kAnalysisAc;
        run.rangeStart = 1.0;
        run.rangeEnd = 1000.0;
        ASSERT_EQ(stream.OpenString(&report), 0);
        run.stream = &stream;
    }
    void TearDown() override { SetAvailableMemoryProbe(oldProbe); }

    std::string Print(int rows)
    {
        CWaveformTables tables(data, settings, run);
        tables.PrintWaveformValues(rows, rows);
        stream.Close();
        return report;
    }
};

TEST_F(AcWaveformTables, LogarithmicSteppingInterpolatesInLogX)
{
    run.frequencyMethod = 2;
    settings.beginPrintingAt = "3.1622776601683795";   // half a decade in
    EXPECT_EQ(Print(3), "     3.16, 0.500\n    31.62, 1.500\n   316.23, 2.500\n\n");
}

TEST_F(AcWaveformTables, AListOfFrequenciesPrintsTheStoredPoints)
{
    run.frequencyMethod = 3;
    EXPECT_EQ(Print(2), "      1.00, 0.000\n     10.00, 1.000\n    100.00, 2.000\n   1000.00, 3.000\n\n");
}

TEST(TableLayout, SettingsKeywords)
{
    struct Case {
        const char* text;
        int layout;
    };
    const Case cases[] = {
        {"Vertical", kTableVertical},
        {"\"vertical x,y alternate\"", kTableVerticalAlternate},
        {"VERTICAL X,Y PAIRS", kTableVerticalPairs},
        {"Horizontal", kTableHorizontal},
        {"\"Vertical", kTableHorizontal},
        {"", kTableHorizontal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseTableLayout(c.text), c.layout) << c.text;
    EXPECT_STREQ(TableLayoutListText(kTableHorizontal), "Horizontal");
}

TEST(DcHeaders, SweptNames)
{
    EXPECT_EQ(DcSweptHeaderName(kDcSweepParam, "PARAM  RLOAD "), "RLOAD");
    EXPECT_EQ(DcSweptHeaderName(kDcSweepParam, "param Gain"), "Gain");
    EXPECT_EQ(DcSweptHeaderName(kDcSweepModelParameter, "QN BF"), "BF");
    EXPECT_EQ(DcSweptHeaderName(kDcSweepModelParameter, "QN"), "");
    EXPECT_EQ(DcSweptHeaderName(4, "V1"), "");
}

TEST(UnitTexts, TableScaleAndChoices)
{
    EXPECT_EQ(FindUnitIndex(1, 0), 0);
    EXPECT_EQ(FindUnitIndex(131072, 0), 17);
    EXPECT_EQ(FindUnitIndex(0, 32768), 22);
    EXPECT_EQ(FindUnitIndex(3, 0), -1);

    CPlot plot;
    plot.yUnit.unitMask = 64;
    EXPECT_EQ(GetUnitText(plot, kPlotY), "Ohms");
    plot.yUnit.scale = "Auto";
    plot.yUnit.autoScaleLetter = 'M';
    EXPECT_EQ(GetUnitText(plot, kPlotY), "MEGOhms");
    plot.yUnit.autoUnitText = "V/us";
    EXPECT_EQ(GetUnitText(plot, kPlotY), "MEGV/us");
    plot.yUnit.unit = "None";
    EXPECT_EQ(GetUnitText(plot, kPlotY), "MEG");
    plot.digital = true;   // a digital plot's Y column has no scale
    plot.yUnit.unit = "Levels";
    EXPECT_EQ(GetUnitText(plot, kPlotY), "Levels");
    plot.linearY = false;
    EXPECT_EQ(FormatAxisValue(plot, 1e-50, kPlotY), "-INF");
}

} // namespace
