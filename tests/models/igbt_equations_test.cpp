// The IGBT equations (models/igbt_equations.h) against hand values of Hefner's published model at
// the catalogue's defaults: the MOSFET channel's two regions and their seam, the junction law's
// low- and high-injection limits of the stored charge, the emitter junction's depletion charge,
// the avalanche factor, the gate-drain
// capacitance's two regimes, no current without bias, and derivatives that are those of the values.
#include "models/igbt_equations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kCharge = 1.602176634e-19;
constexpr double kSilicon = 1.05e-12;

CIgbtConstants Defaults()
{
    return IgbtConstants(CIgbtParams{}, 300.15);
}

TEST(IgbtEquations, ChannelCurrentInBothRegionsAndAtTheirSeam)
{
    const CIgbtConstants k = Defaults();
    struct Case {
        double vgs, vds, imos;
    };
    // KP = 0.38, VT = 4.7, KF = 1, THETA = 0.02: by hand.
    const Case cases[] = {
        {4.0, 10.0, 0.0},                                                // below threshold
        {6.0, 0.5, 0.38 * (1.3 * 0.5 - 0.5 * 0.25) / 1.026},             // linear
        {8.0, 2.0, 0.38 * (3.3 * 2.0 - 0.5 * 4.0) / 1.066},              // linear
        {8.0, 3.3, 0.38 * 3.3 * 3.3 / (2 * 1.066)},                      // the seam vds = vgst/KF
        {10.0, 50.0, 0.38 * 5.3 * 5.3 / (2 * 1.106)},                    // saturated
    };
    for (const Case& c : cases) {
        const CIgbtChannel ch = IgbtChannelCurrent(k, c.vgs, c.vds);
        EXPECT_NEAR(ch.imos, c.imos, 1e-12 + 1e-12 * c.imos) << c.vgs << " " << c.vds;
        // The derivatives are those of the current.
        const double h = 1e-6;
        const double up = IgbtChannelCurrent(k, c.vgs + h, c.vds).imos;
        const double down = IgbtChannelCurrent(k, c.vgs - h, c.vds).imos;
        const double gm = (up - down) / (2 * h);
        EXPECT_NEAR(ch.gm, gm, 1e-6 * (1 + std::fabs(gm))) << c.vgs << " " << c.vds;
    }
    // Continuous with a continuous slope across the seam.
    const CIgbtChannel below = IgbtChannelCurrent(k, 8.0, 3.3 - 1e-9), above = IgbtChannelCurrent(k, 8.0, 3.3 + 1e-9);
    EXPECT_NEAR(below.imos, above.imos, 1e-8);
    EXPECT_NEAR(below.gds, 0.0, 1e-7);
    EXPECT_EQ(above.gds, 0.0);
}

TEST(IgbtEquations, StoredChargeFollowsTheJunctionLawInBothInjectionLimits)
{
    const CIgbtConstants k = Defaults();
    const double vds = 10.0;
    const CIgbtBase base = IgbtBaseAt(k, vds, 0.3);
    const double w = k.wb - std::sqrt(2 * kSilicon * (vds + 0.6) / (kCharge * k.nb));
    EXPECT_NEAR(base.width.v, w, 1e-12 * w);
    EXPECT_NEAR(base.background.v, kCharge * k.area * w * k.nb, 1e-9 * base.background.v);
    const double profile = kCharge * k.area * k.length * std::tanh(w / (2 * k.length));
    struct Case {
        double veb;
        double p0;   // the limit's emitter-edge density
    };
    const Case cases[] = {
        {0.3, k.ni * k.ni / k.nb * std::exp(0.3 / k.vth)},    // low injection: p0 = ni²/NB·e^(veb/Vt)
        {1.0, k.ni * std::exp(1.0 / (2 * k.vth))},            // high injection: p0 = ni·e^(veb/2Vt)
    };
    for (const Case& c : cases) {
        const double q = IgbtBaseAt(k, vds, c.veb).excess.v;
        EXPECT_NEAR(q, profile * c.p0, 2e-3 * profile * c.p0) << c.veb;
    }
    // ∂Q/∂veb: Q/Vt at low injection, Q/2Vt at high injection.
    const CIgbtValue low = IgbtBaseAt(k, vds, 0.3).excess, high = IgbtBaseAt(k, vds, 1.0).excess;
    EXPECT_NEAR(low.d[2], low.v / k.vth, 3e-3 * low.v / k.vth);
    EXPECT_NEAR(high.d[2], high.v / (2 * k.vth), 3e-3 * high.v / (2 * k.vth));
}

TEST(IgbtEquations, EmitterBaseChargeHoldsTheEmitterJunctionsDepletionCharge)
{
    // Reverse-biased, the emitter junction stores no carriers, but its depletion layer in the base
    // still holds charge: Cj = εsi·A/Wj, Wj = √(2εsi·(0.6 − veb)/(q·NB)), and the charge moves by
    // εsi·A·(Wj(veb1) − Wj(veb2))·q·NB/εsi between two biases.
    const CIgbtConstants k = Defaults();
    const double vds = 100.0;
    const auto width = [&](double veb) { return std::sqrt(2 * kSilicon * (0.6 - veb) / (kCharge * k.nb)); };
    const auto charge = [&](double veb) { return IgbtEmitterBaseCharge(k, IgbtBaseAt(k, vds, veb), veb); };
    for (const double veb : {-1.0, -10.0, -145.0}) {
        const CIgbtValue q = charge(veb);
        const double cj = kSilicon * k.area / width(veb);
        EXPECT_NEAR(q.d[2], cj, 1e-9 * cj) << veb;
        EXPECT_EQ(q.d[0], 0.0);
        EXPECT_EQ(q.d[3], 0.0);
    }
    const double moved = charge(-1.0).v - charge(-10.0).v;
    const double hand = kCharge * k.nb * k.area * (width(-10.0) - width(-1.0));
    EXPECT_NEAR(moved, hand, 1e-6 * hand);
    // Forward-biased past 0.3 V the depletion part keeps the capacitance of 0.3 V, and the charge is
    // continuous there; the stored carriers' part is the excess charge Q.
    const double c03 = kSilicon * k.area / width(0.3);
    const double h = 1e-6;
    EXPECT_NEAR(charge(0.3 + h).v - charge(0.3 - h).v,
                2 * h * (c03 + IgbtBaseAt(k, vds, 0.3).excess.d[2]), 1e-4 * 2 * h * c03);
    const double on = 0.9;
    EXPECT_NEAR(charge(on).d[2] - IgbtBaseAt(k, vds, on).excess.d[2], c03, 1e-9 * c03);
}

TEST(IgbtEquations, AvalancheAndGenerationCurrents)
{
    const CIgbtConstants k = Defaults();
    const double bvcbo = 5.34e13 * std::pow(2e14, -0.75);
    EXPECT_NEAR(k.bvcbo, bvcbo, 1e-9 * bvcbo);
    // (vbc/BVcbo)^4 = 1/2 doubles the current: M = 2.
    const double vbc = bvcbo * std::pow(0.5, 0.25);
    const CIgbtPoint p = IgbtEvaluate(k, 0.0, vbc, 0.0, 0.0);
    EXPECT_NEAR(p.multiplication, 2.0, 1e-12);
    // With the MOSFET off, Imult is (M − 1) times the PNP's collector current plus M times the
    // generation current of the widened depletion region, q·ni·A·(Wbcj − Wbcj(0))/TAU.
    const double widened = std::sqrt(2 * kSilicon * (vbc + 0.6) / (kCharge * k.nb)) -
                           std::sqrt(2 * kSilicon * 0.6 / (kCharge * k.nb));
    const double generation = kCharge * k.ni * k.area * widened / k.tau;
    EXPECT_NEAR(p.imult.v, 2.0 * generation + p.icss.v, 1e-9 * p.imult.v);
    EXPECT_GT(generation, 1e-8);
    // Without bias nothing flows.
    const CIgbtPoint rest = IgbtEvaluate(k, 0.0, 0.0, 0.0, 0.0);
    for (const double i : {rest.imos.v, rest.it.v, rest.icss.v, rest.imult.v})
        EXPECT_EQ(i, 0.0);
}

TEST(IgbtEquations, GateDrainCapacitanceIsTheOxideOrItsSeriesWithTheOverlapDepletion)
{
    const CIgbtConstants k = Defaults();
    const double coxd = 3.5e-8 * 5e-2;
    EXPECT_NEAR(k.coxd, coxd, 1e-20);
    // vdg = vds − vgs well below −VTD: the oxide alone.
    EXPECT_NEAR(IgbtEvaluate(k, 10.0, 2.0, 0.0, 0.0).qdg.d[1], coxd, 1e-20);
    // vdg = 50 V: in series with εsi·AGD/Wgdj.
    const double wgdj = std::sqrt(2 * kSilicon * (50.0 + k.vtd) / (kCharge * k.nb));
    const double cgdj = kSilicon * k.agd / wgdj;
    EXPECT_NEAR(IgbtEvaluate(k, 0.0, 50.0, 0.0, 0.0).qdg.d[1], coxd * cgdj / (coxd + cgdj), 1e-9 * cgdj);
    // The charge is continuous at vdg = −VTD and its slope is the capacitance on both sides.
    const double h = 1e-7;
    const double at = -k.vtd;
    const double below = IgbtEvaluate(k, 0.0, at - h, 0.0, 0.0).qdg.v;
    const double above = IgbtEvaluate(k, 0.0, at + h, 0.0, 0.0).qdg.v;
    EXPECT_NEAR((above - below) / (2 * h), coxd, 1e-3 * coxd);
    for (const double vdg : {-5.0, 0.5, 20.0}) {
        const double up = IgbtEvaluate(k, 0.0, vdg + 1e-6, 0.0, 0.0).qdg.v;
        const double slope = (up - IgbtEvaluate(k, 0.0, vdg - 1e-6, 0.0, 0.0).qdg.v) / 2e-6;
        EXPECT_NEAR(IgbtEvaluate(k, 0.0, vdg, 0.0, 0.0).qdg.d[1], slope, 1e-5 * slope) << vdg;
    }
}

} // namespace
