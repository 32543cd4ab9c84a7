/*
 * Frees what a run holds and, on a full release, first copies its last solution into the
 * schematic's value records. CThread::ReleaseRun sets the order: matrices and element lists, then
 * the generated data, then the solution and work vectors. The value copy has to fall between the
 * last two, because it reads the solution. Everything kept outside the run is reached through one
 * process-wide release site, which falls back to a default object that does nothing.
 */
#include "engine/run_release.h"

#include "engine/state_passes.h"
#include "models/library_index.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "solver/sparse_matrix.h"
#include "support/res_string.h"

#include <utility>

namespace {

constexpr int kSchematicDocument = 1;
constexpr int kDynamicAcAnalysis = 6;
constexpr int kClearingArraysText = 17909;

CRunReleaseSite g_defaultReleaseSite;
// Null means that the default site answers. The pointer is not owned here, so an installed site
// must outlive its use.
CRunReleaseSite* g_releaseSite = nullptr;

void FreeGeneratedData(CThread& run, int bits)
{
    // What the dot commands of the generation collected goes with it: the next generation reads
    // its statements afresh (a second .TR is refused only within one generation).
    run.FreeDotCommandData();
    RunReleaseSite().FreeGeneratedRecords(run, bits);
    run.DeleteAllDevices(false);
}

// Swapping with an empty temporary gives the memory back at once; clear() would leave the capacity
// allocated.
template <typename T>
void FreeVector(std::vector<T>& vector)
{
    std::vector<T>().swap(vector);
}

} // namespace

bool CRunReleaseSite::MainFrameBusy() const { return false; }
bool CRunReleaseSite::PendingAnalysisDocument() const { return false; }
std::vector<CNodeValueRecord>* CRunReleaseSite::MainSectionValues(CThread&) { return nullptr; }
void CRunReleaseSite::FreeGeneratedRecords(CThread&, int) {}
void CRunReleaseSite::UpdateAnimatedParts(CThread&) {}
void CRunReleaseSite::ReleaseGenerationData(CThread&) {}

CRunReleaseSite* SetRunReleaseSite(CRunReleaseSite* site)
{
    CRunReleaseSite* previous = g_releaseSite;
    g_releaseSite = site;
    return previous;
}

CRunReleaseSite& RunReleaseSite()
{
    return g_releaseSite ? *g_releaseSite : g_defaultReleaseSite;
}

void DestroyMatrixAndList(CThread& run, std::unique_ptr<CSparseMatrix>& matrix, CElementList& elements)
{
    // The active pointers are left as they are, since they refer to the slot and not to its
    // contents; ReleaseRun nulls them itself.
    CMatrixSetUpState& state = run.engine.setUp;
    // The load walk indexes this list: it starts again at the list's first element.
    if (state.activeElements == &elements)
        state.cursorIndex = 0;
    matrix.reset();
    elements.RemoveAll();
}

void MoveMatrixAndList(CThread& run, std::unique_ptr<CSparseMatrix>& matrix, CElementList& elements,
                       std::unique_ptr<CSparseMatrix>& toMatrix, CElementList& toElements)
{
    CMatrixSetUpState& state = run.engine.setUp;
    // Source and target must be different slots, because the target is emptied before anything is
    // moved. The swap below then leaves the source with that empty list.
    DestroyMatrixAndList(run, toMatrix, toElements);
    toMatrix = std::move(matrix);
    toElements.Swap(elements);
    // activeMatrix holds the address of the owning pointer, not of the matrix. Without this
    // redirection it would go on pointing at the source slot, which is now empty.
    if (state.activeMatrix == &matrix)
        state.activeMatrix = &toMatrix;
    if (state.activeElements == &elements)
        state.activeElements = &toElements;
}

void DestroyMatrixAndList(CThread& run)
{
    CMatrixSetUpState& state = run.engine.setUp;
    DestroyMatrixAndList(run, state.dcMatrix, state.dcElements);
    DestroyMatrixAndList(run, state.transientMatrix, state.transientElements);
    run.engine.ac.ReleaseMatrix();
    // The AC memo holds an operating point only together with the matrix linearised at it.
    run.engine.acRun.ForgetOperatingPoint();
}

// Works in two steps: with releasing set it frees the generated data, then it fills the records
// from the solution vectors, which must still exist. Without records the first step still takes
// place.
void UpdateSchematicValues(CThread& run, int releasing)
{
    CRunReleaseSite& site = RunReleaseSite();
    const bool busy = site.MainFrameBusy();
    const bool mainRun = run.slotIndex == 0;
    const bool schematic = run.documentKind == kSchematicDocument;
    std::vector<CNodeValueRecord>* records = nullptr;
    // The test for a negative section keeps a run without one from matching a search that also
    // returned a negative index.
    if (!busy && !site.PendingAnalysisDocument() && schematic && run.runSection >= 0 &&
        run.runSection == run.Circuit().FindMainSection() && mainRun)
        records = site.MainSectionValues(run);

    if (releasing) {
        // The records go aside while the generated data (their node table among them) are freed.
        std::vector<CNodeValueRecord> kept;
        if (records)
            kept = std::move(*records);
        // The two masks differ in one bit, 2047 - 2039 = 8, which stands for the node table. The
        // table goes only for slot 0 while the main frame is not busy.
        FreeGeneratedData(run, busy || !mainRun ? kFreeAllButNodeTable : kFreeAllGenerated);
        if (records)
            *records = std::move(kept);
    }
    if (!records)
        return;
    const bool complexValues = run.AnalysisKindNow() == kDynamicAcAnalysis;
    for (CNodeValueRecord& record : *records) {
        if (record.digital) {
            // Node numbers start at 1 and the count itself is a valid index, so the vectors are
            // read from [1] to [count]. A record outside that range keeps its old value.
            if (run.digitalStates && record.node >= 1 && record.node <= run.DigitalNodeCount())
                record.values[0] = run.digitalStates[record.node];
        } else if (record.node >= 1 && record.node <= run.solutionCount) {
            // A dynamic AC run without a complex vector falls through to the real solution, and
            // values[1] then stays as it was.
            if (complexValues && run.complexSolution) {
                record.values[0] = run.complexSolution[record.node].re;
                record.values[1] = run.complexSolution[record.node].im;
            } else if (run.realSolution) {
                record.values[0] = run.realSolution[record.node];
            }
        }
    }
}

void CThread::ReleaseRun(int full)
{
    CMatrixSetUpState& state = engine.setUp;
    CRunReleaseSite& site = RunReleaseSite();
    state.flags.operatingPointOrPseudoTransient = 0;
    if (analysisDocument && documentKind == kSchematicDocument && slotIndex == 0 && !site.MainFrameBusy())
        site.UpdateAnimatedParts(*this);
    char text[64];
    GetResString(text, sizeof text, kClearingArraysText);
    GetPresenter().SetStatusText(text);

    state.loadOrderCount = 0;
    site.ReleaseGenerationData(*this);
    ClearModelLists(-1);

    // Comes before the active pointers are nulled, because the load cursor is reset only while
    // activeElements still names the list being emptied.
    DestroyMatrixAndList(*this);
    state.activeMatrix = nullptr;
    state.activeElements = nullptr;
    state.matrixReady = 0;

    if (full)
        ClearLibraryIndexCache();
    // Generated data is freed exactly once on either path: UpdateSchematicValues does it itself
    // when releasing. A full release without any solution has no values to show and takes the
    // plain path, which keeps the node table.
    if (full && (realSolution || digitalStates))
        UpdateSchematicValues(*this, 1);
    else
        FreeGeneratedData(*this, kFreeAllButNodeTable);

    // Must follow the schematic update above, which reads realSolution, complexSolution and
    // digitalStates.
    FreeSolutionVectors();
    FreeIntervalRandomTable(*this);
    FreeVector(state.rhs);
    FreeVector(state.previousSolution);
    FreeVector(state.savedSolutions[0]);
    FreeVector(state.savedSolutions[1]);
    FreeVector(state.spareSolution);
    FreeVector(engine.integration.charges);
    FreeVector(engine.integration.currents);
    // The sizes go to 0 together with the vectors they describe, so none of them claims entries
    // that are gone.
    state.matrixSize = 0;
    state.stateCount = 0;
    FreeFamilyHistories(*this);
}
