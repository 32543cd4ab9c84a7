// The op-amp family's expansion and the level-3 macromodel's values.
//
// The macromodel values of the default OPA model (C 30p, A 2E5, ROUTAC 75, ROUTDC 125, VOFF 1m,
// IOFF 1n, SRP = SRN = 5E5, IBIAS 100n, supplies ±15 V, swing ±13 V, CMRR 1E5, GBW 1MEG, PM 60,
// PD 25m, IOSC 20m) by hand, after G. R. Boyle et al., "Macromodeling of integrated circuit
// operational amplifiers", IEEE JSSC SC-9(6), 1974, at 27 °C (VT = 0.0258649 V):
//   IC = C·SRP/2 = 7.5 µA; RC = 1/(2π·GBW·C) = 5305.16 Ω; GA = 1/RC; GCM = GA/CMRR;
//   C1 = C/(2·tan PM) = 8.66025 pF; β1 = IC/(IBIAS + IOFF/2) = 74.6269, β2 = IC/(IBIAS − IOFF/2) = 75.3769;
//   RE = (β1 + β2)/(β1 + β2 + 2)·(RC − VT/IC) = 1832.08 Ω; IEE = IC·(2 + 1/β1 + 1/β2) = 15.2 µA;
//   REE = 200/IEE; RO2 = 50 Ω; GB = A/(GA·RO2) = 2.12207e7; RP = 30²/(PD − 30·IEE) = 36668.8 Ω;
//   IS2 = 1e-16·exp(VOFF/VT) = 1.03942e-16; VC = VE = 2 V; VLP = VLN = 20 V.
// The JFET pair (TYPE 3): RE = RC/2 = 2652.58 Ω, BETA = 1/(RC²·IC) = 4.73741e-3, IEE = 2·IC.
#include "../common/spice_run.h"
#include "models/opamp_devices.h"
#include "netlist/device_family.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class OpampExpansion : public spicerun::SpiceRun {
protected:
    CCirRecord* Opamp(const std::string& card)
    {
        SetText("op-amp\nVCC VP 0 15\nVEE VN 0 -15\nVIN IN 0 DC 0\nR1 IN M 1K\nR2 M OUT 10K\n"
                "X1 0 M VN OUT VP AMP\n.MODEL AMP OPA(" + card + ")\n.END\n");
        EXPECT_EQ(GenerateAt(27.0), kStatusOk) << Messages();
        CCirRecord* part = run->FindComponent("X1", 1);
        EXPECT_NE(part, nullptr);
        return part;
    }
    int Count(int family) const { return run->deviceFamilies[family].count; }
};

void ExpectRelative(double value, double expected, double tolerance, const char* what)
{
    EXPECT_NEAR(value, expected, tolerance * std::abs(expected)) << what;
}

TEST_F(OpampExpansion, BoyleValuesOfTheDefaultModel)
{
    CCirRecord* part = Opamp("LEVEL=3");
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->device, nullptr);
    CBoyleValues v;
    ASSERT_EQ(ComputeBoyleValues(*run, part, *part->device->model, 27.0, v), kStatusOk) << Messages();
    const struct {
        const char* what;
        double value;
        double expected;
    } cases[] = {
        {"IC", v.ic, 7.5e-6},          {"RC", v.rc, 5305.164769729845},   {"GA", v.ga, 1.884955592153876e-4},
        {"GCM", v.gcm, 1.884955592153876e-9}, {"C1", v.c1, 8.660254037844389e-12}, {"beta1", v.beta1, 74.6268656716418},
        {"beta2", v.beta2, 75.37688442211055}, {"RE", v.re, 1832.080864116184}, {"IEE", v.iee, 1.52e-5},
        {"REE", v.ree, 13157894.73684211}, {"RO2", v.ro2, 50.0},              {"GB", v.gb, 21220659.07891938},
        {"RP", v.rp, 36668.83963494133},   {"IS2", v.is2, 1.039419512093411e-16}, {"VC", v.vc, 2.0},
        {"VE", v.ve, 2.0},                 {"VLP", v.vlp, 20.0},              {"VLN", v.vln, 20.0},
        {"C2", v.c2, 3e-11},               {"ROUTAC", v.routac, 75.0},
    };
    for (const auto& c : cases)
        ExpectRelative(c.value, c.expected, 1e-9, c.what);
    EXPECT_EQ(v.ce, 0.0);   // equal slew rates
}

TEST_F(OpampExpansion, BoyleValuesOfAJfetPair)
{
    CCirRecord* part = Opamp("LEVEL=3 TYPE=3");
    ASSERT_NE(part, nullptr);
    CBoyleValues v;
    ASSERT_EQ(ComputeBoyleValues(*run, part, *part->device->model, 27.0, v), kStatusOk) << Messages();
    ExpectRelative(v.re, 2652.582384864922, 1e-9, "RE");
    ExpectRelative(v.beta1, 0.004737410112522891, 1e-9, "BETA1");
    ExpectRelative(v.beta2, 0.004737410112522891, 1e-9, "BETA2");
    ExpectRelative(v.iee, -1.5e-5, 1e-9, "IEE, from VCC");
    ExpectRelative(v.is1, 5.025e-8, 1e-9, "IS of J1: (IOFF/2 + IBIAS)/2");
    ExpectRelative(v.is2, 4.975e-8, 1e-9, "IS of J2: (IBIAS - IOFF/2)/2");
    ExpectRelative(v.vto2, -1.999, 1e-12, "VTO of J2: -2 + VOFF");
}

TEST_F(OpampExpansion, BoyleValuesOfAPnpPairWithUnequalSlewRates)
{
    // SRN > SRP: IC from SRN, the tail capacitor CE = 2·IC/SRP − C slows the rise.
    CCirRecord* part = Opamp("LEVEL=3 TYPE=2 SRP=5E5 SRN=1E6");
    ASSERT_NE(part, nullptr);
    CBoyleValues v;
    ASSERT_EQ(ComputeBoyleValues(*run, part, *part->device->model, 27.0, v), kStatusOk) << Messages();
    ExpectRelative(v.ic, 1.5e-5, 1e-12, "IC");
    ExpectRelative(v.ce, 3e-11, 1e-9, "CE");
    EXPECT_LT(v.iee, 0.0);
}

TEST_F(OpampExpansion, MacromodelTextNamesItsElementsAndValues)
{
    CCirRecord* part = Opamp("LEVEL=3");
    ASSERT_NE(part, nullptr);
    CBoyleValues v;
    ASSERT_EQ(ComputeBoyleValues(*run, part, *part->device->model, 27.0, v), kStatusOk);
    const std::string npn = BoyleMacroText("M", v);
    for (const char* line : {".SUBCKT M 1 2 3 4 5\n", "IEE 10 3 1.52e-05\n", "VC 5 16 2\n", "VE 17 3 2\n", "VLP 19 0 20\n",
                             "VLN 0 20 20\n", "E1 14 0 POLY(2) 5 0 3 0 0 0.5 0.5\n", "H1 18 0 VS2 1000\n",
                             "RC1 5 6 5305.164769729845\n", "RP 5 3 36668.83963494133\n", "RO2 13 14 50\n",
                             "ROUTAC 15 4 75\n", "Q1 6 2 8 QINN\n", "Q2 7 1 9 QINP\n",
                             ".MODEL QINP NPN (BF=75.37688442211055 IS=1.039419512093411e-16)\n", ".ENDS M\n"})
        EXPECT_NE(npn.find(line), std::string::npos) << line << npn;
    // PNP and JFET pairs: the tail source from VCC, the loads on VEE.
    v.type = 2;
    const std::string pnp = BoyleMacroText("M", v);
    for (const char* line : {"IEE 5 10 1.52e-05\n", "RC1 3 6 ", "RP 3 5 ", "E1 14 0 POLY(2) 3 0 5 0 0 0.5 0.5\n",
                             ".MODEL QINN PNP ("})
        EXPECT_NE(pnp.find(line), std::string::npos) << line << pnp;
    v.type = 3;
    const std::string jfet = BoyleMacroText("M", v);
    for (const char* line : {"ISS 5 10 ", "J1 6 2 8 J1\n", "J2 7 1 9 J2\n", ".MODEL J2 PJF (BETA="})
        EXPECT_NE(jfet.find(line), std::string::npos) << line << jfet;
    EXPECT_EQ(jfet.find("Q1 "), std::string::npos);
}

constexpr int kCircuitResistors = 2;   // R1, R2 of the circuit
constexpr int kCircuitSources = 3;     // VCC, VEE, VIN

TEST_F(OpampExpansion, LevelOneIsOneStageIntoRout)
{
    // One resistor Rout = ROUTDC + ROUTAC = 1.5m from the output, the transconductance A/Rout.
    CCirRecord* part = Opamp("LEVEL=1 A=1E8 ROUTAC=0.5M ROUTDC=1M");
    ASSERT_NE(part, nullptr);
    auto* amp = dynamic_cast<COpampDevice*>(part->device);
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(amp->level, 1);
    ExpectRelative(amp->rout, 1.5e-3, 1e-12, "Rout");
    ExpectRelative(amp->g, 1e8 / 1.5e-3, 1e-12, "g");
    EXPECT_EQ(Count(kFamilyResistor), kCircuitResistors + 1);
    EXPECT_EQ(Count(kFamilyCapacitor), 0);
}

TEST_F(OpampExpansion, LevelTwoHasTwoInternalStages)
{
    CCirRecord* part = Opamp("LEVEL=2");
    ASSERT_NE(part, nullptr);
    auto* amp = dynamic_cast<COpampDevice*>(part->device);
    ASSERT_NE(amp, nullptr);
    const int first = run->nodes.FindName("X1_INT");
    const int second = run->nodes.FindName("X1_INT_1");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(amp->internal[0], run->nodes.entries[static_cast<size_t>(first)].number);
    EXPECT_EQ(amp->internal[1], run->nodes.entries[static_cast<size_t>(second)].number);
    EXPECT_NE(amp->internal[0], amp->internal[1]);
    ExpectRelative(amp->g, std::cbrt(2e5) / 200.0, 1e-12, "g");
    // The first stage's current limits k·SR·C1, k = A^(-2/3), C1 = 1/(2π·(GBW/A)·Rout).
    const double c1 = 1.0 / (2.0 * 3.141592653589793 * 5.0 * 200.0);
    ExpectRelative(amp->firstHigh, 5e5 * c1 / std::pow(2e5, 2.0 / 3.0), 1e-12, "first stage's upper limit");
    ExpectRelative(amp->firstLow, -5e5 * c1 / std::pow(2e5, 2.0 / 3.0), 1e-12, "first stage's lower limit");
    ExpectRelative(amp->lastHigh, 13.0 / 200.0, 1e-12, "VPS/Rout");
    ExpectRelative(amp->lastLow, -13.0 / 200.0, 1e-12, "VNS/Rout");
    EXPECT_EQ(Count(kFamilyResistor), kCircuitResistors + 3);
    EXPECT_EQ(Count(kFamilyCapacitor), 2);
}

TEST_F(OpampExpansion, LevelThreeIsTheMacromodel)
{
    // The op-amp itself stamps nothing; the macromodel adds its nine resistors (RC1, RC2, RE1, RE2,
    // RE, RP, R2, RO2, ROUTAC), three capacitors, five diodes, two NPN transistors, seven sources
    // and five controlled sources.
    CCirRecord* part = Opamp("LEVEL=3");
    ASSERT_NE(part, nullptr);
    auto* amp = dynamic_cast<COpampDevice*>(part->device);
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(amp->level, 3);
    EXPECT_EQ(Count(kFamilyResistor), kCircuitResistors + 9);
    EXPECT_EQ(Count(kFamilyCapacitor), 3);
    EXPECT_EQ(Count(kFamilyDiode), 5);
    EXPECT_EQ(Count(kFamilyBipolar), 2);
    EXPECT_EQ(Count(kFamilyJfet), 0);
    EXPECT_EQ(Count(kFamilySpiceSource), kCircuitSources + 7);
    EXPECT_EQ(Count(kFamilySpicePoly) + Count(kFamilyDependentSource), 5);
}

TEST_F(OpampExpansion, LevelThreeWithJfetInputs)
{
    ASSERT_NE(Opamp("LEVEL=3 TYPE=3"), nullptr);
    EXPECT_EQ(Count(kFamilyBipolar), 0);
    EXPECT_EQ(Count(kFamilyJfet), 2);
    EXPECT_EQ(Count(kFamilyDiode), 5);
}

TEST_F(OpampExpansion, AnotherLevelBuildsOnlyTheOpamp)
{
    CCirRecord* part = Opamp("LEVEL=4");
    ASSERT_NE(part, nullptr);
    EXPECT_NE(dynamic_cast<COpampDevice*>(part->device), nullptr);
    EXPECT_EQ(Count(kFamilyOpamp), 1);
    EXPECT_EQ(Count(kFamilyResistor), kCircuitResistors);
    EXPECT_EQ(Count(kFamilyCapacitor), 0);
}

TEST_F(OpampExpansion, RefusedMacromodelBuildsNothing)
{
    SetText("op-amp\nVCC VP 0 15\nVEE VN 0 -15\nVIN IN 0 DC 0\nR1 IN M 1K\nR2 M OUT 10K\n"
            "X1 0 M VN OUT VP AMP\n.MODEL AMP OPA(LEVEL=3 ROUTDC=70)\n.END\n");
    EXPECT_EQ(run->generate(0, kGenerateForAnalysis), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(env.presenter.boxes[0].text, "In the OPAMP 'X1', ZoDC must be greater than ZoAC.");
    EXPECT_EQ(Count(kFamilyDiode), 0);
    EXPECT_EQ(Count(kFamilyBipolar), 0);
}

} // namespace
