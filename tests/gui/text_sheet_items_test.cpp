// The style list, the special characters and the clipboard list of the "Analysis Text" sheet on
// Qt's offscreen platform, on a text of a schematic's Transient window: a style chosen, a character
// inserted from the menu and an entry of the clipboard list pasted, then OK, are one undo step and
// are saved with the circuit; Cancel leaves the file as it was; the rich box takes a style and a
// rich entry on its selection; the "Clipboard List" dialog deletes and renames its entries and gives
// them back on Cancel, and its file carries the entries of other kinds.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "text_sheet_helpers.h"
#include "app/clipboard_list.h"
#include "app/text_styles.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_text_sheet.h"
#include "gui/analysis_view.h"
#include "gui/circuit_frame.h"
#include "gui/clipboard_list_dialog.h"
#include "gui/command_table.h"
#include "gui/edit_controls.h"
#include "gui/main_frame_window.h"
#include "plots/g2d_doc.h"
#include "plots/plot_object.h"
#include "support/rtf_text.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "mouse_steps.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace text_sheet_items_test {

using namespace text_sheet_helpers;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A clipboard list with a text, a fragment of a schematic (carried) and a rich text.
const std::string kListFile = "[Main]\r\nFileType=clipboard.dat\r\nVersion=1.00\r\nProgram=Ondrix\r\nCount=3\r\n\r\n"
                              "[Data]\r\nType=Text\r\nName=\"Gain note\"\r\nText=\" gain 20 dB\"\r\n\r\n"
                              "[Data]\r\nType=Circuit\r\nName=\"piece\"\r\n\r\n[Grid Text]\r\nText=\"kept\"\r\nGrid=2,3\r\n\r\n"
                              "[Data]\r\nType=RTF\r\nName=\"Bold word\"\r\n"
                              "RTF=\"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b Bold}}\"\r\n";

int StyleIndex(const char* name)
{
    for (size_t i = 0; i < TextStyles().size(); ++i)
        if (TextStyles()[i].name == name)
            return static_cast<int>(i);
    return -1;
}

bool SameFont(const FontSpec& a, const FontSpec& b)
{
    return a.height == b.height && a.faceIndex == b.faceIndex && a.styleBits == b.styleBits && a.color == b.color;
}

// The style list's entry of the style chosen as a user does (the list's activation).
void ChooseStyle(QWidget& sheet, int style)
{
    auto* list = Control<QComboBox>(sheet, kTextStyleList);
    const int item = list->findData(style);
    ASSERT_GE(item, 0);
    list->setCurrentIndex(item);
    Q_EMIT list->activated(item);
}

// Opens the special characters from their button and chooses the character of the command in the
// submenu of the title.
void InsertSpecial(QWidget& sheet, const char* submenu, int command)
{
    auto* button = Control<QToolButton>(sheet, kTextSpecialChars);
    ASSERT_NE(button, nullptr);
    bool chosen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || chosen)
            return;
        chosen = true;
        for (QAction* title : menu->actions())
            if (title->menu() && title->text() == submenu)
                for (QAction* item : title->menu()->actions())
                    if (item->data().toInt() == command)
                        item->trigger();
        menu->close();
    });
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);
    for (int i = 0; i < 100 && !chosen; ++i)
        QTest::qWait(10);
    EXPECT_TRUE(chosen);
}

void ClickButton(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}

// A button of the Clipboard List dialog by its id (OK 1, Cancel 2).
void ClickListButton(CClipboardDlg& dialog, int id)
{
    dialog.findChild<QPushButton*>(QString("c%1").arg(id))->click();
}

void ClickCancel(CAnalysisTextSheet& sheet)
{
    ClickButton(sheet, QDialogButtonBox::Cancel);
}

class TextSheetItemsTest : public CFrameFixture {
protected:
    TextSheetItemsTest() : CFrameFixture("ondrix_textitems_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        path_ = Fixture("placed_rc.cir", "items_rc.cir");
        frame_ = &Open({path_});
        // The list is read from the file below, whatever an earlier test of the run left in memory.
        EmptyClipboardList();
        listPath_ = ClipboardListPath();
        std::filesystem::create_directories(std::filesystem::path(listPath_).parent_path());
        ASSERT_EQ(WriteWholeFile(listPath_.c_str(), kListFile), kStatusOk);
        view_ = RunTransientWindow(*frame_);
        ASSERT_NE(view_, nullptr);
        view_->RenderImage();
    }
    void TearDown() override
    {
        CFrameFixture::TearDown();
        std::filesystem::remove(listPath_);
    }
    CG2DDoc& Doc() { return view_->Document(); }
    CPlotObject* Text()
    {
        for (CPlotObject& object : Doc().objects)
            if (object.kind == kObjText)
                return &object;
        return nullptr;
    }
    QPoint PlotPoint(double fx, double fy)
    {
        const WinRect area = Doc().PlotArray()->front().plotArea[0];
        return QPoint(area.left + static_cast<int>(fx * (area.right - area.left)),
                      area.top + static_cast<int>(fy * (area.bottom - area.top)));
    }
    // A text placed in Text mode with the sheet answered by the function; Select mode afterwards.
    void Place(const std::function<void(CAnalysisTextSheet&)>& answer)
    {
        ASSERT_TRUE(view_->SetMode(kAnalysisModeText));
        CSheetAnswer sheet(answer);
        QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, at_);
        EXPECT_TRUE(sheet.Answered());
        ASSERT_TRUE(view_->SetMode(kAnalysisModeSelect));
    }
    // The sheet opened by a double click on the text.
    void EditByDoubleClick(const std::function<void(CAnalysisTextSheet&)>& answer)
    {
        CSheetAnswer sheet(answer);
        DoubleClickAndRelease(view_, Qt::LeftButton, Qt::NoModifier, at_ + QPoint(4, 4));
        EXPECT_TRUE(sheet.Answered());
    }
    std::string Save()
    {
        frame_->MdiArea().setActiveSubWindow(frame_->TopCircuitFrame());
        EXPECT_TRUE(frame_->OnCommand(kCmdFileSave));
        const std::string bytes = ReadBytes(path_);
        frame_->MdiArea().setActiveSubWindow(frame_->AnalysisWindow());
        return bytes;
    }

    CBoxAnswerer answerer_{kIdOk, true};
    std::string path_;
    std::string listPath_;
    CMainFrameWindow* frame_ = nullptr;
    CG2DView* view_ = nullptr;
    QPoint at_;
};

// The road a user takes: a text "Rise" placed and saved; the sheet opened by a double click, a
// style chosen, a character and a clipboard entry inserted, then Cancel: the object and the saved
// file stay as they were. The same edits with OK: the text takes the style's font and reads
// "Rise€ gain 20 dB"; Copy To Clipboard List adds it to the list under the name given; one Undo
// takes the edit back and Redo brings it again; the saved file holds the new text and font, read
// back from it, and the list's file keeps the carried fragment.
TEST_F(TextSheetItemsTest, AStyleACharacterAndAClipboardEntryAreSavedAsOneUndoStep)
{
    at_ = PlotPoint(0.4, 0.6);
    Place([](CAnalysisTextSheet& sheet) {
        Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText("Rise");
        ClickOk(sheet);
    });
    ASSERT_NE(Text(), nullptr);
    const FontSpec before = Text()->font;
    const int style = StyleIndex("Blue Courier");
    ASSERT_GE(style, 0);
    const FontSpec blue = TextStyles()[static_cast<size_t>(style)].font;
    ASSERT_FALSE(SameFont(before, blue));
    const std::string saved = Save();
    ASSERT_NE(saved.find("Text=\"Rise\""), std::string::npos);

    // The edits of a user; cancel or confirm gives the answer.
    const auto edit = [&](CAnalysisTextSheet& sheet, bool confirm) {
        auto* box = Control<QPlainTextEdit>(sheet, kTextBox);
        auto* styles = Control<QComboBox>(sheet, kTextStyleList);
        ASSERT_NE(styles, nullptr);
        EXPECT_EQ(styles->itemText(0).toStdString(), "<Select Style>");
        EXPECT_EQ(styles->count(), static_cast<int>(TextStyles().size()) + 1);
        EXPECT_EQ(styles->toolTip().toStdString(), "Sets a predefined style that will be used for the text.");
        ChooseStyle(sheet, style);
        EXPECT_TRUE(SameFont(sheet.settings.font, blue));
        EXPECT_EQ(styles->currentText().toStdString(), "Blue Courier");
        EXPECT_EQ(box->palette().color(QPalette::Text), QColor(0, 0, 255));
        box->moveCursor(QTextCursor::End);
        InsertSpecial(sheet, "&Currency", kTextSpecialCharFirst + 6);
        EXPECT_EQ(box->toPlainText().toStdString(), "Rise\u20AC");
        EXPECT_EQ(sheet.focusWidget(), box);
        {
            CModalAnswer<CClipboardDlg> list([](CClipboardDlg& dialog) {
                EXPECT_EQ(dialog.windowTitle().toStdString(), "Clipboard List");
                QTreeWidget* rows = dialog.List();
                // The fragment is not offered to a text box.
                ASSERT_EQ(rows->topLevelItemCount(), 2);
                EXPECT_EQ(rows->headerItem()->text(0).toStdString(), "Type");
                EXPECT_EQ(rows->headerItem()->text(1).toStdString(), "Name");
                EXPECT_EQ(rows->topLevelItem(0)->text(0).toStdString(), "Text");
                EXPECT_EQ(rows->topLevelItem(0)->text(1).toStdString(), "Gain note");
                EXPECT_EQ(rows->topLevelItem(1)->text(0).toStdString(), "RTF");
                rows->setCurrentItem(rows->topLevelItem(0));
                auto* preview = dialog.findChild<QPlainTextEdit*>(QString("c%1").arg(kClipboardTextPreview));
                EXPECT_FALSE(preview->isHidden());
                EXPECT_EQ(preview->toPlainText().toStdString(), " gain 20 dB");
                ClickListButton(dialog, kIdOk);
            });
            Control<QToolButton>(sheet, kTextPasteFromList)->click();
            EXPECT_TRUE(list.Answered());
        }
        EXPECT_EQ(box->toPlainText().toStdString(), "Rise\u20AC gain 20 dB");
        if (confirm) {
            box->selectAll();
            CModalAnswer<CClipboardNameDlg> name([](CClipboardNameDlg& dialog) {
                EXPECT_EQ(dialog.windowTitle().toStdString(), "Clipboard Name");
                EXPECT_EQ(dialog.NameEdit()->text().toStdString(), "Rise\u20AC gain 20");
                dialog.NameEdit()->setText("Whole");
                ClickButton(dialog, QDialogButtonBox::Ok);
            });
            Control<QToolButton>(sheet, kTextCopyToList)->click();
            EXPECT_TRUE(name.Answered());
            ClickOk(sheet);
        } else {
            ClickCancel(sheet);
        }
    };
    EditByDoubleClick([&](CAnalysisTextSheet& sheet) { edit(sheet, false); });
    ASSERT_NE(Text(), nullptr);
    EXPECT_EQ(Text()->text, "Rise");
    EXPECT_TRUE(SameFont(Text()->font, before));
    EXPECT_EQ(std::string(Doc().UndoRecord()->Name()), "Add Text");
    EXPECT_EQ(Save(), saved);

    EditByDoubleClick([&](CAnalysisTextSheet& sheet) { edit(sheet, true); });
    ASSERT_NE(Text(), nullptr);
    EXPECT_EQ(Text()->text, "Rise\u20AC gain 20 dB");
    EXPECT_TRUE(SameFont(Text()->font, blue));
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(std::string(Doc().UndoRecord()->Name()), "Text change");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(Text()->text, "Rise");
    EXPECT_TRUE(SameFont(Text()->font, before));
    EXPECT_EQ(std::string(Doc().UndoRecord()->Name()), "Add Text");
    ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
    EXPECT_EQ(Text()->text, "Rise\u20AC gain 20 dB");

    // Opened again, the style list shows the style of the text's font.
    EditByDoubleClick([&](CAnalysisTextSheet& sheet) {
        EXPECT_EQ(Control<QComboBox>(sheet, kTextStyleList)->currentText().toStdString(), "Blue Courier");
        ClickCancel(sheet);
    });

    const std::string after = Save();
    EXPECT_NE(after.find("Text=\"Rise\u20AC gain 20 dB\""), std::string::npos);
    EXPECT_EQ(after.find("Text=\"Rise\"\r\n"), std::string::npos);
    CCTDoc read(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(read, path_, 0), kStatusOk);
    ASSERT_EQ(read.CreateAnalysisDocs(), kStatusOk);
    ApplyCarriedLimits(read);
    int texts = 0;
    for (const CPlotObject& object : read.AnalysisDoc(0)->objects)
        if (object.kind == kObjText) {
            ++texts;
            EXPECT_EQ(object.text, "Rise\u20AC gain 20 dB");
            EXPECT_TRUE(SameFont(object.font, blue));
        }
    EXPECT_EQ(texts, 1);

    // The list's file: the three entries as they were, the new one after them.
    const std::vector<CClipItem> list = ReadClipboardListText(ReadBytes(listPath_));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[1].kind, kClipCircuit);
    EXPECT_EQ(list[3].name, "Whole");
    EXPECT_EQ(list[3].kind, kClipText);
    EXPECT_EQ(list[3].text, "Rise\u20AC gain 20 dB");
    EXPECT_NE(ReadBytes(listPath_).find("[Data]\r\nType=Circuit\r\nName=\"piece\"\r\n\r\n[Grid Text]\r\nText=\"kept\"\r\n"
                                        "Grid=2,3\r\n"),
              std::string::npos);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// In rich text a style goes to the selection only (the whole text when nothing is selected, the
// caret then at the end), a special character replaces the selection as one undo step of the box,
// the rich entry is pasted with its bold, and the selection is copied to the list as rich text.
TEST_F(TextSheetItemsTest, TheRichBoxTakesStylesCharactersAndRichEntriesOnItsSelection)
{
    at_ = PlotPoint(0.3, 0.5);
    const int big = StyleIndex("Big");
    const int hot = StyleIndex("Hot");
    ASSERT_GE(big, 0);
    ASSERT_GE(hot, 0);
    const FontSpec bigFont = TextStyles()[static_cast<size_t>(big)].font;
    Place([&](CAnalysisTextSheet& sheet) {
        Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText("ab cd");
        Control<QCheckBox>(sheet, kTextUseRtf)->click();
        auto* rich = Control<CRichEditCtrl2>(sheet, kTextRichEdit);
        // A style chosen with the caret alone: the whole text takes it, the caret at the end.
        rich->moveCursor(QTextCursor::Start);
        ChooseStyle(sheet, big);
        EXPECT_EQ(rich->textCursor().position(), 5);
        EXPECT_FALSE(rich->textCursor().hasSelection());
        EXPECT_TRUE(SameFont(sheet.settings.font, bigFont));
        // The second word in "Hot" (bold, red).
        QTextCursor cursor = rich->textCursor();
        cursor.setPosition(3);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        rich->setTextCursor(cursor);
        ChooseStyle(sheet, hot);
        EXPECT_TRUE(SameFont(sheet.settings.font, TextStyles()[static_cast<size_t>(hot)].font));
        // "b" replaced by a special character, undone by the box and done again.
        cursor.setPosition(1);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        rich->setTextCursor(cursor);
        InsertSpecial(sheet, "&Others", kTextSpecialCharFirst + 63);   // "§"
        EXPECT_EQ(rich->toPlainText().toStdString(), "a\u00A7 cd");
        EXPECT_EQ(sheet.focusWidget(), rich);
        rich->undo();
        EXPECT_EQ(rich->toPlainText().toStdString(), "ab cd");
        rich->redo();
        EXPECT_EQ(rich->toPlainText().toStdString(), "a\u00A7 cd");
        // The rich entry at the end, with its bold.
        rich->moveCursor(QTextCursor::End);
        {
            CModalAnswer<CClipboardDlg> list([](CClipboardDlg& dialog) {
                QTreeWidget* rows = dialog.List();
                ASSERT_EQ(rows->topLevelItemCount(), 2);
                rows->setCurrentItem(rows->topLevelItem(1));
                auto* preview = dialog.findChild<CRichEditCtrl2*>(QString("c%1").arg(kClipboardRichPreview));
                EXPECT_FALSE(preview->isHidden());
                EXPECT_TRUE(preview->isReadOnly());
                EXPECT_EQ(preview->toPlainText().toStdString(), "Bold");
                ClickListButton(dialog, kIdOk);
            });
            Control<QToolButton>(sheet, kTextPasteFromList)->click();
            EXPECT_TRUE(list.Answered());
        }
        EXPECT_EQ(rich->toPlainText().toStdString(), "a\u00A7 cdBold");
        // The selection "cdB" copied as rich text.
        cursor.setPosition(3);
        cursor.setPosition(6, QTextCursor::KeepAnchor);
        rich->setTextCursor(cursor);
        CModalAnswer<CClipboardNameDlg> name([](CClipboardNameDlg& dialog) {
            EXPECT_EQ(dialog.NameEdit()->text().toStdString(), "cdB");
            ClickButton(dialog, QDialogButtonBox::Ok);
        });
        Control<QToolButton>(sheet, kTextCopyToList)->click();
        EXPECT_TRUE(name.Answered());
        ClickOk(sheet);
    });
    CPlotObject* text = Text();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "a\u00A7 cdBold");
    CRichText rich;
    ASSERT_TRUE(ParseRtf(text->rtfText, rich)) << text->rtfText;
    // "Big" on the first three characters, "Hot" (bold, in its colour, smaller) on "cd", the
    // pasted word bold.
    const FontSpec hotFont = TextStyles()[static_cast<size_t>(hot)].font;
    std::string bold;
    std::string hotColored;
    int bigSize = 0;
    int hotSize = 0;
    for (const CRichRun& run : rich.runs) {
        if (run.format.style & kFontBold)
            bold += run.text;
        if (run.format.color == hotFont.color)
            hotColored += run.text;
        if (run.text.rfind('a', 0) == 0)
            bigSize = run.format.halfPoints;
        if (run.text.rfind("cd", 0) == 0)
            hotSize = run.format.halfPoints;
    }
    EXPECT_EQ(bold, "cdBold") << text->rtfText;
    EXPECT_EQ(hotColored, "cd") << text->rtfText;
    EXPECT_GT(bigSize, hotSize) << text->rtfText;
    EXPECT_GT(hotSize, 0) << text->rtfText;

    const std::vector<CClipItem> list = ReadClipboardListText(ReadBytes(listPath_));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].kind, kClipRtf);
    EXPECT_EQ(list[3].name, "cdB");
    CRichText copied;
    ASSERT_TRUE(ParseRtf(list[3].text, copied)) << list[3].text;
    EXPECT_EQ(copied.PlainText(), "cdB");
    for (const CRichRun& run : copied.runs) {
        EXPECT_NE(run.format.style & kFontBold, 0) << run.text;
    }
}

// The dialog on its own: Delete and Rename change the list, Cancel gives it back and saves nothing;
// OK saves what was changed. A name prompt cancelled, an empty name and an empty selection add
// nothing; with no row the buttons are off.
TEST_F(TextSheetItemsTest, TheListDialogDeletesRenamesAndGivesBackOnCancel)
{
    at_ = PlotPoint(0.5, 0.5);
    Place([&](CAnalysisTextSheet& sheet) {
        auto* box = Control<QPlainTextEdit>(sheet, kTextBox);
        box->setPlainText("note");
        // Delete and Rename, then Cancel.
        {
            CModalAnswer<CClipboardDlg> list([](CClipboardDlg& dialog) {
                QTreeWidget* rows = dialog.List();
                auto* remove = dialog.findChild<QPushButton*>(QString("c%1").arg(kClipboardDelete));
                auto* rename = dialog.findChild<QPushButton*>(QString("c%1").arg(kClipboardRename));
                EXPECT_EQ(remove->text().toStdString(), "Delete");
                EXPECT_EQ(rename->text().toStdString(), "Rename");
                // One row of buttons: Delete, Rename, OK, Cancel, Help.
                int left = -1;
                for (const int id : {kClipboardDelete, kClipboardRename, kIdOk, kIdCancel, 9}) {
                    auto* button = dialog.findChild<QPushButton*>(QString("c%1").arg(id));
                    ASSERT_NE(button, nullptr) << id;
                    EXPECT_GT(button->x(), left) << id;
                    EXPECT_EQ(button->y(), remove->y()) << id;
                    left = button->x();
                }
                rows->setCurrentItem(nullptr);
                EXPECT_FALSE(remove->isEnabled());
                EXPECT_FALSE(rename->isEnabled());
                rows->setCurrentItem(rows->topLevelItem(1));
                EXPECT_TRUE(remove->isEnabled());
                {
                    CModalAnswer<CClipboardNameDlg> name([](CClipboardNameDlg& prompt) {
                        EXPECT_EQ(prompt.NameEdit()->text().toStdString(), "Bold word");
                        prompt.NameEdit()->setText("Heavy word");
                        ClickButton(prompt, QDialogButtonBox::Ok);
                    });
                    rename->click();
                    EXPECT_TRUE(name.Answered());
                }
                EXPECT_EQ(rows->topLevelItem(1)->text(1).toStdString(), "Heavy word");
                EXPECT_EQ(rows->currentItem(), rows->topLevelItem(1));
                remove->click();
                ASSERT_EQ(rows->topLevelItemCount(), 1);
                EXPECT_EQ(rows->currentItem(), rows->topLevelItem(0));
                remove->click();
                EXPECT_EQ(rows->topLevelItemCount(), 0);
                EXPECT_FALSE(remove->isEnabled());
                EXPECT_FALSE(rename->isEnabled());
                ClickListButton(dialog, kIdCancel);
            });
            Control<QToolButton>(sheet, kTextPasteFromList)->click();
            EXPECT_TRUE(list.Answered());
        }
        EXPECT_EQ(box->toPlainText().toStdString(), "note");
        EXPECT_EQ(ClipboardList().size(), 3u);
        EXPECT_EQ(ReadBytes(listPath_), kListFile);
        // Copy with nothing selected: no prompt, nothing added.
        box->moveCursor(QTextCursor::End);
        Control<QToolButton>(sheet, kTextCopyToList)->click();
        EXPECT_EQ(ClipboardList().size(), 3u);
        // The prompt cancelled, then emptied: nothing added.
        box->selectAll();
        for (const bool cancel : {true, false}) {
            CModalAnswer<CClipboardNameDlg> name([cancel](CClipboardNameDlg& prompt) {
                EXPECT_EQ(prompt.NameEdit()->text().toStdString(), "note");
                prompt.NameEdit()->clear();
                ClickButton(prompt, cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
            });
            Control<QToolButton>(sheet, kTextCopyToList)->click();
            EXPECT_TRUE(name.Answered());
        }
        EXPECT_EQ(ClipboardList().size(), 3u);
        EXPECT_EQ(ReadBytes(listPath_), kListFile);
        // Delete with OK: the list's file loses the rich entry and keeps the fragment; nothing is
        // pasted when OK finds no row.
        {
            CModalAnswer<CClipboardDlg> list([](CClipboardDlg& dialog) {
                QTreeWidget* rows = dialog.List();
                rows->setCurrentItem(rows->topLevelItem(1));
                dialog.findChild<QPushButton*>(QString("c%1").arg(kClipboardDelete))->click();
                rows->setCurrentItem(nullptr);
                ClickListButton(dialog, kIdOk);
            });
            Control<QToolButton>(sheet, kTextPasteFromList)->click();
            EXPECT_TRUE(list.Answered());
        }
        EXPECT_EQ(box->toPlainText().toStdString(), "note");
        ClickOk(sheet);
    });
    const std::vector<CClipItem> list = ReadClipboardListText(ReadBytes(listPath_));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Gain note");
    EXPECT_EQ(list[1].kind, kClipCircuit);
    ASSERT_NE(Text(), nullptr);
    EXPECT_EQ(Text()->text, "note");
}

// A list file that cannot be written is reported with its path (the entry stays for the run); one
// that cannot be read is reported, offers no entries and takes no new one (no name is asked).
TEST_F(TextSheetItemsTest, AListFileThatCannotBeReadOrWrittenIsReported)
{
    at_ = PlotPoint(0.5, 0.5);
    Place([&](CAnalysisTextSheet& sheet) {
        auto* box = Control<QPlainTextEdit>(sheet, kTextBox);
        box->setPlainText("note");
        {
            CModalAnswer<CClipboardDlg> list([](CClipboardDlg& dialog) { ClickListButton(dialog, kIdCancel); });
            Control<QToolButton>(sheet, kTextPasteFromList)->click();
            EXPECT_TRUE(list.Answered());
        }
        ASSERT_EQ(ClipboardList().size(), 3u);
        // The file's place taken by a folder.
        std::filesystem::remove(listPath_);
        std::filesystem::create_directory(listPath_);
        box->selectAll();
        {
            CModalAnswer<CClipboardNameDlg> name([](CClipboardNameDlg& prompt) { ClickButton(prompt, QDialogButtonBox::Ok); });
            Control<QToolButton>(sheet, kTextCopyToList)->click();
            EXPECT_TRUE(name.Answered());
        }
        ASSERT_EQ(answerer_.Texts().size(), 1u);
        EXPECT_NE(answerer_.Texts()[0].find("clipboardE.dat"), std::string::npos) << answerer_.AllTexts();
        EXPECT_EQ(ClipboardList().size(), 4u);
        // Read again as at the next start: the folder cannot be read.
        EmptyClipboardList();
        {
            CModalAnswer<CClipboardDlg> list([](CClipboardDlg& dialog) {
                EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);
                ClickListButton(dialog, kIdOk);
            });
            Control<QToolButton>(sheet, kTextPasteFromList)->click();
            EXPECT_TRUE(list.Answered());
        }
        EXPECT_EQ(answerer_.Texts().size(), 2u) << answerer_.AllTexts();
        CModalAnswer<CClipboardNameDlg> name([](CClipboardNameDlg& prompt) { ClickButton(prompt, QDialogButtonBox::Ok); });
        Control<QToolButton>(sheet, kTextCopyToList)->click();
        QTest::qWait(50);
        EXPECT_FALSE(name.Answered());
        EXPECT_EQ(answerer_.Texts().size(), 3u) << answerer_.AllTexts();
        EXPECT_TRUE(ClipboardList().empty());
        EXPECT_EQ(box->toPlainText().toStdString(), "note");
        ClickOk(sheet);
    });
    EXPECT_TRUE(std::filesystem::is_directory(listPath_));
    ASSERT_NE(Text(), nullptr);
    EXPECT_EQ(Text()->text, "note");
    std::filesystem::remove(listPath_);
}

// However small the sheet is made, every button of the tool bar stays on the page (none moves into
// the bar's extension menu), the special characters' included.
TEST_F(TextSheetItemsTest, EveryToolButtonStaysOnTheNarrowestPage)
{
    at_ = PlotPoint(0.5, 0.4);
    Place([&](CAnalysisTextSheet& sheet) {
        sheet.resize(100, 100);
        QApplication::processEvents();
        for (const int id : {kTextBold, kTextItalic, kTextUnderline, kTextStrikeOut, kTextSuperscript, kTextSubscript,
                             kTextFontColor, kTextBackColor, kTextHighlight, kTextCopyToList, kTextPasteFromList,
                             kTextBuildCommand, kTextSpecialChars}) {
            auto* button = Control<QToolButton>(sheet, id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_TRUE(button->isVisible()) << id;
            EXPECT_TRUE(sheet.rect().contains(button->rect().translated(button->mapTo(&sheet, QPoint(0, 0))))) << id;
        }
        for (const int id : {kTextStyleList, kTextFaceList, kTextSizeList}) {
            EXPECT_TRUE(Control<QComboBox>(sheet, id)->isVisible()) << id;
        }
        EXPECT_EQ(Control<QToolButton>(sheet, kTextSpecialChars)->toolTip().toStdString(), "Insert special characters");
        EXPECT_EQ(Control<QToolButton>(sheet, kTextCopyToList)->toolTip().toStdString(), "Copy To Clipboard List");
        EXPECT_EQ(Control<QToolButton>(sheet, kTextPasteFromList)->toolTip().toStdString(), "Paste from Clipboard List");
        ClickCancel(sheet);
    });
}

// The sheet's text page with the style list, the clipboard-list buttons and the special characters'
// button, against its golden picture.
TEST_F(TextSheetItemsTest, GoldenPictureOfTheTextPage)
{
    at_ = PlotPoint(0.5, 0.4);
    QImage picture;
    Place([&](CAnalysisTextSheet& sheet) {
        Control<QPlainTextEdit>(sheet, kTextBox)->setPlainText("Gain = 20 dB");
        ChooseStyle(sheet, StyleIndex("Normal"));
        sheet.resize(560, 460);
        QApplication::processEvents();
        picture = sheet.grab().toImage();
        ClickOk(sheet);
    });
    golden::ExpectMatchesGolden(picture, "analysis_text_sheet_items.png", "analysis_text_sheet_items", {24, 1, 0.002});
}

} // namespace text_sheet_items_test
