// The "Scope" page of the plot property sheet: the window's view options (data points, tokens,
// ruler, plus marks, the grids, the baseline), the stability margin displays, the horizontal
// cursor, the trackers, the cursor options and the mouse mode a window takes when a run ends,
// edited on a working copy. Without a document (the preferences' defaults) it edits the program-
// wide defaults of the analysis plots, and "Set Default" is hidden.
#pragma once
#include "gui/property_sheet.h"
#include "plots/scope_options.h"

#include <array>

class CG2DDoc;
class CPageSheet;
class QButtonGroup;
class QCheckBox;
class QPushButton;

constexpr int kScopePageTemplate = 17801;
constexpr int kScopeDefaultButton = 1348;
constexpr int kScopeSetDefaultButton = 1349;

class CG2DScopePage : public CPropertyPage2 {
    Q_OBJECT
public:
    // The page on a document of analysisKind; null: the program-wide defaults.
    CG2DScopePage(CG2DDoc* document, int analysisKind);

    // The working copy into the document (the defaults without one).
    void OnOK() override;
    // The state at opening back, unless the sheet already ended with OK.
    void OnCancel() override;
    // "Default", "Set Default".
    void OnDefault();
    void OnSetDefault();
    // A check box or mode button was clicked: the controls into the working copy, then the rule of
    // the options that exclude each other; the page is modified.
    void OnOptionCommand(int command);

    const CScopeOptions& Working() const { return working_; }
    const CScopeOptions& Opened() const { return opened_; }
    QCheckBox* Check(int command) const;
    QPushButton* Button(int id) const;

protected:
    void OnInitDialog() override;

private:
    void ShowOptions();
    void ReadControls();
    bool MarginsAllowed() const;

    CG2DDoc* document_;
    int analysisKind_;
    CScopeOptions working_;
    CScopeOptions opened_;
    std::array<QCheckBox*, kScopeOptionCount> checks_{};
    QButtonGroup* modes_ = nullptr;
    QPushButton* default_ = nullptr;
    QPushButton* setDefault_ = nullptr;
};
