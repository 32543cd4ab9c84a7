// Where failures and messages end up, run by the program in batch (data/messages): a floating-point
// fault that the evaluator's guard catches ends the run with its text in the batch report and the
// numeric output; every message about a statement names its file and its line; a global designator
// ("R1@") in a netlist is refused by name.
#include "program_batch.h"
#include "app/batch_run.h"
#include "platform/presenter.h"
#include "support/math_error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class MessageSourcesBatch : public ProgramBatchTest {
protected:
    MessageSourcesBatch() : ProgramBatchTest("messages") {}
};

// 1e200 * 1e200 overflows (the largest double is 1.8e308): the evaluator's guard turns the raised
// flag into the overflow exception, and its text, with the part whose value failed, ends the run.
// In a time step the numeric output has been opened and gets the text too; at the set-up of the
// matrix no output exists yet.
TEST_F(MessageSourcesBatch, AnOverflowCaughtInAnEvaluationEndsTheRunWithItsText)
{
    const struct {
        const char* file;
        const char* part;
        bool inOutput;
    } cases[] = {
        {"overflow_in_step.cir", "B1", true},
        {"overflow_at_setup.cir", "B1", false},
        {"overflow_in_trigger.cir", "V2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(RunFixture(c.file), kBatchExitErrors) << Everything();
        EXPECT_TRUE(ReportHas(std::string(c.file) + " Error Floating point 'overflow'\n\tPart:\t" + c.part + "\n"))
            << Everything();
        EXPECT_TRUE(ReportHas("Total runs with Error/Warnings 1\n")) << Everything();
        // Without a severity mark, as the report shows it.
        EXPECT_EQ(OutputHas("\nFloating point 'overflow'\nPart:\t" + std::string(c.part) + "\n"), c.inOutput)
            << Everything();
    }
}

// Every message about a statement names the statement, its file and its line, also those that
// named only the file before.
TEST_F(MessageSourcesBatch, MessagesAboutAStatementNameItsFileAndLine)
{
    const std::string rc = "RC\nV1 A 0 PULSE(0 1 0 1U 1U 5U 10U)\nR1 A B 1K\nC1 B 0 1N\n";
    const struct {
        const char* statement;   // on line 5
        const char* analysis;    // the batch switch that reads it
        const char* message;     // in the batch report
    } cases[] = {
        {".TRAN -1U 20U", "/T", "Error TSTEP=-1e-06 Value must be greater than zero."},
        {".PRINT FOO V(B)", "/T", "Error Illegal analysis type FOO."},
        {".DC DEC V1 1 10 -5", "/D", "Error The step of the sweep of 'V1' leads away from its end value."},
        {".DEFINE 1X 3", "/T", "Error Illegal identifier in .DEFINE statement."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string text = rc + c.statement + "\n.TRAN 1U 20U\n.PRINT TRAN V(B)\n.END\n";
        EXPECT_EQ(RunText("lines.cir", text, c.analysis), kBatchExitErrors) << Everything();
        EXPECT_TRUE(ReportHas(std::string("lines.cir ") + c.message)) << Everything();
        EXPECT_TRUE(ReportHas("\tText:\t" + std::string(c.statement) + "\n\tFile:\t" + (dir / "lines.cir") +
                              "\n\tLine:\t5\n"))
            << Everything();
    }
}

// A global designator names a component shown on a schematic page; a netlist has none, so the name
// is not found, whichever function asks for it. The message names the .PRINT statement's file and
// line; the expression follows as the message's extra text, after a blank.
TEST_F(MessageSourcesBatch, AGlobalDesignatorInANetlistIsNotFound)
{
    EXPECT_EQ(RunFixture("global_designator.cir"), kBatchExitErrors) << Everything();
    EXPECT_TRUE(ReportHas("global_designator.cir Error Can't find label 'R1@' in V(...)\n\tFile:\t" +
                          (dir / "global_designator.cir") + "\n\tLine:\t6 V(R1@)\n"))
        << Everything();

    const std::string text = "designator\nV1 1 0 1\nR1 1 0 1k\n.TRAN 1u 10u\n.PRINT TRAN I(R1@)\n.END\n";
    EXPECT_EQ(RunText("current.cir", text), kBatchExitErrors) << Everything();
    EXPECT_TRUE(ReportHas("Error Can't find label 'R1@' in I(...)")) << Everything();
}

// A .PRINT row that names no node is placed at its statement in every analysis (the DC and AC rows
// named only the file, with the expression after it).
TEST_F(MessageSourcesBatch, APrintRowNamingNoNodeIsPlacedAtItsLineInEveryAnalysis)
{
    const struct {
        const char* analysis;
        const char* print;
        const char* run;
    } cases[] = {
        {".TRAN 1u 10u", ".PRINT TRAN V(NOSUCH)", "/T"},
        {".DC V1 1 2 1", ".PRINT DC V(NOSUCH)", "/D"},
        {".AC DEC 1 1 10", ".PRINT AC V(NOSUCH)", "/A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.print);
        const std::string text = std::string("rows\nV1 1 0 1 AC 1\nR1 1 0 1k\n") + c.analysis + "\n" + c.print + "\n.END\n";
        EXPECT_EQ(RunText("rows.cir", text, c.run), kBatchExitErrors) << Everything();
        EXPECT_TRUE(ReportHas("rows.cir Error Can't find label 'NOSUCH' in V(...)\n\tFile:\t" + (dir / "rows.cir") +
                              "\n\tLine:\t5 V(NOSUCH)\n"))
            << Everything();
    }
}

// No input makes an exception pass the evaluator's and the device loads' own handlers up to the
// catch around a run (the set-up's floating-point guard, the batch line runner), so the report those
// catches use is shown here with the program's wiring: the text goes to the batch report as an error,
// without its severity mark, and the caller gets 15055 (failed, already shown).
TEST(ProgramExceptionReport, ReachesTheBatchReportAsAnError)
{
    struct RecordingSink : CBatchReportSink {
        void LogMessage(CWnd*, const char* title, const char* text) override
        {
            lines.push_back(std::string(title) + ": " + text);
        }
        std::vector<std::string> lines;
    } sink;
    CBatchReportSink* previous = SetBatchReportSink(&sink);
    ASSERT_TRUE(ExceptionReportHookInstalled());

    CMathErrorStr overflow("#EFloating point 'overflow'", 15103, 3);
    std::runtime_error other("Unexpected state");
    EXPECT_EQ(ReportCaughtException(overflow, "CBatchRun::RunOne"), 15055);
    EXPECT_EQ(ReportCaughtException(other, "CG2DDoc::TryandRunAnAnalysis"), 15055);
    SetBatchReportSink(previous);

    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].rfind("OX11 Error: Floating point 'overflow'", 0), 0u) << sink.lines[0];
    EXPECT_EQ(sink.lines[1].rfind("OX11 Error: Unexpected state", 0), 0u) << sink.lines[1];
}

} // namespace
