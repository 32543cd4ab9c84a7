// The BSIM4 load's bookkeeping between the equations and the matrix: which gate currents the
// convergence and bypass tests sum (by the terminal they reach, in either channel direction), the
// reserved list's first appearances (the only elements a load writes), and the channel written in
// place into a stored operating point.
#include "spice_circuit.h"

#include "models/bsim4_devices.h"
#include "models/bsim4_stamps.h"
#include "netlist/run_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace {

// A card with gate tunnelling to the channel and to the body (a thin oxide: the currents are far
// above ABSTOL).
const char* const kTunnellingCard = ".MODEL N1 NMOS (LEVEL=14 VERSION=4.8 TOXE=1.4N TOXP=1.2N VTH0=0.35 IGCMOD=1 "
                                    "IGBMOD=1 PIGCD=2 DLCIG=5N DLCIGD=5N)\n";

class Bsim4Load : public testcircuits::SpiceCircuit {
protected:
    // M1 D G S 0 at the operating point of the given drain, gate and source voltages.
    CBsim4Device* Solve(double vd, double vg, double vs)
    {
        char text[512];
        std::snprintf(text, sizeof text,
                      "BSIM4 load\nVD D 0 %g\nVG G 0 %g\nVS S 0 %g\nM1 D G S 0 N1 L=0.1U W=1U\n%s.END\n", vd, vg,
                      vs, kTunnellingCard);
        SetText(text);
        EXPECT_EQ(GenerateAndSolve(), 0);
        return Find<CBsim4Device>(run->deviceFamilies.bsim4, "M1");
    }
};

// The gate-to-source and gate-to-drain tests sum the currents that reach that terminal: the
// overlap current of the terminal and the channel current of the end at the terminal. Reversed
// (vds < 0), the channel's source end is the terminal drain. The channel's two ends carry clearly
// different currents at these biases, so a sum of the wrong end shows.
TEST_F(Bsim4Load, GateCurrentTestsSumTheCurrentsOfEachTerminal)
{
    struct Case {
        const char* name;
        double vd, vg, vs;
        int mode;
    } cases[] = {
        {"normal", 0.6, 1.0, 0.0, 1},
        {"reversed", 0.0, 1.0, 0.6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBsim4Device* d = Solve(c.vd, c.vg, c.vs);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->mode, c.mode);
        const CBsim4Dc& dc = d->dc;
        ASSERT_GT(std::fabs(dc.Igcs - dc.Igcd), 0.05 * std::fabs(dc.Igcs));
        ASSERT_GT(std::fabs(dc.Igs), 1e-12);
        CBsim4Assembly a;
        Bsim4AssembleDc(*d, *d->params, *d->size, a);
        // At the terminal source: Igcs in normal mode, Igcd reversed; at the drain the other one.
        const double atSource = c.mode > 0 ? dc.Igcs : dc.Igcd;
        const double atDrain = c.mode > 0 ? dc.Igcd : dc.Igcs;
        const double scale = std::fabs(dc.Igcs) + std::fabs(dc.Igcd) + std::fabs(dc.Igs) + std::fabs(dc.Igd);
        EXPECT_NEAR(a.tested.current[kB4TestGateSource], dc.Igs + atSource, 1e-12 * scale);
        EXPECT_NEAR(a.tested.current[kB4TestGateDrain], dc.Igd + atDrain, 1e-12 * scale);
        EXPECT_NEAR(a.tested.current[kB4TestGateBulk], dc.Igb, 1e-12 * std::fabs(dc.Igb) + 1e-30);
        // And the whole gate current is what the tests see together.
        EXPECT_NEAR(a.tested.current[kB4TestGateSource] + a.tested.current[kB4TestGateDrain] +
                        a.tested.current[kB4TestGateBulk],
                    dc.Igs + dc.Igd + dc.Igcs + dc.Igcd + dc.Igb, 1e-12 * scale);
    }
}

// Every selector combination: the first appearances are the list's distinct role pairs, each once,
// in list order, and each points at the list entry of its pair (the load writes those alone).
TEST(Bsim4StampList, FirstAppearancesAreTheDistinctPairsInOrder)
{
    for (int rgate = 0; rgate < 4; ++rgate)
        for (int rest = 0; rest < 8; ++rest) {
            const CBsim4StampList& list = Bsim4StampList(rgate, rest & 4, rest & 2, rest & 1);
            SCOPED_TRACE(std::to_string(rgate) + "/" + std::to_string(rest));
            std::set<std::pair<int, int>> distinct;
            for (int i = 0; i < list.count; ++i)
                distinct.insert({list.pairs[i].row, list.pairs[i].column});
            ASSERT_EQ(list.firstCount, static_cast<int>(distinct.size()));
            std::set<std::pair<int, int>> seen;
            for (int k = 0; k < list.firstCount; ++k) {
                const int place = list.firstPlace[k];
                ASSERT_LT(place, list.count);
                if (k > 0) {
                    EXPECT_GT(place, list.firstPlace[k - 1]);
                }
                EXPECT_TRUE(list.first[place]);
                EXPECT_EQ(list.firstPair[k].row, list.pairs[place].row);
                EXPECT_EQ(list.firstPair[k].column, list.pairs[place].column);
                EXPECT_TRUE(seen.insert({list.firstPair[k].row, list.firstPair[k].column}).second);
            }
        }
}

// The channel written into a record that held another operating point (the other channel direction,
// other currents) gives exactly the record a fresh evaluation gives.
TEST_F(Bsim4Load, ChannelInPlaceLeavesNothingOfTheRecordBefore)
{
    CBsim4Device* d = Solve(0.6, 1.0, 0.0);
    ASSERT_NE(d, nullptr);
    const CBsim4Bias reversed = Bsim4BiasFromTerminals(-0.4, 0.2, -0.3, 1e-12);
    const CBsim4Bias normal = Bsim4BiasFromTerminals(0.7, 0.9, -0.1, 1e-12);
    CBsim4Dc record;
    Bsim4Channel(*d->params, *d->size, reversed, record);
    ASSERT_EQ(record.mode, -1);
    Bsim4Channel(*d->params, *d->size, normal, record);
    const CBsim4Dc fresh = Bsim4Channel(*d->params, *d->size, normal);
    const std::pair<const char*, double CBsim4Dc::*> fields[] = {
        {"cd", &CBsim4Dc::cd},         {"gm", &CBsim4Dc::gm},       {"gds", &CBsim4Dc::gds},
        {"gmbs", &CBsim4Dc::gmbs},     {"csub", &CBsim4Dc::csub},   {"Igidl", &CBsim4Dc::Igidl},
        {"Igisl", &CBsim4Dc::Igisl},   {"Igcs", &CBsim4Dc::Igcs},   {"Igcd", &CBsim4Dc::Igcd},
        {"gIgcsd", &CBsim4Dc::gIgcsd}, {"Igs", &CBsim4Dc::Igs},     {"Igd", &CBsim4Dc::Igd},
        {"Igb", &CBsim4Dc::Igb},       {"von", &CBsim4Dc::von},     {"vdsat", &CBsim4Dc::vdsat},
        {"Vgsteff", &CBsim4Dc::Vgsteff}, {"qinv", &CBsim4Dc::qinv}, {"vgd_eff", &CBsim4Dc::vgd_eff},
        {"dvgd_eff_dvg", &CBsim4Dc::dvgd_eff_dvg}, {"Vds", &CBsim4Dc::Vds},
    };
    for (const auto& [name, field] : fields)
        EXPECT_EQ(record.*field, fresh.*field) << name;
    EXPECT_EQ(record.mode, 1);
    EXPECT_EQ(record.junction.cbs, fresh.junction.cbs);
    EXPECT_EQ(record.junction.gbd, fresh.junction.gbd);
    EXPECT_EQ(record.vth.v, fresh.vth.v);
    EXPECT_EQ(record.vth.d, fresh.vth.d);
}

}  // namespace
