// Laplace sources (E and G lines with LAPLACE) and frequency-table sources (E and G lines with
// FREQ) run by the built program:
//  - AC: a first-order low-pass 1/(1 + s/ω) and a delay e^(−sT) against their closed forms, every
//    printed value within 1e-6; frequency tables in magnitude and degrees (crossing 180 degrees),
//    decibels, real and imaginary parts, decibels and radians, against the interpolation worked
//    by hand from the rows (1e-6);
//  - transient: the same low-pass and delay against the RC and the matched lossless line they
//    stand for, in the same netlist, and against the closed forms of the RC response and the
//    delayed pulse, each within 0.5 % of the swing; the low-pass as a table of magnitude and phase,
//    and the delay as a current output, against the same; a loop closed around a pole far longer
//    than the run against its closed form;
//  - DC: the operating point through H(0), and through a table's lowest-frequency row;
//  - the sources' AC currents by hand; the warning of two table rows at one frequency;
//  - the refusals: a transfer function of TIME or of V(10) (10870), malformed tables and keyword
//    mixes, a gain without DC value (1/S), responses that do not settle within the transform's
//    span and cannot be damped, responses that come before their input, each with its message and
//    exit code 2.
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "../common/circle_constants.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;
using valuetable::ParseTables;
using valuetable::ValueTable;

class LaplaceBatch : public testdoubles::AcRunFixture {};

void ExpectComplexNear(Complex ours, Complex expected, double tolerance, const std::string& what)
{
    EXPECT_LE(std::abs(ours - expected), tolerance) << what << ": " << ours << " against " << expected;
}

// ---- AC ----

TEST_F(LaplaceBatch, LowPassAndDelayFollowTheClosedFormInAc)
{
    ASSERT_EQ(RunText(referencedata::DataText("laplace", "ac_closed_form.cir")), kExitOk) << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.headers, (std::vector<std::string>{"F", "RE(V(LP))", "IM(V(LP))", "RE(V(DL))", "IM(V(DL))"}));
    ASSERT_EQ(table.rows.size(), 41u) << Output();
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const std::vector<double>& row = table.rows[i];
        // Ten points a decade from 10 Hz (the printed frequency has seven digits only).
        const double f = 10.0 * std::pow(10.0, static_cast<double>(i) / 10.0);
        ASSERT_NEAR(row[0], f, 1e-6 * f);
        const Complex lowPass = 1.0 / Complex(1.0, f / 1000.0);
        const Complex delay = std::polar(1.0, -2.0 * kPi * f * 1.3e-3);
        ExpectComplexNear({row[1], row[2]}, lowPass, 1e-6, "low-pass at " + std::to_string(f));
        ExpectComplexNear({row[3], row[4]}, delay, 1e-6, "delay at " + std::to_string(f));
    }
}

// The interpolation by hand: between the rows around f, the first value linear in log10 f, the
// second linear in f (a phase taken the short way round); below the lowest row the first value
// is held and the second runs linearly from 0 at DC; above the highest row both are held.
struct TableRow {
    double f, a, b;
};

Complex Interpolated(const std::vector<TableRow>& rows, double f, bool realImag, bool db, bool radians)
{
    double a = rows.front().a;
    double b = rows.front().b * f / rows.front().f;
    if (f >= rows.back().f) {
        a = rows.back().a;
        b = rows.back().b;
    } else if (f >= rows.front().f) {
        size_t i = 1;
        while (rows[i].f < f)
            ++i;
        const TableRow& lo = rows[i - 1];
        const TableRow& hi = rows[i];
        a = lo.a + (std::log10(f) - std::log10(lo.f)) / (std::log10(hi.f) - std::log10(lo.f)) * (hi.a - lo.a);
        double b2 = hi.b;
        const double turn = radians ? 2.0 * kPi : 360.0;
        if (!realImag) {
            while (b2 - lo.b > turn / 2)
                b2 -= turn;
            while (b2 - lo.b < -turn / 2)
                b2 += turn;
        }
        b = lo.b + (f - lo.f) / (hi.f - lo.f) * (b2 - lo.b);
    }
    if (realImag)
        return {a, b};
    const double magnitude = db ? std::pow(10.0, a / 20.0) : a;
    return std::polar(magnitude, radians ? b : b * kPi / 180.0);
}

TEST_F(LaplaceBatch, FrequencyTablesFollowTheHandInterpolationInAc)
{
    ASSERT_EQ(RunText(referencedata::DataText("laplace", "freq_tables_ac.cir")), kExitOk) << Report();
    const ValueTable table = Table();
    // Ten points a decade from 50 Hz to 1 MHz: below the first rows, between, past the last. The
    // printed frequency (seven digits) is the one the values are worked out at: the tables change
    // too slowly for its rounding to show.
    ASSERT_GE(table.rows.size(), 43u) << Output();
    const std::vector<TableRow> magDeg = {{100, 2, 0}, {1e3, 1, -45}, {1e4, 0.1, -170}, {1e5, 0.01, 170}};
    const std::vector<TableRow> dbDeg = {{100, 0, 0}, {1e3, -6, -90}, {1e4, -20, -135}};
    const std::vector<TableRow> realImag = {{100, 1, 0}, {1e3, 0.5, -0.5}, {1e4, 0, -0.1}};
    const std::vector<TableRow> dbRad = {{200, 3, -0.5}, {2e4, -3, -2}};
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const std::vector<double>& row = table.rows[i];
        const double f = row[0];
        const std::string at = " at " + std::to_string(f);
        ExpectComplexNear({row[1], row[2]}, Interpolated(magDeg, f, false, false, false), 1e-6, "MAG DEG" + at);
        ExpectComplexNear({row[3], row[4]}, Interpolated(dbDeg, f, false, true, false), 1e-6, "DB" + at);
        ExpectComplexNear({row[5], row[6]}, Interpolated(realImag, f, true, false, false), 1e-6, "R_I" + at);
        ExpectComplexNear({row[7], row[8]}, Interpolated(dbRad, f, false, true, true), 1e-6, "DB RAD" + at);
    }
    // Worked out for one point between 10 kHz and 100 kHz (row 30, near 50 kHz): the magnitude of the
    // first table is linear in log10 f, 0.1 − 0.09·(log10 f − 4), and its phase runs from −170 towards
    // 170 − 360 = −190 degrees: −170 − 20·(f − 10k)/90k degrees.
    const double f30 = table.rows[30][0];
    ASSERT_GT(f30, 4e4);
    ASSERT_LT(f30, 6e4);
    const Complex expected = std::polar(0.1 - 0.09 * (std::log10(f30) - 4.0),
                                        (-170.0 - 20.0 * (f30 - 1e4) / 9e4) * kPi / 180.0);
    ExpectComplexNear({table.rows[30][1], table.rows[30][2]}, expected, 1e-6, "MAG DEG near 50 kHz by hand");
}

// The currents of the sources: G1 carries H·V(IN) = 1m/(1 + j) from its plus through it to its
// minus; E2 holds 2 V over 500 ohm, its current (into its plus) −4 mA.
TEST_F(LaplaceBatch, SourceCurrentsFollowTheirGains)
{
    ASSERT_EQ(RunText("Currents\nV1 IN 0 AC 1\nRIN IN 0 1K\nG1 0 O LAPLACE {V(IN)} = {1M/(1+S/6283.185307179586)}\n"
                      "RO O 0 1K\nE2 P 0 FREQ {V(IN)} = MAG (100, 2, 0) (10K, 2, 0)\nRP P 0 500\n"
                      ".AC LIN 1 1K 1K\n.PRINT AC IR(G1) II(G1) IR(E2) II(E2)\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 1u) << Output();
    ExpectComplexNear({table.rows[0][1], table.rows[0][2]}, {0.5e-3, -0.5e-3}, 1e-9, "I(G1)");
    ExpectComplexNear({table.rows[0][3], table.rows[0][4]}, {-4e-3, 0.0}, 1e-9, "I(E2)");
}

// ---- transient ----

// The RC response to a ramp of slope a from t0: a·((t − t0) − τ(1 − e^(−(t − t0)/τ))).
double RcResponse(double t)
{
    const double tau = 1e-4;
    auto ramp = [tau](double x) { return x > 0.0 ? x - tau * (1.0 - std::exp(-x / tau)) : 0.0; };
    const double slope = 1.0 / 0.05e-3;
    // The pulse: up from 0.1 ms to 0.15 ms, high until 0.75 ms, down until 0.8 ms.
    return slope * (ramp(t - 0.1e-3) - ramp(t - 0.15e-3) - ramp(t - 0.75e-3) + ramp(t - 0.8e-3));
}

double Pulse(double t)
{
    if (t <= 0.1e-3)
        return 0.0;
    if (t < 0.15e-3)
        return (t - 0.1e-3) / 0.05e-3;
    if (t <= 0.75e-3)
        return 1.0;
    if (t < 0.8e-3)
        return 1.0 - (t - 0.75e-3) / 0.05e-3;
    return 0.0;
}

TEST_F(LaplaceBatch, LowPassAndDelayFollowTheirEquivalentCircuitsInATransient)
{
    ASSERT_EQ(RunWith(referencedata::DataText("laplace", "tran_equivalents.cir"), "/T"), kExitOk) << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.headers, (std::vector<std::string>{"T", "V(LP)", "V(RC)", "V(DL)", "V(TL)", "V(TB)", "V(GD)"}));
    ASSERT_GE(table.rows.size(), 201u);
    const double tolerance = 0.005;   // of the 1 V swing
    for (const std::vector<double>& row : table.rows) {
        const double t = row[0];
        EXPECT_NEAR(row[1], row[2], tolerance) << "low-pass against the RC at " << t;
        EXPECT_NEAR(row[1], RcResponse(t), tolerance) << "low-pass against the closed form at " << t;
        EXPECT_NEAR(row[3], row[4], tolerance) << "delay against the line at " << t;
        EXPECT_NEAR(row[3], Pulse(t - 0.5e-3), tolerance) << "delay against the delayed pulse at " << t;
        EXPECT_NEAR(row[5], row[2], tolerance) << "tabled low-pass against the RC at " << t;
        EXPECT_NEAR(row[6], row[4], tolerance) << "delay as a current against the line at " << t;
    }
}

// A loop closed around a gain of 1000 with a pole of 1 s: 1000/1001 of the step, with the time
// constant 1/1001 s, although the open loop's response lasts far longer than the transform's span
// of 20 ms: V(OUT) = 1000/1001·(1 − e^(−1001(t − 1 ms))), within 0.5 % of the swing.
TEST_F(LaplaceBatch, AFeedbackLoopAroundALongPoleFollowsTheClosedForm)
{
    ASSERT_EQ(RunWith("Feedback\nV1 IN 0 PULSE(0 1 1M 1U 1U 1 2)\nRIN IN 0 1K\n"
                      "E1 OUT 0 LAPLACE {V(IN)-V(OUT)} = {1000/(1+S*1)}\nRO OUT 0 1K\n"
                      ".TRAN 0.1M 10M\n.PRINT TRAN V(OUT)\n.END\n",
                      "/T"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_GE(table.rows.size(), 100u);
    for (const std::vector<double>& row : table.rows) {
        const double t = row[0];
        const double expected = t <= 1e-3 ? 0.0 : 1000.0 / 1001.0 * (1.0 - std::exp(-1001.0 * (t - 1e-3)));
        EXPECT_NEAR(row[1], expected, 0.005) << t;
    }
}

// ---- DC ----

// H(0) = 10/(1 + 0) of 0.5 V is 5 V; a table takes the magnitude of its lowest-frequency row
// (6 dB at −10 degrees) for DC, 10^(6/20), the phase running to 0 at DC.
TEST_F(LaplaceBatch, TheOperatingPointTakesTheGainAtZeroFrequency)
{
    ASSERT_EQ(RunWith("DC gains\nV1 IN 0 0.5\nRIN IN 0 1K\nE1 L 0 LAPLACE {V(IN)} = {10/(1+S*1M)}\nRL L 0 1K\n"
                      "G2 0 T FREQ {V(IN)} = DB (10, 6, -10) (1K, 0, -80)\nRT T 0 1\n"
                      ".DC V1 0.5 1 0.5\n.PRINT DC V(L) V(T)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 2u) << Text("circuit.DNO");
    for (const std::vector<double>& row : table.rows) {
        EXPECT_NEAR(row[1], 10.0 * row[0], 1e-9) << row[0];
        EXPECT_NEAR(row[2], std::pow(10.0, 0.3) * row[0], 1e-6 * row[0]) << row[0];
    }
}

// Two rows at one frequency with different values: a warning naming the source, and a working
// source that takes the first of them at that frequency (0 dB there: V(O) = V(IN)).
TEST_F(LaplaceBatch, DuplicateTableFrequenciesAreWarnedAbout)
{
    ASSERT_EQ(RunText("Duplicate rows\nV1 IN 0 AC 1\nRIN IN 0 1K\n"
                      "E1 O 0 FREQ {V(IN)} = (10, 0, 0) (1K, 0, 0) (1K, -20, 0) (100K, -20, 0)\nRO O 0 1K\n"
                      ".AC LIN 1 1K 1K\n.PRINT AC VR(O) VI(O)\n.END\n"),
              kExitOk)
        << Report();
    EXPECT_NE(Report().find("The source E1 contains duplicate X values within its table data."), std::string::npos)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 1u) << Output();
    EXPECT_NEAR(table.rows[0][1], 1.0, 1e-6);
    EXPECT_NEAR(table.rows[0][2], 0.0, 1e-6);
}

// ---- refusals ----

struct LaplaceRefusal {
    const char* what;
    const char* line;       // the source line (line 4 of the circuit)
    const char* analysis;
    const char* option;
    const char* message;
};

TEST_F(LaplaceBatch, SourcesThatCannotBeMadeAreRefused)
{
    const LaplaceRefusal cases[] = {
        {"a transfer function of time", "E1 O 0 LAPLACE {V(IN)} = {1/(1+S*TIME)}\n", ".AC DEC 1 1 10\n", "/A",
         "Can't use variables that change during an analysis (like time or V(10)) in a Laplace source."},
        {"a transfer function of a node voltage", "E1 O 0 LAPLACE {V(IN)} = {V(10)/(1+S)}\nR10 10 IN 1K\n",
         ".TRAN 1M 10M\n", "/T",
         "Can't use variables that change during an analysis (like time or V(10)) in a Laplace source."},
        {"a table row of two values", "E1 O 0 FREQ {V(IN)} = (100, 1) (1K, 0.5, 0)\n", ".AC DEC 1 1 10\n", "/A",
         "Syntax in table source."},
        {"a table without rows", "E1 O 0 FREQ {V(IN)} = MAG\n", ".AC DEC 1 1 10\n", "/A",
         "Missing Data in Table Source."},
        {"a table with text between its rows", "E1 O 0 FREQ {V(IN)} = (100, 1, 0) X (1K, 0.5, 0)\n",
         ".AC DEC 1 1 10\n", "/A", "Syntax in table source."},
        {"two magnitude keywords", "E1 O 0 FREQ {V(IN)} = MAG DB (100, 1, 0)\n", ".AC DEC 1 1 10\n", "/A",
         "Only one of the magnitude keywords MAG, DB, or R_I may be used in a Laplace Table source."},
        {"two phase keywords", "E1 O 0 FREQ {V(IN)} = DEG RAD (100, 1, 0)\n", ".AC DEC 1 1 10\n", "/A",
         "Only one of the phase keywords DEG or RAD, may be used in a Laplace Table source."},
        {"real and imaginary parts with a phase unit", "E1 O 0 FREQ {V(IN)} = R_I DEG (100, 1, 0)\n",
         ".AC DEC 1 1 10\n", "/A", "Can't mix R_I with other keywords."},
        {"an integrator has no DC gain", "E1 O 0 LAPLACE {V(IN)} = {1/S}\n", ".TRAN 1M 10M\n", "/T",
         "The response of E1 is not finite at 0 Hz."},
        // A pole at 0.16 Hz (a time constant of 1 s) in a run of 10 ms (the transform spans 20 ms), in
        // an expression that reads F: it cannot be damped.
        {"a response of F far longer than the run", "E1 O 0 LAPLACE {V(IN)} = {1000/(1+S) + 0*F}\n", ".TRAN 0.1M 10M\n",
         "/T",
         "The time response of E1 does not settle within 0.02 s, twice the end time of the transient: it cannot be "
         "convolved."},
        {"a table of a long ringing", "E1 O 0 FREQ {V(IN)} = MAG (10, 1, 0) (99, 10, -10) (100, 50, -90) (101, 10, -170) "
         "(1K, 0.01, -180)\n", ".TRAN 0.1M 10M\n", "/T",
         "The time response of E1 does not settle within 0.02 s, twice the end time of the transient: it cannot be "
         "convolved."},
        // Responses that come before their input: an advance of 1 ms, and a z-domain filter written
        // in Z = EXP(S/clock) where its delays are 1/Z (it took the DC gain for the whole filter).
        {"an advance", "E1 O 0 LAPLACE {V(IN)} = {EXP(S*1M)}\n", ".TRAN 0.1M 10M\n", "/T",
         "The time response of E1 comes before its input (a transfer function that advances it, such as a power of Z = "
         "EXP(S/clock)): it cannot be convolved."},
        {"a z-domain filter in powers of Z", "E1 O 0 LAPLACE {V(IN)} = {0.5/(1-0.5*EXP(S/1K))}\n", ".TRAN 0.1M 10M\n",
         "/T",
         "The time response of E1 comes before its input (a transfer function that advances it, such as a power of Z = "
         "EXP(S/clock)): it cannot be convolved."},
    };
    for (const LaplaceRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string("Refused source\nV1 IN 0 1 AC 1\nRIN IN 0 1K\n") + c.line + "RO O 0 1K\n" +
                                 c.analysis + ".PRINT TRAN V(O)\n.PRINT AC VM(O)\n.END\n";
        EXPECT_EQ(RunWith(text, c.option), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
        EXPECT_NE(Report().find("Part:\tE1"), std::string::npos) << Report();
    }
}

} // namespace
