// The panes of a split analysis window without the windows: pane numbers, the split and delete
// rules of the grid and their sizes (checked against the sizes worked out by hand from the bar of 7
// pixels, the gap of 7 and the border of 2), even spacing, the sizes and page names the document
// keeps, and the cursors and views a page change concerns.
#include "plots/g2d_doc.h"
#include "plots/pane_pages.h"
#include "plots/plot_cursors.h"

#include <gtest/gtest.h>

#include <vector>

namespace pane_pages_test {

std::vector<int> Extents(const std::vector<CPaneSpan>& spans)
{
    std::vector<int> extents;
    for (const CPaneSpan& span : spans)
        extents.push_back(span.extent);
    return extents;
}

std::vector<int> Starts(const std::vector<CPaneSpan>& spans)
{
    std::vector<int> starts;
    for (const CPaneSpan& span : spans)
        starts.push_back(span.start);
    return starts;
}

TEST(PaneGridTest, PanesAreNumberedRowTimesFourPlusColumn)
{
    EXPECT_EQ(PaneIndexOf(0, 0), 0);
    EXPECT_EQ(PaneIndexOf(2, 3), 11);
    EXPECT_EQ(PaneIndexOf(3, 3), 15);
    EXPECT_EQ(PaneRowOf(11), 2);
    EXPECT_EQ(PaneColumnOf(11), 3);
    EXPECT_EQ(PaneRowOf(4), 1);
    EXPECT_EQ(PaneColumnOf(4), 0);
}

TEST(PaneGridTest, SplittingAColumnInHalfGivesTheNewColumnHalfOfItLessTheBar)
{
    CPaneGrid grid;
    // (500 - 7) / 2 = 246 for the new column, 500 - 7 - 246 = 247 for the one split from.
    EXPECT_EQ(grid.HalfSplit(500, false), 246);
    ASSERT_TRUE(grid.SplitColumn(0, 500, grid.HalfSplit(500, false)));
    EXPECT_EQ(grid.Columns(), 2);
    EXPECT_EQ(grid.ColumnSize(0), 246);
    EXPECT_EQ(grid.ColumnSize(1), 247);
    // In a client of 2 + 246 + 7 + 247 + 2 = 504 pixels.
    const std::vector<CPaneSpan> spans = grid.LayoutColumns(504);
    EXPECT_EQ(Starts(spans), (std::vector<int>{2, 255}));
    EXPECT_EQ(Extents(spans), (std::vector<int>{246, 247}));
}

TEST(PaneGridTest, SplittingARowLeavesRoomForTheNewPanesStrip)
{
    CPaneGrid grid;
    grid.stripHeight = 20;
    // (400 - 7 - 20) / 2 = 186; the rest 400 - 7 - 20 - 186 = 187.
    EXPECT_EQ(grid.HalfSplit(400, true), 186);
    ASSERT_TRUE(grid.SplitRow(0, 400, grid.HalfSplit(400, true)));
    EXPECT_EQ(grid.RowSize(0), 186);
    EXPECT_EQ(grid.RowSize(1), 187);
    // The row that was 400 + 20 high: 2 + (186 + 20) + 7 + (187 + 20) + 2 = 424.
    const std::vector<CPaneSpan> spans = grid.LayoutRows(424);
    EXPECT_EQ(Starts(spans), (std::vector<int>{2, 215}));
    EXPECT_EQ(Extents(spans), (std::vector<int>{206, 207}));
}

TEST(PaneGridTest, TheSplitAndDeleteRulesFollowTheCounts)
{
    struct Case {
        int columnSplits;
        int rowSplits;
        bool canSplitColumn, canSplitRow, canDeleteColumn, canDeleteRow, hasSplit;
        int slots;
    };
    const Case cases[] = {
        {0, 0, true, true, false, false, false, 1},
        {1, 0, true, true, true, false, true, 16},
        {0, 1, true, true, false, true, true, 16},
        {3, 0, false, true, true, false, true, 16},
        {3, 3, false, false, true, true, true, 16},
        {2, 1, true, true, true, true, true, 16},
    };
    for (const Case& c : cases) {
        CPaneGrid grid;
        for (int i = 0; i < c.columnSplits; ++i)
            ASSERT_TRUE(grid.SplitColumn(0, 400, 100));
        for (int i = 0; i < c.rowSplits; ++i)
            ASSERT_TRUE(grid.SplitRow(0, 400, 100));
        SCOPED_TRACE(testing::Message() << grid.Rows() << " x " << grid.Columns());
        EXPECT_EQ(grid.CanSplitColumn(), c.canSplitColumn);
        EXPECT_EQ(grid.CanSplitRow(), c.canSplitRow);
        EXPECT_EQ(grid.CanDeleteColumn(), c.canDeleteColumn);
        EXPECT_EQ(grid.CanDeleteRow(), c.canDeleteRow);
        EXPECT_EQ(grid.HasSplit(), c.hasSplit);
        EXPECT_EQ(grid.PaneSlots(), c.slots);
    }
}

TEST(PaneGridTest, ARefusedSplitChangesNothing)
{
    CPaneGrid grid;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(grid.SplitColumn(0, 400, 100));
    const int before = grid.ColumnSize(0);
    // A fifth column.
    EXPECT_FALSE(grid.SplitColumn(0, 400, 100));
    EXPECT_EQ(grid.Columns(), 4);
    EXPECT_EQ(grid.ColumnSize(0), before);
    // A part below the least size: 8 - 7 - 1 leaves nothing for the column split from.
    CPaneGrid narrow;
    EXPECT_FALSE(narrow.SplitColumn(0, 8, 1));
    EXPECT_FALSE(narrow.SplitRow(0, 300, 0));
    EXPECT_EQ(narrow.Columns(), 1);
    EXPECT_EQ(narrow.Rows(), 1);
}

TEST(PaneGridTest, ADeletedColumnsNeighbourTakesItsSizeAndTheGap)
{
    struct Case {
        int column;
        int merge;
        std::vector<int> sizes;
    };
    // Columns of 100, 200 and 300 pixels.
    const Case cases[] = {
        {1, 1, {100, 200 + 7 + 300}},   // the column after the deleted one takes its place
        {0, 0, {100 + 7 + 200, 300}},
        {2, 2, {100, 200}},             // the last: the column before it takes the rest
    };
    for (const Case& c : cases) {
        CPaneGrid grid;
        ASSERT_TRUE(grid.SplitColumn(0, 607, 100));
        ASSERT_TRUE(grid.SplitColumn(1, 507, 200));
        ASSERT_EQ(grid.ColumnSize(2), 300);
        ASSERT_TRUE(grid.DeleteColumn(c.column, c.merge));
        ASSERT_EQ(grid.Columns(), 2);
        EXPECT_EQ(grid.ColumnSize(0), c.sizes[0]) << c.column;
        if (c.column != 2) {
            EXPECT_EQ(grid.ColumnSize(1), c.sizes[1]) << c.column;
        }
    }
    CPaneGrid single;
    EXPECT_FALSE(single.DeleteColumn(0, 0));
    EXPECT_FALSE(single.DeleteRow(0, 0));
}

TEST(PaneGridTest, ADeletedRowsStripJoinsThePaneThatTakesItsPlace)
{
    CPaneGrid grid;
    grid.stripHeight = 20;
    ASSERT_TRUE(grid.SplitRow(0, 327, 100));
    ASSERT_EQ(grid.RowSize(1), 200);
    ASSERT_TRUE(grid.DeleteRow(0, 0));
    // 100 + 20 + 7 + 200 + 20 high before, one strip of 20 under it after: 327.
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.RowSize(0), 327);
}

TEST(PaneGridTest, RemoveSplittersOnThreeByTwoLeavesOnePane)
{
    CPaneGrid grid;
    ASSERT_TRUE(grid.SplitColumn(0, 600, 300));
    ASSERT_TRUE(grid.SplitRow(0, 600, 200));
    ASSERT_TRUE(grid.SplitRow(0, 200, 90));
    ASSERT_EQ(grid.Rows(), 3);
    ASSERT_EQ(grid.Columns(), 2);
    grid.RemoveSplitters();
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(grid.Columns(), 1);
    EXPECT_FALSE(grid.HasSplit());
    EXPECT_EQ(grid.PaneSlots(), 1);
    // One pane takes the whole client less the border.
    EXPECT_EQ(Extents(grid.LayoutColumns(640)), (std::vector<int>{636}));
}

TEST(PaneGridTest, SpacingEvenlyOneRowOfThreeColumnsGivesEqualWidthsAndLeavesTheRow)
{
    CPaneGrid grid;
    grid.stripHeight = 20;
    ASSERT_TRUE(grid.SplitColumn(0, 596, 100));
    ASSERT_TRUE(grid.SplitColumn(0, 100, 40));
    ASSERT_EQ(grid.Columns(), 3);
    grid.SpaceEvenly(600, 480);
    // (600 - 2 x 2 - 2 x 7) / 3 = 194.
    EXPECT_EQ(grid.ColumnSize(0), 194);
    EXPECT_EQ(grid.ColumnSize(1), 194);
    EXPECT_EQ(Extents(grid.LayoutColumns(600)), (std::vector<int>{194, 194, 194}));
    EXPECT_EQ(Starts(grid.LayoutColumns(600)), (std::vector<int>{2, 203, 404}));
    EXPECT_EQ(grid.RowSize(0), 0);
    EXPECT_EQ(Extents(grid.LayoutRows(480)), (std::vector<int>{476}));
}

TEST(PaneGridTest, SpacingEvenlyThreeRowsGivesEachTheSameHeight)
{
    CPaneGrid grid;
    grid.stripHeight = 20;
    ASSERT_TRUE(grid.SplitRow(0, 400, 50));
    ASSERT_TRUE(grid.SplitRow(1, 300, 100));
    ASSERT_EQ(grid.Rows(), 3);
    grid.SpaceEvenly(640, 498);
    // (498 - 2 x 2 - 2 x 7 - 3 x 20) / 3 = 140 for each pane, 160 with its strip.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(grid.RowSize(row), 140) << row;
    EXPECT_EQ(Extents(grid.LayoutRows(498)), (std::vector<int>{160, 160, 160}));
    EXPECT_EQ(Extents(grid.LayoutColumns(640)), (std::vector<int>{636}));
}

TEST(PaneGridTest, TheSizesTheDocumentKeepsRebuildTheGrid)
{
    CPaneGrid grid;
    ASSERT_TRUE(grid.SplitColumn(0, 600, 150));
    ASSERT_TRUE(grid.SplitColumn(0, 150, 60));
    ASSERT_TRUE(grid.SplitRow(0, 400, 170));
    CPanePages pages;
    grid.SaveSizes(pages);
    EXPECT_EQ(pages.columnSizes, (std::array<int32_t, 4>{60, 83, 443, 0}));
    EXPECT_EQ(pages.rowSizes[0], 170);
    EXPECT_EQ(pages.rowSizes[2], 0);
    CPaneGrid again;
    again.RestoreSizes(pages);
    EXPECT_EQ(again.Rows(), 2);
    EXPECT_EQ(again.Columns(), 3);
    EXPECT_EQ(again.ColumnSize(1), 83);
    EXPECT_EQ(again.RowSize(0), 170);
    // One pane keeps no sizes, and comes back as one pane.
    CPaneGrid one;
    one.SaveSizes(pages);
    EXPECT_EQ(pages.columnSizes, (std::array<int32_t, 4>{}));
    again.RestoreSizes(pages);
    EXPECT_FALSE(again.HasSplit());
}

// A document with the pages Main, Second and Third.
struct PagedDoc {
    CG2DDoc doc;
    PagedDoc()
    {
        for (const char* name : {"Main", "Second", "Third"})
            doc.plotPages.push_back(CPlotPage{name});
    }
};

TEST(PanePagesTest, AWindowOpensSplitUnlessItServesAProbe)
{
    CG2DDoc doc;
    EXPECT_FALSE(IsSplitWindow(doc));
    MarkSplitWindow(doc);
    EXPECT_TRUE(IsSplitWindow(doc));
    doc.probeFlag = 1;
    MarkSplitWindow(doc);
    EXPECT_FALSE(IsSplitWindow(doc));
}

TEST(PanePagesTest, PanesGetTheirPagesBackByNameIgnoringCase)
{
    PagedDoc paged;
    CG2DDoc& doc = paged.doc;
    doc.panes.split = true;
    std::array<int, kPaneSlots> shown;
    shown.fill(-1);
    shown[0] = 2;
    shown[1] = 0;
    SavePanePages(doc, shown);
    EXPECT_EQ(doc.panes.pageName[0], "Third");
    EXPECT_EQ(doc.panes.pageName[1], "Main");
    EXPECT_EQ(doc.panes.pageName[2], "");
    EXPECT_EQ(RestorePanePage(doc, 0), 2);
    // The pages were built again in another order and case.
    doc.plotPages = {CPlotPage{"THIRD"}, CPlotPage{"main"}};
    EXPECT_EQ(RestorePanePage(doc, 0), 0);
    EXPECT_EQ(RestorePanePage(doc, 1), 1);
    // A pane whose page was deleted, and one that never showed one, show the first page.
    doc.plotPages = {CPlotPage{"Main"}, CPlotPage{"Second"}};
    EXPECT_EQ(RestorePanePage(doc, 0), 0);
    EXPECT_EQ(RestorePanePage(doc, 5), 0);
    EXPECT_EQ(RestorePanePage(doc, 16), 0);
}

TEST(PanePagesTest, APageOutsideTheTableKeepsTheRememberedName)
{
    PagedDoc paged;
    CG2DDoc& doc = paged.doc;
    doc.panes.split = true;
    doc.panes.pageName[3] = "Second";
    std::array<int, kPaneSlots> shown;
    shown.fill(-1);
    shown[3] = 7;
    SavePanePages(doc, shown);
    EXPECT_EQ(doc.panes.pageName[3], "Second");
    // A window that is not split records nothing.
    doc.panes.split = false;
    shown[3] = 0;
    SavePanePages(doc, shown);
    EXPECT_EQ(doc.panes.pageName[3], "Second");
}

// Plots 0 and 1 on page 0, plots 2 and 3 on page 1.
struct PlotsOnPages : PagedDoc {
    PlotsOnPages()
    {
        for (int page : {0, 0, 1, 1}) {
            CPlot plot;
            plot.page = page;
            doc.waveforms.plots.push_back(plot);
        }
    }
};

TEST(PanePagesTest, TheFirstPlotOfAnotherPageTakesTheCursors)
{
    PlotsOnPages paged;
    CG2DDoc& doc = paged.doc;
    doc.cursorState.cursorPlot[kLeftCursor] = 0;
    doc.cursorState.cursorPlot[kRightCursor] = 1;
    const std::vector<int> pages = ShowPageCursors(doc, 0, 1);
    EXPECT_EQ(doc.cursorState.currentPlot, 2);
    EXPECT_EQ(doc.cursorState.cursorPlot[kLeftCursor], 2);
    EXPECT_EQ(doc.cursorState.cursorPlot[kRightCursor], 2);
    // The new page, the old one and the left cursor's page (the new one).
    EXPECT_EQ(pages, (std::vector<int>{0, 1}));
}

TEST(PanePagesTest, CursorsOnThePageStayAndAHiddenPlotTakesNone)
{
    PlotsOnPages paged;
    CG2DDoc& doc = paged.doc;
    doc.cursorState.currentPlot = 3;
    doc.cursorState.cursorPlot[kLeftCursor] = 3;
    doc.cursorState.cursorPlot[kRightCursor] = 2;
    ShowPageCursors(doc, 1, 1);
    EXPECT_EQ(doc.cursorState.currentPlot, 3);
    EXPECT_EQ(doc.cursorState.cursorPlot[kLeftCursor], 3);
    EXPECT_EQ(doc.cursorState.cursorPlot[kRightCursor], 2);

    // Back to page 0, whose first plot is hidden: the second takes the cursors. The left cursor's
    // page is the page shown now.
    doc.waveforms.plots[0].hidden = true;
    const std::vector<int> pages = ShowPageCursors(doc, 1, 0);
    EXPECT_EQ(doc.cursorState.currentPlot, 1);
    EXPECT_EQ(doc.cursorState.cursorPlot[kLeftCursor], 1);
    EXPECT_EQ(doc.cursorState.cursorPlot[kRightCursor], 1);
    EXPECT_EQ(pages, (std::vector<int>{0, 1}));
}

TEST(PanePagesTest, AWindowWithoutPlotsRedrawsTheOldAndTheNewPage)
{
    PagedDoc paged;
    const std::vector<int> pages = ShowPageCursors(paged.doc, 2, 1);
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
}

// A view of the document that shows a page.
class PageView : public CANView {
public:
    PageView(CANDoc& doc, int page) : CANView(&doc), page_(page) { doc.Subscribe(*this); }
    ~PageView() override { document->Unsubscribe(*this); }
    int ShownPage() const override { return page_; }

private:
    int page_;
};

TEST(PanePagesTest, TheViewsShowingAPageAreFoundAmongTheDocumentsViews)
{
    CG2DDoc doc;
    PageView first(doc, 0);
    PageView second(doc, 1);
    PageView third(doc, 1);
    EXPECT_EQ(PaneViewsShowing(doc, 1), (std::vector<CANView*>{&second, &third}));
    EXPECT_EQ(PaneViewsShowing(doc, 0), (std::vector<CANView*>{&first}));
    EXPECT_TRUE(PaneViewsShowing(doc, 2).empty());
    EXPECT_EQ(PaneViewsShowing(doc, -1).size(), 3u);
}

} // namespace pane_pages_test
