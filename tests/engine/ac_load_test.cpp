// The small-signal passes over a circuit read from SPICE text: the operating point is solved, the
// complex matrix is reserved once and every frequency point stamps the families and solves. The
// filters are compared with their closed forms.
#include "../common/spice_run.h"
#include "engine/matrix_setup.h"
#include "test_families.h"

#include "engine/ac_load.h"
#include "netlist/device_family.h"
#include "models/passive_devices.h"
#include "solver/ac_stamping.h"
#include "../common/circle_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

namespace {

using Complex = std::complex<double>;

class AcLoad : public spicerun::SpiceRun {
protected:
    // The operating point of the text, then the AC matrix.
    int Prepare(const std::string& text)
    {
        SetText(text);
        if (const int status = GenerateAndSolve())
            return status;
        // The small-signal capture load that follows an operating point stores the devices'
        // capacitances.
        run->iterationMode = kIterateSmallSignal;
        if (const int status = Devices(*run))
            return status;
        run->engine.setUp.analysisMode = kAnalysisModeAc;
        return PrepareACMatrix(*run);
    }
    Complex Vac(const std::string& name) const
    {
        const int entry = run->nodes.FindName(name.c_str());
        EXPECT_GE(entry, 0) << name;
        if (entry < 0)
            return NAN;
        const CComplex v = run->engine.ac.Value(run->nodes.entries[static_cast<size_t>(entry)].number);
        return {v.re, v.im};
    }
    static void ExpectClose(Complex actual, Complex expected, double relative)
    {
        EXPECT_NEAR(std::abs(actual - expected), 0.0, relative * std::abs(expected))
            << actual << " against " << expected;
    }
};

// R and C: 1 / (1 + jωRC) below, at and above the corner.
TEST_F(AcLoad, RcLowPass)
{
    ASSERT_EQ(Prepare("rc\nV1 IN 0 DC 5 AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U\n.END\n"), kStatusOk) << Messages();
    for (const double f : {1.0, 159.15494309189535, 1e5}) {
        SCOPED_TRACE(f);
        ASSERT_EQ(SolveACPoint(*run, f), kStatusOk) << Messages();
        ExpectClose(Vac("OUT"), 1.0 / Complex(1.0, kTwoPi * f * 1e3 * 1e-6), 1e-9);
    }
}

// A series R, L, C loop: the resistor sees R / (R + jωL + 1/(jωC)), 1 at resonance.
TEST_F(AcLoad, RlcBandPass)
{
    const double r = 10.0, l = 1e-3, c = 1e-6;
    ASSERT_EQ(Prepare("rlc\nV1 IN 0 AC 1\nL1 IN A 1M\nC1 A OUT 1U\nR1 OUT 0 10\n.END\n"), kStatusOk) << Messages();
    const double resonance = 1.0 / (kTwoPi * std::sqrt(l * c));
    for (const double f : {100.0, resonance, 1e5}) {
        SCOPED_TRACE(f);
        const double w = kTwoPi * f;
        ASSERT_EQ(SolveACPoint(*run, f), kStatusOk) << Messages();
        ExpectClose(Vac("OUT"), r / (r + Complex(0.0, w * l) + 1.0 / Complex(0.0, w * c)), 1e-9);
    }
}

// Two coupled inductors: the primary loop and the loaded secondary solved by hand with M = k√(L1·L2).
TEST_F(AcLoad, CoupledInductors)
{
    const double r1 = 50.0, r2 = 1e3, l1 = 1e-3, l2 = 4e-3, k = 0.9;
    ASSERT_EQ(Prepare("k\nV1 1 0 AC 1\nR1 1 2 50\nL1 2 0 1M\nL2 3 0 4M\nK1 L1 L2 0.9\nR2 3 0 1K\n.END\n"), kStatusOk)
        << Messages();
    const double f = 10e3, w = kTwoPi * f, m = k * std::sqrt(l1 * l2);
    ASSERT_EQ(SolveACPoint(*run, f), kStatusOk) << Messages();
    // Loop currents i1 (through R1 and L1 into node 2, down L1) and i2 (down L2, so V(3) = −i2·R2... with
    // the dot convention of both inductors from their first node):
    //   1 = i1·(R1 + jωL1) + jωM·i2,  0 = i2·(R2 + jωL2) + jωM·i1  with V(3) = −i2·R2.
    const Complex z1(r1, w * l1), z2(r2, w * l2), zm(0.0, w * m);
    const Complex i2 = -zm / (z1 * z2 - zm * zm);
    ExpectClose(Vac("3"), -i2 * r2, 1e-9);
}

// "AC 2 90" drives 2j; a current source drives its value from + through itself to −.
TEST_F(AcLoad, SourceMagnitudeAndPhase)
{
    ASSERT_EQ(Prepare("ph\nV1 A 0 AC 2 90\nR1 A 0 1K\nI1 0 B AC 1M\nR2 B 0 2K\n.END\n"), kStatusOk) << Messages();
    ASSERT_EQ(SolveACPoint(*run, 1e3), kStatusOk) << Messages();
    ExpectClose(Vac("A"), Complex(0.0, 2.0), 1e-12);
    ExpectClose(Vac("B"), Complex(2.0, 0.0), 1e-12);
}

// The SPICE controlled sources at their operating-point gains.
TEST_F(AcLoad, ControlledSources)
{
    ASSERT_EQ(Prepare("efgh\nV1 IN 0 AC 1\nR0 IN 0 1K\n"
                      "E1 E 0 IN 0 3\nRE E 0 1K\n"
                      "G1 0 G IN 0 2M\nRG G 0 1K\n"
                      "VS IN S 0\nRS S 0 500\n"
                      "F1 0 F VS 4\nRF F 0 1K\n"
                      "H1 H 0 VS 100\nRH H 0 1K\n.END\n"),
              kStatusOk)
        << Messages();
    ASSERT_EQ(SolveACPoint(*run, 1e3), kStatusOk) << Messages();
    const double sensed = 1.0 / 500.0;   // the current through VS
    ExpectClose(Vac("E"), 3.0, 1e-12);
    ExpectClose(Vac("G"), 2e-3 * 1e3, 1e-12);
    ExpectClose(Vac("F"), 4.0 * sensed * 1e3, 1e-12);
    ExpectClose(Vac("H"), 100.0 * sensed, 1e-12);
}

// A second pass at another frequency walks the same list; the powers of a marked resistor and of
// the source agree.
TEST_F(AcLoad, PowerPassOfMarkedDevices)
{
    ASSERT_EQ(Prepare("p\nV1 IN 0 AC 1\nR1 IN OUT 100\nC1 OUT 0 1U\n.END\n"), kStatusOk) << Messages();
    for (CDeviceInstance* device = run->deviceFamilies.resistor.head; device; device = device->next) {
        device->markA = 1;
        ASSERT_NE(device->OwnPowers(), nullptr);
    }
    ASSERT_EQ(SolveACPoint(*run, 1e3), kStatusOk) << Messages();
    ASSERT_EQ(ACPower(*run), kStatusOk);
    const CDeviceInstance& r1 = *run->deviceFamilies.resistor.head;
    EXPECT_NEAR(r1.power->dissipatedAC.re, 0.5 * std::norm(Vac("IN") - Vac("OUT")) / 100.0, 1e-15);
    // The capacitor is not marked: it adds nothing. What the source generates is the resistor's
    // power and the capacitor's reactive power.
    const CComplex& pg = run->engine.ac.generated;
    EXPECT_NEAR(pg.re, run->engine.ac.dissipated.re, 1e-12 * pg.re);
    EXPECT_EQ(run->engine.ac.stored.im, 0.0);
}

// At a low frequency the small-signal gain of a stage is the slope of its transfer curve: the
// operating points a little above and below the bias, differenced, against the AC solution at 1 Hz.
// (A bipolar base resistance that moves with the bias, by IRB or an RBM below RB, enters the AC
// stamp as its conductance alone, without its slopes: the bipolar stage's base resistance is fixed.)
struct SlopeCase {
    const char* name;
    const char* netlist;   // %g: the input's DC value
    double bias;
    const char* output;
};

class AcSlope : public AcLoad, public ::testing::WithParamInterface<SlopeCase> {
protected:
    // The netlist at that input, with tolerances tight enough for the difference quotient.
    std::string Text(double input) const
    {
        char text[2000];
        std::snprintf(text, sizeof text, GetParam().netlist, input);
        std::string netlist = text;
        netlist.insert(netlist.rfind(".END"), ".OPTIONS RELTOL=1E-8 VNTOL=1E-12 ABSTOL=1E-15 ITL1=500\n");
        return netlist;
    }
    double Operating(double input)
    {
        SetText(Text(input));
        EXPECT_EQ(GenerateAndSolve(), kStatusOk) << Messages();
        return V(GetParam().output);
    }
};

TEST_P(AcSlope, LowFrequencyGainIsTheTransferSlope)
{
    const SlopeCase& c = GetParam();
    const double h = 1e-4;
    const double slope = (Operating(c.bias + h) - Operating(c.bias - h)) / (2 * h);
    ASSERT_EQ(Prepare(Text(c.bias)), kStatusOk) << Messages();
    ASSERT_EQ(SolveACPoint(*run, 1.0), kStatusOk) << Messages();
    const Complex gain = Vac(c.output);
    EXPECT_NEAR(gain.real(), slope, 1e-4 * std::fabs(slope) + 1e-9);
    // At 1 Hz the capacitances (picofarads) leave no measurable phase.
    EXPECT_NEAR(gain.imag(), 0.0, 1e-6 * std::fabs(slope) + 1e-12);
}

const SlopeCase kSlopeCases[] = {
    {"DiodeForward", "d\nV1 A 0 DC %g AC 1\nR1 A B 1K\nD1 B 0 DM\n.MODEL DM D (IS=1E-14 RS=10 CJO=2P TT=1N)\n.END\n",
     1.0, "B"},
    {"DiodeReverse", "d\nV1 A 0 DC %g AC 1\nR1 A B 1K\nD1 0 B DM\n.MODEL DM D (IS=1E-14 RS=10 CJO=2P)\n"
                     "R2 B 0 1MEG\n.END\n",
     2.0, "B"},
    {"MosfetLevel1", "cs\nVDD VDD 0 DC 5\nVG G 0 DC %g AC 1\nRD VDD D 10K\n"
                     "M1 D G 0 0 NM W=10U L=1U AD=20P AS=20P PD=20U PS=20U\n"
                     ".MODEL NM NMOS (LEVEL=1 VTO=0.7 KP=50U LAMBDA=0.02 GAMMA=0.4 CJ=3E-4 CGSO=3E-10 CGDO=3E-10)\n.END\n",
     1.2, "D"},
    {"MosfetLevel3", "cs\nVDD VDD 0 DC 5\nVG G 0 DC %g AC 1\nRD VDD D 10K\n"
                     "M1 D G S 0 NM W=10U L=2U\nRS S 0 200\n"
                     ".MODEL NM NMOS (LEVEL=3 VTO=0.7 KP=50U TOX=20N RD=20 RS=20 THETA=0.05 KAPPA=0.2)\n.END\n",
     1.4, "D"},
    {"JfetSaturated", "jf\nVDD VDD 0 DC 10\nVG G 0 DC %g AC 1\nRD VDD D 2K\nJ1 D G S JM\nRS S 0 100\n"
                      ".MODEL JM NJF (VTO=-2 BETA=1E-3 LAMBDA=0.02 RD=10 RS=10 CGS=2P CGD=1P IS=1E-14)\n.END\n",
     -0.8, "D"},
    {"JfetGateForward", "jg\nVDD VDD 0 DC 1\nVG G 0 DC %g AC 1\nRG G X 1K\nJ1 VDD X 0 JM\n"
                        ".MODEL JM NJF (VTO=-2 BETA=1E-3 IS=1E-14)\n.END\n",
     0.7, "X"},
    {"BipolarCommonEmitter", "ce\nVCC VCC 0 DC 10\nVB B0 0 DC %g AC 1\nRBB B0 B 1K\nRC VCC C 5K\nQ1 C B 0 QN\n"
                             ".MODEL QN NPN (IS=1E-15 BF=100 VAF=50 RB=100 RC=10 RE=2 CJE=1P CJC=0.5P)\n.END\n",
     0.75, "C"},
    {"BipolarQuasiSaturated", "qs\nVCC VCC 0 DC 3\nVB B0 0 DC %g AC 1\nRBB B0 B 2K\nRC VCC C 1K\nQ1 C B 0 QN\n"
                              ".MODEL QN NPN (IS=1E-15 BF=100 RCO=50 QCO=1E-12 GAMMA=1E-11 VO=5 CJC=1P)\n.END\n",
     0.8, "C"},
    {"PmosExchanged", "pm\nVDD VDD 0 DC 5\nVG G 0 DC %g AC 1\nR1 VDD X 20K\nR2 Y 0 20K\n"
                      "M1 X G Y VDD PM W=10U L=1U\n"
                      ".MODEL PM PMOS (LEVEL=1 VTO=-0.8 KP=20U LAMBDA=0.03)\n.END\n",
     2.5, "Y"},
};

INSTANTIATE_TEST_SUITE_P(Stages, AcSlope, ::testing::ValuesIn(kSlopeCases),
                         [](const ::testing::TestParamInfo<SlopeCase>& info) { return std::string(info.param.name); });

// The capacitances too: the response of each stage from 100 kHz to 1 GHz against ngspice-39's
// ".ac dec 1 1e5 1e9" of the same netlist (the real and imaginary parts it prints, six digits):
// magnitude within 0.3 % (0.026 dB) and phase within 0.1 degree. The level 3 stage's gain is 0.19 %
// below ngspice's at every frequency, as its operating point's drain current is (the level 3
// currents agree within 0.5 %); the others agree to the printed digits. The level 1 model gives
// MJSW, whose default is 0.33 here and 0.5 in ngspice-39's level 1. The bipolar stages agree within
// 3e-6 and 7e-5 degree: they are held to 3e-5 (0.0003 dB) and 0.001 degree, where a base
// resistance's slopes by the junction voltages or an excess phase on another part of the transport
// falls outside.
struct ReferenceCase {
    const char* name;
    const char* netlist;
    const char* output;
    struct Point {
        double frequency;
        Complex value;
    } points[5];
    double magnitudeTolerance = 3e-3;   // of the magnitude's ratio to 1
    double degreeTolerance = 0.1;
};

class AcReference : public AcLoad, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(AcReference, AgreesWithTheReferenceSimulator)
{
    const ReferenceCase& c = GetParam();
    ASSERT_EQ(Prepare(c.netlist), kStatusOk) << Messages();
    for (const auto& point : c.points) {
        SCOPED_TRACE(point.frequency);
        ASSERT_EQ(SolveACPoint(*run, point.frequency), kStatusOk) << Messages();
        const Complex v = Vac(c.output);
        EXPECT_NEAR(std::abs(v) / std::abs(point.value), 1.0, c.magnitudeTolerance) << v << " against " << point.value;
        const double degrees = 57.29577951308232 * std::arg(v / point.value);
        EXPECT_NEAR(degrees, 0.0, c.degreeTolerance) << v << " against " << point.value;
    }
}

const ReferenceCase kReferenceCases[] = {
    {"mos1", "t\nVDD VDD 0 DC 5\nVG G 0 DC 1.2 AC 1\nRD VDD D 10K\nM1 D G 0 0 NM W=10U L=1U AD=20P AS=20P PD=20U PS=20U\nCL D 0 50F\n.MODEL NM NMOS (LEVEL=1 VTO=0.7 KP=50U LAMBDA=0.02 GAMMA=0.4 CJ=3E-4 CJSW=3E-10 MJSW=0.5 CGSO=3E-10 CGDO=3E-10 CGBO=2E-10 TOX=20N)\n.OPTIONS RELTOL=1E-7\n.END\n", "D", {{1e5, {-2.68252, 0.0009798449}}, {1e6, {-2.68248, 0.009798324}}, {1e7, {-2.67901, 0.09785885}}, {1e8, {-2.37136, 0.8683484}}, {1e9, {-0.145622, 0.7079764}}}},
    {"mos3", "t\nVDD VDD 0 DC 5\nVG G 0 DC 1.4 AC 1\nRD VDD D 10K\nM1 D G S 0 NM W=10U L=2U AD=20P AS=20P\nRS S 0 200\n.MODEL NM NMOS (LEVEL=3 VTO=0.7 KP=50U TOX=20N NSUB=1E16 RD=20 RS=20 THETA=0.05 KAPPA=0.2 CJ=2E-4 CGSO=2E-10 CGDO=2E-10)\n.OPTIONS RELTOL=1E-7\n.END\n", "D", {{1e5, {-1.64289, 5.525322e-05}}, {1e6, {-1.64289, 0.0005525322}}, {1e7, {-1.64288, 0.005525295}}, {1e8, {-1.64164, 0.05522545}}, {1e9, {-1.52382, 0.5260427}}}},
    {"pmosExchanged", "t\nVDD VDD 0 DC 5\nVG G 0 DC 2.5 AC 1\nR1 VDD X 20K\nR2 Y 0 20K\nM1 X G Y VDD PM W=10U L=1U AD=20P AS=20P\n.MODEL PM PMOS (LEVEL=1 VTO=-0.8 KP=20U LAMBDA=0.03 CJ=3E-4 CGSO=3E-10 CGDO=3E-10 TOX=20N)\n.OPTIONS RELTOL=1E-7\n.END\n", "Y", {{1e5, {-0.738106, 9.573651e-05}}, {1e6, {-0.738105, 0.0009573646}}, {1e7, {-0.738035, 0.009573125}}, {1e8, {-0.731045, 0.09521369}}, {1e9, {-0.27959, 0.6175879}}}},
    {"jfet", "t\nVDD VDD 0 DC 10\nVG G 0 DC -0.8 AC 1\nRD VDD D 2K\nJ1 D G S JM\nRS S 0 100\n.MODEL JM NJF (VTO=-2 BETA=1E-3 LAMBDA=0.02 RD=10 RS=10 CGS=2P CGD=1P IS=1E-14)\n.OPTIONS RELTOL=1E-7\n.END\n", "D", {{1e5, {-3.69109, 0.002176893}}, {1e6, {-3.69101, 0.02176857}}, {1e7, {-3.68212, 0.2173262}}, {1e8, {-2.91819, 1.863981}}, {1e9, {1.226925, 0.8718699}}}},
    {"diode", "t\nV1 A 0 DC 1 AC 1\nR1 A B 1K\nD1 B 0 DM\n.MODEL DM D (IS=1E-14 RS=10 CJO=2P TT=1N)\n.OPTIONS RELTOL=1E-7\n.END\n", "B", {{1e5, {0.07446134, -4.64518e-05}}, {1e6, {0.07445803, -0.000464494}}, {1e7, {0.07412886, -0.00462126}}, {1e8, {0.05243945, -0.0306068}}, {1e9, {0.01112443, -0.00880279}}}},
    {"bipolarCommonEmitter", "t\nVCC VCC 0 DC 10\nVB B0 0 DC 0.75 AC 1\nRBB B0 B 1K\nRC VCC C 5K\nQ1 C B 0 QN\n.MODEL QN NPN (IS=1E-15 BF=100 VAF=50 RB=100 RC=10 RE=2 CJE=1P CJC=0.5P TF=0.1N XCJC=0.8 CJS=0.2P)\n.OPTIONS RELTOL=1E-7\n.END\n", "C", {{1e5, {-153.804, 7.140301}}, {1e6, {-126.850, 58.92194}}, {1e7, {-6.48921, 31.88075}}, {1e8, {0.3199567, 3.293763}}, {1e9, {0.1851787, 0.142365}}}, 3e-5, 1e-3},
    {"pnpCommonEmitter", "t\nVEE VEE 0 DC -10\nVB B0 0 DC -0.75 AC 1\nRBB B0 B 1K\nRC VEE C 5K\nQ1 C B 0 QP\n.MODEL QP PNP (IS=1E-15 BF=80 VAF=40 RB=50 RE=1 CJE=1P CJC=0.5P TF=0.2N)\n.OPTIONS RELTOL=1E-7\n.END\n", "C", {{1e5, {-141.800, 5.811333}}, {1e6, {-121.658, 49.88401}}, {1e7, {-7.60952, 32.89844}}, {1e8, {0.352439, 3.431501}}, {1e9, {0.1757427, 0.1318623}}}, 3e-5, 1e-3},
    {"commonEmitterWithIrbAndExcessPhase", "t\nVCC VCC 0 DC 10\nVB B0 0 DC 0.75 AC 1\nRBB B0 B 1K\nRC VCC C 5K\nQ1 C B 0 QN\n.MODEL QN NPN (IS=1E-15 BF=100 VAF=30 RB=1K IRB=50U RBM=20 RC=10 RE=2 CJE=1P CJC=0.5P TF=0.3N PTF=45)\n.OPTIONS RELTOL=1E-7\n.END\n", "C", {{1e5, {-114.620, 5.789392}}, {1e6, {-91.6104, 46.31926}}, {1e7, {-3.91740, 22.06153}}, {1e8, {0.4253677, 2.262148}}, {1e9, {0.09693717, -0.229632}}}, 3e-5, 1e-3},
    {"emitterFollowerWithIrb", "t\nVCC VCC 0 DC 5\nVB B 0 DC 2 AC 1\nQ1 VCC B E QN\nRE E 0 1K\n.MODEL QN NPN (IS=1E-15 BF=100 RB=200 IRB=1M RBM=20 CJE=1P CJC=0.5P TF=0.1N)\n.OPTIONS RELTOL=1E-7\n.END\n", "E", {{1e5, {0.9782941, -4.88807e-05}}, {1e6, {0.9782938, -0.000488807}}, {1e7, {0.9782577, -0.00488773}}, {1e8, {0.9746873, -0.0485428}}, {1e9, {0.7810484, -0.320001}}}, 3e-5, 1e-3},
};

INSTANTIATE_TEST_SUITE_P(Stages, AcReference, ::testing::ValuesIn(kReferenceCases),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

// A family without small-signal stamps stops the pass with a message that names it. Every family
// the netlist can make has its stamps, so a header of the base class (which has none) stands in
// the op-amps' place.
TEST_F(AcLoad, FamilyWithoutStampsIsRefused)
{
    SetText("o\nV1 A 0 DC 1 AC 1\nR1 A 0 1K\n.END\n");
    ASSERT_EQ(GenerateAndSolve(), kStatusOk) << Messages() << run->errorText;
    CDeviceHeader unbuilt;
    testfamilies::FamilySlot slot(*run, kFamilyOpamp, unbuilt);
    unbuilt.AddDevice(new CDeviceInstance);
    EXPECT_EQ(PrepareACMatrix(*run), kStatusAlreadyReported);
    EXPECT_NE(run->errorText.find("An AC analysis with"), std::string::npos) << run->errorText;
    EXPECT_NE(run->errorText.find("is not available yet"), std::string::npos) << run->errorText;
    unbuilt.DeleteDevices();
}

} // namespace
