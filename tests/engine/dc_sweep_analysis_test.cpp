// The DC sweep's case loops over a recording document: every stepping and Monte Carlo case runs every
// value of variable 2 on the batch position's run, at the analysis's temperature and point count;
// the main run keeps the totals of every run; a run that failed to converge ends the analysis with
// the message naming its variable-1 value.
#include "engine/dc_sweep.h"
#include "engine/dc_sweep_analysis.h"
#include "engine/sweep_values.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/status_codes.h"

#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The case loops of a document with one run slot: each case runs on the main run, whose outcome
// the test sets in onCase (the engine's run routine is not called).
class RecordingCases final : public CCaseLoopSite {
public:
    explicit RecordingCases(CThread& run) : run_(run) {}

    std::vector<std::string> steps;
    int steppingCount = 1;
    int monteCarloCount = 1;
    int32_t steppingCounter = 1;
    int32_t caseCounter = 1;
    double temperature = 27.0;
    int finished = 0;
    // What one case leaves on the run.
    void (*onCase)(CThread& run, int caseNumber) = nullptr;
    int casesRun = 0;

    CThread* MainRun() const override { return &run_; }
    void BindRun(CThread& main, int kind) override { main.Context().SetAnalysisKind(kind); }
    void KeepStartOptions(const CThread&) override { steps.push_back("keep options"); }
    int StartRun() override { return Step("start"); }
    int BuildStepValues(CThread&) override { return Step("step values"); }
    int ProcessLimits(CThread&) override { return Step("plot rows"); }
    int GenerateThreads(SlotRoutineFn, void*) override { return Step("slots"); }
    int OpenSnapshotFile() override { return Step("snapshot"); }
    int PreparePlotWindows() override { return Step("plot windows"); }

    int SteppingCount() const override { return steppingCount; }
    int MonteCarloCount() const override { return monteCarloCount; }
    int32_t& SteppingCounter() override { return steppingCounter; }
    int32_t& CaseCounter() override { return caseCounter; }
    void StartStepping() override { steps.push_back("start stepping"); }
    int StartMonteCarlo() override
    {
        caseCounter = 1;
        return 0;
    }
    void AdvanceStepping() override {}
    bool HasMoreStepValues() override { return false; }
    void EndStepping() override { steps.push_back("end stepping"); }
    bool IsMonteCarloRun() const override { return monteCarloCount > 1; }
    double AnalysisTemperature() const override { return temperature; }
    int SlotCount() const override { return 1; }
    CThread* SlotRun(int slot) const override { return slot == 0 ? &run_ : nullptr; }
    CThread* RunOfNextCase() const override { return &run_; }
    int RunCase(RunRoutineFn, void*) override
    {
        run_.errorStatus = kStatusOk;
        if (onCase)
            onCase(run_, casesRun);
        ++casesRun;
        ++finished;
        return kStatusOk;
    }
    int FinishedRunCount() const override { return finished; }
    void CollectFinishedRuns(int* status, int*, int*, int*) override
    {
        if (finished > 0 && *status == kStatusOk)
            *status = run_.errorStatus;
    }
    void ForgetFinishedRuns() override { finished = 0; }
    void FinishPlots(int*) override { steps.push_back("finish plots"); }
    int EndRun(int status) override
    {
        steps.push_back("end run");
        return status;
    }

private:
    int Step(const char* name)
    {
        steps.push_back(name);
        return kStatusOk;
    }
    CThread& run_;
};

// A sweep whose variable 2 runs 1, 2, 3 (linear, step 1) and whose variable 1 the runs never reach.
class RecordingSweep final : public CDCSweepSite {
public:
    explicit RecordingSweep(CThread& run) : cases(run) {}

    RecordingCases cases;
    CDCSweepSettings settings;
    std::vector<double> variable2Values;   // dc.value[2] of every run, in order
    int points = 0;

    CCaseLoopSite& Cases() override { return cases; }
    CDCSweepSettings& Sweep() override { return settings; }
    void ResetSweep() override
    {
        settings = CDCSweepSettings{};
        settings.method[1] = kSweepMethodLinear;
        settings.method[2] = kSweepMethodLinear;
    }
    int PrepareSweep(CThread& run, int i, bool) override
    {
        cases.steps.push_back("variable " + std::to_string(i));
        if (i == 2) {
            settings.start[2] = 1.0;
            settings.end[2] = 3.0;
            settings.step[2] = 1.0;
            run.dcRun.runStep[2] = 1.0;
            CountSweepPoints(settings, run.dcRun, 2);   // as the document's preparation does
        }
        return kStatusOk;
    }
    int ResolveSweepVariable(CThread&, int, CSweepTarget*) override { return kStatusOk; }
    int ReadSweepRange(CThread&, int) override { return kStatusOk; }
    int ComputeSweepStep(CThread&, int) override { return kStatusOk; }
    int ApplySweepValue(CThread&, int, int*) override { return kStatusOk; }
    std::string SweepPointText(const CThread&) const override { return {}; }
    int ReadTemperature(CThread&, double* temperature) override
    {
        *temperature = 50.0;
        return kStatusOk;
    }
    int ReadPointCount(CThread&, int* count) override
    {
        *count = points;
        return kStatusOk;
    }
    double ReadMaximumChange(CThread&) override { return 0.0; }
    bool WorstCaseRun() const override { return false; }
    bool OperatingPointTimed() const override { return false; }
    bool OptimizerRun() const override { return false; }
    bool ProbeReplay() const override { return false; }
    int PrepareDCPrintedRows(CThread&) override { return kStatusOk; }
    void BeginDCRunOutput(CThread&) override {}
    int EvaluateDCPoint(CThread&, std::vector<double>&) override { return kStatusOk; }
    void AcceptDCPoint(CThread&, const std::vector<double>&) override {}
    void EndDCRunOutput(CThread&) override {}
    double AutoStepSpan(CThread&) override { return 0.0; }
    void UpdateDCProgress() override {}
    int PreparePlotRun(CThread&) override { return kStatusOk; }
};

struct DcSweepAnalysis : ::testing::Test {
    DcSweepAnalysis() { ResetUserBreak(); }
    testdoubles::MessageEnvironment env;
    CThread run;
};

TEST_F(DcSweepAnalysis, EveryCaseRunsEveryValueOfVariable2)
{
    RecordingSweep sweep(run);
    sweep.points = 7;
    sweep.cases.steppingCount = 2;
    sweep.cases.monteCarloCount = 2;
    static std::vector<double>* values = nullptr;
    values = &sweep.variable2Values;
    sweep.cases.onCase = [](CThread& r, int) {
        values->push_back(r.dcRun.value[2]);
        EXPECT_EQ(r.temperature, 50.0);   // the field's temperature, not the analysis's 27
        EXPECT_EQ(r.dcRun.pointCounts[0], 7);
        EXPECT_EQ(r.dcRun.variable2Applied, 1);
        r.dcRun.totalIterations = 4;
        r.dcRun.acceptedPoints = 10;
    };

    EXPECT_EQ(RunDCSweepAnalysis(sweep), kStatusOk);

    // 2 stepping cases × 2 Monte Carlo cases × 3 values of variable 2.
    const std::vector<double> expected = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3};
    EXPECT_EQ(sweep.variable2Values, expected);
    EXPECT_EQ(sweep.settings.list[2], (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(run.dcRun.analysisIterations, 12 * 4);
    EXPECT_EQ(run.dcRun.analysisPoints, 12 * 10);
    EXPECT_EQ(run.analysisKind, kAnalysisDc);
    EXPECT_EQ(run.AnalysisKindNow(), kAnalysisDc);
    const std::vector<std::string> steps = {"keep options", "start", "variable 1", "variable 2", "step values",
                                            "plot rows", "slots", "snapshot", "plot windows", "start stepping",
                                            "finish plots", "end run", "end stepping"};
    EXPECT_EQ(sweep.cases.steps, steps);
}

TEST_F(DcSweepAnalysis, ARunThatFailsToConvergeEndsTheAnalysisAtItsValue)
{
    RecordingSweep sweep(run);
    sweep.cases.monteCarloCount = 3;
    sweep.cases.onCase = [](CThread& r, int caseNumber) {
        if (caseNumber == 1) {
            r.errorStatus = kStatusFailedToConverge;
            r.dcRun.value[1] = 2.5;
        }
    };

    EXPECT_EQ(RunDCSweepAnalysis(sweep), kStatusAlreadyReported);

    EXPECT_EQ(sweep.cases.casesRun, 2);   // nothing runs after the failed run
    ASSERT_FALSE(env.presenter.boxes.empty());
    EXPECT_NE(env.presenter.boxes.back().text.find("Failed to converge at 2.5."), std::string::npos)
        << env.presenter.boxes.back().text;
    EXPECT_EQ(sweep.cases.steps.back(), "end stepping");
}

} // namespace
