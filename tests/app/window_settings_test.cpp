// The settings file "ondx.dat" as the window program writes and reads it: the sections of the
// registry in their order, a round trip, files of another kind, unknown and reordered sections,
// and the cases in which nothing is written.
#include "app/component_files_section.h"
#include "app/startup_switches.h"
#include "app/text_macros.h"
#include "app/window_settings.h"
#include "support/recent_list.h"
#include "components/comp_libraries.h"
#include "support/date_time_text.h"
#include "support/status_codes.h"
#include "support/user_identity.h"

#include "../common/temp_dir.h"
#include "../common/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class WindowSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               TestFolderName("ondrix_settings_");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "ondx.dat").string();
        SetDefaultSettings();
    }
    void TearDown() override
    {
        SetDefaultSettings();
        BatchMode = kBatchModeNone;
        fs::remove_all(dir_);
    }
    void WriteSettings(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

    fs::path dir_;
    std::string path_;
};

TEST_F(WindowSettingsTest, WhatIsWrittenIsReadBack)
{
    CWindowSettings& settings = WindowSettings();
    settings.errorBar.show = 0;
    settings.errorBar.clearOnRun = 0;
    settings.errorBar.sizeHorz[0] = 800;
    settings.errorBar.sizeHorz[1] = 150;
    WinPlacement placement;
    placement.length = kPlacementLength;
    placement.showCmd = 3;
    placement.rcNormalPosition = WinRect{10, 20, 310, 220};
    settings.currentFiles.files = {{"/tmp/a.cir", placement}, {"/tmp/b.cir", WinPlacement{}}};
    settings.currentFiles.front = "/tmp/b.cir";
    RecentFiles().Add("/tmp/recent.cir", 0, nullptr);

    ASSERT_EQ(SaveSettingsFile(path_), kStatusOk);
    const std::string text = ReadBytes(path_);
    EXPECT_EQ(text.rfind("[Main]\r\nFileType=ONDX.DAT\r\nVersion=10.00\r\nProgram=Ondrix\r\n", 0), 0u) << text;
    const size_t main = text.find("[Main]");
    const size_t errorBar = text.find("\r\n\r\n[ErrorBar]\r\n");
    const size_t recent = text.find("\r\n\r\n[Last Loaded Files]\r\n");
    const size_t current = text.find("\r\n\r\n[Current Files]\r\n");
    ASSERT_NE(errorBar, std::string::npos) << text;
    ASSERT_NE(recent, std::string::npos) << text;
    ASSERT_NE(current, std::string::npos) << text;
    EXPECT_LT(main, errorBar);
    EXPECT_LT(errorBar, recent);
    EXPECT_LT(recent, current);
    EXPECT_NE(text.find("Show=No\r\nClearOnRun=No\r\nClearOnEdit=Yes\r\nShowHelp=No\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("File_0=/tmp/a.cir\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("File_1=/tmp/b.cir\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Front=/tmp/b.cir\r\n"), std::string::npos) << text;

    SetDefaultSettings();
    ASSERT_EQ(WindowSettings().errorBar.show, 1);
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    const CWindowSettings& read = WindowSettings();
    EXPECT_EQ(read.errorBar.show, 0);
    EXPECT_EQ(read.errorBar.clearOnRun, 0);
    EXPECT_EQ(read.errorBar.clearOnEdit, 1);
    EXPECT_EQ(read.errorBar.sizeHorz[0], 800);
    EXPECT_EQ(read.errorBar.sizeHorz[1], 150);
    EXPECT_EQ(read.errorBar.sizeVert[0], -1);
    ASSERT_EQ(read.currentFiles.files.size(), 2u);
    EXPECT_EQ(read.currentFiles.files[0].path, "/tmp/a.cir");
    EXPECT_EQ(read.currentFiles.files[0].placement.showCmd, 3u);
    EXPECT_EQ(read.currentFiles.files[0].placement.rcNormalPosition.left, 10);
    EXPECT_EQ(read.currentFiles.files[0].placement.rcNormalPosition.bottom, 220);
    EXPECT_EQ(read.currentFiles.front, "/tmp/b.cir");
    EXPECT_STREQ(RecentFiles().names[0], "/tmp/recent.cir");
}

TEST_F(WindowSettingsTest, SectionsLoadInAnyOrderAndUnknownOnesArePassedOver)
{
    WriteSettings("[ErrorBar]\nShow=No\n[Somebody Else's]\nShow=Yes\nFile_0=/x.cir\n"
                  "[Current Files]\nFILE_2=/c.cir\nWP_2=0,1,-1,-1,-1,-1,5,6,105,106\n[Main]\nFileType=OX5.DAT\n");
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    const CWindowSettings& read = WindowSettings();
    EXPECT_EQ(read.errorBar.show, 0);
    // Entries grow the list up to their number; the ones not named stay empty.
    ASSERT_EQ(read.currentFiles.files.size(), 3u);
    EXPECT_EQ(read.currentFiles.files[0].path, "");
    EXPECT_EQ(read.currentFiles.files[2].path, "/c.cir");
    EXPECT_EQ(read.currentFiles.files[2].placement.rcNormalPosition.right, 105);
}

TEST_F(WindowSettingsTest, AFileOfAnotherKindLeavesTheDefaults)
{
    WriteSettings("[ErrorBar]\r\nShow=No\r\n[Main]\r\nFileType=TOOL.DAT\r\n[Current Files]\r\nFile_0=/a.cir\r\n");
    EXPECT_EQ(LoadSettingsFile(path_), kStatusBadFormat);
    EXPECT_EQ(WindowSettings().errorBar.show, 1);
    EXPECT_TRUE(WindowSettings().currentFiles.files.empty());
    // A "Main" section without a file type is no settings file either.
    WriteSettings("[Main]\r\nProgram=Ondrix\r\n");
    EXPECT_EQ(LoadSettingsFile(path_), kStatusBadFormat);
}

TEST_F(WindowSettingsTest, NoFileAndNoPathLeaveTheDefaults)
{
    WindowSettings().errorBar.show = 0;
    EXPECT_EQ(LoadSettingsFile(path_), kStatusOk);
    EXPECT_EQ(WindowSettings().errorBar.show, 1);
    EXPECT_EQ(LoadSettingsFile(""), kStatusOk);
    EXPECT_EQ(SaveSettingsFile(""), kStatusOk);
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(WindowSettingsTest, ABatchRunWritesNoSettings)
{
    BatchMode = kBatchModePlain;
    EXPECT_EQ(SaveSettingsFile(path_), kStatusOk);
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(WindowSettingsTest, TheSizeLimitAndTheSwitchOfTheLastFilesAreKept)
{
    CWindowSettings& settings = WindowSettings();
    settings.currentFiles.files = {{"/a.cir", {}}, {"/b.cir", {}}, {"/c.cir", {}}};
    settings.currentFiles.front = "/c.cir";
    settings.autoLoadLastFilesSize = 2;
    ASSERT_EQ(SaveSettingsFile(path_), kStatusOk);
    std::string text = ReadBytes(path_);
    EXPECT_NE(text.find("File_1=/b.cir"), std::string::npos) << text;
    EXPECT_EQ(text.find("/c.cir"), std::string::npos) << text;   // neither File_2 nor a Front beyond the limit

    settings.autoLoadLastFiles = 0;
    ASSERT_EQ(SaveSettingsFile(path_), kStatusOk);
    text = ReadBytes(path_);
    EXPECT_NE(text.find("[Current Files]\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("File_0"), std::string::npos) << text;
}

TEST_F(WindowSettingsTest, AFileThatCannotBeWrittenIsReportedAndLeavesNothing)
{
    // A missing folder is made (a first start); a file where the folder should be cannot be.
    std::ofstream(dir_ / "not a folder") << "x";
    const std::string path = (dir_ / "not a folder" / "ondx.dat").string();
    EXPECT_EQ(SaveSettingsFile(path), kStatusAlreadyReported);
    EXPECT_FALSE(fs::exists(path));
}

} // namespace

namespace {

TEST_F(WindowSettingsTest, TheTabsSectionKeepsItsChoicesAndPassesOverOthers)
{
    CTabSettings& tabs = WindowSettings().tabs;
    tabs.showFullPaths = 1;
    tabs.position = kTabsTop;
    tabs.style = kTabsStyleButtons;
    ASSERT_EQ(SaveSettingsFile(path_), kStatusOk);
    EXPECT_NE(ReadBytes(path_).find("[Tabs]\r\nShow=Yes\r\nShow Full Paths=Yes\r\nShow Icons=No\r\nPos=Top\r\nStyle=Buttons\r\n"),
              std::string::npos)
        << ReadBytes(path_);
    SetDefaultSettings();
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    EXPECT_EQ(WindowSettings().tabs.showFullPaths, 1);
    EXPECT_EQ(WindowSettings().tabs.position, kTabsTop);
    EXPECT_EQ(WindowSettings().tabs.style, kTabsStyleButtons);

    // A position or style the bar does not know keeps the setting; keys in any case.
    WriteSettings("[Main]\r\nFileType=ONDX.DAT\r\n[Tabs]\r\nSHOW=no\r\npos=Left\r\nStyle=Ribbons\r\n");
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    EXPECT_EQ(WindowSettings().tabs.show, 0);
    EXPECT_EQ(WindowSettings().tabs.position, kTabsBottom);
    EXPECT_EQ(WindowSettings().tabs.style, kTabsStyleTabs);
}

} // namespace

namespace {

TEST_F(WindowSettingsTest, ThePreferencesKeepTheMainWindowPlacementTheStatusBarAndTheWarnings)
{
    CWindowSettings& settings = WindowSettings();
    settings.mainPlacement.length = kPlacementLength;
    settings.mainPlacement.showCmd = 1;
    settings.mainPlacement.rcNormalPosition = WinRect{40, 30, 940, 670};
    settings.statusBar = 0;
    settings.quitWarning = 0;
    ASSERT_EQ(SaveSettingsFile(path_), kStatusOk);
    const std::string text = ReadBytes(path_);
    EXPECT_NE(text.find("\r\n\r\n[Preferences]\r\nMain Window Placement="), std::string::npos) << text;
    // The lines stand in the section's own order: the warnings with the general items, the status
    // bar with the default attributes after the plot records.
    const size_t warnings = text.find("\r\nQuit Warning=No\r\nFile Warning=Yes\r\n");
    const size_t statusBar = text.find("\r\nStatus Bar=No\r\n");
    EXPECT_NE(warnings, std::string::npos) << text;
    EXPECT_NE(statusBar, std::string::npos) << text;
    EXPECT_LT(text.find("Main Window Placement="), warnings);
    EXPECT_LT(warnings, statusBar);
    EXPECT_LT(text.find("[Preferences]"), text.find("[Tabs]"));
    SetDefaultSettings();
    EXPECT_EQ(WindowSettings().mainPlacement.length, 0u);
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    EXPECT_EQ(WindowSettings().mainPlacement.length, kPlacementLength);
    EXPECT_EQ(WindowSettings().mainPlacement.showCmd, 1u);
    EXPECT_EQ(WindowSettings().mainPlacement.rcNormalPosition.right, 940);
    EXPECT_EQ(WindowSettings().mainPlacement.rcNormalPosition.bottom, 670);
    EXPECT_EQ(WindowSettings().statusBar, 0);
    EXPECT_EQ(WindowSettings().quitWarning, 0);
    EXPECT_EQ(WindowSettings().fileWarning, 1);
}

} // namespace

namespace {

// The user's identity: a name never set is not written and follows the login; a set one, even
// empty, is kept; long names keep their first 256 characters. The document macros $user and
// $company name the same.
TEST_F(WindowSettingsTest, TheUserIdentityIsKeptAsSetAndNamesTheMacros)
{
    ASSERT_EQ(SaveSettingsFile(path_), kStatusOk);
    std::string text = ReadBytes(path_);
    EXPECT_NE(text.find("[Ondrix]\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("UserName"), std::string::npos) << text;
    EXPECT_EQ(text.find("CompanyName"), std::string::npos) << text;
    EXPECT_EQ(UserName(), LoginName());
    EXPECT_EQ(CompanyName(), "");

    UserIdentity().userName = "";
    UserIdentity().companyName = "Analytical Engines";
    ASSERT_EQ(SaveSettingsFile(path_), kStatusOk);
    text = ReadBytes(path_);
    EXPECT_NE(text.find("[Ondrix]\r\nUserName\r\nCompanyName=Analytical Engines\r\n"), std::string::npos) << text;
    SetDefaultSettings();
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    EXPECT_EQ(UserName(), "");
    EXPECT_EQ(CompanyName(), "Analytical Engines");
    EXPECT_EQ(ExpandDocumentMacroText("by $user of $company", nullptr), "by  of Analytical Engines");

    WriteSettings("[Main]\r\nFileType=ONDX.DAT\r\n[ondrix]\r\nusername=" + std::string(300, 'a') + "\r\n");
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    EXPECT_EQ(UserName(), std::string(256, 'a'));
    EXPECT_FALSE(UserIdentity().companyName.has_value());
    EXPECT_EQ(ExpandDocumentMacroText("$user", nullptr), std::string(256, 'a'));
}

// "Date Stamp" and "Time Stamp" of the preferences choose what the date-and-time stamp holds.
TEST_F(WindowSettingsTest, TheStampPreferencesChooseTheDateAndTime)
{
    EXPECT_EQ(FormatDateTime(true), "");
    WriteSettings("[Main]\r\nFileType=ONDX.DAT\r\n[Preferences]\r\nDate Stamp=Yes\r\n");
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    const std::string before = FormatShortDate();
    const std::string stamp = FormatDateTime(true);
    const std::string after = FormatShortDate();   // a run across midnight
    EXPECT_TRUE(stamp == "Date " + before || stamp == "Date " + after) << stamp;
    EXPECT_EQ(FormatDateTime(false).find("Date"), std::string::npos);
    DateTimeStamps().time = 1;
    ASSERT_EQ(SaveSettingsFile(path_), kStatusOk);
    EXPECT_NE(ReadBytes(path_).find(";General\r\nTime Stamp=Yes\r\nDate Stamp=Yes\r\n"), std::string::npos) << ReadBytes(path_);
    SetDefaultSettings();
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    const std::string both = FormatDateTime(true);
    EXPECT_EQ(both.rfind("Date ", 0), 0u) << both;
    EXPECT_NE(both.find(" Time "), std::string::npos) << both;
}

} // namespace

namespace {

// The library list of "Component Files": a file that joined the loaded list is recorded; only that
// section of the file changes (the rest byte for byte, in the file's own line ends); a missing
// settings file is written whole; an entry of the file stays even when its library is gone.
TEST_F(WindowSettingsTest, TheComponentLibraryListIsRecordedInItsOwnSection)
{
    const std::string added = (dir_ / "added.cmp").string();
    const std::string gone = (dir_ / "gone.cmp").string();
    WriteBytes(added, "[Main]\r\nFileType=CMP\r\nVersion=10.00\r\nCount=0\r\n");
    SetComponentLibraryPaths({});
    ASSERT_EQ(RecordComponentFileList(path_), kStatusOk);   // nothing to record: no file made
    EXPECT_FALSE(fs::exists(path_));
    AddComponentFile(added);
    const std::string fresh = (dir_ / "new root" / "ondx.dat").string();
    ASSERT_EQ(RecordComponentFileList(fresh), kStatusOk);
    ASSERT_EQ(LoadSettingsFile(fresh), kStatusOk);
    EXPECT_EQ(ComponentLibraryPaths(), std::vector<std::string>{added});

    const std::string own = "[Main]\nFileType=ONDX.DAT\n[Tabs]\nShow=No";
    WriteSettings(own);
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    EXPECT_TRUE(ComponentLibraryPaths().empty());
    AddComponentFile(added);
    ASSERT_EQ(RecordComponentFileList(path_), kStatusOk);
    EXPECT_EQ(ReadBytes(path_), own + "\n\n[Component Files]\nFile_0=" + added + "\n");

    WriteSettings("[Main]\r\nFileType=ONDX.DAT\r\n[component files]\r\nFile_0=" + gone + "\r\n\r\n[Tabs]\r\nShow=No\r\n");
    ASSERT_EQ(LoadSettingsFile(path_), kStatusOk);
    EXPECT_EQ(ComponentLibraryPaths(), std::vector<std::string>{gone});
    AddComponentFile(added);
    AddComponentFile((dir_ / "never written.cmp").string());   // not on the disk: not a library yet
    ASSERT_EQ(RecordComponentFileList(path_), kStatusOk);
    const std::string listed = "[Main]\r\nFileType=ONDX.DAT\r\n[Component Files]\r\nFile_0=" + gone + "\r\nFile_1=" + added +
                               "\r\n\r\n[Tabs]\r\nShow=No\r\n";
    EXPECT_EQ(ReadBytes(path_), listed);
    // The whole file, as the window program writes it at its close, holds the same list.
    ASSERT_EQ(SaveSettingsFile(path_), kStatusOk);
    EXPECT_NE(ReadBytes(path_).find("\r\n[Component Files]\r\nFile_0=" + gone + "\r\nFile_1=" + added + "\r\n"),
              std::string::npos)
        << ReadBytes(path_);
    SetComponentLibraryPaths({});
}

} // namespace
