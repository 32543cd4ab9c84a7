// The tree property sheet, the sizing docking bars and the splitter panes on Qt's offscreen
// platform: pages chosen from the tree (groups shared, a group shows its first page, a start index
// out of range opens the first page, Help opens the shown page's topic), OK and Cancel delivered
// once per shown page, a veto keeping the sheet open; the error window docking, floating and coming
// back where it was with its three sizes kept (also at the next start), two bars of one row trading
// their heights down to the minimum; floating, docking or hiding the error window leaves the active
// document active; the boxes that add a pane row and column, and Esc during a bar's drag.
#include "frame_fixture.h"
#include "app/window_settings.h"
#include "box_answerer.h"
#include "gui/docking_bar.h"
#include "gui/plot_splitter.h"
#include "gui/tree_sheet.h"
#include "platform/presenter.h"
#include "mouse_steps.h"

#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sheets_test {

// A page that records what the sheet asked of it, with a label that gives it a size.
class CLogPage : public CPropertyPage2 {
public:
    CLogPage(const QString& caption, std::vector<std::string>& log, QSize size, int help = 100)
        : CPropertyPage2(help, caption), log_(log)
    {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(caption, this);
        label->setMinimumSize(size);
        layout->addWidget(label);
    }
    void OnOK() override
    {
        log_.push_back(Caption().toStdString() + " ok");
        if (veto)
            GetParentSheet()->SetVeto();
    }
    void OnCancel() override { log_.push_back(Caption().toStdString() + " cancel"); }
    void OnInitDialog() override { log_.push_back(Caption().toStdString() + " init"); }
    void OnSetActive() override { log_.push_back(Caption().toStdString() + " active"); }
    bool veto = false;

private:
    std::vector<std::string>& log_;
};

// A sheet "Preferences" of four pages: General at the root, Colors and Fonts under "Looks" (the
// second added as "LOOKS": one group), Paths at the root.
struct CTreeFixture {
    explicit CTreeFixture(int* startPage) : sheet("Preferences", nullptr, nullptr, startPage)
    {
        const struct {
            const char* caption;
            const char* group;
            QSize size;
        } kPages[] = {{"General", nullptr, {200, 80}},
                      {"Colors", "Looks", {320, 60}},
                      {"Fonts", "LOOKS", {100, 240}},
                      {"Paths", "", {150, 50}}};
        for (const auto& row : kPages) {
            pages.push_back(new CLogPage(row.caption, log, row.size, 200 + static_cast<int>(pages.size())));
            sheet.AddPage(pages.back(), row.group);
        }
    }
    QTreeWidget* Tree() { return sheet.Tree(); }
    QTreeWidgetItem* Item(const char* text)
    {
        const auto found = Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    void Click(const char* text)
    {
        QTreeWidgetItem* item = Item(text);
        Tree()->scrollToItem(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(item).center());
    }
    std::vector<std::string> log;
    CTreePropertySheet sheet;
    std::vector<CLogPage*> pages;
};

TEST(TreeSheetTest, TheTreeFilesPagesUnderSharedGroupsInTheirOrder)
{
    int start = 0;
    CTreeFixture f(&start);
    f.sheet.show();
    QTreeWidget* tree = f.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);   // General, Looks, Paths
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "General");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Looks");
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "Paths");
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), "Colors");
    EXPECT_EQ(tree->topLevelItem(1)->child(1)->text(0), "Fonts");
    EXPECT_EQ(f.sheet.GetPageIndex(f.pages[2]), 2);
    EXPECT_EQ(f.sheet.GetPageIndex(nullptr), -1);
    // The page area holds the largest page: the widest (320) and the tallest (240).
    EXPECT_GE(f.sheet.PageArea()->width(), 320);
    EXPECT_GE(f.sheet.PageArea()->height(), 240);
    EXPECT_EQ(f.sheet.GetActivePage(), f.pages[0]);
    EXPECT_EQ(f.sheet.windowTitle(), "Preferences:General");
    EXPECT_FALSE(f.sheet.ApplyButton()->isEnabled());
}

TEST(TreeSheetTest, ClickingTheTreeSwitchesPagesAndAGroupShowsItsFirstPage)
{
    int start = 3;
    CTreeFixture f(&start);
    f.sheet.show();
    EXPECT_EQ(f.sheet.GetActivePage(), f.pages[3]);
    EXPECT_EQ(f.log, (std::vector<std::string>{"Paths init"}));
    // The group item: its first page, the group opened; the start index follows every choice.
    f.Click("Looks");
    EXPECT_TRUE(f.Item("Looks")->isExpanded());
    EXPECT_EQ(f.sheet.GetActivePage(), f.pages[1]);
    EXPECT_TRUE(f.pages[1]->isVisible());
    EXPECT_FALSE(f.pages[3]->isVisible());
    EXPECT_EQ(start, 1);
    EXPECT_EQ(f.sheet.windowTitle(), "Preferences:Colors");
    f.Click("Fonts");
    EXPECT_EQ(start, 2);
    EXPECT_TRUE(f.pages[2]->isVisible());
    EXPECT_FALSE(f.pages[1]->isVisible());
    f.Click("Paths");   // shown before: refreshed, not filled again
    EXPECT_EQ(f.log, (std::vector<std::string>{"Paths init", "Colors init", "Fonts init", "Paths active"}));
    EXPECT_EQ(start, 3);
    // Selecting by page while the sheet is open moves the tree's selection.
    EXPECT_TRUE(f.sheet.SetActivePage(f.pages[0]));
    EXPECT_EQ(f.Tree()->currentItem(), f.Item("General"));
    EXPECT_EQ(start, 0);
    EXPECT_FALSE(f.sheet.SetActivePage(7));
}

TEST(TreeSheetTest, AStartIndexOutOfRangeOpensTheFirstPageAndWritesZeroBack)
{
    for (int bad : {4, 99, -1}) {
        int start = bad;
        CTreeFixture f(&start);
        f.sheet.show();
        EXPECT_EQ(f.sheet.GetActivePage(), f.pages[0]) << bad;
        EXPECT_EQ(start, 0) << bad;
    }
    // Before the sheet shows, SetActivePage only moves the start index; without one it fails.
    int start = 0;
    CTreeFixture withIndex(&start);
    EXPECT_TRUE(withIndex.sheet.SetActivePage(2));
    EXPECT_EQ(start, 2);
    CTreeFixture without(nullptr);
    EXPECT_FALSE(without.sheet.SetActivePage(2));
    without.sheet.show();
    EXPECT_EQ(without.sheet.GetActivePage(), without.pages[0]);
}

TEST(TreeSheetTest, OkAndCancelReachEachShownPageOnceAndAVetoKeepsTheSheetOpen)
{
    // OK: the shown pages confirm in their order (not the order they were shown); a veto stops the
    // later pages and keeps the sheet open; once the page agrees, OK closes it.
    {
        int start = 2;
        CTreeFixture f(&start);
        f.sheet.show();
        f.Click("General");
        f.pages[2]->veto = true;
        f.log.clear();
        QTest::mouseClick(f.sheet.ButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_EQ(f.log, (std::vector<std::string>{"General ok", "Fonts ok"}));
        EXPECT_TRUE(f.sheet.isVisible());
        f.pages[2]->veto = false;
        f.log.clear();
        QTest::mouseClick(f.sheet.ButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_EQ(f.log, (std::vector<std::string>{"General ok", "Fonts ok"}));
        EXPECT_FALSE(f.sheet.isVisible());
        EXPECT_EQ(f.sheet.result(), QDialog::Accepted);
    }
    // Apply, then Cancel, Esc and the close box: each shown page confirms once for Apply and is
    // cancelled once in all.
    {
        int start = 0;
        CTreeFixture f(&start);
        f.sheet.show();
        f.Click("Colors");
        f.pages[1]->OnControlChanged();
        EXPECT_TRUE(f.sheet.ApplyButton()->isEnabled());
        f.log.clear();
        QTest::mouseClick(f.sheet.ApplyButton(), Qt::LeftButton);
        EXPECT_EQ(f.log, (std::vector<std::string>{"General ok", "Colors ok"}));
        EXPECT_FALSE(f.sheet.ApplyButton()->isEnabled());
        EXPECT_TRUE(f.pages[1]->IsApplied());
        EXPECT_FALSE(f.pages[2]->IsApplied());
        f.log.clear();
        QTest::mouseClick(f.sheet.ButtonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        f.sheet.show();
        QTest::keyClick(&f.sheet, Qt::Key_Escape);
        f.sheet.show();
        f.sheet.close();
        EXPECT_EQ(f.log, (std::vector<std::string>{"General cancel", "Colors cancel"}));
        EXPECT_TRUE(f.sheet.Applied());
        EXPECT_TRUE(f.sheet.Cancelled());
        EXPECT_EQ(f.sheet.result(), QDialog::Rejected);
    }
}

// A presenter that records the help topics asked for.
class CHelpRecorder : public CPresenter {
public:
    CHelpRecorder() : previous_(SetPresenter(this)) {}
    ~CHelpRecorder() override { SetPresenter(previous_); }
    void ShowHelpContext(int topic) override { topics.push_back(topic); }
    int RunMessageBox(CMessageDlg&) override { return -1; }
    int OpenModelessBox(CMessageDlg&) override { return 0; }
    int PlainMessageBox(const char*, const char*, int) override { return 0; }
    std::vector<int> topics;

private:
    CPresenter* previous_;
};

TEST(TreeSheetTest, HelpOpensTheTopicOfTheShownPage)
{
    CHelpRecorder help;
    int start = 1;
    CTreeFixture f(&start);   // the pages' topics are 200 to 203 in order
    f.sheet.show();
    QPushButton* button = f.sheet.ButtonBox()->button(QDialogButtonBox::Help);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    f.Click("Paths");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(help.topics, (std::vector<int>{201, 203}));
}

} // namespace sheets_test

namespace sheets_test {

class ErrorBarTest : public CFrameFixture {
protected:
    ErrorBarTest() : CFrameFixture("ondrix_sheets_") {}
};

// The error window docked at the bottom, two circuits open, the second one active, the frame shown
// and active.
QMdiSubWindow* ActivateSecondOfTwo(CMainFrameWindow& frame)
{
    frame.show();
    QApplication::setActiveWindow(&frame);
    frame.findChild<QDockWidget*>("errorWindow")->show();
    QApplication::processEvents();
    const auto windows = frame.MdiArea().subWindowList(QMdiArea::CreationOrder);
    if (windows.size() != 2)
        return nullptr;
    frame.MdiArea().setActiveSubWindow(windows[1]);
    QApplication::processEvents();
    return frame.MdiArea().activeSubWindow() == windows[1] ? windows[1] : nullptr;
}

// A point of the bar's title strip away from its close button.
QPoint GripPoint(const QDockWidget& bar)
{
    const QRect strip = bar.titleBarWidget()->rect();
    return bar.features().testFlag(QDockWidget::DockWidgetVerticalTitleBar) ? QPoint(strip.width() / 2, strip.height() - 10)
                                                                             : QPoint(10, strip.height() / 2);
}

TEST_F(ErrorBarTest, FloatingTheErrorWindowKeepsTheActiveDocument)
{
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir", "a.cir"), Fixture("rc_step.cir", "b.cir")});
    QMdiSubWindow* second = ActivateSecondOfTwo(frame);
    ASSERT_NE(second, nullptr);
    auto* bar = frame.findChild<CSizingControlBar*>("errorWindow");
    ASSERT_NE(bar, nullptr);
    // The user clicks into the error text (the focus leaves the document), then takes the window
    // away: floats it by a double-click on its gripper, docks it the same way, floats it again,
    // docks it, then hides it with its close button and with Options > Show Error Window.
    const struct {
        const char* action;
        bool floating;
        bool visible;
    } kSteps[] = {{"float", true, true},  {"dock", false, true},    {"float", true, true},
                  {"dock", false, true},  {"close", false, false},  {"command", false, false}};
    for (const auto& step : kSteps) {
        bar->show();
        QApplication::setActiveWindow(bar->window());   // a click activates the window it lands in
        QApplication::processEvents();
        QTest::mouseClick(bar->widget(), Qt::LeftButton, {}, QPoint(20, 20));
        ASSERT_TRUE(bar->widget()->hasFocus()) << step.action;
        const std::string action = step.action;
        if (action == "close")
            QTest::mouseClick(bar->CloseButton(), Qt::LeftButton);
        else if (action == "command")
            frame.CommandAction(kCmdShowErrorWindow)->trigger();
        else
            DoubleClickAndRelease(bar->titleBarWidget(), Qt::LeftButton, {}, GripPoint(*bar));
        QApplication::processEvents();
        ASSERT_EQ(bar->isFloating(), step.floating) << step.action;
        ASSERT_EQ(bar->isVisible(), step.visible) << step.action;
        EXPECT_EQ(frame.MdiArea().activeSubWindow(), second) << step.action;
        EXPECT_EQ(frame.WindowTabs().currentIndex(), 1) << step.action;
        EXPECT_EQ(frame.windowTitle().toStdString(), "Ondrix 11.0.3.3 (64 bit) - b.cir") << step.action;
        // Back in the frame, the user goes on in the same document.
        QApplication::setActiveWindow(&frame);
        QApplication::processEvents();
        EXPECT_EQ(frame.MdiArea().activeSubWindow(), second) << step.action;
    }
}

TEST_F(ErrorBarTest, TheErrorWindowDocksFloatsAndComesBackWhereItWas)
{
    CMainFrameWindow& frame = Open({});
    frame.resize(1000, 700);
    frame.show();
    auto* bar = frame.findChild<CSizingControlBar*>("errorWindow");
    ASSERT_NE(bar, nullptr);
    bar->show();
    bar->SetSizes({600, 150}, {180, 400}, {300, 120});
    QApplication::processEvents();
    const auto vertical = [bar] { return bar->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar); };

    // Docked at the bottom: the gripper runs down its left side, the bar is 150 high.
    ASSERT_EQ(bar->DockSide(), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(bar->HasGripper());
    EXPECT_TRUE(vertical());
    EXPECT_EQ(bar->height(), 150);

    // Floated by a double-click on its gripper: no gripper, its floating size.
    DoubleClickAndRelease(bar->titleBarWidget(), Qt::LeftButton, {}, GripPoint(*bar));
    QApplication::processEvents();
    ASSERT_TRUE(bar->isFloating());
    EXPECT_FALSE(bar->HasGripper());
    EXPECT_FALSE(vertical());
    EXPECT_EQ(bar->size(), QSize(300, 120));
    // The user moves and sizes it; docked again it comes back to the bottom at its height.
    bar->move(140, 90);
    bar->resize(340, 130);
    QApplication::processEvents();
    const QPoint floatedAt = bar->pos();
    EXPECT_EQ(bar->SizeFloat(), QSize(340, 130));
    DoubleClickAndRelease(bar->titleBarWidget(), Qt::LeftButton, {}, GripPoint(*bar));
    QApplication::processEvents();
    ASSERT_FALSE(bar->isFloating());
    EXPECT_EQ(bar->DockSide(), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(bar->HasGripper());
    EXPECT_EQ(bar->height(), 150);
    EXPECT_EQ(bar->SizeFloat(), QSize(340, 130));
    // Floated again: where it floated last, at its last floating size.
    bar->ToggleDocking();
    QApplication::processEvents();
    ASSERT_TRUE(bar->isFloating());
    EXPECT_EQ(bar->pos(), floatedAt);
    EXPECT_EQ(bar->size(), QSize(340, 130));

    // Docked at the left edge: the gripper along its top, the bar 180 wide.
    frame.addDockWidget(Qt::LeftDockWidgetArea, bar);
    bar->setFloating(false);
    QApplication::processEvents();
    ASSERT_EQ(bar->DockSide(), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(vertical());
    EXPECT_EQ(bar->width(), 180);

    // The three sizes go into the "ErrorBar" section.
    frame.StoreWindowSettings();
    const CErrorBarSettings& saved = WindowSettings().errorBar;
    EXPECT_EQ(saved.sizeHorz[1], 150);
    EXPECT_EQ(saved.sizeVert[0], 180);
    EXPECT_EQ(saved.sizeFloat[0], 340);
    EXPECT_EQ(saved.sizeFloat[1], 130);
    EXPECT_EQ(saved.show, 1);

    // The close button of the docked bar hides it; Options > Show Error Window brings it back.
    QTest::mouseClick(bar->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(frame.IsErrorBarVisible());
    frame.CommandAction(kCmdShowErrorWindow)->trigger();
    EXPECT_TRUE(frame.IsErrorBarVisible());
}

TEST_F(ErrorBarTest, TheErrorWindowsSizesComeBackAtTheNextStart)
{
    const std::string settings = (dir_ / "config" / "ondx.dat").string();
    {
        COndrixApp app;
        app.InitInstance({}, -1, settings);
        CMainFrameWindow& frame = *app.Frame();
        frame.resize(900, 650);
        frame.show();
        auto* bar = frame.findChild<CSizingControlBar*>("errorWindow");
        ASSERT_NE(bar, nullptr);
        bar->show();
        bar->SetSizes({600, 140}, {190, 420}, {320, 150});
        QApplication::processEvents();
        EXPECT_EQ(bar->SizeHorz().height(), 140);
        CBoxAnswerer quit(kIdYes, true);
        ASSERT_TRUE(frame.close());
        app.ExitInstance();
    }
    COndrixApp app;
    app.InitInstance({}, -1, settings);
    CMainFrameWindow& frame = *app.Frame();
    auto* bar = frame.findChild<CSizingControlBar*>("errorWindow");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(frame.IsErrorBarVisible());
    EXPECT_EQ(bar->SizeHorz().height(), 140);   // docked at the bottom its width is the frame's
    EXPECT_EQ(bar->SizeVert(), QSize(190, 420));
    EXPECT_EQ(bar->SizeFloat(), QSize(320, 150));
    frame.resize(900, 650);
    frame.show();
    QApplication::processEvents();
    EXPECT_EQ(bar->height(), 140);
    app.ExitInstance();
}

TEST_F(ErrorBarTest, SavedSizesBelowTheMinimumsAreRaisedAndUnsavedOnesKept)
{
    CMainFrameWindow& frame = Open({});
    auto* bar = frame.findChild<CSizingControlBar*>("errorWindow");
    ASSERT_NE(bar, nullptr);
    bar->SetSizes({500, 90}, {220, 300}, {260, 110});
    const struct {
        QSize horz, vert, floating;
        QSize wantHorz, wantVert, wantFloat;
    } kCases[] = {
        {{10, 5}, {20, 31}, {36, 2}, {33, 32}, {33, 32}, {37, 32}},          // each raised to its minimum
        {{-1, -1}, {-1, -1}, {-1, -1}, {33, 32}, {33, 32}, {37, 32}},        // not saved: kept
        {{700, 40}, {40, 500}, {37, 32}, {700, 40}, {40, 500}, {37, 32}},    // at or above: as saved
    };
    for (const auto& c : kCases) {
        bar->SetSizes(c.horz, c.vert, c.floating);
        bar->ClampSizes();
        EXPECT_EQ(bar->SizeHorz(), c.wantHorz) << c.horz.width();
        EXPECT_EQ(bar->SizeVert(), c.wantVert) << c.horz.width();
        EXPECT_EQ(bar->SizeFloat(), c.wantFloat) << c.horz.width();
    }
}

// A frame with a central widget and two sizing bars docked in one left row, one above the other.
struct CTwoBarFrame {
    CTwoBarFrame()
    {
        frame.setCentralWidget(new QWidget(&frame));
        for (CSizingControlBar* bar : {&upper, &lower}) {
            bar->setWidget(new QWidget(bar));
            frame.addDockWidget(Qt::LeftDockWidgetArea, bar, Qt::Vertical);
        }
        frame.resize(800, 600);
        frame.show();
        QApplication::processEvents();
    }
    // Drags the edge between the bars by dy pixels with the mouse.
    void DragEdge(int dy)
    {
        const int x = upper.geometry().center().x();
        const int y = (upper.geometry().bottom() + lower.geometry().top()) / 2;
        QTest::mousePress(&frame, Qt::LeftButton, {}, QPoint(x, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y + dy), frame.mapToGlobal(QPointF(x, y + dy)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &move);
        QApplication::processEvents();   // the frame moves its separators on a timer
        QTest::mouseRelease(&frame, Qt::LeftButton, {}, QPoint(x, y + dy));
        QApplication::processEvents();
    }
    QMainWindow frame;
    CSizingControlBar upper{"Upper", &frame};
    CSizingControlBar lower{"Lower", &frame};
};

TEST(SizingBarTest, DraggingTheEdgeBetweenTwoBarsOfARowTradesTheirHeightsDownToTheMinimum)
{
    CTwoBarFrame f;
    ASSERT_EQ(f.upper.DockSide(), Qt::LeftDockWidgetArea);
    ASSERT_EQ(f.lower.DockSide(), Qt::LeftDockWidgetArea);
    ASSERT_LT(f.upper.geometry().bottom(), f.lower.geometry().top());   // one row, one above the other
    // The gripper runs along the top of a bar docked at a side.
    EXPECT_FALSE(f.upper.features().testFlag(QDockWidget::DockWidgetVerticalTitleBar));
    const int sum = f.upper.height() + f.lower.height();
    const struct {
        int dy;
        bool toMinimum;
    } kDrags[] = {{40, false}, {-70, false}, {-2000, true}, {4000, true}};
    for (const auto& drag : kDrags) {
        const int before = f.upper.height();
        f.DragEdge(drag.dy);
        EXPECT_EQ(f.upper.height() + f.lower.height(), sum) << drag.dy;
        if (!drag.toMinimum) {
            EXPECT_EQ(f.upper.height(), before + drag.dy) << drag.dy;
        } else {
            // Neither below its least height.
            CSizingControlBar& smaller = drag.dy < 0 ? f.upper : f.lower;
            EXPECT_EQ(smaller.height(), CSizingControlBar::MinVert().height()) << drag.dy;
        }
        // The height the user gave each bar is the size it keeps docked at a side.
        EXPECT_EQ(f.upper.SizeVert(), f.upper.size()) << drag.dy;
        EXPECT_EQ(f.lower.SizeVert(), f.lower.size()) << drag.dy;
    }
}

TEST(SizingBarTest, ABarDockedAtTheTopAloneTakesTheWholeWidthAndKeepsItsHeight)
{
    CTwoBarFrame f;
    f.upper.SetSizes({200, 90}, {-1, -1}, {-1, -1});
    f.frame.addDockWidget(Qt::TopDockWidgetArea, &f.upper);
    QApplication::processEvents();
    ASSERT_EQ(f.upper.DockSide(), Qt::TopDockWidgetArea);
    EXPECT_EQ(f.upper.width(), f.frame.width());
    EXPECT_EQ(f.upper.height(), 90);
    EXPECT_TRUE(f.upper.features().testFlag(QDockWidget::DockWidgetVerticalTitleBar));
    EXPECT_EQ(f.upper.SizeHorz(), QSize(f.frame.width(), 90));
}

TEST(SizingBarTest, ADoubleClickOnADockedBarsOwnAreaFloatsIt)
{
    CTwoBarFrame f;
    const auto doubleClick = [&f] {
        const QPointF at = f.upper.widget()->geometry().center();
        QMouseEvent click(QEvent::MouseButtonDblClick, at, f.upper.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&f.upper, &click);
        QApplication::processEvents();
    };
    doubleClick();
    EXPECT_TRUE(f.upper.isFloating());
    EXPECT_FALSE(f.upper.HasGripper());
    doubleClick();   // floating: its own area docks nothing (the title strip does)
    EXPECT_TRUE(f.upper.isFloating());
    EXPECT_EQ(f.lower.DockSide(), Qt::LeftDockWidgetArea);
}

class SplitterBoxTest : public CFrameFixture {
protected:
    SplitterBoxTest() : CFrameFixture("ondrix_sheets_split_") {}
    // The transient of rc_step.cir: the splitter of its window, its client 800 x 600.
    CPlotSplitter* RunTransient()
    {
        CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
        HidePanel(frame);
        if (!RunTransientWindow(frame) || !frame.AnalysisWindow()->Splitter())
            return nullptr;
        frame.AnalysisWindow()->showNormal();
        // The splitter is laid out over the whole of the offscreen screen: the window's own bar
        // is put away as the panel is.
        if (auto* bar = frame.AnalysisWindow()->findChild<CToolBar2*>())
            bar->hide();
        QApplication::processEvents();
        CPlotSplitter* splitter = frame.AnalysisWindow()->Splitter();
        splitter->resize(800, 600);
        QApplication::processEvents();
        return splitter;
    }
    CBoxAnswerer answerer_{kIdOk, true};
};

TEST_F(SplitterBoxTest, TheAddBoxesSplitTheLastRowAndColumnInHalfUntilFourOfEach)
{
    CPlotSplitter* splitter = RunTransient();
    ASSERT_NE(splitter, nullptr);
    const CPaneGrid& grid = splitter->Grid();
    const int strip = grid.stripHeight;
    ASSERT_GT(strip, 0);
    // One pane: the add-column box at the left end of the bottom strip, the add-row box at its
    // right end, and the pane's strip between them.
    const QRect columnBox = splitter->AddColumnBox();
    const QRect rowBox = splitter->AddRowBox();
    ASSERT_FALSE(columnBox.isEmpty());
    ASSERT_FALSE(rowBox.isEmpty());
    EXPECT_EQ(columnBox.size(), QSize(CPaneGrid::kSplitterBar, strip));
    EXPECT_EQ(rowBox.height(), CPaneGrid::kSplitterBar);
    EXPECT_EQ(rowBox.right(), grid.LayoutColumns(800).back().start + grid.LayoutColumns(800).back().extent - 1);
    const QRect tabs = splitter->PageTabs(0)->parentWidget()->geometry();
    EXPECT_EQ(tabs.left(), columnBox.right() + 1);
    EXPECT_EQ(tabs.right(), rowBox.left() - 1);

    // Over a box the status bar says what it does.
    app_.Frame()->SetStatusText("");
    QTest::mouseMove(splitter, rowBox.center());
    EXPECT_EQ(app_.Frame()->StatusText().toStdString(), "Splitter: Double click to add or remove.");

    // A double-click on the add-row box: two panes of equal height (the pane less the gap and a
    // strip, halved).
    const int paneHeight = grid.LayoutRows(600)[0].extent - strip;
    DoubleClickAndRelease(splitter, Qt::LeftButton, {}, splitter->AddRowBox().center());
    ASSERT_EQ(grid.Rows(), 2);
    const auto rows = grid.LayoutRows(600);
    EXPECT_EQ(rows[0].extent - strip, (paneHeight - CPaneGrid::kSplitterGap - strip) / 2);
    EXPECT_NEAR(rows[1].extent - strip, rows[0].extent - strip, 1);
    ASSERT_NE(splitter->PaneView(PaneIndexOf(1, 0)), nullptr);

    // The add-column box, three times: four columns, then the box is gone and the first strip of
    // the last row starts at the pane's left edge.
    for (int columns = 2; columns <= 4; ++columns) {
        DoubleClickAndRelease(splitter, Qt::LeftButton, {}, splitter->AddColumnBox().center());
        ASSERT_EQ(grid.Columns(), columns);
    }
    EXPECT_TRUE(splitter->AddColumnBox().isEmpty());
    EXPECT_EQ(splitter->PageTabs(PaneIndexOf(1, 0))->parentWidget()->geometry().left(),
              splitter->PaneView(PaneIndexOf(1, 0))->geometry().left());
    for (int pane : {PaneIndexOf(0, 3), PaneIndexOf(1, 3)})
        EXPECT_NE(splitter->PaneView(pane), nullptr) << pane;
    // Two more rows: the add-row box is gone and the last strip reaches the right end of its column.
    DoubleClickAndRelease(splitter, Qt::LeftButton, {}, splitter->AddRowBox().center());
    DoubleClickAndRelease(splitter, Qt::LeftButton, {}, splitter->AddRowBox().center());
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_TRUE(splitter->AddRowBox().isEmpty());
    ASSERT_NE(splitter->PaneView(PaneIndexOf(3, 3)), nullptr);
    const CPaneSpan last = grid.LayoutColumns(800).back();
    EXPECT_EQ(splitter->PageTabs(PaneIndexOf(3, 3))->parentWidget()->geometry().right(), last.start + last.extent - 1);
}

TEST_F(SplitterBoxTest, EscWhileABarIsDraggedPutsItBack)
{
    CPlotSplitter* splitter = RunTransient();
    ASSERT_NE(splitter, nullptr);
    DoubleClickAndRelease(splitter, Qt::LeftButton, {}, splitter->AddColumnBox().center());
    ASSERT_EQ(splitter->Grid().Columns(), 2);
    const auto before = splitter->Grid().LayoutColumns(800);
    const QPoint bar(before[0].start + before[0].extent + CPaneGrid::kSplitterGap / 2, 300);
    QTest::mousePress(splitter, Qt::LeftButton, {}, bar);
    QMouseEvent move(QEvent::MouseMove, QPointF(bar + QPoint(120, 0)), splitter->mapToGlobal(QPointF(bar + QPoint(120, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    ASSERT_GE(splitter->Grid().LayoutColumns(800)[0].extent, before[0].extent + 120);   // the bar follows
    QTest::keyClick(&splitter->CurrentView(), Qt::Key_Escape);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, bar + QPoint(120, 0));
    const auto after = splitter->Grid().LayoutColumns(800);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].extent, before[0].extent);
    EXPECT_EQ(after[1].extent, before[1].extent);
    EXPECT_EQ(splitter->PaneView(0)->width(), before[0].extent);
}

} // namespace sheets_test
