// BSIM1 and BSIM2 against hand values of the published equations: the threshold, the charge regions
// and partitions, the BSIM2 bias clamps and output selector; and the temperature update, which
// rebuilds every device value from the model as given, so that updates at other temperatures leave
// no trace. (The currents against the reference simulator: tests/app/dc_sweep_batch_test.cpp.)
#include "../common/spice_run.h"
#include "models/bsim12_devices.h"
#include "netlist/device_family.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A long BSIM1 device without mobility degradation, velocity saturation or weak inversion: the
// drain current is β/(2a)·(vgs − Vth)² in saturation.
CBsim1Sized PlainBsim1()
{
    return {.vfb = -0.8, .phi = 0.75, .k1 = 0.9, .k2 = 0.05, .eta = 0.01, .betaZero = 1e-4, .betaVdd = 1e-4, .n0 = 200};
}

CBsim1Model Bsim1Values(double xpart)
{
    return {.vdd = 5, .xpart = xpart, .leffMicrons = 2, .wlCox = 1e-14};
}

// a = max(1, 1 + g·K1/(2√Vpb)) with g = 1 − 1/(1.744 + 0.8364·Vpb).
double BodyFactor(const CBsim1Sized& p, double vbs)
{
    const double vpb = vbs < 0 ? p.phi - vbs : p.phi;
    const double g = 1.0 - 1.0 / (1.744 + 0.8364 * vpb);
    return std::max(1.0, 1.0 + 0.5 * g * p.k1 / std::sqrt(vpb));
}

TEST(Bsim1Equations, ThresholdAndSaturationCurrentTakeTheHandValues)
{
    const CBsim1Sized p = PlainBsim1();
    const double vbs = -1, vds = 3, vgs = 3;
    const CBsimEvaluation e = BSim1Evaluate(p, Bsim1Values(1), vds, vbs, vgs, false);
    const double vpb = p.phi - vbs;
    const double vth = p.vfb + p.phi + p.k1 * std::sqrt(vpb) - p.k2 * vpb - p.eta * vds;
    EXPECT_NEAR(e.von, vth, 1e-12);
    const double a = BodyFactor(p, vbs);
    EXPECT_EQ(e.region, 1);
    EXPECT_NEAR(e.cdrain, p.betaZero / (2 * a) * (vgs - vth) * (vgs - vth), 1e-15);
    EXPECT_NEAR(e.vdsat, (vgs - vth) / a, 1e-12);
    EXPECT_NEAR(e.gm, p.betaZero / a * (vgs - vth), 1e-13);
    // Below threshold without weak inversion (N0 ≥ 200) nothing flows.
    const CBsimEvaluation off = BSim1Evaluate(p, Bsim1Values(1), vds, vbs, vth - 0.1, false);
    EXPECT_EQ(off.region, 3);
    EXPECT_EQ(off.cdrain, 0.0);
    EXPECT_EQ(off.gm, 0.0);
    EXPECT_EQ(off.gds, 0.0);
}

// The charge regions of the published model with Vth0 = VFB + PHI + K1·√Vpb and WLCox = 10 fF.
TEST(Bsim1Equations, ChargeRegionsAndPartitionsTakeTheHandValues)
{
    const CBsim1Sized p = PlainBsim1();
    const double wlCox = 1e-14, vbs = 0, vgs = 2.5;
    const double vth0 = p.vfb + p.phi + p.k1 * std::sqrt(p.phi);
    const double vgst = vgs - vth0, a = BodyFactor(p, vbs);
    struct Case {
        double xpart, qd;
    };
    for (const Case& c : {Case{1, 0.0}, Case{0.5, -4.0 / 15.0 * wlCox * vgst}, Case{0, -4.0 / 15.0 * wlCox * vgst}}) {
        SCOPED_TRACE(c.xpart);
        // Saturation: Qg = WLCox·(vgs − VFB − PHI − Vgst/(3a)), Cgg = WLCox·(1 − 1/(3a)).
        const CBsimEvaluation sat = BSim1Evaluate(p, Bsim1Values(c.xpart), 4.0, vbs, vgs, true);
        EXPECT_EQ(sat.region, 1);
        EXPECT_NEAR(sat.qg, wlCox * (vgs - p.vfb - p.phi - vgst / (3 * a)), 1e-27);
        EXPECT_NEAR(sat.caps[kCggb], wlCox * (1 - 1 / (3 * a)), 1e-24);
        EXPECT_NEAR(sat.qd, c.qd, 1e-27);
        // The drain charge is continuous where the linear region meets saturation.
        const double pinchoff = vgst / a;
        const CBsimEvaluation below = BSim1Evaluate(p, Bsim1Values(c.xpart), pinchoff * (1 - 1e-9), vbs, vgs, true);
        const CBsimEvaluation above = BSim1Evaluate(p, Bsim1Values(c.xpart), pinchoff * (1 + 1e-9), vbs, vgs, true);
        EXPECT_NEAR(below.qd, above.qd, 1e-22);
        EXPECT_NEAR(below.qg, above.qg, 1e-22);
        // At VDS = 0 the channel charge −WLCox·Vgst splits evenly in both partitions.
        const CBsimEvaluation zero = BSim1Evaluate(p, Bsim1Values(c.xpart), 0.0, vbs, vgs, true);
        EXPECT_NEAR(zero.qd, -0.5 * wlCox * vgst, 1e-27);
    }
    // Accumulation: Qg = WLCox·(vgb − VFB), Cgg = WLCox; depletion below Vth0 with the square root.
    const CBsimEvaluation accumulated = BSim1Evaluate(p, Bsim1Values(1), 1.0, 0.0, -1.5, true);
    EXPECT_EQ(accumulated.region, 10);
    EXPECT_NEAR(accumulated.qg, wlCox * (-1.5 - p.vfb), 1e-27);
    EXPECT_NEAR(accumulated.caps[kCggb], wlCox, 1e-24);
    const double vgb = 0.2;
    const CBsimEvaluation depleted = BSim1Evaluate(p, Bsim1Values(1), 1.0, 0.0, vgb, true);
    EXPECT_EQ(depleted.region, 9);
    EXPECT_NEAR(depleted.qg, 0.5 * wlCox * p.k1 * p.k1 * (std::sqrt(1 + 4 * (vgb - p.vfb) / (p.k1 * p.k1)) - 1), 1e-27);
    EXPECT_NEAR(depleted.qb, -depleted.qg, 1e-27);
}

CBsim2Sized PlainBsim2()
{
    CBsim2Sized p{.vfb = -0.8, .phi = 0.75, .k1 = 0.8, .beta0 = 1e-4, .betas0 = 1.2e-4, .beta20 = 1.5, .n0 = 1.4,
                  .nB = 0.5, .vof0 = 1.8, .vghigh = 0.2, .vglow = -0.15, .capacitance = 1e-14};
    p.sqrtPhi = std::sqrt(p.phi);
    p.phis3 = p.sqrtPhi * p.phi;
    return p;
}

TEST(Bsim2Equations, BiasesBeyondTheClampsAreEvaluatedAtTheClamps)
{
    const CBsim2Sized p = PlainBsim2();
    CBsim2Model m;
    m.vdd = 5;
    m.vddClamp = 10;
    m.vggClamp = 10;
    m.vbbClamp = -10;
    const CBsimEvaluation clamped = BSim2Evaluate(p, m, 20.0, -15.0, 12.0, false);
    const CBsimEvaluation at = BSim2Evaluate(p, m, 10.0, -10.0, 10.0, false);
    EXPECT_EQ(clamped.cdrain, at.cdrain);
    // Beyond the clamps the current no longer changes with those biases.
    EXPECT_EQ(clamped.gds, 1e-20);
    EXPECT_EQ(clamped.gm, 0.0);
    EXPECT_EQ(clamped.gmbs, 0.0);
    // The weak-inversion exponential, the spline and strong inversion join without steps.
    const double vth = p.vfb + p.phi + p.k1 * p.sqrtPhi;
    for (const double edge : {p.vglow, p.vghigh}) {
        const double below = BSim2Evaluate(p, m, 1.0, 0.0, vth + edge - 1e-9, false).cdrain;
        const double above = BSim2Evaluate(p, m, 1.0, 0.0, vth + edge + 1e-9, false).cdrain;
        EXPECT_NEAR(below, above, 1e-7 * above) << edge;
    }
}

TEST(Bsim2Equations, OutputSelectorReplacesTheDrainCurrent)
{
    const CBsim2Sized p = PlainBsim2();
    CBsim2Model m;
    const CBsimEvaluation plain = BSim2Evaluate(p, m, 2.0, 0.0, 2.0, false);
    EXPECT_EQ(plain.qg, 0.0);   // no charges without the charge flag
    m.xpart = -3;
    EXPECT_EQ(BSim2Evaluate(p, m, 2.0, 0.0, 2.0, false).cdrain, plain.gds);
    m.xpart = -2;
    EXPECT_EQ(BSim2Evaluate(p, m, 2.0, 0.0, 2.0, false).cdrain, plain.gm);
    m.xpart = 2;   // above 1: no charges even when they are asked for
    const CBsimEvaluation none = BSim2Evaluate(p, m, 2.0, 0.0, 2.0, true);
    EXPECT_EQ(none.qg, 0.0);
    EXPECT_EQ(none.caps[kCggb], 0.0);
    EXPECT_EQ(none.cdrain, plain.cdrain);
}

// ---- temperature update ----

class Bsim12Temperature : public spicerun::SpiceRun {
protected:
    // What the temperature update gives a device, in one record for comparing.
    static std::vector<double> Values(const CBSimDevice& d)
    {
        return {d.leff, d.weff, d.nvt, d.phiB, d.phiBsw, d.drainBottom, d.sourceSidewall, d.drainSaturation,
                d.sourceVcrit, d.cgso, d.cgbo, d.cox, d.vt0, d.drainConductance, d.sourceConductance,
                d.gateConductance, d.bulkConductance, d.shuntConductance};
    }
    std::vector<std::vector<double>> Devices(int family) const
    {
        std::vector<std::vector<double>> all;
        for (CDeviceInstance* item = run->deviceFamilies[family].head; item; item = item->next)
            all.push_back(Values(static_cast<const CBSimDevice&>(*item)));
        return all;
    }
    int Update(double celsius)
    {
        run->temperature = celsius;
        if (const int status = run->modchk(celsius))
            return status;
        return run->tmpupd(celsius);
    }
};

constexpr const char* kTwoFamilies =
    "bsim temperatures\nVD D 0 DC 1\nM1 D D 0 0 N1 L=2U W=10U AD=20P AS=20P PD=14U PS=14U\n"
    "M2 D D 0 0 N2 L=2U W=10U AD=20P AS=20P PD=14U PS=14U\n"
    ".MODEL N1 NMOS(LEVEL=4 VFB=-0.8 PHI=0.75 K1=0.9 MUZ=600 MUS=700 U0=0.05 TOX=0.02 RD=10 RS=1E-6 RG=20 RB=30\n"
    "+ RDS=1MEG JS=1E-4 PB=0.7 PBSW=0.6 CJ=3E-4 CJSW=3E-10 MJ=0.5 MJSW=0.33 CGSO=3E-10 CGBO=1E-10)\n"
    ".MODEL N2 NMOS(LEVEL=5 VFB=-0.8 PHI=0.75 K1=0.8 MU0=500 MUS0=600 TOX=0.02 RD=10 JS=1E-4 PB=0.7 CJ=3E-4\n"
    "+ CBD=5F)\n.OPTIONS RMIN=1E-3\n.OP\n.END\n";

// A model without TOX takes 0.03 µm: Cox = 3.453e-13/(0.03·1e-4) F/cm², in both families.
TEST_F(Bsim12Temperature, MissingOxideThicknessTakesThirtyNanometres)
{
    SetText("no tox\nVD D 0 DC 1\nM1 D D 0 0 N1 L=2U W=10U\nM2 D D 0 0 N2 L=2U W=10U\n"
            ".MODEL N1 NMOS(LEVEL=4)\n.MODEL N2 NMOS(LEVEL=5)\n.OP\n.END\n");
    ASSERT_EQ(GenerateAt(27), kStatusOk) << Messages();
    for (const int family : {kFamilyBsim1, kFamilyBsim2})
        EXPECT_NEAR(static_cast<const CBSimDevice&>(*run->deviceFamilies[family].head).cox, 3.453e-13 / (0.03e-4), 1e-20)
            << family;
}

TEST_F(Bsim12Temperature, UpdatesAtOtherTemperaturesLeaveNoTrace)
{
    SetText(kTwoFamilies);
    ASSERT_EQ(GenerateAt(27), kStatusOk) << Messages();
    const auto bsim1 = Devices(kFamilyBsim1), bsim2 = Devices(kFamilyBsim2);
    ASSERT_EQ(bsim1.size(), 1u);
    ASSERT_EQ(bsim2.size(), 1u);
    // Far above and below, and back.
    ASSERT_EQ(Update(150), kStatusOk) << Messages();
    EXPECT_NE(Devices(kFamilyBsim1), bsim1);
    ASSERT_EQ(Update(-50), kStatusOk) << Messages();
    ASSERT_EQ(Update(27), kStatusOk) << Messages();
    EXPECT_EQ(Devices(kFamilyBsim1), bsim1);
    EXPECT_EQ(Devices(kFamilyBsim2), bsim2);

    const auto& d = static_cast<const CBSimDevice&>(*run->deviceFamilies[kFamilyBsim1].head);
    // RS = 1 µΩ is held at RMIN = 1 mΩ: 1000 S; RD = 10 Ω: 0.1 S.
    EXPECT_NEAR(d.sourceConductance, 1000.0, 1e-9);
    EXPECT_NEAR(d.drainConductance, 0.1, 1e-15);
    EXPECT_NEAR(d.shuntConductance, 1e-6, 1e-18);
    // At the nominal temperature the junction potentials are PB and PBSW; Cox = 3.453e-13/(TOX·1e-4).
    EXPECT_NEAR(d.phiB, 0.7, 1e-12);
    EXPECT_NEAR(d.phiBsw, 0.6, 1e-12);
    EXPECT_NEAR(d.cox, 3.453e-13 / (0.02e-4), 1e-18);
    EXPECT_NEAR(d.drainBottom, 20e-12 * 3e-4, 1e-24);
    EXPECT_NEAR(d.cgso, 3e-10 * 10e-6, 1e-22);
    EXPECT_NEAR(d.cgbo, 1e-10 * 2e-6, 1e-22);
    const auto& b2 = static_cast<const CBSimDevice&>(*run->deviceFamilies[kFamilyBsim2].head);
    EXPECT_NEAR(b2.drainBottom, 5e-15, 1e-27);   // CBD given: it takes the place of CJ·AD
}

// The saturation current at 100 degrees: JS·AD·exp(Eg(Tn)/Vt(Tn) − Eg(T)/Vt(T)), the band gap
// Eg(T) = 1.16 − 7.02e-4·T²/(T + 1108).
TEST_F(Bsim12Temperature, SaturationCurrentFollowsTheBandGap)
{
    SetText(kTwoFamilies);
    ASSERT_EQ(GenerateAt(100), kStatusOk) << Messages();
    const auto& d = static_cast<const CBSimDevice&>(*run->deviceFamilies[kFamilyBsim1].head);
    const auto eg = [](double t) { return 1.16 - 7.02e-4 * t * t / (t + 1108.0); };
    const double tn = 300.15, t = 373.15, kq = 1.38064852e-23 / 1.6021766208e-19;
    const double factor = std::exp(eg(tn) / (kq * tn) - eg(t) / (kq * t));
    EXPECT_NEAR(d.drainSaturation, 1e-4 * 20e-12 * factor, 1e-9 * d.drainSaturation);
    EXPECT_NEAR(d.nvt, kq * t, 1e-15);
    EXPECT_LT(d.phiB, 0.7);   // the junction potential falls with temperature
}

} // namespace
