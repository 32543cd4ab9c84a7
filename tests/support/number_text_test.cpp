/*
 * Drives the number-to-text and text-to-number routines through tables of inputs and expected
 * results, one loop per table. The formatter and the parser are first checked apart and then
 * joined: a value is written by FormatValueToRead, read by StrToValue and compared within a
 * tolerance worked out from the digits shown. The scale helpers, in-place edits, buffer limits,
 * integer texts, ordinals and byte counts have tables of their own. Each row is independent of the
 * others, so a row can be added without touching the loops, and failure messages carry the row's
 * input.
 */
#include "support/number_text.h"
#include "support/small_conversions.h"

#include "support/owned_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Passes size, not the 512 bytes really present, so a row can ask for a short buffer and see how
// the text is cut. A size above 512 would let FormatValue write past the array.
std::string Format(double value, int digits, char letter, int flags, size_t size = 64)
{
    char buffer[512];
    return FormatValue(buffer, size, value, digits, letter, flags);
}

} // namespace

TEST(NumberText, FormatterAndParserEdgeCases)
{
    struct FormatCase {
        double value;
        int digits;
        char letter;
        int flags;
        const char* text;
    };
    // With letter 0 the value is scaled to a suffix: 123456.123 times 1e-3 gives "123.456K". A
    // value of scale 1 carries a blank where the suffix would stand ("5 "), and 0x400 drops it.
    // Flag 0x4 keeps trailing zeros, giving "1.000 " instead of "1 ". With 'G' the same flag cuts
    // instead of rounding.
    const FormatCase formats[] = {
        {123456.123456789, 3, 0, 0x1, "123.456K"},
        {123456.123456789, 3, 'E', 0x1, "1.235E+005"},
        {123456.123456789, 3, 'F', 0x1, "123,456.123"},
        {123456.123456789, 3, 'G', 0x1, "1.23E+005"},
        {4.7e-6, 3, 0, 0, "4.7u"},
        {-0.0125, 3, 0, 0, "-12.5m"},
        {0.00012345, 3, 0, 0, "123.45u"},
        {1e6, 3, 0, 0, "1MEG"},
        // Display-only flag: "M" is shown to people; StrToValue reads it as milli (see the "1M" row
        // below), so texts that are read back never use this flag.
        {1e6, 3, 0, 0x1, "1M"},
        {999.9996, 3, 0, 0, "1K"},
        {5, 3, 0, 0, "5 "},
        {5, 3, 0, 0x400, "5"},
        {0, 3, 0, 0, "0 "},
        {1, 3, 0, 0x4, "1.000 "},
        {12.3456, 3, 0, 0x1000, "+12.346 "},
        {12.3456, 3, 0, 0x8, " 12.346 "},
        {1234.5678, 2, 0, 0x200, "1.23k"},
        {2.5e-20, 3, 0, 0, "2.500E-020"},
        {1e-16, 3, 0, 0, "0.1f"},
        {1e16, 3, 0, 0, "10000T"},
        {2e15, 3, 0, 0, "2000T"},
        {2e15, 3, 0, 0x20, "2.000E+015"},
        {12.5, -1, 0, 0, "12.5 "},
        {1.5, 3, 'G', 0x4, "1.500"},
        {0.0123, 3, 'G', 0x4, "0.012"},
        {1.5e7, 2, 'E', 0x800, "1.50E07"},
        {1.5e-7, 2, 'E', 0x10, "1.50E-07"},
    };
    // The letter is cast to int in the message because letter 0 would otherwise put a NUL
    // character into the output.
    for (const FormatCase& c : formats)
        EXPECT_EQ(Format(c.value, c.digits, c.letter, c.flags), c.text)
            << c.value << " digits " << c.digits << " letter " << int(c.letter) << " flags " << c.flags;

    // Both markers are negative because 0 and up are real offsets into the text. The loop tests
    // kNull first and then suffixAt >= 0, so kAny falls through both branches and checks nothing.
    constexpr int kAny = -2;   // position not checked
    constexpr int kNull = -1;  // no suffix position
    struct ParseCase {
        const char* text;
        double result;
        int error;
        int suffixAt;
        int cFlag;
    };
    // A scale letter between digits also takes the place of the decimal point: "4K7" is 4.7 times
    // 1000, and "4R7" is 4.7 with no suffix position. A result can come with error 1, as "1.5.3"
    // does: 1.5 is returned although the text is not fully accepted. Rows with error 2 return 0
    // and not an infinity.
    const ParseCase parses[] = {
        {"10uF", 1e-5, 0, 2, 0},
        {"1meg", 1e6, 0, kAny, 0},
        {"1M", 0.001, 0, kAny, 0},
        {"1F", 1e-15, 0, kAny, 0},
        {"4K7", 4700, 0, kAny, 0},
        {"4R7", 4.7, 0, kNull, 0},
        {"R47", 0.47, 1, kAny, 0},
        {"  12  ", 12, 0, kAny, 0},
        {"5x", 5, 0, kAny, 0},
        {"5 x", 5, 0, kAny, 0},
        {"1e300", 1e300, 0, kAny, 0},
        // Every exponent the C library reads; beyond the largest double is out of range (2).
        {"1E302", 1e302, 0, kAny, 0},
        {"1.5E305", 1.5e305, 0, kAny, 0},
        {"123E303", 1.23e305, 0, kAny, 0},
        {"1E307", 1e307, 0, kAny, 0},
        {"1.7976931348623157E308", 1.7976931348623157e308, 0, kAny, 0},
        {"1e-320", 1e-320, 0, kAny, 0},
        {"1e400", 0, 2, kAny, 0},
        {"1E306MEG", 0, 2, kAny, 0},
        {"-2E308", 0, 2, kAny, 0},
        {"abc", 0, 1, kAny, 0},
        {"\t12", 0, 1, kAny, 0},
        {"-", 0, 1, kAny, 0},
        {"1.5.3", 1.5, 1, kAny, 0},
        {"25C", 25, 0, kAny, 1},
        {"1.5kOhm", 1500, 0, 3, 0},
        {"1.63mil", 1.63 * 25.4e-6, 0, 4, 0},
    };
    for (const ParseCase& c : parses) {
        // Both start at -1, which no row expects, so a call that leaves an output unwritten fails
        // the comparison.
        int error = -1;
        int cFlag = -1;
        const char* suffix = nullptr;
        const double v = StrToValue(c.text, &error, &suffix, &cFlag);
        EXPECT_DOUBLE_EQ(v, c.result) << '"' << c.text << '"';
        EXPECT_EQ(error, c.error) << '"' << c.text << '"';
        EXPECT_EQ(cFlag, c.cFlag) << '"' << c.text << '"';
        if (c.suffixAt == kNull) {
            EXPECT_EQ(suffix, nullptr) << '"' << c.text << '"';
        } else if (c.suffixAt >= 0) {
            // Compares addresses, not characters: the suffix must point into the caller's own
            // text, at offset 2 for "10uF". It is therefore valid just as long as that text is.
            EXPECT_EQ(suffix, c.text + c.suffixAt) << '"' << c.text << '"';
        }
    }
}

// Every text written without the display-only flag reads back to the value within the digits it
// shows. Magnitudes stay within 1e-300..1e300: the largest doubles printed with few digits round
// beyond the largest double, which reads as out of range.
TEST(NumberText, TextsWrittenForReadingParseBackToTheirValue)
{
    // The four lists are crossed: 22 values, 5 digit counts, 6 letters and 15 flag sets give 9900
    // texts. The values lie on both sides of the suffix range, so suffix and exponent forms both
    // occur.
    const double values[] = {0,      1e-300, -3.3e-21, 2.5e-20, 1e-16,   4.7e-6,    -0.0125,    0.00012345, 1,
                             5,      12.5,   -999.9996, 999.9996, 1234.5678, 1e6,     -2.2e6,     123456.123456789,
                             4.7e9,  2e15,   1e16,     -7.77e18, 1e300};
    const int digitsList[] = {-1, 0, 1, 3, 6};
    const char letters[] = {0, 'E', 'e', 'F', 'G', 'g'};
    const int flagsList[] = {0,     0x1,   0x4,   0x8,   0x10,  0x20,   0x40,  0x100,
                             0x200, 0x400, 0x800, 0x1000, 0x1 | 0x200, 0x4 | 0x40 | 0x800, 0x8 | 0x10 | 0x100};
    for (double v : values)
        for (int digits : digitsList)
            for (char letter : letters)
                for (int flags : flagsList) {
                    // 1e300 written with 'F' and 6 decimals takes 301 digits, a point and 6 more
                    // digits. A buffer too short for that would cut the text, and the comparison
                    // below would fail for lack of room.
                    char text[400];
                    FormatValueToRead(text, sizeof text, v, digits, letter, flags);
                    int error = -1;
                    const double back = StrToValue(text, &error, nullptr, nullptr);
                    // A text that did not parse has no useful value to compare, so the test stops
                    // here instead of going on to the tolerance.
                    ASSERT_EQ(error, 0) << '"' << text << '"';

                    const double a = std::fabs(v);
                    double tol = 0;
                    switch (letter) {
                    case 'E':
                    case 'e':
                        // Half a unit of the last mantissa digit, taken relative to the value. For
                        // 12.5 with 3 digits the text is 1.250 times ten, off by at most 0.005,
                        // and this allows 0.00625. A negative digit count stands for 6, as in the
                        // next two cases.
                        tol = 0.5 * std::pow(10.0, -(digits < 0 ? 6 : digits)) * a;
                        break;
                    case 'F':
                        // Fixed decimals give an absolute error whatever the magnitude: 0.0005 for
                        // 3 digits. A tiny value such as 1e-16 may therefore read back as 0 and
                        // still pass.
                        tol = 0.5 * std::pow(10.0, -(digits < 0 ? 6 : digits));
                        break;
                    case 'G':
                    case 'g': {
                        // Here digits counts significant figures, and one of them stands before
                        // the point, hence the exponent 1 - significant below. Zero digits still
                        // shows one figure.
                        const int significant = digits < 0 ? 6 : digits == 0 ? 1 : digits;
                        tol = 0.5 * std::pow(10.0, 1 - significant) * a;
                        // Cutting can lose nearly a whole unit of the last decimal, twice what
                        // rounding can: 0.0123 cut to "0.012" has lost 0.0003, and up to 0.001 is
                        // allowed.
                        if ((flags & 0x4) && digits > 0)  // the fraction is cut, not rounded
                            tol = std::max(tol, std::pow(10.0, -digits));
                        break;
                    }
                    default: {
                        // Stays 1 when flag 0x20 is set, because EngScale is then not asked and
                        // the error is measured on the unscaled value.
                        double multiplier = 1;
                        if (!(flags & 0x20))
                            EngScale(v, flags, digits, multiplier);
                        // The multiplier takes the value into its row, so its inverse is the size
                        // of one unit there: 4.7e-6 has multiplier 1e6 and row 1e-6. With 3 digits
                        // the shown text may be off by 0.0005 of that unit. The share added for
                        // the value itself covers texts in exponent form, whose error grows with
                        // the value.
                        const double row = 1 / multiplier;
                        tol = digits < 0 ? 0.5e-12 * row + 0.5e-6 * a
                                         : 0.5 * std::pow(10.0, -digits) * (row + a);
                        break;
                    }
                    }
                    // Scaling, printing and parsing each work in doubles, so a little room is
                    // added for their own rounding. For a value of 0 it adds nothing.
                    tol += 1e-12 * a;
                    EXPECT_NEAR(back, v, tol) << '"' << text << "\" letter " << int(letter) << " digits " << digits
                                              << " flags " << flags;
                }

    // The display-only flag is ignored on this path: mega stays "MEG", digits stay ungrouped.
    char text[64];
    // The same value and flag gave "1M" through FormatValue. That would read back as 0.001, so
    // this path has to drop the flag.
    EXPECT_STREQ(FormatValueToRead(text, sizeof text, 1e6, 3, 0, 0x1), "1MEG");
    EXPECT_STREQ(FormatValueToRead(text, sizeof text, 1234567.5, 1, 'F', 0x1), "1234567.5");
    EXPECT_DOUBLE_EQ(StrToValue("1MEG", nullptr, nullptr, nullptr), 1e6);
}

TEST(NumberText, EngineeringScaleRowsAndRoundingCarry)
{
    struct Case {
        double value;
        int digits;
        int flags;
        const char* suffix;
        double multiplier;
    };
    // The row must be chosen after rounding to the digits shown, or 999.9996 would print as 1000
    // without a suffix. The low limit depends on the digits too: 1e-19 with 3 digits gives -19 + 3
    // = -16 and keeps "f", while 1e-22 gives -19 and gets no scale.
    const Case cases[] = {
        {999.9996, 3, 0, "K", 1e-3},   // rounding to 3 decimals gives 1000.000: next row
        {-999.9996, 3, 0, "K", 1e-3},
        {999.9994, 3, 0, " ", 1},
        {999999.6, 0, 0, "MEG", 1e-6},
        {999999.6, 0, 0x1, "M", 1e-6},
        {999.9996e9, 3, 0, "T", 1e-12},
        {999.9996e12, 3, 0, "T", 1e-12},  // no row after T
        {1e17, 3, 0, " ", 1},            // exponent above 16
        {1e-19, 3, 0, "f", 1e15},
        {1e-22, 3, 0, " ", 1},           // digits + exponent below -18
        {0, 3, 0, " ", 1},
        {-4.7e-9, -1, 0, "n", 1e9},
    };
    for (const Case& c : cases) {
        double multiplier = -7;
        EXPECT_STREQ(EngScale(c.value, c.flags, c.digits, multiplier), c.suffix) << c.value;
        // The tolerance is relative, since the multipliers run from 1e-12 to 1e15 and a fixed one
        // would be far too wide or too narrow for some rows.
        EXPECT_NEAR(multiplier, c.multiplier, c.multiplier * 1e-12) << c.value;
    }
}

TEST(NumberText, ScaleSuffixes)
{
    struct Case {
        const char* text;
        double value;
        int length;
    };
    // The length tells the caller how many characters the scale took. "ME" is not a full "MEG", so
    // just the M is taken, as milli. A blank is a scale of 1 with length 1, unlike "x", which is
    // no scale at all and has length 0.
    const Case cases[] = {
        {"MEG", 1e6, 3}, {"meg", 1e6, 3}, {"Meg5", 1e6, 3}, {"ME", 1e-3, 1}, {"M", 1e-3, 1}, {"m", 1e-3, 1},
        {"F", 1e-15, 1}, {"p", 1e-12, 1}, {"N", 1e-9, 1},   {"U", 1e-6, 1},  {"k", 1e3, 1},  {"g", 1e9, 1},
        {"t", 1e12, 1},  {" ", 1, 1},     {"x", 1, 0},      {"", 1, 0},      {"R", 1, 0},
        {"MIL", 25.4e-6, 3}, {"mils", 25.4e-6, 3}, {"Mi", 1e-3, 1}, {"MA", 1e-3, 1},
    };
    for (const Case& c : cases) {
        const ScaleSuffix s = ScaleSuffixValue(c.text);
        EXPECT_EQ(s.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(s.length, c.length) << '"' << c.text << '"';
    }
    InitScaleLetters();
    EXPECT_STREQ(ScaleLetters, "FPNUMKMGTRV");
}

TEST(NumberText, ParserJoinsDigitsAfterTheSuffixAndReadsSigns)
{
    struct Case {
        std::string text;
        double result;
        int error;
    };
    // 4.7 followed by 250 ones, times 1000, is 4711.11 and so on. The digits dropped by the cut
    // lie far below the precision of a double.
    const std::string longFraction = "4K7" + std::string(250, '1');
    // The hundred blanks put the K at offset 101.
    const std::string lateSuffix = std::string(100, ' ') + "4K7";
    const Case cases[] = {
        {"2u2", 2.2e-6, 0},
        {"4R7", 4.7, 0},
        {"1V", 1, 0},
        {"-.5k", -500, 0},
        {"+2", 2, 0},
        {"1.5e-3", 0.0015, 0},
        {"1e", 1, 0},
        {"1e-301", 1e-301, 0},
        {"3meg3", 3.3e6, 0},
        {"10 pF", 10, 0},  // the blank is the scale of 1; "pF" are unit letters
        {longFraction, 4711.111111111111, 0},  // the joined text is cut, its digits are all stepped over
        {lateSuffix, 4000, 1},                  // a suffix at position 100 or later is not joined
        {"1k2k", 1200, 0},
        {"1k2.5", 1200, 1},
    };
    for (const Case& c : cases) {
        int error = -1;
        EXPECT_NEAR(StrToValue(c.text.c_str(), &error, nullptr, nullptr), c.result, std::fabs(c.result) * 1e-14)
            << '"' << c.text << '"';
        EXPECT_EQ(error, c.error) << '"' << c.text << '"';
    }

    // The outputs start with values that differ from the expected ones, which shows that null text
    // still clears them all. The last call shows that each output pointer may be null.
    int error = 7;
    int cFlag = 7;
    const char* suffix = "x";
    EXPECT_EQ(StrToValue(nullptr, &error, &suffix, &cFlag), 0.0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(cFlag, 0);
    EXPECT_EQ(suffix, nullptr);
    EXPECT_EQ(StrToValue("7", nullptr, nullptr, nullptr), 7.0);
}

TEST(NumberText, InPlaceEdits)
{
    enum Edit { kTidy, kClean, kNormalize, kGroup };
    struct Case {
        Edit edit;
        const char* text;
        int arg;  // flags of TidyExponent, buffer size of NormalizeNumberText and GroupDigits
        const char* result;
    };
    // Commas go in from the right while there is room: at size 10 "1234567" gets its first comma
    // and the second is left out. TidyExponent shortens a three-digit exponent just when it starts
    // with 0, and 0x800 removes a plus but never a minus.
    const Case cases[] = {
        {kTidy, "1.50E+007", 0x10, "1.50E+07"},
        {kTidy, "1.50E+007", 0x800, "1.50E07"},
        {kTidy, "1.50E-007", 0x10, "1.50E-07"},
        {kTidy, "1.50E-007", 0x800, "1.50E-07"},
        {kTidy, "1.5e+107", 0x800, "1.5e107"},
        {kTidy, "1.5e+107", 0x10, "1.5e+107"},
        {kTidy, "150", 0x800, "150"},
        {kClean, "1e-005", 0, "1e-5"},
        {kClean, "2E+010", 0, "2E+10"},
        {kClean, "1e005", 0, "1e5"},
        {kClean, "3.0", 0, "3.0"},
        {kNormalize, "0.5", 32, ".5"},
        {kNormalize, "-0.25", 32, "-.25"},
        {kNormalize, "00", 32, "0"},
        {kNormalize, " 1.500 ", 32, "1.5"},
        {kNormalize, "2.0", 32, "2"},
        {kNormalize, "100", 32, "100"},
        {kNormalize, "0.000", 32, "0"},
        {kNormalize, "1.50E+007", 32, "1.5E+007"},
        {kNormalize, "-0.0E+005", 32, "0E+005"},
        {kNormalize, "", 32, "0"},
        {kNormalize, "-", 32, "0"},
        {kGroup, "-123456.5", 32, "-123,456.5"},
        {kGroup, "1234567.89", 32, "1,234,567.89"},
        {kGroup, "1234", 32, "1,234"},
        {kGroup, "123", 32, "123"},
        {kGroup, "-123", 32, "-123"},
        {kGroup, "1234567", 9, "1234567"},  // no room for a comma
        {kGroup, "1234567", 10, "1234,567"},
    };
    for (const Case& c : cases) {
        // The edits write into the text, so each row is copied out of its literal first. The array
        // must hold the longest row and also the largest size passed as arg, here 32.
        char text[64];
        std::strcpy(text, c.text);
        switch (c.edit) {
        case kTidy: TidyExponent(text, c.arg); break;
        case kClean: CleanNumberText(text); break;
        case kNormalize: NormalizeNumberText(text, static_cast<size_t>(c.arg)); break;
        case kGroup: GroupDigits(text, static_cast<size_t>(c.arg)); break;
        }
        EXPECT_STREQ(text, c.result) << "edit " << c.edit << " of \"" << c.text << '"';
    }
}

TEST(NumberText, FormatterStaysInsideItsBuffer)
{
    struct Call {
        double value;
        int digits;
        char letter;
        int flags;
    };
    // The calls cover different writing paths: grouping, a very long decimal text, suffixes, cut
    // 'G' text and exponents. 1e300 with 'F' is longer than any size tried, so it is cut every
    // time.
    const Call calls[] = {
        {-123456.789, 3, 'F', 0x1}, {1e300, 6, 'F', 0},        {1e6, 3, 0, 0},         {1.5, 12, 'G', 0x4},
        {-2.5e-20, 3, 0, 0x1000},   {1234.5678, 9, 0, 0x204},  {1.5e7, 3, 'E', 0x840}, {0.0001, 3, 0, 0x8},
    };
    // Size 1 leaves room for the terminating NUL alone, so the text must then be empty. Size 0 is
    // not tried.
    for (const Call& c : calls)
        for (size_t size = 1; size <= 24; ++size) {
            char buffer[40];
            // Filling with 'Z' makes a stray write visible: each byte from size onward must still
            // hold it afterwards.
            std::memset(buffer, 'Z', sizeof buffer);
            FormatValue(buffer, size, c.value, c.digits, c.letter, c.flags);
            EXPECT_LT(std::strlen(buffer), size) << c.value << " size " << size;
            for (size_t i = size; i < sizeof buffer; ++i)
                ASSERT_EQ(buffer[i], 'Z') << c.value << " size " << size << " wrote at " << i;
        }

    // A decimal text cut by the buffer ends in '#'; an engineering suffix is cut to the room left.
    EXPECT_EQ(Format(123456.789, 3, 'F', 0, 8), "123456#");
    // Size 8 leaves seven characters, and the sign takes one of them, so one digit fewer survives
    // before the '#'. The next row needs exactly 10 characters and the NUL, so 11 is enough and no
    // mark appears.
    EXPECT_EQ(Format(-123456.789, 3, 'F', 0, 8), "-12345#");
    EXPECT_EQ(Format(123456.789, 3, 'F', 0, 11), "123456.789");
    EXPECT_EQ(Format(1e6, 3, 0, 0, 4), "1ME");
    EXPECT_EQ(Format(1.5, 6, 'G', 0x4, 5), "1.50");
}

TEST(NumberText, IntegerTexts)
{
    struct RadixCase {
        int value;
        int radix;
        const char* text;
    };
    // A minus sign is written in radix 10. In the other radixes shown, a negative number appears
    // as its 32-bit two's complement pattern, so -1 is "ffffffff" in radix 16. Radixes 1 and 37
    // lie just outside 2 to 36 and give empty text.
    const RadixCase radixCases[] = {
        {-42, 10, "-42"},
        {INT_MIN, 10, "-2147483648"},
        {255, 16, "ff"},
        {-1, 16, "ffffffff"},
        {-5, 2, "11111111111111111111111111111011"},
        {35, 36, "z"},
        {8, 8, "10"},
        {5, 1, ""},
        {5, 37, ""},
    };
    for (const RadixCase& c : radixCases) {
        // The longest text is radix 2 with 32 digits and a NUL, 33 bytes in all.
        char text[40];
        EXPECT_STREQ(IntToStrRadix(c.value, text, sizeof text, c.radix), c.text) << c.value << " radix " << c.radix;
    }
    char small[4];
    EXPECT_STREQ(IntToStr(small, sizeof small, 123456), "123");

    struct DoubleCase {
        double x;
        int asInt;
        uint32_t asUInt;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In range the fraction is dropped toward zero, and out of range the nearest limit is
    // returned: 3e9 becomes INT_MAX as int but fits uint32_t unchanged. NaN gives 0. A plain cast
    // of such values would be undefined behaviour in C++.
    const DoubleCase doubleCases[] = {
        {3e9, INT_MAX, 3000000000u},
        {-3e9, INT_MIN, 0},
        {2147483647.9, INT_MAX, 2147483647u},
        {-2147483648.9, INT_MIN, 0},
        {0.99, 0, 0},
        {-0.99, 0, 0},
        {2.7, 2, 2},
        {-2.7, -2, 0},
        {5e9, INT_MAX, UINT32_MAX},
        {4294967295.0, INT_MAX, UINT32_MAX},
        {nan, 0, 0},
    };
    for (const DoubleCase& c : doubleCases) {
        EXPECT_EQ(DoubleToInt(c.x), c.asInt) << c.x;
        EXPECT_EQ(DoubleToUInt(c.x), c.asUInt) << c.x;
    }
}

TEST(NumberText, Ordinals)
{
    struct Case {
        int n;
        const char* text;
    };
    const Case cases[] = {
        {1, "1st"},    {2, "2nd"},    {3, "3rd"},    {4, "4th"},     {11, "11th"},   {12, "12th"},
        {13, "13th"},  {21, "21st"},  {22, "22nd"},  {23, "23rd"},   {101, "101st"}, {0, "none"},
        {-1, "-1th"},  {-22, "-22th"},
        // 111 to 113 take "th" like 11 to 13 (mended: the last two digits decide).
        {111, "111th"}, {112, "112th"}, {113, "113th"}, {1012, "1012th"},
    };
    for (const Case& c : cases) {
        char text[20];
        EXPECT_STREQ(Ordinal(text, sizeof text, c.n), c.text) << c.n;
    }
    // Room for three characters: the digits are cut first come first kept, and the ending is lost.
    char small[4];
    EXPECT_STREQ(Ordinal(small, sizeof small, 1234), "123");
}

TEST(NumberText, ByteCountTexts)
{
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    // The unit is picked from the byte count before rounding, unlike EngScale: 1048575 is still
    // below one MB, so it prints as "1024.0 KB". KB shows one decimal, MB and GB two.
    const Case cases[] = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.00 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.00 GB"},
        {4294967295u, "4.00 GB"},
    };
    for (const Case& c : cases) {
        char* text = nullptr;
        // Every row fits in 32 bits, so the cast loses nothing and both functions must give the
        // same text.
        FormatSize(&text, static_cast<uint32_t>(c.bytes));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text) << c.bytes;
        // The text belongs to the caller and is released with str_free before text is used for the
        // second function.
        str_free(&text);
        FormatSize64(&text, c.bytes);
        EXPECT_STREQ(text, c.text) << c.bytes;
        str_free(&text);
    }
    char* text = nullptr;
    FormatSize64(&text, 0x100000000ull);  // any count with a high word is in GB
    EXPECT_STREQ(text, "4.00 GB");
    // text still holds the previous result here, so this call also covers replacing an existing
    // string.
    FormatSize64(&text, 5ull << 30);
    EXPECT_STREQ(text, "5.00 GB");
    str_free(&text);
}

TEST(FormatValueShort, TwoDecimalsWithoutTrailingBlank)
{
    struct Case {
        double value;
        const char* expected;
    };
    // Scale 1 gives "1" here, where FormatValue with no flags leaves a trailing blank.
    const Case cases[] = {{4700.0, "4.7K"}, {1.0, "1"}, {0.00123, "1.23m"}, {2.2e-12, "2.2p"}};
    for (const Case& c : cases) {
        char buffer[32];
        EXPECT_STREQ(format_value_short(buffer, sizeof buffer, c.value), c.expected) << c.value;
    }
}
