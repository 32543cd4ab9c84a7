// The table of saved dialog positions as the settings file keeps it (section "Windows Pos"): what is
// written is read back, rectangles too small to be a dialog and points on no screen are forgotten,
// and a value with too few numbers is not read.
#include "app/settings_file.h"
#include "app/window_positions.h"
#include "app/window_settings.h"
#include "../common/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace window_positions_test {

class WindowPositionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = (fs::temp_directory_path() / (TestFolderName("ondrix_window_positions_") + ".dat")).string();
        SetDefaultSettings();
    }
    void TearDown() override
    {
        SetDefaultSettings();
        fs::remove(path_);
    }
    std::string FileText() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string path_;
};

TEST_F(WindowPositionsTest, TheTableHasItsRowsInOrderAndStartsUnset)
{
    int count = 0;
    const DialogPosEntry* rows = DialogPositionRows(&count);
    ASSERT_EQ(count, 93);
    int rects = 0;
    for (int i = 0; i < count; ++i)
        rects += rows[i].kind == kPositionRect;
    EXPECT_EQ(rects, 22);
    EXPECT_STREQ(rows[0].key, "AnalysisText");
    EXPECT_STREQ(rows[count - 1].key, "WindowA");
    ASSERT_NE(DialogPositionPoint("G2DProp"), nullptr);
    EXPECT_EQ(DialogPositionPoint("G2DProp")->x, -1);
    EXPECT_EQ(DialogPositionRect("Window")->bottom, -1);
    // A row is found only with its own kind and spelling.
    EXPECT_EQ(DialogPositionRect("G2DProp"), nullptr);
    EXPECT_EQ(DialogPositionPoint("g2dprop"), nullptr);
}

TEST_F(WindowPositionsTest, WhatIsWrittenIsReadBackAndTinyRectanglesAreForgotten)
{
    *DialogPositionPoint("New") = WinPoint{120, 80};
    *DialogPositionRect("Window") = WinRect{10, 20, 610, 420};
    ASSERT_EQ(WriteSettingsFile(path_), 0);
    const std::string text = FileText();
    EXPECT_NE(text.find("[Windows Pos]"), std::string::npos);
    EXPECT_NE(text.find("New=120,80\r\n"), std::string::npos);
    EXPECT_NE(text.find("Window=10,20,610,420\r\n"), std::string::npos);
    EXPECT_NE(text.find("G2DProp=-1,-1\r\n"), std::string::npos);
    // The section follows "Main".
    EXPECT_LT(text.find("[Main]"), text.find("[Windows Pos]"));
    EXPECT_LT(text.find("[Windows Pos]"), text.find("[Global Settings]"));

    SetDefaultSettings();
    EXPECT_EQ(DialogPositionPoint("New")->x, -1);
    ASSERT_EQ(LoadSettingsFile(path_), 0);
    EXPECT_EQ(DialogPositionPoint("New")->x, 120);
    EXPECT_EQ(DialogPositionPoint("New")->y, 80);
    EXPECT_EQ(DialogPositionRect("Window")->right, 610);

    // Rectangles at most 100 wide or 50 high are no dialog a user left there.
    struct {
        const char* line;
        int expectLeft;
    } cases[] = {
        {"Window=10,20,110,420", -1},   // 100 wide
        {"Window=10,20,111,70", -1},    // 50 high
        {"Window=10,20,111,71", 10},
        {"Window=-1,-1,500,500", -1},   // not set: left as read
        {"Window=7,8", -1},             // too few numbers: not read, the row stays unset
    };
    for (const auto& c : cases) {
        *DialogPositionRect("Window") = WinRect{10, 20, 610, 420};
        std::string changed = text;
        const size_t at = changed.find("Window=10,20,610,420");
        changed.replace(at, std::string("Window=10,20,610,420").size(), c.line);
        std::ofstream(path_, std::ios::binary) << changed;
        ASSERT_EQ(LoadSettingsFile(path_), 0);
        EXPECT_EQ(DialogPositionRect("Window")->left, c.expectLeft) << c.line;
    }
}

TEST_F(WindowPositionsTest, PositionsOnNoScreenAreForgotten)
{
    const WorkAreas areas = {WinRect{0, 0, 1920, 1040}};
    *DialogPositionPoint("New") = WinPoint{100, 100};
    *DialogPositionPoint("GS") = WinPoint{3000, 100};       // right of the only monitor
    *DialogPositionPoint("Path") = WinPoint{1915, 100};     // within 10 pixels of its right edge
    *DialogPositionRect("Window") = WinRect{-500, 10, 100, 400};
    UnsetPositionsOffScreen(areas);
    EXPECT_EQ(DialogPositionPoint("New")->x, 100);
    EXPECT_EQ(DialogPositionPoint("GS")->x, -1);
    EXPECT_EQ(DialogPositionPoint("GS")->y, -1);
    EXPECT_EQ(DialogPositionPoint("Path")->x, -1);
    EXPECT_EQ(DialogPositionRect("Window")->right, -1);
    // No screens known: nothing is forgotten.
    *DialogPositionPoint("GS") = WinPoint{3000, 100};
    UnsetPositionsOffScreen({});
    EXPECT_EQ(DialogPositionPoint("GS")->x, 3000);
}

} // namespace window_positions_test
