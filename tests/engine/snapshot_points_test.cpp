// Which accepted points a Save run writes at once, and the step a Retrieve run reads between two
// stored points.
#include "engine/snapshot_points.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// With "Reduce_Save" 3, seven accepted points (counts 1 to 7) are written at once at 3 and 6; the
// 7th stays pending and the end of the run flushes it, so the last point is always in the file.
TEST(SnapshotPoints, EveryThirdPointIsDueAndTheRestWait)
{
    std::vector<int> due;
    for (int count = 1; count <= 7; ++count)
        if (SnapshotPointDue(count, 3, 0))
            due.push_back(count);
    EXPECT_EQ(due, (std::vector<int>{3, 6}));
    EXPECT_FALSE(SnapshotPointDue(7, 3, 0));   // pending until the flush
}

TEST(SnapshotPoints, CountZeroDigitalStepsAndSmallCountsAreDue)
{
    EXPECT_TRUE(SnapshotPointDue(0, 3, 0));
    // A digital step pending at the point (or the point re-solved after one) is always written.
    EXPECT_TRUE(SnapshotPointDue(4, 3, 1));
    EXPECT_TRUE(SnapshotPointDue(5, 3, 2));
    // Values below 1 save every point.
    EXPECT_TRUE(SnapshotPointDue(5, 1, 0));
    EXPECT_TRUE(SnapshotPointDue(5, 0, 0));
    EXPECT_TRUE(SnapshotPointDue(5, -2, 0));
}

TEST(SnapshotPoints, StepIsTheDifferenceOrTheRatio)
{
    EXPECT_DOUBLE_EQ(SnapshotStep(3e-6, 1e-6, 0), 2e-6);
    EXPECT_DOUBLE_EQ(SnapshotStep(1000.0, 100.0, 1), 10.0);
    // In ratio mode a previous value of 0 gives a step of 0, not a division by zero.
    EXPECT_EQ(SnapshotStep(1000.0, 0.0, 1), 0.0);
    EXPECT_EQ(SnapshotStep(0.0, 0.0, 0), 0.0);
}

} // namespace
