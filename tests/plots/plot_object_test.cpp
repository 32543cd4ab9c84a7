// Graphic objects of analysis windows: kind names, defaults and styles, the point array, the
// document's generated objects, and their geometry: absolute and data placement, rounding, polygon
// ends beyond the pane, rectangles of every kind, text anchors, and hit tests with their
// tolerances (pixels worked out by hand in each case).
#include "plots/plot_object.h"
#include "plots/plot_object_geometry.h"

#include "plots/analysis_doc.h"
#include "plots/plot.h"
#include "plots/plot_scales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace plot_object_test {

// Every text is charWidth pixels a character wide and height high; its line height is 12.
class FixedMeasure : public CObjectTextMeasure {
public:
    WinPoint MeasureText(const std::string& text, const FontSpec&, int* lineHeight) override
    {
        *lineHeight = 12;
        return {static_cast<int32_t>(text.size()) * charWidth, height};
    }
    int charWidth = 8;
    int height = 10;
};

// One plot: X 0 .. 10 over pixels 100 .. 500 (40 pixels a unit), Y 0 .. 5 over 350 .. 50 (60
// pixels a unit, upwards).
CPlot ForwardPlot()
{
    CPlot plot;
    plot.minimum[kPlotX] = 0.0;
    plot.maximum[kPlotX] = 10.0;
    plot.minimum[kPlotY] = 0.0;
    plot.maximum[kPlotY] = 5.0;
    SetPlotTransforms(plot, 0, WinRect{100, 50, 500, 350});
    return plot;
}

CObjectView ViewOf(const std::vector<CPlot>* plots, CObjectTextMeasure* measure = nullptr)
{
    CObjectView view;
    view.plots = plots;
    view.drawing = WinRect{0, 0, 800, 600};
    view.lineHeight = 14;
    view.measure = measure;
    return view;
}

CPlotObject Shape(int kind, double x1, double y1, double x2, double y2, int plot = -1)
{
    CPlotObject object;
    object.SetDefaults();
    object.kind = kind;
    object.x1 = x1;
    object.y1 = y1;
    object.x2 = x2;
    object.y2 = y2;
    object.plotIndex = object.plotIndex2 = plot;
    return object;
}

TEST(PlotObjectKinds, NamesOfEveryKind)
{
    struct Row {
        int kind;
        const char* display;
        const char* file;
    };
    const Row rows[] = {
        {1, "Line", "Line"},
        {2, "Ellipse", "Ellipse"},
        {3, "Rectangle", "Rectangle"},
        {4, "Diamond", "Diamond"},
        {5, "Arc", "Arc"},
        {6, "Pie", "Pie"},
        {7, "Vertical Tag", "MeasureV"},
        {8, "Point Tag", "Tag"},
        {9, "Horizontal Tag", "MeasureH"},
        {10, "Picture", "Picture"},
        {11, "Polygon", "Poly"},
        {12, "Text", "Text"},
        {13, "{", "LeftCurlyBracket"},
        {14, "}", "RightCurlyBracket"},
        {15, "{}", "BothCurlyBrackets"},
        {17, "Performance Tag", "PTag"},
        {18, "Region Enable", "RegionEnable"},
        {19, "Title Block", "TitleBlock"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_STREQ(ObjectKindDisplayName(row.kind), row.display);
        EXPECT_STREQ(ObjectKindFileName(row.kind), row.file);
        EXPECT_EQ(ParseObjectKindName(row.file), row.kind);
    }
    EXPECT_EQ(ParseObjectKindName("measurev"), kObjVerticalTag);
    for (int kind : {0, 16, 20, -1}) {
        EXPECT_STREQ(ObjectKindDisplayName(kind), "");
        EXPECT_EQ(ObjectKindFileName(kind), nullptr);
    }
    EXPECT_EQ(ParseObjectKindName("Polygon"), kObjNone);   // the file name is "Poly"
    EXPECT_STREQ(CreatedByName(kOriginCurveFit), "CURVE_FIT");
    EXPECT_EQ(CreatedByName(kOriginGenerated), nullptr);
    EXPECT_EQ(ParseCreatedByName("nyquist_pm"), kOriginNyquistPM);
    EXPECT_EQ(ParseCreatedByName("SOMEONE"), kOriginUser);
}

TEST(PlotObjectKinds, FilledKindsAndTheEffectiveKind)
{
    for (int kind = 0; kind <= 19; ++kind)
        EXPECT_EQ(IsFilledKind(kind), kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind == 10 || kind == 11 ||
                                          kind == 12 || kind == 18)
            << kind;
    CPlotObject tag;
    tag.kind = kObjPerformanceTag;
    tag.baseKind = kObjVerticalTag;
    EXPECT_EQ(tag.EffectiveKind(), kObjVerticalTag);
    EXPECT_TRUE(tag.IsTag());
    tag.kind = kObjText;
    EXPECT_EQ(tag.EffectiveKind(), kObjText);
}

TEST(PlotObjectRecord, ListDefaultsAndAStandAloneCopy)
{
    CPlotObject object;
    object.SetDefaults();
    EXPECT_EQ(object.recordClass, 3);
    EXPECT_EQ(object.style.width, 1);
    EXPECT_EQ(object.style.border, kColorNone);
    EXPECT_EQ(object.style.fill, kColorNone);
    EXPECT_EQ(object.style.fillPattern, 10);
    EXPECT_EQ(object.anchorH, kAnchorLeft);
    EXPECT_EQ(object.anchorV, kAnchorTop);
    EXPECT_EQ(object.branch, -1);
    EXPECT_EQ(object.delimiters, "[]");
    EXPECT_EQ(object.pageName, "Main");
    EXPECT_EQ(object.fitMinCoeffRatio, "0");
    EXPECT_EQ(object.fitMinErrorImprove, "0.2");
    EXPECT_EQ(object.fitOrder, 2);
    EXPECT_EQ(object.kind, kObjNone);
    EXPECT_EQ(object.flags, 0u);
    const CPlotObject standAlone;
    EXPECT_EQ(standAlone.delimiters, "");
    EXPECT_EQ(standAlone.pageName, "");
    EXPECT_EQ(standAlone.anchorH, kAnchorLeft);
}

TEST(PlotObjectRecord, AngleGivesTheSineAndCosineOfItsComplement)
{
    CPlotObject object;
    object.SetAngle(90);
    EXPECT_EQ(object.angle, 90);
    EXPECT_DOUBLE_EQ(object.sine, -1.0);
    EXPECT_NEAR(object.cosine, 0.0, 1e-15);
    object.SetAngle(30);   // 330 degrees: sin -0.5, cos 0.866
    EXPECT_NEAR(object.sine, -0.5, 1e-15);
    EXPECT_NEAR(object.cosine, std::sqrt(3.0) / 2.0, 1e-15);
}

TEST(PlotObjectStyle, NewObjectsOfEachKindFromTheTemplate)
{
    CObjectStyle none;   // both colours "NONE"
    CObjectStyle red;
    red.fill = 0x0000FF;
    red.fillPattern = 2;
    red.width = 3;
    red.pattern = 1;
    red.flagByte = 7;
    red.border = 0x00FF00;
    struct Case {
        const char* name;
        int kind;
        CObjectStyle from;
        uint32_t border;
        uint32_t fill;
        uint8_t fillPattern;
    };
    const Case cases[] = {
        {"rectangle of no colours", kObjRectangle, none, kObjDefaultBorder, kColorNone, 10},
        {"polygon keeps its colours", kObjPolygon, red, 0x00FF00, 0x0000FF, 2},
        {"line loses the fill", kObjLine, red, 0x00FF00, kColorNone, 10},
        {"tag of no border", kObjPointTag, none, kObjDefaultBorder, kColorNone, 10},
        {"text as the template", kObjText, none, kColorNone, kColorNone, 10},
        {"text with a fill", kObjText, red, 0x00FF00, 0x0000FF, 2},
        {"picture ignores the template", kObjPicture, red, kColorNone, kColorNone, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObjectStyle style;
        style.state = kObjSelected;
        SetStyleForKind(style, c.kind, c.from);
        EXPECT_EQ(style.border, c.border);
        EXPECT_EQ(style.fill, c.fill);
        EXPECT_EQ(style.fillPattern, c.fillPattern);
        if (c.kind == kObjPicture) {
            EXPECT_EQ(style.width, 1);
            EXPECT_EQ(style.state, 0);   // InitStyle clears the state too
        } else {
            EXPECT_EQ(style.width, c.from.width);
            EXPECT_EQ(style.flagByte, c.from.flagByte);
            EXPECT_EQ(style.state, kObjSelected);   // the copy leaves the state word alone
        }
    }
    // A Line made from a template with fill red: fill "NONE" and fill pattern 10.
    CObjectStyle line;
    CObjectStyle redFill;
    redFill.fill = 0x0000FF;
    SetStyleForKind(line, kObjLine, redFill);
    EXPECT_EQ(line.fill, kColorNone);
    EXPECT_EQ(line.fillPattern, 10);
    EXPECT_EQ(line.border, kObjDefaultBorder);
}

TEST(PlotObjectPoints, ReservedPointsAreZeroedAndGrowBySteps)
{
    CPlotObject polygon;
    ASSERT_EQ(polygon.ReservePoints(5), 0);
    EXPECT_EQ(polygon.pointCount, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(polygon.points[static_cast<size_t>(i)], CObjectPoint()) << i;
    struct Case {
        int full;
        size_t capacity;
    };
    for (const Case c : {Case{10, 16}, Case{50, 76}, Case{1000, 1251}}) {
        SCOPED_TRACE(c.full);
        CPlotObject full;
        full.points.resize(static_cast<size_t>(c.full));
        full.pointCount = c.full;
        full.points.back().x = 7.0;
        ASSERT_EQ(full.ReservePoints(c.full + 1), 0);
        EXPECT_EQ(full.points.size(), c.capacity);
        EXPECT_EQ(full.pointCount, c.full + 1);
        EXPECT_EQ(full.points[static_cast<size_t>(c.full - 1)].x, 7.0);   // the old points stay
    }
    // Room enough: the capacity stays, the count grows to the number asked for.
    CPlotObject roomy;
    roomy.points.resize(20);
    roomy.pointCount = 3;
    ASSERT_EQ(roomy.ReservePoints(4), 0);
    EXPECT_EQ(roomy.points.size(), 20u);
    EXPECT_EQ(roomy.pointCount, 4);
}

TEST(PlotObjectPoints, ScalingYSwapsTheEndsForANegativeDivisor)
{
    CPlotObject polygon;
    ASSERT_EQ(polygon.ReservePoints(3), 0);
    polygon.points[0] = {1.0, 8.0, kVertexValue, kVertexValue};
    polygon.points[1] = {2.0, 0.0, kVertexValue, kVertexMin};
    polygon.points[2] = {3.0, 0.0, kVertexMax, kVertexMax};
    polygon.ScalePointsY(4.0);
    EXPECT_EQ(polygon.points[0].y, 2.0);
    EXPECT_EQ(polygon.points[1].yEnd, kVertexMin);
    polygon.ScalePointsY(-2.0);
    EXPECT_EQ(polygon.points[0].y, -1.0);
    EXPECT_EQ(polygon.points[1].yEnd, kVertexMax);
    EXPECT_EQ(polygon.points[2].yEnd, kVertexMin);
    EXPECT_EQ(polygon.points[2].xEnd, kVertexMax);   // X ends are not touched
    EXPECT_EQ(polygon.points[2].x, 3.0);
}

TEST(PlotObjectList, GeneratedObjectsGoBeforeARebuild)
{
    CANDoc doc;
    EXPECT_FALSE(doc.HasGeneratedObjects());
    doc.NewGraphicObject().kind = kObjLine;
    CPlotObject& status = doc.NewGraphicObject(true);
    status.kind = kObjText;
    status.origin = kOriginGenerated;
    doc.NewGraphicObject().kind = kObjRectangle;
    EXPECT_EQ(doc.objects.front().origin, kOriginGenerated);   // at the head
    EXPECT_EQ(doc.objects.back().pageName, "Main");           // with the list's defaults
    EXPECT_TRUE(doc.HasGeneratedObjects());
    doc.RemoveGeneratedObjects();
    EXPECT_FALSE(doc.HasGeneratedObjects());
    ASSERT_EQ(doc.objects.size(), 2u);
    EXPECT_EQ(doc.objects.front().kind, kObjLine);
    EXPECT_EQ(doc.objects.back().kind, kObjRectangle);
}

TEST(PlotObjectGeometry, AbsolutePositionsAreTenThousandthsOfTheDrawing)
{
    const CObjectView view = ViewOf(nullptr);
    EXPECT_EQ(CoordToPixel(view, -1, 5000.0, kPlotX), 400);
    EXPECT_EQ(CoordToPixel(view, -1, 5000.0, kPlotY), 300);
    EXPECT_DOUBLE_EQ(PixelToCoord(view, -1, 401, kPlotX), 5000.0 + 10000.0 / 800.0);
    EXPECT_DOUBLE_EQ(PixelToCoord(view, -1, 300, kPlotY), 5000.0);
    // 156.25 / 10000 of 800 pixels is 12.5: half away from zero, both ways.
    EXPECT_EQ(CoordToPixel(view, -1, 156.25, kPlotX), 13);
    EXPECT_EQ(CoordToPixel(view, -1, -156.25, kPlotX), -13);
    // A drawing whose origin is not (0, 0): the origin is added after rounding.
    CObjectView offset = view;
    offset.drawing = WinRect{10, 20, 810, 620};
    EXPECT_EQ(CoordToPixel(offset, -1, 156.25, kPlotX), 23);
    EXPECT_EQ(CoordToPixel(offset, -1, 5000.0, kPlotY), 320);
    EXPECT_DOUBLE_EQ(PixelToCoord(offset, -1, 320, kPlotY), 5000.0);
    // A value beyond the 32-bit range clamps to it.
    EXPECT_EQ(CoordToPixel(view, -1, 1e300, kPlotX), INT32_MAX);
    // A plot index at or above the plot count is absolute.
    const std::vector<CPlot> plots(1, ForwardPlot());
    const CObjectView withPlot = ViewOf(&plots);
    EXPECT_EQ(CoordToPixel(withPlot, 1, 5000.0, kPlotX), 400);
}

TEST(PlotObjectGeometry, DataObjectsFollowTheScalesAndAbsoluteOnesStay)
{
    std::vector<CPlot> plots(1, ForwardPlot());
    const CObjectView view = ViewOf(&plots);
    CPlotObject onPlot = Shape(kObjRectangle, 2.0, 4.0, 5.0, 1.0, 0);
    CPlotObject absolute = Shape(kObjRectangle, 1250.0, 2500.0, 2500.0, 5000.0);
    auto rectOf = [&](const CPlotObject& object) {
        const WinRect r = GetObjectRect(view, object);
        return std::vector<int>{r.left, r.top, r.right, r.bottom};
    };
    // x: 100 + 40 x; y: 350 - 60 y.
    EXPECT_EQ(rectOf(onPlot), (std::vector<int>{180, 110, 300, 290}));
    EXPECT_EQ(rectOf(absolute), (std::vector<int>{100, 150, 200, 300}));
    // Zoomed to X 0 .. 5 and Y 0 .. 10: x = 100 + 80 x, y = 350 - 30 y.
    plots[0].maximum[kPlotX] = 5.0;
    plots[0].maximum[kPlotY] = 10.0;
    SetPlotTransforms(plots[0], 0, WinRect{100, 50, 500, 350});
    EXPECT_EQ(rectOf(onPlot), (std::vector<int>{260, 230, 500, 320}));
    EXPECT_EQ(rectOf(absolute), (std::vector<int>{100, 150, 200, 300}));
    // Pixels back to values through the new scales.
    SetObjectCoords(view, WinRect{140, 200, 180, 290}, onPlot, 0, 0xF00);
    EXPECT_DOUBLE_EQ(onPlot.x1, 0.5);
    EXPECT_DOUBLE_EQ(onPlot.y1, 5.0);
    EXPECT_DOUBLE_EQ(onPlot.x2, 1.0);
    EXPECT_DOUBLE_EQ(onPlot.y2, 2.0);
    // A plot that no longer exists gives an empty rectangle.
    CPlotObject orphan = Shape(kObjLine, 1, 1, 2, 2, 3);
    EXPECT_EQ(rectOf(orphan), (std::vector<int>{0, 0, 0, 0}));
}

TEST(PlotObjectGeometry, PolygonEndsLieBeyondThePane)
{
    std::vector<CPlot> plots(1, ForwardPlot());
    CObjectView view = ViewOf(&plots);
    CPlotObject polygon = Shape(kObjPolygon, 0, 0, 0, 0, 0);
    ASSERT_EQ(polygon.ReservePoints(3), 0);
    polygon.points[0] = {0.0, 2.0, kVertexMin, kVertexValue};
    polygon.points[1] = {0.0, 0.0, kVertexMax, kVertexMin};
    polygon.points[2] = {5.0, 0.0, kVertexValue, kVertexMax};
    auto pixel = [&](int index) {
        const WinPoint p = GetPolygonPointPixel(view, polygon, index);
        return std::pair<int, int>{p.x, p.y};
    };
    EXPECT_EQ(pixel(0), (std::pair<int, int>{-100, 230}));
    EXPECT_EQ(pixel(1), (std::pair<int, int>{900, 700}));
    EXPECT_EQ(pixel(2), (std::pair<int, int>{300, -100}));
    // An X axis from 10 down to 0: "MIN" at the right edge + 100; a Y axis from 5 down to 0:
    // "MIN" at -100.
    std::swap(plots[0].minimum[kPlotX], plots[0].maximum[kPlotX]);
    std::swap(plots[0].minimum[kPlotY], plots[0].maximum[kPlotY]);
    SetPlotTransforms(plots[0], 0, WinRect{100, 50, 500, 350});
    EXPECT_EQ(pixel(0).first, 900);
    EXPECT_EQ(pixel(1), (std::pair<int, int>{-100, -100}));
    EXPECT_EQ(pixel(2).second, 700);
    // An absolute polygon counts both axes as forward.
    polygon.plotIndex = -1;
    EXPECT_EQ(pixel(0).first, -100);
    EXPECT_EQ(pixel(1).second, 700);
    // From pixels: a coordinate with an end code becomes 0, the others convert.
    polygon.plotIndex = -1;
    SetPolygonPointFromPixel(view, polygon, 0, 555, 300);
    EXPECT_EQ(polygon.points[0].x, 0.0);
    EXPECT_DOUBLE_EQ(polygon.points[0].y, 5000.0);
}

TEST(PlotObjectGeometry, TextBoxesStandByTheirAnchors)
{
    FixedMeasure measure;
    const CObjectView view = ViewOf(nullptr, &measure);
    CPlotObject text = Shape(kObjText, 5000.0, 5000.0, 0, 0);   // anchor (400, 300)
    text.text = "abcde";                                         // 40 x 10
    struct Case {
        uint8_t h;
        uint8_t v;
        std::vector<int> rect;
    };
    const Case cases[] = {
        {kAnchorLeft, kAnchorTop, {400, 300, 440, 310}},
        {kAnchorRight, kAnchorTop, {360, 300, 400, 310}},
        {kAnchorCenter, kAnchorTop, {380, 300, 420, 310}},
        {kAnchorLeft, kAnchorBottom, {400, 290, 440, 300}},
        {kAnchorCenter, kAnchorBottom, {380, 290, 420, 300}},
    };
    for (const Case& c : cases) {
        text.anchorH = c.h;
        text.anchorV = c.v;
        const WinRect r = GetObjectRect(view, text);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), c.rect) << int(c.h) << "," << int(c.v);
    }
    // Turned by 90 degrees about its anchor (left, top): the box runs upwards from the anchor.
    text.anchorH = kAnchorLeft;
    text.anchorV = kAnchorTop;
    text.SetAngle(90);
    WinRect r = GetObjectRect(view, text);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{400, 260, 410, 300}));
    // The display text of formulas is what is measured.
    text.SetAngle(0);
    text.displayText = "ab";
    r = GetObjectRect(view, text);
    EXPECT_EQ(r.right - r.left, 16);
    // A text that marks its point in a performance window stands width + 5 to its right, or
    // mirrored to its left and above.
    text.displayText.clear();
    text.style.width = 2;
    text.style.state = kObjMarksPoint;
    CObjectView performance = view;
    performance.windowKind = kWindowKindPerformance;
    r = GetObjectRect(performance, text);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{407, 300, 447, 310}));
    text.style.state = kObjMarksPoint | kObjMarkLeft;
    r = GetObjectRect(performance, text);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{353, 290, 393, 300}));
    r = GetObjectRect(view, text);   // elsewhere the marks do not move it
    EXPECT_EQ(r.left, 400);
}

TEST(PlotObjectGeometry, TagsMeasureThroughTheirPlots)
{
    std::vector<CPlot> plots(1, ForwardPlot());
    const CObjectView view = ViewOf(&plots);
    // A Vertical Tag whose second plot does not exist: its second corner is absolute.
    CPlotObject vertical = Shape(kObjVerticalTag, 2.0, 1.0, 5000.0, 5000.0, 0);
    vertical.plotIndex2 = 1;
    vertical.middle = 3.0;
    WinRect r = GetObjectRect(view, vertical);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{180, 290, 400, 300}));
    EXPECT_EQ(GetTagMiddlePixel(view, vertical), 220);
    const WinPoint label = GetTagLabelPoint(view, vertical);
    EXPECT_EQ(label.x, 218);
    EXPECT_EQ(label.y, 295);
    SetTagMiddleFromPixel(view, vertical, 300);
    EXPECT_DOUBLE_EQ(vertical.middle, 5.0);
    // A Horizontal Tag's label stands at the horizontal centre, half a line below its middle.
    CPlotObject horizontal = Shape(kObjHorizontalTag, 1.0, 1.0, 4.0, 3.0, 0);
    horizontal.middle = 2.0;   // y pixel 230
    const WinPoint hLabel = GetTagLabelPoint(view, horizontal);
    EXPECT_EQ(hLabel.x, 200);
    EXPECT_EQ(hLabel.y, 237);
    // A Text's mask 0x200 changes nothing; its corner 1 follows 0x100 and 0x400.
    CPlotObject text = Shape(kObjText, 1.0, 1.0, 2.0, 2.0, 0);
    SetObjectCoords(view, WinRect{300, 110, 500, 50}, text, 0, 0x200);
    EXPECT_EQ(text.x1, 1.0);
    EXPECT_EQ(text.x2, 2.0);
    SetObjectCoords(view, WinRect{300, 110, 500, 50}, text, 0, 0xF00);
    EXPECT_DOUBLE_EQ(text.x1, 5.0);
    EXPECT_DOUBLE_EQ(text.y1, 4.0);
    EXPECT_EQ(text.x2, 2.0);
    EXPECT_EQ(text.y2, 2.0);
    // keep, and polygons, leave the corners alone.
    CPlotObject line = Shape(kObjLine, 1.0, 1.0, 2.0, 2.0, 0);
    SetObjectCoords(view, WinRect{300, 110, 500, 50}, line, 1, 0xF00);
    EXPECT_EQ(line.x1, 1.0);
    // The second corner of a measure goes through its second plot (here absolute).
    SetObjectCoords(view, WinRect{300, 110, 400, 300}, vertical, 0, 0xF00);
    EXPECT_DOUBLE_EQ(vertical.x1, 5.0);
    EXPECT_DOUBLE_EQ(vertical.x2, 5000.0);
    EXPECT_DOUBLE_EQ(vertical.y2, 5000.0);
}

TEST(PlotObjectHitTest, EachKindByHandComputedPixels)
{
    FixedMeasure measure;
    measure.charWidth = 2;
    measure.height = 2;
    const CObjectView view = ViewOf(nullptr, &measure);
    // Absolute corners: 1 unit of 10000 is 0.08 pixels across, 0.06 down; the numbers below are
    // chosen to land on whole pixels: x = 0.08 v, y = 0.06 v.
    auto at = [](int px, int py) { return std::pair<double, double>{px / 0.08, py / 0.06}; };
    auto shape = [&](int kind, int l, int t, int r, int b) {
        const auto [x1, y1] = at(l, t);
        const auto [x2, y2] = at(r, b);
        return Shape(kind, x1, y1, x2, y2);
    };
    struct Case {
        const char* name;
        CPlotObject object;
        WinPoint point;
        bool hit;
    };
    CPlotObject filledRect = shape(kObjRectangle, 100, 100, 200, 160);
    filledRect.style.fill = 0xFFFFFF;
    CPlotObject filledEllipse = shape(kObjEllipse, 100, 100, 200, 160);
    filledEllipse.style.fill = 0xFFFFFF;
    CPlotObject filledDiamond = shape(kObjDiamond, 100, 100, 200, 160);
    filledDiamond.style.fill = 0xFFFFFF;
    CPlotObject wideLine = shape(kObjLine, 100, 100, 200, 100);
    wideLine.style.width = 5;   // 2.5 + 2 = 4.5 pixels
    CPlotObject smallText = Shape(kObjText, at(300, 300).first, at(300, 300).second, 0, 0);
    smallText.text = "x";   // 2 x 2 pixels
    CPlotObject selectedPicture = shape(kObjPicture, 100, 100, 200, 160);
    selectedPicture.style.state = kObjSelected;
    const Case cases[] = {
        // Line from (100, 100) to (200, 150); width 1 gives 2.5 pixels in x and in y: with the
        // slope 1/2 a point 2.5 + 2.5 / 2 = 3.75 pixels below the line is still hit.
        {"line on it", shape(kObjLine, 100, 100, 200, 150), {150, 125}, true},
        {"line 3 below", shape(kObjLine, 100, 100, 200, 150), {150, 128}, true},
        {"line 4 below", shape(kObjLine, 100, 100, 200, 150), {150, 129}, false},
        {"line beyond its end", shape(kObjLine, 100, 100, 200, 150), {204, 152}, false},
        {"line near its end", shape(kObjLine, 100, 100, 200, 150), {202, 152}, true},
        {"wide line 4 off", wideLine, {150, 104}, true},
        {"wide line 5 off", wideLine, {150, 105}, false},
        // Rectangle (100, 100) .. (200, 160): unfilled, hit within 4 pixels of its outline.
        {"unfilled rectangle middle", shape(kObjRectangle, 100, 100, 200, 160), {150, 130}, false},
        {"unfilled rectangle edge + 4", shape(kObjRectangle, 100, 100, 200, 160), {150, 104}, true},
        {"unfilled rectangle edge + 5", shape(kObjRectangle, 100, 100, 200, 160), {150, 105}, false},
        {"filled rectangle middle", filledRect, {150, 130}, true},
        {"filled rectangle outside", filledRect, {150, 170}, false},
        // Ellipse of half axes 50 and 30 about (150, 130).
        {"unfilled ellipse middle", shape(kObjEllipse, 100, 100, 200, 160), {150, 130}, false},
        {"unfilled ellipse on its top", shape(kObjEllipse, 100, 100, 200, 160), {150, 101}, true},
        {"unfilled ellipse in the box corner", shape(kObjEllipse, 100, 100, 200, 160), {103, 103}, false},
        {"filled ellipse middle", filledEllipse, {150, 130}, true},
        {"filled ellipse box corner", filledEllipse, {103, 103}, false},
        // Diamond with corners (150, 100), (200, 130), (150, 160), (100, 130).
        {"filled diamond middle", filledDiamond, {150, 130}, true},
        {"filled diamond box corner", filledDiamond, {105, 105}, false},
        {"unfilled diamond middle", shape(kObjDiamond, 100, 100, 200, 160), {150, 130}, false},
        {"unfilled diamond on an edge", shape(kObjDiamond, 100, 100, 200, 160), {175, 115}, true},
        // A 2 x 2 pixel text is hit up to 4 pixels outside its box (300 .. 302, 300 .. 302).
        {"small text 4 left", smallText, {296, 301}, true},
        {"small text 5 left", smallText, {295, 301}, false},
        {"small text 4 right", smallText, {305, 301}, true},
        {"small text 5 right", smallText, {306, 301}, false},
        // Other kinds: their bounds, a selected one grown by 2.
        {"picture inside", shape(kObjPicture, 100, 100, 200, 160), {150, 130}, true},
        {"picture 1 outside", shape(kObjPicture, 100, 100, 200, 160), {201, 130}, false},
        {"selected picture 1 outside", selectedPicture, {201, 130}, true},
        {"selected picture 3 outside", selectedPicture, {203, 130}, false},
        {"brace inside", shape(kObjLeftBrace, 100, 100, 200, 160), {120, 150}, true},
        {"kind 0 never", shape(kObjNone, 100, 100, 200, 160), {150, 130}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestObject(view, c.object, c.point), c.hit) << c.name;
}

TEST(PlotObjectHitTest, PolygonsAreHitInsideAndNearTheirOpenEdges)
{
    const CObjectView view = ViewOf(nullptr);
    CPlotObject polygon = Shape(kObjPolygon, 0, 0, 0, 0);
    ASSERT_EQ(polygon.ReservePoints(3), 0);
    // Pixels (100, 100), (200, 100), (100, 200): x = 0.08 v, y = 0.06 v.
    polygon.points[0] = {1250.0, 100.0 / 0.06, 0, 0};
    polygon.points[1] = {2500.0, 100.0 / 0.06, 0, 0};
    polygon.points[2] = {1250.0, 200.0 / 0.06, 0, 0};
    struct Case {
        const char* name;
        WinPoint point;
        bool hit;
    };
    const Case cases[] = {
        {"inside", {120, 120}, true},
        {"4 above the first edge", {150, 96}, true},
        {"5 above the first edge", {150, 95}, false},
        // The second edge runs along x + y = 300: 8 pixels to its right is 4 in x and 4 in y.
        {"8 right of the second edge", {158, 150}, true},
        {"9 right of the second edge", {159, 150}, false},
        {"4 left of the closing edge", {96, 150}, false},    // the edge back to point 1 is not tested
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestObject(view, polygon, c.point), c.hit) << c.name;
    const WinRect box = GetObjectRect(view, polygon);
    EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}), (std::vector<int>{100, 100, 200, 200}));
    CPlotObject empty = Shape(kObjPolygon, 0, 0, 0, 0);
    EXPECT_FALSE(HitTestPolygon(view, empty, {0, 0}));
}

TEST(PlotObjectGeometry, BoundsOfEachKind)
{
    const CObjectView view = ViewOf(nullptr);
    CPlotObject none = Shape(kObjNone, 0, 0, 0, 0);
    WinRect b = GetObjectBounds(view, none);
    EXPECT_EQ((std::vector<int>{b.left, b.top, b.right, b.bottom}), (std::vector<int>{-1, -1, -1, -1}));
    // A rectangle drawn from (200, 160) to (100, 100) with width 4: normalised and grown by 2.
    CPlotObject rect = Shape(kObjRectangle, 2500.0, 160.0 / 0.06, 1250.0, 100.0 / 0.06);
    rect.style.width = 4;
    b = GetObjectBounds(view, rect);
    EXPECT_EQ((std::vector<int>{b.left, b.top, b.right, b.bottom}), (std::vector<int>{98, 98, 202, 162}));
}

} // namespace
