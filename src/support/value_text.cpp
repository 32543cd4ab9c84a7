/*
 * Converts between the text values of keys in the sectioned file and the numbers, colours, fonts,
 * line and fill styles, rectangles and names they stand for. The parsers cut a writable copy with
 * NextCommaField or look up an item with GetKeyField, then convert the piece with a Leading
 * function or a name table. The CSectionFile writers go the other way through the same tables, so
 * a name or a field order changed on one side must change on the other. Unknown names mostly
 * become a default instead of an error, and several writers leave out a key that holds its
 * default.
 */
#include "support/value_text.h"

#include "support/c_locale.h"
#include "support/char_class.h"
#include "support/res_string.h"
#include "support/section_file.h"

#include <array>
#include <cctype>
#include <climits>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

const char* SkipWhite(const char* p)
{
    while (HasClass(*p, CC_SPACE))
        ++p;
    return p;
}

// Takes off spaces alone; tabs and line ends stay. On a text of nothing but spaces e stops at b
// and the result is empty.
void TrimBlanks(std::string& s)
{
    size_t b = 0;
    while (b < s.size() && s[b] == ' ')
        ++b;
    size_t e = s.size();
    while (e > b && s[e - 1] == ' ')
        --e;
    s = s.substr(b, e - b);
}

// One pair of surrounding double quotes removed.
std::string Unquote(const std::string& s)
{
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        return s.substr(1, s.size() - 2);
    return s;
}

std::string Field(const char* text, const char* key)
{
    // A missing key and an empty value both come back as "", so the callers can't tell them apart.
    // Values are cut to 399 characters.
    char value[400];
    GetKeyField(value, sizeof value, text, key);
    return value;
}

std::string Format17(double v)
{
    // snprintf takes its decimal separator from the locale in force, and a comma there would read
    // as the end of a field. Seventeen significant digits are enough for strtod to get the same
    // double back.
    CLocaleScope cLocale;
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// In this table and the next the position of a name is the style number, so reordering them
// changes what stored numbers mean.
const char* const kPointStyles[] = {"Open Bubbles", "Filled Bubbles", "Open Squares", "Filled Squares"};
const char* const kCurveStyles[] = {"Normal", "Popsicle", "Data Only", "Arrow"};

// The lookups of this table pass its length as a literal 3, so a new row is found only when those
// calls change too.
const NameValue kPictureModes[] = {
    {"Fit_to_Size", kPictureFitToSize}, {"Tile", kPictureTile}, {"Center", kPictureCenter}};

const NameValue kGridStyles[] = {{"None", kGridNone},   {"Normal", kGridNormal},         {"Bold5", kGridBold5},
                                 {"Bold6", kGridBold6}, {"BoldUser", kGridBoldUser}, {"GraphPaper", kGridGraphPaper}};

// The position is the analysis kind. kDistortionKind must keep pointing at "HmDistortion", the
// entry that has a second name in older file versions.
const char* const kAnalysisNames[] = {"Transient",  "AC",        "DC",        "HmDistortion",
                                      "ImDistortion", "Stability", "DynamicAC", "DynamicDC"};
constexpr int kAnalysisNameCount = 8;
constexpr int kAnalysisDisplayCount = 10;
constexpr int kAnalysisDisplayFirstId = 13960;
constexpr int kDistortionKind = 3;

// Copies text into out (size bytes), cut and terminated.
void CopyCut(char* out, int size, const std::string& text)
{
    if (size > 0)
        std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
}

} // namespace

int LeadingInt(const char* text)
{
    const char* p = SkipWhite(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long v = 0;
    // Digits stop being added once v is past INT_MAX + 1, so a long run of them can't overflow v.
    // The extra one lets "-2147483648" through exactly, while "99999999999" stops at 9999999999
    // and is clamped to INT_MAX below.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v <= INT_MAX + 1LL)
            v = v * 10 + (*p - '0');
    if (negative)
        v = -v;
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

unsigned LeadingUInt(const char* text)
{
    const char* p = SkipWhite(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    unsigned long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v <= UINT_MAX)
            v = v * 10 + static_cast<unsigned>(*p - '0');
    const unsigned u = v > UINT_MAX ? UINT_MAX : static_cast<unsigned>(v);
    // A minus sign wraps around instead of clamping to zero: "-1" gives 4294967295, the same bits
    // as the signed -1.
    return negative ? 0u - u : u;
}

double LeadingDouble(const char* text)
{
    // strtod also follows the locale for its decimal separator. A text that starts with no number
    // gives 0.
    CLocaleScope cLocale;
    return std::strtod(text, nullptr);
}

int IsTrueText(const char* text)
{
    return strcasecmp(text, "True") == 0;
}

int IsYesText(const char* text)
{
    return strcasecmp(text, "Yes") == 0;
}

int IsOnText(const char* text)
{
    return strcasecmp(text, "On") == 0;
}

// Cuts the caller's buffer in place: the comma becomes a terminator and the cursor moves behind
// it, so the returned field lives only as long as that buffer. Leading spaces are skipped,
// trailing ones stay. At the end the cursor rests on the terminator and further calls give empty
// fields: "1, 2" yields "1", "2", "", "".
char* NextCommaField(char** cursor, int keepParens)
{
    char* p = *cursor;
    while (*p == ' ')
        ++p;
    char* field = p;
    int depth = 0;
    for (; *p; ++p) {
        // With keepParens, "f(a,b),c" gives "f(a,b)" and then "c". A stray ')' does not take depth
        // below 0, so the commas after it still separate.
        if (keepParens && *p == '(')
            ++depth;
        else if (keepParens && *p == ')' && depth > 0)
            --depth;
        else if (*p == ',' && depth == 0)
            break;
    }
    if (*p == ',')
        *p++ = 0;
    *cursor = p;
    return field;
}

int NextIntField(char** cursor)
{
    // An absent field is empty and so counts as 0, which lets the fixed-length parsers below read
    // short texts.
    return LeadingInt(NextCommaField(cursor, 0));
}

double NextDoubleField(char** cursor)
{
    return LeadingDouble(NextCommaField(cursor, 0));
}

// Copies a leading quoted field to buffer and removes it from text by moving the remainder to the
// front, so repeated calls on the same text walk through a list. A leading comma is an empty field
// and is removed too. A text that begins with anything else gives an empty buffer and stays as it
// is.
char* NextCsvField(char* buffer, int size, char* text, int breaks)
{
    if (size > 0)
        buffer[0] = 0;
    char* p = text;
    while (*p == ' ')
        ++p;
    if (*p == '"') {
        ++p;
        int n = 0;
        for (; *p && *p != '"'; ++p) {
            if (breaks && static_cast<unsigned char>(*p) == kOneLineBreak) {
                // The pair is stored whole or not at all, so a cut field can't end in '\r' without
                // its '\n'.
                if (n + 2 <= size - 2) {
                    buffer[n++] = '\r';
                    buffer[n++] = '\n';
                }
            } else if (n < size - 2) {
                // A buffer of 200 bytes takes 198 characters. The characters beyond are dropped
                // but still passed over, so the next field starts where it should.
                buffer[n++] = *p;
            }
        }
        if (size > 0)
            buffer[n] = 0;
        if (*p == '"')
            ++p;
        while (*p == ' ')
            ++p;
        if (*p == ',')
            ++p;
        // Source and target overlap in the same string, hence memmove; the added 1 carries the
        // terminator along.
        std::memmove(text, p, std::strlen(p) + 1);
        return buffer;
    }
    if (*p == ',') {
        ++p;
        std::memmove(text, p, std::strlen(p) + 1);
    }
    return buffer;
}

// Walks the "key=value" items of text and copies the value of the first one whose key matches,
// whatever its case. out is emptied first, so a key that isn't found leaves "". Quotes around a
// value stay part of it.
char* GetKeyField(char* out, int outSize, const char* text, const char* key)
{
    if (outSize > 0)
        out[0] = 0;
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == ',')
            ++p;
        if (!*p)
            break;
        const char* equals = std::strchr(p, '=');
        std::string itemKey(p, equals ? static_cast<size_t>(equals - p) : std::strlen(p));
        TrimBlanks(itemKey);
        std::string value;
        if (equals) {
            const char* v = equals + 1;
            bool quoted = false;
            // A comma inside quotes belongs to the value: in Name="A, B",Height=12 the first value
            // is "A, B", quotes included, and the next item starts at Height.
            for (; *v && (quoted || *v != ','); ++v) {
                if (*v == '"')
                    quoted = !quoted;
                value += *v;
            }
            p = v;
            TrimBlanks(value);
        } else {
            // Without a further '=' the whole remainder is one key with an empty value, and moving
            // p to the end finishes the loop.
            p += std::strlen(p);
        }
        if (strcasecmp(itemKey.c_str(), key) == 0) {
            if (outSize > 0)
                std::snprintf(out, static_cast<size_t>(outSize), "%s", value.c_str());
            return out;
        }
    }
    return out;
}

const char* NameOfValue(int value, const NameValue* table, int count, const char* fallback)
{
    for (int i = 0; i < count; ++i)
        if (table[i].value == value)
            return table[i].name;
    return fallback;
}

int ValueOfName(const char* name, const NameValue* table, int count, int fallback)
{
    for (int i = 0; i < count; ++i)
        if (strcasecmp(table[i].name, name) == 0)
            return table[i].value;
    return fallback;
}

// Splits at the first '=', so later ones stay in the value. The key is put in upper case, which
// matters for exact comparisons such as the one in MatchIndexedKey. " Line = a=b" with a line end
// gives "LINE" and "a=b"; without '=' the value is empty.
void ParseKeyValue(const char* text, char* key, int keySize, char* value, int valueSize)
{
    const char* equals = std::strchr(text, '=');
    std::string keyText(text, equals ? static_cast<size_t>(equals - text) : std::strlen(text));
    TrimBlanks(keyText);
    for (char& c : keyText)
        c = ToUpperMap(c);
    std::string valueText(equals ? equals + 1 : "");
    // Unlike the key, the value also loses line ends at both sides; those inside it stay.
    const size_t first = valueText.find_first_not_of(" \r\n");
    valueText = first == std::string::npos ? std::string()
                                           : valueText.substr(first, valueText.find_last_not_of(" \r\n") - first + 1);
    CopyCut(key, keySize, keyText);
    CopyCut(value, valueSize, valueText);
}

// Returns -1 when key has no '[', 1 when the part before it is another name, and 0 on a match;
// index is written only then. "PE[12]" against "PE" gives 0 and index 12. The comparison is
// case-sensitive.
int MatchIndexedKey(const char* key, const char* name, int* index)
{
    const char* bracket = std::strchr(key, '[');
    if (!bracket)
        return -1;
    // The whole part before '[' must be the name: "PE[1]" is no key of "PEN".
    const size_t length = static_cast<size_t>(bracket - key);
    if (std::strlen(name) != length || std::strncmp(key, name, length) != 0)
        return 1;
    char number[49];
    size_t n = 0;
    // Takes at most 48 characters up to ']' or the end of the key, so a missing ']' is accepted.
    for (const char* p = bracket + 1; *p && *p != ']' && n < sizeof number - 1; ++p)
        number[n++] = *p;
    number[n] = 0;
    *index = LeadingInt(number);
    return 0;
}

void SetNameListFromText(CNameArray& list, const char* text)
{
    list.Merge(std::vector<std::string>{});
    std::string rest(text ? text : "");
    char name[200];
    for (;;) {
        NextCsvField(name, sizeof name, rest.data(), 0);
        // NextCsvField moved the remainder forward through the raw pointer, which the string's
        // size doesn't know about; this cuts the string back to its new terminator.
        rest.resize(std::strlen(rest.c_str()));
        // An empty name ends the list, whether the text is used up or the next field isn't quoted.
        if (!name[0])
            break;
        list.Add(name);
    }
}

// Reads a colour in one of four forms: none, a font description, "#" notation or a palette number.
// Text that begins with no number counts as palette number 0.
uint32_t ParseColor(const char* text)
{
    if (strcasecmp(text, "NONE") == 0)
        return kColorNone;
    // This test must come before the one for '#': a font description may hold a colour such as
    // Color=#FF0000, and the whole text would then be taken for that colour. ParseFontSpec calls
    // back into ParseColor for the Color item alone.
    if (strncasecmp(text, "Height", 6) == 0) {
        FontSpec font;
        ParseFontSpec(text, &font, 0);
        return font.color;
    }
    if (std::strchr(text, '#'))
        return ParseHtmlColor(text);
    return PaletteColor(LeadingInt(text));
}

// Reads what WriteColorOrFill writes. A list is registered as a fill, and the result is then an
// index with kFillPatternFlag set, not a colour.
uint32_t ParseColorName(const char* text)
{
    if (strcasecmp(text, "NONE") == 0)
        return kColorNone;
    if (text[0] == '#')
        return ParseHtmlColor(text);
    // A plain colour number has no comma; only fills are lists.
    if (text[0] != '"' && !std::strchr(text, ','))
        return ParseColor(text);

    // NextCommaField writes terminators into the text it cuts, so it works on a copy.
    std::string copy(text);
    char* cursor = copy.data();
    FillPatternEntry entry;
    if (text[0] == '"') {
        entry.kind = kFillKindPicture;
        std::string file = NextCommaField(&cursor, 0);
        TrimBlanks(file);
        entry.pictureFile = Unquote(file);
        std::string modeText = NextCommaField(&cursor, 0);
        TrimBlanks(modeText);
        // An unknown or missing mode keeps the one a new FillPatternEntry starts with.
        entry.pictureMode = ValueOfName(modeText.c_str(), kPictureModes, 3, entry.pictureMode);
    } else {
        entry.kind = kFillKindPattern;
        entry.style = NextIntField(&cursor);
        std::string second = NextCommaField(&cursor, 0);
        std::string third = NextCommaField(&cursor, 0);
        TrimBlanks(second);
        TrimBlanks(third);
        // The text order is style, color2, color1: "5,12,NONE" sets style 5, color2 to palette
        // colour 12 and color1 to none.
        entry.color2 = ParseColor(second.c_str());
        entry.color1 = ParseColor(third.c_str());
    }
    const int index = RegisterFillPattern(entry);
    // The flag marks the number as a table index; the writers clear it again to find the entry.
    // When registering fails, a plain grey stands in for the fill.
    return index < 0 ? kColorLightGrey : static_cast<uint32_t>(index) | kFillPatternFlag;
}

// Changes only the fields whose items are present and not empty, so font must hold its defaults
// beforehand.
void ParseFontSpec(const char* text, FontSpec* font, int unquoteName)
{
    std::string value = Field(text, "Height");
    if (!value.empty())
        font->height = static_cast<int16_t>(LeadingInt(value.c_str()));
    value = Field(text, "FStyle");
    if (!value.empty())
        font->styleBits = static_cast<uint8_t>(LeadingInt(value.c_str()));
    value = Field(text, "Color");
    if (!value.empty())
        font->color = ParseColor(value.c_str());
    value = Field(text, "Name");
    // Without unquoteName any quotes in the value are part of the face name that is looked up.
    if (!value.empty())
        font->faceIndex = static_cast<uint16_t>(GetFaceIndex((unquoteName ? Unquote(value) : value).c_str()));
}

// Items that are missing leave their fields alone. WriteLineSpec omits a width of 1, no rainbow,
// point style 3 and curve style 0, so style must already hold suitable values for these.
void ParseLineSpec(const char* text, PlotLineStyle* style)
{
    std::string value = Field(text, "Line");
    if (!value.empty())
        style->lineColor = ParseColor(value.c_str());
    value = Field(text, "Text");
    if (!value.empty())
        style->textColor = ParseColor(value.c_str());
    value = Field(text, "LineWidth");
    if (!value.empty())
        style->lineWidth = LeadingInt(value.c_str());
    value = Field(text, "LinePattern");
    if (!value.empty())
        PenStyleFromName(&style->penPattern, value.c_str());
    value = Field(text, "Rainbow");
    if (!value.empty())
        style->rainbow = IsYesText(value.c_str());
    value = Field(text, "DPS");
    if (!value.empty())
        style->pointStyle = MarkerStyleFromName(value.c_str());
    value = Field(text, "CS");
    if (!value.empty())
        style->curveStyle = CurveStyleFromName(value.c_str());
}

// Sets each field it covers even when its item is missing, unlike ParseLineSpec. The substitutes
// for colours and width match what WriteFillSpec leaves out: kColorNone and a width of 1.
void ParseFillSpec(const char* text, DrawStyle* style)
{
    std::string value = Field(text, "Color");
    style->color = value.empty() ? kColorNone : ParseColor(value.c_str());
    value = Field(text, "Fill");
    style->fillColor = value.empty() ? kColorNone : ParseColor(value.c_str());
    value = Field(text, "Width");
    style->penWidth = value.empty() ? 1 : static_cast<uint8_t>(LeadingInt(value.c_str()));
    value = Field(text, "Pattern");
    if (value.empty())
        style->penPattern = 0;
    else
        PenStyleFromName(&style->penPattern, value.c_str());
    value = Field(text, "FillPattern");
    if (value.empty())
        style->fillPattern = kHatchNone;
    else
        HatchFromName(&style->fillPattern, value.c_str());
}

void ParseWindowPlacement(const char* text, WinPlacement* placement)
{
    *placement = WinPlacement{};
    std::string copy(text);
    char* cursor = copy.data();
    // The ten numbers must be read in the order WritePlacement prints them. It prints flags and
    // showCmd as signed numbers, and the casts here restore the bits: 4294967295 is written as -1
    // and comes back unchanged.
    placement->flags = static_cast<uint32_t>(NextIntField(&cursor));
    placement->showCmd = static_cast<uint32_t>(NextIntField(&cursor));
    placement->ptMinPosition.x = NextIntField(&cursor);
    placement->ptMinPosition.y = NextIntField(&cursor);
    placement->ptMaxPosition.x = NextIntField(&cursor);
    placement->ptMaxPosition.y = NextIntField(&cursor);
    placement->rcNormalPosition.left = NextIntField(&cursor);
    placement->rcNormalPosition.top = NextIntField(&cursor);
    placement->rcNormalPosition.right = NextIntField(&cursor);
    placement->rcNormalPosition.bottom = NextIntField(&cursor);
    // A normal rectangle without width means that no placement was stored. length is then left at
    // its initial value, and WritePlacement tests both conditions before it writes.
    if (placement->rcNormalPosition.left != placement->rcNormalPosition.right)
        placement->length = kPlacementLength;
}

void ParseRect(WinRect* rect, const char* text)
{
    // The text is const and NextCommaField cuts in place, hence the copy. Coordinates missing at
    // the end become 0.
    std::string copy(text);
    char* cursor = copy.data();
    rect->left = NextIntField(&cursor);
    rect->top = NextIntField(&cursor);
    rect->right = NextIntField(&cursor);
    rect->bottom = NextIntField(&cursor);
}

void ParseIntPairField(int pair[2], const char* text)
{
    std::string copy(text);
    char* cursor = copy.data();
    pair[0] = NextIntField(&cursor);
    pair[1] = NextIntField(&cursor);
}

// Cuts the caller's own text, so its first comma is gone afterwards; ParseIntPairField leaves the
// text intact.
void ParseIntPair(int pair[2], char* text)
{
    char* cursor = text;
    pair[0] = NextIntField(&cursor);
    pair[1] = NextIntField(&cursor);
}

void ParseOnOffValues(const char* text, int* flag, double values[4])
{
    std::string copy(text);
    char* cursor = copy.data();
    std::string first = NextCommaField(&cursor, 0);
    // IsOnText compares the whole text, so a blank left before the comma would turn "On" into off.
    TrimBlanks(first);
    *flag = IsOnText(first.c_str());
    // Values that are missing become 0: "On" alone sets the flag and four zeros.
    for (int i = 0; i < 4; ++i)
        values[i] = NextDoubleField(&cursor);
}

int ParseAlign(const char* text)
{
    if (strcasecmp(text, "Right") == 0)
        return 1;
    if (strcasecmp(text, "center") == 0)
        return 4;
    // Left, and also the result for unknown text. The numbers are those WriteAlign takes: 1 right,
    // 2 left, 4 centre.
    return 2;
}

int ParseVAlign(const char* text)
{
    return strcasecmp(text, "Top") == 0 ? 1 : 2;
}

int ParseAxesKind(const char* text)
{
    if (strcasecmp(text, "POLAR") == 0)
        return 1;
    // The results are positions in the name list of WriteAxesKind, and anything unknown counts as
    // 0, "Rect".
    if (strcasecmp(text, "SMITH") == 0)
        return 2;
    return 0;
}

int ParseSlopeUnits(const char* text)
{
    static const NameValue kUnits[] = {{"Normal", 0}, {"dB/Octave", 1}, {"dB/Decade", 2}};
    return ValueOfName(text, kUnits, 3, 0);
}

int ParseGridStyle(const char* text)
{
    return ValueOfName(text, kGridStyles, static_cast<int>(std::size(kGridStyles)), kGridNone);
}

const char* GridStyleName(int id)
{
    // An unknown id gives null, on which WriteGridStyle leaves the key out.
    return NameOfValue(id, kGridStyles, static_cast<int>(std::size(kGridStyles)), nullptr);
}

int AnalysisKindFromName(const char* text)
{
    // The name that AnalysisName gives kind 3 for older versions; it and "HmDistortion" both read
    // back as 3.
    if (strcasecmp(text, "Distortion") == 0)
        return kDistortionKind;
    for (int kind = 0; kind < kAnalysisNameCount; ++kind)
        if (strcasecmp(text, kAnalysisNames[kind]) == 0)
            return kind;
    return -1;
}

const char* AnalysisName(int kind, uint32_t version)
{
    if (kind < 0 || kind >= kAnalysisNameCount)
        return nullptr;
    // The major version sits above the low 16 bits: 0x0009FFFF still gets "Distortion", 0x000A0000
    // gets "HmDistortion".
    if (kind == kDistortionKind && version < (10u << 16))
        return "Distortion";
    return kAnalysisNames[kind];
}

const char* AnalysisDisplayName(int kind)
{
    // Loaded once, on first use, and kept for the life of the program.
    static const auto names = [] {
        std::array<std::string, kAnalysisDisplayCount> loaded;
        for (int i = 0; i < kAnalysisDisplayCount; ++i) {
            char text[100];
            // The names are consecutive resources in the order of the kinds, so kind 2 comes from
            // 13962. There are ten of them, two more than the names used in files.
            GetResString(text, sizeof text, kAnalysisDisplayFirstId + i);
            loaded[static_cast<size_t>(i)] = text;
        }
        return loaded;
    }();
    // The pointer stays valid because the array is static; a kind outside it gives "".
    return kind >= 0 && kind < kAnalysisDisplayCount ? names[static_cast<size_t>(kind)].c_str() : "";
}

// Writes a '\r' '\n' pair as the two characters \n and doubles each backslash, so UnescapeText can
// tell a break from a backslash that happens to stand before an n: C:\new becomes C:\\new. A
// single '\r' or '\n' is copied as it is.
void EscapeText(std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            out += "\\\\";
        } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    text = std::move(out);
}

// Works in place, which is possible because each step writes no more characters than it reads, so
// out can't overtake p. Pairs are taken from the left: \\n gives a backslash and an n, not a line
// break. A backslash before any other character is kept.
void UnescapeText(char* text)
{
    char* out = text;
    const char* p = text;
    while (*p) {
        if (p[0] == '\\' && p[1] == 'n') {
            *out++ = '\r';
            *out++ = '\n';
            p += 2;
        } else if (p[0] == '\\' && p[1] == '\\') {
            *out++ = '\\';
            p += 2;
        } else {
            *out++ = *p++;
        }
    }
    *out = 0;
}

const char* MarkerStyleName(int style)
{
    return style >= 0 && style <= 3 ? kPointStyles[style] : nullptr;
}

int MarkerStyleFromName(const char* text)
{
    for (int i = 0; i < 4; ++i)
        if (strcasecmp(text, kPointStyles[i]) == 0)
            return i;
    // Unknown names become style 3, the one the writers treat as the default and omit.
    return 3;
}

const char* CurveStyleName(int style)
{
    return style >= 0 && style <= 3 ? kCurveStyles[style] : nullptr;
}

int CurveStyleFromName(const char* text)
{
    for (int i = 0; i < 4; ++i)
        if (strcasecmp(text, kCurveStyles[i]) == 0)
            return i;
    return 0;
}

// ---- writers of the sectioned file ----

void CSectionFile::ColorText(char* buffer, int size, uint32_t color) const
{
    // Writes a colour for this file's colour style. In the palette style only the number of the
    // nearest palette colour is kept, so a colour outside the palette comes back changed.
    if (color == kColorNone)
        std::snprintf(buffer, static_cast<size_t>(size), "NONE");
    else if (color == kColorDefault || color == kColorFillPattern)
        // Special codes keep their number in both styles; "#RRGGBB" would turn them into black.
        std::snprintf(buffer, static_cast<size_t>(size), "%u", color);
    else if (colorStyle == 1)
        FormatHtmlColor(buffer, size, color);
    else
        std::snprintf(buffer, static_cast<size_t>(size), "%u", NearestPaletteIndex(color, false));
}

int CSectionFile::WriteColor(const char* key, uint32_t color)
{
    char text[50];
    // Spelled differently from ColorText's "NONE", but ParseColor ignores case.
    if (color == kColorNone)
        std::snprintf(text, sizeof text, "None");
    else
        ColorText(text, sizeof text, color);
    return WriteKey(key, text, 0);
}

int CSectionFile::WriteColorOrFill(const char* key, uint32_t value)
{
    if (value == kColorNone)
        return WriteKey(key, "None", 0);
    if (!(value & kFillPatternFlag)) {
        char text[50];
        ColorText(text, sizeof text, value);
        return WriteKey(key, text, 0);
    }
    // Clearing the flag leaves the index that ParseColorName got from RegisterFillPattern.
    const FillPatternEntry* entry = GetFillPatternEntry(static_cast<int>(value & ~kFillPatternFlag));
    if (!entry)
        return WriteKey(key, "", 0);
    std::string text;
    if (entry->kind == kFillKindPicture) {
        text = "\"" + entry->pictureFile + "\"," + NameOfValue(entry->pictureMode, kPictureModes, 3, "");
    } else {
        char second[50];
        char first[50];
        ColorText(second, sizeof second, entry->color2);
        ColorText(first, sizeof first, entry->color1);
        // Style, color2, color1: the order in which ParseColorName reads them.
        text = std::to_string(entry->style) + "," + second + "," + first;
    }
    return WriteKey(key, text.c_str(), 0);
}

// Gives the fill text of WriteColorOrFill without needing a section file, so no colour style
// applies to it. The flag is cleared without being tested; value has to be a fill, not a plain
// colour.
std::string FillPatternText(uint32_t value)
{
    const FillPatternEntry* entry = GetFillPatternEntry(static_cast<int>(value & ~kFillPatternFlag));
    if (!entry)
        return "";
    if (entry->kind == kFillKindPicture)
        return "\"" + entry->pictureFile + "\"," + NameOfValue(entry->pictureMode, kPictureModes, 3, "");
    // The pattern's two colours in the "#RRGGBB" form of the page keys.
    const auto colorText = [](uint32_t color) {
        char buffer[50];
        if (color == kColorNone)
            std::snprintf(buffer, sizeof buffer, "NONE");
        else if (color == kColorDefault || color == kColorFillPattern)
            std::snprintf(buffer, sizeof buffer, "%u", color);
        else
            FormatHtmlColor(buffer, sizeof buffer, color);
        return std::string(buffer);
    };
    return std::to_string(entry->style) + "," + colorText(entry->color2) + "," + colorText(entry->color1);
}

uint32_t ParseColorOrFill(const char* text)
{
    // The first character decides, because a comma alone proves nothing: "5,12,NONE" is a fill,
    // but "Height=12,Color=3" is a font description and has to reach ParseColor. The cast keeps
    // isdigit within its valid range for characters above 127.
    const bool fill = text[0] == '"' || (std::isdigit(static_cast<unsigned char>(text[0])) && std::strchr(text, ','));
    return fill ? ParseColorName(text) : ParseColor(text);
}

int CSectionFile::WriteFont(const char* key, const FontSpec* font)
{
    char color[50];
    ColorText(color, sizeof color, font->color);
    // Height has to stand first, since ParseColor recognises a font description by that word at
    // the start.
    return Printf("%s=Height=%d,FStyle=%d,Color=%s,Name=%s\n", key, font->height, font->styleBits, color,
                  GetFaceName(font->faceIndex));
}

int CSectionFile::WriteLineSpec(const char* key, const PlotLineStyle* style)
{
    char line[50];
    char textColor[50];
    ColorText(line, sizeof line, style->lineColor);
    ColorText(textColor, sizeof textColor, style->textColor);
    std::string text = std::string("Line=") + line + ",Text=" + textColor;
    // From here on, items are written only when they differ from the default or have a name.
    if (style->lineWidth > 1)
        text += ",LineWidth=" + std::to_string(style->lineWidth);
    if (const char* pen = PenStyleName(style->penPattern, version))
        text += std::string(",LinePattern=") + pen;
    if (style->rainbow)
        text += ",Rainbow=Yes";
    if (style->pointStyle != 3)
        if (const char* name = MarkerStyleName(style->pointStyle))
            text += std::string(",DPS=") + name;
    if (style->curveStyle != 0 && style->curveStyle != -1)
        if (const char* name = CurveStyleName(style->curveStyle))
            text += std::string(",CS=") + name;
    return WriteKey(key, text.c_str(), 0);
}

int CSectionFile::WriteFillSpec(const char* key, const DrawStyle* style)
{
    std::string text;
    char color[50];
    if (style->color != kColorNone) {
        ColorText(color, sizeof color, style->color);
        text += std::string("Color=") + color;
    }
    if (style->fillColor != kColorNone) {
        ColorText(color, sizeof color, style->fillColor);
        text += std::string(",Fill=") + color;
    }
    if (style->penWidth > 1)
        text += ",Width=" + std::to_string(style->penWidth);
    if (const char* pen = PenStyleName(style->penPattern, version))
        text += std::string(",Pattern=") + pen;
    if (const char* hatch = HatchName(style->fillPattern))
        text += std::string(",FillPattern=") + hatch;
    // Each later item brings its own comma, so without a colour the text starts with one:
    // ",Fill=7" becomes "Fill=7".
    if (!text.empty() && text[0] == ',')
        text.erase(0, 1);
    return WriteKey(key, text.c_str(), 0);
}

int CSectionFile::WritePenStyle(const char* key, int style)
{
    if (const char* name = PenStyleName(style, version))
        return WriteKey(key, name, 0);
    // A style without a name in this version writes nothing and hands back the status as it
    // stands.
    return status;
}

int CSectionFile::WriteCurveStyle(const char* key, int style)
{
    if (const char* name = CurveStyleName(style))
        return WriteKey(key, name, 0);
    return status;
}

int CSectionFile::WritePointStyle(const char* key, int style)
{
    // The default style is left out, as in WriteLineSpec.
    if (style == 3)
        return status;
    if (const char* name = MarkerStyleName(style))
        return WriteKey(key, name, 0);
    return status;
}

int CSectionFile::WritePlacement(const char* key, const WinPlacement* p)
{
    // The counterpart of ParseWindowPlacement's check: a placement that was never filled, or has
    // no width, gets no key.
    if (p->length != kPlacementLength || p->rcNormalPosition.left == p->rcNormalPosition.right)
        return status;
    return Printf("%s=%d,%d, %d,%d, %d,%d, %d,%d,%d,%d\n", key, static_cast<int>(p->flags),
                  static_cast<int>(p->showCmd), p->ptMinPosition.x, p->ptMinPosition.y, p->ptMaxPosition.x,
                  p->ptMaxPosition.y, p->rcNormalPosition.left, p->rcNormalPosition.top, p->rcNormalPosition.right,
                  p->rcNormalPosition.bottom);
}

int CSectionFile::WriteRect(const char* key, const WinRect* rect)
{
    return Printf("%s=%d,%d,%d,%d\n", key, rect->left, rect->top, rect->right, rect->bottom);
}

int CSectionFile::WriteIntPair(const char* key, const int pair[2])
{
    // Two numbers of up to 11 characters, a comma and the terminator need 24 bytes.
    char text[30];
    std::snprintf(text, sizeof text, "%d,%d", pair[0], pair[1]);
    return WriteKey(key, text, 0);
}

int CSectionFile::WriteOnOffValues(const char* key, int flag, const double values[4])
{
    // Off with four zeros is left out, so whoever reads the file must start from these values. Off
    // with a value that isn't zero is still written, which keeps the numbers while the flag is
    // off.
    if (!flag && values[0] == 0 && values[1] == 0 && values[2] == 0 && values[3] == 0)
        return status;
    std::string text = flag ? "On" : "Off";
    for (int i = 0; i < 4; ++i) {
        text += ',';
        text += Format17(values[i]);
    }
    return WriteKey(key, text.c_str(), 0);
}

int CSectionFile::WriteNameList(const char* key, const CNameArray* names)
{
    std::string text;
    const int count = names ? names->Size() : 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        // NextCsvField takes only quoted fields, so the names need their quotes to be read back by
        // SetNameListFromText. A null list writes an empty value.
        text += '"';
        text += (*names)[i];
        text += '"';
    }
    return Printf("%s=%s\n", key, text.c_str());
}

int CSectionFile::WriteAlign(const char* key, uint8_t align)
{
    return WriteKey(key, align == 1 ? "Right" : (align == 2 ? "Left" : "Center"), 0);
}

int CSectionFile::WriteVAlign(const char* key, uint8_t align)
{
    return WriteKey(key, align == 1 ? "Top" : "Bottom", 0);
}

int CSectionFile::WriteAxesKind(const char* key, int kind)
{
    static const char* const kNames[] = {"Rect", "Polar", "Smith"};
    // A kind out of range writes an empty value, which ParseAxesKind reads as 0.
    return WriteKey(key, kind >= 0 && kind <= 2 ? kNames[kind] : "", 0);
}

int CSectionFile::WriteGridStyle(const char* key, int id)
{
    if (const char* name = GridStyleName(id))
        return WriteKey(key, name, 0);
    return status;
}

int CSectionFile::WriteAnalysis(int kind)
{
    return WriteKey("Analysis", AnalysisName(kind, version), 0);
}

// Writes just the font fields that differ from reference, each under its own key, or all four when
// reference is null. The face goes under "Font" here, but under "Name" in WriteFont.
int CSectionFile::WriteFontDiff(const FontSpec* font, const FontSpec* reference)
{
    // The null test must come first because the comparison dereferences reference.
    if (reference && !FontSpecDiffers(*font, *reference))
        return status;
    if (!reference || font->height != reference->height)
        Printf("%s=%d\n", "Height", font->height);
    if (!reference || font->styleBits != reference->styleBits)
        Printf("%s=%d\n", "FStyle", font->styleBits);
    if (!reference || font->color != reference->color)
        WriteColor("Color", font->color);
    if (!reference || font->faceIndex != reference->faceIndex)
        WriteKey("Font", GetFaceName(font->faceIndex), 0);
    return status;
}

int RoundToGridUnits(int pixels)
{
    // Eight pixels make one unit and half a unit rounds up: 11 gives 1, 12 gives 2. A negative
    // remainder adds nothing, so negative values are cut towards zero and -12 gives -1.
    return pixels / 8 + (pixels % 8 >= 4 ? 1 : 0);
}

int CSectionFile::WritePointUnits(const char* gridKey, const char* pixelKey, const int point[2], int pixels)
{
    // Only one of the two keys is written, and its name tells a reader the unit: the point 20,35
    // is stored as it is under pixelKey or as 3,4 under gridKey.
    if (pixels)
        return Printf("%s=%d,%d\n", pixelKey, point[0], point[1]);
    return Printf("%s=%d,%d\n", gridKey, RoundToGridUnits(point[0]), RoundToGridUnits(point[1]));
}
