// The characteristic plots of the magnetic core and of the thermal transistors in the window
// program, driven by events on the offscreen platform: the core K1 of a schematic double-clicked,
// "Plot..." pressed, its B-H loop follows the Jiles-Atherton equations integrated here along the
// plotted field; the thermal NPN Q1 and the thermal NMOS M1, whose models only a compact-model kit
// computes, say so in the pane for every plot choice while none is installed, and the circuit stays
// as it was; with the test kit installed (its thermal Ebers-Moll NPN) Q1's four plots follow the
// Ebers-Moll equations at the 27 degrees its thermal pin is held at.
#include "../app/cmkit_kit/test_kit.h"
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "golden_compare.h"
#include "gui/analysis_view.h"
#include "gui/characteristic_plot.h"
#include "models/compact_model_kit.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "results/curve_lookup.h"
#include "text/txt_doc.h"

#include <QComboBox>
#include <QLabel>

#include <cmath>
#include <utility>
#include <vector>

namespace core_thermal_plot_test {

using namespace component_params_test;

// The points of a plot's branch as (x, y).
std::vector<std::pair<double, double>> BranchPoints(CG2DDoc& analysis, int plot, int branch)
{
    std::vector<std::pair<double, double>> points;
    if (plot >= static_cast<int>(analysis.waveforms.plots.size()))
        return points;
    const CPlot& curve = analysis.waveforms.plots[static_cast<size_t>(plot)];
    if (branch >= static_cast<int>(curve.branchFirst.size()))
        return points;
    CDocumentValues values(analysis, nullptr);
    for (int i = curve.branchFirst[static_cast<size_t>(branch)]; i <= curve.branchLast[static_cast<size_t>(branch)]; ++i)
        points.emplace_back(values.Value(curve.column[kPlotX], i), values.Value(curve.column[kPlotY], i));
    return points;
}

// The Jiles-Atherton core without gap (MS, A, K, C in A/m): the magnetisation moved from m at the
// field h0 to the field h1 by fourth-order Runge-Kutta steps of at most 0.05 A/m, with
//   dM/dH = C MS/A L'(H/A) + (MAN - M)/(delta K) (the second term only while delta (MAN - M) > 0),
//   MAN = MS L(H/A), L(x) = coth(x) - 1/x, delta the sign of the change of H.
struct CCore {
    double ms, a, k, c;

    double Slope(double h, double m, double delta) const
    {
        const double x = h / a;
        double l = x / 3.0;
        double dl = 1.0 / 3.0;
        if (std::fabs(x) > 1e-4) {
            l = 1.0 / std::tanh(x) - 1.0 / x;
            dl = 1.0 / (x * x) - 1.0 / (std::sinh(x) * std::sinh(x));
        }
        double chi = c * ms / a * dl;
        const double man = ms * l;
        if (delta * (man - m) > 0.0)
            chi += (man - m) / (delta * k);
        return chi;
    }
    double Move(double h0, double h1, double m) const
    {
        const double delta = h1 >= h0 ? 1.0 : -1.0;
        const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(h1 - h0) / 0.05)));
        const double dh = (h1 - h0) / steps;
        double h = h0;
        for (int i = 0; i < steps; ++i) {
            const double k1 = Slope(h, m, delta);
            const double k2 = Slope(h + 0.5 * dh, m + 0.5 * dh * k1, delta);
            const double k3 = Slope(h + 0.5 * dh, m + 0.5 * dh * k2, delta);
            const double k4 = Slope(h + dh, m + dh * k3, delta);
            m += dh * (k1 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
            h += dh;
        }
        return m;
    }
};

constexpr double kMu0 = 4e-7 * M_PI;
constexpr double kAmpsPerOersted = 1000.0 / (4.0 * M_PI);
constexpr double kGaussPerTesla = 1e4;

class CoreThermalPlotTest : public ComponentParamsTest {
protected:
    void OpenParts()
    {
        before_ = ReadBytes(SavedCircuit("char_core.cir"));
        OpenPage(dir_.string() + "/char_core.cir");
    }
    static QComboBox* Choices(CGetParametersDlg& dialog)
    {
        return qobject_cast<QComboBox*>(dialog.Control(kParamsPlotChoice));
    }
    std::string before_;
};

// K1 (the core IRON: MS = 4e5, A = 25, K = 25, C = 0.1 A/m, 1 cm path) double-clicked: its one
// plot "BH"; "Plot..." runs the sine through its one turn and draws H(L1) in oersted against
// B(L1) in gauss. Every plotted point lies within 1 % of the saturation flux density (mu0 MS,
// 5027 G) of the Jiles-Atherton equations integrated here from the first point along the plotted
// field, the loop is open (the flux density where the field turns through zero has the sign of the
// field before, above 1000 G), and the field reaches the 6.28 Oe of 5 A in one turn on 1 cm. A
// golden picture of the dialog with its plot; Cancel leaves the file as it was.
TEST_F(CoreThermalPlotTest, TheCoreLoopFollowsTheJilesAthertonEquations)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenParts();
    std::vector<std::string> choices;
    std::vector<std::pair<double, double>> points;
    std::string title, x, y;
    QImage picture;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "K1")), [&](CGetParametersDlg& dialog) {
        for (int i = 0; i < Choices(dialog)->count(); ++i)
            choices.push_back(Choices(dialog)->itemText(i).toStdString());
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane(), nullptr);
        ASSERT_NE(dialog.PlotPane()->View(), nullptr) << dialog.PlotPane()->Message().toStdString();
        CG2DDoc& analysis = *dialog.PlotPane()->Analysis();
        title = analysis.titleText;
        ASSERT_EQ(analysis.plotRows.size(), 1u);
        x = analysis.plotRows[0].xExpression;
        y = analysis.plotRows[0].yExpression;
        points = BranchPoints(analysis, 0, 0);
        picture = dialog.grab().toImage();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(choices, std::vector<std::string>{"BH"});
    EXPECT_EQ(title, "BH");
    EXPECT_EQ(x, "H(L1)");
    EXPECT_EQ(y, "B(L1)");
    ASSERT_GT(points.size(), 50u);
    const CCore core{4e5, 25.0, 25.0, 0.1};
    const double saturation = kMu0 * core.ms * kGaussPerTesla;
    double h = points[0].first * kAmpsPerOersted;
    double m = points[0].second / kGaussPerTesla / kMu0 - h;
    double worst = 0.0;
    double peak = 0.0;
    std::vector<double> remanence;
    for (size_t i = 1; i < points.size(); ++i) {
        const double next = points[i].first * kAmpsPerOersted;
        m = core.Move(h, next, m);
        if (points[i - 1].first != 0.0 && (points[i - 1].first > 0.0) != (points[i].first > 0.0))
            remanence.push_back(points[i - 1].first > 0.0 ? points[i].second : -points[i].second);
        h = next;
        const double b = kMu0 * (h + m) * kGaussPerTesla;
        worst = std::max(worst, std::fabs(b - points[i].second));
        peak = std::max(peak, std::fabs(points[i].first));
    }
    EXPECT_LT(worst, 0.01 * saturation);
    EXPECT_NEAR(peak, 5.0 / 0.01 / kAmpsPerOersted, 0.02 * peak);
    ASSERT_GE(remanence.size(), 2u);
    for (const double b : remanence)
        EXPECT_GT(b, 1000.0);
    golden::ExpectMatchesGolden(picture, "params_plot_K1.png", "params_plot_K1", {24, 1, 0.002});
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The thermal NPN Q1 (model QTH, LEVEL 21) offers the four bipolar plots; each of them builds its
// test circuit with the thermal pin held at 27 V by V3, and the run's message (no compact-model kit
// computes the model) stands in the pane, with no box and no plot. The thermal NMOS M1 (MTH) offers
// "Vds vs. Id" and says the same. A golden picture of Q1's dialog; nothing was written.
TEST_F(CoreThermalPlotTest, AThermalTransistorSaysInThePaneThatItsModelCannotRun)
{
    CBoxAnswerer boxes(kIdOk, true);
    OpenParts();
    std::vector<std::string> choices;
    std::vector<std::string> messages;
    std::vector<std::string> netlists;
    QImage picture;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "Q1")), [&](CGetParametersDlg& dialog) {
        QComboBox* box = Choices(dialog);
        for (int i = 0; i < box->count(); ++i)
            choices.push_back(box->itemText(i).toStdString());
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane(), nullptr);
        for (int i = 0; i < box->count(); ++i) {
            if (i > 0) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Down);
                QApplication::processEvents();
            }
            EXPECT_EQ(box->currentIndex(), i);
            EXPECT_EQ(dialog.PlotPane()->View(), nullptr);
            messages.push_back(dialog.PlotPane()->Message().toStdString());
            const auto* test = dynamic_cast<const CTxtDoc*>(dialog.PlotPane()->TestCircuit());
            netlists.push_back(test ? test->GetText() : std::string());
        }
        EXPECT_TRUE(dialog.isEnabled());
        box->setCurrentIndex(0);
        picture = dialog.grab().toImage();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(choices, (std::vector<std::string>{"Ic vs. Vce", "DC Current Gain", "Vce Saturation Voltage",
                                                  "Beta vs. Frequency"}));
    ASSERT_EQ(messages.size(), 4u);
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_NE(messages[i].find("The model 'QTH'"), std::string::npos) << messages[i];
        EXPECT_NE(messages[i].find("no compact-model kit is installed"), std::string::npos) << messages[i];
        EXPECT_NE(netlists[i].find("V3 t 0 27\n"), std::string::npos) << netlists[i];
        EXPECT_NE(netlists[i].find(" [t] QTH"), std::string::npos) << netlists[i];
    }
    golden::ExpectMatchesGolden(picture, "params_plot_Q1_thermal.png", "params_plot_Q1_thermal", {24, 1, 0.002});

    std::vector<std::string> mosChoices;
    std::string mosMessage;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "M1")), [&](CGetParametersDlg& dialog) {
        for (int i = 0; i < Choices(dialog)->count(); ++i)
            mosChoices.push_back(Choices(dialog)->itemText(i).toStdString());
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane(), nullptr);
        EXPECT_EQ(dialog.PlotPane()->View(), nullptr);
        mosMessage = dialog.PlotPane()->Message().toStdString();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(mosChoices, std::vector<std::string>{"Vds vs. Id"});
    EXPECT_NE(mosMessage.find("The model 'MTH'"), std::string::npos) << mosMessage;
    EXPECT_NE(mosMessage.find("no compact-model kit is installed"), std::string::npos) << mosMessage;
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The test kit installed for the life of a test.
class CKitInstalled {
public:
    CKitInstalled() : previous_(InstallCompactModelKit(&kit_)) {}
    ~CKitInstalled() { InstallCompactModelKit(previous_); }
    CKitInstalled(const CKitInstalled&) = delete;
    CKitInstalled& operator=(const CKitInstalled&) = delete;

private:
    testkit::CTestKit kit_;
    CCompactModelKit* previous_;
};

// With the test kit installed, Q1 (QTH: the kit's thermal Ebers-Moll NPN, IS = 1e-16, BF = 100,
// BR the kit's default 1; its thermal pin held at 27 degrees by V3) plots every choice, each
// checked against the Ebers-Moll equations within 0.5 %: "Ic vs. Vce" BF IB in the active region
// (0.1 A at IB = 1 mA, 0.2 A at 2 mA, at Vce 2 and 5 V); "DC Current Gain" BF = 100 at Ic = 1 mA;
// "Vce Saturation Voltage" Vt ln((1/aR + 10/BR) / (1 - 10/BF)) = Vt ln(12/0.9), 67.0 mV with Vt at
// 27 degrees (at 0 degrees it would be 61 mV); "Beta vs. Frequency" 40 dB at 1 kHz (the device has
// no charges). A golden picture of the dialog with its Ic vs. Vce curves; nothing was written.
TEST_F(CoreThermalPlotTest, WithAKitTheThermalTransistorsPlotsFollowEbersMoll)
{
    CKitInstalled kit;
    CBoxAnswerer boxes(kIdOk, true);
    OpenParts();
    std::vector<double> ic, gain, saturation, beta;
    std::vector<std::string> messages;
    QImage picture;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "Q1")), [&](CGetParametersDlg& dialog) {
        QComboBox* box = Choices(dialog);
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane(), nullptr);
        auto at = [&](int branch, double x) {
            double y = NAN;
            CG2DDoc* analysis = dialog.PlotPane()->Analysis();
            if (analysis) {
                EXPECT_TRUE(CurveValueAt(*analysis, 0, branch, x, &y)) << branch << " " << x;
            }
            return y;
        };
        for (int i = 0; i < box->count(); ++i) {
            if (i > 0) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Down);
                QApplication::processEvents();
            }
            messages.push_back(dialog.PlotPane()->Message().toStdString());
            if (i == 0) {
                ic = {at(2, 2.0), at(2, 5.0), at(4, 2.0), at(4, 5.0)};
                picture = dialog.grab().toImage();
            } else if (i == 1) {
                gain = {at(0, 1e-3)};
            } else if (i == 2) {
                saturation = {at(0, 2e-3), at(0, 0.1)};
            } else {
                beta = {at(0, 1e3)};
            }
        }
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(messages, std::vector<std::string>(4, ""));
    const double expectedIc[] = {0.1, 0.1, 0.2, 0.2};
    ASSERT_EQ(ic.size(), 4u);
    for (size_t i = 0; i < ic.size(); ++i)
        EXPECT_NEAR(ic[i], expectedIc[i], 0.005 * expectedIc[i]) << i;
    ASSERT_EQ(gain.size(), 1u);
    EXPECT_NEAR(gain[0], 100.0, 0.5);
    const double vt = 1.38064852e-23 * 300.15 / 1.6021766208e-19;
    const double vceSat = vt * std::log(12.0 / 0.9);
    ASSERT_EQ(saturation.size(), 2u);
    for (const double v : saturation)
        EXPECT_NEAR(v, vceSat, 0.005 * vceSat);
    ASSERT_EQ(beta.size(), 1u);
    EXPECT_NEAR(beta[0], 40.0, 0.05);
    golden::ExpectMatchesGolden(picture, "params_plot_Q1_thermal_kit.png", "params_plot_Q1_thermal_kit", {24, 1, 0.002});
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace core_thermal_plot_test
