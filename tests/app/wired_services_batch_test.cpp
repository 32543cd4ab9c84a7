// Services of the circuit reader that runs now use, shown through the built program (data/wired):
//  - diode_level2.cir: a diode model that gives the LEVEL 2 terms (ISR, NR) without LEVEL is a
//    LEVEL 2 diode: its current is the hand-computed LEVEL 2 current and equals that of the model
//    that says LEVEL=2; one that says LEVEL=1 keeps the level 1 current;
//  - subckt_braces.cir: a subcircuit call's braced parameter is one expression, inner braces
//    included; subckt_unclosed.cir: a brace that is never closed is refused with the line.
#include "shell_command.h"
#include "../common/spice_run.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class WiredServicesBatch : public ::testing::Test {
protected:
    // Runs the fixture with the batch option; the exit code.
    int Run(const std::string& name, const std::string& option)
    {
        WriteBytes(dir / (name + ".cir"), spicerun::ReadFixture("wired/" + name + ".cir"));
        WriteBytes(dir / "runs.bat", name + ".cir " + option + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    // What the user is told: the batch report and the program's error stream.
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    // The one table of a numeric output.
    ValueTable Table(const std::string& file) const
    {
        const std::vector<ValueTable> tables = ParseTables(Text(file));
        EXPECT_EQ(tables.size(), 1u) << Text(file);
        return tables.empty() ? ValueTable{} : tables[0];
    }

    TempDir dir;
};

// The diode current of the LEVEL 2 form at 27 degrees with IKF, BV and RS not given: the diffusion
// current plus the recombination current weighed by ((1 - V/VJ)^2 + 0.005)^(M/2), plus GMIN·V.
double Level2ByHand(double v)
{
    const double vt = 1.38064852e-23 * 300.15 / 1.6021766208e-19;
    const double is = 1e-14, isr = 1e-10, nr = 2.0, vj = 1.0, m = 0.5, gmin = 1e-12;
    const double kgen = std::pow((1 - v / vj) * (1 - v / vj) + 0.005, m / 2);
    return is * (std::exp(v / vt) - 1) + isr * (std::exp(v / (nr * vt)) - 1) * kgen + gmin * v;
}

double Level1ByHand(double v)
{
    const double vt = 1.38064852e-23 * 300.15 / 1.6021766208e-19;
    return 1e-14 * (std::exp(v / vt) - 1) + 1e-12 * v;
}

TEST_F(WiredServicesBatch, ADiodeGivingLevelTwoTermsWithoutLevelIsLevelTwo)
{
    ASSERT_EQ(Run("diode_level2", "/D"), 0) << Report();
    const ValueTable table = Table("diode_level2.DNO");
    ASSERT_EQ(table.headers, (std::vector<std::string>{"V1", "I(VA)", "I(VB)", "I(VC)"}));
    ASSERT_EQ(table.rows.size(), 4u);
    for (const std::vector<double>& row : table.rows) {
        const double v = row[0];
        // The recombination term is more than the diffusion current here: level 1 would be far off.
        EXPECT_NEAR(row[1], Level2ByHand(v), 1e-4 * Level2ByHand(v)) << "no LEVEL at " << v;
        EXPECT_NEAR(row[2], Level2ByHand(v), 1e-4 * Level2ByHand(v)) << "LEVEL=2 at " << v;
        EXPECT_NEAR(row[3], Level1ByHand(v), 1e-4 * Level1ByHand(v)) << "LEVEL=1 at " << v;
    }
}

TEST_F(WiredServicesBatch, ABracedCallParameterIsOneExpression)
{
    // R = {RB}*2 = 2 kOhm across 10 V: 5 mA out of V1's positive terminal.
    ASSERT_EQ(Run("subckt_braces", "/D"), 0) << Report();
    const ValueTable table = Table("subckt_braces.DNO");
    ASSERT_FALSE(table.rows.empty());
    ASSERT_EQ(table.headers.back(), "I(V1)");
    EXPECT_NEAR(table.rows[0].back(), -5e-3, 1e-9);
}

TEST_F(WiredServicesBatch, AnUnclosedBraceInACallIsRefusedWithItsLine)
{
    EXPECT_EQ(Run("subckt_unclosed", "/D"), 2) << Report();
    const std::string report = Report();
    EXPECT_NE(report.find("Expecting '}'."), std::string::npos) << report;
    EXPECT_NE(report.find("Line:\t3\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Total runs with Error/Warnings 1\n"), std::string::npos) << report;
}

} // namespace
