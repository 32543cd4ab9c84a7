/*
 * Checks the CComplex operations and the real-valued helpers beside them against hand-computed
 * values and std::complex. Results go through ToStd for exact comparison or through ExpectNear for
 * a tolerance that grows with the expected modulus. Much of the checking concerns singular points,
 * where division by zero or the logarithm of zero must give a large finite value such as 1e50
 * instead of infinity. The statistics tests at the end feed chosen uniform draws through
 * DrawGaussPair and GaussValue, so that rejection and scaling can be followed by hand.
 */
#include "support/complex_math.h"

#include "support/fp_guard.h"
#include "support/math_error.h"
#include "../common/circle_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Std = std::complex<double>;

// Lets one EXPECT_EQ compare both parts exactly. The comparison treats -0 and 0 as equal, so the
// sign of a zero part goes unchecked.
Std ToStd(const CComplex& z)
{
    return {z.re, z.im};
}

// The tolerance is absolute up to a modulus of 1 and relative above it: an expected 8 with 1e-14
// allows 8e-14. Both parts share the scale of the whole number, so a small part beside a large one
// is judged loosely. An expected value far below the tolerance proves nothing here and needs its
// own EXPECT_NEAR.
void ExpectNear(const CComplex& actual, Std expected, double tolerance, const char* what)
{
    const double scale = std::max(1.0, std::abs(expected));
    EXPECT_NEAR(actual.re, expected.real(), tolerance * scale) << what;
    EXPECT_NEAR(actual.im, expected.imag(), tolerance * scale) << what;
}

// Pairs a member function with its reference. The reference is a plain function pointer, so the
// lambdas stored in it must not capture anything.
struct FunctionCase {
    const char* name;
    CComplex (CComplex::*ours)() const;
    Std (*reference)(const Std&);
};

// Points off every branch cut, in all four quadrants and on the real axis.
const CComplex kPoints[] = {{0.3, 0.4}, {-0.7, 0.2}, {2.0, -1.0}, {-1.5, -2.5}, {0.25, 0.0}, {-3.0, 0.5}};

} // namespace

// A zero divisor acts as 1e-50, hence 2 / 0 = 2e50 with the sign of the dividend. The ordinary
// complex row is (1+2i)(3-4i) / 25 = (11+2i) / 25.
TEST(ComplexArithmetic, DivisionNeverDividesByAnExactZero)
{
    struct Case {
        CComplex a;
        CComplex b;
        CComplex expected;
    };
    const Case cases[] = {
        {{2, 0}, {0, 0}, {2e50, 0}},
        {{-2, 0}, {0, 0}, {-2e50, 0}},
        {{1, 1}, {0, 0}, {0, 0}},  // complex path: (0, 0) / 1e-50
        {{1, 2}, {3, 4}, {11.0 / 25, 2.0 / 25}},
        {{6, 0}, {3, 0}, {2, 0}},
        {{6, 0}, {0, 3}, {0, -2}},
    };
    for (const Case& c : cases) {
        // Starting at 99 exposes a path that leaves one part unwritten, such as a real quotient
        // that forgets to set im to 0.
        CComplex dst{99, 99};
        ComplexDivide(dst, c.a, c.b);
        EXPECT_DOUBLE_EQ(dst.re, c.expected.re) << c.a.re << "," << c.a.im << " / " << c.b.re << "," << c.b.im;
        EXPECT_DOUBLE_EQ(dst.im, c.expected.im) << c.a.re << "," << c.a.im << " / " << c.b.re << "," << c.b.im;

        // The in-place form overwrites its dividend, so it works on a copy and must agree with the
        // three-argument form on the same row.
        CComplex into = c.a;
        ComplexDivInto(c.b, into);  // into = into / b
        EXPECT_DOUBLE_EQ(into.re, c.expected.re);
        EXPECT_DOUBLE_EQ(into.im, c.expected.im);
    }
}

// The steps on a build on each other: (1,2) + (3,-5) = (4,-3), minus (1,1) = (3,-4), times -2 =
// (-6,8). All values are exactly representable in binary, which is why exact comparison is
// allowed.
TEST(ComplexArithmetic, InPlaceOperations)
{
    CComplex a{1, 2};
    ComplexAdd(a, {3, -5});
    EXPECT_EQ(ToStd(a), Std(4, -3));
    ComplexSub(a, {1, 1});
    EXPECT_EQ(ToStd(a), Std(3, -4));
    ComplexScale(a, -2);
    EXPECT_EQ(ToStd(a), Std(-6, 8));

    CComplex b{3, 4};
    // (1+2i)(3+4i) = (3-8) + (4+6)i = -5+10i; the product replaces the second argument.
    ComplexMulInto({1, 2}, b);
    EXPECT_EQ(ToStd(b), Std(-5, 10));
    CComplex real{3, 0};
    ComplexMulInto({2, 0}, real);
    EXPECT_EQ(ToStd(real), Std(6, 0));

    CComplex dst;
    ComplexDivReal(dst, {2, 4}, 2);
    EXPECT_EQ(ToStd(dst), Std(1, 2));
    ComplexDivReal(dst, {3, 0}, 2);
    EXPECT_EQ(ToStd(dst), Std(1.5, 0));
    CComplex halved{5, -1};
    ComplexDivByReal(halved, 4);
    EXPECT_EQ(ToStd(halved), Std(1.25, -0.25));
}

// The divisor is the second argument and the real dividend the third: 2 / (1+i) = 2(1-i) / 2 =
// 1-i, and 1 / 2i = -0.5i.
TEST(ComplexArithmetic, RealDividedByComplexAndReciprocal)
{
    struct Case {
        CComplex a;
        double x;
        CComplex expected;
    };
    const Case cases[] = {
        {{1, 1}, 2, {1, -1}},
        {{4, 0}, 2, {0.5, 0}},
        {{0, 0}, 1, {1e50, 0}},
        {{0, 0}, -2, {-2e50, 0}},  // the sign of the dividend is kept
        {{0, 2}, 1, {0, -0.5}},
    };
    for (const Case& c : cases) {
        CComplex dst;
        RealDivComplex(dst, c.a, c.x);
        EXPECT_DOUBLE_EQ(dst.re, c.expected.re) << c.x << " / " << c.a.re << "," << c.a.im;
        EXPECT_DOUBLE_EQ(dst.im, c.expected.im) << c.x << " / " << c.a.re << "," << c.a.im;
    }
    // The reciprocal works in place and has to agree with the 1 / 0 row above.
    CComplex zero{0, 0};
    ComplexReciprocal(zero);
    EXPECT_EQ(ToStd(zero), Std(1e50, 0));
}

// Unlike the complex divisions, ComplexDivReal puts no small value in place of a zero divisor: 3 /
// 0 gives infinity. Under the guard the division itself still returns normally, as it stands
// outside the try block; the later CheckFPFaults call is what throws.
TEST(ComplexArithmetic, DivisionByARealZeroIsLeftToTheGuard)
{
    ResetFPU();
    CComplex dst;
    ComplexDivReal(dst, {3, 0}, 0.0);
    EXPECT_TRUE(std::isinf(dst.re));

    CFPGuardScope guard(&GlobalMathErrorContext);
    ComplexDivReal(dst, {3, 0}, 0.0);
    try {
        CheckFPFaults();
        FAIL();
    } catch (const CMathErrorStr& e) {
        EXPECT_EQ(e.Code(), 15102);
    }
}

TEST(ComplexMagnitude, AbsPhaseAndDecibels)
{
    EXPECT_EQ(CComplex({3, 4}).Abs(), 5.0);
    EXPECT_EQ(CComplex({-3, 0}).Abs(), 3.0);
    // 1e200 squared is beyond the double range, so a plain sqrt(re*re + im*im) would return
    // infinity here.
    EXPECT_DOUBLE_EQ(CComplex({1e200, 1e200}).Abs(), std::sqrt(2.0) * 1e200);
    // A real number keeps its sign, while a number with an imaginary part is replaced by its
    // modulus.
    EXPECT_EQ(CComplex({-3, 0}).RealOrAbs(), -3.0);
    EXPECT_EQ(CComplex({3, -4}).RealOrAbs(), 5.0);

    // The imaginary part comes first, as in atan2: (1, 0) is i with phase pi/2, and (0, -1) is the
    // real number -1 with phase pi.
    EXPECT_EQ(ComplexPhase(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(ComplexPhase(1, 0), kPi / 2);
    EXPECT_DOUBLE_EQ(ComplexPhase(0, -1), kPi);

    // Zero is held at 1e-50, and 20 * log10(1e-50) = -1000.
    EXPECT_EQ(CComplex({0, 0}).Db(), -1000.0);
    EXPECT_DOUBLE_EQ(CComplex({3, 4}).Db(), 20 * std::log10(5.0));
    EXPECT_DOUBLE_EQ(CComplex({-0.1, 0}).Db(), -20.0);
    // Dbm is 10 * log10 of the modulus plus 30, so 0.001i gives -30 + 30 = 0. At zero it follows
    // Ln, whose value there is -1e50, and not the floor used by Db; the 30 vanishes beside a
    // number that large.
    EXPECT_DOUBLE_EQ(CComplex({0, 0}).Dbm(), -1e50 * 10 / std::log(10.0));
    EXPECT_DOUBLE_EQ(CComplex({1, 0}).Dbm(), 30.0);
    EXPECT_DOUBLE_EQ(CComplex({0, 0.001}).Dbm(), 0.0);
}

TEST(ComplexExpLog, EdgeValues)
{
    ExpectNear(CComplex({0, kPi}).Exp(), Std(-1, 0), 1e-15, "exp(i pi)");
    // An imaginary part of 1e-60 counts as zero: the result must have im exactly 0, not about
    // 2.7e-60.
    EXPECT_EQ(ToStd(CComplex({1, 1e-60}).Exp()), Std(std::exp(1.0), 0));
    // e^1000 would overflow. The expected value lies on the tangent to e^x at 300, which at 1000
    // is e^300 * (1 + 700).
    EXPECT_DOUBLE_EQ(CComplex({1000, 0}).Exp().re, 701 * std::exp(300.0));
    ExpectNear(CComplex({1000, 1}).Exp(), 701 * std::exp(300.0) * Std(std::cos(1.0), std::sin(1.0)), 1e-15,
               "exp clamps complex values too");

    EXPECT_EQ(ToStd(CComplex({0, 0}).Ln()), Std(-1e50, 0));
    ExpectNear(CComplex({-1, 0}).Ln(), Std(0, kPi), 1e-15, "ln(-1)");
    ExpectNear(CComplex({std::exp(1.0), 0}).Ln(), Std(1, 0), 1e-15, "ln(e)");
    ExpectNear(CComplex({0, 1}).Ln(), Std(0, kPi / 2), 1e-15, "ln(i)");
}

TEST(ComplexPowers, SquareRootAndPowers)
{
    // Roots of real numbers are compared exactly. Going through the polar form would leave a
    // residue near 1e-16 in the real part of sqrt(-4), since cos(pi/2) does not round to 0.
    EXPECT_EQ(ToStd(CComplex({-4, 0}).Sqrt()), Std(0, 2));
    EXPECT_EQ(ToStd(CComplex({4, 0}).Sqrt()), Std(2, 0));
    ExpectNear(CComplex({0, 2}).Sqrt(), Std(1, 1), 1e-15, "sqrt(2i)");
    ExpectNear(CComplex({3, 4}).Sqrt(), Std(2, 1), 1e-15, "sqrt(3+4i)");
    ExpectNear(CComplex({0, 0}).Sqrt(), Std(0, 0), 1e-15, "sqrt(0)");

    EXPECT_EQ(ToStd(CComplex({2, 0}).PowReal(3)), Std(8, 0));
    // The result is 1e50, not the 1e100 that squaring the reciprocal of 1e-50 would give.
    EXPECT_EQ(ToStd(CComplex({0, 0}).PowReal(-2)), Std(1e50, 0));
    ExpectNear(CComplex({0, 1}).PowReal(2), Std(-1, 0), 1e-15, "i^2");
    ExpectNear(CComplex({1, 1}).PowReal(0.5), std::pow(Std(1, 1), 0.5), 1e-15, "(1+i)^0.5");

    // i^i = exp(i * ln i) = exp(i * i*pi/2) = exp(-pi/2), a real number.
    ExpectNear(CComplex({0, 1}).Pow({0, 1}), Std(std::exp(-kPi / 2), 0), 1e-15, "i^i");
    ExpectNear(CComplex({2, 0}).Pow({3, 0}), Std(8, 0), 1e-14, "2^3");
    ExpectNear(CComplex({1, 2}).Pow({0.5, -1}), std::pow(Std(1, 2), Std(0.5, -1)), 1e-14, "(1+2i)^(0.5-i)");
    // The modulus is formed without overflow although re^2 + im^2 is beyond the double range.
    ExpectNear(CComplex({1e200, 1e200}).Pow({0.5, 0}), std::pow(Std(1e200, 1e200), 0.5), 1e-12, "scaled modulus");
    // ExpectNear never scales below 1 and would accept any tiny number here. The absolute 1e-62
    // demands about twelve correct digits of 1e-50.
    EXPECT_NEAR(CComplex({0, 0}).Pow({1, 0}).re, 1e-50, 1e-62);
}

// Sine must not apply the 1e-50 floor of the divisions: 0 stays 0 and 1e-60 comes back unchanged.
TEST(ComplexTrig, RealSineIsExactAtZeroAndReducesLargeArguments)
{
    EXPECT_EQ(CComplex({0, 0}).Sin().re, 0.0);
    EXPECT_EQ(CComplex({1e-60, 0}).Sin().re, 1e-60);
    EXPECT_EQ(CComplex({-1e-60, 0}).Sin().re, -1e-60);
    for (double x : {2e8, -3e9, 1e20, 12345678.9}) {
        EXPECT_EQ(CComplex({x, 0}).Sin().re, std::sin(x)) << x;
        EXPECT_EQ(CComplex({x, 0}).Cos().re, std::cos(x)) << x;
        EXPECT_EQ(CComplex({x, 0}).Tan().re, std::tan(x)) << x;
    }
    // The two values would be equal if large arguments were cut off at 1e8 instead of being
    // reduced by the period.
    EXPECT_NE(CComplex({2e8, 0}).Sin().re, CComplex({1e8, 0}).Sin().re);
    EXPECT_EQ(CComplex({0, 0}).Cos().re, 1.0);
}

TEST(ComplexTrig, RealReciprocalsOfZeroGiveTheLargeValue)
{
    EXPECT_EQ(ToStd(CComplex({0, 0}).Csc()), Std(1e50, 0));
    EXPECT_EQ(ToStd(CComplex({0, 0}).Cot()), Std(1e50, 0));
    EXPECT_EQ(CComplex({1e-60, 0}).Cot().re, 1e50);    // tangent held at 1e-50
    EXPECT_EQ(CComplex({-1e-60, 0}).Csc().re, -1e50);
    // kPi / 2 is rounded, so its cosine is about 6e-17 and not 0. That is far above 1e-50, and the
    // ordinary reciprocal applies.
    EXPECT_DOUBLE_EQ(CComplex({kPi / 2, 0}).Sec().re, 1 / std::cos(kPi / 2));
    EXPECT_DOUBLE_EQ(CComplex({1, 0}).Cot().re, 1 / std::tan(1.0));
}

TEST(ComplexTrig, ComplexArgumentsMatchTheStandardFunctions)
{
    const FunctionCase cases[] = {
        {"sin", &CComplex::Sin, [](const Std& z) { return std::sin(z); }},
        {"cos", &CComplex::Cos, [](const Std& z) { return std::cos(z); }},
        {"tan", &CComplex::Tan, [](const Std& z) { return std::tan(z); }},
        {"cot", &CComplex::Cot, [](const Std& z) { return 1.0 / std::tan(z); }},
        {"sec", &CComplex::Sec, [](const Std& z) { return 1.0 / std::cos(z); }},
        {"csc", &CComplex::Csc, [](const Std& z) { return 1.0 / std::sin(z); }},
        {"sinh", &CComplex::Sinh, [](const Std& z) { return std::sinh(z); }},
        {"cosh", &CComplex::Cosh, [](const Std& z) { return std::cosh(z); }},
        {"tanh", &CComplex::Tanh, [](const Std& z) { return std::tanh(z); }},
        {"coth", &CComplex::Coth, [](const Std& z) { return 1.0 / std::tanh(z); }},
        {"sech", &CComplex::Sech, [](const Std& z) { return 1.0 / std::cosh(z); }},
        {"csch", &CComplex::Csch, [](const Std& z) { return 1.0 / std::sinh(z); }},
        {"asin", &CComplex::Asin, [](const Std& z) { return std::asin(z); }},
        {"acos", &CComplex::Acos, [](const Std& z) { return std::acos(z); }},
        {"atan", &CComplex::Atan, [](const Std& z) { return std::atan(z); }},
        {"acot", &CComplex::Acot, [](const Std& z) { return std::atan(1.0 / z); }},
        {"asec", &CComplex::Asec, [](const Std& z) { return std::acos(1.0 / z); }},
        {"acsc", &CComplex::Acsc, [](const Std& z) { return std::asin(1.0 / z); }},
        {"asinh", &CComplex::Asinh, [](const Std& z) { return std::asinh(z); }},
        {"acosh", &CComplex::Acosh, [](const Std& z) { return std::acosh(z); }},
        {"atanh", &CComplex::Atanh, [](const Std& z) { return std::atanh(z); }},
        {"acoth", &CComplex::Acoth, [](const Std& z) { return std::atanh(1.0 / z); }},
        {"asech", &CComplex::Asech, [](const Std& z) { return std::acosh(1.0 / z); }},
        {"acsch", &CComplex::Acsch, [](const Std& z) { return std::asinh(1.0 / z); }},
    };
    // Names starting with 'a' mark the inverse functions, so a new row must keep to that naming.
    // The one real point, 0.25, is on a cut for acosh, and for asec as well because 1 / 0.25 = 4.
    for (const FunctionCase& c : cases) {
        for (const CComplex& z : kPoints) {
            // Real arguments of the inverse functions may lie on a branch cut; they have their own test.
            if (z.im == 0 && c.name[0] == 'a')
                continue;
            // The parentheses around z.*c.ours are required, because a call binds more tightly
            // than the .* operator.
            ExpectNear((z.*c.ours)(), c.reference(ToStd(z)), 1e-9, c.name);
        }
    }
}

// Parts that are mathematically zero must be exactly 0 here, without rounding residue.
TEST(ComplexTrig, InverseFunctionsComeOutClean)
{
    const CComplex asin = CComplex({0.5, 0}).Asin();
    EXPECT_DOUBLE_EQ(asin.re, kPi / 6);
    EXPECT_EQ(asin.im, 0.0);

    const CComplex acos = CComplex({2, 0}).Acos();
    EXPECT_EQ(acos.re, 0.0);
    // Either sign of the imaginary part is accepted; only its size, acosh(2) = ln(2 + sqrt(3)), is
    // fixed.
    EXPECT_DOUBLE_EQ(std::fabs(acos.im), std::log(2 + std::sqrt(3.0)));

    const CComplex atan = CComplex({1, 0}).Atan();
    EXPECT_DOUBLE_EQ(atan.re, kPi / 4);
    EXPECT_EQ(atan.im, 0.0);

    const CComplex acosh = CComplex({0.5, 0}).Acosh();
    EXPECT_EQ(acosh.re, 0.0);
    EXPECT_DOUBLE_EQ(acosh.im, kPi / 3);
    // Just below the real axis the imaginary part changes sign, whereas on the axis it is +pi/3.
    const CComplex acoshBelow = CComplex({0.5, -1e-3}).Acosh();
    EXPECT_LT(acoshBelow.im, 0.0);

    const CComplex atanh = CComplex({2, 0}).Atanh();
    EXPECT_DOUBLE_EQ(atanh.re, 0.5 * std::log(3.0));
    // atanh(2) = 0.5 * ln(-3), which leaves the sign of pi/2 open. The negative one is required
    // here, while std::atanh gives the positive one for an imaginary part of +0.
    EXPECT_DOUBLE_EQ(atanh.im, -kPi / 2);

    // An argument on the imaginary axis has the real part of its result negated.
    const CComplex acsch = CComplex({0, 0.5}).Acsch();
    EXPECT_DOUBLE_EQ(acsch.re, std::log(2 + std::sqrt(3.0)));
    EXPECT_DOUBLE_EQ(acsch.im, -kPi / 2);
}

TEST(ComplexHyperbolic, RealArgumentsAreClampedAndLargeComplexOnesSaturate)
{
    // Equality means the clamp starts at 500 or below. sinh(500) is still finite, so this does not
    // compare two infinities.
    EXPECT_EQ(CComplex({1000, 0}).Sinh().re, CComplex({500, 0}).Sinh().re);
    EXPECT_EQ(CComplex({-1000, 0}).Cosh().re, CComplex({-500, 0}).Cosh().re);
    EXPECT_DOUBLE_EQ(CComplex({0.5, 0}).Tanh().re, std::tanh(0.5));
    EXPECT_EQ(ToStd(CComplex({0, 0}).Csch()), Std(1e50, 0));

    for (const CComplex& z : {CComplex{1000, 1}, CComplex{-1000, 2}}) {
        const CComplex s = z.Sinh();
        const CComplex c = ComplexHyperbolic(z, HyperbolicKind::Cosh);
        EXPECT_TRUE(std::isfinite(s.re) && std::isfinite(s.im));
        EXPECT_TRUE(std::isfinite(c.re) && std::isfinite(c.im));
    }
    // The modulus of this sine grows like e^1000 / 2, beyond the double range unless the imaginary
    // part is limited.
    const CComplex big = CComplex({0.5, 1000}).Sin();
    EXPECT_TRUE(std::isfinite(big.re) && std::isfinite(big.im));
}

TEST(ComplexBuildingBlocks, CleanLogarithmAndRoot)
{
    // The exact logarithm is about 1e-12 in both parts; such residues are rounded away to a true
    // 0.
    EXPECT_EQ(ToStd(ComplexLnClean({1 + 1e-12, 1e-12})), Std(0, 0));
    // Zero is floored at 1e-50 here, giving about -115.13, while CComplex::Ln returns -1e50 for
    // the same input.
    EXPECT_EQ(ToStd(ComplexLnClean({0, 0})), Std(std::log(1e-50), 0));
    ExpectNear(ComplexLnClean({-2, 0}), Std(std::log(2.0), kPi), 1e-15, "ln(-2)");

    EXPECT_EQ(ToStd(ComplexSqrtClean({1 + 1e-12, 0})), Std(1, 0));
    ExpectNear(ComplexSqrtClean({-4, 0}), Std(0, 2), 1e-15, "sqrt(-4)");
    ExpectNear(ComplexSqrtClean({3, -4}), Std(2, -1), 1e-15, "sqrt(3-4i)");
}

TEST(RealHelpers, ClampsLogsAndDecades)
{
    struct Case {
        double in;
        double out;
    };
    // Nonzero magnitudes are brought into 1e-50 to 1e50 with their sign kept, but an exact 0 stays
    // 0.
    const Case clamps[] = {{-1e-60, -1e-50}, {0, 0}, {1e60, 1e50}, {-1e60, -1e50}, {5, 5}, {1e-60, 1e-50}};
    for (const Case& c : clamps)
        EXPECT_EQ(ClampMagnitude(c.in), c.out) << c.in;

    // The result is the power of ten at or below the magnitude, with some slack for rounding:
    // 999.9995 already counts as 1000, whereas 9.99e-7 still falls to 1e-7.
    const Case decades[] = {{999.9995, 1000}, {0.05, 0.01}, {0, 1e-50}, {-250, 100}, {1, 1}, {9.99e-7, 1e-7}};
    for (const Case& c : decades)
        EXPECT_DOUBLE_EQ(DecadeFloor(c.in), c.out) << c.in;

    EXPECT_EQ(RealAcosh(0.5), 0.0);
    EXPECT_EQ(RealAcosh(1), 0.0);
    EXPECT_DOUBLE_EQ(RealAcosh(2), std::acosh(2.0));

    // The flag selects the natural logarithm when true and base 10 when false. Zero and negative
    // inputs are both floored at 1e-50.
    EXPECT_DOUBLE_EQ(LogFloored(true, 0), std::log(1e-50));
    EXPECT_DOUBLE_EQ(LogFloored(true, -5), std::log(1e-50));
    EXPECT_DOUBLE_EQ(LogFloored(false, 100), 2.0);
    EXPECT_DOUBLE_EQ(Log10Floored(0), -50.0);
    EXPECT_DOUBLE_EQ(Log10Floored(1e-3), -3.0);
}

TEST(Statistics, UniformValueSpansTheTolerance)
{
    EXPECT_EQ(UniformValue(10, 2, 0), 8.0);
    EXPECT_EQ(UniformValue(10, 2, 1), 12.0);
    EXPECT_EQ(UniformValue(10, 2, 0.5), 10.0);
}

TEST(Statistics, GaussPairRejectsPointsOutsideTheCircleAndItsCentre)
{
    // Each pair maps to 2u - 1: (0.5, 0.5) is the centre, (1, 1) has a squared radius of 2, and
    // (0.75, 0.5) gives 0.25 and is accepted. The last pair must stay unread, hence next is 6.
    const std::vector<double> draws = {0.5, 0.5, 1.0, 1.0, 0.75, 0.5, 0.1, 0.1};
    size_t next = 0;
    double u1 = -1;
    double u2 = -1;
    DrawGaussPair([&] { return draws.at(next++); }, u1, u2);
    EXPECT_EQ(next, 6u);
    EXPECT_EQ(u1, 0.75);
    EXPECT_EQ(u2, 0.5);
}

TEST(Statistics, GaussValueFollowsThePolarMethod)
{
    // x1 = 0, x2 = 0.5, s = 0.25: deviation 0.5 * sqrt(8 ln 4) = 1.6651092223153954
    EXPECT_NEAR(GaussValue(1, 3, 3, 0.75, 0.5), 2.6651092223153954, 1e-12);
    // At the centre s is 0, where the polar formula would take ln 0 and divide by 0; the nominal
    // value is returned instead.
    EXPECT_EQ(GaussValue(7, 1, 3, 0.5, 0.5), 7.0);  // the centre carries no deviation

    // The fixed seed makes the run repeatable. With 20000 values the standard error is about 0.014
    // for the mean and 0.01 for sigma, so the 0.05 limits leave room for chance.
    std::mt19937 generator(12345);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const int count = 20000;
    double sum = 0;
    double sumSquares = 0;
    for (int i = 0; i < count; ++i) {
        double u1 = 0;
        double u2 = 0;
        DrawGaussPair([&] { return uniform(generator); }, u1, u2);
        const double v = GaussValue(100, 6, 3, u2, u1);  // sigma = 2
        sum += v;
        sumSquares += v * v;
    }
    const double mean = sum / count;
    const double sigma = std::sqrt(sumSquares / count - mean * mean);
    EXPECT_NEAR(mean, 100.0, 0.05);
    EXPECT_NEAR(sigma, 2.0, 0.05);
}
