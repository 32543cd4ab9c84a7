// .WARNING statements run by the built program: the hit lines in the numeric output's "Warnings"
// section and in the batch report, at the first accepted point where the condition holds:
//  - an RC step (tau = 1 ms): the crossing times of 50 % and 90 % from the closed form, within the
//    1 us step ceiling the run is given; a value expression, a title, a two-line message;
//  - an RC low-pass in AC: the first decade point past the -3 dB corner and |V(OUT)| there;
//  - a divider in DC: the first sweep point past the limit;
//  - a condition that never holds and a statement of another analysis report nothing; a condition
//    that holds at many points (and in every stepped case) reports once per run;
//  - a part pattern (R@: every part whose name begins with R) gives each matching part its own
//    warning, its name in the message and the value; a ramp across four resistors against the
//    times their currents pass the limit by hand;
//  - malformed statements, conditions the circuit cannot read, a pattern that matches no part and
//    two patterns in one condition: message, line, exit code 2.
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines of the "Warnings" sections of a numeric output (the heading and its rule left out).
std::vector<std::string> WarningLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "Warnings") {
            inside = true;
            continue;
        }
        if (!inside || line.rfind("==", 0) == 0)
            continue;
        if (line.empty() || line == "Waveform Values" || line == "Measurement Values") {
            inside = false;
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

// The number after "name=" in text (NAN when missing).
double NumberAfter(const std::string& text, const std::string& name)
{
    const size_t at = text.find(name + "=");
    return at == std::string::npos ? NAN : std::stod(text.substr(at + name.size() + 1));
}

size_t CountInWarnings(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class WarningBatch : public testdoubles::AcRunFixture {};

const char* const kRcStep = "RC step\nV1 IN 0 PULSE(0 1 1m 1u 1u 5m 10m)\nR1 IN OUT 1k\nC1 OUT 0 1u\n"
                            ".TRAN 10u 5m 0 1u\n.PRINT TRAN V(OUT)\n";

TEST_F(WarningBatch, TransientWarningsFireAtTheCrossingOfAnRcStep)
{
    const std::string text = std::string(kRcStep) +
                             ".WARNING \"Half way\" V(OUT)>0.5\n"
                             ".WARNING TRAN \"Rise\" \"reached\\nninety\", V(OUT)>0.9, V(IN)*2\n"
                             ".WARNING \"Never\" V(OUT)>2\n"
                             ".WARNING DC \"dc only\" V(OUT)>0.1\n"
                             ".WARNING AC \"ac only\" V(OUT)>0.1\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string output = Text("circuit.TNO");
    const std::vector<std::string> lines = WarningLines(output);
    ASSERT_EQ(lines.size(), 3u) << output;
    // One heading for every hit of the run.
    EXPECT_EQ(CountInWarnings(output, "\nWarnings\n========\n"), 1u) << output;
    // V(OUT) = 1 - exp(-(t - 1.0005 ms) / 1 ms) after the 1 us ramp: 50 % at 1.0005 ms + ln 2 ms,
    // 90 % at 1.0005 ms + ln 10 ms. The hit is the first accepted point past it (steps <= 1 us).
    const double half = 1.0005e-3 + 1e-3 * std::log(2.0);
    const double ninety = 1.0005e-3 + 1e-3 * std::log(10.0);
    EXPECT_EQ(lines[0].rfind("Half way at T=", 0), 0u) << lines[0];
    const double tHalf = NumberAfter(lines[0], "T");
    EXPECT_GE(tHalf, half - 2e-8);
    EXPECT_LE(tHalf, half + 1.01e-6);
    // A titled warning: title, the message's two lines, the value expression at the hit.
    EXPECT_EQ(lines[1], "Rise reached");
    EXPECT_EQ(lines[2].rfind("ninety V(IN)*2=", 0), 0u) << lines[2];
    EXPECT_NEAR(NumberAfter(lines[2], "V(IN)*2"), 2.0, 1e-9);
    const double tNinety = NumberAfter(lines[2], "T");
    EXPECT_GE(tNinety, ninety - 2e-8);
    EXPECT_LE(tNinety, ninety + 1.01e-6);
    // The report names each hit once; the others never appear.
    const std::string report = Report();
    EXPECT_EQ(CountInWarnings(report, "Warning Half way at T="), 1u) << report;
    EXPECT_EQ(CountInWarnings(report, "Warning Rise reached"), 1u) << report;
    for (const char* silent : {"Never", "dc only", "ac only"}) {
        EXPECT_EQ(output.find(silent), std::string::npos) << output;
        EXPECT_EQ(report.find(silent), std::string::npos) << report;
    }
}

TEST_F(WarningBatch, ARunWhoseConditionsNeverHoldHasNoWarningsSection)
{
    ASSERT_EQ(RunWith(std::string(kRcStep) + ".WARNING \"Never\" V(OUT)>1.5\n.END\n", "/T"), kExitOk) << Report();
    EXPECT_EQ(Text("circuit.TNO").find("Warnings"), std::string::npos) << Text("circuit.TNO");
    EXPECT_EQ(Report().find("Never"), std::string::npos) << Report();
}

TEST_F(WarningBatch, AcWarningFiresAtTheFirstPointPastTheCorner)
{
    const std::string text = "RC low-pass\nV1 IN 0 DC 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n.AC DEC 10 1 1MEG\n"
                             ".PRINT AC VDB(OUT)\n"
                             ".WARNING AC \"Gain\" \"too low\" db(v(out))<-3.0103, v(out)\n"
                             ".WARNING \"never\" db(v(out))>0.1\n.END\n";
    ASSERT_EQ(RunWith(text, "/A"), kExitOk) << Report();
    const std::vector<std::string> lines = WarningLines(Output());
    ASSERT_EQ(lines.size(), 1u) << Output();
    // The corner is 1/(2 pi RC) = 159.15 Hz; the decade grid has 158.49 Hz (-2.99 dB, above) and
    // then 10^2.3 = 199.53 Hz, where |V(OUT)| = 1/sqrt(1 + (f/fc)^2).
    const double f = std::pow(10.0, 2.3);
    const double fc = 1.0 / (2.0 * M_PI * 1e-3);
    EXPECT_EQ(lines[0].rfind("Gain too low v(out)=", 0), 0u) << lines[0];
    EXPECT_NEAR(NumberAfter(lines[0], "F"), f, 1e-6 * f);
    EXPECT_NEAR(NumberAfter(lines[0], "v(out)"), 1.0 / std::sqrt(1.0 + (f / fc) * (f / fc)), 1e-6);
    EXPECT_EQ(CountInWarnings(Report(), "Warning Gain too low"), 1u) << Report();
}

TEST_F(WarningBatch, DcWarningFiresAtTheFirstSweepPointPastTheLimit)
{
    const std::string text = "Divider\nV1 IN 0 DC 0\nR1 IN OUT 1k\nR2 OUT 0 1k\n.DC V1 0 2 0.1\n.PRINT DC V(OUT)\n"
                             ".WARNING DC \"over\" V(OUT)>0.62\n.WARNING TRAN \"tran\" V(OUT)>0.1\n.END\n";
    ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
    const std::vector<std::string> lines = WarningLines(Text("circuit.DNO"));
    ASSERT_EQ(lines.size(), 1u) << Text("circuit.DNO");
    // V(OUT) = V1 / 2 passes 0.62 V between 1.2 V and 1.3 V.
    EXPECT_EQ(lines[0].rfind("over at DCIN=", 0), 0u) << lines[0];
    EXPECT_NEAR(NumberAfter(lines[0], "DCIN"), 1.3, 1e-9);
}

// Both cases reach 50 %; a warning reports its first point of the whole run, in the first case.
TEST_F(WarningBatch, AWarningFiresOncePerRunAcrossSteppedCases)
{
    const std::string text = "Stepped\nV1 IN 0 PULSE(0 1 1m 1u 1u 5m 10m)\n.PARAM RV=1K\nR1 IN OUT {RV}\nC1 OUT 0 1u\n"
                             ".STEP PARAM RV LIST 2K 1K\n.TRAN 10u 4m 0 1u\n.PRINT TRAN V(OUT)\n"
                             ".WARNING \"Half way\" V(OUT)>0.5\n.MEASURE TRAN vmax MAX V(OUT)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string output = Text("circuit.TNO");
    const std::vector<std::string> lines = WarningLines(output);
    ASSERT_EQ(lines.size(), 1u) << output;
    EXPECT_EQ(CountInWarnings(output, "\nWarnings\n========\n"), 1u) << output;
    EXPECT_EQ(CountInWarnings(Report(), "Warning Half way"), 1u) << Report();
    // tau = 2 ms in the first case: 1.0005 ms + 2 ln 2 ms.
    const double half = 1.0005e-3 + 2e-3 * std::log(2.0);
    const double t = NumberAfter(lines[0], "T");
    EXPECT_GE(t, half - 2e-8);
    EXPECT_LE(t, half + 1.01e-6);
    // The second case's measure reads its own netlist: 1 - exp(-2.9995) at 4 ms.
    const size_t second = output.rfind("VMAX ");
    ASSERT_NE(second, std::string::npos) << output;
    EXPECT_NEAR(std::stod(output.substr(second + 5)), 1.0 - std::exp(-2.9995), 1e-4);
}

// V(IN) = 10 V * t / 1 ms across 1k, 1.5k, 2k, 5k and 10k: each current passes 3 mA when
// 10 V * t / 1 ms = 3 mA * R, at t = 0.3 R / 1k ms; the 5k and 10k never reach it (2 mA, 1 mA).
const char* const kResistorRamp = "Ramp\nV1 IN 0 PWL(0 0 1m 10)\nR1 IN 0 1k\nC1 IN 0 1n\n"
                                  "RLOAD IN 0 1.5k\nR2 IN 0 2k\nR3 IN 0 5k\nR4 IN 0 10k\n"
                                  ".TRAN 10u 1m 0 1u\n.PRINT TRAN V(IN)\n";

TEST_F(WarningBatch, APartPatternWarnsForEveryPartOverItsLimit)
{
    const std::string text = std::string(kResistorRamp) +
                             ".WARNING \"Current\" \"in r@ over 3mA\" I(R@)>3m, I(R@)*1k\n"
                             ".WARNING \"Ramp\" V(IN)>9.5\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string output = Text("circuit.TNO");
    const std::vector<std::string> lines = WarningLines(output);
    ASSERT_EQ(lines.size(), 4u) << output;
    struct Hit {
        const char* part;
        double ohms;
    };
    // In time order: R1, RLOAD, R2, then the ramp's own warning at 0.95 ms.
    const Hit hits[] = {{"R1", 1e3}, {"RLOAD", 1.5e3}, {"R2", 2e3}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(hits[i].part);
        const std::string part = hits[i].part;
        const std::string start = "Current in " + part + " over 3mA I(" + part + ")*1k=";
        EXPECT_EQ(lines[i].rfind(start, 0), 0u) << lines[i];
        const double crossing = 0.3e-3 * hits[i].ohms / 1e3;
        const double t = NumberAfter(lines[i], "T");
        EXPECT_GE(t, crossing - 2e-8);
        EXPECT_LE(t, crossing + 1.01e-6);
        // The value at the hit: the current there, in mA (just past 3).
        const double milliamps = NumberAfter(lines[i], "I(" + part + ")*1k");
        EXPECT_NEAR(milliamps, 10.0 * t / 1e-3 / hits[i].ohms * 1e3, 1e-6);
        EXPECT_GE(milliamps, 3.0 - 1e-9);
        EXPECT_EQ(CountInWarnings(Report(), "Warning Current in " + part + " over"), 1u) << Report();
    }
    EXPECT_EQ(lines[3].rfind("Ramp at T=", 0), 0u) << lines[3];
    for (const char* silent : {"R3", "R4", "C1"}) {
        EXPECT_EQ(output.find(std::string("in ") + silent), std::string::npos) << output;
        EXPECT_EQ(Report().find(std::string("in ") + silent), std::string::npos) << Report();
    }
}

// A hit before the run's first table (its rows read another case, so the tables wait for the last
// case; a DC table waits the same way) comes after the report's head: the main header, the limits,
// then the "Warnings" section.
TEST_F(WarningBatch, AnEarlyHitFollowsTheHeaderAndTheLimits)
{
    const struct {
        const char* option;
        const char* output;
        const char* text;
    } runs[] = {
        {"/T", "circuit.TNO",
         "RC step\nV1 IN 0 PULSE(0 1 1m 1u 1u 5m 10m)\nR1 IN OUT 1k\nC1 OUT 0 1u\n.TRAN 10u 2m 0 "
         "1u\n"
         ".PRINT TRAN V(OUT)@2\n.STEP R1 LIST 1K 2K\n.WARNING \"early\" V(OUT)>-1\n.END\n"},
        {"/D", "circuit.DNO",
         "Divider\nV1 IN 0 DC 0\nR1 IN OUT 1k\nR2 OUT 0 1k\n.DC V1 0 2 1\n.PRINT DC V(OUT)@2\n"
         ".STEP R1 LIST 1K 2K\n.WARNING DC \"early\" V(OUT)>-1\n.END\n"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.option);
        ASSERT_EQ(RunWith(run.text, run.option), kExitOk) << Report();
        const std::string output = Text(run.output);
        const size_t header = output.find("*** circuit.cir");
        const size_t limits = output.find("Limits\n======\n");
        const size_t warnings = output.find("Warnings\n========\n");
        const size_t table = output.find("Waveform Values");
        ASSERT_NE(header, std::string::npos) << output;
        ASSERT_NE(warnings, std::string::npos) << output;
        EXPECT_LT(header, limits) << output;
        EXPECT_LT(limits, warnings) << output;
        EXPECT_LT(warnings, table) << output;
        EXPECT_EQ(WarningLines(output).size(), 1u) << output;
    }
}

struct WarningErrorCase {
    const char* line;
    const char* message;
};

TEST_F(WarningBatch, MalformedStatementsStopTheRunWithTheirMessageAndLine)
{
    const WarningErrorCase cases[] = {
        {".WARNING high V(OUT)>0.5", "Error Missing Quote(s)."},
        {".WARNING \"high V(OUT)>0.5", "Error Missing Quote(s)."},
        {".WARNING \"t\" \"m V(OUT)>0.5", "Error Missing Quote(s)."},
        {".WARNING \"high\"", "Error Missing expression in '.WARNING \"high\"'."},
        {".WARNING \"high\" V(OUT)>0.5,", "Error Missing expression in '.WARNING \"high\" V(OUT)>0.5,'."},
        {".WARNING \"high\" V(NOPE)>0.5", "Error Can't find label 'NOPE'"},
        {".WARNING \"high\" NOSUCH>1", "Error Unknown identifier 'NOSUCH'"},
        {".WARNING \"high\" V(OUT)>0.5, NOSUCH", "Error Unknown identifier 'NOSUCH'"},
        // Name patterns: one that matches no part, two of them in one condition, and a '*' (a
        // character of names, not a pattern).
        {".WARNING \"q\" I(Q@)>1m", "Error Can't find label 'Q@' in I(...)"},
        {".WARNING \"two\" I(R@)>1m | I(C@)>1m",
         "Error Global designators can only have references to a single type in the statement.\n"
         "\tText:\tI(R@)>1m | I(C@)>1m\n"},
        {".WARNING \"star\" I(R*)>0.2m", "Error Can't find label 'R*' in I(...)"},
    };
    for (const WarningErrorCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = std::string(kRcStep) + c.line + "\n.END\n";
        EXPECT_EQ(RunWith(text, "/T"), kExitErrors) << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_NE(report.find("Line:\t7"), std::string::npos) << report;
    }
}

} // namespace
