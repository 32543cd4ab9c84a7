// The measurement set of a 2D analysis document: cells evaluated on curves stored by hand and
// checked against hand values (an RC step's rise time, a sine's peak), the per-case cache, the
// defaults of each analysis kind, the reshaping of the matrix, and the circuit file's
// "Measurements" section read, stored unchanged byte for byte, and changed.
#include "plots/measurements_data.h"

#include "../common/cirfile_fixtures.h"
#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/analysis_sections.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "plots/measure_workbook.h"
#include "plots/measurements_section.h"
#include "plots/performance_functions.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace measurements_data_test {

// One curve stored by hand: y(t) at t = 0, 5 us ... 5 ms.
struct Curve {
    CG2DDoc doc;
    explicit Curve(const char* expression, const std::function<double(double)>& y)
    {
        CPlot plot;
        plot.yExpression = expression;
        doc.waveforms.plots.push_back(plot);
        doc.steppingCount = 1;
        doc.runSizing.steppingCases = 1;
        EXPECT_EQ(doc.AllocGraphArrays(0, 0), 0);
        doc.waveforms.store.InitPages();
        CPlottedData& data = doc.waveforms;
        data.BeginBranch(nullptr);
        for (int i = 0; i <= 1000; ++i) {
            const double t = i * 5e-6;
            const double point[2] = {t, y(t)};
            EXPECT_EQ(data.AddPoint(nullptr, 0, point, 2), 0);
        }
        data.EndBranch(nullptr, CBranchContext{});
    }
};

double RcStep(double t)
{
    return 1.0 - std::exp(-t / 1e-3);
}

double Sine(double t)
{
    return 2.0 * std::sin(2.0 * M_PI * 1e3 * t);
}

CMeasurementsData OneCell(const char* function, const char* waveform, const char* arguments)
{
    CMeasurementsData set;
    set.format.Set("5");
    set.functions = {function};
    set.waveforms = {{waveform, 100}};
    set.SetDimensions(1, 1);
    set.SetCellText(0, 0, arguments);
    return set;
}

// The RC step's 10 % to 90 % rise time is ln 9 ms; the 1 kHz sine of amplitude 2 peaks at 2 (its
// points fall on the peak), its period is 1 ms, its average over whole periods 0.
TEST(MeasurementsData, CellsAgreeWithHandValues)
{
    Curve rc("V(OUT)", RcStep);
    Curve sine("V(SIN)", Sine);
    const struct {
        Curve* curve;
        const char* function;
        const char* arguments;
        double expected;
        double tolerance;
    } cases[] = {
        {&rc, "Rise_Time", "1,1,0.1,0.9", std::log(9.0) * 1e-3, 1e-7},
        {&rc, "High_Y", "1", 1.0 - std::exp(-5.0), 1e-12},
        {&rc, "X_Level", "1,1,0.5", std::log(2.0) * 1e-3, 1e-7},
        {&sine, "Peak_Y", "1,1", 2.0, 1e-12},
        {&sine, "High_Y", "1", 2.0, 1e-12},
        {&sine, "Period", "1,1", 1e-3, 1e-8},
        {&sine, "Low_Y", "1", -2.0, 1e-12},
    };
    for (const auto& c : cases) {
        const std::string& waveform = c.curve->doc.waveforms.plots.front().yExpression;
        CMeasurementsData set = OneCell(c.function, waveform.c_str(), c.arguments);
        std::string text;
        bool failed = true;
        const double value = set.PerformanceValue(c.curve->doc, text, 0, 0, 0, failed);
        EXPECT_FALSE(failed) << c.function << ": " << text;
        EXPECT_NEAR(value, c.expected, c.tolerance) << c.function;
        EXPECT_EQ(set.cells[0][0].statuses.at(0), kCellComputed) << c.function;
        char shown[64];
        set.format.Format(shown, sizeof shown, value, 0, 0);
        std::string trimmed = shown;
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        EXPECT_EQ(text, trimmed) << c.function;
    }
}

// The call names a plotted waveform by its plot; the tool tip's form keeps the expression; a
// disabled cell makes no call unless asked to; the margins take the waveform alone.
TEST(MeasurementsData, CallTexts)
{
    Curve rc("V(OUT)", RcStep);
    CMeasurementsData set = OneCell("Rise_Time", "V(OUT)", "1,1,0.1,0.9");
    set.functions.push_back("Phase_Margin");
    set.functions.push_back("High_Y");
    set.SetDimensions(3, 1);
    set.SetCellText(2, 0, ";1");
    std::string call;
    ASSERT_TRUE(set.BuildCallText(call, 0, 0, false, &rc.doc));
    EXPECT_EQ(call, "Rise_Time(WaveIndex[0],1,1,0.1,0.9)");
    ASSERT_TRUE(set.BuildCallText(call, 0, 0, false, nullptr));
    EXPECT_EQ(call, "Rise_Time(V(OUT),1,1,0.1,0.9)");
    ASSERT_TRUE(set.BuildCallText(call, 1, 0, false, nullptr));
    EXPECT_EQ(call, "Phase_Margin(V(OUT))");
    call = "unchanged";
    EXPECT_FALSE(set.BuildCallText(call, 2, 0, false, nullptr));
    EXPECT_EQ(call, "unchanged");
    ASSERT_TRUE(set.BuildCallText(call, 2, 0, true, nullptr));
    EXPECT_EQ(call, "High_Y(V(OUT),1)");
    EXPECT_FALSE(set.BuildCallText(call, 5, 0, true, nullptr));

    // The disabled cell shows nothing and is not evaluated.
    std::string text = "x";
    bool failed = true;
    EXPECT_EQ(set.PerformanceValue(rc.doc, text, 0, 2, 0, failed), 0.0);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(set.cells[2][0].statuses.at(0), kCellNothing);
}

// A function that finds nothing (the RC step never falls) shows what the evaluator says when it is
// computed, marks the case failed, and shows the same text on later reads of that case without
// computing it again (a second file of the run says why as the first did). A call the
// compiler refuses is computed again at every read. A cached value is read without computing.
TEST(MeasurementsData, FailedCellsAndTheCache)
{
    Curve rc("V(OUT)", RcStep);
    CMeasurementsData set = OneCell("Fall_Time", "V(OUT)", "1,1,0.1,0.9");
    std::string text;
    bool failed = false;
    EXPECT_EQ(set.PerformanceValue(rc.doc, text, 0, 0, 0, failed), 0.0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(text, "Not found");
    EXPECT_EQ(set.cells[0][0].statuses.at(0), kCellFailed);
    text = "x";
    set.cells[0][0].failures.at(0) = "kept";   // read from the cell, not computed again
    EXPECT_EQ(set.PerformanceValue(rc.doc, text, 0, 0, 0, failed), 0.0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(set.cells[0][0].statuses.at(0), kCellFailed);

    CMeasurementsData refused = OneCell("Rise_Time", "V(OUT)", "1,1,0.1,");
    EXPECT_EQ(refused.PerformanceValue(rc.doc, text, 0, 0, 0, failed), 0.0);
    EXPECT_TRUE(failed);
    EXPECT_EQ(text, "Not enough parameters found in function 'RISE_TIME'.");
    EXPECT_EQ(refused.cells[0][0].statuses.at(0), kCellCompileError);
    text.clear();
    refused.PerformanceValue(rc.doc, text, 0, 0, 0, failed);   // computed again: the text again
    EXPECT_EQ(text, "Not enough parameters found in function 'RISE_TIME'.");

    CMeasurementsData good = OneCell("High_Y", "V(OUT)", "1");
    good.PerformanceValue(rc.doc, text, 0, 0, 0, failed);
    good.cells[0][0].values[0] = 42.0;   // a second read uses the cache
    EXPECT_EQ(good.PerformanceValue(rc.doc, text, 0, 0, 0, failed), 42.0);
    EXPECT_EQ(text, "42.00000");
    MarkMeasurementsStale(good);
    EXPECT_NEAR(good.PerformanceValue(rc.doc, text, 0, 0, 0, failed), 1.0 - std::exp(-5.0), 1e-12);
    // Changing a cell's arguments computes it again.
    good.SetCellText(0, 0, ";1");
    EXPECT_EQ(good.cells[0][0].statuses.at(0), kCellStale);
}

// The defaults of each analysis kind, with each cell's default arguments for its plot.
TEST(MeasurementsData, DefaultsOfTheAnalysisKinds)
{
    Curve rc("V(OUT)", RcStep);
    const struct {
        int kind;
        std::vector<std::string> functions;
    } cases[] = {
        {0, {"Average", "RMS", "High_Y", "Low_Y", "Width", "Frequency", "Period", "Valley_Y", "Rise_Time", "Fall_Time"}},
        {1, {"High_Y", "Low_Y", "PP"}},
        {2, {"High_Y", "Low_Y", "Average", "PP"}},
        {5, {"Phase_Margin", "Gain_Margin"}},
    };
    for (const auto& c : cases) {
        rc.doc.analysisKind = c.kind;
        CMeasurementsData set;
        SetDefaultMeasurements(rc.doc, &set, set.functions, set.waveforms);
        EXPECT_EQ(set.functions, c.functions) << c.kind;
        ASSERT_EQ(set.waveforms.size(), 1u);
        EXPECT_EQ(set.waveforms[0].text, c.kind == 5 ? "dB(LoopGain)" : "V(OUT)");
        EXPECT_EQ(set.Rows(), static_cast<int>(c.functions.size()));
        EXPECT_EQ(set.Columns(), 1);
        if (c.kind == 5) {
            EXPECT_EQ(set.cells[0][0].text, "");
            std::string call;
            ASSERT_TRUE(set.BuildCallText(call, 0, 0, false, nullptr));
            EXPECT_EQ(call, "Phase_Margin(dB(LoopGain))");
        }
        if (c.kind == 0) {
            EXPECT_EQ(set.cells[2][0].text, "1");   // High_Y
            EXPECT_EQ(set.cells[0][0].text, "1,TSTART,TMAX");   // Average over the run
            // Rise_Time: the condition, N and the levels at 20 % and 80 % of the curve's range.
            EXPECT_EQ(set.cells[8][0].text.rfind("1,1,", 0), 0u) << set.cells[8][0].text;
        }
    }
}

// Deleting a function removes its row; a row that does not exist changes nothing.
TEST(MeasurementsData, DeletingAFunction)
{
    CMeasurementsData set;
    set.functions = {"High_Y", "Phase_Margin"};
    set.waveforms = {{"V(OUT)", 100}};
    set.SetDimensions(2, 1);
    set.SetCellText(0, 0, "1");
    set.DeleteFunction(0);
    EXPECT_EQ(set.functions, std::vector<std::string>{"Phase_Margin"});
    ASSERT_EQ(set.Rows(), 1);
    EXPECT_EQ(set.cells[0][0].text, "");
    set.DeleteFunction(7);
    EXPECT_EQ(set.Rows(), 1);
    set.SetCellText(5, 0, "1");
    EXPECT_EQ(set.cells[0][0].text, "");
}

// A disabled High_Y and a Rise_Time on one waveform.
CMeasurementsData HighAndRise(const char* waveform, int width, const char* riseArguments)
{
    CMeasurementsData set;
    set.functions = {"High_Y", "Rise_Time"};
    set.waveforms = {{waveform, width}};
    set.SetDimensions(2, 1);
    set.SetCellText(0, 0, ";1");
    set.SetCellText(1, 0, riseArguments);
    return set;
}

// The Measurement Settings dialog's choice: a cell whose row and column both existed keeps its
// arguments wherever they moved; a new row on a plotted waveform gets its function's defaults for
// that plot; a waveform that no plot shows leaves its cells empty (not the arguments of whatever
// cell stood there); an old index outside the matrix counts as new; after Default every cell is
// given defaults; every cell gets its stale cases.
TEST(MeasurementsData, SettingsChoiceRebuildsTheMatrix)
{
    Curve rc("V(OUT)", RcStep);
    const std::string riseDefaults = DefaultPerformanceArguments(rc.doc, kPerfRiseTime, 0);
    ASSERT_EQ(riseDefaults.rfind("1,1,", 0), 0u) << riseDefaults;
    ASSERT_NE(riseDefaults, "1,1,0.1,0.9");
    auto before = [] { return HighAndRise("V(OUT)", 140, "1,1,0.1,0.9"); };
    const struct {
        bool useDefaults;
        std::vector<int> rowMap;
        std::vector<std::vector<std::string>> texts;   // [row][column]: V(X), V(OUT)
    } cases[] = {
        {false, {1, -1, 0, 7}, {{"", "1,1,0.1,0.9"}, {"", "1"}, {"", ";1"}, {"", riseDefaults}}},
        {true, {1, -1, 0, 7}, {{"", riseDefaults}, {"", "1"}, {"", "1"}, {"", riseDefaults}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.useDefaults);
        CMeasurementsData set = before();
        CMeasurementChoice choice;
        choice.functions = {"Rise_Time", "Low_Y", "High_Y", "Rise_Time"};
        choice.waveforms = {{"V(X)", 100}, {"V(OUT)", 140}};
        choice.rowMap = c.rowMap;
        choice.columnMap = {-1, 0};
        choice.useDefaults = c.useDefaults;
        ApplyMeasurementChoice(rc.doc, set, choice);
        EXPECT_EQ(set.functions, choice.functions);
        ASSERT_EQ(set.waveforms.size(), 2u);
        EXPECT_EQ(set.waveforms[1].width, 140);
        ASSERT_EQ(set.Rows(), 4);
        ASSERT_EQ(set.Columns(), 2);
        for (size_t r = 0; r < 4; ++r)
            for (size_t k = 0; k < 2; ++k) {
                EXPECT_EQ(set.cells[r][k].text, c.texts[r][k]) << r << "," << k;
                EXPECT_EQ(set.cells[r][k].statuses, std::vector<uint8_t>{kCellStale});
            }
    }
    // The kept rise time is computed with its own levels: RC ln 9.
    CMeasurementsData set = before();
    CMeasurementChoice choice;
    choice.functions = {"Rise_Time"};
    choice.waveforms = {{"V(OUT)", 100}};
    choice.rowMap = {1};
    choice.columnMap = {0};
    ApplyMeasurementChoice(rc.doc, set, choice);
    std::string text;
    bool failed = true;
    EXPECT_NEAR(set.PerformanceValue(rc.doc, text, 0, 0, 0, failed), std::log(9.0) * 1e-3, 1e-7);
    EXPECT_FALSE(failed) << text;
}

// A plot dropped on the bar becomes the column at the place of the drop (held to the table), its
// cells given their functions' defaults for it; a plot that is a column already, or none, changes
// nothing.
TEST(MeasurementsData, InsertingAPlotAsAColumn)
{
    Curve rc("V(OUT)", RcStep);
    const struct {
        int position;
        size_t at;
    } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {9, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        CMeasurementsData set = HighAndRise("V(A)", 120, "1,1,0.3,0.7");
        ASSERT_TRUE(set.InsertWaveform(rc.doc, c.position, 0));
        ASSERT_EQ(set.waveforms.size(), 2u);
        EXPECT_EQ(set.waveforms[c.at].text, "V(OUT)");
        EXPECT_EQ(set.waveforms[c.at].width, 100);
        EXPECT_EQ(set.waveforms[1 - c.at].width, 120);
        ASSERT_EQ(set.Columns(), 2);
        EXPECT_EQ(set.cells[0][c.at].text, "1");
        EXPECT_EQ(set.cells[1][c.at].text, DefaultPerformanceArguments(rc.doc, kPerfRiseTime, 0));
        EXPECT_EQ(set.cells[0][1 - c.at].text, ";1");
        EXPECT_EQ(set.cells[1][1 - c.at].text, "1,1,0.3,0.7");
        EXPECT_EQ(set.cells[1][1 - c.at].statuses, std::vector<uint8_t>{kCellStale});
        // Once more, or a plot that does not exist: nothing changes.
        EXPECT_FALSE(set.InsertWaveform(rc.doc, 0, 0));
        EXPECT_FALSE(set.InsertWaveform(rc.doc, 0, 1));
        EXPECT_FALSE(set.InsertWaveform(rc.doc, 0, -1));
        EXPECT_EQ(set.waveforms.size(), 2u);
        EXPECT_EQ(set.Columns(), 2);
    }
}

// A table as text: the columns as wide as their longest text, names and headers left- and values
// right-aligned, set apart by the delimiter, an empty line after the case; a failed cell writes
// its text, a disabled one an empty field.
TEST(MeasurementsData, TableText)
{
    Curve rc("V(OUT)", RcStep);
    CMeasurementsData& set = MeasurementsOf(rc.doc);
    set.format.Set("3");
    set.functions = {"Rise_Time", "High_Y", "Fall_Time", "PP"};
    set.waveforms = {{"V(OUT)", 100}};
    set.SetDimensions(4, 1);
    set.SetCellText(0, 0, "1,1,0.1,0.9");
    set.SetCellText(1, 0, "1");
    set.SetCellText(2, 0, "1,1,0.1,0.9");
    set.SetCellText(3, 0, ";1,0,0");
    auto shown = [&](double value) {
        char text[64];
        set.format.Format(text, sizeof text, value, 0, 0);
        std::string out = text;
        out.erase(0, out.find_first_not_of(' '));
        return out;
    };
    const std::string rise = shown(std::log(9.0) * 1e-3);
    const std::string high = shown(1.0 - std::exp(-5.0));
    const size_t width = std::max({std::string("Not found").size(), rise.size(), high.size()});
    auto right = [&](const std::string& text) { return std::string(width - text.size(), ' ') + text; };
    const std::string expected = "Function ;V(OUT)" + std::string(width - 6, ' ') + "\n" +
                                 "Rise_Time;" + right(rise) + "\n" +
                                 "High_Y   ;" + right(high) + "\n" +
                                 "Fall_Time;" + right("Not found") + "\n" +
                                 "PP       ;" + right("") + "\n\n";
    EXPECT_EQ(MeasurementTableText(rc.doc, 0, ';', -1, true), expected);
}

// ---- the circuit file's section ----

constexpr char kSection[] =
    "[Measurements]\n"
    "Analysis=Transient\n"
    "ShowBar=True\n"
    "MRUDockID=59420\n"
    "Floating=False\n"
    "LocalOffset=False\n"
    "Rect=10,20,310,220\n"
    "Horz=300,150\n"
    "Vert=-1,-1\n"
    "Float=-1,-1\n"
    "Format=4\n"
    "FunctionWidth=90\n"
    "MeasureNameWidth=100\n"
    "MeasureValueWidth=100\n"
    "LastTab=0\n"
    "TextDelim=9\n"
    "GeneratePerformanceExcel=False\n"
    "GeneratePerformanceTex=True\n"
    "GenerateMeasureExcel=False\n"
    "GenerateMeasureText=False\n"
    "AutoMeasure=False\n"
    "PerformanceFileName=\"rc_Performance.txt\"\n"
    "MeasureFileName\n"
    "Waveform[0]=V(OUT)\n"
    "Width[0]=120\n"
    "Waveform[1]=V(IN)\n"
    "Width[1]=100\n"
    "PF[0]=Rise_Time\n"
    "params[0]=1,1,0.1,0.9\n"
    "params[1]=;1,1,0.1,0.9\n"
    "PF[1]=High_Y\n"
    "params[0]=1\n"
    "params[1]=1\n";

std::string CircuitText(const std::string& sections)
{
    return Crlf("[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n[Transient]\nWindowID=1\n\n" + sections);
}

void Open(CCTDoc& doc, const std::string& path)
{
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
    ASSERT_EQ(doc.CreateAnalysisDocs(), kStatusOk);
}

// Read into the transient set; saved again unchanged the file keeps its bytes; a changed setting
// is written and read back.
TEST(MeasurementsSection, ReadStoredUnchangedAndChanged)
{
    testdoubles::MessageEnvironment env;
    TempDir dir;
    const std::string path = dir / "rc.cir";
    WriteBytes(path, CircuitText(kSection));
    std::string saved;
    {
        CCTDoc doc(kDocSchematic);
        Open(doc, path);
        ASSERT_NE(doc.AnalysisDoc(0), nullptr);
        CMeasurementsData& set = MeasurementsOf(*doc.AnalysisDoc(0));
        EXPECT_TRUE(set.showBar);
        EXPECT_FALSE(set.placement.floating);
        EXPECT_EQ(set.placement.dockId, 59420);
        EXPECT_EQ(set.placement.rect[2], 310);
        EXPECT_EQ(set.horz, (CMeasurementBarSize{300, 150}));
        EXPECT_STREQ(set.format.text, "4");
        EXPECT_EQ(set.functionWidth, 90);
        EXPECT_EQ(set.textDelim, 9);
        EXPECT_TRUE(set.generatePerformanceText);
        EXPECT_EQ(set.performanceFileName, "rc_Performance.txt");
        EXPECT_EQ(set.measureFileName, "");
        ASSERT_EQ(set.waveforms.size(), 2u);
        EXPECT_EQ(set.waveforms[0].width, 120);
        EXPECT_EQ(set.functions, (std::vector<std::string>{"Rise_Time", "High_Y"}));
        ASSERT_EQ(set.Rows(), 2);
        ASSERT_EQ(set.Columns(), 2);
        EXPECT_EQ(set.cells[0][1].text, ";1,1,0.1,0.9");
        EXPECT_EQ(set.cells[1][0].text, "1");
        // Another kind's set holds nothing.
        EXPECT_FALSE(MeasurementsOf(*doc.AnalysisDoc(1)).HoldsAnything());
        StoreAnalysisSettings(doc);
        ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
        saved = ReadBytes(path);
        EXPECT_NE(saved.find(Crlf(kSection)), std::string::npos) << saved;

        set.textDelim = 44;
        set.SetCellText(1, 1, "0");
        EXPECT_TRUE(StoreAnalysisSettings(doc));
        ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
    }
    const std::string changed = ReadBytes(path);
    EXPECT_NE(changed, saved);
    CCTDoc doc(kDocSchematic);
    Open(doc, path);
    CMeasurementsData& set = MeasurementsOf(*doc.AnalysisDoc(0));
    EXPECT_EQ(set.textDelim, 44);
    EXPECT_EQ(set.cells[1][1].text, "0");
    EXPECT_EQ(set.cells[0][0].text, "1,1,0.1,0.9");
    StoreAnalysisSettings(doc);
    ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
    EXPECT_EQ(ReadBytes(path), changed);
}

// The reader's edge cases: widths clamped, params before any PF fill row 0, rows without a
// function name dropped, a set with functions but no waveforms emptied, keys before a valid
// "Analysis" ignored, a rectangle off the top-left put back.
TEST(MeasurementsSection, ReaderEdgeCases)
{
    testdoubles::MessageEnvironment env;
    TempDir dir;
    const struct {
        const char* name;
        std::string section;
        std::function<void(const CMeasurementsData&)> check;
    } cases[] = {
        {"widths", "[Measurements]\nAnalysis=Transient\nWaveform[0]=A\nWidth[0]=2000\nWaveform[1]=B\nWidth[1]=-5\nPF[0]=RMS\n",
         [](const CMeasurementsData& s) {
             ASSERT_EQ(s.waveforms.size(), 2u);
             EXPECT_EQ(s.waveforms[0].width, 800);
             EXPECT_EQ(s.waveforms[1].width, 0);
         }},
        {"params first", "[Measurements]\nAnalysis=Transient\nparams[0]=1\nWaveform[0]=A\nPF[0]=High_Y\n",
         [](const CMeasurementsData& s) {
             ASSERT_EQ(s.Rows(), 1);
             EXPECT_EQ(s.cells[0][0].text, "1");
         }},
        {"gaps", "[Measurements]\nAnalysis=Transient\nWaveform[0]=A\nPF[2]=High_Y\nparams[0]=1\n",
         [](const CMeasurementsData& s) {
             EXPECT_EQ(s.functions, std::vector<std::string>{"High_Y"});
             ASSERT_EQ(s.Rows(), 1);
             EXPECT_EQ(s.cells[0][0].text, "1");
         }},
        {"no waveforms", "[Measurements]\nAnalysis=Transient\nPF[0]=High_Y\nparams[0]=1\nShowBar=True\n",
         [](const CMeasurementsData& s) {
             EXPECT_TRUE(s.functions.empty());
             EXPECT_EQ(s.Rows(), 0);
             EXPECT_TRUE(s.showBar);
         }},
        {"keys before the kind", "[Measurements]\nShowBar=True\nAnalysis=Nonsense\nLastTab=1\nAnalysis=Transient\nRect=-4,5,100,100\n",
         [](const CMeasurementsData& s) {
             EXPECT_FALSE(s.showBar);
             EXPECT_EQ(s.lastTab, 0);
             EXPECT_EQ(s.placement.rect[0], 20);
             EXPECT_EQ(s.placement.rect[3], 220);
         }},
        {"another kind", "[Measurements]\nAnalysis=AC\nShowBar=True\nWaveform[0]=A\nPF[0]=High_Y\n",
         [](const CMeasurementsData& s) { EXPECT_FALSE(s.showBar || s.HoldsAnything()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "edge.cir";
        WriteBytes(path, CircuitText(c.section));
        CCTDoc doc(kDocSchematic);
        Open(doc, path);
        c.check(MeasurementsOf(*doc.AnalysisDoc(0)));
    }
}

// A new set is written in the key table's order; one that holds nothing is not written.
TEST(MeasurementsSection, LinesOfANewSet)
{
    CMeasurementsData set;
    EXPECT_TRUE(MeasurementsSectionLines(set, 0).empty());
    set.functions = {"High_Y"};
    set.waveforms = {{"V(OUT)", 100}};
    set.SetDimensions(1, 1);
    set.SetCellText(0, 0, "1");
    const std::vector<std::string> lines = MeasurementsSectionLines(set, 2);
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "Analysis=DC");
    EXPECT_EQ(lines[1], "ShowBar=False");
    EXPECT_EQ(lines[2], "MRUDockID=59422");
    EXPECT_EQ(lines[3], "Floating=True");
    EXPECT_EQ(lines[5], "Rect=20,20,220,220");
    EXPECT_EQ(lines[6], "Horz=-1,-1");
    EXPECT_EQ(lines[9], "Format");
    EXPECT_EQ(lines[14], "TextDelim=32");
    EXPECT_EQ(lines[16], "GeneratePerformanceTex=False");
    EXPECT_EQ(lines[20], "PerformanceFileName");
    EXPECT_EQ(lines[21], "MeasureFileName");
    EXPECT_EQ(lines[22], "Waveform[0]=V(OUT)");
    EXPECT_EQ(lines[23], "Width[0]=100");
    EXPECT_EQ(lines[24], "PF[0]=High_Y");
    EXPECT_EQ(lines[25], "params[0]=1");
}

} // namespace measurements_data_test
