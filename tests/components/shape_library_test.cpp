// Shapes: their text read and written back, the eight orientations, hit tests in the editor's
// geometry, the shipped libraries (a shape for every definition of the component library) and what
// a damaged library file says.
#include "components/comp_def.h"
#include "components/comp_libraries.h"
#include "components/shape_def.h"
#include "components/shape_geometry.h"
#include "components/shape_libraries.h"
#include "components/shape_text.h"
#include "components/title_blocks.h"
#include "support/status_codes.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ShapeLibraryFolder()
{
    // ONDRIX_TEST_DATA is <source>/tests/components/data.
    return (std::filesystem::path(ONDRIX_TEST_DATA).parent_path().parent_path().parent_path() / "data" / "library").string();
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string CrLfLines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// One shape body read at a version.
CShapeDef ShapeFromBody(const std::string& body, uint32_t version, int* status = nullptr)
{
    CShapeTextReader reader;
    reader.lines = CShapeTextReader::SplitLines(body);
    reader.version = version;
    CShapeDef shape;
    const int rc = ReadShapeDef(reader, shape);
    if (status)
        *status = rc;
    return shape;
}

TEST(ShapeText, TheShippedLibrariesReadAndWriteBackByteForByte)
{
    for (const char* name : {"standard.shp", "standard.tbk"}) {
        SCOPED_TRACE(name);
        const std::string path = ShapeLibraryFolder() + "/" + name;
        const std::string bytes = FileBytes(path);
        ASSERT_FALSE(bytes.empty()) << path;
        CShapeLibraries set(std::filesystem::path(name).extension().string().substr(1).c_str());
        CShapeFile file(&set);
        ASSERT_EQ(file.ReadTextBytes(bytes, false), 0);
        EXPECT_TRUE(file.faults.empty());
        const std::string first = file.Text(kShapeTextVersion);
        EXPECT_EQ(first, bytes);
        CShapeFile again(&set);
        ASSERT_EQ(again.ReadTextBytes(first, false), 0);
        EXPECT_EQ(again.Text(kShapeTextVersion), first);
    }
}

TEST(ShapeText, EveryObjectKindAndAttributeSurvivesTheRoundTrip)
{
    const std::string body = CrLfLines({
        "Name=Everything",
        "Line=0,0,16,8", "BColor=#FF0000", "Weight=3", "Pattern=Dash", "EndPoint=ArrowF", "BeginPoint=Dot",
        "Rectangle=0,0,16,8", "FColor=None",
        "Ellipse=1,2,3,4", "FColor=#00FF00",
        "Diamond=0,0,8,8",
        "Arc=0,0,16,16 , 16,8,0,8",
        "Block=0,0,40,24,0,2", "BlockLine=\"Clock\",8,-8", "BlockLine=\"InvClock\",8,32", "FColor=None",
        "PolyClosed=3", "PolyLine=0,0", "PolyLine=8,0", "PolyLine=4,6", "FColor=None",
        "PolyOpen=2", "PolyLine=0,0", "PolyLine=5,5",
        "Text=\"two\\nlines \\\\ \"", "TextInfo=0,0,40,12,-10,4,\"Arial\",5", "TextUp=True",
        "Animated Meter=0,0,48,48",
        "Current=0,0,16,0",
    });
    CShapeDef shape = ShapeFromBody(body, kShapeTextVersion);
    ASSERT_EQ(shape.ObjectCount(), 11);
    EXPECT_EQ(shape.objects[0].lineEnds, kLineEndArrowF | kLineBeginDot);
    EXPECT_EQ(shape.objects[0].borderColor, 0x0000FFu);   // red in the low byte
    EXPECT_EQ(shape.objects[0].weight, 3);
    EXPECT_EQ(shape.objects[0].pattern, 1);
    EXPECT_EQ(shape.objects[2].fillColor, 0x00FF00u);
    EXPECT_EQ(shape.objects[4].arcStart, (CShapePoint{16, 8}));
    ASSERT_EQ(shape.objects[5].pins.size(), 2u);
    EXPECT_EQ(shape.objects[5].pins[1].kind, kBlockPinInvClock);
    EXPECT_EQ(shape.objects[6].rect, (CShapeRect{0, 0, 8, 6}));   // the points' bounds
    EXPECT_EQ(shape.objects[8].text, "two\r\nlines \\ ");
    EXPECT_EQ(shape.objects[8].textOrientation, 5);
    EXPECT_EQ(shape.objects[8].textUp, 1);
    std::string written;
    WriteShapeDef(written, shape, kShapeTextVersion);
    EXPECT_EQ(written, body);
}

TEST(ShapeText, OlderVersionsWriteTheirOwnForms)
{
    // The ",SOLID" rule of texts before 10.00.
    struct Case {
        const char* line;
        uint32_t version;
        uint32_t fill;
    };
    const Case cases[] = {
        {"Rectangle=0,0,16,8", 0x90000, kColorNone},
        {"Rectangle=0,0,16,8,SOLID", 0x90000, kColorDefault},
        {"Rectangle=0,0,16,8", 0xa0000, kColorDefault},
        {"Rectangle=0,0,16,8,SOLID", 0xa0000, kColorDefault},
        {"Line=0,0,16,8", 0x90000, kColorDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CShapeDef shape = ShapeFromBody(CrLfLines({"Name=A", c.line}), c.version);
        ASSERT_EQ(shape.ObjectCount(), 1);
        EXPECT_EQ(shape.objects[0].fillColor, c.fill);
    }
    // A Picture written below 11.00 comes back as a Rectangle; a Text with a quote below 10.01 as a
    // single quote.
    CShapeDef shape;
    shape.name = "Old";
    shape.AddObject(kShapePicture)->rect = {0, 0, 8, 8};
    CShapeObject* text = shape.AddObject(kShapeText);
    text->text = "say \"hi\"";
    text->rect = {0, 0, 30, 12};
    std::string written;
    WriteShapeDef(written, shape, 0xa0000);
    const CShapeDef back = ShapeFromBody(written, 0xa0000);
    ASSERT_EQ(back.ObjectCount(), 2);
    EXPECT_EQ(back.objects[0].type, kShapeRectangle);
    EXPECT_EQ(back.objects[1].text, "say 'hi'");
    EXPECT_EQ(back.objects[1].rect, (CShapeRect{0, 0, 30, 12}));
}

TEST(ShapeText, AnUnresolvedRootIsNotWritten)
{
    CShapeDef shape = ShapeFromBody(CrLfLines({"Name=Outer", "Root=\"Inner\",8,0,1"}), kShapeTextVersion);
    ASSERT_EQ(shape.ObjectCount(), 1);
    EXPECT_EQ(shape.objects[0].rootOrientation, 1);
    std::string written;
    WriteShapeDef(written, shape, kShapeTextVersion);
    EXPECT_EQ(written, "Name=Outer\r\n");
}

TEST(ShapeText, IncludedShapesOfOldTextsArePlacedByTheirOrigin)
{
    // Before 10.00 a Root's place is the corner of the turned included shape; written back in the
    // old form it is that corner again.
    CShapeDef inner = ShapeFromBody(CrLfLines({"Name=Inner", "Line=8,4,24,12"}), kShapeTextVersion);
    inner.ComputeExtent();
    CShapeDef outer = ShapeFromBody(CrLfLines({"Name=Outer", "Root=\"Inner\",100,50,1"}), 0x90000);
    ASSERT_EQ(outer.oldPlacement, 1);
    outer.objects[0].included = &inner;
    ConvertOldRootPlacement(outer);
    // Orientation 1 turns the extent 8,4..24,12 to -12,8..-4,24: its corner -12,8 lay at 100,50.
    EXPECT_EQ(outer.objects[0].rootPlace, (CShapePoint{112, 42}));
    outer.ComputeExtent();
    EXPECT_EQ(outer.extent, (CShapeRect{100, 50, 108, 66}));
    std::string old;
    WriteShapeDef(old, outer, 0x90000);
    EXPECT_EQ(old, CrLfLines({"Name=Outer", "Root=\"Inner\",100,50,1"}));
}

TEST(ShapeOrientation, EightOrientationsOfAPointTable)
{
    // (x, y) = (3, 1) turned by each orientation: quarter turns, then y negated for 4 to 7.
    const CShapePoint expected[8] = {{3, 1}, {-1, 3}, {-3, -1}, {1, -3}, {3, -1}, {-1, -3}, {-3, 1}, {1, 3}};
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(ShapeTransformPoint(o, 3, 1), expected[o]) << o;
    EXPECT_EQ(ShapeTransformPoint(5, 1, 0), (CShapePoint{0, -1}));
    EXPECT_EQ(ShapeTransformPoint(2, 3, 1, 10, 20), (CShapePoint{7, 19}));
    // The composition table is the inner turn followed by the outer one.
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b) {
            const CShapePoint inner = ShapeTransformPoint(b, 5, 2);
            EXPECT_EQ(ShapeTransformPoint(a, inner.x, inner.y), ShapeTransformPoint(ComposeOrientation(a, b), 5, 2))
                << a << " " << b;
        }
}

TEST(ShapeObjects, TypeTableBlocksAndSelectionBounds)
{
    EXPECT_STREQ(ShapeTypeName(0), "");
    EXPECT_EQ(ShapeTypeCode("Root"), 0);
    EXPECT_EQ(ShapeTypeCode("animated meter"), kShapeMeter);
    // A block of 5 pins by click: 24 x 48, three pins a side, the last one "None".
    CShapeObject block;
    ASSERT_TRUE(MakeBlockAtPoint(&block, 0, 0, 5));
    EXPECT_EQ(block.rect, (CShapeRect{0, 0, 24, 48}));
    ASSERT_EQ(block.pins.size(), 6u);
    EXPECT_EQ(block.pins[5].kind, kBlockPinNone);
    EXPECT_EQ(block.pins[0].kind, kBlockPinLine);
    // Wider than tall: pins above and below; taller than wide: left and right.
    CShapeObject wide;
    wide.type = kShapeBlock;
    ASSERT_TRUE(wide.LayoutBlockPins({0, 0, 40, 24}, nullptr, 16, -1));
    EXPECT_LT(wide.pins[0].y, 0);
    EXPECT_GT(wide.pins.back().y, 24);
    CShapeObject tall;
    tall.type = kShapeBlock;
    ASSERT_TRUE(tall.LayoutBlockPins({0, 0, 24, 40}, nullptr, 16, -1));
    EXPECT_LT(tall.pins[0].x, 0);
    EXPECT_GT(tall.pins.back().x, 24);
    // Scaling a polygon into a rectangle without width leaves it unchanged.
    CShapeObject polygon;
    polygon.type = kShapePolyOpen;
    polygon.points = {{0, 0}, {8, 8}};
    polygon.UpdatePolyBounds();
    polygon.SetRect({0, 0, 0, 16});
    EXPECT_EQ(polygon.points[1], (CShapePoint{8, 8}));
    CShapeDef empty;
    CShapeRect bounds;
    EXPECT_EQ(empty.GetSelectionBounds(&bounds, 1, false), 0);
    EXPECT_EQ(bounds, (CShapeRect{1000, 1000, 1000, 1000}));
}

TEST(ShapeGeometry, HitTestsAtATableOfPoints)
{
    CShapeDef shape;
    shape.AddObject(kShapeRectangle)->rect = {0, 0, 40, 20};    // 0
    shape.AddObject(kShapeLine)->rect = {0, 40, 40, 40};        // 1: horizontal
    shape.AddObject(kShapeLine)->rect = {60, 0, 100, 40};       // 2: diagonal
    shape.AddObject(kShapeText)->rect = {0, 60, 30, 72};        // 3
    struct Case {
        int x, y;
        double zoom;
        int object;
    };
    const Case cases[] = {
        {10, 10, 1, 0},  {41, 21, 1, 0},   {42, 22, 1, -1},  {20, 41, 1, 1},  {20, 43, 1, -1},
        {80, 20, 1, 2},  {80, 25, 1, -1},  {10, 65, 1, 3},   {20, 20, 2, 0},  {160, 40, 2, 2},
        {160, 60, 2, -1}, {200, 200, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " zoom " << c.zoom);
        EXPECT_EQ(ShapeEditHitTest(shape, c.x, c.y, c.zoom, c.zoom, -1).object, c.object);
    }
    // A selected rectangle reports the handle under the point; later objects lie on top.
    shape.objects[0].flags = kShapeObjectSelected;
    EXPECT_EQ(ShapeEditHitTest(shape, 40, 20, 1, 1, -1).handle, kHandleRight | kHandleBottom);
    EXPECT_EQ(ShapeEditHitTest(shape, 20, 0, 1, 1, -1).handle, kHandleTop);
    shape.AddObject(kShapeEllipse)->rect = {5, 5, 15, 15};
    EXPECT_EQ(ShapeEditHitTest(shape, 10, 10, 1, 1, -1).object, 4);
    // Box selection selects what meets the box.
    shape.SetSelection(0);
    CShapeRect box{-5, 30, 50, 50};
    EXPECT_EQ(ShapeEditSelectInBox(shape, &box, false), 1);
    EXPECT_TRUE(shape.objects[1].Selected());
}

TEST(ShapeGeometry, TurnsKeepLengthsAndBlocksReorderTheirPins)
{
    CShapeObject line;
    line.type = kShapeLine;
    line.rect = {0, 0, 20, 0};
    const CShapePoint centre = RotateCentre(line.rect, 1, 10, 0);
    TransformShapeObject(line, 1, centre.x, centre.y, 10, 0);
    EXPECT_EQ(line.rect, (CShapeRect{10, -10, 10, 10}));
    // Mirroring a wide block exchanges its rows; a half turn reverses the whole array.
    CShapeObject block;
    block.type = kShapeBlock;
    ASSERT_TRUE(block.LayoutBlockPins({0, 0, 40, 24}, nullptr, 16, -1));
    for (size_t i = 0; i < block.pins.size(); ++i)
        block.pins[i].kind = static_cast<int>(i % 5);
    std::vector<CBlockPin> mirrored = block.pins;
    ReorderBlockPins(mirrored, 4, true);
    const size_t n = block.pins.size() / 2;
    EXPECT_EQ(mirrored[0], block.pins[n]);
    std::vector<CBlockPin> turned = block.pins;
    ReorderBlockPins(turned, 2, true);
    EXPECT_EQ(turned[0], block.pins.back());
    // Dragged animated objects snap: a meter 20 high is 48, a relay 10 wide 16.
    EXPECT_EQ(SnapDraggedCorner(kShapeMeter, 0, 0, 40, 20).y, 48);
    EXPECT_EQ(SnapDraggedCorner(kShapeRelay, 0, 0, 10, 40).x, 16);
}

// Counts the bands drawn: each one drawn is erased by drawing it again.
class CountingCanvas : public CShapeTrackerCanvas {
public:
    void DrawBand(const CShapeTracker& tracker) override
    {
        ++draws;
        last = tracker.drag;
    }
    int draws = 0;
    CShapeRect last;
};

TEST(ShapeGeometry, TheRubberBandSnapsAndLeavesNothingDrawn)
{
    CountingCanvas canvas;
    auto drag = [&](int type, CShapeRect start, int flags, std::initializer_list<CShapePoint> moves, CShapeRect* end) {
        CShapeTracker tracker;
        CTrackerArgument argument;
        argument.canvas = &canvas;
        tracker.Message(kTrackSetCanvas, &argument);
        argument.type = type;
        tracker.Message(kTrackSetType, &argument);
        tracker.constrain = true;
        argument.flags = flags;
        argument.rect = start;
        tracker.Message(kTrackStart, &argument);
        for (const CShapePoint& point : moves) {
            argument.x = point.x;
            argument.y = point.y;
            tracker.Message(kTrackMove, &argument);
        }
        const int result = tracker.Message(kTrackEnd, &argument);
        *end = argument.rect;
        return result;
    };
    CShapeRect end;
    // A new meter dragged 40 by 20 is 40 by 48; a relay 10 wide is 16 wide.
    EXPECT_EQ(drag(kShapeMeter, {0, 0, 0, 0}, kTrackRightEdge | kTrackBottomEdge, {{20, 10}, {40, 20}}, &end), 1);
    EXPECT_EQ(end, (CShapeRect{0, 0, 40, 48}));
    EXPECT_EQ(canvas.draws % 2, 0);
    drag(kShapeRelay, {0, 0, 0, 0}, kTrackRightEdge | kTrackBottomEdge, {{10, 42}}, &end);
    EXPECT_EQ(end, (CShapeRect{0, 0, 16, 40}));
    // A motor keeps its size; a click without a drag ends empty.
    drag(kShapeMotor, {0, 0, 48, 64}, kTrackResize | kTrackRightEdge | kTrackBottomEdge, {{100, 100}}, &end);
    EXPECT_EQ(end, (CShapeRect{0, 0, 48, 64}));
    EXPECT_EQ(drag(kShapeRectangle, {5, 5, 5, 5}, kTrackRightEdge | kTrackBottomEdge, {}, &end), 0);
    // A constrained line keeps the anchor's y when it goes more across than up; the left edge of
    // a resized box moves with its right edge as the anchor.
    drag(kShapeLine, {0, 0, 0, 0}, 0, {{40, 5}}, &end);
    EXPECT_EQ(end, (CShapeRect{0, 0, 40, 0}));
    drag(kShapeRectangle, {10, 10, 50, 30}, kTrackResize | kTrackLeftEdge | kTrackNormalize, {{0, 20}}, &end);
    EXPECT_EQ(end, (CShapeRect{0, 10, 50, 30}));
    EXPECT_EQ(canvas.draws % 2, 0);
    // Swapping the ends of an arc exchanges its points and which one is dragged.
    CShapeTracker tracker;
    CShapeObject arc;
    arc.type = kShapeArc;
    arc.arcStart = {1, 2};
    arc.arcEnd = {3, 4};
    CTrackerArgument argument;
    argument.object = &arc;
    tracker.Message(kTrackSetObject, &argument);
    argument.flags = kTrackArcStart;
    tracker.Message(kTrackStart, &argument);
    tracker.Message(kTrackSwapArcEnds, &argument);
    tracker.Message(kTrackGetArcStart, &argument);
    EXPECT_EQ(argument.point, (CShapePoint{3, 4}));
    EXPECT_EQ(tracker.flags & (kTrackArcStart | kTrackArcEnd), kTrackArcEnd);
}

TEST(ShapeGeometry, TheMeterScalesItselfAndNamesItsUnit)
{
    const CMeterRange volts = MeterAutoscale(0.37);
    EXPECT_EQ(volts.low, 0);
    EXPECT_EQ(volts.high, 1);
    const CMeterRange negative = MeterAutoscale(-42);
    EXPECT_EQ(negative.low, -100);
    EXPECT_EQ(negative.high, 0);
    EXPECT_EQ(MeterUnitText("1", false), "V");
    EXPECT_EQ(MeterUnitText("10", false), "10V");
    EXPECT_EQ(MeterUnitText("1m", false), "mV");
    EXPECT_EQ(MeterUnitText("1m", true), "mA");
}

TEST(TitleBlocks, VariablesPlacementsAndSubstitution)
{
    CShapeDef shape;
    shape.AddObject(kShapeText)->text = "Title: #TITLE, date #DATE and #title again; # no, #";
    EXPECT_EQ(CollectTitleBlockVariables(shape), (std::vector<std::string>{"#TITLE", "#DATE"}));
    EXPECT_EQ(TitleBlockPlacementFromName("topright"), 1);
    EXPECT_EQ(TitleBlockPlacementFromName("Somewhere"), 3);
    EXPECT_EQ(ExpandedTitleBlockName("#TITLE"), "# TITLE");
    const std::vector<std::pair<std::string, std::string>> values = {{"# TITLE", "Amp #TITLE"}, {"NAME", "x"}};
    EXPECT_EQ(SubstituteTitleBlockVariables(values, "#TITLE / #CHECKED"), "Amp #TITLE / #CHECKED");
}

class ShapeLibraryFiles : public ::testing::Test {
protected:
    ~ShapeLibraryFiles() override { SetShapeLibraryPaths({}, {}); }
    std::string Write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    testdoubles::MessageEnvironment messages;
    TempDir dir;
};

TEST_F(ShapeLibraryFiles, EveryComponentDefinitionFindsItsShape)
{
    SetShapeLibraryPaths({ShapeLibraryFolder() + "/standard.shp"}, {ShapeLibraryFolder() + "/standard.tbk"});
    ASSERT_EQ(LoadShapeLibraries(), 0);
    ASSERT_EQ(EnsureComponentLibraries(), 0);
    std::vector<std::string> warnings;
    EXPECT_EQ(ShapeLibrarySet().MissingShapeWarnings(&warnings, 1000), 0) << (warnings.empty() ? "" : warnings[0]);
    // The included blade of the changeover switch is resolved and placed.
    const CShapeDef* spdt = ShapeLibrarySet().FindShape("animated spdt switch");
    ASSERT_NE(spdt, nullptr);
    ASSERT_EQ(spdt->ObjectCount(), 1);
    EXPECT_NE(spdt->objects[0].included, nullptr);
    EXPECT_EQ(spdt->extent, (CShapeRect{0, -16, 48, 16}));
    EXPECT_NE(TitleBlockLibrarySet().FindShape("Standard"), nullptr);
    EXPECT_TRUE(messages.presenter.boxes.empty());
}

// Each pin of each shipped definition (grid units) lies on the end of a line of its shape; a shape
// of animated objects, whose leads the painter draws, holds the pin within its extent.
TEST_F(ShapeLibraryFiles, EveryPinOfEveryDefinitionMeetsItsShape)
{
    SetShapeLibraryPaths({ShapeLibraryFolder() + "/standard.shp"}, {});
    ASSERT_EQ(LoadShapeLibraries(), 0);
    ASSERT_EQ(EnsureComponentLibraries(), 0);
    int checked = 0;
    for (const auto& library : ComponentFiles())
        for (const CCompDef& definition : library->definitions) {
            const CShapeDef* shape = ShapeOfComponent(&definition);
            ASSERT_NE(shape, nullptr);
            bool drawnByPainter = false;
            std::vector<CShapePoint> ends;
            for (const CShapeObject& object : shape->objects) {
                if (object.type == kShapeLine) {
                    ends.push_back({object.rect.x1, object.rect.y1});
                    ends.push_back({object.rect.x2, object.rect.y2});
                } else if (IsAnimatedShapeType(object.type) || object.type == kShapeRoot) {
                    drawnByPainter = true;
                }
            }
            for (const CCompDef::Pin& pin : definition.pins) {
                SCOPED_TRACE(definition.name + " pin " + pin.name);
                const CShapePoint at{8 * pin.x, 8 * pin.y};
                if (drawnByPainter) {
                    CShapeRect around = shape->extent;
                    around.Inflate(8, 8);
                    EXPECT_TRUE(around.Contains(at.x, at.y));
                } else {
                    EXPECT_NE(std::find(ends.begin(), ends.end(), at), ends.end());
                }
                ++checked;
            }
        }
    EXPECT_GT(checked, 400);
}

TEST_F(ShapeLibraryFiles, ADamagedSectionIsNamedWithItsLineAndTheRestLoads)
{
    const std::string path = Write("mixed.shp", CrLfLines({"[Main]", "FileType=shp", "Version=11.00", "Count=3", "",
                                                           "[shapedef]", "Name=First", "Line=0,0,8,0", "",
                                                           "[shapedef]", "Name=Broken", "Rectangle=0,0,x,8", "",
                                                           "[shapedef]", "Name=Last", "PolyOpen=2", "PolyLine=0,0",
                                                           "PolyLine=4,q"}));
    const std::string other = Write("other.shp", CrLfLines({"[Main]", "FileType=tbk", "Version=11.00"}));
    const std::string old = Write("old.shp", CrLfLines({"[Main]", "FileType=shp", "Version=9.00"}));
    SetShapeLibraryPaths({path, other, old}, {});
    LoadShapeLibraries();
    ASSERT_EQ(ShapeLibrarySet().Count(), 1);
    EXPECT_NE(ShapeLibrarySet().FindShape("First"), nullptr);
    EXPECT_EQ(ShapeLibrarySet().FindShape("Broken"), nullptr);
    EXPECT_EQ(ShapeLibrarySet().FindShape("Last"), nullptr);
    ASSERT_GE(messages.presenter.boxes.size(), 4u);
    EXPECT_EQ(messages.presenter.boxes[0].text, "Bad format in loading file '" + path +
                                                    "'.\nSection [shapedef], line 12: in the shape 'Broken', the "
                                                    "rectangle needs four whole numbers.");
    EXPECT_EQ(messages.presenter.boxes[1].text, "Bad format in loading file '" + path +
                                                    "'.\nSection [shapedef], line 18: in the shape 'Last', a polygon "
                                                    "point needs two whole numbers.");
    EXPECT_NE(messages.presenter.boxes[2].text.find("This File is not a recognizable format."), std::string::npos);
    EXPECT_EQ(messages.presenter.boxes[3].text, "Can't read the version of " + old + ".");
}

// Lookups by name through the sorted index and without it, the special names, unique names, empty
// groups, versions and shapes that include each other.
TEST_F(ShapeLibraryFiles, LookupsGroupsVersionsAndIncludedShapes)
{
    const std::string text = CrLfLines({"[Main]", "FileType=shp", "Version=11.00", "Count=4", "", "[group]",
                                        "Name=\"Empty\"", "", "[group]", "End=\"Empty\"", "", "[shapedef]",
                                        "Name=New_1", "Root=\"Loop B\",0,0,0", "Line=0,0,8,0", "", "[shapedef]",
                                        "Name=Loop B", "Root=\"New_1\",16,0,2", "", "[shapedef]",
                                        "Name=automacro", "Line=0,0,4,4", "", "[shapedef]", "Name=Zed",
                                        "Ellipse=0,0,8,8"});
    CShapeLibraries set("shp");
    set.files.push_back(std::make_unique<CShapeFile>(&set));
    CShapeFile& file = *set.files.back();
    ASSERT_EQ(file.ReadTextBytes(text, false), 0);
    set.ResolveAll();   // two shapes that include each other finish
    const CShapeDef* loop = file.FindShape("loop b");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->objects[0].included, file.FindShape("NEW_1"));
    // An empty group is written as its two sections and reads back as an empty group.
    ASSERT_EQ(file.root.children.size(), 1u);
    EXPECT_NE(file.Text(kShapeTextVersion).find("[group]\r\nName=\"Empty\"\r\n\r\n[group]\r\nEnd=\"Empty\"\r\n"),
              std::string::npos);
    // "AUTOMACRO" in any case is the automatic macro shape, whatever a file defines.
    EXPECT_EQ(set.FindShape("AutoMacro"), AutoMacroShape());
    EXPECT_EQ(file.FindShape("shape NOT found"), PlaceholderShape());
    // The index finds what the walk finds.
    file.BuildIndex(-1, true);
    EXPECT_TRUE(file.indexed);
    EXPECT_EQ(file.FindShape("zed"), file.shapes[3].get());
    EXPECT_EQ(file.FindShape("Loop B"), loop);
    EXPECT_EQ(file.FindShape("Nothing"), nullptr);
    file.FreeIndex();
    EXPECT_EQ(file.FindShape("zed"), file.shapes[3].get());
    EXPECT_EQ(file.UniqueShapeName("New"), "New_2");
    EXPECT_EQ(file.UniqueShapeName("Zed"), "Zed_1");
    // Marks reach the included shapes and stop at a cycle.
    file.shapes[0]->MarkUsed();
    EXPECT_EQ(file.shapes[1]->mark, 1);
    set.ClearMarks();
    EXPECT_EQ(file.shapes[1]->mark, 0);
    // Versions 10.00 and 10.01 read; any other is refused.
    for (const char* version : {"10.00", "10.01"}) {
        CShapeFile other(&set);
        EXPECT_EQ(other.ReadTextBytes(CrLfLines({"[Main]", "FileType=shp", (std::string("Version=") + version).c_str()}), false), 0)
            << version;
    }
    for (const char* version : {"10.1", "10.02", "11.01", "9.00"}) {
        CShapeFile other(&set);
        EXPECT_EQ(other.ReadTextBytes(CrLfLines({"[Main]", "FileType=shp", (std::string("Version=") + version).c_str()}), false),
                  kMsgCantReadVersion)
            << version;
    }
}

// Writing a library: the text replaces the file, whose earlier bytes stay as its backup; a file
// changed on the disk since it was read, or one that may not be written, is left as it is.
TEST_F(ShapeLibraryFiles, WritingKeepsABackupAndRefusesAFileChangedOnTheDisk)
{
    const std::string before = CrLfLines({"[Main]", "FileType=shp", "Version=11.00", "Count=1", "", "[shapedef]",
                                          "Name=One", "Line=0,0,8,0"});
    const std::string path = Write("mine.shp", before);
    CShapeLibraries set("shp");
    CShapeFile file(&set);
    ASSERT_EQ(file.ReadText(path, false), 0);
    CShapeDef* added = file.AppendShape();
    added->name = "Two";
    added->AddObject(kShapeEllipse)->rect = {0, 0, 8, 8};
    ASSERT_EQ(file.WriteText(kShapeTextVersion), 0);
    EXPECT_EQ(FileBytes(path), file.Text(kShapeTextVersion));
    EXPECT_NE(FileBytes(path).find("Name=Two"), std::string::npos);
    EXPECT_EQ(FileBytes(dir / "mine.bak_shp"), before);
    // Changed on the disk since: refused, the file stays.
    const std::string changed = FileBytes(path) + "; changed\r\n";
    std::ofstream(path, std::ios::binary) << changed;
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    EXPECT_EQ(file.WriteText(kShapeTextVersion), kMsgShapeFileChanged);
    EXPECT_EQ(FileBytes(path), changed);
    // A file that may not be written is left alone and the save counts as done.
    file.writable = false;
    EXPECT_EQ(file.WriteText(kShapeTextVersion), 0);
    EXPECT_EQ(FileBytes(path), changed);
}

TEST_F(ShapeLibraryFiles, AMissingShapeGivesThePlaceholderAndOneWarning)
{
    SetShapeLibraryPaths({Write("one.shp", CrLfLines({"[Main]", "FileType=shp", "Version=11.00", "Count=0"}))}, {});
    ASSERT_EQ(LoadShapeLibraries(), 0);
    CCompDef definition;
    definition.name = "Gadget";
    definition.shapeName = "Nowhere";
    bool missing = false;
    EXPECT_EQ(ShapeOfComponent(&definition, &missing), PlaceholderShape());
    EXPECT_TRUE(missing);
    EXPECT_EQ(PlaceholderShape()->extent, (CShapeRect{0, 0, 20, 20}));
    EXPECT_TRUE(ReportMissingShapeOnce("Gadget", "Nowhere"));
    EXPECT_FALSE(ReportMissingShapeOnce("Other", "nowhere"));
    // With a main frame the warning goes into the error window, without a box.
    EXPECT_TRUE(messages.presenter.boxes.empty());
    ASSERT_EQ(messages.presenter.errors.size(), 1u);
    EXPECT_EQ(messages.presenter.errors[0].text, "Warning a Component 'Gadget' uses shape 'Nowhere' which does not exist.\n");
    EXPECT_TRUE(messages.presenter.errors[0].noBox);
    // Every file failing leaves the set empty when the standard file fails too.
    EXPECT_EQ(ShapeLibrarySet().FindShape("automacro"), AutoMacroShape());
}

} // namespace

TEST_F(ShapeLibraryFiles, TheShapeGroupsAreMainAndEveryLibraryGroupOnceAndAListIsBroughtInLine)
{
    const std::string first = Write("first.shp", CrLfLines({"[Main]", "FileType=shp", "Version=11.00", "Count=2", "",
                                                            "[group]", "Name=\"Passive\"", "", "[group]",
                                                            "Name=\"Euro\"", "", "[shapedef]", "Name=ResEuro",
                                                            "Line=0,0,8,0", "", "[group]", "End=\"Euro\"", "",
                                                            "[group]", "End=\"Passive\"", "", "[group]",
                                                            "Name=\"Digital\"", "", "[group]", "End=\"Digital\"", "",
                                                            "[shapedef]", "Name=Plain", "Line=0,0,4,0"}));
    const std::string second = Write("second.shp", CrLfLines({"[Main]", "FileType=shp", "Version=11.00", "Count=0", "",
                                                              "[group]", "Name=\"passive\"", "", "[group]",
                                                              "End=\"passive\"", "", "[group]", "Name=\"Logic\"", "",
                                                              "[group]", "End=\"Logic\""}));
    SetShapeLibraryPaths({first, second}, {});
    ASSERT_EQ(LoadShapeLibraries(), 0);
    EXPECT_EQ(ShapeGroupNames(), (std::vector<std::string>{"Main", "Passive", "Euro", "Digital", "Logic"}));
    struct {
        std::vector<std::string> list;
        std::vector<std::string> synced;
    } const cases[] = {
        {{}, {"Main", "Passive", "Euro", "Digital", "Logic"}},
        // Unknown names go, repeats go, the kept order stays, the missing groups follow.
        {{"Logic", "Gone", "Main", "LOGIC"}, {"Logic", "Main", "Passive", "Euro", "Digital"}},
        {{"Digital", "Logic", "Euro", "Passive", "Main"}, {"Digital", "Logic", "Euro", "Passive", "Main"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> list = c.list;
        SyncShapeGroupList(list);
        EXPECT_EQ(list, c.synced);
    }
    // A component shows its alias's shape; an alias whose shape no library has, the own shape.
    CCompDef definition;
    definition.shapeName = "Plain";
    definition.aliases = {{"Euro", "ResEuro", false}, {"Logic", "NoSuchShape", false}};
    bool missing = true;
    EXPECT_EQ(ShapeOfComponent(&definition, 0, &missing), ShapeLibrarySet().FindShape("ResEuro"));
    EXPECT_FALSE(missing);
    EXPECT_EQ(ShapeOfComponent(&definition, 1, &missing), ShapeLibrarySet().FindShape("Plain"));
    EXPECT_EQ(ShapeOfComponent(&definition, -1, &missing), ShapeLibrarySet().FindShape("Plain"));
    EXPECT_EQ(ShapeOfComponent(&definition, 7, &missing), ShapeLibrarySet().FindShape("Plain"));
    EXPECT_FALSE(missing);
    ResetShapeLibraries();
}

TEST(ShapeChoice, TheOwnGroupThenThePriorityListPickTheAlias)
{
    CCompDef definition;
    definition.aliases = {{"Euro", "ResEuro", false}, {"DeMorgan", "NandDm", false}};
    struct {
        const char* own;
        std::vector<std::string> priority;
        int alias;
    } const cases[] = {
        {"", {"Main", "Euro"}, -1},              // "Main" first: the own shape
        {"", {"Euro", "Main"}, 0},
        {"", {"Other", "demorgan", "Euro"}, 1},  // groups are named without regard to case
        {"", {"Other"}, -1},                     // no group of the definition
        {"", {}, -1},
        {"DeMorgan", {"Euro"}, 1},               // the part's own group comes first
        {"Main", {"Euro"}, -1},
        {"Default", {"Euro"}, 0},                // a group the definition lacks: the list decides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        EXPECT_EQ(ChooseShapeAlias(definition, c.own, c.priority), c.alias);
    }
    CCompDef plain;
    EXPECT_EQ(ChooseShapeAlias(plain, "Euro", {"Euro"}), -1);
}
