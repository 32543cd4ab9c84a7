// A numeric display format: a digit count and a style letter, stored as a short text such as "3E"
// (E scientific, F decimal, G default, no letter engineering notation with a scale suffix). It is how
// plot axes, cursor read-outs, report columns and stepped quantities choose the look of their
// numbers. A format may also carry a scale prepared from a sample value, so that a whole column is
// shown with one common suffix, and a unit text taken from a value as the user typed it.
//
// The texts written here are for display: with the display-only flag 1e6 is "M", which the number
// parser reads as milli. Texts that the program reads back are written with FormatValueToRead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Flags of CNumFormat::flags (passed on to FormatValue by FormatWithUnit).
constexpr uint32_t kNumFmtScaled = 0x20;      // apply the prepared scale and suffix letter
constexpr uint32_t kNumFmtLowerCase = 0x100;  // lower-case exponent letter

// Modes of CNumFormat::Format.
constexpr int kNumFmtUseScale = 0x1;          // the prepared scale and its suffix letter
constexpr int kNumFmtScaleNoSuffix = 0x2;     // the prepared scale without the suffix letter
// Format flag: keep the '+' of positive exponents.
constexpr int kNumFmtKeepPlus = 0x2;

class CNumFormat {
public:
    // Copies at most 9 characters and normalises them; returns 1 when normalising changed the text.
    int Set(const char* text);
    // Brings the text to "<digits><letter>" with digits 0..16; 1 when it had to change the text.
    int Normalize();
    // Sets the letter (0 for engineering) and rewrites the text from the digit count and the letter.
    void SetLetter(char newLetter);
    // Copies every field, the unit text included.
    void Copy(const CNumFormat& other) { *this = other; }
    // "3 Digit Scientific", "6 Digit Default" ...
    std::string GetDescription() const;

    // Prepares scale, suffix and outOfRange for a sample value of the numbers to be shown.
    void PrepareScale(double value);
    // Writes a value by the format, blanks trimmed. mode: kNumFmtUseScale or kNumFmtScaleNoSuffix
    // apply the prepared scale; flags: FormatValue flags, kNumFmtKeepPlus keeps exponents' '+'.
    char* Format(char* buffer, size_t size, double value, int mode, int formatFlags) const;
    // Writes a value by the format's own flags and appends the unit.
    char* FormatWithUnit(char* buffer, size_t size, double value) const;
    // Derives the format from a value as the user typed it ("10uF": engineering, suffix 'u', unit F).
    void SetFromValueText(const char* valueText);
    // Derives the text form from a number text's decimals and what follows them ("1.23456": 5G).
    void ParseDigits(const char* numberText);

    // The format head: what files store and the Format dialogs edit.
    uint32_t flags = 0;
    char text[10] = {};
    int16_t digits = 0;
    char letter = 0;  // 'E', 'F', 'G' or 0

    int outOfRange = 0;  // the prepared sample was non-zero and below 1e-15 or above 1e15 in magnitude
    double scale = 0;    // multiplier prepared by PrepareScale or SetFromValueText
    char suffix = 0;     // the suffix letter that goes with scale, 0 for none
    std::string unit;    // written after the number by FormatWithUnit
};

// ---- what the Format dialogs show and read, without the windows ----

// The style buttons of a group of format controls, and the value the sample shows.
constexpr int kFormatScientificButton = 5801;
constexpr int kFormatEngineeringButton = 5802;
constexpr int kFormatDecimalButton = 5803;
constexpr int kFormatDefaultButton = 5804;
constexpr double kFormatSampleValue = 123456.123456789;

// The style button that shows a format's text ('E' before 'G' before 'F'; engineering otherwise).
int FormatStyleButton(const CNumFormat& format);
// Reads the controls into the format: the digits text as a number clamped to 0..16 (the clamped
// number, which the edit shows again, is returned through shownDigits), the text composed for the
// checked button, copied and normalised. Returns 1 when the format's text changed.
int ReadFormatControls(CNumFormat* format, int button, const char* digitsText, int* shownDigits);
// The sample text of a format: kFormatSampleValue with its digits and letter, for display.
char* FormatSampleText(const CNumFormat& format, char* buffer, size_t size);
