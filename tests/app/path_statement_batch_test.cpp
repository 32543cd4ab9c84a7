// .PATH statements through the built program: the folders a circuit adds for a path kind are where
// its .INC and .LIB files are found (before the circuit's folder is given up on); a named folder
// list is what a "<name>" prefix of a file name searches; a .PATH without a kind or name is refused
// with its line. And a message about a field of the analysis limits (a .DC sweep variable) names
// the field.
#include "program_batch.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class PathStatementBatch : public ProgramBatchTest {
protected:
    PathStatementBatch() : ProgramBatchTest("path") {}
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "libs");
        std::filesystem::create_directories(dir / "more parts");
        // A lower leg in one folder, a subcircuit in the other: neither is next to the circuit.
        WriteBytes(dir / "more parts/leg.inc", "R2 2 0 1k\n");
        WriteBytes(dir / "libs/half.lib", ".SUBCKT HALF A\nR3 A 0 1k\n.ENDS\n");
    }
    // Writes the circuit (title line, then the lines given, then a divider swept at 10 V) and runs it.
    int Run(const std::string& lines)
    {
        return RunText("path.cir",
                       "Search paths\n" + lines + "V1 1 0 10\nR1 1 2 1k\n.DC V1 10 10 1\n.PRINT DC V(2)\n.END\n", "/D");
    }
};

TEST_F(PathStatementBatch, FoldersOfTheLibraryKindFindIncludesAndLibraries)
{
    // R1 over R2 || R3 (1k || 1k): V(2) = 10 * 500 / 1500. The second folder's name has a blank,
    // so it is given in quotes; LIBRARY is the long form of LIB.
    ASSERT_EQ(Run(".PATH LIB libs\n.PATH LIBRARY \"more parts\"\n.INC leg.inc\n.LIB half.lib\nX1 2 HALF\n"), 0)
        << Report();
    const std::vector<ValueTable> tables = ParseTables(Text("path.DNO"));
    ASSERT_EQ(tables.size(), 1u) << Report();
    ASSERT_EQ(tables[0].rows.size(), 1u);
    EXPECT_NEAR(tables[0].rows[0][1], 10.0 / 3.0, 1e-6);   // printed to seven digits
}

TEST_F(PathStatementBatch, NamedListsFindTheFilesTheirPrefixNames)
{
    // The same divider, each file through a list of its own; relative folders are the circuit's.
    ASSERT_EQ(Run(".PATH MYLIBS libs\n.PATH MYPARTS \"more parts\"\n.INC \"<MYPARTS>leg.inc\"\n"
                  ".LIB \"<mylibs>half.lib\"\nX1 2 HALF\n"),
              0)
        << Report();
    const std::vector<ValueTable> tables = ParseTables(Text("path.DNO"));
    ASSERT_EQ(tables.size(), 1u) << Report();
    ASSERT_EQ(tables[0].rows.size(), 1u);
    EXPECT_NEAR(tables[0].rows[0][1], 10.0 / 3.0, 1e-6);
}

TEST_F(PathStatementBatch, WithoutTheFolderTheIncludeIsNotFound)
{
    // The same lines without the .PATH: the search is the circuit's folder only, and it says so.
    EXPECT_EQ(Run(".INC leg.inc\n"), 2);
    EXPECT_NE(Report().find("No such file or directory 'LEG.INC'"), std::string::npos) << Report();
}

TEST_F(PathStatementBatch, AStatementWithoutKindOrNameIsRefusedAtItsLine)
{
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {".PATH libs\n", "Incorrect .Path format. The keyword DATA, LIB or DOC should follow .Path."},
        {".PATH /tmp/libs\n", "Incorrect .Path format. The keyword DATA, LIB or DOC should follow .Path."},
        {".PATH LIB \"libs\n", "Missing Quotes in"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), 2) << c.line;
        const std::string report = Report();
        EXPECT_NE(report.find(c.message), std::string::npos) << c.line << report;
        EXPECT_NE(report.find("Line:\t2"), std::string::npos) << c.line << report;
    }
}

TEST_F(PathStatementBatch, AMessageAboutASweepFieldNamesTheField)
{
    EXPECT_EQ(RunText("sweep.cir",
                      "Sweep of an unknown parameter\nV1 1 0 1\nR1 1 0 1k\n.DC PARAM ZZ 0 1 0.5\n.PRINT DC V(1)\n.END\n",
                      "/D"),
              2);
    const std::string report = Report();
    EXPECT_NE(report.find("Format error."), std::string::npos) << report;
    EXPECT_NE(report.find("For Limit Field:\tVariable 1 Name"), std::string::npos) << report;
    EXPECT_NE(report.find("PARAM ZZ"), std::string::npos) << report;
}

} // namespace
