// The Title Block page and the plots' colour pages of Options > Default Properties For New
// Circuits, the "Component Palettes" page of the Preferences and the Graphical Object page's
// sample, on Qt's offscreen platform: each page opens on the saved values, OK writes its settings
// section (read back from ondx.dat), Cancel leaves the file byte for byte as it was, "Default"
// gives the built-in values; golden pictures of the pages.
#include "box_answerer.h"
#include "default_props_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "prefs_helpers.h"
#include "app/component_palettes.h"
#include "app/printer_settings.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "components/comp_libraries.h"
#include "gui/colour_grid.h"
#include "gui/colour_page.h"
#include "gui/command_table.h"
#include "gui/object_prop_page.h"
#include "gui/prefs_dialog.h"
#include "gui/title_block_page.h"
#include "gui/toolbar_pages.h"
#include "plots/curve_style.h"
#include "plots/plot_default_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace sheet_pages_test {
namespace {

namespace fs = std::filesystem;
using default_props_fixture::Control;
using prefs_helpers::ReadText;
using prefs_helpers::SectionValue;

// Binary mode keeps each "\n" as a single byte on Windows too, and opening this way replaces a
// file that is already there. The stream closes when the function returns, so an application
// started afterwards reads the whole text.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Every line of one key in a section, joined by "|".
std::string SectionValues(const std::string& text, const std::string& section, const std::string& key)
{
    // Works line by line: a header line switches collecting on or off, and a key line inside the
    // section adds its value. A section that occurs twice therefore contributes both parts, and a
    // missing section or key gives an empty string.
    std::istringstream lines(text);
    std::string line, values;
    bool inside = false;
    while (std::getline(lines, line)) {
        // getline removes only the "\n". With a "\r" left at the end, "[Printer]\r" would not
        // equal the header sought, and the values would carry the stray character.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        // The "=" is part of the comparison, so the key "Title_Block" does not pick up
        // "Title_Block_Border=Mult". The rest of the line is the value: "Field=#CHECKED,R. Roe"
        // gives "#CHECKED,R. Roe".
        if (inside && line.compare(0, key.size() + 1, key + "=") == 0)
            values += (values.empty() ? "" : "|") + line.substr(key.size() + 1);
    }
    return values;
}

QString RowValue(const CTitleBlockPage& page, const QString& label)
{
    const QList<QTreeWidgetItem*> found = page.FieldList()->findItems(label, Qt::MatchExactly, 0);
    return found.isEmpty() ? QString("<none>") : found.front()->text(1);
}

// Adds to the default-properties fixture a way to run the Preferences dialog and a shortcut to the
// Title Block page. The base supplies what the tests share: the application, the settings path,
// the working directory and RunSheet.
class SheetPagesTest : public default_props_fixture::CDefaultPropsFixture {
protected:
    // Runs the answer on the dialog while the command is still executing, so the dialog has closed
    // again when this returns. That is why callers can capture their locals by reference and check
    // the settings right after the call.
    void RunPreferences(CMainFrameWindow& frame, std::function<void(CPreferenceDlg&)> answer)
    {
        // The answerer has to exist before the command is sent, because OnCommand does not come
        // back until the modal dialog has been dealt with.
        CModalAnswer<CPreferenceDlg> modal(std::move(answer));
        ASSERT_TRUE(frame.OnCommand(kCmdPreferences));
        EXPECT_TRUE(modal.Answered());
    }
    // Callers check the result for null before they use it.
    static CTitleBlockPage* ShowTitleBlock(CPreferencesDefaultSheet& sheet)
    {
        return Show<CTitleBlockPage>(sheet, "Schematics", kTitleBlockTemplate);
    }
};

// Placement, aspect ratio and "One Title" differ from the built-in values, so a page that ignored
// the file and opened on its defaults would fail. Several fields are left out on purpose of the
// list, "Designed By" and "Document No." among them, to show what the page makes of a missing one.
constexpr const char* kSavedPrinter =
    "[Printer]\n"
    "Field=NAME,Small\n"
    "Field=#TITLE,Amplifier $Name\n"
    "Field=#CHECKED,R. Roe\n"
    "Field=#Field1,Board 7\n"
    "One Title=Yes\n"
    "Title_Block_Border=Mult\n"
    "Title_Block=Yes\n"
    "Placement=TopLeft\n"
    "KeepAspectRatio=No\n"
    "TBK Color=#0000FF\n"
    "TBK FillColor=None\n";

// The page opens on the saved printer title block; edits with OK reach the "Printer" section, the
// "Title Block" switch and the border mode among them.
TEST_F(SheetPagesTest, TheTitleBlockPageOpensOnTheSavedBlockAndOKWritesThePrinterSection)
{
    CBoxAnswerer boxes(kIdYes, true);
    // The file must be in place before Start, since the saved values are expected to be loaded by
    // the time the sheet opens.
    WriteText(Settings(), kSavedPrinter);
    CMainFrameWindow& frame = Start(app_);
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        CTitleBlockPage* page = ShowTitleBlock(sheet);
        // A failed ASSERT leaves only this lambda, not the test: the statements after RunSheet
        // still run.
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Caption().toStdString(), "Title Block");
        EXPECT_EQ(page->SelectCombo()->currentText().toStdString(), "Small");
        EXPECT_GE(page->SelectCombo()->findText("Standard"), 0);   // the title-block library's shapes
        EXPECT_EQ(page->PlacementCombo()->currentText().toStdString(), "Top Left");
        EXPECT_TRUE(page->OneTitleBox()->isChecked());
        EXPECT_FALSE(page->KeepAspectBox()->isChecked());
        EXPECT_EQ(RowValue(*page, "Title").toStdString(), "Amplifier $Name");
        EXPECT_EQ(RowValue(*page, "Checked By").toStdString(), "R. Roe");
        // The saved section has no such field, so the built-in text shows. Loading overlays the
        // saved fields on the defaults instead of replacing the list.
        EXPECT_EQ(RowValue(*page, "Designed By").toStdString(), "$User");
        EXPECT_EQ(RowValue(*page, "#Field1").toStdString(), "Board 7");
        // Colour numbers keep red in the lowest byte and blue in the third, while the text form is
        // #RRGGBB. So "#0000FF" becomes 0xFF0000.
        EXPECT_EQ(page->BorderColor(), 0xFF0000u);   // "#0000FF" is blue
        EXPECT_TRUE(page->ShownBox()->isChecked());
        EXPECT_EQ(page->BorderModeCombo()->currentText().toStdString(), "Border");
        EXPECT_EQ(page->BorderModeCombo()->count(), 3);
        // Filling the controls on opening must not count as an edit.
        EXPECT_FALSE(page->IsModified());

        // The edit box changes the selected row.
        const QList<QTreeWidgetItem*> rows = page->FieldList()->findItems("Document No.", Qt::MatchExactly, 0);
        ASSERT_EQ(rows.size(), 1);
        page->FieldList()->setCurrentItem(rows.front());
        EXPECT_EQ(page->FieldEdit()->text().toStdString(), "");
        // Key events reach the edit box one character at a time, as typing does, so the signals
        // for user edits fire too. The box was empty, so the row ends up with exactly "D-42".
        QTest::keyClicks(page->FieldEdit(), "D-42");
        EXPECT_EQ(RowValue(*page, "Document No.").toStdString(), "D-42");
        EXPECT_TRUE(page->IsModified());
        page->PlacementCombo()->setCurrentIndex(1);
        // findText gives -1 for a missing name, which would clear the selection. The earlier check
        // for "Standard" shows up that case.
        page->SelectCombo()->setCurrentIndex(page->SelectCombo()->findText("Standard"));
        page->KeepAspectBox()->click();
        // The colour is written straight into the page through a reference, so ColorChosen is
        // called next to make the page take notice. 0x00FFFF has red and green at full and no
        // blue, which the file spells "#FFFF00".
        page->FillColor() = 0x00FFFF;
        page->ColorChosen();
        page->ShownBox()->click();
        // The border mode chosen with the arrow key, as the user may.
        QComboBox* border = page->BorderModeCombo();
        // An arrow key in a combo box emits activated as well as the index change, whereas
        // setCurrentIndex emits only the latter. This covers a page that listens for the user's
        // choice.
        border->setFocus();
        QTest::keyClick(border, Qt::Key_Down);
        EXPECT_EQ(border->currentText().toStdString(), "Border One");
        // 0 is the saved "TopLeft". The page edits its own copy, and the program's settings change
        // only when the sheet is accepted.
        EXPECT_EQ(PrinterSettings().titleBlock.placement, 0);   // not before OK
        EXPECT_TRUE(PrinterSettings().titleBlock.shown);
        sheet.accept();
    });
    const CPrinterTitleBlock& block = PrinterSettings().titleBlock;
    EXPECT_EQ(block.placement, 1);
    EXPECT_TRUE(block.keepAspectRatio);
    const std::string text = ReadText(Settings());
    // The "Field" lines are joined into one string and searched by substring, so the checks below
    // do not depend on the order in which the fields are written.
    const std::string fields = SectionValues(text, "Printer", "Field");
    EXPECT_NE(fields.find("NAME,Standard"), std::string::npos) << fields;
    EXPECT_NE(fields.find("#DOC_N,D-42"), std::string::npos) << fields;
    // This field and "#Field1" were not touched on the page, so they must come through the rewrite
    // unchanged.
    EXPECT_NE(fields.find("#TITLE,Amplifier $Name"), std::string::npos) << fields;
    EXPECT_NE(fields.find("#Field1,Board 7"), std::string::npos) << fields;
    EXPECT_EQ(SectionValue(text, "Printer", "Placement"), "TopRight");
    EXPECT_EQ(SectionValue(text, "Printer", "KeepAspectRatio"), "Yes");
    EXPECT_EQ(SectionValue(text, "Printer", "One Title"), "Yes");
    EXPECT_EQ(SectionValue(text, "Printer", "TBK Color"), "#0000FF");
    EXPECT_EQ(SectionValue(text, "Printer", "TBK FillColor"), "#FFFF00");
    EXPECT_EQ(SectionValue(text, "Printer", "Title_Block_Border"), "One");
    EXPECT_EQ(SectionValue(text, "Printer", "Title_Block"), "No");
    EXPECT_FALSE(block.shown);
    EXPECT_EQ(block.borderMode, kTitleBorderOne);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Cancel after edits and after "Default" leaves ondx.dat byte for byte as it was; "Default"
// confirmed gives the built-in block (the fields of DefaultFields, bottom right, no border).
TEST_F(SheetPagesTest, TheTitleBlockPageCancelKeepsTheFileAndDefaultGivesTheBuiltInBlock)
{
    CBoxAnswerer boxes(kIdYes, true);
    WriteText(Settings(), kSavedPrinter);
    CMainFrameWindow& frame = Start(app_);
    // A first sheet writes the file in the program's own form.
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) { sheet.reject(); });
    // Taken after the first sheet, so the later comparison sees only what the second sheet does,
    // not the rewriting of the hand-made text.
    const std::string before = ReadText(Settings());
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        CTitleBlockPage* page = ShowTitleBlock(sheet);
        ASSERT_NE(page, nullptr);
        page->FieldList()->setCurrentItem(page->FieldList()->topLevelItem(0));
        // The edits made here come before "Default", so the cancel has to discard both the edits
        // and the defaults laid over them.
        QTest::keyClicks(page->FieldEdit(), " changed");
        page->OneTitleBox()->click();
        page->ShownBox()->click();
        page->BorderModeCombo()->setCurrentIndex(2);
        Control<QPushButton>(*page, kTitleBlockDefault)->click();
        EXPECT_EQ(page->PlacementCombo()->currentText().toStdString(), "Bottom Right");
        EXPECT_FALSE(page->ShownBox()->isChecked());
        EXPECT_EQ(page->BorderModeCombo()->currentText().toStdString(), "None");
        EXPECT_EQ(RowValue(*page, "Title").toStdString(), "$Name");
        EXPECT_EQ(RowValue(*page, "#Field5").toStdString(), "Page $page of $maxpage");
        sheet.reject();
    });
    EXPECT_EQ(ReadText(Settings()), before);
    // The settings in memory must match the file as well: 0 is "TopLeft", and the saved word
    // "Mult" is the mode kTitleBorderEveryPage.
    EXPECT_EQ(PrinterSettings().titleBlock.placement, 0);
    EXPECT_EQ(PrinterSettings().titleBlock.borderMode, kTitleBorderEveryPage);
    EXPECT_TRUE(PrinterSettings().titleBlock.shown);

    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        CTitleBlockPage* page = ShowTitleBlock(sheet);
        ASSERT_NE(page, nullptr);
        Control<QPushButton>(*page, kTitleBlockDefault)->click();
        // Pressing "Default" has to mark the page as changed, although no single control was
        // edited.
        EXPECT_TRUE(page->IsModified());
        sheet.accept();
    });
    const std::string text = ReadText(Settings());
    const std::string fields = SectionValues(text, "Printer", "Field");
    // Takes the expected fields from the program's own list, so a changed default needs no edit
    // here. A field with an empty text is sought as its name and a comma only, which a leftover
    // value would satisfy too.
    for (const CTitleBlockField& field : CPrinterTitleBlock::DefaultFields())
        EXPECT_NE(fields.find(field.name + "," + field.text), std::string::npos) << field.name << " in " << fields;
    // The "|" right after the comma proves that the saved "R. Roe" is gone, which the loop above
    // cannot show for an empty text. It relies on another "Field" line following this one.
    EXPECT_NE(fields.find("#CHECKED,|"), std::string::npos) << fields;   // overwritten, not dropped
    EXPECT_EQ(SectionValue(text, "Printer", "Placement"), "BottomRight");
    EXPECT_EQ(SectionValue(text, "Printer", "KeepAspectRatio"), "Yes");
    EXPECT_EQ(SectionValue(text, "Printer", "One Title"), "No");
    EXPECT_EQ(SectionValue(text, "Printer", "Title_Block_Border"), "None");
    EXPECT_EQ(SectionValue(text, "Printer", "Title_Block"), "No");
    EXPECT_EQ(SectionValue(text, "Printer", "TBK FillColor"), "None");
    // No message box may have appeared in the whole test, so the "Default" button must act without
    // asking.
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A new schematic takes the printer title block's border mode and whether its title blocks show.
TEST_F(SheetPagesTest, ANewSchematicTakesTheBorderAndTitleBlockDisplayOfThePrinterBlock)
{
    struct CCase {
        const char* border;
        const char* shown;
        // The number that the circuit carries for the border word: "One" is 2, "Mult" is 1 and
        // "None" is 0.
        const char* borderKey;
        bool titleBlocks;
    };
    const CCase cases[] = {{"One", "Yes", "2", true}, {"Mult", "No", "1", false}, {"None", "No", "0", false}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.border);
        WriteText(Settings(), std::string("[Printer]\nTitle_Block_Border=") + c.border + "\nTitle_Block=" + c.shown + "\n");
        // Each case gets its own application, so its start reads the settings file just written
        // and not the values of the case before.
        COndrixApp app;
        Start(app);
        int status = -1;
        std::unique_ptr<CCTDoc> circuit(Workspace().NewSchematic((dir_ / "new.cir").string(), &status));
        ASSERT_NE(circuit, nullptr);
        std::string border;
        ASSERT_TRUE(CarriedKeyValue(*circuit, "Circuit", "Title_Block_Border", &border));
        EXPECT_EQ(border, c.borderKey);
        // The third argument is the opposite of the expected answer, so a call that merely handed
        // it back, for lack of a stored switch, would fail.
        EXPECT_EQ(CircuitDisplaySwitch(*circuit, "Title_Block", !c.titleBlocks), c.titleBlocks);
        // The document is released while the application is still up. Left to the end of the
        // scope, it would be destroyed only after ExitInstance.
        circuit.reset();
        app.ExitInstance();
    }
}

// ---- Component Palettes ----

constexpr const char* kPaletteLibrary =
    "[Main]\nFileType=CMP\nVersion=10.00\nProgram=Ondrix\nCount=1\n\n"
    "[compdef]\nName=PaletteResistor\nDefinition=Resistor\nShape=Resistor\nMask=6145\n"
    "Label Offset=0,0,0,0\nPinCnt=2\nPin=\"Plus\",0,0\nPin=\"Minus\",6,0\n";

// The page opens on the saved names; a palette without components cannot be shown; OK writes the
// names into "Component Palette" and the shown flags into tool.dat; Cancel keeps the file.
TEST_F(SheetPagesTest, TheComponentPalettesPageNamesAndShowsThePalettes)
{
    CBoxAnswerer boxes(kIdYes, true);
    // Keys count from 0, so "Bar 2" names the third palette and "Bar 8" the last of the nine. "Bar
    // 9" lies past the end and must be skipped, and the empty "Bar 3" must leave the built-in
    // "Digital ICs".
    WriteText(Settings(), "[Component Palette]\nBar 2=My Digital\nBar 9=Ignored\nBar 3=\n");
    const fs::path library = dir_ / "palette.cmp";
    WriteText(library, kPaletteLibrary);
    CMainFrameWindow& frame = Start(app_);
    // The shipped library fills palettes 1 to 3; the test's library adds a part to palette 1.
    EnsureComponentLibraries();
    // The shipped count serves as a baseline, so the test does not depend on how many parts the
    // library holds.
    const int shipped = PaletteComponentCount(1);
    ASSERT_GT(shipped, 0);
    ASSERT_GE(FindOrLoadComponentFile(library.string()), 0);
    ASSERT_EQ(PaletteComponentCount(1), shipped + 1);
    // Palette 4 has to be empty, because the page check below expects its box, at index 3, to be
    // disabled.
    ASSERT_EQ(PaletteComponentCount(4), 0);
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        auto* page = qobject_cast<CPaletteNamesPage*>(prefs_helpers::ShowPage(dialog, kPaletteNamesTemplate));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Caption().toStdString(), "Component Palettes");
        const char* const names[] = {"Analog", "Analog Models", "My Digital", "Digital ICs", "Palette 5",
                                     "Palette 6", "Palette 7", "Palette 8", "Palette 9"};
        for (int i = 0; i < kPaletteCount; ++i) {
            SCOPED_TRACE(i);
            // Controls carry their numeric id as object name. The name edits run from 117 to 125
            // and the show boxes from 1108 to 1116, in palette order.
            EXPECT_EQ(page->NameEdit(i)->objectName().toInt(), 117 + i);
            EXPECT_EQ(page->ShowBox(i)->objectName().toInt(), 1108 + i);
            EXPECT_EQ(page->NameEdit(i)->text().toStdString(), names[i]);
            EXPECT_EQ(page->ShowBox(i)->isEnabled(), i <= 2);   // only palettes 1-3 hold components
            EXPECT_FALSE(page->ShowBox(i)->isChecked());
        }
        // Without the clear, the typed text would be added to the old name instead of replacing
        // it.
        page->NameEdit(0)->clear();
        QTest::keyClicks(page->NameEdit(0), "Passives");
        page->NameEdit(4)->clear();   // an empty name keeps the palette's name
        page->ShowBox(0)->click();
        EXPECT_TRUE(page->IsModified());
        dialog.accept();
    });
    EXPECT_EQ(ComponentPalettes().names[0], "Passives");
    EXPECT_EQ(ComponentPalettes().names[4], "Palette 5");
    EXPECT_TRUE(ComponentPalettes().shown[0]);
    const std::string text = ReadText(Settings());
    EXPECT_EQ(SectionValue(text, "Component Palette", "Bar 0"), "Passives");
    EXPECT_EQ(SectionValue(text, "Component Palette", "Bar 2"), "My Digital");
    // Names that were never edited are written too, so the section holds the full set after OK.
    EXPECT_EQ(SectionValue(text, "Component Palette", "Bar 8"), "Palette 9");

    const std::string before = ReadText(Settings());
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        auto* page = qobject_cast<CPaletteNamesPage*>(prefs_helpers::ShowPage(dialog, kPaletteNamesTemplate));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->NameEdit(0)->text().toStdString(), "Passives");
        EXPECT_TRUE(page->ShowBox(0)->isChecked());
        QTest::keyClicks(page->NameEdit(1), " more");
        page->ShowBox(0)->click();
        dialog.reject();
    });
    EXPECT_EQ(ReadText(Settings()), before);
    // The second dialog unticked this box before it was cancelled, so the flag must still be set.
    EXPECT_TRUE(ComponentPalettes().shown[0]);

    // Checked before the frame closes, since the quit question that follows is a message box
    // itself and would be among the texts.
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    // The shown flag is the palette bar's record in tool.dat (written as the frame closes, which
    // asks "Quit Ondrix?"), read back at the next start.
    frame.close();
    QApplication::processEvents();
    app_.ExitInstance();
    std::string tools = ReadText(dir_ / "tool.dat");
    // The search strings below span several lines joined by "\n", so "\r" characters in the file
    // would keep them from matching.
    std::erase(tools, '\r');
    // The bar ids follow the palette index: 14950 is index 0, ticked above, and 14951 is index 1,
    // left hidden.
    EXPECT_NE(tools.find("BarID=14950\nHorz=True\nFloating=True"), std::string::npos) << tools;
    EXPECT_NE(tools.find("BarID=14951\nVisible=False"), std::string::npos) << tools;
    // The palette settings outlive the application object within this process. Without the reset,
    // the checks after the second start could pass on values left over from the first.
    ComponentPalettes() = CComponentPalettes{};
    COndrixApp again;
    Start(again);
    EXPECT_TRUE(ComponentPalettes().shown[0]);
    EXPECT_FALSE(ComponentPalettes().shown[1]);
    EXPECT_EQ(ComponentPalettes().names[0], "Passives");
    again.ExitInstance();
}

// ---- the plots' colour pages ----

struct CColorCase {
    const char* group;
    // Selects the record in RecordOf: 12 is performance, 13 is Fourier, and other values, such as
    // 5, give the analysis record.
    int kind;
    const char* key;       // the grid colour's key in "Preferences"
    const char* curveKey;  // the first curve's key
};
const CColorCase kColorCases[] = {
    {"Analysis Plots", 5, "G2D Grid", "G2D Waveform 1"},
    {"Performance Plots", 12, "PFM Grid", "PFM Waveform 1"},
    {"Fourier", 13, "FTT Grid", "FTT Waveform 1"},
};

// Returns a reference into the live records, so a later call sees what OK has stored. Callers copy
// the members they want to compare with afterwards.
CPlotDefaultRecord& RecordOf(int kind)
{
    CPreferenceRecords& records = PreferenceRecords();
    return kind == 12 ? records.performance : kind == 13 ? records.fourier : records.analysis;
}

// The analysis plots keep their curve colours in PlotDefaults, not in the record that holds their
// grid colour. The other two kinds have both in the record.
uint32_t FirstCurveColor(int kind)
{
    return kind == 5 ? static_cast<uint32_t>(PlotDefaults().curveStyles[0].lineColor) : RecordOf(kind).curves[0].lineColor;
}

// Each kind's page: its entries with ten curves, no "Set Default"; a grid colour and a curve
// width chosen reach the kind's record and ondx.dat on OK; Cancel after "Default" keeps the file;
// "Default" confirmed gives the built-in colours.
TEST_F(SheetPagesTest, ThePlotColourPagesEditTheColoursOfNewPlotsOfTheirKind)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    for (const CColorCase& c : kColorCases) {
        SCOPED_TRACE(c.group);
        const uint32_t builtInGrid = RecordOf(c.kind).formats.grid;
        // The witness for "nothing else changed": kind 5 watches the performance record, and kinds
        // 12 and 13 watch the analysis record.
        const uint32_t otherGrid = RecordOf(c.kind == 5 ? 12 : 5).formats.grid;
        uint32_t chosen = 0;
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CG2DColorPage>(sheet, c.group, kColorPageTemplate);
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->DefaultsMode());
            EXPECT_FALSE(page->SetDefaultButton()->isVisible());
            // Four fixed entries at rows 0 to 3, then ten curves at rows 4 to 13.
            ASSERT_EQ(page->List()->count(), 14);
            EXPECT_EQ(page->List()->item(3)->text().toStdString(), "Plot All");
            EXPECT_EQ(page->List()->item(4)->text().toStdString(), "Curve 1");
            EXPECT_EQ(page->List()->item(13)->text().toStdString(), "Curve 10");
            EXPECT_EQ(page->Entries()[CG2DColorPage::kGridEntry].line, builtInGrid);
            // The entry must be selected first, because a click in the grid colours whichever
            // entry is current.
            page->List()->setCurrentRow(CG2DColorPage::kGridEntry);
            CColorCell* cell = page->LineGrid().Cell(9);
            ASSERT_NE(cell, nullptr);
            chosen = cell->ShownColor();
            // If the cell showed the built-in colour, the click would change nothing and the later
            // checks would prove nothing.
            ASSERT_NE(chosen, builtInGrid);
            cell->click();
            page->List()->setCurrentRow(4);
            QComboBox* width = page->Combo(kColorWidthCombo);
            width->setCurrentIndex(2);
            // setCurrentIndex does not emit activated, the signal for a choice by the user, so it
            // is sent by hand. Index 2 is the width stored as "LineWidth=3".
            Q_EMIT width->activated(2);
            EXPECT_TRUE(page->IsModified());
            EXPECT_EQ(RecordOf(c.kind).formats.grid, builtInGrid);   // not before OK
            sheet.accept();
        });
        EXPECT_EQ(RecordOf(c.kind).formats.grid, chosen);
        EXPECT_EQ(RecordOf(c.kind == 5 ? 12 : 5).formats.grid, otherGrid);   // one kind's record only
        const std::string text = ReadText(Settings());
        char color[16];
        // Red is the lowest byte, so the bytes are printed from low to high: 0x123456 would give
        // "#563412".
        std::snprintf(color, sizeof color, "#%02X%02X%02X", chosen & 0xff, (chosen >> 8) & 0xff, (chosen >> 16) & 0xff);
        EXPECT_EQ(SectionValue(text, "Preferences", c.key), color);
        // A curve's value holds several settings in one line, so only the width is searched for.
        EXPECT_NE(SectionValue(text, "Preferences", c.curveKey).find("LineWidth=3"), std::string::npos)
            << SectionValue(text, "Preferences", c.curveKey);

        const std::string before = ReadText(Settings());
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CG2DColorPage>(sheet, c.group, kColorPageTemplate);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Entries()[CG2DColorPage::kGridEntry].line, chosen);
            Control<QPushButton>(*page, kColorDefaultButton)->click();
            // The three bytes are equal, so this grey reads the same as a number and as the text
            // "#808080".
            EXPECT_EQ(page->Entries()[CG2DColorPage::kGridEntry].line, 0x808080u);
            sheet.reject();
        });
        EXPECT_EQ(ReadText(Settings()), before);
        EXPECT_EQ(RecordOf(c.kind).formats.grid, chosen);

        // The chosen colour is still stored after the cancel, so accepting "Default" here is a
        // real change that has to reach both the record and the file.
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CG2DColorPage>(sheet, c.group, kColorPageTemplate);
            ASSERT_NE(page, nullptr);
            Control<QPushButton>(*page, kColorDefaultButton)->click();
            sheet.accept();
        });
        EXPECT_EQ(RecordOf(c.kind).formats.grid, 0x808080u);
        EXPECT_EQ(RecordOf(c.kind).formats.gridPattern, 7);
        EXPECT_EQ(SectionValue(ReadText(Settings()), "Preferences", c.key), "#808080");
        // The expected colour comes from where each kind keeps its curves: the built-in plot
        // defaults for kind 5, plain blue (0xff0000) for the others.
        const uint32_t firstCurve = c.kind == 5 ? static_cast<uint32_t>(BuiltInPlotDefaults().curveStyles[0].lineColor)
                                                : 0xff0000u;
        EXPECT_EQ(FirstCurveColor(c.kind), firstCurve);
        if (c.kind == 13) {
            EXPECT_EQ(RecordOf(13).curves[0].curveStyle, 0);
        }
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The Graphical Object page's sample: with neither border nor fill the rectangle is still outlined
// in 0x800000; with a fill and no border it has no outline; a colour chosen repaints it.
TEST_F(SheetPagesTest, TheGraphicalObjectSampleDrawsTheObjectInTheChosenValues)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    // The same colour as 0x800000 in the program's numbers, where blue is the third byte.
    const QColor navy(0, 0, 0x80);
    // Counts exact matches only, so blended edge pixels do not count. QRect's bottom and right are
    // the last pixels inside, hence "<=", and the area must lie within the image.
    auto countIn = [](const QImage& image, const QRect& area, const QColor& color) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixelColor(x, y) == color ? 1 : 0;
        return count;
    };
    struct CCase {
        uint32_t border;
        uint32_t fill;
        bool outlined;
    };
    const CCase cases[] = {{kColorNone, kColorNone, true}, {kColorNone, 0x00FF00, false}, {0x800000, kColorNone, true}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.fill);
        // Written straight into the live record before the sheet opens, which is where the page
        // takes its values from. Rejecting the sheet later writes nothing back.
        CDefaultObject& object = PreferenceRecords().defaultObject;
        object.style.color = c.border;
        object.style.fillColor = c.fill;
        object.style.fillPattern = 10;
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CObjPropPage>(sheet, "Globals", kObjPropTemplate);
            ASSERT_NE(page, nullptr);
            sheet.resize(760, 640);
            // Lets the pending layout and paint events run, so the picture is taken at the new
            // size.
            QApplication::processEvents();
            const QImage sample = page->Sample()->grab().toImage();
            const QRect upperLeft(0, 0, sample.width() / 2, sample.height() / 2);
            // Only whether navy occurs is compared, not how much of it, so the line's width does
            // not matter.
            EXPECT_EQ(countIn(sample, upperLeft, navy) > 0, c.outlined);
            if (c.fill != kColorNone) {
                EXPECT_GT(countIn(sample, upperLeft, QColor(0, 0xFF, 0)), 20);
            }
            // A red fill chosen in the grid shows at once.
            CColorCell* red = page->FillGrid()->Cell(1);
            ASSERT_NE(red, nullptr);
            // The colour is read from the cell and split into bytes below, so the test does not
            // rely on its exact shade.
            const uint32_t chosen = red->ShownColor();
            red->click();
            QApplication::processEvents();
            const QImage after = page->Sample()->grab().toImage();
            const QColor fill(static_cast<int>(chosen & 0xff), static_cast<int>((chosen >> 8) & 0xff),
                              static_cast<int>((chosen >> 16) & 0xff));
            EXPECT_GT(countIn(after, upperLeft, fill), 20);
            sheet.reject();
        });
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// ---- golden pictures ----

struct CGoldenCase {
    // Names the page together with templateId, since pages in different groups can share a
    // template, as the colour pages do.
    const char* group;
    int templateId;
    const char* golden;
};
const CGoldenCase kGoldenCases[] = {
    {"Schematics", kTitleBlockTemplate, "default_title_block_page.png"},
    {"Analysis Plots", kColorPageTemplate, "default_plot_colour_page.png"},
    {"Globals", kObjPropTemplate, "default_object_page.png"},
};

TEST_F(SheetPagesTest, GoldenPicturesOfThePages)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    // The object's sample with both apply flags, a wide hatched line.
    CDefaultObject& object = PreferenceRecords().defaultObject;
    // These values are set in memory, after the start, and show in the "Globals" picture. The
    // sheets below are rejected, so the pictures do not depend on a saved file.
    object.style.penWidth = 3;
    object.style.fillColor = 0x00C0FF;
    object.style.fillPattern = 2;
    object.applyBorder = 1;
    object.applyFill = 1;
    for (const CGoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.golden);
        // Declared outside the lambda because the picture is compared after the sheet has closed.
        // If the page is not found, it stays a null image.
        QImage picture;
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            CPropertyPage2* page = sheet.Page(c.group, c.templateId);
            ASSERT_NE(page, nullptr);
            sheet.SetActivePage(page);
            // A fixed size, set once the page is active, keeps the layout and so the picture the
            // same from run to run.
            sheet.resize(760, 640);
            QApplication::processEvents();
            picture = page->grab().toImage();
            sheet.reject();
        });
        golden::ExpectMatchesGolden(picture, c.golden, c.golden, {24, 1, 0.002});
    }
    // This page belongs to the Preferences dialog and not to the default-properties sheet, so it
    // cannot be a row of the table above.
    QImage palettes;
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPropertyPage2* page = prefs_helpers::ShowPage(dialog, kPaletteNamesTemplate);
        ASSERT_NE(page, nullptr);
        dialog.resize(700, 520);
        QApplication::processEvents();
        palettes = page->grab().toImage();
        dialog.reject();
    });
    golden::ExpectMatchesGolden(palettes, "component_palettes_page.png", "component_palettes_page", {24, 1, 0.002});
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace
} // namespace sheet_pages_test
