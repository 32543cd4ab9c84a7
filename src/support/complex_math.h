// Complex values and their function library.
//
// Every operation gives a finite result for every finite input: a division by an exact zero becomes a
// multiplication by 1e50 (real) or a division by 1e-50 (a zero squared modulus), magnitudes are floored
// at 1e-50 before logarithms, exponentials go through SafeExp, and parts of the inverse functions'
// results below 1e-10 in magnitude are cleaned to 0. A value whose imaginary part is 0 is real and
// takes the real path of every operation.
#pragma once
#include "support/function_ref.h"

struct CComplex {
    double re = 0.0;
    double im = 0.0;

    bool IsReal() const { return im == 0; }

    // Magnitude (SafeHypot of the parts; |re| for a real value).
    double Abs() const;
    // The magnitude of a complex value, the signed real part of a real one.
    double RealOrAbs() const;
    // 20 log10 of the magnitude floored at 1e-50 (never below -1000).
    double Db() const;
    // 10 log10(1000 |z|); a zero value gives -1e50 * 10 / ln 10.
    double Dbm() const;

    CComplex Exp() const;
    CComplex Ln() const;
    CComplex Sqrt() const;
    // z^x with a real exponent; a real base goes to SafePow.
    CComplex PowReal(double x) const;
    // z^w with a complex exponent.
    CComplex Pow(const CComplex& w) const;

    CComplex Sin() const;
    CComplex Cos() const;
    CComplex Tan() const;
    CComplex Cot() const;
    CComplex Sec() const;
    CComplex Csc() const;
    CComplex Asin() const;
    CComplex Acos() const;
    CComplex Atan() const;
    CComplex Acot() const;
    CComplex Asec() const;
    CComplex Acsc() const;

    CComplex Sinh() const;
    CComplex Cosh() const;
    CComplex Tanh() const;
    CComplex Coth() const;
    CComplex Sech() const;
    CComplex Csch() const;
    CComplex Asinh() const;
    CComplex Acosh() const;
    CComplex Atanh() const;
    CComplex Acoth() const;
    CComplex Asech() const;
    CComplex Acsch() const;
};

// a += b; a -= b.
void ComplexAdd(CComplex& a, const CComplex& b);
void ComplexSub(CComplex& a, const CComplex& b);
// b = a * b (a real product when both are real).
void ComplexMulInto(const CComplex& a, CComplex& b);
// dst = a / b.
void ComplexDivide(CComplex& dst, const CComplex& a, const CComplex& b);
// b = b / a.
void ComplexDivInto(const CComplex& a, CComplex& b);
// a *= x.
void ComplexScale(CComplex& a, double x);
// dst = a / x and a /= x. x = 0 is not guarded: inside a floating-point guard it is a zero-divide fault.
void ComplexDivReal(CComplex& dst, const CComplex& a, double x);
void ComplexDivByReal(CComplex& a, double x);
// dst = x / a.
void RealDivComplex(CComplex& dst, const CComplex& a, double x);
// a = 1 / a.
void ComplexReciprocal(CComplex& a);
// 0.5 v conj(i): the complex power of a terminal pair at a peak voltage and current.
inline CComplex HalfPower(const CComplex& v, const CComplex& i)
{
    return {0.5 * (v.re * i.re + v.im * i.im), 0.5 * (v.im * i.re - v.re * i.im)};
}

// atan2(im, re) in radians; 0 for zero.
double ComplexPhase(double im, double re);

enum class HyperbolicKind { Sinh, Cosh, Tanh, Coth };
// The hyperbolic functions formed from e^z and e^-z.
CComplex ComplexHyperbolic(const CComplex& z, HyperbolicKind kind);

// (ln max(|z|, 1e-50), atan2(im, re)) with both parts cleaned.
CComplex ComplexLnClean(const CComplex& z);
// The square root through the cleaned logarithm.
CComplex ComplexSqrtClean(const CComplex& z);

// 0 stays 0; other values held between 1e-50 and 1e50 in magnitude, keeping the sign.
double ClampMagnitude(double x);
// acosh for real arguments; arguments below 1 count as 1.
double RealAcosh(double x);
// ln (natural) or log10 of max(x, 1e-50).
double LogFloored(bool natural, double x);
double Log10Floored(double x);
// The power of ten at or below |x| (with a relative margin of 1e-6); 1e-50 for 0.
double DecadeFloor(double x);

// nominal + tolerance * (2r - 1) for a uniform r in [0, 1].
double UniformValue(double nominal, double tolerance, double r);
// Draws a pair of uniform numbers in [0, 1] from the run's generator for the polar method: the point
// (2 u1 - 1, 2 u2 - 1) lies inside the unit circle and off its centre.
void DrawGaussPair(CFunctionRef<double()> uniform, double& u1, double& u2);
// A Gaussian draw from a pair of DrawGaussPair: nominal + (tolerance / sigmas) * x2 * sqrt(-2 ln s / s).
double GaussValue(double nominal, double tolerance, double sigmas, double u2, double u1);
