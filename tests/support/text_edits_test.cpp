/*
 * Checks the in-place text edits, searches, counts and number helpers against tables of input and
 * wanted output. Edits that change a char buffer go through Edited, which gives them a writable
 * copy, so literals in the tables are not written to. Searches are checked by pointer position
 * inside the searched text, and edits that report a change are run again on their own result to
 * see the report turn false. The conversion tests at the end concentrate on limits: buffers too
 * short for the number, the smallest int, values out of range and NaN.
 */
#include "support/owned_string.h"
#include "support/small_conversions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

namespace {

// Applies an in-place edit to a copy of text and returns the edited text.
std::string Edited(const char* text, const std::function<void(char*)>& edit)
{
    // The edits take a char pointer and may shorten the text. The result is therefore rebuilt from
    // c_str(), which ends at the first zero byte; returning buffer itself would keep the old
    // length and the leftover tail.
    std::string buffer(text);
    buffer.push_back('\0');
    edit(buffer.data());
    return std::string(buffer.c_str());
}

} // namespace

TEST(TextEdits, TrimsAndSqueezes)
{
    // Near neighbours are told apart by their rows: trim stops at the tab in "a b \t", while
    // trimws takes tabs and line ends too. rtrimchr removes the whole run of zeros from "1.5000",
    // rtrim1 just one. For unquote the leading quote decides: a closing quote alone stays. compact
    // keeps a blank where two names would otherwise run together, and upper-cases quoted text
    // without removing its blanks.
    const struct {
        const char* what;
        std::function<void(char*)> edit;
        const char* text;
        const char* want;
    } cases[] = {
        {"trim", [](char* s) { str_trim(s); }, "  a b \t ", "a b \t"},
        {"ltrim", [](char* s) { str_ltrim(s); }, "  a  ", "a  "},
        {"rtrim", [](char* s) { str_rtrim(s); }, "  a  ", "  a"},
        {"trimws", [](char* s) { str_trimws(s); }, "\t\r\n a b \n", "a b"},
        {"trimws all space", [](char* s) { str_trimws(s); }, " \t ", ""},
        {"squeeze", [](char* s) { str_squeeze(s); }, "  a   b \t c ", " a b \t c "},
        {"delws", [](char* s) { str_delws(s); }, " a\tb\r\nc ", "abc"},
        {"delchr", [](char* s) { str_delchr(s, ','); }, ",a,,b,", "ab"},
        {"replchr", [](char* s) { str_replchr(s, '\\', '/'); }, "a\\b\\c", "a/b/c"},
        {"rtrimchr", [](char* s) { str_rtrimchr(s, '0'); }, "1.5000", "1.5"},
        {"rtrim1", [](char* s) { str_rtrim1(s, '0'); }, "1.5000", "1.500"},
        {"unquote", [](char* s) { str_unquote(s); }, "\"a b\"", "a b"},
        {"unquote open", [](char* s) { str_unquote(s); }, "\"a b", "a b"},
        {"unquote trailing only", [](char* s) { str_unquote(s); }, "a b\"", "a b\""},
        {"unquote lone quote", [](char* s) { str_unquote(s); }, "\"", ""},
        {"compact", [](char* s) { compact_expression_text(s); }, "v( out ) + 2 * x", "V(OUT)+2*X"},
        {"compact keeps a blank between names", [](char* s) { compact_expression_text(s); }, "a  b", "A B"},
        {"compact quoted", [](char* s) { compact_expression_text(s); }, "f( \"a b\" ) c", "F(\"A B\")C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Edited(c.text, c.edit), c.want) << c.what;

    EXPECT_EQ(str_squeeze(EmptyString), EmptyString);
    // A null text is accepted and comes back as null.
    EXPECT_EQ(str_trim(nullptr), nullptr);
}

TEST(TextEdits, EditsThatTellWhetherTheyChangedAnything)
{
    char a[] = "a-b-c";
    // The result tells whether a character was replaced. The second call finds no '-' left in
    // "a+b+c" and so returns false.
    EXPECT_TRUE(str_subchr(a, '-', '+'));
    EXPECT_STREQ(a, "a+b+c");
    EXPECT_FALSE(str_subchr(a, '-', '+'));

    char b[] = "x;;";
    EXPECT_TRUE(str_rtrimchr(b, ';'));
    EXPECT_STREQ(b, "x");
    // b is now "x", so neither the run form nor the single form has anything to remove.
    EXPECT_FALSE(str_rtrimchr(b, ';'));
    EXPECT_FALSE(str_rtrim1(b, ';'));

    std::string quoted = "\"name\"";
    CStrUnquote(quoted);
    EXPECT_EQ(quoted, "name");
    // Without a leading quote the closing one is kept, the same rule as for str_unquote.
    std::string plain = "name\"";
    CStrUnquote(plain);
    EXPECT_EQ(plain, "name\"");
}

TEST(TextEdits, Split)
{
    // The text is cut at the first '=': index 3 becomes the terminator and rest points at index 4,
    // so a second '=' stays in the rest. Both pieces live in the caller's buffer.
    char text[] = "key=value=more";
    char* rest = str_split(text, '=');
    EXPECT_STREQ(text, "key");
    EXPECT_STREQ(rest, "value=more");
    // Without the separator the result is null and the text is left as it was.
    char none[] = "key";
    EXPECT_EQ(str_split(none, '='), nullptr);
    EXPECT_STREQ(none, "key");
}

TEST(TextEdits, Counts)
{
    EXPECT_EQ(str_countchr("a,b,,c", ','), 3);
    // The count is the number of line feeds plus one, so an empty text has one line and "a\nb\n"
    // has three, the last one empty.
    EXPECT_EQ(str_countlines(""), 1);
    EXPECT_EQ(str_countlines("a\nb\n"), 3);
    // The index is where the digits at the end of the text begin. In "X1Y22" that is 3, since the
    // earlier 1 is not part of the last run; with no digits at the end it is the length, as in
    // "R".
    const struct {
        const char* text;
        size_t index;
    } suffixes[] = {{"R12", 1}, {"R", 1}, {"123", 0}, {"", 0}, {"X1Y22", 3}};
    for (const auto& c : suffixes)
        EXPECT_EQ(str_digitsuffix(c.text), c.index) << c.text;
}

TEST(TextEdits, CaseInsensitiveSearches)
{
    const char* text = "Vout = V(OUT)";
    // The first match wins whatever its case: "out" is found at index 1 in "Vout", not at index 9
    // inside the parentheses.
    EXPECT_EQ(str_stristr(text, "out"), text + 1);
    EXPECT_EQ(str_stristr(text, "(out)"), text + 8);
    EXPECT_EQ(str_stristr(text, "outx"), nullptr);
    EXPECT_EQ(str_findi(text, "OUT"), text + 1);
    EXPECT_EQ(str_findi(text, "v("), text + 7);
    EXPECT_EQ(str_findi(text, "xyz"), nullptr);
    EXPECT_EQ(str_strchri(text, 'o'), text + 1);
    EXPECT_EQ(str_strchri(text, '('), text + 8);
    EXPECT_EQ(str_strchri(text, 'z'), nullptr);
}

TEST(TextEdits, CompareWithoutComments)
{
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"R1 1 2 10k", "r1 1 2 10K", true},
        {"R1 ;a", "R1 ;b", false},        // equal comment-free lengths compare the whole texts
        {"A;x", "AB", false},             // 'A;' against 'AB'
        {"AB;x", "AB", false},            // equal lengths again: the comment counts
        {"ABC;x", "AB", false},           // 'ABC' against 'AB'
        {"R1 ;a", "r1 ;A", true},
        {"V1 \"a;b\"", "v1 \"A;B\"", true}, // a ';' inside quotes is text
        {"V1 \"a;b\";c", "V1 \"a;b\";d", false},
    };
    // The check asks just whether the result is zero; the sign for unequal texts is not pinned
    // down here.
    for (const auto& c : cases)
        EXPECT_EQ(compare_text_no_comment(c.a, c.b) == 0, c.equal) << c.a << " | " << c.b;
}

TEST(TextEdits, DelimitedTokensAreAddedOnce)
{
    // The first item goes into an empty list without a delimiter before it. The second "TRAN" is
    // dropped because a whole item already equals it.
    std::string list;
    AddDelimitedToken(list, "TRAN", ",");
    AddDelimitedToken(list, "AC", ",");
    AddDelimitedToken(list, "TRAN", ",");
    AddDelimitedToken(list, "tran", ",");  // the test is case-sensitive
    AddDelimitedToken(list, "A", ",");     // "A" is not the item "AC"
    EXPECT_EQ(list, "TRAN,AC,tran,A");
}

TEST(TextEdits, LineBreaksBecomeCrLf)
{
    // CR LF counts as one break, but LF CR as two: in "a\n\rb" the LF and the lone CR each become
    // CR LF.
    const struct {
        std::string text;
        std::string want;
    } cases[] = {
        {"a\nb", "a\r\nb"},       {"a\rb", "a\r\nb"},           {"a\r\nb", "a\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"}, {"\n\n", "\r\n\r\n"},         {"end\r", "end\r\n"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        NormalizeLineBreaks(text);
        EXPECT_EQ(text, c.want);
    }
}

TEST(SmallConversions, GroupedIntegers)
{
    // n is the buffer size with the terminator. For 1234567, n = 6 leaves five characters,
    // "1,234"; n = 3 leaves room for "1,", and the dangling comma is dropped to give "1"; n = 1
    // gives an empty text. INT_MIN is in the table because its magnitude, 2147483648, does not fit
    // an int.
    const struct {
        int value;
        size_t n;
        const char* want;
    } cases[] = {
        {1234567, 20, "1,234,567"}, {-1234, 20, "-1,234"}, {-123, 20, "-123"},  {-123456, 20, "-123,456"},
        {123, 20, "123"},           {1000, 20, "1,000"},   {0, 20, "0"},        {INT_MIN, 20, "-2,147,483,648"},
        {1234567, 6, "1,234"},      {1234567, 3, "1"},     {1234567, 1, ""},    {1234, 2, "1"},
    };
    for (const auto& c : cases) {
        char buffer[32];
        EXPECT_STREQ(IntToStrGrouped(buffer, c.n, c.value), c.want) << c.value << " in " << c.n;
    }
    char buffer[32];
    // The largest 64-bit value needs 20 digits, 6 commas and the terminator, 27 bytes of the 32.
    EXPECT_STREQ(UIntToStrGrouped(buffer, sizeof buffer, 4294967295u), "4,294,967,295");
    EXPECT_STREQ(UInt64ToStrGrouped(buffer, sizeof buffer, 18446744073709551615ull), "18,446,744,073,709,551,615");
}

TEST(SmallConversions, RoundingAndLogarithm)
{
    // Halves go away from zero, values beyond the int range are held at its ends, and NaN gives 0.
    // A plain cast would be undefined for the last three rows.
    const struct {
        double x;
        int want;
    } rounds[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-2.4999, -2}, {0.0, 0}, {1e12, INT_MAX}, {-1e12, INT_MIN}, {NAN, 0}};
    for (const auto& c : rounds)
        EXPECT_EQ(round_to_int(c.x), c.want) << c.x;
    // Zero gives the floor value -50 instead of minus infinity, and a negative argument is taken
    // by its magnitude, so -1000 gives 3.
    EXPECT_EQ(safe_log10(0.0), -50.0);
    EXPECT_DOUBLE_EQ(safe_log10(-1000.0), 3.0);
    EXPECT_DOUBLE_EQ(safe_log10(0.01), -2.0);

    double a = 1, b = 2;
    SwapDouble(&a, &b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}
