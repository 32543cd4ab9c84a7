// The program's FFT beside FFTW on the same split arrays (real and imaginary parts in place), at
// 2^10 to 2^22 points: one forward transform of a waveform per iteration. FFTW's plans are made
// once per size outside the timing, with FFTW_ESTIMATE and FFTW_MEASURE; ours makes its twiddle
// tables once outside the timing too and keeps them across calls, as a run object does. The data
// are refilled before every transform (both sides pay the same copy).
#include "expr/fourier_transform.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Waveform {
    explicit Waveform(int n) : re(static_cast<size_t>(n)), im(static_cast<size_t>(n), 0.0)
    {
        for (int i = 0; i < n; ++i)
            re[static_cast<size_t>(i)] = std::sin(0.001 * i) + 0.3 * std::sin(0.37 * i);
    }
    std::vector<double> re, im;
};

void Ours(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Waveform source(n);
    std::vector<double> re(source.re), im(source.im);
    CG2DThread thread;
    // The tables are made once, outside the timing, as FFTW's plan is.
    thread.fouriertransform(CFourierRequest{}, n, re.data(), im.data(), kFourierCodeFft);
    for (auto _ : state) {
        std::copy(source.re.begin(), source.re.end(), re.begin());
        std::fill(im.begin(), im.end(), 0.0);
        thread.fouriertransform(CFourierRequest{}, n, re.data(), im.data(), kFourierCodeFft);
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void Fftw(benchmark::State& state, unsigned flags)
{
    const int n = static_cast<int>(state.range(0));
    const Waveform source(n);
    double* re = fftw_alloc_real(static_cast<size_t>(n));
    double* im = fftw_alloc_real(static_cast<size_t>(n));
    fftw_iodim dim{n, 1, 1};
    // The split form transforms with e^{-i...}, the forward direction, in place.
    fftw_plan plan = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, re, im, re, im, flags);
    for (auto _ : state) {
        std::copy(source.re.begin(), source.re.end(), re);
        std::fill(im, im + n, 0.0);
        fftw_execute_split_dft(plan, re, im, re, im);
        benchmark::DoNotOptimize(re);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftw_destroy_plan(plan);
    fftw_free(re);
    fftw_free(im);
}

void FftwEstimate(benchmark::State& state) { Fftw(state, FFTW_ESTIMATE); }
void FftwMeasure(benchmark::State& state) { Fftw(state, FFTW_MEASURE); }

} // namespace

BENCHMARK(Ours)->RangeMultiplier(4)->Range(1 << 10, 1 << 22)->Arg(1 << 21)->Unit(benchmark::kMicrosecond);
BENCHMARK(FftwEstimate)->RangeMultiplier(4)->Range(1 << 10, 1 << 22)->Arg(1 << 21)->Unit(benchmark::kMicrosecond);
BENCHMARK(FftwMeasure)->RangeMultiplier(4)->Range(1 << 10, 1 << 22)->Arg(1 << 21)->Unit(benchmark::kMicrosecond);
