// The option items of the Preferences dialog without its windows: the table's pages and counts,
// the resets to the defaults and the page checks, the rows of the "Preferences" section (written
// under their keys in the order of the pages, read back, a negative derivative threshold read as 0)
// and the smoothing fraction derived from its text; the rainbow colours, the named text styles and
// their sections.
#include "../common/temp_dir.h"
#include "app/option_items.h"
#include "app/rainbow_colors.h"
#include "app/text_styles.h"
#include "platform/draw_styles.h"
#include "app/window_settings.h"
#include "components/comp_libraries.h"
#include "netlist/generation_steps.h"
#include "support/date_time_text.h"
#include "support/recent_list.h"
#include "support/status_codes.h"
#include "support/user_identity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace option_items_test {

class OptionItemsTest : public ::testing::Test {
protected:
    OptionItemsTest() { SetDefaultSettings(); }
    ~OptionItemsTest() override { SetDefaultSettings(); }
    TempDir dir;
    std::string path = dir / "ondx.dat";
};

TEST_F(OptionItemsTest, TheTableHoldsTheItemsOfEachPage)
{
    std::map<int, int> counts;
    int keyed = 0;
    for (const COptionItem& item : BuildOptionItems()) {
        ++counts[item.page];
        keyed += item.key != nullptr;
    }
    EXPECT_EQ(BuildOptionItems().size(), 85u);
    EXPECT_EQ(counts[kPrefGeneralPage], 23);
    EXPECT_EQ(counts[kPrefAnalysisPage], 14);
    EXPECT_EQ(counts[kPrefCircuitPage], 16);
    EXPECT_EQ(counts[kPrefWarningPage], 25);
    EXPECT_EQ(counts[kPrefTipsPage], 7);
    // File List Size, Component List Size, User Name and Company Name are kept elsewhere.
    EXPECT_EQ(keyed, 81);
    // A second build leaves the rows as they are.
    const COptionItem* first = &BuildOptionItems().front();
    EXPECT_EQ(&BuildOptionItems().front(), first);
}

TEST_F(OptionItemsTest, ItemsEditTheProgramsOwnVariables)
{
    EXPECT_EQ(FindOptionItem("Time Stamp")->intVar, &DateTimeStamps().time);
    EXPECT_EQ(FindOptionItem("Quit Warning")->intVar, &WindowSettings().quitWarning);
    // The netlist's own switches of its suppressible warnings.
    EXPECT_EQ(FindOptionItem("Spice_Changed_Part_Name")->intVar, &WarnChangedPartNames);
    EXPECT_EQ(FindOptionItem("Spice_Dup_Part_Name")->intVar, &WarnDuplicateParts);
    EXPECT_EQ(FindOptionItem("Auto Load Last Files Size")->intVar, &WindowSettings().autoLoadLastFilesSize);
    EXPECT_EQ(*FindOptionItem("Auto Load Last Files Size")->intVar, 10);
    EXPECT_EQ(FindOptionItem("No Such Key"), nullptr);
}

TEST_F(OptionItemsTest, ResetToDefaultSetsThePageOnlyAndKeepsTheNames)
{
    UserIdentity().userName = "Ada";
    RecentFiles().SetCount(5);
    *FindOptionItem("Sound")->intVar = 0;
    *FindOptionItem("Warning Time")->realVar = 9;
    *FindOptionItem("Revert Warning")->intVar = 0;
    *FindOptionItem("Smoothing_Fraction")->textVar = "20%";
    BuildOptionItems();   // the list's length is taken into its item
    ResetOptionsToDefault(kPrefGeneralPage);
    EXPECT_EQ(*FindOptionItem("Sound")->intVar, 1);
    EXPECT_EQ(*FindOptionItem("Warning Time")->realVar, 3.0);
    EXPECT_EQ(RecentFiles().count, 30);
    EXPECT_EQ(RecentComponents().count, 10);
    EXPECT_EQ(UserIdentity().userName, "Ada");
    EXPECT_EQ(*FindOptionItem("Revert Warning")->intVar, 0);   // another page
    ResetOptionsToDefault(kAllOptionPages);
    EXPECT_EQ(*FindOptionItem("Revert Warning")->intVar, 1);
    EXPECT_EQ(*FindOptionItem("Smoothing_Fraction")->textVar, ".1");
}

TEST_F(OptionItemsTest, PageChecksSetTheFlagsOfOnePage)
{
    SetPageChecks(kPrefWarningPage, 0);
    for (const COptionItem& item : BuildOptionItems()) {
        if (item.kind != kOptionFlag)
            continue;
        EXPECT_EQ(*item.intVar, item.page == kPrefWarningPage ? 0 : item.intDefault) << item.key;
    }
    EXPECT_EQ(*FindOptionItem("Derivative Threshold")->intVar, 10000);   // not a flag
}

TEST_F(OptionItemsTest, TheSectionKeepsTheItemsUnderTheirKeys)
{
    *FindOptionItem("Sound")->intVar = 0;
    *FindOptionItem("Warning Time")->realVar = 12.25;
    *FindOptionItem("NodeRecalc")->intVar = static_cast<int>(3000000000u);
    *FindOptionItem("DefaulFileLink")->textVar = "file:///data/%s.pdf";
    *FindOptionItem("DYK_MDL")->intVar = 0;
    ASSERT_EQ(WriteSettingsFile(path), kStatusOk);
    const std::string text = ReadBytes(path);
    // In the order of the pages: General, Warnings, "Did You Know", then Circuit and Analysis.
    std::vector<size_t> at;
    for (const char* line : {"\r\n;General\r\nTime Stamp=No\r\n", "\r\nSound=No\r\n", "\r\nWarning Time=12.25\r\n",
                             "\r\n;Warnings\r\nQuit Warning=Yes\r\n", "\r\n;Did You Know\r\nDYK_GridText=Yes\r\n",
                             "\r\nDYK_MDL=No\r\n", "\r\n;Circuit\r\nCIR Select Mode=No\r\n", "\r\nNodeRecalc=3000000000\r\n",
                             "\r\nDefaulFileLink=file:///data/%s.pdf\r\n", "\r\n;Analysis\r\nAnalysis Select Mode=No\r\n",
                             "\r\nSmoothing_Fraction=.1\r\n"}) {
        at.push_back(text.find(line));
        EXPECT_NE(at.back(), std::string::npos) << line;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    // Items without a key are not in the section.
    EXPECT_EQ(text.find("File List Size"), std::string::npos);

    SetDefaultSettings();
    ASSERT_EQ(*FindOptionItem("Sound")->intVar, 1);
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    EXPECT_EQ(*FindOptionItem("Sound")->intVar, 0);
    EXPECT_EQ(*FindOptionItem("Warning Time")->realVar, 12.25);
    EXPECT_EQ(static_cast<unsigned>(*FindOptionItem("NodeRecalc")->intVar), 3000000000u);
    EXPECT_EQ(*FindOptionItem("DefaulFileLink")->textVar, "file:///data/%s.pdf");
    EXPECT_EQ(*FindOptionItem("DYK_MDL")->intVar, 0);
}

TEST_F(OptionItemsTest, ANegativeDerivativeThresholdIsReadAsZero)
{
    WriteBytes(path, "[Main]\r\nFileType=ONDX.DAT\r\nVersion=10.00\r\n[Preferences]\r\nDerivative Threshold=-5\r\n"
                     "Data Point Buffer Size=-5\r\n");
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    EXPECT_EQ(*FindOptionItem("Derivative Threshold")->intVar, 0);
    EXPECT_EQ(*FindOptionItem("Data Point Buffer Size")->intVar, -5);
}

TEST_F(OptionItemsTest, TheSmoothingFractionFollowsItsText)
{
    struct Case {
        int smoothing;
        const char* text;
        double fraction;
        int status;
    };
    const Case cases[] = {
        {1, "10%", 0.1, 0},        // a percent
        {1, " 25 % ", 0.25, 0},    // blanks round it; the percent sign after them
        {1, ".2", 0.2, 0},
        {1, "0.7", 0.5, 10851},    // clamped to the nearer bound
        {1, "0.001", 0.01, 10851},
        {1, "1%", 0.01, 0},        // exactly the lower bound
        {0, "0.7", 0.1, 0},        // smoothing off: 0.1 whatever the text
        {1, "(", 0.0, 15055},      // no value: the evaluator's message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        *FindOptionItem("Smoothing")->intVar = c.smoothing;
        *FindOptionItem("Smoothing_Fraction")->textVar = c.text;
        std::string error;
        EXPECT_EQ(ApplySmoothingFraction(&error), c.status);
        EXPECT_EQ(error.empty(), c.status != 15055) << error;
        if (c.status != 15055) {
            EXPECT_NEAR(SmoothingFraction(), c.fraction, 1e-12);
        }
    }
}

TEST_F(OptionItemsTest, RainbowColorsRepeatAndAreNeverEmpty)
{
    ASSERT_EQ(RainbowColors().size(), 64u);
    EXPECT_EQ(GetRainbowColor(0), 0x0000FFu);
    EXPECT_EQ(GetRainbowColor(63), 0x202020u);
    EXPECT_EQ(GetRainbowColor(64), 0x0000FFu);   // the first again
    EXPECT_EQ(GetRainbowColor(9), 0x0000FFu);    // a repeat of the list itself
    RainbowColors() = {0x111111, 0x222222};
    EXPECT_EQ(GetRainbowColor(3), 0x222222u);
    EXPECT_THROW(GetRainbowColor(-1), std::invalid_argument);
    RainbowColors().clear();
    EXPECT_EQ(GetRainbowColor(5), 0u);
    EXPECT_EQ(RainbowColors().size(), 1u);
    SetRainbowColors({});
    EXPECT_EQ(RainbowColors(), std::vector<uint32_t>{0});
}

TEST_F(OptionItemsTest, TheRainbowSectionKeepsTheListInOrder)
{
    SetRainbowColors({0x0000FF, 0x00FF00, 0x0000FF});
    ASSERT_EQ(WriteSettingsFile(path), kStatusOk);
    const std::string text = ReadBytes(path);
    // Colours are written in RGB order, red first.
    EXPECT_NE(text.find("\r\n[Rainbow]\r\nColor=#FF0000\r\nColor=#00FF00\r\nColor=#FF0000\r\n"), std::string::npos) << text;
    SetDefaultSettings();
    EXPECT_EQ(RainbowColors().size(), 64u);
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    EXPECT_EQ(RainbowColors(), (std::vector<uint32_t>{0x0000FF, 0x00FF00, 0x0000FF}));
    // A section without "Color" lines gives one black entry.
    WriteBytes(path, "[Main]\r\nFileType=ONDX.DAT\r\nVersion=10.00\r\n[Rainbow]\r\nShade=#123456\r\n");
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    EXPECT_EQ(RainbowColors(), std::vector<uint32_t>{0});
}

TEST_F(OptionItemsTest, TheNamedTextStylesAreKeptInTheMasterStyleSection)
{
    ASSERT_EQ(TextStyles().size(), 9u);
    EXPECT_EQ(TextStyles()[0].name, "Normal");
    EXPECT_EQ(TextStyles()[8].name, "Hot");
    EXPECT_STREQ(GetFaceName(TextStyles()[6].font.faceIndex), "Courier");
    ASSERT_EQ(WriteSettingsFile(path), kStatusOk);
    const std::string text = ReadBytes(path);
    // The colours in RGB order: maroon is #800000, the blue of "Blue Courier" #0000FF.
    for (const char* line : {"\r\n[Master Style]\r\nStyle=StyleName=\"Normal\",Height=-14,FStyle=0,Color=#000000,Name=\"Arial\"\r\n",
                             "\r\nStyle=StyleName=\"Maroon Comic\",Height=-14,FStyle=0,Color=#800000,Name=\"Comic Sans MS\"\r\n",
                             "\r\nStyle=StyleName=\"Blue Courier\",Height=-16,FStyle=0,Color=#0000FF,Name=\"Courier\"\r\n",
                             "\r\nStyle=StyleName=\"Hot\",Height=-14,FStyle=4,Color=#FF0000,Name=\"Garamond\"\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Read back as written; the face's quotes are optional, missing fields keep an empty font's.
    WriteBytes(path, "[Main]\r\nFileType=ONDX.DAT\r\nVersion=10.00\r\n[Master Style]\r\n"
                     "Style=StyleName=\"Title, big\",Height=-30,FStyle=6,Color=#00FF00,Name=Verdana\r\n"
                     "Other=StyleName=\"Not a style\"\r\nstyle=StyleName=Plain\r\n");
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    ASSERT_EQ(TextStyles().size(), 2u);
    EXPECT_EQ(TextStyles()[0].name, "Title, big");
    EXPECT_EQ(TextStyles()[0].font.height, -30);
    EXPECT_EQ(TextStyles()[0].font.styleBits, 6);
    EXPECT_EQ(TextStyles()[0].font.color, 0x00FF00u);
    EXPECT_STREQ(GetFaceName(TextStyles()[0].font.faceIndex), "Verdana");
    EXPECT_EQ(TextStyles()[1].name, "Plain");
    EXPECT_EQ(TextStyles()[1].font.height, FontSpec{}.height);
    // A section without "Style" lines: no styles at all.
    WriteBytes(path, "[Main]\r\nFileType=ONDX.DAT\r\nVersion=10.00\r\n[Master Style]\r\n");
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    EXPECT_TRUE(TextStyles().empty());
    ResetTextStylesToDefault();
    EXPECT_EQ(TextStyles().size(), 9u);
}

} // namespace option_items_test
