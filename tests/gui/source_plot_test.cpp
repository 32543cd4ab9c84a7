// The characteristic plots of sources and op-amps in the component parameters dialog, driven by
// events on the offscreen platform (tests/gui/data/source_parts.cir): a pulse source plots its
// model's waveform over two periods with points at its corners, and a period typed in the grid
// plots again over the new span; a sine source its sine; the function sources NFV and NFI their
// function over the circuit's own transient Time Range; an op-amp its open-loop gain in dB. What
// cannot be plotted says so in the pane, and the circuit stays as it was.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "golden_compare.h"
#include "gui/analysis_view.h"
#include "gui/characteristic_plot.h"
#include "plots/g2d_doc.h"
#include "results/curve_lookup.h"

#include <QComboBox>

#include <cmath>

namespace component_params_test {

class SourcePlotTest : public ComponentParamsTest {
protected:
    void OpenSources()
    {
        before_ = ReadBytes(SavedCircuit("source_parts.cir"));
        OpenPage(dir_.string() + "/source_parts.cir");
    }
    static double At(CGetParametersDlg& dialog, double x)
    {
        double y = NAN;
        if (dialog.PlotPane() && dialog.PlotPane()->Analysis()) {
            EXPECT_TRUE(CurveValueAt(*dialog.PlotPane()->Analysis(), 0, 0, x, &y)) << x;
        }
        return y;
    }
    // The X values of the first curve's points.
    static std::vector<double> PointTimes(CGetParametersDlg& dialog)
    {
        std::vector<double> times;
        CG2DDoc* analysis = dialog.PlotPane() ? dialog.PlotPane()->Analysis() : nullptr;
        if (!analysis || analysis->waveforms.plots.empty())
            return times;
        const CPlot& curve = analysis->waveforms.plots[0];
        CDocumentValues values(*analysis, nullptr);
        for (int i = curve.branchFirst[0]; i <= curve.branchLast[0]; ++i)
            times.push_back(values.Value(curve.column[kPlotX], i));
        return times;
    }
    // A point on the time, within the 0.01 ps by which the run may step short of a corner.
    static bool HasPointAt(const std::vector<double>& times, double t)
    {
        for (double x : times)
            if (std::fabs(x - t) <= 1e-14)
                return true;
        return false;
    }
    // Opens the plot of the part and checks it shows curves.
    static void Plot(CGetParametersDlg& dialog)
    {
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane(), nullptr);
        ASSERT_NE(dialog.PlotPane()->View(), nullptr) << dialog.PlotPane()->Message().toStdString();
    }
    std::string before_;
};

// VP (PMOD: -1 V, up from 1 us to 1.5 us to 4 V, down from 3 us to 4 us, every 6 us) plots 12 us,
// two periods, with a maximum step of 12 ns. The curve has a point on every corner of both periods
// and the values between them are the straight edges of the pulse, by hand. P5 typed as 10u plots
// 20 us; after Cancel the file is as it was. A golden picture of the pane.
TEST_F(SourcePlotTest, APulseSourcePlotsItsModelsWaveformWithPointsAtItsCorners)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSources();
    std::string choice, range, step, yRange, edited;
    std::vector<double> times;
    std::vector<std::pair<double, double>> plotted;
    QImage picture;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "VP")), [&](CGetParametersDlg& dialog) {
        choice = qobject_cast<QComboBox*>(dialog.Control(kParamsPlotChoice))->currentText().toStdString();
        Plot(dialog);
        CG2DDoc& analysis = *dialog.PlotPane()->Analysis();
        range = analysis.limits.Text(0);
        step = analysis.limits.Text(1);
        yRange = analysis.plotRows[0].yRange;
        times = PointTimes(dialog);
        for (double t : {0.01e-6, 0.5e-6, 1e-6, 1.25e-6, 1.5e-6, 2e-6, 3e-6, 3.5e-6, 4e-6, 5e-6, 7.25e-6, 7.5e-6, 9.5e-6, 11e-6})
            plotted.emplace_back(t, At(dialog, t));
        picture = dialog.PlotPane()->View()->RenderImage(QSize(480, 300));
        TypeParam(dialog, "P5", "10u");
        edited = dialog.PlotPane()->Analysis() ? dialog.PlotPane()->Analysis()->limits.Text(0) : "";
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(choice, "Voltage vs. Time");
    EXPECT_EQ(range, "1.2e-05");
    EXPECT_EQ(step, "1.2e-08");
    EXPECT_EQ(yRange, "8,-2");
    for (double corner : {1e-6, 1.5e-6, 3e-6, 4e-6, 7e-6, 7.5e-6, 9e-6, 10e-6})
        EXPECT_TRUE(HasPointAt(times, corner)) << corner;
    // The pulse by hand: -1 V before the edge, 4 V on the top, the edges straight between.
    auto pulse = [](double t) {
        const double x = std::fmod(t, 6e-6);
        if (x < 1e-6 || x >= 4e-6)
            return -1.0;
        if (x < 1.5e-6)
            return -1.0 + 5.0 * (x - 1e-6) / 0.5e-6;
        if (x < 3e-6)
            return 4.0;
        return 4.0 - 5.0 * (x - 3e-6) / 1e-6;
    };
    ASSERT_EQ(plotted.size(), 14u);
    for (const auto& [t, v] : plotted)
        EXPECT_NEAR(v, pulse(t), 1e-6) << t;
    EXPECT_EQ(edited, "2e-05");
    golden::ExpectMatchesGolden(picture, "params_plot_VP.png", "params_plot_VP", {24, 1, 0.002});
    EXPECT_EQ(FileNow(), before_);
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// VS (SMOD: 0.5 V + 2 V sin(2 pi 1 MHz t)) plots 2 us, two periods: its peaks at 0.25 us and
// 0.75 us and its crossings of the offset.
TEST_F(SourcePlotTest, ASineSourcePlotsTwoPeriodsOfItsSine)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSources();
    std::string range;
    std::vector<double> values;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "VS")), [&](CGetParametersDlg& dialog) {
        Plot(dialog);
        range = dialog.PlotPane()->Analysis()->limits.Text(0);
        for (double t : {0.25e-6, 0.5e-6, 0.75e-6, 1.25e-6, 1.9e-6})
            values.push_back(At(dialog, t));
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(range, "2e-06");
    ASSERT_EQ(values.size(), 5u);
    const double expected[] = {2.5, 0.5, -1.5, 2.5, 0.5 + 2.0 * std::sin(2.0 * M_PI * 1.9)};
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-3) << i;
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// EF (NFV 5*T/1u) and GF (NFI 2m*T/1u) plot over the 2 us of the circuit's transient analysis:
// 5 V and 2 mA at 1 us, 10 V and 4 mA at 2 us; the maximum step is the thousandth of that range.
TEST_F(SourcePlotTest, FunctionSourcesPlotOverTheCircuitsTransientTimeRange)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSources();
    struct Case {
        const char* part;
        double atOne, atTwo;
        std::string range, step, y;
    } cases[] = {{"EF", 5.0, 10.0, "", "", ""}, {"GF", 2e-3, 4e-3, "", "", ""}};
    for (Case& c : cases) {
        std::vector<double> values;
        ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), c.part)), [&](CGetParametersDlg& dialog) {
            EXPECT_EQ(qobject_cast<QComboBox*>(dialog.Control(kParamsPlotChoice))->currentText().toStdString(), "Plot");
            Plot(dialog);
            CG2DDoc& analysis = *dialog.PlotPane()->Analysis();
            c.range = analysis.limits.Text(0);
            c.step = analysis.limits.Text(1);
            c.y = analysis.plotRows[0].yExpression;
            values = {At(dialog, 1e-6), At(dialog, 2e-6)};
            ClickButton(dialog, kIdCancel);
        }));
        ASSERT_EQ(values.size(), 2u) << c.part;
        EXPECT_NEAR(values[0], c.atOne, 1e-6 * c.atTwo) << c.part;
        EXPECT_NEAR(values[1], c.atTwo, 1e-6 * c.atTwo) << c.part;
        EXPECT_EQ(c.range, "2u") << c.part;
        EXPECT_EQ(c.step, "(2u)/1000") << c.part;
    }
    EXPECT_EQ(cases[0].y, "V(EF)");
    EXPECT_EQ(cases[1].y, "I(GF)");
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// U2 (the ideal op-amp OPA1 of gain 100k) plots its open-loop gain: 100 dB at every frequency; A
// typed as 1000 plots 60 dB. A golden picture of the pane.
TEST_F(SourcePlotTest, AnOpampPlotsItsOpenLoopGainInDecibels)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSources();
    std::string choice;
    std::vector<double> first, edited;
    QImage picture;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U2")), [&](CGetParametersDlg& dialog) {
        choice = qobject_cast<QComboBox*>(dialog.Control(kParamsPlotChoice))->currentText().toStdString();
        Plot(dialog);
        for (double f : {1.0, 1e3, 1e8})
            first.push_back(At(dialog, f));
        picture = dialog.PlotPane()->View()->RenderImage(QSize(480, 300));
        TypeParam(dialog, "A", "1000");
        for (double f : {1.0, 1e3, 1e8})
            edited.push_back(At(dialog, f));
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(choice, "Bode Plot");
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(edited.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(first[i], 100.0, 1e-3) << i;
        EXPECT_NEAR(edited[i], 60.0, 1e-3) << i;
    }
    golden::ExpectMatchesGolden(picture, "params_plot_U2.png", "params_plot_U2", {24, 1, 0.002});
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A sine source whose decay repeats (RP and TAU given) says in the pane that its plot is not
// available, and the dialog stays usable: TAU back to 0 plots again.
TEST_F(SourcePlotTest, ASineWhoseDecayRepeatsSaysItsPlotIsNotAvailable)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSources();
    std::string message, again;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "VS")), [&](CGetParametersDlg& dialog) {
        Plot(dialog);
        TypeParam(dialog, "RP", "1u");
        TypeParam(dialog, "TAU", "1u");
        message = dialog.PlotPane()->Message().toStdString();
        EXPECT_EQ(dialog.PlotPane()->View(), nullptr);
        TypeParam(dialog, "TAU", "0");
        again = dialog.PlotPane()->Message().toStdString();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(message, "The plot of a sine source whose decay repeats (RP and TAU given) is not available.");
    EXPECT_EQ(again, "");
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// EL (LFVofV 1/(1+s*1u), a low-pass at 159 kHz): its Bode plot is 0 dB at 1 kHz and -3 dB at the
// corner, its phase -45 degrees there; its step response follows 1 - exp(-(t - 100 ns) / 1 us)
// from the step at 100 ns to the fall of the input at 500 ns. A golden picture of the Bode plot, a
// marker on each of its points.
TEST_F(SourcePlotTest, ALaplaceSourcePlotsItsBodePlotAndItsStepResponse)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenSources();
    std::vector<std::string> choices;
    double low = NAN, corner = NAN, phase = NAN, early = NAN, late = NAN, input = NAN;
    size_t rows = 0;
    QImage picture;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "EL")), [&](CGetParametersDlg& dialog) {
        auto* box = qobject_cast<QComboBox*>(dialog.Control(kParamsPlotChoice));
        for (int i = 0; i < box->count(); ++i)
            choices.push_back(box->itemText(i).toStdString());
        Plot(dialog);
        CG2DDoc& bode = *dialog.PlotPane()->Analysis();
        rows = bode.plotRows.size();
        const double fc = 1.0 / (2.0 * M_PI * 1e-6);
        low = At(dialog, 1e3);
        corner = At(dialog, fc);
        EXPECT_TRUE(CurveValueAt(bode, 1, 0, fc, &phase));
        picture = dialog.PlotPane()->View()->RenderImage(QSize(480, 300));
        // The second choice taken with the keyboard, as a user takes it.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(box->currentIndex(), 1);
        ASSERT_NE(dialog.PlotPane()->Analysis(), nullptr) << dialog.PlotPane()->Message().toStdString();
        CG2DDoc& step = *dialog.PlotPane()->Analysis();
        EXPECT_TRUE(CurveValueAt(step, 0, 0, 300e-9, &input));
        EXPECT_TRUE(CurveValueAt(step, 1, 0, 300e-9, &early));
        EXPECT_TRUE(CurveValueAt(step, 1, 0, 500e-9, &late));
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(choices, (std::vector<std::string>{"Bode", "Step Response"}));
    EXPECT_EQ(rows, 2u);
    EXPECT_NEAR(low, 0.0, 0.01);
    EXPECT_NEAR(corner, -10.0 * std::log10(2.0), 0.05);
    EXPECT_NEAR(phase, -45.0, 0.5);
    EXPECT_NEAR(input, 1.0, 1e-9);
    EXPECT_NEAR(early, 1.0 - std::exp(-0.2), 0.01);
    EXPECT_NEAR(late, 1.0 - std::exp(-0.4), 0.01);
    golden::ExpectMatchesGolden(picture, "params_plot_EL.png", "params_plot_EL", {24, 1, 0.002});
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test
