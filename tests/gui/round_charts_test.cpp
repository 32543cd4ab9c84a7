// Polar and Smith charts in the 2D plot window, on Qt's offscreen platform. The fixture
// smith_rc.cir is a series RC load (25 ohm, 1 nF) behind 50 ohm driven with AC 2, so that
// V(A) - 1 is the load's reflection coefficient g = (Z - 50) / (Z + 50), Z = 25 + 1 / (j w 1n).
// Its AC run plots g as a Smith chart (scale factor 50) and as a polar plot (radius 1) side by side:
// both pictures equal their goldens, the curve passes where the closed form puts it, the cursor
// read-outs and the tool tips give the hand values, and the plot type and scale factor survive a
// save. A Smith scale factor of 0 or one that does not read is refused and the old one kept; a
// polar plot of a real expression draws its values on the real axis.
#include "box_answerer.h"
#include "golden_compare.h"
#include "limits_fixture.h"
#include "gui/format_page.h"
#include "gui/plot_sheet.h"
#include "gui/qt_presenter.h"
#include "plots/plot_cursors.h"
#include "plots/plot_object.h"
#include "plots/round_charts.h"
#include "support/status_codes.h"

#include <QFontDatabase>
#include <QHelpEvent>
#include <QListWidget>
#include <QTabWidget>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <utility>
#include <fstream>
#include <sstream>

namespace round_charts_test {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// The reflection coefficient of the load against 50 ohm at frequency f.
std::complex<double> Gamma(double f)
{
    const std::complex<double> z(25.0, -1.0 / (2.0 * kPi * f * 1e-9));
    return (z - 50.0) / (z + 50.0);
}

// The program's presenter, counting the beeps instead of sounding them, while it is installed.
class CBeepCounter : public CQtPresenter {
public:
    explicit CBeepCounter(CMainFrameWindow& frame) : CQtPresenter(frame), previous_(SetPresenter(this)) {}
    ~CBeepCounter() override { SetPresenter(previous_); }
    int Beep(int) override
    {
        ++beeps;
        return 1;
    }
    int beeps = 0;

private:
    CPresenter* previous_;
};

class RoundChartsTest : public limits_fixture::LimitsWindowTest {
protected:
    void SetUp() override
    {
        LimitsWindowTest::SetUp();
        ASSERT_GE(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
    }
    // The AC run of the fixture in its window, the view at the size.
    CG2DView* RunCharts(QSize size = QSize(800, 480))
    {
        CAnalysisLimitsDlg& limits = OpenLimits(Fixture("smith_rc.cir"), kCmdAc);
        ClickRun(limits);
        if (!frame_->AnalysisWindow())
            return nullptr;
        CG2DView& view = frame_->AnalysisWindow()->View();
        // The two rows' plots and the plots of their imaginary parts.
        if (view.Document().PlotArray()->size() < 4)
            return nullptr;
        view.resize(size);
        view.RenderImage();
        return &view;
    }
    static CPlot& Plot(CG2DView& view, int index) { return (*view.Document().PlotArray())[static_cast<size_t>(index)]; }
    // The stored point of a plot at frequency f (the sweep holds it).
    static int PointAt(CG2DView& view, const CPlot& plot, double f)
    {
        CDocumentValues values(view.Document(), nullptr);
        for (int i = plot.branchFirst[0]; i <= plot.branchLast[0]; ++i)
            if (std::fabs(values.Value(plot.column[kPlotX], i) / f - 1.0) < 1e-9)
                return i;
        return -1;
    }
    // The pixel of a value of the complex plane on the chart: centre + radius x value / outer.
    static QPoint PixelOf(const CPlot& plot, std::complex<double> value)
    {
        const CPlotPaneLayout& layout = plot.paneLayout[0];
        const double scale = layout.radius / plot.chartOuter;
        return QPoint(static_cast<int>(std::lround(layout.centre.x + scale * value.real())),
                      static_cast<int>(std::lround(layout.centre.y - scale * value.imag())));
    }
    // Whether a pixel within one of the point has the curve's colour.
    static bool CurveNear(const QImage& image, const CPlot& plot, QPoint at)
    {
        const QColor curve = ToQColor(static_cast<uint32_t>(plot.style.lineColor));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c = image.pixelColor(at + QPoint(dx, dy));
                if (std::abs(c.red() - curve.red()) < 40 && std::abs(c.green() - curve.green()) < 40 &&
                    std::abs(c.blue() - curve.blue()) < 40)
                    return true;
            }
        return false;
    }
    static std::string ToolTipAt(QWidget& widget, QPoint point)
    {
        QHelpEvent help(QEvent::ToolTip, point, widget.mapToGlobal(point));
        QApplication::sendEvent(&widget, &help);
        return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
    }
    // A click on a curve of the page's list.
    static void SelectCurve(CG2DPropSheet& sheet, int curve)
    {
        auto* list = sheet.findChild<QListWidget*>(QString::number(kFormatCurveList));
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->count(), curve);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(curve)).center());
        ASSERT_EQ(list->currentRow(), curve);
    }
    // The Scales and Formats page of the window's property sheet.
    static CG2DFormatPage* FormatPage(CG2DPropSheet& sheet)
    {
        sheet.show();
        auto* page = sheet.findChild<CG2DFormatPage*>();
        if (page)
            sheet.SetActivePage(sheet.findChild<QTabWidget*>()->indexOf(page));
        return page;
    }
};

// The Smith chart (left) and the polar plot (right) of the same reflection coefficient: the
// stored values are the closed form's, and at 1 MHz, 6.31 MHz (near where |Xc| = 25 ohm) and
// 100 MHz the curve passes within a pixel of the closed form's pixel on both charts. The picture
// equals its golden.
TEST_F(RoundChartsTest, TheReflectionCoefficientOnASmithChartAndAPolarPlot)
{
    CBoxAnswerer answerer(kIdOk, true);
    CG2DView* view = RunCharts();
    ASSERT_NE(view, nullptr) << answerer.AllTexts();
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    const QImage picture = view->RenderImage();
    CPlot& smith = Plot(*view, 0);
    CPlot& polar = Plot(*view, 1);
    ASSERT_EQ(smith.chartType, kChartSmith);
    ASSERT_EQ(polar.chartType, kChartPolar);
    EXPECT_DOUBLE_EQ(smith.smithScale, 50.0);
    EXPECT_DOUBLE_EQ(polar.chartOuter, 1.0);
    // Side by side in one row, each a circle in its half.
    EXPECT_LT(smith.paneLayout[0].centre.x, polar.paneLayout[0].centre.x);
    EXPECT_EQ(smith.paneLayout[0].centre.y, polar.paneLayout[0].centre.y);
    EXPECT_GT(smith.paneLayout[0].radius, 100.0);
    CDocumentValues values(view->Document(), nullptr);
    const std::vector<CPlot>& plots = *view->Document().PlotArray();
    for (const double f : {1e6, 6.309573444801933e6, 1e8}) {
        SCOPED_TRACE(f);
        const std::complex<double> g = Gamma(f);
        for (CPlot* plot : {&smith, &polar}) {
            const int index = PointAt(*view, *plot, f);
            ASSERT_GE(index, 0);
            const CComplex stored = RoundChartValue(values, plots, *plot, index);
            EXPECT_NEAR(stored.re, g.real(), 1e-6);
            EXPECT_NEAR(stored.im, g.imag(), 1e-6);
            EXPECT_TRUE(CurveNear(picture, *plot, PixelOf(*plot, g))) << PixelOf(*plot, g).x() << ","
                                                                          << PixelOf(*plot, g).y();
        }
    }
    // Nowhere near the curve (the chart's upper half) the curve's colour is absent.
    EXPECT_FALSE(CurveNear(picture, smith, PixelOf(smith, {0.0, 0.6})));
    golden::ExpectMatchesGolden(picture, "round_charts.png", "round_charts", {8, 0, 0.0005});
}

// In Cursor mode: the left cursor dragged onto the point of 1 MHz on the Smith chart reads its
// frequency, g and the impedance 25 - j159.15 ohm (the scale factor 50 times the normalised one);
// the right cursor stays on the last point (1 GHz: 25 - j0.159 ohm). The polar plot reads the
// magnitude and the angle of g. The picture with the cursor marks and the read-outs equals its
// golden.
TEST_F(RoundChartsTest, TheCursorReadoutsOfTheCharts)
{
    CBoxAnswerer answerer(kIdOk, true);
    CG2DView* view = RunCharts(QSize(1280, 560));
    ASSERT_NE(view, nullptr) << answerer.AllTexts();
    ASSERT_TRUE(view->SetMode(kAnalysisModeCursor));
    view->RenderImage();
    CPlot& smith = Plot(*view, 0);
    const QPoint at = PixelOf(smith, Gamma(1e6));
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    QTest::mouseMove(view, at);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    EXPECT_NEAR(smith.cursors.X(kLeftCursor), 1e6, 1e-3);
    const std::complex<double> g = Gamma(1e6);
    EXPECT_NEAR(smith.cursors.Y(kLeftCursor), g.real(), 1e-9);
    EXPECT_NEAR(smith.cursors.imag[kLeftCursor], g.imag(), 1e-9);
    // By hand: Z = 25 - j159.155, g = (-25 - j159.155) / (75 - j159.155) = 0.7577 - 0.5141i, and
    // the scale factor 50 times (1 + g) / (1 - g) gives Z back.
    const CRoundReadout left = RoundCursorReadout(smith, kLeftCursor);
    EXPECT_EQ(left.x, "1.000M");
    EXPECT_EQ(left.first, "0.758-0.514i");
    EXPECT_EQ(left.second, "25.000-159.155i");
    // 1 GHz: Z = 25 - j0.159.
    const CRoundReadout right = RoundCursorReadout(smith, kRightCursor);
    EXPECT_EQ(right.x, "1000.000M");
    EXPECT_EQ(right.second, "25.000-0.159i");
    // The polar plot's left cursor moves with its own group only: it stands on its first point,
    // 100 kHz, where g = (-25 - j1591.55) / (75 - j1591.55) = 0.99706 - 0.06269i, |g| = 0.99901 at
    // -3.598 degrees.
    CPlot& polar = Plot(*view, 1);
    EXPECT_NEAR(std::abs(Gamma(1e5)), 0.99901, 1e-5);
    EXPECT_EQ(RoundCursorReadout(polar, kLeftCursor).first, "0.997-0.063i");
    EXPECT_EQ(RoundCursorReadout(polar, kLeftCursor).second, "0.999 -3.598\xC2\xB0");
    const CRoundReadoutHeader header = RoundReadoutHeader(smith);
    EXPECT_EQ(header.row2[1], "G");
    EXPECT_EQ(header.row2[2], "Z");
    EXPECT_EQ(RoundReadoutHeader(polar).row2[2], "Mag Ang");
    golden::ExpectMatchesGolden(view->RenderImage(), "round_charts_cursors.png", "round_charts_cursors",
                                {8, 0, 0.0005});
}

// The number after the head of a tool tip ("Z=", "Mag Ang="), and the text after the number.
std::pair<double, std::string> TipNumber(const std::string& tip, const std::string& head)
{
    if (tip.rfind(head, 0) != 0)
        return {NAN, tip};
    const char* start = tip.c_str() + head.size();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    return {value, end};
}

// The tool tip over the Smith chart's centre (g = 0) reads the scale factor as the impedance, and
// right of it by d pixels (g = d / radius) 50 (1 + g) / (1 - g); over the polar plot d pixels
// straight up the magnitude d / radius at 90 degrees; outside the circles there is none.
TEST_F(RoundChartsTest, TheToolTipsOfTheCharts)
{
    CBoxAnswerer answerer(kIdOk, true);
    CG2DView* view = RunCharts();
    ASSERT_NE(view, nullptr) << answerer.AllTexts();
    view->show();
    const CPlot& smith = Plot(*view, 0);
    const CPlot& polar = Plot(*view, 1);
    const CPlotPaneLayout& outer = polar.paneLayout[0];
    EXPECT_EQ(ToolTipAt(*view, QPoint(outer.centre.x + static_cast<int>(outer.radius) + 3, outer.centre.y - 30)), "");
    const CPlotPaneLayout& chart = smith.paneLayout[0];
    EXPECT_EQ(ToolTipAt(*view, QPoint(chart.centre.x, chart.centre.y)), "Z=50.000+0.000i");
    const int d = static_cast<int>(chart.radius / 2);
    const double g = d / chart.radius;
    const auto [z, zRest] = TipNumber(ToolTipAt(*view, QPoint(chart.centre.x + d, chart.centre.y)), "Z=");
    EXPECT_NEAR(z, 50.0 * (1.0 + g) / (1.0 - g), 5e-4);
    EXPECT_EQ(zRest, "+0.000i");
    const int up = static_cast<int>(outer.radius / 2);
    const auto [magnitude, angle] =
        TipNumber(ToolTipAt(*view, QPoint(outer.centre.x, outer.centre.y - up)), "Mag Ang=");
    EXPECT_NEAR(magnitude, up / outer.radius, 5e-4);
    EXPECT_EQ(angle, " 90.000\xC2\xB0");
}

// A value text with an optional scale letter ("2.500m").
double SuffixedValue(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    switch (*end) {
    case 'm': return value * 1e-3;
    case 'u': return value * 1e-6;
    case 'k': return value * 1e3;
    default: return value;
    }
}

// Over a rectangular plot (rc_step.cir's V(OUT) over time) the tool tip reads the X and the Y value
// at the mouse, joined by ",": in the middle of the plot area the middle of both axes' ranges.
TEST_F(RoundChartsTest, TheToolTipOfARectangularPlot)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("rc_step.cir"), kCmdTransient);
    ClickRun(limits);
    ASSERT_NE(frame_->AnalysisWindow(), nullptr) << answerer.AllTexts();
    CG2DView& view = frame_->AnalysisWindow()->View();
    view.resize(800, 480);
    view.RenderImage();
    view.show();
    const CPlot& plot = Plot(view, 0);
    const WinRect& area = plot.plotArea[0];
    const QPoint middle((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    const std::string tip = ToolTipAt(view, middle);
    const size_t comma = tip.find(',');
    ASSERT_NE(comma, std::string::npos) << tip;
    // Within a pixel of the middle of each range.
    const double xPixel = (plot.maximum[kPlotX] - plot.minimum[kPlotX]) / (area.right - area.left);
    const double yPixel = (plot.maximum[kPlotY] - plot.minimum[kPlotY]) / (area.bottom - area.top);
    EXPECT_NEAR(SuffixedValue(tip.substr(0, comma)), (plot.minimum[kPlotX] + plot.maximum[kPlotX]) / 2, xPixel) << tip;
    EXPECT_NEAR(SuffixedValue(tip.substr(comma + 1)), (plot.minimum[kPlotY] + plot.maximum[kPlotY]) / 2, yPixel) << tip;
}

// A filled rectangle bound to the polar plot, from its area's top left corner to the chart's
// centre, is clipped to the chart's circle: inside the circle it is filled, in the corner of the
// area outside the circle nothing of it shows.
TEST_F(RoundChartsTest, AnObjectOfAChartIsClippedToItsCircle)
{
    CBoxAnswerer answerer(kIdOk, true);
    CG2DView* view = RunCharts();
    ASSERT_NE(view, nullptr) << answerer.AllTexts();
    const CPlot& polar = Plot(*view, 1);
    const WinRect& area = polar.plotArea[0];
    const CPlotPaneLayout& chart = polar.paneLayout[0];
    const QPoint corner(area.left, area.top);
    const QPoint centre(chart.centre.x, chart.centre.y);
    CPlotObject* box = view->AddObject(0, kObjRectangle, 1, QRect(corner, centre));
    ASSERT_NE(box, nullptr);
    box->style.fill = 0x0000FF;   // red
    box->style.border = 0x0000FF;
    const QImage picture = view->RenderImage();
    const auto red = [&picture](QPoint at) { return picture.pixelColor(at) == QColor(255, 0, 0); };
    const QPoint inside = centre - QPoint(6, 6);
    EXPECT_TRUE(red(inside));
    // The corner of the area lies outside the circle: the square's corner region, 3 pixels in.
    ASSERT_GT(std::hypot(chart.centre.x - area.left - 3.0, chart.centre.y - area.top - 3.0), chart.radius + 2);
    EXPECT_FALSE(red(corner + QPoint(3, 3)));
}

// The polar row becomes a Smith chart in the Limits window (its chart-type cell), and its scale
// factor 75 on the Scales and Formats page: saved and opened again, the circuit keeps both rows'
// chart types and factors.
TEST_F(RoundChartsTest, ChartTypeAndScaleFactorSurviveASave)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = Fixture("smith_rc.cir");
    CAnalysisLimitsDlg& limits = OpenLimits(path, kCmdAc);
    ClickStatus(limits, 1, 5);
    ClickRun(limits);
    ASSERT_NE(frame_->AnalysisWindow(), nullptr) << answerer.AllTexts();
    CG2DView& view = frame_->AnalysisWindow()->View();
    ASSERT_GE(view.Document().PlotArray()->size(), 2u) << answerer.AllTexts();
    ASSERT_EQ(Plot(view, 1).chartType, kChartSmith);
    EXPECT_EQ(view.Document().plotRows[1].chartType, kChartSmith) << "after run";
    {
        CG2DPropSheet sheet(view, kSheetFromView, nullptr);
        CG2DFormatPage* page = FormatPage(sheet);
        ASSERT_NE(page, nullptr);
        SelectCurve(sheet, 1);
        auto* factor = sheet.findChild<QLineEdit*>(QString::number(kFormatSmithScaleEdit));
        ASSERT_NE(factor, nullptr);
        ASSERT_TRUE(factor->isEnabled());
        factor->setFocus();
        factor->selectAll();
        QTest::keyClicks(factor, "75");
        QTest::keyClick(factor, Qt::Key_Return);
        sheet.accept();
    }
    EXPECT_DOUBLE_EQ(Plot(view, 1).smithScale, 75.0);
    EXPECT_EQ(view.Document().plotRows[1].chartType, kChartSmith) << "after sheet";
    EXPECT_EQ(view.Document().plotRows[1].smithScaleFactor, "75") << "after sheet";
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Chart Type=Smith"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("SmithScaleFactor=\"75\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("SmithScaleFactor=\"50\""), std::string::npos);
    app_.ExitInstance();

    CAnalysisLimitsDlg& again = OpenLimits(path, kCmdAc);
    const CG2DDoc& doc = again.Document();
    ASSERT_GE(doc.plotRows.size(), 2u);
    EXPECT_EQ(doc.plotRows[0].chartType, kChartSmith);
    EXPECT_EQ(doc.plotRows[0].smithScaleFactor, "50");
    EXPECT_EQ(doc.plotRows[1].chartType, kChartSmith);
    EXPECT_EQ(doc.plotRows[1].smithScaleFactor, "75");
}

// A Smith scale factor of 0, of -3 or a text that does not read is refused with a beep and the old
// factor shows again; nothing reaches the plot.
TEST_F(RoundChartsTest, ABadScaleFactorIsRefusedAndTheOldOneKept)
{
    CBoxAnswerer answerer(kIdOk, true);
    CG2DView* view = RunCharts();
    ASSERT_NE(view, nullptr) << answerer.AllTexts();
    CBeepCounter beeps(*frame_);
    CG2DPropSheet sheet(*view, kSheetFromView, nullptr);
    ASSERT_NE(FormatPage(sheet), nullptr);
    SelectCurve(sheet, 0);
    auto* factor = sheet.findChild<QLineEdit*>(QString::number(kFormatSmithScaleEdit));
    ASSERT_NE(factor, nullptr);
    int expected = 0;
    for (const char* bad : {"0", "-3", "abc"}) {
        SCOPED_TRACE(bad);
        factor->setFocus();
        factor->selectAll();
        QTest::keyClicks(factor, bad);
        QTest::keyClick(factor, Qt::Key_Return);
        EXPECT_EQ(beeps.beeps, ++expected);
        EXPECT_EQ(factor->text(), "50");
    }
    sheet.accept();
    EXPECT_DOUBLE_EQ(Plot(*view, 0).smithScale, 50.0);
    EXPECT_EQ(view->Document().plotRows[0].smithScaleFactor, "50");
}

// A circuit file whose Smith chart scale factor is 0, below 0 or does not read: the run's chart
// takes the factor 1 (its text "1"), as the Parts give it, and says nothing.
TEST_F(RoundChartsTest, ABadScaleFactorInTheFileBecomesOne)
{
    std::ifstream in(std::string(ONDRIX_TEST_DATA) + "/smith_rc.cir", std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    const std::string text = file.str();
    const std::string key = "SmithScaleFactor=\"50\"";
    ASSERT_NE(text.find(key), std::string::npos);
    for (const char* bad : {"0", "-2", "abc"}) {
        SCOPED_TRACE(bad);
        std::string changed = text;
        changed.replace(changed.find(key), key.size(), std::string("SmithScaleFactor=\"") + bad + "\"");
        CBoxAnswerer answerer(kIdOk, true);
        CAnalysisLimitsDlg& limits = OpenLimits(Write("bad_factor.cir", changed), kCmdAc);
        EXPECT_EQ(limits.Document().plotRows[0].smithScaleFactor, bad);
        ClickRun(limits);
        ASSERT_NE(frame_->AnalysisWindow(), nullptr) << answerer.AllTexts();
        CG2DView& view = frame_->AnalysisWindow()->View();
        ASSERT_GE(view.Document().PlotArray()->size(), 2u);
        EXPECT_EQ(Plot(view, 0).smithScaleText, "1");
        EXPECT_DOUBLE_EQ(Plot(view, 0).smithScale, 1.0);
        EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
        app_.ExitInstance();
    }
}

// A polar plot of a real expression (|V(A)| / 4) draws its values on the positive real axis: the
// point of 1 MHz lies at |V(A)| / 4 = |1 + g| / 4 to the right of the centre; no message. Its Y
// range "Auto" makes the chart reach from 0 to the largest magnitude (|1 + g| / 4 < 0.5), rounded
// up (to less than 1).
TEST_F(RoundChartsTest, APolarPlotOfARealExpressionLiesOnTheRealAxis)
{
    CBoxAnswerer answerer(kIdOk, true);
    CAnalysisLimitsDlg& limits = OpenLimits(Fixture("smith_rc.cir"), kCmdAc);
    TypeInCell(limits, 1, kGridYExpression, "MAG(V(A))/4");
    TypeInCell(limits, 1, kGridYRange, "Auto");
    ClickRun(limits);
    ASSERT_NE(frame_->AnalysisWindow(), nullptr) << answerer.AllTexts();
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    CG2DView& view = frame_->AnalysisWindow()->View();
    ASSERT_GE(view.Document().PlotArray()->size(), 2u);
    view.resize(800, 480);
    const QImage picture = view.RenderImage();
    const CPlot& polar = Plot(view, 1);
    ASSERT_EQ(polar.chartType, kChartPolar);
    double largest = 0.0;
    for (int i = polar.branchFirst[0]; i <= polar.branchLast[0]; ++i)
        largest = std::max(largest, std::abs(1.0 + Gamma(CDocumentValues(view.Document(), nullptr).Value(polar.column[kPlotX], i))) / 4.0);
    EXPECT_GE(polar.chartOuter, largest);
    EXPECT_LT(polar.chartOuter, 1.0);
    EXPECT_EQ(polar.minimum[kPlotY], 0.0);
    const double magnitude = std::abs(1.0 + Gamma(1e6)) / 4.0;
    const int index = PointAt(view, polar, 1e6);
    ASSERT_GE(index, 0);
    CDocumentValues values(view.Document(), nullptr);
    const CComplex stored = RoundChartValue(values, *view.Document().PlotArray(), polar, index);
    EXPECT_NEAR(stored.re, magnitude, 1e-6);
    EXPECT_EQ(stored.im, 0.0);
    EXPECT_TRUE(CurveNear(picture, polar, PixelOf(polar, {magnitude, 0.0})));
}

} // namespace round_charts_test
