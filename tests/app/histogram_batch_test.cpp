// A batch worst case whose Monte Carlo method (MCA) finds its output's histogram in the circuit
// file's "Monte Carlo" section (tests/app/data/histogram/mc_divider.cir: a divider of R1 = 1K with
// a 1 % tolerance and R2 = 3K, OUT = 7.5 V nominal, ten Monte Carlo cases drawn by the "Worst Case"
// distribution, a histogram of V(OUT) of the transient analysis):
//  - every case puts R1 at one end, 990 or 1010, so OUT is 30000/3990 or 30000/4010: the report's
//    Monte Carlo mean is that of k cases at the high value and 10 - k at the low one, for a whole
//    k from 0 to 10, and its sigma the population sigma of those ten values (hand counts);
//  - the MCA low and high targets pass against mean -/+ 2.58 sigma of those hand values;
//  - the same circuit without its section still says "Histogram for V(OUT) not found".
#include "reference_data.h"
#include "shell_command.h"
#include "exit_codes.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

namespace histogram_batch_test {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;

constexpr int kCases = 10;

class HistogramBatch : public ::testing::Test {
protected:
    int Run(const std::string& circuit, const std::string& line)
    {
        WriteBytes(dir / "circuit.cir", circuit);
        WriteBytes(dir / "runs.bat", line + "\n");
        return RunBatchFile(dir, "runs.bat");
    }
    std::string Log() const { return ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt"); }

    TempDir dir;
};

// The value of a report row "label   value".
double RowValue(const std::string& report, const std::string& label)
{
    std::smatch match;
    if (!std::regex_search(report, match, std::regex(label + " +(\\S+)\n")))
        return std::nan("");
    return std::stod(match[1]);
}

TEST_F(HistogramBatch, MonteCarloMethodReadsTheHistogramOfTheCircuitFile)
{
    const std::string circuit = referencedata::DataText("histogram", "mc_divider.cir");
    ASSERT_FALSE(circuit.empty());
    // First the run alone, to learn the mean and sigma: a target far off fails and names them.
    EXPECT_EQ(Run(circuit, "circuit.cir /WC /T /Output=\"V(OUT)\" /MCA_LOW /Value=0 /ErrorTol=1m"), kExitErrors)
        << Log();
    const std::string report = ReadText(dir, "circuit.TWC");
    ASSERT_EQ(report.find("not found"), std::string::npos) << report;
    const double mean = RowValue(report, "Monte Carlo low run mean");
    const double sigma = RowValue(report, "Monte Carlo low run sigma");
    ASSERT_FALSE(std::isnan(mean)) << report;
    ASSERT_FALSE(std::isnan(sigma)) << report;
    // The hand values of the two ends and the count of cases at the high one.
    const double low = 30000.0 / 4010.0, high = 30000.0 / 3990.0;
    const double k = std::round(kCases * (mean - low) / (high - low));
    ASSERT_GE(k, 0);
    ASSERT_LE(k, kCases);
    const double handMean = (k * high + (kCases - k) * low) / kCases;
    const double p = k / kCases;
    const double handSigma = std::sqrt(p * (1 - p)) * (high - low);
    EXPECT_NEAR(mean, handMean, 1e-9) << report;
    EXPECT_NEAR(sigma, handSigma, 1e-9) << report;
    EXPECT_NEAR(RowValue(report, "Monte Carlo high run mean"), handMean, 1e-9) << report;

    // The bounds as targets: mean -/+ 2.58 sigma.
    char line[400];
    std::snprintf(line, sizeof line,
                  "circuit.cir /WC /T /Output=\"V(OUT)\" /MCA_LOW /Value=%.12g /ErrorTol=1e-6 /MCA_HIGH /Value=%.12g "
                  "/ErrorTol=1e-6",
                  handMean - 2.58 * handSigma, handMean + 2.58 * handSigma);
    EXPECT_EQ(Run(circuit, line), kExitOk) << line << "\n" << Log();
}

TEST_F(HistogramBatch, WithoutTheSectionTheHistogramIsMissing)
{
    std::string circuit = referencedata::DataText("histogram", "mc_divider.cir");
    const size_t from = circuit.find("[Monte Carlo]");
    const size_t to = circuit.find("[WorstCase]");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    circuit.erase(from, to - from);
    EXPECT_EQ(Run(circuit, "circuit.cir /WC /T /Output=\"V(OUT)\" /MCA_LOW /Value=7.5 /ErrorTol=1"), kExitErrors)
        << Log();
    EXPECT_NE(ReadText(dir, "circuit.TWC").find("Histogram for V(OUT) not found"), std::string::npos)
        << ReadText(dir, "circuit.TWC");
}

} // namespace histogram_batch_test
