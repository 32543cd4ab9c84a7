// The presets of STIM parts without windows: the built-in records, the define a preset gives, and
// the .define statements found and written on a section's text page.
#include "app/stim_presets.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace stim_presets_test {

// Width 4 has Count4, TenCount, Countdown and Repeat1; resetting one width keeps the others and
// puts that width's record at the end; a preset's name loses its blanks and gets "_" in front of a
// digit; its text is ".define NAME " and the body (CR LF and "+" first when the body does not
// begin with a line break).
TEST(StimPresets, BuiltInRecordsAndTheDefineAPresetGives)
{
    ResetStimPresets(-1);
    ASSERT_NE(StimPresetsOf(4), nullptr);
    EXPECT_EQ(StimPresetsOf(4)->buttons[1].name, "TenCount");
    EXPECT_EQ(StimPresetsOf(4)->buttons[1].format, "1111");
    EXPECT_EQ(StimPresetsOf(4)->buttons[4].name, "");
    EXPECT_EQ(StimPresetsOf(3), nullptr);
    StimPresetRecords().front().buttons[0].name = "Changed";
    ResetStimPresets(1);
    ASSERT_EQ(StimPresetRecords().size(), 5u);
    EXPECT_EQ(StimPresetRecords().back().width, 1);
    EXPECT_EQ(StimPresetsOf(1)->buttons[0].name, "1MHzClk");
    EXPECT_EQ(StimPresetName({"1MHz Clk", "", ""}), "_1MHz_Clk");
    EXPECT_EQ(StimPresetText({"Pulse Train", "+0ns 1\r\n+10ns 0", "1"}), ".define Pulse_Train \r\n++0ns 1\r\n+10ns 0");
    EXPECT_EQ(StimPresetText(StimPresetsOf(1)->buttons[1]), ".define Clear \r\n +0ns 0 \r\n +100n 1");
    EXPECT_EQ(StimDefineName(".DEFINE  CNT +0ns 0"), "CNT");
    EXPECT_EQ(StimDefineName(".defined X"), "");
    EXPECT_EQ(StimDefineName("0ns 1"), "");
    ResetStimPresets(-1);
}

// A .define with its "+" lines is found by name in any case and replaced where it stands; a new one
// goes after an empty line at the end of the text page; a text that is no .define is refused.
TEST(StimPresets, DefinesAreFoundAndWrittenOnTheTextPage)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ondrix_stim_presets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "stim.cir").string();
    std::ofstream(path) << "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                           "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                           "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n"
                           "[Page]\nIndex=1\nSection=0\nType=Text\nPrint=True\nEnable=True\nName=Text\n\n"
                           "[Text Area]\nSection=0\nPage=1\nText=* stimuli\n";
    int status = 0;
    std::unique_ptr<CCTDoc> opened(Workspace().OpenCircuit(path, &status));
    std::filesystem::remove_all(dir);
    ASSERT_NE(opened, nullptr) << status;
    CCTDoc& doc = *opened;
    CCirSection* main = doc.circuit.GetSection(0);
    ASSERT_NE(main, nullptr);
    CCirPage* text = nullptr;
    int textPage = -1;
    for (int page = 0; page < main->PageCount() && !text; ++page)
        if (main->Page(page)->kind == kPageText && main->Page(page)->text) {
            text = main->Page(page);
            textPage = page;
        }
    ASSERT_NE(text, nullptr);
    text->text->text = "* stimuli\r\n.define CNT\r\n+0ns 0\r\n+100ns 5\r\n.PARAM X=1\r\n";
    std::string page;
    EXPECT_EQ(FindStimDefine(doc, 0, "cnt", &page), ".define CNT\r\n+0ns 0\r\n+100ns 5");
    EXPECT_EQ(page, main->GetPageName(textPage));
    EXPECT_EQ(FindStimDefine(doc, 0, "OTHER"), "");
    std::string why;
    ASSERT_TRUE(WriteStimDefine(doc, 0, ".define CNT\n+0ns 1", &why)) << why;
    EXPECT_EQ(text->text->text, "* stimuli\r\n.define CNT\r\n+0ns 1\r\n.PARAM X=1\r\n");
    ASSERT_TRUE(WriteStimDefine(doc, 0, ".define NEW\r\n+0ns 0\r\n", &why)) << why;
    EXPECT_EQ(text->text->text, "* stimuli\r\n.define CNT\r\n+0ns 1\r\n.PARAM X=1\r\n\r\n.define NEW\r\n+0ns 0\r\n");
    EXPECT_FALSE(WriteStimDefine(doc, 0, "+0ns 0", &why));
    EXPECT_EQ(why, "The stimulus text must be a .define statement with the stimulus's name.");
    EXPECT_TRUE(doc.changed);
}

} // namespace stim_presets_test
