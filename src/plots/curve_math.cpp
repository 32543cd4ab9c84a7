/*
 * Compares two values by relative difference and evaluates a Newton interpolation polynomial,
 * working from the caller's arrays and a fixed local buffer.
 */
#include "plots/curve_math.h"

#include <algorithm>
#include <cmath>

bool NearlyEqual(double a, double b, double tolerance)
{
    // Testing equality first also settles 0 against 0, which would divide 0 by 0 below.
    if (a == b)
        return true;
    if ((a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0))
        return false;
    const double larger = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) / larger < tolerance;
}

bool PolyInterpolate(const double* xs, const double* ys, int order, double x, double& y)
{
    constexpr int kMaxOrder = 8;
    if (order < 0 || order > kMaxOrder)
        return false;
    double coefficients[kMaxOrder + 1];
    for (int i = 0; i <= order; ++i)
        coefficients[i] = ys[i];
    // In place: after pass j, coefficients[i] (i >= j) is the divided difference f[x(i-j) .. x(i)].
    for (int j = 1; j <= order; ++j) {
        // Running downwards keeps coefficients[i - 1] at the previous pass's value until it has
        // been used.
        for (int i = order; i >= j; --i) {
            const double span = xs[i] - xs[i - j];
            if (span == 0.0)
                return false;
            coefficients[i] = (coefficients[i] - coefficients[i - 1]) / span;
        }
    }
    double value = coefficients[order];
    for (int i = order - 1; i >= 0; --i)
        value = value * (x - xs[i]) + coefficients[i];
    y = value;
    return true;
}
