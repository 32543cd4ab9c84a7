// Interpolation between stored points.
#pragma once

// y1 + (y2 - y1) / (x2 - x1) * (x - x1); the mean of y1 and y2 when x1 = x2.
double LinearInterpolate(double y1, double y2, double x, double x1, double x2);
