// Digital circuits run by the built program (transient "/T" batch lines; the .PRINT TRAN rows
// D(node) print each node's state letter, 0, R, F, 1, X or Z):
//  - a STIM into an inverter into a D flip-flop clocked by a second STIM over 100 ns: the times at
//    which every printed node changes and the letters it takes, worked out by hand from the
//    stimulus times and the model delays;
//  - pulse rejection on and off: a 2 ns pulse into a 5 ns buffer disappears or passes;
//  - each gate family over a STIM that walks its inputs through 0, 1 and X (one run), and a
//    tri-state buffer and open-collector inverters with a pull-up on wired nodes;
//  - the failure paths: a loop of gates without delay (14190 at the time it starts), a stimulus
//    loop that never advances its time, a STIM program error, a primitive not built yet; each with
//    its message and exit code 2, none hangs.
#include "digital_columns.h"
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using digitalcolumns::Letter;
using digitalcolumns::Changes;

class DigitalBatch : public testdoubles::AcRunFixture {};

constexpr const char* kDigitalModels = ".MODEL D_INV UGATE (TPLHTY=2NS TPHLTY=3NS)\n"
                                ".MODEL D_FF UEFF (TPCLKQLHTY=1NS TPCLKQHLTY=1NS)\n"
                                ".MODEL D_BUF5 UGATE (TPLHTY=5NS TPHLTY=5NS)\n"
                                ".MODEL D0 UGATE\n"
                                ".MODEL IO_STD UIO\n";

TEST_F(DigitalBatch, StimulusInverterAndFlipFlopGiveTheHandEventList)
{
    // A: 0, 1 at 10, 0 at 30, 1 at 50, 0 at 70 ns. B = NOT A after TPHL 3 ns (falls) or TPLH 2 ns
    // (rises): 1, 0 at 13, 1 at 32, 0 at 53, 1 at 72. CLK: 0, then 1 and 0 every 10 ns from 10 ns.
    // Q (DIGINITSTATE 0, so 0 at the start) takes at each rising clock edge the value B had before
    // it, 1 ns later: edges at 10 (B 1), 30 (B 0), 50 (B 1), 70 (B 0), 90 (B 1).
    const std::string text = std::string("flip-flop\n") +
                             "U1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 10NS 1 30NS 0 50NS 1 70NS 0\n"
                             "U2 INV $G_DPWR $G_DGND A B D_INV IO_STD\n"
                             "U3 STIM(1,1) $G_DPWR $G_DGND CLK IO_STD 0NS 0 REPEAT FOREVER +10NS 1 +10NS 0 ENDREPEAT\n"
                             "U4 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK B Q QB D_FF IO_STD\n" +
                             kDigitalModels + ".TRAN 0.5NS 100NS\n.PRINT TRAN D(A) D(B) D(CLK) D(Q) D(QB)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 201u);
    EXPECT_EQ(Changes(table, "D(A)"), "00 101 300 501 700");
    EXPECT_EQ(Changes(table, "D(B)"), "01 130 321 530 721");
    EXPECT_EQ(Changes(table, "D(CLK)"), "00 101 200 301 400 501 600 701 800 901 1000");
    EXPECT_EQ(Changes(table, "D(Q)"), "00 111 310 511 710 911");
    EXPECT_EQ(Changes(table, "D(QB)"), "01 110 311 510 711 910");
    // Every digital cell is one state letter, never the node's state word as a number.
    for (const char* column : {"D(A)", "D(B)", "D(CLK)", "D(Q)", "D(QB)"})
        for (const std::string& cell : table.Texts(column))
            EXPECT_TRUE(cell.size() == 1 && std::string("0RF1XZ").find(cell[0]) != std::string::npos) << column << cell;
}

TEST_F(DigitalBatch, AStartFromInitialConditionsSettlesTheLogicAtTimeZero)
{
    // With UIC there is no operating point, but the first point still settles the logic: the
    // inverter of a 0 input is 1 from time 0, as with the operating point (before, it stayed X
    // until its input's first change and then its delay). ngspice 39 gives the same for the mixed
    // case (its inverter's DAC output is 5 V at the first printed point).
    struct Case {
        const char* name;
        std::string source; // what drives A
        const char* printed;
        const char* column;
        const char* changes;
    };
    const std::vector<Case> cases = {
        {"digital only", "U1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 10NS 1\n", "D(A) D(B)", "D(B)", "01 130"},
        {"mixed", "V1 A 0 PULSE(0 5 10N 1N 1N 20N 60N)\nR1 A 0 1K\nRL B 0 100K\n", "D(B) V(B)", "D(B)",
         "01 140"},
    };
    for (const Case& c : cases) {
        for (const char* start : {"", " UIC"}) {
            SCOPED_TRACE(std::string(c.name) + start);
            const std::string text = std::string("uic start\n") + c.source +
                                     "U2 INV $G_DPWR $G_DGND A B D_INV IO_STD\n" + kDigitalModels +
                                     ".TRAN 0.5NS 20NS" + start + "\n.PRINT TRAN " + c.printed + "\n.END\n";
            ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
            const valuetable::ValueTable table = TableOf("TNO");
            EXPECT_EQ(Changes(table, c.column), c.changes);
            if (std::string(c.name) == "mixed") {
                // The interface drives B high from the first point on.
                ASSERT_FALSE(table.Values("V(B)").empty());
                EXPECT_GT(table.Values("V(B)").front(), 4.9);
            }
        }
    }
}

TEST_F(DigitalBatch, PulseRejectionOnAndOffDiffer)
{
    // A 2 ns pulse (40 to 42 ns) into a buffer of 5 ns: with pulse rejection (the default) it never
    // reaches the output; without, the output is high from 45 to 47 ns.
    const std::string body = std::string("U1 STIM(1,1) $G_DPWR $G_DGND P IO_STD 0NS 0 40NS 1 42NS 0 60NS 1 80NS 0\n") +
                             "U2 BUF $G_DPWR $G_DGND P Y D_BUF5 IO_STD\n" + kDigitalModels +
                             ".TRAN 0.5NS 100NS\n.PRINT TRAN D(P) D(Y)\n";
    ASSERT_EQ(RunWith("pulse\n" + body + ".END\n", "/T"), kExitOk) << Report();
    EXPECT_EQ(Changes(TableOf("TNO"), "D(Y)"), "00 651 850");
    ASSERT_EQ(RunWith("pulse\n" + body + ".OPTIONS DIGPULSEREJECT=0\n.END\n", "/T"), kExitOk) << Report();
    EXPECT_EQ(Changes(TableOf("TNO"), "D(Y)"), "00 451 470 651 850");
}

TEST_F(DigitalBatch, GateFamiliesTristateAndOpenCollectorInOneRun)
{
    // A and B walk through 00 01 0X 10 11 1X X0 X1 XX, 10 ns each; E enables the tri-state buffer
    // for the first half. OC1 and OC2 are open-collector inverters (DRVH 1MEG: strength 0) on one
    // node with a 1K pull-up: the node is low whenever either input is high, and the tri-state
    // buffer leaves its node at Z while E is low.
    const std::string text = std::string("gates\n") +
        "U0 STIM(3,111) $G_DPWR $G_DGND A B E IO_STD 0NS 001 10NS 011 20NS 0X1 30NS 101 40NS 111 50NS 1X0 "
        "60NS X00 70NS X10 80NS XX0\n"
        "U1 AND(2) $G_DPWR $G_DGND A B YAND D0 IO_STD\n"
        "U2 NAND(2) $G_DPWR $G_DGND A B YNAND D0 IO_STD\n"
        "U3 OR(2) $G_DPWR $G_DGND A B YOR D0 IO_STD\n"
        "U4 NOR(2) $G_DPWR $G_DGND A B YNOR D0 IO_STD\n"
        "U5 XOR $G_DPWR $G_DGND A B YXOR D0 IO_STD\n"
        "U6 NXOR $G_DPWR $G_DGND A B YNXOR D0 IO_STD\n"
        "U7 BUF3 $G_DPWR $G_DGND A E YTRI D0T IO_STD\n"
        "U8 INV $G_DPWR $G_DGND A WIRED D0 IO_OC\n"
        "U9 INV $G_DPWR $G_DGND B WIRED D0 IO_OC\n"
        "U10 PULLUP(1) $G_DPWR $G_DGND WIRED IO_PULL\n"
        ".MODEL D0T UTGATE\n.MODEL IO_OC UIO (DRVH=1MEG DRVL=50)\n.MODEL IO_PULL UIO (DRVH=1K DRVL=1K)\n" +
        kDigitalModels + ".TRAN 5NS 90NS\n.PRINT TRAN D(YAND) D(YNAND) D(YOR) D(YNOR) D(YXOR) D(YNXOR) D(YTRI) D(WIRED)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 19u);
    // The letter of a column in the middle of each 10 ns input step (rows at 5, 15, ... 85 ns).
    const auto column = [&](const std::string& name) {
        std::string letters;
        const size_t c = static_cast<size_t>(table.Column(name));
        for (size_t row = 1; row < table.rows.size(); row += 2)
            letters += Letter(table.texts[row][c]);
        return letters;
    };
    //                            00 01 0X 10 11 1X X0 X1 XX
    EXPECT_EQ(column("D(YAND)"), "000" "01X" "0XX");
    EXPECT_EQ(column("D(YNAND)"), "111" "10X" "1XX");
    EXPECT_EQ(column("D(YOR)"), "01X" "111" "X1X");
    EXPECT_EQ(column("D(YNOR)"), "10X" "000" "X0X");
    EXPECT_EQ(column("D(YXOR)"), "01X" "10X" "XXX");
    EXPECT_EQ(column("D(YNXOR)"), "10X" "01X" "XXX");
    EXPECT_EQ(column("D(YTRI)"), "000" "11Z" "ZZZ");
    // An output at X drives with its high strength (0 for these outputs), so an open-collector
    // output with an unknown input leaves the node to the pull-up.
    EXPECT_EQ(column("D(WIRED)"), "101" "000" "101");
}

TEST_F(DigitalBatch, FailuresStopWithTheirMessage)
{
    const struct {
        const char* what;
        std::string circuit;
        const char* message;
    } cases[] = {
        {"loop of gates without delay",
         std::string("ring\nU1 STIM(1,1) $G_DPWR $G_DGND EN IO_STD 0NS 0 10NS 1\n"
                     "U2 NAND(2) $G_DPWR $G_DGND EN Y3 Y1 D0 IO_STD\nU3 INV $G_DPWR $G_DGND Y1 Y2 D0 IO_STD\n"
                     "U4 INV $G_DPWR $G_DGND Y2 Y3 D0 IO_STD\n") + kDigitalModels + ".TRAN 1NS 100NS\n.PRINT TRAN D(Y1)\n.END\n",
         "Failed to converge in specified number of iterations at time=1e-08."},
        {"stimulus loop that does not advance",
         std::string("loop\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 REPEAT FOREVER +0NS 1 +0NS 0 ENDREPEAT\n") +
             kDigitalModels + ".TRAN 1NS 100NS\n.PRINT TRAN D(A)\n.END\n",
         "The stimulus repeats for ever without advancing its time: it would never reach the end of the run."},
        {"stimulus program error",
         std::string("bad\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 10NS 2\n") + kDigitalModels +
             ".TRAN 1NS 100NS\n.PRINT TRAN D(A)\n.END\n",
         "Invalid value '2'."},
        {"stimulus width against its pins",
         std::string("width\nU1 STIM(2,1) $G_DPWR $G_DGND A B IO_STD 0NS 0\n") + kDigitalModels +
             ".TRAN 1NS 100NS\n.PRINT TRAN D(A)\n.END\n",
         "Stimulus pin count does not match format statement."},
        {"primitive not built yet",
         std::string("pindly\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0\nU2 PBTG $G_DPWR $G_DGND A A B DTG IO_STD\n") +
             kDigitalModels + ".TRAN 1NS 100NS\n.PRINT TRAN D(A)\n.END\n",
         "The digital primitive PBTG cannot be simulated yet."},
        {"delay selector that is no number",
         std::string("selector\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0\nU2 BUF $G_DPWR $G_DGND A Y D0 IO_STD MNTYMXDLY=MAX\n") +
             kDigitalModels + ".TRAN 1NS 100NS\n.PRINT TRAN D(Y)\n.END\n",
         "Invalid value 'MAX'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunWith(c.circuit, "/T"), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

} // namespace
