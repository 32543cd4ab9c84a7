// Noise analyses run by the built program through the batch road: an AC run ("/A") whose .PRINT
// NOISE rows read ONOISE and INOISE, with .NOISE naming the output and the input source.
//  - dividers of a resistor and a resistor or a closed switch against the hand value √(4kT·R);
//  - a diode, a bipolar common-emitter stage, a JFET stage (with flicker noise) and a floating
//    current source as the input, against ngspice's noise analysis (data/noise; each .ref names
//    the ngspice command that printed it) within 1 % at every printed frequency;
//  - the failures: an input that is no source, an output that is no node, a family whose noise is
//    not built yet; each with its message, exit code 2 and no table.
#include "reference_data.h"
#include "ac_run_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr int kExitOk = 0;
constexpr int kExitErrors = 2;
constexpr double kFourBoltzmann = 5.5224904e-23;

class NoiseBatch : public testdoubles::AcRunFixture {};

// Two 1k resistances from a source: the output sees them in parallel, √(4kT·500) at 27 °C at every
// frequency, and the input noise is twice that (the divider halves the input). The second one is
// a resistor, or a switch that is on with RON = 1k.
TEST_F(NoiseBatch, DividersTakeTheHandValue)
{
    const char* lowerHalves[] = {
        "R2 OUT 0 1K\n",
        "VC C 0 DC 5\nS1 OUT 0 C 0 SMOD\n.MODEL SMOD VSWITCH(RON=1K ROFF=1MEG VON=2 VOFF=1)\n",
    };
    const double expected = std::sqrt(kFourBoltzmann * 300.15 * 500.0);
    for (const char* lower : lowerHalves) {
        SCOPED_TRACE(lower);
        ASSERT_EQ(RunText(std::string("Divider\nV1 IN 0 DC 0 AC 1\nR1 IN OUT 1K\n") + lower +
                          ".AC DEC 1 1K 100K\n.NOISE V(OUT) V1\n.PRINT NOISE ONOISE INOISE\n.END\n"),
                  kExitOk)
            << Report();
        const ValueTable table = Table();
        const std::vector<double> onoise = table.Values("ONOISE"), inoise = table.Values("INOISE");
        ASSERT_EQ(onoise.size(), 3u) << Output();
        ASSERT_EQ(inoise.size(), 3u) << Output();
        for (size_t i = 0; i < onoise.size(); ++i) {
            EXPECT_NEAR(onoise[i], expected, 1e-6 * expected) << i;
            EXPECT_NEAR(inoise[i], 2.0 * expected, 2e-6 * expected) << i;
        }
    }
}

// Each fixture's ONOISE and INOISE against ngspice's at every printed frequency, within 1 %.
TEST_F(NoiseBatch, CircuitsAgreeWithNgspice)
{
    for (const char* name : {"diode", "ce_amplifier", "jfet_stage", "floating_input"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(RunText(referencedata::DataText("noise", std::string(name) + ".cir"), name), kExitOk) << Report();
        const ValueTable table = Table();
        const std::vector<std::vector<double>> reference = referencedata::Reference("noise", std::string(name) + ".ref");
        ASSERT_EQ(table.rows.size(), reference.size()) << Output();
        for (size_t i = 0; i < reference.size(); ++i) {
            const std::vector<double>& ours = table.rows[i];
            const std::vector<double>& theirs = reference[i];
            ASSERT_EQ(ours.size(), 3u);
            ASSERT_EQ(theirs.size(), 3u);
            EXPECT_NEAR(ours[0], theirs[0], 1e-6 * theirs[0]);
            EXPECT_NEAR(ours[1], theirs[1], 0.01 * theirs[1]) << "ONOISE at " << theirs[0] << " Hz";
            EXPECT_NEAR(ours[2], theirs[2], 0.01 * theirs[2]) << "INOISE at " << theirs[0] << " Hz";
        }
    }
}

// A behavioural source adds no noise of its own: a conductance made of G VALUE={V(OUT)/1K} below
// R1 leaves R1's noise through 500 ohms. Its NOISE_EXPRESSION (the program's own dialect) is not
// evaluated yet: refused with the part and line, not ignored.
TEST_F(NoiseBatch, BehaviouralSourcesAddNoNoiseOfTheirOwn)
{
    const auto circuit = [](const char* extra) {
        return std::string("Behavioural\nV1 IN 0 DC 0 AC 1\nR1 IN OUT 1K\nG1 OUT 0 VALUE={V(OUT)/1K} ") + extra +
               "\n.AC DEC 1 1K 10K\n.NOISE V(OUT) V1\n.PRINT NOISE ONOISE INOISE\n.END\n;$SpiceType=ONDXSPICE";
    };
    ASSERT_EQ(RunText(circuit("")), kExitOk) << Report();
    const double expected = std::sqrt(kFourBoltzmann * 300.15 / 1e3) * 500.0;
    const std::vector<double> onoise = Table().Values("ONOISE");
    ASSERT_EQ(onoise.size(), 2u) << Output();
    for (double value : onoise)
        EXPECT_NEAR(value, expected, 1e-6 * expected);

    EXPECT_EQ(RunText(circuit("NOISE_EXPRESSION={1N}")), kExitErrors) << Report();
    const std::string report = Report();
    EXPECT_NE(report.find("The NOISE_EXPRESSION of a behavioural source cannot be used yet."), std::string::npos)
        << report;
    EXPECT_NE(report.find("Part:\tG1"), std::string::npos) << report;
    EXPECT_NE(report.find("Line:\t4"), std::string::npos) << report;
    EXPECT_EQ(Output().find("Waveform Values"), std::string::npos) << Output();
}

// What the run cannot take is said once, the run fails and no table is written.
TEST_F(NoiseBatch, RefusedNoiseRunsSayWhy)
{
    const std::string divider = "Divider\nV1 IN 0 DC 0 AC 1\nR1 IN OUT 1K\nR2 OUT 0 1K\n.AC DEC 1 1K 10K\n";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {divider + ".NOISE V(OUT) R1\n.PRINT NOISE ONOISE\n", "Source not found."},
        {divider + ".NOISE V(OUT) VX\n.PRINT NOISE ONOISE\n", "Source not found."},
        {divider + ".NOISE V(NOSUCH) V1\n.PRINT NOISE ONOISE\n", "Illegal node name."},
        {divider + ".NOISE V(OUT,NOSUCH) V1\n.PRINT NOISE INOISE\n", "Illegal node name."},
        {divider + "M1 OUT IN 0 0 NM\n.MODEL NM NMOS(VTO=1 KP=1E-4)\n.NOISE V(OUT) V1\n.PRINT NOISE ONOISE\n",
         "A noise analysis with Mosfet devices is not available yet."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RunText(c.text + ".END\n"), kExitErrors) << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_EQ(Output().find("Waveform Values"), std::string::npos) << Output();
    }
}

} // namespace
