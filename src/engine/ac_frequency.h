// The frequency points of an AC run: the settings record of the analysis document, the range read
// from the limits' frequency field, the four step methods and the Auto method's step control.
//
//   SetFrequencyRange (the field's numbers, or its list)    -> low, high, points, method
//   PrepareFrequencySteps                                   -> the step of the method
//   StartFrequencies                                        -> the point before the first one
//   per point: NextFrequency -> solve -> AutoFrequencyStep (Auto: keep, double or halve the step,
//              or reject the point) -> AcceptFrequency; while HasMorePoints
//
// What the limits' fields hold is evaluated by the document; the routines here work on the
// numbers. A range the method cannot step is refused with the number of its message (the caller
// reports it with the field's text and fails the run with 15055). The Auto method measures the
// change of the plotted curve between two points in the plot's screen units; the plot's height
// comes from the caller and is 200 units when it has none, so that a run without windows steps
// the same way every time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum : int32_t {
    kAcStepAuto = 0,
    kAcStepLinear = 1,
    kAcStepLog = 2,
    kAcStepList = 3,
};

// Messages of the range.
constexpr int kMsgLogNeedsNonZeroLimits = 13577;       // "%EThe high limit and low limit must be non-zero when using log stepping."
constexpr int kMsgHighLimitRange = 13578;              // "%EThe high limit must be < 1e30.  The high must be greater than the low."
constexpr int kMsgRangeNeedsLinearOrList = 13579;      // "%EThe Frequency Range step method must be set to Linear or List when the range is <=0."
constexpr int kMsgNoiseRangeNotPositive = 13580;       // "%EThe High and Low values in the Noise Frequency Range must be greater than 0."
constexpr int kMsgNoiseLogNeedsNonZeroLimits = 14000;  // "%EThe high and low values in the Noise Frequency Range must be non-zero."

// The AC settings of a 2D analysis document.
struct CACSettings {
    virtual ~CACSettings() = default;

    int32_t configuredMethod = kAcStepLog;   // the limits' step method
    std::vector<double> frequencies;          // the List method's values
    int32_t rememberedMonteCarlo = -1;        // the counts at the last AC operating point
    int32_t rememberedStepping = -1;
    int32_t rememberedSteppingFlag = 0;
    int32_t noise = 0;                        // the plots ask for noise
    double snapTolerance = 0.0;               // high × 1e-10
    int32_t limitsChanged = 0;
    double low = 0.0;
    double high = 0.0;
    double span = 0.0;
    int32_t points = 0;                       // Linear and Log
    double maximumChange = 0.0;               // Auto: fraction of the plot
    double lowerChange = 0.0;                 // 0.4 × maximumChange
    double step = 0.0;                        // Linear: the increment; Log: the factor
    double initialAutoStep = 0.0;
    int32_t noiseAtOperatingPoint = 0;
    int32_t method = 0;                       // the method of the present run
    int32_t stateVariablesMode = 0;
};

// What the limits' fields gave, evaluated by the document.
struct CAcRangeFields {
    // The frequency field's numbers: the high limit first, then the low one; how many there were.
    int count = 0;
    double high = 0.0;
    double low = 0.0;
    // The frequency field read as a list (the List method), in the field's order.
    std::vector<double> list;
    int points = 0;                 // the number-of-points field
    bool dynamic = false;           // Dynamic AC mode: the list is the Dynamic AC frequency list
    bool dynamicDialogOpen = false;
    bool optimizer = false;         // a tool drives the document
    bool noiseRange = false;        // the range is a distortion analysis's noise range
};

// Fills low, high, the points and the method from the fields (the method becomes List for good
// when the field holds one number). 0, or the message that refuses the range.
int SetFrequencyRange(CACSettings& settings, const CAcRangeFields& fields);
// The snap tolerance, the span and the step of the method; maximumChangePercent is the limits'
// "Maximum Change" (Auto). 0, or the message that refuses the range.
int PrepareFrequencySteps(CACSettings& settings, double maximumChangePercent, bool noiseRange);

// Where a run stands in its frequencies.
struct CAcPointState {
    double frequency = 0.0;
    double omega = 0.0;
    double lastAccepted = 0.0;
    double beforeLastAccepted = 0.0;
    int32_t pointIndex = 0;
    int32_t notFirstPoint = 0;
    // The Auto method's step control.
    double autoStep = 0.0;
    int32_t rejections = 0;
    int32_t pointCounter = -2;   // below 0: the next accepted points only double the step
    double plotX = 0.0;          // the X of the last accepted point, screen units
    double plotY = 0.0;
    double previousPlotY = 0.0;
    double plotAngle = 0.0;
    double previousPlotAngle = 0.0;
};

// A case starts: the Auto state afresh and the last accepted frequency just before the low limit,
// so that the first step lands on it.
void StartFrequencies(const CACSettings& settings, CAcPointState& state);

// The filter designer's characteristic frequencies: near one of them its plot's log grid becomes
// 5000 points per range.
struct CFilterFrequencies {
    bool filterPlot = false;
    double first = 0.0;
    double second = 0.0;
};

// The next frequency and omega. *signChanged: the frequency's sign differs from the last accepted
// one's (the AC matrix must be ordered again).
void NextFrequency(const CACSettings& settings, CAcPointState& state, bool zeroFrequency,
                   const CFilterFrequencies& filter, bool* signChanged);
// Without the zero-frequency flag a frequency ≥ 0 is held in [1e-30, 1e30] and a negative one in
// [−1e30, −1e-30]; with it, exactly 0 stays 0.
double ClampFrequency(double frequency, bool zeroFrequency);
bool HasMorePoints(const CACSettings& settings, const CAcPointState& state);

// The plotted point of the present frequency in screen units: its X and Y and the plot's height
// (0: the 200 units of a run without a plot window).
struct CAcPlotPoint {
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
};
// After the point's plot evaluation: 1 rejects it (the frequency goes back to the last accepted
// one and the step is halved), else 0. Without a plot (null), for a method other than Auto, in a
// replay and on the first point it only resets the X memory.
int AutoFrequencyStep(const CACSettings& settings, CAcPointState& state, const CAcPlotPoint* point, bool replay);
// An accepted point: the counters, the plot memories and the last accepted frequencies move on.
void AcceptFrequency(CAcPointState& state);
