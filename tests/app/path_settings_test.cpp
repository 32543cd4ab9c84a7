// The folder lists in the settings file: the "Main" keys and the "Path Groups" section written and
// read back, the files of older versions, and the defaults that fill what a file leaves empty.
#include "../common/temp_dir.h"
#include "app/path_settings.h"
#include "app/window_settings.h"
#include "models/library_path.h"
#include "netlist/path_groups.h"
#include "netlist/search_paths.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class PathSettingsTest : public ::testing::Test {
protected:
    ~PathSettingsTest() override
    {
        SetDefaultSettings();
        PathSettings() = CPathSettings{};
        ResetLibraryFolders();
    }
    void WriteSettings(const std::string& text) { WriteBytes(path, text); }
    TempDir dir;
    std::string path = dir / "ondx.dat";
};

TEST_F(PathSettingsTest, TheListsAndGroupsAreWrittenAndReadBack)
{
    SetDefaultSettings();
    CPathSettings& paths = PathSettings();
    paths.data = "/d1;/d2";
    paths.picture = "/pic";
    paths.document = "/doc";
    SetUserListOfKind(kPathKindLibrary, "/lib1;\"/odd;name\"");
    paths.lookInSubfolders = 0;
    paths.allowNonExistingPaths = 0;
    paths.initialPath = kInitialPathLast;
    paths.groups = {{"First", "/a", "/b", "/c", "/e"}, {"Second", "/f", "", "/g", "/h"}};
    paths.userPaths = {{"MyLibs", "C:\\a;C:\\b"}, {"Parts", "/p"}};
    paths.lastFolders[1] = "/last/lib";
    ASSERT_EQ(SaveSettingsFile(path), kStatusOk);
    const std::string text = ReadBytes(path);
    for (const char* line : {"ONDXDATA=/d1;/d2\r\n", "ModelLibPath=/lib1;\"/odd;name\"\r\n", "PicturePath=/pic\r\n",
                             "DocumentPath=/doc\r\n", "LookInSubfolders=False\r\n", "AllowNonExistingPaths=False\r\n",
                             "[Path Groups]\r\nInitialPath=Last\r\nTitle=\"First\"\r\nData=\"/a\"\r\n",
                             "Last Library=\"/last/lib\"\r\n", "User=MyLibs,\"C:\\a;C:\\b\"\r\nUser=Parts,\"/p\"\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    SetDefaultSettings();
    ASSERT_EQ(PathSettings().userPaths.size(), 0u);
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    const CPathSettings& read = PathSettings();
    EXPECT_EQ(read.data, "/d1;/d2");
    EXPECT_EQ(read.picture, "/pic");
    EXPECT_EQ(read.document, "/doc");
    EXPECT_EQ(LibraryFolders(), (std::vector<std::string>{"/lib1", "/odd;name"}));
    EXPECT_EQ(read.lookInSubfolders, 0);
    EXPECT_EQ(read.allowNonExistingPaths, 0);
    EXPECT_EQ(read.initialPath, kInitialPathLast);
    ASSERT_EQ(read.groups.size(), 2u);
    EXPECT_EQ(read.groups[1].title, "Second");
    EXPECT_EQ(read.groups[1].library, "");
    EXPECT_EQ(read.groups[1].document, "/h");
    ASSERT_EQ(read.userPaths.size(), 2u);
    EXPECT_EQ(read.userPaths[0].name, "MyLibs");
    EXPECT_EQ(read.userPaths[0].list, "C:\\a;C:\\b");
    EXPECT_EQ(read.lastFolders[1], "/last/lib");
    // The user path's folders are what its prefix searches.
    std::string list;
    ASSERT_TRUE(GetPathListOfKind(kPathKindNamed, "mylibs", list));
    EXPECT_EQ(SplitPathList(list), (std::vector<std::string>{"C:\\a", "C:\\b"}));
}

TEST_F(PathSettingsTest, AnOlderFileGivesItsSetsTheDocumentListAndTheOldFlagKey)
{
    // Version 8: no Document keys; the sets take the document list of Main. "IgnoreNonExistingPaths"
    // is the older name of the flag. Data lines after a User line belong to no set.
    WriteSettings("[Main]\r\nFileType=ONDX.DAT\r\nVersion=8.00\r\nDocumentPath=/docs\r\nIgnoreNonExistingPaths=False\r\n"
                  "[Path Groups]\r\nInitialPath=nowhere\r\nTitle=\"One\"\r\nData=\"/1\"\r\nTitle=\"Two\"\r\n"
                  "User=U, \"/u\"\r\nData=\"/ignored\"\r\n");
    ASSERT_EQ(LoadSettingsFile(path), kStatusOk);
    const CPathSettings& read = PathSettings();
    ASSERT_EQ(read.groups.size(), 2u);
    EXPECT_EQ(read.groups[0].document, "/docs");
    EXPECT_EQ(read.groups[1].document, "/docs");
    EXPECT_EQ(read.groups[0].data, "/1");
    EXPECT_EQ(read.groups[1].data, "");
    EXPECT_EQ(read.initialPath, 0);
    EXPECT_EQ(read.allowNonExistingPaths, 0);
    ASSERT_EQ(read.userPaths.size(), 1u);
    EXPECT_EQ(read.userPaths[0].name, "U");
    EXPECT_EQ(read.userPaths[0].list, "/u");
    // The lists the file left empty have their defaults.
    EXPECT_FALSE(read.data.empty());
    EXPECT_EQ(read.picture, read.data);
}

TEST_F(PathSettingsTest, AFileOfAnotherTypePutsTheDefaultListsBack)
{
    WriteSettings("[Main]\r\nONDXDATA=/mine\r\nFileType=TOOL.DAT\r\n");
    EXPECT_EQ(LoadSettingsFile(path), kStatusBadFormat);
    EXPECT_NE(PathSettings().data, "/mine");
    EXPECT_EQ(PathSettings().lookInSubfolders, 1);
}

TEST_F(PathSettingsTest, TheGlobalDefinitionsAreTheDataFoldersIncludeFileOrTheLibrarysMeasurements)
{
    SetDefaultSettings();
    std::filesystem::create_directory(dir / "data");
    PathSettings().data = dir / "missing" + ";" + dir / "data";
    EXPECT_EQ(GlobalDefinitionsPath(false), dir / "data/ONDX.INC");
    // Without an existing data folder: the file in the first one listed, or in the working folder.
    PathSettings().data = dir / "missing" + ";" + dir / "gone";
    EXPECT_EQ(GlobalDefinitionsPath(false), dir / "missing/ONDX.INC");
    PathSettings().data.clear();
    EXPECT_EQ(GlobalDefinitionsPath(false), "./ONDX.INC");
    SetLibraryFolders({dir.Path()});
    WriteBytes(dir / "MEASURE.LIB", "* measurements\n");
    EXPECT_EQ(GlobalDefinitionsPath(true), dir / "MEASURE.LIB");
}

} // namespace
