// Time responses from sampled frequency responses, and their convolution (see freq_convolution.h).
#include "models/freq_convolution.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr int kLargestTransform = 1 << 24;
// A kept point this close before the present time (in steps of the response grid) counts as the
// present time itself.
constexpr double kSameTimeShare = 1e-9;

} // namespace

int ConvolutionTransformSize(int size)
{
    int n = 2;
    while (n < size && n < kLargestTransform)
        n *= 2;
    return n;
}

void FourierTransform(std::vector<ResponseValue>& data, int sign)
{
    const size_t n = data.size();
    if (n < 2)
        return;
    // Bit-reversed order, then the butterflies of growing length.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = sign * 2.0 * std::numbers::pi / static_cast<double>(length);
        const size_t half = length / 2;
        for (size_t start = 0; start < n; start += length) {
            for (size_t k = 0; k < half; ++k) {
                // The twiddle factor straight from its angle: no drift over long butterflies.
                const double a = angle * static_cast<double>(k);
                const ResponseValue w(std::cos(a), std::sin(a));
                const ResponseValue u = data[start + k];
                const ResponseValue v = data[start + k + half] * w;
                data[start + k] = u + v;
                data[start + k + half] = u - v;
            }
        }
    }
}

// ---- CTimeResponse ----

void CTimeResponse::Clear()
{
    timeStep_ = 0.0;
    points_ = 0;
    dc_ = 0.0;
    std::vector<double>().swap(step_);
    std::vector<double>().swap(ramp_);
}

int CTimeResponse::Build(const Sampler& sample, int size, double frequencyStep, int nonFiniteStatus)
{
    Clear();
    if (!(frequencyStep > 0.0))
        return nonFiniteStatus;
    const int n = ConvolutionTransformSize(size);
    const size_t half = static_cast<size_t>(n / 2);
    ResponseValue h0;
    if (const int status = sample(0.0, h0))
        return status;
    if (!std::isfinite(h0.real()))
        return nonFiniteStatus;
    // The first and second moments of the impulse response from the slope and curvature of H at
    // zero: H(δ) ≈ H₀ − j2πδ·M1 − 2π²δ²·M2.
    const double delta = 1e-3 * frequencyStep;
    ResponseValue hDelta;
    if (const int status = sample(delta, hDelta))
        return status;
    if (!std::isfinite(hDelta.real()) || !std::isfinite(hDelta.imag()))
        return nonFiniteStatus;
    const double twoPi = 2.0 * std::numbers::pi;
    const double m1 = -hDelta.imag() / (twoPi * delta);
    const double m2 = (h0.real() - hDelta.real()) / (0.5 * twoPi * twoPi * delta * delta);
    // G_k = H_k/(j2πk) and Q_k = G_k/(j2πk·df) in the bins 1 .. N/2−1; the rest stay zero.
    std::vector<ResponseValue> g(static_cast<size_t>(n));
    std::vector<ResponseValue> q(static_cast<size_t>(n));
    for (size_t k = 1; k < half; ++k) {
        ResponseValue hk;
        if (const int status = sample(static_cast<double>(k) * frequencyStep, hk))
            return status;
        if (!std::isfinite(hk.real()) || !std::isfinite(hk.imag()))
            return nonFiniteStatus;
        const ResponseValue jw(0.0, twoPi * static_cast<double>(k));
        g[k] = hk / jw;
        q[k] = g[k] / (jw * frequencyStep);
    }
    FourierTransform(g, 1);
    FourierTransform(q, 1);
    const double dt = 1.0 / (static_cast<double>(n) * frequencyStep);
    step_.resize(static_cast<size_t>(n) + 1);
    ramp_.resize(static_cast<size_t>(n) + 1);
    const double dc = h0.real();
    // The means over one period of s − H₀·df·t and of r − H₀·df·t²/2 − c₀·t, from the moments: the
    // truncated sums of the G_k and Q_k would leave an error of the order of 1/N in them.
    const double c0 = 0.5 * dc - frequencyStep * m1;
    const double d0 = dc / (12.0 * frequencyStep) - 0.5 * m1 + 0.5 * frequencyStep * m2;
    for (size_t i = 0; i <= static_cast<size_t>(n); ++i) {
        const size_t wrapped = i % static_cast<size_t>(n);
        const double t = static_cast<double>(i) * dt;
        const double share = static_cast<double>(i) / static_cast<double>(n);   // df·t
        step_[i] = dc * share + c0 + 2.0 * g[wrapped].real();
        ramp_[i] = dc * share * t / 2.0 + c0 * t + d0 + 2.0 * q[wrapped].real();
    }
    step_[0] = 0.0;
    ramp_[0] = 0.0;
    timeStep_ = dt;
    points_ = n;
    dc_ = dc;
    return 0;
}

double CTimeResponse::Step(double t) const
{
    if (t <= 0.0 || step_.empty())
        return 0.0;
    const double x = t / timeStep_;
    if (x >= static_cast<double>(points_))
        return step_.back();
    const size_t i = static_cast<size_t>(x);
    const double w = x - static_cast<double>(i);
    return step_[i] + w * (step_[i + 1] - step_[i]);
}

double CTimeResponse::Ramp(double t) const
{
    if (t <= 0.0 || ramp_.empty())
        return 0.0;
    const double x = t / timeStep_;
    if (x >= static_cast<double>(points_))
        return ramp_.back() + step_.back() * (t - static_cast<double>(points_) * timeStep_);
    const size_t i = static_cast<size_t>(x);
    const double w = x - static_cast<double>(i);
    // The cubic through r_i, r_{i+1} with the slopes s_i, s_{i+1}.
    const double w2 = w * w;
    const double w3 = w2 * w;
    const double h00 = 2.0 * w3 - 3.0 * w2 + 1.0;
    const double h10 = w3 - 2.0 * w2 + w;
    const double h01 = -2.0 * w3 + 3.0 * w2;
    const double h11 = w3 - w2;
    return h00 * ramp_[i] + h10 * timeStep_ * step_[i] + h01 * ramp_[i + 1] + h11 * timeStep_ * step_[i + 1];
}

// ---- CInputHistory ----

void CInputHistory::Clear()
{
    std::vector<Point>().swap(points_);
    ++version_;
}

void CInputHistory::Keep(double time, double value)
{
    while (!points_.empty() && points_.back().time >= time)
        points_.pop_back();
    points_.push_back({time, value});
    ++version_;
}

void CInputHistory::DiscardAfter(double time)
{
    bool changed = false;
    while (!points_.empty() && points_.back().time > time) {
        points_.pop_back();
        changed = true;
    }
    if (changed)
        ++version_;
}

// ---- convolution ----

CConvolutionTerm Convolve(const CTimeResponse& response, const CInputHistory& input, double time,
                          CConvolutionCache* cache)
{
    if (cache && cache->response == &response && cache->version == input.Version() && cache->time == time)
        return cache->term;
    CConvolutionTerm term{response.Dc(), 0.0};
    const std::vector<CInputHistory::Point>& points = input.Points();
    const double nearTime = kSameTimeShare * response.TimeStep();
    size_t m = points.size();
    while (m > 0 && points[m - 1].time > time - nearTime)
        --m;
    if (m > 0 && response.Ready()) {
        // m points lie before the present time; the last of them is t_m (index m − 1).
        double sum = response.Dc() * points[0].value;
        double rampBefore = response.Ramp(time - points[0].time);
        for (size_t i = 0; i + 1 < m; ++i) {
            const double rampAfter = response.Ramp(time - points[i + 1].time);
            const double span = points[i + 1].time - points[i].time;
            if (span > 0.0)
                sum += (points[i + 1].value - points[i].value) / span * (rampBefore - rampAfter);
            rampBefore = rampAfter;
        }
        const CInputHistory::Point& last = points[m - 1];
        const double h = time - last.time;
        term.gain = rampBefore / h;
        term.offset = sum - term.gain * last.value;
    }
    if (cache) {
        cache->response = &response;
        cache->version = input.Version();
        cache->time = time;
        cache->term = term;
    }
    return term;
}
