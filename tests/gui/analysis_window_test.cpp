// The analysis window on Qt's offscreen platform: a run from the Analysis menu opens it, draws the
// curves of the circuit's plots, keeps them after the run and after Esc, and closing it ends the
// analysis.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "circuit/analysis_session.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"
#include "gui/text_view.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "results/curve_lookup.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace analysis_window_test {

class AnalysisWindowTest : public CFrameFixture {
protected:
    AnalysisWindowTest() : CFrameFixture("ondrix_plot_") {}
    // Lets the events run until the condition holds (windows closed with the events are deleted
    // by then), at most a second.
    template <typename Condition>
    static void WaitFor(Condition condition)
    {
        for (int i = 0; i < 50 && !condition(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Analysis > Transient opens the analysis with its Limits window; Run runs it.
    static void RunTransient(CMainFrameWindow& frame)
    {
        frame.CommandAction(kCmdTransient)->trigger();
        ASSERT_NE(frame.LimitsWindow(), nullptr);
        frame.LimitsWindow()->Button(kLimitsRun)->click();
    }
    // rc_step.cir's transient from the menu; the view of its analysis window at 800 x 600 (null
    // when no window opened).
    CG2DView* ShowTransient(CMainFrameWindow& frame)
    {
        RunTransient(frame);
        if (!frame.AnalysisWindow())
            return nullptr;
        CG2DView& view = frame.AnalysisWindow()->View();
        view.resize(800, 600);
        return &view;
    }
};

// The window opens with the run and keeps its curves: the store the view draws from holds V(OUT) =
// 1 - exp(-t/1 ms) at every point of the run.
TEST_F(AnalysisWindowTest, ATransientOpensItsWindowAndClosingTheWindowEndsTheAnalysis)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    RunTransient(frame);

    CG2DFrame* window = frame.AnalysisWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "rc_step.cir - Transient Analysis");
    EXPECT_EQ(frame.MdiArea().activeSubWindow(), window);
    CG2DDoc& doc = window->View().Document();
    ASSERT_EQ(doc.PlotArray()->size(), 1u);
    const CPlot& plot = doc.PlotArray()->front();
    EXPECT_EQ(plot.yExpression, "V(OUT)");
    ASSERT_EQ(plot.branchFirst.size(), 1u);
    ASSERT_GT(plot.branchLast[0], 50);
    CDocumentValues values(doc, nullptr);
    for (int i = plot.branchFirst[0]; i <= plot.branchLast[0]; ++i) {
        const double t = values.Value(plot.column[kPlotX], i);
        EXPECT_NEAR(values.Value(plot.column[kPlotY], i), 1.0 - std::exp(-t / 1e-3), 2e-3) << "t=" << t;
    }
    EXPECT_EQ(values.Value(plot.column[kPlotX], plot.branchLast[0]), 5e-3);

    // A second run replaces the window; closing it hands the circuit back to editing.
    RunTransient(frame);
    QApplication::processEvents();
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), 2);
    frame.AnalysisWindow()->close();
    WaitFor([&] { return frame.AnalysisWindow() == nullptr; });
    EXPECT_EQ(frame.AnalysisWindow(), nullptr);
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), 1);
    EXPECT_TRUE(frame.CommandAction(kCmdTransient)->isEnabled());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(AnalysisWindowTest, ClosingTheCircuitClosesItsAnalysisWindow)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    RunTransient(frame);
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    frame.TopTextFrame()->close();
    WaitFor([&] { return frame.AnalysisWindow() == nullptr && frame.MdiArea().subWindowList().isEmpty(); });
    EXPECT_EQ(frame.AnalysisWindow(), nullptr);
    EXPECT_TRUE(frame.MdiArea().subWindowList().isEmpty());
}

// Esc stops a long run; the window stays with the points drawn so far. Closing the window during
// a run stops the run and closes the window once it has ended.
TEST_F(AnalysisWindowTest, EscStopsALongRunAndTheWindowKeepsItsCurves)
{
    CBoxAnswerer answerer(kIdYes, true);
    CMainFrameWindow& frame = Open({Fixture("long_plot_run.cir")});
    QTimer::singleShot(400, &frame, [&frame] {
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    EXPECT_EQ(frame.RunTopAnalysis(0), kStatusStoppedByUser);
    CG2DFrame* window = frame.AnalysisWindow();
    ASSERT_NE(window, nullptr);
    const CPlot& plot = window->View().Document().PlotArray()->front();
    ASSERT_EQ(plot.branchFirst.size(), 1u);
    EXPECT_GT(plot.branchLast[0], 10);

    QTimer::singleShot(300, &frame, [&frame] { frame.AnalysisWindow()->close(); });
    EXPECT_EQ(frame.RunTopAnalysis(0), kStatusStoppedByUser);
    WaitFor([&] { return frame.AnalysisWindow() == nullptr; });
    EXPECT_EQ(frame.AnalysisWindow(), nullptr);
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), 1);
}

// The picture of the window goes to PNG, SVG and PDF files and to the clipboard; a name of
// another kind and a folder that cannot be written are refused with their message and leave no file.
TEST_F(AnalysisWindowTest, ThePictureIsExportedAndCopied)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    RunTransient(frame);
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    const QSize size = frame.AnalysisWindow()->View().size();
    EXPECT_TRUE(frame.CommandAction(kCmdExportGraphicFile)->isEnabled());

    for (const char* name : {"rc.png", "rc.svg", "rc.PDF"}) {
        SCOPED_TRACE(name);
        const fs::path path = dir_ / name;
        EXPECT_TRUE(frame.ExportAnalysisPicture(path.string()));
        ASSERT_TRUE(fs::exists(path));
        EXPECT_GT(fs::file_size(path), 100u);
        EXPECT_FALSE(fs::exists(path.string() + ".part"));
    }
    QImage png(QString::fromStdString((dir_ / "rc.png").string()));
    EXPECT_EQ(png.size(), size);
    EXPECT_EQ(png.pixelColor(2, 2), QColor(frame.AnalysisWindow()->View().RenderImage().pixelColor(2, 2)));

    EXPECT_FALSE(frame.ExportAnalysisPicture((dir_ / "rc.bmp").string()));
    EXPECT_FALSE(fs::exists(dir_ / "rc.bmp"));
    EXPECT_FALSE(frame.ExportAnalysisPicture((dir_ / "no such folder" / "rc.png").string()));
    EXPECT_EQ(answerer.Texts(), (std::vector<std::string>{"'" + (dir_ / "rc.bmp").string() +
                                                              "' is not a PNG, SVG or PDF file name.",
                                                          "Cannot access '" + (dir_ / "no such folder" / "rc.png").string() +
                                                              "'."}));

    QGuiApplication::clipboard()->clear();
    frame.CommandAction(kCmdCopy)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), size);
}

// The scale commands of the menus act on the current plot's group and are undone by name; the
// Scope menu shows while the analysis window is the active one.
TEST_F(AnalysisWindowTest, ZoomFromTheMenuIsUndoneAndRedoneByName)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    RunTransient(frame);
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    QAction* scope = frame.findChild<QMenu*>("scopeMenu")->menuAction();
    EXPECT_TRUE(scope->isVisible());
    const CPlot& plot = frame.AnalysisWindow()->View().Document().PlotArray()->front();
    const double low = plot.minimum[kPlotX], high = plot.maximum[kPlotX];
    const double quarter = (high - low) / 4;

    ASSERT_TRUE(frame.OnCommand(kCmdZoomIn));
    EXPECT_DOUBLE_EQ(plot.minimum[kPlotX], low + quarter);
    EXPECT_DOUBLE_EQ(plot.maximum[kPlotX], high - quarter);
    EXPECT_EQ(frame.CommandAction(kCmdUndo)->text().toStdString(), "&Undo Zoom In\tCtrl+Z");
    ASSERT_TRUE(frame.OnCommand(kCmdUndo));
    EXPECT_DOUBLE_EQ(plot.minimum[kPlotX], low);
    EXPECT_DOUBLE_EQ(plot.maximum[kPlotX], high);
    ASSERT_TRUE(frame.OnCommand(kCmdRedo));
    EXPECT_DOUBLE_EQ(plot.minimum[kPlotX], low + quarter);
    ASSERT_TRUE(frame.OnCommand(kCmdRestoreLimitScales));
    EXPECT_DOUBLE_EQ(plot.minimum[kPlotX], plot.limitMinimum[kPlotX]);

    // With X scaling off only the Y axis moves.
    ASSERT_TRUE(frame.OnCommand(kCmdEnableXScaling));
    EXPECT_FALSE(frame.CommandAction(kCmdEnableXScaling)->isChecked());
    const double yLow = plot.minimum[kPlotY], yHigh = plot.maximum[kPlotY];
    const double xLow = plot.minimum[kPlotX];
    ASSERT_TRUE(frame.OnCommand(kCmdZoomOut));
    EXPECT_DOUBLE_EQ(plot.minimum[kPlotX], xLow);
    EXPECT_DOUBLE_EQ(plot.minimum[kPlotY], yLow - (yHigh - yLow) / 2);

    // The circuit's window active again: no Scope menu.
    frame.MdiArea().setActiveSubWindow(frame.TopTextFrame());
    frame.UpdateCommandStates();
    EXPECT_FALSE(scope->isVisible());
}

// What the window paints after the run: V(OUT) = 1 - exp(-t/1 ms) lies on the plot's scale, in the
// curve's colour, within one pixel at ten times; the X scale runs 0 .. 5 ms; a zoom moves it.
TEST_F(AnalysisWindowTest, TheCurveIsPaintedOnThePlotsScale)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    CG2DView* shown = ShowTransient(frame);
    ASSERT_NE(shown, nullptr);
    CG2DView& view = *shown;
    const QImage image = view.RenderImage();
    const CPlot& plot = view.Document().PlotArray()->front();
    EXPECT_DOUBLE_EQ(plot.minimum[kPlotX], 0.0);
    EXPECT_DOUBLE_EQ(plot.maximum[kPlotX], 5e-3);
    ASSERT_GT(plot.plotArea[0].right - plot.plotArea[0].left, 400);
    const QColor curve(QRgb(0xFF000000u | ((plot.style.lineColor & 0xFF) << 16) | (plot.style.lineColor & 0xFF00) |
                            ((plot.style.lineColor >> 16) & 0xFF)));
    for (int i = 1; i <= 10; ++i) {
        const double t = i * 0.45e-3;
        const int x = plot.ValueToPixel(0, kPlotX, t);
        const int y = plot.ValueToPixel(0, kPlotY, 1.0 - std::exp(-t / 1e-3));
        bool found = false;
        for (int dx = -1; dx <= 1 && !found; ++dx)
            for (int dy = -1; dy <= 1 && !found; ++dy)
                found = image.pixelColor(x + dx, y + dy) == curve;
        EXPECT_TRUE(found) << "t=" << t << " at " << x << "," << y;
    }
    // A zoom moves the scale, and with it the picture.
    ASSERT_TRUE(frame.OnCommand(kCmdZoomIn));
    EXPECT_DOUBLE_EQ(plot.minimum[kPlotX], 1.25e-3);
    EXPECT_NE(view.RenderImage(), image);
    ASSERT_TRUE(frame.OnCommand(kCmdUndo));
    EXPECT_EQ(view.RenderImage(), image);
}

// The mouse and keys of the plot: F7 takes Scale mode, a box dragged with the left button becomes
// the scale, a right-button drag pans, Ctrl and the wheel zoom, Ctrl+Home restores the limit scales,
// Esc goes back to Select mode.
TEST_F(AnalysisWindowTest, TheMouseAndKeysZoomPanAndRestore)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    CG2DView* shown = ShowTransient(frame);
    ASSERT_NE(shown, nullptr);
    CG2DView& view = *shown;
    view.RenderImage();   // lays the plots out at this size
    const CPlot& plot = view.Document().PlotArray()->front();
    const WinRect area = plot.plotArea[0];
    const QPoint from(area.left + 100, area.top + 50);
    const QPoint to(area.left + 300, area.top + 200);
    const double x0 = plot.PixelToValue(kPlotX, 0, from.x()), x1 = plot.PixelToValue(kPlotX, 0, to.x());

    QTest::keyClick(&view, Qt::Key_F7);
    EXPECT_EQ(view.Mode(), kAnalysisModeScale);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_NEAR(plot.minimum[kPlotX], x0, 1e-12);
    EXPECT_NEAR(plot.maximum[kPlotX], x1, 1e-12);
    EXPECT_EQ(std::string(view.Document().UndoRecord()->Name()), "Scale");

    // Panning by 100 pixels to the left moves X by 100 pixels' worth (of the layout after the zoom).
    const WinRect zoomed = plot.plotArea[0];
    const double perPixel = (plot.maximum[kPlotX] - plot.minimum[kPlotX]) / (zoomed.right - zoomed.left);
    const double low = plot.minimum[kPlotX];
    QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, QPoint(area.left + 300, area.top + 100));
    QTest::mouseMove(&view, QPoint(area.left + 200, area.top + 100));
    QTest::mouseRelease(&view, Qt::RightButton, Qt::NoModifier, QPoint(area.left + 200, area.top + 100));
    EXPECT_NEAR(plot.minimum[kPlotX], low + 100 * perPixel, 1e-3 * perPixel * 100);

    // Ctrl and the wheel turned forward zoom in: a quarter of the span off each end.
    const double span = plot.maximum[kPlotX] - plot.minimum[kPlotX];
    const double before = plot.minimum[kPlotX];
    QWheelEvent wheel(QPointF(area.left + 50, area.top + 50), view.mapToGlobal(QPointF(area.left + 50, area.top + 50)),
                      QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_NEAR(plot.minimum[kPlotX], before + span / 4, 1e-15);

    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(plot.minimum[kPlotX], 0.0);
    EXPECT_DOUBLE_EQ(plot.maximum[kPlotX], 5e-3);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(view.Mode(), kAnalysisModeSelect);
}

// Cursor mode (F8): after the run the cursors stand at the ends of the curve; the left one dragged
// to 1 ms reads V(OUT) = 1 - exp(-1) = 0.632 V; the right arrow takes it to the next stored point;
// the marks are painted where the cursors stand.
TEST_F(AnalysisWindowTest, TheCursorsReadTheCurve)
{
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    CG2DView* shown = ShowTransient(frame);
    ASSERT_NE(shown, nullptr);
    CG2DView& view = *shown;
    view.RenderImage();
    const CPlot& plot = view.Document().PlotArray()->front();
    EXPECT_DOUBLE_EQ(plot.cursors.leftX, 0.0);
    EXPECT_DOUBLE_EQ(plot.cursors.rightX, 5e-3);

    QTest::keyClick(&view, Qt::Key_F8);
    ASSERT_EQ(view.Mode(), kAnalysisModeCursor);
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.CommandAction(kCmdCursorMode)->isChecked());
    const int x = plot.ValueToPixel(0, kPlotX, 1e-3);
    const int y = plot.ValueToPixel(0, kPlotY, 0.5);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    const double pixel = plot.PixelToValue(kPlotX, 0, x + 1) - plot.PixelToValue(kPlotX, 0, x);
    EXPECT_NEAR(plot.cursors.leftX, 1e-3, pixel);
    EXPECT_NEAR(plot.cursors.leftY, 1.0 - std::exp(-plot.cursors.leftX / 1e-3), 2e-3);
    EXPECT_EQ(view.CursorReadout(0, kLeftCursor).substr(0, 5), "0.632");

    const double before = plot.cursors.leftX;
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_GT(plot.cursors.leftX, before);
    EXPECT_LT(plot.cursors.leftX, before + 2e-4);   // the next stored point, at most the print step on

    // The left cursor's dotted line stands at its pixel.
    const QImage image = view.RenderImage();
    const int column = plot.ValueToPixel(0, kPlotX, plot.cursors.leftX);
    int black = 0;
    for (int row = plot.plotArea[0].top; row < plot.plotArea[0].bottom; ++row)
        black += image.pixelColor(column, row) == QColor(Qt::black);
    EXPECT_GT(black, (plot.plotArea[0].bottom - plot.plotArea[0].top) / 4);
}

} // namespace
