#include "models/ltra_kernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Above this argument the Bessel functions come from their large-argument expansion, whose terms
// keep falling well past the double precision there.
constexpr double kAsymptoticFrom = 50.0;

// The large-argument expansions of e^(-x)·I0(x) and e^(-x)·I1(x) summed side by side; the
// difference is summed term by term so that it keeps its digits.
struct ScaledPair {
    double i0 = 0.0;
    double i1 = 0.0;
    double difference = 0.0;
};

ScaledPair AsymptoticPair(double x)
{
    double t0 = 1.0;
    double t1 = 1.0;
    double s0 = 1.0;
    double s1 = 1.0;
    double d = 0.0;
    for (int k = 1; k < 60; ++k) {
        const double odd = static_cast<double>(2 * k - 1);
        const double scale = 8.0 * static_cast<double>(k) * x;
        t0 *= odd * odd / scale;           // -(0 - odd²)
        t1 *= -(4.0 - odd * odd) / scale;  // -(4 - odd²)
        s0 += t0;
        s1 += t1;
        d += t0 - t1;
        if (std::abs(t0) < 1e-18 * s0 && std::abs(t1) < 1e-18 * std::abs(s1))
            break;
    }
    const double front = 1.0 / std::sqrt(2.0 * kPi * x);
    return {front * s0, front * s1, front * d};
}

// e^(-x)·I1(x)/x, finite at 0.
double ScaledBesselI1OverX(double x)
{
    if (x < 1e-4)
        return std::exp(-x) * (0.5 + x * x / 16.0);
    return ScaledBesselI1(x) / x;
}

// Gauss-Legendre rule of six points on [-1, 1].
constexpr double kGaussNodes[3] = {0.2386191860831969, 0.6612093864662645, 0.9324695142031521};
constexpr double kGaussWeights[3] = {0.4679139345726910, 0.3607615730481386, 0.1713244923791704};

// The share of the distance from the tail's start that one table interval may span.
constexpr double kRelativeSpacing = 0.02;
// The first intervals: this fraction of the shortest time scale of the line.
constexpr double kFirstStepFraction = 1.0 / 64.0;

} // namespace

LtraCase ClassifyLossyLine(const LtraLineValues& line)
{
    const bool r = line.r != 0.0;
    const bool l = line.l != 0.0;
    const bool g = line.g != 0.0;
    const bool c = line.c != 0.0;
    if (r && l && c && !g)
        return LtraCase::kRlc;
    if (r && c && !l && !g)
        return LtraCase::kRc;
    if ((r || g) && !l && !c)
        return LtraCase::kRg;
    if (l && c && !r && !g)
        return LtraCase::kLc;
    return LtraCase::kUnsupported;
}

LtraRgTwoPort LtraRgCoefficients(const LtraLineValues& line)
{
    const double x = std::min(std::sqrt(std::max(line.r * line.g, 0.0)) * line.len, 700.0);
    const double up = std::min(std::exp(x), 1e31);
    const double down = std::min(std::exp(-x), 1e31);
    LtraRgTwoPort port;
    port.ch = 0.5 * (up + down);
    port.sh = 0.5 * (up - down);
    port.a = line.g <= 1e-10 ? line.r * line.len : std::sqrt(line.r / line.g) * port.sh;
    port.b = line.r <= 1e-10 ? line.g * line.len : std::sqrt(line.g / line.r) * port.sh;
    return port;
}

double ScaledBesselI0(double x)
{
    if (x >= kAsymptoticFrom)
        return AsymptoticPair(x).i0;
    return std::cyl_bessel_i(0.0, x) * std::exp(-x);
}

double ScaledBesselI1(double x)
{
    if (x >= kAsymptoticFrom)
        return AsymptoticPair(x).i1;
    return std::cyl_bessel_i(1.0, x) * std::exp(-x);
}

double ScaledBesselI0MinusI1(double x)
{
    if (x >= kAsymptoticFrom)
        return AsymptoticPair(x).difference;
    return (std::cyl_bessel_i(0.0, x) - std::cyl_bessel_i(1.0, x)) * std::exp(-x);
}

LtraResponses::LtraResponses(const LtraLineValues& line, LtraCase lineCase) : case_(lineCase)
{
    switch (lineCase) {
    case LtraCase::kRlc: {
        alpha_ = 0.5 * line.r / line.l;
        delay_ = line.len * std::sqrt(line.l * line.c);
        admittance_ = std::sqrt(line.c / line.l);
        dcGain_[kLtraPropagation] = 1.0;
        const double scale = alpha_ > 0.0 ? std::min(1.0 / alpha_, delay_) : delay_;
        for (int k = 0; k < 3; ++k) {
            tails_[k].kernel = k;
            tails_[k].start = k == kLtraAdmittance ? 0.0 : delay_;
            tails_[k].firstStep = kFirstStepFraction * scale;
        }
        break;
    }
    case LtraCase::kRc:
        admittance_ = std::sqrt(line.c / line.r);
        diffusion_ = line.len * std::sqrt(line.r * line.c);
        dcGain_[kLtraPropagation] = 1.0;
        break;
    case LtraCase::kLc:
        delay_ = line.len * std::sqrt(line.l * line.c);
        admittance_ = std::sqrt(line.c / line.l);
        dcGain_[kLtraAdmittance] = admittance_;
        dcGain_[kLtraPropagation] = 1.0;
        dcGain_[kLtraTransfer] = admittance_;
        break;
    default:
        break;
    }
}

// The smooth part of an RLC kernel at t (after its start), without the factor Yinf of the
// admittance and transfer kernels.
double LtraResponses::TailValue(int kernel, double t) const
{
    const double a = alpha_;
    if (kernel == kLtraAdmittance)
        return -a * ScaledBesselI0MinusI1(a * t);
    const double T = delay_;
    const double u = std::sqrt(std::max(t * t - T * T, 0.0));
    const double x = a * u;
    // e^(-a·t) = e^(-a·(t - u))·e^(-a·u); t - u = T²/(t + u) without cancellation.
    const double decay = std::exp(-a * T * T / (t + u));
    if (kernel == kLtraPropagation)
        return a * T * a * decay * ScaledBesselI1OverX(x);
    // t·I1(x)/u - I0(x) = (t/u - 1)·I1(x) - (I0(x) - I1(x)) for u > 0, t/u - 1 = T²/(u·(t + u)).
    if (x < 1e-3)
        return a * decay * (t * a * ScaledBesselI1OverX(x) - ScaledBesselI0(x));
    return a * decay * (T * T / (u * (t + u)) * ScaledBesselI1(x) - ScaledBesselI0MinusI1(x));
}

void LtraResponses::Extend(Tail& tail, double until) const
{
    if (tail.at.empty()) {
        tail.at.push_back(tail.start);
        tail.h1.push_back(0.0);
        tail.h2.push_back(0.0);
    }
    while (tail.at.back() < until) {
        const double from = tail.at.back();
        const double step = std::max(tail.firstStep, kRelativeSpacing * (from - tail.start));
        const double to = from + step;
        const double mid = 0.5 * (from + to);
        const double half = 0.5 * step;
        double area = 0.0;    // ∫ h
        double moment = 0.0;  // ∫ (to - τ)·h
        for (int i = 0; i < 3; ++i) {
            for (const double side : {-1.0, 1.0}) {
                const double tau = mid + side * half * kGaussNodes[i];
                const double value = kGaussWeights[i] * half * TailValue(tail.kernel, tau);
                area += value;
                moment += (to - tau) * value;
            }
        }
        const double h1 = tail.h1.back();
        tail.h2.push_back(tail.h2.back() + step * h1 + moment);
        tail.h1.push_back(h1 + area);
        tail.at.push_back(to);
    }
}

double LtraResponses::TailRamp(Tail& tail, double t) const
{
    if (t <= tail.start)
        return 0.0;
    if (tail.at.empty() || tail.at.back() < t)
        Extend(tail, std::max(t, tail.at.empty() ? t : 1.25 * tail.at.back() - 0.25 * tail.start));
    const auto after = std::upper_bound(tail.at.begin(), tail.at.end(), t);
    const size_t j = static_cast<size_t>(std::max<std::ptrdiff_t>(after - tail.at.begin(), 1)) - 1;
    if (j + 1 >= tail.at.size())
        return tail.h2[j];
    const double x0 = tail.at[j];
    const double step = tail.at[j + 1] - x0;
    const double s = (t - x0) / step;
    const double s2 = s * s;
    const double s3 = s2 * s;
    return (2.0 * s3 - 3.0 * s2 + 1.0) * tail.h2[j] + (s3 - 2.0 * s2 + s) * step * tail.h1[j] +
           (-2.0 * s3 + 3.0 * s2) * tail.h2[j + 1] + (s3 - s2) * step * tail.h1[j + 1];
}

double LtraResponses::Ramp(int kernel, double t)
{
    if (t <= 0.0 || kernel < 0 || kernel > 2)
        return 0.0;
    switch (case_) {
    case LtraCase::kRlc: {
        const double tail = TailRamp(tails_[kernel], t);
        if (kernel == kLtraAdmittance)
            return admittance_ * (t + tail);
        const double direct = t > delay_ ? std::exp(-alpha_ * delay_) * (t - delay_) : 0.0;
        return kernel == kLtraPropagation ? direct + tail : admittance_ * (direct + tail);
    }
    case LtraCase::kRc: {
        const double k = diffusion_;
        const double root = std::sqrt(t / kPi);
        const double z = k / (2.0 * std::sqrt(t));
        const double gauss = std::exp(-z * z);
        const double tailArea = std::erfc(z);
        if (kernel == kLtraAdmittance)
            return admittance_ * 2.0 * root;
        if (kernel == kLtraPropagation)
            return (t + 0.5 * k * k) * tailArea - k * root * gauss;
        return admittance_ * (2.0 * root * gauss - k * tailArea);
    }
    case LtraCase::kLc: {
        if (kernel == kLtraAdmittance)
            return admittance_ * t;
        const double late = std::max(t - delay_, 0.0);
        return kernel == kLtraPropagation ? late : admittance_ * late;
    }
    default:
        return 0.0;
    }
}
