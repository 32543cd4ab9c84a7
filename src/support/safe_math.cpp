/*
 * Wraps the library's power, exponential, hypotenuse and complex-ratio formulas so that extreme
 * arguments are bent before they reach the arithmetic. Both power functions settle zero exponents
 * and zero bases first, then pass the held base through MathCall2; only SafePow turns a thrown
 * error into a number. The remaining functions keep no state and depend only on their arguments.
 */
#include "support/safe_math.h"

#include "support/complex_math.h"
#include "support/fp_guard.h"
#include "support/math_error.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kExpLimit = 300.0;

double Power(double base, double exponent)
{
    return std::pow(base, exponent);
}

// x held between low and high in magnitude, keeping its sign (x is not 0).
double HoldMagnitude(double x, double low, double high)
{
    // Zero would fall into the negative branch and come out as -low, so callers deal with a zero
    // base first.
    if (x > 0)
        return x > high ? high : (x < low ? low : x);
    return x < -high ? -high : (x > -low ? -low : x);
}

// The sign a real power of a negative base has: negative only for odd integer exponents.
bool PowerIsNegative(double base, double exponent)
{
    // fmod keeps the sign of its first operand, so -3 gives -1 and counts as odd; the trunc test
    // rejects 2.5, whose remainder is 0.5.
    return base < 0 && std::fmod(exponent, 2.0) != 0.0 && std::trunc(exponent) == exponent;
}

} // namespace

void MathResetFPU()
{
    ResetFPU();
}

double SafeExp(double x)
{
    // The factor is 1 at x = 300, so the two pieces join without a step; x = 301 gives 2 *
    // exp(300).
    if (x > kExpLimit)
        return std::exp(kExpLimit) * (x + 1.0 - kExpLimit);
    if (x < -kExpLimit)
        return std::exp(-kExpLimit);
    return std::exp(x);
}

double SafePow(double base, double exponent)
{
    if (exponent == 0)
        return 1.0;
    if (base == 0)
        return exponent < 0 ? 1e50 : 0.0;
    const double held = exponent >= 2 ? HoldMagnitude(base, 1e-100, 1e100) : base;
    try {
        return MathCall2("pow", Power, held, exponent);
    } catch (const CMathErrorStr& error) {
        ResetFPU();
        const double sign = PowerIsNegative(base, exponent) ? -1.0 : 1.0;
        switch (error.Value()) {
        case kMathOverflow:
            return sign * 1e100;
        case kMathUnderflow:
            return sign * 1e-100;
        default:
            return 1e100;
        }
    }
}

double SafePow20(double base, double exponent)
{
    if (exponent == 0)
        return 1.0;
    if (base == 0)
        return exponent < 0 ? 1e20 : 0.0;
    return MathCall2("pow", Power, HoldMagnitude(base, 1e-20, 1e20), exponent);
}

double SafeHypot(double a, double b)
{
    if (a == 0)
        return std::fabs(b);
    if (b == 0)
        return std::fabs(a);
    double large = std::fabs(a);
    double small = std::fabs(b);
    if (small > large)
        std::swap(large, small);
    // Dividing by the larger magnitude keeps the ratio at 1 or below, so its square cannot
    // overflow: 3 and 4 give 4 * sqrt(0.5625 + 1) = 5.
    const double ratio = small / large;
    return large * std::sqrt(ratio * ratio + 1.0);
}

void ComplexHypot(CComplex& result, double re, double im)
{
    result = {SafeHypot(re, im), 0.0};
}

double ComplexPhaseDeg(const CComplex& z)
{
    if (z.re == 0 && z.im == 0)
        return 0.0;
    return std::atan2(z.im, z.re) * 57.29577951308232;
}

void ReflectionToImpedance(const CComplex& z, CComplex& result)
{
    // Squared magnitude of 1 - z; for z = 0.5 it is 0.25 and the result is 0.75 / 0.25 = 3.
    double d = (1.0 - z.re) * (1.0 - z.re) + z.im * z.im;
    if (d == 0)
        d = 1e-20;
    result = {(1.0 - z.re * z.re - z.im * z.im) / d, 2.0 * z.im / d};
}

void ImpedanceToReflection(const CComplex& z, CComplex& result)
{
    double d = (z.re + 1.0) * (z.re + 1.0) + z.im * z.im;
    if (d == 0)
        d = 1e-20;
    result = {(z.re * z.re - 1.0 + z.im * z.im) / d, 2.0 * z.im / d};
}
