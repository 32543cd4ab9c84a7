/*
 * Edits the limits of one analysis in a modeless window that works directly on the analysis
 * document. Fields and cells enter the document when their edit ends, options and lists as soon as
 * they change. RefreshGrid and RefreshOptions carry values the other way, with refreshing_ or
 * signal blockers keeping them from being taken for user input. Row commands change the document's
 * rows and rebuild the grid from them, acting on the cell remembered in lastRow_ and lastColumn_.
 * Run commits open edits and checks the rows before it calls the run function supplied by the
 * owner.
 */
#include "gui/limits_window.h"

#include "app/clipboard_limits.h"
#include "gui/bitmap_button.h"
#include "gui/clipboard_list_dialog.h"
#include "gui/dialog_base.h"
#include "gui/dialog_controls.h"
#include "gui/draw_context.h"
#include "gui/expression_menus.h"
#include "gui/pss_options_dialog.h"
#include "gui/sorted_lists.h"

#include "circuit/circuit_doc.h"
#include "platform/draw_styles.h"
#include "platform/presenter.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/plot_rows.h"
#include "plots/limit_row_checks.h"
#include "plots/row_expressions.h"
#include "support/limits_window.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// Values of the document's analysisKind that the window tests when it chooses fields, options,
// status cells and menu entries.
constexpr int kTransient = 0;
constexpr int kAc = 1;
constexpr int kDc = 2;
constexpr int kStability = 5;
// The range fields the method lists stand beside.
constexpr int kAcFrequencyField = 0;
// These are positions in the list of range fields of each kind, in the order BuildFields creates
// them. A field added or moved there needs these numbers changed too, or the wrong field is greyed
// or gets the method list.
constexpr int kAcMaximumChangeField = 3;
constexpr int kAcNoiseOutputField = 5;
constexpr int kDcVariable2RangeField = 0;
constexpr int kDcVariable2NameField = 1;
constexpr int kDcVariable1RangeField = 2;
constexpr int kDcVariable1NameField = 3;
constexpr int kDcMaximumChangeField = 6;
constexpr int kTransientRetraceField = 4;
// Both the stored mode and the entry's position in the State Variables list, which has this fourth
// entry for transient analysis only.
constexpr int kStateRetrace = 3;
constexpr int kMaximumPlotGroup = 19;
constexpr int kMinimumColumnWidth = 12;

// The status cells at the left of a grid line.
constexpr int kStatusPlot = 0;
constexpr int kStatusXScale = 1;
constexpr int kStatusYScale = 2;
constexpr int kStatusColor = 3;
constexpr int kStatusNumericOutput = 4;
constexpr int kStatusChartType = 5;
// Indexed by the status cell constants above, so the order must match them. The last text is used
// for AC alone, the kind with a sixth status cell.
const char* const kStatusPrompts[] = {
    ("Sets the waveform display status to one of three states: Green: Plot, Yellow: Save waveform but don't show  "
     "Red: Don't plot."),
    "Defines whether the X-axis is a linear or log scale.",
    "Defines whether the Y-axis is a linear or log scale.",
    "Defines the color of the waveform.",
    "Places the waveform in the numeric output file.",
    "Selects rectangular, polar, or Smith chart plot type.",
};

// The object name is the key by which Button, Option and List find a control again: id 12 gives
// "limits12".
QString IdName(int id) { return QString("limits%1").arg(id); }

// Removes blanks and tabs at both ends; a text of nothing else gives an empty string. For " 1u "
// the first kept index is 1 and the last 2, so 2 - 1 + 1 = 2 characters remain.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The name of a DC sweep variable: the text before any "(".
bool NamesTemperature(const std::string& field)
{
    // With no "(" in the text, find returns npos and the whole text is kept. "temp (x)" is cut to
    // "temp ", trimmed, and then matches whatever its case.
    return strcasecmp(Trimmed(field.substr(0, field.find('('))).c_str(), "TEMP") == 0;
}

} // namespace

// The document is completed first, then the controls are built from it, then connected and filled.
// Code that looks up a button by id works only after that button has been added.
CAnalysisLimitsDlg::CAnalysisLimitsDlg(CG2DDoc& document, std::function<int()> run, CLimitsMemory& memory,
                                       QWidget* parent)
    : QDialog(parent, Qt::Tool), doc_(document), run_(std::move(run)), memory_(memory)
{
    // The window destroys itself once closed, so a plain pointer kept to it elsewhere does not
    // stay valid.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("analysisLimits");
    setModal(false);
    SelectLimitsTemplate(doc_, nullptr);
    SetDefaultLimits(doc_, false, false, false);
    setWindowTitle(GetLimitsDialogTitle(GetLimitsDialogId(doc_.analysisKind, doc_.probeMode)));

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    const int kind = doc_.analysisKind;
    AddButton(*buttons, kLimitsRun, "Run", true);
    AddButton(*buttons, kLimitsAdd, "&Add", true);
    AddButton(*buttons, kLimitsDelete, "&Delete", true);
    // Starts disabled; UpdateEnabling turns it on when a cell outside the plot group column is
    // focused.
    AddButton(*buttons, kLimitsExpand, "Expand...", false);
    // Stepping... is enabled by the owner, which opens the Stepping dialog.
    QPushButton* stepping = AddButton(*buttons, kLimitsStepping, "Stepping...", false);
    // Bold while a quantity is stepped.
    const bool stepped = std::any_of(doc_.stepEntries.begin(), doc_.stepEntries.end(),
                                     [](const CStepParam& entry) { return entry.InUse(); });
    QFont steppingFont = stepping->font();
    steppingFont.setBold(stepped);
    stepping->setFont(steppingFont);
    // No other kind has this button, which is why the lookup before its connection further down
    // tests for null.
    if (kind == kTransient)
        AddButton(*buttons, kLimitsPss, "PSS...", true);
    AddButton(*buttons, kLimitsProperties, "&Properties...", false);
    AddButton(*buttons, kLimitsHelp, "&Help...", true);
    AddButton(*buttons, kLimitsCopyToClipList, "C", true)->setToolTip("Copy to Clipboard List");
    AddButton(*buttons, kLimitsPasteFromClipList, "P", true)->setToolTip("Paste From Clipboard List");
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* fields = new QGridLayout;
    BuildFields(*fields);
    layout->addLayout(fields);
    auto* options = new QGridLayout;
    BuildOptions(*options);
    layout->addLayout(options);
    BuildGrid();
    layout->addWidget(grid_, 1);

    connect(Button(kLimitsRun), &QPushButton::clicked, this, [this] { Run(); });
    connect(Button(kLimitsAdd), &QPushButton::clicked, this, &CAnalysisLimitsDlg::AddRow);
    connect(Button(kLimitsDelete), &QPushButton::clicked, this, &CAnalysisLimitsDlg::DeleteRow);
    connect(Button(kLimitsExpand), &QPushButton::clicked, this, [this] {
        if (FocusedRow() >= 0)
            Expand(FocusedRow(), lastColumn_);
    });
    connect(Button(kLimitsCopyToClipList), &QPushButton::clicked, this, &CAnalysisLimitsDlg::CopyLimitsToClipboardList);
    connect(Button(kLimitsPasteFromClipList), &QPushButton::clicked, this,
            [this] { PasteLimitsFromClipboardList(); });
    if (QPushButton* pss = Button(kLimitsPss))
        connect(pss, &QPushButton::clicked, this, &CAnalysisLimitsDlg::EditPSSOptions);
    // Help: the help of the window's template.
    const int helpContext = GetLimitsDialogId(doc_.analysisKind, doc_.probeMode);
    connect(Button(kLimitsHelp), &QPushButton::clicked, this, [helpContext] { GetPresenter().ShowHelpContext(helpContext); });
    // The run key of the program (F2 by default) runs from the window too: the frame's keys act in
    // its tool windows, and its Run goes through this window (gui/main_frame_window.h).
    // F1 opens the same page: the window keeps the key from the frame's Help > Contents.
    installEventFilter(this);

    RefreshGrid();
    UpdateEnabling();
    resize(720, 420);
    // Set for as long as the window is open; closeEvent puts it back to 0.
    doc_.visibleRowLimit = 30;
    // The run's message code reaches the window through this global pointer. It is cleared on
    // closing and in the destructor, each time only if it still points to this window, since
    // another may have registered meanwhile.
    OpenLimitsWindow = &messageWindow_;
    if (!fields_.empty() && fields_[0])
        fields_[0]->setFocus();
}

CAnalysisLimitsDlg::~CAnalysisLimitsDlg()
{
    // The grid is a child widget and outlives this destructor's body, so it stops sending its
    // events here before the members are gone.
    if (grid_) {
        grid_->viewport()->removeEventFilter(this);
        grid_->removeEventFilter(this);
    }
    if (OpenLimitsWindow == &messageWindow_)
        OpenLimitsWindow = nullptr;
}

// A new window registers itself in OpenLimitsWindow while it is constructed, so the result is read
// from that pointer after the opener has run.
bool CLimitsRunMessageWindows::OpenLimitWindow(CG2DDoc*)
{
    if (open_)
        open_();
    return OpenLimitsWindow != nullptr;
}

void CLimitsRunMessageWindows::ScrollToRow(CWnd* limits, int, int field, int)
{
    // Null or a window of another type fails the cast and nothing happens. Of the positions passed
    // in, only the field is used.
    if (auto* window = dynamic_cast<CLimitsMessageWnd*>(limits))
        window->Window().SelectField(field);
}

void CLimitsRunMessageWindows::OpenPSSOptions(CG2DDoc* analysis)
{
    if (!analysis)
        return;
    auto* limits = dynamic_cast<CLimitsMessageWnd*>(OpenLimitsWindow);
    // The options dialog belongs to the limits window when that is open, otherwise to the active
    // window.
    QWidget* parent = limits ? static_cast<QWidget*>(&limits->Window()) : QApplication::activeWindow();
    CPSSDlg dialog(parent, *analysis);
    if (dialog.DoModal() == QDialog::Accepted)
        analysis->pssValid = 0;
}

void CAnalysisLimitsDlg::SelectField(int field)
{
    // RangeField gives null for a number outside this kind's fields, so such a request is ignored.
    if (QLineEdit* edit = RangeField(field)) {
        edit->setFocus();
        edit->selectAll();
    }
}

QPushButton* CAnalysisLimitsDlg::AddButton(QHBoxLayout& row, int id, const char* text, bool enabled)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(IdName(id));
    button->setEnabled(enabled);
    // In a QDialog, Enter in a line edit would otherwise press an auto-default button; here Enter
    // must move between fields and cells.
    button->setAutoDefault(false);
    row.addWidget(button);
    return button;
}

// This lookup and the two below return null for a control that the analysis kind does not have.
QPushButton* CAnalysisLimitsDlg::Button(int id) const { return findChild<QPushButton*>(IdName(id)); }
QCheckBox* CAnalysisLimitsDlg::Option(int id) const { return findChild<QCheckBox*>(IdName(id)); }
QComboBox* CAnalysisLimitsDlg::List(int id) const { return findChild<QComboBox*>(IdName(id)); }

QLineEdit* CAnalysisLimitsDlg::RangeField(int field) const
{
    // A negative or too large number gives null, which callers use to skip fields their kind
    // lacks.
    return field >= 0 && static_cast<size_t>(field) < fields_.size() ? fields_[static_cast<size_t>(field)] : nullptr;
}

// Each item pairs a text with the code stored in the document. The code need not be the position
// in the list: in the run options "Save V and I" stands third with code 3 and "Retrieve" fourth
// with code 2.
QComboBox* CAnalysisLimitsDlg::AddMethodList(int id, const std::vector<std::pair<const char*, int>>& items,
                                             int selected)
{
    QComboBox* list = nullptr;
    if (id == kLimitsTemperatureMethod) {
        // The temperature methods are listed in natural order.
        auto* sorted = new CComboBoxSort(this);
        CSortedFillScope fill(*sorted);
        for (const auto& [text, data] : items)
            sorted->AddStringData(text, data);
        list = sorted;
    } else {
        list = new CComboBox2(this);
        for (const auto& [text, data] : items)
            ComboAddStringData(*list, text, data);
    }
    list->setObjectName(IdName(id));
    ComboFitDroppedWidth(*list);
    // A stored code that the list does not offer shows the first entry; the document keeps its
    // value until the user chooses.
    if (ComboSelectData(*list, selected) < 0)
        list->setCurrentIndex(0);
    // Qt sends activated for a user's choice and not for a selection made by the program, so
    // filling the list stores nothing.
    connect(list, QOverload<int>::of(&QComboBox::activated), this, [this, id] { StoreMethod(id); });
    return list;
}

void CAnalysisLimitsDlg::BuildFields(QGridLayout& layout)
{
    const int kind = doc_.analysisKind;
    const int count = GetLimitFieldCount(kind);
    const int temperature = GetTemperatureFieldIndex(kind);
    const std::vector<std::pair<const char*, int>> threeMethods = {{"Linear", 0}, {"List", 1}, {"Log", 2}};
    for (int field = 0; field < count; ++field) {
        auto* edit = new QLineEdit(this);
        edit->installEventFilter(new CCaseKeys(edit));
        edit->setObjectName(QString("limitsField%1").arg(field));
        fields_.push_back(edit);
        auto* label = new QLabel(GetLimitFieldName(kind, field), this);
        label->setBuddy(edit);
        QComboBox* method = nullptr;
        // The codes differ between the lists. Sweep lists use 1 Linear, 2 Log, 3 List, with 0
        // meaning Auto for the first variable but None for the second; the temperature list uses 0
        // Linear, 1 List, 2 Log. AC and the first DC variable share one control id, so StoreMethod
        // looks at the kind to tell them apart.
        if (field == temperature)
            method = AddMethodList(kLimitsTemperatureMethod, threeMethods, doc_.temperatureMethod);
        else if (kind == kAc && field == kAcFrequencyField)
            method = AddMethodList(kLimitsSweepMethod, {{"Auto", 0}, {"Linear", 1}, {"Log", 2}, {"List", 3}},
                                   doc_.acSweepMethod);
        else if (kind == kDc && field == kDcVariable1RangeField)
            method = AddMethodList(kLimitsSweepMethod, {{"Auto", 0}, {"Linear", 1}, {"Log", 2}, {"List", 3}},
                                   doc_.dcSweepMethod[0]);
        else if (kind == kDc && field == kDcVariable2RangeField)
            method = AddMethodList(kLimitsSecondSweepMethod, {{"None", 0}, {"Linear", 1}, {"Log", 2}, {"List", 3}},
                                   doc_.dcSweepMethod[1]);
        layout.addWidget(label, field, 0);
        if (method)
            layout.addWidget(method, field, 1);
        layout.addWidget(edit, field, 2);
        // This signal comes with Enter and with loss of focus, possibly both for one edit.
        // CommitField ignores text that has not changed, so the repeat does no harm.
        connect(edit, &QLineEdit::editingFinished, this, [this, field] { CommitField(field); });
        // Qt asks the filter installed last first, so the window sees the keys of a field before
        // the filter installed above.
        edit->installEventFilter(this);
    }
    layout.setColumnStretch(2, 1);
}

// Places the boxes three to a row and advances the caller's counter: the fifth box has at = 4 and
// goes to row 4 / 3 = 1, column 4 % 3 = 1.
QCheckBox* CAnalysisLimitsDlg::AddOption(QGridLayout& layout, int id, const char* text, int& at)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(IdName(id));
    layout.addWidget(box, at / 3, at % 3);
    ++at;
    connect(box, &QCheckBox::toggled, this, [this, id](bool on) { StoreOption(id, on); });
    return box;
}

void CAnalysisLimitsDlg::BuildOptions(QGridLayout& layout)
{
    const int kind = doc_.analysisKind;
    int at = 0;
    auto option = [&](int id, const char* text, bool on) {
        QCheckBox* box = AddOption(layout, id, text, at);
        // The box is already connected to StoreOption; unblocked, loading an option that is on
        // would mark the circuit as changed just by opening the window.
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    };
    if (kind == kTransient || kind == kAc)
        option(kLimitsOperatingPoint, "Operating Point", doc_.operPointOption);
    if (kind == kTransient) {
        option(kLimitsOperatingPointOnly, "Operating Point Only", doc_.operPointOnlyOption);
        option(kLimitsFixedTimeStep, "Fixed Time Step", doc_.fixedTimeStepOption != 0);
        option(kLimitsPeriodicSteadyState, "Periodic Steady State", doc_.doPssOption);
    }
    option(kLimitsAutoScaleRanges, "Auto Scale Ranges", doc_.autoScaleRanges);
    option(kLimitsAccumulatePlots, "Accumulate Plots", doc_.accumulatePlots != 0);
    option(kLimitsIgnoreExpressionErrors, "Ignore Expression Errors", doc_.ignoreExpressionErrors != 0);

    // Starts below the check boxes. Transient has 7 of them in rows 0 to 2, and 7 / 3 + 1 = 3.
    const int row = at / 3 + 1;
    // Two entries share runOption 1 and are told apart by saveContent: 2 shows as "Save All" (code
    // 1), anything else as "Save V and I" (code 3). StoreMethod makes the reverse translation, and
    // RefreshOptions repeats this one, so the three must change together.
    auto* runOptions = AddMethodList(kLimitsRunOptions,
                                     {{"Normal", 0}, {"Save All", 1}, {"Save V and I", 3}, {"Retrieve", 2}},
                                     doc_.runOption == 1 ? (doc_.saveContent == 2 ? 1 : 3) : doc_.runOption);
    auto* runLabel = new QLabel("&Run Options", this);
    runLabel->setBuddy(runOptions);
    layout.addWidget(runLabel, row, 0);
    layout.addWidget(runOptions, row, 1);
    if (kind == kTransient || kind == kAc) {
        std::vector<std::pair<const char*, int>> modes = {{"Zero", 0}, {"Read", 1}, {"Leave", 2}};
        if (kind == kTransient)
            modes.push_back({"Retrace", kStateRetrace});
        // A mode that this kind's list lacks falls back to Zero. For example 3, Retrace, in an AC
        // analysis: the list has 3 entries, 3 >= 3, so both the mode and the option become 0.
        if (doc_.stateVariablesMode < 0 || doc_.stateVariablesMode >= static_cast<int>(modes.size()))
            doc_.stateVariablesMode = doc_.stateVariablesOption = 0;
        auto* states = AddMethodList(kLimitsStateVariables, modes, doc_.stateVariablesMode);
        auto* stateLabel = new QLabel("&State Variables", this);
        stateLabel->setBuddy(states);
        layout.addWidget(stateLabel, row + 1, 0);
        layout.addWidget(states, row + 1, 1);
    }
}

// Only AC has the chart type cell.
int CAnalysisLimitsDlg::StatusCellCount() const { return doc_.analysisKind == kAc ? 6 : 5; }
// The row button stands between the status cells and the data. In AC the table has status cells 0
// to 5, the button in 6, data in 7 to 12 and ">" in 13; in other kinds the data starts at 6.
int CAnalysisLimitsDlg::FirstCellColumn() const { return StatusCellCount() + 1; }

// Takes a data column from 0 to 5, not a table column; mixing up the two shifts access by
// FirstCellColumn. Returns null outside that range and for a cell whose item has not been created
// yet.
QTableWidgetItem* CAnalysisLimitsDlg::Cell(int row, int column) const
{
    return column >= 0 && column < 6 ? grid_->item(row, FirstCellColumn() + column) : nullptr;
}

QTableWidgetItem* CAnalysisLimitsDlg::StatusCell(int row, int cell) const
{
    return cell >= 0 && cell < StatusCellCount() ? grid_->item(row, cell) : nullptr;
}

void CAnalysisLimitsDlg::BuildGrid()
{
    const int status = StatusCellCount();
    // Seven more than the status cells and button: the six data columns and the narrow ">" column.
    grid_ = new CLimitGrid(FirstCellColumn() + 7, this);
    grid_->setObjectName("limitsGrid");
    QStringList titles;
    for (int cell = 0; cell <= status; ++cell)
        titles << "";
    titles << "Page" << "P" << "X Expression" << "Y Expression" << "X Range" << "Y Range" << ">";
    grid_->setHorizontalHeaderLabels(titles);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int cell = 0; cell <= status; ++cell)
        grid_->setColumnWidth(cell, cell == kStatusNumericOutput || cell == kStatusChartType ? 40 : 30);
    // A stored width below the minimum is raised to it; a width of 0 would hide the column.
    for (int column = 0; column < 6; ++column)
        grid_->setColumnWidth(FirstCellColumn() + column, std::max(doc_.columnWidths[column], kMinimumColumnWidth));
    grid_->setColumnWidth(FirstCellColumn() + 6, 20);
    grid_->horizontalHeaderItem(FirstCellColumn() + 6)
        ->setToolTip("Automatically resizes the analysis limits dialog box.");
    // A divider dragged: the document keeps the widths.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Qt also sends this signal when the program sets a width, so the changes made by
        // LayoutColumns reach the document by the same way.
        const int column = section - FirstCellColumn();
        if (column >= 0 && column < 6)
            doc_.columnWidths[column] = std::max(size, kMinimumColumnWidth);
    });
    // itemChanged comes for changes by the program too, background and flags included; CommitCell
    // tells them apart by refreshing_.
    connect(grid_, &QTableWidget::itemChanged, this, &CAnalysisLimitsDlg::CommitCell);
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column < StatusCellCount()) {
            ClickStatusCell(row, column);
        } else if (column == StatusCellCount()) {
            // The row button: its menu at its lower left.
            const QRect button = grid_->visualRect(grid_->model()->index(row, column));
            RowMenu(row)->exec(grid_->viewport()->mapToGlobal(button.bottomLeft()));
        }
    });
    // The right button in a cell: the variables menu in a Y Expression cell, else the column's menu.
    const auto cellMenu = [this](int row, int column, const QPoint& global) {
        if (column == kGridYExpression) {
            // The cell stays in its edit while the menu is open: the choice goes in at its caret.
            grid_->HoldEditor(true);
            VariablesMenu(row)->exec(global);
            grid_->HoldEditor(false);
            if (QLineEdit* editor = grid_->Editor())
                editor->setFocus();
            return;
        }
        SelectCell(row, column);
        if (QMenu* menu = ColumnMenu(row, column))
            menu->exec(global);
    };
    // A position outside the data cells, or below the last row, opens no menu.
    connect(grid_, &QTableWidget::customContextMenuRequested, this, [this, cellMenu](const QPoint& at) {
        const QModelIndex index = grid_->indexAt(at);
        const int column = index.column() - FirstCellColumn();
        if (index.isValid() && column >= 0 && column < 6)
            cellMenu(index.row(), column, grid_->viewport()->mapToGlobal(at));
    });
    connect(grid_, &CLimitGrid::EditorMenuRequested, this, [this, cellMenu](int row, int column, const QPoint& at) {
        // The cell is committed first; the edit stays open for the choice.
        grid_->StoreEdit();
        cellMenu(row, column - FirstCellColumn(), at);
    });
    // The viewport delivers the mouse events for dragging rows and the resize; the grid itself
    // delivers the focus events.
    grid_->viewport()->installEventFilter(this);
    grid_->installEventFilter(this);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // A click on a title means the whole column, which the menus and Expand are told by row
        // -1. The titles of the status cells and of the row button do nothing.
        const int column = section - FirstCellColumn();
        if (column == 6) {
            FitColumns();
            return;
        }
        if (column < 0)
            return;
        QHeaderView* header = grid_->horizontalHeader();
        const QPoint below = header->mapToGlobal(QPoint(header->sectionViewportPosition(section), header->height()));
        if (column == kGridYExpression)
            VariablesMenu(-1)->exec(below);
        else if (QMenu* menu = ColumnMenu(-1, column))
            menu->exec(below);
    });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // An emptied grid reports row -1, and clicks on status cells report columns before the
        // data; in both cases the remembered cell stays as it was.
        if (row < 0 || column < FirstCellColumn())
            return;
        lastRow_ = row;
        lastColumn_ = column - FirstCellColumn();
        UpdateEnabling();
    });
}

QMenu* CAnalysisLimitsDlg::RowMenu(int row)
{
    // One menu is kept at a time. Building the next destroys the last, so the pointer returned is
    // good only until another of these menus is built.
    delete menu_;
    menu_ = new QMenu(this);
    const int users = UserRowCount(doc_);
    auto add = [this](const char* text, bool enabled, auto&& action) {
        QAction* entry = menu_->addAction(text);
        entry->setEnabled(enabled);
        connect(entry, &QAction::triggered, this, action);
    };
    const bool deletable = CanDeleteRow(doc_, row);
    const std::optional<CLimitRow>* clipboard = RowClipboard();
    // Moving up swaps two rows, so the row above must be movable as well; otherwise a fixed row
    // would leave its place.
    add("Move Item Up", row > 0 && IsMovableRow(doc_, row) && IsMovableRow(doc_, row - 1),
        [this, row] { MoveRow(row, row - 1); });
    add("Move Item Down", row + 1 < users && IsMovableRow(doc_, row), [this, row] { MoveRow(row, row + 1); });
    add("Cut Item", deletable, [this, row] {
        CopyRow(row);
        // DeleteRow acts on the focused row, so the row of the menu is focused first.
        SelectCell(row, kGridPage);
        DeleteRow();
    });
    add("Delete Item", deletable, [this, row] {
        SelectCell(row, kGridPage);
        DeleteRow();
    });
    add("Copy Item", users > 1, [this, row] { CopyRow(row); });
    add("Paste Item", users > 1 && clipboard && clipboard->has_value() && IsMovableRow(doc_, row),
        [this, row] { PasteRow(row); });
    // AddRow inserts below the focused row, so after this selection the new row stands directly
    // under the one whose menu was opened.
    add("Insert Item", IsMovableRow(doc_, row), [this, row] {
        SelectCell(row, kGridPage);
        AddRow();
    });
    return menu_;
}

// There is one clipboard per analysis kind, and it lives in the memory passed to the constructor,
// so it outlasts the window and a row is not pasted into another kind. A kind outside the array
// gives null, which the callers test for.
std::optional<CLimitRow>* CAnalysisLimitsDlg::RowClipboard()
{
    const int kind = doc_.analysisKind;
    std::array<std::optional<CLimitRow>, 6>& clipboards = memory_.rowClipboards;
    return kind >= 0 && static_cast<size_t>(kind) < clipboards.size() ? &clipboards[static_cast<size_t>(kind)] : nullptr;
}

void CAnalysisLimitsDlg::CopyRow(int row)
{
    std::optional<CLimitRow>* clipboard = RowClipboard();
    if (!clipboard || row < 0 || row >= UserRowCount(doc_))
        return;
    // An open cell editor may hold text for this row that the document does not have yet.
    CommitEdits();
    *clipboard = doc_.plotRows[static_cast<size_t>(row)];
}

void CAnalysisLimitsDlg::PasteRow(int row)
{
    const std::optional<CLimitRow>* clipboard = RowClipboard();
    if (!clipboard || !clipboard->has_value() || !IsMovableRow(doc_, row))
        return;
    CLimitRow& target = doc_.plotRows[static_cast<size_t>(row)];
    // The pasted row takes over everything but the alias id. If the target has id 7 and the copied
    // row id 3, the result keeps 7, so pasting one row several times does not duplicate an id.
    const int32_t aliasId = target.aliasId;
    target = **clipboard;
    target.aliasId = aliasId;
    doc_.accumulatedRuns = 0;
    Changed();
    RefreshGrid();
}

QMenu* CAnalysisLimitsDlg::SwatchMenu(int row)
{
    constexpr int kFirstSwatch = 19800;
    delete menu_;
    menu_ = CreateSwatchMenu(kFirstSwatch, this);
    connect(menu_, &QMenu::triggered, this, [this, row](QAction* entry) {
        // Tested when the colour is chosen, not when the menu is built, because the row number may
        // have become invalid in between.
        if (row < 0 || row >= UserRowCount(doc_))
            return;
        // The curve and its label take the colour.
        CCurveStyle& style = doc_.plotRows[static_cast<size_t>(row)].style;
        style.lineColor = style.textColor = static_cast<int32_t>(PaletteColor(entry->data().toInt()));
        Changed();
        RefreshGrid();
    });
    return menu_;
}

QMenu* CAnalysisLimitsDlg::VariablesMenu(int row)
{
    // Replaces the previous menu object. It has to be a member, since ChooseVariable still needs
    // it after the user has chosen.
    variables_ = std::make_unique<CExpressionMenu>(doc_, true, memory_.functionChoices, this);
    // Row -1 records that the menu was opened from the column title.
    variablesRow_ = row >= 0 && row < UserRowCount(doc_) ? row : -1;
    // Expand Lists for a cell whose Y expression holds a list.
    const bool lists = variablesRow_ >= 0 &&
                       doc_.plotRows[static_cast<size_t>(variablesRow_)].yExpression.find('[') != std::string::npos;
    if (QAction* expandLists = variables_->Action(kVarMenuExpandLists))
        expandLists->setEnabled(lists);
    connect(variables_->Menu(), &QMenu::triggered, this, &CAnalysisLimitsDlg::ChooseVariable);
    return variables_->Menu();
}

// Returns the editor of a cell, opening it if necessary. An editor already open in that cell is
// returned as it stands, so its caret and selection survive; a new one gets its caret at the end.
// Null when the cell does not exist or the grid opens no line edit for it.
QLineEdit* CAnalysisLimitsDlg::OpenCellEditor(int row, int column)
{
    QTableWidgetItem* item = Cell(row, column);
    if (!item)
        return nullptr;
    if (grid_->currentItem() == item)
        if (QLineEdit* open = grid_->Editor())
            return open;
    SelectCell(row, column);
    grid_->editItem(item);
    QLineEdit* editor = grid_->Editor();
    if (editor)
        editor->end(false);
    return editor;
}

void CAnalysisLimitsDlg::ChooseVariable(QAction* chosen)
{
    if (!variables_ || !chosen || !chosen->data().isValid())
        return;
    // From the column title the choice goes to the focused row, or to row 0 when none is focused.
    // The test that follows also covers a grid with no rows.
    const int row = variablesRow_ >= 0 ? variablesRow_ : std::max(FocusedRow(), 0);
    if (row >= UserRowCount(doc_))
        return;
    const CVariablesChoice choice = variables_->Choice(chosen->data().toInt());
    if (choice.kind == kChoiceExpandLists) {
        ExpandLists(row);
        return;
    }
    if (choice.kind == kChoiceExpand) {
        // Passes variablesRow_ and not row: from the title it is -1, and Expand then edits the
        // whole column.
        Expand(variablesRow_, kGridYExpression);
        return;
    }
    if (choice.kind == kChoiceCategory || choice.kind == kChoiceNodePicker) {
        // The picker takes the focus, which closes the cell's edit: its selection is kept for the
        // edit opened again afterwards.
        const CKeptSelection kept = CKeptSelection::Of(
            grid_->currentItem() == Cell(row, kGridYExpression) ? grid_->Editor() : nullptr);
        const std::string picked = variables_->Pick(choice);
        // Nothing picked: the cell is left as it is and its editor is not opened again.
        if (picked.empty())
            return;
        QLineEdit* editor = OpenCellEditor(row, kGridYExpression);
        if (!editor)
            return;
        kept.RestoreInto(*editor);
        variables_->Apply(choice, picked, *editor, {});
        return;
    }
    if (QLineEdit* editor = OpenCellEditor(row, kGridYExpression))
        variables_->Apply(choice, {}, *editor, doc_.plotRows[static_cast<size_t>(row)].xExpression);
}

// Turns a row whose Y expression holds lists into one row per expression. Three expressions from
// row 2 replace the text of row 2 and fill new rows 3 and 4.
void CAnalysisLimitsDlg::ExpandLists(int row)
{
    CommitEdits();
    CThread* run = doc_.circuitDocument ? doc_.circuitDocument->GetThread() : nullptr;
    std::vector<std::string> expressions;
    // On a failure or an empty result the row keeps its text, as nothing has been written yet.
    if (ExpandRowExpression(run, doc_.plotRows[static_cast<size_t>(row)].yExpression, expressions) != kStatusOk ||
        expressions.empty())
        return;
    doc_.plotRows[static_cast<size_t>(row)].yExpression = expressions.front();
    int at = row;
    for (size_t i = 1; i < expressions.size(); ++i) {
        // Each insertion continues from the index that InsertRow returned for the previous one,
        // which keeps the expressions in their order.
        at = InsertRow(doc_, at + 1, false);
        doc_.plotRows[static_cast<size_t>(at)].yExpression = expressions[i];
    }
    doc_.accumulatedRuns = 0;
    Changed();
    RefreshGrid();
    SelectCell(row, kGridYExpression);
    UpdateEnabling();
}

// Drags a row by its button in three stages. The press notes a candidate row, a move beyond the
// drag distance creates the floating button, and the release moves the row. True means the grid
// must not see the event; a press returns false, so an ordinary click still works.
bool CAnalysisLimitsDlg::DragRowEvent(QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const int buttonColumn = StatusCellCount();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QModelIndex index = grid_->indexAt(at);
        // A press anywhere else, on a fixed row or in a grid with a single user row leaves -1, and
        // the later moves are then ignored.
        dragRow_ = mouse->button() == Qt::LeftButton && index.column() == buttonColumn &&
                           IsMovableRow(doc_, index.row()) && UserRowCount(doc_) > 1
                       ? index.row()
                       : -1;
        dragStart_ = at;
        return false;
    }
    case QEvent::MouseMove:
        if (dragRow_ < 0 || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // The distance counts only until the drag begins; afterwards even a return to the starting
        // point keeps moving the button.
        if (!dragButton_ && (at - dragStart_).manhattanLength() < QApplication::startDragDistance())
            return false;
        if (!dragButton_) {
            // A floating button with the dragged row's picture; the viewport keeps the mouse.
            dragButton_ = new CBmpButton(grid_->viewport());
            dragButton_->setObjectName("limitsDragButton");
            dragButton_->setAttribute(Qt::WA_TransparentForMouseEvents);
            dragButton_->setFocusPolicy(Qt::NoFocus);
            dragButton_->SetBitmapId(634);
            const QRect cell = grid_->visualRect(grid_->model()->index(dragRow_, buttonColumn));
            dragButton_->setGeometry(cell);
            dragButton_->show();
            // The grab brings the moves and the release here even when the cursor leaves the
            // viewport. The release must undo both this and the suspended tool tips.
            grid_->viewport()->grabMouse();
            SuspendToolTips(grid_->viewport());
        }
        // The floating button follows the cursor up and down.
        dragButton_->move(dragButton_->x(), at.y() - dragButton_->height() / 2);
        return true;
    case QEvent::MouseButtonRelease: {
        // Kept in a local and cleared at once, so that every path out of the release ends the
        // candidate.
        const int dragged = dragRow_;
        dragRow_ = -1;
        if (!dragButton_)
            return false;
        grid_->viewport()->releaseMouse();
        ResumeToolTips(grid_->viewport());
        // dragButton_ becomes null with the deletion, which is how the next press and move know
        // that no drag is under way.
        delete dragButton_.data();
        const int target = grid_->rowAt(at.y());
        // rowAt gives -1 below the last row, so a drop there, on the row itself or on a fixed row
        // changes nothing.
        if (dragged >= 0 && target >= 0 && target != dragged && IsMovableRow(doc_, target) &&
            dragged < UserRowCount(doc_)) {
            CommitEdits();
            // A copy by value, because the row is deleted before it is inserted again.
            const CLimitRow moved = doc_.plotRows[static_cast<size_t>(dragged)];
            if (DeleteUserRow(doc_, dragged)) {
                // The target number is used as it is after the deletion. Dragging row 1 to 4, the
                // old row 4 has moved up to 3 and the dragged row follows it; dragging 4 to 1, the
                // row goes in before the old row 1.
                const int index = InsertRow(doc_, target, true);
                doc_.plotRows[static_cast<size_t>(index)] = moved;
                // The copy still carries its former alias id. It is set to -1 first so that the
                // search for a free id does not meet it in this row.
                doc_.plotRows[static_cast<size_t>(index)].aliasId = -1;
                doc_.plotRows[static_cast<size_t>(index)].aliasId = NextFreeAliasId(doc_, 0);
                doc_.accumulatedRuns = 0;
                Changed();
                RefreshGrid();
                SelectCell(index, lastColumn_);
                UpdateEnabling();
            }
        }
        return true;   // no click: the row button's menu stays closed
    }
    default: return false;
    }
}

// Edits a text in a larger dialog and writes it to one row or, with row -1, to the whole column.
// The plot group column is left out.
void CAnalysisLimitsDlg::Expand(int row, int column)
{
    if (column < 0 || column >= 6 || column == kGridPlotGroup || row >= UserRowCount(doc_))
        return;
    CommitEdits();
    const QString title = grid_->horizontalHeaderItem(FirstCellColumn() + column)->text();
    const QString text = row >= 0 ? QString::fromStdString(GetCellText(doc_, row, column)) : QString();
    CLimitExpandDlg editor(title, text, doc_, memory_.functionChoices, this);
    if (editor.DoModal() != QDialog::Accepted)
        return;
    const std::string expanded = editor.Text();
    // For a whole column the expressions start after the fixed rows, while page and ranges start
    // at row 0. With one fixed row and four user rows, expressions go to rows 1 to 3 and ranges to
    // rows 0 to 3.
    const int first = row >= 0 ? row : column == kGridXExpression || column == kGridYExpression ? doc_.fixedRows : 0;
    const int last = row >= 0 ? row : UserRowCount(doc_) - 1;
    for (int i = first; i <= last; ++i)
        SetCellText(doc_, i, column, expanded);
    doc_.accumulatedRuns = 0;
    Changed();
    RefreshGrid();
    SelectCell(std::max(row, 0), column);
}

QMenu* CAnalysisLimitsDlg::NoiseOutputMenu()
{
    const std::vector<std::string> nodes = LimitNodeTexts(doc_, 0, false, true);
    // Null with no nodes or with more than a menu should hold; ChooseNoiseOutputNode then opens
    // the picker dialog.
    if (nodes.empty() || static_cast<int>(nodes.size()) > kVarMenuSubmenuLimit)
        return nullptr;
    delete menu_;
    menu_ = new QMenu(this);
    for (const std::string& node : nodes)
        menu_->addAction(QString::fromStdString(node));
    connect(menu_, &QMenu::triggered, this, [this](QAction* entry) {
        if (QLineEdit* field = RangeField(kAcNoiseOutputField)) {
            // Text inserted by the program sends no editingFinished, so the field is committed
            // explicitly.
            field->insert(entry->text());
            CommitField(kAcNoiseOutputField);
        }
    });
    return menu_;
}

void CAnalysisLimitsDlg::ChooseNoiseOutputNode(const QPoint& at)
{
    if (QMenu* menu = NoiseOutputMenu()) {
        menu->exec(at);
        return;
    }
    QLineEdit* field = RangeField(kAcNoiseOutputField);
    if (!field)
        return;
    // The picker takes the focus and with it the field's selection, which the choice replaces.
    const CKeptSelection kept = CKeptSelection::Of(field);
    CLimitNodesDlg picker(doc_, false, true, "Nodes", this);
    if (picker.DoModal() != QDialog::Accepted || picker.Result().empty())
        return;
    kept.RestoreInto(*field);
    field->insert(QString::fromStdString(picker.Result()));
    CommitField(kAcNoiseOutputField);
}

void CAnalysisLimitsDlg::EditPSSOptions()
{
    // The dialog works on the document, so text still being typed has to be there before it opens.
    CommitEdits();
    CPSSDlg dialog(this, doc_);
    if (dialog.DoModal() == QDialog::Accepted) {
        // Only accepted options clear pssValid; cancelling leaves the flag as it was.
        doc_.pssValid = 0;
        Changed();
    }
}

// The two rows trade places, and the selection goes along with the moved row in the column it had.
void CAnalysisLimitsDlg::MoveRow(int row, int to)
{
    SwapRows(doc_, row, to);
    doc_.accumulatedRuns = 0;
    Changed();
    RefreshGrid();
    SelectCell(to, lastColumn_);
}

namespace {

// The texts of a column of the user rows, each once: not empty and, ignoring case, not listed
// before (nor among the given ones).
std::vector<std::string> DistinctTexts(const CG2DDoc& doc, int column, std::vector<std::string> listed)
{
    // Keeps the order of first appearance and returns just the additions. With "Auto" already
    // listed, the rows "auto", "1,0" and "1,0" give the single text "1,0".
    std::vector<std::string> texts;
    for (int row = 0; row < UserRowCount(doc); ++row) {
        const std::string text = GetCellText(doc, row, column);
        const auto same = [&text](const std::string& other) { return strcasecmp(other.c_str(), text.c_str()) == 0; };
        if (text.empty() || std::any_of(listed.begin(), listed.end(), same))
            continue;
        listed.push_back(text);
        texts.push_back(text);
    }
    return texts;
}

// The text holds the word (any case) as a whole word.
bool HoldsWord(const std::string& text, const char* word)
{
    // "T" is found in "T*2" and in "V(T)" but not in "TEMP", where the next character is a letter.
    // Digits and "_" count as part of a word as well.
    const size_t length = std::strlen(word);
    for (size_t at = 0; at + length <= text.size(); ++at) {
        if (strncasecmp(text.c_str() + at, word, length) != 0)
            continue;
        const auto part = [&text](size_t i) {
            return std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_';
        };
        if ((at == 0 || !part(at - 1)) && (at + length == text.size() || !part(at + length)))
            return true;
    }
    return false;
}

} // namespace

// Builds the menu of a data column, for one cell or, with row -1, for the whole column. Entries
// that need a particular row, such as the status commands, appear for a cell only.
QMenu* CAnalysisLimitsDlg::ColumnMenu(int row, int column)
{
    delete menu_;
    menu_ = new QMenu(this);
    const bool forCell = row >= 0;
    const int kind = doc_.analysisKind;
    auto addValues = [this, row, column](QMenu* menu, const std::vector<std::string>& values) {
        for (const std::string& value : values) {
            QAction* entry = menu->addAction(QString::fromStdString(value));
            // "None" is a label in the plot group menu and is stored as an empty text. Other
            // values are stored with at most 49 characters, though the menu shows them in full.
            const std::string text = value == "None" && column == kGridPlotGroup ? "" : value.substr(0, 49);
            connect(entry, &QAction::triggered, this,
                    [this, row, column, text] { ChooseColumnValue(row, column, text); });
        }
    };
    // The states are those of the row's first status cell: 0 green, 1 yellow, 2 red.
    auto addStatus = [this, row](const char* text, bool page, int state) {
        QAction* entry = menu_->addAction(text);
        connect(entry, &QAction::triggered, this, [this, row, page, state] { SetStatusOfRows(row, page, state); });
    };
    switch (column) {
    case kGridPage: {
        connect(menu_->addAction("Sort By Page"), &QAction::triggered, this, [this] { Sort(false); });
        if (forCell) {
            addStatus("Enable All for this Page", true, 0);
            addStatus("Hide All for this Page", true, 1);
            addStatus("Disable All for this Page", true, 2);
        }
        const std::vector<std::string> pages = DistinctTexts(doc_, kGridPage, {});
        // For a cell the pages stand in the menu itself; from the title they go into a submenu,
        // because the choice then renames the page of every user row.
        addValues(forCell ? menu_.data() : menu_->addMenu("Rename All Pages"), pages);
        break;
    }
    case kGridPlotGroup: {
        connect(menu_->addAction("Sort By Plot"), &QAction::triggered, this, [this] { Sort(true); });
        if (forCell) {
            addStatus("Enable All for this Plot", false, 0);
            addStatus("Hide All for this Plot", false, 1);
            addStatus("Disable All for this Plot", false, 2);
        }
        std::vector<std::string> groups = {"None"};
        for (int group = 1; group <= kMaximumPlotGroup; ++group)
            groups.push_back(std::to_string(group));
        addValues(forCell ? menu_.data() : menu_->addMenu("Renumber All Plots"), groups);
        break;
    }
    case kGridXExpression: {
        std::vector<std::string> values;
        if (kind == kDc)
            values.push_back("DCINPUT1");
        // The entry already in the list is passed along, so a row that holds DCINPUT1 does not
        // bring it in a second time.
        const std::vector<std::string> rows = DistinctTexts(doc_, kGridXExpression, values);
        values.insert(values.end(), rows.begin(), rows.end());
        addValues(menu_, values);
        break;
    }
    case kGridXRange:
    case kGridYRange: {
        std::vector<std::string> values = {"Auto", "AutoAlways"};
        // The third standard entry names the limits of the swept variable, which depend on the
        // kind.
        if (column == kGridXRange)
            values.push_back(kind == kTransient ? "TMAX,TSTART" : kind == kAc ? "FMAX,FMIN" : "DCMAX,DCMIN");
        const std::vector<std::string> rows = DistinctTexts(doc_, column, values);
        values.insert(values.end(), rows.begin(), rows.end());
        addValues(menu_, values);
        break;
    }
    default: return nullptr;   // the Y Expression column has the variables menu
    }
    return menu_;
}

// A cell is changed through its item: setText raises itemChanged, and CommitCell stores the text
// as if it had been typed. For a column the rows are written directly and the grid is rebuilt once
// at the end.
void CAnalysisLimitsDlg::ChooseColumnValue(int row, int column, const std::string& text)
{
    if (row >= 0) {
        // For the cell: as if typed into it.
        if (QTableWidgetItem* item = Cell(row, column))
            item->setText(QString::fromStdString(text));
        return;
    }
    // For the column: every user row; the time and frequency ranges only where X is that variable.
    const bool time = text == "TMAX,TSTART";
    const bool frequency = text == "FMAX,FMIN";
    for (int i = 0; i < UserRowCount(doc_); ++i) {
        const std::string& x = doc_.plotRows[static_cast<size_t>(i)].xExpression;
        // With "TMAX,TSTART" chosen for the column, a row plotted against T takes it, while a row
        // with X expression "V(OUT)" keeps its own range.
        if (time && !HoldsWord(x, "T") && !HoldsWord(x, "TIME"))
            continue;
        if (frequency && !HoldsWord(x, "F") && !HoldsWord(x, "HERTZ") && !HoldsWord(x, "FREQUENCY"))
            continue;
        if (column == kGridPlotGroup)
            doc_.plotRows[static_cast<size_t>(i)].plotGroup = text;
        else
            SetCellText(doc_, i, column, text);
    }
    doc_.accumulatedRuns = 0;
    Changed();
    RefreshGrid();
}

// Sets the state of all user rows on the chosen row's page, or just of those that share its plot
// group as well.
void CAnalysisLimitsDlg::SetStatusOfRows(int row, bool page, int state)
{
    if (row < 0 || row >= UserRowCount(doc_))
        return;
    CommitEdits();
    const CLimitRow& chosen = doc_.plotRows[static_cast<size_t>(row)];
    // When plots are compared, an empty page counts as "Main", so rows with the pages "" and
    // "main" belong together there.
    const auto pageName = [](const CLimitRow& r) { return r.page.empty() ? std::string("Main") : r.page; };
    const std::string name = page ? chosen.page : pageName(chosen);
    const std::string group = chosen.plotGroup;
    for (int i = 0; i < UserRowCount(doc_); ++i) {
        CLimitRow& other = doc_.plotRows[static_cast<size_t>(i)];
        const bool same = page ? strcasecmp(other.page.c_str(), name.c_str()) == 0
                               : strcasecmp(pageName(other).c_str(), name.c_str()) == 0 && other.plotGroup == group;
        if (same)
            other.rowState = state;
    }
    doc_.accumulatedRuns = 0;
    Changed();
    RefreshGrid();
}

void CAnalysisLimitsDlg::Sort(bool byPlotGroup)
{
    // An open editor belongs to a row position, and sorting may put another row there, so its text
    // is stored first.
    CommitEdits();
    SortRows(doc_, byPlotGroup);
    Changed();
    RefreshGrid();
}

// Divides the width left by the narrow columns among the six data columns. In AC at the initial
// widths, the status cells and button take 230, the ">" column 20 and the margin 10; a viewport of
// 700 then leaves 440.
void CAnalysisLimitsDlg::LayoutColumns()
{
    constexpr int kMargin = 10;
    int fixed = kMargin;
    for (int column = 0; column < FirstCellColumn(); ++column)
        fixed += grid_->columnWidth(column);
    fixed += grid_->columnWidth(FirstCellColumn() + 6);   // ">"
    // Worked out on a copy, because setting a column width writes back to doc_.columnWidths
    // through the sectionResized connection.
    int32_t widths[6];
    std::copy(std::begin(doc_.columnWidths), std::end(doc_.columnWidths), widths);
    LayoutGridColumns(widths, grid_->viewport()->width() - fixed);
    for (int column = 0; column < 6; ++column)
        if (grid_->columnWidth(FirstCellColumn() + column) != widths[column])
            grid_->setColumnWidth(FirstCellColumn() + column, widths[column]);
}

void CAnalysisLimitsDlg::FitColumns()
{
    // The expression and range columns: the widest text of the user rows and room for three more
    // characters, at least the title and one character.
    const QFontMetrics cells(grid_->font());
    const QFontMetrics titles(grid_->horizontalHeader()->font());
    for (int column = kGridXExpression; column <= kGridYRange; ++column) {
        const QString title = grid_->horizontalHeaderItem(FirstCellColumn() + column)->text();
        int width = titles.horizontalAdvance(title) + titles.horizontalAdvance("X");
        for (int row = 0; row < UserRowCount(doc_); ++row)
            width = std::max(width, cells.horizontalAdvance(QString::fromStdString(GetCellText(doc_, row, column))) +
                                        cells.horizontalAdvance("XXX"));
        grid_->setColumnWidth(FirstCellColumn() + column, width);
        doc_.columnWidths[column] = width;
    }
}

void CAnalysisLimitsDlg::RefreshStatusCells(int row)
{
    const CLimitRow& limitRow = doc_.plotRows[static_cast<size_t>(row)];
    const bool rectangular = limitRow.chartType == 0;
    static const QColor kPlotStatusColors[] = {QColor(0, 170, 0), QColor(230, 200, 0), QColor(210, 0, 0)};
    static const char* const kChartTypes[] = {"Rect", "Polar", "Smith"};
    // Items are created when a row is first shown and reused by later refreshes. The button and
    // status items are enabled but not editable, so a click on them acts without opening an
    // editor.
    if (!grid_->item(row, StatusCellCount())) {
        auto* button = new QTableWidgetItem("...");
        button->setFlags(Qt::ItemIsEnabled);
        button->setTextAlignment(Qt::AlignCenter);
        button->setToolTip("Allows moving, deleting, copying, pasting, and inserting waveforms.");
        grid_->setItem(row, StatusCellCount(), button);
    }
    for (int cell = 0; cell < StatusCellCount(); ++cell) {
        QTableWidgetItem* item = grid_->item(row, cell);
        if (!item) {
            item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignCenter);
            item->setToolTip(kStatusPrompts[cell]);
            grid_->setItem(row, cell, item);
        }
        QString text;
        QBrush background;
        switch (cell) {
        case kStatusPlot:
            // The clamp keeps a state outside 0 to 2 from reading past the three colours; the
            // chart type below is treated likewise.
            background = kPlotStatusColors[std::clamp(limitRow.rowState, 0, 2)];
            break;
        case kStatusXScale:
        case kStatusYScale:
            // A set bit means linear. Polar and Smith charts show no text here.
            if (rectangular)
                text = limitRow.flags & (cell == kStatusXScale ? kRowDisplayA : kRowDisplayB) ? "Lin" : "Log";
            break;
        case kStatusColor: background = ToQColor(static_cast<uint32_t>(limitRow.style.lineColor)); break;
        case kStatusNumericOutput: text = limitRow.flags & kRowPrintOnly ? "Out" : ""; break;
        case kStatusChartType: text = kChartTypes[std::clamp(limitRow.chartType, 0, 2)]; break;
        default: break;
        }
        // Rewriting an equal text would raise itemChanged for nothing.
        if (item->text() != text)
            item->setText(text);
        item->setBackground(background);
    }
}

// Changes the document according to the status cell clicked and rebuilds the grid. Axis scales and
// chart type spread to the rows of the same plot; plot state and numeric output concern the
// clicked row alone.
void CAnalysisLimitsDlg::ClickStatusCell(int row, int cell)
{
    if (row < 0 || row >= UserRowCount(doc_))
        return;
    CLimitRow& clicked = doc_.plotRows[static_cast<size_t>(row)];
    // The rows of the same plot: the same page and the same plot group.
    auto forPlot = [this, &clicked](bool needsGroup, auto&& change) {
        const std::string page = clicked.page;
        const std::string group = clicked.plotGroup;
        for (int i = 0; i < UserRowCount(doc_); ++i) {
            CLimitRow& other = doc_.plotRows[static_cast<size_t>(i)];
            // needsGroup separates two uses. For rows on one page that have equal PlotGroup()
            // values but an empty group text, a scale click changes them together, while a chart
            // type click changes the clicked row alone.
            if (&other == &clicked || (strcasecmp(other.page.c_str(), page.c_str()) == 0 &&
                                       other.PlotGroup() == clicked.PlotGroup() && (!needsGroup || !group.empty())))
                change(other);
        }
    };
    switch (cell) {
    case kStatusPlot:
        // Steps 0, 1, 2 and back to 0: green, yellow, red.
        clicked.rowState = (clicked.rowState + 1) % 3;
        doc_.accumulatedRuns = 0;
        break;
    case kStatusXScale:
    case kStatusYScale: {
        // The axes of one plot stay alike; a polar or Smith chart has no such choice.
        if (clicked.chartType != 0)
            return;
        const uint16_t bit = cell == kStatusXScale ? kRowDisplayA : kRowDisplayB;
        // The new setting is taken once from the clicked row and then given to the whole plot. If
        // the clicked row is logarithmic and another linear, both end up linear instead of trading
        // settings.
        const bool linear = !(clicked.flags & bit);
        forPlot(false, [bit, linear](CLimitRow& other) {
            other.flags = static_cast<uint16_t>(linear ? other.flags | bit : other.flags & ~bit);
        });
        doc_.accumulatedRuns = 0;
        break;
    }
    case kStatusNumericOutput: clicked.flags ^= kRowPrintOnly; break;
    case kStatusChartType: {
        // Steps from rectangular to polar to Smith and back to rectangular.
        const int type = (clicked.chartType + 1) % 3;
        forPlot(true, [type](CLimitRow& other) { other.chartType = type; });
        break;
    }
    case kStatusColor: {
        const QRect swatch = grid_->visualRect(grid_->model()->index(row, cell));
        SwatchMenu(row)->exec(grid_->viewport()->mapToGlobal(swatch.bottomLeft()));
        // The handler of the colour menu marks the change and refreshes by itself, so the common
        // ending is skipped.
        return;
    }
    default: return;
    }
    Changed();
    RefreshGrid();
}

bool CAnalysisLimitsDlg::CellEnabled(int row, int column) const
{
    // A polar chart has no X axis of its own, a Smith chart neither axis.
    const int kind = doc_.analysisKind;
    // Other kinds, and the fixed rows of these two, have all their cells enabled.
    if ((kind != kAc && kind != kStability) || row < doc_.fixedRows)
        return true;
    const int chart = doc_.plotRows[static_cast<size_t>(row)].chartType;
    if (column == kGridXExpression || column == kGridXRange)
        return chart == 0;
    if (column == kGridYRange)
        return chart == 0 || chart == 1;
    return true;
}

void CAnalysisLimitsDlg::RefreshGrid()
{
    // Setting texts, colours and flags raises itemChanged. While this is set, CommitCell and
    // CommitField return at once, so the refresh is not stored back into the document.
    refreshing_ = true;
    const int users = UserRowCount(doc_);
    grid_->setRowCount(users);
    for (int row = 0; row < users; ++row) {
        RefreshStatusCells(row);
        for (int column = 0; column < 6; ++column) {
            const QString text = QString::fromStdString(GetCellText(doc_, row, column));
            QTableWidgetItem* item = Cell(row, column);
            if (!item) {
                item = new QTableWidgetItem(text);
                grid_->setItem(row, FirstCellColumn() + column, item);
            } else if (item->text() != text) {
                item->setText(text);
            }
            // The marks come from the document; Run clears them all before it checks the rows
            // again.
            const bool marked = doc_.plotRows[static_cast<size_t>(row)].errorMarks[static_cast<size_t>(column)] != 0;
            item->setBackground(marked ? QBrush(QColor(255, 170, 170)) : QBrush());
            const Qt::ItemFlags flags = CellEnabled(row, column)
                                            ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                            : Qt::NoItemFlags;
            if (item->flags() != flags)
                item->setFlags(flags);
        }
        if (!grid_->item(row, FirstCellColumn() + 6)) {
            auto* fit = new QTableWidgetItem;
            fit->setFlags(Qt::NoItemFlags);
            grid_->setItem(row, FirstCellColumn() + 6, fit);
        }
    }
    // An equal text is not set again, since setText would move the caret of a field the user is
    // in.
    for (size_t field = 0; field < fields_.size(); ++field) {
        const QString text = QString::fromStdString(doc_.limits.Text(static_cast<int>(field)));
        if (fields_[field]->text() != text)
            fields_[field]->setText(text);
    }
    refreshing_ = false;
}

// Text still being edited is committed first, so the list entry holds what the window shows.
void CAnalysisLimitsDlg::CopyLimitsToClipboardList()
{
    CommitEdits();
    CClipLimits limits;
    limits.LoadFromDocument(doc_);
    AddLimitsToClipboardList(this, limits);
}

// False when the user chose nothing or the limits could not be stored; the controls are then not
// refreshed. After a successful paste, fields, grid, options and enabling are all brought up to
// date.
bool CAnalysisLimitsDlg::PasteLimitsFromClipboardList()
{
    CommitEdits();
    CClipLimits limits;
    if (!ChooseClipLimits(this, doc_.analysisKind, &limits))
        return false;
    // The comparisons must come before StoreInDocument, which replaces the values compared with.
    const bool stateChanged = limits.stateVariables != doc_.stateVariablesOption;
    const bool operatingPointChanged = limits.operatingPoint != doc_.operPointOption;
    const bool onlyChanged = limits.operatingPointOnly != doc_.operPointOnlyOption;
    if (!limits.StoreInDocument(doc_))
        return false;
    if (stateChanged || operatingPointChanged)
        doc_.setupChanged = 1;
    if (doc_.probeMode && (!limits.accumulatePlots || onlyChanged))
        doc_.accumulatedRuns = 0;
    doc_.setupChanged = 1;
    doc_.pssValid = 0;
    RefreshGrid();
    RefreshOptions();
    Changed();
    UpdateEnabling();
    return true;
}

// Sets the boxes and lists from the document without storing anything back. It goes through the
// controls of all kinds, and those this window lacks are skipped because the lookup gives null.
void CAnalysisLimitsDlg::RefreshOptions()
{
    const auto check = [this](int id, bool on) {
        if (QCheckBox* box = Option(id)) {
            const QSignalBlocker quiet(box);
            box->setChecked(on);
        }
    };
    check(kLimitsOperatingPoint, doc_.operPointOption);
    check(kLimitsOperatingPointOnly, doc_.operPointOnlyOption);
    check(kLimitsFixedTimeStep, doc_.fixedTimeStepOption != 0);
    check(kLimitsPeriodicSteadyState, doc_.doPssOption);
    check(kLimitsAutoScaleRanges, doc_.autoScaleRanges);
    check(kLimitsAccumulatePlots, doc_.accumulatePlots != 0);
    check(kLimitsIgnoreExpressionErrors, doc_.ignoreExpressionErrors != 0);
    const auto select = [this](int id, int data) {
        if (QComboBox* list = List(id)) {
            const QSignalBlocker quiet(list);
            if (ComboSelectData(*list, data) < 0)
                list->setCurrentIndex(0);
        }
    };
    select(kLimitsTemperatureMethod, doc_.temperatureMethod);
    // The control is shared by AC and DC, so the kind decides which stored method it shows.
    select(kLimitsSweepMethod, doc_.analysisKind == kDc ? doc_.dcSweepMethod[0] : doc_.acSweepMethod);
    select(kLimitsSecondSweepMethod, doc_.dcSweepMethod[1]);
    select(kLimitsRunOptions, doc_.runOption == 1 ? (doc_.saveContent == 2 ? 1 : 3) : doc_.runOption);
    select(kLimitsStateVariables, doc_.stateVariablesMode);
}

void CAnalysisLimitsDlg::Changed()
{
    doc_.MarkCircuitChanged();
}

void CAnalysisLimitsDlg::CommitField(int field)
{
    QLineEdit* edit = RangeField(field);
    if (!edit || refreshing_)
        return;
    const std::string text = Trimmed(edit->text().toStdString());
    // Without this return, leaving a field untouched would mark the circuit as changed.
    if (text == doc_.limits.Text(field))
        return;
    doc_.limits.SetText(field, text);
    // Of the range fields, only a new temperature discards the accumulated runs here.
    if (field == GetTemperatureFieldIndex(doc_.analysisKind))
        doc_.accumulatedRuns = 0;
    Changed();
    // A field's text can decide what is enabled: naming TEMP as a DC variable greys the
    // temperature field.
    UpdateEnabling();
}

// Stores an edited cell. It is called for each itemChanged, so it first drops the changes made by
// a refresh and those in the status cells and row button, where column is negative.
void CAnalysisLimitsDlg::CommitCell(QTableWidgetItem* item)
{
    if (refreshing_ || !item)
        return;
    const int row = item->row();
    const int column = item->column() - FirstCellColumn();
    if (row < 0 || row >= UserRowCount(doc_) || column < 0)
        return;
    CLimitRow& limitRow = doc_.plotRows[static_cast<size_t>(row)];
    const std::string typed = item->text().toStdString();
    std::string shown;
    if (column == kGridPlotGroup) {
        // At most two characters; a group from 0 to 19 (0 when the text starts with no digit).
        const std::string cut = Trimmed(typed).substr(0, 2);
        // The leading digit and the limit of two characters keep std::stoi from throwing: "7a"
        // gives 7, "x3" gives 0.
        const int group = cut.empty() || !std::isdigit(static_cast<unsigned char>(cut[0])) ? 0 : std::stoi(cut);
        if (group >= 0 && group <= kMaximumPlotGroup && cut != limitRow.plotGroup) {
            limitRow.plotGroup = cut;
            doc_.accumulatedRuns = 0;
            Changed();
        }
        shown = cut;
    } else {
        SetCellText(doc_, row, column, typed);
        // Read back from the document, because the stored text may differ from the typed one.
        shown = GetCellText(doc_, row, column);
    }
    // Setting the text raises itemChanged and would call this method again; the flag makes that
    // inner call return.
    if (shown != typed) {
        refreshing_ = true;
        item->setText(QString::fromStdString(shown));
        refreshing_ = false;
    }
}

// Takes a box's new state into the document. Where the old value matters it is compared before
// being overwritten, so storing the same value does not discard runs or ask for a new setup.
void CAnalysisLimitsDlg::StoreOption(int id, bool on)
{
    const int value = on ? 1 : 0;
    switch (id) {
    case kLimitsOperatingPoint:
        if (doc_.operPointOption != on)
            doc_.setupChanged = 1;
        doc_.operPointOption = on;
        break;
    case kLimitsOperatingPointOnly:
        if (doc_.operPointOnlyOption != on)
            doc_.accumulatedRuns = 0;
        doc_.operPointOnlyOption = on;
        break;
    case kLimitsAutoScaleRanges: doc_.autoScaleRanges = on; break;
    case kLimitsAccumulatePlots:
        doc_.accumulatePlots = value;
        // Turning accumulation off drops the runs kept so far; turning it on leaves the count
        // alone.
        if (!on)
            doc_.accumulatedRuns = 0;
        break;
    case kLimitsFixedTimeStep: doc_.fixedTimeStepOption = value; break;
    case kLimitsIgnoreExpressionErrors: doc_.ignoreExpressionErrors = value; break;
    case kLimitsPeriodicSteadyState:
        doc_.doPssOption = on;
        doc_.setupChanged = 1;
        doc_.pssValid = 0;
        break;
    default: return;
    }
    Changed();
}

void CAnalysisLimitsDlg::StoreMethod(int id)
{
    QComboBox* list = List(id);
    if (!list)
        return;
    const int data = ComboGetCurData(*list);
    switch (id) {
    case kLimitsTemperatureMethod:
        // Qt also sends activated when the entry already shown is chosen again. Comparing before
        // the assignment keeps the accumulated runs in that case, here and for the two sweep
        // methods.
        if (doc_.temperatureMethod != data) {
            doc_.pssValid = 0;
            doc_.accumulatedRuns = 0;
        }
        doc_.temperatureMethod = data;
        break;
    case kLimitsSweepMethod: {
        // A reference to whichever value this kind uses, so the comparison and the assignment
        // below serve both.
        int32_t& method = doc_.analysisKind == kDc ? doc_.dcSweepMethod[0] : doc_.acSweepMethod;
        if (method != data)
            doc_.accumulatedRuns = 0;
        method = data;
        break;
    }
    case kLimitsSecondSweepMethod:
        if (doc_.dcSweepMethod[1] != data)
            doc_.accumulatedRuns = 0;
        doc_.dcSweepMethod[1] = data;
        break;
    case kLimitsRunOptions:
        // Code 1, "Save All", becomes runOption 1 with saveContent 2, and code 3, "Save V and I",
        // becomes runOption 1 with saveContent 1. Normal and Retrieve leave saveContent as it was.
        doc_.runOption = data == 3 ? 1 : data;
        if (data == 1 || data == 3)
            doc_.saveContent = data == 1 ? 2 : 1;
        break;
    case kLimitsStateVariables:
        if (doc_.stateVariablesMode != data)
            doc_.setupChanged = 1;
        doc_.stateVariablesMode = doc_.stateVariablesOption = data;
        doc_.accumulatedRuns = 0;
        break;
    default: return;
    }
    Changed();
    UpdateEnabling();
}

// Derives what is greyed from the document and the focused cell. It is called after whatever may
// alter either, and a control that the kind lacks is skipped.
void CAnalysisLimitsDlg::UpdateEnabling()
{
    const int kind = doc_.analysisKind;
    if (kind == kAc) {
        // Zero state variables need the operating point.
        if (QCheckBox* box = Option(kLimitsOperatingPoint)) {
            const bool zero = doc_.stateVariablesMode == 0;
            // Checking the box here emits toggled, so StoreOption writes the operating point into
            // the document: this method can change the document as well as the controls.
            if (zero && !box->isChecked())
                box->setChecked(true);
            box->setEnabled(!zero);
        }
        // A maximum change applies only to the Auto method, code 0; the same holds for the first
        // DC variable below.
        if (QLineEdit* change = RangeField(kAcMaximumChangeField))
            change->setEnabled(doc_.acSweepMethod == 0);
    }
    if (kind == kTransient)
        if (QLineEdit* retrace = RangeField(kTransientRetraceField))
            retrace->setEnabled(doc_.stateVariablesMode == kStateRetrace);
    if (kind == kDc) {
        // Code 0 is "None": there is no second variable, so its name and range are greyed.
        const bool secondOn = doc_.dcSweepMethod[1] != 0;
        if (QLineEdit* name = RangeField(kDcVariable2NameField))
            name->setEnabled(secondOn);
        if (QLineEdit* range = RangeField(kDcVariable2RangeField))
            range->setEnabled(secondOn);
        if (QLineEdit* change = RangeField(kDcMaximumChangeField))
            change->setEnabled(doc_.dcSweepMethod[0] == 0);
        // When the sweep itself sets the temperature, the separate temperature field has no use.
        // The second variable counts only while it is switched on, as its name stays in the
        // document when it is off.
        const bool swept = NamesTemperature(doc_.limits.Text(kDcVariable1NameField)) ||
                           (secondOn && NamesTemperature(doc_.limits.Text(kDcVariable2NameField)));
        if (QLineEdit* temperature = RangeField(GetTemperatureFieldIndex(kind)))
            temperature->setEnabled(!swept);
    }
    const int row = FocusedRow();
    if (QPushButton* button = Button(kLimitsExpand))
        button->setEnabled(row >= 0 && lastColumn_ != kGridPlotGroup);
    if (QPushButton* button = Button(kLimitsDelete))
        button->setEnabled(row >= 0 && CanDeleteRow(doc_, row));
    if (QPushButton* button = Button(kLimitsRun))
        button->setEnabled(!running_);
}

// The remembered row can lie past the end after rows were removed, and is -1 while a range field
// has the focus; both cases give -1.
int CAnalysisLimitsDlg::FocusedRow() const
{
    return lastRow_ >= 0 && lastRow_ < UserRowCount(doc_) ? lastRow_ : -1;
}

void CAnalysisLimitsDlg::SelectCell(int row, int column)
{
    if (row < 0 || row >= grid_->rowCount() || column < 0 || column >= 6)
        return;
    // Taking the focus makes the event filter remember the grid's former current cell, so the new
    // cell is set after it.
    grid_->setFocus();
    grid_->setCurrentCell(row, FirstCellColumn() + column);
    grid_->scrollToItem(Cell(row, column));
    // Set here as well, because currentCellChanged is not sent when the cell was the current one
    // already.
    lastRow_ = row;
    lastColumn_ = column;
}

void CAnalysisLimitsDlg::AddRow()
{
    const int focused = FocusedRow();
    // The new row goes below the focused one: focus on row 2 asks for index 3. With no focused row
    // the index asked for is 1.
    const int index = InsertRow(doc_, (focused < 0 ? 0 : focused) + 1, false);
    doc_.accumulatedRuns = 0;
    Changed();
    RefreshGrid();
    SelectCell(index, kGridPage);
    UpdateEnabling();
}

void CAnalysisLimitsDlg::DeleteRow()
{
    // Without a focused row the command tries row 0, and CanDeleteRow still decides whether that
    // row may go.
    const int row = FocusedRow() < 0 ? 0 : FocusedRow();
    if (!CanDeleteRow(doc_, row) || !DeleteUserRow(doc_, row))
        return;
    doc_.accumulatedRuns = 0;
    Changed();
    RefreshGrid();
    // Keeps the same position, or the new last row when the last was deleted: of 5 rows, deleting
    // row 4 selects min(4, 3) = 3.
    SelectCell(std::min(row, UserRowCount(doc_) - 1), lastColumn_);
    UpdateEnabling();
}

// Catches the opening of a cell editor, which QTableWidget otherwise keeps to itself. The widget
// is remembered so that the window can insert text into it, hold it open under a menu and commit
// it.
bool CLimitGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool opened = QTableWidget::edit(index, trigger, event);
    if (opened) {
        editor_ = indexWidget(index);
        // The right button opens the window's menus, not the edit's own.
        if (QLineEdit* line = Editor()) {
            line->installEventFilter(new CCaseKeys(line));
            line->setContextMenuPolicy(Qt::CustomContextMenu);
            // A persistent index follows its cell when rows are inserted or removed and turns
            // invalid when the cell goes, so the request names the right cell or is not sent.
            const QPersistentModelIndex cell(index);
            connect(line, &QWidget::customContextMenuRequested, this, [this, line, cell](const QPoint& at) {
                if (cell.isValid())
                    Q_EMIT EditorMenuRequested(cell.row(), cell.column(), line->mapToGlobal(at));
            });
        }
    }
    return opened;
}

bool CLimitGrid::eventFilter(QObject* watched, QEvent* event)
{
    // While a menu of the cell is open, losing the focus does not end the edit.
    if (holdEditor_ && watched == editor_.data() &&
        (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusAboutToChange))
        return true;
    return QTableWidget::eventFilter(watched, event);
}

// Each call with true needs a later call with false; until then the editor stays open although it
// has lost the focus.
void CLimitGrid::HoldEditor(bool hold)
{
    holdEditor_ = hold;
    // Installed last, the hold sees the focus events before the delegate that ends edits.
    if (QWidget* editor = editor_.data()) {
        editor->removeEventFilter(this);
        if (hold)
            editor->installEventFilter(this);
    }
}

// Stores the text and leaves the editor open, unlike CommitEdit, which closes it too. The text
// travels through the model to itemChanged and from there to CommitCell.
void CLimitGrid::StoreEdit()
{
    if (QWidget* editor = editor_.data())
        commitData(editor);
}

QLineEdit* CLimitGrid::Editor() const { return qobject_cast<QLineEdit*>(editor_.data()); }

void CLimitGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == editor_)
        editor_ = nullptr;
    QTableWidget::closeEditor(editor, hint);
    // Enter in a cell acts as Down.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        setCurrentIndex(moveCursor(MoveDown, Qt::NoModifier));
}

// Moves with Up, Down and the page keys stay in their column, and Up and Down wrap round the ends.
// Other moves, and a grid without a current cell, are left to the base class.
QModelIndex CLimitGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const int rows = rowCount();
    if (!current.isValid() || rows <= 0)
        return QTableWidget::moveCursor(action, modifiers);
    const int row = current.row();
    // Rows per page, taking the first row's height for all: 300 pixels with rows of 30 give 10.
    // The lower bounds prevent a division by zero and a page of no rows.
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)));
    int target = row;
    switch (action) {
    case MoveDown: target = row + 1 < rows ? row + 1 : 0; break;   // from the last row to the first
    case MoveUp: target = row > 0 ? row - 1 : rows - 1; break;      // from the first row to the last
    case MovePageDown: target = std::min(row + page, rows - 1); break;
    case MovePageUp: target = std::max(row - page, 0); break;
    default: return QTableWidget::moveCursor(action, modifiers);
    }
    return model()->index(target, current.column());
}

void CLimitGrid::CommitEdit()
{
    if (QWidget* editor = editor_.data()) {
        commitData(editor);
        // NoHint closes the editor without the step down that Enter causes. The local pointer is
        // needed because closeEditor clears editor_.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Brings the document level with the window before a command reads it. Passing over all fields is
// harmless, since those with unchanged text return early.
void CAnalysisLimitsDlg::CommitEdits()
{
    grid_->CommitEdit();
    for (size_t field = 0; field < fields_.size(); ++field)
        CommitField(static_cast<int>(field));
}

void CAnalysisLimitsDlg::SetRunning(bool running)
{
    running_ = running;
    UpdateEnabling();
}

// Returns the status of the run, or the reason it was not started. While another run is under way
// it returns at once, in addition to the button being greyed, because a run can be requested
// without the button.
int CAnalysisLimitsDlg::Run()
{
    if (running_)
        return kStatusAlreadyReported;
    // The field or cell being edited is left first: its text goes into the document.
    CommitEdits();
    // After the commit, so that anything the user has just emptied is seen by the defaults too.
    SetDefaultLimits(doc_, false, false, false);
    // Marks of an earlier run would otherwise still colour cells that have been corrected since.
    for (int row = 0; row < UserRowCount(doc_); ++row)
        doc_.plotRows[static_cast<size_t>(row)].errorMarks.fill(0);
    CThread* run = doc_.circuitDocument ? doc_.circuitDocument->GetThread() : nullptr;
    // A row that the run would refuse is shown at its cell, and the curves of the last run stay.
    CRowFailure failure;
    int refused = run ? CheckRowExpressions(doc_, *run, &failure) : kStatusOk;
    // Ranges are checked only when all expressions passed. A failure nobody has shown yet is
    // displayed here, and the status is changed to say so, which keeps the caller from showing it
    // twice.
    if (run && refused == kStatusOk && CheckRowRanges(doc_, *run, &failure) == kStatusFailedUnreported) {
        WaitDialog(run, 0, "E", failure.messageId);
        refused = kStatusAlreadyReported;
    }
    if (refused != kStatusOk) {
        RefreshGrid();
        // The grid was rebuilt first, so the cell exists and its mark shows when the selection
        // moves to it.
        SelectCell(failure.row, failure.column);
        return refused;
    }
    RefreshGrid();
    // run_ may close the window, which also deletes it. After the call no member may be used until
    // self is tested, so the status is held in a local; closed_ covers a window that is closed but
    // not deleted yet.
    const QPointer<CAnalysisLimitsDlg> self(this);
    const int status = run_ ? run_() : kStatusOk;
    // The run may have filled or marked rows (the window may have gone with its analysis).
    if (self && !closed_)
        RefreshGrid();
    return status;
}

// Serves four sources: the window itself, its range fields, the grid and the grid's viewport. The
// focus and resize cases only take note and let the event go on, while the help key, the noise
// output menu, row drags and field navigation use it up.
bool CAnalysisLimitsDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting the override makes Qt deliver the key as an ordinary key press, which
    // keyPressEvent answers, instead of triggering a shortcut.
    if (watched == this && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::HelpContents)) {
        event->accept();
        return true;
    }
    // Takes the place of the line edit's own context menu.
    if (event->type() == QEvent::ContextMenu && doc_.analysisKind == kAc &&
        watched == RangeField(kAcNoiseOutputField)) {
        ChooseNoiseOutputNode(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    // A range field taking the focus: no cell is focused, so Expand and Delete have nothing to act on.
    if (event->type() == QEvent::FocusIn && std::find(fields_.begin(), fields_.end(), watched) != fields_.end()) {
        lastRow_ = -1;
        UpdateEnabling();
    }
    // The grid resized: its six columns take the width left beside the status cells.
    if (event->type() == QEvent::Resize && grid_ && watched == grid_->viewport())
        LayoutColumns();
    // The grid taking the focus back: its current cell is the focused one again.
    if (event->type() == QEvent::FocusIn && grid_ && watched == grid_ && grid_->currentRow() >= 0 &&
        grid_->currentColumn() >= FirstCellColumn()) {
        // Returning to the same cell sends no currentCellChanged, so the remembered cell is
        // restored here after a range field had set it to -1.
        lastRow_ = grid_->currentRow();
        lastColumn_ = grid_->currentColumn() - FirstCellColumn();
        UpdateEnabling();
    }
    if (grid_ && watched == grid_->viewport()) {
        const QEvent::Type type = event->type();
        // DragRowEvent treats its argument as a mouse event, so only these three types may be
        // passed on.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)
            if (DragRowEvent(event))
                return true;
        return QDialog::eventFilter(watched, event);
    }
    // From here on only key presses in a range field matter.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto it = std::find(fields_.begin(), fields_.end(), watched);
    if (it == fields_.end())
        return QDialog::eventFilter(watched, event);
    // Up and Page Up go to the field before, Down, Page Down and Enter to the next, round the
    // kind's fields (a greyed field is passed over).
    int step = 0;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp: step = -1; break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter: step = 1; break;
    default: return QDialog::eventFilter(watched, event);
    }
    const int count = static_cast<int>(fields_.size());
    int field = static_cast<int>(it - fields_.begin());
    // At most one full round: if every other field is greyed, the last try comes back to the
    // starting field, and if that is greyed as well the loop simply ends.
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the remainder from going negative: with 7 fields, up from field 0
        // gives (0 - 1 + 7) % 7 = 6.
        field = (field + step + count) % count;
        if (fields_[static_cast<size_t>(field)]->isEnabled()) {
            fields_[static_cast<size_t>(field)]->setFocus();
            fields_[static_cast<size_t>(field)]->selectAll();
            break;
        }
    }
    return true;
}

void CAnalysisLimitsDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window as Close does (everything stays in the document).
    if (event->key() == Qt::Key_Escape) {
        // Goes through closeEvent, which commits the open edit and unregisters the window.
        close();
        return;
    }
    if (event->matches(QKeySequence::HelpContents)) {
        GetPresenter().ShowHelpContext(GetLimitsDialogId(doc_.analysisKind, doc_.probeMode));
        return;
    }
    QDialog::keyPressEvent(event);
}

void CAnalysisLimitsDlg::closeEvent(QCloseEvent* event)
{
    // Every change is in the document already, but for the edit in progress: closing keeps it.
    CommitEdits();
    doc_.visibleRowLimit = 0;
    // A Run that is still waiting for its run function reads this and leaves the grid alone.
    closed_ = true;
    if (OpenLimitsWindow == &messageWindow_)
        OpenLimitsWindow = nullptr;
    event->accept();
}
