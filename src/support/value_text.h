// Text forms of the composite values that the sectioned files store: colours and fills, fonts, line
// and drawing styles, window placements, rectangles, pairs, on/off switches with four numbers, name
// lists and named constants; with the small field and key-list parsers they share. Number texts are
// read in the "C" locale.
#pragma once
#include "support/name_array.h"
#include <cstdint>
#include <string>

#include "platform/draw_styles.h"
#include "platform/win_geometry.h"

// ---- numbers at the start of a text (white space skipped; 0 when there is none) ----
int LeadingInt(const char* text);          // saturates at the int range
unsigned LeadingUInt(const char* text);    // a '-' wraps as the C library does
double LeadingDouble(const char* text);

// 1 when the text equals "True", "Yes" or "On" without regard to case.
int IsTrueText(const char* text);
int IsYesText(const char* text);
int IsOnText(const char* text);

// ---- comma fields; the cursor moves past the field and its ',' (which becomes a zero byte) ----
int NextIntField(char** cursor);
double NextDoubleField(char** cursor);
// The field (blanks skipped first, trailing blanks kept); with keepParens a ',' inside parentheses
// does not end it.
char* NextCommaField(char** cursor, int keepParens);
// Takes the next quoted field off the front of text into buffer (empty for an empty or unquoted
// field); with breaks set, byte 254 becomes CR LF.
char* NextCsvField(char* buffer, int size, char* text, int breaks);
// The value of the item with the key in a key list "K1=v1,K2=v2" (keys without case; a value may hold
// commas inside double quotes, which stay); empty when absent.
char* GetKeyField(char* out, int outSize, const char* text, const char* key);
// Splits "key=value" at its first '=': the key upper-cased, both trimmed of blanks and cut to their
// buffers; without '=' the upper-cased text is the key and the value is empty. Line breaks at the
// ends of the value (a lone CR of the line) go with its blanks: a value is written with blanks for
// its breaks, and so reads back as it was read.
void ParseKeyValue(const char* text, char* key, int keySize, char* value, int valueSize);
// Reads a key written as "NAME[index]": -1 when the key has no '['; 0 and *index set when the part
// before '[' equals name (with case: readers upper-case keys, so names are passed in upper case);
// any other value when it does not.
int MatchIndexedKey(const char* key, const char* name, int* index);

// ---- name tables ----
struct NameValue {
    const char* name;
    int value;
};
const char* NameOfValue(int value, const NameValue* table, int count, const char* fallback);
int ValueOfName(const char* name, const NameValue* table, int count, int fallback);

// ---- records bound by the composite field types ----
// A plot curve's line style.
struct PlotLineStyle {
    uint32_t textColor = 0;
    uint32_t lineColor = 0;
    int lineWidth = 1;
    int rainbow = 0;
    int pointStyle = 3;
    int curveStyle = 0;
    uint8_t penPattern = 0;
    bool operator==(const PlotLineStyle&) const = default;
};

// The drawing style of a shape or graphic object; the file format leaves the reserved words alone.
struct DrawStyle {
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    uint32_t color = kColorNone;
    uint32_t fillColor = kColorNone;
    uint8_t penWidth = 1;
    uint8_t penPattern = 0;
    uint8_t reserved3 = 0;
    uint8_t reserved4 = 0;
    uint8_t fillPattern = kHatchNone;
    bool operator==(const DrawStyle&) const = default;
};

// FD_ONOFF_VALUES binds a switch and four numbers kept apart.
struct OnOffValuesRef {
    int* flag;
    double* values;  // four
};

// Empties the list, then adds the names of a list of quoted fields until one is empty.
void SetNameListFromText(CNameArray& list, const char* text);

// ---- parsers ----
uint32_t ParseColor(const char* text);
uint32_t ParseColorName(const char* text);
// A colour key that may hold a fill (a pattern "style,colour2,colour1" or a picture "\"file\",mode")
// as ParseColorName reads it; any other text (a font's among them) as ParseColor reads it.
uint32_t ParseColorOrFill(const char* text);
// The text of a fill (a colour with kFillPatternFlag) as WriteColorOrFill writes it; empty for an
// index the table does not hold.
std::string FillPatternText(uint32_t value);
void ParseFontSpec(const char* text, FontSpec* font, int unquoteName);
void ParseLineSpec(const char* text, PlotLineStyle* style);
void ParseFillSpec(const char* text, DrawStyle* style);
void ParseWindowPlacement(const char* text, WinPlacement* placement);
void ParseRect(WinRect* rect, const char* text);
void ParseIntPairField(int pair[2], const char* text);
// The same on the text itself: the ',' that ends the first field becomes a zero byte.
void ParseIntPair(int pair[2], char* text);
void ParseOnOffValues(const char* text, int* flag, double values[4]);
int ParseAlign(const char* text);
int ParseVAlign(const char* text);
int ParseAxesKind(const char* text);
int ParseSlopeUnits(const char* text);

// Grid styles, stored by the ids of their menu commands.
constexpr int kGridNone = 17421;
constexpr int kGridNormal = 17422;
constexpr int kGridBold5 = 17423;
constexpr int kGridBold6 = 17424;
constexpr int kGridBoldUser = 17425;
constexpr int kGridGraphPaper = 17426;
// The id of a grid-style name (any case); kGridNone for any other text.
int ParseGridStyle(const char* text);
// The name of a grid-style id, null for an id without one.
const char* GridStyleName(int id);

// Analysis kinds by their settings names: 0 "Transient", 1 "AC", 2 "DC", 3 "HmDistortion",
// 4 "ImDistortion", 5 "Stability", 6 "DynamicAC", 7 "DynamicDC". Files before version 10.0 call
// kind 3 "Distortion", which reads as 3 in every version.
int AnalysisKindFromName(const char* text);  // -1 for any other text
const char* AnalysisName(int kind, uint32_t version);  // null for a kind without a name
// The display names of kinds 0 to 9 ("Harmonic Distortion", "DC OP Worst Case" ...), from the
// program's texts; "" for any other kind.
const char* AnalysisDisplayName(int kind);

// Multi-line texts kept on one line: every backslash is doubled, then every CR LF becomes a
// backslash and 'n'.
void EscapeText(std::string& text);
// The inverse, in place: a backslash and 'n' become CR LF, two backslashes one; a backslash before
// anything else stays and the character after it is read normally.
void UnescapeText(char* text);

// Plot point and curve styles: 0 "Open Bubbles" .. 3 "Filled Squares"; 0 "Normal" .. 3 "Arrow".
const char* MarkerStyleName(int style);
int MarkerStyleFromName(const char* text);   // 3 for any other text
const char* CurveStyleName(int style);
int CurveStyleFromName(const char* text);   // 0 for any other text
