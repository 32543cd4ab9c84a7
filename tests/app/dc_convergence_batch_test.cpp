// DC sweeps and operating points that converge: the Newton iteration of DC work accepts a point only
// when the step its last load gives stays within the tolerances, node voltages and branch currents
// alike, so that the printed branch currents are those of the converged point and not of the
// linearisation one step short of it. Checked against the level-1 MOSFET's closed form (the
// Shichman-Hodges equations with channel-length modulation) and against the reference simulator's
// iteration counts.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace dc_convergence {

using valuetable::ParseTables;
using valuetable::ValueTable;

// The device of every circuit here: level 1, no body effect (bulk on the source), default junctions
// (IS 1e-14 A, leakage GMIN 1e-12 S across each).
constexpr double kKp = 100e-6, kW = 10e-6, kL = 2e-6, kVto = 0.7, kLambda = 0.02;
constexpr double kIs = 1e-14, kGmin = 1e-12;
constexpr const char* kDevice = "M1 D G 0 0 NM L=2U W=10U\n"
                                ".MODEL NM NMOS (LEVEL=1 VTO=0.7 KP=100U LAMBDA=0.02)\n";

// The current into the drain: the channel current of the closed form plus the reverse-biased
// drain junction (its saturation current and GMIN).
double DrainCurrent(double vgs, double vds)
{
    const double beta = kKp * kW / kL;
    const double overdrive = vgs - kVto;
    double channel = 0.0;
    if (overdrive > 0.0)
        channel = vds < overdrive ? beta * (overdrive - vds / 2) * vds * (1 + kLambda * vds)
                                  : beta / 2 * overdrive * overdrive * (1 + kLambda * vds);
    return channel + kGmin * vds + kIs;
}

class ConvergedDcBatch : public ::testing::Test {
protected:
    // Runs the circuit with a "/D" batch line; the run line's numbers are kept.
    void Run(const std::string& text)
    {
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", "circuit.cir /D\n");
        ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), 0) << Report();
        line = testdoubles::RunLineNumbers(Report(), "circuit.cir");
        ASSERT_GE(line.size(), 4u) << Report();
        tables = ParseTables(testdoubles::ReadText(dir, "circuit.DNO"));
    }
    std::string Report() const { return testdoubles::ReadText(dir, "runs.DOC") + testdoubles::ReadText(dir, "stderr.txt"); }
    double Iterations() const { return line[1]; }

    TempDir dir;
    std::vector<double> line;   // nodes, iterations, rejected, solutions, times ...
    std::vector<ValueTable> tables;
};

// Every point of the family within 1e-5 of the closed form (above the current tolerance ABSTOL,
// 1e-12 A, where the device is off and only its leakage flows), at RELTOL 1e-3 and 1e-4, in no more
// Newton iterations than the reference simulator takes. Before, a point was accepted on the
// linearised current of the step before (the device's own test passes at RELTOL): up to 1e-3 off in
// the triode region (VGS 3.8 V, VDS 0.4 V: 1.001e-3 above), in 4,522 iterations (5,104 at RELTOL
// 1e-4).
TEST_F(ConvergedDcBatch, OutputFamilyFollowsTheClosedFormInFewIterations)
{
    // ngspice -b on the same circuit with ".control / run / rusage all / .endc" in place of .PRINT:
    // "Total iterations = 4076", the same with RELTOL=1E-4.
    constexpr double kReferenceIterations = 4076;
    for (const char* options : {"", ".OPTIONS RELTOL=1E-4\n"}) {
        SCOPED_TRACE(options);
        Run(std::string("NMOS output family\nVDS D 0 DC 0\nVGS G 0 DC 0\n") + kDevice + options +
            ".DC VDS 0 5 0.05 VGS 0 3.8 0.2\n.PRINT DC I(VDS)\n.END\n");
        ASSERT_EQ(tables.size(), 20u) << Report();
        for (size_t t = 0; t < tables.size(); ++t) {
            const double vgs = 0.2 * static_cast<double>(t);
            const std::vector<double> vds = tables[t].Values("VDS");
            const std::vector<double> current = tables[t].Values("I(VDS)");
            ASSERT_EQ(vds.size(), 101u);
            ASSERT_EQ(current.size(), 101u);
            for (size_t i = 0; i < vds.size(); ++i) {
                ASSERT_NEAR(vds[i], 0.05 * static_cast<double>(i), 1e-9);
                const double expected = DrainCurrent(vgs, vds[i]);
                // The source's branch current flows out of the drain.
                EXPECT_NEAR(-current[i], expected, 1e-5 * expected + 1e-12) << "VGS " << vgs << " VDS " << vds[i];
            }
        }
        EXPECT_LE(Iterations(), kReferenceIterations);
        EXPECT_EQ(line[3], 2020.0);
    }
}

// The operating point that starts a sweep is held to the same test: the first point of a transfer
// curve (VGS 3.8 V at VDS 0.4 V, in the triode region) and every later one, in no more iterations
// than the reference simulator's.
TEST_F(ConvergedDcBatch, TransferCurveFromATriodeOperatingPoint)
{
    // ngspice -b on the same circuit with ".control / run / rusage all / .endc": "Total iterations = 80".
    constexpr double kReferenceIterations = 80;
    Run(std::string("NMOS transfer curve\nVDS D 0 DC 0.4\nVGS G 0 DC 0\n") + kDevice +
        ".DC VGS 3.8 0 -0.1\n.PRINT DC I(VDS)\n.END\n");
    ASSERT_EQ(tables.size(), 1u) << Report();
    const std::vector<double> vgs = tables[0].Values("VGS");
    const std::vector<double> current = tables[0].Values("I(VDS)");
    ASSERT_EQ(vgs.size(), 39u);
    ASSERT_EQ(current.size(), 39u);
    for (size_t i = 0; i < vgs.size(); ++i) {
        const double expected = DrainCurrent(vgs[i], 0.4);
        EXPECT_NEAR(-current[i], expected, 1e-5 * expected + 1e-12) << "VGS " << vgs[i];
    }
    EXPECT_LE(Iterations(), kReferenceIterations);
}

// The same test holds the diode family: a diode on 1 kOhm swept 0 to 5 V, where every point's node
// voltage and branch current agree with the diode equation I = IS (exp(V/Vt) - 1) + GMIN V within
// 2e-5 above 1 nA (the printed V(A) has 7 digits: 2e-6 of the current). Before, the current was the
// linearisation one step short: 9.6e-4 off at 1.8 V. (ngspice -b on the same circuit with
// ".control / run / rusage all / .endc": 216 iterations; ours 219, 281 before.)
TEST_F(ConvergedDcBatch, DiodeSweepPointsSatisfyTheDiodeEquation)
{
    Run("Diode sweep\nV1 IN 0 DC 0\nR1 IN A 1K\nD1 A 0 DM\n.MODEL DM D(IS=1E-14)\n.DC V1 0 5 0.05\n"
        ".PRINT DC I(V1) V(A)\n.END\n");
    ASSERT_EQ(tables.size(), 1u) << Report();
    const std::vector<double> v1 = tables[0].Values("V1");
    const std::vector<double> current = tables[0].Values("I(V1)");
    const std::vector<double> va = tables[0].Values("V(A)");
    ASSERT_EQ(v1.size(), 101u);
    ASSERT_EQ(current.size(), 101u);
    ASSERT_EQ(va.size(), 101u);
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    for (size_t i = 0; i < v1.size(); ++i) {
        const double diode = kIs * (std::exp(va[i] / vt) - 1.0) + kGmin * va[i];
        EXPECT_NEAR(-current[i], diode, 2e-5 * (std::fabs(diode) + 1e-9)) << "V1 " << v1[i];
    }
}

} // namespace dc_convergence
