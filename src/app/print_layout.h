// The layout of several windows on one printed sheet: each item (a window, or a pane of a split
// window) has a placement, four fractions of the printable area; Tile puts the selected items in a
// grid, and the mouse moves an item or drags its edges, never making it narrower or lower than
// 0.02 of the sheet.
#pragma once
#include <cstddef>
#include <vector>

struct CLayoutPlacement {
    double left = 0, top = 0, right = 0, bottom = 0;   // right 0: not placed yet
    bool IsSet() const { return right != 0; }
};

// The whole sheet, for an item not placed yet.
constexpr CLayoutPlacement kWholeSheet{0, 0, 1, 1};

// The places of count items in a grid: a = floor(sqrt(count)) columns, filled column by column
// from the top; the last m columns hold one item more, where count = a * r + m with m < a.
std::vector<CLayoutPlacement> TileLayout(int count);

// The edges a handle grabs.
constexpr int kGrabLeft = 1;
constexpr int kGrabRight = 2;
constexpr int kGrabTop = 4;
constexpr int kGrabBottom = 8;
// The smallest width and height of an item, as a fraction of the sheet.
constexpr double kLayoutMinimumExtent = 0.02;

// The grabbed edges go to (x, y) (fractions of the sheet, kept in 0..1); an edge moves only while
// the item keeps at least kLayoutMinimumExtent.
CLayoutPlacement DragLayoutEdges(CLayoutPlacement placement, int edges, double x, double y);
// The item shifted by (dx, dy), each way only while it stays on the sheet.
CLayoutPlacement MoveLayoutItem(CLayoutPlacement placement, double dx, double dy);

// One window, pane or schematic page of a print layout, in drawing order (the last is drawn on top).
struct CPrintLayoutItem {
    int pane = -1;   // the pane of a split window; -1 for a window that is not split
    bool selected = false;
    CLayoutPlacement placement;
    // A drawing page of the circuit: its section and page; -1 for the analysis window.
    int section = -1;
    int page = -1;
    bool IsPage() const { return section >= 0; }
    // Whether the two stand for the same window, pane or page.
    bool SameWindow(const CPrintLayoutItem& other) const
    {
        return IsPage() ? section == other.section && page == other.page : !other.IsPage() && pane == other.pane;
    }
};

// The layout of a window's panes and its options, kept with the window from one print to the next.
struct CPrintLayoutState {
    std::vector<CPrintLayoutItem> items;
    bool autoTile = false;          // the selected items are tiled before every drawing
    bool blackBorder = false;       // each item is framed
    bool individualPages = false;   // each selected item prints on a page of its own, at full size
    // The items for the windows (the panes and pages in their order, each with the choice and the
    // place its document keeps): those kept stay as they were, in their order; an item whose window
    // is no longer among them goes; a new one takes what its document keeps (an unset place is the
    // whole sheet). With none selected, the first is. Whether an item was newly selected.
    bool Build(const std::vector<CPrintLayoutItem>& windows);
    // The selected items tiled in their order.
    void Tile();
    int SelectedCount() const;
    // Item moves to the end of the list (drawn last, on top).
    void BringToFront(std::size_t item);
};
