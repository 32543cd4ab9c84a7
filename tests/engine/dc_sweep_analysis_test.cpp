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

#include "recording_cases.h"

#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A sweep whose variable 2 runs 1, 2, 3 (linear, step 1) and whose variable 1 the runs never reach.
class RecordingSweep final : public CDCSweepSite {
public:
    explicit RecordingSweep(CThread& run) : cases(run) {}

    testdoubles::RecordingCases cases;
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
    const std::vector<std::string> steps = {"keep options", "variable 1", "variable 2", "step values",
                                            "plot rows", "slots", "snapshot", "plot windows", "finish plots", "end run", "end stepping"};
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
