/*
 * Pins down the edges of the bounded string helpers: where a copy or append is cut, whether a
 * terminator follows, and what the result tells the caller. The cases run on a 32-byte Buffer,
 * whose Raw also compares bytes past the terminator, which a string comparison cannot see. The
 * size argument differs between helpers: str_ncpy counts the terminator in it, str_ncpymin and
 * str_padright do not.
 */
#include "support/bounded_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A buffer pre-filled with '#' so that bytes a helper must not touch stay visible.
struct Buffer {
    char bytes[32];
    Buffer() { std::memset(bytes, '#', sizeof bytes); }
    // There is no length check: the text may have at most 31 characters, or its terminator falls
    // outside bytes.
    explicit Buffer(const char* text) : Buffer() { std::memcpy(bytes, text, std::strlen(text) + 1); }
    std::string Raw(size_t n) const { return std::string(bytes, n); }
};

} // namespace

TEST(BoundedText, CopiesAreCutToTheBuffer)
{
    const struct {
        size_t n;
        const char* src;
        const char* want;
    } cases[] = {{1, "abc", ""}, {3, "abc", "ab"}, {4, "abc", "abc"}, {10, "", ""}};
    for (const auto& c : cases) {
        Buffer b;
        EXPECT_STREQ(str_ncpy(b.bytes, c.n, c.src), c.want) << c.n;
    }
}

// An m of -1 copies the whole text, and an m beyond the source pads with zeros: "ab" with m = 5
// gives two characters, three zeros and the terminator. The limit n still wins, so n = 4 with m =
// 9 leaves "abc".
TEST(BoundedText, NcpynCopiesMCharactersWithinTheBuffer)
{
    const struct {
        size_t n;
        const char* src;
        int m;
        // The rows give explicit lengths because a string built from the literal alone would end
        // at its first zero byte.
        std::string raw;  // the first bytes of the buffer afterwards
    } cases[] = {
        {10, "abcdef", -1, std::string("abcdef\0", 7)},
        {4, "abcdef", -1, std::string("abc\0#", 5)},
        {10, "abcdef", 3, std::string("abc\0#", 5)},
        {10, "ab", 5, std::string("ab\0\0\0\0#", 7)},  // zero padding up to m
        {4, "abcdef", 9, std::string("abc\0#", 5)},
        {10, "abc", 0, std::string("\0#", 2)},
    };
    for (const auto& c : cases) {
        Buffer b;
        str_ncpyn(b.bytes, c.n, c.src, c.m);
        EXPECT_EQ(b.Raw(c.raw.size()), c.raw) << c.n << " " << c.m;
    }
}

TEST(BoundedText, NcpyminAddsNoTerminator)
{
    Buffer b;
    str_ncpymin(b.bytes, 10, "abcdef", 3);
    EXPECT_EQ(b.Raw(4), "abc#");
    Buffer c;
    str_ncpymin(c.bytes, 2, "abcdef", 3);
    EXPECT_EQ(c.Raw(3), "ab#");
}

// An unclosed quote protects the rest of the text, so a"b becomes A"b.
TEST(BoundedText, UpperCaseCopies)
{
    const struct {
        bool keepQuoted;
        size_t n;
        const char* src;
        const char* want;
    } cases[] = {
        {false, 20, "v(out) \"lit\"", "V(OUT) \"LIT\""},
        {true, 20, "v(out) \"lit\" x", "V(OUT) \"lit\" X"},
        {true, 20, "a\"b", "A\"b"},
        {false, 4, "abcdef", "ABC"},
        {true, 4, "\"abcd\"", "\"ab"},
        {false, 8, nullptr, ""},
        {true, 8, "", ""},
    };
    for (const auto& c : cases) {
        Buffer b;
        const char* got = c.keepQuoted ? str_ncpyupperq(b.bytes, c.n, c.src) : str_ncpyupper(b.bytes, c.n, c.src);
        EXPECT_STREQ(got, c.want) << (c.src ? c.src : "(null)");
    }
}

TEST(BoundedText, CopyUpToAStopCharacter)
{
    Buffer a;
    EXPECT_STREQ(str_ncpyto(a.bytes, 20, "key=value", '='), "key");
    Buffer b;
    EXPECT_STREQ(str_ncpyto(b.bytes, 3, "key=value", '='), "ke");
    Buffer c;
    EXPECT_STREQ(str_ncpyword(c.bytes, 20, "first second"), "first");
    Buffer d;
    EXPECT_STREQ(str_ncpyword(d.bytes, 20, "single"), "single");
}

// The size is that of the whole buffer, not of the room left: "ab" with n = 5 takes two more
// characters.
TEST(BoundedText, AppendsStopAtTheBufferEnd)
{
    const struct {
        const char* start;
        size_t n;
        const char* add;
        const char* want;
    } cases[] = {{"ab", 10, "cd", "abcd"}, {"ab", 5, "cdef", "abcd"}, {"abcd", 5, "x", "abcd"}, {"", 1, "x", ""}};
    for (const auto& c : cases) {
        Buffer b(c.start);
        EXPECT_STREQ(str_ncat(b.bytes, c.n, c.add), c.want);
    }
    Buffer room("ab");
    EXPECT_STREQ(str_ncatc(room.bytes, 4, 'c'), "abc");
    EXPECT_STREQ(str_ncatc(room.bytes, 4, 'd'), "abc");
    EXPECT_EQ(str_ncatc(nullptr, 4, 'd'), nullptr);
}

// The full text has 12 characters. When it is cut the result is n itself, 8 for n = 8, where
// snprintf would return 12. A result equal to n therefore means a cut, as with n = 12, which
// stores 11.
TEST(BoundedText, FormattingReportsACutThroughItsResult)
{
    const struct {
        size_t n;
        const char* want;
        int result;
    } cases[] = {{8, "1234567", 8}, {12, "12345678901", 12}, {13, "123456789012", 12}, {32, "123456789012", 12}};
    for (const auto& c : cases) {
        Buffer b;
        EXPECT_EQ(str_nprintf(b.bytes, c.n, "%s%d", "1234567890", 12), c.result) << c.n;
        EXPECT_STREQ(b.bytes, c.want);
    }
}

TEST(BoundedText, FormattedAppend)
{
    Buffer a("ab");
    EXPECT_EQ(str_ncatf(a.bytes, 10, "%d", 123), 3);
    EXPECT_STREQ(a.bytes, "ab123");
    // The result is 3 although only two characters are added, so it cannot serve to advance a
    // write position.
    EXPECT_EQ(str_ncatf(a.bytes, 8, "%s", "xyz"), 3);  // "ab123xy" fits 7 characters
    EXPECT_STREQ(a.bytes, "ab123xy");
    EXPECT_EQ(str_ncatf(a.bytes, 8, "%s", "more"), 0);
    EXPECT_STREQ(a.bytes, "ab123xy");
}

// str_padright counts characters only, so width 5 needs a sixth byte for the terminator; str_fill
// includes it, so 4 gives three dashes and a zero.
TEST(BoundedText, PadAndFill)
{
    Buffer a("ab");
    EXPECT_EQ(std::string(str_padright(a.bytes, 5)), "ab   ");
    Buffer b("abcdef");
    EXPECT_EQ(std::string(str_padright(b.bytes, 3)), "abc");
    Buffer c;
    EXPECT_EQ(std::string(str_fill(c.bytes, 4, '-')), "---");
    EXPECT_EQ(c.Raw(5), std::string("---\0#", 5));
}
