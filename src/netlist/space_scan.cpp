#include "netlist/space_scan.h"

#include "support/char_class.h"

#include <cstring>

namespace {

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool IsNameChar(char c)
{
    return HasClass(c, CC_IDENT | CC_DOT) || c == '$';
}

// Length of the operator at p: the operator characters, and the word operators when white space
// follows them (so that a name such as ORDER stays a name).
int OperatorLength(const char* p)
{
    static constexpr char kSingle[] = "&*+-/^|~!<=>";
    if (*p && std::strchr(kSingle, *p))
        return 1;
    static constexpr const char* kWords[] = {"NAND", "AND", "DIV", "MOD", "NOR", "NOT", "XOR", "OR"};
    for (const char* word : kWords) {
        size_t n = 0;
        while (word[n] && ToUpperMap(p[n]) == word[n])
            ++n;
        if (!word[n] && HasClass(p[n], CC_SPACE))
            return static_cast<int>(n);
    }
    return 0;
}

// Just after the bracket that closes the group opened at p (only its own kind of bracket is
// counted), or the end of the text when the group is not closed.
const char* GroupEnd(const char* p)
{
    const char open = *p;
    const char close = open == '(' ? ')' : '}';
    int depth = 0;
    for (; *p; ++p) {
        if (*p == open)
            ++depth;
        else if (*p == close && --depth == 0)
            return p + 1;
    }
    return p;
}

// Digits and points, an exponent, then a scale suffix or unit unless an operator follows directly.
const char* NumberEnd(const char* p)
{
    while (HasClass(*p, CC_DIGIT) || *p == '.')
        ++p;
    if (*p == 'E' || *p == 'e') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (HasClass(*q, CC_DIGIT)) {
            while (HasClass(*q, CC_DIGIT))
                ++q;
            p = q;
        }
    }
    if (OperatorLength(p) == 0)
        while (IsNameChar(*p))
            ++p;
    return p;
}

// Stand-in for the function-name test of the expression language until the run's symbol tables
// exist: a name directly followed by '(' is taken as a call, so its argument group stays in the token.
bool IsFunctionCall(CThread* /*run*/, const char* nameEnd, int /*context*/, int /*flags*/)
{
    return *nameEnd == '(';
}

} // namespace

int SkipSpace(const char* text, int netlistMode)
{
    const char* p = text;
    for (;;) {
        const char c = *p;
        if (netlistMode && c == ';') {
            while (*p && !IsLineEnd(*p))
                ++p;
        } else if (netlistMode && c == '\n') {
            ++p;
            while (HasClass(*p, CC_SPACE) && !IsLineEnd(*p))
                ++p;
            if (*p == '*') {
                while (*p && !IsLineEnd(*p))
                    ++p;
            } else if (*p == '+') {
                ++p;
            }
        } else if (HasClass(c, CC_SPACE)) {
            ++p;
        } else {
            return static_cast<int>(p - text);
        }
    }
}

int AdvanceSpace(const char** cursor, int netlistMode)
{
    const int n = SkipSpace(*cursor, netlistMode);
    *cursor += n;
    return n;
}

int AdvanceSpace(char** cursor, int netlistMode)
{
    const int n = SkipSpace(*cursor, netlistMode);
    *cursor += n;
    return n;
}

int ScanToken(CThread* run, const char* text, int context, char* buffer, int size, int flags)
{
    if (buffer && size > 0)
        buffer[0] = 0;
    const bool joinOperators = (flags & kScanExpression) != 0;
    const char* p = text + SkipSpace(text, 0);
    if (!joinOperators && (*p == '+' || *p == '-'))
        ++p;
    const char* tokenStart = p;
    const char* tokenEnd = p;
    const bool quoted = *p == '\'';
    if (quoted) {
        const char* close = std::strchr(p + 1, '\'');
        tokenEnd = close ? close + 1 : p + std::strlen(p);
    } else {
        for (;;) {
            const char* operandStart = p;
            bool awaitOperand = false;
            bool call = false;
            if (*p == '(' || *p == '{') {
                p = GroupEnd(p);
                tokenEnd = p;
            } else if (*p == '+' || *p == '-') {
                tokenEnd = ++p;
                awaitOperand = true;
            } else if (HasClass(*p, CC_DIGIT) || *p == '.') {
                tokenEnd = p = NumberEnd(p);
            } else if (OperatorLength(p) == 0) {
                const char* nameEnd = p;
                while (IsNameChar(*nameEnd))
                    ++nameEnd;
                if (nameEnd != p) {
                    call = IsFunctionCall(run, nameEnd, context, flags);
                    tokenEnd = p = nameEnd;
                }
            }
            p += SkipSpace(p, 0);
            if (joinOperators) {
                if (const int n = OperatorLength(p)) {
                    tokenEnd = p += n;
                    awaitOperand = true;
                }
            }
            p += SkipSpace(p, 0);
            if (awaitOperand && p != operandStart)
                continue;
            if (call && *p == '(')
                continue;
            break;
        }
    }
    const char* countEnd = tokenEnd + SkipSpace(tokenEnd, 0);
    const int count = static_cast<int>(countEnd - text);
    if (buffer && size > 0) {
        const int n = count < size - 1 ? count : size - 1;
        std::memcpy(buffer, text, static_cast<size_t>(n));
        buffer[n] = 0;
        if (quoted) {
            const int open = static_cast<int>(tokenStart - text);
            const int last = static_cast<int>(tokenEnd - text) - 1;
            if (open < n)
                buffer[open] = '{';
            if (last > open && last < n && buffer[last] == '\'')
                buffer[last] = '}';
        }
    }
    return count;
}
