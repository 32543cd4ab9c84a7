// The component parameters dialog: a double-click on a part of a schematic page opens it on a
// working copy of the part (app/component_params.h). It lists the part's attributes; the name and
// value fields with their Show checks edit the selected one, the value field offering the values
// of its kind and refusing, with its message beside the field, a number it cannot read. "Enabled"
// takes the part out of the simulation; "&Add" and "&Delete" add and remove attributes of one's
// own. A SPICE source shows a tab per source function whose fields build its VALUE, with six
// preset buttons per tab. OK writes the copy back; the four stepping buttons write it back and
// move on to the next or previous part of the kind, or to the first part of the next or previous
// kind. Everything written while the dialog is open is one undo step, "Attribute Change"; Cancel
// takes it all back.
#pragma once
#include "app/component_params.h"
#include "gui/dialog_base.h"

#include <array>
#include <memory>

class CCirView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// Control ids of the dialog (its template's).
constexpr int kParamsTemplate = 3001;
constexpr int kParamsName = 3002;
constexpr int kParamsValue = 3003;
constexpr int kParamsShowName = 3004;
constexpr int kParamsShowValue = 3005;
constexpr int kParamsAttrList = 3008;
constexpr int kParamsExpand = 3019;
constexpr int kParamsAdd = 3016;
constexpr int kParamsDelete = 3017;
constexpr int kParamsEnabled = 1780;
constexpr int kParamsPrevSameKind = 3013;
constexpr int kParamsNextSameKind = 3014;
constexpr int kParamsPrevKind = 3028;
constexpr int kParamsNextKind = 3029;
constexpr int kParamsSourceTabs = 1370;
constexpr int kParamsFirstPreset = 1371;
constexpr int kParamsDefaultSettings = 1615;
constexpr int kParamsDc = 3036;
constexpr int kParamsAcMagnitude = 3032;
constexpr int kParamsAcPhase = 3034;
constexpr int kParamsFirstParamLabel = 3041;
constexpr int kParamsFirstParam = 3048;
constexpr int kParamsPwlTable = 3055;
constexpr int kParamsDefineText = 3031;
// The expanding text dialog of "..." and of a double-click in the list.
constexpr int kExpandAttTemplate = 3101;
// The message shown beside the value field when its text cannot be the value (a control of this
// program's own, outside the template's ids).
constexpr int kParamsValueMessage = 103003;

class CGetParametersDlg : public CDialog2 {
    Q_OBJECT
public:
    // On the part of the document's circuit; placing: the part was just placed (no stepping).
    CGetParametersDlg(CCTDoc& doc, CCirRecord& part, bool placing, QWidget* parent);
    ~CGetParametersDlg() override;

    CPartParams& Params() { return *params_; }
    // The control of the id (the field of a source page: the shown page's); null when none.
    QWidget* Control(int id) const;
    QComboBox* ValueField() const { return value_; }
    QListWidget* AttrList() const { return list_; }
    QTabWidget* SourceTabs() const { return tabs_; }
    QLabel* ValueMessage() const { return message_; }
    // Parts written back so far (by OK and by the stepping buttons).
    bool WroteAPart() const { return wrote_; }

    void OnOK() override;

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lays the dialog out for the part of the working copy: title, attribute list, value choices,
    // the source pages of a SPICE source.
    void SetupForPart();
    void FillAttrList(bool reselect);
    int SelectedRow() const;
    void ShowSelectedAttr();
    void FillValueChoices();
    // Takes the value field's text into the copy: corrected, checked (a refused text keeps the
    // copy's value and shows the message beside the field). False when refused.
    bool CommitValue();
    void OnNameEdited();
    void OnNameFinished();
    void OnAddAttr();
    void OnDeleteAttr();
    void OnExpandText();
    void UpdateAttrButtons();
    // Writes the copy back, then steps to another part (kNone: the dialog ends with IDOK).
    void ApplyAndStep(CPartStep step);
    // ---- source pages ----
    QWidget* MakeSourcePage(int page);
    // A field of a source page: typing in it marks the page edited, and leaving an edited page's
    // field builds VALUE from the page.
    void WatchSourceField(QWidget* field);
    void ValueToPages();
    void PagesToValue(int page);
    void OnTabChange(int page);
    void OnPreset(int button);
    void LabelSourcePage(int page);

    std::unique_ptr<CPartParams> params_;
    bool wrote_ = false;
    bool filling_ = false;
    int shownTab_ = -1;
    int valueRow_ = -1;   // the list row whose attribute the name and value fields show
    bool pageEdited_ = false;

    QLineEdit* name_ = nullptr;
    QCheckBox* showName_ = nullptr;
    QComboBox* value_ = nullptr;
    QCheckBox* showValue_ = nullptr;
    QLabel* message_ = nullptr;
    QListWidget* list_ = nullptr;
    QCheckBox* enabled_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QWidget* presets_ = nullptr;
    struct CSourcePageControls {
        QLineEdit* dc = nullptr;
        QLineEdit* acMagnitude = nullptr;
        QLineEdit* acPhase = nullptr;
        std::array<QLabel*, kSourceParamLimit> labels{};
        std::array<QLineEdit*, kSourceParamLimit> params{};
        QPlainTextEdit* table = nullptr;
    };
    std::array<CSourcePageControls, kSourcePageCount> pages_;
};

// Opens the dialog on the part inside its undo step "Attribute Change"; a Jumper opens nothing.
// The dialog's result: 1 (OK) or 2 (Cancel); Cancel takes back every part the dialog wrote. For a
// part just placed (placing) the placement's "Add" step covers the dialog: Cancel leaves the part
// as placed.
int ShowComponentParametersDlg(QWidget* parent, CCTDoc& doc, CCirRecord& part, bool placing = false);
