#include "engine/transient_grid.h"

#include "support/message_dialog.h"
#include "support/status_codes.h"

#include "transient_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using transienttest::TransientRun;

using TransientGridTest = TransientRun;

TEST_F(TransientGridTest, GridOfOneMillisecondHasPicosecondUnitsAndPrintStep)
{
    run.Context().transient.numberOfPoints = 11;
    GridTo(1e-3);
    EXPECT_DOUBLE_EQ(run.breakpointTimeUnit, 1e-12);
    EXPECT_DOUBLE_EQ(run.grid.runStart, 0.0);
    EXPECT_DOUBLE_EQ(run.grid.span, 1e-3);
    EXPECT_DOUBLE_EQ(run.grid.printStep, 1e-4);
    EXPECT_EQ(run.grid.integerStart, 0u);

    uint32_t units = 0;
    EXPECT_EQ(TimeToSteps(run, 0.5e-3, &units), 1);
    EXPECT_EQ(units, 500000000u);
    EXPECT_EQ(TimeToSteps(run, 1e-3, &units), 1);
    EXPECT_EQ(units, kRunEndUnits);
}

TEST_F(TransientGridTest, FewerThanTwoPointsGiveOneIntervalOverTheSpan)
{
    for (const int points : {0, 1, 2}) {
        run.Context().transient.numberOfPoints = points;
        GridTo(2.0);
        EXPECT_DOUBLE_EQ(run.grid.printStep, 2.0) << points;
    }
}

TEST_F(TransientGridTest, TimesBeyondTheRunOrBeforeItAreNotWithin)
{
    GridTo(1e-3);
    uint32_t units = 0;
    EXPECT_EQ(TimeToSteps(run, 1.5e-3, &units), 0);
    EXPECT_EQ(units, 1500000000u);   // the rounded units are still stored
    EXPECT_EQ(TimeToSteps(run, 10.0, &units), 0);
    EXPECT_EQ(units, kUnitsOverflow);
    EXPECT_EQ(TimeToSteps(run, -1e-6, &units), 0);
    EXPECT_EQ(units, 0u);
    // Rounding to the nearest unit.
    EXPECT_EQ(TimeToSteps(run, 1.4e-12, &units), 1);
    EXPECT_EQ(units, 1u);
    EXPECT_EQ(TimeToSteps(run, 1.6e-12, &units), 1);
    EXPECT_EQ(units, 2u);
}

TEST_F(TransientGridTest, IllegalTimeRangesAreReportedAndRefused)
{
    struct Case {
        double tmax;
        double printStart;
    };
    const std::vector<Case> cases = {{0.0, 0.0}, {-1.0, 0.0}, {1e-3, 1e-3}, {1e-3, 2e-3}, {1e-3, -1e-6}};
    for (const Case& c : cases) {
        messages.presenter.boxes.clear();
        run.tmax = c.tmax;
        run.tstart = c.printStart;
        EXPECT_EQ(CalcTime(run, 1, 0), kStatusAlreadyReported) << c.tmax << " " << c.printStart;
        ASSERT_EQ(messages.presenter.boxes.size(), 1u);
        EXPECT_NE(messages.presenter.boxes[0].text.find("Illegal time range."), std::string::npos);
    }
}

TEST_F(TransientGridTest, TimeRangeComesFromTheLimitsAndItsErrorIsReturned)
{
    site.evalTimeRange = [](CThread*, double* tmax, double* printStart) {
        *tmax = 4e-3;
        *printStart = 1e-3;
        return 0;
    };
    ASSERT_EQ(CalcTime(run, 1, 0), 0);
    EXPECT_DOUBLE_EQ(run.tmax, 4e-3);
    EXPECT_DOUBLE_EQ(run.tstart, 1e-3);
    // The run still starts at 0; only the plots start later.
    EXPECT_DOUBLE_EQ(run.grid.span, 4e-3);
    EXPECT_EQ(run.grid.integerStart, 0u);

    site.evalTimeRange = [](CThread*, double*, double*) { return 15055; };
    EXPECT_EQ(CalcTime(run, 1, 0), 15055);
    EXPECT_TRUE(messages.presenter.boxes.empty());
}

TEST_F(TransientGridTest, RetraceContinuesAtThePreviousEndWithTheSameSpan)
{
    run.newton.stateVariablesMode = kStateVariablesRetrace;
    run.Context().transient.retraceCount = 1;
    run.Context().transient.previousEnd = 1e-3;
    run.tmax = 1e-3;
    run.tstart = 0.0;
    ASSERT_EQ(CalcTime(run, 1, 0), 0);
    EXPECT_DOUBLE_EQ(run.grid.runStart, 1e-3);
    EXPECT_DOUBLE_EQ(run.tmax, 2e-3);
    EXPECT_DOUBLE_EQ(run.tstart, 1e-3);
    EXPECT_DOUBLE_EQ(run.Context().transient.previousEnd, 2e-3);
    EXPECT_DOUBLE_EQ(run.breakpointTimeUnit, 2e-12);
    EXPECT_EQ(run.grid.integerStart, 500000000u);
    EXPECT_DOUBLE_EQ(run.grid.span, 1e-3);
    EXPECT_EQ(run.Context().transient.retraceCount, 1);

    // Without recompute a retrace run keeps the grid its driver computed.
    run.tmax = 9.0;
    EXPECT_EQ(CalcTime(run, 0, 0), 0);
    EXPECT_DOUBLE_EQ(run.tmax, 9.0);
    EXPECT_DOUBLE_EQ(run.grid.runStart, 1e-3);
}

TEST_F(TransientGridTest, FailedRangeEvaluationLeavesTheRetraceSequenceAlone)
{
    site.evalTimeRange = [](CThread*, double*, double*) { return 15055; };
    run.newton.stateVariablesMode = kStateVariablesRetrace;
    run.Context().transient.retraceCount = 1;
    run.Context().transient.previousEnd = 1e-3;
    run.tmax = 1e-3;
    EXPECT_EQ(CalcTime(run, 1, 0), 15055);
    EXPECT_DOUBLE_EQ(run.Context().transient.previousEnd, 1e-3);
    EXPECT_DOUBLE_EQ(run.tmax, 1e-3);
}

TEST_F(TransientGridTest, PlotSheetRerunCoversTheSpanEndingAtThePreviousEnd)
{
    site.runReason = [] { return 3; };
    run.newton.stateVariablesMode = kStateVariablesRetrace;
    run.Context().transient.retraceCount = 2;
    run.Context().transient.previousEnd = 3e-3;
    run.tmax = 1e-3;
    run.tstart = 0.0;
    ASSERT_EQ(CalcTime(run, 1, 0), 0);
    EXPECT_DOUBLE_EQ(run.grid.runStart, 2e-3);
    EXPECT_DOUBLE_EQ(run.tmax, 3e-3);
    EXPECT_DOUBLE_EQ(run.Context().transient.previousEnd, 3e-3);
    EXPECT_DOUBLE_EQ(run.grid.span, 1e-3);
}

TEST_F(TransientGridTest, RetraceCountRestartsOutsideLeaveAndRetrace)
{
    run.Context().transient.retraceCount = 4;
    run.newton.stateVariablesMode = kStateVariablesLeave;
    GridTo(1.0);
    EXPECT_EQ(run.Context().transient.retraceCount, 4);
    run.newton.stateVariablesMode = kStateVariablesZero;
    GridTo(1.0);
    EXPECT_EQ(run.Context().transient.retraceCount, 0);
    EXPECT_DOUBLE_EQ(run.grid.retraceOrigin, 0.0);
}

TEST_F(TransientGridTest, MaximumStepFromFieldDefaultCapAndDistortionPeriods)
{
    struct Case {
        const char* name;
        int kind;
        double field;
        double frequency;
        double cap;
        double expected;
    };
    const std::vector<Case> cases = {
        {"zero becomes 2% of the span", 0, 0.0, 0.0, 0.0, 0.02},
        {"field value", 0, 1e-3, 0.0, 0.0, 1e-3},
        {"MAXTIMESTEP caps the field", 0, 1e-3, 0.0, 1e-4, 1e-4},
        {"MAXTIMESTEP caps the default", 0, 0.0, 0.0, 1e-4, 1e-4},
        {"a larger cap leaves the field", 0, 1e-3, 0.0, 1.0, 1e-3},
        {"harmonic: periods of the fundamental", 3, 2.0, 1000.0, 0.0, 2e-3},
        {"intermodulation: periods of its frequency", 4, 0.5, 50.0, 0.0, 1e-2},
        {"distortion without a frequency: the default", 3, 2.0, 0.0, 0.0, 0.02},
    };
    GridTo(1.0);
    for (const Case& c : cases) {
        run.analysisKind = c.kind;
        run.options.maxTimeStep = c.cap;
        CTimeStepRequest request;
        request.fieldValue = c.field;
        request.distortionFrequency = c.frequency;
        EXPECT_EQ(SetTimeStep(run, request), 0) << c.name;
        EXPECT_DOUBLE_EQ(run.engine.integration.maxStep, c.expected) << c.name;
        EXPECT_DOUBLE_EQ(run.grid.firstStep, c.expected * 0.5) << c.name;
    }
    EXPECT_TRUE(messages.presenter.boxes.empty());
}

// A maximum step below 0 (or not a number) would never reach the end: refused with its value.
TEST_F(TransientGridTest, NegativeOrUndefinedMaximumStepIsRefused)
{
    GridTo(1.0);
    const struct {
        double field;
        const char* text;
    } cases[] = {
        {-1e-7, "Maximum time step=-1e-07 Value must be greater than or equal to zero."},
        {std::nan(""), "Maximum time step=nan Value must be greater than or equal to zero."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        messages.presenter.boxes.clear();
        CTimeStepRequest request;
        request.fieldValue = c.field;
        EXPECT_EQ(SetTimeStep(run, request), kStatusAlreadyReported);
        ASSERT_EQ(messages.presenter.boxes.size(), 1u);
        EXPECT_NE(messages.presenter.boxes[0].text.find(c.text), std::string::npos) << messages.presenter.boxes[0].text;
    }
}

TEST_F(TransientGridTest, TenMillionStepsAreAskedAboutOnce)
{
    int redraws = 0;
    static int* redrawCounter = nullptr;
    redrawCounter = &redraws;
    site.redrawView = [] { ++*redrawCounter; };
    GridTo(1.0);

    int32_t asked = 0;
    CTimeStepRequest request;
    request.fieldValue = 1e-7;
    request.askedFlag = &asked;
    messages.presenter.answer = [](CMessageDlg&) { return kIdNo; };
    EXPECT_EQ(SetTimeStep(run, request), kStatusAlreadyReported);
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    EXPECT_NE(messages.presenter.boxes[0].text.find("more than 10,000,000 time steps"), std::string::npos);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(redraws, 1);

    // The document asked already: no second question.
    EXPECT_EQ(SetTimeStep(run, request), 0);
    EXPECT_EQ(messages.presenter.boxes.size(), 1u);

    asked = 0;
    messages.presenter.answer = [](CMessageDlg&) { return kIdYes; };
    EXPECT_EQ(SetTimeStep(run, request), 0);
    EXPECT_EQ(messages.presenter.boxes.size(), 2u);

    // Just below ten million steps, and an operating-point-only run, ask nothing.
    asked = 0;
    request.fieldValue = 1.0000001e-7;
    EXPECT_EQ(SetTimeStep(run, request), 0);
    request.fieldValue = 1e-8;
    request.operatingPointOnly = true;
    EXPECT_EQ(SetTimeStep(run, request), 0);
    EXPECT_EQ(messages.presenter.boxes.size(), 2u);
}

TEST_F(TransientGridTest, PulsePeriodQuestionStopsOnNoAndWarnsOncePerSource)
{
    GridTo(1.0);
    int32_t warned = 0;
    // Exactly a million periods asks nothing.
    EXPECT_EQ(CheckStepCount(run, 1e-6, &warned, nullptr), 0);
    EXPECT_EQ(CheckStepCount(run, 0.0, &warned, nullptr), 0);
    EXPECT_TRUE(messages.presenter.boxes.empty());

    messages.presenter.answer = [](CMessageDlg&) { return kIdNo; };
    EXPECT_EQ(CheckStepCount(run, 1e-7, &warned, nullptr), kStatusStoppedByUser);
    EXPECT_EQ(warned, 1);
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    EXPECT_NE(messages.presenter.boxes[0].text.find("This run will require 1e+07 periods"), std::string::npos);
    EXPECT_EQ(CheckStepCount(run, 1e-7, &warned, nullptr), 0);
    EXPECT_EQ(messages.presenter.boxes.size(), 1u);

    // Monte Carlo runs are not interrupted.
    site.monteCarloActive = [] { return true; };
    warned = 0;
    EXPECT_EQ(CheckStepCount(run, 1e-7, &warned, nullptr), 0);
    EXPECT_EQ(warned, 0);
}

TEST_F(TransientGridTest, PeriodCornersBecomeBreakpointsUntilTheRunEnd)
{
    GridTo(1e-3);   // one unit is 1 ps
    const double timing[7] = {0, 0, 1e-5, 2e-5, 3e-5, 4e-5, 1e-4};
    double periodStart = 0.0;
    uint32_t units = 0;
    ASSERT_EQ(AddPeriodBreakpoints(run, &periodStart, timing, 7, 9, &units), 0);
    EXPECT_DOUBLE_EQ(periodStart, 1e-4);
    EXPECT_EQ(units, 40000000u);
    std::vector<uint32_t> times;
    for (const Breakpoint* node = run.breakpoints.First(); node; node = node->Next()) {
        times.push_back(node->time);
        EXPECT_EQ(node->byte1, 7);
        EXPECT_EQ(node->byte2, 9);
        EXPECT_EQ(node->kind, kBreakpointAnalog);
    }
    EXPECT_EQ(times, (std::vector<uint32_t>{10000000u, 20000000u, 30000000u, 40000000u}));

    // The period that reaches past the end stops at its first corner beyond it.
    periodStart = 0.985e-3;
    ASSERT_EQ(AddPeriodBreakpoints(run, &periodStart, timing, 0, 0, &units), 0);
    EXPECT_EQ(units, 1005000000u);
    EXPECT_DOUBLE_EQ(periodStart, 0.985e-3);
    EXPECT_EQ(run.breakpoints.Last()->time, 995000000u);

    // Corners before time 0 are no breakpoints; the period still advances.
    const int stored = run.breakpoints.Count();
    periodStart = -1e-4;
    ASSERT_EQ(AddPeriodBreakpoints(run, &periodStart, timing, 0, 0, &units), 0);
    EXPECT_EQ(run.breakpoints.Count(), stored);
    EXPECT_DOUBLE_EQ(periodStart, 0.0);

    // A corner beyond every count ends the entry with all bits set.
    periodStart = 1e3;
    ASSERT_EQ(AddPeriodBreakpoints(run, &periodStart, timing, 0, 0, &units), 0);
    EXPECT_EQ(units, kUnitsOverflow);
}

struct SkipRecord {
    std::vector<int> statuses;
};
SkipRecord* Skips = nullptr;

class SkippedCaseTest : public TransientRun {
protected:
    SkippedCaseTest()
    {
        Skips = &record;
        site.caseDescription = [](CThread*) { return std::string("  R1=2k \n"); };
        site.recordSkippedCase = [](CThread*, int status) { Skips->statuses.push_back(status); };
    }
    ~SkippedCaseTest() override { Skips = nullptr; }
    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> lines;
        for (const CErrorEntry& entry : messages.presenter.errors)
            lines.push_back(entry.text);
        return lines;
    }
    SkipRecord record;
};

TEST_F(SkippedCaseTest, FailedCaseIsReportedWithItsDescriptionAndTheNextCaseRuns)
{
    run.time = 1.5e-3;
    int status = 14190;
    ReportSkippedCase(run, &status, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ErrorLines(), (std::vector<std::string>{
                                "*Failed to converge in specified number of iterations at time=0.0015. R1=2k skipped.\n"}));
    EXPECT_EQ(record.statuses, (std::vector<int>{14190}));
}

TEST_F(SkippedCaseTest, MessageTextRules)
{
    struct Case {
        int kind;
        int status;
        const char* text;
        const char* errorText;
        const char* line;
    };
    const std::vector<Case> cases = {
        {1, 14190, nullptr, "", "*Failed to converge during the DC operating point. R1=2k skipped.\n"},
        {5, 14190, nullptr, "", "*Failed to converge during the DC operating point. R1=2k skipped.\n"},
        {0, 15051, nullptr, "", "*Matrix is singular. R1=2k skipped.\n"},
        {0, 15060, nullptr, "#EBad value\nin line 3", "*Bad value in line 3 R1=2k skipped.\n"},
        {0, 15060, nullptr, "", "*... R1=2k skipped.\n"},
        {0, 14190, "%WGiven text %g", "", "*Given text %g R1=2k skipped.\n"},
    };
    for (const Case& c : cases) {
        messages.presenter.errors.clear();
        run.analysisKind = c.kind;
        run.errorText = c.errorText;
        int status = c.status;
        ReportSkippedCase(run, &status, c.text);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ErrorLines(), (std::vector<std::string>{c.line})) << c.status;
    }
}

TEST_F(SkippedCaseTest, ReportedStoppedAndMemoryFailuresAreNotSkipped)
{
    for (const int code : {0, 15002, 15055, 15056}) {
        int status = code;
        ReportSkippedCase(run, &status, nullptr);
        EXPECT_EQ(status, code);
    }
    EXPECT_TRUE(messages.presenter.errors.empty());
    EXPECT_TRUE(record.statuses.empty());
}

} // namespace
