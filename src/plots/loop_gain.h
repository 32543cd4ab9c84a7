// The loop gain of a stability analysis from the probe's two tests, and where its Nyquist curve meets
// the unit circle (plots/g2d_stability.cpp).
#pragma once
#include "support/complex_math.h"

// Tian: T = -1 / (1 - 1 / (2 (I1 V2 - V1 I2) + V1 + I2)), V the voltage at the injection node and I
// the current of the injection voltage source in the voltage test (1) and the current test (2).
CComplex TianLoopGain(const CComplex& v1, const CComplex& i1, const CComplex& v2, const CComplex& i2);
// Middlebrook: T = (M1 M2 - 1) / (M1 + M2 + 2), M1 the current ratio of the current test and M2 the
// voltage ratio of the voltage test (the formula is the same either way round).
CComplex MiddlebrookLoopGain(const CComplex& m1, const CComplex& m2);
// The point where the segment from (x1, y1) to (x2, y2), one end inside the unit circle and one
// outside, crosses it. A vertical segment crosses at (x, ±sqrt(1 - x²)), the sign of the height it spans.
void UnitCircleCrossing(double x1, double y1, double x2, double y2, double* cx, double* cy);
