// Small number conversions: grouped integer texts, hexadecimal digits, rounding and a logarithm
// safe at zero.
#pragma once
#include <cstddef>
#include <cstdint>

// The value's decimal text with a ',' between groups of three digits ("1,234,567", "-1,234"; a minus
// sign is never followed by a comma), cut at n - 1 characters and never ending in a comma.
char* IntToStrGrouped(char* dst, size_t n, int value);
char* UIntToStrGrouped(char* dst, size_t n, unsigned value);
char* UInt64ToStrGrouped(char* dst, size_t n, uint64_t value);

// The value of a hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

// Halves away from zero; values beyond the int range give its nearest end, NaN gives 0.
int round_to_int(double x);
// log10(|x|), and -50 for 0.
double safe_log10(double x);
void SwapDouble(double* a, double* b);

// A value in engineering notation with two decimals, as short labels show it, without a trailing blank.
char* format_value_short(char* dst, size_t n, double value);
