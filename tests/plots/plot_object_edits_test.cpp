// The edits of an analysis window's graphic objects without a window: objects added from pixels,
// the undo step that holds the whole object list, deleting and moving the selection, closing a
// polygon, the formulas of texts, the rules of the text sheet's controls, and a new object saved
// with its circuit and read back.
#include "plots/plot_object_edits.h"

#include "../common/cirfile_fixtures.h"
#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/aobject_section.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "expr/expr_compile.h"
#include "plots/g2d_doc.h"
#include "plots/plot_default_records.h"
#include "plots/text_sheet_settings.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace plot_object_edits_test {

// A document shown in a window: it records undo steps.
struct ShownView : CDocObserver {
    void OnDocChange(CDoc&, const CDocChange& change) override { changes += change.redraw != 0 ? 1 : 0; }
    bool ShowsDocument() const override { return true; }
    int changes = 0;
};

class PlotObjectEdits : public ::testing::Test {
protected:
    PlotObjectEdits()
    {
        doc.Subscribe(shown);
        view.drawing = WinRect{0, 0, 1000, 500};
    }
    ~PlotObjectEdits() override
    {
        doc.Unsubscribe(shown);
        FreeExprSlots();
    }
    CPlotObject& Add(int kind, WinRect pixels, uint32_t flags = 0)
    {
        CPlotObject* object = AddPlotObject(doc, view, CObjectPage{}, flags, kind, -1, pixels);
        EXPECT_NE(object, nullptr);
        return *object;
    }

    CG2DDoc doc;
    ShownView shown;
    CObjectView view;   // absolute objects: 1/10000 of 1000 x 500 pixels
};

// Corners from pixels (absolute: 10 units a pixel across, 20 down), the default style by kind (the
// built-in default object), the undo step named after the kind, and the head of the list.
TEST_F(PlotObjectEdits, AnObjectAddedFromPixels)
{
    const struct {
        int kind;
        const char* undoName;
        double x2, y2;       // corner 2 (texts and polygons keep none)
        double middle;
        uint32_t border;
    } cases[] = {
        {kObjLine, "Add Line", 3000, 8000, 0, 0x800000},
        {kObjEllipse, "Add Ellipse", 3000, 8000, 0, 0x800000},
        {kObjText, "Add Text", 0, 0, 0, kColorNone},   // the default object's border is not applied to texts
        {kObjPolygon, "Add Polygon", 0, 0, 0, 0x800000},
        {kObjHorizontalTag, "Add Horizontal Tag", 3000, 8000, 6000, 0x800000},
        {kObjVerticalTag, "Add Vertical Tag", 3000, 8000, 2000, 0x800000},
    };
    for (const auto& c : cases) {
        CPlotObject& object = Add(c.kind, WinRect{100, 200, 300, 400});
        EXPECT_EQ(&object, &doc.objects.front()) << c.kind;
        EXPECT_EQ(object.kind, c.kind);
        EXPECT_STREQ(doc.UndoRecord()->Name(), c.undoName);
        const bool corner1 = c.kind != kObjPolygon;
        EXPECT_DOUBLE_EQ(object.x1, corner1 ? 1000.0 : 0.0) << c.kind;
        EXPECT_DOUBLE_EQ(object.y1, corner1 ? 4000.0 : 0.0) << c.kind;
        EXPECT_DOUBLE_EQ(object.x2, c.x2) << c.kind;
        EXPECT_DOUBLE_EQ(object.y2, c.y2) << c.kind;
        EXPECT_DOUBLE_EQ(object.middle, c.middle) << c.kind;
        EXPECT_EQ(object.style.border, c.border) << c.kind;
        EXPECT_EQ(object.style.width, 1);
        EXPECT_EQ((object.flags & kObjLocked) != 0, object.IsTag()) << c.kind;
    }
    EXPECT_EQ(doc.objects.size(), std::size(cases));
}

// New objects take the program-wide default graphic object as it stands: its line colour, weight,
// pattern and fill; a text its border and fill only with the apply flags, and a tag its font.
TEST_F(PlotObjectEdits, NewObjectsTakeTheDefaultGraphicObject)
{
    CDefaultObject& object = PreferenceRecords().defaultObject;
    object.style.color = 0x0000FF;
    object.style.fillColor = 0x00FF00;
    object.style.penWidth = 3;
    object.style.penPattern = 2;
    object.style.fillPattern = 4;
    object.font.height = 20;
    const struct {
        int kind;
        int applyBorder, applyFill;
        uint32_t border, fill;
    } cases[] = {
        {kObjRectangle, 0, 0, 0x0000FF, 0x00FF00},
        {kObjLine, 0, 0, 0x0000FF, kColorNone},   // a line has no fill
        {kObjText, 0, 0, kColorNone, kColorNone},
        {kObjText, 1, 0, 0x0000FF, kColorNone},
        {kObjText, 0, 1, kColorNone, 0x00FF00},
    };
    for (const auto& c : cases) {
        object.applyBorder = c.applyBorder;
        object.applyFill = c.applyFill;
        CPlotObject& added = Add(c.kind, WinRect{100, 200, 300, 400});
        EXPECT_EQ(added.style.border, c.border) << c.kind << " " << c.applyBorder;
        EXPECT_EQ(added.style.fill, c.fill) << c.kind << " " << c.applyFill;
        EXPECT_EQ(added.style.width, 3);
        EXPECT_EQ(added.style.pattern, 2);
    }
    EXPECT_EQ(Add(kObjHorizontalTag, WinRect{100, 200, 300, 400}).font.height, 20);
    ResetDefaultObject();
    EXPECT_EQ(object.style.color, 0x800000u);
    EXPECT_EQ(object.style.penWidth, 1);
    EXPECT_EQ(Add(kObjLine, WinRect{0, 0, 10, 10}).style.border, 0x800000u);
}

// Undo takes the new object away, Redo brings it back; Clear deletes the selected ones and its Undo
// restores them with their fields; Delete All Objects records nothing.
TEST_F(PlotObjectEdits, UndoAndRedoSwapTheObjectList)
{
    Add(kObjLine, WinRect{0, 0, 100, 100});
    CPlotObject& box = Add(kObjRectangle, WinRect{10, 20, 30, 40});
    box.style.fill = 0x00FF00;
    EXPECT_EQ(doc.UndoRedoCommand(true), 1);
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_EQ(doc.objects.front().kind, kObjLine);
    EXPECT_EQ(doc.UndoRedoCommand(false), 1);
    ASSERT_EQ(doc.objects.size(), 2u);
    EXPECT_EQ(doc.objects.front().style.fill, 0x00FF00u);

    doc.objects.front().style.state |= kObjSelected;
    EXPECT_EQ(CountSelectedObjects(doc), 1);
    EXPECT_EQ(DeleteSelectedObjects(doc, "Clear"), 1);
    ASSERT_EQ(doc.objects.size(), 1u);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Clear");
    EXPECT_EQ(DeleteSelectedObjects(doc, "Clear"), 0);   // nothing selected: no step
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Clear");
    EXPECT_EQ(doc.UndoRedoCommand(true), 1);
    ASSERT_EQ(doc.objects.size(), 2u);
    EXPECT_DOUBLE_EQ(doc.objects.front().y2, 40 * 20.0);

    const CUndoRecord* record = doc.UndoRecord();
    EXPECT_TRUE(DeleteAllObjects(doc, false));
    EXPECT_TRUE(doc.objects.empty());
    EXPECT_EQ(doc.UndoRecord(), record);
    EXPECT_FALSE(DeleteAllObjects(doc, false));
}

// The object clipboard: Copy takes the selected objects of the page, unselected, in place of what
// the clipboard held, as they stand on the screen (pixels from the copied region's top-left corner,
// with its size); Cut also deletes them as the step "Cut"; Paste adds copies at the back, on the
// pasting page, with the region's corner at the paste pixel, selected alone, as the step "Paste",
// and Undo takes them away again. With nothing selected the clipboard stays; a plot the window does
// not have makes the copies absolute; an empty clipboard pastes nothing and saves no step.
TEST_F(PlotObjectEdits, CutCopyAndPasteThroughTheObjectClipboard)
{
    CPlotObject& line = Add(kObjLine, WinRect{100, 100, 200, 200});
    CPlotObject& box = Add(kObjRectangle, WinRect{10, 20, 30, 40});
    CPlotObject& other = Add(kObjEllipse, WinRect{0, 0, 10, 10});
    CPlotObject& elsewhere = Add(kObjDiamond, WinRect{0, 0, 50, 50});
    elsewhere.pageIndex = 1;
    for (CPlotObject* object : {&line, &box, &elsewhere})
        object->style.state |= kObjSelected;
    CObjectClipboard clipboard;
    EXPECT_EQ(CopySelectedObjects(doc, view, CObjectPage{}, clipboard), 2);
    ASSERT_EQ(clipboard.objects.size(), 2u);
    for (const CPlotObject& copy : clipboard.objects)
        EXPECT_FALSE(copy.Selected());
    EXPECT_EQ(clipboard.objects.front().kind, kObjRectangle);   // in list order (new objects go to the head)
    EXPECT_EQ(clipboard.objects.back().kind, kObjLine);
    const CObjectView frame = ClipboardFrame();
    EXPECT_EQ(NormalizedRect(GetObjectRect(frame, clipboard.objects.front())).left, 0);
    EXPECT_EQ(NormalizedRect(GetObjectRect(frame, clipboard.objects.front())).top, 0);
    EXPECT_EQ(NormalizedRect(GetObjectRect(frame, clipboard.objects.back())).right, 190);
    EXPECT_EQ(clipboard.width, 190);
    EXPECT_EQ(clipboard.height, 180);
    EXPECT_EQ(doc.objects.size(), 4u);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Add Diamond");   // copying is no edit

    // Nothing selected on the page: the clipboard keeps what it holds.
    SelectAllObjects(doc, nullptr, false);
    EXPECT_EQ(CopySelectedObjects(doc, view, CObjectPage{}, clipboard), 0);
    EXPECT_EQ(clipboard.objects.size(), 2u);

    other.style.state |= kObjSelected;
    const int changesBefore = shown.changes;
    EXPECT_EQ(PasteObjectsAt(doc, view, CObjectPage{}, clipboard, -1, WinPoint{300, 100}), 2);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Paste");
    EXPECT_GT(shown.changes, changesBefore);
    ASSERT_EQ(doc.objects.size(), 6u);
    EXPECT_FALSE(other.Selected());
    auto pasted = std::prev(doc.objects.end(), 2);
    EXPECT_EQ(pasted->kind, kObjRectangle);
    EXPECT_TRUE(pasted->Selected());
    const WinRect pastedBox = NormalizedRect(GetObjectRect(view, *pasted));
    EXPECT_EQ(pastedBox.left, 300);
    EXPECT_EQ(pastedBox.top, 100);
    EXPECT_EQ(pastedBox.right, 320);
    EXPECT_EQ(pastedBox.bottom, 120);
    EXPECT_EQ(std::next(pasted)->kind, kObjLine);
    EXPECT_TRUE(std::next(pasted)->Selected());
    EXPECT_EQ(NormalizedRect(GetObjectRect(view, *std::next(pasted))).left, 390);
    EXPECT_EQ(CountSelectedObjects(doc), 2);
    // Pasted on another page, the copies go onto that page.
    EXPECT_EQ(PasteObjectsAt(doc, view, CObjectPage{1, "Second"}, clipboard, -1, WinPoint{0, 0}), 2);
    EXPECT_EQ(doc.objects.back().pageIndex, 1);
    EXPECT_EQ(doc.objects.back().pageName, "Second");
    EXPECT_EQ(doc.UndoRedoCommand(true), 1);
    EXPECT_EQ(doc.UndoRedoCommand(true), 1);
    EXPECT_EQ(doc.objects.size(), 4u);

    // Cut: copied, then deleted as one step that Undo gives back (Undo put back a list of its own:
    // the ellipse is looked up again).
    SelectAllObjects(doc, nullptr, false);
    const auto ellipse = std::find_if(doc.objects.begin(), doc.objects.end(),
                                      [](const CPlotObject& object) { return object.kind == kObjEllipse; });
    ASSERT_NE(ellipse, doc.objects.end());
    ellipse->style.state |= kObjSelected;
    EXPECT_EQ(CutSelectedObjects(doc, view, CObjectPage{}, clipboard), 1);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Cut");
    ASSERT_EQ(clipboard.objects.size(), 1u);
    EXPECT_EQ(clipboard.objects.front().kind, kObjEllipse);
    EXPECT_EQ(doc.objects.size(), 3u);
    EXPECT_EQ(CutSelectedObjects(doc, view, CObjectPage{}, clipboard), 0);   // nothing selected: no step
    EXPECT_EQ(doc.UndoRedoCommand(true), 1);
    EXPECT_EQ(doc.objects.size(), 4u);

    // A plot the window does not have: the copy stands absolute at the pixel.
    EXPECT_EQ(PasteObjectsAt(doc, view, CObjectPage{}, clipboard, 3, WinPoint{50, 60}), 1);
    EXPECT_EQ(doc.objects.back().plotIndex, -1);
    EXPECT_EQ(NormalizedRect(GetObjectRect(view, doc.objects.back())).left, 50);
    EXPECT_EQ(NormalizedRect(GetObjectRect(view, doc.objects.back())).top, 60);
    // An empty clipboard: nothing, no step.
    const CUndoRecord* record = doc.UndoRecord();
    EXPECT_EQ(PasteObjectsAt(doc, view, CObjectPage{}, CObjectClipboard{}, -1, WinPoint{50, 60}), 0);
    EXPECT_EQ(doc.UndoRecord(), record);
    EXPECT_EQ(doc.objects.size(), 5u);
}

// The paste point after each paste: right by the region's width; past the window's width back to
// the left edge and down by its height; past the height back to the top.
TEST(PastePoint, AdvancesAcrossTheWindowAndWraps)
{
    struct Case {
        WinPoint point;
        int width, height;
        WinPoint expected;
    };
    const Case cases[] = {
        {{10, 20}, 100, 50, {110, 20}},    // to the right
        {{400, 20}, 100, 50, {500, 20}},   // at the width limit: stays on the row
        {{450, 20}, 100, 50, {0, 70}},     // past it: left edge, one row down
        {{450, 280}, 100, 50, {0, 0}},     // past the height too: the top-left corner
        {{0, 0}, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const WinPoint next = AdvancePastePoint(c.point, c.width, c.height, 500, 300);
        EXPECT_EQ(next.x, c.expected.x) << c.point.x << "," << c.point.y;
        EXPECT_EQ(next.y, c.expected.y) << c.point.x << "," << c.point.y;
    }
}

// Moving the selection by pixels: shapes by their corners, polygons vertex by vertex, a Vertical
// Tag's middle with x; locked shapes stay.
TEST_F(PlotObjectEdits, MovingTheSelectionByPixels)
{
    CPlotObject& line = Add(kObjLine, WinRect{100, 100, 200, 200});
    CPlotObject& locked = Add(kObjRectangle, WinRect{100, 100, 200, 200}, kObjLocked);
    CPlotObject& tag = Add(kObjVerticalTag, WinRect{100, 100, 300, 100});
    CPlotObject& polygon = Add(kObjPolygon, WinRect{});
    for (const WinPoint at : {WinPoint{10, 10}, WinPoint{50, 10}, WinPoint{50, 40}})
        ASSERT_EQ(AddPolygonVertex(view, polygon, at), kStatusOk);
    CPlotObject& unselected = Add(kObjEllipse, WinRect{0, 0, 10, 10});
    for (CPlotObject* object : {&line, &locked, &tag, &polygon})
        object->style.state |= kObjSelected;
    const double middle = tag.middle;

    EXPECT_EQ(MoveSelectedObjects(doc, view, 10, -5), 3);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Move");
    EXPECT_DOUBLE_EQ(line.x1, 1100.0);
    EXPECT_DOUBLE_EQ(line.y2, 3900.0);
    EXPECT_DOUBLE_EQ(locked.x1, 1000.0);
    EXPECT_DOUBLE_EQ(tag.middle, middle + 100.0);
    EXPECT_DOUBLE_EQ(polygon.points[2].x, 600.0);
    EXPECT_DOUBLE_EQ(polygon.points[2].y, 700.0);
    EXPECT_DOUBLE_EQ(unselected.x2, 100.0);
}

// A polygon of A, B, C closes with a fourth point equal to A; one that ends at its first point is
// closed already; one point or none is not kept.
TEST_F(PlotObjectEdits, ClosingAPolygon)
{
    const struct {
        std::vector<WinPoint> clicked;
        bool kept;
        int points;
    } cases[] = {
        {{{10, 10}, {50, 10}, {50, 40}}, true, 4},
        {{{10, 10}, {50, 10}, {10, 10}}, true, 3},
        {{{10, 10}, {50, 10}}, true, 3},
        {{{10, 10}}, false, 1},
        {{}, false, 0},
    };
    for (const auto& c : cases) {
        CPlotObject polygon;
        polygon.kind = kObjPolygon;
        for (const WinPoint& at : c.clicked)
            ASSERT_EQ(AddPolygonVertex(view, polygon, at), kStatusOk);
        EXPECT_EQ(ClosePolygon(polygon), c.kept) << c.clicked.size();
        ASSERT_EQ(polygon.pointCount, c.points);
        if (c.kept) {
            EXPECT_EQ(polygon.points[static_cast<size_t>(c.points - 1)], polygon.points[0]);
        }
    }
}

TEST_F(PlotObjectEdits, TheObjectsOfAPage)
{
    CPlotObject object;
    const struct {
        int index;
        const char* name;
        CObjectPage page;
        bool on;
    } cases[] = {
        {-1, "", CObjectPage{0, "Main"}, true},
        {-1, "Main", CObjectPage{0, "Main"}, true},
        {-1, "second", CObjectPage{1, "Second"}, true},
        {-1, "Second", CObjectPage{0, "Main"}, false},
        {1, "Main", CObjectPage{0, "Main"}, false},   // the index decides once there is one
        {1, "", CObjectPage{1, "Second"}, true},
    };
    for (const auto& c : cases) {
        object.pageIndex = c.index;
        object.pageName = c.name;
        EXPECT_EQ(ObjectOnPage(object, c.page), c.on) << c.index << " " << c.name;
    }
}

// "=expression" shows "expression=value", a formula text its parts replaced, values in the
// document's formula format; an "=" text that fails becomes a comment and a failing part sets the
// formula error.
TEST_F(PlotObjectEdits, FormulasOfTexts)
{
    const struct {
        const char* text;
        bool formula;
        const char* format;
        const char* shownText;
        const char* keptText;
        int error;
    } cases[] = {
        {"=1+2", false, "", "1+2=3", "=1+2", 0},
        {"=2*PI", false, "", "2*PI=6.28319", "=2*PI", 0},
        {"=1/4", false, "3E", "1/4=2.500E-01", "=1/4", 0},
        {"=1/4", false, "", "1/4=0.25", "=1/4", 0},
        {"Gain [2*3] dB", true, "", "Gain 6 dB", "Gain [2*3] dB", 0},
        {"plain", false, "", "", "plain", 0},
        {"=1+", false, "", "", ";=1+", 0},
        {"a [2*FOO] b", true, "", "a Error: Unknown identifier 'FOO' in '2*FOO'.", "a [2*FOO] b", 1},
    };
    for (const auto& c : cases) {
        doc.plotStyles.formulaFormat = CNumFormat();
        if (c.format[0])
            doc.plotStyles.formulaFormat.Set(c.format);
        CPlotObject text;
        text.SetDefaults();
        text.kind = kObjText;
        text.text = c.text;
        text.formula = c.formula;
        text.displayText = "old";
        EvaluateTextFormula(doc, text);
        EXPECT_EQ(text.displayText, c.shownText) << c.text;
        EXPECT_EQ(text.text, c.keptText) << c.text;
        EXPECT_EQ(text.formulaError, c.error) << c.text;
        // A comment is not evaluated again.
        EvaluateTextFormula(doc, text);
        EXPECT_EQ(text.text, c.keptText) << c.text;
    }
}

// The controls of the text sheet: the angle by the magnitude of its number modulo 360, the
// delimiters by their first two characters ("[]" for none), the text without its line ends.
TEST(TextSheetSettings, WhatTheControlsKeep)
{
    const struct {
        const char* typed;
        int angle;
    } angles[] = {{"-450", 90}, {"720", 0}, {"45", 45}, {"359", 359}, {"", 0}, {"x", 0}, {"-30", 30}};
    for (const auto& c : angles)
        EXPECT_EQ(normalize_angle_text(c.typed), c.angle) << c.typed;
    EXPECT_EQ(DelimitersFromBox(""), "[]");
    EXPECT_EQ(DelimitersFromBox("{}|"), "{}");
    EXPECT_EQ(DelimitersFromBox("%"), "%");
    EXPECT_EQ(WithoutTrailingLineEnds("two\r\nlines\r\n\r\n"), "two\r\nlines");
    EXPECT_EQ(WithoutTrailingLineEnds("\n"), "");

    CPlotObject object;
    object.SetDefaults();
    object.kind = kObjText;
    CTextSettings settings;
    settings.text = "T";
    settings.angle = 90;
    settings.borderWeight = 0;
    settings.font.lineHeight = 17;
    settings.anchorH = kAnchorCenter;
    StoreTextSettings(settings, object);
    EXPECT_EQ(object.style.width, 1);
    EXPECT_EQ(object.font.lineHeight, 0);
    EXPECT_NEAR(object.sine, -1.0, 1e-12);   // sin(360 - 90)
    EXPECT_EQ(object.anchorH, kAnchorCenter);
    CTextSettings back;
    LoadTextSettings(back, object);
    EXPECT_EQ(back.text, "T");
    EXPECT_EQ(back.angle, 90);
}

// A text and a line added to the transient's window are written into the circuit file and come back
// when it is read again.
TEST(PlotObjectSaving, NewObjectsAreSavedWithTheCircuit)
{
    testdoubles::MessageEnvironment env;
    TempDir dir;
    const std::string path = dir / "objects.cir";
    WriteBytes(path, Crlf("[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n[Transient]\nWindowID=1\n"));
    auto open = [](CCTDoc& doc, const std::string& file) {
        ASSERT_EQ(ReadCircuitFile(doc, file, 0), kStatusOk);
        ASSERT_EQ(doc.CreateAnalysisDocs(), kStatusOk);
        ApplyCarriedLimits(doc);
    };
    {
        CCTDoc doc(kDocSchematic);
        open(doc, path);
        CG2DDoc* transient = doc.AnalysisDoc(0);
        ASSERT_NE(transient, nullptr);
        CObjectView view;
        view.drawing = WinRect{0, 0, 800, 600};
        CPlotObject* text = AddPlotObject(*transient, view, CObjectPage{}, 0, kObjText, -1, WinRect{80, 60, 80, 60});
        ASSERT_NE(text, nullptr);
        text->text = "=1+2";
        text->SetAngle(90);
        ASSERT_NE(AddPlotObject(*transient, view, CObjectPage{}, 0, kObjLine, -1, WinRect{0, 0, 400, 300}), nullptr);
        ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
    }
    CCTDoc doc(kDocSchematic);
    open(doc, path);
    const CG2DDoc* transient = doc.AnalysisDoc(0);
    ASSERT_NE(transient, nullptr);
    ASSERT_EQ(transient->objects.size(), 2u);
    const CPlotObject& line = transient->objects.front();
    const CPlotObject& text = transient->objects.back();
    EXPECT_EQ(line.kind, kObjLine);
    EXPECT_DOUBLE_EQ(line.x2, 5000.0);
    EXPECT_DOUBLE_EQ(line.y2, 5000.0);
    EXPECT_EQ(text.kind, kObjText);
    EXPECT_EQ(text.text, "=1+2");
    EXPECT_EQ(text.angle, 90);
    EXPECT_DOUBLE_EQ(text.x1, 1000.0);
    EXPECT_DOUBLE_EQ(text.y1, 1000.0);
}

// The option word a kind remembers: 0 at start, 1 (a closed arrow) for the tag kinds after the
// start-up reset, and what the graphic object dialog confirmed last; a new object starts with its
// kind's word beside the flags it is given. Kinds outside 0..19 keep and answer nothing.
TEST_F(PlotObjectEdits, ANewObjectStartsWithItsKindsRememberedOptionWord)
{
    EXPECT_EQ(object_kind_default_option(kObjLine), 0);
    EXPECT_EQ(object_kind_default_option(-1), 0);
    for (int tag : {kObjVerticalTag, kObjPointTag, kObjHorizontalTag, kObjPerformanceTag})
        EXPECT_EQ(object_kind_default_option(tag), 1) << tag;
    EXPECT_EQ(object_kind_default_option(kObjRectangle), 0);
    set_object_kind_default_option(kObjLine, 0x4002);
    set_object_kind_default_option(20, 7);
    set_object_kind_default_option(-3, 7);
    EXPECT_EQ(object_kind_default_option(20), 0);
    EXPECT_EQ(object_kind_default_option(-3), 0);
    EXPECT_EQ(Add(kObjLine, WinRect{0, 0, 100, 100}).flags, 0x4002u);
    EXPECT_EQ(Add(kObjLine, WinRect{0, 0, 100, 100}, 0x20).flags, 0x4022u);
    EXPECT_EQ(Add(kObjEllipse, WinRect{0, 0, 100, 100}).flags, 0u);
    for (int kind = 0; kind < 20; ++kind)
        set_object_kind_default_option(kind, 0);
}

} // namespace plot_object_edits_test
