// The worst case of the transient, AC and DC sweep through the built program ("/WC /T", "/WC /A",
// "/WC /D" batch lines), each output measured on the whole analysis:
//  - an RC low-pass's AC corner frequency (and its gain at the sweep's last point), an RC step's
//    value at 1 ms and a divider's output at one point of a DC sweep, with a 1 % resistor and a
//    5 % capacitor (or resistor): the extreme values against the lowest and highest of the closed
//    form over every corner of the two tolerances, the RSS bounds against the closed form's
//    changes summed in squares; each as a batch target within 1e-7 of the value (the AC curve
//    interpolated in log f and the transient's 1 us steps come within 1.3e-8), the linear sweep
//    within 1e-9;
//  - the report ("AWC", "TWC", "DWC") with its analysis's title and the output's nominal value; a
//    schematic's "Transient" set-up of its "WorstCase" section, its limits unchanged by the run;
//  - a line whose targets pass beside one whose target fails: the miss named, counted as a run
//    with errors, exit 2;
//  - bad input: an output that does not evaluate (its message, exit 2, no report), a measure that
//    finds nothing in some of the calculation's runs (their cells say "Error", the runs' messages
//    head the report, which is written whole, exit 2).
#include "reference_data.h"
#include "shell_command.h"
#include "exit_codes.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <regex>
#include <string>

namespace worst_case_analysis_batch {

using testdoubles::HiddenFiles;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// A target "/NAME /Value=v /ErrorTol=relative |v|".
std::string Target(const char* measure, double value, double relative)
{
    return std::string(" /") + measure + " /Value=" + Number(value) +
           " /ErrorTol=" + Number(relative * std::fabs(value));
}

// What the calculation of a quantity f(a, b) of two toleranced parts (a +- ta, b +- tb, relative)
// must find.
struct Expected {
    double rssLow, rssHigh, evaLow, evaHigh;
};

Expected HandValues(const std::function<double(double, double)>& f, double a, double ta, double b, double tb)
{
    const double y0 = f(a, b);
    // RSS: each part alone at its random ends, the changes summed in squares.
    const double lowSum = std::pow(f(a * (1 - ta), b) - y0, 2) + std::pow(f(a, b * (1 - tb)) - y0, 2);
    const double highSum = std::pow(f(a * (1 + ta), b) - y0, 2) + std::pow(f(a, b * (1 + tb)) - y0, 2);
    // EVA: the lowest and highest value over every corner.
    double low = y0, high = y0;
    for (double sa : {-1.0, 1.0})
        for (double sb : {-1.0, 1.0}) {
            const double y = f(a * (1 + sa * ta), b * (1 + sb * tb));
            low = std::min(low, y);
            high = std::max(high, y);
        }
    return {y0 - std::sqrt(lowSum), y0 + std::sqrt(highSum), low, high};
}

std::string Targets(const Expected& e, double relative)
{
    return Target("RSS_LOW", e.rssLow, relative) + Target("RSS_HIGH", e.rssHigh, relative) +
           Target("EVA_LOW", e.evaLow, relative) + Target("EVA_HIGH", e.evaHigh, relative);
}

constexpr const char* kLowPass =
    "* rc low-pass\nV1 IN 0 AC 1\nR1 IN OUT 1K LOT=1%\nC1 OUT 0 1u LOT=5%\n.AC DEC 100 10 100K\n.END\n";
// The level where the gain of a first-order low-pass has fallen to 1/sqrt(2): its corner.
constexpr const char* kCornerOutput = "X_LEVEL(DB(V(OUT)),1,1,-3.01029995663981)";
constexpr const char* kStep =
    "* rc step\nV1 IN 0 PULSE(0 1 0 1N 1N 1 2)\nR1 IN OUT 1K LOT=1%\nC1 OUT 0 1u LOT=5%\n.TRAN 1u 2m 0 1u\n.END\n";
constexpr const char* kSweep =
    "* divider sweep\nV1 IN 0 0\nR1 IN OUT 1K LOT=1%\nR2 OUT 0 3K LOT=5%\n.DC V1 0 10 1\n.END\n";

double Corner(double r, double c)
{
    return 1.0 / (2.0 * std::numbers::pi * r * c);
}

class WorstCaseAnalysisBatch : public ::testing::Test {
protected:
    int Run(const std::string& circuit, const std::string& lines, const std::string& switches = "")
    {
        WriteBytes(dir / "circuit.cir", circuit);
        WriteBytes(dir / "runs.bat", lines + "\n");
        return RunBatchFile(dir, "runs.bat", "", switches);
    }
    std::string Log() const { return ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt"); }
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }

    TempDir dir;
};

TEST_F(WorstCaseAnalysisBatch, CornerFrequencyOfAnRcFilterMatchesTheCornerSearch)
{
    const Expected e = HandValues(Corner, 1000, 0.01, 1e-6, 0.05);
    // A second output without a performance function: its value at the run's last point, 100 kHz.
    const auto gain = [](double r, double c) { return 1.0 / std::hypot(1.0, 1e5 / Corner(r, c)); };
    const Expected g = HandValues(gain, 1000, 0.01, 1e-6, 0.05);
    const std::string line = std::string("circuit.cir /WC /A /Output=\"") + kCornerOutput + "\"" + Targets(e, 1e-7) +
                             " /Output=\"V(OUT)\"" + Targets(g, 1e-6);
    ASSERT_EQ(Run(kLowPass, line), kExitOk) << line << "\n" << Log() << ReadText(dir, "circuit.AWC");
    const std::string report = ReadText(dir, "circuit.AWC");
    EXPECT_EQ(report.rfind("AC Worst Case ", 0), 0u) << report;
    EXPECT_NE(report.find(std::string("Output Function = ") + kCornerOutput + "\nNominal value = 159.15"),
              std::string::npos)
        << report;
}

TEST_F(WorstCaseAnalysisBatch, StepValueOfAnRcAtOneMillisecondMatchesTheCornerSearch)
{
    // The step begins after half of its 1 ns rise.
    const auto value = [](double r, double c) { return 1.0 - std::exp(-(1e-3 - 0.5e-9) / (r * c)); };
    const Expected e = HandValues(value, 1000, 0.01, 1e-6, 0.05);
    const std::string line = "circuit.cir /WC /T /Output=\"Y_LEVEL(V(OUT),1,1,1m)\"" + Targets(e, 1e-7);
    ASSERT_EQ(Run(kStep, line), kExitOk) << line << "\n" << Log() << ReadText(dir, "circuit.TWC");
    EXPECT_EQ(ReadText(dir, "circuit.TWC").rfind("Transient Worst Case ", 0), 0u);
}

TEST_F(WorstCaseAnalysisBatch, DcSweepValueOfADividerMatchesTheCornerSearch)
{
    const auto value = [](double r1, double r2) { return 5.0 * r2 / (r1 + r2); };
    const Expected e = HandValues(value, 1000, 0.01, 3000, 0.05);
    const std::string line = "circuit.cir /WC /D /Output=\"Y_LEVEL(V(OUT),1,1,5)\"" + Targets(e, 1e-9);
    ASSERT_EQ(Run(kSweep, line), kExitOk) << line << "\n" << Log() << ReadText(dir, "circuit.DWC");
    EXPECT_EQ(ReadText(dir, "circuit.DWC").rfind("DC Worst Case ", 0), 0u);
}

// The text without carriage returns.
std::string Unix(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

TEST_F(WorstCaseAnalysisBatch, SchematicTakesTheTransientSetUpOfItsWorstCaseSection)
{
    // Beside the divider's operating-point set-up, one of the transient: no Monte Carlo rows and no
    // percent block, the outputs in twelve digits. Saved after the run, the schematic keeps its
    // limits as they were and each set-up in a section of its own, the operating point's first.
    const std::string fixture = Unix(referencedata::DataText("worst_case", "divider_sections.cir"));
    ASSERT_FALSE(fixture.empty());
    // Both set-ups in the fixture's one "WorstCase" section (its last), as earlier saves wrote them.
    ASSERT_EQ(fixture.substr(fixture.size() - 15), "FMT_OUTPUT=12E\n");
    const std::string schematic =
        fixture + "Analysis=Transient\nOutput=V(OUT)\nDo MCA=False\nPRINT_Percent=False\nFMT_OUTPUT=12E\n";
    const auto value = [](double r1, double r2) { return 10.0 * r2 / (r1 + r2); };
    const Expected e = HandValues(value, 1000, 0.01, 3000, 0.05);
    const std::string line = "circuit.cir /WC /T /Output=\"V(OUT)\"" + Targets(e, 1e-9);
    ASSERT_EQ(Run(schematic, line, "/SAVE"), kExitOk) << line << "\n" << Log() << ReadText(dir, "circuit.TWC");
    const std::string report = ReadText(dir, "circuit.TWC");
    EXPECT_NE(report.find("\nNominal value = 7.500000000000E00\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Monte Carlo"), std::string::npos) << report;
    EXPECT_EQ(report.find("percent error"), std::string::npos) << report;

    // The [name] section of the text that begins with first (empty when there is none).
    const auto section = [](const std::string& text, const std::string& first) {
        const size_t begin = text.find(first);
        return begin == std::string::npos ? std::string() : text.substr(begin, text.find("\n[", begin) - begin);
    };
    const std::string saved = ReadText(dir, "circuit.cir");
    EXPECT_EQ(section(saved, "[Limits]\n"), section(fixture, "[Limits]\n")) << saved;
    const size_t operatingPoint = saved.find("[WorstCase]\nAnalysis=DC OP\nOutput=V(OUT)\n");
    const size_t transientAt = saved.find("[WorstCase]\nAnalysis=Transient\nOutput=V(OUT)\n");
    ASSERT_NE(operatingPoint, std::string::npos) << saved;
    ASSERT_NE(transientAt, std::string::npos) << saved;
    EXPECT_LT(operatingPoint, transientAt) << saved;
    EXPECT_NE(section(saved, "[WorstCase]\nAnalysis=Transient").find("\nDo MCA=False\n"), std::string::npos)
        << saved;
    EXPECT_EQ(section(saved, "[WorstCase]\nAnalysis=DC OP").find("Analysis=Transient"), std::string::npos) << saved;
}

TEST_F(WorstCaseAnalysisBatch, LineThatMissesItsTargetIsCountedBesideOneThatPasses)
{
    const Expected e = HandValues(Corner, 1000, 0.01, 1e-6, 0.05);
    const std::string output = std::string(" /Output=\"") + kCornerOutput + "\"";
    const std::string passes = "circuit.cir /WC /A" + output + Target("EVA_HIGH", e.evaHigh, 1e-5);
    // 160 Hz misses the highest corner frequency (169.22 Hz) by more than 1 Hz.
    const std::string fails = "circuit.cir /WC /A" + output + " /EVA_HIGH /Value=160 /ErrorTol=1";
    EXPECT_EQ(Run(kLowPass, passes + "\n" + fails), kExitErrors) << Log();
    EXPECT_TRUE(LogHas(std::string("Error ") + kCornerOutput + " EVA_HIGH Target=160.000 Actual=169.2")) << Log();
    EXPECT_TRUE(LogHas("Total runs with Error/Warnings 1\n")) << Log();
}

TEST_F(WorstCaseAnalysisBatch, OutputThatDoesNotEvaluateIsRefusedWithoutAReport)
{
    EXPECT_EQ(Run(kLowPass, "circuit.cir /WC /A /Output=\"X_LEVEL(DB(V(NOSUCH)),1,1,-3)\" /EVA_LOW /Value=150 "
                            "/ErrorTol=10"),
              kExitErrors);
    EXPECT_TRUE(LogHas("circuit.cir Error Can't find label 'NOSUCH' in V(...)\n")) << Log();
    EXPECT_TRUE(LogHas("Total runs with Error/Warnings 1\n")) << Log();
    EXPECT_EQ(ReadText(dir, "circuit.AWC"), "");
    EXPECT_TRUE(HiddenFiles(dir).empty());
}

TEST_F(WorstCaseAnalysisBatch, MeasureThatFindsNothingInSomeRunsLeavesErrorCellsInAWholeReport)
{
    // The nominal step passes 0.63 V at 0.994 ms, before the run's end at 1 ms; the slower corners
    // (R1 1010 ohm, C1 1.05 uF) never reach it.
    const std::string circuit =
        "* rc step\nV1 IN 0 PULSE(0 1 0 1N 1N 1 2)\nR1 IN OUT 1K LOT=1%\nC1 OUT 0 1u LOT=5%\n.TRAN 1u 1m 0 1u\n.END\n";
    EXPECT_EQ(Run(circuit, "circuit.cir /WC /T /Output=\"X_LEVEL(V(OUT),1,1,0.63)\" /EVA_LOW /Value=0.9m "
                           "/ErrorTol=0.2m"),
              kExitErrors)
        << Log();
    const std::string report = ReadText(dir, "circuit.TWC");
    EXPECT_NE(report.find("Not found"), std::string::npos) << report;
    EXPECT_NE(report.find("Nominal value = 994."), std::string::npos) << report;
    // The fast corner is found, the slow one is not; the random runs of R1 (1010 ohm) find nothing,
    // so the RSS bounds, which lack its change, say so too.
    EXPECT_TRUE(std::regex_search(report, std::regex("\nBy Extreme Value Low +\\+9[0-9.]+u\n"))) << report;
    EXPECT_TRUE(std::regex_search(report, std::regex("\nBy Extreme Value High +Error\n"))) << report;
    EXPECT_TRUE(std::regex_search(report, std::regex("\nBy Root Sum Squared High +Error\n"))) << report;
    EXPECT_NE(report.find("\nRun time="), std::string::npos) << report;
    EXPECT_TRUE(HiddenFiles(dir).empty());
}

} // namespace worst_case_analysis_batch
