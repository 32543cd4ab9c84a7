// SPICE keyword help without windows: the word at a caret column, the keyword index written from the
// help pages we ship (every keyword opens a page of data/help that holds its place), and what the
// command finds on a line: the page of the selected word or of the caret's word, the topic of the
// line's statement as the fall-back, the message when there is none.
#include "app/help_keywords.h"
#include "app/item_modes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

TEST(HelpKeywords, TheWordAtTheCaretKeepsTheDotThatBeginsIt)
{
    const struct {
        const char* line;
        size_t column;
        const char* word;
    } cases[] = {
        {".TRAN 1u 1m", 0, ".TRAN"},             // on the dot
        {".TRAN 1u 1m", 3, ".TRAN"},
        {".TRAN 1u 1m", 5, ".TRAN"},             // the blank just after the word
        {".TRAN 1u 1m", 6, "1u"},
        {"V1 IN 0 PULSE(0 1 0)", 10, "PULSE"},
        {"V1 IN 0 PULSE(0 1 0)", 13, "PULSE"},   // on the '(' after it
        {"V1 IN 0 PULSE(0 1 0)", 14, "0"},
        {"X1 A B SUB PARAMS: R=1", 12, "PARAMS:"},   // a list keyword keeps its colon
        {"R1 A B 1k", 100, "1k"},                // past the end: the last word
        {"R1  A", 3, ""},                        // between two blanks
        {"", 0, ""},
        {"1.5", 2, ".5"},                        // a number is no keyword, and finds none
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeywordAtColumn(c.line, c.column), c.word) << c.line << " at " << c.column;
}

TEST(HelpKeywords, AKeywordFindsItsPageInAnyCase)
{
    const struct {
        const char* keyword;
        const char* page;
    } cases[] = {
        {".TRAN", "dot_commands.html#tran"},  {".tran", "dot_commands.html#tran"},
        {".MODEL", "dot_commands.html#model"}, {".DEFINE", "dot_commands.html#define"},
        {".LIBRARY", "dot_commands.html#lib"}, {".Options", "dot_commands.html#opt"},
        {".MEASURE", "dot_commands.html#meas"}, {"PULSE", "components.html#sources"},
        {"sin", "components.html#sources"},    {"NPN", "components.html#bipolar"},
        {"LOGICEXP", "components.html#digital"}, {" .END ", "dot_commands.html#end"},
        // No topic: a dot command without one, a word without a dot, anything else.
        {".PROBE", ""}, {"TRAN", ""}, {"R1", ""}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpKeywordPage(c.keyword), c.page) << c.keyword;
}

// Every keyword of the index is listed once and opens a page we ship at a place the page has.
TEST(HelpKeywords, EveryKeywordOfTheIndexOpensAPlaceOfAHelpPage)
{
    const std::string folder = std::string(ONDRIX_TEST_DATA) + "/../../../data/help/";
    std::set<std::string> seen;
    const std::vector<CHelpKeyword> index = HelpKeywordIndex();
    ASSERT_GT(index.size(), 40u);
    for (const CHelpKeyword& entry : index) {
        EXPECT_TRUE(seen.insert(entry.keyword).second) << entry.keyword << " twice";
        const size_t hash = entry.page.find('#');
        ASSERT_NE(hash, std::string::npos) << entry.keyword;
        std::ifstream page(folder + entry.page.substr(0, hash));
        ASSERT_TRUE(page) << entry.keyword << ": " << entry.page;
        const std::string text{std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()};
        EXPECT_NE(text.find("name=\"" + entry.page.substr(hash + 1) + "\""), std::string::npos)
            << entry.keyword << ": " << entry.page;
    }
}

TEST(HelpKeywords, ALineGivesTheSelectedWordsPageElseTheCaretsElseItsStatementsTopic)
{
    // The selection counts before the caret.
    CKeywordHelp help = KeywordHelpOfLine(".TRAN 1u 1m", 7, " .MODEL ");
    EXPECT_EQ(help.word, ".MODEL");
    EXPECT_EQ(help.page, "dot_commands.html#model");
    // A selected word without a topic has none: no fall-back to the line.
    help = KeywordHelpOfLine(".TRAN 1u 1m", 7, "JUMPSUB");
    EXPECT_EQ(help.word, "JUMPSUB");
    EXPECT_EQ(help.page, "");
    EXPECT_EQ(help.lineTopic, 0);
    // The caret's word.
    help = KeywordHelpOfLine("V1 IN 0 PULSE(0 1 0)", 9, "");
    EXPECT_EQ(help.page, "components.html#sources");
    EXPECT_EQ(help.lineTopic, 0);
    // A word without a topic: the element the line begins with (a resistor).
    help = KeywordHelpOfLine("R1 A B 1k", 8, "");
    EXPECT_EQ(help.word, "1k");
    EXPECT_EQ(help.page, "");
    ASSERT_NE(help.lineTopic, 0);
    EXPECT_EQ(HelpTopicPage(help.lineTopic), "components.html#passive");
    // A comment line has no topic at all.
    help = KeywordHelpOfLine("* a note", 3, "");
    EXPECT_EQ(help.word, "a");
    EXPECT_EQ(help.page, "");
    EXPECT_EQ(help.lineTopic, 0);

    EXPECT_EQ(NoKeywordHelpMessage("JUMPSUB"), "The help has no topic for 'JUMPSUB'.");
    EXPECT_EQ(NoKeywordHelpMessage(""), "Put the caret on a keyword of the text, or select one, to see its help.");
}

} // namespace
