// Dense complex matrices of an N-port's parameters at one frequency, and the conversions of a
// parameter set between its kinds.
//
// A matrix of order n holds n·n entries row by row: entry (i, j), counted from 0, at i·n + j (for
// two ports the positions 0 1 2 3 are 11 12 21 22). Ports are pin pairs; port voltages V and the
// currents I flowing into the plus terminals.
//
// Kinds, by their letter:
//   S scattering, Y admittance (I = Y·V), Z impedance (V = Z·I), H hybrid (V1, I2 from I1, V2),
//   G inverse hybrid (I1, V2 from V1, I2), T: V2 = t11·V1 − t12·I1, I2 = t21·V1 − t22·I1,
//   A chain: V1 = A·V2 − B·I2, I1 = C·V2 − D·I2.
// S, Y and Z are defined for any n; H, G, T and A for one and two ports.
//
// Conversions to admittance form (z0 the real reference impedance, y0 = 1/z0, I the identity):
//   S -> Y:  Y = (I − S)(I + S)⁻¹ / z0
//   Z -> Y:  Y = Z⁻¹
//   H -> Y:  partial inversion about entry 11: y11 = 1/h11, y12 = −h12/h11, y21 = h21/h11,
//            y22 = Δh/h11 (Δ the 2-by-2 determinant)
//   G -> Y:  G⁻¹ gives H, then as H
//   A -> Y:  y11 = D/B, y12 = (BC − AD)/B, y21 = −1/B, y22 = A/B
//   T -> Y:  y11 = t11/t12, y12 = −1/t12, y21 = (t12·t21 − t11·t22)/t12, y22 = t22/t12
// and from admittance form Y -> S: S = (y0·I − Y)(Y + y0·I)⁻¹. The two-port quotients divide by
// 1e-50 instead of a zero divisor (the guarded complex division), so they never fail.
#pragma once
#include "support/complex_math.h"

#include <vector>

// One frequency point of a parameter set: the frequency in hertz and its n·n matrix (empty until
// allocated).
struct NPortPoint {
    double frequency = 0.0;
    std::vector<CComplex> matrix;
};

// The status of a matrix that cannot be inverted (a zero pivot).
inline constexpr int kNPortSingular = 15055;

// destination = source⁻¹ (order n, distinct blocks), by the real 2n-by-2n form of the complex
// matrix; 0, or kNPortSingular with the destination unchanged.
int ComplexMatrixInvert(const CComplex* source, int n, CComplex* destination);
// destination = source⁻¹ for a real len-by-len matrix by Gauss-Jordan elimination with full
// pivoting (the first of equal pivots in row-major order wins); 0, or kNPortSingular.
int GaussJordanInvert(const double* source, int len, double* destination);
// c = p·q for p of r by m and q of m by c.
void ComplexMatrixMultiply(const CComplex* p, const CComplex* q, int rows, int inner, int cols, CComplex* result);
// b = x·I − a;  b = I − a;  b = a + x·I;  b = I + a (rows by cols; the shift on the diagonal).
void ComplexMatrixShiftMinus(const CComplex* a, int rows, int cols, CComplex* b, double x);
void ComplexMatrixOneMinus(const CComplex* a, int rows, int cols, CComplex* b);
void ComplexMatrixShiftPlus(const CComplex* a, int rows, int cols, CComplex* b, double x);
void ComplexMatrixOnePlus(const CComplex* a, int rows, int cols, CComplex* b);
// Every entry of the n·n matrix divided by or multiplied by x (both parts).
void ComplexMatrixDivideReal(CComplex* a, int count, double x);
void ComplexMatrixScaleReal(CComplex* a, int count, double x);
// left op right for op '*', '+', '-' or '/' (the plain quotient, unguarded); other operators give 0.
CComplex ComplexOp(char op, const CComplex& right, CComplex left);

// The parameter set a conversion reads: port count, reference impedance and the source's letter.
struct NPortKind {
    int ports = 0;
    double z0 = 50.0;
    char letter = 'S';
};

// True for the seven letters S Y Z H G T A.
bool IsNPortLetter(char letter);
// Converts one point from the kind's letter to Y: the target gets the source's frequency and the
// admittance matrix (resized to n·n). Y is copied. An unknown letter writes nothing. Returns 0, or
// kNPortSingular when a matrix to invert is singular (the target keeps its frequency only).
int ConvertNPortParameters(const NPortKind& kind, NPortPoint& target, const NPortPoint& source);
// Every point of a set converted to Y; the first failing status, else 0.
int ConvertNPortPointsToY(const NPortKind& kind, std::vector<NPortPoint>& target,
                          const std::vector<NPortPoint>& source);
// S = (y0·I − Y)(Y + y0·I)⁻¹ at reference impedance z0 (order n); 0 or kNPortSingular.
int AdmittanceToScattering(const CComplex* y, int n, double z0, CComplex* s);

// The decibel and degree form of complex values shared by the data files and the interpolation:
// 10^(dB/20)·(cos a + j sin a), a in degrees.
CComplex DbDegToComplex(double db, double degrees);
// (20·log10 |z|, phase in degrees); a zero value gives −1000 dB and phase 0.
CComplex ComplexToDbDeg(const CComplex& value);
