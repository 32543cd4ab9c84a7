/*
 * Parses .MEASURE statements into a CMeasureRecord and the opening lines of measure blocks into a
 * CMeasureBlockDef, and fills in a block's parameters. ParseMeasureStatement joins split calls,
 * reads the analysis and name, looks up the function word and passes the same CReader to the
 * parser of that class. The class parsers loop over keyword clauses and store expressions as
 * unevaluated text. CReader's cursor is the state they share: a word that fits no clause is handed
 * back by seeking to its start, so that the message quotes it. Errors go through CReader::Fail,
 * whose status the parsers pass on.
 */
#include "results/measure_statement.h"

#include "netlist/define_messages.h"
#include "netlist/space_scan.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool Same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The statement as it is read: a cursor over its text and the messages about it.
class CReader {
public:
    // Holds references to the input and its text, so the input must outlive the reader and its
    // text must not change meanwhile.
    explicit CReader(const CMeasureParseInput& input) : input_(input), text_(input.text) {}

    void SkipBlanks()
    {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
    }
    // Moves the cursor over blanks as a side effect, so a Position taken after it points at the
    // next word itself.
    bool AtEnd()
    {
        SkipBlanks();
        return pos_ >= text_.size();
    }
    size_t Position() const { return pos_; }
    void Seek(size_t position) { pos_ = position; }
    // The cursor is capped at the text's length because substr throws for a start beyond it.
    std::string Rest() const { return TrimmedCopy(text_.substr(std::min(pos_, text_.size()))); }

    // A word of name characters (a keyword or the NAME).
    std::string Word()
    {
        SkipBlanks();
        const size_t start = pos_;
        // At a character that is no name character the result is empty and the cursor stays there.
        // The clause loops then match nothing and fail with the extra text, so they cannot spin.
        while (pos_ < text_.size() && IsMeasureNameChar(text_[pos_]))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // The NAME of a statement: everything up to the next blank, so that a name may hold a dot.
    std::string Name()
    {
        SkipBlanks();
        const size_t start = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_]))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // The word at the cursor without moving past it.
    std::string PeekWord()
    {
        const size_t saved = pos_;
        std::string word = Word();
        pos_ = saved;
        return word;
    }

    // An expression or value: an optional '=' first when equalsFirst, then one token of the
    // netlist's scanner (binary operators join operands; stopAtEquals ends it at '=').
    std::string Token(bool equalsFirst, bool stopAtEquals)
    {
        SkipBlanks();
        if (equalsFirst && pos_ < text_.size() && text_[pos_] == '=') {
            ++pos_;
            // Token skips blanks on both sides of the '=', so "VAL=2" and "VAL = 2" read alike.
            SkipBlanks();
        }
        if (pos_ >= text_.size())
            return {};
        const char* start = text_.c_str() + pos_;
        int flags = kScanExpression | kScanStopAtTokenEnd | kScanCall;
        if (stopAtEquals)
            flags |= kScanStopAtEquals;
        const int length = ScanToken(nullptr, start, input_.origin.level, nullptr, 0, flags);
        // Nothing is consumed in this case, so text that the scanner does not accept is still
        // there for the caller's next check.
        if (length <= 0)
            return {};
        std::string token(start, static_cast<size_t>(length));
        pos_ += static_cast<size_t>(length);
        // The cursor has moved by the raw length before this, because the copy is trimmed and its
        // length can differ.
        return CopyTokenBraced(token);
    }
    bool Take(char c)
    {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Reports message id (with its text arguments) about the statement; returns 15055.
    template <typename... Args>
    int Fail(int id, Args... args)
    {
        // Recorded even when the message is suppressed, by quiet or for want of a run; the status
        // returned is the same too.
        failed_ = true;
        if (!input_.quiet && input_.run) {
            CMessageSource source = MessageSourceOf(input_.origin);
            WaitDialog(input_.run, 0, "dWtE", nullptr, &source, input_.text.c_str(), id, args...);
        }
        return kStatusAlreadyReported;
    }
    bool Failed() const { return failed_; }

private:
    const CMeasureParseInput& input_;
    const std::string& text_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// The class selects the parser. subKind matters for the single class; the other classes leave it 0
// and read their function word again as a clause.
struct CFunctionWord {
    const char* word;
    int measureClass;
    int subKind;
};

constexpr CFunctionWord kFunctionWords[] = {
    {"PARAM", kMeasureClassSingle, kMeasParam},     {"AVG", kMeasureClassSingle, kMeasAvg},
    {"MIN", kMeasureClassSingle, kMeasMin},         {"MAX", kMeasureClassSingle, kMeasMax},
    {"PP", kMeasureClassSingle, kMeasPp},           {"RMS", kMeasureClassSingle, kMeasRms},
    {"INTEG", kMeasureClassSingle, kMeasInteg},     {"INTEGRAL", kMeasureClassSingle, kMeasInteg},
    {"TRIG", kMeasureClassTrigTarg, 0},             {"TARG", kMeasureClassTrigTarg, 0},
    {"FIND", kMeasureClassFindWhen, 0},             {"DERIVATIVE", kMeasureClassFindWhen, 0},
    {"DERIV", kMeasureClassFindWhen, 0},            {"WHEN", kMeasureClassFindWhen, 0},
};

// The clause loops use the result as a truth value, so kEdgeNone has to be 0 and the other edges
// nonzero.
int EdgeOfWord(const std::string& word)
{
    if (Same(word, "CROSS"))
        return kEdgeCross;
    if (Same(word, "RISE"))
        return kEdgeRise;
    if (Same(word, "FALL"))
        return kEdgeFall;
    if (Same(word, "AT"))
        return kEdgeAt;
    return kEdgeNone;
}

// Reads one expression, then FROM and TO in either order. "AVG V(1) FROM=1 TO=2" leaves V(1), 1
// and 2 in the expression, fromText and toText.
int ParseSingle(CReader& r, CMeasureRecord& record)
{
    // PARAM may be written with an '=' before its expression; the other functions take theirs
    // directly.
    if (record.subKind == kMeasParam)
        r.Take('=');
    record.expression = r.Token(false, false);
    bool fromRead = false;
    bool toRead = false;
    while (!r.AtEnd()) {
        // Kept so that the message for an unknown word starts with that word and not with what
        // follows it.
        const size_t at = r.Position();
        const std::string word = r.Word();
        const bool from = Same(word, "FROM");
        if (!from && !Same(word, "TO")) {
            r.Seek(at);
            return r.Fail(kMsgMeasureExtraText, r.Rest().c_str());
        }
        bool& read = from ? fromRead : toRead;
        if (read)
            return r.Fail(kMsgMeasureOnlyOne, from ? "FROM" : "TO");
        read = true;
        (from ? record.fromText : record.toText) = r.Token(true, false);
    }
    // Checked after the loop, so that the range is refused wherever it stands and text errors come
    // first.
    if (record.subKind == kMeasParam && (fromRead || toRead))
        return r.Fail(kMsgMeasureParamRange);
    return kStatusOk;
}

// Fills the two halves of the record, index 0 for TRIG and 1 for TARG. For "TRIG V(1) VAL=2 RISE=1
// TARG V(2) VAL=3 FALL=2" the clauses after TARG go to index 1. The caller rewinds to the function
// word first, so the loop starts on TRIG or TARG and side is set before a value arrives.
int ParseTrigTarg(CReader& r, CMeasureRecord& record)
{
    int side = 0;
    // Separate flags, since a VAL or TD whose token came out empty still counts as given.
    bool valRead[2] = {false, false};
    bool tdRead[2] = {false, false};
    while (!r.AtEnd()) {
        const size_t at = r.Position();
        const std::string word = r.Word();
        if (Same(word, "TRIG") || Same(word, "TARG")) {
            side = Same(word, "TRIG") ? 0 : 1;
            if (record.given[side])
                return r.Fail(kMsgMeasureOnlyOne, side == 0 ? "TRIG" : "TARG");
            record.given[side] = true;
            // "TRIG AT=..." names no expression.
            if (EdgeOfWord(r.PeekWord()) != kEdgeAt)
                record.trigger[side] = r.Token(false, false);
        } else if (Same(word, "VAL") || Same(word, "TD")) {
            const bool val = Same(word, "VAL");
            bool& read = val ? valRead[side] : tdRead[side];
            if (read)
                return r.Fail(kMsgMeasureOnePerSide, val ? "VAL" : "TD");
            read = true;
            (val ? record.val[side] : record.td[side]) = r.Token(true, false);
        } else if (const int edge = EdgeOfWord(word)) {
            // AT shares this slot with CROSS, RISE and FALL, so a side has either a position or a
            // counted edge, not both.
            if (record.edge[side] != kEdgeNone)
                return r.Fail(kMsgMeasureOneEdgePerSide);
            record.edge[side] = edge;
            (edge == kEdgeAt ? record.at[side] : record.count[side]) = r.Token(true, false);
        } else {
            r.Seek(at);
            return r.Fail(kMsgMeasureExtraText, r.Rest().c_str());
        }
    }
    // From here on errors do not return at once: every missing piece of both sides is reported,
    // and one failure is enough to make the status an error.
    int status = kStatusOk;
    for (int s = 0; s < 2; ++s) {
        const char* sideName = s == 0 ? "TRIG" : "TARG";
        // AT fixes the position by itself, so such a side needs neither an expression nor VAL, and
        // VAL is refused.
        if (record.edge[s] == kEdgeAt) {
            if (!record.val[s].empty())
                status = r.Fail(kMsgMeasureNotWithAt, "VAL");
            continue;
        }
        // A side that was not named is not checked, so a statement with TRIG alone gets through
        // here.
        if (!record.given[s])
            continue;
        if (record.edge[s] == kEdgeNone)
            status = r.Fail(kMsgMeasureMissing, "CROSS,RISE,FALL or AT", sideName);
        if (record.val[s].empty())
            status = r.Fail(kMsgMeasureMissing, "VAL", sideName);
        if (record.trigger[s].empty())
            status = r.Fail(kMsgMeasureMissing, "Expr", sideName);
    }
    return status;
}

// Reads FIND or DERIVATIVE together with a WHEN condition or an AT position. Conflicts between
// clauses are caught as they are read, missing ones after the loop.
int ParseFindWhen(CReader& r, CMeasureRecord& record)
{
    bool findRead = false;
    bool derivativeRead = false;
    bool tdRead = false;
    while (!r.AtEnd()) {
        const size_t at = r.Position();
        const std::string word = r.Word();
        if (Same(word, "FIND")) {
            if (record.whenRead)
                return r.Fail(kMsgMeasureFindAfterWhen);
            if (derivativeRead)
                return r.Fail(kMsgMeasureFindWithDerivative);
            if (findRead)
                return r.Fail(kMsgMeasureOnlyOne, "FIND");
            findRead = true;
            record.find = r.Token(false, false);
        } else if (Same(word, "DERIVATIVE") || Same(word, "DERIV")) {
            if (findRead)
                return r.Fail(kMsgMeasureFindWithDerivative);
            if (derivativeRead)
                return r.Fail(kMsgMeasureOnlyOne, "DERIVATIVE");
            derivativeRead = true;
            record.derivative = r.Token(false, false);
        } else if (Same(word, "WHEN")) {
            if (record.whenRead)
                return r.Fail(kMsgMeasureOnlyOne, "WHEN");
            record.whenRead = true;
            // The token must stop at '=', so that "V(1)=V(2)" gives two sides; the right side is
            // read without that limit.
            record.whenLeft = r.Token(false, true);
            if (!r.Take('='))
                return r.Fail(kMsgMeasureMissing, "=", "WHEN");
            record.whenRight = r.Token(false, false);
        } else if (Same(word, "TD")) {
            if (tdRead)
                return r.Fail(kMsgMeasureOnePerFind, "TD");
            tdRead = true;
            record.tdText = r.Token(true, false);
        } else if (const int edge = EdgeOfWord(word)) {
            // The message depends on the earlier edge, since a second edge after AT is a different
            // mistake from two counted ones.
            if (record.edgeKind != kEdgeNone)
                return r.Fail(record.edgeKind == kEdgeAt ? kMsgMeasureOneEdgeAfterAt : kMsgMeasureOneEdgeFind);
            record.edgeKind = edge;
            (edge == kEdgeAt ? record.atText : record.edgeCount) = r.Token(true, false);
        } else {
            r.Seek(at);
            return r.Fail(kMsgMeasureExtraText, r.Rest().c_str());
        }
    }
    // Without an edge word the first crossing in either direction is meant: "WHEN V(1)=2" is
    // stored as CROSS with count 1. This has to precede the checks below, which take an edge as
    // set.
    if (record.edgeKind == kEdgeNone) {
        record.edgeKind = kEdgeCross;
        record.edgeCount = "1";
    }
    if (record.edgeKind == kEdgeAt) {
        if (record.whenRead)
            return r.Fail(kMsgMeasureNotWithAt, "WHEN");
        if (tdRead)
            return r.Fail(kMsgMeasureNotWithAt, "TD");
    } else if (!record.whenRead) {
        // The statement began with FIND, a DERIVATIVE word or WHEN, and WHEN is ruled out here, so
        // if it was not FIND it was DERIVATIVE.
        return r.Fail(kMsgMeasureMissing, "WHEN or AT", findRead ? "FIND" : "DERIVATIVE");
    }
    return kStatusOk;
}

} // namespace

// The dot is left out, so Word and the block substitution stop at it. JoinCalls and the number
// skipper use this set as well, and a change here reaches them all.
bool IsMeasureNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

std::string CopyTokenBraced(const std::string& token)
{
    std::string copy = TrimmedCopy(token);
    // The size test keeps a lone quote from being taken for both ends. 'a+b' becomes {a+b}, while
    // quotes inside the text stay.
    if (copy.size() > 1 && copy.front() == '\'' && copy.back() == '\'') {
        copy.front() = '{';
        copy.back() = '}';
    }
    return copy;
}

std::vector<const std::string*> CMeasureRecord::Texts() const
{
    // The pointers lead into this record and are valid only as long as it is. A new expression
    // field has to be added here to be seen by users of the list.
    return {&expression, &fromText, &toText,   &trigger[0], &val[0],    &td[0],   &at[0],     &count[0],
            &trigger[1], &val[1],    &td[1],   &at[1],      &count[1],  &find,    &derivative, &whenLeft,
            &whenRight,  &tdText,    &atText,  &edgeCount};
}

std::string CMeasureRecord::DisplayText() const
{
    std::string text = name;
    if (!arguments.empty()) {
        text += "(";
        for (size_t i = 0; i < arguments.size(); ++i) {
            std::string argument = arguments[i];
            // Blanks go so that one call has one spelling: a name T with the arguments "a + b" and
            // "2" gives T(a+b,2).
            std::erase_if(argument, [](char c) { return IsBlank(c); });
            text += (i ? "," : "") + argument;
        }
        text += ")";
    }
    return text;
}

int MeasureAnalysisWord(const std::string& word)
{
    // The position in the list is the analysis number, and ParseMeasureStatement relies on 6 and 7
    // being the dynamic modes. New words must not shift the existing ones.
    static constexpr const char* kKinds[] = {"Transient", "AC",        "DC",        "HmDistortion",
                                             "ImDistortion", "Stability", "DynamicAC", "DynamicDC"};
    // Tran and Distortion are short forms for entries 0 and 3; the comparison is for whole words
    // in any case.
    if (Same(word, "Tran"))
        return 0;
    if (Same(word, "Distortion"))
        return 3;
    for (int i = 0; i < 8; ++i)
        if (Same(word, kKinds[i]))
            return i;
    return -1;
}

// The text with the blanks between a name and the '(' of its call removed: the reader of a
// netlist dialect writes every token apart ("V ( OUT )"), and a call must stay one token.
std::string JoinCalls(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsBlank(text[i]) && !out.empty() && IsMeasureNameChar(out.back())) {
            size_t next = i;
            while (next < text.size() && IsBlank(text[next]))
                ++next;
            if (next < text.size() && text[next] == '(') {
                // The loop's own increment then lands on the '('. "V ( OUT )" becomes "V( OUT )":
                // the blanks inside the parentheses stay.
                i = next - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Expects a fresh record, because the clause parsers read its given, edge and whenRead fields to
// detect repeats. Returns kStatusOk, the status of Fail, or 1 for a statement meant for another
// analysis.
int ParseMeasureStatement(const CMeasureParseInput& given, CMeasureRecord& record)
{
    // A copy, because the text is changed and the reader refers to it until the end.
    // record.statement keeps the text as given.
    CMeasureParseInput input = given;
    input.text = JoinCalls(given.text);
    CReader r(input);
    record.statement = given.text;
    record.origin = input.origin;
    record.quiet = input.quiet;
    // The keyword comes with its dot: ".MEASURE" or ".MEAS".
    if (!r.Take('.'))
        return r.Fail(kMsgMeasureNoFunction);
    const std::string dotWord = r.Word();
    if (!Same(dotWord, "MEASURE") && !Same(dotWord, "MEAS"))
        return r.Fail(kMsgMeasureNoFunction);
    std::string first = r.Name();
    // ".MEAS TRAN T1 ..." gives analysis 0 and the name T1, ".MEAS T1 ..." the name T1 for any
    // analysis. An analysis word in this place is therefore never taken as the name.
    const int kind = MeasureAnalysisWord(first);
    record.analysis = kind >= 0 ? kind : kMeasureAnyAnalysis;
    record.name = kind >= 0 ? r.Name() : first;
    // A currentKind of -1 switches the filter off, and the statement is parsed whatever its
    // analysis.
    if (record.analysis != kMeasureAnyAnalysis && input.currentKind != -1) {
        // The dynamic modes run as AC and as DC.
        int current = input.currentKind;
        if (current == 6)
            current = 1;
        if (current == 7)
            current = 2;
        // Both sides are folded the same way, so a DynamicAC statement (6) matches an AC run (1)
        // and the reverse.
        int wanted = record.analysis == 6 ? 1 : record.analysis == 7 ? 2 : record.analysis;
        // No message is given. As this precedes the remaining checks, errors further on in a
        // statement for another analysis are not reported, and the record is only partly filled.
        if (wanted != current)
            return 1;
    }
    if (record.name.empty())
        return r.Fail(kMsgDefineMissingName, ".MEASURE");
    // TRIG and FIND are function words and clauses with an expression of their own, so their
    // parsers start again from here.
    const size_t functionAt = r.Position();
    record.function = r.Word();
    // A word not in the table leaves measureClass as it came in, and on a fresh record the switch
    // below then decides.
    for (const CFunctionWord& f : kFunctionWords) {
        if (Same(record.function, f.word)) {
            record.measureClass = f.measureClass;
            record.subKind = f.subKind;
            break;
        }
    }
    switch (record.measureClass) {
    case kMeasureClassSingle:
        return ParseSingle(r, record);
    case kMeasureClassTrigTarg:
        r.Seek(functionAt);
        return ParseTrigTarg(r, record);
    case kMeasureClassFindWhen:
        r.Seek(functionAt);
        return ParseFindWhen(r, record);
    default:
        return r.Fail(kMsgMeasureNoFunction);
    }
}

// ---- blocks ----

size_t SkipQuotedOrNumber(const std::string& text, size_t i)
{
    // Returns the index after a quoted text or a number that starts at i, or i itself when neither
    // does, so a caller can tell by comparing.
    if (i >= text.size())
        return i;
    const char c = text[i];
    if (c == '"') {
        const size_t end = text.find('"', i + 1);
        // A quote that is never closed runs to the end of the text.
        return end == std::string::npos ? text.size() : end + 1;
    }
    const bool number = std::isdigit(static_cast<unsigned char>(c)) ||
                        (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])));
    if (!number)
        return i;
    size_t end = i;
    // Letters belong to the number, so that a scale suffix is not taken for a name: in "1.5k+R"
    // the result from 0 is 4, the '+'.
    while (end < text.size() && (IsMeasureNameChar(text[end]) || text[end] == '.'))
        ++end;
    return end;
}

size_t ClosingParenthesis(const std::string& text, size_t open)
{
    // open has to be the index of the '(' itself. In "f(a(b))" an open of 1 gives 6; without a
    // matching ')' the result is npos.
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// Splits at the commas outside parentheses and braces, so "a,f(b,c),{d,e}" gives three items, each
// trimmed.
std::vector<std::string> SplitMeasureArguments(const std::string& text)
{
    std::vector<std::string> items;
    int depth = 0;
    std::string item;
    for (char c : text) {
        // The test itself raises the depth; the empty body then falls through to the line that
        // appends the character.
        if ((c == '(' || c == '{') && ++depth) {
        } else if (c == ')' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 0) {
            items.push_back(TrimmedCopy(item));
            item.clear();
            continue;
        }
        item += c;
    }
    // Empty text gives no items, but after a comma an empty last item counts: "a," gives "a" and
    // "".
    if (!TrimmedCopy(item).empty() || !items.empty())
        items.push_back(TrimmedCopy(item));
    return items;
}

// Reads the name, an optional parameter list and an optional AUTO_ADD. The opening keyword is
// passed over without a check, so the caller must have recognised the line.
int ParseMeasureBlockLine(CThread* run, const std::string& text, const CSourceOrigin& origin, CMeasureBlockDef& block)
{
    CMeasureParseInput input;
    input.run = run;
    input.text = text;
    input.origin = origin;
    CReader r(input);
    block.text = text;
    block.origin = origin;
    r.SkipBlanks();
    r.Take('.');
    (void)r.Word();   // BEGIN_MEASURE
    if (r.AtEnd())
        return r.Fail(kMsgDefineMissingName, ".BEGIN_MEASURE");
    // AtEnd has skipped the blanks, so text[start] exists. Cursor positions fit text because
    // input.text is an unchanged copy of it.
    const size_t start = r.Position();
    const char c = text[start];
    // Word would also accept a digit, '$' or '#' in first place, so the first character is tested
    // separately.
    if (!(std::isalpha(static_cast<unsigned char>(c)) || c == '_'))
        return r.Fail(kMsgDefineIllegalName, ".BEGIN_MEASURE");
    block.name = Upper(r.Word());
    if (r.Take('(')) {
        const size_t listStart = r.Position();
        int depth = 1;
        size_t p = listStart;
        // Ends one past the matching ')', hence the p - 1 below. For "B(X,Y)" listStart is 2 and p
        // is 6, and the 3 characters "X,Y" are split.
        for (; p < text.size() && depth > 0; ++p) {
            if (text[p] == '(')
                ++depth;
            else if (text[p] == ')')
                --depth;
        }
        if (depth > 0)
            return r.Fail(kMsgExpecting, ")");
        const std::vector<std::string> items = SplitMeasureArguments(text.substr(listStart, p - 1 - listStart));
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string item = Upper(items[i]);
            const size_t equals = item.find('=');
            if (equals == std::string::npos) {
                block.parameters.push_back(TrimmedCopy(item));
                // An empty entry keeps defaults parallel to parameters, which
                // SubstituteBlockParameters indexes with the same k.
                block.defaults.emplace_back();
                // Counts up to the last parameter without a default: (A,B=2,C) gives 3, even
                // though B has one.
                block.required = static_cast<int>(i) + 1;
            } else {
                block.parameters.push_back(TrimmedCopy(item.substr(0, equals)));
                // Cut from the original item so that the default keeps its case. The position fits
                // because Upper does not change the length.
                block.defaults.push_back(TrimmedCopy(items[i].substr(equals + 1)));
            }
        }
        r.Seek(p);
    }
    if (!r.AtEnd()) {
        const size_t at = r.Position();
        // AUTO_ADD has to be the last word; anything before or after it makes the whole remainder
        // extra text.
        if (Same(r.Word(), "AUTO_ADD") && r.AtEnd()) {
            block.autoAdd = true;
        } else {
            r.Seek(at);
            return r.Fail(kMsgExtraText, r.Rest().c_str());
        }
    }
    return kStatusOk;
}

// Replaces whole words that match a parameter name in any case. Inserted values are not scanned
// again, so a value that holds another parameter's name stays as it is.
std::string SubstituteBlockParameters(const CMeasureBlockDef& block, const std::vector<std::string>& arguments,
                                      const std::string& statement)
{
    std::string out;
    size_t i = 0;
    while (i < statement.size()) {
        if (!IsMeasureNameChar(statement[i])) {
            out += statement[i++];
            continue;
        }
        size_t end = i;
        while (end < statement.size() && IsMeasureNameChar(statement[end]))
            ++end;
        const std::string word = statement.substr(i, end - i);
        // A word right after a dot is left alone: with a parameter K, the K of "1.K" is not
        // replaced.
        const bool numberPart = i > 0 && (std::isdigit(static_cast<unsigned char>(statement[i - 1])) || statement[i - 1] == '.');
        bool replaced = false;
        for (size_t k = 0; !numberPart && k < block.parameters.size(); ++k) {
            if (strcasecmp(word.c_str(), block.parameters[k].c_str()) != 0)
                continue;
            // An argument that is missing or empty falls back to the default of the same index.
            const std::string value = k < arguments.size() && !arguments[k].empty() ? arguments[k] : block.defaults[k];
            // Names and plain numbers go in bare, so V(X) with OUT becomes V(OUT). Others get
            // parentheses to keep the order of evaluation: 2*X with a+b becomes 2*(a+b).
            bool plain = !value.empty();
            for (char c : value)
                plain = plain && (IsMeasureNameChar(c) || c == '.');
            out += plain ? value : "(" + value + ")";
            replaced = true;
            break;
        }
        if (!replaced)
            out += word;
        i = end;
    }
    return out;
}
