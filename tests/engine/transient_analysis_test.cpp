// The transient analysis's case loops over a recording document: every stepping and Monte Carlo case
// runs once with its case number, the point counts and the analysis's temperature; a case counts as
// a retrace case unless the plot sheet asked for the re-run; distortion runs take 16384 points; a
// case that failed to converge ends the analysis with the message naming its time.
#include "engine/transient_analysis.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/status_codes.h"

#include "recording_cases.h"

#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CaseRecord {
    int caseIndex;
    int caseCount;
    int points[2];
    double temperature;
};

std::vector<CaseRecord>* g_cases = nullptr;

class RecordingTransient final : public CTransientSite {
public:
    explicit RecordingTransient(CThread& run) : cases(run) {}

    testdoubles::RecordingCases cases;
    int documentKind = kAnalysisTransient;
    int runReason = 0;
    int points[2] = {50, 50};
    int optionRuns = 0;   // SetRunOptions calls

    CCaseLoopSite& Cases() override { return cases; }
    int DocumentKind() const override { return documentKind; }
    int RunReason() const override { return runReason; }
    void ResetRunOutput() override { cases.steps.push_back("reset output"); }
    void SetRunOptions(CThread&) override { ++optionRuns; }
    int ReadPointCounts(CThread&, int, int out[2]) override
    {
        out[0] = points[0];
        out[1] = points[1];
        return kStatusOk;
    }
    int ReportTemperatureOutOfRange(CThread&) override { return kStatusOk; }
    void DropUnfinishedPoints(int) override { cases.steps.push_back("drop points"); }
    void ResetPlotRanges() override { cases.steps.push_back("reset ranges"); }
};

struct TransientAnalysis : ::testing::Test {
    TransientAnalysis()
    {
        ResetUserBreak();
        run.ApplyOptionDefaults(false);
        run.tmax = 1e-3;
        g_cases = &records;
    }
    ~TransientAnalysis() override { g_cases = nullptr; }

    static void Record(CThread& r, int)
    {
        g_cases->push_back({r.accepted.caseIndex, r.tranRun.caseCount,
                            {r.tranRun.pointCounts[0], r.tranRun.pointCounts[1]}, r.temperature});
    }

    testdoubles::MessageEnvironment env;
    CThread run;
    std::vector<CaseRecord> records;
};

TEST_F(TransientAnalysis, EveryCaseRunsOnceWithItsNumber)
{
    RecordingTransient site(run);
    site.cases.steppingCount = 2;
    site.cases.monteCarloCount = 3;
    site.cases.temperature = 85.0;
    site.cases.onCase = Record;

    EXPECT_EQ(RunTransientAnalysis(site), kStatusOk);

    ASSERT_EQ(records.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[static_cast<size_t>(i)].caseIndex, i);
        EXPECT_EQ(records[static_cast<size_t>(i)].caseCount, 6);
        EXPECT_EQ(records[static_cast<size_t>(i)].points[0], 50);
        EXPECT_EQ(records[static_cast<size_t>(i)].points[1], 50);
        EXPECT_EQ(records[static_cast<size_t>(i)].temperature, 85.0);
    }
    EXPECT_EQ(site.optionRuns, 1 + 6);   // at the start, then for every case
    EXPECT_EQ(run.Context().transient.retraceCount, 6);
    EXPECT_EQ(run.Context().transient.numberOfPoints, 50);
    EXPECT_EQ(run.analysisKind, kAnalysisTransient);
    EXPECT_EQ(run.AnalysisKindNow(), kAnalysisTransient);
    const std::vector<std::string> steps = {"keep options", "reset output", "step values", "plot rows",
                                            "slots", "snapshot", "plot windows", "finish plots",
                                            "end run", "end stepping"};
    EXPECT_EQ(site.cases.steps, steps);
}

TEST_F(TransientAnalysis, APlotSheetRerunIsNoRetraceCase)
{
    RecordingTransient site(run);
    site.runReason = 3;
    site.cases.monteCarloCount = 2;
    EXPECT_EQ(RunTransientAnalysis(site), kStatusOk);
    EXPECT_EQ(site.cases.casesRun, 2);
    EXPECT_EQ(run.Context().transient.retraceCount, 0);
}

TEST_F(TransientAnalysis, DistortionRunsTakeTheirPointsAndTheirSetUp)
{
    RecordingTransient site(run);
    site.documentKind = kAnalysisHarmonic;
    site.points[0] = 10;
    site.points[1] = 20;
    site.cases.onCase = Record;
    EXPECT_EQ(RunTransientAnalysis(site), kStatusOk);
    EXPECT_EQ(run.AnalysisKindNow(), kAnalysisHarmonic);
    EXPECT_EQ(run.Context().transient.numberOfPoints, 16384);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].points[0], 10);
    EXPECT_EQ(records[0].points[1], 20);
    const std::vector<std::string> steps = {"keep options", "reset output", "step values", "plot rows",
                                            "slots", "snapshot", "plot windows",
                                            "finish plots", "end run", "end stepping"};
    EXPECT_EQ(site.cases.steps, steps);
}

TEST_F(TransientAnalysis, ACaseThatFailsToConvergeIsReportedAtItsTime)
{
    RecordingTransient site(run);
    site.cases.onCase = [](CThread& r, int) {
        r.errorStatus = kStatusFailedToConverge;
        r.time = 2.5e-4;
    };
    EXPECT_EQ(RunTransientAnalysis(site), kStatusAlreadyReported);
    ASSERT_FALSE(env.presenter.boxes.empty());
    EXPECT_NE(env.presenter.boxes.back().text.find("at time=0.00025"), std::string::npos)
        << env.presenter.boxes.back().text;
}

} // namespace
