#include "solver/load_helpers.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A device loaded once per accepted point: count is the header's accepted-point count at the load,
// present the voltage that load leaves.
void Load(CAcceptedVoltages<1>& history, uint32_t count, double present, bool firstPoint = false)
{
    history.Follow(count, firstPoint, {present});
}

TEST(AcceptedVoltages, ExtrapolatesFromTheLastTwoAcceptedPoints)
{
    CAcceptedVoltages<1> history;
    std::array<double, 1> out{};
    Load(history, 0, 0.70, true);   // the first point of the run: nothing held yet
    EXPECT_FALSE(history.Predict(1.0, out));
    Load(history, 1, 0.72);         // its voltage is taken at the first load after it was accepted
    EXPECT_FALSE(history.Predict(1.0, out));
    Load(history, 1, 0.99);         // further loads of the same point change nothing
    Load(history, 2, 0.74);
    ASSERT_TRUE(history.Predict(1.0, out));
    EXPECT_DOUBLE_EQ(out[0], 0.74 + (0.74 - 0.72));   // the step as long as the previous one
    ASSERT_TRUE(history.Predict(0.5, out));
    EXPECT_DOUBLE_EQ(out[0], 1.5 * 0.74 - 0.5 * 0.72);
    EXPECT_DOUBLE_EQ(history.last[0], 0.74);
}

TEST(AcceptedVoltages, StartsAnewAtARunsFirstPointAndAfterAMissedPoint)
{
    CAcceptedVoltages<1> history;
    std::array<double, 1> out{};
    Load(history, 0, 0.1, true);
    Load(history, 1, 0.2);
    Load(history, 2, 0.3);
    ASSERT_TRUE(history.Predict(1.0, out));

    Load(history, 2, 0.5, true);   // a new run: the old points are no history of it
    EXPECT_FALSE(history.Predict(1.0, out));

    Load(history, 3, 0.6);
    Load(history, 5, 0.8);   // point 4 passed without a load: only the present voltage is known
    EXPECT_FALSE(history.Predict(1.0, out));
    Load(history, 6, 0.9);
    ASSERT_TRUE(history.Predict(1.0, out));
    EXPECT_DOUBLE_EQ(out[0], 0.9 + (0.9 - 0.8));
}

} // namespace
