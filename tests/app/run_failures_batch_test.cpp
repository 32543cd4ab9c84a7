// Runs that cannot finish, run by the program in batch (data/loud): each ends with its message in the
// batch report and in the numeric output and with the exit status of a failure; circuits the engine
// can still run (zero reactances, a node without a DC path, an operating point only, fast edges in a
// long run) give their hand values, with a warning where the circuit has no DC solution of its own.
#include "program_batch.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "app/batch_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class RunFailuresBatch : public ProgramBatchTest {
protected:
    RunFailuresBatch() : ProgramBatchTest("loud") {}

    // The number after "key" in the text; NaN when the key is missing.
    static double NumberAfter(const std::string& text, const std::string& key)
    {
        const size_t at = text.find(key);
        return at == std::string::npos ? std::nan("") : std::strtod(text.c_str() + at + key.size(), nullptr);
    }
};

// A circuit without a solution from some time on: the step shrinks until it no longer moves the time
// (far above DELMIN near 0.25 ms or 0.5 ms), and the run ends there with the step-too-small message
// instead of accepting points at one time for ever. The last Newton iteration's failures are named.
TEST_F(RunFailuresBatch, TransientWithoutSolutionEndsWithTimeStepTooSmall)
{
    const struct {
        const char* file;
        double failsAt;      // the input reaches the threshold here (hand value)
        const char* failed;  // the non-convergence record of the last iteration
    } cases[] = {
        // V(IN) ramps 0..1 V over 1 ms; B1 has no solution once V(IN) > 0.5 V.
        {"no_solution.cir", 0.5e-3, "Function Source B1"},
        // V(A) = V(IN)·1M/(1M + 1k) while open, V(IN) ramps 0..2 V over 1 ms: 0.5 V at 0.25025 ms,
        // where the switch closes and so opens again.
        {"chattering_switch.cir", 0.5 / 2000.0 * 1.001, "SWITCH S1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(RunFixture(c.file), kBatchExitErrors) << Everything();
        EXPECT_TRUE(ReportHas(std::string(c.file) + "   Error Internal time step too small in transient analysis.\n"))
            << Everything();
        EXPECT_TRUE(ReportHas("Total runs with Error/Warnings 1\n")) << Everything();
        EXPECT_TRUE(OutputHas("Internal time step too small in transient analysis.\n")) << Everything();
        const double at = NumberAfter(Output(), "Transient analysis failed with a time step too small error at T=");
        EXPECT_NEAR(at, c.failsAt, 0.01 * c.failsAt) << Everything();
        // The records of the last iteration, in the report and in the numeric output.
        const double recordsAt = NumberAfter(Output(), "At Time= ");
        EXPECT_NEAR(recordsAt, c.failsAt, 0.01 * c.failsAt) << Everything();
        EXPECT_TRUE(OutputHas("the following devices failed to converge.\n" + std::string(c.failed) + "\n"))
            << Everything();
        EXPECT_TRUE(ReportHas(std::string(c.failed) + "\n")) << Everything();
    }
}

// Fast edges in a long run (fast_edges.cir): 100 ps edges every 10 us drive a 1 ps stage into a
// 1 us stage over 1 ms. Each corner takes a short stretch of steps far below the run's slowest pace
// (1e-11 s); the run still ends at 1 ms without a message, and the slow stage follows the hand
// response of its time constant (R1 + R2)·C2 to the edges (each taken at its midpoint): within 1e-2
// where a print point lies in a step that interpolation spans, within 1e-3 at the settled end of
// every half period (1 − e^-10 of the swing).
TEST_F(RunFailuresBatch, FastEdgesInALongRunRunToTheEnd)
{
    ASSERT_EQ(RunFixture("fast_edges.cir"), kBatchExitOk) << Everything();
    EXPECT_TRUE(ReportHas("Total runs with Error/Warnings 0\n")) << Everything();
    const std::vector<ValueTable> tables = ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Everything();
    const std::vector<double> times = tables[0].Values("T");
    const std::vector<double> out = tables[0].Values("V(OUT)");
    ASSERT_EQ(times.size(), 2001u) << Everything();
    ASSERT_EQ(out.size(), times.size());
    EXPECT_DOUBLE_EQ(times.back(), 1e-3);
    const double tau = 1001.0 * 1e-9;
    const auto hand = [tau](double t) {
        double v = 0.0;
        for (double start = 5e-6; start < t; start += 20e-6) {
            const double rise = start + 50e-12;
            const double fall = start + 10e-6 + 150e-12;
            v += 1.0 - std::exp(-(t - rise) / tau);
            if (fall < t)
                v -= 1.0 - std::exp(-(t - fall) / tau);
        }
        return v;
    };
    int settled = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        const double t = times[i];
        EXPECT_NEAR(out[i], hand(t), 1e-2) << t;
        // 0.5 us before an edge: ten time constants after the one before it.
        const double phase = std::fmod(t - 5e-6 + 20e-6, 10e-6);
        if (t > 10e-6 && std::fabs(phase - 9.5e-6) < 1e-9) {
            ++settled;
            EXPECT_NEAR(out[i], hand(t), 1e-3) << t;
        }
    }
    EXPECT_GE(settled, 90);
}

// A singular matrix ends the run with a message that names an unknown of the loop or of the floating
// part: two sources in parallel (a source's branch), a resistor pair tied to nothing (one of its two
// nodes). In the transient the factorization's status is the message; an operating point only run
// ends as its methods failed, with the singular unknown they met.
TEST_F(RunFailuresBatch, SingularMatrixEndsTheRunNamingTheUnknown)
{
    const struct {
        const char* file;
        const char* message;
        std::vector<std::string> names;   // any of them is right
    } cases[] = {
        {"parallel_sources_tran.cir", "Matrix is singular: check node ", {"V1#branch", "V2#branch"}},
        {"parallel_sources_op.cir",
         "Failed to converge in specified number of iterations at time=0. Singular matrix: check node ",
         {"V1#branch", "V2#branch"}},
        {"floating_pair.cir", "Matrix is singular: check node ", {"B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(RunFixture(c.file), kBatchExitErrors) << Everything();
        bool named = false;
        for (const std::string& name : c.names) {
            const std::string message = c.message + name + ".";
            if (ReportHas(std::string(c.file) + "   Error " + message + "\n")) {
                named = true;
                EXPECT_TRUE(OutputHas(message + "\n")) << Everything();
            }
        }
        EXPECT_TRUE(named) << Everything();
        EXPECT_TRUE(ReportHas("Total runs with Error/Warnings 1\n")) << Everything();
    }
}

// A pivot that the order kept from earlier iterates meets as exactly zero says nothing of the
// matrix: node A's own conductance cancels to 0 once V(A) passes 0.5 V, while the circuit stays
// regular through node C. The run goes on past that point (it used to end with "Matrix is
// singular: check node A.") and follows the hand values: V(A) = 0.6 I1 up to I1 = 5/6 A, then
// 1.5 (I1 - 0.5), and V(C) = 2/3 V(A).
TEST_F(RunFailuresBatch, AZeroPivotOfTheKeptOrderIsOrderedAnew)
{
    ASSERT_EQ(RunFixture("kept_order_zero_pivot.cir"), kBatchExitOk) << Everything();
    const std::vector<ValueTable> tables = ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Everything();
    const std::vector<double> times = tables[0].Values("T");
    const std::vector<double> a = tables[0].Values("V(A)");
    const std::vector<double> c = tables[0].Values("V(C)");
    ASSERT_EQ(times.size(), 101u) << Everything();
    const double kink = 5.0 / 6.0 / 2000.0;   // I1 = 2000 A/s · t
    for (size_t i = 0; i < times.size(); ++i) {
        const double in = 2000.0 * times[i];
        const double expected = in <= 5.0 / 6.0 ? 0.6 * in : 1.5 * (in - 0.5);
        // Printed points beside the kink are interpolated across it.
        const double tolerance = std::fabs(times[i] - kink) < 10e-6 ? 2e-3 : 1e-6;
        EXPECT_NEAR(a[i], expected, tolerance) << times[i];
        EXPECT_NEAR(c[i], 2.0 / 3.0 * a[i], 1e-6) << times[i];
    }
    EXPECT_NEAR(a.back(), 2.25, 1e-6);
}

// The AC run's second factorization after a singular one (PIVREL 1, ordered anew) works on stamps
// loaded again: it factored what the failed attempt had left of the matrix. A tank of L = C = 1 at
// omega = 1 driven by a current source alone is exactly singular: the run ends with "Matrix is
// singular." (it printed V(A) = 0 and exited 0). Beside a negative conductance that cancels its
// resistor's, the tank makes node A's own admittance exactly 0 while the circuit stays regular: by
// hand V(A) = -I1 R1 = -1 V and V(C) = 0.
TEST_F(RunFailuresBatch, TheAcRetryOfASingularMatrixLoadsItAgain)
{
    const std::string sweep = ".AC LIN 1 0.15915494309189535 0.15915494309189535\n";
    EXPECT_EQ(RunText("tank.cir", "* tank\nI1 0 A AC 1\nL1 A 0 1\nC1 A 0 1\n" + sweep + ".PRINT AC VM(A)\n.END\n", "/A"),
              kBatchExitErrors)
        << Everything();
    EXPECT_TRUE(ReportHas("Error Matrix is singular.")) << Everything();

    ASSERT_EQ(RunText("beside.cir",
                      "* beside\nI1 0 C AC 1M\nR1 A C 1K\nR2 C 0 1K\nG1 A 0 A 0 -1M\nL1 A 0 1\nC1 A 0 1\n" + sweep +
                          ".PRINT AC VR(A) VI(A) VM(C)\n.END\n",
                      "/A"),
              kBatchExitOk)
        << Everything();
    const std::vector<ValueTable> tables = ParseTables(Text("beside.ANO"));
    ASSERT_EQ(tables.size(), 1u) << Text("beside.ANO");
    ASSERT_EQ(tables[0].rows.size(), 1u);
    EXPECT_NEAR(tables[0].Values("RE(V(A))")[0], -1.0, 1e-9);
    EXPECT_NEAR(tables[0].Values("IM(V(A))")[0], 0.0, 1e-9);
    EXPECT_NEAR(tables[0].Values("MAG(V(C))")[0], 0.0, 1e-9);
}

// Time steps that cannot run are refused at their line; a maximum step of 0 asks for the default
// (span / 50) and a print step of 0 keeps the number of points, each with the run going on.
TEST_F(RunFailuresBatch, TimeStepsAreCheckedAtTheirLine)
{
    const std::string rc = "RC\nV1 A 0 PULSE(0 1 0 1U 1U 5U 10U)\nR1 A B 1K\nC1 B 0 1N\n.PRINT TRAN V(B)\n";
    const struct {
        const char* tran;
        int exitCode;
        const char* message;   // in the batch report
    } cases[] = {
        {".TRAN 1U 20U 0 -1U", kBatchExitErrors, "Error TMAX=-1e-06 Value must be greater than or equal to zero."},
        {".TRAN -1U 20U", kBatchExitErrors, "Error TSTEP=-1e-06 Value must be greater than zero."},
        {".TRAN 0 20U", kBatchExitOk, "Warning TSTEP=0: the number of points stays "},
        {".TRAN 1U 20U 0 0", kBatchExitOk, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tran);
        EXPECT_EQ(RunText("steps.cir", rc + c.tran + "\n.END\n"), c.exitCode) << Everything();
        if (c.message) {
            EXPECT_TRUE(ReportHas(c.message)) << Everything();
            // The statement, its line and its file.
            EXPECT_TRUE(ReportHas("\tText:\t" + std::string(c.tran) + "\n\tFile:\t" + (dir / "steps.cir") +
                                  "\n\tLine:\t6\n"))
                << Everything();
        }
        if (c.exitCode == kBatchExitOk) {
            const std::vector<ValueTable> tables = ParseTables(Output());
            ASSERT_EQ(tables.size(), 1u) << Everything();
            EXPECT_NEAR(tables[0].rows.back()[0], 20e-6, 1e-12) << Everything();
        }
    }
}

// A capacitance of 0 is an open circuit and an inductance of 0 a short: the run goes on (their
// charges decay below the smallest normal number, which is no fault), V(B) follows V(A) and the
// inductor carries V(A) / 1k.
TEST_F(RunFailuresBatch, ZeroReactancesRunAsOpenAndShort)
{
    ASSERT_EQ(RunFixture("tiny_reactance.cir"), kBatchExitOk) << Everything();
    const std::vector<ValueTable> tables = ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Everything();
    const ValueTable& table = tables[0];
    const std::vector<double> a = table.Values("V(A)");
    const std::vector<double> b = table.Values("V(B)");
    const std::vector<double> d = table.Values("V(D)");
    const std::vector<double> current = table.Values("I(L1)");
    ASSERT_GT(a.size(), 100u) << Everything();
    ASSERT_EQ(b.size(), a.size());
    ASSERT_EQ(current.size(), a.size());
    double high = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        high = std::max(high, a[i]);
        EXPECT_NEAR(b[i], a[i], 1e-6) << i;
        EXPECT_NEAR(d[i], 0.0, 1e-6) << i;
        EXPECT_NEAR(current[i], a[i] / 1000.0, 1e-9) << i;
    }
    EXPECT_NEAR(high, 1.0, 1e-9);   // the pulse was seen

    // The same with a capacitance below the floor of 1e-100 F.
    std::string text = Text("tiny_reactance.cir");
    text.replace(text.find("C1 B 0 0"), 8, "C1 B 0 1E-300");
    ASSERT_EQ(RunText("tiny_reactance.cir", text), kBatchExitOk) << Everything();
    const std::vector<ValueTable> again = ParseTables(Output());
    ASSERT_EQ(again.size(), 1u) << Everything();
    EXPECT_EQ(again[0].Values("V(B)").size(), a.size());
    for (size_t i = 0; i < a.size() && i < again[0].rows.size(); ++i)
        EXPECT_NEAR(again[0].Values("V(B)")[i], a[i], 1e-6) << i;
}

// A circuit without a DC solution of its own (a node that only a capacitor ties to the rest, a loop of
// a source and an inductor) is told so, naming the node or the branch as ngspice does ("singular
// matrix: check node a", "check node l1#branch"); the run goes on with what the operating-point
// methods found, as ngspice's does.
TEST_F(RunFailuresBatch, NoDcSolutionIsAWarningNamingTheNode)
{
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        {"no_dc_path.cir", "A"},
        {"source_loop.cir", "L1#branch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(RunFixture(c.file), kBatchExitOk) << Everything();
        EXPECT_TRUE(ReportHas(std::string(c.file) + "   Warning Singular matrix at the operating point: check node " +
                              c.name + ". The circuit has no DC solution of its own"))
            << Everything();
    }
}

// "Operating Point Only" (a .OP without .TRAN) ends the case at the operating point: the table holds
// that one point, V(OUT) = 2 V · 3k / 4k.
TEST_F(RunFailuresBatch, OperatingPointOnlyPrintsTheOperatingPoint)
{
    ASSERT_EQ(RunFixture("operating_point_only.cir"), kBatchExitOk) << Everything();
    EXPECT_TRUE(OutputHas("Operating Point Only     On\n")) << Everything();
    const std::vector<ValueTable> tables = ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Everything();
    ASSERT_EQ(tables[0].rows.size(), 1u) << Everything();
    EXPECT_EQ(tables[0].Values("T"), std::vector<double>{0.0});
    EXPECT_NEAR(tables[0].Values("V(OUT)")[0], 1.5, 1e-6) << Everything();
}

} // namespace
