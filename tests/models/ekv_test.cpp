// The EKV family against a hand evaluation of the published EKV 2.6 equations
// (tests/models/data/ekv/ekv_reference.py, complex-step derivatives): operating points of three
// models (long channel with the E0 mobility law, short channel with RSCE, THETA and impact
// ionisation, P channel with the simple interpolation, VFB and mismatch terms) at weak, moderate and
// strong inversion, linear and saturated, reversed, with body bias, at 27 and 100 degrees. Both
// sides evaluate the same formulas in double precision: the channel current, the impact-ionisation
// current, gm, gds, gms, gmbs and the intrinsic capacitances agree to 1e-9.
//
// And what the family keeps of its models: every device its own working values (sizes and mismatch
// terms), no compounding of the temperature update, the interpolation at its range boundaries.
#include "spice_circuit.h"
#include "models/ekv_devices.h"
#include "netlist/device_family.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using testcircuits::ReadFixture;

class EkvCircuit : public testcircuits::SpiceCircuit {
protected:
    CEKVDevice* Ekv(const std::string& part) { return Find<CEKVDevice>(run->deviceFamilies.ekv, part); }
};

// Relative agreement with a floor for values that vanish (gmbs at vds = 0, Iib without impact
// ionisation): 1e-9 of the value, or 1e-12 of the scale of its kind.
void ExpectClose(double got, double expected, double scale, const char* what)
{
    EXPECT_NEAR(got, expected, 1e-9 * std::fabs(expected) + 1e-12 * scale) << what;
}

class EkvHandEvaluation : public EkvCircuit, public ::testing::WithParamInterface<double> {};

TEST_P(EkvHandEvaluation, CurrentsConductancesAndCapacitancesAgreeWithThePublishedEquations)
{
    const double celsius = GetParam();
    const std::string name = "ekv/ekv_op_" + std::to_string(static_cast<int>(celsius));
    SetText(ReadFixture(name + ".cir"));
    ASSERT_EQ(GenerateAndSolve(celsius), kStatusOk) << Messages();
    std::istringstream reference(ReadFixture(name + ".ref"));
    std::string part;
    int compared = 0;
    double vds, vbs, vgs, ids, iib, gm, gds, gms, gmbs, cgs, cgd, cgb;
    while (reference >> part >> vds >> vbs >> vgs >> ids >> iib >> gm >> gds >> gms >> gmbs >> cgs >> cgd >> cgb) {
        SCOPED_TRACE(part);
        const CEKVDevice* device = Ekv(part);
        ASSERT_NE(device, nullptr);
        const CEKVDevice& d = *device;
        const CEkvStatic& c = d.channel;
        // The orientation the device was evaluated in: (vds, vbs, vgs), or (−vds, vbd, vgd).
        const bool normal = d.mode > 0;
        EXPECT_NEAR(normal ? d.vds : -d.vds, vds, 1e-12);
        EXPECT_NEAR(normal ? d.vbs : d.vbs - d.vds, vbs, 1e-12);
        EXPECT_NEAR(normal ? d.vgs : d.vgs - d.vds, vgs, 1e-12);
        ExpectClose(c.ids, ids, std::fabs(ids), "Ids");
        ExpectClose(c.iib, iib, std::fabs(ids), "Iib");
        const double g = std::fabs(gm) + std::fabs(gds) + std::fabs(gms);
        ExpectClose(c.gm, gm, g, "gm");
        ExpectClose(c.gds, gds, g, "gds");
        ExpectClose(c.gms, gms, g, "gms");
        ExpectClose(c.gmbs, gmbs, g, "gmbs");
        const CEkvCapacitances caps = EkvCapacitances(d.values, vds, vbs, vgs);
        const double oxide = d.values.cox * d.values.weff * d.values.leff;
        ExpectClose(caps.cgs, cgs, oxide, "cgs");
        ExpectClose(caps.cgd, cgd, oxide, "cgd");
        ExpectClose(caps.cgb, cgb, oxide, "cgb");
        ++compared;
    }
    EXPECT_EQ(compared, 27);
}

INSTANTIATE_TEST_SUITE_P(Temperatures, EkvHandEvaluation, ::testing::Values(27.0, 100.0),
                         [](const auto& info) { return "At" + std::to_string(static_cast<int>(info.param)); });

// Two devices of one model with different sizes: each keeps its own mismatch terms, VTO + AVTO/√(WL)
// and GAMMA + AGAMMA/√(WL), and its own KP(T) of AKP; the model's values stay as given.
TEST_F(EkvCircuit, EachDeviceKeepsTheWorkingValuesOfItsOwnSize)
{
    SetText("sizes\nVD D 0 1\nVG G 0 1\nM1 D G 0 0 NE L=1U W=1U\nM2 D G 0 0 NE L=4U W=25U\n"
            ".MODEL NE NMOS LEVEL=44 VTO=0.5 GAMMA=0.6 KP=50U AVTO=10N AGAMMA=20N AKP=30N\n.OP\n.END\n");
    ASSERT_EQ(GenerateAndSolve(27), kStatusOk) << Messages();
    ASSERT_TRUE(Ekv("M1") && Ekv("M2"));
    const CEKVDevice& small = *Ekv("M1");
    const CEKVDevice& large = *Ekv("M2");
    const double rootSmall = std::sqrt(1e-6 * 1e-6), rootLarge = std::sqrt(4e-6 * 25e-6);
    EXPECT_NEAR(small.values.vto, 0.5 + 10e-9 / rootSmall, 1e-12);
    EXPECT_NEAR(large.values.vto, 0.5 + 10e-9 / rootLarge, 1e-12);
    EXPECT_NEAR(small.values.gamma, 0.6 + 20e-9 / rootSmall, 1e-12);
    EXPECT_NEAR(large.values.gamma, 0.6 + 20e-9 / rootLarge, 1e-12);
    EXPECT_NEAR(small.values.kp, 50e-6 * (1 + 30e-9 / rootSmall), 1e-18);
    EXPECT_NEAR(large.values.kp, 50e-6 * (1 + 30e-9 / rootLarge), 1e-18);
    // The shared model is not written: the smaller device, checked first, does not change the
    // larger one's threshold, and the model still gives VTO as written.
    EXPECT_EQ(small.model, large.model);
    EXPECT_EQ(small.model->values[kEkvVto], 0.5);
    EXPECT_EQ(small.model->values[kEkvGamma], 0.6);
}

// The model check and the temperature update rebuild the working values from the values as given
// each time: running them again, or at another temperature and back, gives the same values.
TEST_F(EkvCircuit, TemperatureUpdateDoesNotCompound)
{
    SetText("update\nVD D 0 1\nVG G 0 1\nM1 D G 0 0 NE L=2U W=5U\n"
            ".MODEL NE NMOS LEVEL=44 VTO=0.5 PHI=0.05 FC=1 PB=0.05 IBB=-1 THETA=-0.2 LD=0.1U XJ=0.2U TCV=2M\n.OP\n.END\n");
    ASSERT_EQ(GenerateAt(27), kStatusOk) << Messages();
    ASSERT_NE(Ekv("M1"), nullptr);
    const CEKVDevice& d = *Ekv("M1");
    const CEkvValues first = d.values;
    ASSERT_EQ(run->modchk(27), kStatusOk);
    ASSERT_EQ(run->tmpupd(27), kStatusOk);
    ASSERT_EQ(run->tmpupd(100), kStatusOk);
    EXPECT_NEAR(d.values.vto, 0.5 - 2e-3 * 73, 1e-12);
    ASSERT_EQ(run->tmpupd(27), kStatusOk);
    const CEkvValues& again = d.values;
    for (const auto& [value, before, what] :
         {std::tuple{again.vto, first.vto, "VTO"}, {again.phi, first.phi, "PHI"}, {again.pb, first.pb, "PB"},
          {again.fc, first.fc, "FC"}, {again.ibb, first.ibb, "IBB"}, {again.theta, first.theta, "THETA"},
          {again.leff, first.leff, "Leff"}, {again.kp, first.kp, "KP"}, {again.gamma, first.gamma, "GAMMA"}})
        EXPECT_EQ(value, before) << what;
    // The clamps and replacements hold each time: FC = 1 is used as 0.99, PB = 0.05 as 0.1 (at
    // the nominal temperature), a negative THETA as 0 (with E0 = 0, THETA being given), LD = 0.1 µm
    // shortens the channel by 2·LD.
    EXPECT_EQ(again.fc, 0.99);
    EXPECT_NEAR(again.pb, 0.1, 1e-12);
    EXPECT_EQ(again.theta, 0.0);
    EXPECT_EQ(again.e0, 0.0);
    EXPECT_NEAR(again.leff, 2e-6 - 0.2e-6, 1e-18);
    // PHI = 0.05 lies below the smooth floor near 0.2 V: 0.2 + ((PHI − 0.2) + √(Vt² + (PHI − 0.2)²))/2.
    const double vt = kEkvBoltzmannOverCharge * 300.15;
    EXPECT_NEAR(again.phi, 0.2 + (-0.15 + std::sqrt(vt * vt + 0.0225)) / 2, 1e-12);
}

// The accurate interpolation at its range boundaries: continuous in value and in slope, never 0,
// i = y·(1 + y) with y = e^v + 1e-64 far below; its y solves v = 2y + ln y.
TEST(EkvInterpolation, IsContinuousAcrossItsRangesAndSolvesItsEquation)
{
    for (const double boundary : {-0.35, -15.0, -23.0}) {
        SCOPED_TRACE(boundary);
        const double h = 1e-7;
        const CEkvInterpolation below = EkvInterpolate(boundary), above = EkvInterpolate(boundary + h);
        EXPECT_NEAR(above.i / below.i, 1.0, 1e-3);
        const double slopeBelow = (below.i - EkvInterpolate(boundary - h).i) / h;
        const double slopeAbove = (EkvInterpolate(boundary + 2 * h).i - above.i) / h;
        EXPECT_NEAR(slopeAbove / slopeBelow, 1.0, 1e-2);
    }
    for (const double v : {-10.0, -1.0, 0.0, 3.0, 40.0}) {
        const CEkvInterpolation f = EkvInterpolate(v);
        EXPECT_NEAR(2 * f.aux + std::log(f.aux), v, 1e-6 * std::max(1.0, std::fabs(v))) << v;
        EXPECT_NEAR(f.i, f.aux * (1 + f.aux), 1e-15 * f.i) << v;
    }
    const CEkvInterpolation deep = EkvInterpolate(-40);
    EXPECT_NEAR(deep.aux, std::exp(-40.0) + 1e-64, 1e-30);
    EXPECT_GT(EkvInterpolate(-800).i, 0.0);
    // The simple form is ln²(1 + e^(v/2)).
    EXPECT_NEAR(EkvInterpolateSimple(1.0).i, std::pow(std::log(1 + std::exp(0.5)), 2), 1e-15);
    EXPECT_NEAR(EkvInterpolateSimple(50.0).i, 625.0, 1e-12);
}

} // namespace
