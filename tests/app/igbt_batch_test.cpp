// The IGBT (Z element of the PSpice dialects, Hefner's model) run by the built program. There is no
// IGBT in ngspice, so the references are hand evaluations of the published equations (A. R. Hefner
// and D. M. Diebolt, IEEE Trans. Power Electronics 9(5), 1994) and the behaviour those papers show:
//  - output characteristics (data/igbt/output.cir, IC against VCE for VGE = 4, 6, 8, 10 V): the
//    saturated channel current against KP·(VGE − VT)²/(2·(1 + THETA·(VGE − VT))) within 1e-5; every
//    on-state point against the published currents evaluated by hand from the printed internal
//    voltages (anode current, emitter current and the base node's balance within 1e-4 to 2e-4, the
//    run at RELTOL = 1e-5);
//    no current without bias or below threshold, the knee of the PNP's emitter junction, curves
//    that rise with VCE and VGE;
//  - a clamped inductive turn-off (data/igbt/turnoff.cir): the current ramps as the inductor
//    law says, the collector clamps at the supply plus the diode's drop (within 2 mV of
//    Vt·ln(I/IS + 1)), and the current tail decays with the ambipolar lifetime: the fitted time
//    constant of the late tail within 5 % of TAU, for the catalogue's TAU and for half of it given
//    on the element line (the turn-off current waveforms of the clamped inductive load of Hefner
//    and Diebolt: a fast fall as the channel turns off, then the recombination tail); the run
//    integrates with Gear's method (the trapezoidal rule rings there, see the fixture); at RELTOL
//    1e-6 and 1e-7 it runs to its end with either integration and draws the RELTOL 1e-4 run's
//    ramp, clamp, current fall and tail; while the gate rises the inductor's current changes only
//    as fast as its voltage drives it (the emitter junction's depletion charge holds the collector);
//  - at rest: a stage whose sources never move, on, in the Miller region and off, run at RELTOL
//    1e-7 and 2e-7 with either integration (and at 1e-12, where the internal nodes balance only
//    to the round-off of their voltages), holds its operating point (the load's current and the
//    published anode current) at every point without a rejected step;
//  - AC (data/igbt/ce_stage.cir): the low-frequency gain of a common-emitter stage against
//    −gm·RL/(1 + go·RL) with gm and go the slopes of the DC characteristics at its operating point
//    (within 0.3 %), rolling off at high frequency; the gate's input capacitance against the Miller
//    sum CGS + CDG·(1 − gain) within 1 %, the terminal currents summing to zero;
//  - device variables (Z1.GIMGS, Z1.GITAE, CGS, CDG, VAE, PD) against slopes and hand values, and
//    the element line's AREA, AGD and WB in place of the model's (hand values again);
//  - the refused IGBTs, each with its message and exit code 2.
#include "ac_run_fixture.h"
#include "batch_tables.h"
#include "reference_data.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

// The catalogue's defaults and the published equations, evaluated by hand at 27 °C (in cm, cm²).
struct HandIgbt {
    static constexpr double q = 1.602176634e-19, boltzmann = 1.380649e-23, eps = 1.05e-12;
    double kelvin = 300.15;
    double area = 1e-5 * 1e4, agd = 5e-6 * 1e4, wb = 9e-5 * 100, nb = 2e14, mun = 1500, mup = 450;
    double tau = 7.1e-6, isne = 6.5e-13 * 1e-5 * 1e4, kp = 0.38, vt = 4.7, kf = 1, theta = 0.02;
    double bvf = 1, bvn = 4;

    double Vth() const { return boltzmann * kelvin / q; }
    // ni(T) = 1.45e10·(T/300)^1.5·exp(Eg/2k·(1/300 − 1/T)), Eg = 1.12 eV.
    double Ni() const
    {
        return 1.45e10 * std::pow(kelvin / 300.0, 1.5) *
               std::exp(1.12 / (2.0 * boltzmann / q) * (1.0 / 300.0 - 1.0 / kelvin));
    }
    double Imos(double vgs, double vds) const
    {
        const double vgst = vgs - vt;
        if (vgst <= 0)
            return 0.0;
        if (vds <= vgst / kf)
            return kf * kp * (vgst * vds - 0.5 * kf * vds * vds) / (1 + theta * vgst);
        return kp * vgst * vgst / (2 * (1 + theta * vgst));
    }
    struct Currents {
        double imos, it, icss, ibss, imult;
    };
    Currents At(double vgs, double vds, double veb, double vae) const
    {
        const double vth = Vth(), ni = Ni();
        const double dn = mun * vth, dp = mup * vth, d = 2 * dn * dp / (dn + dp), b = mun / mup;
        const double l = std::sqrt(d * tau);
        const double depletion = std::sqrt(2 * eps * (vds + 0.6) / (q * nb));
        const double w = wb - depletion;
        const double qb = q * area * w * nb;
        // The emitter-edge density over its equilibrium value: p·(p + NB) = ni²·exp(veb/Vt).
        const double p0 = (-nb + std::sqrt(nb * nb + 4 * ni * ni * std::exp(veb / vth))) / 2;
        const double pe = (-nb + std::sqrt(nb * nb + 4 * ni * ni)) / 2;
        const double charge = q * area * (p0 - pe) * l * std::tanh(w / (2 * l));
        const double rb = w / (q * (mun + mup * charge / (charge + qb)) * area * ((charge + qb) / (q * area * w)));
        Currents c{};
        c.imos = Imos(vgs, vds);
        c.it = vae / rb;
        c.icss = c.it / (1 + b) + b / (1 + b) * 4 * dp * charge / (w * w);
        c.ibss = charge / tau + (charge / qb) * (charge / qb) * 4 * nb * nb / (ni * ni) * isne;
        const double bvcbo = bvf * 5.34e13 * std::pow(nb, -0.75);
        const double m = vds > 0 ? 1 / (1 - std::pow(vds / bvcbo, bvn)) : 1.0;
        const double generation =
            vds > 0 ? q * ni * area * (depletion - std::sqrt(2 * eps * 0.6 / (q * nb))) / tau : 0.0;
        c.imult = (m - 1) * (c.imos + c.icss) + m * generation;
        return c;
    }
};

class IgbtBatch : public testdoubles::AcRunFixture {
protected:
    // The fixture text with its lines replaced (each pair: the whole line that begins with the
    // first text becomes the second).
    using LineChanges = std::vector<std::pair<std::string, std::string>>;
    static std::string Fixture(const std::string& name, const LineChanges& changes)
    {
        std::string text = referencedata::DataText("igbt", name);
        for (const auto& [from, to] : changes) {
            const size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                text.replace(at, text.find('\n', at) - at, to);
        }
        return text;
    }
    static std::string Fixture(const std::string& name, const std::string& from = "", const std::string& to = "")
    {
        return from.empty() ? Fixture(name, LineChanges{}) : Fixture(name, LineChanges{{from, to}});
    }
    std::vector<ValueTable> Tables(const std::string& extension) const
    {
        return ParseTables(Text(circuit + "." + extension));
    }
};

constexpr double kGateVoltages[] = {4, 6, 8, 10};

TEST_F(IgbtBatch, SaturatedChannelFollowsTheSquareLawOfKpAndVt)
{
    struct Case {
        const char* what;
        const char* line;   // the IGBT's element line
        double kp;
    };
    const Case cases[] = {
        {"catalogue KP", "Z1 C G 0 ZDEF", 0.38},
        {"KP on the element line", "Z1 C G 0 ZDEF KP=0.76", 0.76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RunWith(Fixture("output.cir", "Z1 C G 0 ZDEF", c.line), "/D"), kExitOk) << Report();
        const std::vector<ValueTable> tables = Tables("DNO");
        ASSERT_EQ(tables.size(), 4u) << Report();
        HandIgbt hand;
        hand.kp = c.kp;
        for (size_t k = 0; k < tables.size(); ++k) {
            const std::vector<double> vc = tables[k].Values("VC");
            const std::vector<double> imos = tables[k].Values("IMOS(Z1)");
            ASSERT_EQ(vc.size(), 81u);
            ASSERT_NEAR(vc.back(), 20.0, 1e-9);
            // At VCE = 20 V the channel is pinched off for every gate voltage here.
            const double expected = hand.Imos(kGateVoltages[k], 20.0);
            if (expected == 0.0)
                EXPECT_LT(std::fabs(imos.back()), 1e-9) << "VGE " << kGateVoltages[k];
            else
                EXPECT_NEAR(imos.back(), expected, 1e-5 * expected) << "VGE " << kGateVoltages[k];
        }
    }
}

TEST_F(IgbtBatch, OnStateSolvesThePublishedEquations)
{
    ASSERT_EQ(RunWith(Fixture("output.cir"), "/D"), kExitOk) << Report();
    const std::vector<ValueTable> tables = Tables("DNO");
    ASSERT_EQ(tables.size(), 4u) << Report();
    const HandIgbt hand;
    int checked = 0;
    for (size_t k = 1; k < tables.size(); ++k) {
        const ValueTable& t = tables[k];
        const int ic = t.Column("IC(Z1)"), ie = t.Column("IE(Z1)"), vds = t.Column("VDS(Z1)");
        const int veb = t.Column("VEB(Z1)"), vae = t.Column("VAE(Z1)");
        ASSERT_GE(std::min({ic, ie, vds, veb, vae}), 0) << Text(circuit + ".DNO");
        for (const std::vector<double>& row : t.rows) {
            if (row[static_cast<size_t>(ic)] < 1e-3)
                continue;   // below the knee the printed digits of the internal voltages do not suffice
            SCOPED_TRACE("VGE " + std::to_string(kGateVoltages[k]) + " VCE " + std::to_string(row[0]));
            const HandIgbt::Currents c = hand.At(kGateVoltages[k], row[static_cast<size_t>(vds)],
                                                 row[static_cast<size_t>(veb)], row[static_cast<size_t>(vae)]);
            // The collector carries the anode current; the emitter the channel, the PNP's collector
            // and the multiplication current; the base takes in the channel's electrons what the
            // PNP's base current needs.
            EXPECT_NEAR(row[static_cast<size_t>(ic)], c.it, 1e-4 * c.it);
            const double emitter = c.imos + c.icss + c.imult;
            EXPECT_NEAR(-row[static_cast<size_t>(ie)], emitter, 1e-4 * emitter);
            EXPECT_NEAR(c.imos + c.imult, c.ibss, 2e-4 * c.ibss);
            ++checked;
        }
    }
    EXPECT_GT(checked, 200);
}

TEST_F(IgbtBatch, OutputCurvesHaveTheirPhysicalShape)
{
    ASSERT_EQ(RunWith(Fixture("output.cir"), "/D"), kExitOk) << Report();
    const std::vector<ValueTable> tables = Tables("DNO");
    ASSERT_EQ(tables.size(), 4u) << Report();
    std::vector<double> saturated;
    for (size_t k = 0; k < tables.size(); ++k) {
        SCOPED_TRACE("VGE " + std::to_string(kGateVoltages[k]));
        const std::vector<double> vc = tables[k].Values("VC");
        const std::vector<double> ic = tables[k].Values("IC(Z1)");
        ASSERT_EQ(ic.size(), 81u);
        // Nothing flows without a collector voltage.
        EXPECT_LT(std::fabs(ic[0]), 1e-15);
        for (size_t i = 1; i < ic.size(); ++i) {
            EXPECT_GT(ic[i], 0.0) << "VCE " << vc[i];
            EXPECT_GE(ic[i], ic[i - 1] * (1 - 1e-6)) << "VCE " << vc[i];
        }
        if (kGateVoltages[k] < 4.7) {
            // Below threshold only the leakage of the blocking junction (the generation current of
            // its depletion region, amplified by the open-base PNP).
            EXPECT_LT(ic.back(), 1e-6);
        } else {
            // The knee: below the emitter junction's drop (0.5 V) the PNP does not inject.
            EXPECT_LT(ic[2], 0.01 * ic.back());
            EXPECT_GT(ic[8], 0.25 * ic.back());
        }
        saturated.push_back(ic.back());
    }
    for (size_t k = 1; k < saturated.size(); ++k)
        EXPECT_GT(saturated[k], 2 * saturated[k - 1]) << "VGE " << kGateVoltages[k];
}

// The time constant of ln I over the samples of [from, to].
double FittedTimeConstant(const ValueTable& t, int column, double from, double to)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const std::vector<double>& row : t.rows) {
        const double x = row[0], value = row[static_cast<size_t>(column)];
        if (x < from || x > to || !(value > 0))
            continue;
        const double y = std::log(value);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return n > 10 ? -1.0 / slope : 0.0;
}

TEST_F(IgbtBatch, TurnOffTailDecaysWithTheAmbipolarLifetime)
{
    struct Case {
        const char* what;
        const char* line;
        double tau;
    };
    const Case cases[] = {
        {"catalogue TAU", "Z1 C G 0 ZDEF", 7.1e-6},
        {"TAU on the element line", "Z1 C G 0 ZDEF TAU=3.55U", 3.55e-6},
    };
    const double supply = 100.0, inductance = 200e-6, off = 20e-6, saturation = 1e-14;
    const double vt = HandIgbt::boltzmann * 300.15 / HandIgbt::q;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RunWith(Fixture("turnoff.cir", "Z1 C G 0 ZDEF", c.line), "/T"), kExitOk) << Report();
        const ValueTable t = TableOf("TNO");
        const int ic = t.Column("IC(Z1)"), vc = t.Column("V(C)"), vdd = t.Column("V(VDD)"), id = t.Column("I(D1)");
        ASSERT_GE(std::min({ic, vc, vdd, id}), 0) << Text(circuit + ".TNO");
        ASSERT_GT(t.rows.size(), 2000u);

        // On: the inductor's current grows by (VDD − VCE)/L; its integral over the printed
        // collector voltage gives the current at the end of the gate pulse.
        double integral = 0.0;
        size_t last = 0;
        for (size_t i = 1; i < t.rows.size() && t.rows[i][0] <= off - 0.1e-6; ++i) {
            const double dt = t.rows[i][0] - t.rows[i - 1][0];
            const double mean = 0.5 * (t.rows[i][static_cast<size_t>(vc)] + t.rows[i - 1][static_cast<size_t>(vc)]);
            integral += dt * (supply - mean);
            last = i;
        }
        const double ramp = integral / inductance;
        EXPECT_NEAR(t.rows[last][static_cast<size_t>(ic)], ramp, 0.005 * ramp);
        EXPECT_GT(ramp, 9.0);

        // Off: the collector clamps at the supply plus the diode's drop at the current it carries.
        double highest = 0.0;
        for (const std::vector<double>& row : t.rows) {
            highest = std::max(highest, row[static_cast<size_t>(vc)]);
            if (row[0] < off + 2e-6)
                continue;
            const double drop = vt * std::log(row[static_cast<size_t>(id)] / saturation + 1);
            EXPECT_NEAR(row[static_cast<size_t>(vc)] - row[static_cast<size_t>(vdd)], drop, 2e-3) << row[0];
        }
        EXPECT_LT(highest, supply + 1.0);
        EXPECT_GT(highest, supply + 0.7);

        // The tail: once the emitter's injection has fallen away the stored charge recombines with
        // the lifetime, and the collector current follows it.
        const double fitted = FittedTimeConstant(t, ic, off + 3 * c.tau, off + 5 * c.tau);
        EXPECT_NEAR(fitted, c.tau, 0.05 * c.tau);
        // The tail has started well below the current at turn-off: the channel's share is gone.
        double atThreeTau = 0.0;
        for (const std::vector<double>& row : t.rows)
            if (row[0] <= off + 3 * c.tau)
                atThreeTau = row[static_cast<size_t>(ic)];
        EXPECT_LT(atThreeTau, 0.1 * ramp);
        EXPECT_GT(atThreeTau, 1e-4 * ramp);
    }
}

TEST_F(IgbtBatch, TurnOffRunsAtATightRelTolWithEitherIntegration)
{
    // The clamped turn-off at RELTOL 1e-6 and 1e-7 runs to its end with either integration and
    // draws the waveforms of the run at RELTOL 1e-4: a tighter tolerance only resolves them better.
    const double off = 20e-6, inductance = 200e-6, tau = 7.1e-6;
    const auto run = [&](const std::string& options, ValueTable& table) {
        ASSERT_EQ(RunWith(Fixture("turnoff.cir", ".OPTIONS METHOD=GEAR", options), "/T"), kExitOk) << Report();
        EXPECT_EQ(Report().find("too small"), std::string::npos) << Report();
        table = TableOf("TNO");
        ASSERT_EQ(table.rows.size(), 3001u) << Text(circuit + ".TNO");
        EXPECT_NEAR(table.rows.back()[0], 60e-6, 1e-12);
    };
    ValueTable reference;
    run(".OPTIONS METHOD=GEAR RELTOL=1E-4", reference);
    const int ic = reference.Column("IC(Z1)"), vc = reference.Column("V(C)");
    ASSERT_GE(std::min(ic, vc), 0) << Text(circuit + ".TNO");
    const auto at = [](const std::vector<double>& row, int column) { return row[static_cast<size_t>(column)]; };
    // The current at turn-off, the time at which the fast fall has taken half of it, and the charge
    // the tail carries out after turn-off.
    struct Fall {
        double current = 0, half = 0, charge = 0;
    };
    const auto fallOf = [&](const ValueTable& t) {
        Fall f;
        for (size_t i = 1; i < t.rows.size(); ++i) {
            const std::vector<double>& row = t.rows[i];
            if (row[0] <= off)
                f.current = at(row, ic);
            else {
                if (f.half == 0 && at(row, ic) < 0.5 * f.current)
                    f.half = row[0];
                f.charge += 0.5 * (at(row, ic) + at(t.rows[i - 1], ic)) * (row[0] - t.rows[i - 1][0]);
            }
        }
        return f;
    };
    const Fall expected = fallOf(reference);
    ASSERT_GT(expected.current, 9.0);
    ASSERT_GT(expected.half, off);

    struct Case {
        const char* method;
        const char* reltol;
    };
    const Case cases[] = {{"GEAR", "1E-6"}, {"GEAR", "1E-7"}, {"TRAP", "1E-6"}, {"TRAP", "1E-7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " RELTOL " + c.reltol);
        ValueTable t;
        run(std::string(".OPTIONS METHOD=") + c.method + " RELTOL=" + c.reltol, t);
        // The charges that grow step by step carry no error of the step pattern: a step and its
        // double do not alternate between accepted and rejected (the batch report's line: nodes,
        // iterations, rejected steps, solutions ...).
        const std::vector<double> line = testdoubles::RunLineNumbers(Text("runs.DOC"), "circuit.cir");
        ASSERT_GT(line.size(), 3u) << Report();
        EXPECT_LT(line[2], 0.2 * line[3]) << Report();
        if (t.rows.size() != reference.rows.size())
            continue;
        for (size_t i = 0; i < t.rows.size(); ++i) {
            const std::vector<double>& row = t.rows[i];
            const std::vector<double>& ref = reference.rows[i];
            ASSERT_EQ(row[0], ref[0]);
            // The ramp: 1 mV of on-state voltage over the pulse moves the current by
            // 1 mV·20 µs/200 µH = 1e-4 A.
            if (row[0] <= off) {
                ASSERT_NEAR(at(row, ic), at(ref, ic), 1e-3 * off / inductance) << row[0];
            }
            // The clamp: the diode's drop moves by Vt·ΔI/I, microvolts for currents that agree to
            // 1e-4; the collector agrees to the printed 0.1 mV.
            if (row[0] >= off + 2e-6) {
                ASSERT_NEAR(at(row, vc), at(ref, vc), 1.5e-4) << row[0];
            }
        }
        // The current fall: half of the turn-off current is gone at the same printed time (20 ns),
        // and the tail carries the same charge; a shift of the tail by 1 % of its lifetime would
        // move it by 1 %, allow a tenth of that.
        const Fall fall = fallOf(t);
        EXPECT_NEAR(fall.current, expected.current, 1e-3 * off / inductance);
        EXPECT_NEAR(fall.half, expected.half, 20e-9 + 1e-12);
        EXPECT_NEAR(fall.charge, expected.charge, 1e-3 * expected.charge);
        EXPECT_NEAR(FittedTimeConstant(t, ic, off + 3 * tau, off + 5 * tau),
                    FittedTimeConstant(reference, ic, off + 3 * tau, off + 5 * tau), 1e-3 * tau);
    }
}

TEST_F(IgbtBatch, TurnOnKeepsTheInductorsLaw)
{
    // While the gate rises, its displacement current reaches the collector through the forward-
    // biased emitter junction and leaves a small current in the inductor; when the junction turns
    // off, the emitter junction's depletion charge holds the collector, and the inductor's current
    // changes only as fast as its voltage drives it: |Δi| ≤ Δt·|v|/L between printed points (a
    // collector left without capacitance would drop that current within femtoseconds into the GMIN
    // conductances, with no printed voltage to drive it).
    const double inductance = 200e-6, supply = 100.0;
    for (const char* reltol : {"1E-4", "1E-7"}) {
        SCOPED_TRACE(std::string("RELTOL ") + reltol);
        const std::string text = Fixture("turnoff.cir", {{".OPTIONS", std::string(".OPTIONS METHOD=GEAR RELTOL=") + reltol},
                                                         {".TRAN", ".TRAN 0.05N 10N 0 0.05N"},
                                                         {".PRINT", ".PRINT TRAN V(C) I(L1)"}});
        ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
        const ValueTable t = TableOf("TNO");
        const int vc = t.Column("V(C)"), il = t.Column("I(L1)");
        ASSERT_GE(std::min(vc, il), 0) << Text(circuit + ".TNO");
        ASSERT_GT(t.rows.size(), 200u);
        double largest = 0.0;
        for (size_t i = 1; i < t.rows.size(); ++i) {
            const std::vector<double>& row = t.rows[i];
            const std::vector<double>& before = t.rows[i - 1];
            const double drive = std::max(std::fabs(supply - row[static_cast<size_t>(vc)]),
                                          std::fabs(supply - before[static_cast<size_t>(vc)]));
            const double change = std::fabs(row[static_cast<size_t>(il)] - before[static_cast<size_t>(il)]);
            largest = std::max(largest, std::fabs(row[static_cast<size_t>(il)]));
            ASSERT_LE(change, 1.5 * (row[0] - before[0]) * drive / inductance + 1e-10) << row[0];
            // The collector stays at the supply within the diode's drop and the gate's push.
            ASSERT_NEAR(row[static_cast<size_t>(vc)], supply, 1.0) << row[0];
        }
        EXPECT_GT(largest, 1e-6);
    }
}

TEST_F(IgbtBatch, AtRestHoldsItsOperatingPointAtATightRelTol)
{
    // A stage whose sources never move: every time point is its operating point, and no step is
    // rejected, whatever RELTOL asks (down to the round-off of the internal nodes' balance).
    struct Case {
        const char* what;
        double gate, supply;   // V; the load is 10 ohm
        const char* method;
        const char* reltol;
    };
    const Case cases[] = {
        {"Miller region, trapezoidal, RELTOL 1e-7", 6, 50, "TRAP", "1E-7"},
        {"Miller region, Gear, RELTOL 1e-7", 6, 50, "GEAR", "1E-7"},
        {"Miller region, Gear, RELTOL 2e-7", 6, 50, "GEAR", "2E-7"},
        {"fully on, Gear, RELTOL 2e-7", 10, 100, "GEAR", "2E-7"},
        {"fully on, trapezoidal, RELTOL 1e-7", 10, 100, "TRAP", "1E-7"},
        {"off, Gear, RELTOL 1e-7", 0, 100, "GEAR", "1E-7"},
        {"Miller region, trapezoidal, RELTOL 1e-12", 6, 50, "TRAP", "1E-12"},
    };
    const double load = 10.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "IGBT at rest\nVDD VDD 0 " + std::to_string(c.supply) + "\nRL VDD C 10\nVG G 0 " +
                                 std::to_string(c.gate) + "\nZ1 C G 0 ZDEF\n.MODEL ZDEF NIGBT\n.OPTIONS RELTOL=" +
                                 c.reltol + " METHOD=" + c.method +
                                 "\n.TRAN 20N 60U 0 20N\n.PRINT TRAN V(C) IC(Z1) VDS(Z1) VEB(Z1) VAE(Z1) QCER(Z1) CCER(Z1) QEB(Z1)\n.END\n"
                                 ";$SpiceType=PSPICE";
        ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
        EXPECT_EQ(Report().find("too small"), std::string::npos) << Report();
        // The batch report's line: nodes, iterations, rejected steps, solutions ...
        const std::vector<double> line = testdoubles::RunLineNumbers(Text("runs.DOC"), "circuit.cir");
        ASSERT_GT(line.size(), 2u) << Report();
        EXPECT_EQ(line[2], 0.0) << "rejected steps\n" << Report();
        const ValueTable t = TableOf("TNO");
        const int vc = t.Column("V(C)"), ic = t.Column("IC(Z1)"), vds = t.Column("VDS(Z1)");
        const int veb = t.Column("VEB(Z1)"), vae = t.Column("VAE(Z1)");
        const int qcer = t.Column("QCER(Z1)"), ccer = t.Column("CCER(Z1)"), qeb = t.Column("QEB(Z1)");
        ASSERT_GE(std::min({vc, ic, vds, veb, vae, qcer, ccer, qeb}), 0) << Text(circuit + ".TNO");
        ASSERT_EQ(t.rows.size(), 3001u);
        EXPECT_NEAR(t.rows.back()[0], 60e-6, 1e-12);

        // The operating point: the load carries the collector current (to the printed digits of
        // V(C)), and a conducting IGBT's anode current is the published one at its printed
        // internal voltages.
        const std::vector<double>& point = t.rows[0];
        const auto at = [](const std::vector<double>& row, int column) { return row[static_cast<size_t>(column)]; };
        EXPECT_NEAR(at(point, ic), (c.supply - at(point, vc)) / load, 1e-6 * (at(point, vc) / load + at(point, ic)));
        if (c.gate > 4.7) {
            const HandIgbt::Currents hand = HandIgbt{}.At(c.gate, at(point, vds), at(point, veb), at(point, vae));
            EXPECT_NEAR(at(point, ic), hand.it, 1e-4 * hand.it);
        }
        // Every later point holds it to the printed digits, the operating point's own row among
        // them, charges included, and the redistribution charge holds what its capacitance holds at
        // the base-collector voltage.
        EXPECT_NEAR(at(point, qcer), at(point, ccer) * at(point, vds), 2e-6 * std::fabs(at(point, qcer)));
        for (const std::vector<double>& row : t.rows) {
            for (int column : {vc, ic, vds, veb, vae, qcer, qeb})
                ASSERT_NEAR(at(row, column), at(point, column), 2e-6 * std::fabs(at(point, column)))
                    << t.headers[static_cast<size_t>(column)] << " at " << row[0];
        }
    }
}

// A value of the one DC table of a run: the column of that header in that row.
double DcValue(const std::vector<ValueTable>& tables, const std::string& header, size_t row)
{
    if (tables.size() != 1 || tables[0].rows.size() <= row || tables[0].Column(header) < 0) {
        ADD_FAILURE() << "no " << header;
        return 0.0;
    }
    return tables[0].rows[row][static_cast<size_t>(tables[0].Column(header))];
}

TEST_F(IgbtBatch, CommonEmitterGainMatchesTheDeviceSlopes)
{
    const double rl = 10.0;
    // The operating point of the stage.
    const std::string point = ".DC VG 6 6 1\n.PRINT DC V(C) CGS(Z1) CDG(Z1)";
    ASSERT_EQ(RunWith(Fixture("ce_stage.cir", ".AC DEC", point), "/D"), kExitOk) << Report();
    const std::vector<ValueTable> atPoint = Tables("DNO");
    const double vce = DcValue(atPoint, "V(C)", 0);
    const double cgs = DcValue(atPoint, "CGS(Z1)", 0), cdg = DcValue(atPoint, "CDG(Z1)", 0);
    ASSERT_GT(vce, 5.0);
    ASSERT_LT(vce, 45.0);
    // The device's transconductance and output conductance at that point, as central differences
    // of its DC characteristics.
    const std::string device = "Slopes\nVC C 0 " + std::to_string(vce) +
                               "\nVG G 0 6\nZ1 C G 0 ZDEF\n.MODEL ZDEF NIGBT\n";
    ASSERT_EQ(RunWith(device + ".DC VG 5.999 6.001 0.001\n.PRINT DC IC(Z1)\n.END\n;$SpiceType=PSPICE", "/D"), kExitOk)
        << Report();
    const std::vector<ValueTable> byGate = Tables("DNO");
    const double gm = (DcValue(byGate, "IC(Z1)", 2) - DcValue(byGate, "IC(Z1)", 0)) / 0.002;
    const std::string sweep = ".DC VC " + std::to_string(vce - 0.05) + " " + std::to_string(vce + 0.05) + " 0.05\n";
    ASSERT_EQ(RunWith(device + sweep + ".PRINT DC IC(Z1)\n.END\n;$SpiceType=PSPICE", "/D"), kExitOk) << Report();
    const std::vector<ValueTable> byCollector = Tables("DNO");
    const double go = (DcValue(byCollector, "IC(Z1)", 2) - DcValue(byCollector, "IC(Z1)", 0)) / 0.1;
    EXPECT_GT(gm, 1.0);
    EXPECT_GT(go, 0.0);
    const double expected = -gm * rl / (1 + go * rl);

    ASSERT_EQ(RunWith(Fixture("ce_stage.cir", ".PRINT AC",
                              ".PRINT AC VR(C) VI(C) VM(C) RE(IC(Z1)) IM(IC(Z1)) RE(IG(Z1)) IM(IG(Z1)) RE(IE(Z1)) "
                              "IM(IE(Z1))"),
                      "/A"),
              kExitOk)
        << Report();
    const ValueTable ac = Table();
    ASSERT_EQ(ac.rows.size(), 25u) << Output();
    const int re = ac.Column("RE(V(C))"), im = ac.Column("IM(V(C))"), mag = ac.Column("MAG(V(C))");
    ASSERT_GE(std::min({re, im, mag}), 0) << Output();
    EXPECT_NEAR(ac.rows[0][static_cast<size_t>(re)], expected, 0.003 * std::fabs(expected));
    EXPECT_LT(std::fabs(ac.rows[0][static_cast<size_t>(im)]), 1e-3 * std::fabs(expected));
    // The terminal currents: the collector's is the load's, the three sum to zero, and at low
    // frequency the gate takes the Miller input capacitance CGS + CDG·(1 − gain).
    const double omega = 2 * 3.141592653589793 * ac.rows[0][0];
    const std::vector<double>& low = ac.rows[0];
    const auto at = [&](const char* header) { return low[static_cast<size_t>(ac.Column(header))]; };
    EXPECT_NEAR(at("RE(IC(Z1))"), -at("RE(V(C))") / rl, 1e-6 * std::fabs(expected / rl));
    EXPECT_NEAR(at("RE(IC(Z1))") + at("RE(IG(Z1))") + at("RE(IE(Z1))"), 0.0, 1e-6 * std::fabs(expected / rl));
    EXPECT_NEAR(at("IM(IC(Z1))") + at("IM(IG(Z1))") + at("IM(IE(Z1))"), 0.0, 1e-6 * std::fabs(expected / rl));
    const double miller = cgs + cdg * (1 - at("RE(V(C))"));
    EXPECT_NEAR(at("IM(IG(Z1))") / omega, miller, 0.01 * miller);
    // The capacitances and the stored charge roll the gain off.
    for (size_t i = 1; i < ac.rows.size(); ++i)
        EXPECT_LE(ac.rows[i][static_cast<size_t>(mag)], ac.rows[i - 1][static_cast<size_t>(mag)] * (1 + 1e-9));
    EXPECT_LT(ac.rows.back()[static_cast<size_t>(mag)], 0.5 * ac.rows[0][static_cast<size_t>(mag)]);
}

TEST_F(IgbtBatch, DeviceVariablesReadTheModelsValues)
{
    const std::string text = "Device variables\nVC C 0 2\nVG G 0 10\nZ1 C G 0 ZDEF\n.MODEL ZDEF NIGBT\n"
                             ".DC VG 9.999 10.001 0.001\n"
                             ".PRINT DC IMOS(Z1) Z1.GIMGS IT(Z1) VAE(Z1) Z1.GITAE CGS(Z1) CDG(Z1) VDS(Z1)\n"
                             "+ PD(Z1) IG(Z1)\n"
                             ".END\n;$SpiceType=PSPICE";
    ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
    const std::vector<ValueTable> tables = Tables("DNO");
    // ∂Imos/∂vgs at the printed vds (the channel in its linear region), by hand.
    const HandIgbt hand;
    const double vds = DcValue(tables, "VDS(Z1)", 1);
    const double gm = (hand.Imos(10.0 + 1e-6, vds) - hand.Imos(10.0 - 1e-6, vds)) / 2e-6;
    ASSERT_LT(vds, 10.0 - 4.7);
    EXPECT_NEAR(DcValue(tables, "Z1.GIMGS", 1), gm, 1e-5 * gm);
    EXPECT_NEAR(DcValue(tables, "IMOS(Z1)", 1), hand.Imos(10.0, vds), 1e-5 * hand.Imos(10.0, vds));
    // The anode current is vae/Rb: its slope by vae is the base resistance's conductance.
    EXPECT_NEAR(DcValue(tables, "Z1.GITAE", 1) * DcValue(tables, "VAE(Z1)", 1),
                DcValue(tables, "IT(Z1)", 1), 1e-5 * DcValue(tables, "IT(Z1)", 1));
    // The power the device takes in: the collector current at 2 V (the gate takes no current at DC).
    EXPECT_LT(std::fabs(DcValue(tables, "IG(Z1)", 1)), 1e-9);
    EXPECT_NEAR(DcValue(tables, "PD(Z1)", 1), 2.0 * DcValue(tables, "IT(Z1)", 1), 1e-3 * DcValue(tables, "IT(Z1)", 1));
    // CGS·AREA, and with the drain below the gate (vdg < −VTD) the gate-drain oxide COXD·AGD alone.
    EXPECT_NEAR(DcValue(tables, "CGS(Z1)", 1), 1.24e-8 * 0.1, 1e-15);
    EXPECT_NEAR(DcValue(tables, "CDG(Z1)", 1), 3.5e-8 * 0.05, 1e-15);
}

TEST_F(IgbtBatch, ElementLineValuesOverrideTheModel)
{
    struct Case {
        const char* items;   // after the model name on the element line
        double area, agd, wb;   // m², m², m
    };
    const Case cases[] = {
        {"", 1e-5, 5e-6, 9e-5},
        {"AREA=2E-5", 2e-5, 5e-6, 9e-5},
        {"AGD=1E-5", 1e-5, 1e-5, 9e-5},
        {"WB=7E-5", 1e-5, 5e-6, 7e-5},
        {"AREA=3E-5 AGD=2E-6 WB=1.2E-4", 3e-5, 2e-6, 1.2e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        const std::string text = std::string("Overrides\nVC C 0 3\nVG G 0 10\nZ1 C G 0 ZDEF ") + c.items +
                                 "\n.MODEL ZDEF NIGBT\n.OPTIONS RELTOL=1E-5 ABSTOL=1E-14 VNTOL=1E-9\n.DC VG 10 10 1\n"
                                 ".PRINT DC IC(Z1) VDS(Z1) VEB(Z1) VAE(Z1) CGS(Z1) CDG(Z1)\n.END\n;$SpiceType=PSPICE";
        ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
        const std::vector<ValueTable> tables = Tables("DNO");
        HandIgbt hand;
        hand.area = c.area * 1e4;
        hand.agd = c.agd * 1e4;
        hand.wb = c.wb * 100;
        hand.isne = 6.5e-13 * hand.area;
        const HandIgbt::Currents i = hand.At(10.0, DcValue(tables, "VDS(Z1)", 0), DcValue(tables, "VEB(Z1)", 0),
                                             DcValue(tables, "VAE(Z1)", 0));
        EXPECT_NEAR(DcValue(tables, "IC(Z1)", 0), i.it, 1e-4 * i.it);
        EXPECT_NEAR(i.imos + i.imult, i.ibss, 2e-4 * i.ibss);
        // CGS per unit area times the area; the gate-drain oxide (the drain below the gate).
        EXPECT_NEAR(DcValue(tables, "CGS(Z1)", 0), 1.24e-8 * hand.area, 1e-6 * 1.24e-8 * hand.area);
        EXPECT_NEAR(DcValue(tables, "CDG(Z1)", 0), 3.5e-8 * hand.agd, 1e-6 * 3.5e-8 * hand.agd);
    }
}

TEST_F(IgbtBatch, RefusedIgbtsNameTheirFault)
{
    struct Refusal {
        const char* what;
        const char* lines;   // the IGBT's line and its model
        const char* message;
    };
    const Refusal cases[] = {
        {"no such model", "Z1 C G 0 ZNONE\n", "Missing model statement 'ZNONE'."},
        {"a model of another type", "Z1 C G 0 DX\n.MODEL DX D\n", "Missing model statement 'DX'."},
        {"an unknown item", "Z1 C G 0 ZB FOO=1\n.MODEL ZB NIGBT\n", "Extra text 'FOO=1' found."},
        {"an area of zero", "Z1 C G 0 ZB AREA=0\n.MODEL ZB NIGBT\n", "Bad value following AREA."},
        {"a lifetime of zero", "Z1 C G 0 ZB TAU=0\n.MODEL ZB NIGBT\n", "Bad value following TAU."},
        {"an item without value", "Z1 C G 0 ZB KP=\n.MODEL ZB NIGBT\n", "Bad value following KP."},
        {"five initial conditions", "Z1 C G 0 ZB IC=1,2,3,4,5\n.MODEL ZB NIGBT\n", "Extra text '5' found."},
        {"a model area of zero", "Z1 C G 0 ZB\n.MODEL ZB NIGBT(AREA=0)\n",
         "Error in .MODEL 'ZB': AREA=0 Value must be greater than zero."},
        {"a model without doping", "Z1 C G 0 ZB\n.MODEL ZB NIGBT(NB=0)\n",
         "Error in .MODEL 'ZB': NB=0: the base doping must be positive."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string("Refused IGBT\nVC C 0 10\nVG G 0 10\n") + c.lines +
                                 ".DC VC 0 10 5\n.PRINT DC IC(Z1)\n.END\n;$SpiceType=PSPICE";
        EXPECT_EQ(RunWith(text, "/D"), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

} // namespace
