// The window functions of the Fourier processing as the expression evaluator uses them (opcodes 200
// to 213: BAR BLK BHA BN CO FT GAU HAM HAN KAI LAN NUT TRI TUK, windows 0 to 13 in that order).
// The Fourier windows install their routine here; until they do, every window reports that it is
// not available yet (status 29901).
#pragma once

constexpr int kFourierWindowCount = 14;

// Multiplies each of the count values y in place by the weight of the window at t / length.
// 0 or a status.
using FFTWindowRoutine = int (*)(int window, int count, const double* t, double* y, double length);

int FFTWindowWeights(int window, int count, const double* t, double* y, double length);
// Installs the routine of the Fourier windows; null restores the default.
void SetFFTWindowRoutine(FFTWindowRoutine routine);
