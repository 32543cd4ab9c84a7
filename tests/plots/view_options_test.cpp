// The View commands of an analysis window toggle one option each; Ruler and Plus Mark, and Minor
// Log Grids and Minor Log Grids 2 5, switch each other off.
#include "plots/plot_view_settings.h"

#include <gtest/gtest.h>

TEST(ViewOptions, EachCommandTogglesItsOptionAndTheExclusionsHold)
{
    CViewOptions options;
    const int32_t* order[] = {&options.dataPoints,      &options.ruler,           &options.tokens,
                              &options.horizontalAxisGrids, &options.verticalAxisGrids, &options.minorLogGrids,
                              &options.baseline,        &options.plusMark,        &options.minorLogGrids25,
                              &options.labelAllMinorGrids};
    for (int command = kCmdViewFirst; command <= kCmdViewLast; ++command)
        EXPECT_EQ(ViewOptionOfCommand(options, command), order[command - kCmdViewFirst]) << command;
    EXPECT_EQ(ViewOptionOfCommand(options, kCmdViewLast + 1), nullptr);
    EXPECT_FALSE(ToggleViewOption(options, kCmdViewFirst - 1));

    EXPECT_TRUE(ToggleViewOption(options, 18400));
    EXPECT_EQ(options.dataPoints, 1);
    EXPECT_TRUE(ToggleViewOption(options, 18400));
    EXPECT_EQ(options.dataPoints, 0);
    // Ruler on, then Plus Mark on: the ruler goes off; the other way round too.
    ToggleViewOption(options, 18401);
    ToggleViewOption(options, 18407);
    EXPECT_EQ(options.ruler, 0);
    EXPECT_EQ(options.plusMark, 1);
    ToggleViewOption(options, 18401);
    EXPECT_EQ(options.ruler, 1);
    EXPECT_EQ(options.plusMark, 0);
    // Minor Log Grids is on at first: 2 5 switches it off, and it switches 2 5 off again.
    ASSERT_EQ(options.minorLogGrids, 1);
    ToggleViewOption(options, 18408);
    EXPECT_EQ(options.minorLogGrids, 0);
    EXPECT_EQ(options.minorLogGrids25, 1);
    ToggleViewOption(options, 18405);
    EXPECT_EQ(options.minorLogGrids, 1);
    EXPECT_EQ(options.minorLogGrids25, 0);
    // Switching an option off leaves its partner alone.
    ToggleViewOption(options, 18405);
    EXPECT_EQ(options.minorLogGrids25, 0);
}
