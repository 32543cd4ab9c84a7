// K lines that share inductors, run by the built program ("ondrix @file"):
//  - K lines on the same core model that name a common inductor wind one core: a transformer
//    written as two or three K lines (one of them joining two cores that were apart) runs as the
//    same transformer written as one K line, every printed value alike; the flux of a winding that
//    only the first K line names reaches a winding that only the second names;
//  - linear K lines that share an inductor couple each of their pairs: three windings coupled
//    1-2 and 2-3 (none 1-3) against the hand solution of the three loop equations in AC;
//  - every two coupled windings are tied by 1/GMIN resistors (first node to first node, and
//    across each): a floating secondary has its DC path, at the primary's first node;
//  - the K lines the program refuses, each with its message, the K line named and exit code 2.
#include "ac_run_fixture.h"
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
using valuetable::ValueTable;

class CouplingBatch : public testdoubles::AcRunFixture {};

// ---- one core shared by several K lines ----

// A 50 Hz sine drives 200 turns (L1) through 1 ohm into the saturating core of the core tests;
// 100 turns (L2) carry a 50 ohm load, 300 turns (L3) one of 600 ohm. L1 and L3 are never named by
// one K line of the shared forms.
const char* const kWindings = "Shared core\nV1 IN 0 SIN(0 2 50)\nR1 IN P 1\nL1 P 0 200\nL2 S 0 100\nR2 S 0 50\n"
                              "L3 T 0 300\nR3 T 0 600\nL4 U 0 50\nR4 U 0 1MEG\n";
const char* const kCouplingModels = ".MODEL IRON CORE(MS=1.6MEG A=1100 K=400 C=0.2 AREA=1 PATH=10)\n"
                            ".TRAN 0.2M 40M 0 0.2M\n";
const char* const kPrinted = ".PRINT TRAN V(P) V(S) V(T) V(U) I(L1) I(L3) BSI(L1) HSI(L3) BSI(K1)";

TEST_F(CouplingBatch, KLinesOnOneCoreModelThatShareAWindingWindOneCore)
{
    ASSERT_EQ(RunWith(std::string(kWindings) + "K1 L1 L2 L3 L4 1 IRON\n" + kCouplingModels + kPrinted + "\n.END\n", "/T"),
              kExitOk)
        << Report();
    const ValueTable one = TableOf("TNO");
    ASSERT_GE(one.rows.size(), 200u) << Text("circuit.TNO");
    const struct {
        const char* what;
        const char* lines;
    } forms[] = {
        {"two K lines sharing L2", "K1 L1 L2 L4 1 IRON\nK2 L2 L3 1 IRON\n"},
        {"the second K line first in the text", "K2 L3 L2 1 IRON\nK1 L2 L1 L4 1 IRON\n"},
        {"a third K line joining two cores", "K1 L1 L2 1 IRON\nK2 L3 L4 1 IRON\nK3 L2 L4 1 IRON\n"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        ASSERT_EQ(RunWith(std::string(kWindings) + form.lines + kCouplingModels + kPrinted + " BSI(K2)\n.END\n", "/T"),
                  kExitOk)
            << Report();
        const ValueTable shared = TableOf("TNO");
        ASSERT_EQ(shared.headers.size(), one.headers.size() + 1);
        ASSERT_EQ(shared.rows.size(), one.rows.size());
        double swing = 0.0;
        for (size_t r = 0; r < one.rows.size(); ++r) {
            for (size_t c = 0; c < one.headers.size(); ++c) {
                // The same equations with the windings in another order: the printed seven digits.
                const double a = shared.rows[r][c], b = one.rows[r][c];
                ASSERT_NEAR(a, b, 2e-6 * std::fabs(b) + 1e-9) << one.headers[c] << " at " << one.rows[r][0];
            }
            const std::vector<double>& row = shared.rows[r];
            swing = std::max(swing, std::fabs(row[3]));
            // L3 (never on a K line with L1) sees the core's flux: V3/V1 = N3/N1 at every point.
            EXPECT_NEAR(row[3], 1.5 * row[1], 1e-5 * std::fabs(row[1]) + 1e-6) << row[0];
            // Both K lines name the one core.
            EXPECT_EQ(row[9], row[7]);
            EXPECT_EQ(row[10], row[7]);
        }
        EXPECT_GT(swing, 0.5);
    }
}

// ---- linear K lines sharing an inductor ----

// V1 (AC 1) - R1 50 - L1 1m; L2 4m - R2 1k; L3 9m floating, R3 2k across it. K1 couples L1 and L2
// by 0.6, K2 L2 and L3 by 0.7; L1 and L3 are not coupled. With the currents into the first pins:
//   (R1 + jωL1) I1 + jωM12 I2                    = 1
//   jωM12 I1 + (R2 + jωL2) I2 + jωM23 I3         = 0
//              jωM23 I2 + (R3 + jωL3) I3         = 0
// The 1/GMIN ties change nothing at the printed digits.
TEST_F(CouplingBatch, LinearKLinesSharingAnInductorCoupleEachPair)
{
    ASSERT_EQ(RunWith("Shared inductor\nV1 IN 0 AC 1\nR1 IN P 50\nL1 P 0 1M\nL2 S 0 4M\nR2 S 0 1K\n"
                      "L3 T1 T2 9M\nR3 T1 T2 2K\nK1 L1 L2 0.6\nK2 L2 L3 0.7\n"
                      ".AC DEC 5 1K 1MEG\n.PRINT AC VR(P) VI(P) VR(S) VI(S) VR(T1,T2) VI(T1,T2)\n.END\n",
                      "/A"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("ANO");
    ASSERT_EQ(table.rows.size(), 16u) << Output();
    const double l1 = 1e-3, l2 = 4e-3, l3 = 9e-3;
    const double m12 = 0.6 * std::sqrt(l1 * l2), m23 = 0.7 * std::sqrt(l2 * l3);
    for (const std::vector<double>& row : table.rows) {
        const Complex jw(0.0, kTwoPi * row[0]);
        // Cramer's rule on the symmetric tridiagonal system.
        const Complex a = 50.0 + jw * l1, b = jw * m12, d = 1000.0 + jw * l2, e = jw * m23, f = 2000.0 + jw * l3;
        const Complex det = a * (d * f - e * e) - b * b * f;
        const Complex i1 = (d * f - e * e) / det, i2 = -b * f / det, i3 = b * e / det;
        const Complex vp = 1.0 - 50.0 * i1, vs = -1000.0 * i2, vt = -2000.0 * i3;
        EXPECT_LE(std::abs(Complex(row[1], row[2]) - vp), 1e-6 * std::abs(vp) + 1e-9) << row[0];
        EXPECT_LE(std::abs(Complex(row[3], row[4]) - vs), 1e-6 * std::abs(vs) + 1e-9) << row[0];
        EXPECT_LE(std::abs(Complex(row[5], row[6]) - vt), 1e-6 * std::abs(vt) + 1e-9) << row[0];
        // L3 is coupled to L1 through L2 only: with L2 open it would see nothing.
        EXPECT_GT(std::abs(vt), 1e-3) << row[0];
    }
}

// A floating secondary: nothing but its coupling joins S1 and S2 to the rest. At DC 20 mA through
// R1 and R0 puts the first node of L1 at 1 V, and the tie from it to the first node of L2 holds
// both secondary nodes there (no DC current flows in the ties).
TEST_F(CouplingBatch, AFloatingSecondaryTakesThePrimarysFirstNodeAtDc)
{
    ASSERT_EQ(RunWith("Floating secondary\nV1 IN 0 DC 2\nR1 IN P 50\nL1 P Q 1M\nR0 Q 0 50\nL2 S1 S2 4M\n"
                      "R2 S1 S2 1K\nK1 L1 L2 0.9\n.DC V1 2 4 2\n.PRINT DC V(P) V(S1) V(S2)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 2u) << Text("circuit.DNO");
    for (const std::vector<double>& row : table.rows) {
        EXPECT_NEAR(row[1], row[0] / 2.0, 1e-9);
        EXPECT_NEAR(row[2], row[1], 1e-6 * row[1]);
        EXPECT_NEAR(row[3], row[1], 1e-6 * row[1]);
    }
}

// ---- refusals ----

// Inductors L1 ... Ln of 10 (henries or turns) from Ni to ground, each node but N1 loaded by 1k.
std::string Inductors(int count)
{
    std::string lines;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        lines += "L" + n + " N" + n + " 0 10\n" + (i > 1 ? "R" + n + " N" + n + " 0 1K\n" : "");
    }
    return lines;
}

// "K1 L1 ... Ln" and the rest of the line.
std::string KLine(int count, const char* couplingAndModel)
{
    std::string line = "K1";
    for (int i = 1; i <= count; ++i)
        line += " L" + std::to_string(i);
    return line + " " + couplingAndModel + "\n";
}

TEST_F(CouplingBatch, KLinesThatCannotBeBoundAreRefused)
{
    const std::string three = Inductors(3);
    const struct {
        const char* what;
        std::string lines;
        const char* message;
        const char* part;
    } cases[] = {
        {"a winding on cores of two models", three + "K1 L1 L2 1 IRON\nK2 L2 L3 1 FERRITE\n",
         "Error in coupling device. Cross linked L1 L2 L2 L3.", "K2"},
        {"a core's winding in a later linear K line", three + "K1 L1 L2 1 IRON\nK2 L2 L3 0.5\n",
         "Error in coupling device. Cross linked L1 L2 L2 L3.", "K2"},
        {"a linear K line's inductor on a later core", three + "K1 L1 L2 0.5\nK2 L3 L2 1 IRON\n",
         "Error in coupling device. Cross linked L1 L2 L3 L2.", "K2"},
        {"a pair two linear K lines couple", three + "K1 L1 L2 L3 0.5\nK2 L3 L1 0.3\n",
         "Error in coupling device. 'L3' 'L1' already coupled.", "K2"},
        {"a pair two K lines wind on one core", three + "K1 L1 L2 1 IRON\nK2 L3 L2 L1 1 IRON\n",
         "Error in coupling device. 'L2' 'L1' already coupled.", "K2"},
        {"one inductor and no core", three + "K1 L1 L2 0.5\nK2 L3 0.5\n",
         "Error in coupling device. Must have more than one inductor name.", "K2"},
        {"a linear K line without inductors", three + "K1 0.5\n", "Error in coupling device. Missing inductor names.",
         "K1"},
        {"51 inductors", Inductors(51) + KLine(51, "0.5"), "Error in coupling device. Too many inductors.", "K1"},
        {"51 windings", Inductors(51) + KLine(51, "1 IRON"), "Error in coupling device. Too many inductors.", "K1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "Refused coupling\nI1 0 N1 SIN(0 1 1K)\nR1 N1 0 1K\n" + c.lines +
                                 ".MODEL IRON CORE()\n.MODEL FERRITE CORE(MS=4E5)\n.TRAN 10U 1M\n"
                                 ".PRINT TRAN V(N1)\n.END\n";
        EXPECT_EQ(RunWith(text, "/T"), kExitErrors) << Report();
        const std::string report = Report();
        const size_t at = report.find(c.message);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.find(std::string("Part:\t") + c.part + "\n", at), report.find("Part:\t", at)) << report;
    }
    // Fifty are not too many, linear or on a core.
    for (const char* couplingAndModel : {"0.5", "1 IRON"}) {
        SCOPED_TRACE(couplingAndModel);
        const std::string text = "Fifty\nI1 0 N1 SIN(0 1 1K)\nR1 N1 0 1K\n" + Inductors(50) + KLine(50, couplingAndModel) +
                                 ".MODEL IRON CORE()\n.TRAN 10U 100U\n.PRINT TRAN V(N1)\n.END\n";
        EXPECT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    }
}

} // namespace
