/*
 * Sends performance-function calls to one replaceable global engine, with a built-in default
 * behind it.
 */
#include "plots/performance_engine.h"

#include "expr/expr_symbols.h"
#include "support/status_codes.h"

namespace {

PerformanceFunctionEngine g_defaultEngine;
PerformanceFunctionEngine* g_engine = nullptr;

} // namespace

int PerformanceFunctionEngine::ArgumentCount(int function) const
{
    // The symbol table knows each function's arguments.
    const int opcode = kOpPerfFirst + function;
    // An opcode outside the index, or one without a symbol row, ends as 0 arguments.
    const int row = opcode >= 0 && opcode < kExprOpcodeCount ? ExprOpcodeIndex[opcode] : -1;
    return row >= 0 ? ExprSymbolTable[row].maxArgs : 0;
}

int PerformanceFunctionEngine::Compute(CPerfContext& context, int, const double*, int)
{
    context.value = 0.0;
    return kStatusNotAvailableYet;
}

PerformanceFunctionEngine& GetPerformanceFunctionEngine()
{
    return g_engine ? *g_engine : g_defaultEngine;
}

PerformanceFunctionEngine* SetPerformanceFunctionEngine(PerformanceFunctionEngine* engine)
{
    // The pointer is stored without taking ownership, so an engine must outlive its installation.
    // Passing the returned pointer back restores the earlier state.
    PerformanceFunctionEngine* previous = g_engine;
    g_engine = engine;
    return previous;
}
