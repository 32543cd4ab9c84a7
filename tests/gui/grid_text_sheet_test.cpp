// The grid text sheet in the window program, driven by mouse and key events: a double click on a
// grid text opens "Grid Text", OK writes what was typed into the circuit and one undo takes it back;
// in Text mode a click opens the sheet to add texts, whose "Stepping" page places an array numbered
// on, and refuses counts whose product passes 1024 while staying open on that page; the page's
// "Build Command" composes a .MEASURE into the text, with its keywords bold in rich text.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "app/view_modes.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/build_command_dialog.h"
#include "gui/command_table.h"
#include "gui/edit_controls.h"
#include "gui/grid_text_sheet.h"
#include "gui/main_frame_window.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "support/status_codes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace grid_text_sheet_test {

// Drives the grid text sheet through synthesized mouse and key events and judges the result by the
// circuit text that would be saved. The sheet is modal, so a test first sets up a CModalAnswer
// with the steps to do inside the sheet and then sends the event that opens it; that event returns
// once the sheet has closed. OpenPage must come first, since it sets the frame, window and view
// pointers the other helpers use. FileNow writes the circuit to a side file and reads it back
// here, so an edit and its undo can be compared byte for byte.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Controls carry their id in the object name: id 12 is looked up as "c12". The result is null when
// no child has that name or the child is of another widget type.
template <typename Widget> Widget* Control(QWidget& page, int id)
{
    return page.findChild<Widget*>(QString("c%1").arg(id));
}

// Replaces the box's contents: Ctrl+A and Delete empty it first, so nothing of the old text is
// left around the typed keys.
void Type(QWidget* box, const QString& text)
{
    // An ASSERT ends just this helper; the calling test goes on with the failure recorded.
    ASSERT_NE(box, nullptr);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void ClickOk(QWidget& dialog)
{
    // Direct children come first, so that a button box inside one of the dialog's pages is not
    // taken for the dialog's own. The deeper search serves dialogs that hold their box in a nested
    // widget.
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    if (!buttons)
        buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

class GridTextSheetTest : public CFrameFixture {
public:
    GridTextSheetTest() : CFrameFixture("ondrix_gridtext_") {}

    // edit_rc.cir (R1 at 200,80, the grid text "IN" at 120,80) open at zoom 1; flag_rc.cir adds the
    // flag "CLK" at 400,200.
    void OpenPage(const char* name = "edit_rc.cir")
    {
        // Kept for the save test, which reads the circuit's own file back from this path.
        path_ = Fixture(name);
        frame_ = &Open({path_});
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        ASSERT_NE(view_, nullptr);
        view_->resize(800, 600);
        // At zoom 1 a document unit is one pixel, which is what At relies on when it converts with
        // a plain subtraction.
        view_->SetZoom(1);
        QApplication::processEvents();
    }
    CCTDoc& Document() { return window_->CircuitDocument(); }
    // Writes the document as it stands now to now.cir, leaving the circuit's own file alone. Each
    // call overwrites that file, so keep the returned bytes for a later comparison.
    std::string FileNow()
    {
        const std::string now = (dir_ / "now.cir").string();
        EXPECT_EQ(WriteCircuitFile(Document(), now), kStatusOk);
        return FileBytes(now);
    }
    // The document point at the pane's top left corner is the offset. If that corner shows
    // (-10,-20), the document point (124,76) lies at pane point (134,96).
    QPoint At(QPoint doc) const { return doc - view_->PaneToDoc({0, 0}); }
    void Mouse(QEvent::Type type, QPoint doc)
    {
        const QPoint point = At(doc);
        // The last button argument is the state after the event: on release the left button is no
        // longer held, on a press or double click it is.
        QMouseEvent event(type, QPointF(point), QPointF(view_->viewport()->mapToGlobal(point)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent runs the handler before it returns, so a modal sheet opened by the event has
        // also been closed again by then.
        QApplication::sendEvent(view_->viewport(), &event);
    }
    // Qt reports a double click as press, release, double click, release; the second press is
    // replaced by the double click event.
    void DoubleClick(QPoint doc)
    {
        Mouse(QEvent::MouseButtonPress, doc);
        Mouse(QEvent::MouseButtonRelease, doc);
        Mouse(QEvent::MouseButtonDblClick, doc);
        Mouse(QEvent::MouseButtonRelease, doc);
    }
    // Options > Text, then a click at the document point.
    void ClickInTextMode(QPoint doc)
    {
        // Refreshes the enabled states first, since the action is checked for being enabled before
        // it is triggered.
        frame_->UpdateCommandStates();
        QAction* text = frame_->CommandAction(kModeText);
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->isEnabled());
        text->trigger();
        ASSERT_EQ(Document().mode, kModeText);
        Mouse(QEvent::MouseButtonPress, doc);
        Mouse(QEvent::MouseButtonRelease, doc);
    }
    // The pointers lead to the circuit's own texts, in list order. Do not use them after an undo
    // that removes those texts.
    std::vector<const CCirText*> Texts()
    {
        std::vector<const CCirText*> texts;
        for (CLinkNode* node = Document().circuit.gridTextList.head; node; node = node->next)
            texts.push_back(GridTextOfNode(node));
        return texts;
    }
    // The sheet's tabs: shows the page of the index.
    static void ShowTab(CGridTextSheet& sheet, int index)
    {
        auto* tabs = sheet.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(index);
        QApplication::processEvents();
    }

    std::string path_;
    // These three stay null until OpenPage has run; Document, At and the mouse helpers dereference
    // them unchecked.
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

TEST_F(GridTextSheetTest, ADoubleClickEditsTheTextInItsSheetAndOneUndoTakesItBack)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    // Set inside the callback: if the sheet never opened, the checks in there would not run, and
    // this flag is what makes the test fail.
    bool shown = false;
    CModalAnswer<CGridTextSheet> answer([&](CGridTextSheet& sheet) {
        shown = true;
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Grid Text");
        // A sheet that edits an existing text has no stepping page; the Text mode test below finds
        // one.
        EXPECT_EQ(sheet.StepPage(), nullptr);
        Type(Control<QPlainTextEdit>(sheet, kTextBox), "VIN");
        // The file shows -450 as 90, its magnitude less one full turn (450 - 360). Adding turns to
        // -450 would give 270 instead.
        Type(Control<QLineEdit>(sheet, kTextAngle), "-450");
        ClickOk(sheet);
    });
    // The text is anchored at 120,80; the click lands 4 to the right and 4 above, on its letters.
    DoubleClick({124, 76});
    ASSERT_TRUE(shown);
    // File > Save writes the change into the circuit's own file.
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    const std::string after = FileBytes(path_);
    EXPECT_NE(after.find("Text=\"VIN\"\r\nPx=120,80\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("Angle=90"), std::string::npos) << after;
    ASSERT_NE(Document().UndoRecord(), nullptr);
    EXPECT_STREQ(Document().UndoRecord()->Name(), "change text");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    // The text and the angle changed together, so equal bytes after a single undo show that both
    // belong to one record.
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(GridTextSheetTest, EnterOpensTheSheetOfTheSelectedText)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    CModalAnswer<CGridTextSheet> answer([&](CGridTextSheet& sheet) {
        EXPECT_EQ(Control<QPlainTextEdit>(sheet, kTextBox)->toPlainText().toStdString(), "IN");
        QTest::mouseClick(sheet.ButtonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    Mouse(QEvent::MouseButtonPress, {124, 76});
    Mouse(QEvent::MouseButtonRelease, {124, 76});
    // Return acts on the selection, so the single click must have picked exactly one object first.
    ASSERT_EQ(view_->Selection().size(), 1u);
    QTest::keyClick(view_, Qt::Key_Return);
    ASSERT_TRUE(answer.Answered());
    // Cancel without any change must not leave an empty step on the undo list.
    EXPECT_EQ(Document().UndoRecord(), nullptr);
}

TEST_F(GridTextSheetTest, AFlagsSheetHasNoFormulaPinSwitchOrBuildCommand)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage("flag_rc.cir");
    CModalAnswer<CGridTextSheet> answer([&](CGridTextSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Flag");
        for (int id : {kTextFormula, kTextDelimiter, kTextPin, kTextEnabled})
            EXPECT_FALSE(Control<QWidget>(sheet, id)->isVisible()) << id;
        // isVisible is false for every child of a hidden window. This visible control shows that
        // the ones above are hidden by themselves.
        EXPECT_TRUE(Control<QWidget>(sheet, kTextGridSnap)->isVisible());
        EXPECT_FALSE(Control<QToolButton>(sheet, kTextBuildCommand)->isEnabled());
        Type(Control<QPlainTextEdit>(sheet, kTextBox), "CLK2");
        ClickOk(sheet);
    });
    DoubleClick({400, 190});
    ASSERT_TRUE(answer.Answered());
    const std::string file = FileNow();
    EXPECT_NE(file.find("[Flag]\r\nText=\"CLK2\"\r\nPx=400,200\r\n"), std::string::npos) << file;
}

TEST_F(GridTextSheetTest, CancelAfterApplyGivesTheTextBackAsItWas)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::string before = FileNow();
    CModalAnswer<CGridTextSheet> answer([&](CGridTextSheet& sheet) {
        Type(Control<QPlainTextEdit>(sheet, kTextBox), "APPLIED");
        QTest::mouseClick(sheet.ApplyButton(), Qt::LeftButton);
        // Looked at while the sheet is still open: Apply has already changed the circuit, so
        // Cancel has something to take back.
        EXPECT_NE(FileNow().find("Text=\"APPLIED\""), std::string::npos);
        QTest::mouseClick(sheet.ButtonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    DoubleClick({124, 76});
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(FileNow(), before);
}

TEST_F(GridTextSheetTest, TextModeAddsAnArrayNumberedOnAndRefusesTooManyInstances)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const size_t textsBefore = Texts().size();
    // Stays false if the callback leaves early, so an unfinished run cannot pass.
    bool refusedOnStepping = false;
    CModalAnswer<CGridTextSheet> answer([&](CGridTextSheet& sheet) {
        EXPECT_FALSE(sheet.ApplyButton()->isVisible());
        Type(Control<QPlainTextEdit>(sheet, kTextBox), "R1");
        ShowTab(sheet, 2);
        ASSERT_NE(sheet.StepPage(), nullptr);
        CStepPage& step = *sheet.StepPage();
        EXPECT_EQ(Control<QLineEdit>(step, kStepInstancesX)->text(), "1");
        // Pitches count grid steps: the array below advances 40 units for the 5 and 16 for the 2,
        // which is 8 units a step.
        EXPECT_EQ(Control<QLineEdit>(step, kStepPitchX)->text(), "5");
        EXPECT_EQ(Control<QLineEdit>(step, kStepPitchY)->text(), "2");
        // 33 x 32 = 1056 is just over the limit, while 32 x 32 = 1024 would be allowed. Neither
        // count is too large alone, so it is the product that gets refused.
        Type(Control<QLineEdit>(step, kStepInstancesX), "33");
        Type(Control<QLineEdit>(step, kStepInstancesY), "32");
        // OK is pressed from the first tab, so finding tab 2 active afterwards shows that the
        // refusal switched pages.
        ShowTab(sheet, 0);
        ClickOk(sheet);
        // Refused: the message, and the sheet stays open on its "Stepping" page.
        refusedOnStepping = sheet.isVisible() && sheet.GetActiveIndex() == 2;
        Type(Control<QLineEdit>(step, kStepInstancesX), "3");
        Type(Control<QLineEdit>(step, kStepInstancesY), "2");
        ClickOk(sheet);
    });
    // The click at 82,78 is off the grid; the first text lands on the nearest grid point, 80,80.
    ClickInTextMode({82, 78});
    ASSERT_TRUE(answer.Answered());
    EXPECT_TRUE(refusedOnStepping);
    EXPECT_EQ(answerer.AllTexts(), "Instances must be >0 and their product can not exceed 1024.\n");
    const std::vector<const CCirText*> texts = Texts();
    ASSERT_EQ(texts.size(), textsBefore + 6);
    // Numbering runs along x first and carries on into the next row: 3 columns by 2 rows give R1
    // to R3 at y 80 and R4 to R6 at y 96.
    const struct {
        const char* text;
        int x, y;
    } expected[] = {{"R1", 80, 80}, {"R2", 120, 80}, {"R3", 160, 80}, {"R4", 80, 96}, {"R5", 120, 96}, {"R6", 160, 96}};
    for (size_t i = 0; i < 6; ++i) {
        const CCirText& text = *texts[textsBefore + i];
        EXPECT_EQ(text.text, expected[i].text) << i;
        EXPECT_EQ(text.x, expected[i].x) << i;
        EXPECT_EQ(text.y, expected[i].y) << i;
        EXPECT_TRUE(view_->Selection().count(&text)) << i;
    }
    EXPECT_NE(FileNow().find("Text=\"R6\"\r\nPx=160,96\r\n"), std::string::npos);
    EXPECT_STREQ(Document().UndoRecord()->Name(), "Add Text");
    // One undo removes the six texts together.
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(Texts().size(), textsBefore);
}

TEST_F(GridTextSheetTest, BuildCommandComposesAMeasureWithBoldKeywordsIntoTheText)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    bool built = false;
    CModalAnswer<CGridTextSheet> answer([&](CGridTextSheet& sheet) {
        auto* button = Control<QToolButton>(sheet, kTextBuildCommand);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        Type(Control<QPlainTextEdit>(sheet, kTextBox), ".MEAS TRAN gain MAX V(1)");
        // Must exist before the button is clicked: the click returns only after the inner dialog
        // has closed.
        CModalAnswer<CBuildCommandDlg> build([&](CBuildCommandDlg& dialog) {
            ASSERT_TRUE(dialog.RichMode());
            EXPECT_EQ(dialog.Statement().toStdString(), ".MEAS TRAN gain MAX V(1)");
            auto* bold = dialog.findChild<QPushButton*>(BuildControlName(kBuildBoldKeywords));
            ASSERT_NE(bold, nullptr);
            ASSERT_TRUE(bold->isEnabled());
            auto* name = dialog.CurrentPage()->findChild<QLineEdit*>(BuildControlName(24413));
            Type(name, "peak");
            QTest::mouseClick(bold, Qt::LeftButton);
            ClickOk(dialog);
            built = true;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(built);
        // Bold keywords need rich text: the page turned to it.
        auto* rich = Control<CRichEditCtrl2>(sheet, kTextRichEdit);
        ASSERT_NE(rich, nullptr);
        EXPECT_TRUE(Control<QCheckBox>(sheet, kTextUseRtf)->isChecked());
        EXPECT_EQ(rich->toPlainText().toStdString(), ".MEAS TRAN peak MAX V(1)");
        // Joins the bold runs with a slash after each, so the expected string also shows where
        // runs end. The name "peak" and V(1) are missing from it because they are not keywords.
        std::string bold;
        for (const CRichRun& run : rich->RichText().runs)
            if (run.format.style & kFontBold)
                bold += run.text + "/";
        EXPECT_EQ(bold, ".MEAS/TRAN/MAX/");
        ClickOk(sheet);
    });
    DoubleClick({124, 76});
    ASSERT_TRUE(built);
    const std::string file = FileNow();
    // The file keeps the plain text as well, with the rich text on the line right after it.
    EXPECT_NE(file.find("Text=\".MEAS TRAN peak MAX V(1)\"\r\nRTF=\"{\\rtf1"), std::string::npos) << file;
    EXPECT_NE(file.find("\\b"), std::string::npos) << file;
}

} // namespace grid_text_sheet_test
