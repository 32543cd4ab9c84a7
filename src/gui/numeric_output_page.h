// The "Numeric Output" page in its defaults mode: the numeric-output choices that new analysis
// (template 1968), performance and Fourier plots (template 1970) start with, and their X and Y
// number formats (and, for the analysis plots, the format of the other output values). The page
// of a window's own plot sheet (the curve list, the file name, the printing limits) is not built.
#pragma once
#include "gui/property_sheet.h"
#include "plots/plot_default_records.h"

#include <map>

class QCheckBox;
class QComboBox;
class QLabel;

constexpr int kNumOutDefaultsAnalysisTemplate = 1968;
constexpr int kNumOutDefaultsPlotTemplate = 1970;
constexpr int kNumOutIncludeOutput = 1971;
constexpr int kNumOutIncludeModels = 1972;
constexpr int kNumOutIncludeValues = 1974;
constexpr int kNumOutLayoutList = 1981;
constexpr int kNumOutXFormat = 1994;
constexpr int kNumOutYFormat = 1995;
constexpr int kNumOutOtherFormat = 1991;

class CG2DNumericOutputPage : public CPropertyPage2 {
    Q_OBJECT
public:
    // The defaults of window kind 5 (analysis plots), 12 (performance) or 13 (Fourier).
    CG2DNumericOutputPage(int templateId, int windowKind);

    // The checks and the layout into the kind's defaults, the working formats into its formats.
    void OnOK() override;
    // The defaults and formats as they were when the page opened (also after "Default").
    void OnCancel() override;
    // "Default": the kind's built-in numeric-output defaults, shown; the page modified.
    void OnDefault();
    // A "Format" button: 0 X, 1 Y, 2 the other output values.
    void EditFormat(int which);

    QCheckBox* Check(int id) const;
    QComboBox* Layout() const { return layout_; }
    const CNumFormat& Working(int which) const { return working_[which]; }
    QLabel* FormatLabel(int which) const { return labels_[which]; }

protected:
    void OnInitDialog() override;

private:
    NumOutDefaults& Record() const;
    CPlotDefaultRecord& Plot() const;
    void LoadControls();
    void UpdateEnabling();
    void ShowFormats();

    int windowKind_;
    std::map<int, QCheckBox*> checks_;
    QComboBox* layout_ = nullptr;
    QLabel* labels_[3] = {};
    CNumFormat working_[3];
    NumOutDefaults openedRecord_;
    CNumFormat openedFormats_[3];
};
