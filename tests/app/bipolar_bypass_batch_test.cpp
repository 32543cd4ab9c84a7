// The bipolar bypass in batch runs: an ECL chain of six stages (the card of the scale bench) run
// by the program twice, printing two outputs, and then the same outputs with the collector current
// of every transistor beside them (a transistor whose currents are read is never bypassed). Every
// printed voltage of the two runs agrees within one unit of its last printed digit (7 significant
// digits).
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using valuetable::ParseWaveformValues;
using valuetable::ValueTable;

std::string EclChain(const std::string& printed)
{
    std::string text = "ECL chain\nVEE VEE 0 DC -5.2\nVREF VR 0 DC -1.3\n"
                       "VIN O0 0 PULSE(-1.7 -0.9 1N 0.2N 0.2N 3N 8N)\n";
    for (int k = 1; k <= 6; ++k) {
        const std::string n = std::to_string(k), previous = std::to_string(k - 1);
        text += "QA" + n + " CA" + n + " O" + previous + " E" + n + " QN\n";
        text += "QB" + n + " CB" + n + " VR E" + n + " QN\n";
        text += "RCA" + n + " 0 CA" + n + " 300\nRCB" + n + " 0 CB" + n + " 300\n";
        text += "RE" + n + " E" + n + " VEE 1.2K\n";
        text += "QF" + n + " 0 CA" + n + " O" + n + " QN\n";
        text += "RF" + n + " O" + n + " VEE 2K\n";
    }
    return text +
           ".MODEL QN NPN (IS=1E-16 BF=100 BR=1 VAF=50 RB=100 RC=10 TF=20P TR=1N CJE=0.5P VJE=0.8\n"
           "+ MJE=0.4 CJC=0.3P VJC=0.7 MJC=0.33)\n.TRAN 10P 8N\n.PRINT TRAN " +
           printed + "\n.END\n";
}

class BipolarBypassBatch : public ::testing::Test {
protected:
    ValueTable Run(const std::string& name, const std::string& printed)
    {
        WriteBytes(dir / (name + ".cir"), EclChain(printed));
        WriteBytes(dir / (name + ".bat"), name + ".cir /T\n");
        EXPECT_EQ(testdoubles::RunBatchFile(dir, name + ".bat"), 0)
            << testdoubles::ReadText(dir, name + ".DOC")
            << testdoubles::ReadText(dir, "stderr.txt");
        return ParseWaveformValues(testdoubles::ReadText(dir, name + ".TNO"));
    }

    TempDir dir;
};

TEST_F(BipolarBypassBatch, ReadingTheCurrentsLeavesThePrintedVoltages)
{
    const ValueTable bypassed = Run("bypassed", "V(O6) V(O3)");
    std::string currents;
    for (int k = 1; k <= 6; ++k)
        for (const char* part : {"QA", "QB", "QF"})
            currents += " IC(" + std::string(part) + std::to_string(k) + ")";
    const ValueTable evaluated = Run("evaluated", "V(O6) V(O3)" + currents);
    ASSERT_EQ(bypassed.rows.size(), 801u);   // 0 to 8 ns by 10 ps
    ASSERT_EQ(evaluated.rows.size(), bypassed.rows.size());
    ASSERT_EQ(evaluated.headers.size(), 21u);
    for (size_t i = 0; i < bypassed.rows.size(); ++i)
        for (const size_t column : {1u, 2u}) {
            const double a = bypassed.rows[i][column], b = evaluated.rows[i][column];
            const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(a))) - 6);
            EXPECT_NEAR(b, a, unit * 1.0001)
                << bypassed.headers[column] << " at " << bypassed.rows[i][0];
        }
    // The pulse went through the chain: the last stage swings.
    double low = bypassed.rows.front()[1], high = low;
    for (const std::vector<double>& row : bypassed.rows) {
        low = std::min(low, row[1]);
        high = std::max(high, row[1]);
    }
    EXPECT_GT(high - low, 0.5);
}

} // namespace
