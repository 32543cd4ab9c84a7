// Services on statement text shared by the dot-command handlers and the definition readers: the
// .PARAM reader, parameter value texts, grid texts that carry statements, output items of .PLOT and
// .PRINT, number tokens.
#include "netlist/define_table.h"
#include "netlist/dialect_rewrite.h"
#include "netlist/dot_commands.h"
#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "netlist/space_scan.h"
#include "netlist/statement_services.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/token_table.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

int NormalizeParamValues = 0;

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

} // namespace

void NormalizeParamValue(std::string& value, int originKind)
{
    if (originKind == 1) {
        for (char& c : value)
            if (c == '\r' || c == '\n')
                c = ' ';
        value = TrimmedCopy(value, kBlankChars);
        return;
    }
    bool lineStart = true;
    for (size_t i = 0; i < value.size(); ++i) {
        char& c = value[i];
        if (c == '\t' || c == '\r') {
            c = ' ';
        } else if (c == '\n') {
            c = ' ';
            size_t next = i + 1;
            while (next < value.size() && IsBlankChar(value[next]))
                value[next++] = ' ';
            if (next < value.size() && value[next] == '+')
                value[next++] = ' ';
            // A '*' at the start of the next line stays as written.
            i = next - 1;
            lineStart = true;
            continue;
        } else if (c == ';' && value.compare(i, 5, ";$OXE") != 0) {
            while (i < value.size() && value[i] != '\n')
                value[i++] = ' ';
            --i;
        }
        lineStart = false;
    }
    (void)lineStart;
    value = TrimmedCopy(value, kBlankChars);
}

int IsNumberToken(const char* text)
{
    if (!text)
        return 0;
    bool digit = false;
    for (const char* at = text; *at && HasClass(*at, CC_NUMBER); ++at)
        digit = digit || HasClass(*at, CC_DIGIT);
    return digit ? 1 : 0;
}

// ---- The .PARAM reader ----

int CThread::AddParamStatement(const char* statement, const CSourceOrigin& origin)
{
    const char* text = statement ? statement : "";
    if (currentSection >= 0 && static_cast<size_t>(currentSection) >= defineTables.size())
        defineTables.resize(static_cast<size_t>(currentSection) + 1);
    CDefineTable* table = RunDefineTable();
    if (!table)
        return kStatusOutOfMemory;
    // Netlist text may carry ';' comments between the items.
    const int comments = origin.kind == 2 ? 1 : 0;

    const char* at = text;
    AdvanceSpace(&at, comments);
    const char* wordEnd = at;
    while (*wordEnd && !HasClass(*wordEnd, CC_SPACE) && wordEnd - at < 50)
        ++wordEnd;
    if (wordEnd - at == 5 && strncasecmp(at, ".FUNC", 5) == 0)
        return table->AddStatement(text, origin, kDefineKindFunc);
    at = wordEnd;

    auto report = [&](int id, const char* argument) {
        if (!messagesSuppressed)
            ReportStatementError(this, 0, nullptr, origin, text, id, argument);
        return kStatusAlreadyReported;
    };

    std::vector<char> buffer(std::strlen(text) + 1);
    while (true) {
        AdvanceSpace(&at, comments);
        if (!*at)
            return kStatusOk;
        const char* nameEnd = at;
        while (HasClass(*nameEnd, CC_IDENT))
            ++nameEnd;
        if (nameEnd == at)
            return report(kMsgExtraText, at);
        std::string name(at, nameEnd);
        for (char& c : name)
            c = ToUpperMap(c);
        at = nameEnd;
        AdvanceSpace(&at, comments);

        std::string arguments;
        bool hasArguments = false;
        if (*at == '(') {
            const char* end = at;
            int depth = 0;
            do {
                if (*end == '(')
                    ++depth;
                else if (*end == ')')
                    --depth;
                ++end;
            } while (*end && depth > 0);
            arguments.assign(at, end);
            hasArguments = true;
            at = end;
            AdvanceSpace(&at, comments);
        }
        if (*at == '=')
            ++at;
        AdvanceSpace(&at, comments);

        const int flags = kScanExpression | (comments ? kScanComments : 0) | kScanStopAtTokenEnd;
        buffer[0] = '\0';
        const int length = ScanToken(this, at, currentLevel, buffer.data(), static_cast<int>(buffer.size()), flags);
        std::string value = TrimmedCopy(buffer.data(), kBlankChars);
        const char* rest = at;
        at += length;

        if (!table->translating)
            QuotesToBracesInText(value);
        if (NormalizeParamValues)
            NormalizeParamValue(value, origin.kind);
        if (!value.empty() && value.front() == '{' && value.back() != '}')
            return report(kMsgExpecting, "}");
        if (value.empty()) {
            AdvanceSpace(&rest, comments);
            return *rest ? report(kMsgExtraText, rest) : report(kMsgExpecting, "<value>");
        }
        if (table->AddSymbol(name.c_str(), hasArguments ? arguments.c_str() : nullptr, value.c_str(), origin,
                             kDefineKindParam, nullptr) != kStatusOk)
            return kStatusAlreadyReported;

        AdvanceSpace(&at, comments);
        if (*at == ',')
            ++at;
    }
}

// A .DEFINE statement enters the run section's define table as one symbol; any other definition
// (.PARAM, .FUNC) is read by the .PARAM reader, which takes its "NAME=value" items.
int CThread::AddDefinitionStatement(const char* statement, const CSourceOrigin& origin)
{
    if (!statement || !IsKeyword(statement, kKwDefine))
        return AddParamStatement(statement, origin);
    if (currentSection >= 0 && static_cast<size_t>(currentSection) >= defineTables.size())
        defineTables.resize(static_cast<size_t>(currentSection) + 1);
    CDefineTable* table = RunDefineTable();
    return table ? table->AddStatement(statement, origin, kDefineKindDefine) : kStatusOutOfMemory;
}

// ---- Grid texts that carry statements ----

CCirText* CThread::NewStatementText(const char* text)
{
    CCirText* grid = CreateText();
    if (!grid)
        return nullptr;
    const CSourceOrigin origin = CurrentStatementOrigin();
    grid->text = text ? text : "";
    grid->level = currentLevel;
    grid->sourceIndex = origin.file;
    grid->flags |= 0x80;   // the text is taken as written, not as a node name
    return grid;
}

char* CThread::TranslateGridText(const CCirText* text)
{
    if (!text)
        return nullptr;
    char* substituted = nullptr;
    CDefineTable* table = RunDefineTable();
    if (table) {
        if (table->Substitute(&substituted, text->level, text->text.c_str(), 0, 18) == kStatusOutOfMemory)
            return nullptr;
    } else {
        substituted = str_dup(text->text.c_str());
    }
    CTokenTable tokens;
    const int status = tokens.Tokenize(substituted ? substituted : "", kTokenNetlist);
    str_free(&substituted);
    if (status != 0)
        return nullptr;
    return TranslateExpressionTokens(tokens, text->level, 0);
}

// ---- Output items of .PLOT and .PRINT ----

namespace {

bool IsProductOperator(char c)
{
    return c == '*' || c == '/' || c == '^';
}

bool StartsWithProductOperator(const std::string& token)
{
    return !token.empty() && IsProductOperator(token.front());
}

bool EndsWithProductOperator(const std::string& token)
{
    return !token.empty() && IsProductOperator(token.back());
}

bool IsSign(char c) { return c == '+' || c == '-'; }

// A sign written against a call ("-VM" of "-VM(OUT)") is cut off into a token of its own, so that
// the call is read as any other (a suffix function rewritten). 0, or 15002 when out of memory.
int SplitSignOffCall(CTokenTable& tokens, uint32_t i)
{
    if (i + 1 >= tokens.count)
        return kStatusOk;
    const std::string token = tokens.Token(i);
    if (token.size() < 2 || !IsSign(token[0]) || !HasClass(token[1], CC_IDSTART) ||
        std::strcmp(tokens.Token(i + 1), "(") != 0)
        return kStatusOk;
    if (!tokens.SetToken(i, token.c_str(), 1))
        return kStatusOutOfMemory;
    return tokens.InsertToken(i + 1, token.c_str() + 1);
}

// Token i is a sign, or begins with one ("-V" of "V(A)-V(B)"), written without a blank after the
// token before it: the item goes on as a difference or a sum.
bool JoinsBySign(const CTokenTable& tokens, uint32_t i)
{
    if (i == 0 || i >= tokens.count || tokens.AfterBlank(i))
        return false;
    return IsSign(tokens.Token(i)[0]);
}

// The "[" at first opens an expansion list (a comma list, a number range such as 1:3, or a name
// pattern such as R@ or OUT@@), which the plot rows expand, rather than a bracketed name ("[OUT]").
bool OpensExpansionList(CTokenTable& tokens, uint32_t first)
{
    std::string inner;
    int depth = 0;
    for (uint32_t i = first; i < tokens.count; ++i) {
        const std::string token = tokens.Token(i);
        if (token.empty())
            break;
        depth += token == "[" ? 1 : token == "]" ? -1 : 0;
        if (depth == 0)
            break;
        if (i > first)
            inner += token;
    }
    if (inner.find_first_of(",@[") != std::string::npos)
        return true;
    const size_t colon = inner.find(':');
    return colon != std::string::npos &&
           inner.find_first_not_of("0123456789: \t") == std::string::npos &&
           inner.find(':', colon + 1) == std::string::npos;
}

} // namespace

int ReadPlotItem(CThread* run, CTokenTable& tokens, std::string& converted, std::string* raw, int first)
{
    converted.clear();
    if (raw)
        raw->clear();
    auto tokenAt = [&](int i) -> std::string {
        return i >= 0 && static_cast<uint32_t>(i) < tokens.count ? tokens.Token(static_cast<uint32_t>(i)) : "";
    };
    const std::string head = tokenAt(first);
    if ((head == "INOISE" || head == "ONOISE") && tokenAt(first + 1) == "(") {
        const std::string argument = tokenAt(first + 2);
        converted = argument + "(" + head + ")";
        if (raw)
            *raw = head + "(" + argument + ")";
        return first + 4;
    }

    const bool rewrite = !run || run->spiceDialect != kDialectOndxSpice;
    int depth = 0;
    int importDepth = 0;   // depth of the IMPORT group the tokens stand in; 0 outside one
    std::vector<bool> keptBrackets;   // per open "[": an expansion list, whose brackets stay
    int i = first;
    while (true) {
        std::string token = tokenAt(i);
        if (token.empty() || (token == ")" && depth == 0))
            break;
        if (rewrite && importDepth == 0) {
            if (SplitSignOffCall(tokens, static_cast<uint32_t>(i)) != 0)
                break;
            if (!NamesPartVariable(run, tokens, static_cast<uint32_t>(i)) &&
                ExpandSuffixFunction(tokens, static_cast<uint32_t>(i)) != 0)
                break;
            token = tokenAt(i);
        }
        const bool import = token == "IMPORT" && tokenAt(i + 1) == "(";
        if (raw)
            *raw += token;
        bool keep = token != "[" && token != "]";
        if (token == "[") {
            keptBrackets.push_back(OpensExpansionList(tokens, static_cast<uint32_t>(i)));
            keep = keptBrackets.back();
        } else if (token == "]" && !keptBrackets.empty()) {
            keep = keptBrackets.back();
            keptBrackets.pop_back();
        }
        if (keep)
            converted += token;
        if (token == "(") {
            ++depth;
        } else if (token == ")") {
            if (importDepth == depth)
                importDepth = 0;
            --depth;
        }
        ++i;
        if (import)
            importDepth = depth + 1;
        bool closed = token == ")";
        // A branch selector (@n or @@n) belongs to the operand it follows.
        if (depth == 0 && tokenAt(i) == "@") {
            std::string selector = tokenAt(i++);
            if (tokenAt(i) == "@")
                selector += tokenAt(i++);
            const std::string number = tokenAt(i);
            if (!number.empty() && std::isdigit(static_cast<unsigned char>(number[0]))) {
                // The words of the statement run on past the case number ("@2-V(OUT)"): what
                // follows its digits is a token of its own.
                const size_t digits = number.find_first_not_of("0123456789");
                const uint32_t at = static_cast<uint32_t>(i);
                if (digits != std::string::npos &&
                    (!tokens.SetToken(at, number.c_str(), static_cast<int>(digits)) ||
                     tokens.InsertToken(at + 1, number.c_str() + digits) != 0))
                    break;
                selector += tokenAt(i++);
            }
            converted += selector;
            if (raw)
                *raw += selector;
            closed = true;
        }
        // At the top level the item goes on from a name into its parenthesis, after an operator
        // or a sign to its operand, across a multiplying or power operator that begins the next
        // token ("V(OUT)*2", "F(X) / 2": no item starts with one), and across a sign written
        // against what it follows ("V(OUT)-V(OUT)@2"). A sign after a blank starts an item of its
        // own ("V(OUT) -V(IN)"), and so does a parenthesis after a closed group
        // ("V(A) (V(A)+V(B))": the written form of an expression).
        if (depth == 0 && (tokenAt(i) != "(" || closed) && !EndsWithProductOperator(token) &&
            !IsSign(token.back()) && !StartsWithProductOperator(tokenAt(i)) &&
            !JoinsBySign(tokens, static_cast<uint32_t>(i)))
            break;
    }
    return i;
}
