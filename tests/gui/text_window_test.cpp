// The text window of the program driven by events: typing, selection with Shift and the mouse,
// undo and redo of a typing run and of a Replace All through the Edit menu, the painted colours of
// a sample circuit, a whole-word Replace All and Find Next across the window's two text pages, the
// error window leading to the bad line of a circuit, the bytes of a file opened and saved, an edit
// applied to the circuit's definitions once the caret leaves its line, and a file that cannot be
// written.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "text_window_helpers.h"
#include "app/text_search_settings.h"
#include "gui/error_edit.h"
#include "gui/text_find_dialog.h"
#include "gui/text_find_target.h"
#include "gui/text_edit_history.h"
#include "gui/text_view.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "text/text_find.h"
#include "text/txt_doc.h"
#include "mouse_steps.h"

#include <QClipboard>
#include <QComboBox>
#include <QMdiArea>
#include <QTabBar>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace text_window_test {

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

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QColor Page(uint32_t color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

int Distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The colour of a cell's darkest pixel that is not the background: the ink of its character.
QColor InkOf(const QImage& image, const QRect& cell, const QColor& background)
{
    QColor ink = background;
    int best = -1;
    for (int y = cell.top(); y <= cell.bottom() && y < image.height(); ++y)
        for (int x = cell.left(); x <= cell.right() && x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int away = Distance(pixel, background);
            if (away > best) {
                best = away;
                ink = pixel;
            }
        }
    return ink;
}

class TextWindowTest : public CFrameFixture {
protected:
    TextWindowTest() : CFrameFixture("ondrix_text_window_") {}
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The program on the file, its window on top, shown at a known size.
    CTxtFrame& OpenWindow(const std::string& path)
    {
        CMainFrameWindow& frame = Open({path});
        frame_ = &frame;
        frame.resize(1000, 800);
        frame.show();
        CTxtFrame* window = frame.TopTextFrame();
        EXPECT_NE(window, nullptr);
        window->showMaximized();
        QApplication::processEvents();
        window->View().setFocus();
        return *window;
    }
    QPoint PointOf(CTxtEditWnd& view, int index)
    {
        return view.CharToPoint(index) + QPoint(1, view.LineHeight() / 2);
    }
    QRect Cell(CTxtEditWnd& view, int line, int column)
    {
        return QRect(view.MarginWidth() + column * view.CharWidth(), line * view.LineHeight(), view.CharWidth(),
                     view.LineHeight());
    }
    // Replace All of the Replace dialog on the window's pages, whole words, on the page shown or on
    // every text page.
    void ReplaceAll(CTxtFrame& window, const std::string& search, const std::string& replace, bool allPages)
    {
        TextSearchOptions().wholeWord = 1;
        TextSearchOptions().allTextPages = allPages ? 1 : 0;
        const std::unique_ptr<CTextFindTarget> target = MakeTextFindTarget(window);
        CTextFindDlg dialog(*target, kReplaceDialogTemplate, frame_);
        dialog.show();
        QApplication::processEvents();
        dialog.FindWhat().setEditText(QString::fromStdString(search));
        ASSERT_NE(dialog.ReplaceWith(), nullptr);
        dialog.ReplaceWith()->setEditText(QString::fromStdString(replace));
        QPushButton* all = dialog.Button(kReplaceAllButton);
        ASSERT_NE(all, nullptr);
        ASSERT_TRUE(all->isEnabled());
        QTest::mouseClick(all, Qt::LeftButton);
        dialog.reject();
    }
    void TearDown() override
    {
        TextSearchOptions() = CTextSearchOptions{};
        CFrameFixture::TearDown();
    }

    CMainFrameWindow* frame_ = nullptr;
};

TEST_F(TextWindowTest, TypingShiftAndMouseSelectionAndUndoRedoOfTheTypingRun)
{
    const std::string original = "RC\r\nR1 IN OUT 1k\r\nC1 OUT 0 1u\r\n.END\r\n";
    CTxtFrame& window = OpenWindow(Write("rc.cir", original));
    CTxtView& view = window.View();
    ASSERT_EQ(view.GetTextCopy(), original);
    EXPECT_FALSE(window.IsChanged());

    // Typing at the end of the resistor's line: the document follows every key.
    const int lineEnd = view.LineIndex(1) + static_cast<int>(view.GetLine(1).size());
    view.SetSel(lineEnd, lineEnd);
    QTest::keyClicks(&view, " ; load");
    const std::string typed = "RC\r\nR1 IN OUT 1k ; load\r\nC1 OUT 0 1u\r\n.END\r\n";
    EXPECT_EQ(view.GetTextCopy(), typed);
    EXPECT_EQ(window.Document().GetText(), typed);
    EXPECT_TRUE(window.isWindowModified());

    // Shift+Home selects back to the line start, Shift+Right takes one character off again.
    QTest::keyClick(&view, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(view.GetSelText(), "R1 IN OUT 1k ; load");
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view.GetSelText(), "1 IN OUT 1k ; load");

    // A mouse drag over "C1 OUT" selects it; Shift with a click extends to the line end.
    const int c1 = static_cast<int>(typed.find("C1"));
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(view, c1));
    const QPointF to(PointOf(view, c1 + 6));
    QMouseEvent move(QEvent::MouseMove, to, view.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(view, c1 + 6));
    EXPECT_EQ(view.GetSelText(), "C1 OUT");
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, PointOf(view, c1 + 11));
    EXPECT_EQ(view.GetSelText(), "C1 OUT 0 1u");

    // The run of typing is one step of the Edit menu's Undo, and Redo brings it back.
    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->CommandAction(kCmdUndo)->text().toStdString(), "&Undo Text change\tCtrl+Z");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(view.GetTextCopy(), original);
    EXPECT_EQ(window.Document().GetText(), original);
    EXPECT_EQ(view.CaretIndex(), lineEnd);
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdUndo)->isEnabled());
    ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
    EXPECT_EQ(view.GetTextCopy(), typed);
    EXPECT_EQ(window.Document().GetText(), typed);
    // Enter in a CR LF text ends the line with CR LF.
    view.SetSel(0, 0);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.GetTextCopy(), "\r\n" + typed);
}

TEST_F(TextWindowTest, ReplaceAllOfOnePageIsOneStepThatUndoAndRedoTakeBackAndForth)
{
    std::string original = "ladder\n";
    for (int i = 0; i < 50; ++i)
        original += "R1 N" + std::to_string(i) + " 0 1k ; R1 again, not R10\n";
    original += ".END\n";
    CTxtFrame& window = OpenWindow(Write("ladder.cir", original));
    CTxtView& view = window.View();
    ReplaceAll(window, "R1", "RLOAD", false);
    std::string replaced = original;
    int count = 0;
    replaced = ReplaceMatches(original, "R1", "RLOAD", true, &count);
    ASSERT_EQ(count, 100);
    EXPECT_EQ(view.GetTextCopy(), replaced);
    EXPECT_EQ(window.Document().GetText(), replaced);
    // 100 matches grow the text by 100 x 3 bytes; R10 is no whole-word match.
    EXPECT_EQ(replaced.size(), original.size() + 300);
    EXPECT_NE(replaced.find("not R10"), std::string::npos);

    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->CommandAction(kCmdUndo)->text().toStdString(), "&Undo Replace All\tCtrl+Z");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(view.GetTextCopy(), original);
    EXPECT_EQ(window.Document().GetText(), original);
    frame_->UpdateCommandStates();
    EXPECT_FALSE(frame_->CommandAction(kCmdUndo)->isEnabled());
    ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
    EXPECT_EQ(view.GetTextCopy(), replaced);
    EXPECT_EQ(window.Document().GetText(), replaced);
}

TEST_F(TextWindowTest, TheWindowPaintsTheColoursAndLineNumbersOfASampleCircuit)
{
    CTxtFrame& window = OpenWindow(Write("sample.cir", kSample));
    CTxtView& view = window.View();
    const TextPageSettings& colors = window.Document().pageSettings;
    const QImage image = view.RenderImage();
    const QColor background = Page(colors.backgroundColor);
    struct Expect {
        int line, column;
        uint32_t color;
        const char* what;
    };
    const Expect expects[] = {
        {0, 2, colors.commentColor, "a comment line"},
        {1, 0, colors.textColor, "an element letter"},
        {1, 16, colors.commentColor, "an inline comment"},
        {2, 2, colors.keywordColor, "a dot command"},
        {2, 6, colors.textColor, "the arguments of a dot command"},
        {4, 0, colors.disabledColor, "a line of a block that is off"},
        {7, 0, colors.encryptedColor, "a protected line"},
        {9, 0, colors.textColor, "a line after the blocks"},
    };
    for (const Expect& e : expects) {
        const QColor ink = InkOf(image, Cell(view, e.line, e.column), background);
        EXPECT_LE(Distance(ink, Page(e.color)), 60) << e.what << ": " << ink.name().toStdString();
    }
    // The margin holds the line numbers, in the disabled colour.
    const QRect margin(0, 0, view.MarginWidth() - view.CharWidth(), view.LineHeight());
    EXPECT_LE(Distance(InkOf(image, margin, background), Page(colors.disabledColor)), 60);

    // A search word gets the search colour behind its cells.
    view.SetSearchWord("OUT", false, true);
    const QImage marked = view.RenderImage();
    const QRect hit = Cell(view, 1, 6);
    EXPECT_EQ(marked.pixelColor(hit.right(), hit.top()), Page(colors.searchColor));
    view.SetSearchWord("", false, true);
}

TEST_F(TextWindowTest, ReplaceAllAndFindNextGoOverBothTextPagesOfTheWindow)
{
    const std::string text = "pages\r\nR1 IN OUT 1k\r\nR10 OUT 0 2k\r\n.END\r\n";
    CTxtFrame& window = OpenWindow(Write("pages.cir", text));
    const std::string info = "Info\r\nR1 uses no model\r\nXR1 is a subcircuit\r\n";
    window.Document().SetPageText(1, info);
    CTxtEditWnd& infoView = window.PageView(1);

    // Find Next over all pages: past the text page's last R1 the search goes on in the info page,
    // which comes to the front with the match selected.
    TextSearchOptions().wholeWord = 1;
    TextSearchOptions().allTextPages = 1;
    TextSearchOptions().searchText = "R1";
    const int after = static_cast<int>(text.find("R10"));
    window.View().SetSel(after, after);
    QTest::keyClick(&window.View(), Qt::Key_F3);
    EXPECT_EQ(window.ShownPage(), 1);
    EXPECT_EQ(infoView.GetSelText(), "R1");
    EXPECT_EQ(infoView.CaretIndex(), static_cast<int>(info.find("R1 uses")) + 2);
    window.ShowPage(0);

    // Replace All over both pages is one step of the document.
    ReplaceAll(window, "R1", "RLOAD", true);
    EXPECT_EQ(window.View().GetTextCopy(), "pages\r\nRLOAD IN OUT 1k\r\nR10 OUT 0 2k\r\n.END\r\n");
    EXPECT_EQ(*window.Document().PageText(1), "Info\r\nRLOAD uses no model\r\nXR1 is a subcircuit\r\n");
    EXPECT_EQ(infoView.GetTextCopy(), *window.Document().PageText(1));
    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->CommandAction(kCmdUndo)->text().toStdString(), "&Undo Replace All\tCtrl+Z");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(window.View().GetTextCopy(), text);
    EXPECT_EQ(*window.Document().PageText(1), info);
    window.ShowPage(1);
    EXPECT_EQ(infoView.GetTextCopy(), info);
}

TEST_F(TextWindowTest, TheInfoTabShowsWhatARunWroteAndTheEditCommandsWorkOnIt)
{
    CTxtFrame& window = OpenWindow(Fixture("rc_step.cir"));
    CBoxAnswerer answerer(kIdOk, true);
    ASSERT_EQ(frame_->RunTopAnalysis(0), kStatusOk) << frame_->ErrorText().toStdString();
    const std::string* info = window.Document().PageText(1);
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(info->empty());
    frame_->MdiArea().setActiveSubWindow(&window);

    // The tab under the editors brings the info page to the front.
    auto* tabs = window.findChild<QTabBar*>("pageTabs");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "Text");
    EXPECT_EQ(tabs->tabText(1).toStdString(), "Info");
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    EXPECT_EQ(window.ShownPage(), 1);
    CTxtEditWnd& infoView = window.PageView(1);
    EXPECT_TRUE(infoView.isVisible());
    EXPECT_EQ(infoView.GetTextCopy(), *window.Document().PageText(1));

    // Select All and Copy of the Edit menu take the page shown.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(frame_->OnCommand(kCmdSelectAll));
    ASSERT_TRUE(frame_->OnCommand(kCmdCopy));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toLatin1().toStdString(), *window.Document().PageText(1));
    EXPECT_FALSE(window.View().HasSelection());
    // Over the info page the status bar says what it shows.
    QEvent enterInfo(QEvent::Enter);
    QApplication::sendEvent(infoView.viewport(), &enterInfo);
    EXPECT_EQ(frame_->StatusText().toStdString(),
              "The Info page shows the name and location of the models used in the analysis.");
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    EXPECT_EQ(window.ShownPage(), 0);
    EXPECT_TRUE(window.View().isVisible());
    QEvent enterText(QEvent::Enter);
    QApplication::sendEvent(window.View().viewport(), &enterText);
    EXPECT_EQ(frame_->StatusText().toStdString(), "Text area");
}

TEST_F(TextWindowTest, CtrlWheelAndZoomStepTheFontSizeAsUndoableFontChanges)
{
    const std::string original = "* t\r\nR1 1 0 1k\r\n.END\r\n";
    const std::string path = Write("font.cir", original);
    CTxtFrame& window = OpenWindow(path);
    CTxtView& view = window.View();
    ASSERT_EQ(window.Document().pageSettings.size, 10);
    const int height = view.LineHeight();

    // Ctrl with the wheel turned away from the user: one point larger, in both pages' editors.
    QWheelEvent away(QPointF(10, 10), view.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                     Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &away);
    EXPECT_EQ(window.Document().pageSettings.size, 11);
    EXPECT_EQ(view.PageSettings().size, 11);
    EXPECT_EQ(window.PageView(1).PageSettings().size, 11);
    EXPECT_GE(view.LineHeight(), height);
    EXPECT_EQ(view.GetFirstVisibleLine(), 0);   // the wheel with Ctrl does not scroll
    EXPECT_TRUE(window.isWindowModified());
    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->CommandAction(kCmdUndo)->text().toStdString(), "&Undo Font Change\tCtrl+Z");

    // Zoom-Out twice: 9 points.
    ASSERT_TRUE(frame_->IsCommandEnabled(kCmdZoomOut));
    ASSERT_TRUE(frame_->OnCommand(kCmdZoomOut));
    ASSERT_TRUE(frame_->OnCommand(kCmdZoomOut));
    EXPECT_EQ(window.Document().pageSettings.size, 9);
    EXPECT_EQ(view.PageSettings().size, 9);

    // Undo takes the steps back one by one, the first back to the file's font; the text is
    // untouched, and the file gets the font once it is saved.
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(window.Document().pageSettings.size, 10);
    EXPECT_EQ(view.PageSettings().size, 10);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(window.Document().pageSettings.size, 10);
    EXPECT_FALSE(window.Document().hasPageSettings);
    ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
    EXPECT_EQ(window.Document().pageSettings.size, 11);
    EXPECT_EQ(view.GetTextCopy(), original);
    ASSERT_EQ(window.Save(), kStatusOk);
    EXPECT_NE(ReadAll(path).find(";$size=11\r\n"), std::string::npos) << ReadAll(path);
}

TEST(TextPageFont, TheSizeStepsStopAtTwoAndSeventyTwoAndKeepAPixelSize)
{
    struct Case {
        int size;
        bool larger;
        bool stepped;
        int after;
    };
    const Case cases[] = {{10, true, true, 11}, {10, false, true, 9}, {3, false, true, 2}, {2, false, false, 2},
                          {71, true, true, 72}, {72, true, false, 72}, {-14, true, true, -15}, {-14, false, true, -13},
                          {-72, true, false, -72}, {-2, false, false, -2}};
    for (const Case& c : cases) {
        CTxtDoc document;
        document.pageSettings.size = c.size;
        EXPECT_EQ(document.StepPageFontSize(c.larger), c.stepped) << c.size;
        EXPECT_EQ(document.pageSettings.size, c.after) << c.size;
        EXPECT_EQ(document.hasPageSettings, c.stepped) << c.size;
    }
}

TEST_F(TextWindowTest, TheErrorWindowLeadsToTheBadSeventhLineOfItsCircuit)
{
    const std::string circuit = Write("seventh.cir",
                                      "RC with a bad seventh line\r\n"
                                      "V1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\r\n"
                                      "R1 IN OUT 1k\r\n"
                                      "C1 OUT 0 1u\r\n"
                                      ".TRAN 50u 5m\r\n"
                                      ".PRINT TRAN V(OUT)\r\n"
                                      "R2 OUT\r\n"
                                      ".END\r\n");
    const std::string other = Fixture("rc_step.cir");
    CBoxAnswerer answerer(kIdOk, true);
    OpenWindow(circuit);
    ASSERT_NE(frame_->RunTopAnalysis(0), kStatusOk);
    ASSERT_NE(frame_->OpenFile(other), nullptr);
    ASSERT_EQ(frame_->TopTextFrame()->Document().path, other);

    auto* edit = frame_->findChild<CErrorEdit*>("errorText");
    ASSERT_NE(edit, nullptr);
    bool clicked = false;
    for (QTextBlock block = edit->document()->firstBlock(); block.isValid() && !clicked; block = block.next())
        if (block.text().contains("Missing nodes")) {
            QTextCursor cursor(block);
            edit->setTextCursor(cursor);
            DoubleClickAndRelease(edit->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  edit->cursorRect(cursor).center() + QPoint(2, 0));
            clicked = true;
        }
    ASSERT_TRUE(clicked) << frame_->ErrorText().toStdString();
    QApplication::processEvents();
    CTxtFrame* top = frame_->TopTextFrame();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Document().path, circuit);
    CTxtView& view = top->View();
    EXPECT_EQ(view.LineFromChar(-1), 6);
    EXPECT_EQ(view.GetSelText(), "R2 OUT");
    EXPECT_EQ(view.ErrorLine(), 6);
    // The line shows in the error colour (outside the selection, which inverts its cells).
    view.SetSel(view.LineIndex(0), view.LineIndex(0));
    const QImage image = view.RenderImage();
    const TextPageSettings& colors = top->Document().pageSettings;
    const int row = 6 - view.GetFirstVisibleLine();
    ASSERT_GE(row, 0);
    EXPECT_LE(Distance(InkOf(image, Cell(view, row, 0), Page(colors.backgroundColor)), Page(colors.errorColor)), 60);
    // Clearing the messages takes the mark away.
    frame_->ClearErrors();
    EXPECT_EQ(view.ErrorLine(), -1);
}

TEST_F(TextWindowTest, AFileOpenedAndSavedThroughTheWindowKeepsItsBytes)
{
    const std::string tag = ";$SpiceType=AMBIGUOUS";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"crlf", "* t\r\nR1 1 0 1k\r\n.END\r\n"},
        {"lf", "* t\nR1 1 0 1k\n.END\n"},
        {"no final line end", "* t\r\nR1 1 0 1k"},
        {"tabs", "R1\t1\t0\t1k\r\n\t* x\r\n"},
        {"latin-1", "* R\xE9sistance \xB5\xB0\r\nR1 1 0 1k\r\n"},
        {"bom", "\xEF\xBB\xBF* t\r\nR1 1 0 1k\r\n"},
        {"crlf with tag", "* t\r\nR1 1 0 1k\r\n" + tag},
        {"lf with tag", "* t\nR1 1 0 1k\n" + tag},
        {"tabs with tag", "R1\t1\t0\t1k\r\n" + tag},
    };
    CMainFrameWindow& frame = Open({});
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = Write("case" + std::to_string(n++) + ".cir", c.bytes);
        CTxtFrame* window = frame.OpenFile(path);
        ASSERT_NE(window, nullptr) << c.name;
        CTxtView& view = window->View();
        // Walking through the text, an edit undone: nothing changes.
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(&view, "q");
        ASSERT_TRUE(frame.OnCommand(kCmdUndo)) << c.name;
        ASSERT_EQ(window->Save(), kStatusOk) << c.name;
        const std::string bytes = ReadAll(path);
        if (c.bytes.find(tag) != std::string::npos) {
            EXPECT_EQ(bytes, c.bytes) << c.name;
            continue;
        }
        // Only the dialect tag line is added, after a line end of its own when the text has none.
        std::string text = c.bytes;
        if (text.back() != '\n')
            text += "\r\n";
        EXPECT_EQ(bytes.substr(0, text.size()), text) << c.name;
        const std::string added = bytes.substr(std::min(text.size(), bytes.size()));
        EXPECT_EQ(added.rfind(";$SpiceType=", 0), 0u) << c.name << ": " << added;
        EXPECT_EQ(added.find('\n'), std::string::npos) << c.name;
    }
    // A line typed into an LF text ends in LF, into a CR LF text in CR LF.
    for (const bool crlf : {false, true}) {
        const std::string end = crlf ? "\r\n" : "\n";
        const std::string path = Write(crlf ? "typed_crlf.cir" : "typed_lf.cir", "* t" + end + ".END" + end + tag);
        CTxtFrame* window = frame.OpenFile(path);
        ASSERT_NE(window, nullptr);
        const int at = window->View().LineIndex(1);
        window->View().SetSel(at, at);
        QTest::keyClicks(&window->View(), "R1 1 0 1k");
        QTest::keyClick(&window->View(), Qt::Key_Return);
        ASSERT_EQ(window->Save(), kStatusOk);
        EXPECT_EQ(ReadAll(path), "* t" + end + "R1 1 0 1k" + end + ".END" + end + tag) << crlf;
    }
}

// Whether the window's circuit has the symbol at level 1 of its main section.
bool Defined(CTxtFrame& window, const char* name)
{
    CThread* run = window.Document().GetThread();
    CDefineTable* table = run ? run->GetDefineTable(0) : nullptr;
    return table && table->FindSymbolAtLevel(1, name) >= 0;
}

TEST_F(TextWindowTest, AnEditWithinALineIsAppliedWhenTheCaretLeavesTheLineAndNotBefore)
{
    CTxtFrame& window = OpenWindow(Write("defs.cir", "* defs\r\n.DEFINE K0 1\r\nR1 1 0 1k\r\n.END\r\n"));
    CTxtView& view = window.View();
    ASSERT_TRUE(Defined(window, "K0"));   // the text as it was read
    const struct {
        const char* name;
        std::function<void()> leave;
    } triggers[] = {
        {"Down", [&] { QTest::keyClick(&view, Qt::Key_Down); }},
        {"Up", [&] { QTest::keyClick(&view, Qt::Key_Up); }},
        {"Ctrl+End", [&] { QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier); }},
        {"a click within the line", [&] {
             QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, PointOf(view, view.LineIndex(1) + 2));
         }},
        {"the focus lost", [&] {
             QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
             QApplication::sendEvent(&view, &out);
         }},
    };
    int n = 0;
    for (const auto& trigger : triggers) {
        const std::string before = "K" + std::to_string(n);
        const std::string after = "K" + std::to_string(++n);
        // The name's digit rubbed out and the next typed: the line keeps its place.
        PutCaret(view, 1, 10);
        QTest::keyClick(&view, Qt::Key_Backspace);
        QTest::keyClicks(&view, QString::number(n));
        ASSERT_EQ(view.GetLine(1), ".DEFINE " + after + " 1") << trigger.name;
        EXPECT_TRUE(view.IsApplyPending()) << trigger.name;
        // Moving along the line applies nothing.
        QTest::keyClick(&view, Qt::Key_Left);
        QTest::keyClick(&view, Qt::Key_Home);
        EXPECT_TRUE(Defined(window, before.c_str())) << trigger.name;
        EXPECT_FALSE(Defined(window, after.c_str())) << trigger.name;
        trigger.leave();
        EXPECT_FALSE(view.IsApplyPending()) << trigger.name;
        EXPECT_FALSE(Defined(window, before.c_str())) << trigger.name;
        EXPECT_TRUE(Defined(window, after.c_str())) << trigger.name;
    }
    // A new line is applied at once; typing on it waits for the caret to leave it.
    PutCaret(view, 2, 9);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_FALSE(view.IsApplyPending());
    QTest::keyClicks(&view, ".DEFINE NEW 2");
    EXPECT_TRUE(view.IsApplyPending());
    EXPECT_FALSE(Defined(window, "NEW"));
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_TRUE(Defined(window, "NEW"));
    // An undone line is applied when the step is replayed.
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_FALSE(Defined(window, "NEW"));
    // A selection typed over is applied at once, within its line too.
    const std::string last = "K" + std::to_string(n);
    PutCaret(view, 1, 10);
    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(&view, "9");
    ASSERT_EQ(view.GetLine(1), ".DEFINE K9 1");
    EXPECT_FALSE(view.IsApplyPending());
    EXPECT_FALSE(Defined(window, last.c_str()));
    EXPECT_TRUE(Defined(window, "K9"));
}

TEST_F(TextWindowTest, ADefinitionChangedOnItsLineRecoloursTheConditionalBlockOnceApplied)
{
    CTxtFrame& window =
        OpenWindow(Write("switch.cir", "* sw\r\n.DEFINE SW 0\r\n.IF SW\r\nR2 1 0 2k\r\n.ENDIF\r\n.END\r\n"));
    CTxtView& view = window.View();
    const CCirPage* page = window.Document().GetThread()->Circuit().sections[0].Page(0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->hasConditionals);
    const TextPageSettings& colors = window.Document().pageSettings;
    const QColor background = Page(colors.backgroundColor);
    // The ink of the block's line as painted.
    auto blockInk = [&] { return InkOf(view.RenderImage(), Cell(view, 3, 0), background); };
    EXPECT_EQ(view.LineClass(3), kTxtLineInactive);
    EXPECT_LE(Distance(blockInk(), Page(colors.disabledColor)), 60) << blockInk().name().toStdString();
    PutCaret(view, 1, 12);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClicks(&view, "1");
    EXPECT_EQ(view.LineClass(3), kTxtLineInactive);   // the definitions are those of before
    EXPECT_LE(Distance(blockInk(), Page(colors.disabledColor)), 60) << blockInk().name().toStdString();
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.LineClass(3), kTxtLineNormal);
    EXPECT_LE(Distance(blockInk(), Page(colors.textColor)), 60) << blockInk().name().toStdString();
    // Without its .IF the page is no longer marked.
    PutCaret(view, 2, 0);
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_FALSE(page->hasConditionals);
}

// Every edit of a read-only window refused: typing, Enter, Delete, Backspace, Cut, Paste, Clear,
// Undo, Redo, Select All, Replace and Replace All (the Replace dialog offers no replacement text);
// the text page and the info page keep their bytes.
void ExpectEveryEditRefused(CTxtFrame& window, QWidget* parent)
{
    CTxtView& view = window.View();
    const std::string bytes = view.GetTextCopy();
    const bool changed = window.IsChanged();
    window.Document().SetPageText(1, "Info\r\nR1 uses no model\r\n");
    PutCaret(view, 1, 0);
    QTest::keyClicks(&view, "xyz");
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Space);
    QGuiApplication::clipboard()->setText("pasted");
    view.SetSel(0, 3);
    for (const QKeySequence::StandardKey key : {QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
                                                 QKeySequence::Redo})
        QTest::keySequence(&view, QKeySequence(key));
    CTextEditHistory& history = window.History();
    history.Cut();
    history.Paste();
    history.Clear();
    history.Undo();
    EXPECT_FALSE(history.CanPaste());
    EXPECT_FALSE(history.CanSelectAll());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    PutCaret(view, 0, 0);
    history.SelectAll();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(view.HasSelection());
    {
        TextSearchOptions().allTextPages = 1;
        const std::unique_ptr<CTextFindTarget> target = MakeTextFindTarget(window);
        CTextFindDlg dialog(*target, kReplaceDialogTemplate, parent);
        dialog.show();
        QApplication::processEvents();
        ASSERT_NE(dialog.ReplaceWith(), nullptr);
        EXPECT_FALSE(dialog.ReplaceWith()->isEnabled());
        dialog.FindWhat().setEditText("R1");
        EXPECT_FALSE(dialog.Button(kReplaceAllButton)->isEnabled());
        EXPECT_FALSE(dialog.Button(kReplaceButton)->isEnabled());
        // Not even the routine itself changes a page that cannot be written.
        dialog.ReplaceAll("R1", "RX");
        EXPECT_EQ(dialog.Status().text().toStdString(), "0 occurrences changed.");
        EXPECT_FALSE(dialog.Changed());
        dialog.reject();
        TextSearchOptions().allTextPages = 0;
    }
    EXPECT_EQ(view.GetTextCopy(), bytes);
    EXPECT_EQ(*window.Document().PageText(1), "Info\r\nR1 uses no model\r\n");
    EXPECT_EQ(window.IsChanged(), changed);
}

TEST_F(TextWindowTest, AReadOnlyEditorRefusesEveryEditAndKeepsItsBytes)
{
    CTxtFrame& window = OpenWindow(Write("marked.cir", "* marked\r\nR1 1 0 1k\r\n.END\r\n"));
    CTxtView& view = window.View();
    // An edit first, so that there is a step to undo.
    PutCaret(view, 1, 0);
    QTest::keyClicks(&view, "Q");
    ASSERT_EQ(view.GetLine(1), "QR1 1 0 1k");
    EXPECT_FALSE(view.SetReadOnly(true));
    EXPECT_FALSE(window.PageView(1).SetReadOnly(true));
    EXPECT_TRUE(view.IsReadOnly());
    ExpectEveryEditRefused(window, frame_);
    window.PageView(1).SetReadOnly(false);
    // Without the mark, a document whose file cannot be written still makes the editor read-only.
    EXPECT_TRUE(view.SetReadOnly(false));
    window.Document().writable = false;
    EXPECT_TRUE(view.IsReadOnly());
    QTest::keyClicks(&view, "z");
    EXPECT_EQ(view.GetLine(1), "QR1 1 0 1k");
    window.Document().writable = true;
    // Writable again, the same keys edit.
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(view.GetTextCopy(), "* marked\r\nR1 1 0 1k\r\n.END\r\n");
    PutCaret(view, 0, 0);
    QTest::keyClicks(&view, "x");
    EXPECT_EQ(view.GetLine(0), "x* marked");
}

TEST_F(TextWindowTest, AFileThatCannotBeWrittenOpensReadOnlyAndIsNeverReplaced)
{
    const std::string bytes = "* locked\r\nR1 1 0 1k\r\n.END\r\n";
    const std::string path = Write("locked.cir", bytes);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    if (access(path.c_str(), W_OK) == 0) {
        chmod(path.c_str(), 0644);
        GTEST_SKIP() << "this user may write a file of mode 0444 (root?): no read-only file to open";
    }
    CBoxAnswerer boxes(kIdOk, true);
    CTxtFrame& window = OpenWindow(path);
    CTxtView& view = window.View();
    EXPECT_TRUE(view.IsReadOnly());
    EXPECT_TRUE(window.PageView(1).IsReadOnly());
    ExpectEveryEditRefused(window, frame_);
    EXPECT_FALSE(window.IsChanged());
    // Saving says so and leaves the file as it was.
    EXPECT_NE(window.Save(), kStatusOk);
    EXPECT_NE(boxes.AllTexts().find("Cannot access"), std::string::npos) << boxes.AllTexts();
    EXPECT_EQ(ReadAll(path), bytes);
    // Saved under another name, the text is writable again.
    const std::string copy = (dir_ / "copy.cir").string();
    ASSERT_EQ(window.SaveTo(copy), kStatusOk);
    EXPECT_FALSE(view.IsReadOnly());
    PutCaret(view, 0, 0);
    QTest::keyClicks(&view, "x");
    EXPECT_EQ(view.GetTextCopy(), "x" + bytes);
    chmod(path.c_str(), 0644);
}

} // namespace text_window_test
