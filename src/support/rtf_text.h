// Rich text, window-free: runs of formatted text and the part of RTF the program reads and writes
// for them (the rich texts of analysis-window texts and of grid texts).
//
//   CRichText rich;
//   if (ParseRtf(object.rtfText, rich)) ...      // false: not RTF, or malformed (show the plain text)
//   std::string rtf = WriteRtf(rich);
//
// Read: groups, the font table (\f, \deff) and the colour table (\red \green \blue), \b \i \ul
// \strike (each with an optional 0), \ulnone, \super \sub \nosupersub, \fs, \cf, \highlight and
// \cb, \plain, \par and \line (a line break), \tab, the escapes \' (Windows-1252) and \u (with
// \uc), \\ \{ \}, and the skipped destinations (\*, \info, \stylesheet, \pict...). Other control
// words are ignored. Texts are UTF-8; lines end with '\n'.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int8_t kScriptNone = 0;
constexpr int8_t kScriptSuper = 1;
constexpr int8_t kScriptSub = -1;
// The largest character size RTF texts may ask for, in half points (1638 points).
constexpr int kRtfMaxHalfPoints = 3276;

struct CRichFormat {
    uint8_t style = 0;                 // kFontUnderline, kFontItalic, kFontBold, kFontStrikeOut
    int8_t script = kScriptNone;
    int16_t halfPoints = 0;            // the size in half points; 0: the text's own size
    std::string face;                  // empty: the text's own face
    uint32_t color = 0x0F000000;       // a colour value; kColorNone: the automatic colour
    uint32_t highlight = 0x0F000000;   // the character background; kColorNone: none
    bool operator==(const CRichFormat& other) const = default;
};

struct CRichRun {
    CRichFormat format;
    std::string text;
};

struct CRichText {
    std::vector<CRichRun> runs;
    // The face of the runs without one of their own (the font table's default font); empty: the
    // program's default face.
    std::string baseFace;
    // Adds text in a format: to the last run when it has that format, else as a new run.
    void Append(const CRichFormat& format, std::string_view text);
    // The characters of every run, in order.
    std::string PlainText() const;
};

// True when the text begins as RTF does ("{\rtf").
bool IsRtf(std::string_view text);
// Reads RTF into runs. False, with the runs emptied, for a text that is not RTF or is malformed (a
// group left open or closed twice, a broken escape, a number out of range); error, when given,
// then says what was wrong. Sizes above kRtfMaxHalfPoints are taken as that size.
bool ParseRtf(std::string_view rtf, CRichText& out, std::string* error = nullptr);
// The RTF of the runs: a font table whose default font 0 is the base face, then the other faces
// used, a colour table of the colours used, and the runs with their formats.
std::string WriteRtf(const CRichText& text);

// The styles (of the bits in mask) that most characters have: for each style a count goes up for
// every character that has it and down for every character that has not; the styles whose count
// ends above zero are returned. Line breaks are characters here.
uint8_t DominantStyles(const CRichText& text, uint8_t mask);

// The RTF text with its formulas (each part from an opening delimiter to the next closing one, the
// delimiters included; a single delimiter character also closes) replaced in turn by the pieces,
// each in the format of its opening delimiter. Parts beyond the pieces stay. False, with result
// untouched, when the RTF cannot be read.
bool ReplaceRtfFormulas(std::string_view rtf, const char* delimiters, const std::vector<std::string>& pieces,
                        std::string& result);
