// The window functions of the Fourier processing as the expression evaluator uses them (opcodes 200
// to 213: BAR BLK BHA BN CO FT GAU HAM HAN KAI LAN NUT TRI TUK, windows 0 to 13 in that order), with
// u = t / length: for example BLK weighs 0.42 - 0.5 cos(2 pi u) + 0.08 cos(4 pi u).
#pragma once

constexpr int kFourierWindowCount = 14;

// Multiplies each of the count values y in place by the weight of the window at t / length.
// 0, or 29901 for a window number outside 0 to 13.
int FFTWindowWeights(int window, int count, const double* t, double* y, double length);

// The window ids of the Fourier settings and files: 0 "Rectangular", 200 "Bartlett-Hann" to 213
// "Tukey" in the order above.
constexpr int kFFTWindowRectangular = 0;
constexpr int kFFTWindowFirst = 200;
constexpr int kFFTWindowLast = kFFTWindowFirst + kFourierWindowCount - 1;

// The name of a window id as lists and files spell it ("Lanscos", "Nuttal", "Blackman-Nuttal"
// included); null for an unknown id.
const char* FFTWindowName(int id);
// The id of a window name (exact spelling, case ignored); -1 when no window has that name.
int FFTWindowId(const char* name);
// Multiplies values[i] by the weight of window id at times[i] over the period; the rectangular
// window and unknown ids leave the values unchanged.
void ApplyFFTWindow(int id, int count, const double* times, double* values, double period);
