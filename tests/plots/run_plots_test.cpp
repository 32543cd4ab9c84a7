// The plots of a run: what each takes from its plot row (page, group, linear axes, scales from the
// range and grid texts), and the refresh of the automatic scales while a run goes on and after it.
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/analysis_session.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "expr/analysis_kinds.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/g2d_doc.h"
#include "plots/g2d_measures.h"
#include "plots/run_plots.h"
#include "support/doc_change.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"
#include "text/txt_doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace run_plots_test {

// ---- one row into one plot ----

struct RowScales : ::testing::Test {
    testdoubles::MessageEnvironment env;
    CCTDoc circuit{kDocText};
    CG2DDoc doc;
    CThread& run = *circuit.GetThread();

    RowScales()
    {
        doc.circuitDocument = &circuit;
        run.analysisDocument = &doc;
    }
    // A plotted row (group 1, linear axes) and its plot; the plot's index.
    int AddPlot(const std::string& xRange, const std::string& yRange, uint16_t flags = kRowDisplayA | kRowDisplayB)
    {
        CLimitRow row("T", "V(1)");
        row.plotGroup = "1";
        row.flags = flags;
        row.xRange = xRange;
        row.yRange = yRange;
        doc.plotRows.push_back(row);
        doc.waveforms.plots.emplace_back();
        doc.plotRowLinks.push_back(static_cast<int32_t>(doc.plotRows.size()) - 1);
        return static_cast<int>(doc.waveforms.plots.size()) - 1;
    }
    CPlot& Plot(int index) { return doc.waveforms.plots[static_cast<size_t>(index)]; }
};

TEST_F(RowScales, AFixedRangeIsHighThenLow)
{
    const struct {
        const char* range;
        double low, high;
    } cases[] = {
        {"10,2", 2.0, 10.0},
        {"5", 0.0, 5.0},       // no low: 0
        {"-1,-3", -3.0, -1.0},
        {"1m,-1m", -1e-3, 1e-3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        const int plot = AddPlot("1", c.range);
        ASSERT_EQ(SetPlotFromRow(doc, &run, plot, false, 0, nullptr), kStatusOk) << run.messageList;
        EXPECT_DOUBLE_EQ(Plot(plot).minimum[kPlotY], c.low);
        EXPECT_DOUBLE_EQ(Plot(plot).maximum[kPlotY], c.high);
        EXPECT_DOUBLE_EQ(Plot(plot).span[kPlotY], c.high - c.low);
        EXPECT_EQ(Plot(plot).scaleMode[kPlotY], kScaleFixed);
    }
}

TEST_F(RowScales, AutoInAnyCaseMakesTheAxisFollowTheData)
{
    for (const char* range : {"Auto", "AUTO", "auto", "AutoAlways", "autoalways", "AUTOALWAYS", "", "NA", "n/a"}) {
        SCOPED_TRACE(range);
        const int plot = AddPlot(range, range);
        ASSERT_EQ(SetPlotFromRow(doc, &run, plot, false, 0, nullptr), kStatusOk);
        for (int axis : {kPlotX, kPlotY}) {
            EXPECT_EQ(Plot(plot).scaleMode[axis], kScaleAuto);
            // Until the data come: -10 .. 10 with a step of 20 over the grid count (5).
            EXPECT_DOUBLE_EQ(Plot(plot).minimum[axis], -10.0);
            EXPECT_DOUBLE_EQ(Plot(plot).maximum[axis], 10.0);
            EXPECT_DOUBLE_EQ(Plot(plot).majorStep[axis], 4.0);
        }
    }
    // A logarithmic automatic axis starts at 1 .. 10.
    const int plot = AddPlot("Auto", "Auto", kRowDisplayB);
    ASSERT_EQ(SetPlotFromRow(doc, &run, plot, false, 0, nullptr), kStatusOk);
    EXPECT_FALSE(Plot(plot).linearX);
    EXPECT_DOUBLE_EQ(Plot(plot).minimum[kPlotX], 1.0);
    EXPECT_DOUBLE_EQ(Plot(plot).maximum[kPlotX], 10.0);
}

TEST_F(RowScales, ALogRangeFromZeroIsIllegalUnlessAutoScaleRanges)
{
    // Y logarithmic (only the X linear flag), range 100 .. 0.
    const int plot = AddPlot("1", "100,0", kRowDisplayA);
    EXPECT_EQ(SetPlotFromRow(doc, &run, plot, false, 0, nullptr), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_NE(env.presenter.boxes[0].text.find("Illegal range."), std::string::npos) << env.presenter.boxes[0].text;
    EXPECT_EQ(doc.plotRows[0].errorMarks[5], 1) << "the Y range column is marked";

    // Asked for the column instead: nothing reported.
    run.messageList.clear();
    int column = -1;
    EXPECT_EQ(SetPlotFromRow(doc, &run, plot, false, kPlotRowReturnsColumn, &column), kStatusFailedUnreported);
    EXPECT_EQ(column, 5);
    EXPECT_EQ(env.presenter.boxes.size(), 1u);

    // One number gives no low end on a logarithmic axis: it follows the data, unreported.
    const int single = AddPlot("1", "3300", kRowDisplayA);
    EXPECT_EQ(SetPlotFromRow(doc, &run, single, false, 0, nullptr), kStatusOk);
    EXPECT_EQ(Plot(single).scaleMode[kPlotY], kScaleAuto);
    EXPECT_EQ(env.presenter.boxes.size(), 1u);

    // "Auto Scale Ranges": the axis follows the data instead.
    doc.autoScaleRanges = true;
    EXPECT_EQ(SetPlotFromRow(doc, &run, plot, false, 0, nullptr), kStatusOk);
    EXPECT_EQ(Plot(plot).scaleMode[kPlotY], kScaleAuto);
    EXPECT_EQ(env.presenter.boxes.size(), 1u);
}

TEST_F(RowScales, BadRangesFailAtTheirColumn)
{
    const struct {
        const char* xRange;
        const char* yRange;
        int column;
    } cases[] = {
        {"1,1", "1", 4},           // empty X range
        {"1", "2,2", 5},           // empty Y range
        {"none(", "1", 4},         // no number
        {"1", "nonsense(", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xRange) + " / " + c.yRange);
        const int plot = AddPlot(c.xRange, c.yRange);
        int column = -1;
        EXPECT_EQ(SetPlotFromRow(doc, &run, plot, false, kPlotRowReturnsColumn, &column), kStatusFailedUnreported);
        EXPECT_EQ(column, c.column);
    }
    // A row that is not plotted (no group) is not checked.
    const int plot = AddPlot("1,1", "1");
    doc.plotRows.back().plotGroup.clear();
    EXPECT_EQ(SetPlotFromRow(doc, &run, plot, false, 0, nullptr), kStatusOk);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(RowScales, AGridFinerThanAHundredthOfTheRangeIsReplaced)
{
    const struct {
        const char* grid;
        double step;
    } cases[] = {
        {"0.001", 0.2},   // 0.1 % of the range: range / 5 divisions
        {"0.05", 0.05},   // 5 %: kept
        {"-0.25", 0.25},  // its magnitude
        {"", 0.0},        // none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        const int plot = AddPlot("1", "1,0");
        doc.plotRows.back().yGrid = c.grid;
        ASSERT_EQ(SetPlotFromRow(doc, &run, plot, false, 0, nullptr), kStatusOk);
        EXPECT_NEAR(Plot(plot).majorStep[kPlotY], c.step, 1e-15);
    }
    const int plot = AddPlot("1", "1,0");
    doc.plotRows.back().yGrid = "bad(";
    int column = -1;
    EXPECT_EQ(SetPlotFromRow(doc, &run, plot, false, kPlotRowReturnsColumn, &column), kStatusFailedUnreported);
    EXPECT_EQ(column, 5);
}

TEST_F(RowScales, ThePlotTakesItsPageGroupAndDisplaySettings)
{
    const int first = AddPlot("1", "10,1", kRowDisplayA);
    doc.plotRows[0].page = "";
    doc.plotRows[0].plotGroup = "3";
    doc.plotRows[0].style.curveStyle = -1;
    const int second = AddPlot("1", "1");
    doc.plotRows[1].page = "Detail";
    const int third = AddPlot("1", "1");
    doc.plotRows[2].page = "DETAIL";
    for (int plot : {first, second, third})
        ASSERT_EQ(SetPlotFromRow(doc, &run, plot, false, 0, nullptr), kStatusOk);
    ASSERT_EQ(doc.plotPages.size(), 2u);
    EXPECT_EQ(doc.plotPages[0].name, "Main");
    EXPECT_EQ(doc.plotPages[1].name, "Detail");
    EXPECT_EQ(Plot(first).page, 0);
    EXPECT_EQ(Plot(second).page, 1);
    EXPECT_EQ(Plot(third).page, 1) << "pages are found without regard to case";
    EXPECT_EQ(Plot(first).plotGroup, 3);
    EXPECT_EQ(Plot(second).plotGroup, 1);
    EXPECT_TRUE(Plot(first).linearX);
    EXPECT_FALSE(Plot(first).linearY);
    EXPECT_EQ(Plot(first).style.curveStyle, 0);

    // A digital plot's Y axis is linear, and its row says so from now on.
    const int digital = AddPlot("1", "10,1", kRowDisplayA);
    Plot(digital).digital = true;
    ASSERT_EQ(SetPlotFromRow(doc, &run, digital, false, 0, nullptr), kStatusOk);
    EXPECT_TRUE(Plot(digital).linearY);
    EXPECT_TRUE(doc.plotRows.back().flags & kRowDisplayB);
    // A row of a node's state is a digital plot of itself.
    const int state = AddPlot("1", "10,1", kRowDisplayA);
    doc.plotRows.back().yExpression = "D(OUT)";
    ASSERT_EQ(SetPlotFromRow(doc, &run, state, false, 0, nullptr), kStatusOk);
    EXPECT_TRUE(Plot(state).digital);
    EXPECT_TRUE(Plot(state).linearY);
    EXPECT_FALSE(Plot(first).digital);
}

// ---- the automatic scales of the stored data ----

TEST_F(RowScales, RawRangesOfConstantData)
{
    const struct {
        double value;
        double low, high;
        int degenerate;
    } cases[] = {{5.0, 2.5, 10.0, 0}, {-4.0, -8.0, -2.0, 0}, {0.0, -1.0, 1.0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        doc.waveforms.plots.clear();
        doc.plotRows.clear();
        doc.plotRowLinks.clear();
        const int plot = AddPlot("1", "Auto");
        ASSERT_EQ(SetPlotFromRow(doc, &run, plot, false, 0, nullptr), kStatusOk);
        Plot(plot).lastPoint = 0;
        Plot(plot).UpdateExtent(0, 0, 0.5, c.value);
        Plot(plot).UpdateExtent(1, 1, 0.7, c.value);
        ASSERT_EQ(doc.ComputeAutoRanges(), 1);
        EXPECT_DOUBLE_EQ(Plot(plot).minimum[kPlotY], c.low);
        EXPECT_DOUBLE_EQ(Plot(plot).maximum[kPlotY], c.high);
        EXPECT_EQ(Plot(plot).degenerate[kPlotY], c.degenerate);
        EXPECT_DOUBLE_EQ(Plot(plot).maximum[kPlotX], 1.0) << "a fixed axis is left alone";
    }
}

// ---- a real run through the analysis session ----

constexpr char kRcFilter[] =
    "RC low-pass filter\n"
    "V1 IN 0 DC 0 AC 1 PULSE(0 1 0 1n 1n 10m 20m)\n"
    "R1 IN OUT 1k\n"
    "C1 OUT 0 1u\n"
    ".TRAN 50u 5m\n"
    ".PRINT TRAN V(IN) V(OUT)\n"
    ".AC DEC 10 1 100K\n"
    ".PRINT AC VDB(OUT)\n"
    ".END\n";

// Records every refresh of the plots (the settings notifications): whether the views were asked to
// draw again and, with the run's store, the time of the last stored point and the branches ended.
class RefreshRecorder : public CDocObserver {
public:
    RefreshRecorder(CG2DDoc& doc, bool readStore) : doc_(doc), readStore_(readStore) { doc.Subscribe(*this); }
    void OnDocChange(CDoc&, const CDocChange& change) override
    {
        if (change.kind != CDocChangeKind::kSettings)
            return;
        redraws.push_back(change.redraw);
        if (!readStore_)
            return;
        const CPlot& plot = doc_.waveforms.plots.front();
        times.push_back(*doc_.waveforms.GetValue(nullptr, plot.column[kPlotX], plot.lastPoint));
        branches.push_back(doc_.waveforms.branchCount);
    }
    std::vector<int32_t> redraws;
    std::vector<double> times;
    std::vector<int32_t> branches;

private:
    CG2DDoc& doc_;
    bool readStore_;
};

TEST_F(RowScales, TheProgressRefreshComesPastAQuarterAndPastHalfOfTheFirstCaseOnly)
{
    const int plot = AddPlot("1", "Auto");
    ASSERT_EQ(SetPlotFromRow(doc, &run, plot, false, 0, nullptr), kStatusOk);
    Plot(plot).lastPoint = 0;   // a point stored: the plots can be refreshed
    const struct {
        int kind;
        int caseIndex;
        bool force;
        size_t refreshes;
    } cases[] = {
        {kAnalysisTransient, 0, false, 2},
        {kAnalysisTransient, 1, false, 0},   // a later stepping case
        {kAnalysisHarmonic, 0, false, 0},
        {kAnalysisIntermodulation, 0, false, 0},
        {kAnalysisHarmonic, 0, true, 8},     // forced: at every call
        {kAnalysisTransient, 0, true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " case " + std::to_string(c.caseIndex));
        RefreshRecorder recorder(doc, false);
        doc.runContext.analysisKind = c.kind;
        doc.ClearProgressRefreshes();
        for (double fraction : {0.0, 0.1, 0.25, 0.26, 0.3, 0.5, 0.51, 1.0})
            doc.RefreshPlotsOnProgress(fraction, c.force, c.caseIndex);
        EXPECT_EQ(recorder.redraws.size(), c.refreshes);
    }
}

class RunPlots : public ::testing::Test {
protected:
    void SetUp() override { ResetUserBreak(); }
    void TearDown() override { doc.reset(); }

    void Open(const std::string& text)
    {
        const std::string path = dir / "filter.cir";
        WriteBytes(path, text);
        int status = 0;
        doc.reset(dynamic_cast<CTxtDoc*>(OpenCircuitFile(path.c_str(), 0, &status)));
        ASSERT_NE(doc, nullptr) << Messages();
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }
    const CPlot* PlotOf(const CG2DDoc& analysis, const std::string& y) const
    {
        for (const CPlot& plot : analysis.waveforms.plots)
            if (plot.yExpression == y)
                return &plot;
        return nullptr;
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    std::unique_ptr<CTxtDoc> doc;
};

TEST_F(RunPlots, ATransientPlotTakesTheRunTimeAndARoundedAutomaticY)
{
    Open(kRcFilter);
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
    CG2DDoc* transient = doc->AnalysisDoc(0);
    RefreshRecorder refreshes(*transient, true);
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();

    const CPlot* out = PlotOf(*transient, "V(OUT)");
    const CPlot* in = PlotOf(*transient, "V(IN)");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(out->plotGroup, 1);
    EXPECT_EQ(in->plotGroup, 1);
    EXPECT_TRUE(out->linearX && out->linearY);
    ASSERT_FALSE(transient->plotPages.empty());
    EXPECT_EQ(transient->plotPages[static_cast<size_t>(out->page)].name, "Main");
    // X is the run's time, 0 .. 5 ms in five divisions of 1 ms, not rounded.
    EXPECT_DOUBLE_EQ(out->minimum[kPlotX], 0.0);
    EXPECT_NEAR(out->maximum[kPlotX], 5e-3, 1e-15);
    EXPECT_NEAR(out->majorStep[kPlotX], 1e-3, 1e-15);
    // Y was rounded at the first refresh, just past 1.25 ms: V(OUT) = 1 - exp(-1.25) = 0.7135 is
    // below 4 steps of 0.2 (0.15 and 0.16 give 0.6 and 0.64), so 0 .. 5 x 0.2. V(IN) is 0 .. 1
    // there: 4 x 0.2 = 0.8 falls short, 4 x 0.25 = 1 does not, so 0 .. 1.25.
    EXPECT_NEAR(out->minimum[kPlotY], 0.0, 1e-12);
    EXPECT_NEAR(out->maximum[kPlotY], 1.0, 1e-12);
    EXPECT_NEAR(out->majorStep[kPlotY], 0.2, 1e-12);
    EXPECT_NEAR(in->minimum[kPlotY], 0.0, 1e-12);
    EXPECT_NEAR(in->maximum[kPlotY], 1.25, 1e-12);
    EXPECT_NEAR(in->majorStep[kPlotY], 0.25, 1e-12);
    for (int axis : {kPlotX, kPlotY})
        EXPECT_EQ(out->scaleMode[axis], kScaleFixed) << "the refresh fixes the scales";

    // Refreshed just past a quarter and just past half of the run, and at its end; only the first
    // moved the scales.
    ASSERT_EQ(refreshes.times.size(), 3u);
    EXPECT_GT(refreshes.times[0], 1.25e-3);
    EXPECT_LT(refreshes.times[0], 2.5e-3);
    EXPECT_GT(refreshes.times[1], 2.5e-3);
    EXPECT_LT(refreshes.times[1], 5e-3);
    EXPECT_NEAR(refreshes.times[2], 5e-3, 1e-15);
    EXPECT_EQ(refreshes.redraws, (std::vector<int32_t>{CRedrawFlags::kAfterEdit, 0, 0}));
    session.Close();
}

TEST_F(RunPlots, ASecondSteppedCaseIsNotRefreshedByProgress)
{
    std::string text = kRcFilter;
    text.insert(text.find(".TRAN"), ".STEP R1 LIST 1K 2K\n");
    Open(text);
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
    CG2DDoc* transient = doc->AnalysisDoc(0);
    RefreshRecorder refreshes(*transient, true);
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();
    // Past a quarter and past half of the first case, then once after both.
    ASSERT_EQ(refreshes.times.size(), 3u);
    EXPECT_EQ(refreshes.branches, (std::vector<int32_t>{0, 0, 2}));
    EXPECT_GT(refreshes.times[0], 1.25e-3);
    EXPECT_GT(refreshes.times[1], 2.5e-3);
    session.Close();
}

TEST_F(RunPlots, EveryPeriodicSteadyStateIterationRefreshesThePlots)
{
    Open("RC driven by a sine\n"
         "V1 IN 0 SIN(0 1 1k)\n"
         "R1 IN OUT 1k\n"
         "C1 OUT 0 1u\n"
         ".TRAN 10u 1m\n"
         ".PSS N=0 I=10 E=1u\n"
         ".PRINT TRAN V(OUT)\n"
         ".END\n");
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
    CG2DDoc* transient = doc->AnalysisDoc(0);
    RefreshRecorder refreshes(*transient, true);
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();
    session.Close();
    // The iterations the run made, as its numeric output lists them.
    const std::string output = ReadBytes(dir / "filter.TNO");
    size_t iterations = 0;
    for (size_t at = output.find("PSS Iteration="); at != std::string::npos;
         at = output.find("PSS Iteration=", at + 1))
        ++iterations;
    ASSERT_GE(iterations, 2u) << output;
    // Each iteration: past a quarter, past half, and once at its end; the final run from the best
    // state past a quarter and past half; and the end of the run.
    EXPECT_EQ(refreshes.redraws.size(), 3 * iterations + 3);
}

TEST_F(RunPlots, RowsAddedForAReferenceAreHidden)
{
    // The curves the rows and measures read that no row prints (a performance function's, a
    // measure's, another case's) are rows of the run the window shows nothing of; the printed
    // rows stay shown.
    const struct {
        const char* rows;
        std::vector<std::string> hidden;
        std::vector<std::string> shown;
    } cases[] = {
        {".PRINT TRAN V(OUT) PEAK_Y(2*V(OUT),1,1)\n.MEASURE TRAN drop PARAM='PEAK_Y(V(IN)-V(OUT),1,1)'\n"
         ".MEASURE TRAN dmax MAX V(IN)-V(OUT)\n",
         {"2*V(OUT)", "V(IN)-V(OUT)"}, {"V(OUT)"}},
        {".STEP R1 LIST 1k 2k\n.PRINT TRAN V(IN) V(OUT)@2\n", {"V(OUT)"}, {"V(IN)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        doc.reset();   // the file's document closes before the file opens again
        Open(std::string("RC low-pass filter\nV1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\nR1 IN OUT 1k\nC1 OUT 0 1u\n"
                         ".TRAN 50u 5m\n") +
             c.rows + ".END\n");
        ASSERT_FALSE(HasFatalFailure()) << Messages();
        CAnalysisSession session(*doc);
        ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
        ASSERT_EQ(session.Run(), kStatusOk) << Messages();
        const CG2DDoc& transient = *doc->AnalysisDoc(0);
        // A measure's texts are kept as its statement was read (blanks between the items).
        const auto squeezed = [](std::string text) {
            text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
            return text;
        };
        for (const std::string& text : c.hidden) {
            SCOPED_TRACE(text);
            const CPlot* plot = nullptr;
            for (const CPlot& candidate : transient.waveforms.plots)
                if (!plot && squeezed(candidate.yExpression) == text)
                    plot = &candidate;
            ASSERT_NE(plot, nullptr);
            EXPECT_TRUE(plot->hidden);
            EXPECT_EQ(plot->compactGroup, -2);
            EXPECT_GE(plot->lastPoint, 0) << "a hidden row keeps its values";
        }
        for (const std::string& text : c.shown) {
            SCOPED_TRACE(text);
            const CPlot* plot = PlotOf(transient, text);
            ASSERT_NE(plot, nullptr);
            EXPECT_FALSE(plot->hidden);
        }
        // The measure over its hidden row is the plain measure of the same expression.
        if (!transient.measureResults.empty()) {
            double drop = 0.0;
            double plain = 0.0;
            ASSERT_EQ(MeasureEntryValue(transient, 0, 0, &drop), 0);
            ASSERT_EQ(MeasureEntryValue(transient, 1, 0, &plain), 0);
            EXPECT_GT(plain, 0.99);
            EXPECT_NEAR(drop, plain, 1e-9 * plain);
        }
        session.Close();
    }
}

TEST_F(RunPlots, AnAcRunHidesTheRowsAddedForItsMeasuresAndTheImaginaryParts)
{
    Open("RC low-pass filter\nV1 IN 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n.AC DEC 100 1 100K\n"
         ".PRINT AC VDB(OUT) X_LEVEL(VDB(OUT),1,1,-3.01029995663981)\n"
         ".MEASURE AC corner PARAM='X_LEVEL(DB(V(IN))-DB(V(OUT)),1,1,3.01029995663981)'\n.END\n");
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(1), kStatusOk) << Messages();
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();
    const CG2DDoc& ac = *doc->AnalysisDoc(1);
    // Shown: the two printed rows; every other plot (the measure's curve, the imaginary parts) is
    // hidden and holds the case's points.
    size_t shown = 0;
    for (const CPlot& plot : ac.waveforms.plots) {
        SCOPED_TRACE(plot.yExpression);
        const bool printed = plot.yExpression == "DB(V(OUT))" || plot.yExpression.rfind("X_LEVEL", 0) == 0;
        EXPECT_EQ(plot.hidden, !printed);
        EXPECT_GE(plot.lastPoint, 0);
        shown += printed ? 1 : 0;
    }
    EXPECT_EQ(shown, 2u);
    // The measure's corner: 1 / (2 pi R C), within the cubic interpolation over 100 points a decade.
    double corner = 0.0;
    ASSERT_EQ(MeasureEntryValue(ac, 0, 0, &corner), 0);
    const double expected = 1.0 / (2.0 * 3.14159265358979323846 * 1e3 * 1e-6);
    EXPECT_NEAR(corner, expected, 1e-6 * expected);
    session.Close();
}

TEST_F(RunPlots, AnAcPlotHasALogarithmicFrequencyAxisOverTheSweep)
{
    Open(kRcFilter);
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(1), kStatusOk) << Messages();
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();
    const CG2DDoc* ac = doc->AnalysisDoc(1);
    const CPlot* db = PlotOf(*ac, "DB(V(OUT))");
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(db->linearX);
    EXPECT_TRUE(db->linearY);
    EXPECT_EQ(db->plotGroup, 1);
    // The sweep's own range, not rounded.
    EXPECT_NEAR(db->minimum[kPlotX], 1.0, 1e-12);
    EXPECT_NEAR(db->maximum[kPlotX], 1e5, 1e-7);
    // VDB(OUT) = -10 log10(1 + (f / 159.15 Hz)^2) runs from -0.00017 dB at 1 Hz to -55.96 dB at
    // 100 kHz. Rounded mirrored (both ends below 0) over 0.00017 .. 55.96: 4 steps of 12 (48) fall
    // short, of 15 (60) do not; so -60 .. -60 + 5 x 15 = 15.
    EXPECT_NEAR(db->minimum[kPlotY], -60.0, 1e-9);
    EXPECT_NEAR(db->maximum[kPlotY], 15.0, 1e-9);
    EXPECT_NEAR(db->majorStep[kPlotY], 15.0, 1e-9);
    session.Close();
}

} // namespace
