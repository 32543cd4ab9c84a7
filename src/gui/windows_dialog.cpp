/*
 * Lists the open circuit and analysis windows in two columns and activates, saves or closes the
 * selected ones. FillList keeps a guarded pointer to each listed window in rows_ and stores its
 * index in the list item, so sorting can reorder the items while RowWindow still finds the right
 * window. The commands look their windows up again through RowWindow, because a window may have
 * gone, or its analysis ended, since the list was filled. The sort column and the first column's
 * share live in the caller's state object, which must outlive the dialog. BuildWindowListLayout
 * stands apart and lays out a one-column list for other dialogs.
 */
#include "gui/windows_dialog.h"

#include "app/window_positions.h"
#include "gui/analysis_view.h"
#include "gui/circuit_frame.h"
#include "circuit/circuit_doc.h"
#include "plots/g2d_doc.h"
#include "support/text_scan.h"
#include "app/workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A window the dialog lists: a circuit window that still has its document, or an analysis window
// whose analysis has not ended; null for any other window.
QMdiSubWindow* ListedWindow(QMdiSubWindow* window)
{
    if (LiveCircuitFrame(window))
        return window;
    auto* plots = qobject_cast<CG2DFrame*>(window);
    return plots && !plots->Ended() ? window : nullptr;
}

struct RowTexts {
    QString name;
    QString folder;
};

// A circuit by its file's name and folder (a new one by its name alone); an analysis window by its
// caption.
RowTexts TextsOf(QMdiSubWindow& window)
{
    auto* frame = LiveCircuitFrame(&window);
    if (!frame) {
        QString caption = window.windowTitle();
        // Qt replaces this marker only when it draws the title bar; windowTitle() still contains
        // it.
        caption.remove("[*]");
        return {caption, QString()};
    }
    const std::string& path = frame->CircuitDocument().path;
    if (path.empty() || frame->IsUntitled())
        return {frame->DocumentName(), QString()};
    // The path "/work/amp.cir" gives the name "amp.cir" and the folder "/work/"; a relative path
    // is resolved against the current directory.
    const QFileInfo info(QString::fromStdString(path));
    return {info.fileName(), QDir::toNativeSeparators(info.absolutePath()) + QDir::separator()};
}

int Natural(const QString& a, const QString& b)
{
    // The result is used by its sign, as with strcmp: negative when a comes first, 0 when the two
    // rank equal.
    return str_cmpnatural(a.toStdString().c_str(), b.toStdString().c_str());
}

// A circuit whose analysis is open (or runs now) stays, and so does the window of the current
// analysis.
bool IsClosable(QMdiSubWindow& window)
{
    if (auto* frame = LiveCircuitFrame(&window))
        return !Workspace().AnalysisOpen(frame->CircuitDocument());
    auto* plots = qobject_cast<CG2DFrame*>(&window);
    // The cast brings the document's address to the type CurrentAnalysis() is compared in. An
    // analysis window can thus be closed only when it is neither running nor the current one.
    return plots && !plots->Running() &&
           Workspace().CurrentAnalysis() != static_cast<CANDoc*>(&plots->View().Document());
}

// Only circuit windows keep a document in a file.
bool IsSavable(QMdiSubWindow& window)
{
    return LiveCircuitFrame(&window) != nullptr;
}

} // namespace

void CWindowsDlg::SetColumnRatio(double ratio)
{
    // The lower limit also keeps a chosen share from ever being 0, which the constructor takes to
    // mean that no share has been set yet.
    state_.columnRatio = std::clamp(ratio, 0.02, 0.98);
}


QTreeWidget* BuildWindowListLayout(QDialog& dialog, const char* prefix, int listId,
                                   const std::vector<std::pair<int, const char*>>& commands,
                                   std::map<int, QPushButton*>& buttons)
{
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QString("%1%2").arg(prefix).arg(listId));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({"Name"});
    auto* column = new QVBoxLayout;
    for (const auto& [id, text] : commands) {
        auto* button = new QPushButton(text, &dialog);
        // The prefix "list" and the id 1200 give the object name "list1200".
        button->setObjectName(QString("%1%2").arg(prefix).arg(id));
        column->addWidget(button);
        // The caller connects the command buttons through this map; only "&Close" is connected
        // here. The ids must differ, since a repeated one would replace the earlier entry.
        buttons[id] = button;
    }
    column->addStretch(1);
    auto* close = new QPushButton("&Close", &dialog);
    close->setObjectName("closeButton");
    auto* help = new QPushButton("&Help...", &dialog);
    help->setObjectName("helpButton");
    help->setEnabled(false);   // the help file is not part of the program yet
    column->addWidget(close);
    column->addWidget(help);
    auto* layout = new QHBoxLayout(&dialog);
    layout->addWidget(list, 1);
    layout->addLayout(column);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    return list;
}

CWindowsDlg::CWindowsDlg(QMdiArea& area, CWindowsDialogState& state, QWidget* parent)
    : CDialog2(18361, parent, DialogPositionRect("Window")), area_(area), state_(state)
{
    setObjectName("windowsDialog");
    setWindowTitle("Windows");
    list_ = new QTreeWidget(this);
    list_->setObjectName("windowList");
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setHeaderLabels({"Name", "Path"});
    // SplitColumns sets both widths itself, so the header must not stretch the last one.
    list_->header()->setStretchLastSection(false);
    // sectionClicked comes only from clickable sections. The tree's own sorting stays off; the
    // order of the rows is the one FillList gives them.
    list_->header()->setSectionsClickable(true);
    activate_ = new QPushButton("&Activate", this);
    activate_->setObjectName("activateButton");
    save_ = new QPushButton("&Save", this);
    save_->setObjectName("saveButton");
    close_ = new QPushButton("Close &Window(s)", this);
    close_->setObjectName("closeWindowsButton");
    auto* closeDialog = new QPushButton("&Close", this);
    closeDialog->setObjectName("closeButton");
    auto* help = new QPushButton("&Help...", this);
    help->setObjectName("helpButton");
    help->setEnabled(false);   // the help file is not part of the program yet

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(activate_);
    buttons->addWidget(save_);
    buttons->addWidget(close_);
    buttons->addStretch(1);
    buttons->addWidget(closeDialog);
    buttons->addWidget(help);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    closeDialog_ = closeDialog;
    help_ = help;

    connect(activate_, &QPushButton::clicked, this, &CWindowsDlg::Activate);
    connect(save_, &QPushButton::clicked, this, &CWindowsDlg::SaveSelected);
    connect(close_, &QPushButton::clicked, this, &CWindowsDlg::CloseSelected);
    connect(closeDialog, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &CWindowsDlg::UpdateButtons);
    // A double click made while several rows are selected does nothing, as there would be no
    // single window to bring forward.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (SelectedWindows().size() == 1) {
            Activate();
            accept();
        }
    });
    connect(list_->header(), &QHeaderView::sectionClicked, this, &CWindowsDlg::SortBy);
    connect(list_->header(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { OnHeaderResized(column, width); });

    // The filter watches the viewport rather than the dialog because the columns share the
    // viewport's width, which also changes when a vertical scroll bar appears.
    list_->viewport()->installEventFilter(this);
    // The share must be set before the list is first laid out, since SplitColumns reads it on
    // every resize.
    if (state_.columnRatio == 0.0)
        state_.columnRatio = 1.0 / 3.0;
    resize(560, 300);
    FillList();
}

void CWindowsDlg::OnInitDialog()
{
    // The list takes the growth; the buttons keep to the right edge, the lower two to the corner.
    TakeOverLayout(this);
    Layout().Init(this);
    Layout().AddControl(list_, kResizeGrowWidth | kResizeGrowHeight);
    for (QPushButton* button : {activate_, save_, close_})
        Layout().AddControl(button, kResizeMoveRight);
    Layout().AddControl(closeDialog_, kResizeMoveRight | kResizeMoveDown);
    Layout().AddControl(help_, kResizeMoveRight | kResizeMoveDown);
    CDialog2::OnInitDialog();
}

QMdiSubWindow* CWindowsDlg::RowWindow(int row) const
{
    QTreeWidgetItem* item = list_->topLevelItem(row);
    if (!item)
        return nullptr;
    // The item holds the index into rows_, not its own row number: after a sort, row 0 may well
    // hold index 2. The guarded pointer there becomes null when the window is destroyed, and
    // ListedWindow also drops an analysis window that has ended since.
    const size_t index = item->data(0, Qt::UserRole).toULongLong();
    return index < rows_.size() ? ListedWindow(rows_[index]) : nullptr;
}

CCircuitFrame* CWindowsDlg::RowCircuit(int row) const
{
    return LiveCircuitFrame(RowWindow(row));
}

void CWindowsDlg::FillList()
{
    list_->clear();
    rows_.clear();
    // From the top window down: the area lists them from the bottom.
    const QList<QMdiSubWindow*> windows = area_.subWindowList(QMdiArea::StackingOrder);
    struct Row {
        RowTexts texts;
        size_t index;
    };
    std::vector<Row> rows;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QMdiSubWindow* window = ListedWindow(*it);
        if (!window || !window->isVisible())
            continue;
        // The size of rows_ before the window is added is the index it gets on the next line, so
        // these two steps must stay in this order.
        rows.push_back({TextsOf(*window), rows_.size()});
        rows_.emplace_back(*it);
    }
    // Any other value, such as the initial -1, leaves the rows in stacking order.
    if (state_.sortColumn == 0 || state_.sortColumn == 1) {
        const bool byName = state_.sortColumn == 0;
        // Ties in the chosen column are settled by the other one: sorted by folder, "b.cir" and
        // "a.cir" in the same folder come out as "a.cir", "b.cir". Rows equal in both keep their
        // stacking order, because the sort is stable.
        std::stable_sort(rows.begin(), rows.end(), [byName](const Row& a, const Row& b) {
            const int first = byName ? Natural(a.texts.name, b.texts.name) : Natural(a.texts.folder, b.texts.folder);
            if (first != 0)
                return first < 0;
            return (byName ? Natural(a.texts.folder, b.texts.folder) : Natural(a.texts.name, b.texts.name)) < 0;
        });
    }
    for (const Row& row : rows) {
        auto* item = new QTreeWidgetItem(list_, {row.texts.name, row.texts.folder});
        item->setData(0, Qt::UserRole, static_cast<qulonglong>(row.index));
    }
    // The new items start unselected, so every refill leaves the three command buttons disabled
    // until a row is chosen.
    UpdateButtons();
}

std::vector<QMdiSubWindow*> CWindowsDlg::SelectedWindows() const
{
    // The windows come in list order as plain pointers, meant for use at once and not for keeping.
    std::vector<QMdiSubWindow*> windows;
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        if (list_->topLevelItem(row)->isSelected())
            if (QMdiSubWindow* window = RowWindow(row))
                windows.push_back(window);
    return windows;
}

void CWindowsDlg::UpdateButtons()
{
    const std::vector<QMdiSubWindow*> selected = SelectedWindows();
    // One suitable window is enough to enable Save or Close Window(s); the commands themselves
    // pass over the selected windows that do not qualify.
    const bool closable =
        std::any_of(selected.begin(), selected.end(), [](QMdiSubWindow* w) { return IsClosable(*w); });
    const bool savable = std::any_of(selected.begin(), selected.end(), [](QMdiSubWindow* w) { return IsSavable(*w); });
    activate_->setEnabled(selected.size() == 1);
    save_->setEnabled(savable);
    close_->setEnabled(closable);
}

void CWindowsDlg::Activate()
{
    for (QMdiSubWindow* frame : SelectedWindows()) {
        // A minimized window would otherwise become active while still showing only its title bar.
        if (frame->isMinimized())
            frame->showNormal();
        area_.setActiveSubWindow(frame);
        frame->raise();
    }
    UpdateButtons();
}

void CWindowsDlg::SaveSelected()
{
    // This goes by rows instead of SelectedWindows because the item is needed afterwards to show
    // the new texts.
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        CCircuitFrame* frame = RowCircuit(row);
        if (!item->isSelected() || !frame)
            continue;
        frame->Save();
        // The document may be kept under another name now.
        const RowTexts texts = TextsOf(*frame);
        // The row keeps its place even if the new name sorts elsewhere; the order is renewed at
        // the next FillList.
        item->setText(0, texts.name);
        item->setText(1, texts.folder);
    }
    UpdateButtons();
}

void CWindowsDlg::CloseSelected()
{
    // The selection is collected before the first window closes, and each window is tested just
    // before its turn. One that refuses to close stays open and is listed again below. One that
    // closes is hidden at once, so FillList leaves it out even if its deletion comes later.
    for (QMdiSubWindow* window : SelectedWindows())
        if (IsClosable(*window))
            window->close();
    FillList();
}

void CWindowsDlg::SortBy(int column)
{
    // A second click on the same header does not reverse the order; sorting is always ascending.
    state_.sortColumn = column;
    FillList();
}

void CWindowsDlg::SplitColumns()
{
    const int width = list_->viewport()->width();
    // With a width of 400 and a share of 0.25 the columns get 100 and 298 pixels. The first always
    // leaves 10 pixels: at a width of 300 and a share of 0.98 it gets 290 instead of 294, and the
    // second 8. In a very narrow list the widths stop at 0.
    const int first = std::min(static_cast<int>(width * state_.columnRatio), width - 10);
    // setColumnWidth makes the header send sectionResized, which leads back to OnHeaderResized.
    // Without this flag the share would be worked out again from rounded pixels and the split
    // would call itself.
    splitting_ = true;
    list_->setColumnWidth(0, std::max(first, 0));
    list_->setColumnWidth(1, std::max(width - first - 2, 0));
    splitting_ = false;
}

void CWindowsDlg::OnHeaderResized(int column, int width)
{
    if (splitting_ || column != 0)
        return;
    const int listWidth = list_->viewport()->width();
    if (listWidth <= 0)
        return;
    // Dragging the divider to 150 in a list 400 wide stores 0.375; the split that follows gives
    // the rest to the second column and applies the limits to the first.
    SetColumnRatio(static_cast<double>(width) / listWidth);
    SplitColumns();
}

bool CWindowsDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport already has its new size when this event arrives. The event is passed on, so
    // the list still handles it too.
    if (watched == list_->viewport() && event->type() == QEvent::Resize)
        SplitColumns();
    return CDialog2::eventFilter(watched, event);
}
