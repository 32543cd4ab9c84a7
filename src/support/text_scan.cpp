#include "support/text_scan.h"

#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsSpace(char c)
{
    return HasClass(c, CC_SPACE);
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return HasClass(c, CC_DIGIT);
}

template <typename Char>
Char* SkipSpaces(Char* p)
{
    while (IsSpace(*p))
        ++p;
    return p;
}

// Shared walk of str_skipquoted and str_skipbraced.
const char* SkipQuotedOrBraced(const char* p, int netlistMode, bool stepAfterQuote)
{
    if (*p == '\'') {
        ++p;
        if (netlistMode && stepAfterQuote)
            AdvanceSpace(&p, 1);
        while (*p && *p != '\'') {
            ++p;
            if (netlistMode)
                AdvanceSpace(&p, 1);
        }
        return *p ? p + 1 : p;
    }
    int depth = 0;
    while (*p) {
        if (*p == '{')
            ++depth;
        else if (*p == '}' && --depth <= 0)
            return p + 1;
        ++p;
        if (netlistMode)
            AdvanceSpace(&p, 1);
    }
    return p;
}

// One digit run of a natural comparison. A leading '$' ranks below every number and an absent run
// above every number, so names that begin with a letter follow names that begin with a digit.
struct DigitRun {
    enum Rank { kDollar, kNumber, kNone } rank;
    const char* digits;  // significant digits (leading zeros dropped)
    size_t length;       // their count
};

DigitRun ReadDigitRun(const char** cursor, bool atStart)
{
    const char* p = *cursor;
    if (atStart && *p == '$')
        return {DigitRun::kDollar, p, 0};  // the '$' is read again with the following text
    if (!IsDigit(*p))
        return {DigitRun::kNone, p, 0};
    while (*p == '0')
        ++p;
    const char* significant = p;
    while (IsDigit(*p))
        ++p;
    *cursor = p;
    return {DigitRun::kNumber, significant, static_cast<size_t>(p - significant)};
}

// Compares two digit runs by value, whatever their length.
int CompareDigitRuns(const DigitRun& a, const DigitRun& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (a.rank != DigitRun::kNumber)
        return 0;
    if (a.length != b.length)
        return a.length < b.length ? -1 : 1;
    const int c = std::memcmp(a.digits, b.digits, a.length);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CompareNoCase(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const int ca = LowerMap[static_cast<unsigned char>(a[i])];
        const int cb = LowerMap[static_cast<unsigned char>(b[i])];
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

} // namespace

void str_skipws(const char** cursor)
{
    *cursor = SkipSpaces(*cursor);
}

void str_skipws(char** cursor)
{
    *cursor = SkipSpaces(*cursor);
}

void str_skipwscomma(const char** cursor)
{
    while (IsSpace(**cursor) || **cursor == ',')
        ++*cursor;
}

void str_skipwscomma(char** cursor)
{
    while (IsSpace(**cursor) || **cursor == ',')
        ++*cursor;
}

const char* str_skipclass(const char* text, uint32_t mask)
{
    while (*text && HasClass(*text, mask))
        ++text;
    return text;
}

const char* str_nextnonblank(const char* text)
{
    if (*text)
        ++text;
    return SkipSpaces(text);
}

bool str_allclass(const char* text, uint32_t mask)
{
    for (; *text; ++text)
        if (!HasClass(*text, mask))
            return false;
    return true;
}

bool str_isdigits(const char* text)
{
    return *text && str_allclass(text, CC_DIGIT);
}

bool str_isnumber(const char* text)
{
    const char* p = SkipSpaces(text);
    if (*p == '+' || *p == '-')
        ++p;
    if (!IsDigit(*p) && *p != '.')
        return false;
    while (IsDigit(*p) || *p == '.')
        ++p;
    if (*p == 'E' || *p == 'e') {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        while (IsDigit(*p))
            ++p;
    }
    while (HasClass(*p, CC_IDSTART))
        ++p;
    return *SkipSpaces(p) == 0;
}

bool str_isbraced(const char* text)
{
    const char* p = SkipSpaces(text);
    if (*p != '{')
        return false;
    const char* close = str_findclose(p, '{', '}');
    return *close && *SkipSpaces(close + 1) == 0;
}

bool str_isplaingroup(const char* text)
{
    int depth = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '(')
            ++depth;
        else if (*p == ')' && --depth <= 0)
            return true;
        else if (*p == ',' && depth == 1)
            return false;
    }
    return true;
}

const char* str_findclose(const char* text, char open, char close)
{
    const char* p = open ? std::strchr(text, open) : nullptr;
    if (!p)
        return text + std::strlen(text);
    int depth = 0;
    for (; *p; ++p) {
        if (*p == close && depth > 0) {
            if (--depth == 0)
                return p;
        } else if (*p == open) {
            ++depth;
        }
    }
    return p;
}

const char* str_skipgroup(const char* text)
{
    if (*text == '\'') {
        const char* close = std::strchr(text + 1, '\'');
        return close ? close + 1 : text + std::strlen(text);
    }
    int depth = 0;
    const char* p = text;
    for (; *p; ++p) {
        if (*p == '(')
            ++depth;
        else if (*p == ')' && --depth <= 0)
            return p + 1;
    }
    return p;
}

const char* str_skipquoted(const char* text, int netlistMode)
{
    return SkipQuotedOrBraced(text, netlistMode, true);
}

const char* str_skipbraced(const char* text, int netlistMode)
{
    return SkipQuotedOrBraced(text, netlistMode, false);
}

int CheckBrackets(const char* text, char* missing, char* extra)
{
    *missing = 0;
    *extra = 0;
    // The stack of open brackets can never be longer than the text.
    char* stack = static_cast<char*>(MyMalloc(std::strlen(text) + 1));
    if (!stack)
        return kStatusOutOfMemory;
    size_t top = 0;
    int parens = 0;
    int braces = 0;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == '(' || c == '{') {
            stack[top++] = c;
            ++(c == '(' ? parens : braces);
        } else if (c == ')' || c == '}') {
            int& depth = c == ')' ? parens : braces;
            if (depth == 0) {
                *extra = c;
                break;
            }
            if (stack[top - 1] != (c == ')' ? '(' : '{')) {
                *missing = c == ')' ? '}' : ')';
                break;
            }
            --top;
            --depth;
        }
    }
    if (!*missing && !*extra) {
        if (parens)
            *missing = ')';
        if (braces)
            *missing = '}';
    }
    str_free(&stack);
    return kStatusOk;
}

bool MatchName(const char* text, const char* pattern, bool wildcard)
{
    if (wildcard)
        return str_wildmatch(pattern, text) == 0;
    return str_findi(text, pattern) != nullptr;
}

int str_wildmatch(const char* pattern, const char* text)
{
    // Greedy matching with a return to the last '*': that star takes one more character of the
    // text and the pattern after it is tried again.
    const char* p = pattern;
    const char* t = text;
    const char* afterStar = nullptr;
    const char* starText = nullptr;
    for (;;) {
        if (!*p)
            return 0;
        if (*p == '*') {
            while (*p == '*')
                ++p;
            if (!*p)
                return 0;
            afterStar = p;
            starText = t;
            continue;
        }
        if (!*t) {
            while (*p == '*' || *p == '?')
                ++p;
            return *p ? 1 : 0;
        }
        if (*p == '?' || ToUpperMap(*p) == ToUpperMap(*t)) {
            ++p;
            ++t;
            continue;
        }
        if (!afterStar)
            return 1;
        p = afterStar;
        t = ++starText;
    }
}

int str_cmpnatural(const char* a, const char* b)
{
    if (!*a || !*b) {
        // An empty text sorts last.
        if (!*a && !*b)
            return 0;
        return *a ? -1 : 1;
    }
    bool atStart = true;
    for (;;) {
        const DigitRun runA = ReadDigitRun(&a, atStart);
        const DigitRun runB = ReadDigitRun(&b, atStart);
        if (const int c = CompareDigitRuns(runA, runB))
            return c;
        atStart = false;
        const char* endA = a;
        while (*endA && !IsDigit(*endA))
            ++endA;
        const char* endB = b;
        while (*endB && !IsDigit(*endB))
            ++endB;
        const size_t lengthA = static_cast<size_t>(endA - a);
        const size_t lengthB = static_cast<size_t>(endB - b);
        if (const int c = CompareNoCase(a, b, lengthA < lengthB ? lengthA : lengthB))
            return c;
        if (lengthA != lengthB)
            return lengthA < lengthB ? -1 : 1;
        a = endA;
        b = endB;
        if (!*a && !*b)
            return 0;
    }
}

bool str_stripouter(char* text, char open, char close, bool keepWhole, bool keepDoubled)
{
    // Every bracket's partner, found once (a scan per bracket made deep nesting quadratic). Blanking
    // a matched pair leaves every other pair matched as before, so the table holds to the end.
    const size_t length = std::strlen(text);
    std::vector<size_t> partner(length, length);  // the matching close of an open; length when none
    {
        std::vector<size_t> opens;
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == close && !opens.empty()) {
                partner[opens.back()] = i;
                opens.pop_back();
            } else if (text[i] == open) {
                opens.push_back(i);
            }
        }
    }
    // From blankTail on the text is white space only; it moves left as pairs are blanked.
    size_t blankTail = length;
    auto pullBlankTail = [&]() {
        while (blankTail > 0 && IsSpace(text[blankTail - 1]))
            --blankTail;
    };
    pullBlankTail();
    auto blank = [&](size_t first, size_t second) {
        text[first] = ' ';
        text[second] = ' ';
        pullBlankTail();
    };

    bool blanked = false;
    bool onlySpaceBefore = true;  // every character before i is white space (blanked ones included)
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == open) {
            const size_t next = static_cast<size_t>(SkipSpaces(text + i + 1) - text);
            if (text[next] == open && !keepDoubled) {
                const size_t outerClose = partner[i];
                const size_t innerClose = partner[next];
                if (outerClose < length && innerClose < length &&
                    static_cast<size_t>(SkipSpaces(text + innerClose + 1) - text) == outerClose) {
                    blank(i, outerClose);
                    blanked = true;
                }
            } else if (onlySpaceBefore && !keepWhole) {
                const size_t matching = partner[i];
                if (matching < length && matching + 1 >= blankTail) {
                    blank(i, matching);
                    blanked = true;
                }
            }
        }
        onlySpaceBefore = onlySpaceBefore && IsSpace(text[i]);
    }
    return blanked;
}

char* CTextCursor::NextToken(uint32_t separators, bool keepCommaFreeGroups)
{
    tokenEnd = nullptr;
    if (!current)
        return nullptr;
    const bool netlistSteps = netlistMode && (separators & CC_BLANK);
    const bool braceGroups = (separators & CC_LBRACE) != 0;
    const bool parenGroups = keepCommaFreeGroups && (separators & CC_LPAREN);
    auto startsGroup = [&](const char* p) {
        return (braceGroups && *p == '{') || (parenGroups && *p == '(' && str_isplaingroup(p));
    };
    auto isSeparator = [&](const char* p) { return *p && HasClass(*p, separators) && !startsGroup(p); };

    char* p = current;
    for (;;) {
        if (netlistSteps)
            AdvanceSpace(&p, 1);
        if (!isSeparator(p))
            break;
        ++p;
    }
    if (!*p) {
        current = p;
        return nullptr;
    }
    char* start = p;
    while (*p && !isSeparator(p)) {
        if (braceGroups && *p == '{')
            p = str_skipbraced(p, netlistMode);
        else if (startsGroup(p))
            p = str_skipgroup(p);
        else
            ++p;
    }
    tokenEnd = p;
    terminator = *p;
    if (*p) {
        char* next = p + 1;
        // A line break that ends the token may lead into a continuation line: pass it now, before the
        // line feed is overwritten.
        if (netlistSteps && IsSpace(*p)) {
            char* after = p;
            AdvanceSpace(&after, 1);
            if (after > next)
                next = after;
        }
        *p = 0;
        current = next;
    } else {
        current = p;
    }
    return start;
}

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
