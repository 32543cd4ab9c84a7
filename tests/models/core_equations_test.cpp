// The Jiles-Atherton core equations (models/core_equations.h): the Langevin function against its
// closed form, the susceptibility of the demagnetised core (c·Ms/(3a), Jiles and Atherton 1986),
// saturation, the air gap's shearing of the loop, the odd symmetry of the model, and the
// derivative dM/dH of a step against central differences of the step itself.
#include "models/core_equations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr CJilesAthertonParams kIron{.ms = 1.6e6, .a = 1100.0, .k = 400.0, .c = 0.2, .gapRatio = 0.0};

TEST(Langevin, MatchesTheClosedFormAndItsDerivativesEverywhere)
{
    // Across the series (|x| < 0.05), the closed form and the large-argument branch (|x| > 20).
    for (const double x : {-300.0, -25.0, -20.5, -3.0, -0.3, -0.0499, -1e-3, 1e-6, 0.02, 0.0501, 0.7, 5.0, 19.9, 21.0,
                           800.0}) {
        SCOPED_TRACE(x);
        // The closed form cancels below 0.01: its series there.
        const double exact = std::fabs(x) > 300  ? (x > 0 ? 1.0 : -1.0) - 1.0 / x
                             : std::fabs(x) < 0.01 ? x / 3.0 - x * x * x / 45.0
                                                   : 1.0 / std::tanh(x) - 1.0 / x;
        const CLangevin l = Langevin(x);
        EXPECT_NEAR(l.value, exact, 1e-12);
        // The slope and curvature against central differences of the value and the slope.
        const double h = 1e-4 * std::max(1.0, std::fabs(x));
        EXPECT_NEAR(l.slope, (Langevin(x + h).value - Langevin(x - h).value) / (2 * h), 1e-7);
        EXPECT_NEAR(l.curvature, (Langevin(x + h).slope - Langevin(x - h).slope) / (2 * h), 1e-6);
    }
    EXPECT_DOUBLE_EQ(Langevin(0.0).value, 0.0);
    EXPECT_DOUBLE_EQ(Langevin(0.0).slope, 1.0 / 3.0);
}

TEST(JilesAtherton, TheDemagnetisedCoreRespondsReversibly)
{
    // At the origin M = MAN = 0: only the wall bending answers, dM/dH = c·Ms/(3a); with a gap g
    // the core sees H − g·M, which takes the slope back to χ/(1 + g·χ).
    const double chi = 0.2 * 1.6e6 / (3.0 * 1100.0);
    EXPECT_NEAR(CoreAt(kIron, {}).dmdh, chi, 1e-9 * chi);
    CJilesAthertonParams gapped = kIron;
    gapped.gapRatio = 0.01;
    const CCorePoint point = CoreAt(gapped, {});
    EXPECT_NEAR(point.dmdh, chi / (1.0 + 0.01 * chi), 1e-9 * chi);
    EXPECT_NEAR(point.dbdh, kMu0 * (1.0 + 0.99 * point.dmdh), 1e-12);
}

TEST(JilesAtherton, FarFieldsSaturateAtMs)
{
    // At 1e7 A/m the anhysteretic value is Ms(1 − a/H) and M has caught up with it within k/H.
    const CCorePoint point = AdvanceCore(kIron, {}, 1e7);
    EXPECT_NEAR(point.m, 1.6e6 * (1.0 - 1100.0 / 1e7), 1.6e6 * 1e-4);
    EXPECT_NEAR(point.b, kMu0 * (1e7 + point.m), 1e-9);
}

TEST(JilesAtherton, TheModelIsOdd)
{
    // Up to +H from the demagnetised core and down to −H mirror each other, and so does the way
    // back from either tip.
    for (const double h : {300.0, 1500.0, 8000.0}) {
        const CCorePoint up = AdvanceCore(kIron, {}, h);
        const CCorePoint down = AdvanceCore(kIron, {}, -h);
        EXPECT_NEAR(up.m, -down.m, 1e-9 * std::fabs(up.m));
        const CCorePoint back = AdvanceCore(kIron, {h, up.m, 1.0}, 0.0);
        const CCorePoint forth = AdvanceCore(kIron, {-h, down.m, -1.0}, 0.0);
        EXPECT_NEAR(back.m, -forth.m, 1e-9 * std::fabs(back.m));
        // Pinning keeps part of the magnetisation: the remanence is positive and below the tip's.
        EXPECT_GT(back.m, 0.0);
        EXPECT_LT(back.m, up.m);
    }
}

TEST(JilesAtherton, TheStepDerivativeIsThatOfTheComputedMagnetisation)
{
    // From several histories (rising, falling, a gap) to several ends, dM/dH of the step against
    // central differences of the step's M: the Newton Jacobian of the windings.
    CJilesAthertonParams gapped = kIron;
    gapped.gapRatio = 0.02;
    struct Case {
        CJilesAthertonParams params;
        CCoreHistory from;
        double h;
    };
    const Case cases[] = {
        {kIron, {}, 250.0},
        {kIron, {}, 3000.0},
        {kIron, {2000.0, 7e5, 1.0}, 1200.0},
        {kIron, {2000.0, 7e5, 1.0}, -1800.0},
        {kIron, {-500.0, -1e5, -1.0}, 900.0},
        {kIron, {}, 2.5e6},   // sub-steps that follow the distance
        {gapped, {}, 1500.0},
        {gapped, {1500.0, 4e4, 1.0}, -200.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        const double step = 1e-3;
        const CCorePoint point = AdvanceCore(c.params, c.from, c.h);
        const double difference =
            (AdvanceCore(c.params, c.from, c.h + step).m - AdvanceCore(c.params, c.from, c.h - step).m) / (2 * step);
        EXPECT_NEAR(point.dmdh, difference, 1e-5 * std::fabs(difference) + 1e-6);
        EXPECT_NEAR(point.hi, c.h - c.params.gapRatio * point.m, 1e-9 * std::fabs(c.h));
        EXPECT_NEAR(point.b, kMu0 * (point.hi + point.m), 1e-12);
    }
}

TEST(JilesAtherton, AStepThatDoesNotMoveKeepsTheState)
{
    const CCoreHistory at{1000.0, 3e5, -1.0};
    const CCorePoint point = AdvanceCore(kIron, at, 1000.0);
    EXPECT_EQ(point.m, 3e5);
    EXPECT_EQ(point.direction, -1.0);
}

} // namespace
