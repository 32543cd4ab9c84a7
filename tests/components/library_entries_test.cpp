// The master library index entries and the subcircuit name suffix, on library folders of their own
// (every expectation is the text the rules give for these small files):
//  - a file is entered once (directly or through a chain of .lib lines it is already reached), the
//    index never into itself, a last line without its line end gets one, a name with a quote or a
//    line break is refused (it would write lines of its own into the index);
//  - copying into the library folder never overwrites a different file there, and says so;
//  - the suffix goes to the outer subcircuits' .SUBCKT and .ENDS names and to the calls of those
//    names only, twice gives what once gave, comments and continuation lines stay.
#include "components/library_entries.h"
#include "models/library_path.h"
#include "support/status_codes.h"

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class LibraryFolder : public ::testing::Test {
protected:
    LibraryFolder() { SetLibraryFolders({dir.Path()}); }
    ~LibraryFolder() override { ResetLibraryFolders(); }
    std::string Index() const { return ReadBytes(dir / "NOM.LIB"); }
    TempDir dir;
};

TEST_F(LibraryFolder, EntersAFileOnceAndNeverTheIndexItself)
{
    WriteBytes(dir / "NOM.LIB", "* index\n.lib \"first.lib\"");   // no line end at the end
    WriteBytes(dir / "first.lib", ".LIB chain.lib\n");
    WriteBytes(dir / "chain.lib", ".MODEL D1 D\n");
    WriteBytes(dir / "new.lib", ".MODEL D2 D\n");
    int status = -1;
    EXPECT_EQ(AddPathToNomLib("chain.lib", &status, 3), 1);   // reached through first.lib
    EXPECT_EQ(status, kStatusOk);
    EXPECT_EQ(AddPathToNomLib("nom.lib", &status, 3), 0);
    EXPECT_EQ(Index(), "* index\n.lib \"first.lib\"");
    EXPECT_EQ(AddPathToNomLib("new.lib", &status, 3), 0);
    EXPECT_EQ(Index(), "* index\n.lib \"first.lib\"\n.lib \"new.lib\"\n");
    EXPECT_EQ(AddPathToNomLib("new.lib", &status, 3), 1);
    EXPECT_EQ(Index(), "* index\n.lib \"first.lib\"\n.lib \"new.lib\"\n");
}

TEST_F(LibraryFolder, ANameThatWouldWriteLinesOfItsOwnIsRefused)
{
    WriteBytes(dir / "NOM.LIB", ".lib \"first.lib\"\n");
    for (const char* name : {"evil.lib\"\n.lib \"/etc/passwd", "two\nlines.lib", "cr\r.lib", "quote\".lib"}) {
        int status = 0;
        EXPECT_EQ(AddPathToNomLib(name, &status, 3), 0) << name;
        EXPECT_EQ(status, kMsgInjectedLibraryName) << name;
    }
    EXPECT_EQ(Index(), ".lib \"first.lib\"\n");
}

TEST_F(LibraryFolder, CopiesWithoutOverwritingAndEntersTheBareName)
{
    TempDir elsewhere;
    WriteBytes(dir / "NOM.LIB", "");
    WriteBytes(elsewhere / "parts.lib", ".MODEL Q1 NPN\n");
    int status = -1;
    EXPECT_EQ(CopyFileToLibraryFolder(elsewhere / "parts.lib", true, &status), 0);
    EXPECT_EQ(status, kStatusOk);
    EXPECT_EQ(ReadBytes(dir / "parts.lib"), ".MODEL Q1 NPN\n");
    EXPECT_EQ(Index(), ".lib \"parts.lib\"\n");
    // A different file of that name already there: kept, the refusal said, the entry still made.
    WriteBytes(elsewhere / "other.lib", ".MODEL Q2 NPN\n");
    WriteBytes(dir / "other.lib", ".MODEL OLD NPN\n");
    EXPECT_EQ(CopyFileToLibraryFolder(elsewhere / "other.lib", true, &status), 0);
    EXPECT_EQ(status, kMsgCopyRefused);
    EXPECT_EQ(ReadBytes(dir / "other.lib"), ".MODEL OLD NPN\n");
    EXPECT_EQ(Index(), ".lib \"parts.lib\"\n.lib \"other.lib\"\n");
    // Without copying, a file outside the folder is entered by the path as given.
    WriteBytes(elsewhere / "far.lib", "* far\n");
    EXPECT_EQ(CopyFileToLibraryFolder(elsewhere / "far.lib", false, &status), 0);
    EXPECT_EQ(status, kStatusOk);
    EXPECT_FALSE(std::filesystem::exists(dir / "far.lib"));
    EXPECT_EQ(Index(), ".lib \"parts.lib\"\n.lib \"other.lib\"\n.lib \"" + (elsewhere / "far.lib") + "\"\n");
}

TEST_F(LibraryFolder, SuffixGoesToTheFilesOwnSubcircuitsAndTheirCalls)
{
    const std::string library =
        "* vendor library\n"
        ".SUBCKT UA709 IN+ IN- OUT\n"
        "X1 IN+ N1 inner\n"
        ".SUBCKT INNER A B\n"
        "R1 A B 1K\n"
        ".ENDS INNER\n"
        "XBUF N1 OUT\n"
        "+ buf PARAMS: GAIN=2\n"
        "XEXT N1 0 EXTERNAL\n"
        ".ENDS UA709\n"
        ".subckt buf a b params: gain=1\n"
        "E1 b 0 a 0 {gain} ; a comment\n"
        ".ends\n";
    WriteBytes(dir / "vendor.lib", library);
    std::vector<std::string> report;
    ASSERT_EQ(AppendSubcktSuffix(dir / "vendor.lib", " _TI ", &report), kStatusOk);
    const std::string once =
        "* vendor library\n"
        ".SUBCKT UA709_TI IN+ IN- OUT\n"
        "X1 IN+ N1 inner\n"          // a nested definition keeps its name, and so do its calls
        ".SUBCKT INNER A B\n"
        "R1 A B 1K\n"
        ".ENDS INNER\n"
        "XBUF N1 OUT\n"
        "+ buf_TI PARAMS: GAIN=2\n"
        "XEXT N1 0 EXTERNAL\n"       // not defined here: left alone
        ".ENDS UA709_TI\n"
        ".subckt buf_TI a b params: gain=1\n"
        "E1 b 0 a 0 {gain} ; a comment\n"
        ".ends\n";
    EXPECT_EQ(ReadBytes(dir / "vendor.lib"), once);
    EXPECT_EQ(report, (std::vector<std::string>{"Library vendor.lib contains 2 Subckts.", "2 suffixes appended."}));
    report.clear();
    ASSERT_EQ(AppendSubcktSuffix(dir / "vendor.lib", "_TI", &report), kStatusOk);
    EXPECT_EQ(ReadBytes(dir / "vendor.lib"), once);
    EXPECT_EQ(report.back(), "0 suffixes appended.");
    // Nothing but the library is left in the folder.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(LibraryFolder, SuffixFailures)
{
    std::vector<std::string> report;
    WriteBytes(dir / "a.lib", ".SUBCKT A 1 2\n");
    EXPECT_EQ(AppendSubcktSuffix(dir / "a.lib", "   ", &report), kStatusAlreadyReported);
    EXPECT_EQ(report, std::vector<std::string>{"Missing Suffix."});
    EXPECT_EQ(ReadBytes(dir / "a.lib"), ".SUBCKT A 1 2\n");
    report.clear();
    EXPECT_EQ(AppendSubcktSuffix(dir / "none.lib", "_X", &report), kStatusFileNotFound);
    report.clear();
    WriteBytes(dir / "b.lib", ".ENDS STRAY\n.SUBCKT B 1\n");
    ASSERT_EQ(AppendSubcktSuffix(dir / "b.lib", "_X", &report), kStatusOk);
    EXPECT_EQ(report, (std::vector<std::string>{"Error .Ends statement Found outside of a .Subckt. '.ENDS STRAY'.",
                                                "Missing .End.", "Library b.lib contains 1 Subckt.", "1 suffix appended."}));
    EXPECT_EQ(ReadBytes(dir / "b.lib"), ".ENDS STRAY\n.SUBCKT B_X 1\n");
}

} // namespace
