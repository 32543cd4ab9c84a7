// The circuit pages: the schematic "View" page (bold-grid intervals and the statistics shown during
// transient runs), the "Info Page" switches of schematic or text circuits, and the SPICE dialect
// ("Spice Type"). In their defaults mode (Options > Default Properties For New Circuits, the dialect
// under "Globals") each edits a copy of the program-wide default; OK stores it, Cancel leaves the
// default as the page found it, "Default" restores the built-in values. In a circuit window's
// property sheet (gui/circuit_prop_sheet.h) a page edits the circuit's copy of its properties
// (circuit/circuit_properties.h), which the sheet applies at OK; "Default" takes the program-wide
// defaults, "Set Default" makes the page's values the defaults.
#pragma once
#include "circuit/circuit_doc.h"
#include "circuit/circuit_properties.h"
#include "gui/property_sheet.h"
#include "plots/plot_default_records.h"

#include <QStringList>

#include <array>
#include <string>
#include <vector>

class COLEDragAndDropListBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

constexpr int kCircuitPageSetDefault = 1349;

// The circuit a page of a circuit window's sheet edits: the document and the sheet's copy of its
// properties; both null in defaults mode.
struct CCircuitPageTarget {
    const CCTDoc* doc = nullptr;
    CCircuitProperties* props = nullptr;
    bool DefaultsMode() const { return props == nullptr; }
};

constexpr int kCirViewTemplate = 3401;
constexpr int kCirViewUserGrids = 3403;
constexpr int kCirViewGraphPaperGrids = 3410;
constexpr int kCirViewCalcFirst = 3406;      // RMS, Average, Peak, Device Voltages
constexpr int kCirViewDisplayFirst = 3415;   // Last, RMS, Average, Peak
constexpr int kCirViewPriorityList = 3402;
constexpr int kCirViewPriorityUp = 3404;
constexpr int kCirViewPriorityDown = 3405;
constexpr int kInfoPageTemplate = 2800;
constexpr int kInfoPageFirstCheck = 2801;
constexpr int kSpiceTypeTemplate = 301;
constexpr int kSpiceTypeFirstRadio = 19601;  // 19601 to 19607 in the order of the dialects
constexpr int kSpiceTypeCount = 7;

// A typed grid count of the View page held to its range: user grids 1 to 500; graph paper grids 2 to
// 500 and even.
int ClampUserGrids(int value);
int ClampGraphPaperGrids(int value);

// The view values a schematic shows: the grid keys of its "Schematic" section (a circuit without
// them paints 5 user grids and squares of 10 grids), its shape-group priority and its value display.
CCircuitPreferences CircuitViewValues(const CCTDoc& doc, const CCircuitProperties& props);
// The rows of the shape-group priority list ("1) Main", "2) ...") and the names of its rows (the
// text after the first ") "; names that are no shape group, and repeats, are left out).
QStringList ShapeGroupRows(const std::vector<std::string>& groups);
std::vector<std::string> ShapeGroupsOfRows(const QStringList& rows);

class CCirViewPage : public CPropertyPage2 {
    Q_OBJECT
public:
    explicit CCirViewPage(CCircuitPageTarget target = {});
    // A field that is no whole number keeps the sheet open; the others are stored.
    void OnOK() override;
    void OnCancel() override;
    void OnDefault();
    void OnSetDefault();
    COLEDragAndDropListBox* PriorityList() const { return priority_; }

protected:
    void OnInitDialog() override;

private:
    void LoadControls(const CCircuitPreferences& values);
    // The controls' values; false (after the message, the field focused) for a grid count that is
    // no whole number.
    bool ReadControls(CCircuitPreferences* values);
    // The calculation boxes and the default display follow each other (a display whose box is
    // unchecked falls back to "Last"; RMS needs the device voltages).
    void UpdateDisplayControls();
    void OnCalculateCheck(int which);
    void ClampField(QLineEdit* field, int (*clamp)(int));
    // The priority list shows the groups (the selected row kept); the groups of its rows.
    void FillPriorityList(const std::vector<std::string>& groups);
    std::vector<std::string> ReadPriorityList() const;
    // "^" (-1) and "V" (1): the selected row one place up or down.
    void MovePriority(int step);

    CCircuitPageTarget target_;
    CCircuitPreferences opened_;
    std::vector<std::string> openedGroups_;
    COLEDragAndDropListBox* priority_ = nullptr;
    QLineEdit* userGrids_ = nullptr;
    QLineEdit* graphPaperGrids_ = nullptr;
    std::array<QCheckBox*, 4> calculate_{};
    std::array<QRadioButton*, 4> display_{};
};

class CCTInfoPage : public CPropertyPage2 {
    Q_OBJECT
public:
    // The page of a document kind's defaults (kDocSchematic or kDocText), or of the circuit.
    explicit CCTInfoPage(int documentKind, CCircuitPageTarget target = {});
    void OnOK() override;
    void OnCancel() override;
    // All ten switches on (defaults mode); the kind's defaults (a circuit).
    void OnDefault();
    // The switches become the defaults of the circuit's kind.
    void OnSetDefault();
    int DocumentKind() const { return documentKind_; }

protected:
    void OnInitDialog() override;

private:
    void LoadControls();

    int documentKind_;
    CCircuitPageTarget target_;
    CInfoPageSettings working_;
    CInfoPageSettings opened_;
    std::array<QCheckBox*, 10> checks_{};
};

class CSpiceTypePage : public CPropertyPage2 {
    Q_OBJECT
public:
    explicit CSpiceTypePage(CCircuitPageTarget target = {});
    void OnOK() override;
    void OnCancel() override;
    void OnDefault();
    void OnSetDefault();
    // The dialect of the checked radio; 0 when none is checked.
    int Checked() const;

protected:
    void OnInitDialog() override;

private:
    void Check(int dialect);

    CCircuitPageTarget target_;
    int opened_ = 0;
    std::array<QRadioButton*, kSpiceTypeCount> radios_{};
};
