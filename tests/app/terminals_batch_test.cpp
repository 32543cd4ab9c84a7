// Terminal voltages that expressions read by the name of a device and a pin (VA(T1), VIN(K1),
// VAC(SW6), VDB(M1) ...) and the voltage across two-terminal devices, run by the built program on
// DC circuits worked by hand:
//  - the schematic parts (data/terminals/parts.cir, written by data/terminals/make_fixtures.py):
//    the relay's input and output pairs, the SPDT and DPST switches' pairs, the traffic light's
//    three lamps, the battery and the animated two-terminal parts, the op-amps of the three levels
//    and a lossless line's ports and pins;
//  - a SPICE text: lossless and lossy lines, every controlled-source form and the two-terminal
//    devices, MOSFET and bipolar terminals, and the IGBT's; names that read like a suffixed node
//    function in .PRINT (VDB, VG, VAM, VBP, IQDG ...) are the device's own variables;
//  - the names a kind does not have, each refused with its message and exit code 2.
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using valuetable::ValueTable;

class TerminalsBatch : public testdoubles::AcRunFixture {};

struct TerminalExpected {
    const char* column;
    double value;
    double tolerance;   // relative, or absolute for a value of 0
};

// Every row of the table holds every expected value (the DC circuits stay at their operating point).
void ExpectColumns(const ValueTable& table, const TerminalExpected* begin, const TerminalExpected* end)
{
    ASSERT_FALSE(table.rows.empty());
    for (const TerminalExpected* e = begin; e != end; ++e) {
        const int column = table.Column(e->column);
        ASSERT_GE(column, 0) << e->column;
        const double tolerance = e->value == 0.0 ? e->tolerance : e->tolerance * std::abs(e->value);
        for (const std::vector<double>& row : table.rows)
            EXPECT_NEAR(row[static_cast<size_t>(column)], e->value, tolerance) << e->column << " at " << row[0];
    }
}

// An inverting amplifier (1k, 10k) from 1 V whose op-amp is a Norton stage of A/Rout into Rout:
// V(M) and V(OUT) from the nodal equations of M and OUT.
struct Amplifier {
    double vm;
    double vout;
};

Amplifier Inverting(double a, double rout)
{
    const double g1 = 1e-3, g2 = 1e-4, go = 1.0 / rout, gm = a / rout;
    // [g1 + g2, −g2; gm − g2, g2 + go]·[V(M); V(OUT)] = [g1; 0]
    const double det = (g1 + g2) * (g2 + go) + g2 * (gm - g2);
    return {g1 * (g2 + go) / det, -(gm - g2) * g1 / det};
}

TEST_F(TerminalsBatch, SchematicPartsReadTheirTerminalsByName)
{
    ASSERT_EQ(RunWith(referencedata::DataText("terminals", "parts.cir"), "/T"), kExitOk) << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 11u) << Text("circuit.TNO");
    // The SPDT switch Up: SA, SB, SC with RON 100 from A to C and ROFF 1e9 from B to C, each node
    // as a linear function of V(SC).
    const double ron = 100.0, roff = 1e9;
    const double a0 = (10.0 / 1e3) / (1.0 / 1e3 + 1.0 / ron), a1 = (1.0 / ron) / (1.0 / 1e3 + 1.0 / ron);
    const double b0 = (10.0 / 2e3) / (1.0 / 2e3 + 1.0 / roff), b1 = (1.0 / roff) / (1.0 / 2e3 + 1.0 / roff);
    const double sc = (a0 / ron + b0 / roff) / (1.0 / 1e3 + (1.0 - a1) / ron + (1.0 - b1) / roff);
    const double sa = a0 + a1 * sc, sb = b0 + b1 * sc;
    const Amplifier one = Inverting(1000.0, 200.0);
    const Amplifier three = Inverting(2000.0, 125.0);
    const TerminalExpected expected[] = {
        // The relay: the coil's 20 mA through RIN 100; the output's RON 100 between 1k and 1k.
        {"VIN(K1)", 2.0, 1e-6},
        {"VOUT(K1)", 10.0 * 100.0 / 2100.0, 1e-6},
        {"VAC(SW6)", sa - sc, 1e-6},
        {"VBC(SW6)", sb - sc, 1e-6},
        {"VAB(SW1)", 10.0 * 50.0 / 2050.0, 1e-6},
        {"VCD(SW1)", 5.0 * 50.0 / 3050.0, 1e-6},
        {"VR(TL1)", 1.0, 1e-6},
        {"VY(TL1)", 2.0, 1e-6},
        {"VG(TL1)", 3.0, 1e-6},
        {"V(B1)", 9.0, 1e-6},
        {"V(SW5)", 10.0 * 10.0 / 1000.0, 1e-6},
        {"V(MET1)", 2.0, 1e-6},
        {"V(BAR1)", 3.0, 1e-6},
        {"V(MOT1)", 2.0 * 10.0 / 20.0, 1e-6},   // RMOTOR 10 and 10 to ground
        {"V(PR1)", 0.0, 1e-12},                 // a probe is a 0 V source
        {"VPM(X1)", -one.vm, 1e-5},
        {"VOUT(X1)", one.vout, 2e-6},
        {"VP(X1)", 0.0, 1e-12},
        {"VM(X1)", one.vm, 1e-5},
        {"VCC(X1)", 15.0, 1e-6},
        {"VEE(X1)", -15.0, 1e-6},
        {"VPM(X2)", -one.vm, 1e-5},
        {"VOUT(X2)", one.vout, 2e-6},
        // The macromodel's offsets and bias currents move its output by a few millivolts.
        {"VOUT(X3)", three.vout, 5e-3},
        // Lossless line at DC: 10 V over 100 + 200 + 300 ohm, port B's minus pin at 2 V.
        {"VA(T1)", 5.0, 1e-6},
        {"VAP(T1)", 10.0 - 100.0 / 60.0, 1e-6},
        {"VAM(T1)", 200.0 / 60.0, 1e-6},
        {"VB(T1)", 5.0, 1e-6},
        {"VBP(T1)", 7.0, 1e-6},
        {"VBM(T1)", 2.0, 1e-6},
    };
    ExpectColumns(table, std::begin(expected), std::end(expected));
    // The LED and the macromodel's inputs against the node voltages printed beside them.
    EXPECT_EQ(table.Values("V(LED1)"), table.Values("V(LA)"));
    const std::vector<double> vpm = table.Values("VPM(X3)"), vm = table.Values("V(M3N)");
    ASSERT_EQ(vpm.size(), vm.size());
    for (size_t i = 0; i < vm.size(); ++i)
        EXPECT_NEAR(vpm[i], -vm[i], 1e-6 * std::abs(vm[i]));
}

// Lines: 10 V through 100 ohm into port A, 200 ohm from A- to ground, 300 ohm across port B whose
// minus pin is held at 2 V; the lossy line adds its series resistance R·LEN = 20 ohm (G = 0).
constexpr const char* kLines =
    "VL LIN 0 DC 10\nT1 TA TAM TB TBM Z0=50 TD=1n\nRTS LIN TA 100\nRTM TAM 0 200\nRTL TB TBM 300\nVTB TBM 0 DC 2\n"
    "T2 UA UAM UB UBM LINE\n.MODEL LINE TRN(R=20 L=250N C=100P LEN=1)\nRUS LIN UA 100\nRUM UAM 0 200\n"
    "RUL UB UBM 300\nVUB UBM 0 DC 2\n";

// Sources: 2 V into 1k and 1k || 1MEG (the sense source VS into 1MEG), every controlled form
// driven by V(A) or I(VS), each into its own load.
constexpr const char* kSources =
    "R1 IN A 1K\nR2 A 0 1K\nC1 A 0 1N\nVS A AS 0\nRAS AS 0 1MEG\n"
    "E1 EO 0 A 0 3\nRE EO 0 1K\nG1 GO 0 A 0 1M\nRG GO 0 2K\nF1 FO 0 VS 2\nRF FO 0 1K\nH1 HO 0 VS 1K\nRH HO 0 1K\n"
    "B1 BO 0 V=2*V(A)\nRB BO 0 1K\nB2 0 BI I=1M\nRBI BI 0 1K\n"
    "E2 EN 0 TABLE {V(A)} = (0,0) (2,4)\nREN EN 0 1K\nG2 GN 0 TABLE {V(A)} = (0,0) (2,2M)\nRGN GN 0 1K\n"
    "E3 EL 0 LAPLACE {V(A)} = {1/(1+S)}\nREL EL 0 1K\nE4 EF 0 FREQ {V(A)} = (0,0,0) (1K,0,0)\nREF EF 0 1K\n"
    "L1 IN LX 1M\nRLX LX 0 1K\nI1 0 IS DC 1M\nRIS IS 0 3K\n"
    "VP PP 0 DC 1 PULSE(1 5 1 1 1 1 10)\nRPP PP 0 1K\nVSN SN 0 DC 1.5 SIN(1.5 1 1K)\nRSN SN 0 1K\n";

// Semiconductors with every node held by a source.
constexpr const char* kSemis = "M1 MD MG MS MB NM\n.MODEL NM NMOS\nVMD MD 0 5\nVMG MG 0 2\nVMS MS 0 0.5\nVMB MB 0 -1\n"
                               "Q1 QC QB QE QN\n.MODEL QN NPN\nVQC QC 0 3\nVQB QB 0 0.6\nVQE QE 0 0.1\n";

TEST_F(TerminalsBatch, LinesSourcesAndTransistorsOfASpiceText)
{
    const std::string text = std::string("Terminals\nV1 IN 0 DC 2\n") + kLines + kSources + kSemis +
                             ".OPTIONS NUMDGT=10\n.DC V1 2 2 1\n"
                             ".PRINT DC VA(T1) VAP(T1) VAM(T1) VB(T1) VBP(T1) VBM(T1) VA(T2) VAP(T2) VAM(T2) VB(T2) "
                             "VBP(T2) VBM(T2) V(E1) V(G1) V(F1) V(H1) V(B1) V(B2) V(E2) V(G2) V(E3) V(E4) V(C1) "
                             "V(R1) V(L1) V(V1) V(I1) V(VP) V(VSN) VG(M1) VDB(M1) VGS(M1) VDS(M1) VSB(M1) VD(M1) "
                             "VBE(Q1) VCE(Q1) VBC(Q1) VB(Q1) VS(M1)\n.END\n";
    ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 1u) << Text("circuit.DNO");
    const double rp = 1.0 / (1.0 / 1e3 + 1.0 / 1e6);
    const double va = 2.0 * rp / (1e3 + rp);
    const double sense = va / 1e6;   // I(VS)
    const double i = 10.0 / 600.0, lossy = 10.0 / 620.0;
    const TerminalExpected expected[] = {
        {"VA(T1)", 300.0 * i, 1e-8},  {"VAP(T1)", 10.0 - 100.0 * i, 1e-8}, {"VAM(T1)", 200.0 * i, 1e-8},
        {"VB(T1)", 300.0 * i, 1e-8},  {"VBP(T1)", 2.0 + 300.0 * i, 1e-8},  {"VBM(T1)", 2.0, 1e-8},
        {"VA(T2)", 320.0 * lossy, 1e-8}, {"VAP(T2)", 10.0 - 100.0 * lossy, 1e-8}, {"VAM(T2)", 200.0 * lossy, 1e-8},
        {"VB(T2)", 300.0 * lossy, 1e-8}, {"VBP(T2)", 2.0 + 300.0 * lossy, 1e-8}, {"VBM(T2)", 2.0, 1e-8},
        // Controlled sources across their output pins; the current of G, F and the I= form flows
        // through the source from its plus to its minus pin.
        {"V(E1)", 3.0 * va, 1e-8},    {"V(G1)", -1e-3 * va * 2e3, 1e-8},   {"V(F1)", -2.0 * sense * 1e3, 1e-8},
        {"V(H1)", 1e3 * sense, 1e-8}, {"V(B1)", 2.0 * va, 1e-8},           {"V(B2)", -1.0, 1e-8},
        {"V(E2)", 2.0 * va, 1e-8},    {"V(G2)", -1e-3 * va * 1e3, 1e-8},   {"V(E3)", va, 1e-8},
        {"V(E4)", va, 1e-8},
        // Two-terminal devices between their nodes (the inductor is a short at DC).
        {"V(C1)", va, 1e-8},          {"V(R1)", 2.0 - va, 1e-8},           {"V(L1)", 0.0, 1e-12},
        {"V(V1)", 2.0, 1e-8},         {"V(I1)", -3.0, 1e-8},               {"V(VP)", 1.0, 1e-8},
        {"V(VSN)", 1.5, 1e-8},
        {"VG(M1)", 2.0, 1e-8},        {"VDB(M1)", 6.0, 1e-8},              {"VGS(M1)", 1.5, 1e-8},
        {"VDS(M1)", 4.5, 1e-8},       {"VSB(M1)", 1.5, 1e-8},              {"VD(M1)", 5.0, 1e-8},
        {"VS(M1)", 0.5, 1e-8},
        {"VBE(Q1)", 0.5, 1e-8},       {"VCE(Q1)", 2.9, 1e-8},              {"VBC(Q1)", -2.4, 1e-8},
        {"VB(Q1)", 0.6, 1e-8},
    };
    ExpectColumns(table, std::begin(expected), std::end(expected));
}

// The IGBT's terminals by pin (its charge currents, IQDG and IQCER, carry nothing at DC).
TEST_F(TerminalsBatch, IgbtTerminalsOfASpiceText)
{
    ASSERT_EQ(RunWith("IGBT\nVC C 0 10\nVG G 0 6\nVE E 0 1\nZ1 C G E ZDEF\n.MODEL ZDEF NIGBT\n.DC VC 10 10 1\n"
                      ".PRINT DC VC(Z1) VG(Z1) VE(Z1) VCE(Z1) VGE(Z1) VCG(Z1) VGC(Z1) VEG(Z1) VEC(Z1) IQDG(Z1) "
                      "IQCER(Z1)\n.END\n;$SpiceType=PSPICE",
                      "/D"),
              kExitOk)
        << Report();
    const TerminalExpected expected[] = {
        {"VC(Z1)", 10.0, 1e-8}, {"VG(Z1)", 6.0, 1e-8},  {"VE(Z1)", 1.0, 1e-8},   {"VCE(Z1)", 9.0, 1e-8},
        {"VGE(Z1)", 5.0, 1e-8}, {"VCG(Z1)", 4.0, 1e-8}, {"VGC(Z1)", -4.0, 1e-8}, {"VEG(Z1)", -5.0, 1e-8},
        {"VEC(Z1)", -9.0, 1e-8}, {"IQDG(Z1)", 0.0, 1e-15}, {"IQCER(Z1)", 0.0, 1e-15},
    };
    ExpectColumns(TableOf("DNO"), std::begin(expected), std::end(expected));
}

// A name the kind does not have stops the run with its message: no table, exit code 2.
TEST_F(TerminalsBatch, NamesAKindDoesNotHaveAreRefused)
{
    const struct {
        const char* item;
        const char* message;
    } cases[] = {
        {"V(X1)", "Illegal expression using V(X1)."},   // an op-amp has no voltage of its own
        {"V(T1)", "Illegal expression using V(T1)."},   // nor has a line
        {"VTH(Q1)", "Illegal Operator. Can't use 'VTH' for Bipolar with a level of UNDEFINED\n\tVTH(Q1)"},
        {"VB1(Q1)", "Illegal Operator. Can't use 'VB1' for Bipolar with a level of UNDEFINED\n\tVB1(Q1)"},
        {"VA(X1)", "Can't use 'VA' \n\tfor expression VA(X1)."},
        {"VIN(T1)", "Can't use 'VIN' \n\tfor expression VIN(T1)."},
        // Not a name of the transistor's: read as MAG(PH(V(Q1))), and a transistor has no V.
        {"VPM(Q1)", "Illegal expression using V(Q1)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const std::string text = std::string("Refused\nVCC VP 0 15\nVEE VN 0 -15\nVIN IN 0 DC 0.1\nR1 IN M 1K\n") +
                                 "R2 M OUT 10K\nX1 0 M VN OUT VP AMP\n.MODEL AMP OPA(LEVEL=1 A=1000)\nQ1 VP IN 0 QN\n"
                                 ".MODEL QN NPN\nT1 IN 0 B 0 Z0=50 TD=1N\nRB B 0 50\n.DC VIN 0.1 0.1 1\n"
                                 ".PRINT DC V(OUT) " + c.item + "\n.END\n";
        EXPECT_EQ(RunWith(text, "/D"), kExitErrors) << Report();
        EXPECT_NE(Report().find(c.message), std::string::npos) << Report();
        EXPECT_TRUE(Text("circuit.DNO").empty()) << Text("circuit.DNO");
    }
}

} // namespace
