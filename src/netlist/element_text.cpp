/*
 * Picks the pieces of SPICE element text apart, either from characters through a caller's cursor
 * or from the last statement's tokens through a caller's index. A reader that finds its group
 * moves the cursor or index behind it; one that finds the group unclosed reports against the
 * element and leaves the position as it was. The token readers return a heap copy that passes to
 * the caller. ReadCouplingLine hands nothing back and stores what it reads as attributes of the
 * element.
 */
#include "netlist/element_text.h"

#include "netlist/search_paths.h"
#include "cirdata/circuit_records.h"
#include "support/source_files.h"
#include "netlist/define_table.h"
#include "netlist/element_lines.h"
#include "netlist/run_object.h"
#include "netlist/space_scan.h"
#include "netlist/spice_text.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/token_table.h"
#include "support/wait_dialog.h"

#include <cstring>
#include <string>

namespace {

// Reports 11900 "Expecting '%s'." against the element.
int ReportExpecting(CThread* run, CCirRecord* element, const char* expected)
{
    return ReportElementError(run, element, kMsgExpecting, expected);
}

// The tokens of the last statement end at the first empty slot.
bool HasToken(const CTokenTable& tokens, int index)
{
    // The range is tested before the slot is read, so callers may ask for index + 1 at the end of
    // a statement without a check of their own.
    return index >= 0 && static_cast<uint32_t>(index) < tokens.count && *tokens.Token(static_cast<uint32_t>(index));
}

char* OwnedCopy(const std::string& text)
{
    return str_dup(text.c_str());
}

} // namespace

int AcOutputFormIndex(const char* word)
{
    // The position in this array is the result, so the order of the words must stay: "DEG" gives
    // 2.
    static const char* const forms[] = {"MAG", "DB", "DEG", "RAD", "R_I"};
    if (!word)
        return -1;
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(word, forms[i]) == 0)
            return i;
    return -1;
}

int ReadBracedGroup(CThread* run, CCirRecord* element, std::string& text, const char** cursor)
{
    text.clear();
    const char* at = cursor && *cursor ? *cursor : "";
    if (*at != '{')
        return ReportExpecting(run, element, "{");
    // The text starts with '{', so depth is 1 after the first step and cannot fall below 0 before
    // the loop ends. For "{A*{B}}+1" it runs 1, 2, 1, 0 and the cursor is left on "+1".
    int depth = 0;
    const char* end = at;
    for (; *end; ++end) {
        if (*end == '{')
            ++depth;
        else if (*end == '}' && --depth == 0)
            break;
    }
    // The loop stops at the matching brace or at the terminating zero; here it was the zero. text
    // stays empty and the cursor unmoved.
    if (*end != '}')
        return ReportExpecting(run, element, "}");
    text.assign(at, static_cast<size_t>(end - at + 1));
    *cursor = end + 1;
    return kStatusOk;
}

// ---- the run object ----

void CThread::GetCurrentOrigin(CSourceOrigin& origin) const
{
    origin = CurrentLineOrigin();
}

// buffer must have room for kFileArgumentSize characters: strncpy fills the rest of a short path
// with zeros. It is written only on success.
int CThread::ResolveFileArgument(char* buffer, const char* statement)
{
    std::string text;
    const int status = ParseFileArgument(text, nullptr, statement, nullptr);
    if (status != kStatusOk) {
        if (!messagesSuppressed)
            WaitDialog(this, 0, "E", status, statement ? statement : "");
        // The status is the same when messages are suppressed, so a caller has to stop on it even
        // if nothing was shown.
        return kStatusAlreadyReported;
    }
    std::string path;
    FindFileInPaths(path, text.c_str(), kPathKindLibrary, nullptr, nullptr);
    std::strncpy(buffer, path.c_str(), kFileArgumentSize - 1);
    // strncpy writes no terminator when the path has 259 characters or more.
    buffer[kFileArgumentSize - 1] = 0;
    return kStatusOk;
}

// A first token that is more than the bare opening character is returned as it stands and counts
// as one token. A null result has two causes: no token at *index, which is silent, or a group that
// is not closed, which is reported.
char* CThread::ReadGroupedToken(const CTokenTable& tokens, CCirRecord* element, int* index, char opening,
                                char closing)
{
    if (!HasToken(tokens, *index))
        return nullptr;
    const char* first = tokens.Token(static_cast<uint32_t>(*index));
    if (first[0] != opening || first[1]) {
        ++*index;
        return str_dup(first);
    }
    const bool braces = opening == '{';
    std::string text = braces ? "{" : std::string(1, opening);
    int depth = 1;
    for (int i = *index + 1; HasToken(tokens, i); ++i) {
        const char* token = tokens.Token(static_cast<uint32_t>(i));
        const bool single = token[0] && !token[1];
        // depth falls at each closing token, but only the one that brings it to 0 ends the group;
        // an inner one goes on to be appended below. The tokens { A * { B } } give "{A*(B)}". As
        // this test comes before the one for the opening, a group whose two marks are equal ends
        // at the next mark.
        if (single && token[0] == closing && --depth == 0) {
            text += braces ? "}" : std::string(1, closing);
            *index = i + 1;
            return OwnedCopy(text);
        }
        if (single && token[0] == opening)
            ++depth;
        // Inner braces become parentheses: the group is one expression.
        if (braces && single && token[0] == '{')
            text += '(';
        else if (braces && single && token[0] == '}')
            text += ')';
        else
            text += token;
    }
    const char expected[2] = {closing, 0};
    ReportExpecting(this, element, expected);
    return nullptr;
}

char* CThread::JoinExpressionTokens(const CTokenTable& tokens, int* index, int* status)
{
    *status = kStatusOk;
    // SPICE3's LOG is the decimal logarithm, as ours is; every other dialect's is the natural one.
    const bool keepLog = CurrentDialect() == kDialectSpice3;
    std::string text;
    int i = *index;
    for (; HasToken(tokens, i); ++i) {
        std::string token = tokens.Token(static_cast<uint32_t>(i));
        // Only a whole token LOG is replaced, so a longer name that contains it is kept.
        if (!keepLog && token == "LOG")
            token = "LN";
        text += token;
        const char next = HasToken(tokens, i + 1) ? tokens.Token(static_cast<uint32_t>(i + 1))[0] : 0;
        const char own = token.empty() ? 0 : token[0];
        // Blanks keep neighbouring words apart but are left out behind '(', '=' and ',' and before
        // ')', '=' and ','. The tokens SIN ( A + B ) give "SIN (A + B)".
        const bool blank = own != '(' && own != '=' && own != ',' && next != 0 && next != ')' && next != '=' &&
                           next != ',';
        if (blank)
            text += ' ';
    }
    *index = i;
    char* joined = OwnedCopy(text);
    if (!joined)
        *status = kStatusOutOfMemory;
    return joined;
}

// The line is read in a fixed order: inductor names, coupling, core model. Words count as
// inductors while they begin with L, so a coupling that begins with L has to stand in braces or
// parentheses.
void CThread::ReadCouplingLine(CCirRecord* element, const char* text)
{
    const char* cursor = text ? text : "";
    std::string inductors;
    for (;;) {
        AdvanceSpace(&cursor, 1);
        if (*cursor != 'L' && *cursor != 'l')
            break;
        char name[101] = {};
        ScanIdentifier(name, sizeof name, &cursor, 1);
        inductors += name;
        inductors += ' ';
    }
    element->SetAttrValue(CirAttr("INDUCTORS"), inductors);
    std::string coupling;
    AdvanceSpace(&cursor, 1);
    if (*cursor == '{' || *cursor == '(') {
        // A group in braces or parentheses is the coupling value, whatever it holds (and however long).
        const char open = *cursor;
        const char close = open == '{' ? '}' : ')';
        int depth = 0;
        // The first pass takes the opening mark itself, which makes depth 1, so the test has to
        // stand at the end. Only marks of the same kind are counted: "(1-(K*2))" is taken whole.
        do {
            if (*cursor == open)
                ++depth;
            else if (*cursor == close)
                --depth;
            coupling += *cursor++;
        } while (*cursor && depth > 0);
    } else {
        char word[101] = {};
        ScanIdentifier(word, sizeof word, &cursor, 1);
        coupling = word;
    }
    element->SetAttrValue(CirAttr("COUPLING"), coupling);
    char model[101] = {};
    ScanIdentifier(model, sizeof model, &cursor, 1);
    // A line without a core model gives the element none (and adds no empty MODEL to a new one).
    if (model[0] || element->FindAttr(CirAttr(kAttrModel)))
        element->SetAttrValue(CirAttr(kAttrModel), model);
}
