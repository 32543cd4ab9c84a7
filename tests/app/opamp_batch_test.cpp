// Op-amps (X elements that name an OPA model) run by the built program, each level in the
// circuits an op-amp is used in:
//  - an inverting amplifier (R1 = 1k, R2 = 10k): its closed-loop gain against −R2/R1 corrected for
//    the finite open-loop gain, by hand from the output stage's Norton form (gm = A/Rout into Rout;
//    the level-3 macromodel's A behind ROUTDC), and its open-loop gain V(OUT)/V(M);
//  - an integrator (10k, 1n, with a 1 MEG reset resistor): the ramp against the exponential of an
//    ideal op-amp, and its slope against −VIN/(RC);
//  - a comparator: the output limits against the model's swing VPS, VNS;
//  - a follower in AC: the open-loop and closed-loop responses of levels 1 and 2 against their
//    closed forms, the unity-gain frequency against GBW; in the transient its slope against the
//    slew rates SRP and SRN;
//  - the Boyle macromodel (level 3) against ngspice-39 running the same macromodel written as a
//    subcircuit of E/F/G/H/D/C/R/Q (J) elements (data/opamp/*.ref, which say how they were made),
//    within 0.5 % of each column's swing;
//  - the powers the stages generate, and the noise they do not make;
//  - the terminal voltages expressions read by pin name (VP, VM, VPM, VOUT, VCC, VEE) at every
//    level, against the amplifier's node voltages;
//  - the model cards the level-3 value computation refuses, each with its message and exit code 2.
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
using valuetable::ValueTable;

constexpr const char* kSupplies = "VCC VP 0 15\nVEE VN 0 -15\n";

class OpampBatch : public testdoubles::AcRunFixture {};

// The closed-loop gain of the inverting amplifier whose op-amp is a Norton stage gm·V(+, −) into
// go, from the node equations of M and OUT; openLoop receives V(OUT)/V(M).
double InvertingGain(double gm, double go, double r1, double r2, double* openLoop)
{
    const double g1 = 1.0 / r1;
    const double g2 = 1.0 / r2;
    // OUT: (g2 + go)·V(OUT) − g2·V(M) = −gm·V(M)
    const double outPerM = -(gm - g2) / (g2 + go);
    *openLoop = outPerM;
    // M: (g1 + g2)·V(M) − g2·V(OUT) = g1·VIN
    return g1 / ((g1 + g2) / outPerM - g2);
}

double Column(const ValueTable& table, size_t row, size_t column)
{
    return table.rows.at(row).at(column);
}

// The least-squares slope of column c against time over the rows whose time lies in [from, to].
double SlopeOver(const ValueTable& table, size_t c, double from, double to)
{
    double n = 0, st = 0, sv = 0, stt = 0, stv = 0;
    for (const std::vector<double>& row : table.rows) {
        if (row[0] < from || row[0] > to)
            continue;
        n += 1;
        st += row[0];
        sv += row[c];
        stt += row[0] * row[0];
        stv += row[0] * row[c];
    }
    return (n * stv - st * sv) / (n * stt - st * st);
}

// The first time after start at which column c crosses level (linear between rows); -1 when never.
double Crossing(const ValueTable& table, size_t c, double level, double start)
{
    for (size_t i = 1; i < table.rows.size(); ++i) {
        const std::vector<double>& a = table.rows[i - 1];
        const std::vector<double>& b = table.rows[i];
        if (a[0] < start || (a[c] - level) * (b[c] - level) > 0 || a[c] == b[c])
            continue;
        return a[0] + (level - a[c]) / (b[c] - a[c]) * (b[0] - a[0]);
    }
    return -1.0;
}

// ---- DC: the inverting amplifier ----

struct GainCase {
    const char* name;
    const char* model;
    double a;      // DC open-loop gain
    double rout;   // the output resistance of the open-loop gain's Norton form
    double closedTolerance;   // relative
    double openTolerance;     // relative
};

TEST_F(OpampBatch, InvertingAmplifierGainFollowsTheFiniteOpenLoopGain)
{
    // Levels 1 and 2 are exactly the Norton stage (level 2: three stages of A^(1/3) whose product
    // is A), within the 7 digits the output is printed with; the macromodel's open-loop gain comes
    // from its design equations, within 1 %, which at A = 2000 its closed-loop gain shows within 1e-4.
    const GainCase cases[] = {
        {"level 1", "LEVEL=1 A=1000", 1000.0, 200.0, 2e-6, 1e-5},
        {"level 2", "LEVEL=2 A=1000", 1000.0, 200.0, 2e-6, 1e-5},
        {"level 2, A 2E5, Rout 50", "LEVEL=2 A=2E5 ROUTAC=20 ROUTDC=30", 2e5, 50.0, 2e-6, 1e-5},
        {"level 3", "LEVEL=3", 2e5, 125.0, 1e-5, 0.01},
        {"level 3, A 2000", "LEVEL=3 A=2000", 2000.0, 125.0, 1e-4, 0.01},
        {"level 3, PNP inputs", "LEVEL=3 TYPE=2 A=2000", 2000.0, 125.0, 1e-4, 0.01},
        {"level 3, JFET inputs", "LEVEL=3 TYPE=3 A=2000", 2000.0, 125.0, 1e-4, 0.01},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(RunWith(std::string("Inverting amplifier\n") + kSupplies +
                              "VIN IN 0 DC 0\nR1 IN M 1K\nR2 M OUT 10K\nX1 0 M VN OUT VP AMP\n.MODEL AMP OPA(" +
                              c.model + ")\n.OPTIONS RELTOL=1E-6 VNTOL=1E-9 ABSTOL=1E-13\n"
                              ".DC VIN -0.1 0.1 0.2\n"
                              ".PRINT DC V(OUT) V(M) VP(X1) VM(X1) VPM(X1) VOUT(X1) VCC(X1) VEE(X1)\n.END\n",
                          "/D"),
                  kExitOk)
            << Report();
        const ValueTable table = TableOf("DNO");
        ASSERT_EQ(table.rows.size(), 2u) << Text("circuit.DNO");
        // The pins by name (VP, VM and VPM are the op-amp's variables here, not the phase and
        // magnitude of a V(X1)): the plus input grounded, VM = V(M), VPM = −V(M), VOUT = V(OUT),
        // VCC and VEE the supplies.
        for (size_t row = 0; row < 2; ++row) {
            const double vout = Column(table, row, 1), vm = Column(table, row, 2);
            EXPECT_NEAR(Column(table, row, 3), 0.0, 1e-12);
            EXPECT_NEAR(Column(table, row, 4), vm, 1e-6 * std::abs(vm));
            EXPECT_NEAR(Column(table, row, 5), -vm, 1e-6 * std::abs(vm));
            EXPECT_NEAR(Column(table, row, 6), vout, 1e-6 * std::abs(vout));
            EXPECT_NEAR(Column(table, row, 7), 15.0, 1e-9);
            EXPECT_NEAR(Column(table, row, 8), -15.0, 1e-9);
        }
        double openLoop = 0.0;
        const double closed = InvertingGain(c.a / c.rout, 1.0 / c.rout, 1e3, 1e4, &openLoop);
        // Differences of the two points: the macromodel's offsets drop out.
        const double dout = Column(table, 1, 1) - Column(table, 0, 1);
        const double dm = Column(table, 1, 2) - Column(table, 0, 2);
        EXPECT_NEAR(dout / 0.2, closed, c.closedTolerance * std::abs(closed));
        EXPECT_NEAR(dout / dm, openLoop, c.openTolerance * std::abs(openLoop));
        // Against the ideal −R2/R1 the finite gain shows: 1.1 % at A = 1000.
        EXPECT_GT(closed, -10.0);
    }
}

// The stages' currents generate power: the circuit's generated power (PGT) equals what its
// resistors dissipate (PDT), and the op-amp's share is the sum of its stages' currents times their
// nodes' voltages, by hand from the amplifier's node equations (A = 1000, Rout = 200: the output
// stage's Norton current 5·(0 − V(M)); at level 2 the first two stages, of gain A^(1/3) = 10 each,
// feed their own 200-ohm resistors, which the resistors dissipate).
TEST_F(OpampBatch, OpampPowerBalancesTheCircuit)
{
    for (const int level : {1, 2}) {
        SCOPED_TRACE(level);
        ASSERT_EQ(RunWith(std::string("Powers\n") + kSupplies +
                              "VIN IN 0 DC 0.1\nR1 IN M 1K\nR2 M OUT 10K\nX1 0 M VN OUT VP AMP\n.MODEL AMP OPA(LEVEL=" +
                              std::to_string(level) + " A=1000)\n.DC VIN 0.1 0.1 1\n"
                              ".PRINT DC V(OUT) V(M) PGT PDT PG(VIN)\n.END\n",
                          "/D"),
                  kExitOk)
            << Report();
        const ValueTable table = TableOf("DNO");
        ASSERT_EQ(table.rows.size(), 1u) << Text("circuit.DNO");
        const double vout = Column(table, 0, 1), vm = Column(table, 0, 2);
        const double pgt = Column(table, 0, 3), pdt = Column(table, 0, 4), pgIn = Column(table, 0, 5);
        double openLoop = 0.0;
        EXPECT_NEAR(vout, 0.1 * InvertingGain(5.0, 1.0 / 200.0, 1e3, 1e4, &openLoop), 1e-6);
        const double inner = level == 2 ? (100.0 * vm * vm + 10000.0 * vm * vm) / 200.0 : 0.0;
        const double dissipated =
            (0.1 - vm) * (0.1 - vm) / 1e3 + (vm - vout) * (vm - vout) / 1e4 + vout * vout / 200.0 + inner;
        EXPECT_NEAR(pdt, dissipated, 1e-5 * dissipated);
        EXPECT_NEAR(pgt, pdt, 1e-6 * pdt);
        const double opamp = -5.0 * vm * vout + inner;
        EXPECT_NEAR(pgt - pgIn, opamp, 1e-5 * opamp);
    }
}

// ---- transient: the integrator ----

TEST_F(OpampBatch, IntegratorRampFollowsTheIdealOpamp)
{
    // VIN steps to 1 V at 10 µs: V(OUT) − V(OUT, 10 µs) = −(RF/R)·(1 − e^(−t'/(RF·C))), t' = t − 10 µs,
    // a ramp of −VIN/(R·C) = −1e5 V/s bent by the reset resistor. An op-amp whose gain falls as
    // GBW/f needs V(M) = −slope/(2π·GBW) to ramp its output: the ramp is slower by the factor
    // 1/(1 + 1/(2π·GBW·R·C)), 1.6 % at GBW = 1 MHz.
    const double r = 10e3, c = 1e-9, rf = 1e6, t0 = 10e-6;
    struct Case {
        const char* model;
        double gbw;   // 0: no pole
    } cases[] = {{"LEVEL=1", 0}, {"LEVEL=2", 1e6}, {"LEVEL=2 GBW=10MEG", 1e7}, {"LEVEL=3", 1e6}, {"LEVEL=3 TYPE=3", 1e6}};
    for (const Case& k : cases) {
        const char* model = k.model;
        SCOPED_TRACE(model);
        const double factor = k.gbw > 0 ? 1.0 / (1.0 + 1.0 / (2.0 * kPi * k.gbw * r * c)) : 1.0;
        auto ideal = [&](double t) {
            return t <= t0 ? 0.0 : -factor * (rf / r) * (1.0 - std::exp(-(t - t0) / (rf * c)));
        };
        ASSERT_EQ(RunWith(std::string("Integrator\n") + kSupplies +
                              "VIN IN 0 PULSE(0 1 10U 1N 1N 1 2)\nR1 IN M 10K\nC1 M OUT 1N\nRF M OUT 1MEG\n"
                              "X1 0 M VN OUT VP AMP\n.MODEL AMP OPA(" + model + ")\n.TRAN 0.5U 60U 0 0.1U\n"
                              ".PRINT TRAN V(OUT)\n.END\n",
                          "/T"),
                  kExitOk)
            << Report();
        const ValueTable table = TableOf("TNO");
        ASSERT_EQ(table.rows.size(), 121u);
        const double before = Column(table, 20, 1);   // 10 µs
        ASSERT_NEAR(Column(table, 20, 0), t0, 1e-12);
        // The ramp within 1 % of its 4.9 V.
        for (const std::vector<double>& row : table.rows)
            EXPECT_NEAR(row[1] - before, ideal(row[0]), 0.049) << row[0];
        // Its slope from 20 µs to 40 µs against the hand value's mean slope there (−9.80e4 V/s
        // without the pole), within 0.5 %.
        const double expected = (ideal(40e-6) - ideal(20e-6)) / 20e-6;
        EXPECT_NEAR(SlopeOver(table, 1, 20e-6, 40e-6), expected, 0.005 * std::abs(expected));
        EXPECT_NEAR(expected, -1e5, 0.04e5);
    }
}

// ---- DC: the comparator ----

TEST_F(OpampBatch, ComparatorOutputStaysWithinTheModelsSwing)
{
    // VIN swept across the reference of 0.5 V; the output loaded by 100k. Levels 1 and 2 hold the
    // open output at VPS and VNS: loaded, VPS·RL/(RL + Rout). The macromodel clamps its output
    // through a diode to VPS (VNS): one diode drop beyond it, 0.3 to 0.8 V.
    struct Case {
        const char* model;
        bool exact;
    } cases[] = {{"LEVEL=1 VPS=10 VNS=-12", true},
                 {"LEVEL=2 VPS=10 VNS=-12", true},
                 {"LEVEL=3 VPS=10 VNS=-12", false},
                 {"LEVEL=3 TYPE=2 VPS=10 VNS=-12", false},
                 {"LEVEL=3 TYPE=3 VPS=10 VNS=-12", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ASSERT_EQ(RunWith(std::string("Comparator\n") + kSupplies +
                              "VIN IN 0 DC 0\nVREF REF 0 DC 0.5\nX1 IN REF VN OUT VP AMP\nRL OUT 0 100K\n"
                              ".MODEL AMP OPA(" + c.model + ")\n.DC VIN -1 2 0.25\n.PRINT DC V(OUT)\n.END\n",
                          "/D"),
                  kExitOk)
            << Report();
        const ValueTable table = TableOf("DNO");
        ASSERT_EQ(table.rows.size(), 13u) << Text("circuit.DNO");
        for (const std::vector<double>& row : table.rows) {
            if (std::abs(row[0] - 0.5) < 0.3)
                continue;   // at the reference and its neighbours
            const bool high = row[0] > 0.5;
            const double limit = high ? 10.0 : -12.0;
            if (c.exact) {
                EXPECT_NEAR(row[1], limit * 100e3 / (100e3 + 200.0), 1e-6 * std::abs(limit)) << row[0];
            } else {
                const double beyond = high ? row[1] - limit : limit - row[1];
                EXPECT_GT(beyond, 0.3) << row[0];
                EXPECT_LT(beyond, 0.8) << row[0];
            }
        }
    }
}

// ---- AC: the follower ----

// The open-loop gain of a level-2 op-amp: three stages of A^(1/3), the first two with the poles
// f1 = GBW/A and GBW/tan(θ), θ = π − atan(A) − PM.
Complex LevelTwoOpenLoop(double a, double gbw, double pmDegrees, double f)
{
    const double f1 = gbw / a;
    const double f2 = gbw / std::tan(kPi - std::atan(a) - pmDegrees * kPi / 180.0);
    const Complex j(0.0, 1.0);
    return a / ((1.0 + j * f / f1) * (1.0 + j * f / f2));
}

// The frequency where |A(f)| = 1, by bisection on a log scale.
template <class Gain>
double UnityGainFrequency(Gain gain, double low, double high)
{
    for (int i = 0; i < 200; ++i) {
        const double mid = std::sqrt(low * high);
        (std::abs(gain(mid)) > 1.0 ? low : high) = mid;
    }
    return std::sqrt(low * high);
}

// The frequency at which |V(OUT)/(V(IN) − V(OUT))| of a follower's AC table crosses 1 (the
// open-loop gain of an unloaded follower), interpolated in log frequency.
double MeasuredUnityGain(const ValueTable& table)
{
    double previousF = 0, previousGain = 0;
    for (const std::vector<double>& row : table.rows) {
        const Complex out(row[1], row[2]);
        const double gain = std::abs(out / (1.0 - out));
        if (previousF > 0 && previousGain > 1.0 && gain <= 1.0) {
            const double w = (previousGain - 1.0) / (previousGain - gain);
            return std::exp(std::log(previousF) + w * (std::log(row[0]) - std::log(previousF)));
        }
        previousF = row[0];
        previousGain = gain;
    }
    return -1.0;
}

std::string Follower(const std::string& model, const std::string& sweep)
{
    return std::string("Follower\n") + kSupplies + "VIN IN 0 DC 0 AC 1\nX1 IN OUT VN OUT VP AMP\n.MODEL AMP OPA(" +
           model + ")\n" + sweep + "\n.PRINT AC VR(OUT) VI(OUT)\n.END\n";
}

TEST_F(OpampBatch, FollowerResponseFollowsTheOpenLoopPoles)
{
    // Level 1 is flat: A/(1 + A) at every frequency. Level 2: A(f)/(1 + A(f)) with the two poles.
    struct Case {
        const char* model;
        double a;
        double gbw;
        double pm;
        int level;
    } cases[] = {{"LEVEL=1 A=1000", 1000, 0, 0, 1},
                 {"LEVEL=2", 2e5, 1e6, 60, 2},
                 {"LEVEL=2 A=1E4 GBW=10MEG PM=45", 1e4, 1e7, 45, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ASSERT_EQ(RunText(Follower(c.model, ".AC DEC 10 10 100MEG")), kExitOk) << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 71u) << Output();
        for (const std::vector<double>& row : table.rows) {
            const Complex open = c.level == 1 ? Complex(c.a, 0.0) : LevelTwoOpenLoop(c.a, c.gbw, c.pm, row[0]);
            const Complex expected = open / (1.0 + open);
            EXPECT_LE(std::abs(Complex(row[1], row[2]) - expected), 3e-6 * std::abs(expected)) << row[0];
        }
    }
}

TEST_F(OpampBatch, UnityGainFrequencyIsTheGainBandwidth)
{
    // With a phase margin PM the second pole lowers the unity-gain frequency below GBW: 0.889·GBW
    // at 60 degrees (x⁴/3 + x² = 1), 0.786·GBW at 45 (x⁴ + x² = 1). Level 2 against its closed form within 0.2 %;
    // the macromodel's input-pair pole (C1 across the collectors) at GBW·tan(PM) puts it within 3 %
    // of the same value.
    struct Case {
        const char* model;
        double gbw;
        double pm;
        double tolerance;
    } cases[] = {{"LEVEL=2", 1e6, 60, 0.002},
                 {"LEVEL=2 GBW=5MEG PM=45", 5e6, 45, 0.002},
                 {"LEVEL=3", 1e6, 60, 0.03},
                 {"LEVEL=3 TYPE=3", 1e6, 60, 0.03},
                 {"LEVEL=3 GBW=3MEG SRP=1E6 SRN=1E6", 3e6, 60, 0.03}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const double expected =
            UnityGainFrequency([&](double f) { return LevelTwoOpenLoop(2e5, c.gbw, c.pm, f); }, 1.0, 1e10);
        EXPECT_NEAR(expected / c.gbw, c.pm == 60 ? 0.889 : 0.786, 0.001);
        ASSERT_EQ(RunText(Follower(c.model, ".AC DEC 400 " + std::to_string(0.5 * c.gbw) + " " +
                                                std::to_string(1.5 * c.gbw))),
                  kExitOk)
            << Report();
        const double measured = MeasuredUnityGain(Table());
        EXPECT_NEAR(measured, expected, c.tolerance * expected);
    }
}

// ---- transient: slew rates ----

TEST_F(OpampBatch, FollowerSlewsAtTheModelsSlewRates)
{
    // A ±5 V step into a follower: the output's slope between −3 V and 3 V against SRP rising and
    // SRN falling. Level 2 limits its first stage exactly (within 1 %). The macromodel's tail
    // current into C gives the faster rate (SRP with NPN inputs), within 3 %; its tail capacitor CE
    // the slower one where the tail follows the falling (NPN) or rising (PNP) output, within 3 %.
    // (A step into CE's other edge passes straight through the pair: that edge is not slew-limited.)
    struct Case {
        const char* model;
        double srp;   // 0: the rising edge is not checked
        double srn;   // 0: the falling edge is not checked
        double tolerance;
    } cases[] = {{"LEVEL=2", 5e5, 5e5, 0.01},
                 {"LEVEL=2 SRP=1E6 SRN=2.5E5", 1e6, 2.5e5, 0.01},
                 {"LEVEL=3", 5e5, 5e5, 0.03},
                 {"LEVEL=3 SRP=1E6 SRN=1E6", 1e6, 1e6, 0.03},
                 {"LEVEL=3 SRP=1E6 SRN=5E5", 0, 5e5, 0.03},
                 {"LEVEL=3 TYPE=2", 5e5, 5e5, 0.03},
                 {"LEVEL=3 TYPE=2 SRP=5E5 SRN=1E6", 5e5, 0, 0.03},
                 // The JFET pair: the same tail current, 4 % faster falling than SRN (as ngspice
                 // runs the same macromodel: see MacromodelFollowsTheReferenceSimulatorInATransient).
                 {"LEVEL=3 TYPE=3", 5e5, 5e5, 0.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ASSERT_EQ(RunWith(std::string("Slew\n") + kSupplies +
                              "VIN IN 0 PULSE(-5 5 1U 1N 1N 60U 120U)\nX1 IN OUT VN OUT VP AMP\n.MODEL AMP OPA(" +
                              c.model + ")\n.TRAN 0.1U 120U 0 0.05U\n.PRINT TRAN V(OUT)\n.END\n",
                          "/T"),
                  kExitOk)
            << Report();
        const ValueTable table = TableOf("TNO");
        const double riseStart = Crossing(table, 1, -3.0, 1e-6);
        const double riseEnd = Crossing(table, 1, 3.0, 1e-6);
        const double fallStart = Crossing(table, 1, 3.0, 61e-6);
        const double fallEnd = Crossing(table, 1, -3.0, 61e-6);
        ASSERT_GT(riseStart, 0.0);
        ASSERT_GT(riseEnd, riseStart);
        ASSERT_GT(fallStart, 0.0);
        ASSERT_GT(fallEnd, fallStart);
        if (c.srp > 0) {
            EXPECT_NEAR(SlopeOver(table, 1, riseStart, riseEnd), c.srp, c.tolerance * c.srp);
        }
        if (c.srn > 0) {
            EXPECT_NEAR(SlopeOver(table, 1, fallStart, fallEnd), -c.srn, c.tolerance * c.srn);
        }
    }
}

TEST_F(OpampBatch, LevelOneFollowsAStepAtOnce)
{
    // The one-stage op-amp has no slew limit and no pole: the follower's output is A/(1 + A) of
    // its input at every printed time.
    ASSERT_EQ(RunWith(std::string("Level 1 step\n") + kSupplies +
                          "VIN IN 0 PULSE(-5 5 1U 1N 1N 5U 10U)\nX1 IN OUT VN OUT VP AMP\n.MODEL AMP OPA(LEVEL=1)\n"
                          ".TRAN 0.1U 10U 0 0.05U\n.PRINT TRAN V(IN) V(OUT)\n.END\n",
                      "/T"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_FALSE(table.rows.empty());
    for (const std::vector<double>& row : table.rows)
        EXPECT_NEAR(row[2], row[1] * 2e5 / (1.0 + 2e5), 1e-9) << row[0];
}

// ---- transient: out of the limits ----

TEST_F(OpampBatch, SchmittTriggerSwitchesAtItsThresholdsAndSlewsAcross)
{
    // Positive feedback through 20k and 10k: the plus input is V(OUT)/3. A 5 V, 1 kHz sine switches
    // the output from its low limit to its high one when it falls below −|V low|/3, at
    // t = 0.5 ms + asin(|V low|/15)/(2π·1 kHz), and back when it rises above V high/3. The output
    // then crosses 0 V after the time its slew rate needs from the limit (none at level 1), within
    // 3 µs: an output held at its limit recovers at once (level 2 after 5 % more: its first stage's
    // node rests 5 % beyond the swing).
    struct Case {
        const char* model;
        double slew;     // 0: none
        double margin;   // the share of a swing's slew time before the output moves
    } cases[] = {{"LEVEL=1", 0.0, 0.0}, {"LEVEL=2", 5e5, 0.05}, {"LEVEL=3", 5e5, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ASSERT_EQ(RunWith(std::string("Schmitt trigger\n") + kSupplies +
                              "VIN IN 0 SIN(0 5 1K)\nR1 OUT P 20K\nR2 P 0 10K\nX1 P IN VN OUT VP AMP\n.MODEL AMP OPA(" +
                              c.model + ")\n.TRAN 1U 2M 0 1U\n.PRINT TRAN V(OUT)\n.END\n",
                          "/T"),
                  kExitOk)
            << Report();
        const ValueTable table = TableOf("TNO");
        ASSERT_EQ(table.rows.size(), 2001u);
        // Low from the start until the sine's first negative threshold (the operating point at 0 V
        // input settles on the low limit), high until the next positive one.
        const double low = Column(table, 400, 1);    // 0.4 ms
        const double high = Column(table, 1000, 1);  // 1 ms
        ASSERT_LT(low, -12.0);
        ASSERT_GT(high, 12.0);
        const double down = 0.5e-3 + std::asin(-low / 15.0) / (2.0 * kPi * 1e3);
        const double up = 1.0e-3 + std::asin(high / 15.0) / (2.0 * kPi * 1e3);
        const double rising = Crossing(table, 1, 0.0, 0.5e-3);
        const double falling = Crossing(table, 1, 0.0, 1.0e-3);
        const double lowTime = c.slew > 0 ? -low / c.slew : 0.0;
        const double highTime = c.slew > 0 ? high / c.slew : 0.0;
        EXPECT_NEAR(rising, down + lowTime + c.margin * (high - low) / 2.0 / std::max(c.slew, 1.0), 3e-6);
        EXPECT_NEAR(falling, up + highTime + c.margin * (high - low) / 2.0 / std::max(c.slew, 1.0), 3e-6);
    }
}

// ---- the macromodel against the reference simulator ----

TEST_F(OpampBatch, MacromodelFollowsTheReferenceSimulatorInATransient)
{
    // An inverting amplifier of gain −10 driven by ±2 V: the output slews and clips at both limits.
    struct Case {
        const char* what;
        const char* model;
        const char* reference;
    } cases[] = {{"NPN inputs", "LEVEL=3)", "inverting_boyle.ref"},
                 {"JFET inputs", "LEVEL=3 TYPE=3)", "inverting_boyle_jfet.ref"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = referencedata::DataText("opamp", "inverting_boyle.cir");
        const size_t model = text.find("LEVEL=3)");
        ASSERT_NE(model, std::string::npos);
        text.replace(model, std::string("LEVEL=3)").size(), c.model);
        ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
        const ValueTable ours = TableOf("TNO");
        ASSERT_EQ(ours.headers, (std::vector<std::string>{"T", "V(IN)", "V(OUT)", "V(M)"}));
        const std::vector<std::vector<double>> reference = referencedata::Reference("opamp", c.reference);
        ASSERT_EQ(reference.size(), 401u);
        referencedata::ExpectFollows(ours, reference, 0.005, 1e-12);
    }
}

TEST_F(OpampBatch, MacromodelFollowsTheReferenceSimulatorInAc)
{
    ASSERT_EQ(RunText(referencedata::DataText("opamp", "follower_boyle.cir")), kExitOk) << Report();
    const ValueTable ours = Table();
    const std::vector<std::vector<double>> reference = referencedata::Reference("opamp", "follower_boyle.ref");
    ASSERT_EQ(reference.size(), 51u);
    ASSERT_EQ(ours.rows.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_NEAR(ours.rows[i][0], reference[i][0], 1e-6 * reference[i][0]);
        const Complex theirs(reference[i][1], reference[i][2]);
        const Complex value(ours.rows[i][1], ours.rows[i][2]);
        EXPECT_LE(std::abs(value - theirs), 1e-4 * std::max(std::abs(theirs), 1e-2)) << reference[i][0];
    }
}

// ---- noise ----

TEST_F(OpampBatch, StagesAddNoNoiseOfTheirOwn)
{
    // The inverting amplifier's output noise is its feedback resistors' alone:
    // √(4kT·(R2 + (R2/R1)²·R1)) at 27 °C (the resistors the op-amp adds make none), where the loop
    // gain is above 1e4 (level 2 below 20 Hz), within 0.1 %.
    const double kT4 = 4.0 * 1.380649e-23 * 300.15;
    const double expected = std::sqrt(kT4 * (1e4 + 100.0 * 1e3));
    for (const char* model : {"LEVEL=1", "LEVEL=2"}) {
        SCOPED_TRACE(model);
        ASSERT_EQ(RunText(std::string("Noise\n") + kSupplies +
                          "VIN IN 0 DC 0 AC 1\nR1 IN M 1K\nR2 M OUT 10K\nX1 0 M VN OUT VP AMP\n.MODEL AMP OPA(" +
                          model + ")\n.AC LIN 1 10 10\n.NOISE V(OUT) VIN 1\n.PRINT NOISE ONOISE\n.END\n"),
                  kExitOk)
            << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 1u) << Output();
        EXPECT_NEAR(table.rows[0][1], expected, 1e-3 * expected);
    }
}

// ---- refusals ----

TEST_F(OpampBatch, MacromodelValuesThatCannotBeBuiltAreRefused)
{
    struct Case {
        const char* card;
        const char* message;
    } cases[] = {
        {"IBIAS=1E-9 IOFF=1E-8", "In the OPAMP 'X1', Ibias must be > Ioff/2."},
        {"SRP=1E5 SRN=1E5", "In the OPAMP 'X1', SRP must be > 4*PI*gbw*VT."},
        {"ROUTDC=50 ROUTAC=75", "In the OPAMP 'X1', ZoDC must be greater than ZoAC."},
        {"ROUTDC=75", "In the OPAMP 'X1', ZoDC must be greater than ZoAC."},
        {"SRP=4E5 SRN=5E5", "In the OPAMP 'X1', which has NPN inputs, SRP >= SRN."},
        {"TYPE=2 SRP=5E5 SRN=4E5", "In the OPAMP 'X1', which has PNP inputs, SRN >= SRP."},
        {"TYPE=2 SRP=1E5 SRN=1E5", "In the OPAMP 'X1', SRN must be > 4*PI*gbw*VT."},
        {"VCC=12 VPS=13", "In the OPAMP 'X1', Vcc must be >= VPS."},
        {"VEE=-12 VNS=-13", "In the OPAMP 'X1', Vee must be <= VNS."},
        {"PD=1E-4", "In the OPAMP 'X1', PD must be larger than 0.000456."},
        {"TYPE=4", "In the OPAMP 'X1', TYPE must be 1 (NPN inputs), 2 (PNP inputs) or 3 (JFET inputs)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(RunWith(std::string("Refused op-amp\n") + kSupplies +
                              "VIN IN 0 DC 0\nR1 IN M 1K\nR2 M OUT 10K\nX1 0 M VN OUT VP AMP\n.MODEL AMP OPA(LEVEL=3 " +
                              c.card + ")\n.DC VIN 0 1 1\n.PRINT DC V(OUT)\n.END\n",
                          "/D"),
                  kExitErrors)
            << Report();
        const std::string report = Report();
        const size_t at = report.find(c.message);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.find(c.message, at + 1), std::string::npos) << "reported twice:\n" << report;
        EXPECT_NE(report.find("Line:\t7\n"), std::string::npos) << report;
    }
}

// Levels 1 and 2 divide by A, by the output resistance ROUTDC + ROUTAC and by GBW and the phase
// margin's tangent: a model that would divide by 0 is refused with the part named, before the run.
TEST_F(OpampBatch, StageValuesThatCannotBeBuiltAreRefused)
{
    const char* const kNoOutputResistance =
        "In the OPAMP 'X1', ROUTDC + ROUTAC must be greater than 0.";
    struct Case {
        const char* card;
        const char* message;
    } cases[] = {
        {"LEVEL=1 A=1E5 ROUTAC=0 ROUTDC=0", kNoOutputResistance},
        {"LEVEL=1 A=1E5 ROUTAC=-50 ROUTDC=25", kNoOutputResistance},
        {"LEVEL=2 A=1E5 GBW=1MEG PM=60 ROUTAC=0 ROUTDC=0", kNoOutputResistance},
        {"LEVEL=1 A=0", "In the OPAMP 'X1', A and GBW must be greater than 0."},
        {"LEVEL=2 A=1E5 GBW=1MEG PM=90",
         "In the OPAMP 'X1', PM must lie between 0 and 90 degrees."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(RunWith(std::string("Refused op-amp\n") + kSupplies +
                              "VIN IN 0 DC 0\nR1 IN M 1K\nR2 M OUT 10K\n"
                              "X1 0 M VN OUT VP AMP\n.MODEL AMP OPA(" +
                              c.card + ")\n.DC VIN 0 1 1\n.PRINT DC V(OUT)\n.END\n",
                          "/D"),
                  kExitErrors)
            << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_EQ(report.find("division by zero"), std::string::npos) << report;
        EXPECT_NE(report.find("Line:\t7\n"), std::string::npos) << report;
        EXPECT_TRUE(Text("circuit.DNO").empty()) << report;
    }
}

TEST_F(OpampBatch, AnXElementIsAnOpampOnlyWithAnOpaModelAndFiveNodes)
{
    // Four nodes: a subcircuit call, and there is no subcircuit of that name.
    EXPECT_EQ(RunWith(std::string("Four nodes\n") + kSupplies +
                          "VIN IN 0 DC 0\nR1 IN M 1K\nR2 M OUT 10K\nX1 0 M VN OUT AMP\n.MODEL AMP OPA(LEVEL=1)\n"
                          ".DC VIN 0 1 1\n.PRINT DC V(OUT)\n.END\n",
                      "/D"),
              kExitErrors)
        << Report();
    EXPECT_NE(Report().find("AMP"), std::string::npos) << Report();
    // A subcircuit of the name stays the call's definition when no OPA model has the name.
    ASSERT_EQ(RunWith(std::string("Subcircuit\n") + kSupplies +
                          "VIN IN 0 DC 1\nX1 IN 0 VN OUT VP AMP\nRL OUT 0 1K\n.SUBCKT AMP P M E O C\nE1 O 0 P M 3\n"
                          ".ENDS\n.DC VIN 1 1 1\n.PRINT DC V(OUT)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_NEAR(table.rows[0][1], 3.0, 1e-9);
}

TEST_F(OpampBatch, OpampsInsideSubcircuitsUseTheModelsTheyCanSee)
{
    // A level-3 op-amp at the circuit and one inside a subcircuit, both of the circuit's model: an
    // inverting stage of −10 into one of −2, each within 1e-3 of its ideal gain (A = 2E5).
    ASSERT_EQ(RunWith(std::string("Nested op-amps\n") + kSupplies +
                          "VIN IN 0 DC 0\nR1 IN M 1K\nR2 M OUT 10K\nX1 0 M VN OUT VP AMP\nXS OUT OUT2 VP VN STAGE\n"
                          ".SUBCKT STAGE A B SP SN\nR1 A M 1K\nR2 M B 2K\nX1 0 M SN B SP AMP\n.ENDS\n"
                          ".MODEL AMP OPA(LEVEL=3)\n.DC VIN -0.1 0.1 0.2\n.PRINT DC V(OUT) V(OUT2)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 2u) << Text("circuit.DNO");
    const double first = (Column(table, 1, 1) - Column(table, 0, 1)) / 0.2;
    const double second = (Column(table, 1, 2) - Column(table, 0, 2)) / (Column(table, 1, 1) - Column(table, 0, 1));
    EXPECT_NEAR(first, -10.0, 1e-2);
    EXPECT_NEAR(second, -2.0, 2e-3);
}

TEST_F(OpampBatch, AnOpampOfAnotherLevelStampsNothing)
{
    // A LEVEL of 4 makes only the op-amp itself: the feedback resistors carry VIN to the output.
    ASSERT_EQ(RunWith(std::string("Level 4\n") + kSupplies +
                          "VIN IN 0 DC 1\nR1 IN M 1K\nR2 M OUT 10K\nRL OUT 0 11K\nX1 0 M VN OUT VP AMP\n"
                          ".MODEL AMP OPA(LEVEL=4)\n.DC VIN 1 1 1\n.PRINT DC V(OUT)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_NEAR(table.rows[0][1], 0.5, 1e-9);
}

} // namespace
