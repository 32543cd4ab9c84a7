/*
 * Multiplies samples in place by the weight of a window function and maps window names to ids.
 * ApplyFFTWindow takes an id, turns it into a window number and hands it to FFTWindowWeights,
 * which calls Weight once per sample. The cases of Weight and the entries of kWindowNames share
 * one order, so a window moved in one must move in the other.
 */
#include "expr/fourier_windows.h"

#include "support/status_codes.h"

#include <cmath>
#include <numbers>
#include <strings.h>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kKaiserBeta = 3.0 * kPi;
constexpr int kBesselTerms = 10;

// I0(z) from its power series: the sum over j = 0 to 10 of (z/2)^(2j) / (j!)^2.
double BesselI0(double z)
{
    const double quarter = z * z / 4.0;
    double term = 1.0;
    double sum = 1.0;
    for (int j = 1; j <= kBesselTerms; ++j) {
        // Each term comes from the one before, so no factorial or power is formed: z = 2 gives 1,
        // 1, 0.25, 0.0278.
        term *= quarter / (static_cast<double>(j) * static_cast<double>(j));
        sum += term;
    }
    return sum;
}

// The weight of window (0 to 13) at abscissa t over the period p.
double Weight(int window, double t, double p)
{
    const double u = t / p;
    const auto c = [u](double k) { return std::cos(2.0 * kPi * k * u); };
    switch (window) {
    case 0:   // Bartlett-Hann
        return 0.62 - 0.48 * std::fabs(u - 0.5) - 0.38 * c(1);
    case 1:   // Blackman
        return 0.42 - 0.5 * c(1) + 0.08 * c(2);
    case 2:   // Blackman-Harris
        return 0.35875 - 0.48829 * c(1) + 0.14128 * c(2) - 0.01168 * c(3);
    case 3:   // Blackman-Nuttal
        return 0.3635819 - 0.4891775 * c(1) + 0.1365995 * c(2) - 0.0106411 * c(3);
    case 4:   // Cosine
        return std::sin(kPi * u);
    case 5:   // Flattop
        return 1.0 - 1.93 * c(1) + 1.29 * c(2) - 0.383 * c(3) + 0.032 * c(4);
    case 6: { // Gaussian
        // The deviation is an eighth of the period, so z is -4 at t = 0 and the weight there is
        // exp(-8), about 0.0003.
        const double z = (t - 0.5 * p) / (0.25 * 0.5 * p);
        return std::exp(-0.5 * z * z);
    }
    case 7:   // Hamming
        return 0.54 - 0.46 * c(1);
    case 8:   // Hanning
        return (1.0 - c(1)) * 0.5;
    case 9: { // Kaiser
        const double x = 2.0 * u - 1.0;
        // Rounding, or t outside the period, can make 1 - x * x negative; fmax keeps the root
        // real. Both series stop at the same term, so the centre weighs exactly 1.
        return BesselI0(kKaiserBeta * std::sqrt(std::fmax(0.0, 1.0 - x * x))) / BesselI0(kKaiserBeta);
    }
    case 10: { // Lanczos
        const double x = 2.0 * u - 1.0;
        // The centre would divide 0 by 0; its limit is 1.
        return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
    }
    case 11:  // Nuttal
        return 0.355768 - 0.487396 * c(1) + 0.144232 * c(2) - 0.012604 * c(3);
    case 12:  // Triangular
        return t <= 0.5 * p ? t / (0.5 * p) : (p - t) / (0.5 * p);
    default:  // Tukey, taper ratio 0.6
        if (t < 0.0 || t > p)
            return 0.0;
        if (t < 0.3 * p)
            return 0.5 * (1.0 + std::cos(kPi * (2.0 * t / (0.6 * p) - 1.0)));
        if (t <= 0.7 * p)
            return 1.0;
        // With p = 10 the falling taper runs from cos(0), weight 1, at t = 7 to cos(pi), weight 0,
        // at t = 10.
        return 0.5 * (1.0 + std::cos(kPi * (2.0 * t / (0.6 * p) - 3.3333333333333335 + 1.0)));
    }
}

} // namespace

int FFTWindowWeights(int window, int count, const double* t, double* y, double length)
{
    // Checked before the loop, so a refused window leaves y untouched and Weight's default case
    // only ever means 13.
    if (window < 0 || window >= kFourierWindowCount)
        return kStatusNotAvailableYet;
    for (int i = 0; i < count; ++i)
        y[i] *= Weight(window, t[i], length);
    return kStatusOk;
}

namespace {

constexpr const char* kWindowNames[kFourierWindowCount] = {
    "Bartlett-Hann", "Blackman", "Blackman-Harris", "Blackman-Nuttal", "Cosine", "Flattop", "Gaussian",
    "Hamming", "Hanning", "Kaiser", "Lanscos", "Nuttal", "Triangular", "Tukey"};

} // namespace

const char* FFTWindowName(int id)
{
    if (id == kFFTWindowRectangular)
        return "Rectangular";
    if (id < kFFTWindowFirst || id > kFFTWindowLast)
        return nullptr;
    // Id 209 reads entry 9, "Kaiser".
    return kWindowNames[id - kFFTWindowFirst];
}

int FFTWindowId(const char* name)
{
    if (!name)
        return -1;
    if (strcasecmp(name, "Rectangular") == 0)
        return kFFTWindowRectangular;
    for (int i = 0; i < kFourierWindowCount; ++i)
        if (strcasecmp(name, kWindowNames[i]) == 0)
            return kFFTWindowFirst + i;
    return -1;
}

void ApplyFFTWindow(int id, int count, const double* times, double* values, double period)
{
    if (id < kFFTWindowFirst || id > kFFTWindowLast)
        return;
    FFTWindowWeights(id - kFFTWindowFirst, count, times, values, period);
}
