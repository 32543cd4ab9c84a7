/*
 * Turns numeric expression results into text, either as one state character or as digits of a
 * whole number. Fractions are dropped first, and values a 64-bit word cannot hold become 0 or '?'
 * before a cast. The flag-taking formatter hands bus values to the radix path, which masks the
 * value, collects digits backwards and then copies them out. Callers own the buffers; a null or
 * zero-sized one is returned untouched.
 */
#include "netlist/digital_state_text.h"

#include "expr/rpn_header.h"
#include "expr/rpn_opcodes.h"

#include <cmath>
#include <cstdint>

namespace {
constexpr char kStateCharacters[] = "0RF1XZ??";
constexpr int kMaxVectorBits = 64;
} // namespace

char* FormatDigitalState(char* out, size_t size, double value, int width)
{
    if (!out || size == 0)
        return out;
    size_t n = 0;
    if (width <= 0) {
        if (size > 1)
            out[n++] = kStateCharacters[DigitalStateOf(value)];
    } else {
        if (width > kMaxVectorBits)
            width = kMaxVectorBits;
        const double whole = std::trunc(value);
        // A negative value shows as all zeros here, whereas LowBits keeps its two's complement
        // bits. NaN fails both comparisons and also gives 0.
        const uint64_t bits = whole >= 0 && whole < 18446744073709551616.0 ? static_cast<uint64_t>(whole) : 0;
        for (int bit = width - 1; bit >= 0 && n + 1 < size; --bit)
            out[n++] = (bits >> bit) & 1 ? '1' : '0';
    }
    out[n] = 0;
    return out;
}

int MaxIndexArgument(const CRPNHeader& header)
{
    return header.MaxIndexArgument();
}

namespace {
constexpr char kStateLetters[] = "0RF1XZ?";

// The low bits of a value as an unsigned word; a negative whole number keeps its two's complement
// bits, a value out of range or not a number gives 0.
uint64_t LowBits(double value, int bitCount)
{
    const double whole = std::trunc(value);
    uint64_t bits = 0;
    if (whole >= 0 && whole < 18446744073709551616.0)
        bits = static_cast<uint64_t>(whole);
    else if (whole < 0 && whole >= -9223372036854775808.0)
        bits = static_cast<uint64_t>(static_cast<int64_t>(whole));
    // Shifting a 64-bit word by 64 is undefined, so wider counts skip the mask. For example, -1
    // with 4 bits becomes 15.
    if (bitCount > 0 && bitCount < kMaxVectorBits)
        bits &= (uint64_t{1} << bitCount) - 1;
    return bits;
}
} // namespace

char DigitalStateLetter(int state)
{
    return state >= 0 && state < 7 ? kStateLetters[state] : '?';
}

int DigitalStateIndex(char c)
{
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    for (int i = 0; kStateLetters[i]; ++i)
        if (kStateLetters[i] == upper)
            return i;
    return -1;
}

char* FormatBusValue(uint32_t flags, char* buffer, size_t size, double value, int bitCount)
{
    if (!buffer || size == 0)
        return buffer;
    const int bits = bitCount < 0 ? 0 : bitCount;
    int radix = 10;
    int width = 0;
    if (flags & kBusRadix2) {
        radix = 2;
        width = bits;
    }
    if (flags & kBusRadix8) {
        radix = 8;
        // Rounds up to whole octal digits: 8 bits need (8 + 2) / 3 = 3.
        width = (bits + 2) / 3;
    }
    if (flags & kBusRadix10) {
        radix = 10;
        // Clears the padding an earlier radix flag may have set.
        width = 0;
    }
    if (flags & kBusRadix16) {
        radix = 16;
        width = (bits + 3) / 4;
    }
    uint64_t word = LowBits(value, bits);
    char digits[72];   // 64 binary digits at most
    int n = 0;
    // Runs at least once, so zero still yields one digit.
    do {
        digits[n++] = "0123456789ABCDEF"[word % radix];
        word /= radix;
    } while (word);
    while (n < width && n < static_cast<int>(sizeof digits))
        digits[n++] = '0';
    size_t out = 0;
    // Digits were stored lowest first, so a short buffer loses the low ones: "1F4" in 3 bytes
    // becomes "1F".
    while (n > 0 && out + 1 < size)
        buffer[out++] = digits[--n];
    buffer[out] = 0;
    return buffer;
}

char* FormatDigitalState(uint32_t flags, char* buffer, size_t size, double stateOrValue, int bitCount)
{
    if (flags & kBusFormatFlags)
        return FormatBusValue(flags, buffer, size, stateOrValue, bitCount);
    if (!buffer || size == 0)
        return buffer;
    size_t n = 0;
    if (size > 1) {
        const double state = std::trunc(stateOrValue);
        buffer[n++] = DigitalStateLetter(state >= 0 && state < 7 ? static_cast<int>(state) : -1);
    }
    buffer[n] = 0;
    return buffer;
}
