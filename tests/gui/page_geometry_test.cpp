// The geometry of schematic items and the paint state: grid rounding, the zoom table and the
// mapping extents, bounding rectangles of every object kind, the layout of grid texts at their
// anchors, the point and box tests of graphic objects at a table of points, colour helpers, the
// selection filter, the connection points that get junction dots, and what a paint draws or leaves
// out (clip, components only, selected-only paints, the box).
#include "app/core_install.h"
#include "cirdata/object_file_data.h"
#include "gui/page_geometry.h"
#include "gui/schematic_paint.h"
#include "support/list_records.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace page_geometry_test {

// A record of the kind with its file data (corners or position, kept keys).
CCirRecord* AddObject(CCircuit& circuit, int kind, int graphicKind, CDocRect corners,
                      std::vector<std::string> keys = {})
{
    CCirRecord* object = AddListRecord<CCirRecord>(circuit.objectList);
    object->kind = kind;
    object->graphicKind = graphicKind;
    auto data = std::make_shared<CObjectFileData>();
    data->x = corners.left;
    data->y = corners.top;
    data->x2 = corners.right;
    data->y2 = corners.bottom;
    for (const std::string& key : keys)
        data->keptKeys.push_back({-1, key});
    object->EditFileData() = data;
    if (kind == kObjWire)
        object->EditPinPoints() = {{corners.left, corners.top}, {corners.right, corners.bottom}};
    return object;
}

CCirText* AddText(CCircuit& circuit, const std::string& text, int x, int y, int flags = 0)
{
    CCirText* record = AddListRecord<CCirText>(circuit.gridTextList);
    record->text = text;
    record->x = x;
    record->y = y;
    record->flags = flags;
    return record;
}

class PageCircuit : public ::testing::Test {
protected:
    PageCircuit()
    {
        circuit_.ResizeSections(1);
        circuit_.ResizePages(0, 1);
    }
    // Paints the page into an image of the size at the zoom; the image.
    QImage Paint(QSize size, double zoom, QPoint origin = {0, 0})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CDrawContext dc(&painter);
        CCirPaintContext ctx;
        ctx.Init(&dc, &circuit_, 0, 0);
        ctx.paneRect = ctx.clipRect = QRect(QPoint(0, 0), size);
        ctx.scale = zoom;
        ctx.originX = origin.x();
        ctx.originY = origin.y();
        circuit_paint(ctx, state_, options_);
        return image;
    }
    static int CountColor(const QImage& image, uint32_t color)
    {
        const QRgb wanted = qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF) & 0xFFFFFF;
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) & 0xFFFFFF) == wanted;
        return count;
    }

    CCircuit circuit_;
    CCirPaintState state_;
    CPaintOptions options_;
    CTextMeasure measure_;
};

TEST(PageGeometry, GridRoundingAndTheZoomTable)
{
    const int cases[][2] = {{0, 0}, {3, 0}, {4, 1}, {8, 1}, {11, 1}, {12, 2}, {-3, 0}, {-4, 0}, {-12, -1}, {-13, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(PixelToGrid(c[0]), c[1]) << c[0];
    EXPECT_DOUBLE_EQ(SnapFileZoom(2.6667), 8.0 / 3.0);
    EXPECT_DOUBLE_EQ(SnapFileZoom(0.6667), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(SnapFileZoom(0.333), 1.0) << "a zoom the table lacks";
    EXPECT_DOUBLE_EQ(SnapFileZoom(-5), 1.0);
    const double up[][2] = {{3, 4}, {0.3, 0.5}, {20, 16}, {0.2, 0.25}, {0.25, 0.25}, {1, 1}, {1.1, 4.0 / 3.0}};
    for (const auto& c : up)
        EXPECT_DOUBLE_EQ(RoundZoomUp(c[0]), c[1]) << c[0];
    EXPECT_TRUE(IsFractionalZoom(4.0 / 3.0));
    EXPECT_FALSE(IsFractionalZoom(0.5));
    const struct {
        double scale;
        int window, viewport;
    } extents[] = {{0, 24, 24}, {1, 24, 24}, {2, 48, 24}, {0.5, 24, 48}, {16, 384, 24}, {2.0 / 3.0, 24, 36},
                   {0.25, 24, 96}, {8.0 / 3.0, 64, 24}};
    for (const auto& c : extents) {
        int w = 0, v = 0;
        MappingExtents(c.scale, &w, &v);
        EXPECT_EQ(w, c.window) << c.scale;
        EXPECT_EQ(v, c.viewport) << c.scale;
    }
}

TEST_F(PageCircuit, BoundingRectanglesOfEachKind)
{
    // A wire of no length and width 1 covers the 5 by 5 square about its point.
    const CCirRecord* dot = AddObject(circuit_, kObjWire, 0, {80, 80, 80, 80});
    EXPECT_EQ(GetBoundRect(*dot, measure_), (CDocRect{78, 78, 83, 83}));
    // A wide flat wire grows by half its width, then to the least height.
    const CCirRecord* wide = AddObject(circuit_, kObjWire, 0, {0, 0, 80, 0}, {"Weight=3"});
    EXPECT_EQ(GetBoundRect(*wide, measure_), (CDocRect{-1, -3, 81, 4}));
    // A graphic object's corners in any order.
    const CCirRecord* box = AddObject(circuit_, kObjGraphic, 3, {100, 60, 20, 10});
    EXPECT_EQ(GetBoundRect(*box, measure_), (CDocRect{20, 10, 100, 60}));
    EXPECT_EQ(GetCorners(*box), (CDocRect{100, 60, 20, 10}));
    // A component without a definition.
    const CCirRecord* part = AddObject(circuit_, kObjComponent, 0, {40, 80, 40, 80});
    EXPECT_EQ(GetBoundRect(*part, measure_), (CDocRect{40, 60, 140, 80}));
    // A component whose shape the library lacks: its placeholder text above the position, its
    // pins, all grown by 3.
    CCompDef unknown;
    unknown.shapeName = "No Such Shape";
    unknown.pins = {CCompDef::Pin{"1", "", 0, 0}, CCompDef::Pin{"2", "", 6, 0}};
    CCirRecord* gadget = AddObject(circuit_, kObjComponent, 0, {200, 200, 200, 200});
    gadget->compDef = &unknown;
    const QPoint size = measure_.Measure(MissingShapeText(*gadget));
    EXPECT_EQ(GetBoundRect(*gadget, measure_), (CDocRect{197, 198 - size.y(), 200 + std::max(size.x() + 2, 48) + 3, 204}));
    // A component with its shape (the resistor's zigzag, 48 long and 12 high about its axis):
    // the shape's extent grown by 3; turned a quarter, the pins turn with it.
    ASSERT_EQ(LoadProgramLibraries(), 0);
    CCompDef definition;
    definition.shapeName = "Resistor";
    definition.pins = unknown.pins;
    CCirRecord* resistor = AddObject(circuit_, kObjComponent, 0, {200, 200, 200, 200});
    resistor->compDef = &definition;
    EXPECT_EQ(GetBoundRect(*resistor, measure_), (CDocRect{197, 191, 251, 209}));
    std::const_pointer_cast<CObjectFileData>(resistor->FileData().Get())->orientation = 1;
    const std::vector<QPoint> pins = ComponentPinPoints(*resistor);
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(pins[1], QPoint(200, 248));
    EXPECT_GE(GetBoundRect(*resistor, measure_).bottom, 251);
}

TEST(PageGeometry, TextSizesAreKeptByFontAndText)
{
    // The sizes are kept once measured: the same text in another font, and another text in the
    // same font, are measured afresh; lines end at CR or LF.
    const CTextMeasure measure;
    const QFontMetrics& metrics = measure.metrics;
    const QPoint one = measure.Measure("R17 10k");
    EXPECT_EQ(one, QPoint(metrics.horizontalAdvance("R17 10k"), metrics.height()));
    EXPECT_EQ(measure.Measure("R17 10k"), one);
    QFont large = measure.font;
    large.setPixelSize(measure.font.pixelSize() * 3);
    const QFontMetrics largeMetrics(large);
    EXPECT_EQ(CTextMeasure::MeasureIn(large, "R17 10k"),
              QPoint(largeMetrics.horizontalAdvance("R17 10k"), largeMetrics.height()));
    EXPECT_GT(CTextMeasure::MeasureIn(large, "R17 10k").x(), one.x());
    EXPECT_EQ(measure.Measure("R17 10k"), one) << "the large font's size is kept apart";
    const QPoint lines = measure.Measure("WWWWWW\r\niii\r\nx");
    EXPECT_EQ(lines, QPoint(metrics.horizontalAdvance("WWWWWW"), 3 * metrics.height()));
    EXPECT_EQ(CTextMeasure::MeasureIn(large, "WWWWWW\niii").y(), 2 * largeMetrics.height());
}

TEST(PageGeometry, TextLayoutByJustificationAndAngle)
{
    // Left and above the anchor (the file's default): flipped upwards.
    EXPECT_EQ(ApplyTextLayout({10, 20, 40, 32}, kJustifyLeft, kJustifyBottom, 0).rect, (CDocRect{10, 9, 42, 21}));
    EXPECT_EQ(ApplyTextLayout({10, 20, 40, 32}, kJustifyCenter, kJustifyTop, 0).rect, (CDocRect{-5, 20, 26, 33}));
    EXPECT_EQ(ApplyTextLayout({10, 20, 40, 32}, kJustifyRight, kJustifyTop, 0).rect, (CDocRect{-20, 20, 11, 33}));
    // A quarter turn about the anchor in whole units.
    const CTextLayout turned = ApplyTextLayout({10, 20, 40, 32}, kJustifyLeft, kJustifyTop, 90);
    EXPECT_TRUE(turned.isRect);
    EXPECT_EQ(turned.rect, (CDocRect{10, -11, 23, 20}));
    EXPECT_EQ(ApplyTextLayout({10, 20, 40, 32}, kJustifyLeft, kJustifyTop, 180).rect, (CDocRect{-21, 7, 10, 20}));
    // 45 degrees: a quadrilateral whose first corner is the anchor.
    const CTextLayout slanted = ApplyTextLayout({10, 20, 40, 32}, kJustifyLeft, kJustifyTop, 45);
    EXPECT_FALSE(slanted.isRect);
    EXPECT_EQ(slanted.corners[0], QPoint(10, 20));
    EXPECT_EQ(slanted.corners[1], QPoint(32, -2)) << "31 units along 45 degrees up-right";
    // The anchor corner table.
    const struct {
        int v, h, angle;
        const char* corner;
    } corners[] = {{1, 1, 0, "LT"},   {1, 1, 90, "LB"},  {1, 1, 180, "RB"},  {1, 1, 270, "RT"},
                   {1, 2, 0, "RT"},   {1, 4, 90, "LT"},  {1, 2, 180, "LB"},  {1, 4, 270, "RB"},
                   {2, 1, 0, "LB"},   {2, 1, 90, "RB"},  {2, 1, 180, "RT"},  {2, 1, 270, "LT"},
                   {2, 2, 0, "RB"},   {2, 4, 90, "RT"},  {2, 2, 180, "LT"},  {2, 4, 270, "LB"},
                   {1, 1, 45, "RB"}};
    for (const auto& c : corners) {
        char h = 0, v = 0;
        ASSERT_TRUE(GetAnchorCorner(c.v, c.h, c.angle, &h, &v));
        EXPECT_EQ(std::string() + h + v, c.corner) << c.v << " " << c.h << " " << c.angle;
    }
    char h = 0, v = 0;
    EXPECT_FALSE(GetAnchorCorner(1, 3, 0, &h, &v));
}

TEST_F(PageCircuit, AFlagCoversItsSymbolInHitTestsAndTextsTheirLines)
{
    const CCirText* flag = AddText(circuit_, "GO", 100, 100, kGridTextFlag);
    EXPECT_EQ(GetTextBoundRect(*flag, measure_), (CDocRect{78, 62, 123, 107}));
    const CCirText* text = AddText(circuit_, "ab\r\ncd\r\nef", 100, 100);
    const CDocRect r = GetTextBoundRect(*text, measure_);
    EXPECT_EQ(r.Height(), 3 * measure_.LineHeight()) << "three lines, each once";
    EXPECT_EQ(r.bottom, 101);
}

TEST(PageGeometry, PointTestsOfEachGraphicKind)
{
    const CDocRect r{0, 0, 100, 60};
    const struct {
        const char* what;
        bool (*test)(QPoint, const CDocRect&, int, uint32_t);
        uint32_t fill;
        QPoint point;
        bool hit;
    } cases[] = {
        {"unfilled rectangle: its left edge", PointInRect, kColorNone, {0, 30}, true},
        {"unfilled rectangle: one outside", PointInRect, kColorNone, {-1, 30}, true},
        {"unfilled rectangle: two outside", PointInRect, kColorNone, {-2, 30}, false},
        {"unfilled rectangle: the band's inner end", PointInRect, kColorNone, {3, 30}, true},
        {"unfilled rectangle: past the band", PointInRect, kColorNone, {5, 30}, false},
        {"unfilled rectangle: its middle", PointInRect, kColorNone, {50, 30}, false},
        {"filled rectangle: its middle", PointInRect, 0xFF, {50, 30}, true},
        {"filled rectangle: one beyond", PointInRect, 0xFF, {101, 30}, true},
        {"filled rectangle: two beyond", PointInRect, 0xFF, {102, 30}, false},
        {"unfilled ellipse: its top", PointInEllipse, kColorNone, {50, 0}, true},
        {"unfilled ellipse: its centre", PointInEllipse, kColorNone, {50, 30}, false},
        {"unfilled ellipse: its left", PointInEllipse, kColorNone, {0, 30}, true},
        {"filled ellipse: its centre", PointInEllipse, 0xFF, {50, 30}, true},
        {"ellipse: the box's corner", PointInEllipse, 0xFF, {100, 60}, false},
        {"filled diamond: its centre", PointInDiamond, 0xFF, {50, 30}, true},
        {"filled diamond: the box's corner", PointInDiamond, 0xFF, {5, 5}, false},
        {"unfilled diamond: its centre", PointInDiamond, kColorNone, {50, 30}, false},
        {"unfilled diamond: its top", PointInDiamond, kColorNone, {50, 0}, true},
        {"filled pie: inside its quarter", PointInPie, 0xFF, {20, 40}, true},
        {"filled pie: outside its arc", PointInPie, 0xFF, {95, 5}, false},
        {"unfilled pie: inside", PointInPie, kColorNone, {20, 40}, false},
        {"unfilled pie: on its straight edge", PointInPie, kColorNone, {0, 30}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.test(c.point, r, 1, c.fill), c.hit) << c.what;
    // Lines: within half the width plus 2 of a point of the line.
    EXPECT_TRUE(PointNearLine({50, 2}, {0, 0}, {100, 0}, 1));
    EXPECT_FALSE(PointNearLine({50, 3}, {0, 0}, {100, 0}, 1));
    EXPECT_TRUE(PointNearLine({50, 4}, {0, 0}, {100, 0}, 4));
    EXPECT_TRUE(PointNearLine({101, 0}, {0, 0}, {100, 0}, 1));
    EXPECT_FALSE(PointNearLine({103, 0}, {0, 0}, {100, 0}, 1));
    EXPECT_TRUE(PointNearLine({30, 31}, {0, 0}, {60, 60}, 1)) << "a diagonal";
    // The arc from (0,0) to (100,60) about (0,60).
    EXPECT_TRUE(PointNearQuarterArc({71, 18}, r, 1));
    EXPECT_FALSE(PointNearQuarterArc({30, 40}, r, 1));
    EXPECT_FALSE(PointNearQuarterArc({0, 60}, r, 1));
    QPoint centre;
    int rx = 0, ry = 0;
    QuarterArcGeometry(r, &centre, &rx, &ry);
    EXPECT_EQ(centre, QPoint(0, 60));
    QuarterArcGeometry({100, 0, 0, 60}, &centre, &rx, &ry);
    EXPECT_EQ(centre, QPoint(0, 0));
}

TEST(PageGeometry, BoxTestsOfEachGraphicKind)
{
    const CDocRect r{0, 0, 100, 60};
    EXPECT_FALSE(BoxHitsEllipse({40, 20, 60, 40}, r, 1, kColorNone)) << "inside an unfilled ellipse";
    EXPECT_TRUE(BoxHitsEllipse({40, 20, 60, 40}, r, 1, 0xFF));
    EXPECT_TRUE(BoxHitsEllipse({-10, 20, 10, 40}, r, 1, kColorNone)) << "across its outline";
    EXPECT_FALSE(BoxHitsEllipse({90, 52, 110, 70}, r, 1, 0xFF)) << "at the corner outside the ellipse";
    EXPECT_FALSE(BoxHitsRect({20, 20, 30, 30}, r, 1, kColorNone));
    EXPECT_TRUE(BoxHitsRect({20, 20, 30, 30}, r, 1, 0xFF));
    EXPECT_TRUE(BoxHitsRect({-5, -5, 5, 5}, r, 1, kColorNone));
    EXPECT_FALSE(BoxHitsRect({200, 200, 210, 210}, r, 1, 0xFF));
    EXPECT_FALSE(BoxHitsDiamond({0, 0, 10, 10}, r, 1, 0xFF)) << "a corner the diamond leaves free";
    EXPECT_FALSE(BoxHitsDiamond({45, 25, 55, 35}, r, 1, kColorNone));
    EXPECT_TRUE(BoxHitsDiamond({45, 25, 55, 35}, r, 1, 0xFF));
}

TEST_F(PageCircuit, GraphicHitTestsDispatchByKindWithTheFileStyle)
{
    const CCirRecord* frame = AddObject(circuit_, kObjGraphic, 3, {0, 0, 100, 60}, {"CBorder=#000000"});
    const CCirRecord* filled = AddObject(circuit_, kObjGraphic, 3, {0, 0, 100, 60}, {"CFill=#00FF00"});
    const CCirRecord* brace = AddObject(circuit_, kObjGraphic, 13, {0, 0, 20, 80});
    EXPECT_FALSE(GraphicHitsPoint(*frame, {50, 30}, measure_));
    EXPECT_TRUE(GraphicHitsPoint(*filled, {50, 30}, measure_));
    EXPECT_TRUE(GraphicHitsPoint(*brace, {10, 40}, measure_)) << "other kinds: the bounding rectangle";
    EXPECT_FALSE(GraphicHitsBox(*frame, {20, 20, 30, 30}, measure_));
    EXPECT_TRUE(GraphicHitsBox(*brace, {15, 70, 40, 90}, measure_));
    // The file's style keys.
    const CGraphicStyle style = GraphicStyleOf(*AddObject(
        circuit_, kObjGraphic, 1, {0, 0, 1, 1},
        {"CBorder=#FF0000", "Weight=4", "EndPoint=Arrow", "BeginPoint=Dot", "Pattern=Dash", "Rounded=True"}));
    EXPECT_EQ(style.line, 0x0000FFu) << "red in the low byte";
    EXPECT_EQ(style.width, 4);
    EXPECT_EQ(style.lineEnds, 0x4002u | 2u);
    EXPECT_NE(style.lineStyle, 0);
    EXPECT_EQ(style.fill, kColorNone);
}

TEST(PageGeometry, ColourHelpersAndHandleMasks)
{
    uint32_t target = 0x123456;
    EXPECT_FALSE(invert_if_same_color(0xFFFFFF, target));
    EXPECT_EQ(target, 0x123456u);
    uint32_t white = 0xFFFFFF;
    EXPECT_TRUE(invert_if_same_color(0xFFFFFF, white));
    EXPECT_EQ(white, 0u);
    uint32_t twice = 0x7F123456;
    invert_color(twice);
    invert_color(twice);
    EXPECT_EQ(twice, 0x123456u) << "the top byte is cleared";
    const int masks[] = {0xD0, 0x16, 0x68, 0x0B, 0xFF, 0};
    for (int corner = 0; corner <= 5; ++corner)
        EXPECT_EQ(HandleMaskForCorner(corner), masks[corner]) << corner;
}

TEST(PageGeometry, PaintFlagsSetTheSelectionFilter)
{
    CCirPaintState state;
    const struct {
        int flags, result, mask, want;
        bool ignore, box;
    } cases[] = {{3, 3, 0, 0, false, true}, {1, 1, 1, 1, false, true}, {2, 2, 1, 0, false, true},
                 {7, 3, 0, 0, true, true},  {0x17, 3, 0, 0, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(state.SetPaintFlags(c.flags), c.result) << c.flags;
        EXPECT_EQ(state.selectionMask, c.mask) << c.flags;
        EXPECT_EQ(state.selectionWant, c.want) << c.flags;
        EXPECT_EQ(state.ignoreSelection, c.ignore) << c.flags;
        EXPECT_EQ(state.drawBox, c.box) << c.flags;
    }
    state.SetPaintFlags(1);
    EXPECT_EQ(state.SetPaintFlags(128), 1);
    EXPECT_TRUE(state.componentsOnly);
    EXPECT_EQ(state.selectionWant, 1) << "128 changes nothing else";
    EXPECT_EQ(state.SetPaintFlags(128), 0);
    EXPECT_FALSE(state.componentsOnly);
}

TEST_F(PageCircuit, JunctionDotsWhereThreeConnectionsMeet)
{
    // A T: the end of the stem lies inside the bar.
    AddObject(circuit_, kObjWire, 0, {0, 0, 80, 0});
    AddObject(circuit_, kObjWire, 0, {40, 0, 40, 40});
    // Two wires joined end to end: no dot.
    AddObject(circuit_, kObjWire, 0, {0, 80, 40, 80});
    AddObject(circuit_, kObjWire, 0, {40, 80, 80, 80});
    // Three ends at one point.
    AddObject(circuit_, kObjWire, 0, {200, 0, 240, 0});
    AddObject(circuit_, kObjWire, 0, {200, 0, 200, 40});
    AddObject(circuit_, kObjWire, 0, {200, 0, 160, 0}, {"Weight=4"});
    const std::vector<CConnectionPoint> table = BuildConnectionTable(circuit_, 0);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].x * 8, 40);
    EXPECT_EQ(table[0].y, 0);
    EXPECT_EQ(table[0].kind, 1);
    EXPECT_EQ(table[1].x * 8, 200);
    EXPECT_EQ(table[1].width, 4);
    // Painted as dots of the Pin Connection colour: radius 1 (a 6 unit square box) and 2.
    const QImage image = Paint({300, 120}, 1.0);
    EXPECT_EQ(image.pixel(40, 0) & 0xFFFFFF, 0x0000C0u) << "the dot's colour (blue)";
    EXPECT_EQ(image.pixel(40, 80) & 0xFFFFFF, 0x0000C0u) << "the wire's colour, also blue";
    EXPECT_EQ(image.pixel(42, 82) & 0xFFFFFF, 0xFFFFFFu) << "no dot where two wires join";
    EXPECT_EQ(image.pixel(42, 1) & 0xFFFFFF, 0x0000C0u) << "the dot reaches 3 units from its point";
}

TEST_F(PageCircuit, APaintDrawsWhatMeetsItsClipAndItsSelectionFilter)
{
    const CCirRecord* nearBox = AddObject(circuit_, kObjGraphic, 3, {10, 10, 50, 50}, {"CBorder=#000000"});
    AddObject(circuit_, kObjGraphic, 3, {1000, 1000, 1050, 1050}, {"CBorder=#000000"});
    AddText(circuit_, "T1", 20, 80);
    Paint({200, 200}, 1.0);
    EXPECT_EQ(state_.objectsDrawn, 1) << "the far rectangle lies outside the clip";
    EXPECT_EQ(state_.textsDrawn, 1);
    // Scale 2 shows twice the page.
    Paint({200, 200}, 2.0, {700, 700});
    EXPECT_EQ(state_.paintClip, (CDocRect{700, 700, 1100, 1100}));
    EXPECT_EQ(state_.objectsDrawn, 1);
    // Components only: no grid, no texts, no graphic objects.
    state_.SetPaintFlags(128);
    const QImage parts = Paint({200, 200}, 1.0);
    EXPECT_EQ(state_.objectsDrawn, 0);
    EXPECT_EQ(state_.textsDrawn, 0);
    EXPECT_EQ(CountColor(parts, 0x000000), 0) << "no grid either";
    state_.SetPaintFlags(128);
    // Selected only: the selected rectangle and the box; no grid.
    std::unordered_set<const void*> selected{nearBox};
    state_.selection = &selected;
    state_.box = {100, 100, 150, 150};
    state_.boxSection = 0;
    state_.boxPage = 0;
    state_.SetPaintFlags(1);
    const QImage only = Paint({200, 200}, 1.0);
    EXPECT_EQ(state_.objectsDrawn, 1);
    EXPECT_EQ(state_.textsDrawn, 0);
    EXPECT_EQ(only.pixel(125, 100) & 0xFFFFFF, 0x808080u) << "the box in the select-box colour";
    EXPECT_EQ(only.pixel(4, 4) & 0xFFFFFF, 0xFFFFFFu) << "no grid dot in a selected-only paint";
    // Unselected only: no box, the text, not the selected rectangle.
    state_.SetPaintFlags(2);
    const QImage rest = Paint({200, 200}, 1.0);
    EXPECT_EQ(state_.objectsDrawn, 0);
    EXPECT_EQ(state_.textsDrawn, 1);
    EXPECT_EQ(rest.pixel(125, 100) & 0xFFFFFF, 0xFFFFFFu) << "never a box in an unselected-only paint";
    state_.SetPaintFlags(3);
}

TEST_F(PageCircuit, ASelectedObjectShowsItsHandlesAtTheirScreenSize)
{
    const CCirRecord* box = AddObject(circuit_, kObjGraphic, 3, {40, 40, 120, 120}, {"CBorder=#000000"});
    std::unordered_set<const void*> selected{box};
    state_.selection = &selected;
    for (double zoom : {1.0, 0.5, 2.0}) {
        const QImage image = Paint({300, 300}, zoom);
        // Handles are 6 device pixels square about their points: the first (top-left) in the
        // anchor colour, since the object is the first selected one; the others in the selection
        // colour.
        const int x = static_cast<int>(40 / zoom), y = static_cast<int>(40 / zoom);
        EXPECT_EQ(image.pixel(x - 2, y - 2) & 0xFFFFFF, 0x00A000u) << zoom;
        EXPECT_EQ(image.pixel(x + 3, y + 3) & 0xFFFFFF, 0x00A000u) << zoom;
        EXPECT_NE(image.pixel(x + 4, y + 4) & 0xFFFFFF, 0x00A000u) << zoom;
        const int r = static_cast<int>(120 / zoom);
        EXPECT_EQ(image.pixel(r - 2, r - 2) & 0xFFFFFF, 0xFF0000u) << zoom;
        EXPECT_EQ(image.pixel(r + 3, r + 3) & 0xFFFFFF, 0xFF0000u) << zoom;
        EXPECT_NE(image.pixel(r + 4, r + 4) & 0xFFFFFF, 0xFF0000u) << zoom;
    }
}

TEST_F(PageCircuit, ARegionEnableBoxShowsItsExpressionUnlessItHasItsCheckBox)
{
    auto greenish = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                count += qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40;
            }
        return count;
    };
    CCirRecord* region = AddObject(circuit_, kObjGraphic, 18, {20, 20, 180, 100}, {"CBorder=#0000C0"});
    CCirAttrValue formula;
    formula.id = 20;
    formula.flags = kAttrShowsValue;
    formula.value = "V(X)>1";
    formula.EditPlace().offsetX = 8;
    formula.EditPlace().offsetY = 8;
    region->attributes.push_back(formula);
    EXPECT_GT(greenish(Paint({200, 120}, 1.0)), 10) << "the expression in the attribute-text colour";
    options_.attributeTexts = false;
    EXPECT_EQ(greenish(Paint({200, 120}, 1.0)), 0);
    options_.attributeTexts = true;
    // With its check box: the box (unticked: the value does not start with 1), no text.
    CCirRecord* checked = AddObject(circuit_, kObjGraphic, 18, {20, 20, 180, 100}, {"Check=True"});
    checked->attributes.push_back(formula);
    circuit_.objectList.Delete(circuit_.objectList.head);
    const QImage image = Paint({200, 120}, 1.0);
    EXPECT_EQ(greenish(image), 0);
    EXPECT_EQ(image.pixel(22, 30) & 0xFFFFFF, 0x000000u) << "the check box's left edge";
    EXPECT_EQ(image.pixel(29, 30) & 0xFFFFFF, 0xFFFFFFu) << "no tick";
}

TEST_F(PageCircuit, SheetBordersAndTitleBlocksAtTheSheetCorners)
{
    // Something at (1100, 900) makes the page two sheets wide and two high (1056 x 816 each).
    AddObject(circuit_, kObjGraphic, 3, {1090, 890, 1100, 900}, {"CBorder=#000000"});
    options_.gridStyle = kGridNone;
    auto at = [](const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    // No border: nothing at the sheet edges.
    QImage image = Paint({1200, 1000}, 2.0);
    EXPECT_EQ(at(image, 528, 100), 0xFFFFFFu);
    // Border: every sheet outlined in the Title Block Border colour.
    options_.border = 1;
    image = Paint({1200, 1000}, 2.0);
    EXPECT_EQ(at(image, 528, 100), 0x808080u) << "between the first two sheets";
    EXPECT_EQ(at(image, 100, 408), 0x808080u) << "between the first two rows";
    // Border One: one outline around the two by two sheets.
    options_.border = 2;
    image = Paint({1200, 1000}, 2.0);
    EXPECT_EQ(at(image, 528, 100), 0xFFFFFFu);
    EXPECT_EQ(at(image, 1056, 100), 0x808080u);
    EXPECT_EQ(at(image, 100, 816), 0x808080u);
    options_.border = 0;
    // A title block placed bottom-right is drawn at that corner of every sheet, ending on the
    // sheet's last column and row; a User one where it lies.
    AddObject(circuit_, kObjGraphic, 19, {0, 0, 100, 50}, {"CBorder=#404040", "Placement=BottomRight"});
    image = Paint({1200, 1000}, 2.0);
    EXPECT_EQ(at(image, 477, 395), 0x404040u) << "its left edge on the first sheet";
    EXPECT_EQ(at(image, 1005, 395), 0x404040u) << "on the second sheet of the row";
    EXPECT_EQ(at(image, 477, 803), 0x404040u) << "on the second row";
    EXPECT_EQ(at(image, 25, 12), 0xFFFFFFu) << "not where its corners lie";
    options_.titleBlocks = false;
    image = Paint({1200, 1000}, 2.0);
    EXPECT_EQ(at(image, 477, 395), 0xFFFFFFu) << "the Title Block option off";
}

TEST_F(PageCircuit, PinNamesAndPinMarkersWhenThePartsFileAsksForThem)
{
    CCompDef definition;
    definition.shapeName = "Amp";
    definition.pins = {CCompDef::Pin{"IN", "", 0, 0}, CCompDef::Pin{"OUT", "", 10, 0}};
    CCirRecord* plain = AddObject(circuit_, kObjComponent, 0, {40, 80, 40, 80});
    plain->compDef = &definition;
    options_.gridStyle = kGridNone;
    auto blueish = [](const QImage& image, QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                count += qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60;
            }
        return count;
    };
    auto marker = [](const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    // Neither: no name above the pins (the Pin Connection colour is blue), no round marker.
    QImage image = Paint({200, 200}, 1.0);
    EXPECT_EQ(blueish(image, {41, 82 - 14, 30, 12}), 0);
    EXPECT_EQ(marker(image, 40, 80), 0xFFFFFFu) << "inside the placeholder's hollow pin square";
    // "Style=ShowPinText" and "ShowPinMarkers=True".
    auto data = std::const_pointer_cast<CObjectFileData>(plain->FileData().Get());
    data->keptKeys = {{-1, "Style=ShowPinText"}, {-1, "ShowPinMarkers=True"}};
    image = Paint({200, 200}, 1.0);
    EXPECT_GT(blueish(image, {41, 80 - 14, 30, 14}), 5) << "IN above and right of its pin";
    EXPECT_GT(blueish(image, {121, 80 - 14, 30, 14}), 5) << "OUT beside the second pin";
    EXPECT_EQ(marker(image, 40, 80), 0xA00000u) << "a filled marker in the Pin Markers colour";
    // A quarter turn: the second pin lies below the first, its name along it.
    data->orientation = 1;
    EXPECT_EQ(PinTextRect(1, {40, 160}, {0, -10}, {20, 0}), (CDocRect{40, 160, 50, 180}));
    image = Paint({200, 200}, 1.0);
    EXPECT_GT(blueish(image, {41, 161, 14, 30}), 5);
}

} // namespace page_geometry_test
