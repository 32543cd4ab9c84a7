// Find and replace in a text window, driven by keys: Ctrl+F opens "Search", the typed word is
// counted and marked, Enter closes the dialog and selects the next match, F3 finds the one after;
// a search that reaches the end wraps once and then says "No items found matching '...'."; Replace
// replaces a selected match and selects the next; Replace All with whole words changes the text
// page and the info page as one step, which one Ctrl+Z takes back. And the print of a text page:
// its lines split into code and comment (TAB as two blanks, comments in the page's comment colour).
#include "box_answerer.h"
#include "text_window_helpers.h"
#include "frame_fixture.h"
#include "app/printer_settings.h"
#include "app/text_search_settings.h"
#include "app/window_settings.h"
#include "gui/font_page.h"
#include "gui/text_find_dialog.h"
#include "gui/text_find_target.h"
#include "gui/text_print.h"
#include "gui/text_view.h"
#include "support/recent_list.h"
#include "text/txt_doc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace text_find_dialog_test {
namespace fs = std::filesystem;

// R1 stands alone on lines 2 and 6 (and in the comment of line 5); R10 and XR1 hold it inside.
const char kCircuit[] = "find and replace\n"
                        "R1 in out 1k\n"
                        "R10 out 0 2k\n"
                        "XR1 in out amp\n"
                        "* R1 is the load\n"
                        "C1 out 0 1u\n"
                        ".param R1=5\n"
                        ".end\n";

// Runs work on the modal dialog the next command opens.
void OnModalDialog(std::function<void(CTextFindDlg&)> work, bool* seen)
{
    QTimer::singleShot(30, [work, seen] {
        auto* dialog = qobject_cast<CTextFindDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *seen = true;
        work(*dialog);
    });
}

long SelectionStart(const CTxtView& view)
{
    int start = 0;
    int end = 0;
    view.GetSel(&start, &end);
    return start;
}

class TextFindDialogTest : public CFrameFixture {
protected:
    TextFindDialogTest() : CFrameFixture("ondrix_find_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        TextSearchOptions() = CTextSearchOptions{};
        ResetTextSearchSettings();
    }
    void TearDown() override
    {
        CFrameFixture::TearDown();
        TextSearchOptions() = CTextSearchOptions{};
        ResetTextSearchSettings();
    }
    CMainFrameWindow& OpenCircuit()
    {
        const fs::path path = dir_ / "find.cir";
        std::ofstream(path, std::ios::binary) << kCircuit;
        CMainFrameWindow& frame = Open({path.string()});
        frame.show();
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        EXPECT_NE(frame.TopTextFrame(), nullptr);
        frame.TopTextFrame()->View().setFocus();
        return frame;
    }
    CTxtView& View(CMainFrameWindow& frame) { return frame.TopTextFrame()->View(); }
};

TEST_F(TextFindDialogTest, CtrlFTypeEnterSelectsTheWholeWordAndF3FindsTheNext)
{
    CMainFrameWindow& frame = OpenCircuit();
    CTxtView& view = View(frame);
    const QString text = PlainText(view);
    bool seen = false;
    OnModalDialog(
        [](CTextFindDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Search");
            ASSERT_NE(dialog.Button(kFindNextButton), nullptr);
            EXPECT_EQ(dialog.Button(kFindNextButton)->text().toStdString(), "Next");
            EXPECT_EQ(dialog.Button(kFindPreviousButton)->text().toStdString(), "Previous");
            EXPECT_EQ(dialog.Status().text().toStdString(), "No Matches Found");
            EXPECT_FALSE(dialog.Button(kFindNextButton)->isEnabled());
            QTest::keyClicks(dialog.FindWhat().lineEdit(), "r1");
            // Five without whole words (R1, R10, XR1, the comment, .param), three with them.
            EXPECT_EQ(dialog.Status().text().toStdString(), "5 Matches");
            QTest::keyClick(&dialog.WholeWord(), Qt::Key_Space);
            EXPECT_EQ(dialog.Status().text().toStdString(), "3 Matches");
            EXPECT_TRUE(dialog.Button(kFindNextButton)->isEnabled());
            QTest::keyClick(dialog.FindWhat().lineEdit(), Qt::Key_Return);
        },
        &seen);
    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(seen) << "Ctrl+F opened no Search dialog";
    // The caret stood at the start: the first whole R1 is selected.
    EXPECT_EQ(view.GetSelText(), "R1");
    EXPECT_EQ(SelectionStart(view), text.indexOf("R1 in"));
    EXPECT_EQ(TextSearchOptions().searchText, "r1");
    EXPECT_EQ(TextSearchOptions().wholeWord, 1);
    ASSERT_GT(SearchTextHistory().count, 0);
    EXPECT_STREQ(SearchTextHistory().names[0], "r1");
    // The frame is the active window again once the dialog has gone (as a window manager makes it).
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // F3: the next whole R1 (in the comment, past R10 and XR1), then the one of .param.
    QTest::keyClick(&view, Qt::Key_F3);
    EXPECT_EQ(SelectionStart(view), text.indexOf("R1 is"));
    QTest::keyClick(&view, Qt::Key_F3);
    EXPECT_EQ(SelectionStart(view), text.indexOf("R1=5"));
    // Past the last one the page wraps once to its first match.
    QTest::keyClick(&view, Qt::Key_F3);
    EXPECT_EQ(SelectionStart(view), text.indexOf("R1 in"));
    // The marks went with the dialog.
    EXPECT_TRUE(view.SearchWord().empty());
}

TEST_F(TextFindDialogTest, ASearchThatFindsNothingSaysSoAndKeepsTheSelection)
{
    CMainFrameWindow& frame = OpenCircuit();
    CTxtView& view = View(frame);
    CBoxAnswerer answerer(kIdOk);
    TextSearchOptions().searchText = "L9";
    view.SetSel(5, 5);
    QTest::keyClick(&view, Qt::Key_F3);
    ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
    EXPECT_NE(answerer.Texts()[0].find("No items found matching 'L9'."), std::string::npos) << answerer.Texts()[0];
    EXPECT_EQ(view.CaretIndex(), 5);
    EXPECT_FALSE(view.HasSelection());
}

TEST_F(TextFindDialogTest, ReplaceReplacesASelectedMatchAndSelectsTheNext)
{
    CMainFrameWindow& frame = OpenCircuit();
    CTxtView& view = View(frame);
    TextSearchOptions().wholeWord = 1;
    TextSearchOptions().replaceText = "RL";
    // A selection that is no match: "R10".
    const int r10 = static_cast<int>(PlainText(view).indexOf("R10"));
    view.SetSel(r10, r10 + 3);
    bool seen = false;
    OnModalDialog(
        [&view](CTextFindDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Replace");
            // The selected text became the search text.
            EXPECT_EQ(dialog.FindWhat().currentText().toStdString(), "R10");
            dialog.FindWhat().setEditText("R1");
            ASSERT_NE(dialog.ReplaceWith(), nullptr);
            EXPECT_EQ(dialog.ReplaceWith()->currentText().toStdString(), "RL");
            QPushButton* replace = dialog.Button(kReplaceButton);
            ASSERT_NE(replace, nullptr);
            EXPECT_EQ(replace->text().toStdString(), "&Replace");
            // The first Replace only selects the next match.
            QTest::mouseClick(replace, Qt::LeftButton);
            EXPECT_EQ(view.GetSelText(), "R1");
            EXPECT_EQ(PlainText(view).indexOf("RL"), -1);
            const int comment = static_cast<int>(PlainText(view).indexOf("R1 is"));
            EXPECT_EQ(SelectionStart(view), comment);
            // The second replaces it and selects the following one.
            QTest::mouseClick(replace, Qt::LeftButton);
            EXPECT_EQ(PlainText(view).mid(comment, 5).toStdString(), "RL is");
            EXPECT_EQ(SelectionStart(view), PlainText(view).indexOf("R1=5"));
            EXPECT_TRUE(dialog.Changed());
            QTest::keyClick(&dialog, Qt::Key_Escape);
        },
        &seen);
    frame.CommandAction(kCmdReplace)->trigger();
    ASSERT_TRUE(seen);
    EXPECT_NE(frame.TopTextFrame()->Document().GetText().find("* RL is the load"), std::string::npos);
}

TEST_F(TextFindDialogTest, ReplaceAllWithWholeWordsChangesBothTextPagesAndOneCtrlZUndoesIt)
{
    CMainFrameWindow& frame = OpenCircuit();
    CTxtView& view = View(frame);
    CTxtDoc& document = frame.TopTextFrame()->Document();
    const std::string text = view.GetTextCopy();
    const std::string info = "R1 R10 XR1 r1\n";
    document.SetPageText(1, info);
    const int records = document.undoList.Count();
    bool seen = false;
    OnModalDialog(
        [](CTextFindDlg& dialog) {
            QTest::keyClicks(dialog.FindWhat().lineEdit(), "R1");
            QTest::keyClicks(dialog.ReplaceWith()->lineEdit(), "RLOAD");
            QTest::keyClick(&dialog.WholeWord(), Qt::Key_Space);
            // Three in the text page shown; with All Text Pages two more in the info page.
            EXPECT_EQ(dialog.Status().text().toStdString(), "3 Matches");
            QTest::keyClick(&dialog.AllTextPages(), Qt::Key_Space);
            EXPECT_EQ(dialog.Status().text().toStdString(), "5 Matches");
            QPushButton* all = dialog.Button(kReplaceAllButton);
            ASSERT_NE(all, nullptr);
            EXPECT_EQ(all->text().toStdString(), "Replace &All");
            QTest::mouseClick(all, Qt::LeftButton);
            EXPECT_EQ(dialog.Status().text().toStdString(), "5 occurrences changed.");
            QTest::keyClick(&dialog, Qt::Key_Escape);
        },
        &seen);
    frame.CommandAction(kCmdReplace)->trigger();
    ASSERT_TRUE(seen);
    const std::string replaced = view.GetTextCopy();
    EXPECT_EQ(replaced, "find and replace\nRLOAD in out 1k\nR10 out 0 2k\nXR1 in out amp\n* RLOAD is the load\n"
                        "C1 out 0 1u\n.param RLOAD=5\n.end\n");
    EXPECT_EQ(*document.PageText(1), "RLOAD R10 XR1 RLOAD\n");
    EXPECT_EQ(document.undoList.Count(), records + 1);
    EXPECT_TRUE(frame.TopTextFrame()->IsChanged());
    // One Ctrl+Z: both pages as they were.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.GetTextCopy(), text);
    EXPECT_EQ(document.GetText(), text);
    EXPECT_EQ(*document.PageText(1), info);
    // And Redo brings both back.
    QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(view.GetTextCopy(), replaced);
    EXPECT_EQ(*document.PageText(1), "RLOAD R10 XR1 RLOAD\n");
}

TEST_F(TextFindDialogTest, TheOptionsAndHistoriesOutliveTheProgramRunAndTheDefaultsFreeTheHistories)
{
    const std::string settings = (dir_ / "ondx.dat").string();
    TextSearchOptions().wholeWord = 1;
    TextSearchOptions().allTextPages = 1;
    TextSearchOptions().searchUp = 1;
    SearchTextHistory().Add("R1", 0, nullptr);
    SearchTextHistory().Add("C2", 0, nullptr);
    ReplaceTextHistory().Add("RLOAD", 0, nullptr);
    ASSERT_EQ(WriteSettingsFile(settings), 0);
    SetDefaultSettings();
    EXPECT_EQ(TextSearchOptions().wholeWord, 0);
    EXPECT_EQ(SearchTextHistory().names[0], nullptr);
    EXPECT_EQ(ReplaceTextHistory().names[0], nullptr);
    ASSERT_EQ(LoadSettingsFile(settings), 0);
    EXPECT_EQ(TextSearchOptions().wholeWord, 1);
    EXPECT_EQ(TextSearchOptions().allTextPages, 1);
    EXPECT_EQ(TextSearchOptions().searchUp, 1);
    ASSERT_NE(SearchTextHistory().names[1], nullptr);
    EXPECT_STREQ(SearchTextHistory().names[0], "C2");
    EXPECT_STREQ(SearchTextHistory().names[1], "R1");
    EXPECT_EQ(SearchTextHistory().count, 10);
    ASSERT_NE(ReplaceTextHistory().names[0], nullptr);
    EXPECT_STREQ(ReplaceTextHistory().names[0], "RLOAD");
    SetDefaultSettings();
}

TEST_F(TextFindDialogTest, FindAndSelectTakesTheWholeStatementOfAContinuationLine)
{
    const fs::path path = dir_ / "model.cir";
    std::ofstream(path, std::ios::binary) << "model lines\r\nQ1 c b 0 QN\r\n.MODEL QN NPN(BF=100\r\n+ IS=1e-14\r\n"
                                             "+ VAF=50)\r\nV1 b 0 1\r\n.end\r\n";
    CMainFrameWindow& frame = Open({path.string()});
    ASSERT_NE(frame.TopTextFrame(), nullptr);
    const std::unique_ptr<CTextFindTarget> target = MakeTextFindTarget(*frame.TopTextFrame());
    ASSERT_NE(target->Page(0, 0), nullptr);
    FindAndSelect(*target->Page(0, 0), 3);
    const QString selected = QString::fromStdString(frame.TopTextFrame()->View().GetSelText());
    EXPECT_EQ(QString(selected).replace("\r\n", "\n").toStdString(),
              ".MODEL QN NPN(BF=100\n+ IS=1e-14\n+ VAF=50)");
}

TEST(TextFindPrint, FormatPrintLineSplitsCodeAndComment)
{
    const struct {
        const char* line;
        const char* code;
        const char* comment;
    } cases[] = {
        {"R1 1 0 1k", "R1 1 0 1k", ""},
        {"R1\t1 0", "R1  1 0", ""},                          // a TAB prints as two blanks
        {"  * a comment; still", "  ", "* a comment; still"},  // '*' first: the whole line
        {"R1 1 0 1k ; the load", "R1 1 0 1k ", "; the load"},  // a trailing ';' comment
        {"R1 1 0 2*3", "R1 1 0 2*3", ""},                    // a '*' inside is code
        {";$OXE hidden", "", ";$OXE hidden"},                // prints as a comment
        {"", "", ""},
    };
    for (const auto& c : cases) {
        QString code;
        QString comment;
        FormatPrintLine(c.line, &code, kPrintPartSize, &comment, kPrintPartSize);
        EXPECT_EQ(code.toStdString(), c.code) << c.line;
        EXPECT_EQ(comment.toStdString(), c.comment) << c.line;
    }
    // The line is cut to 499 characters; each part stops one short of its size.
    QString code;
    QString comment;
    FormatPrintLine(QString(600, 'x'), &code, kPrintPartSize, &comment, kPrintPartSize);
    EXPECT_EQ(code.size(), kPrintLineLimit);
    FormatPrintLine(QString("ab\tcd;efgh"), &code, 4, &comment, 3);
    EXPECT_EQ(code.toStdString(), "ab ");
    EXPECT_EQ(comment.toStdString(), ";e");
}

TEST_F(TextFindDialogTest, APrintedPageDrawsCommentsInTheCommentColour)
{
    CMainFrameWindow& frame = OpenCircuit();
    CTxtFrame& text = *frame.TopTextFrame();
    text.Document().pageSettings.commentColor = 0x0000FF;   // red (red in the low byte)
    text.Document().pageSettings.textColor = 0xFF0000;      // blue
    PrinterSettings().header = "";
    PrinterSettings().footer = "";
    CTextPrintPages pages(text);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir_ / "unused.pdf").string()));
    EXPECT_EQ(pages.PageCount(printer), 1);
    const QRect area(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        pages.PaintPage(painter, area, 0);
    }
    // Line 5 ("* R1 is the load") in red, line 2 ("R1 in out 1k") in blue; nothing else coloured.
    const double pitch = static_cast<double>(area.height()) / pages.LinesPerPage();
    const auto count = [&](int line, auto test) {
        int n = 0;
        for (int y = static_cast<int>(line * pitch); y < static_cast<int>((line + 1) * pitch); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += test(QColor(image.pixel(x, y)));
        return n;
    };
    const auto reddish = [](const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
    const auto bluish = [](const QColor& c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
    EXPECT_GT(count(4, reddish), 20);
    EXPECT_EQ(count(4, bluish), 0);
    EXPECT_GT(count(1, bluish), 20);
    EXPECT_EQ(count(1, reddish), 0);
    PrinterSettings() = CPrinterSettings{};
}

TEST_F(TextFindDialogTest, ThePrintPropertiesGiveThePageItsFontAndANegativeSizeStaysNegative)
{
    CMainFrameWindow& frame = OpenCircuit();
    CTxtFrame& text = *frame.TopTextFrame();
    FontSpec font = TextPageFont(text);
    EXPECT_EQ(font.height, 10);
    CTextPrintSheet sheet(&frame, font, kPreviewFontOptions);
    EXPECT_EQ(sheet.windowTitle().toStdString(), "Properties");
    EXPECT_TRUE(sheet.ApplyButton() == nullptr || !sheet.ApplyButton()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.FontPage().TemplateId(), 15686);
    EXPECT_EQ(sheet.HeaderPage().TemplateId(), 459);
    font.height = -14;
    ChangeTextPageFont(text, font);
    EXPECT_EQ(text.Document().pageSettings.size, -14);
    EXPECT_EQ(TextPageFont(text).height, -14);
    EXPECT_EQ(text.View().font().pixelSize(), 14);
    EXPECT_TRUE(text.IsChanged());
}

} // namespace text_find_dialog_test
