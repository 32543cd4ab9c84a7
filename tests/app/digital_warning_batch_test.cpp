// Timing violations of D flip-flops reported by the built program ("/T" batch lines): each one is a
// "Digital Warning" block of the numeric output, after the case's header and before its table;
// the run goes on and ends with exit code 0.
//  - setup and hold: STIM data changing 2 ns before a clock edge (setup 5 ns) and 1 ns and 2 ns
//    after one (hold 3 ns); the exact lines worked out by hand from the stimulus times, and the
//    flip-flop's printed letters;
//  - clock high and low widths, preset low width and preset setup, each exactly;
//  - a gated D latch: data hold while the gate is low, gate width and data setup at its fall;
//  - DIGERRLIMIT: ten hold violations write 3 blocks with DIGERRLIMIT=3 and all ten with 0;
//    NOOUTMSG writes none;
//  - a CONSTRAINT width check writes its block (the constraint checks have their own runs in
//    logicexp_batch_test.cpp);
//  - an A/D interface whose input ramps through the gap between its "0" and "1" ranges: one
//    hazard warning per excursion, its voltage that of the ramp at the time it gives.
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

class DigitalWarningBatch : public testdoubles::AcRunFixture {};

// The changes of a printed digital column as "time(ns)letter" words.
std::string CellChanges(const valuetable::ValueTable& table, const std::string& column)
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
    EXPECT_EQ(CellChanges(table, "D(D)"), "00 281 510 651 720");
    // Q takes D as it was before each edge, 1 ns later: 0 at 10, 1 at 30, 50 and 70, 0 at 90.
    EXPECT_EQ(CellChanges(table, "D(Q)"), "00 311 910");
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

TEST_F(DigitalWarningBatch, GatedLatchHoldGateWidthAndDataSetup)
{
    // Gate G high 10-20 ns (10 >= 3), 30-33 ns (3, not less than 3), 60-62 ns (2 < 3). D: 1 at
    // 28 ns (5 ns before the fall at 33: not less than 4), 0 at 34 ns (1 ns after that fall,
    // the gate low: hold 1 < 2), 1 at 59 ns (3 ns before the fall at 62: setup 3 < 4).
    const std::string text =
        std::string("latch\n") +
        "U1 STIM(2,11) $G_DPWR $G_DGND G D IO_STD 0NS 00 10NS 10 20NS 00 28NS 01 30NS 11 33NS 01 34NS 00 59NS 01 "
        "60NS 11 62NS 01\n"
        "U2 DLTCH(1) $G_DPWR $G_DGND $D_HI $D_HI G D Q QB D_LT IO_STD\n"
        ".MODEL D_LT UGFF (TPGQLHTY=1NS TPGQHLTY=1NS TPDQLHTY=1NS TPDQHLTY=1NS TWGHTY=3NS TSUDGTY=4NS THDGTY=2NS)\n"
        ".MODEL IO_STD UIO\n.TRAN 1NS 100NS\n.PRINT TRAN D(G) D(D) D(Q)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    EXPECT_EQ(Warnings(Text("circuit.TNO")), "\nDigital Warning\n"
                                             "Data hold violation at t=3.4e-08\n"
                                             "Device U2\n"
                                             "Clock changed at 3.3e-08\n"
                                             "D input changed at 3.4e-08\n"
                                             "Required data hold time is 2e-09\n"
                                             "Measured data hold time is 1e-09\n"
                                             "\nDigital Warning\n"
                                             "Gate width violation at t=6.2e-08\n"
                                             "Device U2\n"
                                             "Required gate width is 3e-09\n"
                                             "Measured gate width is 2e-09\n"
                                             "\nDigital Warning\n"
                                             "Data setup time violation at t=6.2e-08\n"
                                             "Device U2\n"
                                             "Required data setup time is 4e-09\n"
                                             "Measured data setup time is 3e-09\n");
    // The latch follows D while the gate is high, 1 ns later: 0 until the gate opens on D = 1 at
    // 30 ns, 1 from 31 ns on (held through D's fall at 34 ns, and D is 1 again at 60 ns).
    EXPECT_EQ(CellChanges(TableOf("TNO"), "D(Q)"), "00 311");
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
        if (c.blocks > 0) {
            EXPECT_NE(output.find("D input hold violation at t=1.1e-08\n"), std::string::npos);
        }
        EXPECT_EQ(TableOf("TNO").rows.size(), 201u);
    }
}

TEST_F(DigitalWarningBatch, AtoDInputBetweenTheRangesWarnsOncePerExcursion)
{
    // V(IN) ramps 0 -> 3 V over 100 ns and back by 200 ns; the interface reads "0" up to 0.8 V and
    // "1" from 2 V: it is in the gap from 26.7 to 66.7 ns and from 133.3 to 173.3 ns.
    const std::string text =
        "hazard\nV1 IN 0 PWL(0 0 100N 3 200N 0)\nR1 IN 0 1K\nU1 BUF $G_DPWR $G_DGND IN Y D0 IO_STD\n"
        ".SUBCKT DIGIFPWR AGND\nVP $G_DPWR AGND 5\nVG $G_DGND AGND 0\n.ENDS\n"
        ".SUBCKT ATOD A D DPWR DGND\nO1 A DGND DOUT DGTLNET=D IO_STD\n.ENDS\n"
        ".SUBCKT DTOA D A DPWR DGND\nN1 A DGND DPWR DIN DGTLNET=D IO_STD\n.ENDS\n"
        ".MODEL DIN DINPUT (S0NAME=0 S0TSW=10PS S0RLO=10 S0RHI=100MEG S1NAME=1 S1TSW=10PS S1RLO=100MEG S1RHI=10)\n"
        ".MODEL DOUT DOUTPUT (S0NAME=0 S0VLO=-10 S0VHI=0.8 S1NAME=1 S1VLO=2 S1VHI=10)\n"
        ".MODEL IO_STD UIO (ATOD1=ATOD DTOA1=DTOA ATOD2=ATOD DTOA2=DTOA ATOD3=ATOD DTOA3=DTOA ATOD4=ATOD DTOA4=DTOA)\n"
        ".MODEL D0 UGATE\n.TRAN 1NS 200NS\n.PRINT TRAN V(IN) D(Y)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string output = Text("circuit.TNO");
    ASSERT_EQ(BlockCount(output), 2u) << output;
    std::istringstream lines(Warnings(output));
    std::string line;
    for (int block = 0; block < 2; ++block) {
        SCOPED_TRACE(block);
        std::getline(lines, line);
        EXPECT_EQ(line, "");
        std::getline(lines, line);
        EXPECT_EQ(line, "Digital Warning");
        std::getline(lines, line);
        const std::string device = "Input voltage hazard on ATOD interface device ";
        EXPECT_EQ(line.compare(0, device.size(), device), 0) << line;
        EXPECT_GE(line.size(), device.size() + 4);
        EXPECT_EQ(line.substr(line.size() - 4), ".O1.") << line;
        std::getline(lines, line);
        double volts = 0.0, time = 0.0;
        ASSERT_EQ(std::sscanf(line.c_str(), "Analog input node IN is at %lf volts at T=%lf", &volts, &time), 2) << line;
        EXPECT_GT(volts, 0.8);
        EXPECT_LT(volts, 2.0);
        // The ramp's voltage at that time (4 digits printed).
        const double ramp = block == 0 ? 3.0 * time / 100e-9 : 3.0 * (200e-9 - time) / 100e-9;
        EXPECT_NEAR(volts, ramp, 2e-3 * ramp);
        EXPECT_NEAR(time, block == 0 ? 26.7e-9 : 133.3e-9, 2e-9);
    }
}

TEST_F(DigitalWarningBatch, ConstraintWidthCheckWritesItsBlock)
{
    // A is high from 10 to 12 ns: 2 ns against MIN_HI 5 ns, reported when it falls.
    const std::string text = "constraint\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 10NS 1 12NS 0\n"
                             "U2 CONSTRAINT(1) $G_DPWR $G_DGND A IO_STD\n+ WIDTH: NODE=A MIN_HI=5NS\n"
                             ".MODEL IO_STD UIO\n.TRAN 1NS 100NS\n.PRINT TRAN D(A)\n.END\n";
    EXPECT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string output = Text("circuit.TNO");
    EXPECT_NE(output.find("\nDigital Warning\nWidth high violation at t=1.2e-08\nDevice U2\nMinimum high width is "
                          "5e-09\nNode A, measured width was 2e-09\n\n"),
              std::string::npos)
        << output;
}

} // namespace
