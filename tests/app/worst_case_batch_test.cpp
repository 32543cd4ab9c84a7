// The worst case of a circuit's operating point through the built program ("/WC /DCOP" batch lines):
//  - the sensitivities of a divider's output to each resistor against their closed form, within
//    1e-6 relative (a schematic whose "WorstCase" section asks for twelve-digit formats);
//  - the RSS and extreme values of a divider and of an RC filter's corner frequency with 1 % and
//    5 % parts against hand values: each as a batch target whose tolerance is 1e-6 of the value,
//    so the line passes only when the run's number is that close;
//  - the report text of a small divider against a fixture checked by hand; the messages of the
//    calculation's runs at its head;
//  - a "/WC" line whose targets pass (exit 0) and one whose target fails (its line, exit 2);
//  - bad input: a tolerance that cannot be read, a circuit with no toleranced part, an output
//    that names nothing, a tolerance set whose text does not evaluate: each its message and exit 2;
//  - EVA (Optimizer) ("Do EVAO" of the "WorstCase" section) against the lowest and highest value of
//    an exhaustive search of the tolerance box's corners: a divider of two 10 % resistors whose
//    output times the drop across R1 is largest inside the box (the sensitivities' ends miss the
//    low corner, the optimizer finds it), and a bipolar bias network of four 5 % resistors (its
//    collector voltage from the transistor's equations at every corner).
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
#include <sstream>
#include <string>

namespace {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;

constexpr const char* kDivider = "* divider\nV1 IN 0 10\nR1 IN OUT 1K LOT=1%\nR2 OUT 0 3K LOT=5%\n.END\n";

// The divider's output with R1 = a and R2 = b.
double Divider(double a, double b)
{
    return 10.0 * b / (a + b);
}

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// A target "/NAME /Value=v /ErrorTol=1e-6 |v|".
std::string Target(const char* measure, double value)
{
    return std::string(" /") + measure + " /Value=" + Number(value) + " /ErrorTol=" + Number(1e-6 * std::fabs(value));
}

class WorstCaseBatch : public ::testing::Test {
protected:
    int Run(const std::string& circuit, const std::string& line, const std::string& name = "circuit.cir")
    {
        WriteBytes(dir / name, circuit);
        WriteBytes(dir / "runs.bat", line + "\n");
        return RunBatchFile(dir, "runs.bat");
    }
    std::string Log() const { return ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt"); }
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }

    TempDir dir;
};

TEST_F(WorstCaseBatch, SensitivitiesOfADividerFollowTheirClosedForm)
{
    // R1 = 1k, R2 = 3k; each raised by 1 % alone: Ratio = (y0 - y1)/(x0 - x1) and
    // %/% Ratio = ((y1 - y0)/y0)/0.01.
    const std::string schematic = referencedata::DataText("worst_case", "divider_sections.cir");
    ASSERT_FALSE(schematic.empty());
    ASSERT_EQ(Run(schematic, "circuit.cir /WC /DCOP /Output=\"V(OUT)\" /EVA_HIGH /Value=7.6 /ErrorTol=0.1"), kExitOk)
        << Log();
    const std::string report = ReadText(dir, "circuit.OWC");
    const double y0 = Divider(1000, 3000);
    const struct {
        const char* name;
        double ratio;
        double percent;
    } expected[] = {
        {"R1", (y0 - Divider(1010, 3000)) / (1000 - 1010), (Divider(1010, 3000) - y0) / y0 / 0.01},
        {"R2", (y0 - Divider(1000, 3030)) / (3000 - 3030), (Divider(1000, 3030) - y0) / y0 / 0.01},
    };
    for (const auto& row : expected) {
        // The first table's row of the part: its last two cells are the two sensitivities.
        std::smatch match;
        const std::regex pattern(std::string("\n") + row.name + " [^\n]* (\\S+) +(\\S+)\n");
        ASSERT_TRUE(std::regex_search(report, match, pattern)) << report;
        EXPECT_NEAR(std::stod(match[1]), row.ratio, 1e-6 * std::fabs(row.ratio)) << row.name << "\n" << report;
        EXPECT_NEAR(std::stod(match[2]), row.percent, 1e-6 * std::fabs(row.percent)) << row.name << "\n" << report;
    }
}

TEST_F(WorstCaseBatch, RssAndExtremeValuesOfADividerMatchHandValues)
{
    // No tolerance sets: each part's own LOT tolerance is its random tolerance and its EVA range.
    const double y0 = Divider(1000, 3000);
    // RSS: each part alone at its random ends x(1 -/+ r), the changes summed in squares.
    const double lowSum = std::pow(Divider(990, 3000) - y0, 2) + std::pow(Divider(1000, 2850) - y0, 2);
    const double highSum = std::pow(Divider(1010, 3000) - y0, 2) + std::pow(Divider(1000, 3150) - y0, 2);
    // EVA: the output falls with R1 and rises with R2.
    const double evaLow = Divider(1010, 2850);
    const double evaHigh = Divider(990, 3150);
    const std::string line = "circuit.cir /WC /DCOP /Output=\"V(OUT)\"" + Target("RSS_LOW", y0 - std::sqrt(lowSum)) +
                             Target("RSS_HIGH", y0 + std::sqrt(highSum)) + Target("EVA_LOW", evaLow) +
                             Target("EVA_HIGH", evaHigh);
    EXPECT_EQ(Run(kDivider, line), kExitOk) << line << "\n" << Log() << ReadText(dir, "circuit.OWC");
}

TEST_F(WorstCaseBatch, RssAndExtremeValuesOfAnRcCornerFrequencyMatchHandValues)
{
    // f = 1/(2 pi R C) of a 1 % resistor and a 5 % capacitor; both ends lower it.
    const std::string circuit = "* rc filter\nV1 IN 0 1\nR1 IN OUT 1K LOT=1%\nC1 OUT 0 1u LOT=5%\n.END\n";
    const auto f = [](double r, double c) { return 1.0 / (2.0 * std::numbers::pi * r * c); };
    const double f0 = f(1000, 1e-6);
    const double lowSum = std::pow(f(990, 1e-6) - f0, 2) + std::pow(f(1000, 0.95e-6) - f0, 2);
    const double highSum = std::pow(f(1010, 1e-6) - f0, 2) + std::pow(f(1000, 1.05e-6) - f0, 2);
    const std::string line = "circuit.cir /WC /DCOP /Output=\"1/(2*PI*R(R1)*C(C1))\"" +
                             Target("RSS_LOW", f0 - std::sqrt(lowSum)) + Target("RSS_HIGH", f0 + std::sqrt(highSum)) +
                             Target("EVA_LOW", f(1010, 1.05e-6)) + Target("EVA_HIGH", f(990, 0.95e-6));
    EXPECT_EQ(Run(circuit, line), kExitOk) << line << "\n" << Log() << ReadText(dir, "circuit.OWC");
}

// The report without its first line's date and time and its run time.
std::string Masked(std::string report)
{
    report = std::regex_replace(report, std::regex("^(DC OP Worst Case) [^\n]*"), "$1 <date> <time>");
    return std::regex_replace(report, std::regex("Run time=[^\n]*"), "Run time=<seconds>");
}

TEST_F(WorstCaseBatch, ReportOfADividerIsTheOneCheckedByHand)
{
    ASSERT_EQ(Run(kDivider, "circuit.cir /WC /DCOP /Output=\"V(OUT)\" /EVA_LOW /Value=7.4 /ErrorTol=0.1"), kExitOk)
        << Log();
    EXPECT_EQ(Masked(ReadText(dir, "circuit.OWC")), referencedata::DataText("worst_case", "divider.OWC"));
}

TEST_F(WorstCaseBatch, MissedTargetNamesItselfAndFailsTheBatch)
{
    // EVA_HIGH is 7.608696 (R1 990, R2 3150): 7.5 misses it by 0.109.
    EXPECT_EQ(Run(kDivider, "circuit.cir /WC /DCOP /Output=\"V(OUT)\" /EVA_HIGH /ErrorTol=1m /Value=7.5"), kExitErrors);
    EXPECT_TRUE(LogHas("circuit.cir   Error V(OUT) EVA_HIGH Target=7.500 Actual=7.609 Error=108.696m\n")) << Log();
    EXPECT_TRUE(LogHas("Total runs with Error/Warnings 1")) << Log();
    // The Monte Carlo rows have no histogram without analysis windows: their stored values are 0.
    EXPECT_EQ(Run(kDivider, "circuit.cir /WC /DCOP /Output=\"V(OUT)\" /MCA_LOW /Value=7.4 /ErrorTol=1"), kExitErrors);
    EXPECT_TRUE(LogHas("Error V(OUT) MCA_LOW Target=7.400 Actual=0.000 Error=7.400")) << Log();
    EXPECT_TRUE(ReadText(dir, "circuit.OWC").find("By Monte Carlo Analysis Low  Histogram for V(OUT) not found") !=
                std::string::npos);
}

TEST_F(WorstCaseBatch, BadInputGetsItsMessageAndFailsTheBatch)
{
    const struct {
        const char* circuit;
        const char* output;
        const char* message;
    } cases[] = {
        {"* bad tolerance\nV1 IN 0 10\nR1 IN OUT 1K LOT=10%%\nR2 OUT 0 3K\n.END\n", "V(OUT)",
         "Error The tolerance '10%%' cannot be read: A percentage takes one '%' after its value."},
        {"* none toleranced\nV1 IN 0 10\nR1 IN OUT 1K\nR2 OUT 0 3K\n.END\n", "V(OUT)",
         "Error Must have at least one component with initial LOT tolerances specified in order to run Worst Case "
         "Analysis."},
        {kDivider, "V(NOSUCH)",
         "Error The output expression 'V(NOSUCH)' cannot be computed: Can't find label 'NOSUCH' in V(...)"},
    };
    for (const auto& c : cases) {
        const std::string line = std::string("circuit.cir /WC /DCOP /Output=\"") + c.output +
                                 "\" /RSS_LOW /Value=7.4 /ErrorTol=1";
        EXPECT_EQ(Run(c.circuit, line), kExitErrors) << c.message;
        EXPECT_TRUE(LogHas(c.message)) << Log();
    }
    // A message of the calculation's runs also opens the worst-case report.
    EXPECT_EQ(ReadText(dir, "circuit.OWC")
                  .rfind("Error, The output expression 'V(NOSUCH)' cannot be computed: Can't find label 'NOSUCH' in "
                         "V(...)\nDC OP Worst Case ",
                         0),
              0u)
        << ReadText(dir, "circuit.OWC");
}

TEST_F(WorstCaseBatch, ToleranceSetTextThatDoesNotEvaluateStopsTheCalculation)
{
    std::string schematic = referencedata::DataText("worst_case", "divider_sections.cir");
    schematic += "[WCTolerance]\nTol Name=Aging\nCol Width=76\nInput Name=R1\nNeg=2%\nInput Name=R2\nRnd=NOSUCH%\n";
    EXPECT_EQ(Run(schematic, "circuit.cir /WC /DCOP /Output=\"V(OUT)\" /EVA_LOW /Value=7 /ErrorTol=1"), kExitErrors);
    EXPECT_TRUE(LogHas("Aging R2 Rnd NOSUCH%=")) << Log();
    EXPECT_EQ(ReadText(dir, "circuit.OWC"), "");
}

TEST_F(WorstCaseBatch, ToleranceSetsMoveTheBiasCorners)
{
    // A set that ages R1 by 2 % downwards and gives R2 1 % more random tolerance: R1's EVA range is
    // -3 % .. +1 %, R2's +-6 %.
    std::string schematic = referencedata::DataText("worst_case", "divider_sections.cir");
    schematic += "[WCTolerance]\nTol Name=Aging\nCol Width=76\nInput Name=R1\nNeg=2%\nInput Name=R2\nRnd=1%\n";
    const std::string line = std::string("circuit.cir /WC /DCOP /Output=\"V(OUT)\"") +
                             Target("EVA_LOW", Divider(1010, 2820)) + Target("EVA_HIGH", Divider(970, 3180));
    EXPECT_EQ(Run(schematic, line), kExitOk) << Log() << ReadText(dir, "circuit.OWC");
}

// The lowest and highest value of f over every corner of the box of values x (1 -+ tolerance).
std::pair<double, double> CornerSearch(const std::function<double(const std::vector<double>&)>& f,
                                       const std::vector<double>& x, double tolerance)
{
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (unsigned corner = 0; corner < (1u << x.size()); ++corner) {
        std::vector<double> values = x;
        for (size_t k = 0; k < x.size(); ++k)
            values[k] *= (corner >> k & 1u) ? 1 + tolerance : 1 - tolerance;
        const double y = f(values);
        low = std::min(low, y);
        high = std::max(high, y);
    }
    return {low, high};
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(WorstCaseBatch, OptimizerFindsTheCornersOfADividersSplit)
{
    // R1 and R2 both 1k 10 %: y = V(OUT) (10 - V(OUT)) is 25 where R1 = R2; the sensitivities' ends
    // (both resistors low, or both high) are both there, the box's lowest corners (r = 0.45, 0.55)
    // only the optimizer finds.
    std::string schematic = referencedata::DataText("worst_case", "divider_sections.cir");
    schematic = Replaced(schematic, "V=1K LOT=1%", "V=1K LOT=10%");
    schematic = Replaced(schematic, "V=3K LOT=5%", "V=1K LOT=10%");
    schematic = Replaced(schematic, "Do MCA=False", "Do EVA=False\r\nDo EVAO=True\r\nDo MCA=False");
    const auto split = [](const std::vector<double>& r) {
        const double out = Divider(r[0], r[1]);
        return out * (10 - out);
    };
    const auto [low, high] = CornerSearch(split, {1000, 1000}, 0.1);
    EXPECT_NEAR(low, 24.75, 1e-12);
    // The search stops when a step gains less than 1u relative.
    const std::string line =
        "circuit.cir /WC /DCOP /Output=\"V(OUT)*(V(IN)-V(OUT))\" /EVA_LOW /Value=" + Number(low) +
        " /ErrorTol=" + Number(1e-6 * low) + Target("EVA_HIGH", high);
    EXPECT_EQ(Run(schematic, line), kExitOk) << Log() << ReadText(dir, "circuit.OWC");
    EXPECT_NE(ReadText(dir, "circuit.OWC").find("Optimized EVA Table"), std::string::npos) << ReadText(dir, "circuit.OWC");
}

// The optimizer varies each quantity as one of the analysis's stepped quantities, of which it has
// 50: with the divider's two 10 % resistors and 50 more 1 % resistors (across a source of their
// own) 52 rows take part, and each optimization is refused with its message; EVA's ends stay (the
// split's low end the misleading 25, not the box's 24.75) and the report is written.
TEST_F(WorstCaseBatch, OptimizerRefusesMoreQuantitiesThanItCanStep)
{
    std::string schematic = referencedata::DataText("worst_case", "divider_sections.cir");
    schematic = Replaced(schematic, "V=1K LOT=1%", "V=1K LOT=10%");
    schematic = Replaced(schematic, "V=3K LOT=5%", "V=1K LOT=10%");
    schematic = Replaced(schematic, "Do MCA=False", "Do EVA=False\r\nDo EVAO=True\r\nDo MCA=False");
    // A source at A and 50 resistors from A to ground, each a part of the schematic.
    const auto comp = [](const std::string& name, int x, int y) {
        return "[Comp]\r\nName=" + name + "\r\nPx=" + std::to_string(x) + "," + std::to_string(y) + "\r\n\r\n";
    };
    const auto attr = [](const std::string& kind, const std::string& value) {
        return "[Attr]\r\nON=16,-12," + kind + "\r\nV=" + value + "\r\nStyle=8192\r\n\r\n";
    };
    const auto text = [](int x, int y) {
        return "[Grid Text]\r\nText=\"A\"\r\nPx=" + std::to_string(x) + "," + std::to_string(y) +
               "\r\nGridSnap=True\r\n\r\n";
    };
    std::string parts = comp("V", 40, 400) + attr("PART", "VA") + attr("VALUE", "1") + comp("Ground", 40, 448);
    std::string texts = text(40, 400);
    for (int i = 3; i <= 52; ++i) {
        const int y = 400 + 48 * (i - 3);
        parts += comp("Resistor", 200, y) + attr("PART", "R" + std::to_string(i)) + attr("RESISTANCE", "1K LOT=1%") +
                 comp("Ground", 248, y);
        texts += text(200, y);
    }
    schematic = Replaced(schematic, "NLCnt=5\r\nTXCnt=4\r\n", "NLCnt=107\r\nTXCnt=55\r\n");
    schematic.insert(schematic.find("[Grid Text]"), parts);
    schematic.insert(schematic.find("[Section]"), texts);
    const std::string line =
        "circuit.cir /WC /DCOP /Output=\"V(OUT)*(V(IN)-V(OUT))\"" + Target("EVA_LOW", 25) + Target("EVA_HIGH", 25);
    const int exit = Run(schematic, line);
    const std::string report = ReadText(dir, "circuit.OWC");
    EXPECT_NE(report.find("Number of Input Variables = 52"), std::string::npos) << report << Log();
    EXPECT_NE(report.find("Optimized EVA Table"), std::string::npos) << report;
    EXPECT_TRUE(LogHas("Maximum number of optimizable variables is 50")) << Log();
    EXPECT_FALSE(LogHas("Error EVA_LOW")) << Log();
    EXPECT_FALSE(LogHas("Error EVA_HIGH")) << Log();
    EXPECT_EQ(exit, kExitErrors) << Log();
}

// The collector voltage of the bias network (VCC 12 V, base divider R1 / R2, collector resistor
// RC, emitter resistor RE; IS = 1 fA, BF = 100, the junction's thermal voltage at 27 C): the base
// emitter voltage that satisfies the base node's currents, found by bisection.
double CollectorVoltage(const std::vector<double>& r)
{
    const double r1 = r[0], r2 = r[1], rc = r[2], re = r[3];
    constexpr double kIs = 1e-15, kBf = 100, kVcc = 12;
    const double vt = 1.38064852e-23 * 300.15 / 1.6021766208e-19;
    double vbe = 0, lo = 0.3, hi = 0.9;
    double ic = 0;
    for (int i = 0; i < 200; ++i) {
        vbe = 0.5 * (lo + hi);
        ic = kIs * std::expm1(vbe / vt) + kIs;
        const double ib = kIs / kBf * std::expm1(vbe / vt) - kIs;
        const double vb = vbe + re * (ic + ib);
        const double rest = (kVcc - vb) / r1 - vb / r2 - ib;
        (rest > 0 ? lo : hi) = vbe;
    }
    return kVcc - rc * ic;
}

TEST_F(WorstCaseBatch, OptimizerFindsTheCornersOfABipolarBiasNetwork)
{
    const auto [low, high] = CornerSearch(CollectorVoltage, {47e3, 10e3, 4.7e3, 1e3}, 0.05);
    const double nominal = CollectorVoltage({47e3, 10e3, 4.7e3, 1e3});
    ASSERT_GT(nominal, 6);   // in its active region
    ASSERT_LT(nominal, 8);
    const std::string line = "circuit.cir /WC /DCOP /Output=\"V(C)\" /EVA_LOW /Value=" + Number(low) +
                             " /ErrorTol=" + Number(1e-5 * low) + " /EVA_HIGH /Value=" + Number(high) +
                             " /ErrorTol=" + Number(1e-5 * high);
    EXPECT_EQ(Run(referencedata::DataText("worst_case", "bias_network.cir"), line), kExitOk)
        << line << "\n" << Log() << ReadText(dir, "circuit.OWC");
    const std::string report = ReadText(dir, "circuit.OWC");
    EXPECT_NE(report.find("Optimized EVA Table"), std::string::npos) << report;
    EXPECT_NE(report.find("Number of Input Variables = 4"), std::string::npos) << report;
}

} // namespace
