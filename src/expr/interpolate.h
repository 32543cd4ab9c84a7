// Interpolation between stored points.
#pragma once

// y1 + (y2 - y1) / (x2 - x1) * (x - x1); the mean of y1 and y2 when x1 = x2.
double LinearInterpolate(double y1, double y2, double x, double x1, double x2);

// Interpolation flags.
constexpr int kInterpolateLogX = 0x1;         // X coordinates are logarithmic
constexpr int kInterpolateLogY = 0x2;         // Y coordinates are logarithmic
constexpr int kInterpolateLastCrossing = 0x4; // search for the last segment that brackets X

// The floor of logarithmic coordinates: 0 takes this exponent, and a log result that cannot be
// formed is 1e-50.
constexpr double kLogFloorExponent = -50.0;
constexpr double kLogFloorValue = 1e-50;

// LinearInterpolate in linear or decimal-logarithmic coordinates (flags kInterpolateLogX and
// kInterpolateLogY). Log coordinates take the magnitude, so the sign of Y values is not kept.
double InterpolateLogLin(int flags, double y1, double y2, double x, double x1, double x2);
