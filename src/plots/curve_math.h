// Small numeric helpers of the plot windows that other code reading stored curves shares.
#pragma once

// True when a equals b; false when they have opposite signs; otherwise whether |a - b| relative
// to the larger magnitude is below tolerance.
bool NearlyEqual(double a, double b, double tolerance);

// Value at x of the polynomial of degree `order` through the order + 1 points (xs[i], ys[i]),
// in Newton's divided-difference form. False (y untouched) when two X values are equal.
bool PolyInterpolate(const double* xs, const double* ys, int order, double x, double& y);
