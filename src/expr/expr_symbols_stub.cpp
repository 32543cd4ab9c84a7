// THROW-AWAY STUB, to be deleted when the expression symbol table lands: only the few functions of
// expr_symbols.h that the evaluator calls, with the argument counts of the Fourier rows.
#include "expr/expr_symbols.h"

namespace {

int g_analysisKind = -1;

} // namespace

void BuildExprSymbolIndex()
{
}

int GetCurrentAnalysisKind()
{
    return g_analysisKind;
}

void SetCurrentAnalysisKind(int kind)
{
    g_analysisKind = kind;
}

int GetExprOpcodeMaxArgs(int opcode)
{
    switch (opcode) {
    case 35: case 36: case 37: case 38: case 48: case 51: case 52: case 53: case 58: case 59:
    case 72: case 73: case 78:
        return 1;
    case 45: case 47: case 49: case 55: case 56: case 57: case 60: case 69: case 70: case 71: case 77:
        return 2;
    case 50: case 54: case 74: case 75: case 76:
        return 3;
    default:
        return 0;
    }
}
