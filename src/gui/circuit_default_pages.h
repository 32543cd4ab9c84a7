// The circuit pages of Options > Default Properties For New Circuits, in their defaults mode: the
// schematic "View" page (bold-grid intervals and the statistics shown during transient runs), the
// "Info Page" switches of schematic or text circuits, and the default SPICE dialect ("Spice Type",
// under "Globals"). Each edits a copy of the program-wide default; OK stores it, Cancel leaves the
// default as the page found it, "Default" restores the built-in values.
#pragma once
#include "circuit/circuit_doc.h"
#include "gui/property_sheet.h"
#include "plots/plot_default_records.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

constexpr int kCirViewTemplate = 3401;
constexpr int kCirViewUserGrids = 3403;
constexpr int kCirViewGraphPaperGrids = 3410;
constexpr int kCirViewCalcFirst = 3406;      // RMS, Average, Peak, Device Voltages
constexpr int kCirViewDisplayFirst = 3415;   // Last, RMS, Average, Peak
constexpr int kInfoPageTemplate = 2800;
constexpr int kInfoPageFirstCheck = 2801;
constexpr int kSpiceTypeTemplate = 301;
constexpr int kSpiceTypeFirstRadio = 19601;  // 19601 to 19607 in the order of the dialects
constexpr int kSpiceTypeCount = 7;

// A typed grid count of the View page held to its range: user grids 1 to 500; graph paper grids 2 to
// 500 and even.
int ClampUserGrids(int value);
int ClampGraphPaperGrids(int value);

class CCirViewPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CCirViewPage();
    // A field that is no whole number keeps the sheet open; the others are stored.
    void OnOK() override;
    void OnCancel() override;
    void OnDefault();

protected:
    void OnInitDialog() override;

private:
    void LoadControls(const CCircuitPreferences& values);
    // The calculation boxes and the default display follow each other (a display whose box is
    // unchecked falls back to "Last"; RMS needs the device voltages).
    void UpdateDisplayControls();
    void OnCalculateCheck(int which);
    void ClampField(QLineEdit* field, int (*clamp)(int));

    CCircuitPreferences opened_;
    QLineEdit* userGrids_ = nullptr;
    QLineEdit* graphPaperGrids_ = nullptr;
    std::array<QCheckBox*, 4> calculate_{};
    std::array<QRadioButton*, 4> display_{};
};

class CCTInfoPage : public CPropertyPage2 {
    Q_OBJECT
public:
    // The page of a document kind's defaults (kDocSchematic or kDocText).
    explicit CCTInfoPage(int documentKind);
    void OnOK() override;
    void OnCancel() override;
    // All ten switches on.
    void OnDefault();
    int DocumentKind() const { return documentKind_; }

protected:
    void OnInitDialog() override;

private:
    void LoadControls();

    int documentKind_;
    CInfoPageSettings working_;
    CInfoPageSettings opened_;
    std::array<QCheckBox*, 10> checks_{};
};

class CSpiceTypePage : public CPropertyPage2 {
    Q_OBJECT
public:
    CSpiceTypePage();
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    int opened_ = 0;
    std::array<QRadioButton*, kSpiceTypeCount> radios_{};
};
