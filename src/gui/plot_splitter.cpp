/*
 * Divides a plot window into a grid of panes, each a view with a strip of page tabs below it, and
 * lets the user split, resize and remove them. grid_ holds the sizes, while three parallel arrays
 * hold the view, strip and tab bar of each slot, indexed by PaneIndexOf. A split or deletion
 * changes grid_ first, then moves, makes or destroys panes to match, and ends in RecalcLayout,
 * which places the widgets. Mouse handlers work on bars found by BarAt, and menu commands pass
 * through CanDoCommand. The page names come from the document, and FillStrips copies them to the
 * tabs.
 */
#include "gui/plot_splitter.h"

#include "gui/analysis_view.h"
#include "plots/g2d_doc.h"
#include "platform/presenter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <qdrawutil.h>

#include <algorithm>

namespace plot_splitter {

// The pane-grid menu of a pane's strip.
struct CPaneGridItem {
    int command;
    const char* text;
};
constexpr CPaneGridItem kPaneGridItems[] = {
    {kCmdSplitPaneColumn, "Duplicate Column"},
    {kCmdDeletePaneColumn, "Remove Column"},
    {kCmdSplitPaneRow, "Duplicate Row"},
    {kCmdDeletePaneRow, "Remove Row"},
};

// Gives null for a view of another kind, which the callers test for.
CG2DView* AsPlotView(CANView* view)
{
    return dynamic_cast<CG2DView*>(view);
}

} // namespace plot_splitter

CPlotSplitter::CPlotSplitter(CG2DDoc& document, QWidget* parent) : QWidget(parent), doc_(document)
{
    setObjectName("plotSplitter");
    setMouseTracking(true);
    // The sizes come first, because they decide how many rows and columns of panes are made below.
    grid_.RestoreSizes(doc_.panes);
    for (int row = 0; row < grid_.Rows(); ++row)
        for (int column = 0; column < grid_.Columns(); ++column)
            MakePane(PaneIndexOf(row, column), RestorePanePage(doc_, PaneIndexOf(row, column)));
    FillStrips();
    // The height is measured on a real strip, so pane 0 must exist and its tabs must be filled.
    // RecalcLayout then takes this height off every row.
    grid_.stripHeight = strips_[0]->sizeHint().height();
    RecalcLayout();
    doc_.Subscribe(*this);
}

CPlotSplitter::~CPlotSplitter()
{
    // The views stop observing before the document forgets the window's panes.
    doc_.Unsubscribe(*this);
    // Empty slots are included; DestroyPane does nothing harmful on them, since deleting null has
    // no effect and the signal is sent only for a view.
    for (int pane = 0; pane < kPaneSlots; ++pane)
        DestroyPane(pane);
    doc_.paneCount = 1;
}

CG2DView* CPlotSplitter::PaneView(int pane) const
{
    return pane >= 0 && pane < kPaneSlots ? views_[static_cast<size_t>(pane)] : nullptr;
}

CG2DView& CPlotSplitter::CurrentView() const
{
    CG2DView* view = PaneView(current_);
    // The fallback needs slot 0 to be filled, as it is dereferenced without a test.
    return view ? *view : *views_[0];
}

QTabBar* CPlotSplitter::PageTabs(int pane) const
{
    return pane >= 0 && pane < kPaneSlots ? tabs_[static_cast<size_t>(pane)] : nullptr;
}

void CPlotSplitter::MakePane(int pane, int page)
{
    auto* view = new CG2DView(doc_, this);
    view->SetPane(pane);
    view->SetPage(page);
    view->installEventFilter(this);
    view->show();
    // The slot is overwritten without deleting what it held, so the caller must have emptied it
    // with MovePane or DestroyPane.
    views_[static_cast<size_t>(pane)] = view;

    auto* strip = new QWidget(this);
    strip->setObjectName("paneStrip");
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* button = new QToolButton(strip);
    button->setObjectName("paneGridButton");
    button->setText("#");
    button->setToolTip("Panes");
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    for (const plot_splitter::CPaneGridItem& item : plot_splitter::kPaneGridItems) {
        QAction* action = menu->addAction(item.text);
        action->setData(item.command);
        // The view is captured rather than the pane number, because MovePane renumbers panes after
        // a split or deletion. Asking the view gives the number that holds at the time of the
        // click.
        connect(action, &QAction::triggered, this, [this, view, command = item.command] {
            current_ = view->PaneIndex();
            DoCommand(command);
        });
    }
    // The menu offers only what the grid allows now.
    connect(menu, &QMenu::aboutToShow, this, [this, view, menu] {
        current_ = view->PaneIndex();
        for (QAction* action : menu->actions())
            action->setEnabled(CanDoCommand(action->data().toInt()));
    });
    button->setMenu(menu);
    layout->addWidget(button);
    auto* tabs = new QTabBar(strip);
    tabs->setObjectName("pageTabs");
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
    tabs->setFocusPolicy(Qt::NoFocus);
    connect(tabs, &QTabBar::currentChanged, this, [this, view](int index) {
        // Tab changes made by FillStrips are ignored, and so is a tab that already matches the
        // view's page.
        if (!filling_ && index >= 0 && index != view->Page())
            view->ShowPage(index);
    });
    // A page can also change by other means than the tabs, so the strips follow the view's own
    // signal.
    connect(view, &CG2DView::PageShown, this, [this] { FillStrips(); });
    layout->addWidget(tabs, 1);
    strip->show();
    strips_[static_cast<size_t>(pane)] = strip;
    tabs_[static_cast<size_t>(pane)] = tabs;
}

void CPlotSplitter::DestroyPane(int pane)
{
    const auto slot = static_cast<size_t>(pane);
    // The signal goes out before the delete, so receivers still get a live view.
    if (views_[slot])
        Q_EMIT PaneClosing(views_[slot]);
    delete views_[slot];
    // The tab bar is a child of the strip and goes with it; its slot only needs clearing.
    delete strips_[slot];
    views_[slot] = nullptr;
    strips_[slot] = nullptr;
    tabs_[slot] = nullptr;
}

void CPlotSplitter::MovePane(int from, int to)
{
    const auto source = static_cast<size_t>(from);
    const auto target = static_cast<size_t>(to);
    // Widgets are handed over, not copied, and whatever the target held is lost, so the target
    // slot must be empty. Source and target must differ, since the source is cleared afterwards.
    views_[target] = views_[source];
    strips_[target] = strips_[source];
    tabs_[target] = tabs_[source];
    views_[source] = nullptr;
    strips_[source] = nullptr;
    tabs_[source] = nullptr;
    if (views_[target])
        views_[target]->SetPane(to);
    // The current pane is a slot number, so it has to follow the pane that was moved.
    if (current_ == from)
        current_ = to;
}

void CPlotSplitter::FillStrips()
{
    // Adding, removing and selecting tabs all emit currentChanged, which without this flag would
    // switch the page of a view.
    filling_ = true;
    for (int pane = 0; pane < kPaneSlots; ++pane) {
        QTabBar* tabs = PageTabs(pane);
        if (!tabs)
            continue;
        // A document without plot pages still shows one tab, "Main".
        const int pages = std::max<int>(1, static_cast<int>(doc_.plotPages.size()));
        while (tabs->count() > pages)
            tabs->removeTab(tabs->count() - 1);
        for (int page = 0; page < pages; ++page) {
            const QString name = static_cast<size_t>(page) < doc_.plotPages.size()
                                     ? QString::fromStdString(doc_.plotPages[static_cast<size_t>(page)].name)
                                     : QStringLiteral("Main");
            if (page < tabs->count())
                tabs->setTabText(page, name);
            else
                tabs->addTab(name);
        }
        // A view on a page past the end selects the last tab: page 4 with 3 pages gives tab 2. The
        // view's own page is not changed here.
        tabs->setCurrentIndex(std::clamp(views_[static_cast<size_t>(pane)]->Page(), 0, pages - 1));
    }
    filling_ = false;
}

bool CPlotSplitter::CanDoCommand(int command) const
{
    // The panes stay as they are while a run draws into them.
    if (const CG2DFrame* frame = CG2DFrame::OfView(this); frame && frame->Running())
        return false;
    switch (command) {
    case kCmdSplitVertical:
    case kCmdSplitPaneColumn: return grid_.CanSplitColumn();
    case kCmdSplitHorizontal:
    case kCmdSplitPaneRow: return grid_.CanSplitRow();
    case kCmdDeletePaneColumn: return grid_.CanDeleteColumn();
    case kCmdDeletePaneRow: return grid_.CanDeleteRow();
    case kCmdRemoveSplitters:
    case kCmdSpaceSplittersEvenly: return grid_.HasSplit();
    default: return false;
    }
}

bool CPlotSplitter::DoCommand(int command)
{
    // Checked again here, as the state may have changed since a menu was opened, and not every
    // caller asks first.
    if (!CanDoCommand(command))
        return false;
    switch (command) {
    case kCmdSplitVertical:
    case kCmdSplitPaneColumn: return SplitColumn(current_);
    case kCmdSplitHorizontal:
    case kCmdSplitPaneRow: return SplitRow(current_);
    case kCmdDeletePaneColumn: return DeleteColumn(current_);
    case kCmdDeletePaneRow: return DeleteRow(current_);
    case kCmdRemoveSplitters: return RemoveSplitters();
    case kCmdSpaceSplittersEvenly: return SpaceEvenly();
    default: return false;
    }
}

bool CPlotSplitter::SplitColumn(int pane)
{
    const int column = PaneColumnOf(pane);
    if (!grid_.CanSplitColumn() || column >= grid_.Columns())
        return false;
    const int current = grid_.LayoutColumns(width())[static_cast<size_t>(column)].extent;
    // From here on grid_.Columns() counts the new column. Splitting column 0 of 2 gives 3, so in
    // each row the loop moves pane 1 to 2, then 0 to 1, and the new pane takes 0. Going from right
    // to left keeps each target empty.
    if (!grid_.SplitColumn(column, current, grid_.HalfSplit(current, false)))
        return false;
    // Every row: the panes from the column on move one column right; the new pane, left of the one
    // it is split from, shows that pane's page.
    for (int row = 0; row < grid_.Rows(); ++row) {
        for (int c = grid_.Columns() - 1; c > column; --c)
            MovePane(PaneIndexOf(row, c - 1), PaneIndexOf(row, c));
        MakePane(PaneIndexOf(row, column), views_[static_cast<size_t>(PaneIndexOf(row, column + 1))]->Page());
    }
    FillStrips();
    RecalcLayout();
    return true;
}

bool CPlotSplitter::SplitRow(int pane)
{
    const int row = PaneRowOf(pane);
    if (!grid_.CanSplitRow() || row >= grid_.Rows())
        return false;
    // A row's extent includes its strip, but the grid stores row sizes without it, so the strip
    // comes off before the height is halved.
    const int current = grid_.LayoutRows(height())[static_cast<size_t>(row)].extent - grid_.stripHeight;
    if (!grid_.SplitRow(row, current, grid_.HalfSplit(current, true)))
        return false;
    // The same shift as for columns, from the bottom up; the pane split from ends one row lower
    // and gives its page to the new one.
    for (int column = 0; column < grid_.Columns(); ++column) {
        for (int r = grid_.Rows() - 1; r > row; --r)
            MovePane(PaneIndexOf(r - 1, column), PaneIndexOf(r, column));
        MakePane(PaneIndexOf(row, column), views_[static_cast<size_t>(PaneIndexOf(row + 1, column))]->Page());
    }
    FillStrips();
    RecalcLayout();
    return true;
}

bool CPlotSplitter::DeleteColumn(int pane)
{
    return DeleteColumnAt(PaneColumnOf(pane), PaneColumnOf(pane));
}

bool CPlotSplitter::DeleteRow(int pane)
{
    return DeleteRowAt(PaneRowOf(pane), PaneRowOf(pane));
}

bool CPlotSplitter::DeleteColumnAt(int column, int merge)
{
    // The old count is kept because the grid shrinks in the next step, while the loop below still
    // has to visit the old last column. The callers give merge in the numbering after the
    // deletion: column itself stands for the right neighbour, which slides into that index, and
    // column - 1 for the left one.
    const int columns = grid_.Columns();
    if (column >= columns || !grid_.DeleteColumn(column, merge))
        return false;
    // The focus goes to the next column of its row (the first after the last).
    const bool focused = PaneColumnOf(current_) == column;
    // Row and focus are noted before the panes move, because MovePane can change current_.
    const int focusRow = PaneRowOf(current_);
    // The deleted pane goes first, then its neighbours move left one by one in rising order, so
    // each finds its target slot empty.
    for (int row = 0; row < grid_.Rows(); ++row) {
        DestroyPane(PaneIndexOf(row, column));
        for (int c = column + 1; c < columns; ++c)
            MovePane(PaneIndexOf(row, c), PaneIndexOf(row, c - 1));
    }
    // Deleting column 1 of 3 leaves 2 columns, so index 1 stays valid and now means the former
    // column 2. Deleting column 2 of 3 leaves no index 2, and the focus goes to column 0.
    if (focused)
        current_ = PaneIndexOf(focusRow, column < grid_.Columns() ? column : 0);
    RecalcLayout();
    return true;
}

bool CPlotSplitter::DeleteRowAt(int row, int merge)
{
    // Works as DeleteColumnAt does, with rows and columns exchanged.
    const int rows = grid_.Rows();
    if (row >= rows || !grid_.DeleteRow(row, merge))
        return false;
    const bool focused = PaneRowOf(current_) == row;
    const int focusColumn = PaneColumnOf(current_);
    for (int column = 0; column < grid_.Columns(); ++column) {
        DestroyPane(PaneIndexOf(row, column));
        for (int r = row + 1; r < rows; ++r)
            MovePane(PaneIndexOf(r, column), PaneIndexOf(r - 1, column));
    }
    if (focused)
        current_ = PaneIndexOf(row < grid_.Rows() ? row : 0, focusColumn);
    RecalcLayout();
    return true;
}

bool CPlotSplitter::RemoveSplitters()
{
    if (!grid_.HasSplit())
        return false;
    // Removing from the end leaves the top left pane as the one that stays. Both loops rely on
    // each deletion succeeding, since nothing else lowers the counts.
    while (grid_.Rows() > 1)
        DeleteRow(PaneIndexOf(grid_.Rows() - 1, 0));
    while (grid_.Columns() > 1)
        DeleteColumn(PaneIndexOf(0, grid_.Columns() - 1));
    return true;
}

bool CPlotSplitter::SpaceEvenly()
{
    if (!grid_.HasSplit())
        return false;
    grid_.SpaceEvenly(width(), height());
    RecalcLayout();
    return true;
}

void CPlotSplitter::SavePanePages()
{
    std::array<int, kPaneSlots> shown;
    // A slot without a view is saved as -1.
    shown.fill(-1);
    for (int pane = 0; pane < kPaneSlots; ++pane)
        if (CG2DView* view = PaneView(pane))
            shown[static_cast<size_t>(pane)] = view->Page();
    ::SavePanePages(doc_, shown);
    grid_.SaveSizes(doc_.panes);
}

void CPlotSplitter::RestorePanePages()
{
    // The views take their pages first, then the tabs of all panes are refreshed once.
    for (int pane = 0; pane < kPaneSlots; ++pane)
        if (CG2DView* view = PaneView(pane))
            view->SetPage(RestorePanePage(doc_, pane));
    FillStrips();
}

void CPlotSplitter::OnDocChange(CDoc&, const CDocChange& change)
{
    if (change.kind == CDocChangeKind::kSettings || change.kind == CDocChangeKind::kRunEnded)
        FillStrips();
}

void CPlotSplitter::RecalcLayout()
{
    const std::vector<CPaneSpan> columns = grid_.LayoutColumns(width());
    const std::vector<CPaneSpan> rows = grid_.LayoutRows(height());
    for (int row = 0; row < grid_.Rows(); ++row) {
        const CPaneSpan& r = rows[static_cast<size_t>(row)];
        // A row of 200 with a strip of 24 leaves 176 for the view. In a row of only 10 the view
        // gets 0 and the strip takes the 10 that are left, so no negative height arises.
        const int paneHeight = std::max(0, r.extent - grid_.stripHeight);
        for (int column = 0; column < grid_.Columns(); ++column) {
            const CPaneSpan& c = columns[static_cast<size_t>(column)];
            const auto pane = static_cast<size_t>(PaneIndexOf(row, column));
            if (views_[pane])
                views_[pane]->setGeometry(c.start, r.start, c.extent, paneHeight);
            if (!strips_[pane])
                continue;
            // In the last row the first strip starts after the add-column box and the last one
            // ends before the add-row box.
            QRect strip(c.start, r.start + paneHeight, c.extent, r.extent - paneHeight);
            // When no column can be added, the box is empty and has width 0, so the strip keeps
            // its full length. The same holds for the row box below, and with a single pane both
            // cuts fall on one strip.
            if (row == grid_.Rows() - 1 && column == 0)
                strip.setLeft(strip.left() + AddColumnBox().width());
            if (row == grid_.Rows() - 1 && column == grid_.Columns() - 1)
                strip.setRight(strip.right() - AddRowBox().width());
            strips_[pane]->setGeometry(strip);
        }
    }
    // The document's pane count is brought up to date with every layout, so changes to the grid
    // have to end in this method.
    doc_.paneCount = grid_.PaneSlots();
    update();
}

QRect CPlotSplitter::AddColumnBox() const
{
    // The empty rectangle is the answer for "no box": it contains no point, is not painted and
    // takes no room from a strip.
    if (!grid_.CanSplitColumn() || grid_.stripHeight <= 0)
        return {};
    const CPaneSpan last = grid_.LayoutRows(height()).back();
    const CPaneSpan first = grid_.LayoutColumns(width()).front();
    return {first.start, last.start + std::max(0, last.extent - grid_.stripHeight), CPaneGrid::kSplitterBar, grid_.stripHeight};
}

QRect CPlotSplitter::AddRowBox() const
{
    if (!grid_.CanSplitRow() || grid_.stripHeight <= 0)
        return {};
    // One scroll-bar width wide at the top of the corner cell right of the last strip.
    const int wide = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const CPaneSpan last = grid_.LayoutRows(height()).back();
    const CPaneSpan column = grid_.LayoutColumns(width()).back();
    // A last column starting at 300 with extent 200 and a 17 wide scroll bar puts the box at 300 +
    // 200 - 17 = 483.
    return {column.start + column.extent - wide, last.start + std::max(0, last.extent - grid_.stripHeight), wide, CPaneGrid::kSplitterBar};
}

int CPlotSplitter::BarAt(QPoint point) const
{
    const std::vector<CPaneSpan> columns = grid_.LayoutColumns(width());
    // Column bars are reported as negative numbers, row bars as positive ones, and 0 means none.
    // The index is shifted by one to keep bar 0 apart from none: the first column bar is -1, the
    // second row bar 2. There is no bar after the last column, and where two bars cross the column
    // bar wins.
    for (size_t c = 0; c + 1 < columns.size(); ++c) {
        const int end = columns[c].start + columns[c].extent;
        if (point.x() >= end && point.x() < end + CPaneGrid::kSplitterGap)
            return -(1 + static_cast<int>(c));
    }
    const std::vector<CPaneSpan> rows = grid_.LayoutRows(height());
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        const int end = rows[r].start + rows[r].extent;
        if (point.y() >= end && point.y() < end + CPaneGrid::kSplitterGap)
            return 1 + static_cast<int>(r);
    }
    return 0;
}

void CPlotSplitter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CPlotSplitter::paintEvent(QPaintEvent*)
{
    // What the panes leave free are the bars and the border.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    // The boxes that add a column and a row are raised.
    for (const QRect& box : {AddColumnBox(), AddRowBox()})
        if (!box.isEmpty())
            qDrawWinPanel(&painter, box, palette(), false);
}

void CPlotSplitter::mousePressEvent(QMouseEvent* event)
{
    draggedBar_ = event->button() == Qt::LeftButton ? BarAt(event->position().toPoint()) : 0;
    // The sizes at the press are kept so that Esc can put them back during the drag.
    dragStart_ = grid_;
    if (draggedBar_ == 0)
        QWidget::mousePressEvent(event);
}

CPlotSplitter::CBarDrag CPlotSplitter::DragOf(int bar, QPoint at) const
{
    CBarDrag drag;
    drag.column = bar < 0;
    // Undoes the numbering of BarAt: -2 gives column bar 1, which lies between columns 1 and 2.
    drag.index = (drag.column ? -bar : bar) - 1;
    const std::vector<CPaneSpan> spans = drag.column ? grid_.LayoutColumns(width()) : grid_.LayoutRows(height());
    const int strip = drag.column ? 0 : grid_.stripHeight;
    const CPaneSpan& before = spans[static_cast<size_t>(drag.index)];
    const CPaneSpan& after = spans[static_cast<size_t>(drag.index + 1)];
    // Rows of 220 and 180 with strips of 20 share 400 - 40 = 360. With the first row starting at 0
    // and the mouse at 150, its new size is 150 - 0 - 20 = 130. The size is not limited here and
    // may be negative or above the sum, which mouseReleaseEvent relies on to detect a deletion.
    drag.sum = before.extent + after.extent - 2 * strip;
    // The new size is the point's distance from the pane before the bar.
    drag.size = (drag.column ? at.x() : at.y()) - before.start - strip;
    return drag;
}

void CPlotSplitter::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Mouse tracking is on, so moves arrive without a button held; these only set the cursor and
    // the hint. The hint is held back during a run.
    if (draggedBar_ == 0) {
        const int bar = BarAt(at);
        const bool columnBox = AddColumnBox().contains(at);
        const bool rowBox = AddRowBox().contains(at);
        setCursor(bar < 0 || columnBox ? Qt::SizeHorCursor : bar > 0 || rowBox ? Qt::SizeVerCursor : Qt::ArrowCursor);
        const CG2DFrame* frame = CG2DFrame::OfView(this);
        if ((bar != 0 || columnBox || rowBox) && !(frame && frame->Running()))
            GetPresenter().SetStatusText("Splitter: Double click to add or remove.");
        return;
    }
    // The bar follows the mouse; the pane after it gives or takes what the pane before it takes
    // or gives, so that the two keep their sum.
    const CBarDrag drag = DragOf(draggedBar_, at);
    // Each pane keeps at least the minimum size. If that were 20, a sum of 360 would allow 20 to
    // 340. The inner max keeps the upper limit from falling below the lower one when the sum is
    // small, which std::clamp requires.
    const int size = std::clamp(drag.size, CPaneGrid::kMinimumSize,
                                std::max(CPaneGrid::kMinimumSize, drag.sum - CPaneGrid::kMinimumSize));
    if (drag.column) {
        grid_.SetColumnSize(drag.index, size);
        grid_.SetColumnSize(drag.index + 1, drag.sum - size);
    } else {
        grid_.SetRowSize(drag.index, size);
        grid_.SetRowSize(drag.index + 1, drag.sum - size);
    }
    RecalcLayout();
}

void CPlotSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    const int bar = draggedBar_;
    // The drag ends here whatever follows, so later moves no longer resize.
    draggedBar_ = 0;
    if (bar == 0)
        return QWidget::mouseReleaseEvent(event);
    // A bar let go beyond the pane before it deletes that pane's column (row): the one after it
    // takes the space; let go beyond the pane after it, that one goes.
    const CBarDrag drag = DragOf(bar, event->position().toPoint());
    int deleted = -1;
    // Tests the unlimited size, where mouseMoveEvent used the limited one. With a minimum of 20
    // and a sum of 360, a size of 10 deletes the pane before the bar, and 345 deletes the one
    // after it, since 360 < 365. For sizes in between, the moves have already done the work.
    if (drag.size < CPaneGrid::kMinimumSize)
        deleted = drag.index;
    else if (drag.sum < drag.size + CPaneGrid::kMinimumSize)
        deleted = drag.index + 1;
    if (deleted >= 0 && drag.column)
        DeleteColumnAt(deleted, deleted);
    else if (deleted >= 0)
        DeleteRowAt(deleted, deleted);
}

void CPlotSplitter::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The boxes split the last column (row) in half.
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && AddColumnBox().contains(at)) {
        // The command test also refuses a split during a run. The double click is used up either
        // way.
        if (CanDoCommand(kCmdSplitPaneColumn))
            SplitColumn(PaneIndexOf(0, grid_.Columns() - 1));
        return;
    }
    if (event->button() == Qt::LeftButton && AddRowBox().contains(at)) {
        if (CanDoCommand(kCmdSplitPaneRow))
            SplitRow(PaneIndexOf(grid_.Rows() - 1, 0));
        return;
    }
    const int bar = event->button() == Qt::LeftButton ? BarAt(at) : 0;
    if (bar == 0)
        return QWidget::mouseDoubleClickEvent(event);
    // Another release follows a double click; with no bar set it cannot start a deletion of its
    // own.
    draggedBar_ = 0;
    // The two rows (columns) beside the bar become one with both sizes and the gap: the one that
    // holds the current pane stays, else the one below (right of) the bar.
    const bool column = bar < 0;
    const int before = (column ? -bar : bar) - 1;
    const int current = column ? PaneColumnOf(current_) : PaneRowOf(current_);
    // Take the bar between rows 0 and 1. With the current pane in row 0, row 1 is deleted and its
    // space goes to row 0. Otherwise row 0 is deleted, and the old row 1 takes over index 0
    // together with the space.
    if (current == before) {
        if (column)
            DeleteColumnAt(before + 1, before);
        else
            DeleteRowAt(before + 1, before);
    } else if (column) {
        DeleteColumnAt(before, before);
    } else {
        DeleteRowAt(before, before);
    }
}

bool CPlotSplitter::eventFilter(QObject* watched, QEvent* event)
{
    // The pane whose view takes the focus or a click becomes the current pane.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        // The event is only observed here and still reaches the view.
        for (int pane = 0; pane < kPaneSlots; ++pane)
            if (views_[static_cast<size_t>(pane)] == watched)
                current_ = pane;
    }
    // Esc while a bar is dragged (the keys go to the pane with the focus): the sizes as they were.
    if (event->type() == QEvent::KeyPress && draggedBar_ != 0 && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        draggedBar_ = 0;
        // Restoring the whole grid also undoes every step of the drag. Returning true keeps this
        // Esc from the view, where it could have a meaning of its own.
        grid_ = dragStart_;
        RecalcLayout();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void InvalidatePaneViews(CANDoc& doc, int page)
{
    // Views of other kinds among those found turn null in the cast and are passed over.
    for (CANView* view : PaneViewsShowing(doc, page))
        if (CG2DView* plotView = plot_splitter::AsPlotView(view))
            plotView->Invalidate();
}

void UpdatePaneWindows(CANDoc& doc)
{
    for (CANView* view : PaneViewsShowing(doc, -1))
        if (CG2DView* plotView = plot_splitter::AsPlotView(view))
            plotView->RepaintNow();
}
