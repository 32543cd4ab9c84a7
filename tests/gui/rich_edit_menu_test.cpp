// The context menu of the dialogs' rich-edit boxes on Qt's offscreen platform, driven from a real
// dialog's expression box (the Limits window's expand editor): every edit item on the box's text and
// the system clipboard, Copy to Clipboard List and the entries under Paste From Clipboard List (the
// command itself beyond 22 of them, its Cancel changing nothing), a read-only box's menu; and the
// Limits window's "C" and "P" buttons, which carry the limits of one analysis window into another
// through the clipboard list.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "app/clipboard_limits.h"
#include "app/clipboard_list.h"
#include "circuit/clip_fragment.h"
#include "circuit/circuit_doc.h"
#include "gui/schematic_window.h"
#include "gui/clipboard_list_dialog.h"
#include "gui/command_table.h"
#include "gui/edit_controls.h"
#include "gui/expression_menus.h"
#include "gui/help_dialogs.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "plots/g2d_doc.h"
#include "support/rtf_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

// A limits record as its fields, for the failures' messages.
void PrintTo(const CClipLimits& limits, std::ostream* out)
{
    *out << "kind " << limits.kind << " ranges";
    for (const std::string& range : limits.ranges)
        *out << " [" << range << "]";
    *out << " methods " << limits.temperatureMethod << " " << limits.frequencySweep << " " << limits.sweep1 << " "
         << limits.sweep2 << " run "
         << limits.runOption << " " << limits.saveMode << " " << limits.stateVariables << " options "
         << limits.operatingPoint << limits.operatingPointOnly << limits.autoScaleRanges << limits.accumulatePlots
         << limits.fixedTimeStep << limits.periodicSteadyState << limits.ignoreExpressionErrors;
}

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Select(QTextEdit& box, int from, int to)
{
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
}

QAction* ActionOf(QMenu& menu, int id)
{
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->data().toInt() == id)
            return action;
    return nullptr;
}

// A right click in the box; once the menu shows, what it offers is recorded (id: enabled) and the
// item of the id is chosen from the keyboard (0: the menu is closed); with entry >= 0 the entry of
// the Paste From Clipboard List submenu is chosen.
struct CMenuOutcome {
    std::map<int, bool> enabled;
    QStringList entries;   // the submenu's items
    bool chosen = false;
};

CMenuOutcome RightClickAndChoose(CRichEditMenuCtrl& box, int id, int entry = -1)
{
    CMenuOutcome outcome;
    QTimer::singleShot(0, [&] {
        QMenu* menu = box.ContextMenu();
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                outcome.enabled[action->data().toInt()] = action->isEnabled();
        if (QAction* list = ActionOf(*menu, kCmdPasteFromClipList); list && list->menu())
            for (QAction* item : list->menu()->actions())
                outcome.entries << item->text();
        if (entry >= 0) {
            QAction* list = ActionOf(*menu, kCmdPasteFromClipList);
            QAction* item = list && list->menu() ? ActionOf(*list->menu(), kCmdFirstClipEntry + entry) : nullptr;
            menu->close();
            if (item && item->isEnabled()) {
                outcome.chosen = true;
                item->trigger();
            }
            return;
        }
        QAction* action = id ? ActionOf(*menu, id) : nullptr;
        if (!action || !action->isEnabled()) {
            menu->close();
            return;
        }
        outcome.chosen = true;
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, box.viewport()->mapToGlobal(at));
    QApplication::sendEvent(box.viewport(), &event);
    QApplication::processEvents();
    return outcome;
}

class RichEditMenuTest : public CFrameFixture {
protected:
    RichEditMenuTest() : CFrameFixture("ondrix_richmenu_") {}
    void SetUp() override
    {
        CFrameFixture::SetUp();
        listPath_ = ClipboardListPath();
        std::filesystem::create_directories(std::filesystem::path(listPath_).parent_path());
        std::filesystem::remove(listPath_);
        EmptyClipboardList();
    }
    void TearDown() override
    {
        CFrameFixture::TearDown();
        std::filesystem::remove(listPath_);
        EmptyClipboardList();
    }
    std::string listPath_;
};

// Each edit item of the expression box's menu, chosen with the middle word selected: the box's text
// and the system clipboard afterwards.
TEST_F(RichEditMenuTest, EachEditItemOfTheExpressionBoxsMenu)
{
    struct Case {
        int id;
        const char* clipboardBefore;
        const char* text;        // the box's text afterwards
        const char* clipboard;   // the system clipboard afterwards
        const char* selected;    // the selection afterwards
    };
    const Case cases[] = {
        {kCmdCopy, "", "V(OUT)*2", "OUT", "OUT"},
        {kCmdCut, "", "V()*2", "OUT", ""},
        {kCmdPaste, "IN", "V(IN)*2", "IN", ""},
        {kCmdClear, "kept", "V()*2", "kept", ""},
        {kCmdSelectAll, "kept", "V(OUT)*2", "kept", "V(OUT)*2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CLimitExpandDlg dialog("Y Expression", "V(OUT)*2", nullptr);
        dialog.show();
        CExprEdit& box = *dialog.Edit();
        QApplication::clipboard()->setText(c.clipboardBefore);
        Select(box, 2, 5);
        CMenuOutcome outcome = RightClickAndChoose(box, c.id);
        EXPECT_TRUE(outcome.chosen);
        EXPECT_EQ(box.toPlainText().toStdString(), c.text);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.clipboard);
        EXPECT_EQ(box.textCursor().selectedText().toStdString(), c.selected);
        // What OK gives back is the box's text.
        EXPECT_EQ(dialog.Text(), c.text);
    }
}

// Undo and Redo of the menu take back and redo an edit made from it; the items' enabling follows
// the box: nothing selected greys Cut, Copy, Copy to Clipboard List and Clear, an empty list greys
// Paste From Clipboard List.
TEST_F(RichEditMenuTest, UndoRedoAndTheEnablingOfTheItems)
{
    CLimitExpandDlg dialog("Y Expression", "V(OUT)*2", nullptr);
    dialog.show();
    CExprEdit& box = *dialog.Edit();
    box.document()->clearUndoRedoStacks();
    QTextCursor caret = box.textCursor();
    caret.setPosition(0);
    box.setTextCursor(caret);
    QApplication::clipboard()->setText("x");
    CMenuOutcome nothing = RightClickAndChoose(box, 0);
    EXPECT_EQ(nothing.enabled.size(), 9u);
    for (int id : {kCmdUndo, kCmdRedo, kCmdCut, kCmdCopy, kCmdCopyToClipList, kCmdClear, kCmdPasteFromClipList}) {
        EXPECT_FALSE(nothing.enabled[id]) << id;
    }
    EXPECT_TRUE(nothing.enabled[kCmdPaste]);
    EXPECT_TRUE(nothing.enabled[kCmdSelectAll]);
    QMenu* built = box.ContextMenu();

    Select(box, 2, 5);
    CMenuOutcome cut = RightClickAndChoose(box, kCmdCut);
    EXPECT_EQ(box.ContextMenu(), built);   // built once and kept
    EXPECT_TRUE(cut.enabled[kCmdCopyToClipList]);
    EXPECT_EQ(box.toPlainText().toStdString(), "V()*2");
    CMenuOutcome undo = RightClickAndChoose(box, kCmdUndo);
    EXPECT_TRUE(undo.chosen);
    EXPECT_EQ(box.toPlainText().toStdString(), "V(OUT)*2");
    CMenuOutcome redo = RightClickAndChoose(box, kCmdRedo);
    EXPECT_TRUE(redo.chosen);
    EXPECT_EQ(box.toPlainText().toStdString(), "V()*2");
}

// Copy to Clipboard List keeps the selected word as an RTF entry under the name given in the
// prompt (its first words proposed), written to the list's file; a later box's menu lists the entry
// and its item puts the text in place of the selection.
TEST_F(RichEditMenuTest, CopyToAndPasteFromTheClipboardList)
{
    {
        CLimitExpandDlg dialog("Y Expression", "V(OUT)*2", nullptr);
        dialog.show();
        CExprEdit& box = *dialog.Edit();
        Select(box, 2, 5);
        CModalAnswer<CClipboardNameDlg> name([](CClipboardNameDlg& prompt) {
            EXPECT_EQ(prompt.NameEdit()->text().toStdString(), "OUT");
            prompt.NameEdit()->setText("Output node");
            prompt.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        CMenuOutcome outcome = RightClickAndChoose(box, kCmdCopyToClipList);
        EXPECT_TRUE(outcome.chosen);
        EXPECT_TRUE(name.Answered());
        EXPECT_EQ(box.toPlainText().toStdString(), "V(OUT)*2");
    }
    ASSERT_EQ(ClipboardList().size(), 1u);
    const CClipItem& entry = ClipboardList()[0];
    EXPECT_EQ(entry.kind, kClipRtf);
    EXPECT_EQ(entry.name, "Output node");
    EXPECT_EQ(ClipItemPlainText(entry), "OUT");
    const std::string file = FileText(listPath_);
    EXPECT_NE(file.find("Type=RTF"), std::string::npos) << file;
    EXPECT_NE(file.find("Name=\"Output node\""), std::string::npos) << file;

    ClipboardList().push_back(TextClipItem("Gain", "2*GAIN"));
    CLimitExpandDlg dialog("Y Expression", "V(IN)-V(OUT)", nullptr);
    dialog.show();
    CExprEdit& box = *dialog.Edit();
    Select(box, 0, 5);
    CMenuOutcome pasted = RightClickAndChoose(box, 0, 1);
    EXPECT_EQ(pasted.entries, QStringList({"Output node", "Gain"}));
    EXPECT_TRUE(pasted.enabled[kCmdPasteFromClipList]);
    EXPECT_TRUE(pasted.chosen);
    EXPECT_EQ(box.toPlainText().toStdString(), "2*GAIN-V(OUT)");
    Select(box, 0, 6);
    RightClickAndChoose(box, 0, 0);
    EXPECT_EQ(box.toPlainText().toStdString(), "OUT-V(OUT)");
}

// In a formatted text, Copy to Clipboard List on the bold word in the middle keeps exactly that word
// with its format; its item pastes it back with the format into another box's selection.
TEST_F(RichEditMenuTest, AFormattedWordKeepsItsFormat)
{
    CRichFormat bold;
    bold.style = kFontBold;
    CRichFormat red;
    red.color = 0x0000FF;
    CRichText text;
    text.Append(CRichFormat(), "plain ");
    text.Append(bold, "strong");
    text.Append(red, " red");
    CRichEditMenuCtrl box;
    box.show();
    box.SetRichText(text);
    Select(box, 6, 12);
    CModalAnswer<CClipboardNameDlg> name([](CClipboardNameDlg& prompt) {
        EXPECT_EQ(prompt.NameEdit()->text().toStdString(), "strong");
        prompt.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    RightClickAndChoose(box, kCmdCopyToClipList);
    ASSERT_TRUE(name.Answered());
    ASSERT_EQ(ClipboardList().size(), 1u);
    CRichText kept;
    ASSERT_TRUE(ParseRtf(ClipboardList()[0].text, kept)) << ClipboardList()[0].text;
    EXPECT_EQ(kept.PlainText(), "strong");
    for (const CRichRun& run : kept.runs) {
        EXPECT_TRUE((run.format.style & kFontBold) != 0) << run.text;
    }
    CRichEditMenuCtrl other;
    other.show();
    other.setPlainText("a b");
    Select(other, 1, 2);
    RightClickAndChoose(other, 0, 0);
    EXPECT_EQ(other.toPlainText().toStdString(), "astrongb");
    const CRichText pasted = other.RichText();
    std::string boldText;
    for (const CRichRun& run : pasted.runs)
        if (run.format.style & kFontBold)
            boldText += run.text;
    EXPECT_EQ(boldText, "strong");
}

// Beyond 22 text entries the menu has the command that opens the list: the entry chosen there
// replaces the selection; Cancel leaves the text and the selection as they were, and the list too.
TEST_F(RichEditMenuTest, BeyondTwentyTwoEntriesTheListOpens)
{
    LoadClipboardList();
    for (int i = 0; i < 23; ++i)
        ClipboardList().push_back(TextClipItem("Entry " + std::to_string(i), "E" + std::to_string(i)));
    ASSERT_EQ(SaveClipboardList(), 0);
    const std::string saved = FileText(listPath_);
    CLimitExpandDlg dialog("Y Expression", "A+B", nullptr);
    dialog.show();
    CExprEdit& box = *dialog.Edit();
    Select(box, 2, 3);
    {
        CModalAnswer<CClipboardDlg> cancel([](CClipboardDlg& list) {
            EXPECT_EQ(list.List()->topLevelItemCount(), 23);
            list.List()->setCurrentItem(list.List()->topLevelItem(4));
            list.findChild<QPushButton*>("c2")->click();
        });
        CMenuOutcome outcome = RightClickAndChoose(box, kCmdPasteFromClipList);
        EXPECT_TRUE(outcome.chosen);
        EXPECT_TRUE(outcome.entries.isEmpty());
        EXPECT_TRUE(cancel.Answered());
    }
    EXPECT_EQ(box.toPlainText().toStdString(), "A+B");
    EXPECT_EQ(box.textCursor().selectedText().toStdString(), "B");
    EXPECT_EQ(FileText(listPath_), saved);
    {
        CModalAnswer<CClipboardDlg> choose([](CClipboardDlg& list) {
            list.List()->setCurrentItem(list.List()->topLevelItem(22));
            list.findChild<QPushButton*>("c1")->click();
        });
        RightClickAndChoose(box, kCmdPasteFromClipList);
        EXPECT_TRUE(choose.Answered());
    }
    EXPECT_EQ(box.toPlainText().toStdString(), "A+E22");
}

// The Tip of the Day's read-only box: Copy works on a selection, nothing that edits is offered.
TEST_F(RichEditMenuTest, AReadOnlyBoxOffersNoEditing)
{
    LoadClipboardList();
    ClipboardList().push_back(TextClipItem("Gain", "2*GAIN"));
    int index = 0;
    CTipDlg tip(true, &index, nullptr);
    tip.show();
    CRichEditMenuCtrl& box = tip.Text();
    ASSERT_TRUE(box.isReadOnly());
    const std::string text = box.toPlainText().toStdString();
    ASSERT_GE(text.size(), 4u);
    Select(box, 0, 4);
    QApplication::clipboard()->setText("x");
    CMenuOutcome outcome = RightClickAndChoose(box, kCmdCopy);
    for (int id : {kCmdUndo, kCmdRedo, kCmdCut, kCmdPaste, kCmdClear, kCmdPasteFromClipList}) {
        EXPECT_FALSE(outcome.enabled[id]) << id;
    }
    EXPECT_TRUE(outcome.enabled[kCmdCopyToClipList]);
    EXPECT_TRUE(outcome.chosen);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), QString::fromStdString(text).left(4).toStdString());
    EXPECT_EQ(box.toPlainText().toStdString(), text);
}

// Ctrl+U and Ctrl+L in a rich-edit box that stands in no dialog: exactly the selected characters
// change case, over a line break and across a bold word, each keeping its format, and the converted
// text stays selected; a read-only box keeps its text.
TEST_F(RichEditMenuTest, TheCaseKeysChangeTheSelectionKeepingItsFormats)
{
    CRichFormat bold;
    bold.style = kFontBold;
    CRichText text;
    text.Append(CRichFormat(), "ab\ncd ");
    text.Append(bold, "ef");
    text.Append(CRichFormat(), " gh");
    CRichEditMenuCtrl box;
    box.show();
    box.SetRichText(text);
    box.setFocus();
    ASSERT_EQ(box.toPlainText().toStdString(), "ab\ncd ef gh");
    const auto boldText = [&box] {
        std::string kept;
        for (const CRichRun& run : box.RichText().runs)
            if (run.format.style & kFontBold)
                kept += run.text;
        return kept;
    };
    struct Case {
        Qt::Key key;
        const char* text;
        const char* bold;
    };
    for (const Case& c : {Case{Qt::Key_U, "aB\nCD EF gh", "EF"}, Case{Qt::Key_L, "ab\ncd ef gh", "ef"}}) {
        SCOPED_TRACE(c.text);
        Select(box, 1, 8);   // "b", the line break, "cd ", "ef"
        QTest::keyClick(&box, c.key, Qt::ControlModifier);
        EXPECT_EQ(box.toPlainText().toStdString(), c.text);
        EXPECT_EQ(boldText(), c.bold);
        EXPECT_EQ(box.textCursor().selectionStart(), 1);
        EXPECT_EQ(box.textCursor().selectionEnd(), 8);
    }
    // Nothing selected: nothing changes.
    Select(box, 4, 4);
    QTest::keyClick(&box, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(box.toPlainText().toStdString(), "ab\ncd ef gh");

    box.setReadOnly(true);
    Select(box, 0, 11);
    QTest::keyClick(&box, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(box.toPlainText().toStdString(), "ab\ncd ef gh");
}

// ---- The Limits window's "C" and "P" ----

const char kCircuitA[] = "First RC\nV1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\nR1 IN OUT 1k\nC1 OUT 0 1u\n"
                         ".TRAN 50u 1m\n.PRINT TRAN V(OUT)\n.END\n";
const char kCircuitB[] = "Second RC\nV1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\nR1 IN OUT 2k\nC1 OUT 0 1u\n"
                         ".TRAN 20u 2m\n.PRINT TRAN V(OUT)\n.END\n";

class LimitsClipTest : public RichEditMenuTest {
protected:
    std::string Write(const std::string& name, const char* text)
    {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The circuit's window made active and its transient chosen: the Limits window.
    CAnalysisLimitsDlg* TransientOf(CMainFrameWindow& frame, const std::string& path)
    {
        for (QMdiSubWindow* window : frame.MdiArea().subWindowList())
            if (window->windowTitle().contains(QString::fromStdString(std::filesystem::path(path).filename().string())))
                frame.MdiArea().setActiveSubWindow(window);
        QApplication::processEvents();
        frame.CommandAction(kCmdTransient)->trigger();
        QApplication::processEvents();
        return frame.LimitsWindow();
    }
    static void ExitAnalysis(CMainFrameWindow& frame)
    {
        frame.CommandAction(kCmdExitAnalysis)->trigger();
        for (int i = 0; i < 50 && frame.LimitsWindow(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static void TypeInField(CAnalysisLimitsDlg& limits, int field, const QString& text)
    {
        QLineEdit* edit = limits.RangeField(field);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    CBoxAnswerer answerer_{kIdOk, true};
};

// The limits of the first circuit's transient, copied with "C" and named "Limit" in the prompt, are
// pasted with "P" into the second circuit's transient: its limits equal the first's, its fields and
// options show them; Cancel in the list changes nothing.
TEST_F(LimitsClipTest, LimitsCopiedFromOneWindowArePastedIntoAnother)
{
    const std::string a = Write("first.cir", kCircuitA);
    const std::string b = Write("second.cir", kCircuitB);
    CMainFrameWindow& frame = Open({a, b});
    CAnalysisLimitsDlg* first = TransientOf(frame, a);
    ASSERT_NE(first, nullptr);
    TypeInField(*first, 0, "3m,0,1u");
    first->Option(kLimitsAutoScaleRanges)->click();
    const bool operatingPoint = first->Option(kLimitsOperatingPoint)->isChecked();
    first->Option(kLimitsOperatingPoint)->click();
    CClipLimits copied;
    copied.LoadFromDocument(first->Document());
    EXPECT_EQ(copied.ranges[0], "3m,0,1u");
    EXPECT_TRUE(copied.autoScaleRanges);
    EXPECT_EQ(copied.operatingPoint, !operatingPoint);
    {
        CModalAnswer<CClipboardNameDlg> name([](CClipboardNameDlg& prompt) {
            EXPECT_EQ(prompt.NameEdit()->text().toStdString(), "Limit");
            prompt.NameEdit()->setText("Slow run");
            prompt.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        first->Button(kLimitsCopyToClipList)->click();
        EXPECT_TRUE(name.Answered());
    }
    ASSERT_EQ(ClipboardList().size(), 1u);
    EXPECT_EQ(ClipItemKindName(ClipboardList()[0]), "Limits Transient");
    const std::string file = FileText(listPath_);
    EXPECT_NE(file.find("Type=Limits Transient"), std::string::npos) << file;
    EXPECT_NE(file.find("Name=\"Slow run\""), std::string::npos) << file;
    // Read back from the file, the entry holds the same limits.
    const std::vector<CClipItem> read = ReadClipboardListText(file);
    ASSERT_EQ(read.size(), 1u);
    CClipLimits fromFile;
    ASSERT_TRUE(ClipLimitsOf(read[0], &fromFile));
    EXPECT_EQ(fromFile, copied);
    ExitAnalysis(frame);
    ASSERT_EQ(frame.LimitsWindow(), nullptr);

    CAnalysisLimitsDlg* second = TransientOf(frame, b);
    ASSERT_NE(second, nullptr);
    CClipLimits before;
    before.LoadFromDocument(second->Document());
    ASSERT_NE(before, copied);
    const std::string listBefore = FileText(listPath_);
    {
        CModalAnswer<CClipboardDlg> cancel([](CClipboardDlg& list) {
            EXPECT_EQ(list.List()->topLevelItemCount(), 1);
            list.List()->setCurrentItem(list.List()->topLevelItem(0));
            list.findChild<QPushButton*>("c2")->click();
        });
        second->Button(kLimitsPasteFromClipList)->click();
        EXPECT_TRUE(cancel.Answered());
    }
    CClipLimits unchanged;
    unchanged.LoadFromDocument(second->Document());
    EXPECT_EQ(unchanged, before);
    EXPECT_EQ(FileText(listPath_), listBefore);
    EXPECT_NE(second->RangeField(0)->text().toStdString(), "3m,0,1u");
    {
        CModalAnswer<CClipboardDlg> choose([](CClipboardDlg& list) {
            ASSERT_EQ(list.List()->topLevelItemCount(), 1);
            EXPECT_EQ(list.List()->topLevelItem(0)->text(0).toStdString(), "Limits Transient");
            list.List()->setCurrentItem(list.List()->topLevelItem(0));
            // The preview shows the run options the entry sets.
            auto* preview = list.findChild<QPlainTextEdit*>(QString("c%1").arg(kClipboardTextPreview));
            EXPECT_TRUE(preview && preview->isVisibleTo(&list));
            EXPECT_TRUE(preview && preview->isReadOnly());
            EXPECT_NE(preview->toPlainText().toStdString().find("3m,0,1u"), std::string::npos);
            list.findChild<QPushButton*>("c1")->click();
        });
        second->Button(kLimitsPasteFromClipList)->click();
        EXPECT_TRUE(choose.Answered());
    }
    CClipLimits pasted;
    pasted.LoadFromDocument(second->Document());
    EXPECT_EQ(pasted, copied);
    EXPECT_EQ(second->RangeField(0)->text().toStdString(), "3m,0,1u");
    EXPECT_TRUE(second->Option(kLimitsAutoScaleRanges)->isChecked());
    EXPECT_EQ(second->Option(kLimitsOperatingPoint)->isChecked(), copied.operatingPoint);
    EXPECT_EQ(second->Document().pssValid, 0);
    EXPECT_TRUE(answerer_.Texts().empty()) << answerer_.AllTexts();
}

// A Limits entry of each kind written to the list's file and read back holds the same record, and
// goes only into a document of its kind; a Limits entry of AC is not offered in a transient window.
TEST(ClipLimits, EveryKindReadsBackAndGoesOnlyIntoItsKind)
{
    std::vector<CClipItem> list;
    std::vector<CClipLimits> records;
    for (int kind = 0; kind <= 5; ++kind) {
        CG2DDoc doc;
        doc.analysisKind = kind;
        for (int field = 0; field < 3; ++field)
            doc.limits.SetText(field, "v" + std::to_string(kind) + std::to_string(field));
        doc.temperatureMethod = 2;
        doc.acSweepMethod = 3;
        doc.dcSweepMethod[0] = 2;
        doc.dcSweepMethod[1] = 3;
        doc.runOption = 1;
        doc.saveContent = 1;
        doc.stateVariablesOption = 2;
        doc.operPointOption = true;
        doc.operPointOnlyOption = true;
        doc.autoScaleRanges = true;
        doc.accumulatePlots = 1;
        doc.fixedTimeStepOption = 1;
        doc.doPssOption = true;
        doc.ignoreExpressionErrors = 1;
        CClipLimits record;
        record.LoadFromDocument(doc);
        records.push_back(record);
        list.push_back(LimitsClipItem("Set " + std::to_string(kind), record));
        EXPECT_EQ(list.back().kind, ClipKindFromAnalysis(kind));
    }
    const std::vector<CClipItem> read = ReadClipboardListText(WriteClipboardListText(list));
    ASSERT_EQ(read.size(), 6u);
    for (int kind = 0; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        CClipLimits back;
        ASSERT_TRUE(ClipLimitsOf(read[static_cast<size_t>(kind)], &back));
        EXPECT_EQ(back, records[static_cast<size_t>(kind)]);
        EXPECT_EQ(read[static_cast<size_t>(kind)].name, "Set " + std::to_string(kind));
        // The dialog's preview: the run options, the range fields' texts among them.
        const std::string shown = ClipLimitsText(back);
        EXPECT_NE(shown.find("v" + std::to_string(kind) + "0"), std::string::npos) << shown;
        CG2DDoc same;
        same.analysisKind = kind;
        EXPECT_TRUE(back.StoreInDocument(same));
        CClipLimits stored;
        stored.LoadFromDocument(same);
        EXPECT_EQ(stored, back);
        CG2DDoc other;
        other.analysisKind = (kind + 1) % 6;
        const std::string kept = other.limits.Text(0);
        EXPECT_FALSE(back.StoreInDocument(other));
        EXPECT_EQ(other.limits.Text(0), kept);
    }
    CClipLimits none;
    EXPECT_FALSE(ClipLimitsOf(TextClipItem("Text", "x"), &none));
    EXPECT_EQ(ClipItemKindName(read[1]), "Limits AC");
    EXPECT_EQ(ClipKindFromAnalysis(0) & read[1].kind, 0u);
}

// The list's dialog on every entry edits a Text entry's text (OK keeps it, Cancel gives the old
// one back); where entries are chosen for pasting the text is only shown.
TEST_F(RichEditMenuTest, TheListDialogEditsATextEntryOnlyOnTheWholeList)
{
    LoadClipboardList();
    ClipboardList().push_back(TextClipItem("Gain", "2*GAIN"));
    ASSERT_EQ(SaveClipboardList(), 0);
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        CModalAnswer<CClipboardDlg> edit([ok](CClipboardDlg& list) {
            list.List()->setCurrentItem(list.List()->topLevelItem(0));
            auto* preview = list.findChild<QPlainTextEdit*>(QString("c%1").arg(kClipboardTextPreview));
            ASSERT_NE(preview, nullptr);
            EXPECT_FALSE(preview->isReadOnly());
            preview->setFocus();
            preview->moveCursor(QTextCursor::End);
            QTest::keyClicks(preview, "+1");
            list.findChild<QPushButton*>(ok ? "c1" : "c2")->click();
        });
        OnEditClipboardList(nullptr);
        EXPECT_TRUE(edit.Answered());
        EXPECT_EQ(ClipboardList()[0].text, ok ? "2*GAIN+1" : "2*GAIN");
        EXPECT_EQ(FileText(listPath_).find("Text=\"2*GAIN+1\"") != std::string::npos, ok);
    }
    CModalAnswer<CClipboardDlg> shown([](CClipboardDlg& list) {
        list.List()->setCurrentItem(list.List()->topLevelItem(0));
        auto* preview = list.findChild<QPlainTextEdit*>(QString("c%1").arg(kClipboardTextPreview));
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isReadOnly());
        list.findChild<QPushButton*>("c2")->click();
    });
    std::string text;
    bool rich = false;
    EXPECT_FALSE(PasteTextFromClipboardList(nullptr, true, &text, &rich));
    EXPECT_TRUE(shown.Answered());
}

// A Circuit entry's items drawn in the dialog's picture area, the whole fragment fitted into it;
// an entry whose sections do not read says so there instead.
TEST_F(RichEditMenuTest, TheListDialogDrawsACircuitEntry)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::string source = Fixture("edit_rc.cir", "preview_rc.cir");
    CMainFrameWindow& frame = Open({source});
    CCirFrame* window = nullptr;
    for (QMdiSubWindow* sub : frame.MdiArea().subWindowList())
        if (auto* schematic = dynamic_cast<CCirFrame*>(sub))
            window = schematic;
    ASSERT_NE(window, nullptr);
    CPageItems items;
    for (CLinkNode* node = window->CircuitDocument().circuit.objectList.head; node; node = node->next)
        items.objects.push_back(ObjectOfNode(node));
    ASSERT_FALSE(items.Empty());
    std::vector<std::string> sections;
    ASSERT_EQ(FragmentLinesOfItems(items, &sections), 0);
    LoadClipboardList();
    ClipboardList().push_back(CircuitClipItem("RC", sections));
    ClipboardList().push_back(CircuitClipItem("Broken", {"[Comp]", "Name=Nothing", "Px=not a number"}));
    QImage drawn;
    QString brokenText;
    bool brokenPicture = true;
    CModalAnswer<CClipboardDlg> look([&](CClipboardDlg& list) {
        auto* picture = list.findChild<QLabel*>(QString("c%1").arg(kClipboardPicturePreview));
        ASSERT_NE(picture, nullptr);
        list.List()->setCurrentItem(list.List()->topLevelItem(0));
        EXPECT_TRUE(picture->isVisibleTo(&list));
        EXPECT_EQ(list.List()->topLevelItem(0)->text(0).toStdString(), "Circuit");
        drawn = picture->pixmap().toImage();
        EXPECT_EQ(drawn.size(), picture->contentsRect().size() - QSize(4, 4));
        list.List()->setCurrentItem(list.List()->topLevelItem(1));
        brokenText = picture->text();
        brokenPicture = !picture->pixmap().isNull();
        list.findChild<QPushButton*>("c2")->click();
    });
    OnEditClipboardList(&frame);
    ASSERT_TRUE(look.Answered());
    ASSERT_FALSE(drawn.isNull());
    // Something besides the background was drawn: the parts and the wires.
    int inked = 0;
    const QRgb background = drawn.pixel(0, 0);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inked += drawn.pixel(x, y) != background ? 1 : 0;
    EXPECT_GT(inked, 100);
    golden::ExpectMatchesGolden(drawn, "cliplist_circuit_preview.png", "cliplist_circuit_preview", {8, 1, 0.002});
    EXPECT_EQ(brokenText.toStdString(), "The circuit of this entry cannot be read.");
    EXPECT_FALSE(brokenPicture);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace
