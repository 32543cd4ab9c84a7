// Stepped runs in the analysis window: every case of a .STEP is a branch of the plots, with the
// case's label, and the window draws a curve for each. RC low-pass filters over three resistors
// (C = 1 uF): the transient reaches 1 - 1/e at t = R C, the AC magnitude is 3 dB down at
// 1 / (2 pi R C), and a stepped divider's DC sweep gives three straight lines.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "plots/accumulated_plots.h"
#include "plots/g2d_doc.h"
#include "plots/text_macros.h"
#include "results/curve_lookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>
#include <QFontDatabase>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace stepped_plots_test {

constexpr double kCapacitance = 1e-6;
const double kResistors[] = {1e3, 2e3, 4e3};
const char* const kLabels[] = {"R1=1K", "R1=2K", "R1=4K"};
const char* const kSteppedRc = "RC filter over three resistors\n"
                               "V1 IN 0 PULSE(0 1 0 1n 1n 100m 200m)\n"
                               "R1 IN OUT 1k\n"
                               "C1 OUT 0 1u\n"
                               ".STEP R1 LIST 1K 2K 4K\n"
                               ".TRAN 10u 5m 0 10u\n"
                               ".PRINT TRAN V(OUT)\n"
                               ".END\n";
// V(OUT) = V1 R2 / (R1 + R2) over three lower resistors.
const char* const kSteppedDivider = "Divider over three resistors\n"
                                    "V1 IN 0 DC 0\n"
                                    "R1 IN OUT 1k\n"
                                    "R2 OUT 0 1k\n"
                                    ".STEP R2 LIST 1K 3K 9K\n"
                                    ".DC V1 0 10 0.5\n"
                                    ".PRINT DC V(OUT)\n"
                                    ".END\n";
const char* const kSteppedRcAc = "RC filter over three resistors\n"
                                 "V1 IN 0 AC 1\n"
                                 "R1 IN OUT 1k\n"
                                 "C1 OUT 0 1u\n"
                                 ".STEP R1 LIST 1K 2K 4K\n"
                                 ".AC DEC 10 1 10K\n"
                                 ".PRINT AC VM(OUT)\n"
                                 ".END\n";

class SteppedPlotsTest : public CFrameFixture {
protected:
    SteppedPlotsTest() : CFrameFixture("ondrix_stepped_") {}
    // The circuit written into the test's folder, opened, the analysis of the command set up; its
    // Limits window (null when none opened).
    CAnalysisLimitsDlg* OpenLimits(const std::string& text, int command)
    {
        const std::string path = (dir_ / "stepped.cir").string();
        std::ofstream(path) << text;
        CMainFrameWindow& frame = Open({path});
        frame.CommandAction(command)->trigger();
        return frame.LimitsWindow();
    }
    // Run in the Limits window; the analysis window's document (null when no window opened).
    CG2DDoc* ClickRun()
    {
        CMainFrameWindow& frame = *app_.Frame();
        if (!frame.LimitsWindow())
            return nullptr;
        frame.LimitsWindow()->Button(kLimitsRun)->click();
        if (!frame.AnalysisWindow())
            return nullptr;
        frame.AnalysisWindow()->View().resize(640, 480);
        return &frame.AnalysisWindow()->View().Document();
    }
    CG2DDoc* Run(const std::string& text, int command)
    {
        return OpenLimits(text, command) ? ClickRun() : nullptr;
    }
    // The State Variables list of the Limits window set to the mode (0 Zero, 2 Leave).
    static void ChooseStateVariables(CAnalysisLimitsDlg& limits, int mode)
    {
        QComboBox* list = limits.List(kLimitsStateVariables);
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(mode);
        Q_EMIT list->activated(mode);
    }
    // The last value of each branch of the plot of the Y expression.
    static std::vector<double> BranchEnds(CG2DDoc& doc, const std::string& yExpression)
    {
        std::vector<double> ends;
        for (const CPlot& plot : *doc.PlotArray()) {
            if (plot.yExpression != yExpression)
                continue;
            for (int b = 0; b < doc.waveforms.branchCount; ++b)
                ends.push_back(BranchPoints(doc, plot, b).back().second);
        }
        return ends;
    }
    CG2DView& View() { return app_.Frame()->AnalysisWindow()->View(); }

    // The points of one branch of the plot.
    static std::vector<std::pair<double, double>> BranchPoints(CG2DDoc& doc, const CPlot& plot, int branch)
    {
        CDocumentValues values(doc, nullptr);
        std::vector<std::pair<double, double>> points;
        const auto at = static_cast<size_t>(branch);
        for (int i = plot.branchFirst[at]; i <= plot.branchLast[at]; ++i)
            points.emplace_back(values.Value(plot.column[kPlotX], i), values.Value(plot.column[kPlotY], i));
        return points;
    }
    // The branch's value at x, linear between its points around x (rising X).
    static double ValueAt(const std::vector<std::pair<double, double>>& points, double x)
    {
        size_t k = 1;
        while (k + 1 < points.size() && points[k].first < x)
            ++k;
        if (k >= points.size())
            return std::nan("");
        const auto [x0, y0] = points[k - 1];
        const auto [x1, y1] = points[k];
        return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    }
    // Every branch carries its case's stepped value in its label.
    static void ExpectCaseLabels(CG2DDoc& doc)
    {
        ASSERT_EQ(doc.waveforms.branchCount, 3);
        for (int b = 0; b < 3; ++b) {
            const std::string label = FormatPlotText(doc, nullptr, false, false, b);
            EXPECT_NE(label.find(kLabels[b]), std::string::npos) << b << ": " << label;
        }
    }
    // The rendered picture has a curve through a point of every branch, each at its own height: at
    // the branch's point index (from its start) the pixel or one of its neighbours is not the
    // background of the plot.
    void ExpectACurvePerBranch(const CPlot& plot, int offset)
    {
        const QImage picture = View().RenderImage();
        ASSERT_FALSE(picture.isNull());
        CG2DDoc& doc = View().Document();
        std::set<int> rows;
        CDocumentValues values(doc, nullptr);
        const int pane = View().PaneIndex();
        const QRgb background = picture.pixel(plot.ValueToPixel(pane, kPlotX, plot.minimum[kPlotX]) + 3,
                                              plot.ValueToPixel(pane, kPlotY, plot.maximum[kPlotY]) + 3);
        for (int b = 0; b < 3; ++b) {
            const int i = plot.branchFirst[static_cast<size_t>(b)] + offset;
            const double x = values.Value(plot.column[kPlotX], i);
            const double y = values.Value(plot.column[kPlotY], i);
            const int px = plot.ValueToPixel(pane, kPlotX, plot.linearX ? x : std::log10(x));
            const int py = plot.ValueToPixel(pane, kPlotY, y);
            bool drawn = false;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    drawn = drawn || picture.pixel(px + dx, py + dy) != background;
            EXPECT_TRUE(drawn) << "branch " << b << " at (" << px << ", " << py << ")";
            rows.insert(py);
        }
        EXPECT_EQ(rows.size(), 3u) << "three curves apart";
    }

    CBoxAnswerer answerer_{kIdOk, true};
};

// The transient of each case reaches 1 - 1/e = 0.632 at its own time constant R C.
TEST_F(SteppedPlotsTest, ASteppedTransientGivesABranchPerCaseThatReachesItsTimeConstant)
{
    CG2DDoc* doc = Run(kSteppedRc, kCmdTransient);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->PlotArray()->size(), 1u);
    const CPlot& plot = doc->PlotArray()->front();
    ExpectCaseLabels(*doc);
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(kLabels[b]);
        const double tau = kResistors[b] * kCapacitance;
        const std::vector<std::pair<double, double>> points = BranchPoints(*doc, plot, b);
        ASSERT_GT(points.size(), 100u);
        EXPECT_NEAR(points.back().first, 5e-3, 1e-12);
        EXPECT_NEAR(ValueAt(points, tau), 1.0 - std::exp(-1.0), 1e-3);
    }
    ExpectACurvePerBranch(plot, 150);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Each case's magnitude falls through -3.01 dB at its own corner 1 / (2 pi R C): 159.2, 79.6 and
// 39.8 Hz.
TEST_F(SteppedPlotsTest, ASteppedAcSweepGivesABranchPerCaseWithItsOwnCorner)
{
    CG2DDoc* doc = Run("RC filter over three resistors\n"
                       "V1 IN 0 AC 1\n"
                       "R1 IN OUT 1k\n"
                       "C1 OUT 0 1u\n"
                       ".STEP R1 LIST 1K 2K 4K\n"
                       ".AC DEC 50 1 10K\n"
                       ".PRINT AC VDB(OUT)\n"
                       ".END\n",
                       kCmdAc);
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->PlotArray()->empty());
    const CPlot& plot = doc->PlotArray()->front();
    EXPECT_EQ(plot.yExpression, "DB(V(OUT))");
    ExpectCaseLabels(*doc);
    const double halfPower = -10.0 * std::log10(2.0);
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(kLabels[b]);
        const double corner = 1.0 / (2.0 * std::numbers::pi * kResistors[b] * kCapacitance);
        const std::vector<std::pair<double, double>> points = BranchPoints(*doc, plot, b);
        ASSERT_EQ(points.size(), 201u);
        size_t k = 1;
        while (k < points.size() && points[k].second > halfPower)
            ++k;
        ASSERT_LT(k, points.size());
        // Linear in log f between the two points around the crossing.
        const auto [f0, d0] = points[k - 1];
        const auto [f1, d1] = points[k];
        const double crossing =
            std::pow(10.0, std::log10(f0) + (std::log10(f1) - std::log10(f0)) * (halfPower - d0) / (d1 - d0));
        EXPECT_NEAR(crossing, corner, corner * 0.01);
    }
    ExpectACurvePerBranch(plot, 150);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// A divider's DC sweep over three lower resistors: V(OUT) = V1 R2 / (R1 + R2) is a line per case,
// and the picture is the golden's.
TEST_F(SteppedPlotsTest, ASteppedDcSweepDrawsALinePerCase)
{
    ASSERT_GE(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0)
        << "DejaVu Sans is missing (install fonts-dejavu-core: scripts/install-deps.sh)";
    CG2DDoc* doc = Run(kSteppedDivider, kCmdDc);
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->PlotArray()->empty());
    const CPlot& plot = doc->PlotArray()->front();
    ASSERT_EQ(doc->waveforms.branchCount, 3);
    const double lower[] = {1e3, 3e3, 9e3};
    const char* const labels[] = {"R2=1K", "R2=3K", "R2=9K"};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(labels[b]);
        EXPECT_NE(FormatPlotText(*doc, nullptr, false, false, b).find(labels[b]), std::string::npos);
        const std::vector<std::pair<double, double>> points = BranchPoints(*doc, plot, b);
        ASSERT_EQ(points.size(), 21u);
        for (const auto& [v1, out] : points)
            EXPECT_NEAR(out, v1 * lower[b] / (1e3 + lower[b]), 1e-9) << v1;
    }
    ExpectACurvePerBranch(plot, 15);
    golden::ExpectMatchesGolden(View().RenderImage(), "stepped_dc.png", "stepped_dc", {8, 0, 0.0005});
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Stepping and a second DC variable together: a branch for every value of V2 in every case, each
// the divider between V1 and V2: V(OUT) = (V1 R2 + V2 R1) / (R1 + R2).
TEST_F(SteppedPlotsTest, ASteppedDcSweepWithASecondVariableGivesABranchForEveryPair)
{
    CG2DDoc* doc = Run("Divider between two sources\n"
                       "V1 IN 0 DC 0\n"
                       "V2 B 0 DC 0\n"
                       "R1 IN OUT 1k\n"
                       "R2 OUT B 1k\n"
                       ".STEP R2 LIST 1K 3K\n"
                       ".DC V1 0 10 1 V2 1 2 1\n"
                       ".PRINT DC V(OUT)\n"
                       ".END\n",
                       kCmdDc);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->waveforms.branchCount, 4);
    const CPlot& plot = doc->PlotArray()->front();
    std::set<std::pair<double, double>> pairs;
    for (int b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        const std::string label = FormatPlotText(*doc, nullptr, false, false, b);
        const double r2 = label.find("R2=3K") != std::string::npos ? 3e3 : 1e3;
        const double v2 = doc->waveforms.branchRecords[static_cast<size_t>(b)].dcOuterValue;
        pairs.insert({r2, v2});
        const std::vector<std::pair<double, double>> points = BranchPoints(*doc, plot, b);
        ASSERT_EQ(points.size(), 11u);
        for (const auto& [v1, out] : points)
            EXPECT_NEAR(out, (v1 * r2 + v2 * 1e3) / (1e3 + r2), 1e-9) << label << " V1=" << v1;
    }
    EXPECT_EQ(pairs.size(), 4u) << "every pair of R2 and V2 once";
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// ---- running functions carried from case to case and from run to run ----

// A divider of 1 V over R1 = 1k and R2 = 3k, then 1k: V(OUT) = 0.75, then 0.5, for 1 ms. The second
// case's running maximum and integral (trapezoids over T) start afresh with Zero; with Leave they
// go on from the first case's end: MAXR keeps 0.75 and SUM takes the step from (1 ms, 0.75) back to
// (0, 0.5) before its own 0.5 x 1 ms: 0.75m - (0.75 + 0.5) / 2 x 1m + 0.5m = 0.625m.
TEST_F(SteppedPlotsTest, WithLeaveTheSecondCaseGoesOnFromTheFirstCasesRunningValues)
{
    const struct {
        int mode;
        double maximum;
        double sum;
    } cases[] = {{0, 0.5, 0.5e-3}, {2, 0.75, 0.625e-3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CAnalysisLimitsDlg* limits = OpenLimits("Divider over two resistors\n"
                                                "V1 IN 0 DC 1\n"
                                                "R1 IN OUT 1k\n"
                                                "R2 OUT 0 1k\n"
                                                ".STEP R2 LIST 3K 1K\n"
                                                ".TRAN 10u 1m\n"
                                                ".PRINT TRAN MAXR(V(OUT)) SUM(V(OUT),T)\n"
                                                ".END\n",
                                                kCmdTransient);
        ASSERT_NE(limits, nullptr);
        ChooseStateVariables(*limits, c.mode);
        CG2DDoc* doc = ClickRun();
        ASSERT_NE(doc, nullptr);
        const std::vector<double> maxima = BranchEnds(*doc, "MAXR(V(OUT))");
        const std::vector<double> sums = BranchEnds(*doc, "SUM(V(OUT),T)");
        ASSERT_EQ(maxima.size(), 2u);
        ASSERT_EQ(sums.size(), 2u);
        EXPECT_NEAR(maxima[0], 0.75, 1e-9);
        EXPECT_NEAR(sums[0], 0.75e-3, 1e-9);
        EXPECT_NEAR(maxima[1], c.maximum, 1e-9);
        EXPECT_NEAR(sums[1], c.sum, 1e-9);
        app_.ExitInstance();
    }
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// The AC cases compile their rows again, and still take the states over: the running minimum of
// |V(OUT)| of an RC low-pass up to 10 kHz is 1 / sqrt(1 + (10k / fc)^2): 0.00398 for R = 4k (fc =
// 39.8 Hz), 0.0159 for R = 1k (fc = 159.2 Hz); with Leave the second case keeps the first's.
TEST_F(SteppedPlotsTest, WithLeaveTheAcCasesCarryTheirRunningMinimum)
{
    const auto floor = [](double r) {
        const double corner = 1.0 / (2.0 * std::numbers::pi * r * kCapacitance);
        return 1.0 / std::sqrt(1.0 + std::pow(1e4 / corner, 2));
    };
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        CAnalysisLimitsDlg* limits = OpenLimits("RC filter over two resistors\n"
                                                "V1 IN 0 AC 1\n"
                                                "R1 IN OUT 1k\n"
                                                "C1 OUT 0 1u\n"
                                                ".STEP R1 LIST 4K 1K\n"
                                                ".AC DEC 10 1 10K\n"
                                                ".PRINT AC MINR(VM(OUT))\n"
                                                ".END\n",
                                                kCmdAc);
        ASSERT_NE(limits, nullptr);
        ChooseStateVariables(*limits, mode);
        CG2DDoc* doc = ClickRun();
        ASSERT_NE(doc, nullptr);
        ASSERT_FALSE(doc->PlotArray()->empty());
        const std::vector<double> minima = BranchEnds(*doc, doc->PlotArray()->front().yExpression);
        ASSERT_EQ(minima.size(), 2u);
        EXPECT_NEAR(minima[0], floor(4e3), 1e-6);
        EXPECT_NEAR(minima[1], mode == 2 ? floor(4e3) : floor(1e3), 1e-6);
        app_.ExitInstance();
    }
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// A DC sweep never carries the states: its second case's maximum is its own even with Leave.
TEST_F(SteppedPlotsTest, ADcSweepNeverCarriesTheRunningValues)
{
    CAnalysisLimitsDlg* limits = OpenLimits("Divider over two resistors\n"
                                            "V1 IN 0 DC 0\n"
                                            "R1 IN OUT 1k\n"
                                            "R2 OUT 0 1k\n"
                                            ".STEP R2 LIST 3K 1K\n"
                                            ".DC V1 0 1 0.1\n"
                                            ".PRINT DC MAXR(V(OUT))\n"
                                            ".END\n",
                                            kCmdDc);
    ASSERT_NE(limits, nullptr);
    // The DC window offers no State Variables list; the document's option is Leave all the same.
    limits->Document().stateVariablesMode = limits->Document().stateVariablesOption = 2;
    CG2DDoc* doc = ClickRun();
    ASSERT_NE(doc, nullptr);
    const std::vector<double> maxima = BranchEnds(*doc, "MAXR(V(OUT))");
    ASSERT_EQ(maxima.size(), 2u);
    EXPECT_NEAR(maxima[0], 0.75, 1e-9);
    EXPECT_NEAR(maxima[1], 0.5, 1e-9);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// From run to run: V(IN) = sin(2 pi 1k t). The first run to 0.1 ms ends with MAXR = sin(0.2 pi) =
// 0.58779 and SUM = (1 - cos(0.2 pi)) / (2 pi 1k); the second, to 0.05 ms, alone reaches sin(0.1 pi)
// = 0.30902 and (1 - cos(0.1 pi)) / (2 pi 1k). With Leave the second run keeps the first's maximum,
// and its integral goes on from the first's end with the step from (0.1 ms, 0.58779) back to (0, 0).
TEST_F(SteppedPlotsTest, WithLeaveASecondRunGoesOnFromTheFirstRunsRunningValues)
{
    const double omega = 2.0 * std::numbers::pi * 1e3;
    const double firstSum = (1.0 - std::cos(omega * 1e-4)) / omega;
    const double secondSum = (1.0 - std::cos(omega * 5e-5)) / omega;
    const double firstEnd = std::sin(omega * 1e-4);
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        CAnalysisLimitsDlg* limits = OpenLimits("Sine into a resistor\n"
                                                "V1 IN 0 SIN(0 1 1k)\n"
                                                "R1 IN 0 1k\n"
                                                ".TRAN 1u 0.1m 0 1u\n"
                                                ".PRINT TRAN MAXR(V(IN)) SUM(V(IN),T)\n"
                                                ".END\n",
                                                kCmdTransient);
        ASSERT_NE(limits, nullptr);
        ChooseStateVariables(*limits, mode);
        CG2DDoc* doc = ClickRun();
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(BranchEnds(*doc, "MAXR(V(IN))").size(), 1u);
        EXPECT_NEAR(BranchEnds(*doc, "MAXR(V(IN))")[0], firstEnd, 1e-6);
        EXPECT_NEAR(BranchEnds(*doc, "SUM(V(IN),T)")[0], firstSum, 1e-9);

        QLineEdit* time = app_.Frame()->LimitsWindow()->RangeField(0);
        ASSERT_NE(time, nullptr);
        time->setFocus();
        time->selectAll();
        QTest::keyClicks(time, "0.05m");
        QTest::keyClick(time, Qt::Key_Tab);
        doc = ClickRun();
        ASSERT_NE(doc, nullptr);
        const double maximum = BranchEnds(*doc, "MAXR(V(IN))").at(0);
        const double sum = BranchEnds(*doc, "SUM(V(IN),T)").at(0);
        if (mode == 2) {
            EXPECT_NEAR(maximum, firstEnd, 1e-6);
            EXPECT_NEAR(sum, firstSum - (firstEnd + 0.0) / 2.0 * 1e-4 + secondSum, 1e-9);
        } else {
            EXPECT_NEAR(maximum, std::sin(omega * 5e-5), 1e-6);
            EXPECT_NEAR(sum, secondSum, 1e-9);
        }
        app_.ExitInstance();
    }
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Closing the analysis forgets the states: the next analysis of the circuit starts afresh even with
// Leave (one run to 0.1 ms: MAXR = sin(0.2 pi) = 0.58779 either time).
TEST_F(SteppedPlotsTest, ANewAnalysisStartsItsRunningValuesAfresh)
{
    const double omega = 2.0 * std::numbers::pi * 1e3;
    CAnalysisLimitsDlg* limits = OpenLimits("Sine into a resistor\n"
                                            "V1 IN 0 SIN(0 1 1k)\n"
                                            "R1 IN 0 1k\n"
                                            ".TRAN 1u 0.1m 0 1u\n"
                                            ".PRINT TRAN SUM(V(IN),T)\n"
                                            ".END\n",
                                            kCmdTransient);
    ASSERT_NE(limits, nullptr);
    ChooseStateVariables(*limits, 2);
    CG2DDoc* doc = ClickRun();
    ASSERT_NE(doc, nullptr);
    const double fresh = (1.0 - std::cos(omega * 1e-4)) / omega;
    EXPECT_NEAR(BranchEnds(*doc, "SUM(V(IN),T)").at(0), fresh, 1e-9);
    CMainFrameWindow& frame = *app_.Frame();
    frame.AnalysisWindow()->close();
    for (int i = 0; i < 50 && frame.AnalysisWindow(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(frame.AnalysisWindow(), nullptr);
    frame.CommandAction(kCmdTransient)->trigger();
    ASSERT_NE(frame.LimitsWindow(), nullptr);
    ASSERT_EQ(frame.LimitsWindow()->List(kLimitsStateVariables)->currentIndex(), 2);
    doc = ClickRun();
    ASSERT_NE(doc, nullptr);
    EXPECT_NEAR(BranchEnds(*doc, "SUM(V(IN),T)").at(0), fresh, 1e-9);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// ---- accumulated plots ----

// With Accumulate Plots on, a second run of the three cases leaves six branches: the first run's
// three unchanged, then the second's, labelled as the second run. Clear Accumulated Plots and a run
// leave three. The transient (V(OUT) at 1 ms: 1 - exp(-1 ms / R C)) and the AC sweep (|V(OUT)| at
// 100 Hz: 1 / sqrt(1 + (100 Hz / fc)^2)) keep their branches in different ways; both accumulate.
TEST_F(SteppedPlotsTest, AccumulatedRunsAddTheirBranchesUntilTheAccumulationIsCleared)
{
    const struct {
        const char* circuit;
        int command;
        double x;   // where each branch is read
        double (*expected)(double r);
    } cases[] = {
        {kSteppedRc, kCmdTransient, 1e-3, [](double r) { return 1.0 - std::exp(-1e-3 / (r * kCapacitance)); }},
        {kSteppedRcAc, kCmdAc, 100.0,
         [](double r) { return 1.0 / std::sqrt(1.0 + std::pow(100.0 * 2.0 * std::numbers::pi * r * kCapacitance, 2)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        CAnalysisLimitsDlg* limits = OpenLimits(c.circuit, c.command);
        ASSERT_NE(limits, nullptr);
        limits->Option(kLimitsAccumulatePlots)->click();
        ASSERT_EQ(limits->Document().accumulatePlots, 1);
        ASSERT_NE(ClickRun(), nullptr);
        CG2DDoc* doc = ClickRun();
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->waveforms.branchCount, 6);
        const CPlot& plot = doc->PlotArray()->front();
        for (int b = 0; b < 6; ++b) {
            SCOPED_TRACE(b);
            EXPECT_NEAR(ValueAt(BranchPoints(*doc, plot, b), c.x), c.expected(kResistors[b % 3]), 2e-3);
            EXPECT_EQ(doc->waveforms.branchRecords[static_cast<size_t>(b)].accumulatedRuns, b / 3 + 1);
            const std::string label = FormatPlotText(*doc, nullptr, false, false, b);
            EXPECT_NE(label.find(kLabels[b % 3]), std::string::npos) << label;
            EXPECT_NE(label.find(b < 3 ? "Run=1" : "Run=2"), std::string::npos) << label;
        }
        QApplication::processEvents();
        QAction* clear = app_.Frame()->CommandAction(kCmdClearAccumulated);
        ASSERT_NE(clear, nullptr);
        ASSERT_TRUE(clear->isEnabled());
        clear->trigger();
        doc = ClickRun();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->waveforms.branchCount, 3);
        app_.ExitInstance();
    }
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// Without Accumulate Plots every run replaces the branches of the one before.
TEST_F(SteppedPlotsTest, WithoutAccumulationASecondRunReplacesTheBranches)
{
    ASSERT_NE(OpenLimits(kSteppedRcAc, kCmdAc), nullptr);
    ASSERT_NE(ClickRun(), nullptr);
    CG2DDoc* doc = ClickRun();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->waveforms.branchCount, 3);
    EXPECT_EQ(doc->accumulatedRuns, 0);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// ---- envelope ----

// The envelope's lower edge interpolated at x (its points up to the largest X), or its upper edge
// (the points after).
double EdgeAt(const std::vector<CObjectPoint>& outline, double x, bool upper)
{
    size_t turn = 0;
    for (size_t i = 0; i < outline.size(); ++i)
        if (outline[i].x > outline[turn].x)
            turn = i;
    std::vector<CObjectPoint> edge(outline.begin() + (upper ? static_cast<std::ptrdiff_t>(turn) + 1 : 0),
                                   upper ? outline.end() : outline.begin() + static_cast<std::ptrdiff_t>(turn) + 1);
    if (upper)
        edge.insert(edge.begin(), outline[turn]);
    for (size_t i = 1; i < edge.size(); ++i) {
        const double a = std::min(edge[i - 1].x, edge[i].x);
        const double b = std::max(edge[i - 1].x, edge[i].x);
        if (x >= a && x <= b)
            return b == a ? edge[i].y : edge[i - 1].y + (edge[i].y - edge[i - 1].y) * (x - edge[i - 1].x) /
                                                            (edge[i].x - edge[i - 1].x);
    }
    return std::nan("");
}

// Three cases whose V(OUT) is 1, 2 and 3 at every X: the envelope runs from (0, 1) to (10, 1) and
// back from (10, 3) to (0, 3), the flat runs compacted to their end points; it is a locked polygon of
// the plot.
TEST_F(SteppedPlotsTest, TheEnvelopeOfThreeFlatBranchesIsTheirOutline)
{
    CG2DDoc* doc = Run("Divider of 4 V over three resistors, over an unrelated sweep\n"
                       "V9 A 0 DC 0\n"
                       "R9 A 0 1k\n"
                       "V1 IN 0 DC 4\n"
                       "R1 IN OUT 3k\n"
                       "R2 OUT 0 1k\n"
                       ".STEP R2 LIST 1K 3K 9K\n"
                       ".DC V9 0 10 1\n"
                       ".PRINT DC V(OUT)\n"
                       ".END\n",
                       kCmdDc);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->waveforms.branchCount, 3);
    QApplication::processEvents();
    QAction* envelope = app_.Frame()->CommandAction(kCmdEnvelope);
    ASSERT_NE(envelope, nullptr);
    ASSERT_TRUE(envelope->isEnabled());
    const size_t before = doc->objects.size();
    envelope->trigger();
    ASSERT_EQ(doc->objects.size(), before + 1);
    const CPlotObject& polygon = doc->objects.back();
    EXPECT_EQ(polygon.kind, kObjPolygon);
    EXPECT_NE(polygon.flags & kObjLocked, 0u);
    EXPECT_EQ(polygon.plotIndex, View().CurrentPlot());
    const std::vector<std::pair<double, double>> expected = {{0, 1}, {10, 1}, {10, 3}, {0, 3}};
    ASSERT_EQ(polygon.pointCount, 4);
    ASSERT_EQ(polygon.points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(polygon.points[i].x, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(polygon.points[i].y, expected[i].second, 1e-9) << i;
    }
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// The envelope of the stepped divider's three lines bounds every point of every branch; a plot of
// one branch has none (the command is disabled).
TEST_F(SteppedPlotsTest, TheEnvelopeBoundsEveryBranchAndNeedsTwo)
{
    const std::string stepped = kSteppedDivider;
    CG2DDoc* doc = Run(stepped, kCmdDc);
    ASSERT_NE(doc, nullptr);
    const int plot = View().CurrentPlot();
    ASSERT_GE(plot, 0);
    const std::vector<CObjectPoint> outline = EnvelopeOutline(*doc, plot);
    ASSERT_GE(outline.size(), 4u);
    for (int b = 0; b < 3; ++b)
        for (const auto& [x, y] : BranchPoints(*doc, (*doc->PlotArray())[static_cast<size_t>(plot)], b)) {
            EXPECT_GE(y, EdgeAt(outline, x, false) - 1e-9) << b << " at " << x;
            EXPECT_LE(y, EdgeAt(outline, x, true) + 1e-9) << b << " at " << x;
        }
    // V1 R2 / (R1 + R2): the lowest line is R2 = 1k's, the highest R2 = 9k's.
    EXPECT_NEAR(EdgeAt(outline, 10.0, false), 5.0, 1e-9);
    EXPECT_NEAR(EdgeAt(outline, 10.0, true), 9.0, 1e-9);
    app_.ExitInstance();

    std::string single = stepped;
    single.erase(single.find(".STEP"), single.find(".DC") - single.find(".STEP"));
    doc = Run(single, kCmdDc);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->waveforms.branchCount, 1);
    QApplication::processEvents();
    EXPECT_FALSE(app_.Frame()->CommandAction(kCmdEnvelope)->isEnabled());
    EXPECT_TRUE(EnvelopeOutline(*doc, View().CurrentPlot()).empty());
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

} // namespace stepped_plots_test
