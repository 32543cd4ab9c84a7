// The split panes of the 2D analysis window on Qt's offscreen platform, on the transient of
// rc_step.cir (V(OUT) = 1 - exp(-t / 1 ms)) and of rc_two_curves.cir: the Windows menu's splitter
// commands and the pane-grid menu of a pane's strip split and join the panes, every pane draws the
// curves of its page, Space Splitters Evenly gives equal sizes, a dragged bar gives one pane's
// width to its neighbour, and a pane keeps the page it showed when the window is closed and opened
// again.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "gui/analysis_view.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "gui/plot_splitter.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "support/status_codes.h"
#include "mouse_steps.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPixmap>
#include <QMdiArea>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QTabBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace plot_splitter_test {

class PlotSplitterTest : public CFrameFixture {
protected:
    PlotSplitterTest() : CFrameFixture("ondrix_split_") {}

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;

    template <typename Condition>
    static void WaitFor(Condition condition)
    {
        for (int i = 0; i < 50 && !condition(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The transient of the circuit from the menu; the splitter of its window, sized so that its
    // client is 800 x 600 (null when no window opened).
    CPlotSplitter* RunTransient(CMainFrameWindow& frame)
    {
        frame.CommandAction(kCmdTransient)->trigger();
        EXPECT_NE(frame.LimitsWindow(), nullptr);
        if (!frame.LimitsWindow())
            return nullptr;
        frame.LimitsWindow()->Button(kLimitsRun)->click();
        CG2DFrame* window = frame.AnalysisWindow();
        if (!window || !window->Splitter())
            return nullptr;
        frame.MdiArea().setActiveSubWindow(window);
        window->showNormal();
        window->Splitter()->resize(800, 600);
        return window->Splitter();
    }
    // The circuit opened and its transient run from the menu: the splitter of its window.
    CPlotSplitter* OpenTransient(const char* circuit)
    {
        frame_ = &Open({Fixture(circuit)});
        HidePanel(*frame_);
        return RunTransient(*frame_);
    }
    static QColor CurveColor(const CPlot& plot)
    {
        const uint32_t bgr = plot.style.lineColor;
        return QColor(QRgb(0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF)));
    }
    static bool Enabled(CMainFrameWindow& frame, int command)
    {
        frame.UpdateCommandStates();
        return frame.CommandAction(command)->isEnabled();
    }
    // Whether the picture of the pane shows the plot's curve, in the plot's colour, near the points
    // (t, 1 - exp(-t / 1 ms)) at ten times.
    static bool DrawsTheStepResponse(CG2DView& view, const CPlot& plot)
    {
        const QImage image = view.RenderImage();
        const int pane = view.PaneIndex();
        if (plot.plotArea[pane].right - plot.plotArea[pane].left < 100)
            return false;
        const QColor curve = CurveColor(plot);
        for (int i = 1; i <= 10; ++i) {
            const double t = i * 0.45e-3;
            const int x = plot.ValueToPixel(pane, kPlotX, t);
            const int y = plot.ValueToPixel(pane, kPlotY, 1.0 - std::exp(-t / 1e-3));
            bool found = false;
            for (int dx = -1; dx <= 1 && !found; ++dx)
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    found = image.pixelColor(x + dx, y + dy) == curve;
            if (!found)
                return false;
        }
        return true;
    }
};

TEST_F(PlotSplitterTest, SplitVerticalTwiceMakesThreeColumnsThatEachDrawTheCurve)
{
    CPlotSplitter* splitter = OpenTransient("rc_step.cir");
    ASSERT_NE(splitter, nullptr);
    CMainFrameWindow& frame = *frame_;
    CG2DDoc& doc = splitter->CurrentView().Document();
    const CPlot& plot = doc.PlotArray()->front();
    EXPECT_EQ(doc.paneCount, 1);
    EXPECT_FALSE(Enabled(frame, kCmdRemoveSplitters));
    EXPECT_FALSE(Enabled(frame, kCmdSpaceSplittersEvenly));

    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    // The new pane, left of the one split from, takes (796 - 7) / 2 = 394 of its 796 pixels.
    EXPECT_EQ(splitter->Grid().Columns(), 2);
    ASSERT_NE(splitter->PaneView(0), nullptr);
    ASSERT_NE(splitter->PaneView(1), nullptr);
    EXPECT_EQ(splitter->PaneView(0)->width(), 394);
    EXPECT_EQ(splitter->PaneView(1)->width(), 796 - 7 - 394);
    EXPECT_EQ(splitter->CurrentPane(), 1);
    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    EXPECT_EQ(splitter->Grid().Columns(), 3);
    EXPECT_EQ(splitter->Grid().Rows(), 1);
    EXPECT_EQ(doc.paneCount, 16);
    for (int pane = 0; pane < 3; ++pane) {
        CG2DView* view = splitter->PaneView(pane);
        ASSERT_NE(view, nullptr) << pane;
        EXPECT_EQ(view->PaneIndex(), pane);
        EXPECT_EQ(view->Page(), 0);
        EXPECT_TRUE(DrawsTheStepResponse(*view, plot)) << "pane " << pane;
        ASSERT_NE(splitter->PageTabs(pane), nullptr);
        EXPECT_EQ(splitter->PageTabs(pane)->tabText(0).toStdString(), "Main");
    }
    EXPECT_EQ(splitter->PaneView(3), nullptr);
    EXPECT_TRUE(Enabled(frame, kCmdRemoveSplitters));
    // Split Horizontal: the panes of every column move one row down, a new row above them.
    ASSERT_TRUE(frame.OnCommand(kCmdSplitHorizontal));
    for (int pane : {0, 1, 2, 4, 5, 6}) {
        CG2DView* view = splitter->PaneView(pane);
        ASSERT_NE(view, nullptr) << pane;
        EXPECT_EQ(view->PaneIndex(), pane);
        EXPECT_TRUE(DrawsTheStepResponse(*view, plot)) << "pane " << pane;
        EXPECT_EQ(view->ShownImage(), view->RenderImage()) << "pane " << pane;
    }
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// What the screen shows once the events have run after a split: every pane's curve (a pane whose
// paint was ended by the status bar's progress text paints again).
TEST_F(PlotSplitterTest, TheScreenShowsTheCurveInEveryPaneAfterASplit)
{
    CPlotSplitter* splitter = OpenTransient("rc_step.cir");
    ASSERT_NE(splitter, nullptr);
    CMainFrameWindow& frame = *frame_;
    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    ASSERT_TRUE(frame.OnCommand(kCmdSplitHorizontal));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(frame.winId()).toImage();
    ASSERT_FALSE(screen.isNull());
    const CPlot& plot = splitter->CurrentView().Document().PlotArray()->front();
    const QColor curve = CurveColor(plot);
    for (int pane : {0, 1, 2, 4, 5, 6}) {
        CG2DView* view = splitter->PaneView(pane);
        ASSERT_NE(view, nullptr) << pane;
        const QRect area(view->mapTo(&frame, QPoint(0, 0)), view->size());
        int curvePixels = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                curvePixels += screen.pixelColor(x, y) == curve;
        EXPECT_GT(curvePixels, 100) << "pane " << pane;
    }
}

TEST_F(PlotSplitterTest, SpaceSplittersEvenlyGivesTheColumnsEqualWidths)
{
    CPlotSplitter* splitter = OpenTransient("rc_step.cir");
    ASSERT_NE(splitter, nullptr);
    CMainFrameWindow& frame = *frame_;
    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    ASSERT_NE(splitter->PaneView(0)->width(), splitter->PaneView(2)->width());
    const int height = splitter->PaneView(0)->height();

    ASSERT_TRUE(frame.OnCommand(kCmdSpaceSplittersEvenly));
    // (800 - 2 x 2 - 2 x 7) / 3 = 260 each, the last one's two pixels of rest besides.
    EXPECT_EQ(splitter->PaneView(0)->width(), 260);
    EXPECT_EQ(splitter->PaneView(1)->width(), 260);
    EXPECT_EQ(splitter->PaneView(2)->width(), 262);
    EXPECT_EQ(splitter->PaneView(1)->x(), 2 + 260 + 7);
    // One row: its height stays.
    EXPECT_EQ(splitter->PaneView(0)->height(), height);
    EXPECT_EQ(splitter->PaneView(2)->height(), height);
}

TEST_F(PlotSplitterTest, RemoveSplittersOnThreeRowsOfTwoColumnsLeavesOnePane)
{
    CPlotSplitter* splitter = OpenTransient("rc_step.cir");
    ASSERT_NE(splitter, nullptr);
    CMainFrameWindow& frame = *frame_;
    const QSize whole = splitter->PaneView(0)->size();
    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    ASSERT_TRUE(frame.OnCommand(kCmdSplitHorizontal));
    ASSERT_TRUE(frame.OnCommand(kCmdSplitHorizontal));
    ASSERT_EQ(splitter->Grid().Rows(), 3);
    ASSERT_EQ(splitter->Grid().Columns(), 2);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_NE(splitter->PaneView(PaneIndexOf(row, column)), nullptr) << row << "," << column;
    EXPECT_EQ(splitter->PaneView(PaneIndexOf(0, 2)), nullptr);

    ASSERT_TRUE(frame.OnCommand(kCmdRemoveSplitters));
    EXPECT_EQ(splitter->Grid().Rows(), 1);
    EXPECT_EQ(splitter->Grid().Columns(), 1);
    ASSERT_NE(splitter->PaneView(0), nullptr);
    for (int pane = 1; pane < kPaneSlots; ++pane)
        EXPECT_EQ(splitter->PaneView(pane), nullptr) << pane;
    // The one pane takes the whole window again, and draws the curve there.
    EXPECT_EQ(splitter->PaneView(0)->size(), whole);
    EXPECT_EQ(&splitter->CurrentView(), splitter->PaneView(0));
    EXPECT_EQ(&frame.AnalysisWindow()->View(), splitter->PaneView(0));
    EXPECT_EQ(splitter->CurrentView().Document().paneCount, 1);
    EXPECT_TRUE(DrawsTheStepResponse(*splitter->PaneView(0), splitter->CurrentView().Document().PlotArray()->front()));
    EXPECT_FALSE(Enabled(frame, kCmdRemoveSplitters));
    EXPECT_FALSE(Enabled(frame, kCmdSpaceSplittersEvenly));
}

TEST_F(PlotSplitterTest, SplitVerticalIsDisabledAtFourColumnsAndSplitHorizontalAtFourRows)
{
    CPlotSplitter* splitter = OpenTransient("rc_step.cir");
    ASSERT_NE(splitter, nullptr);
    CMainFrameWindow& frame = *frame_;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Enabled(frame, kCmdSplitVertical)) << i;
        ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical)) << i;
    }
    EXPECT_EQ(splitter->Grid().Columns(), 4);
    EXPECT_FALSE(Enabled(frame, kCmdSplitVertical));
    EXPECT_FALSE(frame.OnCommand(kCmdSplitVertical));
    EXPECT_EQ(splitter->Grid().Columns(), 4);
    EXPECT_TRUE(Enabled(frame, kCmdSplitHorizontal));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(frame.OnCommand(kCmdSplitHorizontal)) << i;
    EXPECT_FALSE(Enabled(frame, kCmdSplitHorizontal));
    // Sixteen panes, numbered row x 4 + column.
    for (int pane = 0; pane < kPaneSlots; ++pane) {
        ASSERT_NE(splitter->PaneView(pane), nullptr) << pane;
        EXPECT_EQ(splitter->PaneView(pane)->PaneIndex(), pane);
    }
}

TEST_F(PlotSplitterTest, ThePaneGridMenuOfAStripDuplicatesAndRemovesTheRowsOfItsPane)
{
    CPlotSplitter* splitter = OpenTransient("rc_step.cir");
    ASSERT_NE(splitter, nullptr);
    const int height = splitter->PaneView(0)->height();
    auto* button = splitter->PageTabs(0)->parentWidget()->findChild<QToolButton*>("paneGridButton");
    ASSERT_NE(button, nullptr);
    QMenu* menu = button->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 4);
    Q_EMIT menu->aboutToShow();
    QAction* duplicateColumn = menu->actions()[0];
    QAction* removeColumn = menu->actions()[1];
    QAction* duplicateRow = menu->actions()[2];
    QAction* removeRow = menu->actions()[3];
    EXPECT_EQ(duplicateRow->text().toStdString(), "Duplicate Row");
    EXPECT_TRUE(duplicateColumn->isEnabled());
    EXPECT_FALSE(removeColumn->isEnabled());
    EXPECT_FALSE(removeRow->isEnabled());

    duplicateRow->trigger();
    ASSERT_EQ(splitter->Grid().Rows(), 2);
    // The pane's height less the bar and the new pane's strip, halved, goes to the new pane above.
    const int strip = splitter->Grid().stripHeight;
    EXPECT_GT(strip, 0);
    EXPECT_EQ(splitter->PaneView(0)->height(), (height - 7 - strip) / 2);
    EXPECT_EQ(splitter->PaneView(4)->height(), height - 7 - strip - (height - 7 - strip) / 2);
    EXPECT_EQ(splitter->PaneView(4)->y(), 2 + splitter->PaneView(0)->height() + strip + 7);

    // The menu of the pane split from (now the lower one) removes its row: one pane of the old
    // height again.
    QMenu* lower = splitter->PageTabs(4)->parentWidget()->findChild<QToolButton*>("paneGridButton")->menu();
    Q_EMIT lower->aboutToShow();
    EXPECT_TRUE(lower->actions()[3]->isEnabled());
    lower->actions()[3]->trigger();
    EXPECT_EQ(splitter->Grid().Rows(), 1);
    EXPECT_EQ(splitter->PaneView(4), nullptr);
    ASSERT_NE(splitter->PaneView(0), nullptr);
    EXPECT_EQ(splitter->PaneView(0)->height(), height);
}

TEST_F(PlotSplitterTest, DraggingTheBarGivesOneColumnsWidthToTheOther)
{
    CPlotSplitter* splitter = OpenTransient("rc_step.cir");
    ASSERT_NE(splitter, nullptr);
    CMainFrameWindow& frame = *frame_;
    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    CG2DView* left = splitter->PaneView(0);
    CG2DView* right = splitter->PaneView(1);
    const int sum = left->width() + right->width();
    const int bar = left->x() + left->width() + 3;
    const int y = left->height() / 2;
    QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(bar, y));
    QTest::mouseMove(splitter, QPoint(bar - 100, y));
    QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(bar - 100, y));
    // The new width is the point's distance from the column's left edge.
    EXPECT_EQ(left->width(), bar - 100 - 2);
    EXPECT_EQ(left->width() + right->width(), sum);
    EXPECT_EQ(right->x(), left->x() + left->width() + 7);
}

// A bar let go beyond the pane before it deletes that column: the column after it takes the space.
// Let go beyond the pane after it, the row below goes.
TEST_F(PlotSplitterTest, ABarDraggedOverAPaneDeletesThatPanesColumnOrRow)
{
    CPlotSplitter* splitter = OpenTransient("rc_step.cir");
    ASSERT_NE(splitter, nullptr);
    CMainFrameWindow& frame = *frame_;
    const QSize whole = splitter->PaneView(0)->size();
    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    CG2DView* right = splitter->PaneView(1);
    const int bar = splitter->PaneView(0)->width() + 2 + 3;
    QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(bar, 100));
    QTest::mouseMove(splitter, QPoint(1, 100));
    QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(1, 100));
    EXPECT_EQ(splitter->Grid().Columns(), 1);
    EXPECT_EQ(splitter->PaneView(0), right);
    EXPECT_EQ(right->PaneIndex(), 0);
    EXPECT_EQ(right->size(), whole);

    ASSERT_TRUE(frame.OnCommand(kCmdSplitHorizontal));
    CG2DView* upper = splitter->PaneView(0);
    const int rowBar = 2 + upper->height() + splitter->Grid().stripHeight + 3;
    QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(100, rowBar));
    QTest::mouseMove(splitter, QPoint(100, splitter->height() - 1));
    QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(100, splitter->height() - 1));
    EXPECT_EQ(splitter->Grid().Rows(), 1);
    EXPECT_EQ(splitter->PaneView(0), upper);
    EXPECT_EQ(upper->size(), whole);
}

// A double click on a bar joins the panes beside it: the current pane's stays.
TEST_F(PlotSplitterTest, ADoubleClickOnABarJoinsThePanesBesideItKeepingTheCurrentOne)
{
    CPlotSplitter* splitter = OpenTransient("rc_step.cir");
    ASSERT_NE(splitter, nullptr);
    CMainFrameWindow& frame = *frame_;
    const QSize whole = splitter->PaneView(0)->size();
    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    CG2DView* left = splitter->PaneView(0);
    CG2DView* right = splitter->PaneView(1);
    const QPoint bar(2 + left->width() + 3, 100);
    // The current pane is the left one: it stays and takes the right one's width and the gap.
    QTest::mouseClick(left, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_EQ(splitter->CurrentPane(), 0);
    DoubleClickAndRelease(splitter, Qt::LeftButton, Qt::NoModifier, bar);
    EXPECT_EQ(splitter->Grid().Columns(), 1);
    EXPECT_EQ(splitter->PaneView(0), left);
    EXPECT_EQ(left->size(), whole);
    // Again with the right one current.
    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    right = splitter->PaneView(1);
    ASSERT_EQ(right, left);
    ASSERT_EQ(splitter->CurrentPane(), 1);
    DoubleClickAndRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(2 + splitter->PaneView(0)->width() + 3, 100));
    EXPECT_EQ(splitter->Grid().Columns(), 1);
    EXPECT_EQ(splitter->PaneView(0), right);
    EXPECT_EQ(right->PaneIndex(), 0);
    EXPECT_EQ(right->size(), whole);
}

// The thumbnail of a pane closes when the pane goes; one of another pane stays.
TEST_F(PlotSplitterTest, TheThumbnailOfAPaneClosesWithThePane)
{
    CPlotSplitter* splitter = OpenTransient("rc_step.cir");
    ASSERT_NE(splitter, nullptr);
    CMainFrameWindow& frame = *frame_;
    CG2DFrame* window = frame.AnalysisWindow();
    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    ASSERT_EQ(splitter->CurrentPane(), 1);
    ASSERT_TRUE(frame.OnCommand(kCmdThumbnailPlot));
    ASSERT_NE(window->Thumbnail(), nullptr);
    ASSERT_TRUE(frame.OnCommand(kCmdSplitHorizontal));
    EXPECT_NE(window->Thumbnail(), nullptr);
    // The pane the thumbnail shows is now the lower right one: Remove Splitters deletes its row.
    ASSERT_EQ(splitter->CurrentPane(), PaneIndexOf(1, 1));
    ASSERT_TRUE(frame.OnCommand(kCmdRemoveSplitters));
    EXPECT_EQ(window->Thumbnail(), nullptr);
    ASSERT_NE(splitter->PaneView(0), nullptr);
    EXPECT_TRUE(DrawsTheStepResponse(*splitter->PaneView(0), splitter->PaneView(0)->Document().PlotArray()->front()));
}

// While a run draws into the panes they stay as they are: the splitter commands are disabled.
TEST_F(PlotSplitterTest, TheSplitterCommandsAreDisabledWhileARunGoes)
{
    answerer_.SetAnswer(kIdYes);   // Esc's question whether to stop
    CMainFrameWindow& frame = Open({Fixture("long_plot_run.cir")});
    bool duringRun[3] = {true, true, true};
    QTimer::singleShot(300, &frame, [&] {
        CPlotSplitter* splitter = frame.AnalysisWindow()->Splitter();
        duringRun[0] = Enabled(frame, kCmdSplitVertical);
        duringRun[1] = splitter->CanDoCommand(kCmdSplitPaneRow);
        duringRun[2] = splitter->DoCommand(kCmdSplitVertical);
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    EXPECT_EQ(frame.RunTopAnalysis(0), kStatusStoppedByUser);
    EXPECT_FALSE(duringRun[0]);
    EXPECT_FALSE(duringRun[1]);
    EXPECT_FALSE(duringRun[2]);
    ASSERT_NE(frame.AnalysisWindow(), nullptr);
    EXPECT_EQ(frame.AnalysisWindow()->Splitter()->Grid().Columns(), 1);
    EXPECT_TRUE(Enabled(frame, kCmdSplitVertical));
}

// rc_two_curves.cir with V(OUT) on a page of its own: pane 1 shows that page by its tab, keeps it
// through a run and after the window is closed and opened again.
TEST_F(PlotSplitterTest, APaneShowingTheSecondPageKeepsItAfterTheWindowIsClosedAndOpenedAgain)
{
    CPlotSplitter* splitter = OpenTransient("rc_two_curves.cir");
    ASSERT_NE(splitter, nullptr);
    CMainFrameWindow& frame = *frame_;
    CG2DDoc& doc = splitter->CurrentView().Document();
    ASSERT_EQ(doc.PlotArray()->size(), 2u);
    const int outRow = doc.PlotArray()->at(1).yExpression == "V(OUT)" ? 1 : 0;
    doc.plotRows[static_cast<size_t>(outRow)].page = "Output";
    ASSERT_EQ(frame.RunOpenAnalysis(), kStatusOk);
    ASSERT_EQ(doc.plotPages.size(), 2u);
    EXPECT_EQ(doc.plotPages[1].name, "Output");
    int outPlot = -1;
    for (size_t i = 0; i < doc.PlotArray()->size(); ++i)
        if ((*doc.PlotArray())[i].page == 1)
            outPlot = static_cast<int>(i);
    ASSERT_GE(outPlot, 0);
    EXPECT_EQ((*doc.PlotArray())[static_cast<size_t>(outPlot)].yExpression, "V(OUT)");

    ASSERT_TRUE(frame.OnCommand(kCmdSplitVertical));
    QTabBar* tabs = splitter->PageTabs(1);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Output");
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    EXPECT_EQ(splitter->PaneView(1)->Page(), 1);
    EXPECT_EQ(splitter->PaneView(0)->Page(), 0);
    // The plot of the page shown takes the cursors.
    EXPECT_EQ(doc.cursorState.currentPlot, outPlot);
    EXPECT_EQ(doc.cursorState.cursorPlot[kLeftCursor], outPlot);
    EXPECT_EQ(doc.cursorState.cursorPlot[kRightCursor], outPlot);
    const CPlot& out = (*doc.PlotArray())[static_cast<size_t>(outPlot)];
    EXPECT_TRUE(DrawsTheStepResponse(*splitter->PaneView(1), out));

    // A page renamed by the property sheet (its Apply tells the views): every strip shows the new name.
    doc.plotPages[1].name = "Out";
    doc.Notify(CDocChange::Run(CDocChangeKind::kSettings));
    EXPECT_EQ(splitter->PageTabs(0)->tabText(1).toStdString(), "Out");
    EXPECT_EQ(splitter->PageTabs(1)->tabText(1).toStdString(), "Out");
    doc.plotPages[1].name = "Output";
    doc.Notify(CDocChange::Run(CDocChangeKind::kSettings));

    // A run builds the pages again: the pane shows its page by name.
    ASSERT_EQ(frame.RunOpenAnalysis(), kStatusOk);
    EXPECT_EQ(splitter->PaneView(1)->Page(), 1);
    EXPECT_EQ(splitter->PageTabs(1)->currentIndex(), 1);

    frame.AnalysisWindow()->close();
    WaitFor([&] { return frame.AnalysisWindow() == nullptr; });
    ASSERT_EQ(frame.AnalysisWindow(), nullptr);
    EXPECT_EQ(doc.panes.pageName[1], "Output");

    const int leftWidth = 394;   // (796 - 7) / 2
    CPlotSplitter* again = RunTransient(frame);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(&again->CurrentView().Document(), &doc);
    // The sizes saved on closing come back.
    EXPECT_EQ(again->Grid().Columns(), 2);
    EXPECT_EQ(again->PaneView(0)->width(), leftWidth);
    ASSERT_NE(again->PaneView(1), nullptr);
    EXPECT_EQ(again->PaneView(1)->Page(), 1);
    EXPECT_EQ(again->PaneView(0)->Page(), 0);
    EXPECT_EQ(again->PageTabs(1)->currentIndex(), 1);
    // The circuit's .PRINT gives the rows again when the analysis starts: with V(OUT) on its page
    // once more, the pane that kept the page draws it.
    doc.plotRows[static_cast<size_t>(outRow)].page = "Output";
    ASSERT_EQ(frame.RunOpenAnalysis(), kStatusOk);
    EXPECT_EQ(again->PaneView(1)->Page(), 1);
    EXPECT_EQ(again->PaneView(0)->Page(), 0);
    ASSERT_EQ((*doc.PlotArray())[static_cast<size_t>(outPlot)].page, 1);
    EXPECT_TRUE(DrawsTheStepResponse(*again->PaneView(1), (*doc.PlotArray())[static_cast<size_t>(outPlot)]));
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

} // namespace plot_splitter_test
