// Magnetic cores (K elements with a CORE model) and linear coupled inductors run by the built
// program:
//  - a slow sine current drives the Jiles-Atherton core of Jiles and Atherton's 1986 paper (their
//    mean-field coupling omitted) through its loop: the coercive field, the remanence and the peak
//    flux density against an independent fine integration of the published equations
//    (data/core/loop.ref, made by data/core/ja_loop_reference.py), and the slopes of the loop at
//    those two points against the relations of Jiles, Thoelke and Devine, IEEE Trans. Magn. 28
//    (1992) 27-35 (eqs. for k from the coercivity and for the remanence, alpha = 0);
//  - DC: the initial magnetisation curve at four biases (data/core/virgin.ref), behind an air gap
//    (data/core/gap.ref), and the unit conversions of B, H against BSI, HSI;
//  - AC: the incremental inductance N²·AREA·dB/dH/PATH at zero bias (closed form, with and without
//    an air gap) and at a bias (dM/dH of virgin.ref); two windings on one core as an ideal
//    transformer;
//  - transient: rejected steps leave the core where it was; the step-ratio cap limits the change
//    of M within a step; two windings with a loaded secondary share the core's flux (V2/V1 = N2/N1) and
//    the core's field is their ampere-turns over the path (the printed values carry seven digits:
//    relations between them hold to a few parts in a million);
//  - a linear transformer (K with a constant coupling) against the hand solution of its two loop
//    equations in AC and in a step response;
//  - the cores and couplings the program refuses, each with its message and exit code 2.
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "../common/circle_constants.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

namespace {

using Complex = std::complex<double>;
using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr double kMu0 = 1.2566370614359173e-6;

// The core of the fixtures: Jiles and Atherton's 1986 iron without mean-field coupling.
constexpr double kMs = 1.6e6, kA = 1100.0, kK = 400.0, kC = 0.2;
const char* const kIronModel = ".MODEL IRON CORE(MS=1.6MEG A=1100 K=400 C=0.2 AREA=1 PATH=10)\n";

class CoreBatch : public testdoubles::AcRunFixture {};

// The anhysteretic magnetisation and its slope (Langevin, alpha = 0).
double Anhysteretic(double h)
{
    const double x = h / kA;
    return kMs * (1.0 / std::tanh(x) - 1.0 / x);
}
double AnhystereticSlope(double h)
{
    const double x = h / kA;
    return kMs / kA * (1.0 / (x * x) - 1.0 / (std::sinh(x) * std::sinh(x)));
}

// Where column y crosses the value between two rows, as (x at the crossing, dy/dx there).
struct Crossing {
    double x = 0.0;
    double slope = 0.0;
    bool found = false;
};
Crossing FindCrossing(const ValueTable& table, size_t x, size_t y, double from, double to)
{
    for (size_t i = 1; i < table.rows.size(); ++i) {
        const std::vector<double>& a = table.rows[i - 1];
        const std::vector<double>& b = table.rows[i];
        if (a[0] < from || b[0] > to)
            continue;
        if ((a[y] > 0.0) != (b[y] > 0.0)) {
            const double slope = (b[y] - a[y]) / (b[x] - a[x]);
            return {a[x] - a[y] / slope, slope, true};
        }
    }
    return {};
}

// The report's counts of a run: {rejected solutions, total solutions}.
std::pair<int, int> SolutionCounts(const std::string& report)
{
    const size_t row = report.find("circuit.cir");
    if (row == std::string::npos)
        return {-1, -1};
    const std::vector<std::string> words = valuetable::Words(report.substr(row, report.find('\n', row) - row));
    if (words.size() < 6)
        return {-1, -1};
    return {std::stoi(words[4]), std::stoi(words[5])};
}

// ---- the B-H loop ----

TEST_F(CoreBatch, TheLoopMeetsTheReferenceAndThePublishedRelations)
{
    ASSERT_EQ(RunWith(referencedata::DataText("core", "loop.cir"), "/T"), kExitOk) << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.headers[1], "HSI(L1)");
    ASSERT_EQ(table.headers[2], "BSI(L1)");
    const std::vector<std::vector<double>> reference = referencedata::Reference("core", "loop.ref");
    ASSERT_EQ(reference.size(), 1u);
    const double hc = reference[0][0], br = reference[0][1], bpk = reference[0][2];

    // The second falling branch (1.25 s to 1.75 s): B through zero at the coercive field, H
    // through zero at the remanence. The program's loop is made of accepted steps whose field
    // moves in one direction, read back through rows 1 ms apart: the rows' linear interpolation
    // (12.6 A/m of a branch that bends over hundreds) and the step across the loop's tip account
    // for about 1e-4 of either figure; 0.2 % leaves room for both.
    const Crossing coercive = FindCrossing(table, 1, 2, 1.25, 1.75);
    const Crossing remanent = FindCrossing(table, 2, 1, 1.25, 1.75);
    ASSERT_TRUE(coercive.found && remanent.found) << Output();
    EXPECT_NEAR(coercive.x, hc, 0.002 * std::fabs(hc));
    // remanent.x is B where H crosses zero.
    EXPECT_NEAR(remanent.x, br, 0.002 * br);
    double peak = 0.0;
    for (const std::vector<double>& row : table.rows)
        if (row[0] > 1.0)
            peak = std::max(peak, row[2]);
    EXPECT_NEAR(peak, bpk, 0.002 * bpk);
    // The rising branch of the same cycle mirrors it.
    const Crossing rising = FindCrossing(table, 1, 2, 0.75, 1.25);
    ASSERT_TRUE(rising.found);
    EXPECT_NEAR(rising.x, -hc, 0.002 * std::fabs(hc));

    // Jiles, Thoelke and Devine (1992): on the falling branch dM/dH = (Man - M)/(-k) + c dMan/dH,
    // so k = (M - Man(Hc)) / (chi(Hc) - c dMan/dH(Hc)) at the coercive field (M = -Hc there,
    // B = 0) and Mr = k (chi(0) - c Ms/(3a)) at the remanence. The slopes come from the rows
    // around each crossing (a chord over 12 A/m of a branch that bends over hundreds): 3 %.
    const double chiCoercive = coercive.slope / kMu0 - 1.0;
    const double m = -coercive.x;
    const double kFromLoop = (m - Anhysteretic(coercive.x)) / (chiCoercive - kC * AnhystereticSlope(coercive.x));
    EXPECT_NEAR(kFromLoop, kK, 0.03 * kK);
    const double chiRemanent = 1.0 / (remanent.slope * kMu0) - 1.0;   // remanent.slope is dH/dB
    const double mr = remanent.x / kMu0;
    EXPECT_NEAR(kK * (chiRemanent - kC * kMs / (3.0 * kA)), mr, 0.03 * mr);

    // The winding's voltage is N·AREA·dB/dt: at the tip of the loop (1.25 s) the flux stands
    // still, and the mean of |V| over the last cycle is N·AREA·4·Bpk / 1 s.
    double meanVoltage = 0.0;
    size_t count = 0;
    for (const std::vector<double>& row : table.rows)
        if (row[0] > 1.0) {
            meanVoltage += std::fabs(row[3]);
            ++count;
        }
    meanVoltage /= static_cast<double>(count);
    EXPECT_NEAR(meanVoltage, 100 * 1e-4 * 4.0 * bpk, 0.02 * 100 * 1e-4 * 4.0 * bpk);
    // The CGS forms: H in oersted (A/m over 1000/4π), B in gauss (1e4 T); ML and HL are the
    // accepted point's, HI the core's own field (no gap: H).
    for (const std::vector<double>& row : table.rows) {
        ASSERT_NEAR(row[4], row[1] / 79.57747154594767, 2e-6 * std::fabs(row[1] / 79.57747154594767) + 1e-9);
        ASSERT_NEAR(row[5], row[2] * 1e4, 2e-6 * std::fabs(row[2] * 1e4) + 1e-9);
        ASSERT_NEAR(row[9], row[1], 2e-6 * std::fabs(row[1]) + 1e-9);
    }
}

// A current that rises to 2 A within microseconds, holds and falls back: the time loop rejects
// steps on the edges (the core's cap on the change of M per step among the reasons), and a
// rejected attempt must leave the core where the last accepted point had it. Up the initial
// curve B reaches virgin.ref's value at 2000 A/m, and back at zero the remanence of that branch
// (ramp.ref) whatever the edge: seven printed digits, 2e-6.
TEST_F(CoreBatch, RejectedStepsLeaveTheCoreWhereItWas)
{
    const std::vector<std::vector<double>> ramp = referencedata::Reference("core", "ramp.ref");
    ASSERT_EQ(ramp.size(), 1u);
    int rejected = 0;
    for (const char* edge : {"1U", "10U", "100U"}) {
        SCOPED_TRACE(edge);
        const std::string text = std::string("Core ramp\nI1 0 N1 PULSE(0 2 1M ") + edge + " " + edge +
                                 " 5M 20M)\nL1 N1 0 100\nK1 L1 1 IRON\n" + kIronModel +
                                 ".TRAN 1M 10M\n.PRINT TRAN HSI(L1) BSI(L1)\n.END\n";
        ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
        const ValueTable table = TableOf("TNO");
        ASSERT_EQ(table.rows.size(), 11u) << Output();
        EXPECT_NEAR(table.rows[4][1], 2000.0, 1e-6);
        EXPECT_NEAR(table.rows[4][2], ramp[0][0], 2e-6 * ramp[0][0]);
        EXPECT_NEAR(table.rows[10][1], 0.0, 1e-9);
        EXPECT_NEAR(table.rows[10][2], ramp[0][1], 2e-6 * ramp[0][1]);
        // The report's row: circuit, analysis, nodes, iterations, rejected solutions ...
        const int count = SolutionCounts(Report()).first;
        ASSERT_GE(count, 0) << Report();
        rejected += count;
    }
    EXPECT_GT(rejected, 0);
}

// A slow ramp to 2000 A/m lets the truncation estimate take a few long steps; the core's cap on
// the step ratio keeps the change of M within a step near 2 % of MS (a step is accepted up to
// 1/0.9 of it): up the initial curve to M = 7.0e5 A/m that is at least 20 accepted steps.
TEST_F(CoreBatch, TheStepRatioCapLimitsTheChangeOfTheCoreWithinAStep)
{
    ASSERT_EQ(RunWith(std::string("Core cap\nI1 0 N1 PULSE(0 2 0 1 1 10 20)\nL1 N1 0 100\nK1 L1 1 IRON\n") +
                          kIronModel + ".TRAN 0.1 1 0 0.5\n.PRINT TRAN HSI(L1) BSI(L1)\n.END\n",
                      "/T"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 11u) << Output();
    const std::vector<std::vector<double>> virgin = referencedata::Reference("core", "virgin.ref");
    EXPECT_NEAR(table.rows[10][2], virgin[3][1], 2e-6 * virgin[3][1]);
    const auto [rejected, total] = SolutionCounts(Report());
    ASSERT_GE(rejected, 0) << Report();
    EXPECT_GE(total - rejected, 20) << Report();
}

// ---- DC and AC at an operating point ----

// The initial magnetisation curve: each DC point starts from the demagnetised core. The core
// variables read the same by the winding's name and by the K element's.
TEST_F(CoreBatch, TheOperatingPointFollowsTheInitialMagnetisationCurve)
{
    const std::vector<std::vector<double>> reference = referencedata::Reference("core", "virgin.ref");
    ASSERT_EQ(reference.size(), 4u);
    // Rising and falling sweeps give the same points: none continues from the one before.
    for (const bool rising : {true, false}) {
        SCOPED_TRACE(rising ? "rising" : "falling");
        ASSERT_EQ(RunWith(std::string("Core at DC\nI1 0 N1 DC 0\nL1 N1 0 100\nK1 L1 1 IRON\n") + kIronModel +
                              (rising ? ".DC I1 0.5 2 0.5\n" : ".DC I1 2 0.5 -0.5\n") +
                              ".PRINT DC HSI(L1) BSI(L1) DMDH(L1) V(N1) BSI(K1) HSI(K1)\n.END\n",
                          "/D"),
                  kExitOk)
            << Report();
        const ValueTable table = TableOf("DNO");
        ASSERT_EQ(table.rows.size(), reference.size()) << Text("circuit.DNO");
        for (size_t i = 0; i < reference.size(); ++i) {
            const std::vector<double>& row = table.rows[rising ? i : reference.size() - 1 - i];
            // 100 turns on 10 cm: 1000 A/m per ampere. The program integrates in sub-steps of
            // 40 A/m, the reference in steps of 0.02 A/m (both fourth-order): 1e-5.
            EXPECT_NEAR(row[1], reference[i][0], 1e-6 * reference[i][0]);
            EXPECT_NEAR(row[2], reference[i][1], 1e-5 * reference[i][1]) << reference[i][0];
            EXPECT_NEAR(row[3], reference[i][2], 1e-5 * reference[i][2]) << reference[i][0];
            EXPECT_NEAR(row[4], 0.0, 1e-12);   // the winding is a short at DC
            // The K element names its core: the same state as its winding's.
            EXPECT_EQ(row[5], row[2]);
            EXPECT_EQ(row[6], row[1]);
        }
    }
}

// Behind an air gap of 1 % of the path the core sees H − 0.01·M and B = µ0 (H + 0.99 M): the
// initial curve against gap.ref (the same integration with the gap), 2e-6 for seven printed digits.
TEST_F(CoreBatch, AnAirGapShearsTheInitialCurve)
{
    ASSERT_EQ(RunWith("Core with a gap\nI1 0 N1 DC 0\nL1 N1 0 100\nK1 L1 1 IRON\n"
                      ".MODEL IRON CORE(MS=1.6MEG A=1100 K=400 C=0.2 AREA=1 PATH=10 GAP=0.1)\n"
                      ".DC I1 1 5 1\n.PRINT DC HSI(L1) BSI(L1) HI(L1) M(L1)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 5u) << Text("circuit.DNO");
    const std::vector<std::vector<double>> reference = referencedata::Reference("core", "gap.ref");
    ASSERT_EQ(reference.size(), 3u);
    const size_t rows[] = {0, 1, 4};
    for (size_t i = 0; i < 3; ++i) {
        const std::vector<double>& row = table.rows[rows[i]];
        EXPECT_NEAR(row[1], reference[i][0], 1e-6 * reference[i][0]);
        EXPECT_NEAR(row[2], reference[i][1], 2e-6 * reference[i][1]) << reference[i][0];
    }
    for (const std::vector<double>& row : table.rows)
        EXPECT_NEAR(row[3], row[1] - 0.01 * row[4], 2e-6 * row[1]);
}

struct IncrementalCase {
    const char* what;
    const char* model;
    double bias;         // amperes through 100 turns on 10 cm
    double dmdh;         // dM/dH at the bias (A/m per A/m)
    double gapRatio;     // GAP/PATH
};

// L = N²·AREA·dB/dH/PATH with dB/dH = µ0 (1 + (1 - g) dM/dH): at zero bias dM/dH is the reversible
// slope c·Ms/(3a) taken back by the gap's field, χ/(1 + g χ); at 1 A it is the slope of the
// initial curve (virgin.ref).
TEST_F(CoreBatch, AcSeesTheIncrementalInductanceAtTheOperatingPoint)
{
    const double chi0 = kC * kMs / (3.0 * kA);
    const double gap = 0.1 / 10.0;
    const std::vector<std::vector<double>> virgin = referencedata::Reference("core", "virgin.ref");
    ASSERT_EQ(virgin[1][0], 1000.0);
    const IncrementalCase cases[] = {
        {"zero bias", kIronModel, 0.0, chi0, 0.0},
        {"zero bias with a gap", ".MODEL IRON CORE(MS=1.6MEG A=1100 K=400 C=0.2 AREA=1 PATH=10 GAP=0.1)\n", 0.0,
         chi0 / (1.0 + gap * chi0), gap},
        {"1 A bias", kIronModel, 1.0, virgin[1][2], 0.0},
    };
    for (const IncrementalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "Incremental inductance\nI1 0 N1 DC " + std::to_string(c.bias) +
                                 " AC 1\nL1 N1 0 100\nK1 L1 1 IRON\n" + c.model +
                                 ".AC LIN 3 1K 3K\n.PRINT AC VR(N1) VI(N1)\n.END\n";
        ASSERT_EQ(RunWith(text, "/A"), kExitOk) << Report();
        const ValueTable table = TableOf("ANO");
        ASSERT_EQ(table.rows.size(), 3u) << Output();
        const double inductance = 100.0 * 100.0 * 1e-4 * kMu0 * (1.0 + (1.0 - c.gapRatio) * c.dmdh) / 0.1;
        for (const std::vector<double>& row : table.rows) {
            // 1 A into the winding: V = jωL.
            EXPECT_NEAR(row[1], 0.0, 1e-9);
            EXPECT_NEAR(row[2] / (kTwoPi * row[0]), inductance, 2e-5 * inductance) << row[0];
        }
    }
}

// Two windings on one core, the secondary nearly open: an ideal transformer of ratio N2/N1.
TEST_F(CoreBatch, TwoWindingsOnOneCoreTransformByTheirTurns)
{
    ASSERT_EQ(RunWith(std::string("Core transformer AC\nV1 IN 0 AC 1\nR1 IN P 10\nL1 P 0 50\nL2 S 0 200\n"
                                  "R2 S 0 1G\nK1 L1 L2 1 IRON\n") +
                          kIronModel + ".AC DEC 2 100 10K\n.PRINT AC VR(P) VI(P) VR(S) VI(S)\n.END\n",
                      "/A"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("ANO");
    ASSERT_GE(table.rows.size(), 4u) << Output();
    const double l1 = 50.0 * 50.0 * 1e-4 * kMu0 * (1.0 + kC * kMs / (3.0 * kA)) / 0.1;
    for (const std::vector<double>& row : table.rows) {
        const Complex p(row[1], row[2]), s(row[3], row[4]);
        EXPECT_LE(std::abs(s - 4.0 * p), 1e-5 * std::abs(p)) << row[0];
        // The primary alone (the secondary carries nothing): jωL1 / (10 + jωL1).
        const Complex jwl(0.0, kTwoPi * row[0] * l1);
        EXPECT_LE(std::abs(p - jwl / (10.0 + jwl)), 2e-6) << row[0];
    }
}

// A loaded secondary: both windings see the same dΦ/dt at every point of the transient, and the
// core's field is the windings' ampere-turns over the path.
TEST_F(CoreBatch, WindingsShareTheFluxInATransient)
{
    ASSERT_EQ(RunWith(std::string("Core transformer transient\nV1 IN 0 SIN(0 1 50)\nR1 IN P 1\nL1 P 0 200\n"
                                  "L2 S 0 600\nR2 S 0 300\nK1 L2 L1 1 IRON\n") +
                          kIronModel + ".TRAN 0.1M 40M 0 0.1M\n.PRINT TRAN V(P) V(S) I(L1) I(L2) HSI(L1) HSI(L2) BSI(L2)\n.END\n",
                      "/T"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_GE(table.rows.size(), 400u) << Output();
    double largest = 0.0;
    for (const std::vector<double>& row : table.rows) {
        largest = std::max(largest, std::fabs(row[1]));
        EXPECT_NEAR(row[2], 3.0 * row[1], 1e-6 + 1e-5 * std::fabs(row[1])) << row[0];
        EXPECT_NEAR(row[2], -300.0 * row[4], 1e-9 + 2e-6 * std::fabs(row[2])) << row[0];
        // The magnetising ampere-turns are the small difference of the two windings' own.
        const double field = (200.0 * row[3] + 600.0 * row[4]) / 0.1;
        const double terms = (200.0 * std::fabs(row[3]) + 600.0 * std::fabs(row[4])) / 0.1;
        EXPECT_NEAR(row[5], field, 2e-6 * terms + 1e-9) << row[0];
        EXPECT_EQ(row[5], row[6]);
    }
    EXPECT_GT(largest, 0.1);
}

// ---- linear coupled inductors ----

// V1 (AC 1) - R1 50 - L1 1m; L2 4m - R2 1k; K 0.9. With I1 into L1 and I2 into L2 at their
// first pins: (R1 + jωL1) I1 + jωM I2 = 1, jωM I1 + (R2 + jωL2) I2 = 0, M = k√(L1 L2).
TEST_F(CoreBatch, ALinearTransformerMeetsItsLoopEquationsInAc)
{
    ASSERT_EQ(RunWith("Linear transformer AC\nV1 IN 0 AC 1\nR1 IN P 50\nL1 P 0 1M\nL2 S 0 4M\nR2 S 0 1K\n"
                      "K1 L1 L2 0.9\n.AC DEC 5 1K 1MEG\n.PRINT AC VR(P) VI(P) VR(S) VI(S)\n.END\n",
                      "/A"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("ANO");
    ASSERT_EQ(table.rows.size(), 16u) << Output();
    const double l1 = 1e-3, l2 = 4e-3, m = 0.9 * std::sqrt(l1 * l2);
    for (const std::vector<double>& row : table.rows) {
        const Complex jw(0.0, kTwoPi * row[0]);
        const Complex a = 50.0 + jw * l1, b = jw * m, d = 1000.0 + jw * l2;
        const Complex det = a * d - b * b;
        const Complex i1 = d / det, i2 = -b / det;
        const Complex vp = 1.0 - 50.0 * i1, vs = -1000.0 * i2;
        EXPECT_LE(std::abs(Complex(row[1], row[2]) - vp), 1e-6 * std::abs(vp) + 1e-9) << row[0];
        EXPECT_LE(std::abs(Complex(row[3], row[4]) - vs), 1e-6 * std::abs(vs) + 1e-9) << row[0];
    }
}

// The same transformer's response to a 1 V step: L dI/dt = V - R I with L = [[L1, M], [M, L2]],
// R = diag(50, 1k), from rest: I(t) = (1 - e^(-L⁻¹R t)) R⁻¹ V, worked through the two
// eigenvalues of L⁻¹R. The time loop keeps its truncation error near RELTOL: 0.5 % of the
// largest value.
TEST_F(CoreBatch, ALinearTransformerMeetsItsStepResponse)
{
    ASSERT_EQ(RunWith("Linear transformer step\nV1 IN 0 PULSE(0 1 0 1N 1N 1 2)\nR1 IN P 50\nL1 P 0 1M\n"
                      "L2 S 0 4M\nR2 S 0 1K\nK1 L1 L2 0.9\n.TRAN 0.5U 100U\n.PRINT TRAN I(L1) I(L2)\n.END\n",
                      "/T"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_GE(table.rows.size(), 200u) << Output();
    const double l1 = 1e-3, l2 = 4e-3, m = 0.9 * std::sqrt(l1 * l2);
    const double det = l1 * l2 - m * m;
    // A = L⁻¹R = [[L2 R1, -M R2], [-M R1, L1 R2]] / det.
    const double a11 = l2 * 50.0 / det, a12 = -m * 1000.0 / det, a21 = -m * 50.0 / det, a22 = l1 * 1000.0 / det;
    const double tr = a11 + a22, dt = a11 * a22 - a12 * a21;
    const double root = std::sqrt(tr * tr / 4.0 - dt);
    const double s1 = tr / 2.0 - root, s2 = tr / 2.0 + root;
    // e^(-A t) = (A - s2)/(s1 - s2) e^(-s1 t) + (A - s1)/(s2 - s1) e^(-s2 t), applied to R⁻¹V = (1/50, 0).
    auto current = [&](double t) {
        const double x = 1.0 / 50.0;
        const double e1 = std::exp(-s1 * t), e2 = std::exp(-s2 * t);
        const double i1 = x - x * ((a11 - s2) / (s1 - s2) * e1 + (a11 - s1) / (s2 - s1) * e2);
        const double i2 = -x * (a21 / (s1 - s2) * e1 + a21 / (s2 - s1) * e2);
        return std::pair{i1, i2};
    };
    for (const std::vector<double>& row : table.rows) {
        const auto [i1, i2] = current(std::max(row[0] - 0.5e-9, 0.0));
        EXPECT_NEAR(row[1], i1, 0.005 * 0.02) << row[0];
        EXPECT_NEAR(row[2], i2, 0.005 * 0.02) << row[0];
    }
    // The slow mode (about 23 µs) has not quite died out by the end: the secondary's current has.
    EXPECT_NEAR(table.rows.back()[2], 0.0, 1e-4);
}

// ---- refusals ----

struct Refusal {
    const char* what;
    const char* lines;   // the inductors, K elements and models
    const char* message;
};

TEST_F(CoreBatch, CoresThatCannotBeBuiltAreRefused)
{
    const Refusal cases[] = {
        {"no saturation", "L1 N1 0 10\nK1 L1 1 BAD\n.MODEL BAD CORE(MS=0)\n",
         "Error in .MODEL 'BAD': MS=0 Value must be greater than zero."},
        {"a negative pinning constant", "L1 N1 0 10\nK1 L1 1 BAD\n.MODEL BAD CORE(K=-5)\n",
         "Error in .MODEL 'BAD': K=-5 Value must be greater than zero."},
        {"no area", "L1 N1 0 10\nK1 L1 1 BAD\n.MODEL BAD CORE(AREA=0)\n",
         "Error in .MODEL 'BAD': AREA=0 Value must be greater than zero."},
        {"a gap as long as the path", "L1 N1 0 10\nK1 L1 1 BAD\n.MODEL BAD CORE(PATH=2 GAP=2)\n",
         "Error in .MODEL 'BAD': GAP=2 Value must be smaller than PATH."},
        {"a negative gap", "L1 N1 0 10\nK1 L1 1 BAD\n.MODEL BAD CORE(GAP=-1)\n",
         "Error in .MODEL 'BAD': GAP=-1 Value must be greater than or equal to zero."},
        {"more than fully reversible", "L1 N1 0 10\nK1 L1 1 BAD\n.MODEL BAD CORE(C=1.5)\n",
         "Error in .MODEL 'BAD': C=1.5 Value must be >=0 and <=1."},
        {"a core on no inductor", "L1 N1 0 10\nK1 1 IRON\n", "Error in coupling device. Missing inductor names."},
        {"a core on an inductor that is not there", "L1 N1 0 10\nK1 LX 1 IRON\n",
         "Error in coupling device. Inductor LX not found."},
        {"an inductor wound twice", "L1 N1 0 10\nK1 L1 L1 1 IRON\n",
         "Error in coupling device. Inductor L1 found more than once."},
        {"less than one turn", "L1 N1 0 0.5\nK1 L1 1 IRON\n", "Number of turns must be >=1.0"},
        {"an inductor on cores of two models",
         "L1 N1 0 10\nL2 N2 0 10\nR2 N1 N2 1\nK1 L1 1 IRON\nK2 L1 L2 1 FERRITE\n.MODEL FERRITE CORE(MS=4E5)\n",
         "Error in coupling device. Cross linked L1 L1 L2."},
        {"a core's winding in a linear coupling", "L1 N1 0 10\nL2 N2 0 10\nR2 N1 N2 1\nK1 L1 L2 0.5\nK2 L1 1 IRON\n",
         "Error in coupling device. Cross linked L1 L2 L1."},
        {"a coupling above one", "L1 N1 0 10\nK1 L1 1.5 IRON\n", "K value must be >= -1.0 and <= 1.0."},
        {"a core model that is not there", "L1 N1 0 10\nK1 L1 1 NOSUCH\n", "Missing model statement 'NOSUCH'."},
        {"core variables of an inductor without a core", "L1 N1 0 10\nL2 N2 0 10\nR2 N1 N2 1\nK1 L1 1 IRON\n.PRINT TRAN B(L2)\n",
         "The nonlinear core expression B(L2) is not available for this inductor."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string("Refused core\nI1 0 N1 SIN(0 1 1K)\nR1 N1 0 1K\n") + c.lines + kIronModel +
                                 ".TRAN 10U 1M\n.PRINT TRAN V(N1)\n.END\n";
        EXPECT_EQ(RunWith(text, "/T"), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

} // namespace
