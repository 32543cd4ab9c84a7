// The names of curve styles and data-point markers: the conversions both ways, what unknown names
// read as, and how the sectioned file writes and reads the two field types.
#include "plots/curve_style.h"
#include "support/section_file.h"
#include "support/value_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace curve_style_test {

// One row serves both tables, because curve styles and markers share the codes 0 to 3: code 2 is
// "Data Only" as a curve and "Open Squares" as a marker.
TEST(CurveStyleNames, EveryCodeRoundTripsThroughItsName)
{
    const struct {
        int code;
        const char* curve;
        const char* marker;
    } rows[] = {
        {kCurveNormal, "Normal", "Open Bubbles"},
        {kCurvePopsicle, "Popsicle", "Filled Bubbles"},
        {kCurveDataOnly, "Data Only", "Open Squares"},
        {kCurveArrow, "Arrow", "Filled Squares"},
    };
    for (const auto& row : rows) {
        ASSERT_NE(CurveStyleName(row.code), nullptr) << row.code;
        ASSERT_NE(MarkerStyleName(row.code), nullptr) << row.code;
        EXPECT_STREQ(CurveStyleName(row.code), row.curve);
        EXPECT_STREQ(MarkerStyleName(row.code), row.marker);
        EXPECT_EQ(CurveStyleFromName(row.curve), row.code);
        EXPECT_EQ(MarkerStyleFromName(row.marker), row.code);
    }
    // The loop passes curve constants to the marker functions too, so the marker constants are
    // tied to their numbers separately here.
    EXPECT_EQ(kMarkerOpenCircle, 0);
    EXPECT_EQ(kMarkerFilledCircle, 1);
    EXPECT_EQ(kMarkerOpenSquare, 2);
    EXPECT_EQ(kMarkerFilledSquare, 3);
}

TEST(CurveStyleNames, NamesCompareWithoutCaseAndUnknownNamesTakeTheDefault)
{
    // Each text goes through both look-ups, so a name of one table is an unknown name to the
    // other: "open squares" gives marker 2 but falls back to kCurveNormal. The fallbacks differ, 0
    // for curves and 3 for markers. A missing space ("DataOnly") or a missing last letter ("Open
    // Bubble") is enough to lose the match.
    const struct {
        const char* text;
        int curve;
        int marker;
    } cases[] = {
        {"popsicle", kCurvePopsicle, kMarkerFilledSquare},
        {"POPSICLE", kCurvePopsicle, kMarkerFilledSquare},
        {"data only", kCurveDataOnly, kMarkerFilledSquare},
        {"fIlLeD bUbBlEs", kCurveNormal, kMarkerFilledCircle},
        {"FILLED BUBBLES", kCurveNormal, kMarkerFilledCircle},
        {"open squares", kCurveNormal, kMarkerOpenSquare},
        {"", kCurveNormal, kMarkerFilledSquare},
        {"Lollipop", kCurveNormal, kMarkerFilledSquare},
        {"DataOnly", kCurveNormal, kMarkerFilledSquare},
        {"Normal ", kCurveNormal, kMarkerFilledSquare},
        {"Open Bubble", kCurveNormal, kMarkerFilledSquare},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurveStyleFromName(c.text), c.curve) << '"' << c.text << '"';
        EXPECT_EQ(MarkerStyleFromName(c.text), c.marker) << '"' << c.text << '"';
    }
}

TEST(CurveStyleNames, CodesOutsideTheTablesHaveNoName)
{
    // -1 and 4 lie directly beside the valid range 0 to 3. The answer is a null pointer, so
    // callers must test it before using it as text.
    for (const int code : {-1, 4, 5, 100}) {
        EXPECT_EQ(CurveStyleName(code), nullptr) << code;
        EXPECT_EQ(MarkerStyleName(code), nullptr) << code;
    }
}

// What the sectioned file writes for one field of the type.
std::string WrittenLine(uint32_t type, int code)
{
    int value = code;
    CFieldDesc table[] = {{"K", type, &value}};
    std::string out;
    CSectionFile file;
    file.OpenString(&out);
    file.WriteFields(table, 1);
    return out;
}

TEST(CurveStyleNames, TheSectionFileWritesNamesAndLeavesOutTheDefaults)
{
    // The two types leave out different codes. A curve of 0 is written as "Normal", since -1 is
    // the curve's unset value, while a marker of 3 is left out because reading a missing key
    // restores it.
    const struct {
        uint32_t type;
        int code;
        const char* line;
    } cases[] = {
        {FD_CURVE_STYLE, 0, "K=Normal\n"},
        {FD_CURVE_STYLE, 1, "K=Popsicle\n"},
        {FD_CURVE_STYLE, 2, "K=Data Only\n"},
        {FD_CURVE_STYLE, 3, "K=Arrow\n"},
        {FD_CURVE_STYLE, -1, ""},   // none chosen
        {FD_CURVE_STYLE, 4, ""},    // no name
        {FD_POINT_STYLE, 0, "K=Open Bubbles\n"},
        {FD_POINT_STYLE, 1, "K=Filled Bubbles\n"},
        {FD_POINT_STYLE, 2, "K=Open Squares\n"},
        {FD_POINT_STYLE, 3, ""},    // what a missing key reads back as
        {FD_POINT_STYLE, 4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrittenLine(c.type, c.code), c.line) << c.type << " " << c.code;
}

TEST(CurveStyleNames, APlotLineWritesItsStylesByNameAndReadsThemBack)
{
    PlotLineStyle line;
    line.pointStyle = kMarkerOpenSquare;
    line.curveStyle = kCurvePopsicle;
    std::string out;
    CSectionFile file;
    file.OpenString(&out);
    file.WriteLineSpec("Curve", &line);
    // The text is read while the file is still open, so WriteLineSpec must have reached the string
    // without a close. The leading comma makes sure a whole key matches, not the tail of a longer
    // one.
    EXPECT_NE(out.find(",DPS=Open Squares"), std::string::npos) << out;
    EXPECT_NE(out.find(",CS=Popsicle"), std::string::npos) << out;

    PlotLineStyle read;
    ParseLineSpec("Line=0,Text=0,DPS=filled bubbles,CS=data only", &read);
    EXPECT_EQ(read.pointStyle, kMarkerFilledCircle);
    EXPECT_EQ(read.curveStyle, kCurveDataOnly);
    // The same object is parsed again, so unknown names must overwrite the 1 and 2 left by the
    // first parse with the defaults 3 and 0; skipping them would fail here.
    ParseLineSpec("Line=0,Text=0,DPS=Stars,CS=Zigzag", &read);
    EXPECT_EQ(read.pointStyle, kMarkerFilledSquare);
    EXPECT_EQ(read.curveStyle, kCurveNormal);
}

} // namespace
