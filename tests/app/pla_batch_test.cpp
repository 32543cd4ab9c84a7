// Programmable logic arrays run by the built program (transient "/T" batch lines; .PRINT TRAN
// D(node) rows print each node's state letter):
//  - a 4-bit counter: four D flip-flops clocked by a STIM, their next state computed by a PLANDC of
//    product terms and a PLOR that sums them, both programmed from one JEDEC file
//    (data/digital/counter4.jed, the equations in its header; the OR array's UPLD model places its
//    fuses at OFFSET=80). The count runs 0 to 15 and wraps; every change time is worked out by hand
//    from the clock edges and the flip-flop and array delays;
//  - the twelve array kinds programmed by DATA texts over inputs that walk through 0, 1, X and Z,
//    against the tables of the array logic (one run);
//  - the failure paths: a missing JEDEC file, a map with too few fuses for the array, bad fields, a
//    line with too few nodes for the array, a bad DATA radix and digit; each with its message (with the JEDEC file and line where there is one) and
//    exit code 2, none hangs.
#include "digital_columns.h"
#include "ac_run_fixture.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using digitalcolumns::Letter;
using digitalcolumns::Changes;

class PlaBatch : public testdoubles::AcRunFixture {
protected:
    void CopyFixture(const std::string& name)
    {
        std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/digital/" + name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

constexpr const char* kCounter =
    "counter\n"
    "* the clock: 0, then 1 at 10 ns and every 20 ns after, 0 in between\n"
    "U0 STIM(1,1) $G_DPWR $G_DGND CLK IO_STD 0NS 0 REPEAT FOREVER +10NS 1 +10NS 0 ENDREPEAT\n"
    "U1 DFF(4) $G_DPWR $G_DGND $D_HI $D_HI CLK D0 D1 D2 D3 Q0 Q1 Q2 Q3 QB0 QB1 QB2 QB3 D_FF IO_STD\n"
    "U2 PLANDC(4,10) $G_DPWR $G_DGND Q0 Q1 Q2 Q3 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 PLA_AND IO_STD\n"
    "+ FILE=counter4.jed\n"
    "U3 PLOR(10,4) $G_DPWR $G_DGND P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 D0 D1 D2 D3 PLA_OR IO_STD\n"
    "+ FILE=\"counter4.jed\"\n"
    ".MODEL D_FF UEFF (TPCLKQLHTY=1NS TPCLKQHLTY=1NS)\n"
    ".MODEL PLA_AND UPLD (TPLHTY=2NS TPHLTY=4NS)\n"
    ".MODEL PLA_OR UPLD (TPLHTY=3NS TPHLTY=4NS OFFSET=80)\n"
    ".MODEL IO_STD UIO\n"
    ".OPTIONS DIGINITSTATE=0\n"
    ".TRAN 1NS 400NS\n"
    ".PRINT TRAN D(CLK) D(Q0) D(Q1) D(Q2) D(Q3) D(D0) D(D3)\n"
    ".END\n";

TEST_F(PlaBatch, FourBitCounterFromAJedecMapCountsAndWraps)
{
    CopyFixture("counter4.jed");
    ASSERT_EQ(RunWith(kCounter, "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 401u);
    // Rising clock edges at 10 + 20 m ns (m = 0 ... 19); each loads the next count 1 ns later.
    // Q0 toggles at every edge, Q1 every second, Q2 every fourth, Q3 every eighth.
    EXPECT_EQ(Changes(table, "D(Q0)"),
              "00 111 310 511 710 911 1110 1311 1510 1711 1910 2111 2310 2511 2710 2911 3110 3311 3510 3711 3910");
    EXPECT_EQ(Changes(table, "D(Q1)"), "00 311 710 1111 1510 1911 2310 2711 3110 3511 3910");
    EXPECT_EQ(Changes(table, "D(Q2)"), "00 711 1510 2311 3110 3911");
    EXPECT_EQ(Changes(table, "D(Q3)"), "00 1511 3110");
    // D0 = /Q0 through the AND array (rise 2 ns, fall 4 ns) and the OR array (rise 3 ns, fall 4 ns):
    // 1 from the operating point on (Q0 starts at 0); a rise of Q0 at 20 m + 11 ns makes it fall
    // 8 ns later, a fall of Q0 makes it rise 5 ns later.
    EXPECT_EQ(Changes(table, "D(D0)"),
              "01 190 361 590 761 990 1161 1390 1561 1790 1961 2190 2361 2590 2761 2990 3161 3390 3561 3790 3961");
    // D3 rises when the count reaches 7 (131 ns: the term /Q3 Q2 Q1 Q0 at 133, the sum at 136), stays
    // 1 through 8 to 14 (at 151 the terms Q3 /Qk rise at 153, before /Q3 Q2 Q1 Q0 falls at 155) and
    // falls when the count reaches 15 (291 ns: the terms at 295, the sum at 299).
    EXPECT_EQ(Changes(table, "D(D3)"), "00 1361 2990");
    // The count in the middle of every clock period (rows at 20 m + 5 ns, before the edge at 20 m +
    // 10): 0 before the first edge, then m, modulo 16.
    const std::vector<double> times = table.Values("T");
    const char* bits[4] = {"D(Q0)", "D(Q1)", "D(Q2)", "D(Q3)"};
    std::vector<std::vector<std::string>> q;
    for (const char* b : bits)
        q.push_back(table.Texts(b));
    for (int m = 0; m < 20; ++m) {
        const size_t row = static_cast<size_t>(20 * m + 5);
        ASSERT_LT(row, times.size());
        int count = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = Letter(q[static_cast<size_t>(k)][row]);
            ASSERT_TRUE(c == '0' || c == '1') << m;
            count += c == '1' ? 1 << k : 0;
        }
        EXPECT_EQ(count, m % 16) << "period " << m;
    }
}

TEST_F(PlaBatch, EveryArrayKindOverZeroOneUnknownAndHighImpedance)
{
    // A and B walk through every pair of 0, 1, X and Z, 10 ns each. The plain kinds read A and B
    // (DATA B$11$); the complemented kinds read A and NOT B (fuse pairs 10 01). A Z input is unknown.
    const char* states = "01XZ";
    std::string stim = "U0 STIM(2,11) $G_DPWR $G_DGND A B IO_STD";
    for (int i = 0; i < 16; ++i)
        stim += " " + std::to_string(10 * i) + "NS " + states[i / 4] + states[i % 4];
    const char* kinds[12] = {"PLAND", "PLOR", "PLXOR", "PLNAND", "PLNOR", "PLNXOR",
                             "PLANDC", "PLORC", "PLXORC", "PLNANDC", "PLNORC", "PLNXORC"};
    std::string text = "kinds\n" + stim + "\n";
    std::string print = ".PRINT TRAN";
    for (int k = 0; k < 12; ++k) {
        const bool complemented = k >= 6;
        text += "U" + std::to_string(k + 1) + " " + kinds[k] + "(2,1) $G_DPWR $G_DGND A B Y" + std::to_string(k + 1) +
                " PLA0 IO_STD DATA=B$" + (complemented ? "1001" : "11") + "$\n";
        print += " D(Y" + std::to_string(k + 1) + ")";
    }
    text += ".MODEL PLA0 UPLD\n.MODEL IO_STD UIO\n.TRAN 5NS 160NS\n" + print + "\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 33u);
    // The tables over 0 1 X Z (rows the first term, columns the second).
    const char* andTable[4] = {"0000", "01XX", "0XXX", "0XXX"};
    const char* orTable[4] = {"01XX", "1111", "X1XX", "X1XX"};
    const char* xorTable[4] = {"01XX", "10XX", "XXXX", "XXXX"};
    const char* const* tables[3] = {andTable, orTable, xorTable};
    const auto index = [&](char c) { return static_cast<int>(std::string(states).find(c)); };
    const auto notOf = [](char c) { return c == '0' ? '1' : c == '1' ? '0' : 'X'; };
    for (int k = 0; k < 12; ++k) {
        const std::vector<std::string> cells = table.Texts("D(Y" + std::to_string(k + 1) + ")");
        ASSERT_EQ(cells.size(), 33u);
        const bool inverted = (k % 6) >= 3, complemented = k >= 6;
        for (int i = 0; i < 16; ++i) {
            const char a = states[i / 4], b = states[i % 4];
            const char term = complemented ? notOf(b) : b;
            char expected = tables[k % 3][index(a)][index(term)];
            if (inverted)
                expected = notOf(expected);
            EXPECT_EQ(Letter(cells[static_cast<size_t>(2 * i + 1)]), expected)
                << kinds[k] << " A=" << a << " B=" << b;
        }
    }
}

// An array's AND and OR are the gates' AND and OR: on every pair of 0, 1, R, F, X and Z the PLAND,
// PLOR, PLNAND and PLNOR outputs equal those of AND, OR, NAND and NOR gates on the same nodes. The
// arrays gave "F" for a rising and a falling input, where the gates give "X".
TEST_F(PlaBatch, ArraysAndGatesAgreeOnEveryPairOfStates)
{
    const char* states = "01RFXZ";
    std::string stim = "U0 STIM(2,11) $G_DPWR $G_DGND A B IO_STD";
    for (int i = 0; i < 36; ++i)
        stim += " " + std::to_string(10 * i) + "NS " + states[i / 6] + states[i % 6];
    const char* pairs[4][2] = {{"PLAND", "AND"}, {"PLOR", "OR"}, {"PLNAND", "NAND"}, {"PLNOR", "NOR"}};
    std::string text = "arrays and gates\n" + stim + "\n";
    std::string print = ".PRINT TRAN";
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k + 1);
        text += "UP" + n + " " + pairs[k][0] + "(2,1) $G_DPWR $G_DGND A B P" + n + " PLA0 IO_STD DATA=B$11$\n";
        text += "UG" + n + " " + pairs[k][1] + "(2) $G_DPWR $G_DGND A B G" + n + " GATE0 IO_STD\n";
        print += " D(P" + n + ") D(G" + n + ")";
    }
    text += ".MODEL PLA0 UPLD\n.MODEL GATE0 UGATE\n.MODEL IO_STD UIO\n.TRAN 5NS 360NS\n" + print + "\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const valuetable::ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 73u);
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k + 1);
        const std::vector<std::string> arrays = table.Texts("D(P" + n + ")");
        const std::vector<std::string> gates = table.Texts("D(G" + n + ")");
        ASSERT_EQ(arrays.size(), 73u);
        ASSERT_EQ(gates.size(), 73u);
        for (int i = 0; i < 36; ++i)
            EXPECT_EQ(Letter(arrays[static_cast<size_t>(2 * i + 1)]), Letter(gates[static_cast<size_t>(2 * i + 1)]))
                << pairs[k][0] << " A=" << states[i / 6] << " B=" << states[i % 6];
    }
}

TEST_F(PlaBatch, FailuresStopWithTheirMessage)
{
    const std::string tail = ".MODEL PLA0 UPLD\n.MODEL IO_STD UIO\n.TRAN 1NS 100NS\n.PRINT TRAN D(Y)\n.END\n";
    const std::string stim = "U0 STIM(2,11) $G_DPWR $G_DGND A B IO_STD 0NS 00 10NS 11\n";
    const auto array = [&](const std::string& kind, const std::string& pins, const std::string& program) {
        return "pla\n" + stim + "U1 " + kind + " $G_DPWR $G_DGND " + pins + " PLA0 IO_STD " + program + "\n" + tail;
    };
    const struct {
        const char* what;
        std::string circuit;
        const char* file;      // a JEDEC file written beside the circuit
        const char* content;
        std::vector<std::string> messages;
    } cases[] = {
        {"missing JEDEC file", array("PLAND(2,1)", "A B Y", "FILE=nosuch.jed"), nullptr, nullptr,
         {"No such file or directory 'NOSUCH.JED'", "Searched:", "U1"}},
        {"map with too few fuses for the array", array("PLAND(2,2)", "A B Y Y2", "FILE=short.jed"), "short.jed",
         "short map\n*QF3*F0*L0 000*\n", {"PLA file has too much data.", "short.jed", "U1"}},
        {"default field neither 0 nor 1", array("PLAND(2,1)", "A B Y", "FILE=bad.jed"), "bad.jed",
         "bad default\n*QF2*\nF2*\nL0 00*\n", {"Illegal default fuse state field.", "bad.jed", "JEDEC line:\t3\n"}},
        {"illegal bit in an L field", array("PLOR(2,1)", "A B Y", "FILE=bit.jed"), "bit.jed",
         "header\n*\nQF2*\nF1*\nL0 0x*\n", {"Illegal value 'x' in program data.", "bit.jed", "JEDEC line:\t5\n"}},
        {"fuse left undefined", array("PLAND(2,1)", "A B Y", "FILE=hole.jed"), "hole.jed", "h*QF2*L1 0*",
         {"Address 0 has not been defined.", "Either define with K or L, or default with F.", "hole.jed"}},
        {"second QF", array("PLAND(2,1)", "A B Y", "FILE=twice.jed"), "twice.jed", "h*QF2*QF2*F0*L0 0*",
         {"Only one QF allowed.", "twice.jed"}},
        {"QF and F without data", array("PLAND(2,1)", "A B Y", "FILE=empty.jed"), "empty.jed", "h*QF16*F0*",
         {"No data.", "empty.jed"}},
        {"a line with fewer nodes than the array's inputs and outputs", array("PLAND(2,1)", "A B", "DATA=B$11$"),
         nullptr, nullptr, {"Extra text '=B$11$' found.", "U1"}},
        {"DATA without a radix letter", array("PLAND(2,1)", "A B Y", "DATA=H$11$"), nullptr, nullptr,
         {"Radix flag must be 'B','O', or 'X'.", "U1"}},
        {"DATA digit beyond the radix", array("PLXOR(2,1)", "A B Y", "DATA=O$19$"), nullptr, nullptr,
         {"Illegal value '9' in program data."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file)
            WriteBytes(dir / c.file, c.content);
        EXPECT_EQ(RunWith(c.circuit, "/T"), kExitErrors) << Report();
        for (const std::string& message : c.messages)
            EXPECT_NE(Report().find(message), std::string::npos) << message << "\n" << Report();
    }
}

} // namespace
