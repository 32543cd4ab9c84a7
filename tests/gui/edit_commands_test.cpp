// The Edit menu of text windows (Undo and Redo over the document's history, the clipboard
// commands, the bitmap copy), the Windows dialog and the editing modes, on Qt's offscreen
// platform, driven by the test.
#include "box_answerer.h"
#include "text_window_helpers.h"
#include "app/view_modes.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/message_box.h"
#include "gui/ondrix_app.h"
#include "gui/text_edit_history.h"
#include "gui/text_view.h"
#include "gui/windows_dialog.h"
#include "support/message_dialog.h"

#include <QMdiArea>
#include "support/status_codes.h"
#include "text/txt_doc.h"
#include "../common/temp_dir.h"
#include "support/workspace_state.h"
#include "../common/test_folder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The text ends with a newline, so a line typed at its end starts on a line of its own. The tests
// compare against it byte for byte.
const char kCircuit[] = "RC low-pass filter\nR1 IN OUT 1k\nC1 OUT 0 1u\n.END\n";

// A saved file's text, without the settings lines after it.
std::string SavedText(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    // When no settings follow, find returns npos and substr gives back the whole file.
    return bytes.substr(0, bytes.find(";$"));
}

// The press and the release are sent straight to the widget and handled before this returns, so a
// test can check the result on its next line. No window has to be active for it. The text is
// separate from the key code: a caller that wants a character inserted must pass both.
void Key(QWidget* widget, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// A newline goes out as the Return key with the text '\r'. Any other character uses its upper-case
// code as the key, which matches Qt's key codes for plain ASCII, and keeps its own case in the
// text: 'k' is sent as Key_K with "k". No Shift is reported for capitals.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        Key(widget, c == '\n' ? static_cast<int>(Qt::Key_Return) : static_cast<int>(c.toUpper().unicode()), QString(c == '\n' ? QChar('\r') : c));
}

// The point (5, 5) is in the widget's own coordinates, so for a scrolling view pass its viewport.
// The buttons argument is the state after the event: the left button is down in the press and no
// longer in the release.
void Click(QWidget* widget)
{
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

enum class Where { kStart, kEnd };

// Start and end of the selection are the same position, which leaves a bare cursor with nothing
// selected.
void MoveCursor(CTxtView& view, Where where)
{
    const int at = where == Where::kStart ? 0 : view.GetTextLength();
    view.SetSel(at, at);
}

// The end is exclusive: start 19 and end 21 select the two characters at 19 and 20. Equal values
// just place the cursor. The tests use byte offsets from std::string::find as positions, which
// holds because their texts are plain ASCII.
void Select(CTxtView& view, int start, int end)
{
    view.SetSel(start, end);
}

using BoxAnswerer = CBoxAnswerer;

// GoogleTest builds a new fixture object for each test, so every test has its own application
// object and an emptied folder. A test writes its files with Circuit, starts the program on them
// with Open, and then works through the frame.
class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               TestFolderName("ondrix_edit_");
        // A run that was broken off may have left the folder behind; remove_all does nothing if it
        // is not there.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // The application ends before its folder is removed, so the files it opened still exist
        // while it shuts down.
        app_.ExitInstance();
        fs::remove_all(dir_);
    }
    std::string Circuit(const std::string& name)
    {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to the program. Binary mode keeps each newline a single byte
        // on every platform.
        std::ofstream(path, std::ios::binary) << kCircuit;
        return path;
    }
    CMainFrameWindow& Open(const std::vector<std::string>& files)
    {
        // The files open in the order given, and the last one ends up as the top window. The
        // reference returned stays usable until TearDown ends the application.
        app_.InitInstance(files, -1);
        QApplication::processEvents();
        return *app_.Frame();
    }
    QString ActionText(CMainFrameWindow& frame, int id)
    {
        // The captions of Undo and Redo change with the history, so the states are refreshed
        // before the text is read. An isEnabled check right after this call sees the refreshed
        // state too.
        frame.UpdateCommandStates();
        return frame.CommandAction(id)->text();
    }

    fs::path dir_;
    COndrixApp app_;
};

} // namespace

TEST_F(EditCommandsTest, ARunOfTypingIsOneStepThatUndoAndRedoTakeBackAndForth)
{
    CMainFrameWindow& frame = Open({Circuit("rc.cir")});
    CTxtFrame* child = frame.TopTextFrame();
    ASSERT_NE(child, nullptr);
    CTxtView& view = child->View();
    // The caption holds the shortcut after a tab, as Qt menus show it. With no step to take, it
    // has neither a mnemonic nor a step name.
    EXPECT_EQ(ActionText(frame, kCmdUndo).toStdString(), "Can't Undo\tCtrl+Z");
    EXPECT_EQ(ActionText(frame, kCmdRedo).toStdString(), "Can't Redo\tCtrl+Y");
    EXPECT_FALSE(frame.CommandAction(kCmdUndo)->isEnabled());

    MoveCursor(view, Where::kEnd);
    Type(&view, "R2 OUT 0 10k\n");
    const std::string typed = std::string(kCircuit) + "R2 OUT 0 10k\n";
    ASSERT_EQ(view.GetTextCopy(), typed);
    EXPECT_EQ(child->Document().GetText(), typed);   // the document follows every change
    // Thirteen characters were typed, the Return among them, and they make one step.
    EXPECT_EQ(child->Document().undoList.Count(), 1);
    EXPECT_EQ(ActionText(frame, kCmdUndo).toStdString(), "&Undo Text change\tCtrl+Z");
    EXPECT_TRUE(frame.CommandAction(kCmdUndo)->isEnabled());

    // Erasing is a run of its own.
    Key(&view, Qt::Key_Backspace);
    Key(&view, Qt::Key_Backspace);
    // The first Backspace took the newline and the second the k, so "10k" and its line end became
    // "10".
    const std::string erased = std::string(kCircuit) + "R2 OUT 0 10";
    ASSERT_EQ(view.GetTextCopy(), erased);
    EXPECT_EQ(child->Document().undoList.Count(), 2);

    ASSERT_TRUE(frame.OnCommand(kCmdUndo));
    EXPECT_EQ(view.GetTextCopy(), typed);
    // The cursor goes back where the erasing began.
    EXPECT_EQ(view.CaretIndex(), static_cast<int>(typed.size()));
    // The second step back takes the whole typed line at once, not its last character.
    ASSERT_TRUE(frame.OnCommand(kCmdUndo));
    EXPECT_EQ(view.GetTextCopy(), kCircuit);
    EXPECT_EQ(child->Document().GetText(), kCircuit);
    EXPECT_FALSE(frame.CommandAction(kCmdUndo)->isEnabled());
    EXPECT_EQ(ActionText(frame, kCmdRedo).toStdString(), "&Redo Text change\tCtrl+Y");

    ASSERT_TRUE(frame.OnCommand(kCmdRedo));
    EXPECT_EQ(view.GetTextCopy(), typed);
    // Ctrl+Y and Ctrl+Z in the editor step through the same history; the Edit menu's Redo answers
    // Ctrl+Y on every desktop, beside the desktop's own Redo key.
    EXPECT_TRUE(frame.CommandAction(kCmdRedo)->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    // The list of standard Redo keys differs between platforms, so it is asked of Qt and not
    // written out here.
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo))
        EXPECT_TRUE(frame.CommandAction(kCmdRedo)->shortcuts().contains(key)) << key.toString().toStdString();
    // One of the two steps was redone above, so the erasing is still waiting: Ctrl+Y applies it
    // and Ctrl+Z takes it back. That leaves one step to redo for the check that follows.
    Key(&view, Qt::Key_Y, {}, Qt::ControlModifier);
    EXPECT_EQ(view.GetTextCopy(), erased);
    Key(&view, Qt::Key_Z, {}, Qt::ControlModifier);
    EXPECT_EQ(view.GetTextCopy(), typed);

    // A new edit after undoing drops the step that could be redone.
    MoveCursor(view, Where::kStart);
    Type(&view, "*");
    // The two steps are the typed R2 line and this star. The erasing, which was undone just
    // before, has left the list.
    EXPECT_EQ(child->Document().undoList.Count(), 2);
    EXPECT_EQ(ActionText(frame, kCmdRedo).toStdString(), "Can't Redo\tCtrl+Y");
    EXPECT_FALSE(frame.CommandAction(kCmdRedo)->isEnabled());
}

TEST_F(EditCommandsTest, TheAnalysisRunsTheTextThatUndoAndRedoLeave)
{
    const std::string path = (dir_ / "bad_line.cir").string();
    // The test works on a copy in its own folder, so the shared data file stays as it is whatever
    // the run writes.
    fs::copy_file(fs::path(ONDRIX_TEST_DATA) / "bad_line.cir", path);
    // The answerer has to exist before the runs: a modal message box with nobody to answer it
    // would hold up the test.
    BoxAnswerer answerer(kIdOk);
    CMainFrameWindow& frame = Open({path});
    CTxtView& view = frame.TopTextFrame()->View();
    // The resistor gets its value.
    const int lineEnd = static_cast<int>(view.GetTextCopy().find("R1 IN OUT")) + 9;
    // The 9 added above is the length of "R1 IN OUT", so the cursor stands right behind the last
    // node name.
    Select(view, lineEnd, lineEnd);
    // The leading space separates the value from the node name; without it the line would read
    // "OUT1k".
    Type(&view, " 1k");
    EXPECT_EQ(frame.RunTopAnalysis(0), kStatusOk) << frame.ErrorText().toStdString();

    // The run opened its analysis window; the user goes back to the circuit's.
    frame.MdiArea().setActiveSubWindow(frame.TopTextFrame());
    // The three typed characters are one run, so a single Undo removes the whole value and the
    // line is faulty again.
    ASSERT_TRUE(frame.OnCommand(kCmdUndo));
    EXPECT_NE(frame.RunTopAnalysis(0), kStatusOk);
    EXPECT_NE(frame.ErrorText().toStdString().find("Expecting '<value>'."), std::string::npos)
        << frame.ErrorText().toStdString();

    // The error window's messages were about the text before the step.
    ASSERT_TRUE(frame.OnCommand(kCmdRedo));
    // Redo itself has to empty the error text, as no new run has taken place yet.
    EXPECT_TRUE(frame.ErrorText().isEmpty()) << frame.ErrorText().toStdString();
    EXPECT_EQ(frame.RunTopAnalysis(0), kStatusOk) << frame.ErrorText().toStdString();
}

TEST_F(EditCommandsTest, UndoingAfterASaveMarksTheWindowChanged)
{
    const std::string path = Circuit("rc.cir");
    CMainFrameWindow& frame = Open({path});
    CTxtFrame* child = frame.TopTextFrame();
    CTxtView& view = child->View();
    MoveCursor(view, Where::kEnd);
    Type(&view, "* saved\n");
    ASSERT_EQ(child->Save(), 0);
    // The frame's own flag and Qt's window mark are checked as a pair here and after the Undo; the
    // two must agree.
    EXPECT_FALSE(child->IsChanged());
    EXPECT_FALSE(child->isWindowModified());

    // Saving does not cut the history. This step goes back past the save, so the window holds the
    // circuit without the comment line while the file still has it.
    ASSERT_TRUE(frame.OnCommand(kCmdUndo));
    EXPECT_TRUE(child->IsChanged());
    EXPECT_TRUE(child->isWindowModified());
    // The file keeps what was saved until the next save.
    EXPECT_EQ(SavedText(path), std::string(kCircuit) + "* saved\n");
    ASSERT_EQ(child->Save(), 0);
    // The save after the Undo writes the shorter text, so the comment line is gone from the file
    // as well.
    EXPECT_EQ(SavedText(path), kCircuit);
}

TEST_F(EditCommandsTest, CutCopyPasteAndClearWorkOnTheSelectionAndAreUndoneByName)
{
    CMainFrameWindow& frame = Open({Circuit("rc.cir")});
    CTxtFrame* child = frame.TopTextFrame();
    CTxtView& view = child->View();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is shared by the whole process and may hold text from an earlier test, which
    // would turn Paste on.
    clipboard->clear();
    frame.UpdateCommandStates();
    // Nothing selected: Cut, Copy and Clear are off; an empty clipboard leaves Paste off.
    for (int id : {kCmdCut, kCmdCopy, kCmdClear, kCmdPaste})
        EXPECT_FALSE(frame.CommandAction(id)->isEnabled()) << id;
    EXPECT_TRUE(frame.CommandAction(kCmdSelectAll)->isEnabled());
    // The picture commands of other windows stay off in a text window.
    for (int id : {kCmdPasteImage, kCmdCopySelectBoxBitmap, 17221, 17222, 17223})
        EXPECT_FALSE(frame.CommandAction(id)->isEnabled()) << id;

    // The title line takes 18 characters and its newline one more, so R1 starts at 19 and the
    // selection runs from 19 to 21.
    const int r1 = static_cast<int>(std::string(kCircuit).find("R1"));
    Select(view, r1, r1 + 2);
    frame.UpdateCommandStates();
    for (int id : {kCmdCut, kCmdCopy, kCmdClear})
        EXPECT_TRUE(frame.CommandAction(id)->isEnabled()) << id;
    ASSERT_TRUE(frame.OnCommand(kCmdCopy));
    EXPECT_EQ(clipboard->text().toStdString(), "R1");
    EXPECT_EQ(child->Document().undoList.Count(), 0);   // copying changes nothing

    ASSERT_TRUE(frame.OnCommand(kCmdCut));
    EXPECT_EQ(clipboard->text().toStdString(), "R1");
    std::string text = kCircuit;
    // The expected text loses the same two characters, so the resistor's line now begins with a
    // space.
    text.erase(r1, 2);
    EXPECT_EQ(view.GetTextCopy(), text);
    EXPECT_EQ(ActionText(frame, kCmdUndo).toStdString(), "&Undo Cut\tCtrl+Z");

    MoveCursor(view, Where::kEnd);
    ASSERT_TRUE(frame.OnCommand(kCmdPaste));
    EXPECT_EQ(view.GetTextCopy(), text + "R1");
    EXPECT_EQ(ActionText(frame, kCmdUndo).toStdString(), "&Undo Paste\tCtrl+Z");

    ASSERT_TRUE(frame.OnCommand(kCmdSelectAll));
    ASSERT_TRUE(frame.OnCommand(kCmdClear));
    EXPECT_EQ(view.GetTextCopy(), "");
    EXPECT_EQ(ActionText(frame, kCmdUndo).toStdString(), "&Undo Clear\tCtrl+Z");
    frame.UpdateCommandStates();
    EXPECT_FALSE(frame.CommandAction(kCmdSelectAll)->isEnabled());   // nothing left to select

    // Clear, Paste and Cut are taken back in that order. Copy and Select All made no step, so
    // three are enough to reach the starting text.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(frame.OnCommand(kCmdUndo)) << i;
    EXPECT_EQ(view.GetTextCopy(), kCircuit);
    EXPECT_EQ(child->Document().GetText(), kCircuit);
}

TEST_F(EditCommandsTest, TheVisiblePartOfTheWindowGoesToTheClipboardAsABitmap)
{
    CMainFrameWindow& frame = Open({Circuit("rc.cir")});
    CTxtView& view = frame.TopTextFrame()->View();
    // Emptied first, so that a picture found afterwards can only come from the command.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(frame.OnCommand(kCmdCopyWindowBitmap));
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    // The picture is measured in device pixels: a viewport of 400 by 300 at a ratio of 2 gives 800
    // by 600.
    EXPECT_EQ(image.size(), view.viewport()->size() * view.viewport()->devicePixelRatio());
    // The text is black on white: some pixels are dark.
    bool dark = false;
    // Both loops stop at the first pixel in the darker half of the grey scale from 0 to 255. An
    // empty white picture would have the right size but fail here.
    for (int y = 0; y < image.height() && !dark; ++y)
        for (int x = 0; x < image.width() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 128;
    EXPECT_TRUE(dark);
}

TEST_F(EditCommandsTest, TheWindowsDialogListsSortsActivatesSavesAndClosesWindows)
{
    const std::string b10 = Circuit("b10.cir");
    const std::string b2 = Circuit("b2.cir");
    const std::string a = Circuit("a.cir");
    CMainFrameWindow& frame = Open({b10, b2, a});
    ASSERT_EQ(frame.MdiArea().subWindowList().size(), 3);

    // The dialog is built but not run modally, so the test can call its methods in turn and look
    // at the windows in between.
    CWindowsDlg dialog(frame.MdiArea(), frame.WindowsDialogState(), &frame);
    QTreeWidget& list = dialog.List();
    ASSERT_EQ(list.topLevelItemCount(), 3);
    // From the top window down: the last one opened is on top.
    EXPECT_EQ(list.topLevelItem(0)->text(0).toStdString(), "a.cir");
    const std::string folder = QDir::toNativeSeparators(QString::fromStdString(dir_.string())).toStdString() + "/";
    EXPECT_EQ(list.topLevelItem(0)->text(1).toStdString(), folder);
    EXPECT_EQ(list.headerItem()->text(0).toStdString(), "Name");
    EXPECT_EQ(list.headerItem()->text(1).toStdString(), "Path");

    // Names compare in natural order: b2 before b10.
    dialog.SortBy(0);
    // A plain character comparison would put b10.cir before b2.cir, because '1' sorts below '2'.
    // Natural order compares the numbers 2 and 10.
    std::vector<std::string> names;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        names.push_back(list.topLevelItem(row)->text(0).toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"a.cir", "b2.cir", "b10.cir"}));

    auto* activate = dialog.findChild<QPushButton*>("activateButton");
    auto* save = dialog.findChild<QPushButton*>("saveButton");
    auto* close = dialog.findChild<QPushButton*>("closeWindowsButton");
    EXPECT_FALSE(activate->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(close->isEnabled());

    // The circuit whose analysis runs cannot be closed from here.
    list.topLevelItem(0)->setSelected(true);   // a.cir
    // The running circuit is state of the whole workspace, so the old value is kept and put back
    // below. Left in place, it would outlive the document it points to.
    CCTDoc* running = WorkspaceState().runningCircuit;
    WorkspaceState().runningCircuit = &dialog.RowCircuit(0)->CircuitDocument();
    // Setting the pointer does not change the selection, so the buttons are brought up to date by
    // hand.
    dialog.UpdateButtons();
    EXPECT_FALSE(close->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    WorkspaceState().runningCircuit = running;
    list.topLevelItem(0)->setSelected(false);

    list.topLevelItem(2)->setSelected(true);   // b10.cir
    EXPECT_TRUE(activate->isEnabled());
    dialog.Activate();
    ASSERT_NE(frame.MdiArea().activeSubWindow(), nullptr);
    EXPECT_EQ(dynamic_cast<CTxtFrame*>(frame.MdiArea().activeSubWindow())->DocumentName().toStdString(), "b10.cir");

    // Save writes the chosen documents.
    auto* b10Frame = dynamic_cast<CTxtFrame*>(dialog.RowCircuit(2));
    // Activating a window does not reorder the rows: row 2 is still b10.cir.
    ASSERT_NE(b10Frame, nullptr);
    CTxtView& view = b10Frame->View();
    MoveCursor(view, Where::kEnd);
    Type(&view, "* b10\n");
    // Row 2 stays selected, so two windows are chosen from here on, and Save and Close act on
    // both.
    list.topLevelItem(1)->setSelected(true);   // and b2.cir
    EXPECT_FALSE(activate->isEnabled());       // Activate takes one window
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(close->isEnabled());
    dialog.SaveSelected();
    EXPECT_EQ(SavedText(b10), std::string(kCircuit) + "* b10\n");
    EXPECT_FALSE(b10Frame->IsChanged());

    // Close Window(s) closes them; a changed one asks first.
    MoveCursor(view, Where::kEnd);
    Type(&view, "* again\n");
    // Created just before closing, with No as its answer, because the edit typed above makes
    // b10.cir a changed window.
    BoxAnswerer answerer(kIdNo);
    dialog.CloseSelected();
    QApplication::processEvents();
    // Two windows close but one question is asked: b2.cir has no changes to save.
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_NE(answerer.texts[0].find("Save changes in 'b10.cir'?"), std::string::npos) << answerer.texts[0];
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(0).toStdString(), "a.cir");
    EXPECT_EQ(SavedText(b10), std::string(kCircuit) + "* b10\n");   // No: not saved
}

TEST_F(EditCommandsTest, TheWindowsDialogKeepsTheFirstColumnsShareForTheSession)
{
    CMainFrameWindow& frame = Open({Circuit("rc.cir")});
    {
        CWindowsDlg dialog(frame.MdiArea(), frame.WindowsDialogState(), &frame);
        dialog.resize(600, 300);
        dialog.show();
        QApplication::processEvents();
        const int width = dialog.List().viewport()->width();
        EXPECT_NEAR(dialog.ColumnRatio(), 1.0 / 3.0, 1e-12);
        // The share is cut down to whole pixels and the second column takes the rest less 2. A
        // list 598 wide gives 199 and 397.
        EXPECT_EQ(dialog.List().columnWidth(0), static_cast<int>(width / 3.0));
        EXPECT_EQ(dialog.List().columnWidth(1), width - static_cast<int>(width / 3.0) - 2);

        // A drag of the divider sets the share.
        dialog.List().header()->resizeSection(0, width / 2);
        // The expected share uses the same whole-number half as the drag: for a width of 597 that
        // is 298 / 597, slightly under 0.5.
        EXPECT_NEAR(dialog.ColumnRatio(), static_cast<double>(width / 2) / width, 1e-12);
        // Never below 2 % or above 98 %.
        dialog.SetColumnRatio(0.001);
        EXPECT_DOUBLE_EQ(dialog.ColumnRatio(), 0.02);
        dialog.SetColumnRatio(3.0);
        EXPECT_DOUBLE_EQ(dialog.ColumnRatio(), 0.98);
        // This is the value the second dialog must start with. The first one is destroyed at the
        // end of this block, so the share has to survive in the state the frame hands to both.
        dialog.SetColumnRatio(0.5);
    }
    // The next dialog of the session takes the share, also after a resize.
    CWindowsDlg again(frame.MdiArea(), frame.WindowsDialogState(), &frame);
    // The width differs from the 600 of the first dialog, so a remembered pixel width would not
    // pass.
    again.resize(800, 300);
    again.show();
    QApplication::processEvents();
    const int width = again.List().viewport()->width();
    EXPECT_DOUBLE_EQ(again.ColumnRatio(), 0.5);
    EXPECT_EQ(again.List().columnWidth(0), width / 2);
}

TEST_F(EditCommandsTest, TheWindowsCommandOpensTheDialogOverTheOpenWindows)
{
    CMainFrameWindow& frame = Open({Circuit("one.cir"), Circuit("two.cir")});
    EXPECT_TRUE(frame.CommandAction(kCmdWindowsDialog)->isEnabled());
    int rows = -1;
    CTxtFrame* chosen = nullptr;
    // The command blocks while its dialog is open, so the answer is queued beforehand and runs
    // inside the dialog's own event loop. The locals captured by reference stay alive, since
    // OnCommand returns before the test ends.
    QTimer::singleShot(0, &frame, [&rows, &chosen] {
        auto* dialog = qobject_cast<CWindowsDlg*>(QApplication::activeModalWidget());
        // If the dialog is not the active modal window, rows keeps its -1 and the check after the
        // command fails.
        if (!dialog)
            return;
        QTreeWidget& list = dialog->List();
        rows = list.topLevelItemCount();
        // A double click on the lower window brings it to the front and ends the dialog.
        list.topLevelItem(1)->setSelected(true);
        // The window is looked up before the double click, while the dialog still has its rows.
        // Row 1 is one.cir, because two.cir was opened last and is on top.
        chosen = dynamic_cast<CTxtFrame*>(dialog->RowCircuit(1));
        // The signal is emitted directly, so the test does not depend on where the row is drawn.
        Q_EMIT list.itemDoubleClicked(list.topLevelItem(1), 0);
        // If the double click left the dialog open, it is rejected here so that the command
        // returns.
        if (dialog->isVisible())
            dialog->reject();
    });
    ASSERT_TRUE(frame.OnCommand(kCmdWindowsDialog));
    EXPECT_EQ(rows, 2);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->DocumentName().toStdString(), "one.cir");
    EXPECT_EQ(frame.MdiArea().activeSubWindow(), chosen);
}

TEST_F(EditCommandsTest, ModesOfTextWindowsToggleAndEscReturnsToSelect)
{
    CMainFrameWindow& frame = Open({Circuit("rc.cir")});
    CTxtFrame* child = frame.TopTextFrame();
    auto* prompt = frame.statusBar()->findChild<QLabel*>("promptPane");
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.CommandAction(kModeSelect)->isChecked());
    EXPECT_EQ(prompt->text().toStdString(), "Select Mode");
    for (int id : {kModeSelect, kModeInfo, kModeHelp, kCmdToggleMode})
        EXPECT_TRUE(frame.CommandAction(id)->isEnabled()) << id;

    // No other mode yet: Toggle Mode stays in Select.
    ASSERT_TRUE(frame.OnCommand(kCmdToggleMode));
    // The mode is read from the document, while the checks around it read the menu marks and the
    // status bar; all of them have to follow a change.
    EXPECT_EQ(child->Document().mode, kModeSelect);
    ASSERT_TRUE(frame.OnCommand(kModeInfo));
    EXPECT_TRUE(frame.CommandAction(kModeInfo)->isChecked());
    EXPECT_FALSE(frame.CommandAction(kModeSelect)->isChecked());
    EXPECT_EQ(prompt->text().toStdString(), "Info Mode");
    // Info Mode of a text window acts on a double click on a line: a click is told so.
    Click(child->View().viewport());
    EXPECT_NE(frame.StatusText().toStdString().find("Info Mode of text windows acts on a double click on a line"),
              std::string::npos)
        << frame.StatusText().toStdString();

    // Toggle Mode swaps Select with the last other mode used: from Info to Select here, then back
    // to Info.
    ASSERT_TRUE(frame.OnCommand(kCmdToggleMode));
    EXPECT_EQ(child->Document().mode, kModeSelect);
    ASSERT_TRUE(frame.OnCommand(kCmdToggleMode));
    EXPECT_EQ(child->Document().mode, kModeInfo);
    // Esc goes to the view, the widget that takes the typing, so this also shows that the key is
    // not inserted as text.
    Key(&child->View(), Qt::Key_Escape);
    EXPECT_EQ(child->Document().mode, kModeSelect);
    EXPECT_EQ(prompt->text().toStdString(), "Select Mode");
    EXPECT_EQ(child->View().GetTextCopy(), kCircuit);   // Esc types nothing
}
