/*
 * Holds the run slots and analysis documents of one circuit and lets the rest of the program find
 * the current run. The constructor makes slot 0 on the document's own circuit and view; the other
 * slots stay null until GetRunThread first asks for them. CreateAnalysisDocs is a separate, later
 * step that also gives slot 0 its way to the limits of an analysis. ConnectRunSlots registers the
 * lookups that lead from the running document and the calling thread to a run.
 */
#include "circuit/circuit_doc.h"
#include "plots/mc_doc.h"
#include "support/text_copy.h"
#include <strings.h>

#include "support/workspace_state.h"
#include "platform/file_names.h"
#include "engine/thread_count.h"
#include "platform/tick_count.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/plot_default_records.h"
#include "netlist/circuit_run.h"
#include "support/current_run.h"
#include "netlist/run_object.h"
#include "netlist/spice_type.h"
#include "support/fp_guard.h"
#include "support/status_codes.h"

#include <algorithm>
#include <new>
#include <thread>

CCTDoc::CCTDoc(int kind) : documentKind(kind)
{
    circuit.documentKind = kind;
    circuitView.paneLayout = kind == kDocSchematic ? 4 : 1;   // as the run of the kind starts
    infoListing.settings = InfoPageDefaults(kind);
    // A constructor returns nothing, so a failed allocation shows only in this status and in a
    // null GetThread().
    createStatus = CreateThreads();
}

// The result refers to a static record, so a change made through it reaches documents constructed
// later. Every kind except the schematic one shares the text record.
CInfoPageSettings& InfoPageDefaults(int documentKind)
{
    static CInfoPageSettings schematic;
    static CInfoPageSettings text;
    return documentKind == kDocSchematic ? schematic : text;
}

CCTDoc::~CCTDoc()
{
    // The workspace holds plain pointers, so they are cleared while the document is still whole.
    if (WorkspaceState().runningCircuit == this)
        WorkspaceState().runningCircuit = nullptr;
    for (const auto& document : analysisDocs)
        if (document && WorkspaceState().currentAnalysis == document.get())
            WorkspaceState().currentAnalysis = nullptr;
    currentAnalysisDoc = nullptr;
    // The runs name the analysis documents: they go first.
    DeleteThreads();
    for (auto& document : analysisDocs)
        if (document)
            document->OnCloseDocument();
}

CThread* CCTDoc::NewRunObject(int index)
{
    CThread* run = nullptr;
    if (documentKind == kDocSchematic) {
        auto* schematic = new (std::nothrow) CCirThread;
        if (schematic)
            schematic->schematicDocument = this;
        run = schematic;
    } else {
        auto* text = new (std::nothrow) CTextThread;
        // Any kind that is not schematic gets a text run, but only a real text document is named
        // as its source.
        if (text && documentKind == kDocText)
            text->textDocument = this;
        run = text;
    }
    if (!run)
        return nullptr;
    run->slotIndex = index;
    run->circuitDocument = this;
    run->documentKind = documentKind;
    if (index == 0) {
        run->UseCircuit(circuit);
        run->UseView(circuitView);
        // A circuit starts in the program's default dialect when there is one; its file may name
        // its own.
        if (DefaultSpiceType != kDialectNone)
            run->spiceDialect = DefaultSpiceType;
    }
    run->Circuit().documentKind = documentKind;
    return run;
}

// Can be called again: a present slot 0 ends it at once, and after a failure to make slot 0 the
// existing array is kept and only the run is tried again.
int CCTDoc::CreateThreads()
{
    if (slots && slots[0])
        return kStatusOk;
    slotsPrepared = 0;
    if (!slots) {
        const int count = RunSlotCount();
        slots.reset(new (std::nothrow) CThread*[static_cast<size_t>(count)]);
        if (!slots) {
            slotsInUse = 0;
            return kStatusOutOfMemory;
        }
        slotCount = count;
        std::fill(slots.get(), slots.get() + count, nullptr);
    }
    // With 8 slots, a setting of 0 gives 1 and a setting of 12 gives 8. The clamp needs slotCount
    // to be at least 1.
    slotsInUse = std::clamp(ThreadCountSetting, 1, slotCount);
    slots[0] = NewRunObject(0);
    if (!slots[0])
        return kStatusOutOfMemory;
    slotsPrepared = std::max(slotsPrepared, 1);
    return kStatusOk;
}

CThread* CCTDoc::GetRunThread(int index)
{
    if (!slots || index < 0 || index >= slotCount)
        return nullptr;
    if (slots[index])
        return slots[index];
    CThread* run = NewRunObject(index);
    if (!run)
        return nullptr;
    // slotsPrepared is one past the highest slot made, not a count of runs: asking for slot 3
    // first makes it 4 while slots 1 and 2 are still null.
    slots[index] = run;
    if (slotsPrepared < index + 1)
        slotsPrepared = index + 1;
    return run;
}

CThread* CCTDoc::GetThread() const
{
    return slots ? slots[0] : nullptr;
}

// Unlike GetRunThread this never creates a run, so callers must expect null for a valid index.
CThread* CCTDoc::SlotThread(int index) const
{
    return slots && index >= 0 && index < slotCount ? slots[index] : nullptr;
}

void CCTDoc::DeleteSlot(int index)
{
    if (!slots || index < 0 || index >= slotCount)
        return;
    CThread* run = slots[index];
    // Emptied before the delete, so a lookup made while the run is being destroyed finds null and
    // not a dying object.
    slots[index] = nullptr;
    delete run;
}

void CCTDoc::DeleteThreads()
{
    if (!slots)
        return;
    // The extra runs go first: they share the page texts of slot 0.
    for (int index = slotCount - 1; index >= 0; --index)
        DeleteSlot(index);
    slots.reset();
    slotCount = 0;
}

// ---- circuit documents ----

namespace {

std::unique_ptr<CG2DDoc> MakePlainAnalysisDoc(int)
{
    return std::unique_ptr<CG2DDoc>(new (std::nothrow) CG2DDoc);
}

// Finds the analysis document whose limits the analysis commands of a text fill.
CAnalysisStatementTarget* LimitsTargetOfRun(CThread* run, int kind)
{
    CG2DDoc* document = run && run->circuitDocument ? run->circuitDocument->AnalysisDoc(kind) : nullptr;
    return document ? &document->statementTarget : nullptr;
}

} // namespace

// Replaceable maker of analysis documents, called with the analysis kind. A null result for one
// kind makes CreateAnalysisDocs drop the whole set.
CCTDoc::AnalysisDocMaker CCTDoc::analysisDocMaker = MakePlainAnalysisDoc;

int CCTDoc::CreateAnalysisDocs()
{
    // The first entry can stand for all of them because a failure below resets every document
    // already made.
    if (analysisDocs[0])
        return kStatusOk;
    for (int kind = 0; kind < kAnalysisKinds; ++kind) {
        std::unique_ptr<CG2DDoc> document = analysisDocMaker ? analysisDocMaker(kind) : nullptr;
        if (!document) {
            for (auto& made : analysisDocs)
                made.reset();
            return kStatusOutOfMemory;
        }
        document->circuitDocument = this;
        document->analysisKind = kind;
        SetFFTDefaults(document->fourierParams, PreferenceRecords().analysisFft, kFftOwner2D, kind);
        // A dynamic mode is there to show the circuit's values: its report holds them.
        if (kind == kDynamicAc || kind == kDynamicDc)
            document->numericOutput.includeOperatingPoint = 1;
        // Chosen before the document enters the array, so only earlier kinds count as used: kinds
        // 0, 1 and 2 get ids 1, 2 and 3.
        document->windowId = GetFreeWinId();
        analysisDocs[static_cast<size_t>(kind)] = std::move(document);
    }
    if (CThread* run = GetThread())
        run->limitsTargetFinder = LimitsTargetOfRun;
    return kStatusOk;
}

// A dynamic mode overrides the kind: kind 1 with mode 6 gives list 6, while mode 3 gives null. The
// worst case dialog ignores the mode and goes by the kind, which must be 0 to 5.
COPMethodList* CCTDoc::GetOPMethodList(int kind, int dynamicMode, bool worstCaseDialog)
{
    constexpr int kDynamicAc = 6;
    constexpr int kDynamicDc = 7;
    constexpr int kLastAnalysisKind = 5;
    int index = kind;
    if (!worstCaseDialog && dynamicMode != 0)
        index = dynamicMode == kDynamicAc || dynamicMode == kDynamicDc ? dynamicMode : -1;
    else if (kind > kLastAnalysisKind)
        index = -1;
    return index >= 0 ? &opMethodLists[static_cast<size_t>(index)] : nullptr;
}

CG2DDoc* CCTDoc::AnalysisDoc(int kind) const
{
    return kind >= 0 && kind < kAnalysisKinds ? analysisDocs[static_cast<size_t>(kind)].get() : nullptr;
}

CMCDoc* CCTDoc::FindHistogram(int kind, const std::string& expression) const
{
    if (kind < 0 || kind >= kAnalysisKinds)
        return nullptr;
    // Both sides are trimmed and compared without case, so "v(out)" finds "V(OUT)"; of duplicates
    // the first wins.
    const std::string wanted = TrimmedCopy(expression);
    for (const auto& histogram : histograms[static_cast<size_t>(kind)])
        if (strcasecmp(TrimmedCopy(histogram->expression).c_str(), wanted.c_str()) == 0)
            return histogram.get();
    return nullptr;
}

// Gives the lowest free id from 1 up: with 1, 2 and 4 taken it returns 3. 0 is never returned, as
// it marks a document without an id.
int CCTDoc::GetFreeWinId() const
{
    for (int id = 1;; ++id) {
        bool used = false;
        for (const auto& document : analysisDocs)
            if (document && document->windowId == id)
                used = true;
        if (!used)
            return id;
    }
}

void CCTDoc::ClearAnalysisWinIds()
{
    for (auto& document : analysisDocs)
        if (document)
            document->windowId = 0;
}

void CCTDoc::SetTitle(const std::string& newPath)
{
    path = newPath;
    // The folder's length is the cutting point, so GetFileFolder must return a leading part of the
    // path.
    fileName = newPath.substr(GetFileFolder(newPath).size());
    if (CThread* run = GetThread())
        run->SetOrigin(newPath.c_str());
}

void CCTDoc::MarkChanged()
{
    changed = true;
    changeTime = TickCount();
    SetSnapshotsStale(1);
    if (currentAnalysisDoc)
        MarkRunsChanged();
}

void CCTDoc::MarkRunsChanged()
{
    // Goes through all slots, not just those in use, so a run left idle by a lower thread count is
    // flagged too. SlotThread keeps the marking from creating runs.
    for (int slot = 0; slot < slotCount; ++slot)
        if (CThread* run = SlotThread(slot))
            run->regenerationFlag = 1;
}

// ---- end: circuit documents ----

CThread* GetThread(const CCTDoc* document)
{
    return document ? document->GetThread() : nullptr;
}

namespace {

CThread* MainRunOf(CCTDoc* document)
{
    return GetThread(document);
}

// On the user-interface thread the running document's slot 0; on another thread the slot in use
// whose run names that thread.
CThread* CurrentRunOfSlots()
{
    CCTDoc* document = WorkspaceState().runningCircuit;
    if (!document)
        return nullptr;
    if (IsUserInterfaceThread())
        return document->GetThread();
    const CThreadToken caller = CurrentThreadToken();
    for (int index = 0; index < document->slotsInUse; ++index) {
        CThread* run = document->SlotThread(index);
        if (run && run->mathErrorContext.owningThread == caller)
            return run;
    }
    // A thread whose token no run in use carries gets null and not slot 0, so it cannot act on
    // another thread's run.
    return nullptr;
}

CRunMessageSite* SiteOfRun(CThread* run)
{
    // Converts to the message site base, which needs the full definition of CThread; null stays
    // null.
    return run;
}

} // namespace

// The three functions are local to this source, so this call is what makes them reachable from
// elsewhere.
void ConnectRunSlots()
{
    SetCircuitRunRoutine(MainRunOf);
    SetCurrentRunRoutine(CurrentRunOfSlots);
    SetRunMessageSiteRoutine(SiteOfRun);
}
