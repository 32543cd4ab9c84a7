// The property sheet of a schematic window, driven through the window program: Edit > Properties
// (or a double click on an empty place of the page) opens "Properties for <file>" with its pages;
// one setting changed on each page and OK writes its key into the circuit file, the view paints
// with it, and one undo takes the whole OK back to a byte-identical file; Cancel changes nothing;
// a grid count that is no number gets its message and keeps the sheet open; the Color/Font sample
// of the schematic elements is a small circuit in the page's colours (a golden picture).
#include "prop_sheet_steps.h"
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_properties.h"
#include "circuit/cir_doc.h"
#include "circuit/circuit_edits.h"
#include "circuit/selection_edits.h"
#include "circuit/shape_choice.h"
#include "components/comp_def.h"
#include "components/shape_libraries.h"
#include "gui/bitmap_button.h"
#include "gui/page_geometry.h"
#include "gui/cir_format_page.h"
#include "gui/circuit_color_page.h"
#include "gui/circuit_default_pages.h"
#include "gui/circuit_grid_text_page.h"
#include "gui/circuit_prop_sheet.h"
#include "gui/colour_grid.h"
#include "gui/default_props_sheet.h"
#include "gui/drag_list.h"
#include "gui/effects_dialogs.h"
#include "gui/schematic_paint.h"
#include "app/text_styles.h"
#include "support/value_text.h"
#include "gui/command_table.h"
#include "gui/format_dialog.h"
#include "gui/grid_text_sheet.h"
#include "gui/analysis_text_sheet.h"
#include "app/view_modes.h"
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
#include <QListWidget>
#include <QMimeData>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace circuit_prop_sheet_test {

using namespace propsheetsteps;

// Sends real key events to the field, so the page sees the edit as it would from a user. The focus
// stays in the field afterwards: whatever a page does when a field is left (holding to a range,
// showing the stored value) has not run yet, and a test that needs it must move the focus itself.
void Type(QLineEdit* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    // The selected text is deleted by its own key, so the field is emptied even when the new text
    // is empty and keyClicks sends nothing.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Opens one circuit in the window program and gives the tests the sheet, the document's bytes and
// the painted page. OpenPage must run first: the other helpers use the pointers and the original
// bytes it sets.
class CircuitPropSheetTest : public CFrameFixture {
public:
    CircuitPropSheetTest() : CFrameFixture("ondrix_cirprops_") {}

    // edit_rc.cir: R1 at 200,80, C1 at 360,160, wires 120,80-200,80, 248,80-360,80, 360,80-360,160.
    // two_sections.cir: the main section's drawing page "Main" and text page "Text", and the macro
    // section "Amp" with its drawing page "Amp".
    void OpenPage(const char* name = "edit_rc.cir")
    {
        // The start page is program-wide state that outlives a sheet. It is put back to the first
        // page so that a test does not begin on the page an earlier one closed on.
        CircuitPropertiesStartPage() = 0;
        path_ = Fixture(name);
        frame_ = &Open({path_});
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        // The first tab is the page all the document positions in these tests belong to.
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        ASSERT_NE(view_, nullptr);
        // A fixed size keeps the tested places, up to 600,400, inside the rendered picture. With
        // zoom 1 one document unit is one pixel, so a position is turned into a pane position by
        // subtracting the scroll offset alone.
        view_->resize(800, 600);
        view_->SetZoom(1);
        QApplication::processEvents();
        // Taken through the same writer as later results, not read from the fixture on disk, so a
        // comparison shows changes of the document and not differences between the fixture's text
        // and the writer's.
        original_ = FileNow();
    }
    CCTDoc& Document() { return window_->CircuitDocument(); }
    // Writes the document as it stands in memory to a file of its own beside the fixture and
    // returns the bytes. The circuit's own file at path_ is not written here, so the state can be
    // looked at between a save and an undo. Each call overwrites the last now.cir.
    std::string FileNow()
    {
        const std::string now = (dir_ / "now.cir").string();
        EXPECT_EQ(WriteCircuitFile(Document(), now), kStatusOk);
        return FileBytes(now);
    }
    // Edit > Properties with the answer run on the sheet; false when no sheet opened.
    bool RunSheet(const std::function<void(CCirPropSheet&)>& answer)
    {
        // The enabled state of the action is checked just below, so it has to be brought up to
        // date first.
        frame_->UpdateCommandStates();
        QAction* action = frame_->CommandAction(kCmdProperties);
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action && action->isEnabled());
        // Must exist before the trigger: the sheet is modal, so trigger() returns only after it
        // has closed, and the answer has to run inside that call. The answer must therefore close
        // the sheet itself, with OK or Cancel.
        CModalAnswer<CCirPropSheet> modal(answer);
        if (action)
            action->trigger();
        // Tests assert this result, since the checks inside an answer that was not run would
        // otherwise be passed over in silence.
        return modal.Answered();
    }
    // The colour of one document position in a freshly rendered picture, with red in the lowest
    // byte: pure red is 0x0000FF and pure blue 0xFF0000. Green is 0x00FF00 in this order and in
    // the file's #RRGGBB alike, so the tests can use one number for both.
    uint32_t PixelAt(QPoint doc)
    {
        const QImage image = view_->RenderImage();
        // PaneToDoc of the pane's corner is the scroll offset. With the corner at document 40,0,
        // the position 160,80 is pixel 120,80.
        const QPoint at = doc - view_->PaneToDoc({0, 0});
        const QRgb rgb = image.pixel(at);
        return static_cast<uint32_t>(qRed(rgb)) | (static_cast<uint32_t>(qGreen(rgb)) << 8) |
               (static_cast<uint32_t>(qBlue(rgb)) << 16);
    }

    std::string path_;
    // What FileNow gave right after opening; the undo and Cancel checks compare against it byte
    // for byte.
    std::string original_;
    // These three point into the window tree made by Open; this class deletes none of them.
    CMainFrameWindow* frame_ = nullptr;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

// Two runs of the sheet. The first edits three pages and cancels; the second presses OK without an
// edit. Neither may leave an undo step or a changed byte.
TEST_F(CircuitPropSheetTest, TheSheetShowsTheSchematicsPagesAndCancelLeavesTheFileAsItWas)
{
    // Stands from before the first step to the last check, so the test of its texts at the end
    // covers message boxes from any step between.
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const bool shown = RunSheet([&](CCirPropSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Properties for edit_rc.cir");
        auto* tabs = sheet.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        // The order counts as well as the names: the index checked in the second run, 2, is "Spice
        // Type" in this row, counted from 0.
        EXPECT_EQ(captions.join("|").toStdString(), "Color/Font|Default Grid Text|Spice Type|Format|View|Info Page|Tool Bar");
        // Every page edited, then Cancel.
        auto* color = ShowPage<CCirColorFontPage>(sheet, "Color/Font");
        ASSERT_NE(color, nullptr);
        SelectRow(*color, "Wire");
        color->Grid()->Cell(3)->click();
        auto* view = ShowPage<CCirViewPage>(sheet, "View");
        ASSERT_NE(view, nullptr);
        Type(Named<QLineEdit>(*view, kCirViewUserGrids), "12");
        // Shown last on purpose. It is the page the second run must open on, although this run is
        // closed by Cancel.
        auto* spice = ShowPage<CSpiceTypePage>(sheet, "Spice Type");
        Click(Named<QRadioButton>(*spice, kSpiceTypeFirstRadio + 3));
        ClickButton(sheet, QDialogButtonBox::Cancel);
    });
    ASSERT_TRUE(shown);
    // No undo record, no changed mark and the same bytes are three separate checks: an edit could
    // be taken back in the data and still leave a step or a mark behind.
    EXPECT_EQ(Document().UndoRecord(), nullptr);
    EXPECT_FALSE(Document().changed);
    EXPECT_EQ(FileNow(), original_);
    // An OK that changed nothing leaves no step either, and reopens on the page shown last.
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        // Colour/Font is 0, Default Grid Text 1 and Spice Type 2: the page is remembered from the
        // cancelled sheet.
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        ClickButton(sheet, QDialogButtonBox::Ok);
    }));
    EXPECT_EQ(Document().UndoRecord(), nullptr);
    EXPECT_EQ(FileNow(), original_);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// One setting changed on a page: the key line the saved file gains.
struct CPageEdit {
    // The tab's text, used to find the page and to name the case in a failure.
    const char* caption;
    // Makes the one change on the page already shown. It must leave the sheet open, because the
    // loop presses OK for every entry.
    std::function<void(CCirPropSheet&, CPropertyPage2&)> edit;
    // Each line is given with its line end, so a longer value does not pass: "GridUser=12" with CR
    // LF is not found in a file that says "GridUser=120".
    const char* line;   // in the saved file
};

// Every entry goes through the same round on the same document: edit, OK, save, undo, redo, undo.
// The last undo brings back the original state, so the entries do not build on each other and a
// new one can be put anywhere in the table.
TEST_F(CircuitPropSheetTest, OneSettingPerPageIsSavedAndOneUndoTakesTheOkBack)
{
    CBoxAnswerer answerer(kIdOk, true);
    const std::vector<CPageEdit> edits = {
        {"Color/Font",
         [](CCirPropSheet&, CPropertyPage2& page) {
             // The cast holds because the loop has shown the page by this entry's caption, and
             // "Color/Font" is the page of this class.
             auto& color = static_cast<CCirColorFontPage&>(page);
             SelectRow(color, "Wire");
             ClickColor(color, 0x00FF00);   // green
         },
         "Wire Color=#00FF00\r\n"},
        {"Default Grid Text",
         [](CCirPropSheet&, CPropertyPage2& page) {
             auto* angle = Named<QLineEdit>(page, kGridTextAngle);
             // The angle loses its sign and is not turned into 270: -90 is stored as 90, which is
             // what the field shows once it is left.
             Type(angle, "-90");
             // The expected text holds the angle and the pin as one string, so the two keys must
             // also stand one directly after the other in the file.
             Click(Named<QCheckBox>(page, kGridTextPin));
             // Leaving the field shows what is stored.
             Named<QCheckBox>(page, kGridTextPin)->setFocus();
             // Lets events still waiting be handled before the field's text is read.
             QApplication::processEvents();
             EXPECT_EQ(angle->text().toStdString(), "90");
         },
         "Grid Text Angle=90\r\nGrid Text PinIt=True\r\n"},
        {"Spice Type",
         [](CCirPropSheet&, CPropertyPage2& page) { Click(Named<QRadioButton>(page, kSpiceTypeFirstRadio + 3)); },
         "SpiceType=HSPICE\r\n"},
        {"Format",
         [](CCirPropSheet&, CPropertyPage2& page) {
             // A modal dialog inside a modal sheet. This answer has to be set up before the button
             // is clicked, since the click returns only when the format dialog is closed; the
             // sheet's own answer is still running around it.
             CModalAnswer<CFormatDlg> format([](CFormatDlg& dialog) {
                 dialog.Group().Digits().setValue(5);
                 auto* buttons = dialog.findChild<QDialogButtonBox*>();
                 ASSERT_NE(buttons, nullptr);
                 QTest::mouseClick(buttons->buttons().at(0), Qt::LeftButton);
             });
             Click(Named<QPushButton>(page, kCirFormatVoltageButton));
             EXPECT_TRUE(format.Answered());
             // The label beside the voltage button is rewritten as soon as the dialog closes,
             // before the sheet's OK. The 5 digits chosen give "5 Digit Engineering" here and
             // NodeVoltageFormat=5 in the file.
             EXPECT_EQ(static_cast<CCirFormatPage&>(page).Label(0)->text().toStdString(), "5 Digit Engineering");
         },
         "NodeVoltageFormat=5\r\n"},
        {"View",
         [](CCirPropSheet&, CPropertyPage2& page) { Type(Named<QLineEdit>(page, kCirViewUserGrids), "12"); },
         "GridUser=12\r\n"},
        {"Info Page",
         [](CCirPropSheet&, CPropertyPage2& page) { Click(Named<QCheckBox>(page, kInfoPageFirstCheck + 5)); },
         "Model=False\r\n"},
    };
    OpenPage();
    for (const CPageEdit& edit : edits) {
        SCOPED_TRACE(edit.caption);
        ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
            // Fetched as the base class, because the loop serves pages of different classes; the
            // entry's function casts where it needs more.
            CPropertyPage2* page = ShowPage<CPropertyPage2>(sheet, edit.caption);
            ASSERT_NE(page, nullptr);
            edit.edit(sheet, *page);
            ClickButton(sheet, QDialogButtonBox::Ok);
        }));
        ASSERT_NE(Document().UndoRecord(), nullptr);
        EXPECT_STREQ(Document().UndoRecord()->Name(), "Properties");
        EXPECT_TRUE(Document().changed);
        // Saving goes to path_, and the line is looked for in the bytes on disk. The undo after it
        // changes the document alone, which is why the comparison with the original uses FileNow
        // and not this file.
        ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
        const std::string saved = FileBytes(path_);
        EXPECT_NE(saved.find(edit.line), std::string::npos) << saved;
        ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
        EXPECT_EQ(FileNow(), original_);
        // The redo shows that the undo step holds the new value as well as the old one.
        ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
        EXPECT_NE(FileNow().find(edit.line), std::string::npos);
        // Without this second undo the next entry would start from a circuit that still has this
        // setting, and its comparison with the original would fail.
        ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Follows two settings from the sheet to where they are used, the painted wire and the spice type
// read from the circuit, and checks that Apply takes effect while the sheet is still open.
TEST_F(CircuitPropSheetTest, TheViewPaintsWithTheNewColourAndTheSpiceTypeReachesTheRun)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    // The middle of the wire from 120,80 to 200,80, away from its ends and from R1.
    const QPoint wire(160, 80);
    const uint32_t before = PixelAt(wire);
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* color = ShowPage<CCirColorFontPage>(sheet, "Color/Font");
        SelectRow(*color, "Wire");
        ClickColor(*color, 0x00FF00);
        // Set on a second page before Apply, so one Apply has to gather the changes of both pages
        // into one step.
        Click(Named<QRadioButton>(*ShowPage<CSpiceTypePage>(sheet, "Spice Type"), kSpiceTypeFirstRadio + 3));
        // Apply: the page repaints while the sheet is open; Cancel then keeps what was applied.
        ASSERT_TRUE(sheet.ApplyButton()->isEnabled());
        ClickButton(sheet, QDialogButtonBox::Apply);
        // Read while the sheet is open, so the colour can only have come from Apply and not from
        // closing the sheet.
        EXPECT_EQ(PixelAt(wire), 0x00FF00u);
        ClickButton(sheet, QDialogButtonBox::Cancel);
    }));
    // The Cancel after Apply neither removed the applied step nor took its colour back.
    ASSERT_NE(Document().UndoRecord(), nullptr);
    EXPECT_EQ(Document().UndoRecord()->Name(), std::string("Properties"));
    EXPECT_EQ(PixelAt(wire), 0x00FF00u);
    // The spice type is given as the id of its radio button, so it can be compared with the button
    // that was clicked.
    EXPECT_EQ(CircuitSpiceType(Document(), ReadCircuitProperties(Document())), kSpiceTypeFirstRadio + 3);
    // One undo gives back the wire's colour and the spice type together; the byte comparison
    // covers both.
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(PixelAt(wire), before);
    EXPECT_EQ(FileNow(), original_);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Sets the page's grid text record in the sheet, then places a text with the mouse and checks that
// its own sheet opens with that record and that the file has it.
TEST_F(CircuitPropSheetTest, ANewGridTextOnThePageTakesItsRecordAfterOk)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* page = ShowPage<CCirGridTextPage>(sheet, "Default Grid Text");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->PageCombo()->currentText().toStdString(), "Main");
        // Whole turns are taken off: 725 - 2 * 360 = 5.
        Type(Named<QLineEdit>(*page, kGridTextAngle), "725");
        QComboBox* vertical = Named<QComboBox>(*page, kGridTextAnchorV);
        vertical->setCurrentIndex(vertical->findText("Bottom"));
        // setCurrentIndex from code does not send activated, which Qt keeps for a choice by the
        // user, so the signal is sent by hand for the page to take the choice.
        Q_EMIT vertical->activated(vertical->currentIndex());
        EXPECT_EQ(page->Working().angle, 5);
        EXPECT_EQ(page->Working().anchorV, 2);
        ClickButton(sheet, QDialogButtonBox::Ok);
    }));
    // A disabled QAction ignores trigger(), so the states are updated before the text mode is
    // chosen.
    frame_->UpdateCommandStates();
    frame_->CommandAction(kModeText)->trigger();
    ASSERT_EQ(Document().mode, kModeText);
    bool shown = false;
    // Set up before the mouse events, because the click in text mode opens this sheet and does not
    // return until it is closed.
    CModalAnswer<CGridTextSheet> answer([&](CGridTextSheet& sheet) {
        shown = true;
        EXPECT_EQ(sheet.settings.angle, 5);
        EXPECT_EQ(sheet.settings.anchorV, 2);
        // The controls are found by object name, the letter c followed by the control's id.
        auto* box = sheet.findChild<QPlainTextEdit*>(QString("c%1").arg(kTextBox));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClicks(box, "NEW");
        QTest::mouseClick(sheet.ButtonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // The place in the pane that belongs to document 400,296; the saved text must carry exactly
    // this position.
    const QPoint at = QPoint(400, 296) - view_->PaneToDoc({0, 0});
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The last buttons argument is the state after the event: left is held during the press
        // and nothing is held at the release.
        QMouseEvent event(type, QPointF(at), QPointF(view_->viewport()->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // Mouse events of a scroll area arrive at its viewport, so they are sent there. sendEvent
        // delivers at once, and by the end of the loop the text's sheet has been opened, filled in
        // and closed.
        QApplication::sendEvent(view_->viewport(), &event);
    }
    ASSERT_TRUE(shown);
    const std::string saved = FileNow();
    // Text and position are looked for as neighbouring lines, which ties the position to the new
    // text and not to some other object.
    EXPECT_NE(saved.find("Text=\"NEW\"\r\nPx=400,296\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Angle=5\r\n"), std::string::npos) << saved;
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Two kinds of bad input are told apart: a number outside the range is corrected without a
// message, while a text that is no number stops the OK.
TEST_F(CircuitPropSheetTest, AGridCountThatIsNoNumberKeepsTheSheetOpenWithItsMessage)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* view = ShowPage<CCirViewPage>(sheet, "View");
        ASSERT_NE(view, nullptr);
        QLineEdit* graph = Named<QLineEdit>(*view, kCirViewGraphPaperGrids);
        // Out of range is held to the range when the field is left: 7 is 6, 501 is 500.
        Type(graph, "7");
        // Moving the focus to another field is what makes the first one hold its number to the
        // range.
        Named<QLineEdit>(*view, kCirViewUserGrids)->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(graph->text().toStdString(), "6");
        Type(Named<QLineEdit>(*view, kCirViewUserGrids), "501");
        graph->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(Named<QLineEdit>(*view, kCirViewUserGrids)->text().toStdString(), "500");
        Type(graph, "1x");
        // The focus is still in the field with "1x", and OK meets the text as typed. The sheet
        // must stay open and nothing of it may reach the document, the corrected 500 included.
        ClickButton(sheet, QDialogButtonBox::Ok);
        EXPECT_TRUE(sheet.isVisible());
        // The whole collected text is compared, so this also proves that the message came once and
        // that the two corrections before it showed none.
        EXPECT_EQ(answerer.AllTexts(), "Please enter an integer.\n");
        EXPECT_EQ(Document().UndoRecord(), nullptr);
        // The answer has to close the sheet itself here, since the refused OK left it open and
        // RunSheet is still waiting.
        ClickButton(sheet, QDialogButtonBox::Cancel);
    }));
    EXPECT_EQ(Document().UndoRecord(), nullptr);
    EXPECT_EQ(FileNow(), original_);
}

// The second way to the sheet. RunSheet is not used because the mouse, not the menu command, must
// open it.
TEST_F(CircuitPropSheetTest, ADoubleClickOnAnEmptyPlaceOpensTheSheetOnThePage)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    bool shown = false;
    CModalAnswer<CCirPropSheet> modal([&](CCirPropSheet& sheet) {
        shown = true;
        // In a circuit with one section a page is listed by its name alone; with several sections
        // it reads "Main:Main".
        EXPECT_EQ(sheet.ColorPage()->PageCombo()->currentText().toStdString(), "Main");
        ClickButton(sheet, QDialogButtonBox::Cancel);
    });
    // Clear of R1, C1 and the three wires, which all lie at or above 360,160 or close to it, and
    // still inside the 800 by 600 pane.
    const QPoint empty = QPoint(600, 400) - view_->PaneToDoc({0, 0});
    // The order in which Qt reports a double click: press, release, double click in place of the
    // second press, release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(empty), QPointF(view_->viewport()->mapToGlobal(empty)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view_->viewport(), &event);
    }
    EXPECT_TRUE(shown);
    // The clicks that led to the sheet must not have moved or added anything either.
    EXPECT_EQ(FileNow(), original_);
}

// Uses the circuit with two drawing pages and a text page to check how one sheet holds edits for
// several pages, and that a single OK writes them all as one step.
TEST_F(CircuitPropSheetTest, ThePageComboChoosesAmongEveryPageAndSetAllCopiesToThemAll)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage("two_sections.cir");
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* color = ShowPage<CCirColorFontPage>(sheet, "Color/Font");
        ASSERT_NE(color, nullptr);
        QComboBox* pages = color->PageCombo();
        QStringList items;
        for (int i = 0; i < pages->count(); ++i)
            items << pages->itemText(i);
        // With more than one section each entry is section and page. The indexes used below are 0
        // for Main:Main, 1 for Main:Text and 2 for Amp:Amp.
        EXPECT_EQ(items.join("|").toStdString(), "Main:Main|Main:Text|Amp:Amp");
        EXPECT_EQ(pages->currentText().toStdString(), "Main:Main");
        // From a drawing page to a text page the element of the same help id stays selected.
        SelectRow(*color, "Disabled");
        pages->setCurrentIndex(1);
        // The index set from code sends no activated signal, so it is sent here to make the page
        // switch its list.
        Q_EMIT pages->activated(1);
        // Asserted first because currentItem() is null without a current row and the next line
        // reads through it.
        ASSERT_GE(color->List()->currentRow(), 0);
        EXPECT_EQ(color->List()->currentItem()->text().toStdString(), "Disabled");
        EXPECT_EQ(color->List()->count(), 7);
        ClickColor(*color, 0x00FF00);
        // "Set All with Current Data" on the text page gives both drawing pages its Disabled.
        Click(Named<QPushButton>(*color, kCirColorFontSetAll));
        // Amp:Amp was not edited directly; a green Disabled on it can only come from the button.
        pages->setCurrentIndex(2);
        Q_EMIT pages->activated(2);
        EXPECT_EQ(color->List()->currentItem()->text().toStdString(), "Disabled");
        EXPECT_EQ(color->Entries()[static_cast<size_t>(color->CurrentEntry())].edited.color, 0x00FF00u);
        // The grid-text page lists the drawing pages only.
        auto* text = ShowPage<CCirGridTextPage>(sheet, "Default Grid Text");
        ASSERT_NE(text, nullptr);
        // Main:Main and Amp:Amp; Main:Text is left out.
        EXPECT_EQ(text->PageCombo()->count(), 2);
        ClickButton(sheet, QDialogButtonBox::Ok);
    }));
    const std::string saved = FileNow();
    // Counts the line over the whole file. Three are expected, one for each page: the text page
    // where green was chosen and the two drawing pages it was copied to.
    size_t count = 0;
    for (size_t at = saved.find("Disabled Color=#00FF00\r\n"); at != std::string::npos;
         at = saved.find("Disabled Color=#00FF00\r\n", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << saved;
    // All three pages return with one undo, since they were written by one OK.
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), original_);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Checks the two directions between a page and the program's defaults: loading them into the page
// changes no circuit until OK, while "Set Default" writes them at once and a later Cancel does not
// take that back.
TEST_F(CircuitPropSheetTest, DefaultTakesTheDefaultsOfNewCircuitsAndSetDefaultMakesThem)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    // The program-wide defaults are given back however the test ends.
    struct CKeptDefaults {
        // Copied when the struct is made and written back by its destructor, which also runs when
        // a failed ASSERT leaves the test early.
        CInfoPageSettings schematic = InfoPageDefaults(kDocSchematic);
        CInfoPageSettings text = InfoPageDefaults(kDocText);
        ~CKeptDefaults()
        {
            InfoPageDefaults(kDocSchematic) = schematic;
            InfoPageDefaults(kDocText) = text;
        }
    } kept;
    // The text defaults as they were, for checking that "Set Default" in a schematic leaves them
    // alone.
    const CInfoPageSettings textDefaults = kept.text;
    // Changed after the circuit was opened, so the circuit still has model on and the two sources
    // can be told apart in the check box.
    InfoPageDefaults(kDocSchematic).model = 0;
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* info = ShowPage<CCTInfoPage>(sheet, "Info Page");
        ASSERT_NE(info, nullptr);
        QCheckBox* model = Named<QCheckBox>(*info, kInfoPageFirstCheck + 5);
        EXPECT_TRUE(model->isChecked());
        EXPECT_TRUE(Named<QPushButton>(*info, kCircuitPageSetDefault)->isVisible());
        // The click loads the defaults into the page: the box was on from the circuit and goes
        // off, because the schematic default was set to 0 above.
        Click(Named<QPushButton>(*info, 1348));
        EXPECT_FALSE(model->isChecked());
        // "Set Default" with ".ARRAY" off: the schematic defaults only.
        Click(Named<QCheckBox>(*info, kInfoPageFirstCheck + 4));
        Click(Named<QPushButton>(*info, kCircuitPageSetDefault));
        ClickButton(sheet, QDialogButtonBox::Cancel);
    }));
    EXPECT_EQ(InfoPageDefaults(kDocSchematic).array, 0);
    // Still 0 after "Set Default", as the page it was taken from had just loaded that value.
    EXPECT_EQ(InfoPageDefaults(kDocSchematic).model, 0);
    EXPECT_EQ(InfoPageDefaults(kDocText).array, textDefaults.array);
    // The open circuit keeps its own setting; the changes on the page were cancelled.
    EXPECT_EQ(Document().infoListing.settings.model, 1);
    EXPECT_EQ(Document().UndoRecord(), nullptr);
    EXPECT_EQ(FileNow(), original_);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The dark pixels of the picture inside the rectangle.
int DarkPixels(const QImage& image, const QRect& rect)
{
    // Dark means a grey value below 128, so faint edges of smoothed letters are not counted.
    int dark = 0;
    // right() and bottom() of a QRect are the last pixels inside it, hence <=. A rectangle of 40
    // by 20 is read as exactly 800 pixels. It must lie inside the image.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

TEST_F(CircuitPropSheetTest, TheGridTextSampleStandsInTheMiddleOrAtThePinsPlace)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* page = ShowPage<CCirGridTextPage>(sheet, "Default Grid Text");
        ASSERT_NE(page, nullptr);
        // The rectangles below hold for this size only. Inside the frame of 2 the middle is (240 -
        // 4) / 2 = 118 and (120 - 4) / 2 = 58, which is 120,60 in the grabbed picture; the other
        // place, 34,34, becomes 36,36.
        page->OwnSample()->resize(240, 120);
        // Left and top at the middle (118, 58 inside the frame of 2), else at (34, 34).
        const QImage middle = page->OwnSample()->grab().toImage();
        // More than 10 dark pixels says that text stands here without depending on the shape of
        // the letters. The empty rectangle in the next check says it stands nowhere near the other
        // place.
        EXPECT_GT(DarkPixels(middle, QRect(120, 60, 40, 20)), 10);
        EXPECT_EQ(DarkPixels(middle, QRect(36, 36, 40, 20)), 0);
        // The page's working record and the sample follow the click at once, before any OK.
        Click(Named<QCheckBox>(*page, kGridTextPin));
        EXPECT_TRUE(page->Working().pin);
        const QImage pinned = page->OwnSample()->grab().toImage();
        EXPECT_GT(DarkPixels(pinned, QRect(36, 36, 40, 20)), 10);
        EXPECT_EQ(DarkPixels(pinned, QRect(120, 60, 40, 20)), 0);
        ClickButton(sheet, QDialogButtonBox::Cancel);
    }));
    EXPECT_EQ(FileNow(), original_);
}

// The same page class serves a second sheet, where it edits the program's record for new circuits
// and no open document.
TEST_F(CircuitPropSheetTest, InTheDefaultPropertiesTheGridTextPageEditsTheRecordOfNewCircuits)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    struct CKeptRecord {
        // The record is program-wide and the accepted sheet changes it, so the destructor puts it
        // back for the tests that follow.
        CGridTextRecord record = DefaultGridTextRecord();
        ~CKeptRecord() { DefaultGridTextRecord() = record; }
    } kept;
    bool shown = false;
    CModalAnswer<CPreferencesDefaultSheet> modal([&](CPreferencesDefaultSheet& sheet) {
        shown = true;
        // The page is found by its group and its template, since this sheet holds pages of more
        // than the schematic.
        CPropertyPage2* found = sheet.Page("Schematics", kGridTextPageTemplate);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(sheet.SetActivePage(found));
        auto* page = qobject_cast<CCirGridTextPage*>(found);
        ASSERT_NE(page, nullptr);
        // There is a single entry and no circuit page to choose, so the combo and "Set All" are
        // disabled. "Set Default" is hidden because the page is already editing the defaults.
        EXPECT_EQ(page->PageCombo()->currentText().toStdString(), "Schematic");
        EXPECT_FALSE(page->PageCombo()->isEnabled());
        EXPECT_FALSE(Named<QPushButton>(*page, kCirColorFontSetAll)->isEnabled());
        EXPECT_FALSE(page->SetDefaultButton()->isVisible());
        // As in a circuit's sheet the sign is dropped, so 45 is stored.
        Type(Named<QLineEdit>(*page, kGridTextAngle), "-45");
        sheet.accept();
    });
    // Opens the modal sheet answered above and returns after its accept().
    frame_->CommandAction(18419)->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(DefaultGridTextRecord().angle, 45);
    // A page that says nothing shows, and a new text on it takes, the record of new circuits.
    EXPECT_EQ(GridTextRecordOf({}).angle, 45);
    // The open circuit is not rewritten when the defaults change.
    EXPECT_EQ(FileNow(), original_);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(CircuitPropSheetTest, TheColourSampleIsASmallCircuitInThePagesColours)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* color = ShowPage<CCirColorFontPage>(sheet, "Color/Font");
        ASSERT_NE(color, nullptr);
        // The colour cells made when the page was first shown are shown with it.
        ASSERT_TRUE(color->Grid()->isVisible());
        EXPECT_TRUE(color->Grid()->Cell(0)->isVisible());
        EXPECT_TRUE(color->Grid()->Cell(63)->isVisible());
        SelectRow(*color, "Block Select");
        // The golden picture is compared at this size, so the sample must be resized before it is
        // grabbed.
        color->OwnSample()->resize(200, 100);
        golden::ExpectMatchesGolden(color->OwnSample()->grab().toImage(), "circuit_color_sample.png",
                                    "circuit_color_sample", {8, 1, 0.01});
        // The grid sample: dots 8 pixels apart.
        SelectRow(*color, "Grid");
        const QImage grid = color->OwnSample()->grab().toImage();
        // Dots are expected at 0,0 and 8,8; 4,4 is halfway between them and must show the white
        // background.
        EXPECT_EQ(grid.pixel(0, 0), qRgb(0, 0, 0));
        EXPECT_EQ(grid.pixel(8, 8), qRgb(0, 0, 0));
        EXPECT_EQ(grid.pixel(4, 4), qRgb(255, 255, 255));
        ClickButton(sheet, QDialogButtonBox::Cancel);
    }));
}

// Finds the first component with this part name in the document's object list, or null when there
// is none. The record returned is the document's own, not a copy, so a test can change it in
// place.
CCirRecord* PartOf(CCTDoc& doc, const char* name)
{
    // The list also holds objects that are no components, so the kind is tested before the part
    // attribute is read.
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next)
        if (CCirRecord* object = ObjectOfNode(node);
            object->kind == kObjComponent && object->GetAttrValue(CirAttr(kAttrPart)) == name)
            return object;
    return nullptr;
}

QStringList Rows(const QListWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    return rows;
}

// The resistor's definition gains an alias of the second shape group (the capacitor's shape) while
// a test runs.
class CAliasedResistor {
public:
    // Changes the definition that the part points to, not a copy, so the document's own part sees
    // the alias. Shapes already chosen are not renewed here; the tests call ChooseAllShapes
    // afterwards.
    CAliasedResistor(CCTDoc& doc, const std::string& group)
    {
        const CCirRecord* resistor = PartOf(doc, "R1");
        const CCirRecord* capacitor = PartOf(doc, "C1");
        EXPECT_TRUE(resistor && capacitor && resistor->compDef && capacitor->compDef);
        if (!resistor || !capacitor || !resistor->compDef || !capacitor->compDef)
            return;
        // Set only after all four pointers have been checked. If one is missing it stays null and
        // the destructor has nothing to undo.
        definition_ = const_cast<CCompDef*>(resistor->compDef);
        // Added at the end, so its index is aliases.size() - 1, the value the tests expect in
        // shapeAlias once the group comes first.
        definition_->aliases.push_back({group, capacitor->compDef->GetShapeName(), false});
        capacitorShape = ShapeOfComponent(capacitor->compDef);
        resistorShape = ShapeOfComponent(resistor->compDef);
    }
    // Takes off the last alias, which must still be the one added above: nothing else may add to
    // the list while this object lives. As a local of the test it goes before the fixture closes
    // the document.
    ~CAliasedResistor()
    {
        if (definition_)
            definition_->aliases.pop_back();
    }
    const CShapeDef* capacitorShape = nullptr;
    const CShapeDef* resistorShape = nullptr;

private:
    CCompDef* definition_ = nullptr;
};

// Goes from the order of the list to the file key, to the shape each part shows, and to parts
// pasted and placed later. Three undo steps are made on the way, and all are taken back at the
// end.
TEST_F(CircuitPropSheetTest, TheShapeGroupPriorityMovesItsRowsAndTheComponentsShowTheFirstGroupsShape)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::vector<std::string> groups = ShapeGroupNames();
    // Three groups are needed because the third row is dropped on the first below.
    ASSERT_GE(groups.size(), 3u);
    ASSERT_EQ(groups[0], "Main");
    CAliasedResistor aliased(Document(), groups[1]);
    // With equal shapes the later check could not tell the alias from the resistor's own shape.
    ASSERT_NE(aliased.capacitorShape, aliased.resistorShape);
    // The alias was added after the circuit had been opened, so the choice is made again with it
    // in place. R1 keeps -1, its own shape.
    ChooseAllShapes(Document());
    ASSERT_NE(PartOf(Document(), "R1"), nullptr);
    EXPECT_EQ(PartOf(Document(), "R1")->shapeAlias, -1);   // "Main" comes first
    const QStringList opened = ShapeGroupRows(groups);
    EXPECT_EQ(opened.at(0).toStdString(), "1) Main");
    EXPECT_EQ(opened.at(1).toStdString(), "2) " + groups[1]);

    // Moved and cancelled: nothing changes.
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* view = ShowPage<CCirViewPage>(sheet, "View");
        ASSERT_NE(view, nullptr);
        QListWidget* list = view->PriorityList();
        EXPECT_EQ(Rows(*list), opened);
        list->setCurrentRow(0);
        Click(Named<QPushButton>(*view, kCirViewPriorityDown));
        EXPECT_EQ(list->item(0)->text().toStdString(), "1) " + groups[1]);
        // The third row dropped on the first: it stands first, the rows numbered again.
        QMimeData data;
        // The list is now group 1, Main, group 2, so row 2 is the third group. Dropped on the
        // first row it gives group 2, group 1, Main.
        data.setData(kDragListFormat, view->PriorityList()->CopyItemToGlobal(2));
        // The point lies just inside the first row's rectangle, so that row is the target.
        EXPECT_TRUE(view->PriorityList()->OnDrop(&data, Qt::CopyAction, list->visualItemRect(list->item(0)).topLeft() + QPoint(2, 1)));
        // The row is moved within its own list, not added a second time, although the drop is
        // offered as a copy.
        ASSERT_EQ(list->count(), static_cast<int>(groups.size()));
        EXPECT_EQ(list->item(0)->text().toStdString(), "1) " + groups[2]);
        EXPECT_EQ(list->item(1)->text().toStdString(), "2) " + groups[1]);
        EXPECT_EQ(list->item(2)->text().toStdString(), "3) Main");
        ClickButton(sheet, QDialogButtonBox::Cancel);
    }));
    EXPECT_EQ(Document().UndoRecord(), nullptr);
    EXPECT_EQ(FileNow(), original_);
    EXPECT_EQ(PartOf(Document(), "R1")->shapeAlias, -1);

    // "^" on the first row and "V" on the last change nothing; "V" on "Main" puts the group first.
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* view = ShowPage<CCirViewPage>(sheet, "View");
        ASSERT_NE(view, nullptr);
        QListWidget* list = view->PriorityList();
        // The two arrows are pictures.
        for (const auto& [id, bitmap] : {std::pair{kCirViewPriorityUp, 622}, std::pair{kCirViewPriorityDown, 623}}) {
            const auto* arrow = qobject_cast<const CBmpButton*>(Named<QPushButton>(*view, id));
            ASSERT_NE(arrow, nullptr) << id;
            EXPECT_EQ(arrow->BitmapId(), bitmap);
            EXPECT_TRUE(arrow->text().isEmpty());
        }
        list->setCurrentRow(0);
        Click(Named<QPushButton>(*view, kCirViewPriorityUp));
        // The selection is put on the last row so that "V" has no place left to move it to.
        list->setCurrentRow(list->count() - 1);
        Click(Named<QPushButton>(*view, kCirViewPriorityDown));
        EXPECT_EQ(Rows(*list), opened);
        list->setCurrentRow(0);
        Click(Named<QPushButton>(*view, kCirViewPriorityDown));
        // The selection goes along with the moved row, so a second click would move the same group
        // on.
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_EQ(list->item(1)->text().toStdString(), "2) Main");
        ClickButton(sheet, QDialogButtonBox::Ok);
    }));
    ASSERT_NE(Document().UndoRecord(), nullptr);
    std::vector<std::string> moved = groups;
    // The expected order: one step down for "Main" is an exchange of the first two groups.
    std::swap(moved[0], moved[1]);
    ASSERT_TRUE(frame_->OnCommand(kCmdFileSave));
    EXPECT_NE(FileBytes(path_).find("ShapeGroups=" + ShapeGroupsText(moved) + "\r\n"), std::string::npos);
    EXPECT_EQ(CircuitShapeGroups(Document()), moved);
    // The resistor shows its alias: the capacitor's shape, measured as that shape.
    CCirRecord* resistor = PartOf(Document(), "R1");
    ASSERT_NE(resistor, nullptr);
    // The last alias is the one the helper added for the group that now comes first.
    EXPECT_EQ(resistor->shapeAlias, static_cast<int16_t>(resistor->compDef->aliases.size() - 1));
    EXPECT_EQ(ShapeOfComponent(resistor->compDef, resistor->shapeAlias, nullptr), aliased.capacitorShape);
    CTextMeasure measure;
    const CShapeRect extent = aliased.capacitorShape->extent.Normalized();
    EXPECT_EQ(ComponentShapeRect(*resistor, measure), (CDocRect{extent.x1, extent.y1, extent.x2, extent.y2}));
    // A copy pasted shows the circuit's choice too, and so does a part placed anew.
    CPageItems pasted;
    resistor->shapeAlias = -1;   // as a part of another circuit would come
    ASSERT_EQ(CopyItems(CPageItems{{resistor}, {}}), 0);
    // R1 was set to -1 by hand for the copy; this gives it back the circuit's choice, which the
    // pasted part is compared with.
    ChooseAllShapes(Document());
    ASSERT_EQ(PasteItems(Document(), 0, 0, 60, 40, &pasted), 0);
    ASSERT_EQ(pasted.objects.size(), 1u);
    EXPECT_EQ(pasted.objects[0]->shapeAlias, PartOf(Document(), "R1")->shapeAlias);
    // Rules out that both parts agree merely by having no alias, -1.
    EXPECT_GE(pasted.objects[0]->shapeAlias, 0);
    // The buffer belongs to no document, so the copied part would otherwise stay in it for later
    // tests.
    ClearPasteBuffer();
    // Takes back the paste, leaving the sheet's OK as the last step again.
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    auto* schematic = dynamic_cast<CCirDoc*>(&Document());
    ASSERT_NE(schematic, nullptr);
    const CEditResult placed = PlaceComponent(*schematic, *PartOf(Document(), "R1")->compDef, 60, 40, 0, 0, 0);
    ASSERT_TRUE(placed.Ok());
    ASSERT_EQ(placed.added.size(), 1u);
    const CCirRecord* added = nullptr;
    // The edit reports the ids of what it added, so the record is looked up by id; the loop ends
    // at the first match.
    for (CLinkNode* node = Document().circuit.objectList.head; node && !added; node = node->next)
        if (ObjectOfNode(node)->objectId == placed.added[0])
            added = ObjectOfNode(node);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->shapeAlias, PartOf(Document(), "R1")->shapeAlias);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    // One undo takes the order and the shape back.
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), original_);
    // The undo also chooses the shapes again: with "Main" first R1 is back to its own shape.
    EXPECT_EQ(PartOf(Document(), "R1")->shapeAlias, -1);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(CircuitPropSheetTest, ARowDroppedFromAnotherListNamesNoShapeGroupAndIsLeftOut)
{
    OpenPage();
    const std::vector<std::string> groups = ShapeGroupNames();
    ASSERT_GE(groups.size(), 2u);
    const QString second = QString::fromStdString(groups[1]);
    struct {
        // The rows as texts of the list, in their order from top to bottom.
        QStringList rows;
        // The groups expected from them. The order comes from the rows' places and not from the
        // numbers in the texts, as the second case shows, where "2)" stands above "1)".
        std::vector<std::string> names;
    } const cases[] = {
        {{"1) Main", "2) " + second}, {"Main", groups[1]}},
        {{"2) " + second, "1) Main"}, {groups[1], "Main"}},
        // Foreign texts and repeats (in any case) go; a row without its number still names its group.
        {{"1) Main", "3) V1 5", "2) main", second}, {"Main", groups[1]}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        // Names the failing case by its rows; the last one has an empty trace because it has no
        // rows.
        SCOPED_TRACE(c.rows.join("|").toStdString());
        EXPECT_EQ(ShapeGroupsOfRows(c.rows), c.names);
    }
}

// Follows a fill pattern from the colour grid's effects cell through the sample, the file and the
// page's colours to the painted view, and back with one undo.
TEST_F(CircuitPropSheetTest, TheBackgroundTakesAFillEffectWhichIsSavedReadAndPainted)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const QImage before = view_->RenderImage();
    // Kept outside the answer because the file and the page are compared with it after the sheet
    // has closed.
    uint32_t chosen = 0;
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* color = ShowPage<CCirColorFontPage>(sheet, "Color/Font");
        ASSERT_NE(color, nullptr);
        CColorCell* effects = color->Grid()->Cell(kColorCellEffects);
        ASSERT_NE(effects, nullptr);
        EXPECT_EQ(effects->text().toStdString(), "Effects...");
        // Only the schematic background offers fill effects.
        SelectRow(*color, "Wire");
        EXPECT_FALSE(effects->isEnabled());
        SelectRow(*color, "Schematic Background");
        EXPECT_TRUE(effects->isEnabled());
        // Set up before the effects cell is clicked, since that click returns only when the dialog
        // has closed.
        CModalAnswer<CColorFillEffectsDlg> answer([](CColorFillEffectsDlg& dialog) {
            QTest::mouseClick(dialog.PatternButton(5), Qt::LeftButton);
            dialog.accept();
        });
        effects->click();
        EXPECT_TRUE(answer.Answered());
        chosen = color->Entries()[static_cast<size_t>(color->CurrentEntry())].edited.color;
        // A colour value with this flag stands for a pattern and is no plain colour.
        EXPECT_NE(chosen & kFillPatternFlag, 0u);
        // The sample: the small circuit over the pattern.
        color->OwnSample()->resize(200, 100);
        golden::ExpectMatchesGolden(color->OwnSample()->grab().toImage(), "circuit_color_sample_fill.png",
                                    "circuit_color_sample_fill", {8, 1, 0.01});
        ClickButton(sheet, QDialogButtonBox::Ok);
    }));
    // Asserted again out here: if the answer stopped early, chosen is still 0 and the text made
    // from it below would mean nothing.
    ASSERT_NE(chosen & kFillPatternFlag, 0u);
    const std::string line = "Background Color=" + FillPatternText(chosen) + "\r\n";
    EXPECT_NE(FileNow().find(line), std::string::npos) << FileNow();
    // Read back as the same fill, and the page is painted with it.
    const CCirPage* page = Document().circuit.GetSection(0)->Page(0);
    ASSERT_NE(page, nullptr);
    const uint32_t read = PageColorsOf(*page).background;
    ASSERT_NE(read & kFillPatternFlag, 0u);
    // The two fills are compared by the text that goes into the file, which is what has to survive
    // the way there and back.
    EXPECT_EQ(FillPatternText(read), FillPatternText(chosen));
    QApplication::processEvents();
    EXPECT_NE(view_->RenderImage(), before);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), original_);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// Checks the link between an element's font and the style box in both directions: a style chosen
// fills in the entry, and an entry that equals a style shows its name.
TEST_F(CircuitPropSheetTest, ANamedStyleGivesAnElementItsFontAndColourAndTheBoxFollowsTheEntry)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage("two_sections.cir");
    // The test uses the second style, index 1.
    ASSERT_GE(TextStyles().size(), 2u);
    const CTextStyle style = TextStyles()[1];
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* color = ShowPage<CCirColorFontPage>(sheet, "Color/Font");
        ASSERT_NE(color, nullptr);
        QComboBox* named = color->NamedStyleCombo();
        ASSERT_NE(named, nullptr);
        // One row more than there are styles, for "<Select Style>" at 0. Style i stands in row i +
        // 1, so style 1 is row 2.
        ASSERT_EQ(named->count(), static_cast<int>(TextStyles().size()) + 1);
        EXPECT_EQ(named->itemText(0).toStdString(), "<Select Style>");
        EXPECT_EQ(named->itemText(2).toStdString(), style.name);
        // A colour-only element has no style.
        SelectRow(*color, "Wire");
        EXPECT_FALSE(named->isEnabled());
        EXPECT_EQ(named->currentIndex(), 0);
        SelectRow(*color, "Node Number");
        EXPECT_TRUE(named->isEnabled());
        named->setCurrentIndex(2);
        Q_EMIT named->activated(2);
        const CColorFontEntry& entry = color->Entries()[static_cast<size_t>(color->CurrentEntry())];
        // The font and the colour are compared separately, and the colour grid must show the new
        // colour too.
        EXPECT_FALSE(FontSpecDiffers(entry.edited, style.font));
        EXPECT_EQ(entry.edited.color, style.font.color);
        EXPECT_EQ(color->Grid()->GetItemColor(), style.font.color);
        // Another colour is no longer the style; choosing the style's colour again is.
        ClickColor(*color, style.font.color == 0x00FF00 ? 0x0000FF : 0x00FF00);
        // The box is matched against the entry after each change; with no style equal to it, it
        // falls back to row 0.
        EXPECT_EQ(named->currentIndex(), 0);
        ClickColor(*color, style.font.color);
        EXPECT_EQ(named->currentIndex(), 2);
        // Back on the element after another: the box shows its style again.
        SelectRow(*color, "Wire");
        SelectRow(*color, "Node Number");
        EXPECT_EQ(named->currentIndex(), 2);
        // The text page's fixed-pitch text takes no named style.
        QComboBox* pages = color->PageCombo();
        pages->setCurrentIndex(1);
        Q_EMIT pages->activated(1);
        SelectRow(*color, "Text Area");
        EXPECT_FALSE(named->isEnabled());
        ClickButton(sheet, QDialogButtonBox::Ok);
    }));
    EXPECT_NE(FileNow().find("Node Number=" + FontKeyText(style.font) + "\r\n"), std::string::npos) << FileNow();
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), original_);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// The circuit's file has no priority key, so its parts follow the program's priority. "Set
// Default" changes that priority, and the open circuit must show it without being edited.
TEST_F(CircuitPropSheetTest, ACircuitWithoutItsOwnPriorityFollowsWhatSetDefaultMakesOfNewSchematics)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenPage();
    const std::vector<std::string> groups = ShapeGroupNames();
    ASSERT_GE(groups.size(), 2u);
    // The priority of new schematics is given back however the test ends.
    struct CKeptGroups {
        // Kept and given back by the destructor, because "Set Default" writes into the program's
        // preferences.
        CNameArray groups = PreferenceRecords().circuit.shapeGroups;
        ~CKeptGroups() { PreferenceRecords().circuit.shapeGroups = groups; }
    } kept;
    CAliasedResistor aliased(Document(), groups[1]);
    ChooseAllShapes(Document());
    // The starting point: with "Main" first the alias is there but not used.
    ASSERT_EQ(PartOf(Document(), "R1")->shapeAlias, -1);
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* view = ShowPage<CCirViewPage>(sheet, "View");
        ASSERT_NE(view, nullptr);
        view->PriorityList()->setCurrentRow(0);
        Click(Named<QPushButton>(*view, kCirViewPriorityDown));
        // Takes effect at once; the Cancel after it drops the circuit's own change and leaves the
        // new default standing.
        Click(Named<QPushButton>(*view, kCircuitPageSetDefault));
        ClickButton(sheet, QDialogButtonBox::Cancel);
    }));
    // The circuit's file names no priority of its own: it takes the new one.
    EXPECT_EQ(FileNow(), original_);
    std::vector<std::string> moved = groups;
    std::swap(moved[0], moved[1]);
    EXPECT_EQ(DefaultShapeGroups(), moved);
    // The test does not call ChooseAllShapes after the sheet, so the new shape shows that "Set
    // Default" renewed the open circuit's choice by itself.
    EXPECT_EQ(PartOf(Document(), "R1")->shapeAlias, static_cast<int16_t>(PartOf(Document(), "R1")->compDef->aliases.size() - 1));
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace circuit_prop_sheet_test
