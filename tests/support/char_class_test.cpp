/*
 * Checks the lookup tables for single bytes: CharClass gives a set of class bits for a byte value,
 * while UpperMap and LowerMap convert its case. Entries are masked with the expected bits, and in
 * many cases also with bits they must not have, so both a missing class and a wrongly added one
 * are seen.
 */
#include "support/char_class.h"

#include <gtest/gtest.h>

// The terminator carries the end bits itself, so a scan that looks for one of these classes stops
// at the end of the text without a separate zero test.
TEST(CharClass, ZeroByteEndsDelimitedScans)
{
    const uint32_t k = CharClass[0];
    for (uint32_t bit : {CC_NAMEEND, CC_DELIM, CC_DELIM2, CC_NUL, CC_EXPRDELIM})
        EXPECT_TRUE(k & bit) << std::hex << bit;
    EXPECT_FALSE(k & CC_PRINT);
}

TEST(CharClass, DotAndLetterEHaveTheirNumberClasses)
{
    EXPECT_EQ(CharClass[static_cast<unsigned char>('.')] & (CC_DOT | CC_WORDDOT | CC_NUMSTART | CC_NUMBER),
              CC_DOT | CC_WORDDOT | CC_NUMSTART | CC_NUMBER);
    // Comparing with the whole mask demands all eight bits at once; testing the masked value for
    // truth would pass with one.
    const uint32_t e = CC_NUMBER | CC_XDIGIT | CC_LOWER | CC_ALNUM | CC_IDENT | CC_IDSTART | CC_WORD | CC_WORDDOT;
    EXPECT_EQ(CharClass[static_cast<unsigned char>('e')] & e, e);
    EXPECT_FALSE(CharClass[static_cast<unsigned char>('e')] & CC_UPPER);
}

TEST(CharClass, SetsAndSingleCharacterClasses)
{
    struct Case {
        char c;
        uint32_t has;
        // Tells close neighbours apart: tab is CC_SPACE but not CC_BLANK, and '8' is CC_DIGIT but
        // not CC_OCTAL.
        uint32_t lacks;
    };
    const Case cases[] = {
        {'_', CC_WORD | CC_IDENT | CC_IDSTART | CC_WORDDOT, CC_ALNUM},
        {'$', CC_WORD | CC_WORDDOT, CC_IDENT},
        {'%', CC_WORD | CC_DELIM2, CC_DELIM},
        {' ', CC_SPACE | CC_BLANK | CC_SEPARATOR | CC_DELIM2 | CC_EXPRDELIM | CC_NAMEEND | CC_PRINT, CC_DELIM},
        {'\t', CC_SPACE | CC_EXPRDELIM, CC_BLANK | CC_PRINT},
        {'(', CC_LPAREN | CC_NAMEEND | CC_SEPARATOR | CC_DELIM, CC_RPAREN},
        {')', CC_RPAREN | CC_SEPARATOR | CC_DELIM, CC_LPAREN},
        {'=', CC_EQUALS | CC_COMPARE | CC_SEPARATOR | CC_DELIM | CC_EXPRDELIM, CC_OPERATOR},
        {'7', CC_OCTAL | CC_DIGIT | CC_XDIGIT, CC_LOGICSTATE},
        {'8', CC_DIGIT, CC_OCTAL},
        {'R', CC_LOGICSTATE | CC_UPPER, CC_XDIGIT},
        {'\'', CC_EXPRDELIM, CC_SEPARATOR},
        {'\x01', CC_EXPRDELIM, CC_PRINT},
        {'{', CC_LBRACE | CC_SEPARATOR, CC_RBRACE},
        {',', CC_COMMA | CC_DELIM | CC_SEPARATOR, CC_WORD},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(ClassOf(t.c) & t.has, t.has) << "char " << int(t.c);
        EXPECT_EQ(ClassOf(t.c) & t.lacks, 0u) << "char " << int(t.c);
    }
    EXPECT_EQ(CharClass[200], CC_PRINT);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(CharClass[c] & 0x200u, 0u) << "bit 0x200 names no character";
}

TEST(CharClass, CaseMapsTouchAsciiLettersOnly)
{
    EXPECT_EQ(UpperMap[static_cast<unsigned char>('a')], 'A');
    EXPECT_EQ(UpperMap[static_cast<unsigned char>('z')], 'Z');
    EXPECT_EQ(UpperMap[static_cast<unsigned char>('A')], 'A');
    EXPECT_EQ(LowerMap[static_cast<unsigned char>('Q')], 'q');
    EXPECT_EQ(UpperMap[0xE9], 0xE9);
    // '[' directly follows 'Z' in ASCII, so it catches a letter range that runs one too far.
    EXPECT_EQ(LowerMap[static_cast<unsigned char>('[')], '[');
}
