// Rich text in analysis-window texts on Qt's offscreen platform: "Use RTF" moves a text into the
// rich box, the tool bar formats the selection (a bold word is painted wider than plain), the rich
// text is kept in the object and its "AObject" lines, and going back to plain text keeps the
// styles most characters had. A formula in a rich text shows its value in the formula's format.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "text_sheet_helpers.h"
#include "app/shortcut_table.h"
#include "gui/analysis_text_sheet.h"
#include "gui/analysis_view.h"
#include "gui/colour_grid.h"
#include "gui/command_table.h"
#include "gui/edit_controls.h"
#include "gui/expression_menus.h"
#include "gui/main_frame_window.h"
#include "platform/font_spec.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object_edits.h"
#include "plots/plot_object_file.h"
#include "plots/plot_object_geometry.h"
#include "support/rtf_text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace richtext_test {

using namespace text_sheet_helpers;

void Select(CRichEditCtrl2& box, int from, int to)
{
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
}

class RichTextTest : public CFrameFixture {
protected:
    RichTextTest() : CFrameFixture("ondrix_richtext_") {}
    CG2DView& Shown() { return ShowStepTransient(frame_); }
    static QPoint At(CG2DView& view, double fx, double fy)
    {
        const WinRect area = view.Document().PlotArray()->front().plotArea[0];
        return QPoint(area.left + static_cast<int>(fx * (area.right - area.left)),
                      area.top + static_cast<int>(fy * (area.bottom - area.top)));
    }
    static void PlaceText(CG2DView& view, QPoint at, std::function<void(CAnalysisTextSheet&)> answer)
    {
        ASSERT_TRUE(view.SetMode(kAnalysisModeText));
        CSheetAnswer sheet(std::move(answer));
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(sheet.Answered());
    }
    static void Edit(CG2DView& view, CPlotObject& object, std::function<void(CAnalysisTextSheet&)> answer)
    {
        CSheetAnswer sheet(std::move(answer));
        EXPECT_EQ(view.EditTextObject(object, false), kSheetOk);
        EXPECT_TRUE(sheet.Answered());
    }
    // The pixels the object paints: the window with it against the window without it.
    static QRect Painted(CG2DView& view, CPlotObject& object)
    {
        object.style.state |= kObjHiddenNoPlot;
        const QImage without = view.RenderImage();
        object.style.state &= ~kObjHiddenNoPlot;
        return DifferenceBox(without, view.RenderImage());
    }

    CBoxAnswerer answerer_{kIdOk, true};
    CMainFrameWindow* frame_ = nullptr;
};

// "Use RTF" on a plain text, the second word made bold with the tool bar, OK: the object keeps the
// rich text (the plain text beside it), its file lines carry it and read back to the same bytes,
// and the window paints the text wider than the same text in plain letters.
TEST_F(RichTextTest, ABoldWordMadeWithTheToolBarIsKeptAndPaintedWider)
{
    CG2DView& view = Shown();
    CG2DDoc& doc = view.Document();
    PlaceText(view, At(view, 0.3, 0.6), [](CAnalysisTextSheet& sheet) {
        Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText("Hello world");
        ClickOk(sheet);
    });
    ASSERT_EQ(doc.objects.size(), 1u);
    CPlotObject& object = doc.objects.front();
    EXPECT_TRUE(object.rtfText.empty());
    const QRect plain = Painted(view, object);
    ASSERT_FALSE(plain.isEmpty());

    Edit(view, object, [](CAnalysisTextSheet& sheet) {
        auto* rich = Control<CRichEditCtrl2>(sheet, kTextRichEdit);
        ASSERT_NE(rich, nullptr);
        EXPECT_FALSE(Control<QToolButton>(sheet, kTextSuperscript)->isEnabled());
        Control<QCheckBox>(sheet, kTextUseRtf)->click();
        EXPECT_TRUE(Control<QToolButton>(sheet, kTextSuperscript)->isEnabled());
        EXPECT_EQ(rich->toPlainText().toStdString(), "Hello world");
        Select(*rich, 6, 11);
        EXPECT_FALSE(Control<QToolButton>(sheet, kTextBold)->isChecked());
        Control<QToolButton>(sheet, kTextBold)->click();
        EXPECT_TRUE(Control<QToolButton>(sheet, kTextBold)->isChecked());
        ClickOk(sheet);
    });
    ASSERT_FALSE(object.rtfText.empty());
    EXPECT_EQ(object.text, "Hello world");
    CRichText rich;
    ASSERT_TRUE(ParseRtf(object.rtfText, rich)) << object.rtfText;
    ASSERT_EQ(rich.runs.size(), 2u) << object.rtfText;
    EXPECT_EQ(rich.runs[0].text, "Hello ");
    EXPECT_EQ(rich.runs[0].format.style & kFontBold, 0);
    EXPECT_EQ(rich.runs[1].text, "world");
    EXPECT_EQ(rich.runs[1].format.style & kFontBold, kFontBold);
    EXPECT_EQ(object.DrawnText(), object.rtfText);

    // The painted text: as high as one line, wider than the plain letters.
    const QRect bold = Painted(view, object);
    ASSERT_FALSE(bold.isEmpty());
    EXPECT_GT(bold.width(), plain.width());
    EXPECT_LT(bold.width(), plain.width() * 3 / 2);
    EXPECT_LT(std::abs(bold.height() - plain.height()), 6);
    EXPECT_LE(std::abs(bold.left() - plain.left()), 2);
    // The hit box of the object follows the rich text, not the RTF source.
    const WinRect box = MeasureTextObject(view.ObjectView(), object);
    EXPECT_LT(box.right - box.left, bold.width() + 8);
    EXPECT_GE(box.right - box.left, bold.width());

    // The "AObject" lines: "RTF" lines after "Text", read back to the same rich text and lines.
    const std::vector<std::string> lines = WritePlotObjectLines(object, "Transient");
    int rtfLines = 0;
    for (const std::string& line : lines)
        rtfLines += line.rfind("RTF=\"", 0) == 0;
    EXPECT_GE(rtfLines, 2);   // the font table line, then the text
    CPlotObject read;
    read.SetDefaults();
    CObjectReadFault fault;
    std::string analysis;
    ASSERT_TRUE(ReadPlotObjectLines(lines, 0xB0000, read, &fault, &analysis)) << fault.reason;
    EXPECT_EQ(read.rtfText, object.rtfText);
    EXPECT_EQ(read.text, object.text);
    EXPECT_EQ(WritePlotObjectLines(read, "Transient"), lines);

    // Opened again, the sheet shows the rich text in the rich box with "Use RTF" ticked.
    Edit(view, object, [](CAnalysisTextSheet& sheet) {
        EXPECT_TRUE(Control<QCheckBox>(sheet, kTextUseRtf)->isChecked());
        auto* rich = Control<CRichEditCtrl2>(sheet, kTextRichEdit);
        EXPECT_FALSE(rich->isHidden());
        EXPECT_TRUE(Control<QPlainTextEdit>(sheet, kTextBox)->isHidden());
        EXPECT_EQ(rich->toPlainText().toStdString(), "Hello world");
        Select(*rich, 7, 8);
        EXPECT_TRUE(Control<QToolButton>(sheet, kTextBold)->isChecked());
        Select(*rich, 1, 2);
        EXPECT_FALSE(Control<QToolButton>(sheet, kTextBold)->isChecked());
        ClickOk(sheet);
    });
}

// Unticking "Use RTF": the plain text comes back, and the block's font keeps a style only when more
// characters had it than had not (two of three bold keeps bold, half of them does not).
TEST_F(RichTextTest, BackToPlainTextKeepsTheStylesMostCharactersHad)
{
    CG2DView& view = Shown();
    CG2DDoc& doc = view.Document();
    PlaceText(view, At(view, 0.3, 0.6), [](CAnalysisTextSheet& sheet) {
        Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText("abc");
        ClickOk(sheet);
    });
    CPlotObject& object = doc.objects.front();
    const struct {
        const char* name;
        int boldTo;      // characters 0 .. boldTo made bold
        int italicTo;    // characters 0 .. italicTo made italic
        uint8_t styles;
    } cases[] = {
        {"two of three bold, one italic", 2, 1, kFontBold},
        {"all bold and italic", 3, 3, kFontBold | kFontItalic},
        {"one of three bold", 1, 0, 0},
    };
    for (const auto& c : cases) {
        object.font.styleBits = 0;
        Edit(view, object, [&c](CAnalysisTextSheet& sheet) {
            auto* rich = Control<CRichEditCtrl2>(sheet, kTextRichEdit);
            Control<QCheckBox>(sheet, kTextUseRtf)->click();
            if (c.boldTo > 0) {
                Select(*rich, 0, c.boldTo);
                Control<QToolButton>(sheet, kTextBold)->click();
            }
            if (c.italicTo > 0) {
                Select(*rich, 0, c.italicTo);
                Control<QToolButton>(sheet, kTextItalic)->click();
            }
            Control<QCheckBox>(sheet, kTextUseRtf)->click();
            EXPECT_FALSE(Control<QPlainTextEdit>(sheet, kTextBox)->isHidden()) << c.name;
            EXPECT_EQ(Control<QPlainTextEdit>(sheet, kTextBox)->toPlainText().toStdString(), "abc") << c.name;
            EXPECT_EQ(Control<QToolButton>(sheet, kTextBold)->isChecked(), (c.styles & kFontBold) != 0) << c.name;
            EXPECT_FALSE(Control<QToolButton>(sheet, kTextSuperscript)->isEnabled()) << c.name;
            ClickOk(sheet);
        });
        EXPECT_EQ(object.font.styleBits & 0x0F, c.styles) << c.name;
        EXPECT_TRUE(object.rtfText.empty()) << c.name;
        EXPECT_EQ(object.text, "abc") << c.name;
    }
}

// Line ends at the end of a rich text are not kept, in its plain text nor in its RTF.
TEST_F(RichTextTest, ARichTextIsStoredWithoutItsTrailingLineEnds)
{
    CG2DView& view = Shown();
    CG2DDoc& doc = view.Document();
    PlaceText(view, At(view, 0.3, 0.6), [](CAnalysisTextSheet& sheet) {
        Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText("ab");
        Control<QCheckBox>(sheet, kTextUseRtf)->click();
        auto* rich = Control<CRichEditCtrl2>(sheet, kTextRichEdit);
        rich->moveCursor(QTextCursor::End);
        QTest::keyClick(rich, Qt::Key_Return);
        QTest::keyClick(rich, Qt::Key_Return);
        EXPECT_EQ(rich->toPlainText().toStdString(), "ab\n\n");
        ClickOk(sheet);
    });
    const CPlotObject& object = doc.objects.front();
    EXPECT_EQ(object.text, "ab");
    CRichText rich;
    ASSERT_TRUE(ParseRtf(object.rtfText, rich)) << object.rtfText;
    EXPECT_EQ(rich.PlainText(), "ab");
    EXPECT_EQ(object.rtfText.find("\\par"), std::string::npos) << object.rtfText;
}

// Superscript, a font colour and a highlight from the tool bar are kept in the rich text; the
// superscript letter is painted higher than the letters beside it.
TEST_F(RichTextTest, SuperscriptColourAndHighlightFromTheToolBar)
{
    CG2DView& view = Shown();
    CG2DDoc& doc = view.Document();
    PlaceText(view, At(view, 0.3, 0.6), [](CAnalysisTextSheet& sheet) {
        Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText("x2");
        Control<QCheckBox>(sheet, kTextUseRtf)->click();
        auto* rich = Control<CRichEditCtrl2>(sheet, kTextRichEdit);
        Select(*rich, 1, 2);
        Control<QToolButton>(sheet, kTextSuperscript)->click();
        EXPECT_TRUE(Control<QToolButton>(sheet, kTextSuperscript)->isChecked());
        // Red from the colour popup of the font colour's arrow, yellow from the highlight's.
        const auto chooseFromArrow = [](QToolButton* button, int cell) {
            // The arrow is the button's right end.
            const QPoint arrow(button->width() - 3, button->height() / 2);
            CModalAnswer<CColorPopup> answer(
                [cell](CColorPopup& popup) { QTest::mouseClick(popup.Grid().Cell(cell), Qt::LeftButton); });
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, arrow);
            EXPECT_TRUE(answer.Answered());
        };
        chooseFromArrow(Control<QToolButton>(sheet, kTextFontColor), 9);   // red
        chooseFromArrow(Control<QToolButton>(sheet, kTextHighlight), 11);  // yellow
        ClickOk(sheet);
    });
    ASSERT_EQ(doc.objects.size(), 1u);
    CPlotObject& object = doc.objects.front();
    CRichText rich;
    ASSERT_TRUE(ParseRtf(object.rtfText, rich)) << object.rtfText;
    ASSERT_EQ(rich.runs.size(), 2u) << object.rtfText;
    EXPECT_EQ(rich.runs[1].text, "2");
    EXPECT_EQ(rich.runs[1].format.script, kScriptSuper);
    EXPECT_EQ(rich.runs[1].format.color, 0x0000FFu);
    EXPECT_EQ(rich.runs[1].format.highlight, 0x00FFFFu);
    EXPECT_EQ(rich.runs[0].format.script, kScriptNone);
    EXPECT_EQ(rich.runs[0].format.highlight, kColorNone);

    // Yellow is painted behind the raised letter, whose top lies above the x's.
    const QImage image = view.RenderImage();
    const QRect painted = Painted(view, object);
    QRect yellow;
    for (int y = painted.top(); y <= painted.bottom(); ++y)
        for (int x = painted.left(); x <= painted.right(); ++x)
            if (image.pixelColor(x, y) == QColor(255, 255, 0))
                yellow |= QRect(x, y, 1, 1);
    ASSERT_FALSE(yellow.isEmpty());
    EXPECT_GT(yellow.left(), painted.left() + 2);   // behind the "2" only, not the "x"
    EXPECT_LT(yellow.top(), painted.top() + 2);      // raised to the top of the text
    QRect red;
    for (int y = painted.top(); y <= painted.bottom(); ++y)
        for (int x = painted.left(); x <= painted.right(); ++x)
            if (image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 100)
                red |= QRect(x, y, 1, 1);
    EXPECT_FALSE(red.isEmpty());
}

// A formula in a rich text shows its value with the format of its formula; the text around keeps
// its own. A rich text that cannot be read shows the plain text.
TEST_F(RichTextTest, FormulasInRichTextAndUnreadableRichText)
{
    CG2DView& view = Shown();
    CG2DDoc& doc = view.Document();
    PlaceText(view, At(view, 0.3, 0.6), [](CAnalysisTextSheet& sheet) {
        Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText("V=[V(OUT)] end");
        Control<QCheckBox>(sheet, kTextFormula)->setChecked(true);
        Control<QCheckBox>(sheet, kTextUseRtf)->click();
        auto* rich = Control<CRichEditCtrl2>(sheet, kTextRichEdit);
        Select(*rich, 2, 10);
        Control<QToolButton>(sheet, kTextItalic)->click();
        ClickOk(sheet);
    });
    CPlotObject& object = doc.objects.front();
    CRichText shown;
    ASSERT_TRUE(ParseRtf(object.displayText, shown)) << object.displayText;
    const std::string plain = shown.PlainText();
    ASSERT_EQ(plain.rfind("V=", 0), 0u) << plain;
    ASSERT_EQ(plain.substr(plain.size() - 4), " end") << plain;
    // rc_step.cir ends at 5 ms: V(OUT) = 1 - exp(-5) = 0.993262.
    EXPECT_NEAR(std::stod(plain.substr(2)), 0.993262, 2e-3) << plain;
    bool italicValue = false;
    for (const CRichRun& run : shown.runs)
        if (run.text.rfind("0.99", 0) == 0)
            italicValue = (run.format.style & kFontItalic) != 0;
    EXPECT_TRUE(italicValue) << object.displayText;
    EXPECT_EQ(object.DrawnText(), object.displayText);

    // Broken RTF: drawn as the plain text, no crash.
    object.formula = 0;
    object.displayText.clear();
    object.rtfText = "{\\rtf1 {\\b unclosed";
    EXPECT_EQ(object.DrawnText(), object.text);
    EXPECT_FALSE(Painted(view, object).isEmpty());
    Edit(view, object, [](CAnalysisTextSheet& sheet) {
        auto* rich = Control<CRichEditCtrl2>(sheet, kTextRichEdit);
        EXPECT_EQ(rich->toPlainText().toStdString(), "V=[V(OUT)] end");
        ClickOk(sheet);
    });
    CRichText mended;
    EXPECT_TRUE(ParseRtf(object.rtfText, mended));
    EXPECT_EQ(mended.PlainText(), "V=[V(OUT)] end");
}

// The size list: in rich text the selection takes the size (and the block's font only while
// something is selected), in plain text the block's font takes it as a pixel height; the face list
// likewise.
TEST_F(RichTextTest, TheSizeAndFaceListsSizeTheSelectionOrTheBlock)
{
    CG2DView& view = Shown();
    CG2DDoc& doc = view.Document();
    PlaceText(view, At(view, 0.3, 0.6), [](CAnalysisTextSheet& sheet) {
        Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText("ab");
        ClickOk(sheet);
    });
    CPlotObject& object = doc.objects.front();
    const QRect small = Painted(view, object);
    const int16_t before = object.font.height;
    const auto choose = [](QComboBox& list, const QString& text) {
        const int index = list.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list.setCurrentIndex(index);
        Q_EMIT list.activated(index);
    };
    Edit(view, object, [&](CAnalysisTextSheet& sheet) {
        Control<QCheckBox>(sheet, kTextUseRtf)->click();
        auto* rich = Control<CRichEditCtrl2>(sheet, kTextRichEdit);
        rich->moveCursor(QTextCursor::End);   // nothing selected: the block's size stays
        Select(*rich, 1, 2);
        choose(*Control<QComboBox>(sheet, kTextSizeList), "36");
        EXPECT_EQ(rich->SelectionFormat().halfPoints, 72);
        EXPECT_EQ(Control<QComboBox>(sheet, kTextSizeList)->currentText(), "36");
        Select(*rich, 0, 1);
        EXPECT_NE(Control<QComboBox>(sheet, kTextSizeList)->currentText(), "36");
        ClickOk(sheet);
    });
    CRichText rich;
    ASSERT_TRUE(ParseRtf(object.rtfText, rich));
    ASSERT_EQ(rich.runs.size(), 2u);
    EXPECT_EQ(rich.runs[1].format.halfPoints, 72);
    EXPECT_NE(rich.runs[0].format.halfPoints, 72);
    // The block took the size of the selection it was chosen for.
    EXPECT_EQ(object.font.height, -(36 * ScreenPixelsPerInchY() + 36) / 72);
    const QRect large = Painted(view, object);
    EXPECT_GT(large.height(), small.height() * 3 / 2);

    object.rtfText.clear();
    object.font.height = before;
    Edit(view, object, [&](CAnalysisTextSheet& sheet) {
        EXPECT_FALSE(Control<QCheckBox>(sheet, kTextUseRtf)->isChecked());
        choose(*Control<QComboBox>(sheet, kTextSizeList), "20");
        auto* faces = Control<QComboBox>(sheet, kTextFaceList);
        ASSERT_GT(faces->count(), 0);
        choose(*faces, faces->itemText(faces->count() - 1));
        ClickOk(sheet);
    });
    EXPECT_EQ(object.font.height, -(20 * ScreenPixelsPerInchY() + 36) / 72);
    EXPECT_TRUE(object.rtfText.empty());
}

// The rich box holds runs as given: every format, line breaks, and its RTF is what the RTF layer
// writes of them; RTF it cannot read leaves the box as it was.
TEST(RichEditBox, HoldsRunsAndStreamsThemAsRtf)
{
    CRichEditCtrl2 box;
    CRichText rich;
    const auto format = [](uint8_t style, int8_t script, uint32_t color, uint32_t highlight) {
        CRichFormat f;
        f.style = style;
        f.script = script;
        f.halfPoints = 24;
        f.face = "Courier New";
        f.color = color;
        f.highlight = highlight;
        return f;
    };
    rich.Append(format(kFontBold | kFontUnderline, kScriptNone, kColorNone, kColorNone), "one\n");
    rich.Append(format(kFontItalic | kFontStrikeOut, kScriptSuper, 0x0000FF, kColorNone), "two");
    rich.Append(format(0, kScriptSub, kColorNone, 0x00FFFF), "\u00B5three");
    box.SetRichText(rich);
    const CRichText back = box.RichText();
    EXPECT_EQ(back.PlainText(), "one\ntwo\u00B5three");
    EXPECT_EQ(box.toPlainText().toStdString(), "one\ntwo\u00B5three");
    std::string out;
    box.StreamOutRTF(out);
    CRichText read;
    ASSERT_TRUE(ParseRtf(out, read)) << out;
    ASSERT_EQ(read.runs.size(), 3u) << out;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.runs[i].text, rich.runs[i].text) << i;
        EXPECT_TRUE(read.runs[i].format == rich.runs[i].format) << i << " " << out;
    }
    EXPECT_FALSE(box.StreamInRTF("{\\rtf1 {\\b open"));
    EXPECT_EQ(box.toPlainText().toStdString(), "one\ntwo\u00B5three");
    ASSERT_TRUE(box.StreamInRTF(out));
    EXPECT_EQ(box.RichText().PlainText(), "one\ntwo\u00B5three");
}

// The rich box's context menu: the main menu's texts, enabled as the box's state says, built once
// and kept; opened from the keyboard it stands at the caret; its Clear erases the selection.
TEST(RichEditBox, TheContextMenuFollowsTheBoxsState)
{
    CRichEditMenuCtrl box;
    box.resize(300, 200);
    box.show();
    box.setPlainText("abc");
    const auto open = [&box](bool fromKeyboard, std::map<int, bool>& enabled, QPoint& at) {
        QTimer::singleShot(0, [&] {
            QMenu* menu = box.ContextMenu();
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    enabled[action->data().toInt()] = action->isEnabled();
            at = menu->pos();
            menu->close();
        });
        box.OpenContextMenu(box.mapToGlobal(QPoint(250, 150)), fromKeyboard);
    };
    std::map<int, bool> enabled;
    QPoint at;
    box.document()->clearUndoRedoStacks();
    open(false, enabled, at);
    QMenu* first = box.ContextMenu();
    EXPECT_FALSE(enabled[kCmdUndo]);
    EXPECT_FALSE(enabled[kCmdRedo]);
    EXPECT_FALSE(enabled[kCmdCut]);
    EXPECT_FALSE(enabled[kCmdCopy]);
    EXPECT_FALSE(enabled[kCmdCopyToClipList]);
    EXPECT_FALSE(enabled[kCmdClear]);
    EXPECT_TRUE(enabled[kCmdSelectAll]);
    // The seven edit items, Copy to Clipboard List and Paste From Clipboard List.
    EXPECT_EQ(enabled.size(), 9u);
    // Undo and Redo show the command table's key texts, and follow a changed key.
    EXPECT_EQ(first->actions().front()->text().toStdString(), "&Undo\tCtrl+Z");
    EXPECT_EQ(first->actions().at(1)->text().toStdString(), "&Redo\tCtrl+Y");
    RemoveKey(static_cast<size_t>(FindCommandRow(kCmdUndo)), 0);

    Select(box, 1, 2);
    box.textCursor().insertText("B");
    Select(box, 1, 2);
    open(true, enabled, at);
    EXPECT_EQ(box.ContextMenu(), first);   // kept, not built again
    EXPECT_EQ(first->actions().front()->text().toStdString(), "&Undo\tAlt+Backspace");
    ResetShortcutsToDefault();
    EXPECT_TRUE(enabled[kCmdUndo]);
    EXPECT_TRUE(enabled[kCmdCut]);
    EXPECT_TRUE(enabled[kCmdCopy]);
    EXPECT_TRUE(enabled[kCmdCopyToClipList]);
    EXPECT_TRUE(enabled[kCmdClear]);
    // From the keyboard: at the caret, near the box's top left, not at the point given.
    const QPoint caret = box.viewport()->mapToGlobal(box.cursorRect().bottomLeft());
    EXPECT_LE((at - caret).manhattanLength(), 4);
    for (QAction* action : first->actions())
        if (action->data().toInt() == kCmdClear)
            action->trigger();
    EXPECT_EQ(box.toPlainText().toStdString(), "ac");
}

// The colours the box shows at each character: "position:r,g,b" for the bold characters.
std::string BoldColors(QTextEdit& edit)
{
    std::string out;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.format.fontWeight() >= QFont::Bold)
                for (int k = 0; k < range.length; ++k) {
                    const QColor color = range.format.foreground().color();
                    out += " " + std::to_string(block.position() + range.start + k) + ":" +
                           std::to_string(color.red()) + "," + std::to_string(color.green()) + "," +
                           std::to_string(color.blue());
                }
    return out;
}

std::string PaletteText(int entry)
{
    const uint32_t value = PaletteColor(entry);
    return std::to_string(value & 0xFF) + "," + std::to_string((value >> 8) & 0xFF) + "," +
           std::to_string((value >> 16) & 0xFF);
}

// The expression box of the Limits window's zoomed editor: the outer pair of a+(b*(c-d)) bold in
// palette entry 1, the inner pair in entry 2, the rest as typed; a pair over two lines keeps its
// colour; typing re-colours, and the undo steps hold only what was typed.
TEST(ExpressionBox, BracketsAreColouredByTheirDepth)
{
    CLimitExpandDlg dialog("Y Expression", "a+(b*(c-d))", nullptr);
    QApplication::processEvents();   // the first colouring comes from the event loop
    QTextEdit& edit = *dialog.Edit();
    const std::string one = PaletteText(1);
    const std::string two = PaletteText(2);
    EXPECT_EQ(BoldColors(edit), " 2:" + one + " 5:" + two + " 9:" + two + " 10:" + one);
    edit.setPlainText("(a\n+b)");
    EXPECT_EQ(BoldColors(edit), " 0:" + one + " 5:" + one);
    edit.setPlainText("a+b");
    EXPECT_EQ(BoldColors(edit), "");
    QTest::keyClicks(&edit, "(");
    EXPECT_FALSE(BoldColors(edit).empty());
    EXPECT_EQ(edit.toPlainText().toStdString(), "(a+b");
    edit.undo();
    EXPECT_EQ(edit.toPlainText().toStdString(), "a+b");
}

} // namespace richtext_test
