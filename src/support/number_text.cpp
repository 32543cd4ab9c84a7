#include "support/number_text.h"

#include "support/owned_string.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>
#include <stdlib.h>
#include <string>

const ScaleRow kScaleTable[kScaleRowCount] = {
    {1e-15, "f", "f"}, {1e-12, "p", "p"}, {1e-9, "n", "n"}, {1e-6, "u", "u"}, {1e-3, "m", "m"},
    {1.0, " ", " "},   {1e3, "K", "K"},   {1e6, "MEG", "M"}, {1e9, "G", "G"}, {1e12, "T", "T"},
};

char ScaleLetters[16] = {};

namespace {

// Longest text a double print can give here: 309 integer digits, the point, kMaxPrecision decimals,
// a sign and an exponent.
constexpr int kMaxPrecision = 1000;
constexpr size_t kPrintRoom = 1400;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Copies src into dst of size bytes, cut and terminated; returns the length of src.
size_t CopyCut(char* dst, size_t size, const char* src, size_t len)
{
    if (size == 0)
        return len;
    const size_t n = len < size - 1 ? len : size - 1;
    std::memmove(dst, src, n);
    dst[n] = 0;
    return len;
}

// Exponents get at least three digits ("1.5e+07" becomes "1.5e+007"), as every text of this unit has.
void WidenExponent(char* text, size_t& len)
{
    char* e = std::strpbrk(text, "eE");
    if (!e || (e[1] != '+' && e[1] != '-'))
        return;
    char* digits = e + 2;
    const size_t count = std::strlen(digits);
    if (count >= 3)
        return;
    const size_t pad = 3 - count;
    std::memmove(digits + pad, digits, count + 1);
    std::memset(digits, '0', pad);
    len += pad;
}

// Prints a non-negative value as printf would with "%.*f", "%.*e" or "%.*g" in the "C" locale
// (upper case unless lower is set for the exponent styles), exponents widened to three digits, and
// copies it into out of size bytes. Returns the length of the whole text, so a result of size or more
// means that the copy was cut.
size_t PrintDouble(char* out, size_t size, double v, std::chars_format format, int precision, bool upper)
{
    char text[kPrintRoom];
    if (precision > kMaxPrecision)
        precision = kMaxPrecision;
    const std::to_chars_result r = std::to_chars(text, text + sizeof text - 8, v, format, precision);
    size_t len = r.ec == std::errc() ? static_cast<size_t>(r.ptr - text) : 0;
    text[len] = 0;
    WidenExponent(text, len);
    if (upper)
        for (size_t i = 0; i < len; ++i)
            text[i] = ToUpperAscii(text[i]);
    return CopyCut(out, size, text, len);
}

// The C library's decimal conversion of a text in the "C" locale (atof), whatever the process locale.
double ReadDecimal(const char* text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, nullptr, cLocale);
}

bool ReadsAsZero(const char* text) { return ReadDecimal(text) == 0.0; }

// Removes trailing '0' characters of a fraction and then a trailing '.'.
void StripFractionZeros(char* text)
{
    if (!std::strchr(text, '.'))
        return;
    size_t len = std::strlen(text);
    while (len > 0 && text[len - 1] == '0')
        --len;
    if (len > 0 && text[len - 1] == '.')
        --len;
    text[len] = 0;
}

// Default style with a fixed fraction: a fraction longer than digits is cut (no rounding), a shorter
// one padded with '0', within the buffer.
void FixFraction(char* text, size_t size, int digits, char exponentLetter)
{
    char* point = std::strchr(text, '.');
    if (!point || std::strchr(text, exponentLetter))
        return;
    const size_t have = std::strlen(point + 1);
    const size_t want = static_cast<size_t>(digits);
    if (have >= want) {
        point[1 + want] = 0;
        return;
    }
    size_t len = std::strlen(text);
    for (size_t i = have; i < want && len + 1 < size; ++i)
        text[len++] = '0';
    text[len] = 0;
}

void PrintScientific(char* text, size_t size, double magnitude, int digits, int flags)
{
    PrintDouble(text, size, magnitude, std::chars_format::scientific, digits < 0 ? 6 : digits,
                !(flags & kFmtLowerCase));
}

} // namespace

void InitScaleLetters()
{
    size_t n = 0;
    for (const ScaleRow& row : kScaleTable)
        if (row.suffix[0] != ' ')
            ScaleLetters[n++] = ToUpperAscii(row.suffix[0]);
    ScaleLetters[n++] = 'R';
    ScaleLetters[n++] = 'V';
    ScaleLetters[n] = 0;
}

const char* EngScale(double value, int flags, int digits, double& multiplier)
{
    const double a = std::fabs(value);
    multiplier = 1.0;
    if (a == 0.0 || !std::isfinite(a))
        return kScaleTable[kScaleUnitRow].suffix;
    const int e = static_cast<int>(std::floor(std::log10(a)));
    if (digits + e < -18 || e > 16)
        return kScaleTable[kScaleUnitRow].suffix;
    int row = static_cast<int>(std::floor(e / 3.0)) + kScaleUnitRow;
    if (row < 0)
        row = 0;
    if (row > kScaleRowCount - 1)
        row = kScaleRowCount - 1;
    multiplier = 1.0 / kScaleTable[row].value;
    if (row < kScaleRowCount - 1) {
        // Rounding to the digits shown may carry into a fourth integer digit: 999.9996 is 1K.
        char text[kPrintRoom];
        PrintDouble(text, sizeof text, a * multiplier, std::chars_format::fixed, digits < 0 ? 12 : digits, false);
        if (ReadDecimal(text) >= 1000.0) {
            ++row;
            multiplier = 1.0 / kScaleTable[row].value;
        }
    }
    return (flags & kFmtDisplayOnly) ? kScaleTable[row].altSuffix : kScaleTable[row].suffix;
}

char* FormatValue(char* buffer, size_t size, double value, int digits, char letter, int flags)
{
    if (!buffer || size == 0)
        return buffer;
    buffer[0] = 0;
    char* text = buffer;
    size_t room = size;
    const bool negative = value < 0;
    if (negative || (flags & (kFmtBlankSign | kFmtPlusSign))) {
        if (size < 2)
            return buffer;
        buffer[0] = negative ? '-' : (flags & kFmtPlusSign) ? '+' : ' ';
        buffer[1] = 0;
        text = buffer + 1;
        room = size - 1;
    }
    const double magnitude = std::fabs(value);
    const bool upper = !(flags & kFmtLowerCase);
    const char* suffix = nullptr;
    bool cut = false;

    switch (letter) {
    case 'E':
    case 'e':
        PrintScientific(text, room, magnitude, digits, flags);
        break;
    case 'F':
    case 'f':
        cut = PrintDouble(text, room, magnitude, std::chars_format::fixed, digits < 0 ? 6 : digits, false) >= room;
        if (flags & kFmtDisplayOnly)
            GroupDigits(text, room);
        break;
    case 'G':
    case 'g':
        PrintDouble(text, room, magnitude, std::chars_format::general, digits < 0 ? 6 : digits, upper);
        if ((flags & kFmtFixedFraction) && digits > 0)
            FixFraction(text, room, digits, upper ? 'E' : 'e');
        break;
    default: {
        double multiplier = 1.0;
        suffix = (flags & kFmtUnscaled) ? "" : EngScale(magnitude, flags, digits, multiplier);
        if (multiplier == 1.0 && magnitude != 0.0 && (magnitude < 1e-15 || magnitude >= 1e15)) {
            PrintScientific(text, room, magnitude, digits, flags);
            suffix = nullptr;
        } else {
            PrintDouble(text, room, magnitude * multiplier, std::chars_format::fixed, digits < 0 ? 12 : digits, upper);
            if (magnitude != 0.0 && ReadsAsZero(text)) {
                PrintScientific(text, room, magnitude, digits, flags);
                suffix = nullptr;
            } else if (!((flags & kFmtFixedFraction) && digits > 0)) {
                StripFractionZeros(text);
            }
        }
        break;
    }
    }

    if (flags & (kFmtTidyExponent | kFmtShortExponent))
        TidyExponent(text, flags);
    if (flags & kFmtNormalize)
        NormalizeNumberText(text, room);
    if (cut) {
        const size_t len = std::strlen(buffer);
        if (len > 0)
            buffer[len - 1] = '#';
    }

    if (suffix) {
        const size_t len = std::strlen(buffer);
        if (len + 1 < size) {
            if ((flags & kFmtLowerKilo) && std::strcmp(suffix, "K") == 0)
                std::strcpy(buffer + len, "k");
            else if (!((flags & kFmtNoBlankSuffix) && suffix[0] == ' '))
                CopyCut(buffer + len, size - len, suffix, std::strlen(suffix));
        }
    }
    return buffer;
}

char* FormatValueToRead(char* buffer, size_t size, double value, int digits, char letter, int flags)
{
    return FormatValue(buffer, size, value, digits, letter, flags & ~kFmtDisplayOnly);
}

const char* SecondScaleSuffix(const char* number)
{
    int error = 0;
    const char* suffix = nullptr;
    StrToValue(number, &error, &suffix, nullptr);
    if (error != 0 || !suffix)
        return nullptr;
    const char* after = suffix + std::max(1, ScaleSuffixValue(suffix).length);
    if (std::isalpha(static_cast<unsigned char>(*after)) && std::toupper(static_cast<unsigned char>(*after)) != 'F' &&
        ScaleSuffixValue(after).length > 0)
        return after;
    return nullptr;
}

ScaleSuffix ScaleSuffixValue(const char* text)
{
    if (ToUpperAscii(text[0]) == 'M' && ToUpperAscii(text[1]) == 'E' && ToUpperAscii(text[2]) == 'G')
        return {1e6, 3};
    // A thousandth of an inch, as every SPICE reads W=1.63MIL (milli would make it 39 times longer).
    if (ToUpperAscii(text[0]) == 'M' && ToUpperAscii(text[1]) == 'I' && ToUpperAscii(text[2]) == 'L')
        return {25.4e-6, 3};
    const char c = ToUpperAscii(text[0]);
    if (c != 0)
        for (const ScaleRow& row : kScaleTable)
            if (ToUpperAscii(row.suffix[0]) == c)
                return {row.value, 1};
    return {1.0, 0};
}

double StrToValue(const char* text, int* error, const char** suffixPos, int* cFlag)
{
    if (error)
        *error = 0;
    if (suffixPos)
        *suffixPos = nullptr;
    if (cFlag)
        *cFlag = 0;
    if (!text)
        return 0.0;
    auto fail = [error] {
        if (error)
            *error = 1;
        return 0.0;
    };

    const char* p = text;
    while (*p == ' ')
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    const bool leadingPoint = *p == '.';
    if (leadingPoint)
        ++p;
    bool digitSeen = false;
    for (; IsDigit(*p); ++p)
        digitSeen = true;
    if (!leadingPoint) {
        if (*p == '.')
            ++p;
        for (; IsDigit(*p); ++p)
            digitSeen = true;
    }
    if (digitSeen && (*p == 'E' || *p == 'e')) {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        while (IsDigit(*p))
            ++p;
    }
    if (p == start && *p != 'V' && *p != 'R')
        return fail();

    double value = ReadDecimal(text);
    double scale = 1.0;
    if (*p) {
        const char* suffix = p;
        if (*p == 'V' || *p == 'R') {
            ++p;  // a decimal marker of value 1: 4R7
        } else {
            if (suffixPos)
                *suffixPos = p;
            const ScaleSuffix s = ScaleSuffixValue(p);
            scale = s.value;
            p += s.length;
        }
        if (suffix - text < 100 && IsDigit(*p)) {
            // 4K7: the digits after the suffix are the fraction. The part before the suffix is shorter
            // than 100 characters, so cutting the joined text at 199 keeps far more digits than a
            // double holds.
            char joined[200];
            size_t n = static_cast<size_t>(suffix - text);
            std::memcpy(joined, text, n);
            joined[n++] = '.';
            for (; IsDigit(*p); ++p)
                if (n < sizeof joined - 1)
                    joined[n++] = *p;
            joined[n] = 0;
            value = ReadDecimal(joined);
        } else if (!digitSeen) {
            return fail();
        }
    }
    if ((*p == 'C' || *p == 'c') && cFlag)
        *cFlag = 1;
    while (IsLetter(*p))
        ++p;
    while (*p == ' ')
        ++p;
    if ((*p || !digitSeen) && error)
        *error = 1;
    // Beyond the largest double: out of range, not a value.
    if (!std::isfinite(value * scale)) {
        if (error)
            *error = 2;
        return 0.0;
    }
    return value * scale;
}

char* TidyExponent(char* text, int flags)
{
    char* e = std::strpbrk(text, "eE");
    if (!e)
        return text;
    char* sign = e + 1;
    auto removeAt = [](char* at, size_t count) { std::memmove(at, at + count, std::strlen(at + count) + 1); };
    if (*sign == '+') {
        if (flags & kFmtShortExponent)
            removeAt(sign, sign[1] == '0' ? 2 : 1);
        else if (sign[1] == '0')
            removeAt(sign + 1, 1);
    } else if (*sign == '-' && sign[1] == '0') {
        removeAt(sign + 1, 1);
    }
    return text;
}

char* CleanNumberText(char* text)
{
    for (int pass = 0; pass < 2; ++pass) {
        if (char* e = std::strpbrk(text, "eE"); e && (e[1] == '+' || e[1] == '-') && e[2] == '0')
            std::memmove(e + 2, e + 3, std::strlen(e + 3) + 1);
        for (char* p = text; *p; ++p)
            if ((*p == 'e' || *p == 'E') && p[1] == '0') {
                std::memmove(p + 1, p + 2, std::strlen(p + 2) + 1);
                break;
            }
    }
    return text;
}

char* NormalizeNumberText(char* text, size_t size)
{
    // Blanks at both ends.
    size_t len = std::strlen(text);
    while (len > 0 && text[len - 1] == ' ')
        --len;
    size_t lead = 0;
    while (lead < len && text[lead] == ' ')
        ++lead;
    std::memmove(text, text + lead, len - lead);
    len -= lead;
    text[len] = 0;

    // The mantissa is [0, end); the exponent part from end on stays as it is.
    const char* e = std::strpbrk(text, "eE");
    size_t end = e ? static_cast<size_t>(e - text) : len;
    const size_t first = text[0] == '-' ? 1 : 0;
    size_t zeros = 0;
    while (first + zeros < end && end - first - zeros > 1 && text[first + zeros] == '0')
        ++zeros;
    std::memmove(text + first, text + first + zeros, len - first - zeros + 1);
    end -= zeros;
    len -= zeros;

    size_t mantissaEnd = end;
    if (std::memchr(text, '.', end)) {
        while (mantissaEnd > 0 && text[mantissaEnd - 1] == '0')
            --mantissaEnd;
        if (mantissaEnd > 0 && text[mantissaEnd - 1] == '.')
            --mantissaEnd;
    }
    std::memmove(text + mantissaEnd, text + end, len - end + 1);
    len -= end - mantissaEnd;

    if (mantissaEnd == 0 || (mantissaEnd == 1 && text[0] == '-')) {
        // An empty mantissa or a lone '-' becomes "0", when the buffer has room for it.
        const size_t grow = mantissaEnd == 0 ? 1 : 0;
        if (len + grow + 1 <= size) {
            std::memmove(text + mantissaEnd + grow, text + mantissaEnd, len - mantissaEnd + 1);
            text[0] = '0';
        }
    }
    return text;
}

char* GroupDigits(char* text, size_t size)
{
    size_t len = std::strlen(text);
    const char* point = std::strchr(text, '.');
    size_t at = point ? static_cast<size_t>(point - text) : len;
    while (at > 3) {
        at -= 3;
        if (!IsDigit(text[at - 1]) || len + 2 >= size)
            break;
        std::memmove(text + at + 1, text + at, len - at + 1);
        text[at] = ',';
        ++len;
    }
    return text;
}

char* IntToStr(char* buffer, size_t size, int value)
{
    return IntToStrRadix(value, buffer, size, 10);
}

char* IntToStrRadix(int value, char* buffer, size_t size, int radix)
{
    if (!buffer || size == 0)
        return buffer;
    buffer[0] = 0;
    if (radix < 2 || radix > 36)
        return buffer;
    char text[40];
    std::to_chars_result r{};
    if (radix == 10)
        r = std::to_chars(text, text + sizeof text, value);
    else
        r = std::to_chars(text, text + sizeof text, static_cast<uint32_t>(value), radix);
    CopyCut(buffer, size, text, static_cast<size_t>(r.ptr - text));
    return buffer;
}

int DoubleToInt(double x)
{
    if (std::isnan(x))
        return 0;
    if (x > 2147483647.0)
        return std::numeric_limits<int>::max();
    if (x < -2147483648.0)
        return std::numeric_limits<int>::min();
    if (x > -1.0 && x < 1.0)
        return 0;
    return static_cast<int>(x);
}

uint32_t DoubleToUInt(double x)
{
    if (std::isnan(x) || x < 0.0)
        return 0;
    if (x > 4294967295.0)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(x);
}

char* Ordinal(char* buffer, size_t size, int n)
{
    if (!buffer || size == 0)
        return buffer;
    if (n == 0) {
        CopyCut(buffer, size, "none", 4);
        return buffer;
    }
    const char* ending = "th";
    // 11, 12 and 13 take "th" in every hundred: 111th, 212th, 1013th.
    const int lastTwo = n % 100;
    if (n > 0 && (lastTwo < 11 || lastTwo > 13)) {
        switch (n % 10) {
        case 1: ending = "st"; break;
        case 2: ending = "nd"; break;
        case 3: ending = "rd"; break;
        default: break;
        }
    }
    std::snprintf(buffer, size, "%d%s", n, ending);
    return buffer;
}

namespace {

// The unit texts of byte counts; "%1" stands for the number.
constexpr const char* kSizeBytes = "%1 Bytes";
constexpr const char* kSizeKB = "%1 KB";
constexpr const char* kSizeMB = "%1 MB";
constexpr const char* kSizeGB = "%1 GB";

void PutSize(char** out, const char* unitText, const std::string& number)
{
    std::string text = unitText;
    text.replace(text.find("%1"), 2, number);
    str_pcpy(out, text.c_str());
}

std::string Fixed(double v, int decimals)
{
    char text[64];
    PrintDouble(text, sizeof text, v, std::chars_format::fixed, decimals, false);
    return text;
}

} // namespace

void FormatSize(char** out, uint32_t bytes)
{
    if (bytes < 1024u)
        PutSize(out, kSizeBytes, std::to_string(bytes));
    else if (bytes < 1048576u)
        PutSize(out, kSizeKB, Fixed(bytes / 1024.0, 1));
    else if (bytes < 1073741824u)
        PutSize(out, kSizeMB, Fixed(bytes / 1048576.0, 2));
    else
        PutSize(out, kSizeGB, Fixed(bytes / 1073741824.0, 2));
}

void FormatSize64(char** out, uint64_t bytes)
{
    if (bytes >> 32)
        PutSize(out, kSizeGB, Fixed(static_cast<double>(bytes) / 1073741824.0, 2));
    else
        FormatSize(out, static_cast<uint32_t>(bytes));
}
