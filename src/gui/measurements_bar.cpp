/*
 * Shows a document's measurements in a dockable bar with two tables, Performance (tab 0) and
 * .Measure (tab 1). The settings are fetched from the document through Set(); the grids just
 * display them: RebuildGrids lays out rows and columns with blank values, and Refresh then fills
 * the current tab through UpdateCell. A press in a grid goes to CellPressed, which records the
 * clicked cell and opens a menu whose handlers read that record. Grid column 0 holds the row
 * labels, so a value's column in the settings is one less than its column in the grid. Handlers
 * that alter the settings report it through Changed.
 */
#include "gui/measurements_bar.h"

#include "gui/measurements_options_dialog.h"
#include "gui/measurements_settings_dialog.h"
#include "support/message_dialog.h"
#include "platform/presenter.h"
#include "support/message_info.h"
#include "plots/g2d_doc.h"
#include "plots/measure_workbook.h"
#include "plots/measurements_data.h"
#include "plots/performance_functions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>

namespace measurements_bar {

constexpr int kMaxCellText = 100;
constexpr int kMaxTipText = 80;

// The row label of a function: its name up to the first "(".
QString FunctionLabel(const std::string& name)
{
    // A name without "(" comes back whole: find gives npos, and substr then runs to the end.
    return QString::fromStdString(name.substr(0, name.find('(')));
}

QTableWidgetItem* Item(const QString& text, bool right)
{
    auto* item = new QTableWidgetItem(text.left(kMaxCellText));
    item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // Leaving out the editable flag keeps the texts read-only; values change through EditCell and
    // UpdateCell instead.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace measurements_bar

// ---- the grid ----

CWPGrid::CWPGrid(CMeasurementsBar& bar, int tab, QWidget* parent) : CListCtrl2(0, 0, parent), bar_(bar), tab_(tab)
{
    setObjectName(tab == 0 ? "performanceGrid" : "measureGrid");
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The user may drag the columns; SaveColumnWidths reads the widths back before a settings
    // change rebuilds the grids.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
}

void CWPGrid::mousePressEvent(QMouseEvent* event)
{
    // Presses never change the selection: a press on a cell opens its menu.
    const QModelIndex index = indexAt(event->position().toPoint());
    // The button is not tested, so a right press opens the menu just as a left one does.
    if (!index.isValid() || !isEnabled())
        return;
    bar_.CellPressed(tab_, index.row(), index.column(), event->globalPosition().toPoint());
}

void CWPGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class is not called, so a release has no effect on the selection either.
    event->accept();
}

void CWPGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && isEnabled() && event->button() == Qt::LeftButton)
        bar_.CellDoubleClicked(tab_, index.row(), index.column());
}

bool CWPGrid::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return CListCtrl2::viewportEvent(event);
    // A cell's tip: the call it makes (Performance value cells that are not disabled), or the
    // statement of its measure.
    auto* help = static_cast<QHelpEvent*>(event);
    // Tool-tip positions arrive in viewport coordinates, which is what indexAt expects.
    const QModelIndex index = indexAt(help->pos());
    QString tip;
    if (index.isValid()) {
        CMeasurementsData& set = bar_.Set();
        std::string call;
        if (tab_ == 0 && index.column() > 0) {
            // When no call can be built the tip stays empty, and any tip still showing is hidden
            // below.
            if (set.BuildCallText(call, index.row(), index.column() - 1, false, nullptr))
                tip = QString::fromStdString(call);
        } else if (tab_ == 1) {
            // The text comes from the name column even when the pointer is over the value.
            tip = item(index.row(), 0) ? item(index.row(), 0)->text() : QString();
        }
    }
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip.left(measurements_bar::kMaxTipText), this);
    // Reported as handled, so the base class does not put up a tip of its own.
    return true;
}

// ---- the bar ----

CMeasurementsBar::CMeasurementsBar(QMainWindow* frame, CG2DDoc& document, Hooks hooks)
    : CSizingTabCtrlBar("Measurements", frame), document_(document), hooks_(std::move(hooks))
{
    setObjectName("measurementsBar");
    setProperty("controlId", kMeasurementsBarId);
    QFont font = QApplication::font();
    setFont(font);
    // The tool bar along the left edge; the tabs and their grids fill the rest.
    QWidget* tabsClient = widget();
    // The old content has to be fetched before setWidget(body), because widget() would return body
    // afterwards. The tool bar and the tabs are both moved under body, which then becomes the
    // single widget of the dock.
    auto* body = new QWidget(this);
    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolBar();
    toolBar_->setParent(body);
    layout->addWidget(toolBar_);
    tabsClient->setParent(body);
    layout->addWidget(tabsClient, 1);
    setWidget(body);

    performance_ = new CWPGrid(*this, 0, nullptr);
    measure_ = new CWPGrid(*this, 1, nullptr);
    performance_->setProperty("controlId", kMeasurementsPerformanceGrid);
    measure_->setProperty("controlId", kMeasurementsMeasureGrid);
    AddTabView("Performance", performance_);
    AddTabView(".Measure", measure_);
    CMeasurementsData& set = Set();
    // A stored tab number other than 0 or 1 falls back to Performance, so later code can index
    // with it.
    if (set.lastTab != 0 && set.lastTab != 1)
        set.lastTab = 0;
    // Connected after the tabs are in: a QTabBar reports its first tab as current when that tab is
    // added, and TabShown would then store 0 over the saved tab.
    connect(Tabs(), &QTabBar::currentChanged, this, [this](int index) { TabShown(index); });
}

CMeasurementsBar::~CMeasurementsBar()
{
    stop_ = true;
}

// Looks the settings up through the document at each call; the bar keeps no copy that could fall
// out of step.
CMeasurementsData& CMeasurementsBar::Set() const
{
    return MeasurementsOf(document_);
}

void CMeasurementsBar::BuildToolBar()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("measurementsTools");
    toolBar_->setOrientation(Qt::Vertical);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // One row makes one button. The id becomes part of the object name (Help is "measurements9")
    // and the handler is connected directly, so a new button needs a row here and a method without
    // parameters.
    const struct {
        int id;
        const char* text;
        void (CMeasurementsBar::*handler)();
    } buttons[] = {
        {kMeasurementsSettings, "Settings", &CMeasurementsBar::OnSettings},
        {kMeasurementsOptions, "Options", &CMeasurementsBar::OnOptions},
        {kMeasurementsAutosize, "Autosize", &CMeasurementsBar::OnAutosize},
        {kMeasurementsExcel, "Excel", &CMeasurementsBar::OnExcel},
        {kMeasurementsText, "Text", &CMeasurementsBar::OnText},
        {9, "Help", &CMeasurementsBar::OnHelp},
    };
    for (const auto& button : buttons) {
        QAction* action = toolBar_->addAction(button.text);
        action->setObjectName(QString("measurements%1").arg(button.id));
        action->setToolTip(button.text);
        connect(action, &QAction::triggered, this, button.handler);
    }
}

// Brings the bar up from the saved settings. The order counts: sizes first, then defaults for an
// empty set, then the grids, which read functions and waveforms, and last the values, which need
// the grid items to exist.
void CMeasurementsBar::CreateBar()
{
    CMeasurementsData& set = Set();
    SetSizes(QSize(set.horz.width, set.horz.height), QSize(set.vert.width, set.vert.height),
             QSize(set.floatSize.width, set.floatSize.height));
    ClampSizes();
    setMinimumSize(120, GetMinHeight());
    const CMeasurementPlacement& place = set.placement;
    // If either list is empty both are set to defaults. The answer is kept because the lists are
    // no longer empty when it is asked for again at the end.
    const bool defaults = set.functions.empty() || set.waveforms.empty();
    if (defaults) {
        SetDefaultMeasurements(document_, &set, set.functions, set.waveforms);
        set.format.Set("3");
        AllocMeasurementRuns(document_, set);
    }
    set.showBar = true;
    SetActiveTab(set.lastTab);
    RebuildGrids();
    if (place.floating) {
        setFloating(true);
        // The saved right and bottom edges are exclusive, so 100 to 400 is a width of 300. Small
        // or reversed rectangles are raised to the minimum.
        const int width = place.rect[2] - place.rect[0];
        const int height = place.rect[3] - place.rect[1];
        setGeometry(place.rect[0], place.rect[1], std::max(width, 120), std::max(height, GetMinHeight()));
    }
    show();
    Refresh(true);
    // Fresh defaults, or a floating bar whose saved size is -1, have no useful size yet, so the
    // bar is fitted to its grid.
    if (defaults || (place.floating && (set.floatSize.width == -1 || set.floatSize.height == -1))) {
        resize(200, 200);
        OnAutosize();
    }
}

// Lays out both grids from the settings and the document. Values are left blank, so callers follow
// with Refresh. Column widths come from the settings too: widths the user dragged are lost unless
// SaveColumnWidths ran before.
void CMeasurementsBar::RebuildGrids()
{
    using namespace measurements_bar;
    CMeasurementsData& set = Set();
    performance_->clear();
    // clear() empties the cells but keeps the dimensions, so the rows are dropped separately.
    performance_->setRowCount(0);
    // One column more than there are waveforms: three waveforms make four columns, the first for
    // the function names.
    performance_->setColumnCount(static_cast<int>(set.waveforms.size()) + 1);
    QStringList headers{"Function"};
    for (const MeasurementWaveform& waveform : set.waveforms)
        headers << QString::fromStdString(waveform.text);
    // This call creates the header items, so horizontalHeaderItem below does not return null.
    performance_->setHorizontalHeaderLabels(headers);
    performance_->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    performance_->setColumnWidth(0, set.functionWidth);
    for (size_t c = 0; c < set.waveforms.size(); ++c) {
        performance_->horizontalHeaderItem(static_cast<int>(c) + 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        performance_->setColumnWidth(static_cast<int>(c) + 1, set.waveforms[c].width);
    }
    performance_->setRowCount(static_cast<int>(set.functions.size()));
    for (size_t r = 0; r < set.functions.size(); ++r) {
        performance_->setItem(static_cast<int>(r), 0, Item(FunctionLabel(set.functions[r]), false));
        // Blank items are needed here, not just empty cells: UpdateCell passes over a cell that
        // has no item.
        for (size_t c = 0; c < set.waveforms.size(); ++c)
            performance_->setItem(static_cast<int>(r), static_cast<int>(c) + 1, Item(QString(), true));
    }

    measure_->clear();
    measure_->setRowCount(0);
    measure_->setColumnCount(2);
    measure_->setHorizontalHeaderLabels({"Name", "Value"});
    measure_->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    measure_->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    measure_->setColumnWidth(0, set.measureNameWidth);
    measure_->setColumnWidth(1, set.measureValueWidth);
    const int blocks = CountMeasureBlocks(document_);
    measure_->setRowCount(blocks);
    for (int n = 0; n < blocks; ++n) {
        measure_->setItem(n, 0, Item(QString::fromStdString(MeasureBlockText(document_, n)), false));
        measure_->setItem(n, 1, Item(QString(), true));
    }
}

// Recalculates the values of the tab on show. markOther is true when the settings or data changed,
// so the hidden tab is marked stale and caught up in TabShown when the user turns to it; TabShown
// itself passes false, since switching tabs makes nothing out of date.
void CMeasurementsBar::Refresh(bool markOther)
{
    CMeasurementsData& set = Set();
    // Leaves before the stale marks are touched, so a tab that could not be filled is still tried
    // again later. busy_ turns away a call that arrives while a refresh is running.
    if (document_.waveforms.plots.empty() || busy_ || set.functions.empty() || set.waveforms.empty())
        return;
    busy_ = true;
    stop_ = false;
    // Override cursors are stacked, so this one is paired with the restore at the end; a return
    // added in between would leave the wait cursor on and busy_ set.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int tab = CurrentTab() == 1 ? 1 : 0;
    if (markOther)
        stale_[1 - tab] = true;
    stale_[tab] = false;
    if (tab == 0) {
        // stop_ is looked at between cells, so a cell already begun is finished first.
        for (int c = 0; c < set.Columns() && !stop_; ++c)
            for (int r = 0; r < set.Rows() && !stop_; ++r)
                UpdateCell(r, c, 0);
    } else {
        const int blocks = CountMeasureBlocks(document_);
        for (int n = 0; n < blocks && !stop_; ++n)
            UpdateCell(n, 0, 1);
    }
    Grid(tab)->viewport()->update();
    QApplication::restoreOverrideCursor();
    busy_ = false;
}

// Tells whether a value is shown as an error for the current run. Here column counts from the
// first waveform, not from the label. A missing record, cell or run counts as no error.
bool CMeasurementsBar::CellInError(int tab, int row, int column) const
{
    const int run = MeasurementRunOf(document_);
    if (tab == 1) {
        const int record = GetMeasureBlock(document_, row);
        if (record < 0 || static_cast<size_t>(record) >= document_.measureResults.size())
            return false;
        const CMeasureResult& result = document_.measureResults[static_cast<size_t>(record)];
        // The cast turns a negative run into a very large number, so this one comparison refuses
        // both ends of the range. The Performance branch below relies on the same effect.
        return static_cast<size_t>(run) < result.errorCodes.size() && result.errorCodes[static_cast<size_t>(run)] != 0;
    }
    const CMeasurementsData& set = Set();
    if (!set.HasCell(row, column))
        return false;
    const CMeasurementCell& cell = set.cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
    if (static_cast<size_t>(run) >= cell.statuses.size())
        return false;
    const uint8_t status = cell.statuses[static_cast<size_t>(run)];
    // Other statuses are not errors and keep the normal colour.
    return status == kCellFailed || status == kCellCompileError;
}

// Fetches one value and shows it. column is the column in the settings; .Measure callers pass 0,
// which lands in grid column 1, the value column.
void CMeasurementsBar::UpdateCell(int row, int column, int tab)
{
    if (document_.waveforms.plots.empty())
        return;
    CMeasurementsData& set = Set();
    const int run = MeasurementRunOf(document_);
    std::string text;
    bool failed = false;
    if (tab == 0)
        set.PerformanceValue(document_, text, run, row, column, failed);
    else
        set.MeasureValue(document_, text, run, row, failed);
    CWPGrid* grid = Grid(tab);
    QTableWidgetItem* item = grid->item(row, column + 1);
    if (!item)
        return;
    // Asked after the value has been fetched. The colour follows the stored status, not the failed
    // flag filled above.
    const bool error = CellInError(tab, row, column);
    item->setText(QString::fromStdString(text).left(measurements_bar::kMaxCellText));
    item->setData(Qt::UserRole, tab);
    // The empty brush matters: it takes the red off a cell whose value is good again, and the
    // alignment goes back to the right in the same way.
    item->setForeground(error ? QBrush(QColor(255, 0, 0)) : QBrush());
    item->setTextAlignment((error ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
}

void CMeasurementsBar::TabShown(int tab)
{
    // A QTabBar reports -1 when it has no current tab; that must not reach lastTab or index
    // stale_.
    if (tab < 0 || tab > 1)
        return;
    Set().lastTab = tab;
    if (stale_[tab])
        Refresh(false);
}

// Copies the widths on screen into the settings. It pairs columns and waveforms by position, so it
// has to run while the grid still matches the waveform list, before columns are inserted or
// replaced.
void CMeasurementsBar::SaveColumnWidths()
{
    CMeasurementsData& set = Set();
    set.functionWidth = performance_->columnWidth(0);
    // Stops at the shorter of the list and the grid. Waveform widths are held to 0 to 800, so a
    // column dragged to 950 is saved as 800.
    for (size_t c = 0; c < set.waveforms.size() && static_cast<int>(c) + 1 < performance_->columnCount(); ++c)
        set.waveforms[c].width = std::clamp(performance_->columnWidth(static_cast<int>(c) + 1), 0, 800);
    set.measureNameWidth = measure_->columnWidth(0);
    set.measureValueWidth = measure_->columnWidth(1);
    set.lastTab = CurrentTab() == 1 ? 1 : 0;
}

void CMeasurementsBar::SavePlacement()
{
    CMeasurementsData& set = Set();
    set.placement.floating = isFloating();
    const QRect place = isFloating() ? geometry() : QRect(pos(), size());
    set.placement.rect[0] = place.left();
    set.placement.rect[1] = place.top();
    // QRect's right() is the last pixel inside: left 100 and width 300 give 399. Adding 1 stores
    // 400, and CreateBar gets 300 back by subtraction.
    set.placement.rect[2] = place.right() + 1;
    set.placement.rect[3] = place.bottom() + 1;
    set.horz = {SizeHorz().width(), SizeHorz().height()};
    set.vert = {SizeVert().width(), SizeVert().height()};
    set.floatSize = {SizeFloat().width(), SizeFloat().height()};
    set.showBar = isVisible();
}

int CMeasurementsBar::GetMinHeight() const
{
    // Room for the header, six rows and a horizontal scroll bar.
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Before the grid exists, the font height plus 6 stands in for a header row.
    const int header = performance_ ? performance_->horizontalHeader()->sizeHint().height() : fontMetrics().height() + 6;
    const int tabs = Tabs() ? Tabs()->sizeHint().height() : 0;
    // The header height is used for the rows as well, hence 7. With a scroll bar of 16, tabs of 24
    // and a header of 20 this gives 16 + 9 + 24 + 140 + 2 = 191.
    return scroll + 9 + tabs + 7 * header + 2;
}

void CMeasurementsBar::Changed()
{
    // The hook may be left unset, so it is tested before the call.
    if (hooks_.changed)
        hooks_.changed();
}

void CMeasurementsBar::OnAutosize()
{
    // Just large enough for the current tab's grid.
    CWPGrid* grid = Grid(CurrentTab() == 1 ? 1 : 0);
    int width = 0;
    for (int c = 0; c < grid->columnCount(); ++c)
        width += grid->columnWidth(c);
    const int edge = 2 * grid->frameWidth();
    const int rowHeight = grid->RowHeight();
    const int contentWidth = width + edge + 2 * 4 + toolBar_->sizeHint().width() + 9;
    const int contentHeight = grid->rowCount() * rowHeight + grid->horizontalHeader()->sizeHint().height() + edge + 4 +
                              Tabs()->sizeHint().height() + 11;
    // The lower limits come first and the screen limit second, so on a very small screen the
    // screen wins.
    QSize wanted(std::max(contentWidth, 120), std::max(contentHeight, GetMinHeight()));
    if (isFloating()) {
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            wanted = wanted.boundedTo(area.size());
        }
        resize(wanted);
    } else if (auto* main = qobject_cast<QMainWindow*>(parentWidget())) {
        // A docked bar can choose its size in one direction: its width at the left or right edge,
        // its height at the top or bottom. The other follows the main window.
        const Qt::DockWidgetArea side = DockSide();
        if (side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea)
            main->resizeDocks({this}, {wanted.width()}, Qt::Horizontal);
        else
            main->resizeDocks({this}, {wanted.height()}, Qt::Vertical);
    }
    Changed();
}

void CMeasurementsBar::OnText()
{
    const int which = CurrentTab() == 1 ? 1 : 0;
    std::string path;
    // The path is handed on only when writing returned 0.
    if (WriteMeasurementsText(document_, which, &path) == 0 && hooks_.showText)
        hooks_.showText(path);
}

void CMeasurementsBar::OnExcel()
{
    // Both tables, on a worksheet each.
    WriteMeasurementsExcel(document_, -1, MeasurementWorkbookName(document_, -1));
}

void CMeasurementsBar::OnOptions()
{
    CMeasurementsData& set = Set();
    // The dialog works on a copy, so Cancel leaves the set's format as it was. After OK the values
    // are shown anew, but the rows and columns stay, so the grids need no rebuild.
    CNumFormat format = set.format;
    CMeasurementsOptionsDlg dialog(this, format, set, document_);
    if (dialog.DoModal() != kIdOk)
        return;
    set.format = format;
    Refresh(true);
    Changed();
}

void CMeasurementsBar::OnSettings()
{
    // Done before the waveforms are copied into choice, so the copies carry the widths now on
    // screen and the rebuild can restore them. The widths are kept even if the dialog is
    // cancelled.
    SaveColumnWidths();
    CMeasurementsData& set = Set();
    CMeasurementChoice choice;
    choice.waveforms = set.waveforms;
    choice.functions = set.functions;
    CMeasurementsSettingsDlg dialog(this, document_, choice);
    if (dialog.DoModal() != kIdOk)
        return;
    ApplyMeasurementChoice(document_, set, choice);
    RebuildGrids();
    Refresh(true);
    Changed();
}

// Lets the user edit the call behind one Performance cell; row and column are positions in the
// settings. Returns true when the cell was given new arguments. A refused position, an unset hook
// or a cancelled edit returns false and leaves the cell alone.
bool CMeasurementsBar::EditCell(int row, int column)
{
    CMeasurementsData& set = Set();
    if (!set.HasCell(row, column) || row >= static_cast<int>(set.functions.size()) ||
        column >= static_cast<int>(set.waveforms.size()) || !hooks_.editCall)
        return false;
    // The call as the cell makes it, a disabled one included; a cell without arguments opens on
    // its function and waveform.
    std::string call;
    if (!set.BuildCallText(call, row, column, true, nullptr))
        call = set.functions[static_cast<size_t>(row)] + "(" + set.waveforms[static_cast<size_t>(column)].text + ")";
    if (!hooks_.editCall(call))
        return false;
    // The row keeps its function; the cell takes the Boolean and the arguments chosen.
    const CPerformanceSpec& chosen = document_.lastPerformance;
    // The hook leaves its result in the document's lastPerformance. The cell text is the Boolean,
    // or 1 when that is empty, followed by the arguments: an empty Boolean with arguments V(1) and
    // 2 gives "1,V(1),2". A kind outside the table adds no arguments.
    std::string text = chosen.boolean.empty() ? std::string("1") : chosen.boolean;
    for (int i = 0; chosen.kind >= 0 && chosen.kind < kPerfTableRows && i < PerformanceArgumentCount(chosen.kind); ++i)
        text += "," + chosen.valueTexts[i];
    set.SetCellText(row, column, text);
    UpdateCell(row, column, 0);
    Changed();
    return true;
}

void CMeasurementsBar::InsertCurveColumn(int position, int plot)
{
    // Saved while grid and waveform list still agree; after the insertion the columns behind the
    // new one would receive their neighbours' widths.
    SaveColumnWidths();
    if (!Set().InsertWaveform(document_, position, plot))
        return;
    RebuildGrids();
    Refresh(true);
    Changed();
}

void CMeasurementsBar::OnHelp()
{
    GetPresenter().ShowHelpContext(kMeasurementsBarId);
}

void CMeasurementsBar::CellPressed(int tab, int row, int column, QPoint global)
{
    // Recorded before the menu opens, because the menu's handlers take no parameters and read the
    // cell from here. They run while menu.exec is still waiting.
    clickedTab_ = tab;
    clickedRow_ = row;
    clickedColumn_ = column;
    CMeasurementsData& set = Set();
    QMenu menu(this);
    menu.setObjectName("measurementsCellMenu");
    auto add = [&](int id, const QString& text, void (CMeasurementsBar::*handler)()) {
        QAction* action = menu.addAction(text);
        action->setObjectName(QString("measurementsItem%1").arg(id));
        connect(action, &QAction::triggered, this, handler);
    };
    if (tab == 0 && column > 0 && row < static_cast<int>(set.functions.size()) &&
        column - 1 < static_cast<int>(set.waveforms.size())) {
        const QString name = measurements_bar::FunctionLabel(set.functions[static_cast<size_t>(row)]);
        const QString waveform = QString::fromStdString(set.waveforms[static_cast<size_t>(column - 1)].text);
        // A ";" at the start of the text marks a disabled cell. rfind with position 0 tests just
        // the first character, so a ";" further on does not count.
        const bool disabled = set.HasCell(row, column - 1) &&
                              set.cells[static_cast<size_t>(row)][static_cast<size_t>(column - 1)].text.rfind(';', 0) == 0;
        // The two-argument form of arg fills both places in one pass, so a name that itself
        // contains "%2" is not filled in by mistake.
        add(kMeasurementsEditItemParams, QString("Edit Items Parameters for '%1' '%2'...").arg(name, waveform),
            &CMeasurementsBar::OnEditItemParams);
        add(kMeasurementsToggleItem,
            QString(disabled ? "Enable Item for '%1' '%2'" : "Disable Item for '%1' '%2'").arg(name, waveform),
            &CMeasurementsBar::OnToggleItem);
        add(kMeasurementsCopyValue, "Copy Value", &CMeasurementsBar::OnCopyValue);
    } else if (tab == 0 && column == 0 && row < static_cast<int>(set.functions.size())) {
        // Editing the row's parameters goes through one of its cells, so it is offered only when
        // there is a waveform.
        if (!set.waveforms.empty())
            add(kMeasurementsEditFunctionParams,
                QString("Edit '%1' Parameters...").arg(measurements_bar::FunctionLabel(set.functions[static_cast<size_t>(row)])),
                &CMeasurementsBar::OnEditFunctionParams);
        add(kMeasurementsDeleteFunction,
            QString("Delete '%1'").arg(measurements_bar::FunctionLabel(set.functions[static_cast<size_t>(row)])),
            &CMeasurementsBar::OnDeleteFunction);
    } else if (tab == 1) {
        add(kMeasurementsCopyValue, "Copy Value", &CMeasurementsBar::OnCopyValue);
    }
    // A press on a Performance cell outside the current lists adds no entries, and then no menu
    // appears.
    if (!menu.isEmpty())
        menu.exec(global);
}

void CMeasurementsBar::OnDeleteFunction()
{
    CMeasurementsData& set = Set();
    if (clickedTab_ != 0 || clickedRow_ < 0 || clickedRow_ >= static_cast<int>(set.functions.size()))
        return;
    // The settings and the grid lose the same row together, so row numbers still agree and the
    // other values need no refresh. Setting clickedRow_ to -1 makes a repeated call do nothing.
    set.DeleteFunction(clickedRow_);
    performance_->removeRow(clickedRow_);
    clickedRow_ = -1;
    Changed();
}

void CMeasurementsBar::CellDoubleClicked(int tab, int row, int column)
{
    if (tab == 0 && column > 0)
        EditCell(row, column - 1);
}

void CMeasurementsBar::OnEditItemParams()
{
    if (clickedTab_ == 0)
        EditCell(clickedRow_, clickedColumn_ - 1);
}

void CMeasurementsBar::OnEditFunctionParams()
{
    CMeasurementsData& set = Set();
    if (clickedTab_ != 0 || !set.HasCell(clickedRow_, 0))
        return;
    const auto row = static_cast<size_t>(clickedRow_);
    // The row's first cell with arguments is edited, and every other cell of the row takes them.
    int edited = 0;
    // If no cell in the row has arguments, edited stays 0 and the first cell is used.
    for (int c = 0; c < set.Columns(); ++c)
        if (!set.cells[row][static_cast<size_t>(c)].text.empty()) {
            edited = c;
            break;
        }
    if (!EditCell(clickedRow_, edited))
        return;
    // A copy, since the loop below changes cells of the same row. With row texts "", "1,V(1)" and
    // "", column 1 is edited and columns 0 and 2 then take its new text.
    const std::string text = set.cells[row][static_cast<size_t>(edited)].text;
    for (int c = 0; c < set.Columns(); ++c)
        if (c != edited) {
            set.SetCellText(clickedRow_, c, text);
            UpdateCell(clickedRow_, c, 0);
        }
}

void CMeasurementsBar::OnToggleItem()
{
    CMeasurementsData& set = Set();
    const int column = clickedColumn_ - 1;
    if (clickedTab_ != 0 || !set.HasCell(clickedRow_, column))
        return;
    const std::string& text = set.cells[static_cast<size_t>(clickedRow_)][static_cast<size_t>(column)].text;
    // Disabling puts ";" in front and keeps the arguments, so enabling brings them back: "1,2"
    // becomes ";1,2" and then "1,2" again. Both branches build a new string, so the argument does
    // not refer to the cell being changed.
    set.SetCellText(clickedRow_, column, text.rfind(';', 0) == 0 ? text.substr(1) : ";" + text);
    UpdateCell(clickedRow_, column, 0);
    Changed();
}

void CMeasurementsBar::OnCopyValue()
{
    CWPGrid* grid = Grid(clickedTab_ == 1 ? 1 : 0);
    // In the .Measure tab the value is copied even when the name was clicked. What is copied is
    // the text on show, which is cut to 100 characters.
    const int column = clickedTab_ == 1 ? 1 : clickedColumn_;
    if (QTableWidgetItem* item = grid->item(clickedRow_, column))
        QGuiApplication::clipboard()->setText(item->text());
}
