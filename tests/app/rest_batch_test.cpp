// Circuits at rest run by the built program: a stage of each charge-storing family whose sources
// never move, in a transient at RELTOL 1e-7 (trapezoidal and Gear by turns). Every time point is
// the operating point, so that the run ends at its end time without a rejected step and every
// printed value stays at its first row's (the step estimate must not follow the noise of charges
// that do not move). The IGBT's own case is in igbt_batch_test.cpp.
#include "ac_run_fixture.h"
#include "batch_tables.h"
#include "reference_data.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using valuetable::ValueTable;

class RestBatch : public testdoubles::AcRunFixture {
protected:
    // Runs the stage (its lines up to the analysis) at rest for 6 us at RELTOL 1e-7.
    int RunAtRest(const std::string& stage, const char* method, const std::string& print)
    {
        return RunWith("At rest\n" + stage + ".OPTIONS RELTOL=1E-7 METHOD=" + method +
                           "\n.TRAN 20N 6U 0 20N\n.PRINT TRAN " + print + "\n.END\n;$SpiceType=PSPICE",
                       "/T");
    }
    static std::string Data(const std::string& path) { return std::string(ONDRIX_TEST_DATA) + "/" + path; }
};

// A common-source stage of a MOSFET of that level (1 to 3).
std::string MosfetStage(int level)
{
    return "VDD VDD 0 5\nRD VDD D 10K\nVG G 0 2\nM1 D G 0 0 NM L=1U W=10U AD=10P AS=10P\n.MODEL NM NMOS(LEVEL=" +
           std::to_string(level) + " VTO=0.7 KP=50U TOX=20N CGSO=1N CGDO=1N CJ=1E-4 PB=0.8)\n";
}

// The same stage of the BSIM1 or BSIM2 card of the capacitance fixture (model NB1 or NB2).
std::string BsimStage(const std::string& model)
{
    const std::string cards = referencedata::DataText("bsim12", "capacitances.cir");
    const size_t at = cards.find(".MODEL " + model + " ");
    EXPECT_NE(at, std::string::npos) << model;
    const std::string card = at == std::string::npos ? "" : cards.substr(at, cards.find('\n', at) - at);
    return "VDD VDD 0 3\nRD VDD D 10K\nVG G 0 2.5\nM1 D G 0 0 " + model + " L=2U W=20U\n" + card + "\n";
}

TEST_F(RestBatch, EveryFamilyHoldsItsOperatingPointAtATightRelTol)
{
    struct Case {
        const char* family;
        std::string stage;   // its lines, the probed node D
        const char* method;
    };
    const Case cases[] = {
        {"diode", "VDD VDD 0 5\nR1 VDD D 1K\nD1 D 0 DM\n.MODEL DM D(IS=1E-14 CJO=2P TT=5N)\n", "TRAP"},
        {"bipolar", "VDD VDD 0 10\nRC VDD D 1K\nRB VDD B 1MEG\nQ1 D B 0 QM\n"
                    ".MODEL QM NPN(BF=100 IS=1E-15 CJE=2P CJC=1P TF=0.3N CJS=1P VAF=50)\n", "GEAR"},
        {"GaAsFET", "VDD VDD 0 5\nRD VDD D 100\nVG G 0 -0.5\nB1 D G 0 BM\n"
                    ".MODEL BM GASFET(VTO=-1 BETA=10M CGS=2P CGD=0.5P CDS=0.1P)\n", "TRAP"},
        {"JFET", "VDD VDD 0 10\nRD VDD D 1K\nVG G 0 -1\nJ1 D G 0 JM\n.MODEL JM NJF(VTO=-2 BETA=1E-3 CGS=2P CGD=1P)\n",
         "GEAR"},
        {"MOSFET level 1", MosfetStage(1), "TRAP"},
        {"MOSFET level 3", MosfetStage(3), "GEAR"},
        {"EKV", "VDD VDD 0 3\nRL VDD D 10K\nVG G 0 1\nM1 D G 0 0 NE L=1U W=10U\n"
                ".MODEL NE NMOS LEVEL=44 VTO=0.5 KP=100U GAMMA=0.6 PHI=0.7 LAMBDA=0.5 CGSO=0.2N CGDO=0.2N\n", "TRAP"},
        {"BSIM1", BsimStage("NB1"), "GEAR"},
        {"BSIM2", BsimStage("NB2"), "TRAP"},
        {"BSIM3", ".INC " + Data("bsim3/cmos035.lib") +
                      "\nVDD VDD 0 3.3\nVG G 0 0.9\nRD VDD D 10K\nM1 D G 0 0 n35 L=0.35u W=10u AD=10p AS=10p PD=22u PS=22u\n"
                      "CL D 0 100F\n", "GEAR"},
        {"BSIM4", ".INCLUDE " + Data("bsim4/n1.lib") +
                      "\nM1 D G 0 0 N1 L=0.13U W=6U\nRSOURCE IN G 20K\nRLOAD D VDD 8K\nVDD VDD 0 1.2\nVIN IN 0 0.45\n",
         "TRAP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        ASSERT_EQ(RunAtRest(c.stage, c.method, "V(D)"), kExitOk) << Report();
        EXPECT_EQ(Report().find("too small"), std::string::npos) << Report();
        // The batch report's line: nodes, iterations, rejected steps, solutions ...
        const std::vector<double> line = testdoubles::RunLineNumbers(Text("runs.DOC"), "circuit.cir");
        ASSERT_GT(line.size(), 2u) << Report();
        EXPECT_EQ(line[2], 0.0) << "rejected steps\n" << Report();
        const ValueTable t = TableOf("TNO");
        ASSERT_EQ(t.rows.size(), 301u) << Text(circuit + ".TNO");
        EXPECT_NEAR(t.rows.back()[0], 6e-6, 1e-12);
        const double point = t.rows[0][1];
        EXPECT_GT(point, 0.01) << "the stage is biased";
        for (const std::vector<double>& row : t.rows)
            ASSERT_NEAR(row[1], point, 2e-6 * point) << "at " << row[0];
    }
}

} // namespace
