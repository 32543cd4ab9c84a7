/*
 * Checks what releasing a run frees, what it leaves and whether the run can be used again. The
 * fixture builds a two-node circuit from test device families, sets up its matrix and solves it,
 * so that a release has real matrices, vectors and devices to free. A recording site stands in for
 * the application: it notes which generated records the release asks to free and supplies the node
 * value records that a full release fills. Most tests solve, call ReleaseRun and then run one
 * shared check that nothing is left.
 */
#include "engine/run_release.h"

#include "engine/matrix_setup.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"

#include "../support/recording_presenter.h"
#include "solver/sparse_matrix.h"
#include "test_families.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace testfamilies;

// Records the status texts and nothing else.
class ReleaseStatusPresenter : public testdoubles::RecordingPresenter {
public:
    void SetStatusText(const char* text) override { statusTexts.emplace_back(text); }
    std::vector<std::string> statusTexts;
};

// What the release asked of the application and the documents.
class ReleaseRecorder : public CRunReleaseSite {
public:
    bool MainFrameBusy() const override { return busy; }
    // Hands out the recorder's own vector, so the values that the release writes can be read from
    // records afterwards.
    std::vector<CNodeValueRecord>* MainSectionValues(CThread&) override { return &records; }
    void FreeGeneratedRecords(CThread&, int bits) override { freedBits.push_back(bits); }
    void UpdateAnimatedParts(CThread&) override { ++animatedUpdates; }

    std::vector<int> freedBits;
    std::vector<CNodeValueRecord> records;
    bool busy = false;
    int animatedUpdates = 0;
};

class RunRelease : public ::testing::Test {
protected:
    RunRelease()
    {
        SetPresenter(&presenter);
        // The previous site is kept and put back by the destructor, since the site is shared by
        // the whole process.
        savedSite = SetRunReleaseSite(&recorder);

        run.ApplyOptionDefaults(false);
        run.documentKind = 1;   // a schematic's main run on its main section
        run.Circuit().ResizeSections(1);
        run.runSection = 0;
    }
    ~RunRelease() override
    {
        SetRunReleaseSite(savedSite);
        // Covers tests that end with devices still present. After a release the families are
        // already empty, and the calls find nothing to delete.
        resistors.DeleteDevices();
        currents.DeleteDevices();
    }

    // The divider of 1 mA into 1 kΩ + 1 kΩ, set up, loaded and solved: V1 = 2, V2 = 1.
    void SolveDivider()
    {
        SetNodeCount(run, 2);
        resistors.Add(1, 2, 1000.0);
        resistors.Add(2, 0, 1000.0);
        // The 1 mA flows from ground into node 1 and through both resistors: 0.001 times 2000
        // gives 2 V at node 1, and 0.001 times 1000 gives 1 V at node 2.
        currents.Add(0, 1, 1e-3);
        CMatrixSetUpState& state = run.engine.setUp;
        // The order matters: the set-up creates the matrix, Devices loads it and the right-hand
        // side, and only then can it be factored and solved.
        ASSERT_EQ(::SetUp(run, 1, state.dcMatrix, state.dcElements), 0);
        state.loadFlag = 1;
        ASSERT_EQ(Devices(run), 0);
        ASSERT_EQ(state.dcMatrix->Factor(), 0);
        ASSERT_EQ(state.dcMatrix->Solve(state.rhs.data(), run.realSolution), 0);
        ASSERT_NEAR(run.realSolution[2], 1.0, 1e-12);
    }

    void ExpectEverythingFreed()
    {
        const CMatrixSetUpState& state = run.engine.setUp;
        EXPECT_EQ(state.dcMatrix, nullptr);
        EXPECT_EQ(state.transientMatrix, nullptr);
        EXPECT_EQ(run.engine.ac.matrix, nullptr);
        EXPECT_EQ(run.engine.ac.elements.count, 0);
        EXPECT_EQ(state.dcElements.count, 0);
        EXPECT_EQ(state.transientElements.count, 0);
        EXPECT_EQ(ActiveMatrix(run), nullptr);
        EXPECT_EQ(state.cursorIndex, 0);
        EXPECT_EQ(state.dcElements.items, nullptr);
        EXPECT_EQ(state.transientElements.items, nullptr);
        EXPECT_EQ(state.loadOrderCount, 0);
        EXPECT_EQ(state.matrixReady, 0);
        EXPECT_EQ(state.matrixSize, 0);
        EXPECT_EQ(state.stateCount, 0);
        EXPECT_EQ(run.realSolution, nullptr);
        EXPECT_EQ(run.complexSolution, nullptr);
        EXPECT_EQ(run.solutionCount, 0);
        using Vectors = std::initializer_list<const std::vector<double>*>;
        // The capacity is checked rather than the size, because clearing a vector empties it but
        // keeps its memory.
        for (const std::vector<double>* vector :
             Vectors{&state.rhs, &state.previousSolution, &state.savedSolutions[0], &state.savedSolutions[1],
                     &state.spareSolution, &run.engine.integration.charges, &run.engine.integration.currents})
            EXPECT_EQ(vector->capacity(), 0u);
    }

    testdoubles::MessageEnvironment messages;
    ReleaseStatusPresenter presenter;
    ReleaseRecorder recorder;
    CRunReleaseSite* savedSite = nullptr;
    CThread run;
    ResistorFamily resistors;
    CurrentSourceFamily currents;
    // Declared after the run and the families, so the slots are destroyed first, while everything
    // they refer to still exists.
    FamilySlot resistorSlot{run, kFamilyResistor, resistors};
    FamilySlot currentSlot{run, kFamilyFunctionSource, currents};
};

TEST_F(RunRelease, ReleasingARunThatNeverGotAMatrixFreesNothingTwice)
{
    run.ReleaseRun(0);
    ExpectEverythingFreed();
    run.ReleaseRun(1);
    run.ReleaseRun(1);
    ExpectEverythingFreed();
    // Even the two full releases keep the node table: this schematic run has no solution whose
    // values could be taken.
    EXPECT_EQ(recorder.freedBits, (std::vector<int>{kFreeAllButNodeTable, kFreeAllButNodeTable,
                                                    kFreeAllButNodeTable}));
}

TEST_F(RunRelease, ReleaseFreesMatricesVectorsAndDevicesAndTheRunCanBeSetUpAgain)
{
    SolveDivider();
    // The element list stores the address, so the variable has to stay alive until the release has
    // emptied the list.
    double element = 0.0;
    run.engine.setUp.transientElements.AddNew(&element);
    // An AC matrix with its element list goes too.
    int status = 0;
    run.engine.ac.matrix = CSparseMatrix::Create(2, true, &status);
    ASSERT_NE(run.engine.ac.matrix, nullptr);
    run.engine.ac.elements.AddNew(&run.engine.ac.matrix->GetElement(1, 1)->real);
    // This word and the flag after it are set so that their zeros after the release prove that it
    // cleared them.
    run.engine.setUp.matrixReady = 1;
    run.engine.setUp.flags.operatingPointOrPseudoTransient = 1;
    run.ReleaseRun(0);
    ExpectEverythingFreed();
    EXPECT_EQ(run.engine.setUp.flags.operatingPointOrPseudoTransient, 0);
    EXPECT_EQ(resistors.count, 0);
    EXPECT_EQ(currents.count, 0);
    EXPECT_EQ(recorder.freedBits, std::vector<int>{kFreeAllButNodeTable});
    EXPECT_EQ(presenter.statusTexts, std::vector<std::string>{"Clearing arrays."});
    // Not a full release: the schematic's values are left alone.
    EXPECT_TRUE(recorder.records.empty());

    // A second set-up and solve on the same run shows that the release left it ready for use, with
    // no stale count or pointer.
    SolveDivider();
    EXPECT_NEAR(run.realSolution[1], 2.0, 1e-12);
}

TEST_F(RunRelease, WithoutWindowsTheReleaseFreesTheDevicesAndTakesNoValues)
{
    SetRunReleaseSite(nullptr);   // the program without windows installs no site
    SolveDivider();
    // A full release, yet without a site there is nobody to supply value records or to free
    // generated ones; the matrices, vectors and devices go all the same.
    run.ReleaseRun(1);
    ExpectEverythingFreed();
    EXPECT_EQ(resistors.count, 0);
    EXPECT_EQ(currents.count, 0);
    EXPECT_TRUE(recorder.freedBits.empty());
    EXPECT_TRUE(recorder.records.empty());
}

TEST_F(RunRelease, ReleaseForgetsWhatTheDotCommandsOfTheGenerationKept)
{
    for (int full : {0, 1}) {
        run.maxStepSchedule.push_back({0.0, 1e-9});
        run.relTolSchedule.push_back({0.0, 1e-3});
        run.analysisStatements.push_back({});
        // 0 is a valid index, so the release has to use -1 to say that there is no block.
        run.measureBlockIndex = 0;
        run.ReleaseRun(full);
        // The next generation may have its own .TR and .RELTOL again.
        EXPECT_TRUE(run.maxStepSchedule.empty()) << full;
        EXPECT_TRUE(run.relTolSchedule.empty()) << full;
        EXPECT_TRUE(run.analysisStatements.empty()) << full;
        EXPECT_EQ(run.measureBlockIndex, -1) << full;
    }
}

TEST_F(RunRelease, FullReleaseLeavesTheLastSolutionOnTheSchematic)
{
    // Digital nodes count from 1, so entry 0 is unused and the state of digital node 1 is 3.
    int16_t digital[2] = {0, 3};
    run.nameTables.digitalNodes.assign(1, 0);
    run.digitalStates = digital;
    // A record names a node, then 0 for analog or 1 for digital. Node 5 lies beyond the circuit's
    // two nodes; the starting values of -1 reveal any record that is not written.
    recorder.records = {{2, 0, {-1, -1}}, {1, 0, {-1, -1}}, {5, 0, {-1, -1}}, {0, 0, {-1, -1}}, {1, 1, {-1, -1}}};
    SolveDivider();
    run.ReleaseRun(1);
    ExpectEverythingFreed();
    EXPECT_EQ(recorder.freedBits, std::vector<int>{kFreeAllGenerated});
    ASSERT_EQ(recorder.records.size(), 5u);
    EXPECT_NEAR(recorder.records[0].values[0], 1.0, 1e-12);
    EXPECT_NEAR(recorder.records[1].values[0], 2.0, 1e-12);
    EXPECT_EQ(recorder.records[2].values[0], -1.0);   // no such node: left as it was
    EXPECT_EQ(recorder.records[3].values[0], -1.0);   // ground
    EXPECT_EQ(recorder.records[4].values[0], 3.0);    // the digital state
    // The array is a local, and the run outlives it.
    run.digitalStates = nullptr;
}

TEST_F(RunRelease, DynamicAcReleaseKeepsComplexValues)
{
    recorder.records = {{2, 0, {0, 0}}};
    SolveDivider();
    // The real solution at node 2 is 1.0, so reading 0.5 and -0.25 afterwards proves that the
    // values came from the complex one.
    run.complexSolution[2] = CComplex{0.5, -0.25};
    const int saved = run.AnalysisKindNow();
    // The kind is changed only around the release, because the circuit was set up and solved under
    // the previous one.
    run.Context().SetAnalysisKind(6);
    run.ReleaseRun(1);
    run.Context().SetAnalysisKind(saved);
    EXPECT_EQ(recorder.records[0].values[0], 0.5);
    EXPECT_EQ(recorder.records[0].values[1], -0.25);
}

TEST_F(RunRelease, ValuesAreNotTakenWhenTheRunIsNotTheSchematicsMainRun)
{
    struct Case {
        const char* what;
        bool busy;
        int slot;
        int documentKind;
        int expectedBits;
    };
    // Each row breaks one condition for taking values. The busy frame and the extra slot keep the
    // node table, while the text document frees all generated records.
    const Case cases[] = {
        {"main frame busy", true, 0, 1, kFreeAllButNodeTable},
        {"extra run slot", false, 1, 1, kFreeAllButNodeTable},
        {"text document", false, 0, 2, kFreeAllGenerated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.records = {{2, 0, {-1, -1}}};
        recorder.freedBits.clear();
        recorder.busy = c.busy;
        run.slotIndex = c.slot;
        run.documentKind = c.documentKind;
        // The same run is solved again for each row, so each release also has to leave it usable
        // for the next.
        SolveDivider();
        run.ReleaseRun(1);
        ExpectEverythingFreed();
        EXPECT_EQ(recorder.freedBits, std::vector<int>{c.expectedBits});
        // Node 2 is at 1 V, so -1 shows that nothing was copied.
        EXPECT_EQ(recorder.records[0].values[0], -1.0);
    }
}

TEST_F(RunRelease, AnimatedPartsAreUpdatedForTheSchematicsMainRunOnly)
{
    CANDoc analysis;
    run.ReleaseRun(0);
    EXPECT_EQ(recorder.animatedUpdates, 0);   // no analysis document
    run.analysisDocument = &analysis;
    run.ReleaseRun(0);
    // A release that is not full updates the animated parts too, once an analysis document is
    // linked.
    EXPECT_EQ(recorder.animatedUpdates, 1);
    run.slotIndex = 1;
    run.ReleaseRun(0);
    EXPECT_EQ(recorder.animatedUpdates, 1);
    // The analysis document is a local and is destroyed before the fixture's run, which must not
    // keep the pointer.
    run.analysisDocument = nullptr;
}

} // namespace
