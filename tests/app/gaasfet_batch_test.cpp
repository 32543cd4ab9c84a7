// The GaAsFET (B elements with GASFET models) run by the built program:
//  - DC: drain characteristics of LEVEL 1 (Curtice, IEEE MTT-28 1980), LEVEL 2 (Statz et al., IEEE
//    ED-34 1987) and LEVEL 3 (TriQuint TOM, McCamant et al., IEEE MTT-38 1990) at four gate
//    voltages, drain and source exchanged included, against the published equations evaluated here
//    within 1e-6 relative;
//  - the Statz level against ngspice-39's MESFET (its Z element with an NMF model) with RD, RS and
//    an area: DC within 1e-6 relative (data/gaasfet/statz_dc.ref), a gate pulse through a
//    common-source stage within 0.5 % of each column's swing (data/gaasfet/statz_pulse.ref), a
//    stage started from initial conditions (UIC) within 0.5 % of its swing (statz_uic.ref);
//  - at rest through a transient, the Statz gate charges are its capacitances times the voltages on
//    every row, the operating point's included;
//  - AC: the gain of a common-source amplifier against its small-signal circuit (gm, gds and the
//    gate capacitances from the published equations at the hand-solved operating point) within
//    0.1 dB;
//  - the models and element lines the program refuses, each with its message and exit code 2.
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;
using valuetable::ValueTable;

constexpr double kGmin = 1e-12;
constexpr double kThermalVoltage = 1.380649e-23 * 300.15 / 1.602176634e-19;   // 27 °C
constexpr double kIs = 1e-14;

class GaasfetBatch : public testdoubles::AcRunFixture {};

// ---- the published channel currents, written out independently of the program ----

struct HandModel {
    int level;
    double vto, beta, alpha, lambda, b, gamma, delta, q;
};

// Normal mode (vds >= 0).
double NormalChannel(const HandModel& m, double vgs, double vds)
{
    if (m.level == 3) {
        const double u = vgs - (m.vto - m.gamma * vds);
        if (u <= 0)
            return 0.0;
        double k = 1.0;
        if (vds < 3.0 / m.alpha)
            k = 1.0 - std::pow(1.0 - m.alpha * vds / 3.0, 3.0);
        const double id0 = m.beta * std::pow(u, m.q) * k;
        return id0 / (1.0 + m.delta * vds * id0);
    }
    const double vgst = vgs - m.vto;
    if (vgst <= 0)
        return 0.0;
    if (m.level == 1)
        return m.beta * vgst * vgst * (1.0 + m.lambda * vds) * std::tanh(m.alpha * vds);
    double k = 1.0;
    if (vds < 3.0 / m.alpha)
        k = 1.0 - std::pow(1.0 - m.alpha * vds / 3.0, 3.0);
    return m.beta * vgst * vgst / (1.0 + m.b * vgst) * (1.0 + m.lambda * vds) * k;
}

// The channel current from drain to source; with vds < 0 the source acts as the drain.
double Channel(const HandModel& m, double vgs, double vds)
{
    return vds >= 0 ? NormalChannel(m, vgs, vds) : -NormalChannel(m, vgs - vds, -vds);
}

// The current into the drain pin: the channel less the gate-drain junction's current (BETA and IS
// scale with the area, GMIN does not).
double DrainPinCurrent(const HandModel& m, double vgs, double vds, double area = 1.0)
{
    const double vgd = vgs - vds;
    return area * Channel(m, vgs, vds) - (area * kIs * (std::exp(vgd / kThermalVoltage) - 1.0) + kGmin * vgd);
}

// Four devices, gates at -1.5, -1, -0.5 and 0 V, their drains swept together from -0.5 to 4 V; the
// second has an area of 1.5. RELTOL 1e-7: at the default 1e-3 a sweep point whose first linear
// prediction is within RELTOL of the current is taken as it stands.
std::string GridCircuit(const std::string& model)
{
    return "Drain characteristics\nVG1 G1 0 DC -1.5\nVG2 G2 0 DC -1.0\nVG3 G3 0 DC -0.5\nVG4 G4 0 DC 0\n"
           "VD D 0 DC 0\nVD1 D D1 DC 0\nVD2 D D2 DC 0\nVD3 D D3 DC 0\nVD4 D D4 DC 0\n"
           "B1 D1 G1 0 GF\nB2 D2 G2 0 GF 1.5\nB3 D3 G3 0 GF\nB4 D4 G4 0 GF\n.MODEL GF GASFET(" +
           model + " IS=1E-14)\n.OPTIONS NUMDGT=10 RELTOL=1E-7\n.DC VD -0.5 4 0.25\n"
           ".PRINT DC I(VD1) I(VD2) I(VD3) I(VD4)\n.END\n";
}

TEST_F(GaasfetBatch, DrainCharacteristicsFollowThePublishedEquations)
{
    const struct {
        const char* name;
        const char* card;
        HandModel model;
    } levels[] = {
        {"Curtice", "LEVEL=1 VTO=-2 BETA=2.5M ALPHA=2.2 LAMBDA=0.04 B=0.8",
         {1, -2.0, 2.5e-3, 2.2, 0.04, 0.8, 0.0, 0.0, 2.0}},
        {"Statz", "LEVEL=2 VTO=-2 BETA=2.5M ALPHA=2.2 LAMBDA=0.04 B=0.8",
         {2, -2.0, 2.5e-3, 2.2, 0.04, 0.8, 0.0, 0.0, 2.0}},
        {"TriQuint", "LEVEL=3 VTO=-2 BETA=2.5M ALPHA=2.2 GAMMA=0.06 DELTA=0.3 Q=2.2",
         {3, -2.0, 2.5e-3, 2.2, 0.0, 0.3, 0.06, 0.3, 2.2}},
        {"TriQuint, ALPHA large", "LEVEL=3 VTO=-1.2 BETA=4M ALPHA=5 GAMMA=0.02 DELTA=1.5 Q=1.8",
         {3, -1.2, 4e-3, 5.0, 0.0, 0.3, 0.02, 1.5, 1.8}},
    };
    const double gates[] = {-1.5, -1.0, -0.5, 0.0};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.name);
        ASSERT_EQ(RunWith(GridCircuit(level.card), "/D"), kExitOk) << Report();
        const ValueTable table = TableOf("DNO");
        ASSERT_EQ(table.rows.size(), 19u) << Text("circuit.DNO");
        for (const std::vector<double>& row : table.rows) {
            ASSERT_EQ(row.size(), 5u);
            const double vds = row[0];
            for (size_t k = 0; k < 4; ++k) {
                const double expected = DrainPinCurrent(level.model, gates[k], vds, k == 1 ? 1.5 : 1.0);
                EXPECT_NEAR(row[k + 1], expected, 1e-6 * std::fabs(expected) + 1e-13)
                    << "VGS " << gates[k] << " VDS " << vds;
            }
        }
    }
}

// The device temperature moves the threshold, BETA and the series resistances: a Curtice device at
// T_ABS = 77 °C (TNOM 27 °C) with VTOTC -2 mV/K, BETATCE 0.5 %/K and TRD1 4e-3/K carries
// BETA·1.01^(0.5·50)·(VGS − VTO − VTOTC·50)²·(1 + LAMBDA·VDS)·tanh(ALPHA·VDS) at VDS = 3 V behind
// RD(T) = 20·(1 + 4e-3·50) ohm, solved here; the same model without T_ABS the plain values; within
// 1e-6 relative.
TEST_F(GaasfetBatch, TemperatureMovesThresholdBetaAndDrainResistance)
{
    const double vg = -1.0, vd = 3.0, rd0 = 20.0;
    for (const bool hot : {false, true}) {
        SCOPED_TRACE(hot ? "77 C" : "27 C");
        const std::string text = std::string("Hot device\nVG G 0 DC -1\nVD D 0 DC 3\nB1 D G 0 GF\n") +
                                 ".MODEL GF GASFET(LEVEL=1 VTO=-2 BETA=2.5M ALPHA=2.2 LAMBDA=0.04 IS=1E-14 VTOTC=-2M "
                                 "BETATCE=0.5 RD=20 TRD1=4M" + (hot ? " T_ABS=77" : "") +
                                 ")\n.OPTIONS NUMDGT=10 RELTOL=1E-7\n.DC VD 3 3 1\n.PRINT DC I(VD)\n.END\n";
        ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
        const ValueTable table = TableOf("DNO");
        ASSERT_EQ(table.rows.size(), 1u) << Text("circuit.DNO");
        const double dt = hot ? 50.0 : 0.0;
        const HandModel m{1, -2.0 - 2e-3 * dt, 2.5e-3 * std::pow(1.01, 0.5 * dt), 2.2, 0.04, 0.3, 0, 0, 2};
        const double rd = rd0 * (1.0 + 4e-3 * dt);
        // id = I(vg, vd − id·rd), by bisection (the gate current is some 1e-12 A).
        double low = 0.0, high = vd / rd;
        for (int i = 0; i < 200; ++i) {
            const double id = 0.5 * (low + high);
            if (Channel(m, vg, vd - id * rd) > id)
                low = id;
            else
                high = id;
        }
        const double id = 0.5 * (low + high);
        // I(VD) is the current into the source's + node from outside: minus the drain current.
        EXPECT_NEAR(-table.rows[0][1], id, 1e-6 * id);
    }
}

// ---- the Statz level against ngspice ----

TEST_F(GaasfetBatch, StatzDrainCharacteristicsMatchTheReferenceSimulator)
{
    ASSERT_EQ(RunWith(referencedata::DataText("gaasfet", "statz_dc.cir"), "/D"), kExitOk) << Report();
    const ValueTable ours = TableOf("DNO");
    const std::vector<std::vector<double>> reference = referencedata::Reference("gaasfet", "statz_dc.ref");
    ASSERT_EQ(reference.size(), 19u);
    ASSERT_EQ(ours.rows.size(), reference.size()) << Text("circuit.DNO");
    for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_NEAR(ours.rows[i][0], reference[i][0], 1e-12);
        for (size_t c = 1; c < 5; ++c)
            EXPECT_NEAR(ours.rows[i][c], reference[i][c], 1e-6 * std::fabs(reference[i][c]) + 1e-13)
                << ours.headers[c] << " at VD " << reference[i][0];
    }
}

TEST_F(GaasfetBatch, StatzGatePulseFollowsTheReferenceSimulator)
{
    ASSERT_EQ(RunWith(referencedata::DataText("gaasfet", "statz_pulse.cir"), "/T"), kExitOk) << Report();
    const ValueTable ours = TableOf("TNO");
    ASSERT_EQ(ours.headers, (std::vector<std::string>{"T", "V(D)", "V(G)"}));
    const std::vector<std::vector<double>> reference = referencedata::Reference("gaasfet", "statz_pulse.ref");
    ASSERT_EQ(reference.size(), 481u);
    referencedata::ExpectFollows(ours, reference, 0.005, 1e-15);
}

// A Statz stage started by UIC away from its operating point (the drain at 1 V, the source at
// 0.8 V, held there at t = 0 only by the gate charges): the waveforms follow ngspice-39's UIC run
// (data/gaasfet/statz_uic.ref) within 0.5 % of the larger swing, at the reference's times.
TEST_F(GaasfetBatch, StatzStageStartsAtItsInitialConditions)
{
    ASSERT_EQ(RunWith(referencedata::DataText("gaasfet", "statz_uic.cir"), "/T"), kExitOk) << Report();
    const ValueTable ours = TableOf("TNO");
    const std::vector<std::vector<double>> reference = referencedata::Reference("gaasfet", "statz_uic.ref");
    ASSERT_GT(reference.size(), 500u);
    double swing = 0;
    for (size_t c = 1; c <= 2; ++c) {
        double low = reference.front()[c], high = low;
        for (const std::vector<double>& row : reference) {
            low = std::min(low, row[c]);
            high = std::max(high, row[c]);
        }
        swing = std::max(swing, high - low);
    }
    const std::vector<double> t = ours.Values("T"), vd = ours.Values("V(D)"), vs = ours.Values("V(S)");
    ASSERT_FALSE(t.empty()) << Text("circuit.TNO");
    EXPECT_NEAR(vd[0], 1.0, 1e-3);
    EXPECT_NEAR(vs[0], 0.8, 1e-3);
    size_t compared = 0;
    for (const std::vector<double>& row : reference) {
        const auto at = std::lower_bound(t.begin(), t.end(), row[0] * (1 - 1e-9));
        if (at == t.end() || std::fabs(*at - row[0]) > 1e-6 * row[0])
            continue;
        const size_t i = static_cast<size_t>(at - t.begin());
        EXPECT_NEAR(vd[i], row[1], 0.005 * swing) << "V(D) at " << row[0];
        EXPECT_NEAR(vs[i], row[2], 0.005 * swing) << "V(S) at " << row[0];
        ++compared;
    }
    EXPECT_GT(compared, reference.size() / 2);
}

// ---- AC ----

// The operating point of a common-source stage: vgs = VG (no gate current to speak of), vds where
// the channel carries (VDD - vds)/RL, found by bisection.
double StageDrainVoltage(const HandModel& m, double vgs, double vdd, double rl)
{
    double low = 0.0, high = vdd;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (low + high);
        if (Channel(m, vgs, mid) - (vdd - mid) / rl > 0)
            high = mid;
        else
            low = mid;
    }
    return 0.5 * (low + high);
}

// Statz et al.'s gate capacitances (with VDELTA, VMAX and VBI).
void StatzCaps(double vgs, double vgd, double cgs0, double cgd0, double alpha, double vto, double vdelta,
               double vmax, double vbi, double& cgs, double& cgd)
{
    const double s = std::sqrt((vgs - vgd) * (vgs - vgd) + 1.0 / (alpha * alpha));
    const double ve = 0.5 * (vgs + vgd + s);
    const double r = std::sqrt((ve - vto) * (ve - vto) + vdelta * vdelta);
    double vn = 0.5 * (ve + vto + r);
    double k1 = 0.5 * (1.0 + (ve - vto) / r);
    if (vn > vmax) {
        vn = vmax;
        k1 = 0.0;
    }
    const double k2 = 0.5 * (1.0 + (vgs - vgd) / s);
    const double k3 = 0.5 * (1.0 - (vgs - vgd) / s);
    cgs = cgs0 * k1 * k2 / std::sqrt(1.0 - vn / vbi) + cgd0 * k3;
    cgd = cgs0 * k1 * k3 / std::sqrt(1.0 - vn / vbi) + cgd0 * k2;
}

TEST_F(GaasfetBatch, AmplifierGainFollowsTheSmallSignalCircuit)
{
    // VDD 5 V through RL 2k; the gate at -1 V (AC 1) through 1k; CGS 2 pF, CGD 0.5 pF, CDS 0.1 pF,
    // VBI 0.8, M 0.5.
    const double vdd = 5.0, rl = 2e3, rgen = 1e3, vg = -1.0;
    const double cgs0 = 2e-12, cgd0 = 0.5e-12, cds = 0.1e-12, vbi = 0.8, grading = 0.5;
    const struct {
        const char* name;
        const char* card;
        HandModel model;
    } levels[] = {
        {"Curtice", "LEVEL=1 VTO=-2 BETA=2.5M ALPHA=2.2 LAMBDA=0.04", {1, -2.0, 2.5e-3, 2.2, 0.04, 0.3, 0, 0, 2}},
        {"Statz", "LEVEL=2 VTO=-2 BETA=2.5M ALPHA=2.2 LAMBDA=0.04 B=0.8", {2, -2.0, 2.5e-3, 2.2, 0.04, 0.8, 0, 0, 2}},
        {"TriQuint", "LEVEL=3 VTO=-2 BETA=2.5M ALPHA=2.2 GAMMA=0.06 DELTA=0.3 Q=2.2",
         {3, -2.0, 2.5e-3, 2.2, 0, 0.3, 0.06, 0.3, 2.2}},
    };
    const double frequencies[] = {1e6, 1e7, 1e8, 1e9, 1e10};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.name);
        const std::string text = std::string("Common-source amplifier\nVDD VDD 0 DC 5\nRL VDD D 2K\n") +
                                 "VIN IN 0 DC -1 AC 1\nRGEN IN G 1K\nB1 D G 0 GF\n.MODEL GF GASFET(" + level.card +
                                 " IS=1E-14 VBI=0.8 M=0.5 CGS=2P CGD=0.5P CDS=0.1P)\n"
                                 ".AC DEC 1 1MEG 10G\n.PRINT AC VDB(D)\n.END\n";
        ASSERT_EQ(RunText(text), kExitOk) << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 5u) << Output();

        const HandModel& m = level.model;
        const double vds = StageDrainVoltage(m, vg, vdd, rl);
        const double h = 1e-6;
        const double gm = (Channel(m, vg + h, vds) - Channel(m, vg - h, vds)) / (2 * h);
        const double gds = (Channel(m, vg, vds + h) - Channel(m, vg, vds - h)) / (2 * h);
        const double vgd = vg - vds;
        double cgs = 0, cgd = 0;
        if (m.level == 1) {
            cgs = cgs0 / std::pow(1.0 - vg / vbi, grading);
            cgd = cgd0 / std::pow(1.0 - vgd / vbi, grading);
        } else {
            StatzCaps(vg, vgd, cgs0, cgd0, m.alpha, m.vto, 0.2, 0.5, vbi, cgs, cgd);
        }
        for (size_t i = 0; i < 5; ++i) {
            const double f = frequencies[i];
            ASSERT_NEAR(table.rows[i][0], f, 1e-6 * f);
            const double w = 2.0 * 3.141592653589793 * f;
            const Complex j(0.0, 1.0);
            // Nodes G and D: [1/Rg + jw(Cgs+Cgd), -jwCgd; gm - jwCgd, gds + 1/RL + jw(Cgd+Cds)]·v = [1/Rg, 0].
            const Complex a11 = 1.0 / rgen + j * w * (cgs + cgd);
            const Complex a12 = -j * w * cgd;
            const Complex a21 = gm - j * w * cgd;
            const Complex a22 = gds + 1.0 / rl + j * w * (cgd + cds);
            const Complex vd = -a21 * (1.0 / rgen) / (a11 * a22 - a12 * a21);
            EXPECT_NEAR(table.rows[i][1], 20.0 * std::log10(std::abs(vd)), 0.1) << f << " Hz";
        }
    }
}

// The device variables of the operating point of a Statz stage (RD, RS 0): the channel's GM and
// GDS, the Statz CGS and CGD and the fixed CDS against the published equations at the hand-solved
// bias, the terminal currents ID(B1) = -I(VSUP) and IG(B1) (the two gate junctions and GMIN), and
// the dissipated power PD(B1) = ID·VDS; within 1e-6 relative.
TEST_F(GaasfetBatch, OperatingPointValuesFollowThePublishedEquations)
{
    const double vdd = 5.0, rl = 2e3, vg = -1.0;
    const std::string text = "Stage\nVSUP VDD 0 DC 5\nRL VDD D 2K\nVG G 0 DC -1\nB1 D G 0 GF\n"
                             ".MODEL GF GASFET(LEVEL=2 VTO=-2 BETA=2.5M ALPHA=2.2 LAMBDA=0.04 B=0.8 IS=1E-14 VBI=0.8 "
                             "CGS=2P CGD=0.5P CDS=0.1P)\n.OPTIONS NUMDGT=10 RELTOL=1E-7\n.DC VG -1 -1 1\n"
                             ".PRINT DC B1.GM B1.GDS B1.CGS B1.CGD B1.CDS ID(B1) I(VSUP) IG(B1) PD(B1) V(D)\n.END\n";
    ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 1u) << Text("circuit.DNO");
    auto value = [&](const char* name) {
        const std::vector<double> column = table.Values(name);
        EXPECT_EQ(column.size(), 1u) << name << Text("circuit.DNO");
        return column.empty() ? 0.0 : column[0];
    };
    const HandModel m{2, -2.0, 2.5e-3, 2.2, 0.04, 0.8, 0, 0, 2};
    const double vds = StageDrainVoltage(m, vg, vdd, rl);
    const double h = 1e-6;
    const double gm = (Channel(m, vg + h, vds) - Channel(m, vg - h, vds)) / (2 * h);
    const double gds = (Channel(m, vg, vds + h) - Channel(m, vg, vds - h)) / (2 * h);
    double cgs = 0, cgd = 0;
    StatzCaps(vg, vg - vds, 2e-12, 0.5e-12, 2.2, -2.0, 0.2, 0.5, 0.8, cgs, cgd);
    const double id = DrainPinCurrent(m, vg, vds);
    const double ig = kIs * (std::exp(vg / kThermalVoltage) - 1.0) + kGmin * vg +
                      kIs * (std::exp((vg - vds) / kThermalVoltage) - 1.0) + kGmin * (vg - vds);
    EXPECT_NEAR(value("V(D)"), vds, 1e-6 * vds);
    EXPECT_NEAR(value("B1.GM"), gm, 1e-6 * gm);
    EXPECT_NEAR(value("B1.GDS"), gds, 1e-6 * gds);
    EXPECT_NEAR(value("B1.CGS"), cgs, 1e-6 * cgs);
    EXPECT_NEAR(value("B1.CGD"), cgd, 1e-6 * cgd);
    EXPECT_NEAR(value("B1.CDS"), 0.1e-12, 1e-6 * 0.1e-12);
    EXPECT_NEAR(value("ID(B1)"), id, 1e-6 * id);
    EXPECT_NEAR(value("I(VSUP)"), -id, 1e-6 * id);
    EXPECT_NEAR(value("IG(B1)"), ig, 1e-6 * std::fabs(ig));
    EXPECT_NEAR(value("PD(B1)"), id * vds, 1e-6 * id * vds);
}

// A Statz GaAsFET held at rest by DC sources (VGS = -1 V, VDS = 5 V) through a transient: its gate
// charges are those of Statz's capacitances at the bias from zero bias, QGS = CGS·VGS and
// QGD = CGD·VGD, on every row, the operating point's own (T = 0, which printed 0) included; within
// 2e-6 relative (the printed digits).
TEST_F(GaasfetBatch, StatzGateChargesAtRestAreTheirCapacitancesTimesTheVoltages)
{
    const std::string text = "Statz at rest\nVD D 0 DC 5\nVG G 0 DC -1\nB1 D G 0 GF\n"
                             ".MODEL GF GASFET(LEVEL=2 VTO=-2 BETA=2.5M ALPHA=2.2 LAMBDA=0.04 B=0.8 IS=1E-14 VBI=0.8 "
                             "CGS=2P CGD=0.5P CDS=0.1P)\n.TRAN 1N 20N\n.PRINT TRAN QGS(B1) QGD(B1)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 21u) << Text("circuit.TNO");
    const double vgs = -1.0, vgd = -6.0;
    double cgs = 0, cgd = 0;
    StatzCaps(vgs, vgd, 2e-12, 0.5e-12, 2.2, -2.0, 0.2, 0.5, 0.8, cgs, cgd);
    const std::vector<double> t = table.Values("T"), qgs = table.Values("QGS(B1)"), qgd = table.Values("QGD(B1)");
    ASSERT_EQ(qgs.size(), t.size());
    ASSERT_EQ(qgd.size(), t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_NEAR(qgs[i], cgs * vgs, 2e-6 * std::fabs(cgs * vgs)) << t[i];
        EXPECT_NEAR(qgd[i], cgd * vgd, 2e-6 * std::fabs(cgd * vgd)) << t[i];
    }
}

// A Statz stage of area 2 with RG 5 (not scaled by the area), RD 10 and RS 8 (divided by it): the
// operating point solved by hand (the drain current through RS/area and RL + RD/area), then the
// small-signal circuit of five nodes (G, G', D', S', D) solved here, against the printed drain
// voltage at five frequencies within 0.1 dB and 1 degree, and the internal nodes B1_gate, B1_Drain
// and B1Source within 0.1 dB.
TEST_F(GaasfetBatch, AmplifierWithSeriesResistancesFollowsItsSmallSignalCircuit)
{
    const double vdd = 5.0, rl = 1e3, rgen = 50.0, vg = -0.8, area = 2.0;
    const double rg = 5.0, rd = 10.0 / area, rs = 8.0 / area;
    const double cgs0 = 2e-12 * area, cgd0 = 0.5e-12 * area, cds = 0.1e-12 * area;
    const std::string text = std::string("Degenerated amplifier\nVDD VDD 0 DC 5\nRL VDD D 1K\n") +
                             "VIN IN 0 DC -0.8 AC 1\nRGEN IN G 50\nB1 D G 0 GF 2\n.MODEL GF GASFET(LEVEL=2 VTO=-2 "
                             "BETA=2.5M ALPHA=2.2 LAMBDA=0.04 B=0.8 IS=1E-14 VBI=0.8 CGS=2P CGD=0.5P CDS=0.1P RG=5 "
                             "RD=10 RS=8)\n.AC DEC 1 1MEG 10G\n"
                             ".PRINT AC VDB(D) VP(D) VM(B1Source) VM(B1_gate) VM(B1_Drain)\n.END\n";
    ASSERT_EQ(RunText(text), kExitOk) << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 5u) << Output();

    const HandModel m{2, -2.0, 2.5e-3, 2.2, 0.04, 0.8, 0, 0, 2};
    // The drain current id with id = area·I(vg − id·rs, vdd − id·(rl + rd + rs)), by bisection.
    double low = 0.0, high = vdd / rl;
    for (int i = 0; i < 200; ++i) {
        const double id = 0.5 * (low + high);
        if (area * Channel(m, vg - id * rs, vdd - id * (rl + rd + rs)) > id)
            low = id;
        else
            high = id;
    }
    const double id = 0.5 * (low + high);
    const double vgs = vg - id * rs, vds = vdd - id * (rl + rd + rs);
    const double h = 1e-6;
    const double gm = area * (Channel(m, vgs + h, vds) - Channel(m, vgs - h, vds)) / (2 * h);
    const double gds = area * (Channel(m, vgs, vds + h) - Channel(m, vgs, vds - h)) / (2 * h);
    double cgs = 0, cgd = 0;
    StatzCaps(vgs, vgs - vds, cgs0, cgd0, m.alpha, m.vto, 0.2, 0.5, 0.8, cgs, cgd);

    const double frequencies[] = {1e6, 1e7, 1e8, 1e9, 1e10};
    for (size_t i = 0; i < 5; ++i) {
        const double w = 2.0 * 3.141592653589793 * frequencies[i];
        const Complex j(0.0, 1.0);
        // Unknowns G, G', D', S', D; the input 1 V behind RGEN.
        enum { G, Gp, Dp, Sp, D, N };
        Complex a[N][N] = {};
        Complex b[N] = {};
        auto admit = [&](int p, int q, Complex y) {
            a[p][p] += y;
            if (q >= 0) {
                a[q][q] += y;
                a[p][q] -= y;
                a[q][p] -= y;
            }
        };
        admit(G, -1, 1.0 / rgen);
        b[G] += 1.0 / rgen;
        admit(G, Gp, 1.0 / rg);
        admit(Gp, Sp, j * w * cgs);
        admit(Gp, Dp, j * w * cgd);
        admit(Dp, Sp, gds + j * w * cds);
        admit(Dp, D, 1.0 / rd);
        admit(Sp, -1, 1.0 / rs);
        admit(D, -1, 1.0 / rl);
        // gm·v(G', S') from D' to S'.
        a[Dp][Gp] += gm;
        a[Dp][Sp] -= gm;
        a[Sp][Gp] -= gm;
        a[Sp][Sp] += gm;
        for (int c = 0; c < N; ++c)   // elimination without pivoting: the diagonal is dominant
            for (int r = c + 1; r < N; ++r) {
                const Complex f = a[r][c] / a[c][c];
                for (int k = c; k < N; ++k)
                    a[r][k] -= f * a[c][k];
                b[r] -= f * b[c];
            }
        Complex v[N];
        for (int r = N - 1; r >= 0; --r) {
            Complex sum = b[r];
            for (int k = r + 1; k < N; ++k)
                sum -= a[r][k] * v[k];
            v[r] = sum / a[r][r];
        }
        const std::vector<double>& row = table.rows[i];
        ASSERT_EQ(row.size(), 6u);
        EXPECT_NEAR(row[1], 20.0 * std::log10(std::abs(v[D])), 0.1) << frequencies[i] << " Hz";
        double phase = std::arg(v[D]) * 180.0 / 3.141592653589793 - row[2];
        phase -= 360.0 * std::round(phase / 360.0);
        EXPECT_NEAR(phase, 0.0, 1.0) << frequencies[i] << " Hz";
        // The internal nodes by their names, each within 0.1 dB.
        EXPECT_NEAR(row[3], std::abs(v[Sp]), 0.0116 * std::abs(v[Sp])) << frequencies[i] << " Hz";
        EXPECT_NEAR(row[4], std::abs(v[Gp]), 0.0116 * std::abs(v[Gp])) << frequencies[i] << " Hz";
        EXPECT_NEAR(row[5], std::abs(v[Dp]), 0.0116 * std::abs(v[Dp])) << frequencies[i] << " Hz";
    }
}

// ---- noise ----

// One common-source stage (LEVEL 1, RG 20, RD 5, no RS) at 1 kHz, 10 kHz and 100 kHz: the output
// noise power against the hand sum of the thermal noise of the generator resistance and RG (through
// the gain), the channel's thermal noise 8kT/3·gm and its flicker noise KF·Id/f (AF = 1), RD's and
// RL's thermal noise, each carried to the drain by the stage's impedances; within 1 %.
TEST_F(GaasfetBatch, StageNoiseIsTheSumOfItsSources)
{
    const double vdd = 5.0, rl = 2e3, rd = 5.0, rg = 20.0, rgen = 1e3, vg = -1.0, kf = 1e-17;
    const std::string text = "Noise of a stage\nVDD VDD 0 DC 5\nRL VDD D 2K\nVIN IN 0 DC -1 AC 1\nRGEN IN G 1K\n"
                             "B1 D G 0 GF\n.MODEL GF GASFET(LEVEL=1 VTO=-2 BETA=2.5M ALPHA=2.2 LAMBDA=0.04 IS=1E-14 "
                             "RG=20 "
                             "RD=5 KF=1E-17 AF=1)\n.AC DEC 1 1K 100K\n.NOISE V(D) VIN\n.PRINT NOISE ONOISE\n.END\n";
    ASSERT_EQ(RunText(text), kExitOk) << Report();
    const ValueTable table = Table();
    const std::vector<double> onoise = table.Values("ONOISE"), f = table.Values("F");
    ASSERT_EQ(onoise.size(), 3u) << Output();

    const HandModel m{1, -2.0, 2.5e-3, 2.2, 0.04, 0.3, 0, 0, 2};
    // The drain current flows through RL and RD; vds is the intrinsic device's.
    const double vds = StageDrainVoltage(m, vg, vdd, rl + rd);
    const double id = Channel(m, vg, vds);
    const double h = 1e-6;
    const double gm = (Channel(m, vg + h, vds) - Channel(m, vg - h, vds)) / (2 * h);
    const double gds = (Channel(m, vg, vds + h) - Channel(m, vg, vds - h)) / (2 * h);
    const double r0 = 1.0 / gds;
    const double loop = rl + rd + r0;
    const double z = r0 * rl / loop;   // drain voltage per channel current
    const double fourKT = 4.0 * 1.380649e-23 * 300.15;
    for (size_t i = 0; i < 3; ++i) {
        const double power = fourKT * (rgen + rg) * gm * gm * z * z +
                             (2.0 / 3.0 * fourKT * gm + kf * id / f[i]) * z * z +
                             fourKT * rd * (rl / loop) * (rl / loop) +
                             fourKT / rl * std::pow(rl * (rd + r0) / loop, 2.0);
        EXPECT_NEAR(onoise[i] * onoise[i], power, 0.01 * power) << f[i] << " Hz";
    }
}

// ---- refusals ----

struct GaasfetRefusal {
    const char* what;
    const char* lines;
    const char* message;
};

TEST_F(GaasfetBatch, WhatCannotBeRunIsRefusedWithItsMessage)
{
    const GaasfetRefusal rows[] = {
        {"missing model", "B1 D G 0 NOSUCH\n", "Missing model statement 'NOSUCH'."},
        {"model of another type", "B1 D G 0 JM\n.MODEL JM NJF(VTO=-2)\n", "Missing model statement 'JM'."},
        {"VBI not positive", "B1 D G 0 GF\n.MODEL GF GASFET(VBI=0)\n",
         "Error in .MODEL 'GF': VBI=0 Value must be greater than zero."},
        {"negative RD", "B1 D G 0 GF\n.MODEL GF GASFET(RD=-1)\n",
         "Error in .MODEL 'GF': RD=-1 Value must be greater than or equal to zero."},
        {"LEVEL 5", "B1 D G 0 GF\n.MODEL GF GASFET(LEVEL=5)\n",
         "Error in .MODEL 'GF': LEVEL=5 is not a level of model type GASFET."},
        {"Parker-Skellern level", "B1 D G 0 PS\n.MODEL PS GASFET(LEVEL=4)\n",
         "The model 'PS' is of type GaAsFET Parker-Skellern model, which cannot be simulated yet."},
        {"area not positive", "B1 D G 0 GF 0\n.MODEL GF GASFET\n", "Area must be positive."},
        {"extra text", "B1 D G 0 GF 2 WHAT\n.MODEL GF GASFET\n", "Extra text 'WHAT' found."},
        {"missing nodes", "B1 D G\n", "Missing nodes."},
        {"IC without a value", "B1 D G 0 GF IC=\n.MODEL GF GASFET\n", "Bad value following IC."},
    };
    for (const GaasfetRefusal& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string text = std::string("refused\nVD D 0 DC 3\nVG G 0 DC -1\n") + row.lines +
                                 ".DC VD 0 3 1\n.PRINT DC I(VD)\n.END\n";
        EXPECT_EQ(RunWith(text, "/D"), kExitErrors) << Report();
        EXPECT_NE(Report().find(row.message), std::string::npos) << Report();
    }
}

} // namespace
