#include "models/core_equations.h"

#include <algorithm>
#include <cmath>

namespace {

// A value and its derivative by the applied field at the end of the step.
struct CDual {
    double v = 0.0;
    double d = 0.0;
};

CDual operator+(CDual x, CDual y) { return {x.v + y.v, x.d + y.d}; }
CDual operator-(CDual x, CDual y) { return {x.v - y.v, x.d - y.d}; }
CDual operator*(double s, CDual x) { return {s * x.v, s * x.d}; }
CDual operator*(CDual x, CDual y) { return {x.v * y.v, x.d * y.v + x.v * y.d}; }

constexpr double kSeriesLimit = 0.05;
constexpr double kLargeArgument = 20.0;
// Sub-steps: a tenth of the smaller of A and K for accuracy (at most kAccurateSubSteps of them),
// and never longer than K, the relaxation length of the pinning term, for stability of the
// explicit steps in long moves through saturation (at most kMaxSubSteps in all).
constexpr double kSubStepFraction = 0.1;
constexpr double kAccurateSubSteps = 20000.0;
constexpr double kMaxSubSteps = 1e6;

// dM/dH (by the applied field) at the field h and magnetisation m.
CDual Slope(const CJilesAthertonParams& p, double direction, CDual h, CDual m)
{
    const CDual hi = h - p.gapRatio * m;
    const CLangevin l = Langevin(hi.v / p.a);
    const CDual man{p.ms * l.value, p.ms * l.slope / p.a * hi.d};
    const CDual dman{p.ms / p.a * l.slope, p.ms / (p.a * p.a) * l.curvature * hi.d};
    CDual chi = p.c * dman;
    const CDual lag = man - m;
    if (direction * lag.v > 0.0)
        chi = chi + (1.0 / (direction * p.k)) * lag;
    // dM/dH = χ / (1 + g·χ): the gap's demagnetising field takes back part of every change.
    const CDual denominator{1.0 + p.gapRatio * chi.v, p.gapRatio * chi.d};
    return {chi.v / denominator.v, (chi.d * denominator.v - chi.v * denominator.d) / (denominator.v * denominator.v)};
}

CCorePoint Finish(const CJilesAthertonParams& p, double h, CDual m, double direction)
{
    CCorePoint point;
    point.h = h;
    point.m = m.v;
    point.hi = h - p.gapRatio * m.v;
    point.man = p.ms * Langevin(point.hi / p.a).value;
    point.dmdh = m.d;
    point.dbdh = kMu0 * (1.0 + (1.0 - p.gapRatio) * m.d);
    point.b = kMu0 * (h + (1.0 - p.gapRatio) * m.v);
    point.direction = direction;
    return point;
}

} // namespace

CLangevin Langevin(double x)
{
    const double ax = std::fabs(x);
    if (ax < kSeriesLimit) {
        // coth x − 1/x = x/3 − x³/45 + 2x⁵/945 − x⁷/4725 ...
        const double x2 = x * x;
        return {x * (1.0 / 3.0 - x2 * (1.0 / 45.0 - x2 * (2.0 / 945.0 - x2 / 4725.0))),
                1.0 / 3.0 - x2 * (1.0 / 15.0 - x2 * (2.0 / 189.0 - x2 / 675.0)),
                x * (-2.0 / 15.0 + x2 * (8.0 / 189.0 - x2 * (6.0 / 675.0)))};
    }
    if (ax > kLargeArgument) {
        // coth x is 1 to within 4e-18 here.
        const double s = x > 0.0 ? 1.0 : -1.0;
        return {s - 1.0 / x, 1.0 / (x * x), -2.0 / (x * x * x)};
    }
    const double sh = std::sinh(x);
    const double ch = std::cosh(x);
    const double coth = ch / sh;
    const double csch2 = 1.0 / (sh * sh);
    return {coth - 1.0 / x, 1.0 / (x * x) - csch2, -2.0 / (x * x * x) + 2.0 * coth * csch2};
}

CCorePoint AdvanceCore(const CJilesAthertonParams& p, const CCoreHistory& from, double h)
{
    const double distance = h - from.h;
    if (distance == 0.0)
        return CoreAt(p, from);
    const double direction = distance > 0.0 ? 1.0 : -1.0;
    const double length = std::fabs(distance);
    // Sub-steps of one length and a last, shorter one: M moves continuously with h (no jump where
    // another sub-step is added). Where the length follows the distance (long moves) it follows h.
    double sub = kSubStepFraction * std::min(p.a, p.k);
    double perField = 0.0;   // d(sub)/dh · direction
    if (length / kAccurateSubSteps > sub) {
        sub = length / kAccurateSubSteps;
        perField = 1.0 / kAccurateSubSteps;
    }
    if (sub > p.k) {
        sub = p.k;
        perField = 0.0;
    }
    if (length / kMaxSubSteps > sub) {
        sub = length / kMaxSubSteps;
        perField = 1.0 / kMaxSubSteps;
    }
    const double full = std::min(std::floor(length / sub), kMaxSubSteps);
    const CDual step{direction * sub, perField};
    CDual m{from.m, 0.0};
    auto advance = [&](CDual at, CDual width) {
        const CDual mid = at + 0.5 * width;
        const CDual end = at + width;
        const CDual k1 = Slope(p, direction, at, m);
        const CDual k2 = Slope(p, direction, mid, m + 0.5 * (width * k1));
        const CDual k3 = Slope(p, direction, mid, m + 0.5 * (width * k2));
        const CDual k4 = Slope(p, direction, end, m + width * k3);
        m = m + (1.0 / 6.0) * (width * (k1 + 2.0 * k2 + 2.0 * k3 + k4));
    };
    const int count = static_cast<int>(full);
    for (int j = 0; j < count; ++j)
        advance({from.h + j * step.v, j * step.d}, step);
    const CDual rest{distance - full * step.v, 1.0 - full * step.d};
    if (rest.v != 0.0 || rest.d != 0.0)
        advance({from.h + full * step.v, full * step.d}, rest);
    return Finish(p, h, m, direction);
}

CCorePoint CoreAt(const CJilesAthertonParams& p, const CCoreHistory& at)
{
    const CDual slope = Slope(p, at.direction, {at.h, 1.0}, {at.m, 0.0});
    return Finish(p, at.h, {at.m, slope.v}, at.direction);
}
