// A batch of the built program that does not end by itself: a signal stops it with its report
// written, a second signal ends it at once, the temporary files of a killed run are removed by the
// next one, and an included file that is no netlist is refused with one short message.
#include "divider_circuit.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Five million steps of a pulse into an RC: far longer than any test waits.
constexpr const char* kLongTransient = "A long transient\n"
                                       "V1 IN 0 PULSE(0 1 0 1U 1U 5U 10U)\n"
                                       "R1 IN OUT 1K\n"
                                       "C1 OUT 0 1N\n"
                                       ".PRINT TRAN V(OUT)\n"
                                       ".TRAN 1U 50M 0 10N\n"
                                       ".END\n";

class StoppedBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(dir / "divider.cir", kDividerCircuit);
        WriteBytes(dir / "long.cir", kLongTransient);
        std::string batch = "divider.cir /T\n";
        for (int i = 0; i < 20; ++i)
            batch += "long.cir /T\n";
        WriteBytes(dir / "runs.bat", batch);
    }
    std::string Report() const { return testdoubles::ReadText(dir, "runs.DOC"); }
    // The files of the folder whose names begin with '.': the temporaries of unfinished writes.
    std::vector<std::string> Temporaries() const { return testdoubles::HiddenFiles(dir); }
    // Starts the program on runs.bat and waits (at most 30 s) until it writes both the report and
    // the long run's numeric output; 0 when it could not be started.
    pid_t StartLongBatch(bool* writing)
    {
        const std::string program = ONDRIX_EXECUTABLE;
        const std::string batchArgument = "@" + (dir / "runs.bat");
        const std::string rootArgument = "/ROOT:" + (dir / "root");
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(batchArgument.c_str()),
                                   const_cast<char*>(rootArgument.c_str()), nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            return 0;
        *writing = false;
        for (int i = 0; i < 600 && !*writing; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            size_t count = 0;
            for (const std::string& name : Temporaries())
                if (name.rfind(".runs.DOC.", 0) == 0 || name.rfind(".long.TNO.", 0) == 0)
                    ++count;
            *writing = count == 2;
        }
        return child;
    }
    // The number a report line "Total <what>  n" ends with, -1 when there is none.
    int Total(const std::string& what) const
    {
        const std::string report = Report();
        const size_t at = report.find("\nTotal " + what);
        if (at == std::string::npos)
            return -1;
        const size_t end = report.find('\n', at + 1);
        return std::stoi(report.substr(report.find_last_of(" \t", end) + 1, end));
    }

    TempDir dir;
};

// SIGTERM, SIGINT or SIGHUP during a long batch: the running line stops, the report replaces the
// old one with the lines that ran and says what stopped the batch, exit 27 (a stopped batch), and
// no temporary file is left.
TEST_F(StoppedBatch, ASignalStopsTheBatchAndWritesItsReport)
{
    const struct {
        int signal;
        const char* line;
    } cases[] = {{SIGTERM, "The batch run was stopped by SIGTERM.\n"},
                 {SIGINT, "The batch run was stopped by SIGINT.\n"},
                 {SIGHUP, "The batch run was stopped by SIGHUP.\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WriteBytes(dir / "runs.DOC", "the report of an earlier batch\n");
        bool writing = false;
        const pid_t child = StartLongBatch(&writing);
        ASSERT_GT(child, 0);
        ASSERT_EQ(kill(child, c.signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(writing) << "the batch never wrote both files";
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 27);

        const std::string report = Report();
        // The report of this batch: its first line names the batch file.
        EXPECT_EQ(report.rfind(dir / "runs.bat", 0), 0u) << report;
        // The divider's line ran whole; the long one was stopped (one run), the nineteen after it
        // never started.
        ASSERT_EQ(testdoubles::RunLineNumbers(report, "divider.cir").empty(), false) << report;
        const size_t stopped = report.find(c.line);
        ASSERT_NE(stopped, std::string::npos) << report;
        EXPECT_EQ(report.find("The batch run was stopped", stopped + 1), std::string::npos) << report;
        EXPECT_LT(stopped, report.find("Total elapsed time")) << report;
        EXPECT_EQ(Total("Simulations"), 2) << report;
        EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    }
}

// A second signal while the first is being answered ends the program at once by that signal: the
// old report stays whole and the temporary files are removed. Both signals are sent while the
// program is held, so that they are taken one after the other.
TEST_F(StoppedBatch, ASecondSignalEndsTheProgramAtOnce)
{
    const std::string oldReport = "the report of an earlier batch\n";
    WriteBytes(dir / "runs.DOC", oldReport);
    bool writing = false;
    const pid_t child = StartLongBatch(&writing);
    ASSERT_GT(child, 0);
    ASSERT_EQ(kill(child, SIGSTOP), 0);
    ASSERT_EQ(kill(child, SIGTERM), 0);
    ASSERT_EQ(kill(child, SIGINT), 0);
    ASSERT_EQ(kill(child, SIGCONT), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(writing) << "the batch never wrote both files";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_TRUE(WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGINT) << WTERMSIG(status);
    EXPECT_EQ(ReadBytes(dir / "runs.DOC"), oldReport);
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

// A batch killed while it writes (SIGKILL: no handler runs) leaves its temporary files; the next
// batch in the folder removes those of the gone process, and keeps what a running process or the
// user has there.
TEST_F(StoppedBatch, TheTemporariesOfAKilledBatchAreRemovedAtTheNextStart)
{
    bool writing = false;
    const pid_t child = StartLongBatch(&writing);
    ASSERT_GT(child, 0);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(writing) << "the batch never wrote both files";
    const std::vector<std::string> left = Temporaries();
    ASSERT_EQ(left.size(), 2u);
    // A circuit's previous version kept aside by a save of the killed process, a temporary file of
    // a running process (this test) and a hidden file of the user's.
    const std::string pid = std::to_string(child);
    const std::string own = std::to_string(getpid());
    WriteBytes(dir / (".divider.cir.keep." + pid + "_0"), kDividerCircuit);
    WriteBytes(dir / (".divider.TNO.part." + own + ".Ab12Cd"), "written now\n");
    WriteBytes(dir / ".divider.part.notes", "the user's\n");

    WriteBytes(dir / "runs.bat", "divider.cir /T\n");
    EXPECT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), 0) << Report();
    std::vector<std::string> kept = Temporaries();
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{".divider.TNO.part." + own + ".Ab12Cd", ".divider.part.notes"}));
    EXPECT_NE(Report().find("Total Simulations"), std::string::npos) << Report();
}

// An included file that is no netlist (a password file, an XML file): one message that quotes at
// most 40 characters of its first line as they are, and none of its lines upper-cased.
TEST_F(StoppedBatch, AnIncludedFileThatIsNoNetlistIsQuotedOnlyInShort)
{
    const struct {
        std::string content;
        const char* excerpt;
    } cases[] = {
        {"root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
         "bin:x:2:2:bin:/bin:/usr/sbin/nologin\n",
         "(line 1: 'root:x:0:0:root:/root:/bin/bash')"},
        {"\n  root:$6$saltsalt$0123456789abcdefghijklmnopqrstuvwxyz:19000:0:99999:7:::\n",
         "(line 2: 'root:$6$saltsalt$0123456789abcdefghijklm...')"},
        {"<?xml version=\"1.0\"?>\n<root>\n\t<item name=\"daemon\"/>\n</root>\n",
         "(line 1: '<?xml version=\"1.0\"?>')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.excerpt);
        WriteBytes(dir / "secret", c.content);
        WriteBytes(dir / "includes.cir", "An include of no netlist\n"
                                         ".INC secret\n"
                                         "V1 IN 0 DC 1\n"
                                         "R1 IN OUT 1K\n"
                                         "R2 OUT 0 1K\n"
                                         ".PRINT TRAN V(OUT)\n"
                                         ".TRAN 1M 2M\n"
                                         ".END\n");
        WriteBytes(dir / "runs.bat", "includes.cir /T\n");
        EXPECT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), 2) << Report();
        const std::string report = Report();
        const std::string message =
            "Can't include 'SECRET': '" + (dir / "secret") + "' does not read as a netlist " + c.excerpt + ".";
        const size_t at = report.find(message);
        EXPECT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.find("does not read as a netlist", at + message.size()), std::string::npos) << report;
        EXPECT_EQ(report.find("ROOT"), std::string::npos) << report;
        EXPECT_EQ(report.find("DAEMON"), std::string::npos) << report;
    }
}

// An included netlist that starts with a UTF-8 byte-order mark reads as any other: R1 = R2 halves
// the 1 V.
TEST_F(StoppedBatch, AnIncludedNetlistAfterAByteOrderMarkReads)
{
    WriteBytes(dir / "half.inc", "\xEF\xBB\xBFR2 OUT 0 1K\n");
    WriteBytes(dir / "includes.cir", "A divider with an included resistor\n"
                                     "V1 IN 0 DC 1\n"
                                     "R1 IN OUT 1K\n"
                                     ".INC half.inc\n"
                                     ".PRINT TRAN V(OUT)\n"
                                     ".TRAN 1M 2M\n"
                                     ".END\n");
    WriteBytes(dir / "runs.bat", "includes.cir /T\n");
    EXPECT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), 0) << Report();
    const std::string output = testdoubles::ReadText(dir, "includes.TNO");
    const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(output);
    ASSERT_EQ(tables.size(), 1u) << output;
    const std::vector<double> out = tables[0].Values("V(OUT)");
    ASSERT_FALSE(out.empty()) << output;
    for (double value : out)
        EXPECT_NEAR(value, 0.5, 1e-9);
    EXPECT_EQ(Report().find("does not read as a netlist"), std::string::npos) << Report();
}

} // namespace
