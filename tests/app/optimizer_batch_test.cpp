// The optimizer through the built program: "/OPTIMIZE" batch lines on the set-up of a schematic's
// "Optimize" section, saved with "/SAVE" so that the file shows what Apply wrote:
//  - each method (Powell, Hooke-Jeeves, Levenberg-Marquardt, Differential Evolution) moves R1 of
//    an RC low-pass (C1 = 1 uF) to a 1 kHz corner: within 0.1 % of 1/(2 pi 1 kHz C1), and the
//    schematic's RESISTANCE attribute holds the value, its LOT tolerance kept;
//  - a diode's IS and N fitted by the least-squares method to the points of a CSV curve made with
//    IS = 20 fA and N = 1.2 (each point an Equates goal "Y_Level(I(D1),1,1,V)", as the curve import
//    makes them): within 1 %, written into the text page's .MODEL statement;
//  - a constraint that keeps the corner below 900 Hz: R1 ends at 1/(2 pi 900 Hz C1) from above;
//  - the symbol of a .PARAM line and of a .DEFINE line varied and written back on its line;
//  - a run of two temperature cases (27 and 127 C, R1 with TC1 = 2.5m, so R1 and 1.25 R1): a goal
//    measured in the case its "Branch" keys choose (the first case without them) finds the R1 whose
//    resistance in that case gives -40 dB at 100 kHz; a performance function is measured on the
//    curve of its case: the step's 10 % to 90 % rise time of 1.5 ms (RC ln 9) in the transient and
//    the 1 kHz corner of the AC sweep, R1 within 0.1 % of the closed form with that case's
//    resistance;
//  - Dynamic AC of an RC low-pass: R1 set for |V(OUT)| = 0.5 at the mode's frequency (the first of
//    its list), within 0.1 % of sqrt(3) / (2 pi f C1); Dynamic DC of a divider: R1 for 4 V at its
//    middle, within 0.1 % of R2 (10 / 4 - 1);
//  - a line whose checks pass beside one whose check fails: the miss named, counted as a run with
//    errors, exit 2;
//  - bad input (a goal that names no quantity, no quantity to vary, a range whose High is not above
//    its Low): the message, exit 2, and the circuit saved byte for byte as it was.
#include "app/batch_checks.h"
#include "app/batch_runner.h"
#include "support/keys_and_sounds.h"
#include "support/status_codes.h"

#include "reference_data.h"
#include "shell_command.h"
#include "exit_codes.h"
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace optimizer_batch {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;

// The level at which a first-order low-pass has fallen to 1/sqrt(2): its corner.
constexpr const char* kCorner = "X_LEVEL(DB(V(OUT)),1,1,-3.01029995663981)";

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

double CornerResistance(double frequency, double capacitance)
{
    return 1.0 / (2.0 * std::numbers::pi * frequency * capacitance);
}

std::string Unix(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// An "Optimize" section of the analysis with the key lines.
std::string Section(const char* analysis, const std::vector<std::string>& keys)
{
    std::string text = std::string("\n[Optimize]\nAnalysis=") + analysis + "\n";
    for (const std::string& key : keys)
        text += key + "\n";
    return text;
}

// The set-up that moves R1 (50 to 1k, from 300) until the corner is at 1 kHz.
std::vector<std::string> CornerKeys(const std::string& method)
{
    return {"Find[0]=R1", "Low[0]=50", "Initial[0]=300", "High[0]=1k", "That[0]=Equates",
            std::string("Function[0]=") + kCorner, "To[0]=1k", "Method=" + method};
}

// The number that follows the first match of the pattern in the text; NaN when it does not match.
double NumberAfter(const std::string& text, const std::string& pattern)
{
    std::smatch found;
    if (!std::regex_search(text, found, std::regex(pattern)))
        return std::nan("");
    const std::string rest = text.substr(static_cast<size_t>(found.position(0) + found.length(0)));
    // The value as the optimizer's format writes it: digits and an optional scale letter.
    char* end = nullptr;
    double value = std::strtod(rest.c_str(), &end);
    static const std::string kScales = "fpnumKk";
    static const double kFactors[] = {1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1e3, 1e3};
    if (end && *end && kScales.find(*end) != std::string::npos)
        value *= kFactors[kScales.find(*end)];
    return value;
}

class OptimizerBatch : public ::testing::Test {
protected:
    int Run(const std::string& circuit, const std::string& lines, const std::string& switches = "/SAVE")
    {
        WriteBytes(dir / "circuit.cir", circuit);
        return RunLines(lines, switches);
    }
    int RunLines(const std::string& lines, const std::string& switches = "/SAVE")
    {
        WriteBytes(dir / "runs.bat", lines + "\n");
        return RunBatchFile(dir, "runs.bat", "", switches);
    }
    std::string Log() const { return ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt"); }
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
    std::string Saved() const { return ReadText(dir, "circuit.cir"); }
    static std::string Fixture(const char* name) { return Unix(referencedata::DataText("optimizer", name)); }

    TempDir dir;
};

class EachMethod : public OptimizerBatch, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachMethod, FindsTheResistanceOfAOneKilohertzCornerAndAppliesIt)
{
    const double r = CornerResistance(1000, 1e-6);
    const std::string line = std::string("circuit.cir /OPTIMIZE /A /Find=\"R1\" /Optimized=") + Number(r) +
                             " /ErrorTol=" + Number(r * 1e-3) + " /That=\"" + kCorner + "\" /Optimized=1k /ErrorTol=1";
    ASSERT_EQ(Run(Fixture("rc_corner.cir") + Section("AC", CornerKeys(GetParam())), line), kExitOk) << line << "\n"
                                                                                                   << Log();
    // The value attribute of R1 holds the value found, its tolerance kept.
    const std::string saved = Saved();
    EXPECT_NEAR(NumberAfter(saved, "RESISTANCE\nV="), r, r * 1e-3) << saved;
    EXPECT_TRUE(std::regex_search(saved, std::regex("RESISTANCE\nV=[0-9.]+ LOT=1%\n"))) << saved;
}

INSTANTIATE_TEST_SUITE_P(Methods, EachMethod, ::testing::Values("Powell", "Hooke", "LM", "DE"));

class DiodeFit : public OptimizerBatch, public ::testing::WithParamInterface<const char*> {};

TEST_P(DiodeFit, FindsTheModelOfACsvCurveAndWritesItIntoTheModelStatement)
{
    // The points, from the diode equation at 27 C: IS (exp(V / (N Vt)) - 1).
    constexpr double kIs = 2e-14, kN = 1.2;
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    std::string csv = "Volts,Current\n";
    for (int k = 0; k < 8; ++k) {
        const double v = 0.35 + 0.05 * k;
        csv += Number(v) + "," + Number(kIs * std::expm1(v / (kN * vt))) + "\n";
    }
    WriteBytes(dir / "curve.csv", csv);
    // One Equates goal per data line: the current at the line's voltage.
    std::vector<std::string> keys = {"Find[0]=D1(IS)", "Low[0]=1e-16", "Initial[0]=1e-13", "High[0]=1e-11",
                                     "Find[1]=D DMOD(N)", "Low[1]=0.8", "Initial[1]=1.5", "High[1]=2.5",
                                     "UseInitialValue=True", std::string("Method=") + GetParam()};
    std::istringstream lines(ReadText(dir, "curve.csv"));
    std::string row;
    std::getline(lines, row);
    for (int goal = 0; std::getline(lines, row); ++goal) {
        const std::string n = "[" + std::to_string(goal) + "]=";
        keys.push_back("That" + n + "Equates");
        keys.push_back("Function" + n + "Y_Level(I(D1),1,1," + row.substr(0, row.find(',')) + ")");
        keys.push_back("To" + n + row.substr(row.find(',') + 1));
    }
    const std::string line = "circuit.cir /OPTIMIZE /D /Find=\"D1(IS)\" /Optimized=" + Number(kIs) +
                             " /ErrorTol=" + Number(kIs * 0.01) + " /Find=\"D DMOD(N)\" /Optimized=1.2 /ErrorTol=0.012";
    ASSERT_EQ(Run(Fixture("diode_curve.cir") + Section("DC", keys), line), kExitOk) << line << "\n" << Log();
    const std::string saved = Saved();
    EXPECT_NEAR(NumberAfter(saved, "Text=\\.MODEL DMOD D \\(IS="), kIs, kIs * 0.01) << saved;
    EXPECT_NEAR(NumberAfter(saved, "Text=\\.MODEL DMOD D \\(IS=\\S+ N="), kN, kN * 0.01) << saved;
}

INSTANTIATE_TEST_SUITE_P(Methods, DiodeFit, ::testing::Values("LM"));

TEST_F(OptimizerBatch, ConstraintKeepsTheCornerBelowItsLimit)
{
    // Unconstrained the corner would reach 1 kHz; every point whose corner is 900 Hz or more is
    // rejected, so R1 stops just above the resistance of a 900 Hz corner.
    std::vector<std::string> keys = CornerKeys("Powell");
    keys.push_back(std::string("Constraint[0]=") + kCorner + "<900");
    const std::string line = std::string("circuit.cir /OPTIMIZE /A /That=\"") + kCorner + "\" /Optimized=900 /ErrorTol=1";
    ASSERT_EQ(Run(Fixture("rc_corner.cir") + Section("AC", keys), line), kExitOk) << Log();
    const double limit = CornerResistance(900, 1e-6);
    const double r = NumberAfter(Saved(), "RESISTANCE\nV=");
    EXPECT_GE(r, limit * (1 - 1e-6)) << Saved();
    EXPECT_LT(r, limit * 1.001) << Saved();
}

TEST_F(OptimizerBatch, EmptyRangeIsThePresentValueDividedAndMultipliedByTheRangeFactor)
{
    // R1 is 300: a factor of 3 gives 100 to 900, which holds the 1 kHz corner; 1.5 gives 200 to 450,
    // and the search ends on 200.
    struct Case {
        const char* factor;
        double low, high;
    };
    const double r = CornerResistance(1000, 1e-6);
    for (const Case& test : {Case{"3", r * (1 - 1e-3), r * (1 + 1e-3)}, Case{"1.5", 200, 200.2}}) {
        SCOPED_TRACE(test.factor);
        const std::vector<std::string> keys = {"Find[0]=R1", "That[0]=Equates", std::string("Function[0]=") + kCorner,
                                               "To[0]=1k", std::string("InitialRangeFactor=") + test.factor,
                                               "Method=Powell"};
        ASSERT_EQ(Run(Fixture("rc_corner.cir") + Section("AC", keys),
                      "circuit.cir /OPTIMIZE /A /Find=\"R1\" /Optimized=300 /ErrorTol=1k"),
                  kExitOk)
            << Log();
        const double found = NumberAfter(Saved(), "RESISTANCE\nV=");
        EXPECT_GE(found, test.low) << Saved();
        EXPECT_LE(found, test.high) << Saved();
    }
}

TEST_F(OptimizerBatch, SymbolOfAParamOrDefineLineIsVariedAndWrittenOnItsLine)
{
    // R1 1k: the capacitance of a 1 kHz corner.
    const double c = CornerResistance(1000, 1000);
    struct Case {
        const char* line;   // the text page's line of CVAL
        const char* saved;  // what the saved line begins with
    };
    for (const Case& test : {Case{".PARAM CVAL=1u", "Text=.PARAM CVAL="}, Case{".DEFINE CVAL 1u", "Text=.DEFINE CVAL "}}) {
        SCOPED_TRACE(test.line);
        std::string circuit = Fixture("rc_corner.cir");
        circuit.replace(circuit.find("V=300 LOT=1%"), 12, "V=1K");
        circuit.replace(circuit.find("Text=.PARAM CVAL=1u") + 5, 14, test.line);
        const std::vector<std::string> keys = {"Find[0]=PARAM CVAL", "Low[0]=10n", "High[0]=10u", "That[0]=Equates",
                                               std::string("Function[0]=") + kCorner, "To[0]=1k", "Method=Powell"};
        const std::string line = "circuit.cir /OPTIMIZE /A /Find=\"PARAM CVAL\" /Optimized=" + Number(c) +
                                 " /ErrorTol=" + Number(c * 1e-3);
        ASSERT_EQ(Run(circuit + Section("AC", keys), line), kExitOk) << Log();
        EXPECT_NEAR(NumberAfter(Saved(), std::regex_replace(test.saved, std::regex("\\."), "\\.")), c, c * 1e-3)
            << Saved();
    }
}

TEST_F(OptimizerBatch, GoalIsMeasuredInTheCaseItsBranchKeysChoose)
{
    std::string circuit = Fixture("rc_corner.cir");
    circuit.replace(circuit.find("V=300 LOT=1%"), 12, "V=300 LOT=1% TC1=2.5m");
    circuit.replace(circuit.find("Temp=27\n"), 8, "Temp=127,27,100\n");
    // The gain at the sweep's last point, 100 kHz, is -40 dB where 2 pi 100 kHz R C = sqrt(9999).
    const double r = std::sqrt(9999.0) / (2.0 * std::numbers::pi * 1e5 * 1e-6);
    struct Case {
        const char* what;
        const char* branch;   // the goal's case keys
        double factor;        // R1's resistance in the case over its value
    };
    for (const Case& test : {Case{"no keys: the first case", "", 1.0},
                             Case{"the second temperature", "Branch[0]TempCase=1", 1.25}}) {
        SCOPED_TRACE(test.what);
        std::vector<std::string> keys = {"Find[0]=R1", "Low[0]=50", "Initial[0]=300", "High[0]=1k", "That[0]=Equates",
                                         "Function[0]=DB(V(OUT))", "To[0]=-40", "Method=Powell"};
        if (*test.branch)
            keys.insert(keys.begin() + 7, test.branch);
        const double expected = r / test.factor;
        const std::string line = "circuit.cir /OPTIMIZE /A /Find=\"R1\" /Optimized=" + Number(expected) +
                                 " /ErrorTol=" + Number(expected * 1e-3);
        ASSERT_EQ(Run(circuit + Section("AC", keys), line), kExitOk) << line << "\n" << Log();
        EXPECT_NEAR(NumberAfter(Saved(), "RESISTANCE\nV="), expected, expected * 1e-3) << Saved();
        // The case keys stay with the goal.
        if (*test.branch) {
            EXPECT_NE(Saved().find(std::string(test.branch) + "\n"), std::string::npos) << Saved();
        }
    }
}

// The RC low-pass over two temperature cases (27 and 127 C, R1 with TC1 = 2.5m: R1 and 1.25 R1),
// its AC sweep and, driven by a 1 V step, its transient to 5 ms in steps of 10 us.
std::string CircuitOfTwoTemperatures(const std::string& fixture)
{
    std::string circuit = fixture;
    circuit.replace(circuit.find("V=DC 0 AC 1\n"), 12, "V=DC 0 AC 1 PULSE(0 1 0 1n 1n 10m 20m)\n");
    circuit.replace(circuit.find("V=300 LOT=1%"), 12, "V=300 LOT=1% TC1=2.5m");
    circuit.replace(circuit.find("Temp=27\n"), 8, "Temp=127,27,100\n");
    return circuit + "\n[Limits]\nAnalysis=Transient\nTRange=5m,0\nTStep=10u\nNPts=51\nTemp=127,27,100\n\n"
                     "[WaveForm]\nAnalysis=Transient\nXExp=T\nYExp=V(OUT)\n";
}

TEST_F(OptimizerBatch, PerformanceFunctionIsMeasuredOnTheCurveOfTheCaseItsKeysChoose)
{
    const std::string circuit = CircuitOfTwoTemperatures(Fixture("rc_corner.cir"));
    // The 10 % to 90 % rise of 1 - exp(-t / RC) takes RC ln 9: 1.5 ms where R C = 1.5 ms / ln 9.
    const double riseR = 1.5e-3 / std::log(9.0) / 1e-6;
    constexpr const char* kRise = "Rise_Time(V(OUT),1,1,0.1,0.9)";
    struct Case {
        const char* what;
        const char* analysis;   // the section's and the line's
        const char* switchText;
        const char* function;
        double to;              // the goal's target
        const char* branch;     // the goal's case keys
        double expected;        // R1 found: the closed form with R1's resistance in the case
    };
    const Case cases[] = {
        {"the rise time, no keys: the first case", "Transient", "/T", kRise, 1.5e-3, "", riseR},
        {"the rise time at the second temperature", "Transient", "/T", kRise, 1.5e-3, "Branch[0]TempCase=1",
         riseR / 1.25},
        {"the AC corner, no keys: the first case", "AC", "/A", kCorner, 1e3, "", CornerResistance(1000, 1e-6)},
        {"the AC corner at the second temperature", "AC", "/A", kCorner, 1e3, "Branch[0]TempCase=1",
         CornerResistance(1000, 1e-6) / 1.25},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Up to 1.5k: the step's 90 % level is reached before the run's end in either case.
        std::vector<std::string> keys = {"Find[0]=R1", "Low[0]=100", "Initial[0]=1k", "High[0]=1.5k",
                                         "That[0]=Equates", std::string("Function[0]=") + test.function,
                                         "To[0]=" + Number(test.to), "POWELL_TOL=1e-6", "Method=Powell"};
        if (*test.branch)
            keys.insert(keys.begin() + 7, test.branch);
        // The value found within 0.1 %, the goal's measure within 0.1 % of its target.
        const std::string line = std::string("circuit.cir /OPTIMIZE ") + test.switchText + " /Find=\"R1\" /Optimized=" +
                                 Number(test.expected) + " /ErrorTol=" + Number(test.expected * 1e-3) + " /That=\"" +
                                 test.function + "\" /Optimized=" + Number(test.to) + " /ErrorTol=" +
                                 Number(test.to * 1e-3);
        ASSERT_EQ(Run(circuit + Section(test.analysis, keys), line), kExitOk) << line << "\n" << Log();
        EXPECT_NEAR(NumberAfter(Saved(), "RESISTANCE\nV="), test.expected, test.expected * 1e-3) << Saved();
    }
}

// A Monte Carlo run of three cases (R1's LOT 1 %, a fixed seed, so every run draws the same
// deviations): in each case the corner goal (a performance function) finds the R1 whose deviation
// in that case puts the corner at 1 kHz, and a plain goal (-40 dB at the sweep's last point,
// 100 kHz, read from the case's branch) the R1 for that: the two found in one case stand in the
// ratio of their closed forms within 0.1 %, and the cases differ.
TEST_F(OptimizerBatch, PerformanceFunctionIsMeasuredInTheMonteCarloCaseItsKeysChoose)
{
    const std::string circuit = Fixture("rc_corner.cir") +
                                "\n[Monte Carlo Options]\nAnalysis=AC\nStatus=On\nDistribution=Normal\n"
                                "Number of Runs=3\nSeed=4711\n";
    const double corner = CornerResistance(1000, 1e-6);
    const double minus40 = std::sqrt(9999.0) / (2.0 * std::numbers::pi * 1e5 * 1e-6);
    // The R1 found with the goal measured in the case.
    const auto find = [&](const std::string& function, const std::string& to, const char* branch) {
        const std::vector<std::string> keys = {"Find[0]=R1", "Low[0]=50", "Initial[0]=300", "High[0]=1k",
                                               "That[0]=Equates", "Function[0]=" + function, "To[0]=" + to,
                                               branch, "POWELL_TOL=1e-6", "Method=Powell"};
        const std::string line = "circuit.cir /OPTIMIZE /A /Find=\"R1\" /Optimized=" + Number(corner) +
                                 " /ErrorTol=" + Number(corner * 0.05);
        EXPECT_EQ(Run(circuit + Section("AC", keys), line), kExitOk) << line << "\n" << Log();
        return NumberAfter(Saved(), "RESISTANCE\nV=");
    };
    std::vector<double> corners;
    for (const char* branch : {"Branch[0]MCCase=0", "Branch[0]MCCase=1", "Branch[0]MCCase=2"}) {
        SCOPED_TRACE(branch);
        corners.push_back(find(kCorner, "1k", branch));
        const double plain = find("DB(V(OUT))", "-40", branch);
        EXPECT_NEAR(corners.back() / plain, corner / minus40, corner / minus40 * 1e-3);
    }
    EXPECT_NE(corners[0], corners[1]);
    EXPECT_NE(corners[1], corners[2]);
    EXPECT_NE(corners[0], corners[2]);
}

// Dynamic AC of the RC low-pass of the dynamic-mode fixtures (R1 1K, C1 1U): each point one AC
// solution at the mode's frequency, the goal |V(OUT)| = 0.5, where 2 pi f R C = sqrt(3). Of a list
// the first frequency counts.
TEST_F(OptimizerBatch, DynamicAcSetsTheLowPassForItsGainAtTheModesFrequency)
{
    struct Case {
        const char* list;
        double frequency;
    };
    for (const Case& test : {Case{"1K", 1e3}, Case{"500, 2K", 500.0}}) {
        SCOPED_TRACE(test.list);
        std::string circuit = Unix(referencedata::DataText("dynamic", "rc_ac.cir"));
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"FREQ_LIST", test.list},
                                       {"FIRST", "Mag"}, {"SECOND", "PhaseDeg"}})
            circuit.replace(circuit.find(from), from.size(), to);
        const double r = std::sqrt(3.0) / (2.0 * std::numbers::pi * test.frequency * 1e-6);
        const std::vector<std::string> keys = {"Find[0]=R1", "Low[0]=10", "High[0]=5k", "That[0]=Equates",
                                               "Function[0]=V(OUT)", "To[0]=0.5", "Method=Powell"};
        const std::string line = "circuit.cir /OPTIMIZE /DYAC /Find=\"R1\" /Optimized=" + Number(r) +
                                 " /ErrorTol=" + Number(r * 1e-3) + " /That=\"V(OUT)\" /Optimized=0.5 /ErrorTol=0.0005";
        ASSERT_EQ(Run(circuit + Section("DynamicAC", keys), line), kExitOk) << line << "\n" << Log();
        const std::string saved = Saved();
        EXPECT_NEAR(NumberAfter(saved, "RESISTANCE\nV="), r, r * 1e-3) << saved;
        // The mode's own settings stay as they were.
        EXPECT_NE(saved.find(std::string("FreqList=") + test.list + "\n"), std::string::npos) << saved;
    }
}

// Dynamic DC of the drawn divider of the dynamic-mode fixtures (VSUP 10 V, R1 10K over the text
// page's R2 5K; the stages hang on VCC): each point the mode's operating point, R1 set for V(MID) =
// 4 V, where R1 = R2 (10 / 4 - 1) = 7.5K.
TEST_F(OptimizerBatch, DynamicDcSetsTheDividerForItsMiddleVoltage)
{
    const std::string circuit = Unix(referencedata::DataText("dynamic", "stages_dc.cir"));
    const double r = 5e3 * (10.0 / 4.0 - 1.0);
    const std::vector<std::string> keys = {"Find[0]=R1", "Low[0]=1k", "High[0]=20k", "That[0]=Equates",
                                           "Function[0]=V(MID)", "To[0]=4", "Method=Powell"};
    const std::string line = "circuit.cir /OPTIMIZE /DYDC /Find=\"R1\" /Optimized=" + Number(r) +
                             " /ErrorTol=" + Number(r * 1e-3) + " /That=\"V(MID)\" /Optimized=4 /ErrorTol=0.004";
    ASSERT_EQ(Run(circuit + Section("DynamicDC", keys), line), kExitOk) << line << "\n" << Log();
    EXPECT_NEAR(NumberAfter(Saved(), "RESISTANCE\nV="), r, r * 1e-3) << Saved();
}

// Dynamic AC without a frequency, or with a goal that names no quantity of the circuit: the
// message, exit 2, and the circuit saved byte for byte as it was.
TEST_F(OptimizerBatch, DynamicAcWithoutAFrequencyOrAGoalIsRefusedAndLeavesTheCircuitAsItWas)
{
    struct Case {
        const char* list;
        const char* goal;
        const char* message;
    };
    for (const Case& test : {Case{"", "V(OUT)", "Error The frequency list has no values."},
                             Case{"1K", "V(NOSUCH)", "Can't find label 'NOSUCH'"}}) {
        SCOPED_TRACE(test.message);
        std::string circuit = Unix(referencedata::DataText("dynamic", "rc_ac.cir"));
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"FREQ_LIST", test.list},
                                       {"FIRST", "Mag"}, {"SECOND", "PhaseDeg"}})
            circuit.replace(circuit.find(from), from.size(), to);
        const std::vector<std::string> keys = {"Find[0]=R1", "Low[0]=10", "High[0]=5k", "That[0]=Equates",
                                               std::string("Function[0]=") + test.goal, "To[0]=0.5"};
        WriteBytes(dir / "circuit.cir", circuit + Section("DynamicAC", keys));
        ASSERT_EQ(RunLines("circuit.cir /DYNAMIC_AC"), test.list[0] ? kExitOk : kExitErrors) << Log();
        const std::string before = ReadBytes(dir / "circuit.cir");
        EXPECT_EQ(RunLines("circuit.cir /OPTIMIZE /DYAC /Find=\"R1\" /Optimized=275.66 /ErrorTol=1"), kExitErrors)
            << Log();
        EXPECT_TRUE(LogHas(test.message)) << Log();
        EXPECT_EQ(ReadBytes(dir / "circuit.cir"), before);
    }
}

TEST_F(OptimizerBatch, LineThatMissesItsTargetIsCountedBesideOneThatPasses)
{
    const double r = CornerResistance(1000, 1e-6);
    // The percent error of the corner found: well below 0.01 %.
    const std::string passes = "circuit.cir /OPTIMIZE /A /Find=\"R1\" /Optimized=" + Number(r) +
                               " /ErrorTol=0.2 /PercentError=0 /ErrorTol=0.01";
    const std::string fails = "circuit.cir /OPTIMIZE /A /Find=\"r1\" /Optimized=200 /ErrorTol=1 /That=\"V(IN)\" "
                              "/Optimized=1 /ErrorTol=1";
    EXPECT_EQ(Run(Fixture("rc_corner.cir") + Section("AC", CornerKeys("LM")), passes + "\n" + fails, ""), kExitErrors)
        << Log();
    EXPECT_TRUE(LogHas("circuit.cir   Error /Find r1 Target=200.000000 Actual=159.15")) << Log();
    EXPECT_TRUE(LogHas("circuit.cir   Error Did not find /That V(IN)\n")) << Log();
    EXPECT_EQ(Log().find("/PercentError"), std::string::npos) << Log();
    EXPECT_TRUE(LogHas("Total runs with Error/Warnings 1\n")) << Log();
    // Without "/SAVE" nothing is applied.
    EXPECT_NE(Saved().find("RESISTANCE\nV=300 LOT=1%\n"), std::string::npos) << Saved();
}

TEST_F(OptimizerBatch, BadSetUpIsRefusedAndLeavesTheCircuitAsItWas)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        const char* message;
    };
    const std::string corner = std::string("Function[0]=") + kCorner;
    const std::vector<Case> cases = {
        {"a goal that names no quantity",
         {"Find[0]=R1", "Low[0]=50", "High[0]=1k", "That[0]=Equates", "Function[0]=V(NOSUCH)", "To[0]=1k"},
         "Can't find label 'NOSUCH'"},
        {"a goal without an expression",
         {"Find[0]=R1", "Low[0]=50", "High[0]=1k", "That[0]=Maximizes"},
         "Error The goal '' names no quantity the analysis measures."},
        {"no quantity to vary",
         {"Find[0]=*R1", "Low[0]=50", "High[0]=1k", "That[0]=Equates", corner, "To[0]=1k"},
         "Error There is nothing to optimize: no enabled parameter names a quantity to vary.\n"},
        {"a range whose High is not above its Low",
         {"Find[0]=R1", "Low[0]=1k", "High[0]=1k", "That[0]=Equates", corner, "To[0]=1k"},
         "Error R1's High value must be greater than its Low value.\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Saved once as the program writes it, then run: a failed optimization writes nothing back.
        ASSERT_EQ(Run(Fixture("rc_corner.cir") + Section("AC", test.keys), "circuit.cir /A"), kExitOk) << Log();
        const std::string before = ReadBytes(dir / "circuit.cir");
        EXPECT_EQ(RunLines("circuit.cir /OPTIMIZE /A /Find=\"R1\" /Optimized=159 /ErrorTol=1"), kExitErrors) << Log();
        EXPECT_TRUE(LogHas(test.message)) << Log();
        EXPECT_EQ(ReadBytes(dir / "circuit.cir"), before);
    }
}


// Esc during an "/OPTIMIZE" line's run is the user's break, as it is for the other lines (the batch
// ends after that line), not a failure: its status says so and nothing is written back.
TEST_F(OptimizerBatch, EscStopsTheOptimizationAsTheUsersBreak)
{
    const std::string path = dir / "circuit.cir";
    WriteBytes(path, Fixture("rc_corner.cir") + Section("AC", CornerKeys("DE")));
    const std::string before = Saved();
    testdoubles::MessageEnvironment messages;
    messages.presenter.keys.push_back(kKeyEscape);
    CCircuitBatchRunner runner;
    BatchLineOptions line;
    BatchCircuitInfo info;
    ASSERT_EQ(runner.OpenCircuit(path, line, &info), kStatusOk);
    BatchRunRequest request;
    request.circuitPath = path;
    request.line = &line;
    BatchOptimizeCheck check;
    check.analysis = 1;
    std::vector<std::string> misses;
    const BatchRunResult result = runner.RunOptimize(request, check, misses);
    EXPECT_EQ(result.status, kStatusStoppedByUser);
    EXPECT_TRUE(result.stoppedByUser);
    runner.CloseCircuit(false);
    EXPECT_EQ(Saved(), before);
}

} // namespace optimizer_batch
