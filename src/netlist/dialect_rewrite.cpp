#include "netlist/dialect_rewrite.h"

#include "expr/device_kinds.h"
#include "expr/expr_symbols.h"
#include "netlist/run_object.h"
#include "netlist/spice_lines.h"
#include "netlist/spice_translation.h"
#include "support/allocation.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/token_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr SuffixFunction kSuffixFunctions[] = {
    {"R", "RE"}, {"I", "IM"}, {"M", "MAG"}, {"P", "PH"}, {"G", "GD"}, {"DB", "DB"},
};

constexpr const char kPiText[] = "3.14159265358979323846";

constexpr FunctionRename kSpice3Renames[] = {
    {"ATN", "ATAN"}, {"LOG10", "LOG"}, {"PI", kPiText}, {"T", "TIME"}, {"POW", "PWR"},
    {"VAP", "VA"},   {"VAM", "VA"},    {"VBP", "VB"},   {"VBM", "VB"}, {"IM", "IMG"},
};

constexpr FunctionRename kOtherRenames[] = {
    {"ATN", "ATAN"}, {"LOG", "LOG10"}, {"LN", "LOG"}, {"PI", kPiText}, {"T", "TIME"}, {"POW", "PWR"},
    {"VAP", "VA"},   {"VAM", "VA"},    {"VBP", "VB"}, {"VBM", "VB"},   {"IM", "IMG"},
};

bool Same(const std::string& token, const char* text) { return strcasecmp(token.c_str(), text) == 0; }

// An operand as written: one token, or a name with its parenthesised group, stands as it is; any
// other in parentheses.
std::vector<std::string> Operand(const std::vector<std::string>& tokens)
{
    // A call: the group opened after the first token closes at the last one.
    bool call = tokens.size() >= 3 && tokens[1] == "(";
    int depth = 0;
    for (size_t i = 1; call && i < tokens.size(); ++i) {
        depth += tokens[i] == "(" ? 1 : tokens[i] == ")" ? -1 : 0;
        call = depth > 0 || i + 1 == tokens.size();
    }
    if (tokens.size() == 1 || call)
        return tokens;
    std::vector<std::string> grouped{"("};
    grouped.insert(grouped.end(), tokens.begin(), tokens.end());
    grouped.push_back(")");
    return grouped;
}

// Every call POW ( a , b ) of the tokens written with the power operator, a ** b (PSpice) or a ^ b
// (SPICE3, whose .print takes no **): what the .func POWER of such a file computes, in a form a
// statement without braces can take (that function is seen only inside braces). A call that is not
// of two arguments stays as it is.
void WritePowAsPowerOperator(std::vector<std::string>& list, const char* power)
{
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        if (!Same(list[i], "POW") || list[i + 1] != "(")
            continue;
        int depth = 0;
        size_t comma = 0;
        size_t close = 0;
        for (size_t at = i + 1; at < list.size() && !close; ++at) {
            if (list[at] == "(")
                ++depth;
            else if (list[at] == ")" && --depth == 0)
                close = at;
            else if (list[at] == "," && depth == 1)
                comma = comma ? list.size() : at;   // a second comma: not two arguments
        }
        if (!close || !comma || comma == list.size() || comma == i + 2 || comma + 1 == close)
            continue;
        std::vector<std::string> written = Operand({list.begin() + static_cast<std::ptrdiff_t>(i + 2),
                                                    list.begin() + static_cast<std::ptrdiff_t>(comma)});
        written.push_back(power);
        const std::vector<std::string> exponent = Operand({list.begin() + static_cast<std::ptrdiff_t>(comma + 1),
                                                           list.begin() + static_cast<std::ptrdiff_t>(close)});
        written.insert(written.end(), exponent.begin(), exponent.end());
        written.insert(written.begin(), "(");
        written.push_back(")");
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i), list.begin() + static_cast<std::ptrdiff_t>(close + 1));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), written.begin(), written.end());
    }
}

// The tokens of the statement, counted up to limit at most; the slots before from are known to
// hold tokens.
uint32_t TokenCount(const CTokenTable& tokens, uint32_t from = 0, uint32_t limit = UINT32_MAX)
{
    const uint32_t end = std::min(tokens.count, limit);
    uint32_t n = from;
    while (n < end && !tokens.slots[n].IsEmpty())
        ++n;
    return n;
}

// The most tokens a suffix form spans from its name: V R ( [ a ] , [ b ] ) and one more.
constexpr uint32_t kSuffixFormSpan = 12;

// The suffix function of a suffix (any case); null when it is none.
const SuffixFunction* FindSuffix(const char* suffix)
{
    for (const SuffixFunction& entry : kSuffixFunctions)
        if (strcasecmp(entry.suffix, suffix) == 0)
            return &entry;
    return nullptr;
}

const SuffixFunction* FindFunction(const std::string& name)
{
    for (const SuffixFunction& entry : kSuffixFunctions)
        if (Same(name, entry.function))
            return &entry;
    return nullptr;
}

bool IsSeparator(const std::string& token) { return token == "(" || token == ")" || token == ","; }

// Index after one node of a node list starting at i (a name, or '[' name ']'); 0 when there is none.
uint32_t SkipNode(const CTokenTable& tokens, uint32_t i, uint32_t count)
{
    if (i >= count)
        return 0;
    const std::string token = tokens.Token(i);
    if (token == "[")
        return i + 2 < count && std::strcmp(tokens.Token(i + 2), "]") == 0 && !IsSeparator(tokens.Token(i + 1))
                   ? i + 3
                   : 0;
    return IsSeparator(token) || token == "]" ? 0 : i + 1;
}

bool IsNameChar(char c) { return HasClass(c, CC_IDENT) || c == '$' || c == '.' || c == '#'; }

bool IsNumber(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!HasClass(c, CC_DIGIT))
            return false;
    return true;
}

// Where the name at the end of a statement token begins: the tokens of a statement's words carry
// what the word was glued to in front of the name, a quoted expression's opening quote and the
// operands and operators before it ('VM, 2*VM, 1-VDB).
size_t NameStart(const std::string& token)
{
    const size_t last = token.find_last_of("'*+-/");
    return last == std::string::npos ? 0 : last + 1;
}

bool EndsWithNoCase(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

} // namespace

std::span<const SuffixFunction> SuffixFunctions() { return kSuffixFunctions; }

std::span<const FunctionRename> FunctionRenames(int dialect)
{
    if (dialect == kDialectSpice3)
        return kSpice3Renames;
    return kOtherRenames;
}

int ExpandSuffixFunction(CTokenTable& tokens, uint32_t index)
{
    // Only the tokens a suffix form can span are looked at (counting the whole statement at every
    // item made long .PRINT lines quadratic); the callers' index is a token of the statement.
    const uint32_t count = TokenCount(tokens, index, index + kSuffixFormSpan);
    if (index >= count)
        return 0;
    std::string token = tokens.Token(index);
    // What the name is glued to ('VM(OUT)', 2*VM(OUT)) stays in front of the function it becomes.
    const std::string glued = token.substr(0, NameStart(token));
    token.erase(0, glued.size());
    if (token.empty())
        return 0;
    const char first = ToUpperMap(token[0]);
    if ((first != 'I' && first != 'V') || token.size() < 2 || Same(token, "IG") || Same(token, "IMG"))
        return 0;
    // '(' node [',' node] ')'
    if (index + 1 >= count || std::strcmp(tokens.Token(index + 1), "(") != 0)
        return 0;
    uint32_t at = SkipNode(tokens, index + 2, count);
    if (at && at < count && std::strcmp(tokens.Token(at), ",") == 0)
        at = SkipNode(tokens, at + 1, count);
    if (!at || at >= count || std::strcmp(tokens.Token(at), ")") != 0)
        return 0;
    const size_t suffixLength = token.size() >= 3 && EndsWithNoCase(token, "DB") ? 2 : 1;
    const SuffixFunction* suffix = FindSuffix(token.c_str() + token.size() - suffixLength);
    if (!suffix)
        return 0;

    token.resize(token.size() - suffixLength);
    if (!tokens.SetToken(index, token.c_str(), static_cast<int>(token.size())))
        return kStatusOutOfMemory;
    if (const int status = tokens.InsertToken(at + 1, ")"))
        return status;
    if (const int status = tokens.InsertToken(index, "("))
        return status;
    const std::string function = glued + suffix->function;
    if (const int status = tokens.InsertToken(index, function.c_str()))
        return status;
    // The blank that stood before the suffixed word now stands before its function.
    tokens.slots[index].afterBlank = tokens.slots[index + 2].afterBlank;
    tokens.slots[index + 2].afterBlank = false;
    return 0;
}

bool NamesPartVariable(CThread* run, const CTokenTable& tokens, uint32_t index)
{
    if (!run || index + 3 >= tokens.count || std::strcmp(tokens.Token(index + 1), "(") != 0 ||
        std::strcmp(tokens.Token(index + 3), ")") != 0)
        return false;
    const std::string token = tokens.Token(index);
    const int row = FindExprSymbol(token.c_str() + NameStart(token));
    if (row < 0 || ExprSymbolTable[row].kindFlags != kExprDeviceVariable)
        return false;
    const CCirRecord* part = run->FindComponent(tokens.Token(index + 2), 1);
    return part && part->device && (DeviceKindMask(part->compKind) & ExprSymbolTable[row].deviceMask) != 0;
}

void BraceQuotedText(char* text)
{
    if (!text)
        return;
    const size_t length = std::strlen(text);
    if (length > 1 && text[0] == '\'' && text[length - 1] == '\'') {
        text[0] = '{';
        text[length - 1] = '}';
    }
}

char* NormalizeCrLf(const char* text)
{
    if (!text || CountBareLineEnds(text) == 0)
        return nullptr;
    std::string copy;
    for (const char* p = text; *p; ++p) {
        if (*p == '\r' && p[1] == '\n') {
            copy += "\r\n";
            ++p;
        } else if (*p == '\r' || *p == '\n') {
            copy += "\r\n";
        } else {
            copy += *p;
        }
    }
    return str_dup(copy.c_str());
}

int ReplaceWithCrLf(char** text)
{
    if (!text)
        return 0;
    char* copy = NormalizeCrLf(*text);
    if (!copy)
        return 0;
    str_free(text);
    *text = copy;
    return 1;
}

int CopyWithCrLf(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    char* copy = NormalizeCrLf(buffer);
    if (!copy)
        return 0;
    const size_t length = std::strlen(copy);
    const int fits = length < static_cast<size_t>(size);
    if (fits)
        std::memcpy(buffer, copy, length + 1);
    str_free(&copy);
    return fits;
}

// ---- CThread: statement texts read and written ----

int CThread::NormalizeMeasureText(std::string& text)
{
    if (spiceDialect == kDialectOndxSpice)
        return 0;
    CTokenTable tokens;
    if (const int status = tokens.Tokenize(text.c_str(), kTokenWords))
        return status;
    // The expansion only inserts tokens; a slot once used stays a token.
    for (uint32_t i = 0; i < tokens.count && !tokens.slots[i].IsEmpty(); ++i)
        if (!NamesPartVariable(this, tokens, i))
            if (const int status = ExpandSuffixFunction(tokens, i))
                return status;
    // The tokens keep the blanks they were written with: a blank between every two would part what
    // belongs together (the '@' of a branch reference and its case number, V(OUT)@1).
    std::string result;
    bool blank = false;
    for (uint32_t i = 0, n = TokenCount(tokens); i < n; ++i) {
        const char* token = tokens.Token(i);
        blank = blank || tokens.AfterBlank(i);
        if (std::strcmp(token, "[") == 0 || std::strcmp(token, "]") == 0)
            continue;
        if (blank && !result.empty())
            result += ' ';
        blank = false;
        result += token;
    }
    text = std::move(result);
    return 0;
}

int CThread::NormalizeMeasureStatements()
{
    if (spiceDialect == kDialectOndxSpice)
        return 0;
    for (CKeptStatement& statement : measureStatements)
        if (const int status = NormalizeMeasureText(statement.text))
            return status;
    // A block's first line is its .BEGIN_MEASURE, the measures follow.
    for (std::vector<CKeptStatement>& block : measureBlocks)
        for (size_t i = 1; i < block.size(); ++i)
            if (const int status = NormalizeMeasureText(block[i].text))
                return status;
    return 0;
}

int CThread::TranslateNodeName(std::string& result, const char* name, int level, int flags) const
{
    result = name ? name : "";
    if (result.empty())
        return 0;
    const bool interfaceNode =
        result.size() >= 6 && (EndsWithNoCase(result, "$ATOD") || EndsWithNoCase(result, "$DTOA"));
    const CSpiceTextTranslation* translation = GetSpiceTextTranslation();
    const int dialect = SpiceWriteDialect;

    CNodeNameTextRef text;
    if (translation && translation->FindNodeNameText(*this, name, level, text)) {
        if (dialect == kDialectSpice2G)
            result = std::to_string(text.nodeNumber);
        else if (text.digital)
            result = text.pinName;
        else
            result = translation->InterfaceText(*this, text.nodeNumber, level, flags);
        return 1;
    }
    const bool translating = translation && translation->IsTranslating(*this);
    if ((translating || interfaceNode) &&
        (FindNodeNumber(name, level, 0) >= 0 || FindNodeNumber(name, level, 1) >= 0))
        return 1;
    if (translating && dialect != kDialectSpice2G && IsNumber(result)) {
        result = translation->InterfaceText(*this, std::atoi(name), level, flags);
        return 1;
    }
    return 0;
}

char* CThread::TranslateExpressionTokens(const CTokenTable& tokens, int level, int flags)
{
    const int dialect = SpiceWriteDialect;
    const CSpiceTextTranslation* translation = GetSpiceTextTranslation();
    const bool translating = translation && translation->IsTranslating(*this);
    std::vector<std::string> list;
    const uint32_t count = TokenCount(tokens);
    for (uint32_t i = 0; i < count; ++i)
        list.emplace_back(tokens.Token(i));
    if (list.empty())
        return str_dup("");
    const bool initialCondition = Same(list[0], ".ic") || Same(list[0], ".nodeset");
    if (translating && (dialect == kDialectPSpice || dialect == kDialectSpice3))
        WritePowAsPowerOperator(list, dialect == kDialectSpice3 ? "^" : "**");

    // Node lists: the parentheses after a node function of the expressions (V, I, D for a digital
    // node...). Their names are translated and are never taken for function names.
    std::vector<bool> inNodeList(list.size(), false);
    struct Open {
        bool nodeList;
        bool digital;
    };
    std::vector<Open> open;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string& token = list[i];
        if (token == "(") {
            const std::string before = i > 0 ? list[i - 1] : std::string();
            const bool digital = Same(before, "D");
            open.push_back({!before.empty() && IsExprNodeFunction(before.c_str()) != 0, digital});
            continue;
        }
        if (token == ")") {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (open.empty() || !open.back().nodeList || token == "," || token == "[" || token == "]")
            continue;
        inNodeList[i] = true;
        std::string written;
        if (!TranslateNodeName(written, token.c_str(), level, flags))
            continue;
        if (dialect == kDialectSpice2G) {
            const int number = FindNodeNumber(token.c_str(), level, open.back().digital ? 1 : 0);
            token = number >= 0 ? std::to_string(number) : written;
        } else if (dialect == kDialectPSpice && (flags & kTranslateBracketNodes) && !open.back().digital &&
                   !written.empty() && !HasClass(written[0], CC_DIGIT)) {
            token = "[" + written + "]";
        } else {
            token = written;
        }
    }

    if (dialect != kDialectOndxSpice) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (inNodeList[i])
                continue;
            for (const FunctionRename& rename : FunctionRenames(dialect))
                if (Same(list[i], rename.from)) {
                    list[i] = rename.to;
                    break;
                }
        }

        // F ( V ( nodes ) ) becomes VF ( nodes ) for every F of the suffix table.
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t i = 0; i < list.size() && !changed; ++i) {
                const SuffixFunction* function = FindFunction(list[i]);
                if (!function || inNodeList[i] || i + 4 >= list.size() || list[i + 1] != "(" ||
                    !(Same(list[i + 2], "V") || Same(list[i + 2], "I")) || list[i + 3] != "(")
                    continue;
                size_t at = i + 4;
                if (IsSeparator(list[at]))
                    continue;
                ++at;
                if (at + 1 < list.size() && list[at] == "," && !IsSeparator(list[at + 1]))
                    at += 2;
                if (at + 1 >= list.size() || list[at] != ")" || list[at + 1] != ")")
                    continue;
                list[i + 2] += function->suffix;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(at + 1));
                inNodeList.erase(inNodeList.begin() + static_cast<std::ptrdiff_t>(at + 1));
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i), list.begin() + static_cast<std::ptrdiff_t>(i + 2));
                inNodeList.erase(inNodeList.begin() + static_cast<std::ptrdiff_t>(i),
                                 inNodeList.begin() + static_cast<std::ptrdiff_t>(i + 2));
                changed = true;
            }
        }
    }

    std::string result = list[0];
    for (size_t i = 1; i < list.size(); ++i) {
        const std::string& before = list[i - 1];
        const std::string& token = list[i];
        const char last = before.empty() ? '\0' : before.back();
        const bool blank = ((IsNameChar(last) || last == ')') && !token.empty() && IsNameChar(token[0])) ||
                           before == "?" || before == ":" || token == "?" || token == ":" ||
                           (initialCondition && token == "(");
        if (blank)
            result += ' ';
        result += token;
    }
    if (dialect == kDialectSpice2G)
        for (char& c : result)
            c = ToUpperMap(c);
    return str_dup(result.c_str());
}
