// Behavioural sources and running functions run by the built program through batch lines: the
// expressions of E, G and B sources read the circuit's defined symbols, their running functions
// get their state passes in transients and DC sweeps, the printed running functions of a DC sweep
// follow the sweep.
// Every expected value is a hand calculation (the circuits are linear or piecewise linear).
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class BehaviouralBatch : public ::testing::Test {
protected:
    // Copies the fixture circuit and runs it with one batch line ("/T" or "/D"); the exit code.
    int Run(const std::string& name, const std::string& analysis)
    {
        std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/exprdev/" + name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
        circuit = std::filesystem::path(name).stem().string();
        output = circuit + (analysis == "/T" ? ".TNO" : ".DNO");
        WriteBytes(dir / "runs.bat", name + " " + analysis + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    std::string Output() const { return Text(output); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    ValueTable Table() const
    {
        const std::vector<ValueTable> tables = ParseTables(Output());
        return tables.empty() ? ValueTable{} : tables.front();
    }

    TempDir dir;
    std::string circuit;
    std::string output;
};

// Each column against its hand value at every printed row: |got - want| <= tolerance.
struct Expected {
    const char* column;
    double (*value)(double x);
    double tolerance;
};

void ExpectColumns(const ValueTable& table, const std::string& xColumn, const std::vector<Expected>& expected,
                   const std::string& text)
{
    const std::vector<double> x = table.Values(xColumn);
    ASSERT_FALSE(x.empty()) << text;
    for (const Expected& e : expected) {
        const std::vector<double> got = table.Values(e.column);
        ASSERT_EQ(got.size(), x.size()) << e.column << "\n" << text;
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(got[i], e.value(x[i]), e.tolerance) << e.column << " at " << xColumn << " = " << x[i];
    }
}

// .DEFINE GAIN 3, .PARAM OFFSET=0.5 and .FUNC TWICE(X) {2*X} in E and G VALUE={...} expressions
// and in B sources' V= and I= forms, and a subcircuit's parameter and pin name in the E source of
// its definition; the sweep of V(A) from 0 to 2 V. The G and B current sources drive 1 mA per unit
// into 1 kOhm.
TEST_F(BehaviouralBatch, SourceExpressionsReadDefinesParamsAndUserFunctions)
{
    ASSERT_EQ(Run("defines.cir", "/D"), 0) << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 5u) << Output() << Report();
    ExpectColumns(table, "V1",
                  {
                      {"V(B)", [](double v) { return 3 * v; }, 1e-9},        // V(A)*GAIN
                      {"V(C)", [](double v) { return v + 0.5; }, 1e-9},      // V(A)+OFFSET
                      {"V(D)", [](double v) { return 2 * v; }, 1e-9},        // TWICE(V(A))
                      {"V(F)", [](double v) { return 3 * v + 0.5; }, 1e-9},  // B: V(A)*GAIN+OFFSET
                      {"V(H)", [](double v) { return 2 * v; }, 1e-9},        // G: TWICE(V(A))*1M
                      {"V(J)", [](double v) { return 3 * v; }, 1e-9},        // B: GAIN*V(A)*1M
                      {"V(M)", [](double v) { return 6 * v; }, 1e-9},        // 2*GAIN*V(A)
                      {"V(Q)", [](double v) { return 4 * v; }, 1e-9},        // X1: V(IN)*G, G=4
                      {"V(U)", [](double v) { return 2 * v; }, 1e-9},        // X2: the default G=2
                  },
                  Output());
    EXPECT_EQ(Report().find("Unknown identifier"), std::string::npos) << Report();
}

// A ramp of 1 V in 10 us: DELAY(V(IN),2U) in an E source and DELAY(V(IN),5U) in a B source are the
// ramp shifted by exactly 2 us and 5 us (0 before); SUM(V(K),T) of the constant 2 V is 2 t; the
// energy of R4 (2 V across 1 kOhm) is V^2/R t = 4 mW t from the first step on.
TEST_F(BehaviouralBatch, DelayAndSumInSourcesAndEnergyFollowTheirHandValues)
{
    ASSERT_EQ(Run("delay.cir", "/T"), 0) << Report();
    const ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 21u) << Output() << Report();
    ExpectColumns(table, "T",
                  {
                      {"V(IN)", [](double t) { return t * 1e5; }, 1e-9},
                      {"V(OUT)", [](double t) { return std::max(0.0, (t - 2e-6) * 1e5); }, 1e-6},
                      {"V(LATE)", [](double t) { return std::max(0.0, (t - 5e-6) * 1e5); }, 1e-6},
                      {"V(S)", [](double t) { return 2 * t; }, 1e-12},
                      {"ED(R4)", [](double t) { return 4e-3 * t; }, 1e-14},
                  },
                  Output());
}

// A list sweep 1, 3, 2, 0, 4 V of a source, and the same values of a .PARAM symbol (a new netlist
// at every value: the functions keep what they gathered across it): the running maximum and
// minimum, the change since the previous point, the trapezoid sum of V(A) over V(A) ((v^2 - 1) / 2
// from the first value 1 V), the value one point back, and LAST in a behavioural source (the
// source's output at each point).
TEST_F(BehaviouralBatch, DcSweepRunsThePassesOfPrintedValuesAndSources)
{
    const struct {
        const char* column;
        std::vector<double> values;
    } expected[] = {
        {"V(A)", {1, 3, 2, 0, 4}},
        {"MAXR(V(A))", {1, 3, 3, 3, 4}},
        {"MINR(V(A))", {1, 1, 1, 0, 0}},
        {"DEL(V(A))", {1, 2, -1, -2, 4}},
        {"SUM(V(A),V(A))", {0, 4, 1.5, -0.5, 7.5}},
        {"LAST(V(A),1)", {0, 1, 3, 2, 0}},
        {"V(P)", {0, 1, 3, 2, 0}},
    };
    for (const char* fixture : {"dc_running.cir", "dc_param_running.cir"}) {
        SCOPED_TRACE(fixture);
        ASSERT_EQ(Run(fixture, "/D"), 0) << Report();
        const ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), 5u) << Output() << Report();
        for (const auto& e : expected) {
            const std::vector<double> got = table.Values(e.column);
            ASSERT_EQ(got.size(), e.values.size()) << e.column << "\n" << Output();
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], e.values[i], 1e-9) << e.column << " at point " << i;
        }
    }
}

} // namespace
