// A saturating bipolar switch driven through 1 ns edges, run by the program in batch
// (data/bipolar_switch). Its turn-on delay, fall, storage time and rise follow the transit-time
// charge TF·Ibf·(1 + XTF·(Ibf/(Ibf + ITF))²·exp(Vbc/(1.44·VTF)))/qb, and with RCO the charges of
// the epitaxial collector.
//  - switch_tf.cir against ngspice (switch_tf.ref; the command is in its header) within 0.5 % of
//    each node's swing at every printed time;
//  - switch_qs.cir, the same switch with quasi-saturation (RCO, QCO, GAMMA, VO). ngspice-39 cannot
//    run it (its step collapses at the first edge: "Timestep too small ... trouble with node b"), so
//    the run is checked against itself at tolerances a thousand times tighter with a 20 ps step
//    limit, within 0.5 % of the swing; its saturated output sits well above the plain switch's, so
//    the epitaxial region is in play.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using valuetable::ParseWaveformValues;
using valuetable::ValueTable;

std::string SwitchDataText(const std::string& name)
{
    std::ifstream file(std::string(ONDRIX_TEST_DATA) + "/bipolar_switch/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

double Swing(const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

class BipolarSwitchBatch : public ::testing::Test {
protected:
    // Runs the text as name.cir (transient, /T); the printed table of V(OUT) and V(B).
    ValueTable Run(const std::string& name, const std::string& text)
    {
        WriteBytes(dir / (name + ".cir"), text);
        WriteBytes(dir / (name + ".bat"), name + ".cir /T\n");
        EXPECT_EQ(testdoubles::RunBatchFile(dir, name + ".bat"), 0)
            << testdoubles::ReadText(dir, name + ".DOC") << testdoubles::ReadText(dir, "stderr.txt");
        const std::string output = testdoubles::ReadText(dir, name + ".TNO");
        ValueTable table = ParseWaveformValues(output);
        EXPECT_EQ(table.headers, (std::vector<std::string>{"T", "V(OUT)", "V(B)"})) << output;
        EXPECT_EQ(table.rows.size(), 201u) << output;   // 0 to 100 ns by 0.5 ns
        return table;
    }

    TempDir dir;
};

TEST_F(BipolarSwitchBatch, TransitTimeSwitchFollowsTheReferenceSimulator)
{
    const ValueTable ours = Run("switch_tf", SwitchDataText("switch_tf.cir"));
    ASSERT_EQ(ours.rows.size(), 201u);
    std::vector<std::vector<double>> reference;   // time, V(OUT), V(B)
    std::istringstream lines(SwitchDataText("switch_tf.ref"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '*')
            continue;
        std::istringstream row(line);
        int index = 0;
        double t = 0, out = 0, base = 0;
        row >> index >> t >> out >> base;
        reference.push_back({t, out, base});
    }
    ASSERT_EQ(reference.size(), ours.rows.size());
    for (const size_t column : {1u, 2u}) {
        std::vector<double> values;
        for (const std::vector<double>& row : reference)
            values.push_back(row[column]);
        const double swing = Swing(values);
        ASSERT_GT(swing, 0.8);   // V(OUT) about 4.9 V, V(B) about 0.9 V
        for (size_t i = 0; i < reference.size(); ++i) {
            ASSERT_NEAR(ours.rows[i][0], reference[i][0], 1e-15);
            EXPECT_NEAR(ours.rows[i][column], reference[i][column], 0.005 * swing)
                << ours.headers[column] << " at " << reference[i][0];
        }
    }
}

TEST_F(BipolarSwitchBatch, QuasiSaturationSwitchKeepsItsWaveformAtTighterTolerances)
{
    const std::string text = SwitchDataText("switch_qs.cir");
    const ValueTable ours = Run("switch_qs", text);
    const std::string tight =
        Replaced(Replaced(text, ".OPTIONS RELTOL=1E-6 VNTOL=1E-9 ABSTOL=1E-12", ".OPTIONS RELTOL=1E-9 VNTOL=1E-12 ABSTOL=1E-15"),
                 ".TRAN 0.5N 100N", ".TRAN 0.5N 100N 0 20P");
    const ValueTable fine = Run("switch_qs_tight", tight);
    const ValueTable plain = Run("switch_tf", SwitchDataText("switch_tf.cir"));
    ASSERT_EQ(ours.rows.size(), 201u);
    ASSERT_EQ(fine.rows.size(), 201u);
    ASSERT_EQ(plain.rows.size(), 201u);
    for (const size_t column : {1u, 2u}) {
        const double swing = Swing(fine.Values(fine.headers[column]));
        ASSERT_GT(swing, 0.8);
        for (size_t i = 0; i < fine.rows.size(); ++i)
            EXPECT_NEAR(ours.rows[i][column], fine.rows[i][column], 0.005 * swing)
                << ours.headers[column] << " at " << fine.rows[i][0];
    }
    // At 30 ns the switch is saturated: the epitaxial drop lifts V(OUT) well above the plain one.
    const size_t saturated = 60;
    ASSERT_NEAR(fine.rows[saturated][0], 30e-9, 1e-15);
    EXPECT_GT(fine.rows[saturated][1] - plain.rows[saturated][1], 0.1);
}

} // namespace
