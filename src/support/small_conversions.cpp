/*
 * Turns integers into grouped text, values into short labels and hexadecimal digits into numbers,
 * and has a few helpers for doubles. The grouped conversions print plain digits into a local
 * buffer and share Group, which adds the commas while copying into the caller's buffer. No state
 * is kept between calls.
 */
#include "support/small_conversions.h"

#include "support/number_text.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Copies the plain number text with a ',' after every character that is followed by a non-zero
// multiple of three characters, except after a leading minus sign.
char* Group(char* dst, size_t n, const char* plain)
{
    const size_t length = std::strlen(plain);
    size_t out = 0;
    for (size_t i = 0; i < length && out + 1 < n; ++i) {
        dst[out++] = plain[i];
        // For "-1234", three characters follow the '1', giving "-1,234". In "-123" three follow
        // the minus sign, and only the sign test prevents "-,123".
        const size_t rest = length - i - 1;
        const bool sign = i == 0 && plain[0] == '-';
        if (rest > 0 && rest % 3 == 0 && !sign && out + 1 < n)
            dst[out++] = ',';
    }
    // The cut may fall right after a comma: "1234" with n = 3 gives "1," and then "1".
    if (out > 0 && dst[out - 1] == ',')
        --out;
    // Written in every case, so dst needs room for at least one character.
    dst[out] = 0;
    return dst;
}

} // namespace

char* IntToStrGrouped(char* dst, size_t n, int value)
{
    char plain[60];
    std::snprintf(plain, sizeof plain, "%d", value);
    return Group(dst, n, plain);
}

char* UIntToStrGrouped(char* dst, size_t n, unsigned value)
{
    char plain[60];
    std::snprintf(plain, sizeof plain, "%u", value);
    return Group(dst, n, plain);
}

char* UInt64ToStrGrouped(char* dst, size_t n, uint64_t value)
{
    char plain[60];
    std::snprintf(plain, sizeof plain, "%llu", static_cast<unsigned long long>(value));
    return Group(dst, n, plain);
}

int round_to_int(double x)
{
    // NaN fails every comparison below and would reach the cast, which is undefined for it.
    if (std::isnan(x))
        return 0;
    // The half goes in the direction of the sign: -2.5 becomes -3.0, where adding 0.5 would give
    // -2.
    const double rounded = x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
    // The limits are compared as doubles, because casting a value outside the int range is
    // undefined.
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

double safe_log10(double x)
{
    return x == 0 ? -50.0 : std::log10(std::fabs(x));
}

void SwapDouble(double* a, double* b)
{
    std::swap(*a, *b);
}

char* format_value_short(char* dst, size_t n, double value)
{
    FormatValue(dst, n, value, 2, 0, 2066);
    const size_t len = std::strlen(dst);
    if (len > 0 && dst[len - 1] == ' ')
        dst[len - 1] = 0;
    return dst;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
