/*
 * Shows the watch expressions of an analysis document beside their values in an MDI child window,
 * and lets the user edit them in place. The document holds the list: keys and finished edits go
 * from the table to the view, the view changes the document, and a refill then reads the table
 * back from it. The table has one row more than there are expressions, a blank last row where a
 * new one is typed. The view marks its own changes to the table with a flag, so that they are not
 * taken for the user's. A holder opens, places and closes the window, and a separate object
 * switches the display of values.
 */
#include "gui/watch_window.h"

#include "app/workspace.h"
#include "circuit/circuit_doc.h"
#include "gui/format_dialog.h"
#include "gui/mdi_placement.h"
#include "plots/g2d_doc.h"
#include "plots/watch_list.h"
#include "plots/window_places.h"
#include "support/message_dialog.h"
#include "support/wait_dialog.h"
#include "support/workspace_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The circuit's run, on which the values are computed between runs.
CThread* WatchCircuitRun(const CG2DDoc& doc)
{
    return doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr;
}

// Sets the cell's text only when it differs, so that a refresh during a run does not flicker.
void SetWatchCell(QTableWidget& list, int row, int column, const QString& text, bool editable)
{
    // The flags are set just once, when the cell is created; later calls change the text alone and
    // ignore editable.
    QTableWidgetItem* item = list.item(row, column);
    if (!item) {
        item = new QTableWidgetItem(text);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        list.setItem(row, column, item);
        return;
    }
    if (item->text() != text)
        item->setText(text);
}

} // namespace

CWatchList::CWatchList(CWatchView& owner) : CListCtrl2(0, 2, &owner), owner_(owner)
{
    setObjectName(QString("watch%1").arg(kWatchListId));
    setHorizontalHeaderLabels({"Expr", "Value"});
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false);
}

// The open cell editor, or null. The visibility test passes over hidden line edits that are still
// children of the viewport.
QLineEdit* CWatchList::Editor() const
{
    for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// Without a current cell the key acts on row 0. An open editor gets its keys through the base
// class first, so that Delete and letters edit the text there and not the list.
void CWatchList::keyPressEvent(QKeyEvent* event)
{
    const int row = std::max(currentRow(), 0);
    const bool inputRow = row >= rowCount() - 1;
    if (state() == QAbstractItemView::EditingState) {
        CListCtrl2::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        if (!inputRow)
            owner_.DeleteExpression(row);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter moves down and stops on the input row: with 3 expressions (4 rows) it goes from
        // row 2 to 3 and then stays.
        setCurrentCell(std::min(row + 1, rowCount() - 1), 0);
        return;
    }
    const QString text = event->text();
    // A printable character starts an edit that replaces the cell's text, in upper case. Ctrl and
    // Alt combinations go on to the base class, and so does the space.
    if (text.size() == 1 && text[0].isPrint() && !text[0].isSpace() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        owner_.BeginEdit(row, text.toUpper());
        return;
    }
    CListCtrl2::keyPressEvent(event);
}

CWatchView::CWatchView(CG2DDoc& doc, QWidget* parent) : QWidget(parent), doc_(doc)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    list_ = new CWatchList(*this);
    layout->addWidget(list_);
    // Filling the table raises itemChanged too; without the filling_ test each refill would be
    // written back to the document as an edit.
    connect(list_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_ && item->column() == 0)
            EndEdit(item->row(), item->text());
    });
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (column != 0)
            return;
        SortWatchExpressions(doc_);
        Refresh();
    });
    connect(list_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // A divider the user dragged: the expression column's share is the document's setting.
        if (filling_ || column != 0 || list_->viewport()->width() <= 0 ||
            !(QApplication::mouseButtons() & Qt::LeftButton))
            return;
        // The share is a whole percentage, rounded down: 122 pixels of 400 give 30.
        SetWatchColumnWidth(doc_, size * 100 / list_->viewport()->width());
    });
    doc_.Subscribe(*this);
    Refresh();
    list_->setCurrentCell(0, 0);
}

// The observer's base leaves the document (when it still exists).
CWatchView::~CWatchView() = default;

void CWatchView::OnDocChange(CDoc&, const CDocChange& change)
{
    if (change.kind == CDocChangeKind::kRunEnded)
        Refresh();
}

// A negative start refills the whole table and its input row; otherwise just that row is refilled,
// and nothing when it lies past the last expression. A null run stands for the circuit's own. An
// expression without a value shows the reason given by the evaluation; without any run the value
// cell is blank.
void CWatchView::Refresh(int start, CThread* run)
{
    if (!run)
        run = WatchCircuitRun(doc_);
    const std::vector<std::string>& expressions = doc_.watchList;
    const int count = static_cast<int>(expressions.size());
    filling_ = true;
    const int first = start < 0 ? 0 : start;
    const int last = start < 0 ? count - 1 : std::min(start, count - 1);
    for (int row = first; row <= last; ++row) {
        const std::string& expression = expressions[static_cast<size_t>(row)];
        std::string why;
        std::string value = run ? EvaluateWatchExpression(doc_, *run, expression, &why) : std::string();
        if (value.empty())
            value = why;
        if (row >= list_->rowCount())
            list_->insertRow(row);
        SetWatchCell(*list_, row, 0, QString::fromStdString(expression), true);
        SetWatchCell(*list_, row, 1, QString::fromStdString(value), false);
    }
    if (start < 0) {
        // The table is cut or extended to count + 1 rows. After one of 3 expressions is deleted, 4
        // rows become 3, and row 2, which still holds the old third expression, is blanked below
        // as the new input row.
        while (list_->rowCount() > count + 1)
            list_->removeRow(list_->rowCount() - 1);
        if (list_->rowCount() < count + 1)
            list_->insertRow(count);
        SetWatchCell(*list_, count, 0, QString(), true);
        SetWatchCell(*list_, count, 1, QString(), false);
    }
    filling_ = false;
}

void CWatchView::RefreshValues(CThread& run)
{
    if (!doc_.printValues)
        return;
    Refresh(-1, &run);
    // repaint paints at once, where update would wait for the event loop, which a run may not
    // reach between two points.
    list_->viewport()->repaint();
}

QString CWatchView::ValueText(int row) const
{
    const QTableWidgetItem* item = list_->item(row, 1);
    return item ? item->text() : QString();
}

void CWatchView::OnProperties()
{
    // The dialog works on a copy, so a cancelled dialog leaves the document's format as it was.
    CNumFormat format = doc_.watch.format;
    CFormatDlg dialog(this, &format);
    if (dialog.DoModal() != kIdOk)
        return;
    SetWatchFormat(doc_, format.text);
    Refresh();
}

void CWatchView::DeleteExpression(int row)
{
    const int count = static_cast<int>(doc_.watchList.size());
    if (row < 0 || row >= count)
        return;
    DeleteWatchExpression(doc_, row);
    Refresh();
    // count is the number before the deletion. The same row stays current and now shows the next
    // expression; after the last one the row above is taken: of 3, deleting row 2 selects row 1.
    list_->setCurrentCell(row < count - 1 ? row : std::max(row - 1, 0), 0);
}

void CWatchView::BeginEdit(int row, const QString& first)
{
    QTableWidgetItem* item = list_->item(row, 0);
    if (!item)
        return;
    list_->setCurrentItem(item);
    list_->editItem(item);
    if (QLineEdit* editor = list_->Editor()) {
        // The typed character replaces what the editor opened with, and the cursor behind it lets
        // the next key append.
        editor->setText(first);
        editor->setCursorPosition(static_cast<int>(first.size()));
    }
}

// A row at or past the count is the input row: its text is added as a new expression, and a blank
// one is ignored. Any other row replaces its expression, even with an empty text.
void CWatchView::EndEdit(int row, const QString& text)
{
    const int count = static_cast<int>(doc_.watchList.size());
    const std::string expression = text.trimmed().toStdString();
    if (row >= count) {
        if (expression.empty())
            return;
        SetWatchExpression(doc_, -1, expression);
        // Qt is still inside the item's change: refill once it has left it.
        QMetaObject::invokeMethod(this, [this, row] {
            Refresh();
            list_->setCurrentCell(std::min(row + 1, list_->rowCount() - 1), 0);
        }, Qt::QueuedConnection);
        return;
    }
    SetWatchExpression(doc_, row, expression);
    // Queued for the same reason as above. With the view as context object, Qt drops the call if
    // the view is destroyed first.
    QMetaObject::invokeMethod(this, [this, row, expression] {
        Refresh(expression.empty() ? -1 : row);
        if (expression.empty())
            Refresh();
        list_->setCurrentCell(std::min(row + 1, list_->rowCount() - 1), 0);
    }, Qt::QueuedConnection);
}

void CWatchView::ResizeColumns()
{
    const int width = list_->viewport()->width();
    // The added half percent keeps the share stable against the rounding down on the way back: 30
    // percent of 400 gives 122 pixels, which read as 30 again. Without it some widths would lose a
    // percent.
    const int expression = static_cast<int>((doc_.watch.exprPercentWidth + 0.5) * width * 0.01);
    // The flag keeps these widths from being stored as a divider drag, as the left button may be
    // down while the window itself is resized.
    filling_ = true;
    list_->setColumnWidth(0, expression);
    list_->setColumnWidth(1, std::max(width - expression, 0));
    filling_ = false;
}

void CWatchView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ResizeColumns();
}

CWatchFrame::CWatchFrame(CG2DDoc& doc, std::function<void()> gone, QWidget* parent)
    : QMdiSubWindow(parent), gone_(std::move(gone))
{
    setObjectName("watchFrame");
    setWindowTitle("Watch");
    setAttribute(Qt::WA_DeleteOnClose);
    view_ = new CWatchView(doc, this);
    setWidget(view_);
}

// Runs for a close by the user, a delete by the holder or the end of the MDI area alike, so the
// holder's pointer is cleared in each case.
CWatchFrame::~CWatchFrame()
{
    if (gone_)
        gone_();
}

void CWatchFrame::closeEvent(QCloseEvent* event)
{
    // The run shows its points in the window: it stays while the run goes on, its waits included.
    if (Workspace().RunBusy()) {
        event->ignore();
        WaitDialog(nullptr, 0, "sF", 'W', "%s", kWatchCloseRefused);
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

// The previous registration is kept and put back at the end, so nested holders must be destroyed
// in reverse order.
CWatchWindowHolder::CWatchWindowHolder() : previous_(SetWatchWindows(this)) {}

CWatchWindowHolder::~CWatchWindowHolder()
{
    // The frame's callback refers to this holder, so the frame has to go first.
    Close();
    SetWatchWindows(previous_);
}

void CWatchWindowHolder::Toggle(CG2DDoc& doc, QMdiArea& area, QMdiSubWindow* circuit, QMdiSubWindow* analysis)
{
    if (frame_) {
        // As the window's own close: refused while a run goes on.
        if (frame_->close())
            Close();
        return;
    }
    // With printValues at 0 the view would skip the refreshes during a run.
    doc.printValues = 1;
    frame_ = new CWatchFrame(doc, [this] { frame_ = nullptr; });
    area.addSubWindow(frame_);
    const WinPlacement& kept = doc.probeMode != 0 ? doc.watch.placementProbe : doc.watch.placement;
    // Without a usable kept place the windows are tiled. In an area of 1000 by 800 the circuit
    // gets 500 by 600 at the top left, the watch window 500 by 200 below it, and the analysis the
    // right half in full height.
    if (!PlaceChildWindow(*frame_, kept)) {
        const QRect client = area.viewport()->rect();
        const int half = client.width() / 2;
        const int quarter = client.height() / 4;
        for (QMdiSubWindow* window : {circuit, analysis})
            if (window && (window->isMaximized() || window->isMinimized()))
                window->showNormal();
        if (circuit)
            circuit->setGeometry(0, 0, half, client.height() - quarter);
        if (analysis)
            analysis->setGeometry(half, 0, client.width() - half, client.height());
        frame_->setGeometry(0, client.height() - quarter, half, quarter);
        frame_->show();
    }
    // Done last, when the frame has its size, as the widths are shares of the viewport.
    frame_->View().ResizeColumns();
}

// Probe mode has its own place and shown mark. For a closed window the kept placement stays and
// just the mark can change; the document is marked as edited only on a real difference.
void CWatchWindowHolder::KeepPlace(CG2DDoc& doc) const
{
    const bool probe = doc.probeMode != 0;
    int32_t& shown = probe ? doc.watch.shownProbe : doc.watch.shown;
    WinPlacement& placement = probe ? doc.watch.placementProbe : doc.watch.placement;
    const int32_t open = IsOpen(doc) ? 1 : 0;
    const WinPlacement now = open ? PlacementOfWindow(*frame_) : placement;
    if (shown == open && SamePlacement(now, placement))
        return;
    shown = open;
    placement = now;
    // Stored with the circuit's analysis settings (as the analysis window's own place is).
    doc.watchEdited = true;
}

void CWatchWindowHolder::Close()
{
    // Deleting sends no close event, so this is not refused during a run. The frame's destructor
    // clears frame_, which makes a second call harmless.
    delete frame_;
}

bool CWatchWindowHolder::IsOpen(const CG2DDoc& doc) const
{
    return frame_ && &frame_->View().Document() == &doc;
}

void CWatchWindowHolder::RefreshValues(CG2DDoc&, CThread& run)
{
    if (frame_)
        frame_->View().RefreshValues(run);
}

CWindowsUserBreak::CWindowsUserBreak(std::function<CG2DDoc*()> analysis) : analysis_(std::move(analysis))
{
    previous_ = SetUserBreakSite(this);
}

CWindowsUserBreak::~CWindowsUserBreak()
{
    SetUserBreakSite(previous_);
}

void CWindowsUserBreak::PauseAnalysis()
{
    WorkspaceState().runPaused = 1;
}

void CWindowsUserBreak::ToggleWatch()
{
    if (CG2DDoc* doc = analysis_()) {
        // Switched before the refresh, since the view ignores a refresh while printValues is 0.
        doc->printValues = !doc->printValues;
        // The Watch window shows the values at once when the display comes back on.
        if (CWatchWindows* watch = WatchWindows(); watch && doc->printValues && watch->IsOpen(*doc))
            if (CThread* run = WatchCircuitRun(*doc))
                watch->RefreshValues(*doc, *run);
    }
}
