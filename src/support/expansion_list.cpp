/*
 * Turns a list text into names by recursive descent: items are read from left to right, and the
 * text inside a bracket group is again a list that goes through the same reader one level deeper.
 * Each public call builds a fresh expander, which carries the source of pattern names, the pattern
 * switch and the nesting depth through the recursion. With patterns on, ExpandBrackets works
 * differently: the first group is replaced by each alternative and the result is expanded again.
 * Finished names pass one gate that enforces the size limit, and the first failure ends the whole
 * expansion.
 */
#include "support/expansion_list.h"

#include "support/char_class.h"
#include "support/name_array.h"
#include "support/status_codes.h"

#include <cstring>
#include <limits>

namespace {

void SkipSpace(const char* text, size_t& position)
{
    while (HasClass(text[position], CC_SPACE))
        ++position;
}

// Up to kListWordMax decimal digits at position, saturated at the largest 64-bit value.
uint64_t ReadRangeNumber(const char* text, size_t& position)
{
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    uint64_t value = 0;
    for (size_t digits = 0; digits < kListWordMax && HasClass(text[position], CC_DIGIT); ++digits) {
        const uint64_t digit = static_cast<uint64_t>(text[position++] - '0');
        // The test comes before the multiplication, so nothing wraps: at 1844674407370955161 a
        // digit 5 still fits and gives exactly 18446744073709551615, while a digit 6 saturates.
        // Once saturated, the value stays there for any further digit.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

// One expansion with its run, its pattern switch and the depth of the lists being expanded.
class ListExpander {
public:
    ListExpander(const CPatternNameSource* run, bool patterns) : run_(run), patterns_(patterns) {}

    int NameList(const char* text, CNameArray& names);
    int Brackets(const char* text, CNameArray& names);

private:
    // Expands a part of the text one level deeper.
    int NestedList(const std::string& text, CNameArray& names);
    int NestedBrackets(const std::string& text, CNameArray& names);
    // One item that holds a '[' group at position (after its leading word).
    int BracketItem(const char* text, size_t& position, const std::string& word, CNameArray& names);
    int AddOrCollect(const std::string& name, CNameArray& names);

    const CPatternNameSource* run_;
    bool patterns_;
    // Shared by NestedList and NestedBrackets, so both kinds of nesting count against one limit.
    // Both lower it again before they pass on a failure.
    int depth_ = 0;
};

// Adds one name unless the array is full; a name already there (or an empty one) costs no room.
int AddExpandedName(const std::string& name, CNameArray& names)
{
    if (name.empty())
        return kStatusOk;
    // The lookup runs only once the array is full; a repeat is still accepted then, because it
    // takes no room.
    if (names.Size() >= kMaxExpandedNames && names.Find(name) < 0)
        return kStatusListSeparatorMissing;
    names.Add(name);
    return kStatusOk;
}

int AddAll(const CNameArray& from, CNameArray& names)
{
    for (const std::string& name : from.Names())
        if (const int status = AddExpandedName(name, names))
            return status;
    return kStatusOk;
}

int ListExpander::AddOrCollect(const std::string& name, CNameArray& names)
{
    // The '@' is looked for after the pieces are joined, so '[R,C]@' forms R@ and C@ here and each
    // is then looked up in the run. Without a run a pattern succeeds and adds nothing.
    if (!patterns_ || name.empty() || name.back() != '@')
        return AddExpandedName(name, names);
    if (!run_)
        return kStatusOk;
    CNameArray matches;
    run_->CollectMatchingNames(name.c_str(), matches);
    return AddAll(matches, names);
}

int ListExpander::NestedList(const std::string& text, CNameArray& names)
{
    if (depth_ >= kMaxListNesting)
        return kStatusListSeparatorMissing;
    ++depth_;
    const int status = NameList(text.c_str(), names);
    --depth_;
    return status;
}

int ListExpander::NestedBrackets(const std::string& text, CNameArray& names)
{
    if (depth_ >= kMaxListNesting)
        return kStatusListSeparatorMissing;
    ++depth_;
    const int status = Brackets(text.c_str(), names);
    --depth_;
    return status;
}

int ListExpander::BracketItem(const char* text, size_t& position, const std::string& word,
                              CNameArray& names)
{
    const size_t groupLength = FindBracketEnd(text + position);
    if (groupLength == 0)
        return kStatusListBracketMissing;
    CNameArray alternatives;
    // The length counts both brackets, so the inner text is two shorter: '[A,B]' has length 5 and
    // passes on 'A,B'. An empty group yields no alternatives, and the item then adds no names.
    if (const int status = NestedList(std::string(text + position + 1, groupLength - 2), alternatives))
        return status;
    position += groupLength;

    SkipSpace(text, position);
    std::string suffix;
    bool suffixDigits = true;
    ReadListWord(text, position, suffix, suffixDigits, patterns_);
    SkipSpace(text, position);

    // Further groups: the rest of the item, without the space between its pieces, is a list of its
    // own whose names follow each name of the first group.
    CNameArray rest;
    if (text[position] == '[') {
        std::string restText;
        // Groups are copied whole, so a comma inside one does not end the item, while the first
        // comma outside a group does. For 'W[a,b]S[1,2]' the rest is '[1,2]', which expands to 1
        // and 2.
        while (text[position] && text[position] != ',') {
            if (text[position] == '[') {
                const size_t length = FindBracketEnd(text + position);
                if (length == 0)
                    return kStatusListBracketMissing;
                restText.append(text + position, length);
                position += length;
            } else {
                if (!HasClass(text[position], CC_SPACE))
                    restText += text[position];
                ++position;
            }
        }
        if (const int status = NestedList(restText, rest))
            return status;
    }

    const uint64_t restCount = rest.Size() > 0 ? static_cast<uint64_t>(rest.Size()) : 1;
    if (static_cast<uint64_t>(alternatives.Size()) * restCount > kMaxExpandedNames)
        return kStatusListSeparatorMissing;

    // A rest that expanded to nothing also comes this way: '[A][]' gives A.
    if (rest.Size() == 0) {
        for (const std::string& alternative : alternatives.Names())
            if (const int status = AddOrCollect(word + alternative + suffix, names))
                return status;
        return kStatusOk;
    }
    // The tails form the outer loop, which makes the first group vary fastest: WaS1, WbS1, WaS2,
    // WbS2.
    for (const std::string& tail : rest.Names())
        for (const std::string& alternative : alternatives.Names())
            if (const int status = AddOrCollect(word + alternative + suffix + tail, names))
                return status;
    return kStatusOk;
}

int ListExpander::NameList(const char* text, CNameArray& names)
{
    size_t position = 0;
    SkipSpace(text, position);
    if (!text[position])
        return kStatusOk;
    for (;;) {
        const size_t itemStart = position;
        std::string word;
        bool allDigits = true;
        ReadListWord(text, position, word, allDigits, patterns_);
        SkipSpace(text, position);

        int status = kStatusOk;
        if (text[position] == '[') {
            status = BracketItem(text, position, word, names);
        } else if (allDigits && text[position] == ':') {
            // ReadListWord has consumed the first number, so the position goes back for
            // ParseNumberRange to read the whole range. allDigits stays true for an empty word,
            // which is how ':3' arrives here as 0 to 3.
            position = itemStart;
            uint64_t first = 0;
            uint64_t last = 0;
            ParseNumberRange(text, position, first, last);
            // Counted before anything is made: a range of a billion costs nothing.
            if (last - first >= static_cast<uint64_t>(kMaxExpandedNames))
                return kStatusListSeparatorMissing;
            // The end is tested after the name is added, not as value <= last, because last may be
            // the largest 64-bit value and the increment would then wrap. Names are made from the
            // number, so '00:03' gives 0, 1, 2, 3 without the leading zeros.
            for (uint64_t value = first;; ++value) {
                if ((status = AddExpandedName(std::to_string(value), names)) != kStatusOk ||
                    value == last)
                    break;
            }
        } else {
            // An empty word, as between the commas of 'A,,B', comes here too and adds nothing; a
            // comma at the very end is refused further down.
            status = AddOrCollect(word, names);
        }
        if (status != kStatusOk)
            return status;

        SkipSpace(text, position);
        if (!text[position])
            return kStatusOk;
        if (text[position] != ',')
            return kStatusListSeparatorMissing;
        ++position;
        SkipSpace(text, position);
        if (!text[position])
            return kStatusListValueMissing;
    }
}

int ListExpander::Brackets(const char* text, CNameArray& names)
{
    if (!patterns_)
        return NameList(text, names);
    const char* open = std::strchr(text, '[');
    if (!open)
        return kStatusOk;
    const size_t groupLength = FindBracketEnd(open);
    if (groupLength == 0)
        return kStatusListBracketMissing;

    const std::string prefix(text, static_cast<size_t>(open - text));
    const std::string suffix(open + groupLength);
    CNameArray alternatives;
    if (const int status = NestedList(std::string(open + 1, groupLength - 2), alternatives))
        return status;

    // Groups are replaced from left to right, so the last one varies fastest, unlike in
    // BracketItem: '[A,B][1,2]' gives A1, A2, B1, B2 here.
    for (const std::string& alternative : alternatives.Names()) {
        const std::string formed = prefix + alternative + suffix;
        CNameArray expanded;
        if (const int status = NestedBrackets(formed, expanded))
            return status;
        // When formed has no '[' left, the nested call adds nothing and the formed text is itself
        // the finished name.
        const int status = expanded.Size() > 0 ? AddAll(expanded, names) : AddExpandedName(formed, names);
        if (status != kStatusOk)
            return status;
    }
    return kStatusOk;
}

} // namespace

int ExpandBrackets(const CPatternNameSource* run, const char* text, CNameArray& names, bool patterns)
{
    return ListExpander(run, patterns).Brackets(text ? text : "", names);
}

int ExpandNameList(const CPatternNameSource* run, const char* text, CNameArray& names, bool patterns)
{
    return ListExpander(run, patterns).NameList(text ? text : "", names);
}

size_t FindBracketEnd(const char* text)
{
    int depth = 0;
    for (size_t i = 0; text[i]; ++i) {
        if (text[i] == '[') {
            ++depth;
        } else if (text[i] == ']' && --depth == 0) {
            // The bracket that brings the depth back to 0 ends the group: '[a[b]c]' gives 7, not
            // 5. A real group is at least 2 long, which leaves 0 free to mean failure.
            return i + 1;
        }
    }
    return 0;
}

int ParseNumberRange(const char* text, size_t& position, uint64_t& first, uint64_t& last)
{
    SkipSpace(text, position);
    first = ReadRangeNumber(text, position);
    last = first;
    SkipSpace(text, position);
    if (text[position] != ':')
        return 1;
    ++position;
    SkipSpace(text, position);
    const uint64_t second = ReadRangeNumber(text, position);
    // last already holds the first number, so one assignment orders the pair: for '7:3' first
    // becomes 3 and last stays 7.
    if (second < first)
        first = second;
    else
        last = second;
    return 0;
}

void ReadListWord(const char* text, size_t& position, std::string& word, bool& allDigits,
                  bool patterns)
{
    word.clear();
    for (;;) {
        const char c = text[position];
        const bool take = patterns ? HasClass(c, CC_IDENT) || c == '$' || (c == '.' && text[position + 1] != '.')
                                   : HasClass(c, CC_ALNUM);
        if (!take || word.size() >= kListWordMax)
            break;
        // The flag is cleared here but never set, so the caller must pass it in as true.
        if (!HasClass(c, CC_DIGIT))
            allDigits = false;
        word += c;
        ++position;
    }
    for (int at = 0; patterns && at < 2 && text[position] == '@' && word.size() < kListWordMax; ++at) {
        word += '@';
        ++position;
        allDigits = false;
    }
}
