// The spectrum functions (FFT, HARM, THD, ...) in the texts of a batch run: the rows and .MEASURE
// texts of transient and AC runs record their operands and compute them when the branch ends
// (every road of those runs gives the spectrum, not the function's argument); an AC row beside a
// row computed from the stored curves holds no Fourier store to transform, so it refuses them at
// its line with "This function is not available yet.", fails the run (exit 2) and writes no
// numeric output.
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class FourierRefusalBatch : public testdoubles::AcRunFixture {};

TEST_F(FourierRefusalBatch, SpectrumFunctionsAnAcRunCannotTransformAreRefusedAtTheirLine)
{
    const std::string ac = "Fourier\nV1 IN 0 AC 1\nR1 IN 0 1k\n.AC DEC 2 1 100\n";
    const struct {
        std::string circuit;
        const char* option;
        const char* extension;
        const char* line;   // the report's line of the refused text
    } cases[] = {
        // Beside a row that is computed from the whole curves once the sweep is stored.
        {ac + ".PRINT AC HARM(V(IN)) PEAK_Y(VM(IN),1,1)\n.END\n", "/A", "ANO", "Line:\t5 HARM(V(IN))"},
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

// The same texts in a transient run: 1 V at 1 kHz over 4 ms is harmonic 4 of the 250 Hz grid step,
// so its rows give 1 V on line 4 of the grid and the measures read the spectrum.
TEST_F(FourierRefusalBatch, SpectrumFunctionsOfATransientRun)
{
    const std::string transient = "Fourier\nV1 IN 0 SIN(0 1 1k)\nR1 IN 0 1k\n.TRAN 10u 4m\n";
    const struct {
        std::string circuit;
        const char* row;      // a row to read on line 4, empty for none
        double line4;
        const char* measure;  // the measure's value, NaN for none
        double measured;
    } cases[] = {
        {transient + ".PRINT TRAN V(IN) HARM(V(IN))\n.END\n", "HARM(V(IN))", 1.0, nullptr, 0.0},
        // THD against the harmonic at 1 kHz: 0 up to it.
        {transient + ".PRINT TRAN V(IN) THD(HARM(V(IN)),1k)\n.END\n", "THD(HARM(V(IN)),1K)", 0.0, nullptr, 0.0},
        // The raw transform of a sine: -N/2 i on its bin, real part about 0.
        {transient + ".PRINT TRAN V(IN) FFT(V(IN))\n.END\n", "FFT(V(IN))", 4096.0, nullptr, 0.0},
        {transient + ".PRINT TRAN RE(FFT(V(IN)))\n.END\n", "RE(FFT(V(IN)))", 0.0, nullptr, 0.0},
        {transient + ".PRINT TRAN V(IN)\n.MEASURE TRAN m MAX HARM(V(IN))\n.END\n", nullptr, 0.0, "M", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.circuit);
        ASSERT_EQ(RunWith(c.circuit, "/T"), kExitOk) << Report();
        const std::string output = Text("circuit.TNO");
        if (c.row) {
            const std::vector<double> values = TableOf("TNO").Values(c.row);
            ASSERT_EQ(values.size(), 8192u) << output;
            EXPECT_NEAR(values[4], c.line4, 0.05 + 1e-3 * c.line4) << output.substr(0, 2000);
        }
        if (c.measure) {
            const size_t at = output.find(std::string("\n") + c.measure + " ");
            ASSERT_NE(at, std::string::npos) << output;
            EXPECT_NEAR(std::atof(output.c_str() + at + 3), c.measured, 1e-3);
        }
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
