/*
 * Runs the property sheet of a 2D window: it picks and creates the pages, keeps two copies of the
 * plot records, and carries the pages' edits into the document. Apply and OK both save the undo
 * step first, then let the base class run the pages, then call ApplyToDocument. Apply goes on to
 * read the records back into set B and refreshes the pages, while OK writes further choices to the
 * rows. Cancel runs the pages' own cancel and drops the saved undo step. ShowProperties opens the
 * sheet modally from the view.
 */
#include "gui/plot_sheet.h"

#include "app/window_positions.h"
#include "app/window_settings.h"
#include "circuit/circuit_doc.h"
#include "gui/analysis_view.h"
#include "gui/colour_page.h"
#include "gui/fft_page.h"
#include "gui/format_page.h"
#include "gui/g2d_plot_page.h"
#include "gui/num_out_header_page.h"
#include "gui/numeric_output_page.h"
#include "gui/scope_page.h"
#include "gui/toolbar_bars.h"
#include "gui/toolbar_pages.h"
#include "gui/waveform_page.h"
#include "gui/main_frame_window.h"
#include "plots/g2d_doc.h"
#include "plots/plot_layout.h"
#include "plots/scale_edits.h"
#include "plots/stability_texts.h"

#include <QStatusBar>

CG2DPropSheet::CG2DPropSheet(CG2DView& view, int mode, int* startPage)
    : CPropertySheet2("Properties for %s", DialogPositionPoint("G2DProp"), &view, startPage),
      doc_(view.Document()), view_(&view)
{
    setObjectName("plotSheet");
    const std::vector<CPlot>* plots = doc_.PlotArray();
    // This count stays fixed for the sheet's life and bounds the copies between the document and
    // the two sets.
    constructed_ = plots ? static_cast<int>(plots->size()) : 0;
    plotCount_ = plotCountA_ = constructed_;
    probe_ = doc_.probeMode != 0;
    appliedScope_ = ScopeOptionsOf(doc_);
    const int current = doc_.cursorState.currentPlot;
    // A current plot outside the list falls back to curve 0: with 5 plots, both -1 and 7 select 0,
    // while 4 is kept.
    selectedCurve_ = mode == kSheetFirstPage || current < 0 || current >= plotCount_ ? 0 : current;
    if (mode == kSheetFirstPage && startPage)
        *startPage = 0;

    CG2DSheetPageInput input;
    input.documentKind = doc_.DocumentKind();
    input.analysisKind = AnalysisKind();
    input.probe = probe_;
    input.plotCount = plotCount_;
    input.plotCountAtOpening = plotCountA_;
    kinds_ = G2DSheetPages(input);
    // A kind may yield no page and then gets no tab, so a position in kinds_ need not be a tab
    // position.
    for (G2DSheetPage kind : kinds_)
        if (CPropertyPage2* page = CreatePage(kind))
            AddPage(page);
}

CG2DPropSheet::~CG2DPropSheet() = default;

int CG2DPropSheet::AnalysisKind() const
{
    return doc_.analysisKind;
}

CPropertyPage2* CG2DPropSheet::CreatePage(G2DSheetPage kind)
{
    // This runs from the constructor, when sets A and B are still empty; a page must not read
    // records from them before OnInitDialog has filled them. The plot, colour and scope pages are
    // remembered in members, the format and save pages are found later with findChild.
    switch (kind) {
    case G2DSheetPage::kPlot: return plotPage_ = new CG2DPlotPage(*this);
    case G2DSheetPage::kScalesAndFormats: return new CG2DFormatPage(*this);
    case G2DSheetPage::kFourier:
        return new CFFTPage(doc_.fourierParams, doc_.DocumentKind() == kFftOwnerFourier ? kFftOwnerFourier : kFftOwner2D,
                            AnalysisKind(), doc_.circuitDocument ? doc_.circuitDocument->GetThread() : nullptr);
    case G2DSheetPage::kColors: return colorPage_ = new CG2DColorPage(*this);
    case G2DSheetPage::kNumericOutput:
        // The performance and Fourier windows' page is theirs.
        return doc_.DocumentKind() == kDocKind2D ? new CG2DNumericOutputPage(doc_, AnalysisKind()) : nullptr;
    case G2DSheetPage::kScope: return scopePage_ = new CG2DScopePage(&doc_, AnalysisKind());
    case G2DSheetPage::kHeader: return new CG2DNumOutHeaderPage(doc_);
    case G2DSheetPage::kSaveCurves: return new CG2DWaveformPage(doc_, setA_, setB_);
    case G2DSheetPage::kToolBar: {
        // The page of the window's own bar (the 2D analysis windows have one).
        CToolBar2* bar = view_ ? CToolBar2::OfWindow(view_) : nullptr;
        return bar ? new CWindowToolBarPage(*bar) : nullptr;
    }
    default: return nullptr;
    }
}

void CG2DPropSheet::OnInitDialog()
{
    // The working copies: set A keeps the state at opening, set B is edited.
    if (const std::vector<CPlot>* plots = doc_.PlotArray()) {
        // Takes as many records as were counted at construction, so the plot list must not have
        // become shorter since. The sets are filled before the base class starts, so that anything
        // it sets up finds them ready.
        setA_.assign(plots->begin(), plots->begin() + constructed_);
        setB_ = setA_;
    }
    CPropertySheet2::OnInitDialog();
    SetTitleFor(doc_.circuitDocument ? static_cast<const CDoc&>(*doc_.circuitDocument) : doc_);
    auto* frame = qobject_cast<CMainFrameWindow*>(view_ ? view_->window() : nullptr);
    if (frame && frame->statusBar()->isVisibleTo(frame))
        CreateStatusBar();
}

void CG2DPropSheet::CopyPlotsFromDoc()
{
    std::vector<CPlot>* plots = doc_.PlotArray();
    if (!plots)
        return;
    // The group travels from set B to the document first, and only then the whole record travels
    // back. In the other order the edited group would be overwritten. The three bounds allow for a
    // plot list or a set B shorter than the count at opening.
    for (int i = 0; i < constructed_ && i < static_cast<int>(plots->size()) && i < static_cast<int>(setB_.size()); ++i) {
        (*plots)[static_cast<size_t>(i)].plotGroup = setB_[static_cast<size_t>(i)].plotGroup;
        setB_[static_cast<size_t>(i)] = (*plots)[static_cast<size_t>(i)];
    }
}

void CG2DPropSheet::RepaintViews()
{
    if (std::vector<CPlot>* plots = doc_.PlotArray())
        NumberPlotGroups(*plots);
    doc_.Notify(CDocChange::Run(CDocChangeKind::kSettings));
}

void CG2DPropSheet::ApplyToDocument()
{
    doc_.RefreshLimitsGrid();
    if (scopePage_ && scopePage_->IsInitialized()) {
        // "Keep Cursors on Same Branch" switched on: the right cursors join the left ones' branches.
        const bool sameBranch = doc_.cursorState.sameBranch;
        // The page has already stored the new flag in the document. The last applied value goes
        // back in for a moment, so that the call below starts from the old state and sees the
        // switch happen.
        doc_.cursorState.sameBranch = appliedScope_.flags[kScopeSameBranch] != 0;
        SetKeepCursorsOnSameBranch(doc_, sameBranch);
        // The stability margin texts the options no longer ask for go, those they ask for come.
        if (IsStabilityAnalysis(doc_) &&
            ScopeOptionsOf(doc_).flags != appliedScope_.flags) {
            // Clearing both flags makes the texts count as not yet placed before the old ones are
            // removed and new ones requested.
            doc_.stabilityRun.display.openLoopTextsPlaced = false;
            doc_.stabilityRun.display.nyquistTextsPlaced = false;
            RemoveStabilityTexts(doc_);
            StabilityText(doc_, nullptr, true);
        }
        // The new options become the baseline, so a second Apply without a change repeats neither
        // step above. This has to come after the comparison.
        appliedScope_ = ScopeOptionsOf(doc_);
    }
    RepaintViews();
}

void CG2DPropSheet::RefreshPages()
{
    if (plotPage_ && plotPage_->IsInitialized()) {
        plotPage_->FillCurveList();
        plotPage_->ShowSelectedRow();
    }
    if (auto* format = findChild<CG2DFormatPage*>(); format && format->IsInitialized())
        format->Refresh();
    if (colorPage_ && colorPage_->IsInitialized())
        colorPage_->RefreshCurveNames();
}

void CG2DPropSheet::SaveUndo()
{
    // One step for all that the sheet applies, the state at opening.
    if (!undoSaved_)
        undoSaved_ = SavePlotSettingsUndo(doc_, kPropertiesUndoName);
}

void CG2DPropSheet::ApplyPages()
{
    lastAction_ = kActionApply;
    // The undo step must be saved before the pages run, since they write into the document's
    // records. Set B is copied only after ApplyToDocument, and the pages refresh last so that they
    // show the applied state.
    SaveUndo();
    CPropertySheet2::ApplyPages();
    ApplyToDocument();
    CopyPlotsFromDoc();
    RefreshPages();
}

void CG2DPropSheet::OnOK()
{
    const int previous = lastAction_;
    lastAction_ = kActionOk;
    SaveUndo();
    // Visibility tells a refusal from a close, so it has to be read before the base class runs. A
    // sheet that was not visible beforehand goes on as accepted.
    const bool wasVisible = isVisible();
    CPropertySheet2::OnOK();
    // A page that refused its values keeps the sheet open and the document as it was.
    if (wasVisible && isVisible()) {
        lastAction_ = previous;
        return;
    }
    ApplyToDocument();
    if (plotPage_ && plotPage_->IsInitialized() && !probe_)
        WritePlotChoicesToRows(doc_, plotCount_, plotPage_->PlotTypesEnabled());
    if (auto* format = findChild<CG2DFormatPage*>(); format && format->IsInitialized() && !probe_)
        WriteScaleChoicesToRows(doc_, setA_, plotCount_);
    if (auto* save = findChild<CG2DWaveformPage*>(); save && save->IsInitialized() && !probe_)
        WriteSaveChoicesToRows(doc_);
    if (colorPage_ && colorPage_->IsInitialized() && !probe_)
        WriteCurveStylesToRows(doc_, plotCount_);
}

void CG2DPropSheet::OnCancel()
{
    if (lastAction_ == kActionOk)
        return;
    lastAction_ = kActionCancel;
    // view_ turns null when the view is destroyed under the open sheet. The dialog then just
    // closes, without running the pages or touching the document.
    if (!view_) {
        CDialog2::OnCancel();
        return;
    }
    CPropertySheet2::OnCancel();
    // The state at opening is back: what Apply saved to undo is no change.
    if (undoSaved_ && doc_.UndoRecord() && doc_.UndoRecord()->kind == kUndoPlotSettings)
        doc_.CancelUndoStep(false);
    RepaintViews();
}

// ---- The view's Properties ----

void CG2DView::ShowProperties()
{
    const CG2DFrame* frame = CG2DFrame::OfView(this);
    if (frame && frame->Running())
        return;
    // The Analysis Limits window edits the same document: it closes first.
    if (auto* main = qobject_cast<CMainFrameWindow*>(window())) {
        if (main->RunInProgress())
            return;
        main->CloseLimits();
    }
    // The sheet lives on the stack for the length of DoModal and gets the address of the stored
    // page setting, so the setting must outlive it.
    CG2DPropSheet sheet(*this, kSheetFromView, &WindowSettings().plotSheetPage);
    sheet.DoModal();
    setFocus();
}
