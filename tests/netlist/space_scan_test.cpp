/*
 * Runs the netlist text scanners over tables of short texts and compares what they return, what
 * they copy and where they stop. SkipSpace and ScanToken give a count of characters from the start
 * of the text, while the cursor scanners move the caller's pointer, so those tests compare the
 * unread rest as well. Copying and moving are separate results: a short buffer cuts the copy, and
 * the tests pin whether the cursor still passes the whole token. A null run is enough for the
 * ScanToken and IsFunctionName checks; the run's own ScanValueString also depends on the dialect
 * set in the run.
 */
#include "netlist/space_scan.h"

#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "support/owned_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SkipCase {
    const char* text;
    int netlistMode;
    const char* rest;  // what is left after the skip
};

TEST(SkipSpace, PassesWhiteSpaceAndInNetlistModeCommentsAndContinuations)
{
    // In netlist mode a line end followed by a '*' line or a '+' counts as space. In "\n   * a
    // comment line\n+ 5" the skip passes the line end, the whole star line, the next line end, the
    // '+' and its blank, and stops at "5". In mode 0 the same characters stop it: "; note" is not
    // passed at all, and "\n+ x" stops at the '+'.
    const SkipCase cases[] = {
        {" \t x", 0, "x"},
        {" \t x", 1, "x"},
        {"; note\n+ 10k", 1, "10k"},
        {"; note\r\n+ 10k", 1, "10k"},
        {"\n   * a comment line\n+ 5", 1, "5"},
        {"\n\t+\t2", 1, "2"},
        {"\n++x", 1, "+x"},               // one continuation mark only
        {"\n  next line", 1, "next line"}, // leading space of the next line goes too
        {"\n* last line", 1, ""},
        {"; note\n+ 10k", 0, "; note\n+ 10k"},
        {"\n+ x", 0, "+ x"},
        {"a b", 1, "a b"},
        {"", 1, ""},
    };
    for (const SkipCase& c : cases) {
        const int n = SkipSpace(c.text, c.netlistMode);
        EXPECT_EQ(std::string(c.text + n), c.rest) << '"' << c.text << "\" mode " << c.netlistMode;
        // AdvanceSpace must agree with SkipSpace in both ways it reports: the count it returns and
        // the distance it moves the cursor.
        const char* cursor = c.text;
        EXPECT_EQ(AdvanceSpace(&cursor, c.netlistMode), n);
        EXPECT_EQ(cursor, c.text + n);
    }
}

struct TokenCase {
    const char* text;
    int flags;
    const char* consumed;  // the characters counted
    const char* copy;      // what the buffer receives
};

TEST(ScanToken, CountsOneValueTokenAndTheSpaceAfterIt)
{
    // Flag 1 lets operators join operands: "1K + R * 2 X" gives "1K + R * 2 " with it and "1K "
    // without. A sign in front of a number or inside an exponent belongs to the number, so "-5"
    // and "1e-3" stay whole under flag 0. Quotes are copied as braces one for one, which keeps the
    // copy as long as the count; an unclosed quote gets no closing brace. A '}' that nothing
    // opened ends the token, as in "a+b} rest".
    const TokenCase cases[] = {
        {"1K + R * 2 X", 1, "1K + R * 2 ", "1K + R * 2 "},
        {"1K + R * 2 X", 0, "1K ", "1K "},
        {"1K + R * 2 X", 9, "1K + R * 2 ", "1K + R * 2 "},
        {"  -5 x", 0, "  -5 ", "  -5 "},
        {"-a+b c", 1, "-a+b ", "-a+b "},
        {"1.5e-3meg+x y", 1, "1.5e-3meg+x ", "1.5e-3meg+x "},
        {"2*x y", 1, "2*x ", "2*x "},
        {"sin(x, y)*2 z", 9, "sin(x, y)*2 ", "sin(x, y)*2 "},
        {"(a+b) c", 9, "(a+b) ", "(a+b) "},
        {"{a {b}}+1 c", 9, "{a {b}}+1 ", "{a {b}}+1 "},
        {"a AND b c", 9, "a AND b ", "a AND b "},
        {"ORDER x", 9, "ORDER ", "ORDER "},
        {"a+b} rest", 9, "a+b", "a+b"},
        {"a+", 9, "a+", "a+"},
        {"{x", 9, "{x", "{x"},
        {"'a b' c", 9, "'a b' ", "{a b} "},
        {"'abc", 9, "'abc", "{abc"},
        {"", 9, "", ""},
        // Flag 4: the count stops at the end of the token.
        {"1K + R * 2 X", 5, "1K + R * 2", "1K + R * 2"},
        {"  abc  def", 4, "  abc", "  abc"},
        // Flag 16: an '=' ends the token (also after space); without it '=' is an operator.
        {"W=10u L=1u", 17, "W", "W"},
        {"W =10u", 17, "W ", "W "},
        {"a==b c", 1, "a==b ", "a==b "},
        // Flag 2: comments and continuations are passed and blanked in the copy.
        {" 1k ; note\n+ + 2 x", 3, " 1k ; note\n+ + 2 ", " 1k          + 2 "},
        {"1k ; note\n+ 2", 1, "1k ", "1k "},
        // A built-in function takes its argument group even after space; flag 64 takes any call.
        {"SIN (x) y", 9, "SIN (x) ", "SIN (x) "},
        {"MYF(x) y", 64 | 9, "MYF(x) ", "MYF(x) "},
        {"1e-3 x", 0, "1e-3 ", "1e-3 "},
        {"2E+3K x", 0, "2E+3K ", "2E+3K "},
    };
    for (const TokenCase& c : cases) {
        char buffer[64];
        // Filling the buffer with 'x' makes a missing terminator visible: the string comparison
        // below would run on into the filler.
        std::memset(buffer, 'x', sizeof buffer);
        const int n = ScanToken(nullptr, c.text, 0, buffer, sizeof buffer, c.flags);
        EXPECT_EQ(std::string(c.text, static_cast<size_t>(n)), c.consumed) << '"' << c.text << "\" flags " << c.flags;
        EXPECT_STREQ(buffer, c.copy) << '"' << c.text << "\" flags " << c.flags;
        // A null buffer of size 0 asks for the count alone, so a caller can measure a token before
        // making room for it.
        EXPECT_EQ(ScanToken(nullptr, c.text, 0, nullptr, 0, c.flags), n) << "same count without buffer";
    }
}

TEST(ScanToken, CopyIsCutToTheBuffer)
{
    char buffer[4];
    // The return value counts the source text, not what was stored: "abc+def" and the blank after
    // it are 8 characters, although the buffer of 4 holds three and the terminator.
    EXPECT_EQ(ScanToken(nullptr, "abc+def g", 0, buffer, sizeof buffer, 9), 8);
    EXPECT_STREQ(buffer, "abc");
    char quoted[3];
    // The opening brace that replaces the quote takes room too. Of "'ab' " (5 characters counted)
    // a buffer of 3 keeps the brace, one letter and the terminator.
    EXPECT_EQ(ScanToken(nullptr, "'ab' x", 0, quoted, sizeof quoted, 9), 5);
    EXPECT_STREQ(quoted, "{a");
}

// The token rules at their edges, one row each: what the scanner gives, written as text.
TEST(NetlistTokens, EdgeCases)
{
    const auto scanned = [](const char* text, int flags) {
        return std::string(text, static_cast<size_t>(ScanToken(nullptr, text, 0, nullptr, 0, flags)));
    };
    const auto nodes = [] {
        // One slot more than the node count, because slot 0 receives the element name.
        NodeSlot slots[4];
        const char* cursor = "Q1 (C,B,E) 2N2222";
        ScanNameAndNodes(slots, 3, &cursor);
        return std::string(slots[0]) + "|" + slots[1] + "|" + slots[2] + "|" + slots[3] + "|rest=" + cursor;
    };
    const auto value = [] {
        char buffer[16];
        const char* cursor = "'A*2'";
        // The string is built from the local buffer before the lambda returns, so nothing points
        // into the buffer afterwards.
        return std::string(ScanValue(buffer, sizeof buffer, &cursor, 0));
    };
    const auto skipped = [] {
        const char* text = " ; comment\n+ next";
        return std::string(text + SkipSpace(text, 1));
    };
    struct Row {
        const char* name;
        std::function<std::string()> result;
        std::string expected;
    };
    // IsKeyword gives the length of the matched word, or 0. ".OPT(" gives 4, so the caller can go
    // on at the '('. A longer word is no match for its own beginning: ".PARAMETERS" gives 0
    // against the .PARAM row and 11 against its own.
    const Row rows[] = {
        {".PARAMETERS against .PARAM", [] { return std::to_string(IsKeyword(".PARAMETERS X=1", kKwParam)); }, "0"},
        {".PARAMETERS against its own row", [] { return std::to_string(IsKeyword(".PARAMETERS X=1", kKwParameters)); },
         "11"},
        {".OPT followed by '('", [] { return std::to_string(IsKeyword(".OPT(RELTOL=1m)", kKwOptions)); }, "4"},
        {".INC followed by a blank", [] { return std::to_string(IsKeyword(".INC x.lib", kKwInclude)); }, "4"},
        {"the word .INCLUDED", [] { return std::to_string(IsKeyword(".INCLUDED", kKwInclude)); }, "0"},
        {"space, comment, line end and continuation", skipped, "next"},
        {"element name and three nodes", nodes, "Q1|C|B|E|rest= 2N2222"},
        {"quoted value in braces", value, "{A*2}"},
        {"expression token", [&] { return scanned("1K + R * 2 X", 1); }, "1K + R * 2 "},
        {"single operand", [&] { return scanned("1K + R * 2 X", 0); }, "1K "},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.result(), row.expected) << row.name;
}

// The edge cases of the token scanners, one table per scanner.
TEST(ScanIdentifier, CopiesIdentifierCharactersAfterSpace)
{
    struct Case {
        const char* text;
        int comments;
        int size;
        const char* word;
        const char* rest;
    };
    // The size includes the terminator: with size 4, "ABCDEF x" yields "ABC" and leaves "DEF x". A
    // character that cannot start a word, such as '(', gives an empty word and leaves the cursor
    // on it, so a loop over identifiers must handle the empty result or it would not advance.
    const Case cases[] = {
        {"  R1+2/3 rest", 0, 32, "R1+2/3", " rest"},
        {"$N_1.a%b(x)", 0, 32, "$N_1.a%b", "(x)"},
        {" ; c\n+ NODE x", 1, 32, "NODE", " x"},
        {" ; c\n+ NODE x", 0, 32, "", "; c\n+ NODE x"},
        {"ABCDEF x", 0, 4, "ABC", "DEF x"},   // the cursor stops where copying stopped
        {"(a)", 0, 32, "", "(a)"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        const char* cursor = c.text;
        EXPECT_STREQ(ScanIdentifier(buffer, c.size, &cursor, c.comments), c.word) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
    const char* cursor = "  NAME next";
    // Without a buffer the result is null, yet the cursor still passes the blanks and the name;
    // this serves to step over a word.
    EXPECT_EQ(ScanIdentifier(nullptr, 0, &cursor, 0), nullptr);
    EXPECT_STREQ(cursor, " next");
}

TEST(ScanValue, BracedAndQuotedGroupsAreOneValue)
{
    struct Case {
        const char* text;
        const char* value;
        const char* rest;
    };
    // Nested braces are matched, so "{a {b} c}" ends at the second '}'. An unclosed group runs to
    // the end of the text and is returned without a closing brace.
    const Case cases[] = {
        {" 'a + b' x", "{a + b}", " x"},
        {"{a {b} c} x", "{a {b} c}", " x"},
        {"'open", "{open", ""},
        {"{open", "{open", ""},
        {"10k x", "10k", " x"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        const char* cursor = c.text;
        EXPECT_STREQ(ScanValue(buffer, sizeof buffer, &cursor, 0), c.value) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
    char small[4];
    const char* cursor = "'abcdef' x";
    // Unlike ScanIdentifier, a full buffer does not stop the cursor here: three characters are
    // kept, but the whole quoted group up to its closing quote is passed.
    EXPECT_STREQ(ScanValue(small, sizeof small, &cursor, 0), "{ab");
    EXPECT_STREQ(cursor, " x");
}

TEST(ScanValueString, KeepsACallWithItsArgumentsAsOneValue)
{
    struct Case {
        const char* text;
        const char* value;
        const char* rest;
        const char* hspiceOff;   // the run's own scanner outside HSPICE
    };
    // The '(' must follow the name directly: "f (a)" yields "f" alone. Parentheses inside quotes
    // do not count for the nesting, so the '(' in "f('(', b)" leaves the group closed by the last
    // ')'.
    const Case cases[] = {
        {" f(a, (b)) c", "f(a, (b))", " c", "f"},
        {"f('(', b) c", "f('(', b)", " c", "f"},
        {"'a b' c", "{a b}", " c", "{a b}"},
        {"f (a)", "f", " (a)", "f"},
    };
    CThread run;
    for (const Case& c : cases) {
        char* value = nullptr;
        const char* cursor = c.text;
        EXPECT_STREQ(ScanValueString(&value, &cursor, 0), c.value) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
        // The same text is read three times, so the cursor goes back to its start before each
        // further call. The run's scanner follows the dialect at the time of the call: HSPICE
        // gives the result of the free function, PSpice stops at the '(' of a call.
        cursor = c.text;
        run.spiceDialect = kDialectHSpice;
        EXPECT_STREQ(run.ScanValueString(&value, &cursor, 0), c.value) << c.text;
        cursor = c.text;
        run.spiceDialect = kDialectPSpice;
        EXPECT_STREQ(run.ScanValueString(&value, &cursor, 0), c.hspiceOff) << c.text;
        str_free(&value);
    }
    char* word = nullptr;
    const char* cursor = " ; c\n+ LONG_WORD+1 x";
    // With comments allowed, the comment, the line end and the '+' mark are passed as space; the
    // '+' inside "LONG_WORD+1" belongs to the word.
    EXPECT_STREQ(ScanWord(&word, &cursor, 1), "LONG_WORD+1");
    EXPECT_STREQ(cursor, " x");
    str_free(&word);
}

TEST(ScanNameAndNodes, NodeListsWithBracketsCommasOrBlanksReadAlike)
{
    struct Case {
        const char* text;
        int count;
        std::vector<std::string> slots;
        const char* rest;
    };
    // A closing bracket is passed when it directly follows the last node. With a blank before it,
    // as in "( a , b ) SUB", it stays in the rest. When the text runs out early, the missing nodes
    // are empty strings: "R1 1" read for two nodes gives "R1", "1" and "".
    const Case cases[] = {
        {"Q1 (C,B,E) 2N2222", 3, {"Q1", "C", "B", "E"}, " 2N2222"},
        {"Q1 C B E 2N2222", 3, {"Q1", "C", "B", "E"}, " 2N2222"},
        {"Q1 [C] [B] [E] 2N2222", 3, {"Q1", "C", "B", "E"}, " 2N2222"},
        {"X1 (a, b) SUB", 2, {"X1", "a", "b"}, " SUB"},
        {"X1 ( a , b ) SUB", 2, {"X1", "a", "b"}, " ) SUB"},
        {"R1;c\n+ 1 2", 2, {"R1", "1", "2"}, ""},
        {"R1 1", 2, {"R1", "1", ""}, ""},
    };
    for (const Case& c : cases) {
        NodeSlot slots[4];
        const char* cursor = c.text;
        EXPECT_EQ(ScanNameAndNodes(slots, c.count, &cursor), cursor);
        for (int i = 0; i <= c.count; ++i)
            EXPECT_EQ(slots[i], c.slots[static_cast<size_t>(i)]) << c.text << " slot " << i;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
    // A name longer than the limit keeps one character more than the limit (so that it is refused,
    // not taken cut) and is passed whole.
    const std::string longName = "R" + std::string(120, 'x');
    const std::string text = longName + " 1";
    NodeSlot slots[2];
    const char* cursor = text.c_str();
    ScanNameAndNodes(slots, 1, &cursor);
    EXPECT_EQ(std::string(slots[0]), longName.substr(0, kMaxNodeNameLength + 1));
    EXPECT_STREQ(slots[1], "1");
}

TEST(StripOuterParens, RemovesOnlyAPairAroundTheWholeText)
{
    // A text that begins with '(' and ends with ')' may still hold two groups: in "(a)+(b)" the
    // first '(' closes before the end, so nothing is removed. One call takes off one pair, which
    // turns "((a))" into "(a)".
    const std::pair<const char*, const char*> cases[] = {
        {"(a+b)", "a+b"}, {"((a))", "(a)"}, {"(a)+(b)", "(a)+(b)"}, {"(a", "(a"}, {"a", "a"}, {"()", ""}, {"", ""},
    };
    for (const auto& [text, stripped] : cases) {
        std::string s = text;
        // The text is changed in place, hence the writable copy. The std::string keeps its old
        // size, so the result is read up to the new terminator through c_str().
        StripOuterParens(s.data());
        EXPECT_EQ(std::string(s.c_str()), stripped) << text;
    }
}

TEST(OperatorLength, CharactersAndWordsFollowedBySpace)
{
    // Symbols count one character at a time, so "<=" gives 1. Word operators need white space
    // behind them: "AND x" gives 3, but "AND" at the end of the text and "ORDER" give 0.
    const std::pair<const char*, int> cases[] = {
        {"&x", 1}, {"<=", 1}, {"OR x", 2}, {"or\tx", 2}, {"AND x", 3}, {"NAND x", 4}, {"NOT x", 3},
        {"ORDER", 0}, {"AND", 0}, {"x", 0}, {"", 0},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(OperatorLength(text), length) << text;
}

TEST(IsFunctionName, BuiltInFunctionsWithoutARun)
{
    // With a null run there are no user functions to look up, so MYFUNC is refused; built-in names
    // match in either case.
    EXPECT_EQ(IsFunctionName(nullptr, "SIN", 1, 0), 1);
    EXPECT_EQ(IsFunctionName(nullptr, "limit", 1, 0), 1);
    EXPECT_EQ(IsFunctionName(nullptr, "MYFUNC", 1, 0), 0);
    EXPECT_EQ(IsFunctionName(nullptr, "", 1, 0), 0);
}

} // namespace
