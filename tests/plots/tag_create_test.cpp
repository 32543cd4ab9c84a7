// Tags on curves stored by hand in a 2D document whose plots map values to pixels by known linear
// (or logarithmic) transforms: where a pixel snaps, what a tag's label says, how a tag is made,
// moved, and how its dimension line and label are laid out. Every pixel and value below is worked
// by hand from the transforms noted beside the fixture.
#include "plots/tag_create.h"

#include "../common/cirfile_fixtures.h"
#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "support/status_codes.h"
#include "support/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace tag_create_test {

constexpr double kTight = 1e-12;

// Measures every text 8 pixels a character, 12 high.
struct FixedMeasure : CObjectTextMeasure {
    WinPoint MeasureText(const std::string& text, const FontSpec&, int* lineHeight) override
    {
        *lineHeight = 12;
        return {8 * static_cast<int>(text.size()), 12};
    }
};

// Plot p: X pixel = 100 + 100000 * t (0.5 ms is 50 pixels; a log axis: 100 + 200 * log10(x)),
// Y pixel = 500 - 400 * y.
struct Curves {
    CG2DDoc doc;
    FixedMeasure measure;
    CObjectView view;
    explicit Curves(int plots)
    {
        for (int p = 0; p < plots; ++p) {
            CPlot plot;
            plot.paneOffset[0] = 100.0;
            plot.paneScale[0] = 100000.0;
            plot.paneOffset[1] = 500.0;
            plot.paneScale[1] = -400.0;
            plot.plotArea[0] = WinRect{100, 100, 1100, 500};
            doc.waveforms.plots.push_back(plot);
        }
        doc.steppingCount = 1;
        doc.runSizing.steppingCases = 1;
        EXPECT_EQ(doc.AllocGraphArrays(0, 0), 0);
        doc.waveforms.store.InitPages();
        view.plots = &doc.waveforms.plots;
        view.drawing = WinRect{0, 0, 1200, 600};
        view.lineHeight = 12;
        view.windowKind = 5;
        view.measure = &measure;
    }
    CPlot& Plot(int p) { return doc.waveforms.plots[static_cast<size_t>(p)]; }
    void LogX(int p)
    {
        Plot(p).linearX = false;
        Plot(p).paneScale[0] = 200.0;
    }
    // One branch: plot p takes ys[p](x) at every x.
    void AddBranch(const std::vector<double>& xs, const std::vector<std::function<double(double)>>& ys)
    {
        CPlottedData& data = doc.waveforms;
        data.BeginBranch(nullptr);
        for (double x : xs)
            for (size_t p = 0; p < ys.size(); ++p) {
                const double point[2] = {x, ys[p](x)};
                EXPECT_EQ(data.AddPoint(nullptr, static_cast<int>(p), point, 2), 0);
            }
        data.EndBranch(nullptr, CBranchContext{});
    }
};

// t = 0, 0.5 ms ... 5 ms (X pixels 100, 150 ... 600).
std::vector<double> Times()
{
    std::vector<double> xs;
    for (int i = 0; i <= 10; ++i)
        xs.push_back(i * 0.5e-3);
    return xs;
}

double Charge(double t)
{
    return 1.0 - std::exp(-t / 1e-3);
}

// ---- Snapping ----

TEST(TagCreate, APixelSnapsToTheNearestStoredPoint)
{
    Curves c(1);
    c.AddBranch(Times(), {[](double) { return 0.5; }});   // every point at Y pixel 300
    const struct {
        WinPoint pixel;
        int index;
        const char* why;
    } cases[] = {
        {{200, 300}, 2, "on the point at 1 ms"},
        {{212, 260}, 2, "12 right and 40 above it: 144 + 1600 beats 38^2 + 1600"},
        {{226, 300}, 3, "26 right of 1 ms is 24 left of 1.5 ms"},
        {{125, 300}, 0, "half way between 0 and 0.5 ms: the first of equal distances"},
        {{-500, 900}, 0, "far left and below: the first point"},
        {{5000, 300}, 10, "far right: the last point"},
    };
    for (const auto& k : cases) {
        const CCurvePointHit hit = FindNearestCurvePoint(c.doc, c.view, k.pixel, 0, false);
        ASSERT_TRUE(hit.found) << k.why;
        EXPECT_EQ(hit.index, k.index) << k.why;
        EXPECT_EQ(hit.plot, 0) << k.why;
        EXPECT_EQ(hit.branch, 0) << k.why;
        EXPECT_NEAR(hit.x, k.index * 0.5e-3, kTight) << k.why;
        EXPECT_NEAR(hit.y, 0.5, kTight) << k.why;
    }
}

// The plots searched: the given one alone, or every plot on its page and in its group.
TEST(TagCreate, OnlyPlotsOfTheSamePageAndGroupAreSearched)
{
    Curves c(3);
    c.AddBranch(Times(), {[](double) { return 0.0; }, [](double) { return 1.0; }, [](double) { return 0.9; }});
    c.Plot(2).plotGroup = 2;   // plot 2 lies in another graph: never searched from plot 0
    // Y pixels: plot 0 at 500, plot 1 at 100, plot 2 at 140. A press at Y 130 is nearest plot 2, then 1.
    const WinPoint press{200, 130};
    EXPECT_EQ(FindNearestCurvePoint(c.doc, c.view, press, 0, false).plot, 1);
    EXPECT_EQ(FindNearestCurvePoint(c.doc, c.view, press, 0, true).plot, 0);
    EXPECT_EQ(FindNearestCurvePoint(c.doc, c.view, press, 2, false).plot, 2);
    c.Plot(1).hidden = true;
    EXPECT_EQ(FindNearestCurvePoint(c.doc, c.view, press, 0, false).plot, 0);
    // No plot, or a plot without points: nothing found, the plot asked about is answered.
    const CCurvePointHit none = FindNearestCurvePoint(c.doc, c.view, press, 7, false);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.plot, 7);
}

// On a logarithmic X axis the nearest point is the nearest in pixels: X = 40 lies at
// 100 + 200 * log10(40) = 420.4, nearer 100 (pixel 500) than 10 (pixel 300), although 40 is
// nearer 10 in value.
TEST(TagCreate, OnALogAxisTheNearestIsTheNearestInPixels)
{
    Curves c(1);
    c.LogX(0);
    c.AddBranch({1.0, 10.0, 100.0, 1000.0}, {[](double x) { return std::log10(x) / 4.0; }});
    const int y = 500 - static_cast<int>(400.0 * std::log10(40.0) / 4.0);   // the curve's level at 40
    const CCurvePointHit hit = FindNearestCurvePoint(c.doc, c.view, WinPoint{420, y}, 0, false);
    ASSERT_TRUE(hit.found);
    EXPECT_EQ(hit.index, 2);
    EXPECT_DOUBLE_EQ(hit.x, 100.0);
    // A tag placed there on the log axis stands on 100 and shows its value.
    CPlotObject* tag = AddTagObject(c.doc, c.view, CObjectPage{}, kObjPointTag, 0, WinRect{420, y, 500, 200});
    ASSERT_NE(tag, nullptr);
    EXPECT_DOUBLE_EQ(tag->x1, 100.0);
    EXPECT_DOUBLE_EQ(tag->y1, 0.5);
    // The label corner is not snapped: pixel 500 reads back as 10^((500 - 100) / 200) = 100.
    EXPECT_NEAR(tag->x2, 100.0, 1e-9);
    EXPECT_EQ(TagLabelText(*tag), "100,500m");
}

// ---- Labels ----

TEST(TagCreate, TheLabelShowsTheValuesInTheTagsFormats)
{
    const struct {
        int kind;
        int baseKind;
        double x1, y1, x2, y2;
        const char* xFormat;
        const char* yFormat;
        const char* text;
        const char* label;
    } cases[] = {
        // A Point Tag: x1 "," y1; the default format is three decimals, engineering, without trailing zeros.
        {kObjPointTag, 0, 1e-3, 0.63212055882855767, 0, 0, "", "", "", "1m,632.121m"},
        {kObjPointTag, 0, 1e-3, 0.63212055882855767, 0, 0, "2E", "5", "", "1.00E-003,632.12056m"},
        // A Vertical Tag measures |y1 - y2|, a Horizontal Tag |x1 - x2|, whatever the order.
        {kObjVerticalTag, 0, 1e-3, 0.25, 2e-3, 0.75, "", "", "", "500m"},
        {kObjHorizontalTag, 0, 3e-3, 0.25, 1e-3, 0.75, "", "", "", "2m"},
        {kObjHorizontalTag, 0, 1e-3, 0.25, 1e-3, 0.75, "", "", "", "0"},
        // A Performance Tag shows the text its evaluation gave (its text column here), or "No
        // Value" before one, whatever shape it is drawn as.
        {kObjPerformanceTag, kObjPointTag, 0, 0, 0, 0, "", "", "", "No Value"},
        {kObjPerformanceTag, kObjPointTag, 0, 0, 0, 0, "", "", "PEAK_Y(V(OUT),1,1)=1.5k", "PEAK_Y(V(OUT),1,1)=1.5k"},
        {kObjPerformanceTag, kObjHorizontalTag, 1e-3, 0, 4e-3, 0, "", "", "", "No Value"},
    };
    for (const auto& k : cases) {
        CPlotObject tag;
        tag.kind = k.kind;
        tag.baseKind = k.baseKind;
        tag.x1 = k.x1;
        tag.y1 = k.y1;
        tag.x2 = k.x2;
        tag.y2 = k.y2;
        tag.xFormat = k.xFormat;
        tag.yFormat = k.yFormat;
        (k.kind == kObjPerformanceTag ? tag.displayText : tag.text) = k.text;
        EXPECT_EQ(TagLabelText(tag), k.label) << k.kind << " " << k.xFormat;
    }
    CPlotObject line;
    line.kind = kObjLine;
    EXPECT_EQ(TagLabelText(line), "");
}

// ---- Making and moving ----

// A Point Tag pressed 3 pixels off the charge curve at 1 ms: its point is the stored point
// (1 ms, 1 - e^-1), its label corner the release pixel read through the plot.
TEST(TagCreate, APointTagIsMadeOnTheNearestPoint)
{
    Curves c(1);
    c.AddBranch(Times(), {Charge});
    c.doc.plotStyles.tagFormatX.Set("1");
    c.doc.plotStyles.tagFormatY.Set("4");
    const int yAt1ms = 500 - static_cast<int>(std::lround(400.0 * Charge(1e-3)));   // 247
    CPlotObject* tag = AddTagObject(c.doc, c.view, CObjectPage{}, kObjPointTag, 0, WinRect{203, yAt1ms + 2, 300, 150});
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(&c.doc.objects.front(), tag);
    EXPECT_STREQ(c.doc.UndoRecord() ? c.doc.UndoRecord()->Name() : "Add Point Tag", "Add Point Tag");
    EXPECT_EQ(tag->plotIndex, 0);
    EXPECT_DOUBLE_EQ(tag->x1, 1e-3);
    EXPECT_NEAR(tag->y1, 1.0 - std::exp(-1.0), kTight);
    EXPECT_NEAR(tag->x2, 2e-3, kTight);             // (300 - 100) / 100000
    EXPECT_NEAR(tag->y2, (500.0 - 150.0) / 400.0, kTight);
    EXPECT_EQ(tag->branch, 0);
    EXPECT_TRUE(tag->flags & kObjLocked);
    EXPECT_EQ(tag->xFormat, "1");
    EXPECT_EQ(tag->yFormat, "4");
    EXPECT_EQ(TagLabelText(*tag), "1m,632.1206m");
    // Its value reads back as the charge at one time constant.
    const std::string label = TagLabelText(*tag);
    EXPECT_NEAR(StrToValue(label.c_str() + label.find(',') + 1, nullptr, nullptr, nullptr), 0.632, 5e-4);
    // A kind that is no tag is refused.
    EXPECT_EQ(AddTagObject(c.doc, c.view, CObjectPage{}, kObjLine, 0, WinRect{0, 0, 10, 10}), nullptr);
}

// A Horizontal Tag dragged from near 1 ms to near 3 ms on two plots of one graph: each end snaps
// to the nearest point of either plot, and its dimension line stands at the Y half way between the
// press and the release (a Y value, which follows the Y scale).
TEST(TagCreate, AHorizontalTagsEndsSnapAndItsMiddleFollowsY)
{
    Curves c(2);
    c.AddBranch(Times(), {[](double) { return 0.25; }, [](double) { return 0.75; }});   // Y pixels 400, 200
    CPlotObject* tag = AddTagObject(c.doc, c.view, CObjectPage{}, kObjHorizontalTag, 0, WinRect{197, 390, 405, 210});
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->plotIndex, 0);
    EXPECT_EQ(tag->plotIndex2, 1);
    EXPECT_DOUBLE_EQ(tag->x1, 1e-3);
    EXPECT_DOUBLE_EQ(tag->y1, 0.25);
    EXPECT_DOUBLE_EQ(tag->x2, 3e-3);
    EXPECT_DOUBLE_EQ(tag->y2, 0.75);
    EXPECT_NEAR(tag->middle, (500.0 - 300.0) / 400.0, kTight);   // pixel (390 + 210) / 2
    EXPECT_EQ(GetTagMiddlePixel(c.view, *tag), 300);
    EXPECT_EQ(TagLabelText(*tag), "2m");
    // Half the Y scale: the middle keeps its value and its pixel follows the scale.
    c.Plot(0).paneScale[1] = -200.0;
    EXPECT_EQ(GetTagMiddlePixel(c.view, *tag), 400);
    c.Plot(0).paneScale[1] = -400.0;

    // Moved with the selection by (+48, -110): the line moves 110 pixels up, the ends go to the
    // points nearest their moved pixels: (248, 290) is 90 from plot 1 at 1.5 ms and 110 from plot 0;
    // (448, 90) is nearest plot 1 at 3.5 ms.
    tag->style.state |= kObjSelected;
    EXPECT_EQ(MoveSelectedObjects(c.doc, c.view, 48, -110), 1);
    EXPECT_EQ(GetTagMiddlePixel(c.view, *tag), 190);
    EXPECT_EQ(tag->plotIndex, 1);
    EXPECT_DOUBLE_EQ(tag->x1, 1.5e-3);
    EXPECT_DOUBLE_EQ(tag->y1, 0.75);
    EXPECT_EQ(tag->plotIndex2, 1);
    EXPECT_DOUBLE_EQ(tag->x2, 3.5e-3);
    EXPECT_STREQ(c.doc.UndoRecord() ? c.doc.UndoRecord()->Name() : "Move", "Move");

    // Its dimension line alone moves to a pixel; the ends stay.
    EXPECT_TRUE(MoveTagMiddle(c.doc, c.view, *tag, 450));
    EXPECT_NEAR(tag->middle, (500.0 - 450.0) / 400.0, kTight);
    EXPECT_DOUBLE_EQ(tag->x1, 1.5e-3);
    EXPECT_FALSE(MoveTagMiddle(c.doc, c.view, *tag, 450));   // the same pixel: nothing
}

// A Vertical Tag's line stands at an X; it measures the Y distance of its ends.
TEST(TagCreate, AVerticalTagMeasuresTheYDistanceAtItsMiddleX)
{
    Curves c(1);
    c.AddBranch(Times(), {Charge});
    // From near 0.5 ms to near 2 ms: the line at X pixel (150 + 300) / 2 = 225.
    CPlotObject* tag = AddTagObject(c.doc, c.view, CObjectPage{}, kObjVerticalTag, 0, WinRect{150, 340, 300, 150});
    ASSERT_NE(tag, nullptr);
    EXPECT_DOUBLE_EQ(tag->x1, 0.5e-3);
    EXPECT_DOUBLE_EQ(tag->x2, 2e-3);
    EXPECT_NEAR(tag->middle, 1.25e-3, kTight);
    const double distance = Charge(2e-3) - Charge(0.5e-3);   // e^-0.5 - e^-2 = 0.471195
    CPlotObject copy = *tag;
    copy.xFormat = "6";
    EXPECT_NEAR(StrToValue(TagLabelText(copy).c_str(), nullptr, nullptr, nullptr), distance, 1e-6);
    // The line is grabbed within 4 pixels of X 225 between the ends' levels, not beyond them.
    const int top = 500 - static_cast<int>(std::lround(400.0 * Charge(2e-3)));      // 154
    const int bottom = 500 - static_cast<int>(std::lround(400.0 * Charge(0.5e-3)));  // 343
    const struct {
        WinPoint point;
        bool hit;
    } presses[] = {
        {{225, 250}, true}, {{229, 250}, true}, {{230, 250}, false}, {{221, top - 4}, true},
        {{225, top - 5}, false}, {{225, bottom + 4}, true}, {{225, bottom + 5}, false},
    };
    for (const auto& press : presses)
        EXPECT_EQ(HitTagMiddle(c.view, *tag, press.point), press.hit) << press.point.x << "," << press.point.y;
    CPlotObject point = *tag;
    point.kind = kObjPointTag;
    EXPECT_FALSE(HitTagMiddle(c.view, point, WinPoint{225, 250}));
    // Moved by (+50, -96): the line's X moves with it; (200, 247) is the point at 1 ms, and (350, 58)
    // is nearest 2.5 ms at Y 133 (75 pixels; 3 ms at (400, 120) lies 79.6 away).
    tag->style.state |= kObjSelected;
    EXPECT_EQ(MoveSelectedObjects(c.doc, c.view, 50, -96), 1);
    EXPECT_EQ(GetTagMiddlePixel(c.view, *tag), 275);
    EXPECT_DOUBLE_EQ(tag->x1, 1e-3);
    EXPECT_DOUBLE_EQ(tag->x2, 2.5e-3);
}

// The tags of Cursor mode stand on the cursors' own values (the left one here between stored points)
// with their labels offset from the cursors' pixels.
TEST(TagCreate, CursorTagsTakeTheCursorsValues)
{
    Curves c(1);
    c.AddBranch(Times(), {Charge});
    // The cursor between stored points reads the straight line between them:
    // (0.6321206 + 0.7768698) / 2 = 0.7044952, pixel (225, 218).
    const CCursorValue between{1.25e-3, 0.0};
    const double leftY = (Charge(1e-3) + Charge(1.5e-3)) / 2;
    SetCursor(c.doc, 0, kLeftCursor, 2, &between);
    SetCursor(c.doc, 0, kRightCursor, 6, nullptr);         // 3 ms: pixel (400, 120)
    const struct {
        int cursor;
        double x1, y1, x2, y2;
        const char* label;
    } points[] = {
        {kLeftCursor, 1.25e-3, leftY, 1.45e-3, (500.0 - 178.0) / 400.0, "1.25m,704.495m"},   // 20 right, 40 up
        {kRightCursor, 3e-3, Charge(3e-3), 2.4e-3, (500.0 - 80.0) / 400.0, "3m,950.213m"},            // 60 left, 40 up
    };
    for (const auto& k : points) {
        CPlotObject* tag = TagAtCursor(c.doc, c.view, CObjectPage{}, k.cursor);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->kind, kObjPointTag);
        EXPECT_NEAR(tag->x1, k.x1, kTight) << k.cursor;
        EXPECT_NEAR(tag->y1, k.y1, kTight) << k.cursor;
        EXPECT_NEAR(tag->x2, k.x2, kTight) << k.cursor;
        EXPECT_NEAR(tag->y2, k.y2, kTight) << k.cursor;
        EXPECT_EQ(tag->branch, 0);
        EXPECT_EQ(TagLabelText(*tag), k.label);
        EXPECT_STREQ(c.doc.UndoRecord() ? c.doc.UndoRecord()->Name() : "Add Point Tag", "Add Point Tag");
    }
    // Between the cursors: the X distance 1.75 ms, the Y distance 0.9502129 - 0.7044952 = 0.2457177;
    // the line at the middle of the pixels, Y (218 + 120) / 2 = 169 or X (225 + 400) / 2 = 312.
    CPlotObject* horizontal = TagBetweenCursors(c.doc, c.view, CObjectPage{}, kObjHorizontalTag);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_NEAR(horizontal->x1, 1.25e-3, kTight);
    EXPECT_NEAR(horizontal->x2, 3e-3, kTight);
    EXPECT_EQ(TagLabelText(*horizontal), "1.75m");
    EXPECT_EQ(GetTagMiddlePixel(c.view, *horizontal), 169);
    CPlotObject* vertical = TagBetweenCursors(c.doc, c.view, CObjectPage{}, kObjVerticalTag);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(TagLabelText(*vertical), "245.718m");
    EXPECT_EQ(GetTagMiddlePixel(c.view, *vertical), 312);
    EXPECT_EQ(c.doc.objects.size(), 4u);
    // No tag of another kind, nor on a plot that does not exist.
    EXPECT_EQ(TagBetweenCursors(c.doc, c.view, CObjectPage{}, kObjPointTag), nullptr);
    c.doc.cursorState.cursorPlot[kLeftCursor] = 3;
    EXPECT_EQ(TagAtCursor(c.doc, c.view, CObjectPage{}, kLeftCursor), nullptr);
    EXPECT_EQ(c.doc.objects.size(), 4u);
}

// On a digital plot a Point Tag shows its X and the state letter the curve holds there: the state of
// the first sample interval that holds X, its later sample when X is that sample's own.
TEST(TagCreate, APointTagOnADigitalPlotShowsTheState)
{
    Curves c(1);
    c.Plot(0).digital = true;
    // States by index "0RF1XZ": 0 up to 1 ms, 1 from 1 ms, 0 from 2 ms, X from 3 ms.
    c.AddBranch({0.0, 1e-3, 2e-3, 3e-3},
                {[](double t) { return t < 0.5e-3 ? 0.0 : t < 1.5e-3 ? 3.0 : t < 2.5e-3 ? 0.0 : 4.0; }});
    c.view.document = &c.doc;
    CPlotObject tag;
    tag.kind = kObjPointTag;
    tag.plotIndex = tag.plotIndex2 = 0;
    tag.xFormat = "1";
    const struct {
        double x;
        const char* shown;
    } cases[] = {
        {0.5e-3, "500u,0"},   // inside [0, 1 ms]: the state at 0
        {1.5e-3, "1.5m,1"},
        {2e-3, "2m,0"},         // the end of [1 ms, 2 ms]: its later sample
        {3e-3, "3m,X"},
        {4e-3, "4m,"},          // beyond the samples: nothing after the comma
    };
    for (const auto& k : cases) {
        tag.x1 = k.x;
        EXPECT_EQ(TagShownText(c.view, tag), k.shown) << k.x;
    }
    // Without the document's data the stored Y is shown as a number.
    c.view.document = nullptr;
    tag.x1 = 1.5e-3;
    tag.y1 = 3.0;
    EXPECT_EQ(TagShownText(c.view, tag), "1.5m,3");
}

// An absolute tag keeps its corners: there are no curves to snap to.
TEST(TagCreate, AnAbsoluteTagIsNotSnapped)
{
    Curves c(1);
    c.AddBranch(Times(), {Charge});
    CPlotObject* tag = AddTagObject(c.doc, c.view, CObjectPage{}, kObjPointTag, -1, WinRect{600, 300, 900, 150});
    ASSERT_NE(tag, nullptr);
    EXPECT_DOUBLE_EQ(tag->x1, 5000.0);   // 600 of 1200 pixels
    EXPECT_DOUBLE_EQ(tag->y1, 5000.0);
    EXPECT_EQ(tag->branch, -1);
}

// ---- Layout ----

// Label 8 pixels a character, 12 high; arrows of a 1-pixel tag are 5 long.
TEST(TagCreate, TheLabelStandsBetweenTheArrowsOrOutsideThem)
{
    Curves c(1);
    CPlotObject vertical;
    vertical.kind = kObjVerticalTag;
    vertical.plotIndex = vertical.plotIndex2 = 0;
    vertical.flags = kObjEndArrow;
    vertical.x1 = vertical.x2 = vertical.middle = 1e-3;   // X pixel 200
    vertical.xFormat = "0";
    // From y 0.5 (pixel 300) down: gap g = (length - 12) / 2 - 2 (-1 where that is 0); the text
    // fits when 12 < length - 2 * (2 + 5) (12 < length for a negative g), else it goes below, its
    // top at the old bottom + 2 * 5 + 2.
    const struct {
        double y2;
        int stubEnd;   // the upper dimension line ends at 300 + g
        int textTop;
    } cases[] = {
        {0.25, 342, 344},     // 100 pixels: g 42, between the arrows at 300 + 2 + 42
        {0.4375, 304, 330},   // 25 pixels: g 4, 12 >= 11: below, 306 + 12 + 12
        {0.46, 299, 301},     // 16 pixels: g 0 becomes -1, arrows point in, the text stays
        {0.47, 298, 324},     // 12 pixels: g -2, 12 >= 12: below, 300 + 12 + 12
    };
    vertical.y1 = 0.5;
    for (const auto& k : cases) {
        vertical.y2 = k.y2;
        const CTagShape shape = TagShape(c.view, vertical);
        ASSERT_EQ(shape.lines.size(), 4u);
        EXPECT_TRUE(shape.lines[0].dotted && shape.lines[3].dotted && !shape.lines[1].dotted);
        EXPECT_EQ(shape.lines[1].from.y, 300) << k.y2;
        EXPECT_EQ(shape.lines[1].to.y, k.stubEnd) << k.y2;
        ASSERT_EQ(shape.arrows.size(), 2u);
        EXPECT_EQ(shape.arrows[0].to.y, 300);
        EXPECT_EQ(shape.text.left, 200 - 4 * static_cast<int>(shape.label.size())) << shape.label;   // centred
        EXPECT_EQ(shape.text.top, k.textTop) << k.y2;
        EXPECT_EQ(shape.text.bottom, k.textTop + 12) << k.y2;
    }
    vertical.y2 = 0.25;
    CTagShape shape = TagShape(c.view, vertical);
    EXPECT_EQ(shape.label, "250m");
    EXPECT_EQ(shape.arrows[1].to.y, 400);

    CPlotObject horizontal = vertical;
    horizontal.kind = kObjHorizontalTag;
    horizontal.x1 = 1e-3;   // pixel 200
    horizontal.x2 = 3e-3;   // pixel 400
    horizontal.y1 = 0.25;   // pixel 400: below the line
    horizontal.y2 = 0.75;
    horizontal.middle = 0.5;   // pixel 300
    shape = TagShape(c.view, horizontal);
    EXPECT_EQ(shape.label, "2m");
    EXPECT_EQ(shape.text.top, 294);   // on the line between the arrows
    EXPECT_EQ(shape.lines[1].to.x, 200 + (200 - 16) / 2 - 2);
    // 20 pixels apart: the text is too wide; its left end lies below the line, so it goes above.
    horizontal.x2 = 1.2e-3;
    shape = TagShape(c.view, horizontal);
    EXPECT_EQ(shape.text.top, 300 - 18);
    EXPECT_EQ(shape.text.bottom, 294);
    horizontal.y1 = 0.75;   // above the line: the text goes below it
    shape = TagShape(c.view, horizontal);
    EXPECT_EQ(shape.text.top, 306);

    // A Point Tag's label right of and above its point: the text ends at the label corner's X, the
    // leader at its lower left corner. Its text wider than the corners' distance - 10 keeps its width.
    CPlotObject point = vertical;
    point.kind = kObjPointTag;
    point.x1 = 1e-3;     // (200, 300)
    point.y1 = 0.5;
    point.x2 = 1.3e-3;   // (230, 260)
    point.y2 = 0.6;
    point.xFormat = point.yFormat = "0";
    shape = TagShape(c.view, point);
    EXPECT_EQ(shape.label, "1m,500m");   // 7 characters, 56 pixels; 30 - 10 = 20 limits the leader
    EXPECT_EQ(shape.text.left, 230 - 20);
    EXPECT_EQ(shape.text.right, 230 - 20 + 56);
    EXPECT_EQ(shape.text.top, 260);
    EXPECT_EQ(shape.lines[0].from.x, 210);
    EXPECT_EQ(shape.lines[0].from.y, 272);
    // The hit area holds the leader and the text, not what lies beyond.
    const WinRect bounds = TagShapeBounds(shape);
    EXPECT_LE(bounds.left, 195);
    EXPECT_GE(bounds.right, 266);
    EXPECT_TRUE(HitTestObject(c.view, point, WinPoint{205, 290}));
    EXPECT_TRUE(HitTestObject(c.view, point, WinPoint{250, 265}));
    EXPECT_FALSE(HitTestObject(c.view, point, WinPoint{400, 400}));
}

// ---- Saving ----

// Tags saved with their circuit come back with every field, and a circuit read and saved again
// gives the same bytes.
TEST(TagCreate, TagsAreSavedWithTheCircuitAndReadBackTheSame)
{
    testdoubles::MessageEnvironment env;
    TempDir dir;
    const std::string path = dir / "tags.cir";
    WriteBytes(path, Crlf("[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n[Transient]\nWindowID=1\n"));
    auto open = [](CCTDoc& doc, const std::string& file) {
        ASSERT_EQ(ReadCircuitFile(doc, file, 0), kStatusOk);
        ASSERT_EQ(doc.CreateAnalysisDocs(), kStatusOk);
        ApplyCarriedLimits(doc);
    };
    CObjectView view;
    view.drawing = WinRect{0, 0, 800, 600};
    const struct {
        int kind;
        double x1, y1, x2, y2, middle;
        int branch;
    } tags[] = {
        {kObjPointTag, 1e-3, 0.63212055882855767, 2e-3, 0.375, 0.0, 0},
        {kObjHorizontalTag, 1e-3, 0.25, 3e-3, 0.75, 0.5, -1},
        {kObjVerticalTag, 0.5e-3, 0.39346934028736658, 2e-3, 0.8646647167633873, 1.25e-3, -1},
    };
    {
        CCTDoc doc(kDocSchematic);
        open(doc, path);
        CG2DDoc* transient = doc.AnalysisDoc(0);
        ASSERT_NE(transient, nullptr);
        transient->plotStyles.tagFormatX.Set("4");
        transient->plotStyles.tagFormatY.Set("2E");
        for (const auto& t : tags) {
            CPlotObject* tag = AddTagObject(*transient, view, CObjectPage{}, t.kind, -1, WinRect{10, 20, 30, 40});
            ASSERT_NE(tag, nullptr);
            tag->plotIndex = tag->plotIndex2 = 0;   // bound to the plot the next run makes
            tag->x1 = t.x1;
            tag->y1 = t.y1;
            tag->x2 = t.x2;
            tag->y2 = t.y2;
            tag->middle = t.middle;
            tag->branch = t.branch;
        }
        ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
    }
    const std::string saved = ReadBytes(path);
    CCTDoc doc(kDocSchematic);
    open(doc, path);
    const CG2DDoc* transient = doc.AnalysisDoc(0);
    ASSERT_NE(transient, nullptr);
    ASSERT_EQ(transient->objects.size(), 3u);
    auto read = transient->objects.rbegin();   // the list's head is the tag made last
    for (const auto& t : tags) {
        const CPlotObject& tag = *read++;
        EXPECT_EQ(tag.kind, t.kind);
        EXPECT_EQ(tag.plotIndex, 0);
        EXPECT_DOUBLE_EQ(tag.x1, t.x1);
        EXPECT_DOUBLE_EQ(tag.y1, t.y1);
        EXPECT_DOUBLE_EQ(tag.x2, t.x2);
        EXPECT_DOUBLE_EQ(tag.y2, t.y2);
        EXPECT_TRUE(tag.flags & kObjLocked);
        EXPECT_EQ(tag.xFormat, "4");
        if (t.kind == kObjPointTag) {
            EXPECT_EQ(tag.yFormat, "2E");
        } else {
            EXPECT_DOUBLE_EQ(tag.middle, t.middle);
        }
    }
    ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk);
    EXPECT_EQ(ReadBytes(path), saved);
}

} // namespace tag_create_test
