// The transform and convolution engine of the frequency-domain devices, against closed forms:
//  - the transform against a plain sum (1e-12);
//  - the step and ramp responses of a first-order low-pass 1/(1 + jf/fc) against 1 − e^(−t/τ) and
//    t − τ(1 − e^(−t/τ)), and of a delay e^(−j2πfT) against the shifted step and ramp;
//  - the convolution of a piecewise-linear input on an uneven grid with the low-pass against the
//    exact output of that input (a ramp, then a hold), every point within 1e-4 of the swing;
//  - the sum by parts over the input's corners against the sum over its segments, the corners
//    following the history's replacements and discards;
//  - the history's replacement of later points and its discards.
#include "models/freq_convolution.h"
#include "../common/circle_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

CTimeResponse LowPass(double fc, int size, double df)
{
    CTimeResponse response;
    const int status = response.Build(
        [fc](double f, ResponseValue& h) {
            h = 1.0 / ResponseValue(1.0, f / fc);
            return 0;
        },
        size, df, 99);
    EXPECT_EQ(status, 0);
    return response;
}

TEST(FreqConvolution, TransformMatchesThePlainSum)
{
    std::vector<ResponseValue> data(16);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = ResponseValue(std::sin(0.3 * i + 0.1), std::cos(1.7 * i));
    for (const int sign : {-1, 1}) {
        std::vector<ResponseValue> fast = data;
        FourierTransform(fast, sign);
        for (size_t k = 0; k < data.size(); ++k) {
            ResponseValue sum;
            for (size_t n = 0; n < data.size(); ++n)
                sum += data[n] * std::polar(1.0, sign * 2.0 * kPi * static_cast<double>(k * n) / 16.0);
            EXPECT_LT(std::abs(fast[k] - sum), 1e-12) << "bin " << k << " sign " << sign;
        }
    }
}

TEST(FreqConvolution, SizesArePowersOfTwo)
{
    EXPECT_EQ(ConvolutionTransformSize(8192), 8192);
    EXPECT_EQ(ConvolutionTransformSize(8193), 16384);
    EXPECT_EQ(ConvolutionTransformSize(1000), 1024);
    EXPECT_EQ(ConvolutionTransformSize(0), 2);
}

// τ = 1/(2π·1 kHz) ≈ 159 µs on a span of 1/df = 20 ms (Tmax 10 ms), 8192 points: dt ≈ 2.4 µs.
TEST(FreqConvolution, LowPassStepAndRampFollowTheClosedForm)
{
    const double fc = 1e3;
    const double tau = 1.0 / (2.0 * kPi * fc);
    const CTimeResponse response = LowPass(fc, 8192, 50.0);
    EXPECT_NEAR(response.TimeStep(), 1.0 / (8192 * 50.0), 1e-18);
    EXPECT_DOUBLE_EQ(response.Dc(), 1.0);
    for (const double t : {1e-6, 3.3e-6, 2e-5, 1e-4, 1.59e-4, 5e-4, 2e-3, 9.9e-3}) {
        const double step = 1.0 - std::exp(-t / tau);
        const double ramp = t - tau * (1.0 - std::exp(-t / tau));
        EXPECT_NEAR(response.Step(t), step, 2e-3) << t;
        EXPECT_NEAR(response.Ramp(t), ramp, 2e-3 * tau) << t;
    }
    EXPECT_EQ(response.Step(0.0), 0.0);
    EXPECT_EQ(response.Ramp(-1.0), 0.0);
}

TEST(FreqConvolution, DelayShiftsTheStepAndTheRamp)
{
    const double delay = 1e-3;
    CTimeResponse response;
    ASSERT_EQ(response.Build(
                  [delay](double f, ResponseValue& h) {
                      h = std::polar(1.0, -2.0 * kPi * f * delay);
                      return 0;
                  },
                  8192, 50.0, 99),
              0);
    const double dt = response.TimeStep();
    for (const double t : {0.2e-3, 0.9e-3, 1.1e-3, 2e-3, 7e-3}) {
        const double ramp = std::max(0.0, t - delay);
        EXPECT_NEAR(response.Ramp(t), ramp, 0.05 * dt) << t;
        if (std::abs(t - delay) > 20 * dt) {
            EXPECT_NEAR(response.Step(t), t > delay ? 1.0 : 0.0, 0.02) << t;
        }
    }
}

// On a span of 20 ms: a low-pass of 0.1 ms and a delay of 9.9 ms have settled in the second half
// of the span; a time constant of 1 s and a ringing of 16 ms (Q = 50 at 1 kHz) have not.
TEST(FreqConvolution, AResponseLongerThanTheSpanIsNotSettled)
{
    EXPECT_LT(LowPass(1.0 / (2.0 * kPi * 1e-4), 8192, 50.0).Unsettled(), 1e-5);
    EXPECT_GT(LowPass(1.0 / (2.0 * kPi), 8192, 50.0).Unsettled(), 0.5);
    CTimeResponse delay;
    ASSERT_EQ(delay.Build([](double f, ResponseValue& h) {
        h = std::polar(1.0, -2.0 * kPi * f * 9.9e-3);
        return 0;
    }, 8192, 50.0, 99), 0);
    EXPECT_LT(delay.Unsettled(), 1e-3);
    CTimeResponse ringing;
    ASSERT_EQ(ringing.Build([](double f, ResponseValue& h) {
        const ResponseValue s(0.0, 2.0 * kPi * f);
        const double w = 2.0 * kPi * 1e3;
        h = w * w / (s * s + s * w / 50.0 + w * w);
        return 0;
    }, 8192, 50.0, 99), 0);
    EXPECT_GT(ringing.Unsettled(), 0.1);
}

// Damped builds on a span of 20 ms, every lag up to 10 ms (half the span) against the closed forms:
// a pole of 1 s (1000/(1 + s)): s = 1000(1 − e^(−t)), r = 1000(t − 1 + e^(−t)); a ringing of Q = 50
// at 1 kHz: s = 1 − e^(−ζωt)(cos ω_d t + ζ/√(1 − ζ²) sin ω_d t); and the low-pass of 0.1 ms.
TEST(FreqConvolution, ADampedBuildFollowsResponsesLongerThanTheSpan)
{
    struct Damped {
        const char* what;
        std::function<ResponseValue(ResponseValue)> h;
        std::function<double(double)> step;
        double stepTolerance;
    };
    const double w = 2.0 * kPi * 1e3;
    const double zeta = 0.01;
    const double wd = w * std::sqrt(1.0 - zeta * zeta);
    const Damped cases[] = {
        {"pole of 1 s", [](ResponseValue s) { return 1000.0 / (1.0 + s); },
         [](double t) { return 1000.0 * (1.0 - std::exp(-t)); }, 1e-5},
        {"ringing", [w](ResponseValue s) { return w * w / (s * s + s * w / 50.0 + w * w); },
         [=](double t) {
             return 1.0 - std::exp(-zeta * w * t) * (std::cos(wd * t) + zeta / std::sqrt(1.0 - zeta * zeta) * std::sin(wd * t));
         },
         1e-4},
        {"low-pass of 0.1 ms", [](ResponseValue s) { return 1.0 / (1.0 + s * 1e-4); },
         [](double t) { return 1.0 - std::exp(-t / 1e-4); }, 5e-4},
    };
    for (const Damped& c : cases) {
        SCOPED_TRACE(c.what);
        CTimeResponse response;
        ASSERT_EQ(response.BuildDamped(
                      [&](ResponseValue s, ResponseValue& h) {
                          h = c.h(s);
                          return 0;
                      },
                      8192, 50.0, 99),
                  0);
        EXPECT_GT(response.Damping(), 0.0);
        EXPECT_LT(response.Unsettled(), 0.02);
        // The tolerance is a share of the largest step value over the lags read.
        double scale = 0.0;
        for (double t = 1e-5; t <= 1e-2; t += 3.7e-4)
            scale = std::max(scale, std::abs(c.step(t)));
        for (double t = 1e-5; t <= 1e-2; t += 3.7e-4)
            EXPECT_NEAR(response.Step(t), c.step(t), c.stepTolerance * scale) << t;
    }
    // The ramp of the pole of 1 s.
    CTimeResponse pole;
    ASSERT_EQ(pole.BuildDamped(
                  [](ResponseValue s, ResponseValue& h) {
                      h = 1000.0 / (1.0 + s);
                      return 0;
                  },
                  8192, 50.0, 99),
              0);
    for (const double t : {1e-4, 1e-3, 5e-3, 1e-2})
        EXPECT_NEAR(pole.Ramp(t), 1000.0 * (t - 1.0 + std::exp(-t)), 1e-6 * 1000.0 * t) << t;
}

TEST(FreqConvolution, ANonFiniteSampleOrAFailingSamplerEndsTheBuild)
{
    CTimeResponse response;
    EXPECT_EQ(response.Build([](double f, ResponseValue& h) {
        h = 1.0 / ResponseValue(0.0, f);   // 1/s: infinite at DC
        return 0;
    }, 64, 1.0, 99), 99);
    EXPECT_FALSE(response.Ready());
    EXPECT_EQ(response.Build([](double f, ResponseValue& h) {
        h = 1.0;
        return f > 3.0 ? 7 : 0;
    }, 64, 1.0, 99), 7);
    EXPECT_FALSE(response.Ready());
}

// An input that rises from 0.5 to 1.5 between 1 ms and 3 ms, then holds, kept on an uneven grid; the
// low-pass output of a ramp of slope a from t0 is a·((t−t0) − τ(1 − e^(−(t−t0)/τ))).
TEST(FreqConvolution, PiecewiseLinearInputGivesTheExactOutput)
{
    const double fc = 300.0;
    const double tau = 1.0 / (2.0 * kPi * fc);
    const CTimeResponse response = LowPass(fc, 8192, 50.0);
    auto input = [](double t) { return 0.5 + std::clamp((t - 1e-3) / 2e-3, 0.0, 1.0); };
    auto ramp = [tau](double t) { return t > 0.0 ? t - tau * (1.0 - std::exp(-t / tau)) : 0.0; };
    auto exact = [&](double t) { return 0.5 + 500.0 * (ramp(t - 1e-3) - ramp(t - 3e-3)); };
    CInputHistory history;
    std::vector<double> times = {0.0, 1e-3, 3e-3};
    for (double t = 0.0; t < 8e-3; t += 1.3e-6 + 1e-6 * std::abs(std::sin(t * 7e3)))
        times.push_back(t);
    std::sort(times.begin(), times.end());
    CConvolutionCache cache;
    double previous = -1.0;
    for (const double t : times) {
        if (t <= previous)
            continue;
        previous = t;
        const CConvolutionTerm term = Convolve(response, history, t, &cache);
        EXPECT_NEAR(term.gain * input(t) + term.offset, exact(t), 1e-4) << t;
        // The cached term is the same one.
        const CConvolutionTerm again = Convolve(response, history, t, &cache);
        EXPECT_EQ(again.gain, term.gain);
        EXPECT_EQ(again.offset, term.offset);
        history.Keep(t, input(t));
    }
}

// The output segment by segment, y = H₀·x₀ + Σ σ_i (r(t − t_i) − r(t − t_{i+1})) + σ_m·r(t − t_m)
// with the present value x: what the sum over the corners must give.
double SegmentSum(const CTimeResponse& response, const CInputHistory& history, double t, double x)
{
    const std::vector<CInputHistory::Point>& p = history.Points();
    double y = response.Dc() * p[0].value;
    for (size_t i = 0; i + 1 < p.size(); ++i)
        y += (p[i + 1].value - p[i].value) / (p[i + 1].time - p[i].time) *
             (response.Ramp(t - p[i].time) - response.Ramp(t - p[i + 1].time));
    return y + (x - p.back().value) / (t - p.back().time) * response.Ramp(t - p.back().time);
}

// A level held, a ramp, a level held again, kept at 2000 points: two corners, where the ramp
// starts and ends (a ramp of rounded values bends wherever the rounding changes its slope). The sum over them gives the segment-by-segment output (1e-12 of the swing) as
// points are replaced and discarded, the corners following: a discard back into the ramp leaves
// the one where it starts; a point off the line makes one more (the slope changes at the last point
// and again at the new one); a sine bends at every point.
TEST(FreqConvolution, TheSumOverTheCornersIsTheSumOverTheSegments)
{
    const CTimeResponse response = LowPass(300.0, 8192, 50.0);
    // Times and values exact in binary, so that the ramp's slopes are equal to the last bit.
    const double dt = std::ldexp(1.0, -18);
    auto level = [](int i) { return 0.5 + std::clamp(i - 400, 0, 600) * std::ldexp(1.0, -10); };
    CInputHistory history;
    for (int i = 0; i < 2000; ++i)
        history.Keep(i * dt, level(i));
    ASSERT_EQ(history.Corners().size(), 2u);
    EXPECT_EQ(history.Corners()[0].index, 400u);
    EXPECT_EQ(history.Corners()[1].index, 1000u);
    EXPECT_EQ(history.Corners()[0].change, 256.0);
    EXPECT_EQ(history.Corners()[1].change, -256.0);
    ASSERT_EQ(history.Slopes().size(), 1999u);
    auto expectSums = [&](const char* what) {
        const double t = history.Points().back().time + 0.7 * dt;
        const double x = 1.25;
        const CConvolutionTerm term = Convolve(response, history, t);
        EXPECT_NEAR(term.gain * x + term.offset, SegmentSum(response, history, t, x), 1e-12) << what;
    };
    expectSums("held, ramped, held");
    history.DiscardAfter(700 * dt);
    ASSERT_EQ(history.Corners().size(), 1u);
    EXPECT_EQ(history.Slopes().size(), 700u);
    expectSums("discarded into the ramp");
    history.Keep(700 * dt, 0.0);   // the last point again, off the line
    ASSERT_EQ(history.Corners().size(), 2u);
    EXPECT_EQ(history.Corners()[1].index, 699u);
    history.Keep(701 * dt, 0.0);
    ASSERT_EQ(history.Corners().size(), 3u);
    EXPECT_EQ(history.Corners()[2].index, 700u);
    expectSums("replaced");
    history.Clear();
    EXPECT_TRUE(history.Corners().empty());
    EXPECT_TRUE(history.Slopes().empty());
    for (int i = 0; i < 500; ++i)
        history.Keep(i * dt, std::sin(i * 0.05));
    EXPECT_EQ(history.Corners().size(), 499u);
    expectSums("a sine");
}

TEST(FreqConvolution, WithoutAnEarlierPointTheResponseActsAtDc)
{
    const CTimeResponse response = LowPass(1e3, 256, 50.0);
    CInputHistory history;
    CConvolutionTerm term = Convolve(response, history, 1e-3);
    EXPECT_EQ(term.gain, 1.0);
    EXPECT_EQ(term.offset, 0.0);
    history.Keep(2e-3, 4.0);
    term = Convolve(response, history, 2e-3);   // the kept point is the present time
    EXPECT_EQ(term.gain, 1.0);
    EXPECT_EQ(term.offset, 0.0);
    // A step after it: a constant input gives its DC output whatever the gain.
    term = Convolve(response, history, 2.5e-3);
    EXPECT_GT(term.gain, 0.0);
    EXPECT_LT(term.gain, 1.0);
    EXPECT_NEAR(term.gain * 4.0 + term.offset, 4.0, 1e-12);
}

TEST(FreqConvolution, HistoryReplacesLaterPointsAndDiscards)
{
    CInputHistory history;
    history.Keep(0.0, 1.0);
    history.Keep(1.0, 2.0);
    history.Keep(2.0, 3.0);
    const uint64_t version = history.Version();
    history.Keep(1.0, 5.0);   // the same time again: what followed is dropped
    ASSERT_EQ(history.Points().size(), 2u);
    EXPECT_EQ(history.Points()[1].value, 5.0);
    EXPECT_NE(history.Version(), version);
    history.Keep(3.0, 6.0);
    history.DiscardAfter(1.5);
    ASSERT_EQ(history.Points().size(), 2u);
    EXPECT_EQ(history.Points().back().time, 1.0);
    const uint64_t kept = history.Version();
    history.DiscardAfter(1.5);   // nothing after it: unchanged
    EXPECT_EQ(history.Version(), kept);
    history.Clear();
    EXPECT_TRUE(history.Empty());
}

} // namespace
