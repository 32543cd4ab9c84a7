// The small dialogs and pages on Qt's offscreen platform: the International Settings and Color
// Palettes pages of the Preferences (a change confirmed with OK is in ondx.dat and shows after a
// restart; Cancel changes nothing); the list dialog (sorted items given back as the caller's
// indices, Select All, Cancel) and its user, the Delete of the waveform page; the text dialog
// (the pin dialogs' radio buttons, Path giving two names, Delete, read-only, the length limit)
// and its user, the name of a preferred path; the X/Y Format dialog; F1 in the Analysis Limits
// window; the colour popup of the text page's colour buttons; dates and times of the windows in
// the language the settings chose at start.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "prefs_helpers.h"
#include "text_sheet_helpers.h"
#include "app/status_texts.h"
#include "app/standard_value_settings.h"
#include "app/text_macros.h"
#include "app/window_settings.h"
#include "gui/analysis_text_sheet.h"
#include "gui/colour_grid.h"
#include "gui/format_dialog.h"
#include "gui/help_window.h"
#include "gui/list_input_dialogs.h"
#include "gui/main_frame_window.h"
#include "gui/paths_dialog.h"
#include "gui/plot_sheet.h"
#include "gui/prefs_dialog.h"
#include "gui/prefs_more_pages.h"
#include "gui/sorted_lists.h"
#include "gui/waveform_page.h"
#include "platform/draw_styles.h"
#include "plots/curve_save.h"
#include "plots/g2d_doc.h"
#include "support/date_time_text.h"
#include "support/num_format.h"

#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace small_dialogs_test {

namespace fs = std::filesystem;
using text_sheet_helpers::ClickOk;
using text_sheet_helpers::Control;
using text_sheet_helpers::CSheetAnswer;

using prefs_helpers::ReadText;
using prefs_helpers::SectionValue;
using prefs_helpers::ShowPage;

// Turns a palette colour into the text form that ondx.dat keeps, so the expected strings of the
// palette cases come from the program's own formatter.
std::string HtmlColor(uint32_t color)
{
    char text[16];
    FormatHtmlColor(text, sizeof text, color);
    return text;
}

// The colour chooser, answered with a colour (value: red in the low byte).
struct ChooserAnswer {
    // The answer is armed from construction, so an instance has to exist before the click that
    // opens the chooser. The colour is split from the low byte up: 0x336699 gives red 0x99, green
    // 0x66 and blue 0x33.
    explicit ChooserAnswer(uint32_t color)
        : modal([color](QColorDialog& chooser) {
              chooser.setCurrentColor(QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                                             static_cast<int>((color >> 16) & 0xFF)));
              chooser.accept();
          })
    {
    }
    CModalAnswer<QColorDialog> modal;
};

// The language setting and the palette are globals that outlive a single COndrixApp, so this
// fixture puts them back after each test and its tests reset them before simulating a restart.
class SmallDialogsTest : public CFrameFixture {
protected:
    SmallDialogsTest() : CFrameFixture("ondrix_dialogs_") {}
    void TearDown() override
    {
        // The language of the other window tests.
        LanguageSetting() = "eng";
        // Assigning the setting alone is not enough, because the windows keep the language chosen
        // at start. It has to be chosen again after the assignment, or a test that ran in German
        // would leave that form to the next one.
        ChooseStartLanguage();
        ResetPaletteColors();
        // The base class goes last, after the globals this class changed have been put back.
        CFrameFixture::TearDown();
    }
    fs::path Settings() const { return dir_ / "ondx.dat"; }
    // Starts the given app on the test's own ondx.dat and lets the pending events run before the
    // frame is handed out. The reference belongs to the app, so it must not be used once that app
    // has gone.
    CMainFrameWindow& Start(COndrixApp& app)
    {
        app.InitInstance({}, -1, Settings().string());
        QApplication::processEvents();
        return *app.Frame();
    }
    // The answer runs inside OnCommand while the dialog is open, so lambdas passed in may capture
    // the caller's locals by reference. The answerer is built first because the command does not
    // return until the dialog closes; Answered() then proves that the dialog really came up.
    void RunPreferences(CMainFrameWindow& frame, std::function<void(CPreferenceDlg&)> answer)
    {
        CModalAnswer<CPreferenceDlg> modal(std::move(answer));
        ASSERT_TRUE(frame.OnCommand(kCmdPreferences));
        EXPECT_TRUE(modal.Answered());
    }
};

// One change on a new page: what it does to the page, the section and key of ondx.dat that keep
// it, the value after OK and after Cancel, and what a restart shows on the page.
struct NewPageCase {
    const char* name;
    int page;
    // Returns void so that the ASSERT macros can be used in it; a failed one leaves only this
    // lambda, not the whole test.
    std::function<void(CPropertyPage2&)> change;
    const char* section;
    const char* key;
    std::string written;
    // The value expected after Cancel is the one the settings had at start, for example "eng" for
    // the language.
    std::string untouched;
    std::function<bool(CPropertyPage2&)> showsChange;
};

// Each case runs twice, once with OK and once with Cancel, and each run starts the program twice:
// first to make the change and look at the file, then to see what the page shows after a restart.
TEST_F(SmallDialogsTest, TheNewPagesReadAndWriteTheirSettingsSections)
{
    // Being static and constexpr, it can be used by the lambdas below although they capture
    // nothing.
    static constexpr uint32_t picked = 0x336699;
    const NewPageCase cases[] = {
        {"language", kPrefLanguagePage,
         [](CPropertyPage2& page) {
             QListWidget& list = static_cast<CPrefLanguagePage&>(page).List();
             EXPECT_EQ(list.item(0)->text().toStdString(), "<Auto>");
             const QList<QListWidgetItem*> german = list.findItems("German (Deutsch)", Qt::MatchExactly);
             ASSERT_EQ(german.size(), 1);
             list.setCurrentItem(german.front());
         },
         "Main", "Language", "deu", "eng",
         [](CPropertyPage2& page) {
             const QListWidgetItem* item = static_cast<CPrefLanguagePage&>(page).List().currentItem();
             return item && item->text() == "German (Deutsch)";
         }},
        {"palette", kPrefPalettesPage,
         [](CPropertyPage2& page) {
             auto& palette = static_cast<CPrefPalettesPage&>(page);
             ChooserAnswer answer(picked);
             // The click opens the colour chooser, and the answer armed above accepts it. The new
             // colour lands in the page's working copy only, while the palette in use keeps its
             // default.
             palette.Cell(20)->click();
             EXPECT_TRUE(answer.modal.Answered());
             EXPECT_EQ(palette.Working(20), picked);
             // Not before OK (or leaving the page).
             EXPECT_EQ(PaletteColor(20), DefaultPaletteColor(20));
         },
         "Palettes", "PALETTE_20", HtmlColor(picked), HtmlColor(DefaultPaletteColor(20)),
         [](CPropertyPage2& page) { return static_cast<CPrefPalettesPage&>(page).Working(20) == picked; }},
        {"combinations", kPrefCombinationsPage,
         [](CPropertyPage2& page) {
             QLineEdit* elements = static_cast<CPrefCombinationsPage&>(page).Field(1834);
             ASSERT_NE(elements, nullptr);
             EXPECT_EQ(elements->text().toStdString(), "2");
             // The field holds "2" and typed keys are inserted next to what is there, so without
             // clearing it the result would be a two-digit number instead of "4".
             elements->clear();
             // Real key events are sent because QLineEdit reports them as an edit by the user,
             // which it does not do for setText.
             QTest::keyClicks(elements, "4");
         },
         "Combinations", "RES Maximum Parallel Elements", "4", "2",
         [](CPropertyPage2& page) { return static_cast<CPrefCombinationsPage&>(page).Field(1834)->text() == "4"; }},
    };
    for (const NewPageCase& c : cases) {
        for (const bool confirm : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (confirm ? " OK" : " Cancel"));
            // A file left by the previous round would feed its value into this one, so each round
            // starts without a file and with the globals at their defaults.
            fs::remove(Settings());
            LanguageSetting() = "eng";
            ResetPaletteColors();
            {
                // Stands ready to answer message boxes so that an unexpected one cannot stall the
                // run; the check on Texts() further down then demands that none appeared.
                CBoxAnswerer boxes(kIdYes, true);
                COndrixApp app;
                CMainFrameWindow& frame = Start(app);
                RunPreferences(frame, [&](CPreferenceDlg& dialog) {
                    CPropertyPage2* page = ShowPage(dialog, c.page);
                    ASSERT_NE(page, nullptr);
                    c.change(*page);
                    // Checked before the dialog closes, since the page must report the change for
                    // both ways of leaving.
                    EXPECT_TRUE(page->IsModified());
                    confirm ? dialog.accept() : dialog.reject();
                });
                // Read while the app is still running, so the value must already be in the file
                // before ExitInstance. After Cancel the key has to hold the start value, although
                // the file was removed before this run.
                EXPECT_EQ(SectionValue(ReadText(Settings()), c.section, c.key), confirm ? c.written : c.untouched);
                EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
                app.ExitInstance();
            }
            // A restart reads the value back and the page shows it.
            LanguageSetting() = "eng";
            // With the language and the palette back at their defaults, a changed value on the
            // page can come only from the file and not from what the first run left in memory.
            ResetPaletteColors();
            CBoxAnswerer boxes(kIdYes, true);
            COndrixApp app;
            CMainFrameWindow& frame = Start(app);
            RunPreferences(frame, [&](CPreferenceDlg& dialog) {
                CPropertyPage2* page = ShowPage(dialog, c.page);
                ASSERT_NE(page, nullptr);
                // After Cancel the same predicate must be false, so each one is tested in both
                // directions.
                EXPECT_EQ(c.showsChange(*page), confirm);
                dialog.reject();
            });
            app.ExitInstance();
        }
    }
}

// "<Auto>" is selected for "Auto"; a code no language has selects nothing and OK keeps it.
TEST_F(SmallDialogsTest, TheLanguageListSelectsAutoOrTheSettingsLanguageOrNothing)
{
    COndrixApp& app = app_;
    CMainFrameWindow& frame = Start(app);
    // The French name is written as two adjoining literals because a hex escape takes in all hex
    // digits that follow: without the break, the "a" of "ais" would become part of \xA7. The two
    // escapes are the UTF-8 bytes of the c with cedilla.
    struct Case {
        const char* setting;
        const char* selected;   // null: none
        const char* afterOk;
    } cases[] = {{"Auto", "<Auto>", "Auto"}, {"fra", "French (Fran\xC3\xA7" "ais)", "fra"}, {"xyz", nullptr, "xyz"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        LanguageSetting() = c.setting;
        RunPreferences(frame, [&](CPreferenceDlg& dialog) {
            auto* page = static_cast<CPrefLanguagePage*>(ShowPage(dialog, kPrefLanguagePage));
            ASSERT_NE(page, nullptr);
            const QListWidgetItem* item = page->List().currentItem();
            if (c.selected) {
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->text().toStdString(), std::string(c.selected));
            } else {
                // A list widget can have a current item that is not selected, so both no item and
                // an unselected one count as nothing chosen.
                EXPECT_TRUE(item == nullptr || !item->isSelected());
            }
            EXPECT_NE(page->findChild<QLabel*>("control2018"), nullptr);
            dialog.accept();
        });
        // With no selection the page must leave the setting alone, so "xyz" survives OK instead of
        // being replaced by "Auto" or an empty text.
        EXPECT_EQ(LanguageSetting(), c.afterOk);
    }
}

// The clock pane and the page macros write times and dates in the language of the start: a
// setting saved now shows at the next start.
TEST_F(SmallDialogsTest, TheWindowsWriteDatesAndTimesInTheLanguageOfTheStart)
{
    fs::remove(Settings());
    {
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        // This first call comes before the clock is turned on in the settings and the panes are
        // set up again; the time that gets checked is shown by the call after SetupStatusPanes.
        frame.ShowClockTime(21, 5);
        WindowSettings().statusBarClock = 1;
        frame.SetupStatusPanes();
        frame.ShowClockTime(21, 5);
        EXPECT_EQ(frame.ClockText().toStdString(), " 9:05 PM ");
        // Only the setting changes here, not the language chosen at start, so the next call must
        // still write the twelve-hour form.
        LanguageSetting() = "deu";
        frame.ShowClockTime(21, 5);
        EXPECT_EQ(frame.ClockText().toStdString(), " 9:05 PM ");   // until the next start
        // The window settings are stored before the file is written, and both happen before
        // ExitInstance, so the second app finds the new language.
        frame.StoreWindowSettings();
        SaveSettingsFile(frame.SettingsPath());
        app.ExitInstance();
    }
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Main", "Language"), "deu");
    // Put back so that the "deu" expected after the second start can have come only from the file.
    LanguageSetting() = "eng";
    COndrixApp app;
    CMainFrameWindow& frame = Start(app);
    EXPECT_EQ(LanguageSetting(), "deu");
    // Set again rather than relying on the file for it, followed by SetupStatusPanes as in the
    // first run.
    WindowSettings().statusBarClock = 1;
    frame.SetupStatusPanes();
    frame.ShowClockTime(21, 5);
    // The same 21 hours and 5 minutes that gave " 9:05 PM " in the first run now appear in the
    // twenty-four-hour form.
    EXPECT_EQ(frame.ClockText().toStdString(), " 21:05 ");
    // $date is today in the German form (a run across midnight may see either day).
    const std::string before = FormatDate(LocalCalendarTime(std::time(nullptr)), LanguageFormOf("deu", ""));
    // The macro is expanded between two readings of the clock, so if midnight falls in between,
    // its result still equals one of them.
    const std::string date = ExpandDocumentMacroText("$date", nullptr);
    const std::string after = FormatDate(LocalCalendarTime(std::time(nullptr)), LanguageFormOf("deu", ""));
    EXPECT_TRUE(date == before || date == after) << date;
    // An ASSERT rather than an EXPECT, because the next two checks index into the string. Two
    // digits, a dot, two digits, a dot and four digits make ten characters, with the dots at
    // places 2 and 5.
    ASSERT_EQ(date.size(), 10u);
    EXPECT_EQ(date[2], '.');
    EXPECT_EQ(date[5], '.');
    app.ExitInstance();
}

// Follows three user cells through one dialog: 63 is applied by leaving the page, reset by Default
// and then cancelled, 17 is changed but never applied, and fixed cell 3 must stay as it was
// throughout.
TEST_F(SmallDialogsTest, ThePalettePageChangesOnlyTheUsersColoursAndAppliesWhenLeft)
{
    CMainFrameWindow& frame = Start(app_);
    const uint32_t fixed = PaletteColor(3);
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        auto* page = static_cast<CPrefPalettesPage*>(ShowPage(dialog, kPrefPalettesPage));
        ASSERT_NE(page, nullptr);
        // The sixteen fixed colours take no click.
        EXPECT_FALSE(page->Cell(3)->isEnabled());
        // Calls the page directly, past the disabled button, so the refusal is tested in the page
        // itself as well. No chooser answer is armed here, because no chooser may open.
        page->ChooseCell(3);
        EXPECT_EQ(page->Working(3), fixed);
        EXPECT_TRUE(page->Cell(16)->isEnabled());
        {
            ChooserAnswer answer(0x102030);
            page->Cell(63)->click();
        }
        EXPECT_EQ(page->Working(63), 0x102030u);
        // Another page: the colour is the palette's at once.
        ShowPage(dialog, kPrefLanguagePage);
        // Changing pages writes the working colours to the palette, although the dialog is still
        // open and has not been confirmed.
        EXPECT_EQ(PaletteColor(63), 0x102030u);
        // Default gives the users' cells their first colours; Cancel the colours of the opening.
        page = static_cast<CPrefPalettesPage*>(ShowPage(dialog, kPrefPalettesPage));
        // Default acts on the page's working colours: cell 63 loses 0x102030 again, while fixed
        // cell 3 keeps its value.
        page->DefaultButton().click();
        EXPECT_EQ(page->Working(63), DefaultPaletteColor(63));
        EXPECT_EQ(page->Working(3), fixed);
        {
            ChooserAnswer answer(0x445566);
            page->Cell(17)->click();
        }
        dialog.reject();
    });
    // Cell 63 had already been applied as 0x102030 by the page change, so Cancel has to restore
    // the colour from the opening and not merely drop the working copy.
    EXPECT_EQ(PaletteColor(63), DefaultPaletteColor(63));
    EXPECT_EQ(PaletteColor(17), DefaultPaletteColor(17));
    EXPECT_EQ(PaletteColor(3), fixed);
}

// A count beyond its range is kept in it; a field that is no number refuses OK and takes the focus;
// "Default" brings the series back; "Format..." edits the format of the results.
TEST_F(SmallDialogsTest, TheCombinationsPageKeepsItsLimitsInRangeAndRefusesNonNumbers)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        auto* page = static_cast<CPrefCombinationsPage*>(ShowPage(dialog, kPrefCombinationsPage));
        ASSERT_NE(page, nullptr);
        // The three entries are set together: two are numbers out of range, which are corrected
        // without a message, and one is no number, which alone makes OK fail.
        page->Field(1846)->setText("12");   // resistor parts
        page->Field(1842)->setText("0");    // inductor elements
        page->Field(1837)->setText("abc");  // capacitor error
        // This first OK must be refused: the dialog stays open, exactly one message box appears,
        // and the focus goes to the field with "abc" so that the user can correct it.
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxes.Texts().size(), 1u) << boxes.AllTexts();
        EXPECT_EQ(page->focusWidget(), page->Field(1837));
        page->Field(1837)->setText("0.5");
        {
            // This dialog opens on top of the Preferences, so its answer is armed inside the outer
            // one. Five digits become the format text "5".
            CModalAnswer<CFormatDlg> format([](CFormatDlg& shown) {
                shown.Group().Digits().setValue(5);
                shown.accept();
            });
            page->Button(kCombinationsFormatButton)->click();
            EXPECT_TRUE(format.Answered());
        }
        // With the error field now a number, the second OK goes through and the dialog closes.
        dialog.accept();
    });
    // The 12 parts are cut to the upper limit of 10, and in the next check the 0 elements are
    // raised to the lower limit of 1.
    EXPECT_EQ(ResistorSeries().maxParts, 10);
    EXPECT_EQ(InductorSeries().maxElements, 1);
    EXPECT_DOUBLE_EQ(CapacitorSeries().maxError, 0.5);
    EXPECT_STREQ(CombinationFormat().text, "5");
    // The second opening shows that the corrected 10, not the typed 12, is what the page reads
    // back. Default then fills in 5 parts, and OK stores that together with the format "3".
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        auto* page = static_cast<CPrefCombinationsPage*>(ShowPage(dialog, kPrefCombinationsPage));
        EXPECT_EQ(page->Field(1846)->text().toStdString(), "10");
        page->Button(kCombinationsDefaultButton)->click();
        EXPECT_EQ(page->Field(1846)->text().toStdString(), "5");
        dialog.accept();
    });
    EXPECT_EQ(ResistorSeries().maxParts, 5);
    EXPECT_STREQ(CombinationFormat().text, "3");
}

// ---- The list dialog ----

TEST_F(SmallDialogsTest, TheListDialogGivesBackTheCallersIndicesOrTheListPlaces)
{
    // Deliberately given out of sorted order, so that a caller's index and a place in the list
    // differ for the last two items.
    const std::vector<std::string> items = {"D(B10)", "V(B2)", "V(B1)"};
    struct Case {
        int templateId;
        int flags;
        std::function<void(CListSelectDlg&)> choose;
        int result;
        std::vector<int> selected;
    } cases[] = {
        // Sorted: V(B1), V(B2), D(B10) -> natural order "D(B10)", "V(B1)", "V(B2)".
        {kBusSelectTemplate, CListSelectDlg::kReturnIndices,
         [](CListSelectDlg& dialog) {
             // Places 1 and 2 of the sorted list are V(B1) and V(B2), which the caller passed at 2
             // and 1. The result keeps the order of the list, hence {2, 1}.
             dialog.List().item(1)->setSelected(true);
             dialog.List().item(2)->setSelected(true);
         },
         QDialog::Accepted, {2, 1}},
        {kBusSelectTemplate, 0,
         [](CListSelectDlg& dialog) {
             // The same choice without kReturnIndices gives the places in the sorted list, {1, 2},
             // which do not index the caller's items.
             dialog.List().item(1)->setSelected(true);
             dialog.List().item(2)->setSelected(true);
         },
         QDialog::Accepted, {1, 2}},
        {kBusSelectTemplate, CListSelectDlg::kReturnIndices,
         [](CListSelectDlg& dialog) {
             ASSERT_NE(dialog.SelectAllButton(), nullptr);
             // All three places in list order, translated to the caller's indices, give {0, 2, 1}.
             dialog.SelectAllButton()->click();
         },
         QDialog::Accepted, {0, 2, 1}},
        {kListSelectTemplate, CListSelectDlg::kReturnIndices, [](CListSelectDlg&) {}, QDialog::Accepted, {1}},
        {kListSelectTemplate, 0, [](CListSelectDlg& dialog) { dialog.reject(); }, QDialog::Rejected, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.templateId) + " " + std::to_string(c.flags));
        CListSelectDlg dialog(c.templateId, nullptr);
        dialog.title = "Bus";
        dialog.items = items;
        dialog.flags = c.flags;
        // The start selection is a place in the sorted list, not a caller's index: place 2 is
        // V(B2), which the caller passed at 1, so accepting without a choice returns {1}.
        dialog.initialSelection = c.templateId == kListSelectTemplate ? 2 : -1;
        CModalAnswer<CListSelectDlg> answer([&c](CListSelectDlg& shown) {
            EXPECT_EQ(shown.windowTitle().toStdString(), "Bus");
            ASSERT_EQ(shown.List().count(), 3);
            EXPECT_EQ(shown.List().item(0)->text().toStdString(), "D(B10)");
            EXPECT_EQ(shown.List().item(2)->text().toStdString(), "V(B2)");
            EXPECT_EQ(shown.SelectAllButton() != nullptr, c.templateId == kBusSelectTemplate);
            c.choose(shown);
            // The cancel case has already closed the dialog in its own step and must not be
            // accepted afterwards; the other cases leave the closing to this line.
            if (shown.isVisible())
                shown.accept();
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(answer.Answered());
        // After Cancel only the result code is compared, not the content of the selection.
        if (c.result == QDialog::Accepted) {
            EXPECT_EQ(dialog.selected, c.selected);
        }
    }
}

// Delete on the waveform page asks which waveforms of the file go, and deletes only those.
TEST_F(SmallDialogsTest, TheWaveformPageDeletesTheWaveformsChosenInTheList)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow* frame = nullptr;
    CG2DView& view = ShowStepTransient(frame);
    const fs::path file = dir_ / "three.usr";
    {
        // Binary mode keeps the written \r\n as it is; in text mode Windows would turn each \n
        // into another \r\n.
        std::ofstream out(file, std::ios::binary);
        for (const char* name : {"A", "B", "C"})
            out << "[Waveform]\r\nName=" << name << "\r\nX=T\r\nPoints=2\r\n0 1\r\n1 2\r\n";
    }
    CG2DPropSheet sheet(view, kSheetFromView, nullptr);
    sheet.show();
    auto* page = sheet.findChild<CG2DWaveformPage*>();
    ASSERT_NE(page, nullptr);
    sheet.SetActivePage(sheet.findChild<QTabWidget*>()->indexOf(page));
    // The page's controls carry their numeric id as object name, which is how the file name field
    // and the Delete button are found.
    page->findChild<QLineEdit*>(QString::number(kSaveFileName))->setText(QString::fromStdString(file.string()));
    // Armed before the Delete click, which opens the list. The first and third entries, A and C,
    // are chosen, so B in the middle must survive.
    CModalAnswer<CListSelectDlg> answer([](CListSelectDlg& list) {
        EXPECT_EQ(list.windowTitle().toStdString(), "Delete Waveform");
        ASSERT_EQ(list.List().count(), 3);
        list.List().item(0)->setSelected(true);
        list.List().item(2)->setSelected(true);
        list.accept();
    });
    page->findChild<QPushButton*>(QString::number(kSaveDelete))->click();
    EXPECT_TRUE(answer.Answered());
    std::vector<std::string> names;
    std::string reason;
    // The names are read back from the file itself, so the check covers what was written and not
    // just what the page shows. A result of 0 means success; otherwise the reason is printed.
    ASSERT_EQ(ReadSavedWaveformNames(file.string(), &names, &reason), 0) << reason;
    EXPECT_EQ(names, std::vector<std::string>{"B"});
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    sheet.reject();
}

// ---- The text dialog ----

TEST_F(SmallDialogsTest, TheTextDialogsReturnTheirTextsAndThePinKind)
{
    // Each case gives the template, flags and option going in, the steps in the open dialog, and
    // what the caller finds in the box afterwards. Every case starts with the text "P", so a "P"
    // in the result means that nothing was taken over.
    struct Case {
        const char* name;
        int templateId;
        int flags;
        int option;
        std::function<void(CInputBoxDlg&)> answer;
        int result;
        // The dialog may change the template of the box: this is how the caller learns that two
        // names were entered.
        int templateAfter;
        int optionAfter;
        const char* text;
        const char* second;
    } cases[] = {
        {"path gives two names", kInputPinPath, CInputBox::kSecondEdit, 'e',
         [](CInputBoxDlg& d) {
             EXPECT_TRUE(d.Radio(kInputRadio2)->isChecked());   // 'e': Enable
             EXPECT_FALSE(d.SecondEdit().isVisible());
             EXPECT_EQ(d.DeleteButton(), nullptr);
             // Choosing Path shows the second field and its labels. On OK the option stays 'e' and
             // the template becomes kInputPinTwoNames, so a caller has to look at the template
             // before it trusts the option.
             d.Radio(kInputRadio1)->click();                     // Path
             EXPECT_TRUE(d.SecondEdit().isVisible());
             EXPECT_EQ(d.Label(kInputLabelIn)->text().toStdString(), "Input");
             EXPECT_EQ(d.Label(kInputLabelOut)->text().toStdString(), "Output");
             d.FirstEdit().setText("IN1");
             d.SecondEdit().setText("OUT1");
             d.accept();
         },
         QDialog::Accepted, kInputPinTwoNames, 'e', "IN1", "OUT1"},
        {"path then reference", kInputPinPath, CInputBox::kSecondEdit, 'e',
         [](CInputBoxDlg& d) {
             d.Radio(kInputRadio1)->click();
             // Going from Path to Reference hides the second field again, and the result is back
             // to one name: the template stays kInputPinPath, the option becomes 'r' and the
             // second text is empty.
             d.Radio(kInputRadio3)->click();                     // Reference
             EXPECT_FALSE(d.SecondEdit().isVisible());
             d.FirstEdit().setText("R1");
             d.accept();
         },
         QDialog::Accepted, kInputPinPath, 'r', "R1", ""},
        {"output", kInputPinInOut, 0, 'o',
         [](CInputBoxDlg& d) {
             EXPECT_TRUE(d.Radio(kInputRadio2)->isChecked());
             // The option 'o' had checked the second button; clicking the first makes the box
             // return 'i'.
             d.Radio(kInputRadio1)->click();
             d.accept();
         },
         QDialog::Accepted, kInputPinInOut, 'i', "P", ""},
        {"enable or reference", kInputPinEnableRef, 0, 'x',
         [](CInputBoxDlg& d) {
             // An option that matches neither button falls to Reference, and OK then returns the
             // 'r' of the checked button instead of the 'x' that came in.
             EXPECT_TRUE(d.Radio(kInputRadio2)->isChecked());    // not 'e': Reference
             d.accept();
         },
         QDialog::Accepted, kInputPinEnableRef, 'r', "P", ""},
        {"delete", kInputPinName, 0, 0,
         [](CInputBoxDlg& d) {
             ASSERT_NE(d.DeleteButton(), nullptr);
             // Delete closes the dialog with a result code of its own, apart from accepted and
             // rejected, and leaves the text as it was.
             d.DeleteButton()->click();
         },
         kInputDelete, kInputPinName, 0, "P", ""},
        {"cancel", kInputRenamePage, 0, 0,
         [](CInputBoxDlg& d) {
             // The box does carry the title "Page Name", but without kSetTitle the template's own
             // title is shown.
             EXPECT_EQ(d.windowTitle().toStdString(), "Rename Page");
             d.FirstEdit().setText("changed");
             d.reject();
         },
         QDialog::Rejected, kInputRenamePage, 0, "P", ""},
        {"read-only", kInputRenamePage, CInputBox::kReadOnly | CInputBox::kSetTitle, 0,
         [](CInputBoxDlg& d) {
             EXPECT_EQ(d.windowTitle().toStdString(), "Page Name");
             EXPECT_TRUE(d.FirstEdit().isReadOnly());
             // Read-only stops a user's typing but not setText, so the field really does change
             // here. The result must still be "P", because a read-only dialog does not hand its
             // text back.
             d.FirstEdit().setText("changed");
             d.accept();
         },
         QDialog::Accepted, kInputRenamePage, 0, "P", ""},
        {"limited", kInputCopyModel, CInputBox::kSecondEdit | CInputBox::kFocusFirstEdit, 0,
         [](CInputBoxDlg& d) {
             EXPECT_EQ(d.windowTitle().toStdString(), "Copy Model");
             EXPECT_TRUE(d.SecondEdit().isVisible());
             // The field starts with "P", which would use up one of the characters allowed, so it
             // is emptied before the typing.
             d.FirstEdit().setText("");
             QTest::keyClicks(&d.FirstEdit(), "ABCDEFG");   // at most 4 - 1 characters
             d.SecondEdit().setText("my.lib");
             d.accept();
         },
         QDialog::Accepted, kInputCopyModel, 0, "ABC", "my.lib"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInputBox box;
        box.templateId = c.templateId;
        box.flags = c.flags;
        box.option = c.option;
        box.text = "P";
        box.title = "Page Name";
        // Only this case sets a limit. It counts one place more than can be typed, so 4 leaves
        // room for three characters and "ABCDEFG" ends as "ABC".
        if (c.templateId == kInputCopyModel)
            box.maxLength = 4;
        CModalAnswer<CInputBoxDlg> answer(c.answer);
        EXPECT_EQ(box.DoModal(), c.result);
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(box.templateId, c.templateAfter);
        EXPECT_EQ(box.option, c.optionAfter);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.secondText, c.second);
    }
}

// The Paths dialog asks for the name of a new preferred path with the text dialog.
TEST_F(SmallDialogsTest, ThePathsDialogAsksForANameWithTheTextDialog)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow& frame = Start(app_);
    CPathsDialog paths(nullptr, &frame);
    paths.show();
    // The name dialog opens with the suggestion "Name", which the answer replaces before
    // accepting.
    CModalAnswer<CInputBoxDlg> answer([](CInputBoxDlg& name) {
        EXPECT_EQ(name.windowTitle().toStdString(), "Name");
        EXPECT_EQ(name.FirstEdit().text().toStdString(), "Name");
        name.FirstEdit().setText("Mine");
        name.accept();
    });
    // The first "Add..." is the preferred paths' (the second the user paths').
    QPushButton* add = nullptr;
    // Both buttons have the same text, so the choice rests on the order in which findChildren
    // returns them, and only the first match is kept.
    for (QPushButton* button : paths.findChildren<QPushButton*>())
        if (!add && button->text() == "Add...")
            add = button;
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_TRUE(answer.Answered());
    auto* list = paths.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->findItems("Mine", Qt::MatchExactly).isEmpty());
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
    paths.reject();
}

// ---- The X/Y Format dialog ----

TEST_F(SmallDialogsTest, TheXYFormatDialogEditsBothFormatsAndTellsWhetherEitherChanged)
{
    // A case lists the format texts expected afterwards; each run starts from "3" for X and "3E"
    // for Y.
    struct Case {
        const char* name;
        std::function<void(CFormatXYDlg&)> answer;
        bool changed;
        const char* x;
        const char* y;
    } cases[] = {
        {"Y digits",
         [](CFormatXYDlg& d) {
             // Both groups sit in one dialog, so the button ids of the Y group are shifted by a
             // fixed offset from those of the X group.
             EXPECT_TRUE(d.GroupY().StyleButton(kFormatScientificButton + kFormatGroupYOffset)->isChecked());
             EXPECT_EQ(d.findChild<QLabel*>("sample1218")->text().toStdString(), "1.235E+005");
             // The sample follows at once: with 3 digits it reads 1.235E+005, with 5 digits
             // 1.23456E+005. On OK the format text becomes "5E", the digits followed by the letter
             // of the style.
             d.GroupY().Digits().setValue(5);
             EXPECT_EQ(d.findChild<QLabel*>("sample1218")->text().toStdString(), "1.23456E+005");
             d.accept();
         },
         true, "3", "5E"},
        {"X style",
         [](CFormatXYDlg& d) {
             // Switching X to Decimal adds an "F" to its "3", while Y keeps "3E": one changed
             // format is enough for Changed() to be true.
             d.Group().StyleButton(kFormatScientificButton + 2)->click();   // Decimal
             d.accept();
         },
         true, "3F", "3E"},
        {"nothing", [](CFormatXYDlg& d) { d.accept(); }, false, "3", "3E"},
        {"cancel",
         [](CFormatXYDlg& d) {
             // The digits change in the dialog only; after Cancel the caller's formats and
             // Changed() must be as if nothing had been touched.
             d.GroupY().Digits().setValue(9);
             d.reject();
         },
         false, "3", "3E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNumFormat x;
        CNumFormat y;
        x.Set("3");
        y.Set("3E");
        // The dialog gets pointers to the two formats and writes to them on OK, so both must
        // outlive it; fresh ones are made for each case.
        CFormatXYDlg dialog(nullptr, &x, &y);
        EXPECT_EQ(dialog.TemplateId(), kFormatXYDialog);
        CModalAnswer<CFormatXYDlg> answer(c.answer);
        dialog.DoModal();
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(dialog.Changed(), c.changed);
        EXPECT_STREQ(x.text, c.x);
        EXPECT_STREQ(y.text, c.y);
    }
}

// ---- The Analysis Limits window's help and the text page's colours ----

TEST_F(SmallDialogsTest, F1InTheAnalysisLimitsWindowOpensItsPage)
{
    CMainFrameWindow& frame = Open({Fixture("rc_step.cir")});
    frame.CommandAction(kCmdTransient)->trigger();
    CAnalysisLimitsDlg* limits = frame.LimitsWindow();
    ASSERT_NE(limits, nullptr);
    limits->activateWindow();
    // The key press is meant for the active window, and activation may take effect only after some
    // events, so the test waits for it and stops here if it does not come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(limits));
    QTest::keyClick(limits, Qt::Key_F1);
    ASSERT_NE(frame.HelpWindow(), nullptr);
    EXPECT_EQ(frame.HelpWindow()->Browser().source().toString().toStdString(), "qrc:/help/limits_window.html");
}

// The background button asks with the colour popup in its background form ("No Color" among its
// buttons); the font colour's arrow in the font form, without it.
TEST_F(SmallDialogsTest, TheTextPagesColourButtonsOpenTheColourPopup)
{
    CBoxAnswerer boxes(kIdOk, true);
    CMainFrameWindow* frame = nullptr;
    CG2DView& view = ShowStepTransient(frame);
    // Text mode has to be set before the click at the end, as it is what makes a click in the plot
    // open the text sheet.
    ASSERT_TRUE(view.SetMode(kAnalysisModeText));
    const WinRect area = view.Document().PlotArray()->front().plotArea[0];
    // The middle of the first plot's area, so the click falls inside the plot whatever the size of
    // the window.
    const QPoint at((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    // Nothing in this answer runs until the click at the end opens the sheet. The popups open
    // while the sheet is still up, so their answers are armed inside this one, each in its own
    // block so that it is gone before the next.
    CSheetAnswer sheet([](CAnalysisTextSheet& text) {
        Control<QPlainTextEdit>(text, kTextBox)->setPlainText("note");
        {
            CModalAnswer<CColorPopup> popup([](CColorPopup& shown) {
                ASSERT_NE(shown.Grid().Cell(kColorCellNoColor), nullptr);
                // Visibility is asked relative to the popup, so the result depends on the cell and
                // not on whether the windows above it are shown.
                EXPECT_TRUE(shown.Grid().Cell(kColorCellNoColor)->isVisibleTo(&shown));
                QTest::mouseClick(shown.Grid().Cell(11), Qt::LeftButton);   // yellow
            });
            Control<QToolButton>(text, kTextBackColor)->click();
            EXPECT_TRUE(popup.Answered());
        }
        // Red is in the low byte, so yellow, which is red and green, reads 0x00FFFF, and the red
        // chosen for the font further down reads 0x0000FF.
        EXPECT_EQ(text.settings.backgroundColor, 0x00FFFFu);
        {
            CModalAnswer<CColorPopup> popup([](CColorPopup& shown) {
                const CColorCell* none = shown.Grid().Cell(kColorCellNoColor);
                // The font form may leave the cell out or merely hide it; either way the user must
                // not see it.
                EXPECT_TRUE(none == nullptr || !none->isVisibleTo(&shown));
                QTest::mouseClick(shown.Grid().Cell(9), Qt::LeftButton);    // red
            });
            QToolButton* font = Control<QToolButton>(text, kTextFontColor);
            // The click is placed 3 pixels from the right edge to hit the arrow of the button,
            // since a plain click() would not say which part was pressed.
            QTest::mouseClick(font, Qt::LeftButton, Qt::NoModifier, QPoint(font->width() - 3, font->height() / 2));
            EXPECT_TRUE(popup.Answered());
        }
        EXPECT_EQ(text.settings.font.color, 0x0000FFu);
        ClickOk(text);
    });
    // Opens the sheet and runs the whole answer above, so it has to come after the answer is
    // armed; the check that follows proves that the sheet appeared.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(sheet.Answered());
}

} // namespace small_dialogs_test
