// The characteristic plots of digital stimuli, z-domain, frequency-table and current-controlled
// Laplace sources in the component parameters dialog, driven by events on the offscreen platform
// (tests/gui/data/digital_z_sources.cir): a stimulus plots the state of each of its outputs with its
// edges at the times of its program, a z-domain source its Bode plot and step response as its
// difference equation gives them, a table source its table's points. An edited attribute plots
// again; one that cannot be plotted says so in the pane and the dialog stays usable; the circuit
// stays as it was.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "golden_compare.h"
#include "gui/analysis_view.h"
#include "gui/characteristic_plot.h"
#include "plots/g2d_doc.h"
#include "results/curve_lookup.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <cmath>
#include <utility>
#include <vector>

namespace component_params_test {

class DigitalZSourcePlotTest : public ComponentParamsTest {
protected:
    void OpenSources()
    {
        before_ = ReadBytes(SavedCircuit("digital_z_sources.cir"));
        OpenPage(dir_.string() + "/digital_z_sources.cir");
    }
    static void Plot(CGetParametersDlg& dialog)
    {
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane(), nullptr);
        ASSERT_NE(dialog.PlotPane()->View(), nullptr) << dialog.PlotPane()->Message().toStdString();
    }
    static double At(CGetParametersDlg& dialog, int plot, double x)
    {
        double y = NAN;
        if (dialog.PlotPane() && dialog.PlotPane()->Analysis()) {
            EXPECT_TRUE(CurveValueAt(*dialog.PlotPane()->Analysis(), plot, 0, x, &y)) << plot << " " << x;
        }
        return y;
    }
    // The points (x, y) of a plot's first branch.
    static std::vector<std::pair<double, double>> Points(CGetParametersDlg& dialog, int plot)
    {
        std::vector<std::pair<double, double>> points;
        CG2DDoc* analysis = dialog.PlotPane() ? dialog.PlotPane()->Analysis() : nullptr;
        if (!analysis || plot >= static_cast<int>(analysis->waveforms.plots.size()))
            return points;
        const CPlot& curve = analysis->waveforms.plots[static_cast<size_t>(plot)];
        CDocumentValues values(*analysis, nullptr);
        for (int i = curve.branchFirst[0]; i <= curve.branchLast[0]; ++i)
            points.emplace_back(values.Value(curve.column[kPlotX], i), values.Value(curve.column[kPlotY], i));
        return points;
    }
    // The logic level of a digital curve at t (its low three bits: 0 "0", 3 "1"), from the last
    // point at or before t.
    static int StateAt(const std::vector<std::pair<double, double>>& points, double t)
    {
        int state = -1;
        for (const auto& [x, y] : points)
            if (x <= t)
                state = static_cast<int>(std::lround(y)) & 7;
        return state;
    }
    // The times at which a digital curve changes its level.
    static std::vector<double> Edges(const std::vector<std::pair<double, double>>& points)
    {
        std::vector<double> edges;
        for (size_t i = 1; i < points.size(); ++i)
            if ((std::lround(points[i].second) & 7) != (std::lround(points[i - 1].second) & 7) &&
                (edges.empty() || std::fabs(edges.back() - points[i].first) > 1e-15))
                edges.push_back(points[i].first);
        return edges;
    }
    static void ChooseStepResponse(CGetParametersDlg& dialog)
    {
        auto* box = qobject_cast<QComboBox*>(dialog.Control(kParamsPlotChoice));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(box->currentIndex(), 1);
    }
    // Types the attribute's value and takes it by choosing another attribute of the list.
    static void TypeAttr(CGetParametersDlg& dialog, const std::string& row, const QString& text)
    {
        SelectRow(dialog, row);
        TypeValue(dialog, text);
        SelectRow(dialog, "PART=");
        QApplication::processEvents();
    }
    std::string before_;
};

constexpr int kLevel0 = 0;
constexpr int kLevel1 = 3;

// U1 (FORMAT 1111, COMMAND ST1: 0000, 0001 at 20 ns, 0011 at 50 ns, 1010 at 120 ns) plots one logic
// curve per output, D(1) (Out3) to D(4) (Out0), over the circuit's 2 ms with its 1 us step and its
// operating point; each
// output's edges stand at the times of the program. A COMMAND typed as its own program (1111, then
// 0000 at 40 ns) plots again. A golden picture of the pane.
TEST_F(DigitalZSourcePlotTest, AStimulusPlotsEveryOutputWithItsEdgesAtTheirTimes)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSources();
    std::string choice, range, step;
    bool operatingPoint = false;
    std::vector<std::string> ys, xRanges;
    std::vector<uint16_t> flags;
    std::vector<std::vector<double>> edges;
    std::vector<std::vector<int>> states;
    std::vector<int> edited;
    QImage picture;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U1")), [&](CGetParametersDlg& dialog) {
        choice = qobject_cast<QComboBox*>(dialog.Control(kParamsPlotChoice))->currentText().toStdString();
        Plot(dialog);
        CG2DDoc& analysis = *dialog.PlotPane()->Analysis();
        range = analysis.limits.Text(0);
        step = analysis.limits.Text(1);
        operatingPoint = analysis.operPointOption;
        for (const CLimitRow& row : analysis.plotRows) {
            ys.push_back(row.yExpression);
            xRanges.push_back(row.xRange);
            flags.push_back(row.flags);
        }
        for (int plot = 0; plot < 4; ++plot) {
            const auto points = Points(dialog, plot);
            edges.push_back(Edges(points));
            std::vector<int> at;
            for (double t : {10e-9, 30e-9, 60e-9, 130e-9, 1e-3})
                at.push_back(StateAt(points, t));
            states.push_back(at);
        }
        picture = dialog.PlotPane()->View()->RenderImage(QSize(480, 300));
        TypeAttr(dialog, "COMMAND=", "0NS 1111 40NS 0000");
        for (int plot = 0; plot < 4; ++plot) {
            const auto points = Points(dialog, plot);
            edited.push_back(StateAt(points, 10e-9));
            edited.push_back(StateAt(points, 60e-9));
        }
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(choice, "State vs. Time");
    EXPECT_EQ(range, "2m");
    EXPECT_EQ(step, "1u");
    EXPECT_EQ(ys, (std::vector<std::string>{"D(1)", "D(2)", "D(3)", "D(4)"}));
    EXPECT_EQ(xRanges, std::vector<std::string>(4, "200n"));
    EXPECT_TRUE(operatingPoint);
    EXPECT_EQ(flags, std::vector<uint16_t>(4, kRowDisplayA | kRowDisplayB));
    ASSERT_EQ(edges.size(), 4u);
    const std::vector<std::vector<double>> expectedEdges = {{120e-9}, {}, {50e-9}, {20e-9, 120e-9}};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(edges[i].size(), expectedEdges[i].size()) << "D(" << i + 1 << ")";
        for (size_t j = 0; j < edges[i].size(); ++j) {
            EXPECT_NEAR(edges[i][j], expectedEdges[i][j], 1e-12) << "D(" << i + 1 << ")";
        }
    }
    const std::vector<std::vector<int>> expectedStates = {{kLevel0, kLevel0, kLevel0, kLevel1, kLevel1},
                                                          {kLevel0, kLevel0, kLevel0, kLevel0, kLevel0},
                                                          {kLevel0, kLevel0, kLevel1, kLevel1, kLevel1},
                                                          {kLevel0, kLevel1, kLevel1, kLevel0, kLevel0}};
    EXPECT_EQ(states, expectedStates);
    EXPECT_EQ(edited, (std::vector<int>{kLevel1, kLevel0, kLevel1, kLevel0, kLevel1, kLevel0, kLevel1, kLevel0}));
    golden::ExpectMatchesGolden(picture, "params_plot_U1.png", "params_plot_U1", {24, 1, 0.002});
    EXPECT_EQ(FileNow(), before_);
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A COMMAND that names no .define says so in the pane, with no plot; the dialog stays usable and
// ST1 again plots. The fixed state U2 (VALUE 1) plots one output at 1 from the start.
TEST_F(DigitalZSourcePlotTest, AStimulusNamingNoDefineSaysSoAndAFixedStatePlotsItsValue)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSources();
    std::string message;
    bool viewAfterBad = true, viewAgain = false;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U1")), [&](CGetParametersDlg& dialog) {
        Plot(dialog);
        TypeAttr(dialog, "COMMAND=", "ST9");
        message = dialog.PlotPane()->Message().toStdString();
        viewAfterBad = dialog.PlotPane()->View() != nullptr;
        TypeAttr(dialog, "COMMAND=", "ST1");
        viewAgain = dialog.PlotPane()->View() != nullptr;
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(message, "The stimulus COMMAND names ST9, which no .define of the circuit gives.");
    EXPECT_FALSE(viewAfterBad);
    EXPECT_TRUE(viewAgain);
    std::vector<std::string> ys;
    std::vector<int> states;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U2")), [&](CGetParametersDlg& dialog) {
        Plot(dialog);
        for (const CLimitRow& row : dialog.PlotPane()->Analysis()->plotRows)
            ys.push_back(row.yExpression);
        const auto points = Points(dialog, 0);
        for (double t : {0.0, 100e-9, 1e-3})
            states.push_back(StateAt(points, t));
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(ys, (std::vector<std::string>{"D(1)"}));
    EXPECT_EQ(states, (std::vector<int>{kLevel1, kLevel1, kLevel1}));
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// EZ (ZEXP 0.5/(1-0.5/Z), CLOCK FREQUENCY 10k: y[n] = 0.5 x[n] + 0.5 y[n-1]). Its Bode plot sweeps
// linearly over the frequency grid of its transform (8192 points, 250 Hz apart for the circuit's
// 2 ms): H(z) = 0.5/(1 - 0.5/z) at z = exp(j 2 pi f / 10 kHz): 0 dB at the clock, 1/3 (-9.54 dB) at
// half the clock,
// and its phase at a quarter of the clock (z = j) is -atan(0.5). Its step response (2 ms, 2 us,
// 512 points; the input 1 from 10 us to 520 us) holds 1 - 0.5^(k+1) in the clock period k of the
// step and halves once a period after it. A clock of 20k plots again (0.75 in the second period,
// now 50 us to 100 us); a clock the dialog cannot read ("1kk") gets its message under the value
// field, the part and its plot keep 20k, and 10k plots again.
TEST_F(DigitalZSourcePlotTest, AZDomainSourcePlotsItsDifferenceEquation)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSources();
    std::vector<std::string> choices;
    std::string bodeRange, bodePoints, stepRange, stepStep, stepPoints, bad;
    int method = -1;
    double dc = NAN, nyquist = NAN, clock = NAN, phase = NAN, input = NAN, faster = NAN;
    std::vector<double> steps;
    bool again = false, plotKept = false;
    std::string kept;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "EZ")), [&](CGetParametersDlg& dialog) {
        auto* box = qobject_cast<QComboBox*>(dialog.Control(kParamsPlotChoice));
        for (int i = 0; i < box->count(); ++i)
            choices.push_back(box->itemText(i).toStdString());
        Plot(dialog);
        CG2DDoc& bode = *dialog.PlotPane()->Analysis();
        bodeRange = bode.limits.Text(0);
        bodePoints = bode.limits.Text(1);
        method = bode.acSweepMethod;
        dc = At(dialog, 0, 250.0);
        nyquist = At(dialog, 0, 5e3);
        clock = At(dialog, 0, 10e3);
        phase = At(dialog, 1, 2.5e3);
        ChooseStepResponse(dialog);
        ASSERT_NE(dialog.PlotPane()->Analysis(), nullptr) << dialog.PlotPane()->Message().toStdString();
        CG2DDoc& step = *dialog.PlotPane()->Analysis();
        stepRange = step.limits.Text(0);
        stepStep = step.limits.Text(1);
        stepPoints = step.limits.Text(2);
        input = At(dialog, 0, 300e-6);
        for (double t : {50e-6, 150e-6, 250e-6, 450e-6, 650e-6, 750e-6})
            steps.push_back(At(dialog, 1, t));
        TypeAttr(dialog, "CLOCK FREQUENCY=", "20k");
        faster = At(dialog, 1, 75e-6);
        TypeAttr(dialog, "CLOCK FREQUENCY=", "1kk");
        bad = dialog.ValueMessage()->isVisible() ? dialog.ValueMessage()->text().toStdString() : "";
        for (const CCirAttrValue& attr : dialog.Params().Copy().attributes)
            if (attr.Name() == "CLOCK FREQUENCY")
                kept = attr.value;
        plotKept = dialog.PlotPane()->View() != nullptr && std::fabs(At(dialog, 1, 75e-6) - 0.75) < 0.01;
        TypeAttr(dialog, "CLOCK FREQUENCY=", "10k");
        again = dialog.PlotPane()->View() != nullptr;
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(choices, (std::vector<std::string>{"Bode", "Step Response"}));
    EXPECT_EQ(bodeRange, "2.048e+06,1e-09");
    EXPECT_EQ(bodePoints, "8192");
    EXPECT_EQ(method, kSweepLinear);
    // |H| at f: 0.5 / |1 - 0.5 exp(-j 2 pi f / 10 kHz)|.
    auto db = [](double f) {
        const double theta = 2.0 * M_PI * f / 10e3;
        return 20.0 * std::log10(0.5 / std::hypot(1.0 - 0.5 * std::cos(theta), 0.5 * std::sin(theta)));
    };
    EXPECT_NEAR(dc, db(250.0), 0.02);
    EXPECT_NEAR(nyquist, 20.0 * std::log10(1.0 / 3.0), 0.02);
    EXPECT_NEAR(clock, 0.0, 0.02);
    EXPECT_NEAR(phase, -std::atan(0.5) * 180.0 / M_PI, 0.2);
    EXPECT_EQ(stepRange, "2m");
    EXPECT_EQ(stepStep, "2u");
    EXPECT_EQ(stepPoints, "512");
    EXPECT_NEAR(input, 1.0, 1e-9);
    // The step: 1 - 0.5^(k+1) in period k (0 to 4, 0 to 500 us); the input ends by 530 us, and from
    // there every period halves the output: y(650u) = y(550u)/2, y(550u) = y(450u)/2.
    const double y450 = 1.0 - std::pow(0.5, 5);
    const double hand[] = {0.5, 0.75, 0.875, y450, y450 / 4.0, y450 / 8.0};
    ASSERT_EQ(steps.size(), 6u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_NEAR(steps[i], hand[i], 0.01) << i;
    }
    EXPECT_NEAR(faster, 0.75, 0.01);
    EXPECT_EQ(bad, "The value '1kk' has a second scale suffix 'k'.");
    EXPECT_EQ(kept, "20k");
    EXPECT_TRUE(plotKept);
    EXPECT_TRUE(again);
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// ET (FREQ (1k,0,0) (10k,-20,-90) (100k,-40,-180), KEYWORD DB DEG) plots its table: the magnitude
// in dB and the phase at every point of the table. HC (LFVofI 1/(1+s*1u), on the current into its
// input) steps the current of a source: I(IN) is 1 A from 100 ns to 500 ns and the
// output follows 1 - exp(-(t - 100 ns) / 1 us); its corner is at 159 kHz.
TEST_F(DigitalZSourcePlotTest, ATableSourcePlotsItsPointsAndACurrentControlledSourceItsStep)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSources();
    std::vector<double> magnitudes, phases;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "ET")), [&](CGetParametersDlg& dialog) {
        Plot(dialog);
        for (double f : {1e3, 10e3, 100e3}) {
            magnitudes.push_back(At(dialog, 0, f));
            phases.push_back(At(dialog, 1, f));
        }
        ClickButton(dialog, kIdCancel);
    }));
    const double hand[][2] = {{0.0, 0.0}, {-20.0, -90.0}, {-40.0, -180.0}};
    ASSERT_EQ(magnitudes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(magnitudes[i], hand[i][0], 0.1) << i;
        EXPECT_NEAR(phases[i], hand[i][1], 0.5) << i;
    }
    std::string inputName;
    double corner = NAN, input = NAN, early = NAN, late = NAN;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "HC")), [&](CGetParametersDlg& dialog) {
        Plot(dialog);
        corner = At(dialog, 0, 1.0 / (2.0 * M_PI * 1e-6));
        ChooseStepResponse(dialog);
        ASSERT_NE(dialog.PlotPane()->Analysis(), nullptr) << dialog.PlotPane()->Message().toStdString();
        inputName = dialog.PlotPane()->Analysis()->plotRows[0].yExpression;
        input = At(dialog, 0, 300e-9);
        early = At(dialog, 1, 300e-9);
        late = At(dialog, 1, 500e-9);
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_NEAR(corner, -10.0 * std::log10(2.0), 0.05);
    EXPECT_EQ(inputName, "I(IN)");
    EXPECT_NEAR(input, 1.0, 1e-9);
    EXPECT_NEAR(early, 1.0 - std::exp(-0.2), 0.01);
    EXPECT_NEAR(late, 1.0 - std::exp(-0.4), 0.01);
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test
