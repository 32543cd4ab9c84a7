// Analysis > Optimize...: the Optimize dialog of the open analysis.
//
// "Find" lists the quantities the optimizer may vary, four rows at a time (a scroll bar from the
// fifth on, up to 50 rows): the check box enables a row, "Get" picks the quantity from the circuit
// ("Parameter to Optimize"), "+" inserts a row below, "-" removes it; Low, Initial and High are
// expressions, filled from the present value and the settings' range factor when left empty.
// "That" lists the goals: Minimizes, Maximizes or Equates an expression of the analysis (Equates to
// the "To" value; choosing Equates makes every goal Equates), "+" duplicates a goal, "-" removes
// it, "Get" composes a performance function call for the expression, "..." chooses the case a goal
// is measured in when the analysis has several (its Case column), "File Import..." turns a curve
// of a CSV file or of a numeric-output table into Equates goals, "Clear That" removes them all.
// "&Optimize" validates the set-up (every refusal with its message, the dialog stays open) and runs
// the method list on the analysis window's own runs, showing the current and best values, the
// time, the RMS and percent errors and each method's state; "Stop" (or Esc) ends it with the best
// values so far, which cannot be applied; with "Minimize Dialog" the running dialog is packed to the
// names, the values and the run's own controls. "&Apply" writes the values of a run that ended well into
// the circuit (one undo step "Optimize") and runs the analysis again. "&Close" keeps the set-up as
// the analysis's "Optimize" section of the circuit file (unchanged when nothing was edited).
#pragma once
#include "analysis/optimizer_setup.h"
#include "gui/dialog_base.h"
#include "support/num_format.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

class CCTDoc;
class CG2DDoc;
class COptimizeRun;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

constexpr int kOptimizeDialog = 18900;
// Rows 1 to 4: the first id of each column.
// The pictures of a row's Enabled switch.
constexpr int kOptBitmapEnabled = 628, kOptBitmapNotEnabled = 629;
constexpr int kOptParamRemove = 18981, kOptParamInsert = 18977, kOptParamGet = 18901, kOptParamEnabled = 18845;
constexpr int kOptParamName = 18905, kOptParamLow = 18909, kOptParamInitial = 18913, kOptParamHigh = 18917;
constexpr int kOptParamCurrent = 18921, kOptParamOptimized = 18940;
constexpr int kOptParamScroll = 18985;
constexpr int kOptGoalKind = 18925, kOptGoalRemove = 18956, kOptGoalInsert = 18960, kOptGoalGet = 18948;
constexpr int kOptGoalExpression = 18929, kOptGoalTo = 18964;
constexpr int kOptGoalCurrent = 18933, kOptGoalOptimized = 18944, kOptGoalError = 18970;
constexpr int kOptGoalScroll = 18968;
constexpr int kOptGoalCase = 18987, kOptGoalCaseText = 18991;   // "..." and the Case text (several cases)
constexpr int kOptFileImport = 18852, kOptClearThat = 18999;
constexpr int kOptStartInitial = 18875, kOptStartExisting = 18876;
constexpr int kOptMinimizeDialog = 18853, kOptUpdatePlot = 18844;
constexpr int kOptTime = 18849, kOptRmsError = 18974, kOptPercentError = 18938;
constexpr int kOptResultGroup = 18842, kOptStatusLine = 18843;
constexpr int kOptRun = 18850, kOptStop = 18969, kOptApply = 18975, kOptFormat = 18976, kOptSettings = 18986,
              kOptConstraints = 18877, kOptClose = 8, kOptHelp = 9;
constexpr int kOptVisibleRows = 4;

// What the dialog asks of the main frame.
struct COptimizeHooks {
    // Runs the work as the frame runs an analysis (commands off, Esc read by the run); its status.
    std::function<int(const std::function<int()>&)> runGuarded;
    // Runs the open analysis again (after Apply); its status.
    std::function<int()> rerun;
    // Paints the analysis window again.
    std::function<void()> refresh;
    // The Get Performance Function dialog of the analysis window on the text: the call composed,
    // empty after Cancel.
    std::function<std::string(const std::string&)> performanceFunction;
};

class CBranchSelDlg;
struct CBranchChoice;

// The case of a goal (template 14280): one list per stepping dimension of the analysis's last run;
// OK takes the lists' values into the choice.
class CCaseChoiceDlg : public CDialog2 {
    Q_OBJECT
public:
    CCaseChoiceDlg(QWidget* parent, const CG2DDoc& doc, CBranchChoice& choice);
    CBranchSelDlg& Panel() const { return *panel_; }
    void OnOK() override;

private:
    CBranchChoice& choice_;
    CBranchSelDlg* panel_ = nullptr;
};

// The text of the case a goal's choice names in the analysis's last run: each stepping dimension's
// label and chosen value ("Temperature=127"); a dimension whose choice names no value of it is left
// out.
std::string OptimizerCaseText(const CG2DDoc& doc, const CBranchChoice& choice);

class COptimizeDlg : public CDialog2 {
    Q_OBJECT
public:
    COptimizeDlg(CG2DDoc& doc, CCTDoc& circuit, COptimizeData& data, COptimizeHooks hooks, QWidget* parent);
    ~COptimizeDlg() override;

    QLineEdit* Edit(int firstId, int row) const;
    QPushButton* Button(int id, int row = 0) const;
    // The check boxes, and the rows' Enabled switches (bitmap buttons that can be checked).
    QAbstractButton* Check(int id, int row = 0) const;
    QComboBox* GoalKind(int row) const;
    QScrollBar* ParamBar() const { return paramBar_; }
    QScrollBar* GoalBar() const { return goalBar_; }
    QRadioButton* StartRadio(int id) const;
    QLabel* StatusLine() const { return status_; }
    QGroupBox* ResultGroup() const { return resultGroup_; }
    QGroupBox* FindGroup() const { return findGroup_; }
    QGroupBox* ThatGroup() const { return thatGroup_; }
    // The header label of a column, by the column's first id (kOptParamName ... kOptGoalError).
    QLabel* ColumnLabel(int firstId) const;
    // The packed layout of a running optimization is in force.
    bool LayoutMinimized() const { return layoutMinimized_; }
    bool ResultsValid() const { return resultsValid_; }
    // The analysis has more than one case: the goals show their Case column.
    bool SeveralCases() const { return severalCases_; }
    bool Running() const { return running_; }
    // The dialog of the dynamic mode that is on (Dynamic AC or Dynamic DC).
    bool Dynamic() const { return dynamic_; }
    const COptimizeData& Data() const { return data_; }
    // Opened by the worst-case dialog on its set-up for one step of EVA (Optimizer): the dialog
    // runs the optimization as soon as it shows and closes itself, keeping nothing in the circuit.
    void SetWorstCaseStep() { worstCaseStep_ = true; }
    // The status of the last "&Optimize" (0 when it ended well; a refused or failed run's status,
    // reported; before any run, kStatusAlreadyReported).
    int RunStatus() const { return runStatus_; }

    // The commands, as their buttons give them.
    void OnOptimize();
    void OnStop();
    void OnApply();
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildParamGroup(class QGridLayout& grid);
    void BuildGoalGroup(class QGridLayout& grid);
    void Connect();
    COptParam& ParamAt(int row);
    COptGoal& GoalAt(int row);
    std::string Text(double value) const;
    // The visible rows from the scroll positions.
    void ShowParamRows();
    void ShowGoalRows();
    void ShowResults();
    void UpdateScrollBars();
    bool UpdateButtons();
    void UpdateGoalRowStates();
    void EnableControls(bool enable);
    void SetMinimizedLayout(bool minimized);
    void Edited();
    void ClearGoalResult(COptGoal& goal);
    void SetAllGoalKinds(int kind);
    // Fills the row's empty range texts from its present value; whether it filled one.
    bool FillParamRange(COptParam& row);
    void ParamNameChanged(int row, const QString& text);
    void ParamNameLeft(int row);
    void ParamGet(int row);
    void ParamInsert(int row);
    void GoalInsert(int row);
    // The goal's "Get": a performance function call composed for the analysis replaces the
    // selection of the row's expression edit.
    void GoalGet(int row);
    void GoalExpressionChanged(int row, const QString& text);
    // The visible goal row's Case text and tips: the case its choice selects.
    void ShowGoalCase(int row);
    // The goal's "...": the case dialog on its case choice (the analysis run first when it holds no
    // run).
    void GoalCase(int row);
    void MoveRowFocus(QLineEdit* edit, int step);
    void ScrollParamTo(int position);
    void ScrollGoalTo(int position);

    CG2DDoc& doc_;
    CCTDoc& circuit_;
    COptimizeData& data_;
    std::vector<std::string> opened_;   // the set-up's section as the dialog opened
    COptimizeHooks hooks_;
    CNumFormat format_;
    int paramTop_ = 0, goalTop_ = 0;
    bool resultsValid_ = false;
    bool running_ = false;
    bool filling_ = false;
    bool layoutMinimized_ = false;
    bool severalCases_ = false;
    bool dynamic_ = false;   // the optimizer of the dynamic mode that is on
    bool worstCaseStep_ = false;
    int runStatus_;
    COptimizeRun* run_ = nullptr;
    QElapsedTimer clock_;
    QScrollBar* paramBar_ = nullptr;
    QScrollBar* goalBar_ = nullptr;
    QLabel* status_ = nullptr;
    QGroupBox* resultGroup_ = nullptr;
    QGroupBox* findGroup_ = nullptr;
    QGroupBox* thatGroup_ = nullptr;
    std::vector<QWidget*> minimizedHidden_;
    // The full layout's places of the controls the packed layout moves, and of the window.
    std::vector<std::pair<QWidget*, QRect>> fullRects_;
    QRect fullWindow_;
};

// The command: the Optimize dialog on the analysis (its set-up read from the circuit's sections and
// kept there on Close).
void OnOptimizeCommand(CG2DDoc& doc, CCTDoc& circuit, COptimizeHooks hooks, QWidget* parent);
