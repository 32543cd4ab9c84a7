/*
 * Chooses the frequencies of a small-signal sweep one at a time, for linear, logarithmic, list and
 * automatic stepping. SetFrequencyRange and then PrepareFrequencySteps turn the limit fields into
 * settings, each returning 0 or a message number. StartFrequencies comes after them, because it
 * uses the step they derived to place the state one step before the low limit. For each point
 * NextFrequency proposes a frequency, AutoFrequencyStep may reject it, and AcceptFrequency commits
 * it as the base of the next step. HasMorePoints tells when the sweep is done.
 */
#include "engine/ac_frequency.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHighestFrequency = 1e30;
constexpr double kLowestFrequency = 1e-30;
constexpr double kSnapFraction = 1e-10;
constexpr double kPlotHeightWithoutWindow = 200.0;
constexpr double kAngleScale = 58.0;
constexpr double kSmallestAngle = 0.01;
constexpr double kPerRightAngle = 0.011111111111111112;   // 1/90
constexpr int kMostRejections = 20;
constexpr double kSmallestRelativeStep = 1e-10;
constexpr double kFilterGridExponent = 0.0002;   // 5000 points per range near a filter's frequency

int SignOf(double x)
{
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}

} // namespace

int SetFrequencyRange(CACSettings& settings, const CAcRangeFields& fields)
{
    // A single value overwrites configuredMethod too; the fallback to Auto further down changes
    // only method.
    if (settings.method != kAcStepList && fields.count == 1)
        settings.method = settings.configuredMethod = kAcStepList;
    if (settings.method == kAcStepList) {
        settings.frequencies = fields.list;
        if (!fields.dynamic) {
            std::sort(settings.frequencies.begin(), settings.frequencies.end());
            settings.low = settings.frequencies.empty() ? 0.0 : settings.frequencies.front();
            settings.high = settings.frequencies.empty() ? 0.0 : settings.frequencies.back();
        } else {
            if (!fields.dynamicDialogOpen && settings.frequencies.size() > 1)
                settings.frequencies.resize(1);
            // A dynamic list keeps its given order, so the limits come from a scan. An empty list
            // leaves high below low, which PrepareFrequencySteps refuses.
            settings.low = 1e200;
            settings.high = -1e200;
            for (const double f : settings.frequencies) {
                settings.low = std::min(settings.low, f);
                settings.high = std::max(settings.high, f);
            }
        }
    } else {
        settings.high = fields.high;
        settings.low = fields.low;
    }
    if (settings.method == kAcStepLog && !fields.optimizer && (settings.low == 0.0 || settings.high == 0.0))
        return fields.noiseRange ? kMsgNoiseLogNeedsNonZeroLimits : kMsgLogNeedsNonZeroLimits;
    if (settings.method == kAcStepList || fields.count == 2) {
        settings.points = std::max(fields.points, 2);
    } else {
        // Without a usable pair of limits the sweep shrinks to the one point at high: span becomes
        // 0 and HasMorePoints is false once that point is reached.
        settings.points = 1;
        settings.low = settings.high;
        settings.method = kAcStepAuto;
    }
    if (settings.method != kAcStepList && settings.high >= kHighestFrequency)
        return kMsgHighLimitRange;
    return 0;
}

int PrepareFrequencySteps(CACSettings& settings, double maximumChangePercent, bool noiseRange)
{
    // Relative to the high limit, so accumulated rounding in the steps does not decide whether the
    // end was reached.
    settings.snapTolerance = settings.high * kSnapFraction;
    settings.span = settings.high - settings.low;
    if (settings.high < settings.low)
        return kMsgHighLimitRange;
    if (settings.low <= 0.0 && settings.method != kAcStepLinear && settings.method != kAcStepList)
        return noiseRange ? kMsgNoiseRangeNotPositive : kMsgRangeNeedsLinearOrList;
    switch (settings.method) {
    case kAcStepLinear:
        if (settings.points < 1)
            settings.points = 51;
        // N points have N - 1 gaps: 0 to 100 with 51 points gives a step of 2.
        settings.step = settings.points > 1 ? settings.span / (settings.points - 1) : 0.0;
        break;
    case kAcStepLog:
        if (settings.points <= 0)
            settings.points = 10;
        // Here step is a factor, not a difference: 1 to 10000 with 5 points gives 10.
        settings.step = settings.low == 0.0 || settings.points < 2
                            ? 1.0
                            : std::pow(settings.high / settings.low, 1.0 / (settings.points - 1));
        break;
    case kAcStepAuto:
        settings.maximumChange = maximumChangePercent * 0.01;
        if (settings.maximumChange <= 0.0)
            settings.maximumChange = 1.0;
        settings.lowerChange = 0.4 * settings.maximumChange;
        // The first step is the allowed change as a share of the span, capped at a tenth of low.
        // With 5 %, 10 to 1000 gives 49.5, cut to 1.
        settings.initialAutoStep = settings.span != 0.0 ? settings.span * settings.maximumChange
                                                        : settings.maximumChange * settings.high;
        if (settings.low > 0.0)
            settings.initialAutoStep = std::min(settings.initialAutoStep, 0.1 * settings.low);
        break;
    default:
        break;
    }
    return 0;
}

// Puts lastAccepted one step before low, so that the first NextFrequency lands on low itself. For
// Log that means dividing by the factor.
void StartFrequencies(const CACSettings& settings, CAcPointState& state)
{
    state = CAcPointState{};
    state.autoStep = settings.initialAutoStep;
    state.frequency = settings.low;
    state.beforeLastAccepted = state.lastAccepted;
    switch (settings.method) {
    case kAcStepLinear:
        state.lastAccepted = settings.low - settings.step;
        break;
    case kAcStepLog:
        if (settings.step > 0.0)
            state.lastAccepted = settings.low / settings.step;
        break;
    case kAcStepAuto:
        state.lastAccepted = settings.low - state.autoStep;
        break;
    case kAcStepList:
        state.lastAccepted = settings.frequencies.empty() ? 0.0 : settings.frequencies.front();
        break;
    default:
        break;
    }
}

// Zero survives only when zeroFrequency is set; otherwise it becomes 1e-30. Negative frequencies
// keep their sign and are limited by magnitude.
double ClampFrequency(double frequency, bool zeroFrequency)
{
    if (zeroFrequency && frequency == 0.0)
        return 0.0;
    if (frequency >= 0.0)
        return std::clamp(frequency, kLowestFrequency, kHighestFrequency);
    return std::clamp(frequency, -kHighestFrequency, -kLowestFrequency);
}

void NextFrequency(const CACSettings& settings, CAcPointState& state, bool zeroFrequency,
                   const CFilterFrequencies& filter, bool* signChanged)
{
    double f = state.frequency;
    switch (settings.method) {
    case kAcStepAuto:
        f = state.lastAccepted + state.autoStep;
        break;
    case kAcStepLinear:
        f = state.lastAccepted + settings.step;
        break;
    case kAcStepLog: {
        // Near a characteristic frequency of the filter designer's plot the factor is finer.
        auto factorNear = [&](double characteristic) {
            const double ratio = characteristic > 0.0 ? state.frequency / characteristic : 0.0;
            if (filter.filterPlot && characteristic > 0.0 && ratio > 0.99 && ratio < 1.01 && settings.low != 0.0)
                return std::pow(settings.high / settings.low, kFilterGridExponent);
            return settings.step;
        };
        // The smallest factor wins, so a filter frequency within 1 % of the present point can only
        // refine the grid. With high/low = 1e6 the fine factor is about 1.0028.
        f = state.lastAccepted * std::min({factorNear(filter.first), factorNear(filter.second), settings.step});
        break;
    }
    case kAcStepList:
        if (state.pointIndex >= 0 && static_cast<size_t>(state.pointIndex) < settings.frequencies.size())
            f = settings.frequencies[static_cast<size_t>(state.pointIndex)];
        break;
    default:
        break;
    }
    f = ClampFrequency(f, zeroFrequency);
    if (settings.method != kAcStepList && f > settings.high)
        f = settings.high;
    // Zero counts as a sign of its own. The first point compares with the artificial lastAccepted:
    // a linear sweep from 0 with step 2 starts at -2 and reports a change.
    if (signChanged)
        *signChanged = SignOf(f) != SignOf(state.lastAccepted);
    state.omega = f * kTwoPi;
    if (std::fabs(f - settings.high) <= settings.snapTolerance)
        f = settings.high;
    state.frequency = f;
}

// A list is judged by pointIndex, which AcceptFrequency does not advance; it must already be past
// the point just taken. The other methods compare the present frequency with high.
bool HasMorePoints(const CACSettings& settings, const CAcPointState& state)
{
    if (settings.method == kAcStepList)
        return state.pointIndex >= 0 && static_cast<size_t>(state.pointIndex) < settings.frequencies.size();
    return std::fabs(state.frequency - settings.high) > settings.snapTolerance;
}

// Returns 1 to have the point repeated with half the step, 0 to let it stand. It must run before
// AcceptFrequency, which overwrites the previous plot values compared here.
int AutoFrequencyStep(const CACSettings& settings, CAcPointState& state, const CAcPlotPoint* point, bool replay)
{
    if (!point || settings.method != kAcStepAuto || replay || !state.notFirstPoint) {
        state.plotX = 0.0;
        return 0;
    }
    state.plotY = point->y;
    const double dy = point->y - state.previousPlotY;
    const double height = point->height != 0.0 ? point->height : kPlotHeightWithoutWindow;
    const double change = std::fabs(dy) / height;
    double dx = point->x - state.plotX;
    if (dx == 0.0)
        dx = 1.0;
    // Scaled to roughly degrees. The absolute value drops the slope's direction, so turn measures
    // only a change in steepness.
    double angle = std::fabs(std::atan(dy / dx) * kAngleScale);
    if (angle < kSmallestAngle)
        angle = 0.0;
    state.plotAngle = angle;
    const double turn = std::fabs(angle - state.previousPlotAngle) * kPerRightAngle;

    // Either measure being small doubles the step, while a rejection needs both to be large. With
    // limits 0.02 and 0.05, a change of 0.06 with a turn of 0.01 doubles, with 0.03 keeps the
    // step, and with 0.06 halves it.
    if (change < settings.lowerChange || turn < settings.lowerChange || state.pointCounter < 0) {
        state.autoStep *= 2.0;
        state.rejections = 0;
    } else if (change > settings.maximumChange && turn > settings.maximumChange) {
        ++state.rejections;
        // After 20 rejections in a row the next one is let through, so a jump in the curve cannot
        // hold the sweep forever.
        if (state.rejections > kMostRejections) {
            // The added 1e-6 keeps the divisor from being zero at frequency 0.
            state.rejections = 0;
        } else if (state.autoStep / (state.frequency + 1e-6) > kSmallestRelativeStep) {
            state.autoStep *= 0.5;
            // Rewound because HasMorePoints reads this field: a rejected point at high would
            // otherwise look like the end of the sweep. plotX stays too, so the retry measures
            // from the same accepted point.
            state.frequency = state.lastAccepted;
            return 1;
        }
    } else {
        state.rejections = 0;
    }
    state.plotX = point->x;
    return 0;
}

void AcceptFrequency(CAcPointState& state)
{
    ++state.pointCounter;
    state.previousPlotY = state.plotY;
    state.previousPlotAngle = state.plotAngle;
    // Shift before lastAccepted is overwritten, or both would hold the new frequency.
    state.beforeLastAccepted = state.lastAccepted;
    state.lastAccepted = state.frequency;
    // From here on AutoFrequencyStep has an earlier point to compare with.
    state.notFirstPoint = 1;
}
