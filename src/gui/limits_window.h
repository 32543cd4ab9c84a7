// The Analysis Limits window: the range fields, options, method lists and plot rows of the open
// analysis, edited straight in its analysis document (CG2DDoc). Every change is written into the
// document as the user leaves the field or cell, so there is no OK and no Cancel: closing keeps
// everything. The main frame keeps at most one open (CMainFrameWindow::LimitsWindow); Run hands the
// run to its owner.
//
//   auto* limits = new CAnalysisLimitsDlg(doc, [] { return frame.RunOpenAnalysis(); }, memory, mainWindow);
//   limits->show();            // the fields and rows of the document
//   limits->Run();             // commits the edit in progress, checks the rows, runs
//
// The transient, AC and DC analyses have their windows; the plot-row grid shows the six columns
// Page, P, X Expression, Y Expression, X Range and Y Range of every user row.
#pragma once
#include "app/headless_shell.h"
#include "gui/expression_menus.h"
#include "platform/window.h"
#include "plots/analysis_limits.h"

#include <QDialog>
#include <QPointer>
#include <QTableWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBmpButton;
class CG2DDoc;
class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

// Control ids of the window's buttons, check boxes and lists (the object names are "limits" and
// the id, so that a test or a later script finds them).
constexpr int kLimitsRun = 17106;
constexpr int kLimitsAdd = 17107;
constexpr int kLimitsDelete = 17108;
constexpr int kLimitsExpand = 17109;
constexpr int kLimitsStepping = 17110;
constexpr int kLimitsPss = 17168;
constexpr int kLimitsProperties = 15678;
constexpr int kLimitsHelp = 9;
constexpr int kLimitsCopyToClipList = 12205;     // "C"
constexpr int kLimitsPasteFromClipList = 12151;  // "P"
constexpr int kLimitsOperatingPoint = 17115;
constexpr int kLimitsOperatingPointOnly = 17116;
constexpr int kLimitsAutoScaleRanges = 17105;
constexpr int kLimitsAccumulatePlots = 17155;
constexpr int kLimitsFixedTimeStep = 17158;
constexpr int kLimitsPeriodicSteadyState = 17159;
constexpr int kLimitsIgnoreExpressionErrors = 17102;
constexpr int kLimitsRunOptions = 17112;
constexpr int kLimitsStateVariables = 17113;
constexpr int kLimitsSweepMethod = 17114;        // AC frequency, DC variable 1
constexpr int kLimitsSecondSweepMethod = 17117;  // DC variable 2
constexpr int kLimitsTemperatureMethod = 17118;

// The grid's columns.
constexpr int kGridPage = 0;
constexpr int kGridPlotGroup = 1;
constexpr int kGridXExpression = 2;
constexpr int kGridYExpression = 3;
constexpr int kGridXRange = 4;
constexpr int kGridYRange = 5;

// The plot-row grid: one line per user row, its status cells (plot status, X scale, Y scale,
// colour, numeric output; AC also the chart type) and then the six cells.
class CLimitGrid : public QTableWidget {
    Q_OBJECT
public:
    CLimitGrid(int columns, QWidget* parent) : QTableWidget(0, columns, parent) {}
    // The cell being edited, if any, writes its text (as leaving it would).
    void CommitEdit();
    // The cell being edited writes its text and stays open.
    void StoreEdit();
    // The edit of the cell being edited; null when none is.
    QLineEdit* Editor() const;
    // While held (a menu of the cell is open), the edit stays open when it loses the focus.
    void HoldEditor(bool hold);

Q_SIGNALS:
    // The right button in the edit of a cell (at the global point).
    void EditorMenuRequested(int row, int column, const QPoint& at);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Down from the last row goes to the first, Up from the first to the last; Page Down and Page
    // Up stop at the last and the first row.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    QPointer<QWidget> editor_;   // the open cell editor
    bool holdEditor_ = false;
};

// The Analysis Limits window as the run's messages see it (OpenLimitsWindow while it is open).
class CLimitsMessageWnd : public CWnd {
public:
    explicit CLimitsMessageWnd(class CAnalysisLimitsDlg& window) : window_(window) {}
    class CAnalysisLimitsDlg& Window() const { return window_; }

private:
    class CAnalysisLimitsDlg& window_;
};

// What the window keeps beyond its own life (its owner holds it): the row clipboard of each
// analysis kind (Copy Item and Cut Item fill it, Paste Item reads it) and the device-variable
// picker's last choices.
struct CLimitsMemory {
    std::array<std::optional<CLimitRow>, 6> rowClipboards;
    CLimitFunctionChoices functionChoices;
};

class CAnalysisLimitsDlg : public QDialog {
    Q_OBJECT
public:
    // run: what Run does once the limits pass their checks (the owner runs the analysis); its
    // status. memory: what the owner keeps between windows.
    CAnalysisLimitsDlg(CG2DDoc& document, std::function<int()> run, CLimitsMemory& memory, QWidget* parent);
    ~CAnalysisLimitsDlg() override;

    CG2DDoc& Document() const { return doc_; }
    // The edit of range field i of the kind (null outside the kind's fields).
    QLineEdit* RangeField(int field) const;
    CLimitGrid& Grid() const { return *grid_; }
    // The grid line's cell of a column (kGridPage ... kGridYRange) and its status cells (0 plot
    // status, 1 X scale, 2 Y scale, 3 colour, 4 numeric output, 5 chart type of AC); null outside.
    QTableWidgetItem* Cell(int row, int column) const;
    QTableWidgetItem* StatusCell(int row, int cell) const;
    int StatusCellCount() const;
    // The grid column of the Page cell: after the status cells and the row button ("...").
    int FirstCellColumn() const;
    // The menu of a row's "..." button: Move Item Up, Move Item Down, Cut Item, Delete Item, Copy
    // Item, Paste Item, Insert Item.
    QMenu* RowMenu(int row);
    // The variables menu of a row's Y Expression cell (row -1: of the Y Expression header, which
    // greys "&Expand Lists"); a choice goes into the cell at its caret (plots/variables_menu.h).
    QMenu* VariablesMenu(int row);
    // The menu of a column (kGridPage ... kGridYRange but kGridYExpression) for a row's cell, or
    // for the whole column (row -1, from the header); null for the Y Expression column.
    QMenu* ColumnMenu(int row, int column);
    // The colours of a row's curve (the colour cell's menu): the 64 palette colours.
    QMenu* SwatchMenu(int row);
    QPushButton* Button(int id) const;
    QCheckBox* Option(int id) const;
    QComboBox* List(int id) const;

    // Refills the range fields and the grid from the document.
    void RefreshGrid();
    // Commits the field or cell being edited, checks the plot rows' ranges (a bad one is shown with
    // its message and its cell selected) and runs. The run's status, or the check's.
    int Run();
    // Focuses the cell of a grid row and column, scrolling to it, with its text selected.
    void SelectCell(int row, int column);
    // Focuses range field i with its text selected (a run's message about the field).
    void SelectField(int field);
    // Add and Delete: a row after the focused cell's row (after the first when no cell has the
    // focus); the focused row deleted (the row now at its place keeps the focus).
    void AddRow();
    void DeleteRow();
    // The header's ">": every expression and range column as wide as its widest text (and its
    // title); the document keeps the widths.
    void FitColumns();
    // The six columns laid out in the grid's width (plots/plot_rows.h): as the window is resized.
    void LayoutColumns();
    // The node menu of the AC Noise Output field (the right button in the field): the analog
    // node names, one chosen goes in at the caret; null with more than 25 nodes, when the right
    // button opens the node picker instead.
    QMenu* NoiseOutputMenu();
    // Expand...: the expand editor of a cell (not a P cell) or, row -1, of that column of every user
    // row; OK writes its text there.
    void Expand(int row, int column);
    // "PSS...": the periodic-steady-state options of the document (modal); OK invalidates the
    // periodic steady state found before.
    void EditPSSOptions();
    // "C": the document's limits as a Limits entry of the clipboard list (named in the prompt).
    // "P": the limits of a chosen Limits entry of the kind written into the document, and the
    // fields, options and lists shown again; false when nothing was chosen.
    void CopyLimitsToClipboardList();
    bool PasteLimitsFromClipboardList();
    // The run in progress: Run is refused and greyed meanwhile.
    void SetRunning(bool running);
    // Closed: the window no longer touches the document (it goes with the events).
    bool Closed() const { return closed_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFields(class QGridLayout& layout);
    void BuildOptions(class QGridLayout& layout);
    void BuildGrid();
    QPushButton* AddButton(class QHBoxLayout& row, int id, const char* text, bool enabled);
    QCheckBox* AddOption(class QGridLayout& layout, int id, const char* text, int& at);
    QComboBox* AddMethodList(int id, const std::vector<std::pair<const char*, int>>& items, int selected);
    void CommitField(int field);
    // The field and the cell being edited write their texts.
    void CommitEdits();
    void CommitCell(QTableWidgetItem* item);
    void RefreshStatusCells(int row);
    // For AC and stability rows past the fixed ones: X Expression and X Range only for rectangular
    // charts, Y Range for rectangular and polar ones.
    bool CellEnabled(int row, int column) const;
    // A click on a status cell: the plot status goes round, a scale flips for the rows of the same
    // plot, numeric output flips, the chart type goes round for the rows of the same plot.
    void ClickStatusCell(int row, int cell);
    void MoveRow(int row, int to);
    // The right button in the Noise Output field: its node menu or the node picker.
    void ChooseNoiseOutputNode(const QPoint& at);
    // The variables menu's choice for the row of the menu (the focused one from the header).
    void ChooseVariable(QAction* chosen);
    // The row's Y expression expanded by its lists: the first text stays in the row, every further
    // one goes into a new row after it.
    void ExpandLists(int row);
    // The open edit of a cell, opened (caret at the end) when the cell was not being edited.
    QLineEdit* OpenCellEditor(int row, int column);
    void CopyRow(int row);
    void PasteRow(int row);
    // Dragging a row by its "..." button: press, move (a floating "..." follows) and release.
    bool DragRowEvent(QEvent* event);
    // A column menu's value: into the row's cell, or (row -1) into the column of every user row.
    void ChooseColumnValue(int row, int column, const std::string& text);
    // Enable (0), Hide (1) or Disable (2) All for this Page (page) or Plot.
    void SetStatusOfRows(int row, bool page, int state);
    void Sort(bool byPlotGroup);
    void StoreOption(int id, bool on);
    void StoreMethod(int id);
    void UpdateEnabling();
    // The options and method lists as the document holds them.
    void RefreshOptions();
    // The user row of the focused cell; -1 when no cell has the focus.
    int FocusedRow() const;
    void Changed();

    // The row clipboard of the document's kind; null outside the kinds.
    std::optional<CLimitRow>* RowClipboard();

    CG2DDoc& doc_;
    std::function<int()> run_;
    CLimitsMemory& memory_;
    std::vector<QLineEdit*> fields_;
    CLimitGrid* grid_ = nullptr;
    bool refreshing_ = false;
    bool running_ = false;
    bool closed_ = false;
    QPointer<QMenu> menu_;   // the row or column menu last made
    CLimitsMessageWnd messageWindow_{*this};
    int lastRow_ = -1;      // the row of the last focused cell
    int lastColumn_ = 0;
    std::unique_ptr<CExpressionMenu> variables_;
    int variablesRow_ = -1;   // the row the variables menu was opened for; -1 from the header
    int dragRow_ = -1;        // the row being dragged by its button
    QPoint dragStart_;
    QPointer<CBmpButton> dragButton_;
};

// What a run's message about a range field asks of the windows: the Analysis Limits window opens
// (open calls its owner's opener) and the field it names is selected. The rest is the program's
// without windows.
class CLimitsRunMessageWindows : public CHeadlessRunMessageWindows {
public:
    explicit CLimitsRunMessageWindows(std::function<void()> open) : open_(std::move(open)) {}
    bool OpenLimitWindow(CG2DDoc* analysis) override;
    void ScrollToRow(CWnd* limits, int analysisKind, int field, int row) override;
    // The periodic-steady-state options dialog over the limits window (or the active window).
    void OpenPSSOptions(CG2DDoc* analysis) override;

private:
    std::function<void()> open_;
};
