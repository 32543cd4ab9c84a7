/*
 * Formats plain numbers into display strings and keeps no state; the caret text groups the digits
 * of its line number but not of its column.
 */
#include "app/status_texts.h"

#include <cstdio>

std::string StatusClockText(int hour, int minute, const CLanguageForm& form)
{
    return FormatClockTime(hour, minute, form);
}

std::string GroupDigits(long long value)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also covers the smallest long long, whose magnitude a long
    // long cannot hold.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    for (long i = static_cast<long>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return negative ? "-" + digits : digits;
}

std::string LineColumnText(long line, long column)
{
    return "Ln " + GroupDigits(line + 1) + " Col " + std::to_string(column + 1);
}
