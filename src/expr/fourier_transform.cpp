#include "expr/fourier_transform.h"

#include "support/safe_math.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <utility>

namespace fourier_transform_local {

constexpr double kTransformTwoPi = 6.283185307179586;
constexpr double kTransformDegrees = 180.0 / std::numbers::pi;

// Stages whose butterflies span at most this many points run block by block, so that a block's
// data stays in the cache through all of them; the operations and their order per element are
// those of the stage-by-stage passes.
constexpr int kTransformCacheBlock = 1 << 13;
constexpr int kTransformThreeStageHalf = 256;

void BitReverseSimple(int n, double* re, double* im)
{
    int j = 0;
    for (int i = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int m = n / 2;
        while (m >= 1 && m <= j) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
}

int ReverseBits(int value, int bits)
{
    int reversed = 0;
    for (int b = 0; b < bits; ++b)
        reversed |= ((value >> b) & 1) << (bits - 1 - b);
    return reversed;
}

// The bit-reversal permutation. Above 2^10 points by tiles: an index is (a, b, c) with a and c of
// kTileBits bits and b the middle bits, its reverse (rev c, rev b, rev a); for one b the points of
// all a and c are 2^kTileBits short runs on each side, swapped together.
constexpr int kTileBits = 4;

void BitReverse(int n, double* re, double* im)
{
    int m = 0;
    while ((1 << m) < n)
        ++m;
    if (m <= 10) {
        BitReverseSimple(n, re, im);
        return;
    }
    const int tile = 1 << kTileBits;
    const int middle = m - 2 * kTileBits;
    int reversedTile[1 << kTileBits];
    for (int c = 0; c < tile; ++c)
        reversedTile[c] = ReverseBits(c, kTileBits);
    const int highShift = m - kTileBits;
    for (int b = 0; b < (1 << middle); ++b) {
        const int rb = ReverseBits(b, middle);
        if (rb < b)
            continue;
        for (int a = 0; a < tile; ++a) {
            for (int c = 0; c < tile; ++c) {
                const int i = (a << highShift) | (b << kTileBits) | c;
                const int j = (reversedTile[c] << highShift) | (rb << kTileBits) | reversedTile[a];
                if (rb > b || i < j) {
                    std::swap(re[i], re[j]);
                    std::swap(im[i], im[j]);
                }
            }
        }
    }
}

// One stage of butterflies over [first, last): groups of le points, the twiddle of position k in a
// group at index le/2 + k of the stage tables (there all twiddles of a stage lie side by side).
void Stage(double* re, double* im, int first, int last, int le, const double* stageCos, const double* stageSin)
{
    const int half = le / 2;
    const double* wr = stageCos + half;
    const double* wi = stageSin + half;
    for (int group = first; group < last; group += le) {
        double* xr = re + group;
        double* xi = im + group;
        double* yr = xr + half;
        double* yi = xi + half;
        {
            const double tr = yr[0];
            const double ti = yi[0];
            yr[0] = xr[0] - tr;
            yi[0] = xi[0] - ti;
            xr[0] += tr;
            xi[0] += ti;
        }
        for (int k = 1; k < half; ++k) {
            const double tr = wr[k] * yr[k] - wi[k] * yi[k];
            const double ti = wr[k] * yi[k] + wi[k] * yr[k];
            yr[k] = xr[k] - tr;
            yi[k] = xi[k] - ti;
            xr[k] += tr;
            xi[k] += ti;
        }
    }
}

// One butterfly: y <- x - w y, x <- x + w y.
inline void Butterfly(double& xr, double& xi, double& yr, double& yi, double wr, double wi)
{
    const double tr = wr * yr - wi * yi;
    const double ti = wr * yi + wi * yr;
    yr = xr - tr;
    yi = xi - ti;
    xr += tr;
    xi += ti;
}

// Three stages at once, halves h, 2h and 4h: for every offset k < h of a group of 8h points the
// eight points h apart go through the three stages' butterflies together, so that the array is
// read and written once for the three. The twiddle of a point at position p of a stage's group of
// 2 half points is at half + p of the stage tables.
void ThreeStages(double* re, double* im, int n, int h, const double* c, const double* s)
{
    for (int base = 0; base < n; base += 8 * h) {
        for (int k = 0; k < h; ++k) {
            double xr[8], xi[8];
            for (int q = 0; q < 8; ++q) {
                xr[q] = re[base + q * h + k];
                xi[q] = im[base + q * h + k];
            }
            const int w1 = h + k;
            for (int q = 0; q < 8; q += 2)
                Butterfly(xr[q], xi[q], xr[q + 1], xi[q + 1], c[w1], s[w1]);
            const int w2 = 2 * h + k;
            for (int q = 0; q < 8; q += 4) {
                Butterfly(xr[q], xi[q], xr[q + 2], xi[q + 2], c[w2], s[w2]);
                Butterfly(xr[q + 1], xi[q + 1], xr[q + 3], xi[q + 3], c[w2 + h], s[w2 + h]);
            }
            const int w3 = 4 * h + k;
            for (int q = 0; q < 4; ++q)
                Butterfly(xr[q], xi[q], xr[q + 4], xi[q + 4], c[w3 + q * h], s[w3 + q * h]);
            for (int q = 0; q < 8; ++q) {
                re[base + q * h + k] = xr[q];
                im[base + q * h + k] = xi[q];
            }
        }
    }
}

// The coefficients of a_0 and the harmonics of the Fourier Integral; see the header.
struct IntegralTerms {
    // Integral of t^m cos(w t) (cosine = true) or t^m sin(w t) over [t0, t1], m = 0..2.
    static double Of(int m, double w, double t0, double t1, bool cosine)
    {
        double sum = 0.0;
        for (int o = 0; o <= m; ++o) {
            const double shift = (m - o) * std::numbers::pi / 2.0;
            const double factor = Factorial(m) / Factorial(o) / std::pow(w, m - o + 1);
            const double p1 = std::pow(t1, o);
            const double p0 = std::pow(t0, o);
            if (cosine)
                sum += factor * (p1 * std::sin(w * t1 + shift) - p0 * std::sin(w * t0 + shift));
            else
                sum -= factor * (p1 * std::cos(w * t1 + shift) - p0 * std::cos(w * t0 + shift));
        }
        return sum;
    }
};

} // namespace fourier_transform_local

using namespace fourier_transform_local;

int CG2DThread::Fft(int n, double* re, double* im, bool inverse)
{
    if (n < 1)
        return kStatusOk;
    try {
        if (cosTable_.empty() || sinTable_.empty() || cachedCount_ != n) {
            cosTable_.assign(static_cast<size_t>(n) + 1, 0.0);
            sinTable_.assign(static_cast<size_t>(n) + 1, 0.0);
            stageCos_.assign(static_cast<size_t>(n), 0.0);
            stageSin_.assign(static_cast<size_t>(n), 0.0);
            cachedCount_ = n;
            cachedAngle_ = -1.0;
        }
    } catch (const std::bad_alloc&) {
        FreeTransformTables();
        return kStatusOutOfMemory;
    }
    const double angle = kTransformTwoPi / n;
    if (cachedAngle_ != angle || cachedInverse_ != inverse) {
        const double sign = inverse ? 1.0 : -1.0;
        for (int k = 0; k < n; ++k) {
            cosTable_[static_cast<size_t>(k)] = std::cos(k * angle);
            sinTable_[static_cast<size_t>(k)] = sign * std::sin(k * angle);
        }
        // The same twiddles by stage: stage le uses cos table[k N/le], k < le/2, at le/2 + k.
        for (int le = 2; le <= n; le *= 2)
            for (int k = 0; k < le / 2; ++k) {
                stageCos_[static_cast<size_t>(le / 2 + k)] = cosTable_[static_cast<size_t>(k) * static_cast<size_t>(n / le)];
                stageSin_[static_cast<size_t>(le / 2 + k)] = sinTable_[static_cast<size_t>(k) * static_cast<size_t>(n / le)];
            }
        cachedAngle_ = angle;
        cachedInverse_ = inverse;
    }
    if (inverse)
        ScaleArrays(n, re, im, 1.0 / n);
    BitReverse(n, re, im);

    const double* stageCos = stageCos_.data();
    const double* stageSin = stageSin_.data();
    const int block = std::min(n, kTransformCacheBlock);
    // Stages in threes while three remain and their points lie at most maxHalf apart, the others
    // one by one; first within blocks. Within a block eight points 2 KiB apart or more would fall
    // into the same cache sets: those stages go one by one over the cached block instead.
    const auto stages = [stageCos, stageSin](double* blockRe, double* blockIm, int size, int le, int last,
                                             int maxHalf) {
        for (; le * 4 <= last && le / 2 <= maxHalf; le *= 8)
            ThreeStages(blockRe, blockIm, size, le / 2, stageCos, stageSin);
        for (; le <= last; le *= 2)
            Stage(blockRe, blockIm, 0, size, le, stageCos, stageSin);
    };
    for (int first = 0; first < n; first += block)
        stages(re + first, im + first, block, 2, block, kTransformThreeStageHalf);
    stages(re, im, n, block * 2, n, n);
    return kStatusOk;
}

int CG2DThread::FourierIntegral(const CFourierRequest& request, int n, double* re, double* im)
{
    const int k = std::max(request.harmonics, 0);
    std::vector<double> c0, c1, c2, a, b;
    try {
        c0.assign(static_cast<size_t>(n), 0.0);
        c1.assign(static_cast<size_t>(n), 0.0);
        c2.assign(static_cast<size_t>(n), 0.0);
        a.assign(static_cast<size_t>(k) + 1, 0.0);
        b.assign(static_cast<size_t>(k) + 1, 0.0);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    // Below three samples no quadratic can be fitted: every coefficient stays zero. The arrays are
    // written only at the end, so a failed fit leaves them as they were.
    const double* t = request.times;
    if (n >= 3 && t && request.period != 0.0) try {
        for (int i = 1; i <= n - 2; ++i) {
            double c[3] = {0.0, 0.0, 0.0};
            FitPolynomial(2, 3, t + i - 1, re + i - 1, c);
            c0[static_cast<size_t>(i)] = c[0];
            c1[static_cast<size_t>(i)] = c[1];
            c2[static_cast<size_t>(i)] = c[2];
        }
        const std::vector<double>* coefficients[3] = {&c0, &c1, &c2};
        const double w0 = kTransformTwoPi / request.period;
        for (int h = 1; h <= k; ++h) {
            const double w = h * w0;
            double ak = 0.0;
            double bk = 0.0;
            for (int l = 1; l <= n - 1; ++l) {
                const size_t s = static_cast<size_t>(std::min(l, n - 2));
                for (int m = 0; m <= 2; ++m) {
                    const double c = (*coefficients[m])[s];
                    ak += IntegralTerms::Of(m, w, t[l - 1], t[l], true) * c;
                    bk += IntegralTerms::Of(m, w, t[l - 1], t[l], false) * c;
                }
            }
            a[static_cast<size_t>(h)] = ak * 2.0 / request.period;
            b[static_cast<size_t>(h)] = bk * 2.0 / request.period;
        }
        double a0 = 0.0;
        for (int l = 1; l <= n - 1; ++l) {
            const size_t s = static_cast<size_t>(std::min(l, n - 2));
            for (int m = 0; m <= 2; ++m)
                a0 += (*coefficients[m])[s] * (std::pow(t[l], m + 1) - std::pow(t[l - 1], m + 1)) / (m + 1);
        }
        a[0] = a0 / request.period;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    re[0] = n * a[0];
    im[0] = 0.0;
    const double half = n / 2.0;
    for (int h = 1; h <= std::min(k, n - 1); ++h) {
        re[h] = a[static_cast<size_t>(h)] * half;
        im[h] = -b[static_cast<size_t>(h)] * half;
    }
    return kStatusOk;
}

int CG2DThread::fouriertransform(const CFourierRequest& request, int n, double* re, double* im, int code)
{
    if (request.method == kFourierMethodFft)
        return Fft(n, re, im, code == kFourierCodeIft || code == kFourierCodeIfts);
    return FourierIntegral(request, n, re, im);
}

int CG2DThread::HarmonicMagnitudes(const CFourierRequest& request, int n, double* re, double* im,
                                   double* phaseOut)
{
    if (const int status = fouriertransform(request, n, re, im, kFourierCodeFft))
        return status;
    if (phaseOut && n > 1)
        *phaseOut = std::atan2(-im[1], re[1]) * kTransformDegrees;
    if (n < 1)
        return kStatusOk;
    re[0] = SafeHypot(re[0], im[0]) / n;
    im[0] = 0.0;
    const double half = n / 2.0;
    for (int k = 1; k < n; ++k) {
        re[k] = SafeHypot(re[k], im[k]) / half;
        im[k] = 0.0;
    }
    return kStatusOk;
}

void CG2DThread::FreeTransformTables()
{
    std::vector<double>().swap(cosTable_);
    std::vector<double>().swap(sinTable_);
    std::vector<double>().swap(stageCos_);
    std::vector<double>().swap(stageSin_);
    cachedCount_ = -1;
    cachedAngle_ = -1.0;
}

void ScaleFourierResult(int n, double* re, double* im, int mode)
{
    if (mode != kFourierCodeFft && mode != kFourierCodeIft)
        return;
    const double half = static_cast<double>(n / 2);
    for (int k = 0; k < n; ++k) {
        double factor;
        if (mode == kFourierCodeFft)
            factor = k == 0 ? 1.0 / n : 1.0 / half;
        else
            factor = k == 0 ? static_cast<double>(n) : half;
        re[k] *= factor;
        im[k] = -im[k] * factor;
    }
}

void ScaleArrays(int n, double* re, double* im, double factor)
{
    for (int k = 0; k < n; ++k) {
        re[k] *= factor;
        im[k] *= factor;
    }
}

void ConjugateArray(int n, double* im)
{
    for (int k = 0; k < n; ++k)
        im[k] = -im[k];
}

void MultiplyComplexArrays(int n, double* outRe, double* outIm, const double* aRe, const double* aIm,
                           const double* bRe, const double* bIm)
{
    for (int k = 0; k < n; ++k) {
        const double r = aRe[k] * bRe[k] - aIm[k] * bIm[k];
        const double i = aRe[k] * bIm[k] + aIm[k] * bRe[k];
        outRe[k] = r;
        outIm[k] = i;
    }
}

void CopyComplexArrays(double* dstRe, double* dstIm, const double* srcRe, const double* srcIm, int n)
{
    if (n <= 0)
        return;
    std::copy(srcRe, srcRe + n, dstRe);
    std::copy(srcIm, srcIm + n, dstIm);
}

double Factorial(int n)
{
    double value = 1.0;
    for (int i = 2; i <= n; ++i)
        value *= i;
    return value;
}

bool FitPolynomial(int degree, int points, const double* x, const double* y, double* coefficients)
{
    const int size = degree + 1;
    std::vector<double> powerSums(static_cast<size_t>(2 * degree + 1), 0.0);
    std::vector<double> matrix(static_cast<size_t>(size * size));
    std::vector<double> rhs(static_cast<size_t>(size), 0.0);
    for (int p = 0; p < points; ++p) {
        double power = 1.0;
        for (int j = 0; j <= 2 * degree; ++j) {
            powerSums[static_cast<size_t>(j)] += power;
            if (j <= degree)
                rhs[static_cast<size_t>(j)] += y[p] * power;
            power *= x[p];
        }
    }
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c)
            matrix[static_cast<size_t>(r * size + c)] = powerSums[static_cast<size_t>(r + c)];
    // Gaussian elimination with partial pivoting.
    for (int col = 0; col < size; ++col) {
        int pivot = col;
        for (int r = col + 1; r < size; ++r)
            if (std::fabs(matrix[static_cast<size_t>(r * size + col)]) >
                std::fabs(matrix[static_cast<size_t>(pivot * size + col)]))
                pivot = r;
        if (matrix[static_cast<size_t>(pivot * size + col)] == 0.0)
            return false;
        if (pivot != col) {
            for (int c = 0; c < size; ++c)
                std::swap(matrix[static_cast<size_t>(col * size + c)], matrix[static_cast<size_t>(pivot * size + c)]);
            std::swap(rhs[static_cast<size_t>(col)], rhs[static_cast<size_t>(pivot)]);
        }
        for (int r = col + 1; r < size; ++r) {
            const double f = matrix[static_cast<size_t>(r * size + col)] / matrix[static_cast<size_t>(col * size + col)];
            for (int c = col; c < size; ++c)
                matrix[static_cast<size_t>(r * size + c)] -= f * matrix[static_cast<size_t>(col * size + c)];
            rhs[static_cast<size_t>(r)] -= f * rhs[static_cast<size_t>(col)];
        }
    }
    for (int r = size - 1; r >= 0; --r) {
        double sum = rhs[static_cast<size_t>(r)];
        for (int c = r + 1; c < size; ++c)
            sum -= matrix[static_cast<size_t>(r * size + c)] * coefficients[c];
        coefficients[r] = sum / matrix[static_cast<size_t>(r * size + r)];
    }
    return true;
}
