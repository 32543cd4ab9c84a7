// Time responses from sampled frequency responses, and their convolution (see freq_convolution.h).
#include "models/freq_convolution.h"

#include "expr/fourier_transform.h"
#include "run/history_record.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <utility>

namespace {

constexpr int kLargestTransform = 1 << 24;
// A kept point this close before the present time (in steps of the response grid) counts as the
// present time itself.
constexpr double kSameTimeShare = 1e-9;

// The ramp response at t from its grid (points + 1 values of r and s, dt apart): 0 for t ≤ 0,
// between grid points the cubic through r_i, r_{i+1} with the slopes s_i, s_{i+1}, past the grid
// the last value and slope. A function of plain arrays: a convolution reads it once for every
// point of the history, thousands of times per time point.
[[gnu::always_inline]] inline double RampOnGrid(const double* ramp, const double* step, int points, double dt, double t)
{
    if (t <= 0.0)
        return 0.0;
    const double x = t / dt;
    if (x >= static_cast<double>(points))
        return ramp[points] + step[points] * (t - static_cast<double>(points) * dt);
    const size_t i = static_cast<size_t>(x);
    const double w = x - static_cast<double>(i);
    const double w2 = w * w;
    const double w3 = w2 * w;
    const double h00 = 2.0 * w3 - 3.0 * w2 + 1.0;
    const double h10 = w3 - 2.0 * w2 + w;
    const double h01 = -2.0 * w3 + 3.0 * w2;
    const double h11 = w3 - w2;
    return h00 * ramp[i] + h10 * dt * step[i] + h01 * ramp[i + 1] + h11 * dt * step[i + 1];
}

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
    // The program's forward transform on split parts; the positive sign through conjugation
    // (sum x e^{+j...} = conj(sum conj(x) e^{-j...})), so that no 1/N scaling enters.
    const double conjugate = sign > 0 ? -1.0 : 1.0;
    std::vector<double> re(n), im(n);
    for (size_t i = 0; i < n; ++i) {
        re[i] = data[i].real();
        im[i] = conjugate * data[i].imag();
    }
    CG2DThread transform;
    // Its tables are the only other allocation: out of memory there as here.
    if (transform.fouriertransform(CFourierRequest{}, static_cast<int>(n), re.data(), im.data(), kFourierCodeFft))
        throw std::bad_alloc();
    for (size_t i = 0; i < n; ++i)
        data[i] = ResponseValue(re[i], conjugate * im[i]);
}

// ---- CTimeResponse ----

void CTimeResponse::Clear()
{
    timeStep_ = 0.0;
    points_ = 0;
    dc_ = 0.0;
    damping_ = 0.0;
    unsettled_ = 0.0;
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
    // The first moment of the impulse response from the slope of H at zero: H(δ) ≈ H₀ − j2πδ·M1.
    const double delta = 1e-3 * frequencyStep;
    ResponseValue hDelta;
    if (const int status = sample(delta, hDelta))
        return status;
    if (!std::isfinite(hDelta.real()) || !std::isfinite(hDelta.imag()))
        return nonFiniteStatus;
    const double twoPi = 2.0 * std::numbers::pi;
    const double m1 = -hDelta.imag() / (twoPi * delta);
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
    // The mean over one period of s − H₀·df·t from the moment: the truncated sum of the G_k would
    // be off by the order of 1/N. The Q_k fall fast enough for their sum to give the mean of
    // r − H₀·df·t²/2 − c₀·t (r(0) = 0); a mean from the moments would carry the error of a second
    // derivative taken from samples, which the gain r(h)/h of a short step magnifies.
    const double c0 = 0.5 * dc - frequencyStep * m1;
    const double d0 = -2.0 * q[0].real();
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
    unsettled_ = MeasureUnsettled();
    return 0;
}

int CTimeResponse::BuildDamped(const ComplexSampler& sample, int size, double frequencyStep, int nonFiniteStatus)
{
    Clear();
    if (!(frequencyStep > 0.0))
        return nonFiniteStatus;
    ResponseValue h0;
    if (const int status = sample(ResponseValue(0.0, 0.0), h0))
        return status;
    if (!std::isfinite(h0.real()))
        return nonFiniteStatus;
    // e^(−σ·span) = 1e-6.
    const double sigma = std::log(1e6) * frequencyStep;
    const double twoPi = 2.0 * std::numbers::pi;
    const int status = Build(
        [&](double f, ResponseValue& value) { return sample(ResponseValue(sigma, twoPi * f), value); }, size,
        frequencyStep, nonFiniteStatus);
    if (status != 0)
        return status;
    // The damped step and ramp responses into the undamped ones, interval by interval: Simpson's
    // rule on e^{σu}·rσ(u), its middle value from the cubic through rσ and its slope sσ.
    const double dt = timeStep_;
    const size_t count = ramp_.size();
    std::vector<double> ramp(count, 0.0);
    std::vector<double> step(count, 0.0);
    double i0 = 0.0;
    double i1 = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * dt;
        if (i > 0) {
            const double a = t - dt;
            const double middle = a + 0.5 * dt;
            const double rMiddle = 0.5 * (ramp_[i - 1] + ramp_[i]) + dt * (step_[i - 1] - step_[i]) / 8.0;
            const double fa = std::exp(sigma * a) * ramp_[i - 1];
            const double fm = std::exp(sigma * middle) * rMiddle;
            const double fb = std::exp(sigma * t) * ramp_[i];
            i0 += dt / 6.0 * (fa + 4.0 * fm + fb);
            i1 += dt / 6.0 * (a * fa + 4.0 * middle * fm + t * fb);
        }
        const double grow = std::exp(sigma * t);
        ramp[i] = grow * ramp_[i] + sigma * sigma * (t * i0 - i1) - 2.0 * sigma * i0;
        step[i] = grow * (step_[i] - sigma * ramp_[i]) + sigma * sigma * i0;
    }
    ramp[0] = 0.0;
    step[0] = 0.0;
    ramp_.swap(ramp);
    step_.swap(step);
    dc_ = h0.real();
    damping_ = sigma;
    return 0;
}

double CTimeResponse::MeasureUnsettled() const
{
    if (step_.empty())
        return 0.0;
    double largest = std::abs(dc_);
    for (const double value : step_)
        largest = std::max(largest, std::abs(value));
    if (largest == 0.0)
        return 0.0;
    double worst = 0.0;
    const size_t n = static_cast<size_t>(points_);
    for (size_t i = n * 9 / 16; i <= n * 3 / 4; ++i)
        worst = std::max(worst, std::abs(step_[i] - dc_));
    return worst / largest;
}

double CTimeResponse::Difference(const CTimeResponse& other) const
{
    if (step_.empty() || other.step_.size() != step_.size())
        return 1.0;
    double largest = std::abs(dc_);
    double worst = 0.0;
    for (size_t i = 0; i <= step_.size() / 2; ++i) {
        largest = std::max(largest, std::abs(step_[i]));
        worst = std::max(worst, std::abs(step_[i] - other.step_[i]));
    }
    return largest > 0.0 ? worst / largest : 0.0;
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
    return ramp_.empty() ? 0.0 : RampOnGrid(ramp_.data(), step_.data(), points_, timeStep_, t);
}

// ---- CInputHistory ----

void CInputHistory::Clear()
{
    std::vector<Point>().swap(points_);
    std::vector<double>().swap(slopes_);
    std::vector<Corner>().swap(corners_);
    ++version_;
}

void CInputHistory::DropLast()
{
    points_.pop_back();
    if (slopes_.empty())
        return;
    slopes_.pop_back();
    // The segment gone was the one after the point now last: its corner goes with it.
    if (!corners_.empty() && corners_.back().index == slopes_.size())
        corners_.pop_back();
}

void CInputHistory::Keep(double time, double value)
{
    while (!points_.empty() && points_.back().time >= time)
        DropLast();
    if (!points_.empty()) {
        const Point& last = points_.back();
        const double slope = (value - last.value) / (time - last.time);
        const double before = slopes_.empty() ? 0.0 : slopes_.back();
        if (slope != before)
            corners_.push_back({points_.size() - 1, slope - before});
        slopes_.push_back(slope);
    }
    points_.push_back({time, value});
    ++version_;
}

void CInputHistory::DiscardAfter(double time)
{
    bool changed = false;
    while (!points_.empty() && points_.back().time > time) {
        DropLast();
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
        // m points lie before the present time; the last of them is t_m (index m − 1). The sum by
        // parts takes the corners before it and the slope of the segment that ends at it.
        const CInputHistory::Point* kept = points.data();
        const double* ramp = response.RampValues();
        const double* step = response.StepValues();
        const int grid = response.Points();
        const double dt = response.TimeStep();
        double sum = response.Dc() * kept[0].value;
        for (const CInputHistory::Corner& corner : input.Corners()) {
            if (corner.index + 1 >= m)
                break;
            sum += corner.change * RampOnGrid(ramp, step, grid, dt, time - kept[corner.index].time);
        }
        const double rampLast = RampOnGrid(ramp, step, grid, dt, time - kept[m - 1].time);
        if (m >= 2)
            sum -= input.Slopes()[m - 2] * rampLast;
        const CInputHistory::Point& last = kept[m - 1];
        const double h = time - last.time;
        term.gain = rampLast / h;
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

void PutInputHistory(CHistoryRecord& record, const CInputHistory& history)
{
    record.Put(static_cast<double>(history.Points().size()));
    for (const CInputHistory::Point& point : history.Points()) {
        record.PutTime(point.time);
        record.Put(point.value);
    }
}

CInputHistory TakeInputHistory(CHistoryRecord& record)
{
    CInputHistory history;
    const size_t count = record.TakeCount(2);
    double last = 0.0;
    for (size_t i = 0; i < count && !record.Broken(); ++i) {
        const double time = record.TakeTime();
        const double value = record.Take();
        if (i > 0 && !(time > last))
            record.MarkBroken();
        last = time;
        history.Keep(time, value);
    }
    return history;
}

bool GrowTransformFor(double lag, int32_t& size, double& frequencyStep)
{
    constexpr int32_t kLargestTransform = 1 << 24;
    if (!(frequencyStep > 0.0))
        return true;
    while (0.5 / frequencyStep < lag && size < kLargestTransform) {
        size *= 2;
        frequencyStep *= 0.5;
    }
    return 0.5 / frequencyStep >= lag;
}
