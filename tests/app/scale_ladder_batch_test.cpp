// A generated ladder of about ten thousand elements run by the built program: the node voltages
// follow from the resistor ratios alone, and the generation's connectivity checks still find a
// floating node and a loop of sources at the far end of a long chain.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;
using valuetable::Words;

// Series resistors of 1 ohm from N0 to N<sections>, every node a shunt of 1001000 ohm and a 1 pF
// capacitor to ground. Looking into any node the rest of an endless ladder is R0 = 1001 ohm
// (R0 = 1 + 1001000 ∥ R0), so a resistor of R0 at the last node makes the ladder behave as an
// endless one: each section divides by R0 / (R0 - 1), and V(Nk) = (1000/1001)^k for V(N0) = 1 V.
constexpr int kSections = 3333;   // 3 elements a section: 10,001 elements with the source and the end
constexpr double kRatio = 1000.0 / 1001.0;

std::string Ladder(const std::string& end)
{
    std::string text = "Ladder of " + std::to_string(kSections) + " sections\nV1 N0 0 DC 1\n";
    for (int k = 1; k <= kSections; ++k) {
        const std::string node = "N" + std::to_string(k);
        text += "R" + std::to_string(k) + " N" + std::to_string(k - 1) + " " + node + " 1\n";
        text += "RP" + std::to_string(k) + " " + node + " 0 1001000\n";
        text += "C" + std::to_string(k) + " " + node + " 0 1P\n";
    }
    return text + end;
}

class ScaleLadderBatch : public ::testing::Test {
protected:
    int Run(const std::string& text)
    {
        WriteBytes(dir / "ladder.cir", text);
        WriteBytes(dir / "runs.bat", "ladder.cir /T\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Report() const { return testdoubles::ReadText(dir, "runs.DOC") + testdoubles::ReadText(dir, "stderr.txt"); }
    std::string Output() const { return testdoubles::ReadText(dir, "ladder.TNO"); }

    TempDir dir;
};

// The operating point holds through the transient (the source is constant), so every row prints the
// DC voltages. The printed values carry 7 digits: 2e-6 relative covers their rounding; a wrong
// ratio anywhere along the chain moves the far nodes by far more.
TEST_F(ScaleLadderBatch, NodeVoltagesFollowTheResistorRatios)
{
    const std::vector<int> nodes = {1, 10, 1000, 2000, kSections};
    std::string print = ".PRINT TRAN";
    for (int k : nodes)
        print += " V(N" + std::to_string(k) + ")";
    ASSERT_EQ(Run(Ladder("RT N" + std::to_string(kSections) + " 0 1001\n.TRAN 1N 4N\n" + print + "\n.END\n")), 0)
        << Report();
    const std::vector<ValueTable> tables = ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Output();
    const ValueTable& table = tables[0];
    ASSERT_EQ(table.headers.size(), nodes.size() + 1) << Output();
    ASSERT_EQ(table.rows.size(), 5u) << Output();
    for (const std::vector<double>& row : table.rows)
        for (size_t i = 0; i < nodes.size(); ++i) {
            SCOPED_TRACE(table.headers[i + 1]);
            const double expected = std::pow(kRatio, nodes[i]);
            EXPECT_NEAR(row[i + 1], expected, 2e-6 * expected);
        }
    // The far node sits at (1000/1001)^3333 = 0.035745 V: the chain is long enough to matter.
    EXPECT_NEAR(table.rows[0].back(), 0.035745, 1e-6);
    // The run line of the report counts the analog nodes N0 to N3333.
    const std::string report = Report();
    const size_t line = report.find("\nladder.cir");
    ASSERT_NE(line, std::string::npos) << report;
    const std::vector<std::string> words = Words(report.substr(line + 1, report.find('\n', line + 1) - line - 1));
    ASSERT_GE(words.size(), 3u) << report;
    EXPECT_EQ(words[2], std::to_string(kSections + 1)) << report;
}

// Both connectivity checks read the same node pairs of the whole chain: an end that only capacitors
// reach floats at DC, and two sources across the last node close a loop.
TEST_F(ScaleLadderBatch, ConnectivityChecksSeeTheFarEnd)
{
    const std::string last = "N" + std::to_string(kSections);
    struct Case {
        const char* name;
        std::string end;
        std::string message;
    };
    const Case cases[] = {
        {"a capacitor-coupled end", "CX " + last + " NEND 1P\nCY NEND 0 1P\n",
         "Node NEND has no DC path to ground."},
        {"two sources across the last node", "VA " + last + " 0 DC 0.5\nVB " + last + " 0 DC 0.25\n",
         "Voltage source loop found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(Ladder(c.end + ".TRAN 1N 4N\n.END\n")), 2) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

} // namespace
