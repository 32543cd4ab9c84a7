// Renaming the components of a schematic in batch runs of the built program ("x.cir /RENAME
// ["order"]", saved with the command line's /SAVE):
//  - the fixture (data/cirfile/rename_parts.cir): V1 = DC 4 (swept 0 to 4 V in steps of 1) drives
//    three resistors to ground, drawn left to right as R3 = 1k, R1 = 2k and R2 = 4k, so that
//    reading order names them R1, R2 and R3: the pairs R3 -> R1, R1 -> R2, R2 -> R3. Its plot rows
//    read I(R1)+I(R2) = V1 / 2k + V1 / 4k and I(R3) = V1 / 1k;
//  - after /RENAME the line's DC analysis prints the same numbers under the renamed rows
//    I(R2)+I(R3) and I(R1); the saved file holds the new names in the resistors' PART, the
//    .DEFINE of the grid text and of the text page (R1+R2 becomes R2+R3, never R3+R3; a ';'
//    comment and a '*' comment line keep R1; a '+' continuation line follows), the plot rows, the
//    stepped component quantity and the worst-case tolerance name; read back, it runs to the
//    same table;
//  - "Top to Bottom" (any case) is taken; another word is refused with the switch in the message
//    and exit code 2, and nothing of the line runs; a SPICE text circuit is refused with its
//    name and exit code 2, and its analysis still runs.
// The table prints seven digits: the values are checked to 1e-6 relative.
#include "batch_tables.h"
#include "exit_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testdoubles::BatchReport;
using testdoubles::ExpectSameValues;
using testdoubles::OnlyTable;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ValueTable;

// The swept table against the hand values: V1 from 0 to 4 V, the first row V1 / 2k + V1 / 4k, the
// second V1 / 1k.
void ExpectHandValues(const ValueTable& table)
{
    ASSERT_EQ(table.headers.size(), 3u);
    ASSERT_EQ(table.rows.size(), 5u);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const double v = static_cast<double>(r);
        EXPECT_NEAR(table.rows[r][0], v, 1e-12);
        EXPECT_NEAR(table.rows[r][1], v / 2e3 + v / 4e3, 1e-6 * (v / 2e3 + v / 4e3) + 1e-15) << r;
        EXPECT_NEAR(table.rows[r][2], v / 1e3, 1e-6 * v / 1e3 + 1e-15) << r;
    }
}

// The PART of the resistor whose RESISTANCE follows it in the saved file.
std::string PartBefore(const std::string& saved, const std::string& resistance)
{
    const size_t value = saved.find("ON=16,10,RESISTANCE\r\nV=" + resistance + "\r\n");
    const size_t part = saved.rfind("ON=16,-12,PART\r\nV=", value);
    if (value == std::string::npos || part == std::string::npos)
        return "(none)";
    const size_t begin = part + std::string("ON=16,-12,PART\r\nV=").size();
    return saved.substr(begin, saved.find("\r\n", begin) - begin);
}

TEST(RenameComponentsBatch, TheRenamedSchematicIsSavedWithItsNewNamesAndRunsAsBefore)
{
    TempDir dir;
    const std::string original = ReadBytes(CirfileFixture("rename_parts.cir"));
    ASSERT_FALSE(original.empty());
    WriteBytes(dir / "x.cir", original);
    WriteBytes(dir / "runs.bat", "x.cir /D\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    const ValueTable before = OnlyTable(dir, "x.DNO");
    EXPECT_EQ(before.headers, (std::vector<std::string>{"V1", "I(R1)+I(R2)", "I(R3)"}));
    ExpectHandValues(before);

    fs::remove(dir / "x.DNO");
    WriteBytes(dir / "runs.bat", "x.cir /RENAME /D\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    EXPECT_NE(ReadText(dir, "runs.DOC").find("\nx.cir Components renamed\n"), std::string::npos)
        << BatchReport(dir, "runs");
    // "/RENAME" is not taken for "/RENAMEDEFINES".
    EXPECT_EQ(ReadText(dir, "runs.DOC").find("Defines renamed"), std::string::npos);
    const ValueTable renamed = OnlyTable(dir, "x.DNO");
    EXPECT_EQ(renamed.headers, (std::vector<std::string>{"V1", "I(R2)+I(R3)", "I(R1)"}));
    ExpectSameValues(renamed, before, 1e-6);

    EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), original);
    const std::string saved = ReadBytes(dir / "x.cir");
    EXPECT_EQ(PartBefore(saved, "1K"), "R1");
    EXPECT_EQ(PartBefore(saved, "2K"), "R2");
    EXPECT_EQ(PartBefore(saved, "4K"), "R3");
    for (const char* line :
         {"Text=\".DEFINE RSUM R2+R3\"\r\n",
          "Text=* R1 and R2 in this comment keep their names\r\n",
          "Text=.DEFINE RPAIR R2+R3 ; R1 in the comment stays\r\n",
          "Text=.DEFINE RLIST R3,\r\nText=+ R2\r\n", "YExp=I(R2)+I(R3)\r\n", "YExp=I(R1)\r\n",
          "Parameter Type=Component\r\nName=R3\r\n", "[WCTolerance]\r\nName=R2\r\n", "I1=V1\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << saved;
    EXPECT_EQ(saved.find("R3+R3"), std::string::npos);
    EXPECT_EQ(saved.find(" TEMPPART"), std::string::npos);

    // Read back, the saved file runs to the same table.
    fs::remove(dir / "x.DNO");
    WriteBytes(dir / "runs.bat", "x.cir /D\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    const ValueTable readBack = OnlyTable(dir, "x.DNO");
    EXPECT_EQ(readBack.headers, renamed.headers);
    ExpectSameValues(readBack, renamed, 1e-9);
}

TEST(RenameComponentsBatch, TopToBottomIsTakenInAnyCase)
{
    // The three resistors share their row: by rows they are numbered left to right as well.
    TempDir dir;
    WriteBytes(dir / "x.cir", ReadBytes(CirfileFixture("rename_parts.cir")));
    WriteBytes(dir / "runs.bat", "x.cir /RENAME \"top TO bottom\" /D\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    EXPECT_NE(ReadText(dir, "runs.DOC").find("\nx.cir Components renamed\n"), std::string::npos);
    const ValueTable table = OnlyTable(dir, "x.DNO");
    EXPECT_EQ(table.headers, (std::vector<std::string>{"V1", "I(R2)+I(R3)", "I(R1)"}));
    ExpectHandValues(table);
    EXPECT_EQ(PartBefore(ReadBytes(dir / "x.cir"), "1K"), "R1");
}

TEST(RenameComponentsBatch, AWordThatNamesNoOrderIsRefused)
{
    TempDir dir;
    const std::string original = ReadBytes(CirfileFixture("rename_parts.cir"));
    WriteBytes(dir / "x.cir", original);
    WriteBytes(dir / "runs.bat", "x.cir /RENAME \"Sideways\" /D\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC");
    EXPECT_NE(report.find("Error in command line '/RENAME \"Sideways\"'"), std::string::npos)
        << report;
    EXPECT_EQ(report.find("Components renamed"), std::string::npos) << report;
    // Nothing of the line ran: no analysis, no save.
    EXPECT_FALSE(fs::exists(dir / "x.DNO"));
    EXPECT_FALSE(fs::exists(dir / "x.bak_cir"));
    EXPECT_EQ(ReadBytes(dir / "x.cir"), original);
}

TEST(RenameComponentsBatch, ASpiceTextCircuitIsNotRenamed)
{
    TempDir dir;
    const std::string text =
        "A text circuit\nV1 1 0 1\nR2 1 0 1k\nR1 1 0 2k\n.TRAN 1u 10u\n.PRINT TRAN I(R1)\n.END\n";
    WriteBytes(dir / "text.cir", text);
    WriteBytes(dir / "runs.bat", "text.cir /RENAME /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC");
    EXPECT_NE(report.find("Only a schematic circuit can have its components renamed"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("text.cir' is SPICE text."), std::string::npos) << report;
    EXPECT_EQ(report.find("Components renamed"), std::string::npos) << report;
    EXPECT_EQ(ReadBytes(dir / "text.cir"), text);
    // The line's analysis runs as it would without the switch: I(R1) = 1 V / 2k.
    const ValueTable table = OnlyTable(dir, "text.TNO");
    ASSERT_FALSE(table.rows.empty());
    EXPECT_NEAR(table.rows.back().back(), 0.5e-3, 1e-9);
}

} // namespace
