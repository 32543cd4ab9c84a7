// The edits of the selected graphic objects without a window: aligning each kind to an anchor,
// which objects take part and the undo step, the colour and font changes, stepping to the next
// object, and the cursors picked by a mouse point (the nearest curve point, its curve and branch).
// Objects are absolute in a 10000 x 10000 drawing area, so a coordinate is its own pixel; texts are
// measured 10 pixels a character wide and 10 high. Every expected value is worked by hand beside it.
#include "plots/object_align.h"

#include "plots/cursor_pick.h"
#include "plots/plot_object_geometry.h"
#include "plots/tag_create.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "plots/plot_object_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace object_align_test {

struct ShownView : CDocObserver {
    void OnDocChange(CDoc&, const CDocChange& change) override { redraws += change.redraw != 0 ? 1 : 0; }
    bool ShowsDocument() const override { return true; }
    int redraws = 0;
};

struct FixedMeasure : CObjectTextMeasure {
    WinPoint MeasureText(const std::string& text, const FontSpec&, int* lineHeight) override
    {
        if (lineHeight)
            *lineHeight = 10;
        return WinPoint{10 * static_cast<int>(text.size()), 10};
    }
};

class ObjectAlign : public ::testing::Test {
protected:
    ObjectAlign()
    {
        doc.Subscribe(shown);
        view.drawing = WinRect{0, 0, 10000, 10000};
        view.measure = &measure;
    }
    ~ObjectAlign() override { doc.Unsubscribe(shown); }
    // An absolute, selected object on page 0.
    CPlotObject& Add(int kind, double x1, double y1, double x2, double y2, uint32_t flags = 0)
    {
        CPlotObject& object = doc.NewGraphicObject();
        object.kind = kind;
        object.x1 = x1;
        object.y1 = y1;
        object.x2 = x2;
        object.y2 = y2;
        object.flags = flags;
        object.pageIndex = 0;
        object.style.state |= kObjSelected;
        return object;
    }
    // The anchor: a rectangle from (2000, 3000) to (4000, 5000).
    CPlotObject& Anchor() { return Add(kObjRectangle, 2000, 3000, 4000, 5000); }

    CG2DDoc doc;
    ShownView shown;
    FixedMeasure measure;
    CObjectView view;
};

TEST_F(ObjectAlign, TheBoundsOfEachKind)
{
    CPlotObject& text = Add(kObjText, 1000, 1000, 0, 0);
    text.text = "abcd";
    const WinRect box = GetAlignBounds(view, text);   // 4 characters: 40 by 10 from the anchor point
    EXPECT_EQ(box.left, 1000);
    EXPECT_EQ(box.top, 1000);
    EXPECT_EQ(box.right, 1040);
    EXPECT_EQ(box.bottom, 1010);
    // A line drawn up and to the left is normalised.
    const WinRect line = GetAlignBounds(view, Add(kObjLine, 900, 800, 100, 200));
    EXPECT_EQ(line.left, 100);
    EXPECT_EQ(line.top, 200);
    EXPECT_EQ(line.right, 900);
    EXPECT_EQ(line.bottom, 800);
}

// Each kind aligned to each side of the anchor {2000, 3000, 4000, 5000}: which coordinates move and
// where to.
TEST_F(ObjectAlign, EachKindMovesOnlyWhatItsSideMoves)
{
    struct Expect {
        double x1, y1, x2, y2, middle;
    };
    const struct {
        const char* name;
        int kind;
        double x1, y1, x2, y2, middle;
        int side;
        bool moved;
        Expect after;
    } cases[] = {
        // A rectangle {500, 600, 900, 1000} keeps its size.
        {"rect left", kObjRectangle, 500, 600, 900, 1000, 0, kAlignLeft, true, {2000, 600, 2400, 1000, 0}},
        {"rect right", kObjRectangle, 500, 600, 900, 1000, 0, kAlignRight, true, {3600, 600, 4000, 1000, 0}},
        {"rect top", kObjRectangle, 500, 600, 900, 1000, 0, kAlignTop, true, {500, 3000, 900, 3400, 0}},
        {"rect bottom", kObjRectangle, 500, 600, 900, 1000, 0, kAlignBottom, true, {500, 4600, 900, 5000, 0}},
        // A line drawn from right to left keeps its direction: its corners move by the same offset.
        {"line left", kObjLine, 900, 600, 500, 1000, 0, kAlignLeft, true, {2400, 600, 2000, 1000, 0}},
        // The text "abcd" at (1000, 1000): its box {1000, 1000, 1040, 1010}; its anchor point moves.
        {"text left", kObjText, 1000, 1000, 0, 0, 0, kAlignLeft, true, {2000, 1000, 0, 0, 0}},
        {"text right", kObjText, 1000, 1000, 0, 0, 0, kAlignRight, true, {3960, 1000, 0, 0, 0}},
        {"text top", kObjText, 1000, 1000, 0, 0, 0, kAlignTop, true, {1000, 3000, 0, 0, 0}},
        {"text bottom", kObjText, 1000, 1000, 0, 0, 0, kAlignBottom, true, {1000, 4990, 0, 0, 0}},
        // A Horizontal Tag {100, 700, 600, 900} (height 200) is measured 100 lower: {.., 800, .., 1000}.
        // Left and right change nothing; top and bottom move only its middle line.
        {"htag left", kObjHorizontalTag, 100, 700, 600, 900, 800, kAlignLeft, false, {100, 700, 600, 900, 800}},
        {"htag right", kObjHorizontalTag, 100, 700, 600, 900, 800, kAlignRight, false, {100, 700, 600, 900, 800}},
        {"htag top", kObjHorizontalTag, 100, 700, 600, 900, 800, kAlignTop, true, {100, 700, 600, 900, 3000}},
        {"htag bottom", kObjHorizontalTag, 100, 700, 600, 900, 800, kAlignBottom, true, {100, 700, 600, 900, 4800}},
        // A Vertical Tag moves only its middle line, and only for left and right.
        {"vtag left", kObjVerticalTag, 100, 700, 600, 900, 300, kAlignLeft, true, {100, 700, 600, 900, 2200}},
        {"vtag right", kObjVerticalTag, 100, 700, 600, 900, 300, kAlignRight, true, {100, 700, 600, 900, 3700}},
        {"vtag top", kObjVerticalTag, 100, 700, 600, 900, 300, kAlignTop, false, {100, 700, 600, 900, 300}},
        // A Point Tag at data point (1000, 1500) with its label below at (1200, 1700): its rectangle
        // turned upward about the data point is {1000, 1300, 1200, 1500}; only the label moves.
        {"ptag left", kObjPointTag, 1000, 1500, 1200, 1700, 0, kAlignLeft, true, {1000, 1500, 2200, 1700, 0}},
        {"ptag right", kObjPointTag, 1000, 1500, 1200, 1700, 0, kAlignRight, true, {1000, 1500, 4000, 1700, 0}},
        {"ptag top", kObjPointTag, 1000, 1500, 1200, 1700, 0, kAlignTop, true, {1000, 1500, 1200, 3400, 0}},
        {"ptag bottom", kObjPointTag, 1000, 1500, 1200, 1700, 0, kAlignBottom, true, {1000, 1500, 1200, 5200, 0}},
        // Already aligned: nothing to move.
        {"rect in place", kObjRectangle, 2000, 100, 2100, 200, 0, kAlignLeft, false, {2000, 100, 2100, 200, 0}},
    };
    for (const auto& c : cases) {
        doc.objects.clear();
        CPlotObject& object = Add(c.kind, c.x1, c.y1, c.x2, c.y2);
        object.middle = c.middle;
        if (c.kind == kObjText)
            object.text = "abcd";
        const WinRect anchor = GetAlignBounds(view, Anchor());
        EXPECT_EQ(AlignObject(view, object, anchor, c.side), c.moved) << c.name;
        EXPECT_DOUBLE_EQ(object.x1, c.after.x1) << c.name;
        EXPECT_DOUBLE_EQ(object.y1, c.after.y1) << c.name;
        EXPECT_DOUBLE_EQ(object.x2, c.after.x2) << c.name;
        EXPECT_DOUBLE_EQ(object.y2, c.after.y2) << c.name;
        EXPECT_DOUBLE_EQ(object.middle, c.after.middle) << c.name;
    }
}

TEST_F(ObjectAlign, APolygonMovesEveryVertexAlongOneAxis)
{
    CPlotObject& polygon = Add(kObjPolygon, 0, 0, 0, 0);
    const double xs[] = {100, 300, 200}, ys[] = {100, 200, 400};   // bounds {100, 100, 300, 400}
    ASSERT_EQ(polygon.ReservePoints(3), 0);
    for (int i = 0; i < 3; ++i)
        polygon.points[static_cast<size_t>(i)] = CObjectPoint{xs[i], ys[i], kVertexValue, kVertexValue};
    const WinRect anchor = GetAlignBounds(view, Anchor());
    ASSERT_TRUE(AlignObject(view, polygon, anchor, kAlignLeft));   // 1900 to the right
    ASSERT_TRUE(AlignObject(view, polygon, anchor, kAlignBottom)); // 4600 down
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(polygon.points[static_cast<size_t>(i)].x, xs[i] + 1900) << i;
        EXPECT_DOUBLE_EQ(polygon.points[static_cast<size_t>(i)].y, ys[i] + 4600) << i;
    }
}

// The selected, unlocked objects of the anchor's page take part (tags also when locked); the anchor
// stays; one undo step named by the caller, saved only when something takes part.
TEST_F(ObjectAlign, WhichObjectsAreAlignedAndTheUndoStep)
{
    CPlotObject& anchor = Anchor();
    CPlotObject& free = Add(kObjEllipse, 100, 100, 200, 200);
    CPlotObject& locked = Add(kObjRectangle, 100, 100, 200, 200, kObjLocked);
    CPlotObject& lockedTag = Add(kObjVerticalTag, 100, 100, 200, 200, kObjLocked);
    lockedTag.middle = 150;
    CPlotObject& unselected = Add(kObjRectangle, 100, 100, 200, 200);
    unselected.style.state = 0;
    CPlotObject& otherPage = Add(kObjRectangle, 100, 100, 200, 200);
    otherPage.pageIndex = 1;
    const int redraws = shown.redraws;

    EXPECT_EQ(AlignObjects(doc, view, anchor, kAlignLeft, "Align Left"), 2);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Align Left");
    EXPECT_EQ(shown.redraws, redraws + 1);
    EXPECT_DOUBLE_EQ(anchor.x1, 2000);
    EXPECT_DOUBLE_EQ(free.x1, 2000);
    EXPECT_DOUBLE_EQ(free.x2, 2100);
    EXPECT_DOUBLE_EQ(lockedTag.middle, 2050);   // its rectangle's left edge 100 went to 2000
    EXPECT_DOUBLE_EQ(locked.x1, 100);
    EXPECT_DOUBLE_EQ(unselected.x1, 100);
    EXPECT_DOUBLE_EQ(otherPage.x1, 100);

    doc.UndoRedoCommand(true);
    EXPECT_DOUBLE_EQ(doc.objects.begin()->x1, 2000);           // the anchor
    EXPECT_DOUBLE_EQ(std::next(doc.objects.begin())->x1, 100); // the ellipse is back

    // Nothing selected but the anchor: nothing saved.
    for (CPlotObject& object : doc.objects)
        object.style.state = 0;
    doc.objects.front().style.state = kObjSelected;
    const CUndoRecord* before = doc.UndoRecord();
    EXPECT_EQ(AlignObjects(doc, view, doc.objects.front(), kAlignTop, "Align Top"), 0);
    EXPECT_EQ(doc.UndoRecord(), before);
}

TEST_F(ObjectAlign, AColourGoesToFontLineAndFillByKind)
{
    constexpr uint32_t kRed = 0x0000FF;
    CPlotObject& text = Add(kObjText, 0, 0, 0, 0);
    text.style.border = 0x111111;
    text.style.fill = 0x222222;
    CPlotObject& hollow = Add(kObjRectangle, 0, 0, 10, 10);
    hollow.style.border = 0x111111;
    hollow.style.fill = kColorNone;
    CPlotObject& filled = Add(kObjEllipse, 0, 0, 10, 10);
    filled.style.fill = 0x222222;
    CPlotObject& unselected = Add(kObjLine, 0, 0, 10, 10);
    unselected.style.state = 0;
    unselected.style.border = 0x111111;
    CPlotObject& gone = Add(kObjLine, 0, 0, 10, 10);   // bound to a plot the document does not have
    gone.plotIndex = 3;
    gone.style.border = 0x111111;

    const uint32_t textColor = text.font.color;
    EXPECT_EQ(LastSelectedObject(doc), &gone);
    EXPECT_EQ(ChangeObjectsColor(doc, kRed), 3);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Change Color");
    // A Text changes only its font colour.
    EXPECT_EQ(text.font.color, kRed);
    EXPECT_EQ(text.style.border, 0x111111u);
    EXPECT_EQ(text.style.fill, 0x222222u);
    // An unfilled rectangle keeps "NONE".
    EXPECT_EQ(hollow.style.border, kRed);
    EXPECT_EQ(hollow.style.fill, kColorNone);
    EXPECT_EQ(hollow.font.color, kRed);
    EXPECT_EQ(filled.style.fill, kRed);
    EXPECT_EQ(unselected.style.border, 0x111111u);
    EXPECT_EQ(gone.style.border, 0x111111u);
    doc.UndoRedoCommand(true);
    EXPECT_EQ(doc.objects.front().font.color, textColor);
}

TEST_F(ObjectAlign, AFontKeepsEachObjectsColour)
{
    CPlotObject& text = Add(kObjText, 0, 0, 0, 0);
    text.font.color = 0x00FF00;
    CPlotObject& other = Add(kObjText, 0, 0, 0, 0);
    other.style.state = 0;
    const FontSpec before = other.font;
    FontSpec chosen;
    chosen.color = 0x0000FF;
    chosen.height = -20;
    chosen.faceIndex = static_cast<uint16_t>(GetFaceIndex("Courier New"));
    chosen.styleBits = kFontBold | kFontItalic;
    EXPECT_EQ(ChangeObjectsFont(doc, chosen), 1);
    EXPECT_EQ(text.font.height, -20);
    EXPECT_EQ(text.font.faceIndex, chosen.faceIndex);
    EXPECT_EQ(text.font.styleBits, kFontBold | kFontItalic);
    EXPECT_EQ(text.font.color, 0x00FF00u);
    EXPECT_TRUE(other.font.Equals(before));
}

// Next Object walks the list and wraps; it needs exactly one selected object.
TEST_F(ObjectAlign, NextObjectWrapsToTheFirst)
{
    CPlotObject& first = Add(kObjLine, 0, 0, 1, 1);
    CPlotObject& second = Add(kObjLine, 0, 0, 1, 1);
    CPlotObject& third = Add(kObjLine, 0, 0, 1, 1);
    EXPECT_EQ(SelectNextObject(doc), nullptr);   // three selected
    EXPECT_TRUE(first.Selected() && second.Selected() && third.Selected());
    first.style.state = third.style.state = 0;
    EXPECT_EQ(SelectNextObject(doc), &third);
    EXPECT_FALSE(second.Selected());
    EXPECT_EQ(SelectNextObject(doc), &first);
    EXPECT_FALSE(third.Selected());
    EXPECT_EQ(CountSelectedObjects(doc), 1);
    first.style.state = 0;
    EXPECT_EQ(SelectNextObject(doc), nullptr);   // none selected
}

// ---- Cursors picked by the mouse ----

// Plots whose pixels are x = 100 + 40 X and y = 300 - 20 Y; every branch stores X = 0 .. 10.
struct Curves {
    CG2DDoc doc;
    Curves(int plots, int branches)
    {
        for (int p = 0; p < plots; ++p) {
            CPlot plot;
            plot.paneOffset[0] = 100.0;
            plot.paneScale[0] = 40.0;
            plot.paneOffset[1] = 300.0;
            plot.paneScale[1] = -20.0;
            doc.waveforms.plots.push_back(plot);
        }
        doc.steppingCount = branches;
        doc.runSizing.steppingCases = branches;
        EXPECT_EQ(doc.AllocGraphArrays(0, 0), 0);
        doc.waveforms.store.InitPages();
        doc.cursorState.mouseMode = kCursorMouseMode;
    }
    // Branch of plot p: Y = X + offsets[p].
    void AddBranch(const std::vector<double>& offsets)
    {
        CPlottedData& data = doc.waveforms;
        data.BeginBranch(nullptr);
        for (int x = 0; x <= 10; ++x)
            for (size_t p = 0; p < offsets.size(); ++p) {
                const double point[2] = {static_cast<double>(x), x + offsets[p]};
                EXPECT_EQ(data.AddPoint(nullptr, static_cast<int>(p), point, 2), 0);
            }
        data.EndBranch(nullptr, CBranchContext{});
    }
    CPlot& Plot(int p = 0) { return doc.waveforms.plots[static_cast<size_t>(p)]; }
};

TEST(CursorPick, TheNearestCurvePoint)
{
    Curves c(3, 2);
    c.AddBranch({0, 5, 0});   // plot 2 draws over plot 0
    c.AddBranch({0, 5, 0});   // the same values again on branch 1
    const struct {
        const char* name;
        WinPoint point;
        bool onlyThis;
        int plot, index, branch;
        double x, y;
    } cases[] = {
        // (300, 200) is X 5, Y 5 of plot 0: distance 0; plot 2 and branch 1 have it too, later.
        {"exact", {300, 200}, false, 0, 5, 0, 5, 5},
        // (300, 110): plot 1's (5, 10) at (300, 100) lies 10 away; plot 0's nearest, (6, 6) at
        // (340, 180), 6500 squared pixels.
        {"other curve", {300, 110}, false, 1, 5, 0, 5, 10},
        {"only plot 0", {300, 110}, true, 0, 6, 0, 6, 6},
        // Left of the data: the first points, (0, 0) of plot 0 at (100, 300).
        {"beyond", {0, 320}, false, 0, 0, 0, 0, 0},
    };
    CObjectView view;
    view.plots = &c.doc.waveforms.plots;
    for (const auto& k : cases) {
        const CCurvePointHit found = FindNearestCurvePoint(c.doc, view, k.point, 0, k.onlyThis);
        ASSERT_TRUE(found.found) << k.name;
        EXPECT_EQ(found.plot, k.plot) << k.name;
        EXPECT_EQ(found.index, k.index) << k.name;
        EXPECT_EQ(found.branch, k.branch) << k.name;
        EXPECT_DOUBLE_EQ(found.x, k.x) << k.name;
        EXPECT_DOUBLE_EQ(found.y, k.y) << k.name;
    }
    // A plot of another group or a hidden one is not searched.
    c.Plot(1).plotGroup = 2;
    c.Plot(2).hidden = true;
    const CCurvePointHit found = FindNearestCurvePoint(c.doc, view, WinPoint{300, 110}, 0, false);
    ASSERT_TRUE(found.found);
    EXPECT_EQ(found.plot, 0);
}

TEST(CursorPick, APressGivesTheCursorTheNearestCurve)
{
    Curves c(2, 1);
    c.AddBranch({0, 5});
    ASSERT_TRUE(PickCursorCurve(c.doc, 0, 0, kRightCursor, WinPoint{300, 110}));
    EXPECT_EQ(c.doc.cursorState.cursorPlot[kRightCursor], 1);
    EXPECT_EQ(c.doc.cursorState.cursorPlot[kLeftCursor], 0);
    ASSERT_TRUE(PickCursorCurve(c.doc, 0, 1, kLeftCursor, WinPoint{300, 200}));
    EXPECT_EQ(c.doc.cursorState.cursorPlot[kLeftCursor], 0);
    // A plot without points gives nothing.
    Curves empty(1, 1);
    EXPECT_FALSE(PickCursorCurve(empty.doc, 0, 0, kLeftCursor, WinPoint{300, 200}));
}

// Three branches Y = X, X + 2, X + 4 (points 0 .. 10, 11 .. 21, 22 .. 32); the cursors keep their X.
TEST(CursorPick, AnAltPressMovesTheCursorToTheBranchUnderTheMouse)
{
    for (const bool sameBranch : {false, true}) {
        Curves c(1, 3);
        c.AddBranch({0});
        c.AddBranch({2});
        c.AddBranch({4});
        SetCursor(c.doc, 0, kLeftCursor, 4, nullptr);    // X 4 on branch 0
        SetCursor(c.doc, 0, kRightCursor, 17, nullptr);  // X 6 on branch 1
        c.doc.cursorState.sameBranch = sameBranch;
        // (380, 80): branch 2's (7, 11).
        ASSERT_TRUE(PickCursorBranch(c.doc, 0, 0, kLeftCursor, WinPoint{380, 80})) << sameBranch;
        const CPlotCursors& cursors = c.Plot().cursors;
        EXPECT_EQ(cursors.branch[kLeftCursor], 2);
        EXPECT_DOUBLE_EQ(cursors.X(kLeftCursor), 4.0);
        EXPECT_DOUBLE_EQ(cursors.Y(kLeftCursor), 8.0);
        EXPECT_EQ(cursors.branch[kRightCursor], sameBranch ? 2 : 1);
        EXPECT_DOUBLE_EQ(cursors.X(kRightCursor), 6.0);
        EXPECT_DOUBLE_EQ(cursors.Y(kRightCursor), sameBranch ? 10.0 : 8.0);
    }
}

// The right cursor's step keys: 766 is its next branch (key 762) at the same X; Bottom then takes
// the lowest branch at that X whatever the last key was.
TEST(CursorPick, TheRightCursorsNextBranchKeyAndBottom)
{
    Curves c(1, 3);
    c.AddBranch({0});
    c.AddBranch({2});
    c.AddBranch({4});
    SetCursor(c.doc, 0, kLeftCursor, 2, nullptr);
    SetCursor(c.doc, 0, kRightCursor, 4, nullptr);   // X 4 on branch 0
    ASSERT_TRUE(CursorKeyCommand(c.doc, 766));
    const CPlotCursors& cursors = c.Plot().cursors;
    EXPECT_EQ(cursors.branch[kRightCursor], 1);
    EXPECT_EQ(GetCursorIndex(c.doc, 0, kRightCursor), 15);   // branch 1 starts at 11
    EXPECT_DOUBLE_EQ(cursors.Y(kRightCursor), 6.0);
    EXPECT_EQ(cursors.branch[kLeftCursor], 0);
    EXPECT_EQ(c.doc.cursorState.lastKey, kCursorKeyNextBranch);
    EXPECT_EQ(c.doc.cursorState.lastMoved, kRightCursor);
    ASSERT_TRUE(CursorKeyCommand(c.doc, 766));   // branch 2
    ChooseCursorFunction(c.doc, kCursorBottom);
    EXPECT_EQ(cursors.branch[kRightCursor], 0);
    EXPECT_DOUBLE_EQ(cursors.X(kRightCursor), 4.0);
    EXPECT_DOUBLE_EQ(cursors.Y(kRightCursor), 4.0);
}

} // namespace object_align_test
