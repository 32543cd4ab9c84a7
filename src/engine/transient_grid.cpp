// The time grid of a transient run (see transient_grid.h).
#include "engine/transient_grid.h"

#include "engine/analysis_cases.h"
#include "expr/analysis_kinds.h"
#include "netlist/analysis_site.h"
#include "netlist/run_object.h"
#include "support/math_error.h"
#include "support/message_dialog.h"
#include "support/message_info.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>


namespace {

constexpr int kMessageIllegalTimeRange = 13545;
constexpr int kMessageLongRun = 13546;
constexpr int kMessageManyPeriods = 13544;
// Must equal kRunReasonPlotSheet in transient_analysis.cpp: that file leaves such a re-run
// uncounted, and CalcTime here repeats its span.
constexpr int kRunReasonPlotRerun = 3;
constexpr int kTimeRangeField = 0;
constexpr int kRangeFieldPlace = 1;
constexpr int kMaxStepField = 1;
constexpr double kLongRunSteps = 10000000.0;
constexpr double kManyPeriods = 1000000.0;
// Yes/No buttons (the low four style bits), No as the default button.
constexpr int kStyleYesNo = 0x04;
constexpr int kStyleSecondDefault = 0x100;
constexpr int kMessageOperatingPointFailed = 14193;
constexpr int kSkippedCaseLevel = 12;

void TrimInPlace(std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    text.erase(0, first);
}

bool IsDistortionKind(int kind)
{
    return kind == 3 || kind == 4;
}

} // namespace

// Rounds to the nearest unit by adding a half and truncating: 2.6 units become 3.1, then 3. What
// does not fit sets ok to false and returns 0 for a negative time, kUnitsOverflow for NaN or a
// time too large.
uint32_t SecondsToUnits(double seconds, double unit, bool* ok)
{
    const double scaled = std::trunc(seconds / unit + 0.5);
    bool fits = true;
    uint32_t units = 0;
    if (!(scaled >= 0.0)) {
        // Negative, or not a number: no count holds it.
        fits = false;
        units = std::isnan(scaled) ? kUnitsOverflow : 0;
    } else if (scaled > static_cast<double>(kUnitsOverflow)) {
        fits = false;
        units = kUnitsOverflow;
    } else {
        // In range by now; converting a double outside the uint32_t range would be undefined.
        units = static_cast<uint32_t>(scaled);
    }
    if (ok)
        *ok = fits;
    return units;
}

// Makes tmax one thousand million units, which a 32-bit count can hold; with tmax = 2 ms a unit is
// 2 ps. Unit counts taken earlier lose their meaning when this changes.
void SetTimeUnit(CThread& run)
{
    run.breakpointTimeUnit = run.tmax * 1e-9;
}

int TimeToSteps(const CThread& run, double time, uint32_t* units)
{
    bool fits = false;
    *units = SecondsToUnits(time, run.breakpointTimeUnit, &fits);
    if (!fits)
        return 0;   // beyond every count, or before time 0
    return *units <= kRunEndUnits ? 1 : 0;
}

int CalcTime(CThread& run, int recompute, int distortion)
{
    try {
        CAnalysisSite& site = run.Site();
        const int mode = run.newton.stateVariablesMode;
        if (mode == kStateVariablesRetrace && !recompute)
            return kStatusOk;

        int status = kStatusOk;
        if (!IsDistortionKind(run.analysisKind)) {
            // Copies, stored back only on success, so a failure does not overwrite tmax and tstart
            // here.
            double end = run.tmax;
            double printStart = run.tstart;
            status = site.EvaluateTimeRange(&run, &end, &printStart);
            if (status == kStatusOk) {
                run.tmax = end;
                run.tstart = printStart;
            }
            run.grid.runStart = 0.0;
        } else if (recompute) {
            status = site.SetDistortionLimits(run, distortion);
        }
        // A range that could not be evaluated must not move the retrace sequence on.
        if (status != kStatusOk)
            return status;

        CTransientRetrace& retrace = run.Context().transient;
        if (mode == kStateVariablesRetrace) {
            // With a width of 1 ms and a previous end of 1 ms, the next retrace runs from 1 to 2
            // ms; a re-run for the plot sheet then repeats 1 to 2 ms.
            const double width = run.tmax - run.tstart;
            if (retrace.retraceCount > 0) {
                if (site.RunReason() == kRunReasonPlotRerun) {
                    // The plot property sheet asks for the span that ended at the previous end again.
                    run.grid.runStart = retrace.previousEnd - width;
                    run.tmax = retrace.previousEnd;
                } else {
                    run.grid.runStart = retrace.previousEnd;
                    run.tmax = retrace.previousEnd + width;
                }
            }
            run.tstart = run.grid.runStart;
            retrace.previousEnd = run.tmax;
        }
        if (mode != kStateVariablesLeave && mode != kStateVariablesRetrace)
            retrace.retraceCount = 0;
        if (retrace.retraceCount == 0)
            run.grid.retraceOrigin = run.grid.runStart;

        // Must follow the last change of tmax and precede integerStart, which is counted in this
        // unit.
        SetTimeUnit(run);

        // Negated comparisons, so that NaN in the range is refused too.
        if (!(run.tmax > 0.0) || !(run.tstart >= 0.0) || !(run.tstart < run.tmax)) {
            run.ReportRunMessageId(kRangeFieldPlace, kTimeRangeField, 0, nullptr, kMessageIllegalTimeRange);
            return kStatusAlreadyReported;
        }
        run.grid.integerStart = SecondsToUnits(run.grid.runStart, run.breakpointTimeUnit);
        run.grid.span = run.tmax - run.grid.runStart;
        // 51 points over 1 ms give 1 ms / 50 = 20 µs; the floor of 2 keeps the divisor from being
        // 0.
        run.grid.printStep = run.grid.span / (std::max(retrace.numberOfPoints, 2) - 1);
        return kStatusOk;
    } catch (std::exception& e) {
        TraceException(e, "CThread::CalcTime");
        throw;
    }
}

int SetTimeStep(CThread& run, const CTimeStepRequest& request)
{
    double maxStep = request.fieldValue;
    // For distortion the field is a fraction of the period: 0.01 at 1 kHz gives 10 µs. A frequency
    // of 0 or below falls back to the default step.
    if (IsDistortionKind(run.analysisKind))
        maxStep = request.distortionFrequency > 0.0 ? request.fieldValue / request.distortionFrequency : 0.0;
    // 0 asks for the default step; a step below 0 or not a number would never reach the end.
    if (!(maxStep >= 0.0)) {
        char text[160];
        std::snprintf(text, sizeof text, "%%EMaximum time step=%g Value must be greater than or equal to zero.",
                      maxStep);
        run.ReportRunMessageFmt(kRangeFieldPlace, kMaxStepField, 0, nullptr, text);
        return kStatusAlreadyReported;
    }
    if (maxStep == 0.0)
        maxStep = run.grid.span * 0.02;
    // The cap applies to the default step too, so that MAXTIMESTEP always bounds the step.
    if (run.options.maxTimeStep > 0.0)
        maxStep = std::min(maxStep, run.options.maxTimeStep);
    run.engine.integration.maxStep = maxStep;
    // A 1 ms span with the default gives a largest step of 20 µs and a first step of 10 µs.
    run.grid.firstStep = maxStep * 0.5;

    CTransientRetrace& retrace = run.Context().transient;
    const bool retraceContinuation =
        run.newton.stateVariablesMode == kStateVariablesRetrace && retrace.retraceCount > 0;
    const bool asked = request.askedFlag && *request.askedFlag;
    // The test of maxStep stands before the division that needs it. A null askedFlag counts as not
    // asked, and a later retrace does not repeat the question.
    if (asked || maxStep <= 0.0 || run.grid.span / maxStep < kLongRunSteps || retraceContinuation ||
        request.operatingPointOnly || !TransientSettings.askLongRun)
        return kStatusOk;
    // Marked before the answer is known, so a refusal is not asked about again either.
    if (request.askedFlag)
        *request.askedFlag = 1;
    const int answer = WaitDialog(&run, 0, "ASCE", kStyleYesNo | kStyleExclamationIcon, &TransientSettings.askLongRun,
                                  kMessageLongRun);
    if (answer == kIdYes)
        return kStatusOk;
    // Whatever is not Yes ends here, with a status that stands for a failure already shown.
    run.Site().RedrawView();
    return kStatusAlreadyReported;
}

// Asks whether to go on when the span holds more than a million periods: 10 s at a 1 µs period is
// 10 million. warned is set just before asking, so a shorter period met later can still raise the
// question.
int CheckStepCount(CThread& run, double period, int32_t* warned, CCirObject* part)
{
    const CAnalysisSite& site = run.Site();
    if (site.SilentRun() || !TransientSettings.askManyPeriods || site.MonteCarloActive() ||
        *warned)
        return kStatusOk;
    if (!(period > 0.0))
        return kStatusOk;
    const double periods = run.grid.span / period;
    if (periods <= kManyPeriods || site.RunReason() == kRunReasonPlotRerun)
        return kStatusOk;
    *warned = 1;
    const int answer = WaitDialog(&run, 0, "SCNE", kStyleYesNo | kStyleSecondDefault | kStyleExclamationIcon,
                                  &TransientSettings.askManyPeriods, part, kMessageManyPeriods, periods);
    // Here only No stops the run; in SetTimeStep everything but Yes does.
    return answer == kIdNo ? kStatusStoppedByUser : kStatusOk;
}

// Adds breakpoints for the corners timing[2] to timing[5], offsets from periodStart, then moves
// periodStart on by timing[6]. An early return leaves periodStart where it was, and units tells
// the caller which corner was reached last.
int AddPeriodBreakpoints(CThread& run, double* periodStart, const double* timing, uint8_t byte1, uint8_t byte2,
                         uint32_t* units)
{
    for (int corner = 2; corner <= 5; ++corner) {
        bool fits = false;
        const uint32_t cornerUnits = SecondsToUnits(timing[corner] + *periodStart, run.breakpointTimeUnit, &fits);
        if (!fits && cornerUnits == kUnitsOverflow) {
            *units = kUnitsOverflow;
            return kStatusOk;
        }
        *units = cornerUnits;
        // Past the run's end: the remaining corners are skipped, which relies on the corners being
        // in ascending order.
        if (cornerUnits > kRunEndUnits)
            return kStatusOk;
        if (!fits)
            continue;   // a corner before time 0 is no breakpoint
        if (const int status = AddBreakpoint(run, cornerUnits, byte1, byte2, kBreakpointAnalog))
            return status;
    }
    *periodStart += timing[6];
    return kStatusOk;
}

void ReportSkippedCase(CThread& run, int* status, const char* text)
{
    const int code = *status;
    if (code == kStatusOk || code == kStatusOutOfMemory || code == kStatusAlreadyReported ||
        code == kStatusStoppedByUser)
        return;
    std::string description = run.Site().CaseDescription(run);
    TrimInPlace(description);
    int messageId = code;
    if (IsAcTypeKind(run.analysisKind) && code == kStatusFailedToConverge)
        messageId = kMessageOperatingPointFailed;

    std::string message;
    if (text) {
        message = text;
    } else if (code == kStatusTextStoredAside) {
        message = run.errorText;
    } else {
        // The table's text, its one "%g" of a convergence failure filled with the time reached; never
        // used as a format of the run's texts.
        message = StatusText(run, messageId);
    }
    // Strips a two-character lead such as %E, so "%ENo solution" is logged as "No solution".
    if (message.size() >= 2 && (message[0] == '%' || message[0] == '#') && (message[1] == 'E' || message[1] == 'W'))
        message.erase(0, 2);
    if (message.empty())
        message = "...";
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::replace(message.begin(), message.end(), '\r', ' ');
    run.StatusMessage(kSkippedCaseLevel, "*%s %s skipped.\n", message.c_str(), description.c_str());
    // Records the original code, which status loses on the next line.
    run.Site().RecordSkippedCase(run, code);
    *status = kStatusOk;
}
