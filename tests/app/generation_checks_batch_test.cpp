// What the netlist generation does to a circuit run by the built program: K devices couple their
// inductors, the shunt options add their elements, loops of voltage sources and nodes without a DC
// path are refused by name, and statements that cannot run yet stop the run with a message.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class GenerationChecks : public ::testing::Test {
protected:
    // Writes the circuit, runs its transient through a "/T" batch line, returns the exit code.
    int Run(const std::string& text)
    {
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", "circuit.cir /T\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    std::vector<ValueTable> Tables() const { return ParseTables(Text("circuit.TNO")); }
    // The largest value of the column over rows whose time is at least from.
    double PeakAfter(const ValueTable& table, const std::string& column, double from) const
    {
        const std::vector<double> times = table.Values("T");
        const std::vector<double> values = table.Values(column);
        double peak = -1e300;
        for (size_t i = 0; i < values.size(); ++i)
            if (times[i] >= from)
                peak = std::max(peak, values[i]);
        return peak;
    }

    TempDir dir;
};

// A 1 kHz sine through 1 ohm into L1 = 1 mH, coupled with k = 0.99 to L2 = 1 mH loaded by 1 k.
// ngspice 42 (the same netlist with "meas tran vbmax MAX v(b) from=1m to=2m"): V(A) peaks at
// 0.9411 V and V(B) at 0.9317 V in the second period; by hand V(B) / V(A) = k sqrt(L2/L1) = 0.99 for a
// load much larger than the secondary's reactance (6.3 ohm).
TEST_F(GenerationChecks, CoupledInductorsTransferTheVoltage)
{
    ASSERT_EQ(Run("Transformer\n"
                  "V1 IN 0 SIN(0 1 1k)\n"
                  "R1 IN A 1\n"
                  "L1 A 0 1m\n"
                  "L2 B 0 1m\n"
                  "K1 L1 L2 0.99\n"
                  "R2 B 0 1k\n"
                  ".TRAN 10u 2m\n"
                  ".PRINT TRAN V(A) V(B)\n"
                  ".END\n"),
              0)
        << Report();
    const std::vector<ValueTable> tables = Tables();
    ASSERT_EQ(tables.size(), 1u) << Text("circuit.TNO");
    const double a = PeakAfter(tables[0], "V(A)", 1e-3);
    const double b = PeakAfter(tables[0], "V(B)", 1e-3);
    EXPECT_NEAR(a, 0.9411, 0.01 * 0.9411);
    EXPECT_NEAR(b, 0.9317, 0.01 * 0.9317);
    EXPECT_NEAR(b / a, 0.99, 0.005);
}

// A 1 mA source into node A with nothing else there but the shunt resistor of RSHUNT = 2k: 2 V; with
// RP_FOR_ISOURCE = 1k across the source as well, the two in parallel give 0.667 V.
TEST_F(GenerationChecks, ShuntOptionsAddTheirResistors)
{
    struct Case {
        const char* options;
        double volts;
    };
    for (const Case& c : {Case{".OPTIONS RSHUNT=2K", 2.0}, Case{".OPTIONS RSHUNT=2K RP_FOR_ISOURCE=1K", 2.0 / 3.0}}) {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(Run(std::string("Shunts\nI1 0 A DC 1M\nC1 A 0 1N\n") + c.options +
                      "\n.TRAN 1u 10u\n.PRINT TRAN V(A)\n.END\n"),
                  0)
            << Report();
        const std::vector<ValueTable> tables = Tables();
        ASSERT_EQ(tables.size(), 1u) << Text("circuit.TNO");
        const std::vector<double> a = tables[0].Values("V(A)");
        ASSERT_FALSE(a.empty());
        EXPECT_NEAR(a.front(), c.volts, 1e-6 * c.volts);
    }
}

// Circuits whose operating point has no solution are refused before any analysis, naming what is
// wrong; the batch fails.
TEST_F(GenerationChecks, CircuitsWithoutADcSolutionAreRefusedByName)
{
    struct Case {
        const char* name;
        const char* lines;
        const char* message;
    };
    const Case cases[] = {
        {"two voltage sources in parallel", "V1 A 0 DC 1\nV2 A 0 DC 2\nR1 A 0 1K\n", "Voltage source loop found."},
        {"a voltage source across an inductor", "V1 A 0 DC 1\nL1 A 0 1M\n", "Voltage source loop found."},
        {"a current source into a capacitor", "I1 0 A DC 1M\nC1 A 0 1N\nR1 B 0 1K\nV1 B 0 DC 1\n",
         "Node A has no DC path to ground."},
        {"a floating resistor pair", "V1 A 0 DC 1\nR1 A 0 1K\nR2 B C 1K\nR3 C B 1K\nC1 B A 1N\n",
         "Nodes B, C have no DC path to ground."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int code = Run(std::string("No DC solution\n") + c.lines + ".TRAN 1u 10u\n.END\n");
        EXPECT_EQ(code, 2) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

// 20,000 floating resistors: the message names the first twenty nodes and counts the rest, one line
// of the report instead of a quarter of a million characters.
TEST_F(GenerationChecks, ALongListOfFloatingNodesNamesTheFirstAndCountsTheRest)
{
    std::string lines = "V1 A 0 DC 1\nR0 A 0 1K\n";
    for (int i = 0; i < 20000; ++i)
        lines += "R" + std::to_string(i + 1) + " N" + std::to_string(i) + " M" + std::to_string(i) + " 1K\n";
    EXPECT_EQ(Run("Floating parts\n" + lines + ".TRAN 1u 10u\n.END\n"), 2) << Report().substr(0, 2000);
    const std::string report = Report();
    const std::string message = "Nodes N0, M0, N1, M1, N2, M2, N3, M3, N4, M4, N5, M5, N6, M6, N7, M7, N8, M8, N9, M9 "
                                "and 39980 more (40000 in all) have no DC path to ground.";
    EXPECT_NE(report.find(message), std::string::npos) << report.substr(0, 2000);
    size_t longest = 0;
    for (size_t start = 0, end; start < report.size(); start = end + 1) {
        end = report.find('\n', start);
        if (end == std::string::npos)
            end = report.size();
        longest = std::max(longest, end - start);
    }
    EXPECT_LT(longest, 400u);
}

// The worst case is read but cannot run yet: the run stops, naming the statement and its line,
// instead of finishing with the nominal results only. (.MEASURE runs:
// tests/app/measure_batch_test.cpp; .WARNING: warning_batch_test.cpp; stepping and temperature lists
// run: step_batch_test.cpp; Monte Carlo runs: monte_carlo_batch_test.cpp; .TF:
// transfer_function_batch_test.cpp; .SENS: sensitivity_batch_test.cpp.)
TEST_F(GenerationChecks, StatementsThatCannotRunYetStopTheRun)
{
    for (const char* statement : {".WCASE TRAN V(A) MAX"}) {
        SCOPED_TRACE(statement);
        const int code = Run(std::string("Statements\nV1 IN 0 DC 1\n.PARAM RV=1K\nR1 IN A {RV}\nC1 A 0 1U\n") +
                             statement + "\n.TRAN 10u 1m\n.END\n");
        EXPECT_EQ(code, 2) << Report();
        const std::string keyword = std::string(statement).substr(0, std::string(statement).find(' '));
        EXPECT_NE(Report().find("The " + keyword + " statement cannot be run yet."), std::string::npos)
            << Report();
        EXPECT_NE(Report().find("Line:\t6"), std::string::npos) << Report();
    }
}

// What belongs to another analysis, a temperature or a list of them, a stepped symbol, Monte Carlo
// cases of a circuit without tolerances, a transfer function or sensitivities do not stop a
// transient.
TEST_F(GenerationChecks, StatementsOfOtherAnalysesTemperaturesAndSteppingDoNotStopTheRun)
{
    for (const char* statement : {".MC 5 DC V(A) YMAX", ".MC 5 TRAN V(A) YMAX", ".TF V(A) V1", ".SENS V(A)",
                                  ".WCASE DC V(A) MAX",
                                  ".TEMP 50", ".TEMP 0 27 100", ".STEP PARAM RV LIST 1K 3K"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(Run(std::string("Statements\nV1 IN 0 DC 1\n.PARAM RV=1K\nR1 IN A {RV}\nC1 A 0 1U\n") + statement +
                      "\n.TRAN 10u 1m\n.END\n"),
                  0)
            << Report();
    }
}

} // namespace
