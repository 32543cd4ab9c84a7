// Options > Default Properties For New Circuits on Qt's offscreen platform: the sheet's groups and
// pages, what OK stores in the default records and in ondx.dat, Cancel leaving them (the file still
// written), the pages' "Default" buttons, the 3D formats page, the model program's colour and format
// pages, and the circuit colour page.
#include "box_answerer.h"
#include "default_props_fixture.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "prefs_helpers.h"
#include "app/window_settings.h"
#include "gui/cir_format_page.h"
#include "gui/colour_font_page.h"
#include "gui/colour_grid.h"
#include "gui/default_props_sheet.h"
#include "gui/fft_page.h"
#include "gui/format_dialog.h"
#include "gui/model_program_pages.h"
#include "gui/numeric_output_page.h"
#include "gui/scope_page.h"
#include "plots/curve_style.h"
#include "plots/plot_default_records.h"
#include "plots/scope_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace default_props_test {
namespace {

namespace fs = std::filesystem;
using prefs_helpers::ReadText;
using prefs_helpers::SectionValue;

using default_props_fixture::Control;
using DefaultPropsTest = default_props_fixture::CDefaultPropsFixture;

// The groups in tree order with their pages; the sheet's caption.
TEST_F(DefaultPropsTest, TheSheetHoldsTheGroupsOfTheWindowKinds)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        EXPECT_TRUE(sheet.windowTitle().startsWith("Default Properties For New Circuits"));
        QStringList groups;
        for (int i = 0; i < sheet.Tree()->topLevelItemCount(); ++i)
            groups << sheet.Tree()->topLevelItem(i)->text(0);
        EXPECT_EQ(groups.join("|").toStdString(),
                  "Schematics|SPICE Files|Analysis Plots|3D Plots|Monte Carlo Histograms|Performance Plots|Fourier|"
                  "Model|Globals");
        EXPECT_NE(sheet.Page("Analysis Plots", kDefaultScalesAnalysisTemplate), nullptr);
        EXPECT_NE(sheet.Page("Performance Plots", kDefaultScalesPlotTemplate), nullptr);
        EXPECT_NE(sheet.Page("Fourier", kDefaultScalesPlotTemplate), nullptr);
        EXPECT_NE(sheet.Page("3D Plots", kDefaultScales3DTemplate), nullptr);
        EXPECT_NE(sheet.Page("Model", kMdlColorTemplate), nullptr);
        EXPECT_NE(sheet.Page("Model", kMdlFormatTemplate), nullptr);
        EXPECT_EQ(sheet.Page("Model", kDefaultScalesPlotTemplate), nullptr);
        EXPECT_NE(sheet.Page("Analysis Plots", kNumOutDefaultsAnalysisTemplate), nullptr);
        EXPECT_NE(sheet.Page("Schematics", kCirFormatTemplate), nullptr);
        EXPECT_NE(sheet.Page("Performance Plots", kNumOutDefaultsPlotTemplate), nullptr);
        EXPECT_NE(sheet.Page("Fourier", kNumOutDefaultsPlotTemplate), nullptr);
        EXPECT_NE(qobject_cast<CFFTPage*>(sheet.Page("Fourier", 308)), nullptr);
        // The status bar follows the "Status Bar" preference (on by default); the tree item under
        // the mouse shows its page's prompt there.
        ASSERT_NE(sheet.StatusBar(), nullptr);
        sheet.Tree()->expandAll();
        QTreeWidgetItem* formats = nullptr;
        for (int i = 0; i < sheet.Tree()->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* group = sheet.Tree()->topLevelItem(i); group->text(0) == "Model")
                formats = group->child(1);
        ASSERT_NE(formats, nullptr);
        EXPECT_EQ(formats->text(0).toStdString(), "Formats");
        sheet.Tree()->scrollToItem(formats);
        const QPoint over = sheet.Tree()->visualItemRect(formats).center();
        QMouseEvent move(QEvent::MouseMove, over, sheet.Tree()->viewport()->mapToGlobal(over), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(sheet.Tree()->viewport(), &move);
        EXPECT_EQ(sheet.StatusBar()->currentMessage().toStdString(),
                  "Sets the numeric formats of new model program windows.");
        sheet.reject();
    });
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The performance plots' page: OK stores the typed values into the performance record (a grid
// count outside 2 to 100 is not stored) and into ondx.dat; the analysis plots' record is untouched.
// Cancel after the same edits stores nothing, and the file is written anyway.
TEST_F(DefaultPropsTest, TheScalesPageStoresItsRecordOnOKAndNothingOnCancel)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        fs::remove(Settings());
        CBoxAnswerer boxes(kIdYes, true);
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        const CPlotDefaultRecord analysisBefore = PreferenceRecords().analysis;
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CDefaultScalesPage>(sheet, "Performance Plots", kDefaultScalesPlotTemplate);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->WindowKind(), kDefaultsKindPerformance);
            EXPECT_FALSE(page->IsModified());
            EXPECT_FALSE(sheet.ApplyButton() && sheet.ApplyButton()->isEnabled());
            Control<QLineEdit>(*page, 20229)->setText("7");
            Control<QLineEdit>(*page, 20230)->setText("200");
            Control<QCheckBox>(*page, 20218)->setChecked(false);
            Control<QCheckBox>(*page, 1465)->setChecked(false);
            Control<QComboBox>(*page, 1625)->setEditText("mV");
            EXPECT_EQ(Control<QComboBox>(*page, 1622)->currentText().toStdString(), "None");
            // Only the analysis plots have the optimizer, watch and slope controls.
            EXPECT_EQ(Control<QPushButton>(*page, 18976), nullptr);
            EXPECT_EQ(Control<QComboBox>(*page, 20223), nullptr);
            EXPECT_EQ(Control<QCheckBox>(*page, 20220), nullptr);
            confirm ? sheet.accept() : sheet.reject();
        });
        const CPlotDefaultRecord& performance = PreferenceRecords().performance;
        EXPECT_EQ(performance.options.gridsX, confirm ? 7 : 5);
        EXPECT_EQ(performance.options.gridsY, 5);
        EXPECT_EQ(performance.options.sameYScales, confirm ? 0 : 1);
        EXPECT_EQ(performance.options.enableXScaling, confirm ? 0 : 1);
        EXPECT_EQ(performance.axes.scaleUnit[1], confirm ? "mV" : "Auto");
        EXPECT_EQ(PreferenceRecords().analysis.options.gridsX, analysisBefore.options.gridsX);
        EXPECT_EQ(PreferenceRecords().analysis.axes.scaleUnit[1], analysisBefore.axes.scaleUnit[1]);
        ASSERT_TRUE(fs::exists(Settings()));
        const std::string text = ReadText(Settings());
        EXPECT_EQ(SectionValue(text, "Preferences", "PFM Number of Grids X"), confirm ? "7" : "5");
        EXPECT_EQ(SectionValue(text, "Preferences", "PFM Number of Grids Y"), "5");
        EXPECT_EQ(SectionValue(text, "Preferences", "G2D Number of Grids X"), "5");
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
        app.ExitInstance();
    }
    // After a restart the stored value shows on the page again.
    CBoxAnswerer boxes(kIdYes, true);
    COndrixApp app;
    CMainFrameWindow& frame = Start(app);
    EXPECT_EQ(PreferenceRecords().performance.options.gridsX, 5);   // the Cancel run wrote 5 back
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CDefaultScalesPage>(sheet, "Performance Plots", kDefaultScalesPlotTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Control<QLineEdit>(*page, 20229)->text().toStdString(), "5");
        sheet.reject();
    });
    app.ExitInstance();
}

// "Default" on the performance plots' page resets only the performance record's scales; on the
// analysis plots' page also the optimizer and watch formats and the slope mode. Cancel afterwards
// puts back what the records held when the page opened.
TEST_F(DefaultPropsTest, DefaultResetsOnlyTheRecordOfItsGroup)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CPreferenceRecords& records = PreferenceRecords();
    records.performance.options.gridsX = 8;
    records.performance.axes.scaleFactor[0] = "m";
    records.analysis.options.gridsX = 9;
    records.optimizer.Set("4");
    PlotDefaults().slopeCalculation = 2;
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CDefaultScalesPage>(sheet, "Performance Plots", kDefaultScalesPlotTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Control<QLineEdit>(*page, 20229)->text().toStdString(), "8");
        EXPECT_EQ(Control<QComboBox>(*page, 1622)->currentText().toStdString(), "m");
        Control<QPushButton>(*page, 1348)->click();
        EXPECT_TRUE(page->IsModified());
        EXPECT_EQ(Control<QLineEdit>(*page, 20229)->text().toStdString(), "5");
        EXPECT_EQ(Control<QComboBox>(*page, 1622)->currentText().toStdString(), "None");
        EXPECT_EQ(records.performance.options.gridsX, 5);
        EXPECT_EQ(records.analysis.options.gridsX, 9);
        EXPECT_EQ(std::string(records.optimizer.text), "4");

        auto* analysis = Show<CDefaultScalesPage>(sheet, "Analysis Plots", kDefaultScalesAnalysisTemplate);
        ASSERT_NE(analysis, nullptr);
        EXPECT_EQ(Control<QComboBox>(*analysis, 20223)->currentText().toStdString(), "dB/Decade");
        EXPECT_EQ(analysis->FormatLabel(kOptimizerFormat)->text().toStdString(), records.optimizer.GetDescription());
        Control<QPushButton>(*analysis, 1348)->click();
        EXPECT_EQ(records.analysis.options.gridsX, 5);
        EXPECT_EQ(std::string(records.optimizer.text), "6");
        EXPECT_EQ(std::string(records.watch.text), "3");
        EXPECT_EQ(PlotDefaults().slopeCalculation, 0u);
        EXPECT_EQ(Control<QComboBox>(*analysis, 20223)->currentText().toStdString(), "Normal");
        sheet.reject();
    });
    EXPECT_EQ(records.performance.options.gridsX, 8);
    EXPECT_EQ(records.performance.axes.scaleFactor[0], "m");
    EXPECT_EQ(records.analysis.options.gridsX, 9);
    EXPECT_EQ(std::string(records.optimizer.text), "4");
    EXPECT_EQ(PlotDefaults().slopeCalculation, 2u);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The 3D plots' "Formats" page has no scale-factor, scale-unit or grid controls; a format chosen
// through its Format button and the slope mode are what OK stores.
TEST_F(DefaultPropsTest, TheThreeDimensionalFormatsPageStoresItsFormatsAndSlope)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CPreferenceRecords& records = PreferenceRecords();
    const CPlotDefaultRecord analysisBefore = records.analysis;
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CDefaultScalesPage>(sheet, "3D Plots", kDefaultScales3DTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Caption().toStdString(), "Formats");
        for (int id : {1622, 1623, 1624, 1625})
            EXPECT_EQ(Control<QComboBox>(*page, id), nullptr) << id;
        for (int id : {20229, 20230})
            EXPECT_EQ(Control<QLineEdit>(*page, id), nullptr) << id;
        for (int id : {20218, 1465, 1466, 1467, 20224, 20220})
            EXPECT_EQ(Control<QCheckBox>(*page, id), nullptr) << id;
        EXPECT_EQ(page->FormatLabel(kOptimizerFormat), nullptr);
        ASSERT_NE(page->FormatLabel(kScaleFormatZ), nullptr);
        {
            CModalAnswer<CFormatDlg> format([](CFormatDlg& dialog) {
                dialog.Group().StyleButton(kFormatScientificButton)->click();
                dialog.accept();
            });
            Control<QPushButton>(*page, 19783)->click();
            EXPECT_TRUE(format.Answered());
        }
        EXPECT_EQ(std::string(page->Working(kScaleFormatZ).text), "2E");
        EXPECT_EQ(page->FormatLabel(kScaleFormatZ)->text().toStdString(), page->Working(kScaleFormatZ).GetDescription());
        EXPECT_TRUE(page->IsModified());
        EXPECT_EQ(std::string(records.scale3D[2].text), "2");   // not before OK
        Control<QComboBox>(*page, 20223)->setCurrentIndex(1);
        sheet.accept();
    });
    EXPECT_EQ(std::string(records.scale3D[2].text), "2E");
    EXPECT_EQ(records.slope3D, 1);
    EXPECT_EQ(std::string(records.scale3D[0].text), "2");
    EXPECT_EQ(std::string(records.value3D[0].text), "3");
    EXPECT_EQ(records.analysis.options.gridsX, analysisBefore.options.gridsX);
    const std::string text = ReadText(Settings());
    EXPECT_EQ(SectionValue(text, "Preferences", "G3D ScaleFormatZ"), "2E");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The model program's formats: Default resets the page and the program-wide formats at once;
// Cancel afterwards brings back the formats of the page's opening; OK stores the working copies.
TEST_F(DefaultPropsTest, TheModelFormatsPageDefaultAndCancel)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CPreferenceRecords& records = PreferenceRecords();
    records.modelScaleX.Set("5E");
    records.modelParameter.Set("7");
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CMDLFormatPage>(sheet, "Model", kMdlFormatTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Description(0)->text().toStdString(), records.modelScaleX.GetDescription());
        EXPECT_EQ(Control<QLabel>(*page, kMdlFormatXLabel), page->Description(0));
        Control<QPushButton>(*page, 1348)->click();
        EXPECT_EQ(std::string(records.modelScaleX.text), "2");
        EXPECT_EQ(std::string(records.modelParameter.text), "3");
        EXPECT_EQ(std::string(page->Working(0).text), "2");
        EXPECT_EQ(page->Description(2)->text().toStdString(), records.modelParameter.GetDescription());
        EXPECT_TRUE(page->IsModified());
        sheet.reject();
    });
    EXPECT_EQ(std::string(records.modelScaleX.text), "5E");
    EXPECT_EQ(std::string(records.modelParameter.text), "7");

    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CMDLFormatPage>(sheet, "Model", kMdlFormatTemplate);
        ASSERT_NE(page, nullptr);
        CModalAnswer<CFormatDlg> format([](CFormatDlg& dialog) {
            dialog.Group().StyleButton(kFormatDecimalButton)->click();
            dialog.accept();
        });
        Control<QPushButton>(*page, kMdlFormatYButton)->click();
        EXPECT_TRUE(format.Answered());
        EXPECT_EQ(std::string(records.modelScaleY.text), "2");   // not before OK
        sheet.accept();
    });
    EXPECT_EQ(std::string(records.modelScaleY.text), "2F");
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Preferences", "MDL ScaleFormatY"), "2F");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The model program's colours: six entries in their order; a colour chosen in the grid reaches the
// record only at OK; Default puts the built-in colours back at once (Cancel then restores them);
// the page reopens on the entry selected last.
TEST_F(DefaultPropsTest, TheModelColourPageEditsItsSixColours)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CNamedItem* curve = FindNamedItem("MDL Curve");
    CNamedItem* grid = FindNamedItem("MDL Grid");
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(curve->font.color, 0x800000u);
    uint32_t chosen = 0;
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CMDLColorPage>(sheet, "Model", kMdlColorTemplate);
        ASSERT_NE(page, nullptr);
        QStringList names;
        for (int i = 0; i < page->List()->count(); ++i)
            names << page->List()->item(i)->text();
        EXPECT_EQ(names.join("|").toStdString(), "Grid|Graph Background|Window Background|Curve|Data Points|Scale");
        EXPECT_FALSE(page->SetDefaultButton()->isVisible());
        EXPECT_FALSE(page->IsModified());
        EXPECT_TRUE(page->OwnSample()->isVisible());
        // A colour entry leaves the font controls disabled; the scale has its font.
        page->SelectEntry(3);
        EXPECT_FALSE(page->FaceCombo()->isEnabled());
        CColorCell* cell = page->Grid()->Cell(5);
        ASSERT_NE(cell, nullptr);
        chosen = cell->ShownColor();
        ASSERT_NE(chosen, 0x800000u);
        cell->click();
        EXPECT_EQ(page->Entries()[3].edited.color, chosen);
        EXPECT_EQ(curve->font.color, 0x800000u);   // not before OK
        EXPECT_TRUE(page->IsModified());
        page->SelectEntry(5);
        EXPECT_TRUE(page->FaceCombo()->isEnabled());
        page->SelectEntry(3);
        sheet.accept();
    });
    EXPECT_EQ(curve->font.color, chosen);

    grid->font.color = 0x123456;
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CMDLColorPage>(sheet, "Model", kMdlColorTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->CurrentEntry(), 3);   // the entry selected last
        EXPECT_EQ(page->Entries()[0].edited.color, 0x123456u);
        Control<QPushButton>(*page, 1348)->click();
        EXPECT_EQ(curve->font.color, 0x800000u);
        EXPECT_EQ(grid->font.color, 0xffffffu);
        EXPECT_EQ(page->Entries()[3].edited.color, 0x800000u);
        sheet.reject();
    });
    EXPECT_EQ(curve->font.color, chosen);
    EXPECT_EQ(grid->font.color, 0x123456u);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The schematics' colour page edits the named colours of new schematics: a wire colour chosen and
// confirmed is the "Wire" default in ondx.dat; Default brings the built-in green back.
TEST_F(DefaultPropsTest, TheSchematicColourPageStoresTheWireColour)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CNamedItem* wire = FindNamedItem("Wire");
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->font.color, 0x008000u);
    uint32_t chosen = 0;
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CDefaultCircuitColorPage>(sheet, "Schematics", 438);
        ASSERT_NE(page, nullptr);
        int row = -1;
        for (int i = 0; i < page->List()->count(); ++i)
            if (page->List()->item(i)->text() == "Wire")
                row = i;
        ASSERT_GE(row, 0);
        page->List()->setCurrentRow(row);
        CColorCell* cell = page->Grid()->Cell(1);
        chosen = cell->ShownColor();
        ASSERT_NE(chosen, 0x008000u);
        cell->click();
        sheet.accept();
    });
    EXPECT_EQ(wire->font.color, chosen);
    const std::string green = "Height=10,FStyle=0,Color=#008000,Name=Arial";
    EXPECT_NE(SectionValue(ReadText(Settings()), "Preferences", "Wire"), green);
    EXPECT_NE(SectionValue(ReadText(Settings()), "Preferences", "Wire").find("Color=#"), std::string::npos);

    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CDefaultCircuitColorPage>(sheet, "Schematics", 438);
        ASSERT_NE(page, nullptr);
        Control<QPushButton>(*page, 1348)->click();
        sheet.accept();
    });
    EXPECT_EQ(wire->font.color, 0x008000u);
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Preferences", "Wire"), green);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The analysis plots' numeric-output defaults: the checks that need "Include Numeric Output",
// model parameters or waveform values follow them; a stored layout of 2 shows as the last item;
// OK stores the checks, the layout and the formats, Cancel leaves them.
TEST_F(DefaultPropsTest, TheNumericOutputPageStoresTheReportChoices)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        fs::remove(Settings());
        CBoxAnswerer boxes(kIdYes, true);
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        CPreferenceRecords& records = PreferenceRecords();
        records.analysisNumOut.columnFormat = 2;
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CG2DNumericOutputPage>(sheet, "Analysis Plots", kNumOutDefaultsAnalysisTemplate);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Layout()->currentText().toStdString(), "Vertical X,Y Alternate");
            EXPECT_FALSE(page->IsModified());
            EXPECT_EQ(page->Layout()->currentIndex(), 3);
            page->Check(kNumOutIncludeOutput)->setChecked(false);
            for (int id : {1986, 1973, 1972, 1976, 1974, 1987})
                EXPECT_FALSE(page->Check(id)->isEnabled()) << id;
            EXPECT_FALSE(page->Layout()->isEnabled());
            page->Check(kNumOutIncludeOutput)->setChecked(true);
            EXPECT_FALSE(page->Check(kNumOutIncludeModels)->isChecked());
            EXPECT_FALSE(page->Check(1977)->isEnabled());
            page->Check(kNumOutIncludeModels)->setChecked(true);
            EXPECT_TRUE(page->Check(1977)->isEnabled());
            EXPECT_TRUE(page->Check(1978)->isEnabled());
            page->Check(kNumOutIncludeModels)->setChecked(false);
            EXPECT_FALSE(page->Check(1977)->isEnabled());
            EXPECT_FALSE(page->Check(1978)->isEnabled());
            EXPECT_TRUE(page->Check(1976)->isEnabled());
            page->Check(1976)->setChecked(false);
            page->Layout()->setCurrentIndex(2);   // "Vertical X,Y Pairs", stored as 3
            {
                CModalAnswer<CFormatDlg> format([](CFormatDlg& dialog) {
                    dialog.Group().StyleButton(kFormatDecimalButton)->click();
                    dialog.accept();
                });
                Control<QPushButton>(*page, kNumOutOtherFormat)->click();
                EXPECT_TRUE(format.Answered());
            }
            EXPECT_EQ(std::string(page->Working(2).text), "3F");
            EXPECT_EQ(std::string(records.operatingPoint.text), "3");
            confirm ? sheet.accept() : sheet.reject();
        });
        EXPECT_EQ(records.analysisNumOut.columnFormat, confirm ? 3 : 2);
        EXPECT_EQ(records.analysisNumOut.noise, confirm ? 0 : 1);
        EXPECT_EQ(records.analysisNumOut.models, 0);
        EXPECT_EQ(std::string(records.operatingPoint.text), confirm ? "3F" : "3");
        EXPECT_EQ(SectionValue(ReadText(Settings()), "Preferences", "OperatingPointFormat"), confirm ? "3F" : "3");
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
        app.ExitInstance();
    }
}

// The performance plots' numeric-output page has the header checks and the X and Y formats only;
// its Default resets them at once and Cancel brings back those of the opening.
TEST_F(DefaultPropsTest, ThePerformanceNumericOutputPageDefaultAndCancel)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CPreferenceRecords& records = PreferenceRecords();
    records.performance.axes.numOut[0].Set("5E");
    records.performanceNumOut.mainHeader = 0;
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CG2DNumericOutputPage>(sheet, "Performance Plots", kNumOutDefaultsPlotTemplate);
        ASSERT_NE(page, nullptr);
        for (int id : {1971, 1972, 1974, 1975, 1976, 1977, 1978, 1996})
            EXPECT_EQ(page->Check(id), nullptr) << id;
        for (int id : {1986, 1973, 1988, 1987, 1997})
            EXPECT_NE(page->Check(id), nullptr) << id;
        EXPECT_EQ(Control<QPushButton>(*page, kNumOutOtherFormat), nullptr);
        EXPECT_FALSE(page->Check(1986)->isChecked());
        EXPECT_EQ(page->FormatLabel(0)->text().toStdString(), records.performance.axes.numOut[0].GetDescription());
        Control<QPushButton>(*page, 1348)->click();
        EXPECT_TRUE(page->Check(1986)->isChecked());
        EXPECT_EQ(std::string(records.performance.axes.numOut[0].text), "3");
        EXPECT_EQ(std::string(records.analysis.axes.numOut[0].text), "3E");
        sheet.reject();
    });
    EXPECT_EQ(std::string(records.performance.axes.numOut[0].text), "5E");
    EXPECT_EQ(records.performanceNumOut.mainHeader, 0);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The schematics' number formats: a format chosen is stored at OK (and in ondx.dat); Default sets
// the four to "3" at once, and Cancel afterwards brings back those of the opening.
TEST_F(DefaultPropsTest, TheSchematicFormatPageStoresItsFourFormats)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CPreferenceRecords& records = PreferenceRecords();
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CCirFormatPage>(sheet, "Schematics", kCirFormatTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Label(2)->text().toStdString(), records.warning.GetDescription());
        CModalAnswer<CFormatDlg> format([](CFormatDlg& dialog) {
            dialog.Group().StyleButton(kFormatScientificButton)->click();
            dialog.accept();
        });
        Control<QPushButton>(*page, kCirFormatPathDelayButton)->click();
        EXPECT_TRUE(format.Answered());
        EXPECT_EQ(std::string(page->Working(1).text), "3E");
        EXPECT_EQ(page->Label(1)->text().toStdString(), page->Working(1).GetDescription());
        EXPECT_EQ(std::string(records.pathDelay.text), "3");   // not before OK
        sheet.accept();
    });
    EXPECT_EQ(std::string(records.pathDelay.text), "3E");
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Preferences", "PathDelayFormat"), "3E");

    records.nodeVoltage.Set("6");
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CCirFormatPage>(sheet, "Schematics", kCirFormatTemplate);
        ASSERT_NE(page, nullptr);
        Control<QPushButton>(*page, 1348)->click();
        EXPECT_EQ(std::string(records.nodeVoltage.text), "3");
        EXPECT_EQ(std::string(records.pathDelay.text), "3");
        EXPECT_EQ(std::string(page->Working(0).text), "3");
        sheet.reject();
    });
    EXPECT_EQ(std::string(records.nodeVoltage.text), "6");
    EXPECT_EQ(std::string(records.pathDelay.text), "3E");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// With the "Status Bar" preference off the sheet has no status bar.
TEST_F(DefaultPropsTest, WithoutTheStatusBarPreferenceTheSheetHasNoStatusBar)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    WindowSettings().statusBar = false;
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        EXPECT_EQ(sheet.StatusBar(), nullptr);
        sheet.reject();
    });
    WindowSettings().statusBar = true;
}

// The Scope page of the analysis plots edits the defaults of new windows: no "Set Default"; a check
// reaches the defaults with OK (and the settings file, as "G2D DataPoints"); "Default" gives the
// built-in options with the margin displays on.
TEST_F(DefaultPropsTest, TheScopePageEditsTheViewOptionsOfNewAnalysisWindows)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CG2DScopePage>(sheet, "Analysis Plots", kScopePageTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->Button(kScopeSetDefaultButton)->isVisible());
        EXPECT_TRUE(page->Check(18415)->isEnabled());
        EXPECT_FALSE(page->Check(18400)->isChecked());
        page->Check(18400)->click();
        EXPECT_EQ(DefaultScopeOptions().flags[kScopeDataPoints], 0);   // not before OK
        sheet.accept();
    });
    EXPECT_EQ(DefaultScopeOptions().flags[kScopeDataPoints], 1);
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Preferences", "G2D DataPoints"), "True");
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CG2DScopePage>(sheet, "Analysis Plots", kScopePageTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->Check(18400)->isChecked());
        page->Button(kScopeDefaultButton)->click();
        EXPECT_FALSE(page->Check(18400)->isChecked());
        EXPECT_TRUE(page->Check(18417)->isChecked());
        sheet.accept();
    });
    EXPECT_EQ(DefaultScopeOptions(), BuiltInScopeOptions());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace
} // namespace default_props_test
