// The GaAsFET equations (models/gaasfet_equations.h):
//  - the Statz gate capacitances are the partial derivatives of Statz et al.'s total gate charge
//    (IEEE ED-34, 1987) Qg = CGS·2VBI·(1 − √(1 − Vn/VBI)) + CGD·Ve2, Ve2 = ½(vgs + vgd − s), checked
//    by central differences of that charge, written out here, within 1e-6 relative;
//  - the channel's gm and gds of every level are the derivatives of its current, in both modes and
//    across the knee of Statz and TriQuint (3/ALPHA), within 1e-6 relative;
//  - the temperature rules: VTO, BETA and the resistances at 77 °C from their coefficients.
#include "models/gaasfet_equations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CGaasfetParams StatzParams()
{
    CGaasfetParams p;
    p.level = 2;
    p.vto = -2.0;
    p.alpha = 2.2;
    p.cgs = 2e-12;
    p.cgd = 0.5e-12;
    p.vbi = 0.8;
    p.vdelta = 0.3;
    p.vmax = 0.6;
    return p;
}

// Statz et al.'s total gate charge (VMAX reached: Vn held, the charge of the junction part frozen).
double StatzGateCharge(const CGaasfetParams& p, double vgs, double vgd)
{
    const double s = std::sqrt((vgs - vgd) * (vgs - vgd) + 1.0 / (p.alpha * p.alpha));
    const double ve1 = 0.5 * (vgs + vgd + s);
    const double ve2 = 0.5 * (vgs + vgd - s);
    const double vn = std::min(0.5 * (ve1 + p.vto + std::sqrt((ve1 - p.vto) * (ve1 - p.vto) + p.vdelta * p.vdelta)),
                               p.vmax);
    return p.cgs * 2.0 * p.vbi * (1.0 - std::sqrt(1.0 - vn / p.vbi)) + p.cgd * ve2;
}

TEST(GaasfetEquations, StatzCapacitancesAreTheDerivativesOfTheGateCharge)
{
    const CGaasfetParams p = StatzParams();
    const CGaasfetTemperatureValues t = GaasfetAtTemperature(p, 300.15, 300.15);
    // Pinched off, saturated, linear, drain and source exchanged, near and beyond VMAX.
    const double biases[][2] = {{-3.0, -5.0}, {-1.0, -4.0}, {-0.5, -0.6}, {-2.0, -0.5}, {0.3, 0.1}, {0.55, -2.0}, {0.9, -1.0}};
    const double h = 1e-6;
    for (const auto& bias : biases) {
        SCOPED_TRACE(testing::Message() << "vgs " << bias[0] << " vgd " << bias[1]);
        const CStatzCapacitances c = StatzCapacitances(p, t, 1.0, bias[0], bias[1]);
        const double cgs = (StatzGateCharge(p, bias[0] + h, bias[1]) - StatzGateCharge(p, bias[0] - h, bias[1])) / (2 * h);
        const double cgd = (StatzGateCharge(p, bias[0], bias[1] + h) - StatzGateCharge(p, bias[0], bias[1] - h)) / (2 * h);
        EXPECT_NEAR(c.cgs, cgs, 1e-6 * std::fabs(cgs) + 1e-20);
        EXPECT_NEAR(c.cgd, cgd, 1e-6 * std::fabs(cgd) + 1e-20);
        EXPECT_GT(c.cgs, 0.0);
        EXPECT_GT(c.cgd, 0.0);
    }
    // The area scales both.
    const CStatzCapacitances one = StatzCapacitances(p, t, 1.0, -1.0, -3.0);
    const CStatzCapacitances three = StatzCapacitances(p, t, 3.0, -1.0, -3.0);
    EXPECT_NEAR(three.cgs, 3.0 * one.cgs, 1e-27);
    EXPECT_NEAR(three.cgd, 3.0 * one.cgd, 1e-27);
}

TEST(GaasfetEquations, ChannelConductancesAreTheDerivativesOfTheCurrent)
{
    CGaasfetParams p;
    p.vto = -2.0;
    p.beta = 2.5e-3;
    p.alpha = 2.2;
    p.lambda = 0.04;
    p.b = 0.8;
    p.gamma = 0.06;
    p.delta = 0.3;
    p.q = 2.2;
    const double biases[][2] = {{-1.0, 3.0}, {-0.5, 0.3}, {-1.5, -0.6}, {0.0, 1.2}, {-0.2, -2.0}, {-1.0, 3.0 / 2.2 + 0.01}};
    const double h = 1e-6;
    for (const int level : {1, 2, 3}) {
        p.level = level;
        const CGaasfetTemperatureValues t = GaasfetAtTemperature(p, 300.15, 300.15);
        for (const auto& bias : biases) {
            SCOPED_TRACE(testing::Message() << "level " << level << " vgs " << bias[0] << " vds " << bias[1]);
            const double vgs = bias[0], vds = bias[1];
            const CGaasfetCurrents c = GaasfetIntrinsicCurrents(p, t, 1.5, vgs, vds, 0.0);
            auto id = [&](double g, double d) { return GaasfetIntrinsicCurrents(p, t, 1.5, g, d, 0.0).id; };
            const double idVgs = (id(vgs + h, vds) - id(vgs - h, vds)) / (2 * h);
            const double idVds = (id(vgs, vds + h) - id(vgs, vds - h)) / (2 * h);
            EXPECT_GT(std::fabs(c.id), 1e-6);
            EXPECT_NEAR(c.idVgs, idVgs, 1e-6 * std::fabs(idVgs) + 1e-12);
            EXPECT_NEAR(c.idVds, idVds, 1e-6 * std::fabs(idVds) + 1e-12);
            // Drain and source exchanged carry the same current the other way.
            EXPECT_NEAR(GaasfetIntrinsicCurrents(p, t, 1.5, vgs - vds, -vds, 0.0).id, -c.id, 1e-15);
        }
    }
}

TEST(GaasfetEquations, TemperatureMovesThresholdBetaAndResistances)
{
    CGaasfetParams p;
    p.vto = -2.0;
    p.vtotc = -2e-3;
    p.beta = 1e-3;
    p.betatce = 0.5;
    p.rg = 10;
    p.trg1 = 1e-3;
    p.rd = 4;
    p.trd1 = 2e-3;
    p.rs = 2;
    p.trs1 = -1e-3;
    const CGaasfetTemperatureValues t = GaasfetAtTemperature(p, 350.15, 300.15);
    EXPECT_NEAR(t.vto, -2.0 - 2e-3 * 50, 1e-12);
    EXPECT_NEAR(t.beta, 1e-3 * std::pow(1.01, 25.0), 1e-15);
    EXPECT_NEAR(t.rg, 10.0 * 1.05, 1e-12);
    EXPECT_NEAR(t.rd, 4.0 * 1.1, 1e-12);
    EXPECT_NEAR(t.rs, 2.0 * 0.95, 1e-12);
    EXPECT_NEAR(t.vt, 1.380649e-23 * 350.15 / 1.602176634e-19, 1e-6);
}

} // namespace
