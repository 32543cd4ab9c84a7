// The component tolerance dialog of a schematic window (Edit > Change > Tolerances...): model types,
// then models with the parts that use them, then parameters, and Apply puts the LOT and DEV groups'
// specifications into the selected parameters of the selected models (Add/Change, Leave or
// Remove each); the "Tolerance Sets" box applies, saves, renames (double-click) and deletes the
// named sets of the selected models' type, kept in "Tolerance.dat" (read when the dialog opens,
// written when it closes either way, unless it did not read: a file of another kind is not written
// over). Cancel takes back every change applied since it opened.
// Parts without a model get one on the way from "Assign Model".
#pragma once
#include "app/tolerance_editor.h"
#include "gui/dialog_base.h"

#include <vector>

class CCTDoc;
class CCirRecord;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

constexpr int kToleranceDialog = 1935;
constexpr int kTolTypes = 1944, kTolModels = 1943, kTolParameters = 1945;
constexpr int kTolTypesAll = 1936, kTolTypesClear = 1937, kTolModelsAll = 1938, kTolModelsClear = 1939,
              kTolParamsAll = 1940, kTolParamsClear = 1941;
constexpr int kTolLotAdd = 1946, kTolLotLeave = 1947, kTolLotRemove = 1948;
constexpr int kTolLotNumber = 1949, kTolLotDistribution = 1950, kTolLotTolerance = 1951;
constexpr int kTolDevAdd = 1952, kTolDevLeave = 1953, kTolDevRemove = 1954;
constexpr int kTolDevNumber = 1955, kTolDevDistribution = 1956, kTolDevTolerance = 1957;
constexpr int kTolSets = 1959, kTolSetSave = 1958, kTolSetApply = 1960, kTolSetDelete = 1961;
constexpr int kTolApply = 1942, kTolFormat = 1965;

constexpr int kToleranceNameDialog = 369;
constexpr int kToleranceNameEdit = 117;
constexpr int kAssignModelDialog = 370;
constexpr int kAssignModelList = 115;

// "Name": the name of a tolerance set; OK refuses a name another set bears ("Name already used.").
class CToleranceTemplateDlg : public CDialog2 {
    Q_OBJECT
public:
    // except: the index of the set being renamed, -1 for a new one.
    CToleranceTemplateDlg(QWidget* parent, std::string& name, const CToleranceSets& sets, int except);
    QLineEdit* Edit() const { return edit_; }
    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    std::string& name_;
    const CToleranceSets& sets_;
    int except_;
    QLineEdit* edit_ = nullptr;
};

// "Assign Model": a model name for the chosen parts of a section that have none.
class CToleranceModelNameDlg : public CDialog2 {
    Q_OBJECT
public:
    CToleranceModelNameDlg(QWidget* parent, CToleranceEditor& editor, int section, int type);
    QLineEdit* Edit() const { return edit_; }
    QListWidget* Parts() const { return parts_; }
    // The name given on OK.
    const std::string& Name() const { return name_; }
    void OnOK() override;

private:
    CToleranceEditor& editor_;
    int section_, type_;
    std::vector<CCirRecord*> candidates_;
    std::string name_;
    QLineEdit* edit_ = nullptr;
    QListWidget* parts_ = nullptr;
};

class CToleranceDlg : public CDialog2 {
    Q_OBJECT
public:
    // setsPath: the tolerance sets' file.
    CToleranceDlg(QWidget* parent, CCTDoc& doc, std::string setsPath);

    QListWidget* List(int id) const;
    QPushButton* Button(int id) const;
    QRadioButton* Radio(int id) const;
    QComboBox* Combo(int id) const;
    QLineEdit* Edit(int id) const;
    CToleranceEditor& Editor() { return editor_; }
    const CToleranceSets& Sets() const { return sets_; }

    void OnOK() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    void FillTypes();
    void FillModels();
    void FillParameters();
    void FillTemplates();
    void UpdateControls();
    void ChangeTolerances(const CToleranceSet* set);
    void OnSaveSet();
    void OnRenameSet();
    void OnDeleteSet();
    void OnFormat();
    void SaveSets();
    std::vector<CToleranceModelEntry> SelectedModels() const;
    std::vector<std::string> SelectedParameters() const;
    CToleranceGroup Group(int addId, int numberId, int distributionId, int toleranceId) const;
    std::string AssignModelFor(int section, int type);

    CToleranceEditor editor_;
    CToleranceSets sets_;
    std::string setsPath_;
    CNumFormat formatCopy_;
    std::vector<CToleranceModelEntry> models_;   // the Models list's entries, by item data
    bool closed_ = false;
    bool keepFile_ = false;   // the sets' file did not read: it stays as it is
};

// The Tolerances command: the dialog on the circuit; true when it changed the circuit.
bool RunToleranceDialog(QWidget* parent, CCTDoc& doc);
