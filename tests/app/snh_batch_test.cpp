// What the built program does with a DAC: a U DAC line reads the states of its digital inputs from
// the digital simulator, here a STIM of three bits. Its output is V(REF) · code / 2^(n+1) with the
// code counted in half steps ("1" two, "X" one): 101 gives 5 V · 10 / 16 = 3.125 V, 011 gives
// 1.875 V, 0X0 gives 0.625 V (transient, each checked within 1e-6 V between the ramps of 10 ns);
// the DC sweep of V(REF) gives 0.625 · V(REF), the AC run the gain 0.625 from V(REF).
// The sample-and-hold, the animated and display parts, the relay, the motor and the loop-gain
// probe are parts of schematics, which the program cannot read from a file yet; their runs are
// tests/models/sample_hold_test.cpp and display_parts_test.cpp.
#include "ac_run_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SnhBatch : public testdoubles::AcRunFixture {
protected:
    int RunWith(const std::string& text, const std::string& option)
    {
        circuit = "circuit";
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", "circuit.cir " + option + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
};

TEST_F(SnhBatch, ADacConvertsTheStatesOfItsInputs)
{
    const std::string circuit = std::string("DAC\nVREF REF 0 5 AC 1\n") +
                                "U0 STIM(3,111) $G_DPWR $G_DGND B2 B1 B0 IOSTD 0NS 101 5US 011 7US 0X0\n"
                                "U1 DAC(3) $G_DPWR $G_DGND OUT REF 0 B2 B1 B0 DACTIME IOSTD\n"
                                "RL OUT 0 1K\n.MODEL DACTIME UDAC(TSWTY=10N)\n.MODEL IOSTD UIO\n";
    ASSERT_EQ(RunWith(circuit + ".TRAN 1U 10U\n.PRINT TRAN V(OUT)\n.END\n", "/T"), 0) << Report();
    const valuetable::ValueTable transient = TableOf("TNO");
    ASSERT_EQ(transient.rows.size(), 11u);
    for (const std::vector<double>& row : transient.rows) {
        const double t = row[0];
        const double expected = t < 5.5e-6 ? 3.125 : t < 7.5e-6 ? 1.875 : 0.625;
        EXPECT_NEAR(row[1], expected, 1e-6) << t;
    }
    ASSERT_EQ(RunWith(circuit + ".DC VREF 1 5 1\n.PRINT DC V(OUT)\n.END\n", "/D"), 0) << Report();
    const valuetable::ValueTable sweep = TableOf("DNO");
    ASSERT_EQ(sweep.rows.size(), 5u);
    for (const std::vector<double>& row : sweep.rows)
        EXPECT_NEAR(row[1], 0.625 * row[0], 1e-6) << row[0];
    ASSERT_EQ(RunWith(circuit + ".AC LIN 2 1K 2K\n.PRINT AC VM(OUT)\n.END\n", "/A"), 0) << Report();
    const valuetable::ValueTable ac = TableOf("ANO");
    ASSERT_EQ(ac.rows.size(), 2u);
    for (const std::vector<double>& row : ac.rows)
        EXPECT_NEAR(row[1], 0.625, 1e-6);
}

} // namespace
