// Time responses of devices described in the frequency domain (Laplace sources, frequency-table
// sources, N-ports), and their convolution with the history of a controlling quantity.
//
// A response H(f) is sampled at f_k = k·df, k = 0 .. N/2 (N a power of two), and turned into the
// step response s(t) and the ramp response r(t) = ∫₀ᵗ s on the grid t_n = n·dt, dt = 1/(N·df),
// n = 0 .. N (a span of 1/df). Both come from the Fourier series of the impulse response
// integrated term by term, whose coefficients fall like 1/k² and 1/k³, so the jump of an impulse
// response at t = 0 (a first-order low-pass) leaves no ringing behind:
//     s(t) = H₀·df·t + c₀ + Σ_{k≠0} G_k e^{j2πk·df·t},                     G_k = H_k / (j2πk)
//     r(t) = H₀·df·t²/2 + c₀·t + d₀ + Σ_{k≠0} G_k e^{j2πk·df·t}/(j2πk·df)
// The constants are the means over one period: c₀ = H₀/2 − df·M1 from the first moment M1 of the
// impulse response (the slope of H at f = 0), since the truncated sum of the G_k would be off by
// the order of 1/N; d₀ from r(0) = 0, the Q_k falling fast enough.
// (H₋ₖ = conj(H_k); the sums run over 0 < |k| < N/2, the Nyquist bin left out.) Between grid points r is
// interpolated by the cubic that matches r and its slope s at both ends. Past the grid the
// response is taken as settled: s stays at its last value.
//
// The controlling quantity x(t) is taken as piecewise linear between the kept points (times
// ascending) and constant at its first value before the first point. The output of a linear
// response at a new time t after the last kept point t_m is then exact for that input:
//     y(t) = H₀·x₀ + Σ_{i<m} σ_i (r(t − t_i) − r(t − t_{i+1})) + σ_m·r(t − t_m)
// with σ_i the slope of segment i and σ_m = (x(t) − x_m)/(t − t_m) the slope towards the unknown
// present value. So y(t) = gain·x(t) + offset with gain = r(t − t_m)/(t − t_m), which is what a
// Newton load stamps (a controlled source of that gain plus a fixed source of the offset).
#pragma once
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

using ResponseValue = std::complex<double>;

// The smallest power of two at or above size (at least 2; sizes above 2^24 give 2^24).
int ConvolutionTransformSize(int size);

// In-place discrete Fourier transform of a power-of-two number of points:
//     X_k = Σ_n x_n e^{sign·j2πkn/N}   (sign −1 forward, +1 inverse, no scaling).
void FourierTransform(std::vector<ResponseValue>& data, int sign);

// The sampled time response of one H(f).
class CTimeResponse {
public:
    // Samples H at f_k = k·frequencyStep for k = 0 .. N/2, N = ConvolutionTransformSize(size).
    // sample(f, value) gives 0 and writes H(f), or a status that ends the build and is returned.
    // 0 on success; a non-finite sample gives the status nonFiniteStatus.
    using Sampler = std::function<int(double frequency, ResponseValue& value)>;
    int Build(const Sampler& sample, int size, double frequencyStep, int nonFiniteStatus);
    // For a response that can be evaluated off the jω axis (a transfer expression of S): H(s) at
    // complex s. The response is first built damped, from H(σ + j2πf), the impulse response times
    // e^(−σt) with e^(−σ/df) = 1e-6, so that it settles within the span; the step and ramp
    // responses of the undamped one follow from those of the damped one (rσ, sσ) exactly,
    //     r(t) = e^{σt}·rσ(t) + σ²·(t·I0(t) − I1(t)) − 2σ·I0(t)
    //     s(t) = e^{σt}·(sσ(t) − σ·rσ(t)) + σ²·I0(t)
    // with I0 = ∫₀ᵗ e^{σu} rσ(u) du and I1 = ∫₀ᵗ u·e^{σu} rσ(u) du summed on the grid. H₀ is H(0).
    // Used where the plain build has not settled (Unsettled()); the factor e^{σt} reaches 1e3 at
    // half the span, the largest lag a run reads.
    using ComplexSampler = std::function<int(ResponseValue s, ResponseValue& value)>;
    int BuildDamped(const ComplexSampler& sample, int size, double frequencyStep, int nonFiniteStatus);
    void Clear();
    bool Ready() const { return !ramp_.empty(); }

    double TimeStep() const { return timeStep_; }
    int Points() const { return points_; }
    double Damping() const { return damping_; }
    double Dc() const { return dc_; }
    // The step and ramp responses at t (0 for t ≤ 0).
    double Step(double t) const;
    double Ramp(double t) const;
    // The grids of both, Points() + 1 values each (null before a build).
    const double* StepValues() const { return step_.empty() ? nullptr : step_.data(); }
    const double* RampValues() const { return ramp_.empty() ? nullptr : ramp_.data(); }
    // How far the step response is from settling in the second half of the span, where a run never
    // looks (lags from 9/16 to 3/4 of 1/df): the largest |s − H₀| there over the largest |s| and
    // |H₀|. A response that has not settled wraps round the span and spoils the early response
    // too; a settled one gives about 0. For a damped build, that of the damped response.
    double Unsettled() const { return unsettled_; }
    // The largest |s − s'| of two builds of one H over the lags a run reads (up to half the span),
    // over the largest |s|. A plain build and a damped one agree there for a response that follows
    // its input; for one that comes before it (an advance e^(sT)) the plain build wraps it round
    // to the end of the span, where it stands for negative times and is lost, while the damping
    // magnifies it.
    double Difference(const CTimeResponse& other) const;

private:
    double timeStep_ = 0.0;
    int points_ = 0;
    double dc_ = 0.0;
    double damping_ = 0.0;
    double unsettled_ = 0.0;
    double MeasureUnsettled() const;
    std::vector<double> step_;   // s(n·dt), n = 0 .. N
    std::vector<double> ramp_;   // r(n·dt)
};

// The kept points of one controlling quantity (the accepted points of a transient).
class CInputHistory {
public:
    struct Point {
        double time = 0.0;
        double value = 0.0;
    };
    void Clear();
    // Keeps the value at time; a point at or before the last kept time first drops the points from
    // that time on (a repeated or an earlier output point replaces what followed it).
    void Keep(double time, double value);
    // Drops the points after time.
    void DiscardAfter(double time);
    bool Empty() const { return points_.empty(); }
    const std::vector<Point>& Points() const { return points_; }
    // The slope of the segment from point i to point i + 1, for every point but the last.
    const std::vector<double>& Slopes() const { return slopes_; }
    // The points where the input bends, in time order: point i where the slope after it differs
    // from the slope before it (0 before the first point), with that change σ_i − σ_{i−1}. A held
    // or ramped input has few of them, however many points it keeps.
    struct Corner {
        size_t index = 0;
        double change = 0.0;
    };
    const std::vector<Corner>& Corners() const { return corners_; }
    // Changes whenever the kept points change.
    uint64_t Version() const { return version_; }

private:
    void DropLast();
    std::vector<Point> points_;
    std::vector<double> slopes_;
    std::vector<Corner> corners_;
    uint64_t version_ = 0;
};

// y(t) = gain·x(t) + offset for a response and an input history. Without a kept point before t the
// response acts at its DC value: gain = H₀, offset 0. The sum over the kept segments is taken by
// parts, Σ_{i<m} σ_i (r(t − t_i) − r(t − t_{i+1})) = Σ_{i<m} (σ_i − σ_{i−1}) r(t − t_i) − σ_{m−1} r(t − t_m),
// over the input's corners only.
struct CConvolutionTerm {
    double gain = 0.0;
    double offset = 0.0;
};

// The sum over the history is formed once per time and history version and kept in the cache
// (one cache per pair of response and history); null: no cache.
struct CConvolutionCache {
    double time = -1.0;
    uint64_t version = ~uint64_t{0};
    const CTimeResponse* response = nullptr;
    CConvolutionTerm term;
};
CConvolutionTerm Convolve(const CTimeResponse& response, const CInputHistory& input, double time,
                          CConvolutionCache* cache = nullptr);

// The kept points of a history into a state-variables file's history record (run/history_record.h)
// and back: the count, then each point's time and value. A record whose points do not ascend is
// marked broken.
class CHistoryRecord;
void PutInputHistory(CHistoryRecord& record, const CInputHistory& history);
CInputHistory TakeInputHistory(CHistoryRecord& record);
// A run reads a time response up to half the transform's span: the span grows by whole doublings
// of size (halvings of frequencyStep, the same time step) until it holds lag; false when that
// would take a transform above the largest (ConvolutionTransformSize's).
bool GrowTransformFor(double lag, int32_t& size, double& frequencyStep);

// A device family whose time response comes from the transform (engine/frequency_domain.h calls
// it before every transient, AC and DC sweep run). The family's devices take the run's transform:
// their size becomes at least size, their frequency step frequencyStep, and their time-step limit
// 1/(size·frequencyStep). Returns the family's smallest limit (0 without devices).
class CFrequencyDomainFamily {
public:
    virtual ~CFrequencyDomainFamily() = default;
    virtual double SetUpTransform(int size, double frequencyStep) = 0;
};
