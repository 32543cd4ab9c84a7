#include "support/safe_math.h"

#include "support/complex_math.h"
#include "support/fp_guard.h"
#include "support/math_error.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

namespace {

struct PowCase {
    double base;
    double exponent;
    double expected;
};

// The tolerance grows with the expected value, so one factor serves 1e-300 and 1e200 alike. An
// expected 0 gives a tolerance of 0 and so demands an exact 0.
void ExpectRelative(double actual, double expected, double tolerance, const char* what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

} // namespace

TEST(SafeExp, ContinuesLinearlyAboveThreeHundredAndFloorsBelowMinusThreeHundred)
{
    const double e300 = std::exp(300.0);
    EXPECT_EQ(SafeExp(300.0), e300);
    // Above 300 the curve goes on as its tangent, e^300 * (1 + x - 300): 301 gives 2 and 400 gives
    // 101 times e^300.
    EXPECT_DOUBLE_EQ(SafeExp(301.0), 2.0 * e300);
    EXPECT_DOUBLE_EQ(SafeExp(400.0), 101.0 * e300);
    EXPECT_EQ(SafeExp(-1000.0), std::exp(-300.0));
    EXPECT_EQ(SafeExp(-300.0), std::exp(-300.0));
    EXPECT_EQ(SafeExp(0.0), 1.0);
    EXPECT_DOUBLE_EQ(SafeExp(-2.5), std::exp(-2.5));
}

TEST(SafePow, FixedAnswersAndBaseClamps)
{
    // With exponent 2 a base of 1e200 is held at 1e100, so the square is 1e200 and not the
    // infinite 1e400.
    const PowCase cases[] = {
        {0.0, -2.0, 1e50},   {0.0, 0.0, 1.0},      {0.0, 3.0, 0.0},      {7.0, 0.0, 1.0},
        {1e-200, 2.0, 1e-200},  // base held at 1e-100: the square stays representable
        {-1e-200, 2.0, 1e-200}, {1e-200, 1.5, 1e-300},  // below 2 the base is used as it is
        {1e200, 2.0, 1e200},    {2.0, 10.0, 1024.0}, {-2.0, 3.0, -8.0},  {4.0, 0.5, 2.0},
    };
    for (const PowCase& c : cases)
        ExpectRelative(SafePow(c.base, c.exponent), c.expected, 1e-12, "SafePow");
}

TEST(SafePow, OutsideAGuardFollowsThePlatform)
{
    ResetFPU();
    EXPECT_TRUE(std::isinf(SafePow(1e100, 5.0)));
    EXPECT_TRUE(std::isnan(SafePow(-1.0, 0.5)));
    EXPECT_EQ(SafePow(1e-100, 4.0), 0.0);
}

TEST(SafePow, InsideAGuardFailingPowersBecomeLargeOrTinyValues)
{
    const PowCase cases[] = {
        {1e100, 5.0, 1e100},     // overflow
        {-1e100, 5.0, -1e100},   // overflow of an odd power keeps the sign
        {-1e100, 4.0, 1e100},    // an even power is positive
        {1e-100, 4.0, 1e-100},   // underflow
        {-1e-100, 5.0, -1e-100},
        {-1e-100, 4.0, 1e-100},
        {-1.0, 0.5, 1e100},      // domain error
        {10.0, -400.0, 1e-100},
    };
    for (const PowCase& c : cases) {
        CFPGuardScope guard(&GlobalMathErrorContext);
        EXPECT_EQ(SafePow(c.base, c.exponent), c.expected) << c.base << " ^ " << c.exponent;
        // Inexact is left out because ordinary rounding raises it. Any other flag left set would
        // be a fault that CheckFPFaults could report after the value had already been replaced.
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), 0);
        EXPECT_TRUE(FPGuardOpen());
        EXPECT_NO_THROW(CheckFPFaults());
    }
}

TEST(SafePow20, ClampsEveryBase)
{
    // Bases are held between 1e-20 and 1e20 in size. So 0 to the power -1 is 1e-20 inverted, 1e20,
    // while 0 squared stays an exact 0 instead of 1e-40.
    const PowCase cases[] = {
        {1e30, 1.0, 1e20}, {-1e-30, 1.0, -1e-20}, {0.0, -1.0, 1e20}, {0.0, 2.0, 0.0},
        {5.0, 0.0, 1.0},   {-1e30, 1.0, -1e20},   {1e-30, 1.0, 1e-20}, {2.0, 3.0, 8.0},
    };
    for (const PowCase& c : cases)
        ExpectRelative(SafePow20(c.base, c.exponent), c.expected, 1e-12, "SafePow20");
}

TEST(SafePow20, LeavesErrorsOfThePowerToItsCaller)
{
    CFPGuardScope guard(&GlobalMathErrorContext);
    try {
        // The base is within its limit, but the result would be 1e2000, far above the largest
        // double.
        SafePow20(1e20, 100.0);
        FAIL();
    } catch (const CMathErrorStr& e) {
        EXPECT_EQ(e.Code(), 15060);
        EXPECT_EQ(e.Value(), 3);
    }
}

TEST(SafeHypot, StaysFiniteForLargeAndTinyParts)
{
    struct Case {
        double a;
        double b;
        double expected;
    };
    const Case cases[] = {
        {3.0, 4.0, 5.0},     {-3.0, -4.0, 5.0}, {0.0, -2.0, 2.0},   {-2.0, 0.0, 2.0},
        {0.0, 0.0, 0.0},     {1e200, 1e200, 1.4142135623730951e200},
        {1e-200, 1e-200, 1.4142135623730951e-200}, {4.0, 3.0, 5.0},
    };
    for (const Case& c : cases)
        ExpectRelative(SafeHypot(c.a, c.b), c.expected, 1e-15, "SafeHypot");

    // The starting 9 and 7 show that both parts are overwritten, the imaginary one with 0.
    CComplex result{9.0, 7.0};
    ComplexHypot(result, 1e200, -1e200);
    ExpectRelative(result.re, 1.4142135623730951e200, 1e-15, "ComplexHypot");
    EXPECT_EQ(result.im, 0.0);
}

TEST(ComplexPhaseDeg, DegreesAndZero)
{
    EXPECT_DOUBLE_EQ(ComplexPhaseDeg({0.0, 1.0}), 90.0);
    EXPECT_EQ(ComplexPhaseDeg({0.0, 0.0}), 0.0);
    EXPECT_DOUBLE_EQ(ComplexPhaseDeg({-1.0, 0.0}), 180.0);
    EXPECT_DOUBLE_EQ(ComplexPhaseDeg({1.0, -1.0}), -45.0);
}

TEST(ReflectionAndImpedance, ConvertBothWaysAndSurviveZeroDenominators)
{
    struct Case {
        CComplex in;
        CComplex impedance;   // ReflectionToImpedance(in)
        CComplex reflection;  // ImpedanceToReflection(in)
    };
    // The formulas are (1 + x) / (1 - x) and (x - 1) / (x + 1). For 3 they give 4 / -2 = -2 and 2
    // / 4 = 0.5.
    const Case cases[] = {
        {{0.0, 0.0}, {1.0, 0.0}, {-1.0, 0.0}},
        {{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}},   // zero denominator of the impedance
        {{-1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}},  // zero denominator of the reflection
        {{0.0, 1.0}, {0.0, 1.0}, {0.0, 1.0}},
        {{3.0, 0.0}, {-2.0, 0.0}, {0.5, 0.0}},
    };
    for (const Case& c : cases) {
        CComplex z;
        ReflectionToImpedance(c.in, z);
        EXPECT_NEAR(z.re, c.impedance.re, 1e-15) << c.in.re << "," << c.in.im;
        EXPECT_NEAR(z.im, c.impedance.im, 1e-15) << c.in.re << "," << c.in.im;
        ImpedanceToReflection(c.in, z);
        EXPECT_NEAR(z.re, c.reflection.re, 1e-15) << c.in.re << "," << c.in.im;
        EXPECT_NEAR(z.im, c.reflection.im, 1e-15) << c.in.re << "," << c.in.im;
    }

    // Round trip, converting in place.
    CComplex gamma{0.3, -0.4};
    // Input and output are the same object, so the function must not store the real part before it
    // has finished reading the input.
    ReflectionToImpedance(gamma, gamma);
    ImpedanceToReflection(gamma, gamma);
    EXPECT_NEAR(gamma.re, 0.3, 1e-15);
    EXPECT_NEAR(gamma.im, -0.4, 1e-15);
}

TEST(MathResetFPU, ClearsTheFlags)
{
    // Volatile keeps the division at run time; folded by the compiler it would raise no flag.
    volatile double zero = 0.0;
    volatile double r = 1.0 / zero;
    (void)r;
    ASSERT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
    MathResetFPU();
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}
