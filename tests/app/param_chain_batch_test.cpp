// Long chains of .PARAM symbols through the built program: each parameter adds 1 to the one before
// (P0 = 1, Pi = {P(i-1)+1}), so the last of a chain of N + 1 parameters is N + 1 by hand. A 1 A
// source into a resistor of that value gives it as V(1) volts (a capacitor across it keeps the
// transient's start at the operating point). Chains of thousands of symbols are as good as short
// ones, in the order written or the other way round, and stepping the first parameter reaches the
// last. A real cycle of symbols is refused with one message, however many symbols lie on it.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr const char* kRecursive = "Statement is Recursive.";

class ParamChainBatch : public ::testing::Test {
protected:
    // Runs the parameter lines with R1 = {last} fed by 1 A, through a "/T" batch line; the exit code.
    int Run(const std::string& parameters, const std::string& last, const std::string& extra = "")
    {
        WriteBytes(dir / "circuit.cir", "Parameter chain\n" + parameters + "I1 0 1 DC 1\nR1 1 0 {" + last +
                                            "}\nC1 1 0 1N\n" + extra + ".TRAN 1u 10u\n.PRINT TRAN V(1)\n.END\n");
        WriteBytes(dir / "runs.bat", "circuit.cir /T\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Report() const { return testdoubles::BatchReport(dir, "runs"); }
    std::vector<ValueTable> Tables() const { return ParseTables(testdoubles::ReadText(dir, "circuit.TNO")); }
    // How often the report holds the text.
    size_t Count(const std::string& text) const
    {
        const std::string report = Report();
        size_t count = 0;
        for (size_t at = report.find(text); at != std::string::npos; at = report.find(text, at + 1))
            ++count;
        return count;
    }
    // The first value of V(1) in each table of the numeric output.
    std::vector<double> FirstVolts() const
    {
        std::vector<double> volts;
        for (const ValueTable& table : Tables()) {
            const std::vector<double> values = table.Values("V(1)");
            volts.push_back(values.empty() ? -1.0 : values.front());
        }
        return volts;
    }

    TempDir dir;
};

// P0 = 1 and Pi = {P(i-1)+1} for i = 1 to n.
std::string ForwardChain(int n)
{
    std::string text = ".PARAM P0=1\n";
    for (int i = 1; i <= n; ++i)
        text += ".PARAM P" + std::to_string(i) + "={P" + std::to_string(i - 1) + "+1}\n";
    return text;
}

// The same chain written from its end: P(n) = 1 and Pi = {P(i+1)+1}, so that each parameter uses
// one written after it.
std::string BackwardChain(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += ".PARAM P" + std::to_string(i) + "={P" + std::to_string(i + 1) + "+1}\n";
    return text + ".PARAM P" + std::to_string(n) + "=1\n";
}

// The last parameter of a chain is its length plus one, exactly (sums of small integers).
TEST_F(ParamChainBatch, TheLastParameterOfALongChainHasItsValue)
{
    struct Case {
        const char* name;
        std::string parameters;
        std::string last;
        double volts;
    };
    const Case cases[] = {
        {"150 in order", ForwardChain(150), "P150", 151.0},
        {"1,002 in order", ForwardChain(1002), "P1002", 1003.0},
        {"20,000 in order", ForwardChain(20000), "P20000", 20001.0},
        {"20,000 from the end", BackwardChain(20000), "P0", 20001.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run(c.parameters, c.last), kExitOk) << Report().substr(0, 2000);
        EXPECT_EQ(Count(kRecursive), 0u);
        EXPECT_EQ(FirstVolts(), std::vector<double>{c.volts}) << testdoubles::ReadText(dir, "circuit.TNO");
    }
}

// Stepping the first parameter of a 150 chain reaches the last: 1 + 150 and 5 + 150.
TEST_F(ParamChainBatch, SteppingTheFirstParameterReachesTheLast)
{
    ASSERT_EQ(Run(ForwardChain(150), "P150", ".STEP PARAM P0 LIST 1 5\n"), kExitOk) << Report().substr(0, 2000);
    EXPECT_EQ(FirstVolts(), (std::vector<double>{151.0, 155.0})) << testdoubles::ReadText(dir, "circuit.TNO");
}

// Two parameters that use each other, and a ring of 20,000 (P0 uses the last), are refused with one
// message each.
TEST_F(ParamChainBatch, ACycleIsRefusedWithOneMessage)
{
    struct Case {
        const char* name;
        std::string parameters;
    };
    const Case cases[] = {
        {"two", ".PARAM P1={P2}\n.PARAM P2={P1}\n"},
        {"a ring of 20,000", ".PARAM P0={P19999+1}\n" + ForwardChain(19999).substr(12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.parameters, "P1"), kExitErrors);
        EXPECT_EQ(Count(kRecursive), 1u) << Report().substr(0, 4000);
        EXPECT_TRUE(Tables().empty());
    }
}

} // namespace
