// Special functions of the expression language: factorials, Legendre polynomials, the Lambert W
// function and the Bessel series for complex arguments.
#pragma once
#include "support/complex_math.h"

#include <cstdint>

// Whether x is a finite whole number.
bool IsIntegerValue(double x);
// x truncated toward zero and held to the 32-bit range; NaN gives 0.
int32_t TruncToInt32(double x);

// n! in double: 1 for n < 0, and n above 170 counts as 170.
double FactorialDouble(int n);
// x^n by repeated multiplication (a negative n gives the reciprocal).
double PowInt(double x, int n);
// 1 + 1/2 + ... + 1/m; 0 for m <= 0.
double HarmonicNumber(int m);

// Fills the coefficient table of the Legendre polynomials of orders 0 to 31 (done once at start-up;
// calling it again changes nothing).
void InitPolynomialTable();
// The Legendre polynomial P_n at x, with the real part of x held to [-10000, 10000]. Orders beyond
// the table come from P_(-n-1) = P_n and the three-term recurrence.
CComplex PolynomialPN(int n, const CComplex& x);

// The principal branch of the Lambert W function (w e^w = z), by Halley's iteration from a closed
// approximation.
CComplex LambertW(const CComplex& z);

// Orders of the recurrences (Legendre's, the library's Bessel functions) past this are held here, so
// that no argument costs seconds.
constexpr int kMaxRecurrenceOrder = 1000000;

// Bessel functions of the first and second kind of integer order n as power series of `terms` terms
// (at most 80; fewer than 0 counts as 0). Orders past 170, where 1/n! leaves the double range, are
// held at 170 with their sign.
CComplex BesselJSeries(int n, const CComplex& z, int terms);
CComplex BesselYSeries(int n, const CComplex& z, int terms);
