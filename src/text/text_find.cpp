/*
 * Matching is a plain scan: FindInText tries one position after another with MatchesAt, which
 * compares case-folded characters and, if asked, checks the boundaries on both sides. Counting,
 * listing and replacing repeat the forward scan, each time resuming at the end of the last match,
 * so all three see the same matches. FindNextInPages runs the scan over the current page and then
 * over other pages or around the same page. StatementLinesAt stands apart: it classifies lines by
 * their first characters to find the extent of a statement.
 */
#include "text/text_find.h"

#include "support/char_class.h"
#include "support/word_match.h"

#include <algorithm>
#include <string>

namespace text_find {

// Whether word matches at position of text under the whole-word rule; freeLeft gives the match its
// left boundary whatever stands before it.
bool MatchesAt(std::string_view text, long position, std::string_view word, bool wholeWord, bool freeLeft)
{
    // The position must not be negative and the word not empty: the cast would turn -1 into a huge
    // index, and the last test reads the word's last character. FindInText ensures both.
    const size_t at = static_cast<size_t>(position);
    if (at + word.size() > text.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (ToUpperMap(text[at + i]) != ToUpperMap(word[i]))
            return false;
    if (!wholeWord)
        return true;
    // At position 0 there is no character before the match, so the left side passes without a
    // test.
    if (!freeLeft && at > 0 && !IsWordBoundary(text[at - 1], text[at]))
        return false;
    // A match that ends with the text is tested against a NUL in place of the next character, so
    // nothing is read past the view.
    const char after = at + word.size() < text.size() ? text[at + word.size()] : '\0';
    return IsWordBoundary(text[at + word.size() - 1], after);
}

// The search of one page from start in the direction asked, from its own end or start when start
// is -1.
long SearchPage(std::string_view text, long start, std::string_view word, bool wholeWord, bool upward)
{
    // Upward, the start is the end of the page because FindInText takes it as the limit where a
    // match must end, not where it begins.
    if (start < 0)
        start = upward ? static_cast<long>(text.size()) : 0;
    return FindInText(text, start, 0, word, wholeWord, upward);
}

enum class LineKind { kContinuation, kEmpty, kComment, kOther };

// Characters beyond this count play no part in classifying a line: one with 438 leading blanks
// counts as empty whatever follows them.
constexpr size_t kStatementLineLimit = 438;

// Line end characters are dropped only at the back. The result is a view into the argument, so it
// must not outlive the text it came from.
std::string_view TrimBlanks(std::string_view text)
{
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

LineKind KindOfLine(std::string_view line)
{
    std::string_view text = TrimBlanks(line.substr(0, kStatementLineLimit));
    if (text.empty())
        return LineKind::kEmpty;
    // The rest after the '+' decides: "+ * note" is a comment, while "+ 5k" and a lone "+" are
    // continuations.
    if (text[0] == '+') {
        text = TrimBlanks(text.substr(1));
        return !text.empty() && (text[0] == '*' || text[0] == ';') ? LineKind::kComment : LineKind::kContinuation;
    }
    return text[0] == '*' || text[0] == ';' ? LineKind::kComment : LineKind::kOther;
}

// Only the line's characters are folded to upper case, so the keywords in the list must be written
// in upper case.
bool IsConditionalLine(std::string_view line)
{
    const std::string_view text = TrimBlanks(line.substr(0, kStatementLineLimit));
    for (const std::string_view keyword : {".IF", ".ELSE", ".ELIF", ".ENDIF"}) {
        if (text.size() < keyword.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < keyword.size() && same; ++i)
            same = ToUpperMap(text[i]) == keyword[i];
        // A keyword followed by a CC_IDENT character is the beginning of a longer word and does
        // not count; the loop then tries the remaining keywords.
        if (same && (text.size() == keyword.size() || !HasClass(text[keyword.size()], CC_IDENT)))
            return true;
    }
    return false;
}

} // namespace text_find


long FindInText(std::string_view text, long start, long lowerBound, std::string_view word, bool wholeWord,
                bool upward)
{
    // The repeating callers rely on this: an empty word would match everywhere and advance them by
    // 0, so their loops would never end.
    if (word.empty())
        return -1;
    const long length = static_cast<long>(text.size());
    const long wordLength = static_cast<long>(word.size());
    start = std::clamp(start, 0L, length);
    if (!upward) {
        for (long at = start; at + wordLength <= length; ++at)
            if (text_find::MatchesAt(text, at, word, wholeWord, at == start))
                return at;
        return -1;
    }
    // The match must end at or before start. With "abcabc", word "abc" and start 6 the first
    // position tried is 3, a match; searching again from 3 gives 0. A start smaller than the word
    // makes the position negative and the loop does not run.
    for (long at = start - wordLength; at >= std::max(lowerBound, 0L); --at)
        if (text_find::MatchesAt(text, at, word, wholeWord, false))
            return at;
    return -1;
}

int CountMatches(std::string_view text, std::string_view word, bool wholeWord)
{
    // Resuming behind each match keeps them apart: "aa" in "aaaa" is found at 0 and 2, which
    // counts 2, not 3.
    int count = 0;
    for (long at = FindInText(text, 0, 0, word, wholeWord, false); at >= 0;
         at = FindInText(text, at + static_cast<long>(word.size()), 0, word, wholeWord, false))
        ++count;
    return count;
}

std::vector<std::pair<long, long>> FindMatches(std::string_view text, std::string_view word, bool wholeWord)
{
    std::vector<std::pair<long, long>> matches;
    const long length = static_cast<long>(word.size());
    for (long at = FindInText(text, 0, 0, word, wholeWord, false); at >= 0;
         at = FindInText(text, at + length, 0, word, wholeWord, false))
        matches.emplace_back(at, at + length);
    return matches;
}

std::string ReplaceMatches(std::string_view text, std::string_view word, std::string_view replacement,
                           bool wholeWord, int* count)
{
    const int matches = CountMatches(text, word, wholeWord);
    if (count)
        *count = matches;
    std::string result;
    if (matches == 0)
        return std::string(text);
    // This is an upper bound, since the replaced words are not subtracted; it spares reallocations
    // while appending.
    result.reserve(text.size() + static_cast<size_t>(matches) * replacement.size());
    long copied = 0;
    // The search reads the old text, so a replacement that contains the word is not replaced
    // again. For "a+a" with "a" replaced by "bb", copied goes from 0 to 1 to 3 and the result is
    // "bb+bb".
    for (long at = FindInText(text, 0, 0, word, wholeWord, false); at >= 0;
         at = FindInText(text, at + static_cast<long>(word.size()), 0, word, wholeWord, false)) {
        result.append(text.substr(static_cast<size_t>(copied), static_cast<size_t>(at - copied)));
        result.append(replacement);
        copied = at + static_cast<long>(word.size());
    }
    result.append(text.substr(static_cast<size_t>(copied)));
    return result;
}

CTextSearchHit FindNextInPages(const CTextSearchPages& pages, int section, int page, long start,
                               std::string_view word, bool wholeWord, bool upward, bool otherPages)
{
    CTextSearchHit hit;
    // A current page that the search passes by ends it at once with no hit, even when other pages
    // were asked for.
    const std::string* current = pages.PageText(section, page);
    if (!current || word.empty())
        return hit;
    // Searches one page (from its end or start); true when it holds a match.
    const auto search = [&](int s, int p) {
        const std::string* text = pages.PageText(s, p);
        if (!text)
            return false;
        const long at = text_find::SearchPage(*text, -1, word, wholeWord, upward);
        if (at < 0)
            return false;
        hit = {s, p, at};
        return true;
    };
    const long found = FindInText(*current, start, 0, word, wholeWord, upward);
    if (found >= 0)
        return {section, page, found};
    if (otherPages) {
        const int sections = pages.SectionCount();
        // First sweep: the pages after the current one in its section, every page of the others.
        if (!upward) {
            for (int s = section; s < sections; ++s)
                for (int p = s == section ? page + 1 : 0; p < pages.PageCount(s); ++p)
                    if (search(s, p))
                        return hit;
        } else {
            for (int s = sections - 1; s >= section; --s)
                for (int p = pages.PageCount(s) - 1; p >= (s == section ? page + 1 : 0); --p)
                    if (search(s, p))
                        return hit;
        }
        // Second sweep: every page of the sections up to the current one, the current page too.
        if (section != 0 || start != 0) {
            if (!upward) {
                for (int s = 0; s <= section; ++s)
                    for (int p = 0; p < pages.PageCount(s); ++p)
                        if (search(s, p))
                            return hit;
            } else {
                for (int s = section; s >= 0; --s)
                    for (int p = pages.PageCount(s) - 1; p >= 0; --p)
                        if (search(s, p))
                            return hit;
            }
        }
        // The wrap below is thus reached only when the search is confined to one page.
        return hit;
    }
    // A downward search from 0 has already covered the whole page.
    if (start == 0)
        return hit;
    // The wrap around: the rest of the current page.
    const long wrapped = upward ? FindInText(*current, static_cast<long>(current->size()), start, word, wholeWord, true)
                                : FindInText(*current, 0, 0, word, wholeWord, false);
    if (wrapped >= 0)
        hit = {section, page, wrapped};
    return hit;
}

void StatementLinesAt(int lineCount, const std::function<std::string(int)>& lineAt, int line, int* first, int* last)
{
    int start = line;
    // Upward: the continued statement's first line, never above line 1.
    for (int at = line; at >= 2; --at) {
        const text_find::LineKind kind = text_find::KindOfLine(lineAt(at));
        if (kind == text_find::LineKind::kContinuation || kind == text_find::LineKind::kEmpty)
            start = at - 1;
        else if (kind == text_find::LineKind::kComment)
            start = start == at ? at - 1 : start;
        else
            break;
    }
    int end = line;
    // The test needs the start found above, not the line asked for. For a conditional statement
    // the last line stays the line asked for.
    if (!text_find::IsConditionalLine(lineAt(start))) {
        for (int at = line + 1; at < lineCount; ++at) {
            const text_find::LineKind kind = text_find::KindOfLine(lineAt(at));
            if (kind == text_find::LineKind::kOther)
                break;
            // A comment moves the end only when a continuation or empty line follows it, so
            // comments that trail the statement stay outside.
            if (kind != text_find::LineKind::kComment)
                end = at;
        }
    }
    *first = start;
    *last = end;
}
