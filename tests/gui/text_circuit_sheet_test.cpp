// The property sheet of a text circuit's window, driven through the window program: Edit >
// Properties opens "Properties for <file>" with the pages "Color/Font", "Spice Type", "Info Page" and
// "Tool Bar" (the window's own bar); the colour page lists the text circuit's elements and its
// "Save Options to File" box; OK gives the document the new colours and dialect as one undo step,
// and with the box checked a save writes them into the file, where a reopening finds them;
// "Default" takes the colours of new text windows; the sample is SPICE text in the page's colours
// (golden pictures); Cancel changes nothing.
#include "prop_sheet_steps.h"
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "modal_answer.h"
#include "gui/circuit_color_page.h"
#include "gui/circuit_default_pages.h"
#include "gui/circuit_prop_sheet.h"
#include "gui/colour_grid.h"
#include "gui/command_table.h"
#include "gui/main_frame_window.h"
#include "gui/text_view.h"
#include "netlist/run_object.h"
#include "plots/plot_default_records.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace text_circuit_sheet_test {

using namespace propsheetsteps;

constexpr char kRcText[] = "RC step\r\nV1 IN 0 PULSE 0 1 0 1n 1n 10m 20m\r\nR1 IN OUT 1K\r\nC1 OUT 0 1U\r\n"
                           ".TRAN 10U 5M\r\n.PRINT TRAN V(OUT)\r\n.END\r\n";

// The sheet's edits: the text red, the box set as given, the dialect HSPICE.
void EditSheet(CCirPropSheet& sheet, bool saveOptions)
{
    auto* color = ShowPage<CCirColorFontPage>(sheet, "Color/Font");
    ASSERT_NE(color, nullptr);
    SelectRow(*color, "Text");
    ClickColor(*color, 0x0000FF);
    ASSERT_NE(color->SaveOptionsBox(), nullptr);
    if (color->SaveOptionsBox()->isChecked() != saveOptions)
        Click(color->SaveOptionsBox());
    auto* spice = ShowPage<CSpiceTypePage>(sheet, "Spice Type");
    ASSERT_NE(spice, nullptr);
    Click(Named<QRadioButton>(*spice, kSpiceTypeFirstRadio + 3));
}

class TextCircuitSheetTest : public CFrameFixture {
public:
    TextCircuitSheetTest() : CFrameFixture("ondrix_textsheet_") {}

    void OpenText(const std::string& bytes = kRcText) { OpenText(app_, bytes); }
    // The file written and opened by the program (the test's own, or another start of it).
    void OpenText(COndrixApp& app, const std::string& bytes)
    {
        CircuitPropertiesStartPage() = 0;
        path_ = (dir_ / "rc.cir").string();
        std::ofstream(path_, std::ios::binary) << bytes;
        ReopenText(app);
    }
    void ReopenText(COndrixApp& app)
    {
        app.InitInstance({path_}, -1);
        QApplication::processEvents();
        frame_ = app.Frame();
        ASSERT_NE(frame_, nullptr);
        window_ = frame_->TopTextFrame();
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        QApplication::processEvents();
    }
    CTxtDoc& Document() { return window_->Document(); }
    int Dialect() { return Document().GetThread()->spiceDialect; }
    // Edit > Properties answered by the function; false when no sheet opened.
    bool RunSheet(const std::function<void(CCirPropSheet&)>& answer)
    {
        frame_->UpdateCommandStates();
        QAction* action = frame_->CommandAction(kCmdProperties);
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action && action->isEnabled());
        CModalAnswer<CCirPropSheet> modal(answer);
        if (action)
            action->trigger();
        return modal.Answered();
    }

    std::string path_;
    CMainFrameWindow* frame_ = nullptr;
    CTxtFrame* window_ = nullptr;
};

TEST_F(TextCircuitSheetTest, TheSheetShowsTheTextCircuitsPagesAndCancelChangesNothing)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenText();
    const int dialect = Dialect();
    const TextPageSettings settings = Document().pageSettings;
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Properties for rc.cir");
        auto* tabs = sheet.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        EXPECT_EQ(captions.join("|").toStdString(), "Color/Font|Spice Type|Info Page|Tool Bar");
        auto* color = ShowPage<CCirColorFontPage>(sheet, "Color/Font");
        ASSERT_NE(color, nullptr);
        QStringList rows;
        for (int row = 0; row < color->List()->count(); ++row)
            rows << color->List()->item(row)->text();
        EXPECT_EQ(rows.join("|").toStdString(), "Match Color Background|Text|Text Background|Text Comment|"
                                                "Text Disabled|Text Encrypted|Text Error|Text KeyWord");
        // Every page of the circuit shows the one set of the document.
        QStringList pages;
        for (int i = 0; i < color->PageCombo()->count(); ++i)
            pages << color->PageCombo()->itemText(i);
        EXPECT_EQ(pages.join("|").toStdString(), "Text|Info");
        QCheckBox* box = Named<QCheckBox>(*color, kCirColorFontSaveOptions);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "Save Options to File");
        EXPECT_EQ(box->statusTip().toStdString(), "Saves color choice and SPICE type in a SPICE file.");
        EXPECT_FALSE(box->isChecked());   // the file has no settings
        EditSheet(sheet, true);
        ClickButton(sheet, QDialogButtonBox::Cancel);
    }));
    EXPECT_TRUE(Document().pageSettings == settings);
    EXPECT_FALSE(Document().hasPageSettings);
    EXPECT_EQ(Dialect(), dialect);
    EXPECT_EQ(Document().UndoRecord(), nullptr);
    EXPECT_FALSE(window_->IsChanged());
    // An OK that changed nothing leaves no step either, and reopens on the page shown last.
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        ClickButton(sheet, QDialogButtonBox::Ok);
    }));
    EXPECT_EQ(Document().UndoRecord(), nullptr);
    EXPECT_FALSE(window_->IsChanged());
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

// With the box checked the saved file keeps the colours; without it only the dialect line.
struct CSaveCase {
    bool saveOptions;
    const char* trailer;   // the end of the saved file
};

TEST_F(TextCircuitSheetTest, OkSavesTheColoursAsTheBoxSaysAndAReopenedFileHasThem)
{
    const std::vector<CSaveCase> cases = {
        {true, ";$version=9.00\r\n;$text=#FF0000\r\n;$comment_text=#008000\r\n;$bgcolor=#FFFFFF\r\n"
               ";$DisabledColor=#808080\r\n;$KeyWordColor=#0000FF\r\n;$EncryptColor=#800080\r\n"
               ";$SearchColor=#FFFF00\r\n;$ErrorColor=#FF0000\r\n;$face=Courier New\r\n;$size=10\r\n"
               ";$style=0\r\n;$SpiceType=HSPICE"},
        {false, ".END\r\n;$SpiceType=HSPICE"},
    };
    for (const CSaveCase& test : cases) {
        SCOPED_TRACE(test.saveOptions ? "box checked" : "box not checked");
        CBoxAnswerer answerer(kIdOk, true);
        COndrixApp app;
        OpenText(app, kRcText);
        const TextPageSettings before = Document().pageSettings;
        ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
            EditSheet(sheet, test.saveOptions);
            ClickButton(sheet, QDialogButtonBox::Ok);
        }));
        // The document and the editor have the new colour at once; the window is changed.
        EXPECT_EQ(Document().pageSettings.textColor, 0x0000FFu);
        EXPECT_EQ(window_->View().PageSettings().textColor, 0x0000FFu);
        EXPECT_EQ(Document().hasPageSettings, test.saveOptions);
        EXPECT_EQ(Dialect(), kDialectFirst + 3);
        EXPECT_TRUE(window_->IsChanged());
        ASSERT_EQ(window_->Save(), kStatusOk);
        const std::string saved = FileBytes(path_);
        EXPECT_TRUE(saved.starts_with(kRcText)) << saved;
        EXPECT_TRUE(saved.ends_with(test.trailer)) << saved;
        app.ExitInstance();
        // Opened again, the file gives the colour back only when the box kept it; the dialect always.
        COndrixApp again;
        ReopenText(again);
        EXPECT_EQ(Document().GetText(), kRcText);
        EXPECT_EQ(Document().pageSettings.textColor, test.saveOptions ? 0x0000FFu : before.textColor);
        EXPECT_EQ(window_->View().PageSettings().textColor, Document().pageSettings.textColor);
        EXPECT_EQ(Document().hasPageSettings, test.saveOptions);
        EXPECT_EQ(Dialect(), kDialectFirst + 3);
        // The sheet shows the box as the file says.
        ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
            auto* color = ShowPage<CCirColorFontPage>(sheet, "Color/Font");
            ASSERT_NE(color, nullptr);
            EXPECT_EQ(color->SaveOptionsBox()->isChecked(), test.saveOptions);
            ClickButton(sheet, QDialogButtonBox::Cancel);
        }));
        EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
        again.ExitInstance();
    }
}

TEST_F(TextCircuitSheetTest, OneUndoTakesTheOkBackWithTheInfoSwitchesAndRedoGivesItAgain)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenText();
    const CTextCircuitProperties before = Document().Properties();
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        EditSheet(sheet, true);
        // "Show .MODEL" off.
        auto* info = ShowPage<CCTInfoPage>(sheet, "Info Page");
        ASSERT_NE(info, nullptr);
        Click(Named<QCheckBox>(*info, kInfoPageFirstCheck + 5));
        ClickButton(sheet, QDialogButtonBox::Ok);
    }));
    EXPECT_EQ(Document().infoListing.settings.model, 0);
    ASSERT_NE(Document().UndoRecord(), nullptr);
    EXPECT_STREQ(Document().UndoRecord()->Name(), "Properties");
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    QApplication::processEvents();
    EXPECT_TRUE(Document().pageSettings == before.page);
    EXPECT_EQ(window_->View().PageSettings().textColor, before.page.textColor);
    EXPECT_FALSE(Document().hasPageSettings);
    EXPECT_EQ(Dialect(), before.spiceDialect);
    EXPECT_EQ(Document().infoListing.settings.model, before.info.model);
    frame_->UpdateCommandStates();
    ASSERT_TRUE(frame_->OnCommand(kCmdRedo));
    QApplication::processEvents();
    EXPECT_EQ(Document().pageSettings.textColor, 0x0000FFu);
    EXPECT_TRUE(Document().hasPageSettings);
    EXPECT_EQ(Dialect(), kDialectFirst + 3);
    EXPECT_EQ(Document().infoListing.settings.model, 0);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(TextCircuitSheetTest, AFileWithSettingsOpensTheSheetWithTheBoxCheckedAndItsColours)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenText(std::string(kRcText) + ";$version=9.00\r\n;$text=#0000FF\r\n;$SpiceType=PSPICE");
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* color = ShowPage<CCirColorFontPage>(sheet, "Color/Font");
        ASSERT_NE(color, nullptr);
        EXPECT_TRUE(color->SaveOptionsBox()->isChecked());
        SelectRow(*color, "Text");
        ASSERT_GE(color->CurrentEntry(), 0);
        EXPECT_EQ(color->Entries()[color->CurrentEntry()].edited.color, 0xFF0000u);   // blue
        auto* spice = ShowPage<CSpiceTypePage>(sheet, "Spice Type");
        ASSERT_NE(spice, nullptr);
        EXPECT_EQ(spice->Checked(), kDialectFirst + 1);
        // Unchecked, the box takes the settings out of the file.
        ShowPage<CCirColorFontPage>(sheet, "Color/Font");
        Click(color->SaveOptionsBox());
        ClickButton(sheet, QDialogButtonBox::Ok);
    }));
    EXPECT_FALSE(Document().hasPageSettings);
    ASSERT_EQ(window_->Save(), kStatusOk);
    EXPECT_EQ(FileBytes(path_), std::string(kRcText) + ";$SpiceType=PSPICE");
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(TextCircuitSheetTest, DefaultTakesTheColoursOfNewTextWindows)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenText(std::string(kRcText) + ";$version=9.00\r\n;$text=#00FF00\r\n;$comment_text=#0000FF\r\n");
    const CNamedItem* text = FindNamedItem("Text Text");
    const CNamedItem* comment = FindNamedItem("Text Comment");
    ASSERT_TRUE(text && comment);
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* color = ShowPage<CCirColorFontPage>(sheet, "Color/Font");
        ASSERT_NE(color, nullptr);
        Click(color->DefaultButton());
        EXPECT_EQ(color->FindEntry(19157)->edited.color, text->font.color);
        EXPECT_EQ(color->FindEntry(19155)->edited.color, comment->font.color);
        ClickButton(sheet, QDialogButtonBox::Ok);
    }));
    EXPECT_EQ(Document().pageSettings.textColor, text->font.color);
    EXPECT_EQ(Document().pageSettings.commentColor, comment->font.color);
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

TEST_F(TextCircuitSheetTest, TheSampleShowsSpiceTextInTheTextCircuitsColours)
{
    CBoxAnswerer answerer(kIdOk, true);
    OpenText();
    ASSERT_TRUE(RunSheet([&](CCirPropSheet& sheet) {
        auto* color = ShowPage<CCirColorFontPage>(sheet, "Color/Font");
        ASSERT_NE(color, nullptr);
        SelectRow(*color, "Match Color Background");
        color->OwnSample()->resize(200, 90);
        golden::ExpectMatchesGolden(color->OwnSample()->grab().toImage(), "text_circuit_color_sample.png",
                                    "text_circuit_color_sample", {8, 1, 0.01});
        SelectRow(*color, "Text Encrypted");
        golden::ExpectMatchesGolden(color->OwnSample()->grab().toImage(), "text_circuit_encrypted_sample.png",
                                    "text_circuit_encrypted_sample", {8, 1, 0.01});
        // The background takes a new colour at once.
        SelectRow(*color, "Text Background");
        ClickColor(*color, 0x00FFFF);   // yellow
        EXPECT_EQ(color->OwnSample()->grab().toImage().pixel(1, 1), qRgb(255, 255, 0));
        ClickButton(sheet, QDialogButtonBox::Cancel);
    }));
}

} // namespace text_circuit_sheet_test
