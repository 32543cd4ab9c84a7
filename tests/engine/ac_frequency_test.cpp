// The frequency points of an AC run: ranges, the four step methods, the refusals and the Auto
// method's step control, run through the loop the AC run drives them with.
#include "engine/ac_frequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// The settings of a range read from fields: the method configured, then the range read and the
// steps prepared; 0 or the first refusal.
int Prepare(CACSettings& s, int method, const CAcRangeFields& fields, double maximumChangePercent = 0.0)
{
    s.configuredMethod = s.method = method;
    if (const int message = SetFrequencyRange(s, fields))
        return message;
    return PrepareFrequencySteps(s, maximumChangePercent, fields.noiseRange);
}

CAcRangeFields Range(double high, double low, int points)
{
    CAcRangeFields f;
    f.count = 2;
    f.high = high;
    f.low = low;
    f.points = points;
    return f;
}

// The accepted frequencies of a run; plotY maps a frequency to the plotted Y (null: no plot).
std::vector<double> Points(const CACSettings& s, const std::function<double(double)>& plotY = nullptr,
                        bool zeroFrequency = false)
{
    CAcPointState state;
    StartFrequencies(s, state);
    std::vector<double> accepted;
    for (int guard = 0; guard < 100000; ++guard) {
        NextFrequency(s, state, zeroFrequency, {}, nullptr);
        CAcPlotPoint point;
        if (plotY) {
            point.x = std::log10(state.frequency) * 100.0;   // a log axis, 100 units a decade
            point.y = plotY(state.frequency);
        }
        if (!AutoFrequencyStep(s, state, plotY ? &point : nullptr, false)) {
            accepted.push_back(state.frequency);
            AcceptFrequency(state);
        }
        ++state.pointIndex;
        if (!HasMorePoints(s, state))
            break;
    }
    return accepted;
}

TEST(AcFrequency, LogFourPointsAreDecadesAndTheLastSnapsToHigh)
{
    CACSettings s;
    ASSERT_EQ(Prepare(s, kAcStepLog, Range(1e6, 1000, 4)), 0);
    const std::vector<double> f = Points(s);
    ASSERT_EQ(f.size(), 4u);
    const double expected[] = {1000, 1e4, 1e5, 1e6};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(f[i], expected[i], 1e-9 * expected[i]);
    EXPECT_EQ(f.back(), 1e6);
}

TEST(AcFrequency, LinearTwoPointsAreTheLimits)
{
    CACSettings s;
    ASSERT_EQ(Prepare(s, kAcStepLinear, Range(1e6, 1000, 2)), 0);
    EXPECT_EQ(Points(s), (std::vector<double>{1000, 1e6}));
}

// A linear range from 0 starts at 1e-30 (0 is raised unless a plot row needs 0 Hz) and steps by 1.
TEST(AcFrequency, LinearFromZeroStartsAtTheSmallestFrequency)
{
    CACSettings s;
    ASSERT_EQ(Prepare(s, kAcStepLinear, Range(100, 0, 101)), 0);
    std::vector<double> f = Points(s);
    ASSERT_EQ(f.size(), 101u);
    EXPECT_EQ(f[0], 1e-30);
    EXPECT_NEAR(f[1], 1.0, 1e-12);
    EXPECT_NEAR(f[50], 50.0, 1e-10);
    EXPECT_EQ(f.back(), 100.0);
    // With the zero-frequency flag the first point is 0 Hz itself.
    f = Points(s, nullptr, true);
    EXPECT_EQ(f[0], 0.0);
}

// One number in the frequency field turns the method into List for good: one point there.
TEST(AcFrequency, ASingleValueBecomesAList)
{
    CACSettings s;
    CAcRangeFields fields;
    fields.count = 1;
    fields.high = 1000;
    fields.list = {1000};
    ASSERT_EQ(Prepare(s, kAcStepLog, fields), 0);
    EXPECT_EQ(s.method, kAcStepList);
    EXPECT_EQ(s.configuredMethod, kAcStepList);
    EXPECT_EQ(Points(s), (std::vector<double>{1000}));
}

// A list runs sorted; in Dynamic AC mode with its dialog open it keeps its order, with the dialog
// closed only its first value runs.
TEST(AcFrequency, ListsAreSortedExceptInDynamicMode)
{
    CAcRangeFields fields;
    fields.list = {3, 1, 2};
    CACSettings s;
    ASSERT_EQ(Prepare(s, kAcStepList, fields), 0);
    EXPECT_EQ(Points(s), (std::vector<double>{1, 2, 3}));
    fields.dynamic = fields.dynamicDialogOpen = true;
    CACSettings dynamic;
    ASSERT_EQ(Prepare(dynamic, kAcStepList, fields), 0);
    EXPECT_EQ(Points(dynamic), (std::vector<double>{3, 1, 2}));
    EXPECT_EQ(dynamic.low, 1);
    EXPECT_EQ(dynamic.high, 3);
    fields.dynamicDialogOpen = false;
    CACSettings closed;
    ASSERT_EQ(Prepare(closed, kAcStepList, fields), 0);
    EXPECT_EQ(Points(closed), (std::vector<double>{3}));
}

TEST(AcFrequency, RangesTheMethodsCannotStepAreRefused)
{
    const struct {
        int method;
        CAcRangeFields fields;
        int message;
    } cases[] = {
        {kAcStepLinear, Range(0, 100, 10), kMsgHighLimitRange},       // high below low
        {kAcStepLog, Range(0, 100, 10), kMsgLogNeedsNonZeroLimits},   // a zero limit
        {kAcStepLog, Range(2e30, 1, 10), kMsgHighLimitRange},         // high at 1e30 or more
        {kAcStepAuto, Range(1e6, 0, 10), kMsgRangeNeedsLinearOrList}, // low ≤ 0
        {kAcStepLinear, Range(1e6, -5, 10), 0},                           // Linear steps through 0
    };
    for (const auto& c : cases) {
        CACSettings s;
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Prepare(s, c.method, c.fields), c.message);
    }
    // The noise range of a distortion analysis has its own texts.
    CAcRangeFields noise = Range(0, 100, 10);
    noise.noiseRange = true;
    CACSettings s;
    EXPECT_EQ(Prepare(s, kAcStepLog, noise), kMsgNoiseLogNeedsNonZeroLimits);
    noise = Range(1e6, 0, 10);
    noise.noiseRange = true;
    CACSettings t;
    EXPECT_EQ(Prepare(t, kAcStepAuto, noise), kMsgNoiseRangeNotPositive);
}

// Auto on a flat response doubles the step at every point.
TEST(AcFrequency, AutoDoublesTheStepOnAFlatResponse)
{
    CACSettings s;
    ASSERT_EQ(Prepare(s, kAcStepAuto, Range(1e5, 100, 0), 5.0), 0);
    EXPECT_DOUBLE_EQ(s.initialAutoStep, 10.0);   // at most a tenth of the low limit
    const std::vector<double> f = Points(s, [](double) { return 50.0; });
    ASSERT_GE(f.size(), 4u);
    EXPECT_EQ(f[0], 100.0);
    for (size_t i = 1; i + 1 < f.size(); ++i)
        EXPECT_NEAR(f[i] - f[i - 1], 10.0 * std::pow(2.0, static_cast<double>(i - 1)), 1e-9 * f[i]) << i;
    EXPECT_EQ(f.back(), 1e5);
}

// On a steep, turning response the step halves where the curve turns: a resonance dip that the
// flat parts' doubling steps would jump over is resolved.
TEST(AcFrequency, AutoHalvesTheStepWhereTheCurveTurns)
{
    CACSettings s;
    ASSERT_EQ(Prepare(s, kAcStepAuto, Range(2000, 100, 0), 5.0), 0);
    // A dip at 1 kHz, 200 screen units deep and 100 Hz wide.
    auto dip = [](double f) { return -200.0 / (1.0 + std::pow((f - 1000.0) / 100.0, 2)); };
    const std::vector<double> f = Points(s, dip);
    const std::vector<double> flat = Points(s, [](double) { return 0.0; });
    EXPECT_EQ(f.back(), 2000.0);
    EXPECT_GT(f.size(), flat.size() + 5);
    bool nearDip = false;
    double widest = 0.0;
    for (size_t i = 1; i < f.size(); ++i) {
        EXPECT_GT(f[i], f[i - 1]);
        nearDip = nearDip || std::fabs(f[i] - 1000.0) < 50.0;
        if (f[i] > 700.0 && f[i] < 1000.0)
            widest = std::max(widest, f[i] - f[i - 1]);
    }
    EXPECT_TRUE(nearDip);
    EXPECT_LE(widest, 80.0);   // on the way into the dip; the flat run steps by 320 there
}

// A point whose plot cannot settle is taken after 20 rejections in a row with its step unchanged.
TEST(AcFrequency, AutoAcceptsAfterTwentyRejections)
{
    CACSettings s;
    ASSERT_EQ(Prepare(s, kAcStepAuto, Range(1e4, 1000, 0), 1.0), 0);
    CAcPointState state;
    StartFrequencies(s, state);
    // Two accepted points first (the point counter starts below 0).
    for (int i = 0; i < 3; ++i) {
        NextFrequency(s, state, false, {}, nullptr);
        CAcPlotPoint flat{static_cast<double>(i), 0.0, 200.0};
        ASSERT_EQ(AutoFrequencyStep(s, state, &flat, false), 0);
        AcceptFrequency(state);
    }
    // Then a curve that jumps by the whole plot at every try, alternately up and down.
    int rejected = 0;
    for (int i = 0; i < 30; ++i) {
        NextFrequency(s, state, false, {}, nullptr);
        CAcPlotPoint jump{100.0 + i, (i % 2 ? 200.0 : -200.0) + state.previousPlotY, 200.0};
        if (!AutoFrequencyStep(s, state, &jump, false))
            break;
        ++rejected;
    }
    EXPECT_EQ(rejected, 20);
}

TEST(AcFrequency, ClampKeepsTheSignAndZeroOnlyWithTheFlag)
{
    EXPECT_EQ(ClampFrequency(0.0, false), 1e-30);
    EXPECT_EQ(ClampFrequency(0.0, true), 0.0);
    EXPECT_EQ(ClampFrequency(-1e-40, false), -1e-30);
    EXPECT_EQ(ClampFrequency(5e30, false), 1e30);
    EXPECT_EQ(ClampFrequency(-5e30, true), -1e30);
    EXPECT_EQ(ClampFrequency(123.0, false), 123.0);
}

} // namespace
