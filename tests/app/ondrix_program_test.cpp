// Runs the built program on small batch files: what a user sees from "ondrix @file".
#include "shell_command.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

using testdoubles::Quoted;

class OndrixProgram : public ::testing::Test {
protected:
    // Runs the program with the arguments (each quoted for the shell) and returns its exit code.
    int Run(const std::vector<std::string>& arguments)
    {
        std::string command = Quoted(ONDRIX_EXECUTABLE);
        for (const std::string& argument : arguments)
            command += " " + Quoted(argument);
        command += " /ROOT:" + Quoted(dir / "root") + " 2>" + Quoted(dir / "stderr.txt");
        return testdoubles::RunCommand(command);
    }
    std::string Report(const std::string& name) const
    {
        std::string text;
        for (char c : ReadBytes(dir / name))
            if (c != '\r')
                text += c;
        return text;
    }

    TempDir dir;
};

TEST_F(OndrixProgram, ARunThatFailsIsReportedAndTheBatchExitsWithTwo)
{
    // The current of a part the circuit does not hold: the run fails with the compiler's message.
    WriteBytes(dir / "amp.cir", "* amplifier\nV1 1 0 1\nR1 1 0 1k\n.TRAN 1m 10m\n.PRINT TRAN V(1) I(R9)\n.end\n");
    WriteBytes(dir / "runs.bat", "amp.cir /T\namp.cir /T /FOO\n");
    EXPECT_EQ(Run({"@" + (dir / "runs.bat"), "/QUIET"}), 2);
    const std::string report = Report("runs.DOC");
    EXPECT_NE(report.find("amp.cir Error Can't find label 'R9' in I(...)\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\namp.cir   /T"), std::string::npos) << report;
    // A switch the program does not know is refused, and the batch goes on.
    EXPECT_NE(report.find("Error in command line '/FOO'."), std::string::npos) << report;
    EXPECT_NE(report.find("Total Simulations\t\t          1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Total runs with Error/Warnings 1\n"), std::string::npos) << report;
}

TEST_F(OndrixProgram, EmptyBatchSucceeds)
{
    WriteBytes(dir / "empty.bat", "* nothing to run\n");
    EXPECT_EQ(Run({"@" + (dir / "empty.bat")}), 0);
    EXPECT_NE(Report("empty.DOC").find("Total Circuits"), std::string::npos);
}

TEST_F(OndrixProgram, MissingBatchFileIsReportedInItsReport)
{
    EXPECT_EQ(Run({"@" + (dir / "absent.bat")}), 2);
    const std::string report = Report("absent.DOC");
    EXPECT_NE(report.find("File not found '" + (dir / "absent.bat") + "'."), std::string::npos) << report;
}

TEST_F(OndrixProgram, CommandLineErrorsEndWithOne)
{
    WriteBytes(dir / "empty.bat", "\n");
    EXPECT_EQ(Run({"@" + (dir / "empty.bat"), "/S", "/SVI"}), 1);
    EXPECT_NE(ReadBytes(dir / "stderr.txt").find("Error in command line '/SVI'."), std::string::npos)
        << ReadBytes(dir / "stderr.txt");
    // The report of a batch file named *.doc would replace the batch file itself.
    WriteBytes(dir / "list.doc", "amp.cir /T\n");
    EXPECT_EQ(Run({"@" + (dir / "list.doc")}), 1);
    EXPECT_EQ(ReadBytes(dir / "list.doc"), "amp.cir /T\n");
}

} // namespace
