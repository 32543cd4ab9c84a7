/*
 * Converts colours, pen styles, hatches, font faces and fill patterns between the numbers used for
 * drawing and their names or indexes. Colours are held with red in the lowest byte, while their
 * text form puts red first, so the parse and format functions swap the bytes. The palette, the
 * face table and the fill pattern table are static data shared by all callers and take no lock.
 * Faces and fill patterns are only appended, so an index once returned keeps its meaning.
 */
#include "platform/draw_styles.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

// The default colours: 16 fixed ones, then the 48 the user may change (written as 0xRRGGBB).
constexpr uint32_t kDefaultPaletteHex[kPaletteSize] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    0x5A91AB, 0x145A6B, 0x3E136C, 0xCDC01D, 0xBF9348, 0xAC450D, 0xDE0CBE, 0xB80791,
    0xFF7D8D, 0xFF396B, 0xD2004F, 0xC40062, 0xDCB4F1, 0xF382F7, 0xCD5CF8, 0x7940BF,
    0xF5FD62, 0xFDD844, 0xFCAD2A, 0xFE7900, 0xC96C27, 0xF86100, 0x83623D, 0x896156,
    0xB0FFB0, 0x51F998, 0x20FF58, 0x80D154, 0x36C25C, 0x00AE57, 0x009F00, 0x006200,
    0xC5C5FF, 0x9B9BFF, 0x7F7FFF, 0x6363FF, 0x8000E0, 0x8000C0, 0x8000A0, 0x800080,
    0xE4E4E4, 0xC8C8C8, 0xACACAC, 0x909090, 0x747474, 0x585858, 0x3C3C3C, 0x202020,
};

// Swaps red and blue: 0xFF7D8D becomes 0x8D7DFF.
constexpr uint32_t FromHex(uint32_t hex)
{
    return Rgb(hex >> 16 & 0xFF, hex >> 8 & 0xFF, hex & 0xFF);
}

std::array<uint32_t, kPaletteSize> DefaultPalette()
{
    std::array<uint32_t, kPaletteSize> p{};
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = FromHex(kDefaultPaletteHex[i]);
    return p;
}

// The palette every lookup uses: entries 16..63 follow the user's colours (the settings file's
// "Palettes" section).
std::array<uint32_t, kPaletteSize>& Palette()
{
    // Built on first use and returned by reference, so a change by SetPaletteColor is seen by
    // every later lookup.
    static auto palette = DefaultPalette();
    return palette;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // The terminating zero also ends up here, which stops ParseHtmlColor at the end of a short
    // text.
    return -1;
}

std::vector<std::string>& FaceTable()
{
    static std::vector<std::string> faces;
    return faces;
}

std::vector<FillPatternEntry>& FillTable()
{
    static std::vector<FillPatternEntry> entries;
    return entries;
}

const char* const kPenNames[] = {nullptr,  "Dash",  "Dot",      "DashDot",     "DashDotDot",    "DashDotDotDot",
                                 "Dash6", "Dot6", "DashDot6", "DashDotDot6", "DashDotDotDot6"};
// What styles 0..10 are written as before version 8.0.
const int kOldPenStyle[] = {0, 1, 2, 3, 4, 4, 1, 2, 3, 4, 4};
// The major version sits above the lower 16 bits, so a plain comparison orders versions.
constexpr uint32_t kVersion8 = 8u << 16;

const char* const kHatchNames[] = {"Horizontal", "Vertical", "F Diagonal", "B Diagonal", "Cross", "Diagonal Cross"};

} // namespace

// Reads up to six hex digits after optional white space and "#", and stops at the first other
// character. Fewer digits fill the low end: "#FF" is read as 0000FF, which is blue. No digits give
// black.
uint32_t ParseHtmlColor(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    if (*text == '#')
        ++text;
    uint32_t rgb = 0;
    for (int i = 0; i < 6 && HexValue(text[i]) >= 0; ++i)
        rgb = rgb << 4 | static_cast<uint32_t>(HexValue(text[i]));
    return Rgb(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

// The top byte of color is dropped: 0x0000FF is written as "#FF0000". The full text needs 8 bytes
// with its terminator; a smaller buffer gets it cut short.
void FormatHtmlColor(char* buffer, int size, uint32_t color)
{
    std::snprintf(buffer, static_cast<size_t>(size), "#%06X",
                  (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF));
}

std::string ColorKeyText(uint32_t color)
{
    if (color == kColorNone)
        return "None";
    if (color == kColorDefault)
        return std::to_string(color);
    char buffer[16];
    FormatHtmlColor(buffer, sizeof buffer, color);
    return buffer;
}

// Besides real indexes this accepts the markers that the index lookups return, and hands them back
// as colours. Other values outside the palette give 0, black.
uint32_t PaletteColor(int index)
{
    if (index >= 0 && index < kPaletteSize)
        return Palette()[static_cast<size_t>(index)];
    const uint32_t u = static_cast<uint32_t>(index);
    if (index == 74 || index == -1 || u == kColorNone)
        return kColorNone;
    if (u == kColorFillPattern || u == kColorDefault)
        return u;
    return 0;
}

// Looks for an exact match, then for the smallest sum of the red, green and blue differences. With
// the default palette 0x0000F0 is 15 away from entry 9 (0x0000FF) and gets index 9. The small form
// searches only the fixed colours.
uint32_t NearestPaletteIndex(uint32_t color, bool small)
{
    if (color == kColorDefault || color == kColorNone)
        return color;
    if (color & kFillPatternFlag)
        return kColorFillPattern;
    const int count = small ? kPaletteSmallSize : kPaletteSize;
    const auto& p = Palette();
    for (int i = 0; i < count; ++i)
        if (p[static_cast<size_t>(i)] == color)
            return static_cast<uint32_t>(i);
    int best = 0;
    int bestDistance = 1280;   // above any distance (3 x 255), so every colour finds an index
    for (int i = 0; i < count; ++i) {
        const uint32_t e = p[static_cast<size_t>(i)];
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d += std::abs(static_cast<int>(color >> shift & 0xFF) - static_cast<int>(e >> shift & 0xFF));
        // The strict comparison gives a tie to the lowest index.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint32_t>(best);
}

// Reads the built-in table, so changes by the user do not show here.
uint32_t DefaultPaletteColor(int index)
{
    return index >= 0 && index < kPaletteSize ? FromHex(kDefaultPaletteHex[index]) : 0;
}

// Indexes of fixed colours or outside the palette are ignored. The mask clears the top byte, so an
// entry is a plain colour and can equal one in the exact searches.
void SetPaletteColor(int index, uint32_t color)
{
    if (index >= kPaletteSmallSize && index < kPaletteSize)
        Palette()[static_cast<size_t>(index)] = color & 0xFFFFFF;
}

void ResetPaletteColors()
{
    Palette() = DefaultPalette();
}

// Exact matches only, within the first count entries; of equal entries the lowest index is
// returned.
uint32_t FindPaletteIndex(uint32_t color, int count)
{
    if (color == kColorDefault || color == kColorNone)
        return color;
    if (color & kFillPatternFlag)
        return kColorFillPattern;
    const auto& p = Palette();
    for (int i = 0; i < count && i < kPaletteSize; ++i)
        if (p[static_cast<size_t>(i)] == color)
            return static_cast<uint32_t>(i);
    return kColorNotInPalette;
}

bool FontSpecDiffers(const FontSpec& font, const FontSpec& reference)
{
    // The line height is no key of the files, so it does not count.
    return font.color != reference.color || FontSpecDiffersIgnoringColor(font, reference);
}

bool FontSpecDiffersIgnoringColor(const FontSpec& font, const FontSpec& reference)
{
    return font.height != reference.height || font.faceIndex != reference.faceIndex ||
           font.styleBits != reference.styleBits;
}

int GetFaceIndex(const char* faceName)
{
    std::string name(faceName ? faceName : "");
    // Cut before the search, so that a long name finds its shortened entry again. Names that agree
    // in their first 31 bytes share one index.
    if (name.size() > 31)
        name.resize(31);
    auto& faces = FaceTable();
    // Case is ignored and the first spelling stays: after "Arial", "ARIAL" gets the same index.
    for (size_t i = 0; i < faces.size(); ++i)
        if (strcasecmp(faces[i].c_str(), name.c_str()) == 0)
            return static_cast<int>(i);
    faces.push_back(name);
    return static_cast<int>(faces.size() - 1);
}

// An unknown index gives an empty text. The pointer may become invalid when GetFaceIndex adds a
// face, so it should not be kept.
const char* GetFaceName(int index)
{
    const auto& faces = FaceTable();
    return index >= 0 && static_cast<size_t>(index) < faces.size() ? faces[static_cast<size_t>(index)].c_str() : "";
}

int FaceCount()
{
    return static_cast<int>(FaceTable().size());
}

// Styles without a name, including solid (0), give null. Before version 8 the style is first
// mapped to one of 1 to 4: style 7 is written as "Dot" instead of "Dot6".
const char* PenStyleName(int style, uint32_t version)
{
    if (style <= 0 || style > 10)
        return nullptr;
    return kPenNames[version >= kVersion8 ? style : kOldPenStyle[style]];
}

int PenStyleFromName(uint8_t* style, const char* text)
{
    if (strcasecmp(text, "Solid") == 0) {
        *style = 0;
        return 1;
    }
    for (int i = 1; i <= 10; ++i) {
        // The first four names match in any case, the rest only exactly: "dash" is accepted,
        // "dash6" is not.
        const bool match = i <= 4 ? strcasecmp(text, kPenNames[i]) == 0 : std::strcmp(text, kPenNames[i]) == 0;
        if (match) {
            *style = static_cast<uint8_t>(i);
            return 1;
        }
    }
    return 0;
}

uint8_t PenStyleOf(const char* text)
{
    // PenStyleFromName leaves style alone when it fails, so an unknown name yields 0, solid.
    uint8_t style = 0;
    PenStyleFromName(&style, text);
    return style;
}

const char* HatchName(int hatch)
{
    return hatch >= 0 && hatch <= 5 ? kHatchNames[hatch] : nullptr;
}

// Returns 1 on a match; otherwise returns 0 and leaves hatch unchanged.
int HatchFromName(uint8_t* hatch, const char* text)
{
    for (int i = 0; i <= 5; ++i)
        if (strcasecmp(text, kHatchNames[i]) == 0) {
            *hatch = static_cast<uint8_t>(i);
            return 1;
        }
    return 0;
}

// An equal entry is reused, so registering the same pattern twice gives one index. The limit keeps
// indexes within 24 bits; a new pattern beyond it gives -1.
int RegisterFillPattern(const FillPatternEntry& entry)
{
    auto& table = FillTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == entry)
            return static_cast<int>(i);
    if (table.size() >= 0xFFFFFF)
        return -1;
    table.push_back(entry);
    return static_cast<int>(table.size() - 1);
}

// The pointer leads into the table and may become invalid when RegisterFillPattern adds an entry.
const FillPatternEntry* GetFillPatternEntry(int index)
{
    const auto& table = FillTable();
    return index >= 0 && static_cast<size_t>(index) < table.size() ? &table[static_cast<size_t>(index)] : nullptr;
}

int GetFillPatternKind(int index)
{
    const FillPatternEntry* e = GetFillPatternEntry(index);
    // An index without an entry, such as the -1 of a full table, gives kind 0.
    return e ? e->kind : 0;
}
