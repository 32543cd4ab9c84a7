/*
 * Interpolates linearly, after moving the chosen axes to decimal logarithms and bringing a
 * logarithmic Y result back.
 */
#include "expr/interpolate.h"

#include <cmath>

namespace {

double LogCoordinate(double value)
{
    return value == 0.0 ? kLogFloorExponent : std::log10(std::fabs(value));
}

} // namespace

double LinearInterpolate(double y1, double y2, double x, double x1, double x2)
{
    if (x1 == x2)
        return (y1 + y2) / 2.0;
    return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

double InterpolateLogLin(int flags, double y1, double y2, double x, double x1, double x2)
{
    if (flags & kInterpolateLogX) {
        x = LogCoordinate(x);
        x1 = LogCoordinate(x1);
        x2 = LogCoordinate(x2);
    }
    if (!(flags & kInterpolateLogY))
        return LinearInterpolate(y1, y2, x, x1, x2);
    // A zero Y that decides the result alone gives the floor directly.
    if ((x == x1 && y1 == 0.0) || (x == x2 && y2 == 0.0) || (y1 == 0.0 && y2 == 0.0))
        return kLogFloorValue;
    const double exponent = LinearInterpolate(LogCoordinate(y1), LogCoordinate(y2), x, x1, x2);
    // Raises 10 to the exponent: Y values 1 and 100 give 10 halfway.
    return std::exp(exponent * 2.302585092994046);
}
