/*
 * Turns the texts a user edits for a Fourier analysis into numbers. Default sets are chosen by
 * window owner and analysis kind, and EvaluateFFTParams fills a CFFTValues from the texts.
 * EvaluateFftText turns the evaluator's message pointer into a bool and a std::string.
 * FFTFrequencyStep reads period and points, so it needs values already evaluated.
 */
#include "plots/fft_params.h"

#include "run/value_eval.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cmath>
#include <cstdio>

void SetFFTDefaults(CFFTParams& params, const CFFTParams& defaults, int ownerKind, int analysisKind)
{
    if (analysisKind == 2)
        return;
    // The whole set is copied first; harmonics, floor, phase limit, flags and method therefore
    // come from the defaults, and only limits and points are overridden below.
    params = defaults;
    if (ownerKind == kFftOwnerFourier) {
        params.max = "TMAX";
        params.min = "TSTART";
        return;
    }
    if (analysisKind == 3 || analysisKind == 4)
        params.points = "16384";
    const bool timeWindow = analysisKind == 0 || analysisKind == 3 || analysisKind == 4;
    params.max = timeWindow ? "TMAX" : "FMAX";
    params.min = timeWindow ? "TSTART" : "0";
}

void ResetFFTParams(CFFTParams& params)
{
    params = CFFTParams{};
}

namespace fft_params_local {

// The value of a text in the run; false with the evaluator's text in *error.
bool EvaluateFftText(const std::string& text, CThread* run, double* value, std::string* error)
{
    // A message left non-null is the only sign of failure; *value is written either way, so
    // callers use it only on true.
    char* message = nullptr;
    *value = EvalValueErr(text.c_str(), &message, run, false);
    if (!message)
        return true;
    *error = message;
    str_free(&message);
    return false;
}

} // namespace fft_params_local

using namespace fft_params_local;

int EvaluateFFTParams(CFFTParams& params, CFFTValues& values, CThread* run, int analysisKind, int ownerKind,
                      bool report, std::string* error)
{
    const bool frequencyWindow = analysisKind == 1 || analysisKind == 5;
    const bool distortion = analysisKind == 3 || analysisKind == 4;
    std::string failure;
    int status = 0;
    values.period = 0.0;
    values.baseline = 0.0;
    values.phaseLimit = 0.0;
    double number = 0.0;
    // The distortion analyses take neither branch that writes start, so the caller must have set
    // it in values beforehand.
    if (frequencyWindow)
        values.start = 0.0;
    else if (!distortion && EvaluateFftText(params.min, run, &number, &failure))
        values.start = number;
    else if (!distortion)
        status = kStatusAlreadyReported;
    // Each later evaluation runs only while status is 0, so failure keeps the message of the first
    // text that failed.
    if (status == 0 && EvaluateFftText(params.max, run, &number, &failure))
        values.end = number;
    else if (status == 0)
        status = kStatusAlreadyReported;
    if (status == 0 && EvaluateFftText(params.points, run, &number, &failure))
        values.points = static_cast<int>(number);
    else if (status == 0)
        status = kStatusAlreadyReported;
    values.period = values.end - values.start;
    if (status == 0 && values.period <= 0.0 && !frequencyWindow)
        status = kMsgFftLowerTimeLimit;
    if (status == 0 && EvaluateFftText(params.harmonics, run, &number, &failure)) {
        values.harmonics = static_cast<int>(std::lround(number));
        if (values.harmonics < 1) {
            values.harmonics = 1;
            params.harmonics = "10";
        }
    } else if (status == 0) {
        status = kStatusAlreadyReported;
    }
    if (ownerKind == kFftOwner2D) {
        values.method = kFourierMethodFft;
    } else if (status == 0) {
        if (EvaluateFftText(params.baseLine, run, &number, &failure))
            values.baseline = number;
        else
            status = kStatusAlreadyReported;
        if (status == 0 && EvaluateFftText(params.phaseLimit, run, &number, &failure))
            values.phaseLimit = number;
        else if (status == 0)
            status = kStatusAlreadyReported;
        values.plotNegativeFrequencies = params.plotNegativeFrequencies;
        values.method = params.method;
    }
    values.includeDC = params.includeDcHarmonic;
    if (error)
        *error = failure;
    if (status == 0 || !report)
        return status;
    // The evaluator's text goes through "%s" so that a percent sign in it is not read as a format;
    // a range failure passes its message id instead.
    if (status == kStatusAlreadyReported)
        WaitDialog(run, 0, "MF", "Dialog:", "FFT Parameter", "%s", failure.c_str());
    else
        WaitDialog(run, 0, "ME", "Dialog:", "FFT Parameter", status);
    return kStatusAlreadyReported;
}

int CheckFFTPointCount(const CFFTParams& params, CThread* run, bool report)
{
    double number = 0.0;
    std::string failure;
    if (!EvaluateFftText(params.points, run, &number, &failure)) {
        if (report)
            WaitDialog(run, 0, "MF", "Dialog:", "FFT Parameter", "%s", failure.c_str());
        return kStatusAlreadyReported;
    }
    const double points = std::trunc(number);
    // Compared as doubles, so a huge value or NaN matches no n and needs no cast to int. The last
    // n is 1048576, and doubling it once more still fits an int.
    for (int n = 8; n <= kFFTMaxPoints; n *= 2)
        if (points == n)
            return kStatusOk;
    if (!report)
        return kMsgFftPointCount;
    WaitDialog(run, 0, "ME", "Dialog:", "FFT Parameter", kMsgFftPointCount);
    return kStatusAlreadyReported;
}

int FFTPointCount(CFFTValues& values)
{
    // Limits the range only: 1000 stays 1000, 3 becomes 8 and 2000000 becomes 1048576.
    if (values.points > kFFTMaxPoints)
        values.points = kFFTMaxPoints;
    if (values.points < 9)
        values.points = 8;
    return values.points;
}

double FFTFrequencyStep(const CFFTValues& values, int analysisKind, double harmonicStep)
{
    if (analysisKind == 1 || analysisKind == 5)
        return values.points != 0 ? values.period / values.points : 0.0;
    if (analysisKind == 3)
        return harmonicStep;
    return values.period != 0.0 ? 1.0 / values.period : 0.0;
}

std::string FFTStepText(double step)
{
    // NaN also gives the empty text; a step of 0 passes and shows as "0".
    if (step < 0.0 || !std::isfinite(step))
        return {};
    char text[40];
    std::snprintf(text, sizeof text, "%g", step);
    return text;
}

std::string LowerLimitForStep(double upper, double step)
{
    // Same as upper - 1 / step: upper 0.005 and step 250 give (1.25 - 1) / 250 = 0.001, a window
    // of 0.004, whose inverse is the step.
    double lower = step != 0.0 ? (upper * step - 1.0) / step : 0.0;
    // A zero upper is tested first to avoid the division. A lower limit of opposite sign gives a
    // negative ratio and so also becomes 0.
    if (upper == 0.0 || lower / upper <= 1e-6)
        lower = 0.0;
    char text[40];
    std::snprintf(text, sizeof text, "%g", lower);
    return text;
}
