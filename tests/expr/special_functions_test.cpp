// Factorials, Legendre polynomials, Lambert W and the Bessel series against known values.
#include "expr/special_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

TEST(SpecialFunctions, FactorialsAndSmallHelpers)
{
    EXPECT_DOUBLE_EQ(FactorialDouble(0), 1.0);
    EXPECT_DOUBLE_EQ(FactorialDouble(5), 120.0);
    EXPECT_DOUBLE_EQ(FactorialDouble(-3), 1.0);
    EXPECT_DOUBLE_EQ(FactorialDouble(171), FactorialDouble(170));
    EXPECT_NEAR(FactorialDouble(170), 7.257415615307994e306, 1e294);
    EXPECT_DOUBLE_EQ(PowInt(2.0, 10), 1024.0);
    EXPECT_DOUBLE_EQ(PowInt(2.0, -2), 0.25);
    EXPECT_DOUBLE_EQ(HarmonicNumber(0), 0.0);
    EXPECT_DOUBLE_EQ(HarmonicNumber(3), 1.0 + 0.5 + 1.0 / 3.0);
    EXPECT_TRUE(IsIntegerValue(-3.0));
    EXPECT_FALSE(IsIntegerValue(0.5));
    EXPECT_FALSE(IsIntegerValue(INFINITY));
    EXPECT_EQ(TruncToInt32(-2.9), -2);
    EXPECT_EQ(TruncToInt32(1e20), 2147483647);
    EXPECT_EQ(TruncToInt32(-1e20), -2147483647 - 1);
    EXPECT_EQ(TruncToInt32(NAN), 0);
}

TEST(SpecialFunctions, LegendrePolynomials)
{
    struct PnCase {
        int n;
        double x;
        double expected;
        double tolerance;
    };
    // The sum of the explicit coefficients cancels: at order 31 its terms reach about 1e10, so only
    // about six digits of P_n(1) remain.
    const PnCase cases[] = {
        {0, 0.3, 1, 1e-12}, {1, 0.3, 0.3, 1e-12}, {2, 0.5, -0.125, 1e-12}, {3, 0.5, -0.4375, 1e-12},
        {4, 0.5, (35 * 0.0625 - 30 * 0.25 + 3) / 8, 1e-12},
        {10, 1, 1, 1e-9}, {11, -1, -1, 1e-9},           // P_n(1) = 1, P_n(-1) = (-1)^n
        {31, 1, 1, 1e-5}, {31, -1, -1, 1e-5},
        {40, 1, 1, 1e-4}, {41, -1, -1, 1e-4},           // beyond the table, by the recurrence
        {-3, 0.5, -0.125, 1e-12},                        // P_(-n-1) = P_n
        {2, 20000, (3 * 1e8 - 1) / 2, 1e-12},           // x held at 10000
        // The extreme orders (a fuzz finding: the lowest int could not be negated, the highest took
        // 2^31 steps): P_n(1) = 1 at the order the recurrence stops at, within the drift that a
        // million steps add to the table's error at order 31.
        {std::numeric_limits<int>::min(), 1, 1, 1e-2}, {std::numeric_limits<int>::max(), 1, 1, 1e-2},
    };
    for (const PnCase& c : cases)
        EXPECT_NEAR(PolynomialPN(c.n, {c.x, 0}).re, c.expected, c.tolerance * std::max(1.0, std::fabs(c.expected)))
            << c.n << " " << c.x;
    // Complex x: P_2(i) = (3 i^2 - 1) / 2 = -2.
    const CComplex p2 = PolynomialPN(2, {0, 1});
    EXPECT_NEAR(p2.re, -2.0, 1e-12);
    EXPECT_NEAR(p2.im, 0.0, 1e-12);
}

TEST(SpecialFunctions, LambertW)
{
    struct WCase {
        CComplex z;
        double re;
        double im;
    };
    const WCase cases[] = {
        {{1, 0}, 0.5671432904097838, 0},
        {{std::numbers::e, 0}, 1, 0},
        {{0, 0}, 0, 0},
        {{-1 / std::numbers::e, 0}, -1, 0},
        {{10, 0}, 1.7455280027406994, 0},
    };
    for (const WCase& c : cases) {
        const CComplex w = LambertW(c.z);
        EXPECT_NEAR(w.re, c.re, 1e-7) << c.z.re;
        EXPECT_NEAR(w.im, c.im, 1e-7) << c.z.re;
    }
    // A complex argument: w e^w gives it back.
    const CComplex z{1, 1};
    const CComplex w = LambertW(z);
    const CComplex ew = w.Exp();
    EXPECT_NEAR(w.re * ew.re - w.im * ew.im, 1.0, 1e-12);
    EXPECT_NEAR(w.re * ew.im + w.im * ew.re, 1.0, 1e-12);
}

TEST(SpecialFunctions, BesselSeriesMatchTheLibrary)
{
    for (int n = 0; n <= 3; ++n) {
        for (double x : {0.1, 1.0, 2.5, 5.0}) {
            EXPECT_NEAR(BesselJSeries(n, {x, 0}, 40).re, std::cyl_bessel_j(n, x), 1e-12) << n << " " << x;
            // The second kind carries Euler's constant to four digits.
            EXPECT_NEAR(BesselYSeries(n, {x, 0}, 40).re, std::cyl_neumann(n, x), 2e-4 * std::max(1.0, std::fabs(std::cyl_neumann(n, x))))
                << n << " " << x;
        }
    }
    // J_1(-x) = -J_1(x); J_(-1) = -J_1.
    EXPECT_NEAR(BesselJSeries(-1, {1, 0}, 20).re, -std::cyl_bessel_j(1, 1.0), 1e-12);
    // Orders past the series' reach are held with their sign: J vanishes and Y is past the double
    // range, negative for a positive order and for an even negative one, positive for an odd negative.
    for (int n : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 1000})
        EXPECT_EQ(BesselJSeries(n, {1, 0}, 20).re, 0.0) << n;
    EXPECT_LT(BesselYSeries(std::numeric_limits<int>::max(), {1, 0}, 20).re, -1e300);
    EXPECT_LT(BesselYSeries(std::numeric_limits<int>::min(), {1, 0}, 20).re, -1e300);
    EXPECT_GT(BesselYSeries(-std::numeric_limits<int>::max(), {1, 0}, 20).re, 1e300);
    // Term counts: past 80 the series has long converged, and below 0 only the first term is left.
    EXPECT_EQ(BesselJSeries(3, {2, 0}, std::numeric_limits<int>::max()).re, BesselJSeries(3, {2, 0}, 80).re);
    EXPECT_EQ(BesselYSeries(3, {2, 0}, std::numeric_limits<int>::max()).re, BesselYSeries(3, {2, 0}, 80).re);
    EXPECT_EQ(BesselJSeries(0, {1, 0}, -5).re, 1.0);
    // Few terms: J_0(1) with terms 0..1 is 1 - 1/4.
    EXPECT_DOUBLE_EQ(BesselJSeries(0, {1, 0}, 1).re, 0.75);
    // Imaginary argument: J_0(i) = I_0(1).
    const CComplex j0i = BesselJSeries(0, {0, 1}, 10);
    EXPECT_NEAR(j0i.re, 1.2660658777520082, 1e-12);
    EXPECT_NEAR(j0i.im, 0.0, 1e-12);
}

} // namespace
