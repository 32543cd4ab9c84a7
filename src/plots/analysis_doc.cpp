/*
 * Ties analysis documents to their views, undo records and simulation runs, and keeps them in a
 * linked list. Document changes reach the views as notices, while CAnalysisDocList::RepaintViews
 * repaints on request at a limited rate. The list runs through the documents' own anaPrev and
 * anaNext, so a document can be in only one list at a time. The run methods at the end look at
 * slots of circuitDocument, mostly those below batchCount, and cope with a missing circuit and
 * with empty slots.
 */
#include "plots/analysis_doc.h"
#include "plots/plot_view_scales.h"
#include "plots/plot_sheet_pages.h"

#include "circuit/circuit_doc.h"
#include "plots/plot_object_edits.h"
#include "engine/run_driver.h"
#include "netlist/run_object.h"
#include "platform/tick_count.h"
#include "support/status_codes.h"
#include "support/math_error.h"
#include "support/workspace_state.h"

#include <vector>

namespace {

constexpr uint32_t kRepaintIntervalMs = 100;

} // namespace

int CANView::CloseDocumentView()
{
    WorkspaceState().openDocuments.Remove(document);
    return 0;
}

bool CANView::IsUncovered()
{
    return true;
}

void CANView::Repaint() {}

void CANView::OnDocChange(CDoc&, const CDocChange& change)
{
    // Progress of a run and cursor moves repaint whether or not the notice carries a redraw word.
    switch (change.kind) {
    case CDocChangeKind::kRunStarted:
    case CDocChangeKind::kPointsAdded:
    case CDocChangeKind::kBranchEnded:
    case CDocChangeKind::kRunEnded:
    case CDocChangeKind::kCursorsMoved:
        if (IsUncovered())
            Repaint();
        break;
    default:
        // New scales, edits: whatever carries a redraw word is drawn again.
        if (change.redraw && IsUncovered())
            Repaint();
        break;
    }
}

// Picks the views out of the observers anew at each call. The result is a copy of the pointers, so
// views may detach while a caller walks it.
std::vector<CANView*> CANDoc::Views() const
{
    std::vector<CANView*> views;
    for (CDocObserver* observer : Observers())
        if (auto* view = dynamic_cast<CANView*>(observer))
            views.push_back(view);
    return views;
}

void CANDoc::OnCloseDocument() {}

std::unique_ptr<CUndoRecord> CANDoc::MakeUndoRecord(int kind, const char* name)
{
    if (kind == kUndoPlotRanges)
        return std::make_unique<CPlotRangesUndoRecord>(kind, name);
    if (kind == kUndoSnapshot)
        return std::make_unique<CObjectListUndoRecord>(kind, name ? name : "");
    if (kind == kUndoPlotSettings)
        return std::make_unique<CPlotSettingsUndoRecord>(kind, name);
    return CDoc::MakeUndoRecord(kind, name);
}

// The record's actual type decides, not its kind number; types not handled here go to CDoc.
void CANDoc::ApplyUndoRecord(CUndoRecord& record)
{
    if (auto* settings = dynamic_cast<CPlotSettingsUndoRecord*>(&record)) {
        SwapPlotSettingsUndo(*this, *settings);
        Notify(CDocChange::UndoStep(0));
        return;
    }
    auto* ranges = dynamic_cast<CPlotRangesUndoRecord*>(&record);
    if (!ranges)
        return CDoc::ApplyUndoRecord(record);
    SwapScaleUndo(*this, *ranges);
    Notify(CDocChange::UndoStep(0));
}

int CANDoc::GetDocData()
{
    return 0;
}

void CANDoc::ClearPlotData() {}

CPlotCursors* CANDoc::GetCursorPlot(bool rightCursor)
{
    std::vector<CPlot>* plots = PlotArray();
    if (!plots || plots->empty())
        return nullptr;
    const int plot = cursorState.cursorPlot[rightCursor ? kRightCursor : kLeftCursor];
    // A cursor with a plot number out of range falls back to plot 0: with three plots, number 5
    // gives the first. The returned pointer leads into the plot vector and is good only until that
    // is rebuilt.
    const bool known = plot >= 0 && plot < static_cast<int>(plots->size());
    return &(*plots)[known ? static_cast<size_t>(plot) : 0].cursors;
}

// The links are overwritten without a look at their old values, so the document must not be in a
// list already. Into an empty list, either mode sets both head and tail.
void CAnalysisDocList::Add(CANDoc* doc)
{
    if (!doc)
        return;
    if (insertMode == 1) {
        doc->anaPrev = nullptr;
        doc->anaNext = head;
        if (head)
            head->anaPrev = doc;
        else
            tail = doc;
        head = doc;
    } else {
        doc->anaNext = nullptr;
        doc->anaPrev = tail;
        if (tail)
            tail->anaNext = doc;
        else
            head = doc;
        tail = doc;
    }
    ++count;
}

// Returns the document that followed, so that a caller can continue from there. The search comes
// first so that a document of another list leaves these links and the count alone.
CANDoc* CAnalysisDocList::Remove(CANDoc* doc)
{
    if (!doc)
        return nullptr;
    CANDoc* found = head;
    while (found && found != doc)
        found = found->anaNext;
    if (!found)
        return nullptr;
    CANDoc* next = doc->anaNext;
    if (doc->anaPrev)
        doc->anaPrev->anaNext = next;
    else
        head = next;
    if (next)
        next->anaPrev = doc->anaPrev;
    else
        tail = doc->anaPrev;
    doc->anaNext = nullptr;
    doc->anaPrev = nullptr;
    --count;
    return next;
}

void CAnalysisDocList::DestroyAll()
{
    while (head) {
        CANDoc* doc = head;
        // Taken out before it is closed, so the list holds no link to it whatever closing does,
        // and head moves on at each pass.
        Remove(doc);
        doc->OnCloseDocument();
    }
}

void CAnalysisDocList::CloseViews()
{
    // Closing a view may take its document out of this list, so the views are gathered first.
    std::vector<CANView*> views;
    for (CANDoc* doc = head; doc; doc = doc->anaNext)
        for (CANView* view : doc->Views())
            views.push_back(view);
    for (CANView* view : views)
        view->CloseDocumentView();
}

void CAnalysisDocList::CallFlagged()
{
    // anaNext is read after ClearPlotData, so that call must leave the document in the list.
    for (CANDoc* doc = head; doc; doc = doc->anaNext)
        if ((doc->analysisFlags & kAnalysisClearsPlotData) && !doc->Views().empty())
            doc->ClearPlotData();
}

int CAnalysisDocList::RepaintViews(bool uncoveredOnly, bool force)
{
    int result = 0;
    for (CANDoc* doc = head; doc; doc = doc->anaNext) {
        std::vector<CANView*> views = doc->Views();
        if (uncoveredOnly)
            std::erase_if(views, [](CANView* view) { return !view->IsUncovered(); });
        if (views.empty())
            continue;
        // Fetched even when the interval below suppresses the drawing, so its status is still
        // reported.
        const int status = doc->GetDocData();
        const uint32_t now = TickCount();
        // After a repaint at tick 1000, a call at 1100 draws nothing and one at 1101 does. The
        // repainted flag lets the first call through whatever the tick is.
        if (force || !doc->repainted || now - doc->lastRepaintTick > kRepaintIntervalMs) {
            for (CANView* view : views)
                view->Repaint();
            doc->lastRepaintTick = now;
            doc->repainted = true;
        }
        // With several failures the last one in list order is returned; the math error is asked
        // for only when there was none.
        if (status != 0)
            result = status;
    }
    if (result != 0)
        return result;
    return math_geterror(nullptr);
}

// ---- the runs of the analysis ----

void CANDoc::DeleteExtraThreads()
{
    CCTDoc* circuit = circuitDocument;
    if (!circuit)
        return;
    circuit->slotsPrepared = 0;
    slotsPrepared = 0;
    batchCount = 0;
    slotsInUse = 0;
    // Starts at 1, so the run in slot 0 survives.
    for (int index = 1; index < circuit->slotsInUse; ++index) {
        CThread* run = circuit->SlotThread(index);
        if (!run)
            continue;
        // Must precede DeleteSlot, because it needs the run.
        run->Site().DropPlotExpressions(*run);
        circuit->DeleteSlot(index);
    }
}

CThread* CANDoc::FindThreadByRun(int runNumber, int storedOnly) const
{
    if (!circuitDocument)
        return nullptr;
    for (int index = 0; index < batchCount; ++index) {
        CThread* run = circuitDocument->SlotThread(index);
        // The first run with the number settles the search: if storedOnly is set and its
        // branchIndex is 0, the answer is null and later slots are not tried.
        if (run && run->runNumber == runNumber)
            return !storedOnly || run->branchIndex != 0 ? run : nullptr;
    }
    return nullptr;
}

CThread* CANDoc::GetLastThread() const
{
    if (!circuitDocument)
        return nullptr;
    // Searches downwards past empty slots and stops before slot 0; the circuit's own thread is the
    // fallback.
    for (int index = batchCount - 1; index >= 1; --index)
        if (CThread* run = circuitDocument->SlotThread(index))
            return run;
    return circuitDocument->GetThread();
}

void CANDoc::CollectRunResults(int* status, int* anyFlag, int* warnings, int* setupFailure)
{
    // These two are cleared even when there is no circuit. status and anyFlag are not: they carry
    // over what the caller passed in, and anyFlag is only ever raised.
    if (warnings)
        *warnings = 0;
    if (setupFailure)
        *setupFailure = 0;
    if (!circuitDocument || !status)
        return;
    CThread* main = circuitDocument->GetThread();
    for (int index = 0; index < batchCount; ++index) {
        CThread* run = circuitDocument->SlotThread(index);
        if (!run)
            continue;
        // The first error wins. Runs with errorStatus 0, 7 and 9 leave 7, and the third only
        // raises anyFlag.
        if (*status != 0) {
            if (anyFlag)
                *anyFlag = 1;
        } else {
            if (run->errorStatus != 0) {
                *status = run->errorStatus;
                // The text belonging to this status is held by the run, so it is copied to the
                // main thread; slot 0 is left out, and an empty text does not overwrite the main
                // one.
                if (*status == kStatusTextStoredAside && index != 0 && main && !run->errorText.empty())
                    main->errorText = run->errorText;
            }
            if (anyFlag && (*status != 0 || run->stopRequest || run->regeneratedFlag))
                *anyFlag = 1;
        }
        // Gathered from each run present, also after an error has been found.
        if (warnings && run->warningsFlag)
            *warnings = 1;
        if (setupFailure && run->setupFailedFlag)
            *setupFailure = 1;
        if (run->furtherOutcomeFlag)
            furtherOutcome = 1;
    }
}
