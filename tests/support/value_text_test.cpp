/*
 * Checks the conversion between in-memory values and the key=value text of a sectioned file, in
 * both directions. Several tests produce one line through Written, cut off the key and hand the
 * rest to a parser, so that a value passes when it comes back equal. The composite test goes
 * further: it binds a ValueSet to a descriptor table, writes it with WriteSet, reads it with
 * ReadSet through a file on disk and writes the result again. The writer's colorStyle and version
 * are set before each write, because they decide which form the text takes.
 */
#include "support/value_text.h"

#include "../common/temp_dir.h"
#include "support/file_header.h"
#include "support/section_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// What a writer of the sectioned file produces for one call, without the line end.
template <typename Write>
std::string Written(Write write, int colorStyle = 1, uint32_t version = MakeVersion(11, 0))
{
    std::string out;
    CSectionFile f;
    f.OpenString(&out);
    f.colorStyle = colorStyle;
    f.version = version;
    write(f);
    // Closing first means that the string is examined once the writer is done with it.
    f.Close();
    // One line feed goes, so a call that writes several lines keeps those between them. A call
    // that writes nothing gives an empty string, and the empty() test keeps back() away from it.
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

} // namespace

TEST(ValueText, ColorTexts)
{
    struct Case {
        const char* text;
        uint32_t color;
    };
    // Colours are held as 0x00BBGGRR while the text is #RRGGBB, so #FF0000 becomes 0x000000FF and
    // #00ff80 becomes 0x0080FF00. Letter case and a leading blank do not matter. A small bare
    // number picks a palette entry, while 74 and -1 give kColorNone. A text made of items yields
    // its Color item, or 0 when it has none.
    const Case cases[] = {
        {"none", kColorNone},       {"NONE", kColorNone},      {"#FF0000", 0x000000FF}, {" #00ff80", 0x0080FF00},
        {"5", PaletteColor(5)},     {"74", kColorNone},        {"-1", kColorNone},      {"218103808", kColorDefault},
        {"Height=8,Color=#0000FF", 0x00FF0000}, {"Height=8", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColor(c.text), c.color) << c.text;
}

TEST(ValueText, SpecialColoursSurviveBothColourStyles)
{
    for (int style : {0, 1}) {
        // A braced list in a range-for needs one element type, so the int literal is cast to match
        // the constants. The value 0x00000080 comes back under style 0 because it is an exact
        // palette entry; 0x00000081 would come back as a neighbouring entry, as the composite test
        // shows.
        for (uint32_t color : {kColorDefault, kColorNone, static_cast<uint32_t>(0x00000080)}) {
            const std::string line = Written([&](CSectionFile& f) { f.WriteColor("C", color); }, style);
            // substr(2) drops the "C=" in front of the value.
            EXPECT_EQ(ParseColor(line.substr(2).c_str()), color) << line;
        }
    }
}

TEST(ValueText, PlainColourInAColourOrFillFieldStaysAColour)
{
    // Under the palette style a colour is a bare number, which must not become a pattern fill.
    for (int style : {0, 1}) {
        const uint32_t color = PaletteColor(12);
        const std::string line = Written([&](CSectionFile& f) { f.WriteColorOrFill("C", color); }, style);
        EXPECT_EQ(ParseColorName(line.substr(2).c_str()), color) << line;
    }
}

TEST(ValueText, FillSpecWithOnlyAFillColour)
{
    DrawStyle style;
    style.fillColor = 0x000000FF;
    // Items that hold their default are left out, which is why a style with nothing but a fill
    // colour becomes a single item. The first equals sign ends the key, the second belongs to the
    // item.
    EXPECT_EQ(Written([&](CSectionFile& f) { f.WriteFillSpec("Style", &style); }), "Style=Fill=#FF0000");
    DrawStyle read;
    // The target starts with values that differ from the defaults, so the comparison fails if the
    // parser merely leaves absent items alone.
    read.penWidth = 9;
    read.fillPattern = 2;
    ParseFillSpec("Fill=#FF0000", &read);
    EXPECT_EQ(read, style);  // absent items take their defaults
}

TEST(ValueText, LongLineStyleIsNotCut)
{
    PlotLineStyle style{0x00FFFFFF, 0x00FFFFFF, 10, 1, 1, 2, 10};
    const std::string line = Written([&](CSectionFile& f) { f.WriteLineSpec("Curve", &style); });
    // The length is asserted first, because a short line would prove nothing about cutting. The
    // parse then starts at offset 6, after "Curve=".
    ASSERT_GT(line.size(), 100u);
    PlotLineStyle read;
    ParseLineSpec(line.substr(6).c_str(), &read);
    EXPECT_EQ(read, style);
}

TEST(ValueText, OnOffValuesKeepSeventeenDigitsAndAZeroSwitchWritesNothing)
{
    // The extremes of the normal range and a 17-digit value: 17 significant digits are enough to
    // give back every double exactly, so the loop below compares with == and no tolerance.
    const double values[4] = {-DBL_MIN, -1.2345678901234567e-300, DBL_MAX, 0.1};
    const std::string line = Written([&](CSectionFile& f) { f.WriteOnOffValues("R", 0, values); });
    // Starts at 1 so that the 0 expected below must come from the text.
    int flag = 1;
    double read[4] = {};
    ParseOnOffValues(line.substr(2).c_str(), &flag, read);
    EXPECT_EQ(flag, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read[i], values[i]) << i;

    // The line is dropped when the switch is 0 and the four values are 0 too. The write above also
    // had a switch of 0, yet its non-zero values kept the line.
    const double zeros[4] = {};
    EXPECT_EQ(Written([&](CSectionFile& f) { f.WriteOnOffValues("R", 0, zeros); }), "");
    // The word "on" is taken with blanks around it. Values that the text lacks are set to 0:
    // read[3] still held 0.1 from the parse above.
    ParseOnOffValues(" on ,2", &flag, read);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(read[0], 2);
    EXPECT_EQ(read[3], 0);
}

TEST(ValueText, PlacementWithAnEmptyRectangleIsNeitherWrittenNorValid)
{
    // Left and right are both 5, so the rectangle has no width although its height is 85.
    WinPlacement p{kPlacementLength, 0, 1, {0, 0}, {0, 0}, {5, 5, 5, 90}};
    EXPECT_EQ(Written([&](CSectionFile& f) { f.WritePlacement("W", &p); }), "");
    WinPlacement read;
    // The parser marks an unusable placement by setting length to 0, so the field has to hold
    // something else beforehand. The rectangle is filled in all the same, hence the 90 below;
    // callers must look at length before using it.
    read.length = kPlacementLength;
    ParseWindowPlacement("0,1, 0,0, 0,0, 5,5,5,90", &read);
    EXPECT_EQ(read.length, 0u);
    EXPECT_EQ(read.rcNormalPosition.bottom, 90);
}

TEST(ValueText, CsvFieldsAndKeyFields)
{
    char list[] = "\"R1\" , \"C 2\",\"\",\"after empty\"";
    char name[20];
    // Each call takes the first field off the list by changing the buffer itself, so the same
    // pointer is passed again and the array must be writable. Blanks around the comma are skipped,
    // blanks inside the quotes are kept.
    EXPECT_STREQ(NextCsvField(name, sizeof name, list, 0), "R1");
    EXPECT_STREQ(NextCsvField(name, sizeof name, list, 0), "C 2");
    EXPECT_STREQ(NextCsvField(name, sizeof name, list, 0), "");  // an empty field ends a name list
    EXPECT_STREQ(list, "\"after empty\"");

    // The literal is split because "\xFEb" would be read as one longer hexadecimal escape. With
    // the last argument 1, byte 0xFE in a field stands for a line break and comes back as CR LF.
    char broken[] = "\"a\xFE" "b\"";
    EXPECT_STREQ(NextCsvField(name, sizeof name, broken, 1), "a\r\nb");
    char unquoted[] = "plain";
    // A field without quotes gives an empty string and leaves the list as it was. A loop over the
    // list must therefore stop at an empty result, or it would never advance.
    EXPECT_STREQ(NextCsvField(name, sizeof name, unquoted, 0), "");
    EXPECT_STREQ(unquoted, "plain");

    char value[40];
    // Key names match in either letter case and blanks around the equals sign are dropped. A comma
    // inside quotes does not end the value, and the quotes stay in the result.
    const char* text = " Name=\"Courier, New\", height = 12 ,Flag";
    EXPECT_STREQ(GetKeyField(value, sizeof value, text, "NAME"), "\"Courier, New\"");
    EXPECT_STREQ(GetKeyField(value, sizeof value, text, "Height"), "12");
    // An item without an equals sign and an item that is absent both give an empty string, so this
    // result cannot tell them apart.
    EXPECT_STREQ(GetKeyField(value, sizeof value, text, "Flag"), "");
    EXPECT_STREQ(GetKeyField(value, sizeof value, text, "Width"), "");
}

TEST(ValueText, FontTextChangesOnlyTheItemsItHolds)
{
    FontSpec font;
    font.height = 10;
    font.styleBits = 1;
    // A font stores an index into the table of face names, not the name. The names are therefore
    // compared through GetFaceName.
    font.faceIndex = static_cast<uint16_t>(GetFaceIndex("Arial"));
    ParseFontSpec("Color=#00FF00", &font, 0);
    EXPECT_EQ(font.color, 0x0000FF00u);
    EXPECT_EQ(font.height, 10);
    EXPECT_EQ(font.styleBits, 1);
    EXPECT_STREQ(GetFaceName(font.faceIndex), "Arial");
    ParseFontSpec("Name=\"Times\"", &font, 1);
    EXPECT_STREQ(GetFaceName(font.faceIndex), "Times");
}

namespace {

// The composite values of one section, bound to a descriptor table.
struct ValueSet {
    uint32_t color = 0;
    uint32_t colorOrFill = 0;
    FontSpec font;
    DrawStyle fill;
    PlotLineStyle line;
    WinPlacement placement;
    CNameArray names;

    // The table holds the addresses of this object's members, so it is good only while the object
    // stays alive at the same place. WriteSet and ReadSet take the set by reference and build a
    // fresh table for each exchange.
    std::vector<CFieldDesc> Table()
    {
        return {{"Color", FD_COLOR, &color},     {"Back", FD_COLOR_OR_FILL, &colorOrFill},
                {"Font", FD_FONT, &font},        {"Style", FD_FILLSPEC, &fill},
                {"Curve", FD_LINESPEC, &line},   {"Window", FD_PLACEMENT, &placement},
                {"Names", FD_NAME_LIST, &names}};
    }
};

void ExpectSame(const ValueSet& a, const ValueSet& b, const std::string& context)
{
    EXPECT_EQ(a.color, b.color) << context;
    // Fills are compared as numbers. That works because registering an equal pattern again gives
    // the same row, whether it comes from Fill or from reading the text.
    EXPECT_EQ(a.colorOrFill, b.colorOrFill) << context;
    EXPECT_FALSE(FontSpecDiffers(a.font, b.font)) << context;
    EXPECT_EQ(a.fill, b.fill) << context;
    EXPECT_EQ(a.line, b.line) << context;
    // A bytewise comparison covers length, flags, show state, both points and the rectangle at
    // once.
    EXPECT_EQ(std::memcmp(&a.placement, &b.placement, sizeof a.placement), 0) << context;
    EXPECT_EQ(a.names.Names(), b.names.Names()) << context;
}

std::string WriteSet(ValueSet& v, int colorStyle, uint32_t version)
{
    std::string out;
    CSectionFile f;
    f.OpenString(&out);
    f.colorStyle = colorStyle;
    f.version = version;
    // The table is a named variable so that it outlives the Exchange call, which gets a bare
    // pointer and a count.
    std::vector<CFieldDesc> table = v.Table();
    f.Exchange("Values", table.data(), static_cast<int>(table.size()));
    EXPECT_EQ(f.Close(), 0);
    return out;
}

// The ASSERT macros of GoogleTest need a function that returns void, so the values come back
// through v. A failed ASSERT leaves this function, not the test that called it.
void ReadSet(const std::string& bytes, ValueSet& v, uint32_t version)
{
    TempDir dir;
    const std::string path = dir / "values.dat";
    WriteBytes(path, bytes);
    CSectionFile f;
    ASSERT_EQ(f.OpenInput(path.c_str()), 0);
    // The bytes hold just the section, so the version they were written for has to be given by
    // hand before the values are read.
    f.version = version;
    // Reading starts by taking the section line, which leaves "[Values]" in header. Exchange then
    // gets nullptr for the name, where the writer passed "Values".
    f.IsKeyLine();
    ASSERT_STREQ(f.header, "[Values]");
    std::vector<CFieldDesc> table = v.Table();
    EXPECT_EQ(f.Exchange(nullptr, table.data(), static_cast<int>(table.size())), 0);
    EXPECT_EQ(f.Close(), 0);
}

uint32_t Fill(int kind, int style, uint32_t color1, uint32_t color2, const char* picture, int mode)
{
    FillPatternEntry entry;
    entry.kind = kind;
    entry.style = style;
    entry.color1 = color1;
    entry.color2 = color2;
    entry.pictureFile = picture;
    entry.pictureMode = mode;
    // The flag marks the number as a row of the fill table. Without it the same number would count
    // as a colour.
    return static_cast<uint32_t>(RegisterFillPattern(entry)) | kFillPatternFlag;
}

FontSpec Font(uint32_t color, int height, const char* face, int style)
{
    FontSpec font;
    font.color = color;
    // The casts narrow to the widths of the fields: heights are signed 16-bit, so -13 survives,
    // and 255 is the largest style that fits.
    font.height = static_cast<int16_t>(height);
    font.faceIndex = static_cast<uint16_t>(GetFaceIndex(face));
    font.styleBits = static_cast<uint8_t>(style);
    return font;
}

} // namespace

TEST(ValueText, CompositeValuesReadBackEqualAndRewriteTheSameBytes)
{
    struct Case {
        const char* name;
        int colorStyle;
        uint32_t version;
        // Called twice for each case, once for the set that is written and once for the expected
        // one, so it must give the same values every time.
        std::function<void(ValueSet&)> fill;  // the values written
        std::function<void(ValueSet&)> read;  // what reading gives, when a form loses something
    };
    const Case cases[] = {
        {"hexadecimal colours", 1, MakeVersion(11, 0),
         [](ValueSet& v) {
             // Written in hexadecimal this is #996633, since the red byte is the lowest: 0x99 red,
             // 0x66 green, 0x33 blue.
             v.color = 0x00336699;
             v.colorOrFill = Fill(kFillKindPattern, 3, 0x00112233, 0x00AABBCC, "", kPictureFitToSize);
             v.font = Font(0x000000FF, -13, "Courier New", 3);
             v.fill = DrawStyle{0, 0, 0x00123456, 0x00654321, 3, 9, 0, 0, 5};
             v.line = PlotLineStyle{0x0000FF00, kColorNone, 4, 1, 0, 3, 10};
             v.placement = WinPlacement{kPlacementLength, 2, 3, {-1, -1}, {-8, -31}, {-20, 10, 650, 500}};
             // The comma inside "a, b" and the outer blanks of " blank " must not split or trim a
             // name.
             v.names.Merge({"R1", "a, b", " blank "});
         },
         nullptr},
        {"palette colours and a picture fill in an old file", 0, MakeVersion(7, 0),
         [](ValueSet& v) {
             // Exact palette entries are chosen here, so style 0 loses nothing and no separate
             // expectation is needed.
             v.color = PaletteColor(12);
             v.colorOrFill = Fill(kFillKindPicture, 0, 0, 0, "boards/top view.png", kPictureCenter);
             v.font = Font(kColorNone, 8, "Arial", 0);
             v.fill = DrawStyle{0, 0, kColorNone, PaletteColor(40), 1, 4, 0, 0, kHatchNone};
             v.line = PlotLineStyle{PaletteColor(1), PaletteColor(63), 1, 0, 3, 0, 0};
             // One unit wide and high: the smallest rectangle that is not empty, so it is still
             // written.
             v.placement = WinPlacement{kPlacementLength, 0, 1, {0, 0}, {0, 0}, {0, 0, 1, 1}};
         },
         nullptr},
        {"special colour codes", 1, MakeVersion(9, 0),
         [](ValueSet& v) {
             v.color = kColorDefault;
             v.colorOrFill = kColorNone;
             v.font = Font(kColorDefault, 0, "MS Sans Serif", 255);
             v.fill = DrawStyle{0, 0, kColorDefault, kColorFillPattern, 200, 0, 0, 0, 0};
             v.line = PlotLineStyle{kColorNone, kColorDefault, 1, 0, 2, 2, 0};
             v.names.Merge({"only"});
         },
         nullptr},
        {"what palette numbers and old pen names cannot hold", 0, MakeVersion(7, 0),
         [](ValueSet& v) {
             v.color = 0x00FE0101;  // nearly pure blue: palette entry 12
             // 0x00000081 has no palette number of its own and comes back as entry 1. The 9 comes
             // back as 4 at version 7.0, while the first case keeps its 9 at version 11.0.
             v.fill = DrawStyle{0, 0, 0x00000081, kColorNone, 2, 9, 0, 0, 1};
             v.line = PlotLineStyle{0, 0, 2, 0, 3, -1, 7};
         },
         [](ValueSet& v) {
             v.color = PaletteColor(12);
             v.fill = DrawStyle{0, 0, PaletteColor(1), kColorNone, 2, 4, 0, 0, 1};
             v.line = PlotLineStyle{0, 0, 2, 0, 3, 0, 2};  // curve style -1 has no name and reads as 0
         }},
    };
    for (const Case& c : cases) {
        ValueSet written;
        c.fill(written);
        ValueSet expected;
        c.fill(expected);
        // Where a form loses something, the expectation is corrected after the original values are
        // filled in, so the callback names just the members that change.
        if (c.read)
            c.read(expected);
        const std::string first = WriteSet(written, c.colorStyle, c.version);
        ValueSet read;
        // The words of a drawing style that the format does not hold keep what they had.
        read.fill.reserved1 = expected.fill.reserved1 = 7;
        read.fill.reserved4 = expected.fill.reserved4 = 9;
        ReadSet(first, read, c.version);
        ExpectSame(read, expected, c.name);
        // Writing what was read must give the same bytes even when the first trip lost something:
        // a value may be rounded once, but it must not drift with each save.
        EXPECT_EQ(WriteSet(read, c.colorStyle, c.version), first) << c.name;
    }
}

TEST(ValueText, FontDifferencesWriteOnlyTheKeysThatDiffer)
{
    const FontSpec reference = Font(0x000000FF, 10, "Arial", 1);
    struct Case {
        FontSpec font;
        const FontSpec* reference;
        const char* lines;
    };
    // Each variant starts as a copy of the reference and changes one or two fields, so the
    // expected lines come from those fields alone.
    FontSpec taller = reference;
    taller.height = 12;
    FontSpec otherFaceAndColour = reference;
    otherFaceAndColour.faceIndex = static_cast<uint16_t>(GetFaceIndex("Times"));
    otherFaceAndColour.color = kColorNone;
    FontSpec lineHeightOnly = reference;
    lineHeightOnly.lineHeight = 3;
    const Case cases[] = {
        {reference, &reference, ""},
        {taller, &reference, "Height=12\n"},
        {otherFaceAndColour, &reference, "Color=None\nFont=Times\n"},
        {lineHeightOnly, &reference, ""},  // no key holds the line height
        {reference, nullptr, "Height=10\nFStyle=1\nColor=#FF0000\nFont=Arial\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        CSectionFile f;
        f.OpenString(&out);
        // Equal fonts give no text at all, and a null reference makes every key appear. The output
        // is compared whole, line feeds included, because the order of the keys matters: height,
        // style, colour, face.
        f.WriteFontDiff(&c.font, c.reference);
        f.Close();
        EXPECT_EQ(out, c.lines);
    }
}

TEST(ValueText, PointsInPixelsOrRoundedGridUnits)
{
    struct Case {
        int point[2];
        int pixels;
        const char* line;
    };
    // The rows agree with (v + 4) / 8 in integer division, which cuts toward zero: 12 gives 16/8 =
    // 2, 11 gives 15/8 = 1 and -13 gives -9/8 = -1, where rounding to the nearest would give -2.
    // With the pixel switch on, the numbers go out unchanged under the other key.
    const Case cases[] = {
        {{12, 11}, 0, "Grid=2,1"},   {{-12, -13}, 0, "Grid=-1,-1"}, {{13, -4}, 0, "Grid=2,0"},
        {{-3, 4}, 0, "Grid=0,1"},    {{12, -13}, 1, "Px=12,-13"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written([&](CSectionFile& f) { f.WritePointUnits("Grid", "Px", c.point, c.pixels); }), c.line);
}

TEST(ValueText, IndexedKeysAndKeyValueSplits)
{
    struct Case {
        const char* key;
        const char* name;
        int result;
        int index;
    };
    // Result 0 means name and index were found, -1 the bare name without an index, any other value
    // a different name. A longer or shorter name does not match, nor does one in another letter
    // case. A lost closing bracket is accepted, and empty brackets count as index 0.
    const Case cases[] = {
        {"PEN[12]", "PEN", 0, 12}, {"PEN", "PEN", -1, -7},   {"PEN[-3]", "PEN", 0, -3},
        {"PEN[4", "PEN", 0, 4},    {"pen[1]", "PEN", 1, -7}, {"PE[1]", "PEN", 1, -7},
        {"PENS[1]", "PEN", 1, -7}, {"PEN[]", "PEN", 0, 0},
    };
    for (const Case& c : cases) {
        // The index is touched only on a match, so -7 must still be there in the other cases.
        int index = -7;
        const int result = MatchIndexedKey(c.key, c.name, &index);
        if (c.result == 0)
            EXPECT_EQ(result, 0) << c.key;
        else if (c.result == -1)
            EXPECT_EQ(result, -1) << c.key;
        else
            EXPECT_TRUE(result != 0 && result != -1) << c.key;
        EXPECT_EQ(index, c.index) << c.key;
    }

    // What WriteIndexed writes, a reader (which upper-cases keys) finds again.
    std::string out;
    {
        CSectionFile f;
        f.OpenString(&out);
        f.WriteIndexed("Pen", 7, "Dash");
        f.Close();
    }
    char key[20];
    char value[20];
    // ParseKeyValue gets the line without its line feed. It upper-cases the key, which lets the
    // case-sensitive match against "PEN" succeed for a key written as "Pen".
    ParseKeyValue(out.substr(0, out.size() - 1).c_str(), key, sizeof key, value, sizeof value);
    int index = 0;
    EXPECT_EQ(MatchIndexedKey(key, "PEN", &index), 0);
    EXPECT_EQ(index, 7);
    EXPECT_STREQ(value, "Dash");

    struct Split {
        const char* text;
        int keySize;
        int valueSize;
        const char* key;
        const char* value;
    };
    // The sizes include the terminating zero, so a size of 5 leaves 4 characters: "LONG" and
    // "long". Outer blanks go, inner ones stay, and a text without an equals sign is all key.
    const Split splits[] = {
        {"  file_3 =  a=b c  ", 20, 20, "FILE_3", "a=b c"},
        {"NoEquals here ", 20, 20, "NOEQUALS HERE", ""},
        {"Long_Key_Name=long value", 5, 5, "LONG", "long"},
        {"=value", 20, 20, "", "value"},
    };
    for (const Split& s : splits) {
        ParseKeyValue(s.text, key, s.keySize, value, s.valueSize);
        EXPECT_STREQ(key, s.key) << s.text;
        EXPECT_STREQ(value, s.value) << s.text;
    }
}

TEST(ValueText, GridStylesAndAnalysisNames)
{
    struct Grid {
        int id;
        const char* name;
    };
    for (const Grid& g : {Grid{kGridNone, "None"}, Grid{kGridNormal, "Normal"}, Grid{kGridBold5, "Bold5"},
                          Grid{kGridBold6, "Bold6"}, Grid{kGridBoldUser, "BoldUser"},
                          Grid{kGridGraphPaper, "GraphPaper"}}) {
        const std::string line = Written([&](CSectionFile& f) { f.WriteGridStyle("Grid", g.id); });
        EXPECT_EQ(line, std::string("Grid=") + g.name);
        EXPECT_EQ(ParseGridStyle(line.substr(5).c_str()), g.id);
    }
    EXPECT_EQ(ParseGridStyle("graphpaper"), kGridGraphPaper);
    // An unknown name reads as kGridNone, so it cannot be told from a stored "None". In the other
    // direction an id without a name writes no line.
    EXPECT_EQ(ParseGridStyle("Dotted"), kGridNone);
    EXPECT_EQ(Written([](CSectionFile& f) { f.WriteGridStyle("Grid", 17427); }), "");

    struct Kind {
        int kind;
        const char* current;  // version 10.0 and later
        const char* older;    // before 10.0
    };
    const Kind kinds[] = {
        {0, "Transient", "Transient"},       {1, "AC", "AC"},         {2, "DC", "DC"},
        {3, "HmDistortion", "Distortion"},   {4, "ImDistortion", "ImDistortion"},
        {5, "Stability", "Stability"},       {6, "DynamicAC", "DynamicAC"},
        {7, "DynamicDC", "DynamicDC"},
    };
    for (const Kind& k : kinds) {
        // Versions 10.0 and 9.99 sit on either side of the change of names. Reading needs no
        // version, since both spellings lead to the same kind.
        EXPECT_STREQ(AnalysisName(k.kind, MakeVersion(10, 0)), k.current);
        EXPECT_STREQ(AnalysisName(k.kind, MakeVersion(9, 99)), k.older);
        EXPECT_EQ(AnalysisKindFromName(k.current), k.kind);
        EXPECT_EQ(AnalysisKindFromName(k.older), k.kind);
        EXPECT_EQ(Written([&](CSectionFile& f) { f.WriteAnalysis(k.kind); }, 1, MakeVersion(8, 0)),
                  std::string("Analysis=") + k.older);
    }
    EXPECT_EQ(AnalysisKindFromName("dynamicac"), 6);
    EXPECT_EQ(AnalysisKindFromName("Noise"), -1);
    // A kind without a file name gives a null pointer, whereas the display names below run further
    // and end in an empty string. The two need different checks.
    EXPECT_EQ(AnalysisName(8, MakeVersion(11, 0)), nullptr);

    EXPECT_STREQ(AnalysisDisplayName(3), "Harmonic Distortion");
    EXPECT_STREQ(AnalysisDisplayName(9), "DC OP Worst Case");
    EXPECT_STREQ(AnalysisDisplayName(10), "");
    // EXPECT_EQ on character pointers compares addresses, so both calls must return the same
    // stored text.
    EXPECT_EQ(AnalysisDisplayName(0), AnalysisDisplayName(0));  // loaded once and kept
}

TEST(ValueText, EscapedTextsKeepEveryLineAndBackslash)
{
    struct Case {
        const char* text;
        const char* escaped;
    };
    // A CR LF pair becomes a backslash and an n, and each backslash is doubled. A CR or LF on its
    // own stays as it is.
    const Case cases[] = {
        {"one\r\ntwo", "one\\ntwo"},
        {"C:\\new", "C:\\\\new"},  // a backslash before 'n' is not a line break
        {"\r\n\r\n", "\\n\\n"},
        {"ends in \\", "ends in \\\\"},
        {"lone\rCR and lone\nLF", "lone\rCR and lone\nLF"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EscapeText(text);
        EXPECT_EQ(text, c.escaped);
        // Unescaping works in place, which is possible because the result is never longer: two
        // characters become CR LF or a single backslash. The size of the std::string is not
        // updated, so the comparison reads up to the zero byte.
        UnescapeText(text.data());
        EXPECT_STREQ(text.c_str(), c.text);
    }
    // A backslash before any other character stays, and that character is read normally.
    char odd[] = "a\\tb\\\\n\\";
    // The doubled backslash shrinks to one and the n after it stays a letter. The single backslash
    // at the end has no partner and is kept.
    UnescapeText(odd);
    EXPECT_STREQ(odd, "a\\tb\\n\\");
}

TEST(ValueText, IntPairInPlaceAndFromACopy)
{
    char text[] = " -3 , 7,9";
    int pair[2] = {};
    // ParseIntPairField leaves its text alone, which is why it can run first. ParseIntPair ends
    // the fields inside the caller's buffer, so it needs writable memory and a text that is not
    // needed afterwards.
    ParseIntPairField(pair, text);
    EXPECT_EQ(pair[0], -3);
    EXPECT_EQ(pair[1], 7);
    EXPECT_STREQ(text, " -3 , 7,9");
    int other[2] = {};
    ParseIntPair(other, text);
    EXPECT_EQ(other[0], -3);
    EXPECT_EQ(other[1], 7);
    EXPECT_STREQ(text, " -3 ");  // the commas that ended the fields became zero bytes
}

TEST(ValueText, AColourKeyMayHoldAFillWhichItsTextGivesBack)
{
    // Colours and fonts read as ParseColor reads them.
    struct Case {
        const char* text;
        uint32_t color;
    };
    const Case plain[] = {
        {"#FF0000", 0x000000FF}, {"None", kColorNone}, {"5", PaletteColor(5)},
        {"Height=8,FStyle=0,Color=#0000FF,Name=Arial", 0x00FF0000},
    };
    for (const Case& c : plain)
        EXPECT_EQ(ParseColorOrFill(c.text), c.color) << c.text;
    // A pattern and a picture are fills; their text is the one they were read from.
    for (const char* text : {"5,#FF0000,#FFFFFF", "\"paper.png\",Tile"}) {
        const uint32_t fill = ParseColorOrFill(text);
        // Stops the test if no fill came back, because the number would then be a colour and not a
        // row to look up.
        ASSERT_NE(fill & kFillPatternFlag, 0u) << text;
        EXPECT_EQ(FillPatternText(fill), text);
        // The writer of the sectioned file gives the same text.
        EXPECT_EQ(Written([&](CSectionFile& f) { f.WriteColorOrFill("C", fill); }), std::string("C=") + text);
    }
    EXPECT_EQ(FillPatternText(kFillPatternFlag | 0xFFFFFF), "");   // no such row
}
