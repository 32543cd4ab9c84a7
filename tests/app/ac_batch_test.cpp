// AC analyses run by the built program through the batch road ("/A" lines): the numeric output
// (<circuit>.ANO) holds a table row per frequency with the .PRINT AC values.
//  - filters against their closed forms, every printed value within 1e-6 of the complex value;
//  - amplifiers of bipolar transistors, MOSFETs of levels 1 and 3 and of BSIM1 and BSIM2, a JFET, diodes at four biases, a
//    two-stage op-amp of MOSFETs, controlled sources and coupled inductors on an AC 2 90 source,
//    behavioural sources (B, E and G VALUE) at the slopes of their operating point, against ngspice (data/ac; each .ref names the ngspice command that printed it) within 0.1 dB
//    and 0.5 degrees at every printed frequency;
//  - the frequency grids of LIN, DEC and OCT, and the range errors, the refused rows and a failed
//    operating point as messages with exit code 2 and no table.
#include "reference_data.h"
#include "ac_run_fixture.h"
#include "../common/circle_constants.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;
using valuetable::ParseTables;
using valuetable::ValueTable;

std::string DataText(const std::string& name)
{
    return referencedata::DataText("ac", name);
}

std::vector<std::vector<double>> Reference(const std::string& name)
{
    return referencedata::Reference("ac", name);
}

double Decibels(Complex z)
{
    return 20.0 * std::log10(std::abs(z));
}

// The difference of two phases in degrees, folded into (-180, 180].
double PhaseDifference(Complex a, Complex b)
{
    double degrees = (std::arg(a) - std::arg(b)) * 180.0 / M_PI;
    while (degrees > 180.0)
        degrees -= 360.0;
    while (degrees <= -180.0)
        degrees += 360.0;
    return degrees;
}

class AcBatch : public testdoubles::AcRunFixture {};

// ---- closed forms ----

// Every printed pair (RE, IM) of the named nodes against the closed form at each frequency.
struct ClosedFormCase {
    const char* name;
    std::string text;   // ends with its .PRINT AC of RE and IM pairs and .END
    std::vector<std::string> nodes;
    std::function<std::vector<Complex>(double omega)> expected;
    // The frequency of point i of the .AC statement (the table prints seven digits of it).
    std::function<double(int i)> grid;
};

TEST_F(AcBatch, FiltersFollowTheirClosedForms)
{
    // Seven digits are printed: each part of a value is within 5e-7 of its own size.
    const std::string options;
    const ClosedFormCase cases[] = {
        {"rc_low_pass",
         "RC low-pass\nV1 IN 0 DC 5 AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U\n" + options +
             ".AC DEC 10 1 1MEG\n.PRINT AC VR(OUT) VI(OUT)\n.END\n",
         {"OUT"},
         [](double w) { return std::vector<Complex>{1.0 / Complex(1.0, w * 1e3 * 1e-6)}; },
         [](int i) { return std::pow(10.0, i / 10.0); }},
        {"rlc_band_pass",
         "Series RLC band-pass, the output across R\nV1 IN 0 AC 1\nL1 IN A 10M\nC1 A OUT 100N\nR1 OUT 0 50\n" +
             options + ".AC DEC 20 100 100K\n.PRINT AC VR(OUT) VI(OUT)\n.END\n",
         {"OUT"},
         [](double w) {
             const Complex z = Complex(50.0, w * 10e-3 - 1.0 / (w * 100e-9));
             return std::vector<Complex>{50.0 / z};
         },
         [](int i) { return 100.0 * std::pow(10.0, i / 20.0); }},
        {"lc_ladder",
         "Third-order LC ladder between 50 ohm terminations\nV1 IN 0 AC 2\nRS IN A 50\nC1 A 0 3.183N\n"
         "L2 A B 15.92U\nC3 B 0 3.183N\nRL B 0 50\n" +
             options + ".AC LIN 40 10K 4MEG\n.PRINT AC VR(A) VI(A) VR(B) VI(B) VR(IN) VI(IN)\n.END\n",
         {"A", "B", "IN"},
         [](double w) {
             const Complex j(0.0, 1.0);
             const Complex z3 = 1.0 / (1.0 / 50.0 + j * w * 3.183e-9);
             const Complex z2 = j * w * 15.92e-6 + z3;
             const Complex z1 = 1.0 / (j * w * 3.183e-9 + 1.0 / z2);
             const Complex va = 2.0 * z1 / (50.0 + z1);
             return std::vector<Complex>{va, va * z3 / z2, Complex(2.0, 0.0)};
         },
         [](int i) { return 10e3 + i * (4e6 - 10e3) / 39.0; }},
    };
    for (const ClosedFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunText(c.text, c.name), kExitOk) << Report();
        const ValueTable table = Table();
        ASSERT_GT(table.rows.size(), 10u) << Output();
        for (size_t i = 0; i < table.rows.size(); ++i) {
            const std::vector<double>& row = table.rows[i];
            const double f = c.grid(static_cast<int>(i));
            ASSERT_NEAR(row[0], f, 5e-7 * f);
            const std::vector<Complex> expected = c.expected(kTwoPi * f);
            for (size_t n = 0; n < c.nodes.size(); ++n) {
                const Complex ours(row[1 + 2 * n], row[2 + 2 * n]);
                EXPECT_LE(std::abs(ours - expected[n]), 1e-6 * std::abs(expected[n]))
                    << c.nodes[n] << " at " << row[0] << " Hz: " << ours << " against " << expected[n];
            }
        }
    }
}

// A source of AC 2 90 is 2j; a closed switch is RON, an open one ROFF, in the state its control
// gives at the operating point; magnitude, phase and decibels are those of the complex value.
TEST_F(AcBatch, PhasedSourceSwitchesAndMagnitudeFunctions)
{
    ASSERT_EQ(RunText("Switches\nVIN IN 0 DC 0 AC 2 90\nVCTL CTL 0 DC 2\nS1 IN ON CTL 0 SWM\nRON ON 0 1K\n"
                      "S2 IN OFF 0 CTL SWM\nROFF OFF 0 1K\n.MODEL SWM SW(VT=1 VH=0.2 RON=10 ROFF=1MEG)\n"
                      ".AC LIN 1 1K 1K\n"
                      ".PRINT AC VR(IN) VI(IN) VI(ON) VI(OFF) VM(ON) VP(ON) VDB(ON)\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 1u) << Output();
    const std::vector<double>& row = table.rows[0];
    EXPECT_DOUBLE_EQ(row[0], 1000.0);
    // Seven digits are printed.
    EXPECT_NEAR(row[1], 0.0, 1e-12);
    EXPECT_NEAR(row[2], 2.0, 1e-6);
    const double on = 2.0 * 1000.0 / 1010.0;
    const double off = 2.0 * 1000.0 / (1e6 + 1000.0);
    EXPECT_NEAR(row[3], on, 1e-6 * on);
    EXPECT_NEAR(row[4], off, 1e-6 * off);
    EXPECT_NEAR(row[5], on, 1e-6 * on);
    EXPECT_NEAR(row[6], 90.0, 1e-5);
    EXPECT_NEAR(row[7], 20.0 * std::log10(on), 1e-5);
}

// The AC value may follow a transient form with all its parameters, as field netlists write it.
TEST_F(AcBatch, AnAcValueAfterTheTransientForm)
{
    ASSERT_EQ(RunText("Pulse then AC\nV1 IN 0 PULSE(0 5 1N 1N 1N 5N 10N) AC 2\nR1 IN OUT 1K\nC1 OUT 0 1U\n"
                      ".AC LIN 1 1K 1K\n.PRINT AC VM(OUT)\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 1u) << Output();
    const double expected = 2.0 / std::abs(Complex(1.0, kTwoPi * 1e3 * 1e-3));
    EXPECT_NEAR(table.rows[0][1], expected, 1e-6 * expected);
}

// The device currents are the AC currents of the point: through R1 the voltage across it over R,
// into C1 jωC·V.
TEST_F(AcBatch, DeviceCurrentsAreTheirSmallSignalValues)
{
    ASSERT_EQ(RunText("RC\nV1 IN 0 DC 5 AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U\n.AC DEC 1 10 10K\n"
                      ".PRINT AC IR(R1) II(R1) IR(C1) II(C1) VR(OUT) VI(OUT)\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 4u) << Output();
    for (const std::vector<double>& row : table.rows) {
        const double w = kTwoPi * row[0];
        const Complex vout = 1.0 / Complex(1.0, w * 1e3 * 1e-6);
        EXPECT_LE(std::abs(Complex(row[5], row[6]) - vout), 1e-6 * std::abs(vout)) << row[0];
        const Complex resistor = (1.0 - vout) / 1000.0;
        const Complex capacitor = Complex(0.0, w * 1e-6) * vout;
        // Seven digits of each part are printed.
        EXPECT_LE(std::abs(Complex(row[1], row[2]) - resistor), 2e-6 * std::abs(resistor)) << row[0];
        EXPECT_LE(std::abs(Complex(row[3], row[4]) - capacitor), 2e-6 * std::abs(capacitor)) << row[0];
    }
}

// The powers of an AC point: a resistor dissipates PD = 1/2·|V|²/R, a capacitor stores
// PS = -j·1/2·ωC·|V|², the source generates what the resistor dissipates; the totals sum them.
TEST_F(AcBatch, PowersFollowTheirFormulas)
{
    ASSERT_EQ(RunText("RC\nV1 IN 0 DC 0 AC 2\nR1 IN OUT 1K\nC1 OUT 0 1U\n.AC DEC 1 100 10K\n"
                      ".PRINT AC RE(PD(R1)) PS(C1) PH(PS(C1)) RE(PG(V1)) RE(PDT) RE(PGT) PST PH(PST)\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 3u) << Output();
    for (const std::vector<double>& row : table.rows) {
        const double w = kTwoPi * row[0];
        const Complex vout = 2.0 / Complex(1.0, w * 1e-3);
        const double dissipated = 0.5 * std::norm(2.0 - vout) / 1e3;
        const double stored = 0.5 * w * 1e-6 * std::norm(vout);
        const struct {
            size_t column;
            double expected;
        } values[] = {{1, dissipated}, {2, stored}, {3, -90.0}, {4, dissipated}, {5, dissipated},
                      {6, dissipated}, {7, stored}, {8, -90.0}};
        for (const auto& v : values)
            EXPECT_NEAR(row[v.column], v.expected, 1e-6 * std::fabs(v.expected))
                << table.headers[v.column] << " at " << row[0] << " Hz";
    }
}

// The running functions take their passes at every accepted frequency: GD is the phase's slope
// against ω between a point and the one before it, -Δφ/Δω (the RC low-pass: φ = -atan(ωRC)).
TEST_F(AcBatch, RunningFunctionsFollowTheFrequencies)
{
    ASSERT_EQ(RunText("RC\nV1 IN 0 AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U\n.AC DEC 50 10 10K\n"
                      ".PRINT AC GD(V(OUT)) PH(V(OUT))\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 151u) << Output();
    const auto phase = [](double f) { return -std::atan(kTwoPi * f * 1e-3); };
    for (size_t i = 1; i < table.rows.size(); ++i) {
        const double f = 10.0 * std::pow(10.0, static_cast<double>(i) / 50.0);
        const double before = 10.0 * std::pow(10.0, static_cast<double>(i - 1) / 50.0);
        const double delay = -(phase(f) - phase(before)) / (kTwoPi * (f - before));
        EXPECT_NEAR(table.rows[i][1], delay, 1e-5 * delay) << f;
        EXPECT_NEAR(table.rows[i][2], phase(f) * 180.0 / M_PI, 1e-5) << f;
    }
}

// ---- values that follow the frequency ----

// In the program's own dialect (the file's last line names it) a resistor, capacitor or inductor may carry a FREQ expression: its
// value at every AC point, while the operating point keeps the plain value. A value of 0 becomes
// RMIN (1u) for a resistor.
TEST_F(AcBatch, FreqExpressionsGiveTheValuesOfEachPoint)
{
    ASSERT_EQ(RunText("Values that follow the frequency\nV1 IN 0 AC 1\nR1 IN OUT 1K FREQ={1K*(1+F/1MEG)}\n"
                      "C1 OUT 0 1N FREQ={1N/(1+F/1MEG)}\nL1 OUT B 1M FREQ=2M\nR2 B 0 1 FREQ={0}\n"
                      ".AC DEC 5 1K 10MEG\n.PRINT AC RE(V(OUT)) IM(V(OUT))\n.END\n;$SpiceType=ONDXSPICE"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 21u) << Output();
    const Complex j(0.0, 1.0);
    for (const std::vector<double>& row : table.rows) {
        const double f = row[0];
        const double w = kTwoPi * f;
        const double r = 1e3 * (1.0 + f / 1e6);
        const double c = 1e-9 / (1.0 + f / 1e6);
        const Complex z = 1.0 / (j * w * c + 1.0 / (j * w * 2e-3 + 1e-6));
        const Complex expected = z / (r + z);
        EXPECT_LE(std::abs(Complex(row[1], row[2]) - expected), 1e-6 * std::abs(expected)) << f << " Hz";
    }

    // The diode's small-signal conductance is that of the operating point through the plain 1k:
    // I = (5 - Vd) / 1k with Vd = n·Vt·ln(I/IS + 1); the AC divider is then 2k against 1/gd.
    ASSERT_EQ(RunText("Bias through the plain value\nV1 IN 0 DC 5 AC 1\nR1 IN A 1K FREQ=2K\nD1 A 0 DM\n"
                      ".MODEL DM D(IS=1E-14)\n.AC LIN 1 1K 1K\n.PRINT AC RE(V(A)) IM(V(A))\n.END\n"
                      ";$SpiceType=ONDXSPICE"),
              kExitOk)
        << Report();
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    double low = 0.0, high = 5e-3;
    for (int i = 0; i < 200; ++i) {
        const double current = 0.5 * (low + high);
        (5.0 - 1e3 * current > vt * std::log(current / 1e-14 + 1.0) ? low : high) = current;
    }
    const double gd = (low + 1e-14) / vt + 1e-12;   // GMIN across the junction
    const double divider = (1.0 / gd) / (2e3 + 1.0 / gd);
    const std::vector<ValueTable> tables = ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Output();
    ASSERT_EQ(tables[0].rows.size(), 1u) << Output();
    EXPECT_NEAR(tables[0].rows[0][1], divider, 1e-5 * divider);
    EXPECT_NEAR(tables[0].rows[0][2], 0.0, 1e-9);

    // Inside a subcircuit the expression reads the instance's parameters.
    ASSERT_EQ(RunText("Subcircuit parameters\n.SUBCKT RF A B PARAMS: R0=1K\nR1 A B {R0} FREQ={R0*(1+F/1MEG)}\n"
                      ".ENDS\nV1 IN 0 AC 1\nX1 IN OUT RF PARAMS: R0=2K\nC1 OUT 0 1N\n.AC LIN 2 1MEG 2MEG\n"
                      ".PRINT AC MAG(V(OUT))\n.END\n;$SpiceType=ONDXSPICE"),
              kExitOk)
        << Report();
    const ValueTable sub = Table();
    ASSERT_EQ(sub.rows.size(), 2u) << Output();
    for (const std::vector<double>& row : sub.rows) {
        const double r = 2e3 * (1.0 + row[0] / 1e6);
        const double expected = 1.0 / std::abs(Complex(1.0, kTwoPi * row[0] * r * 1e-9));
        EXPECT_NEAR(row[1], expected, 1e-6 * expected) << row[0];
    }
}

// A FREQ expression that cannot be compiled stops the run with its text, its part and the line it
// stands on, and no table is written.
TEST_F(AcBatch, FreqExpressionFailuresNameTheirPart)
{
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"R1 IN OUT 1K FREQ={V(NOSUCH)}", "NOSUCH"},
        {"R1 IN OUT 1K FREQ={1K*MOD(F,0)}", "'1K*MOD(F,0)'"},
        {"G1 IN OUT VALUE={V(IN)/1K} FREQ={V(NOSUCH)}", "NOSUCH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(RunText(std::string("Failing values\nV1 IN 0 AC 1\n") + c.line +
                          "\nC1 OUT 0 1N\n.AC LIN 1 1K 1K\n.PRINT AC MAG(V(OUT))\n.END\n;$SpiceType=ONDXSPICE"),
                  kExitErrors)
            << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_NE(report.find("Line:\t3"), std::string::npos) << report;
        EXPECT_NE(report.find(c.line[0] == 'R' ? "Part:\tR1" : "Part:\tG1"), std::string::npos) << report;
        EXPECT_EQ(Output().find("Waveform Values"), std::string::npos) << Output();
    }
}

// ---- against ngspice ----

TEST_F(AcBatch, CircuitsAgreeWithNgspice)
{
    const struct {
        const char* name;
        int pairs;   // printed (RE, IM) pairs
    } fixtures[] = {
        {"ce_amplifier", 2},    {"mos_common_source", 2}, {"jfet_stage", 1},
        {"diode_biases", 4},    {"two_stage_opamp", 2},   {"sources_couplings", 6},
        {"behavioural", 4},     {"bsim_common_source", 2},
    };
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(RunText(DataText(std::string(f.name) + ".cir"), f.name), kExitOk) << Report();
        const ValueTable table = Table();
        const std::vector<std::vector<double>> reference = Reference(std::string(f.name) + ".ref");
        ASSERT_EQ(table.rows.size(), reference.size()) << Output();
        for (size_t i = 0; i < reference.size(); ++i) {
            const std::vector<double>& ours = table.rows[i];
            const std::vector<double>& theirs = reference[i];
            ASSERT_EQ(ours.size(), static_cast<size_t>(1 + 2 * f.pairs));
            ASSERT_NEAR(ours[0], theirs[0], 1e-6 * theirs[0]);
            for (int p = 0; p < f.pairs; ++p) {
                const Complex a(ours[static_cast<size_t>(1 + 2 * p)], ours[static_cast<size_t>(2 + 2 * p)]);
                const Complex b(theirs[static_cast<size_t>(1 + 2 * p)], theirs[static_cast<size_t>(2 + 2 * p)]);
                EXPECT_NEAR(Decibels(a), Decibels(b), 0.1) << table.headers[static_cast<size_t>(1 + 2 * p)]
                                                             << " at " << theirs[0] << " Hz";
                EXPECT_NEAR(PhaseDifference(a, b), 0.0, 0.5) << table.headers[static_cast<size_t>(1 + 2 * p)]
                                                            << " at " << theirs[0] << " Hz";
            }
        }
    }
}

// ---- frequency grids and range errors ----

TEST_F(AcBatch, FrequencyGridsOfTheSweepKinds)
{
    const struct {
        const char* ac;
        std::vector<double> frequencies;
    } cases[] = {
        {".AC LIN 5 100 500", {100, 200, 300, 400, 500}},
        {".AC DEC 1 10 1K", {10, 100, 1000}},
        {".AC DEC 2 10 1K", {10, 31.6227766016838, 100, 316.227766016838, 1000}},
        {".AC OCT 1 100 800", {100, 200, 400, 800}},
        {".AC LIN 1 1K 1K", {1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ac);
        ASSERT_EQ(RunText(std::string("RC\nV1 IN 0 AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U\n") + c.ac +
                          "\n.PRINT AC VM(OUT)\n.END\n"),
                  kExitOk)
            << Report();
        const std::vector<double> printed = Table().Values("F");
        ASSERT_EQ(printed.size(), c.frequencies.size()) << Output();
        for (size_t i = 0; i < printed.size(); ++i)
            EXPECT_NEAR(printed[i], c.frequencies[i], 1e-6 * c.frequencies[i]) << i;
    }
}

// Ranges the steps cannot walk, rows the analysis cannot print and an operating point that fails:
// each is said once in the report, the run fails (exit code 2) and no table is written.
TEST_F(AcBatch, RefusedRunsSayWhyAndWriteNoTable)
{
    const std::string rc = "RC\nV1 IN 0 AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U\n";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {rc + ".AC DEC 10 0 1K\n.PRINT AC VM(OUT)\n",
         "The high limit and low limit must be non-zero when using log stepping."},
        {rc + ".AC LIN 10 1K 100\n.PRINT AC VM(OUT)\n",
         "The high limit must be < 1e30.  The high must be greater than the low."},
        {rc + ".AC DEC 10 1K 1E31\n.PRINT AC VM(OUT)\n",
         "The high limit must be < 1e30.  The high must be greater than the low."},
        {rc + ".AC DEC 10 -10 1K\n.PRINT AC VM(OUT)\n",
         "The Frequency Range step method must be set to Linear or List when the range is <=0."},
        {rc + ".AC DEC 10 1 1K\n.PRINT AC ONOISE VM(OUT)\n", "Can't plot noise with other expressions."},
        {rc + ".AC DEC 10 1 1K\n.PRINT AC ONOISE\n", "Source not found."},   // no .NOISE: no input source
        {"Parallel sources\n.OPTIONS VOLTAGE_LOOP_CHECK=0 PATH_TO_GROUND=0\nV1 A 0 DC 1 AC 1\nV2 A 0 DC 2\n"
         "R1 A 0 1K\n.AC DEC 10 1 1K\n.PRINT AC VM(A)\n",
         "Failed to converge during the DC operating point. Singular matrix: check node V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(RunText(c.text + ".END\n"), kExitErrors) << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_EQ(Output().find("Waveform Values"), std::string::npos) << Output();
    }
}

} // namespace
