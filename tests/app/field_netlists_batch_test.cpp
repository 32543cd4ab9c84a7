// Netlists as vendor libraries and textbooks write them, through the built program, against ngspice
// (the numbers it prints for the same circuits, tests/app/data/field) or hand values:
//  - subckt_scope.cir: names inside a subcircuit stand for its own nodes: E and G controlling pins, a
//    B source's internal node of the same name as a circuit node, an op-amp macromodel as a follower
//    (ngspice: 1, 1, 4 and 1.99998 V; the circuit's nodes gave 3.5 V, and -3e6 V for the follower), and
//    I(V1) of a B source inside a subcircuit is the subcircuit's V1 (ngspice 1 V; the circuit's -1 V);
//  - b_params.cir: .PARAM symbols in B sources with and without braces, a parameter named B (3, 6 V);
//  - mos_defaults.cir: .OPTIONS DEFNRD/DEFNRS/DEFL/DEFW for MOSFET lines that give none (ngspice
//    -4.87365e-4 and -5.4e-4 A; without the options -5.4e-4 and -5.4e-5 A);
//  - model_syntax.cir: braced and quoted .MODEL expressions of .PARAM symbols, commas, a stray number
//    (ngspice 6.83871e-5, 1.13407 and 6.23268e-5 A, each diode run on its own);
//  - model_kinds.cir: LEVEL=1 on a JFET model, the CSW model type (ngspice -3e-4 A, 0.999001 V,
//    9.99001e-4 V);
//  - resistor_model.cir: a resistor given only its model, TCE on a resistor line at 50 C (by hand:
//    1/1230 A and 1/(2000*1.01^0.23) A; ngspice 1.31187e-3 A together);
//  - substrate.cir: a named substrate node (ngspice -5.67035e-4 A);
//  - func_calls.cir: .FUNC bodies in quotes and calls with expression arguments: 2*BAR1(117+2) is 238
//    (ngspice 101300, 238, 18 V; the quotes stayed around the body, and the wrapped arguments were
//    refused as illegal values); a call of a body that is a sum, braced, quoted or bare, as an
//    operand and through a .PARAM: 2*PLUS2(3) is 10 and BPLUS2(1)*3 is 9 (ngspice the same; a
//    braced body was inserted without parentheses, 8 V, and a quoted one left its markers in the
//    .PARAM's value, "Illegal value");
//  - micro_sign.cir: "1µ" as 1u: an RC step, 1 - exp(-t/1ms) by hand;
//  - lib_sections.cir with sections.lib: ".LIB 'file' TT" reads that section, which reads another
//    section of its file (ngspice -0.567735 A; the FF corner alone -56.7035 A); a subcircuit body that
//    reads a section or includes a file finds the definitions it calls there;
//  - a gate ramp onto an NMOS whose drain and source float on 50 fF each, from initial conditions
//    (UIC: no DC solution is needed, so the floating nodes are not refused): the Meyer charge moves
//    the same at every maximum step; ngspice ends V(D) at 0.41848, 0.41848, 0.41767 V for 0.2n,
//    0.02n, 2p (0.330, 0.313, 0.389 V here once);
//  - leakage_nodes.cir: nodes held only by junction leakage with every source at 0: the solution is
//    0 V (ngspice within 1e-18 V); a lone diode to ground was taken as converged at 0.107 V;
//  - names_as_nodes.cir: a supply VDD on node VDD and a resistor R2 on node R2: V() reads the nodes,
//    I() the parts (by hand: 5 V, -2.5 mA into the source's + terminal, 2.5 V, 2.5 mA; I(VDD) was
//    refused as the current of a node);
//  - elseif_blocks.cir: .ELSEIF, the HSPICE and ngspice spelling of .ELIF, in a chain and nested: the
//    third branch's inner third branch, 300 ohms (.ELSEIF was no directive, so every line after the
//    first false branch up to .ELSE was skipped without a word and the .ELSE's 10K taken);
//  - params_in_functions.cir: .PARAM symbols inside the arguments of EXP, SQRT and MAX, in a B-source
//    diode law (2 uA into 50K || the diode: 0.0999999771 V and 4.58126e-13 A by Newton's method by
//    hand), in a braced resistor value (2K), in a .FUNC body (1K*EXP(0.5)) and in a subcircuit's
//    parameters (2K); they were left unreplaced inside the calls, so the B source stopped with
//    "Unknown identifier" or failed to converge on a built-in of the same name (VT), and the
//    resistors with "Illegal value";
//  - mil_lengths.cir: W=8MIL L=0.2MIL on a MOSFET with LD, R=1MIL: a mil is 25.4u (by hand 2.032 mA and
//    1/25.4u A; ngspice the same); "M" was read as milli, so the lengths were 39 times too long;
//  - tnom_models.cir: TNOM, the SPICE3 and HSPICE name of the temperature a card was measured at, on
//    diode and resistor models (by hand and ngspice: 1.73699 uA, 1/770 A; the same as T_MEASURED);
//    the cards were refused with "Unknown parameter TNOM for model type D.";
//  - source_corners.cir: EXP (TD1 1 s, TD2 3 s) and SIN (TD 1.3 s) into resistors: the delays are
//    computed points, so the values printed there are the waveforms' own (by hand; a step over the
//    corner printed 1.415 for 1.0 in an EXP netlist of the field);
//  - subckt_defaults.cir: quoted default values on a .SUBCKT line ('WMIN', 'WNMIN+1') with calls that
//    pass both, one and none of them (by hand and ngspice: 2.5, 8 and 6.666667 V); a quoted default
//    was read as a quote mark, so the line stopped with "Expecting '<value>'" or "Duplicate
//    definition";
//  - bsim3_version.cir: VERSION=3.3.0 on a BSIM3 card, the release as model cards of other simulators
//    write it, is 3.3 (ngspice 3.583819e-5 A for both cards); it was refused as "not a number".
#include "program_batch.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class FieldNetlistsBatch : public ProgramBatchTest {
protected:
    FieldNetlistsBatch() : ProgramBatchTest("field") {}
    // The one table of the run's numeric output (.DNO for /D, .TNO for /T).
    ValueTable Table(const std::string& analysis)
    {
        const std::string text = Text(circuit + (analysis == "/D" ? ".DNO" : ".TNO"));
        const std::vector<ValueTable> tables = ParseTables(text);
        EXPECT_EQ(tables.size(), 1u) << Report() << text;
        return tables.empty() ? ValueTable{} : tables[0];
    }
};

struct FieldExpected {
    const char* column;
    double value;
    double tolerance;   // relative
};

struct FieldCase {
    const char* fixture;
    std::vector<FieldExpected> expected;   // the values of the first row
};

TEST_F(FieldNetlistsBatch, OperatingPointsAgreeWithNgspice)
{
    const FieldCase cases[] = {
        {"subckt_scope.cir", {{"V(5)", 1.0, 1e-6}, {"V(6)", 1.0, 1e-6}, {"V(7)", 4.0, 1e-6}, {"V(FB)", 1.99998, 1e-5}, {"V(8)", 1.0, 1e-6}}},
        {"b_params.cir", {{"V(O1)", 3.0, 1e-9}, {"V(O2)", 6.0, 1e-9}}},
        {"mos_defaults.cir", {{"I(VD)", -4.87365e-4, 1e-5}, {"I(VD2)", -5.4e-4, 1e-5}}},
        {"model_syntax.cir", {{"I(D1)", 6.83871e-5, 1e-5}, {"I(D2)", 1.13407, 1e-5}, {"I(D3)", 6.23268e-5, 1e-5}}},
        {"model_kinds.cir", {{"I(V1)", -3e-4, 1e-6}, {"V(B2)", 0.999001, 1e-6}, {"V(B3)", 9.99001e-4, 1e-5}}},
        {"resistor_model.cir", {{"I(R1)", 1.0 / 1230.0, 1e-6}, {"I(R2)", 1.0 / (2000.0 * std::pow(1.01, 0.23)), 1e-6}}},
        {"substrate.cir", {{"I(V1)", -5.67035e-4, 1e-5}}},
        {"func_calls.cir",
         {{"V(B)", 101300.0, 1e-9}, {"V(C)", 238.0, 1e-9}, {"V(D)", 18.0, 1e-9}, {"V(E)", 10.0, 1e-9},
          {"V(F)", 10.0, 1e-9}, {"V(G)", 10.0, 1e-9}, {"V(H)", 9.0, 1e-9}}},
        {"names_as_nodes.cir", {{"V(VDD)", 5.0, 1e-12}, {"I(VDD)", -2.5e-3, 1e-9}, {"V(R2)", 2.5, 1e-9}, {"I(R2)", 2.5e-3, 1e-9}}},
        {"elseif_blocks.cir", {{"I(V1)", -1.0 / 300.0, 1e-6}}},
        {"mil_lengths.cir", {{"I(VD)", -2.032e-3, 1e-6}, {"I(R1)", 1.0 / 25.4e-6, 1e-6}}},
        {"tnom_models.cir",
         {{"I(V1)", -1.73699e-6, 1e-5}, {"I(V2)", -1.73699e-6, 1e-5}, {"I(V3)", -3.93354e-5, 1e-5},
          {"I(V4)", -1.0 / 770.0, 1e-6}}},
        {"subckt_defaults.cir", {{"V(2)", 2.5, 1e-9}, {"V(3)", 8.0, 1e-9}, {"V(4)", 20.0 / 3.0, 1e-6}}},
        {"bsim3_version.cir", {{"ID(M1)", 3.583819e-5, 1e-6}, {"ID(M2)", 3.583819e-5, 1e-6}}},
        {"params_in_functions.cir", {{"V(N01)", 0.0999999771, 1e-6}, {"I(B2)", 4.58126e-13, 1e-5}, {"I(R3)", 5e-4, 1e-9}, {"I(V2)", -1.1065306597e-3, 1e-6}}},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        ASSERT_EQ(RunFixture(c.fixture, "/D"), 0) << Report();
        EXPECT_NE(Report().find("Total runs with Error/Warnings 0"), std::string::npos) << Report();
        const ValueTable table = Table("/D");
        ASSERT_FALSE(table.rows.empty());
        for (const FieldExpected& e : c.expected) {
            const int column = table.Column(e.column);
            ASSERT_GE(column, 0) << e.column;
            const double value = table.rows[0][static_cast<size_t>(column)];
            EXPECT_NEAR(value, e.value, std::fabs(e.value) * e.tolerance) << e.column;
        }
    }
}

TEST_F(FieldNetlistsBatch, AStrayModelNumberIsReportedAsAWarningWithItsLine)
{
    ASSERT_EQ(RunFixture("model_syntax.cir", "/D"), 0) << Report();
    EXPECT_TRUE(ReportHas("Warning In .MODEL 'DSTRAY': the number 3.5 names no parameter and is ignored.")) << Report();
    EXPECT_TRUE(ReportHas("Line:\t11")) << Report();
}

TEST_F(FieldNetlistsBatch, TheMicroSignIsTheScaleSuffixU)
{
    ASSERT_EQ(RunFixture("micro_sign.cir"), 0) << Report();
    const ValueTable table = Table("/T");
    ASSERT_EQ(table.rows.size(), 21u) << Output();
    for (const std::vector<double>& row : table.rows)
        EXPECT_NEAR(row[1], 1.0 - std::exp(-row[0] / 1e-3), 2e-3) << "t = " << row[0];
}

TEST_F(FieldNetlistsBatch, SourceDelaysAreComputedPoints)
{
    ASSERT_EQ(RunFixture("source_corners.cir"), 0) << Report();
    const ValueTable table = Table("/T");
    const auto exp = [](double t) {
        double v = t >= 1.0 ? 2.0 * (1.0 - std::exp(-(t - 1.0) / 0.5)) : 0.0;
        return t >= 3.0 ? v - 2.0 * (1.0 - std::exp(-(t - 3.0) / 0.5)) : v;
    };
    const auto sine = [](double t) { return t < 1.3 ? 0.0 : std::sin(2.0 * M_PI * 0.25 * (t - 1.3)); };
    int corners = 0;
    for (const std::vector<double>& row : table.rows) {
        const double t = row[0];
        if (std::fabs(t - 1.0) < 1e-9 || std::fabs(t - 1.3) < 1e-9 || std::fabs(t - 3.0) < 1e-9) {
            ++corners;
            EXPECT_NEAR(row[1], exp(t), 1e-6) << "t = " << t;
            EXPECT_NEAR(row[2], sine(t), 1e-6) << "t = " << t;
        }
    }
    EXPECT_EQ(corners, 3) << Output();
}

TEST_F(FieldNetlistsBatch, LibrarySectionsAreReadWhereTheStatementStands)
{
    std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/field/sections.lib", dir / "sections.lib");
    ASSERT_EQ(RunFixture("lib_sections.cir", "/D"), 0) << Report();
    EXPECT_NEAR(Table("/D").rows.at(0).at(1), -0.567735, 0.567735 * 1e-5) << Report();
    // The other corner: its own model, and no loads.
    const std::string ff = "FF corner\n.LIB 'sections.lib' FF\nV1 A 0 0.7\nD1 A 0 DLIB\n.DC V1 0.7 0.7 1\n.PRINT DC I(V1)\n.END\n";
    ASSERT_EQ(RunText("ff.cir", ff, "/D"), 0) << Report();
    EXPECT_NEAR(Table("/D").rows.at(0).at(1), -56.7035, 56.7035 * 1e-5) << Report();
    // A section the file does not hold fails the run at the statement.
    const std::string missing = "missing\n.LIB 'sections.lib' SS\nV1 A 0 0.7\nR1 A 0 1K\n.DC V1 0.7 0.7 1\n.PRINT DC I(V1)\n.END\n";
    EXPECT_EQ(RunText("missing.cir", missing, "/D"), 2) << Report();
    EXPECT_TRUE(ReportHas("Library section 'SS' not found in '")) << Report();
    EXPECT_TRUE(ReportHas("Line:\t2")) << Report();
}

// A subcircuit body that reads a library section or includes a file holds the definitions it calls:
// V1 sees 1K || 1K, I(V1) = -2 mA by hand.
TEST_F(FieldNetlistsBatch, DefinitionsIncludedInsideASubcircuitBodyAreFound)
{
    std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/field/sections.lib", dir / "sections.lib");
    std::ofstream(dir / "load.inc") << ".SUBCKT LOAD A\nR1 A 0 1K\n.ENDS\n";
    const std::string section = "a section read in a body\n.LIB 'sections.lib' WRAPPED\nV1 A 0 1\nX1 A WRAP\n"
                                ".DC V1 1 1 1\n.PRINT DC I(V1)\n.END\n";
    const std::string include = "a file included in a body\nV1 A 0 1\nX1 A WRAP\n.SUBCKT WRAP A\n.INC 'load.inc'\n"
                                "XL A LOAD\nR2 A 0 1K\n.ENDS\n.DC V1 1 1 1\n.PRINT DC I(V1)\n.END\n";
    for (const std::string& text : {section, include}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(RunText("wrapped.cir", text, "/D"), 0) << Report();
        EXPECT_NEAR(Table("/D").rows.at(0).at(1), -2e-3, 2e-9) << Report();
    }
}

TEST_F(FieldNetlistsBatch, MeyerChargeDoesNotDependOnTheStep)
{
    for (const char* step : {"0.2N", "0.02N", "2P"}) {
        SCOPED_TRACE(step);
        const std::string text = std::string("Meyer gate charge onto floating nodes\n"
                                             "VG G 0 PWL(0 0 0.2N 5)\n"
                                             "M1 D G S S NM L=1.25U W=5U\n"
                                             "CD D 0 50F\n"
                                             "CS S 0 50F\n"
                                             ".MODEL NM NMOS (LEVEL=1 VTO=0.6 KP=6E-5 TOX=22.5N)\n"
                                             ".TRAN 0.01N 1N 0 ") + step + " UIC\n.PRINT TRAN V(D) V(S)\n.END\n";
        ASSERT_EQ(RunText("meyer.cir", text), 0) << Report();
        const ValueTable table = Table("/T");
        ASSERT_FALSE(table.rows.empty());
        EXPECT_NEAR(table.rows.back()[0], 1e-9, 1e-15);
        EXPECT_NEAR(table.rows.back()[1], 0.41767, 0.41767 * 0.01);
        EXPECT_NEAR(table.rows.back()[2], table.rows.back()[1], 1e-6);   // the channel joins them
    }
}

TEST_F(FieldNetlistsBatch, LeakageHeldNodesReachTheirSolution)
{
    ASSERT_EQ(RunFixture("leakage_nodes.cir", "/D"), 0) << Report();
    const ValueTable table = Table("/D");
    ASSERT_FALSE(table.rows.empty());
    for (const char* node : {"V(1)", "V(8)", "V(28)"}) {
        const int column = table.Column(node);
        ASSERT_GE(column, 0) << node;
        EXPECT_NEAR(table.rows[0][static_cast<size_t>(column)], 0.0, 1e-9) << node;
    }
}

// What the vendor forms still refuse says so at the statement's line, and the run fails.
TEST_F(FieldNetlistsBatch, ModelFormsThatCannotRunAreRefused)
{
    struct Refusal {
        const char* text;
        const char* message;
    };
    const Refusal refusals[] = {
        {".MODEL JM NJF(LEVEL=2 VTO=-2)", "Error in .MODEL 'JM': LEVEL=2 is not a level of model type NJF."},
        {".MODEL JM NJF(VTO={NOSUCH})", "Error in .MODEL 'JM': VTO={NOSUCH}: "},
        {".MODEL JM NJF(VTO={1+ BETA=1E-4)", "Error in .MODEL 'JM': Missing '}' in the value of VTO."},
        {".MODEL JM NJF(VTO=-2 BETA)", "Error in .MODEL 'JM': Missing '=' after BETA."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.text);
        const std::string circuit = std::string("refused\nV1 A 0 1\nJ1 A 0 0 JM\n") + r.text + "\n.DC V1 1 1 1\n.PRINT DC I(V1)\n.END\n";
        EXPECT_EQ(RunText("refused.cir", circuit, "/D"), 2) << Report();
        EXPECT_TRUE(ReportHas(r.message)) << Report();
        EXPECT_TRUE(ReportHas("Line:\t4")) << Report();
    }
}

// .TEMP sets the temperature of every analysis: a transient ran at 27 degrees whatever it gave. The
// NMOS of a field netlist (level 3) at VDS 2 V, VGS 3 V; ngspice: -5.82324e-4 A at 27, -4.85098e-4 A
// at 100 degrees. A temperature beyond 10000 degrees is refused in either analysis; the TEMP option
// of a netlist in another dialect is reported.
TEST_F(FieldNetlistsBatch, TempSetsTheTemperatureOfEveryAnalysis)
{
    const auto circuit = [](const char* temperature, const char* analysis) {
        return std::string("an NMOS at a temperature\nM1 D G 0 0 NFET W=10U L=2U\nVD D 0 2\nVG G 0 3\n"
                           ".MODEL NFET NMOS (LEVEL=3 UO=515 VTO=0.88 TOX=265E-10 NSUB=2.8E16 GAMMA=0.45\n"
                           "+ PHI=0.56 LD=0.205U XJ=0.25U VMAX=1.43E5 DELTA=0.2 THETA=0.045 ETA=0.02 KAPPA=0.3)\n"
                           ".TEMP ") +
               temperature + "\n" + analysis + "\n.PRINT " + (analysis[1] == 'T' ? "TRAN" : "DC") + " I(VD)\n.END\n";
    };
    struct Case {
        const char* temperature;
        const char* analysis;
        const char* switches;
        double current;
    };
    for (const Case& c : {Case{"27", ".TRAN 1N 5N", "/T", -5.82324e-4}, Case{"100", ".TRAN 1N 5N", "/T", -4.85098e-4},
                          Case{"27", ".DC VD 2 2 1", "/D", -5.82324e-4}, Case{"100", ".DC VD 2 2 1", "/D", -4.85098e-4}}) {
        SCOPED_TRACE(std::string(c.analysis) + " at " + c.temperature);
        ASSERT_EQ(RunText("temp.cir", circuit(c.temperature, c.analysis), c.switches), 0) << Report();
        for (const std::vector<double>& row : Table(c.switches).rows)
            EXPECT_NEAR(row.at(1), c.current, 1e-5 * std::fabs(c.current)) << Output();
    }
    for (const char* analysis : {".TRAN 1N 5N", ".DC VD 2 2 1"}) {
        SCOPED_TRACE(analysis);
        EXPECT_EQ(RunText("hot.cir", circuit("20000", analysis), analysis[1] == 'T' ? "/T" : "/D"), 2) << Report();
        EXPECT_TRUE(ReportHas("Illegal temperature.")) << Report();
    }
    // Two models in one run, one of them at T_ABS = 100: each transistor at its own temperature,
    // the values of one model and temperature shared by its devices and no other's.
    const std::string card = "UO=515 VTO=0.88 TOX=265E-10 NSUB=2.8E16 GAMMA=0.45 PHI=0.56 LD=0.205U XJ=0.25U "
                             "VMAX=1.43E5 DELTA=0.2 THETA=0.045 ETA=0.02 KAPPA=0.3";
    const std::string both = "two temperatures\nVG G 0 3\nVD1 D1 0 2\nVD2 D2 0 2\nVD3 D3 0 2\n"
                             "M1 D1 G 0 0 NFET W=10U L=2U\nM2 D2 G 0 0 NHOT W=10U L=2U\nM3 D3 G 0 0 NFET W=10U L=2U\n"
                             ".MODEL NFET NMOS (LEVEL=3 " + card + ")\n.MODEL NHOT NMOS (LEVEL=3 T_ABS=100 " + card +
                             ")\n.TRAN 1N 5N\n.PRINT TRAN I(VD1) I(VD2) I(VD3)\n.END\n";
    ASSERT_EQ(RunText("both.cir", both), 0) << Report();
    for (const std::vector<double>& row : Table("/T").rows) {
        EXPECT_NEAR(row.at(1), -5.82324e-4, 1e-5 * 5.82324e-4) << Output();
        EXPECT_NEAR(row.at(2), -4.85098e-4, 1e-5 * 4.85098e-4) << Output();
        EXPECT_NEAR(row.at(3), -5.82324e-4, 1e-5 * 5.82324e-4) << Output();
    }
    // The TEMP option belongs to the SPICE3 and HSPICE dialects: elsewhere it is named, not used.
    std::string option = circuit("27", ".TRAN 1N 5N");
    option.replace(option.find(".TEMP 27"), 8, ".OPTIONS TEMP=100");
    ASSERT_EQ(RunText("option.cir", option), 0) << Report();
    EXPECT_TRUE(ReportHas(".OPTIONS TEMP=100 is read in SPICE3 and HSPICE netlists only")) << Report();
    for (const std::vector<double>& row : Table("/T").rows)
        EXPECT_NEAR(row.at(1), -5.82324e-4, 5.82324e-9) << Output();
}

// A part naming a binned model set takes the bin whose length and width ranges hold its L and W:
// each prints the diode-connected voltage of its bin's unbinned twin, and the two bins differ (the
// set was not found: "Missing model statement"). A part that no bin holds is refused with the bins.
TEST_F(FieldNetlistsBatch, BinnedModelsAreChosenByLengthAndWidth)
{
    ASSERT_EQ(RunFixture("binned_models.cir", "/D"), 0) << Report();
    const ValueTable table = Table("/D");
    ASSERT_EQ(table.rows.size(), 1u) << Output();
    const std::vector<double>& row = table.rows[0];
    EXPECT_NEAR(row.at(2), row.at(1), 1e-9) << Output();
    EXPECT_NEAR(row.at(4), row.at(3), 1e-9) << Output();
    // VTH0 0.65 against 0.45 at the same current per width: some 0.2 V higher.
    EXPECT_NEAR(row.at(3) - row.at(1), 0.2, 0.05) << Output();

    std::string text = Text("binned_models.cir");
    const std::string wide = "NSET L=2U W=5U";
    text.replace(text.find(wide), wide.size(), "NSET L=2U W=9U");
    EXPECT_EQ(RunText("outside.cir", text, "/D"), 2) << Report();
    EXPECT_TRUE(ReportHas("Missing model statement 'NSET' L=2e-06 W=9e-06. Found Similar Matches.")) << Report();
    EXPECT_TRUE(ReportHas("NSET.1")) << Report();
    EXPECT_TRUE(ReportHas("NSET.2")) << Report();
}

// A run whose analysis has no .PRINT line wrote nothing and said nothing; it now names what is
// missing (and still runs: a .PLOT or .PROBE line is for the windows).
TEST_F(FieldNetlistsBatch, ARunWithoutPrintLinesSaysSo)
{
    struct Case {
        const char* lines;
        const char* switches;
        const char* warning;
    };
    for (const Case& c : {Case{".TRAN 0.1U 5U", "/T", "No .PRINT TRAN line: this run writes no values."},
                          Case{".TRAN 0.1U 5U\n.PLOT TRAN V(2)", "/T", "No .PRINT TRAN line: this run writes no values."},
                          Case{".TRAN 0.1U 5U\n.PROBE V(2)", "/T", "No .PRINT TRAN line: this run writes no values."},
                          Case{".DC V1 0 1 0.5 V2 0 1 0.5", "/D", "No .PRINT DC line: this run writes no values."}}) {
        SCOPED_TRACE(c.lines);
        const std::string text = std::string("no print lines\nV1 1 0 PULSE(0 1 0 1U)\nV2 3 0 0\nR1 1 2 1K\nC1 2 3 1N\n") +
                                 c.lines + "\n.END\n";
        ASSERT_EQ(RunText("quiet.cir", text, c.switches), 0) << Report();
        const std::string report = Report();
        const size_t at = report.find(c.warning);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.find(c.warning, at + 1), std::string::npos) << "warned more than once\n" << report;
    }
}

// A transient started with UIC integrated no junction or diffusion charge of bipolar transistors,
// diodes and JFETs (the mark of the UIC start stayed on through the time loop): the collector sat
// at 0.07 V from the first step. ngspice-39 (uic_junctions.cir, linearized at 0.1 ns):
TEST_F(FieldNetlistsBatch, JunctionChargesAreIntegratedAfterAUicStart)
{
    ASSERT_EQ(RunFixture("uic_junctions.cir"), 0) << Report();
    const ValueTable table = Table("/T");
    struct Point {
        double t, collector, diode, drain;
    };
    const Point reference[] = {{1e-9, 1.385491, 0.0, 0.7332487},
                               {2e-9, 2.492094, 0.2186401, 4.249396},
                               {4e-9, 3.508302, 0.5694534, 4.249036},
                               {8e-9, 3.322951, 0.6860287, 4.249033}};
    int found = 0;
    for (const std::vector<double>& row : table.rows)
        for (const Point& p : reference)
            if (std::fabs(row.at(0) - p.t) < 1e-15) {
                ++found;
                SCOPED_TRACE(p.t);
                // 0.1 % of the 5 V swing.
                EXPECT_NEAR(row.at(1), p.collector, 5e-3);
                EXPECT_NEAR(row.at(2), p.diode, 5e-3);
                EXPECT_NEAR(row.at(3), p.drain, 5e-3);
            }
    EXPECT_EQ(found, 4) << Output();
}

} // namespace
