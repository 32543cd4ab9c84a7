/*
 * Runs the generation of circuit runs and the case loop with recording doubles in place of the
 * real netlist, analysis and solver work. The doubles append one text per call to the shared
 * g_steps, and the tests compare that list with the expected order, so a step that moves, repeats
 * or disappears shows up as a difference. Two more globals choose whether the recorded generation
 * succeeds, returns a status or throws. The base fixture resets this shared state before a test
 * and restores process-wide settings after it; a second fixture adds a document with two linked
 * run slots.
 */
#include "../engine/test_analysis_site.h"
#include "engine/thread_count.h"
#include "circuit/circuit_doc.h"
#include "netlist/circuit_run.h"
#include "support/current_run.h"
#include "engine/run_driver.h"
#include "netlist/script_run.h"
#include "netlist/run_object.h"
#include "platform/tick_count.h"
#include "plots/g2d_doc.h"
#include "plots/g2d_runs.h"
#include "support/fp_guard.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the generation steps and the analysis saw, in order.
std::vector<std::string> g_steps;
// Returned by the recorded generation. Any value but 0 also leaves the run without solution
// vectors, so it still counts as not generated.
int g_generateStatus = 0;
// Takes precedence over g_generateStatus, because it is tested first.
bool g_generateThrows = false;
// Holds messagesPermitted as it was inside the latest generation; -1 means none has run. SetUp
// leaves it alone, so read it only after generating in the same test.
int g_messagesDuringGenerate = -1;

// The generation's steps, recorded instead of generating a netlist.
class RecordingSteps : public CRunGenerationSteps {
public:
    int Generate(CThread& run, int section, int flags) override
    {
        // Recorded before the outcome is decided, so a generation that fails or throws still
        // appears in the list. The ignored flag is part of the text because it must be 1 here and
        // 0 again once the generation is over.
        g_steps.push_back("generate " + std::to_string(run.slotIndex) + " section " + std::to_string(section) +
                          " flags " + std::to_string(flags) + " ignored " +
                          std::to_string(run.analysisCommandsIgnored));
        g_messagesDuringGenerate = run.Context().messagesPermitted;
        if (g_generateThrows)
            throw std::runtime_error("netlist exploded");
        // Solution vectors are what makes a run look generated to the later checks, so only a
        // successful generation allocates them.
        if (g_generateStatus == 0)
            run.AllocSolutionVectors(3, 0);
        return g_generateStatus;
    }
    int CheckModels(CThread&, double temperature) override
    {
        // The cast drops the fraction, so a temperature of 27.0 reads as "modchk 27".
        g_steps.push_back("modchk " + std::to_string(static_cast<int>(temperature)));
        return 0;
    }
    int UpdateTemperature(CThread&, double temperature) override
    {
        g_steps.push_back("tmpupd " + std::to_string(static_cast<int>(temperature)));
        return 0;
    }
    int SetUpMatrix(CThread& run, int mode) override
    {
        // The pending word and the nesting depth have to be captured inside the step: the nesting
        // is back at 0 by the time the generation returns.
        g_steps.push_back("setup " + std::to_string(mode) + " pending " + std::to_string(run.setUpPending) +
                          " nesting " + std::to_string(GlobalMathErrorContext.nesting));
        return 0;
    }
};
RecordingSteps g_recordingSteps;

// A generation of the run with the recorded steps.
int RecordedGeneration(CThread& run)
{
    return GenerateRun(run, g_recordingSteps);
}
// Serves both the site's callback and the analysis class below, so dropped plots read the same in
// the list with or without an analysis document.
void DropPlots(CThread* run)
{
    g_steps.push_back("drop " + std::to_string(run->slotIndex));
}

// An analysis whose own steps are recorded.
class RecordingAnalysis : public CG2DDoc {
public:
    // The first step of a stepping sequence is marked in the text; monteCarlo is not recorded. The
    // status comes from setupStatus, so a test can make the set-up fail.
    int SetupCase(CThread* run, bool monteCarlo, bool firstStep) override
    {
        g_steps.push_back("setupcase " + std::to_string(run->slotIndex) + (firstStep ? " first" : ""));
        return setupStatus;
    }
    void EndBranch(CThread*) override { g_steps.push_back("endbranch"); }
    int RegenerationCheck(CThread*) override
    {
        g_steps.push_back("check");
        return 0;
    }
    int SetupStepping(CThread*) override
    {
        g_steps.push_back("stepping");
        return 0;
    }
    int ProcessLimits(CThread*) override
    {
        g_steps.push_back("limits");
        return 0;
    }
    void DropPlotExpressions(CThread& run) override { DropPlots(&run); }
    // The slots are generated with the recorded steps.
    int GenerateSlot(CThread* run) override { return RecordedGeneration(*run); }
    int setupStatus = 0;
};

int g_routineCalls = 0;
// The argument, when given, points to the int that becomes the routine's status; a null argument
// means success. The text includes runStarted to show that the driver raised it before the call.
int RunRoutineDouble(CThread* run, void* argument)
{
    ++g_routineCalls;
    g_steps.push_back("routine " + std::to_string(run->slotIndex) + " started " + std::to_string(run->runStarted));
    return argument ? *static_cast<int*>(argument) : 0;
}

class RunDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_steps.clear();
        g_generateStatus = 0;
        g_generateThrows = false;
        g_routineCalls = 0;
        // Saved before a test body can change it, so that TearDown can put the process-wide value
        // back.
        savedThreadCount_ = ThreadCountSetting;
        // Runs that have no analysis document reach DropPlots through this callback.
        site_.dropPlotExpressions = DropPlots;
    }
    void TearDown() override
    {
        ThreadCountSetting = savedThreadCount_;
        // The running circuit is a local of the test body and already destroyed here, so the
        // pointer must not survive into the next test.
        WorkspaceState().runningCircuit = nullptr;
        TickCountSource = nullptr;
    }

    testdoubles::TestAnalysisSite site_;   // the analysis side of a run without an analysis document
    int savedThreadCount_ = 1;
};

TEST_F(RunDriverTest, ANewCircuitDocumentHasOneRunOfTheClassItsKindAsksFor)
{
    struct Case {
        int kind;
        bool schematic;
        bool textLink;
    };
    // Kind 5 is neither a schematic nor a text document: its run must not be a schematic run, and
    // if it is a text run, its document link stays null.
    const Case cases[] = {{kDocSchematic, true, false}, {kDocText, false, true}, {5, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CCTDoc doc(c.kind);
        ASSERT_EQ(doc.createStatus, kStatusOk);
        CThread* run = doc.GetThread();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->slotIndex, 0);
        EXPECT_EQ(run->documentKind, c.kind);
        EXPECT_EQ(run->circuitDocument, &doc);
        EXPECT_EQ(doc.slotsPrepared, 1);
        auto* schematic = dynamic_cast<CCirThread*>(run);
        auto* text = dynamic_cast<CTextThread*>(run);
        EXPECT_EQ(schematic != nullptr, c.schematic);
        if (schematic) {
            EXPECT_EQ(schematic->schematicDocument, &doc);
        }
        if (text) {
            EXPECT_EQ(text->textDocument, c.textLink ? &doc : nullptr);
        }
        // Only slot 0 is filled on creation; the other slots stay null until somebody asks for
        // them.
        for (int index = 1; index < doc.SlotCount(); ++index)
            ASSERT_EQ(doc.SlotThread(index), nullptr);
        EXPECT_EQ(doc.CreateThreads(), kStatusOk);   // slot 0 exists: nothing happens
        EXPECT_EQ(doc.GetThread(), run);
    }
}

TEST_F(RunDriverTest, SlotsInUseFollowTheThreadCountSetting)
{
    // After the reset a new document uses one slot, which is the baseline for the large setting
    // below.
    ResetThreadCount();
    CCTDoc one(kDocText);
    EXPECT_EQ(one.slotsInUse, 1);
    ThreadCountSetting = 1000;
    CCTDoc many(kDocText);
    EXPECT_EQ(many.slotsInUse, many.SlotCount());   // never beyond the slot array
    EXPECT_EQ(many.SlotCount(), RunSlotCount());
}

TEST_F(RunDriverTest, GetThreadAndGetRunThread)
{
    CCTDoc doc(kDocSchematic);
    CThread* main = doc.GetThread();
    EXPECT_EQ(doc.GetRunThread(0), main);   // an existing slot comes back unchanged
    EXPECT_EQ(doc.slotsPrepared, 1);

    // Asking for an empty slot creates its run, with the class and document kind of the circuit
    // document, and raises slotsPrepared from 1 to 2. A second request returns the same object.
    CThread* extra = doc.GetRunThread(1);
    ASSERT_NE(extra, nullptr);
    EXPECT_NE(dynamic_cast<CCirThread*>(extra), nullptr);
    EXPECT_EQ(extra->slotIndex, 1);
    EXPECT_EQ(extra->documentKind, kDocSchematic);
    EXPECT_EQ(doc.slotsPrepared, 2);
    EXPECT_EQ(doc.GetRunThread(1), extra);
    // Indexes outside the slot array, on either side, give null and create nothing.
    EXPECT_EQ(doc.GetRunThread(doc.SlotCount()), nullptr);
    EXPECT_EQ(doc.GetRunThread(-1), nullptr);

    EXPECT_EQ(GetThread(nullptr), nullptr);
    // With slot 0 gone, GetRunThread no longer creates a run on demand, so slot 1 comes back null
    // as well.
    doc.DeleteThreads();
    EXPECT_EQ(doc.GetThread(), nullptr);
    EXPECT_EQ(GetThread(&doc), nullptr);
    EXPECT_EQ(doc.GetRunThread(1), nullptr);
}

TEST_F(RunDriverTest, TheSeamsAnswerOnceConnected)
{
    CCTDoc doc(kDocText);
    EXPECT_EQ(GetCircuitDocThread(&doc), doc.GetThread());
    EXPECT_EQ(GetCurrentRunThread(), nullptr);   // no circuit is being run
    WorkspaceState().runningCircuit = &doc;
    EXPECT_EQ(GetCurrentRunThread(), doc.GetThread());
    EXPECT_EQ(RunMessageSite(doc.GetThread()), static_cast<CRunMessageSite*>(doc.GetThread()));
    EXPECT_EQ(GetCurrentMathErrorContext(), &GlobalMathErrorContext);

    // A run driven by a thread of its own is found by that thread among the slots in use.
    doc.slotsInUse = 2;
    CThread* extra = doc.GetRunThread(1);
    CThread* seenRun = nullptr;
    CMathErrorContext* seenContext = nullptr;
    std::thread worker([&] {
        // The token identifies the calling thread, so it has to be taken inside the worker, and
        // before the two lookups that search for it.
        extra->mathErrorContext.owningThread = CurrentThreadToken();
        seenRun = GetCurrentRunThread();
        seenContext = GetCurrentMathErrorContext();
    });
    // The worker writes to locals captured by reference; joining first makes its results visible
    // and keeps those locals alive while it runs.
    worker.join();
    EXPECT_EQ(seenRun, extra);
    EXPECT_EQ(seenContext, &extra->mathErrorContext);
    SetCircuitRunRoutine(nullptr);
    SetCurrentRunRoutine(nullptr);
    SetRunMessageSiteRoutine(nullptr);
}

TEST_F(RunDriverTest, SeedForCase)
{
    CThread run;
    struct Case {
        int seed;
        int caseIndex;
        int expected;
    };
    // Index 0 keeps the seed, 12345 giving 12345, while index 2 turns it into 27998. A negative
    // seed still ends up positive: -5 with index 3 gives 32711.
    const Case cases[] = {{12345, 0, 12345}, {12345, 2, 27998}, {7, 1, 26}, {-5, 3, 32711}};
    for (const Case& c : cases) {
        SeedForCase(run, c.seed, c.caseIndex);
        EXPECT_EQ(run.random.seed, c.expected) << c.seed << " case " << c.caseIndex;
    }
}

int g_ticksRead = 0;

TEST_F(RunDriverTest, PrepareRunCaseSeedsFromTheOptionOrTheTickCount)
{
    CCTDoc doc(kDocText);
    RecordingAnalysis analysis;
    analysis.circuitDocument = &doc;
    CThread* run = doc.GetThread();
    run->analysisDocument = &analysis;
    // Any value but 0 would do: the preparation must set the branch index back to 0.
    run->branchIndex = 4;

    run->monteCarloSeed = 12345;
    EXPECT_EQ(PrepareRunCase(*run), kStatusOk);
    EXPECT_EQ(run->random.seed, 12345);   // slot 0 takes the seed itself
    EXPECT_EQ(run->branchIndex, 0);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"check", "stepping", "limits"}));

    TickCountSource = [] {
        ++g_ticksRead;
        return 0x1234u;
    };
    g_ticksRead = 0;
    // A seed of 0 asks for one taken from the tick count, which is read exactly once. The test
    // requires just a positive result and does not pin its value.
    run->monteCarloSeed = 0;
    EXPECT_EQ(PrepareRunCase(*run), kStatusOk);
    EXPECT_EQ(g_ticksRead, 1);
    EXPECT_GT(run->random.seed, 0);

    // A command script that neither draws nor asks for plots prepares no plot rows.
    CScriptRunContext script;
    // Output mode 1 leaves "limits" out of the recorded steps, while mode 2 below brings it back
    // as the last one.
    script.outputMode = 1;
    run->Context().script = &script;
    g_steps.clear();
    EXPECT_EQ(PrepareRunCase(*run), kStatusOk);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"check", "stepping"}));
    script.outputMode = 2;
    g_steps.clear();
    PrepareRunCase(*run);
    EXPECT_EQ(g_steps.back(), "limits");
    // The script is declared after the document and so destroyed before it; the document's run
    // must not keep pointing to it.
    run->Context().script = nullptr;
}

TEST_F(RunDriverTest, GenerateThreadRunsItsStepsInOrder)
{
    CThread run;
    run.Context().SetAnalysisKind(kAnalysisTransient);
    site_.InstallOn(run);
    // Section 0 is made a macro section, so the generation has to pass over it and use section 1,
    // as the expected "section 1" shows. With one ordinary section, as in the test of
    // GenerateThreads, it uses section 0.
    run.Circuit().sections.resize(2);
    run.Circuit().sections[0].macroSection = true;
    ASSERT_EQ(RecordedGeneration(run), kStatusOk);
    // Plots are dropped after the netlist is generated and before the models are checked. The
    // matrix set-up comes last and runs with the math error nesting raised to 1.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"generate 0 section 1 flags 4 ignored 1", "drop 0", "modchk 27",
                                                 "tmpupd 27", "setup 1 pending 1 nesting 1"}));
    EXPECT_EQ(run.analysisCommandsIgnored, 0);
    EXPECT_EQ(run.iterationModeWords[0], 1);
    EXPECT_EQ(run.iterationModeWords[2], 0);
    EXPECT_EQ(run.engineSetUpWord, 1);
    EXPECT_EQ(GlobalMathErrorContext.nesting, 0);

    // Outside a transient analysis there is no matrix set-up; a failed netlist stops at once.
    run.Context().SetAnalysisKind(1);
    g_steps.clear();
    RecordedGeneration(run);
    EXPECT_EQ(g_steps.back(), "tmpupd 27");
    g_generateStatus = kStatusAlreadyReported;
    g_steps.clear();
    EXPECT_EQ(RecordedGeneration(run), kStatusAlreadyReported);
    // The old plots are dropped even when the netlist fails, but no model, temperature or matrix
    // step follows.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"generate 0 section 1 flags 4 ignored 1", "drop 0"}));
}

TEST_F(RunDriverTest, AnExceptionDuringGenerationBecomesTheRunsErrorText)
{
    CThread run;
    g_generateThrows = true;
    // The exception does not leave the generation. This status tells the caller that the text is
    // in errorText, which is searched rather than compared because more text may surround the
    // message.
    EXPECT_EQ(RecordedGeneration(run), kStatusTextStoredAside);
    EXPECT_NE(run.errorText.find("netlist exploded"), std::string::npos);
    // The flag was raised to 1 for the netlist step, so it has to be lowered on the exception path
    // too; otherwise the run would go on ignoring analysis commands.
    EXPECT_EQ(run.analysisCommandsIgnored, 0);
    EXPECT_EQ(GlobalMathErrorContext.nesting, 0);
}

TEST_F(RunDriverTest, TheOptimizerSkipsMatrixSetUpAndTheRunRoutine)
{
    CCTDoc doc(kDocText);
    RecordingAnalysis analysis;
    analysis.circuitDocument = &doc;
    analysis.optimizerRun = 1;
    CThread* run = doc.GetThread();
    run->analysisDocument = &analysis;

    ASSERT_EQ(RecordedGeneration(*run), kStatusOk);
    EXPECT_EQ(g_steps.back(), "tmpupd 27");

    g_steps.clear();
    analysis.steppingSwitch = 1;
    // The case is set up and its two values are stored, but the routine is not called and the
    // batch does not grow.
    EXPECT_EQ(RunCase(analysis, RunRoutineDouble, nullptr, 1.5, 2.5), kStatusOk);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"setupcase 0 first", "endbranch"}));
    EXPECT_EQ(g_routineCalls, 0);
    EXPECT_EQ(analysis.batchCount, 0);
    EXPECT_DOUBLE_EQ(run->caseValueA, 1.5);
    EXPECT_DOUBLE_EQ(run->caseValueB, 2.5);

    // Without the optimizer the case runs: the routine's status is the run's error status.
    analysis.optimizerRun = 0;
    g_steps.clear();
    int routineStatus = 15110;
    // RunCase returns success although the routine reported 15110. A caller has to look at the
    // run's errorStatus to learn how the case itself went.
    EXPECT_EQ(RunCase(analysis, RunRoutineDouble, &routineStatus, 0, 0), kStatusOk);
    EXPECT_EQ(g_steps.back(), "routine 0 started 1");
    EXPECT_EQ(run->errorStatus, 15110);
    EXPECT_EQ(analysis.batchCount, 1);
}

TEST_F(RunDriverTest, AFailedCaseSetUpIsKeptInTheRun)
{
    CCTDoc doc(kDocText);
    RecordingAnalysis analysis;
    analysis.circuitDocument = &doc;
    analysis.setupStatus = kStatusAlreadyReported;
    doc.GetThread()->analysisDocument = &analysis;
    analysis.optimizerRun = 1;
    // Unlike a routine's status, a failed set-up is returned by RunCase as well as kept in the
    // run, where setupFailedFlag tells the two kinds of failure apart.
    EXPECT_EQ(RunCase(analysis, RunRoutineDouble, nullptr, 0, 0), kStatusAlreadyReported);
    EXPECT_EQ(doc.GetThread()->setupFailedFlag, 1);
    EXPECT_EQ(doc.GetThread()->errorStatus, kStatusAlreadyReported);
}

TEST_F(RunDriverTest, GenerateThreadsPreparesEverySlotThenCallsThePerSlotRoutine)
{
    CCTDoc doc(kDocText);
    doc.slotsInUse = 2;
    // Slot 1 does not exist yet. It is created from slot 0 during the preparation, so this one
    // section must turn up in the copy.
    doc.GetThread()->Circuit().sections.resize(1);
    RecordingAnalysis analysis;
    analysis.circuitDocument = &doc;
    analysis.slotsUsed = 2;
    analysis.analysisName = "AC";
    analysis.runContext.SetAnalysisKind(kAnalysisTransient);
    // Only the file name goes into the run name: "dir/a.cir", the analysis name "AC" and run
    // number 0 give "a.cir_AC_0".
    doc.path = "dir/a.cir";
    // The views of the analysis hear that its runs were prepared.
    struct RefreshRecorder final : CDocObserver {
        void OnDocChange(CDoc&, const CDocChange& change) override
        {
            // Only the change that the preparation announces is recorded, so other notifications
            // cannot disturb the expected list.
            if (change.kind == CDocChangeKind::kObjectsChanged && change.redraw == CRedrawFlags::kAfterEdit)
                g_steps.push_back("refresh");
        }
    } view;
    analysis.Subscribe(view);

    // Captures nothing, so it converts to the plain function pointer that GenerateThreads takes.
    auto perSlot = [](CThread* run, void*) {
        g_steps.push_back("slot " + std::to_string(run->slotIndex));
        return 0;
    };
    ASSERT_EQ(GenerateThreads(analysis, perSlot, nullptr), kStatusOk);
    // Slot 0 goes through all its generation steps before slot 1 starts. The per-slot routine
    // begins only after both are generated, and the views are told once at the end.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"generate 0 section 0 flags 4 ignored 1", "drop 0", "modchk 27",
                                                 "tmpupd 27", "setup 1 pending 1 nesting 1",
                                                 "generate 1 section 0 flags 4 ignored 1", "drop 1", "modchk 27",
                                                 "tmpupd 27", "setup 1 pending 1 nesting 1", "slot 0", "slot 1",
                                                 "refresh"}));
    // Messages are switched off while the netlist is generated and permitted again afterwards.
    EXPECT_EQ(g_messagesDuringGenerate, 0);
    EXPECT_EQ(analysis.runContext.messagesPermitted, 1);
    EXPECT_EQ(doc.slotsPrepared, 2);
    EXPECT_EQ(analysis.slotsPrepared, 2);
    CThread* extra = doc.SlotThread(1);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->Circuit().SectionCount(), 1);   // a copy of slot 0
    EXPECT_EQ(extra->analysisDocument, &analysis);
    EXPECT_EQ(extra->runNumber, 0);
    EXPECT_EQ(doc.GetThread()->runName, "a.cir_AC_0");

    // Generated runs are not generated again; a failed generation ends the preparation.
    g_steps.clear();
    ASSERT_EQ(GenerateThreads(analysis, perSlot, nullptr), kStatusOk);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"slot 0", "slot 1", "refresh"}));
    // Slot 0 loses its solution vectors and the analysis gets another kind, so the next
    // preparation generates the slot again and meets the failing status.
    doc.GetThread()->FreeSolutionVectors();
    g_generateStatus = kStatusAlreadyReported;
    g_steps.clear();
    analysis.analysisKind = 9;
    EXPECT_EQ(GenerateThreads(analysis, perSlot, nullptr), kStatusAlreadyReported);
    // The failure in slot 0 ends everything: slot 1 is not generated, the per-slot routine is not
    // called and the views hear nothing.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"generate 0 section 0 flags 4 ignored 1", "drop 0"}));
    EXPECT_EQ(doc.GetThread()->generationStatus, kStatusAlreadyReported);
    // The count restarts with each preparation, so it falls from 2 to 1 although the run in slot 1
    // still exists.
    EXPECT_EQ(doc.slotsPrepared, 1);

    analysis.DeleteExtraThreads();
    EXPECT_EQ(doc.SlotThread(1), nullptr);
    EXPECT_NE(doc.GetThread(), nullptr);
    // Slot 0 keeps its run, yet the count goes to 0: it tells how many slots were prepared, not
    // how many exist.
    EXPECT_EQ(doc.slotsPrepared, 0);
}

// Two runs of one document, both linked to the same analysis and both counted in its batch, for
// the tests of code that walks over the slots.
class SlotsFixture : public RunDriverTest {
protected:
    void SetUp() override
    {
        // Must come first: it clears the recorded steps and the chosen generation outcome before
        // the slots are created.
        RunDriverTest::SetUp();
        doc.slotsInUse = 2;
        analysis.circuitDocument = &doc;
        main = doc.GetThread();
        extra = doc.GetRunThread(1);
        main->analysisDocument = &analysis;
        extra->analysisDocument = &analysis;
        analysis.batchCount = 2;
    }
    // Declared before the analysis, so that it is destroyed after it and the analysis's pointer
    // stays valid for the whole of its life.
    CCTDoc doc{kDocText};
    RecordingAnalysis analysis;
    CThread* main = nullptr;
    CThread* extra = nullptr;
};

TEST_F(SlotsFixture, CollectRunResultsCopiesAnExceptionTextToSlotZero)
{
    // The failure is placed in slot 1 on purpose: its text has to arrive unchanged in slot 0,
    // whose own errorText is empty.
    extra->errorStatus = kStatusTextStoredAside;
    extra->errorText = "#EAccess violation in a device.";
    extra->warningsFlag = 1;
    int status = 0;
    int any = 0;
    // Starting at -1 tells a result that was written as 0 from one that was not written at all.
    int warnings = -1;
    int setupFailure = -1;
    analysis.CollectRunResults(&status, &any, &warnings, &setupFailure);
    EXPECT_EQ(status, kStatusTextStoredAside);
    EXPECT_EQ(any, 1);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(setupFailure, 0);
    EXPECT_EQ(main->errorText, "#EAccess violation in a device.");
}

TEST_F(SlotsFixture, CollectRunResultsFlags)
{
    struct Case {
        const char* name;
        int mainStatus;
        int stop;
        int regenerated;
        int setupFailed;
        int further;
        int status;
        int any;
    };
    // An early stop or a regeneration raises the second result even with status 0. In the last row
    // slot 0 has 15110 and slot 1 has 15103, and the status of slot 0 is the one reported.
    const Case cases[] = {
        {"all fine", 0, 0, 0, 0, 0, 0, 0},
        {"stopped early", 0, 1, 0, 0, 0, 0, 1},
        {"regenerated", 0, 0, 1, 0, 0, 0, 1},
        {"first status wins", 15110, 0, 0, 1, 1, 15110, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->errorStatus = c.mainStatus;
        extra->errorStatus = c.mainStatus ? 15103 : 0;
        extra->stopRequest = c.stop;
        extra->regeneratedFlag = c.regenerated;
        extra->setupFailedFlag = c.setupFailed;
        extra->furtherOutcomeFlag = c.further;
        // Cleared for each row, so that a 1 afterwards can come only from this row's run.
        analysis.furtherOutcome = 0;
        int status = 0;
        int any = 0;
        int setupFailure = 0;
        // The warnings result is optional: a null pointer leaves it out.
        analysis.CollectRunResults(&status, &any, nullptr, &setupFailure);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(any, c.any);
        EXPECT_EQ(setupFailure, c.setupFailed);
        EXPECT_EQ(analysis.furtherOutcome, c.further);
    }
}

TEST_F(SlotsFixture, FindThreadByRunAndGetLastThread)
{
    main->runNumber = 0;
    extra->runNumber = 3;
    EXPECT_EQ(analysis.FindThreadByRun(3, 0), extra);
    EXPECT_EQ(analysis.FindThreadByRun(3, 1), nullptr);   // branch index 0: nothing stored
    extra->branchIndex = 1;
    // A branch index of 1 on the run lets the lookup for branch 1 succeed, where it found nothing
    // before.
    EXPECT_EQ(analysis.FindThreadByRun(3, 1), extra);
    EXPECT_EQ(analysis.FindThreadByRun(7, 0), nullptr);
    analysis.batchCount = 1;
    EXPECT_EQ(analysis.FindThreadByRun(3, 0), nullptr);   // beyond the batch

    // The last run is the one in the batch's last slot: slot 0 for a batch of 1, slot 1 for a
    // batch of 2.
    EXPECT_EQ(analysis.GetLastThread(), main);
    analysis.batchCount = 2;
    EXPECT_EQ(analysis.GetLastThread(), extra);
}

TEST_F(SlotsFixture, ARunSequenceStartsOnSlotZero)
{
    analysis.batchCount = 0;
    analysis.analysisTemperature = 85;
    // Any value but 0, to show that BeginRuns clears it.
    analysis.slotsInUse = 4;
    BeginRuns(analysis);
    EXPECT_EQ(main->temperature, 85);
    EXPECT_EQ(main->branchIndex, 0);
    EXPECT_EQ(analysis.slotsInUse, 0);
    analysis.batchCount = 1;
    // Selecting the first run moves slot 0 from branch 0 to branch 1 and enters slot 0 at position
    // 1 of the run order.
    EXPECT_EQ(SelectFirstRun(analysis), main);
    EXPECT_EQ(main->branchIndex, 1);
    ASSERT_GE(analysis.runOrder.size(), 2u);
    EXPECT_EQ(analysis.runOrder[1], 0);

    main->lastStepValue = extra->lastCaseValue = 4;
    ResetRunSequence(analysis);
    EXPECT_EQ(analysis.batchCount, 0);
    EXPECT_EQ(main->lastStepValue, -1);
    EXPECT_EQ(extra->lastCaseValue, -1);

    // Both slots count as prepared, so the reset of the outcomes has to reach slot 1 as well.
    analysis.slotsPrepared = 2;
    extra->errorStatus = 5;
    extra->errorText = "x";
    extra->runStarted = extra->storedValuesFlag = extra->warningsFlag = 1;
    ResetRunOutcomes(analysis);
    EXPECT_EQ(extra->errorStatus, 0);
    EXPECT_TRUE(extra->errorText.empty());
    EXPECT_EQ(extra->runStarted + extra->storedValuesFlag + extra->warningsFlag, 0);
}

TEST_F(SlotsFixture, AnExtraRunWithoutNetlistIsRegeneratedInsteadOfSetUp)
{
    // With an empty batch the case takes entry 0 of the run order, which names slot 1, the run
    // that has no netlist yet.
    analysis.runOrder = {1};
    analysis.batchCount = 0;
    analysis.slotsPrepared = 2;
    g_generateStatus = kStatusAlreadyReported;
    EXPECT_EQ(RunCase(analysis, RunRoutineDouble, nullptr, 0, 0), kStatusOk);
    EXPECT_EQ(extra->regeneratedFlag, 1);
    // The routine ran after the regeneration and its status replaced the regeneration's.
    EXPECT_EQ(g_steps.front(), "generate 1 section -1 flags 4 ignored 1");
    // The routine is called even though the regeneration failed, and its status 0 is why RunCase
    // reports success.
    EXPECT_EQ(g_steps.back(), "routine 1 started 1");

    // The run object's own check.
    extra->errorStatus = 0;
    extra->regeneratedFlag = 0;
    // Called directly, the check returns the failed generation's status, which RunCase above did
    // not pass on.
    EXPECT_EQ(RegenerateIfNeeded(*extra), kStatusAlreadyReported);
    EXPECT_EQ(extra->regeneratedFlag, 1);
    g_generateStatus = 0;
    extra->errorStatus = 0;
    EXPECT_EQ(RegenerateIfNeeded(*extra), kStatusOk);
    // Lowered by hand, so that the next call proves that a generated run is left alone.
    extra->regeneratedFlag = 0;
    EXPECT_EQ(RegenerateIfNeeded(*extra), kStatusOk);   // generated: nothing to do
    EXPECT_EQ(extra->regeneratedFlag, 0);
}

TEST_F(SlotsFixture, WhetherPlotsAreDrawn)
{
    analysis.drawsPlots = 0;
    EXPECT_EQ(DrawsPlots(analysis), 0);
    CScriptRunContext script;
    analysis.runContext.script = &script;
    // Modes 2 and 3 draw plots and the other three do not. The analysis's own drawsPlots stays 0
    // throughout, so a 1 can come only from the script.
    for (int mode : {0, 1, 2, 3, 4}) {
        script.outputMode = mode;
        EXPECT_EQ(DrawsPlots(analysis), mode == 2 || mode == 3 ? 1 : 0) << mode;
    }
    // The script is a local, while the analysis belongs to the fixture and outlives it.
    analysis.runContext.script = nullptr;
}

} // namespace
