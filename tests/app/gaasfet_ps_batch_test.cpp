// The Parker-Skellern GaAsFET (GASFET models with LEVEL=4) run by the built program. The level has
// no channel, charge or dispersion load yet, so every analysis of a circuit that uses it must stop
// loudly: the program's refusal message, exit code 2, no table of results, nothing hangs. A value
// outside its record's range (VBI, BETA not positive; RD negative) is named before that refusal.
//
// The circuits are the fixtures data/gaasfet/ps_dc.cir (drain characteristics at four gate
// voltages), ps_ac.cir (output and transfer admittances from 1 Hz to 1 GHz, across the TAUG/TAUD
// corners) and ps_pulse.cir (a common-source stage driven by a long gate pulse). Beside each one
// are the same circuit written for ngspice-39 (.ngspice, its NJF LEVEL=2 model, with the same
// parameter names) and the numbers ngspice printed for it (.ref), kept for the level's load.
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kRefusal =
    "The model 'PS' is of type GaAsFET Parker-Skellern model, which cannot be simulated yet.";

class GaasfetPsBatch : public testdoubles::AcRunFixture {};

struct AnalysisRun {
    const char* file;
    const char* option;      // the batch option that selects the analysis
    const char* extension;   // the numeric output file that analysis would write
};

TEST_F(GaasfetPsBatch, EveryAnalysisOfTheLevelIsRefusedWithItsMessage)
{
    const AnalysisRun runs[] = {
        {"ps_dc.cir", "/D", "DNO"},
        {"ps_ac.cir", "/A", "ANO"},
        {"ps_pulse.cir", "/T", "TNO"},
    };
    for (const AnalysisRun& run : runs) {
        SCOPED_TRACE(run.file);
        EXPECT_EQ(RunWith(referencedata::DataText("gaasfet", run.file), run.option), kExitErrors) << Report();
        EXPECT_NE(Report().find(kRefusal), std::string::npos) << Report();
        EXPECT_TRUE(valuetable::ParseTables(Text(std::string("circuit.") + run.extension)).empty())
            << Text(std::string("circuit.") + run.extension);
    }
}

// The model statement's own checks come first: a wrong value is named before the level is refused.
TEST_F(GaasfetPsBatch, BadValuesOfTheLevelAreNamedByTheModelChecks)
{
    struct Row {
        const char* what;
        const char* model;
        const char* message;
    };
    const Row rows[] = {
        {"VBI not positive", ".MODEL PS GASFET(LEVEL=4 VBI=0)\n",
         "Error in .MODEL 'PS': VBI=0 Value must be greater than zero."},
        {"negative RD", ".MODEL PS GASFET(LEVEL=4 RD=-1)\n",
         "Error in .MODEL 'PS': RD=-1 Value must be greater than or equal to zero."},
        {"BETA not positive", ".MODEL PS GASFET(LEVEL=4 BETA=0)\n",
         "Error in .MODEL 'PS': BETA=0 Value must be greater than zero."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string text = std::string("refused\nVD D 0 DC 3\nVG G 0 DC -1\nB1 D G 0 PS\n") + row.model +
                                 ".DC VD 0 3 1\n.PRINT DC I(VD)\n.END\n";
        EXPECT_EQ(RunWith(text, "/D"), kExitErrors) << Report();
        EXPECT_NE(Report().find(row.message), std::string::npos) << Report();
    }
}

// The dispersion and self-heating values a Parker-Skellern card carries are read (any value is
// accepted by their checks), so a full card reaches the level's refusal and nothing else.
TEST_F(GaasfetPsBatch, AFullCardReachesOnlyTheLevelRefusal)
{
    const std::string text =
        "full card\nVD D 0 DC 3\nVG G 0 DC -1\nB1 D G 0 PS\n"
        ".MODEL PS GASFET(LEVEL=4 VTO=-2 BETA=2.5M LAMBDA=0.04 LFGAM=-0.02 LFG1=0.005 LFG2=0.002 HFGAM=0.06 "
        "HFG1=0.004 HFG2=0.001 HFETA=0.01 HFE1=0.002 HFE2=0.001 DELTA=0.2 TAUD=1U TAUG=0.5U XI=20 MXI=0.1 "
        "Z=0.6 P=2.2 Q=2.1 VST=0.08 MVST=0.05 ACGAM=0.1 XC=0.2 IBD=1E-9 VBD=2 RD=3 RS=2 IS=1E-14 N=1.1 "
        "VBI=0.9 CGS=1P CGD=0.3P CDS=0.1P)\n"
        ".DC VD 0 3 1\n.PRINT DC I(VD)\n.END\n";
    EXPECT_EQ(RunWith(text, "/D"), kExitErrors) << Report();
    EXPECT_NE(Report().find(kRefusal), std::string::npos) << Report();
    EXPECT_EQ(Report().find("Error in .MODEL"), std::string::npos) << Report();
}

} // namespace
