// The tag modes of the analysis window on Qt's offscreen platform, on rc_step.cir's transient
// (V(OUT) = 1 - exp(-t/1 ms)): a Point Tag pressed near the curve at 1 ms stands on the stored point
// there and reads 0.632; a Horizontal Tag dragged from 1 ms to 3 ms shows their X distance and a
// Vertical Tag their Y distance; Ctrl selects in a tag mode; a selected tag's dimension line is
// dragged alone; a press beside the plots places nothing.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/plot_objects_draw.h"
#include "gui/tag_modes.h"
#include "plots/g2d_doc.h"
#include "plots/tag_create.h"
#include "plots/text_macros.h"
#include "support/status_codes.h"
#include "support/number_text.h"

#include <QAction>
#include <QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tag_modes_test {

double Charge(double t)
{
    return 1.0 - std::exp(-t / 1e-3);
}

// The number a label shows after its comma (a Point Tag's Y), or the whole label.
double LabelNumber(const std::string& label)
{
    const size_t comma = label.find(',');
    return StrToValue(label.c_str() + (comma == std::string::npos ? 0 : comma + 1), nullptr, nullptr, nullptr);
}

class TagModesTest : public CFrameFixture {
protected:
    TagModesTest() : CFrameFixture("ondrix_tags_") {}
    CG2DView& Shown() { return ShowStepTransient(frame_); }
    static const CPlot& Plot(CG2DView& view) { return view.Document().PlotArray()->front(); }
    // The pixel of V(OUT) at time t, moved by an offset.
    static QPoint OnCurve(CG2DView& view, double t, QPoint by = {})
    {
        const CPlot& plot = Plot(view);
        return QPoint(plot.ValueToPixel(0, kPlotX, t), plot.ValueToPixel(0, kPlotY, Charge(t))) + by;
    }
    static void Drag(CG2DView& view, QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mousePress(&view, Qt::LeftButton, keys, from);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, keys, to);
    }
    // The stored V(OUT) point nearest in time: the point a tag end must stand on.
    static double StoredY(CG2DView& view, double x)
    {
        const CPlot& plot = Plot(view);
        for (int i = 0; i <= plot.lastPoint; ++i)
            if (*view.Document().GetValue(nullptr, plot.column[kPlotX], i) == x)
                return *view.Document().GetValue(nullptr, plot.column[kPlotY], i);
        ADD_FAILURE() << "no stored point at " << x;
        return 0.0;
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;
};

// Options > Point Tag, a press 3 pixels beside the curve at 1 ms and a release up and to the right:
// the tag stands on a stored point of V(OUT) within a pixel of 1 ms, its label reads 0.632 V, and
// it is drawn there.
TEST_F(TagModesTest, APointTagAt1msReadsTheChargeOfOneTimeConstant)
{
    CG2DView& view = Shown();
    const QImage before = view.RenderImage();
    ASSERT_TRUE(frame_->OnCommand(kAnalysisModePointTag));
    EXPECT_EQ(view.Mode(), kAnalysisModePointTag);
    EXPECT_TRUE(frame_->IsCommandChecked(kAnalysisModePointTag));
    EXPECT_FALSE(frame_->IsCommandChecked(kAnalysisModeVerticalTag));
    const QPoint press = OnCurve(view, 1e-3, QPoint(0, 3));
    const QPoint label = press + QPoint(60, 80);
    Drag(view, press, label);

    CG2DDoc& doc = view.Document();
    ASSERT_EQ(doc.objects.size(), 1u);
    const CPlotObject& tag = doc.objects.front();
    EXPECT_EQ(tag.kind, kObjPointTag);
    EXPECT_EQ(tag.plotIndex, 0);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Add Point Tag");
    const CPlot& plot = Plot(view);
    const double pixelTime = 1.0 / std::fabs(plot.paneScale[0]);   // the time one pixel spans
    EXPECT_NEAR(tag.x1, 1e-3, 2 * pixelTime);
    EXPECT_DOUBLE_EQ(tag.y1, StoredY(view, tag.x1));   // a stored point, not the pressed pixel
    EXPECT_NEAR(tag.y1, Charge(tag.x1), 1e-3);
    EXPECT_NEAR(tag.x2, plot.PixelToValue(kPlotX, 0, label.x()), 1e-12);
    const std::string text = TagLabelText(tag);
    EXPECT_NEAR(LabelNumber(text), 0.632, 2e-3) << text;
    EXPECT_EQ(view.Mode(), kAnalysisModePointTag);

    // The label is painted at its corner: the picture changes there and between it and the point.
    const QImage after = view.RenderImage();
    int changedNearLabel = 0;
    for (int y = label.y() - 16; y <= label.y() + 2; ++y)
        for (int x = label.x() - 2; x <= label.x() + 80; ++x)
            changedNearLabel += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    EXPECT_GT(changedNearLabel, 20);
    const CTagSegment leaderLine = TagShape(view.ObjectView(), tag).lines.front();
    const QPoint half((leaderLine.from.x + leaderLine.to.x) / 2, (leaderLine.from.y + leaderLine.to.y) / 2);
    bool leader = false;
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
            leader = leader || before.pixel(half.x() + dx, half.y() + dy) != after.pixel(half.x() + dx, half.y() + dy);
    EXPECT_TRUE(leader);

    // A press beside the plots places nothing.
    Drag(view, QPoint(3, 3), QPoint(20, 20));
    EXPECT_EQ(doc.objects.size(), 1u);

    // Selected, the locked tag shows one handle, at its label corner, none at its data point.
    ASSERT_TRUE(view.SetMode(kAnalysisModeSelect));
    const QPoint corner(plot.ValueToPixel(0, kPlotX, tag.x2), plot.ValueToPixel(0, kPlotY, tag.y2));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, corner + QPoint(-10, -4));
    ASSERT_TRUE(tag.Selected());
    const QImage selected = view.RenderImage();
    auto handleAt = [&selected](QPoint at) {
        for (int dy = -kObjectHandleSize / 2; dy <= kObjectHandleSize / 2; ++dy)
            for (int dx = -kObjectHandleSize / 2; dx <= kObjectHandleSize / 2; ++dx)
                if (selected.pixelColor(at.x() + dx, at.y() + dy) != QColor(0, 0, 0))
                    return false;
        return true;
    };
    EXPECT_TRUE(handleAt(corner));
    EXPECT_FALSE(handleAt(QPoint(plot.ValueToPixel(0, kPlotX, tag.x1), plot.ValueToPixel(0, kPlotY, tag.y1))));
    // Its label is written in the selection colour.
    int selectColour = 0;
    for (int y = corner.y() - 16; y <= corner.y(); ++y)
        for (int x = corner.x() - 60; x <= corner.x() + 80; ++x)
            selectColour += selected.pixelColor(x, y) == QColor(0, 0, 255) ? 1 : 0;
    EXPECT_GT(selectColour, 10);
}

// A Horizontal Tag from 1 ms to 3 ms shows the X distance of its snapped ends; a Vertical Tag
// between the same points the Y distance e^-1 - e^-3.
TEST_F(TagModesTest, MeasureTagsShowTheDistanceOfTheirEnds)
{
    CG2DView& view = Shown();
    CG2DDoc& doc = view.Document();
    const double pixelTime = 1.0 / std::fabs(Plot(view).paneScale[0]);
    const struct {
        int mode;
        int kind;
        const char* undo;
        double shown;   // the distance between 1 ms and 3 ms on the curve
    } cases[] = {
        {kAnalysisModeHorizontalTag, kObjHorizontalTag, "Add Horizontal Tag", 2e-3},
        {kAnalysisModeVerticalTag, kObjVerticalTag, "Add Vertical Tag", Charge(3e-3) - Charge(1e-3)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(view.SetMode(c.mode));
        Drag(view, OnCurve(view, 1e-3, QPoint(2, 2)), OnCurve(view, 3e-3, QPoint(-2, -2)));
        ASSERT_FALSE(doc.objects.empty());
        const CPlotObject& tag = doc.objects.front();
        EXPECT_EQ(tag.kind, c.kind);
        EXPECT_EQ(std::string(doc.UndoRecord()->Name()), c.undo);
        EXPECT_NEAR(tag.x1, 1e-3, 2 * pixelTime);
        EXPECT_NEAR(tag.x2, 3e-3, 2 * pixelTime);
        EXPECT_DOUBLE_EQ(tag.y1, StoredY(view, tag.x1));
        EXPECT_DOUBLE_EQ(tag.y2, StoredY(view, tag.x2));
        const std::string text = TagLabelText(tag);
        const double distance = c.kind == kObjHorizontalTag ? tag.x2 - tag.x1 : tag.y2 - tag.y1;
        EXPECT_NEAR(LabelNumber(text), distance, 1e-3 * distance) << text;   // three decimals shown
        EXPECT_NEAR(LabelNumber(text), c.shown, 0.02 * c.shown) << text;
    }
    EXPECT_EQ(doc.objects.size(), 2u);
}

// In a tag mode Ctrl selects instead of placing; in Select mode a press on a selected Horizontal
// Tag's dimension line drags that line alone to the release's Y.
TEST_F(TagModesTest, CtrlSelectsAndTheDimensionLineIsDraggedAlone)
{
    CG2DView& view = Shown();
    CG2DDoc& doc = view.Document();
    ASSERT_TRUE(view.SetMode(kAnalysisModeHorizontalTag));
    const QPoint from = OnCurve(view, 1e-3), to = OnCurve(view, 3e-3);
    Drag(view, from, to);
    ASSERT_EQ(doc.objects.size(), 1u);
    CPlotObject& tag = doc.objects.front();
    const CObjectView objects = view.ObjectView();
    const int line = GetTagMiddlePixel(objects, tag);
    EXPECT_NEAR(line, (from.y() + to.y()) / 2, 1);
    const QPoint onLine((from.x() + to.x()) / 2 - 30, line);
    EXPECT_TRUE(HitTagMiddle(objects, tag, WinPoint{onLine.x(), onLine.y()}));

    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, onLine);
    EXPECT_TRUE(tag.Selected());
    EXPECT_EQ(doc.objects.size(), 1u);   // nothing placed
    EXPECT_EQ(view.Mode(), kAnalysisModeHorizontalTag);

    ASSERT_TRUE(view.SetMode(kAnalysisModeSelect));
    const double x1 = tag.x1, x2 = tag.x2, y1 = tag.y1;
    Drag(view, onLine, onLine + QPoint(15, 40));
    EXPECT_EQ(GetTagMiddlePixel(objects, tag), line + 40);
    EXPECT_DOUBLE_EQ(tag.x1, x1);
    EXPECT_DOUBLE_EQ(tag.x2, x2);
    EXPECT_DOUBLE_EQ(tag.y1, y1);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Move");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(GetTagMiddlePixel(objects, doc.objects.front()), line);
}

// Scope > Tag Left Cursor and Tag Horizontal in Cursor mode: a Point Tag on the left cursor's own
// values and a Horizontal Tag between the cursors that shows their X distance; outside Cursor mode
// the commands are disabled.
TEST_F(TagModesTest, TheScopeCommandsTagTheCursors)
{
    CG2DView& view = Shown();
    CG2DDoc& doc = view.Document();
    EXPECT_FALSE(frame_->IsCommandEnabled(kCmdTagLeftCursor));
    EXPECT_FALSE(frame_->OnCommand(kCmdTagHorizontal));
    ASSERT_TRUE(view.SetMode(kAnalysisModeCursor));
    const CPlotCursors& cursors = Plot(view).cursors;
    ASSERT_LT(cursors.leftX, cursors.rightX);   // the run put them at the ends of its curve

    ASSERT_TRUE(frame_->OnCommand(kCmdTagLeftCursor));
    ASSERT_EQ(doc.objects.size(), 1u);
    const CPlotObject& point = doc.objects.front();
    EXPECT_EQ(point.kind, kObjPointTag);
    EXPECT_DOUBLE_EQ(point.x1, cursors.leftX);
    EXPECT_DOUBLE_EQ(point.y1, cursors.leftY);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Add Point Tag");
    // Its label 20 pixels right of and 40 above the cursor.
    const CPlot& plot = Plot(view);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, point.x2), plot.ValueToPixel(0, kPlotX, cursors.leftX) + 20);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotY, point.y2), plot.ValueToPixel(0, kPlotY, cursors.leftY) - 40);

    ASSERT_TRUE(frame_->OnCommand(kCmdTagHorizontal));
    ASSERT_EQ(doc.objects.size(), 2u);
    const CPlotObject& between = doc.objects.front();
    EXPECT_EQ(between.kind, kObjHorizontalTag);
    EXPECT_DOUBLE_EQ(between.x1, cursors.leftX);
    EXPECT_DOUBLE_EQ(between.x2, cursors.rightX);
    const double distance = cursors.rightX - cursors.leftX;
    EXPECT_NEAR(LabelNumber(TagLabelText(between)), distance, 1e-3 * distance) << TagLabelText(between);
}

// divider_sweep.cir: V(OUT) = (V1 + V2) / 2, one branch for each V2 of 1, 2 and 3 V. A Point Tag
// pressed on the middle curve at V1 = 5 stands on branch 1 (3.5 V); with "ShowBranch" its label
// names that branch's run label; after the next run it takes the branch nearest its label corner.
TEST_F(TagModesTest, APointTagNamesItsBranch)
{
    frame_ = &Open({Fixture("divider_sweep.cir")});
    ASSERT_EQ(frame_->RunTopAnalysis(2), kStatusOk) << frame_->ErrorText().toStdString();
    ASSERT_NE(frame_->AnalysisWindow(), nullptr);
    CG2DView& view = frame_->AnalysisWindow()->View();
    view.resize(800, 600);
    view.RenderImage();
    CG2DDoc& doc = view.Document();
    const CPlot& plot = Plot(view);
    ASSERT_EQ(plot.branchFirst.size(), 3u);
    auto pixel = [&plot](double v1, double vout) {
        return QPoint(plot.ValueToPixel(0, kPlotX, v1), plot.ValueToPixel(0, kPlotY, vout));
    };
    ASSERT_TRUE(view.SetMode(kAnalysisModePointTag));
    const QPoint label = pixel(6.0, 4.5);   // on the curve of V2 = 3 V at V1 = 6 (4.5 V)
    Drag(view, pixel(5.0, 3.5) + QPoint(1, -1), label);
    ASSERT_EQ(doc.objects.size(), 1u);
    CPlotObject& tag = doc.objects.front();
    EXPECT_EQ(tag.branch, 1);
    EXPECT_DOUBLE_EQ(tag.x1, 5.0);
    EXPECT_NEAR(tag.y1, 3.5, 1e-9);
    EXPECT_EQ(TagShownText(view.ObjectView(), tag), TagLabelText(tag));   // the branch only when asked
    tag.flags |= kObjShowBranch;
    const std::string branchLabel = FormatPlotText(doc, nullptr, false, false, 1);
    EXPECT_NE(branchLabel.find('2'), std::string::npos) << branchLabel;   // V2 = 2 V
    EXPECT_EQ(TagShownText(view.ObjectView(), tag), TagLabelText(tag) + ":" + branchLabel);

    ASSERT_EQ(frame_->RunTopAnalysis(2), kStatusOk) << frame_->ErrorText().toStdString();
    EXPECT_EQ(doc.objects.front().branch, 2);
}

// Shift at the end of a drag: a line runs at a multiple of 45 degrees, any other shape or tag is
// squared toward the mouse.
TEST(TagModes, ShiftConstrainsTheDraggedCorner)
{
    const struct {
        int kind;
        QPoint to;
        QPoint end;
    } cases[] = {
        {kObjLine, {40, 10}, {40, 0}},       // m 40: Y 0 is nearer 10 than 40
        {kObjLine, {40, 30}, {40, 40}},
        {kObjLine, {-40, 20}, {-40, 0}},     // a tie between 0 and 40 goes to the earlier, 0
        {kObjLine, {5, -38}, {0, -38}},
        {kObjRectangle, {40, 25}, {25, 25}},
        {kObjRectangle, {-40, 25}, {-25, 25}},
        {kObjPointTag, {10, -30}, {10, -10}},
        {kObjHorizontalTag, {30, 30}, {30, 30}},
    };
    for (const auto& c : cases) {
        const QPoint end = ShiftConstrainedPoint(c.kind, QPoint(0, 0), c.to);
        EXPECT_EQ(end, c.end) << c.kind << " (" << c.to.x() << "," << c.to.y() << ")";
    }
    // Away from the origin the same.
    EXPECT_EQ(ShiftConstrainedPoint(kObjRectangle, QPoint(100, 200), QPoint(140, 225)), QPoint(125, 225));
}

TEST_F(TagModesTest, AShapeDraggedWithShiftIsSquare)
{
    CG2DView& view = Shown();
    ASSERT_TRUE(view.SetMode(kAnalysisModeRectangle));
    const QPoint from = OnCurve(view, 3e-3, QPoint(0, 60));
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&view, from + QPoint(40, 25));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ShiftModifier, from + QPoint(40, 25));
    ASSERT_EQ(view.Document().objects.size(), 1u);
    const CPlotObject& box = view.Document().objects.front();
    const CPlot& plot = Plot(view);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotX, box.x2), from.x() + 25);
    EXPECT_EQ(plot.ValueToPixel(0, kPlotY, box.y2), from.y() + 25);
}

} // namespace tag_modes_test
