// Scanning helpers over the character classes: skipping space and groups, recognising numbers and
// braced expressions, checking and stripping brackets, wildcard and natural name comparison, and an
// in-place tokenizer.
//
// Routines that return a position return a pointer into the text they were given; the char*
// overloads serve callers that go on to edit the text.
#pragma once
#include <cstddef>
#include <cstdint>

// The space between netlist words. In netlist mode "space" is more than white space: a ';' comment
// runs to the end of its line, and a statement continues on the next line when that line (after its
// leading white space) begins with '+'; a whole line that begins with '*' there is a comment and is
// passed too.
//
// Number of characters to skip at text: white space, and in netlist mode also ';' comments,
// '*' comment lines and '+' continuation marks that follow a line feed.
int SkipSpace(const char* text, int netlistMode);
// Moves *cursor past what SkipSpace skips; returns the number of characters passed.
int AdvanceSpace(const char** cursor, int netlistMode);
int AdvanceSpace(char** cursor, int netlistMode);

// Advances the cursor over white space (CC_SPACE).
void str_skipws(const char** cursor);
void str_skipws(char** cursor);
// Advances the cursor over white space and commas.
void str_skipwscomma(const char** cursor);
void str_skipwscomma(char** cursor);

// First character whose class shares no bit with mask (the terminator stops a mask without a
// zero-byte class).
const char* str_skipclass(const char* text, uint32_t mask);
// The next character after the first one that is not white space; the end when there is none.
const char* str_nextnonblank(const char* text);

// Every character has a bit of mask (true for the empty text).
bool str_allclass(const char* text, uint32_t mask);
// Non-empty and decimal digits only.
bool str_isdigits(const char* text);
// The whole text is one plain number with optional sign, exponent and letters of a scale suffix or
// unit, white space allowed around it: 10k, -1.5e-3, 1e, '.'.
bool str_isnumber(const char* text);
// After white space, exactly one {...} group (nesting counted) and then only white space.
bool str_isbraced(const char* text);
// text is at '(': false when a ',' stands at the group's own level before its closing ')'.
bool str_isplaingroup(const char* text);

// The close character that matches the first open character (nesting counted), or the end.
const char* str_findclose(const char* text, char open, char close);
// At '\'': just after the next '\''. Otherwise just after the ')' that closes the first level of
// round brackets counted from here. The end of the text when there is no such character.
const char* str_skipgroup(const char* text);
// At '\'': just after the next '\''; otherwise just after the '}' that closes the first level of
// braces. In netlist mode every step also passes comments and continuation marks (AdvanceSpace),
// str_skipquoted also right after the opening quote.
const char* str_skipquoted(const char* text, int netlistMode);
const char* str_skipbraced(const char* text, int netlistMode);

inline char* str_skipclass(char* text, uint32_t mask)
{
    return const_cast<char*>(str_skipclass(static_cast<const char*>(text), mask));
}
inline char* str_nextnonblank(char* text)
{
    return const_cast<char*>(str_nextnonblank(static_cast<const char*>(text)));
}
inline char* str_findclose(char* text, char open, char close)
{
    return const_cast<char*>(str_findclose(static_cast<const char*>(text), open, close));
}
inline char* str_skipgroup(char* text)
{
    return const_cast<char*>(str_skipgroup(static_cast<const char*>(text)));
}
inline char* str_skipquoted(char* text, int netlistMode)
{
    return const_cast<char*>(str_skipquoted(static_cast<const char*>(text), netlistMode));
}
inline char* str_skipbraced(char* text, int netlistMode)
{
    return const_cast<char*>(str_skipbraced(static_cast<const char*>(text), netlistMode));
}

// Checks the nesting of round brackets and braces. *missing receives the bracket that a wrong or
// unclosed group lacks, *extra a closing bracket that has no opening one; both are 0 when the text is
// balanced. Returns 0, or 15002 when the scratch memory cannot be had.
int CheckBrackets(const char* text, char* missing, char* extra);

// With wildcard: str_wildmatch of pattern against text. Otherwise: pattern occurs in text, case ignored.
bool MatchName(const char* text, const char* pattern, bool wildcard);

// 0 when text begins with something that pattern matches, 1 otherwise. Case is ignored; '?' matches
// one character and '*' any run of characters (the empty run too); the end of the pattern ends the
// comparison with a match. When the text ends first, a rest of the pattern made of '*' and '?' only
// still matches.
int str_wildmatch(const char* pattern, const char* text);

// Natural order: runs of digits compare by their value, other runs as text without regard to case.
// A text that begins with '$' sorts before one that begins with a digit, and one that begins with a
// digit before one that begins with anything else; an empty text sorts after every other.
// Returns -1, 0 or 1.
int str_cmpnatural(const char* a, const char* b);

// Blanks out redundant bracket pairs in place: an outer pair that directly encloses another pair
// (unless keepDoubled), and a pair that encloses the whole text (unless keepWhole). Returns whether
// anything was blanked.
bool str_stripouter(char* text, char open, char close, bool keepWhole, bool keepDoubled);

// An in-place tokenizer: each token is cut out of the writable text by overwriting its terminator.
class CTextCursor {
public:
    explicit CTextCursor(char* text, int netlistMode = 0) : current(text), netlistMode(netlistMode) {}

    // The next token, or null at the end. A token is a maximal run of characters outside the separator
    // classes, in which a {...} group (when the mask holds CC_LBRACE) and a (...) group without a comma
    // at its own level (when the mask holds CC_LPAREN and keepCommaFreeGroups is set) count as one
    // character. With netlist mode and CC_BLANK in the mask, comments and continuation marks between
    // tokens are passed too.
    char* NextToken(uint32_t separators, bool keepCommaFreeGroups);

    char* current = nullptr;       // where scanning goes on; null when there is no text
    char* tokenEnd = nullptr;      // where the last token ended; null before the first
    int32_t netlistMode = 0;
    char terminator = 0;           // the character that the last token's end overwrote
};
