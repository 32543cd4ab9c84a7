// The Fourier operators on sampled waveforms of one period with known series, and the point-count
// checks of the FFT parameter set.
#include "plots/fft_params.h"
#include "plots/fourier_operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// One waveform on a grid of n points over one period T, with its operand arrays.
struct Operands {
    explicit Operands(int points, double period = 1e-3) : n(points), re(points), im(points, 0.0),
        arg2Re(points, 0.0), arg2Im(points, 0.0), arg3Re(points, 0.0), frequencies(points)
    {
        grid.n = n;
        grid.dt = period / n;
        grid.df = 1.0 / period;
        for (int k = 0; k < n; ++k)
            frequencies[k] = k * grid.df;
        grid.frequencies = frequencies.data();
    }
    Operands(const Operands&) = delete;
    template <class F> void Fill(F value)
    {
        for (int i = 0; i < n; ++i)
            re[i] = value(2.0 * kPi * i / n);
    }
    int Apply(int code, double* phase = nullptr, int* refIndex = nullptr)
    {
        return ApplyFourierOperator(thread, grid, code, re.data(), im.data(), arg2Re.data(), arg2Im.data(),
                                    arg3Re.data(), phase, refIndex);
    }
    int n;
    std::vector<double> re, im, arg2Re, arg2Im, arg3Re, frequencies;
    CFourierGrid grid;
    CG2DThread thread;
};

TEST(FourierOperators, HarmonicsOfACosineSeriesAndThePhaseOfTheFirst)
{
    Operands o(64);
    o.Fill([](double w) { return 1.0 + 2.0 * std::cos(w) + 0.5 * std::sin(3.0 * w); });
    double phase = 0.0;
    ASSERT_EQ(o.Apply(kFourierHarm, &phase), 0);
    EXPECT_NEAR(o.re[0], 1.0, 1e-14);
    EXPECT_NEAR(o.re[1], 2.0, 1e-14);
    EXPECT_NEAR(o.re[2], 0.0, 1e-14);
    EXPECT_NEAR(o.re[3], 0.5, 1e-14);
    EXPECT_NEAR(phase, 0.0, 1e-12);
    for (double v : o.im)
        ASSERT_EQ(v, 0.0);

    // A sine's phase: X1 = -i N/2, so atan2(-Im, Re) = 90 degrees.
    Operands s(64);
    s.Fill([](double w) { return std::sin(w); });
    ASSERT_EQ(s.Apply(kFourierHarm, &phase), 0);
    EXPECT_NEAR(phase, 90.0, 1e-12);
}

TEST(FourierOperators, BandSumAddsTheBinsWithinHalfTheBandwidth)
{
    Operands o(32);
    o.Fill([](double w) { return std::cos(w) + std::cos(2.0 * w) + std::cos(3.0 * w); });
    // A bandwidth of zero everywhere leaves HARM alone.
    Operands plain(32);
    plain.Fill([](double w) { return std::cos(w) + std::cos(2.0 * w) + std::cos(3.0 * w); });
    ASSERT_EQ(plain.Apply(kFourierHarm), 0);
    // Bandwidth 3 df at harmonic 2 takes the bins 1 to 3 (f within 1.5 df of 2 df).
    o.arg2Re[2] = 3.0 * o.grid.df;
    ASSERT_EQ(o.Apply(kFourierHarm), 0);
    EXPECT_NEAR(o.re[2], 3.0, 1e-13);
    EXPECT_NEAR(o.re[1], plain.re[1], 1e-15);
    EXPECT_NEAR(o.re[3], plain.re[3], 1e-15);
}

TEST(FourierOperators, FftThenIftGivesTheWaveformBack)
{
    Operands o(128);
    o.Fill([](double w) { return std::exp(std::sin(w)) - 0.3 * std::cos(5.0 * w); });
    const std::vector<double> input = o.re;
    ASSERT_EQ(o.Apply(kFourierFft), 0);
    ASSERT_EQ(o.Apply(kFourierIft), 0);
    for (int i = 0; i < o.n; ++i) {
        EXPECT_NEAR(o.re[i], input[i], 1e-13);
        EXPECT_NEAR(o.im[i], 0.0, 1e-13);
    }
    // IFTS is the reverse of FFTS: the scaled spectrum gives the waveform back, not its mirror image.
    ASSERT_EQ(o.Apply(kFourierFfts), 0);
    ASSERT_EQ(o.Apply(kFourierIfts), 0);
    for (int i = 0; i < o.n; ++i)
        EXPECT_NEAR(o.re[i], input[i], 1e-13);
}

TEST(FourierOperators, FftsScalesTheRawTransform)
{
    Operands o(16);
    o.Fill([](double w) { return 0.25 + 3.0 * std::cos(w) + 2.0 * std::sin(2.0 * w); });
    ASSERT_EQ(o.Apply(kFourierFfts), 0);
    EXPECT_NEAR(o.re[0], 0.25, 1e-14);
    EXPECT_NEAR(o.re[1], 3.0, 1e-14);
    EXPECT_NEAR(o.im[2], -2.0, 1e-14);  // raw X2 = -i 2 N/2, times 2/N
}

TEST(FourierOperators, SeriesAndResidueOfChosenHarmonics)
{
    Operands o(64);
    const auto wave = [](double w) { return 0.5 + std::cos(w) + 0.2 * std::sin(2.0 * w) + 0.1 * std::cos(5.0 * w); };
    o.Fill(wave);
    std::fill(o.arg2Re.begin(), o.arg2Re.end(), 1.0);
    std::fill(o.arg3Re.begin(), o.arg3Re.end(), 2.0);
    ASSERT_EQ(o.Apply(kFourierFs), 0);
    for (int j = 0; j < o.n; ++j) {
        const double w = 2.0 * kPi * j / o.n;
        EXPECT_NEAR(o.re[j], std::cos(w) + 0.2 * std::sin(2.0 * w), 1e-13) << j;
    }
    Operands r(64);
    r.Fill(wave);
    std::fill(r.arg2Re.begin(), r.arg2Re.end(), 0.0);
    std::fill(r.arg3Re.begin(), r.arg3Re.end(), 2.0);
    ASSERT_EQ(r.Apply(kFourierRes), 0);
    for (int j = 0; j < r.n; ++j)
        EXPECT_NEAR(r.re[j], 0.1 * std::cos(5.0 * 2.0 * kPi * j / r.n), 1e-13) << j;
}

// THD with the reference at harmonic 1: element 1 and everything above N/2 are 0; element j >= 2
// is the THD in percent up to harmonic j. IHD gives each harmonic alone.
TEST(FourierOperators, DistortionRatiosInPercentOfTheFundamental)
{
    const auto wave = [](double w) { return 2.0 * std::cos(w) + 0.2 * std::cos(2.0 * w) + 0.1 * std::sin(3.0 * w); };
    Operands o(32);
    o.Fill(wave);
    ASSERT_EQ(o.Apply(kFourierHarm), 0);
    o.arg2Re[1] = 1000.0;  // F = the fundamental, df = 1 kHz
    int ref = -1;
    ASSERT_EQ(o.Apply(kFourierThd, nullptr, &ref), 0);
    EXPECT_EQ(ref, 1);
    EXPECT_EQ(o.re[0], 0.0);
    EXPECT_EQ(o.re[1], 0.0);
    EXPECT_NEAR(o.re[2], 10.0, 1e-12);
    EXPECT_NEAR(o.re[3], 100.0 * std::sqrt(0.04 + 0.01) / 2.0, 1e-12);
    EXPECT_NEAR(o.re[16], o.re[3], 1e-12);
    for (int j = 17; j < o.n; ++j)
        ASSERT_EQ(o.re[j], 0.0) << j;

    Operands i(32);
    i.Fill(wave);
    ASSERT_EQ(i.Apply(kFourierHarm), 0);
    i.arg2Re[1] = 1000.0;
    ASSERT_EQ(i.Apply(kFourierIhd), 0);
    EXPECT_NEAR(i.re[2], 10.0, 1e-12);
    EXPECT_NEAR(i.re[3], 5.0, 1e-12);

    // THDN adds the noise of a harmonic-distortion run's record; THD writes its reference there.
    Operands n(32);
    n.Fill(wave);
    ASSERT_EQ(n.Apply(kFourierHarm), 0);
    double record[2] = {0.0, 0.1 / std::sqrt(2.0)};
    n.grid.analysisKind = 3;
    n.grid.distortionRecord = record;
    ASSERT_EQ(n.Apply(kFourierThdn), 0);
    EXPECT_NEAR(n.re[2], 100.0 * std::sqrt(0.01 + 0.04) / 2.0, 1e-12);
    Operands t(32);
    t.Fill(wave);
    ASSERT_EQ(t.Apply(kFourierHarm), 0);
    t.grid.analysisKind = 3;
    t.grid.distortionRecord = record;
    ASSERT_EQ(t.Apply(kFourierThd), 0);
    EXPECT_NEAR(record[0], 2.0, 1e-12);
}

TEST(FourierOperators, ReferenceHarmonicAndNormalisation)
{
    EXPECT_EQ(ReferenceHarmonic(2000.0, 64, 1000.0, 0), 2);
    EXPECT_EQ(ReferenceHarmonic(2500.0, 64, 1000.0, 0), 1);
    EXPECT_EQ(ReferenceHarmonic(2000.0, 64, 1000.0, 3), 1);
    EXPECT_EQ(ReferenceHarmonic(0.0, 64, 1000.0, 0), 1);
    EXPECT_EQ(ReferenceHarmonic(5000.0 * (1 + 5e-5), 64, 1000.0, 0), 5);

    Operands o(32);
    o.Fill([](double w) { return 0.5 * std::cos(w) + 2.0 * std::cos(3.0 * w); });
    o.arg2Re[1] = 3000.0;
    ASSERT_EQ(o.Apply(kFourierHarmn), 0);
    EXPECT_NEAR(o.re[3], 1.0, 1e-14);
    EXPECT_NEAR(o.re[1], 0.25, 1e-14);

    double re = 3.0, im = 0.0;
    ComplexDivideInPlace(re, im, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(re, 3e50);
    re = 1.0;
    im = 1.0;
    ComplexDivideInPlace(re, im, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(re, 1.0);
    EXPECT_DOUBLE_EQ(im, -1.0);
}

// HE with n1 = 1, n2 = 6 sums harmonics 2, 4, 6; HO with n1 = 2, n2 = 6 sums 3 and 5.
TEST(FourierOperators, HarmonicSums)
{
    const auto wave = [](double w) {
        double v = 0.0;
        for (int k = 1; k <= 7; ++k)
            v += k * std::cos(k * w);
        return v;
    };
    const struct {
        int code;
        double n1, n2, sum;
    } cases[] = {
        {kFourierHa, 2, 4, 2 + 3 + 4}, {kFourierHe, 1, 6, 2 + 4 + 6}, {kFourierHe, 2, 6, 2 + 4 + 6},
        {kFourierHo, 2, 6, 3 + 5},     {kFourierHo, 1, 6, 1 + 3 + 5}, {kFourierHa, 0, 100, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Operands o(32);
        o.Fill(wave);
        o.arg2Re[0] = c.n1;
        o.arg3Re[0] = c.n2;
        ASSERT_EQ(o.Apply(c.code), 0);
        for (double v : o.re)
            ASSERT_NEAR(v, c.sum, 1e-12);
    }
}

TEST(FourierOperators, PartsConjugateProductAndRunningRms)
{
    const auto complexes = [](Operands& o) {
        for (int i = 0; i < 8; ++i) {
            o.re[i] = i - 3.0;
            o.im[i] = 0.5 * i;
            o.arg2Re[i] = 2.0;
            o.arg2Im[i] = -1.0;
        }
    };
    Operands o(8), mag(8), ph(8), cmul(8), rms(8), part(8);
    for (Operands* each : {&o, &mag, &ph, &cmul, &rms, &part})
        complexes(*each);
    ASSERT_EQ(mag.Apply(kFourierMag), 0);
    EXPECT_DOUBLE_EQ(mag.re[1], std::hypot(-2.0, 0.5));
    ASSERT_EQ(ph.Apply(kFourierPh), 0);
    EXPECT_DOUBLE_EQ(ph.re[2], std::atan2(1.0, -1.0) * 180.0 / kPi);
    ASSERT_EQ(part.Apply(kFourierIm), 0);
    EXPECT_EQ(part.re[4], 2.0);
    EXPECT_EQ(part.im[4], 0.0);
    ASSERT_EQ(cmul.Apply(kFourierCmul), 0);
    EXPECT_DOUBLE_EQ(cmul.re[5], 2.0 * 2.0 + 2.5);
    EXPECT_DOUBLE_EQ(cmul.im[5], -2.0 + 5.0);
    ASSERT_EQ(rms.Apply(kFourierRms), 0);
    EXPECT_DOUBLE_EQ(rms.re[1], std::sqrt(9.0 + 4.0 + 0.25));
    EXPECT_EQ(rms.re[4], 1.0);  // from N/2 on the values stay
    ASSERT_EQ(o.Apply(kFourierConj), 0);
    EXPECT_EQ(o.im[2], -1.0);
    ASSERT_EQ(o.Apply(kFourierRe), 0);
    EXPECT_EQ(o.im[2], 0.0);
    EXPECT_EQ(o.Apply(99), 0);  // unknown codes change nothing
}

// AC of a cosine A cos(w t) over one period: the circular autocorrelation at lag 0 is
// dt * sum x^2 = A^2 T / 2; CC of a cosine with a sine at lag N/4 (a quarter period) is the same.
TEST(FourierOperators, CorrelationsAndCoherence)
{
    constexpr double period = 1e-3;
    Operands ac(64, period);
    ac.Fill([](double w) { return 2.0 * std::cos(w); });
    ASSERT_EQ(ac.Apply(kFourierAc), 0);
    EXPECT_NEAR(ac.re[0], 4.0 * period / 2.0, 1e-15);
    EXPECT_NEAR(ac.re[16], 0.0, 1e-15);

    Operands cc(64, period);
    cc.Fill([](double w) { return std::cos(w); });
    for (int i = 0; i < 64; ++i)
        cc.arg2Re[i] = std::sin(2.0 * kPi * i / 64);
    ASSERT_EQ(cc.Apply(kFourierCc), 0);
    EXPECT_NEAR(std::fabs(cc.re[16]), period / 2.0, 1e-15);

    // AS: |FFT(u)|^2 dt^2 at the fundamental: (A N/2 dt)^2.
    Operands as(64, period);
    as.Fill([](double w) { return 2.0 * std::cos(w); });
    ASSERT_EQ(as.Apply(kFourierAs), 0);
    EXPECT_NEAR(as.re[1], std::pow(2.0 * 32 * period / 64, 2), 1e-18);

    // COH of u with itself: CC(u,u)[0] / hypot(AC(u)[0], AC(u)[0]) = 1/sqrt(2).
    Operands coh(64, period);
    coh.Fill([](double w) { return std::cos(w) + 0.3; });
    coh.arg2Re = coh.re;
    ASSERT_EQ(coh.Apply(kFourierCoh), 0);
    EXPECT_NEAR(coh.re[0], 1.0 / std::sqrt(2.0), 1e-13);
}

TEST(FFTParams, PointCountMustBeAPowerOfTwoFrom8To2To20)
{
    CFFTParams params;
    const struct {
        const char* text;
        int status;
    } cases[] = {{"1000", kMsgFftPointCount}, {"1024", 0},  {"8", 0},  {"4", kMsgFftPointCount},
                 {"1048576", 0},             {"2097152", kMsgFftPointCount}, {"1024.7", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        params.points = c.text;
        EXPECT_EQ(CheckFFTPointCount(params, nullptr, false), c.status);
    }
    params.points = "1/";
    EXPECT_EQ(CheckFFTPointCount(params, nullptr, false), 15055);

    CFFTValues values;
    values.points = 3;
    EXPECT_EQ(FFTPointCount(values), 8);
    values.points = 2000000;
    EXPECT_EQ(FFTPointCount(values), 1048576);
    EXPECT_EQ(values.points, 1048576);
}

} // namespace
