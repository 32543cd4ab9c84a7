#include "support/date_time_text.h"

std::string FormatLocalTime(std::time_t when, const char* format)
{
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[128];
    if (std::strftime(buffer, sizeof buffer, format, &local) == 0)
        buffer[0] = 0;
    return buffer;
}

CDateTimeStamps& DateTimeStamps()
{
    static CDateTimeStamps stamps;
    return stamps;
}

std::string FormatDateTime(bool labels)
{
    const CDateTimeStamps& stamps = DateTimeStamps();
    const std::time_t now = std::time(nullptr);
    std::string text;
    if (stamps.date)
        text += (labels ? "Date " : "") + FormatLocalTime(now, "%x");
    if (stamps.time) {
        if (!text.empty())
            text += ' ';
        text += (labels ? "Time " : "") + FormatLocalTime(now, "%X");
    }
    return text;
}
