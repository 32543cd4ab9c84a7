// The digital stimulus (STIM) parts in the component parameters dialog (tests/gui/data/
// stim_parts.cir): the text area shows the .define that COMMAND names, the six buttons the presets
// of the part's width; a preset fills the text, COMMAND and FORMAT, and OK writes the .define into
// the circuit's text in the dialog's one undo step. The presets are kept in the settings section
// "AttStimSettings" and read back from it.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "golden_compare.h"
#include "app/stim_presets.h"
#include "gui/edit_controls.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace component_params_test {

class StimPresetsTest : public ComponentParamsTest {
protected:
    // The built-in presets, whatever a settings file read before left.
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
    std::string TextPage()
    {
        const CCirSection* main = Doc().circuit.GetSection(0);
        for (int page = 0; main && page < main->PageCount(); ++page)
            if (main->Page(page)->kind == kPageText)
                return main->Page(page)->Text();
        return "";
    }
    static std::vector<std::string> ButtonNames(CGetParametersDlg& dialog)
    {
        std::vector<std::string> names;
        for (int button = 0; button < kStimPresetCount; ++button) {
            auto* preset = qobject_cast<QPushButton*>(dialog.Control(kParamsFirstPreset + button));
            names.push_back(preset && !preset->isHidden() ? preset->text().toStdString() : "");
        }
        return names;
    }
    static void AppendLine(CGetParametersDlg& dialog, const QString& line)
    {
        CRichEditMenuCtrl* edit = dialog.SubcktText();
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, line);
    }
};

// U1 (4 outputs, COMMAND CNT): the text area shows CNT's .define from the text page, the buttons
// read Count4, TenCount, Countdown and Repeat1. TenCount pressed: the text is its .define, COMMAND
// TenCount and FORMAT 1111 (a golden picture of the pane); OK writes it on the text page after an empty line (CNT stays), in one
// step "Attribute Change"; Undo gives the file as it was.
TEST_F(StimPresetsTest, APresetFillsTheDefineAndOkWritesItInOneUndoStep)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string before = ReadBytes(SavedCircuit("stim_parts.cir"));
    OpenPage(dir_.string() + "/stim_parts.cir");
    std::string shown, source, filled, command, format;
    std::vector<std::string> names;
    QImage picture;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U1")), [&](CGetParametersDlg& dialog) {
        shown = dialog.SubcktText()->toPlainText().toStdString();
        source = dialog.SubcktSource()->text().toStdString();
        names = ButtonNames(dialog);
        ClickButton(dialog, kParamsFirstPreset + 1);
        filled = dialog.SubcktText()->toPlainText().toStdString();
        command = dialog.Params().Copy().GetAttrValue(CirAttr(13));
        format = dialog.Params().Copy().GetAttrValue(CirAttr(12));
        // The stimulus pane: the source line, the text and the buttons (the model area above
        // names the library's folder, which differs from machine to machine).
        // The dialog at a size of its own: the size it last had is kept while the program runs.
        dialog.resize(640, 800);
        QApplication::processEvents();
        QWidget* pane = dialog.SubcktText()->parentWidget();
        QWidget* buttons = dialog.Control(kParamsFirstPreset)->parentWidget();
        picture = dialog.grab(pane->geometry().united(buttons->geometry())).toImage();
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(shown, ".define CNT\n+0ns 0\n+100ns 5");
    EXPECT_EQ(source, "Source: Local page 'Text'");
    EXPECT_EQ(names, (std::vector<std::string>{"Count4", "TenCount", "Countdown", "Repeat1", "", ""}));
    EXPECT_EQ(filled, ".define TenCount \n +0ns 0000 \n +label=start \n +100ns Incr By 0001 \n +200ns goto start Until GE 1010");
    EXPECT_EQ(command, "TenCount");
    EXPECT_EQ(format, "1111");
    golden::ExpectMatchesGolden(picture, "params_stim_U1.png", "params_stim_U1", {8, 1, 0.002});
    const std::string page = TextPage();
    EXPECT_NE(page.find(".define CNT\r\n+0ns 0\r\n+100ns 5\r\n\r\n.define TenCount \r\n +0ns 0000 \r\n +label=start \r\n"
                        " +100ns Incr By 0001 \r\n +200ns goto start Until GE 1010\r\n"),
              std::string::npos)
        << page;
    EXPECT_EQ(PartNamed(Doc(), "U1")->GetAttrValue(CirAttr(13)), "TenCount");
    EXPECT_EQ(PartNamed(Doc(), "U1")->GetAttrValue(CirAttr(12)), "1111");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_STREQ(Doc().UndoRecord()->name.c_str(), "Attribute Change");
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// Typed texts: a line added to CNT's .define replaces the statement where it stands; U2's COMMAND
// fresh names a stimulus nothing defines: the text area offers ".define FRESH" (COMMAND upper-cased)
// and a line typed into it is added to the text page. A .define without a name is said under the
// text, the dialog stays open and nothing is written.
TEST_F(StimPresetsTest, ATypedDefineIsWrittenWhereItStandsOrAddedAndOneWithoutANameIsRefused)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string before = ReadBytes(SavedCircuit("stim_parts.cir"));
    OpenPage(dir_.string() + "/stim_parts.cir");
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U1")), [&](CGetParametersDlg& dialog) {
        AppendLine(dialog, "+200ns 0");
        ClickButton(dialog, kIdOk);
    }));
    std::string offered;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U2")), [&](CGetParametersDlg& dialog) {
        offered = dialog.SubcktText()->toPlainText().toStdString();
        AppendLine(dialog, "+0ns 1");
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(offered, ".define FRESH");
    const std::string page = TextPage();
    EXPECT_NE(page.find(".define CNT\r\n+0ns 0\r\n+100ns 5\r\n+200ns 0\r\n"), std::string::npos) << page;
    EXPECT_NE(page.find("\r\n\r\n.define FRESH\r\n+0ns 1\r\n"), std::string::npos) << page;
    EXPECT_EQ(PartNamed(Doc(), "U2")->GetAttrValue(CirAttr(13)), "FRESH");

    const std::string edited = FileNow();
    std::string message;
    bool open = false;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U1")), [&](CGetParametersDlg& dialog) {
        CRichEditMenuCtrl* edit = dialog.SubcktText();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, ".define");
        ClickButton(dialog, kIdOk);
        open = dialog.isVisible();
        auto* label = qobject_cast<QLabel*>(dialog.Control(kParamsSubcktMessage));
        message = label && label->isVisible() ? label->text().toStdString() : "";
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_TRUE(open);
    EXPECT_EQ(message, "The stimulus text must be a .define statement with the stimulus's name.");
    EXPECT_EQ(FileNow(), edited);
    EXPECT_NE(before, edited);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// The presets go to "AttStimSettings" when the program ends (a body's lines as lines of its key,
// trimmed as the settings file writes every value) and come back from it: a section with Stim8.Btn.0 Mine and its setting on three lines, Stim4.Btn.1
// Four and Stim4.Btn.7 (no such button) gives a width-8 record whose body has two CR LF and a
// width-4 record with only Four; the built-in records are gone. "Default Settings" on U1 brings
// back the four presets of width 4.
TEST_F(StimPresetsTest, ThePresetsAreKeptInTheSettingsAndReadBack)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string settings = (dir_ / "ondx.dat").string();
    const std::string path = SavedCircuit("stim_parts.cir");
    OpenPage(path, settings);
    frame_->close();
    app_.ExitInstance();
    std::string file = ReadBytes(settings);
    EXPECT_NE(file.find("[AttStimSettings]\r\nStim1.Btn.0=1MHzClk\r\nStim1.Format.0=1\r\nStim1.Setting.0=\r\n"
                        "Stim1.Setting.0=+0ns 0\r\nStim1.Setting.0=+label=start\r\n"),
              std::string::npos)
        << file.substr(0, 400);
    EXPECT_NE(file.find("Stim4.Btn.3=Repeat1\r\nStim4.Format.3=4\r\nStim4.Setting.3=\r\nStim4.Setting.3=+Repeat 5 Times\r\n"),
              std::string::npos);
    const size_t section = file.find("[AttStimSettings]\r\n");
    ASSERT_NE(section, std::string::npos);
    const size_t next = file.find("\r\n[", section + 1);
    file.replace(section, (next == std::string::npos ? file.size() : next + 2) - section,
                 "[AttStimSettings]\r\nStim8.Btn.0=Mine\r\nStim8.Setting.0=+0ns 0\r\nStim8.Setting.0=+1ns 1\r\n"
                 "Stim8.Setting.0=+2ns 0\r\nStim4.Btn.1=Four\r\nStim4.Btn.7=Ignored\r\n");
    Write("ondx.dat", file);
    ResetStimPresets(-1);

    std::vector<std::string> names, restored;
    OpenPage(path, settings);
    ASSERT_EQ(StimPresetRecords().size(), 2u);
    ASSERT_NE(StimPresetsOf(8), nullptr);
    EXPECT_EQ(StimPresetsOf(8)->buttons[0].name, "Mine");
    EXPECT_EQ(StimPresetsOf(8)->buttons[0].body, "+0ns 0\r\n+1ns 1\r\n+2ns 0");
    EXPECT_EQ(StimPresetsOf(1), nullptr);
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "U1")), [&](CGetParametersDlg& dialog) {
        names = ButtonNames(dialog);
        ClickButton(dialog, kParamsDefaultSettings);
        restored = ButtonNames(dialog);
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(names, (std::vector<std::string>{"", "Four", "", "", "", ""}));
    EXPECT_EQ(restored, (std::vector<std::string>{"Count4", "TenCount", "Countdown", "Repeat1", "", ""}));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Quit Ondrix?"}) << boxes.AllTexts();
}

} // namespace component_params_test
