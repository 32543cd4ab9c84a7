// The schematic "Format" page: the four number formats (voltages, currents and powers shown on the
// schematic, path delays, .WARNING messages, grid-text formulas), edited on working copies. In
// defaults mode they are those new schematics copy: OK stores them, Cancel puts back those of the
// page's opening, "Default" sets all four to "3" at once. In a schematic's sheet they are the
// circuit's (its "Circuit" section's keys, else the defaults): OK writes the changed ones into the
// sheet's copy, "Default" takes the defaults, "Set Default" makes the four the defaults.
#pragma once
#include "gui/circuit_default_pages.h"
#include "gui/property_sheet.h"
#include "support/num_format.h"

class QLabel;

constexpr int kCirFormatTemplate = 3421;
constexpr int kCirFormatVoltageButton = 3424;
constexpr int kCirFormatPathDelayButton = 3423;
constexpr int kCirFormatWarningButton = 3425;
constexpr int kCirFormatFormulaButton = 3426;

class CCirFormatPage : public CPropertyPage2 {
    Q_OBJECT
public:
    explicit CCirFormatPage(CCircuitPageTarget target = {});
    void OnOK() override;
    void OnCancel() override;
    void OnDefault();
    void OnSetDefault();
    // A "Format..." button (0 to 3 in the order of the page's rows).
    void OnFormatButton(int which);
    const CNumFormat& Working(int which) const { return working_[which]; }
    QLabel* Label(int which) const { return labels_[which]; }

protected:
    void OnInitDialog() override;

private:
    void LoadFormats();
    void UpdateLabels();

    CCircuitPageTarget target_;
    CNumFormat working_[4];
    CNumFormat opened_[4];
    QLabel* labels_[4] = {};
};
