// Points where the dialects a netlist may be written in differ, through the built program, against
// hand values and ngspice-39 (the numbers quoted came from `ngspice -b` on the same deck with a
// .control block that runs it and prints the nodes):
//  - SPICE3's switch models SW and CSW: ROFF not given is 1/GMIN, VT and VH (IT and IH) not given
//    are 0;
//  - MOSFET lines without NRD or NRS: one square each of RSH in a SPICE3 text (the options DEFNRD
//    and DEFNRS when a statement gives them), the options' squares elsewhere, with a warning in a
//    text of unknown dialect;
//  - a node named GND: ground in SPICE3 and HSPICE texts, a node of its own in PSpice's and ours,
//    with a warning in a text of unknown dialect;
//  - .OPTIONS SCALE: the unit of MOSFET lines' L, W, PD and PS (AD and AS in its square), applied
//    before a binned model is chosen.
#include "program_batch.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class DialectBatch : public ProgramBatchTest {
protected:
    DialectBatch() : ProgramBatchTest("field") {}

    // The one table of a run's numeric output.
    valuetable::ValueTable Table(const std::string& output)
    {
        const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Text(output));
        EXPECT_EQ(tables.size(), 1u) << Text(output);
        return tables.empty() ? valuetable::ValueTable{} : tables[0];
    }
    // The value of a column in the row whose first column is at (within 1e-12 relative).
    double ValueAt(const valuetable::ValueTable& table, const std::string& column, double at)
    {
        const int c = table.Column(column);
        EXPECT_GE(c, 0) << column;
        for (const std::vector<double>& row : table.rows)
            if (c >= 0 && std::fabs(row[0] - at) <= 1e-12 * std::max(1.0, std::fabs(at)))
                return row[static_cast<size_t>(c)];
        ADD_FAILURE() << column << " has no row at " << at;
        return -1e300;
    }
};

// A hold capacitor behind a SPICE3 SW switch without ROFF: the switch opens at 1 us, the input falls
// to 0 at 2 us, and the 1 pF droops through ROFF = 1/GMIN = 1e12 ohm (tau = 1 s). The switch was
// 1 MEG open (tau = 1 us), so the held value was gone within microseconds. By hand
// V(t) = exp(-(t - 2 us)/1 s): 0.995015 at 5 ms, 0.990052 at 10 ms (ngspice: 9.950145e-01,
// 9.900518e-01).
TEST_F(DialectBatch, ASpice3SwitchWithoutRoffHoldsItsCapacitor)
{
    const std::string deck = "* hold\nV1 IN 0 PWL(0 1 2u 1 2.001u 0)\nVC CTRL 0 PWL(0 1 1u 1 1.001u 0)\n"
                             "S1 IN HOLD CTRL 0 SWM\nC1 HOLD 0 1p\n.MODEL SWM SW(VT=0.5 VH=0.1 RON=1)\n"
                             ".TRAN 1m 10m 0 10u\n.PRINT TRAN V(HOLD)\n.END\n";
    ASSERT_EQ(RunText("hold.cir", deck), 0) << Everything();
    const valuetable::ValueTable table = Table("hold.TNO");
    for (const double t : {5e-3, 10e-3})
        EXPECT_NEAR(ValueAt(table, "V(HOLD)", t), std::exp(-(t - 2.0005e-6)), 2e-6) << "at " << t;
}

// SW and CSW models that give only RON switch at a control of 0 (VT = VH = 0, IT = IH = 0) and are
// off at 1/GMIN. The PSpice defaults (VON 1, VOFF 0 and ION 1 mA, IOFF 0, ROFF 1 MEG) put a control
// of 0.5 V or 0.5 mA in the middle of the smooth transition, 1k ohm. Each switch feeds 1k from
// 1 V: on 1000/1001 V, off 1000/(1000 + 1e12) V (ngspice: 9.990010e-01 and 1.000000e-09).
TEST_F(DialectBatch, Spice3SwitchModelsTakeSpice3Defaults)
{
    const std::string deck = "* switches\nV1 IN 0 DC 1\nVC CTRL 0 DC 0.5\nVN NEG 0 DC -0.5\n"
                             "S1 IN A CTRL 0 SWM\nR1 A 0 1k\nS2 IN B NEG 0 SWM\nR2 B 0 1k\n"
                             "I1 0 M DC 0.5m\nVW M 0 DC 0\nW1 IN C VW CSWM\nR3 C 0 1k\n"
                             "I2 M2 0 DC 0.5m\nVW2 M2 0 DC 0\nW2 IN D VW2 CSWM\nR4 D 0 1k\n"
                             ".MODEL SWM SW(RON=1)\n.MODEL CSWM CSW(RON=1)\n.DC V1 1 1 1\n"
                             ".PRINT DC V(A) V(B) V(C) V(D)\n.END\n";
    ASSERT_EQ(RunText("switches.cir", deck, "/D"), 0) << Everything();
    const valuetable::ValueTable table = Table("switches.DNO");
    const struct {
        const char* node;
        double volts;
    } cases[] = {{"V(A)", 1000.0 / 1001.0}, {"V(B)", 1000.0 / (1000.0 + 1e12)},
                 {"V(C)", 1000.0 / 1001.0}, {"V(D)", 1000.0 / (1000.0 + 1e12)}};
    for (const auto& c : cases)
        EXPECT_NEAR(ValueAt(table, c.node, 1.0), c.volts, 1e-6 * c.volts) << c.node;
}

// The drain current of a level 1 MOSFET in saturation behind a source resistance rs:
// i = k·(vov - rs·i)², k = KP·W/(2·L), the root below k·vov².
double SaturatedCurrent(double k, double vov, double rs)
{
    if (rs == 0.0)
        return k * vov * vov;
    const double a = k * rs * rs, b = -(2.0 * k * vov * rs + 1.0), c = k * vov * vov;
    return (-b - std::sqrt(b * b - 4.0 * a * c)) / (2.0 * a);
}

constexpr const char* kSpice3Tag = ";$SpiceType=SPICE3\n";

// Level 1 at VGS = 3 V, VTO = 1 V, KP = 50u, W/L = 10 (k = 250 uA/V²), RSH = 100 ohm: M1 gives no
// NRD or NRS, M2 gives NRD=1 NRS=1. SPICE3 takes one square each, RS = RD = 100 ohm; the line's
// squares were the options' 0, so M1 drew k·2² = 1 mA (ngspice: 9.109770e-04 for both).
const char* const kSquaresDeck = "* squares\nVD D 0 DC 5\nVG G 0 DC 3\nV1 D A1 DC 0\nV2 D A2 DC 0\n"
                                 "M1 A1 G 0 0 NM L=10u W=100u\nM2 A2 G 0 0 NM L=10u W=100u NRD=1 NRS=1\n"
                                 "M3 D G 0 0 NM L=10u W=100u\n.MODEL NM NMOS LEVEL=1 VTO=1 KP=50u RSH=100\n"
                                 ".DC VD 5 5 1\n.PRINT DC I(V1) I(V2)\n";

TEST_F(DialectBatch, ASpice3MosfetWithoutNrdTakesOneSquareOfRsh)
{
    constexpr double k = 0.5 * 50e-6 * 10.0;
    ASSERT_EQ(RunText("squares.cir", std::string(kSquaresDeck) + ".END\n" + kSpice3Tag, "/D"), 0) << Everything();
    valuetable::ValueTable table = Table("squares.DNO");
    EXPECT_NEAR(ValueAt(table, "I(V1)", 5.0), SaturatedCurrent(k, 2.0, 100.0), 1e-9);
    EXPECT_NEAR(ValueAt(table, "I(V2)", 5.0), SaturatedCurrent(k, 2.0, 100.0), 1e-9);
    EXPECT_NEAR(SaturatedCurrent(k, 2.0, 100.0), 9.109770e-04, 1e-9);
    // DEFNRD and DEFNRS that a statement gives hold in a SPICE3 text too: two squares, 200 ohm.
    ASSERT_EQ(RunText("options.cir", std::string(kSquaresDeck) + ".OPTIONS DEFNRD=2 DEFNRS=2\n.END\n" + kSpice3Tag,
                      "/D"),
              0)
        << Everything();
    table = Table("options.DNO");
    EXPECT_NEAR(ValueAt(table, "I(V1)", 5.0), SaturatedCurrent(k, 2.0, 200.0), 1e-9);
    EXPECT_NEAR(ValueAt(table, "I(V2)", 5.0), SaturatedCurrent(k, 2.0, 100.0), 1e-9);

    // The other families that read the line the same way: levels 2 and 3 and BSIM3 without NRD and
    // NRS draw what they draw with NRD=1 NRS=1 (VGS 1.5 V, VDS 2 V, RSH 100; ngspice:
    // 2.382304e-04, 2.382304e-04, 7.677017e-10).
    const struct {
        const char* model;
        double ngspice;
    } families[] = {{"LEVEL=2 VTO=0.5 KP=50u", 2.382304e-04}, {"LEVEL=3 VTO=0.5 KP=50u", 2.382304e-04},
                    {"LEVEL=8", 7.677017e-10}};
    for (const auto& family : families) {
        const std::string deck = std::string("* family\nVD D 0 DC 2\nVG G 0 DC 1.5\nV1 D A1 DC 0\nV2 D A2 DC 0\n") +
                                 "M1 A1 G 0 0 NM L=1u W=10u\nM2 A2 G 0 0 NM L=1u W=10u NRD=1 NRS=1\n" +
                                 ".MODEL NM NMOS " + family.model + " RSH=100\n.DC VD 2 2 1\n" +
                                 ".PRINT DC I(V1) I(V2)\n.END\n" + kSpice3Tag;
        ASSERT_EQ(RunText("family.cir", deck, "/D"), 0) << family.model << Everything();
        table = Table("family.DNO");
        const double lineless = ValueAt(table, "I(V1)", 2.0);
        EXPECT_NEAR(lineless, ValueAt(table, "I(V2)", 2.0), 1e-9 * std::fabs(lineless)) << family.model;
        EXPECT_NEAR(lineless, family.ngspice, 2e-6 * family.ngspice) << family.model;
    }
}

// A text of unknown dialect keeps the options' squares (0: M1 draws 1 mA) and says so once for the
// model, naming the first part, at its line; a PSpice text keeps them without a word.
TEST_F(DialectBatch, AMosfetWithoutNrdInATextOfUnknownDialectIsTold)
{
    constexpr double k = 0.5 * 50e-6 * 10.0;
    ASSERT_EQ(RunText("unknown.cir", std::string(kSquaresDeck) + ".END\n", "/D"), 0) << Everything();
    const valuetable::ValueTable table = Table("unknown.DNO");
    EXPECT_NEAR(ValueAt(table, "I(V1)", 5.0), SaturatedCurrent(k, 2.0, 0.0), 1e-9);
    EXPECT_NEAR(ValueAt(table, "I(V2)", 5.0), SaturatedCurrent(k, 2.0, 100.0), 1e-9);
    const std::string warning = "Warning MOSFET M1 (model NM) gives no NRD or NRS: its drain and source take DEFNRD=0 "
                                "and DEFNRS=0 squares of RSH, where SPICE3 takes 1.";
    EXPECT_TRUE(ReportHas(warning)) << Report();
    EXPECT_TRUE(ReportHas("Line:\t6")) << Report();
    EXPECT_FALSE(ReportHas("MOSFET M3")) << Report();

    ASSERT_EQ(RunText("pspice.cir", std::string(kSquaresDeck) + ".END\n;$SpiceType=PSPICE\n", "/D"), 0)
        << Everything();
    EXPECT_NEAR(ValueAt(Table("pspice.DNO"), "I(V1)", 5.0), SaturatedCurrent(k, 2.0, 0.0), 1e-9);
    EXPECT_FALSE(ReportHas("gives no NRD")) << Report();
}

// 1 V into 1k, then 1k to GND and 3k to gnd: grounded, V(OUT) = 750/1750 V; as a node of its own
// GND carries nothing and V(OUT) = 1 V. It was a node of its own in every dialect, without a word.
TEST_F(DialectBatch, ANodeNamedGndIsGroundWhereTheDialectSaysSo)
{
    const std::string deck = "* gnd\nV1 IN 0 DC 1\nR1 IN OUT 1k\nR2 OUT GND 1k\nR3 OUT gnd 3k\n.DC V1 1 1 1\n"
                             ".PRINT DC V(OUT)\n.END\n";
    const std::string warning = "Warning The node GND is a node of its own here, not ground (SPICE3 and HSPICE take "
                                "it for ground). Name ground 0, or mark a SPICE3 text with ;$SpiceType=SPICE3.";
    const struct {
        const char* tag;
        double volts;
        bool told;
    } cases[] = {{"", 1.0, true},
                 {";$SpiceType=SPICE3\n", 750.0 / 1750.0, false},
                 {";$SpiceType=HSPICE\n", 750.0 / 1750.0, false},
                 {";$SpiceType=PSPICE\n", 1.0, false}};
    for (const auto& c : cases) {
        ASSERT_EQ(RunText("gnd.cir", deck + c.tag, "/D"), 0) << c.tag << Everything();
        EXPECT_NEAR(ValueAt(Table("gnd.DNO"), "V(OUT)", 1.0), c.volts, 1e-6) << c.tag;
        EXPECT_EQ(ReportHas(warning), c.told) << c.tag << Report();
        if (c.told) {
            EXPECT_TRUE(ReportHas("Part:\tR2") && ReportHas("Line:\t4")) << Report();
        }
    }

    // Inside a subcircuit and on a subcircuit call's pin too: 1k from IN to OUT, 1k to GND inside
    // DIV and the 1k of LOAD from OUT to GND, 1/3 V.
    const std::string calls = "* calls\nV1 IN 0 DC 1\nX1 IN OUT DIV\nX2 OUT GND LOAD\n.SUBCKT DIV A B\nR1 A B 1k\n"
                              "R2 B GND 1k\n.ENDS\n.SUBCKT LOAD P M\nR1 P M 1k\n.ENDS\n.DC V1 1 1 1\n"
                              ".PRINT DC V(OUT)\n.END\n;$SpiceType=SPICE3\n";
    ASSERT_EQ(RunText("calls.cir", calls, "/D"), 0) << Everything();
    EXPECT_NEAR(ValueAt(Table("calls.DNO"), "V(OUT)", 1.0), 1.0 / 3.0, 1e-6);

    // A text of unknown dialect grounded only by GND fails for want of ground, and the warning
    // says why.
    const std::string floating = "* floating\nV1 IN GND DC 1\nR1 IN OUT 1k\nR2 OUT GND 1k\n.DC V1 1 1 1\n"
                                 ".PRINT DC V(OUT)\n.END\n";
    EXPECT_EQ(RunText("floating.cir", floating, "/D"), 2) << Everything();
    EXPECT_TRUE(ReportHas("The SPICE circuit is missing a ground node.")) << Report();
    EXPECT_TRUE(ReportHas(warning)) << Report();
}

// The same circuit with L=10 W=100 AD=100 AS=100 under SCALE=1u and with L=10u W=100u AD=100p
// AS=100p: M1 (LD = 1u, Leff = 8u) draws KP/2·(W/Leff)·(VGS - VTO)² = 25u·12.5·4 = 1.25 mA, and
// M2's two junctions, forward at 0.6 V, JS·AD·(exp(0.6/Vt) - 1) each (ngspice: 1.250000e-03 and
// 2.374393e-04 for both). SCALE was an unknown option: the lengths were metres (M1 drew 1 mA).
TEST_F(DialectBatch, ScaleIsTheUnitOfAMosfetLinesGeometry)
{
    const auto deck = [](const char* option, const char* m1, const char* m2) {
        return std::string("* scale\n") + option + "VD D 0 DC 5\nVG G 0 DC 3\nV1 D A1 DC 0\nVB B 0 DC 0.6\n" +
               "VBB B B2 DC 0\nM1 A1 G 0 0 NM " + m1 + "\nM2 0 0 0 B2 NJ " + m2 + "\n" +
               ".MODEL NM NMOS LEVEL=1 VTO=1 KP=50u LD=1u\n.MODEL NJ NMOS LEVEL=1 VTO=1 KP=50u JS=1e-4\n" +
               ".DC VD 5 5 1\n.PRINT DC I(V1) I(VBB)\n.END\n";
    };
    const double vt = 1.38064852e-23 * 300.15 / 1.6021766208e-19;
    const double junctions = 2.0 * 1e-4 * 100e-12 * (std::exp(0.6 / vt) - 1.0);
    EXPECT_NEAR(junctions, 2.374393e-04, 2e-6 * junctions);
    for (const std::string& text : {deck(".OPTIONS SCALE=1u\n", "L=10 W=100", "L=10 W=100 AD=100 AS=100"),
                                    deck("", "L=10u W=100u", "L=10u W=100u AD=100p AS=100p")}) {
        ASSERT_EQ(RunText("scale.cir", text, "/D"), 0) << Everything();
        const valuetable::ValueTable table = Table("scale.DNO");
        EXPECT_NEAR(ValueAt(table, "I(V1)", 5.0), 25e-6 * 12.5 * 4.0, 1e-9) << text;
        EXPECT_NEAR(ValueAt(table, "I(VBB)", 5.0), junctions, 1e-6 * junctions) << text;
    }
    // A factor that is not positive is refused at its statement.
    EXPECT_EQ(RunText("zero.cir", deck(".OPTIONS SCALE=0\n", "L=10 W=100", "L=10 W=100"), "/D"), 2) << Everything();
    EXPECT_TRUE(ReportHas("Bad value following SCALE.")) << Report();
}

// Binned BSIM3 and BSIM4 sets: NCH.1 for L from 0.1u to 1u (VTH0 0.4), NCH.2 from 1u to 10u (VTH0
// 0.8). Under SCALE=1u, L=0.5 W=10 takes the first bin and L=2 W=10 the second, and both draw what
// L=0.5u W=10u and L=2u W=10u draw without it (BSIM3, ngspice: 8.958946e-04 and 6.139417e-05). The
// bins were chosen by the unscaled lengths, so no bin held them and the run was refused.
TEST_F(DialectBatch, ABinIsChosenByTheScaledLengthAndWidth)
{
    const auto deck = [](const char* option, const char* m1, const char* m2, const char* family) {
        return std::string("* bins\n") + option + "VD D 0 DC 1.5\nVG G 0 DC 1.2\nV1 D A1 DC 0\nV2 D A2 DC 0\n" +
               "M1 A1 G 0 0 NCH " + m1 + "\nM2 A2 G 0 0 NCH " + m2 + "\n" + ".MODEL NCH.1 NMOS " + family +
               " LMIN=0.1u LMAX=1u WMIN=1u WMAX=100u VTH0=0.4\n" + ".MODEL NCH.2 NMOS " + family +
               " LMIN=1u LMAX=10u WMIN=1u WMAX=100u VTH0=0.8\n" + ".DC VD 1.5 1.5 1\n.PRINT DC I(V1) I(V2)\n.END\n";
    };
    const struct {
        const char* family;
        double first, second;   // ngspice's currents, 0 where the comparison is with the unscaled run only
    } families[] = {{"LEVEL=8 VERSION=3.3 TOX=5n", 8.958946e-04, 6.139417e-05},
                    {"LEVEL=14 VERSION=4.5 TOXE=5n", 0.0, 0.0}};
    for (const auto& family : families) {
        ASSERT_EQ(RunText("metres.cir", deck("", "L=0.5u W=10u", "L=2u W=10u", family.family), "/D"), 0)
            << Everything();
        const valuetable::ValueTable metres = Table("metres.DNO");
        ASSERT_EQ(RunText("scaled.cir", deck(".OPTIONS SCALE=1u\n", "L=0.5 W=10", "L=2 W=10", family.family), "/D"),
                  0)
            << family.family << Everything();
        const valuetable::ValueTable scaled = Table("scaled.DNO");
        const double first = ValueAt(metres, "I(V1)", 1.5), second = ValueAt(metres, "I(V2)", 1.5);
        EXPECT_NEAR(ValueAt(scaled, "I(V1)", 1.5), first, 1e-9 * first) << family.family;
        EXPECT_NEAR(ValueAt(scaled, "I(V2)", 1.5), second, 1e-9 * second) << family.family;
        // The bins differ by 0.4 V of threshold: the shorter device draws over ten times more.
        EXPECT_GT(first, 10.0 * second) << family.family;
        if (family.first > 0.0) {
            EXPECT_NEAR(first, family.first, 2e-6 * family.first) << family.family;
            EXPECT_NEAR(second, family.second, 2e-6 * family.second) << family.family;
        }
    }
}

} // namespace
