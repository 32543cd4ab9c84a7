/*
 * Checks how CTokenTable cuts statement text into tokens and how its slots behave when a table is
 * reused, restored, trimmed, freed or edited. Most tests send a text through Tokenize and collect
 * the result with Read, which relies on an empty slot marking the end of the statement. The slot
 * array outlives a statement, so several tests fill one table twice to see that older texts stay
 * hidden. The last two tests work on a single token and on the growing text buffer, where exact
 * capacities are expected.
 */
#include "support/token_table.h"
#include "support/kept_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

// The tokens of the last statement: the slots up to the first empty one.
Tokens Read(const CTokenTable& table)
{
    Tokens tokens;
    // count is the number of slots, not of tokens, so both conditions are needed: the first stops
    // at the end of the array, the second at the end of the statement.
    for (uint32_t i = 0; i < table.count && *table.Token(i); ++i)
        tokens.emplace_back(table.Token(i));
    return tokens;
}

TEST(TokenTable, TokenRules)
{
    struct Case {
        const char* text;
        int options;
        Tokens expected;
    };
    // With kTokenWords a colon ends its token ("X1:" "A"); without it "X1:A" stays whole. The
    // minus of an exponent belongs to the number, while the plus after "1.5e-3meg" is a token.
    // After "import(" the text up to the comma is one token, blanks and inner brackets included,
    // and so is the rest up to the matching bracket, with its leading blank. Only kTokenNetlist
    // joins a line starting with "+" to the one before; otherwise the plus is a token.
    const Case cases[] = {
        {"* R1 1 2", 0, Tokens{}},
        {"* R1 1 2", kTokenWords | kTokenNetlist, Tokens{}},
        {"", 0, Tokens{}},
        {"R1 1 2 10k ; comment", kTokenWords, Tokens{"R1", "1", "2", "10k"}},
        {"V1 1 0 SIN(0 1 1k)", 0, Tokens{"V1", "1", "0", "SIN", "(", "0", "1", "1k", ")"}},
        {"A**2", 0, Tokens{"A", "**", "2"}},
        {"a*b", 0, Tokens{"a", "*", "b"}},
        {"X1:A", kTokenWords, Tokens{"X1:", "A"}},
        {"X1:A", 0, Tokens{"X1:A"}},
        {"R1 1e-3 10k", kTokenWords, Tokens{"R1", "1e-3", "10k"}},
        {"R1 1e-3 10k", 0, Tokens{"R1", "1e-3", "10k"}},
        {"x=1.5e-3meg+y", 0, Tokens{"x", "=", "1.5e-3meg", "+", "y"}},
        {"5% 2$", 0, Tokens{"5%", "2$"}},
        {"\"a b\" c", 0, Tokens{"\"a b\"", "c"}},
        {"\"a b", 0, Tokens{"\"a b"}},
        {"#x?y z", 0, Tokens{"#x?y", "z"}},
        {"$a.b:c", 0, Tokens{"$a.b:c"}},
        {"a;b", 0, Tokens{"a"}},
        {"y=import(C:\\data\\w.txt, v(1)*2)", 0,
         Tokens{"y", "=", "import", "(", "C:\\data\\w.txt", ",", " v(1)*2", ")"}},
        {"x=IMPORT (f (1).txt, a) + 1", 0,
         Tokens{"x", "=", "IMPORT", "(", "f (1).txt", ",", " a", ")", "+", "1"}},
        {"z=import(f.txt, v(2", 0, Tokens{"z", "=", "import", "(", "f.txt", ",", " v(2"}},
        {"import(abc)", 0, Tokens{"import", "(", "abc", ")"}},
        {"import x", 0, Tokens{"import", "x"}},
        {"R1 1 2\n+ 10k", kTokenNetlist, Tokens{"R1", "1", "2", "10k"}},
        {"R1 1 2\n+ 10k", 0, Tokens{"R1", "1", "2", "+", "10k"}},
        {"R1 1 ; c\n* note\n+ 2 ; c", kTokenNetlist | kTokenWords, Tokens{"R1", "1", "2"}},
    };
    for (const Case& c : cases) {
        CTokenTable table;
        ASSERT_EQ(table.Tokenize(c.text, c.options), 0) << c.text;
        EXPECT_EQ(Read(table), c.expected) << c.text;
    }
}

TEST(TokenTable, ReusedTableEndsAtTheFirstEmptySlot)
{
    CTokenTable table;
    ASSERT_EQ(table.Split("a b c d e", 0), 0);
    // Five slots were filled before, so the third must now be empty, or Read would go on into "c d
    // e".
    ASSERT_EQ(table.Split("x y", 1), 0);
    EXPECT_EQ(Read(table), (Tokens{"x", "y"}));
    // A comment has no tokens, so here the end mark has to go into slot 0.
    ASSERT_EQ(table.Tokenize("* comment", 0), 0);
    EXPECT_EQ(Read(table), Tokens{});
}

// Builds n distinct words, "t0 t1 t2" for 3, so that a lost or swapped token can be told by its
// number.
std::string Words(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? " t" : "t") + std::to_string(i);
    return text;
}

TEST(TokenTable, SlotArrayGrowsByHundredKeepingTenSpare)
{
    CTokenTable table;
    ASSERT_EQ(table.Prepare(), 0);
    EXPECT_EQ(table.count, 100u);

    // 90 tokens and 10 spare slots just fit into 100; one more token needs 101 and takes the array
    // to 200.
    ASSERT_EQ(table.Tokenize(Words(90).c_str(), 0), 0);
    EXPECT_EQ(table.count, 100u);
    ASSERT_EQ(table.Tokenize(Words(91).c_str(), 0), 0);
    EXPECT_EQ(table.count, 200u);

    ASSERT_EQ(table.Tokenize(Words(500).c_str(), kTokenWords), 0);
    const Tokens tokens = Read(table);
    ASSERT_EQ(tokens.size(), 500u);
    // The first token was stored before the array had to grow for the later ones, so it shows that
    // growing keeps the texts.
    EXPECT_EQ(tokens.front(), "t0");
    EXPECT_EQ(tokens.back(), "t499");
    EXPECT_GE(table.count, 510u);
}

// Kept tokens put back into a table, fresh or holding a longer statement, read as cutting their
// text again would: the same tokens, the same blanks before them, as many slots.
TEST(TokenTable, RestoredTokensReadAsTheTextCutAgain)
{
    const std::string many = Words(500);
    const char* texts[] = {"X1 A B T1", "X2 A  B T1 PARAMS: RV={R*2}", ".SUBCKT AMP IN OUT OPTIONAL: VDD=VCC", "",
                           "* comment", "R1 1 2 10k ; comment", many.c_str(),
                           // words of every length up to 17 characters, and longer
                           "A AB ABC ABCD ABCDE ABCDEF ABCDEFG ABCDEFGH ABCDEFGHI ABCDEFGHIJKLMNO ABCDEFGHIJKLMNOP "
                           "ABCDEFGHIJKLMNOPQ ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
    for (const char* text : texts) {
        CTokenTable cut;
        ASSERT_EQ(cut.Tokenize(text, kTokenWords), 0) << text;
        const CKeptTokens kept = cut.Keep(text);
        EXPECT_EQ(kept.source, text);
        // The empty text leaves the table unused. The other one fills twelve slots, so restoring a
        // shorter statement also has to end it in front of the old tokens.
        for (const char* before : {"", "A B C D E F G H I J K L"}) {
            CTokenTable restored;
            if (*before) {
                ASSERT_EQ(restored.Tokenize(before, kTokenWords), 0);
            }
            ASSERT_EQ(restored.Restore(kept), 0) << text;
            EXPECT_EQ(Read(restored), Read(cut)) << text;
            EXPECT_EQ(restored.count, cut.count) << text;
            // The bound includes the slot behind the last token, so the blank mark of the closing
            // empty slot is compared too.
            for (uint32_t i = 0; i <= Read(cut).size(); ++i) {
                EXPECT_EQ(restored.AfterBlank(i), cut.AfterBlank(i)) << text << " " << i;
            }
        }
    }
}

TEST(TokenTable, ResetTrimsOnlyLargeBuffers)
{
    CTokenTable table;
    const std::string longWord(300, 'w');
    ASSERT_EQ(table.Tokenize((longWord + " ab").c_str(), 0), 0);
    // 300 characters and the terminator. Reset cuts this buffer down to the one byte of an empty
    // text.
    EXPECT_EQ(table.slots[0].capacity, 301u);
    const uint32_t smallCapacity = table.slots[1].capacity;
    table.Reset();
    EXPECT_EQ(table.slots[0].capacity, 1u);
    EXPECT_STREQ(table.Token(0), "");
    EXPECT_EQ(table.slots[1].capacity, smallCapacity);
    // The small buffer even keeps its text. The statement still reads as empty, because slot 0 is
    // empty and ends it.
    EXPECT_STREQ(table.Token(1), "ab");
}

TEST(TokenTable, FreeReleasesEverythingAndTheTableCanBeUsedAgain)
{
    CTokenTable table;
    ASSERT_EQ(table.Tokenize("a b", 0), 0);
    table.Free();
    EXPECT_EQ(table.count, 0u);
    EXPECT_EQ(table.slots, nullptr);
    // Free leaves no slot array, so Tokenize has to allocate one again without a call to Prepare.
    ASSERT_EQ(table.Tokenize("c", 0), 0);
    EXPECT_EQ(Read(table), Tokens{"c"});
}

TEST(TokenTable, InsertTokenMovesTheRestUp)
{
    struct Case {
        const char* text;
        uint32_t index;
        const char* inserted;
        Tokens expected;
    };
    const Case cases[] = {
        {"a b c", 1, "x", Tokens{"a", "x", "b", "c"}},
        {"a b c", 0, "x", Tokens{"x", "a", "b", "c"}},
        {"a b c", 3, "x", Tokens{"a", "b", "c", "x"}},
        {"a b c", 9, "x", Tokens{"a", "b", "c", "x"}},  // past the end: appended
        {"", 0, "x", Tokens{"x"}},
    };
    for (const Case& c : cases) {
        CTokenTable table;
        ASSERT_EQ(table.Tokenize("p q r s t u", 0), 0);  // stale texts after the statement
        ASSERT_EQ(table.Tokenize(c.text, 0), 0);
        // Inserting into "a b c" moves the end mark from slot 3 to slot 4, where "t" stood before;
        // without the mark Read would return a fifth token.
        ASSERT_EQ(table.InsertToken(c.index, c.inserted), 0);
        EXPECT_EQ(Read(table), c.expected) << c.text << " at " << c.index;
    }

    CTokenTable fresh;
    ASSERT_EQ(fresh.InsertToken(0, "x"), 0);
    EXPECT_EQ(Read(fresh), Tokens{"x"});
}


// Each token knows whether blanks stood before it; a token moved by an insertion keeps its mark,
// the inserted one has none.
TEST(TokenTable, TokensKnowTheBlanksBeforeThem)
{
    // Gives one letter per token, B for blanks before it and a dash for none, and stops where Read
    // stops.
    const auto marks = [](const CTokenTable& table) {
        std::string out;
        for (uint32_t i = 0; i < table.count && *table.Token(i); ++i)
            out += table.AfterBlank(i) ? 'B' : '-';
        return out;
    };
    struct Case {
        const char* text;
        int options;
        const char* marks;
    };
    // Blanks in front of the first token do not count, a tab counts like a space, and the first
    // token of a continuation line is marked.
    const Case cases[] = {
        {"V(OUT)-V(IN)", kTokenWords, "--------"},   // V ( OUT ) -V ( IN )
        {"V(OUT) -V(IN)", kTokenWords, "----B---"},
        {"  A  B\tC", 0, "-BB"},
        {"R1 1\n+ 2", kTokenNetlist | kTokenWords, "-BB"},
    };
    for (const Case& c : cases) {
        CTokenTable table;
        ASSERT_EQ(table.Tokenize(c.text, c.options), 0);
        EXPECT_EQ(marks(table), c.marks) << c.text;
    }
    CTokenTable table;
    ASSERT_EQ(table.Tokenize("A B", 0), 0);
    ASSERT_EQ(table.InsertToken(1, "X"), 0);
    EXPECT_EQ(marks(table), "--B");
    // An index one past the last slot answers false.
    EXPECT_FALSE(table.AfterBlank(table.count));
}
TEST(TokenTable, SetTokenCopiesAtMostNCharacters)
{
    struct Case {
        const char* text;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"abcdef", 3, "abc"},
        {"abc", -2, "a"},   // a negative count copies one character
        {nullptr, 5, ""},
        {"ab", 10, "ab"},   // never past the end of the text
        {"abc", 0, ""},
    };
    CTokenTable table;
    ASSERT_EQ(table.Prepare(), 0);
    for (const Case& c : cases) {
        // All cases write the same slot, so "a" after "abc" also shows that the new text is
        // terminated. A null text still returns a pointer, to an empty text, since null is the
        // result for an index outside the table.
        ASSERT_NE(table.SetToken(2, c.text, c.n), nullptr);
        EXPECT_STREQ(table.Token(2), c.expected);
    }
    EXPECT_EQ(table.SetToken(table.count, "x", 1), nullptr);
}

TEST(Token, SetGrowsTheBufferOnlyWhenTheTextDoesNotFit)
{
    CTokenTable table;
    ASSERT_EQ(table.Reserve(1), 0);
    CToken& token = table.slots[0];
    ASSERT_NE(token.Set("hello"), nullptr);
    EXPECT_EQ(token.capacity, 6u);
    // Kept to show that the shorter text reuses the same buffer: "hi" fits into the 6 bytes made
    // for "hello", while "longer text" needs 12.
    const char* buffer = token.text;
    ASSERT_NE(token.Set("hi"), nullptr);
    EXPECT_EQ(token.text, buffer);
    EXPECT_EQ(token.capacity, 6u);
    EXPECT_STREQ(token.text, "hi");
    ASSERT_NE(token.Set("longer text"), nullptr);
    EXPECT_EQ(token.capacity, 12u);
    EXPECT_STREQ(token.text, "longer text");
}

TEST(GrowText, AppendKeepsTheOldTextAndSizesExactly)
{
    CGrowText text;
    ASSERT_NE(text.Append("ab"), nullptr);
    // Capacity counts the terminator: 2 + 1 here, and 5 + 1 once "cde" is appended.
    EXPECT_EQ(text.capacity, 3u);
    ASSERT_NE(text.Append("cde"), nullptr);
    EXPECT_STREQ(text.text, "abcde");
    EXPECT_EQ(text.capacity, 6u);
    ASSERT_NE(text.Append(""), nullptr);
    EXPECT_STREQ(text.text, "abcde");
}

} // namespace
