// The colour and font pages of the 3D plots and the Monte Carlo histograms and the default graphic
// object of "Globals" in Options > Default Properties For New Circuits, on Qt's offscreen platform: what OK stores in the default records and
// in ondx.dat, Cancel leaving the file byte for byte as it was, and "Default" putting the built-in
// values back (Cancel then restoring what the page opened on).
#include "box_answerer.h"
#include "default_props_fixture.h"
#include "prefs_helpers.h"
#include "gui/colour_grid.h"
#include "gui/object_prop_page.h"
#include "gui/standard_objects.h"
#include "gui/window_kind_pages.h"
#include "plots/plot_default_records.h"
#include "plots/plot_object_edits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace window_kind_pages_test {
namespace {

using default_props_fixture::Control;
using prefs_helpers::ReadText;
using prefs_helpers::SectionValue;
using WindowKindPagesTest = default_props_fixture::CDefaultPropsFixture;

std::string ListNames(const CColorFontPage& page)
{
    QStringList names;
    for (int i = 0; i < page.List()->count(); ++i)
        names << page.List()->item(i)->text();
    return names.join("|").toStdString();
}

int RowOf(const CColorFontPage& page, const char* name)
{
    for (int i = 0; i < page.List()->count(); ++i)
        if (page.List()->item(i)->text() == name)
            return i;
    return -1;
}

// A colour as the settings file writes it: "#RRGGBB" (the colour value holds red in its low byte).
std::string ColorText(uint32_t color)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
    return text;
}


struct CColorCase {
    const char* group;
    int templateId;
    const char* names;
    const char* entry;   // the entry whose colour the test changes
    const char* item;    // its named colour in the records and the settings file
    uint32_t builtIn;
};
const CColorCase kColorCases[] = {
    {"Monte Carlo Histograms", kMcColorTemplate,
     "Font Color|Grid Color|Bar Front Color|Bar Top/Side Color|Graph Background Color|Window Background "
     "Color|Select Color|Select Box Color|Anchor Color",
     "Grid Color", "MC Grid", 0x808080},
    {"3D Plots", kG3DColorTemplate,
     "Text Color|Grid Color|Isolines Color|X Axis Plane Color|Y Axis Plane Color|Z Axis Plane Color|Window "
     "Background Color|Select Color|Select Box Color|User Color 1|User Color 2|Anchor Color",
     "Isolines Color", "3D Wire Grid Color", 0x000000},
};

// Each colour page: its entries; a colour chosen reaches the record and ondx.dat on OK; Cancel after
// a change and after "Default" leaves the file as it was, byte for byte.
TEST_F(WindowKindPagesTest, TheColourPagesStoreTheirColoursOnOKAndNothingOnCancel)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    for (const CColorCase& c : kColorCases) {
        SCOPED_TRACE(c.group);
        CNamedItem* item = FindNamedItem(c.item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->font.color, c.builtIn);
        uint32_t chosen = 0;
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CColorFontPage>(sheet, c.group, c.templateId);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Caption().toStdString(), "Color");
            EXPECT_EQ(ListNames(*page), c.names);
            EXPECT_FALSE(page->SetDefaultButton()->isVisible());
            EXPECT_FALSE(page->IsModified());
            const int row = RowOf(*page, c.entry);
            ASSERT_GE(row, 0);
            page->List()->setCurrentRow(row);
            CColorCell* cell = page->Grid()->Cell(5);
            ASSERT_NE(cell, nullptr);
            chosen = cell->ShownColor();
            ASSERT_NE(chosen, c.builtIn);
            cell->click();
            EXPECT_TRUE(page->IsModified());
            EXPECT_EQ(item->font.color, c.builtIn);   // not before OK
            // The entry's swatch in the list shows the colour chosen at once.
            {
                QListWidget* list = page->List();
                const QImage shown = list->viewport()->grab().toImage();
                const QRect rect = list->visualItemRect(list->item(row));
                const qreal ratio = shown.devicePixelRatio();
                const QColor swatch = shown.pixelColor(QPoint(static_cast<int>(4 * ratio),
                                                              static_cast<int>(rect.center().y() * ratio)));
                EXPECT_EQ(ColorValueOf(swatch), chosen);
            }
            sheet.accept();
        });
        EXPECT_EQ(item->font.color, chosen);
        const std::string stored = SectionValue(ReadText(Settings()), "Preferences", c.item);
        EXPECT_NE(stored.find("Color=" + ColorText(chosen)), std::string::npos) << stored;

        const std::string before = ReadText(Settings());
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CColorFontPage>(sheet, c.group, c.templateId);
            ASSERT_NE(page, nullptr);
            page->List()->setCurrentRow(RowOf(*page, c.entry));
            page->Grid()->Cell(1)->click();
            Control<QPushButton>(*page, 1348)->click();
            EXPECT_EQ(item->font.color, c.builtIn);   // "Default" acts at once
            EXPECT_EQ(page->Entries()[static_cast<size_t>(RowOf(*page, c.entry))].edited.color, c.builtIn);
            sheet.reject();
        });
        EXPECT_EQ(item->font.color, chosen);
        EXPECT_EQ(ReadText(Settings()), before);

        // "Default" confirmed: the built-in colour is the one new windows take.
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CColorFontPage>(sheet, c.group, c.templateId);
            ASSERT_NE(page, nullptr);
            Control<QPushButton>(*page, 1348)->click();
            sheet.accept();
        });
        EXPECT_EQ(item->font.color, c.builtIn);
        EXPECT_NE(SectionValue(ReadText(Settings()), "Preferences", c.item).find("Color=" + ColorText(c.builtIn)),
                  std::string::npos);
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The patch colour of new 3D plots: six buttons, the chosen one stored as "G3D PatchColor" on OK;
// Cancel brings back the one the page opened on; "Default" selects "Spectrum".
TEST_F(WindowKindPagesTest, ThePatchColourOfNewThreeDimensionalPlots)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CPreferenceRecords& records = PreferenceRecords();
    EXPECT_EQ(records.patchColor, 1);
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CG3DColorPage>(sheet, "3D Plots", kG3DColorTemplate);
        ASSERT_NE(page, nullptr);
        QStringList captions;
        for (int mode = 0; mode < kG3DPatchColorCount; ++mode)
            captions << Control<QRadioButton>(*page, kG3DPatchColorFirst + mode)->text();
        EXPECT_EQ(captions.join("|").toStdString(), "Clear|Spectrum|Gray|Blue|Red|Green");
        EXPECT_TRUE(page->PatchButton(1)->isChecked());
        page->PatchButton(2)->click();
        EXPECT_TRUE(page->IsModified());
        EXPECT_EQ(records.patchColor, 1);   // not before OK
        sheet.accept();
    });
    EXPECT_EQ(records.patchColor, 2);
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Preferences", "G3D PatchColor"), "Gray");

    const std::string before = ReadText(Settings());
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CG3DColorPage>(sheet, "3D Plots", kG3DColorTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->PatchButton(2)->isChecked());
        Control<QPushButton>(*page, 1348)->click();
        EXPECT_TRUE(page->PatchButton(1)->isChecked());
        EXPECT_EQ(records.patchColor, 1);
        page->PatchButton(4)->click();
        sheet.reject();
    });
    EXPECT_EQ(records.patchColor, 2);
    EXPECT_EQ(ReadText(Settings()), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

struct CFontCase {
    const char* group;
    const char* item;
};
const CFontCase kFontCases[] = {{"Monte Carlo Histograms", "MC Font"}, {"3D Plots", "3D Font"}};

// Each font page: a size chosen is the item's on OK (its colour kept) and in ondx.dat; Cancel after "Default" leaves the file as it was; "Default"
// confirmed gives the built-in font with the colour kept.
TEST_F(WindowKindPagesTest, TheFontPagesStoreTheFontOfNewWindows)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    for (const CFontCase& c : kFontCases) {
        SCOPED_TRACE(c.group);
        CNamedItem* item = FindNamedItem(c.item);
        ASSERT_NE(item, nullptr);
        const FontSpec opened = item->font;
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CWindowKindFontPage>(sheet, c.group, kWindowFontTemplate);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Caption().toStdString(), "Font");
            EXPECT_TRUE(page->SizeCombo()->isEnabled());
            EXPECT_FALSE(page->IsModified());
            page->SizeCombo()->setEditText("24");
            page->OnSizeChange();
            EXPECT_TRUE(page->IsModified());
            EXPECT_EQ(item->font.height, opened.height);   // not before OK
            sheet.accept();
        });
        EXPECT_NE(item->font.height, opened.height);
        EXPECT_EQ(item->font.color, opened.color);
        const FontSpec stored = item->font;
        const std::string value = SectionValue(ReadText(Settings()), "Preferences", c.item);
        EXPECT_EQ(value.rfind("Height=" + std::to_string(stored.height) + ",", 0), 0u) << value;

        const std::string before = ReadText(Settings());
        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CWindowKindFontPage>(sheet, c.group, kWindowFontTemplate);
            ASSERT_NE(page, nullptr);
            page->DefaultButton()->click();
            EXPECT_NE(item->font.height, stored.height);   // "Default" acts at once
            sheet.reject();
        });
        EXPECT_TRUE(item->font.Equals(stored));
        EXPECT_EQ(ReadText(Settings()), before);

        RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
            auto* page = Show<CWindowKindFontPage>(sheet, c.group, kWindowFontTemplate);
            ASSERT_NE(page, nullptr);
            page->DefaultButton()->click();
            sheet.accept();
        });
        FontSpec factory;
        factory.SetDefault();
        EXPECT_EQ(item->font.height, factory.height);
        EXPECT_EQ(item->font.faceIndex, factory.faceIndex);
        EXPECT_EQ(item->font.color, opened.color);
    }
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The default graphic object of "Globals": line colour, weight and the text flag chosen and
// confirmed are in the record and ondx.dat, and the style new objects take; Cancel after "Default"
// leaves the file byte for byte; "Default" confirmed brings the built-in object back.
TEST_F(WindowKindPagesTest, TheDefaultGraphicObjectOfGlobals)
{
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start(app_);
    CDefaultObject& record = PreferenceRecords().defaultObject;
    EXPECT_EQ(record.style.color, 0x800000u);
    uint32_t chosen = 0;
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CObjPropPage>(sheet, "Globals", kObjPropTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Caption().toStdString(), "Graphical Object");
        EXPECT_FALSE(page->IsModified());
        EXPECT_EQ(page->WeightCombo()->currentText().toStdString(), "1");
        CColorCell* cell = page->BorderGrid()->Cell(5);
        ASSERT_NE(cell, nullptr);
        chosen = cell->ShownColor();
        ASSERT_NE(chosen, 0x800000u);
        cell->click();
        page->WeightCombo()->setCurrentIndex(2);
        Control<QCheckBox>(*page, kObjPropApplyBorder)->setChecked(true);
        EXPECT_TRUE(page->IsModified());
        EXPECT_EQ(record.style.color, 0x800000u);   // not before OK
        sheet.accept();
    });
    EXPECT_EQ(record.style.color, chosen);
    EXPECT_EQ(record.style.penWidth, 3);
    EXPECT_EQ(record.applyBorder, 1);
    const std::string text = ReadText(Settings());
    const std::string object = SectionValue(text, "Preferences", "Default Object");
    EXPECT_EQ(object.rfind("Color=" + ColorText(chosen), 0), 0u) << object;
    EXPECT_NE(object.find("Width=3"), std::string::npos) << object;
    EXPECT_EQ(SectionValue(text, "Preferences", "Default Object Apply Border To Text"), "Yes");
    EXPECT_EQ(SectionValue(text, "Preferences", "Default Object Apply Fill To Text"), "No");
    EXPECT_FALSE(SectionValue(text, "Preferences", "Default Object Font").empty());
    // What new graphic objects take: a line and, with the flag, a text get the chosen border.
    EXPECT_EQ(DefaultObjectStyle(kObjLine).border, chosen);
    EXPECT_EQ(DefaultObjectStyle(kObjLine).width, 3);
    EXPECT_EQ(DefaultObjectStyle(kObjText).border, chosen);

    const std::string before = ReadText(Settings());
    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CObjPropPage>(sheet, "Globals", kObjPropTemplate);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->WeightCombo()->currentText().toStdString(), "3");
        EXPECT_TRUE(Control<QCheckBox>(*page, kObjPropApplyBorder)->isChecked());
        Control<QPushButton>(*page, kObjPropDefault)->click();
        EXPECT_EQ(record.style.color, 0x800000u);   // "Default" acts at once
        EXPECT_EQ(page->WeightCombo()->currentText().toStdString(), "1");
        EXPECT_FALSE(Control<QCheckBox>(*page, kObjPropApplyBorder)->isChecked());
        page->FillGrid()->Cell(3)->click();
        sheet.reject();
    });
    EXPECT_EQ(record.style.color, chosen);
    EXPECT_EQ(record.style.fillColor, kColorNone);
    EXPECT_EQ(ReadText(Settings()), before);

    RunSheet(frame, [&](CPreferencesDefaultSheet& sheet) {
        auto* page = Show<CObjPropPage>(sheet, "Globals", kObjPropTemplate);
        ASSERT_NE(page, nullptr);
        Control<QPushButton>(*page, kObjPropDefault)->click();
        sheet.accept();
    });
    EXPECT_EQ(record.style.color, 0x800000u);
    EXPECT_EQ(record.style.penWidth, 1);
    EXPECT_EQ(record.applyBorder, 0);
    EXPECT_EQ(DefaultObjectStyle(kObjText).border, kColorNone);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace
} // namespace window_kind_pages_test
