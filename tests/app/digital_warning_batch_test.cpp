// Timing violations of D flip-flops reported by the built program ("/T" batch lines): each one is a
// "Digital Warning" block of the numeric output, after the case's header and before its table;
// the run goes on and ends with exit code 0.
//  - setup and hold: STIM data changing 2 ns before a clock edge (setup 5 ns) and 1 ns and 2 ns
//    after one (hold 3 ns); the exact lines worked out by hand from the stimulus times, and the
//    flip-flop's printed letters;
//  - clock high and low widths, preset low width and preset setup, each exactly;
//  - DIGERRLIMIT: ten hold violations write 3 blocks with DIGERRLIMIT=3 and all ten with 0;
//    NOOUTMSG writes none.
#include "ac_run_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kExitOk = 0;

class DigitalWarningBatch : public testdoubles::AcRunFixture {};

// The changes of a printed digital column as "time(ns)letter" words.
std::string Changes(const valuetable::ValueTable& table, const std::string& column)
{
    const std::vector<double> times = table.Values("T");
    const std::vector<std::string> cells = table.Texts(column);
    std::string text;
    std::string last;
    for (size_t i = 0; i < cells.size() && i < times.size(); ++i) {
        if (cells[i] == last)
            continue;
        last = cells[i];
        if (!text.empty())
            text += ' ';
        text += std::to_string(std::lround(times[i] * 1e9)) + cells[i];
    }
    return text;
}

// The warning text of a numeric output: from the first block's leading blank line up to the
// "Waveform Values" title; "" without warnings.
std::string Warnings(const std::string& report)
{
    const size_t first = report.find("\nDigital Warning\n");
    if (first == std::string::npos)
        return {};
    return report.substr(first, report.find("Waveform Values", first) - first);
}

size_t BlockCount(const std::string& report)
{
    size_t count = 0;
    for (size_t at = report.find("\nDigital Warning\n"); at != std::string::npos;
         at = report.find("\nDigital Warning\n", at + 1))
        ++count;
    return count;
}

constexpr const char* kClock =
    "U3 STIM(1,1) $G_DPWR $G_DGND CLK IO_STD 0NS 0 REPEAT FOREVER +10NS 1 +10NS 0 ENDREPEAT\n";
constexpr const char* kFlipFlop = "U2 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK D Q QB D_FF IO_STD\n"
                                  ".MODEL D_FF UEFF (TPCLKQLHTY=1NS TPCLKQHLTY=1NS TSUDCLKTY=5NS THDCLKTY=3NS)\n"
                                  ".MODEL IO_STD UIO\n";

TEST_F(DigitalWarningBatch, SetupAndHoldViolationsWriteTheirLines)
{
    // Rising clock edges at 10, 30, 50, 70 and 90 ns. D: 1 at 28 ns (2 ns before the edge at 30:
    // setup), 0 at 51 ns (1 ns after 50: hold), 1 at 65 ns (5 ns before 70: no violation, the
    // limit is not less), 0 at 72 ns (2 ns after 70: hold).
    const std::string text = std::string("setup and hold\n") +
                             "U1 STIM(1,1) $G_DPWR $G_DGND D IO_STD 0NS 0 28NS 1 51NS 0 65NS 1 72NS 0\n" + kClock +
                             kFlipFlop + ".TRAN 1NS 100NS\n.PRINT TRAN D(D) D(CLK) D(Q)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string output = Text("circuit.TNO");
    EXPECT_EQ(Warnings(output), "\nDigital Warning\n"
                                "D input setup time violation at t=3e-08\n"
                                "Device U2\n"
                                "D input changed at 2.8e-08\n"
                                "Required D input setup time is 5e-09\n"
                                "Measured D input setup time is 2e-09\n"
                                "\nDigital Warning\n"
                                "D input hold violation at t=5.1e-08\n"
                                "Device U2\n"
                                "Clock changed at 5e-08\n"
                                "D input changed at 5.1e-08\n"
                                "Required D input hold time is 3e-09\n"
                                "Measured D input hold time is 1e-09\n"
                                "\nDigital Warning\n"
                                "D input hold violation at t=7.2e-08\n"
                                "Device U2\n"
                                "Clock changed at 7e-08\n"
                                "D input changed at 7.2e-08\n"
                                "Required D input hold time is 3e-09\n"
                                "Measured D input hold time is 2e-09\n");
    // The warnings follow the case's header box; the run and its table go on as without them.
    EXPECT_LT(output.find("Transient Analysis               ***"), output.find("Digital Warning"));
    const valuetable::ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 101u);
    EXPECT_EQ(Changes(table, "D(D)"), "00 281 510 651 720");
    // Q takes D as it was before each edge, 1 ns later: 0 at 10, 1 at 30, 50 and 70, 0 at 90.
    EXPECT_EQ(Changes(table, "D(Q)"), "00 311 910");
}

TEST_F(DigitalWarningBatch, ClockWidthsPresetWidthAndPresetSetup)
{
    // Clock high 10-14 ns (4 < 6), preset low 40-42 ns (2 < 5), the edge at 45 ns 3 ns after the
    // preset's release (3 < 5), high 45-50 ns (5 < 6), low 50-55 ns (5 < 8).
    const std::string text =
        std::string("widths\n") +
        "U1 STIM(2,11) $G_DPWR $G_DGND PRE CLK IO_STD 0NS 10 10NS 11 14NS 10 40NS 00 42NS 10 45NS 11 50NS 10 "
        "55NS 11 70NS 10\n"
        "U2 DFF(1) $G_DPWR $G_DGND PRE $D_HI CLK $D_HI Q QB D_FF IO_STD\n"
        ".MODEL D_FF UEFF (TPCLKQLHTY=1NS TPCLKQHLTY=1NS TWCLKHTY=6NS TWCLKLTY=8NS TWPCLTY=5NS TSUPCCLKHTY=5NS)\n"
        ".MODEL IO_STD UIO\n.TRAN 1NS 100NS\n.PRINT TRAN D(CLK) D(Q)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    EXPECT_EQ(Warnings(Text("circuit.TNO")), "\nDigital Warning\n"
                                             "Minimum clock width high violation at t=1.4e-08\n"
                                             "Device U2\n"
                                             "Required minimum clock high width is 6e-09\n"
                                             "Measured minimum clock high width is 4e-09\n"
                                             "\nDigital Warning\n"
                                             "Preb input width violation at t=4.2e-08\n"
                                             "Device U2\n"
                                             "Required Preb input width is 5e-09\n"
                                             "Measured Preb input width is 2e-09\n"
                                             "\nDigital Warning\n"
                                             "Preb input setup violation at t=4.5e-08\n"
                                             "Device U2\n"
                                             "Required Preb input setup is 5e-09\n"
                                             "Measured Preb input setup is 3e-09\n"
                                             "\nDigital Warning\n"
                                             "Minimum clock width high violation at t=5e-08\n"
                                             "Device U2\n"
                                             "Required minimum clock high width is 6e-09\n"
                                             "Measured minimum clock high width is 5e-09\n"
                                             "\nDigital Warning\n"
                                             "Minimum clock width low violation at t=5.5e-08\n"
                                             "Device U2\n"
                                             "Required minimum clock low width is 8e-09\n"
                                             "Measured minimum clock low width is 5e-09\n");
}

TEST_F(DigitalWarningBatch, DigerrlimitLimitsTheBlocksAndNooutmsgSuppressesThem)
{
    // D toggles 1 ns after each of the ten rising edges (10 to 190 ns): ten hold violations.
    std::string data = "U1 STIM(1,1) $G_DPWR $G_DGND D IO_STD 0NS 0";
    for (int k = 0; k < 10; ++k)
        data += " " + std::to_string(11 + 20 * k) + "NS " + (k % 2 == 0 ? "1" : "0");
    const std::string body = "limits\n" + data + "\n" + kClock + kFlipFlop + ".TRAN 1NS 200NS\n.PRINT TRAN D(Q)\n";
    const struct {
        const char* options;
        size_t blocks;
    } cases[] = {
        {"", 10},
        {".OPTIONS DIGERRLIMIT=0\n", 10},
        {".OPTIONS DIGERRLIMIT=3\n", 3},
        {".OPTIONS DIGERRLIMIT=1\n", 1},
        {".OPTIONS NOOUTMSG\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(RunWith(body + c.options + ".END\n", "/T"), kExitOk) << Report();
        const std::string output = Text("circuit.TNO");
        EXPECT_EQ(BlockCount(output), c.blocks) << output;
        // The limit keeps the first blocks: the first one is always the edge at 10 ns.
        if (c.blocks > 0)
            EXPECT_NE(output.find("D input hold violation at t=1.1e-08\n"), std::string::npos);
        EXPECT_EQ(TableOf("TNO").rows.size(), 201u);
    }
}

} // namespace
