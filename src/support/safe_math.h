// Real math that stays finite when Newton iterations push arguments far outside any physical range,
// and the small complex helpers that plots and the evaluator share.
#pragma once

struct CComplex;

// ResetFPU under the name the model code uses.
void MathResetFPU();

// exp(x) for -300 <= x <= 300; exp(-300) below; above 300 the straight line exp(300) * (x + 1 - 300)
// that continues the exponential with its slope.
double SafeExp(double x);

// pow with fixed answers for a zero base or exponent and, for exponents of 2 or more, the base held
// between 1e-100 and 1e100 in magnitude. Inside a guard a failing power gives +-1e100 (overflow),
// +-1e-100 (underflow) or 1e100 (any other error) instead of an exception.
double SafePow(double base, double exponent);

// pow with the base always held between 1e-20 and 1e20 in magnitude; a zero base gives 1e20 for a
// negative exponent. Errors of the power are not caught here.
double SafePow20(double base, double exponent);

// sqrt(a^2 + b^2) without overflow.
double SafeHypot(double a, double b);

// result = (SafeHypot(re, im), 0).
void ComplexHypot(CComplex& result, double re, double im);
// atan2(im, re) in degrees; 0 for zero.
double ComplexPhaseDeg(const CComplex& z);
// result = (1 + z) / (1 - z): a normalised impedance from a reflection coefficient.
void ReflectionToImpedance(const CComplex& z, CComplex& result);
// result = (z - 1) / (z + 1): a reflection coefficient from a normalised impedance.
void ImpedanceToReflection(const CComplex& z, CComplex& result);
