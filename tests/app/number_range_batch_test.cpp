// Numbers near the largest double in a netlist: every exponent the C library reads is a value (a
// 1E302 ohm resistor is an open, not a short), and a number beyond the largest double stops the run
// with a message that says it is out of range, at the part or the model that holds it.
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NumberRangeBatch : public testdoubles::AcRunFixture {};

// 1 mA into R2 = 1k beside R1: V(1) = 1 mA x (R1 || 1k), 1 V within 1e-12 for every huge R1.
TEST_F(NumberRangeBatch, HugeValuesAreReadAsTheyAreWritten)
{
    for (const char* value : {"1E302", "1.5E305", "123E303", "1E307", "1.7E308", "{1E302*10}"}) {
        SCOPED_TRACE(value);
        const std::string text = std::string("huge\nI1 0 1 1m\nR1 1 0 ") + value +
                                 "\nR2 1 0 1k\n.TRAN 1m 2m\n.PRINT TRAN V(1)\n.END\n";
        ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
        for (double v : TableOf("TNO").Values("V(1)"))
            EXPECT_NEAR(v, 1.0, 1e-12);
    }
}

TEST_F(NumberRangeBatch, NumbersBeyondTheLargestDoubleAreOutOfRange)
{
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> messages;
    } cases[] = {
        {"a part's value", "R1 1 0 1E309\n",
         {"Illegal value '1E309': The number '1E309' in '1E309' is out of range: no number is larger than "
          "1.797693E308.",
          "R1"}},
        {"a scale suffix beyond it", "R1 1 0 1E306MEG\n", {"'1E306MEG'", "is out of range", "R1"}},
        {"a parameter", ".PARAM BIG=2E308\nR1 1 0 {BIG}\n", {"'2E308'", "is out of range"}},
        {"a model parameter", "D1 1 0 DX\n.MODEL DX D (IS=1E400)\n",
         {"IS=1E400: the value is out of range: no number is larger than 1.797693E308.", "DX"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text =
            "range\nI1 0 1 1m\nR2 1 0 1k\n" + c.text + ".TRAN 1m 2m\n.PRINT TRAN V(1)\n.END\n";
        EXPECT_EQ(RunWith(text, "/T"), kExitErrors) << Report();
        for (const std::string& message : c.messages)
            EXPECT_NE(Report().find(message), std::string::npos) << message << "\n" << Report();
    }
}

} // namespace
