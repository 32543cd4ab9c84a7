#include "support/num_format.h"

#include "support/char_class.h"
#include "support/number_text.h"
#include "support/owned_string.h"
#include "support/res_string.h"
#include "support/value_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number the text begins with, saturating far above 16.
int LeadingDigits(const char* text, int* count)
{
    int v = 0;
    int n = 0;
    for (; IsDecimalDigit(text[n]); ++n)
        if (v < 1000)
            v = v * 10 + (text[n] - '0');
    if (count)
        *count = n;
    return v;
}

// Ids of the description texts.
constexpr int kDescScientific = 5791;
constexpr int kDescEngineering = 5792;
constexpr int kDescDecimal = 5793;
constexpr int kDescDefault = 5794;

constexpr int kMaxDigits = 16;

bool HasLetter(const char* text, char upper)
{
    return std::strchr(text, upper) || std::strchr(text, upper - 'A' + 'a');
}

// Appends text after what buffer holds when all of it fits.
void AppendWhole(char* buffer, size_t size, const char* text)
{
    const size_t used = std::strlen(buffer);
    const size_t add = std::strlen(text);
    if (used + add < size)
        std::memcpy(buffer + used, text, add + 1);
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

void CNumFormat::SetLetter(char newLetter)
{
    letter = newLetter >= 'a' && newLetter <= 'z' ? static_cast<char>(newLetter - 'a' + 'A') : newLetter;
    if (newLetter)
        std::snprintf(text, sizeof text, "%d%c", digits, newLetter);
    else
        std::snprintf(text, sizeof text, "%d", digits);
}

std::string CNumFormat::GetDescription() const
{
    int id = kDescEngineering;
    if (letter == 'E' || letter == 'e')
        id = kDescScientific;
    else if (letter == 'F' || letter == 'f')
        id = kDescDecimal;
    else if (letter == 'G' || letter == 'g')
        id = kDescDefault;
    char format[100];
    GetResStringRaw(format, sizeof format, id);
    char description[120];
    std::snprintf(description, sizeof description, format, static_cast<int>(digits));
    return description;
}

void CNumFormat::PrepareScale(double value)
{
    double multiplier = 1.0;
    const char* suffixText = EngScale(value, kFmtDisplayOnly, digits, multiplier);
    const double magnitude = std::fabs(value);
    outOfRange = value != 0.0 && (magnitude < 1e-15 || magnitude > 1e15);
    if (HasLetter(text, 'E') || HasLetter(text, 'F')) {
        suffix = 0;
        scale = 1.0;
    } else {
        suffix = suffixText[0] == ' ' ? 0 : suffixText[0];
        scale = multiplier;
    }
}

char* CNumFormat::Format(char* buffer, size_t size, double value, int mode, int formatFlags) const
{
    if (!buffer || size == 0)
        return buffer;
    int flags = formatFlags;
    if (!(formatFlags & kNumFmtKeepPlus))
        flags |= kFmtShortExponent;
    constexpr int kKeepZerosTidy = kFmtFixedFraction | kFmtTidyExponent;
    if (outOfRange) {
        // Numbers out of the scale's range are always scientific.
        CNumFormat scientific = *this;
        scientific.Normalize();
        scientific.SetLetter('E');
        FormatValue(buffer, size, value, scientific.digits, 'E', flags | kKeepZerosTidy);
    } else if (mode & (kNumFmtUseScale | kNumFmtScaleNoSuffix)) {
        FormatValue(buffer, size, value * scale, digits, letter, flags | kKeepZerosTidy | kFmtUnscaled);
        if (!(mode & kNumFmtScaleNoSuffix) && suffix) {
            const char one[2] = {suffix, 0};
            AppendWhole(buffer, size, formatFlags == 2 && suffix == 'M' ? "MEG" : one);
        }
    } else {
        FormatValue(buffer, size, value, digits, letter, flags | kKeepZerosTidy);
    }
    return str_trim(buffer);
}

char* CNumFormat::FormatWithUnit(char* buffer, size_t size, double value) const
{
    if (!buffer || size == 0)
        return buffer;
    const bool scaled = flags & kNumFmtScaled;
    FormatValue(buffer, size, scaled ? value * scale : value, digits, letter,
                static_cast<int>(flags) | kFmtNormalize | kFmtTidyExponent | kFmtDisplayOnly);
    if (scaled && suffix) {
        const char one[2] = {suffix, 0};
        AppendWhole(buffer, size, one);
    }
    if (!unit.empty()) {
        const size_t used = std::strlen(buffer);
        std::snprintf(buffer + used, size - used, "%s", unit.c_str());
    }
    return buffer;
}

void CNumFormat::SetFromValueText(const char* valueText)
{
    int error = 0;
    const char* suffixPos = nullptr;
    StrToValue(valueText, &error, &suffixPos, nullptr);
    digits = 6;
    letter = 'G';
    if (!error && suffixPos) {
        suffix = *suffixPos;
        if (suffix)
            letter = 0;
        const ScaleSuffix s = ScaleSuffixValue(suffixPos);
        scale = 1.0 / s.value;
        unit = suffixPos + s.length;
    } else {
        suffix = 0;
        scale = 1.0;
        unit.clear();
    }
    flags = kNumFmtLowerCase;
    if (letter == 'G' && valueText) {
        if (const char* e = std::strpbrk(valueText, "Ee")) {
            letter = 'E';
            if (*e == 'E')
                flags = 0;
        }
    }
}

void CNumFormat::ParseDigits(const char* numberText)
{
    const char* p = numberText;
    while (HasClass(*p, CC_SPACE) || *p == '+' || *p == '-')
        ++p;
    bool seen = false;
    bool afterPoint = false;
    int decimals = 0;
    for (; IsDecimalDigit(*p) || *p == '.'; ++p) {
        seen = true;
        if (*p == '.')
            afterPoint = true;
        else if (afterPoint)
            ++decimals;
    }
    char work[16];
    std::snprintf(work, sizeof work, "%d", decimals < 4 ? 4 : decimals);
    if (seen) {
        if (*p == 'E' || *p == 'e') {
            const char one[2] = {*p, 0};
            AppendWhole(work, sizeof work, one);
        } else if (ScaleSuffixValue(p).length == 0) {
            AppendWhole(work, sizeof work, "G");
        }
    }
    Set(work);
}

int FormatStyleButton(const CNumFormat& format)
{
    if (HasLetter(format.text, 'E'))
        return kFormatScientificButton;
    if (HasLetter(format.text, 'G'))
        return kFormatDefaultButton;
    if (HasLetter(format.text, 'F'))
        return kFormatDecimalButton;
    return kFormatEngineeringButton;
}

int ReadFormatControls(CNumFormat* format, int button, const char* digitsText, int* shownDigits)
{
    int count = LeadingInt(digitsText ? digitsText : "");
    if (count > kMaxDigits)
        count = kMaxDigits;
    if (count < 0)
        count = 0;
    if (shownDigits)
        *shownDigits = count;
    char composed[16];
    switch (button) {
    case kFormatScientificButton:
        std::snprintf(composed, sizeof composed, "%dE", count);
        break;
    case kFormatEngineeringButton:
        std::snprintf(composed, sizeof composed, "%d", count);
        break;
    case kFormatDecimalButton:
        std::snprintf(composed, sizeof composed, "%dF", count);
        break;
    default:
        std::snprintf(composed, sizeof composed, "%dG", count);
        break;
    }
    char before[sizeof format->text];
    std::memcpy(before, format->text, sizeof before);
    format->Set(composed);
    return std::strcmp(before, format->text) != 0;
}

char* FormatSampleText(const CNumFormat& format, char* buffer, size_t size)
{
    return FormatValue(buffer, size, kFormatSampleValue, format.digits, format.letter, kFmtDisplayOnly);
}
