// The RC-ladder matrix of sparse_ladder_bench.cpp factored by KLU, for the ratio of the two solvers'
// times (KLU is used by this benchmark only):
//   BM_KluLadderOrder     - symbolic analysis and the first numeric factorization
//   BM_KluLadderRefactor  - numeric refactorization in the kept order (values reloaded as a device
//                           pass would: the column-form values are refilled from the stamps)
//   BM_KluLadderSolve     - forward and back substitution
// Compare with BM_LadderOrder, BM_LadderRefactor and BM_LadderSolve of bench_sparse_ladder.
#include "rc_ladder.h"

#include <benchmark/benchmark.h>
#include <klu.h>

#include <algorithm>
#include <vector>

namespace {

// The ladder in compressed-column form (0-based, ground dropped), and for every stamp the place of
// its value, so that a reload adds the stamps up as the engine's load does.
struct ColumnLadder {
    int n = 0;
    std::vector<int> columnStart;
    std::vector<int> rowIndex;
    std::vector<double> values;
    std::vector<int> stampPlace;
    std::vector<double> stampValue;
    std::vector<double> rhs;
};

ColumnLadder BuildColumns(int sections)
{
    const RcLadder ladder = BuildRcLadder(sections);
    ColumnLadder c;
    c.n = ladder.unknowns;
    std::vector<std::vector<int>> rowsOf(static_cast<size_t>(c.n));
    for (const LadderStamp& s : ladder.stamps)
        rowsOf[static_cast<size_t>(s.col - 1)].push_back(s.row - 1);
    c.columnStart.push_back(0);
    for (std::vector<int>& rows : rowsOf) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        c.rowIndex.insert(c.rowIndex.end(), rows.begin(), rows.end());
        c.columnStart.push_back(static_cast<int>(c.rowIndex.size()));
    }
    c.values.assign(c.rowIndex.size(), 0.0);
    for (const LadderStamp& s : ladder.stamps) {
        const int col = s.col - 1;
        const auto first = c.rowIndex.begin() + c.columnStart[static_cast<size_t>(col)];
        const auto last = c.rowIndex.begin() + c.columnStart[static_cast<size_t>(col) + 1];
        c.stampPlace.push_back(static_cast<int>(std::lower_bound(first, last, s.row - 1) - c.rowIndex.begin()));
        c.stampValue.push_back(s.value);
    }
    c.rhs.assign(ladder.rhs.begin() + 1, ladder.rhs.end());
    return c;
}

void Load(ColumnLadder& c)
{
    std::fill(c.values.begin(), c.values.end(), 0.0);
    for (size_t i = 0; i < c.stampPlace.size(); ++i)
        c.values[static_cast<size_t>(c.stampPlace[i])] += c.stampValue[i];
}

struct Factored {
    klu_common common{};
    klu_symbolic* symbolic = nullptr;
    klu_numeric* numeric = nullptr;
    ~Factored()
    {
        if (numeric)
            klu_free_numeric(&numeric, &common);
        if (symbolic)
            klu_free_symbolic(&symbolic, &common);
    }
    bool Factor(ColumnLadder& c)
    {
        klu_defaults(&common);
        symbolic = klu_analyze(c.n, c.columnStart.data(), c.rowIndex.data(), &common);
        if (!symbolic)
            return false;
        numeric = klu_factor(c.columnStart.data(), c.rowIndex.data(), c.values.data(), symbolic, &common);
        return numeric != nullptr;
    }
};

void BM_KluLadderOrder(benchmark::State& state)
{
    ColumnLadder c = BuildColumns(static_cast<int>(state.range(0)));
    Load(c);
    for (auto _ : state) {
        Factored f;
        if (!f.Factor(c))
            state.SkipWithError("KLU factorization failed");
        state.PauseTiming();
        // L and U both hold the diagonal; entries outside the diagonal blocks are kept apart.
        state.counters["fillins"] =
            f.numeric ? static_cast<double>(f.numeric->lnz + f.numeric->unz - c.n + f.numeric->nzoff) -
                            static_cast<double>(c.values.size())
                      : 0.0;
        state.ResumeTiming();
    }
}

void BM_KluLadderRefactor(benchmark::State& state)
{
    ColumnLadder c = BuildColumns(static_cast<int>(state.range(0)));
    Load(c);
    Factored f;
    if (!f.Factor(c)) {
        state.SkipWithError("KLU factorization failed");
        return;
    }
    for (auto _ : state) {
        Load(c);
        if (!klu_refactor(c.columnStart.data(), c.rowIndex.data(), c.values.data(), f.symbolic, f.numeric, &f.common))
            state.SkipWithError("KLU refactorization failed");
    }
}

void BM_KluLadderSolve(benchmark::State& state)
{
    ColumnLadder c = BuildColumns(static_cast<int>(state.range(0)));
    Load(c);
    Factored f;
    if (!f.Factor(c)) {
        state.SkipWithError("KLU factorization failed");
        return;
    }
    std::vector<double> x(c.rhs.size());
    for (auto _ : state) {
        x = c.rhs;
        klu_solve(f.symbolic, f.numeric, c.n, 1, x.data(), &f.common);
        benchmark::DoNotOptimize(x.data());
    }
}

BENCHMARK(BM_KluLadderOrder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KluLadderRefactor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KluLadderSolve)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
