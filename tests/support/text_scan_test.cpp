/*
 * Checks the scanners that walk a text by character class, skip quoted and bracketed groups, match
 * names, and compare them in natural order, together with the edits that blank or add brackets and
 * the cursor that cuts tokens. Most scanners return a pointer into the text they were given, and
 * the end of the text stands for "not found". Tables name the rest of the text expected after a
 * scan. The bracket remover is also compared with a simple, slower form on random texts.
 * CTextCursor writes terminators into its text, so CutTokens gives it a copy.
 */
#include "support/text_scan.h"

#include "netlist/space_scan.h"
#include "support/char_class.h"
#include "support/text_copy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(TextScan, SkippingMovesOverItsClassesAndStopsAtTheEnd)
{
    struct Case {
        const char* text;
        const char* afterSpace;
        const char* afterSpaceComma;
    };
    // A comma stops the first skip and not the second: ", ,\n y" does not move at all under
    // str_skipws, while str_skipwscomma passes commas, blanks and the line feed up to "y".
    const Case cases[] = {
        {" \t,x", ",x", "x"},
        {", ,\n y", ", ,\n y", "y"},
        {"   ", "", ""},
        {"x", "x", "x"},
    };
    for (const Case& c : cases) {
        const char* cursor = c.text;
        str_skipws(&cursor);
        EXPECT_STREQ(cursor, c.afterSpace);
        cursor = c.text;
        str_skipwscomma(&cursor);
        EXPECT_STREQ(cursor, c.afterSpaceComma);
    }

    struct ClassCase {
        const char* text;
        uint32_t mask;
        const char* rest;
    };
    const ClassCase classCases[] = {
        {"abc1 d", CC_ALNUM, " d"},
        {"  x", CC_SPACE, "x"},
        {"(=)", CC_DELIM, ""},  // the zero byte is a delimiter too, yet the scan stops at the end
        {"x", CC_DIGIT, "x"},
    };
    for (const ClassCase& c : classCases)
        EXPECT_STREQ(str_skipclass(c.text, c.mask), c.rest) << c.text;

    struct NextCase {
        const char* text;
        const char* rest;
    };
    // The first character is stepped over whatever it is, then the blanks after it, so "ab" gives
    // "b". An empty text stays where it is, without a step past its terminator.
    const NextCase nextCases[] = {{"x  y", "y"}, {"ab", "b"}, {"x   ", ""}, {"", ""}};
    for (const NextCase& c : nextCases)
        EXPECT_STREQ(str_nextnonblank(c.text), c.rest) << '"' << c.text << '"';
}

TEST(TextScan, ClassTestsOfWholeTexts)
{
    // str_allclass accepts an empty text, since no character breaks the rule. str_isdigits below
    // asks for at least one digit.
    EXPECT_TRUE(str_allclass("", CC_DIGIT));
    EXPECT_TRUE(str_allclass("123", CC_DIGIT));
    EXPECT_FALSE(str_allclass("12a", CC_DIGIT));

    struct Case {
        const char* text;
        bool expected;
    };
    const Case digits[] = {{"0123", true}, {"", false}, {"12 ", false}, {"-1", false}};
    for (const Case& c : digits)
        EXPECT_EQ(str_isdigits(c.text), c.expected) << '"' << c.text << '"';

    // The form is a sign, digits with a point, an exponent and a suffix of letters, with blanks
    // allowed around it but not inside. True does not promise a convertible value: "." and "1e"
    // pass.
    const Case numbers[] = {
        {"10k", true},     {" -1.5e-3 ", true}, {".", true},       {"1e", true},
        {"+2.5MEG", true}, {"4.7uF", true},     {"1E+05", true},   {"10 k", false},
        {"a1", false},     {"", false},         {"1e5 x", false}, {"--1", false},
        {"1.5e-3+2", false}, {"10k_", true},    {"10$", false},
    };
    for (const Case& c : numbers)
        EXPECT_EQ(str_isnumber(c.text), c.expected) << '"' << c.text << '"';

    // The brace that opens first has to close at the last character that is not blank. In "{a}{b}"
    // it closes at index 2 with text after it, so the whole is not one braced text.
    const Case braced[] = {
        {" {a{b}} ", true}, {"{}", true},  {"{a}{b}", false}, {"{a", false},
        {"x{a}", false},    {"", false},   {"{a} b", false},  {"\t{a}\n", true},
    };
    for (const Case& c : braced)
        EXPECT_EQ(str_isbraced(c.text), c.expected) << '"' << c.text << '"';

    // A comma directly inside the first group makes it a list. Commas deeper down, as in
    // "(f(a,b))", or in a later group do not count, and a group left open still passes.
    const Case plain[] = {
        {"(1+2)", true}, {"(a,b)", false}, {"(f(a,b))", true}, {"(a)(b,c)", true}, {"(a", true},
    };
    for (const Case& c : plain)
        EXPECT_EQ(str_isplaingroup(c.text), c.expected) << c.text;
}

TEST(TextScan, GroupsAreSkippedWithTheirNesting)
{
    struct CloseCase {
        const char* text;
        char open, close;
        const char* rest;  // from the matching close on
    };
    // Depth counts from the first opening bracket: in "x(a(b)c)d" the ')' after b brings it from 2
    // to 1 and the one after c to 0, so the result starts at ")d". When both characters are the
    // same there is no nesting and the next one closes. Without a match the result is the end of
    // the text, not null.
    const CloseCase closes[] = {
        {"x(a(b)c)d", '(', ')', ")d"},
        {"x(a", '(', ')', ""},
        {"abc", '(', ')', ""},
        {"{a{b}}c", '{', '}', "}c"},
        {"'ab'c", '\'', '\'', "'c"},
    };
    for (const CloseCase& c : closes)
        EXPECT_STREQ(str_findclose(c.text, c.open, c.close), c.rest) << c.text;

    struct SkipCase {
        const char* text;
        const char* rest;
    };
    // The result starts after the closing character. A text that does not begin with a group is
    // scanned up to its first one, and a '(' between quotes opens nothing.
    const SkipCase groups[] = {
        {"(a(b))c", "c"}, {"'a(b'c", "c"}, {"'abc", ""}, {"(a", ""}, {"a(b)c", "c"},
    };
    for (const SkipCase& c : groups)
        EXPECT_STREQ(str_skipgroup(c.text), c.rest) << c.text;

    struct QuotedCase {
        const char* text;
        int netlistMode;
        const char* afterQuoted;
        const char* afterBraced;
    };
    // In netlist mode a ';' starts a comment that runs to the line end, and a '+' on the next line
    // continues the text. For "{a ; }\n+ b}c" the closing brace is thus the one after b; with mode
    // 0 it is the one after the ';'.
    const QuotedCase quoted[] = {
        {"{a}b", 0, "b", "b"},
        {"{a{b}c}d", 0, "d", "d"},
        {"'x}'y", 0, "y", "y"},
        {"{a ; }\n+ b}c", 1, "c", "c"},   // the '}' of the comment does not count
        {"{a ; }\n+ b}c", 0, "\n+ b}c", "\n+ b}c"},
        // only the quoted skip steps over a comment right after the opening quote
        {"';a'\n'b", 1, "b", "\n'b"},
        {"';a'\n'b", 0, "\n'b", "\n'b"},
        {"{a", 1, "", ""},
    };
    for (const QuotedCase& c : quoted) {
        EXPECT_STREQ(str_skipquoted(c.text, c.netlistMode), c.afterQuoted) << c.text;
        EXPECT_STREQ(str_skipbraced(c.text, c.netlistMode), c.afterBraced) << c.text;
    }
}

// Trimming takes the strip characters off both ends only; a text of nothing else is empty, and a
// NUL character is never one of them.
TEST(Trimmed, StripsTheEndsOnly)
{
    // The last row gives its length explicitly, as a text built from the literal alone would end
    // at the first zero byte. Its blank stays because zero bytes stand at both ends and the
    // terminator of strip is not part of the set.
    const struct {
        std::string_view text;
        const char* strip;
        std::string_view trimmed;
    } cases[] = {
        {"  a b \t", " \t\r\n", "a b"},
        {"\r\n1K\n", " \t\r\n", "1K"},
        {"", " \t\r\n", ""},
        {" \t ", " \t\r\n", ""},
        {"x", " \t\r\n", "x"},
        {"xxaxbxx", "x", "axb"},
        {std::string_view("\0a \0", 4), " ", std::string_view("\0a \0", 4)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimmedView(c.text, c.strip), c.trimmed) << c.text;
        EXPECT_EQ(TrimmedCopy(c.text, c.strip), c.trimmed) << c.text;
    }
    // A null pointer counts as an empty text.
    EXPECT_EQ(TrimmedCopy(static_cast<const char*>(nullptr)), "");
}

TEST(CheckBrackets, ReportsTheMissingOrExtraBracket)
{
    struct Case {
        const char* text;
        char missing;
        char extra;
    };
    // One fault is named per text, the first one met. In "({a)" the ')' comes while a brace is
    // open, so '}' is missing; in "(a}" no brace is open, so the '}' is extra. For "}{" the extra
    // '}' is named and the brace left open is not.
    const Case cases[] = {
        {"({a)", '}', 0},
        {"(a}", 0, '}'},   // no brace was open
        {"a)", 0, ')'},
        {"((a)", ')', 0},
        {"{(a}", ')', 0},
        {"({", '}', 0},    // both open: the brace is named
        {"(a){b}", 0, 0},
        {"", 0, 0},
        {"}{", 0, '}'},
        {"{a})", 0, ')'},
    };
    for (const Case& c : cases) {
        // Both characters start as 'x', so a call that leaves one of them unwritten is noticed.
        // The return value is 0 with or without a fault; callers must look at the two characters.
        char missing = 'x';
        char extra = 'x';
        EXPECT_EQ(CheckBrackets(c.text, &missing, &extra), 0);
        EXPECT_EQ(missing, c.missing) << c.text;
        EXPECT_EQ(extra, c.extra) << c.text;
    }
}

TEST(WildMatch, StarTakesAnyRunAndTheRestOfThePatternMustFollow)
{
    struct Case {
        const char* pattern;
        const char* text;
        int result;  // 0 match
    };
    // The pattern has to be used up, the text does not: "r1" matches "R12". A '*' must be tried
    // again further on when the rest fails: in "a*bc" against "abXbc" the 'b' at index 1 is
    // followed by 'X', so the star takes "bX" and the match continues at index 3.
    const Case cases[] = {
        {"R*9", "R19", 0},
        {"R*9", "R9", 0},
        {"R*9", "R1", 1},      // the part after '*' is compared too
        {"R*9", "R91", 0},     // the pattern is a prefix of the text
        {"r1", "R12", 0},
        {"R1", "R", 1},
        {"R?", "R", 0},        // text ended: a rest of '?' and '*' still matches
        {"R?", "R1", 0},
        {"R?x", "R", 1},
        {"A*z?", "abz", 0},
        {"A*zq", "abz", 1},
        {"", "anything", 0},
        {"*", "", 0},
        {"*?", "", 0},
        {"a*b*c", "aXbYc", 0},
        {"a*b*c", "aXcYb", 1},
        {"a*bc", "abXbc", 0},  // the first 'b' is not the one that matches
        {"a**b", "aXXb", 0},
        {"abc", "ABC", 0},
        {"x", "y", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str_wildmatch(c.pattern, c.text), c.result) << c.pattern << " / " << c.text;
}

TEST(MatchName, WildcardPrefixOrPlainSubstring)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool wildcard;
        bool expected;
    };
    // With wildcards the pattern is tied to the start of the text, so "r1" does not match "XR1";
    // the plain search finds it at any position. Note the sense of the result: true is a match
    // here, 0 is one in str_wildmatch.
    const Case cases[] = {
        {"R10", "r1*", true, true},
        {"XR1", "r1", true, false},
        {"XR1", "r1", false, true},
        {"XR1", "r?", false, false},  // no wildcards in the plain search
        {"Resistor", "", false, true},
        {"Resistor", "", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchName(c.text, c.pattern, c.wildcard), c.expected) << c.text << " / " << c.pattern;
}

TEST(NaturalCompare, DigitRunsCompareByValue)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Runs of digits compare as numbers, so 2 comes before 10 and "007" equals "7". Between kinds,
    // '$' comes before digits and digits before letters. A text that ends early sorts after the
    // longer one, which is why "ab" follows "abc".
    const Case cases[] = {
        {"x2", "x10", -1},
        {"x10", "y", -1},
        {"x", "", -1},         // an empty text sorts last
        {"", "", 0},
        {"R2", "r2", 0},
        {"a007", "a7", 0},
        {"$x", "1a", -1},
        {"1a", "a", -1},
        {"$x", "x", -1},
        {"$x", "$y", -1},
        {"x1", "x", -1},       // a missing number ranks above every number
        {"ab", "abc", -1},
        {"R1_2", "R1_10", -1},
        {"a_", "aB", -1},      // other runs compare as lower case
        // numbers beyond 32 bits keep their order
        {"n99999999999", "n100000000000", -1},
        {"n4294967296", "n4294967295", 1},
        {"n99999999999", "nx", -1},
        {"n0000000000000000000001", "n1", 0},
        {"2147483647a", "a", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str_cmpnatural(c.a, c.b), c.expected) << c.a << " / " << c.b;
        // Swapping the texts must turn the sign around; a sort that uses this comparison relies on
        // it.
        EXPECT_EQ(str_cmpnatural(c.b, c.a), -c.expected) << c.b << " / " << c.a;
    }
}

TEST(StripOuter, BlanksRedundantPairs)
{
    struct Case {
        const char* text;
        char open, close;
        bool keepWhole, keepDoubled;
        const char* expected;
        bool blanked;
    };
    // keepWhole keeps the pair around the whole text, keepDoubled a pair that directly encloses
    // another. For "((a+b))" with keepWhole, the outer pair goes as a doubled one and " (a+b) "
    // remains. In "((a)+b)" the inner pair closes before the '+', so the outer one is not a
    // doubled pair. Brackets become blanks and the length stays the same, so offsets into the text
    // remain valid.
    const Case cases[] = {
        {"((a+b))", '(', ')', false, false, "  a+b  ", true},
        {"((a+b))", '(', ')', true, false, " (a+b) ", true},
        {"((a+b))", '(', ')', false, true, "  a+b  ", true},
        {"((a+b))", '(', ')', true, true, "((a+b))", false},
        {"(a)+(b)", '(', ')', false, false, "(a)+(b)", false},
        {"  (x)  ", '(', ')', false, false, "   x   ", true},
        {"{ {x} }", '{', '}', true, false, "  {x}  ", true},
        {"f(a)", '(', ')', false, false, "f(a)", false},
        {"((a)+b)", '(', ')', true, false, "((a)+b)", false},
        {"(a", '(', ')', false, false, "(a", false},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(str_stripouter(text.data(), c.open, c.close, c.keepWhole, c.keepDoubled), c.blanked) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

// The pair table must blank exactly what a scan for each bracket's partner in the text as it
// stands blanks: random texts of brackets, blanks and letters against that direct form.
TEST(StripOuter, AgreesWithAPartnerScanPerBracket)
{
    const auto direct = [](char* text, char open, char close, bool keepWhole, bool keepDoubled) {
        const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
        const auto skip = [&](char* p) {
            while (isSpace(*p))
                ++p;
            return p;
        };
        bool blanked = false;
        bool onlySpaceBefore = true;
        for (char* p = text; *p; ++p) {
            if (*p == open) {
                char* next = skip(p + 1);
                // Two opening brackets in a row are not enough: their closing ones must be
                // neighbours too, with nothing but blanks between them.
                if (*next == open && !keepDoubled) {
                    char* outerClose = str_findclose(p, open, close);
                    char* innerClose = str_findclose(next, open, close);
                    if (*outerClose && *innerClose && skip(innerClose + 1) == outerClose) {
                        *p = *outerClose = ' ';
                        blanked = true;
                    }
                } else if (onlySpaceBefore && !keepWhole) {
                    char* matching = str_findclose(p, open, close);
                    if (*matching && *skip(matching + 1) == 0) {
                        *p = *matching = ' ';
                        blanked = true;
                    }
                }
            }
            // The character is read after it may have been blanked. A removed bracket thus counts
            // as space, and the next pair inward can in turn be the one around the whole text.
            onlySpaceBefore = onlySpaceBefore && isSpace(*p);
        }
        return blanked;
    };
    // The seed is fixed, and the standard defines the output of mt19937, so a failing text comes
    // up again in the next run.
    std::mt19937 random(7);
    // Eight of the 13 characters are brackets, which makes nested and adjacent pairs frequent in
    // texts of at most 23 characters. sizeof counts the terminator, hence the - 1 where a
    // character is picked.
    const char alphabet[] = "(((()))) \tab+";
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (size_t n = random() % 24; n > 0; --n)
            text += alphabet[random() % (sizeof alphabet - 1)];
        // The two low bits of the round number go through the four combinations of the flags, 5000
        // texts for each.
        const bool keepWhole = (round & 1) != 0;
        const bool keepDoubled = (round & 2) != 0;
        std::string expected = text;
        const bool expectedBlanked = direct(expected.data(), '(', ')', keepWhole, keepDoubled);
        std::string actual = text;
        EXPECT_EQ(str_stripouter(actual.data(), '(', ')', keepWhole, keepDoubled), expectedBlanked) << text;
        // The first difference ends the test, with the text and both flags in the message, instead
        // of repeating one fault thousands of times.
        ASSERT_EQ(actual, expected) << "[" << text << "] " << keepWhole << keepDoubled;
    }
    // Deep nesting blanks every redundant pair.
    std::string deep = std::string(100000, '(') + "x" + std::string(100000, ')');
    // Looking for each bracket's partner anew would take steps in the order of ten billion here,
    // and one call level per bracket could exhaust the stack. The function has to manage this
    // depth in about linear time.
    EXPECT_TRUE(str_stripouter(deep.data(), '(', ')', false, false));
    EXPECT_EQ(deep, std::string(100000, ' ') + "x" + std::string(100000, ' '));
}

TEST(StripBraces, RemovesBracesOnlyAroundMoreThanOneValue)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // The braces go when blanks separate several values directly inside them. Blanks within
    // parentheses, as in "{f(a, b)}", or around an operator do not separate values. A doubled pair
    // is first reduced to one by blanking, which leaves " {a+b} ", while "{{a b}}" then loses its
    // last pair as well.
    const Case cases[] = {
        {"{a b}", "a b"},
        {"{1k TC=0.01}", "1k TC=0.01"},
        {"{a+b}", "{a+b}"},
        {" {f(a, b)} ", " {f(a, b)} "},
        {"{{a+b}}", " {a+b} "},
        {"{{a b}}", "a b"},
        {"{ {a} + 1 }", "{ {a} + 1 }"},
        {"x {a}", "x {a}"},
        {"{a}{b}", "{a}{b}"},
        {"{a b", "{a b"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        str_stripbraces(nullptr, 0, text.data());
        // The edit may shorten the text within the string, whose size stays the same, so the
        // result is read up to the terminator.
        EXPECT_EQ(std::string(text.c_str()), c.expected) << c.text;
    }
}

TEST(BraceParamValue, EnclosesExpressionsInBraces)
{
    struct Case {
        const char* text;
        size_t size;
        bool firstOnly;
        const char* expected;
        bool changed;
    };
    // Plain numbers and braced texts stay as they are, and trimming " 10k " already counts as a
    // change. With firstOnly just the first value is looked at: "a*2 5" becomes "{a*2} 5", and "5
    // x" is left alone because 5 is a number. A size of 5 holds four characters and the
    // terminator, which gives "{a+b".
    const Case cases[] = {
        {"a+b", 64, false, "{a+b}", true},
        {" 10k ", 64, false, "10k", true},
        {"10k", 64, false, "10k", false},
        {"{x}", 64, false, "{x}", false},
        {"a*2 5", 64, true, "{a*2} 5", true},
        {"a*2 5", 64, false, "{a*2 5}", true},
        {"sin(x) 3", 64, true, "{sin(x)} 3", true},
        {"5 x", 64, true, "5 x", false},
        {"{x} y", 64, true, "{x} y", false},
        {"", 64, false, "", false},
        {"a+bcdef", 5, false, "{a+b", true},  // cut to the buffer
    };
    for (const Case& c : cases) {
        char buffer[64] = {};
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        EXPECT_EQ(BraceParamValue(nullptr, buffer, c.size, c.firstOnly), c.changed) << c.text;
        EXPECT_STREQ(buffer, c.expected) << c.text;
    }
    // A null text is accepted and reported as unchanged.
    EXPECT_FALSE(BraceParamValue(nullptr, nullptr, 10, false));
}

std::vector<std::string> CutTokens(const char* text, uint32_t mask, bool keepGroups, int netlistMode)
{
    // The cursor ends each token by writing into the text, so it works on a copy. The returned
    // pointers lead into that copy and are turned into strings before it goes away.
    std::string copy = text;
    CTextCursor cursor(copy.data(), netlistMode);
    std::vector<std::string> tokens;
    while (const char* token = cursor.NextToken(mask, keepGroups))
        tokens.emplace_back(token);
    return tokens;
}

TEST(TextCursor, CutsTokensWithGroupsKeptWhole)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        uint32_t mask;
        bool keepGroups;
        int netlistMode;
        V expected;
    };
    const uint32_t parens = CC_SPACE | CC_LPAREN | CC_RPAREN | CC_COMMA;
    // A brace group stays whole when CC_LBRACE is in the mask, even in the middle of a token, as
    // in "a{b c}d". A parenthesis group stays whole with keepGroups unless it holds a comma list:
    // "(1+2)" is one token, "(1,2)" gives two. Delimiters in a row give no empty tokens. Comments
    // and '+' continuations are stepped over when netlist mode and CC_BLANK come together.
    const Case cases[] = {
        {"a {b c}, d", CC_SPACE | CC_COMMA | CC_LBRACE, false, 0, V{"a", "{b c}", "d"}},
        {"g (1+2) h", CC_SPACE | CC_LPAREN, true, 0, V{"g", "(1+2)", "h"}},
        {"g (1+2) h", parens, true, 0, V{"g", "(1+2)", "h"}},
        {"g (1,2) h", parens, true, 0, V{"g", "1", "2", "h"}},
        {"g (1+2) h", parens, false, 0, V{"g", "1+2", "h"}},
        {"a{b c}d e", CC_SPACE | CC_LBRACE, false, 0, V{"a{b c}d", "e"}},
        {"a,,b", CC_COMMA, false, 0, V{"a", "b"}},
        {"   ", CC_SPACE, false, 0, V{}},
        {"R1 1 2 ; note\n+ 10k", CC_SPACE | CC_BLANK, false, 1, V{"R1", "1", "2", "10k"}},
        {"R1 1 2 ; note\n+ 10k", CC_SPACE | CC_BLANK, false, 0, V{"R1", "1", "2", ";", "note", "+", "10k"}},
        {"a\n+b", CC_SPACE | CC_BLANK, false, 1, V{"a", "b"}},
        {"{a ; }\n+ b} z", CC_SPACE | CC_BLANK | CC_LBRACE, false, 1, V{"{a ; }\n+ b}", "z"}},
        {"a\n+b", CC_SPACE, false, 1, V{"a", "+b"}},  // without CC_BLANK no netlist stepping
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutTokens(c.text, c.mask, c.keepGroups, c.netlistMode), c.expected) << c.text;
}

TEST(TextCursor, RecordsTheTokenEndAndTheOverwrittenCharacter)
{
    char text[] = "ab,c";
    CTextCursor cursor(text);
    EXPECT_STREQ(cursor.NextToken(CC_COMMA, false), "ab");
    // tokenEnd points at the terminator written over the ',' and terminator keeps that character,
    // so a caller can tell what ended the token or put it back.
    EXPECT_EQ(cursor.tokenEnd, text + 2);
    EXPECT_EQ(cursor.terminator, ',');
    EXPECT_STREQ(cursor.NextToken(CC_COMMA, false), "c");
    // The last token ends with the text itself, so no character was overwritten and terminator is
    // 0. The call after it returns null and clears tokenEnd.
    EXPECT_EQ(cursor.terminator, 0);
    EXPECT_EQ(cursor.NextToken(CC_COMMA, false), nullptr);
    EXPECT_EQ(cursor.tokenEnd, nullptr);

    // A cursor over a null text is allowed and has no tokens.
    CTextCursor none(nullptr);
    EXPECT_EQ(none.NextToken(CC_SPACE, false), nullptr);
}

} // namespace
