// The restarts of a transient's initial point end: a start that searched no operating point (the
// "Operating Point" option off) and failed falls back to zero initial conditions once instead of
// solving the same start again at T=0, and the failure of every later step is reported. The
// schematics are in data/opstart (made by scripts/make_schematic.py from the .net files beside
// them); none has a [Transient] section, so the option is off.
#include "program_batch.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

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

} // namespace
