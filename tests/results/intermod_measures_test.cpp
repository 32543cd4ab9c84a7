// The intermodulation measures of a branch, their labels, the slots of the intermodulation table,
// the 1 dB compression point and the intercept points over a table's rows.
#include "results/intermod_measures.h"
#include "results/intermod_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// F1 = 10 kHz, F2 = 12 kHz, lines 2 kHz apart: F2 = 2 V, F1 = 1.5 V, F2-F1 = 0.2 V, 2F2-F1 = 0.02 V,
// 2F1-F2 = 0.04 V, into 50 Ohm, the level 0.5 V from 50 Ohm.
CIntermodBranch TwoToneBranch()
{
    CIntermodBranch branch;
    branch.level = 0.5;
    branch.f1 = 10e3;
    branch.f2 = 12e3;
    branch.loadResistance = 50.0;
    branch.sourceResistance = 50.0;
    branch.sourceResistor = true;
    branch.binWidth = 2e3;
    branch.spectrum.assign(25, 0.0);
    branch.spectrum[6] = 2.0;
    branch.spectrum[5] = 1.5;
    branch.spectrum[1] = 0.2;
    branch.spectrum[7] = 0.02;
    branch.spectrum[4] = 0.04;
    branch.valid = true;
    return branch;
}

double EvalIm(const CIntermodBranch& branch, uint32_t flags, int expected = 0)
{
    double value = 0.0;
    EXPECT_EQ(EvalIntermodMeasure(branch, &value, flags), expected) << std::hex << flags;
    return value;
}

constexpr uint32_t kImVolt = kDistVoltage | kDistPeak;
constexpr uint32_t kImWatt = kDistPower | kDistPeak;

TEST(IntermodMeasures, ProductsOverTheirDenominators)
{
    const CIntermodBranch branch = TwoToneBranch();
    const uint32_t im2 = kDistIm2 | kDistF2MinusF1 | kDistMinusFl | kDistOverF2;
    const uint32_t im3 = kDistIm3 | kDist2F2MinusF1 | kDistMinusFl | kDistOverF2;
    const struct {
        uint32_t flags;
        double value;
    } cases[] = {
        {im2 | kImVolt | kDistNoUnit, 0.1},                                    // 0.2 / 2
        {im2 | kImVolt | kDistPercent, 10.0},
        {im2 | kImVolt | kDistDb, -20.0},
        {im2 | kImWatt | kDistDb, -20.0},                                      // (0.04/50) / (4/50)
        {im3 | kImVolt | kDistNoUnit, 0.01},
        {(im3 & ~kDist2F2MinusF1) | kDist2F1MinusF2 | kImVolt | kDistNoUnit, 0.02},
        // The first product the word names counts: F1+F2 before F2-F1 (nothing at 22 kHz).
        {im2 | kDistF1PlusF2 | kImVolt | kDistNoUnit, 0.0},
        // Over 1: the product's own power, 0.2^2 / 50 = 0.8 mW = -0.969 dBm.
        {kDistIm2 | kDistF2MinusF1 | kDistOverOne | kImWatt | kDistDbm, 10.0 * std::log10(0.8)},
        {kDistH1 | kImVolt | kDistNoUnit, 2.0},
        {kDistH1 | kImWatt | kDistDbm, 10.0 * std::log10(1000.0 * 4.0 / 50.0)},
        {kDistH1 | kDistVoltage | kDistRms | kDistNoUnit, 2.0 / std::sqrt(2.0)},
        {kDistH1 | kImVolt | kDistPercent, 100.0},
        {kDistVout | kDistPeak | kDistNoUnit, 2.0},
        {kDistPout | kDistPeak | kDistDb, 10.0 * std::log10(4.0 / 50.0)},
        {kDistPin | kDistPeak | kDistNoUnit, 0.25 * 0.25 / 50.0},           // available from RS
        {kDistVin | kDistRms | kDistNoUnit, 0.5 / std::sqrt(2.0)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EvalIm(branch, c.flags), c.value, 1e-12 + 1e-9 * std::fabs(c.value)) << std::hex << c.flags;
}

TEST(IntermodMeasures, MissingValuesAndTheLo)
{
    CIntermodBranch branch = TwoToneBranch();
    // No denominator: no value.
    EXPECT_EQ(EvalIm(branch, kDistIm2 | kDistF2MinusF1 | kImVolt | kDistNoUnit, 1), 0.0);
    // An LO of 2 kHz subtracted moves F2 to 10 kHz (the F1 line) and F2-F1 to 0 Hz.
    branch.lo = 2e3;
    EXPECT_DOUBLE_EQ(EvalIm(branch, kDistH1 | kDistMinusFl | kImVolt | kDistNoUnit), 1.5);
    EXPECT_DOUBLE_EQ(EvalIm(branch, kDistH1 | kDistPlusFl | kImVolt | kDistNoUnit), 0.02);
    // No spectrum: VOUT is 1 and a product 0 (1e-50 in dB), neither with a value.
    branch.valid = false;
    EXPECT_EQ(EvalIm(branch, kDistVout | kDistPeak | kDistNoUnit, 1), 1.0);
    EXPECT_EQ(EvalIm(branch, kDistIm3 | kDist2F2MinusF1 | kDistOverF2 | kImVolt | kDistDb, 1), 1e-50);
}

TEST(IntermodMeasures, NearestLineTakesTheLowerOfTwo)
{
    const CIntermodBranch branch = TwoToneBranch();
    EXPECT_EQ(IntermodAmplitudeAt(branch, 12.9e3), 2.0);
    EXPECT_EQ(IntermodAmplitudeAt(branch, 13e3), 2.0);
    EXPECT_EQ(IntermodAmplitudeAt(branch, -13.1e3), 0.02);
    EXPECT_EQ(IntermodAmplitudeAt(branch, 1e9), 0.0);
}

TEST(IntermodMeasures, LabelsInTheirForms)
{
    const uint32_t im3 = kDistIm3 | kDist2F1MinusF2 | kDistMinusFl | kDistOverF2 | kImVolt | kDistDb;
    EXPECT_EQ(GetDistortionLabel(kDistIntermodKind, im3, 0, 2, nullptr, nullptr), "IM3V(dB)=(2F1-F2-FL) / F2");
    EXPECT_EQ(GetDistortionLabel(kDistIntermodKind, im3, 0, 3, nullptr, nullptr), "IM3V(dB)(2F1-F2-FL) / F2");
    EXPECT_EQ(GetDistortionLabel(kDistIntermodKind, im3, 0, 1, nullptr, nullptr), "IM3V");
    EXPECT_EQ(GetDistortionLabel(kDistIntermodKind, kDistH1 | kImVolt | kDistDb, 0, 2, nullptr, nullptr),
              "H1V(dB)=Magnitude of First Harmonic (F2)");
    const uint32_t im2 = kDistIm2 | kDistF1PlusF2 | kDistMinusFl | kDistOverF2 | kImVolt | kDistNoUnit;
    EXPECT_EQ(GetDistortionLabel(kDistIntermodKind, im2, 0, 4, nullptr, nullptr), "IM2V(F1+F2-FL) / F2");
    EXPECT_EQ(GetDistortionLabel(kDistIntermodKind, kDistIm2 | kDistWithNoise | kDistF2MinusF1 | kDistOverF2 |
                                                        kDistOverOne | kImWatt | kDistDbm,
                                  0, 2, nullptr, nullptr),
              "IM2NP(dBm)=(F2-F1) / (F2 + 1)");
    // With the column's scale texts: a power in dB is dBW, a ratio without unit W/W.
    const std::string none = "None", automatic = "Auto";
    EXPECT_EQ(GetDistortionLabel(kDistIntermodKind, kDistIm3 | kDist2F2MinusF1 | kDistOverOne | kImWatt | kDistDb, 0,
                                 0, &none, &automatic),
              "IM3P(dBW)");
    EXPECT_EQ(GetDistortionLabel(kDistIntermodKind, kDistIm3 | kDist2F2MinusF1 | kDistOverF2 | kImWatt | kDistNoUnit,
                                 0, 0, &none, &automatic),
              "IM3P(W/W)");
    EXPECT_EQ(GetDistortionLabel(kDistIntermodKind, kDistH1 | kImWatt | kDistNoUnit, 0, 0, &none, &automatic),
              "H1P(W)");
}

TEST(IntermodOutput, SlotsOfTheTable)
{
    CDistortionOutput output;
    output.SetDefaults(kDistIntermodKind);
    ASSERT_EQ(output.GetMeasureCount(), kIntermodSlotCount);
    EXPECT_EQ(output.slots[20].flags, 0x4012240u);
    EXPECT_EQ(output.slots[24].flags, 0x4014300u);
    EXPECT_EQ(output.slots[25].flags, 0x8020u);
    EXPECT_EQ(output.slots[26].flags, 0x8080u);
    EXPECT_EQ(output.slots[99].number, 18);
    // Two curves use 33 slots; a voltage curve's dBm slot is not one of them.
    const std::vector<uint32_t> power = {kIntermodDefaultCurves[0], kIntermodDefaultCurves[1]};
    EXPECT_EQ(IntermodMeasureCount(output, power, false), 33);
    EXPECT_EQ(IntermodMeasureCount(output, power, true), 33);
    const CDistortionSlot resolved = ResolvedIntermodSlot(output, 30, power);
    EXPECT_EQ(resolved.flags, (kIntermodDefaultCurves[1] & ~kDistDb) | kDistDbm);
    EXPECT_EQ(resolved.number, 1);
    int selected = 0;
    for (int slot = 0; slot < 33; ++slot)
        selected += output.selected[static_cast<size_t>(slot)];
    // 14 basic, 3 of H1, 4 of the two curves.
    EXPECT_EQ(selected, 21);
}

TEST(InterceptPoints, CompressionPoint)
{
    EXPECT_EQ(CompressionPointText({-30, -20, -10, 0}, {-20, -10, -0.5, 5}, false),
              "1dB compression point: P1dBm -8.9,0.1");
    EXPECT_EQ(CompressionPointText({-30, -20, -10}, {-20, -5, 10}, true),
              "Can't calculate P1dB. Never found 1dB point drop.");
    // A step down by 2 dB at one x (slope 1) has no crossing; the next pair's line has one.
    EXPECT_EQ(CompressionPointText({-30, -20, -20, -10}, {-20, -10, -12, -3}, true),
              "1dB compression point: P1dB -30.0,-21.0");
    // Linear throughout: no drop.
    EXPECT_EQ(CompressionPointText({-30, -20, -10}, {-20, -10, 0}, true),
              "Can't calculate P1dB. Never found 1dB point drop.");
}

TEST(InterceptPoints, ThirdOrderIntercept)
{
    const std::vector<double> x = {-30, -20, -10};
    const std::vector<double> fundamental = {-20, -10, 0};
    EXPECT_EQ(InterceptText(3, x, {-110, -80, -50}, fundamental, false), " IIP3=15dBm  OIP3=25dBm");
    EXPECT_EQ(InterceptText(3, x, {-105, -80, -55}, fundamental, false),
              " IIP3: Slope (2.5) too inaccurate to calculate OIP3.");
    // IM2 of slope 2 through (-30, -80) and the fundamental through (-30, -20): IIP2 = 10 - 60 + 80.
    EXPECT_EQ(InterceptText(2, x, {-80, -60, -40}, fundamental, true), " IIP2=30dB  OIP2=40dB");
    EXPECT_EQ(InterceptText(2, {-10, -10}, {-80, -60}, {-10, 0}, true), "");
}

} // namespace
