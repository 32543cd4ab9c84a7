// The compact-model kit families run through the program's batch road.
//  - ondrix itself (no kit: the null kit): a netlist with a PSP or a Mextram model card ends with one
//    message naming the model and saying that no compact-model kit is installed, exit code 2; the
//    other elements are still read and checked; a netlist without kit models runs.
//  - the test kit driver (tests/app/cmkit_kit: the same batch entry as ondrix's main, with the test
//    kit installed): the kit's junction diode against the program's own diode with the same IS, N,
//    RS, CJO, TT, both in one circuit (or two circuits alike for noise), within 1e-9 relative in
//    an operating point, a DC sweep, a transient, an AC run and the noise; the kit's named outputs
//    (D1.VD, D1.GD, D1.CD) read through expressions; the kit's refusals.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr double kAgreement = 1e-9;   // relative, between the kit's diode and the program's

class CmkitBatch : public ::testing::Test {
protected:
    // Writes the circuit and runs it with the analysis switch through ondrix (kit false) or the
    // test kit driver (kit true); the exit code.
    int Run(const std::string& text, const std::string& analysis, bool kit, const std::string& name = "circuit")
    {
        circuit = name;
        WriteBytes(dir / (name + ".cir"), text);
        WriteBytes(dir / "runs.bat", name + ".cir " + analysis + "\n");
        const std::string program = kit ? ONDRIX_KIT_DRIVER : ONDRIX_EXECUTABLE;
        const std::string command = testdoubles::Quoted(program) + " " + testdoubles::Quoted("@" + (dir / "runs.bat")) +
                                    " /ROOT:" + testdoubles::Quoted(dir / "root") + " >" +
                                    testdoubles::Quoted(dir / "stdout.txt") + " 2>" +
                                    testdoubles::Quoted(dir / "stderr.txt");
        return testdoubles::RunCommand(command);
    }
    std::string Text(const std::string& file) const { return testdoubles::ReadText(dir, file); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    ValueTable TableOf(const std::string& extension) const
    {
        const std::vector<ValueTable> tables = ParseTables(Text(circuit + "." + extension));
        EXPECT_EQ(tables.size(), 1u) << Text(circuit + "." + extension) << Report();
        return tables.empty() ? ValueTable{} : tables[0];
    }

    TempDir dir;
    std::string circuit;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// a and b agree within kAgreement relative to the larger, with floor as the smallest scale.
void ExpectAgree(double a, double b, double floor, const std::string& what)
{
    EXPECT_LE(std::fabs(a - b), kAgreement * std::max({std::fabs(a), std::fabs(b), floor})) << what << ": " << a
                                                                                             << " against " << b;
}

// Every row: the columns named kit and builtin agree.
void ExpectColumnsAgree(const ValueTable& table, const std::string& kit, const std::string& builtin, double floor)
{
    const std::vector<double> ours = table.Values(kit);
    const std::vector<double> theirs = table.Values(builtin);
    ASSERT_EQ(ours.size(), table.rows.size()) << kit;
    ASSERT_EQ(theirs.size(), table.rows.size()) << builtin;
    for (size_t i = 0; i < ours.size(); ++i)
        ExpectAgree(ours[i], theirs[i], floor, kit + " row " + std::to_string(i));
}

constexpr const char* kKitMessageTail = ", which is computed by a compact-model kit: no compact-model kit is installed.";

// ---- ondrix: no kit installed ----

struct KitCard {
    const char* what;
    const char* circuit;
    const char* message;
    int line;
};

const KitCard kKitCards[] = {
    {"PSP", "psp\nVA A 0 5\nVG G 0 2\nRD A 0 1K\nM1 A G 0 0 NK W=10U L=1U\n.MODEL NK NMOS LEVEL=102\n",
     "The model 'NK' is of type MOS PSP 102 Electrical NMOS", 5},
    {"Mextram", "mextram\nVA A 0 5\nVB B 0 0.7\nQ1 A B 0 QM\n.MODEL QM NPN LEVEL=2\nRC A 0 1K\n",
     "The model 'QM' is of type Mextram 504 NPN", 4},
    {"JUNCAP", "juncap\nVA A 0 1\nR1 A B 1K\nD1 B 0 DJ\n.MODEL DJ D LEVEL=4\n", "The model 'DJ' is of type Diode Juncap",
     4},
};

TEST_F(CmkitBatch, AKitModelWithoutAKitEndsWithOneMessageNamingIt)
{
    for (const KitCard& card : kKitCards) {
        for (const char* analysis : {"/T", "/D", "/A"}) {
            SCOPED_TRACE(std::string(card.what) + " " + analysis);
            const std::string text = std::string(card.circuit) +
                                     ".TRAN 1U 10U\n.DC VA 0 1 0.5\n.AC LIN 2 1K 2K\n.PRINT TRAN V(A)\n"
                                     ".PRINT DC V(A)\n.PRINT AC VM(A)\n.END\n";
            EXPECT_EQ(Run(text, analysis, false), kExitErrors) << Report();
            const std::string report = Report();
            EXPECT_EQ(Occurrences(report, std::string(card.message) + kKitMessageTail), 1u) << report;
            EXPECT_NE(report.find("Line:\t" + std::to_string(card.line) + "\n"), std::string::npos) << report;
            EXPECT_NE(report.find("Total runs with Error/Warnings 1\n"), std::string::npos) << report;
        }
    }
}

// The fixtures (data/cmkit): a PSP inverter and a Mextram stage, each analysis of their batch lines
// ends with the message naming the model of the first kit device, at its element's line.
TEST_F(CmkitBatch, ThePspAndMextramFixturesEndWithTheKitMessage)
{
    const struct {
        const char* file;
        const char* analyses;
        const char* message;
        const char* line;
        size_t runs;
    } rows[] = {
        {"psp_inverter.cir", "/T", "The model 'PCH' is of type MOS PSP 102 Electrical PMOS", "Line:\t6\n", 1},
        {"mextram_stage.cir", "/D /A", "The model 'QM' is of type Mextram 504 NPN", "Line:\t6\n", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string text = ReadFile(std::string(ONDRIX_TEST_DATA) + "/cmkit/" + row.file);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(Run(text, row.analyses, false), kExitErrors) << Report();
        const std::string report = Report();
        EXPECT_EQ(Occurrences(report, std::string(row.message) + kKitMessageTail), row.runs) << report;
        EXPECT_EQ(Occurrences(report, row.line), row.runs) << report;
        EXPECT_NE(report.find("Total runs with Error/Warnings " + std::to_string(row.runs) + "\n"), std::string::npos)
            << report;
    }
}

// Several kit devices of several families: still one message, naming the first.
TEST_F(CmkitBatch, SeveralKitDevicesGiveOneMessage)
{
    EXPECT_EQ(Run("kits\nVD D 0 5\nVG G 0 2\nRD D 0 1K\nD1 D 0 DJ\nD2 G 0 DJ\nM1 D G 0 0 NK\nQ1 D G 0 QM\n"
                  ".MODEL DJ D LEVEL=4\n.MODEL NK NMOS LEVEL=102\n.MODEL QM NPN LEVEL=2\n"
                  ".TRAN 1U 10U\n.PRINT TRAN V(D)\n.END\n",
                  "/T", false),
              kExitErrors)
        << Report();
    const std::string report = Report();
    EXPECT_EQ(Occurrences(report, "no compact-model kit is installed."), 1u) << report;
    EXPECT_EQ(Occurrences(report, "The model 'DJ' is of type Diode Juncap"), 1u) << report;
}

// The elements after a kit device are still read: their faults are reported as without it.
TEST_F(CmkitBatch, TheRestOfTheCircuitIsStillChecked)
{
    EXPECT_EQ(Run("kits\nVD D 0 5\nVG G 0 2\nM1 D G 0 0 NK\nD2 D 0\n.MODEL NK NMOS LEVEL=102\n"
                  ".TRAN 1U 10U\n.PRINT TRAN V(D)\n.END\n",
                  "/T", false),
              kExitErrors)
        << Report();
    const std::string report = Report();
    EXPECT_NE(report.find("Missing model name after the nodes of D2."), std::string::npos) << report;
}

// Without kit models the same program runs: an RC low-pass at its -3 dB point.
TEST_F(CmkitBatch, ACircuitWithoutKitModelsStillRuns)
{
    ASSERT_EQ(Run("rc\nV1 IN 0 AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U\n.AC LIN 1 159.15494309189535 159.15494309189535\n"
                  ".PRINT AC VM(OUT)\n.END\n",
                  "/A", false),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("ANO");
    ASSERT_EQ(table.rows.size(), 1u);
    ASSERT_EQ(table.rows[0].size(), 2u);
    EXPECT_NEAR(table.rows[0][1], 1.0 / std::sqrt(2.0), 1e-6);
}

// ---- the test kit ----

// The kit's diode (D1, JUNCAP type) and the program's (D2) on two equal branches of one source.
std::string TwoDiodes(const std::string& source, const std::string& analysis, const std::string& print)
{
    return "two diodes\n" + source +
           "\nR1 A B 100\nD1 B 0 DJ IS=2E-14 N=1.5 RS=10 CJO=2P TT=5N\n"
           "R2 A C 100\nD2 C 0 DREF\n"
           ".MODEL DJ D LEVEL=4\n.MODEL DREF D IS=2E-14 N=1.5 RS=10 CJO=2P TT=5N\n"
           ".OPTIONS NUMDGT=15\n" +
           analysis + "\n" + print + "\n.END\n";
}

TEST_F(CmkitBatch, TheKitDiodeAgreesWithTheProgramsDiodeAtAnOperatingPoint)
{
    ASSERT_EQ(Run(TwoDiodes("V1 A 0 DC 0.9", ".DC V1 0.9 0.9 1",
                            ".PRINT DC V(B) V(C) I(D1) I(D2) D1.VD D2.VD D1.GD D2.GD"),
                  "/D", true),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 1u);
    ExpectColumnsAgree(table, "V(B)", "V(C)", 0.0);
    ExpectColumnsAgree(table, "I(D1)", "I(D2)", 0.0);
    ExpectColumnsAgree(table, "D1.VD", "D2.VD", 0.0);
    ExpectColumnsAgree(table, "D1.GD", "D2.GD", 0.0);
    // The operating point is a forward diode: a few mA through 110 ohms and a junction near 0.75 V.
    const double i = table.Values("I(D1)")[0];
    EXPECT_GT(i, 1e-4);
    EXPECT_NEAR(table.Values("V(B)")[0], 0.9 - 100.0 * i, 1e-9);
}

TEST_F(CmkitBatch, TheKitDiodeAgreesWithTheProgramsDiodeInADcSweep)
{
    ASSERT_EQ(Run(TwoDiodes("V1 A 0 DC 0", ".DC V1 -2 2 0.05", ".PRINT DC V(B) V(C) I(D1) I(D2) D1.GD D2.GD"), "/D",
                  true),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 81u);
    ExpectColumnsAgree(table, "V(B)", "V(C)", 1e-12);
    ExpectColumnsAgree(table, "I(D1)", "I(D2)", 1e-15);
    ExpectColumnsAgree(table, "D1.GD", "D2.GD", 1e-15);
}

// The transient table prints seven digits: the branches' difference V(B,C) is printed as a value of
// its own (the currents differ by V(B,C)/100 through the equal resistors), the currents themselves
// agree to the print.
TEST_F(CmkitBatch, TheKitDiodeAgreesWithTheProgramsDiodeInATransient)
{
    ASSERT_EQ(Run(TwoDiodes("V1 A 0 PULSE(-1 1.5 2N 1N 1N 20N 50N)", ".TRAN 0.2N 100N",
                            ".PRINT TRAN V(B) V(C) V(B,C) I(D1) I(D2)"),
                  "/T", true),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 501u);
    const std::vector<double> vb = table.Values("V(B)"), vbc = table.Values("V(B,C)");
    const std::vector<double> i1 = table.Values("I(D1)"), i2 = table.Values("I(D2)");
    ASSERT_EQ(vbc.size(), table.rows.size());
    ASSERT_EQ(i2.size(), table.rows.size());
    // The reverse-recovery tail of TT = 5 ns shows: the current goes negative after the fall.
    EXPECT_LT(*std::min_element(i1.begin(), i1.end()), -1e-3);
    const double swing = *std::max_element(vb.begin(), vb.end()) - *std::min_element(vb.begin(), vb.end());
    const double currentSwing = *std::max_element(i1.begin(), i1.end()) - *std::min_element(i1.begin(), i1.end());
    EXPECT_GT(swing, 1.0);
    for (size_t k = 0; k < vbc.size(); ++k) {
        EXPECT_LE(std::fabs(vbc[k]), kAgreement * swing) << "V(B,C) at " << table.rows[k][0];
        EXPECT_NEAR(i1[k], i2[k], 1e-6 * currentSwing) << "I at " << table.rows[k][0];
    }
    ExpectColumnsAgree(table, "V(B)", "V(C)", swing * 1e-2);
}

// A start with initial conditions (UIC, .IC on both junction nodes): the kit takes its voltages as
// given, as the program's diode does.
TEST_F(CmkitBatch, TheKitDiodeAgreesWithTheProgramsDiodeFromInitialConditions)
{
    ASSERT_EQ(Run(TwoDiodes("V1 A 0 PULSE(-1 1.5 2N 1N 1N 20N 50N)", ".IC V(B)=0.5 V(C)=0.5\n.TRAN 0.2N 30N UIC",
                            ".PRINT TRAN V(B) V(B,C) I(D1) I(D2)"),
                  "/T", true),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("TNO");
    ASSERT_EQ(table.rows.size(), 151u);
    const std::vector<double> vbc = table.Values("V(B,C)"), i1 = table.Values("I(D1)"), i2 = table.Values("I(D2)");
    ASSERT_EQ(vbc.size(), table.rows.size());
    // At time 0 both junctions start from their initial 0.5 V against the source at -1 V: a large
    // discharge current, the same on both branches.
    EXPECT_NEAR(i1[0], i2[0], 1e-6 * std::fabs(i2[0]));
    EXPECT_LT(i1[0], -1e-2);
    for (size_t k = 0; k < vbc.size(); ++k) {
        EXPECT_LE(std::fabs(vbc[k]), kAgreement * 2.5) << "V(B,C) at " << table.rows[k][0];
        EXPECT_NEAR(i1[k], i2[k], 1e-6 * 2e-2) << "I at " << table.rows[k][0];
    }
}

TEST_F(CmkitBatch, TheKitDiodeAgreesWithTheProgramsDiodeInAnAcRun)
{
    ASSERT_EQ(Run(TwoDiodes("V1 A 0 DC 0.8 AC 1", ".AC DEC 5 1K 10G", ".PRINT AC VR(B) VR(C) VI(B) VI(C) IR(D1) IR(D2) II(D1) II(D2)"),
                  "/A", true),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("ANO");
    ASSERT_EQ(table.rows.size(), 36u);
    ExpectColumnsAgree(table, "RE(V(B))", "RE(V(C))", 0.0);
    ExpectColumnsAgree(table, "IM(V(B))", "IM(V(C))", 0.0);
    ExpectColumnsAgree(table, "RE(I(D1))", "RE(I(D2))", 0.0);
    ExpectColumnsAgree(table, "IM(I(D1))", "IM(I(D2))", 0.0);
    // The AC powers of the kit's power pass: dissipated in G, stored in the charges.
    ASSERT_EQ(Run(TwoDiodes("V1 A 0 DC 0.8 AC 1", ".AC DEC 5 1K 10G", ".PRINT AC PD(D1) PD(D2) PS(D1) PS(D2)"), "/A",
                  true),
              kExitOk)
        << Report();
    const ValueTable powers = TableOf("ANO");
    ASSERT_EQ(powers.rows.size(), 36u);
    ExpectColumnsAgree(powers, "PD(D1)", "PD(D2)", 0.0);
    ExpectColumnsAgree(powers, "PS(D1)", "PS(D2)", 0.0);
    EXPECT_GT(powers.Values("PS(D1)")[20], 1e-5);
    // At 10 GHz the junction and diffusion capacitance short the diode: V(B) falls towards
    // RS/(100 + RS) of the source, and the charge currents lead.
    const std::vector<double> re = table.Values("RE(V(B))");
    EXPECT_LT(re.back(), 0.2);
    EXPECT_GT(re.front(), 0.9);
}

TEST_F(CmkitBatch, TheKitDiodesNoiseAgreesWithTheProgramsDiode)
{
    const std::string tail = "\n.OPTIONS NUMDGT=15\n.AC DEC 5 1K 1G\n.NOISE V(B) V1\n.PRINT NOISE ONOISE INOISE\n.END\n";
    ASSERT_EQ(Run("kit noise\nV1 A 0 DC 0.8 AC 1\nR1 A B 100\nD1 B 0 DJ IS=2E-14 N=1.5 RS=10 CJO=2P TT=5N\n"
                  ".MODEL DJ D LEVEL=4" + tail,
                  "/A", true, "kit"),
              kExitOk)
        << Report();
    const ValueTable kit = TableOf("ANO");
    ASSERT_EQ(Run("own noise\nV1 A 0 DC 0.8 AC 1\nR1 A B 100\nD1 B 0 DREF\n"
                  ".MODEL DREF D IS=2E-14 N=1.5 RS=10 CJO=2P TT=5N" + tail,
                  "/A", true, "own"),
              kExitOk)
        << Report();
    const ValueTable own = TableOf("ANO");
    ASSERT_EQ(kit.rows.size(), own.rows.size());
    ASSERT_EQ(kit.rows.size(), 31u);
    for (const char* column : {"ONOISE", "INOISE"}) {
        const std::vector<double> a = kit.Values(column), b = own.Values(column);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            ExpectAgree(a[i], b[i], 0.0, std::string(column) + " row " + std::to_string(i));
    }
    // The resistor's and the diode's noise together are above the resistor's alone (√(4kT·R) with
    // R the 100 ohms against the diode's small resistance at the output is not the whole of it).
    EXPECT_GT(kit.Values("ONOISE")[0], 1e-10);
}

// The kit's named values of the last load read as PART.NAME, against the program's own diode (its
// junction voltage and conductance) and against the hand values of the junction's current and
// capacitance.
TEST_F(CmkitBatch, TheKitsOutputsAreReadByName)
{
    ASSERT_EQ(Run(TwoDiodes("V1 A 0 DC 0.8", ".DC V1 0.2 0.8 0.3", ".PRINT DC D1.VD D2.VD D1.GD D2.GD D1.CD D1.ID"),
                  "/D", true),
              kExitOk)
        << Report();
    const ValueTable table = TableOf("DNO");
    ASSERT_EQ(table.rows.size(), 3u);
    ExpectColumnsAgree(table, "D1.VD", "D2.VD", 0.0);
    ExpectColumnsAgree(table, "D1.GD", "D2.GD", 0.0);
    // The kit's ID is its junction current: the diode's at the junction voltage (N·Vt at 27 °C).
    const double vte = 1.5 * 1.38064852e-23 * 300.15 / 1.6021766208e-19;
    const std::vector<double> vd = table.Values("D1.VD"), id = table.Values("D1.ID"), cd = table.Values("D1.CD");
    ASSERT_EQ(cd.size(), vd.size());
    for (size_t i = 0; i < vd.size(); ++i) {
        const double e = std::exp(vd[i] / vte);
        EXPECT_NEAR(id[i], 2e-14 * (e - 1.0) + 1e-12 * vd[i], 1e-9 * std::fabs(id[i]) + 1e-21);
        // CD = TT·gd + CJO/√(1 − vd/VJ) below FC·VJ = 0.5 V, and the linear continuation above.
        const double gd = 2e-14 * e / vte + 1e-12;
        const double depletion = vd[i] < 0.5 ? 2e-12 / std::sqrt(1.0 - vd[i])
                                             : 2e-12 * (0.25 + 0.5 * vd[i]) / std::pow(0.5, 1.5);
        EXPECT_NEAR(cd[i], 5e-9 * gd + depletion, 1e-9 * cd[i]) << vd[i];
    }
}

// What the test kit refuses, and a model type it does not compute.
TEST_F(CmkitBatch, TheKitsRefusalsAreReported)
{
    const struct {
        const char* what;
        const char* lines;
        const char* message;
    } rows[] = {
        {"a negative RS", "D1 B 0 DJ RS=-1\n.MODEL DJ D LEVEL=4\n", "The compact-model kit refuses D1: RS, CJO and TT must not be negative"},
        {"an unknown instance parameter", "D1 B 0 DJ FOO=1\n.MODEL DJ D LEVEL=4\n", "Extra text 'FOO=1' found."},
        {"a type the kit does not compute", "M1 B A 0 0 NK\n.MODEL NK NMOS LEVEL=102\n",
         "The model 'NK' is of type MOS PSP 102 Electrical NMOS, which the installed compact-model kit does not compute."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Run(std::string("refused\nV1 A 0 1\nR1 A B 1K\n") + row.lines + ".TRAN 1U 10U\n.PRINT TRAN V(B)\n.END\n",
                      "/T", true),
                  kExitErrors)
            << Report();
        EXPECT_EQ(Occurrences(Report(), row.message), 1u) << Report();
        EXPECT_NE(Report().find("Line:\t4\n"), std::string::npos) << Report();
    }
}

} // namespace
