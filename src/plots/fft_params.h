// The FFT parameter set of an analysis document and of the program's defaults: the analysed
// interval, the number of grid points, the harmonics auto-scaled first, the display floor and phase
// limit in dB, and the method, all as texts the user edits (numbers or expressions such as "TMAX").
// CFFTValues holds the numbers a run evaluates from them.
#pragma once
#include "expr/fourier_transform.h"

#include <string>

class CThread;

struct CFFTParams {
    std::string max;          // upper limit: "TMAX" for time windows, "FMAX" for frequency windows
    std::string min;          // lower limit: "TSTART", or "0"
    std::string points = "8192";
    std::string harmonics = "10";
    std::string baseLine = "-240";
    std::string phaseLimit = "-240";
    int includeDcHarmonic = 0;
    int plotNegativeFrequencies = 0;
    int method = kFourierMethodFft;
};

// The evaluated numbers of a set.
struct CFFTValues {
    double start = 0.0;
    double end = 0.0;
    double period = 0.0;
    double baseline = 0.0;
    double phaseLimit = 0.0;
    int harmonics = 0;
    int includeDC = 0;
    int plotNegativeFrequencies = 0;
    int method = kFourierMethodFft;
    int points = 0;
};

constexpr int kMsgFftLowerTimeLimit = 10156;   // "%ELower Time Limit must be less than the Upper Time Limit"
constexpr int kMsgFftUpperFrequency = 10157;   // "%EUpper Frequency Limit must be greater than zero"
constexpr int kMsgFftPointCount = 10155;       // "%EThe number of data points must be a power of 2 ..."

// The windows a set belongs to: 5 the 2D windows, 13 the Fourier windows.
constexpr int kFftOwner2D = 5;
constexpr int kFftOwnerFourier = 13;

// A set for a window of the owner kind in an analysis of that kind, from the program's default set:
// nothing for DC (2); a Fourier window's limits are "TMAX" and "TSTART"; a 2D window's points are
// "16384" in the distortion analyses (3, 4), its limits "TMAX" and "TSTART" for 0, 3 and 4 and
// "FMAX" and "0" for the others.
void SetFFTDefaults(CFFTParams& params, const CFFTParams& defaults, int ownerKind, int analysisKind);
// The built-in defaults of the program's sets: no limits, "8192" points, "10" harmonics, "-240" dB
// for the floor and the phase, both flags off, the FFT.
void ResetFFTParams(CFFTParams& params);

// Evaluates the texts in the run (null: no run's symbols) for an analysis kind into values: the
// start is 0 for AC and Stability (1, 5); a period of 0 or below is refused (10156) except in those
// analyses; harmonics below 1 reset the text to "10". A 2D window's set (owner 5) always uses the
// FFT and reads no floor or phase limit. 0, a range message id, or 15055 after an evaluation failure;
// *error receives the evaluator's text of a failure (may be null). With report the message is shown
// ("FFT Parameter") and the result of any failure is 15055.
int EvaluateFFTParams(CFFTParams& params, CFFTValues& values, CThread* run, int analysisKind, int ownerKind,
                      bool report, std::string* error = nullptr);
// Checks the point count text: its value (truncated) must be a power of two from 8 to 1048576.
// 0; or, with report, the evaluator's text ("MF") or message 10155 ("ME") shown with the title
// "FFT Parameter" and 15055; without report 15055 or 10155.
int CheckFFTPointCount(const CFFTParams& params, CThread* run, bool report);
// The evaluated point count held within 8 to 1048576 (stored back into values).
int FFTPointCount(CFFTValues& values);
constexpr int kFFTMaxPoints = 1048576;

// The frequency step of an evaluated window: 1 / period for the time analyses (0, 3, 4), period /
// points for AC and Stability (and for harmonic distortion its own step x).
double FFTFrequencyStep(const CFFTValues& values, int analysisKind, double harmonicStep = 0.0);
// The step as the Fourier page shows it: "%g", empty for a negative or infinite step.
std::string FFTStepText(double step);
// The lower limit that gives the step over the upper limit: (upper * step - 1) / step as "%g", "0"
// when that is at most 1e-6 of the upper limit.
std::string LowerLimitForStep(double upper, double step);
