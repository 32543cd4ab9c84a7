/*
 * Pins down how the str_ functions treat a char* that may be null, point at the shared EmptyString
 * or own a heap block. The functions that change a text take the address of the pointer and store
 * the new block back through it, so a test reads the result from the same variable. Owned frees
 * that variable when a test ends, even after a failed ASSERT. Several cases pass text from inside
 * the block being changed, which works only if it is read before the block is freed or moved. The
 * last test covers SmallString, which switches between an inline buffer and the heap.
 */
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An owned string that is freed at the end of the test.
struct Owned {
    char* s = nullptr;
    // Null leaves s null, while "" makes it EmptyString. Tests that assign s directly start from a
    // default Owned, which holds no block that could leak.
    explicit Owned(const char* text = nullptr)
    {
        if (text)
            str_pcpy(&s, text);
    }
    ~Owned() { str_free(&s); }
    // A copy would hold the same pointer, and both destructors would free it.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

} // namespace

TEST(OwnedString, EmptyTextsShareTheEmptyStringWhichIsNeverFreed)
{
    char* s = str_dup("old");
    EXPECT_EQ(str_pcpy(&s, ""), EmptyString);
    EXPECT_EQ(s, EmptyString);
    str_free(&s);  // must not free the shared text
    EXPECT_EQ(s, nullptr);

    // s is null here, so clearing also has to work without an old text.
    str_clear(&s);
    EXPECT_EQ(s, EmptyString);
    EXPECT_EQ(str_pcpy(&s, EmptyString), EmptyString);
    // The shared text counts as a block of two bytes, both zero.
    EXPECT_EQ(str_msize(s), 2u);
    // A null result is the normal outcome for a null source, not a sign of failed memory.
    EXPECT_EQ(str_pcpy(&s, nullptr), nullptr);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(EmptyString[0], 0);
}

TEST(OwnedString, CopyMayTakeItsOwnText)
{
    Owned o("abcdef");
    // The source lies two characters into the block being replaced, so it must be copied before
    // that block is freed.
    ASSERT_NE(str_pcpy(&o.s, o.s + 2), nullptr);
    EXPECT_STREQ(o.s, "cdef");
    ASSERT_NE(str_pcpy(&o.s, o.s), nullptr);
    EXPECT_STREQ(o.s, "cdef");
}

TEST(OwnedString, PsetWithNullFreesAndSucceeds)
{
    Owned o("text");
    EXPECT_EQ(str_pset(&o.s, "other"), kStatusOk);
    EXPECT_STREQ(o.s, "other");
    // The result is a status, so storing null can be told from a failure, which the null returned
    // by str_pcpy does not allow.
    EXPECT_EQ(str_pset(&o.s, nullptr), kStatusOk);
    EXPECT_EQ(o.s, nullptr);
}

TEST(OwnedString, NdupCopiesAtMostNCharacters)
{
    // A count past the end stops at the terminator; a zero or negative count and a null source
    // give an empty text, not null.
    const struct {
        const char* src;
        int n;
        const char* want;
    } cases[] = {{"abcdef", 3, "abc"}, {"ab", 5, "ab"}, {"abc", 0, ""}, {"abc", -4, ""}, {nullptr, 3, ""}};
    for (const auto& c : cases) {
        Owned o;
        o.s = str_ndup(c.src, c.n);
        ASSERT_NE(o.s, nullptr);
        EXPECT_STREQ(o.s, c.want) << c.n;
        // The block has room for n characters even when the source is shorter: "ab" with n = 5
        // needs at least 6 bytes.
        EXPECT_GE(str_msize(o.s), static_cast<size_t>(c.n > 0 ? c.n + 1 : 1));
    }
}

TEST(OwnedString, DupnewIsReleasedWithDeleteArray)
{
    // The block comes from new[], so it is kept out of Owned, whose destructor would call str_free
    // on it.
    char* p = str_dupnew("array text");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "array text");
    delete[] p;
}

TEST(OwnedString, PreallocOfTheEmptyStringGivesAFreshZeroedBlock)
{
    for (char* start : {static_cast<char*>(nullptr), EmptyString}) {
        Owned o;
        o.s = start;
        ASSERT_NE(str_prealloc(&o.s, 5), nullptr);
        EXPECT_NE(o.s, EmptyString);
        // Five characters and the terminator make six bytes, and all six must be zero.
        EXPECT_GE(str_msize(o.s), 6u);
        EXPECT_EQ(std::string(o.s, 6), std::string(6, '\0'));
    }
    // A write through the shared pointer would show up here and disturb every other holder of
    // EmptyString.
    EXPECT_EQ(EmptyString[0], 0);
    EXPECT_EQ(EmptyString[1], 0);

    Owned grown("ab");
    ASSERT_NE(str_prealloc(&grown.s, 10), nullptr);
    EXPECT_STREQ(grown.s, "ab");
    // On an existing text the count is room beyond its length: 2 + 10 + 1 = 13 bytes.
    EXPECT_GE(str_msize(grown.s), 13u);
}

TEST(OwnedString, AppendsGrowFromAnyState)
{
    Owned a;
    ASSERT_NE(str_pcat(&a.s, "ab"), nullptr);
    ASSERT_NE(str_pcatc(&a.s, 'c'), nullptr);
    EXPECT_STREQ(a.s, "abc");

    Owned b;
    b.s = EmptyString;
    // Appending nothing still moves the text to a block of its own, whereas str_pcpy of "" gives
    // EmptyString.
    ASSERT_NE(str_pcat(&b.s, ""), nullptr);
    EXPECT_NE(b.s, EmptyString);
    EXPECT_STREQ(b.s, "");

    // Appending the string to itself reads the text before the block moves.
    Owned c("xyz");
    ASSERT_NE(str_pcat(&c.s, c.s), nullptr);
    EXPECT_STREQ(c.s, "xyzxyz");
    // c.s + 4 is "yz" inside "xyzxyz", so the result has eight characters.
    ASSERT_NE(str_pcat(&c.s, c.s + 4), nullptr);
    EXPECT_STREQ(c.s, "xyzxyzyz");
}

TEST(OwnedString, FormattingMayReadTheOldText)
{
    Owned o("abc");
    // Both %s arguments point into the block being replaced, so the result has to be complete
    // before the old text goes.
    ASSERT_NE(str_psprintf(&o.s, "%s-%s-%d", o.s, o.s, 7), nullptr);
    EXPECT_STREQ(o.s, "abc-abc-7");

    const std::string longText(1500, 'q');
    ASSERT_NE(str_psprintf(&o.s, "%s", longText.c_str()), nullptr);
    // The same overlap with a long text: 1500 characters are read from the old block into a result
    // of 1502.
    ASSERT_NE(str_psprintf(&o.s, "<%s>", o.s), nullptr);
    EXPECT_EQ(std::string(o.s), "<" + longText + ">");

    ASSERT_NE(str_psprintf(&o.s, "%s", ""), nullptr);
    EXPECT_EQ(o.s, EmptyString);

    // o.s is the shared text at this point, so the append has to move to a new block before it
    // writes.
    ASSERT_NE(str_pcatf(&o.s, "%d+%d", 1, 2), nullptr);
    ASSERT_NE(str_pcatf(&o.s, "=%s", longText.c_str()), nullptr);
    EXPECT_EQ(std::string(o.s), "1+2=" + longText);
}

TEST(OwnedString, InsertAtAPosition)
{
    // at is the offset of the returned pointer, where the inserted text starts. A position past
    // the end counts as the end: 99 becomes 4 in "abcd", and 3 becomes 0 in "".
    const struct {
        const char* text;
        size_t pos;
        const char* insert;
        const char* want;
        size_t at;
    } cases[] = {
        {"abcd", 2, "XY", "abXYcd", 2}, {"abcd", 0, "X", "Xabcd", 0}, {"abcd", 4, "X", "abcdX", 4},
        {"abcd", 99, "X", "abcdX", 4},  {"", 3, "new", "new", 0},     {"ab", 1, "", "ab", 1},
    };
    for (const auto& c : cases) {
        Owned o(c.text);
        char* at = str_pinsert(&o.s, c.pos, c.insert);
        ASSERT_NE(at, nullptr);
        EXPECT_STREQ(o.s, c.want) << c.text << " @" << c.pos;
        // The block may have moved, so the offset is taken from the o.s of after the call.
        EXPECT_EQ(static_cast<size_t>(at - o.s), c.at);
    }
    Owned self("abc");
    // The whole old text goes in after the first character: "a" + "abc" + "bc".
    ASSERT_NE(str_pinsert(&self.s, 1, self.s), nullptr);
    EXPECT_STREQ(self.s, "aabcbc");
}

TEST(OwnedString, ExpandCharacter)
{
    const struct {
        const char* text;
        char c;
        const char* by;
        bool replaced;
        const char* want;
    } cases[] = {
        {"^a^", '^', "x", false, "^a^"},   // a text that begins with '^' keeps its '^'
        {"a^", '^', "x", true, "ax"},
        {"a,b,,c", ',', "", true, "abc"},
        {"a,b,c", ',', ",,", true, "a,,b,,c"}, // the inserted text is not scanned again
        {"%%", '%', "[%]", true, "[%][%]"},
        {"abc", 'z', "y", false, "abc"},
        {"", 'a', "b", false, ""},
    };
    for (const auto& c : cases) {
        Owned o(c.text);
        // The result tells whether a character was replaced, so deleting with an empty text also
        // counts as true.
        EXPECT_EQ(str_pexpandchr(&o.s, c.c, c.by), c.replaced) << c.text;
        EXPECT_STREQ(o.s, c.want) << c.text;
    }
}

TEST(OwnedString, ReplaceText)
{
    // The search ignores case, and the replacement goes in as spelled. With whole set, a match
    // must not touch further word characters: in "R1+R10" the '+' ends the first R1, but the 0
    // continues the second. An empty search text matches nothing.
    const struct {
        const char* text;
        const char* find;
        const char* repl;
        bool whole;
        bool replaced;
        const char* want;
    } cases[] = {
        {"Vout vOUT", "vout", "V(2)", false, true, "V(2) V(2)"},
        {"R1+R10", "r1", "RX", false, true, "RX+RX0"},
        {"R1+R10", "r1", "RX", true, true, "RX+R10"},
        {"A=R1 R1.x", "R1", "Q", true, true, "A=Q R1.x"},  // '.' joins a word
        {"aaa", "a", "aa", false, true, "aaaaaa"},         // no rescanning of the replacement
        {"long text", "long ", "", false, true, "text"},
        {"abc", "", "x", false, false, "abc"},
        {"", "a", "x", false, false, ""},
        {"abc", "abcd", "x", false, false, "abc"},
    };
    for (const auto& c : cases) {
        Owned o(c.text);
        EXPECT_EQ(str_preplace(&o.s, c.find, c.repl, c.whole), c.replaced) << c.text << " / " << c.find;
        EXPECT_STREQ(o.s, c.want) << c.text << " / " << c.find;
    }
}

TEST(OwnedString, ReplaceWordMatchesWholeWordsOnly)
{
    // Brackets and blanks bound a word, letters and '_' extend it: OUT in "V(OUT)" is replaced,
    // but the "out" in "vout" and "out_2" stays.
    const struct {
        const char* text;
        const char* name;
        const char* newname;
        bool replaced;
        const char* want;
    } cases[] = {
        {"V(OUT)+vout*2", "out", "N1", true, "V(N1)+vout*2"},
        {"out", "OUT", "x", true, "x"},
        {"output out_2", "out", "x", false, "output out_2"},
        {"a = b", "b", "c", true, "a = c"},
        {"", "b", "c", false, ""},
    };
    for (const auto& c : cases) {
        Owned o(c.text);
        EXPECT_EQ(str_preplaceword(&o.s, c.name, c.newname), c.replaced) << c.text;
        EXPECT_STREQ(o.s, c.want) << c.text;
    }
}

TEST(OwnedString, PresizeKeepsATerminatedText)
{
    Owned o;
    o.s = EmptyString;
    ASSERT_NE(str_presize(&o.s, 16), nullptr);
    EXPECT_NE(o.s, EmptyString);
    EXPECT_STREQ(o.s, "");
    EXPECT_GE(str_msize(o.s), 16u);
    copy_string(o.s, "abcdefghij");
    // The size counts the terminator, so 4 bytes keep three of the ten characters.
    ASSERT_NE(str_presize(&o.s, 4), nullptr);
    EXPECT_STREQ(o.s, "abc");
    // Size 0 frees the block, so null is the expected result here.
    EXPECT_EQ(str_presize(&o.s, 0), nullptr);
    EXPECT_EQ(o.s, nullptr);
    EXPECT_EQ(str_msize(nullptr), 0u);
}

TEST(SmallString, ShortTextsStayInline)
{
    SmallString field;
    // Seven characters and the terminator fill the eight inline bytes; the eighth character below
    // forces the text onto the heap.
    SetSmallString(&field, "1234567");
    EXPECT_EQ(field.text, field.inlineText);
    EXPECT_STREQ(field.text, "1234567");

    SetSmallString(&field, "12345678");
    EXPECT_NE(field.text, field.inlineText);
    EXPECT_STREQ(field.text, "12345678");

    SetSmallString(&field, "a much longer text");
    EXPECT_STREQ(field.text, "a much longer text");
    // Offset 14 of "a much longer text" is "text". It must be copied inline before the heap block
    // that holds it is freed.
    SetSmallString(&field, field.text + 14);  // its own heap text, now short
    EXPECT_EQ(field.text, field.inlineText);
    EXPECT_STREQ(field.text, "text");

    SetSmallString(&field, nullptr);
    EXPECT_EQ(field.text, nullptr);
    // Clearing zeroes all eight inline bytes, so nothing of the previous text remains.
    EXPECT_EQ(std::string(field.inlineText, 8), std::string(8, '\0'));

    SetSmallString(&field, "kept on the heap at exit");  // the destructor frees it
}
