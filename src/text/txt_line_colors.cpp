/*
 * Sorts the lines of a text page into colour classes and cuts single lines into coloured column
 * ranges. ComputeLineClasses walks the whole text once, passes the marker lines to a CIfStack and
 * keeps for each line both its class and the state it was read in. ReclassEditedLines relies on
 * those stored states, so an edit without marker lines needs no second walk; it refuses when the
 * stored vectors no longer fit the text. LineColorRuns takes one line with its class and yields
 * the ranges to paint. FindSearchHits works on the bare line and needs no classes.
 */
#include "text/txt_line_colors.h"

#include "netlist/if_stack.h"
#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "netlist/spice_lines.h"
#include "support/status_codes.h"
#include "support/switch_scope.h"
#include "text/txt_doc.h"
#include "text/txt_edit_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The dot commands that paint as keywords, after the netlist keywords (names without the full stop).
const char* const kDotCommands[] = {
    "MODEL", "DC", "OP", "TF", "NODESET", "SENS", "WCASE", "PROBE", "INC", "INCLUDE", "LIB", "LIBRARY",
    "AC", "NOISE", "DISTO", "TRAN", "PSS", "MC", "IC", "FOUR", "PRINT", "WIDTH", "PLOT", "OPT", "OPTI",
    "OPTION", "OPTIONS", "MEAS", "MEASURE", "BEGIN_MEASURE", "END_MEASURE", "SKIP_L_LOOP", "TEMP", "END",
    "SUBCKT", "ENDS", "MACRO", "DEFINE", "PARAMETERS", "PARAM", "FUNC", "LOADOP", "TR", "RELTOL", "TIE",
    "HELP", "STEP", "WATCH", "PATH", "WARNING", "ARRAY", "IF", "ELIF", "ELSE", "ENDIF", "SPICE", "ENDSPICE",
};

// The netlist keyword rows tried before the table, in their order.
const int kKeywordRows[] = {kKwInclude, kKwParameters, kKwDefine, kKwIc, kKwNodeset, kKwOptions, kKwSkipLLoop,
                            kKwModel, kKwLibrary, kKwLib, kKwMacro, kKwParam, kKwFunc, kKwLoadop, kKwTr,
                            kKwHelp, kKwTf, kKwSens, kKwArray, kKwMeasure, kKwWarning, kKwPath, kKwVar};

// The end of the text and '(' close a word too: ".TEMP(" holds the command TEMP, ".TEMPX" does
// not.
bool EndsWord(std::string_view text, size_t at)
{
    return at >= text.size() || IsTxtSpace(static_cast<unsigned char>(text[at])) || text[at] == '(';
}

// The casts to unsigned char matter: toupper is undefined for negative values, which 8-bit
// characters can have.
bool StartsNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// A line beginning with the marker, followed by white space, the end or ';'.
bool BeginsMarker(std::string_view line, std::string_view marker)
{
    if (!StartsNoCase(line, marker))
        return false;
    // The length is compared first because line[marker.size()] exists only in a longer line.
    // "$ENCRYPTED_STARTX" is refused here although it begins with the marker.
    return line.size() == marker.size() || IsTxtSpace(static_cast<unsigned char>(line[marker.size()])) ||
           line[marker.size()] == ';';
}

// Gives line.size() for an empty or blank line, so callers compare the result with the size before
// they index.
size_t FirstNonBlank(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return i;
}

// Case counts here. The place must not lie beyond the line's end, or compare throws; a line with
// fewer than five characters left simply does not match.
bool IsWatchMark(std::string_view line, size_t at)
{
    return line.compare(at, 5, ";$OXE") == 0;
}

} // namespace

// pageInUse keeps its default of true, so a caller that paints an unused page has to clear it. A
// document without a run does not count as plain text.
CTxtColorContext TextColorContextOf(CTxtDoc& document)
{
    CTxtColorContext context;
    context.run = document.GetThread();
    context.plainText = context.run && context.run->spiceDialect == kDialectNone;
    context.section = 0;
    return context;
}

bool IsTxtCommentLine(std::string_view line)
{
    const size_t i = FirstNonBlank(line);
    if (i >= line.size())
        return false;
    return line[i] == '*' || (line[i] == ';' && !IsWatchMark(line, i));
}

int TxtKeywordLength(std::string_view text, bool plainText)
{
    if (text.empty() || text[0] != '.')
        return 0;
    // The netlist readers take a zero-terminated string, which a view into a longer buffer does
    // not offer.
    const std::string copy(text);
    for (int row : {kKwIf, kKwElse, kKwElif, kKwEndif})
        if (const int n = IsKeyword(copy.c_str(), row))
            return n;
    // The conditional keywords are tried above this return because they count in plain text as
    // well.
    if (plainText)
        return 0;
    // The fixed lengths include the full stop: ".SUBCKT" has 7 characters, ".ENDS" 5, ".SPICE" 6
    // and ".ENDSPICE" 9.
    if (IsSubcktLine(copy.c_str()))
        return 7;
    if (IsEndsLine(copy.c_str()))
        return 5;
    if (IsSpiceLine(copy.c_str()))
        return 6;
    if (IsEndSpiceLine(copy.c_str()))
        return 9;
    for (int row : kKeywordRows)
        if (const int n = IsKeyword(copy.c_str(), row))
            return n;
    // EndsWord demands a whole word, so the order of this table does not matter: for ".OPTION" the
    // row OPT fails at the 'I' and the row OPTION hits with 6 + 1 = 7.
    for (const char* name : kDotCommands) {
        const size_t n = std::strlen(name);
        if (StartsNoCase(text.substr(1), name) && EndsWord(text, n + 1))
            return static_cast<int>(n) + 1;
    }
    return 0;
}

// In "R1 a b ;$OXE x ;note" the ';' at 7 opens a watch mark and is passed over, and the result is
// 15.
size_t FindInlineComment(std::string_view line, size_t from)
{
    for (size_t at = line.find(';', from); at != std::string_view::npos; at = line.find(';', at + 1))
        if (!IsWatchMark(line, at))
            return at;
    return std::string_view::npos;
}

bool IsClassMarkerLine(std::string_view line)
{
    const size_t i = FirstNonBlank(line);
    return i < line.size() && (line[i] == '.' || line[i] == '$');
}

namespace {

constexpr uint8_t kStateInactive = 1;
constexpr uint8_t kStateProtected = 2;

// The class of a line that is no marker line, read in the state.
uint8_t PlainLineClass(std::string_view line, uint8_t state)
{
    // Inactive is tested before protected, so a line with both bits set is inactive.
    // ComputeLineClasses ranks its marker lines in the same order.
    if (state & kStateInactive)
        return kTxtLineInactive;
    if (state & kStateProtected)
        return kTxtLineEncrypted;
    return IsTxtCommentLine(line) ? kTxtLineComment : kTxtLineNormal;
}

} // namespace

void ComputeLineClasses(const CTxtEditText& text, const CTxtColorContext& context, CTxtLineClasses& out)
{
    const size_t lines = static_cast<size_t>(text.LineCount());
    out.classes.assign(lines, kTxtLineNormal);
    out.states.assign(lines, 0);
    if (context.plainText)
        return;
    if (!context.pageInUse) {
        std::fill(out.classes.begin(), out.classes.end(), kTxtLineInactive);
        return;
    }
    // Stands in for the run's field when there is no run, and is declared before the scope object
    // so that it outlives it.
    int noRun = 0;
    CSwitchScope quiet(context.run ? context.run->messagesSuppressed : noRun, 1);
    // A condition that does not evaluate (its symbols are read only by a run) takes its branch as
    // off without marking the line; misplaced .ELSE, .ELIF and .ENDIF lines are errors.
    CIfStack conditions(0, context.run, 1, context.run ? context.section : -1);
    int depth = 0;
    for (size_t i = 0; i < lines; ++i) {
        const std::string_view line = text.LineView(static_cast<int>(i));
        const size_t first = FirstNonBlank(line);
        // Taken before the marker on the line is processed: the state stored for an .IF line is
        // the one its predecessors leave, not the one it creates.
        const uint8_t state = static_cast<uint8_t>((conditions.active[conditions.depth] ? 0 : kStateInactive) |
                                                   (depth > 0 ? kStateProtected : 0));
        out.states[i] = state;
        if (!IsClassMarkerLine(line)) {
            out.classes[i] = PlainLineClass(line, state);
            continue;
        }
        const std::string_view from = line.substr(first);
        // Protected blocks nest, and an end marker at depth 0 changes nothing. The depth moves
        // before the line is classed, so the start line already counts as protected while the end
        // line of the outermost block no longer does.
        if (BeginsMarker(from, "$ENCRYPTED_START"))
            ++depth;
        else if (depth > 0 && BeginsMarker(from, "$ENCRYPTED_END"))
            --depth;
        int status = kStatusOk;
        int directive = 0;
        // The line is read in place: the buffer ends in CR LF and a zero byte.
        const int active = conditions.ProcessLine(nullptr, from.data(), &status, &directive, 0);
        // An error outranks inactive, and inactive outranks protected. A marker line that meets no
        // case keeps the normal class assigned at the start.
        if (status != kStatusOk)
            out.classes[i] = kTxtLineError;
        else if (!active)
            out.classes[i] = kTxtLineInactive;
        else if (depth > 0)
            out.classes[i] = kTxtLineEncrypted;
        else if (IsTxtCommentLine(line))
            out.classes[i] = kTxtLineComment;
    }
}

// The absence of marker lines is not tested here; the caller has to establish it with
// IsClassMarkerLine for the old and the new lines.
bool ReclassEditedLines(const CTxtEditText& text, const CTxtColorContext& context, CTxtLineClasses& classes,
                        int line, int removedLines, int addedLines)
{
    const int before = static_cast<int>(classes.classes.size());
    // The line counts must agree: with 10 classes, 2 lines removed and 1 added, the text must now
    // have 9 lines. The test runs before anything is changed, so a refusal leaves the classes as
    // they were.
    if (line < 0 || removedLines < 0 || addedLines < 0 || line + removedLines >= before ||
        before - removedLines + addedLines != text.LineCount() || classes.states.size() != classes.classes.size())
        return false;
    // Without a marker among them, the added lines cannot switch the state, so they all inherit
    // that of the line before them.
    const uint8_t state = classes.states[line];
    classes.classes.erase(classes.classes.begin() + line + 1, classes.classes.begin() + line + 1 + removedLines);
    classes.states.erase(classes.states.begin() + line + 1, classes.states.begin() + line + 1 + removedLines);
    classes.classes.insert(classes.classes.begin() + line + 1, static_cast<size_t>(addedLines), kTxtLineNormal);
    classes.states.insert(classes.states.begin() + line + 1, static_cast<size_t>(addedLines), state);
    if (context.plainText || !context.pageInUse)
        std::fill(classes.classes.begin() + line, classes.classes.begin() + line + addedLines + 1,
                  context.plainText ? kTxtLineNormal : kTxtLineInactive);
    else
        for (int i = line; i <= line + addedLines; ++i)
            classes.classes[i] = PlainLineClass(text.LineView(i), state);
    return true;
}

std::vector<CTxtColorRun> LineColorRuns(std::string_view line, uint8_t lineClass, const CTxtColorContext& context)
{
    std::vector<CTxtColorRun> runs;
    const int length = static_cast<int>(line.size());
    if (length == 0)
        return runs;
    auto whole = [&](TxtColorRole role) {
        runs.push_back({0, length, role});
        return runs;
    };
    // Tested before plainText, so a page not in use paints disabled even in the plain dialect.
    if (!context.pageInUse)
        return whole(TxtColorRole::kDisabled);
    if (!context.plainText) {
        switch (lineClass) {
        case kTxtLineEncrypted: return whole(TxtColorRole::kEncrypted);
        case kTxtLineInactive: return whole(TxtColorRole::kDisabled);
        case kTxtLineError: return whole(TxtColorRole::kError);
        case kTxtLineComment: return whole(TxtColorRole::kComment);
        default: break;
        }
    }
    const size_t first = FirstNonBlank(line);
    int keywordEnd = 0;
    // With first = 2 and a keyword length of 5 the keyword run is [0, 7): the leading blanks
    // belong to it, which keeps the runs covering the line from column 0.
    if (first < line.size() && line[first] == '.')
        if (const int k = TxtKeywordLength(line.substr(first), context.plainText))
            keywordEnd = static_cast<int>(first) + k;
    if (keywordEnd > 0)
        runs.push_back({0, keywordEnd, TxtColorRole::kKeyword});
    const size_t comment = context.plainText ? std::string_view::npos : FindInlineComment(line, first);
    // The maximum keeps the runs from overlapping should a ';' fall inside the keyword.
    const int textEnd = comment == std::string_view::npos ? length : std::max(static_cast<int>(comment), keywordEnd);
    if (textEnd > keywordEnd)
        runs.push_back({keywordEnd, textEnd, TxtColorRole::kText});
    if (textEnd < length)
        runs.push_back({textEnd, length, TxtColorRole::kComment});
    return runs;
}

std::vector<CTxtColorRun> FindSearchHits(std::string_view line, std::string_view word, bool matchCase, bool wholeWord)
{
    std::vector<CTxtColorRun> hits;
    // An empty word would match everywhere without moving the position on, and the loop below
    // would not end.
    if (word.empty())
        return hits;
    auto same = [matchCase](char a, char b) {
        return matchCase ? a == b
                         : std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    };
    size_t at = 0;
    while (at + word.size() <= line.size()) {
        bool match = std::equal(word.begin(), word.end(), line.begin() + at, same);
        // The line's start and end count as word borders. A match refused here moves on by one
        // character only, so a later one that overlaps it is still found.
        if (match && wholeWord) {
            const bool before = at > 0 && IsTxtWordChar(static_cast<unsigned char>(line[at - 1]));
            const size_t end = at + word.size();
            const bool after = end < line.size() && IsTxtWordChar(static_cast<unsigned char>(line[end]));
            match = !before && !after;
        }
        if (match) {
            hits.push_back({static_cast<int>(at), static_cast<int>(at + word.size()), TxtColorRole::kText});
            // Continuing behind the hit rules out overlaps: "aa" in "aaa" gives only [0, 2).
            at += word.size();
        } else {
            ++at;
        }
    }
    return hits;
}
