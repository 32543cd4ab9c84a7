// The lossy transmission line (T element given by LEN and R, L, G, C per length) run by the built
// program:
//  - transient: a pulse into RLC lines (loss a·T = R/(2L)·LEN·sqrt(LC) of 0.2 and 2), an RC and an
//    LC line between resistors, both ends against ngspice-39's LTRA line (data/ltra/*.ref, each
//    saying how it was made) within 0.5 % of the swing, with and without a maximum step; the LC
//    line's plateaus and an RLC line's DC state long after a step by hand;
//  - AC: input and far-end voltages of RLC, RC and LC lines against the closed form of the line
//    (Z0 = sqrt((R + jωL)/(G + jωC)), γ = sqrt((R + jωL)(G + jωC))), within 1e-6; a braced R
//    that follows the frequency; the RG line's frequency-independent two-port;
//  - DC: lines as resistive dividers (series R·LEN; the RG line's cosh/sinh two-port);
//  - the lines the program refuses, each with its message and exit code 2.
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "../common/circle_constants.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;
using valuetable::ParseTables;
using valuetable::ValueAt;
using valuetable::ValueTable;


class LtraBatch : public testdoubles::AcRunFixture {};


// ---- transient ----

// Every printed column of ours within 0.5 % of the reference column's swing, row by row at the
// reference's times.
void ExpectWithinTheSwing(const ValueTable& ours, const std::vector<std::vector<double>>& reference)
{
    ASSERT_GE(ours.rows.size(), reference.size());
    for (size_t column = 1; column < ours.headers.size(); ++column) {
        double low = reference[0][column], high = low;
        for (const std::vector<double>& row : reference) {
            low = std::min(low, row[column]);
            high = std::max(high, row[column]);
        }
        const double tolerance = 0.005 * (high - low);
        for (size_t i = 0; i < reference.size(); ++i) {
            ASSERT_NEAR(ours.rows[i][0], reference[i][0], 1e-15);
            EXPECT_NEAR(ours.rows[i][column], reference[i][column], tolerance)
                << ours.headers[column] << " at " << reference[i][0];
        }
    }
}

// Each circuit as written (a maximum step of 0.02 ns) and without its maximum step, where the step
// is left to the lines: the RLC and LC lines hand the corners of their waves on as breakpoints one
// delay later, and every line limits the step to what linear interpolation of its port quantities
// allows (without that limit the RC line strays by 1.2 % of the swing).
TEST_F(LtraBatch, PulsesFollowTheReferenceSimulator)
{
    for (const char* name : {"rlc", "rlc_lossy", "rc", "lc"}) {
        for (const bool ownSteps : {false, true}) {
            SCOPED_TRACE(name);
            SCOPED_TRACE(ownSteps ? "without a maximum step" : "as written");
            std::string text = referencedata::DataText("ltra", std::string(name) + ".cir");
            if (ownSteps) {
                const size_t at = text.find(" 0 0.02N\n");
                ASSERT_NE(at, std::string::npos);
                text.erase(at, std::string(" 0 0.02N").size());
            }
            ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
            const ValueTable ours = TableOf("TNO");
            ASSERT_EQ(ours.headers, (std::vector<std::string>{"T", "V(A)", "V(B)"}));
            const std::vector<std::vector<double>> reference =
                referencedata::Reference("ltra", std::string(name) + ".ref");
            ASSERT_EQ(reference.size(), 401u);
            ExpectWithinTheSwing(ours, reference);
        }
    }
}

// Two lines in a row, the step left to them: an RLC line into an RC line (each line's far port is
// the other's near port, so the waves of the first bend at the second). All three nodes within
// 0.5 % of the swing of ngspice's; the corners the RLC line hands on must stay the corners of the
// breakpoints, or the run would crawl through the smooth parts of the waves: it takes well under
// 2000 points (about 630).
TEST_F(LtraBatch, ACascadeOfLinesFollowsTheReferenceSimulator)
{
    ASSERT_EQ(RunWith(referencedata::DataText("ltra", "cascade.cir"), "/T"), kExitOk) << Report();
    const ValueTable ours = TableOf("TNO");
    ASSERT_EQ(ours.headers, (std::vector<std::string>{"T", "V(A)", "V(B)", "V(C)"}));
    const std::vector<std::vector<double>> reference = referencedata::Reference("ltra", "cascade.ref");
    ASSERT_EQ(reference.size(), 401u);
    ExpectWithinTheSwing(ours, reference);
    // The run's line of the report: analog nodes, iterations, rejected and accepted solutions.
    const std::string report = Text("runs.DOC");
    const size_t row = report.find("\ncircuit.cir ");
    ASSERT_NE(row, std::string::npos) << report;
    std::istringstream words(report.substr(row + std::string("\ncircuit.cir ").size()));
    std::string option;
    int nodes = 0, iterations = 0, rejected = 0, solutions = 0;
    words >> option >> nodes >> iterations >> rejected >> solutions;
    EXPECT_EQ(option, "/T");
    EXPECT_GT(solutions, 100);
    EXPECT_LT(solutions, 2000) << report;
}

// The LC line is the lossless line of 50 ohm and 5 ns: the first step at A is 50/(25 + 50) of the
// source, at B it arrives one delay later times (1 + 1/3) (load 100 ohm), and back at A after two
// delays 2/3 + (1 - 1/3)·(1/3)·(2/3).
TEST_F(LtraBatch, TheLcLineShowsTheLosslessPlateaus)
{
    ASSERT_EQ(RunWith(referencedata::DataText("ltra", "lc.cir"), "/T"), kExitOk) << Report();
    const ValueTable ours = TableOf("TNO");
    EXPECT_NEAR(ValueAt(ours, 4e-9, 1), 2.0 / 3.0, 1e-6);
    EXPECT_NEAR(ValueAt(ours, 4e-9, 2), 0.0, 1e-9);
    EXPECT_NEAR(ValueAt(ours, 9e-9, 2), 8.0 / 9.0, 1e-6);
    EXPECT_NEAR(ValueAt(ours, 14e-9, 1), 2.0 / 3.0 + 2.0 / 3.0 * 1.0 / 3.0 * 2.0 / 3.0, 1e-6);
}

// A pulse rising from t = 0 into a matched LC line (Z0 = 50 ohm, TD = 5 ns): the far end sits at
// 0 V until exactly one delay and follows V(IN)(t - 5 ns) / 2 after it (the first edge had no time
// point of its own at TD: 9.6e-4 V was printed there).
TEST_F(LtraBatch, AnEdgeFromTheStartIsMetAtOneDelay)
{
    ASSERT_EQ(RunWith("Pulse from the start into a matched LC line\nVIN IN 0 PULSE(0 1 0 1N 1N 5N 20N)\n"
                      "RS IN A 50\nT1 A 0 B 0 LCLINE\n.MODEL LCLINE TRN(L=250N C=100P LEN=1)\nRL B 0 50\n"
                      ".TRAN 0.25N 10N\n.PRINT TRAN V(B)\n.END\n",
                      "/T"),
              kExitOk)
        << Report();
    const ValueTable ours = TableOf("TNO");
    EXPECT_NEAR(ValueAt(ours, 5e-9, 1), 0.0, 1e-9);
    EXPECT_NEAR(ValueAt(ours, 5.5e-9, 1), 0.25, 1e-6);
    EXPECT_NEAR(ValueAt(ours, 6e-9, 1), 0.5, 1e-6);
}

// Long after a step the RLC line is its series resistance: 1 V through 25 ohm, the line's 20 ohm
// and the 100 ohm load give V(A) = 120/145 and V(B) = 100/145. The tails of the line's responses
// carry this: without them the line would settle as a lossless one (V(A) = V(B) = 0.8).
TEST_F(LtraBatch, AnRlcLineSettlesToItsSeriesResistance)
{
    ASSERT_EQ(RunWith("Step into an RLC line\nV1 IN 0 PULSE(0 1 1N 1N 1N 1 2)\nRS IN A 25\nT1 A 0 B 0 LINE\n"
                      ".MODEL LINE TRN(R=20 L=250N C=100P LEN=1)\nRL B 0 100\n"
                      ".TRAN 10N 600N 0 1N\n.PRINT TRAN V(A) V(B)\n.END\n",
                      "/T"),
              kExitOk)
        << Report();
    const ValueTable ours = TableOf("TNO");
    ASSERT_FALSE(ours.rows.empty());
    const std::vector<double>& last = ours.rows.back();
    EXPECT_NEAR(last[0], 600e-9, 1e-15);
    // The reflections have died away well before 300 ns; from then on the line must hold its DC
    // state while the history of its convolutions keeps growing.
    for (const double t : {300e-9, 600e-9}) {
        EXPECT_NEAR(ValueAt(ours, t, 1), 120.0 / 145.0, 1e-5) << t;
        EXPECT_NEAR(ValueAt(ours, t, 2), 100.0 / 145.0, 1e-5) << t;
    }
}

// A line that carries a current at the operating point: the convolutions take the port quantities
// as constant since long ago, so until the source moves (at 10 ns) both ends hold the DC divider of
// 0.5 V through 25 ohm, the line's series resistance and 100 ohm, and long after it the divider of
// 1 V.
TEST_F(LtraBatch, ALineStartsAndEndsInItsDcState)
{
    struct Line {
        const char* name;
        const char* model;
        double series;   // R·LEN
    };
    const Line lines[] = {
        {"RLC", "R=20 L=250N C=100P LEN=1", 20.0},
        {"RC", "R=50 C=100P LEN=2", 100.0},
        {"LC", "L=250N C=100P LEN=1", 0.0},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        ASSERT_EQ(RunWith(std::string("Line from a biased operating point\nV1 IN 0 PULSE(0.5 1 10N 1N 1N 1 2)\n"
                                      "RS IN A 25\nT1 A 0 B 0 LINE\n.MODEL LINE TRN(") +
                              line.model + ")\nRL B 0 100\n.TRAN 1N 400N 0 0.5N\n.PRINT TRAN V(A) V(B)\n.END\n",
                          "/T"),
                  kExitOk)
            << Report();
        const ValueTable ours = TableOf("TNO");
        const double total = 125.0 + line.series;
        for (const double t : {0.0, 5e-9, 10e-9}) {
            EXPECT_NEAR(ValueAt(ours, t, 1), 0.5 * (100.0 + line.series) / total, 1e-6) << t;
            EXPECT_NEAR(ValueAt(ours, t, 2), 0.5 * 100.0 / total, 1e-6) << t;
        }
        // Long after: what the piecewise-linear history missed of the edge (within the step
        // control's RELTOL of 1e-3) fades slowly through the RC line's diffusion; ngspice-39's LTRA
        // line with the same maximum step is 4.3e-5 V off at B at 400 ns, ours 1.3e-5 V.
        EXPECT_NEAR(ValueAt(ours, 400e-9, 1), (100.0 + line.series) / total, 1e-4);
        EXPECT_NEAR(ValueAt(ours, 400e-9, 2), 100.0 / total, 1e-4);
    }
}

// ---- AC ----

struct AcCase {
    const char* name;
    const char* model;   // .MODEL LINE TRN(...)
    double r, l, c, len;
};

TEST_F(LtraBatch, AcFollowsTheClosedFormOfTheLine)
{
    const AcCase cases[] = {
        {"RLC", "R=20 L=250N C=100P LEN=1", 20.0, 250e-9, 100e-12, 1.0},
        {"RC", "R=100 C=100P LEN=1", 100.0, 0.0, 100e-12, 1.0},
        {"LC", "L=250N C=100P LEN=0.7", 0.0, 250e-9, 100e-12, 0.7},
        {"RLC from the value text", "R=1 L=1 C=1 LEN=1", 5.0, 400e-9, 80e-12, 2.5},
    };
    const double rs = 50.0;
    const double rl = 120.0;
    for (const AcCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's length (its leading number) and values come from the element's value text,
        // which overrides every value of its model.
        const std::string element = std::string(c.name) == "RLC from the value text"
                                        ? "T1 A 0 B 0 LINE 2.5 R=5 L=400N C=80P\n"
                                        : "T1 A 0 B 0 LINE\n";
        ASSERT_EQ(RunText(std::string("Lossy line AC\nV1 IN 0 AC 1\nRS IN A 50\n") + element + ".MODEL LINE TRN(" +
                          c.model + ")\nRL B 0 120\n.AC DEC 10 100K 1G\n.PRINT AC VR(A) VI(A) VR(B) VI(B)\n.END\n"),
                  kExitOk)
            << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 41u) << Output();
        for (size_t i = 0; i < table.rows.size(); ++i) {
            const std::vector<double>& row = table.rows[i];
            // The printed frequency has seven digits; the phase of the line needs the exact one.
            const double f = 1e5 * std::pow(10.0, static_cast<double>(i) / 10.0);
            ASSERT_NEAR(row[0], f, 5e-7 * f);
            const double w = kTwoPi * f;
            const Complex series(c.r, w * c.l);
            const Complex shunt(0.0, w * c.c);
            const Complex z0 = std::sqrt(series / shunt);
            const Complex gl = std::sqrt(series * shunt) * c.len;
            const Complex zin = z0 * (rl + z0 * std::tanh(gl)) / (z0 + rl * std::tanh(gl));
            const Complex va = zin / (rs + zin);
            const Complex vb = va * rl / (rl * std::cosh(gl) + z0 * std::sinh(gl));
            const Complex ourA(row[1], row[2]);
            const Complex ourB(row[3], row[4]);
            EXPECT_LE(std::abs(ourA - va), 1e-6 * std::max(std::abs(va), 1e-3)) << row[0] << " Hz: " << ourA << " against " << va;
            EXPECT_LE(std::abs(ourB - vb), 1e-6 * std::max(std::abs(vb), 1e-3)) << row[0] << " Hz: " << ourB << " against " << vb;
        }
    }
}

// A braced value is an expression evaluated at every frequency: R = 20·(1 + F/100MEG) ohm per metre
// against the closed form with that R at each frequency.
TEST_F(LtraBatch, ABracedValueFollowsTheFrequency)
{
    ASSERT_EQ(RunText("Lossy line AC\nV1 IN 0 AC 1\nRS IN A 50\nT1 A 0 B 0 LINE R={20*(1 + F/100MEG)}\n"
                      ".MODEL LINE TRN(L=250N C=100P LEN=1)\nRL B 0 120\n.AC DEC 5 1MEG 1G\n"
                      ".PRINT AC VR(A) VI(A) VR(B) VI(B)\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 16u) << Output();
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const std::vector<double>& row = table.rows[i];
        const double f = 1e6 * std::pow(10.0, static_cast<double>(i) / 5.0);
        ASSERT_NEAR(row[0], f, 5e-7 * f);
        const double w = kTwoPi * f;
        const Complex series(20.0 * (1.0 + f / 1e8), w * 250e-9);
        const Complex shunt(0.0, w * 100e-12);
        const Complex z0 = std::sqrt(series / shunt);
        const Complex t = std::tanh(std::sqrt(series * shunt));
        const Complex zin = z0 * (120.0 + z0 * t) / (z0 + 120.0 * t);
        const Complex va = zin / (50.0 + zin);
        const Complex vb = va * 120.0 / (120.0 * std::cosh(std::sqrt(series * shunt)) + z0 * std::sinh(std::sqrt(series * shunt)));
        EXPECT_LE(std::abs(Complex(row[1], row[2]) - va), 1e-6 * std::abs(va)) << f;
        EXPECT_LE(std::abs(Complex(row[3], row[4]) - vb), 1e-6 * std::abs(vb)) << f;
    }
}

// Outside AC the frequency of a braced value is 0, with a warning: R = {20 + F} is the RLC
// fixture's line.
TEST_F(LtraBatch, OutsideAcTheFrequencyOfABracedValueIsZero)
{
    std::string text = referencedata::DataText("ltra", "rlc.cir");
    const size_t at = text.find("T1 A 0 B 0 RLCLINE\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string("T1 A 0 B 0 RLCLINE\n").size(), "T1 A 0 B 0 RLCLINE R={20 + F}\n");
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    EXPECT_NE(Report().find("Warning The F and S variables are only available for use in the transmission line in an "
                            "AC analysis.\n\tIn other analysis modes the F variable is set to zero."),
              std::string::npos)
        << Report();
    const ValueTable ours = TableOf("TNO");
    const std::vector<std::vector<double>> reference = referencedata::Reference("ltra", "rlc.ref");
    ASSERT_GE(ours.rows.size(), reference.size());
    // Every tenth row, within 0.5 % of the reference's swings (0.85 V at A, 0.79 V at B).
    for (size_t i = 0; i < reference.size(); i += 10) {
        EXPECT_NEAR(ours.rows[i][1], reference[i][1], 0.005 * 0.85) << reference[i][0];
        EXPECT_NEAR(ours.rows[i][2], reference[i][2], 0.005 * 0.79) << reference[i][0];
    }
}

// An RG line has no reactance: the same real values at every frequency, its cosh/sinh two-port.
TEST_F(LtraBatch, AnRgLineIsTheSameAtEveryFrequency)
{
    ASSERT_EQ(RunText("RG line AC\nV1 IN 0 AC 1\nRS IN A 100\nT1 A 0 B 0 LINE\n.MODEL LINE TRN(R=2 G=0.5 LEN=1.5)\n"
                      "RL B 0 3\n.AC DEC 2 1K 1G\n.PRINT AC VR(A) VI(A) VR(B) VI(B)\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 13u) << Output();
    // v_A = v_B·(ch + a/RL), i_A = v_B·(b + ch/RL), 1 = v_A + 100·i_A.
    const double ch = std::cosh(1.5), a = 2.0 * std::sinh(1.5), b = 0.5 * std::sinh(1.5);
    const double vb = 1.0 / (ch + a / 3.0 + 100.0 * (b + ch / 3.0));
    const double va = vb * (ch + a / 3.0);
    for (const std::vector<double>& row : table.rows) {
        EXPECT_NEAR(row[1], va, 1e-6 * va) << row[0];
        EXPECT_EQ(row[2], 0.0) << row[0];
        EXPECT_NEAR(row[3], vb, 1e-6 * vb) << row[0];
        EXPECT_EQ(row[4], 0.0) << row[0];
    }
}

// ---- DC ----

struct DcCase {
    const char* name;
    const char* model;
    double va;   // per volt of the source: 100 ohm source resistance, 300 ohm load
    double vb;
};

TEST_F(LtraBatch, AtDcALineIsItsResistiveTwoPort)
{
    // The RG line: v_A = v_B·(ch + a/300), i_A = v_B·(b + ch/300), 1 = v_A + 100·i_A with
    // ch = cosh(1), a = sqrt(R/G)·sinh(1), b = sqrt(G/R)·sinh(1) for R = 4, G = 0.25, LEN = 1.
    const double ch = std::cosh(1.0), a = 4.0 * std::sinh(1.0), b = 0.25 * std::sinh(1.0);
    const double rgB = 1.0 / (ch + a / 300.0 + 100.0 * (b + ch / 300.0));
    const double rgA = rgB * (ch + a / 300.0);
    const DcCase cases[] = {
        // Series R·LEN = 100 ohm: a divider of 100 + 100 + 300 ohm.
        {"RLC", "R=50 L=250N C=100P LEN=2", 400.0 / 500.0, 300.0 / 500.0},
        {"RC", "R=25 C=1P LEN=4", 400.0 / 500.0, 300.0 / 500.0},
        {"R only", "R=100 LEN=1", 400.0 / 500.0, 300.0 / 500.0},
        // Without R the line is a plain connection: 300/400 at both ends.
        {"LC", "L=250N C=100P LEN=2", 0.75, 0.75},
        {"RG", "R=4 G=0.25 LEN=1", rgA, rgB},
    };
    for (const DcCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunWith(std::string("DC through a lossy line\nV1 IN 0 10\nRS IN A 100\nT1 A 0 B 0 LINE\n.MODEL LINE TRN(") +
                              c.model + ")\nRL B 0 300\n.DC V1 0 10 5\n.PRINT DC V(A) V(B) I(RL)\n.END\n",
                          "/D"),
                  kExitOk)
            << Report();
        const ValueTable table = TableOf("DNO");
        ASSERT_EQ(table.rows.size(), 3u) << Text("circuit.DNO");
        for (const std::vector<double>& row : table.rows) {
            const double scale = row[0];
            EXPECT_NEAR(row[1], c.va * scale, 1e-9 + 1e-7 * scale) << row[0];
            EXPECT_NEAR(row[2], c.vb * scale, 1e-9 + 1e-7 * scale) << row[0];
            EXPECT_NEAR(row[3], c.vb * scale / 300.0, 1e-12 + 1e-7 * scale / 300.0) << row[0];
        }
    }
}

// A braced value with a parameter of the circuit: R = RPL/4 = 50 ohm per metre over 2 m, the
// line's 100 ohm of series resistance in the divider of 100 + 100 + 300 ohm.
TEST_F(LtraBatch, ABracedValueTakesTheCircuitParameters)
{
    ASSERT_EQ(RunWith("DC through a lossy line\n.PARAM RPL=200\nV1 IN 0 10\nRS IN A 100\n"
                      "T1 A 0 B 0 LINE R={RPL/4} LEN=2\n.MODEL LINE TRN(L=250N C=100P)\nRL B 0 300\n"
                      ".DC V1 0 10 5\n.PRINT DC V(A) V(B)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 3u) << Text("circuit.DNO");
    for (const std::vector<double>& row : table.rows) {
        EXPECT_NEAR(row[1], 0.8 * row[0], 1e-9 + 1e-7 * row[0]) << row[0];
        EXPECT_NEAR(row[2], 0.6 * row[0], 1e-9 + 1e-7 * row[0]) << row[0];
    }
}

// ---- refusals ----

struct LtraRefusal {
    const char* what;
    const char* line;       // the T line and its model
    const char* analysis;   // ".TRAN ..." or ".AC ..."
    const char* message;
};

TEST_F(LtraBatch, LinesThatCannotBeBuiltAreRefused)
{
    const char* unsupported = "RLCG, RL, GL, and GC lossy transmission lines are not supported.";
    const LtraRefusal cases[] = {
        {"an RLCG line", "T1 A 0 B 0 LINE\n.MODEL LINE TRN(R=1 L=250N G=1M C=100P LEN=1)\n", ".TRAN 1N 10N\n",
         unsupported},
        {"an RLCG line in AC", "T1 A 0 B 0 LINE\n.MODEL LINE TRN(R=1 L=250N G=1M C=100P LEN=1)\n",
         ".AC LIN 1 1MEG 1MEG\n", unsupported},
        {"an RL line", "T1 A 0 B 0 LINE\n.MODEL LINE TRN(R=1 L=250N LEN=1)\n", ".TRAN 1N 10N\n", unsupported},
        {"a GC line", "T1 A 0 B 0 LINE\n.MODEL LINE TRN(G=1M C=100P LEN=1)\n", ".TRAN 1N 10N\n", unsupported},
        {"a GL line from the value text", "T1 A 0 B 0 LEN=1 G=1M L=1U\n", ".AC LIN 1 1MEG 1MEG\n", unsupported},
        // A G that follows the frequency makes the RLC line an RLCG one in AC.
        {"a conductance that grows with the frequency", "T1 A 0 B 0 LINE G={F*1P}\n.MODEL LINE TRN(R=1 L=250N C=100P LEN=1)\n",
         ".AC LIN 2 1MEG 2MEG\n", unsupported},
        {"an expression that does not compile", "T1 A 0 B 0 LINE R={1+}\n.MODEL LINE TRN(L=250N C=100P LEN=1)\n",
         ".TRAN 1N 10N\n", "Operand expected in '1+'."},
        {"no length", "T1 A 0 B 0 LINE\n.MODEL LINE TRN(R=1 L=250N C=100P)\n", ".TRAN 1N 10N\n", "Bad 'LEN'."},
        {"a zero length", "T1 A 0 B 0 LINE LEN=0\n.MODEL LINE TRN(R=1 L=250N C=100P)\n", ".TRAN 1N 10N\n",
         "Bad 'LEN'."},
        {"a negative resistance", "T1 A 0 B 0 LINE\n.MODEL LINE TRN(R=-1 L=250N C=100P LEN=1)\n", ".TRAN 1N 10N\n",
         "Bad 'R'."},
        {"a value that does not evaluate", "T1 A 0 B 0 LEN=1 R=1 L=250N C=NOSUCH\n", ".TRAN 1N 10N\n", "Bad 'C'."},
        {"an expression with an unknown name", "T1 A 0 B 0 LEN=1 R=1 L=250N C={NOSUCH+1}\n", ".TRAN 1N 10N\n",
         "Unknown identifier 'NOSUCH'"},
        {"an unknown keyword", "T1 A 0 B 0 LEN=1 R=1 L=250N C=100P X=3\n", ".TRAN 1N 10N\n", "Bad 'X'."},
        // Without TD, F or NL the line is a lossy one, whose first word Z0 is taken as its length.
        {"an impedance without delay", "T1 A 0 B 0 Z0=50\n", ".TRAN 1N 10N\n", "Bad 'Z0'."},
    };
    for (const LtraRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string("Refused line\nV1 IN 0 1 AC 1\nRS IN A 50\n") + c.line + "RB B 0 50\n" +
                                 c.analysis + ".PRINT TRAN V(B)\n.PRINT AC VM(B)\n.END\n";
        const bool ac = std::string(c.analysis).starts_with(".AC");
        EXPECT_EQ(RunWith(text, ac ? "/A" : "/T"), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
        EXPECT_NE(Report().find("Line:\t4\n"), std::string::npos) << Report();
    }
}

} // namespace
