// A batch worst case whose Monte Carlo method (MCA) finds its output's histogram in the circuit
// file's "Monte Carlo" section (tests/app/data/histogram/mc_divider.cir: a divider of R1 = 1K with
// a 1 % tolerance and R2 = 3K, OUT = 7.5 V nominal, ten Monte Carlo cases drawn by the "Worst Case"
// distribution, histograms of V(OUT) and of High_Y(V(OUT),1) of the transient analysis):
//  - every case puts R1 at one end, 990 or 1010, so OUT is 30000/3990 or 30000/4010: the report's
//    Monte Carlo mean is that of k cases at the high value and 10 - k at the low one, for a whole
//    k from 0 to 10, and its sigma the population sigma of those ten values (hand counts);
//  - the MCA low and high targets pass against mean -/+ 2.58 sigma of those hand values;
//  - without the histogram of V(OUT), the one of High_Y(V(OUT),1) is the output's (no analysis
//    window is open) and gives the same statistics; one of High_Y(V(IN),1) is not;
//  - the same circuit without its sections still says "Histogram for V(OUT) not found".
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

// The report's Monte Carlo mean and sigma against the hand values of ten cases at the two ends
// (handMean and handSigma get them).
void ExpectHandStatistics(const std::string& report, double& handMean, double& handSigma)
{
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
    handMean = (k * high + (kCases - k) * low) / kCases;
    const double p = k / kCases;
    handSigma = std::sqrt(p * (1 - p)) * (high - low);
    EXPECT_NEAR(mean, handMean, 1e-9) << report;
    EXPECT_NEAR(sigma, handSigma, 1e-9) << report;
    EXPECT_NEAR(RowValue(report, "Monte Carlo high run mean"), handMean, 1e-9) << report;
}

// The circuit file without its section of the histogram whose expression holds the text.
std::string WithoutHistogramOf(std::string circuit, const std::string& expression)
{
    const size_t at = circuit.find("PMExpression=" + expression + "\n");
    const size_t from = at == std::string::npos ? at : circuit.rfind("[Monte Carlo]\n", at);
    if (from != std::string::npos)
        circuit.erase(from, circuit.find('[', at) - from);
    return circuit;
}

TEST_F(HistogramBatch, MonteCarloMethodReadsTheHistogramOfTheCircuitFile)
{
    const std::string circuit = referencedata::DataText("histogram", "mc_divider.cir");
    ASSERT_FALSE(circuit.empty());
    // First the run alone, to learn the mean and sigma: a target far off fails and names them.
    EXPECT_EQ(Run(circuit, "circuit.cir /WC /T /Output=\"V(OUT)\" /MCA_LOW /Value=0 /ErrorTol=1m"), kExitErrors)
        << Log();
    double handMean = 0.0, handSigma = 0.0;
    ASSERT_NO_FATAL_FAILURE(ExpectHandStatistics(ReadText(dir, "circuit.TWC"), handMean, handSigma));

    // The bounds as targets: mean -/+ 2.58 sigma.
    char line[400];
    std::snprintf(line, sizeof line,
                  "circuit.cir /WC /T /Output=\"V(OUT)\" /MCA_LOW /Value=%.12g /ErrorTol=1e-6 /MCA_HIGH /Value=%.12g "
                  "/ErrorTol=1e-6",
                  handMean - 2.58 * handSigma, handMean + 2.58 * handSigma);
    EXPECT_EQ(Run(circuit, line), kExitOk) << line << "\n" << Log();
}

// Without an analysis window the histogram of a function of the output's curve is the output's:
// the file's "High_Y(V(OUT),1)" alone serves /Output="V(OUT)" (each case's highest OUT, the
// divider's value of the case), while one of another curve does not.
TEST_F(HistogramBatch, WithoutAWindowAHistogramOfTheOutputsCurveIsTheOutputs)
{
    const std::string circuit = WithoutHistogramOf(referencedata::DataText("histogram", "mc_divider.cir"), "V(OUT)");
    ASSERT_EQ(circuit.find("PMExpression=V(OUT)\n"), std::string::npos);
    ASSERT_NE(circuit.find("PMExpression=High_Y(V(OUT),1)\n"), std::string::npos);
    EXPECT_EQ(Run(circuit, "circuit.cir /WC /T /Output=\"V(OUT)\" /MCA_LOW /Value=0 /ErrorTol=1m"), kExitErrors)
        << Log();
    double handMean = 0.0, handSigma = 0.0;
    ASSERT_NO_FATAL_FAILURE(ExpectHandStatistics(ReadText(dir, "circuit.TWC"), handMean, handSigma));
    EXPECT_EQ(Log().find("cannot be gathered"), std::string::npos) << Log();

    std::string otherCurve = circuit;
    const std::string function = "PMExpression=High_Y(V(OUT),1)";
    otherCurve.replace(otherCurve.find(function), function.size(), "PMExpression=High_Y(V(IN),1)");
    EXPECT_EQ(Run(otherCurve, "circuit.cir /WC /T /Output=\"V(OUT)\" /MCA_LOW /Value=7.5 /ErrorTol=1"), kExitErrors)
        << Log();
    EXPECT_NE(ReadText(dir, "circuit.TWC").find("Histogram for V(OUT) not found"), std::string::npos)
        << ReadText(dir, "circuit.TWC");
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
