// The spectrum functions (FFT, HARM, THD, ...) in the texts of a batch run: the rows of the run
// hold no Fourier store to transform, so every road that would evaluate one refuses it at its
// line with "This function is not available yet.", fails the run (exit 2) and writes no numeric
// output, instead of printing the function's argument as if it were its spectrum.
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class FourierRefusalBatch : public testdoubles::AcRunFixture {};

TEST_F(FourierRefusalBatch, SpectrumFunctionsAreRefusedAtTheirLine)
{
    const std::string transient = "Fourier\nV1 IN 0 SIN(0 1 1k)\nR1 IN 0 1k\n.TRAN 10u 4m\n";
    const std::string ac = "Fourier\nV1 IN 0 AC 1\nR1 IN 0 1k\n.AC DEC 2 1 100\n";
    const struct {
        std::string circuit;
        const char* option;
        const char* extension;
        const char* line;   // the report's line of the refused text
    } cases[] = {
        {transient + ".PRINT TRAN V(IN) HARM(V(IN))\n.END\n", "/T", "TNO", "Line:\t5 HARM(V(IN))"},
        {transient + ".PRINT TRAN V(IN) THD(HARM(V(IN)),1k)\n.END\n", "/T", "TNO",
         "Line:\t5 THD(HARM(V(IN)),1K)"},
        {transient + ".PRINT TRAN V(IN) FFT(V(IN))\n.END\n", "/T", "TNO", "Line:\t5 FFT(V(IN))"},
        {transient + ".PRINT TRAN RE(FFT(V(IN)))\n.END\n", "/T", "TNO", "Line:\t5 RE(FFT(V(IN)))"},
        {transient + ".PRINT TRAN V(IN)\n.MEASURE TRAN m MAX HARM(V(IN))\n.END\n", "/T", "TNO",
         "Line:\t6 HARM( V( IN ) )"},
        {transient + ".PRINT TRAN V(IN)\n.MEASURE TRAN m FIND V(IN) WHEN FFT(V(IN))=0.5\n.END\n",
         "/T", "TNO", "Line:\t6 FFT( V( IN ) )"},
        {ac + ".PRINT AC HARM(V(IN))\n.END\n", "/A", "ANO", "Line:\t5 HARM(V(IN))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.circuit);
        std::filesystem::remove(dir / ("circuit." + std::string(c.extension)));
        ASSERT_EQ(RunWith(c.circuit, c.option), kExitErrors) << Report();
        const std::string report = Report();
        const size_t message =
            report.find("circuit.cir Error This function is not available yet.\n");
        ASSERT_NE(message, std::string::npos) << report;
        EXPECT_NE(report.find(c.line, message), std::string::npos) << report;
        EXPECT_FALSE(std::filesystem::exists(dir / ("circuit." + std::string(c.extension))));
    }
}

// The running functions share the spectra's dependency on earlier points but run point by point:
// AVG of a 1 V step is 1 V at every point.
TEST_F(FourierRefusalBatch, RunningFunctionsStillRun)
{
    ASSERT_EQ(
        RunWith("Running\nV1 IN 0 DC 1\nR1 IN 0 1k\n.TRAN 1m 4m\n.PRINT TRAN AVG(V(IN))\n.END\n",
                "/T"),
        0)
        << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    const std::vector<double> average = table.Values("AVG(V(IN))");
    ASSERT_EQ(average.size(), 5u);
    for (double value : average)
        EXPECT_NEAR(value, 1.0, 1e-12);
}

} // namespace
