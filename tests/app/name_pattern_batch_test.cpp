// Expansion lists and name patterns in the printed rows of runs made by the built program:
//  - .PRINT rows of a text circuit with element patterns (I([R@])), node patterns (V([OUT@@]),
//    V([@@])), comma lists and number ranges, each expanded row a column of its own, in a
//    transient, a DC sweep and an AC run; the divider's values by hand: I(R1) = I(R2) = V1 / 2k,
//    V(OUT) = V1 / 2;
//  - the elements and nodes of a subcircuit instance under their scoped names (X1.RA, X1.M);
//    elements the netlister adds (a TABLE source's auxiliary source) are not listed;
//  - the rows of a circuit file's Limits section (Options=OUTPUT) expanded the same way;
//  - a pattern that matches nothing leaves the row as written, which then fails to compile, and
//    a bad list shows its expansion message; both with exit code 2.
#include "batch_tables.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testdoubles::OnlyTable;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ValueTable;

class NamePatternBatch : public ::testing::Test {
protected:
    // Writes the circuit and runs it with the batch switch; the exit code.
    int Run(const std::string& text, const std::string& option, const std::string& name = "p.cir")
    {
        WriteBytes(dir / name, text);
        WriteBytes(dir / "runs.bat", name + " " + option + "\n");
        return RunBatchFile(dir, "runs.bat");
    }
    std::string Shown() const { return ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt"); }
    // Every value of the column is within tolerance of the expected value.
    void ExpectColumn(const ValueTable& table, const std::string& header, double expected,
                      double tolerance)
    {
        const std::vector<double> values = table.Values(header);
        ASSERT_FALSE(values.empty()) << header << " missing";
        for (double value : values)
            EXPECT_NEAR(value, expected, tolerance) << header;
    }

    TempDir dir;
};

const std::string kPatternDivider = "Divider with patterns\n"
                             "V1 IN 0 DC 1\n"
                             "R1 IN OUT 1K\n"
                             "R2 OUT 0 1K\n"
                             ".TRAN 1U 10U\n"
                             ".DC V1 0 2 1\n";

// Each expanded row prints a column of its own, in the order of the elements and nodes.
TEST_F(NamePatternBatch, PrintRowsExpandElementAndNodePatterns)
{
    const std::string rows = ".PRINT TRAN V([OUT@@]) I([R@]) V([@@]) V([IN,OUT])/2\n.END\n";
    ASSERT_EQ(Run(kPatternDivider + rows, "/T"), kExitOk) << Shown();
    const ValueTable table = OnlyTable(dir, "p.TNO");
    EXPECT_EQ(table.headers, (std::vector<std::string>{"T", "V(OUT)", "I(R1)", "I(R2)", "V(IN)",
                                                       "V(OUT)", "V(IN)/2", "V(OUT)/2"}))
        << ReadText(dir, "p.TNO");
    ExpectColumn(table, "V(OUT)", 0.5, 1e-9);
    ExpectColumn(table, "I(R1)", 0.5e-3, 1e-12);
    ExpectColumn(table, "I(R2)", 0.5e-3, 1e-12);
    ExpectColumn(table, "V(IN)", 1.0, 1e-9);
    ExpectColumn(table, "V(IN)/2", 0.5, 1e-9);
    ExpectColumn(table, "V(OUT)/2", 0.25, 1e-9);
}

// The DC sweep's printed rows expand too: I(R1) = I(R2) = V1 / 2k at every swept value.
TEST_F(NamePatternBatch, DcSweepRowsExpandElementPatterns)
{
    ASSERT_EQ(Run(kPatternDivider + ".PRINT DC I([R@]) V([OUT@@])\n.END\n", "/D"), kExitOk)
        << Shown();
    const ValueTable table = OnlyTable(dir, "p.DNO");
    ASSERT_EQ(table.headers.size(), 4u) << ReadText(dir, "p.DNO");
    EXPECT_EQ(std::vector<std::string>(table.headers.begin() + 1, table.headers.end()),
              (std::vector<std::string>{"I(R1)", "I(R2)", "V(OUT)"}));
    const std::vector<double> swept = table.Values(table.headers[0]);
    ASSERT_EQ(swept.size(), 3u);
    for (size_t i = 0; i < swept.size(); ++i) {
        EXPECT_NEAR(table.Values("I(R1)")[i], swept[i] / 2e3, 1e-12) << swept[i];
        EXPECT_NEAR(table.Values("I(R2)")[i], swept[i] / 2e3, 1e-12) << swept[i];
        EXPECT_NEAR(table.Values("V(OUT)")[i], swept[i] / 2, 1e-9) << swept[i];
    }
}

// The AC table's rows expand as well, a number range among them: the divider (nodes 1 and 2)
// halves the 1 V AC input at every frequency.
TEST_F(NamePatternBatch, AcRowsExpandPatternsAndRanges)
{
    const std::string text = "AC divider\nV1 1 0 DC 1 AC 1\nR1 1 2 1K\nR2 2 0 1K\n"
                             ".AC DEC 1 1K 10K\n.PRINT AC I([R@]) V([2:1])\n.END\n";
    ASSERT_EQ(Run(text, "/A"), kExitOk) << Shown();
    const ValueTable table = OnlyTable(dir, "p.ANO");
    EXPECT_EQ(table.headers, (std::vector<std::string>{"F", "I(R1)", "I(R2)", "V(1)", "V(2)"}));
    EXPECT_EQ(table.Values("F").size(), 2u);
    ExpectColumn(table, "I(R1)", 0.5e-3, 1e-12);
    ExpectColumn(table, "I(R2)", 0.5e-3, 1e-12);
    ExpectColumn(table, "V(1)", 1.0, 1e-9);
    ExpectColumn(table, "V(2)", 0.5, 1e-9);
}

// Elements and nodes inside an instance carry its scope: R@ lists the circuit's own resistors only,
// X1.R@ the instance's, X1.@@ the instance's internal node, and @@ lists it under its whole path
// too (a bare "M" would name no node of the circuit).
TEST_F(NamePatternBatch, SubcircuitNamesAreScoped)
{
    const std::string text = "Divider in an instance\n"
                             "V1 IN 0 DC 1\n"
                             "R1 IN OUT 1K\n"
                             "X1 OUT 0 HALF\n"
                             ".SUBCKT HALF A B\n"
                             "RA A M 500\n"
                             "RB M B 500\n"
                             ".ENDS\n"
                             ".TRAN 1U 10U\n"
                             ".PRINT TRAN I([R@]) I([X1.R@]) V([X1.@@]) V([@@])\n"
                             ".END\n";
    ASSERT_EQ(Run(text, "/T"), kExitOk) << Shown();
    const ValueTable table = OnlyTable(dir, "p.TNO");
    EXPECT_EQ(table.headers, (std::vector<std::string>{"T", "I(R1)", "I(X1.RA)", "I(X1.RB)", "V(X1.M)", "V(IN)",
                                                       "V(OUT)", "V(X1.M)"}))
        << ReadText(dir, "p.TNO");
    ExpectColumn(table, "V(IN)", 1.0, 1e-9);
    ExpectColumn(table, "V(OUT)", 0.5, 1e-9);
    // 1 V over 1k + 500 + 500: 0.5 mA through all three, the midpoint at 0.25 V.
    ExpectColumn(table, "I(R1)", 0.5e-3, 1e-12);
    ExpectColumn(table, "I(X1.RA)", 0.5e-3, 1e-12);
    ExpectColumn(table, "I(X1.RB)", 0.5e-3, 1e-12);
    ExpectColumn(table, "V(X1.M)", 0.25, 1e-9);
}

// The auxiliary source a TABLE source's controlling expression makes is the netlister's, not the
// user's: E@ lists E1 alone. E1 doubles V(OUT) = 0.5 V into 1k: 1 mA, which flows out of E1's
// positive terminal (printed -1 mA).
TEST_F(NamePatternBatch, ElementsTheNetlisterMakesAreNotListed)
{
    const std::string text = kPatternDivider + "E1 E 0 TABLE {V(OUT)*2} = (0,0) (2,2)\nRE E 0 1K\n"
                                        ".PRINT TRAN I([E@]) I([R@])\n.END\n";
    ASSERT_EQ(Run(text, "/T"), kExitOk) << Shown();
    const ValueTable table = OnlyTable(dir, "p.TNO");
    EXPECT_EQ(table.headers, (std::vector<std::string>{"T", "I(E1)", "I(R1)", "I(R2)", "I(RE)"}))
        << ReadText(dir, "p.TNO");
    ExpectColumn(table, "I(E1)", -1e-3, 1e-12);
    ExpectColumn(table, "I(RE)", 1e-3, 1e-12);
}

// A circuit file's Limits rows expand as the text's rows do: the RC filter (R1 1k, C1 1u, a 1 V
// step at 0) charges as 1 - exp(-t / 1 ms), and R1 and C1 carry the same current exp(-t / 1 ms) mA.
// The schematic's nets are named IN and OUT by node-name texts (their first names are numbers).
TEST_F(NamePatternBatch, LimitsRowsOfACircuitFileExpand)
{
    std::string rc = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/cirfile/rc_limits.cir");
    const std::string row = "YExp=V(OUT)\r\nOptions=OUTPUT";
    ASSERT_NE(rc.find(row), std::string::npos);
    rc.replace(rc.find(row), row.size(),
               "YExp=V([IN@@,OUT@@])\r\nOptions=OUTPUT\r\n\r\n[WaveForm]\r\n"
               "Analysis=Transient\r\nXExp=T\r\nYExp=I([R@,C@])\r\nOptions=OUTPUT");
    ASSERT_EQ(Run(rc, "/T", "rc.cir"), kExitOk) << Shown();
    const ValueTable table = OnlyTable(dir, "rc.TNO");
    ASSERT_EQ(table.headers, (std::vector<std::string>{"T", "V(IN)", "V(OUT)", "I(R1)", "I(C1)"}))
        << ReadText(dir, "rc.TNO");
    const std::vector<double> t = table.Values("T");
    ASSERT_EQ(t.size(), 51u);
    for (size_t i = 1; i < t.size(); ++i) {
        const double charge = std::exp(-t[i] / 1e-3);
        EXPECT_NEAR(table.Values("V(IN)")[i], 1.0, 1e-6) << t[i];
        EXPECT_NEAR(table.Values("V(OUT)")[i], 1.0 - charge, 2e-4) << t[i];
        EXPECT_NEAR(table.Values("I(R1)")[i], charge * 1e-3, 2e-7) << t[i];
        EXPECT_NEAR(table.Values("I(C1)")[i], charge * 1e-3, 2e-7) << t[i];
    }
}

// Rows that cannot become expressions: the message, exit code 2, no table.
TEST_F(NamePatternBatch, RowsThatDoNotExpandFail)
{
    const struct {
        const char* row;
        const char* message;
    } cases[] = {
        // Nothing matches: the row stays as written, and the compile refuses its bracket.
        {"V([NONE@@])", "Unknown identifier '[' in 'V([NONE@@])'."},
        {"I([Q@])", "Unknown identifier '[' in 'I([Q@])'."},
        {"V([OUT,])", "A list value is missing after a comma in the expansion list. "
                      "E.g: '[A,]'\n\tV([OUT,])"},
        {"V([OUT,IN)", "The ending bracket ']' is missing in the expansion list. "
                       "E.g: '[A,B'\n\tV([OUT,IN)"},
        // The row's tokens are joined without their blanks.
        {"V([OUT@@ IN])", "A comma or colon may be missing in the expansion list. "
                          "E.g: '[A B]'\n\tV([OUT@@IN])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const std::string text = kPatternDivider + ".PRINT TRAN " + c.row + "\n.END\n";
        ASSERT_EQ(Run(text, "/T"), kExitErrors) << Shown();
        const std::string line = std::string("p.cir Error ") + c.message;
        EXPECT_NE(Shown().find(line), std::string::npos) << Shown();
        EXPECT_FALSE(std::filesystem::exists(dir / "p.TNO"));
    }
}

} // namespace
