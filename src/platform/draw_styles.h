// Colours, fonts, pen and hatch styles and fill patterns as the file formats store them. Colours are
// 32-bit values with red in the low byte; a few high codes are special (see the constants). These are
// window-free tables; the window layer turns them into real pens, brushes and fonts.
#pragma once
#include <cstdint>
#include <string>

constexpr uint32_t kColorNone = 0x0F000000;         // no colour
constexpr uint32_t kColorDefault = 0x0D000000;      // the owner's default colour
constexpr uint32_t kColorFillPattern = 0x0B000000;  // a fill-pattern colour
constexpr uint32_t kFillPatternFlag = 0x10000000;   // value = fill-pattern table index | this flag
constexpr uint32_t kColorNotInPalette = 0x0E000000; // no palette entry equals the colour
constexpr uint32_t kColorUnset = 0xDD000000;        // a font colour taken from the parent description
constexpr uint32_t kColorPaletteRelative = 0x01000000;  // plus an index: a palette-relative colour
constexpr uint32_t kColorLightGrey = 0xC0C0C0;
constexpr int kPaletteSize = 64;
constexpr int kPaletteSmallSize = 16;

// Skips white space and one '#', then reads hexadecimal RRGGBB; the result has red in the low byte.
uint32_t ParseHtmlColor(const char* text);
// "#%06X" of the red, green and blue bytes, in that order.
void FormatHtmlColor(char* buffer, int size, uint32_t color);
// A colour as a schematic file's colour keys write it: "None", the default code as its number, else
// "#RRGGBB".
std::string ColorKeyText(uint32_t color);
// 0..63 the palette entries; 74, kColorNone and -1 give kColorNone; kColorFillPattern and
// kColorDefault are returned unchanged; any other value 0.
uint32_t PaletteColor(int index);
// kColorDefault and kColorNone unchanged, a fill-pattern value gives kColorFillPattern; an exact
// palette match gives its index; else the nearest entry (sum of absolute channel differences) among
// the first 16 (small) or all 64.
uint32_t NearestPaletteIndex(uint32_t color, bool small);
// The same special codes; else the first of the first count entries equal to the colour, or
// kColorNotInPalette.
uint32_t FindPaletteIndex(uint32_t color, int count);
// The colour an entry has before the user changes it (0 outside 0..63).
uint32_t DefaultPaletteColor(int index);
// Sets one of the user's colours (16..63; the fixed entries 0..15 are left as they are).
void SetPaletteColor(int index, uint32_t color);
// Every entry back to its default.
void ResetPaletteColors();

struct CLogFont;

// A compact font description. height: negative the character height in pixels at the screen's
// resolution, 0 the program's default height, positive points; faceIndex into the face table;
// lineHeight 0 from the font's metrics; styleBits the kFontStyle bits. In a description that
// inherits from a parent, kColorUnset, height 0, face 0xFFFF and style 0xFF are taken from it
// (font_spec.cpp holds the operations).
constexpr uint8_t kFontUnderline = 1;
constexpr uint8_t kFontItalic = 2;
constexpr uint8_t kFontBold = 4;
constexpr uint8_t kFontStrikeOut = 8;
constexpr uint8_t kFontRotate90 = 0x10;
constexpr uint8_t kFontRotate270 = 0x20;
constexpr uint8_t kFontRotate180 = 0x40;
constexpr uint16_t kFaceUnset = 0xFFFF;
constexpr uint8_t kStyleUnset = 0xFF;
struct FontSpec {
    uint32_t color = 0;
    int16_t height = 0;
    uint16_t faceIndex = 0;
    int16_t lineHeight = 0;
    uint8_t styleBits = 0;

    // Black, the default height, "Arial", no line height, no style.
    void SetDefault();
    // Every inheritable field unset (the line height is kept).
    void SetUnset();
    // Each unset field taken from the parent.
    void FillUnset(const FontSpec& parent);
    // Height, style and face of the other; line height 0; the colour is kept.
    void CopyFont(const FontSpec& other);
    bool Equals(const FontSpec& other) const;
    // ORs the rotation bit of an angle in degrees into the style (45..134 90 degrees, 135..224
    // 180, 225..314 270; other angles nothing).
    void SetRotationFromAngle(int degrees);
    static void ToLogFont(const FontSpec& font, CLogFont* out);
    static void FromLogFont(FontSpec* font, const CLogFont& in);
};

// True when the two descriptions differ in any field.
bool FontSpecDiffers(const FontSpec& font, const FontSpec& reference);
// True when height, face or style differ.
bool FontSpecDiffersIgnoringColor(const FontSpec& font, const FontSpec& reference);

// Index of a face name in the program's face table (names compared without case, cut to 31
// characters), adding it when missing.
int GetFaceIndex(const char* faceName);
// The face name of an index; "" for an index not in the table.
const char* GetFaceName(int index);
// The number of names in the face table.
int FaceCount();

// Pen styles 1..10 by name for a file format version (major << 16 | minor); null for 0 (solid) and
// values above 10. Files before version 8.0 know only the first four names.
const char* PenStyleName(int style, uint32_t version);
// 1 and *style set when the text names a pen style ("Solid" and the first four names in any case, the
// others exactly); else 0 and *style unchanged.
int PenStyleFromName(uint8_t* style, const char* text);
// The style the text names, 0 (solid) when it names none.
uint8_t PenStyleOf(const char* text);

// Hatch styles 0..5; 10 is no hatch. HatchName gives null for a value without a name.
constexpr int kHatchNone = 10;
const char* HatchName(int hatch);
int HatchFromName(uint8_t* hatch, const char* text);

// One entry of the fill-pattern table: a picture (kind 1) or a hatch pattern (kind 2).
constexpr int kFillKindPicture = 1;
constexpr int kFillKindPattern = 2;
constexpr int kPictureFitToSize = 3700;
constexpr int kPictureTile = 3701;
constexpr int kPictureCenter = 3702;

struct FillPatternEntry {
    int kind = 0;
    int style = 0;
    uint32_t color1 = 0;   // a pattern's background: its set bits
    uint32_t color2 = 0;   // a pattern's foreground: its clear bits
    std::string pictureFile;
    int pictureMode = kPictureFitToSize;
    bool operator==(const FillPatternEntry&) const = default;
};

// Registers an entry and returns its index (an equal entry already in the table gives that index);
// -1 when it cannot be stored.
int RegisterFillPattern(const FillPatternEntry& entry);
// The entry at an index, or null.
const FillPatternEntry* GetFillPatternEntry(int index);
// The entry's kind, 0 when there is no entry.
int GetFillPatternKind(int index);
