// Monte Carlo runs through the built program: a .MC statement runs its analysis once per case, each
// case with fresh draws for the toleranced part values, and writes each case's numeric output to a
// file of its own (circuit.TNO1, circuit.TNO2 ...).
//  - a divider of two 1 k resistors with 1 % tolerances over 2000 cases, Gaussian and uniform:
//    the mean and the standard deviation of V(OUT) against their closed forms (first order in the
//    tolerances: sigma(V) = sqrt(sigma1^2 + sigma2^2) / 4 of a 1 V input), within 3 %;
//  - two resistors of one numbered lot move together (the divider's output stays at 0.5 V in every
//    case), a DEV tolerance on top of the lot varies each part alone, and a WCASE tolerance puts
//    every value on one end of its band;
//  - the same seed gives the same cases, another seed other cases;
//  - an RC low-pass whose capacitor has a 5 % uniform tolerance: the corner frequency of each AC
//    case, measured with .MEASURE, against the moments of 1 / (2 pi R C) over the band;
//  - a divider whose R1 is a .DEFINE symbol with a 1 % tolerance: the moments of V(OUT)
//    over 2000 cases against their closed forms, each case's netlist made with the symbol's varied
//    value; two symbols of one numbered lot move together; the same seed gives the same cases;
//  - toleranced symbols in DC sweeps (the moments of a divider's output; a sweep of another symbol
//    keeps the case's varied value at every point);
//  - stepped runs: each stepping case runs the cases, and each case file holds a section per
//    stepping case; with R2 stepped to 3 k the cases' netlists keep the step, a stepped symbol
//    varies about its stepped value, toleranced parts about their stepped values (the moments of
//    V(OUT) = R2 / (R1 + R2) of every step against their closed forms);
//  - a DC sweep with a second variable runs each case once per value of it, and a sweep of a symbol
//    makes a netlist at every point: every run and every point of one case has the same part
//    values, and the cases differ;
//  - bad input: a tolerance "10%%", a negative SD option and a seed that is no number: each stops
//    the run with its message and exit code 2.
#include "case_batch.h"
#include "exit_codes.h"
#include "../common/circle_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {


using measuresections::CaseMoments;
using measuresections::MomentsOf;

class MonteCarloBatch : public CaseBatchTest {};

// A divider of R1 and R2 from a 1 V source; the value texts of the two resistors and the .MC line.
std::string Divider(const std::string& r1, const std::string& r2, const std::string& mc)
{
    return "divider\nV1 IN 0 DC 1\nR1 IN OUT " + r1 + "\nR2 OUT 0 " + r2 +
           "\n.TRAN 1U 10U\n.MEASURE TRAN vout FIND V(OUT) AT=5U\n" + mc + "\n.END\n";
}

constexpr int kCases = 2000;
constexpr double kSd = 2.58;   // the SD option's default: standard deviations in the band

// V(OUT) = R2 / (R1 + R2) about R1 = R2 = R: dV = (dR2 - dR1) / (4 R).
TEST_F(MonteCarloBatch, DividerMomentsFollowTheClosedForms)
{
    struct Form {
        const char* tolerance;
        double sigma;   // of one resistor, in ohms
    };
    const Form forms[] = {
        {"LOT/GAUSS=1%", 10.0 / kSd},
        {"LOT/UNIFORM=1%", 10.0 / std::sqrt(3.0)},
        {"DEV/UNIFORM=1%", 10.0 / std::sqrt(3.0)},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.tolerance);
        const std::string value = std::string("1K ") + form.tolerance;
        ASSERT_EQ(Run(Divider(value, value, ".MC 2000 TRAN V(OUT) YMAX SEED=17")), kExitOk) << Report();
        const std::vector<double> outputs = CaseMeasures("TNO", kCases, "VOUT");
        ASSERT_EQ(outputs.size(), static_cast<size_t>(kCases));
        const CaseMoments moments = MomentsOf(outputs);
        const double sigma = std::sqrt(2.0) * form.sigma / 4000.0;
        EXPECT_NEAR(moments.deviation, sigma, 0.03 * sigma);
        // The mean lies within four standard errors of 0.5 (and well within 3 % of it).
        EXPECT_NEAR(moments.mean, 0.5, 4.0 * sigma / std::sqrt(double(kCases)));
    }
}

// Toleranced symbols: R1 = {RV} of a .DEFINE symbol, R2 a plain 1 k, so that
// sigma(V) = sigma(RV) / 4R; each case's netlist is made with the symbol's varied value. Two
// symbols of one numbered lot give the same divider ratio in every case.
TEST_F(MonteCarloBatch, SymbolMomentsFollowTheClosedForms)
{
    struct Form {
        const char* definition;
        double sigma;   // of RV, in ohms
    };
    const Form forms[] = {
        {".DEFINE {LOT/GAUSS=1%} RV 1K", 10.0 / kSd},
        {".DEFINE {LOT/UNIFORM=1%} RV 1K", 10.0 / std::sqrt(3.0)},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.definition);
        ASSERT_EQ(Run(Divider("{RV}", "1K", std::string(form.definition) + "\n.MC 2000 TRAN V(OUT) YMAX SEED=17")),
                  kExitOk)
            << Report();
        const std::vector<double> outputs = CaseMeasures("TNO", kCases, "VOUT");
        ASSERT_EQ(outputs.size(), static_cast<size_t>(kCases));
        const CaseMoments moments = MomentsOf(outputs);
        const double sigma = form.sigma / 4000.0;
        EXPECT_NEAR(moments.deviation, sigma, 0.03 * sigma);
        EXPECT_NEAR(moments.mean, 0.5, 4.0 * sigma / std::sqrt(double(kCases)));
    }
    ASSERT_EQ(Run(Divider("{RA}", "{RB}", ".DEFINE {LOT/4/UNIFORM=1%} RA 1K\n.DEFINE {LOT/4/UNIFORM=1%} RB 1K\n"
                                        ".MC 20 TRAN V(OUT) YMAX SEED=5")),
              kExitOk)
        << Report();
    for (const double value : CaseMeasures("TNO", 20, "VOUT"))
        EXPECT_NEAR(value, 0.5, 1e-9);
    const auto seeded = [&](const char* seed) {
        EXPECT_EQ(Run(Divider("{RV}", "1K", std::string(".DEFINE {LOT=1%} RV 1K\n.MC 20 TRAN V(OUT) YMAX SEED=") + seed)),
                  kExitOk)
            << Report();
        return CaseMeasures("TNO", 20, "VOUT");
    };
    const std::vector<double> first = seeded("8");
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(seeded("8"), first);
    EXPECT_NE(seeded("9"), first);
}

// A DC sweep of V1 with R1 = {RV} of a toleranced symbol: V(OUT) at V1 = 1 V over 2000 cases
// against the divider's closed form, and a sweep of another symbol (R3 = {RX} across the source)
// whose every point makes a netlist with the case's varied RV.
TEST_F(MonteCarloBatch, DcSweepsVaryTolerancedSymbols)
{
    ASSERT_EQ(Run("divider\nV1 IN 0 DC 1\nR1 IN OUT {RV}\nR2 OUT 0 1K\n.DEFINE {LOT/UNIFORM=1%} RV 1K\n"
                  ".DC V1 0 1 1\n.MEASURE DC vout FIND V(OUT) AT=1\n.MC 2000 DC V(OUT) YMAX SEED=17\n.END\n",
                  "/D"),
              kExitOk)
        << Report();
    const std::vector<double> outputs = CaseMeasures("DNO", kCases, "VOUT");
    ASSERT_EQ(outputs.size(), static_cast<size_t>(kCases));
    const CaseMoments moments = MomentsOf(outputs);
    const double sigma = 10.0 / std::sqrt(3.0) / 4000.0;
    EXPECT_NEAR(moments.deviation, sigma, 0.03 * sigma);
    EXPECT_NEAR(moments.mean, 0.5, 4.0 * sigma / std::sqrt(double(kCases)));

    ASSERT_EQ(Run("divider\n.PARAM RX=1K\nV1 IN 0 DC 1\nR1 IN OUT {RV}\nR2 OUT 0 1K\nR3 IN C {RX}\nR4 C 0 1K\n"
                  ".DEFINE {LOT/UNIFORM=5%} RV 1K\n.DC PARAM RX 1K 3K 1K\n.PRINT DC V(OUT) V(C)\n"
                  ".MC 5 DC V(OUT) YMAX SEED=17\n.END\n",
                  "/D"),
              kExitOk)
        << Report();
    std::vector<double> cases;
    for (int index = 1; index <= 5; ++index) {
        const std::string file = "circuit.DNO" + std::to_string(index);
        std::vector<double> values;
        std::istringstream lines(Text(file));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            double x = 0.0, v = 0.0, c = 0.0;
            std::string more;
            if (fields >> x >> v >> c && !(fields >> more) && x >= 1e3) {
                values.push_back(v);
                EXPECT_NEAR(c, 1e3 / (x + 1e3), 1e-6) << file;   // the swept value reaches R3
            }
        }
        ASSERT_EQ(values.size(), 3u) << Text(file);
        for (const double value : values)
            EXPECT_EQ(value, values[0]) << file;
        cases.push_back(values[0]);
    }
    EXPECT_GT(MomentsOf(cases).deviation, 1e-3);
}

// Stepped runs: every stepping case runs the Monte Carlo cases, and each case file holds one
// section per stepping case, in stepping order. V(OUT) = R2 / (R1 + R2) about the step's nominal
// values, first order in the deviations: dV = (R1 dR2 - R2 dR1) / (R1 + R2)^2, each deviation
// uniform over its band (a percentage taken of the value the tolerance is written with: a
// stepped part keeps the band of its written value).
TEST_F(MonteCarloBatch, SteppedRunsVaryAboutTheSteppedValues)
{
    struct Step {
        double r1, r2;       // the step's nominal values
        double half1, half2; // the half-widths of their bands (0: fixed)
    };
    struct Form {
        const char* what;
        const char* r1;
        const char* r2;
        std::string lines;
        Step steps[2];
    };
    const Form forms[] = {
        {"a symbol, R2 stepped", "{RV}", "1K", ".DEFINE {LOT/UNIFORM=1%} RV 1K\n.STEP R2 LIST 1K 3K",
         {{1e3, 1e3, 10.0, 0.0}, {1e3, 3e3, 10.0, 0.0}}},
        {"a symbol stepped", "{RV}", "1K", ".DEFINE {LOT/UNIFORM=10} RV 1K\n.STEP PARAM RV LIST 1K 2K",
         {{1e3, 1e3, 10.0, 0.0}, {2e3, 1e3, 10.0, 0.0}}},
        {"toleranced parts, R2 stepped", "1K LOT/UNIFORM=1%", "1K LOT/UNIFORM=1%", ".STEP R2 LIST 1K 3K",
         {{1e3, 1e3, 10.0, 10.0}, {1e3, 3e3, 10.0, 10.0}}},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        ASSERT_EQ(Run(Divider(form.r1, form.r2, form.lines + "\n.MC 2000 TRAN V(OUT) YMAX SEED=17")), kExitOk)
            << Report();
        const std::vector<std::vector<double>> outputs = measuresections::SteppedCaseMeasures(
            [this](const std::string& file) { return Text(file); }, "circuit.TNO", kCases, 2, "VOUT");
        ASSERT_EQ(outputs.size(), 2u);
        for (size_t index = 0; index < 2; ++index) {
            SCOPED_TRACE(index + 1);
            const Step& step = form.steps[index];
            ASSERT_EQ(outputs[index].size(), static_cast<size_t>(kCases));
            const CaseMoments moments = MomentsOf(outputs[index]);
            const double total = step.r1 + step.r2;
            const double sigma = std::hypot(step.r2 * step.half1, step.r1 * step.half2) / (total * total) / std::sqrt(3.0);
            EXPECT_NEAR(moments.deviation, sigma, 0.03 * sigma);
            EXPECT_NEAR(moments.mean, step.r2 / total, 4.0 * sigma / std::sqrt(double(kCases)));
        }
    }
}

// The V(OUT) printed at V1 = 1 in each "Waveform Values" table of a DC sweep's numeric output.
std::vector<double> OutputsAtOneVolt(const std::string& output)
{
    std::vector<double> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string first, second, more;
        if (fields >> first >> second && !(fields >> more) && first == "1.000000E00")
            values.push_back(std::stod(second));
    }
    return values;
}

TEST_F(MonteCarloBatch, EveryRunOfADcSweepCaseHasTheSameParts)
{
    ASSERT_EQ(Run("dcs\nV1 IN 0 DC 1\nR1 IN OUT 1K LOT=1%\nR2 OUT 0 1K DEV/UNIFORM=1%\nV2 B 0 DC 0\nR3 B 0 1K\n"
                  ".DC V1 0 1 1 V2 0 2 1\n.PRINT DC V(OUT)\n.MC 5 DC V(OUT) YMAX SEED=17\n.END\n",
                  "/D"),
              kExitOk)
        << Report();
    std::vector<double> cases;
    for (int index = 1; index <= 5; ++index) {
        const std::string file = "circuit.DNO" + std::to_string(index);
        const std::vector<double> outputs = OutputsAtOneVolt(Text(file));
        ASSERT_EQ(outputs.size(), 3u) << Text(file);
        EXPECT_EQ(outputs[1], outputs[0]) << file;
        EXPECT_EQ(outputs[2], outputs[0]) << file;
        cases.push_back(outputs[0]);
    }
    EXPECT_GT(MomentsOf(cases).deviation, 1e-4);
    // A sweep of a symbol makes a netlist at every point, whose parts take the case's values again:
    // R3 = {RX} across the source leaves V(OUT) alone.
    ASSERT_EQ(Run("dcs\n.PARAM RX=1K\nV1 IN 0 DC 1\nR1 IN OUT 1K LOT/UNIFORM=5%\nR2 OUT 0 1K\nR3 IN 0 {RX}\n"
                  ".DC PARAM RX 1K 3K 1K\n.PRINT DC V(OUT)\n.MC 5 DC V(OUT) YMAX SEED=17\n.END\n",
                  "/D"),
              kExitOk)
        << Report();
    cases.clear();
    for (int index = 1; index <= 5; ++index) {
        const std::string file = "circuit.DNO" + std::to_string(index);
        std::vector<double> outputs;
        std::istringstream lines(Text(file));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            double x = 0.0, v = 0.0;
            std::string more;
            if (fields >> x >> v && !(fields >> more) && x >= 1e3)
                outputs.push_back(v);
        }
        ASSERT_EQ(outputs.size(), 3u) << Text(file);
        for (const double value : outputs) {
            EXPECT_EQ(value, outputs[0]) << file;
            EXPECT_LE(std::fabs(value - 0.5), 1.0 / 1.95 - 0.5 + 1e-6) << file;
        }
        cases.push_back(outputs[0]);
    }
    EXPECT_GT(MomentsOf(cases).deviation, 1e-3);
}

TEST_F(MonteCarloBatch, NumberedLotsTrackAndDeviceTolerancesAddToThem)
{
    // One lot for both: the ratio does not move.
    ASSERT_EQ(Run(Divider("1K LOT/3/UNIFORM=1%", "1K LOT/3/UNIFORM=1%", ".MC 200 TRAN V(OUT) YMAX SEED=5")), kExitOk)
        << Report();
    for (const double value : CaseMeasures("TNO", 200, "VOUT"))
        EXPECT_NEAR(value, 0.5, 1e-12);
    // The same lot and a device tolerance of each: only the device parts are left.
    ASSERT_EQ(Run(Divider("1K LOT/3/UNIFORM=1% DEV/UNIFORM=1%", "1K LOT/3/UNIFORM=1% DEV/UNIFORM=1%",
                          ".MC 2000 TRAN V(OUT) YMAX SEED=5")),
              kExitOk)
        << Report();
    const CaseMoments tracked = MomentsOf(CaseMeasures("TNO", kCases, "VOUT"));
    const double sigma = std::sqrt(2.0) * (10.0 / std::sqrt(3.0)) / 4000.0;
    EXPECT_NEAR(tracked.deviation, sigma, 0.03 * sigma);
    // Two lots without a number are drawn apart, so the output moves.
    ASSERT_EQ(Run(Divider("1K LOT/UNIFORM=1%", "1K LOT/UNIFORM=1%", ".MC 50 TRAN V(OUT) YMAX SEED=5")), kExitOk)
        << Report();
    EXPECT_GT(MomentsOf(CaseMeasures("TNO", 50, "VOUT")).deviation, 1e-4);
    // Worst case: R2 is 990 or 1010 in every case.
    ASSERT_EQ(Run(Divider("1K", "1K LOT/WCASE=1%", ".MC 40 TRAN V(OUT) YMAX SEED=9")), kExitOk) << Report();
    int low = 0, high = 0;
    for (const double value : CaseMeasures("TNO", 40, "VOUT")) {
        const bool atLow = std::fabs(value - 990.0 / 1990.0) < 1e-9;
        const bool atHigh = std::fabs(value - 1010.0 / 2010.0) < 1e-9;
        EXPECT_TRUE(atLow || atHigh) << value;
        low += atLow;
        high += atHigh;
    }
    EXPECT_GT(low, 0);
    EXPECT_GT(high, 0);
}

TEST_F(MonteCarloBatch, TheSameSeedGivesTheSameCases)
{
    const std::string value = "1K LOT=1%";
    const auto casesOf = [&](const char* seed) {
        EXPECT_EQ(Run(Divider(value, value, std::string(".MC 20 TRAN V(OUT) YMAX SEED=") + seed)), kExitOk) << Report();
        return CaseMeasures("TNO", 20, "VOUT");
    };
    const std::vector<double> first = casesOf("1234");
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(casesOf("1234"), first);
    EXPECT_EQ(casesOf("617*2"), first);   // the seed is an expression
    EXPECT_NE(casesOf("4321"), first);
    // The cases differ from each other.
    EXPECT_GT(MomentsOf(first).deviation, 1e-4);
}

// f = 1 / (2 pi R C (1 + u)), u uniform in [-0.05, 0.05]:
//   E[f] = f0 ln(1.05 / 0.95) / 0.1,  E[f^2] = f0^2 (1 / 0.95 - 1 / 1.05) / 0.1.
TEST_F(MonteCarloBatch, RcCornerFrequencyOverItsCapacitorsBand)
{
    constexpr int cases = 400;
    ASSERT_EQ(Run("rc\nV1 IN 0 AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U LOT/UNIFORM=5%\n.AC DEC 200 10 10K\n"
                  ".MEASURE AC f3 WHEN VDB(OUT)=-3.0103\n.MC 400 AC V(OUT) YMAX SEED=3\n.END\n",
                  "/A"),
              kExitOk)
        << Report();
    const std::vector<double> corners = CaseMeasures("ANO", cases, "F3");
    ASSERT_EQ(corners.size(), static_cast<size_t>(cases));
    const double f0 = 1.0 / (kTwoPi * 1e3 * 1e-6);
    const double mean = f0 * std::log(1.05 / 0.95) / 0.1;
    const double sigma = std::sqrt(f0 * f0 * (1.0 / 0.95 - 1.0 / 1.05) / 0.1 - mean * mean);
    const CaseMoments moments = MomentsOf(corners);
    EXPECT_NEAR(moments.deviation, sigma, 0.1 * sigma);
    EXPECT_NEAR(moments.mean, mean, 4.0 * sigma / std::sqrt(double(cases)));
    for (const double corner : corners) {
        EXPECT_GT(corner, f0 / 1.05 * 0.999);
        EXPECT_LT(corner, f0 / 0.95 * 1.001);
    }
}

TEST_F(MonteCarloBatch, BadToleranceSdAndSeedStopTheRun)
{
    struct Case {
        std::string circuit;
        const char* message;
    };
    const Case cases[] = {
        {Divider("1K LOT=10%%", "1K", ".MC 5 TRAN V(OUT) YMAX"), "The tolerance '10%%' cannot be read"},
        {Divider("1K LOT=1%", "1K", ".MC 5 TRAN V(OUT) YMAX\n.OPTIONS SD=-1"), "The value of SD must lie between 1 and 10."},
        {Divider("1K LOT=1%", "1K", ".MC 5 TRAN V(OUT) YMAX SEED=abc"), "In Monte Carlo Options Seed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Run(c.circuit), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

} // namespace
