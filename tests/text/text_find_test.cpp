// The text search without windows: one page forward and upward with and without whole words, the
// count and the replacement of every match, and Find Next across the pages of the visible sections
// with its wrap around the page it started in. Also the snapshot of a text circuit that takes its
// info page with its text page, so that an edit of both is one undo step.
#include "support/document_view.h"
#include "text/text_find.h"
#include "text/txt_doc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text_find_test {

struct FindCase {
    const char* text;
    long start;
    long lowerBound;
    const char* word;
    bool wholeWord;
    bool upward;
    long expected;
};

TEST(TextFind, FindInTextCases)
{
    const FindCase cases[] = {
        // Case does not matter.
        {"r1 1 0 10k", 0, 0, "R1", false, false, 0},
        {"X1 a b SUB\nr1 1 0 1", 0, 0, "R1", false, false, 11},
        // Whole words: R1 at a line start and standing alone, not inside R10 or XR1; R1= is found.
        {"R10 1 0 1\nXR1 2 0 s\nR1 3 0 1", 0, 0, "R1", true, false, 20},
        {"R10 1 0 1\nXR1 2 0 s\nR1 3 0 1", 0, 0, "R1", false, false, 0},
        {".param R1=5", 0, 0, "R1", true, false, 7},
        {"XR1 a", 0, 0, "R1", true, false, -1},
        {"R1", 0, 0, "R1", true, false, 0},
        // A forward match at the start position needs no boundary before it.
        {"XR1 a", 1, 0, "R1", true, false, 1},
        // Upward: the match ends at or before the start; the start gives no free boundary.
        {"R1 a R1 b", 9, 0, "R1", false, true, 5},
        {"R1 a R1 b", 6, 0, "R1", false, true, 0},
        {"R1 a R1 b", 7, 0, "R1", false, true, 5},
        {"XR1 R1", 3, 0, "R1", true, true, -1},
        {"R1 XR1", 6, 0, "R1", true, true, 0},
        // The lower bound stops an upward search.
        {"R1 a R1 b", 6, 1, "R1", false, true, -1},
        // Not found, and an empty word.
        {"C1 1 0 1u", 0, 0, "R1", false, false, -1},
        {"R1 1 0 1", 0, 0, "", false, false, -1},
        // A start past the end is the end.
        {"R1", 99, 0, "R1", false, true, 0},
    };
    for (const FindCase& c : cases)
        EXPECT_EQ(FindInText(c.text, c.start, c.lowerBound, c.word, c.wholeWord, c.upward), c.expected)
            << "'" << c.text << "' from " << c.start << " word " << c.word << (c.wholeWord ? " whole" : "")
            << (c.upward ? " up" : " down");
}

TEST(TextFind, CountAndReplaceEveryMatch)
{
    int count = 0;
    EXPECT_EQ(CountMatches("aaaa", "aa", false), 2);   // not overlapping
    EXPECT_EQ(ReplaceMatches("R1 R10 r1=3 XR1", "R1", "RLOAD", true, &count), "RLOAD R10 RLOAD=3 XR1");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ReplaceMatches("R1 R10", "C1", "X", true, &count), "R1 R10");
    EXPECT_EQ(count, 0);

    // A page of 1000 matches grows by exactly 1000 times the length difference.
    std::string page;
    for (int i = 0; i < 1000; ++i)
        page += "R1 n" + std::to_string(i) + " 0 1k\n";
    const std::string replaced = ReplaceMatches(page, "R1", "RLOAD", true, &count);
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(replaced.size(), page.size() + 1000 * 3);
    EXPECT_EQ(CountMatches(replaced, "RLOAD", true), 1000);
}

// Sections of pages; a null text is a page the search passes by.
class Pages : public CTextSearchPages {
public:
    std::vector<std::vector<const std::string*>> sections;
    int SectionCount() const override { return static_cast<int>(sections.size()); }
    int PageCount(int section) const override { return static_cast<int>(sections[section].size()); }
    const std::string* PageText(int section, int page) const override { return sections[section][page]; }
};

struct PagesCase {
    int section;
    int page;
    long start;
    bool upward;
    bool otherPages;
    CTextSearchHit expected;
};

TEST(TextFind, FindNextAcrossPagesAndWrap)
{
    const std::string a = "R1 1 0 1\nC1 1 0 1u";   // R1 at 0
    const std::string b = "* none here";
    const std::string c = "V1 1 0 1\nR1 2 0 1";    // R1 at 9
    const std::string d = "R1 R1";                 // R1 at 0 and 3
    Pages pages;
    pages.sections = {{&a, nullptr, &b}, {&c, &d}};
    const PagesCase cases[] = {
        // In the page itself.
        {0, 0, 0, false, true, {0, 0, 0}},
        // Past its match: the later pages of the section (the null one passed by), then the later sections.
        {0, 0, 1, false, true, {1, 0, 9}},
        {1, 0, 10, false, true, {1, 1, 0}},
        // From the last page: the second sweep begins again at the first section.
        {1, 1, 4, false, true, {0, 0, 0}},
        // Without other pages the page wraps once: from its start.
        {0, 0, 1, false, false, {0, 0, 0}},
        {1, 1, 4, false, false, {1, 1, 0}},
        // A search from 0 that finds nothing does not wrap.
        {0, 2, 0, false, false, {}},
        // Upward: the page itself, then the wrap from its end down to the start.
        {1, 1, 5, true, false, {1, 1, 3}},
        {1, 1, 1, true, false, {1, 1, 3}},
        {1, 0, 9, true, false, {1, 0, 9}},
        // Upward across pages: the first sweep from the last section down to the current one.
        {0, 2, 5, true, true, {1, 1, 3}},
    };
    for (const PagesCase& t : cases) {
        const CTextSearchHit hit = FindNextInPages(pages, t.section, t.page, t.start, "R1", true, t.upward, t.otherPages);
        EXPECT_EQ(hit.section, t.expected.section) << t.section << "/" << t.page << " from " << t.start;
        EXPECT_EQ(hit.page, t.expected.page) << t.section << "/" << t.page << " from " << t.start;
        EXPECT_EQ(hit.position, t.expected.position) << t.section << "/" << t.page << " from " << t.start;
    }
    // A word in no page.
    EXPECT_FALSE(FindNextInPages(pages, 0, 0, 0, "L1", false, false, true).Found());
}

TEST(TextFind, StatementAtALine)
{
    const std::vector<std::string> lines = {
        "title",                   // 0
        "+ not continued",         // 1: the title's next line never joins the title
        ".MODEL QN NPN(BF=100",    // 2
        "+ IS=1e-14",              // 3
        "* a comment inside",      // 4
        "+ VAF=50)",               // 5
        "",                        // 6
        "R1 1 0 1k",               // 7
        ".IF (X == 1)",            // 8
        "+ ",                      // 9
        "C1 1 0 1u",               // 10
    };
    const auto lineAt = [&lines](int at) { return lines[static_cast<size_t>(at)]; };
    const struct {
        int line;
        int first;
        int last;
    } cases[] = {
        {3, 2, 6},   // a continuation of .MODEL: from .MODEL to its last continuation (and the empty line)
        {5, 2, 6},   // past the comment among them
        {2, 2, 6},   // the first line itself
        {4, 2, 6},   // the comment inside
        {7, 7, 7},   // a statement of one line
        {1, 1, 1},   // line 1 looks no higher
        {9, 8, 9},   // a conditional statement takes no lines below the given one
        {10, 10, 10},
    };
    for (const auto& c : cases) {
        int first = -1;
        int last = -1;
        StatementLinesAt(static_cast<int>(lines.size()), lineAt, c.line, &first, &last);
        EXPECT_EQ(first, c.first) << "line " << c.line;
        EXPECT_EQ(last, c.last) << "line " << c.line;
    }
}

// The document's view: lets the document make records.
class View : public CDocView {
public:
    void Redraw(int) override {}
};

TEST(TextFind, SnapshotTakesTheInfoPageWithTheTextPage)
{
    CTxtDoc document;
    View view;
    document.Subscribe(view);
    document.SetText("R1 1 0 1\n");
    document.SetPageText(1, "info R1\n");
    ASSERT_EQ(document.SaveUndo("Replace All"), 0);
    document.SetText("RLOAD 1 0 1\n");
    document.SetPageText(1, "info RLOAD\n");
    document.NotifyChanged();
    ASSERT_EQ(document.UndoRedoCommand(true), 1);
    EXPECT_EQ(document.GetText(), "R1 1 0 1\n");
    EXPECT_EQ(*document.PageText(1), "info R1\n");
    ASSERT_EQ(document.UndoRedoCommand(false), 1);
    EXPECT_EQ(document.GetText(), "RLOAD 1 0 1\n");
    EXPECT_EQ(*document.PageText(1), "info RLOAD\n");
    EXPECT_EQ(document.PageText(2), nullptr);
    document.Unsubscribe(view);
}

} // namespace text_find_test
