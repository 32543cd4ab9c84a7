// The text editor control driven by key and mouse events: typing, selection with Shift and the
// mouse, undo and redo of a typing run through the document, the painted syntax colours of a
// sample circuit, scrolling, and the byte-identical round trip of a file opened and saved unedited.
#include "app/clipboard_list.h"
#include "gui/txt_edit_wnd.h"
#include "support/undo_record.h"
#include "text/txt_doc.h"
#include "../common/test_folder.h"
#include "mouse_steps.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace text_editor_control_test {

// A control on a text document of its own, shown at a known size.
class EditorFixture : public ::testing::Test {
protected:
    // Gives document and control the same text and runs the waiting events, so that the size, the
    // show and the focus are in place before a test reads rows, columns or points. A test may call
    // it again to start on another text, as the typing test does with three.
    void Open(const std::string& text)
    {
        document.SetText(text);
        editor.Attach(&document);
        editor.SetText(text);
        editor.resize(640, 400);
        editor.show();
        editor.setFocus();
        QApplication::processEvents();
    }
    // Takes the control off the document while both members still exist. Tests that make a control
    // of their own call Attach(nullptr) themselves.
    void TearDown() override { editor.Attach(nullptr); }

    // The viewport point in the middle of the cell boundary before a character index.
    QPoint PointOf(int index) { return editor.CharToPoint(index) + QPoint(1, editor.LineHeight() / 2); }
    // Leaves the button down, so a Release has to follow. Mouse events go to the viewport, since a
    // Qt scroll area takes them there, while keys go to the control itself.
    void Press(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(editor.viewport(), Qt::LeftButton, modifiers, PointOf(index));
    }
    // A move with the button held, sent to the viewport (the screen's cursor stays where it is).
    void DragTo(int index)
    {
        const QPointF at(PointOf(index));
        // In a Qt move event the button that caused it is NoButton and the held one stands in the
        // buttons set; without LeftButton there the move would not look like a drag.
        QMouseEvent move(QEvent::MouseMove, at, editor.viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(editor.viewport(), &move);
    }
    // The point is worked out at the time of the release, so after a scroll the index is looked up
    // in the view as it then stands.
    void Release(int index) { QTest::mouseRelease(editor.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(index)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&editor, key, modifiers); }
    int Find(const std::string& text) { return editor.FindString(text); }

    // Declared before the editor and therefore destroyed after it, as members go in reverse order.
    CTxtDoc document;
    CTxtEditWnd editor;
};

// Tests address these lines by their number from 0: 1 is R1, 4 the line inside .IF 0, 7 the
// protected "QQ MM WW", 9 the C1 after the block. A line put in or taken out shifts the
// expectations of the protection and painting tests.
const char kSample[] =
    "* RC sample\r\n"
    "R1 IN OUT 1k ; the load\r\n"
    ".TRAN 1n 1u\r\n"
    ".IF 0\r\n"
    "R2 OUT 0 2k\r\n"
    ".ENDIF\r\n"
    "$ENCRYPTED_START\r\n"
    "QQ MM WW\r\n"
    "$ENCRYPTED_END\r\n"
    "C1 OUT 0 1u\r\n"
    ".END\r\n";

// ---- typing ----

TEST_F(EditorFixture, TypedCharactersGoInAtTheCaretAndEnterEndsTheLineAsThePageDoes)
{
    Open("R1 1 2 1k\r\n");
    // End stops before the CR, at index 9, so the typed characters land inside the line and the
    // line end stays behind them.
    Key(Qt::Key_End);
    QTest::keyClicks(&editor, " ; x");
    EXPECT_EQ(editor.GetTextCopy(), "R1 1 2 1k ; x\r\n");
    Key(Qt::Key_Return);
    QTest::keyClicks(&editor, "C1");
    EXPECT_EQ(editor.GetTextCopy(), "R1 1 2 1k ; x\r\nC1\r\n");
    EXPECT_EQ(editor.GetCaretLine(), 1);
    // A text with LF line ends gets LF.
    Open("a\nb");
    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    EXPECT_EQ(editor.GetTextCopy(), "a\n\nb");
    // Backspace at a line start joins the lines; Delete at a CR takes its LF too.
    Open("ab\r\ncd\r\n");
    editor.SetSel(4, 4);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(editor.GetTextCopy(), "abcd\r\n");
    editor.SetSel(4, 4);
    Key(Qt::Key_Delete);
    EXPECT_EQ(editor.GetTextCopy(), "abcd");
    // A final line end counts as starting one more, empty line; with it gone the text is a single
    // line.
    EXPECT_EQ(editor.GetLineCount(), 1);
    // Tab is a character of the text, not a focus move.
    Key(Qt::Key_Tab);
    EXPECT_EQ(editor.GetTextCopy(), "abcd\t");
    // An edit marks the control and its document alike.
    EXPECT_TRUE(editor.IsChanged());
    EXPECT_TRUE(document.changed);
    // Characters are single bytes: a Latin-1 letter goes in as its byte, one beyond Latin-1 is
    // refused.
    for (const char16_t c : {u'\u00e9', u'\u20ac'}) {
        // The key code is 0, so the event's text alone tells what was typed. U+00E9 fits one byte
        // and goes in as E9; U+20AC does not fit, and the one comparison after the loop shows both
        // outcomes.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(&editor, &press);
    }
    EXPECT_EQ(editor.GetTextCopy(), "abcd\t\xE9");
}

// Protection belongs to a line and read-only to the whole control, so each is tried where the
// other cannot be the reason for the refusal.
TEST_F(EditorFixture, ReadOnlyAndProtectedLinesRefuseTypingAndRecordNothing)
{
    Open(kSample);
    // Counted after Open, so whatever loading the text leaves in the list does not disturb the
    // comparison.
    const int undoRecords = document.undoList.Count();
    const int protectedLine = editor.LineIndex(7);
    editor.SetSel(protectedLine, protectedLine);
    QTest::keyClicks(&editor, "xy");
    Key(Qt::Key_Delete);
    EXPECT_EQ(editor.GetTextCopy(), kSample);
    EXPECT_EQ(document.undoList.Count(), undoRecords);
    editor.SetReadOnly(true);
    // Index 0 lies in the plain comment line, which would take typing if the control were not
    // read-only.
    editor.SetSel(0, 0);
    QTest::keyClicks(&editor, "z");
    EXPECT_EQ(editor.GetTextCopy(), kSample);
}

// ---- selection ----

TEST_F(EditorFixture, ShiftKeysSelectFromTheAnchor)
{
    Open("R1 IN OUT 1k\r\nC1 OUT 0 1u\r\n");
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(editor.GetSelText(), "R1");
    // A word step runs on to the start of the next word, so the blank after "R1" is selected too.
    Key(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(editor.GetSelText(), "R1 ");
    // The caret stands in column 3 and keeps it on the next line, which takes in "C1 " after the
    // line end.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(editor.GetSelText(), "R1 IN OUT 1k\r\nC1 ");
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(editor.GetSelText(), "R1 IN OUT 1k\r\nC1 OUT 0 1u");
    // Without Shift the selection collapses at the caret.
    Key(Qt::Key_Left);
    EXPECT_FALSE(editor.HasSelection());
    int start = 0, end = 0;
    editor.GetSel(&start, &end);
    EXPECT_EQ(start, Find("1u") + 1);
    // Select All: caret at the start, anchor at the end.
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretIndex(), 0);
    editor.GetSel(&start, &end);
    EXPECT_EQ(end, editor.GetTextLength());
}

TEST_F(EditorFixture, PageKeysMoveTheViewAPageAndTheCaretKeepsItsRow)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "L" + std::to_string(i) + "\r\n";
    Open(text);
    const int rows = editor.VisibleRows();
    // Column 1 exists on all the lines, the shortest being "L0", so the page move cannot be bent
    // by a line too short for the caret.
    editor.SetSel(editor.LineIndex(2) + 1, editor.LineIndex(2) + 1);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(editor.GetFirstVisibleLine(), rows);
    // The caret was on row 2 of the view. With the view starting at line "rows" it stands on line
    // rows + 2, which is row 2 again.
    EXPECT_EQ(editor.CaretIndex(), editor.LineIndex(rows + 2) + 1);
    EXPECT_FALSE(editor.HasSelection());
    Key(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(editor.GetFirstVisibleLine(), 0);
    EXPECT_EQ(editor.GetSelText(), editor.GetTextRange(editor.LineIndex(2) + 1, editor.LineIndex(rows + 2) + 1));
}

TEST_F(EditorFixture, WordAndParagraphMoves)
{
    Open("R1 IN OUT\r\nC1 OUT 0\r\n\r\nV1 IN 0 AC 1");
    // Ctrl+Right in the last word of a line stops at the line end.
    editor.SetSel(Find("OUT"), Find("OUT"));
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretIndex(), editor.Text().LineContentEnd(0));
    // Ctrl+Down to the start of the next empty line, then to the text end; Ctrl+Up back to 0.
    editor.SetSel(0, 0);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretIndex(), editor.LineIndex(2));
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretIndex(), editor.GetTextLength());
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretIndex(), editor.LineIndex(2));
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretIndex(), 0);
    // Up and Down keep the column.
    editor.SetSel(Find("IN") + 1, Find("IN") + 1);
    Key(Qt::Key_Down);
    EXPECT_EQ(editor.CaretIndex(), editor.LineIndex(1) + 4);
    Key(Qt::Key_Down);
    EXPECT_EQ(editor.CaretIndex(), editor.LineIndex(2));
    Key(Qt::Key_Down);
    EXPECT_EQ(editor.CaretIndex(), editor.LineIndex(3) + 4);
}

TEST_F(EditorFixture, MouseDragSelectsAndShiftClickExtends)
{
    Open("R1 IN OUT 1k\r\nC1 OUT 0 1u\r\n");
    const int in = Find("IN");
    const int c1 = Find("C1 ") + 2;
    Press(in);
    DragTo(c1);
    Release(c1);
    EXPECT_EQ(editor.GetSelText(), "IN OUT 1k\r\nC1");
    // A click elsewhere collapses; Shift+click extends from there.
    Press(0);
    Release(0);
    EXPECT_FALSE(editor.HasSelection());
    // The anchor is the 0 left by the click before, and the selection ends in front of the "O" at
    // 6, giving "R1 IN ".
    Press(Find("OUT"), Qt::ShiftModifier);
    Release(Find("OUT"));
    EXPECT_EQ(editor.GetSelText(), "R1 IN ");
}

// Parentheses bound a word and a dot does not, so a device inside a subcircuit is picked with its
// path: "X1.R2" comes back from a double click on "R2".
TEST_F(EditorFixture, DoubleClickSelectsTheWordOfWordCharacters)
{
    Open(".PRINT TRAN V(OUT) I(X1.R2)\r\n");
    DoubleClickAndRelease(editor.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(Find("OUT") + 1));
    EXPECT_EQ(editor.GetSelText(), "OUT");
    DoubleClickAndRelease(editor.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(Find("R2")));
    EXPECT_EQ(editor.GetSelText(), "X1.R2");
}

TEST_F(EditorFixture, GoToTheMatchingBrace)
{
    Open("f(a(b)c) (x\r\n");
    // The braces stand at 1, 3, 5, 7 and 9. From 1 the inner pair 3 and 5 has to be counted over
    // to reach 7, and from 7 back to 1; the one at 9 has no partner.
    editor.SetSel(1, 1);
    Key(Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretIndex(), 7);
    Key(Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretIndex(), 1);
    // An unmatched brace moves nothing.
    editor.SetSel(9, 9);
    Key(Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretIndex(), 9);
}

// ---- undo and redo ----

TEST_F(EditorFixture, ATypingRunIsOneStepOfTheDocument)
{
    Open("R1 1 2 1k\r\n");
    Key(Qt::Key_End);
    // Three key strokes, but one record: consecutive characters join the run until the caret is
    // moved elsewhere.
    QTest::keyClicks(&editor, "abc");
    ASSERT_NE(document.UndoRecord(), nullptr);
    EXPECT_EQ(document.UndoRecord()->kind, kUndoTyping);
    EXPECT_STREQ(document.UndoRecord()->Name(), "Text change");
    // A click elsewhere and typing again: a second step.
    Press(0);
    Release(0);
    QTest::keyClicks(&editor, "X");
    EXPECT_EQ(editor.GetTextCopy(), "XR1 1 2 1kabc\r\n");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "R1 1 2 1kabc\r\n");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "R1 1 2 1k\r\n");
    // Undo puts the caret where the run began, at 9, and the redo below puts it behind the three
    // characters given back, at 12.
    EXPECT_EQ(editor.CaretIndex(), 9);
    // The text set by Open is no step, so undo cannot empty the page.
    EXPECT_FALSE(editor.CanUndo());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "R1 1 2 1kabc\r\n");
    EXPECT_EQ(editor.CaretIndex(), 12);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "XR1 1 2 1kabc\r\n");
    EXPECT_FALSE(editor.CanRedo());
}

TEST_F(EditorFixture, EnterJoinsTheTypingRunAndEachBackspaceIsAStep)
{
    Open("R1 1 2 1k\r\n");
    Key(Qt::Key_End);
    QTest::keyClicks(&editor, "abc");
    // Enter and the next line are typed in the same run.
    Key(Qt::Key_Return);
    QTest::keyClicks(&editor, "C1");
    // The three strokes take away the "1", the "C" and then the line end as one unit, back to the
    // text before Enter.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    ASSERT_EQ(editor.GetTextCopy(), "R1 1 2 1kabc\r\n");
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Z, Qt::ControlModifier);   // each Backspace was a step of its own
    EXPECT_EQ(editor.GetTextCopy(), "R1 1 2 1kabc\r\nC1\r\n");
    // One undo removes "abc", the Enter and "C1" together, since they were typed as one run.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "R1 1 2 1k\r\n");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "R1 1 2 1kabc\r\nC1\r\n");
    // Index 12 is the CR behind "1kabc". The three Deletes remove that line end, the "C" and the
    // "1", with the caret staying at 12.
    editor.SetSel(12, 12);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Delete);
    ASSERT_EQ(editor.GetTextCopy(), "R1 1 2 1kabc\r\n");
    // Deletes at one place (a line end among them) are one step.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "R1 1 2 1kabc\r\nC1\r\n");
}

TEST_F(EditorFixture, StepsOfDeletionsEnterAndReplacedSelections)
{
    Open("abcdef\r\n");
    // Each Backspace is a step of its own; three Deletes at one place are one step.
    editor.SetSel(6, 6);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    editor.SetSel(0, 0);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Delete);
    EXPECT_EQ(editor.GetTextCopy(), "d\r\n");
    // Five strokes gave three steps: the first undo returns "abc" at once, the next two return the
    // "e" and the "f" one by one.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "abcd\r\n");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "abcde\r\n");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "abcdef\r\n");
    // Undoing Enter removes its CR and LF together.
    editor.SetSel(3, 3);
    Key(Qt::Key_Return);
    EXPECT_EQ(editor.GetTextCopy(), "abc\r\ndef\r\n");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "abcdef\r\n");
    // A selection replaced by a paste is one step, and so is one replaced by typing.
    QGuiApplication::clipboard()->setText("XY\nZ");
    editor.SetSel(1, 4);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "aXY\r\nZef\r\n");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "abcdef\r\n");
    editor.SetSel(1, 4);
    // Removing "bcd" and typing both characters count as one step, so the undo below never shows
    // the text with a gap where the selection was.
    QTest::keyClicks(&editor, "12");
    EXPECT_EQ(editor.GetTextCopy(), "a12ef\r\n");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "abcdef\r\n");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "a12ef\r\n");
}

TEST_F(EditorFixture, CutWithoutASelectionTakesTheCaretLine)
{
    Open("one\r\ntwo\r\nthree");
    // Index 6 is the "w", in the middle of "two": the caret may stand anywhere in the line. The
    // line goes with its line end, so no empty line stays behind.
    editor.SetSel(6, 6);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "one\r\nthree");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "two\r\n");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "one\r\ntwo\r\nthree");
}

TEST_F(EditorFixture, AReplacementOfManyRangesIsOneStep)
{
    Open("R1 OUT 0 1k\r\nC1 OUT 0 1u\r\nV1 IN OUT 1\r\n");
    std::vector<std::pair<int, int>> ranges;
    // Just collects places; the text is not changed in the loop, so the offsets stay valid. The
    // search goes on 3 characters further, behind the match, and yields 3, 16 and 32 as starts.
    for (size_t at = editor.GetTextCopy().find("OUT"); at != std::string::npos;
         at = editor.GetTextCopy().find("OUT", at + 3))
        ranges.emplace_back(static_cast<int>(at), static_cast<int>(at) + 3);
    ASSERT_EQ(ranges.size(), 3u);
    const int records = document.undoList.Count();
    // The ranges are offsets of the text before the change. As "N2" is one character shorter than
    // "OUT", the last match moves from 32 to 30, and the caret ends behind it at 32.
    editor.ReplaceRanges(ranges, "N2");
    EXPECT_EQ(editor.GetTextCopy(), "R1 N2 0 1k\r\nC1 N2 0 1u\r\nV1 IN N2 1\r\n");
    EXPECT_EQ(editor.CaretIndex(), editor.FindString("N2 1\r\n") + 2);
    EXPECT_EQ(document.undoList.Count(), records + 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "R1 OUT 0 1k\r\nC1 OUT 0 1u\r\nV1 IN OUT 1\r\n");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "R1 N2 0 1k\r\nC1 N2 0 1u\r\nV1 IN N2 1\r\n");
}

TEST_F(EditorFixture, CaseChangesAreStepsOfTheirOwnNames)
{
    Open("r1 in out 1k\r\n.tran 1n 1u\r\n");
    // The blank before "1k" is at 9, so "r1 in out" is selected and the "1k" stays as it is.
    editor.SetSel(0, editor.FindString(" 1k"));
    Key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "R1 IN OUT 1k\r\n.tran 1n 1u\r\n");
    ASSERT_NE(document.UndoRecord(), nullptr);
    EXPECT_STREQ(document.UndoRecord()->Name(), "Upper case");
    EXPECT_EQ(editor.GetSelText(), "R1 IN OUT");   // the selection stays
    editor.SetSel(0, 2);
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "r1 IN OUT 1k\r\n.tran 1n 1u\r\n");
    EXPECT_STREQ(document.UndoRecord()->Name(), "Lower case");
    // Two case changes need two undos; they do not join as typed characters do.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "R1 IN OUT 1k\r\n.tran 1n 1u\r\n");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "r1 in out 1k\r\n.tran 1n 1u\r\n");
    // Ctrl+D cuts to the end of the line, whose line end stays.
    editor.SetSel(3, 3);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(editor.GetTextCopy(), "r1 \r\n.tran 1n 1u\r\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "in out 1k");
}

TEST_F(EditorFixture, TheContextMenuOffersWhatTheStateAllows)
{
    Open("R1 IN OUT 1k\r\n");
    QGuiApplication::clipboard()->setText("x");
    auto menuTexts = [&] {
        // A context menu asked for by keyboard, sent straight to the viewport. The menu has to be
        // open and not blocking when sendEvent returns, or the lines below would never run.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), editor.viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(editor.viewport(), &event);
        std::vector<std::pair<std::string, bool>> items;
        QMenu* menu = editor.findChild<QMenu*>();
        if (!menu)
            return items;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                items.emplace_back(action->text().section('\t', 0, 0).toStdString(), action->isEnabled());
        // The menu is a child of the editor, and the next call looks for the first such child.
        // Were this one left, the old items would be read again.
        menu->close();
        delete menu;
        return items;
    };
    using Items = std::vector<std::pair<std::string, bool>>;
    // The clipboard list is empty: nothing to paste from it.
    EmptyClipboardList();
    std::filesystem::remove(ClipboardListPath());
    EXPECT_EQ(menuTexts(), (Items{{"Can't Undo", false}, {"Can't Redo", false}, {"Cu&t", false}, {"&Copy", false},
                                  {"Copy to Clipboard List...", false}, {"&Paste", true},
                                  {"Paste From Clipboard List", false}, {"Cle&ar", false}, {"Select &All", true}}));
    QTest::keyClicks(&editor, "ab");
    // Selects the "b" just typed, which is what turns on Cut, Copy and Clear.
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(menuTexts(), (Items{{"&Undo Text change", true}, {"Can't Redo", false}, {"Cu&t", true},
                                  {"&Copy", true}, {"Copy to Clipboard List...", true}, {"&Paste", true},
                                  {"Paste From Clipboard List", false}, {"Cle&ar", true}, {"Select &All", true}}));
    // Undo keeps the name of its step but is disabled, while the copying items stay enabled:
    // read-only bars changes, not reading.
    editor.SetReadOnly(true);
    EXPECT_EQ(menuTexts(), (Items{{"&Undo Text change", false}, {"Can't Redo", false}, {"Cu&t", false},
                                  {"&Copy", true}, {"Copy to Clipboard List...", true}, {"&Paste", false},
                                  {"Paste From Clipboard List", false}, {"Cle&ar", false}, {"Select &All", true}}));
    EmptyClipboardList();
}

TEST_F(EditorFixture, TheViewFollowsTheCaretSidewaysAndADragOutsideScrolls)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "* line " + std::to_string(i) + " " + std::string(200, 'x') + "\r\n";
    Open(text);
    const int columns = editor.VisibleColumns();
    // The caret within 5 columns of the right edge scrolls by its column − visible columns + 10.
    editor.SetSel(columns - 5, columns - 5);
    EXPECT_EQ(editor.GetFirstVisibleColumn(), 5);
    Key(Qt::Key_Home);
    EXPECT_EQ(editor.GetFirstVisibleColumn(), 0);
    Key(Qt::Key_End);
    EXPECT_EQ(editor.GetFirstVisibleColumn(), editor.Text().LineLength(0) - columns + 10);
    Key(Qt::Key_Home, Qt::ControlModifier);
    // A drag below the text scrolls one line at each move (and each tick of the drag timer).
    Press(0);
    const QPointF below(20, editor.viewport()->height() + 5);
    QMouseEvent move(QEvent::MouseMove, below, editor.viewport()->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    // sendEvent runs the handler directly, so no tick of the drag timer comes between the two
    // moves and the counts 1 and 2 are exact.
    QApplication::sendEvent(editor.viewport(), &move);
    EXPECT_EQ(editor.GetFirstVisibleLine(), 1);
    QApplication::sendEvent(editor.viewport(), &move);
    EXPECT_EQ(editor.GetFirstVisibleLine(), 2);
    // The scrolling has moved the caret, so the button is let go at its present place instead of
    // at the index of the press.
    Release(editor.CaretIndex());
    EXPECT_GT(editor.GetCaretLine(), editor.VisibleRows() - 1);
    EXPECT_TRUE(editor.HasSelection());
    // The wheel moves one line per notch.
    QWheelEvent wheel(QPointF(20, 20), editor.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.viewport(), &wheel);
    EXPECT_EQ(editor.GetFirstVisibleLine(), 4);
}

// Qt offers a key to the focused widget before it looks for a shortcut. The window's actions on
// Ctrl+Z and Delete must therefore stay silent while the editor uses these keys.
TEST_F(EditorFixture, TheEditorsKeysComeBeforeTheShortcutsOfItsWindow)
{
    QWidget window;
    int triggered = 0;
    auto* undo = new QAction(&window);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto* clear = new QAction(&window);
    clear->setShortcut(QKeySequence(Qt::Key_Delete));
    auto* other = new QAction(&window);
    other->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    for (QAction* action : {undo, clear, other}) {
        window.addAction(action);
        QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
    }
    CTxtEditWnd inner(&window);
    // This document is declared after the control and so is destroyed before it; the
    // Attach(nullptr) at the end keeps the control from holding a document that is gone.
    CTxtDoc own;
    own.SetText("abc");
    inner.Attach(&own);
    window.resize(400, 300);
    inner.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    inner.setFocus();
    // Qt matches window shortcuts for the active window, so without this wait a count of 0 would
    // prove nothing and the Ctrl+K step could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&inner, Qt::Key_End);
    QTest::keyClicks(&inner, "d");
    QTest::keyClick(&inner, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(inner.GetTextCopy(), "abc");
    QTest::keyClick(&inner, Qt::Key_Home);
    QTest::keyClick(&inner, Qt::Key_Delete);
    EXPECT_EQ(inner.GetTextCopy(), "bc");
    EXPECT_EQ(triggered, 0);
    // A key the editor has no use for goes to the window.
    QTest::keyClick(&inner, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
    inner.Attach(nullptr);
}

// ---- painting ----

int Distance(const QColor& a, const QColor& b)
{
    // The sum over the three channels, from 0 for equal colours to 765 between black and white.
    // The tolerances below are in this unit.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Whether a cell of the image holds a pixel near the colour.
bool CellHas(const QImage& image, const QRect& cell, const QColor& color, int tolerance = 60)
{
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (Distance(image.pixelColor(x, y), color) <= tolerance)
                return true;
    return false;
}

// The colour of a cell's ink: its pixel farthest from the background (a glyph's solid stem).
QColor InkOf(const QImage& image, const QRect& cell, const QColor& background)
{
    // Starting from the background means that a blank cell returns the background. Smoothed edges
    // of a glyph are mixtures lying nearer to it, so the full stroke wins.
    QColor ink = background;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (Distance(image.pixelColor(x, y), background) > Distance(ink, background))
                ink = image.pixelColor(x, y);
    return ink;
}

// The settings keep red in the lowest byte and blue in the third: 0x0000FF is red and 0xFF0000
// blue, the reverse of the usual web notation.
QColor Page(uint32_t value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

TEST_F(EditorFixture, PaintsTheSyntaxColoursOfASampleCircuit)
{
    Open(kSample);
    const TextPageSettings& colors = editor.PageSettings();
    const QImage image = editor.RenderImage();
    // Line and column count from 0 in an unscrolled view, behind the margin. This needs a font in
    // which all characters are of one width.
    auto cell = [&](int line, int column) {
        return QRect(editor.MarginWidth() + column * editor.CharWidth(), line * editor.LineHeight(), editor.CharWidth(),
                     editor.LineHeight());
    };
    struct Expect {
        int line, column;
        uint32_t color;
        const char* what;
    };
    const Expect expects[] = {
        {0, 2, colors.commentColor, "the R of a comment line"},
        {1, 0, colors.textColor, "an element letter"},
        {1, 16, colors.commentColor, "an inline comment"},
        {2, 2, colors.keywordColor, "the R of .TRAN"},
        {2, 6, colors.textColor, "the arguments of .TRAN"},
        {4, 0, colors.disabledColor, "a line of a block that is off"},
        {6, 1, colors.encryptedColor, "the opening line of a protected block"},
        {7, 0, colors.encryptedColor, "a protected line"},
        {9, 0, colors.textColor, "a line after the block"},
    };
    const QColor background = Page(colors.backgroundColor);
    for (const Expect& e : expects) {
        const QColor ink = InkOf(image, cell(e.line, e.column), background);
        EXPECT_LE(Distance(ink, Page(e.color)), 60) << e.what << ": " << ink.name().toStdString();
    }
    // Line numbers in the margin, the background elsewhere.
    EXPECT_TRUE(CellHas(image, QRect(0, 0, editor.MarginWidth() - editor.CharWidth(), editor.LineHeight()),
                        Page(colors.disabledColor), 40));
    EXPECT_EQ(image.pixelColor(editor.MarginWidth() + 30 * editor.CharWidth(), 2), Page(colors.backgroundColor));

    // The line of a run's error paints in the error colour.
    editor.SetErrorLine(1);
    const QImage error = editor.RenderImage();
    EXPECT_LE(Distance(InkOf(error, cell(1, 0), background), Page(colors.errorColor)), 60);
    EXPECT_LE(Distance(InkOf(error, cell(1, 16), background), Page(colors.errorColor)), 60);

    // A search hit's cells get the search colour behind them; a selection inverts its cells.
    editor.SetErrorLine(-1);
    editor.SetSearchWord("out", false, true);
    editor.SetSel(0, 1);
    const QImage marked = editor.RenderImage();
    const QRect hit = cell(1, 6);
    // The upper right corner pixel is read, where the letter leaves the cell's background to be
    // seen; its middle could give ink.
    EXPECT_EQ(marked.pixelColor(hit.right(), hit.top()), Page(colors.searchColor));
    EXPECT_NE(marked.pixelColor(cell(1, 3).right(), cell(1, 3).top()), Page(colors.searchColor));
    const QRect selected = cell(0, 0);
    // Inverting sets the unused top byte as well, and the mask clears it: a white page, 0xFFFFFF,
    // gives a black selection, 0x000000.
    EXPECT_EQ(marked.pixelColor(selected.right(), selected.top()), Page(~colors.backgroundColor & 0xFFFFFF));
}

// ---- scrolling ----

TEST_F(EditorFixture, ScrollBarsOfALongTextAndCtrlEnd)
{
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += "R" + std::to_string(i) + " 1 0 1k\r\n";
    Open(text);
    // 40000 lines written and one empty line after the last line end.
    EXPECT_EQ(editor.GetLineCount(), 40001);
    EXPECT_EQ(editor.VerticalScale(), 2);
    EXPECT_EQ(editor.verticalScrollBar()->maximum(), 20000);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(editor.CaretIndex(), editor.GetTextLength());
    EXPECT_EQ(editor.GetFirstVisibleLine(), 40001 - editor.VisibleRows());
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(editor.GetFirstVisibleLine(), 0);
    // Centring on a line already visible does not scroll; one far away goes a third down.
    editor.EnsureVisible(editor.LineIndex(3), true);
    EXPECT_EQ(editor.GetFirstVisibleLine(), 0);
    editor.EnsureVisible(editor.LineIndex(30000), true);
    EXPECT_EQ(editor.GetFirstVisibleLine(), 30000 - editor.VisibleRows() / 3);
    // The bar moves the view.
    editor.verticalScrollBar()->setValue(100);
    EXPECT_EQ(editor.GetFirstVisibleLine(), 200);
}

// ---- the user's bytes ----

std::string ReadAll(const std::filesystem::path& path)
{
    // Binary mode keeps CR LF as two bytes on Windows, and the buffer iterators do not skip white
    // space; a comparison of bytes needs both.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(EditorFixture, AFileOpenedAndSavedUneditedKeepsItsBytes)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / TestFolderName("ondrix_editor_round_trip_");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Has no line end, as the saved tag is the last thing in the file.
    const std::string tag = ";$SpiceType=AMBIGUOUS";
    const Case cases[] = {
        {"crlf", "* t\r\nR1 1 0 1k\r\n.END\r\n"},
        {"lf", "* t\nR1 1 0 1k\n.END\n"},
        {"no final line end", "* t\r\nR1 1 0 1k"},
        {"tabs", "R1\t1\t0\t1k\r\n\t* x\r\n"},
        {"latin-1", "* R\xE9sistance \xB5\xB0\r\nR1 1 0 1k\r\n"},
        {"bom", "\xEF\xBB\xBF* t\r\nR1 1 0 1k\r\n"},
        {"mixed and lone cr", "* a\r\nb\nc\rd\r\n"},
        {"crlf with tag", "* t\r\nR1 1 0 1k\r\n" + tag},
        {"lf with tag", "* t\nR1 1 0 1k\n" + tag},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / "circuit.cir";
        {
            // The inner block closes the stream, so the bytes are on disk before LoadFile reads
            // them.
            std::ofstream out(file, std::ios::binary);
            out << c.bytes;
        }
        CTxtDoc opened;
        ASSERT_EQ(opened.LoadFile(file.string()), 0) << c.name;
        CTxtEditWnd view;
        view.Attach(&opened);
        view.resize(400, 300);
        // Walking through the text changes nothing.
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        // Selects from the text's end back to the start of its last line. Where the text has no
        // final line end, the "q" then replaces "R1 1 0 1k", and the undo has to bring that whole
        // line back.
        QTest::keyClick(&view, Qt::Key_Home, Qt::ShiftModifier);
        // An edit undone changes nothing either.
        QTest::keyClicks(&view, "q");
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        // Hands the control's text to the document, so the saved bytes have passed through the
        // control and are not merely those loaded.
        opened.SetText(view.GetTextCopy());
        const std::filesystem::path saved = dir / "saved.cir";
        ASSERT_EQ(opened.SaveFile(saved.string()), 0) << c.name;
        view.Attach(nullptr);
        const std::string bytes = ReadAll(saved);
        // A file that has the tag must come back equal to the last byte: no second tag and no line
        // end added after it.
        if (c.bytes.find(tag) != std::string::npos) {
            EXPECT_EQ(bytes, c.bytes) << c.name;
            continue;
        }
        // Only the dialect tag line is added, after a line end of its own when the text has none.
        std::string text = c.bytes;
        if (text.back() != '\n')
            text += "\r\n";
        EXPECT_EQ(bytes.substr(0, text.size()), text) << c.name;
        // If the saved file is shorter than expected, the min keeps substr from throwing for a
        // start behind the end; the checks then fail with the case's name.
        const std::string added = bytes.substr(std::min(text.size(), bytes.size()));
        // rfind with position 0 can match at the start alone, so this says that the addition
        // begins with the tag. Which dialect follows is left open.
        EXPECT_EQ(added.rfind(";$SpiceType=", 0), 0u) << c.name << ": " << added;
        EXPECT_EQ(added.find('\n'), std::string::npos) << c.name;
    }
    std::filesystem::remove_all(dir);
}

} // namespace text_editor_control_test
