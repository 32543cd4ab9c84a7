// Digital values of expressions written as text: a single state as its state character, a vector (the
// number that BIN, OCT, DEC or HEX make of several states) as its bits.
#pragma once
#include <cstddef>
#include <cstdint>

class CRPNHeader;

// Writes value into out (size bytes, always terminated): with width 0 the state character of the
// digital state the value holds ("0", "R", "F", "1", "X", "Z", "?"), else the low width bits of the
// value, the most significant first. Returns out.
char* FormatDigitalState(char* out, size_t size, double value, int width);

// The width of the vector a digital expression ends in: CRPNHeader::MaxIndexArgument.
int MaxIndexArgument(const CRPNHeader& header);

// ---- Digital values shown with their display flags ----
// Display flags that ask for a bus value as a number, in the order FormatBusValue tests them: a
// later one wins.
constexpr uint32_t kBusRadix2 = 0x2000000;
constexpr uint32_t kBusRadix8 = 0x1000000;
constexpr uint32_t kBusRadix10 = 0x10000000;   // unsigned, no padding
constexpr uint32_t kBusRadix16 = 0x800000;
constexpr uint32_t kBusFormatFlags = kBusRadix2 | kBusRadix8 | kBusRadix10 | kBusRadix16;

// The letter of a digital state index 0 to 6 ("0RF1XZ?"); '?' for any other index.
char DigitalStateLetter(int state);
// The index 0 to 6 of the upper-cased character in "0RF1XZ?", or -1.
int DigitalStateIndex(char c);
// Writes the value as a number in the radix the flags ask for, padded on the left with '0' to the
// width of bitCount bits in that radix (radix 10: no padding); no bus flag gives radix 10. The
// value's low bitCount bits count (all 64 for bitCount 0 or more than 63). Always terminated; a text
// longer than the buffer is cut. Returns buffer.
char* FormatBusValue(uint32_t flags, char* buffer, size_t size, double value, int bitCount);
// With a bus flag in flags, FormatBusValue; else the letter of the state index stateOrValue.
char* FormatDigitalState(uint32_t flags, char* buffer, size_t size, double stateOrValue, int bitCount);
