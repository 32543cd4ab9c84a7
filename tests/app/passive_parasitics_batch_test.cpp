// The parasitic devices an inductor or capacitor model gives, run by the built program: a series
// resistance RS (IND, CAP) and a parallel resistance RP (CAP) of 0 make no 0-ohm resistor and no
// node for it, as if the model did not give them. Each case is a 1 V source through 1k into the
// part: the node count of the batch report line and the DC voltage across the part (the inductor a
// short, the capacitor open, so 0 V and 1 V without a parasitic resistance; an RP of 1k halves the
// capacitor's voltage, an inductor's RS of 1k makes it 0.5 V).
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kNodeColumn = 0;   // the statistics column of the node count

class PassiveParasitics : public testdoubles::AcRunFixture {};

TEST_F(PassiveParasitics, AZeroParasiticResistanceMakesNoResistorAndNoNode)
{
    struct Case {
        const char* part;    // its element line, with the model card
        int extraNodes;      // beyond the circuit without a model
        double volts;        // V(A) at DC
    };
    const Case cases[] = {
        {"L1 A 0 LMOD 1m\n.MODEL LMOD IND(RS=0)", 0, 0.0},
        {"L1 A 0 LMOD 1m\n.MODEL LMOD IND(RS=1K)", 2, 0.5},       // the _BAT and _LC nodes
        {"L1 A 0 LMOD 1m\n.MODEL LMOD IND(RS=0 CP=1p)", 1, 0.0},  // the V1 sense source's _BAT
        {"C1 A 0 CMOD 1n\n.MODEL CMOD CAP(RS=0)", 0, 1.0},
        {"C1 A 0 CMOD 1n\n.MODEL CMOD CAP(RS=1K)", 1, 1.0},       // the _RES node
        {"C1 A 0 CMOD 1n\n.MODEL CMOD CAP(RP=0)", 0, 1.0},
        {"C1 A 0 CMOD 1n\n.MODEL CMOD CAP(RP=1K)", 0, 0.5},
        {"C1 A 0 CMOD 1n\n.MODEL CMOD CAP(RS=0 RP=0)", 0, 1.0},
    };
    auto run = [&](const std::string& part) {
        return RunWith("Parasitics\nV1 IN 0 DC 1\nR1 IN A 1K\n" + part +
                           "\n.DC V1 1 1 1\n.PRINT DC V(A)\n.END\n",
                       "/D");
    };
    ASSERT_EQ(run("L1 A 0 1m"), kExitOk) << Report();
    const std::vector<double> plainInductor = testdoubles::RunLineNumbers(Report(), "circuit.cir");
    ASSERT_FALSE(plainInductor.empty()) << Report();
    ASSERT_EQ(run("C1 A 0 1n"), kExitOk) << Report();
    const std::vector<double> plainCapacitor = testdoubles::RunLineNumbers(Report(), "circuit.cir");
    ASSERT_FALSE(plainCapacitor.empty()) << Report();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        ASSERT_EQ(run(c.part), kExitOk) << Report();
        const std::vector<double> line = testdoubles::RunLineNumbers(Report(), "circuit.cir");
        ASSERT_FALSE(line.empty()) << Report();
        const double plain = c.part[0] == 'L' ? plainInductor[kNodeColumn] : plainCapacitor[kNodeColumn];
        EXPECT_EQ(line[kNodeColumn], plain + c.extraNodes) << Report();
        EXPECT_EQ(Report().find("division by zero"), std::string::npos) << Report();
        const valuetable::ValueTable table = TableOf("DNO");
        const std::vector<double> v = table.Values("V(A)");
        ASSERT_EQ(v.size(), 1u) << Text("circuit.DNO");
        EXPECT_NEAR(v[0], c.volts, 1e-6);
    }
}

} // namespace
