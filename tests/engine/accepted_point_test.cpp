/*
 * Tests what happens between two time points of a transient run: the schedules that adjust
 * tolerance and step, the return to the last accepted solution, and the output steps of an
 * accepted point. The schedule and restore tests set fields of the run directly, make one call and
 * read the fields back. The output tests replace the site's callbacks and one family's callback
 * with recorders that append to a shared record, so both the order of the calls and the effect of
 * a failing status can be checked. The progress fraction is tested last as plain arithmetic,
 * without a run.
 */
#include "engine/accepted_point.h"

#include "support/status_codes.h"

#include "test_families.h"
#include "transient_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testfamilies::FamilySlot;
using testfamilies::WorkFamily;
using transienttest::TransientRun;

using AcceptedPointTest = TransientRun;

TEST_F(AcceptedPointTest, EndTimeIsReachedWithinOneUnitOfTheRunEnd)
{
    // The answer flips between 999999998 and 999999999 and stays true up to the largest 32-bit
    // value, so the check is a threshold and not an equality, and the upper half of the unsigned
    // range must not turn negative.
    struct Case {
        uint32_t t;
        bool atEnd;
    };
    const std::vector<Case> cases = {{0, false},          {500000000, false},  {999999998, false},
                                     {999999999, true},   {1000000000, true},  {1000000001, true},
                                     {1000000002, true},  {2000000000, true},  {4294967295u, true}};
    for (const Case& c : cases)
        EXPECT_EQ(AtEndTime(c.t), c.atEnd) << c.t;
}

TEST_F(AcceptedPointTest, RelTolScheduleGivesTheValueOfTheNextEntryAndStopsAfterTheLast)
{
    // Each entry is an end time and the value that holds up to and including it: 1e-3 still gives
    // 1e-2, while 1.5e-3 already gives 1e-4.
    run.relTolSchedule = {{1e-3, 1e-2}, {2e-3, 1e-4}};
    // A maximum step far above the 1e-6 used below keeps the step cut out of this test.
    run.engine.integration.maxStep = 1.0;
    struct Case {
        double time;
        double reltol;
    };
    const std::vector<Case> cases = {{0.0, 1e-2},    {0.5e-3, 1e-2}, {1e-3, 1e-2},
                                     {1.5e-3, 1e-4}, {2e-3, 1e-4},   {2.5e-3, 1e-3}};
    for (const Case& c : cases) {
        // Both copies of the tolerance are reset for each case. At 2.5e-3, past the last entry,
        // the expected 1e-3 is therefore this reset value left untouched.
        run.options.reltol = 1e-3;
        run.engine.integration.tolerances.reltol = 1e-3;
        run.time = c.time;
        double step = 1e-6;
        ApplyTimeSchedules(run, &step);
        EXPECT_DOUBLE_EQ(run.options.reltol, c.reltol) << c.time;
        EXPECT_DOUBLE_EQ(run.engine.integration.tolerances.reltol, c.reltol) << c.time;
        EXPECT_DOUBLE_EQ(step, 1e-6);
    }
}

TEST_F(AcceptedPointTest, StepLongerThanTheMaximumStepIsCut)
{
    run.engine.integration.maxStep = 1e-6;
    double step = 5e-6;
    ApplyTimeSchedules(run, &step);
    EXPECT_DOUBLE_EQ(step, 1e-6);
    step = 0.5e-6;
    ApplyTimeSchedules(run, &step);
    EXPECT_DOUBLE_EQ(step, 0.5e-6);
}

TEST_F(AcceptedPointTest, MaximumStepScheduleReappliesFamilyLimitsOnlyWhenItChanges)
{
    int limitCalls = 0;
    WorkFamily lines;
    // The family's cap of 5e-5 lies between the two scheduled values, so it leaves 1e-5 alone and
    // lowers 1e-4. The limits are reapplied in mid-run, hence caseStart must be false.
    lines.limitMaximumStep = [&](const CThread&, double* step, bool caseStart) {
        EXPECT_FALSE(caseStart);
        ++limitCalls;
        *step = std::min(*step, 5e-5);
    };
    FamilySlot slot{run, kFamilyTransmissionLine, lines};
    run.maxStepSchedule = {{1e-3, 1e-5}, {2e-3, 1e-4}};
    run.engine.integration.maxStep = 1e-3;

    run.time = 0.5e-3;
    double step = 1e-3;
    ApplyTimeSchedules(run, &step);
    EXPECT_DOUBLE_EQ(run.engine.integration.maxStep, 1e-5);
    EXPECT_DOUBLE_EQ(step, 1e-5);
    EXPECT_EQ(limitCalls, 1);
    // The same time selects the same entry, so the maximum step is unchanged and the family is not
    // asked again.
    ApplyTimeSchedules(run, &step);
    EXPECT_EQ(limitCalls, 1);

    // The next entry is larger than a family allows: the family limit wins.
    run.time = 1.5e-3;
    step = 1e-3;
    ApplyTimeSchedules(run, &step);
    EXPECT_EQ(limitCalls, 2);
    EXPECT_DOUBLE_EQ(run.engine.integration.maxStep, 5e-5);
    EXPECT_DOUBLE_EQ(step, 5e-5);

    // Past the last entry the maximum step stays.
    run.time = 3e-3;
    ApplyTimeSchedules(run, &step);
    EXPECT_DOUBLE_EQ(run.engine.integration.maxStep, 5e-5);
}

TEST_F(AcceptedPointTest, RejectedStepPutsTheLastAcceptedSolutionBack)
{
    // (The families learn of the rejection from the time loop: TransientLoop tests.)
    ASSERT_EQ(run.AllocSolutionVectors(3, 0), 0);
    CMatrixSetUpState& state = run.engine.setUp;
    state.matrixSize = 3;
    // Every vector gets different numbers, so the result shows which one was copied: slot 0 is the
    // source, and the 7s of slot 1 must not appear. Unknowns are numbered from 1, so a matrix of
    // size 3 needs four elements.
    state.savedSolutions[0] = {0.0, 1.0, 2.0, 3.0};
    state.savedSolutions[1] = {0.0, 7.0, 7.0, 7.0};
    state.previousSolution = {0.0, 9.0, 9.0, 9.0};
    for (int i = 0; i <= 3; ++i)
        run.realSolution[i] = 5.0;
    RestoreAcceptedSolution(run);
    EXPECT_EQ(std::vector<double>(run.realSolution, run.realSolution + 4), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(state.previousSolution, (std::vector<double>{0, 1, 2, 3}));
}

// Records the order in which the output steps of an accepted point run.
struct OutputRecord {
    std::vector<std::string> steps;
    int plotStatus = 0;
    int snapshotStatus = 0;
    bool liveValues = false;
    // Lies outside the range of a fraction, so a display step that never ran cannot pass for
    // progress 0.
    double fraction = -1.0;
};
// The callbacks reach the record through this pointer and do not check it, so it must be set
// before a point is accepted.
OutputRecord* Output = nullptr;

// The analysis site's output steps record themselves; the families' step is a family's own.
void RecordOutputSteps(testdoubles::TestAnalysisSite& site)
{
    site.liveValuesShown = [](CThread*) { return Output->liveValues; };
    site.liveValuesReady = [](CThread*) { Output->steps.push_back("ready"); };
    site.evaluatePlotPoint = [](CThread*) {
        Output->steps.push_back("plot");
        return Output->plotStatus;
    };
    site.saveSnapshot = [](CThread*) {
        Output->steps.push_back("snapshot");
        return Output->snapshotStatus;
    };
    site.showRunProgress = [](CThread*) { Output->steps.push_back("progress"); };
    site.updateLivePlots = [](CThread*) { Output->steps.push_back("draw"); };
    site.updateRunValueDisplay = [](CThread*, double fraction) {
        Output->steps.push_back("values");
        Output->fraction = fraction;
    };
}

class AcceptTimePointTest : public TransientRun {
protected:
    AcceptTimePointTest()
    {
        Output = &record;
        RecordOutputSteps(site);
        cores.storeOutputPoint = [](CThread&) { Output->steps.push_back("families"); };
        GridTo(1e-3);
    }
    ~AcceptTimePointTest() override { Output = nullptr; }
    OutputRecord record;
    // Declared before the slot that refers to it, so it is built first and destroyed last.
    WorkFamily cores;
    FamilySlot coreSlot{run, kFamilyCore, cores};
};

TEST_F(AcceptTimePointTest, OutputStepsRunInOrderWithTheFractionOfTheSpan)
{
    run.time = 0.25e-3;
    EXPECT_EQ(AcceptTimePoint(run), 0);
    EXPECT_EQ(record.steps, (std::vector<std::string>{"plot", "snapshot", "families", "progress", "draw", "values"}));
    EXPECT_DOUBLE_EQ(record.fraction, 0.25);
}

TEST_F(AcceptTimePointTest, PlotErrorEndsTheOutputAndSnapshotErrorIsReturnedAfterIt)
{
    record.plotStatus = 15060;
    EXPECT_EQ(AcceptTimePoint(run), 15060);
    EXPECT_EQ(record.steps, (std::vector<std::string>{"plot"}));

    // A snapshot failure, unlike a plot failure, does not cut the sequence short: the remaining
    // steps run and the status is returned at the end.
    record.steps.clear();
    record.plotStatus = 0;
    record.snapshotStatus = 15978;
    EXPECT_EQ(AcceptTimePoint(run), 15978);
    EXPECT_EQ(record.steps, (std::vector<std::string>{"plot", "snapshot", "families", "progress", "draw", "values"}));
}

TEST_F(AcceptTimePointTest, LiveValuesAreCapturedOnceNearTheEndOfAllCases)
{
    record.liveValues = true;
    run.accepted.caseIndex = 1;
    run.accepted.caseCount = 2;
    // Second of two cases at 0.9 of its span: (0.9 + 1) / 2 = 0.95, not yet.
    run.time = 0.9e-3;
    ASSERT_EQ(AcceptTimePoint(run), 0);
    EXPECT_EQ(run.deviceMarkSummary & 4u, 0u);
    // At 0.96 of it: 0.98.
    run.time = 0.96e-3;
    record.steps.clear();
    ASSERT_EQ(AcceptTimePoint(run), 0);
    // Bit 4 of the mark summary records that the capture has happened. It stays set, so the
    // repeated call below begins with the plot and not with another "ready".
    EXPECT_NE(run.deviceMarkSummary & 4u, 0u);
    EXPECT_EQ(record.steps.front(), "ready");
    record.steps.clear();
    ASSERT_EQ(AcceptTimePoint(run), 0);
    EXPECT_EQ(record.steps.front(), "plot");
}

TEST(RunProgress, FractionOverCasesAndSlotsInFlight)
{
    const double times[] = {0.5, 0.25};
    CRunProgress progress;
    progress.caseCount = 4;
    progress.caseInUse = 1;
    progress.slotsInFlight = 1;
    progress.slotTimes = times;
    progress.span = 1.0;
    // One finished case plus half of the one in flight, out of four: (1 + 0.5) / 4 = 0.375. The
    // percentage is cut to 37, not rounded to 38.
    EXPECT_DOUBLE_EQ(RunProgressFraction(progress), 0.375);
    EXPECT_EQ(RunProgressPercent(0.375), 37);

    progress.slotsInFlight = 2;
    // Each slot in flight adds its own share of a case: (1 + 0.5 + 0.25) / 4 = 0.4375.
    EXPECT_DOUBLE_EQ(RunProgressFraction(progress), 0.25 + 0.125 + 0.0625);

    // Cases before the first one count neither as done nor in the total: (2 - 1) / (4 - 1) = 1/3.
    progress.firstCase = 1;
    progress.caseInUse = 2;
    progress.slotsInFlight = 0;
    EXPECT_DOUBLE_EQ(RunProgressFraction(progress), 1.0 / 3.0);
    // With the same case numbers, this flag alone raises the fraction from 1/3 to 1.
    progress.periodicSteadyState = true;
    EXPECT_DOUBLE_EQ(RunProgressFraction(progress), 1.0);
    EXPECT_EQ(RunProgressPercent(1.0), 100);
}

} // namespace
