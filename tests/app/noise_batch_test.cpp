// Noise analyses run by the built program through the batch road: an AC run ("/A") whose .PRINT
// NOISE rows read ONOISE and INOISE, with .NOISE naming the output and the input source.
//  - dividers of a resistor and a resistor or a closed switch against the hand value √(4kT·R);
//  - a diode (and the noise across its bias resistor, an output pair), a bipolar common-emitter
//    stage, a JFET stage, MOSFET stages of levels 1 and 3 and a PMOS stage (with flicker noise) and
//    a floating current source as the input, against ngspice's noise analysis (data/noise; each
//    .ref names the ngspice command that printed it) within 1 % at every printed frequency; the
//    MOSFET's flicker forms by NLEV against each other;
//  - a behavioural source's NOISE_EXPRESSION against its hand value;
//  - the failures: an input that is no source, an output that is no node, a NOISE_EXPRESSION that
//    cannot be compiled; each with its message, exit code 2 and no table.
#include "reference_data.h"
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr double kNoiseFourBoltzmann = 5.5224904e-23;

class NoiseBatch : public testdoubles::AcRunFixture {};

// Two 1k resistances from a source: the output sees them in parallel, √(4kT·500) at 27 °C at every
// frequency, and the input noise is twice that (the divider halves the input). The second one is
// a resistor, or a switch that is on with RON = 1k. The noise integrated over the band from 1 kHz,
// √SUM(ONOISE², F), is √(4kT·500·(f − 1 kHz)).
TEST_F(NoiseBatch, DividersTakeTheHandValue)
{
    const char* lowerHalves[] = {
        "R2 OUT 0 1K\n",
        "VC C 0 DC 5\nS1 OUT 0 C 0 SMOD\n.MODEL SMOD VSWITCH(RON=1K ROFF=1MEG VON=2 VOFF=1)\n",
    };
    const double expected = std::sqrt(kNoiseFourBoltzmann * 300.15 * 500.0);
    for (const char* lower : lowerHalves) {
        SCOPED_TRACE(lower);
        ASSERT_EQ(RunText(std::string("Divider\nV1 IN 0 DC 0 AC 1\nR1 IN OUT 1K\n") + lower +
                          ".AC DEC 1 1K 100K\n.NOISE V(OUT) V1\n.PRINT NOISE ONOISE INOISE SQRT(SUM(ONOISE*ONOISE,F))\n.END\n"),
                  kExitOk)
            << Report();
        const ValueTable table = Table();
        const std::vector<double> onoise = table.Values("ONOISE"), inoise = table.Values("INOISE");
        const std::vector<double> f = table.Values("F"), band = table.Values("SQRT(SUM(ONOISE*ONOISE,F))");
        ASSERT_EQ(onoise.size(), 3u) << Output();
        ASSERT_EQ(inoise.size(), 3u) << Output();
        ASSERT_EQ(band.size(), 3u) << Output();
        for (size_t i = 0; i < onoise.size(); ++i) {
            EXPECT_NEAR(onoise[i], expected, 1e-6 * expected) << i;
            EXPECT_NEAR(inoise[i], 2.0 * expected, 2e-6 * expected) << i;
            const double integrated = expected * std::sqrt(f[i] - 1e3);
            EXPECT_NEAR(band[i], integrated, 1e-6 * integrated + 1e-20) << i;
        }
    }
}

// Each fixture's ONOISE and INOISE against ngspice's at every printed frequency, within 1 %.
TEST_F(NoiseBatch, CircuitsAgreeWithNgspice)
{
    for (const char* name : {"diode", "diode_pair", "ce_amplifier", "jfet_stage", "mos1_stage", "mos3_stage",
                             "pmos_stage", "floating_input"}) {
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

// The MOSFET's flicker noise by its selector NLEV, at the output of one stage: its power is the
// output noise power less that of the same circuit with KF = 0. NLEV 0 is KF·Id^AF/(Cox·Leff²·f),
// NLEV 1 KF·Id^AF/(Cox·Weff·Leff·f): with W = 10·L the first is ten times the second at every
// frequency, and both fall as 1/f; NLEV 2 (also the form without NLEV) and 3 are KF·gm²/
// (Cox·Weff·Leff·f^AF) and fall as 1/f^AF (AF = 1.2).
TEST_F(NoiseBatch, MosfetFlickerNoiseFollowsItsSelector)
{
    const auto stage = [](const std::string& model) {
        return "Stage\nVDD VDD 0 DC 5\nVIN IN 0 DC 0 AC 1\nRG IN G1 1K\nC1 G1 G 1U\nR1 VDD G 300K\nR2 G 0 200K\nRD VDD D 10K\n"
               "M1 D G 0 0 NM W=20U L=2U\n.MODEL NM NMOS(LEVEL=1 VTO=0.8 KP=50U LAMBDA=0.02 TOX=20N AF=1.2 " +
               model + ")\n.AC DEC 1 1 100\n.NOISE V(D) VIN\n.PRINT NOISE ONOISE\n.END\n";
    };
    const auto outputPower = [&](const std::string& model) {
        EXPECT_EQ(RunText(stage(model)), kExitOk) << Report();
        std::vector<double> power = Table().Values("ONOISE");
        EXPECT_EQ(power.size(), 3u) << Output();
        power.resize(3);
        for (double& value : power)
            value *= value;
        return power;
    };
    // KF large enough that the flicker noise stands far above the rest at 1 to 100 Hz (the gm² forms
    // are some 200 times smaller here than the |Id|^AF ones).
    const auto flicker = [&](const std::string& kf, const std::string& selector) {
        const std::vector<double> with = outputPower("KF=" + kf + " " + selector), without = outputPower("KF=0 " + selector);
        return std::vector<double>{with[0] - without[0], with[1] - without[1], with[2] - without[2]};
    };
    const std::vector<double> nlev0 = flicker("1E-22", "NLEV=0"), nlev1 = flicker("1E-22", "NLEV=1");
    const std::vector<double> nlev2 = flicker("1E-19", "NLEV=2"), nlev3 = flicker("1E-19", "NLEV=3");
    const std::vector<double> standard = flicker("1E-19", "");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(nlev0[i], 10.0 * nlev1[i], 1e-4 * nlev0[i]) << i;
        EXPECT_NEAR(standard[i], nlev2[i], 1e-4 * nlev2[i]) << i;
        EXPECT_NEAR(nlev3[i], nlev2[i], 1e-4 * nlev2[i]) << i;
    }
    for (size_t i = 1; i < 3; ++i) {   // 1, 10 and 100 Hz
        EXPECT_NEAR(nlev1[i - 1] / nlev1[i], 10.0, 1e-3) << i;
        EXPECT_NEAR(nlev2[i - 1] / nlev2[i], std::pow(10.0, 1.2), 1e-3 * std::pow(10.0, 1.2)) << i;
    }
}

// A behavioural source makes noise only through its NOISE_EXPRESSION (the program's own dialect):
// a conductance made of G VALUE={V(OUT)/1K} below R1 leaves R1's noise through 500 ohms; with
// NOISE_EXPRESSION={1N*SQRT(1K/F)} a current of that density flows between its output nodes too. An
// expression that names no node stops the run with its part and line.
TEST_F(NoiseBatch, BehaviouralSourcesMakeNoiseThroughTheirNoiseExpression)
{
    const auto circuit = [](const char* extra) {
        return std::string("Behavioural\nV1 IN 0 DC 0 AC 1\nR1 IN OUT 1K\nG1 OUT 0 VALUE={V(OUT)/1K} ") + extra +
               "\n.AC DEC 1 1K 10K\n.NOISE V(OUT) V1\n.PRINT NOISE ONOISE\n.END\n;$SpiceType=ONDXSPICE";
    };
    const double resistor = kNoiseFourBoltzmann * 300.15 / 1e3;   // A²/Hz
    const struct {
        const char* extra;
        double (*source)(double f);   // the source's own density, A²/Hz
    } cases[] = {
        {"", [](double) { return 0.0; }},
        {"NOISE_EXPRESSION={1N*SQRT(1K/F)}", [](double f) { return 1e-18 * 1e3 / f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        ASSERT_EQ(RunText(circuit(c.extra)), kExitOk) << Report();
        const ValueTable table = Table();
        const std::vector<double> f = table.Values("F"), onoise = table.Values("ONOISE");
        ASSERT_EQ(onoise.size(), 2u) << Output();
        for (size_t i = 0; i < onoise.size(); ++i) {
            const double expected = std::sqrt(resistor + c.source(f[i])) * 500.0;
            EXPECT_NEAR(onoise[i], expected, 1e-6 * expected) << f[i];
        }
    }

    std::filesystem::remove(dir / "circuit.ANO");   // the table of the run before
    EXPECT_EQ(RunText(circuit("NOISE_EXPRESSION={V(NOSUCH)}")), kExitErrors) << Report();
    const std::string report = Report();
    EXPECT_NE(report.find("NOSUCH"), std::string::npos) << report;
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
