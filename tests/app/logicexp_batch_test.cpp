// LOGICEXP and PINDLY primitives run by the built program (transient "/T" batch lines; the .PRINT
// TRAN rows D(node) print each node's state letter):
//  - a full adder written as a LOGICEXP (an intermediate half sum, SUM and CARRY) over a stimulus
//    of all eight input combinations and an X/Z pair, its outputs given their delays by a PINDLY:
//    SUM rises after 2 ns and falls after 4 ns (CASE on TRN_LH and TRN_HL), CARRY changes after
//    5 ns when it rises together with a change of the sum input (CHANGED(SUM0,0) & TRN_LH), else
//    after 3 ns; the event lists are worked out by hand from the stimulus and the delays, in the
//    typical column and (MNTYMXDLY=3) in the maximum column, whose missing members are the
//    typical values times DIGTYMXSCALE 1.6;
//  - a LOGICEXP scheduled with the rise and fall delays of its UGATE model;
//  - a PINDLY TRISTATE: section whose enable puts the output into Z;
//  - CONSTRAINT checks: a setup and a hold violation of a SETUP_HOLD: clause with its MESSAGE and
//    a WIDTH: violation, each block with its exact lines at the hand-worked times; DIGERRLIMIT and
//    ERRORLIMIT limit them; a FREQ: clause warns once for a run of short periods; a GENERAL: clause
//    at every evaluation its WHEN holds; a PINDLY's own WIDTH: section;
//  - a sine through an A/D interface into a PINDLY with a WIDTH: check: output changes and
//    warnings at the times of the 1.5 V crossings worked out from the sine;
//  - the failure paths: syntax errors in a LOGIC: and a PINDLY: text, an undefined signal, a delay
//    expression without a final DELAY triple, the faults of constraint texts; each with its
//    message naming the part, exit code 2, nothing hangs.
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

class LogicExpBatch : public testdoubles::AcRunFixture {};

// The changes of a printed digital column as "time(ns)letter" words (times to 0.1 ns).
std::string TenthChanges(const valuetable::ValueTable& table, const std::string& column)
{
    const std::vector<double> times = table.Values("T");
    const std::vector<std::string> values = table.Texts(column);
    std::string text;
    char last = 0;
    for (size_t i = 0; i < values.size() && i < times.size(); ++i) {
        const char letter = values[i].size() == 1 ? values[i][0] : '?';
        if (letter == last)
            continue;
        last = letter;
        char word[32];
        std::snprintf(word, sizeof word, "%g%c", std::round(times[i] * 1e10) / 10.0, letter);
        text += (text.empty() ? "" : " ") + std::string(word);
    }
    return text;
}

// A B CIN: 000, 001 at 20, 111 at 40, 010 at 60, 011 at 80, 100 at 100, 101 at 120, 110 at 140,
// 000 at 160, then A = X and B = Z at 170 ns.
std::string Adder(const std::string& pinDelayOptions)
{
    return std::string("full adder\n") +
           "U1 STIM(3,111) $G_DPWR $G_DGND A B CIN IO_STD 0NS 000 20NS 001 40NS 111 60NS 010 80NS 011 100NS 100 "
           "120NS 101 140NS 110 160NS 000 170NS XZ0\n"
           "U2 LOGICEXP(3,2) $G_DPWR $G_DGND A B CIN SUM0 CARRY0 D0_GATE IO_STD\n"
           "+ LOGIC:\n"
           "+   half = { A ^ B }\n"
           "+   SUM0 = { half ^ CIN }\n"
           "+   CARRY0 = { (A & B) | (half & CIN) }\n"
           "U3 PINDLY(2,0,0) $G_DPWR $G_DGND SUM0 CARRY0 SUM CARRY IO_STD " + pinDelayOptions + "\n"
           "+ PINDLY:\n"
           "+   SUM = { CASE( TRN_LH, DELAY(1NS,2NS,-1), TRN_HL, DELAY(2NS,4NS,-1), DELAY(1NS,1NS,1NS) ) }\n"
           "+   CARRY = { CASE( CHANGED(SUM0,0) & TRN_LH, DELAY(-1,5NS,-1), DELAY(-1,3NS,-1) ) }\n"
           ".MODEL D0_GATE UGATE\n.MODEL IO_STD UIO\n"
           ".TRAN 0.1NS 180NS\n.PRINT TRAN D(A) D(B) D(CIN) D(SUM0) D(CARRY0) D(SUM) D(CARRY)\n.END\n";
}

TEST_F(LogicExpBatch, FullAdderAndPinDelaysGiveTheHandEventLists)
{
    ASSERT_EQ(RunWith(Adder(""), "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 1801u);
    // The gate model has no delays: the LOGICEXP outputs change with their inputs. At 170 ns
    // X ^ Z is X, and (X & Z) | (X & 0) is X.
    EXPECT_EQ(TenthChanges(table, "D(SUM0)"), "00 201 800 1001 1200 170X");
    EXPECT_EQ(TenthChanges(table, "D(CARRY0)"), "00 401 600 801 1000 1201 1600 170X");
    // SUM: rises 2 ns and falls 4 ns later; the change to X from "0" reads as rising.
    EXPECT_EQ(TenthChanges(table, "D(SUM)"), "00 221 840 1021 1240 172X");
    // CARRY: 5 ns where the sum input changed at the same time (80, 120 ns, and 170 ns to X),
    // 3 ns for the rise at 40 ns (sum input unchanged) and for every fall.
    EXPECT_EQ(TenthChanges(table, "D(CARRY)"), "00 431 630 851 1030 1251 1630 175X");
}

TEST_F(LogicExpBatch, LogicExpressionOutputsTakeTheGateModelDelays)
{
    // Y = ~A with TPLH 2 ns and TPHL 3 ns: A rises at 10 and falls at 30 ns.
    const std::string text = "delays\nU1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 10NS 1 30NS 0\n"
                             "U2 LOGICEXP(1,1) $G_DPWR $G_DGND A Y D_DLY IO_STD LOGIC: Y = { ~A }\n"
                             ".MODEL D_DLY UGATE (TPLHTY=2NS TPHLTY=3NS)\n.MODEL IO_STD UIO\n"
                             ".TRAN 0.5NS 50NS\n.PRINT TRAN D(A) D(Y)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    EXPECT_EQ(TenthChanges(TableOf("TNO"), "D(Y)"), "01 130 321");
}

TEST_F(LogicExpBatch, ExpressionsInsideASubcircuitNameItsLocalNodes)
{
    // The LOGIC: text names the subcircuit's own nodes; the instance connects them to A, B and Y.
    const std::string text = "subcircuit\nU1 STIM(2,11) $G_DPWR $G_DGND A B IO_STD 0NS 00 10NS 01 20NS 11 30NS 10\n"
                             "X1 A B Y HALFADD\n.SUBCKT HALFADD IN1 IN2 OUT\n"
                             "U1 LOGICEXP(2,1) $G_DPWR $G_DGND IN1 IN2 OUT D0 IO_STD LOGIC: OUT = { IN1 ^ IN2 }\n"
                             ".ENDS\n.MODEL D0 UGATE\n.MODEL IO_STD UIO\n.TRAN 1NS 40NS\n.PRINT TRAN D(Y)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    EXPECT_EQ(TenthChanges(TableOf("TNO"), "D(Y)"), "00 101 200 301");
}

TEST_F(LogicExpBatch, TheDelaySelectorPicksTheMaximumColumn)
{
    // Maximum column: SUM 2 ns * 1.6 = 3.2 ns rising, 4 ns * 1.6 = 6.4 ns falling; CARRY 8 ns and
    // 4.8 ns.
    ASSERT_EQ(RunWith(Adder("MNTYMXDLY=3"), "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    EXPECT_EQ(TenthChanges(table, "D(SUM)"), "00 23.21 86.40 103.21 126.40 173.2X");
    EXPECT_EQ(TenthChanges(table, "D(CARRY)"), "00 44.81 64.80 881 104.80 1281 164.80 178X");
}

TEST_F(LogicExpBatch, TristateEnableGivesZ)
{
    // IN: 1, 0 at 30, 1 at 70 ns; EN: 0, 1 at 10, 0 at 50, 1 at 90 ns. OUT leaves Z after 4 ns
    // (TRN_Z$), goes to Z after 6 ns (TRN_$Z), follows IN after 2 ns otherwise.
    const std::string text =
        "tristate\n"
        "U1 STIM(2,11) $G_DPWR $G_DGND IN EN IO_STD 0NS 10 10NS 11 30NS 01 50NS 00 70NS 10 90NS 11\n"
        "U2 PINDLY(1,1,0) $G_DPWR $G_DGND IN EN OUT IO_STD\n"
        "+ TRISTATE: ENABLE HI = EN\n"
        "+   OUT = { CASE( TRN_Z$, DELAY(4NS,4NS,4NS), TRN_$Z, DELAY(6NS,6NS,6NS), DELAY(2NS,2NS,2NS) ) }\n"
        ".MODEL D0_GATE UGATE\n.MODEL IO_STD UIO\n"
        ".TRAN 0.5NS 100NS\n.PRINT TRAN D(IN) D(EN) D(OUT)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    EXPECT_EQ(TenthChanges(table, "D(OUT)"), "0Z 141 320 56Z 941");
    // Active low: the same enable stream gives the opposite windows.
    std::string low = text;
    low.replace(low.find("ENABLE HI"), 9, "ENABLE LO");
    ASSERT_EQ(RunWith(low, "/T"), kExitOk) << Report();
    // 0: enabled, OUT 1 at once (operating point); 10: Z after 6; 50: enabled with IN 0, after 4;
    // 70: IN 1, after 2; 90: Z after 6.
    EXPECT_EQ(TenthChanges(TableOf("TNO"), "D(OUT)"), "01 16Z 540 721 96Z");
}

// The "Digital Warning" blocks of a numeric output, in order.
std::string LogicexpWarnings(const std::string& output)
{
    std::string blocks;
    for (size_t at = output.find("\nDigital Warning\n"); at != std::string::npos;
         at = output.find("\nDigital Warning\n", at + 1)) {
        const size_t end = output.find("\n\n", at + 1);
        blocks += output.substr(at, end == std::string::npos ? std::string::npos : end + 2 - at);
    }
    return blocks;
}

// CLK rises at 10, 30, 50 ns and falls at 20, 40, 52 ns; D rises at 27 and falls at 51 ns.
std::string Constraint(const std::string& options, const std::string& setupHoldExtra)
{
    return "constraint\n" + options +
           "U1 STIM(2,11) $G_DPWR $G_DGND CLK D IO_STD 0NS 00 10NS 10 20NS 00 27NS 01 30NS 11 40NS 01 50NS 11 51NS 10 "
           "52NS 00\n"
           "U2 CONSTRAINT(2) $G_DPWR $G_DGND CLK D IO_STD\n"
           "+ SETUP_HOLD: CLOCK LH = CLK DATA(1) = D SETUPTIME = 5NS HOLDTIME = 3NS MESSAGE = \"D must settle\"" +
           setupHoldExtra + "\n+ WIDTH: NODE = CLK MIN_HI = 8NS\n"
           ".MODEL IO_STD UIO\n.TRAN 1NS 60NS\n.PRINT TRAN D(CLK) D(D)\n.END\n";
}

// Setup at 30 ns: D changed 3 ns before the rising clock (5 ns required). Hold at 51 ns: D changed
// 1 ns after the rise at 50 ns (3 ns required). Width at 52 ns: CLK high for 2 ns (8 ns required).
// (The netlist reads the MESSAGE text in upper case, as it reads the whole line.)
constexpr const char* kSetupBlock = "\nDigital Warning\nSetup time violation at t=3e-08\nDevice U2\n"
                                    "Minimum setup time is 5e-09\nNode D, measured setup time was 3e-09\n"
                                    "D MUST SETTLE\n\n";
constexpr const char* kHoldBlock = "\nDigital Warning\n*Hold time violation at t=5.1e-08\nDevice U2\n"
                                   "Minimum hold time is 3e-09\nNode D, measured hold time was 1e-09\n"
                                   "D MUST SETTLE\n\n";
constexpr const char* kWidthBlock = "\nDigital Warning\nWidth high violation at t=5.2e-08\nDevice U2\n"
                                    "Minimum high width is 8e-09\nNode CLK, measured width was 2e-09\n\n";

TEST_F(LogicExpBatch, ConstraintSetupHoldAndWidthViolations)
{
    ASSERT_EQ(RunWith(Constraint("", ""), "/T"), kExitOk) << Report();
    EXPECT_EQ(LogicexpWarnings(Text("circuit.TNO")), std::string(kSetupBlock) + kHoldBlock + kWidthBlock);
    // DIGERRLIMIT: the first two warnings of the run.
    ASSERT_EQ(RunWith(Constraint(".OPTIONS DIGERRLIMIT=2\n", ""), "/T"), kExitOk) << Report();
    EXPECT_EQ(LogicexpWarnings(Text("circuit.TNO")), std::string(kSetupBlock) + kHoldBlock);
    // ERRORLIMIT=1: the SETUP_HOLD: clause stops after its first warning; the WIDTH: clause goes on.
    ASSERT_EQ(RunWith(Constraint("", " ERRORLIMIT = 1"), "/T"), kExitOk) << Report();
    EXPECT_EQ(LogicexpWarnings(Text("circuit.TNO")), std::string(kSetupBlock) + kWidthBlock);
    // A WHEN that never holds silences the clause.
    ASSERT_EQ(RunWith(Constraint("", " WHEN = { CLK & ~CLK }"), "/T"), kExitOk) << Report();
    EXPECT_EQ(LogicexpWarnings(Text("circuit.TNO")), std::string(kWidthBlock));
}

TEST_F(LogicExpBatch, ConstraintFrequencyAndGeneralChecks)
{
    // CLK rises at 10, 15, 20 and 40 ns: two periods of 5 ns against a minimum period of 10 ns
    // (MAXFREQ 100 MHz) warn once, at 15 ns (the falls, also 5 ns apart, find the warning
    // disarmed); the 20 ns period re-arms it. GENERAL: CLK & D holds only from 15 ns (D rose at
    // 14 ns) to 17 ns, so it warns at the one evaluation at 15 ns.
    const std::string text =
        "frequency\n"
        "U1 STIM(2,11) $G_DPWR $G_DGND CLK D IO_STD 0NS 00 10NS 10 12NS 00 14NS 01 15NS 11 17NS 01 18NS 00 20NS 10 "
        "22NS 00 40NS 10\n"
        "U2 CONSTRAINT(2) $G_DPWR $G_DGND CLK D IO_STD\n"
        "+ FREQ: NODE = CLK MAXFREQ = 100MEG\n"
        "+ GENERAL: WHEN = { CLK & D }\n"
        ".MODEL IO_STD UIO\n.TRAN 1NS 50NS\n.PRINT TRAN D(CLK)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    EXPECT_EQ(LogicexpWarnings(Text("circuit.TNO")),
              "\nDigital Warning\nMaximum frequency violation at t=1.5e-08\nDevice U2\nMinimum period is 1e-08\n"
              "Node CLK, measured period was 5e-09\n\n"
              "\nDigital Warning\nGeneral violation at t=1.5e-08\nDevice U2\n\n");
}

TEST_F(LogicExpBatch, PinDelayWithItsOwnWidthCheck)
{
    // A: 0, 1 at 10, 0 at 12, 1 at 14 ns: low for 2 ns against MIN_LO 5 ns. Y follows after 1 ns.
    const std::string text =
        "pin delay check\n"
        "U1 STIM(1,1) $G_DPWR $G_DGND A IO_STD 0NS 0 10NS 1 12NS 0 14NS 1\n"
        "U2 PINDLY(1,0,0) $G_DPWR $G_DGND A Y IO_STD\n"
        "+ PINDLY: Y = { DELAY(1NS,1NS,1NS) }\n"
        "+ WIDTH: NODE = A MIN_LO = 5NS\n"
        ".MODEL D0_GATE UGATE\n.MODEL IO_STD UIO\n.TRAN 0.5NS 20NS\n.PRINT TRAN D(A) D(Y)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    EXPECT_EQ(TenthChanges(TableOf("TNO"), "D(Y)"), "00 111 130 151");
    EXPECT_EQ(LogicexpWarnings(Text("circuit.TNO")), "\nDigital Warning\nWidth low violation at t=1.4e-08\nDevice U2\n"
                                             "Minimum low width is 5e-09\nNode A, measured width was 2e-09\n\n");
}

// A sine through an A/D interface into a PINDLY with a WIDTH: check: the output follows the
// crossings of 1.5 V after 3 ns (rising) and 7 ns (falling), and every high pulse of the input,
// 50 ns - 2 asin(0.75) / (2π 10 MHz) = 23.006 ns long, is reported against MIN_HI 60 ns.
TEST_F(LogicExpBatch, PinDelayBehindAnAtoDInterface)
{
    const std::string interfaces =
        ".SUBCKT DIGIFPWR AGND\nVP $G_DPWR AGND 5\nVG $G_DGND AGND 0\n.ENDS\n"
        ".SUBCKT ATOD A D DPWR DGND\nO1 A DGND DOUT DGTLNET=D IO_STD\n.ENDS\n"
        ".MODEL DOUT DOUTPUT (S0NAME=0 S0VLO=-10 S0VHI=1.5 S1NAME=1 S1VLO=1.5 S1VHI=10)\n"
        ".MODEL IO_STD UIO (ATOD1=ATOD ATOD2=ATOD ATOD3=ATOD ATOD4=ATOD)\n.MODEL D0 UGATE\n";
    const std::string text = "sine\nV1 IN 0 SIN(0 2 10MEG)\nR1 IN 0 1K\n"
                             "U1 PINDLY(1,0,0) $G_DPWR $G_DGND IN OUT IO_STD\n"
                             "+ PINDLY: OUT = { CASE( TRN_LH, DELAY(3NS,3NS,3NS), DELAY(7NS,7NS,7NS) ) }\n"
                             "+ WIDTH: NODE = IN MIN_HI = 60NS\n" +
                             interfaces + ".TRAN 0.1NS 400NS 0 0.1NS\n.PRINT TRAN D(OUT)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const double rise = std::asin(0.75) / (2.0 * M_PI * 10e6);
    const valuetable::ValueTable table = TableOf("TNO");
    const std::vector<double> times = table.Values("T");
    const std::vector<std::string> out = table.Texts("D(OUT)");
    std::vector<double> changes;
    for (size_t i = 1; i < out.size() && i < times.size(); ++i)
        if (out[i] != out[i - 1])
            changes.push_back(times[i]);
    ASSERT_EQ(changes.size(), 8u);
    for (size_t k = 0; k < 4; ++k) {
        // The first printed row at or after the change (0.1 ns rows), a crossing seen within 0.2 ns.
        EXPECT_NEAR(changes[2 * k], rise + 3e-9 + k * 100e-9, 0.3e-9) << k;
        EXPECT_NEAR(changes[2 * k + 1], 50e-9 - rise + 7e-9 + k * 100e-9, 0.3e-9) << k;
    }
    std::istringstream lines(LogicexpWarnings(Text("circuit.TNO")));
    std::string line;
    int blocks = 0;
    while (std::getline(lines, line)) {
        double at = 0.0, measured = 0.0;
        if (std::sscanf(line.c_str(), "Width high violation at t=%lf", &at) == 1) {
            EXPECT_NEAR(at, 50e-9 - rise + blocks * 100e-9, 0.2e-9) << line;
            ++blocks;
        }
        if (std::sscanf(line.c_str(), "Node IN, measured width was %lf", &measured) == 1) {
            EXPECT_NEAR(measured, 50e-9 - 2.0 * rise, 0.2e-9) << line;
        }
    }
    EXPECT_EQ(blocks, 4);
}

TEST_F(LogicExpBatch, FaultsAreReportedWithThePart)
{
    const std::string models = ".MODEL D0_GATE UGATE\n.MODEL IO_STD UIO\n.TRAN 1NS 20NS\n.PRINT TRAN D(Y)\n.END\n";
    const std::string stim = "U1 STIM(2,11) $G_DPWR $G_DGND A B IO_STD 0NS 00 10NS 11\n";
    struct CCase {
        const char* what;
        std::string circuit;
        const char* message;
    };
    const CCase cases[] = {
        {"LOGIC: syntax", "f\n" + stim + "U2 LOGICEXP(2,1) $G_DPWR $G_DGND A B Y D0_GATE IO_STD LOGIC: Y = { A & }\n" + models,
         "Error Expecting 'operand' but found 'Nothing'.\n\tPart:\tU2\n"},
        {"LOGIC: missing", "f\n" + stim + "U2 LOGICEXP(2,1) $G_DPWR $G_DGND A B Y D0_GATE IO_STD Y = { A & B }\n" + models,
         "Error Must specify LOGIC:.\n\tPart:\tU2\n"},
        {"undefined signal", "f\n" + stim + "U2 LOGICEXP(2,1) $G_DPWR $G_DGND A B Y D0_GATE IO_STD LOGIC: Y = { A & Q }\n" + models,
         "Error Unknown identifier 'Q'.\n\tPart:\tU2\n"},
        {"assignment to an input", "f\n" + stim + "U2 LOGICEXP(2,1) $G_DPWR $G_DGND A B Y D0_GATE IO_STD LOGIC: B = { A }\n" + models,
         "Error Can't assign value to input 'B'.\n\tPart:\tU2\n"},
        {"PINDLY: rule before a section",
         "f\n" + stim + "U2 PINDLY(1,0,0) $G_DPWR $G_DGND A Y IO_STD Y = { DELAY(1NS,2NS,3NS) }\n" + models,
         "Error Must specify BOOLEAN:, PINDLY:, TRISTATE:, SETUP_HOLD:, WIDTH:, FREQ:, or GENERAL:\n\tPart:\tU2\n"},
        {"PINDLY: syntax", "f\n" + stim + "U2 PINDLY(1,0,0) $G_DPWR $G_DGND A Y IO_STD PINDLY: Y = { DELAY(1NS 2NS) }\n" + models,
         "Error Expecting ',' but found '2NS'.\n\tPart:\tU2\n"},
        {"PINDLY: undefined signal",
         "f\n" + stim + "U2 PINDLY(1,0,0) $G_DPWR $G_DGND A Y IO_STD PINDLY: Y = { CASE(CHANGED(Q,0), DELAY(1NS,1NS,1NS), DELAY(2NS,2NS,2NS)) }\n" + models,
         "Error Unknown identifier 'Q'.\n\tPart:\tU2\n"},
        {"delay that does not evaluate",
         "f\n" + stim + "U2 PINDLY(1,0,0) $G_DPWR $G_DGND A Y IO_STD PINDLY: Y = { CASE(TRN_LH, DELAY(1NS,2NS,3NS)) }\n" + models,
         "Error The delay expression gives no delay: it must end with a DELAY(minimum,typical,maximum) triple.\n\tPart:\tU2\n"},
        {"output that is not an output pin",
         "f\n" + stim + "U2 PINDLY(1,0,0) $G_DPWR $G_DGND A Y IO_STD PINDLY: A = { DELAY(1NS,2NS,3NS) }\n" + models,
         "Error Can't assign expression to 'A'.\n\tPart:\tU2\n"},
        {"enable that is not an enable pin",
         "f\n" + stim + "U2 PINDLY(1,1,0) $G_DPWR $G_DGND A B Y IO_STD TRISTATE: ENABLE HI = A Y = { DELAY(1NS,2NS,3NS) }\n" + models,
         "Error Can't assign 'A' to ENABLE.\n\tPart:\tU2\n"},
        {"check item of another section",
         "f\n" + stim + "U2 PINDLY(1,0,0) $G_DPWR $G_DGND A Y IO_STD PINDLY: Y = { DELAY(1NS,2NS,3NS) } "
                        "WIDTH: NODE = A MAXFREQ = 5MEG\n" + models,
         "Error Unknown format 'MAXFREQ' in Constraint.\n\tPart:\tU2\n"},
        {"constraint item before a section", "f\n" + stim + "U2 CONSTRAINT(2) $G_DPWR $G_DGND A B IO_STD NODE = A\n" + models,
         "Error Must specify BOOLEAN:, SETUP_HOLD:, WIDTH:, FREQ:, or GENERAL:\n\tPart:\tU2\n"},
        {"constraint node that is not a pin",
         "f\n" + stim + "U2 CONSTRAINT(2) $G_DPWR $G_DGND A B IO_STD WIDTH: NODE = Q MIN_HI = 1NS\n" + models,
         "Error Node 'Q' must be an input node.\n\tPart:\tU2\n"},
        {"constraint DATA(0)",
         "f\n" + stim + "U2 CONSTRAINT(2) $G_DPWR $G_DGND A B IO_STD SETUP_HOLD: CLOCK LH = A DATA(0) = B\n" + models,
         "Error Illegal range '0' value for DATA().\n\tPart:\tU2\n"},
        {"constraint clock edge apart",
         "f\n" + stim + "U2 CONSTRAINT(2) $G_DPWR $G_DGND A B IO_STD SETUP_HOLD: CLOCK L H = A DATA(1) = B\n" + models,
         "Error Expecting 'LH or HL' but found 'L' after value 'CLOCK'.\n\tPart:\tU2\n"},
        {"constraint WHEN with an undefined signal",
         "f\n" + stim + "U2 CONSTRAINT(2) $G_DPWR $G_DGND A B IO_STD GENERAL: WHEN = { A & Q }\n" + models,
         "Error Unknown identifier 'Q'.\n\tPart:\tU2\n"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunWith(c.circuit, "/T"), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
    }
}

} // namespace
