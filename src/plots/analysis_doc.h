// The analysis-document base as the support code sees it: its place in the list of its circuit's
// analysis documents, its view, and the operations the list calls on every document. The window
// work derives the real documents and views from these.
#pragma once
#include "support/document.h"
#include "netlist/analysis_site.h"
#include "netlist/model_notes.h"
#include "run/run_context.h"
#include "plots/curve_save.h"
#include "plots/fft_params.h"
#include "plots/performance_functions.h"
#include "plots/plot_object.h"
#include "plots/plot_cursors.h"
#include "plots/plot_scales.h"
#include "plots/plot_view_scales.h"
#include "plots/plot_view_settings.h"
#include "plots/row_curves.h"
#include "plots/text_macros.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CANDoc;
class CCTDoc;
class CThread;
struct CMessageSource;

// Set in an analysis document's flag word when its plot data is cleared on request (CallFlagged).
constexpr uint32_t kAnalysisClearsPlotData = 0x400;

// A view of an analysis document: one of the document's observers (CANDoc::Subscribe); it hears
// of the document's runs (run started, points added, branch ended, run ended) and redraws.
class CANView : public CDocObserver {
public:
    explicit CANView(CANDoc* doc = nullptr) : document(doc) {}
    // A view that is not covered repaints as the run goes: when it starts, as points are added,
    // when a branch and when the run ends.
    void OnDocChange(CDoc& doc, const CDocChange& change) override;

    // Takes the view's document out of the open-documents list and closes the view's frame; the
    // status of the main frame's refresh.
    virtual int CloseDocumentView();
    // Whether the window is the active child window, or not wholly covered by it.
    virtual bool IsUncovered();
    // Invalidates the window without erasing and updates it at once.
    virtual void Repaint();
    // The plot page the view shows (a window without pages shows its first).
    virtual int ShownPage() const { return 0; }

    CANDoc* document;
};

// An analysis document is the analysis site of its runs and owns their run context.
class CANDoc : public CDoc, public CAnalysisSite {
public:
    // A new document draws in the program's default styles of analysis plots.
    CANDoc()
    {
        runContext.SetSite(this);
        CopyAnalysisPlotStyles(*this);
    }
    CANDoc(const CANDoc&) = delete;
    CANDoc& operator=(const CANDoc&) = delete;

    // What the runs of this analysis share (CThread::Context()).
    CRunContext runContext;

    virtual void OnCloseDocument();
    // Undo records of kind 13 hold the ranges of every plot (plots/plot_view_scales.h); a step
    // swaps them with the live ones and the views repaint.
    std::unique_ptr<CUndoRecord> MakeUndoRecord(int kind, const char* name) override;
    void ApplyUndoRecord(CUndoRecord& record) override;
    // Recomputes the document's data; 0 or a status.
    virtual int GetDocData();
    virtual void ClearPlotData();
    // The cursors that cursor expressions read: those of the plot the left cursor follows, or with
    // rightCursor the right one (the first plot when that plot is gone); null when the document has
    // no plot.
    virtual CPlotCursors* GetCursorPlot(bool rightCursor);

    // ---- text macros (plots/text_macros.h) ----
    // The text with its macros expanded for a run (null: the circuit's main run). The base expands
    // the .DEFINE symbols ("$NAME$") and the document macros; the plot documents add the macros of
    // their runs.
    virtual std::string ExpandTextMacros(CThread* run, const std::string& text,
                                         const CTextMacroRequest& request) const;

    // ---- What the expression evaluator asks of the document ----
    // Frees the text tables of the run's plots (after the Fourier store of an expression could not
    // grow). The plot documents override it; the base has no such tables.
    virtual void ClearPlotTextTables(CThread* run, int flag) {}
    bool monteCarloEnabled = false;         // the document runs Monte Carlo cases
    bool monteCarloFromSecondCase = false;  // case 1 is the nominal run; random values from case 2
    bool monteCarloEliminateOutliers = false;  // a Gauss draw outside nominal +- tolerance is drawn again

    // ---- The runs of the analysis (the slots of its circuit document) ----
    // Drops the extra run objects: the slots prepared of both documents become 0, the batch count
    // and the slots in use are reset, and every run object of the slots from 1 below the circuit's
    // slots in use is destroyed (its plot expressions dropped first) and its slot cleared.
    void DeleteExtraThreads();
    // The first run object of the slots below the batch count whose run number is runNumber; with
    // storedOnly only when its branch index is non-zero. Null when none.
    CThread* FindThreadByRun(int runNumber, int storedOnly) const;
    // The run object of the highest non-empty slot from the batch count down to slot 1, else slot 0;
    // null when there is none.
    CThread* GetLastThread() const;
    // Gathers the outcome of the runs below the batch count: the first error status into *status
    // (an exception's text reported in an extra slot is copied to slot 0), *anyFlag 1 when any run
    // failed, stopped early or was regenerated, *warnings and *setupFailure from the runs' flags.
    // Any pointer but status may be null.
    void CollectRunResults(int* status, int* anyFlag, int* warnings, int* setupFailure);

    CCTDoc* circuitDocument = nullptr;   // the circuit the analysis runs on
    int32_t batchCount = 0;              // run objects started in the current batch of cases
    int32_t slotsPrepared = 0;           // mirrored from the circuit document
    int32_t slotsInUse = 0;              // slots the current run sequence uses
    int32_t furtherOutcome = 0;          // set when a run hands on its further outcome flag

    CANDoc* anaNext = nullptr;   // links of the circuit's analysis-document list
    CANDoc* anaPrev = nullptr;
    // The views among the document's observers, in the order they subscribed; empty when it has none.
    std::vector<CANView*> Views() const;
    uint32_t analysisFlags = 0;
    uint32_t lastRepaintTick = 0;
    bool repainted = false;      // whether lastRepaintTick holds a repaint yet
    std::vector<CModelNote> modelNotes;
    // The last values typed into the Go To X and Go To Y sheets (plots/goto_values.h).
    std::string goToX;
    std::string goToY;
    // The function the Go To Performance sheet used last (its kind, curve and Boolean).
    CPerformanceSpec lastPerformance;
    // The argument texts typed per performance function, which the Performance page shows again;
    // the analysis kind's defaults until the page first opens (performanceArgTextsSet).
    CPerformanceArgTexts performanceArgTexts;
    bool performanceArgTextsSet = false;
    // The look new Performance Tags take (plots/performance_tags.h).
    CPerformanceTagLook performanceTagLook;
    std::vector<CAnalysisWarning> warnings;
    std::vector<CAnalysisWarning>* AnalysisWarnings() override { return &warnings; }
    std::vector<CModelNote>* ModelNotes() override { return &modelNotes; }
    // A transient, AC or DC sweep document waits at its points as its animation settings ask
    // (plots/animation_pause.h); the other documents never wait.
    int PauseLoop(CThread& run) override;

    // ---- waveform store ----
    // The stored value of a column at a point index for a run (null: the document's own values).
    // A document without stored values reads the shared 0.0 and ignores writes.
    virtual const double* GetValue(CThread* run, int column, int pointIndex);
    virtual void SetValue(CThread* run, int column, int pointIndex, const double* value) {}
    // ---- end: waveform store ----
    // ---- stored results ----
    // What expressions read of the document's stored results (plots/stored_results.cpp). Rows are
    // numbered from 0; the rows made for branch expressions come after branchRowBase.
    // The index of the branch expression text (any case), appended when absent; -1 when the document
    // keeps no branch expressions.
    // where (may be null): the statement of the row whose expression reads it.
    virtual int RegisterBranchExpression(const char* text, const CMessageSource* where = nullptr)
    {
        return -1;
    }
    // The stability results of a case (PM_RE ... STABILITY_FP read them); null when none were computed.
    virtual const struct CStabilityResult* StabilityResultOf(int caseIndex) const { return nullptr; }
    // The curve of a row in a case; false when the row or the case has none.
    virtual bool GetRowCurve(int row, int caseIndex, CRowCurve& curve) { return false; }
    // The number of cases the document's run sequence has.
    virtual int GetCaseCount() const { return 0; }
    // The rows expressions may refer to by their texts.
    virtual int GetRowCount() const { return 0; }
    // 5 for the 2D plot documents (their rows are matched by FindPlotRowByText).
    virtual int DocumentKind() const { return 0; }
    virtual bool GetRowTexts(int row, CRowTexts& texts) const { return false; }
    // The row's Y (column) at x, searched from hint up to curve.last (interpolated up to the run's
    // integration order, linear at the ends); the index where the search stopped.
    int GetYAtX(CThread* run, double& out, double x, const CRowCurve& curve, int column, int hint);
    // After a run: the DIFA and DIFD rows' error points go to the batch log (compacting digital
    // rows first), and a DIFA row that failed somewhere sets difaDifference. The plot documents
    // override it; the base has no such rows.
    virtual void ReportExpressionErrors() {}
    int32_t difaDifference = 0;
    int32_t branchRowBase = -1;
    // Branches per case of expr@n: a DC sweep keeps a branch per value of its variable 2.
    int32_t branchCaseStride = 1;
    std::vector<CMeasureResult> measureResults;
    // While not -1, measurement references read this case instead of the evaluated curve's branch
    // (a run whose store holds one case at a time).
    int32_t measureCaseOfRows = -1;
    int32_t errorsReported = 0;
    // ---- end: stored results ----

    // ---- graphic objects (plots/plot_object_list.cpp) ----
    // The window's graphic objects, in drawing order; the document owns them.
    CPlotObjectList objects;
    // Where Paste puts the object clipboard: the last mouse press in the window, moved on by each
    // paste (AdvancePastePoint).
    WinPoint pastePoint;
    // A new object with the list's defaults, at the head of the list (atHead) or at its end.
    CPlotObject& NewGraphicObject(bool atHead = false);
    // Deletes every object the document made itself (origin 6); called before the plot data is
    // rebuilt.
    void RemoveGeneratedObjects();
    bool HasGeneratedObjects() const;
    // The undo step of the objects (plots/plot_object_edits.cpp): a snapshot record (kind 12) holds
    // a copy of the object list, and a step swaps it with the live list.
    int SaveUndo(const char* name) override;
    void UndoRedoStep() override;
    // An edit of the window is an edit of its circuit: the circuit document hears of it and is
    // marked changed (its runs are not made stale: the objects are no input of a run).
    void NotifyChanged() override;
    // The number format of the values formulas in texts show; null: six significant digits.
    const CNumFormat* GetFormulaFormat() const;
    // ---- end: graphic objects ----
    // Which plots the cursors follow, the cursor function and its options (plots/plot_cursors.h).
    CCursorState cursorState;
    // The FFT parameters of the Fourier functions of the plots (plots/fft_params.h).
    CFFTParams fourierParams;
    // Where and how the chosen curves are saved (plots/curve_save.h).
    CCurveSaveSettings curveSave;

    // ---- plot scales (plots/plot_doc_scales.cpp) ----
    // The document's plots; null when it keeps none.
    virtual std::vector<CPlot>* PlotArray() { return nullptr; }
    CGridSettings grid;            // division counts of the axes, the text line height
    CScaleEnables scaleEnables;    // "Enable X Scaling", "Enable Y Scaling"
    int32_t sameYScales = 0;       // "Same Y Scales for Each Plot Group"
    int32_t staticGrids = 0;       // every grid uses the division counts, not the plots' own steps
    int32_t keepXScalesSame = 0;   // "Keep X Scales the Same": a range edit reaches every plot of that X
    int32_t saveRangeEdits = 0;    // "Save Range Edits": the sheet's range edits go into the plot rows
    CViewOptions viewOptions;
    CPlotStyles plotStyles;
    int32_t drawingSuspended = 0;  // while set the plots are not drawn (trial runs of a 2D window)
    int32_t paneCount = 1;         // panes of a split window
    // Stores new limits of an axis when ValidAxisLimits accepts them; 1 when stored, 0 when refused.
    int SetAxisLimits(int plot, int axis, double low, double high);
    // Exchanges the limits so that the axis runs up (ascending) or down.
    void OrderAxisLimits(bool ascending, int plot, int axis);
    // The number formats of both axes of every plot.
    void PrepareAllAxisFormats();
    // The number formats of a plot and its transforms in every pane, from the plot areas the layout
    // set.
    void RebuildAxisMappings(int plot);
    // Every digital plot gets the Y limits 0 .. 20; the scales are rounded and the current limits
    // and steps of both axes become the limit scales of every plot.
    void ResetDigitalRanges();
    // 1 when a point lies in the plot's area of a pane grown by margin (inside the chart's circle
    // for polar and Smith plots); 0 for an empty area.
    int PointInPlot(int pane, int plot, WinPoint point, int margin);
    // Empties the data extent of every plot, so that the next scaling starts afresh.
    void ResetPlotRanges();
    // 0 when the document has no plots or a visible plot has no point yet.
    int AllPlotsHaveData();
    // Rounds every automatic range to readable limits (NiceScale), fixes the axes and keeps the
    // results; with rebuild the transforms are rebuilt. 1 when some range moved by more than one
    // part in a million against its saved value.
    int RoundAutoRanges(bool rebuild, bool yOnly);
    // Gives the plots of each pane and plot group 1 .. 19 common ranges of axes firstAxis .. lastAxis.
    void ShareGroupScales(int firstAxis, int lastAxis);
    // Decides which plot of each pane and group draws the group's Y axis.
    void AssignAxisOwners();

    // ---- plot refresh (plots/plot_refresh.cpp) ----
    // The range of an axis that the 2D analysis itself gives (the time of a transient's "T", the
    // frequencies of an AC run's "F", the sweep of a DC run's "DCINPUT1"; a polar X and a Smith
    // chart keep theirs): 1 with low and high filled in, else 0.
    int GetAnalysisRange(const CPlot& plot, int axis, double* low, double* high);
    // Takes the analysis range of the axis when there is one (a logarithmic axis from 0 starts at
    // the data's low end, or 1e-9), with its span and a major step per grid division; 1 when it did.
    int ApplyAnalysisRange(CPlot& plot, int axis);
    // 1 when some visible plot has an automatic axis, in a document that is not probing or quiet.
    int HasAutoScaledAxis();
    // The raw ranges of the automatic axes of every visible plot from the extents of their data
    // (an empty range widened, one of all zeros -1 .. 1 and marked degenerate). With visibleOnly
    // only the Y axes, each from the stored points whose X lies inside the plot's X scale; 0 (and
    // nothing changed after the plot) when a plot has no such point. 1 otherwise.
    int ComputeAutoRanges(bool visibleOnly = false);
    // The smallest and largest stored Y of the plot's points whose X lies inside its X scale; false
    // when no point does.
    bool VisibleYRange(const CPlot& plot, double* low, double* high);
    void ClearDegenerateFlags();
    // Rescales the automatic axes (raw ranges, group scales, rounding) and tells the views
    // (kSettings; with the redraw word when redraw is asked and a range moved or rescaled is set).
    // Nothing while a visible plot has no point. 1 when the views were asked to draw again.
    int RefreshPlots(bool rescaled, bool redraw);
    // The refresh by a run's progress (fraction of its range done): once past a quarter and once
    // past half of the run, in the first case only and never in a distortion run; force refreshes
    // anyway.
    void RefreshPlotsOnProgress(double fraction, bool force, int caseIndex);
    // Before a run: no progress refresh happened yet.
    void ClearProgressRefreshes();
    int32_t progressRefreshed[2] = {0, 0};   // refreshed past 25 % and past 50 % of the run
    int32_t autoScaledAxes = 0;              // HasAutoScaledAxis when the run made its plots
};


// The analysis documents of one circuit, linked through their anaNext/anaPrev fields; it does not
// own them.
class CAnalysisDocList {
public:
    CANDoc* head = nullptr;
    CANDoc* tail = nullptr;
    int32_t count = 0;
    int32_t insertMode = 2;   // 1: Add links at the front; other values: at the back

    void Add(CANDoc* doc);
    // The document that followed doc, or null when doc is null or not in the list. Clears its links.
    CANDoc* Remove(CANDoc* doc);
    // Unlinks the head document and calls its OnCloseDocument until the list is empty.
    void DestroyAll();
    // Closes the view of every document that has one.
    void CloseViews();
    // Clears the plot data of every document that has a view and the kAnalysisClearsPlotData flag.
    void CallFlagged();
    // Recomputes and repaints the views (only the uncovered ones when asked); a view is repainted at
    // most once per 100 ms unless forced. The last non-zero data status, else the pending math error.
    int RepaintViews(bool uncoveredOnly, bool force);
};

