/*
 * Carries out the Fourier operators on sampled arrays, in place. ApplyFourierOperator picks the
 * work by code: transforms and harmonic magnitudes come from the CG2DThread, and the other
 * functions build series, sums, correlations and distortion ratios on top of them. The operand
 * arrays hold grid.n values and double as the result, so a function that needs its input after a
 * transform keeps a copy in scratch vectors. A nonzero status from a transform is returned at
 * once, leaving the arrays as they are at that point.
 */
#include "plots/fourier_operators.h"

#include "support/safe_math.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>
#include <numbers>
#include <vector>

namespace fourier_operators_local {

constexpr double kOperatorTwoPi = 2.0 * std::numbers::pi;
constexpr double kOperatorDegrees = 180.0 / std::numbers::pi;
constexpr int kOperatorHdKind = 3;

using Scratch = std::vector<double>;

// A block of arrays of n doubles, or false when memory runs out.
bool Allocate(int n, std::initializer_list<Scratch*> arrays)
{
    // Running out of memory becomes a status in the callers instead of an exception. A negative n
    // counts as 0.
    try {
        for (Scratch* array : arrays)
            array->assign(static_cast<size_t>(std::max(n, 0)), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The integer part of x held within 0..limit.
int ClampIndex(double x, int limit)
{
    // Written as a negation so that NaN also gives 0. Both bounds are tested before the cast: with
    // limit 512, 3.9 gives 3 and 600 gives 512.
    if (!(x > 0.0))
        return 0;
    if (x >= limit)
        return limit;
    return static_cast<int>(x);
}

void ZeroArray(int n, double* values)
{
    std::fill(values, values + std::max(n, 0), 0.0);
}

// FS and RES: the series of harmonics clamp(h1[j])..clamp(h2[j]) at each grid time j dt; RES keeps
// the residue x - series.
int HarmonicSeries(CG2DThread& thread, const CFourierRequest& request, const CFourierGrid& grid,
                   bool residue, double* re, double* im, const double* h1, const double* h2)
{
    const int n = grid.n;
    Scratch samples, a, b;
    if (!Allocate(n, {&samples, &a, &b}))
        return kStatusOutOfMemory;
    // The transform overwrites re, and RES needs the original samples.
    std::copy(re, re + n, samples.begin());
    if (const int status = thread.fouriertransform(request, n, re, im, kFourierCodeFft))
        return status;
    ScaleFourierResult(n, re, im, kFourierCodeFft);
    std::copy(re, re + n, a.begin());
    std::copy(im, im + n, b.begin());
    const double w0 = kOperatorTwoPi * grid.df;
    for (int j = 0; j < n; ++j) {
        const double t = j * grid.dt;
        // The limits are read at each time point, so they may vary along the waveform. If first
        // exceeds last the sum is empty: FS gives 0 and RES the sample itself.
        const int first = ClampIndex(h1[j], n / 2);
        const int last = ClampIndex(h2[j], n / 2);
        double sum = 0.0;
        for (int k = first; k <= last; ++k)
            sum += a[static_cast<size_t>(k)] * std::cos(k * w0 * t) + b[static_cast<size_t>(k)] * std::sin(k * w0 * t);
        re[j] = residue ? samples[static_cast<size_t>(j)] - sum : sum;
    }
    ZeroArray(n, im);
    return kStatusOk;
}

// HA, HE, HO: the sum of the harmonic magnitudes n1..n2 (every one, the even ones, the odd ones).
int HarmonicSum(CG2DThread& thread, const CFourierRequest& request, const CFourierGrid& grid, int code,
                double* re, double* im, const double* n1Values, const double* n2Values)
{
    const int n = grid.n;
    if (n < 1)
        return kStatusOk;
    // Unlike the series, only the first element of each limit array counts.
    const int n1 = ClampIndex(n1Values[0], n / 2);
    const int n2 = ClampIndex(n2Values[0], n / 2);
    if (const int status = thread.HarmonicMagnitudes(request, n, re, im, nullptr))
        return status;
    int first = n1;
    int step = 1;
    if (code == kFourierHe) {
        // Moves up to the first harmonic of the wanted parity: for limits 1 and 5, HE starts at 2
        // and adds 2 and 4, while HO adds 1, 3 and 5.
        first = n1 % 2 == 0 ? n1 : n1 + 1;
        step = 2;
    } else if (code == kFourierHo) {
        first = n1 % 2 == 1 ? n1 : n1 + 1;
        step = 2;
    }
    double sum = 0.0;
    for (int k = first; k <= n2 && k < n; k += step)
        sum += re[k];
    // The one sum is repeated at each point, giving a constant curve.
    std::fill(re, re + n, sum);
    ZeroArray(n, im);
    return kStatusOk;
}

// COH: the cross-correlation of u and v scaled by the root of the sum of the squares of their
// auto-correlations at lag zero.
int Coherence(CG2DThread& thread, const CFourierRequest& request, const CFourierGrid& grid, double* re,
              double* im, double* vRe, double* vIm)
{
    const int n = grid.n;
    // CrossOperation overwrites its inputs, and both are needed again for the cross-correlation.
    Scratch uKeptRe, uKeptIm, vKeptRe, vKeptIm;
    if (!Allocate(n, {&uKeptRe, &uKeptIm, &vKeptRe, &vKeptIm}))
        return kStatusOutOfMemory;
    CopyComplexArrays(uKeptRe.data(), uKeptIm.data(), re, im, n);
    CopyComplexArrays(vKeptRe.data(), vKeptIm.data(), vRe, vIm, n);
    if (const int status = CrossOperation(thread, request, grid, kFourierAc, re, im, nullptr, nullptr))
        return status;
    const double a = n > 0 ? re[0] : 0.0;
    // re and im serve as work space for v's auto-correlation; u comes back from its copy
    // afterwards.
    CopyComplexArrays(re, im, vKeptRe.data(), vKeptIm.data(), n);
    if (const int status = CrossOperation(thread, request, grid, kFourierAc, re, im, nullptr, nullptr))
        return status;
    const double b = n > 0 ? re[0] : 0.0;
    const double g = SafeHypot(a, b);
    CopyComplexArrays(re, im, uKeptRe.data(), uKeptIm.data(), n);
    CopyComplexArrays(vRe, vIm, vKeptRe.data(), vKeptIm.data(), n);
    if (const int status = CrossOperation(thread, request, grid, kFourierCc, re, im, vRe, vIm))
        return status;
    // With a zero divisor the correlation is left unscaled.
    if (g != 0.0)
        for (int k = 0; k < n; ++k)
            re[k] /= g;
    ZeroArray(n, im);
    return kStatusOk;
}

} // namespace fourier_operators_local

using namespace fourier_operators_local;

void ComplexDivideInPlace(double& re, double& im, double dRe, double dIm)
{
    // Real by real is divided directly; a zero divisor multiplies by 1e50 instead, so 0 over 0
    // gives 0 rather than NaN.
    if (im == 0.0 && dIm == 0.0) {
        re = dRe == 0.0 ? re * 1e50 : re / dRe;
        return;
    }
    const double modulus = std::max(dRe * dRe + dIm * dIm, 1e-50);
    // Both parts are computed before either is stored, since each needs the old re and im: 1+2i
    // over 1-i gives -0.5+1.5i.
    const double r = (re * dRe + im * dIm) / modulus;
    const double i = (im * dRe - re * dIm) / modulus;
    re = r;
    im = i;
}

void NormalizeToIndex(int n, double* re, double* im, int index)
{
    if (index < 0 || index >= n)
        return;
    // Copied first, because the loop overwrites the element at index itself, and later elements
    // would then be divided by the new value.
    const double dRe = re[index];
    const double dIm = im[index];
    for (int k = 0; k < n; ++k)
        ComplexDivideInPlace(re[k], im[k], dRe, dIm);
}

int ReferenceHarmonic(double f, int n, double df, int analysisKind)
{
    if (analysisKind == kOperatorHdKind || f <= 0.0 || n <= 0)
        return 1;
    for (int k = 1; k < n; ++k) {
        // A relative match within 1e-4: with df 1000, f 3000.2 is off by 0.00007 and gives 3,
        // while 3001 is off by 0.0003 and falls back to 1.
        const double harmonic = k * df;
        if (harmonic != 0.0 && std::fabs((f - harmonic) / harmonic) < 1e-4)
            return k;
    }
    return 1;
}

void DistortionRatios(int code, int n, double* re, double* im, int r, int* refIndexOut,
                      double* distortionRecord, int analysisKind)
{
    if (n < 1)
        return;
    // ReferenceHarmonic can return 1 for a single point; the clamp keeps the index inside the
    // arrays.
    r = std::clamp(r, 0, n - 1);
    // The factor 0.01 makes the ratios percentages. A zero reference becomes 1, which leaves the
    // values undivided.
    double ref = SafeHypot(re[r], im[r]) * 0.01;
    if (ref <= 0.0)
        ref = 1.0;
    const bool distortionRun = analysisKind == kOperatorHdKind && distortionRecord;
    double noise2 = 0.0;
    if (code == kFourierThdn && distortionRun) {
        const double noise = distortionRecord[1] * std::sqrt(2.0);
        noise2 = noise * noise;
    }
    if (code == kFourierThd && distortionRun)
        distortionRecord[0] = ref * 100.0;
    // The sum runs on from r + 1, so each THD or THDN point shows the distortion up to that
    // harmonic. With reference 10 and following harmonics of 3 and 4, THD gives 30 and 50, IHD 30
    // and 40.
    double sum = 0.0;
    for (int j = 0; j < n; ++j) {
        const double magnitude = SafeHypot(re[j], im[j]);
        if (j > r)
            sum += magnitude * magnitude;
        if (j <= r || j > n / 2)
            re[j] = 0.0;
        else if (code == kFourierThdn)
            re[j] = std::sqrt(noise2 + sum) / ref;
        else if (code == kFourierThd)
            re[j] = std::sqrt(sum) / ref;
        else
            re[j] = magnitude / ref;
    }
    ZeroArray(n, im);
    if (refIndexOut)
        *refIndexOut = r;
}

int BandSum(int n, double* re, double* im, const double* bandwidth, const double* frequencies)
{
    if (!bandwidth || !frequencies || std::all_of(bandwidth, bandwidth + std::max(n, 0), [](double b) { return b == 0.0; }))
        return kStatusOk;
    Scratch inRe, inIm;
    if (!Allocate(n, {&inRe, &inIm}))
        return kStatusOutOfMemory;
    // Bands can overlap, so the sums read from copies; otherwise points already replaced by a sum
    // would be added again.
    CopyComplexArrays(inRe.data(), inIm.data(), re, im, n);
    for (int j = 0; j < n; ++j) {
        if (bandwidth[j] == 0.0)
            continue;
        // The edges are exclusive and frequencies must ascend: in steps of 100, a width of 300 at
        // 1000 covers 900 to 1100, a width of 200 only 1000 itself.
        const double low = frequencies[j] - bandwidth[j] / 2.0;
        const double high = frequencies[j] + bandwidth[j] / 2.0;
        int lower = j;
        while (lower > 0 && frequencies[lower - 1] > low)
            --lower;
        int upper = j;
        while (upper < n - 1 && frequencies[upper + 1] < high)
            ++upper;
        double sumRe = 0.0;
        double sumIm = 0.0;
        for (int k = lower; k <= upper; ++k) {
            sumRe += inRe[static_cast<size_t>(k)];
            sumIm += inIm[static_cast<size_t>(k)];
        }
        re[j] = sumRe;
        im[j] = sumIm;
    }
    return kStatusOk;
}

int CrossOperation(CG2DThread& thread, const CFourierRequest& request, const CFourierGrid& grid, int code,
                   double* uRe, double* uIm, double* vRe, double* vIm)
{
    const int n = grid.n;
    // u is replaced by the result; for CS and CC v is left transformed and conjugated, so a caller
    // that needs it again keeps a copy.
    if (const int status = thread.fouriertransform(request, n, uRe, uIm, kFourierCodeFft))
        return status;
    Scratch copyRe, copyIm;
    if (code == kFourierAs || code == kFourierAc) {
        if (!Allocate(n, {&copyRe, &copyIm}))
            return kStatusOutOfMemory;
        // An auto operation ignores the passed v, which may be null, and uses a copy because the
        // conjugation below must not touch u.
        CopyComplexArrays(copyRe.data(), copyIm.data(), uRe, uIm, n);
        vRe = copyRe.data();
        vIm = copyIm.data();
    } else if (const int status = thread.fouriertransform(request, n, vRe, vIm, kFourierCodeFft)) {
        return status;
    }
    ConjugateArray(n, vIm);
    // u times the conjugate of v; with v equal to u, 3+4i gives 25.
    MultiplyComplexArrays(n, uRe, uIm, uRe, uIm, vRe, vIm);
    const bool correlation = code == kFourierCc || code == kFourierAc;
    if (correlation)
        if (const int status = thread.fouriertransform(request, n, uRe, uIm, kFourierCodeIft))
            return status;
    ScaleArrays(n, uRe, uIm, correlation ? grid.dt : grid.dt * grid.dt);
    return kStatusOk;
}

int ApplyFourierOperator(CG2DThread& thread, const CFourierGrid& grid, int code, double* re, double* im,
                         double* arg2Re, double* arg2Im, double* arg3Re, double* phaseOut, int* refIndexOut)
{
    const int n = grid.n;
    CFourierRequest request;
    request.method = kFourierMethodFft;
    switch (code) {
    case kFourierFft:
    case kFourierIft:
        return thread.fouriertransform(request, n, re, im, code);
    case kFourierFfts: {
        if (const int status = thread.fouriertransform(request, n, re, im, kFourierCodeFft))
            return status;
        ScaleFourierResult(n, re, im, kFourierCodeFft);
        if (const int status = BandSum(n, re, im, arg2Re, grid.frequencies))
            return status;
        ConjugateArray(n, im);
        return kStatusOk;
    }
    case kFourierIfts:
        // The reverse of FFTS, whose result keeps the sign of the raw imaginary parts: only the
        // amplitude factors are undone (negating the imaginary parts here as well would give the
        // waveform mirrored in time).
        ScaleFourierResult(n, re, im, kFourierCodeIft);
        ConjugateArray(n, im);
        return thread.fouriertransform(request, n, re, im, kFourierCodeIfts);
    case kFourierHarm:
        if (const int status = thread.HarmonicMagnitudes(request, n, re, im, phaseOut))
            return status;
        return BandSum(n, re, im, arg2Re, grid.frequencies);
    case kFourierHarmn:
        if (const int status = thread.HarmonicMagnitudes(request, n, re, im, nullptr))
            return status;
        // The frequency is read at point 1; with a single point it counts as 0, the reference is
        // then 1 and NormalizeToIndex leaves the arrays unchanged.
        NormalizeToIndex(n, re, im, ReferenceHarmonic(n > 1 ? arg2Re[1] : 0.0, n, grid.df, grid.analysisKind));
        return kStatusOk;
    case kFourierFs:
    case kFourierRes:
        return HarmonicSeries(thread, request, grid, code == kFourierRes, re, im, arg2Re, arg3Re);
    case kFourierConj:
        ConjugateArray(n, im);
        return kStatusOk;
    case kFourierCmul:
        MultiplyComplexArrays(n, re, im, re, im, arg2Re, arg2Im);
        return kStatusOk;
    case kFourierCs:
    case kFourierCc:
    case kFourierAs:
    case kFourierAc:
        return CrossOperation(thread, request, grid, code, re, im, arg2Re, arg2Im);
    case kFourierCoh:
        return Coherence(thread, request, grid, re, im, arg2Re, arg2Im);
    case kFourierRe:
        ZeroArray(n, im);
        return kStatusOk;
    case kFourierIm:
        std::copy(im, im + std::max(n, 0), re);
        ZeroArray(n, im);
        return kStatusOk;
    case kFourierMag:
        for (int k = 0; k < n; ++k)
            re[k] = SafeHypot(re[k], im[k]);
        ZeroArray(n, im);
        return kStatusOk;
    case kFourierPh:
        for (int k = 0; k < n; ++k)
            re[k] = std::atan2(im[k], re[k]) * kOperatorDegrees;
        ZeroArray(n, im);
        return kStatusOk;
    case kFourierRms: {
        // A running total: magnitudes 3 and 4 at the first two points give 3 and 5.
        double power = 0.0;
        for (int k = 0; k < n / 2; ++k) {
            power += re[k] * re[k] + im[k] * im[k];
            re[k] = std::sqrt(power);
        }
        ZeroArray(n, im);
        return kStatusOk;
    }
    case kFourierThd:
    case kFourierIhd:
    case kFourierThdn: {
        const int r = ReferenceHarmonic(n > 1 ? arg2Re[1] : 0.0, n, grid.df, grid.analysisKind);
        // The distortion record is passed on in harmonic distortion runs only, where THD writes
        // its reference magnitude into element 0 and THDN reads noise from element 1.
        DistortionRatios(code, n, re, im, r, refIndexOut,
                         grid.analysisKind == kOperatorHdKind ? grid.distortionRecord : nullptr,
                         grid.analysisKind);
        return kStatusOk;
    }
    case kFourierHa:
    case kFourierHe:
    case kFourierHo:
        return HarmonicSum(thread, request, grid, code, re, im, arg2Re, arg3Re);
    default:
        // An unknown code leaves the arrays as they are and counts as success.
        return kStatusOk;
    }
}
