// The Stepping dialog of an analysis document: 50 tabs, one per stepped quantity (row), a page with
// the fields of the row whose tab is selected, the choice between "Step all variables
// simultaneously" and "Step variables in nested loops", and "All On", "All Off" and "Default".
// The dialog edits copies of the rows (circuit/stepping_edit.h): OK checks every row that is
// stepped (the first one refused shows its tab, its message under the page and the field at fault,
// and the dialog stays) and then stores them in the document as one undo step of the circuit;
// Cancel changes nothing.
//
//   CSteppingDlg dialog(circuit, analysis, parent);
//   dialog.DoModal();   // OK: the rows in the document, the circuit changed (when they differ)
//
// In Dynamic AC and Dynamic DC the dialog (template 271) also offers "Temperature" as a parameter
// type and walks the stepped cases itself: "Start" checks the rows, gives every stepped quantity its
// first value and runs the mode (the schematic shows the case's values, the caption names the case),
// the button then reads "Next" and takes the next values, and "Stop" (or the last case passed) ends
// the walk. The rows stay the dialog's until "&Close", which stores them as OK does; Esc or the
// close box keeps the document as it was.
//
// The page is a CTabDlg, the program's child dialog shown inside a tab control: its controls are
// the owning dialog's to connect.
#pragma once
#include "circuit/stepping_edit.h"
#include "gui/dynamic_limits_dialog.h"

#include <string>
#include <vector>

class CCTDoc;
class CG2DDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

// Control ids (object names "step" and the id).
constexpr int kSteppingTemplate = 18100;
constexpr int kSteppingPageTemplate = 18099;
constexpr int kSteppingDynamicTemplate = 271;
constexpr int kSteppingDynamicPageTemplate = 272;
constexpr int kStepDlgTemperature = 18112;   // the dynamic modes' page only
constexpr int kStepDlgStart = 18122;
constexpr int kStepDlgStop = 18123;
constexpr int kStepDlgClose = 23;
constexpr int kStepDlgTabs = 18118;
constexpr int kStepDlgWhat = 18101;
constexpr int kStepDlgParameter = 18102;
constexpr int kStepDlgFrom = 18103;
constexpr int kStepDlgTo = 18104;
constexpr int kStepDlgValue = 18105;
constexpr int kStepDlgFromLabel = 18120;
constexpr int kStepDlgToLabel = 18119;
constexpr int kStepDlgValueLabel = 18121;
constexpr int kStepDlgLinear = 18106;
constexpr int kStepDlgLog = 18107;
constexpr int kStepDlgList = 18108;
constexpr int kStepDlgComponent = 18109;
constexpr int kStepDlgModel = 18110;
constexpr int kStepDlgSymbolic = 18111;
constexpr int kStepDlgYes = 18113;
constexpr int kStepDlgNo = 18114;
constexpr int kStepDlgSimultaneous = 18116;
constexpr int kStepDlgNested = 18117;
constexpr int kStepDlgDefault = 18124;
constexpr int kStepDlgAllOn = 18125;
constexpr int kStepDlgAllOff = 18126;
constexpr int kStepDlgMessage = 18128;   // the message of a row OK refused, under the page

// A child dialog made from a template inside a tab control (the calculator pages and the Stepping
// dialog's page).
class CTabDlg : public CDialog2 {
    Q_OBJECT
public:
    CTabDlg(int templateId, QWidget* parent);
    // The page of the template as a child of the parent, shown under the tab control.
    static CTabDlg* CreatePage(QTabBar& tabs, int templateId, QWidget* parent);
};

class CSteppingDlg : public CStartNextStopDlg {
    Q_OBJECT
public:
    // dynamic: the dialog of the dynamic mode that is on, whose document is analysis.
    CSteppingDlg(CCTDoc& circuit, CG2DDoc& analysis, QWidget* parent, bool dynamic = false);

    QWidget* Control(int id) const;
    QTabBar* Tabs() const { return tabs_; }
    QComboBox* StepWhat() const { return what_; }
    QComboBox* Parameter() const { return parameter_; }
    QLineEdit* Field(int id) const;
    QRadioButton* Radio(int id) const;
    QLabel* Message() const { return message_; }
    CTabDlg* Page() const { return page_; }
    // The rows as the dialog holds them now (the row shown stored first).
    const CSteppingRows& Rows();
    int RowShown() const { return shown_; }

    bool Dynamic() const { return dynamic_; }
    // Whether a walk of the cases is under way (dynamic modes).
    bool Walking() const { return caseIndex_ >= 0; }
    int CaseIndex() const { return caseIndex_; }
    long long CaseCount() const { return walk_.caseCount; }

    void OnOK() override;
    // F1 opens the help topic of the control that has the focus (the fields, radios and buttons of
    // the page and the dialog); the Help button, the tabs and the page itself have the dialog's.
    int HelpContext() const override;
    // Dynamic modes: Start, and Next once a walk is under way; Stop ends the walk.
    void Start() override;
    void Stop() override;

protected:
    void OnInitDialog() override;

private:
    // The dynamic modes' walk: the case's values into the mode's document for one run, the run shown
    // on the schematic, the document's rows and temperature given back.
    void RunCase();
    void SetWalkControls(bool walking);
    void UpdateStartEnabled();
    // "&Close": a walk is stopped, the rows stored as OK stores them.
    void OnClose();
    // Exchange: the controls into the row shown (mode 2), and the row of the selected tab into the
    // controls (mode 3).
    void StoreShown();
    void ShowRow(int row);
    void Relabel(int row);
    void RefreshImages();
    void UpdateMethodControls();
    // The Step What list for the parameter type of the radios, the name selected (typed when the
    // list has no such entry).
    void FillStepWhat(const std::string& name);
    // The parameter list for the Step What text, keeping the choice when the list has it, else the
    // text given, else the first entry.
    void FillParameters(const std::string& keep);
    uint32_t TypeFlag() const;
    uint32_t MethodFlag() const;
    int MethodSlot() const;   // 0 Log, 1 Linear, 2 List
    void RememberTexts();
    void StepWhatChanged();
    void ParameterChanged();
    void TypeChosen();
    void MethodChosen();
    void ClearRange();
    void Estimate();
    void AllRows(bool on);
    void ShowFault(const CSteppingFault& fault);

    CCTDoc& circuit_;
    CG2DDoc& analysis_;
    CSteppingRows rows_;
    int shown_ = -1;
    bool filling_ = false;
    QString fromLabelText_;
    QTabBar* tabs_ = nullptr;
    CTabDlg* page_ = nullptr;
    QComboBox* what_ = nullptr;
    QComboBox* parameter_ = nullptr;
    QLabel* fromLabel_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QLabel* valueLabel_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QLineEdit* value_ = nullptr;
    QLabel* message_ = nullptr;
    // The dynamic modes.
    bool dynamic_ = false;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    CSteppingWalk walk_;
    int caseIndex_ = -1;   // the case shown; -1 no walk
};

// The Stepping dialog of the analysis document, modal (dynamic: of the dynamic mode that is on, whose
// document it is); the dialog's result (QDialog::Accepted after OK or Close).
int DoSteppingDialog(CCTDoc& circuit, CG2DDoc& analysis, QWidget* parent, bool dynamic = false);
