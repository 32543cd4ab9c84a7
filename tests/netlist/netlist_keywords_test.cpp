/*
 * Checks how the start of a line is matched against a row of the keyword table. IsKeyword returns
 * the number of characters matched, or 0 for no match; the row's own text or an alias of it may
 * match, and the character after it must end a keyword. IsKeywordExact gives the same lengths but
 * tells upper from lower case.
 */
#include "netlist/netlist_keywords.h"

#include <gtest/gtest.h>

namespace {

struct KeywordCase {
    const char* text;
    int index;
    int expected;
};

TEST(NetlistKeywords, MatchesRowOrAliasChainFollowedByKeywordEnd)
{
    // The end character is not counted: ".OPT(" gives 4, since the bracket ends the keyword, while
    // ".INCLUDED x" gives 0, since the D carries the word on.
    const KeywordCase cases[] = {
        {".PARAMETERS A=1", kKwParam, 0},   // ".PARAM" followed by 'E'
        {".PARAMETERS A=1", kKwParameters, 11},
        {".OPT(", kKwOptions, 4},
        {".options reltol=1m", kKwOptions, 8},
        {".Option abstol=1p", kKwOptions, 7},
        {".OPTI x", kKwOptions, 5},
        {".INC file.lib", kKwInclude, 4},
        {".INCLUDED x", kKwInclude, 0},
        {".include\tx", kKwInclude, 8},
        {".func f(x)=x", kKwParam, 5},      // .PARAM tests accept .FUNC too
        {".PARAM x=1", kKwFunc, 0},         // .FUNC has no alias
        {".MEAS TRAN x", kKwMeasure, 5},
        {".lib", kKwLibrary, 4},            // the end of the text ends a keyword
        {".LIBRARY nom.lib", kKwLib, 0},    // alias chains run one way only
        {"PARAM x=1", kKwParam, 0},
        {".ENDIF", kKwEndif, 6},
        {".ELSEIF", kKwElse, 0},
    };
    for (const KeywordCase& c : cases)
        EXPECT_EQ(IsKeyword(c.text, c.index), c.expected) << c.text << " row " << c.index;
}

TEST(NetlistKeywords, ExactTestComparesCase)
{
    EXPECT_EQ(IsKeywordExact(".MODEL D1 D", kKwModel), 6);
    EXPECT_EQ(IsKeywordExact(".model D1 D", kKwModel), 0);
    EXPECT_EQ(IsKeywordExact(".OPT ", kKwOptions), 4);
}

TEST(NetlistKeywords, RowsOutsideTheTableMatchNothing)
{
    EXPECT_EQ(IsKeyword(".IF", -1), 0);
    EXPECT_EQ(IsKeyword(".IF", kNetlistKeywordCount), 0);
    // A null text counts as no match.
    EXPECT_EQ(IsKeyword(nullptr, kKwIf), 0);
    EXPECT_STREQ(NetlistKeywordText(kKwReltol), ".RELTOL");
    EXPECT_STREQ(NetlistKeywordText(99), "");
}

} // namespace
