#include "expr/special_functions.h"

#include "support/safe_math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

CComplex operator+(const CComplex& a, const CComplex& b)
{
    return {a.re + b.re, a.im + b.im};
}

CComplex operator-(const CComplex& a, const CComplex& b)
{
    return {a.re - b.re, a.im - b.im};
}

CComplex operator*(const CComplex& a, const CComplex& b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

CComplex operator*(const CComplex& a, double x)
{
    return {a.re * x, a.im * x};
}

CComplex operator/(const CComplex& a, const CComplex& b)
{
    CComplex result;
    ComplexDivide(result, a, b);
    return result;
}

// z^n for n >= 0 by repeated multiplication.
CComplex PowComplexInt(const CComplex& z, int n)
{
    CComplex result{1.0, 0.0};
    for (int i = 0; i < n; ++i)
        result = result * z;
    return result;
}

constexpr int kPolynomialOrders = 32;
constexpr int kPolynomialCoefficients = 16;
double g_legendre[kPolynomialOrders][kPolynomialCoefficients];

// The coefficients exist before main() so that the evaluator never sees an empty table.
struct PolynomialTableBuilder {
    PolynomialTableBuilder() { InitPolynomialTable(); }
} g_polynomialTableBuilder;

// P_n from the table, n in [0, 31].
CComplex LegendreFromTable(int n, const CComplex& x)
{
    CComplex sum;
    for (int i = 0; i <= n / 2; ++i) {
        const double coefficient = g_legendre[n][i];
        const int power = n - 2 * i;
        if (x.im == 0) {
            sum.re += coefficient * SafePow(x.re, power);
        } else {
            CComplex term = x.PowReal(power);
            ComplexScale(term, coefficient);
            ComplexAdd(sum, term);
        }
    }
    return sum;
}

constexpr double kEulerGamma = 0.5772;  // as the series of the second kind has always used it

} // namespace

bool IsIntegerValue(double x)
{
    return std::isfinite(x) && x == std::trunc(x);
}

int32_t TruncToInt32(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (x <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int32_t>(x);
}

double FactorialDouble(int n)
{
    n = std::min(n, 170);
    double product = 1.0;
    for (int i = 2; i <= n; ++i)
        product *= i;
    return product;
}

double PowInt(double x, int n)
{
    double result = 1.0;
    for (int i = 0; i < std::abs(n); ++i)
        result *= x;
    return n < 0 ? 1.0 / result : result;
}

double HarmonicNumber(int m)
{
    double sum = 0.0;
    for (int k = 1; k <= m; ++k)
        sum += 1.0 / k;
    return sum;
}

void InitPolynomialTable()
{
    for (int n = 0; n < kPolynomialOrders; ++n) {
        for (int i = 0; i < kPolynomialCoefficients; ++i) {
            if (i > n / 2) {
                g_legendre[n][i] = 0.0;
                continue;
            }
            const double sign = (i % 2) ? -1.0 : 1.0;
            g_legendre[n][i] = sign * FactorialDouble(2 * n - 2 * i) /
                               (PowInt(2.0, n) * FactorialDouble(i) * FactorialDouble(n - i) *
                                FactorialDouble(n - 2 * i));
        }
    }
}

CComplex PolynomialPN(int n, const CComplex& x)
{
    const CComplex held{std::clamp(x.re, -10000.0, 10000.0), x.im};
    if (n < 0)
        n = -(n + 1);  // P(-n-1) = P(n); written so that the lowest int negates too
    // Orders past the table come from the recurrence, one step per order: beyond a million steps
    // the order is held there, so that no argument costs seconds.
    n = std::min(n, kMaxRecurrenceOrder);
    if (n < kPolynomialOrders)
        return LegendreFromTable(n, held);
    // (k + 1) P_(k+1) = (2k + 1) x P_k - k P_(k-1), from the two highest orders of the table.
    CComplex before = LegendreFromTable(kPolynomialOrders - 2, held);
    CComplex current = LegendreFromTable(kPolynomialOrders - 1, held);
    for (int k = kPolynomialOrders - 1; k < n; ++k) {
        const CComplex next = (held * current * (2.0 * k + 1.0) - before * static_cast<double>(k)) *
                              (1.0 / (k + 1.0));
        before = current;
        current = next;
    }
    return current;
}

CComplex LambertW(const CComplex& z)
{
    const CComplex one{1.0, 0.0};
    const CComplex p = ((z * std::numbers::e + one) * 2.0).Sqrt();
    const CComplex l1 = (one + p * 0.8842).Ln();
    const CComplex l2 = (one + (one + p * 0.5106).Ln() * 0.9294).Ln();
    CComplex w = (l1 * 2.0 - l2 - CComplex{1.2133, 0.0}) * (l1 + CComplex{2.3436, 0.0}) /
                 (l1 + CComplex{2.8436, 0.0});

    for (int round = 0; round < 100; ++round) {
        const CComplex ew = w.Exp();
        const CComplex f = w * ew;
        const CComplex d = ew * (w + one);
        const double errorRe = d.re != 0 ? (z.re - f.re) / d.re : z.re - f.re;
        const double errorIm = d.im != 0 ? (z.im - f.im) / d.im : z.im - f.im;
        if (std::fabs(errorRe) < 1e-14 && std::fabs(errorIm) < 1e-14)
            break;
        const CComplex miss = f - z;
        w = w - miss / (d - (w + CComplex{2.0, 0.0}) * miss / (w * 2.0 + CComplex{2.0, 0.0}));
    }
    return w;
}

constexpr int kMaxSeriesTerms = 80;
constexpr int kMaxSeriesOrder = 170;

// |n| held to the series' reach (170, or 169 for an odd order, keeping the parity), and whether the
// result changes sign: f_(-n) = (-1)^n f_n for both kinds. The lowest int is never negated.
int SeriesOrder(int n, bool& negate)
{
    const bool odd = n % 2 != 0;
    negate = n < 0 && odd;
    if (n < -kMaxSeriesOrder || n > kMaxSeriesOrder)
        return odd ? kMaxSeriesOrder - 1 : kMaxSeriesOrder;
    return n < 0 ? -n : n;
}

CComplex BesselJSeries(int order, const CComplex& z, int terms)
{
    bool negate;
    const int n = SeriesOrder(order, negate);
    const int lastTerm = std::clamp(terms, 0, kMaxSeriesTerms);
    const CComplex quarterSquare = z * z * -0.25;
    // Term k: (-1)^k z^(2k) / (2^(2k+n) k! (k+n)!), each from the one before.
    CComplex term{1.0 / (PowInt(2.0, n) * FactorialDouble(n)), 0.0};
    CComplex sum;
    for (int k = 0; k <= lastTerm; ++k) {
        if (k > 0)
            term = term * quarterSquare * (1.0 / (static_cast<double>(k) * (k + n)));
        const double magnitude = term.Abs();
        if (magnitude > 1e300 || (magnitude != 0 && magnitude < 1e-300))
            break;
        sum = sum + term;
    }
    const CComplex result = sum * PowComplexInt(z, n);
    return negate ? result * -1.0 : result;
}

CComplex BesselYSeries(int order, const CComplex& z, int terms)
{
    bool negate;
    const int n = SeriesOrder(order, negate);
    const int lastTerm = std::clamp(terms, 0, kMaxSeriesTerms);
    constexpr double pi = std::numbers::pi;
    const CComplex half = z * 0.5;
    const CComplex logarithmic =
        BesselJSeries(n, z, terms) * (half.Ln() + CComplex{kEulerGamma, 0.0}) * (2.0 / pi);

    // (-1)^k (H_k + H_(n+k)) (z/2)^(2k+n) / (k! (n+k)!), the power part from the term before.
    const CComplex negHalfSquare = half * half * -1.0;
    CComplex power = PowComplexInt(half, n) * (1.0 / FactorialDouble(n));
    CComplex series;
    for (int k = 0; k <= lastTerm; ++k) {
        if (k > 0)
            power = power * negHalfSquare * (1.0 / (static_cast<double>(k) * (n + k)));
        series = series + power * (HarmonicNumber(k) + HarmonicNumber(n + k));
    }

    // ((n-k-1)! / k!) (z/2)^(2k-n) for k < n.
    CComplex finite;
    if (n > 0) {
        const CComplex inverseHalfN = CComplex{1.0, 0.0} / PowComplexInt(half, n);
        const CComplex halfSquare = half * half;
        CComplex halfPower2k{1.0, 0.0};
        for (int k = 0; k < n; ++k) {
            finite = finite + inverseHalfN * halfPower2k * (FactorialDouble(n - k - 1) / FactorialDouble(k));
            halfPower2k = halfPower2k * halfSquare;
        }
    }
    const CComplex result = logarithmic - series * (1.0 / pi) - finite * (1.0 / pi);
    return negate ? result * -1.0 : result;
}
