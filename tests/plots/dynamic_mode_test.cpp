// The dynamic modes' values and settings without a run: the conversion of a complex value by the
// display choices (magnitude, dB, real part; degrees, radians, imaginary part; None), its print
// and the words of the choices; the real part alone outside Dynamic AC (an AC run's values by the
// choices in any mode); the mode commands, which toggle their mode and leave the other; the
// temperature and frequency texts a run reads; the circuit file's keys of a mode's Limits section.
#include "plots/dynamic_mode.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class DynamicModeTest : public ::testing::Test {
protected:
    DynamicModeTest() { WorkspaceState().dynamicMode.mode = kDynamicAc; }
    ~DynamicModeTest() override { WorkspaceState().dynamicMode.mode = -1; }

    static CDynamicSettings Choices(int first, int second)
    {
        CDynamicSettings settings;
        settings.firstValue = first;
        settings.secondValue = second;
        return settings;
    }
};

// 3 + 4j: magnitude 5, 20 log10 5 = 13.9794 dB, phase atan2(4, 3) = 0.927295 rad = 53.1301 degrees.
TEST_F(DynamicModeTest, AComplexValueIsConvertedByTheChoices)
{
    const struct {
        int first, second;
        double a, b;
    } cases[] = {
        {kDynamicMagnitude, kDynamicPhaseDegrees, 5.0, 53.13010235415598},
        {kDynamicMagnitudeDb, kDynamicPhaseRadians, 13.979400086720377, 0.9272952180016122},
        {kDynamicRealPart, kDynamicImaginaryPart, 3.0, 4.0},
    };
    for (const auto& c : cases) {
        const CDynamicPair pair = ConvertDynamicValue(Choices(c.first, c.second), 3.0, 4.0);
        EXPECT_NEAR(pair.first, c.a, 1e-12) << c.first;
        EXPECT_NEAR(pair.second, c.b, 1e-12) << c.second;
    }
    // The phase of 0 + 0j is 0; a magnitude of 0 in dB is floored at 1e-50.
    for (int second : {kDynamicPhaseDegrees, kDynamicPhaseRadians})
        EXPECT_EQ(ConvertDynamicValue(Choices(kDynamicMagnitudeDb, second), 0.0, 0.0).second, 0.0);
    EXPECT_NEAR(
        ConvertDynamicValue(Choices(kDynamicMagnitudeDb, kDynamicPhaseDegrees), 0.0, 0.0).first,
        -1000.0, 1e-9);
    // Outside Dynamic AC a value is its real part.
    WorkspaceState().dynamicMode.mode = kDynamicDc;
    const CDynamicPair real =
        ConvertDynamicValue(Choices(kDynamicMagnitude, kDynamicPhaseDegrees), 3.0, 4.0);
    EXPECT_EQ(real.first, 3.0);
    EXPECT_EQ(real.second, 0.0);
}

TEST_F(DynamicModeTest, ThePrintAndTheFormatTextShowTheChosenNumbers)
{
    const struct {
        int first, second;
        const char* printed;
        const char* words;
    } cases[] = {
        {kDynamicMagnitude, kDynamicPhaseDegrees, "5.000E+000,5.313E+001", "Mag, Degrees"},
        {kDynamicFirstNone, kDynamicPhaseDegrees, "5.313E+001", "Degrees"},
        {kDynamicMagnitude, kDynamicSecondNone, "5.000E+000", "Mag"},
        {kDynamicRealPart, kDynamicImaginaryPart, "3.000E+000,4.000E+000", "Real, Imag"},
        {kDynamicMagnitudeDb, kDynamicPhaseRadians, "1.398E+001,9.273E-001", "dB, Radians"},
    };
    for (const auto& c : cases) {
        const CDynamicSettings choices = Choices(c.first, c.second);
        EXPECT_EQ(FormatDynamicValue(choices, 3, 'E', 3.0, 4.0), c.printed) << c.words;
        EXPECT_EQ(GetDynamicFormatText(choices), c.words);
    }
    WorkspaceState().dynamicMode.mode = kDynamicDc;
    EXPECT_EQ(
        FormatDynamicValue(Choices(kDynamicMagnitude, kDynamicPhaseDegrees), 3, 'E', 3.0, 4.0),
        "3.000E+000");
    // An AC run's values show by the choices in any mode.
    for (const int mode : {-1, kDynamicDc})
        for (const auto& c : cases) {
            WorkspaceState().dynamicMode.mode = mode;
            EXPECT_EQ(FormatComplexValue(Choices(c.first, c.second), 3, 'E', 3.0, 4.0), c.printed)
                << c.words << " in mode " << mode;
        }
}

TEST_F(DynamicModeTest, EachModeCommandTogglesItsModeAndLeavesTheOther)
{
    WorkspaceState().dynamicMode.mode = -1;
    StartDynamicMode(kCommandDynamicAc);
    EXPECT_EQ(WorkspaceState().dynamicMode.mode, kDynamicAc);
    EXPECT_EQ(DynamicRunKind(), 1);
    StartDynamicMode(kCommandDynamicDc);
    EXPECT_EQ(WorkspaceState().dynamicMode.mode, kDynamicDc);
    EXPECT_EQ(DynamicRunKind(), 0);
    StartDynamicMode(kCommandDynamicDc);
    EXPECT_EQ(WorkspaceState().dynamicMode.mode, -1);
    EXPECT_EQ(DynamicRunKind(), -1);
    StartDynamicMode(kCommandDynamicAc);
    StopDynamicMode();
    EXPECT_EQ(WorkspaceState().dynamicMode.mode, -1);
}

// The run reads the lists, or the value a walk of them picked ("%g"); an edit always gets the list.
TEST_F(DynamicModeTest, TheRunReadsTheListsOrThePickedValues)
{
    CG2DDoc doc;
    doc.limits.SetText(kAcFrequencyRange, "1Meg,1");
    doc.dynamic.temperature = "25,50";
    doc.dynamic.frequencyList = "1k,10k";
    EXPECT_EQ(GetDynamicTemperatureText(doc, false), "25,50");
    EXPECT_EQ(GetDynamicFrequencyText(doc, false), "1k,10k");
    doc.dynamic.currentTemperature = 50.0;
    doc.dynamic.currentFrequency = 10000.0;
    EXPECT_EQ(GetDynamicTemperatureText(doc, false), "50");
    EXPECT_EQ(GetDynamicFrequencyText(doc, false), "10000");
    EXPECT_EQ(GetDynamicTemperatureText(doc, true), "25,50");
    EXPECT_EQ(GetDynamicFrequencyText(doc, true), "1k,10k");
    // Dynamic DC has one temperature; outside the modes the frequency is the AC range.
    WorkspaceState().dynamicMode.mode = kDynamicDc;
    EXPECT_EQ(GetDynamicTemperatureText(doc, false), "25,50");
    WorkspaceState().dynamicMode.mode = -1;
    EXPECT_EQ(GetDynamicFrequencyText(doc, false), "1Meg,1");
}

TEST_F(DynamicModeTest, TheCircuitFileKeysFillTheSettings)
{
    CDynamicSettings settings;
    for (const auto& [key, value] : {std::pair{"Temp", "27,85"},
                                     {"FreqList", "1k,2k"},
                                     {"SliderPer", "5"},
                                     {"FirstValueDisplay", "MagDB"},
                                     {"SecondValueDisplay", "Imag"},
                                     {"PlaceText", "False"},
                                     {"TextGrid", "3,-2"},
                                     {"Unknown", "1"}})
        ApplyDynamicLimitKey(settings, key, value);
    EXPECT_EQ(settings.temperature, "27,85");
    EXPECT_EQ(settings.frequencyList, "1k,2k");
    EXPECT_EQ(settings.sliderStep, "5");
    EXPECT_EQ(settings.firstValue, kDynamicMagnitudeDb);
    EXPECT_EQ(settings.secondValue, kDynamicImaginaryPart);
    EXPECT_EQ(settings.placeText, 0);
    EXPECT_EQ(settings.bannerX, 24);
    EXPECT_EQ(settings.bannerY, -16);
    ApplyDynamicLimitKey(settings, "TextPx", "40,200");
    EXPECT_EQ(settings.bannerX, 40);
    EXPECT_EQ(settings.bannerY, 200);
    // A name of neither group leaves the choice; "None" is a choice of both.
    ApplyDynamicLimitKey(settings, "FirstValueDisplay", "PhaseDeg");
    EXPECT_EQ(settings.firstValue, kDynamicMagnitudeDb);
    ApplyDynamicLimitKey(settings, "FirstValueDisplay", "None");
    ApplyDynamicLimitKey(settings, "SecondValueDisplay", "none");
    EXPECT_EQ(settings.firstValue, kDynamicFirstNone);
    EXPECT_EQ(settings.secondValue, kDynamicSecondNone);
}

} // namespace
