// The points of one run are bounded: a .DC with two sweeps, a .TRAN whose print step is tiny
// against its end time and a .AC with a huge count are refused by the built program before any
// point runs, with a message that names the statement, the number of points it asks for, how that
// number comes about and the bound; a schematic circuit's analysis limits likewise, at the field,
// and a stepped analysis for all its cases.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using valuetable::ParseTables;

class RunBoundsBatch : public ::testing::Test {
protected:
    int RunText(const std::string& text, const std::string& analysis)
    {
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", "circuit.cir " + analysis + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    // The circuit's run fails (exit code 2, one run with errors) with the message and the place it
    // names (a line or a limits field), and leaves no table of values in its numeric output.
    void ExpectRefused(const std::string& text, const char* analysis, const char* output, const char* message,
                       const std::string& place)
    {
        std::filesystem::remove(dir / output);
        EXPECT_EQ(RunText(text, analysis), 2) << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(message), std::string::npos) << report;
        EXPECT_NE(report.find(place), std::string::npos) << report;
        EXPECT_NE(report.find("Total runs with Error/Warnings 1\n"), std::string::npos) << report;
        EXPECT_TRUE(ParseTables(Text(output)).empty()) << Text(output);
    }

    TempDir dir;
};

const char kCircuit[] = "bounds\nVCE C 0 1\nIB 0 B 1U\nRB B 0 1K\nRC C 0 1K\nV1 A 0 1\nR1 A 0 1K\n";

// Each row would run for hours (or fill the disk) if it ran: the refusal comes before the first
// point, so the test ends at once and no table of values is written.
TEST_F(RunBoundsBatch, RunsWithMoreThanTenMillionPointsAreRefusedBeforeTheyStart)
{
    const struct {
        const char* statement;
        const char* analysis;
        const char* output;   // the numeric output file the run would write
        const char* message;
    } rows[] = {
        // 10001 x 1000001 points: each sweep alone is within the bound.
        {".DC VCE 0 10 1M IB 0 1 1U\n.PRINT DC V(C)", "/D", "circuit.DNO",
         "The .DC statement asks for 10001010001 points (10001 of 'VCE' x 1000001 of 'IB'), more than 10000000."},
        // Just past the bound: 5000001 x 2.
        {".DC V1 0 5000000 1 R1 LIST 1K 2K\n.PRINT DC V(A)", "/D", "circuit.DNO",
         "The .DC statement asks for 10000002 points (5000001 of 'V1' x 2 of 'R1'), more than 10000000."},
        {".DC V1 LIST 1 2 3 R1 1 10MEG 1\n.PRINT DC V(A)", "/D", "circuit.DNO",
         "The .DC statement asks for 30000000 points (3 of 'V1' x 10000000 of 'R1'), more than 10000000."},
        // A print step of 1 fs over 1 s: 10^15 + 1 printed points, and as many time steps.
        {".TRAN 1F 1\n.PRINT TRAN V(A)", "/T", "circuit.TNO",
         "The .TRAN statement asks for 1e+15 points (TSTOP / TSTEP + 1), more than 10000000."},
        {".TRAN 0.1U 1.00001\n.PRINT TRAN V(A)", "/T", "circuit.TNO",
         "The .TRAN statement asks for 10000101 points (TSTOP / TSTEP + 1), more than 10000000."},
        {".AC LIN 1E12 1 1MEG\n.PRINT AC VM(A)", "/A", "circuit.ANO",
         "The .AC statement asks for 1000000000000 points (LIN), more than 10000000."},
        {".AC DEC 2E6 1 1MEG\n.PRINT AC VM(A)", "/A", "circuit.ANO",
         "The .AC statement asks for 12000001 points (N per decade x decades + 1), more than 10000000."},
        {".NOISE V(A) V1 DEC 2E6 1 1MEG\n.PRINT AC VM(A)", "/A", "circuit.ANO",
         "The .NOISE statement asks for 12000001 points (N per decade x decades + 1), more than 10000000."},
        // 10^6 x log2(10^6) + 1 = 19931569.6, shown rounded.
        {".AC OCT 1E6 1 1MEG\n.PRINT AC VM(A)", "/A", "circuit.ANO",
         "The .AC statement asks for 19931570 points (N per octave x octaves + 1), more than 10000000."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.statement);
        ExpectRefused(std::string(kCircuit) + row.statement + "\n.END\n", row.analysis, row.output, row.message,
                      "Line:\t8\n");
    }
}

// A schematic circuit's analysis limits are bounded alike: the Number of Points of a transient or
// an AC run, and the two DC sweeps together, each reported at its limits field.
TEST_F(RunBoundsBatch, SchematicLimitsWithMoreThanTenMillionPointsAreRefusedBeforeTheyStart)
{
    const std::string circuit = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/kinds/passive.cir");
    const size_t points = circuit.find("NPts=21");
    ASSERT_NE(points, std::string::npos);
    // The sections added are written with the fixture's line ends.
    const bool crlf = circuit.find("\r\n") != std::string::npos;
    const auto sections = [&](std::string text) {
        for (size_t at = 0; crlf && (at = text.find('\n', at)) != std::string::npos; at += 2)
            text.insert(at, "\r");
        return circuit + text;
    };
    const struct {
        std::string text;
        const char* analysis;
        const char* output;
        const char* message;
        const char* field;
    } rows[] = {
        {std::string(circuit).replace(points, 7, "NPts=1E15"), "/T", "circuit.TNO",
         "The Number of Points asks for 1e+15 points (1E15), more than 10000000.", "Number of Points"},
        {sections("\n[AC]\n\n[Limits]\nAnalysis=AC\nFRange=1MEG,1\nNPts=1E12\n\n"
                   "[WaveForm]\nAnalysis=AC\nXExp=F\nYExp=V(A)\nOptions=OUTPUT\n"),
         "/A", "circuit.ANO", "The Number of Points asks for 1000000000000 points (1E12), more than 10000000.",
         "Number of Points"},
        {sections("\n[DC]\n\n[Limits]\nAnalysis=DC\nI1Range=10,0,1m\nI1=V1\nI2Range=2K,1K,1m\nI2=R1\n"
                   "Sweep1 type=Linear\nSweep2 type=Linear\n\n"
                   "[WaveForm]\nAnalysis=DC\nXExp=DCINPUT1\nYExp=V(A)\nOptions=OUTPUT\n"),
         "/D", "circuit.DNO",
         "The DC sweep asks for 10001010001 points (10001 of 'V1' x 1000001 of 'R1'), more than 10000000.",
         "Variable 2 Range"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.analysis);
        ExpectRefused(row.text, row.analysis, row.output, row.message,
                      std::string("For Limit Field:\t") + row.field + "\n");
    }
}

const char kStepped[] = "step\nV1 A 0 1\nR1 A 0 {X}\n.PARAM X=1K\n.STEP PARAM X LIST 1K 2K 3K\n";

// A stepped analysis runs every case's points: the cases together are bounded as one run is. (The
// .TRAN's number of points is kept as "%g" gives it: 5e+06.)

TEST_F(RunBoundsBatch, SteppedAnalysesWithMoreThanTenMillionPointsInAllAreRefusedBeforeTheFirstCase)
{
    const struct {
        const char* statement;
        const char* analysis;
        const char* output;
        const char* message;
    } rows[] = {
        {".DC V1 0 5000000 1\n.PRINT DC V(A)", "/D", "circuit.DNO",
         "The stepped analysis asks for 15000003 points (3 cases x 5000001 points), more than 10000000."},
        {".TRAN 1N 5M\n.PRINT TRAN V(A)", "/T", "circuit.TNO",
         "The stepped analysis asks for 15000000 points (3 cases x 5000000 points), more than 10000000."},
        {".AC LIN 5E6 1 1MEG\n.PRINT AC VM(A)", "/A", "circuit.ANO",
         "The stepped analysis asks for 15000000 points (3 cases x 5000000 points), more than 10000000."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.statement);
        ExpectRefused(std::string(kStepped) + row.statement + "\n.END\n", row.analysis, row.output, row.message,
                      "Error The stepped analysis");
    }
    // Within the bound the cases run: 3 x 1001 points.
    ASSERT_EQ(RunText(std::string(kStepped) + ".TRAN 1U 1M\n.PRINT TRAN V(A)\n.END\n", "/T"), 0) << Report();
}

} // namespace
