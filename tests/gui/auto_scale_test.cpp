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
#include "plots/plot_view_scales.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace auto_scale_test
