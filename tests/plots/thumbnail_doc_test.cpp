// The thumbnail document on plots set up by hand: which plots it copies, the scales of their whole
// data widened by 10 source pixels, the box of the source's visible range in its own pixels, and
// the boxes and moves that set the source's ranges (worked by hand from the pixel transforms).
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "plots/plot_scales.h"
#include "plots/thumbnail_doc.h"

#include <gtest/gtest.h>

#include <vector>

namespace thumbnail_doc_test {

constexpr double kTight = 1e-9;

// A source of two plots of group 1 and one of group 2 on page 0, and one of group 1 on page 1.
// Each shows X 0 .. 40 over pixels 100 .. 500 (10 pixels a unit) and Y 0 .. 20 over 300 .. 100
// (10 pixels a unit, upwards); the data of plot 0 spans X 10 .. 30, Y 5 .. 15, that of plot 1
// X 0 .. 20, Y 10 .. 20.
struct ThumbSource {
    CG2DDoc doc;
    ThumbSource()
    {
        for (int i = 0; i < 4; ++i) {
            CPlot plot;
            plot.plotGroup = i == 2 ? 2 : 1;
            plot.page = i == 3 ? 1 : 0;
            plot.minimum[kPlotX] = 0.0;
            plot.maximum[kPlotX] = 40.0;
            plot.minimum[kPlotY] = 0.0;
            plot.maximum[kPlotY] = 20.0;
            plot.plotArea[0] = WinRect{100, 100, 500, 300};
            SetPlotTransforms(plot, 0, plot.plotArea[0]);
            plot.extent.minimum[kPlotX] = 0.0;
            plot.extent.maximum[kPlotX] = 20.0;
            plot.extent.minimum[kPlotY] = 10.0;
            plot.extent.maximum[kPlotY] = 20.0;
            plot.branchFirst = {0};
            plot.branchLast = {40};
            doc.waveforms.plots.push_back(plot);
        }
        CPlot& first = doc.waveforms.plots[0];
        first.extent.minimum[kPlotX] = 10.0;
        first.extent.maximum[kPlotX] = 30.0;
        first.extent.minimum[kPlotY] = 5.0;
        first.extent.maximum[kPlotY] = 15.0;
        doc.cursorState.currentPlot = 0;
    }
    CPlot& Plot(int i) { return doc.waveforms.plots[static_cast<size_t>(i)]; }
};

// A thumbnail of the source, its plots laid out over pixels 0 .. 200 by 0 .. 100.
struct Thumbnail {
    CThumbDoc thumb{1};
    explicit Thumbnail(ThumbSource& source)
    {
        thumb.SetSource(&source.doc, 0, 0);
        EXPECT_TRUE(thumb.BuildPlots());
        for (CPlot& plot : thumb.waveforms.plots) {
            plot.plotArea[0] = WinRect{0, 0, 200, 100};
            SetPlotTransforms(plot, 0, plot.plotArea[0]);
        }
    }
    const CPlot& Plot(int i) { return thumb.waveforms.plots[static_cast<size_t>(i)]; }
};

// The plots of the current plot's group on its page; the union of their data is X 0 .. 30, Y 5 .. 20,
// in source pixels 100 .. 400 and 250 .. 100, widened by 10 pixels: 90 .. 410 and 260 .. 90, that is
// X -1 .. 31 and Y 4 .. 21.
TEST(ThumbnailDoc, BuildsTheGroupOfTheCurrentPlotOverItsWholeData)
{
    ThumbSource source;
    Thumbnail t(source);
    ASSERT_EQ(t.thumb.PlotArray()->size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const CPlot& plot = t.Plot(i);
        EXPECT_NEAR(plot.minimum[kPlotX], -1.0, kTight);
        EXPECT_NEAR(plot.maximum[kPlotX], 31.0, kTight);
        EXPECT_NEAR(plot.minimum[kPlotY], 4.0, kTight);
        EXPECT_NEAR(plot.maximum[kPlotY], 21.0, kTight);
        EXPECT_EQ(plot.page, 0);
        EXPECT_EQ(plot.plotGroup, 1);
        EXPECT_EQ(plot.branchLast, std::vector<int32_t>{40});
    }
    // The source keeps its scales.
    EXPECT_DOUBLE_EQ(source.Plot(0).maximum[kPlotX], 40.0);

    // The current plot of group 2: one plot. On another page, or without a layout: nothing.
    source.doc.cursorState.currentPlot = 2;
    EXPECT_TRUE(t.thumb.BuildPlots());
    EXPECT_EQ(t.thumb.PlotArray()->size(), 1u);
    source.doc.cursorState.currentPlot = 3;
    EXPECT_FALSE(t.thumb.BuildPlots());
    EXPECT_TRUE(t.thumb.PlotArray()->empty());
    source.doc.cursorState.currentPlot = 0;
    for (int i = 0; i < 4; ++i)
        source.Plot(i).plotArea[0] = WinRect{};
    EXPECT_FALSE(t.thumb.BuildPlots());
    CThumbDoc none(1);
    EXPECT_FALSE(none.BuildPlots());
}

// The source shows X 0 .. 40 and Y 0 .. 20; in the thumbnail (X -1 .. 31 over 0 .. 200, 6.25 pixels
// a unit; Y 4 .. 21 over 100 .. 0) that is x 6.25 .. 256.25 and y 123.5 .. 5.9.
TEST(ThumbnailDoc, TheViewBoxIsTheSourcesVisibleRange)
{
    ThumbSource source;
    Thumbnail t(source);
    const WinRect box = t.thumb.GetViewBox(100);
    EXPECT_EQ(box.left, t.Plot(0).ValueToPixel(0, kPlotX, 0.0));
    EXPECT_EQ(box.right, t.Plot(0).ValueToPixel(0, kPlotX, 40.0));
    EXPECT_EQ(box.top, t.Plot(1).ValueToPixel(0, kPlotY, 20.0));
    EXPECT_EQ(box.bottom, t.Plot(1).ValueToPixel(0, kPlotY, 0.0));
    EXPECT_NEAR(box.left, 6.25, 1.0);
    EXPECT_NEAR(box.right, 256.25, 1.0);
    EXPECT_NEAR(box.top, 5.9, 1.0);
    EXPECT_NEAR(box.bottom, 123.5, 1.0);
    // Without thumbnail plots the box is the whole height.
    t.thumb.ReleasePlots();
    const WinRect empty = t.thumb.GetViewBox(100);
    EXPECT_EQ(empty.top, 0);
    EXPECT_EQ(empty.bottom, 100);
}

// A box from pixel (50, 20) to (150, 80) is X 7 .. 23 and Y 17.6 .. 7.4 of the thumbnail's plots;
// the source's plots of the group take it, each axis in its own direction, whichever way the box
// was drawn; with X scaling off only the Y ranges move.
TEST(ThumbnailDoc, ABoxZoomsTheSourceAndKeepsTheDirectionOfItsAxes)
{
    struct Row {
        WinPoint first, second;
        bool xEnabled;
        bool reversedX;   // the source's X axis runs from high to low
        double x1, x2;    // the source's X minimum and maximum afterwards
    };
    const Row rows[] = {
        {{50, 20}, {150, 80}, true, false, 7.0, 23.0},
        {{150, 80}, {50, 20}, true, false, 7.0, 23.0},   // right to left, bottom to top
        {{50, 20}, {150, 80}, true, true, 23.0, 7.0},
        {{50, 20}, {150, 80}, false, false, 0.0, 40.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.first.x << " " << row.xEnabled << " " << row.reversedX);
        ThumbSource source;
        if (row.reversedX)
            for (int i = 0; i < 4; ++i) {
                source.Plot(i).minimum[kPlotX] = 40.0;
                source.Plot(i).maximum[kPlotX] = 0.0;
                SetPlotTransforms(source.Plot(i), 0, source.Plot(i).plotArea[0]);
            }
        source.doc.scaleEnables.x = row.xEnabled;
        Thumbnail t(source);
        // A reversed source gives the thumbnail X 31 .. -1: the box's pixels read the same values.
        if (row.reversedX) {
            ASSERT_NEAR(t.Plot(0).minimum[kPlotX], 31.0, kTight);
        }
        EXPECT_TRUE(t.thumb.ZoomSource(row.first, row.second, false));
        for (int i : {0, 1}) {
            EXPECT_NEAR(source.Plot(i).minimum[kPlotX], row.x1, kTight);
            EXPECT_NEAR(source.Plot(i).maximum[kPlotX], row.x2, kTight);
            EXPECT_NEAR(source.Plot(i).minimum[kPlotY], 7.4, kTight);
            EXPECT_NEAR(source.Plot(i).maximum[kPlotY], 17.6, kTight);
        }
        // The other group and the other page keep their ranges.
        for (int i : {2, 3}) {
            EXPECT_DOUBLE_EQ(source.Plot(i).maximum[kPlotY], 20.0);
            EXPECT_DOUBLE_EQ(source.Plot(i).minimum[kPlotX], row.reversedX ? 40.0 : 0.0);
        }
    }
}

// A move puts the source's minimum at the value of the box's new left bottom corner and keeps its
// spans: the box moved to (56.25, 105.9) of a thumbnail of 6.25 pixels a unit and 100/17 pixels a
// Y unit is X 8 .. 48, Y 3 .. 23. No change leaves the source and its undo as they were.
TEST(ThumbnailDoc, AMoveOfTheBoxPansTheSource)
{
    ThumbSource source;
    Thumbnail t(source);
    const CPlot& thumb = t.Plot(0);
    const double x = thumb.PixelToValue(kPlotX, 0, 56);
    const double y = thumb.PixelToValue(kPlotY, 0, 106);
    EXPECT_TRUE(t.thumb.ZoomSource(WinPoint{56, 106}, WinPoint{0, 0}, true));
    for (int i : {0, 1}) {
        EXPECT_NEAR(source.Plot(i).minimum[kPlotX], x, kTight);
        EXPECT_NEAR(source.Plot(i).maximum[kPlotX], x + 40.0, kTight);
        EXPECT_NEAR(source.Plot(i).minimum[kPlotY], y, kTight);
        EXPECT_NEAR(source.Plot(i).maximum[kPlotY], y + 20.0, kTight);
    }
    EXPECT_NEAR(x, 8.0 - 0.25 / 6.25, kTight);
    EXPECT_NEAR(y, 21.0 - 106.0 * 17.0 / 100.0, kTight);

    ThumbSource still;
    still.doc.scaleEnables.x = still.doc.scaleEnables.y = false;
    Thumbnail s(still);
    EXPECT_FALSE(s.thumb.ZoomSource(WinPoint{56, 106}, WinPoint{0, 0}, true));
    EXPECT_EQ(still.doc.UndoRecord(), nullptr);
}

// The thumbnail reads the source's values and releasing it leaves the source's plots whole.
TEST(ThumbnailDoc, ReleasingTheThumbnailLeavesTheSourceAlone)
{
    ThumbSource source;
    {
        Thumbnail t(source);
        EXPECT_EQ(t.thumb.GetValue(nullptr, 0, 0), source.doc.GetValue(nullptr, 0, 0));
        t.thumb.ReleasePlots();
        EXPECT_TRUE(t.thumb.PlotArray()->empty());
    }
    ASSERT_EQ(source.doc.PlotArray()->size(), 4u);
    EXPECT_EQ(source.Plot(0).branchFirst, std::vector<int32_t>{0});
    EXPECT_EQ(source.Plot(0).branchLast, std::vector<int32_t>{40});
}

} // namespace thumbnail_doc_test
