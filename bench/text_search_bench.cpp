// The text search over a generated netlist of 200000 lines: Find Next of a whole word that stands
// only on the last line (the search walks the whole text), the count of a word on every line (as
// the Search dialog counts its matches), and Replace All of that word. Each reports the time of
// one search over the whole text.
#include "text/text_find.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kLines = 200000;

// Resistors R0 ... on their own nodes, and a last line that names RLAST.
std::string GeneratedNetlist()
{
    std::string text = "generated ladder\n";
    char line[64];
    for (int i = 0; i < kLines - 2; ++i) {
        std::snprintf(line, sizeof line, "R%d N%d N%d 1K\n", i, i, i + 1);
        text += line;
    }
    text += "RLAST N0 0 1K\n";
    return text;
}

void BM_FindWordOnTheLastLine(benchmark::State& state)
{
    const std::string text = GeneratedNetlist();
    const long expected = static_cast<long>(text.rfind("RLAST"));
    for (auto _ : state) {
        const long at = FindInText(text, 0, 0, "rlast", true, false);
        if (at != expected)
            std::abort();
        benchmark::DoNotOptimize(at);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FindWordOnTheLastLine)->Unit(benchmark::kMillisecond);

void BM_CountWordOnEveryLine(benchmark::State& state)
{
    const std::string text = GeneratedNetlist();
    for (auto _ : state) {
        const int count = CountMatches(text, "1K", true);
        if (count != kLines - 1)
            std::abort();
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_CountWordOnEveryLine)->Unit(benchmark::kMillisecond);

void BM_ReplaceWordOnEveryLine(benchmark::State& state)
{
    const std::string text = GeneratedNetlist();
    for (auto _ : state) {
        int count = 0;
        const std::string replaced = ReplaceMatches(text, "1K", "2.2K", true, &count);
        if (count != kLines - 1 || replaced.size() != text.size() + 2 * static_cast<size_t>(count))
            std::abort();
        benchmark::DoNotOptimize(replaced.data());
    }
}
BENCHMARK(BM_ReplaceWordOnEveryLine)->Unit(benchmark::kMillisecond);

} // namespace
