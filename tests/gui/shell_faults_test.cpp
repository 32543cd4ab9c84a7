// The main frame as a new user first meets it, on Qt's offscreen platform: the titles after Save As,
// where new windows open and where Cascade puts them, and the right-click menu of a text window.
#include "box_answerer.h"
#include "text_window_helpers.h"
#include "app/file_kinds.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "gui/command_table.h"
#include "gui/file_dialogs.h"
#include "gui/main_frame_window.h"
#include "gui/new_file_dialog.h"
#include "gui/text_edit_history.h"
#include "gui/text_view.h"
#include "support/program_info.h"
#include "text/txt_doc.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell_faults_test {

class ShellFaultsTest : public CFrameFixture {
protected:
    ShellFaultsTest() : CFrameFixture("ondrix_shell_") {}

    // The frame opened on copies of rc_step.cir named c1.cir, c2.cir, ...
    CMainFrameWindow& OpenCopies(int count)
    {
        std::vector<std::string> files;
        for (int i = 1; i <= count; ++i)
            files.push_back(Fixture("rc_step.cir", "c" + std::to_string(i) + ".cir"));
        CMainFrameWindow& frame = Open(files);
        frame.show();
        QApplication::processEvents();
        return frame;
    }
    static std::vector<QMdiSubWindow*> Windows(CMainFrameWindow& frame,
                                               QMdiArea::WindowOrder order = QMdiArea::CreationOrder)
    {
        std::vector<QMdiSubWindow*> windows;
        for (QMdiSubWindow* window : frame.MdiArea().subWindowList(order))
            if (window->isVisible())
                windows.push_back(window);
        return windows;
    }
    static QRect Area(CMainFrameWindow& frame) { return frame.MdiArea().viewport()->rect(); }
    // File Save or Save As, the name typed into the dialog that asks for it (in the test's folder).
    bool SaveWithName(CMainFrameWindow& frame, int command, const std::string& name)
    {
        CModalAnswer<CKindFileDialog> answer([&](CKindFileDialog& dialog) {
            dialog.setDirectory(QString::fromStdString(dir_.string()));
            dialog.SetTypedName(QString::fromStdString(name));
            dialog.accept();
        });
        return frame.OnCommand(command) && answer.Answered();
    }
};

// The context menu of the text window, opened by a right click in its text: the state and text of
// its actions (by their names) while it is open, and the action of the wanted name triggered.
struct MenuSeen {
    bool opened = false;
    std::vector<std::string> names;
    std::vector<bool> enabled;
    std::vector<std::string> texts;
    bool Enabled(const std::string& name) const
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return enabled[i];
        ADD_FAILURE() << "no action " << name << " in the context menu";
        return false;
    }
    std::string Text(const std::string& name) const
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return texts[i];
        return {};
    }
};

MenuSeen RightClick(CTxtFrame& window, const std::string& trigger = "")
{
    MenuSeen seen;
    QWidget* viewport = window.View().viewport();
    const QPoint at(20, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return seen;
    seen.opened = true;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        seen.names.push_back(action->objectName().toStdString());
        seen.enabled.push_back(action->isEnabled());
        seen.texts.push_back(action->text().toStdString());
        if (!trigger.empty() && action->objectName().toStdString() == trigger)
            chosen = action;
    }
    // A click on an item closes the menu and then runs it.
    menu->close();
    if (chosen && chosen->isEnabled())
        chosen->trigger();
    QApplication::processEvents();
    return seen;
}

TEST_F(ShellFaultsTest, SaveAsRenamesTheFrameTitleTheWindowTitleAndItsTab)
{
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    CBoxAnswerer boxes(kIdOk, true);
    CTxtFrame* window = frame.TopTextFrame();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(frame.windowTitle().endsWith(" - rc_step.cir")) << frame.windowTitle().toStdString();

    ASSERT_TRUE(SaveWithName(frame, kCmdFileSaveAs, "renamed.cir"));
    QApplication::processEvents();
    EXPECT_EQ(window->Document().path, (dir_ / "renamed.cir").string()) << boxes.AllTexts();
    EXPECT_TRUE(frame.windowTitle().endsWith(" - renamed.cir")) << frame.windowTitle().toStdString();
    EXPECT_EQ(window->windowTitle().toStdString(), "renamed.cir[*]");
    auto* tabs = frame.findChild<CWindowTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "renamed.cir");

    // A new window saved for the first time takes its name in the titles too.
    auto* fresh = dynamic_cast<CTxtFrame*>(NewDocumentOfKind(frame, kWindowKindText, "CIR"));
    QApplication::processEvents();
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(frame.TopTextFrame(), fresh);
    ASSERT_TRUE(SaveWithName(frame, kCmdFileSave, "first.cir"));
    QApplication::processEvents();
    // The new window is maximised: the frame's title is still its own, and stays so restored.
    ASSERT_TRUE(fresh->isMaximized());
    EXPECT_EQ(frame.windowTitle().toStdString(), std::string(ProgramNameAndVersion()) + " - first.cir");
    fresh->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(frame.windowTitle().toStdString(), std::string(ProgramNameAndVersion()) + " - first.cir");
}

// New windows open inside the area, a useful size, however many there are and however small the
// area is.
TEST_F(ShellFaultsTest, NewWindowsOpenInsideTheArea)
{
    struct Case {
        int windows;
        QSize frameSize;
    };
    for (const Case& c : {Case{1, {1000, 700}}, Case{4, {1000, 700}}, Case{12, {1000, 700}}, Case{3, {640, 480}}}) {
        SCOPED_TRACE(c.windows);
        CMainFrameWindow& frame = Open({});
        frame.resize(c.frameSize);
        frame.show();
        QApplication::processEvents();
        for (int i = 1; i <= c.windows; ++i) {
            ASSERT_NE(frame.OpenFile(Fixture("rc_step.cir", "n" + std::to_string(i) + ".cir")), nullptr);
            QApplication::processEvents();
        }
        const QRect area = Area(frame);
        const std::vector<QMdiSubWindow*> windows = Windows(frame);
        ASSERT_EQ(static_cast<int>(windows.size()), c.windows);
        for (QMdiSubWindow* window : windows) {
            EXPECT_TRUE(area.contains(window->geometry()))
                << window->windowTitle().toStdString() << " at " << window->x() << "," << window->y() << " "
                << window->width() << "x" << window->height() << " in " << area.width() << "x" << area.height();
            EXPECT_GE(window->width(), area.width() * 2 / 3);
            EXPECT_GE(window->height(), area.height() * 2 / 3);
        }
        // The next window does not cover the one before exactly.
        if (windows.size() > 1) {
            EXPECT_NE(windows[0]->pos(), windows[1]->pos());
        }
        app_.ExitInstance();
    }
}

TEST_F(ShellFaultsTest, CascadeKeepsTheWindowsAUsefulSizeInsideTheArea)
{
    for (int count : {1, 3, 9}) {
        SCOPED_TRACE(count);
        CMainFrameWindow& frame = OpenCopies(count);
        // The windows start anywhere and of any size (one maximised).
        std::vector<QMdiSubWindow*> windows = Windows(frame);
        ASSERT_EQ(static_cast<int>(windows.size()), count);
        windows[0]->resize(150, 120);
        if (count > 1)
            windows[1]->showMaximized();
        QApplication::processEvents();
        QMdiSubWindow* active = frame.MdiArea().activeSubWindow();
        ASSERT_TRUE(frame.OnCommand(kCmdCascade));
        QApplication::processEvents();
        const QRect area = Area(frame);
        // From the bottom one to the top one, which is the active one still.
        windows = Windows(frame, QMdiArea::StackingOrder);
        EXPECT_EQ(frame.MdiArea().activeSubWindow(), active);
        EXPECT_EQ(windows.back(), active);
        ASSERT_EQ(static_cast<int>(windows.size()), count);
        for (size_t i = 0; i < windows.size(); ++i) {
            QMdiSubWindow* window = windows[i];
            EXPECT_FALSE(window->isMaximized());
            EXPECT_TRUE(area.contains(window->geometry()))
                << i << " at " << window->x() << "," << window->y() << " " << window->width() << "x"
                << window->height() << " in " << area.width() << "x" << area.height();
            // A useful size: at least half of the area each way (was 250 x 240 whatever the area).
            EXPECT_GE(window->width(), area.width() / 2);
            EXPECT_GE(window->height(), area.height() / 2);
            EXPECT_EQ(window->size(), windows[0]->size());
        }
        // Each one lies below and right of the one before (until they start again at the top).
        for (size_t i = 1; i < windows.size(); ++i)
            EXPECT_NE(windows[i]->pos(), windows[i - 1]->pos());
        if (count == 3) {
            EXPECT_GT(windows[1]->x(), windows[0]->x());
            EXPECT_GT(windows[1]->y(), windows[0]->y());
            EXPECT_GT(windows[2]->y(), windows[1]->y());
        }
        app_.ExitInstance();
    }
}

TEST_F(ShellFaultsTest, ContextMenuUndoAndRedoFollowTheEditMenu)
{
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    frame.show();
    CTxtFrame* window = frame.TopTextFrame();
    ASSERT_NE(window, nullptr);
    const QString original = PlainText(window->View());

    // Nothing to undo yet: both disabled, as in the Edit menu.
    MenuSeen before = RightClick(*window);
    ASSERT_TRUE(before.opened);
    EXPECT_FALSE(before.Enabled("edit-undo"));
    EXPECT_FALSE(before.Enabled("edit-redo"));

    window->View().setFocus();
    window->View().SetSel(window->View().GetTextLength(), window->View().GetTextLength());
    QTest::keyClicks(&window->View(), "* typed");
    QApplication::processEvents();
    ASSERT_NE(PlainText(window->View()), original);
    frame.UpdateCommandStates();
    ASSERT_TRUE(frame.CommandAction(kCmdUndo)->isEnabled());

    const std::string undoText = window->History().UndoText().toStdString();
    MenuSeen typed = RightClick(*window, "edit-undo");
    ASSERT_TRUE(typed.opened);
    EXPECT_TRUE(typed.Enabled("edit-undo"));
    EXPECT_FALSE(typed.Enabled("edit-redo"));
    EXPECT_EQ(typed.Text("edit-undo").substr(0, typed.Text("edit-undo").find('\t')), undoText);
    // Its Undo is the Edit menu's: the typing is gone.
    EXPECT_EQ(PlainText(window->View()), original);

    MenuSeen undone = RightClick(*window, "edit-redo");
    EXPECT_TRUE(undone.Enabled("edit-redo"));
    EXPECT_EQ(PlainText(window->View()), original + "* typed");

    // Cut from the menu is a step of its own name in the history.
    window->View().SelectAll();
    MenuSeen cut = RightClick(*window, "edit-cut");
    EXPECT_TRUE(cut.Enabled("edit-cut"));
    EXPECT_TRUE(PlainText(window->View()).isEmpty());
    EXPECT_EQ(window->History().UndoText().toStdString(), "&Undo Cut");
    // Paste and Delete too; Undo names the step it undoes.
    MenuSeen pasted = RightClick(*window, "edit-paste");
    EXPECT_TRUE(pasted.Enabled("edit-paste"));
    EXPECT_EQ(PlainText(window->View()), original + "* typed");
    EXPECT_EQ(window->History().UndoText().toStdString(), "&Undo Paste");
    window->View().SelectAll();
    MenuSeen deleted = RightClick(*window, "edit-delete");
    EXPECT_EQ(deleted.Text("edit-undo").substr(0, deleted.Text("edit-undo").find('\t')), "&Undo Paste");
    EXPECT_TRUE(PlainText(window->View()).isEmpty());
    EXPECT_EQ(window->History().UndoText().toStdString(), "&Undo Clear");
}

TEST_F(ShellFaultsTest, TheWordsOfAStoppedRunComeBackWhenAMenuCloses)
{
    const std::string circuit = Fixture("long_run.cir");
    CBoxAnswerer answerer(kIdYes, true);
    CMainFrameWindow& frame = Open({circuit});
    frame.show();
    // The pointer away from the frame: a tool-bar button under it would show its own prompt when
    // the menu closes. It goes back where it was for the other tests.
    const QPoint pointer = QCursor::pos();
    struct PointerBack {
        QPoint at;
        ~PointerBack() { QCursor::setPos(at); }
    } pointerBack{pointer};
    QCursor::setPos(frame.mapToGlobal(QPoint(-1000, -1000)));
    QTimer::singleShot(300, &frame, [&frame] {
        QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    frame.RunTopAnalysis(0);
    const std::string stopped = "The Transient analysis of long_run.cir was stopped.";
    ASSERT_EQ(frame.StatusText().toStdString(), stopped);

    // The user opens a menu: its items' prompts show over the words, and go when it closes.
    QMenu* menu = frame.menuBar()->actions().front()->menu();
    ASSERT_NE(menu, nullptr);
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && !action->statusTip().isEmpty() && action->isEnabled()) {
            item = action;
            break;
        }
    ASSERT_NE(item, nullptr);
    item->showStatusText(&frame);
    EXPECT_EQ(frame.StatusText(), item->statusTip());
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(&frame, &none);
    EXPECT_EQ(frame.StatusText().toStdString(), stopped);

    // The same through the menu itself, opened and closed with an item highlighted (the item the
    // mouse would be over; the pointer itself stays where it is for the other tests).
    menu->popup(frame.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    menu->setActiveAction(item);
    QApplication::processEvents();
    menu->hide();
    QApplication::processEvents();
    EXPECT_EQ(frame.StatusText().toStdString(), stopped);

    // A disabled item's prompt shows too, and goes when the menu closes.
    QAction* disabled = nullptr;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && !action->statusTip().isEmpty() && !action->isEnabled() && !action->menu())
            disabled = action;
    ASSERT_NE(disabled, nullptr);
    menu->popup(frame.mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    menu->setActiveAction(disabled);
    QApplication::processEvents();
    menu->hide();
    QApplication::processEvents();
    EXPECT_EQ(frame.StatusText().toStdString(), stopped);
}

TEST_F(ShellFaultsTest, SaveAsRenamesTheCircuitsAnalysisWindowToo)
{
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    CBoxAnswerer boxes(kIdOk, true);
    CTxtFrame* window = frame.TopTextFrame();
    ASSERT_NE(RunTransientWindow(frame), nullptr) << boxes.AllTexts();
    ASSERT_EQ(frame.AnalysisWindow()->windowTitle().toStdString(), "rc_step.cir - Transient Analysis");
    frame.MdiArea().setActiveSubWindow(window);
    ASSERT_TRUE(SaveWithName(frame, kCmdFileSaveAs, "renamed.cir"));
    QApplication::processEvents();
    EXPECT_EQ(frame.AnalysisWindow()->windowTitle().toStdString(), "renamed.cir - Transient Analysis");
}

} // namespace shell_faults_test
