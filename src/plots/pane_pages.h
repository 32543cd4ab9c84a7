// The panes of a split analysis window, without the windows: a grid of at most 4 rows by 4 columns
// of pane views of one document, the pane at row r and column c numbered r * 4 + c. The grid keeps
// the ideal size of every row and column and the rules of splitting, deleting and even spacing; the
// document keeps, by page name, what each pane showed (CPanePages), so that the panes of a window
// opened again show the same pages.
//
//   CPaneGrid grid;                                          // one pane
//   const int width = grid.LayoutColumns(clientWidth)[0].extent;
//   grid.SplitColumn(0, width, grid.HalfSplit(width, false));  // two columns
//   grid.LayoutColumns(clientWidth);                         // where each column lies now
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CANDoc;
class CANView;
class CG2DDoc;

constexpr int kPaneGridSize = 4;     // rows and columns at most
constexpr int kPaneSlots = 16;       // panes of a split window, row * 4 + column

constexpr int PaneIndexOf(int row, int column) { return row * kPaneGridSize + column; }
constexpr int PaneRowOf(int pane) { return pane / kPaneGridSize; }
constexpr int PaneColumnOf(int pane) { return pane % kPaneGridSize; }

// What the document keeps of the panes of its window: whether the window is split, the ideal sizes
// of its rows (pane heights without the page strip) and columns (0 for missing ones), and per pane
// the name of the page it shows (empty: none).
struct CPanePages {
    bool split = false;
    std::array<int32_t, kPaneGridSize> rowSizes{};
    std::array<int32_t, kPaneGridSize> columnSizes{};
    std::array<std::string, kPaneSlots> pageName{};
};

// One place of a laid-out row or column: its start and extent in pixels.
struct CPaneSpan {
    int start = 0;
    int extent = 0;
};

// The rows and columns of a split window and their ideal sizes (0: not laid out yet; the last row
// and column take what is left).
class CPaneGrid {
public:
    // The bars between panes, the inner border round the grid, the least size of a pane.
    static constexpr int kSplitterBar = 7;
    static constexpr int kSplitterGap = 7;
    static constexpr int kBorder = 2;
    static constexpr int kMinimumSize = 1;

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    int RowSize(int row) const { return rowSizes_[static_cast<size_t>(row)]; }
    int ColumnSize(int column) const { return columnSizes_[static_cast<size_t>(column)]; }
    void SetRowSize(int row, int size) { rowSizes_[static_cast<size_t>(row)] = size; }
    void SetColumnSize(int column, int size) { columnSizes_[static_cast<size_t>(column)] = size; }
    // The page strip under every pane (its height is part of a row, not of the pane's size).
    int stripHeight = 0;

    // Split Vertical while fewer than 4 columns, Split Horizontal while fewer than 4 rows; Remove
    // Splitters and Space Splitters Evenly while more than one pane.
    bool CanSplitColumn() const { return columns_ < kPaneGridSize; }
    bool CanSplitRow() const { return rows_ < kPaneGridSize; }
    bool CanDeleteColumn() const { return columns_ > 1; }
    bool CanDeleteRow() const { return rows_ > 1; }
    bool HasSplit() const { return rows_ * columns_ > 1; }
    // The pane slots of the window: 1 with one row and one column, else 16 whatever the counts.
    int PaneSlots() const { return HasSplit() ? kPaneSlots : 1; }

    // The new size of the half of a row or column of the current size split in the middle: the
    // size less the bar (and for a row the page strip under the new pane), halved.
    int HalfSplit(int current, bool row) const;
    // Splits column (row) index into a new one of size (left of, or above, the one it is split
    // from), which keeps the rest of current less the bar. Refused (false, nothing changed) at 4
    // columns, or when either part would be below the least size.
    bool SplitColumn(int column, int current, int size);
    bool SplitRow(int row, int current, int size);
    // Deletes column (row) index; merge is the first of the two neighbours whose sizes become one
    // (with the gap): the deleted one itself lets the one after it take its place and size. Refused
    // with a single column (row).
    bool DeleteColumn(int column, int merge);
    bool DeleteRow(int row, int merge);
    // Remove Splitters: deletes the last row while more than one remains, then the last column.
    void RemoveSplitters();
    // Space Splitters Evenly: every row gets (height - 2 borders - the gaps - a strip per row) /
    // rows, every column (width - 2 borders - the gaps) / columns; one row (column) stays as it is.
    void SpaceEvenly(int clientWidth, int clientHeight);
    // Where each column (row, with its strip) lies in a client of that extent: the ideal sizes in
    // order, the last taking the rest; a size below the least becomes 0 and its space goes on.
    std::vector<CPaneSpan> LayoutColumns(int clientWidth) const;
    std::vector<CPaneSpan> LayoutRows(int clientHeight) const;
    // The sizes the document keeps, and the grid rebuilt from them.
    void SaveSizes(CPanePages& pages) const;
    void RestoreSizes(const CPanePages& pages);

private:
    int rows_ = 1;
    int columns_ = 1;
    std::array<int, kPaneGridSize> rowSizes_{};
    std::array<int, kPaneGridSize> columnSizes_{};
};

// An analysis window opens split unless its document serves a probe.
void MarkSplitWindow(CG2DDoc& doc);
bool IsSplitWindow(const CG2DDoc& doc);
// For a split window, records the name of the page every pane that has a view shows (shownPages[pane]
// -1: no view). A page that is not in the table (the pages of a window opened before its first run)
// leaves the name the pane had.
void SavePanePages(CG2DDoc& doc, const std::array<int, kPaneSlots>& shownPages);
// The page a pane shows again: the page whose name matches the remembered one ignoring case; 0
// when the name is empty or no longer exists.
int RestorePanePage(const CG2DDoc& doc, int pane);

// A pane goes from previousPage to page: unless the plots both cursors follow lie on the page, its
// first shown plot becomes current and takes the cursors. The pages whose views draw again: the new
// one, the previous one and the left cursor's, in order, each once.
std::vector<int> ShowPageCursors(CG2DDoc& doc, int previousPage, int page);
// The views of the document that show the page (all of them for -1).
std::vector<CANView*> PaneViewsShowing(const CANDoc& doc, int page);
