// Dates and times as texts: a local time in a strftime format, and the stamp of the current date and
// time that headers of written files carry as the preferences "Date Stamp" and "Time Stamp" ask.
#pragma once
#include <ctime>
#include <string>

// A local time in the strftime format ("" when it does not fit).
std::string FormatLocalTime(std::time_t when, const char* format);

// The preferences "Date Stamp" and "Time Stamp" (both off by default).
struct CDateTimeStamps {
    int date = 0;
    int time = 0;
};
CDateTimeStamps& DateTimeStamps();

// The current date (the locale's short form) when "Date Stamp" is on, then a blank and the current
// time (the locale's form) when "Time Stamp" is on; with labels "Date " and "Time " before them.
// Empty when both are off.
std::string FormatDateTime(bool labels);
