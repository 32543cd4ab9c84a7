// Scope > View of an analysis window: "Data Points" marks every stored point of rc_step.cir's
// curves (the picture changes, the item is checked) and the same command again takes the marks
// away; "Horizontal Axis Grids" off leaves out the vertical grid lines of the X axis.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "plots/g2d_doc.h"

#include <QAction>

#include <gtest/gtest.h>

namespace view_options_test {

class ViewOptionsTest : public CFrameFixture {
protected:
    ViewOptionsTest() : CFrameFixture("ondrix_view_options_") {}
    CBoxAnswerer answerer_{kIdOk, true};
};

TEST_F(ViewOptionsTest, TheViewCommandsToggleWhatThePlotsShow)
{
    CMainFrameWindow* frame = nullptr;
    CG2DView& view = ShowStepTransient(frame);
    const QImage plain = view.RenderImage();
    frame->UpdateCommandStates();
    QAction* dataPoints = frame->CommandAction(18400);
    ASSERT_TRUE(dataPoints->isEnabled());
    EXPECT_FALSE(dataPoints->isChecked());
    dataPoints->trigger();
    frame->UpdateCommandStates();
    EXPECT_EQ(view.Document().viewOptions.dataPoints, 1);
    EXPECT_TRUE(dataPoints->isChecked());
    const QImage marked = view.RenderImage();
    EXPECT_NE(marked, plain);
    dataPoints->trigger();
    EXPECT_EQ(view.RenderImage(), plain);

    frame->CommandAction(18403)->trigger();
    EXPECT_EQ(view.Document().viewOptions.horizontalAxisGrids, 0);
    EXPECT_NE(view.RenderImage(), plain);
}

} // namespace view_options_test
