/*
 * Runs small batch scripts through the BatchRunTest fixture and checks how their lines are read:
 * comments, blocks joined into one command line, variables, labels and jumps. A test names its
 * circuits, passes the script text to RunBatch and compares the exit code. It then looks at what
 * the recording runner was asked to run, at the report text, and at the run counters. The runner
 * keeps its records from one RunBatch call to the next, so tests that run several scripts clear
 * them in between.
 */
#include "batch_fixture.h"

#include "support/keys_and_sounds.h"

#include <filesystem>

namespace {

using CommandScriptTest = BatchRunTest;

// Gives the circuit names in the order they were run. The fixture's own Circuits member hides this
// function inside a test body, so the tests call it as ::Circuits(runner).
std::vector<std::string> Circuits(const testdoubles::RecordingBatchRunner& runner)
{
    std::vector<std::string> names;
    for (const testdoubles::RecordedRun& run : runner.runs)
        names.push_back(run.circuit);
    return names;
}

TEST_F(CommandScriptTest, CommentsAndBlankLinesRunNothing)
{
    Circuits({"a.cir"});
    EXPECT_EQ(RunBatch("* a comment\n"
                       ": another\n"
                       "\t\n"
                       "a.cir /T ; the rest /A is a comment\n"),
              kBatchExitOk)
        << report;
    // One transient run (0) only: had the text after ';' been read, /A would have added a second
    // run.
    EXPECT_EQ(Analyses(), std::vector<int>{0});
}

TEST_F(CommandScriptTest, BlockOfLinesRunsAsOneCommandLine)
{
    Circuits({"a.cir"});
    EXPECT_EQ(RunBatch("begin_command\n"
                       "a.cir\n"
                       "/T\n"
                       "\n"
                       "/A\n"
                       "END_COMMAND\n"),
              kBatchExitOk)
        << report;
    // The block becomes "a.cir /T /A", and two analysis switches on one line make two runs,
    // transient (0) and AC (1). The empty line inside the block neither ends it nor splits it.
    EXPECT_EQ(Analyses(), (std::vector<int>{0, 1}));
    EXPECT_EQ(totalRuns, 2);
}

TEST_F(CommandScriptTest, BlockWithoutEndAtTheEndOfTheFileIsNotRun)
{
    Circuits({"a.cir", "b.cir"});
    EXPECT_EQ(RunBatch("a.cir /T\n"
                       "BEGIN_COMMAND\n"
                       "b.cir\n"
                       "/T\n"),
              kBatchExitErrors);
    // Only the line before the block ran; what an unclosed block has collected is dropped at the
    // end of the file.
    EXPECT_EQ(::Circuits(runner), std::vector<std::string>{"a.cir"});
    EXPECT_TRUE(ReportHas("Missing END_COMMAND\n")) << report;
    EXPECT_FALSE(ReportHas("Can't nest")) << report;
    EXPECT_TRUE(ReportHas("Total Circuits")) << report;
}

TEST_F(CommandScriptTest, NestedBlockRunsWhatWasCollectedBeforeIt)
{
    Circuits({"a.cir", "b.cir"});
    EXPECT_EQ(RunBatch("BEGIN_COMMAND\n"
                       "a.cir\n"
                       "/D\n"
                       "BEGIN_COMMAND\n"
                       "b.cir /T\n"),
              kBatchExitErrors);
    EXPECT_TRUE(ReportHas("Can't nest BEGIN_COMMAND\nMissing END_COMMAND\n")) << report;
    // a.cir /D ran as one line, and the batch went on with b.cir.
    EXPECT_EQ(::Circuits(runner), (std::vector<std::string>{"a.cir", "b.cir"}));
    // The inner BEGIN_COMMAND closes the first block and opens none. If it had opened one, b.cir
    // would have been collected and, without an END_COMMAND, never run, as in the test above.
    EXPECT_EQ(Analyses(), (std::vector<int>{2, 0}));
}

TEST_F(CommandScriptTest, VariablesAreSubstitutedIntoFileNames)
{
    Circuits({"first.cir", "Second.cir"});
    // Variable names match in any case, and the second VAR replaces the first value. The value
    // keeps its own case and loses its quotes, so <Name>.cir becomes Second.cir.
    EXPECT_EQ(RunBatch("Var NAME = first\n"
                       "<NAME>.cir /T\n"
                       "var name=\"Second\"\n"
                       "<Name>.cir /A\n"),
              kBatchExitOk)
        << report;
    EXPECT_EQ(::Circuits(runner), (std::vector<std::string>{"first.cir", "Second.cir"}));

    // An undefined variable leaves its brackets in the name.
    runner.runs.clear();
    EXPECT_EQ(RunBatch("<OTHER>.cir /T\n"), kBatchExitErrors);
    EXPECT_TRUE(ReportHas("File not found '")) << report;
    EXPECT_TRUE(ReportHas("<OTHER>.cir'")) << report;
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(CommandScriptTest, VariableFolderWithBlanks)
{
    std::filesystem::create_directory(dir / "my circuits");
    Circuits({"my circuits/amp.cir"});
    // The blank comes in through the variable, and the command line has no quotes around the name;
    // the bracketed variable still has to yield one file name.
    EXPECT_EQ(RunBatch("VAR DIR=\"" + (dir / "my circuits") + "\"\n<DIR>/amp.cir /T\n"), kBatchExitOk) << report;
    EXPECT_EQ(::Circuits(runner), std::vector<std::string>{"amp.cir"});
}

TEST_F(CommandScriptTest, GotoSkipsForwardAndRepeatsBackward)
{
    Circuits({"a.cir", "b.cir", "c.cir"});
    EXPECT_EQ(RunBatch("GOTO past\n"
                       "a.cir /T\n"
                       "LABEL PAST\n"
                       "b.cir /T\n"),
              kBatchExitOk)
        << report;
    EXPECT_EQ(::Circuits(runner), std::vector<std::string>{"b.cir"});
    // The count follows the jump as the run does, so the skipped a.cir is not counted.
    EXPECT_EQ(totalRuns, 1);

    // A loop back runs until Esc; the count pass follows the jump once (the line before it is
    // counted on the first way through and after the one jump).
    runner.runs.clear();
    // The third run reports a stop by the user; nothing else would end this loop.
    runner.outcome = [](size_t n, BatchRunResult& result) { result.stoppedByUser = n == 3; };
    EXPECT_EQ(RunBatch("LABEL TOP\n"
                       "c.cir /T\n"
                       "GOTO TOP\n"),
              kBatchExitStopped);
    EXPECT_EQ(runner.runs.size(), 3u);
    EXPECT_EQ(totalRuns, 2);
    // The run number may pass the total, here 3 against 2, because the count follows the backward
    // jump once while the batch itself goes on repeating.
    EXPECT_EQ(runNumber, 3);
}

TEST_F(CommandScriptTest, LoopWithoutCircuitLinesStopsOnEsc)
{
    // No circuit runs here that could report a stop, so Esc has to be noticed from the queued keys
    // while the batch is jumping, or the loop would never end.
    messages.presenter.keys.push_back(0);
    messages.presenter.keys.push_back(kKeyEscape);
    EXPECT_EQ(RunBatch("LABEL SPIN\nGOTO SPIN\n"), kBatchExitStopped);
}

TEST_F(CommandScriptTest, MissingLabelEndsTheBatchWithTheSummary)
{
    Circuits({"a.cir", "b.cir"});
    EXPECT_EQ(RunBatch("a.cir /T\n"
                       "GOTO NOWHERE\n"
                       "b.cir /T\n"),
              kBatchExitErrors);
    // The batch ends at the failed jump instead of going on with the next line, so b.cir is not
    // run.
    EXPECT_EQ(::Circuits(runner), std::vector<std::string>{"a.cir"});
    EXPECT_TRUE(ReportHas("Can't Find LABEL NOWHERE")) << report;
    EXPECT_TRUE(ReportHas("Total runs with Difa Errors")) << report;
    // Counting went on over the missing label's line too.
    EXPECT_EQ(totalRuns, 1);
}

TEST_F(CommandScriptTest, KeywordsArePrefixes)
{
    Circuits({"VARIABLE.cir", "GOTOX.cir"});
    // "VAR" without '=' after its first word is an ordinary command line.
    EXPECT_EQ(RunBatch("VARIABLE.cir /T\n"), kBatchExitOk) << report;
    EXPECT_EQ(::Circuits(runner), std::vector<std::string>{"VARIABLE.cir"});
    // A file name beginning with GOTO is a jump.
    runner.runs.clear();
    EXPECT_EQ(RunBatch("GOTOX.cir /T\n"), kBatchExitErrors);
    EXPECT_TRUE(runner.runs.empty());
    // No blank is needed after the keyword, and the whole rest of the line is the label:
    // "GOTOX.cir /T" looks for "X.cir /T", switch included, even though a circuit GOTOX.cir
    // exists.
    EXPECT_TRUE(ReportHas("Can't Find LABEL X.cir /T")) << report;
    // A label line runs nothing and is no error.
    EXPECT_EQ(RunBatch("LABEL ONE\n"), kBatchExitOk) << report;
    EXPECT_FALSE(ReportHas("Did not specify")) << report;
}

} // namespace
