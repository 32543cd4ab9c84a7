// The presets of STIM parts without windows: the built-in records, the define a preset gives, and
// the .define statements found and written on a section's text page.
#include "app/stim_presets.h"
#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "support/cir_object.h"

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
    text->text->Edit() = "* stimuli\r\n.define CNT\r\n+0ns 0\r\n+100ns 5\r\n.PARAM X=1\r\n";
    std::string page;
    EXPECT_EQ(FindStimDefine(doc, 0, "cnt", &page), ".define CNT\r\n+0ns 0\r\n+100ns 5");
    EXPECT_EQ(page, main->GetPageName(textPage));
    EXPECT_EQ(FindStimDefine(doc, 0, "OTHER"), "");
    std::string why;
    ASSERT_TRUE(WriteStimDefine(doc, 0, ".define CNT\n+0ns 1", &why)) << why;
    EXPECT_EQ(text->text->Edit(), "* stimuli\r\n.define CNT\r\n+0ns 1\r\n.PARAM X=1\r\n");
    ASSERT_TRUE(WriteStimDefine(doc, 0, ".define NEW\r\n+0ns 0\r\n", &why)) << why;
    EXPECT_EQ(text->text->Edit(), "* stimuli\r\n.define CNT\r\n+0ns 1\r\n.PARAM X=1\r\n\r\n.define NEW\r\n+0ns 0\r\n");
    EXPECT_FALSE(WriteStimDefine(doc, 0, "+0ns 0", &why));
    EXPECT_EQ(why, "The stimulus text must be a .define statement with the stimulus's name.");
    EXPECT_TRUE(doc.changed);
}

// The line-break rules of a stimulus kept in a grid text: the "+" that continues a line goes (also
// after blanks, a second "+" of a relative time stays), and comes back for a text page's form; the
// body of a .define keeps the line break after the name; a preset for a grid text has no "+".
TEST(StimPresets, TheContinuationRulesOfATextPageAndOfAGridText)
{
    struct Case {
        const char* text;
        const char* without;
        const char* with;
    };
    const Case cases[] = {
        {"\r\n+0ns 0\r\n+10ns 1", "\r\n0ns 0\r\n10ns 1", "\r\n++0ns 0\r\n++10ns 1"},
        {"\n +0ns 0 \n ++100n 1", "\r\n 0ns 0 \r\n +100n 1", "\r\n+ +0ns 0 \r\n+ ++100n 1"},
        {"\r\n0ns 0\r\n10ns 1", "\r\n0ns 0\r\n10ns 1", "\r\n+0ns 0\r\n+10ns 1"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithoutContinuation(c.text), c.without) << c.text;
        EXPECT_EQ(WithContinuation(c.text), c.with) << c.text;
    }
    EXPECT_EQ(StimDefineBody(".define GT\n0ns 0\n100ns 5"), "\r\n0ns 0\r\n100ns 5");
    EXPECT_EQ(StimDefineBody("  .DEFINE  GT  0ns 0"), "0ns 0");
    EXPECT_EQ(StimDefineBody(".define GT"), "");
    EXPECT_EQ(StimDefineBody("0ns 1"), "");
    ResetStimPresets(-1);
    EXPECT_EQ(StimPresetText(StimPresetsOf(1)->buttons[1], false), ".define Clear \r\n 0ns 0 \r\n 100n 1");
    EXPECT_EQ(StimPresetText({"Two", "0ns 1", "1"}, false), ".define Two \r\n0ns 1");
}

// A stimulus kept in a grid text of the schematic: found by name (any case), its text shown with
// CR LF; written over where it stands; a new name with a grid text to stand by becomes a new grid
// text at that grid text's place with its look, without one it goes to the text page.
TEST(StimPresets, DefinesInGridTextsAreFoundReplacedAndAdded)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ondrix_stim_grid_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "stim.cir").string();
    std::ofstream(path) << "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                           "[Grid Text]\nText=\".define GT\"\nText=\"0ns 0\"\nPx=40,200\nGridSnap=True\n\n"
                           "[Grid Text]\nText=\"IN\"\nPx=80,80\nGridSnap=True\n\n"
                           "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                           "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n"
                           "[Page]\nIndex=1\nSection=0\nType=Text\nPrint=True\nEnable=True\nName=Text\n\n"
                           "[Text Area]\nSection=0\nPage=1\nText=* stimuli\n";
    int status = 0;
    std::unique_ptr<CCTDoc> opened(Workspace().OpenCircuit(path, &status));
    std::filesystem::remove_all(dir);
    ASSERT_NE(opened, nullptr) << status;
    CCTDoc& doc = *opened;
    const CCirText* grid = FindStimGridText(doc, 0, "gt");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(StimGridTextShown(*grid), ".define GT\r\n0ns 0");
    EXPECT_EQ(FindStimGridText(doc, 0, "IN"), nullptr);
    EXPECT_EQ(FindStimGridText(doc, 1, "GT"), nullptr);
    EXPECT_EQ(FindStimDefine(doc, 0, "GT"), "");
    std::string why;
    ASSERT_TRUE(WriteStimDefine(doc, 0, ".define GT\n0ns 1\n5ns 0", &why, grid)) << why;
    EXPECT_EQ(grid->text, ".define GT\r\n0ns 1\r\n5ns 0");
    ASSERT_TRUE(WriteStimDefine(doc, 0, ".define NEWG\n0ns 1", &why, grid)) << why;
    const CCirText* made = FindStimGridText(doc, 0, "NEWG");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, grid);
    EXPECT_EQ(made->text, ".define NEWG\r\n0ns 1");
    EXPECT_EQ(made->x, grid->x);
    EXPECT_EQ(made->y, grid->y);
    EXPECT_EQ(made->page, grid->page);
    EXPECT_EQ(doc.circuit.GetSection(0)->Page(1)->Text().find("NEWG"), std::string::npos);
    ASSERT_TRUE(WriteStimDefine(doc, 0, ".define NEWT\n+0ns 1", &why)) << why;
    EXPECT_NE(doc.circuit.GetSection(0)->Page(1)->Text().find("\r\n\r\n.define NEWT\r\n+0ns 1\r\n"), std::string::npos);
    EXPECT_EQ(FindStimGridText(doc, 0, "NEWT"), nullptr);
    EXPECT_TRUE(doc.changed);
}

} // namespace stim_presets_test
