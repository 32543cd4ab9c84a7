// How one curve is drawn, the number formats of a curve's axes, and the 2D plot defaults that new
// plot rows take (the ten default curve styles, the slope-calculation preference and the axis
// number formats).
#pragma once
#include <array>
#include <cstdint>
#include <string>

// Curve styles (their names: CurveStyleName and CurveStyleFromName of support/value_text.h, which
// the settings and circuit files read and write them by).
constexpr int kCurveNormal = 0;     // a line from point to point
constexpr int kCurvePopsicle = 1;   // a stem from the base line to every point, with its marker
constexpr int kCurveDataOnly = 2;   // the markers alone
constexpr int kCurveArrow = 3;      // a stem with an arrow head at the point
// Data-point marker shapes (MarkerStyleName and MarkerStyleFromName).
constexpr int kMarkerOpenCircle = 0;
constexpr int kMarkerFilledCircle = 1;
constexpr int kMarkerOpenSquare = 2;
constexpr int kMarkerFilledSquare = 3;

struct CCurveStyle {
    int32_t textColor = 0;   // colour codes
    int32_t lineColor = 0;
    int32_t lineWidth = 1;
    int32_t rainbow = 0;     // each branch of a stepped run in a colour of its own
    int32_t pointStyle = kMarkerFilledSquare;   // marker of the data points
    int32_t curveStyle = -1; // kCurveNormal ... kCurveArrow; -1 none chosen (drawn as Normal)
    uint8_t pattern = 0;     // line pattern

    // Style number index mod 10 of the 2D plot defaults.
    void SetDefault(int index);
    bool operator==(const CCurveStyle&) const = default;
};

// The number formats of a curve's X and Y axes: three per axis, as format texts ("" unset).
struct CAxisFormats {
    std::array<std::array<std::string, 3>, 2> texts;
    bool operator==(const CAxisFormats&) const = default;
};

// The 2D plot defaults of the plot preferences.
struct CPlotDefaults {
    std::array<CCurveStyle, 10> curveStyles;
    uint32_t slopeCalculation = 0;   // "G2D Slope Calculation"
    CAxisFormats numberFormats;      // what empty axis formats are filled with
};
// The program's 2D plot defaults (the preferences set them; tests may change them).
CPlotDefaults& PlotDefaults();
// Puts the built-in defaults back.
void ResetPlotDefaults();
// The built-in defaults.
CPlotDefaults BuiltInPlotDefaults();
