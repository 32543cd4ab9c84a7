// The transform against a direct DFT in long double, its scaling, the Fourier Integral against
// closed forms, and the window functions by id and name.
#include "expr/fourier_transform.h"
#include "expr/fourier_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

// Checks the transform in long double against a slow direct sum, then against closed-form answers
// for round trips, scaling and uneven sampling. DirectDft supplies the reference bins and kSignals
// the inputs; the transform overwrites its re and im arrays, so the tests keep a copy of the input
// wherever they compare against it later. Several tests reuse one CG2DThread across calls, which
// also exercises the tables it keeps between transforms. The last tests cover the polynomial fit,
// the factorial and the window weights at their edges and centres.
constexpr double kPi = std::numbers::pi;

// X_k = sum_n x_n e^(-2 pi i k n / N) in long double, with the angle reduced exactly (k n mod N) to
// an entry of a table of the N roots of unity.
class DirectDft {
public:
    explicit DirectDft(size_t n) : roots_(n)
    {
        for (size_t m = 0; m < n; ++m) {
            const long double angle = -2.0L * std::numbers::pi_v<long double> * static_cast<long double>(m) /
                                      static_cast<long double>(n);
            roots_[m] = {std::cos(angle), std::sin(angle)};
        }
    }
    std::complex<long double> Bin(const std::vector<double>& x, int k) const
    {
        const size_t n = roots_.size();
        std::complex<long double> sum = 0.0L;
        // m tracks i * k mod n by repeated addition, so the product is never formed and the index
        // stays inside the table. With n = 512 and k = 3, m runs 0, 3, ... 510 and then wraps to 1
        // at i = 171. k must not be negative, because it is cast to size_t, and x needs at least n
        // samples.
        for (size_t i = 0, m = 0; i < n; ++i, m = (m + static_cast<size_t>(k)) % n)
            sum += static_cast<long double>(x[i]) * roots_[m];
        return sum;
    }

private:
    std::vector<std::complex<long double>> roots_;
};

struct Signal {
    const char* name;
    double (*value)(double u);  // u = t / T in [0, 1)
};

// Three cycles per period fall exactly on bin 3, while 17.37 cycles lie between bins and leak into
// the others. The square wave has five cycles of jumps, and the exponential has decayed to 2e^-20
// by the end, which leaves a jump where the period wraps.
const Signal kSignals[] = {
    {"sines on and off the bins",
     [](double u) { return 1.5 * std::sin(2 * kPi * 3 * u) + 0.7 * std::cos(2 * kPi * 17.37 * u + 0.4) + 0.2; }},
    {"square wave", [](double u) { return std::fmod(u * 5.0, 1.0) < 0.5 ? 1.0 : -1.0; }},
    {"decaying exponential", [](double u) { return 2.0 * std::exp(-u / 0.05); }},
};

TEST(FourierTransform, EveryWindowedSignalMatchesADirectDft)
{
    constexpr int n = 512;
    constexpr double period = 1e-3;
    std::vector<double> times(n);
    // Samples stop one step short of the period, at 511/512 of it, because the point at T would
    // repeat the one at 0.
    for (int i = 0; i < n; ++i)
        times[i] = period * i / n;
    std::vector<int> windows = {kFFTWindowRectangular};
    for (int id = kFFTWindowFirst; id <= kFFTWindowLast; ++id)
        windows.push_back(id);
    CG2DThread thread;
    const DirectDft dft(n);
    for (const Signal& signal : kSignals) {
        for (int id : windows) {
            // The name is appended to a std::string, so every id in the list must have a non-null
            // name.
            SCOPED_TRACE(std::string(signal.name) + " under " + FFTWindowName(id));
            std::vector<double> x(n);
            for (int i = 0; i < n; ++i)
                x[i] = signal.value(static_cast<double>(i) / n);
            // The window goes on before x is copied, so the transform and the direct sum see the
            // same weighted samples.
            ApplyFFTWindow(id, n, times.data(), x.data(), period);
            std::vector<double> re = x;
            std::vector<double> im(n, 0.0);
            ASSERT_EQ(thread.fouriertransform(CFourierRequest{}, n, re.data(), im.data(), kFourierCodeFft), 0);
            std::vector<std::complex<long double>> direct(n);
            long double largest = 0.0L;
            for (int k = 0; k < n; ++k) {
                direct[k] = dft.Bin(x, k);
                // Errors are measured against the largest bin. Dividing by each bin's own size
                // would turn plain rounding into a huge relative error wherever the true value is
                // close to zero.
                largest = std::max(largest, std::abs(direct[k]));
            }
            ASSERT_GT(largest, 0.0L);
            double worst = 0.0;
            for (int k = 0; k < n; ++k) {
                const long double error = std::abs(std::complex<long double>(re[k], im[k]) - direct[k]);
                worst = std::max(worst, static_cast<double>(error / largest));
            }
            EXPECT_LT(worst, 1e-12);
        }
    }
}

// Above the cache block the later stages run over the whole array: bins of 2^15 and 2^16 points
// against the direct sum.
TEST(FourierTransform, LongTransformsMatchDirectBins)
{
    CG2DThread thread;
    for (int n : {1 << 15, 1 << 16}) {
        SCOPED_TRACE(n);
        const DirectDft dft(static_cast<size_t>(n));
        std::vector<double> x(n);
        for (int i = 0; i < n; ++i)
            x[i] = kSignals[0].value(static_cast<double>(i) / n) + kSignals[1].value(static_cast<double>(i) / n);
        std::vector<double> re = x;
        std::vector<double> im(n, 0.0);
        ASSERT_EQ(thread.fouriertransform(CFourierRequest{}, n, re.data(), im.data(), kFourierCodeFft), 0);
        // Bin 3 holds the sine of amplitude 1.5, so its magnitude is about 1.5 * n / 2, or roughly
        // 24576 for n = 32768.
        const long double scale = std::abs(dft.Bin(x, 3));
        // A direct bin costs n steps, so only a few are compared: the constant term, both
        // neighbours of 17.37, the middle bin n / 2, and n - 3, the mirror of bin 3.
        for (int k : {0, 1, 3, 5, 17, 18, 999, 4097, n / 2 - 1, n / 2, n - 3, n - 1}) {
            const auto direct = dft.Bin(x, k);
            const long double error = std::abs(std::complex<long double>(re[k], im[k]) - direct);
            EXPECT_LT(static_cast<double>(error / scale), 1e-12) << "bin " << k;
        }
    }
}

TEST(FourierTransform, InverseGivesTheInputBackAndTheDirectionIsPartOfTheCache)
{
    constexpr int n = 64;
    std::vector<double> re(n), im(n);
    for (int i = 0; i < n; ++i) {
        re[i] = std::sin(0.3 * i) + 0.01 * i;
        im[i] = std::cos(1.7 * i);
    }
    const std::vector<double> re0 = re, im0 = im;
    CG2DThread thread;
    ASSERT_EQ(thread.fouriertransform(CFourierRequest{}, n, re.data(), im.data(), kFourierCodeFft), 0);
    // Running the inverse on the forward result must restore the input without further scaling
    // here, so the division by n belongs to the inverse call.
    ASSERT_EQ(thread.fouriertransform(CFourierRequest{}, n, re.data(), im.data(), kFourierCodeIft), 0);
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(re[i], re0[i], 1e-13);
        EXPECT_NEAR(im[i], im0[i], 1e-13);
    }
    EXPECT_EQ(thread.CachedCount(), n);
    // A forward transform after the inverse one again gives the forward result.
    std::vector<double> a = re0, b(n, 0.0);
    // The length is still 64 and only the direction differs, so tables matched by length alone
    // would reuse the inverse factors. The fresh object below never ran an inverse, and exact
    // equality with it rules that out.
    ASSERT_EQ(thread.fouriertransform(CFourierRequest{}, n, a.data(), b.data(), kFourierCodeFft), 0);
    CG2DThread fresh;
    std::vector<double> c = re0, d(n, 0.0);
    ASSERT_EQ(fresh.fouriertransform(CFourierRequest{}, n, c.data(), d.data(), kFourierCodeFft), 0);
    EXPECT_EQ(a, c);
    EXPECT_EQ(b, d);
    thread.FreeTransformTables();
    EXPECT_EQ(thread.CachedCount(), -1);
}

// With N = 1 the sum has a single term multiplied by 1, and dividing by N changes nothing, so
// exact comparison is justified.
TEST(FourierTransform, OnePointIsItsOwnTransform)
{
    CG2DThread thread;
    double re = 2.5, im = -1.0;
    ASSERT_EQ(thread.fouriertransform(CFourierRequest{}, 1, &re, &im, kFourierCodeFft), 0);
    EXPECT_EQ(re, 2.5);
    EXPECT_EQ(im, -1.0);
    ASSERT_EQ(thread.fouriertransform(CFourierRequest{}, 1, &re, &im, kFourierCodeIfts), 0);
    EXPECT_EQ(re, 2.5);
    EXPECT_EQ(im, -1.0);
}

// x(t) = a0 + sum (a_k cos k w t + b_k sin k w t): mode 48 gives re[k] = a_k, im[k] = b_k and mode 51
// gives the raw transform back.
TEST(FourierTransform, ScalingGivesTheSeriesCoefficients)
{
    constexpr int n = 32;
    std::vector<double> re(n), im(n, 0.0);
    for (int i = 0; i < n; ++i) {
        const double u = 2 * kPi * i / n;
        re[i] = 0.5 + 2.0 * std::cos(u) - 3.0 * std::sin(u) + 0.25 * std::sin(4 * u);
    }
    CG2DThread thread;
    ASSERT_EQ(thread.fouriertransform(CFourierRequest{}, n, re.data(), im.data(), kFourierCodeFft), 0);
    const std::vector<double> rawRe = re, rawIm = im;
    // The raw bins are re[0] = 16, re[1] = 32 and im[1] = 48. Dividing by N gives 0.5, and the
    // factors 2/N for re and -2/N for im give 2 and -3. The minus sign is needed because the
    // forward kernel turns b sin into -b N/2.
    ScaleFourierResult(n, re.data(), im.data(), kFourierCodeFft);
    EXPECT_NEAR(re[0], 0.5, 1e-14);
    EXPECT_NEAR(re[1], 2.0, 1e-14);
    EXPECT_NEAR(im[1], -3.0, 1e-14);
    EXPECT_NEAR(im[4], 0.25, 1e-14);
    EXPECT_NEAR(re[2], 0.0, 1e-14);
    ScaleFourierResult(n, re.data(), im.data(), kFourierCodeIft);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(re[k], rawRe[k], 1e-12);
        EXPECT_NEAR(im[k], rawIm[k], 1e-12);
    }
    std::vector<double> untouched = re;
    // 47 stands for a code the scaling does not act on, so the values must stay bit for bit the
    // same.
    ScaleFourierResult(n, re.data(), im.data(), 47);
    EXPECT_EQ(re, untouched);
}

// The Fourier Integral of A cos(w0 t) + B sin(2 w0 t) + C over one period with uneven samples:
// re[0] = N C, re[1] = A N/2, im[2] = -B N/2; with K = 3 the elements above 3 keep their input.
TEST(FourierTransform, FourierIntegralOfUnevenSamples)
{
    constexpr int n = 400;
    constexpr double period = 2e-3;
    constexpr double a = 1.5, b = 0.4, c = 0.3;
    std::vector<double> times(n), re(n), im(n, 0.0);
    for (int i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / (n - 1);
        // The local step varies by a factor of 1 + 0.03 cos(2 pi u), between 0.97 and 1.03, so the
        // times keep increasing.
        times[i] = period * (u + 0.03 * std::sin(2 * kPi * u) / (2 * kPi));  // uneven, ends at 0 and T
        const double w = 2 * kPi / period;
        re[i] = a * std::cos(w * times[i]) + b * std::sin(2 * w * times[i]) + c;
    }
    const std::vector<double> input = re;
    CFourierRequest request;
    // The request holds a plain pointer to the times, so the vector has to outlive the call.
    request.times = times.data();
    request.period = period;
    request.harmonics = 3;
    request.method = kFourierMethodFourier;
    CG2DThread thread;
    ASSERT_EQ(thread.fouriertransform(request, n, re.data(), im.data(), kFourierCodeFft), 0);
    // Dividing by n or n / 2 undoes the transform's scale: re[0] is about 120, re[1] about 300 and
    // im[2] about -80.
    EXPECT_NEAR(re[0] / n, c, 1e-6);
    EXPECT_NEAR(re[1] / (n / 2.0), a, 1e-6);
    EXPECT_NEAR(im[1] / (n / 2.0), 0.0, 1e-6);
    EXPECT_NEAR(re[2] / (n / 2.0), 0.0, 1e-6);
    EXPECT_NEAR(-im[2] / (n / 2.0), b, 1e-6);
    EXPECT_NEAR(re[3] / (n / 2.0), 0.0, 1e-6);
    for (int i = 4; i < n; ++i)
        ASSERT_EQ(re[i], input[i]) << i;
    // Below three samples the coefficients are zero.
    double two[2] = {1.0, 2.0}, twoIm[2] = {0.0, 0.0}, twoT[2] = {0.0, 1.0};
    // The times must be replaced along with the sample count; the period and harmonics stay as set
    // above.
    request.times = twoT;
    ASSERT_EQ(thread.fouriertransform(request, 2, two, twoIm, kFourierCodeFft), 0);
    EXPECT_EQ(two[0], 0.0);
    EXPECT_EQ(two[1], 0.0);
}

TEST(FourierTransform, FitPolynomialThroughThreePoints)
{
    const double x[3] = {1.0, 2.0, 4.0};
    // The values are 1.5, 1 and 3. Three points fix a degree 2 polynomial exactly, so the fit must
    // return its coefficients, lowest power first.
    const double y[3] = {3.0 - 2.0 + 0.5, 3.0 - 4.0 + 2.0, 3.0 - 8.0 + 8.0};  // 3 - 2x + 0.5x^2
    double c[3];
    ASSERT_TRUE(FitPolynomial(2, 3, x, y, c));
    EXPECT_NEAR(c[0], 3.0, 1e-12);
    EXPECT_NEAR(c[1], -2.0, 1e-12);
    EXPECT_NEAR(c[2], 0.5, 1e-12);
    EXPECT_EQ(Factorial(0), 1.0);
    EXPECT_EQ(Factorial(5), 120.0);
}

TEST(FourierWindows, NamesIdsAndEdges)
{
    EXPECT_STREQ(FFTWindowName(0), "Rectangular");
    EXPECT_STREQ(FFTWindowName(203), "Blackman-Nuttal");
    EXPECT_STREQ(FFTWindowName(210), "Lanscos");
    EXPECT_STREQ(FFTWindowName(213), "Tukey");
    EXPECT_EQ(FFTWindowName(214), nullptr);
    EXPECT_EQ(FFTWindowId("hanning"), 208);
    EXPECT_EQ(FFTWindowId("Rectangular"), 0);
    // A shortened name must not match, and an unknown or null name gives -1, since 0 is already a
    // valid id.
    EXPECT_EQ(FFTWindowId("Hann"), -1);
    EXPECT_EQ(FFTWindowId(nullptr), -1);

    const double p = 2.0;
    // Windowing a single sample of 1 returns the weight itself.
    const auto weight = [p](int id, double t) {
        double v = 1.0;
        ApplyFFTWindow(id, 1, &t, &v, p);
        return v;
    };
    EXPECT_EQ(weight(0, 0.3), 1.0);
    EXPECT_EQ(weight(199, 0.3), 1.0);  // unknown ids leave the values alone
    EXPECT_DOUBLE_EQ(weight(213, 0.3 * p), 1.0);
    EXPECT_DOUBLE_EQ(weight(213, 0.7 * p), 1.0);
    // Times just outside 0 to p get weight zero, not an extension of the taper.
    EXPECT_EQ(weight(213, -0.01), 0.0);
    EXPECT_EQ(weight(213, p + 0.01), 0.0);
    EXPECT_EQ(weight(210, 0.5 * p), 1.0);
    EXPECT_DOUBLE_EQ(weight(206, 0.5 * p), 1.0);
    // The edge weight is e^-8, about 3.4e-4, so this window does not reach zero at its ends.
    EXPECT_NEAR(weight(206, 0.0), std::exp(-8.0), 1e-15);
    EXPECT_NEAR(weight(208, 0.25 * p), 0.5, 1e-15);
    // 0.54 - 0.46 cos(0) leaves 0.08 at the edge.
    EXPECT_NEAR(weight(207, 0.0), 0.08, 1e-15);
    EXPECT_NEAR(weight(212, 0.25 * p), 0.5, 1e-15);
    EXPECT_NEAR(weight(209, 0.5 * p), 1.0, 1e-15);
}

} // namespace
