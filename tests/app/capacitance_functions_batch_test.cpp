// The capacitance functions of transistors (CBE(Q1), CGS(M1) ...) through "ondrix @file": each
// reads what the row's entry for the device's family names. A transistor held at rest by DC
// sources prints, on every row of a transient run, the capacitances written out here by hand from
// its model card, within 1e-6 relative (the printed seven digits):
//  - a depletion capacitance CJ0/(1 − V/VJ)^M at the reverse bias V of its junction (bipolar CJE,
//    CJC, CJS; the MOSFET junctions CJ·AD, CJ·AS of levels 1 to 3, BSIM1 to BSIM4 and EKV; the
//    JFET and level-1 GaAsFET gate junctions with M = 1/2), read from either end (CEB as CBE, CSB
//    as CBS) where the family keeps it once;
//  - MOSFETs of levels 1 to 3 in accumulation: CGB = Cox·W·L + CGBO·L, the overlaps CGSO·W, CGDO·W;
//  - the IGBT's CGS·AREA and, with the drain below the gate, its gate-drain oxide COXD·AGD;
//  - the test kit's Modella transistor (the test kit driver): CEB is its output QEB,
//    CJE/√(1 − VBE/VJE).
// A family without an entry for the row (or whose device keeps no such value) ends the run with
// message 808 at the expression's line, exit code 2.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{

using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr double kOxidePermittivity = 3.9 * 8.854214871e-12;

double Depletion(double c0, double v, double vj, double m)
{
    return c0 / std::pow(1.0 - v / vj, m);
}

struct ExpectedCapacitance {
    std::string function;
    double hand;
};

struct FamilyCase {
    const char* what;
    std::string lines;   // sources, the device and its model
    std::vector<ExpectedCapacitance> expected;
    bool kit;            // run by the test kit driver
    std::string after;   // after .END: the netlist's dialect
};

// The MOSFET bias of every MOSFET case: drain 2 V, gate −1 V, source and bulk 0 V; L = 2 µm,
// W = 10 µm, AD = 20 pm², AS = 30 pm²; junctions CJ = 1e-4 F/m², MJ = 0.5, PB = 0.8.
const std::string kMosBias = "VD D 0 DC 2\nVG G 0 DC -1\nM1 D G 0 0 NM L=2U W=10U AD=20P AS=30P\n";
const double kCbd = Depletion(1e-4 * 20e-12, -2.0, 0.8, 0.5);
const double kCbs = 1e-4 * 30e-12;

std::vector<ExpectedCapacitance> Junctions(const char* drain, const char* source)
{
    return {{drain, kCbd}, {source, kCbs}};
}

std::vector<ExpectedCapacitance> JunctionsBothWays()
{
    return {{"CBD(M1)", kCbd}, {"CDB(M1)", kCbd}, {"CBS(M1)", kCbs}, {"CSB(M1)", kCbs}};
}

// Levels 1 to 3 in accumulation (VGS − VTO = −1.8 V below −PHI): the whole oxide to the bulk.
std::vector<ExpectedCapacitance> MeyerAccumulation()
{
    const double cgs = 3e-10 * 10e-6, cgd = 2.5e-10 * 10e-6;
    const double cgb = kOxidePermittivity / 20e-9 * 2e-6 * 10e-6 + 2e-10 * 2e-6;
    std::vector<ExpectedCapacitance> e = {{"CGS(M1)", cgs}, {"CSG(M1)", cgs}, {"CGD(M1)", cgd},
                               {"CDG(M1)", cgd}, {"CGB(M1)", cgb}, {"CBG(M1)", cgb}};
    for (const ExpectedCapacitance& j : JunctionsBothWays())
        e.push_back(j);
    return e;
}

std::string MeyerCard(int level)
{
    return ".MODEL NM NMOS (LEVEL=" + std::to_string(level) +
           " VTO=0.8 KP=60U PHI=0.6 TOX=20N CGSO=3E-10 CGDO=2.5E-10 CGBO=2E-10 CJ=1E-4 MJ=0.5 "
           "PB=0.8)\n";
}

const std::string kJunctionCard = " CJ=1E-4 MJ=0.5 PB=0.8)\n";

// Gate −1 V, drain 2 V: VGS = −1 V, VGD = −3 V on junctions of PB (VBI) = 1 V.
std::vector<ExpectedCapacitance> GateJunctions(const char* part)
{
    const std::string p = std::string("(") + part + ")";
    const double cgs = Depletion(1e-12, -1.0, 1.0, 0.5), cgd = Depletion(0.5e-12, -3.0, 1.0, 0.5);
    return {{"CGS" + p, cgs}, {"CSG" + p, cgs}, {"CGD" + p, cgd}, {"CDG" + p, cgd}};
}

FamilyCase Case(const char* what, std::string lines, std::vector<ExpectedCapacitance> expected,
                bool kit = false, std::string after = "")
{
    return {what, std::move(lines), std::move(expected), kit, std::move(after)};
}

std::vector<FamilyCase> Cases()
{
    std::vector<FamilyCase> cases;
    // Base −1 V, collector 2 V, emitter and substrate 0 V: VBE = −1, VBC = −3, VSC = −2.
    {
        const double cbe = Depletion(2e-12, -1.0, 0.75, 0.33);
        const double cbc = Depletion(1e-12, -3.0, 0.6, 0.4);
        const double ccs = Depletion(0.5e-12, -2.0, 0.7, 0.5);
        cases.push_back(
            Case("bipolar",
                 "VC C 0 DC 2\nVB B 0 DC -1\nQ1 C B 0 QN\n.MODEL QN NPN (CJE=2P VJE=0.75 MJE=0.33 "
                 "CJC=1P VJC=0.6 MJC=0.4 CJS=0.5P VJS=0.7 MJS=0.5)\n",
                 {{"CBE(Q1)", cbe},
                  {"CEB(Q1)", cbe},
                  {"CBC(Q1)", cbc},
                  {"CCB(Q1)", cbc},
                  {"CCS(Q1)", ccs},
                  {"CSC(Q1)", ccs}}));
    }
    const char* const levels[] = {"level 1", "level 2", "level 3"};
    for (int level = 1; level <= 3; ++level)
        cases.push_back(Case(levels[level - 1], kMosBias + MeyerCard(level), MeyerAccumulation()));
    cases.push_back(
        Case("BSIM1", kMosBias + ".MODEL NM NMOS (LEVEL=4" + kJunctionCard, JunctionsBothWays()));
    cases.push_back(
        Case("BSIM2", kMosBias + ".MODEL NM NMOS (LEVEL=5" + kJunctionCard, JunctionsBothWays()));
    cases.push_back(
        Case("BSIM3", kMosBias + ".MODEL NM NMOS (LEVEL=8" + kJunctionCard, JunctionsBothWays()));
    cases.push_back(Case(
        "BSIM4",
        kMosBias + ".MODEL NM NMOS (LEVEL=14 CJD=1E-4 MJD=0.5 PBD=0.8 CJS=1E-4 MJS=0.5 PBS=0.8 "
                   "CJSWD=0 CJSWGD=0 CJSWS=0 CJSWGS=0)\n",
        Junctions("CAPBD(M1)", "CAPBS(M1)")));
    cases.push_back(Case("EKV",
                         kMosBias + ".MODEL NM NMOS (LEVEL=44 VTO=0.5 KP=100U" + kJunctionCard,
                         JunctionsBothWays()));
    cases.push_back(Case("JFET",
                         "VD D 0 DC 2\nVG G 0 DC -1\nJ1 D G 0 JN\n"
                         ".MODEL JN NJF (VTO=-2 BETA=1E-4 CGS=1P CGD=0.5P PB=1)\n",
                         GateJunctions("J1")));
    cases.push_back(Case("GaAsFET",
                         "VD D 0 DC 2\nVG G 0 DC -1\nB1 D G 0 GF\n"
                         ".MODEL GF GASFET (LEVEL=1 VTO=-2 BETA=2.5M CGS=1P CGD=0.5P VBI=1)\n",
                         GateJunctions("B1")));
    cases.push_back(Case("IGBT", "VC C 0 2\nVG G 0 10\nZ1 C G 0 ZDEF\n.MODEL ZDEF NIGBT\n",
                         {{"CGS(Z1)", 1.24e-8 * 0.1}, {"CDG(Z1)", 3.5e-8 * 0.05}}, false,
                         ";$SpiceType=PSPICE\n"));
    cases.push_back(
        Case("Modella (test kit)",
             "VC C 0 DC 2\nVB B 0 DC -1\nQ1 C B 0 QL CJE=2P VJE=0.8\n.MODEL QL NPN LEVEL=500\n",
             {{"CEB(Q1)", Depletion(2e-12, -1.0, 0.8, 0.5)},
              {"Q1.QEB", Depletion(2e-12, -1.0, 0.8, 0.5)}},
             true));
    return cases;
}

// Writes the circuit with a transient run printing the functions and runs it; the exit code.
int RunAtRest(const TempDir& dir, const std::string& lines, const std::string& print, bool kit,
              const std::string& after = "")
{
    WriteBytes(dir / "rest.cir", "capacitances at rest\n" + lines + ".TRAN 1N 5N\n.PRINT TRAN" +
                                     print + "\n.END\n" + after);
    WriteBytes(dir / "runs.bat", "rest.cir /T\n");
    return testdoubles::RunBatchFile(dir, "runs.bat", "", "",
                                     kit ? ONDRIX_KIT_DRIVER : ONDRIX_EXECUTABLE);
}

TEST(CapacitanceFunctionsBatch, EachFamilyReadsItsOwnCapacitances)
{
    for (const FamilyCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string print;
        for (const ExpectedCapacitance& e : c.expected)
            print += " " + e.function;
        ASSERT_EQ(RunAtRest(dir, c.lines, print, c.kit, c.after), kExitOk)
            << testdoubles::BatchReport(dir, "runs");
        const std::vector<ValueTable> tables = ParseTables(testdoubles::ReadText(dir, "rest.TNO"));
        ASSERT_EQ(tables.size(), 1u) << testdoubles::ReadText(dir, "rest.TNO");
        const ValueTable& t = tables[0];
        ASSERT_GE(t.rows.size(), 2u);
        for (const ExpectedCapacitance& e : c.expected) {
            const int column = t.Column(e.function);
            ASSERT_GE(column, 0) << e.function;
            ASSERT_GT(e.hand, 0.0) << e.function;
            for (const std::vector<double>& row : t.rows)
                EXPECT_NEAR(row[static_cast<size_t>(column)], e.hand, 1e-6 * e.hand)
                    << e.function << " at " << row[0];
        }
    }
}

// A family without an entry for the row, and BSIM3's CSG, which it keeps nowhere: message 808
// naming the function, the family and the model's level, at the line of the print.
TEST(CapacitanceFunctionsBatch, AFamilyWithoutTheCapacitanceEndsWithMessage808)
{
    const struct {
        const char* what;
        std::string lines;
        const char* function;
        const char* message;
        bool kit;
    } cases[] = {
        {"level 1 CAPBD", kMosBias + MeyerCard(1), "CAPBD(M1)",
         "Illegal Operator. Can't use 'CAPBD' for Mosfet with a level of 1\n\tCAPBD(M1)\n", false},
        {"BSIM3 CAPBD", kMosBias + ".MODEL NM NMOS (LEVEL=8" + kJunctionCard, "CAPBD(M1)",
         "Illegal Operator. Can't use 'CAPBD' for BSIM 3 with a level of 8\n\tCAPBD(M1)\n", false},
        {"BSIM3 CSG", kMosBias + ".MODEL NM NMOS (LEVEL=8" + kJunctionCard, "CSG(M1)",
         "Illegal Operator. Can't use 'CSG' for BSIM 3 with a level of 8\n\tCSG(M1)\n", false},
        {"BSIM4 CGS", kMosBias + ".MODEL NM NMOS (LEVEL=14)\n", "CGS(M1)",
         "Illegal Operator. Can't use 'CGS' for BSIM 4 with a level of 14\n\tCGS(M1)\n", false},
        {"BSIM4 CBD", kMosBias + ".MODEL NM NMOS (LEVEL=14)\n", "CBD(M1)",
         "Illegal Operator. Can't use 'CBD' for BSIM 4 with a level of 14\n\tCBD(M1)\n", false},
        {"Modella CBE", "VC C 0 DC 2\nVB B 0 DC -1\nQ1 C B 0 QL CJE=2P\n.MODEL QL NPN LEVEL=500\n",
         "CBE(Q1)",
         "Illegal Operator. Can't use 'CBE' for Modella with a level of 500\n\tCBE(Q1)\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        EXPECT_EQ(RunAtRest(dir, c.lines, std::string(" ") + c.function, c.kit), kExitErrors);
        const std::string report = testdoubles::BatchReport(dir, "runs");
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        // The print is the circuit's line after the sources, the device, the model and .TRAN.
        const size_t lines = static_cast<size_t>(std::count(c.lines.begin(), c.lines.end(), '\n'));
        EXPECT_NE(report.find("Line:\t" + std::to_string(lines + 3) + " "), std::string::npos)
            << report;
    }
}

}   // namespace
