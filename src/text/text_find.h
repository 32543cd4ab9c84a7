// The search of the text and info pages of a circuit, without windows: a word found forward or
// backward in one page's text (without regard to case, optionally as a whole word), the search of
// Find Next across the pages of the visible sections with its wrap around the page it started in,
// the matches counted, and every match of a page replaced at once.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The program-wide options of the text search (section "Search Text" of the settings) and the
// texts being searched for and put in.
struct CTextSearchOptions {
    std::string searchText;    // at most kSearchTextLimit characters
    std::string replaceText;   // at most kSearchTextLimit characters
    int wholeWord = 0;
    int allTextPages = 0;
    int searchUp = 0;          // set by the last Find Next (0) or Find Previous (1)
};

constexpr size_t kSearchTextLimit = 255;

// The first position where word matches (and, with wholeWord, stands as a whole word) searching
// from start towards the text end, or, upward, from start - word length down to lowerBound; -1
// when none. A forward match at start itself needs no word boundary before it; an upward match
// needs one except at the text start.
long FindInText(std::string_view text, long start, long lowerBound, std::string_view word, bool wholeWord,
                bool upward);

// The matches of word in text, counted forward without overlapping.
int CountMatches(std::string_view text, std::string_view word, bool wholeWord);

// The matches (start, end) of word in text, forward without overlapping.
std::vector<std::pair<long, long>> FindMatches(std::string_view text, std::string_view word, bool wholeWord);

// The text with every match (forward, not overlapping) replaced; count receives the matches.
std::string ReplaceMatches(std::string_view text, std::string_view word, std::string_view replacement,
                           bool wholeWord, int* count);

// The pages a search visits: the text and info pages of the visible sections.
class CTextSearchPages {
public:
    virtual ~CTextSearchPages() = default;
    virtual int SectionCount() const = 0;
    virtual int PageCount(int section) const = 0;
    // The page's text, or null when the search passes the page by (no text or info page, or a
    // section that is not shown).
    virtual const std::string* PageText(int section, int page) const = 0;
};

// Where Find Next found the word: section, page and position; position -1 when nowhere.
struct CTextSearchHit {
    int section = -1;
    int page = -1;
    long position = -1;
    bool Found() const { return position >= 0; }
};

// Find Next from position start of the current page: that page in the direction asked; then, with
// otherPages, the other pages in two sweeps (downward: the later pages of the current section and
// the later sections, then the sections from the first up to the current one with every page;
// upward the same in reverse), each page from its start downward or from its end upward; then,
// when no other page was searched and the search did not begin at 0, the current page once more
// from its start downward or from its end up to start (the wrap around).
CTextSearchHit FindNextInPages(const CTextSearchPages& pages, int section, int page, long start,
                               std::string_view word, bool wholeWord, bool upward, bool otherPages);

// The first and last line (from 0) of the SPICE statement at line. Above it, continuation lines
// ('+') and empty lines belong to the statement they continue and comment lines ('*', ';', also a
// '+' line whose rest begins so) among them are passed over; the start never goes above line 1
// (line 0 is the title). Below it, unless its first line is a conditional statement (.IF, .ELSE,
// .ELIF, .ENDIF), the continuation and empty lines that follow, comments passed over. lineAt gives
// a line without its line end; at most its first 438 characters are read.
void StatementLinesAt(int lineCount, const std::function<std::string(int)>& lineAt, int line, int* first, int* last);
