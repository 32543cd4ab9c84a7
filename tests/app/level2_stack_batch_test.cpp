// Level 2 and level 3 MOSFETs in a NAND whose inner node rests at a transistor's cut-off edge, run by
// the built program (data/level2_stack: level2.cir, level3.cir; ngspice.ref names the ngspice
// command that printed its numbers). B rests high, so while A is low the node MID between the two
// NMOS charges through MN1 up to where MN1 stops conducting (VGS = VON, NFS=0) and waits there for
// the next edge. Each circuit runs with default options and with RELTOL=1e-5 and a 25 ps maximum
// step:
//  - the run takes at most three times ngspice-39's time points (accepted and rejected);
//  - V(OUT) crosses 2.5 V within 5 ps of ngspice's crossings and V(MID) at 13.9 ns is within 1 mV
//    of ngspice's (the edges last about a nanosecond: a mobility or threshold formula that differs
//    moves them by tens of picoseconds);
//  - level 2: at the operating point MID sits at MN1's cut-off edge, 5 - MID = VON(VBS = -MID)
//    with VON = VTO + GAMMA·(√(PHI + MID) - √PHI), PHI = 0.6, within 2 mV (by hand: the leakage
//    of the two junctions on MID keeps MN1 a fraction of a millivolt above the edge). ngspice's
//    level 2 conducts below VON without NFS and rests MID at 4.214 V instead, so the first falling
//    edge, which starts from there, is not compared at level 2.
#include "ac_run_fixture.h"
#include "reference_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using valuetable::ValueTable;

class Level2StackBatch : public testdoubles::AcRunFixture {
protected:
    // The report's counts of the run (its row: circuit, switch, nodes, iterations, rejected
    // solutions, total solutions ...): {rejected, total}.
    std::pair<int, int> SolutionCounts() const
    {
        std::istringstream report(Text("runs.DOC"));
        for (std::string line; std::getline(report, line);) {
            const std::vector<std::string> words = valuetable::Words(line);
            if (words.size() >= 6 && words[0] == "circuit.cir" && words[1] == "/T")
                return {std::stoi(words[4]), std::stoi(words[5])};
        }
        return {-1, -1};
    }
};

// The times at which column y of the printed rows passes through level in one direction (linear
// between rows).
std::vector<double> Crossings(const ValueTable& table, size_t y, double level, bool rising)
{
    std::vector<double> times;
    for (size_t i = 1; i < table.rows.size(); ++i) {
        const double a = table.rows[i - 1][y], b = table.rows[i][y];
        if (rising ? (a < level && b >= level) : (a > level && b <= level)) {
            const double t0 = table.rows[i - 1][0], t1 = table.rows[i][0];
            times.push_back(t0 + (level - a) * (t1 - t0) / (b - a));
        }
    }
    return times;
}

double ValueAt(const ValueTable& table, size_t y, double time)
{
    for (const std::vector<double>& row : table.rows)
        if (std::fabs(row[0] - time) < 1e-15)
            return row[y];
    ADD_FAILURE() << "no row at " << time;
    return 0.0;
}

TEST_F(Level2StackBatch, TheInnerNodeAtItsCutOffEdgeCostsNoMoreStepsThanTheReference)
{
    struct Case {
        const char* file;
        bool tight;        // RELTOL=1e-5 and a 25 ps maximum step
        size_t reference;  // row of ngspice.ref
    };
    const Case cases[] = {{"level2.cir", false, 0}, {"level2.cir", true, 1}, {"level3.cir", false, 2},
                          {"level3.cir", true, 3}};
    const std::vector<std::vector<double>> reference = referencedata::Reference("level2_stack", "ngspice.ref");
    ASSERT_EQ(reference.size(), 4u);
    // Columns of ngspice.ref.
    enum { kCase, kPoints, kMidAtRest, kFirstFall, kSecondFall, kRise, kMidLate };
    constexpr double kEdgeTolerance = 5e-12, kMidTolerance = 1e-3;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.tight ? " tight" : " default"));
        std::string text = referencedata::DataText("level2_stack", c.file);
        if (c.tight) {
            const size_t tran = text.find(".TRAN 0.1N 20N\n");
            ASSERT_NE(tran, std::string::npos);
            text.replace(tran, 15, ".OPTIONS RELTOL=1E-5\n.TRAN 0.1N 20N 0 25P\n");
        }
        ASSERT_EQ(RunWith(text, "/T"), 0) << Report();
        const std::vector<double>& ng = reference[c.reference];

        const auto [rejected, total] = SolutionCounts();
        ASSERT_GE(rejected, 0) << Report();
        EXPECT_LE(total, 3.0 * ng[kPoints]) << Report();

        const ValueTable table = TableOf("TNO");
        ASSERT_EQ(table.headers.size(), 3u);
        ASSERT_EQ(table.headers[1], "V(OUT)");
        ASSERT_EQ(table.headers[2], "V(MID)");
        const std::vector<double> falls = Crossings(table, 1, 2.5, false);
        const std::vector<double> rises = Crossings(table, 1, 2.5, true);
        ASSERT_EQ(falls.size(), 2u);
        ASSERT_EQ(rises.size(), 1u);
        const bool level2 = std::string(c.file) == "level2.cir";
        if (!level2) {
            EXPECT_NEAR(falls[0], ng[kFirstFall], kEdgeTolerance);
        }
        EXPECT_NEAR(falls[1], ng[kSecondFall], kEdgeTolerance);
        EXPECT_NEAR(rises[0], ng[kRise], kEdgeTolerance);
        EXPECT_NEAR(ValueAt(table, 2, 13.9e-9), ng[kMidLate], kMidTolerance);

        const double midAtRest = table.rows.at(0).at(2);
        if (level2) {
            // 5 - m = vbi + GAMMA·s with s = √(PHI + m), vbi = VTO - GAMMA·√PHI: s² + s/2 - (5 + PHI - vbi) = 0.
            const double vbi = 0.8 - 0.5 * std::sqrt(0.6);
            const double s = (-0.5 + std::sqrt(0.25 + 4.0 * (5.6 - vbi))) / 2.0;
            EXPECT_NEAR(midAtRest, s * s - 0.6, 2e-3);
        } else {
            EXPECT_NEAR(midAtRest, ng[kMidAtRest], 5e-3);
        }
    }
}

} // namespace
