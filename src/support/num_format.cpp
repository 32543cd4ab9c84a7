#include "support/num_format.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number the text begins with, saturating far above 16.
int LeadingDigits(const char* text, int* count)
{
    int v = 0;
    int n = 0;
    for (; IsDigit(text[n]); ++n)
        if (v < 1000)
            v = v * 10 + (text[n] - '0');
    if (count)
        *count = n;
    return v;
}

} // namespace

int CNumFormat::Set(const char* source)
{
    std::snprintf(text, sizeof text, "%.9s", source ? source : "");
    return Normalize();
}

int CNumFormat::Normalize()
{
    // Blanks off both ends.
    char work[10];
    const char* b = text;
    while (*b == ' ')
        ++b;
    std::snprintf(work, sizeof work, "%s", b);
    size_t len = std::strlen(work);
    while (len > 0 && work[len - 1] == ' ')
        work[--len] = 0;

    int changed = 0;
    const char* found = nullptr;
    for (const char* pair : {"Ee", "Gg", "Ff"})
        if (!found)
            found = std::strpbrk(work, pair);
    if (found) {
        const char typed = *found;
        const int letterAt = static_cast<int>(found - work);
        if (found[1])
            changed = 1;
        int digitCount = 0;
        int number = LeadingDigits(work, &digitCount);
        if (digitCount == 0) {
            std::snprintf(text, sizeof text, "3%c", typed);
            changed = 1;
        } else {
            if (digitCount != letterAt)
                changed = 1;
            if (number > 16) {
                number = 16;
                changed = 1;
            }
            std::snprintf(text, sizeof text, "%u%c", static_cast<unsigned>(static_cast<unsigned char>(number)), typed);
        }
    } else {
        int digitCount = 0;
        const int number = LeadingDigits(work, &digitCount);
        if (len > 3 || number > 16) {
            std::snprintf(text, sizeof text, "16");
            changed = 1;
        } else {
            if (static_cast<size_t>(digitCount) != len)
                changed = 1;
            work[digitCount] = 0;
            std::snprintf(text, sizeof text, "%s", digitCount ? work : "3");
        }
    }

    digits = static_cast<int16_t>(LeadingDigits(text, nullptr));
    letter = 0;
    if (std::strpbrk(text, "Ff"))
        letter = 'F';
    if (std::strpbrk(text, "Ee"))
        letter = 'E';
    if (std::strpbrk(text, "Gg"))
        letter = 'G';
    return changed;
}
