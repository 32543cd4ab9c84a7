// Operating points that only a stepping method finds, run by the built program; the singular
// matrices of the engine's own methods are not the circuit's.
#include "program_batch.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;
using valuetable::Words;

// A chain of CMOS inverters (level 1) from an input held at 0 V: the odd outputs sit at VDD, the
// even ones at the few nanovolts that the GMIN of the off transistors' junctions leaves (ngspice-39:
// 5.000000 V and 4.970238e-9 V at N1, N2, N50, N99, N100 of this chain). Plain Newton does not get
// along the chain within ITL1 and the source stepping stalls near the threshold voltages; the
// diagonal Gmin stepping gets there after a failed step in the middle of its schedule.
std::string InverterChain(int inverters)
{
    std::string text = "Chain of " + std::to_string(inverters) + " inverters\nVDD VDD 0 DC 5\n"
                       "VIN N0 0 PULSE(0 5 2N 0.5N 0.5N 20N 40N)\n";
    for (int k = 1; k <= inverters; ++k) {
        const std::string in = "N" + std::to_string(k - 1);
        const std::string out = "N" + std::to_string(k);
        const std::string n = std::to_string(k);
        text += "MN" + n + " " + out + " " + in + " 0 0 NMOD W=4U L=1U AD=20P AS=20P PD=18U PS=18U\n";
        text += "MP" + n + " " + out + " " + in + " VDD VDD PMOD W=8U L=1U AD=40P AS=40P PD=26U PS=26U\n";
        text += "CL" + n + " " + out + " 0 50F\n";
    }
    return text +
           ".MODEL NMOD NMOS (LEVEL=1 VTO=0.8 KP=60U GAMMA=0.4 PHI=0.65 LAMBDA=0.02 TOX=20N CGSO=3E-10 CGDO=3E-10\n"
           "+ CGBO=2E-10 CJ=3E-4 MJ=0.5 CJSW=3E-10 MJSW=0.33 PB=0.8)\n"
           ".MODEL PMOD PMOS (LEVEL=1 VTO=-0.9 KP=25U GAMMA=0.5 PHI=0.65 LAMBDA=0.03 TOX=20N CGSO=3E-10 CGDO=3E-10\n"
           "+ CGBO=2E-10 CJ=4E-4 MJ=0.5 CJSW=3.5E-10 MJSW=0.33 PB=0.8)\n";
}

// A ring of 51 CMOS inverters (level 1, no start-up stage). Its one DC solution has every node at
// the inverters' switching voltage, an equilibrium that the stage gain of some 75 makes a loop gain
// of 75^51: with the order of the first Gmin level kept (each diagonal its pivot), the factors grow
// by that gain along the ring until the solves lose the step, and every method failed (ngspice-39
// fails its Gmin and source steppings too, and its transient start reports the point a transient
// reached, 5.06 V at N25 and 0.03 V at N26, which is no DC solution).
std::string Ring(int stages)
{
    std::string text = "Ring of " + std::to_string(stages) + " inverters\nVDD VDD 0 DC 5\n";
    for (int k = 0; k < stages; ++k) {
        const std::string in = "N" + std::to_string(k);
        const std::string out = "N" + std::to_string((k + 1) % stages);
        const std::string n = std::to_string(k);
        text += "MP" + n + " " + out + " " + in + " VDD VDD PCH L=1U W=8U AD=16P AS=16P PD=12U PS=12U\n";
        text += "MN" + n + " " + out + " " + in + " 0 0 NCH L=1U W=4U AD=8P AS=8P PD=8U PS=8U\n";
    }
    return text +
           ".MODEL NCH NMOS LEVEL=1 VTO=0.7 KP=110U GAMMA=0.4 LAMBDA=0.04 PHI=0.7 CJ=0.56M CJSW=0.35N CGSO=0.4N\n"
           "+ CGDO=0.4N TOX=20N\n"
           ".MODEL PCH PMOS LEVEL=1 VTO=-0.7 KP=50U GAMMA=0.57 LAMBDA=0.05 PHI=0.8 CJ=0.94M CJSW=0.32N CGSO=0.3N\n"
           "+ CGDO=0.3N TOX=20N\n"
           ".TRAN 0.01N 0.05N\n.PRINT TRAN V(N0) V(N17) V(N34) V(N50)\n.END\n";
}

// The switching voltage of the ring's inverters by hand: both transistors saturated with their
// sources on their bulks, KPn/2·Wn/Ln·(V - VTn)²·(1 + λn·V) = KPp/2·Wp/Lp·(5 - V - |VTp|)²·(1 + λp·(5 - V)).
double RingSwitchingVoltage()
{
    double low = 0.7;
    double high = 4.3;
    for (int i = 0; i < 200; ++i) {
        const double v = 0.5 * (low + high);
        const double rest = 220e-6 * (v - 0.7) * (v - 0.7) * (1.0 + 0.04 * v) -
                            200e-6 * (4.3 - v) * (4.3 - v) * (1.0 + 0.05 * (5.0 - v));
        (rest > 0.0 ? high : low) = v;
    }
    return 0.5 * (low + high);
}

class OperatingPointMethodsBatch : public ProgramBatchTest {
protected:
    OperatingPointMethodsBatch() : ProgramBatchTest("field") {}

    // The iteration count of one method column of the circuit's run line, counted from the end of
    // the line (NR PS DG JG PT T1 T2 T3).
    int MethodIterations(int fromEnd) const
    {
        const std::string report = Report();
        const size_t line = report.find("\n" + circuit + ".cir");
        if (line == std::string::npos)
            return -1;
        const std::vector<std::string> words = Words(report.substr(line + 1, report.find('\n', line + 1) - line - 1));
        return words.size() < 8 ? -1 : std::stoi(words[words.size() - static_cast<size_t>(fromEnd)]);
    }
};

TEST_F(OperatingPointMethodsBatch, AnInverterChainIsSolvedByDiagonalGminStepping)
{
    ASSERT_EQ(RunText("chain.cir", InverterChain(100) + ".TRAN 0.1N 1N\n.PRINT TRAN V(N1) V(N2) V(N50) V(N99) V(N100)\n"
                                                      ".END\n"),
              0)
        << Everything();
    const std::vector<ValueTable> tables = ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Output();
    ASSERT_FALSE(tables[0].rows.empty()) << Output();
    const std::vector<double>& first = tables[0].rows[0];
    ASSERT_EQ(first.size(), 6u) << Output();
    const double expected[] = {5.0, 0.0, 0.0, 5.0, 0.0};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(first[i + 1], expected[i], 1e-6) << tables[0].headers[i + 1];
    // Newton and the source stepping ran and failed; the diagonal stepping found the point, and the
    // run did not fall back to zero initial conditions (which would be a warning).
    EXPECT_EQ(MethodIterations(8), 100) << Report();
    EXPECT_GT(MethodIterations(7), 0) << Report();
    EXPECT_GT(MethodIterations(6), 0) << Report();
    EXPECT_EQ(MethodIterations(5), 0) << Report();
    EXPECT_EQ(Report().find("   Warning "), std::string::npos) << Report();
}

// Singular matrices on the way (transistors that the first iterates leave off) do not make an
// operating point whose verification solved without added conductance look like a circuit without
// a DC solution of its own; ngspice meets the same singular matrices and reports a plain operating
// point. Its values are in the fixture's header.
TEST_F(OperatingPointMethodsBatch, SingularMatricesOnTheWayAreNoWarning)
{
    ASSERT_EQ(RunFixture("ecl_chain.cir"), 0) << Everything();
    const std::vector<ValueTable> tables = ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Output();
    ASSERT_FALSE(tables[0].rows.empty()) << Output();
    const std::vector<double>& first = tables[0].rows[0];
    ASSERT_EQ(first.size(), 5u) << Output();
    const double expected[] = {-0.803525, -1.68383, -0.803526, -1.68383};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(first[i + 1], expected[i], 2e-4) << tables[0].headers[i + 1];
    EXPECT_GT(MethodIterations(6), 0) << Report();   // found by the diagonal Gmin stepping
    EXPECT_EQ(Report().find("   Warning "), std::string::npos) << Report();
}

// The ring's operating point: a Gmin level that fails orders the matrix anew at the values it
// restarts from, and the schedule comes down to GMIN with every node at the switching voltage (the
// transient then starts from that point instead of zero initial conditions with a warning).
TEST_F(OperatingPointMethodsBatch, ARingOscillatorHasItsOperatingPointAtTheSwitchingVoltage)
{
    ASSERT_EQ(RunText("ring.cir", Ring(51)), 0) << Everything();
    const std::vector<ValueTable> tables = ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Output();
    ASSERT_FALSE(tables[0].rows.empty()) << Output();
    const std::vector<double>& first = tables[0].rows[0];
    ASSERT_EQ(first.size(), 5u) << Output();
    const double expected = RingSwitchingVoltage();
    EXPECT_NEAR(expected, 2.46838, 1e-5);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_NEAR(first[i], expected, 1e-6) << tables[0].headers[i];
    EXPECT_EQ(MethodIterations(8), 100) << Report();   // plain Newton failed
    EXPECT_EQ(Report().find("   Warning "), std::string::npos) << Report();
    EXPECT_EQ(Report().find("zero initial conditions"), std::string::npos) << Report();
}

// A circuit without a DC solution (V = V(A)² + 1 has no real root): every method fails in every
// phase. The first retry changes only the plain Newton iteration's start (no junction
// initialisation), so the methods that start as they did in phase 0 are not run again: the source
// stepping (which goes on from the matrix that Newton left, the same as in phase 0), the diagonal
// Gmin stepping and the pseudo-transient (which build their matrices anew). The second retry raises
// ITL1 and PIVREL, and every method runs. The operating point still fails with its warning.
TEST_F(OperatingPointMethodsBatch, TheFirstRetryRunsNoMethodAgainFromTheSameStart)
{
    WriteBytes(dir / "nodc.cir", "No DC solution\nB1 A 0 V=V(A)*V(A)+1\nR1 A 0 1K\n.TRAN 1U 10U\n.PRINT TRAN V(A)\n.END\n");
    WriteBytes(dir / "runs.bat", "nodc.cir /T\n");
    circuit = "nodc";
    // The transient from zero initial conditions cannot solve the circuit either.
    EXPECT_EQ(testdoubles::RunBatchFile(dir, "runs.bat", "", "/DEBUG"), 2) << Everything();
    EXPECT_TRUE(ReportHas("nodc.cir   Warning Operating point failed")) << Report();

    std::vector<std::string> phases[3];
    const std::string log = Text("root/Verbose.Doc");
    for (size_t start = 0, end; start < log.size(); start = end + 1) {
        end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        const size_t at = line.find("Phase ");
        if (at == std::string::npos || line.find("Solving") != std::string::npos ||
            line.find("zero initial conditions") != std::string::npos)
            continue;
        const int phase = line[at + 6] - '0';
        ASSERT_TRUE(phase >= 0 && phase <= 2) << line;
        phases[phase].push_back(line.substr(at + 9));
    }
    const auto skipped = [](const std::vector<std::string>& lines) {
        std::vector<std::string> names;
        for (const std::string& line : lines)
            if (line.find("Skipped.   Failed from the same start in phase 0.") != std::string::npos)
                names.push_back(line.substr(0, line.find('.')));
        return names;
    };
    const std::vector<std::string> none;
    EXPECT_EQ(skipped(phases[0]), none) << log;
    EXPECT_EQ(skipped(phases[1]),
              (std::vector<std::string>{"Power supply stepping", "Diagonal Gmin stepping", "Pseudo transient"}))
        << log;
    ASSERT_FALSE(phases[1].empty()) << log;
    EXPECT_EQ(phases[1][0].rfind("Standard Newton-Raphson. Failed.", 0), 0u) << log;
    // Phase 2: every method (both forms of each Gmin stepping) runs and fails.
    EXPECT_EQ(skipped(phases[2]), none) << log;
    EXPECT_EQ(phases[2].size(), 7u) << log;
    for (const std::string& line : phases[2])
        EXPECT_NE(line.find("Failed.    Iterations ="), std::string::npos) << line;
}

} // namespace
