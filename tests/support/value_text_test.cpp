#include "support/value_text.h"

#include "support/file_header.h"
#include "support/section_file.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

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
    f.Close();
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
        for (uint32_t color : {kColorDefault, kColorNone, static_cast<uint32_t>(0x00000080)}) {
            const std::string line = Written([&](CSectionFile& f) { f.WriteColor("C", color); }, style);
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
    EXPECT_EQ(Written([&](CSectionFile& f) { f.WriteFillSpec("Style", &style); }), "Style=Fill=#FF0000");
    DrawStyle read;
    read.penWidth = 9;
    read.fillPattern = 2;
    ParseFillSpec("Fill=#FF0000", &read);
    EXPECT_EQ(read, style);  // absent items take their defaults
}

TEST(ValueText, LongLineStyleIsNotCut)
{
    PlotLineStyle style{0x00FFFFFF, 0x00FFFFFF, 10, 1, 1, 2, 10};
    const std::string line = Written([&](CSectionFile& f) { f.WriteLineSpec("Curve", &style); });
    ASSERT_GT(line.size(), 100u);
    PlotLineStyle read;
    ParseLineSpec(line.substr(6).c_str(), &read);
    EXPECT_EQ(read, style);
}

TEST(ValueText, OnOffValuesKeepSeventeenDigitsAndAZeroSwitchWritesNothing)
{
    const double values[4] = {-DBL_MIN, -1.2345678901234567e-300, DBL_MAX, 0.1};
    const std::string line = Written([&](CSectionFile& f) { f.WriteOnOffValues("R", 0, values); });
    int flag = 1;
    double read[4] = {};
    ParseOnOffValues(line.substr(2).c_str(), &flag, read);
    EXPECT_EQ(flag, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read[i], values[i]) << i;

    const double zeros[4] = {};
    EXPECT_EQ(Written([&](CSectionFile& f) { f.WriteOnOffValues("R", 0, zeros); }), "");
    ParseOnOffValues(" on ,2", &flag, read);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(read[0], 2);
    EXPECT_EQ(read[3], 0);
}

TEST(ValueText, PlacementWithAnEmptyRectangleIsNeitherWrittenNorValid)
{
    WinPlacement p{kPlacementLength, 0, 1, {0, 0}, {0, 0}, {5, 5, 5, 90}};
    EXPECT_EQ(Written([&](CSectionFile& f) { f.WritePlacement("W", &p); }), "");
    WinPlacement read;
    read.length = kPlacementLength;
    ParseWindowPlacement("0,1, 0,0, 0,0, 5,5,5,90", &read);
    EXPECT_EQ(read.length, 0u);
    EXPECT_EQ(read.rcNormalPosition.bottom, 90);
}

TEST(ValueText, CsvFieldsAndKeyFields)
{
    char list[] = "\"R1\" , \"C 2\",\"\",\"after empty\"";
    char name[20];
    EXPECT_STREQ(NextCsvField(name, sizeof name, list, 0), "R1");
    EXPECT_STREQ(NextCsvField(name, sizeof name, list, 0), "C 2");
    EXPECT_STREQ(NextCsvField(name, sizeof name, list, 0), "");  // an empty field ends a name list
    EXPECT_STREQ(list, "\"after empty\"");

    char broken[] = "\"a\xFE" "b\"";
    EXPECT_STREQ(NextCsvField(name, sizeof name, broken, 1), "a\r\nb");
    char unquoted[] = "plain";
    EXPECT_STREQ(NextCsvField(name, sizeof name, unquoted, 0), "");
    EXPECT_STREQ(unquoted, "plain");

    char value[40];
    const char* text = " Name=\"Courier, New\", height = 12 ,Flag";
    EXPECT_STREQ(GetKeyField(value, sizeof value, text, "NAME"), "\"Courier, New\"");
    EXPECT_STREQ(GetKeyField(value, sizeof value, text, "Height"), "12");
    EXPECT_STREQ(GetKeyField(value, sizeof value, text, "Flag"), "");
    EXPECT_STREQ(GetKeyField(value, sizeof value, text, "Width"), "");
}

TEST(ValueText, FontTextChangesOnlyTheItemsItHolds)
{
    FontSpec font;
    font.height = 10;
    font.styleBits = 1;
    font.faceIndex = static_cast<uint16_t>(GetFaceIndex("Arial"));
    ParseFontSpec("Color=#00FF00", &font, 0);
    EXPECT_EQ(font.color, 0x0000FF00u);
    EXPECT_EQ(font.height, 10);
    EXPECT_EQ(font.styleBits, 1);
    EXPECT_STREQ(GetFaceName(font.faceIndex), "Arial");
    ParseFontSpec("Name=\"Times\"", &font, 1);
    EXPECT_STREQ(GetFaceName(font.faceIndex), "Times");
}
