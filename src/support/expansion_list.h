// Expansion lists: one text that names many signals. 'D[0:7]' stands for D0 to D7, '[A,B]X' for AX
// and BX, ':3' for 0 to 3; with patterns on, 'V([1:3])' stands for V(1) to V(3), R@ for every element
// of the run whose name begins with R and OUT@@ for every node whose name begins with OUT.
//
// The names go into a CNameArray, which drops empty names and repeats (without regard to case), so
// the first appearance fixes the order. A failure returns kStatusListValueMissing,
// kStatusListSeparatorMissing or kStatusListBracketMissing (status_codes.h); names added before it
// stay in the array and callers discard them.
//
// An expansion may not put more than kMaxExpandedNames names into one array: the name that would
// exceed it is refused with kStatusListSeparatorMissing, and a range or bracket item that alone would
// make more candidates is refused before any of its names is made, so a range such as 0:999999999
// costs nothing. Lists nested deeper than kMaxListNesting are refused with the same status.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class CNameArray;

// Where the names of '@' patterns come from: the run object.
class CPatternNameSource {
public:
    virtual ~CPatternNameSource() = default;
    // Adds the names that match a pattern ending in '@'.
    virtual void CollectMatchingNames(const char* pattern, CNameArray& names) const = 0;
};

constexpr int kMaxExpandedNames = 10000;
constexpr int kMaxListNesting = 200;  // brackets inside brackets, and groups one after another
constexpr size_t kListWordMax = 99;   // characters of one word, and digits of one range number

// With patterns off: ExpandNameList of the whole text. With patterns on: expands every '[...]' group
// of an arbitrary text (a plot expression) and keeps the text around the groups; a text without '['
// adds nothing and returns 0, so that the caller uses it unchanged. run supplies the names of
// patterns; without it a pattern names nothing.
int ExpandBrackets(const CPatternNameSource* run, const char* text, CNameArray& names, bool patterns);

// Expands a comma-separated expansion list. Each item is a word, a range n:m (ascending whatever
// the order written), or a word with '[...]' groups: W[a,b]S gives WaS, WbS, and further groups that
// follow vary slower than the first ('[A,B][1,2]' gives A1, B1, A2, B2).
int ExpandNameList(const CPatternNameSource* run, const char* text, CNameArray& names, bool patterns);

// text begins with '['; the index just after the ']' that matches it (nesting counted), 0 when
// there is none.
size_t FindBracketEnd(const char* text);

// From position: blanks, digits, blanks, ':', blanks, digits; an empty number reads as 0 and a number
// too large for 64 bits as the largest value. Stores the smaller number in first and the larger in
// last and leaves position after the second number; returns 0. Returns 1, with both numbers the
// first one, when no ':' follows the first number.
int ParseNumberRange(const char* text, size_t& position, uint64_t& first, uint64_t& last);

// Reads one word at position into word (at most kListWordMax characters) and clears allDigits when
// a character of it is not a digit. Patterns on: identifier characters, '$', and '.' when no second
// '.' follows it, then up to two '@'. Patterns off: letters and digits only.
void ReadListWord(const char* text, size_t& position, std::string& word, bool& allDigits,
                  bool patterns);
