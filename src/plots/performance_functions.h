// Performance functions: one number taken from one curve of an analysis document (a rise time, the
// N'th peak, a period, a width, a slope, an RMS value, a phase margin ...).
//
// The 27 functions are numbered 0 (Rise_Time) to 26 (PP) in the order of PerformanceFunctionTable;
// 1000 + i names the .MEASURE entry i of the document instead. In expressions a call is written
//     NAME(curve, boolean, argument1, argument2, argument3)
// with as many arguments as the function's row names; the text form that the documents store is the
// same call with the curve's text (CPerformanceSpec).
//
// How each function reads its curve (x[i], y[i], X rising, points selected by the Boolean):
// - a crossing of a level L lies between points i and i+1 when y passes L there (rising: y[i] < L
//   <= y[i+1], falling: y[i] > L >= y[i+1]); its X is interpolated (linearly, or in log X and cubic
//   for frequency sweeps);
// - Rise_Time(N, Low, High): the N'th rising crossing of High minus the last rising crossing of Low
//   before it; Fall_Time the same with falling crossings of Low after High;
// - Peak/Valley: the N'th local maximum (minimum) among the inner points, a plateau counting once;
//   Peak_Valley: the N'th peak's Y minus the Y of the first valley after it;
// - Period(N): the X difference of the N'th and N+1'th rising crossings of the curve's average;
//   Frequency its inverse; Width(N, Level): the X difference of crossings N and N+1 (either way);
// - High/Low: the largest (smallest) Y and the X where it is;
// - X_Level(N, Level): the X of the N'th crossing; Y_Level(N, X): Y where X passes the value the
//   N'th time; Slope(N, X): the slope of the curve there;
// - X_Delta(N, YLow, YHigh): the N'th passage from one level to the other (a crossing of one level
//   followed by a crossing of the other), its X difference; Y_Delta(N, XLow, XHigh): Y at XHigh
//   minus Y at XLow;
// - X_Range(N, YLow, YHigh): the X extent of the N'th piece of the curve inside the band;
//   Y_Range(N, XLow, XHigh): the Y extent of the curve between the two X values;
// - RMS, Average, Integral, PP over [XMin, XMax] (the whole curve when XMin equals XMax) of the
//   curve as straight pieces between its points;
// - Phase_Margin: 180 degrees plus the phase where the gain passes 0 dB the first time;
//   Gain_Margin: minus the gain in dB where the phase passes -180 degrees the first time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CANDoc;
class CThread;

constexpr int kPerfRiseTime = 0;
constexpr int kPerfFallTime = 1;
constexpr int kPerfPeakX = 2;
constexpr int kPerfPeakY = 3;
constexpr int kPerfValleyX = 4;
constexpr int kPerfValleyY = 5;
constexpr int kPerfPeakValley = 6;
constexpr int kPerfPeriod = 7;
constexpr int kPerfFrequency = 8;
constexpr int kPerfWidth = 9;
constexpr int kPerfHighX = 10;
constexpr int kPerfHighY = 11;
constexpr int kPerfLowX = 12;
constexpr int kPerfLowY = 13;
constexpr int kPerfXLevel = 14;
constexpr int kPerfYLevel = 15;
constexpr int kPerfXDelta = 16;
constexpr int kPerfYDelta = 17;
constexpr int kPerfXRange = 18;
constexpr int kPerfYRange = 19;
constexpr int kPerfSlope = 20;
constexpr int kPerfPhaseMargin = 21;
constexpr int kPerfRms = 22;
constexpr int kPerfAverage = 23;
constexpr int kPerfGainMargin = 24;
constexpr int kPerfIntegral = 25;
constexpr int kPerfPP = 26;
constexpr int kPerfTableRows = 27;
constexpr int kPerfMeasureBase = 1000;   // 1000 + i: the .MEASURE entry i

// Tag kinds placed by the Tag commands.
constexpr int kPerfTagVertical = 7;
constexpr int kPerfTagPoint = 8;
constexpr int kPerfTagHorizontal = 9;
constexpr int kPerfTagPerformance = 12;

struct CPerformanceFunctionRow {
    const char* name;
    const char* arguments[3];   // argument labels; the list ends at the first null
    int defaults[3];
    int points;                 // cursor points the function yields
    int fields;                 // fields of the text form: expression, Boolean and arguments
    int tag;
    int prompts[3];             // string ids of the argument prompts (0: none)
};

extern const CPerformanceFunctionRow PerformanceFunctionTable[kPerfTableRows];

// ---- table rules ----
// The kind of a function name (case ignored): "Peak" 3, "Low" 13, "High" 11, "Valley" 5, then the
// table's names; -1 for a name the table does not hold.
int GetPerformanceFunctionKind(const char* name);
// Whether a text calls a performance function (a name of the table followed by "(").
bool CallsPerformanceFunction(const std::string& text);
// Whether an analysis kind offers the function: the margins only in AC and stability runs, Period
// and Frequency not in AC, DC and stability runs.
bool IsPerformanceFunctionAllowed(int kind, int analysisKind);
// True for the table's kinds except the two margins.
bool PerformanceFunctionHasBoolean(int kind);
// The field count of the text form (0 for kinds outside the table).
int PerformanceFunctionFieldCount(int kind);
// The number of numeric arguments (after the curve and the Boolean).
int PerformanceArgumentCount(int kind);
// The X-range names of an analysis kind ("TSTART"/"TMAX", "FMIN"/"FMAX", "DCMIN"/"DCMAX");
// false for other kinds.
bool GetXRangeNames(int analysisKind, const char** low, const char** high);

// NearlyEqual and PolyInterpolate, which the evaluator uses, are in plots/curve_math.h.

// ---- evaluation ----
// One curve as the evaluator reads it.
struct CPerfCurveData {
    std::vector<double> x;
    std::vector<double> y;
    // The complex values of an AC curve (empty otherwise): the margins read gain and phase from them.
    std::vector<double> re;
    std::vector<double> im;
    // Frequency sweeps: crossings and values between points are interpolated in log X, cubic.
    bool logX = false;
};

// What a function found: the value, the left and right points (indices of the points before them
// and their X and Y), and for Y_Range a second pair of X values for the cursors.
struct CPerfFound {
    double value = 0.0;
    int left = -1;
    int right = -1;
    double leftX = 0.0;
    double leftY = 0.0;
    double rightX = 0.0;
    double rightY = 0.0;
    double secondLeftX = 0.0;
    double secondRightX = 0.0;
};

// Evaluates a table kind on a curve with its three numeric arguments (in table order; unused ones
// ignored). 0, kStatusNotFound (the curve has no such instance) or kStatusInvalidArgument (a kind
// outside the table).
int EvaluatePerformanceFunction(int kind, const CPerfCurveData& data, const double values[3], CPerfFound& found);

// ---- text form ----
// One function call as the documents store it.
struct CPerformanceSpec {
    int kind = kPerfPeakY;
    int plot = 0;                 // the document's row whose Y text equals expression
    std::string expression;       // upper-case; empty: none
    bool hasExpression = false;
    std::string boolean = "1";    // at most 49 characters
    double values[3] = {1.0, 1.0, 2.0};
    std::string valueTexts[3];

    // The tolerant text form: missing texts are written from the values ("%.8g"); a .MEASURE kind
    // outside the document's list gives "".
    std::string GetText(const CANDoc* document) const;
    // The strict form: arguments always from their texts; a .MEASURE kind outside the list is
    // refused (false).
    bool GetCheckedText(const CANDoc* document, std::string& out) const;
};

constexpr size_t kPerfBooleanMax = 49;

// Reads a call text into the record (see the header comment for the rules): the kind, the
// expression (and the row of the document with that Y text), the Boolean and the arguments, whose
// values are the texts evaluated in the run (null: constants only). A text without "(" changes
// nothing; an unknown name sets kind -1 and nothing else. Outside AC and stability runs the margins
// become High_X.
void ParsePerformanceFunction(CPerformanceSpec& call, const char* text, int analysisKind, CANDoc* document,
                              CThread* run);

// The part of text from start up to the comma or closing parenthesis that ends an argument (commas
// inside parentheses and braces belong to it); the count of characters consumed.
int SplitPerformanceArgument(const std::string& text, size_t start, std::string& piece);

// The data extent of a curve, for the default arguments.
struct CPerfDataExtent {
    bool valid = false;
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
};

// The default Boolean ("1") and argument texts of a kind in an analysis kind.
void BuildPerformanceFunctionText(int analysisKind, const CPerfDataExtent& extent, int kind, std::string& boolean,
                                  std::string (&arguments)[3]);

// The argument texts a document remembers per function kind.
struct CPerformanceArgTexts {
    std::string texts[kPerfTableRows][3];
    void Init(int analysisKind);
};
