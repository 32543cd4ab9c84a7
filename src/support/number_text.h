// Number texts: the one formatter (FormatValue) and the one parser (StrToValue) of numbers shown or
// read as text, with the SPICE scale suffixes f p n u m K MEG G T (and MIL, read only), and small
// edits of number texts.
//
// Every routine here works in the "C" locale whatever the process locale is: '.' is the decimal point
// and scientific texts carry a sign and at least three exponent digits (1.235E+005). The routines
// write into caller buffers of an explicit size, always terminate them and never write past them.
#pragma once
#include <cstddef>
#include <cstdint>

// One row of the engineering scale: value, suffix, and the short suffix that the display-only flag
// selects. Row 5 (value 1) has a single blank as its suffix.
struct ScaleRow {
    double value;
    const char* suffix;
    const char* altSuffix;
};
constexpr int kScaleRowCount = 10;
constexpr int kScaleUnitRow = 5;
extern const ScaleRow kScaleTable[kScaleRowCount];

// The letters that may follow a number in an expression: the upper-case first letters of the suffixes
// and R and V ("FPNUMKMGTRV"). Empty until InitScaleLetters runs (when the settings are loaded).
extern char ScaleLetters[16];
void InitScaleLetters();

// FormatValue flags.
enum FormatValueFlag : int {
    // DISPLAY ONLY. Decimal style: ',' thousands separators. Engineering style: "M" for 1e6 instead
    // of "MEG". Neither text reads back: StrToValue reads "M" as milli and stops at ','. Texts that
    // the program reads again (files, netlists, value fields) are written with FormatValueToRead.
    kFmtDisplayOnly = 0x1,
    kFmtFixedFraction = 0x4,   // default style: exactly `digits` decimals; engineering: keep trailing zeros
    kFmtBlankSign = 0x8,       // a blank in front of a value that is not negative
    kFmtTidyExponent = 0x10,   // drop one leading zero of the exponent
    kFmtUnscaled = 0x20,       // engineering style without scaling: no suffix
    kFmtNormalize = 0x40,      // NormalizeNumberText before the suffix is added
    kFmtLowerCase = 0x100,     // "e" in exponents, lower-case default style
    kFmtLowerKilo = 0x200,     // "k" in place of the suffix "K"
    kFmtNoBlankSuffix = 0x400, // no blank suffix on unscaled engineering numbers
    kFmtShortExponent = 0x800, // drop the '+' of a positive exponent and one leading zero
    kFmtPlusSign = 0x1000,     // '+' in front of a value that is not negative (wins over kFmtBlankSign)
};

// Writes value into buffer in the style the letter chooses: 'E'/'e' scientific with `digits`
// decimals, 'F'/'f' decimal with `digits` decimals, 'G'/'g' default with `digits` significant digits,
// any other letter (0 included) engineering with `digits` decimals and a scale suffix. digits -1
// means none given. A decimal text cut short by the buffer ends in '#'. Returns buffer.
char* FormatValue(char* buffer, size_t size, double value, int digits, char letter, int flags);

// FormatValue for texts that the program reads back with StrToValue: the display-only flag is
// ignored, so a value of 1e6 is written "1MEG" and decimal texts carry no separators.
char* FormatValueToRead(char* buffer, size_t size, double value, int digits, char letter, int flags);

// The engineering scale of value: returns the suffix and sets multiplier (the factor that brings the
// value into its row).
const char* EngScale(double value, int flags, int digits, double& multiplier);

// Reads a number with an optional exponent, scale suffix (4.7u, 10K, 1MEG, 4K7, 4R7) and unit letters.
// Every exponent the C library reads is read.
// error (may be null): 1 on a syntax error, 2 for a number beyond the largest double (1E309,
// 1E306MEG; the value is then 0), else 0. suffixPos (may be null): where a scale suffix
// begins, else null. cFlag (may be null): 1 when a 'C' or 'c' follows the number and its suffix.
// A null text gives 0 with the outputs cleared.
double StrToValue(const char* text, int* error, const char** suffixPos, int* cFlag);

struct ScaleSuffix {
    double value;  // 1 when the text begins with no suffix
    int length;    // 3 for "MEG" and "MIL", 1 for a table letter, 0 for none
};
// The scale suffix at text: "MEG" in any case is mega and "MIL" 25.4e-6; otherwise the first letter
// in any case, so "M" and "m" are both milli and "F" is femto; a blank is 1.
ScaleSuffix ScaleSuffixValue(const char* text);
// A plain number may carry unit letters after its scale suffix (10uF, 1kOhm), but a second scale
// suffix there ("1kk") is a slip of the keyboard that would silently read as the first alone: the
// text from the second suffix, or null when the number has none.
const char* SecondScaleSuffix(const char* number);

// In-place edits of number texts.
// Exponent: "1.50E+007" becomes "1.50E+07" (kFmtTidyExponent) or "1.50E07" (kFmtShortExponent);
// "1.50E-007" becomes "1.50E-07".
char* TidyExponent(char* text, int flags);
// Drops up to two leading zeros of the exponent: "1e-005" becomes "1e-5", "2E+010" becomes "2E+10".
char* CleanNumberText(char* text);
// Trims blanks, removes leading zeros of the mantissa and trailing zeros of its fraction
// (0.5 -> .5, 1.500 -> 1.5, 2.0 -> 2); an empty text becomes "0"; the exponent part stays as it is.
char* NormalizeNumberText(char* text, size_t size);
// Inserts ',' between groups of three digits of the integer part while the buffer has room.
char* GroupDigits(char* text, size_t size);

// Integers.
char* IntToStr(char* buffer, size_t size, int value);
// radix 2..36, lower-case letters; a minus sign only in radix 10, other radixes show the 32-bit pattern.
// An unsupported radix gives an empty text.
char* IntToStrRadix(int value, char* buffer, size_t size, int radix);
// Saturating conversions that truncate toward zero; NaN gives 0.
int DoubleToInt(double x);
uint32_t DoubleToUInt(double x);

// "1st", "2nd", "3rd", "4th", "11th", "111th", "112th", "21st"; 0 gives "none", negatives take "th".
char* Ordinal(char* buffer, size_t size, int n);

// A byte count as an owned text: "512 Bytes", "1.5 KB", "2.00 MB", "1.00 GB".
void FormatSize(char** out, uint32_t bytes);
// The same for a 64-bit count; a count of 4 GiB or more is always given in GB.
void FormatSize64(char** out, uint64_t bytes);
