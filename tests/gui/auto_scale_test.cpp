// Auto Scale and Auto Scale Visible Region of the analysis window on Qt's offscreen platform, on
// the transient of rc_step.cir (V(OUT) = 1 - exp(-t/1 ms) over 5 ms): F6 and the Scope menu bring a
// zoomed plot back to the ranges of its data, Undo brings the zoom back; the visible region scales
// the Y axis to the points inside the X scale and changes nothing when no point lies there.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "plots/plot_view_scales.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace auto_scale_test {

class AutoScaleTest : public CFrameFixture {
protected:
    AutoScaleTest() : CFrameFixture("ondrix_autoscale_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        frame_ = &Open({Fixture("rc_step.cir")});
        frame_->CommandAction(kCmdTransient)->trigger();
        ASSERT_NE(frame_->LimitsWindow(), nullptr);
        frame_->LimitsWindow()->Button(kLimitsRun)->click();
        ASSERT_NE(frame_->AnalysisWindow(), nullptr);
        View().resize(800, 600);
        QApplication::processEvents();
    }
    CG2DView& View() { return frame_->AnalysisWindow()->View(); }
    CPlot& Plot() { return View().Document().PlotArray()->front(); }
    void Trigger(int id)
    {
        frame_->UpdateCommandStates();
        ASSERT_TRUE(frame_->CommandAction(id)->isEnabled()) << id;
        frame_->CommandAction(id)->trigger();
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;
};

TEST_F(AutoScaleTest, F6BringsAZoomedPlotBackToItsDataAndUndoBringsTheZoomBack)
{
    const double ranges[4] = {Plot().minimum[0], Plot().maximum[0], Plot().minimum[1], Plot().maximum[1]};
    // The run's own scales hold the data: 0 .. 5 ms and the Y values 0 .. 0.993.
    EXPECT_LE(ranges[0], 0.0);
    EXPECT_GE(ranges[1], 5e-3 * (1 - 1e-9));
    EXPECT_LE(ranges[2], 0.0);
    EXPECT_GE(ranges[3], 1 - std::exp(-5.0));
    View().Zoom(true);
    View().Zoom(true);
    const double zoomed = Plot().maximum[0];
    ASSERT_LT(zoomed, ranges[1]);
    QTest::keyClick(&View(), Qt::Key_F6);
    // The X axis gets the run's range again; the Y axis a rounded range that holds 0 .. 0.993.
    EXPECT_DOUBLE_EQ(Plot().minimum[0], ranges[0]);
    EXPECT_DOUBLE_EQ(Plot().maximum[0], ranges[1]);
    EXPECT_LE(Plot().minimum[1], 0.0);
    EXPECT_GE(Plot().maximum[1], 1 - std::exp(-5.0));
    EXPECT_LE(Plot().maximum[1], 1.25);
    const double scaled[2] = {Plot().minimum[1], Plot().maximum[1]};
    Trigger(kCmdUndo);
    EXPECT_DOUBLE_EQ(Plot().maximum[0], zoomed);
    // The menu's Auto Scale does the same.
    Trigger(kCmdAutoScale);
    EXPECT_DOUBLE_EQ(Plot().maximum[0], ranges[1]);
    EXPECT_DOUBLE_EQ(Plot().minimum[1], scaled[0]);
    EXPECT_DOUBLE_EQ(Plot().maximum[1], scaled[1]);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

TEST_F(AutoScaleTest, TheVisibleRegionScalesTheYAxisToThePointsInsideTheXScale)
{
    // X only: 0 .. 5 ms becomes 1.875 .. 3.125 ms.
    View().Document().scaleEnables.y = false;
    View().Zoom(true);
    View().Zoom(true);
    View().Document().scaleEnables.y = true;
    const double xLow = Plot().minimum[0];
    const double xHigh = Plot().maximum[0];
    ASSERT_NEAR(xLow, 1.875e-3, 1e-9);
    ASSERT_NEAR(xHigh, 3.125e-3, 1e-9);
    Trigger(kCmdAutoScaleVisibleRegion);
    // V(OUT) runs from 0.847 to 0.956 there; the rounded range holds it, much narrower than 0 .. 1.
    EXPECT_LE(Plot().minimum[1], 1 - std::exp(-1.875));
    EXPECT_GE(Plot().maximum[1], 1 - std::exp(-3.125));
    EXPECT_GT(Plot().minimum[1], 0.5);
    EXPECT_LT(Plot().maximum[1], 1.1);
    EXPECT_DOUBLE_EQ(Plot().minimum[0], xLow);
    EXPECT_DOUBLE_EQ(Plot().maximum[0], xHigh);

    // An X scale beyond the data: nothing changes.
    for (int i = 0; i < 40; ++i)
        View().Shift(kCmdShiftRight);
    ASSERT_GT(Plot().minimum[0], 5e-3);
    const double y[2] = {Plot().minimum[1], Plot().maximum[1]};
    EXPECT_FALSE(View().AutoScale(true));
    EXPECT_DOUBLE_EQ(Plot().minimum[1], y[0]);
    EXPECT_DOUBLE_EQ(Plot().maximum[1], y[1]);
    EXPECT_EQ(Plot().scaleMode[1], kScaleFixed);
}

TEST_F(AutoScaleTest, NormalizeAtMaximumDividesTheCurveAndASecondTimeGivesItsValuesBack)
{
    CG2DDoc& doc = View().Document();
    const CPlot& plot = Plot();
    std::vector<double> before;
    for (int i = 0; i <= plot.lastPoint; ++i)
        before.push_back(*doc.GetValue(nullptr, plot.column[kPlotY], i));
    const double peak = *std::max_element(before.begin(), before.end());
    ASSERT_NEAR(peak, 1 - std::exp(-5.0), 1e-3);
    Trigger(kCmdNormalizeAtMaximum);
    frame_->UpdateCommandStates();
    EXPECT_TRUE(frame_->CommandAction(kCmdNormalizeAtMaximum)->isChecked());
    for (int i = 0; i <= plot.lastPoint; ++i)
        EXPECT_DOUBLE_EQ(*doc.GetValue(nullptr, plot.column[kPlotY], i), before[static_cast<size_t>(i)] / peak);
    EXPECT_DOUBLE_EQ(plot.extent.maximum[kPlotY], 1.0);
    // The scales follow the new values.
    EXPECT_GE(plot.maximum[kPlotY], 1.0);
    Trigger(kCmdNormalizeAtMaximum);
    for (int i = 0; i <= plot.lastPoint; ++i)
        EXPECT_NEAR(*doc.GetValue(nullptr, plot.column[kPlotY], i), before[static_cast<size_t>(i)], 1e-15);
    EXPECT_EQ(View().NormalizedBy(), 0);
    // At the minimum (0 at t = 0) the data stay as they are.
    Trigger(kCmdNormalizeAtMinimum);
    EXPECT_EQ(View().NormalizedBy(), 0);
    EXPECT_DOUBLE_EQ(*doc.GetValue(nullptr, plot.column[kPlotY], plot.lastPoint), before.back());
    // At the cursor only in Cursor mode.
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdNormalizeAtCursor)->isEnabled());
    View().SetMode(kAnalysisModeCursor);
    ASSERT_TRUE(MoveCursorToX(doc, 0, 1e-3, kLeftCursor, 0, 0));
    doc.cursorState.lastMoved = kLeftCursor;
    const double atCursor = plot.cursors.Y(kLeftCursor);
    ASSERT_NEAR(atCursor, 1 - std::exp(-1.0), 2e-3);
    Trigger(kCmdNormalizeAtCursor);
    EXPECT_EQ(View().NormalizedBy(), kCmdNormalizeAtCursor);
    EXPECT_DOUBLE_EQ(*doc.GetValue(nullptr, plot.column[kPlotY], plot.lastPoint), before.back() / atCursor);
    // The cursor reads 1 on the new values.
    EXPECT_NEAR(plot.cursors.Y(kLeftCursor), 1.0, 1e-9);
}

class NormalizeDecibelsTest : public CFrameFixture {
protected:
    NormalizeDecibelsTest() : CFrameFixture("ondrix_normalize_") {}
    CBoxAnswerer answerer_{kIdOk, true};
};

TEST_F(NormalizeDecibelsTest, ACurveInDecibelsIsShiftedByItsReference)
{
    const std::filesystem::path circuit = dir_ / "rc_filter.cir";
    std::filesystem::copy_file(std::filesystem::path(ONDRIX_EXAMPLES_DIR) / "rc_filter.cir", circuit);
    CMainFrameWindow& frame = Open({circuit.string()});
    ASSERT_EQ(frame.RunTopAnalysis(1), kStatusOk) << frame.ErrorText().toStdString();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    CG2DView& view = frame.AnalysisWindow()->View();
    CG2DDoc& doc = view.Document();
    const CPlot& db = doc.PlotArray()->front();
    ASSERT_EQ(db.yExpression, "DB(V(OUT))");   // .PRINT AC VDB(OUT)
    EXPECT_TRUE(PlotComputesDecibels(doc, 0));
    EXPECT_FALSE(PlotComputesDecibels(doc, 1));   // VP(OUT)
    ASSERT_EQ(view.CurrentPlot(), 0);
    const double low = db.extent.minimum[kPlotY];
    ASSERT_LT(low, -30.0);   // about -36 dB at 100 kHz
    const double last = *doc.GetValue(nullptr, db.column[kPlotY], db.lastPoint);
    EXPECT_TRUE(view.Normalize(kCmdNormalizeAtMinimum));
    EXPECT_TRUE(db.normalSubtract);
    EXPECT_NEAR(*doc.GetValue(nullptr, db.column[kPlotY], db.lastPoint), last - low, 1e-12);
    EXPECT_NEAR(db.extent.minimum[kPlotY], 0.0, 1e-12);
    EXPECT_TRUE(view.Normalize(kCmdNormalizeAtMinimum));
    EXPECT_NEAR(*doc.GetValue(nullptr, db.column[kPlotY], db.lastPoint), last, 1e-12);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

} // namespace auto_scale_test
