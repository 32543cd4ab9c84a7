// The "/STATEVAR" switch of a batch line: the State Variables mode of that line's transient run,
// named as the limits name it (any case); a name the line does not know runs nothing and counts as
// a line with errors; the next line starts without it.
#include "batch_fixture.h"

#include <gtest/gtest.h>

#include <vector>

TEST_F(BatchRunTest, StateVariablesSwitchNamesTheModeOfTheLine)
{
    Circuits({"a.cir"});
    EXPECT_EQ(RunBatch("a.cir /T /STATEVAR Zero\na.cir /T /STATEVAR read\na.cir /T /STATEVAR=Leave\n"
                       "a.cir /STATEVAR RETRACE /T\na.cir /T\n"),
              0)
        << report;
    std::vector<int> modes;
    for (const testdoubles::RecordedRun& run : runner.runs)
        modes.push_back(run.stateVariables);
    EXPECT_EQ(modes, (std::vector<int>{0, 1, 2, 3, -1}));
}

TEST_F(BatchRunTest, AnUnknownStateVariablesModeRunsNothing)
{
    Circuits({"a.cir"});
    EXPECT_EQ(RunBatch("a.cir /T /STATEVAR Sometimes\na.cir /T\n"), 2) << report;
    EXPECT_TRUE(ReportHas("Error in command line '/STATEVAR Sometimes'.")) << report;
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].stateVariables, -1);
}
