// Performance functions in .PRINT rows, run by the built program: each row is computed from the
// stored curves once its run is complete, so every line of its column holds the function's value
// (a transient run leaves a marker in the numeric output for each branch and writes the branch's
// table in its place after the run).
//  - transient: the 27 functions' time-domain rows on a PWL pulse, a zigzag and a triangle wave
//    (straight pieces between the source's breakpoints: closed forms exact to rounding, checked
//    within 1e-6 relative), a sine's period, frequency and RMS, and the overshoot of a damped series
//    RLC step response against 1 + exp(-pi zeta / sqrt(1 - zeta^2));
//  - AC: the -3 dB bandwidth of an RC low-pass and the phase and gain margins of three buffered RC
//    poles behind a gain of 100 against their closed forms;
//  - DC: the level crossing and slope of a divider's transfer line;
//  - curves that are no earlier printed row: a later row (in a transient and in an AC run) and
//    expressions that no row prints (every analysis keeps them as hidden rows of its branch, never
//    printed): the -3 dB frequency of DB(V(OUT)/V(IN)), a divider's drop and power, each case of
//    a stepped AC and DC run against its own closed form;
//  - the failures: a function that finds nothing, a wrong argument count, a function the analysis
//    does not offer, a row that mixes a function with a value of the circuit at each point, a
//    Boolean that is not a number or takes no point, a curve no row prints that does not compile
//    (in a transient, an AC and a DC run); each with its message, the file and line of its .PRINT
//    statement and exit code 2.
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using valuetable::ValueTable;

class PerformanceBatch : public testdoubles::AcRunFixture {
protected:
    // Runs a circuit with one .PRINT row per case after the curve row; the value of each case's
    // column (the same on every line of the table).
    std::vector<double> Columns(const std::string& head, const std::string& analysis, const std::string& curveRow,
                                const std::vector<std::string>& rows, const std::string& option,
                                const std::string& extension)
    {
        std::string text = head + analysis + "\n.PRINT " + option.substr(1) + " " + curveRow;
        for (const std::string& row : rows)
            text += " " + row;
        text += "\n.END\n";
        const std::string flag = option == "/TRAN" ? "/T" : option == "/AC" ? "/A" : "/D";
        EXPECT_EQ(RunWith(text, flag), kExitOk) << Report();
        // The table was written in place of its branch's marker once the run was complete.
        EXPECT_EQ(Text(circuit + "." + extension).find("$$WaveformFinalExpr$$"), std::string::npos);
        const ValueTable table = TableOf(extension);
        std::vector<double> values;
        if (table.rows.empty())
            return values;
        // The X column, the curve, then the rows.
        for (size_t k = 0; k < rows.size(); ++k) {
            const size_t column = 2 + k;
            for (const std::vector<double>& line : table.rows) {
                EXPECT_LT(column, line.size()) << Text(circuit + "." + extension);
                if (column >= line.size())
                    return values;
                EXPECT_EQ(line[column], table.rows[0][column]) << rows[k];
            }
            values.push_back(table.rows[0][column]);
        }
        return values;
    }
};

struct RowCase {
    const char* row;
    double expected;
};

void ExpectValues(const std::vector<RowCase>& cases, const std::vector<double>& values)
{
    ASSERT_EQ(values.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_NEAR(values[i], cases[i].expected, 1e-6 * std::max(std::fabs(cases[i].expected), 1e-3))
            << cases[i].row;
}

std::vector<std::string> Rows(const std::vector<RowCase>& cases)
{
    std::vector<std::string> rows;
    for (const RowCase& c : cases)
        rows.push_back(c.row);
    return rows;
}

// A trapezoid pulse in ms: 0 until 1, 5 V at 3, 5 V until 6, 0 at 8, 0 until 10. It passes 1 V at
// 1.4 and 7.6 ms, 4 V at 2.6 and 6.4 ms, 2.5 V at 2 and 7 ms; its area is 25 V ms and the integral
// of its square 325/3 V^2 ms.
const char* const kPulse = "Pulse\nV1 IN 0 PWL(0 0 1m 0 3m 5 6m 5 8m 0 10m 0)\nR1 IN 0 1k\n";

TEST_F(PerformanceBatch, TimeFunctionsOfAPulse)
{
    const std::vector<RowCase> cases = {
        {"RISE_TIME(V(IN),1,1,1,4)", 1.2e-3},
        {"FALL_TIME(V(IN),1,1,1,4)", 1.2e-3},
        {"PEAK_X(V(IN),1,1)", 3e-3},
        {"PEAK_Y(V(IN),1,1)", 5.0},
        {"WIDTH(V(IN),1,1,2.5)", 5e-3},
        {"HIGH_X(V(IN),1)", 3e-3},
        {"HIGH_Y(V(IN),1)", 5.0},
        {"LOW_X(V(IN),1)", 0.0},
        {"LOW_Y(V(IN),1)", 0.0},
        {"X_LEVEL(V(IN),1,2,2.5)", 7e-3},
        {"Y_LEVEL(V(IN),1,1,2m)", 2.5},
        {"X_DELTA(V(IN),1,1,1,4)", 1.2e-3},
        {"Y_DELTA(V(IN),1,1,1.5m,4m)", 3.75},
        {"X_RANGE(V(IN),1,2,1,4)", 1.2e-3},
        {"Y_RANGE(V(IN),1,1,2m,7m)", 2.5},
        {"SLOPE(V(IN),1,1,7m)", -2500.0},
        {"RMS(V(IN),1,0,10m)", std::sqrt(325.0 / 3.0 / 10.0)},
        {"AVERAGE(V(IN),1,0,10m)", 2.5},
        {"INTEGRAL(V(IN),1,2m,7m)", 22.5e-3},
        {"PP(V(IN),1,0,2m)", 2.5},
        // A performance function inside a row's expression.
        {"2*PEAK_Y(V(IN),1,1)", 10.0},
    };
    ExpectValues(cases, Columns(kPulse, ".TRAN 0.1m 10m", "V(IN)", Rows(cases), "/TRAN", "TNO"));
}

TEST_F(PerformanceBatch, PeaksValleysAndPeriods)
{
    // Peaks 4, 3, 2 V at 1, 3, 5 ms and valleys 1 and 0.5 V at 2 and 4 ms.
    const char* zigzag = "Zigzag\nV1 IN 0 PWL(0 0 1m 4 2m 1 3m 3 4m 0.5 5m 2 6m 0)\nR1 IN 0 1k\n";
    const std::vector<RowCase> peaks = {
        {"PEAK_X(V(IN),1,2)", 3e-3},
        {"PEAK_Y(V(IN),1,3)", 2.0},
        {"VALLEY_X(V(IN),1,1)", 2e-3},
        {"VALLEY_Y(V(IN),1,2)", 0.5},
        {"PEAK_VALLEY(V(IN),1,2)", 2.5},
    };
    ExpectValues(peaks, Columns(zigzag, ".TRAN 0.1m 6m", "V(IN)", Rows(peaks), "/TRAN", "TNO"));

    // A triangle wave of period 2 ms between -1 and 1 V.
    const char* triangle =
        "Triangle\nV1 IN 0 PWL(0 0 0.5m 1 1.5m -1 2.5m 1 3.5m -1 4.5m 1 5.5m -1)\nR1 IN 0 1k\n";
    const std::vector<RowCase> periods = {
        {"PERIOD(V(IN),1,1)", 2e-3},
        {"PERIOD(V(IN),1,2)", 2e-3},
        {"FREQUENCY(V(IN),1,1)", 500.0},
    };
    ExpectValues(periods, Columns(triangle, ".TRAN 0.1m 5.5m", "V(IN)", Rows(periods), "/TRAN", "TNO"));
}

TEST_F(PerformanceBatch, PeriodFrequencyAndRmsOfASine)
{
    // 1 kHz, 1 V: the period 1 ms, the RMS over whole periods 1/sqrt(2). The RMS of straight pieces
    // of a sine sampled every 0.2 us is off by about (2 pi f h)^2 / 12 = 1.3e-7 relative.
    const char* sine = "Sine\nV1 IN 0 SIN(0 1 1k)\nR1 IN 0 1k\n";
    const std::vector<RowCase> cases = {
        {"PERIOD(V(IN),1,2)", 1e-3},
        {"FREQUENCY(V(IN),1,1)", 1e3},
        {"RMS(V(IN),1,0,4m)", 1.0 / std::sqrt(2.0)},
        {"AVERAGE(V(IN),1,0,4m)", 0.0},
    };
    ExpectValues(cases, Columns(sine, ".TRAN 0.2u 4m 0 0.2u", "V(IN)", Rows(cases), "/TRAN", "TNO"));
}

TEST_F(PerformanceBatch, OvershootOfADampedSeriesRlc)
{
    // L = 1 mH, C = 1 uF, R = 10 ohm: zeta = R/2 sqrt(C/L), the step response's first peak is
    // 1 + exp(-pi zeta / sqrt(1 - zeta^2)) at pi / (w0 sqrt(1 - zeta^2)). The trapezoidal run with a
    // 20 ns step stays within (w0 h)^2 / 12 = 3e-8 of the closed form.
    const char* rlc = "RLC\nV1 IN 0 PWL(0 0 1n 1)\nR1 IN A 10\nL1 A OUT 1m\nC1 OUT 0 1u\n";
    const double zeta = 10.0 / 2.0 * std::sqrt(1e-6 / 1e-3);
    const double damped = std::sqrt(1.0 - zeta * zeta);
    const double overshoot = std::exp(-M_PI * zeta / damped);
    const double w0 = 1.0 / std::sqrt(1e-3 * 1e-6);
    const std::vector<std::string> rows = {"PEAK_Y(V(OUT),1,1)", "PEAK_X(V(OUT),1,1)"};
    const std::vector<double> values = Columns(rlc, ".TRAN 20n 0.2m 0 20n", "V(OUT)", rows, "/TRAN", "TNO");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0] - 1.0, overshoot, 1e-6);
    // The peak's time is a sampled point: within one step.
    EXPECT_NEAR(values[1], M_PI / (w0 * damped), 20e-9);
}

TEST_F(PerformanceBatch, BandwidthAndMarginsOfFrequencyResponses)
{
    // One pole at 1/(2 pi R C) = 159.15 Hz: 20 log10 |H| = -3 at f = fc sqrt(10^0.3 - 1).
    const double fc = 1.0 / (2.0 * M_PI * 1e3 * 1e-6);
    const char* lowPass = "RC\nV1 IN 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n";
    const std::vector<RowCase> bandwidth = {
        {"X_LEVEL(VDB(OUT),1,1,-3)", fc * std::sqrt(std::pow(10.0, 0.3) - 1.0)},
        {"Y_LEVEL(VDB(OUT),1,1,159.1549430919)", -10.0 * std::log10(2.0)},
        {"HIGH_Y(VDB(OUT),1)", -10.0 * std::log10(1.0 + 1.0 / (fc * fc))},
    };
    ExpectValues(bandwidth, Columns(lowPass, ".AC DEC 100 1 100K", "VDB(OUT)", Rows(bandwidth), "/AC", "ANO"));

    // Three buffered poles at 1 kHz behind a gain of 100: |H| = 1 where (1 + x^2)^(3/2) = 100
    // (x = f / 1 kHz) with the phase -3 atan(x) there; the phase is -180 degrees at x = sqrt(3),
    // where |H| = 100/8.
    const char* loop = "Loop\nV1 IN 0 AC 1\nE1 A 0 IN 0 100\nR1 A B 1k\nC1 B 0 159.15494309189535n\n"
                       "E2 A2 0 B 0 1\nR2 A2 C 1k\nC2 C 0 159.15494309189535n\n"
                       "E3 A3 0 C 0 1\nR3 A3 D 1k\nC3 D 0 159.15494309189535n\n";
    const double x = std::sqrt(std::pow(100.0, 2.0 / 3.0) - 1.0);
    const std::vector<RowCase> margins = {
        {"PHASE_MARGIN(V(D))", 180.0 - 3.0 * std::atan(x) * 180.0 / M_PI},
        {"GAIN_MARGIN(V(D))", -20.0 * std::log10(100.0 / 8.0)},
    };
    ExpectValues(margins, Columns(loop, ".AC DEC 200 10 1MEG", "V(D)", Rows(margins), "/AC", "ANO"));

    // A gain row DB(x) with its phase row PH(x): the margins of either row read the gain from the
    // one and the phase from the other, as those of the complex curve.
    const std::string pair = std::string(loop) +
                             ".AC DEC 200 10 1MEG\n.PRINT AC DB(V(D)) PH(V(D)) PHASE_MARGIN(DB(V(D))) "
                             "GAIN_MARGIN(DB(V(D))) PHASE_MARGIN(PH(V(D)))\n.END\n";
    ASSERT_EQ(RunWith(pair, "/A"), kExitOk) << Report();
    const ValueTable table = TableOf("ANO");
    for (const char* row : {"PHASE_MARGIN(DB(V(D)))", "PHASE_MARGIN(PH(V(D)))"}) {
        const std::vector<double> values = table.Values(row);
        ASSERT_FALSE(values.empty()) << row;
        EXPECT_NEAR(values.front(), margins[0].expected, 0.05) << row;
    }
    const std::vector<double> gain = table.Values("GAIN_MARGIN(DB(V(D)))");
    ASSERT_FALSE(gain.empty());
    EXPECT_NEAR(gain.front(), margins[1].expected, 0.01);
}

TEST_F(PerformanceBatch, LevelAndSlopeOfADcTransferLine)
{
    // A divider of two equal resistors: V(OUT) = V1 / 2.
    const char* divider = "Divider\nV1 IN 0 DC 0\nR1 IN OUT 1k\nR2 OUT 0 1k\n";
    const std::vector<RowCase> cases = {
        {"X_LEVEL(V(OUT),1,1,2.5)", 5.0},
        {"SLOPE(V(OUT),1,1,3)", 0.5},
        {"PP(V(OUT),1,0,10)", 5.0},
    };
    ExpectValues(cases, Columns(divider, ".DC V1 0 10 0.5", "V(OUT)", Rows(cases), "/DC", "DNO"));
}

struct PerformanceFailureCase {
    const char* what;
    const char* option;
    const char* analysis;
    const char* rows;
    const char* message;
};

// The curves need not be earlier printed rows: RISE_TIME before the row of V(IN), and expressions
// of V(IN) that no row prints (2 V(IN) peaks at 10 V; V(IN) + 1 falls through 3.5 V where the pulse
// falls through 2.5 V, at 7 ms). In AC, the -3 dB frequency of the RC low-pass before its gain row,
// fc sqrt(10^0.3 - 1).
TEST_F(PerformanceBatch, CurvesOfLaterRowsAndOfExpressionsNoRowPrints)
{
    const std::vector<RowCase> cases = {
        {"RISE_TIME(V(IN),1,1,1,4)", 1.2e-3},
        {"HIGH_Y(2*V(IN),1)", 10.0},
        {"X_LEVEL(V(IN)+1,1,2,3.5)", 7e-3},
    };
    std::string text = std::string(kPulse) + ".TRAN 0.1m 10m\n.PRINT TRAN";
    for (const RowCase& c : cases)
        text += std::string(" ") + c.row;
    ASSERT_EQ(RunWith(text + " V(IN)\n.END\n", "/T"), kExitOk) << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.headers.size(), cases.size() + 2) << Text("circuit.TNO");
    ASSERT_FALSE(table.rows.empty());
    std::vector<double> values;
    for (size_t k = 0; k < cases.size(); ++k)
        values.push_back(table.rows.back()[k + 1]);
    ExpectValues(cases, values);
    // The row of V(IN) itself: the trapezoid at 2 ms.
    EXPECT_NEAR(table.Values("V(IN)")[20], 2.5, 1e-9);

    const double fc = 1.0 / (2.0 * M_PI * 1e-3);
    ASSERT_EQ(RunWith("Low-pass\nV1 IN 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n.AC DEC 100 1 100K\n"
                      ".PRINT AC X_LEVEL(VDB(OUT),1,1,-3) VDB(OUT)\n.END\n",
                      "/A"),
              kExitOk)
        << Report();
    const ValueTable ac = TableOf("ANO");
    ASSERT_FALSE(ac.rows.empty());
    ExpectValues({{"X_LEVEL(VDB(OUT),1,1,-3)", fc * std::sqrt(std::pow(10.0, 0.3) - 1.0)}},
                 {ac.rows.front()[1]});
}

// The curves of AC and DC rows that no row prints. The RC low-pass: DB(V(OUT)/V(IN)) passes -3 dB
// at fc sqrt(10^0.3 - 1), |V(OUT)| passes 0.5 at fc sqrt(3), DB(V(IN)) is 0 dB everywhere. The
// divider of two equal resistors from 0 to 10 V: V(IN) - V(OUT) = V1/2 rises by 3 V from 2 to 8 V;
// V(IN) V(OUT) = V1^2/2 is 50 V^2 at 10 V and 8 V^2 at 4 V.
TEST_F(PerformanceBatch, CurvesNoAcOrDcRowPrints)
{
    const double fc = 1.0 / (2.0 * M_PI * 1e-3);
    const char* lowPass = "RC\nV1 IN 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n";
    const std::vector<RowCase> ac = {
        {"X_LEVEL(DB(V(OUT)/V(IN)),1,1,-3)", fc * std::sqrt(std::pow(10.0, 0.3) - 1.0)},
        {"X_LEVEL(V(OUT),1,1,0.5)", fc * std::sqrt(3.0)},
        {"HIGH_Y(VDB(IN),1)", 0.0},
    };
    ExpectValues(ac, Columns(lowPass, ".AC DEC 100 1 100K", "VDB(OUT)", Rows(ac), "/AC", "ANO"));
    // The hidden rows are not printed: the frequency, the curve row and the functions' rows.
    EXPECT_EQ(TableOf("ANO").headers.size(), ac.size() + 2) << Text("circuit.ANO");

    const char* divider = "Divider\nV1 IN 0 DC 0\nR1 IN OUT 1k\nR2 OUT 0 1k\n";
    const std::vector<RowCase> dc = {
        {"Y_RANGE(V(IN)-V(OUT),1,1,2,8)", 3.0},
        {"HIGH_Y(V(IN)*V(OUT),1)", 50.0},
        {"X_LEVEL(V(IN)*V(OUT),1,1,8)", 4.0},
    };
    ExpectValues(dc, Columns(divider, ".DC V1 0 10 0.5", "V(OUT)", Rows(dc), "/DC", "DNO"));
    EXPECT_EQ(TableOf("DNO").headers.size(), dc.size() + 2) << Text("circuit.DNO");
}

// Each case of a stepped run keeps its hidden rows in its own branch: the low-pass with R1 of 1 and
// 2 kOhm has its -3 dB frequency at fc(R1) sqrt(10^0.3 - 1); the divider with R2 of 1 and 3 kOhm
// drops 6 V R1 / (R1 + R2) across R1 from 2 to 8 V.
TEST_F(PerformanceBatch, SteppedCasesReadTheirOwnHiddenRows)
{
    struct SteppedCase {
        const char* option;
        const char* text;
        const char* row;
        const char* extension;
        double expected[2];
    };
    const double level = std::sqrt(std::pow(10.0, 0.3) - 1.0);
    const SteppedCase cases[] = {
        {"/A",
         "RC\nV1 IN 0 AC 1\nR1 IN OUT 1k\nC1 OUT 0 1u\n.STEP R1 LIST 1K 2K\n"
         ".AC DEC 100 1 100K\n.PRINT AC VDB(OUT) X_LEVEL(DB(V(OUT)/V(IN)),1,1,-3)\n.END\n",
         "X_LEVEL(DB(V(OUT)/V(IN)),1,1,-3)", "ANO",
         {level / (2.0 * M_PI * 1e-3), level / (2.0 * M_PI * 2e-3)}},
        {"/D",
         "Divider\nV1 IN 0 DC 0\nR1 IN OUT 1k\nR2 OUT 0 1k\n.STEP R2 LIST 1K 3K\n"
         ".DC V1 0 10 0.5\n.PRINT DC V(OUT) Y_RANGE(V(IN)-V(OUT),1,1,2,8)\n.END\n",
         "Y_RANGE(V(IN)-V(OUT),1,1,2,8)", "DNO", {3.0, 1.5}},
    };
    for (const SteppedCase& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_EQ(RunWith(c.text, c.option), kExitOk) << Report();
        const std::string output = Text(std::string("circuit.") + c.extension);
        const std::vector<ValueTable> tables = valuetable::ParseTables(output);
        ASSERT_EQ(tables.size(), 2u) << output;
        for (size_t k = 0; k < tables.size(); ++k) {
            const std::vector<double> values = tables[k].Values(c.row);
            ASSERT_FALSE(values.empty()) << output;
            EXPECT_NEAR(values.front(), c.expected[k], 1e-6 * c.expected[k]) << "case " << k + 1;
            EXPECT_EQ(tables[k].headers.size(), 3u) << output;
        }
    }
}

TEST_F(PerformanceBatch, FailuresAreReportedAndEndTheRun)
{
    const char* circuit = "Failures\nV1 IN 0 AC 1 PWL(0 0 1m 1)\nR1 IN OUT 1k\nC1 OUT 0 1u\n";
    const PerformanceFailureCase cases[] = {
        {"nothing found", "/T", ".TRAN 0.1m 1m", "V(IN) X_LEVEL(V(IN),1,1,7)",
         "X_LEVEL(V(IN),1,1,7): Not found"},
        {"too few arguments", "/T", ".TRAN 0.1m 1m", "V(IN) PEAK_Y(V(IN),1)", "PEAK_Y"},
        {"too many arguments", "/T", ".TRAN 0.1m 1m", "V(IN) HIGH_Y(V(IN),1,2)", "HIGH_Y"},
        {"no period in AC", "/A", ".AC DEC 10 1 1K", "VDB(OUT) PERIOD(VDB(OUT),1,1)",
         "Can't use expression 'PERIOD' in AC analysis."},
        {"no margin in a transient", "/T", ".TRAN 0.1m 1m", "V(IN) PHASE_MARGIN(V(IN))",
         "Can't use expression 'PHASE_MARGIN' in Transient analysis."},
        {"a curve no row prints that does not compile", "/T", ".TRAN 0.1m 1m",
         "V(IN) HIGH_Y(V(NOPE)*2,1)", "Can't find label 'NOPE' in V(...)"},
        {"a curve no AC row prints that does not compile", "/A", ".AC DEC 10 1 1K",
         "VDB(OUT) HIGH_Y(V(NOPE)*2,1)", "Can't find label 'NOPE' in V(...)"},
        {"a curve no DC row prints that does not compile", "/D", ".DC V1 0 1 0.1",
         "V(IN) PEAK_Y(V(IN)+V(NOPE),1,1)", "Can't find label 'NOPE' in V(...)"},
        {"a value at each point beside the function", "/T", ".TRAN 0.1m 1m",
         "V(IN) ABS(V(OUT)-HIGH_Y(V(IN),1))",
         "A .PRINT row with performance functions combines them only with numbers, the time and "
         "arithmetic: "
         "'V(OUT)' is a value at each point."},
        {"a Boolean that is not a number", "/T", ".TRAN 0.1m 1m", "V(IN) HIGH_Y(V(IN),T)",
         "The Boolean of 'HIGH_Y' in a .PRINT row must be a number."},
        {"a Boolean of 0 takes no point", "/T", ".TRAN 0.1m 1m", "V(IN) HIGH_Y(V(IN),0)",
         "HIGH_Y(V(IN),0): Not found"},
        {"nothing found in a DC sweep", "/D", ".DC V1 0 1 0.1", "V(IN) X_LEVEL(V(IN),1,1,2)",
         "X_LEVEL(V(IN),1,1,2): Not found"},
        {"a gain row's margin without its phase row", "/A", ".AC DEC 10 1 1K",
         "DB(V(OUT)) PHASE_MARGIN(DB(V(OUT)))",
         "The margins of 'DB(V(OUT))' need the row 'PH(V(OUT))' over the same X as well."},
    };
    for (const PerformanceFailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string(circuit) + c.analysis + "\n.PRINT " +
                                 (std::string(c.option) == "/A" ? "AC " : std::string(c.option) == "/D" ? "DC " : "TRAN ") + c.rows + "\n.END\n";
        EXPECT_EQ(RunWith(text, c.option), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
        // The message names the .PRINT statement: line 6, after the circuit and its analysis (a
        // compiler's message goes on with the expression after a blank).
        const std::string place = "\tFile:\t" + (dir / "circuit.cir") + "\n\tLine:\t6";
        EXPECT_NE(Report().find(place), std::string::npos) << Report();
    }
}

} // namespace
