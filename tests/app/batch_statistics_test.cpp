// The statistics columns of the batch report line come from the run: the time counters and the
// operating-point methods that ran.
#include "shell_command.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using testdoubles::Quoted;
using testdoubles::RunLineNumbers;

// Columns of the line: nodes, iterations, rejected, solutions, then the times in seconds, then the
// operating-point method counts and the outcome flags.
enum Column { kNodes, kIterations, kRejected, kSolutions, kRun, kSetup, kLoad, kSolve, kDevice, kDoIO, kTrunc,
              kBreak, kNR, kPS, kDG, kJG, kPT, kT1, kT2, kT3, kColumns };

const char* const kFilter = "RC filter driven by a pulse\n"
                            "V1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\n"
                            "R1 IN OUT 1k\n"
                            "C1 OUT 0 1u\n"
                            ".TRAN 50u 2m\n"
                            ".PRINT TRAN V(OUT)\n"
                            ".END\n";
// Two iterations are too few for plain Newton at 1000 V into two diodes: the later methods,
// power-supply stepping first, find the operating point.
const char* const kClamp = "Diode clamp\n"
                           ".OPTIONS ITL1=2\n"
                           "V1 IN 0 DC 1000\n"
                           "R1 IN A 10\n"
                           "D1 A 0 DMOD\n"
                           "D2 A 0 DMOD\n"
                           ".MODEL DMOD D(IS=1e-14)\n"
                           ".TRAN 10u 100u\n"
                           ".END\n";

class BatchStatistics : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::string RunBatch(const std::string& batchText)
    {
        Write("runs.bat", batchText);
        const std::string command = Quoted(ONDRIX_EXECUTABLE) + " " + Quoted("@" + (dir / "runs.bat")) +
                                    " /ROOT:" + Quoted(dir / "root") + " >/dev/null 2>&1";
        EXPECT_EQ(testdoubles::RunCommand(command), 0);
        std::string report;
        for (char c : ReadBytes(dir / "runs.DOC"))
            if (c != '\r')
                report += c;
        return report;
    }
    TempDir dir;
};

TEST_F(BatchStatistics, TimesAreRecordedAndFitInsideTheRunTime)
{
    Write("filter.cir", kFilter);
    Write("clamp.cir", kClamp);
    const std::string report = RunBatch("filter.cir /T\nclamp.cir /T\n");
    for (const char* circuit : {"filter.cir", "clamp.cir"}) {
        const std::vector<double> line = RunLineNumbers(report, circuit);
        ASSERT_GE(line.size(), static_cast<size_t>(kNR)) << circuit << "\n" << report;
        double parts = 0;
        for (int column = kSetup; column <= kBreak; ++column) {
            EXPECT_GE(line[column], 0.0) << circuit << " column " << column;
            parts += line[column];
        }
        // The parts are exclusive sections of the run; each printed figure is rounded to 0.5 ms.
        EXPECT_LE(parts, line[kRun] + (kBreak - kSetup + 2) * 0.0005) << circuit << "\n" << report;
        EXPECT_GT(line[kSolutions], 0.0) << circuit;
    }
}

TEST_F(BatchStatistics, TheOperatingPointMethodsThatRanAreCounted)
{
    Write("filter.cir", kFilter);
    Write("clamp.cir", kClamp);
    const std::string report = RunBatch("filter.cir /T\nclamp.cir /T\n");

    // Newton alone solves the filter: the other methods did not run.
    const std::vector<double> filter = RunLineNumbers(report, "filter.cir");
    ASSERT_EQ(filter.size(), static_cast<size_t>(kColumns)) << report;
    EXPECT_GT(filter[kNR], 0.0);
    for (int column = kPS; column <= kT3; ++column)
        EXPECT_EQ(filter[column], 0.0) << column;

    const std::vector<double> clamp = RunLineNumbers(report, "clamp.cir");
    ASSERT_EQ(clamp.size(), static_cast<size_t>(kColumns)) << report;
    EXPECT_EQ(clamp[kNR], 2.0);   // Newton stopped at its limit
    EXPECT_GT(clamp[kPS], 0.0);
    // The operating point was found without a restart.
    EXPECT_EQ(clamp[kT1] + clamp[kT2] + clamp[kT3], 0.0);
}

} // namespace
