// SPICE Keyword Help (Alt+F1, or the button of the circuit windows' bars), driven as the user drives
// it: in a text window (jump_calls.cir) the caret on ".TRAN" opens the help window on the .TRAN
// entry, the caret on a word without a topic opens the topic of its line's element, a selected word
// without a topic says so in a box and opens nothing; on a schematic's text page (jump_info.cir) the
// caret on ".MODEL" opens its entry. Every keyword of the index opens a page the program holds, at
// its place.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "app/help_keywords.h"
#include "gui/help_commands.h"
#include "gui/help_window.h"
#include "gui/main_frame_window.h"
#include "gui/schematic_window.h"
#include "gui/text_view.h"
#include "text/txt_doc.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <string>

namespace keyword_help_test {
using component_params_test::ComponentParamsTest;
namespace {

class KeywordHelpTest : public ComponentParamsTest {
protected:
    void TearDown() override
    {
        if (frame_ && frame_->HelpWindow())
            frame_->HelpWindow()->close();
        ComponentParamsTest::TearDown();
    }
    // The text window of the circuit, its text page's editor with the focus.
    CTxtView& OpenText(const std::string& name)
    {
        app_.InitInstance({Fixture(name)}, -1);
        QApplication::processEvents();
        frame_ = app_.Frame();
        text_ = frame_->TopTextFrame();
        EXPECT_NE(text_, nullptr);
        frame_->MdiArea().setActiveSubWindow(text_);
        text_->View().setFocus();
        QApplication::processEvents();
        return text_->View();
    }
    // The caret in the line (from 0) at the column, nothing selected.
    void CaretAt(CTxtView& view, int line, int column)
    {
        const int at = view.LineIndex(line) + column;
        view.SetSel(at, at);
    }
    // The help page shown ("" when the help window is not open).
    std::string HelpPage() const
    {
        return frame_->HelpWindow() && frame_->HelpWindow()->isVisible()
                   ? frame_->HelpWindow()->Browser().source().toString().toStdString()
                   : std::string();
    }
    // The help window closed and the circuit's window active again with the focus on the editor.
    void CloseHelpAndFocus(QWidget& editor)
    {
        if (frame_->HelpWindow())
            frame_->HelpWindow()->close();
        frame_->activateWindow();
        QApplication::setActiveWindow(frame_);
        editor.setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), &editor);
    }
    // The command as its key runs it.
    void PressAltF1()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, Qt::AltModifier);
        QApplication::processEvents();
    }
    CTxtFrame* text_ = nullptr;
    CBoxAnswerer boxes_{kIdOk, true};
};

TEST_F(KeywordHelpTest, TheCaretOnADotCommandOfATextWindowOpensItsEntry)
{
    CTxtView& view = OpenText("jump_calls.cir");
    ASSERT_EQ(view.GetLine(4), ".TRAN 1u 1m");
    CaretAt(view, 4, 2);
    PressAltF1();
    EXPECT_NE(HelpPage().find("qrc:/help/dot_commands.html#tran"), std::string::npos) << HelpPage();
    EXPECT_EQ(frame_->HelpWindow()->CurrentPage().toStdString(), "dot_commands.html");
    EXPECT_EQ(boxes_.AllTexts(), "");
    // The text window's editor lost nothing: its text and caret are as they were.
    EXPECT_EQ(view.GetLine(4), ".TRAN 1u 1m");
    EXPECT_EQ(view.CaretIndex(), view.LineIndex(4) + 2);

    // The tool bar's button runs the same command: the caret after ".LIB" (line 1).
    CloseHelpAndFocus(view);
    CaretAt(view, 1, 4);
    QAction* button = frame_->CommandAction(kCmdKeywordHelp);
    ASSERT_NE(button, nullptr);
    button->trigger();
    QApplication::processEvents();
    EXPECT_NE(HelpPage().find("dot_commands.html#lib"), std::string::npos) << HelpPage();
}

TEST_F(KeywordHelpTest, AWordWithoutATopicOpensItsLinesTopicOrSaysSo)
{
    CTxtView& view = OpenText("jump_calls.cir");
    // "DC" of V1 IN 0 DC 1 has no entry of its own: the sources of the parts page.
    ASSERT_EQ(view.GetLine(2), "V1 IN 0 DC 1");
    CaretAt(view, 2, 9);
    PressAltF1();
    EXPECT_NE(HelpPage().find("components.html#sources"), std::string::npos) << HelpPage();
    EXPECT_EQ(boxes_.AllTexts(), "");

    // JUMPSUB selected (X1 IN OUT JUMPSUB): no topic, and a box says so; no help window.
    CloseHelpAndFocus(view);
    ASSERT_EQ(view.GetLine(3), "X1 IN OUT JUMPSUB");
    view.SetSel(view.LineIndex(3) + 10, view.LineIndex(3) + 17);
    ASSERT_EQ(view.GetSelText(), "JUMPSUB");
    PressAltF1();
    ASSERT_EQ(boxes_.Texts().size(), 1u);
    EXPECT_NE(boxes_.Texts()[0].find("The help has no topic for 'JUMPSUB'."), std::string::npos) << boxes_.AllTexts();
    EXPECT_EQ(HelpPage(), "");
    EXPECT_FALSE(text_->Document().changed);
}

TEST_F(KeywordHelpTest, TheCaretOnAKeywordOfASchematicsTextPageOpensItsEntry)
{
    Fixture("jump_models.lib");
    OpenPage(SavedCircuit("jump_info.cir"));
    QPlainTextEdit* page = nullptr;
    for (int tab = 0; tab < window_->Pages().count() && !page; ++tab)
        page = qobject_cast<QPlainTextEdit*>(window_->Pages().widget(tab));
    ASSERT_NE(page, nullptr);
    window_->Pages().setCurrentWidget(page);
    page->setFocus();
    QApplication::processEvents();
    const QTextBlock line = page->document()->findBlockByNumber(2);
    ASSERT_EQ(line.text().toStdString(), ".MODEL DLOCAL D(IS=1e-14)");
    QTextCursor caret(line);
    caret.setPosition(line.position() + 3);
    page->setTextCursor(caret);
    PressAltF1();
    EXPECT_NE(HelpPage().find("dot_commands.html#model"), std::string::npos) << HelpPage();
    EXPECT_EQ(boxes_.AllTexts(), "");

    // With the drawing page's focus there is no text to look in: a box says how to use it.
    window_->Pages().setCurrentWidget(view_);
    CloseHelpAndFocus(*view_);
    PressAltF1();
    ASSERT_EQ(boxes_.Texts().size(), 1u);
    EXPECT_NE(boxes_.Texts()[0].find("Put the caret on a keyword of the text, or select one, to see its help."),
              std::string::npos) << boxes_.AllTexts();
    EXPECT_FALSE(Doc().changed);
}

// The index against the pages built into the program: each keyword's page shows in the help window
// and holds the keyword's place.
TEST_F(KeywordHelpTest, EveryKeywordOfTheIndexOpensAPageOfTheHelp)
{
    CHelpWindow help(nullptr);
    for (const CHelpKeyword& entry : HelpKeywordIndex()) {
        const QString address = "qrc:/help/" + QString::fromStdString(entry.page);
        EXPECT_TRUE(help.ShowPage(address)) << entry.keyword;
        const QString file = ":/help/" + address.section('/', -1).section('#', 0, 0);
        QFile page(file);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << entry.keyword;
        const QString place = "name=\"" + address.section('#', 1) + "\"";
        EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains(place)) << entry.keyword << " " << entry.page;
    }
}

} // namespace
} // namespace keyword_help_test
