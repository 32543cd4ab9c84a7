// The transient's initial point ends: a start that searched no operating point (the "Operating
// Point" option off) and failed falls back to zero initial conditions once instead of solving the
// same start again at T=0, and the failure of every later step is reported; the pseudo-transient
// method ends on a mixed circuit with a clock and with the largest ITL1. The schematics are in
// data/opstart: made by scripts/make_schematic.py from the .net files beside them (the no_op ones
// have no [Transient] section, so the option is off), and clock_pseudo.cir, the drawn clock, buffer
// and RC of data/digsch/rc.cir with the pseudo-transient method as its only one. The long run of
// that circuit is made by the test from data/digsch/rc.cir (as a file among the fixtures it would
// be a seed of the fuzzers, which give every input 10 s).
#include "program_batch.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace oprestarts {

using valuetable::ParseTables;
using valuetable::ValueTable;
using valuetable::Words;

// Counts the lines of the verbose log that hold the text.
int LinesWith(const std::string& log, const std::string& text)
{
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++count;
    return count;
}

// The diode's voltage with 5 V through 1 k by hand: V = VT·ln(I/IS + 1), I = (5 - V)/1k, VT at
// 27 °C (kT/q with k = 1.380649e-23, q = 1.602176634e-19).
double DiodeVoltage()
{
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    double v = 0.7;
    for (int i = 0; i < 50; ++i)
        v = vt * std::log((5.0 - v) / 1e3 / 1e-14 + 1.0);
    return v;
}

class OperatingPointRestartsBatch : public ProgramBatchTest {
protected:
    OperatingPointRestartsBatch() : ProgramBatchTest("opstart") {}

    int RunLogged(const std::string& name)
    {
        std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/opstart/" + name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
        circuit = std::filesystem::path(name).stem().string();
        WriteBytes(dir / "runs.bat", name + " /T\n");
        return testdoubles::RunBatchFile(dir, "runs.bat", "", "/DEBUG");
    }
    std::string Log() const { return Text("root/Verbose.Doc"); }
    // The iteration count of the pseudo-transient method in the circuit's run line of the report
    // (the method columns NR PS DG JG PT T1 T2 T3 end the line).
    int PseudoTransientIterations() const
    {
        const std::string report = Report();
        const size_t line = report.find("\n" + circuit + ".cir");
        if (line == std::string::npos)
            return -1;
        const std::vector<std::string> words = Words(report.substr(line + 1, report.find('\n', line + 1) - line - 1));
        return words.size() < 8 ? -1 : std::stoi(words[words.size() - 4]);
    }
    // The first value of the first table of the numeric output; NaN when there is none.
    double FirstValue() const
    {
        const std::vector<ValueTable> tables = ParseTables(Output());
        if (tables.empty() || tables[0].rows.empty() || tables[0].rows[0].size() < 2)
            return std::nan("");
        return tables[0].rows[0][1];
    }
};

// Three iterations do not solve the start, and no retry phase could change that: the run falls back
// once, and the first time point, which gets the same three iterations from zero values, fails with
// its message (the case used to start again and again at T=0, writing nothing).
TEST_F(OperatingPointRestartsBatch, AFailedStartWithoutOperatingPointFallsBackOnceAndItsFailureIsReported)
{
    EXPECT_EQ(RunLogged("diode_no_op.cir"), 2) << Everything();
    EXPECT_TRUE(ReportHas("diode_no_op.cir   Warning Operating point failed (Failed to converge in specified number of "
                          "iterations at time=0). Trying transient analysis with zero initial conditions."))
        << Report();
    EXPECT_TRUE(ReportHas("diode_no_op.cir   Error Internal time step too small in transient analysis.")) << Report();
    EXPECT_TRUE(OutputHas("Transient analysis failed with a time step too small error at T=0")) << Output();
    const std::string log = Log();
    EXPECT_EQ(LinesWith(log, "Phase 0: Operating point failed. Trying transient analysis with zero initial conditions."), 1)
        << log;
    // No operating-point method ran, in no phase.
    EXPECT_EQ(LinesWith(log, "Solving for the operating point"), 0) << log;
    EXPECT_EQ(LinesWith(log, "Phase 1:"), 0) << log;
}

// With a capacitor across the diode the time loop gets along from zero values: the run ends with the
// fallback's warning, and the diode reaches its DC voltage.
TEST_F(OperatingPointRestartsBatch, AFallenBackStartRunsToTheEndFromZeroValues)
{
    ASSERT_EQ(RunLogged("diode_cap_no_op.cir"), 0) << Everything();
    EXPECT_TRUE(ReportHas("diode_cap_no_op.cir   Warning Operating point failed")) << Report();
    EXPECT_EQ(LinesWith(Log(), "Phase 0: Operating point failed. Trying transient analysis with zero initial conditions."),
              1)
        << Log();
    const std::vector<ValueTable> tables = ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Output();
    ASSERT_EQ(tables[0].rows.size(), 21u) << Output();
    const std::vector<double>& last = tables[0].rows.back();
    ASSERT_EQ(last.size(), 2u) << Output();
    EXPECT_NEAR(last[0], 20e-3, 1e-12);
    EXPECT_NEAR(DiodeVoltage(), 0.69289, 1e-5);
    EXPECT_NEAR(last[1], DiodeVoltage(), 1e-5) << Output();
}

// A clock stimulus over a pseudo-transient run's span (1e5 times Tmax) used to queue its pattern's
// changes one by one into the breakpoint list at T=0, for minutes. In that run the stimuli hold their
// values at the start, and the digital part settles at every iteration as at any operating point:
// the buffer drives 0, and V(OUT) is the Thevenin voltage of the interface's 0 state, 5 V across
// 100 MEG over 10 ohms (the value the plain Newton method finds).
TEST_F(OperatingPointRestartsBatch, APseudoTransientRunHoldsTheStimuliAtTheirStart)
{
    ASSERT_EQ(RunLogged("clock_pseudo.cir"), 0) << Everything();
    EXPECT_EQ(LinesWith(Log(), "Phase 0: Pseudo transient.        Succeeded."), 1) << Log();
    EXPECT_GT(PseudoTransientIterations(), 0) << Report();
    EXPECT_NEAR(FirstValue(), 5.0 * 10.0 / (100e6 + 10.0), 1e-10) << Output();
    EXPECT_EQ(Report().find("   Error "), std::string::npos) << Report();
}

// The settle tests of a pseudo-transient run are bounded by 50 times ITL1, counted in 64 bits: with
// ITL1 at 2147483647 the bound used to wrap below zero and the method gave up at its first test.
TEST_F(OperatingPointRestartsBatch, APseudoTransientRunTakesTheLargestIterationLimit)
{
    std::string text = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/opstart/diode_pseudo.cir");
    const size_t at = text.find("ITL1=1000");
    ASSERT_NE(at, std::string::npos);
    WriteBytes(dir / "diode_itl1.cir", text.replace(at, 9, "ITL1=2147483647"));
    circuit = "diode_itl1";
    WriteBytes(dir / "runs.bat", "diode_itl1.cir /T\n");
    ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat", "", "/DEBUG"), 0) << Everything();
    EXPECT_EQ(LinesWith(Log(), "Phase 0: Pseudo transient.        Succeeded."), 1) << Log();
    EXPECT_NEAR(FirstValue(), DiodeVoltage(), 1e-5) << Output();
    EXPECT_EQ(Text("stderr.txt").find("runtime error"), std::string::npos) << Text("stderr.txt");
}

// A sample-and-hold of 1 ns period (data/snh/hold_period.cir with that period) in a pseudo-transient
// run, whose span is 1e5 times Tmax: its next instant used to be found by adding the period to the
// last one, thousands of millions of times at every accepted point (and for ever once the period is
// below the resolution of the time). The method ends, and succeeds.
TEST_F(OperatingPointRestartsBatch, APseudoTransientRunFindsTheNextInstantOfAShortSamplingPeriod)
{
    std::string text = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/snh/hold_period.cir");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"PERIOD\r\nV=0", "PERIOD\r\nV=1n"},
                                   {"[Transient]", "[Transient old]"}}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    text += "\r\n[Transient]\r\nOperPoint=True\r\nOperPointOnly=True\r\n\r\n[OPMethods]\r\nAnalysis=Transient\r\n"
            "Pseudo Transient=0,0\r\n";
    WriteBytes(dir / "short_period.cir", text);
    circuit = "short_period";
    WriteBytes(dir / "runs.bat", "short_period.cir /T\n");
    ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat", "", "/DEBUG"), 0) << Everything();
    EXPECT_EQ(LinesWith(Log(), "Phase 0: Pseudo transient.        Succeeded."), 1) << Log();
    EXPECT_GT(PseudoTransientIterations(), 0) << Report();
}

// The changes of a stimulus pattern are generated over the whole run before its start; a clock of
// 1 ns over 1 s takes minutes (and its memory grows all the while). A stop signal (as Esc) ends the
// generation: the batch stops with its report written and exit 27, and the stop is no error of the
// stimulus.
TEST_F(OperatingPointRestartsBatch, AStopSignalEndsTheGenerationOfALongStimulusPattern)
{
    // The drawn clock of data/digsch/rc.cir at 1 ns over a run of 1 s: two thousand million changes.
    std::string text = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/digsch/rc.cir");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"+50NS 1000 +50NS 0000", "+0.5NS 1000 +0.5NS 0000"},
                                   {"TRange=300n,0", "TRange=1,0"},
                                   {"TStep=0.2n", "TStep=100m"},
                                   {"NPts=301", "NPts=11"}}) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    WriteBytes(dir / "long_clock.cir", text);
    WriteBytes(dir / "runs.bat", "long_clock.cir /T\n");
    circuit = "long_clock";
    const std::string program = ONDRIX_EXECUTABLE;
    const std::string batchArgument = "@" + (dir / "runs.bat");
    const std::string rootArgument = "/ROOT:" + (dir / "root");
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(batchArgument.c_str()),
                               const_cast<char*>(rootArgument.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    // The numeric output is open (a hidden file of its own) once the analysis has started.
    bool started = false;
    for (int i = 0; i < 600 && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const std::string& name : testdoubles::HiddenFiles(dir))
            started = started || name.rfind(".long_clock.TNO.", 0) == 0;
    }
    ASSERT_EQ(kill(child, SIGINT), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "the analysis never opened its numeric output";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 27) << Report();
    EXPECT_TRUE(ReportHas("The batch run was stopped by SIGINT.")) << Report();
    EXPECT_EQ(Report().find("   Error "), std::string::npos) << Report();
    EXPECT_EQ(Report().find("digital index"), std::string::npos) << Report();
}

// The first Newton iterations of an ECL chain meet a singular matrix (a base that the iterate left
// without current), and the pseudo-transient run then finds the operating point: that singular
// matrix was no property of the circuit, whose point solves without any added conductance. The run
// says nothing of a missing DC solution (it used to warn that the circuit had none), and the
// voltages are ngspice-39's operating point of the same chain (`op` at RELTOL=1e-6, numdgt=10)
// within 1e-6 V.
TEST_F(OperatingPointRestartsBatch, APseudoTransientPointAfterASingularStartIsNoMissingDcSolution)
{
    ASSERT_EQ(RunLogged("ecl_pseudo.cir"), 0) << Everything();
    EXPECT_EQ(LinesWith(Log(), "Phase 0: Standard Newton-Raphson. Failed."), 1) << Log();
    EXPECT_EQ(LinesWith(Log(), "Phase 0: Pseudo transient.        Succeeded."), 1) << Log();
    EXPECT_EQ(Report().find("Singular matrix"), std::string::npos) << Report();
    EXPECT_EQ(Report().find("   Warning "), std::string::npos) << Report();
    const std::vector<ValueTable> tables = ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Output();
    const struct {
        const char* column;
        double ngspice;
    } nodes[] = {{"V(O16)", -1.683834600}, {"V(O1)", -0.8035253952}, {"V(E16)", -1.608879974}};
    for (const auto& node : nodes) {
        const std::vector<double> values = tables[0].Values(node.column);
        ASSERT_FALSE(values.empty()) << node.column << Output();
        EXPECT_NEAR(values.front(), node.ngspice, 1e-6) << node.column;
    }
}

} // namespace oprestarts
