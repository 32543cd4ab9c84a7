// The Go To sheets of an analysis window (Scope > Go to X, Go to Y, Go to Branch, Go to
// Performance): small modal sheets beside the window whose "Left" and "Right" buttons move that
// cursor to the next point where its curve has the typed X or Y value, to the same place in the
// branch the Cases page picks by its stepping coordinates, or to the points a performance function
// finds (the searches themselves are plots/goto_values.h); "Tag Left" and "Tag Right" move the
// cursor the same way and tag what it found. The Get Performance Function dialog
// (DoPerformanceFunctionDlg) is the performance sheet with OK and Cancel: it composes a function
// call for the dialogs that store one.
#pragma once
#include "gui/property_sheet.h"
#include "plots/branch_choice.h"
#include "plots/performance_functions.h"

class CBranchSelDlg;
class CG2DDoc;
class CG2DView;
class CPlot;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The buttons of a Go To sheet (their ids).
constexpr int kGoToLeftButton = 17242;    // "Left": the left cursor goes
constexpr int kGoToRightButton = 17243;   // "Right": the right cursor goes
constexpr int kGoToTagLeftButton = 17244;    // "Tag Left": the left cursor goes, then its find is tagged
constexpr int kGoToTagRightButton = 17245;   // "Tag Right": the same with the right cursor
constexpr int kGoToCloseButton = 23;      // "Close": the typed text is kept, the sheet closes

// The "Cases" page: one list per stepping dimension of the document's branches (Run, Temperature,
// the stepped quantities, Case, DC Variable 2), preset to the coordinates of a branch.
class CCasesPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CCasesPage(const CG2DDoc& document, int branch);

    // The first branch the lists' coordinates pick; -1 when none matches.
    int GetSelectedBranch() const;
    CBranchSelDlg& Panel() const { return *panel_; }

private:
    const CG2DDoc& document_;
    CBranchSelDlg* panel_ = nullptr;
    CBranchChoice choice_;
};

// The base of the Go To sheets: the Cases page (bound to the document, preset to the branch of the
// current plot's left cursor), the buttons Left, Right, Tag Left, Tag Right and Close in place of
// OK, Cancel and Apply, and the place beside the window. In dialog mode (the Get Performance
// Function dialog) the sheet keeps OK and Cancel and has no Cases page.
class CGoToSheet : public CPropertySheet2 {
    Q_OBJECT
public:
    QPushButton* Button(int id) const;
    CCasesPage* CasesPage() const { return cases_; }

protected:
    CGoToSheet(CG2DView& view, const QString& title, WinPoint* savedPos, bool dialogMode = false);
    void OnInitDialog() override;
    // The keys of the analysis window (F6 Auto Scale, F7 and F8, Alt+Home ...) reach its view while
    // the sheet is open; Esc, Enter and Delete stay the sheet's.
    void keyPressEvent(QKeyEvent* event) override;
    // Without a saved place, at the top right corner of the main window, below its menu bar; the
    // size does not change.
    void PlaceWindow();
    // The command of the Left (cursor 0) or Right (cursor 1) button; whether the cursor went.
    virtual bool OnGoTo(int cursor) = 0;
    // The commands of Tag Left and Tag Right.
    virtual void OnTag(int cursor) = 0;
    // The plot a cursor acts on: the plot the cursor follows, else the view's current plot.
    int CursorPlot(int cursor) const;
    // The view shows one page of plots at a time: it turns to the page of the plot.
    void ShowPlotPage(const CPlot& plot);

    CG2DView& view_;
    CCasesPage* cases_ = nullptr;
    bool dialogMode_ = false;

private:
    void LayoutGoToButtons();
    WinPoint* savedPos_ = nullptr;
};

// Go To X, Go To Y ("Value" page with the value field and the Cases page) and Go To Branch (only
// the Cases page).
class CGoToValueSheet : public CGoToSheet {
    Q_OBJECT
public:
    // command: kCmdGoToX, kCmdGoToY or kCmdGoToBranch (plots/goto_values.h).
    CGoToValueSheet(CG2DView& view, int command);

    int Command() const { return command_; }
    // The value field; null for Go To Branch.
    QLineEdit* ValueEdit() const { return edit_; }

    // Enter and Close: the typed text is kept as the last X or Y value, the sheet closes.
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnGoTo(int cursor) override;
    // A Point Tag at the cursor once it went.
    void OnTag(int cursor) override;

private:
    void SaveText();

    int command_;
    QLineEdit* edit_ = nullptr;
};

// The "Performance" page: one performance function call composed of the function (those the
// analysis kind allows, sorted by name), the curve (the plots' Y expressions), the Boolean and the
// function's arguments, with the result line of the last evaluation. The argument texts typed for
// each function are the document's (CANDoc::performanceArgTexts): they show again when the function
// is chosen again, in this page or the next one.
class CPerformancePage : public CPropertyPage2 {
    Q_OBJECT
public:
    CPerformancePage(CG2DDoc& document, const CPerformanceSpec& performance);

    int Kind() const { return kind_; }
    // The plot of the chosen curve; -1 none.
    int PlotIndex() const;
    // The page into the performance function: kind, plot, expression, Boolean and the argument texts with
    // their values; selected: the Boolean's value is not 0. False when a text is no value (the
    // evaluator's message is shown).
    bool ReadPerformance(CPerformanceSpec& performance, bool* selected);
    // The choices alone (kind, plot, expression, Boolean), nothing evaluated.
    void ReadChoice(CPerformanceSpec& performance);
    void ShowResult(const std::string& text);
    // Shows the text in argument field i (0 .. 2) and keeps it for the function.
    void SetArgumentText(int i, const std::string& text);
    // The shown argument texts into the document's remembered texts of the function.
    void SaveArgTexts();

    QComboBox* FunctionList() const { return function_; }
    QComboBox* ExpressionList() const { return expression_; }
    QLineEdit* BooleanEdit() const { return boolean_; }
    QLineEdit* ArgumentEdit(int i) const { return arguments_[i]; }
    QLabel* ResultLine() const { return result_; }
    QPushButton* DefaultButton() const { return defaults_; }

Q_SIGNALS:
    void FunctionChanged();

private:
    void SelectFunction();
    void ShowFunctionFields();
    void OnDefaultParameters();

    CG2DDoc& document_;
    CPerformanceArgTexts& texts_;
    int kind_ = kPerfPeakY;
    QComboBox* function_ = nullptr;
    QComboBox* expression_ = nullptr;
    QLabel* booleanLabel_ = nullptr;
    QLineEdit* boolean_ = nullptr;
    QLabel* argumentLabels_[3] = {};
    QLineEdit* arguments_[3] = {};
    QLabel* result_ = nullptr;
    QPushButton* defaults_ = nullptr;
};

// Go To Performance: the "Performance" page and the Cases page. Left (or Go To) and Right
// evaluate the function on the chosen branch of the curve and move that cursor to the point found
// (a function of two points moves the other cursor to the second); the result line shows the
// function's name and value; a function of instances steps N on each use.
class CGoToPerformanceSheet : public CGoToSheet {
    Q_OBJECT
public:
    explicit CGoToPerformanceSheet(CG2DView& view, bool dialogMode = false);

    CPerformancePage& Page() const { return *page_; }
    // Close: the function is kept as the one used last.
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnGoTo(int cursor) override;
    // After the cursor went, the function's tag: between the cursors (Vertical or Horizontal Tag),
    // a Point Tag at the cursor, or for a function of the whole curve a Performance Tag of its call
    // anchored at the left cursor.
    void OnTag(int cursor) override;

    CPerformancePage* page_ = nullptr;

private:
    // For a function of two points: Right and Tag Right disabled, Left and Tag Left labelled "Go To"
    // and "Tag"; else "Left" and "Tag Left". Default Parameters is off for the two margins.
    void UpdateButtons();
};

// "Get Performance Function": the performance sheet in dialog mode on the call text (empty: the
// function used last; a name the table does not know: High_Y), whose argument texts become the
// document's texts of its function. Cancel keeps the texts typed.
// OK reads the page and the call is its strict text; an argument that is no value is said and the
// dialog stays open.
class CPerformanceSheet : public CGoToPerformanceSheet {
    Q_OBJECT
public:
    CPerformanceSheet(CG2DView& view, const std::string& text);
    void OnOK() override;
    void OnCancel() override;
    // The call OK composed; empty before (or after Cancel).
    const std::string& Result() const { return result_; }

private:
    std::string result_;
};

// Runs the Get Performance Function dialog on the text: the call after OK, an empty text after
// Cancel.
std::string DoPerformanceFunctionDlg(CG2DView& view, const std::string& text);

// The Go To commands of the Scope menu on the view: the window comes to the front, goes to Cursor
// mode (not for Go To Branch) and runs the command's sheet.
void RunGoToCommand(CG2DView& view, int command);
