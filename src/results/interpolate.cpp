/*
 * Evaluates the straight line through two points, also beyond them.
 */
#include "results/interpolate.h"

double LinearInterpolate(double y1, double y2, double x, double x1, double x2)
{
    if (x1 == x2)
        return (y1 + y2) / 2.0;
    return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}
