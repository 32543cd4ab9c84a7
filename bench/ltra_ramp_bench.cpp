// The lossy line's per-point work: at every time point each line evaluates the ramp responses of
// its three kernels at the distance from the new time to every point of its history (models/
// ltra_kernels.h). One iteration evaluates one kernel over a history of n points spread over 1000
// delays, the tables already grown; the rate is in evaluations per second.
//   RLC  the tail tables (a lookup and a cubic per evaluation)
//   RC   the closed forms (erfc, exp, sqrt per evaluation)
#include "models/ltra_kernels.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void Evaluate(benchmark::State& state, const LtraLineValues& line, LtraCase lineCase, int kernel)
{
    LtraResponses responses(line, lineCase);
    const auto n = static_cast<size_t>(state.range(0));
    const double span = 5e-6;   // 1000 delays of the RLC line
    std::vector<double> times(n);
    for (size_t k = 0; k < n; ++k)
        times[k] = span * static_cast<double>(k + 1) / static_cast<double>(n);
    benchmark::DoNotOptimize(responses.Ramp(kernel, span));   // grows the tables once
    for (auto _ : state) {
        double sum = 0.0;
        for (const double t : times)
            sum += responses.Ramp(kernel, t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void RlcTransfer(benchmark::State& state)
{
    Evaluate(state, {20.0, 250e-9, 0.0, 100e-12, 1.0}, LtraCase::kRlc, kLtraTransfer);
}
void RcTransfer(benchmark::State& state)
{
    Evaluate(state, {100.0, 0.0, 0.0, 100e-12, 1.0}, LtraCase::kRc, kLtraTransfer);
}

BENCHMARK(RlcTransfer)->Arg(1000)->Arg(10000);
BENCHMARK(RcTransfer)->Arg(1000)->Arg(10000);

} // namespace
