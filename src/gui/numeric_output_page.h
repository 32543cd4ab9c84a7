// The "Numeric Output" page. In its defaults mode the numeric-output choices that new analysis
// (template 1968), performance and Fourier plots (template 1970) start with, and their X and Y
// number formats (and, for the analysis plots, the format of the other output values). On a 2D
// window's plot sheet (template 1967) the window's own choices: which sections the report holds,
// its table layout, the range it prints, the file it goes to ("Auto": the name beside the circuit)
// and the format of the other output values, with "Default" (the defaults of new windows, fitted
// to the analysis) and "Set Default".
#pragma once
#include "gui/property_sheet.h"
#include "plots/plot_default_records.h"

#include "plots/g2d_doc.h"

#include <map>

class CG2DDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

constexpr int kNumOutDocumentTemplate = 1967;
constexpr int kNumOutDefaultsAnalysisTemplate = 1968;
constexpr int kNumOutDefaultsPlotTemplate = 1970;
constexpr int kNumOutIncludeOutput = 1971;
constexpr int kNumOutIncludeModels = 1972;
constexpr int kNumOutIncludeValues = 1974;
constexpr int kNumOutLayoutList = 1981;
constexpr int kNumOutXFormat = 1994;
constexpr int kNumOutYFormat = 1995;
constexpr int kNumOutOtherFormat = 1991;
constexpr int kNumOutBeginEdit = 1989;
constexpr int kNumOutEndEdit = 1990;
constexpr int kNumOutHideNonSelected = 1993;
constexpr int kNumOutFileEdit = 1998;
constexpr int kNumOutAutoFile = 1999;
constexpr int kNumOutBrowse = 1363;

class CG2DNumericOutputPage : public CPropertyPage2 {
    Q_OBJECT
public:
    // The defaults of window kind 5 (analysis plots), 12 (performance) or 13 (Fourier).
    CG2DNumericOutputPage(int templateId, int windowKind);
    // The page of a 2D window's sheet on the document's settings, in an analysis of analysisKind.
    CG2DNumericOutputPage(CG2DDoc& document, int analysisKind);

    // The checks and the layout into the kind's defaults, the working formats into its formats.
    void OnOK() override;
    // The defaults and formats as they were when the page opened (also after "Default").
    void OnCancel() override;
    // "Default": in defaults mode the kind's built-in numeric-output defaults; on a window the
    // defaults of new windows, fitted to the analysis. Shown; the page modified.
    void OnDefault();
    // "Set Default" (a window's page): its choices become the defaults of new windows (without the
    // printing range), with its format of the other output values.
    void OnSetDefault();
    // A "Format" button: 0 X, 1 Y, 2 the other output values.
    void EditFormat(int which);

    QCheckBox* Check(int id) const;
    QComboBox* Layout() const { return layout_; }
    const CNumFormat& Working(int which) const { return working_[which]; }
    QLabel* FormatLabel(int which) const { return labels_[which]; }
    QLineEdit* Edit(int id) const;

protected:
    void OnInitDialog() override;

private:
    void BuildControls();
    void BuildDocumentControls(class QGridLayout* grid);
    void ShowFileName();
    // The document's settings as the checks' record, and the checks' record back into them.
    NumOutDefaults FromDocument() const;
    void ToDocument(const NumOutDefaults& record);
    NumOutDefaults& Record() const;
    CPlotDefaultRecord& Plot() const;
    void LoadControls();
    void UpdateEnabling();
    void ShowFormats();

    int windowKind_;
    CG2DDoc* document_ = nullptr;
    int analysisKind_ = 0;
    CNumericOutputSettings openedSettings_;
    mutable NumOutDefaults workingRecord_;
    QLineEdit* fileEdit_ = nullptr;
    QCheckBox* autoFile_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* begin_ = nullptr;
    QLineEdit* end_ = nullptr;
    std::map<int, QCheckBox*> checks_;
    QComboBox* layout_ = nullptr;
    QLabel* labels_[3] = {};
    CNumFormat working_[3];
    NumOutDefaults openedRecord_;
    CNumFormat openedFormats_[3];
};
