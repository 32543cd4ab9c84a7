// The analysis table: a row per kind with the name its messages use, the order of the steps, and
// the engine routine of a kind not built yet failing with its name.
#include "engine/analysis_table.h"

#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the steps ask for; the routine statuses are set per test.
class RecordingRunner : public CAnalysisRunner {
public:
    // One ordered log for all steps. The tests compare it whole, so an extra, missing or reordered
    // call fails them.
    std::vector<std::string> calls;
    bool pssAsked = false;
    bool pssFinished = false;
    // Answers both ways of reaching the steady state: RunRoutine with its kind, and
    // PreparePeriodicSteadyState.
    int pssStatus = kStatusOk;
    int countStatus = kStatusOk;
    // Shared by RunRepetitions, the six analysis routines and RunRoutine for the other kinds, so
    // one setting fails whichever of them a kind uses.
    int runStatus = kStatusOk;
    // Takes effect only when the run itself ended with kStatusOk; see CloseRunOutputs.
    int closeStatus = kStatusOk;

    int RunRoutine(int routine) override
    {
        calls.push_back("routine " + std::to_string(routine));
        // The steady state has a status of its own so that a test can fail the preparation while
        // the run proper would still succeed.
        return routine == kAnalysisPeriodicSteadyState ? pssStatus : runStatus;
    }
    int RunRepetitions(int routine) override
    {
        calls.push_back("repetitions " + std::to_string(routine));
        return runStatus;
    }
    int CountRepetitions(int kind) override
    {
        calls.push_back("count " + std::to_string(kind));
        return countStatus;
    }
    // The two queries leave no entry in calls, so the expected lists do not depend on how often
    // they are asked.
    bool PeriodicSteadyStateAsked() const override { return pssAsked; }
    int PreparePeriodicSteadyState() override
    {
        calls.push_back("prepare pss");
        return pssStatus;
    }
    bool PeriodicSteadyStateFinished() const override { return pssFinished; }
    void FinishPeriodicSteadyState() override { calls.push_back("finish pss"); }
    int RunTransient() override
    {
        calls.push_back("transient");
        return runStatus;
    }
    int RunDCSweep() override
    {
        calls.push_back("dc sweep");
        return runStatus;
    }
    int RunAC() override
    {
        calls.push_back("ac");
        return runStatus;
    }
    int RunStability() override
    {
        calls.push_back("stability");
        return runStatus;
    }
    int RunHarmonicDistortion() override
    {
        calls.push_back("harmonic distortion");
        return runStatus;
    }
    int RunIntermodDistortion() override
    {
        calls.push_back("intermodulation distortion");
        return runStatus;
    }
    int CloseRunOutputs(int status) override
    {
        calls.push_back("close " + std::to_string(status));
        // A close failure turns a good run into kStatusAlreadyReported, whatever closeStatus
        // holds; a status that is already a failure passes through unchanged.
        return status == kStatusOk && closeStatus != kStatusOk ? kStatusAlreadyReported : status;
    }
    void ReportNotBuilt(const char* name) override { calls.push_back(std::string("not built: ") + name); }
};

using Calls = std::vector<std::string>;

TEST(AnalysisTable, EveryKindHasARowWithItsName)
{
    const struct {
        int kind;
        const char* name;
    } rows[] = {
        {kAnalysisTransient, "Transient"},
        {kAnalysisAc, "AC"},
        {kAnalysisDc, "DC"},
        {kAnalysisHarmonic, "Harmonic Distortion"},
        {kAnalysisIntermodulation, "Intermodulation Distortion"},
        {kAnalysisStability, "Stability"},
        {kAnalysisPeriodicSteadyState, "Periodic Steady State"},
    };
    for (const auto& expected : rows) {
        const CAnalysisRow* row = FindAnalysisRow(expected.kind);
        // Fatal on purpose: the checks below dereference the row.
        ASSERT_NE(row, nullptr) << expected.kind;
        EXPECT_EQ(row->kind, expected.kind);
        EXPECT_STREQ(row->name, expected.name);
        // The steps are called through the row, so a kind with nothing to do in one of them still
        // needs a non-null entry there.
        EXPECT_TRUE(row->prepare && row->run && row->finish && row->engine) << expected.name;
    }
    // A kind without a row gives null on either side of the range, so callers have to test the
    // result.
    EXPECT_EQ(FindAnalysisRow(9), nullptr);
    EXPECT_EQ(FindAnalysisRow(-1), nullptr);
}

TEST(AnalysisTable, EngineRoutineOfEachKind)
{
    const struct {
        int routine;
        int status;
        // The number after "close" is the status handed to CloseRunOutputs, here the run's
        // kStatusOk. The last two cases expect no close at all.
        Calls calls;
    } cases[] = {
        {kAnalysisTransient, kStatusOk, {"transient", "close 0"}},
        {kAnalysisHarmonic, kStatusOk, {"harmonic distortion", "close 0"}},
        {kAnalysisIntermodulation, kStatusOk, {"intermodulation distortion", "close 0"}},
        {kAnalysisDc, kStatusOk, {"dc sweep", "close 0"}},
        {kAnalysisAc, kStatusOk, {"ac", "close 0"}},
        {kAnalysisStability, kStatusOk, {"stability", "close 0"}},
        // The periodic steady state's routine prepares the shooting of the transient routine.
        {kAnalysisPeriodicSteadyState, kStatusOk, {"prepare pss"}},
        {7, kStatusAlreadyReported, {"not built: requested"}},
    };
    for (const auto& c : cases) {
        // A new runner for each case, since calls only grows.
        RecordingRunner runner;
        EXPECT_EQ(RunAnalysisRoutine(runner, c.routine), c.status) << c.routine;
        EXPECT_EQ(runner.calls, c.calls) << c.routine;
    }
}

TEST(AnalysisTable, ARunThatFailsToCloseItsOutputIsReported)
{
    RecordingRunner runner;
    // Stays set for the second half, where the run and the close both fail.
    runner.closeStatus = kStatusWriteFailedMinusOne;
    EXPECT_EQ(RunAnalysisRoutine(runner, kAnalysisDc), kStatusAlreadyReported);
    // The run's own failure wins over the close's.
    runner.runStatus = kStatusStoppedByUser;
    EXPECT_EQ(RunAnalysisRoutine(runner, kAnalysisTransient), kStatusStoppedByUser);
}

TEST(AnalysisTable, StepsOfEachKind)
{
    const struct {
        int kind;
        // Set for Harmonic and DC to show that they ignore the request: no "routine 10" comes
        // before their own routine, and no "finish pss" follows it.
        bool pssAsked;
        Calls calls;
    } cases[] = {
        {kAnalysisTransient, false, {"count 0", "repetitions 0"}},
        // No periodic steady state before a distortion kind.
        {kAnalysisHarmonic, true, {"routine 3"}},
        {kAnalysisIntermodulation, false, {"routine 4"}},
        {kAnalysisAc, false, {"routine 1"}},
        {kAnalysisDc, true, {"routine 2"}},
        {kAnalysisStability, false, {"routine 5"}},
        // Not analyses of their own: nothing runs.
        {kAnalysisPeriodicSteadyState, true, {}},
        {9, false, {}},
    };
    for (const auto& c : cases) {
        RecordingRunner runner;
        runner.pssAsked = c.pssAsked;
        runner.pssFinished = c.pssAsked;
        // Kind 9 has no row and still gives kStatusOk with no calls, whereas RunAnalysisRoutine
        // reports a routine it cannot run.
        EXPECT_EQ(RunAnalysisOfKind(runner, c.kind), kStatusOk) << c.kind;
        EXPECT_EQ(runner.calls, c.calls) << c.kind;
    }
}

TEST(AnalysisTable, AFailedPrepareEndsTheAnalysisAndAFailedRunIsStillFinished)
{
    RecordingRunner runner;
    // The request makes the transient's preparation run routine 10 first. Its failure skips the
    // count and the repetitions, and also "finish pss", although pssFinished is true.
    runner.pssAsked = runner.pssFinished = true;
    runner.pssStatus = kStatusAlreadyReported;
    EXPECT_EQ(RunAnalysisOfKind(runner, kAnalysisTransient), kStatusAlreadyReported);
    EXPECT_EQ(runner.calls, (Calls{"routine 10"}));

    // Assigning a new recorder clears the log, the flags and the statuses. With pssAsked false
    // again, the preparation goes straight to the count.
    runner = RecordingRunner{};
    runner.countStatus = kStatusAlreadyReported;
    EXPECT_EQ(RunAnalysisOfKind(runner, kAnalysisTransient), kStatusAlreadyReported);
    EXPECT_EQ(runner.calls, (Calls{"count 0"}));

    runner = RecordingRunner{};
    // Set without pssAsked: the finishing step goes by PeriodicSteadyStateFinished alone. It runs
    // after the failed repetitions, and their status is still the one returned.
    runner.pssFinished = true;
    runner.runStatus = kStatusStoppedByUser;
    EXPECT_EQ(RunAnalysisOfKind(runner, kAnalysisTransient), kStatusStoppedByUser);
    EXPECT_EQ(runner.calls, (Calls{"count 0", "repetitions 0", "finish pss"}));
}

} // namespace
