// Dates and times as the International setting writes them, for a fixed moment of the local
// calendar (so no test depends on the machine's language or time zone); the language a setting
// takes ("Auto" follows the locale name given); the date-and-time stamp of file headers; the clock
// pane's text; the seconds clock and its wrap after 2^32 milliseconds.
#include "support/date_time_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace date_time_text_test {

// 2026-03-07 09:05:04 and 21:05:04: a day and a month below ten, a morning and an evening.
std::tm Moment(int hour)
{
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = hour;
    when.tm_min = 5;
    when.tm_sec = 4;
    return when;
}

const CLanguageForm& Form(const char* code)
{
    return LanguageFormOf(code, "");
}

TEST(DateTimeText, EachLanguageWritesTheMomentInItsOwnForm)
{
    struct Case {
        const char* setting;
        const char* date;
        const char* morning;
        const char* evening;
        const char* clock;   // 21:05 on the status bar
    } cases[] = {
        {"eng", "3/7/2026", "9:05:04 AM", "9:05:04 PM", " 9:05 PM "},
        {"deu", "07.03.2026", "09:05:04", "21:05:04", " 21:05 "},
        {"fra", "07/03/2026", "09:05:04", "21:05:04", " 21:05 "},
        {"jpn", "2026/03/07", "09:05:04", "21:05:04", " 21:05 "},
        {"DEU", "07.03.2026", "09:05:04", "21:05:04", " 21:05 "},   // the code in any case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const CLanguageForm& form = Form(c.setting);
        EXPECT_EQ(FormatDate(Moment(9), form), c.date);
        EXPECT_EQ(FormatTime(Moment(9), form), c.morning);
        EXPECT_EQ(FormatTime(Moment(21), form), c.evening);
        EXPECT_EQ(FormatClockTime(21, 5, form), c.clock);
    }
    // Midnight and noon on the twelve-hour clock.
    EXPECT_EQ(FormatTime(Moment(0), Form("eng")), "12:05:04 AM");
    EXPECT_EQ(FormatTime(Moment(12), Form("eng")), "12:05:04 PM");
    EXPECT_EQ(FormatClockTime(0, 0, Form("eng")), " 12:00 AM ");
    EXPECT_EQ(FormatClockTime(0, 0, Form("deu")), " 00:00 ");
}

TEST(DateTimeText, AutoAndAnUnknownCodeFollowTheLocaleNameAndEnglishIsTheLastResort)
{
    struct Case {
        const char* setting;
        const char* locale;
        const char* code;
    } cases[] = {
        {"Auto", "de_DE.UTF-8", "deu"}, {"AUTO", "fr_CA", "fra"},  {"Auto", "ja_JP.eucJP", "jpn"},
        {"Auto", "en_GB.UTF-8", "eng"}, {"Auto", "C.UTF-8", "eng"}, {"Auto", "POSIX", "eng"},
        {"Auto", "", "eng"},            {"Auto", "dex", "eng"},    {"xyz", "de", "deu"},
        {"deu", "fr_FR", "deu"},        {"Auto", nullptr, "eng"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + (c.locale ? c.locale : "(none)"));
        EXPECT_STREQ(LanguageFormOf(c.setting, c.locale).code, c.code);
    }
    // The languages offered, English first, each with a distinct code.
    const std::vector<CLanguageForm>& forms = LanguageForms();
    ASSERT_GE(forms.size(), 2u);
    EXPECT_STREQ(forms.front().code, "eng");
    for (size_t i = 0; i < forms.size(); ++i)
        for (size_t j = i + 1; j < forms.size(); ++j)
            EXPECT_STRNE(forms[i].code, forms[j].code);
}

// The language is taken when the program starts: a setting changed later waits for the next start.
TEST(DateTimeText, TheLanguageIsTakenAtTheStart)
{
    const std::string kept = LanguageSetting();
    LanguageSetting() = "deu";
    ChooseStartLanguage();
    EXPECT_STREQ(CurrentLanguageForm().code, "deu");
    LanguageSetting() = "jpn";
    EXPECT_STREQ(CurrentLanguageForm().code, "deu");
    ChooseStartLanguage();
    EXPECT_STREQ(CurrentLanguageForm().code, "jpn");
    LanguageSetting() = kept;
    ChooseStartLanguage();
}

TEST(DateTimeText, TheStampHoldsWhatThePreferencesAskWithOrWithoutLabels)
{
    const CDateTimeStamps kept = DateTimeStamps();
    struct Case {
        int date;
        int time;
        bool labels;
        const char* text;
    } cases[] = {
        {0, 0, true, ""},
        {1, 0, true, "Date 07.03.2026"},
        {0, 1, true, "Time 21:05:04"},
        {1, 1, true, "Date 07.03.2026 Time 21:05:04"},
        {1, 1, false, "07.03.2026 21:05:04"},
    };
    for (const Case& c : cases) {
        DateTimeStamps().date = c.date;
        DateTimeStamps().time = c.time;
        EXPECT_EQ(FormatDateTimeOf(Moment(21), Form("deu"), c.labels), c.text) << c.date << c.time << c.labels;
    }
    DateTimeStamps() = kept;
}

TEST(DateTimeText, TheTickClockCountsSecondsAndWrapsAfterTwoToTheThirtyTwoMilliseconds)
{
    EXPECT_DOUBLE_EQ(TickSecondsOf(0), 0.0);
    EXPECT_DOUBLE_EQ(TickSecondsOf(1500), 1.5);
    EXPECT_DOUBLE_EQ(TickSecondsOf(4294967295ull), 4294967.295);   // 49.7 days
    EXPECT_DOUBLE_EQ(TickSecondsOf(4294967296ull + 250), 0.25);
    const double now = GetTickSeconds();
    EXPECT_GE(now, 0.0);
    EXPECT_LT(now, 4294967.296);
}

} // namespace date_time_text_test
