// The ranges of the DC sweep variables: default steps, counts, the end test, clamping and the Auto
// and log forms that the text's .DC statement does not reach.
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "engine/sweep_values.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The settings of a sweep live in doc.dcSweepRun.dcSweep and its running state in run->dcRun. The
// constructor links the documents and the run, which is obtained from circuit and not deleted
// here.
struct DcRanges : ::testing::Test {
    testdoubles::MessageEnvironment env;
    CCTDoc circuit{kDocText};
    CG2DDoc doc;
    CThread* run = nullptr;
    DcRanges()
    {
        doc.circuitDocument = &circuit;
        run = circuit.GetThread();
        run->analysisDocument = &doc;
    }
    void Range(int i, int method, double start, double end, double step)
    {
        // Only the settings change; count, list and the run's own runStep keep what they held, so
        // tests that do not call ComputeSweepStep fill these in themselves.
        doc.dcSweepRun.dcSweep.method[i] = method;
        doc.dcSweepRun.dcSweep.start[i] = start;
        doc.dcSweepRun.dcSweep.end[i] = end;
        doc.dcSweepRun.dcSweep.step[i] = step;
    }
    // The values variable 1 takes from its first to its last, as the run steps through them.
    std::vector<double> Values()
    {
        std::vector<double> values;
        CDCRunState& dc = run->dcRun;
        dc.pointIndex = 0;
        InitSweepValue(doc.dcSweepRun.dcSweep, dc, 1);
        // The copy follows InitSweepValue, so the step from the settings is in force whatever the
        // initialisation left. A list has no step to copy.
        if (doc.dcSweepRun.dcSweep.method[1] == kSweepMethodLinear ||
            doc.dcSweepRun.dcSweep.method[1] == kSweepMethodLog)
            dc.runStep[1] = doc.dcSweepRun.dcSweep.step[1];
        // The first pass does not advance, so the start value itself is recorded. For 0 to 1 by
        // 0.4 the passes give 0, 0.4, 0.8 and then 1, where a full step would reach 1.2. The limit
        // of 1000 values turns a sweep that never ends into a failed comparison instead of a hang.
        do {
            if (dc.pointIndex > 0)
                AdvanceSweepValue(doc.dcSweepRun.dcSweep, dc, 1);
            ClampSweepValue(doc.dcSweepRun.dcSweep, dc, 1);
            values.push_back(dc.value[1]);
            ++dc.pointIndex;
        } while (values.size() < 1000 && HasMoreSweepPoints(doc.dcSweepRun.dcSweep, dc, 1, dc.value[1]));
        return values;
    }
};

TEST_F(DcRanges, DefaultStepsByMethodAndVariable)
{
    // A step of 0 asks for the default. Over 0 to 5 that is 5/50 = 0.1 for variable 1 and 5/10 =
    // 0.5 for variable 2; the log default is the tenth root of 1000/1, about 1.995, so ten factors
    // cross the range.
    const struct {
        int variable;
        int method;
        double start, end;
        double step;   // expected
    } cases[] = {
        {1, kSweepMethodLinear, 0, 5, 0.1},                   // a fiftieth for variable 1
        {2, kSweepMethodLinear, 0, 5, 0.5},                   // a tenth for variable 2
        {1, kSweepMethodLinear, 5, 0, -0.1},                  // negative for a falling range
        {1, kSweepMethodAuto, 0, 5, 0.1},
        {1, kSweepMethodLog, 1, 1000, std::pow(1000.0, 0.1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method * 10 + c.variable);
        Range(c.variable, c.method, c.start, c.end, 0.0);
        ASSERT_EQ(doc.dcSweepRun.ComputeSweepStep(run, c.variable), kStatusOk);
        // The computed step must land in both places, the settings and the run state.
        EXPECT_NEAR(doc.dcSweepRun.dcSweep.step[c.variable], c.step, 1e-12);
        EXPECT_NEAR(run->dcRun.runStep[c.variable], c.step, 1e-12);
    }
}

TEST_F(DcRanges, LinearStepIsLimitedToTheSpan)
{
    // A step of 10 over a span of 2 is cut to 2, which leaves exactly the two end points.
    Range(1, kSweepMethodLinear, 0, 2, 10);
    ASSERT_EQ(doc.dcSweepRun.ComputeSweepStep(run, 1), kStatusOk);
    EXPECT_EQ(doc.dcSweepRun.dcSweep.step[1], 2.0);
    EXPECT_EQ(Values(), (std::vector<double>{0, 2}));
}

// A log factor is brought into the direction of its range, as a linear step is: one that moves
// away from the end would never reach it.
TEST_F(DcRanges, LogFactorTurnsTowardsTheEnd)
{
    // From 100 down to 1 a factor of 10 is inverted to 0.1. From -100 to -1 it is inverted as
    // well, because the magnitude shrinks although the value rises. From 1 to 5 the factor 10 is
    // limited to the ratio 5, and from 8 to 1 six factors of 1/sqrt(2) arrive at the end.
    const struct {
        double start, end, step, factor;
    } cases[] = {
        {100, 1, 10, 0.1}, {1, 100, 0.1, 10}, {-100, -1, 10, 0.1}, {1, 5, 10, 5}, {8, 1, std::sqrt(2.0), 1 / std::sqrt(2.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end << " by " << c.step);
        Range(1, kSweepMethodLog, c.start, c.end, c.step);
        ASSERT_EQ(doc.dcSweepRun.ComputeSweepStep(run, 1), kStatusOk);
        EXPECT_NEAR(doc.dcSweepRun.dcSweep.step[1], c.factor, 1e-15 * c.factor);
        EXPECT_EQ(run->dcRun.runStep[1], doc.dcSweepRun.dcSweep.step[1]);
        const std::vector<double> values = Values();
        ASSERT_FALSE(values.empty());
        EXPECT_NEAR(values.back(), c.end, 1e-9 * std::fabs(c.end));
    }
}

TEST_F(DcRanges, ValuesAndCountsAgree)
{
    const struct {
        int method;
        double start, end, step;
        std::vector<double> values;
    } cases[] = {
        {kSweepMethodLinear, 0, 5, 1, {0, 1, 2, 3, 4, 5}},
        {kSweepMethodLinear, 5, 0, -1, {5, 4, 3, 2, 1, 0}},
        {kSweepMethodLinear, 0, 1, 0.4, {0, 0.4, 0.8, 1}},   // the last step is cut at the end
        {kSweepMethodLog, 1, 1000, 10, {1, 10, 100, 1000}},
        {kSweepMethodLog, 1000, 1, 0.1, {1000, 100, 10, 1}},
        {kSweepMethodLinear, 2, 2, 0, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start * 100 + c.step);
        Range(1, c.method, c.start, c.end, c.step);
        // ComputeSweepStep is not called here, so the run's step has to be set by hand before the
        // points are counted. The count and the walk in Values must then agree: 0 to 1 by 0.4
        // gives 4 in both, and equal ends with step 0 give 1.
        run->dcRun.runStep[1] = c.step;
        CountSweepPoints(doc.dcSweepRun.dcSweep, run->dcRun, 1);
        EXPECT_EQ(doc.dcSweepRun.dcSweep.count[1], static_cast<int>(c.values.size()));
        const std::vector<double> values = Values();
        ASSERT_EQ(values.size(), c.values.size());
        // The relative part of the tolerance is zero for an expected 0, so the absolute 1e-12
        // covers that value.
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.values[i], 1e-9 * std::fabs(c.values[i]) + 1e-12);
    }
}

// Variable 2 records the values it ran, one per index.
TEST_F(DcRanges, SecondVariableRecordsItsValues)
{
    Range(2, kSweepMethodLinear, 1, 3, 1);
    run->dcRun.runStep[2] = 1;
    CountSweepPoints(doc.dcSweepRun.dcSweep, run->dcRun, 2);
    ASSERT_EQ(doc.dcSweepRun.dcSweep.count[2], 3);
    doc.dcSweepRun.dcSweep.variable2Index = 0;
    InitSweepValue(doc.dcSweepRun.dcSweep, run->dcRun, 2);
    // The index is raised before the end test, so it counts the values already run: value 1 with
    // index 1, 2 with 2, 3 with 3, and then the test ends the loop without another advance.
    while (true) {
        ++doc.dcSweepRun.dcSweep.variable2Index;
        if (!HasMoreSweepPoints(doc.dcSweepRun.dcSweep, run->dcRun, 2, doc.dcSweepRun.dcSweep.variable2Value))
            break;
        AdvanceSweepValue(doc.dcSweepRun.dcSweep, run->dcRun, 2);
    }
    EXPECT_EQ(doc.dcSweepRun.dcSweep.list[2], (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(run->dcRun.value[2], 3.0);
}

TEST_F(DcRanges, ListKeepsItsOrderAndCount)
{
    // Start, end and step are all 0, so the number of values comes from count, which must match
    // the length of the list.
    Range(1, kSweepMethodList, 0, 0, 0);
    doc.dcSweepRun.dcSweep.list[1] = {3, 1, 2};
    doc.dcSweepRun.dcSweep.count[1] = 3;
    EXPECT_EQ(Values(), (std::vector<double>{3, 1, 2}));
}

TEST_F(DcRanges, BadLogRangesAreReported)
{
    // A factor of 1 never moves, a positive factor cannot carry -1 across to 100, and a start of 0
    // stays 0 under multiplication.
    const struct {
        double start, end, step;
        const char* text;
    } cases[] = {
        {1, 100, 1, "In log stepping, step can not be 0.0 or 1.0 and must be positive."},
        {-1, 100, 2, "In log stepping, from and to must have the same sign."},
        {0, 100, 2, "In log stepping, from or to can not be 0.0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        env.presenter.boxes.clear();
        doc.runMessageShown = 0;   // a run shows its first message only
        Range(1, kSweepMethodLog, c.start, c.end, c.step);
        EXPECT_EQ(doc.dcSweepRun.ComputeSweepStep(run, 1), kStatusAlreadyReported);
        // Stops the test before back() is called on an empty vector.
        ASSERT_FALSE(env.presenter.boxes.empty());
        EXPECT_NE(env.presenter.boxes.back().text.find(c.text), std::string::npos) << env.presenter.boxes.back().text;
    }
}

} // namespace
