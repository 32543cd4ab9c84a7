// The program-wide default records that new analysis windows copy, kept in the "Preferences"
// section of the settings file: for the analysis plots ("G2D"), the performance plots ("PFM") and
// the Fourier plots ("FTT") the scale options, formats, colours and fonts of a plot; the FFT
// settings of the analysis and Fourier plots; the numeric-output choices of the three kinds; the
// 3D and model-program formats, the general number formats and the table of named colours and
// fonts of schematics, text windows, histograms and 3D plots. The 2D plots' ten curve styles and
// their slope calculation are CPlotDefaults (plots/curve_style.h), which new plot rows read.
#pragma once
#include "platform/draw_styles.h"
#include "plots/fft_params.h"
#include "support/name_array.h"
#include "support/num_format.h"
#include "support/value_text.h"

#include <array>
#include <cstdint>
#include <string>

// The scale options of a plot.
struct PlotOptions {
    int sameYScales = 0;
    int enableXScaling = 0;
    int enableYScaling = 0;
    int keepXScalesSame = 0;
    int staticGrids = 0;
    int gridsX = 2;
    int gridsY = 2;
    int saveRangeEdits = 0;
    void Copy(const PlotOptions& other) { *this = other; }
    // A flag that is neither 0 nor 1 becomes 0; a grid count below 2 becomes 2.
    void Validate();
};

// The colours and formats of a plot's drawing.
struct PlotFormatSet {
    uint32_t grid = 0;
    uint8_t gridWeight = 1;
    uint8_t gridPattern = 0;
    FontSpec graphBackground;
    FontSpec trackerFore;
    uint32_t trackerBack = 0;
    uint32_t baseLine = 0;
    uint8_t baseLineWeight = 1;
    uint8_t baseLinePattern = 0;
    uint32_t extra = 0;   // the performance plots: the distortion label's background
    CNumFormat tagX;
    CNumFormat tagY;
    CNumFormat formula;
    uint32_t curveFit = 0;
    uint8_t curveFitWeight = 1;
    uint8_t curveFitPattern = 0;
    // Copies every field; the three number formats are set from the other's texts (normalised).
    void Copy(const PlotFormatSet& other);
};

// The number formats and scale texts of a plot's axes (X, then Y).
struct CPlotAxisDefaults {
    CNumFormat scale[2];
    CNumFormat value[2];    // cursor values
    CNumFormat numOut[2];   // numeric output
    std::string scaleFactor[2];
    std::string scaleUnit[2];
};

// The FFT settings of new analysis and Fourier windows.
using CFftDefaults = CFFTParams;

// The numeric-output choices of new plots.
struct NumOutDefaults {
    int write = 1;
    int mainHeader = 1;
    int limits = 1;
    int branchHeader = 1;
    int models = 0;
    int zeroModels = 1;
    int undefinedModels = 1;
    int operatingPoint = 1;
    int measurementValues = 1;
    int noise = 1;
    int values = 1;
    int waveformHeader = 1;
    int hideNonSelected = 0;
    int columnFormat = 0;
    std::string rangeStart;
    std::string rangeEnd;
    int allowDuplicateY = 0;
};

// The display flags of the analysis plots, in the order of their keys.
constexpr int kPlotDisplayFlagCount = 21;
extern const char* const kPlotDisplayFlagKeys[kPlotDisplayFlagCount];
enum PlotDisplayFlag {
    kFlagMarginLine = 10,
    kFlagMarginArrow = 11,
    kFlagMarginText = 12,
    kFlagNyquistText = 13,
    kFlagTrackerCursor = 15,
    kFlagTrackerIntercept = 16,
    kFlagTrackerBranchInfo = 17,
};

// One 2D plot kind's default record.
struct CPlotDefaultRecord {
    std::array<int, kPlotDisplayFlagCount> displayFlags{};   // only the analysis plots have keys
    int endMode = -1;   // the mouse mode a window returns to; -1 the current one
    PlotOptions options;
    PlotFormatSet formats;
    CPlotAxisDefaults axes;
    FontSpec windowBackground;
    FontSpec select;
    FontSpec unnamedFont;
    FontSpec text;
    FontSpec selectBox;
    // The ten curve styles of the performance and Fourier plots (the analysis plots' are
    // CPlotDefaults::curveStyles).
    std::array<PlotLineStyle, 10> curves{};
};

// What only the analysis plots have besides their record.
struct PlotExtras {
    uint32_t cursorPrimary = 0;
    uint32_t cursorSecondary = 0;
    FontSpec dataPointLabels;
    uint32_t dataPointLabelsBack = 0;
    uint32_t marginLine = 0;
    uint8_t marginLineWeight = 1;
    uint8_t marginLinePattern = 2;
    uint32_t marginArrow = 0;
    uint8_t marginArrowWeight = 1;
    uint8_t marginArrowPattern = 2;
    FontSpec marginText;
    uint32_t marginTextBack = 0xffffff;
};

// The named colours and fonts: 76 entries, entry 16 without a name.
constexpr int kNamedItemCount = 76;
constexpr int kNamedItemGridText = 13;
struct CNamedItem {
    const char* name;   // null: no entry
    FontSpec font;
};

// The circuit defaults of the section.
struct CCircuitPreferences {
    int gridUser = 10;
    int graphPaper = 6;
    int calcRms = 0;
    int calcAverage = 0;
    int calcPeak = 0;
    int calcVoltage = 1;
    int displayMeasure = 0;   // 0 Last, 1 RMS, 2 Average, 3 Peak
    // The shape-group priority of new schematics; empty until set: "Main" and the groups of the
    // shape libraries (circuit/shape_choice.h DefaultShapeGroups).
    CNameArray shapeGroups;
};

// The default graphic object: the drawing attributes and the font new graphic objects of analysis
// windows take, and whether a text gets the border and the fill drawn around it.
struct CDefaultObject {
    DrawStyle style;
    FontSpec font;
    int applyBorder = 0;
    int applyFill = 0;
};

struct CPreferenceRecords {
    CPlotDefaultRecord analysis;      // "G2D"
    CPlotDefaultRecord performance;   // "PFM"
    CPlotDefaultRecord fourier;       // "FTT"
    PlotExtras analysisExtras;
    CFftDefaults analysisFft;
    CFftDefaults fourierFft;
    NumOutDefaults analysisNumOut;      // "G2D"
    NumOutDefaults performanceNumOut;   // "PFM"
    NumOutDefaults fourierNumOut;       // "FFT"
    CNumFormat scale3D[3];
    CNumFormat value3D[3];
    int slope3D = 0;
    int patchColor = 1;   // 0 Clear, 1 Spectrum, 2 Gray, 3 Blue, 4 Red, 5 Green
    std::array<uint32_t, 16> customColors{};
    CNumFormat modelScaleX;
    CNumFormat modelScaleY;
    CNumFormat modelParameter;
    CNumFormat nodeVoltage, warning, operatingPoint, optimizer, watch, pathDelay, calculator, gridTextFormula;
    CCircuitPreferences circuit;
    std::array<CNamedItem, kNamedItemCount> named{};
    CDefaultObject defaultObject;
};
CPreferenceRecords& PreferenceRecords();

// Every record to its built-in values.
void SetDefaultPreferences();
// The resets behind the pages' "Default" buttons.
void ResetCircuitColors();
void ResetTextColors();
void Reset3DFormats();
void Reset3DColors();
void ResetMonteCarloColors();
void ResetModelColors();
// The default graphic object: one-pixel line in 0x800000, no fill, the default font in 0x800000,
// neither apply flag.
void ResetDefaultObject();
// The model program's X scale, Y scale and parameter formats to "2", "2" and "3".
void ResetModelProgramFormats();
void ResetPlotColors(CPlotDefaultRecord& record);
void ResetAnalysisPlotColors();
void ResetPlotScales(CPlotDefaultRecord& record);
void ResetNumOutDefaults(NumOutDefaults& record);
// The numeric-output defaults of a kind with their number formats: the analysis plots' also the
// operating-point format "3" and the formats "3E"; the performance and Fourier plots' "3".
void ResetAnalysisNumOut();
void ResetPerformanceNumOut();
void ResetFourierNumOut();

// The named entry of that name (without regard to case); null when none.
CNamedItem* FindNamedItem(const char* name);

// "Last", "RMS", "Average", "Peak" for 0 to 3; "" otherwise.
const char* CalcModeName(int mode);
// The range texts of the numeric output: "FMIN"/"FMAX" for kinds 1 and 5, "DCMIN"/"DCMAX" for 2,
// "TSTART"/"TMAX" for 0, 3 and 4; other kinds leave them.
void SetNumOutRange(NumOutDefaults& record, int analysisKind);
// The patch colour names of the 3D plots.
extern const char* const kPatchColorNames[6];
