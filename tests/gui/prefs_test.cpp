// The Preferences dialog on Qt's offscreen platform: its pages read and write their settings
// sections (a change confirmed with OK is in ondx.dat and shows again after a restart; Cancel
// changes nothing), the apply protocol of the option pages (Cancel after Apply, Default, All On and
// All Off, a number left as it was) and the page the dialog reopens on.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "prefs_helpers.h"
#include "app/option_items.h"
#include "app/rainbow_colors.h"
#include "gui/bitmap_button.h"
#include "gui/format_dialog.h"
#include "gui/colour_grid.h"
#include "gui/prefs_dialog.h"
#include "gui/prefs_pages.h"
#include "support/num_format.h"
#include "support/recent_list.h"
#include "support/user_identity.h"
#include "../app/shell_command.h"
#include "../common/temp_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace prefs_test {

namespace fs = std::filesystem;

using prefs_helpers::ReadText;
using prefs_helpers::SectionValue;
using prefs_helpers::ShowPage;

// Shows the page with this template id and returns it as an option page. qobject_cast yields null
// when the page shown is of another class, so callers that use the result without an assertion
// must pass the id of a page built from option items.
CPrefOptionsPage* ShowOptionPage(CPreferenceDlg& dialog, int templateId)
{
    return qobject_cast<CPrefOptionsPage*>(ShowPage(dialog, templateId));
}

// The counterpart for pages whose controls are addressed by numeric id. The save and slider tests
// cast the result further down to their own page class with static_cast, which checks nothing at
// run time, so the id and the class named there must belong together.
CPrefControlsPage* ShowControlsPage(CPreferenceDlg& dialog, int templateId)
{
    return qobject_cast<CPrefControlsPage*>(ShowPage(dialog, templateId));
}

// Tests with one session use the fixture's app_; tests that need a restart build local COndrixApp
// objects and pass them to Start(app), so that two sessions in a row share one settings file.
class PrefsTest : public CFrameFixture {
protected:
    PrefsTest() : CFrameFixture("prefs_") {}
    // Start hands this path to InitInstance, and the tests read the same file back to see what a
    // session wrote.
    fs::path Settings() const { return dir_ / "ondx.dat"; }
    // Starts app on the test's settings file and lets the events queued by the startup run before
    // the test touches the frame. The frame is reached through app, so use the reference only
    // while that app is running.
    CMainFrameWindow& Start(COndrixApp& app)
    {
        app.InitInstance({}, -1, Settings().string());
        QApplication::processEvents();
        return *app.Frame();
    }
    CMainFrameWindow& Start() { return Start(app_); }
    // Runs Options > Preferences... and hands the dialog to answer, which closes it.
    void RunPreferences(CMainFrameWindow& frame, std::function<void(CPreferenceDlg&)> answer)
    {
        // The answerer has to exist before the command runs: the dialog is modal, so OnCommand
        // does not return until answer has closed it.
        CModalAnswer<CPreferenceDlg> modal(std::move(answer));
        ASSERT_TRUE(frame.OnCommand(kCmdPreferences));
        // Without this check a dialog that never appeared would let the test pass, since the
        // expectations inside answer would not have run.
        EXPECT_TRUE(modal.Answered());
    }
};

// One control of a page: an option item (by its key) or a control of a window-setting page (by its
// id); an edit gets the text, a button is clicked. The value of the section's key after OK, and after
// Cancel (the default).
struct PageCase {
    int page;
    // A row with a text needs an item key, because the edit is looked up by that key and not by
    // the control id.
    const char* item;      // an option item's key; null: the control id
    int control;
    const char* text;      // for an edit; null: the check box or radio button is clicked
    const char* section;
    const char* key;
    // The text expected in the file after OK. It can differ in form from what the page shows: a
    // check box is clicked, but the file holds "Yes" or "No".
    const char* written;
    // Also the text expected in an edit when the dialog is opened again after Cancel, so for edits
    // it must match both the file and the page.
    const char* untouched;
};

// Finds the button of a row that is clicked. The item key decides which page class is assumed, and
// static_cast does not verify it: a row with a key must name an option page, a row without one a
// page with control ids.
QAbstractButton* ButtonOf(CPropertyPage2& page, const PageCase& c)
{
    if (c.item)
        return static_cast<CPrefOptionsPage&>(page).Check(c.item);
    return static_cast<CPrefControlsPage&>(page).Control(c.control);
}

TEST_F(PrefsTest, PagesReadAndWriteTheirSettingsSections)
{
    // Reading a row: "Sound" is on by default, so the click turns it off and OK writes "No", while
    // Cancel leaves "Yes". The NodeRecalc value 3000000000 is above 2147483647, the largest signed
    // 32-bit number, and must still come back digit for digit. "10%" must come back as typed, not
    // turned into a fraction. A radio button row has to name a button that is not the default,
    // since clicking a chosen one changes nothing.
    const PageCase cases[] = {
        {kPrefGeneralPage, "Sound", 0, nullptr, "Preferences", "Sound", "No", "Yes"},
        {kPrefGeneralPage, "Warning Time", 0, "7.5", "Preferences", "Warning Time", "7.5", "3"},
        {kPrefGeneralPage, "Auto Load Last Files Size", 0, "4", "Preferences", "Auto Load Last Files Size", "4", "10"},
        {kPrefAnalysisPage, "Derivative Threshold", 0, "2500", "Preferences", "Derivative Threshold", "2500", "10000"},
        {kPrefAnalysisPage, "Smoothing_Fraction", 0, "10%", "Preferences", "Smoothing_Fraction", "10%", ".1"},
        {kPrefCircuitPage, "CIR Node Snap", 0, nullptr, "Preferences", "CIR Node Snap", "No", "Yes"},
        {kPrefCircuitPage, "NodeRecalc", 0, "3000000000", "Preferences", "NodeRecalc", "3000000000", "1000000"},
        {kPrefWarningPage, "Revert Warning", 0, nullptr, "Preferences", "Revert Warning", "No", "Yes"},
        {kPrefWarningPage, "Quit Warning", 0, nullptr, "Preferences", "Quit Warning", "No", "Yes"},
        {kPrefTipsPage, "DYK_Calculator", 0, nullptr, "Preferences", "DYK_Calculator", "No", "Yes"},
        {kPrefStatusBarPage, nullptr, 18473, nullptr, "Preferences", "Status Bar Show Time", "Yes", "No"},
        {kPrefStatusBarPage, nullptr, 18472, nullptr, "Preferences", "Status Bar Track", "No", "Yes"},
        {kPrefStatusBarPage, nullptr, 18174, nullptr, "Preferences", "Status Bar", "No", "Yes"},
        {kPrefWindowTabPage, nullptr, kTabsTop, nullptr, "Tabs", "Pos", "Top", "Bottom"},
        {kPrefWindowTabPage, nullptr, kTabsStyleButtons, nullptr, "Tabs", "Style", "Buttons", "Tabs"},
        {kPrefWindowTabPage, nullptr, 1740, nullptr, "Tabs", "Show Full Paths", "Yes", "No"},
        {kPrefErrorWindowPage, nullptr, 1742, nullptr, "ErrorBar", "Show", "No", "Yes"},
        {kPrefErrorWindowPage, nullptr, 1743, nullptr, "ErrorBar", "ClearOnRun", "No", "Yes"},
        {kPrefErrorWindowPage, nullptr, 1745, nullptr, "ErrorBar", "ShowHelp", "Yes", "No"},
        {kPrefSavePage, nullptr, 15901, nullptr, "Preferences", "AutoSave", "Yes", "No"},
        {kPrefSavePage, nullptr, 15903, nullptr, "Preferences", "AutoSaveEvery", "Yes", "No"},
    };
    for (const PageCase& c : cases) {
        for (const bool confirm : {true, false}) {
            SCOPED_TRACE(std::string(c.key) + (confirm ? " OK" : " Cancel"));
            // Both runs of a row must start from the defaults; a file left by the run before would
            // change what the click does and what Cancel is expected to keep. Removing a file that
            // does not exist is no error.
            fs::remove(Settings());
            // Declared outside the block because the second session compares with it after the
            // first app is gone.
            bool checkedBefore = false;
            {
                // Records the message boxes that appear, so that the check below can show there
                // were none. The block ends this app and its answerer before the second pair is
                // created.
                CBoxAnswerer boxes(kIdYes, true);
                COndrixApp app;
                CMainFrameWindow& frame = Start(app);
                RunPreferences(frame, [&](CPreferenceDlg& dialog) {
                    CPropertyPage2* page = ShowPage(dialog, c.page);
                    ASSERT_NE(page, nullptr);
                    if (c.text) {
                        QLineEdit* edit = static_cast<CPrefOptionsPage*>(page)->Edit(c.item);
                        ASSERT_NE(edit, nullptr);
                        edit->setText(c.text);
                    } else {
                        QAbstractButton* button = ButtonOf(*page, c);
                        ASSERT_NE(button, nullptr);
                        // Has to be read before the click, which flips it.
                        checkedBefore = button->isChecked();
                        button->click();
                    }
                    // Both calls end the modal loop, so RunPreferences returns and the file can be
                    // examined.
                    confirm ? dialog.accept() : dialog.reject();
                });
                // Written when the dialog closed, whichever way.
                EXPECT_EQ(SectionValue(ReadText(Settings()), c.section, c.key), confirm ? c.written : c.untouched);
                // Changing a setting must not raise a question or an error; if a box did appear,
                // its text is printed with the failure.
                EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
                app.ExitInstance();
            }
            // A restart reads the value back and the page shows it.
            CBoxAnswerer boxes(kIdYes, true);
            COndrixApp app;
            CMainFrameWindow& frame = Start(app);
            RunPreferences(frame, [&](CPreferenceDlg& dialog) {
                CPropertyPage2* page = ShowPage(dialog, c.page);
                ASSERT_NE(page, nullptr);
                if (c.text) {
                    EXPECT_EQ(static_cast<CPrefOptionsPage*>(page)->Edit(c.item)->text().toStdString(),
                              confirm ? c.text : c.untouched);
                } else {
                    // After OK the state must be the opposite of checkedBefore, after Cancel the
                    // same. For a box that was on: OK gives true != true, so off is expected;
                    // Cancel gives false != true, so on is expected.
                    EXPECT_EQ(ButtonOf(*page, c)->isChecked(), confirm != checkedBefore);
                }
                dialog.reject();
            });
            app.ExitInstance();
        }
    }
}

TEST_F(PrefsTest, TheWindowSettingsShowAtOnce)
{
    CMainFrameWindow& frame = Start();
    // The clicks below toggle, so the expected results hold only from this starting state: clock
    // off, error window shown.
    ASSERT_FALSE(frame.ClockRunning());
    ASSERT_TRUE(frame.IsErrorBarVisible());
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefControlsPage* status = ShowControlsPage(dialog, kPrefStatusBarPage);
        status->Control(18473)->click();   // Time
        CPrefControlsPage* errors = ShowControlsPage(dialog, kPrefErrorWindowPage);
        errors->Control(1742)->click();    // Show
        CPrefControlsPage* tabs = ShowControlsPage(dialog, kPrefWindowTabPage);
        tabs->Control(kTabsTop)->click();
        // The tab positions form a radio group: choosing the top must release the bottom, which is
        // the default.
        EXPECT_FALSE(tabs->IsChecked(kTabsBottom));
        // The frame is examined while the dialog is still open, which shows that Apply alone puts
        // the settings into effect and OK is not needed for it.
        dialog.ApplyButton()->click();
        EXPECT_TRUE(frame.ClockRunning());
        EXPECT_FALSE(frame.IsErrorBarVisible());
        // The position is kept as the id of its button.
        EXPECT_EQ(WindowSettings().tabs.position, kTabsTop);
        // "Default" turns the clock off again.
        ShowControlsPage(dialog, kPrefStatusBarPage)->findChild<QAbstractButton*>("control1348")->click();
        // The page pointer fetched at the start is still used here, after other pages were shown:
        // switching pages does not destroy the earlier ones.
        EXPECT_FALSE(status->IsChecked(18473));
        dialog.accept();
    });
    EXPECT_FALSE(frame.ClockRunning());
    // The error window stays hidden, so "Default" on the status bar page reset that page's
    // settings and not those of the other pages.
    EXPECT_FALSE(frame.IsErrorBarVisible());
    // Cancel after Apply brings the opening's state back.
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        // The box is off after the first dialog, so this click shows the error window again until
        // the Cancel below.
        ShowControlsPage(dialog, kPrefErrorWindowPage)->Control(1742)->click();
        dialog.ApplyButton()->click();
        EXPECT_TRUE(frame.IsErrorBarVisible());
        dialog.reject();
    });
    EXPECT_FALSE(frame.IsErrorBarVisible());
    // Cancel goes back to the state at this second opening, not to the defaults: the tab position
    // confirmed in the first dialog survives.
    EXPECT_EQ(WindowSettings().tabs.position, kTabsTop);
}

TEST_F(PrefsTest, TheAutoSaveValuesAreTakenAsTheyChange)
{
    CMainFrameWindow& frame = Start();
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        auto* page = static_cast<CPrefSavePage*>(ShowControlsPage(dialog, kPrefSavePage));
        // The interval can be edited only while the box that uses it is checked, and it is off by
        // default.
        EXPECT_FALSE(page->Minutes().isEnabled());
        page->Control(15903)->click();
        EXPECT_TRUE(page->Minutes().isEnabled());
        // The setting has changed already, with neither Apply nor OK pressed.
        EXPECT_EQ(WindowSettings().autoSaveEvery, 1);
        page->Minutes().clear();
        // Key events take the path of real typing, one character at a time. The field is cleared
        // first so that the digits do not join the old number.
        QTest::keyClicks(&page->Minutes(), "25");
        EXPECT_EQ(WindowSettings().autoSaveMinutes, 25);
        // A text that is no whole number keeps the interval.
        QTest::keyClicks(&page->Minutes(), "x");
        EXPECT_EQ(WindowSettings().autoSaveMinutes, 25);
        // The page has put its values straight into the settings, so there is nothing left for
        // Apply to do.
        EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
        dialog.accept();
    });
    EXPECT_EQ(WindowSettings().autoSaveMinutes, 25);
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        auto* page = static_cast<CPrefSavePage*>(ShowControlsPage(dialog, kPrefSavePage));
        // The field is filled from the stored number, so the stray letter typed in the first
        // dialog does not come back.
        EXPECT_EQ(page->Minutes().text(), "25");
        // The box was left checked by the first dialog, so this click unchecks it.
        page->Control(15903)->click();
        dialog.reject();
    });
    // Although this page writes its values as they change, Cancel must still undo them: the box is
    // back at 1, its state when the dialog opened.
    EXPECT_EQ(WindowSettings().autoSaveEvery, 1);
}

TEST_F(PrefsTest, TheRainbowPageEditsTheRainbowColours)
{
    CMainFrameWindow& frame = Start();
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        auto* page = static_cast<CPrefRainbowPage*>(ShowPage(dialog, kPrefRainbowPage));
        ASSERT_NE(page, nullptr);
        // The built-in list has 64 colours; the sizes checked further down count from it.
        EXPECT_EQ(page->List().count(), 64);
        EXPECT_EQ(page->List().item(0)->text(), "ff");   // the colour in hexadecimal
        // The second row recoloured through the colour dialog: a swatch of its grid (cell 20).
        page->List().setCurrentRow(1);
        const uint32_t before = page->Working()[1];
        // Filled in by the lambda below, which captures it by reference and runs while the click
        // on the page's button is still being handled.
        uint32_t chosen = 0;
        CModalAnswer<CColorDlg> color([&chosen](CColorDlg& chooser) {
            chosen = chooser.Grid().Cell(20)->ShownColor();
            QTest::mouseClick(chooser.Grid().Cell(20), Qt::LeftButton);
            // The click on a swatch may already have closed the colour dialog, so it is accepted
            // only if it is still open.
            if (chooser.isVisible())
                chooser.accept();
        });
        page->Button(19865)->click();
        EXPECT_TRUE(color.Answered());
        // If the swatch had the row's old colour, the next check would pass even when the page
        // ignored the choice.
        ASSERT_NE(chosen, before);
        const uint32_t kChosen = chosen;
        EXPECT_EQ(page->Working()[1], kChosen);
        // "^" and "V" are pictures of arrows.
        for (const auto& [id, bitmap] : {std::pair{2301, 622}, std::pair{2302, 623}}) {
            const auto* arrow = qobject_cast<const CBmpButton*>(page->Button(id));
            ASSERT_NE(arrow, nullptr) << id;
            EXPECT_EQ(arrow->BitmapId(), bitmap);
            EXPECT_TRUE(arrow->text().isEmpty());
        }
        // "+" puts the current colour after the selection; "^" moves it up.
        page->Button(2303)->click();
        // With row 1 selected the new row goes in at 2 and becomes the selection.
        EXPECT_EQ(page->List().currentRow(), 2);
        page->Button(2301)->click();
        EXPECT_EQ(page->List().currentRow(), 1);
        // 64 rows and one added. Asserted because the lines below index into the list. The new row
        // carries the colour just chosen, so rows 1 and 2 are equal whichever of them moved, and
        // the former row 2, 0xFF0000, is now row 3.
        ASSERT_EQ(page->Working().size(), 65u);
        EXPECT_EQ(page->Working()[0], 0x0000FFu);
        EXPECT_EQ(page->Working()[1], kChosen);
        EXPECT_EQ(page->Working()[2], kChosen);
        EXPECT_EQ(page->Working()[3], 0xFF0000u);
        // Until here the edits were in the page's working list; Apply copies them to the list the
        // program draws from.
        dialog.ApplyButton()->click();
        EXPECT_EQ(RainbowColors().size(), 65u);
        EXPECT_EQ(GetRainbowColor(1), kChosen);
        // Emptied: "-" and the move buttons go dead; "+" adds the current colour as the only row.
        while (page->List().count())
            page->Button(2304)->click();
        EXPECT_FALSE(page->Button(2304)->isEnabled());
        // Taken after the list is empty: the current colour does not depend on a selected row, so
        // "+" still has something to add.
        const uint32_t current = page->CurrentColor();
        page->Button(2303)->click();
        EXPECT_EQ(page->Working(), std::vector<uint32_t>{current});
        EXPECT_TRUE(page->Button(2304)->isEnabled());
        // Cancel after Apply: the list of the page's first showing.
        dialog.reject();
    });
    // The 65 colours that Apply had put in place are gone too, not just the edits made after it.
    EXPECT_EQ(RainbowColors(), DefaultRainbowColors());
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        auto* page = static_cast<CPrefRainbowPage*>(ShowPage(dialog, kPrefRainbowPage));
        page->List().setCurrentRow(0);
        page->Button(2304)->click();
        dialog.accept();
    });
    // One of the 64 colours was deleted, and OK stored the result without a press of Apply.
    EXPECT_EQ(RainbowColors().size(), 63u);
    EXPECT_EQ(GetRainbowColor(0), 0x008000u);
    const std::string text = ReadText(Settings());
    // In memory red is the low byte, in the file it comes first. The second colour, 0xFF0000 in
    // memory, is therefore written as #0000FF; 0x008000 is green alone and reads the same both
    // ways. The lines end in CR LF.
    EXPECT_NE(text.find("[Rainbow]\r\nColor=#008000\r\nColor=#0000FF\r\n"), std::string::npos);
}

// The Format dialog: the sample follows the controls, OK stores what they give and tells whether
// the text changed, Cancel leaves the format, the digits stop at 16 and take no letters.
TEST_F(PrefsTest, TheFormatDialogStoresWhatItsControlsGive)
{
    struct Case {
        const char* start;
        int button;          // 0: left as shown
        const char* typed;   // the digits typed over the shown ones; null: left
        bool confirm;
        const char* sample;  // shown before OK
        const char* text;    // the format afterwards
        bool changed;
    };
    // A format text is the digit count followed by a letter for the style: E scientific, F
    // decimal, G default, and no letter for engineering. Starting from "3", a click on Decimal
    // gives "3F". The digits count places after the point, except for G, where they count
    // significant digits: 3 gives 1.23E+005, against 1.235E+005 for E.
    const Case cases[] = {
        {"3", kFormatScientificButton, nullptr, true, "1.235E+005", "3E", true},
        {"3E", kFormatEngineeringButton, nullptr, true, "123.456K", "3", true},
        {"3", kFormatDecimalButton, nullptr, true, "123,456.123", "3F", true},
        {"3", kFormatDefaultButton, nullptr, true, "1.23E+005", "3G", true},
        {"3", kFormatScientificButton, "5", true, "1.23456E+005", "5E", true},
        {"6G", 0, "25", true, nullptr, "16G", true},         // shown and stored as 16
        {"3E", 0, nullptr, true, "1.235E+005", "3E", false},  // the same text back
        {"3e", 0, nullptr, true, nullptr, "3E", true},        // comes back upper case
        {"3", kFormatScientificButton, "7", false, nullptr, "3", false},   // Cancel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + std::to_string(c.button) + (c.typed ? c.typed : ""));
        CNumFormat format;
        format.Set(c.start);
        // A copy, taken after Set, so that the comparison below is with the text the format really
        // holds before the dialog opens.
        const std::string before = format.text;
        // The dialog works on the caller's format through the pointer, so format is declared first
        // and outlives it.
        CFormatDlg dialog(nullptr, &format);
        dialog.show();
        CFormatGroup& group = dialog.Group();
        if (c.button)
            group.StyleButton(c.button)->click();
        if (c.typed) {
            // Typing replaces selected text; without this the digits would be added to those
            // already shown.
            group.Digits().selectAll();
            QTest::keyClicks(&group.Digits(), c.typed);
        }
        if (c.sample) {
            EXPECT_EQ(group.Sample().text().toStdString(), c.sample);
        }
        // The sample already follows the controls here, yet the caller's format must not change
        // before the dialog is confirmed.
        EXPECT_EQ(std::string(format.text), before);   // untouched until OK
        c.confirm ? dialog.accept() : dialog.reject();
        EXPECT_EQ(std::string(format.text), c.text);
        // Changed compares the texts, not whether a control was touched: "3E" confirmed as it was
        // gives false, "3e" stored as "3E" gives true.
        EXPECT_EQ(dialog.Changed(), c.changed);
        if (c.typed && c.confirm) {
            // The edit must show the digits that were stored. For "25" typed the text is "16G",
            // whose first two characters are "16", so 16 is expected; for "5" typed the text is
            // "5E" and the typed digit itself is expected.
            EXPECT_EQ(group.Digits().text().toStdString(), std::string(c.text).substr(0, 2) == "16" ? "16" : c.typed);
        }
    }
    // Letters are no digits: the edit refuses them.
    CNumFormat format;
    format.Set("4");
    CFormatDlg dialog(nullptr, &format);
    dialog.show();
    dialog.Group().Digits().selectAll();
    QTest::keyClicks(&dialog.Group().Digits(), "x");
    EXPECT_EQ(dialog.Group().Digits().text(), "4");
    dialog.Group().Digits().stepBy(20);
    // 4 + 20 would be 24, so the step stops at the upper limit.
    EXPECT_EQ(dialog.Group().Digits().value(), 16);
    dialog.Group().Digits().stepBy(-40);
    // 16 - 40 would be -24, so the step stops at zero.
    EXPECT_EQ(dialog.Group().Digits().value(), 0);
}

TEST_F(PrefsTest, TheSliderPageKeepsTheSliderDefaults)
{
    {
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        // The default position, kept as the id of its radio button like the tab position.
        EXPECT_EQ(WindowSettings().sliders.position, 1882);
        RunPreferences(frame, [&](CPreferenceDlg& dialog) {
            auto* page = static_cast<CPrefSliderPage*>(ShowControlsPage(dialog, kPrefSliderPage));
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->IsChecked(1882));
            page->Control(1884)->click();   // Float
            EXPECT_FALSE(page->IsChecked(1882));
            page->Control(1876)->click();   // Show Slider
            page->Step().setText("5");
            // A second answerer for the dialog that opens on top of this one. It must be in place
            // before the format button is clicked, because that click does not return until the
            // format dialog is closed.
            CModalAnswer<CFormatDlg> format([](CFormatDlg& chooser) {
                chooser.Group().StyleButton(kFormatDecimalButton)->click();
                chooser.accept();
            });
            page->Button(1875)->click();
            EXPECT_TRUE(format.Answered());
            // The changes are pending on the page; the OK that follows stores them without a
            // separate Apply.
            EXPECT_TRUE(dialog.ApplyButton()->isEnabled());
            dialog.accept();
        });
        const CSliderDefaults& sliders = WindowSettings().sliders;
        EXPECT_EQ(sliders.position, 1884);
        EXPECT_EQ(sliders.show, 1);
        EXPECT_EQ(sliders.step, "5");
        // The page's format starts with three digits, so choosing Decimal and leaving the digits
        // alone gives "3F".
        EXPECT_STREQ(sliders.format.text, "3F");
        const std::string text = ReadText(Settings());
        EXPECT_EQ(SectionValue(text, "Preferences", "Slider Pos Default"), "Float");
        EXPECT_EQ(SectionValue(text, "Preferences", "Slider Format Default"), "3F");
        // The step is held as text, and the file keeps it in quotes.
        EXPECT_EQ(SectionValue(text, "Preferences", "Slider PerChange Default"), "\"5\"");
        EXPECT_EQ(SectionValue(text, "Preferences", "Show Slider"), "Yes");
        app.ExitInstance();
    }
    // After a restart: read back; "Default" and Cancel.
    COndrixApp app;
    CMainFrameWindow& frame = Start(app);
    EXPECT_EQ(WindowSettings().sliders.position, 1884);
    EXPECT_STREQ(WindowSettings().sliders.format.text, "3F");
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        auto* page = static_cast<CPrefSliderPage*>(ShowControlsPage(dialog, kPrefSliderPage));
        EXPECT_TRUE(page->IsChecked(1884));
        EXPECT_EQ(page->Step().text(), "5");
        // Resets the page's controls, not the stored settings, so the Cancel below can drop it.
        page->Button(1878)->click();   // Default
        EXPECT_TRUE(page->IsChecked(1882));
        EXPECT_FALSE(page->IsChecked(1876));
        EXPECT_EQ(page->Step().text(), "10");
        dialog.reject();
    });
    // Still the values of the first session, read from the file and untouched by "Default"
    // followed by Cancel.
    EXPECT_EQ(WindowSettings().sliders.position, 1884);
    EXPECT_STREQ(WindowSettings().sliders.format.text, "3F");
    app.ExitInstance();
}

TEST_F(PrefsTest, TheStylePageAddsRenamesAndDeletesStyles)
{
    CMainFrameWindow& frame = Start();
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        auto* page = static_cast<CPrefStylePage*>(ShowPage(dialog, kPrefStylePage));
        ASSERT_NE(page, nullptr);
        // The nine built-in styles; the row numbers below rest on their order.
        EXPECT_EQ(page->List().count(), 9);
        EXPECT_EQ(page->Name().text(), "Normal");
        // "&Add": "New Style" selected at the end; renamed as typed, to another style's name.
        page->Button(10201)->click();
        // Nine styles occupy rows 0 to 8, so the new one is row 9.
        EXPECT_EQ(page->List().currentRow(), 9);
        EXPECT_EQ(page->Name().text(), "New Style");
        page->Name().selectAll();
        QTest::keyClicks(&page->Name(), "Big");
        EXPECT_EQ(page->List().item(9)->text(), "Big");
        // Two styles may have the same name: the rename is neither refused nor altered, and the
        // built-in "Big" in row 1 stays as it was.
        EXPECT_EQ(page->List().item(1)->text(), "Big");
        // "&Delete" selects the one before.
        page->List().setCurrentRow(3);
        page->Button(10202)->click();
        EXPECT_EQ(page->List().currentRow(), 2);
        // Ten styles less the deleted "Normal Bold". The rows after it move up by one, so "Normal
        // Italic" is now in row 3.
        EXPECT_EQ(page->Working().size(), 9u);
        EXPECT_EQ(page->Working()[3].name, "Normal Italic");
        dialog.ApplyButton()->click();
        EXPECT_EQ(TextStyles().size(), 9u);
        // The added style was row 9 and moved up by the deletion; without it this row would still
        // be "Hot".
        EXPECT_EQ(TextStyles()[8].name, "Big");
        // Cancel after Apply: the list of the page's first showing.
        dialog.reject();
    });
    EXPECT_EQ(TextStyles()[3].name, "Normal Bold");
    EXPECT_EQ(TextStyles()[8].name, "Hot");
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        auto* page = static_cast<CPrefStylePage*>(ShowPage(dialog, kPrefStylePage));
        // Deleting every style leaves nothing to edit; "Default" brings the nine back.
        while (page->List().count())
            page->Button(10202)->click();
        // With no style selected there is nothing the name or the buttons could act on, so they
        // are disabled instead of working on a missing row.
        EXPECT_FALSE(page->Name().isEnabled());
        EXPECT_FALSE(page->Button(10202)->isEnabled());
        EXPECT_FALSE(page->Button(19800)->isEnabled());
        page->Button(1348)->click();
        EXPECT_EQ(page->List().count(), 9);
        EXPECT_TRUE(page->Name().isEnabled());
        page->List().setCurrentRow(0);
        // Deletes "Normal", which leaves eight styles with "Big" at the front.
        page->Button(10202)->click();
        dialog.accept();
    });
    ASSERT_EQ(TextStyles().size(), 8u);
    EXPECT_EQ(TextStyles()[0].name, "Big");
    // rfind with position 0 can match only at the start of the string, so this asks whether the
    // value begins with the name and height; the rest of the line is left unchecked.
    EXPECT_EQ(SectionValue(ReadText(Settings()), "Master Style", "Style").rfind("StyleName=\"Big\",Height=-18,", 0), 0u);
}

TEST_F(PrefsTest, TheThreadsPageSetsTheRunSlots)
{
    CMainFrameWindow& frame = Start();
    // The count is shared by the whole process, so it is saved here and put back at the end for
    // the tests that follow.
    const int before = ThreadCount();
    // Cancel comes first on purpose: it leaves the count as it was, so the second opening can be
    // checked against the same starting value. After OK the count is 1.
    for (const bool confirm : {false, true}) {
        RunPreferences(frame, [&](CPreferenceDlg& dialog) {
            auto* page = static_cast<CPrefThreadPage*>(ShowPage(dialog, kPrefThreadPage));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Count().text().toInt(), before);
            EXPECT_FALSE(page->findChild<QLabel*>("control2191")->text().isEmpty());
            page->Count().clear();
            QTest::keyClicks(&page->Count(), "0");   // not a slot count: kept
            dialog.ApplyButton()->click();
            // Apply refuses the zero: the count keeps its value and the field goes back to showing
            // it.
            EXPECT_EQ(ThreadCount(), before);
            EXPECT_EQ(page->Count().text().toInt(), before);
            page->findChild<QPushButton*>("control1348")->click();
            // "Default" fills in one thread on the page; whether it takes effect depends on how
            // the dialog is closed.
            EXPECT_EQ(page->Count().text(), "1");
            confirm ? dialog.accept() : dialog.reject();
        });
        EXPECT_EQ(ThreadCount(), confirm ? 1 : before);
    }
    ThreadCount() = before;
    // The count is not kept in the settings file.
    EXPECT_EQ(ReadText(Settings()).find("Threads Count"), std::string::npos);
}

TEST_F(PrefsTest, CancelAfterApplyRestoresTheOptionsOfTheOpening)
{
    CMainFrameWindow& frame = Start();
    // An option item points to the variable of its setting, so reading through intVar shows the
    // live value at any moment, including while the dialog is open.
    const COptionItem& sound = *FindOptionItem("Sound");
    const COptionItem& threshold = *FindOptionItem("Derivative Threshold");
    ASSERT_EQ(*sound.intVar, 1);
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefOptionsPage* general = ShowOptionPage(dialog, kPrefGeneralPage);
        general->Check("Sound")->click();
        // Changing a second page shows that Apply and Cancel reach the pages that were visited
        // before, not just the one in front.
        CPrefOptionsPage* analysis = ShowOptionPage(dialog, kPrefAnalysisPage);
        analysis->Edit("Derivative Threshold")->setText("77");
        dialog.ApplyButton()->click();
        EXPECT_EQ(*sound.intVar, 0);
        EXPECT_EQ(*threshold.intVar, 77);
        dialog.reject();
    });
    EXPECT_EQ(*sound.intVar, 1);
    // Both values had really been applied, 0 and 77, so Cancel has to write the old ones back, not
    // just forget the edits.
    EXPECT_EQ(*threshold.intVar, 10000);
}

// The General page sets the user and company names ("UserName" and "CompanyName" of the "Ondrix"
// section) and the "Date Stamp" and "Time Stamp" preferences: with OK ondx.dat holds them and the
// SPICE translation of a schematic run with that file names them in its comment header; Cancel
// leaves the file byte for byte as a Cancel without edits wrote it, and the translation names only
// the login (the names never set).
TEST_F(PrefsTest, TheGeneralPageSetsTheNamesAndStampsOfTheSpiceTranslation)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        fs::remove(Settings());
        // The names are shared by the whole process. Without this reset the Cancel run would start
        // with the names set by the OK run.
        UserIdentity() = CUserIdentity{};
        CBoxAnswerer boxes(kIdYes, true);
        COndrixApp app;
        CMainFrameWindow& frame = Start(app);
        // Closing the dialog writes the settings file even on Cancel, so this first round produces
        // the text the Cancel run is compared with.
        RunPreferences(frame, [&](CPreferenceDlg& dialog) { dialog.reject(); });
        const std::string untouched = ReadText(Settings());
        RunPreferences(frame, [&](CPreferenceDlg& dialog) {
            CPrefOptionsPage* page = ShowOptionPage(dialog, kPrefGeneralPage);
            ASSERT_NE(page, nullptr);
            ASSERT_NE(page->Edit("User Name"), nullptr);
            ASSERT_NE(page->Edit("Company Name"), nullptr);
            page->Edit("User Name")->clear();
            QTest::keyClicks(page->Edit("User Name"), "Ada Lovelace");
            page->Edit("Company Name")->clear();
            QTest::keyClicks(page->Edit("Company Name"), "Analytical Engines");
            // Both stamps are off by default, so a click turns them on.
            page->Check("Date Stamp")->click();
            page->Check("Time Stamp")->click();
            confirm ? dialog.accept() : dialog.reject();
        });
        const std::string text = ReadText(Settings());
        if (confirm) {
            EXPECT_EQ(SectionValue(text, "Ondrix", "UserName"), "Ada Lovelace");
            EXPECT_EQ(SectionValue(text, "Ondrix", "CompanyName"), "Analytical Engines");
            EXPECT_EQ(SectionValue(text, "Preferences", "Date Stamp"), "Yes");
            EXPECT_EQ(SectionValue(text, "Preferences", "Time Stamp"), "Yes");
        } else {
            EXPECT_EQ(text, untouched);
            EXPECT_EQ(text.find("UserName"), std::string::npos);
            // The optional is still empty: the edits were dropped and no text, not even an empty
            // one, was stored as a name.
            EXPECT_FALSE(UserIdentity().userName.has_value());
        }
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
        app.ExitInstance();

        // The batch translation with the file the dialog wrote.
        TempDir run;
        fs::create_directories(run / "root");
        // Copied after ExitInstance, so the batch run gets the file as the finished session left
        // it.
        fs::copy_file(Settings(), run / "root/ondx.dat");
        fs::copy_file(fs::path(ONDRIX_TEST_DATA) / "schem_rc.cir", run / "schem_rc.cir");
        // The stream is a temporary, destroyed at the end of the statement, so the batch file is
        // flushed and closed before it is run.
        std::ofstream(run / "runs.bat") << "schem_rc.cir /TRANSLATE \"PSPICE\" \"out.ckt\" NoOptions\n";
        // USER is set for the run so that the login in the header does not depend on who runs the
        // test.
        ASSERT_EQ(testdoubles::RunBatchFile(run, "runs.bat", "USER=tester "), 0)
            << testdoubles::BatchReport(run, "runs.bat");
        std::istringstream translated(testdoubles::ReadText(run, "out.ckt"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(translated, line);)
            lines.push_back(line);
        // The highest line read below is number 3; the assertion keeps a short output from being
        // indexed past its end.
        ASSERT_GE(lines.size(), 4u);
        if (confirm) {
            EXPECT_EQ(lines[1], "* Analytical Engines Ada Lovelace");
            // Date and time differ from run to run, so only the form of the line is checked.
            EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(\* Date \S+ Time \S+.*)"))) << lines[2];
            EXPECT_EQ(lines[3], "* Converted From Ondrix Source file to PSPICE");
        } else {
            // The company name is empty but the blank after it stays, which gives two blanks
            // before the login. With both stamps off the date line is left out, so the "Converted
            // From" line moves up from 3 to 2.
            EXPECT_EQ(lines[1], "*  tester");
            EXPECT_EQ(lines[2], "* Converted From Ondrix Source file to PSPICE");
        }
    }
}

// Cancel after Apply gives the names back as they were: a name never set is never set again (it
// keeps following the login and is not written), not the login's text set as a name.
TEST_F(PrefsTest, CancelAfterApplyLeavesTheNamesUnset)
{
    // The test is about names that were never set, so names left by an earlier test must go.
    UserIdentity() = CUserIdentity{};
    CBoxAnswerer boxes(kIdYes, true);
    CMainFrameWindow& frame = Start();
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefOptionsPage* page = ShowOptionPage(dialog, kPrefGeneralPage);
        // An unset name is shown as the login. This is the text that must not be taken for a name
        // the user entered.
        EXPECT_EQ(page->Edit("User Name")->text().toStdString(), LoginName());
        for (const char* name : {"User Name", "Company Name"}) {
            page->Edit(name)->setText(name[0] == 'U' ? "Ada" : "Engines");
            // setText does not emit editingFinished, which a user causes by leaving the field, so
            // it is emitted by hand to let the page take the new text.
            Q_EMIT page->Edit(name)->editingFinished();
        }
        ASSERT_TRUE(dialog.ApplyButton()->isEnabled());
        dialog.ApplyButton()->click();
        EXPECT_EQ(UserName(), "Ada");
        EXPECT_EQ(CompanyName(), "Engines");
        dialog.reject();
    });
    // An empty optional, not a name equal to the login: after Apply had stored "Ada", Cancel must
    // restore the absence of a name.
    EXPECT_FALSE(UserIdentity().userName.has_value());
    EXPECT_FALSE(UserIdentity().companyName.has_value());
    const std::string text = ReadText(Settings());
    EXPECT_EQ(text.find("UserName"), std::string::npos) << text;
    EXPECT_EQ(text.find("CompanyName"), std::string::npos) << text;
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(PrefsTest, GeneralDefaultResetsTheListSizesAtOnceAndKeepsTheNames)
{
    CMainFrameWindow& frame = Start();
    // Set directly on the running program, so that the page opens with a name that "Default" could
    // wrongly clear.
    UserIdentity().userName = "Ada";
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefOptionsPage* page = ShowOptionPage(dialog, kPrefGeneralPage);
        page->Edit("File List Size")->setText("5");
        page->Edit("Component List Size")->setText("3");
        page->Check("Time Stamp")->click();
        dialog.ApplyButton()->click();
        // Apply has shortened the list, so the 30 checked after "Default" is a real change and not
        // the value from the start.
        EXPECT_EQ(RecentFiles().count, 5);
        page->Button(kPrefDefaultButton)->click();
        // The fields show the defaults and the lists are as long again at once.
        EXPECT_EQ(page->Edit("File List Size")->text(), "30");
        EXPECT_EQ(page->Edit("Component List Size")->text(), "10");
        EXPECT_EQ(RecentFiles().count, 30);
        EXPECT_FALSE(page->Check("Time Stamp")->isChecked());
        // "Default" covers the preferences of the page, not the identity of the user.
        EXPECT_EQ(page->Edit("User Name")->text(), "Ada");
        // Apply is available after "Default", although the list sizes have already taken effect.
        EXPECT_TRUE(dialog.ApplyButton()->isEnabled());
        dialog.accept();
    });
    EXPECT_EQ(RecentFiles().count, 30);
    EXPECT_EQ(UserIdentity().userName, "Ada");
}

TEST_F(PrefsTest, AllOffClearsEveryWarningAndAllOnSetsThemBack)
{
    CMainFrameWindow& frame = Start();
    for (const int pageId : {kPrefWarningPage, kPrefTipsPage}) {
        SCOPED_TRACE(pageId);
        RunPreferences(frame, [&](CPreferenceDlg& dialog) {
            CPrefOptionsPage* page = ShowOptionPage(dialog, pageId);
            page->Button(kPrefAllOffButton)->click();
            int checked = 0;
            int boxes = 0;
            // findChildren searches the whole tree below the page, so boxes inside groups are
            // counted too.
            for (QCheckBox* box : page->findChildren<QCheckBox*>()) {
                ++boxes;
                checked += box->isChecked();
            }
            // The number of boxes is checked as well, because a search that found none would also
            // report none checked.
            EXPECT_EQ(boxes, pageId == kPrefWarningPage ? 25 : 7);
            EXPECT_EQ(checked, 0);
            dialog.accept();
        });
        // The variables behind the boxes are checked after the dialog has closed, so a box that
        // was cleared but not stored would be noticed.
        for (const COptionItem& item : BuildOptionItems())
            if (item.page == pageId) {
                EXPECT_EQ(*item.intVar, 0) << item.key;
            }
        RunPreferences(frame, [&](CPreferenceDlg& dialog) {
            ShowOptionPage(dialog, pageId)->Button(kPrefAllOnButton)->click();
            dialog.accept();
        });
        // "All On" sets the items to 1 whatever they were; it does not bring back an earlier
        // mixture.
        for (const COptionItem& item : BuildOptionItems())
            if (item.page == pageId) {
                EXPECT_EQ(*item.intVar, 1) << item.key;
            }
    }
}

TEST_F(PrefsTest, ANumberLeftAsItWasDoesNotEnableApply)
{
    CMainFrameWindow& frame = Start();
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        CPrefOptionsPage* page = ShowOptionPage(dialog, kPrefAnalysisPage);
        QLineEdit* edit = page->Edit("Data Point Buffer Size");
        edit->setText("12");
        Q_EMIT edit->editingFinished();
        edit->setText("10");
        // The entry of 12 may have marked the page as modified. Clearing that lets the next check
        // see the effect of the last editingFinished alone.
        page->SetModified(false);
        Q_EMIT edit->editingFinished();
        // 10 differs from the 12 finished just before, yet it does not count as a change: the
        // number is compared with the setting and not with the previous entry.
        EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
        // The opposite case, so that the check above cannot pass merely because the signal is
        // ignored.
        edit->setText("11");
        Q_EMIT edit->editingFinished();
        EXPECT_TRUE(dialog.ApplyButton()->isEnabled());
        dialog.reject();
    });
}

TEST_F(PrefsTest, TheDialogReopensOnThePageItShowedLast)
{
    CMainFrameWindow& frame = Start();
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        ShowOptionPage(dialog, kPrefWarningPage);
        dialog.reject();
    });
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        // The page is remembered even though the first dialog was cancelled; the second round
        // leaves with OK and is remembered in the same way.
        EXPECT_EQ(dialog.GetActivePage()->TemplateId(), kPrefWarningPage);
        ShowOptionPage(dialog, kPrefGeneralPage);
        dialog.accept();
    });
    RunPreferences(frame, [&](CPreferenceDlg& dialog) {
        EXPECT_EQ(dialog.GetActivePage()->TemplateId(), kPrefGeneralPage);
        dialog.reject();
    });
}

TEST_F(PrefsTest, TheDialogHasAStatusBarWhileTheMainWindowShowsOne)
{
    CMainFrameWindow& frame = Start();
    for (const int shown : {1, 0}) {
        // Set before the dialog is opened, because the dialog decides on its status bar from this
        // setting. The second round must find no bar at all, so StatusBar() is null there.
        WindowSettings().statusBar = shown;
        RunPreferences(frame, [&](CPreferenceDlg& dialog) {
            EXPECT_EQ(dialog.StatusBar() != nullptr, shown == 1);
            if (shown) {
                // The prompt of the control under the mouse.
                CPrefControlsPage* page = ShowControlsPage(dialog, kPrefStatusBarPage);
                // Qt sends this event when the mouse enters a widget; sending it directly avoids
                // moving a real pointer. sendEvent returns after the event is handled, so a local
                // object is enough.
                QStatusTipEvent tip(page->Control(18174)->statusTip());
                QApplication::sendEvent(page->Control(18174), &tip);
                EXPECT_EQ(dialog.StatusBar()->currentMessage(), "Shows or hides the status bar.");
            }
            dialog.reject();
        });
    }
}

TEST_F(PrefsTest, TheMenuItemShowsItsKey)
{
    CMainFrameWindow& frame = Start();
    QAction* action = frame.CommandAction(kCmdPreferences);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    // Key sequences are compared as keys, so the check does not depend on how the shortcut is
    // spelled in the menu.
    EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+Shift+P"));
}

} // namespace prefs_test
