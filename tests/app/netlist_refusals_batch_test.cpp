// Forms of netlists written for other simulators that this program does not read, through the built
// program: each is refused (exit code 2) with a message that names the form, or, where it is a
// model parameter that names nothing here, warned about and ignored. Beside them, the forms this
// program reads for the same purpose, against hand values.
#include "program_batch.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class NetlistRefusalsBatch : public ProgramBatchTest {
protected:
    NetlistRefusalsBatch() : ProgramBatchTest("field") {}
    // The first value of a column of the run's table.
    double FirstValue(const std::string& output, const std::string& column)
    {
        const std::vector<double> values = valuetable::ParseWaveformValues(Text(output)).Values(column);
        EXPECT_FALSE(values.empty()) << column << "\n" << Text(output);
        return values.empty() ? -1e300 : values.front();
    }
};

// A keyword that the diode, JFET and GaAsFET lines do not know, written first after the model (the
// perimeter PJ of other simulators' diodes), was read as the area value and refused with "Bad value
// following AREA.", which names neither the keyword nor the text. It is extra text, as it is after an
// area value. The model's JSW names no diode parameter here: a warning, and the junction carries IS
// alone (with GMIN across it): at 3 V reverse bias I(D1) = -(1E-14 + 3·1E-12) A.
TEST_F(NetlistRefusalsBatch, AKeywordTheDeviceLineDoesNotKnowIsExtraText)
{
    const std::string models = ".MODEL DMOD D (IS=1E-14 JSW=1E-9)\n.MODEL JMOD NJF\n.MODEL ZMOD GASFET\n";
    for (const char* line : {"D1 2 0 DMOD PJ=100U", "D1 2 0 DMOD 2 PJ=100U", "J1 1 2 0 JMOD PJ=100U",
                             "Z1 1 2 0 ZMOD PJ=100U"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunText("keyword.cir",
                          std::string("* keyword\nV1 1 0 1\nV2 2 0 -1\n") + line + "\n" + models +
                              ".DC V1 1 1 1\n.PRINT DC I(V1)\n.END\n",
                          "/D"),
                  kExitErrors);
        EXPECT_TRUE(ReportHas("Error Extra text 'PJ=100U' found.")) << Report();
        EXPECT_FALSE(ReportHas("Bad value following AREA")) << Report();
    }
    ASSERT_EQ(RunText("sidewall.cir",
                      "* sidewall\nV1 1 0 -3\nD1 1 0 DMOD\n" + models + ".DC V1 -3 -3 1\n.PRINT DC I(D1)\n.END\n", "/D"),
              0)
        << Report();
    EXPECT_TRUE(ReportHas("Warning unknown parameter JSW in model DMOD.")) << Report();
    EXPECT_NEAR(FirstValue("sidewall.DNO", "I(D1)"), -(1e-14 + 3e-12), 1e-6 * 3.01e-12) << Text("sidewall.DNO");
}

// Forms that this program does not read stop the run with a message that names them: temperature
// coefficients on a capacitor or inductor line, .GLOBAL, the repeat mark R at the end of a PWL list,
// the distortion inputs DISTOF1 and DISTOF2 of a source, and the model types of the SPICE3 lossy line
// (LTRA), the distributed RC line (URC), the vertical power MOSFET (VDMOS) and the MESFET (NMF).
TEST_F(NetlistRefusalsBatch, FormsThisProgramDoesNotReadAreRefusedByName)
{
    struct Case {
        const char* lines;
        const char* message;
    };
    const Case cases[] = {
        {"C1 1 0 1U TC=0.01,0.002\n", "Error Extra text 'TC=0.01,0.002' found."},
        {"L1 1 2 1U TC=0.01\nR2 2 0 1K\n", "Error Extra text 'TC=0.01' found."},
        {".GLOBAL VCC\n", "Error Unknown command.\n\tFile:"},
        {"V2 2 0 PWL(0 0 1M 1 2M 0 R)\nR2 2 0 1K\n", "Error Illegal value 'R'."},
        {"V2 2 0 DC 0 AC 1 DISTOF1 0.5 DISTOF2 0.3\nR2 2 0 1K\n", "Error Extra text 'DISTOF1 0.5 DISTOF2 0.3' found."},
        {"O1 1 0 2 0 LMOD\nR2 2 0 50\n.MODEL LMOD LTRA (R=0.1 L=1N C=1P LEN=1)\n", "Error Unknown model type 'LTRA'."},
        {"U1 1 2 0 UMOD L=50U\nR2 2 0 1K\n.MODEL UMOD URC (RPERL=10 CPERL=1P)\n", "Error Unknown model type 'URC'."},
        {"M1 1 1 0 MV\n.MODEL MV VDMOS (VTO=2 KP=1)\n", "Error Unknown model type 'VDMOS'."},
        {"Z1 1 1 0 ZM\n.MODEL ZM NMF (VTO=-1.3 BETA=1M)\n", "Error Unknown model type 'NMF'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(RunText("form.cir",
                          std::string("* form\nV1 1 0 1\nR1 1 0 1K\n") + c.lines + ".DC V1 1 1 1\n.PRINT DC I(V1)\n.END\n",
                          "/D"),
                  kExitErrors);
        EXPECT_TRUE(ReportHas(c.message)) << Report();
    }
    // The unknown command's text is the command.
    RunText("form.cir", "* form\nV1 1 0 1\nR1 1 0 1K\n.GLOBAL VCC\n.DC V1 1 1 1\n.PRINT DC I(V1)\n.END\n", "/D");
    EXPECT_TRUE(ReportHas("\tText:\t.GLOBAL")) << Report();
}

// Makers' files carry such cards too (power MOSFETs as VDMOS models) among models this program
// reads. One in an included file stopped every circuit that included it; unused, it now stops
// nothing, in an included file as in a library. A device that asks for one, in a library, was told
// "Missing model statement", as if there were nothing of the name: it is told the card's type, with
// the card's file and line, also where the line is written with the three nodes of such a device,
// so that the model stands where the bulk node would, and for the lines of the SPICE3 lossy line (O)
// and distributed RC line (U), whose letters are this program's digital lines.
TEST_F(NetlistRefusalsBatch, ACardOfATypeThisProgramDoesNotReadStopsOnlyItsUser)
{
    WriteBytes(dir / "power.lib", "* power devices\n.MODEL MV VDMOS (VTO=2 KP=1)\n.MODEL ZM NMF (VTO=-1.3)\n"
                                  ".MODEL LM LTRA (R=0.1 L=1N C=1P LEN=1)\n.MODEL UM URC (RPERL=10)\n"
                                  ".MODEL DGOOD D (IS=1E-14)\n");
    struct Case {
        const char* line;
        const char* message;
    };
    const char* vdmos = "Error Unknown model type 'VDMOS'.\n\tText:\t.MODEL MV VDMOS (VTO=2 KP=1)";
    for (const char* include : {".LIB", ".INC"}) {
        SCOPED_TRACE(include);
        for (const Case& c : {Case{"M1 2 2 0 0 MV", vdmos}, Case{"M1 2 2 0 MV", vdmos},
                              Case{"Z1 2 2 0 ZM", "Error Unknown model type 'NMF'.\n\tText:\t.MODEL ZM NMF (VTO=-1.3)"},
                              Case{"O1 2 0 3 0 LM", "Error Unknown model type 'LTRA'.\n\tText:\t.MODEL LM LTRA"},
                              Case{"U1 2 3 0 UM L=50U", "Error Unknown model type 'URC'.\n\tText:\t.MODEL UM URC"},
                              Case{"D1 2 0 NONE", "Error Missing model statement 'NONE'."}}) {
            SCOPED_TRACE(c.line);
            EXPECT_EQ(RunText("uselib.cir",
                              std::string("* library\n") + include + " power.lib\nV1 1 0 1\nR1 1 2 1K\n" + c.line +
                                  "\n.DC V1 1 1 1\n.PRINT DC V(2)\n.END\n",
                              "/D"),
                      kExitErrors);
            EXPECT_TRUE(ReportHas(c.message)) << Report();
            EXPECT_EQ(ReportHas("Unknown model type"), c.message != std::string("Error Missing model statement 'NONE'."))
                << Report();
        }
        EXPECT_TRUE(ReportHas("Line:\t"));
        // A diode of the same file: 1 V through 1k into IS 1E-14 at 27 C solves (1 - V)/1k =
        // IS·(exp(V/Vt) - 1) at V = 0.629 V (within the run's RELTOL on the current).
        ASSERT_EQ(RunText("uselib.cir",
                          std::string("* library\n") + include +
                              " power.lib\nV1 1 0 1\nR1 1 2 1K\nD1 2 0 DGOOD\n.DC V1 1 1 1\n.PRINT DC V(2)\n.END\n",
                          "/D"),
                  0)
            << Report();
        EXPECT_NE(Report().find("Total runs with Error/Warnings 0"), std::string::npos) << Report();
        const double vd = FirstValue("uselib.DNO", "V(2)");
        EXPECT_NEAR((1.0 - vd) / 1e3, 1e-14 * std::expm1(vd / 0.025864186), 2e-3 * (1.0 - vd) / 1e3);
    }
}

// A capacitor's temperature coefficients are its model's TC1 and TC2: at 50 C (TNOM 27 C) the
// capacitance is C·(1 + TC1·23 + TC2·23²) = 1U·2.288. AC 1 A into it beside 1 MEG at 1 kHz:
// |Z| = 1/√(1E-12 + (2π·1k·2.288U)²) = 69.5607 Ω.
TEST_F(NetlistRefusalsBatch, ACapacitorsModelCarriesItsTemperatureCoefficients)
{
    ASSERT_EQ(RunText("captc.cir",
                      "* capacitor TC\nI1 0 1 AC 1\nC1 1 0 CM 1U\nR1 1 0 1MEG\n.MODEL CM CAP (C=1 TC1=0.01 TC2=0.002)\n"
                      ".TEMP 50\n.AC LIN 1 1K 1K\n.PRINT AC VM(1)\n.END\n",
                      "/A"),
              0)
        << Report();
    const double omegaC = 2.0 * M_PI * 1e3 * 1e-6 * (1.0 + 0.01 * 23.0 + 0.002 * 23.0 * 23.0);
    EXPECT_NEAR(FirstValue("captc.ANO", "MAG(V(1))"), 1.0 / std::sqrt(1e-12 + omegaC * omegaC), 1e-5)
        << Text("captc.ANO");
}

// TEMP and WDF in a BSIM1 model are T_ABS and W; in a BSIM2 model they name no parameter: a warning
// each, and the device runs as without them.
TEST_F(NetlistRefusalsBatch, TempAndWdfAreBsim1NamesOnly)
{
    const std::string bsim1 = "LEVEL=4 VFB=-0.8 PHI=0.75 K1=0.9 K2=0.05 ETA=0.01 MUZ=600 MUS=700 U0=0.05 U1=0.1 N0=1.5 "
                              "TOX=0.02 VDD=5 XPART=1 JS=1E-4";
    const std::string bsim2 = "LEVEL=5 VFB=-0.8 PHI=0.75 K1=0.8 MU0=500 MUS0=600 MU20=1.5 MU30=5 UA0=0.1 U10=0.1 N0=1.4 "
                              "NB=0.5 TOX=0.02 VDD=5 VGG=5 VBB=-5 XPART=1 JS=1E-4";
    const auto current = [this](const std::string& card) {
        EXPECT_EQ(RunText("bsim.cir",
                          "* bsim\nV1 1 0 5\nV2 2 0 2\nM1 1 2 0 0 MB L=2U\n.MODEL MB NMOS (" + card +
                              ")\n.DC V1 5 5 1\n.PRINT DC I(V1)\n.END\n",
                          "/D"),
                  0)
            << Report();
        return FirstValue("bsim.DNO", "I(V1)");
    };
    const double hot = current(bsim1 + " T_ABS=80");
    EXPECT_NE(hot, current(bsim1));
    EXPECT_DOUBLE_EQ(current(bsim1 + " TEMP=80"), hot);
    const double wide = current(bsim1 + " W=20U");
    EXPECT_NE(wide, current(bsim1));
    EXPECT_DOUBLE_EQ(current(bsim1 + " WDF=20U"), wide);

    const double plain = current(bsim2);
    EXPECT_DOUBLE_EQ(current(bsim2 + " TEMP=80 WDF=20U"), plain);
    EXPECT_TRUE(ReportHas("Warning unknown parameter TEMP in model MB.")) << Report();
    EXPECT_TRUE(ReportHas("Warning unknown parameter WDF in model MB.")) << Report();
}

} // namespace
