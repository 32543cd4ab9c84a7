/*
 * Checks how a short format text such as "3E", a digit count and an optional style letter, turns
 * numbers into display text. PrepareScale picks a scale and suffix from a sample value, and later
 * Format calls reuse them so that a column of numbers shares one suffix. A format can also be
 * derived from a typed value or number, or read back from dialog controls. The tests compare the
 * shown text as well as the fields behind it.
 */
#include "support/num_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Gives a format parsed from its text but with no scale prepared; tests that need one call
// PrepareScale themselves.
CNumFormat Made(const char* text)
{
    CNumFormat f;
    f.Set(text);
    return f;
}

} // namespace

TEST(NumFormatDisplay, PreparedScalesAndFormattedValues)
{
    struct Case {
        const char* text;
        double sample;  // 0: not prepared
        double value;
        int mode;
        int flags;
        const char* shown;
        char suffix;
        double scale;
        int outOfRange;
    };
    // The suffix is chosen for the rounded number: 999.9996 with three decimals would read
    // 1000.000, so it becomes 1.000K. Flag 2 spells the M suffix as MEG. Beyond the range of
    // suffixes, or of decimal notation, outOfRange is set and the number is shown in scientific
    // form, as 1e16 is, although the chosen suffix and scale stay in the fields.
    const Case cases[] = {
        {"3", 2.2e6, 2.2e6, kNumFmtUseScale, 1, "2.200M", 'M', 1e-6, 0},
        {"3", 2.2e6, 2.2e6, kNumFmtUseScale, 2, "2.200MEG", 'M', 1e-6, 0},
        {"3", 2.2e6, 2.2e6, kNumFmtScaleNoSuffix, 1, "2.200", 'M', 1e-6, 0},
        {"3", 2.2e6, 4.7e5, kNumFmtUseScale, 0, "0.470M", 'M', 1e-6, 0},  // the column's common suffix
        {"3", 1e6, 1e6, kNumFmtUseScale, 1, "1.000M", 'M', 1e-6, 0},
        {"3", 999.9996, 999.9996, kNumFmtUseScale, 0, "1.000K", 'K', 1e-3, 0},
        {"2", 4.7e-9, 4.7e-9, kNumFmtUseScale, 0, "4.70n", 'n', 1e9, 0},
        {"3G", 2.2e6, 2.2e6, kNumFmtUseScale, 1, "2.200M", 'M', 1e-6, 0},
        {"3", 12, 12, kNumFmtUseScale, 0, "12.000", 0, 1, 0},  // the unscaled range has no suffix
        {"3E", 2.2e6, 2.2e6, kNumFmtUseScale, 0, "2.200E06", 0, 1, 0},
        {"3e", 2.2e6, 2.2e6, kNumFmtUseScale, kNumFmtKeepPlus, "2.200E+06", 0, 1, 0},
        {"3F", 2.2e6, 2.2e6, kNumFmtUseScale, 0, "2200000.000", 0, 1, 0},
        {"4", 1e16, 1e16, kNumFmtUseScale, 0, "1.0000E16", 'T', 1e-12, 1},
        {"6G", -1e-16, -1e-16, 0, 0, "-1.000000E-16", 'f', 1e15, 1},
        {"16F", 2e15, 2e15, 0, kNumFmtKeepPlus, "2.0000000000000000E+15", 0, 1, 1},
        {"3", 0, 0.0047, 0, 0, "4.700m", 0, 0, 0},
        {"3", 0, 1000, 0, 8, "1.000K", 0, 0, 0},  // the blank of the sign flag is trimmed
    };
    for (const Case& c : cases) {
        CNumFormat f = Made(c.text);
        // Without a sample the scale stays 0 and Format picks one for the single value: 0.0047 is
        // shown as 4.700m while the suffix field stays 0.
        if (c.sample != 0)
            f.PrepareScale(c.sample);
        char shown[40];
        EXPECT_STREQ(f.Format(shown, sizeof shown, c.value, c.mode, c.flags), c.shown) << c.text << " " << c.value;
        EXPECT_EQ(f.suffix, c.suffix) << c.text << " " << c.sample;
        EXPECT_DOUBLE_EQ(f.scale, c.scale) << c.text << " " << c.sample;
        EXPECT_EQ(f.outOfRange, c.outOfRange) << c.text << " " << c.sample;
    }

    // A suffix that does not fit is left off whole; the number is never cut by it.
    CNumFormat f = Made("3");
    f.PrepareScale(2.2e6);
    // "2.200MEG" needs nine bytes with its terminator, one more than there is.
    char small[8];
    EXPECT_STREQ(f.Format(small, sizeof small, 2.2e6, kNumFmtUseScale, 2), "2.200");
}

TEST(NumFormatDisplay, FormatsTakenFromTypedValues)
{
    struct Case {
        const char* typed;
        char letter;
        char suffix;
        double scale;
        const char* unit;
        uint32_t flags;
        double shownValue;
        const char* shown;
    };
    // The scale is the factor from the value to the typed unit: "10uF" gives 1e6, so 22e-6 is
    // shown as 22uF. A typed exponent sets the letter E, and only the row with a capital E lacks
    // the lower-case flag. Text that is no number also falls back on E. The suffix field keeps the
    // typed case, but 4700 is shown with a capital K.
    const Case cases[] = {
        {"10uF", 0, 'u', 1e6, "F", kNumFmtLowerCase, 22e-6, "22uF"},
        {"1MEG", 0, 'M', 1e-6, "", kNumFmtLowerCase, 3.3e6, "3.3M"},  // display texts
        {"2.2kOhm", 0, 'k', 1e-3, "Ohm", kNumFmtLowerCase, 4700, "4.7KOhm"},
        {"1.5e-3", 'E', 0, 1, "", kNumFmtLowerCase, 2.5e-4, "2.5e-04"},
        {"1.5E-3", 'E', 0, 1, "", 0, 2.5e-4, "2.5E-04"},
        {"100", 'G', 0, 1, "", kNumFmtLowerCase, 12.5, "12.5"},
        {"not a number", 'E', 0, 1, "", kNumFmtLowerCase, 2, "2e+00"},
    };
    for (const Case& c : cases) {
        CNumFormat f = Made("3");
        // Shows that the old unit is always replaced, also by an empty one when the typed text has
        // none.
        f.unit = "old unit";
        f.SetFromValueText(c.typed);
        EXPECT_EQ(f.digits, 6) << c.typed;
        EXPECT_EQ(f.letter, c.letter) << c.typed;
        EXPECT_EQ(f.suffix, c.suffix) << c.typed;
        EXPECT_DOUBLE_EQ(f.scale, c.scale) << c.typed;
        EXPECT_EQ(f.unit, c.unit) << c.typed;
        EXPECT_EQ(f.flags, c.flags) << c.typed;
        EXPECT_STREQ(f.text, "3") << c.typed;  // the text form is left as it was
        char shown[40];
        EXPECT_STREQ(f.FormatWithUnit(shown, sizeof shown, c.shownValue), c.shown) << c.typed;
    }

    // With the scale applied, the number is shown in the typed unit's scale and the typed suffix.
    CNumFormat f;
    f.SetFromValueText("10uF");
    // Now 2.2e-3 is multiplied by the typed scale of 1e6, which gives 2200, and keeps the "u"
    // instead of moving to a suffix that suits its size.
    f.flags |= kNumFmtScaled;
    char shown[40];
    EXPECT_STREQ(f.FormatWithUnit(shown, sizeof shown, 2.2e-3), "2200uF");
    // Five characters fit, so the "u" is kept and the unit is dropped. A unit may be cut short,
    // unlike a suffix, which is left off whole.
    char small[6];
    EXPECT_STREQ(f.FormatWithUnit(small, sizeof small, 2.2e-3), "2200u");  // the unit is cut to the room
}

TEST(NumFormatDisplay, DigitsFromANumberText)
{
    struct Case {
        const char* number;
        const char* text;
        int digits;
        char letter;
    };
    // The digits after the point are counted and held between 4 and 16: "1.23456" gives 5, "  -12"
    // gives 4 and twenty decimals give 16. A plain number gets G, one with an exponent E, and one
    // with a suffix no letter. The text may keep a small "e" where the letter field has a capital.
    const Case cases[] = {
        {"1.23456", "5G", 5, 'G'},   {"1.5k", "4", 4, 0},     {"2.25e3", "4e", 4, 'E'},
        {"  -12", "4G", 4, 'G'},     {"+.5", "4G", 4, 'G'},   {"1.5MEG", "4", 4, 0},
        {"abc", "4", 4, 0},          {"0.12345678901234567890", "16G", 16, 'G'},
    };
    for (const Case& c : cases) {
        CNumFormat f;
        f.ParseDigits(c.number);
        EXPECT_STREQ(f.text, c.text) << c.number;
        EXPECT_EQ(f.digits, c.digits) << c.number;
        EXPECT_EQ(f.letter, c.letter) << c.number;
    }
}

TEST(NumFormatDisplay, DescriptionsLettersAndCopies)
{
    struct Case {
        const char* text;
        const char* description;
    };
    // An empty text counts as three digits in engineering style, and a small letter means the same
    // as a capital.
    const Case cases[] = {
        {"3E", "3 Digit Scientific"}, {"16f", "16 Digit Decimal"}, {"6G", "6 Digit Default"},
        {"4", "4 Digit Engineering"}, {"", "3 Digit Engineering"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Made(c.text).GetDescription(), c.description) << c.text;

    CNumFormat f = Made("12G");
    f.SetLetter('E');
    EXPECT_STREQ(f.text, "12E");
    EXPECT_EQ(f.letter, 'E');
    // A zero letter removes the old one from the text, which leaves the engineering style.
    f.SetLetter(0);
    EXPECT_STREQ(f.text, "12");
    EXPECT_EQ(f.letter, 0);

    CNumFormat source;
    source.SetFromValueText("10uF");
    // Set replaces digits and letter but keeps the unit from the typed value, and the sample of
    // 1e20 sets outOfRange. The copy therefore has more to carry than a text that could be parsed
    // again.
    source.Set("5F");
    source.PrepareScale(1e20);
    CNumFormat copy;
    copy.Copy(source);
    EXPECT_STREQ(copy.text, "5F");
    EXPECT_EQ(copy.digits, 5);
    EXPECT_EQ(copy.letter, 'F');
    EXPECT_EQ(copy.flags, source.flags);
    EXPECT_EQ(copy.outOfRange, 1);
    EXPECT_EQ(copy.scale, source.scale);
    EXPECT_EQ(copy.suffix, source.suffix);
    EXPECT_EQ(copy.unit, "F");

    // A new format is all zero with an empty text.
    const CNumFormat fresh;
    EXPECT_STREQ(fresh.text, "");
    EXPECT_EQ(fresh.scale, 0.0);
    EXPECT_TRUE(fresh.unit.empty());
}

TEST(NumFormatDisplay, ControlsShowAndReadAFormat)
{
    struct Shown {
        const char* text;
        int button;
    };
    for (const Shown& s : {Shown{"3E", kFormatScientificButton}, Shown{"2e", kFormatScientificButton},
                           Shown{"6G", kFormatDefaultButton}, Shown{"4F", kFormatDecimalButton},
                           Shown{"5", kFormatEngineeringButton}})
        EXPECT_EQ(FormatStyleButton(Made(s.text)), s.button) << s.text;

    struct Read {
        const char* before;
        int button;
        const char* digits;
        const char* after;
        int shown;
        int changed;
    };
    // The digits are held between 0 and 16: "25" becomes 16, "-2" becomes 0 and an empty field
    // reads as 0. The corrected number comes back for display, and the result is 1 when the stored
    // text has changed.
    const Read reads[] = {
        {"3E", kFormatScientificButton, "3", "3E", 3, 0},
        {"3e", kFormatScientificButton, "3", "3E", 3, 1},  // the stored case counts as a change
        {"4", kFormatEngineeringButton, "25", "16", 16, 1},
        {"6G", kFormatDefaultButton, "-2", "0G", 0, 1},
        {"6G", kFormatDecimalButton, "6", "6F", 6, 1},
        {"6G", 0, "6", "6G", 6, 0},  // no button checked reads as the default style
        {"2F", kFormatDecimalButton, "", "0F", 0, 1},
    };
    for (const Read& r : reads) {
        CNumFormat f = Made(r.before);
        // Puts the row's exact spelling into the text, so the comparison of "3e" with "3E" does
        // not depend on what Set does with the case.
        std::strcpy(f.text, r.before);
        // No row expects -1, so a value that was not written would be noticed.
        int shown = -1;
        EXPECT_EQ(ReadFormatControls(&f, r.button, r.digits, &shown), r.changed) << r.before << " " << r.digits;
        EXPECT_STREQ(f.text, r.after) << r.before << " " << r.digits;
        EXPECT_EQ(shown, r.shown) << r.before << " " << r.digits;
    }

    struct Sample {
        const char* text;
        const char* sample;
    };
    // The digit count means decimals in scientific style but significant digits in the default
    // style: 123456.123 gives 1.235E+005 for "3E" and 1.23E+005 for "3G".
    for (const Sample& s : {Sample{"3", "123.456K"}, Sample{"3E", "1.235E+005"}, Sample{"3F", "123,456.123"},
                            Sample{"3G", "1.23E+005"}}) {
        char sample[350];
        EXPECT_STREQ(FormatSampleText(Made(s.text), sample, sizeof sample), s.sample) << s.text;
    }
}
