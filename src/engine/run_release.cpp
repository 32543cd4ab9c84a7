#include "engine/run_release.h"

#include "models/library_index.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "support/res_string.h"

#include <utility>

namespace {

constexpr int kSchematicDocument = 1;
constexpr int kDynamicAcAnalysis = 6;
constexpr int kClearingArraysText = 17909;

CRunReleaseHooks g_releaseHooks;

void FreeGeneratedData(CThread& run, int bits)
{
    // What the dot commands of the generation collected goes with it: the next generation reads
    // its statements afresh (a second .TR is refused only within one generation).
    run.FreeDotCommandData();
    if (g_releaseHooks.freeGenerated)
        g_releaseHooks.freeGenerated(&run, bits);
    else
        run.DeleteAllDevices(false);
}

bool MainFrameBusy()
{
    return g_releaseHooks.mainFrameBusy && g_releaseHooks.mainFrameBusy();
}

template <typename T>
void FreeVector(std::vector<T>& vector)
{
    std::vector<T>().swap(vector);
}

} // namespace

CRunReleaseHooks SetRunReleaseHooks(const CRunReleaseHooks& hooks)
{
    const CRunReleaseHooks previous = g_releaseHooks;
    g_releaseHooks = hooks;
    return previous;
}

const CRunReleaseHooks& RunReleaseHooks()
{
    return g_releaseHooks;
}

void CThread::DestroyMatrixAndList(std::unique_ptr<CSparseMatrix>& matrix, CElementList& elements)
{
    CMatrixSetUpState& state = engine.setUp;
    // The load walk indexes this list: it starts again at the list's first element.
    if (state.activeElements == &elements)
        state.cursorIndex = 0;
    matrix.reset();
    elements.RemoveAll();
}

void CThread::DestroyMatrixAndList()
{
    CMatrixSetUpState& state = engine.setUp;
    DestroyMatrixAndList(state.dcMatrix, state.dcElements);
    DestroyMatrixAndList(state.transientMatrix, state.transientElements);
}

void CThread::UpdateSchematicValues(int releasing)
{
    const bool busy = MainFrameBusy();
    const bool mainRun = slotIndex == 0;
    const bool schematic = documentKind == kSchematicDocument;
    std::vector<CNodeValueRecord>* records = nullptr;
    if (!busy && !(g_releaseHooks.pendingAnalysisDocument && g_releaseHooks.pendingAnalysisDocument()) &&
        schematic && runSection >= 0 && runSection == FindMainSection() && mainRun &&
        g_releaseHooks.mainSectionValues)
        records = g_releaseHooks.mainSectionValues(this);

    if (releasing) {
        // The records go aside while the generated data (their node table among them) are freed.
        std::vector<CNodeValueRecord> kept;
        if (records)
            kept = std::move(*records);
        FreeGeneratedData(*this, busy || !mainRun ? kFreeAllButNodeTable : kFreeAllGenerated);
        if (records)
            *records = std::move(kept);
    }
    if (!records)
        return;
    const bool complexValues = AnalysisKindNow() == kDynamicAcAnalysis;
    for (CNodeValueRecord& record : *records) {
        if (record.digital) {
            if (digitalStates && record.node >= 1 && record.node <= DigitalNodeCount())
                record.values[0] = digitalStates[record.node];
        } else if (record.node >= 1 && record.node <= solutionCount) {
            if (complexValues && complexSolution) {
                record.values[0] = complexSolution[record.node].re;
                record.values[1] = complexSolution[record.node].im;
            } else if (realSolution) {
                record.values[0] = realSolution[record.node];
            }
        }
    }
}

void CThread::ReleaseRun(int full)
{
    CMatrixSetUpState& state = engine.setUp;
    state.flags.operatingPointOrPseudoTransient = 0;
    if (analysisDocument && documentKind == kSchematicDocument && slotIndex == 0 &&
        g_releaseHooks.updateAnimatedParts && !MainFrameBusy())
        g_releaseHooks.updateAnimatedParts(this);
    char text[64];
    GetResString(text, sizeof text, kClearingArraysText);
    GetPresenter().SetStatusText(text);

    state.loadOrderCount = 0;
    if (g_releaseHooks.releaseGenerationData)
        g_releaseHooks.releaseGenerationData(this);
    ClearModelLists(-1);

    DestroyMatrixAndList();
    state.activeMatrix = nullptr;
    state.activeElements = nullptr;
    state.matrixReady = 0;

    if (full)
        ClearLibraryIndexCache();
    if (full && (realSolution || digitalStates))
        UpdateSchematicValues(1);
    else
        FreeGeneratedData(*this, kFreeAllButNodeTable);

    FreeSolutionVectors();
    FreeIntervalRandomTable();
    FreeVector(state.rhs);
    FreeVector(state.previousSolution);
    FreeVector(state.savedSolutions[0]);
    FreeVector(state.savedSolutions[1]);
    FreeVector(state.spareSolution);
    FreeVector(engine.integration.charges);
    FreeVector(engine.integration.currents);
    state.matrixSize = 0;
    state.stateCount = 0;
    FreeFamilyHistories(*this);
}
