// The batch report and the numeric output of the built program: every message of a run reaches the
// report, warnings reach the numeric output, a batch line's /DEF reaches the circuit, a run that
// does not happen shows no figures of another, outputs that cannot be written fail the batch, and an
// interrupted batch writes its report (tests/app/data/batch).
#include "divider_circuit.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using valuetable::ParseTables;
using valuetable::ValueTable;
using valuetable::Words;

class BatchReport : public ::testing::Test {
protected:
    void CopyFixture(const std::string& name)
    {
        fs::copy_file(std::string(ONDRIX_TEST_DATA) + "/batch/" + name, dir / name,
                      fs::copy_options::overwrite_existing);
    }
    int Run(const std::string& batch) { return testdoubles::RunBatchFile(dir, batch); }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    std::string Report() const { return Text("runs.DOC"); }
    std::string Shown() const { return Report() + "\n--- stderr ---\n" + Text("stderr.txt"); }
    // The words of the report line that starts with the text.
    std::vector<std::string> ReportLine(const std::string& start, size_t occurrence = 0) const
    {
        const std::string report = Report();
        size_t at = report.find("\n" + start);
        for (; occurrence > 0 && at != std::string::npos; --occurrence)
            at = report.find("\n" + start, at + 1);
        if (at == std::string::npos)
            return {};
        return Words(report.substr(at + 1, report.find('\n', at + 1) - at - 1));
    }
    // The numeric output's values of a column, one table expected.
    std::vector<double> Column(const std::string& output, const std::string& header) const
    {
        const std::vector<ValueTable> tables = ParseTables(Text(output));
        return tables.size() == 1 ? tables[0].Values(header) : std::vector<double>{};
    }
    // The files of the folder whose names begin with '.': the temporaries of unfinished writes.
    std::vector<std::string> Temporaries() const { return testdoubles::HiddenFiles(dir); }

    TempDir dir;
};

// The fixture batch: one line for each item, checked in the report and the numeric outputs.
TEST_F(BatchReport, EveryLineOfTheFixtureBatchReportsWhatHappened)
{
    for (const char* name : {"runs.bat", "array_error.cir", "unknown_option.cir", "divider.cir"})
        CopyFixture(name);
    // One run fails (the .ARRAY error): exit 2. Warnings (an unknown option, an AC run of a circuit
    // without .PRINT AC) are said but do not count as failed runs.
    ASSERT_EQ(Run("runs.bat"), 2) << Shown();
    const std::string report = Report();
    const std::string errors = Text("stderr.txt");

    // The reader's message stands in the report with its statement and file, and nowhere else.
    EXPECT_NE(report.find("Missing values in an .Array statement."), std::string::npos) << Shown();
    EXPECT_NE(report.find(".ARRAY A1 1 2 ("), std::string::npos) << Shown();
    EXPECT_NE(report.find(dir / "array_error.cir"), std::string::npos) << Shown();
    EXPECT_EQ(errors.find("Missing values"), std::string::npos) << errors;

    // The unknown option: a "Warnings" section of the numeric output, and a line of the report; the
    // run goes on (R1 = R2: V(OUT) = V(IN) / 2).
    const std::string warned = Text("unknown_option.TNO");
    EXPECT_NE(warned.find("Warnings\n========\nWarning unknown .options parameter FOOBAR.\n"), std::string::npos)
        << warned;
    EXPECT_NE(report.find("Warning unknown .options parameter FOOBAR."), std::string::npos) << Shown();
    // The main header from the default templates: the circuit's file name, the analysis, the date
    // and time, framed in the 80 columns of the line width.
    const std::string stars(80, '*');
    ASSERT_EQ(warned.rfind(stars + "\n*** unknown_option.cir ", 0), 0u) << warned;
    const std::string title = warned.substr(81, warned.find('\n', 81) - 81);
    EXPECT_EQ(title.size(), 80u) << title;
    EXPECT_NE(title.find("Transient Analysis"), std::string::npos) << title;
    EXPECT_EQ(warned.find(stars + "\nLimits\n"), 162u) << warned;
    for (double v : Column("unknown_option.TNO", "V(OUT)"))
        EXPECT_NEAR(v, 0.5, 1e-6);

    // /DEF "RV 3K" (or "RV=3K") replaces the circuit's RV = 1K: V(OUT) = 1 V * 1K / (3K + 1K) =
    // 0.25 V, while the line without it keeps 0.5 V.
    const struct {
        const char* output;
        double volts;
    } dividers[] = {{"divider.TNO", 0.5}, {"divider_def.TNO", 0.25}, {"divider_equals.TNO", 0.25}};
    for (const auto& d : dividers) {
        const std::vector<double> out = Column(d.output, "V(OUT)");
        ASSERT_EQ(out.size(), 3u) << d.output << "\n" << Text(d.output);
        for (double v : out)
            EXPECT_NEAR(v, d.volts, 1e-6) << d.output;
    }

    // The last line: the transient counts its two nodes and its points; the AC run of the default
    // limits (the circuit has no .AC) says that it prints nothing and counts its own points, one
    // solve each, none of the transient's.
    const std::vector<std::string> transient = ReportLine("divider.cir", 3);
    const std::vector<std::string> ac = ReportLine("divider.cir", 5);
    ASSERT_GE(transient.size(), 14u) << report;
    ASSERT_GE(ac.size(), 14u) << report;
    EXPECT_EQ(transient[1], "/T") << report;
    EXPECT_EQ(ac[1], "/A") << report;
    EXPECT_EQ(transient[2], "2") << report;
    EXPECT_NE(transient[5], "0") << report;
    EXPECT_NE(report.find("Warning No .PRINT AC line: this run writes no values.\n"), std::string::npos)
        << report;
    EXPECT_GT(std::stod(ac[5]), 1.0) << report;
    EXPECT_EQ(ac[3], ac[5]) << report;
    EXPECT_DOUBLE_EQ(std::stod(ac[4]), 0.0) << report;
    EXPECT_NE(ac[5], transient[5]) << report;
    EXPECT_NE(report.find("Total runs with Error/Warnings 1\n"), std::string::npos) << Shown();
}

// Definition errors of .VAR, .FUNC, .DEFINE, .ARRAY and .PARAM lines: each message stands in the
// report with the statement it names, none on the console, and the run fails.
TEST_F(BatchReport, DefinitionErrorsReachTheReport)
{
    const struct {
        const char* statement;
        const char* message;
    } cases[] = {
        {".VAR X", "Expecting '=' to follow the name."},
        {".FUNC", "Missing identifier in .FUNC."},
        {".FUNC F(X", "Expecting ')'."},
        {".DEFINE", "Missing identifier in .DEFINE."},
        {".ARRAY", "Missing array name in an .Array statement."},
        // Sizes are checked before anything is allocated (1G elements once asked for 8 GB at once).
        {".ARRAY BIG (1G) 1", "The .ARRAY 'BIG' has more than 1000000 elements."},
        {".ARRAY BIG (1001,1000) 1", "The .ARRAY 'BIG' has more than 1000000 elements."},
        {".PARAM P1", "Expecting '<value>'."},
    };
    WriteBytes(dir / "runs.bat", "circuit.cir /T\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string circuit = std::string(kDividerCircuit);
        WriteBytes(dir / "circuit.cir", "A divider\n" + std::string(c.statement) + circuit.substr(circuit.find('\n')));
        EXPECT_EQ(Run("runs.bat"), 2) << Shown();
        const std::string report = Report();
        const size_t message = report.find(c.message);
        EXPECT_NE(message, std::string::npos) << Shown();
        EXPECT_NE(report.find(c.statement, message), std::string::npos) << Shown();
        EXPECT_EQ(Text("stderr.txt").find(c.message), std::string::npos) << Shown();
        EXPECT_NE(report.find("Total runs with Error/Warnings 1\n"), std::string::npos) << Shown();
    }
}

// Outputs that cannot be written: a numeric output in a folder that does not exist, and an old
// numeric output that is read-only. Each is named in the report, counts as a run with errors and
// fails the batch; the read-only file keeps its content.
TEST_F(BatchReport, AnOutputThatCannotBeWrittenFailsTheBatchAndKeepsTheOldFile)
{
    WriteBytes(dir / "circuit.cir", kDividerCircuit);
    const struct {
        const char* line;
        const char* output;      // the report must name it
        bool oldReadOnly;
    } cases[] = {
        {"circuit.cir /T /NOF \"missing/out\"", "missing/out.TNO", false},
        {"circuit.cir /T", "circuit.TNO", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string old = "an old numeric output\n";
        if (c.oldReadOnly) {
            WriteBytes(dir / c.output, old);
            fs::permissions(dir / c.output, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        WriteBytes(dir / "runs.bat", std::string(c.line) + "\n");
        EXPECT_EQ(Run("runs.bat"), 2) << Shown();
        EXPECT_NE(Report().find(c.output), std::string::npos) << Shown();
        EXPECT_NE(Report().find("Total runs with Error/Warnings 1\n"), std::string::npos) << Shown();
        if (c.oldReadOnly) {
            EXPECT_EQ(ReadBytes(dir / c.output), old);
            fs::permissions(dir / c.output, fs::perms::owner_all);
            fs::remove(dir / c.output);
        }
        EXPECT_TRUE(Temporaries().empty());
    }
}

// A /NOF name the program refuses (the circuit itself, a library): the message once for the run,
// exit 2, and the run's values in the automatic numeric output; the named file is not touched.
TEST_F(BatchReport, ARefusedNumericOutputNameIsReportedOnce)
{
    for (const char* name : {"circuit.cir", "models.lib"}) {
        SCOPED_TRACE(name);
        WriteBytes(dir / "circuit.cir", kDividerCircuit);
        WriteBytes(dir / "models.lib", "* a library\n");
        fs::remove(dir / "circuit.TNO");
        WriteBytes(dir / "runs.bat", std::string("circuit.cir /T /NOF \"") + name + "\"\n");
        EXPECT_EQ(Run("runs.bat"), 2) << Shown();
        const std::string message =
            "Error The user supplied Numeric Output file name '" + (dir / name) + "' is illegal.\n";
        const std::string report = Report();
        const size_t first = report.find(message);
        ASSERT_NE(first, std::string::npos) << Shown();
        EXPECT_EQ(report.find(message, first + 1), std::string::npos) << Shown();
        EXPECT_EQ(ReadBytes(dir / "circuit.cir"), kDividerCircuit);
        EXPECT_EQ(ReadBytes(dir / "models.lib"), "* a library\n");
        const std::vector<double> out = Column("circuit.TNO", "V(OUT)");
        ASSERT_EQ(out.size(), 3u) << Text("circuit.TNO");
        for (double value : out)
            EXPECT_NEAR(value, 0.5, 1e-9);
    }
}

// A read-only report is not written over: the batch ends at once with a message and exit 1.
TEST_F(BatchReport, AReadOnlyReportIsKept)
{
    WriteBytes(dir / "circuit.cir", kDividerCircuit);
    WriteBytes(dir / "runs.bat", "circuit.cir /T\n");
    const std::string old = "an old report\n";
    WriteBytes(dir / "runs.DOC", old);
    fs::permissions(dir / "runs.DOC", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(Run("runs.bat"), 1);
    EXPECT_EQ(ReadBytes(dir / "runs.DOC"), old);
    EXPECT_NE(Text("stderr.txt").find(dir / "runs.DOC"), std::string::npos) << Text("stderr.txt");
    EXPECT_FALSE(fs::exists(dir / "circuit.TNO"));
    fs::permissions(dir / "runs.DOC", fs::perms::owner_all);
}

// SIGTERM and SIGINT during a long batch: the run stops as with Esc, the report and the stopped
// run's numeric output replace the old ones, exit 27, and no temporary file is left.
TEST_F(BatchReport, ASignalStopsTheBatchAndRemovesTheTemporaries)
{
    // Five million steps of a pulse into an RC per run, repeated: far longer than the test waits.
    WriteBytes(dir / "long.cir", "A long transient\n"
                                 "V1 IN 0 PULSE(0 1 0 1U 1U 5U 10U)\n"
                                 "R1 IN OUT 1K\n"
                                 "C1 OUT 0 1N\n"
                                 ".PRINT TRAN V(OUT)\n"
                                 ".TRAN 1U 50M 0 10N\n"
                                 ".END\n");
    std::string batch;
    for (int i = 0; i < 20; ++i)
        batch += "long.cir /T\n";
    WriteBytes(dir / "runs.bat", batch);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::string oldReport = "the report of an earlier batch\n";
        const std::string oldOutput = "the numeric output of an earlier batch\n";
        WriteBytes(dir / "runs.DOC", oldReport);
        WriteBytes(dir / "long.TNO", oldOutput);

        const std::string program = ONDRIX_EXECUTABLE;
        const std::string batchArgument = "@" + (dir / "runs.bat");
        const std::string rootArgument = "/ROOT:" + (dir / "root");
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(batchArgument.c_str()),
                                   const_cast<char*>(rootArgument.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        // Wait until both the report and the numeric output are being written.
        bool writing = false;
        for (int i = 0; i < 600 && !writing; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            size_t count = 0;
            for (const std::string& name : Temporaries())
                if (name.rfind(".runs.DOC.", 0) == 0 || name.rfind(".long.TNO.", 0) == 0)
                    ++count;
            writing = count == 2;
        }
        ASSERT_EQ(kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(writing) << "the batch never wrote both files";
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 27);
        const std::string stopped = std::string("The batch run was stopped by ") +
                                    (signal == SIGTERM ? "SIGTERM" : "SIGINT") + ".\n";
        EXPECT_NE(Report().find(stopped), std::string::npos) << Report();
        EXPECT_EQ(Text("long.TNO").rfind(std::string(80, '*') + "\n*** long.cir ", 0), 0u) << Text("long.TNO");
        EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    }
}

} // namespace
