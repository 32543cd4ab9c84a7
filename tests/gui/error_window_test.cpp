// The error window: how it holds messages (normalised, 500 lines at most, each line remembering
// where its message came from), how a double click takes the user to the line of the circuit, and
// that the errors of a circuit's netlist go there instead of into one box each.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "gui/error_edit.h"
#include "gui/main_frame_window.h"
#include "gui/text_view.h"
#include "platform/presenter.h"
#include "support/source_files.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace error_window_test {

TEST(ErrorMessageTextTest, MessagesAreNormalisedBeforeTheyAreShown)
{
    struct Case {
        const char* text;
        bool blankLine;
        const char* shown;
    };
    const Case cases[] = {
        {"one line", false, "one line\n"},
        {"first\r\nsecond\r\n", false, "first\nsecond\n"},
        {"first\n\nsecond", false, "first\nsecond\n"},          // an empty line inside is dropped
        {"first\n\n\n\nsecond\n\n", true, "first\nsecond\n\n"},  // blankLine: one empty line after it
        {"trailing blanks \t \n\n", false, "trailing blanks\n"},
        {"\nWarnings", false, "\nWarnings\n"},                   // a leading line break stays
        {"", true, "\n\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeErrorMessage(c.text, c.blankLine), c.shown) << c.text;
}

// A place at a line of a file.
CJumpLocation FileLine(const char* file, int line)
{
    CJumpLocation place;
    place.kind = 3;
    place.sourceFile = SourceFileIndex(file);
    place.line = line;
    return place;
}

class ErrorEditTest : public ::testing::Test {
protected:
    CErrorEdit edit;
    std::string Text() const { return edit.toPlainText().toStdString(); }
};

TEST_F(ErrorEditTest, EveryLineButTheLastOfALongerMessageKeepsItsPlace)
{
    const CJumpLocation place = FileLine("/tmp/a.cir", 3);
    ASSERT_TRUE(edit.AddMessage("Error: Expecting '<value>'.\nPart:\tR1", place, false));
    ASSERT_TRUE(edit.AddMessage("single line", FileLine("/tmp/b.cir", 7), true));
    ASSERT_EQ(edit.LineCount(), 4);
    EXPECT_STREQ(edit.PlaceOfLine(0).GetFileName(), "/tmp/a.cir");
    EXPECT_EQ(edit.PlaceOfLine(0).line, 3);
    EXPECT_EQ(edit.PlaceOfLine(1).kind, 0);    // the last line of a two-line message
    EXPECT_EQ(edit.PlaceOfLine(2).line, 7);        // the blank line of a message with blankLine
    EXPECT_EQ(edit.PlaceOfLine(3).kind, 0);
    EXPECT_EQ(Text(), "Error: Expecting '<value>'.\nPart:\tR1\nsingle line\n\n");
}

TEST_F(ErrorEditTest, TheOldestLinesMakeRoomAndTheirPlacesGoWithThem)
{
    for (int i = 0; i < 499; ++i)
        ASSERT_TRUE(edit.AddMessage("line " + std::to_string(i), FileLine("/f.cir", i + 1), false));
    ASSERT_EQ(edit.LineCount(), 499);
    ASSERT_TRUE(edit.AddMessage("a\nb\nc", FileLine("/g.cir", 1000), false));
    EXPECT_EQ(edit.LineCount(), 499);
    EXPECT_EQ(edit.document()->firstBlock().text().toStdString(), "line 3");
    EXPECT_EQ(edit.PlaceOfLine(0).line, 4);          // the place of "line 3" is still on its line
    EXPECT_EQ(edit.PlaceOfLine(495).line, 499);
    EXPECT_EQ(edit.PlaceOfLine(496).line, 1000);
    EXPECT_EQ(edit.PlaceOfLine(497).line, 1000);
    EXPECT_EQ(edit.PlaceOfLine(498).kind, 0);

    // A message longer than the window holds is dropped whole, and nothing else goes.
    std::string huge;
    for (int i = 0; i < 501; ++i)
        huge += "x\n";
    EXPECT_FALSE(edit.AddMessage(huge, CJumpLocation{}, false));
    EXPECT_EQ(edit.LineCount(), 499);
    EXPECT_EQ(edit.document()->firstBlock().text().toStdString(), "line 3");
}

TEST_F(ErrorEditTest, ClearAllIsGreyedOnAnEmptyWindowAndEmptiesIt)
{
    bool seen = false;
    bool enabledWhenEmpty = true;
    bool enabledWithText = false;
    auto look = [&](bool& enabled) {
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->objectName() == "errorClearAll") {
                    seen = true;
                    enabled = action->isEnabled();
                    if (enabled)
                        action->trigger();
                }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit.viewport(), &event);
    };
    edit.show();
    look(enabledWhenEmpty);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(enabledWhenEmpty);
    edit.AddMessage("an error", FileLine("/f.cir", 1), false);
    look(enabledWithText);
    EXPECT_TRUE(enabledWithText);
    EXPECT_TRUE(Text().empty());
    EXPECT_EQ(edit.LineCount(), 0);
}

class ErrorWindowTest : public CFrameFixture {
protected:
    ErrorWindowTest() : CFrameFixture("error_window_") {}
};

TEST_F(ErrorWindowTest, TheNetlistErrorsGoToTheErrorWindowWithoutABoxEach)
{
    const std::string circuit = Fixture("three_bad_lines.cir");
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({circuit});
    ASSERT_TRUE(frame.IsErrorBarVisible());
    EXPECT_NE(frame.RunTopAnalysis(0), kStatusOk);
    const std::string errors = frame.ErrorText().toStdString();
    for (const char* part : {"Part:\tR1\n", "Part:\tR2\n", "Part:\tC1\n"})
        EXPECT_NE(errors.find(part), std::string::npos) << errors;
    EXPECT_NE(errors.find("\nLine:\t5\n"), std::string::npos) << errors;
    // The error window was there to show them: no box stood in the user's way.
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(ErrorWindowTest, AHiddenErrorWindowComesUpForAMessageShownInNoBox)
{
    CMainFrameWindow& frame = Open({});
    ASSERT_TRUE(frame.OnCommand(kCmdShowErrorWindow));
    ASSERT_FALSE(frame.IsErrorBarVisible());
    CErrorEntry entry;
    entry.text = "Error: shown in no box";
    entry.noBox = true;
    frame.AddError(entry);
    EXPECT_TRUE(frame.IsErrorBarVisible());
    entry.text = "Error: seen in a box";
    entry.noBox = false;
    ASSERT_TRUE(frame.OnCommand(kCmdShowErrorWindow));
    frame.AddError(entry);
    EXPECT_FALSE(frame.IsErrorBarVisible());
}

TEST_F(ErrorWindowTest, ADoubleClickOnAnErrorTakesTheUserToItsLine)
{
    const std::string circuit = Fixture("three_bad_lines.cir");
    const std::string other = Fixture("rc_step.cir");
    CBoxAnswerer answerer(kIdOk, true);
    CMainFrameWindow& frame = Open({circuit});
    ASSERT_NE(frame.RunTopAnalysis(0), kStatusOk);
    // The user has gone on to another circuit meanwhile.
    ASSERT_NE(frame.OpenFile(other), nullptr);
    ASSERT_EQ(frame.TopTextFrame()->Document().path, other);

    DoubleClickErrorLineWith(frame, "Expecting");
    QApplication::processEvents();
    CTxtFrame* top = frame.TopTextFrame();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Document().path, circuit);
    const CTxtView& caret = top->View();
    EXPECT_EQ(caret.LineFromChar(-1) + 1, 3);
    EXPECT_EQ(caret.GetSelText(), "R1 IN OUT");
}

TEST_F(ErrorWindowTest, ALineWithoutAPlaceLeadsNowhere)
{
    const std::string circuit = Fixture("rc_step.cir");
    CMainFrameWindow& frame = Open({circuit});
    frame.AddError("a line of its own\n");
    CTxtFrame* before = frame.TopTextFrame();
    DoubleClickErrorLineWith(frame, "a line of its own");
    EXPECT_EQ(frame.TopTextFrame(), before);
}

} // namespace error_window_test
