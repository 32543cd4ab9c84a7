// Constant folding of long chains of constants, as a generated formula or an emitted derivative
// leaves them:
//   sum chain      1+2+3+...+n       (postfix 1 2 + 3 + ... n +), each fold feeds the next
//   nested chain   1+(2+(...+n))     (postfix 1 2 ... n + + ... +), n constants waiting at once
// Each iteration builds the code anew (not timed) and folds it to one constant (timed).
#include "expr/rpn_header.h"
#include "netlist/run_object.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Append(CRPNHeader& header, int opcode, const char* text)
{
    CRPNNode* node = header.AppendNode();
    if (!node || node->SetText(text) != kStatusOk)
        std::abort();
    node->opcode = opcode;
    node->pushes = opcode == kOpConst ? 1 : 0;
}

void Constant(CRPNHeader& header, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    Append(header, kOpConst, text);
    header.code.tail->operand.value = value;
}

void BuildSumChain(CRPNHeader& header, int terms)
{
    Constant(header, 1);
    for (int i = 2; i <= terms; ++i) {
        Constant(header, i);
        Append(header, kOpAdd, "+");
    }
}

void BuildNestedChain(CRPNHeader& header, int terms)
{
    for (int i = 1; i <= terms; ++i)
        Constant(header, i);
    for (int i = 1; i < terms; ++i)
        Append(header, kOpAdd, "+");
}

template <void (*Build)(CRPNHeader&, int)>
void BM_FoldConstantChain(benchmark::State& state)
{
    const int terms = static_cast<int>(state.range(0));
    const double expected = 0.5 * terms * (terms + 1.0);
    CThread run;
    for (auto _ : state) {
        state.PauseTiming();
        CRPNHeader header;
        header.run = &run;
        header.code.pooled = true;  // as the compiler leaves long code
        Build(header, terms);
        state.ResumeTiming();

        if (header.FoldConstants() != kStatusOk)
            state.SkipWithError("folding failed");

        state.PauseTiming();
        if (header.code.count != 1 || header.code.head->operand.value != expected)
            state.SkipWithError("the chain did not fold to its sum");
        header.Clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(terms);
}

BENCHMARK(BM_FoldConstantChain<BuildSumChain>)
    ->Name("BM_FoldSumChain")
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldConstantChain<BuildNestedChain>)
    ->Name("BM_FoldNestedChain")
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

} // namespace
