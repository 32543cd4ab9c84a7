// Folder lists: the list syntax, the named lists of .PATH statements and user paths and their
// order, the search through a named list and through sub-folders, the checks of a user path's
// name and the .PATH lines of a list.
#include "../common/temp_dir.h"
#include "models/library_path.h"
#include "netlist/path_groups.h"
#include "netlist/search_paths.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PathGroupsTest : public ::testing::Test {
protected:
    ~PathGroupsTest() override
    {
        ClearCircuitSearchPaths();
        PathSettings() = CPathSettings{};
        ResetLibraryFolders();
    }
    // A file at the path below the scratch folder (its folders made).
    std::string File(const std::string& relative)
    {
        const fs::path path = fs::path(dir.Path()) / relative;
        fs::create_directories(path.parent_path());
        WriteBytes(path.string(), "* file\n");
        return path.string();
    }
    TempDir dir;
};

TEST_F(PathGroupsTest, ListItemsSkipBlanksEmptyItemsAndRepeats)
{
    struct Case {
        const char* list;
        std::vector<std::string> folders;
    } cases[] = {
        {"a;b", {"a", "b"}},
        {" a ; ; b;", {"a", "b"}},
        {"\"c:\\x;y\";d", {"c:\\x;y", "d"}},
        {"/Lib;/lib;/LIB/", {"/Lib", "/LIB/"}},   // repeats compare without regard to case
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(SplitPathList(c.list), c.folders);
    }
    // A folder holding ';' is quoted when a list is made again.
    EXPECT_EQ(JoinPathList({"a", "x;y"}), "a;\"x;y\"");
    EXPECT_EQ(SplitPathList(JoinPathList({"a", "x;y"})), (std::vector<std::string>{"a", "x;y"}));
}

TEST_F(PathGroupsTest, ANamedListIsTheDotPathListThenTheUserPath)
{
    PathSettings().userPaths = {{"MyLibs", "/c/a"}, {"Other", "/o"}};
    std::string list;
    ASSERT_TRUE(GetPathListOfKind(kPathKindNamed, "MYLIBS", list));
    EXPECT_EQ(list, "/c/a");
    AddDotPathName("MYLIBS", "/d/c", "/base");
    AddDotPathName("mylibs", "rel", "/base");   // a second statement of the name adds to it
    ASSERT_TRUE(GetPathListOfKind(kPathKindNamed, "MyLibs", list));
    EXPECT_EQ(list, "/d/c;/base/rel;/c/a");
    // A .PATH name without a user path of that name.
    AddDotPathName("SOLO", "/s", "");
    ASSERT_TRUE(GetPathListOfKind(kPathKindNamed, "SOLO", list));
    EXPECT_EQ(list, "/s");
    // A kind keyword names the kind's list: its .PATH folders first.
    PathSettings().data = "/data";
    AddCircuitSearchPaths(kPathKindData, "/first", "");
    ASSERT_TRUE(GetPathListOfKind(kPathKindNamed, "Data", list));
    EXPECT_EQ(list, "/first;/data");
    EXPECT_FALSE(GetPathListOfKind(kPathKindNamed, "NOSUCH", list));
    // A new netlist starts without the circuit's lists.
    ClearCircuitSearchPaths();
    ASSERT_TRUE(GetPathListOfKind(kPathKindNamed, "MYLIBS", list));
    EXPECT_EQ(list, "/c/a");
    EXPECT_FALSE(GetPathListOfKind(kPathKindNamed, "SOLO", list));
    ASSERT_TRUE(GetPathListOfKind(kPathKindData, "", list));
    EXPECT_EQ(list, "/data");
}

TEST_F(PathGroupsTest, APrefixSearchesOnlyItsNamedList)
{
    const std::string found = File("c/x.inc");
    File("beside/x.inc");
    PathSettings().userPaths = {{"MyLibs", dir / "a" + ";" + dir / "c"}};
    std::string path;
    std::vector<std::string> tried;
    ASSERT_EQ(FindFileInPaths(path, "<MyLibs>x.inc", kPathKindLibrary, (dir / "beside").c_str(), &tried), kStatusOk);
    EXPECT_EQ(path, found);
    EXPECT_EQ(tried, (std::vector<std::string>{dir / "a", dir / "c"}));   // not the including folder
    // A name that names no list, and a prefix without its '>'.
    EXPECT_EQ(FindFileInPaths(path, "<NoSuch>x.inc", kPathKindLibrary, nullptr, nullptr), kStatusFileNotFound);
    EXPECT_EQ(FindFileInPaths(path, "<MyLibs x.inc", kPathKindLibrary, nullptr, nullptr), kStatusPathGroup);
    EXPECT_EQ(StripGroupPrefix("  <MyLibs>sub/x.inc"), "sub/x.inc");
    EXPECT_EQ(PathGroupIndexFromPrefix("<mylibs>x.inc"), 0);
    EXPECT_EQ(PathGroupIndexFromPrefix("<other>x.inc"), -1);
    // An absolute name that does not exist: 15952, the name alone tried.
    tried.clear();
    EXPECT_EQ(FindFileInPaths(path, (dir / "none.inc").c_str(), kPathKindLibrary, nullptr, &tried), kStatusFileNotFound);
    EXPECT_EQ(tried, std::vector<std::string>{dir / "none.inc"});
}

TEST_F(PathGroupsTest, SubFoldersAreSearchedLevelByLevelAfterTheListedFolders)
{
    // The file lies two levels below the first folder and one level below the second: the second's
    // first-level sub-folder comes before the first's second level.
    File("one/a/deep/x.dat");
    const std::string shallow = File("two/b/x.dat");
    SetLibraryFolders({});
    PathSettings().data = dir / "one" + ";" + dir / "two";
    std::string path;
    std::vector<std::string> tried;
    PathSettings().lookInSubfolders = 0;
    EXPECT_EQ(FindFileInPaths(path, "x.dat", kPathKindData, nullptr, &tried), kStatusFileNotFound);
    EXPECT_EQ(tried, (std::vector<std::string>{dir / "one", dir / "two", "."}));
    PathSettings().lookInSubfolders = 1;
    tried.clear();
    ASSERT_EQ(FindFileInPaths(path, "x.dat", kPathKindData, nullptr, &tried), kStatusOk);
    EXPECT_EQ(path, shallow);
    EXPECT_EQ(tried, (std::vector<std::string>{dir / "one", dir / "two", ".", dir / "one/a", dir / "two/b"}));
    // Without the shallow one, the deep one is found after them.
    fs::remove(shallow);
    ASSERT_EQ(FindFileInPaths(path, "x.dat", kPathKindData, nullptr, nullptr), kStatusOk);
    EXPECT_EQ(path, dir / "one/a/deep/x.dat");
}

TEST_F(PathGroupsTest, ALibraryInASubFolderOfALibraryFolderIsFoundWhenTheSettingSaysSo)
{
    const std::string library = File("libs/vendor/parts.lib");
    SetLibraryFolders({dir / "libs"});
    std::string path;
    PathSettings().lookInSubfolders = 0;
    EXPECT_EQ(GetLibraryPath(path, "parts.lib"), kStatusLibraryNotFound);
    PathSettings().lookInSubfolders = 1;
    ASSERT_EQ(GetLibraryPath(path, "PARTS.LIB"), kStatusOk);
    EXPECT_EQ(path, library);
    // A prefix: the named list alone.
    PathSettings().userPaths = {{"Vendor", dir / "libs/vendor"}};
    ASSERT_EQ(GetLibraryPath(path, "<vendor>parts.lib"), kStatusOk);
    EXPECT_EQ(path, library);
    EXPECT_EQ(GetLibraryPath(path, "<nobody>parts.lib"), kStatusLibraryNotFound);
    EXPECT_EQ(GetLibraryPath(path, "<vendor parts.lib"), kStatusPathGroup);
}

TEST_F(PathGroupsTest, AFileDialogStartsWhereTheInitialPathSettingSays)
{
    CPathSettings& settings = PathSettings();
    settings.document = dir / "absent" + ";" + dir.Path();
    settings.initialPath = 0;
    EXPECT_EQ(InitialFolderOfKind(kPathKindDocument), "");
    settings.initialPath = kInitialPathDefined;
    EXPECT_EQ(InitialFolderOfKind(kPathKindDocument), dir.Path());
    settings.initialPath = kInitialPathLast;
    NoteLastFolder(kPathKindDocument, dir / "runs/amp.cir");
    EXPECT_EQ(InitialFolderOfKind(kPathKindDocument), dir / "runs");
    EXPECT_EQ(settings.lastFolders[3], dir / "runs");
    EXPECT_EQ(InitialFolderOfKind(kPathKindData), "");   // no data file was chosen yet
    settings.initialPath = kInitialPathCurrent;
    EXPECT_EQ(InitialFolderOfKind(kPathKindDocument), fs::current_path().string());
}

TEST_F(PathGroupsTest, AUserPathNameIsCheckedAndFixed)
{
    const std::vector<CUserPath> paths = {{"MyLibs", "/a"}, {"MyLibs1", "/b"}};
    struct Case {
        const char* name;
        int index;
        int problem;
        const char* fixed;
    } cases[] = {
        {"lib", -1, 10961, "lib1"},
        {"Document", -1, 10961, "Document1"},
        {"mylibs", -1, 10962, "mylibs2"},   // MyLibs1 is taken too
        {"MyLibs", 0, 0, "MyLibs"},         // its own name
        {"a:b", -1, 10963, "a_b"},
        {"x y;z", -1, 10963, "x_y_z"},
        {"Good", -1, 0, "Good"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckUserPathName(paths, c.index, c.name), c.problem);
        EXPECT_EQ(FixUserPathName(paths, c.index, c.name), c.fixed);
    }
}

TEST_F(PathGroupsTest, AListBecomesOneDotPathLinePerFolder)
{
    EXPECT_EQ(MakeDotPathLines("DATA", " /a;/b c "), ".PATH DATA \"/a\"\n.PATH DATA \"/b c\"");
    EXPECT_EQ(MakeDotPathLines("LIBRARY", "/a;"), ".PATH LIBRARY \"/a\"");
    EXPECT_EQ(MakeDotPathLines("PICTURE", ";/p"), ".PATH PICTURE \"\"\n.PATH PICTURE \"/p\"");
    EXPECT_EQ(MakeDotPathLines("DOCUMENT", ""), "");
}

TEST_F(PathGroupsTest, DefaultsFillOnlyEmptyListsUnlessForced)
{
    PathSettings().data = "/mine";
    SetDefaultPaths(false);
    EXPECT_EQ(PathSettings().data, "/mine");
    EXPECT_FALSE(PathSettings().document.empty());
    ASSERT_EQ(PathSettings().groups.size(), 1u);
    EXPECT_EQ(PathSettings().groups[0].title, "OX11");
    EXPECT_EQ(PathSettings().groups[0].data, "/mine");
    EXPECT_EQ(PathSettings().lookInSubfolders, 1);
    PathSettings().userPaths = {{"U", "/u"}};
    SetDefaultPaths(true);
    EXPECT_NE(PathSettings().data, "/mine");
    EXPECT_EQ(PathSettings().picture, PathSettings().data);   // pictures default to the data folder
    EXPECT_TRUE(PathSettings().userPaths.empty());
}

} // namespace

namespace {

// A measurement file's name kept short and found again: in the default folder (the circuit's) or
// below it relative to it, in a data folder as "<Data>" and the rest, anywhere else whole; a
// "<Data>" name is the data folder that holds the file, else the first one that exists, and a
// prefix that names no list, or lacks its '>', stands for no file.
TEST_F(PathGroupsTest, DataPathsAreShortenedAndResolvedAgain)
{
    const std::string root = fs::path(dir.Path()).lexically_normal().string();
    const std::string circuit = root + "/circuit";
    fs::create_directories(circuit);
    fs::create_directories(root + "/data");
    File("data2/held.txt");
    const std::string held = root + "/data2/held.txt";
    PathSettings().data = root + "/missing;" + root + "/data;" + root + "/data2";

    const struct {
        std::string path;
        std::string shortened;
    } shortened[] = {
        {"", ""},
        {"  rel.txt ", "rel.txt"},
        {"<Data>x.txt", "<Data>x.txt"},
        {circuit + "/a.txt", "a.txt"},
        {circuit + "/sub/a.txt", "sub/a.txt"},
        {root + "/data/../circuit/c.txt", "c.txt"},
        {root + "/data2/b.txt", "<Data>b.txt"},
        {root + "/data/deep/b.txt", "<Data>deep/b.txt"},
        {root + "/datax/e.txt", root + "/datax/e.txt"},
        {root + "/other/d.txt", root + "/other/d.txt"},
    };
    for (const auto& c : shortened) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ShortenDataPath(c.path, circuit), c.shortened);
    }
    // The default folder goes first, also when it is in a data folder.
    EXPECT_EQ(ShortenDataPath(root + "/data/f.txt", root + "/data"), "f.txt");
    // Without a default folder, only the data folders shorten.
    EXPECT_EQ(ShortenDataPath(circuit + "/a.txt", ""), circuit + "/a.txt");

    const struct {
        std::string name;
        std::string path;
    } resolved[] = {
        {"", ""},
        {"a.txt", circuit + "/a.txt"},
        {"sub/a.txt", circuit + "/sub/a.txt"},
        {root + "/other/d.txt", root + "/other/d.txt"},
        {"<Data>held.txt", held},
        {"<data>new.txt", root + "/data/new.txt"},
        {"<Nowhere>x.txt", ""},
        {"<Data x.txt", ""},
        {"<Data>", ""},
    };
    for (const auto& c : resolved) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveDataPath(c.name, circuit), c.path);
    }
    // What was shortened is found again.
    for (const std::string& path : {circuit + "/sub/a.txt", held, root + "/data/new.txt", root + "/other/d.txt"})
        EXPECT_EQ(ResolveDataPath(ShortenDataPath(path, circuit), circuit), path);
}

} // namespace
