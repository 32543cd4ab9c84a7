// A digital stimulus (STIM part) whose .define is kept as a grid text on the schematic
// (tests/gui/data/stim_grid.cir: U3's GT in a grid text, U4's TP on the text page): the dialog
// shows the grid text, an edit is written over the grid text's text (plain lines, no "+"), a new
// stimulus goes to a new grid text where that one stands; "Save Settings" stores the stimulus as
// one of the preset buttons of the part's width ("AttStimSettings"), an empty name clears it.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "gui/edit_controls.h"
#include "app/stim_presets.h"
#include "gui/save_settings_dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>

namespace component_params_test {

class StimGridTest : public ComponentParamsTest {
protected:
    void SetUp() override
    {
        ComponentParamsTest::SetUp();
        ResetStimPresets(-1);
    }
    void TearDown() override
    {
        ResetStimPresets(-1);
        ComponentParamsTest::TearDown();
    }
    static void AppendLine(CGetParametersDlg& dialog, const QString& line)
    {
        CRichEditMenuCtrl* edit = dialog.SubcktText();
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, line);
    }
    // The grid texts of the circuit with their places, in list order.
    std::vector<std::string> GridTexts()
    {
        std::vector<std::string> texts;
        for (CLinkNode* node = Doc().circuit.gridTextList.head; node; node = node->next)
            if (const CCirText* text = GridTextOfNode(node); text && text->text.find(".define") != std::string::npos)
                texts.push_back(std::to_string(text->x) + "," + std::to_string(text->y) + " " + text->text);
        return texts;
    }
    static std::string ButtonText(CGetParametersDlg& dialog, int button)
    {
        auto* preset = qobject_cast<QPushButton*>(dialog.Control(kParamsFirstPreset + button));
        return preset && !preset->isHidden() ? preset->text().toStdString() : "";
    }
};

// U3: the text area shows GT's grid text as it stands (no "+" lines) with the page that holds it.
// A line typed and OK: the grid text holds the new line, the file differs from the one saved only
// by that line, and the text page is as it was; one undo step gives the file back byte for byte.
TEST_F(StimGridTest, AStimulusInAGridTextIsShownAndAnEditReplacesTheGridTextsText)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = SavedCircuit("stim_grid.cir");
    const std::string before = ReadBytes(path);
    OpenPage(path);
    std::string shown, source;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U3")), [&](CGetParametersDlg& dialog) {
        shown = dialog.SubcktText()->toPlainText().toStdString();
        source = dialog.SubcktSource()->text().toStdString();
        AppendLine(dialog, "200ns 3");
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(shown, ".define GT\n0ns 0\n100ns 5");
    EXPECT_EQ(source, "Source: Local page 'Main'");
    EXPECT_EQ(GridTexts(), (std::vector<std::string>{"40,200 .define GT\r\n0ns 0\r\n100ns 5\r\n200ns 3"}));
    const std::string after = FileNow();
    const std::string last = "Text=\"100ns 5\"\r\n";
    const std::string added = "Text=\"200ns 3\"\r\n";
    const size_t at = after.find(last + added);
    ASSERT_NE(at, std::string::npos) << after;
    EXPECT_EQ(std::string(after).erase(at + last.size(), added.size()), before);
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_STREQ(Doc().UndoRecord()->name.c_str(), "Attribute Change");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A preset on U3 (TenCount) fills the text without "+" lines; OK adds a new grid text where GT's
// stands, GT's stays, and the text page gets nothing. U4's stimulus stands on the text page: its
// text keeps its "+" lines and its preset gets them.
TEST_F(StimGridTest, APresetOfAGridTextStimulusBecomesANewGridTextWhereTheOldOneStands)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = SavedCircuit("stim_grid.cir");
    OpenPage(path);
    const std::string textPage = Doc().circuit.GetSection(0)->Page(1)->Text();
    std::string filled, textPageFilled, shownTp;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U3")), [&](CGetParametersDlg& dialog) {
        ClickButton(dialog, kParamsFirstPreset + 1);
        filled = dialog.SubcktText()->toPlainText().toStdString();
        ClickButton(dialog, kIdOk);
    }));
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U4")), [&](CGetParametersDlg& dialog) {
        shownTp = dialog.SubcktText()->toPlainText().toStdString();
        ClickButton(dialog, kParamsFirstPreset + 1);
        textPageFilled = dialog.SubcktText()->toPlainText().toStdString();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(filled, ".define TenCount \n 0ns 0000 \n label=start \n 100ns Incr By 0001 \n 200ns goto start Until GE 1010");
    EXPECT_EQ(GridTexts(), (std::vector<std::string>{"40,200 .define GT\r\n0ns 0\r\n100ns 5",
                                                     "40,200 .define TenCount \r\n 0ns 0000 \r\n label=start \r\n 100ns "
                                                     "Incr By 0001 \r\n 200ns goto start Until GE 1010"}));
    EXPECT_EQ(Doc().circuit.GetSection(0)->Page(1)->Text(), textPage);
    EXPECT_EQ(PartNamed(Doc(), "U3")->GetAttrValue(CirAttr(13)), "TenCount");
    EXPECT_EQ(shownTp, ".define TP\n+0ns 0\n+100ns 5");
    EXPECT_EQ(textPageFilled, ".define TenCount \n +0ns 0000 \n +label=start \n +100ns Incr By 0001 \n +200ns goto start Until GE 1010");
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// "Save Settings" on U3, cancelled, stores nothing; again: the box offers Button 5 (the first of width 4 without a name; 5 and 6 read
// "Undefined") with the name GT; OK: the fifth button reads GT, and the program closed writes it
// to "AttStimSettings" with "+" lines. After a restart U4's fifth button recalls it with the text
// page's "+" lines; "Save Settings" on Button 5 with the name emptied clears it: the button is
// hidden and the settings file no longer holds it.
TEST_F(StimGridTest, SaveSettingsFillsAPresetButtonOfTheWidthAndAnEmptyNameClearsIt)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string settings = (dir_ / "ondx.dat").string();
    const std::string path = SavedCircuit("stim_grid.cir");
    OpenPage(path, settings);
    std::string offered, name, label, cancelled;
    std::vector<std::string> slotNames;
    OpenDialog(*view_, *PartNamed(Doc(), "U3"), [&](CGetParametersDlg& dialog) {
        // Cancel stores nothing.
        {
            CModalAnswer<CAttSaveStimSettingsDlg> cancel([&](CAttSaveStimSettingsDlg& box) {
                QTest::keyClicks(box.Name(), "X");
                box.reject();
            });
            ClickButton(dialog, kParamsSaveSettings);
            EXPECT_TRUE(cancel.Answered());
            cancelled = ButtonText(dialog, 4) + "|" + StimPresetsOf(4)->buttons[4].name;
        }
        CModalAnswer<CAttSaveStimSettingsDlg> save([&](CAttSaveStimSettingsDlg& box) {
            for (int slot = 0; slot < 6; ++slot)
                if (box.Slot(slot)->isChecked())
                    offered = box.Slot(slot)->text().toStdString();
            for (QLabel* shown : box.findChildren<QLabel*>())
                slotNames.push_back(shown->text().toStdString());
            name = box.Name()->text().toStdString();
            box.accept();
        });
        ClickButton(dialog, kParamsSaveSettings);
        EXPECT_TRUE(save.Answered());
        label = ButtonText(dialog, 4);
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_EQ(cancelled, "|");
    EXPECT_EQ(offered, "Button 5");
    EXPECT_EQ(name, "GT");
    EXPECT_EQ(slotNames, (std::vector<std::string>{"Count4", "TenCount", "Countdown", "Repeat1", "Undefined",
                                                   "Undefined", "Name:"}));
    EXPECT_EQ(label, "GT");
    frame_->close();
    app_.ExitInstance();
    std::string file = ReadBytes(settings);
    EXPECT_NE(file.find("Stim4.Btn.4=GT\r\nStim4.Format.4=4\r\nStim4.Setting.4=\r\nStim4.Setting.4=+0ns 0\r\n"
                        "Stim4.Setting.4=+100ns 5\r\n"),
              std::string::npos)
        << file.substr(0, 600);

    ResetStimPresets(-1);
    OpenPage(path, settings);
    std::string recalled, cleared;
    OpenDialog(*view_, *PartNamed(Doc(), "U4"), [&](CGetParametersDlg& dialog) {
        ClickButton(dialog, kParamsFirstPreset + 4);
        recalled = dialog.SubcktText()->toPlainText().toStdString();
        CModalAnswer<CAttSaveStimSettingsDlg> save([&](CAttSaveStimSettingsDlg& box) {
            QTest::mouseClick(box.Slot(4), Qt::LeftButton);
            box.Name()->clear();
            box.accept();
        });
        ClickButton(dialog, kParamsSaveSettings);
        EXPECT_TRUE(save.Answered());
        cleared = ButtonText(dialog, 4);
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_EQ(recalled, ".define GT \n+0ns 0\n+100ns 5");
    EXPECT_EQ(cleared, "");
    ASSERT_NE(StimPresetsOf(4), nullptr);
    EXPECT_EQ(StimPresetsOf(4)->buttons[4].body, "");
    frame_->close();
    app_.ExitInstance();
    file = ReadBytes(settings);
    EXPECT_NE(file.find("[AttStimSettings]"), std::string::npos);
    EXPECT_EQ(file.find("Stim4.Btn.4"), std::string::npos);
    EXPECT_EQ(file.find("Stim4.Setting.4"), std::string::npos);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Quit Ondrix?", "Quit Ondrix?"})) << boxes.AllTexts();
}

} // namespace component_params_test
