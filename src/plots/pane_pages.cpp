/*
 * Does the arithmetic of a splittable pane grid and remembers which page each pane shows. Rows and
 * columns go through the same helpers, which work on a size array and its live count; a row
 * differs by the strip height it adds. The stored sizes are ideals that may not fit the client,
 * and Layout turns them into pixel positions when asked. Pages are stored by name and looked up
 * again on restore, so their numbers may change in between.
 */
#include "plots/pane_pages.h"

#include "plots/analysis_doc.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"

#include <algorithm>
#include <strings.h>

namespace pane_pages {

// Splits entry index of sizes at size; the new entry comes first and the old one keeps the rest.
bool SplitSizes(std::array<int, kPaneGridSize>& sizes, int& count, int index, int current, int size, int bar)
{
    // A count below the array size is what leaves room for the entry written at index + 1.
    if (count >= kPaneGridSize || index < 0 || index >= count)
        return false;
    // A column of 200 split with size 96 and a bar of 7 leaves 97 for the old part.
    const int rest = current - bar - size;
    if (size < CPaneGrid::kMinimumSize || rest < CPaneGrid::kMinimumSize)
        return false;
    // Runs from the back so that no size is overwritten before it has been copied up.
    for (int i = count; i > index; --i)
        sizes[static_cast<size_t>(i)] = sizes[static_cast<size_t>(i - 1)];
    sizes[static_cast<size_t>(index)] = size;
    sizes[static_cast<size_t>(index + 1)] = rest;
    ++count;
    return true;
}

// The index is checked for range, but merge decides which sizes join. Sizes 100, 50, 30 with merge
// 0 become 157, 30, the 7 being the gap that disappears. With merge at the last entry there is no
// neighbour after it, so that entry itself is the one cleared and the others keep their sizes.
bool DeleteSizes(std::array<int, kPaneGridSize>& sizes, int& count, int index, int merge)
{
    if (count < 2 || index < 0 || index >= count)
        return false;
    merge = std::clamp(merge, 0, count - 1);
    // The merge entry and the one after it become one, with the gap between them.
    const int next = merge + 1 < count ? sizes[static_cast<size_t>(merge + 1)] : 0;
    sizes[static_cast<size_t>(merge)] += CPaneGrid::kSplitterGap + next;
    for (int i = merge + 1; i + 1 < count; ++i)
        sizes[static_cast<size_t>(i)] = sizes[static_cast<size_t>(i + 1)];
    --count;
    sizes[static_cast<size_t>(count)] = 0;
    return true;
}

// Two columns in a client of 411 get (411 - 4 - 7) / 2 = 200 each. The division drops a remainder,
// which Layout gives to the last entry. The count must not be zero; SpaceEvenly calls this for
// more than one entry.
int EvenSize(int client, int count, int perEntry)
{
    return (client - 2 * CPaneGrid::kBorder - (count - 1) * CPaneGrid::kSplitterGap - count * perEntry) / count;
}

std::vector<CPaneSpan> Layout(const std::array<int, kPaneGridSize>& sizes, int count, int client, int perEntry)
{
    std::vector<CPaneSpan> spans(static_cast<size_t>(count));
    const int end = client - CPaneGrid::kBorder;
    int at = CPaneGrid::kBorder;
    for (int i = 0; i < count; ++i) {
        // What is left up to the inner border. The last entry keeps this extent whatever its
        // stored size says.
        int extent = std::max(0, end - at);
        if (i + 1 < count) {
            const int ideal = sizes[static_cast<size_t>(i)];
            extent = ideal < CPaneGrid::kMinimumSize ? 0 : std::min(extent, ideal + perEntry);
        }
        spans[static_cast<size_t>(i)] = CPaneSpan{at, extent};
        // Held at end, so in a client that is too small the later entries start at the border with
        // extent 0 instead of running outside it.
        at = std::min(end, at + extent + CPaneGrid::kSplitterGap);
    }
    return spans;
}

} // namespace pane_pages

int CPaneGrid::HalfSplit(int current, bool row) const
{
    // Must take off the same bar and strip as SplitColumn and SplitRow do, or the halves would
    // differ. A column of 207 gives 100 and 100; with 208 the odd pixel stays with the old part. A
    // negative result is refused by SplitSizes.
    return (current - kSplitterBar - (row ? stripHeight : 0)) / 2;
}

bool CPaneGrid::SplitColumn(int column, int current, int size)
{
    return pane_pages::SplitSizes(columnSizes_, columns_, column, current, size, kSplitterBar);
}

bool CPaneGrid::SplitRow(int row, int current, int size)
{
    // The new row's strip comes out of the row split too.
    return pane_pages::SplitSizes(rowSizes_, rows_, row, current, size, kSplitterBar + stripHeight);
}

bool CPaneGrid::DeleteColumn(int column, int merge)
{
    return pane_pages::DeleteSizes(columnSizes_, columns_, column, merge);
}

bool CPaneGrid::DeleteRow(int row, int merge)
{
    // A row's size is its pane; the merged row keeps one strip, so the other's strip joins the pane.
    const bool deleted = pane_pages::DeleteSizes(rowSizes_, rows_, row, merge);
    // The row count has already dropped here, so the clamp keeps the index among the rows that
    // remain.
    if (deleted)
        rowSizes_[static_cast<size_t>(std::clamp(merge, 0, rows_ - 1))] += stripHeight;
    return deleted;
}

void CPaneGrid::RemoveSplitters()
{
    // DeleteRow succeeds while two or more rows exist, so each pass lowers the count and the loop
    // ends.
    while (rows_ > 1)
        DeleteRow(rows_ - 1, rows_ - 1);
    while (columns_ > 1)
        DeleteColumn(columns_ - 1, columns_ - 1);
}

void CPaneGrid::SpaceEvenly(int clientWidth, int clientHeight)
{
    if (rows_ > 1)
        std::fill_n(rowSizes_.begin(), rows_, pane_pages::EvenSize(clientHeight, rows_, stripHeight));
    if (columns_ > 1)
        std::fill_n(columnSizes_.begin(), columns_, pane_pages::EvenSize(clientWidth, columns_, 0));
}

std::vector<CPaneSpan> CPaneGrid::LayoutColumns(int clientWidth) const
{
    return pane_pages::Layout(columnSizes_, columns_, clientWidth, 0);
}

std::vector<CPaneSpan> CPaneGrid::LayoutRows(int clientHeight) const
{
    return pane_pages::Layout(rowSizes_, rows_, clientHeight, stripHeight);
}

void CPaneGrid::SaveSizes(CPanePages& pages) const
{
    // RestoreSizes counts the positive entries, so a size left from an earlier save would come
    // back as an extra row.
    pages.rowSizes.fill(0);
    pages.columnSizes.fill(0);
    // A single row or column keeps no size: it takes the whole window.
    for (int i = 0; rows_ > 1 && i < rows_; ++i)
        pages.rowSizes[static_cast<size_t>(i)] = std::max(kMinimumSize, rowSizes_[static_cast<size_t>(i)]);
    // Raised to the least size because a column stored as 0 would not be counted on restore.
    for (int i = 0; columns_ > 1 && i < columns_; ++i)
        pages.columnSizes[static_cast<size_t>(i)] = std::max(kMinimumSize, columnSizes_[static_cast<size_t>(i)]);
}

void CPaneGrid::RestoreSizes(const CPanePages& pages)
{
    // An unsplit grid was saved as zeros, which count as 0 and are raised to one row.
    rows_ = std::max<int>(1, static_cast<int>(std::count_if(pages.rowSizes.begin(), pages.rowSizes.end(),
                                                             [](int32_t size) { return size > 0; })));
    columns_ = std::max<int>(1, static_cast<int>(std::count_if(pages.columnSizes.begin(), pages.columnSizes.end(),
                                                                [](int32_t size) { return size > 0; })));
    std::copy(pages.rowSizes.begin(), pages.rowSizes.end(), rowSizes_.begin());
    std::copy(pages.columnSizes.begin(), pages.columnSizes.end(), columnSizes_.begin());
}

void MarkSplitWindow(CG2DDoc& doc)
{
    doc.panes.split = doc.probeFlag == 0;
}

bool IsSplitWindow(const CG2DDoc& doc)
{
    return doc.panes.split;
}

void SavePanePages(CG2DDoc& doc, const std::array<int, kPaneSlots>& shownPages)
{
    if (!IsSplitWindow(doc))
        return;
    for (size_t pane = 0; pane < kPaneSlots; ++pane) {
        const int page = shownPages[pane];
        if (page >= 0 && static_cast<size_t>(page) < doc.plotPages.size())
            doc.panes.pageName[pane] = doc.plotPages[static_cast<size_t>(page)].name;
    }
}

int RestorePanePage(const CG2DDoc& doc, int pane)
{
    if (pane < 0 || pane >= kPaneSlots)
        return 0;
    const std::string& name = doc.panes.pageName[static_cast<size_t>(pane)];
    if (name.empty())
        return 0;
    // If two pages share a name, the first one wins.
    for (size_t page = 0; page < doc.plotPages.size(); ++page)
        if (strcasecmp(doc.plotPages[page].name.c_str(), name.c_str()) == 0)
            return static_cast<int>(page);
    return 0;
}

std::vector<int> ShowPageCursors(CG2DDoc& doc, int previousPage, int page)
{
    std::vector<int> pages = {page, previousPage};
    const std::vector<CPlot>* plots = doc.PlotArray();
    if (plots && !plots->empty()) {
        auto onPage = [&](int plot) {
            return plot >= 0 && static_cast<size_t>(plot) < plots->size() &&
                   (*plots)[static_cast<size_t>(plot)].page == page;
        };
        CCursorState& state = doc.cursorState;
        // One cursor off the page is enough to start the search, but the loop below moves just the
        // cursors that are off it.
        if (!onPage(state.cursorPlot[kLeftCursor]) || !onPage(state.cursorPlot[kRightCursor])) {
            for (size_t i = 0; i < plots->size(); ++i) {
                if (!(*plots)[i].hidden && (*plots)[i].page == page) {
                    const auto first = static_cast<int32_t>(i);
                    state.currentPlot = first;
                    for (int32_t& cursorPlot : state.cursorPlot)
                        if (!onPage(cursorPlot))
                            cursorPlot = first;
                    AttachCursorsToPlot(doc, first);
                    break;
                }
            }
        }
        // Read after the move, so this is the plot the cursor follows now. If the page has no
        // shown plot, the cursor stayed where it was and its page is added.
        const int left = state.cursorPlot[kLeftCursor];
        if (left >= 0 && static_cast<size_t>(left) < plots->size())
            pages.push_back((*plots)[static_cast<size_t>(left)].page);
    }
    // Sorting comes first because unique drops neighbouring duplicates only: pages 2, 0, 2 become
    // 0, 2.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

std::vector<CANView*> PaneViewsShowing(const CANDoc& doc, int page)
{
    std::vector<CANView*> views = doc.Views();
    if (page != -1)
        std::erase_if(views, [page](const CANView* view) { return view->ShownPage() != page; });
    return views;
}
