// Shapes painted through the drawing context onto an image and compared with golden PNGs of
// tests/gui/data/golden/: shipped symbols and drawn objects (arcs, blocks with clock and inversion
// pins, polygons, texts, selection handles, an included shape) at zoom 1 and 2 as an editor draws
// them, and the bipolar transistor placed on a page in all eight orientations as components are.
//
// To remake the goldens after a deliberate change: ONDRIX_UPDATE_GOLDEN=1 test_gui
// --gtest_filter='ShapePaintGolden*', then look at the PNGs before committing them.
#include "components/comp_libraries.h"
#include "components/shape_libraries.h"
#include "gui/draw_context.h"
#include "gui/shape_painter.h"
#include "support/cir_object.h"
#include "golden_compare.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr golden::Tolerance kShapeTolerance{8, 1, 0.002};

std::string ShippedShapeFolder()
{
    // ONDRIX_TEST_DATA is <source>/tests/gui/data.
    return (std::filesystem::path(ONDRIX_TEST_DATA).parent_path().parent_path().parent_path() / "data" / "library").string();
}

bool LoadShapeSceneFont()
{
    const char* file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0;
}

class ShapePaintGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadShapeSceneFont()) << "install fonts-dejavu-core (scripts/install-deps.sh)";
        SetShapeLibraryPaths({ShippedShapeFolder() + "/standard.shp"}, {ShippedShapeFolder() + "/standard.tbk"});
        ASSERT_EQ(LoadShapeLibraries(), 0);
    }
    ~ShapePaintGolden() override { SetShapeLibraryPaths({}, {}); }

    static QImage WhiteImage(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
};

// A shape of every drawn object kind, in editor coordinates.
CShapeDef ObjectsShape()
{
    CShapeDef shape;
    shape.name = "Objects";
    CShapeObject* block = shape.AddObject(kShapeBlock);
    MakeBlockAtPoint(block, 16, 16, 6);
    block->pins[0].kind = kBlockPinClock;
    block->pins[1].kind = kBlockPinInv;
    block->pins[4].kind = kBlockPinInvClock;
    CShapeObject* arc = shape.AddObject(kShapeArc);
    arc->rect = {64, 8, 96, 40};
    arc->arcStart = {96, 24};
    arc->arcEnd = {64, 24};
    CShapeObject* polygon = shape.AddObject(kShapePolyClosed);
    polygon->points = {{104, 8}, {136, 8}, {120, 36}};
    polygon->UpdatePolyBounds();
    polygon->fillColor = 0x00C000;
    CShapeObject* diamond = shape.AddObject(kShapeDiamond);
    diamond->rect = {64, 48, 96, 72};
    diamond->fillColor = kColorNone;
    CShapeObject* ellipse = shape.AddObject(kShapeEllipse);
    ellipse->rect = {104, 48, 136, 72};
    ellipse->borderColor = 0x800000;
    CShapeObject* line = shape.AddObject(kShapeLine);
    line->rect = {16, 72, 56, 72};
    line->lineEnds = kLineEndArrowF | kLineBeginArrowF;
    line->weight = 2;
    CShapeObject* dashed = shape.AddObject(kShapeLine);
    dashed->rect = {64, 80, 136, 80};
    dashed->pattern = 1;
    CShapeObject* text = shape.AddObject(kShapeText);
    text->text = "Amp";
    text->rect = {16, 84, 56, 100};
    text->font.height = -12;
    text->font.faceIndex = static_cast<uint16_t>(GetFaceIndex("DejaVu Sans"));
    CShapeObject* selected = shape.AddObject(kShapeRectangle);
    selected->rect = {104, 88, 136, 104};
    selected->fillColor = kColorNone;
    selected->flags = kShapeObjectSelected;
    return shape;
}

void PaintEditorScene(QImage& image, double zoom)
{
    QPainter qp(&image);
    CDrawContext dc(&qp);
    CShapePainter painter(dc, kShapePaintNormal);
    painter.zoomX = painter.zoomY = zoom;
    const CShapeDef objects = ObjectsShape();
    painter.PaintShape(objects, 0, 0, 0, kPaintDraw | kPaintHandles);
    // Shipped symbols in a row below, each at its own offset.
    const char* const names[] = {"Resistor", "Capacitor", "Inductor", "Diode", "Opamp", "Ground", "ANIMATED SPDT SWITCH"};
    int x = 16;
    for (const char* name : names) {
        const CShapeDef* shape = ShapeLibrarySet().FindShape(name);
        ASSERT_NE(shape, nullptr) << name;
        painter.PaintShape(*shape, 0, x - shape->extent.x1, 140 - shape->extent.y1, kPaintDraw);
        x += shape->extent.Width() + 12;
    }
}

TEST_F(ShapePaintGolden, ObjectsAndSymbolsAtTwoZooms)
{
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        QImage image = WhiteImage(static_cast<int>(480 * zoom), static_cast<int>(200 * zoom));
        PaintEditorScene(image, zoom);
        const std::string name = zoom == 1.0 ? "shape_objects_zoom1" : "shape_objects_zoom2";
        golden::ExpectMatchesGolden(image, name + ".png", name, kShapeTolerance);
    }
}

TEST_F(ShapePaintGolden, TheTransistorInAllEightOrientationsAsAComponent)
{
    ASSERT_EQ(EnsureComponentLibraries(), 0);
    const CCompDef* npn = FindCompDef("NPN");
    ASSERT_NE(npn, nullptr);
    QImage image = WhiteImage(8 * 64, 96);
    {
        QPainter qp(&image);
        CDrawContext dc(&qp);
        CShapePainter painter(dc, kShapePaintNormal);
        for (int orientation = 0; orientation < 8; ++orientation)
            EXPECT_TRUE(PaintComponentOfDefinition(painter, npn, orientation, 32 + 64 * orientation, 48, orientation == 5));
    }
    golden::ExpectMatchesGolden(image, "shape_npn_orientations.png", "shape_npn_orientations", kShapeTolerance);
}

TEST_F(ShapePaintGolden, AMissingShapePaintsThePlaceholder)
{
    CCompDef definition;
    definition.name = "Gadget";
    definition.shapeName = "Nowhere";
    QImage image = WhiteImage(40, 40);
    QPainter qp(&image);
    CDrawContext dc(&qp);
    CShapePainter painter(dc, kShapePaintNormal);
    EXPECT_FALSE(PaintComponentOfDefinition(painter, &definition, 0, 10, 10, false));
    qp.end();
    // The placeholder's rectangle 0,0 to 20,20 at the position, in the component colour (blue) and
    // filled with the page's brush of that colour; nothing outside it.
    EXPECT_EQ(image.pixel(10, 15), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(32, 32), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(9, 9), qRgb(255, 255, 255));
}

// A current arrow is drawn in an editor; on a page only while the page shows a run's values.
TEST_F(ShapePaintGolden, ACurrentArrowOnAPageWaitsForRunValues)
{
    CShapeDef shape;
    shape.name = "Arrow";
    shape.AddObject(kShapeCurrent)->rect = {2, 10, 30, 10};
    auto paintedPixels = [&](int flags, bool shown) {
        QImage image = WhiteImage(40, 20);
        QPainter qp(&image);
        CDrawContext dc(&qp);
        CShapePainter painter(dc, kShapePaintNormal);
        painter.runValuesShown = shown;
        painter.PaintShape(shape, 0, 0, 0, flags);
        qp.end();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) != qRgb(255, 255, 255);
        return count;
    };
    EXPECT_GT(paintedPixels(kPaintDraw, false), 20);
    EXPECT_EQ(paintedPixels(kPaintComponent, false), 0);
    EXPECT_GT(paintedPixels(kPaintComponent, true), 20);
}

// A title block drawn into its rectangle at twice its size: the fields with values replace their
// variables; one without ("#CHECKED") stays as written.
TEST_F(ShapePaintGolden, ATitleBlockShowsItsFieldValues)
{
    CShapeDef block;
    block.name = "Frame";
    CShapeObject* frame = block.AddObject(kShapeRectangle);
    frame->rect = {0, 0, 200, 48};
    frame->fillColor = kColorNone;
    block.AddObject(kShapeLine)->rect = {0, 24, 200, 24};
    const uint16_t face = static_cast<uint16_t>(GetFaceIndex("DejaVu Sans"));
    auto text = [&](const char* value, CShapeRect rect) {
        CShapeObject* object = block.AddObject(kShapeText);
        object->text = value;
        object->rect = rect;
        object->font.height = -10;
        object->font.faceIndex = face;
    };
    text("#TITLE", {4, 4, 196, 20});
    text("Sheet #SHEET of #MAXSHEET", {4, 28, 120, 44});
    text("#CHECKED", {124, 28, 196, 44});
    block.ComputeExtent();
    const std::vector<std::pair<std::string, std::string>> values = {
        {"# TITLE", "Divider"}, {"# SHEET", "2"}, {"# MAXSHEET", "3"}};
    QImage image = WhiteImage(420, 110);
    {
        QPainter qp(&image);
        CDrawContext dc(&qp);
        CShapePainter painter(dc, kShapePaintNormal);
        EXPECT_TRUE(PaintTitleBlock(painter, &block, values, 10, 10, 410, 106));
        EXPECT_FALSE(PaintTitleBlock(painter, nullptr, values, 0, 0, 10, 10));
    }
    golden::ExpectMatchesGolden(image, "shape_title_block.png", "shape_title_block", kShapeTolerance);
}

// A placed part as the painter reads it: its attributes by id.
class ShapeScenePart : public CCirObject {
public:
    explicit ShapeScenePart(std::vector<std::pair<int, std::string>> values) : values_(std::move(values)) {}
    int GetLevel() const override { return 1; }
    bool HasOwnKindAttribute() const override { return true; }
    std::string GetAttrValue(CCirAttr attr) const override
    {
        for (const auto& [id, value] : values_)
            if (id == attr.id)
                return value;
        return "";
    }

private:
    std::vector<std::pair<int, std::string>> values_;
};

// The animated parts of the shipped library at rest, as components: switches open and (by their
// STATE) closed or up, an LED of its own colour, the meter's digital and analog faces, the bar
// between its HIGH and LOW, relay, motor, digital LED, seven-segment display, digital switch.
TEST_F(ShapePaintGolden, AnimatedPartsShowTheirSettings)
{
    ASSERT_EQ(EnsureComponentLibraries(), 0);
    struct Placed {
        const char* definition;
        int x, y;
        std::vector<std::pair<int, std::string>> attrs;
    };
    const Placed parts[] = {
        {"ANIMATED SPST SWITCH", 16, 40, {}},
        {"ANIMATED SPST SWITCH", 96, 40, {{61, "Closed"}}},
        {"ANIMATED SPDT SWITCH", 176, 40, {{61, "Up"}}},
        {"ANIMATED DPST SWITCH", 256, 40, {}},
        {"ANIMATED TRAFFIC LIGHT", 336, 24, {}},
        {"ANIMATED ANALOG LED", 408, 72, {{94, "#00C000"}}},
        {"ANIMATED METER", 16, 200, {}},
        {"ANIMATED METER", 128, 200, {{73, "Analog"}, {72, "Volts"}, {75, "Off"}, {64, "5"}, {65, "-5"}}},
        {"ANIMATED ANALOG BAR", 248, 200, {{64, "4"}, {65, "0"}}},
        {"ANIMATED RELAY", 320, 136, {}},
        {"ANIMATED DC MOTOR", 376, 120, {}},
        {"DIGITAL LED", 16, 272, {}},
        {"SEVEN SEGMENT", 360, 208, {}},
        {"DIGITAL SWITCH", 136, 280, {{61, "0"}}},
    };
    QImage image = WhiteImage(480, 336);
    {
        QPainter qp(&image);
        CDrawContext dc(&qp);
        CShapePainter painter(dc, kShapePaintNormal);
        for (const Placed& part : parts) {
            const CCompDef* definition = FindCompDef(part.definition);
            ASSERT_NE(definition, nullptr) << part.definition;
            const ShapeScenePart item(part.attrs);
            EXPECT_TRUE(PaintComponentOfDefinition(painter, definition, 0, part.x, part.y, false, &item)) << part.definition;
        }
    }
    golden::ExpectMatchesGolden(image, "shape_animated_parts.png", "shape_animated_parts", kShapeTolerance);
}

} // namespace
