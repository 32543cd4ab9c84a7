// The window functions of the Fourier processing as the expression evaluator uses them (opcodes 200
// to 213: BAR BLK BHA BN CO FT GAU HAM HAN KAI LAN NUT TRI TUK, windows 0 to 13 in that order), with
// u = t / length: for example BLK weighs 0.42 - 0.5 cos(2 pi u) + 0.08 cos(4 pi u).
#pragma once

constexpr int kFourierWindowCount = 14;

// Multiplies each of the count values y in place by the weight of the window at t / length.
// 0, or 29901 for a window number outside 0 to 13.
int FFTWindowWeights(int window, int count, const double* t, double* y, double length);
