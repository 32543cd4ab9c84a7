/*
 * Parses the text of a dot command into separate tokens and writes the tokens back as plain text
 * or RTF. CBuildCommandSet picks the page whose keyword matches the first word, and that page's
 * ParseCommand moves a cursor through the rest, keeping most separators beside the values so that
 * the written spacing survives. Compose appends the keyword and then the page's AppendTokens,
 * which puts placeholders such as <expr> where a needed token is empty; the token readers take
 * these as empty again. In rich mode the pages share one CBCRichInput, whose parsed pointer is set
 * only while ParseStartText runs.
 */
#include "text/build_command.h"

#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "netlist/space_scan.h"
#include "platform/draw_styles.h"
#include "results/measure_statement.h"
#include "support/owned_string.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

// Entry 0 stands for no choice, so FixSelections and the .WARNING parser search from
// kBuildAnalysisItems + 1 with a count of 6.
const char* const kBuildAnalysisItems[7] = {"Don't specify", "TRAN", "AC", "DC", "HmDistortion", "ImDistortion",
                                             "Stability"};
const char* const kDefineDistributionItems[4] = {"Don't specify", "/GAUSS", "/UNIFORM", "/WCASE"};

namespace buildcommand {

// Returned by a ParseCommand whose text the page cannot hold. ParseStartText turns it, like any
// nonzero result, into row -1, and WaitDialog drops a message with this id.
constexpr int kMsgCannotShow = 15055;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Equality without regard to case. The lengths must agree, so "TRANS" is not "TRAN". The casts are
// needed because toupper is undefined for negative values, which a plain char above 127 can have.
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

// No word end is required: "LOTS" starts with "LOT". A text shorter than the prefix fails at its
// terminator, which differs from the prefix character there.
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
std::string EqualsText(const char*& cursor)
{
    std::string text = Blanks(cursor);
    if (*cursor == '=')
        text += *cursor++;
    text += Blanks(cursor);
    return text;
}

// A separator as written: " " when empty.
void AppendSep(CBCOutput& out, const CBCToken& token)
{
    out.Append(token.empty() ? " " : token.text, &token);
}

void AppendTokenOrExpr(CBCOutput& out, const CBCToken& token)
{
    out.Append(token.empty() ? "<expr>" : token.text, &token);
}

// An "=" token as written: itself when it holds '=', else "=".
void AppendEquals(CBCOutput& out, const CBCToken& token)
{
    // ReadEquals stores blanks alone when no "=" was written, so the token is used only if it
    // holds one: " = " stays as it is, while two blanks become "=".
    out.Append(token.text.find('=') != std::string::npos ? token.text : "=", &token);
}

// A name that begins with neither a letter nor an underscore gets an underscore in front: "2x" is
// written "_2x". The token itself is not changed.
void AppendName(CBCOutput& out, const CBCToken& token)
{
    if (token.empty())
        out.Append("<name>", &token);
    else if (std::isalpha(static_cast<unsigned char>(token.text[0])) || token.text[0] == '_')
        out.Append(token.text, &token);
    else
        out.Append("_" + token.text, &token);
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
    // The first character is skipped unchecked, so callers must have seen the opening quote; on an
    // empty rest this would step over the terminator.
    const char* start = cursor++;
    while (*cursor && *cursor != '"')
        ++cursor;
    if (*cursor == '"')
        ++cursor;
    return std::string(start, cursor);
}

// Kind 1 takes an expression and, except for PARAM, an optional FROM/TO range. Kind 2 is the
// TRIG/TARG pair, which uses both rows. Kind 3 takes an AT or WHEN condition. FunctionKind gives 0
// for a name that is not listed.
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
    // A lone quote is front and back at once, so size 1 is tested separately: an empty text and a
    // single quote both become a pair of quotes.
    if (quoted.size() == 1 || quoted.back() != '"')
        quoted += '"';
    // QuotedText ends at the next double quote, so one inside the text would cut it short when it
    // is read again: a"b becomes "a'b".
    for (size_t i = 1; i + 1 < quoted.size(); ++i)
        if (quoted[i] == '"')
            quoted[i] = '\'';
    return quoted;
}

// ---- the page base ----

void CBCOutput::Append(const std::string& text, const CBCToken* formatsOf)
{
    plain_ += text;
    if (!rich_)
        return;
    static const std::vector<CRichFormat> kNone;
    const std::vector<CRichFormat>& formats = formatsOf ? formatsOf->formats : kNone;
    auto formatAt = [&](size_t i) -> const CRichFormat& {
        // A text can be longer than its recorded formats, for instance through an added quote or a
        // placeholder. The rest goes on with the last format; a token without formats takes the
        // default of the input.
        if (i < formats.size())
            return formats[i];
        return formats.empty() ? rich_->defaultFormat : formats.back();
    };
    // A character of several bytes keeps the format of its first byte.
    for (size_t i = 0; i < text.size();) {
        // UTF-8 continuation bytes have 10 as their top two bits, so C3 A9 goes out as one piece
        // of two bytes. The index still counts bytes, as the formats do.
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        runs_.Append(formatAt(i), std::string_view(text).substr(i, next - i));
        i = next;
    }
}

std::string CBCOutput::Rtf() const
{
    if (!rich_) {
        CRichText one;
        one.Append(CRichFormat{}, plain_);
        return WriteRtf(one);
    }
    // The method is const and runs_ holds just the appended pieces, so the base face is set on a
    // copy.
    CRichText runs = runs_;
    runs.baseFace = rich_->baseFace;
    return WriteRtf(runs);
}

CBCOutput CBCCommand::Compose() const
{
    CBCOutput out(rich);
    AppendTokenOrExpr(out, keyword);
    AppendTokens(out);
    return out;
}

std::string CBCCommand::BuildCommand() const
{
    return Compose().Plain();
}

void CBCCommand::BoldToken(CBCToken& token) const
{
    std::vector<CRichFormat>& formats = token.formats;
    // Characters without a recorded format must keep the look Append would give them, so the fill
    // follows the same rule: the last format, else the default.
    const CRichFormat fill = !formats.empty() ? formats.back() : rich ? rich->defaultFormat : CRichFormat{};
    if (formats.size() < token.text.size())
        formats.resize(token.text.size(), fill);
    // An empty token gets one format so that the placeholder written in its place is bold too,
    // since Append repeats the last format.
    if (formats.empty())
        formats.push_back(fill);
    for (CRichFormat& format : formats)
        format.style |= kFontBold;
}

void CBCCommand::BoldKeywords()
{
    BoldToken(keyword);
}

namespace buildcommand {

// The formats of the length characters at a position of the text being parsed (rich mode).
void CaptureFormatsOf(const CBCRichInput* rich, const char* at, size_t length, CBCToken& token)
{
    // Outside a rich parse there are no formats to look up, and the token keeps the ones it had.
    if (!rich || !rich->parsed || at < rich->parsed)
        return;
    // formats has one entry for each byte of the parsed text, so the distance from its start is
    // the index. at must therefore point into that same buffer, not into a copy.
    const size_t offset = static_cast<size_t>(at - rich->parsed);
    const std::vector<CRichFormat>& formats = rich->formats;
    if (offset >= formats.size())
        return;
    // The range is cut at the end of the formats: offset 8 and length 5 with 10 formats give
    // entries 8 and 9.
    token.formats.assign(formats.begin() + static_cast<std::ptrdiff_t>(offset),
                         formats.begin() + static_cast<std::ptrdiff_t>(std::min(formats.size(), offset + length)));
}

} // namespace buildcommand

void CBCCommand::CaptureFormats(const char* at, size_t length, CBCToken& token) const
{
    CaptureFormatsOf(rich, at, length, token);
}

void CBCCommand::ReadBlanks(CBCToken& token, const char*& cursor) const
{
    const char* start = cursor;
    token.text = Blanks(cursor);
    CaptureFormats(start, token.text.size(), token);
}

void CBCCommand::ReadEquals(CBCToken& token, const char*& cursor) const
{
    const char* start = cursor;
    token.text = EqualsText(cursor);
    CaptureFormats(start, token.text.size(), token);
}

int CBCCommand::PlaceholderLength(const char* text) const
{
    // Index 19 has a placeholder of its own, 11 characters long; on the other pages both
    // placeholders have 6. The result is the number of characters to skip, 0 when the text starts
    // with none, and case does not matter.
    if (DotCommandIndex() == 19)
        return StartsWith(text, "<Parameter>") ? 11 : 0;
    return StartsWith(text, "<expr>") || StartsWith(text, "<name>") ? 6 : 0;
}

namespace buildcommand {

// Skips blanks; a placeholder is consumed and leaves the token empty; else the scanner reads it.
// Where what was consumed starts.
template <typename Scanner>
const char* ReadScanned(const CBCCommand& page, CBCToken& token, const char*& cursor, Scanner scan)
{
    Blanks(cursor);
    const char* start = cursor;
    token.text.clear();
    if (const int n = page.PlaceholderLength(cursor)) {
        cursor += n;
        return start;
    }
    // word starts as null, and a null result reads as an empty token. The text is copied into the
    // token before str_free releases it.
    char* word = nullptr;
    scan(&word, &cursor, 0);
    token.text = word ? word : "";
    str_free(&word);
    return start;
}

} // namespace buildcommand

void CBCCommand::ReadWord(CBCToken& token, const char*& cursor) const
{
    const char* start =
        ReadScanned(*this, token, cursor, [](char** word, const char** at, int comments) { ScanWord(word, at, comments); });
    // The span runs from the first character after the blanks to the cursor, so the formats of a
    // placeholder are captured although its text is not kept, and it looks the same when written
    // again.
    CaptureFormats(start, static_cast<size_t>(cursor - start), token);
}

void CBCCommand::ReadToken(CBCToken& token, const char*& cursor) const
{
    const char* start = ReadScanned(
        *this, token, cursor, [](char** word, const char** at, int comments) { ScanValueString(word, at, comments); });
    CaptureFormats(start, static_cast<size_t>(cursor - start), token);
}

// Fills the four tokens of a word=value group: separator, word, equals, value. The caller has read
// the first two already, because it needed the word to choose the group.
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
    const char* start = cursor;
    token.text.clear();
    if (const int n = PlaceholderLength(cursor)) {
        cursor += n;
        // The token stays empty, but it takes the formats of the placeholder for when that is
        // written again.
        CaptureFormats(start, static_cast<size_t>(n), token);
        return;
    }
    const int n = ScanToken(nullptr, cursor, 0, nullptr, 0, scanFlags);
    // The scanned length is held between 0 and what is left of the text, so no result of the
    // scanner can move the cursor backwards or past the end.
    const int length = std::max(0, std::min<int>(n, static_cast<int>(std::strlen(cursor))));
    token.text = CopyTokenBraced(std::string(cursor, static_cast<size_t>(length)));
    // The cursor and the formats go by the length in the input, not by the size of token.text,
    // which comes from CopyTokenBraced.
    cursor += length;
    CaptureFormats(start, static_cast<size_t>(length), token);
}

// ---- .MEASURE ----

CBCMeasure::CBCMeasure()
{
    // Preset so that a TD, FROM or TO value entered on an unparsed page is written after its
    // keyword and not after <expr>.
    rows[0].tdKeyword.text = rows[1].tdKeyword.text = "TD";
    fromKeyword.text = "FROM";
    toKeyword.text = "TO";
}

bool CBCMeasure::FunctionIs(int row, const char* functionName) const
{
    return SameText(rows[row].function.text, functionName);
}

// Goes by the function of the first row alone. With kind 0 AppendTokens writes nothing after the
// function, and FixSelections checks only the analysis.
int CBCMeasure::FunctionKind() const
{
    for (const FunctionRow& row : kMeasureFunctions)
        if (FunctionIs(0, row.name))
            return row.kind;
    return 0;
}

// Tells whether the condition has two sides, condValue and whenRight. WHEN as the function counts
// whatever condKeyword holds; FIND and the derivatives need WHEN as their condition keyword.
bool CBCMeasure::IsWhenCondition() const
{
    if (FunctionIs(0, "WHEN"))
        return true;
    return (FunctionIs(0, "FIND") || FunctionIs(0, "DERIV") || FunctionIs(0, "DERIVATIVE")) &&
           SameText(rows[0].condKeyword.text, "WHEN");
}

// The order matters: FixSelections puts in the first item when the current keyword is not in the
// list.
std::vector<std::string> CBCMeasure::ConditionItems() const
{
    if (FunctionKind() == 2)
        return {"AT", "VAL"};
    if (FunctionKind() == 3)
        return {"AT", "WHEN"};
    return {};
}

// Leaves out the function of the first row, so that a pair cannot name TRIG or TARG twice.
std::vector<std::string> CBCMeasure::SecondFunctionItems() const
{
    std::vector<std::string> items{"None"};
    if (!FunctionIs(0, "TARG"))
        items.push_back("TARG");
    if (!FunctionIs(0, "TRIG"))
        items.push_back("TRIG");
    return items;
}

// Brings the selections in line with the current function and returns whether a token changed.
// ParseCommand runs it last, so a parsed page holds only choices its lists offer, unless the
// function is unknown.
bool CBCMeasure::FixSelections()
{
    bool changed = false;
    auto clearUnless = [&changed](CBCToken& token, bool keep) {
        // A token that is already empty does not count as a change.
        if (!keep && !token.empty()) {
            token.text.clear();
            changed = true;
        }
    };
    clearUnless(analysis, IsOneOf(analysis.text, kBuildAnalysisItems + 1, 6));
    const int kind = FunctionKind();
    if (kind == 0)
        return changed;
    // The second row is in use only for TRIG/TARG, so with other functions its tokens are left
    // alone.
    for (int r = 0; r < (kind == 2 ? 2 : 1); ++r) {
        Row& row = rows[r];
        if (kind != 1) {
            const std::vector<std::string> items = r == 0 ? ConditionItems() : std::vector<std::string>{"AT", "VAL"};
            bool listed = false;
            for (const std::string& item : items)
                listed = listed || SameText(row.condKeyword.text, item.c_str());
            // When the function changes from FIND to TRIG with WHEN still chosen, WHEN is not
            // among AT and VAL and becomes AT. An empty keyword is filled the same way.
            if (!listed) {
                row.condKeyword.text = items.front();
                changed = true;
            }
        }
        clearUnless(row.searchKeyword, IsOneOf(row.searchKeyword.text, kSearchWords, 3));
    }
    if (kind == 2) {
        bool offered = false;
        // "None" means that there is no second row. Kept as a token it would be written out as a
        // function, so it counts as not offered and is cleared.
        for (const std::string& item : SecondFunctionItems())
            offered = offered || (item != "None" && SameText(rows[1].function.text, item.c_str()));
        clearUnless(rows[1].function, offered);
    }
    return changed;
}

void CBCMeasure::AppendRowTail(CBCOutput& out, const Row& row) const
{
    // TD depends on its value, the search on its keyword: TD without a value is left out whole,
    // while CROSS without a count is written CROSS=<expr>.
    if (!row.tdValue.empty()) {
        AppendSep(out, row.tdSep);
        AppendTokenOrExpr(out, row.tdKeyword);
        AppendEquals(out, row.tdEquals);
        out.Append(row.tdValue.text, &row.tdValue);
    }
    if (!row.searchKeyword.empty()) {
        AppendSep(out, row.searchSep);
        out.Append(row.searchKeyword.text, &row.searchKeyword);
        AppendEquals(out, row.searchEquals);
        AppendTokenOrExpr(out, row.searchCount);
    }
}

void CBCMeasure::AppendTokens(CBCOutput& out) const
{
    if (!analysis.empty()) {
        AppendSep(out, analysisSep);
        out.Append(analysis.text, &analysis);
    }
    AppendSep(out, nameSep);
    AppendName(out, name);
    const Row& first = rows[0];
    AppendSep(out, first.functionSep);
    AppendTokenOrExpr(out, first.function);
    const int kind = FunctionKind();
    const bool when = FunctionIs(0, "WHEN");
    const bool param = FunctionIs(0, "PARAM");
    // WHEN has no expression of its own; its operands are the two sides of the condition.
    if (kind != 0 && !when) {
        // exprSep may hold an "=", because ParseOtherFunction reads it with ReadEquals for every
        // function it handles. PARAM needs the "="; for the others such a separator is replaced by
        // one blank, so "AVG = V(1)" is written "AVG V(1)".
        if (param)
            AppendEquals(out, first.exprSep);
        else
            AppendSep(out, first.exprSep.text.find('=') != std::string::npos ? CBCToken{} : first.exprSep);
        AppendTokenOrExpr(out, first.expr);
    }
    if (kind == 1 && !param) {
        const CBCToken* groups[2][4] = {{&fromSep, &fromKeyword, &fromEquals, &fromValue},
                                        {&toSep, &toKeyword, &toEquals, &toValue}};
        // FROM and TO are independent of each other: the one without a value is left out together
        // with its keyword.
        for (const auto& group : groups) {
            if (group[3]->empty())
                continue;
            AppendSep(out, *group[0]);
            AppendTokenOrExpr(out, *group[1]);
            AppendEquals(out, *group[2]);
            out.Append(group[3]->text, group[3]);
        }
    }
    if (kind == 2 || kind == 3) {
        // When WHEN is the function it has just been written, and condKeyword may hold the same
        // word, so writing that too would double it.
        if (!when) {
            AppendSep(out, first.condSep);
            AppendTokenOrExpr(out, first.condKeyword);
        }
        // For "FIND V(1) WHEN V(2)=3" condValue is V(2) and whenRight is 3; for "FIND V(1) AT=3"
        // condValue is 3 and whenRight is not written.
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
    // Clearing the second function leaves the other tokens of its row in place; they are not
    // written until a function is chosen again.
    if (kind == 2 && !second.function.empty()) {
        AppendSep(out, second.functionSep);
        out.Append(second.function.text, &second.function);
        AppendSep(out, second.exprSep);
        AppendTokenOrExpr(out, second.expr);
        AppendSep(out, second.condSep);
        AppendTokenOrExpr(out, second.condKeyword);
        AppendEquals(out, second.condEquals);
        AppendTokenOrExpr(out, second.condValue);
        AppendRowTail(out, second);
    }
}

void CBCMeasure::BoldKeywords()
{
    BoldToken(keyword);
    BoldToken(analysis);
    for (Row& row : rows)
        for (CBCToken* token : {&row.function, &row.condKeyword, &row.tdKeyword, &row.searchKeyword})
            BoldToken(*token);
    BoldToken(fromKeyword);
    BoldToken(toKeyword);
}

int CBCMeasure::ParseCommand(const char* rest)
{
    const char* cursor = rest;
    CBCToken sep, word;
    ReadBlanks(sep, cursor);
    ReadWord(word, cursor);
    // The first word is either the optional analysis or already the name. "TRAN x MAX V(1)" gives
    // analysis TRAN and name x; "x MAX V(1)" gives name x and clears the analysis. A measurement
    // named like an analysis is therefore taken as the analysis.
    if (IsOneOf(word.text, kBuildAnalysisItems, 7)) {
        analysisSep = sep;
        analysis = word;
        ReadBlanks(sep, cursor);
        ReadToken(word, cursor);
    } else {
        analysis.text.clear();
    }
    nameSep = sep;
    name = word;
    // ParseTrigTarg and ParseFindWhen read the function word again inside their loops, so they
    // need the position before it, while ParseOtherFunction goes on behind it.
    const char* functionStart = cursor;
    ReadBlanks(rows[0].functionSep, cursor);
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

// Reads a TD or search group into the row. For any other word it returns false with the cursor
// unmoved, so the caller can still try the word as something else.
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
    // Counts the rows opened so far. In "TRIG ... TARG ..." TRIG opens row 0 and TARG row 1, and
    // the groups that follow each go to the row opened last.
    int opened = 0;
    Row* row = &rows[0];
    while (*cursor) {
        CBCToken sep, token;
        ReadBlanks(sep, cursor);
        ReadToken(token, cursor);
        if (SameText(token.text, "AT") || SameText(token.text, "VAL")) {
            CBCToken* condition[4] = {&row->condSep, &row->condKeyword, &row->condEquals, &row->condValue};
            ReadGroup(sep, token, condition, cursor);
        } else if (ReadRowGroup(*row, sep, token, cursor)) {
            continue;
        } else if (SameText(token.text, "TRIG") || SameText(token.text, "TARG")) {
            // The page has room for one TRIG and one TARG: a third function, or the same one
            // twice, cannot be shown.
            if (opened == 2 || (opened == 1 && SameText(token.text, rows[0].function.text.c_str())))
                return kMsgCannotShow;
            row = &rows[opened++];
            row->functionSep = sep;
            row->function = token;
            ReadBlanks(row->exprSep, cursor);
            ReadValue(row->expr, cursor);
        } else {
            // A word that fits no group, or the empty token after trailing blanks, ends the parse
            // with success; what follows is not kept.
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
        ReadBlanks(sep, cursor);
        ReadToken(token, cursor);
        // An empty token has to stop the loop, because a scanner that read nothing has not moved
        // the cursor and the loop would not end.
        if (token.empty())
            break;
        // ParseCommand has stored the function word already; its separator and its expression are
        // what is left to read.
        if (SameText(token.text, "FIND") || SameText(token.text, "DERIVATIVE") || SameText(token.text, "DERIV")) {
            row.functionSep = sep;
            ReadBlanks(row.exprSep, cursor);
            ReadValue(row.expr, cursor);
        } else if (SameText(token.text, "WHEN")) {
            // The function's own separator only when WHEN is the function (FIND ... WHEN keeps
            // the blanks before FIND).
            if (FunctionIs(0, "WHEN"))
                row.functionSep = sep;
            row.condSep = sep;
            row.condKeyword = token;
            ReadBlanks(whenBlanks, cursor);
            ReadValue(row.condValue, cursor, 0x55);
            ReadEquals(whenEquals, cursor);
            ReadValue(whenRight, cursor);
        } else if (SameText(token.text, "AT")) {
            // AT and WHEN fill the same keyword and value tokens, so of two written conditions the
            // later one stays.
            CBCToken* condition[4] = {&row.condSep, &row.condKeyword, &row.condEquals, &row.condValue};
            ReadGroup(sep, token, condition, cursor);
        } else {
            // The result is ignored on purpose of the loop: an unknown word is passed over here,
            // whereas ParseTrigTarg stops at one.
            ReadRowGroup(row, sep, token, cursor);
        }
    }
}

void CBCMeasure::ParseOtherFunction(const char* cursor)
{
    Row& row = rows[0];
    ReadEquals(row.exprSep, cursor);
    ReadValue(row.expr, cursor);
    // PARAM has no range, so nothing after its expression is read.
    if (FunctionIs(0, "PARAM")) {
        std::erase(row.expr.text, '=');
        return;
    }
    while (*cursor) {
        CBCToken sep, token;
        ReadBlanks(sep, cursor);
        ReadToken(token, cursor);
        if (token.empty())
            break;
        CBCToken* from[4] = {&fromSep, &fromKeyword, &fromEquals, &fromValue};
        CBCToken* to[4] = {&toSep, &toKeyword, &toEquals, &toValue};
        // FROM and TO may come in either order, and a word that is neither is consumed and
        // dropped.
        if (SameText(token.text, "FROM"))
            ReadGroup(sep, token, from, cursor);
        else if (SameText(token.text, "TO"))
            ReadGroup(sep, token, to, cursor);
    }
}

// ---- .WARNING ----

void CBCWarning::AppendTokens(CBCOutput& out) const
{
    if (!analysis.empty()) {
        AppendSep(out, analysisSep);
        out.Append(analysis.text, &analysis);
    }
    if (!title.empty()) {
        AppendSep(out, titleSep);
        out.Append(QuoteToken(title.text), &title);
    }
    // The message is written even when empty, as a pair of quotes. Without it a title would be the
    // only quoted text, and ParseCommand would read it as the message.
    AppendSep(out, messageSep);
    out.Append(QuoteToken(message.text), &message);
    AppendSep(out, conditionSep);
    AppendTokenOrExpr(out, condition);
    if (!print.empty()) {
        AppendSep(out, printSep);
        out.Append(print.text, &print);
    }
}

void CBCWarning::BoldKeywords()
{
    BoldToken(keyword);
    BoldToken(analysis);
}

int CBCWarning::ParseCommand(const char* rest)
{
    const char* cursor = rest;
    CBCToken sep, token;
    const char* beforeSep = cursor;
    ReadBlanks(sep, cursor);
    ReadToken(token, cursor);
    if (token.empty()) {
        // No analysis was read, so the cursor goes back to before the blanks, which then become
        // the separator of the quoted text.
        cursor = beforeSep;
        analysis.text.clear();
    } else if (IsOneOf(token.text, kBuildAnalysisItems + 1, 6)) {
        analysisSep = sep;
        analysis = token;
    } else {
        return kMsgCannotShow;
    }
    ReadBlanks(sep, cursor);
    // Without a quoted text the parse ends with success, and title, message and condition keep
    // what they held.
    if (*cursor != '"')
        return 0;
    // Which text this is shows only at the next one: with "A", "B" the title is A and the message
    // B, while "A" alone is the message.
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
        // Both separators get the same blanks, so a title entered later is set off like the
        // message.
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
    // The separator gets its comma even when no print value was written, so that a value entered
    // later is divided from the condition: a single blank becomes " ,".
    if (printSep.text.find(',') == std::string::npos)
        printSep.text += ",";
    return 0;
}

// ---- .DEFINE ----

CBCDefine::CBCDefine()
{
    // The fixed parts of the braces are preset, so a tolerance switched on without parsing is
    // written as at least {LOT=<expr>}.
    openBrace.text = "{";
    lot.text = "LOT";
    slash.text = "/";
    closeBrace.text = "}";
    percent.text = "%";
}

void CBCDefine::AppendTokens(CBCOutput& out) const
{
    if (toleranceOn) {
        AppendSep(out, toleranceSep);
        out.Append(openBrace.text, &openBrace);
        out.Append(lot.text, &lot);
        if (!lotNumber.empty()) {
            // The number is written within 1 to 99: "0" and a text without digits give "1", "250"
            // gives "99", and "7" stays. The token keeps what was entered.
            const long number = std::strtol(lotNumber.text.c_str(), nullptr, 10);
            out.Append(slash.text, &slash);
            out.Append(number <= 0 ? "1" : number >= 100 ? "99" : lotNumber.text, &lotNumber);
        }
        // The distribution carries its own slash, as in "/GAUSS", so no separator is written
        // before it.
        out.Append(distribution.text, &distribution);
        AppendEquals(out, equals);
        AppendTokenOrExpr(out, tolerance);
        if (percentOn)
            out.Append(percent.text, &percent);
        out.Append(closeBrace.text, &closeBrace);
    }
    AppendSep(out, nameSep);
    AppendName(out, name);
    AppendSep(out, valueSep);
    AppendTokenOrExpr(out, value);
}

void CBCDefine::BoldKeywords()
{
    BoldToken(keyword);
    BoldToken(lot);
    BoldToken(distribution);
}

int CBCDefine::ParseCommand(const char* rest)
{
    const char* cursor = rest;
    // These blanks belong to the tolerance if a brace follows, else to the name.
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
        // Copied from the text rather than set to "LOT", because StartsWith ignores case and the
        // spelling should be kept.
        lot.text.assign(cursor, 3);
        cursor += 3;
        const char* afterLot = cursor;
        if (*cursor == '/')
            slash.text = *cursor++;
        const char* digits = cursor;
        while (std::isdigit(static_cast<unsigned char>(*cursor)))
            ++cursor;
        lotNumber.text.assign(digits, cursor);
        // The slash belongs to a lot number only when digits follow. In LOT/3/GAUSS it does; in
        // LOT/GAUSS there are none, so the cursor goes back and the same slash is read as the
        // start of /GAUSS.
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
        // Blanks skipped between the braces are not stored, so they are gone when the command is
        // written again.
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
        ReadBlanks(nameSep, cursor);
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
        // A parameter list is part of the name: for f(a,b) the whole text "f(a,b)" is kept. The
        // depth lets nested parentheses pass, and a list that is never closed runs to the end of
        // the text.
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
        CaptureFormats(start, name.text.size(), name);
    } else {
        // Nothing here can begin a name, so name and value keep what they held.
        return 0;
    }
    ReadBlanks(valueSep, cursor);
    // All that remains is the value; no separator or end mark is looked for.
    value.text = CopyTokenBraced(cursor);
    CaptureFormats(cursor, std::strlen(cursor), value);
    return 0;
}

// ---- .HELP ----

void CBCHelp::AppendTokens(CBCOutput& out) const
{
    AppendSep(out, parameterSep);
    out.Append(parameter.empty() ? "<Parameter>" : parameter.text, &parameter);
    AppendSep(out, messageSep);
    out.Append(QuoteToken(message.text), &message);
}

int CBCHelp::ParseCommand(const char* rest)
{
    const char* cursor = rest;
    CBCToken sep, word;
    ReadBlanks(sep, cursor);
    ReadToken(word, cursor);
    if (word.empty()) {
        parameterSep = sep;
        // With no word given, the first declared parameter is proposed.
        parameter.text = parameters.empty() ? "" : parameters.front();
    } else {
        // parameters must be filled before the parse: a word that is not in it leaves the earlier
        // parameter and its separator in place.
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

// Returns the names in the parenthesized list of a statement that starts with keyword 2. Any other
// statement, or one without the opening parenthesis, gives an empty list.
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
        // For "A = 1" the text before "=" is "A ", trimmed to "A" below. Without an "=" find gives
        // npos, and the minimum then keeps up to 999 characters, which also limits the length of a
        // name.
        item = item.substr(0, std::min<size_t>(item.find('='), 999));
        const size_t begin = item.find_first_not_of(" \t");
        const size_t end = item.find_last_not_of(" \t");
        // Nothing but blanks before the "=", or an empty item, names no parameter.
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
    // An unparsed page has one empty row to edit and is written (<expr>).
    rows.emplace_back();
}

// Every row but the last ends in a comma. Since this depends on the position, it has to run again
// after rows are added, removed or moved.
void CBCParameters::FixSeparators()
{
    for (Row& row : rows) {
        row.equals.text = "=";
        row.separator.text = ",";
    }
    if (!rows.empty())
        rows.back().separator.text.clear();
}

void CBCParameters::AppendTokens(CBCOutput& out) const
{
    // Appended directly and not through AppendSep, which would put a blank where ".PARAMETERS("
    // was written without one.
    out.Append(blanksBefore.text, &blanksBefore);
    AppendTokenOrExpr(out, openParen);
    for (const Row& row : rows) {
        AppendTokenOrExpr(out, row.name);
        // The equals sign is preset in each row, so the value decides: a row without one is
        // written as a bare name.
        if (!row.equals.empty() && !row.value.empty())
            {
            out.Append(row.equals.text, &row.equals);
            out.Append(row.value.text, &row.value);
        }
        out.Append(row.separator.text, &row.separator);
    }
    AppendTokenOrExpr(out, closeParen);
}

int CBCParameters::ParseCommand(const char* rest)
{
    const char* cursor = rest;
    ReadBlanks(blanksBefore, cursor);
    rows.clear();
    if (*cursor == '(')
        openParen.text = *cursor++;
    do {
        Row row;
        const char* start = cursor;
        while (*cursor && *cursor != ')' && *cursor != ',' && *cursor != '=')
            ++cursor;
        row.name.text.assign(start, cursor);
        CaptureFormats(start, row.name.text.size(), row.name);
        if (*cursor == '=') {
            row.equals.text = *cursor++;
            // The value ends at a comma outside quotes, parentheses and braces, or at a ')' that
            // closes the list.
            const char* valueStart = cursor;
            // In A=MAX(1,2),B=3 parens is 1 at the first comma, which is passed, and 0 at the
            // second, which ends the value. Each ')' lowers the count, and one that finds it at 0
            // closes the list.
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
            CaptureFormats(valueStart, row.value.text.size(), row.value);
        }
        if (*cursor == ',')
            row.separator.text = *cursor++;
        // A row without a comma after it is the last. When the text ends right after a comma, the
        // loop condition ends the list and no empty row is added.
        const bool listEnds = row.separator.empty();
        rows.push_back(row);
        if (listEnds)
            break;
    } while (*cursor);
    if (*cursor == ')')
        closeParen.text = *cursor++;
    if (rows.empty())
        rows.emplace_back();
    // Also removes a comma that was left on the last row.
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
    // commands owns the pages; these pointers give access by type. They are taken before the
    // moves, which empty the local owners but leave the pages where they are.
    measure = measureCommand.get();
    warning = warningCommand.get();
    define = defineCommand.get();
    help = helpCommand.get();
    parameters = parametersCommand.get();
    // The order here is the row number that RowOf, CommandRowOf and ParseStartText return.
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
    // A temporary set supplies the keywords to compare with. Only the first word is looked at, so
    // the row is found even if the page could not hold the rest.
    return CBuildCommandSet().RowOfWord(FirstWord(cursor));
}

int CBuildCommandSet::ParseStartText(const std::string& text)
{
    const char* cursor = text.c_str();
    // The formats are found by distance from this start, so the parse has to work on this very
    // buffer.
    if (rich_)
        rich_->parsed = cursor;
    CBCToken word;
    // FirstWord returns the word without its position, so a second cursor finds where it starts
    // for the formats.
    const char* before = cursor;
    Blanks(before);
    word.text = FirstWord(cursor);
    CaptureFormatsOf(rich_.get(), before, word.text.size(), word);
    // An empty text selects row 0; a word that names no command gives -1.
    int row = 0;
    if (!word.empty()) {
        row = RowOfWord(word.text);
        if (row >= 0) {
            CBCCommand& command = *commands[row];
            // The keyword as written replaces the one from the table, so its spelling and formats
            // come back in the composed text.
            command.keyword = word;
            if (command.ParseCommand(cursor) != 0)
                row = -1;
        }
    }
    // The pointer refers to the caller's text, which may not outlive this call, so it must not
    // stay set.
    if (rich_)
        rich_->parsed = nullptr;
    return row;
}

int CBuildCommandSet::ParseRichStartText(const std::string& rtf)
{
    auto input = std::make_unique<CBCRichInput>();
    CRichText runs;
    // An empty RTF text is parsed as an empty command. A failure returns before rich_ is replaced,
    // so the set stays as it was.
    if (!rtf.empty() && !ParseRtf(rtf, runs))
        return -1;
    input->baseFace = runs.baseFace;
    bool first = true;
    CRichFormat& common = input->defaultFormat;
    for (const CRichRun& run : runs.runs) {
        for (const char c : run.text) {
            // Line breaks become blanks so that the command is one line. Each character kept adds
            // one entry to formats, which keeps both at the same length.
            if (c == '\r')
                continue;
            input->plain += c == '\n' ? ' ' : c;
            input->formats.push_back(run.format);
        }
        // A run without characters has no say in the format that all characters share.
        if (run.text.empty())
            continue;
        // The format every character shares: a style only when all have it, any other part only
        // when all agree on it.
        if (first) {
            common = run.format;
            first = false;
            continue;
        }
        common.style &= run.format.style;
        if (common.script != run.format.script)
            common.script = kScriptNone;
        if (common.halfPoints != run.format.halfPoints)
            common.halfPoints = 0;
        if (common.face != run.format.face)
            common.face.clear();
        if (common.color != run.format.color)
            common.color = CRichFormat{}.color;
        if (common.highlight != run.format.highlight)
            common.highlight = CRichFormat{}.highlight;
    }
    rich_ = std::move(input);
    // The pages hold a plain pointer to the input, and the assignment above has freed any earlier
    // one, so all must be pointed to the new one before parsing.
    for (auto& command : commands)
        command->rich = rich_.get();
    return ParseStartText(rich_->plain);
}
