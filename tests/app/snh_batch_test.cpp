// What the built program does with a DAC: a U DAC line reads the states of its digital inputs,
// which only the digital simulator gives, so a transient, a DC sweep and an AC run with one are
// refused with the message that says so, against the DAC's line, exit code 2 (and nothing hangs).
// The sample-and-hold, the animated and display parts, the relay, the motor and the loop-gain
// probe are parts of schematics, which the program cannot read from a file yet; their runs are
// tests/models/sample_hold_test.cpp and display_parts_test.cpp.
#include "ac_run_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kExitErrors = 2;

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

TEST_F(SnhBatch, ADacIsRefusedUntilItsInputsHaveStates)
{
    const char* const runs[][2] = {
        {"/T", ".TRAN 1U 10U\n.PRINT TRAN V(OUT)\n"},
        {"/D", ".DC VREF 1 5 1\n.PRINT DC V(OUT)\n"},
        {"/A", ".AC LIN 2 1K 2K\n.PRINT AC VM(OUT)\n"},
    };
    for (const auto& [option, analysis] : runs) {
        SCOPED_TRACE(option);
        const std::string text = std::string("DAC\nVREF REF 0 5 AC 1\n") +
                                 "U1 DAC(3) $G_DPWR $G_DGND OUT REF 0 B2 B1 B0 DACTIME IOSTD\n"
                                 "RL OUT 0 1K\n.MODEL DACTIME UDAC(TSWTY=10N)\n.MODEL IOSTD UIO\n" +
                                 analysis + ".END\n";
        EXPECT_EQ(RunWith(text, option), kExitErrors) << Report();
        EXPECT_NE(Report().find("A DAC reads the states of its digital inputs, and the digital simulator that "
                                "gives them is not available yet."),
                  std::string::npos)
            << Report();
        EXPECT_NE(Report().find("Line:\t3\n"), std::string::npos) << Report();
        EXPECT_EQ(Report().find("The digital primitive DAC cannot be simulated yet."), std::string::npos) << Report();
    }
}

} // namespace
