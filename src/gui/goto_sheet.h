// The Go To sheets of an analysis window (Scope > Go to X, Go to Y, Go to Branch): small modal
// sheets beside the window whose "Left" and "Right" buttons move that cursor to the next point
// where its curve has the typed X or Y value, or to the same place in the branch the Cases page
// picks by its stepping coordinates (the search itself is plots/goto_values.h).
#pragma once
#include "gui/property_sheet.h"
#include "plots/branch_choice.h"

class CBranchSelDlg;
class CG2DDoc;
class CG2DView;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// The buttons of a Go To sheet (their ids).
constexpr int kGoToLeftButton = 17242;    // "Left": the left cursor goes
constexpr int kGoToRightButton = 17243;   // "Right": the right cursor goes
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
// current plot's left cursor), the buttons Left, Right and Close in place of OK, Cancel and Apply,
// and the place beside the window.
class CGoToSheet : public CPropertySheet2 {
    Q_OBJECT
public:
    QPushButton* Button(int id) const;
    CCasesPage* CasesPage() const { return cases_; }

protected:
    CGoToSheet(CG2DView& view, const QString& title, WinPoint* savedPos);
    void OnInitDialog() override;
    // The keys of the analysis window (F6 Auto Scale, F7 and F8, Alt+Home ...) reach its view while
    // the sheet is open; Esc, Enter and Delete stay the sheet's.
    void keyPressEvent(QKeyEvent* event) override;
    // Without a saved place, at the top right corner of the main window, below its menu bar; the
    // size does not change.
    void PlaceWindow();
    // The command of the Left (cursor 0) or Right (cursor 1) button.
    virtual void OnGoTo(int cursor) = 0;
    // The plot a cursor acts on: the plot the cursor follows, else the view's current plot.
    int CursorPlot(int cursor) const;

    CG2DView& view_;
    CCasesPage* cases_ = nullptr;

private:
    void LayoutGoToButtons();
    WinPoint* savedPos_ = nullptr;
    QPushButton* left_ = nullptr;
    QPushButton* right_ = nullptr;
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
    void OnGoTo(int cursor) override;

private:
    void SaveText();

    int command_;
    QLineEdit* edit_ = nullptr;
};

// The Go To commands of the Scope menu on the view: the window comes to the front, goes to Cursor
// mode (not for Go To Branch) and runs the command's sheet. Go To Performance reports that its
// sheet is not available.
void RunGoToCommand(CG2DView& view, int command);
