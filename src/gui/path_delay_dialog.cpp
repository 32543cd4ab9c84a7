/*
 * Shows the digital signal paths of a schematic section in a modeless list, highlights the chosen
 * one on the drawing and prints the list. A click on a gate or a call to Open builds the path list
 * first, and a dialog is created only when that succeeds. The namespace's pointer to the open
 * dialog is shared state: Open sets it, painting reads the highlight through it, and OnClose or
 * the destructor clears it. Choosing a row drives ShowPath, which refills the highlight and
 * repaints the window's views. Closing must drop the highlight and the path list together, since
 * the highlight holds addresses of circuit items.
 */
#include "gui/path_delay_dialog.h"

#include "app/window_positions.h"
#include "circuit/circuit_doc.h"
#include "circuit/path_delay_list.h"
#include "gui/colour_grid.h"
#include "gui/command_table.h"
#include "gui/page_view.h"
#include "gui/print_job.h"
#include "gui/print_title_block.h"
#include "gui/schematic_window.h"
#include "plots/plot_default_records.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace path_delay_dialog {

constexpr int kListControl = 115;
constexpr int kGreyedMenus = 10;

// The one dialog open.
CPathDelayDlg* current = nullptr;

// The first part of Point to Point Paths, of its document.
const CCTDoc* pendingDoc = nullptr;
// Kept between two clicks, so the part may have been deleted meanwhile. It is looked up again with
// GateAt before use and not dereferenced until then.
const CCirRecord* pendingPart = nullptr;

// The drawn gate of the document at the address (a part of a digital primitive's kind: the parts
// paths run through); null when the item is none.
const CCirRecord* GateAt(const CCTDoc& doc, const void* item)
{
    // The address is only compared with the records of the list, so a stale pointer gives null
    // instead of a read of freed memory. A null item ends the loop at once.
    for (CLinkNode* link = doc.circuit.objectList.head; link && item; link = link->next) {
        const CCirRecord* record = ObjectOfNode(link);
        if (record == item && record->kind == kObjComponent && record->Drawn())
            return IsPathGate(*record) ? record : nullptr;
    }
    return nullptr;
}

// Climbs the parent chain, starting with the widget itself; null when no circuit window encloses
// it.
CCirFrame* WindowOf(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (auto* window = qobject_cast<CCirFrame*>(widget))
            return window;
    return nullptr;
}

// The pages of the printed list.
class CPathListPrintPages : public CPrintPages {
public:
    // The dialog is held by reference and its rows are read while painting, so it must outlive the
    // pages and keep its path list until printing ends.
    CPathListPrintPages(const CPathDelayDlg& dialog, QFont font, std::string title)
        : dialog_(dialog), font_(std::move(font)), title_(std::move(title))
    {
    }
    QString Title() const override { return QString::fromStdString(title_); }
    int PageCount(const QPrinter& printer) override
    {
        const QFontMetrics metrics(font_, &printer);
        // The page count comes from a full layout with the printer's own metrics, as line breaks
        // depend on the text widths of the device.
        Lay(metrics, PrintContentArea(printer).size());
        return static_cast<int>(pages_.size());
    }
    void PaintPage(QPainter& painter, const QRect& area, int page) override
    {
        painter.setFont(font_);
        const QFontMetrics metrics(font_, painter.device());
        // Laid out again for the painter's device, so a page can be painted without relying on an
        // earlier count. The page number is checked only afterwards, against this layout.
        Lay(metrics, area.size());
        if (page < 0 || static_cast<size_t>(page) >= pages_.size())
            return;
        painter.setPen(Qt::black);
        // Text is drawn at its baseline, so the first line starts one ascent below the top edge.
        int y = metrics.ascent();
        const int line = metrics.height() + metrics.leading();
        char header[512];
        std::snprintf(header, sizeof header, "Page %-2d  %s", page + 1, title_.c_str());
        painter.drawText(0, y, QString::fromLatin1(header));
        y += line;
        painter.drawText(0, y, "No.");
        painter.drawText(layout_.pathColumn, y, "Path");
        painter.drawText(layout_.lowToHighColumn, y, "LH-Delay");
        painter.drawText(layout_.highToLowColumn, y, "HL-Delay");
        y += line;
        const std::vector<CPathListRow>& rows = dialog_.Paths().Rows();
        for (const auto& [row, piece] : pages_[static_cast<size_t>(page)]) {
            const std::vector<std::string>& lines = layout_.pathLines[row];
            // Number and delays stand beside the first piece only. The further pieces of a broken
            // path fill just the path column, also when they continue on the next page.
            if (piece == 0) {
                painter.drawText(0, y, QString::fromStdString(rows[row].number));
                painter.drawText(layout_.lowToHighColumn, y, QString::fromStdString(rows[row].lowToHigh));
                painter.drawText(layout_.highToLowColumn, y, QString::fromStdString(rows[row].highToLow));
            }
            if (piece < lines.size())
                painter.drawText(layout_.pathColumn, y, QString::fromStdString(lines[piece]));
            y += line;
        }
    }

private:
    // Lines per page: the page height by the line height (character height and external leading);
    // two of them are the page's header and the column titles.
    void Lay(const QFontMetrics& metrics, QSize page)
    {
        layout_ = dialog_.LayoutForPrint(page.width(), [&](const std::string& text) {
            return metrics.horizontalAdvance(QString::fromStdString(text));
        });
        const int line = std::max(1, metrics.height() + metrics.leading());
        // At least one row line fits, however low the page: a height of 1000 with lines of 20
        // gives 50 - 2 = 48, a height of 10 gives 3 - 2 = 1. With zero the page would never count
        // as having room.
        const size_t perPage = static_cast<size_t>(std::max(3, page.height() / line) - 2);
        pages_.clear();
        for (size_t row = 0; row < layout_.pathLines.size(); ++row)
            for (size_t piece = 0; piece < std::max<size_t>(1, layout_.pathLines[row].size()); ++piece) {
                // A page is begun only when a piece needs it, so an empty list has no pages and a
                // full last page is not followed by a blank one.
                if (pages_.empty() || pages_.back().size() >= perPage)
                    pages_.emplace_back();
                pages_.back().emplace_back(row, piece);
            }
    }

    const CPathDelayDlg& dialog_;
    QFont font_;
    std::string title_;
    CPathDelayDlg::CPrintLayout layout_;
    std::vector<std::vector<std::pair<size_t, size_t>>> pages_;   // per page: row and piece of its path
};

} // namespace path_delay_dialog

using namespace path_delay_dialog;

CPathDelayDlg* CPathDelayDlg::Current()
{
    return current;
}

// Point to End opens on the first gate hit. Any other mode is taken as Point to Point, so the
// caller must call this in those two modes only.
void PathModeClick(CCirView& view, QPoint docPoint)
{
    CCTDoc* doc = view.Document();
    CCirFrame* window = WindowOf(&view);
    if (!doc || !window || WorkspaceState().currentAnalysis || WorkspaceState().dynamicMode.mode >= 0)
        return;
    const CCirRecord* part = GateAt(*doc, view.ItemAt(docPoint));
    if (!part)
        return;
    if (doc->mode == kCmdPointToEndPaths) {
        CPathDelayDlg::Open(*window, view.Section(), part, nullptr);
        return;
    }
    // A first part from another document, or one no longer found as a gate, is replaced by this
    // click, which then counts as the first of a new pair.
    if (pendingDoc != doc || !GateAt(*doc, pendingPart)) {
        pendingDoc = doc;
        pendingPart = part;
        return;
    }
    const CCirRecord* first = pendingPart;
    // The pair is forgotten before Open runs, so the next click starts afresh even when Open
    // refuses the two parts.
    pendingDoc = nullptr;
    pendingPart = nullptr;
    CPathDelayDlg::Open(*window, view.Section(), first, part);
}

// The pointer leads into the dialog itself and is good only while that lives; ask again at each
// paint instead of keeping it.
const CPathHighlight* OpenPathHighlight(const CCTDoc* doc)
{
    return current && doc && current->Document() == doc ? &current->Highlight() : nullptr;
}

CPathDelayDlg* CPathDelayDlg::Open(CCirFrame& window, int section, const CCirRecord* first, const CCirRecord* second)
{
    // The open dialog wins whatever is asked for: the window, section and parts of this call are
    // ignored and its list stays as it is.
    if (current) {
        current->raise();
        current->activateWindow();
        return current;
    }
    if (first && second && first->section != second->section)
        return nullptr;
    auto paths = std::make_unique<CSchematicPathList>();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int status = paths->Build(window.CircuitDocument(), section, first, second, PreferenceRecords().pathDelay);
    // Restored before the status is looked at, so a failed build does not leave the wait cursor
    // on.
    QApplication::restoreOverrideCursor();
    if (status != kStatusOk)
        return nullptr;
    QWidget* frame = window.window();
    auto* dialog = new CPathDelayDlg(window, std::move(paths));
    // The parent must be the main frame, since GreyMainMenus finds the menu bar through it.
    // Reparenting hides a widget, so show comes after.
    dialog->setParent(frame, dialog->windowFlags() | Qt::Dialog);
    current = dialog;
    dialog->show();
    return dialog;
}

CPathDelayDlg::CPathDelayDlg(CCirFrame& window, std::unique_ptr<CSchematicPathList> paths)
    : CDialog2(kPathDelayTemplate, nullptr, DialogPositionRect("DigitalTrace")), window_(&window),
      paths_(std::move(paths))
{
    setWindowTitle("Path");
    // OnClose deletes the dialog itself with deleteLater; deletion on close as well would be a
    // second owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(false);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QString("control%1").arg(kListControl));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHeaderLabels({"No.", "Path", "LH-Delay", "HL-Delay"});
    list_->header()->setStretchLastSection(false);
    layout->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox(this);
    close_ = buttons->addButton("&Close", QDialogButtonBox::RejectRole);
    color_ = buttons->addButton("Color...", QDialogButtonBox::ActionRole);
    print_ = buttons->addButton("Print", QDialogButtonBox::ActionRole);
    QPushButton* help = buttons->addButton("&Help...", QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    connect(close_, &QPushButton::clicked, this, &CPathDelayDlg::OnClose);
    connect(color_, &QPushButton::clicked, this, &CPathDelayDlg::OnColor);
    connect(print_, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(help, &QPushButton::clicked, this, &CDialog2::OnHelp);
    // The list and its run go before the circuit's window does.
    connect(&window, &CCircuitFrame::Closing, this, &CPathDelayDlg::OnClose);
    // The current item becomes null when the list is cleared, which leaves the shown path alone.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            ShowPath(list_->indexOfTopLevelItem(item));
    });
    FillList();
    resize(std::max(sizeHint().width(), 480), std::max(sizeHint().height(), 260));
}

CPathDelayDlg::~CPathDelayDlg()
{
    // A closed dialog is deleted later, and another may have opened by then; only its own entry is
    // cleared. The menus are enabled here too, for a dialog destroyed without OnClose.
    if (current == this)
        current = nullptr;
    GreyMainMenus(false);
}

CCTDoc* CPathDelayDlg::Document() const
{
    return paths_ ? paths_->Document() : nullptr;
}

void CPathDelayDlg::OnInitDialog()
{
    // The first size is the smallest one.
    setMinimumSize(size());
    CDialog2::OnInitDialog();
    SetColumnWidths();
    // Selecting the first row runs ShowPath through the list's signal, so a path is highlighted
    // from the start.
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    GreyMainMenus(true);
}

void CPathDelayDlg::FillList()
{
    list_->clear();
    for (const CPathListRow& row : paths_->Rows())
        list_->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(row.number), QString::fromStdString(row.path),
             QString::fromStdString(row.lowToHigh), QString::fromStdString(row.highToLow)}));
    print_->setEnabled(list_->topLevelItemCount() > 0);
}

// The path column takes what the three fixed ones leave: a viewport of 480 with 38 for the number
// and 56 per delay gives 480 - 38 - 112 = 330. It does not shrink below a delay column.
void CPathDelayDlg::SetColumnWidths()
{
    const QFontMetrics metrics(list_->font());
    const int number = metrics.horizontalAdvance("0000 ") + 8;
    const int delay = metrics.horizontalAdvance("XX-Delay") + 8;
    const int width = list_->viewport()->width();
    list_->setColumnWidth(0, number);
    list_->setColumnWidth(1, std::max(delay, width - number - 2 * delay));
    list_->setColumnWidth(2, delay);
    list_->setColumnWidth(3, delay);
}

void CPathDelayDlg::resizeEvent(QResizeEvent* event)
{
    CDialog2::resizeEvent(event);
    SetColumnWidths();
}

void CPathDelayDlg::ShowPath(int row)
{
    if (!paths_ || row < 0 || static_cast<size_t>(row) >= paths_->Rows().size())
        return;
    // Remembered so that OnColor can show the same path again in the new colour.
    shownRow_ = row;
    raise();
    highlight_.items = paths_->HighlightOf(static_cast<size_t>(row));
    // The window shows the page of the path's first part.
    const CCirRecord* start = paths_->PartOf(static_cast<size_t>(row), 0);
    if (window_ && start) {
        const CCirSection* section = Document()->circuit.GetSection(start->section);
        const CCirPage* page = section ? section->Page(start->page) : nullptr;
        // Text pages are skipped, and a page without a tab leaves the current one in front; the
        // highlight is set in either case.
        if (page && !page->IsTextPage())
            if (QWidget* tab = window_->PageTab(start->section, start->page))
                window_->Pages().setCurrentWidget(tab);
    }
    RepaintSchematic();
}

void CPathDelayDlg::RepaintSchematic()
{
    if (!window_)
        return;
    for (CCirView* view : window_->findChildren<CCirView*>())
        view->viewport()->update();
}

void CPathDelayDlg::OnColor()
{
    uint32_t color = highlight_.color;
    // The default value means that no colour was chosen yet, so the colour dialog starts from the
    // one on the page. With no row shown yet, row 0 stands in for -1.
    if (color == kColorDefault) {
        // The colour the path shows in now: the Node Highlight colour of its first part's page.
        color = 0x00C0FF;
        if (const CCirRecord* start = paths_->PartOf(static_cast<size_t>(std::max(shownRow_, 0)), 0))
            if (const CCirSection* section = Document()->circuit.GetSection(start->section))
                if (const CCirPage* page = section->Page(start->page))
                    color = PageColorsOf(*page).nodeHighlight;
    }
    if (!DoColorDialog(this, color))
        return;
    highlight_.color = color;
    ShowPath(shownRow_);
}

CPathDelayDlg::CPrintLayout CPathDelayDlg::LayoutForPrint(int pageWidth,
                                                          const std::function<int(const std::string&)>& width) const
{
    CPrintLayout layout;
    const int delayWidth = width("XX-Delay ");
    layout.pathColumn = delayWidth;
    int widest = 0;
    for (const CPathListRow& row : paths_->Rows())
        widest = std::max(widest, width(row.path));
    // With 6 pixels a character, a page of 600 and a longest path of 180, the width is min(186,
    // 600 - 108 - 30) = 186. The path column starts at 54, so the delays start at 240 and 294.
    layout.pathWidth = std::max(1, std::min(widest + width(" "), pageWidth - 2 * delayWidth - width("0000 ")));
    layout.lowToHighColumn = layout.pathColumn + layout.pathWidth;
    layout.highToLowColumn = layout.lowToHighColumn + delayWidth;
    // The column's last place is the blank before the delays.
    const int fits = std::max(1, layout.pathWidth - width(" "));
    for (const CPathListRow& row : paths_->Rows()) {
        std::vector<std::string> lines;
        std::string rest = row.path;
        // For an empty or all-blank path the search gives npos, and npos + 1 wraps to 0, so the
        // whole text is erased.
        rest.erase(rest.find_last_not_of(' ') + 1);
        while (width(rest) > fits) {
            // The last blank that fits, else the characters that fit (at least one).
            size_t cut = 0;
            bool atBlank = false;
            // Blanks are tried from the right. With room for 10 characters, "U1 U22 U333 U4" fails
            // at blank 11 and fits at blank 6, giving "U1 U22" and "U333 U4". A blank at position
            // 0 is passed over, as it would give an empty line.
            for (size_t blank = rest.rfind(' '); blank != std::string::npos && blank > 0;
                 blank = rest.rfind(' ', blank - 1)) {
                if (width(rest.substr(0, blank)) <= fits) {
                    cut = blank;
                    atBlank = true;
                    break;
                }
            }
            if (!atBlank) {
                // Taking at least one character makes the text shorter on each pass, so the loop
                // ends even when a single character is wider than the column.
                cut = 1;
                while (cut < rest.size() && width(rest.substr(0, cut + 1)) <= fits)
                    ++cut;
            }
            lines.push_back(rest.substr(0, cut));
            // The blank at the break is dropped; a cut inside a word loses nothing.
            rest.erase(0, atBlank ? cut + 1 : cut);
        }
        // The remainder is added even when empty, so each row has at least one line and the
        // entries match the rows by index.
        lines.push_back(rest);
        layout.pathLines.push_back(std::move(lines));
    }
    return layout;
}

bool CPathDelayDlg::OnPrint()
{
    if (!paths_ || paths_->Rows().empty() || !Document())
        return false;
    const std::filesystem::path circuit(Document()->path);
    // The file goes beside the circuit: "adder.cir" gives "adder_Paths.pdf" in the same folder.
    const std::string pdf = (circuit.parent_path() / (circuit.stem().string() + "_Paths.pdf")).string();
    CPathListPrintPages pages(*this, font(), circuit.filename().string());
    return PrintPages(pages, pdf, this, false);
}

void CPathDelayDlg::OnClose()
{
    SavePosition();
    hide();
    // Cleared before the repaint, so the views find no highlight when they paint, and a new dialog
    // can open before this one is deleted.
    if (current == this)
        current = nullptr;
    highlight_.items.clear();
    RepaintSchematic();
    // The run's tables were built for the list only.
    paths_.reset();
    // Run here because the deletion waits for the event loop, and the menus should not stay grey
    // until then. The destructor's later call finds the list empty and changes nothing.
    GreyMainMenus(false);
    deleteLater();
}

// Escape and the close box end in reject, so they take the same way out as the Close button.
void CPathDelayDlg::reject()
{
    OnClose();
}

void CPathDelayDlg::GreyMainMenus(bool grey)
{
    if (!grey) {
        // Only the menus greyed by this dialog are enabled again. An action deleted meanwhile has
        // become null and is skipped.
        for (const QPointer<QAction>& action : greyed_)
            if (action)
                action->setEnabled(true);
        greyed_.clear();
        return;
    }
    auto* frame = qobject_cast<QMainWindow*>(parentWidget());
    if (!frame || !greyed_.empty())
        return;
    const QList<QAction*> menus = frame->menuBar()->actions();
    for (int i = 0; i < std::min<int>(static_cast<int>(menus.size()), kGreyedMenus); ++i) {
        // A menu that was already disabled is not recorded, so closing the dialog does not enable
        // it.
        if (!menus[i]->isEnabled())
            continue;
        menus[i]->setEnabled(false);
        greyed_.push_back(menus[i]);
    }
}
