// The trackers of Cursor mode and the stability marks and texts, in the analysis window on Qt's
// offscreen platform: the Trackers items of the Scope menu switch them; an X tracker reads the
// cursor's X on the plot's bottom edge and moves with it, and leaves no trace when it moves or is
// switched off; a value tracker stays inside the plot; a stability run of a loop whose margins are
// worked by hand draws the 0 dB line and places margin texts that read those margins; the thumbnail
// plot shows the whole curve with a box of what the window shows, and dragging the box pans the
// window.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "app/workspace.h"
#include "circuit/analysis_session.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/draw_context.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/plot_trackers.h"
#include "gui/thumbnail_window.h"
#include "plots/formula_text.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "plots/plot_default_records.h"
#include "plots/stability_texts.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace trackers_test {

class TrackersTest : public CFrameFixture {
protected:
    TrackersTest() : CFrameFixture("ondrix_trackers_") {}
    // rc_step.cir's transient from the menu, its view at 800 x 600 in Cursor mode.
    CG2DView* CursorModeView(CMainFrameWindow& frame)
    {
        CG2DView* view = RunTransientWindow(frame);
        if (!view)
            return nullptr;
        view->RenderImage();
        QTest::keyClick(view, Qt::Key_F8);
        return view->Mode() == kAnalysisModeCursor ? view : nullptr;
    }
    // The same window with only the tracker of the command switched on (from the menu).
    CG2DView* OnlyTracker(CMainFrameWindow& frame, int command)
    {
        CG2DView* view = CursorModeView(frame);
        if (!view)
            return nullptr;
        CCursorState& state = view->Document().cursorState;
        state.trackerCursor = state.trackerIntercept = state.trackerBranchInfo = false;
        frame.CommandAction(command)->trigger();
        return view;
    }
    // The left cursor dragged to the pixel of X on plot 0.
    static void DragLeftCursor(CG2DView& view, double x)
    {
        const CPlot& plot = view.Document().PlotArray()->front();
        const QPoint at(plot.ValueToPixel(0, kPlotX, x), plot.ValueToPixel(0, kPlotY, 0.5));
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at);
    }
    static const CCursorTracker& Tracker(const CG2DView& view, int kind, int cursor)
    {
        return view.Trackers().trackers[cursor * 3 + kind];
    }
};

QColor TrackerFill()
{
    return ToQColor(kTrackerBackground);
}

// Whether the last painting drew a tracker.
bool AnyTrackerShown(const CG2DView& view)
{
    for (const CCursorTracker& tracker : view.Trackers().trackers)
        if (!tracker.Rect().isEmpty())
            return true;
    return false;
}

// Whether the two pictures agree inside the rectangle.
bool SamePixels(const QImage& a, const QImage& b, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

// The Trackers submenu of the Scope menu holds the four items; they are checked as the document's
// options are.
TEST_F(TrackersTest, TheTrackersMenuSwitchesTheOptions)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    CG2DView* view = CursorModeView(frame);
    ASSERT_NE(view, nullptr);
    QMenu* scope = frame.findChild<QMenu*>("scopeMenu");
    ASSERT_NE(scope, nullptr);
    QMenu* trackers = nullptr;
    for (QAction* action : scope->actions())
        if (action->menu() && action->text() == "&Trackers")
            trackers = action->menu();
    ASSERT_NE(trackers, nullptr);
    QStringList texts;
    for (QAction* action : trackers->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{"&Cursor\tCtrl+Shift+C", "&Intercept\tCtrl+I", "&Mouse\tCtrl+M", "Cursor: Branch Info"}));

    const CCursorState& state = view->Document().cursorState;
    struct Row {
        int id;
        const bool* option;
    };
    for (const Row& row : {Row{kCmdTrackerCursor, &state.trackerCursor},
                           Row{kCmdTrackerIntercept, &state.trackerIntercept},
                           Row{kCmdTrackerBranchInfo, &state.trackerBranchInfo}}) {
        const bool before = *row.option;
        frame.CommandAction(row.id)->trigger();
        frame.UpdateCommandStates();
        EXPECT_EQ(*row.option, !before) << row.id;
        EXPECT_EQ(frame.CommandAction(row.id)->isChecked(), !before) << row.id;
    }
}

// With Intercept on, the X tracker of the left cursor dragged to 1 ms reads its X ("1m" in the X
// axis's cursor format) in a box whose bottom is on the plot's bottom edge, 5 pixels right of the
// cursor (8 less the 3 of the box's margin); the Y tracker reads 0.632 on the left edge. Moved to
// 2 ms it moves on with the cursor's pixel; where it stood the view is the plain one. Turned off,
// nothing of it is left.
TEST_F(TrackersTest, TheXTrackerFollowsTheCursorAndLeavesNoTrace)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    CG2DView* shown = OnlyTracker(frame, kCmdTrackerIntercept);
    ASSERT_NE(shown, nullptr);
    CG2DView& view = *shown;
    const CCursorState& state = view.Document().cursorState;
    ASSERT_TRUE(state.trackerIntercept);
    const CPlot& plot = view.Document().PlotArray()->front();

    DragLeftCursor(view, 1e-3);
    const QImage first = view.RenderImage();
    const CCursorTracker& x = Tracker(view, kTrackerX, kLeftCursor);
    ASSERT_FALSE(x.Rect().isEmpty());
    EXPECT_EQ(x.Text().toStdString().substr(0, 1), "1");
    EXPECT_EQ(x.Text().toStdString().back(), 'm');
    EXPECT_NEAR(std::stod(x.Text().toStdString()) * 1e-3, plot.cursors.leftX, 1e-5);
    EXPECT_NEAR(plot.cursors.leftX, 1e-3, 2e-5);
    const int cursorPixel = plot.ValueToPixel(0, kPlotX, plot.cursors.leftX);
    EXPECT_EQ(x.Rect().left(), cursorPixel + 5);
    EXPECT_EQ(x.Rect().bottom(), plot.plotArea[0].bottom - 1);
    EXPECT_EQ(first.pixelColor(x.Rect().left() + 1, x.Rect().center().y()), TrackerFill());
    // The Y tracker stands on the left edge, moved inside the plot.
    const CCursorTracker& y = Tracker(view, kTrackerY, kLeftCursor);
    ASSERT_FALSE(y.Rect().isEmpty());
    EXPECT_EQ(y.Rect().left(), plot.plotArea[0].left);
    EXPECT_EQ(y.Text().toStdString().substr(0, 5), "0.632");
    const QRect before = x.Rect();

    DragLeftCursor(view, 2e-3);
    const QImage moved = view.RenderImage();
    const int movedPixel = plot.ValueToPixel(0, kPlotX, plot.cursors.leftX);
    EXPECT_EQ(x.Rect().left(), movedPixel + 5);
    EXPECT_EQ(x.Rect().left() - before.left(), movedPixel - cursorPixel);
    EXPECT_GT(movedPixel - cursorPixel, 100);
    EXPECT_TRUE(x.Text().startsWith("2")) << x.Text().toStdString();

    frame.CommandAction(kCmdTrackerIntercept)->trigger();
    EXPECT_FALSE(state.trackerIntercept);
    const QImage plain = view.RenderImage();
    EXPECT_FALSE(AnyTrackerShown(view));
    // Where the tracker stood at 1 ms, the picture after the move is the plain view's; where it
    // stands now, only the tracker differs.
    EXPECT_TRUE(SamePixels(moved, plain, before));
    EXPECT_FALSE(SamePixels(moved, plain, before.translated(movedPixel - cursorPixel, 0)));
    // The plain view has no tracker colour anywhere.
    int fill = 0;
    for (int row = 0; row < plain.height(); ++row)
        for (int column = 0; column < plain.width(); ++column)
            fill += plain.pixelColor(column, row) == TrackerFill();
    EXPECT_EQ(fill, 0);
}

// The value tracker of the right cursor at the curve's end (5 ms, the plot's right edge) is moved
// left so that it ends on the plot's right edge; it reads "X,Y" in the cursor formats.
TEST_F(TrackersTest, AValueTrackerAtTheRightEdgeStaysInsideThePlot)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    CG2DView* shown = OnlyTracker(frame, kCmdTrackerCursor);
    ASSERT_NE(shown, nullptr);
    CG2DView& view = *shown;
    ASSERT_TRUE(view.Document().cursorState.trackerCursor);
    const CPlot& plot = view.Document().PlotArray()->front();
    ASSERT_DOUBLE_EQ(plot.cursors.rightX, 5e-3);
    const QImage image = view.RenderImage();
    const CCursorTracker& value = Tracker(view, kTrackerValue, kRightCursor);
    ASSERT_FALSE(value.Rect().isEmpty());
    EXPECT_EQ(value.Rect().right(), plot.plotArea[0].right - 1);
    EXPECT_LT(value.Rect().left(), plot.ValueToPixel(0, kPlotX, 5e-3));
    EXPECT_TRUE(value.Text().startsWith("5.000m,")) << value.Text().toStdString();
    EXPECT_FALSE(Tracker(view, kTrackerX, kRightCursor).Rect().isValid());
    EXPECT_EQ(image.pixelColor(value.Rect().center()), TrackerFill());

    // The view of another page draws no tracker for this page's cursors.
    view.SetPage(1);
    view.RenderImage();
    EXPECT_TRUE(value.Rect().isEmpty());
    view.SetPage(0);
    view.RenderImage();
    ASSERT_FALSE(value.Rect().isEmpty());

    // A single run has no branch name: Branch Info adds nothing, and alone it shows no box.
    const QString before = value.Text();
    frame.CommandAction(kCmdTrackerBranchInfo)->trigger();
    view.RenderImage();
    EXPECT_EQ(value.Text(), before);
    frame.CommandAction(kCmdTrackerCursor)->trigger();
    view.RenderImage();
    EXPECT_TRUE(value.Rect().isEmpty());
    EXPECT_FALSE(AnyTrackerShown(view));
}

// Placing a tracker: grown by 3 pixels each side and 1 above and below, its bottom on the anchor,
// then moved inside the plot's area.
TEST(TrackerPlacement, TheBoxIsGrownAndMovedInsideThePlot)
{
    const QRect area(QPoint(100, 50), QPoint(499, 349));
    struct Row {
        QPoint anchor;
        QRect expected;
    };
    const Row rows[] = {
        {{200, 200}, QRect(QPoint(197, 187), QPoint(242, 200))},   // 40 x 12 text: 46 x 14 box
        {{480, 200}, QRect(QPoint(454, 187), QPoint(499, 200))},   // right edge first
        {{90, 200}, QRect(QPoint(100, 187), QPoint(145, 200))},    // else the left edge
        {{200, 355}, QRect(QPoint(197, 336), QPoint(242, 349))},   // bottom edge first
        {{200, 55}, QRect(QPoint(197, 50), QPoint(242, 63))},      // else the top edge
    };
    for (const Row& row : rows)
        EXPECT_EQ(PlaceTracker(row.anchor, QSize(40, 12), area), row.expected)
            << row.anchor.x() << "," << row.anchor.y();
}

// The texts of the trackers: the X and Y trackers the cursor's X and Y in the axes' cursor formats;
// the value tracker "X,Y" on a rectangular plot, the complex value on a polar plot, and "Gamma="
// and the complex value on a Smith chart (its real part the cursor's Y, its imaginary part the
// cursor's imag, never the swept X); nothing while neither the Cursor nor the Branch Info tracker
// is on.
TEST(TrackerText, EachTrackerReadsItsValue)
{
    CG2DDoc doc;
    CPlot plot;
    plot.cursors.leftX = 0.5;
    plot.cursors.leftY = -0.25;
    plot.cursors.imag[kLeftCursor] = 0.125;
    auto axis = [&plot](int which, double value) {
        char text[64] = {};
        plot.FormatAxisValue(text, sizeof text, kFormatCursorValues, which, value, kAxisValueWithSuffix);
        return std::string(text);
    };
    const std::string complex = axis(kPlotY, -0.25) + "+" + axis(kPlotY, 0.125) + "i";
    ASSERT_FALSE(axis(kPlotX, 0.5).empty());
    doc.cursorState.trackerCursor = true;
    struct Row {
        int chart;
        std::string value;
    };
    const Row rows[] = {{kChartRectangular, axis(kPlotX, 0.5) + "," + axis(kPlotY, -0.25)},
                        {kChartPolar, complex},
                        {kChartSmith, "Gamma=" + complex}};
    for (const Row& row : rows) {
        plot.chartType = row.chart;
        EXPECT_EQ(TrackerText(doc, plot, kTrackerValue, kLeftCursor).toStdString(), row.value) << row.chart;
    }
    plot.chartType = kChartRectangular;
    EXPECT_EQ(TrackerText(doc, plot, kTrackerX, kLeftCursor).toStdString(), axis(kPlotX, 0.5));
    EXPECT_EQ(TrackerText(doc, plot, kTrackerY, kLeftCursor).toStdString(), axis(kPlotY, -0.25));
    doc.cursorState.trackerCursor = false;
    EXPECT_TRUE(TrackerText(doc, plot, kTrackerValue, kLeftCursor).isEmpty());
}

// A stability run of the three-pole loop T = 4 / (1 + jf/1k)^3 (three_pole_loop.net, worked by hand):
// gain margin 20 log10(2) = 6.0206 dB at FG = sqrt(3) kHz, phase margin 27.142 degrees at
// FP = 1232.82 Hz. The window draws the 0 dB line on the magnitude plot and the -180 line on the
// phase plot, the unit circle on the Nyquist plot; the gain-margin text stands at (FG, half the
// magnitude there) and reads the margin.
TEST_F(TrackersTest, AStabilityRunDrawsItsMarksAndPlacesItsMarginTexts)
{
    CBoxAnswerer answerer(kIdOk, true);
    Open({});
    int status = kStatusOk;
    std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(Fixture("three_pole_loop.cir"), &status));
    ASSERT_NE(circuit, nullptr) << status;
    CAnalysisSession session(*circuit);
    ASSERT_EQ(session.Start(5), kStatusOk) << answerer.AllTexts();
    ASSERT_EQ(session.Run(), kStatusOk) << answerer.AllTexts();
    CG2DDoc& doc = *session.Analysis();
    ASSERT_FALSE(doc.stabilityResults.empty());
    const CStabilityResult& result = doc.stabilityResults[0];
    // The 401 points of the sweep (100 a decade) are close enough for 0.005 dB, 0.02 degrees and 0.1 %.
    EXPECT_NEAR(result.gainMargin, 6.0206, 0.005);
    EXPECT_NEAR(result.phaseCrossoverFrequency, 1732.05, 0.001 * 1732.05);
    EXPECT_NEAR(result.magnitudeAtPhaseCrossover, -6.0206, 0.005);
    EXPECT_NEAR(result.phaseMargin, 27.1416, 0.02);
    EXPECT_NEAR(result.gainCrossoverFrequency, 1232.82, 0.001 * 1232.82);

    // The texts: the gain margin at (FG, -3.01 dB), reading "Gain Margin=6.0206 FG=1732.05".
    const CPlotObject* gain = nullptr;
    int margins = 0;
    for (const CPlotObject& object : doc.objects) {
        margins += object.IsStabilityText();
        if (object.origin == kOriginOpenGM)
            gain = &object;
    }
    EXPECT_EQ(margins, 4);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->text, "Gain Margin=[STABILITY_GM] FG=[STABILITY_FG]");
    EXPECT_DOUBLE_EQ(gain->x1, result.phaseCrossoverFrequency);
    EXPECT_DOUBLE_EQ(gain->y1, result.magnitudeAtPhaseCrossover / 2);
    CFormulaContext context;
    context.document = circuit.get();
    context.delimiters = "[]";
    char shown[256] = {};
    EXPECT_EQ(EvaluateFormulaText(context, gain->text.c_str(), shown, sizeof shown, nullptr), kStatusOk) << shown;
    double readMargin = 0.0, readFrequency = 0.0;
    ASSERT_EQ(std::sscanf(shown, "Gain Margin=%lf FG=%lf", &readMargin, &readFrequency), 2) << shown;
    EXPECT_NEAR(readMargin, 6.0206, 0.005) << shown;
    EXPECT_NEAR(readFrequency, 1732.05, 0.001 * 1732.05) << shown;

    // The marks, against the same view with the lines and arrows off.
    CG2DView view(doc);
    view.resize(800, 600);
    view.RenderImage();
    const CPlot* magnitude = nullptr;
    for (const CPlot& plot : *doc.PlotArray())
        if (StabilityPlotKind(plot) == kStabilityPlotMagnitude && !magnitude)
            magnitude = &plot;
    ASSERT_NE(magnitude, nullptr);
    const QImage marked = view.RenderImage();
    doc.stabilityRun.display.marginLine = doc.stabilityRun.display.marginArrow = false;
    const QImage unmarked = view.RenderImage();
    const QColor line = ToQColor(PreferenceRecords().analysisExtras.marginLine);
    const WinRect& area = magnitude->plotArea[0];
    const int zero = magnitude->ValueToPixel(0, kPlotY, 0.0);
    ASSERT_GT(zero, area.top);
    ASSERT_LT(zero, area.bottom);
    int drawn = 0;
    for (int x = area.left; x < area.right; ++x)
        drawn += marked.pixelColor(x, zero) == line && unmarked.pixelColor(x, zero) != line;
    EXPECT_GT(drawn, (area.right - area.left) / 4);
    // The margin arrow runs down at FG from 0 dB towards -6 dB.
    const int arrowX = magnitude->ValueToPixel(0, kPlotX, result.phaseCrossoverFrequency);
    const int arrowY = magnitude->ValueToPixel(0, kPlotY, -3.0);
    EXPECT_NE(marked.pixel(arrowX, arrowY), unmarked.pixel(arrowX, arrowY));
    session.Close();
}

// Scope > Thumbnail Plot opens the thumbnail at the top right of the work area, checked, with the
// current plot's Y expression as its caption; it shows the
// whole curve of V(OUT) (0 .. 5 ms and more) and, after Zoom In, a box of the middle half. Dragging
// the box 40 pixels right pans the analysis window: its X range moves right, keeping its span, and
// its axis numbers change. Closed and opened again it comes back where it was.
TEST_F(TrackersTest, TheThumbnailShowsTheWholeCurveAndItsBoxPansTheWindow)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    CG2DView* shown = CursorModeView(frame);
    ASSERT_NE(shown, nullptr);
    CG2DView& view = *shown;
    QTest::keyClick(&view, Qt::Key_Escape);
    CG2DFrame& window = *frame.AnalysisWindow();
    EXPECT_EQ(window.Thumbnail(), nullptr);
    frame.CommandAction(kCmdThumbnailPlot)->trigger();
    ASSERT_NE(window.Thumbnail(), nullptr);
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.CommandAction(kCmdThumbnailPlot)->isChecked());
    CThumbnailWindow& thumbnail = *window.Thumbnail();
    EXPECT_TRUE(thumbnail.isVisible());
    EXPECT_EQ(thumbnail.windowTitle().toStdString(), "V(OUT)");
    const QRect work = thumbnail.screen()->availableGeometry();
    EXPECT_EQ(thumbnail.frameGeometry().right(), work.right());
    EXPECT_EQ(thumbnail.frameGeometry().top(), work.top());

    CThumbView& thumbView = thumbnail.View();
    thumbView.resize(300, 200);
    thumbView.RenderImage();
    QApplication::processEvents();
    thumbView.repaint();
    const std::vector<CPlot>& thumbPlots = *thumbView.Thumb().PlotArray();
    ASSERT_EQ(thumbPlots.size(), 1u);
    EXPECT_LT(thumbPlots[0].minimum[kPlotX], 0.0);
    EXPECT_GT(thumbPlots[0].maximum[kPlotX], 5e-3);
    // The curve is drawn: pixels of the curve's colour inside the thumbnail's plot.
    const QImage picture = thumbView.grab().toImage();
    const QColor curve = ToQColor(static_cast<uint32_t>(thumbPlots[0].style.lineColor));
    int curvePixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            curvePixels += picture.pixelColor(x, y) == curve;
    EXPECT_GT(curvePixels, 50);

    // Zoom In: the main window shows 1.25 .. 3.75 ms; the box is that range in thumbnail pixels.
    ASSERT_TRUE(frame.OnCommand(kCmdZoomIn));
    thumbView.repaint();
    const CPlot& plot = view.Document().PlotArray()->front();
    const QRect box = thumbView.ViewBox();
    EXPECT_EQ(box.left(), thumbPlots[0].ValueToPixel(0, kPlotX, plot.minimum[kPlotX]));
    EXPECT_EQ(box.right(), thumbPlots[0].ValueToPixel(0, kPlotX, plot.maximum[kPlotX]));
    // The box is drawn in the grid pen.
    const QImage boxed = thumbView.grab().toImage();
    const QColor pen = ToQColor(view.Document().plotStyles.grid.color);
    EXPECT_EQ(boxed.pixelColor(box.left(), box.center().y()), pen);
    EXPECT_EQ(boxed.pixelColor(box.right(), box.center().y() + 3), pen);
    const double low = plot.minimum[kPlotX], high = plot.maximum[kPlotX];
    const QImage before = view.RenderImage();

    const QPoint grab = box.center();
    QTest::mousePress(&thumbView, Qt::LeftButton, Qt::NoModifier, grab);
    QTest::mouseMove(&thumbView, grab + QPoint(20, 0));
    // The thumbnail as the release finds it: the window's repaint after the move lays it out anew
    // (its range is the data widened by a margin in the window's pixels).
    const CPlot atRelease = thumbPlots[0];
    QTest::mouseRelease(&thumbView, Qt::LeftButton, Qt::NoModifier, grab + QPoint(40, 0));
    const int dragged = atRelease.ValueToPixel(0, kPlotX, low) + 40;
    const double shift = atRelease.PixelToValue(kPlotX, 0, dragged) - low;
    EXPECT_GT(shift, 0.0);
    EXPECT_NEAR(plot.minimum[kPlotX], atRelease.PixelToValue(kPlotX, 0, dragged), 1e-12);
    EXPECT_NEAR(plot.maximum[kPlotX] - plot.minimum[kPlotX], high - low, 1e-12);
    EXPECT_GT(plot.minimum[kPlotX], low);
    // The axis numbers under the plot are others now.
    const QImage after = view.RenderImage();
    const WinRect& area = plot.plotArea[0];
    EXPECT_FALSE(SamePixels(before, after, QRect(area.left, area.bottom + 2, area.right - area.left, 12)));
    frame.UpdateCommandStates();
    EXPECT_EQ(frame.CommandAction(kCmdUndo)->text().toStdString(), "&Undo Panning\tCtrl+Z");

    // A box drawn from right to left zooms the window to it, the axis rising as before.
    QTest::mousePress(&thumbView, Qt::LeftButton, Qt::NoModifier, QPoint(thumbView.width() - 5, 5));
    const CPlot boxRelease = thumbPlots[0];
    QTest::mouseRelease(&thumbView, Qt::LeftButton, Qt::NoModifier, QPoint(thumbView.width() - 60, 40));
    EXPECT_LT(plot.minimum[kPlotX], plot.maximum[kPlotX]);
    EXPECT_NEAR(plot.minimum[kPlotX], boxRelease.PixelToValue(kPlotX, 0, thumbView.width() - 60), 1e-12);

    // Closed and opened again, at its last place.
    thumbnail.move(thumbnail.pos() - QPoint(30, -20));
    const QRect place = thumbnail.geometry();
    frame.CommandAction(kCmdThumbnailPlot)->trigger();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.Thumbnail(), nullptr);
    EXPECT_EQ(view.Document().PlotArray()->front().branchLast, plot.branchLast);
    frame.CommandAction(kCmdThumbnailPlot)->trigger();
    ASSERT_NE(window.Thumbnail(), nullptr);
    EXPECT_EQ(window.Thumbnail()->geometry(), place);
}

} // namespace trackers_test
