// The lossless transmission line (T element) run by the built program:
//  - AC: the input impedance of a line with an open, a shorted and a mismatched load against
//    Zin = Z0 (ZL + jZ0 tan βl)/(Z0 + jZL tan βl), every printed value within 1e-6; a whole number
//    of wavelengths hands the load through unchanged;
//  - transient: a pulse into a line between mismatched resistors, its reflections against
//    ngspice-39's T line (data/tline/pulse.ref, which says how it was made) within 0.5 % of the
//    swing;
//  - DC: the line is transparent (both ports at the voltage of a plain divider);
//  - the lines the program refuses, each with its message and exit code 2 (the lossy lines are
//    tested in ltra_batch_test.cpp).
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
using valuetable::ValueAt;
using valuetable::ValueTable;

class TlineBatch : public testdoubles::AcRunFixture {};

// The input impedance of a line of impedance z0 and delay td loaded by zl at omega.
Complex InputImpedance(double z0, double td, Complex zl, double omega)
{
    const Complex j(0.0, 1.0);
    const double t = std::tan(omega * td);
    return z0 * (zl + j * z0 * t) / (z0 + j * zl * t);
}

// The input of the line driven by a 1 V AC source through 50 ohm: V(A) = Zin / (50 + Zin).
struct InputCase {
    const char* name;
    const char* load;   // the element lines of the load at B
    Complex zl;         // the load's impedance (an open: a very large one)
};

TEST_F(TlineBatch, InputImpedanceFollowsTheClosedForm)
{
    const InputCase cases[] = {
        {"open", "", Complex(1e300, 0.0)},
        {"short", "", Complex(0.0, 0.0)},
        {"mismatched", "RB B 0 120\n", Complex(120.0, 0.0)},
    };
    const double z0 = 75.0;
    const double td = 1.3e-9;
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An open load: the far port alone (its DC path is the line's); a short: the far port on ground.
        const std::string load = c.load;
        const std::string far = std::string(c.name) == "short" ? "0" : "B";
        const std::string text = std::string("Line input\nV1 IN 0 AC 1\nRS IN A 50\nT1 A 0 ") + far +
                                 " 0 Z0=75 TD=1.3N\n" + load + ".AC LIN 30 10MEG 600MEG\n.PRINT AC VR(A) VI(A)\n.END\n";
        ASSERT_EQ(RunText(text), kExitOk) << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 30u) << Output();
        for (size_t i = 0; i < table.rows.size(); ++i) {
            const std::vector<double>& row = table.rows[i];
            const double f = 10e6 + static_cast<double>(i) * (600e6 - 10e6) / 29.0;
            ASSERT_NEAR(row[0], f, 5e-7 * f);
            const double w = kTwoPi * f;
            Complex zin;
            if (std::abs(c.zl) > 1e200)
                zin = Complex(0.0, -z0 / std::tan(w * td));   // open: -j Z0 cot βl
            else
                zin = InputImpedance(z0, td, c.zl, w);
            const Complex expected = zin / (50.0 + zin);
            const Complex ours(row[1], row[2]);
            EXPECT_LE(std::abs(ours - expected), 1e-6 * std::max(std::abs(expected), 1e-3))
                << row[0] << " Hz: " << ours << " against " << expected;
        }
    }
}

// At whole wavelengths (ωTD = 2π, 4π) the line hands the load on as it is: V(A) = ZL/(50 + ZL)
// exactly, and V(B) = V(A); a line given by F and NL (TD = NL/F) behaves the same.
TEST_F(TlineBatch, WholeWavelengthsHandTheLoadThrough)
{
    for (const char* values : {"Z0=50 TD=1N", "Z0=50 F=1G NL=1", "ZO=50 F=4G NL=4"}) {
        SCOPED_TRACE(values);
        ASSERT_EQ(RunText(std::string("Whole wavelengths\nV1 IN 0 AC 1\nRS IN A 50\nT1 A 0 B 0 ") + values +
                          "\nRB B 0 150\n.AC LIN 2 1G 2G\n.PRINT AC VR(A) VI(A) VR(B) VI(B)\n.END\n"),
                  kExitOk)
            << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 2u) << Output();
        for (const std::vector<double>& row : table.rows) {
            EXPECT_NEAR(row[1], 0.75, 1e-7) << row[0];
            EXPECT_NEAR(row[2], 0.0, 1e-7) << row[0];
            EXPECT_NEAR(row[3], 0.75, 1e-7) << row[0];
            EXPECT_NEAR(row[4], 0.0, 1e-7) << row[0];
        }
    }
}

// A quarter-wave line (F with NL defaulting to 0.25) turns the load ZL into Z0²/ZL.
TEST_F(TlineBatch, AQuarterWaveLineInvertsTheLoad)
{
    ASSERT_EQ(RunText("Quarter wave\nV1 IN 0 AC 1\nRS IN A 50\nT1 A 0 B 0 LINE\n.MODEL LINE TRN(Z0=100 F=10MEG)\n"
                      "RB B 0 400\n.AC LIN 1 10MEG 10MEG\n.PRINT AC VR(A) VI(A)\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 1u) << Output();
    const double zin = 100.0 * 100.0 / 400.0;
    EXPECT_NEAR(table.rows[0][1], zin / (50.0 + zin), 1e-6);
    EXPECT_NEAR(table.rows[0][2], 0.0, 1e-6);
}

// An impedance below RMIN (1u by default), a negative one included, is RMIN: a quarter-wave line
// of 1u loaded by 1 ohm shows 1e-12 ohm at its input, V(A) = 1e-12/50 (a line of |Z0| would show
// Z0² ohm and V(A) near 1).
TEST_F(TlineBatch, AnImpedanceBelowRminIsRmin)
{
    for (const char* z0 : {"-50", "1E-9", "0"}) {
        SCOPED_TRACE(z0);
        ASSERT_EQ(RunText(std::string("Tiny impedance\nV1 IN 0 AC 1\nRS IN A 50\nT1 A 0 B 0 Z0=") + z0 +
                          " TD=1N\nRB B 0 1\n.AC LIN 1 250MEG 250MEG\n.PRINT AC VM(A)\n.END\n"),
                  kExitOk)
            << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 1u) << Output();
        EXPECT_NEAR(table.rows[0][1], 2e-14, 1e-19) << Output();
    }
}

// ---- transient ----

TEST_F(TlineBatch, PulseReflectionsFollowTheReferenceSimulator)
{
    ASSERT_EQ(RunWith(referencedata::DataText("tline", "pulse.cir"), "/T"), kExitOk) << Report();
    const ValueTable ours = TableOf("TNO");
    ASSERT_EQ(ours.headers, (std::vector<std::string>{"T", "V(A)", "V(B)"}));
    const std::vector<std::vector<double>> reference = referencedata::Reference("tline", "pulse.ref");
    ASSERT_EQ(reference.size(), 401u);
    ASSERT_GE(ours.rows.size(), reference.size());
    referencedata::ExpectFollows(ours, reference, 0.005, 1e-15);
    // The plateaus by hand: the first step 2/3 V at A; at B (1 + 1/2)·2/3 = 1 V after one delay;
    // back at A 2/3 + (1 - 1/3)·1/3 = 8/9 V after two.
    EXPECT_NEAR(ValueAt(ours, 4e-9, 1), 2.0 / 3.0, 1e-6);
    EXPECT_NEAR(ValueAt(ours, 4e-9, 2), 0.0, 1e-9);
    EXPECT_NEAR(ValueAt(ours, 9e-9, 2), 1.0, 1e-6);
    EXPECT_NEAR(ValueAt(ours, 14e-9, 1), 8.0 / 9.0, 1e-6);
}

// Without a maximum step the time loop still lands on the delayed corners of the waves: half way up
// the first arrival at B (6.5 ns) is half of 1 V, half way up the first reflection back at A
// (11.5 ns) is 2/3 + 1/2·2/9 V.
TEST_F(TlineBatch, DelayedCornersAreMetWithoutAMaximumStep)
{
    std::string text = referencedata::DataText("tline", "pulse.cir");
    const size_t tran = text.find(".TRAN 0.1N 40N 0 0.01N");
    ASSERT_NE(tran, std::string::npos);
    text.replace(tran, std::string(".TRAN 0.1N 40N 0 0.01N").size(), ".TRAN 0.1N 40N");
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const ValueTable ours = TableOf("TNO");
    EXPECT_NEAR(ValueAt(ours, 6.5e-9, 2), 0.5, 1e-6);
    EXPECT_NEAR(ValueAt(ours, 7e-9, 2), 1.0, 1e-6);
    EXPECT_NEAR(ValueAt(ours, 11.5e-9, 1), 2.0 / 3.0 + 1.0 / 9.0, 1e-6);
}

// A wave that starts to move at the first step (a pulse rising from t = 0) has its corner at the
// start too: the far end of a matched line sits at 0 V until exactly one delay and is half way up
// the 1 ns edge half a nanosecond later, V(B)(t) = V(IN)(t - 5 ns) / 2 (the first edge went
// without a time point of its own at TD: 0.86 V was printed at TD on such an edge).
TEST_F(TlineBatch, AnEdgeFromTheStartIsMetAtOneDelay)
{
    const std::string text = "Pulse from the start into a matched line\n"
                             "VIN IN 0 PULSE(0 1 0 1N 1N 5N 20N)\nRS IN A 50\nT1 A 0 B 0 Z0=50 TD=5N\n"
                             "RL B 0 50\n.TRAN 0.25N 10N\n.PRINT TRAN V(B)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const ValueTable ours = TableOf("TNO");
    EXPECT_NEAR(ValueAt(ours, 4.75e-9, 1), 0.0, 1e-9);
    EXPECT_NEAR(ValueAt(ours, 5e-9, 1), 0.0, 1e-9);
    EXPECT_NEAR(ValueAt(ours, 5.5e-9, 1), 0.25, 1e-6);
    EXPECT_NEAR(ValueAt(ours, 6e-9, 1), 0.5, 1e-6);
    EXPECT_NEAR(ValueAt(ours, 8e-9, 1), 0.5, 1e-6);
}

// ---- DC ----

// At DC the line is transparent: 10 V through 100 ohm into the line loaded by 300 ohm gives
// 7.5 V at both ends, the same as without the line.
TEST_F(TlineBatch, TheLineIsTransparentAtDc)
{
    ASSERT_EQ(RunWith("DC through a line\nV1 IN 0 10\nRS IN A 100\nT1 A 0 B 0 Z0=50 TD=3N\nRB B 0 300\n"
                      ".DC V1 0 10 5\n.PRINT DC V(A) V(B) I(RB)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 3u) << Text("circuit.DNO");
    for (const std::vector<double>& row : table.rows) {
        const double v = row[0] * 0.75;
        EXPECT_NEAR(row[1], v, 1e-9 + 1e-7 * v) << row[0];
        EXPECT_NEAR(row[2], v, 1e-9 + 1e-7 * v) << row[0];
        EXPECT_NEAR(row[3], v / 300.0, 1e-12 + 1e-7 * v / 300.0) << row[0];
    }
}

// ---- refusals ----

struct TlineRefusal {
    const char* what;
    const char* line;       // the T line and any model it needs
    const char* analysis;   // ".TRAN ..." or ".AC ..."
    const char* message;
};

TEST_F(TlineBatch, LinesThatCannotBeBuiltAreRefused)
{
    const TlineRefusal cases[] = {
        // Without TD, F or NL anywhere the line is taken as a lossy one, whose first word (Z0) is then
        // read as its length.
        {"no delay and no frequency", "T1 A 0 B 0 Z0=50\n", ".TRAN 1N 10N\n", "Bad 'Z0'."},
        {"a model with only its impedance", "T1 A 0 B 0 LINE\n.MODEL LINE TRN(Z0=50)\n", ".TRAN 1N 10N\n",
         "Illegal transmission line model parameters. Format is '<Z0=value> <[TD=val2] | [F=freq[NL=nlen]]>'."},
        {"a delay without impedance", "T1 A 0 B 0 TD=1N\n", ".TRAN 1N 10N\n",
         "Illegal transmission line model parameters. Format is '<Z0=value> <[TD=val2] | [F=freq[NL=nlen]]>'."},
        {"a zero normalised length", "T1 A 0 B 0 Z0=50 F=1G NL=0\n", ".TRAN 1N 10N\n",
         "Illegal transmission line model parameters. NL and TL must  not be zero if TD is not defined."},
        {"a zero frequency", "T1 A 0 B 0 Z0=50 F=0\n", ".AC LIN 1 1MEG 1MEG\n",
         "Illegal transmission line model parameters. NL and TL must  not be zero if TD is not defined."},
        {"a delay too short for a transient", "T1 A 0 B 0 Z0=50 TD=1E-17\n", ".TRAN 1N 10N\n",
         "TD must be greater than 1e-16."},
        // A lossy model with all four per-length values is a line the lossy family does not handle.
        {"a lossy line with R, L, G and C", "T1 A 0 B 0 LOSSY\n.MODEL LOSSY TRN(R=0.1 L=250N G=1U C=100P LEN=2)\n",
         ".TRAN 1N 10N\n", "RLCG, RL, GL, and GC lossy transmission lines are not supported."},
    };
    for (const TlineRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string("Refused line\nV1 IN 0 1 AC 1\nRS IN A 50\n") + c.line + "RB B 0 50\n" +
                                 c.analysis + ".PRINT TRAN V(B)\n.PRINT AC VM(B)\n.END\n";
        const bool ac = std::string(c.analysis).starts_with(".AC");
        EXPECT_EQ(RunWith(text, ac ? "/A" : "/T"), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
        EXPECT_NE(Report().find("Line:\t4\n"), std::string::npos) << Report();
    }
}

// The short delay is refused only where it is used: an AC run takes TD=1E-17 (the line is then
// a plain connection).
TEST_F(TlineBatch, AShortDelayIsTakenOutsideATransient)
{
    ASSERT_EQ(RunText("Short delay\nV1 IN 0 AC 1\nRS IN A 50\nT1 A 0 B 0 Z0=50 TD=1E-17\nRB B 0 150\n"
                      ".AC LIN 1 1MEG 1MEG\n.PRINT AC VR(B) VI(B)\n.END\n"),
              kExitOk)
        << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 1u) << Output();
    EXPECT_NEAR(table.rows[0][1], 0.75, 1e-7);
    EXPECT_NEAR(table.rows[0][2], 0.0, 1e-7);
}

} // namespace
