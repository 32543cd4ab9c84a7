// The translator's working state for one pass over the text, shared by the scanner, the name
// resolver and the call closer. Only the translator's own sources include this header.
#pragma once
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"

#include <cstdint>
#include <string>

// Operation codes the translator treats specially.
constexpr int kOpVFamily = 15;
constexpr int kOpIFamily = 16;
constexpr int kOpQ = 19;
constexpr int kOpC = 20;
constexpr int kOpX = 21;
constexpr int kOpL = 22;
constexpr int kOpR = 23;
constexpr int kOpPowerVar = 24;
constexpr int kOpEnergyVar = 25;
constexpr int kOpZ = 26;
constexpr int kOpG = 30;
constexpr int kOpDataSource = 42;
constexpr int kOpHarm = 47;
constexpr int kOpFfts = 49;
constexpr int kOpThd = 69;
constexpr int kOpIhd = 70;
constexpr int kOpHarmn = 77;
constexpr int kOpD = 130;
constexpr int kOpCase = 133;
constexpr int kOpDefault = 134;
constexpr int kOpIfThen = 151;
constexpr int kOpDdt = 167;
constexpr int kOpSdt = 168;
constexpr int kOpDelayDigital = 512;
constexpr int kOpChanged = 513;
constexpr int kOpChangedLH = 514;
constexpr int kOpChangedHL = 515;
constexpr int kOpDd = 578;
constexpr int kOpSd = 579;
constexpr int kOpDigitalNot = 118;
constexpr int kOpFiveState = 2;
constexpr int kOpCallerName = 142;
constexpr int kOpCallerDigital = 143;


struct CExpr::Scan {
    std::string src;         // upper-cased working copy, braces turned into round brackets
    int pos = 0;
    CArgContext ctx[kMaxArgContexts] = {};
    int depth = 0;           // innermost context
    int parenDepth = 0;
    bool signTaken = false;  // a sign began the current operand
    bool stopped = false;    // the translation ends here without an error of its own
    bool pendingMinus = false;  // a '-' for the literal of a constant argument
    // Where each depth's last constant argument that could not be evaluated ends: the rest of that
    // argument is translated as written, without evaluating its tail again at every operand.
    int constantTriedTo[kMaxArgContexts] = {};
    int arrayEntry = -1;     // the .ARRAY or .VAR entry a name resolved to
    uint32_t quantity[kMaxArgContexts][2] = {};  // first quantity classes recorded at each depth
    // Dependency words and value kinds before each context's row was applied (for context switches).
    int32_t savedFlags[kMaxArgContexts] = {};
    int32_t savedFlags2[kMaxArgContexts] = {};
    int32_t savedKinds[kMaxArgContexts] = {};

    CArgContext& C() { return ctx[depth]; }
    char At(int i) const { return i >= 0 && i < static_cast<int>(src.size()) ? src[static_cast<size_t>(i)] : 0; }
    int Length() const { return static_cast<int>(src.size()); }
    // The first character at or after i that is not white space.
    int NextNonBlank(int i) const
    {
        while (i < Length() && IsBlank(At(i)))
            ++i;
        return i;
    }
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
};

inline bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
inline bool IsNodeNameChar(char c)
{
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '$' || c == '%' || c == '*' || c == '+' || c == '-' ||
           c == '/' || c == '.';
}

// The name of a row for messages ("" for the top level).
inline const char* RowName(int row)
{
    return row >= 0 && row < kExprSymbolCount ? ExprSymbolTable[row].name : "";
}
