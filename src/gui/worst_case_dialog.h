// Analysis > DC OP Worst Case...: the Worst Case Analysis dialog on the top circuit's operating
// point, with the dialogs of its tolerance sets and report formats. Kind > Worst Case... opens it
// on the open transient, AC analysis or DC sweep instead: each run of a calculation is then a run
// of that analysis (its outputs measured as rows of the analysis while it lasts), its set-up is
// the analysis's ("Transient", "AC", "DC") and its report "TWC", "AWC" or "DWC".
//
//   open      the circuit's "WorstCase" options ("DC OP") and "WCTolerance" sets read, the
//             circuit's operating point run once (a Dynamic DC run of its own, kept until the
//             dialog goes), its toleranced parts listed as the input variables
//   Calculate the worst-case calculation (analysis/worst_case.h) over those runs: the report
//             written beside the circuit ("OWC") and shown in a text window, the inputs' nominal
//             values filled in
//             ("Write to Excel": and its spreadsheet copy beside it, analysis/worst_case.h)
//   &Close    the options and the tolerance sets kept in the circuit's sections (written by its
//             next save; the circuit marked changed only when they changed); a text circuit keeps
//             none, and on its operating point gets the outputs as its ".sens" statement instead
//   &Cancel   nothing kept
// The outputs list always ends with an empty row to type into; its right-click menu deletes a row
// or takes the Y expression of a plot row of the circuit's analyses. A double click on a tolerance
// set's cell of an input opens that entry ("Tolerance"); "Tolerance..." edits the named sets
// ("Edit Tolerances"), "Format..." the report's eight number formats ("Formats"). While the main
// window shows its status bar the dialog has one: the prompt of the control under the mouse and
// the run a calculation is making in its first pane, the Monte Carlo case of that run ("Case 2 of
// 10") in its second.
#pragma once
#include "analysis/worst_case.h"
#include "analysis/worst_case_options.h"
#include "gui/dialog_base.h"
#include "gui/drag_list.h"

#include <functional>
#include <memory>
#include <string>

class CCTDoc;
class CWCDocumentCircuit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class CListCtrl2;
class QTableWidget;

constexpr int kWorstCaseDialog = 16901;
constexpr int kWcInputs = 16909, kWcOutputs = 16912, kWcSortBy = 16916, kWcCalculate = 16913;
constexpr int kWcGroupInputs = 16910, kWcGroupSortBy = 16915, kWcGroupOutputs = 16947;
constexpr int kWcSens = 16904, kWcRss = 16905, kWcEva = 16906, kWcEvao = 16907, kWcMca = 16908;
constexpr int kWcEstimate = 16911, kWcTile = 16914, kWcExcel = 16918, kWcUpdatePlot = 16920;
constexpr int kWcRssTable = 16921, kWcEvaTable = 16922, kWcMcDetail = 16923, kWcChange = 16924, kWcValue = 16925,
              kWcPercent = 16926;
constexpr int kWcTolerance = 16917, kWcFormat = 16919, kWcClose = 8, kWcCancel = 2, kWcHelp = 9;
// The outputs list's right-click commands: Delete, Get... (with an analysis window), then the plot
// rows from 102 on.
constexpr int kWcMenuDelete = 100, kWcMenuGet = 101, kWcMenuFirstPlotRow = 102;

constexpr int kWcToleranceSetsDialog = 16974;
constexpr int kWcSetNames = 16909, kWcSetName = 16977, kWcSetNew = 16975, kWcSetDelete = 16976;
constexpr int kWcToleranceEntryDialog = 16980;
constexpr int kWcEntryNeg = 16981, kWcEntryPos = 16982, kWcEntryRnd = 16983;
constexpr int kWcFormatsDialog = 11541;
constexpr int kWcFormatsDefault = 1348;
// "%EEither Neg or Pos must be left blank or 0."
constexpr int kMsgWcNegAndPos = 16970;

// The dialog's name of a control id ("wc16913").
QString WcControlName(int id);

// What the dialog asks of the main frame.
struct CWorstCaseHooks {
    // Shows a report file in a text window; tile: beside the analysis (or circuit) window, each
    // taking half the main window's client area.
    std::function<void(const std::string&, bool tile)> showReport;
    // With an analysis window: runs the work as the frame runs an analysis (commands off, Esc read
    // by the run), its status; and paints the analysis window again.
    std::function<int(const std::function<int()>&)> runGuarded;
    std::function<void()> refresh;
    // With an analysis window: the Get Performance Function dialog of the window on the text; the
    // call composed, empty after Cancel.
    std::function<std::string(const std::string&)> performanceFunction;
};

class CWorstCaseAnalysisDlg : public CDialog2 {
    Q_OBJECT
public:
    // options: the set-up the dialog edits in place; sets: the circuit's tolerance sets, of which
    // the dialog edits a working copy (copied back by Close). analysisKind: -1 for the operating
    // point, else the kind (0 transient, 1 AC, 2 DC sweep) of the open analysis whose runs the
    // calculation makes.
    CWorstCaseAnalysisDlg(CCTDoc& doc, CWCToleranceList& options, CWCToleranceSet& sets, CWorstCaseHooks hooks,
                          QWidget* parent, int analysisKind = -1);
    ~CWorstCaseAnalysisDlg() override;

    QTableWidget* Outputs() const { return outputs_; }
    CListCtrl2* Inputs() const { return inputs_; }
    QListWidget* SortBy() const { return sortBy_; }
    QCheckBox* Check(int id) const;
    QPushButton* Button(int id) const;
    bool Busy() const { return busy_; }
    // The working copy of the tolerance sets.
    CWCToleranceSet& WorkingSets() { return sets_; }
    // The report of the last calculation (empty before one, or when it did not start).
    const std::string& Report() const { return report_; }
    // The path the report was written to.
    const std::string& ReportPath() const { return reportPath_; }
    // Whether the temporary run started and the input variables were collected.
    bool Ready() const { return ready_; }

    void OnCalcButtonHit();
    void OnOK() override;
    void OnCancel() override;
    // The outputs list's right-click menu of a row, as it is shown (its actions carry the command
    // ids as data); the caller runs it.
    void FillOutputMenu(class QMenu& menu, int row);
    void RunOutputCommand(int command, int row);

protected:
    void OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A calculation on the present circuit, its input variables collected; its runs show their
    // texts in the status bar.
    void MakeCalculation();
    void ShowStatusText(int pane, const std::string& text);
    void ReadControls();
    void ShowOptions();
    void UpdateControls();
    void ReadOutputList();
    void EnsureEmptyOutputRow();
    void SaveColumnWidths();
    void SetToleranceColumns();
    void FillInputList(bool refill);
    void OnInputDoubleClick(int row, int column);
    void OnTolerance();
    void OnFormat();
    void OutputContextMenu(const QPoint& point);
    // The Y expressions of the plot rows the menu offers, in row order.
    std::vector<std::string> PlotRowExpressions() const;

    CCTDoc& doc_;
    CWCToleranceList& options_;
    CWCToleranceSet& docSets_;
    CWCToleranceSet sets_;
    CWorstCaseHooks hooks_;
    // The calculation of an analysis window measures the outputs it is made with.
    int Calculate(std::string& report);

    int analysisKind_ = -1;
    std::unique_ptr<CWCDocumentCircuit> circuit_;
    std::unique_ptr<CWorstCaseCalculation> calculation_;
    bool busy_ = false;
    bool initialized_ = false;
    bool ready_ = false;
    bool filling_ = false;
    std::string report_;
    std::string reportPath_;
    QTableWidget* outputs_ = nullptr;
    CListCtrl2* inputs_ = nullptr;
    QListWidget* sortBy_ = nullptr;
};

// "Tolerance": the Neg, Pos and Rnd texts of one entry of a tolerance set. OK takes a leading '-'
// and the blanks off each text and refuses a Neg and a Pos both non-zero (message 16970, the
// dialog stays open).
class CWCToleranceEditDlg : public CDialog2 {
    Q_OBJECT
public:
    CWCToleranceEditDlg(QWidget* parent, CWCToleranceEntry& entry);
    QLineEdit* Edit(int id) const;
    void OnOK() override;

private:
    CWCToleranceEntry& entry_;
    QLineEdit* edits_[3] = {};
};

// The names of the tolerance sets, in the sets' order: a name dragged to another place of the list
// takes its set there (the set's column of the inputs list moves with it). A drag inside the list
// always moves; names from other lists are refused (they have no set).
class CWCToleranceColumnListBox : public COLEDragAndDropListBox {
    Q_OBJECT
public:
    explicit CWCToleranceColumnListBox(QWidget* parent);
    int InsertFromGlobal(int index, const QByteArray& block) override;
    Qt::DropAction GetDropEffect(const QMimeData* data, Qt::KeyboardModifiers keys) const override;

Q_SIGNALS:
    // The set at index from now stands at index to (both in the order after the move).
    void columnMoved(int from, int to);
};

// "Edit Tolerances": the named tolerance sets, in order, on a copy of the worst-case dialog's
// working sets (copied back by OK): "New" adds a set, "Delete" removes the selected one, the edit
// names it, dragging a name reorders the sets.
class CWCToleranceDlg : public CDialog2 {
    Q_OBJECT
public:
    CWCToleranceDlg(QWidget* parent, CWCToleranceSet& sets);
    CWCToleranceColumnListBox* Names() const { return names_; }
    QLineEdit* NameEdit() const { return name_; }
    QPushButton* Button(int id) const;
    const CWCToleranceSet& Sets() const { return copy_; }
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void FillList(int select);
    void ShowSelected();
    void OnNew();
    void OnDelete();

    CWCToleranceSet& sets_;
    CWCToleranceSet copy_;
    CWCToleranceColumnListBox* names_ = nullptr;
    QLineEdit* name_ = nullptr;
    bool filling_ = false;
};

// "Formats": the report's eight number formats, each with its description and a "Format..."
// button; "Default" gives them their default texts. The formats change in place; the caller puts
// them back after Cancel.
class CWCFormatDlg : public CDialog2 {
    Q_OBJECT
public:
    CWCFormatDlg(QWidget* parent, CWCToleranceList& options);
    QPushButton* Button(int id) const;
    QLabel* Description(int buttonId) const;

protected:
    void OnInitDialog() override;

private:
    void ShowDescriptions();

    CWCToleranceList& options_;
};

// The commands: the dialog on the circuit's "DC OP" set-up, or (Kind > Worst Case...) on the
// set-up of the open analysis of the kind (0 transient, 1 AC, 2 DC sweep); Close keeps what it
// edited in the circuit's sections. Returns the dialog's result (8 Close, 2 Cancel).
int OnDCOPWorstCase(CCTDoc& doc, CWorstCaseHooks hooks, QWidget* parent);
int OnWorstCase(CCTDoc& doc, int analysisKind, CWorstCaseHooks hooks, QWidget* parent);
