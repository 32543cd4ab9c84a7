// The characteristic plot of the component parameters dialog in the window program, driven by
// events on the offscreen platform: the diode of a schematic double-clicked and "Plot..." pressed
// gives its If vs. Vf curve, which follows the diode equation with its series resistance; an edited
// IS plots again; the NPN's Ic vs. Vce curves match ngspice; what cannot be plotted or run says so
// in the pane and leaves the circuit as it was.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "golden_compare.h"
#include "gui/analysis_view.h"
#include "gui/characteristic_plot.h"
#include "plots/g2d_doc.h"

#include <QComboBox>
#include <QLabel>

#include <cmath>
#include <fstream>
#include <sstream>

namespace component_params_test {

// The current of a diode at the terminal voltage v: I = IS*(exp((v - I*RS)/(N*Vt)) - 1), solved by
// bisection (the right side falls as I rises). Vt at 27 degrees Celsius.
double DiodeCurrent(double v, double is, double n, double rs)
{
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    double low = 0.0;
    double high = v / std::max(rs, 1e-9) + 1.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (low + high);
        (is * (std::exp((v - mid * rs) / (n * vt)) - 1.0) > mid ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

double CurveAt(CGetParametersDlg& dialog, int branch, double x)
{
    double y = NAN;
    EXPECT_NE(dialog.PlotPane(), nullptr);
    if (dialog.PlotPane() && dialog.PlotPane()->Analysis()) {
        EXPECT_TRUE(CurveValueAt(*dialog.PlotPane()->Analysis(), 0, branch, x, &y)) << branch << " " << x;
    }
    return y;
}

class CharacteristicPlotTest : public ComponentParamsTest {
protected:
    CCirRecord& OpenParts()
    {
        Write("buf4.lib", ".SUBCKT BUF4 IN OUT VCC VEE\nE1 OUT 0 IN 0 1\n.ENDS BUF4\n");
        before_ = ReadBytes(SavedCircuit("char_parts.cir"));
        OpenPage(dir_.string() + "/char_parts.cir");
        return *PartNamed(Doc(), "D1");
    }
    static QComboBox* Choices(CGetParametersDlg& dialog)
    {
        return qobject_cast<QComboBox*>(dialog.Control(kParamsPlotChoice));
    }
    std::string before_;
};

// D1 (IS = 1e-14, N = 1.05, RS = 0.5) double-clicked and "Plot...": the If vs. Vf curve at 0.55,
// 0.7 and 0.85 V within 1 % of the diode equation (at 0.85 V the drop on RS is some 40 mV, so a
// curve without RS would miss by far more). IS typed as 1e-13 plots again: the current at 0.55 V
// is ten times what it was. Cancel leaves the file as it was.
TEST_F(CharacteristicPlotTest, TheDiodeCurveFollowsTheDiodeEquationAndAnEditedIsPlotsAgain)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& d1 = OpenParts();
    std::vector<std::string> choices;
    std::vector<double> first, edited;
    std::string title;
    ASSERT_TRUE(DoubleClick(PointOn(d1), [&](CGetParametersDlg& dialog) {
        for (int i = 0; i < Choices(dialog)->count(); ++i)
            choices.push_back(Choices(dialog)->itemText(i).toStdString());
        EXPECT_EQ(dialog.PlotPane(), nullptr);
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane(), nullptr);
        ASSERT_NE(dialog.PlotPane()->View(), nullptr) << dialog.PlotPane()->Message().toStdString();
        EXPECT_TRUE(dialog.PlotPane()->View()->isVisible());
        EXPECT_TRUE(dialog.isEnabled());
        title = dialog.PlotPane()->Analysis()->titleText;
        for (double v : {0.55, 0.7, 0.85})
            first.push_back(CurveAt(dialog, 0, v));
        TypeParam(dialog, "IS", "1e-13");
        for (double v : {0.55, 0.7, 0.85})
            edited.push_back(CurveAt(dialog, 0, v));
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(choices, (std::vector<std::string>{"If vs. Vf", "Ir vs. Vr"}));
    EXPECT_EQ(title, "If vs. Vf");
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(edited.size(), 3u);
    const double volts[] = {0.55, 0.7, 0.85};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(first[i], DiodeCurrent(volts[i], 1e-14, 1.05, 0.5), 0.01 * first[i]) << volts[i];
        EXPECT_NEAR(edited[i], DiodeCurrent(volts[i], 1e-13, 1.05, 0.5), 0.01 * edited[i]) << volts[i];
    }
    EXPECT_GT(DiodeCurrent(0.85, 1e-14, 1.05, 0.0), 2.0 * first[2]) << "RS matters at 0.85 V";
    EXPECT_NEAR(edited[0] / first[0], 10.0, 0.1);
    EXPECT_EQ(FileNow(), before_);
    EXPECT_EQ(Doc().UndoRecord(), nullptr);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Q1's Ic vs. Vce curves, one per base current of 0 to 5 mA, at the points the ngspice fixture
// holds (tests/gui/data/npn_ic_vce.ngspice, which is the same test circuit) within 1 %. A golden
// picture of the plot.
TEST_F(CharacteristicPlotTest, TheBipolarIcVceCurvesMatchNgspice)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenParts();
    std::ifstream fixture(std::string(ONDRIX_TEST_DATA) + "/npn_ic_vce.ngspice");
    std::vector<std::array<double, 3>> points;
    for (std::string line; std::getline(fixture, line);)
        if (line.rfind("*= ", 0) == 0) {
            std::istringstream words(line.substr(3));
            std::string ib;
            double vce = 0, ic = 0;
            words >> ib >> vce >> ic;
            const double base = std::stod(ib) * (ib.back() == 'm' ? 1e-3 : 1.0);
            points.push_back({base, vce, ic});
        }
    ASSERT_EQ(points.size(), 4u);
    std::vector<double> plotted;
    int branches = 0;
    QImage picture;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "Q1")), [&](CGetParametersDlg& dialog) {
        EXPECT_EQ(Choices(dialog)->currentText().toStdString(), "Ic vs. Vce");
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane()->View(), nullptr) << dialog.PlotPane()->Message().toStdString();
        CG2DDoc& analysis = *dialog.PlotPane()->Analysis();
        ASSERT_FALSE(analysis.waveforms.plots.empty());
        branches = static_cast<int>(analysis.waveforms.plots[0].branchFirst.size());
        // Branch b is the base current b x 0.5 mA.
        for (const auto& [ib, vce, ic] : points)
            plotted.push_back(CurveAt(dialog, static_cast<int>(std::lround(ib / 0.5e-3)), vce));
        picture = dialog.PlotPane()->View()->RenderImage(QSize(480, 300));
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(branches, 11);
    ASSERT_EQ(plotted.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(plotted[i], points[i][2], 0.01 * points[i][2]) << points[i][0] << " " << points[i][1];
    golden::ExpectMatchesGolden(picture, "params_plot_Q1.png", "params_plot_Q1", {24, 1, 0.002});
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The battery V9 (5 V) plots its voltage over the 100 s of a source without a time function.
TEST_F(CharacteristicPlotTest, ABatteryPlotsItsVoltageOverTime)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenParts();
    double volts = 0.0;
    std::string choice;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "V9")), [&](CGetParametersDlg& dialog) {
        choice = Choices(dialog)->currentText().toStdString();
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane()->View(), nullptr) << dialog.PlotPane()->Message().toStdString();
        EXPECT_EQ(dialog.PlotPane()->Analysis()->limits.Text(0), "100");
        volts = CurveAt(dialog, 0, 50.0);
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(choice, "Voltage vs. Time");
    EXPECT_NEAR(volts, 5.0, 1e-9);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// What cannot be run says so in the pane, no box is shown, and the dialog stays usable: a diode
// whose IS names a symbol nothing defines shows what the run reported, and one that names the
// circuit's own .PARAM symbol plots again; after Cancel nothing was written. The op-amp U1, whose
// model OMOD nothing defines, plots with the defaults of its model type (the gain of 200k, 106 dB)
// and writes nothing either.
TEST_F(CharacteristicPlotTest, WhatCannotBePlottedOrRunSaysSoInThePane)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& d1 = OpenParts();
    double gain = 0.0;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U1")), [&](CGetParametersDlg& dialog) {
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane()->View(), nullptr) << dialog.PlotPane()->Message().toStdString();
        gain = CurveAt(dialog, 0, 1e3);
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_NEAR(gain, 20.0 * std::log10(200000.0), 1e-3);

    std::string failed;
    bool usable = false;
    std::string again;
    ASSERT_TRUE(DoubleClick(PointOn(d1), [&](CGetParametersDlg& dialog) {
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane()->View(), nullptr);
        TypeParam(dialog, "IS", "{NOSUCH*1e-14}");
        failed = dialog.PlotPane()->Message().toStdString();
        usable = dialog.isEnabled() && dialog.PlotPane()->View() == nullptr;
        TypeParam(dialog, "IS", "{ISVAL}");
        again = dialog.PlotPane()->Message().toStdString();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_NE(failed.find("NOSUCH"), std::string::npos) << failed;
    EXPECT_TRUE(usable);
    EXPECT_EQ(again, "");
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test

namespace component_params_test {

// While the circuit's transient analysis is open (its limits window shown), the dialog of R1
// offers no plot: the box is empty and "Plot..." disabled.
TEST_F(ComponentParamsTest, NoPlotIsOfferedWhileAnAnalysisIsOpen)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenPage(SavedCircuit("schem_rc.cir"));
    frame_->CommandAction(kCmdTransient)->trigger();
    QApplication::processEvents();
    ASSERT_NE(frame_->LimitsWindow(), nullptr);
    int choices = -1;
    bool enabled = true;
    OpenDialog(*view_, *PartNamed(Doc(), "R1"), [&](CGetParametersDlg& dialog) {
        choices = qobject_cast<QComboBox*>(dialog.Control(kParamsPlotChoice))->count();
        enabled = dialog.Control(kParamsPlot)->isEnabled();
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_EQ(choices, 0);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test
