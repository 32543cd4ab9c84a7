/*
 * Runs small batch files through the batch core and compares three outcomes: the exit code, the
 * text of the written report and the calls that reached a recording runner. A test first creates
 * its circuit files, then sets what the runner will answer, then calls RunBatch with the batch
 * text. The runner simulates nothing: it notes what was opened and run, and hands back the sample
 * figures, which the outcome callback may alter for a single run. The records and the sample stay
 * in the fixture between batches, so a test that runs several batches clears what it counts.
 */
#include "batch_fixture.h"

#include "platform/folders.h"
#include "support/keys_and_sounds.h"

#include <filesystem>

namespace {

using testdoubles::RecordedRun;

// Seven lines, of which only the first and the last can run: the others lack an analysis, carry an
// unknown switch, name a missing file, combine /WC with /OPTIMIZE, or lack a circuit.
TEST_F(BatchRunTest, BadLinesAreReportedAndTheBatchGoesOn)
{
    Circuits({"good.cir", "Good2.cir"});
    const int code = RunBatch("good.cir /T /A\n"
                              "good.cir\n"
                              "good.cir /T /FOO\n"
                              "missing.cir /T\n"
                              "good.cir /WC /OPTIMIZE\n"
                              "/T\n"
                              "Good2.cir /d\n");
    EXPECT_EQ(code, kBatchExitErrors);
    // The name column is as wide as the widest circuit name (Good2.cir) and three blanks.
    EXPECT_TRUE(ReportHas("good.cir    Error Did not specify what to run.\n")) << report;
    // a line without a circuit name: the message stands under an empty name
    EXPECT_TRUE(ReportHas("\n              Error Did not specify what to run.\n")) << report;
    EXPECT_TRUE(ReportHas("Command Line good.cir /T /FOO\n")) << report;
    EXPECT_TRUE(ReportHas("Error in command line '/FOO'.")) << report;
    // The message start and the file name are checked apart, which leaves the text between them
    // open.
    EXPECT_TRUE(ReportHas("File not found '")) << report;
    EXPECT_TRUE(ReportHas("missing.cir")) << report;
    EXPECT_TRUE(ReportHas("good.cir Error Can not use /WC with /OPTIMIZE\n")) << report;
    // The lines after the bad ones still run; the file name keeps its case.
    ASSERT_EQ(runner.runs.size(), 3u);
    // The numbers are the analysis codes: 0 for /T, 1 for /A, 2 for /D. The last line writes /d,
    // so switches are read without regard to case.
    EXPECT_EQ(Analyses(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(runner.runs[2].circuit, "Good2.cir");
    // The first line opens its circuit once for both of its analyses, and the faulty good.cir
    // lines add no opening of their own.
    EXPECT_EQ(runner.opened, (std::vector<std::string>{"good.cir", "Good2.cir"}));
    // Runs are counted per analysis, not per line or circuit: two from good.cir and one from
    // Good2.cir, while the circuit total below is 2.
    EXPECT_EQ(runNumber, 3);
    EXPECT_EQ(totalRuns, 3);
    EXPECT_TRUE(ReportHas("Total Circuits\t\t\t          2\n")) << report;
    EXPECT_TRUE(ReportHas("Total Simulations\t\t          3\n")) << report;
}

TEST_F(BatchRunTest, ReportHeaderRunLinesAndTotals)
{
    Circuits({"amp.cir"});
    // Every run returns these figures. The fields ending in Ms are printed in seconds, so 250
    // appears as 0.250 and 10 as 0.010; runSeconds is in seconds already.
    runner.sample.nodes = 5;
    runner.sample.iterations = 42;
    runner.sample.rejected = 1;
    runner.sample.solutions = 40;
    runner.sample.runSeconds = 1.5;
    runner.sample.setupMs = 250;
    runner.sample.loadMs = 125;
    runner.sample.solveMs = 2000;
    runner.sample.deviceMs = 10;
    runner.sample.ioMs = 20;
    runner.sample.truncationMs = 30;
    runner.sample.breakpointMs = 40;
    // The callback receives the number of the run, counted from 1, and changes the result before
    // the batch reports it.
    runner.outcome = [](size_t n, BatchRunResult& result) {
        if (n == 2) {  // the DC run: its operating-point counts are never written
            // A nonzero count, so that the /D line would show it if the method columns were
            // printed there; that line has to end after the Break column.
            result.opMethodCounts[0] = 3;
        } else {
            // Index 1 is the PS column, the only method count printed as 0 in the /T line. An
            // opOutcome of 2 puts the 1 under T2 and leaves T1 and T3 at 0.
            result.opMethodCounts[1] = 0;
            result.opOutcome = 2;
        }
    };
    ASSERT_EQ(RunBatch("amp.cir /T /D\n"), kBatchExitOk);

    const std::string batchPath = dir / "run.bat";
    // Searching backwards from position 0 can match only at the start, so this requires the report
    // to begin with the batch path.
    EXPECT_EQ(report.rfind(batchPath + " ", 0), 0u) << report;
    // One unbroken block from the header to the totals, so an extra line or a shifted column
    // fails. The name column is 10 wide, the 7 characters of amp.cir and three blanks. The text
    // stops before the elapsed time, which is measured and differs from run to run.
    const std::string expected =
        "Circuit   " "   "
        "Analog       Total   Rejected       Total       Run     Setup      Load     Solve   Device     DoIO    Trunc"
        "    Break    NR    PS    DG    JG    PT    T1    T2    T3\n"
        "             "
        " Nodes  Iterations  Solutions   Solutions      Time      Time      Time      Time     Time     Time     Time"
        "     Time\n"
        "amp.cir   /T      5          42          1          40     1.500     0.250     0.125     2.000    0.010"
        "    0.020    0.030    0.040     1     0     1     1     1     0     1     0\n"
        "amp.cir   /D      5          42          1          40     1.500     0.250     0.125     2.000    0.010"
        "    0.020    0.030    0.040\n"
        "Total elapsed time             ";
    EXPECT_NE(report.find(expected), std::string::npos) << report;
    // Sums over both runs: 2 x 1.5 s of run time, and 2 x 2000 ms of solve time in the next line.
    EXPECT_TRUE(ReportHas("Total run time                 3 sec\n")) << report;
    EXPECT_TRUE(ReportHas("Total solve time               4 sec\n")) << report;
    EXPECT_TRUE(ReportHas("Total runs with Error/Warnings 0\nTotal runs with Difa Errors    0\n")) << report;
    EXPECT_EQ(reportPath, dir / "run.DOC");
}

TEST_F(BatchRunTest, ExitCodesFollowTheOutcomeOfTheRuns)
{
    struct Case {
        const char* name;
        std::function<void(size_t, BatchRunResult&)> outcome;
        int exitCode;
        size_t runs;
        const char* total;
    };
    // The batch makes three runs: a.cir /T is 1, a.cir /A is 2, b.cir /D is 3. A failed run does
    // not hold back the later ones, but running out of memory in run 2 leaves two runs and the
    // stoppedByUser flag in run 1 leaves one. A status of kStatusStoppedByUser gives the stopped
    // exit code without adding to the error total.
    const Case cases[] = {
        {"all succeed", nullptr, kBatchExitOk, 3, "Total runs with Error/Warnings 0"},
        {"stopped by the user counts as success", [](size_t n, BatchRunResult& r) { if (n == 3) r.status = kStatusStoppedByUser; },
         kBatchExitStopped, 3, "Total runs with Error/Warnings 0"},
        {"a failed run", [](size_t n, BatchRunResult& r) { if (n == 1) r.status = kStatusTimeStepTooSmall; },
         kBatchExitErrors, 3, "Total runs with Error/Warnings 1"},
        {"a difference found", [](size_t n, BatchRunResult& r) { r.difaDifference = n == 2; },
         kBatchExitErrors, 3, "Total runs with Difa Errors    1"},
        {"Esc ends the batch after that run", [](size_t n, BatchRunResult& r) { r.stoppedByUser = n == 1; },
         kBatchExitStopped, 1, "Total Simulations\t\t          1"},
        {"out of memory ends the batch", [](size_t n, BatchRunResult& r) { if (n == 2) r.status = kStatusOutOfMemory; },
         kBatchExitErrors, 2, "Total runs with Error/Warnings 1"},
    };
    Circuits({"a.cir", "b.cir"});
    for (const Case& c : cases) {
        // Each case compares the number of its own runs, so the records of the case before must
        // go.
        runner.runs.clear();
        runner.outcome = c.outcome;
        EXPECT_EQ(RunBatch("a.cir /T /A\nb.cir /D\n"), c.exitCode) << c.name;
        EXPECT_EQ(runner.runs.size(), c.runs) << c.name;
        EXPECT_TRUE(ReportHas(c.total)) << c.name << "\n" << report;
    }
}

TEST_F(BatchRunTest, EscapeKeyBetweenCircuitsStopsTheBatch)
{
    Circuits({"a.cir", "b.cir"});
    // The key is queued before the batch starts. It takes effect after a.cir is opened and before
    // its /T run, hence one opened circuit and no runs; the totals are still written.
    messages.presenter.keys.push_back(kKeyEscape);
    EXPECT_EQ(RunBatch("a.cir /T\nb.cir /T\n"), kBatchExitStopped);
    EXPECT_EQ(runner.opened, std::vector<std::string>{"a.cir"});
    EXPECT_TRUE(runner.runs.empty());
    EXPECT_TRUE(ReportHas("Total Circuits")) << report;
}

TEST_F(BatchRunTest, WithoutACircuitRunnerLinesReportThatSimulationIsNotAvailable)
{
    Circuits({"a.cir"});
    // With no runner installed the line becomes an error in the report and adds nothing to the
    // simulation count, but the batch still finishes with its totals.
    SetBatchCircuitRunner(nullptr);
    EXPECT_EQ(RunBatch("a.cir /T\n"), kBatchExitErrors);
    EXPECT_TRUE(ReportHas("Circuit files cannot be simulated by this program yet")) << report;
    EXPECT_TRUE(ReportHas("Total Simulations\t\t          0")) << report;
}

TEST_F(BatchRunTest, LineSwitchesReachTheRunner)
{
    Circuits({"a.cir"});
    ASSERT_EQ(RunBatch("a.cir /T /DEF \"GAIN=10\" /def \"R1 2k\" /NOF \"/tmp/out.txt\" /S\n"), kBatchExitOk) << report;
    ASSERT_EQ(runner.runs.size(), 1u);
    const RecordedRun& run = runner.runs[0];
    // Each /DEF text is passed on in the order of the line with ".DEFINE " in front and is
    // otherwise unchanged, with or without an equals sign.
    EXPECT_EQ(run.defines, (std::vector<std::string>{".DEFINE GAIN=10", ".DEFINE R1 2k"}));
    EXPECT_EQ(run.numericOutputName, "/tmp/out.txt");
    // The line's state mode holds for its runs only.
    EXPECT_EQ(run.stateMode, kBatchModeSave);
    EXPECT_EQ(BatchMode, kBatchModeNone);
}

TEST_F(BatchRunTest, DefineAndNofWithoutValueAreCommandLineErrors)
{
    Circuits({"a.cir"});
    // The switch stands last, so no value follows it; the message names the switch itself.
    EXPECT_EQ(RunBatch("a.cir /T /DEF\n"), kBatchExitErrors);
    EXPECT_TRUE(ReportHas("Error in command line '/DEF'.")) << report;
    EXPECT_EQ(RunBatch("a.cir /T /NOF\n"), kBatchExitErrors);
    EXPECT_TRUE(ReportHas("Error in command line '/NOF'.")) << report;
}

// The conflict drops the state saving, not the analysis: the run takes place in kBatchModePlain
// instead of kBatchModeSave. A line with /PROBE alone ends with the error code here too, so the
// message and the mode are what prove the conflict was seen.
TEST_F(BatchRunTest, ProbeWithStateSwitchRunsWithoutSavingStates)
{
    Circuits({"a.cir"});
    EXPECT_EQ(RunBatch("a.cir /T /PROBE /S\n"), kBatchExitErrors);
    EXPECT_TRUE(ReportHas("a.cir Error Can not use /PROBE with /S /SVI or /R options\n")) << report;
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].stateMode, kBatchModePlain);
}

TEST_F(BatchRunTest, SpiceNetlistsHaveNoDistortionOrStabilityRuns)
{
    Circuits({"net.cir"});
    // The runner decides whether a circuit is a Spice text; the .cir extension is the same for
    // both kinds. The /T run still takes place, and each of the two refused switches gets its own
    // message.
    runner.spiceTextFiles["net.cir"] = true;
    EXPECT_EQ(RunBatch("net.cir /T /HD /STABILITY\n"), kBatchExitErrors);
    EXPECT_EQ(Analyses(), std::vector<int>{0});
    EXPECT_TRUE(ReportHas("Error Can't run a Spice netlist " + (dir / "net.cir") + " with the /HD option.\n")) << report;
    EXPECT_TRUE(ReportHas("with the /STABILITY option.\n")) << report;
}

TEST_F(BatchRunTest, OutputRequestKeysAndTheirErrors)
{
    Circuits({"a.cir"});
    EXPECT_EQ(RunBatch("a.cir /T /IA PAGE=Main OUTPUT=\"a.png\"\n"), kBatchExitErrors);
    EXPECT_TRUE(ReportHas("Command Line: a.cir /T /IA PAGE=Main OUTPUT=\"a.png\"\n   Error...Expecting a quoted string.\n"
                          "   Extra Text on command line PAGE=Main\n"))
        << report;
    ASSERT_EQ(runner.runs.size(), 1u);
    // The unquoted PAGE value is reported, yet the request is still handed to the run, and the
    // analysis goes ahead.
    EXPECT_EQ(runner.runs[0].outputRequests, 1u);

    runner.runs.clear();
    EXPECT_EQ(RunBatch("a.cir /T /IA PAGE=\"Main\" OUTPUT=\"a.png\" /IC OUTPUT \"b.png\"\n"), kBatchExitErrors);
    EXPECT_TRUE(ReportHas("   Error...Missing '='\n")) << report;

    // A quiet batch keeps no requests.
    Startup().quiet = true;
    runner.runs.clear();
    // The same request that makes a batch end with errors when it is not quiet ends with
    // kBatchExitOk here, because no request is left that could fail.
    EXPECT_EQ(RunBatch("a.cir /T /IA PAGE=\"Main\" OUTPUT=\"a.png\"\n"), kBatchExitOk) << report;
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].outputRequests, 0u);
}

// Without the window program's exporters installed (the batch core alone: the program starts the
// window program for a batch file that asks for pictures or prints, tests/gui/program_test.cpp),
// window images and prints cannot be made, and the probe is not in this program yet: a line that
// asks for them still runs its analyses, says which request was not run, and counts as a run with
// errors (it ended with exit code 0 and no word).
TEST_F(BatchRunTest, RequestsThisProgramCannotDoAreReportedAsNotRun)
{
    Circuits({"a.cir"});
    // Two /IA requests on one line expect a single message, and /P stands for both /PC and /PA.
    const struct {
        const char* line;
        std::vector<const char*> notRun;
    } cases[] = {
        {"a.cir /T /IA PAGE=\"Main\" OUTPUT=\"a.png\" /IA PAGE=\"Two\" OUTPUT=\"b.png\"\n", {"/IA"}},
        {"a.cir /T /IC OUTPUT=\"c.png\"\n", {"/IC"}},
        {"a.cir /T /PC\n", {"/PC"}},
        {"a.cir /T /PA\n", {"/PA"}},
        {"a.cir /T /P\n", {"/PC", "/PA"}},
        {"a.cir /T /PROBE\n", {"/PROBE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        runner.runs.clear();
        EXPECT_EQ(RunBatch(c.line), kBatchExitErrors) << report;
        ASSERT_EQ(runner.runs.size(), 1u);
        for (const char* request : c.notRun) {
            const std::string text = std::string("a.cir Error ") + request + " was not run: this program cannot do it yet.\n";
            EXPECT_TRUE(ReportHas(text)) << report;
            // The first and the last position are equal only when the text occurs once.
            EXPECT_EQ(report.find(text), report.rfind(text)) << "once: " << request;
        }
        // The total counts runs, not messages: the /P line writes two messages and still counts as
        // 1.
        EXPECT_TRUE(ReportHas("Total runs with Error/Warnings 1\n")) << report;
    }
}

// A picture or a print of the circuit is something to run without an analysis: the line opens its
// circuit (and, with no window program to draw it, says the request was not run).
TEST_F(BatchRunTest, ACircuitPictureOrPrintAloneIsSomethingToRun)
{
    Circuits({"a.cir"});
    for (const char* line : {"a.cir /IC OUTPUT=\"c.png\"\n", "a.cir /PC\n"}) {
        SCOPED_TRACE(line);
        runner.opened.clear();
        EXPECT_EQ(RunBatch(line), kBatchExitErrors) << report;
        EXPECT_EQ(report.find("Did not specify what to run"), std::string::npos) << report;
        EXPECT_TRUE(ReportHas("was not run: this program cannot do it yet.\n")) << report;
        EXPECT_EQ(runner.opened, std::vector<std::string>{"a.cir"});
        EXPECT_TRUE(runner.runs.empty());
    }
}

// An /Output without one of the listed limits stops the whole line, its /T included, and /OPTIMIZE
// by itself does not count as something to run. The records are not cleared between the two
// batches, so the last check covers both.
TEST_F(BatchRunTest, WorstCaseAndOptimizerLinesDoNotRunWithoutTheirChecks)
{
    Circuits({"a.cir"});
    EXPECT_EQ(RunBatch("a.cir /WC /T /Output=\"V(1)\"\n"), kBatchExitErrors);
    EXPECT_TRUE(ReportHas("a.cir   Error following an /Output=\"V(1)\" there must be one of the following: "
                          "/RSS_LOW,/RSS_HIGH,/EVA_LOW,/EVA_HIGH,/MCA_LOW, or /MCA_HIGH\n"))
        << report;
    EXPECT_EQ(RunBatch("a.cir /OPTIMIZE\n"), kBatchExitErrors);
    EXPECT_TRUE(ReportHas("a.cir   Error Did not specify what to run.\n")) << report;
    EXPECT_TRUE(runner.runs.empty());
}

// The dynamic modes run after the ordinary analyses of their line, counted and labelled DYAC and
// DYDC; "/D" is not taken out of "/DYNAMIC_DC".
TEST_F(BatchRunTest, DynamicModeSwitchesRunTheModesAfterTheOtherAnalyses)
{
    Circuits({"a.cir"});
    ASSERT_EQ(RunBatch("a.cir /DYNAMIC_DC /T /dynamic_ac\na.cir /DYNAMIC_DC\n"), kBatchExitOk)
        << report;
    // The first line gives 0, 6, 7 and the second 7. Code 6 is DYAC and 7 is DYDC, so the AC mode
    // comes first although the line names /DYNAMIC_DC before it.
    EXPECT_EQ(Analyses(), (std::vector<int>{0, 6, 7, 7}));
    EXPECT_EQ(totalRuns, 4);
    EXPECT_TRUE(ReportHas("a.cir     /DYAC ")) << report;
    EXPECT_TRUE(ReportHas("a.cir     /DYDC ")) << report;
}

// The absolute path starts with a slash and ends in "/t", and "sub/T" ends in "/T". Were either
// ending taken for a switch, the file name would be cut or an extra analysis 0 would appear. The
// runner gets the name without its folder and with its case kept.
TEST_F(BatchRunTest, FileNamesThatLookLikeSwitchesAreFileNames)
{
    Circuits({"t"});
    std::filesystem::create_directory(dir / "sub");
    WriteBytes(dir / "sub/T", "* circuit\n");
    const std::string absolute = dir / "t";
    ASSERT_EQ(RunBatch(absolute + " /T\nsub/T /A\n"), kBatchExitOk) << report;
    ASSERT_EQ(runner.runs.size(), 2u);
    EXPECT_EQ(runner.runs[0].circuit, "t");
    EXPECT_EQ(runner.runs[1].circuit, "T");
    EXPECT_EQ(Analyses(), (std::vector<int>{0, 1}));
}

TEST_F(BatchRunTest, IbisLinesNeedCornersAModelAndAPin)
{
    Circuits({"buf.ibs"});
    // The line breaks three rules at once, and all three are reported instead of only the first;
    // nothing is translated.
    EXPECT_EQ(RunBatch("buf.ibs /GOLDEN /STANDARD\n"), kBatchExitErrors);
    const std::string path = dir / "buf.ibs";
    EXPECT_TRUE(ReportHas("Error for " + path + " at least one of these /min /typ /max must be Specified.\n")) << report;
    EXPECT_TRUE(ReportHas("Error for " + path + " there must be exactly one of these /Golden /Standard.\n")) << report;
    EXPECT_TRUE(ReportHas("Error for " + path + " missing /Pin=<name>.\n")) << report;
    EXPECT_TRUE(runner.translated.empty());

    EXPECT_EQ(RunBatch("buf.ibs /TYP /GOLDEN /PIN=A1 /COMPONENT=Buf\n"), kBatchExitOk) << report;
    EXPECT_EQ(runner.translated, std::vector<std::string>{"buf.ibs"});
    // The line names no analysis: a translated buffer is run with code 0, the same as /T.
    EXPECT_EQ(Analyses(), std::vector<int>{0});
}

TEST_F(BatchRunTest, ReportMayNotOverwriteTheBatchFileOrTheProgramsFiles)
{
    const std::string text = "a.cir /T\n";
    // The report takes the batch file's name with the extension .DOC, so for list.doc it differs
    // from the batch file only in case. That is enough to refuse it, and the batch text stays as
    // it was.
    EXPECT_EQ(RunBatch(text, "list.doc"), kBatchExitFatal);
    EXPECT_EQ(ReadBytes(dir / "list.doc"), text);

    const std::string root = RootFolder();
    // Makes the test folder the program's folder, so that Verbose.Doc there is one of the
    // program's own files. The root is shared by the whole process and is put back before the
    // checks.
    SetRootFolder(dir.Path());
    WriteBytes(dir / "Verbose.Doc", "trace");
    const int code = RunBatch(text, "Verbose.bat");
    SetRootFolder(root);
    EXPECT_EQ(code, kBatchExitFatal);
    EXPECT_EQ(ReadBytes(dir / "Verbose.Doc"), "trace");
    EXPECT_FALSE(std::filesystem::exists(dir / "Verbose.DOC"));
    // Must be an ASSERT: back() on an empty list is undefined.
    ASSERT_FALSE(messages.presenter.boxes.empty());
    EXPECT_NE(messages.presenter.boxes.back().text.find("would overwrite"), std::string::npos);
}

TEST_F(BatchRunTest, MessagesOfSeveralLinesAreIndentedUnderTheCircuit)
{
    Circuits({"a.cir"});
    WriteBytes(dir / "run.bat", "a.cir /T\n");
    // Drives the batch object directly, without RunBatch: start, report, finish, and only then is
    // the report file read.
    CBatchRun batch;
    ASSERT_EQ(batch.StartBatchRun(dir / "run.bat"), 0);
    // The blank line is dropped, the second text line moves under the first with a tab, and the
    // final line break is not doubled. Of the title only its last word is printed.
    batch.ReportBatchMemoryError(nullptr, "OX11 Warning", "first\r\n\r\nsecond\n");
    batch.ReportBatchMemoryError(nullptr, "OX11 Error", "alone");
    batch.FinishBatchRun();
    std::string text;
    for (char c : ReadBytes(batch.ReportPath()))
        if (c != '\r')
            text += c;
    EXPECT_NE(text.find("\nWarning first\n\tsecond\nError alone\n"), std::string::npos) << text;
}

} // namespace
