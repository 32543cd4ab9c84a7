/*
 * Computes the intermodulation measures of one branch from its output spectrum, and derives
 * compression and intercept points from series of such values. EvalIntermodMeasure answers basic
 * quantities directly; for the others it forms squared amplitudes with PowerAt, then applies the
 * load, denominator, square root, percent and decibel steps in that order. CompressionPointText
 * and InterceptText work on plain point lists and share FundamentalPair, which finds the region
 * where output follows input one to one.
 */
#include "results/intermod_measures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

// The floor of 1e-200 keeps a squared amplitude above zero, so it can serve as a denominator;
// squaring a tiny value would underflow to 0.
double Squared(double a)
{
    return std::fabs(a) > 1e-100 ? a * a : 1e-200;
}

// The squared amplitude at |x|, peak or RMS by the word.
double PowerAt(const CIntermodBranch& branch, double x, uint32_t flags)
{
    return Squared(IntermodAmplitudeAt(branch, x) / ((flags & kDistRms) ? kSqrt2 : 1.0));
}

// Voltage quantities take 20 log10 and others 10 log10, so a voltage of 10 gives 20 dB. In dBm the
// factor 1000 turns watts into milliwatts: 1 W gives 30. A magnitude of 1e-50 or less returns
// 1e-50, a number near zero, in place of minus infinity.
double ToDecibels(double v, uint32_t flags)
{
    if (flags & kDistDb) {
        if (!(std::fabs(v) > 1e-50))
            return 1e-50;
        const bool voltage = (flags & (kDistVoltage | kDistVin | kDistVout)) != 0;
        return (voltage ? 20.0 : 10.0) * std::log10(std::fabs(v));
    }
    if (flags & kDistDbm)
        return std::fabs(v) > 1e-50 ? 10.0 * std::log10(std::fabs(1000.0 * v)) : 1e-50;
    return v;
}

// The frequency of the product the word names (the first in this order), or false.
bool ProductFrequency(uint32_t flags, double f1, double j, double* x)
{
    const struct {
        uint32_t measure;
        uint32_t bit;
        double frequency;
    } products[] = {{kDistIm2, kDistF1PlusF2, f1 + j},         {kDistIm2, kDistF2MinusF1, j - f1},
                    {kDistIm3, kDist2F2MinusF1, 2.0 * j - f1}, {kDistIm3, kDist2F2PlusF1, 2.0 * j + f1},
                    {kDistIm3, kDist2F1MinusF2, 2.0 * f1 - j}, {kDistIm3, kDist2F1PlusF2, 2.0 * f1 + j}};
    // The measure and its product bit must both be set. The frequency may be negative, which the
    // amplitude lookup absorbs by taking |x|; on false, *x is left as it was.
    for (const auto& product : products)
        if ((flags & product.measure) && (flags & product.bit)) {
            *x = product.frequency;
            return true;
        }
    return false;
}

double Slope(double x0, double y0, double x1, double y1)
{
    // Two points at the same x give 1 rather than a division by zero.
    return x1 == x0 ? 1.0 : (y1 - y0) / (x1 - x0);
}

// The pair of consecutive points whose slope lies in 0.9 .. 1.1 and is closest to 1 (the first
// of equals): its index, or -1.
int FundamentalPair(const std::vector<double>& x, const std::vector<double>& y)
{
    int best = -1;
    double distance = 1e30;
    for (size_t i = 0; i + 1 < x.size() && i + 1 < y.size(); ++i) {
        const double s = Slope(x[i], y[i], x[i + 1], y[i + 1]);
        // The strict comparison keeps the earlier of two equally good pairs. Slopes 0.92, 1.01 and
        // 0.6 give index 1.
        if (s >= 0.9 && s <= 1.1 && std::fabs(s - 1.0) < distance) {
            distance = std::fabs(s - 1.0);
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace

double IntermodAmplitudeAt(const CIntermodBranch& branch, double x)
{
    if (branch.spectrum.empty() || !(branch.binWidth > 0.0))
        return 0.0;
    const double position = std::fabs(x) / branch.binWidth;
    // The nearer line; of two as near the lower.
    double line = std::ceil(position - 0.5);
    line = std::clamp(line, 0.0, static_cast<double>(branch.spectrum.size() - 1));
    return branch.spectrum[static_cast<size_t>(line)];
}

double IntermodInputPower(const CIntermodBranch& branch, uint32_t flags)
{
    const double divisor = (flags & kDistRms) ? kSqrt2 : 1.0;
    const double a = branch.level / divisor;
    if (!(std::fabs(a) > 1e-100))
        return 1e-200;
    if (branch.sourceResistor) {
        // Half the level is taken as the voltage at the input. A level of 2 with RS = 50 gives 1 x
        // 1 / 50 = 0.02 W peak, or 0.01 W RMS.
        const double half = a * 0.5;
        return half * half / branch.sourceResistance;
    }
    return branch.inputCurrent / divisor * a;
}

int EvalIntermodMeasure(const CIntermodBranch& branch, double* out, uint32_t flags)
{
    const double divisor = (flags & kDistRms) ? kSqrt2 : 1.0;
    const bool power = (flags & kDistPower) && !(flags & kDistVoltage);
    double v = 0.0;
    int result = 0;
    // Basic quantities come before the general validity test because F, VIN and PIN do not need
    // the spectrum; only VOUT and POUT check it.
    if (IsBasicMeasure(flags)) {
        switch (flags & kDistQuantityMask) {
        case kDistF:
            v = branch.f2;
            break;
        case kDistVin:
            v = branch.level / divisor;
            break;
        case kDistVout:
        case kDistPout:
            if (!branch.valid) {
                v = 1.0;
                result = 1;
                break;
            }
            v = IntermodAmplitudeAt(branch, branch.f2) / divisor;
            if (flags & kDistPout)
                v = std::fabs(v) > 1e-100 ? v * v / branch.loadResistance : 1e-200;
            break;
        case kDistPin:
            v = IntermodInputPower(branch, flags);
            break;
        default:
            break;
        }
        *out = ToDecibels(v, flags);
        return result;
    }
    const double j = branch.f2;
    const double k = (flags & kDistMinusFl) ? -branch.lo : branch.lo;
    if (!branch.valid) {
        *out = ToDecibels(0.0, flags);
        return 1;
    }
    // Dividing by 1 leaves voltage-based measures unchanged. For a power ratio to F2 the load
    // cancels, so it matters for H1 and for the denominator 1.
    const double rl = power ? branch.loadResistance : 1.0;
    if (flags & kDistH1) {
        v = PowerAt(branch, j + k, flags) / rl;
    } else {
        double t = 0.0;
        // The noise is stored as RMS, so it is raised to a peak value before being squared and
        // added to the product.
        if (flags & kDistWithNoise) {
            const double noise = branch.noise * kSqrt2;
            t = noise * noise;
        }
        double x = 0.0;
        if (ProductFrequency(flags, branch.f1, j, &x))
            t += PowerAt(branch, x + k, flags);
        t /= rl;
        // The denominator 1 overrides F2 when both bits are set. With neither, m stays 0 and the
        // branch reports no value instead of dividing by it.
        double m = (flags & kDistOverF2) ? PowerAt(branch, k + j, flags) / rl : 0.0;
        if (flags & kDistOverOne)
            m = 1.0;
        if (m == 0.0) {
            *out = ToDecibels(0.0, flags);
            return 1;
        }
        v = t / m;
    }
    // The root must precede percent and decibels. A ratio of 0.0001 becomes 0.01 as a voltage,
    // hence 1 % or -40 dB; as a power it stays 0.0001, hence 0.01 % but also -40 dB.
    if (flags & kDistVoltage)
        v = std::sqrt(v);
    if (flags & kDistPercent)
        v = (flags & kDistH1) ? 100.0 : v * 100.0;
    *out = ToDecibels(v, flags);
    return 0;
}

std::string CompressionPointText(const std::vector<double>& x, const std::vector<double>& y, bool db)
{
    const int linear = FundamentalPair(x, y);
    if (linear >= 0) {
        const size_t l = static_cast<size_t>(linear);
        // The linear line is y = x + o. A pair qualifies once its second point lies at least 1
        // below that line.
        const double o = y[l] - x[l];
        for (size_t i = 0; i + 1 < x.size() && i + 1 < y.size(); ++i) {
            if (x[i + 1] + o - y[i + 1] < 1.0)
                continue;
            const double s = Slope(x[i], y[i], x[i + 1], y[i + 1]);
            // A pair parallel to the linear line never meets the line 1 dB below it.
            if (s == 1.0)
                continue;
            const double c = y[i] - s * x[i];
            // Solves s * px + c = px + o - 1. For the points (-20,-10), (-10,0), (0,8), o is 10
            // and the second pair has s = 0.8 and c = 8, so px = -1 / 0.2 = -5 and the output is
            // 4.
            const double px = (c + 1.0 - o) / (1.0 - s);
            char text[128];
            std::snprintf(text, sizeof text, "1dB compression point: P1%s %.1f,%.1f", db ? "dB" : "dBm", px,
                          s * px + c);
            return text;
        }
    }
    return "Can't calculate P1dB. Never found 1dB point drop.";
}

std::string InterceptText(int order, const std::vector<double>& x, const std::vector<double>& product,
                          const std::vector<double>& fundamental, bool db)
{
    const double target = order;
    const double low = target - 0.2, high = target + 0.2;
    int chosen = -1;
    double distance = 100000.0;
    double slope = 0.0;
    for (size_t i = 0; i + 1 < x.size() && i + 1 < product.size(); ++i) {
        // A pair with equal x has no slope and is passed over; if no pair is left, the result is
        // an empty text.
        if (x[i + 1] == x[i])
            continue;
        const double s = (product[i + 1] - product[i]) / (x[i + 1] - x[i]);
        if (std::fabs(target - s) < distance) {
            distance = std::fabs(target - s);
            chosen = static_cast<int>(i);
            slope = s;
        }
    }
    if (chosen < 0)
        return {};
    const size_t c = static_cast<size_t>(chosen);
    const size_t lower = x[c + 1] < x[c] ? c + 1 : c;
    const double xi = x[lower], yi = product[lower];
    const int linear = FundamentalPair(x, fundamental);
    char text[160];
    if (linear >= 0 && slope >= low && slope < high) {
        const double xf = x[static_cast<size_t>(linear)], yf = fundamental[static_cast<size_t>(linear)];
        // The product's line is drawn with the ideal slope, not the measured one, through the
        // pair's point of lower x. For order 3, a fundamental point (-20,-10) and a product point
        // (-20,-80) give (10 + 20) / 2 = 15 for IIP3 and 45 - 80 + 60 = 25 for OIP3.
        const double iip = (yf - xf + target * xi - yi) / (target - 1.0);
        const double oip = target * iip + yi - target * xi;
        const char* unit = db ? "dB" : "dBm";
        std::snprintf(text, sizeof text, " IIP%d=%g%s  OIP%d=%g%s", order, iip, unit, order, oip, unit);
    } else {
        std::snprintf(text, sizeof text, " IIP%d: Slope (%g) too inaccurate to calculate OIP%d.", order, slope, order);
    }
    return text;
}
