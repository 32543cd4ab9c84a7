// Renaming the defines of a schematic in batch runs of the built program ("x.cir /RENAMEDEFINES",
// saved with the command line's /SAVE):
//  - the fixture (data/cirfile/rename_defines.cir): V1 = DC 4 (swept 0 to 4 V in steps of 1)
//    drives R1 = A in series with R2 = B to ground, and R7 = RX to ground. The node-name texts A
//    (V1's node) and B (between R1 and R2) name nodes that .DEFINE A 1K (a grid text) and .DEFINE
//    B 3K (the text page) also define; .DEFINE RX 2K (a grid text) names no node. The plot rows
//    read I(R1) = V1 / 4k, V(B) = V1 * 3k / 4k and I(R7) = V1 / 2k;
//  - after /RENAMEDEFINES the saved file defines _A and _B, the resistances read _A and _B, the
//    node-name texts still read A and B, RX and every part name are as they were, and the line's
//    DC analysis prints the same numbers; read back, it runs to the same table;
//  - /RENAME and /RENAMEDEFINES on one line, in either order, both run: the components first;
//  - a SPICE text circuit is refused with its name and exit code 2, and its analysis still runs.
// The table prints seven digits: the values are checked to 1e-6 relative.
#include "batch_tables.h"
#include "exit_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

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

// The swept table against the hand values: V1 from 0 to 4 V, I(R1) = V1 / (1k + 3k), V(B) =
// V1 * 3k / (1k + 3k) and the current of the third resistor V1 / 2k.
void ExpectDefineHandValues(const ValueTable& table)
{
    ASSERT_EQ(table.headers.size(), 4u);
    ASSERT_EQ(table.rows.size(), 5u);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const double v = static_cast<double>(r);
        EXPECT_NEAR(table.rows[r][0], v, 1e-12);
        EXPECT_NEAR(table.rows[r][1], v / 4e3, 1e-6 * v / 4e3 + 1e-15) << r;
        EXPECT_NEAR(table.rows[r][2], v * 0.75, 1e-6 * v * 0.75 + 1e-12) << r;
        EXPECT_NEAR(table.rows[r][3], v / 2e3, 1e-6 * v / 2e3 + 1e-15) << r;
    }
}

TEST(RenameDefinesBatch, TheDefinesOfNodeNamesAreRenamedAndTheCircuitRunsAsBefore)
{
    TempDir dir;
    const std::string original = ReadBytes(CirfileFixture("rename_defines.cir"));
    ASSERT_FALSE(original.empty());
    WriteBytes(dir / "x.cir", original);
    WriteBytes(dir / "runs.bat", "x.cir /D\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    const ValueTable before = OnlyTable(dir, "x.DNO");
    EXPECT_EQ(before.headers, (std::vector<std::string>{"V1", "I(R1)", "V(B)", "I(R7)"}));
    ExpectDefineHandValues(before);

    fs::remove(dir / "x.DNO");
    WriteBytes(dir / "runs.bat", "x.cir /RENAMEDEFINES /D\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
    const std::string report = ReadText(dir, "runs.DOC");
    EXPECT_NE(report.find("\nx.cir Defines renamed\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Components renamed"), std::string::npos) << report;
    const ValueTable renamed = OnlyTable(dir, "x.DNO");
    EXPECT_EQ(renamed.headers, before.headers);
    ExpectDefineHandValues(renamed);

    EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), original);
    const std::string saved = ReadBytes(dir / "x.cir");
    for (const char* line :
         {"Text=\".DEFINE _A 1K\"\r\n", "Text=.DEFINE _B 3K\r\n", "Text=\".DEFINE RX 2K\"\r\n",
          "RESISTANCE\r\nV=_A\r\n", "RESISTANCE\r\nV=_B\r\n", "RESISTANCE\r\nV=RX\r\n",
          "Text=\"A\"\r\n", "Text=\"B\"\r\n", "PART\r\nV=R1\r\n", "PART\r\nV=R2\r\n",
          "PART\r\nV=R7\r\n", "PART\r\nV=V1\r\n", "YExp=V(B)\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << saved;
    for (const char* line : {".DEFINE A ", ".DEFINE B ", "V=A\r\n", "V=B\r\n"})
        EXPECT_EQ(saved.find(line), std::string::npos) << line << saved;

    // Read back, the saved file runs to the same table.
    fs::remove(dir / "x.DNO");
    WriteBytes(dir / "runs.bat", "x.cir /D\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << BatchReport(dir, "runs");
    const ValueTable readBack = OnlyTable(dir, "x.DNO");
    EXPECT_EQ(readBack.headers, renamed.headers);
    ExpectSameValues(readBack, renamed, 1e-9);
}

TEST(RenameDefinesBatch, BothRenamesOnOneLineRunComponentsFirst)
{
    // Reading order names R7 (the third resistor) R3.
    for (const char* switches : {"/RENAME /RENAMEDEFINES", "/RENAMEDEFINES /RENAME"}) {
        SCOPED_TRACE(switches);
        TempDir dir;
        WriteBytes(dir / "x.cir", ReadBytes(CirfileFixture("rename_defines.cir")));
        WriteBytes(dir / "runs.bat", std::string("x.cir ") + switches + " /D\n");
        ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk)
            << BatchReport(dir, "runs");
        const std::string report = ReadText(dir, "runs.DOC");
        EXPECT_NE(report.find("\nx.cir Components renamed\nx.cir Defines renamed\n"),
                  std::string::npos)
            << report;
        const ValueTable table = OnlyTable(dir, "x.DNO");
        EXPECT_EQ(table.headers, (std::vector<std::string>{"V1", "I(R1)", "V(B)", "I(R3)"}));
        ExpectDefineHandValues(table);
        const std::string saved = ReadBytes(dir / "x.cir");
        for (const char* line : {"Text=\".DEFINE _A 1K\"\r\n", "Text=.DEFINE _B 3K\r\n",
                                 "PART\r\nV=R3\r\n", "RESISTANCE\r\nV=_B\r\n"})
            EXPECT_NE(saved.find(line), std::string::npos) << line << saved;
    }
}

TEST(RenameDefinesBatch, ASpiceTextCircuitIsNotRenamed)
{
    TempDir dir;
    const std::string text = "A text circuit\nV1 A 0 1\nR1 A 0 2k\n.DEFINE A 1\n.TRAN 1u 10u\n"
                             ".PRINT TRAN I(R1)\n.END\n";
    WriteBytes(dir / "text.cir", text);
    WriteBytes(dir / "runs.bat", "text.cir /RENAMEDEFINES /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC");
    EXPECT_NE(report.find("Only a schematic circuit can have its defines renamed"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("text.cir' is SPICE text."), std::string::npos) << report;
    EXPECT_EQ(report.find("Defines renamed"), std::string::npos) << report;
    EXPECT_EQ(ReadBytes(dir / "text.cir"), text);
    // The line's analysis runs as it would without the switch: I(R1) = 1 V / 2k.
    const ValueTable table = OnlyTable(dir, "text.TNO");
    ASSERT_FALSE(table.rows.empty());
    EXPECT_NEAR(table.rows.back().back(), 0.5e-3, 1e-9);
}

} // namespace
