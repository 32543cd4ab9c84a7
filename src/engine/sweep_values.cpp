/*
 * Works out the values of a swept variable and decides when its range is used up. SetSweepStep
 * settles the step and leaves it in dc.runStep, CountSweepPoints walks the range with that step,
 * and InitSweepValue, AdvanceSweepValue and ClampSweepValue then move the current value along.
 * SetSweepStep has to come before the counting, and the counting before a list is run, because
 * HasMoreSweepPoints ends a list by sweep.count. Variable 1 lives in dc.value[1], variable 2 in
 * both sweep.variable2Value and dc.value[2].
 */
#include "engine/sweep_values.h"

#include "engine/dc_sweep.h"
#include "netlist/analysis_commands.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>

int CheckLogStep(double from, double to, double step)
{
    // A factor of 1 would stay at From for ever. NaN fails both comparisons, so it needs its own
    // test.
    if (step == 1.0 || step <= 0.0 || std::isnan(step))
        return kMsgLogStep;
    if (from == 0.0 || to == 0.0)
        return kMsgLogZero;
    // Multiplying by a positive factor cannot change the sign, so From and To must share it.
    if ((from < 0.0) != (to < 0.0))
        return kMsgLogSigns;
    return kStatusOk;
}

double ClampStep(bool log, double from, double to, double step)
{
    if (!log) {
        const double span = to - from;
        if (span > 0.0)
            return std::min(std::fabs(step), span);
        return -std::min(std::fabs(step), std::fabs(span));
    }
    if (step <= 0.0)
        return step;
    double factor = std::fabs(step);
    if (std::fabs(from) > std::fabs(to)) {
        // Falling: a factor below 1; one that would pass To in a single step lands on it.
        if (factor > 1.0)
            factor = 1.0 / factor;
        // Example: 100 to 50 with step 10 becomes 0.1, below 50 / 100, so 0.5 is taken.
        if (from != 0.0 && to / from > factor)
            factor = to / from;
    } else if (std::fabs(from) < std::fabs(to)) {
        if (factor < 1.0)
            factor = 1.0 / factor;
        if (from != 0.0 && factor > to / from)
            factor = to / from;
    }
    return factor;
}

int SetSweepStep(CDCSweepSettings& sweep, CDCRunState& dc, int i)
{
    const int method = sweep.method[i];
    double& step = sweep.step[i];
    const double start = sweep.start[i];
    const double end = sweep.end[i];
    if (method != kSweepMethodList) {
        if (step == 0.0) {
            // 1 to 1000 gives 1000^0.1, about 1.995, so ten steps cover the range. Ends of
            // opposite sign give NaN here, which CheckLogStep refuses below.
            if (method == kSweepMethodLog)
                step = start == 0.0 ? 0.0 : std::exp(0.1 * std::log(end / start));
            else
                step = (end - start) * (i == 1 ? 0.02 : 0.1);
        }
        dc.runStep[i] = step;
    }
    // Checked before ClampStep, which hands a factor of 0 or below back unchanged.
    if (method == kSweepMethodLog)
        if (const int message = CheckLogStep(start, end, step))
            return message;
    if (method == kSweepMethodLinear || method == kSweepMethodLog) {
        step = ClampStep(method == kSweepMethodLog, start, end, step);
        dc.runStep[i] = step;
        // Refused before the run rather than cut: the points would not fit, nor end in useful time.
        const double count = method == kSweepMethodLog ? std::fabs(std::log(end / start) / std::log(step))
                                                       : std::fabs((end - start) / step);
        // Written as a negated comparison so that NaN counts as too long; equal ends are let
        // through because 0 / 0 is NaN for them in the linear case.
        if (!(count < kMaxSweepPoints) && start != end)
            return kMsgSweepTooLong;
    }
    return kStatusOk;
}

void CountSweepPoints(CDCSweepSettings& sweep, const CDCRunState& dc, int i)
{
    const int method = sweep.method[i];
    const double step = dc.runStep[i];
    int count = 1;
    if (method == kSweepMethodList) {
        count = static_cast<int>(sweep.list[i].size());
    } else if (method == kSweepMethodAuto || (method == kSweepMethodLinear && step == 0.0) ||
               (method == kSweepMethodLog && step <= 0.0)) {
        count = 1;
    } else {
        double value = sweep.start[i];
        // Steps through the range instead of dividing, so the count follows the same end test.
        // From 0 to 10 by 4 it visits 0, 4, 8 and 12 and gives 4; ClampSweepValue turns the 12
        // into 10.
        while (count < kMaxSweepPoints && HasMoreSweepPoints(sweep, dc, i, value)) {
            value = method == kSweepMethodLog ? value * step : value + step;
            ++count;
        }
    }
    sweep.count[i] = count;
    if (i == 2 && method != kSweepMethodList)
        sweep.list[2].assign(static_cast<size_t>(std::max(count, 0)), 0.0);
}

void InitSweepValue(CDCSweepSettings& sweep, CDCRunState& dc, int i)
{
    double value = sweep.start[i];
    if (sweep.method[i] == kSweepMethodAuto) {
        dc.runStep[i] = sweep.step[i] * 0.01;
    } else if (sweep.method[i] == kSweepMethodList) {
        dc.runStep[i] = sweep.step[i];
        if (!sweep.list[i].empty())
            value = sweep.list[i].front();
    }
    if (i == 1) {
        dc.value[1] = value;
        return;
    }
    sweep.variable2Value = value;
    dc.value[2] = value;
    if (!sweep.list[2].empty())
        sweep.list[2][0] = value;
}

void AdvanceSweepValue(CDCSweepSettings& sweep, CDCRunState& dc, int i)
{
    const int method = sweep.method[i];
    // The index must already be that of the new point, since it picks the list entry or the slot
    // written below.
    const int index = i == 1 ? dc.pointIndex : sweep.variable2Index;
    double value = i == 1 ? dc.value[1] : sweep.variable2Value;
    if (method == kSweepMethodLog) {
        value *= dc.runStep[i];
    } else if (method == kSweepMethodList) {
        const std::vector<double>& list = sweep.list[i];
        if (index >= 0 && static_cast<size_t>(index) < list.size())
            value = list[static_cast<size_t>(index)];
    } else {
        value += dc.runStep[i];
    }
    if (i == 1) {
        dc.value[1] = value;
        return;
    }
    if (method != kSweepMethodList && index >= 0 && static_cast<size_t>(index) < sweep.list[2].size())
        sweep.list[2][static_cast<size_t>(index)] = value;
    sweep.variable2Value = value;
    dc.value[2] = value;
}

void ClampSweepValue(const CDCSweepSettings& sweep, CDCRunState& dc, int i)
{
    if (sweep.method[i] == kSweepMethodList)
        return;
    double& value = dc.value[i];
    const double end = sweep.end[i];
    if (end > sweep.start[i] ? value > end : value < end)
        value = end;
}

bool HasMoreSweepPoints(const CDCSweepSettings& sweep, const CDCRunState& dc, int i, double value)
{
    const double start = sweep.start[i];
    const double end = sweep.end[i];
    switch (sweep.method[i]) {
    case kSweepMethodAuto:
    case kSweepMethodLinear: {
        const bool rising = end > start;
        // Negated comparisons, so a NaN value ends the sweep.
        if (rising ? !(value < end) : !(value > end))
            return false;
        // The step as stored: negative for a falling range, which then has no end tolerance.
        if (std::max(std::fabs(value), std::fabs(end)) != 0.0 && std::fabs(value - end) <= sweep.step[i] * 1e-4)
            return false;
        return true;
    }
    case kSweepMethodLog: {
        if (end == 0.0)
            return false;
        // Magnitudes make a negative range work like a positive one; the 1e-4 band below treats a
        // product that rounding left just short of the end as having reached it.
        const double ratio = std::fabs(value / end);
        const bool more = std::fabs(end) > std::fabs(start) ? ratio < 1.0 : ratio > 1.0;
        return more && !(std::fabs(ratio - 1.0) <= 1e-4);
    }
    case kSweepMethodList: {
        const int index = i == 1 ? dc.pointIndex : sweep.variable2Index;
        return index < sweep.count[i];
    }
    default:
        return true;
    }
}
