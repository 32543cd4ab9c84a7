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

} // namespace
