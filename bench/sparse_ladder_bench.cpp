// Factor and solve of the RC-ladder matrix (rc_ladder.h) with the engine's sparse matrix:
//   BM_LadderOrder     - the first factorization: Markowitz ordering and elimination (matrix built,
//                        loaded and preordered outside the timing)
//   BM_LadderReload    - Clear and load through the reserved element pointers, as a device pass does
//   BM_LadderRefactor  - Clear, load and refactor in the kept order (subtract BM_LadderReload for the
//                        refactorization alone)
//   BM_LadderSolve     - forward and back substitution
// Counters: fill-ins (a ladder must have none) and elements.
#include "rc_ladder.h"

#include "solver/sparse_matrix.h"
#include "support/fp_guard.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct LoadedLadder {
    RcLadder ladder;
    std::unique_ptr<CSparseMatrix> matrix;
    std::vector<CSparseElement*> elements;  // one per stamp, as a device keeps them
};

LoadedLadder Reserve(int sections)
{
    LoadedLadder loaded;
    loaded.ladder = BuildRcLadder(sections);
    int status = 0;
    loaded.matrix = CSparseMatrix::Create(0, false, &status, loaded.ladder.unknowns);
    loaded.matrix->SetPivotThresholds(1e-3, 1e-13);
    for (const LadderStamp& stamp : loaded.ladder.stamps)
        loaded.elements.push_back(loaded.matrix->GetElement(stamp.row, stamp.col));
    return loaded;
}

void Load(LoadedLadder& loaded)
{
    loaded.matrix->Clear();
    const std::vector<LadderStamp>& stamps = loaded.ladder.stamps;
    for (size_t i = 0; i < stamps.size(); ++i)
        loaded.elements[i]->real += stamps[i].value;
}

void Counters(benchmark::State& state, const CSparseMatrix& matrix)
{
    state.counters["fillins"] = matrix.FillinCount();
    state.counters["elements"] = matrix.ElementCount();
    state.counters["unknowns"] = matrix.Size();
}

LoadedLadder OrderedLadder(benchmark::State& state)
{
    LoadedLadder loaded = Reserve(static_cast<int>(state.range(0)));
    Load(loaded);
    loaded.matrix->PreorderMNA();
    if (loaded.matrix->Factor() != 0)
        state.SkipWithError("factorization failed");
    else if (loaded.matrix->FillinCount() != 0)
        state.SkipWithError("the ladder's ordering created fill-ins");
    return loaded;
}

void BM_LadderOrder(benchmark::State& state)
{
    ResetFPU();
    int fillins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LoadedLadder loaded = Reserve(static_cast<int>(state.range(0)));
        Load(loaded);
        loaded.matrix->PreorderMNA();
        state.ResumeTiming();
        if (loaded.matrix->Factor() != 0)
            state.SkipWithError("factorization failed");
        state.PauseTiming();
        fillins = loaded.matrix->FillinCount();
        Counters(state, *loaded.matrix);
        loaded = {};
        state.ResumeTiming();
    }
    state.counters["fillins"] = fillins;
}

void BM_LadderReload(benchmark::State& state)
{
    ResetFPU();
    LoadedLadder loaded = OrderedLadder(state);
    for (auto _ : state)
        Load(loaded);
    Counters(state, *loaded.matrix);
}

void BM_LadderRefactor(benchmark::State& state)
{
    ResetFPU();
    LoadedLadder loaded = OrderedLadder(state);
    for (auto _ : state) {
        Load(loaded);
        if (loaded.matrix->Factor() != 0)
            state.SkipWithError("refactorization failed");
    }
    Counters(state, *loaded.matrix);
}

void BM_LadderSolve(benchmark::State& state)
{
    ResetFPU();
    LoadedLadder loaded = OrderedLadder(state);
    std::vector<double> x(loaded.ladder.rhs.size(), 0.0);
    for (auto _ : state) {
        loaded.matrix->Solve(loaded.ladder.rhs.data(), x.data());
        benchmark::DoNotOptimize(x.data());
    }
    Counters(state, *loaded.matrix);
}

BENCHMARK(BM_LadderOrder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LadderReload)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LadderRefactor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LadderSolve)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
