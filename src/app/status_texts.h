// Texts of the status bar's own panes, built without any window.
#pragma once
#include "support/date_time_text.h"

#include <string>

// The clock pane's text for a time of day (hour 0-23) in the form of a language: in English
// " %d:%02d %s " on a twelve-hour clock, midnight and noon as 12, "AM" before noon, "PM" from noon;
// " %02d:%02d " in the languages of a 24-hour clock.
std::string StatusClockText(int hour, int minute, const CLanguageForm& form = LanguageForms().front());

// The information pane's caret position of a text page: "Ln 1,234 Col 7" (line and column counted
// from 0 here, shown from 1; the line with digit grouping).
std::string LineColumnText(long line, long column);

// A whole number with a comma between each group of three digits ("-1,234,567").
std::string GroupDigits(long long value);
