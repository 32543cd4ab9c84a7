// The circuit pages of Options > Default Properties For New Circuits on Qt's offscreen platform: the
// schematic View page, the Info Page switches of schematics and of SPICE texts, and the default SPICE
// dialect under "Globals". Each page is driven by clicks and typed text; OK stores into the defaults
// and ondx.dat, Cancel leaves the file's values as they were, a new circuit of File > New starts
// with what OK stored, and a field that is no whole number keeps the sheet open with its message.
#include "default_props_fixture.h"
#include "prefs_helpers.h"
#include "app/preferences_section.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/shape_choice.h"
#include "components/shape_libraries.h"
#include "gui/circuit_default_pages.h"
#include "gui/circuit_frame.h"
#include "gui/command_table.h"
#include "gui/drag_list.h"
#include "gui/new_file_dialog.h"
#include "gui/text_view.h"
#include "netlist/run_object.h"
#include "plots/plot_default_records.h"
#include "support/status_codes.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace default_circuit_pages_test {
namespace {

using default_props_fixture::Control;
using prefs_helpers::ReadText;
using prefs_helpers::SectionValue;
using DefaultCircuitPagesTest = default_props_fixture::CDefaultPropsFixture;

// Clicks a check box or radio button of a page.
void Click(QWidget& page, int id)
{
    QAbstractButton* button = Control<QAbstractButton>(page, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// The lines of one section of a settings file's text.
std::string Section(const std::string& text, const std::string& name)
{
    const size_t start = text.find("[" + name + "]");
    if (start == std::string::npos)
        return "";
    const size_t end = text.find("\r\n[", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Types a field's text anew and leaves the field.
void TypeAndLeave(QWidget& page, int id, const char* text)
{
    auto* field = Control<QLineEdit>(page, id);
    ASSERT_NE(field, nullptr) << id;
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// File > New with the dialog's choice; the new window's circuit document.
CCTDoc* NewFromFileMenu(CMainFrameWindow& frame, int choice)
{
    CModalAnswer<CNewFileDlg> answer([choice](CNewFileDlg& dialog) {
        dialog.Choose(choice);
        dialog.accept();
    });
    if (!frame.OnCommand(kCmdFileNew) || !answer.Answered())
        return nullptr;
    CCircuitFrame* window = frame.TopCircuitFrame();
    return window && window->HasDocument() ? &window->CircuitDocument() : nullptr;
}

// The View page: leaving a grid field holds it to its range (graph paper grids even), RMS turns the
// device voltages on and greys them, a display whose calculation goes off falls back to "Last".
TEST_F(DefaultCircuitPagesTest, TheViewPageHoldsItsFieldsAndDisplayChoicesTogether)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CCirViewPage>(sheet, "Schematics", kCirViewTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Caption().toStdString(), "View");
        EXPECT_EQ(Control<QLineEdit>(*page, kCirViewUserGrids)->text().toStdString(), "10");
        EXPECT_EQ(Control<QLineEdit>(*page, kCirViewGraphPaperGrids)->text().toStdString(), "6");
        const struct {
            int field;
            const char* typed;
            const char* held;
        } cases[] = {
            {kCirViewGraphPaperGrids, "7", "6"}, {kCirViewGraphPaperGrids, "1", "2"},
            {kCirViewGraphPaperGrids, "501", "500"}, {kCirViewUserGrids, "0", "1"},
            {kCirViewUserGrids, "-4", "1"},        {kCirViewUserGrids, "900", "500"},
            {kCirViewUserGrids, "25", "25"},
        };
        for (const auto& row : cases) {
            TypeAndLeave(*page, row.field, row.typed);
            EXPECT_EQ(Control<QLineEdit>(*page, row.field)->text().toStdString(), row.held)
                << row.field << " " << row.typed;
        }
        auto* deviceVoltages = Control<QCheckBox>(*page, kCirViewCalcFirst + 3);
        auto* rmsDisplay = Control<QRadioButton>(*page, kCirViewDisplayFirst + 1);
        auto* averageDisplay = Control<QRadioButton>(*page, kCirViewDisplayFirst + 2);
        EXPECT_FALSE(rmsDisplay->isEnabled());
        Click(*page, kCirViewCalcFirst);   // RMS
        EXPECT_TRUE(deviceVoltages->isChecked());
        EXPECT_FALSE(deviceVoltages->isEnabled());
        EXPECT_TRUE(rmsDisplay->isEnabled());
        Click(*page, kCirViewCalcFirst + 1);   // Average
        Click(*page, kCirViewDisplayFirst + 2);
        EXPECT_TRUE(averageDisplay->isChecked());
        Click(*page, kCirViewCalcFirst + 1);   // Average off again
        EXPECT_TRUE(Control<QRadioButton>(*page, kCirViewDisplayFirst)->isChecked());
        EXPECT_FALSE(averageDisplay->isEnabled());
        Click(*page, kCirViewDisplayFirst + 1);
        EXPECT_TRUE(page->IsModified());
        sheet.accept();
    });
    const CCircuitPreferences& stored = PreferenceRecords().circuit;
    EXPECT_EQ(stored.gridUser, 25);
    EXPECT_EQ(stored.graphPaper, 500);
    EXPECT_EQ(stored.calcRms, 1);
    EXPECT_EQ(stored.calcAverage, 0);
    EXPECT_EQ(stored.calcVoltage, 1);
    EXPECT_EQ(stored.displayMeasure, kDisplayRms);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// OK writes the View page's values into ondx.dat and a new schematic of File > New takes them;
// Cancel after other edits leaves the file as it was, and "Default" shows the factory values.
TEST_F(DefaultCircuitPagesTest, TheViewDefaultsReachTheFileAndNewSchematics)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CCirViewPage>(sheet, "Schematics", kCirViewTemplate);
        ASSERT_NE(page, nullptr);
        TypeAndLeave(*page, kCirViewUserGrids, "8");
        Click(*page, kCirViewCalcFirst + 2);      // Peak
        Click(*page, kCirViewDisplayFirst + 3);   // shown by default
        sheet.accept();
    });
    std::string text = ReadText(Settings());
    EXPECT_EQ(SectionValue(text, "Preferences", "CIR GridUser"), "8");
    EXPECT_EQ(SectionValue(text, "Preferences", "CIR CalcPeak"), "True");
    EXPECT_EQ(SectionValue(text, "Preferences", "CIR DisplayMeasure"), "Peak");

    CCTDoc* circuit = NewFromFileMenu(frame, 11401);
    ASSERT_NE(circuit, nullptr);
    EXPECT_EQ(circuit->valueDisplay.calcPeak, 1);
    EXPECT_EQ(circuit->valueDisplay.calcRms, 0);
    EXPECT_EQ(circuit->valueDisplay.displayMeasure, kDisplayPeak);

    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CCirViewPage>(sheet, "Schematics", kCirViewTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Control<QLineEdit>(*page, kCirViewUserGrids)->text().toStdString(), "8");
        Control<QPushButton>(*page, 1348)->click();
        EXPECT_EQ(Control<QLineEdit>(*page, kCirViewUserGrids)->text().toStdString(), "10");
        EXPECT_FALSE(Control<QCheckBox>(*page, kCirViewCalcFirst + 2)->isChecked());
        EXPECT_FALSE(Control<QCheckBox>(*page, kCirViewCalcFirst + 3)->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(*page, kCirViewDisplayFirst)->isChecked());
        sheet.reject();
    });
    EXPECT_EQ(Section(ReadText(Settings()), "Preferences"), Section(text, "Preferences"));
    EXPECT_EQ(PreferenceRecords().circuit.gridUser, 8);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The shape-group priority of new schematics: left as it opened it keeps following the shape
// libraries (an empty "CIR ShapeGroups"); reordered it is the key's list, which a new schematic of
// File > New takes; "Default" shows the libraries' order again and Cancel keeps the stored list.
TEST_F(DefaultCircuitPagesTest, TheShapeGroupPriorityOfNewSchematicsIsKeptInTheSettings)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    const std::vector<std::string> groups = ShapeGroupNames();
    ASSERT_GE(groups.size(), 2u);
    std::vector<std::string> moved = groups;
    std::swap(moved[0], moved[1]);
    const auto rows = [](CCirViewPage& page) {
        QStringList texts;
        for (int i = 0; i < page.PriorityList()->count(); ++i)
            texts << page.PriorityList()->item(i)->text();
        return texts;
    };
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CCirViewPage>(sheet, "Schematics", kCirViewTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(rows(*page), ShapeGroupRows(groups));
        sheet.accept();
    });
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Preferences", "CIR ShapeGroups"), "");
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CCirViewPage>(sheet, "Schematics", kCirViewTemplate);
        ASSERT_NE(page, nullptr);
        page->PriorityList()->setCurrentRow(0);
        Control<QPushButton>(*page, kCirViewPriorityDown)->click();
        EXPECT_EQ(rows(*page), ShapeGroupRows(moved));
        sheet.accept();
    });
    const std::string text = ReadText(Settings());
    EXPECT_EQ(SectionValue(text, "Preferences", "CIR ShapeGroups"), ShapeGroupsText(moved));
    EXPECT_EQ(DefaultShapeGroups(), moved);
    CCTDoc* circuit = NewFromFileMenu(frame, 11401);
    ASSERT_NE(circuit, nullptr);
    EXPECT_EQ(CircuitShapeGroups(*circuit), moved);

    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CCirViewPage>(sheet, "Schematics", kCirViewTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(rows(*page), ShapeGroupRows(moved));
        Control<QPushButton>(*page, 1348)->click();
        EXPECT_EQ(rows(*page), ShapeGroupRows(groups));
        sheet.reject();
    });
    EXPECT_EQ(Section(ReadText(Settings()), "Preferences"), Section(text, "Preferences"));
    EXPECT_EQ(PreferenceRecords().circuit.shapeGroups.Names(), moved);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A grid field that is no whole number keeps the sheet open with the message, and nothing of the
// page is stored until it is mended.
TEST_F(DefaultCircuitPagesTest, AGridFieldThatIsNoWholeNumberKeepsTheSheetOpen)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    bool stayedOpen = false;
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CCirViewPage>(sheet, "Schematics", kCirViewTemplate);
        ASSERT_NE(page, nullptr);
        Click(*page, kCirViewCalcFirst + 1);
        TypeAndLeave(*page, kCirViewGraphPaperGrids, "ten");
        sheet.accept();
        stayedOpen = sheet.isVisible();
        EXPECT_EQ(PreferenceRecords().circuit.calcAverage, 0);
        TypeAndLeave(*page, kCirViewGraphPaperGrids, "12");
        sheet.accept();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(boxes.AllTexts(), "Please enter an integer.\n");
    EXPECT_EQ(PreferenceRecords().circuit.graphPaper, 12);
    EXPECT_EQ(PreferenceRecords().circuit.calcAverage, 1);
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Preferences", "CIR GraphPaper"), "12");
}

// The Info Page switches: the schematic and SPICE text pages edit their own sections of ondx.dat,
// OK stores, Cancel leaves the file unchanged, "Default" turns all on, and new circuits of each
// kind start with their kind's switches.
TEST_F(DefaultCircuitPagesTest, TheInfoPagesKeepOneSetPerDocumentKind)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* schematic = Show<CCTInfoPage>(sheet, "Schematics", kInfoPageTemplate);
        ASSERT_NE(schematic, nullptr);
        EXPECT_EQ(schematic->DocumentKind(), kDocSchematic);
        EXPECT_EQ(schematic->Caption().toStdString(), "Info Page");
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(Control<QCheckBox>(*schematic, kInfoPageFirstCheck + i)->isChecked()) << i;
        EXPECT_EQ(Control<QCheckBox>(*schematic, 2809)->text().toStdString(), "Show 'Not Used' Items");
        Click(*schematic, 2802);   // Show Warning
        Click(*schematic, 2809);   // Show 'Not Used' Items
        auto* text = Show<CCTInfoPage>(sheet, "SPICE Files", kInfoPageTemplate);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->DocumentKind(), kDocText);
        Click(*text, 2806);   // Show .MODEL
        sheet.accept();
    });
    std::string file = ReadText(Settings());
    EXPECT_EQ(SectionValue(file, "CirInfoPage", "Warnings"), "False");
    EXPECT_EQ(SectionValue(file, "CirInfoPage", "NotUsed"), "False");
    EXPECT_EQ(SectionValue(file, "CirInfoPage", "Model"), "True");
    EXPECT_EQ(SectionValue(file, "TxtrInfoPage", "Model"), "False");
    EXPECT_EQ(SectionValue(file, "TxtrInfoPage", "Warnings"), "True");

    CCTDoc* schematic = NewFromFileMenu(frame, 11401);
    ASSERT_NE(schematic, nullptr);
    EXPECT_EQ(schematic->infoListing.settings.warnings, 0);
    EXPECT_EQ(schematic->infoListing.settings.notUsed, 0);
    EXPECT_EQ(schematic->infoListing.settings.model, 1);
    // Its file keeps the switches it took, and a file opened is listed as it says.
    const std::string saved = (dir_ / "new_schematic.cir").string();
    ASSERT_EQ(WriteCircuitFile(*schematic, saved), kStatusOk);
    const std::string savedText = ReadText(saved);
    EXPECT_EQ(SectionValue(savedText, "InfoPage", "Warnings"), "False");
    EXPECT_EQ(SectionValue(savedText, "InfoPage", "NotUsed"), "False");
    EXPECT_EQ(SectionValue(savedText, "InfoPage", "ComponentCounts"), "True");
    {
        CCTDoc reopened(kDocSchematic);
        InfoPageDefaults(kDocSchematic).model = 0;   // the file's own switches, not the defaults
        ASSERT_EQ(ReadCircuitFile(reopened, saved, 0), kStatusOk);
        InfoPageDefaults(kDocSchematic).model = 1;
        EXPECT_EQ(reopened.infoListing.settings.warnings, 0);
        EXPECT_EQ(reopened.infoListing.settings.notUsed, 0);
        EXPECT_EQ(reopened.infoListing.settings.model, 1);
    }
    CCTDoc* spice = NewFromFileMenu(frame, 11404);
    ASSERT_NE(spice, nullptr);
    EXPECT_EQ(spice->documentKind, kDocText);
    EXPECT_EQ(spice->infoListing.settings.model, 0);
    EXPECT_EQ(spice->infoListing.settings.warnings, 1);

    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CCTInfoPage>(sheet, "Schematics", kInfoPageTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(Control<QCheckBox>(*page, 2802)->isChecked());
        Control<QPushButton>(*page, 1348)->click();
        EXPECT_TRUE(Control<QCheckBox>(*page, 2802)->isChecked());
        EXPECT_TRUE(page->IsModified());
        sheet.reject();
    });
    for (const char* section : {"CirInfoPage", "TxtrInfoPage"})
        EXPECT_EQ(Section(ReadText(Settings()), section), Section(file, section)) << section;
    EXPECT_EQ(InfoPageDefaults(kDocSchematic).warnings, 0);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();

    // After a restart the sections are read back.
    app_.ExitInstance();
    COndrixApp again;
    Start(again);
    EXPECT_EQ(InfoPageDefaults(kDocSchematic).notUsed, 0);
    EXPECT_EQ(InfoPageDefaults(kDocText).model, 0);
    EXPECT_EQ(InfoPageDefaults(kDocText).notUsed, 1);
    again.ExitInstance();
}

// The "Globals" group's Spice Type page: the dialect chosen is the "SpiceType" of ondx.dat and the
// dialect a new SPICE text runs with; Cancel leaves both.
TEST_F(DefaultCircuitPagesTest, TheSpiceTypePageSetsTheDefaultDialect)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    EXPECT_EQ(DefaultSpiceDialect(), kDialectNone);
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CSpiceTypePage>(sheet, "Globals", kSpiceTypeTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(Control<QRadioButton>(*page, 19607)->isChecked());
        EXPECT_EQ(Control<QRadioButton>(*page, 19605)->text().toStdString(), "Ondrix Spice");
        Click(*page, 19604);   // HSPICE
        sheet.accept();
    });
    const std::string file = ReadText(Settings());
    EXPECT_EQ(SectionValue(file, "Preferences", "SpiceType"), "HSPICE");
    EXPECT_EQ(DefaultSpiceDialect(), 19604);

    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CSpiceTypePage>(sheet, "Globals", kSpiceTypeTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(Control<QRadioButton>(*page, 19604)->isChecked());
        Click(*page, 19601);
        sheet.reject();
    });
    EXPECT_EQ(Section(ReadText(Settings()), "Preferences"), Section(file, "Preferences"));
    EXPECT_EQ(DefaultSpiceDialect(), 19604);

    CCTDoc* spice = NewFromFileMenu(frame, 11404);
    ASSERT_NE(spice, nullptr);
    ASSERT_NE(spice->GetThread(), nullptr);
    EXPECT_EQ(spice->GetThread()->spiceDialect, 19604);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace
} // namespace default_circuit_pages_test
