// Where a Nyquist curve meets the unit circle, and Middlebrook's combination of the two ratios.
#include "plots/loop_gain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(LoopGain, SegmentsMeetTheUnitCircle)
{
    const struct {
        const char* what;
        double x1, y1, x2, y2;
        double x, y;
    } cases[] = {
        // From (0, 0) inside to (2, 0) outside: (1, 0), whichever end comes first.
        {"along the real axis", 0.0, 0.0, 2.0, 0.0, 1.0, 0.0},
        {"the other way round", 2.0, 0.0, 0.0, 0.0, 1.0, 0.0},
        // A diagonal through the origin's quadrant: y = x meets the circle at 1/sqrt(2).
        {"a diagonal", 0.0, 0.0, -1.0, -1.0, -std::sqrt(0.5), -std::sqrt(0.5)},
        // Vertical segments meet it at (x, ±sqrt(1 - x²)) on the side they span.
        {"vertical, upwards", -0.6, 0.0, -0.6, 2.0, -0.6, 0.8},
        {"vertical, downwards", -0.6, 0.5, -0.6, -3.0, -0.6, -0.8},
    };
    for (const auto& c : cases) {
        double x = 9.0, y = 9.0;
        UnitCircleCrossing(c.x1, c.y1, c.x2, c.y2, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-12) << c.what;
        EXPECT_NEAR(y, c.y, 1e-12) << c.what;
        EXPECT_NEAR(x * x + y * y, 1.0, 1e-12) << c.what;
    }
}

// At an ideal break (the driver's source impedance 0, the load's impedance infinite) the voltage
// ratio is the loop gain and the current ratio grows without bound: Middlebrook's form gives T.
TEST(LoopGain, MiddlebrookAtAnIdealBreak)
{
    const CComplex t{-3.0, 4.0};
    const CComplex huge{1e12, 0.0};
    const CComplex value = MiddlebrookLoopGain(huge, t);
    EXPECT_NEAR(value.re, t.re, 1e-9);
    EXPECT_NEAR(value.im, t.im, 1e-9);
    // Equal ratios Tv = Ti = x give (x - 1) / 2.
    const CComplex same = MiddlebrookLoopGain({5.0, 0.0}, {5.0, 0.0});
    EXPECT_NEAR(same.re, 2.0, 1e-12);
    EXPECT_NEAR(same.im, 0.0, 1e-12);
}

} // namespace
