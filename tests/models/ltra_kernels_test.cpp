// The lossy line's responses: every ramp response is the inverse Laplace transform of K(s)/s², so
// its Laplace transform, integrated numerically here, must give the line's closed forms
// Y0 = sqrt((G + sC)/(R + sL)) and P = exp(-LEN·sqrt((R + sL)(G + sC))) at real s; the scaled
// Bessel functions against the standard library and their series; the RG two-port against the
// chain matrix of the line; the special cases by the values given.
#include "models/ltra_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kGaussNodes[3] = {0.2386191860831969, 0.6612093864662645, 0.9324695142031521};
constexpr double kGaussWeights[3] = {0.4679139345726910, 0.3607615730481386, 0.1713244923791704};

// ∫ from a to b of f, with panels of the six-point Gauss rule.
template <class F>
double Integrate(F f, double a, double b, int panels)
{
    double sum = 0.0;
    const double width = (b - a) / panels;
    for (int p = 0; p < panels; ++p) {
        const double mid = a + (p + 0.5) * width;
        for (int i = 0; i < 3; ++i)
            for (const double side : {-1.0, 1.0})
                sum += kGaussWeights[i] * 0.5 * width * f(mid + side * 0.5 * width * kGaussNodes[i]);
    }
    return sum;
}

// The Laplace transform of the kernel's ramp response at s (split at the delay, where the ramp
// of the delayed impulse bends).
double TransformOfRamp(LtraResponses& responses, int kernel, double s)
{
    auto f = [&](double t) { return std::exp(-s * t) * responses.Ramp(kernel, t); };
    const double delay = responses.Delay();
    const double end = 70.0 / s;
    double sum = 0.0;
    if (delay > 0.0)
        sum += Integrate(f, 0.0, delay, 400);
    // Geometric pieces after the delay: the RC ramps bend near 0 on the scale of sqrt(t).
    double from = delay;
    double to = delay + 1e-4 / s;
    sum += Integrate(f, from, to, 200);
    while (to < end) {
        from = to;
        to = std::min(2.0 * to, end);
        sum += Integrate(f, from, to, 200);
    }
    return sum;
}

struct Kernels {
    double y0;
    double p;
};

Kernels ClosedForm(const LtraLineValues& v, double s)
{
    const double series = v.r + s * v.l;
    const double shunt = v.g + s * v.c;
    return {std::sqrt(shunt / series), std::exp(-v.len * std::sqrt(series * shunt))};
}

struct TransformCase {
    const char* name;
    LtraLineValues line;
    LtraCase expected;
};

TEST(LtraResponses, RampTransformsGiveTheLineClosedForms)
{
    const TransformCase cases[] = {
        {"RLC, 50 ohm, 5 ns, a = 4e7/s", {20.0, 250e-9, 0.0, 100e-12, 1.0}, LtraCase::kRlc},
        {"RLC, heavy loss (aT = 10)", {100.0, 50e-9, 0.0, 20e-12, 10.0}, LtraCase::kRlc},
        {"RC, k² = 1e-8 s", {100.0, 0.0, 0.0, 100e-12, 1.0}, LtraCase::kRc},
        {"LC, 5 ns", {0.0, 250e-9, 0.0, 100e-12, 1.0}, LtraCase::kLc},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ClassifyLossyLine(c.line), c.expected);
        LtraResponses responses(c.line, c.expected);
        for (const double s : {3e6, 1e8, 2e9}) {
            SCOPED_TRACE(s);
            const Kernels k = ClosedForm(c.line, s);
            const double s2 = s * s;
            const double y0 = TransformOfRamp(responses, kLtraAdmittance, s) * s2;
            const double p = TransformOfRamp(responses, kLtraPropagation, s) * s2;
            const double transfer = TransformOfRamp(responses, kLtraTransfer, s) * s2;
            EXPECT_NEAR(y0, k.y0, 2e-6 * k.y0);
            EXPECT_NEAR(p, k.p, 2e-6 * std::max(k.p, 1e-3));
            EXPECT_NEAR(transfer, k.y0 * k.p, 2e-6 * std::max(k.y0 * k.p, 1e-3 * k.y0));
        }
    }
}

// The value at DC is what a port quantity held constant since long ago gives: the ramp grows as
// DcGain·t at late times.
TEST(LtraResponses, LateRampsGrowWithTheDcGain)
{
    const LtraLineValues rlc{20.0, 250e-9, 0.0, 100e-12, 1.0};
    LtraResponses responses(rlc, LtraCase::kRlc);
    EXPECT_EQ(responses.DcGain(kLtraAdmittance), 0.0);
    EXPECT_EQ(responses.DcGain(kLtraPropagation), 1.0);
    EXPECT_EQ(responses.DcGain(kLtraTransfer), 0.0);
    EXPECT_NEAR(responses.Delay(), 5e-9, 1e-21);
    // The propagation ramp: t - (time the line takes to settle); its slope is 1 late on.
    const double t = 1e-3;
    const double slope = (responses.Ramp(kLtraPropagation, t) - responses.Ramp(kLtraPropagation, t - 1e-6)) / 1e-6;
    EXPECT_NEAR(slope, 1.0, 1e-3);
    // The admittance's step response falls as Yinf/sqrt(pi·a·t) (its sqrt(s/(s + 2a)) near s = 0
    // is sqrt(s/2a)).
    const double a = 4e7;
    const double step = (responses.Ramp(kLtraAdmittance, t) - responses.Ramp(kLtraAdmittance, t - 1e-6)) / 1e-6;
    EXPECT_NEAR(step, 0.02 / std::sqrt(std::numbers::pi * 2.0 * a * t), 1e-3 * step);
}

TEST(LtraResponses, ScaledBesselFunctions)
{
    for (const double x : {0.0, 1e-3, 0.7, 3.0, 20.0, 49.9}) {
        SCOPED_TRACE(x);
        const double e = std::exp(-x);
        EXPECT_NEAR(ScaledBesselI0(x), std::cyl_bessel_i(0.0, x) * e, 1e-14);
        EXPECT_NEAR(ScaledBesselI1(x), std::cyl_bessel_i(1.0, x) * e, 1e-14);
    }
    // Past the switch to the expansion the functions go on smoothly: against the library at 50 and
    // 200, and e^(-x)·(I0 - I1) against its leading terms 1/sqrt(2πx)·(1/(2x) + 3/(16x²)).
    for (const double x : {50.0, 200.0}) {
        const double e = std::exp(-x);
        EXPECT_NEAR(ScaledBesselI0(x) / (std::cyl_bessel_i(0.0, x) * e), 1.0, 1e-13);
        EXPECT_NEAR(ScaledBesselI1(x) / (std::cyl_bessel_i(1.0, x) * e), 1.0, 1e-13);
    }
    const double x = 1e6;
    const double lead = 1.0 / std::sqrt(2.0 * std::numbers::pi * x) * (0.5 / x + 3.0 / (16.0 * x * x));
    EXPECT_NEAR(ScaledBesselI0MinusI1(x) / lead, 1.0, 1e-11);
}

// The RG two-port is the chain matrix of the line: v1 = cosh(γl)·v2 + Z0·sinh(γl)·(-i2),
// i1 = Y0·sinh(γl)·v2 + cosh(γl)·(-i2), with γ = sqrt(RG) and Z0 = sqrt(R/G).
TEST(LtraRgCoefficients, AreTheChainMatrixOfTheLine)
{
    const LtraLineValues line{2.0, 0.0, 0.5, 0.0, 1.5};
    const LtraRgTwoPort port = LtraRgCoefficients(line);
    EXPECT_NEAR(port.ch, std::cosh(1.5), 1e-14);
    EXPECT_NEAR(port.sh, std::sinh(1.5), 1e-14);
    EXPECT_NEAR(port.a, 2.0 * std::sinh(1.5), 1e-13);
    EXPECT_NEAR(port.b, 0.5 * std::sinh(1.5), 1e-13);
    // Without G the line is its series resistance; without R its shunt conductance.
    const LtraRgTwoPort series = LtraRgCoefficients({3.0, 0.0, 0.0, 0.0, 2.0});
    EXPECT_EQ(series.ch, 1.0);
    EXPECT_EQ(series.a, 6.0);
    EXPECT_EQ(series.b, 0.0);
    const LtraRgTwoPort shunt = LtraRgCoefficients({0.0, 0.0, 0.25, 0.0, 2.0});
    EXPECT_EQ(shunt.a, 0.0);
    EXPECT_EQ(shunt.b, 0.5);
    // A very long line: the argument stops at 700 and the exponentials at 1e31.
    const LtraRgTwoPort longLine = LtraRgCoefficients({1.0, 0.0, 1.0, 0.0, 1e6});
    EXPECT_EQ(longLine.ch, 0.5e31);
    EXPECT_TRUE(std::isfinite(longLine.a) && std::isfinite(longLine.b));
}

TEST(LtraCases, FollowTheValuesThatAreNotZero)
{
    struct Row {
        LtraLineValues line;
        LtraCase expected;
    };
    const Row rows[] = {
        {{1, 1, 0, 1, 1}, LtraCase::kRlc},         {{1, 0, 0, 1, 1}, LtraCase::kRc},
        {{1, 0, 1, 0, 1}, LtraCase::kRg},          {{1, 0, 0, 0, 1}, LtraCase::kRg},
        {{0, 0, 1, 0, 1}, LtraCase::kRg},          {{0, 1, 0, 1, 1}, LtraCase::kLc},
        {{1, 1, 1, 1, 1}, LtraCase::kUnsupported},  // RLCG
        {{1, 1, 0, 0, 1}, LtraCase::kUnsupported},  // RL
        {{0, 1, 1, 0, 1}, LtraCase::kUnsupported},  // GL
        {{0, 0, 1, 1, 1}, LtraCase::kUnsupported},  // GC
        {{0, 0, 0, 0, 1}, LtraCase::kUnsupported},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ClassifyLossyLine(row.line), row.expected)
            << row.line.r << " " << row.line.l << " " << row.line.g << " " << row.line.c;
}

} // namespace
