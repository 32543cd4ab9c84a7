// The settings of a dynamic mode, kept in the mode's analysis document (slot 6 Dynamic AC, slot 7
// Dynamic DC of the circuit document) and read from the "Limits" section of analysis "DynamicAC"
// or "DynamicDC" of the circuit file.
#pragma once
#include <cstdint>
#include <string>

// How a complex value is shown in Dynamic AC: the first number (one of 1447 to 1450) and the second
// (one of 1451 to 1454).
constexpr int kDynamicMagnitude = 1447;
constexpr int kDynamicMagnitudeDb = 1448;
constexpr int kDynamicRealPart = 1449;
constexpr int kDynamicFirstNone = 1450;
constexpr int kDynamicPhaseDegrees = 1451;
constexpr int kDynamicPhaseRadians = 1452;
constexpr int kDynamicImaginaryPart = 1453;
constexpr int kDynamicSecondNone = 1454;

// Flags of the grid text that is a mode's banner on the schematic (CCirText::flags). A banner lives
// only while its mode is on: it is not written into the circuit file.
constexpr int kTextDynamicAcBanner = 0x10;
constexpr int kTextDynamicDcBanner = 0x20;
constexpr int kTextDynamicBanner = kTextDynamicAcBanner | kTextDynamicDcBanner;

// The temperature of a dynamic run whose temperature text is empty.
constexpr double kDefaultDynamicTemperature = 27.0;

struct CDynamicSettings {
    std::string temperature; // Dynamic AC: the temperature list; Dynamic DC: one temperature
    std::string frequencyList; // Dynamic AC: the frequency or frequencies of the run
    std::string sliderStep; // "Slider Percentage Step Size" of the mode's sliders
    int32_t firstValue = kDynamicMagnitude;
    int32_t secondValue = kDynamicPhaseDegrees;
    int32_t placeText = 1; // the banner is placed on the schematic
    // The frequency and temperature that a walk of the lists picked (0: none picked), with their
    // "%g" prints, which the text accessors hand out.
    double currentFrequency = 0.0;
    double currentTemperature = 0.0;
    mutable std::string currentFrequencyText;
    mutable std::string currentTemperatureText;
    // Where the banner goes on the page, pixels; -1, -1 for no remembered place.
    int32_t bannerX = -1;
    int32_t bannerY = -1;
};

// The circuit-file names of the display choices ("Mag", "MagDB", "Real", "None"; "PhaseDeg",
// "PhaseRad", "Imag", "None"): the choice of a name, or 0 for a name of neither group.
int DynamicFirstValueOfName(const std::string& name);
int DynamicSecondValueOfName(const std::string& name);
// One key of a dynamic mode's "Limits" section of the circuit file: "Temp", "FreqList", "SliderPer"
// (texts), "FirstValueDisplay", "SecondValueDisplay" (the names above; another name leaves the
// choice), "PlaceText" ("True"/"False"), and the banner's place: "TextPx" in pixels or "TextGrid"
// in grid units of 8 pixels ("x,y"). Other keys are passed over.
void ApplyDynamicLimitKey(CDynamicSettings& settings, const std::string& key,
                          const std::string& value);
