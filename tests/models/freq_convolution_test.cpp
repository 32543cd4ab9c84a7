// The transform and convolution engine of the frequency-domain devices, against closed forms:
//  - the transform against a plain sum (1e-12);
//  - the step and ramp responses of a first-order low-pass 1/(1 + jf/fc) against 1 − e^(−t/τ) and
//    t − τ(1 − e^(−t/τ)), and of a delay e^(−j2πfT) against the shifted step and ramp;
//  - the convolution of a piecewise-linear input on an uneven grid with the low-pass against the
//    exact output of that input (a ramp, then a hold), every point within 1e-4 of the swing;
//  - the history's replacement of later points and its discards.
#include "models/freq_convolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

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
        if (std::abs(t - delay) > 20 * dt)
            EXPECT_NEAR(response.Step(t), t > delay ? 1.0 : 0.0, 0.02) << t;
    }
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
