/*
 * Cuts netlist text into names, node lists, values and operator-joined expressions, and adds or
 * removes the brackets around a value. The word scanners skip leading space and then move a cursor
 * the caller owns, while ScanToken returns a character count and leaves the advance to its caller.
 * ScanToken asks OperatorLength and IsFunctionName whether a token goes on, and the brace routines
 * at the end use that count to tell one value from several. RunFunctionNameHook is shared state:
 * whether it is installed changes which names ScanToken takes as calls. Quoted values come out as
 * brace groups, so later code meets one form of expression.
 */
#include "netlist/space_scan.h"

#include "expr/expr_symbols.h"
#include "netlist/run_object.h"
#include "netlist/spice_lines.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/text_scan.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Letters, digits, '_' and '.'.
bool IsNameChar(char c)
{
    return HasClass(c, CC_IDENT | CC_DOT);
}

// Letters, digits, '$', '%', '*', '+', '-', '/', '_' and '.'.
bool IsIdentifierChar(char c)
{
    return HasClass(c, CC_WORDDOT);
}

// Just after the bracket that closes the group opened at p (only its own kind of bracket is
// counted), or the end of the text when the group is not closed.
const char* GroupEnd(const char* p)
{
    // p has to stand on '(' or '{', as the closing bracket is derived from that character. For
    // "(a(b)c)d" the depth runs 1, 2, 1, 0 and the result points at d.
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
    // The exponent counts only when a digit follows the E and its optional sign. In "2.5e-3m" this
    // step takes "e-3" and leaves m for the suffix loop; in "1e" nothing is taken here and the e
    // is read as a suffix.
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
    // Without this test "5AND 3" would lose its operator, because the letters of AND are name
    // characters too. In "10meg" no operator is found and the letters belong to the number.
    if (OperatorLength(p) == 0)
        while (IsNameChar(*p))
            ++p;
    return p;
}


// Just after the closing quote of the quoted text at p, or the end of the text.
const char* QuoteEnd(const char* p)
{
    const char* close = std::strchr(p + 1, '\'');
    return close ? close + 1 : p + std::strlen(p);
}

// Just after a braced or quoted group at p ({...} balanced, '...' to its quote).
const char* ValueGroupEnd(const char* p)
{
    return *p == '\'' ? QuoteEnd(p) : GroupEnd(p);
}

// Just after the parenthesised group at p; quoted text inside it is text, its brackets do not count.
const char* CallGroupEnd(const char* p)
{
    int depth = 0;
    while (*p) {
        // A quoted part is jumped over whole, so the ')' inside f(')') does not close the call. A
        // quote without a partner runs to the end of the text.
        if (*p == '\'' || *p == '"') {
            const char* close = std::strchr(p + 1, *p);
            p = close ? close + 1 : p + std::strlen(p);
            continue;
        }
        if (*p == '(')
            ++depth;
        else if (*p == ')' && --depth == 0)
            return p + 1;
        ++p;
    }
    return p;
}

// Copies [begin, end) into buffer (size bytes, at most size - 1 characters), quotes of a quoted group
// turned into braces.
void CopyGroup(char* buffer, int size, const char* begin, const char* end)
{
    if (!buffer || size <= 0)
        return;
    const int n = std::min(static_cast<int>(end - begin), size - 1);
    std::memcpy(buffer, begin, static_cast<size_t>(n));
    buffer[n] = 0;
    if (*begin == '\'' && n > 0) {
        buffer[0] = '{';
        // The last character becomes '}' only when the whole group fitted; in a cut copy it is
        // ordinary text and stays.
        if (end - begin > 1 && end[-1] == '\'' && n == end - begin)
            buffer[n - 1] = '}';
    }
}

// The owned-string form of CopyGroup.
char* CopyGroupString(char** string, const char* begin, const char* end)
{
    // The group is copied before the old string is freed, since the braces are set in this private
    // copy.
    std::string group(begin, end);
    if (!group.empty() && group.front() == '\'') {
        group.front() = '{';
        if (group.size() > 1 && group.back() == '\'')
            group.back() = '}';
    }
    str_free(string);
    *string = str_dup(group.c_str());
    return *string;
}

// Reads a value into an owned string. A group is taken whole; otherwise the value is a run of
// identifier characters, which include + - * and /, so "a+b*2" is one word. With takeCall,
// "max(a,b)*2" gives "max(a,b)" and leaves the cursor on "*2".
char* ScanValueStringWith(char** string, const char** cursor, int comments, bool takeCall)
{
    AdvanceSpace(cursor, comments);
    const char* p = *cursor;
    if (*p == '{' || *p == '\'') {
        const char* end = ValueGroupEnd(p);
        *cursor = end;
        return CopyGroupString(string, p, end);
    }
    const char* end = p;
    while (IsIdentifierChar(*end))
        ++end;
    if (takeCall && *end == '(')
        end = CallGroupEnd(end);
    *cursor = end;
    // The old text goes before the new copy is made, so the cursor must not point into *string.
    str_free(string);
    *string = str_ndup(p, static_cast<int>(end - p));
    return *string;
}

} // namespace

// While this is null, IsFunctionName answers from the built-in symbols alone.
int (*RunFunctionNameHook)(CThread* run, const char* identifier, int level, int flags) = nullptr;

int IsFunctionName(CThread* run, const char* identifier, int level, int flags)
{
    if (!identifier || !*identifier)
        return 0;
    // The index is built on first use; a zero in its first entry is taken to mean that it has not
    // been built yet.
    if (ExprFirstLetterIndex[0] == 0)
        BuildExprFirstLetterIndex();
    const int row = FindExprSymbol(identifier);
    // A built-in symbol that takes no arguments is no function here, but the hook may still claim
    // the name.
    if (row >= 0 && ExprSymbolTable[row].maxArgs != 0)
        return 1;
    return run && RunFunctionNameHook ? RunFunctionNameHook(run, identifier, level, flags) : 0;
}

int OperatorLength(const char* text)
{
    static constexpr char kSingle[] = "&*+-/^|~!<=>";
    // The empty text has to be caught first: strchr also finds the terminator, which would count
    // as an operator.
    if (!text || !*text)
        return 0;
    if (std::strchr(kSingle, *text))
        return 1;
    static constexpr const char* kWords[] = {"NAND", "AND", "DIV", "MOD", "NOR", "NOT", "XOR", "OR"};
    for (const char* word : kWords) {
        size_t n = 0;
        while (word[n] && ToUpperMap(text[n]) == word[n])
            ++n;
        if (!word[n] && HasClass(text[n], CC_SPACE))
            return static_cast<int>(n);
    }
    return 0;
}

// Each pass of the loop takes at most one operand, then a joining operator if allowed. For "a + b
// c" with kScanExpression the passes take "a +" and "b", and c ends the token; the count is 6 with
// the blank after b, or 5 with kScanStopAtTokenEnd.
int ScanToken(CThread* run, const char* text, int context, char* buffer, int size, int flags)
{
    if (buffer && size > 0)
        buffer[0] = 0;
    const int comments = (flags & kScanComments) ? 1 : 0;
    const bool joinOperators = (flags & kScanExpression) != 0;
    const bool stopAtEquals = (flags & kScanStopAtEquals) != 0;
    const char* p = text + SkipSpace(text, comments);
    // The sign is stepped over but still counted, because the count is measured from text.
    if (!joinOperators && (*p == '+' || *p == '-'))
        ++p;
    const char* tokenStart = p;
    const char* tokenEnd = p;
    const bool quoted = *p == '\'';
    if (quoted) {
        tokenEnd = QuoteEnd(p);
    } else {
        for (;;) {
            const char* operandStart = p;
            bool awaitOperand = false;
            bool call = false;
            if (*p == '(' || *p == '{') {
                tokenEnd = p = GroupEnd(p);
            } else if (stopAtEquals && *p == '=') {
                break;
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
                    constexpr size_t kNameRoom = 99;
                    // Only the name handed to the function test is cut to 99 characters; the token
                    // keeps the full name.
                    const std::string name(p, std::min(static_cast<size_t>(nameEnd - p), kNameRoom));
                    // Until the run's own functions can be asked (no hook installed), any name
                    // directly followed by '(' may be a user function and is taken as a call.
                    const bool callForm = *nameEnd == '(' && ((flags & kScanCall) || !RunFunctionNameHook);
                    call = callForm || IsFunctionName(run, name.c_str(), context, flags) != 0;
                    tokenEnd = p = nameEnd;
                }
            }
            p += SkipSpace(p, comments);
            // This must come before the operator test, since '=' is an operator itself: "W=5"
            // would otherwise be joined into one token.
            if (stopAtEquals && *p == '=')
                break;
            if (joinOperators) {
                // Operators are taken one per pass, so "<=" needs two: the second pass finds no
                // operand at '=' and falls through to this test.
                if (const int n = OperatorLength(p)) {
                    tokenEnd = p += n;
                    awaitOperand = true;
                }
            }
            p += SkipSpace(p, comments);
            if (awaitOperand && p != operandStart)
                continue;
            // The next pass takes the argument group as a bracket operand. Space was skipped
            // before this test, so a known function may stand apart from its '('.
            if (call && *p == '(')
                continue;
            break;
        }
    }
    const char* countEnd = (flags & kScanStopAtTokenEnd) ? tokenEnd : tokenEnd + SkipSpace(tokenEnd, comments);
    const int count = static_cast<int>(countEnd - text);
    if (buffer && size > 0) {
        const int n = count < size - 1 ? count : size - 1;
        std::memcpy(buffer, text, static_cast<size_t>(n));
        buffer[n] = 0;
        if (quoted) {
            // Leading space is copied too, so the quote positions are measured from text, not from
            // the token. A lone opening quote has last equal to open and gets no '}'.
            const int open = static_cast<int>(tokenStart - text);
            const int last = static_cast<int>(tokenEnd - text) - 1;
            if (open < n)
                buffer[open] = '{';
            if (last > open && last < n && buffer[last] == '\'')
                buffer[last] = '}';
        }
        // Comments are overwritten in place, so the copy keeps its length and its positions still
        // match the source text.
        if (comments)
            BlankComments(buffer, n, 0, 0, 0);
    }
    return count;
}

char* ScanIdentifier(char* buffer, int size, const char** cursor, int comments)
{
    AdvanceSpace(cursor, comments);
    const char* p = *cursor;
    if (!buffer) {
        while (IsIdentifierChar(*p))
            ++p;
        *cursor = p;
        return buffer;
    }
    if (size <= 0)
        return buffer;
    int n = 0;
    // A word too long for the buffer leaves its rest at the cursor: with size 4, "R100" gives
    // "R10" and the next scan starts at "0".
    while (IsIdentifierChar(*p) && n < size - 1)
        buffer[n++] = *p++;
    buffer[n] = 0;
    *cursor = p;
    return buffer;
}

char* ScanValue(char* buffer, int size, const char** cursor, int comments)
{
    AdvanceSpace(cursor, comments);
    const char* p = *cursor;
    if (*p != '{' && *p != '\'')
        return ScanIdentifier(buffer, size, cursor, comments);
    const char* end = ValueGroupEnd(p);
    // The copy may be cut to size, but the cursor still passes the whole group, unlike in
    // ScanIdentifier.
    CopyGroup(buffer, size, p, end);
    *cursor = end;
    return buffer;
}

char* ScanWord(char** string, const char** cursor, int comments)
{
    AdvanceSpace(cursor, comments);
    const char* p = *cursor;
    const char* end = p;
    while (IsIdentifierChar(*end))
        ++end;
    *cursor = end;
    str_free(string);
    *string = str_ndup(p, static_cast<int>(end - p));
    return *string;
}

char* ScanValueString(char** string, const char** cursor, int comments)
{
    return ScanValueStringWith(string, cursor, comments, true);
}

char* CThread::ScanValueString(char** string, const char** cursor, int comments)
{
    // Only in the HSpice dialect does a word take its argument group along; otherwise "max(a,b)"
    // gives "max" and the cursor stays on '('.
    return ScanValueStringWith(string, cursor, comments, spiceDialect == kDialectHSpice);
}

// slots must hold count + 1 entries. From "Q1 (a, b) [c] X" with count 3 come Q1, a, b and c, with
// the cursor before the space in front of X. If the line ends early, the remaining slots are set
// to empty text.
const char* ScanNameAndNodes(NodeSlot* slots, int count, const char** cursor)
{
    constexpr int kSlotRoom = kNodeSlotSize - 1;
    AdvanceSpace(cursor, 1);
    const char* p = *cursor;
    int n = 0;
    while (*p && !HasClass(*p, CC_SPACE) && *p != ';') {
        // Characters beyond the slot are dropped, yet the cursor passes the whole name, so the
        // nodes are still found behind it.
        if (n < kSlotRoom)
            slots[0][n++] = *p;
        ++p;
    }
    slots[0][n] = 0;
    p += SkipSpace(p, 1);
    for (int node = 1; node <= count; ++node) {
        // Brackets, commas and space may stand in any order before a node name.
        for (;;) {
            if (*p == '(' || *p == ',')
                ++p;
            else if (const int skip = SkipSpace(p, 1))
                p += skip;
            else
                break;
        }
        if (*p == '[') {
            ++p;
            ScanIdentifier(slots[node], kNodeSlotSize, &p, 1);
            if (*p == ']')
                ++p;
        } else {
            ScanIdentifier(slots[node], kNodeSlotSize, &p, 1);
        }
        while (*p == ')' || *p == ',')
            ++p;
    }
    *cursor = p;
    return p;
}

void StripOuterParens(char* text)
{
    if (!text || text[0] != '(')
        return;
    const size_t length = std::strlen(text);
    int depth = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0) {
            // The first bracket closes before the end, as in "(a)+(b)", so it does not enclose the
            // whole text.
            if (i != length - 1)
                return;
            std::memmove(text, text + 1, length - 2);
            text[length - 2] = 0;
            return;
        }
    }
}

void str_stripbraces(CThread* run, int scanMode, char* text)
{
    if (!str_isbraced(text))
        return;
    str_stripouter(text, '{', '}', true, false);
    char* open = text + SkipSpace(text, 0);
    if (*open != '{')
        return;
    // The scan starts behind the brace. In "{a+b}" it stops at '}' and the braces stay; in "{a b}"
    // it stops at b, so the text becomes "a b".
    const int length = ScanToken(run, open + 1, scanMode, nullptr, 0, kScanExpression | kScanFunctionWide);
    const char* after = open + 1 + length;
    if (after[SkipSpace(after, 0)] == '}')
        return;  // one value: its braces mark it as an expression and stay
    // The search starts from the opening brace, so that brace may be blanked only afterwards.
    char* close = str_findclose(open, '{', '}');
    *open = ' ';
    if (*close)
        *close = ' ';
    str_trim(text);
}

bool BraceParamValue(CThread* run, char* text, size_t size, bool firstOnly)
{
    if (!text || !*text)
        return false;
    const size_t before = std::strlen(text);
    str_trim(text);
    bool changed = std::strlen(text) != before;
    std::string value;
    std::string rest;
    if (firstOnly) {
        // The count includes the blanks after the first value, so rest begins at the next one:
        // "a+b c" splits into "a+b " and "c" and ends as "{a+b} c".
        const int length = ScanToken(run, text, 0, nullptr, 0, kScanExpression | kScanFunctionWide);
        value.assign(text, static_cast<size_t>(length));
        rest = text + length;
    } else {
        value = text;
    }
    const size_t first = value.find_first_not_of(' ');
    value = first == std::string::npos ? std::string() : value.substr(first, value.find_last_not_of(' ') - first + 1);
    if (value.empty() || str_isbraced(value.c_str()) || str_isnumber(value.c_str()))
        return changed;
    std::string braced = "{" + value + "}";
    if (!rest.empty())
        braced += " " + rest;
    if (size > 0) {
        // The result is longer than the value by its two braces, so the buffer needs that room. A
        // text that does not fit is cut at size - 1, which can cost the closing brace.
        const size_t n = braced.size() < size - 1 ? braced.size() : size - 1;
        std::memcpy(text, braced.data(), n);
        text[n] = 0;
    }
    return true;
}
