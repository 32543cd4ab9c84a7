// The property sheet of a 2D analysis window ("Properties for <circuit>"): its pages edit working
// copies of the document's plot records and Apply or OK write them into the document, as one undo
// step ("Properties"); Cancel throws them away (after an Apply it puts the state at opening back).
//
// What a page reaches through its sheet:
//   - Document(): the analysis document.
//   - SetB(): the edited plot records (one per plot constructed), the records the pages change;
//     SetA(): the records as they were at opening, which a page stores back on Cancel. PlotCount()
//     curves are listed (set B), PlotCountA() were listed at opening (set A).
//   - SelectedCurve() / SetSelectedCurve(): the curve the plot and format pages show, shared.
//   - LastAction(): kActionNone until the first button, then kActionApply after every Apply,
//     kActionOk or kActionCancel; a page's OnCancel does nothing after OK.
// The sheet calls each shown page's OnOK on Apply and OK (before it writes set B into the
// document: the page stores its fields into the document records there) and OnCancel on Cancel.
// The pages are made by CreatePage, one case per kind of G2DSheetPages (plots/plot_sheet_pages.h).
#pragma once
#include "gui/property_sheet.h"
#include "plots/plot.h"
#include "plots/plot_sheet_pages.h"
#include "plots/scope_options.h"

#include <QPointer>

#include <vector>

class CG2DDoc;
class CG2DView;
class CG2DPlotPage;
class CG2DScopePage;
class CG2DColorPage;

// Last actions of the sheet (the id of the Apply button; OK; Cancel).
constexpr int kActionNone = -1;
constexpr int kActionApply = 12321;
constexpr int kActionOk = 1;
constexpr int kActionCancel = 2;

// Opening modes: 1 from the view's Properties; 2 on the first page with curve 0 selected.
constexpr int kSheetFromView = 1;
constexpr int kSheetFirstPage = 2;

// The name of the sheet's undo step.
constexpr const char* kPropertiesUndoName = "Properties";

class CG2DPropSheet : public CPropertySheet2 {
    Q_OBJECT
public:
    // The sheet of the view's document; startPage: the caller's remembered page (may be null).
    CG2DPropSheet(CG2DView& view, int mode, int* startPage);
    ~CG2DPropSheet() override;

    CG2DDoc& Document() const { return doc_; }
    bool ProbeMode() const { return probe_; }
    int AnalysisKind() const;
    std::vector<CPlot>& SetA() { return setA_; }
    std::vector<CPlot>& SetB() { return setB_; }
    int PlotCount() const { return plotCount_; }
    int PlotCountA() const { return plotCountA_; }
    int SelectedCurve() const { return selectedCurve_; }
    void SetSelectedCurve(int curve) { selectedCurve_ = curve; }
    int LastAction() const { return lastAction_; }
    // The pages the sheet shows (in tab order) and the plot page (null when absent).
    const std::vector<G2DSheetPage>& PageKinds() const { return kinds_; }
    CG2DPlotPage* PlotPage() const { return plotPage_; }
    CG2DScopePage* ScopePage() const { return scopePage_; }
    CG2DColorPage* ColorPage() const { return colorPage_; }

    // Set B becomes a copy of the document's records (the applied state); each document record
    // first takes set B's plot group.
    virtual void CopyPlotsFromDoc();
    // Writes the sheet's settings into the document: the plots are numbered again and the views
    // repaint.
    virtual void ApplyToDocument();
    // The pages show set B again.
    void RefreshPages();

    void ApplyPages() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    // The page of a kind, or null for the pages this program does not have yet.
    CPropertyPage2* CreatePage(G2DSheetPage kind);
    void RepaintViews();
    // Before the first Apply or OK: the document's undo step of the sheet.
    void SaveUndo();

    CG2DDoc& doc_;
    QPointer<CG2DView> view_;
    bool probe_ = false;
    int plotCount_ = 0;
    int constructed_ = 0;
    int plotCountA_ = 0;
    int selectedCurve_ = 0;
    int lastAction_ = kActionNone;
    bool undoSaved_ = false;
    std::vector<CPlot> setA_;
    std::vector<CPlot> setB_;
    std::vector<G2DSheetPage> kinds_;
    CG2DPlotPage* plotPage_ = nullptr;
    CG2DScopePage* scopePage_ = nullptr;
    CG2DColorPage* colorPage_ = nullptr;
    CScopeOptions appliedScope_;   // the view options the document had when last applied
};
