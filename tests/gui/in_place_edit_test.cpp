// The in-place text editor of a schematic page, driven by mouse and key events in the window
// program: a double click on a part's value opens it with the value; Enter commits it as one undo
// step "Text change" that Save writes and Undo takes back byte for byte; Esc drops what was typed
// and saves no undo step; a grid text edits over several lines (Enter starts a new line) and a click
// elsewhere commits it; typing past the box's end widens it up to the view's edge; a scroll of the
// view commits the edit first; an attribute shown with its name edits its value alone, and a
// GATE value takes one capital letter. A grid text shows in the box in its own font and colours on
// its own fill; a rich-text grid text keeps its fonts and colours in the box, and its commit stores
// the rich text with the plain text (one undo step that Undo takes back byte for byte).
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/grid_text_edits.h"
#include "gui/command_table.h"
#include "gui/in_place_edit.h"
#include "gui/main_frame_window.h"
#include "gui/page_geometry.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "support/status_codes.h"

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace in_place_edit_test {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class InPlaceEditTest : public CFrameFixture {
public:
    InPlaceEditTest() : CFrameFixture("ondrix_inplace_") {}

    // edit_rc.cir (R1 at 200,80 with its value "1K" at 216,68) open at zoom 1.
    void OpenPage(const char* name = "edit_rc.cir")
    {
        path_ = Fixture(name);
        frame_ = &Open({path_});
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        ASSERT_NE(view_, nullptr);
        view_->resize(800, 600);
        view_->SetZoom(1);
        QApplication::processEvents();
        editor_ = view_->TextEditor();
        ASSERT_NE(editor_, nullptr);
    }
    std::string FileNow()
    {
        const std::string now = (dir_ / "now.cir").string();
        EXPECT_EQ(WriteCircuitFile(window_->CircuitDocument(), now), kStatusOk);
        return FileBytes(now);
    }
    // The view point of a document point (zoom 1).
    QPoint At(QPoint doc) const { return doc - view_->PaneToDoc({0, 0}); }
    void Mouse(QEvent::Type type, QPoint doc, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint point = At(doc);
        QMouseEvent event(type, QPointF(point), QPointF(view_->viewport()->mapToGlobal(point)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        QApplication::sendEvent(view_->viewport(), &event);
    }
    // A grid text is edited in place with Alt held (without it, its sheet opens).
    void DoubleClick(QPoint doc, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, doc, modifiers);
        Mouse(QEvent::MouseButtonRelease, doc, modifiers);
        Mouse(QEvent::MouseButtonDblClick, doc, modifiers);
        Mouse(QEvent::MouseButtonRelease, doc, modifiers);
    }
    // Replaces the whole text in the box by typing.
    void TypeOver(const QString& text)
    {
        QTest::keyClick(editor_, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor_, text);
    }
    const CCirText& GridText()
    {
        return *GridTextOfNode(window_->CircuitDocument().circuit.gridTextList.head);
    }

    std::string path_;
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
    CInPlaceTextEdit* editor_ = nullptr;
};

TEST_F(InPlaceEditTest, EnterCommitsThePartsValueAsOneUndoStep)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    DoubleClick({220, 74});
    ASSERT_TRUE(editor_->Active());
    EXPECT_TRUE(editor_->isVisible());
    EXPECT_TRUE(editor_->hasFocus());
    EXPECT_FALSE(editor_->Multiline());
    EXPECT_EQ(editor_->toPlainText(), "1K");
    // In the page's colours: the attribute text colour on the page's background.
    EXPECT_EQ(editor_->palette().color(QPalette::Text), QColor(0x00, 0x60, 0x00));
    EXPECT_EQ(editor_->palette().color(QPalette::Base), QColor(Qt::white));
    // The box stands over the value, a little larger than the text.
    EXPECT_TRUE(editor_->geometry().contains(At({220, 74}))) << editor_->geometry().x() << "," << editor_->geometry().y();
    TypeOver("2.2K");
    QTest::keyClick(editor_, Qt::Key_Return);
    EXPECT_FALSE(editor_->Active());
    EXPECT_FALSE(editor_->isVisible());
    const std::string after = FileNow();
    EXPECT_NE(after.find("V=2.2K\r\n"), std::string::npos) << after;
    EXPECT_EQ(after.find("V=1K\r\n"), std::string::npos);
    ASSERT_NE(window_->CircuitDocument().UndoRecord(), nullptr);
    EXPECT_STREQ(window_->CircuitDocument().UndoRecord()->Name(), "Text change");
    EXPECT_TRUE(window_->IsChanged());

    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    EXPECT_EQ(FileBytes(path_), after);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(InPlaceEditTest, EscDropsTheChangeAndSavesNoUndoStep)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    DoubleClick({220, 74});
    ASSERT_TRUE(editor_->Active());
    TypeOver("47K");
    QTest::keyClick(editor_, Qt::Key_Escape);
    EXPECT_FALSE(editor_->Active());
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(window_->CircuitDocument().UndoRecord(), nullptr);
    EXPECT_FALSE(window_->IsChanged());
    // The same text typed back, or nothing typed, changes nothing either.
    DoubleClick({220, 74});
    TypeOver("1K");
    QTest::keyClick(editor_, Qt::Key_Return);
    EXPECT_EQ(window_->CircuitDocument().UndoRecord(), nullptr);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(InPlaceEditTest, AGridTextTakesSeveralLinesAndAClickElsewhereCommitsIt)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    ASSERT_EQ(GridText().text, "IN");
    const QPoint text = {GridText().x + 4, GridText().y - 4};
    DoubleClick(text, Qt::AltModifier);
    ASSERT_TRUE(editor_->Active());
    EXPECT_TRUE(editor_->Multiline());
    EXPECT_EQ(editor_->toPlainText(), "IN");
    QTest::keyClick(editor_, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor_, Qt::Key_Return);
    EXPECT_TRUE(editor_->Active());
    QTest::keyClicks(editor_, "LINE2  ");
    EXPECT_EQ(editor_->toPlainText(), "IN\nLINE2  ");
    EXPECT_EQ(GridText().text, "IN");
    // A click on an empty place of the page commits; the blanks at the end go.
    Mouse(QEvent::MouseButtonPress, {600, 400});
    Mouse(QEvent::MouseButtonRelease, {600, 400});
    EXPECT_FALSE(editor_->Active());
    EXPECT_EQ(GridText().text, "IN\nLINE2");
    EXPECT_STREQ(window_->CircuitDocument().UndoRecord()->Name(), "Text change");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(InPlaceEditTest, TheBoxGrowsUpToTheViewsEdgeAndAScrollCommits)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    // A view smaller than the page, so that it scrolls.
    view_->resize(320, 120);
    QApplication::processEvents();
    ASSERT_GT(view_->verticalScrollBar()->maximum(), 0);
    DoubleClick({220, 74});
    ASSERT_TRUE(editor_->Active());
    const int width = editor_->width();
    QTest::keyClicks(editor_, "0000");
    EXPECT_GT(editor_->width(), width);
    QTest::keyClicks(editor_, QString(200, '0'));
    EXPECT_LE(editor_->geometry().right(), view_->viewport()->width() - 1);
    EXPECT_GT(editor_->geometry().right(), view_->viewport()->width() - 10);
    // Scrolling the view commits what was typed.
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->value() + 1);
    EXPECT_FALSE(editor_->Active());
    EXPECT_NE(FileNow().find("V=1K0000" + std::string(200, '0') + "\r\n"), std::string::npos);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// inplace_rc.cir: R1's value shown as "RESISTANCE=1K" at 216,90; C1 (at 360,160) with a GATE
// attribute "A" at 376,170.
TEST_F(InPlaceEditTest, OnlyTheValueOfANamedAttributeIsEditedAndGateTakesOneCapital)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage("inplace_rc.cir");
    const CTextMeasure measure;
    const int nameWidth = measure.Measure("RESISTANCE=").x();
    for (const int x : {216 + 3, 216 + nameWidth + 4}) {
        DoubleClick({x, 94});
        ASSERT_TRUE(editor_->Active()) << x;
        EXPECT_EQ(editor_->toPlainText(), "1K");
        // The box starts at the value, less a third of the text's height.
        EXPECT_GE(editor_->geometry().left(), At({216 + nameWidth, 0}).x() - measure.LineHeight() / 3 - 1);
        QTest::keyClick(editor_, Qt::Key_Escape);
    }
    DoubleClick({216 + nameWidth + 4, 94});
    TypeOver("4.7K");
    QTest::keyClick(editor_, Qt::Key_Return);
    EXPECT_NE(FileNow().find("V=4.7K"), std::string::npos);

    for (const auto& [typed, stored] : {std::pair{"b", "V=B\r\n"}, {"7", "V=A\r\n"}}) {
        DoubleClick({379, 175});
        ASSERT_TRUE(editor_->Active()) << typed;
        TypeOver(typed);
        QTest::keyClick(editor_, Qt::Key_Return);
        EXPECT_NE(FileNow().find(stored), std::string::npos) << typed;
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// inplace_rich.cir: the grid texts "IN", "BLUE" (at 320,240, 20 pixels high, blue on a pale yellow
// fill) and the rich text "HOT text" (at 120,320, "HOT" red and bold).
const CCirText* GridTextNamed(const CCTDoc& doc, const std::string& text)
{
    for (CLinkNode* node = doc.circuit.gridTextList.head; node; node = node->next)
        if (const CCirText* grid = GridTextOfNode(node); grid && grid->text == text)
            return grid;
    return nullptr;
}

std::string RtfOf(const CCirText& text)
{
    CTextSettings block;
    LoadGridTextSettings(block, text);
    return block.rtfText;
}

TEST_F(InPlaceEditTest, AGridTextIsEditedInItsOwnFontAndColoursOnItsFill)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage("inplace_rich.cir");
    const CCirText* blue = GridTextNamed(window_->CircuitDocument(), "BLUE");
    ASSERT_NE(blue, nullptr);
    QFont own;
    ASSERT_TRUE(GridTextFont(*blue, &own));
    ASSERT_GT(own.pixelSize(), SchematicTextFont().pixelSize());
    DoubleClick({blue->x + 6, blue->y - 6}, Qt::AltModifier);
    ASSERT_TRUE(editor_->Active());
    EXPECT_FALSE(editor_->RichMode());
    EXPECT_EQ(editor_->toPlainText(), "BLUE");
    EXPECT_EQ(editor_->TextColor(), 0xFF0000u) << "blue";
    EXPECT_EQ(editor_->BackColor(), 0xC0FFFFu) << "the fill";
    EXPECT_EQ(editor_->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(editor_->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(editor_->font().pixelSize(), own.pixelSize()) << "at zoom 1 the text's own size";
    EXPECT_EQ(editor_->textColor(), QColor(0, 0, 255));
    QTest::keyClick(editor_, Qt::Key_Escape);
    // At zoom 2 the box shows the text at its size on the screen, the next whole size up.
    view_->SetZoom(2);
    QApplication::processEvents();
    editor_->BeginTextEdit(const_cast<CCirText*>(blue));
    ASSERT_TRUE(editor_->Active());
    EXPECT_EQ(editor_->font().pixelSize(), (own.pixelSize() + 1) / 2);
    QTest::keyClick(editor_, Qt::Key_Escape);
    EXPECT_EQ(window_->CircuitDocument().UndoRecord(), nullptr);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(InPlaceEditTest, ARichTextKeepsItsFontsAndColoursAndItsCommitStoresTheRichText)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage("inplace_rich.cir");
    const std::string before = FileNow();
    const CCirText* hot = GridTextNamed(window_->CircuitDocument(), "HOT text");
    ASSERT_NE(hot, nullptr);
    ASSERT_FALSE(RtfOf(*hot).empty());
    DoubleClick({hot->x + 4, hot->y - 4}, Qt::AltModifier);
    ASSERT_TRUE(editor_->Active());
    ASSERT_TRUE(editor_->RichMode());
    EXPECT_EQ(editor_->toPlainText().trimmed(), "HOT text");
    // "HOT" red and bold, " text" neither.
    QTextCursor at(editor_->document());
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_GE(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(6);
    EXPECT_NE(at.charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_LT(at.charFormat().fontWeight(), QFont::Bold);
    const QImage box = editor_->grab().toImage();
    golden::ExpectMatchesGolden(box, "in_place_rich_text.png", "in_place_rich_text", {24, 1, 0.002});

    // Typed after "HOT", in its red and bold; the click elsewhere commits.
    QTextCursor caret = editor_->textCursor();
    caret.setPosition(3);
    editor_->setTextCursor(caret);
    QTest::keyClicks(editor_, "TER");
    Mouse(QEvent::MouseButtonPress, {600, 500});
    Mouse(QEvent::MouseButtonRelease, {600, 500});
    EXPECT_FALSE(editor_->Active());
    const CCirText* hotter = GridTextNamed(window_->CircuitDocument(), "HOTTER text");
    ASSERT_NE(hotter, nullptr);
    EXPECT_STREQ(window_->CircuitDocument().UndoRecord()->Name(), "Text change");
    const std::string rtf = RtfOf(*hotter);
    EXPECT_NE(rtf.find("HOTTER"), std::string::npos) << rtf;
    const std::string after = FileNow();
    EXPECT_NE(after.find("Text=\"HOTTER text\""), std::string::npos) << after;
    EXPECT_NE(after.find("\\cf1 HOTTER"), std::string::npos) << "the rich text in the file" << after;

    // Opened again, the new letters are red and bold too.
    editor_->BeginTextEdit(const_cast<CCirText*>(hotter));
    ASSERT_TRUE(editor_->RichMode());
    QTextCursor again(editor_->document());
    again.setPosition(5);
    EXPECT_EQ(again.charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_GE(again.charFormat().fontWeight(), QFont::Bold);
    QTest::keyClick(editor_, Qt::Key_Escape);

    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace in_place_edit_test
