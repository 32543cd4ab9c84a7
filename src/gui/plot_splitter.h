// The panes of a split 2D analysis window: a grid of at most 4 by 4 views of one analysis document
// (plots/pane_pages.h keeps the grid's rules and sizes), each with a page strip under it whose
// button holds the pane-grid menu ("Duplicate Column", "Remove Column", "Duplicate Row", "Remove
// Row") and whose tabs show the document's plot pages. The bars between panes are dragged to give
// one pane's size to its neighbour. While fewer than 4 columns (rows) exist, a box at the left
// (right) end of the bottom strip adds one: a double-click splits the last column (row) in half.
// Esc during a drag puts the bar back where it was. The pane whose view had the focus last is the current pane: the
// window's commands act on it.
#pragma once
#include "gui/command_table.h"
#include "plots/pane_pages.h"
#include "support/doc_change.h"

#include <QWidget>

#include <array>

class CANDoc;
class CG2DDoc;
class CG2DView;
class QTabBar;
class QToolButton;

class CPlotSplitter : public QWidget, public CDocObserver {
    Q_OBJECT
public:
    // One pane, or the grid and pages the document kept from the window's last close.
    CPlotSplitter(CG2DDoc& document, QWidget* parent = nullptr);
    ~CPlotSplitter() override;

    const CPaneGrid& Grid() const { return grid_; }
    // The view of a pane (row * 4 + column), null when there is none.
    CG2DView* PaneView(int pane) const;
    CG2DView& CurrentView() const;
    int CurrentPane() const { return current_; }
    // The strip of a pane's page tabs, null when there is none.
    QTabBar* PageTabs(int pane) const;
    // The boxes that add a column and a row, empty at 4 columns (rows) or without page strips.
    QRect AddColumnBox() const;
    QRect AddRowBox() const;

    // A pane-grid or splitter command on the current pane: whether it is enabled (never while the
    // window's run goes), and doing it (whether the grid changed).
    bool CanDoCommand(int command) const;
    bool DoCommand(int command);
    // Splits the pane's column (row) in half, the new pane left of (above) it showing its page;
    // deletes the pane's column (row); Remove Splitters; Space Splitters Evenly.
    bool SplitColumn(int pane);
    bool SplitRow(int pane);
    bool DeleteColumn(int pane);
    bool DeleteRow(int pane);
    bool RemoveSplitters();
    bool SpaceEvenly();

    // Before a run and on closing: the document keeps the grid and what each pane shows. After
    // the pages were built again: each pane shows its page by name and the strips show the pages.
    void SavePanePages();
    void RestorePanePages();
    // The strips follow the pages the settings or a run made.
    void OnDocChange(CDoc& doc, const CDocChange& change) override;

Q_SIGNALS:
    // The view of a pane is about to go with its row or column.
    void PaneClosing(CG2DView* view);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The view and strip of a new pane showing the page.
    void MakePane(int pane, int page);
    void DestroyPane(int pane);
    // Moves the panes of a column (row) one place on, or back, renumbering them.
    void MovePane(int from, int to);
    // The page names into every strip and each strip's current tab.
    void FillStrips();
    // Places the panes and strips from the grid's sizes; the document's pane count follows.
    void RecalcLayout();
    // Deletes the column (row) with the grid's merge rule (CPaneGrid::DeleteColumn).
    bool DeleteColumnAt(int column, int merge);
    bool DeleteRowAt(int row, int merge);
    // The bar under the point: 1 + row of a row bar, -(1 + column) of a column bar, 0 none.
    int BarAt(QPoint point) const;
    // A bar dragged to a point: the column (or row) before it, the sizes of the panes on both
    // sides together and the size the point asks for the one before it.
    struct CBarDrag {
        bool column = false;
        int index = 0;
        int sum = 0;
        int size = 0;
    };
    CBarDrag DragOf(int bar, QPoint at) const;

    CG2DDoc& doc_;
    CPaneGrid grid_;
    std::array<CG2DView*, kPaneSlots> views_{};
    std::array<QWidget*, kPaneSlots> strips_{};
    std::array<QTabBar*, kPaneSlots> tabs_{};
    int current_ = 0;
    int draggedBar_ = 0;   // the bar a drag moves (BarAt's code), 0 none
    CPaneGrid dragStart_;  // the grid when the drag began: Esc during the drag puts it back
    bool filling_ = false; // the strips are being filled: their tab changes are no page commands
};

// Every view of the document that shows the page (all of them for -1) paints again when the events
// run.
void InvalidatePaneViews(CANDoc& doc, int page);
// Every pane view of the document paints its whole content again at once.
void UpdatePaneWindows(CANDoc& doc);
