/*
 * Writes dates and times as text and gives a millisecond clock in seconds. ChooseStartLanguage, or
 * else the first CurrentLanguageForm, matches the language setting and then the environment's
 * locale against the table of LanguageForms and keeps a pointer to the entry. The functions for
 * the present moment pass that form and the local time to FormatDate and FormatTime. The setting,
 * the stamp switches and the chosen form live in the one object of DateTimeStamps.
 */
#include "support/date_time_text.h"

#include <strings.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string FormatLocalTime(std::time_t when, const char* format)
{
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[128];
    // strftime leaves the buffer's content undefined when it returns 0, so it is made an empty
    // string; 127 characters are the most that fit.
    if (std::strftime(buffer, sizeof buffer, format, &local) == 0)
        buffer[0] = 0;
    return buffer;
}

const std::vector<CLanguageForm>& LanguageForms()
{
    // kLocaleLanguages is indexed in step with this table, so an entry added or moved here needs
    // the same there. startForm points into the table, which therefore has to stay as it was
    // built.
    static const std::vector<CLanguageForm> forms = {
        {"eng", "English", "English", "MDY", '/', false, true},
        {"deu", "Deutsch", "German", "DMY", '.', true, false},
        {"fra", "Fran\xC3\xA7" "ais", "French", "DMY", '/', true, false},
        {"jpn", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "Japanese", "YMD", '/', true, false},
    };
    return forms;
}

std::string& LanguageSetting()
{
    return DateTimeStamps().language;
}

namespace date_time_text {

// The two-letter names of the languages' locales, in the order of LanguageForms.
constexpr const char* kLocaleLanguages[] = {"en", "de", "fr", "ja"};


} // namespace date_time_text

const CLanguageForm& LanguageFormOf(const std::string& setting, const char* localeName)
{
    const std::vector<CLanguageForm>& forms = LanguageForms();
    for (const CLanguageForm& form : forms)
        if (strcasecmp(form.code, setting.c_str()) == 0)
            return form;
    // "Auto" and unknown codes get here. The length check makes localeName[2] readable, at worst
    // the terminator; "de" and "de_DE.UTF-8" give German, while "C" is too short and ends at
    // English.
    if (localeName && std::strlen(localeName) >= 2)
        for (size_t i = 0; i < forms.size(); ++i)
            if (strncasecmp(localeName, date_time_text::kLocaleLanguages[i], 2) == 0 &&
                (localeName[2] == 0 || localeName[2] == '_' || localeName[2] == '.' || localeName[2] == '@'))
                return forms[i];
    return forms.front();
}

const char* EnvironmentLocaleName()
{
    // A variable set to an empty text counts as unset, and the next one is tried.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return "";
}

void ChooseStartLanguage()
{
    // Keeps the form, not the code, so a later change of LanguageSetting has no effect on it until
    // this runs again.
    DateTimeStamps().startForm = &LanguageFormOf(LanguageSetting(), EnvironmentLocaleName());
}

const CLanguageForm& CurrentLanguageForm()
{
    if (!DateTimeStamps().startForm)
        ChooseStartLanguage();
    return *DateTimeStamps().startForm;
}

std::string FormatDate(const std::tm& when, const CLanguageForm& form)
{
    char day[16];
    char month[16];
    char year[16];
    std::snprintf(day, sizeof day, form.leadingZeros ? "%02d" : "%d", when.tm_mday);
    std::snprintf(month, sizeof month, form.leadingZeros ? "%02d" : "%d", when.tm_mon + 1);
    std::snprintf(year, sizeof year, "%d", when.tm_year + 1900);
    std::string text;
    // 5 March 2024 becomes 3/5/2024 for "eng" and 05.03.2024 for "deu".
    for (const char* part = form.dateOrder; *part; ++part) {
        if (!text.empty())
            text += form.dateSeparator;
        text += *part == 'D' ? day : *part == 'M' ? month : year;
    }
    return text;
}

std::string FormatTime(const std::tm& when, const CLanguageForm& form)
{
    char text[32];
    if (form.twelveHour) {
        // Hours 0 and 12 both show as 12: 0 is 12 AM, 12 is 12 PM, 15 is 3 PM.
        const int hour = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
        std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour, when.tm_min, when.tm_sec,
                      when.tm_hour < 12 ? "AM" : "PM");
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.tm_hour, when.tm_min, when.tm_sec);
    }
    return text;
}

std::string FormatClockTime(int hour, int minute, const CLanguageForm& form)
{
    char text[32];
    if (form.twelveHour)
        std::snprintf(text, sizeof text, " %d:%02d %s ", hour % 12 == 0 ? 12 : hour % 12, minute, hour < 12 ? "AM" : "PM");
    else
        std::snprintf(text, sizeof text, " %02d:%02d ", hour, minute);
    return text;
}

std::tm LocalCalendarTime(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

std::string FormatShortDate()
{
    return FormatDate(LocalCalendarTime(std::time(nullptr)), CurrentLanguageForm());
}

std::string FormatTimeNow()
{
    return FormatTime(LocalCalendarTime(std::time(nullptr)), CurrentLanguageForm());
}

CDateTimeStamps& DateTimeStamps()
{
    static CDateTimeStamps stamps;
    return stamps;
}

std::string FormatDateTimeOf(const std::tm& when, const CLanguageForm& form, bool labels)
{
    const CDateTimeStamps& stamps = DateTimeStamps();
    std::string text;
    if (stamps.date)
        text += (labels ? "Date " : "") + FormatDate(when, form);
    if (stamps.time) {
        // Without the date there is no blank, so the text does not start with one.
        if (!text.empty())
            text += ' ';
        text += (labels ? "Time " : "") + FormatTime(when, form);
    }
    return text;
}

std::string FormatDateTime(bool labels)
{
    return FormatDateTimeOf(LocalCalendarTime(std::time(nullptr)), CurrentLanguageForm(), labels);
}

double TickSecondsOf(unsigned long long milliseconds)
{
    // The cast keeps the low 32 bits: 4294967796 ms becomes 500 ms, 0.5 s. A difference of two
    // readings is negative when the count wrapped between them.
    return static_cast<uint32_t>(milliseconds) * 0.001;
}

double GetTickSeconds()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return TickSecondsOf(static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
}
