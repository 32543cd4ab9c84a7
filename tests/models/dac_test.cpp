// The DAC's analog output against the hand formula V(out) − V(gnd) = code·(V(ref) − V(gnd))·0.5/2^n
// (code in half steps, most significant bit first), with a test double standing for the digital
// side that would give the input states:
//  - at the operating point: every word of 3 bits, and an X on the most significant bit (a quarter
//    of the reference);
//  - in a transient, a 3-bit counter stepping every microsecond: a staircase of Vref/8 steps, each
//    reached within the switching time after the code changed;
#include "schematic_parts_circuit.h"

#include "models/dac_devices.h"
#include "netlist/device_family.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using schematicparts::PartsRun;

// The states of the DAC's three input nodes 0 (MSB), 1, 2.
struct WordInputs : CDacInputs {
    // A fixed word (states 0, 1, 2 for X), or a counter of period step when step > 0.
    std::vector<int> word = {0, 0, 0};
    double step = 0.0;
    int BitState(const CThread& run, int32_t bit) const override
    {
        if (step > 0.0) {
            const int count = static_cast<int>(std::floor(run.time / step + 1e-9)) % 8;
            return (count >> (2 - bit)) & 1;
        }
        return word[static_cast<size_t>(bit)];
    }
};

constexpr double kSwitchingTime = 20e-9;

// The element JDAC (pins OUT, REF, GND) becomes a 3-bit DAC read from the test's inputs.
int DacExpander(CThread& run, CCirRecord& element)
{
    std::string name = element.GetAttrValue(CirAttr(kAttrPart));
    if (name != "JDAC")
        return schematicparts::SavedExpanders()[element.compKind](run, element);
    CDacDevice* dac = NewDacDevice(run, ElementPinNode(run, element, 0), ElementPinNode(run, element, 1),
                                   ElementPinNode(run, element, 2), {0, 1, 2}, kSwitchingTime);
    if (!dac)
        return kStatusOutOfMemory;
    dac->component = &element;
    element.device = dac;
    return kStatusOk;
}

class Dac : public PartsRun {
protected:
    void SetUp() override
    {
        PartsRun::SetUp();
        SetComponentExpander(25, DacExpander);
        static_cast<CDacHeader&>(run->deviceFamilies[kFamilyDac]).inputs = &inputs;
    }
    void TearDown() override
    {
        static_cast<CDacHeader&>(run->deviceFamilies[kFamilyDac]).inputs = nullptr;
        PartsRun::TearDown();
    }
    WordInputs inputs;
};

constexpr const char* kDcCircuit = "DAC\nVREF REF 0 4\nVG G 0 0.5\nJDAC OUT REF G JM\nRL OUT 0 1k\n.END\n";

TEST_F(Dac, EveryWordGivesItsLevelAtTheOperatingPoint)
{
    // With ground at 0.5 V and the reference at 4 V, V(out) = 0.5 + code/8 · 3.5.
    for (int code = 0; code < 8; ++code) {
        SCOPED_TRACE(code);
        inputs.word = {(code >> 2) & 1, (code >> 1) & 1, code & 1};
        ASSERT_EQ(Solve(kDcCircuit), kStatusOk) << Messages();
        EXPECT_NEAR(V("OUT"), 0.5 + code / 8.0 * 3.5, 1e-12);
    }
    // An X on the most significant bit and zeros below: a quarter of V(ref) − V(gnd).
    inputs.word = {2, 0, 0};
    ASSERT_EQ(Solve(kDcCircuit), kStatusOk) << Messages();
    EXPECT_NEAR(V("OUT"), 0.5 + 0.25 * 3.5, 1e-12);
}

TEST_F(Dac, CounterMakesAStaircase)
{
    inputs.step = 1e-6;
    RunTransient("DAC staircase\nVREF REF 0 8\nJDAC OUT REF 0 JM\nRL OUT 0 1k\n.TRAN 10n 12u 0 50n\n.END\n",
                 {"OUT"});
    // In the middle of every count the output stands at count·8/8 V.
    for (int k = 0; k < 12; ++k) {
        const double t = (k + 0.5) * 1e-6;
        EXPECT_NEAR(At(0, t), static_cast<double>(k % 8), 1e-9) << "count " << k;
    }
    // A step is done within the switching time after the first accepted point of its count
    // (the latest point before it lies within the maximum step, 50 ns).
    for (int k = 1; k < 8; ++k) {
        const double settled = k * 1e-6 + 50e-9 + kSwitchingTime;
        EXPECT_NEAR(At(0, settled), static_cast<double>(k), 1e-9) << "count " << k;
        EXPECT_NEAR(At(0, k * 1e-6 - 1e-9), static_cast<double>(k - 1), 1e-9) << "count " << k;
    }
}

} // namespace

namespace {

class DacAc : public Dac {
protected:
    void SetUp() override
    {
        Dac::SetUp();
        analysis.analysisKind = kAnalysisAc;
        analysis.runContext.SetAnalysisKind(kAnalysisAc);
    }
};

TEST_F(DacAc, TheOutputFollowsTheReferenceWithThePresentCodesGain)
{
    // The word 101: 5/8 of an AC reference of 1 (and of its 4 V DC).
    inputs.word = {1, 0, 1};
    Load("DAC in AC\nVREF REF 0 DC 4 AC 1\nJDAC OUT REF 0 JM\nRL OUT 0 1k\n.AC LIN 2 1k 2k\n.PRINT AC VM(OUT)\n.END\n");
    ASSERT_EQ(analysis.AC(), kStatusOk) << Messages();
    const int entry = run->nodes.FindName("OUT");
    ASSERT_GE(entry, 0);
    const int node = run->nodes.entries[static_cast<size_t>(entry)].number;
    EXPECT_NEAR(run->engine.ac.Value(node).re, 5.0 / 8.0, 1e-12);
    EXPECT_NEAR(run->engine.ac.Value(node).im, 0.0, 1e-12);
    EXPECT_NEAR(run->realSolution[node], 2.5, 1e-12);
}

} // namespace
