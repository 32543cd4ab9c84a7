// The distortion measures of a branch, their labels and their parser, the default slots of the
// harmonic table, the output order's repair and the layout of the tables; the spectrum of a period.
#include "results/distortion_measures.h"
#include "results/distortion_output.h"
#include "results/distortion_spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A branch with H1 = 1 V, H2 = 0.1 V, H3 = 0.01 V into 1 kOhm, from 0.1 V through 50 Ohm.
CDistortionBranch SampleBranch()
{
    CDistortionBranch branch;
    branch.frequency = 1000.0;
    branch.level = 0.1;
    branch.loadResistance = 1000.0;
    branch.sourceResistance = 50.0;
    branch.sourceResistor = true;
    branch.harmonicCount = 3;
    branch.harmonics = {0.0, 1.0, 0.1, 0.01, 0.5};   // H4 lies beyond N
    branch.phase = 30.0;
    branch.noise = 1e-3;
    branch.valid = true;
    return branch;
}

double Eval(const CDistortionBranch& branch, const std::string& label)
{
    int harmonic = 1;
    const uint32_t flags = ParseDistortionMeasure(kDistHarmonicKind, label, &harmonic);
    double value = 0.0;
    EXPECT_EQ(EvalDistortionMeasure(branch, &value, flags, harmonic), 0) << label;
    return value;
}

TEST(DistortionMeasures, BranchValuesFollowTheirDefinitions)
{
    const CDistortionBranch b = SampleBranch();
    const double thd = 100.0 * std::sqrt(0.01 + 0.0001);   // percent, harmonics 2 and 3 only
    const double thdn = 100.0 * std::sqrt(0.01 + 0.0001 + 2e-6);
    const struct {
        const char* label;
        double expected;
    } cases[] = {
        {"F", 1000.0},
        {"VIN", 0.1},
        {"VIN_RMS", 0.1 / std::numbers::sqrt2},
        {"VOUT", std::sqrt(1.0 + 0.01 + 0.0001)},
        {"POUT", (1.0 + 0.01 + 0.0001) / 1000.0},
        {"PIN", 0.05 * 0.05 / 50.0},
        {"VOUT(dB)", 20.0 * std::log10(std::sqrt(1.0101))},
        {"POUT(dBm)", 10.0 * std::log10(1.0101)},
        {"THDV(%)", thd},
        {"THDV", thd / 100.0},
        {"THDV(dB)", 20.0 * std::log10(thd / 100.0)},
        {"THDP(dB)", 20.0 * std::log10(thd / 100.0)},
        {"THDNV(%)", thdn},
        {"SINADV", 100.0 / thdn},
        {"SNRV", 1.0 / (1e-3 * std::numbers::sqrt2)},
        {"H2V", 0.1},
        {"H3V_RMS", 0.01 / std::numbers::sqrt2},
        {"H2V(%)", 10.0},
        {"H2P", 0.01 / 1000.0},
        {"GAINV", 10.0},
        {"GAINV(dB)", 20.0},
        {"PHASEV", 30.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Eval(b, c.label), c.expected, std::fabs(c.expected) * 1e-12) << c.label;
}

TEST(DistortionMeasures, MissingSpectrumAndZeroValuesInDecibels)
{
    CDistortionBranch none;
    double value = 0.0;
    EXPECT_EQ(EvalDistortionMeasure(none, &value, kDistVout | kDistNoUnit | kDistPeak, 1), 1);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(EvalDistortionMeasure(none, &value, kDistThd | kDistVoltage | kDistDb | kDistPeak, 1), 1);
    EXPECT_EQ(value, 1e-50);
    CDistortionBranch zero = SampleBranch();
    zero.harmonics = {0.0, 1.0, 0.0, 0.0};
    EXPECT_EQ(EvalDistortionMeasure(zero, &value, kDistThd | kDistVoltage | kDistDb | kDistPeak, 1), 0);
    EXPECT_EQ(value, 1e-50);
}

TEST(DistortionMeasures, LabelsParseBackToTheirFlags)
{
    const struct {
        const char* label;
        uint32_t flags;
        int harmonic;
    } cases[] = {
        {"H3V(dB)", kDistHarmonic | kDistVoltage | kDistDb | kDistPeak, 3},
        {"H0V", kDistHarmonic | kDistVoltage | kDistNoUnit | kDistPeak, 1},
        {"H20000P", kDistHarmonic | kDistPower | kDistNoUnit | kDistPeak, 16384},
        {"VOUT_RMS(dB)", 0x444, 1},
        {"F", 0x301, 1},
        {"THDNP(dBm)", kDistThdn | kDistPower | kDistDbm | kDistPeak, 1},
        {"THDV(%)", 0xA220, 1},
    };
    for (const auto& c : cases) {
        int harmonic = 0;
        EXPECT_EQ(ParseDistortionMeasure(kDistHarmonicKind, c.label, &harmonic), c.flags) << c.label;
        EXPECT_EQ(harmonic, c.harmonic) << c.label;
    }
    EXPECT_EQ(GetDistortionMeasureName(kDistHarmonicKind, 0x444), "VOUT_RMS");
    const std::string none = "None", automatic = "Auto", kilo = "K";
    EXPECT_EQ(GetDistortionLabel(kDistHarmonicKind, 0xA220, 0, 0, &none, &automatic), "THDV(%V/V)");
    EXPECT_EQ(GetDistortionLabel(kDistHarmonicKind, kDistPout | kDistDbm | kDistPeak, 0, 0, &none, &automatic),
              "POUT(dBmW)");
    EXPECT_EQ(GetDistortionLabel(kDistHarmonicKind, kDistThd | kDistVoltage | kDistDb | kDistPeak, 0, 0, &none,
                                 &automatic),
              "THDV(dBV)");
    EXPECT_EQ(GetDistortionLabel(kDistHarmonicKind, kDistHarmonic | kDistVoltage | kDistNoUnit | kDistRms, 2, 0,
                                 &kilo, &automatic),
              "H2_RMSV(KV)");
    EXPECT_EQ(GetDistortionLabel(kDistHarmonicKind, kDistF | kDistNoUnit | kDistPeak, 0, 1, &none, &automatic), "F");
}

TEST(DistortionOutput, HarmonicSlotsAndTheirDefaults)
{
    const CDistortionOutput output;
    ASSERT_EQ(output.GetMeasureCount(), kHarmonicSlotCount);
    EXPECT_EQ(output.slots[0].flags, kDistF | kDistNoUnit | kDistPeak);
    EXPECT_EQ(output.slots[20].flags, kDistPout | kDistNoUnit | kDistRms);
    EXPECT_EQ(output.slots[21].flags, 0xA220u);   // THD V % peak
    EXPECT_EQ(output.slots[188].number, 9);
    int selected = 0;
    for (const int flag : output.selected)
        selected += flag;
    // F, eight basic quantities, three THD forms, THD+N in dB (V and P), SNR in dB (P), H1 to H3.
    EXPECT_EQ(selected, 18);
    for (const uint32_t flags : {0x12240u, 0x14240u, 0x44240u}) {
        const auto slot = std::find_if(output.slots.begin(), output.slots.end(),
                                       [flags](const CDistortionSlot& s) { return s.flags == flags; });
        ASSERT_NE(slot, output.slots.end()) << flags;
        EXPECT_EQ(output.selected[static_cast<size_t>(slot - output.slots.begin())], 1) << flags;
    }
}

TEST(DistortionOutput, OrderIsRepairedIntoAPermutation)
{
    CDistortionOutput output;
    std::fill(output.order.begin(), output.order.end(), -1);
    output.order[0] = 5;
    output.order[1] = 5;
    output.order[2] = 300;
    output.order[3] = 2;
    ValidateDistortionSelection(output);
    const std::vector<int> head(output.order.begin(), output.order.begin() + 8);
    EXPECT_EQ(head, (std::vector<int>{5, 2, 0, 1, 3, 4, 6, 7}));
    EXPECT_EQ(output.order.back(), 188);
}

TEST(DistortionOutput, TablesAreRightAlignedWithTheirHeaders)
{
    CDistortionOutput output;
    std::fill(output.selected.begin(), output.selected.end(), 0);
    output.selected[0] = 1;    // F
    output.selected[21] = 1;   // THD V %
    const CDistortionBranch first = SampleBranch();
    CDistortionBranch second = SampleBranch();
    second.frequency = 2000.0;
    const std::vector<CDistortionTable> tables = {{" VIN=0.1 RLoad=1000 ", {&first, &second}}};
    EXPECT_EQ(FormatDistortionTables(output, tables, ' '),
              "* VIN=0.1 RLoad=1000\n"
              "       F    THDV\n"
              "    (Hz)  (%V/V)\n"
              "  1.000K  10.050\n"
              "  2.000K  10.050\n"
              "\n\n");
}

// A sine with 10 % second and 1 % third harmonic, sampled unevenly over more than a period, gives
// its harmonics from the last period.
TEST(DistortionSpectrum, HarmonicsOfTheLastPeriod)
{
    const double f = 1000.0;
    std::vector<double> t, v;
    for (int i = 0; i <= 3000; ++i) {
        const double time = 1.5e-3 * i / 3000.0 + (i % 2 ? 1e-8 : 0.0);
        t.push_back(time);
        v.push_back(0.2 + std::sin(2 * std::numbers::pi * f * time) + 0.1 * std::cos(4 * std::numbers::pi * f * time) +
                    0.01 * std::sin(6 * std::numbers::pi * f * time));
    }
    CPeriodSpectrum spectrum;
    ASSERT_TRUE(PeriodSpectrum(t, v, 1.0 / f, 1.5e-3, 5, spectrum));
    ASSERT_EQ(spectrum.harmonics.size(), 6u);
    EXPECT_NEAR(spectrum.harmonics[0], 0.2, 1e-6);
    EXPECT_NEAR(spectrum.harmonics[1], 1.0, 1e-6);
    EXPECT_NEAR(spectrum.harmonics[2], 0.1, 1e-6);
    EXPECT_NEAR(spectrum.harmonics[3], 0.01, 1e-6);
    EXPECT_NEAR(spectrum.harmonics[4], 0.0, 1e-6);
    // A period that ends between two points takes its end value between them.
    ASSERT_TRUE(PeriodSpectrum(t, v, 1.0 / f, 1.25e-3 + 1.3e-7, 5, spectrum));
    EXPECT_NEAR(spectrum.harmonics[1], 1.0, 1e-6);
    EXPECT_NEAR(spectrum.harmonics[3], 0.01, 1e-6);
    // Points that do not cover the period give no spectrum.
    EXPECT_FALSE(PeriodSpectrum(t, v, 1.0 / f, 3e-3, 5, spectrum));
}

} // namespace
