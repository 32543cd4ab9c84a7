#include "text/build_command.h"

#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "netlist/space_scan.h"
#include "results/measure_statement.h"
#include "support/owned_string.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

const char* const kBuildAnalysisItems[7] = {"Don't specify", "TRAN", "AC", "DC", "HmDistortion", "ImDistortion",
                                             "Stability"};
const char* const kDefineDistributionItems[4] = {"Don't specify", "/GAUSS", "/UNIFORM", "/WCASE"};

namespace buildcommand {

constexpr int kMsgCannotShow = 15055;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool SameText(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool StartsWith(const char* text, const char* prefix)
{
    for (; *prefix; ++prefix, ++text)
        if (std::toupper(static_cast<unsigned char>(*text)) != std::toupper(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

// The blanks at the cursor, the cursor past them.
std::string Blanks(const char*& cursor)
{
    const char* start = cursor;
    while (IsBlank(*cursor))
        ++cursor;
    return std::string(start, cursor);
}

// Blanks, then (when allowed) one comma and the blanks after it.
std::string BlanksAndComma(const char*& cursor, bool allowComma)
{
    std::string text = Blanks(cursor);
    if (allowComma && *cursor == ',') {
        text += *cursor++;
        text += Blanks(cursor);
    }
    return text;
}

// Blanks, one optional "=", blanks.
void ReadEquals(CBCToken& token, const char*& cursor)
{
    token.text = Blanks(cursor);
    if (*cursor == '=')
        token.text += *cursor++;
    token.text += Blanks(cursor);
}

// A separator as written: " " when empty.
void AppendSep(std::string& out, const CBCToken& token)
{
    out += token.empty() ? " " : token.text;
}

void AppendTokenOrExpr(std::string& out, const CBCToken& token)
{
    out += token.empty() ? "<expr>" : token.text;
}

// An "=" token as written: itself when it holds '=', else "=".
void AppendEquals(std::string& out, const CBCToken& token)
{
    out += token.text.find('=') != std::string::npos ? token.text : "=";
}

void AppendName(std::string& out, const CBCToken& token)
{
    if (token.empty())
        out += "<name>";
    else if (std::isalpha(static_cast<unsigned char>(token.text[0])) || token.text[0] == '_')
        out += token.text;
    else
        out += "_" + token.text;
}

bool IsOneOf(const std::string& text, const char* const* items, int count)
{
    for (int i = 0; i < count; ++i)
        if (SameText(text, items[i]))
            return true;
    return false;
}

// A double-quoted text from the cursor to the next double quote inclusive (or the end).
std::string QuotedText(const char*& cursor)
{
    const char* start = cursor++;
    while (*cursor && *cursor != '"')
        ++cursor;
    if (*cursor == '"')
        ++cursor;
    return std::string(start, cursor);
}

struct FunctionRow {
    const char* name;
    int kind;
};
constexpr FunctionRow kMeasureFunctions[14] = {
    {"TRIG", 2}, {"TARG", 2}, {"FIND", 3},  {"WHEN", 3},     {"AVG", 1},      {"MAX", 1},        {"MIN", 1},
    {"PP", 1},   {"RMS", 1},  {"PARAM", 1}, {"INTEGRAL", 1}, {"INTEG", 1},    {"DERIVATIVE", 3}, {"DERIV", 3},
};
constexpr const char* kSearchWords[3] = {"CROSS", "RISE", "FALL"};

} // namespace buildcommand

using namespace buildcommand;

std::string QuoteToken(const std::string& text)
{
    std::string quoted = text;
    if (quoted.empty() || quoted.front() != '"')
        quoted.insert(quoted.begin(), '"');
    if (quoted.size() == 1 || quoted.back() != '"')
        quoted += '"';
    for (size_t i = 1; i + 1 < quoted.size(); ++i)
        if (quoted[i] == '"')
            quoted[i] = '\'';
    return quoted;
}

// ---- the page base ----

std::string CBCCommand::BuildCommand() const
{
    std::string out;
    AppendTokenOrExpr(out, keyword);
    AppendTokens(out);
    return out;
}

int CBCCommand::PlaceholderLength(const char* text) const
{
    if (DotCommandIndex() == 19)
        return StartsWith(text, "<Parameter>") ? 11 : 0;
    return StartsWith(text, "<expr>") || StartsWith(text, "<name>") ? 6 : 0;
}

namespace buildcommand {

// Skips blanks; a placeholder is consumed and leaves the token empty; else the scanner reads it.
template <typename Scanner>
void ReadScanned(const CBCCommand& page, CBCToken& token, const char*& cursor, Scanner scan)
{
    Blanks(cursor);
    token.text.clear();
    if (const int n = page.PlaceholderLength(cursor)) {
        cursor += n;
        return;
    }
    char* word = nullptr;
    scan(&word, &cursor, 0);
    token.text = word ? word : "";
    str_free(&word);
}

} // namespace buildcommand

void CBCCommand::ReadWord(CBCToken& token, const char*& cursor) const
{
    ReadScanned(*this, token, cursor, [](char** word, const char** at, int comments) { ScanWord(word, at, comments); });
}

void CBCCommand::ReadToken(CBCToken& token, const char*& cursor) const
{
    ReadScanned(*this, token, cursor,
                [](char** word, const char** at, int comments) { ScanValueString(word, at, comments); });
}

void CBCCommand::ReadGroup(const CBCToken& sep, const CBCToken& word, CBCToken* group[4], const char*& cursor) const
{
    *group[0] = sep;
    *group[1] = word;
    ReadEquals(*group[2], cursor);
    ReadValue(*group[3], cursor);
}

void CBCCommand::ReadValue(CBCToken& token, const char*& cursor, int scanFlags) const
{
    Blanks(cursor);
    token.text.clear();
    if (const int n = PlaceholderLength(cursor)) {
        cursor += n;
        return;
    }
    const int n = ScanToken(nullptr, cursor, 0, nullptr, 0, scanFlags);
    const int length = std::min<int>(n, static_cast<int>(std::strlen(cursor)));
    token.text = CopyTokenBraced(std::string(cursor, static_cast<size_t>(std::max(length, 0))));
    cursor += std::max(length, 0);
}

// ---- .MEASURE ----

CBCMeasure::CBCMeasure()
{
    rows[0].tdKeyword.text = rows[1].tdKeyword.text = "TD";
    fromKeyword.text = "FROM";
    toKeyword.text = "TO";
}

bool CBCMeasure::FunctionIs(int row, const char* functionName) const
{
    return SameText(rows[row].function.text, functionName);
}

int CBCMeasure::FunctionKind() const
{
    for (const FunctionRow& row : kMeasureFunctions)
        if (FunctionIs(0, row.name))
            return row.kind;
    return 0;
}

bool CBCMeasure::IsWhenCondition() const
{
    if (FunctionIs(0, "WHEN"))
        return true;
    return (FunctionIs(0, "FIND") || FunctionIs(0, "DERIV") || FunctionIs(0, "DERIVATIVE")) &&
           SameText(rows[0].condKeyword.text, "WHEN");
}

std::vector<std::string> CBCMeasure::ConditionItems() const
{
    if (FunctionKind() == 2)
        return {"AT", "VAL"};
    if (FunctionKind() == 3)
        return {"AT", "WHEN"};
    return {};
}

std::vector<std::string> CBCMeasure::SecondFunctionItems() const
{
    std::vector<std::string> items{"None"};
    if (!FunctionIs(0, "TARG"))
        items.push_back("TARG");
    if (!FunctionIs(0, "TRIG"))
        items.push_back("TRIG");
    return items;
}

bool CBCMeasure::FixSelections()
{
    bool changed = false;
    auto clearUnless = [&changed](CBCToken& token, bool keep) {
        if (!keep && !token.empty()) {
            token.text.clear();
            changed = true;
        }
    };
    clearUnless(analysis, IsOneOf(analysis.text, kBuildAnalysisItems + 1, 6));
    const int kind = FunctionKind();
    if (kind == 0)
        return changed;
    for (int r = 0; r < (kind == 2 ? 2 : 1); ++r) {
        Row& row = rows[r];
        if (kind != 1) {
            const std::vector<std::string> items = r == 0 ? ConditionItems() : std::vector<std::string>{"AT", "VAL"};
            bool listed = false;
            for (const std::string& item : items)
                listed = listed || SameText(row.condKeyword.text, item.c_str());
            if (!listed) {
                row.condKeyword.text = items.front();
                changed = true;
            }
        }
        clearUnless(row.searchKeyword, IsOneOf(row.searchKeyword.text, kSearchWords, 3));
    }
    if (kind == 2) {
        bool offered = false;
        for (const std::string& item : SecondFunctionItems())
            offered = offered || (item != "None" && SameText(rows[1].function.text, item.c_str()));
        clearUnless(rows[1].function, offered);
    }
    return changed;
}

void CBCMeasure::AppendRowTail(std::string& out, const Row& row) const
{
    if (!row.tdValue.empty()) {
        AppendSep(out, row.tdSep);
        AppendTokenOrExpr(out, row.tdKeyword);
        AppendEquals(out, row.tdEquals);
        out += row.tdValue.text;
    }
    if (!row.searchKeyword.empty()) {
        AppendSep(out, row.searchSep);
        out += row.searchKeyword.text;
        AppendEquals(out, row.searchEquals);
        AppendTokenOrExpr(out, row.searchCount);
    }
}

void CBCMeasure::AppendTokens(std::string& out) const
{
    if (!analysis.empty()) {
        AppendSep(out, analysisSep);
        out += analysis.text;
    }
    AppendSep(out, nameSep);
    AppendName(out, name);
    const Row& first = rows[0];
    AppendSep(out, first.functionSep);
    AppendTokenOrExpr(out, first.function);
    const int kind = FunctionKind();
    const bool when = FunctionIs(0, "WHEN");
    const bool param = FunctionIs(0, "PARAM");
    if (kind != 0 && !when) {
        if (param)
            AppendEquals(out, first.exprSep);
        else
            AppendSep(out, first.exprSep.text.find('=') != std::string::npos ? CBCToken{} : first.exprSep);
        AppendTokenOrExpr(out, first.expr);
    }
    if (kind == 1 && !param) {
        const CBCToken* groups[2][4] = {{&fromSep, &fromKeyword, &fromEquals, &fromValue},
                                        {&toSep, &toKeyword, &toEquals, &toValue}};
        for (const auto& group : groups) {
            if (group[3]->empty())
                continue;
            AppendSep(out, *group[0]);
            AppendTokenOrExpr(out, *group[1]);
            AppendEquals(out, *group[2]);
            out += group[3]->text;
        }
    }
    if (kind == 2 || kind == 3) {
        if (!when) {
            AppendSep(out, first.condSep);
            AppendTokenOrExpr(out, first.condKeyword);
        }
        if (IsWhenCondition()) {
            AppendSep(out, whenBlanks);
            AppendTokenOrExpr(out, first.condValue);
            AppendEquals(out, whenEquals);
            AppendTokenOrExpr(out, whenRight);
        } else {
            AppendEquals(out, first.condEquals);
            AppendTokenOrExpr(out, first.condValue);
        }
        AppendRowTail(out, first);
    }
    const Row& second = rows[1];
    if (kind == 2 && !second.function.empty()) {
        AppendSep(out, second.functionSep);
        out += second.function.text;
        AppendSep(out, second.exprSep);
        AppendTokenOrExpr(out, second.expr);
        AppendSep(out, second.condSep);
        AppendTokenOrExpr(out, second.condKeyword);
        AppendEquals(out, second.condEquals);
        AppendTokenOrExpr(out, second.condValue);
        AppendRowTail(out, second);
    }
}

int CBCMeasure::ParseCommand(const char* rest)
{
    const char* cursor = rest;
    CBCToken sep, word;
    sep.text = Blanks(cursor);
    ReadWord(word, cursor);
    if (IsOneOf(word.text, kBuildAnalysisItems, 7)) {
        analysisSep = sep;
        analysis = word;
        sep.text = Blanks(cursor);
        ReadToken(word, cursor);
    } else {
        analysis.text.clear();
    }
    nameSep = sep;
    name = word;
    const char* functionStart = cursor;
    rows[0].functionSep.text = Blanks(cursor);
    ReadWord(rows[0].function, cursor);
    switch (FunctionKind()) {
    case 2:
        if (ParseTrigTarg(functionStart) != 0)
            return kMsgCannotShow;
        break;
    case 3: ParseFindWhen(functionStart); break;
    default: ParseOtherFunction(cursor); break;
    }
    FixSelections();
    return 0;
}

bool CBCMeasure::ReadRowGroup(Row& row, const CBCToken& sep, const CBCToken& word, const char*& cursor) const
{
    CBCToken* td[4] = {&row.tdSep, &row.tdKeyword, &row.tdEquals, &row.tdValue};
    CBCToken* search[4] = {&row.searchSep, &row.searchKeyword, &row.searchEquals, &row.searchCount};
    if (SameText(word.text, "TD"))
        ReadGroup(sep, word, td, cursor);
    else if (IsOneOf(word.text, kSearchWords, 3))
        ReadGroup(sep, word, search, cursor);
    else
        return false;
    return true;
}

int CBCMeasure::ParseTrigTarg(const char* cursor)
{
    int opened = 0;
    Row* row = &rows[0];
    while (*cursor) {
        CBCToken sep, token;
        sep.text = Blanks(cursor);
        ReadToken(token, cursor);
        if (SameText(token.text, "AT") || SameText(token.text, "VAL")) {
            CBCToken* condition[4] = {&row->condSep, &row->condKeyword, &row->condEquals, &row->condValue};
            ReadGroup(sep, token, condition, cursor);
        } else if (ReadRowGroup(*row, sep, token, cursor)) {
            continue;
        } else if (SameText(token.text, "TRIG") || SameText(token.text, "TARG")) {
            if (opened == 2 || (opened == 1 && SameText(token.text, rows[0].function.text.c_str())))
                return kMsgCannotShow;
            row = &rows[opened++];
            row->functionSep = sep;
            row->function = token;
            row->exprSep.text = Blanks(cursor);
            ReadValue(row->expr, cursor);
        } else {
            break;
        }
    }
    return 0;
}

void CBCMeasure::ParseFindWhen(const char* cursor)
{
    Row& row = rows[0];
    while (*cursor) {
        CBCToken sep, token;
        sep.text = Blanks(cursor);
        ReadToken(token, cursor);
        if (token.empty())
            break;
        if (SameText(token.text, "FIND") || SameText(token.text, "DERIVATIVE") || SameText(token.text, "DERIV")) {
            row.functionSep = sep;
            row.exprSep.text = Blanks(cursor);
            ReadValue(row.expr, cursor);
        } else if (SameText(token.text, "WHEN")) {
            // The function's own separator only when WHEN is the function (FIND ... WHEN keeps
            // the blanks before FIND).
            if (FunctionIs(0, "WHEN"))
                row.functionSep = sep;
            row.condSep = sep;
            row.condKeyword = token;
            whenBlanks.text = Blanks(cursor);
            ReadValue(row.condValue, cursor, 0x55);
            ReadEquals(whenEquals, cursor);
            ReadValue(whenRight, cursor);
        } else if (SameText(token.text, "AT")) {
            CBCToken* condition[4] = {&row.condSep, &row.condKeyword, &row.condEquals, &row.condValue};
            ReadGroup(sep, token, condition, cursor);
        } else {
            ReadRowGroup(row, sep, token, cursor);
        }
    }
}

void CBCMeasure::ParseOtherFunction(const char* cursor)
{
    Row& row = rows[0];
    ReadEquals(row.exprSep, cursor);
    ReadValue(row.expr, cursor);
    if (FunctionIs(0, "PARAM")) {
        std::erase(row.expr.text, '=');
        return;
    }
    while (*cursor) {
        CBCToken sep, token;
        sep.text = Blanks(cursor);
        ReadToken(token, cursor);
        if (token.empty())
            break;
        CBCToken* from[4] = {&fromSep, &fromKeyword, &fromEquals, &fromValue};
        CBCToken* to[4] = {&toSep, &toKeyword, &toEquals, &toValue};
        if (SameText(token.text, "FROM"))
            ReadGroup(sep, token, from, cursor);
        else if (SameText(token.text, "TO"))
            ReadGroup(sep, token, to, cursor);
    }
}

// ---- .WARNING ----

void CBCWarning::AppendTokens(std::string& out) const
{
    if (!analysis.empty()) {
        AppendSep(out, analysisSep);
        out += analysis.text;
    }
    if (!title.empty()) {
        AppendSep(out, titleSep);
        out += QuoteToken(title.text);
    }
    AppendSep(out, messageSep);
    out += QuoteToken(message.text);
    AppendSep(out, conditionSep);
    AppendTokenOrExpr(out, condition);
    if (!print.empty()) {
        AppendSep(out, printSep);
        out += print.text;
    }
}

int CBCWarning::ParseCommand(const char* rest)
{
    const char* cursor = rest;
    CBCToken sep, token;
    const char* beforeSep = cursor;
    sep.text = Blanks(cursor);
    ReadToken(token, cursor);
    if (token.empty()) {
        cursor = beforeSep;
        analysis.text.clear();
    } else if (IsOneOf(token.text, kBuildAnalysisItems + 1, 6)) {
        analysisSep = sep;
        analysis = token;
    } else {
        return kMsgCannotShow;
    }
    sep.text = Blanks(cursor);
    if (*cursor != '"')
        return 0;
    const std::string first = QuotedText(cursor);
    std::string after = BlanksAndComma(cursor, true);
    if (*cursor == '"') {
        titleSep = sep;
        title.text = first;
        messageSep.text = after;
        message.text = QuotedText(cursor);
        after = BlanksAndComma(cursor, true);
    } else {
        titleSep = sep;
        messageSep = sep;
        title.text.clear();
        message.text = first;
    }
    conditionSep.text = after;
    ReadValue(condition, cursor);
    printSep.text = BlanksAndComma(cursor, true);
    print.text.clear();
    if (*cursor)
        ReadValue(print, cursor);
    if (printSep.text.find(',') == std::string::npos)
        printSep.text += ",";
    return 0;
}

// ---- .DEFINE ----

CBCDefine::CBCDefine()
{
    openBrace.text = "{";
    lot.text = "LOT";
    slash.text = "/";
    closeBrace.text = "}";
    percent.text = "%";
}

void CBCDefine::AppendTokens(std::string& out) const
{
    if (toleranceOn) {
        AppendSep(out, toleranceSep);
        out += openBrace.text + lot.text;
        if (!lotNumber.empty()) {
            const long number = std::strtol(lotNumber.text.c_str(), nullptr, 10);
            out += slash.text;
            out += number <= 0 ? "1" : number >= 100 ? "99" : lotNumber.text;
        }
        out += distribution.text;
        AppendEquals(out, equals);
        AppendTokenOrExpr(out, tolerance);
        if (percentOn)
            out += percent.text;
        out += closeBrace.text;
    }
    AppendSep(out, nameSep);
    AppendName(out, name);
    AppendSep(out, valueSep);
    AppendTokenOrExpr(out, value);
}

int CBCDefine::ParseCommand(const char* rest)
{
    const char* cursor = rest;
    const std::string sep = Blanks(cursor);
    if (*cursor == '{') {
        toleranceSep.text = sep;
        openBrace.text = *cursor++;
        Blanks(cursor);
        // A braced part that does not begin with LOT is no tolerance this page can show: the name
        // and value after it are left as they were.
        if (!StartsWith(cursor, "LOT")) {
            toleranceOn = false;
            return 0;
        }
        toleranceOn = true;
        lot.text.assign(cursor, 3);
        cursor += 3;
        const char* afterLot = cursor;
        if (*cursor == '/')
            slash.text = *cursor++;
        const char* digits = cursor;
        while (std::isdigit(static_cast<unsigned char>(*cursor)))
            ++cursor;
        lotNumber.text.assign(digits, cursor);
        if (lotNumber.empty())
            cursor = afterLot;
        distribution.text.clear();
        for (const char* item : {"/GAUSS", "/UNIFORM", "/WCASE"}) {
            if (StartsWith(cursor, item)) {
                distribution.text.assign(cursor, std::strlen(item));
                cursor += std::strlen(item);
                break;
            }
        }
        Blanks(cursor);
        if (*cursor == '=')
            equals.text = *cursor++;
        ReadValue(tolerance, cursor);
        Blanks(cursor);
        percentOn = *cursor == '%';
        if (percentOn)
            ++cursor;
        percent.text = "%";
        Blanks(cursor);
        if (*cursor == '}')
            closeBrace.text = *cursor++;
        nameSep.text = Blanks(cursor);
    } else {
        nameSep.text = sep;
    }
    if (StartsWith(cursor, "<name>")) {
        name.text.clear();
        cursor += 6;
    } else if (std::isalpha(static_cast<unsigned char>(*cursor)) || *cursor == '_') {
        const char* start = cursor;
        while (std::isalnum(static_cast<unsigned char>(*cursor)) || *cursor == '_')
            ++cursor;
        if (*cursor == '(') {
            int depth = 0;
            do {
                if (*cursor == '(')
                    ++depth;
                else if (*cursor == ')')
                    --depth;
                ++cursor;
            } while (*cursor && depth > 0);
        }
        name.text.assign(start, cursor);
    } else {
        return 0;
    }
    valueSep.text = Blanks(cursor);
    value.text = CopyTokenBraced(cursor);
    return 0;
}

// ---- .HELP ----

void CBCHelp::AppendTokens(std::string& out) const
{
    AppendSep(out, parameterSep);
    out += parameter.empty() ? "<Parameter>" : parameter.text;
    AppendSep(out, messageSep);
    out += QuoteToken(message.text);
}

int CBCHelp::ParseCommand(const char* rest)
{
    const char* cursor = rest;
    CBCToken sep, word;
    sep.text = Blanks(cursor);
    ReadToken(word, cursor);
    if (word.empty()) {
        parameterSep = sep;
        parameter.text = parameters.empty() ? "" : parameters.front();
    } else {
        for (const std::string& item : parameters) {
            if (SameText(word.text, item.c_str())) {
                parameterSep = sep;
                parameter = word;
                break;
            }
        }
    }
    const std::string sep2 = Blanks(cursor);
    if (*cursor == '"') {
        messageSep.text = sep2;
        message.text = QuotedText(cursor);
    }
    return 0;
}

std::vector<std::string> DeclaredParameters(const std::string& statement)
{
    std::vector<std::string> names;
    const char* cursor = statement.c_str();
    Blanks(cursor);
    const int keywordLength = IsKeyword(cursor, 2);
    if (keywordLength == 0)
        return names;
    std::string list = statement.substr(static_cast<size_t>(cursor - statement.c_str()) + keywordLength);
    const size_t first = list.find_first_not_of(" \t");
    if (first == std::string::npos || list[first] != '(')
        return names;
    std::vector<std::string> items;
    CThread::SplitArgList(list.c_str() + first + 1, items);
    for (std::string item : items) {
        item = item.substr(0, std::min<size_t>(item.find('='), 999));
        const size_t begin = item.find_first_not_of(" \t");
        const size_t end = item.find_last_not_of(" \t");
        if (begin == std::string::npos)
            continue;
        item = item.substr(begin, end - begin + 1);
        names.push_back(item);
    }
    return names;
}

// ---- .PARAMETERS ----

CBCParameters::CBCParameters()
{
    openParen.text = "(";
    closeParen.text = ")";
    rows.emplace_back();
}

void CBCParameters::FixSeparators()
{
    for (Row& row : rows) {
        row.equals.text = "=";
        row.separator.text = ",";
    }
    if (!rows.empty())
        rows.back().separator.text.clear();
}

void CBCParameters::AppendTokens(std::string& out) const
{
    out += blanksBefore.text;
    AppendTokenOrExpr(out, openParen);
    for (const Row& row : rows) {
        AppendTokenOrExpr(out, row.name);
        if (!row.equals.empty() && !row.value.empty())
            out += row.equals.text + row.value.text;
        out += row.separator.text;
    }
    AppendTokenOrExpr(out, closeParen);
}

int CBCParameters::ParseCommand(const char* rest)
{
    const char* cursor = rest;
    blanksBefore.text = Blanks(cursor);
    rows.clear();
    if (*cursor == '(')
        openParen.text = *cursor++;
    do {
        Row row;
        const char* start = cursor;
        while (*cursor && *cursor != ')' && *cursor != ',' && *cursor != '=')
            ++cursor;
        row.name.text.assign(start, cursor);
        if (*cursor == '=') {
            row.equals.text = *cursor++;
            // The value ends at a comma outside quotes, parentheses and braces, or at a ')' that
            // closes the list.
            const char* valueStart = cursor;
            int parens = 0, braces = 0;
            bool quoted = false;
            for (; *cursor; ++cursor) {
                const char c = *cursor;
                if (quoted) {
                    quoted = c != '"';
                    continue;
                }
                if (c == '"')
                    quoted = true;
                else if (c == '(')
                    ++parens;
                else if (c == ')' && parens-- == 0)
                    break;
                else if (c == '{')
                    ++braces;
                else if (c == '}')
                    --braces;
                else if (c == ',' && parens == 0 && braces <= 0)
                    break;
            }
            row.value.text.assign(valueStart, cursor);
        }
        if (*cursor == ',')
            row.separator.text = *cursor++;
        const bool listEnds = row.separator.empty();
        rows.push_back(row);
        if (listEnds)
            break;
    } while (*cursor);
    if (*cursor == ')')
        closeParen.text = *cursor++;
    if (rows.empty())
        rows.emplace_back();
    FixSeparators();
    return 0;
}

// ---- the table ----

CBuildCommandSet::CBuildCommandSet()
{
    auto measureCommand = std::make_unique<CBCMeasure>();
    auto warningCommand = std::make_unique<CBCWarning>();
    auto defineCommand = std::make_unique<CBCDefine>();
    auto helpCommand = std::make_unique<CBCHelp>();
    auto parametersCommand = std::make_unique<CBCParameters>();
    measure = measureCommand.get();
    warning = warningCommand.get();
    define = defineCommand.get();
    help = helpCommand.get();
    parameters = parametersCommand.get();
    commands[0] = std::move(measureCommand);
    commands[1] = std::move(warningCommand);
    commands[2] = std::move(defineCommand);
    commands[3] = std::move(helpCommand);
    commands[4] = std::move(parametersCommand);
    for (auto& command : commands)
        command->keyword.text = NetlistKeywordText(command->DotCommandIndex());
}

int CBuildCommandSet::RowOf(int dotCommandIndex) const
{
    for (int row = 0; row < 5; ++row)
        if (commands[row]->DotCommandIndex() == dotCommandIndex)
            return row;
    return -1;
}

namespace buildcommand {

// The first word of a start text: up to a blank or '(' (".PARAMETERS(" names its command).
std::string FirstWord(const char*& cursor)
{
    Blanks(cursor);
    const char* start = cursor;
    while (*cursor && !IsBlank(*cursor) && *cursor != '(')
        ++cursor;
    return std::string(start, cursor);
}

} // namespace buildcommand

int CBuildCommandSet::RowOfWord(const std::string& word) const
{
    for (int row = 0; row < 5; ++row)
        if (!word.empty() && IsKeyword(word.c_str(), commands[row]->DotCommandIndex()) != 0)
            return row;
    return -1;
}

int CBuildCommandSet::CommandRowOf(const std::string& text)
{
    const char* cursor = text.c_str();
    return CBuildCommandSet().RowOfWord(FirstWord(cursor));
}

int CBuildCommandSet::ParseStartText(const std::string& text)
{
    const char* cursor = text.c_str();
    CBCToken word;
    word.text = FirstWord(cursor);
    if (word.empty())
        return 0;
    const int row = RowOfWord(word.text);
    if (row < 0)
        return -1;
    CBCCommand& command = *commands[row];
    command.keyword = word;
    return command.ParseCommand(cursor) == 0 ? row : -1;
}
