// HARM, THD and the phases of FFT on two transients against ngspice's Fourier analysis of the same
// runs (data/fourier/*.four, with the netlists that made them): a sine clipped by two diodes and the
// current of a diode rectifier with a capacitor. The waveform of the last period (ngspice's own
// samples) is put on a grid of 4096 points by linear interpolation, as ngspice does with
// fourgridsize=4096. Magnitudes within 1 % and phases within 1 degree for every harmonic above 1e-3
// of the fundamental; the THD up to harmonic 9 within 1 %.
#include "plots/fourier_operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Harmonic {
    int index = 0;
    double magnitude = 0.0;
    double phase = 0.0;
};

struct Reference {
    double thd = 0.0;
    std::vector<Harmonic> harmonics;
};

Reference ReadFour(const std::string& path)
{
    Reference reference;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# thd_percent ", 0) == 0)
            reference.thd = std::stod(line.substr(14));
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Harmonic h;
        double frequency = 0.0;
        fields >> h.index >> frequency >> h.magnitude >> h.phase;
        reference.harmonics.push_back(h);
    }
    return reference;
}

// The samples of the period start .. start + period on n grid points, linearly interpolated.
std::vector<double> GridOf(const std::string& path, double start, double period, int n)
{
    std::vector<double> t, y;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        double a = 0.0, b = 0.0;
        fields >> a >> b;
        t.push_back(a);
        y.push_back(b);
    }
    std::vector<double> grid(static_cast<size_t>(n));
    size_t j = 0;
    for (int l = 0; l < n; ++l) {
        const double x = start + period * l / n;
        while (j + 2 < t.size() && t[j + 1] < x)
            ++j;
        const double f = (x - t[j]) / (t[j + 1] - t[j]);
        grid[static_cast<size_t>(l)] = y[j] + f * (y[j + 1] - y[j]);
    }
    return grid;
}

class FourierReference : public ::testing::TestWithParam<const char*> {};

TEST_P(FourierReference, HarmonicsThdAndPhasesAgreeWithNgspice)
{
    constexpr int n = 4096;
    constexpr double period = 1e-3;
    const std::string base = std::string(ONDRIX_TEST_DATA) + "/fourier/" + GetParam();
    const Reference reference = ReadFour(base + ".four");
    ASSERT_EQ(reference.harmonics.size(), 10u);
    const std::vector<double> samples = GridOf(base + ".wave", 4e-3, period, n);

    std::vector<double> frequencies(n), zeros(n, 0.0);
    CFourierGrid grid;
    grid.n = n;
    grid.dt = period / n;
    grid.df = 1.0 / period;
    for (int k = 0; k < n; ++k)
        frequencies[k] = k * grid.df;
    grid.frequencies = frequencies.data();
    CG2DThread thread;
    const auto apply = [&](int code, std::vector<double>& re, std::vector<double>& im, std::vector<double>& arg2) {
        std::vector<double> arg2Im(n, 0.0), arg3(n, 0.0);
        return ApplyFourierOperator(thread, grid, code, re.data(), im.data(), arg2.data(), arg2Im.data(),
                                    arg3.data(), nullptr, nullptr);
    };

    // HARM for the magnitudes, PH(FFT) for the phases, THD(HARM, 1k) for the distortion.
    std::vector<double> harm = samples, harmIm(n, 0.0), bandwidth(n, 0.0);
    ASSERT_EQ(apply(kFourierHarm, harm, harmIm, bandwidth), 0);
    std::vector<double> spectrum = samples, spectrumIm(n, 0.0), unused(n, 0.0);
    ASSERT_EQ(apply(kFourierFft, spectrum, spectrumIm, unused), 0);
    ASSERT_EQ(apply(kFourierPh, spectrum, spectrumIm, unused), 0);
    std::vector<double> thd = harm, thdIm(n, 0.0), fundamental(n, 1000.0);
    ASSERT_EQ(apply(kFourierThd, thd, thdIm, fundamental), 0);

    const double first = reference.harmonics[1].magnitude;
    for (const Harmonic& h : reference.harmonics) {
        if (h.index == 0 || std::fabs(h.magnitude) < 1e-3 * first)
            continue;
        SCOPED_TRACE("harmonic " + std::to_string(h.index));
        EXPECT_NEAR(harm[h.index], h.magnitude, 0.01 * h.magnitude);
        // ngspice's phase is that of a sine, A sin(w t + phase); PH of the raw transform gives the
        // angle of a_k - i b_k, which is the sine's phase less 90 degrees.
        double difference = std::remainder(spectrum[h.index] + 90.0 - h.phase, 360.0);
        EXPECT_LT(std::fabs(difference), 1.0) << spectrum[h.index] + 90.0 << " against " << h.phase;
    }
    EXPECT_NEAR(thd[9], reference.thd, 0.01 * reference.thd);
}

INSTANTIATE_TEST_SUITE_P(Transients, FourierReference, ::testing::Values("clipped_sine", "rectifier_current"));

} // namespace
