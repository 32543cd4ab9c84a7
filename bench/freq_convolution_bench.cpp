// The transform and convolution engine of the frequency-domain devices:
//   build      sampling a first-order low-pass at N/2 frequencies and forming its step and ramp
//              responses (N = 8192 and 65536);
//   convolve   one output value over an input history of M points (M = 1000, 4000, 16000): the
//              work of one time point of a transient. A sine bends at every point, so the sum by
//              parts takes the ramp response at every one; a pulse (held levels and ramps of
//              equal steps) has four corners, and its sum stays that short however long the run.
#include "models/freq_convolution.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

CTimeResponse LowPass(int size)
{
    CTimeResponse response;
    const int status = response.Build(
        [](double f, ResponseValue& h) {
            h = 1.0 / ResponseValue(1.0, f / 1e3);
            return 0;
        },
        size, 50.0, 1);
    if (status != 0)
        std::abort();
    return response;
}

void BM_BuildResponse(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CTimeResponse response = LowPass(size);
        benchmark::DoNotOptimize(response.Ramp(1e-3));
    }
}
BENCHMARK(BM_BuildResponse)->Arg(8192)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_Convolve(benchmark::State& state)
{
    const CTimeResponse response = LowPass(8192);
    CInputHistory history;
    const int points = static_cast<int>(state.range(0));
    const double step = 1.0 / 50.0 / 2.0 / points;
    for (int i = 0; i < points; ++i)
        history.Keep(i * step, std::sin(i * 0.01));
    const double time = points * step;
    for (auto _ : state)
        benchmark::DoNotOptimize(Convolve(response, history, time));
}
BENCHMARK(BM_Convolve)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void BM_ConvolvePulse(benchmark::State& state)
{
    const CTimeResponse response = LowPass(8192);
    CInputHistory history;
    const int points = static_cast<int>(state.range(0));
    // Times and levels exact in binary: up over 64 points from a tenth of the run, down at half.
    const double step = std::ldexp(1.0, -24);
    for (int i = 0; i < points; ++i) {
        const int up = std::clamp(i - points / 10, 0, 64) - std::clamp(i - points / 2, 0, 64);
        history.Keep(i * step, up * std::ldexp(1.0, -6));
    }
    const double time = points * step;
    for (auto _ : state)
        benchmark::DoNotOptimize(Convolve(response, history, time));
}
BENCHMARK(BM_ConvolvePulse)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

} // namespace
