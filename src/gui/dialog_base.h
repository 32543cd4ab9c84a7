// The base of the program's dialogs: every dialog remembers where the user left it (a row of the
// position table, app/window_positions.h) and reappears there, kept on the screens; entering,
// confirming, cancelling and ending a dialog are traced in the verbose log; the open top-level
// dialogs are listed and nested modal loops counted (the main frame's idle work waits while one
// runs); the edit keys Ctrl+A, Ctrl+L and Ctrl+U work in the dialog's text fields; and numbers are
// read from fields through the program's value evaluator with range checks.
#pragma once
#include "app/system_info.h"
#include "gui/resize_layout.h"
#include "platform/win_geometry.h"

#include <QDialog>
#include <QStatusBar>

#include <vector>

class QBoxLayout;
class QDialogButtonBox;
class QLabel;

#include <string>

class QLineEdit;

// The status bar of a dialog or sheet, along its bottom edge: pane 0 shows the prompt of the control
// under the mouse (its status tip) and texts the dialog writes; the further panes, at the right,
// show what the dialog writes into them (the worst-case dialog's Monte Carlo case). Made only while
// the main window shows its status bar (the "Status Bar" option).
class CStatusBar2 : public QStatusBar {
    Q_OBJECT
public:
    CStatusBar2(QWidget* owner, int panes);

    int PaneCount() const { return static_cast<int>(panes_.size()) + 1; }
    // Pane 0's text.
    void SetText(const QString& text);
    // Any pane's text; an index outside the panes is ignored.
    void SetPaneTextAt(int pane, const QString& text);
    // A pane from 1 on at least that wide, in pixels.
    void SetPaneWidth(int pane, int width);
    // The height the bar takes from its owner, in pixels.
    int BarHeight() const { return height_; }

private:
    std::vector<QLabel*> panes_;
    int height_ = 0;
};

class CDialog2 : public QDialog {
    Q_OBJECT
public:
    // A dialog on template templateId (also its help context) with a saved point record (may be
    // null), or with a saved rectangle record instead.
    CDialog2(int templateId, WinPoint* savedPos, QWidget* parent);
    CDialog2(int templateId, QWidget* parent, WinRect* savedRect);
    ~CDialog2() override;

    int TemplateId() const { return templateId_; }

    // The modal loop, counted in ModalDepth; the dialog leaves the open-dialog list afterwards.
    int DoModal();

    // Confirm and cancel: traced, the position saved, then the dialog ends. The framework's
    // buttons (accept, reject, Esc, the close box) come here.
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);

    // Outer rectangles are saved without the height of the dialog's status bar and get it added
    // back when restored, so that a dialog opens the same size with and without the bar.
    void SavePosition();
    void RestorePosition();
    // Places the dialog at the rectangle and from now on keeps its position in that record.
    void SetPositionRect(WinRect* rect);

    // Evaluates the field's text with the value evaluator (in the current circuit's run when there
    // is one); error receives the evaluator's message, empty when the text evaluated.
    static double GetDlgItemValue(const QLineEdit* field, std::string* error);
    // Stores the field's value into *value when it evaluates and lies in [min, max]; in every case
    // writes *value back into the field, so a refused text shows the old value again. Returns
    // whether the value was taken.
    static bool GetDlgItemIntInRange(int* value, QLineEdit* field, int min, int max);

    void accept() override;
    void reject() override;
    void setVisible(bool visible) override;

    // The anchoring of the controls (recorded by the derived dialog's OnInitDialog before it calls
    // this base's) and the size grip of a resizable dialog.
    CResizeLayout& Layout() { return m_layout; }
    const CGripper& Gripper() const { return m_wndGripper; }
    // F1 and the Help button of the dialog's button box open the help at the dialog's help context
    // (the presenter's ShowHelpContext: the help window's page of that id).
    void OnHelp();
    // The dialog's template id; a sheet's is its active page's.
    virtual int HelpContext() const { return templateId_; }

    // The dialog's status bar: made with that many panes (1 to 3) while the main window shows its
    // status bar, else none (null). Made before the dialog is shown, or later (the dialog then
    // grows by the bar's height). The bar's pane 0 shows the prompt of the control under the mouse.
    CStatusBar2* CreateStatusBar(int panes = 1);
    CStatusBar2* StatusBar() const { return m_wndStatusBar; }

protected:
    // Called once, when the dialog is first shown: restores its position and
    // traces "Enter Dialog %s\n". Derived dialogs fill their controls in an override and call this.
    virtual void OnInitDialog();
    // The trace texts of the enter/confirm/cancel/end lines; sheets have their own.
    virtual const char* TraceFormat(int which) const;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A top-level dialog dragged so that less than 10 pixels of it stay on the screens, or its top
    // above them, is put back where it was.
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The frame's own end without the confirm/cancel protocol.
    void FinishDialog(int result);

private:
    void InstallEditKeys();
    void InstallHelpKeys();
    void Trace(int which);
    void PlaceStatusBar();
    // After the first OnInitDialog: the layout of the controls as it left them, and the size the
    // dialog was given before it showed (grown as far as those controls need).
    void FitFilledControls();
    int StatusBarHeight() const { return m_wndStatusBar ? m_wndStatusBar->BarHeight() : 0; }

    int templateId_ = 0;
    WinPoint* savedPos_ = nullptr;
    WinRect* savedRect_ = nullptr;
    bool initialized_ = false;
    QSize givenSize_;   // the size given before the first show (invalid when none was)
    CResizeLayout m_layout;
    CGripper m_wndGripper;
    CStatusBar2* m_wndStatusBar = nullptr;
    // The last place the dialog stood that kept it on the screens; a refused move goes back there.
    QPoint lastGoodPos_;
    bool haveGoodPos_ = false;
    bool puttingBack_ = false;
};

// Places the window at the saved point, or at the top-left corner of the saved rectangle (which
// also gives its size; a rectangle wins over a point). The window is centred on its parent instead
// when nothing is saved, the point is (-1, -1), a point set in both coordinates lies on no monitor,
// or it is within 20 pixels of the virtual screen's right or bottom edge; else a coordinate left of
// or above the virtual screen is raised to its edge (written back into the point record).
void PlaceWindowOnScreen(QWidget* window, WinPoint* pos, const WinRect* rect);

// The decision of PlaceWindowOnScreen without a window: true and the top-left corner in *place when
// the window goes there, false when it is centred. areas: the monitors' work areas; virtualScreen:
// the union of the monitors.
bool PlacementOnScreen(const WorkAreas& areas, const WinRect& virtualScreen, const WinPoint& saved, WinPoint* place);

// Whether a top-level dialog may be moved to the outer rectangle: at least 10 pixels of it stay
// on the virtual screen and its top is not above it; on one monitor (or a window on one), the same
// against the work area under its top-left corner; a window spanning monitors may not leave a
// monitor's work area at a corner where no monitor adjoins it. areas: the monitors' work areas.
bool DialogMoveAllowed(const WorkAreas& areas, const WinRect& virtualScreen, const WinRect& window);

// The open top-level dialogs and sheets, oldest first (no dialog twice), and the modal loops of the
// program's dialogs now running.
void RegisterOpenDialog(QWidget* dialog);
void UnregisterOpenDialog(QWidget* dialog);
QWidget* GetTopOpenDialog();
int ModalDepth();

// The monitors' work areas, the primary first (from the window system).
WorkAreas ScreenWorkAreas();

// Ctrl+L and Ctrl+U: the selected part of a line or text field in lower or upper case, selected
// again (in a rich text each character keeps its format); false when the widget is no text field.
bool ChangeSelectionCase(QWidget* field, bool upper);
// The case keys of a text field: Ctrl+L and Ctrl+U, taken before the field's own meaning of them
// and before the window's shortcuts, change the case of its selection. Whether the event was one
// of them (it is then taken).
bool TakeCaseKey(QObject* field, QEvent* event);
// The case keys for the text fields it watches, in windows that are no CDialog2 (whose own fields
// have them already).
class CCaseKeys : public QObject {
public:
    explicit CCaseKeys(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A dialog's "&OK" and "&Cancel" buttons, added to the layout: OK accepts the dialog, Cancel (and
// Esc) rejects it. Further buttons go into the box returned.
QDialogButtonBox* AddOkCancelButtons(QBoxLayout& layout, QDialog& dialog);
