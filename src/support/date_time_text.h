// Dates and times as texts: a local time in a strftime format; the date and time forms of the
// International setting (the "Language" preference: "Auto" or a language code); the stamp of the
// current date and time that headers of written files carry as the preferences "Date Stamp" and
// "Time Stamp" ask; the seconds clock.
#pragma once
#include <ctime>
#include <string>
#include <vector>

// A local time in the strftime format ("" when it does not fit).
std::string FormatLocalTime(std::time_t when, const char* format);

// One language of the International setting and how it writes dates and times.
struct CLanguageForm {
    const char* code;          // "eng": the setting's value
    const char* name;          // the language's own name
    const char* englishName;   // its name in English
    const char* dateOrder;     // "MDY", "DMY" or "YMD"
    char dateSeparator;
    bool leadingZeros;         // day and month with two digits
    bool twelveHour;           // "3:04:05 PM" rather than "15:04:05"
};

// The languages the setting offers, English first.
const std::vector<CLanguageForm>& LanguageForms();
// The language setting: "Auto" or a language code (Auto by default).
std::string& LanguageSetting();
// The form a setting asks for: a known code's own (case ignored); "Auto" and an unknown code take
// the language of the locale name ("de_DE.UTF-8": the first two letters), English when none fits.
const CLanguageForm& LanguageFormOf(const std::string& setting, const char* localeName);
// The locale name of the environment: the first of LC_ALL, LC_TIME and LANG that is set ("" none).
const char* EnvironmentLocaleName();
// The form dates and times are written in while the program runs: that of the language setting
// read at start-up (ChooseStartLanguage), as the program's texts are.
const CLanguageForm& CurrentLanguageForm();
// Takes the language setting (as the settings file gave it) for the rest of the run.
void ChooseStartLanguage();

// A date and a time of the local calendar (tm_year from 1900, tm_mon from 0) in the form.
std::string FormatDate(const std::tm& when, const CLanguageForm& form);
std::string FormatTime(const std::tm& when, const CLanguageForm& form);
// Hours and minutes only, as the status bar's clock shows them (" 3:07 PM ", " 15:07 ").
std::string FormatClockTime(int hour, int minute, const CLanguageForm& form);
// Today's date and the time now in the current form.
std::string FormatShortDate();
std::string FormatTimeNow();
// A moment (seconds since the epoch) in the local calendar.
std::tm LocalCalendarTime(std::time_t when);

// The preferences "Date Stamp" and "Time Stamp" (both off by default), the language setting and
// the form the language of the start gives.
struct CDateTimeStamps {
    int date = 0;
    int time = 0;
    std::string language = "Auto";
    const CLanguageForm* startForm = nullptr;
};
CDateTimeStamps& DateTimeStamps();

// The date when "Date Stamp" is on, then a blank and the time when "Time Stamp" is on; with labels
// "Date " and "Time " before them. Empty when both are off.
std::string FormatDateTime(bool labels);
// The same of a given moment and form.
std::string FormatDateTimeOf(const std::tm& when, const CLanguageForm& form, bool labels);

// The seconds clock: milliseconds of the system's tick count times 0.001 (the count is 32 bits
// wide: it wraps after about 49.7 days).
double GetTickSeconds();
// The same of a count of milliseconds (wrapped to 32 bits).
double TickSecondsOf(unsigned long long milliseconds);
