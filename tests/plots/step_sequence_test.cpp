// The value sequences of stepped quantities and the order of their cases, by hand: the clamp of a
// step into the direction of its range, the log-step checks, the generators' last value and limit,
// nested and simultaneous case positions.
#include "plots/step_sequence.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Runs hand-worked tables through ClampStep, MakeStepValues, StepCaseCount and StepPositions. The
// value tables hold the step as a user might give it, wrong sign or inverse factor included, and
// each row goes through ClampStep before MakeStepValues builds the list. The case tests need just
// the number of values per quantity, not the values.
struct SequenceCase {
    const char* name;
    bool log;
    double from, to, step;
    std::vector<double> values;
};

TEST(StepSequence, ValuesRunFromFromToToWithToLast)
{
    // The end is always the last value, even off the grid: from 1 by 2, the step after 9 would be
    // 11, so 10 closes the list.
    const SequenceCase cases[] = {
        {"linear", false, 1, 10, 2, {1, 3, 5, 7, 9, 10}},
        {"linear step larger than the span", false, 1, 10, 20, {1, 10}},
        {"falling with a positive step", false, 10, 1, 2, {10, 8, 6, 4, 2, 1}},
        {"falling with a negative step", false, 10, 1, -3, {10, 7, 4, 1}},
        {"single value", false, 5, 5, 0, {5}},
        {"decades", true, 1, 1000, 10, {1, 10, 100, 1000}},
        {"decades with the inverse factor", true, 1, 1000, 0.1, {1, 10, 100, 1000}},
        {"factor beyond the range", true, 1, 5, 10, {1, 5}},
        {"falling decades", true, 1000, 1, 10, {1000, 100, 10, 1}},
        {"negative range", true, -1, -100, 10, {-1, -10, -100}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> values;
        ASSERT_EQ(MakeStepValues(c.log, c.from, c.to, ClampStep(c.log, c.from, c.to, c.step), values), 0);
        // Has to stop the test on a mismatch, since the loop below indexes both vectors up to
        // values.size().
        ASSERT_EQ(values.size(), c.values.size());
        // The tolerance is relative above magnitude 1 and absolute below it: 1e-6 at 1000, 1e-9 at
        // 0.5.
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.values[i], 1e-9 * std::max(1.0, std::fabs(c.values[i]))) << i;
    }
}

TEST(StepSequence, RangesThatCannotBeSteppedGiveTheirMessage)
{
    struct Refused {
        const char* name;
        bool log;
        double from, to, step;
        int message;
    };
    const Refused cases[] = {
        {"linear zero step", false, 1, 10, 0, kMsgStepIllegalStep},
        {"log factor 1", true, 1, 10, 1, kMsgLogStep},
        {"log factor 0", true, 1, 10, 0, kMsgLogStep},
        {"log negative factor", true, 1, 10, -2, kMsgLogStep},
        {"log from 0", true, 0, 10, 2, kMsgLogZero},
        {"log to 0", true, 1, 0, 2, kMsgLogZero},
        {"log across zero", true, -100, 10, 2, kMsgLogSigns},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts filled, so the empty check proves that a refusal clears old contents.
        std::vector<double> values{42.0};
        // ClampStep also receives the zero factors and zero ends here; the message must still come
        // from MakeStepValues.
        EXPECT_EQ(MakeStepValues(c.log, c.from, c.to, ClampStep(c.log, c.from, c.to, c.step), values), c.message);
        EXPECT_TRUE(values.empty());
    }
}

TEST(StepSequence, TheGeneratorStopsAtItsLimit)
{
    std::vector<double> values;
    // A full list would need 1e9 + 1 values; the cut is not an error, so the status stays 0.
    ASSERT_EQ(MakeStepValues(false, 0, 1e9, 1, values), 0);
    EXPECT_EQ(values.size(), static_cast<size_t>(kMaxStepValues));
    // From 0 by 1 each value equals its index, so the end of the range is not appended after a
    // cut.
    EXPECT_EQ(values.back(), kMaxStepValues - 1);
}

TEST(StepSequence, ClampKeepsTheStepInsideTheRange)
{
    EXPECT_EQ(ClampStep(false, 1, 10, 20), 9);
    EXPECT_EQ(ClampStep(false, 10, 1, 2), -2);
    // An empty span gives step 0, which is accepted there as a single value.
    EXPECT_EQ(ClampStep(false, 3, 3, 2), 0);
    EXPECT_EQ(ClampStep(true, 1, 1000, 0.1), 10);
    EXPECT_EQ(ClampStep(true, 1000, 1, 10), 0.1);
    EXPECT_EQ(ClampStep(true, 1, 5, 10), 5);
    EXPECT_EQ(ClampStep(true, 1, 5, -2), -2);   // left for the check to refuse
}

TEST(StepSequence, NestedCasesVaryTheLastQuantityFastest)
{
    // R1 with 3 values, C1 with 2: (1,1) (1,2) (2,1) (2,2) (3,1) (3,2).
    const std::vector<int> counts{3, 2};
    EXPECT_EQ(StepCaseCount(counts, false), 6);
    // Case 3 splits by the last count, 2, into 3 / 2 = 1 and 3 % 2 = 1.
    const std::vector<std::vector<int>> expected{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(StepPositions(counts, false, c), expected[static_cast<size_t>(c)]) << c;
}

TEST(StepSequence, SimultaneousCasesMoveTogether)
{
    const std::vector<int> counts{3, 3};
    EXPECT_EQ(StepCaseCount(counts, true), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(StepPositions(counts, true, c), (std::vector<int>{c, c}));
    // With nothing stepped one case remains. The five counts of 200 below multiply to 3.2e11, more
    // than a 32-bit int holds.
    EXPECT_EQ(StepCaseCount({}, false), 1);
    // A product beyond the limit is reported as such, not wrapped.
    EXPECT_GT(StepCaseCount({200, 200, 200, 200, 200}, false), kMaxSteppingCases);
}

} // namespace
