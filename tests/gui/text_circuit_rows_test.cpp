// The rows of a SPICE text circuit that plot without printing (.PLOT): its analysis window draws
// them beside the printed rows (.PRINT), with the values of the hand form of the RC filter
// (R1 = 1k, C1 = 1u: V(OUT) = 1 - exp(-t/1 ms) after the step, |H| = 1 / sqrt(1 + (f/159.15 Hz)^2)),
// and the numeric output keeps to the printed rows as a batch run's does.
#include "box_answerer.h"
#include "limits_fixture.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "plots/g2d_doc.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

namespace text_circuit_rows_test {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr const char* kFilter = "RC filter\n"
                                "V1 IN 0 DC 0 AC 1 PULSE(0 1 0 1n 1n 10m 20m)\n"
                                "R1 IN OUT 1k\n"
                                "C1 OUT 0 1u\n"
                                ".TRAN 50u 5m\n"
                                ".AC DEC 10 10 1MEG\n";

class TextCircuitRowsTest : public limits_fixture::LimitsWindowTest {
protected:
    // The plot of the window's document whose Y expression is the text; null when none.
    const CPlot* PlotOf(const std::string& y)
    {
        if (!frame_ || !frame_->AnalysisWindow())
            return nullptr;
        const std::vector<CPlot>& plots = *frame_->AnalysisWindow()->View().Document().PlotArray();
        const auto plot = std::find_if(plots.begin(), plots.end(), [&](const CPlot& p) { return p.yExpression == y; });
        return plot == plots.end() ? nullptr : &*plot;
    }
};

// The colour a plot's curve is drawn in.
QColor CurveColour(const CPlot& plot)
{
    const uint32_t c = plot.style.lineColor;
    return QColor(QRgb(0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)));
}

// Whether the image has the colour within a pixel of (x, y).
bool DrawnNear(const QImage& image, int x, int y, const QColor& colour)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (image.pixelColor(x + dx, y + dy) == colour)
                return true;
    return false;
}

// The step at the filter's input and its response: V(IN) at 1 V after the 1 ns rise, V(OUT) on
// 1 - exp(-t/1 ms), both in the store and drawn in their colours at ten times along them.
void ExpectStepCurves(CG2DView& view, const CPlot& in, const CPlot& out)
{
    CG2DDoc& doc = view.Document();
    const auto inPoints = limits_fixture::CurvePoints(doc, in);
    const auto outPoints = limits_fixture::CurvePoints(doc, out);
    ASSERT_GT(inPoints.size(), 50u);
    EXPECT_EQ(inPoints.size(), outPoints.size());
    for (const auto& [t, v] : inPoints) {
        if (t > 2e-9) {
            EXPECT_NEAR(v, 1.0, 1e-6) << "t=" << t;
        }
    }
    for (const auto& [t, v] : outPoints)
        EXPECT_NEAR(v, 1.0 - std::exp(-t / 1e-3), 2e-3) << "t=" << t;
    view.resize(800, 600);
    const QImage image = view.RenderImage();
    for (int i = 1; i <= 10; ++i) {
        const double t = i * 0.45e-3;
        EXPECT_TRUE(DrawnNear(image, in.ValueToPixel(0, kPlotX, t), in.ValueToPixel(0, kPlotY, 1.0), CurveColour(in)))
            << "V(IN) t=" << t;
        EXPECT_TRUE(DrawnNear(image, out.ValueToPixel(0, kPlotX, t),
                              out.ValueToPixel(0, kPlotY, 1.0 - std::exp(-t / 1e-3)), CurveColour(out)))
            << "V(OUT) t=" << t;
    }
}

// The numeric output holds V(OUT) and not V(IN).
void ExpectOutAloneIsPrinted(const fs::path& output)
{
    const std::string text = ReadBytes(output);
    EXPECT_NE(text.find("V(OUT)"), std::string::npos) << text;
    EXPECT_EQ(text.find("V(IN)"), std::string::npos) << text;
}

// .PLOT V(OUT) V(IN) with .PRINT V(OUT): both curves are drawn, V(IN), which does not print, as
// V(OUT) does; the .TNO holds V(OUT) alone, as the batch run writes it.
TEST_F(TextCircuitRowsTest, APlottedRowIsDrawnBesideThePrintedOne)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path =
        Write("rc_plot.cir", std::string(kFilter) + ".PLOT TRAN V(OUT) V(IN)\n.PRINT TRAN V(OUT)\n.END\n");
    CAnalysisLimitsDlg& limits = OpenLimits(path);
    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of rc_plot.cir is complete.");
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    const CPlot* out = PlotOf("V(OUT)");
    const CPlot* in = PlotOf("V(IN)");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    ExpectStepCurves(frame_->AnalysisWindow()->View(), *in, *out);
    ExpectOutAloneIsPrinted(dir_ / "rc_plot.TNO");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// .PRINT V(OUT) V(IN), the print switch of V(IN) turned off in the Limits window ("Out" cell) and
// run: both rows are still drawn, V(IN) at 1 V after the step and V(OUT) on the hand form, and the
// .TNO holds V(OUT) alone.
TEST_F(TextCircuitRowsTest, ARowWhosePrintingIsTurnedOffInTheLimitsWindowIsStillDrawn)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = Write("rc_print.cir", std::string(kFilter) + ".PRINT TRAN V(OUT) V(IN)\n.END\n");
    CAnalysisLimitsDlg& limits = OpenLimits(path);
    CG2DDoc& doc = limits.Document();
    ASSERT_GE(doc.plotRows.size(), 2u);
    ASSERT_EQ(doc.plotRows[1].yExpression, "V(IN)");
    ASSERT_TRUE(doc.plotRows[1].flags & kRowPrintOnly);
    ClickStatus(limits, 1, 4);
    ASSERT_FALSE(doc.plotRows[1].flags & kRowPrintOnly);
    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The Transient analysis of rc_print.cir is complete.");
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    const CPlot* out = PlotOf("V(OUT)");
    const CPlot* in = PlotOf("V(IN)");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    ExpectStepCurves(frame_->AnalysisWindow()->View(), *in, *out);
    ExpectOutAloneIsPrinted(dir_ / "rc_print.TNO");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// An AC run whose one row only plots: the curve is the filter's magnitude in dB at every point of
// the sweep (51 points, 10 Hz to 1 MHz), and no table is written.
TEST_F(TextCircuitRowsTest, AnAcRowThatOnlyPlotsIsDrawnWithoutATable)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string path = Write("rc_plot_ac.cir", std::string(kFilter) + ".PLOT AC VDB(OUT)\n.END\n");
    CAnalysisLimitsDlg& limits = OpenLimits(path, kCmdAc);
    ClickRun(limits);
    EXPECT_EQ(frame_->StatusText().toStdString(), "The AC analysis of rc_plot_ac.cir is complete.");
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    CG2DDoc& doc = frame_->AnalysisWindow()->View().Document();
    ASSERT_FALSE(doc.PlotArray()->empty());
    const CPlot& plot = doc.PlotArray()->front();
    const auto points = limits_fixture::CurvePoints(doc, plot);
    ASSERT_EQ(points.size(), 51u) << plot.yExpression;
    EXPECT_DOUBLE_EQ(points.front().first, 10.0);
    EXPECT_DOUBLE_EQ(points.back().first, 1e6);
    const double corner = 1.0 / (2.0 * std::numbers::pi * 1e-3);
    for (const auto& [f, db] : points)
        EXPECT_NEAR(db, -10.0 * std::log10(1.0 + (f / corner) * (f / corner)), 1e-3) << "f=" << f;
    EXPECT_FALSE(fs::exists(dir_ / "rc_plot_ac.ANO"));
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace text_circuit_rows_test
