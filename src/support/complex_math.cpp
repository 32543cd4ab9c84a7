/*
 * Evaluates complex functions from a few primitives: magnitude and angle, the exponentials of z or
 * iz, and a logarithm with small parts cleaned to 0. Most forward functions test for an imaginary
 * part of exactly 0 first and then use the real library routine. The inverse functions go through
 * ComplexLnClean and ComplexSqrtClean, and the reciprocal ones invert either their argument or
 * their result. The binary operations build the whole result before storing it, so a destination
 * may also be an operand. The end of the code holds floored real logarithms and the random draws
 * for tolerances.
 */
#include "support/complex_math.h"

#include "support/safe_math.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTiny = 1e-50;        // floor of magnitudes and squared moduli
constexpr double kHuge = 1e50;         // the result of a real division by zero
constexpr double kCleanBelow = 1e-10;  // parts of inverse-function results below this become 0
// At 500 sinh and cosh are about 7e216, well inside the range of a double, which they would leave
// near 710.
constexpr double kHyperbolicLimit = 500.0;

double Clean(double x)
{
    return std::fabs(x) < kCleanBelow ? 0.0 : x;
}

CComplex Cleaned(const CComplex& z)
{
    return {Clean(z.re), Clean(z.im)};
}

CComplex Plus(const CComplex& a, const CComplex& b)
{
    return {a.re + b.re, a.im + b.im};
}

CComplex Minus(const CComplex& a, const CComplex& b)
{
    return {a.re - b.re, a.im - b.im};
}

CComplex Square(const CComplex& z)
{
    return {z.re * z.re - z.im * z.im, 2.0 * z.re * z.im};
}

constexpr CComplex kOne{1.0, 0.0};

// magnitude * (cos angle, sin angle); real when the angle is within 1e-50 of 0.
CComplex Rotated(double magnitude, double angle)
{
    // Returning an exact 0 imaginary part keeps the value on the real path of later operations.
    if (std::fabs(angle) <= kTiny)
        return {magnitude, 0.0};
    return {magnitude * std::cos(angle), magnitude * std::sin(angle)};
}

// n / d with the squared modulus of d floored at 1e-50.
CComplex DivideFloored(const CComplex& n, const CComplex& d)
{
    // The quotient is n times the conjugate of d over |d|^2. With d = 0 both numerators are 0, so
    // the floor turns 0/0 into 0 instead of NaN.
    const double modulus = std::max(d.re * d.re + d.im * d.im, kTiny);
    return {(n.re * d.re + n.im * d.im) / modulus, (n.im * d.re - n.re * d.im) / modulus};
}

CComplex Reciprocal(CComplex z)
{
    ComplexReciprocal(z);
    return z;
}

// 1 / t for the real reciprocal functions: 1e50 for 0, t held between 1e-50 and 1e50 otherwise.
CComplex ReciprocalOfReal(double t)
{
    // Zero is tested first because ClampMagnitude passes it through unchanged, which would leave a
    // division by zero.
    if (t == 0)
        return {kHuge, 0.0};
    return {1.0 / ClampMagnitude(t), 0.0};
}

// e^{iz} and e^{-iz} for the complex sine and cosine.
struct ImaginaryExponentials {
    CComplex plus;
    CComplex minus;
};

// e^{iz} has magnitude e^{-im} and angle re, while e^{-iz} has the inverse magnitude and the
// opposite angle. This is why the exponents take the imaginary part and the cosines the real part.
ImaginaryExponentials ExpOfIz(const CComplex& z)
{
    const double grow = SafeExp(-z.im);
    const double shrink = SafeExp(z.im);
    if (std::fabs(z.re) <= kTiny)
        return {{grow, 0.0}, {shrink, 0.0}};
    const double c = std::cos(z.re);
    const double s = std::sin(z.re);
    return {{grow * c, grow * s}, {shrink * c, -shrink * s}};
}

} // namespace

double CComplex::Abs() const
{
    return im != 0 ? SafeHypot(re, im) : std::fabs(re);
}

double CComplex::RealOrAbs() const
{
    // The sign survives only for real values: -3 gives -3, while 3 + 4i gives 5.
    return im != 0 ? Abs() : re;
}

double CComplex::Db() const
{
    return 20.0 * std::log10(std::max(Abs(), kTiny));
}

double CComplex::Dbm() const
{
    const double magnitude = std::sqrt(re * re + im * im);
    if (magnitude == 0)
        return -kHuge * 10.0 / std::log(10.0);
    return 10.0 * std::log10(1000.0 * magnitude);
}

CComplex CComplex::Exp() const
{
    return Rotated(SafeExp(re), im);
}

CComplex CComplex::Ln() const
{
    // Negative reals fall through to the general path, where atan2 supplies the angle: -1 gives
    // (0, pi).
    if (im == 0 && re > 0)
        return {std::log(re), 0.0};
    const double magnitude = Abs();
    // A zero gives -1e50 here, unlike ComplexLnClean, whose floor yields about -115.13.
    if (magnitude == 0)
        return {-kHuge, 0.0};
    return {std::log(magnitude), std::atan2(im, re)};
}

CComplex CComplex::Sqrt() const
{
    // A negative real has a purely imaginary root, computed without rounding noise in the real
    // part: -4 gives (0, 2).
    if (im == 0)
        return re >= 0 ? CComplex{std::sqrt(re), 0.0} : CComplex{0.0, std::sqrt(-re)};
    const double magnitude = std::max(Abs(), kTiny);
    // Halving the logarithm takes the root of the magnitude, and halving the angle keeps the
    // result in the right half-plane.
    return Rotated(SafeExp(std::log(magnitude) / 2.0), std::atan2(im, re) / 2.0);
}

CComplex CComplex::PowReal(double x) const
{
    if (im == 0)
        return {SafePow(re, x), 0.0};
    const double magnitude = std::max(Abs(), kTiny);
    return Rotated(SafeExp(x * std::log(magnitude)), x * std::atan2(im, re));
}

CComplex CComplex::Pow(const CComplex& w) const
{
    const double large = std::max(std::fabs(re), std::fabs(im));
    const double small = std::min(std::fabs(re), std::fabs(im));
    // Factoring out the larger part keeps the squares from overflowing for parts such as 1e200.
    // The test for 0 avoids 0/0.
    const double modulus = large == 0 ? 0.0 : large * std::sqrt(1.0 + (small / large) * (small / large));
    const double logModulus = std::log(std::max(modulus, kTiny));
    const double theta = (re == 0 && im == 0) ? 0.0 : std::atan2(im, re);
    // This is w times ln z, multiplied out. For i^i, logModulus is 0 and theta is pi/2, so the
    // exponent is (-pi/2, 0) and the result about 0.208.
    const CComplex exponent{w.re * logModulus - w.im * theta, w.re * theta + w.im * logModulus};
    return exponent.Exp();
}

CComplex CComplex::Sin() const
{
    // The real sine reduces any argument itself; tiny arguments keep their value.
    if (im == 0)
        return {std::sin(re), 0.0};
    const ImaginaryExponentials e = ExpOfIz(*this);
    // Dividing the difference by 2i swaps its parts and negates the new imaginary one.
    return {(e.plus.im - e.minus.im) / 2.0, -(e.plus.re - e.minus.re) / 2.0};
}

CComplex CComplex::Cos() const
{
    if (im == 0)
        return {std::fabs(re) <= kTiny ? 1.0 : std::cos(re), 0.0};
    const ImaginaryExponentials e = ExpOfIz(*this);
    return {(e.plus.re + e.minus.re) / 2.0, (e.plus.im + e.minus.im) / 2.0};
}

CComplex CComplex::Tan() const
{
    if (im == 0)
        return {std::tan(re), 0.0};
    CComplex result;
    ComplexDivide(result, Sin(), Cos());
    return result;
}

CComplex CComplex::Cot() const
{
    return im == 0 ? ReciprocalOfReal(std::tan(re)) : Reciprocal(Tan());
}

CComplex CComplex::Sec() const
{
    return im == 0 ? ReciprocalOfReal(std::cos(re)) : Reciprocal(Cos());
}

CComplex CComplex::Csc() const
{
    return im == 0 ? ReciprocalOfReal(std::sin(re)) : Reciprocal(Sin());
}

CComplex CComplex::Asin() const
{
    // -i ln(iz + sqrt(1 - z^2))
    const CComplex z2 = Square(*this);
    // At z = 1 the root comes out as about 1e-25 rather than 0, which is too small to alter the
    // result pi/2.
    const CComplex root = ComplexSqrtClean(Minus(kOne, z2));
    const CComplex log = ComplexLnClean(Plus({-im, re}, root));
    return {log.im, -log.re};
}

CComplex CComplex::Acos() const
{
    // -i ln(z + i sqrt(1 - z^2))
    const CComplex z2 = Square(*this);
    const CComplex root = ComplexSqrtClean(Minus(kOne, z2));
    const CComplex log = ComplexLnClean(Plus(*this, {-root.im, root.re}));
    // Multiplying by -i turns (a, b) into (b, -a). For z = 2 the logarithm is (-1.317, 0), which
    // gives (0, 1.317).
    return Cleaned({log.im, -log.re});
}

CComplex CComplex::Atan() const
{
    // (i/2) ln((1 - iz) / (1 + iz))
    const CComplex log = ComplexLnClean(DivideFloored({1.0 + im, -re}, {1.0 - im, re}));
    // Multiplying by i/2 turns (a, b) into (-b/2, a/2). For z = 1 the quotient is -i, its
    // logarithm (0, -pi/2) and the result pi/4.
    return {-log.im / 2.0, log.re / 2.0};
}

CComplex CComplex::Acot() const
{
    // Uses acot z = atan(1/z). A zero becomes 1e50 in Reciprocal, so the result is pi/2.
    return Reciprocal(*this).Atan();
}

CComplex CComplex::Asec() const
{
    return Reciprocal(*this).Acos();
}

CComplex CComplex::Acsc() const
{
    return Reciprocal(*this).Asin();
}

CComplex CComplex::Sinh() const
{
    if (im != 0)
        return ComplexHyperbolic(*this, HyperbolicKind::Sinh);
    // The clamp makes results level off beyond 500 instead of overflowing. Tanh needs none, as it
    // stays within -1 and 1.
    return {std::sinh(std::clamp(re, -kHyperbolicLimit, kHyperbolicLimit)), 0.0};
}

CComplex CComplex::Cosh() const
{
    if (im != 0)
        return ComplexHyperbolic(*this, HyperbolicKind::Cosh);
    return {std::cosh(std::clamp(re, -kHyperbolicLimit, kHyperbolicLimit)), 0.0};
}

CComplex CComplex::Tanh() const
{
    if (im != 0)
        return ComplexHyperbolic(*this, HyperbolicKind::Tanh);
    return {std::tanh(re), 0.0};
}

CComplex CComplex::Coth() const
{
    return ComplexHyperbolic(*this, HyperbolicKind::Coth);
}

CComplex CComplex::Sech() const
{
    return Reciprocal(Cosh());
}

CComplex CComplex::Csch() const
{
    // At z = 0 the sine is a real 0, so the reciprocal gives 1e50.
    return Reciprocal(Sinh());
}

CComplex CComplex::Asinh() const
{
    // ln(z + sqrt(z^2 + 1))
    const CComplex z2 = Square(*this);
    const CComplex root = ComplexSqrtClean(Plus(z2, kOne));
    return Cleaned(ComplexLnClean(Plus(*this, root)));
}

CComplex CComplex::Acosh() const
{
    // ln(z + sqrt(z^2 - 1)), folded onto the principal branch
    const CComplex z2 = Square(*this);
    const CComplex root = ComplexSqrtClean(Minus(z2, kOne));
    const CComplex log = ComplexLnClean(Plus(*this, root));
    // The logarithm may come out with either sign, as both signs are solutions. The real part is
    // made non-negative and the angle takes the sign of im: for -2 the logarithm (-1.317, pi)
    // becomes (1.317, pi).
    const double angle = im < 0 ? -std::fabs(log.im) : std::fabs(log.im);
    return Cleaned({std::fabs(log.re), angle});
}

CComplex CComplex::Atanh() const
{
    // (1/2) ln((1 + z) / (1 - z))
    const CComplex log = ComplexLnClean(DivideFloored({1.0 + re, im}, {1.0 - re, -im}));
    CComplex result{log.re / 2.0, log.im / 2.0};
    // On the real axis from 1 upwards the sign of the angle is a matter of convention, and the
    // lower side is chosen here: 2 gives (0.549, -pi/2).
    if (im == 0 && re >= 1)
        result.im = -std::fabs(result.im);
    return result;
}

CComplex CComplex::Acoth() const
{
    return Reciprocal(*this).Atanh();
}

CComplex CComplex::Asech() const
{
    return Reciprocal(*this).Acosh();
}

CComplex CComplex::Acsch() const
{
    CComplex result = Cleaned(Reciprocal(*this).Asinh());
    if (re == 0)
        result.re = -result.re;
    return result;
}

void ComplexAdd(CComplex& a, const CComplex& b)
{
    a.re += b.re;
    a.im += b.im;
}

void ComplexSub(CComplex& a, const CComplex& b)
{
    a.re -= b.re;
    a.im -= b.im;
}

void ComplexMulInto(const CComplex& a, CComplex& b)
{
    if (a.im == 0 && b.im == 0) {
        b.re = a.re * b.re;
        return;
    }
    // Both parts are computed from the old b before the assignment; storing b.re first would spoil
    // the imaginary part.
    b = {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

void ComplexDivide(CComplex& dst, const CComplex& a, const CComplex& b)
{
    if (a.im != 0 || b.im != 0) {
        double modulus = b.re * b.re + b.im * b.im;
        // Only an exact zero is replaced, whereas DivideFloored raises every modulus below 1e-50.
        if (modulus == 0)
            modulus = kTiny;
        dst = {(a.re * b.re + a.im * b.im) / modulus, (b.re * a.im - a.re * b.im) / modulus};
        return;
    }
    dst = {b.re == 0 ? a.re * kHuge : a.re / b.re, 0.0};
}

void ComplexDivInto(const CComplex& a, CComplex& b)
{
    // Relies on ComplexDivide reading both operands before it writes dst, which is b here.
    ComplexDivide(b, b, a);
}

void ComplexScale(CComplex& a, double x)
{
    a.re *= x;
    a.im *= x;
}

void ComplexDivReal(CComplex& dst, const CComplex& a, double x)
{
    if (a.im != 0) {
        const double inverse = 1.0 / x;
        dst = {a.re * inverse, a.im * inverse};
        return;
    }
    dst = {a.re / x, 0.0};
}

void ComplexDivByReal(CComplex& a, double x)
{
    ComplexDivReal(a, a, x);
}

void RealDivComplex(CComplex& dst, const CComplex& a, double x)
{
    if (a.im != 0) {
        const double modulus = std::max(a.re * a.re + a.im * a.im, kTiny);
        // This is x times the conjugate of a over |a|^2: 1 / (2i) gives -2/4, that is -0.5i.
        dst = {a.re * x / modulus, -x * a.im / modulus};
        return;
    }
    // A zero divisor multiplies by 1e50, keeping the sign of x as the complex division does.
    dst = {a.re == 0 ? x * kHuge : x / a.re, 0.0};
}

void ComplexReciprocal(CComplex& a)
{
    RealDivComplex(a, a, 1.0);
}

double ComplexPhase(double im, double re)
{
    // The explicit test matters for a negative zero: atan2(0, -0.0) would return pi.
    return (im == 0 && re == 0) ? 0.0 : std::atan2(im, re);
}

// Both exponentials share the angle z.im with opposite signs, and half their difference and half
// their sum give sinh and cosh. Tanh and Coth are the quotients of these two.
CComplex ComplexHyperbolic(const CComplex& z, HyperbolicKind kind)
{
    const double grow = SafeExp(z.re);
    const double shrink = SafeExp(-z.re);
    CComplex plus{grow, 0.0};    // e^z
    CComplex minus{shrink, 0.0}; // e^-z
    if (std::fabs(z.im) > kTiny) {
        const double c = std::cos(z.im);
        const double s = std::sin(z.im);
        plus = {grow * c, grow * s};
        minus = {shrink * c, -shrink * s};
    }
    const CComplex sinh{(plus.re - minus.re) / 2.0, (plus.im - minus.im) / 2.0};
    const CComplex cosh{(plus.re + minus.re) / 2.0, (plus.im + minus.im) / 2.0};
    switch (kind) {
    case HyperbolicKind::Sinh:
        return sinh;
    case HyperbolicKind::Cosh:
        return cosh;
    case HyperbolicKind::Tanh:
        return DivideFloored(sinh, cosh);
    case HyperbolicKind::Coth:
        break;
    }
    return DivideFloored(cosh, sinh);
}

CComplex ComplexLnClean(const CComplex& z)
{
    const double angle = (z.re == 0 && z.im == 0) ? 0.0 : std::atan2(z.im, z.re);
    // A magnitude within about 1e-10 of 1 gives a logarithm of exactly 0.
    return {Clean(std::log(std::max(z.Abs(), kTiny))), Clean(angle)};
}

CComplex ComplexSqrtClean(const CComplex& z)
{
    const CComplex log = ComplexLnClean(z);
    // Halving happens in the logarithm, so a zero input gives about 1e-25, not 0. A cleaned angle
    // of 0 makes Rotated return a real root.
    return Rotated(SafeExp(Clean(log.re / 2.0)), Clean(log.im / 2.0));
}

double ClampMagnitude(double x)
{
    // Without this test a zero would reach the last line and become -1e-50.
    if (x == 0)
        return 0.0;
    if (x > 0)
        return std::clamp(x, kTiny, kHuge);
    return std::clamp(x, -kHuge, -kTiny);
}

double RealAcosh(double x)
{
    // Keeps the square root's argument from going negative; an x below 1 gives 0.
    x = std::max(x, 1.0);
    return std::log(std::max(x + std::sqrt(x * x - 1.0), kTiny));
}

double LogFloored(bool natural, double x)
{
    // Zero and negative arguments also take the floor, giving about -115.13 (natural) or -50.
    return natural ? std::log(std::max(x, kTiny)) : std::log10(std::max(x, kTiny));
}

double Log10Floored(double x)
{
    return std::log10(std::max(x, kTiny));
}

double DecadeFloor(double x)
{
    if (x == 0)
        return SafePow(10.0, -50.0);
    // The margin keeps a value just short of a decade from dropping to the one below: 999.9999
    // gives 1000, while 250 gives 100.
    return SafePow(10.0, std::floor(std::log10(std::fabs(x * 1.000001))));
}

double UniformValue(double nominal, double tolerance, double r)
{
    // Maps r = 0, 0.5 and 1 to the lower limit, the nominal and the upper limit. With 100, 5 and r
    // = 0.25 the value is 97.5.
    return nominal + tolerance * (2.0 * r - 1.0);
}

void DrawGaussPair(CFunctionRef<double()> uniform, double& u1, double& u2)
{
    // The polar method needs 0 < s < 1: the centre would make ln(s) / s infinite.
    for (;;) {
        u1 = uniform();
        u2 = uniform();
        const double x1 = 2.0 * u1 - 1.0;
        const double x2 = 2.0 * u2 - 1.0;
        const double s = x1 * x1 + x2 * x2;
        // About 79 percent of uniform pairs fall inside the circle, so the number of calls to
        // uniform varies. For example, 0.9 and 0.9 give s = 1.28 and are drawn again.
        if (s > 0 && s < 1)
            return;
    }
}

// The pair arrives as u2, u1, the reverse of DrawGaussPair, and only x2 scales the result, so
// swapping them changes the value. One standard deviation is tolerance / sigmas. With 100, 6, 3,
// u2 = 0.75 and u1 = 0.5, s is 0.25 and the result about 103.33.
double GaussValue(double nominal, double tolerance, double sigmas, double u2, double u1)
{
    const double x1 = 2.0 * u1 - 1.0;
    const double x2 = 2.0 * u2 - 1.0;
    const double s = x1 * x1 + x2 * x2;
    // A pair outside the range DrawGaussPair guarantees yields the nominal instead of a NaN or a
    // division by zero.
    if (s <= 0 || s >= 1)
        return nominal;
    return nominal + (tolerance / sigmas) * x2 * std::sqrt(-2.0 * std::log(s) / s);
}
