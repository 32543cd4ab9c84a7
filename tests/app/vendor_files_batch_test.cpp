// Model and library files as makers ship them, through the built program.
#include "program_batch.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class VendorFilesBatch : public ProgramBatchTest {
protected:
    VendorFilesBatch() : ProgramBatchTest("field") {}
};

// Files written by DOS editors end with the end-of-file mark Ctrl-Z (0x1A); a library whose last
// byte it was stopped every circuit that included it with "Unknown command" at its last line, and so
// did a circuit file ending in it without an .END. A divider of 1k and 3k from 4 V: 3 V.
TEST_F(VendorFilesBatch, AnEndOfFileMarkAfterTheLastLineIsNoLine)
{
    WriteBytes(dir / "parts.lib", "* maker's library\r\n.MODEL RMOD RES (R=1)\r\n.SUBCKT DIV A B\r\n"
                                  "R1 A B 1k\r\n.ENDS\r\n\x1a");
    ASSERT_EQ(RunText("ctrlz.cir",
                      "* divider\r\n.LIB parts.lib\r\nV1 1 0 DC 4\r\nX1 1 2 DIV\r\nR2 2 0 RMOD 3k\r\n"
                      ".DC V1 4 4 1\r\n.PRINT DC V(2)\r\n\x1a",
                      "/D"),
              0)
        << Report();
    EXPECT_NE(Report().find("Total runs with Error/Warnings 0"), std::string::npos) << Report();
    const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Text("ctrlz.DNO"));
    ASSERT_EQ(tables.size(), 1u) << Text("ctrlz.DNO");
    const int column = tables[0].Column("V(2)");
    ASSERT_GE(column, 0);
    ASSERT_FALSE(tables[0].rows.empty());
    EXPECT_NEAR(tables[0].rows[0][static_cast<size_t>(column)], 3.0, 1e-9);
}

// A maker's card with parameters of its own and a list closed before its continuation line: it was
// refused ("Unknown parameter VCEO for model type PNP.", "Unexpected text after ')'."), so every
// circuit that used it stopped. Now the card runs: the unknown names are model warnings of the
// numeric output, and VAF after the early ')' is read. Two PNPs at VEB = 0.6 V, VCB = -4.4 V: the one
// with VAF = 50 carries 1 + 4.4/50 times the current of the one without (the Early factor of the
// base charge; the reverse terms are below 1e-9 of it).
TEST_F(VendorFilesBatch, AMakersCardRunsWithWarningsForItsOwnParameters)
{
    ASSERT_EQ(RunText("card.cir",
                      "* maker's card\n"
                      "VE E 0 DC 0\nVB B 0 DC -0.6\nVC1 C1 0 DC -5\nVC2 C2 0 DC -5\n"
                      "Q1 C1 B E QV\nQ2 C2 B E QPLAIN\n"
                      ".MODEL QV PNP (BF=20 IS=1.0E-14 VCEO=40 ICRATING=1 MFG=ACME)\n+ VAF=50 BR=2 VCEO=45)\n"
                      ".MODEL QPLAIN PNP (BF=20 IS=1.0E-14 BR=2)\n"
                      ".DC VE 0 0 1\n.PRINT DC I(VC1) I(VC2)\n.END\n",
                      "/D"),
              0)
        << Report();
    const std::string output = Text("card.DNO");
    for (const char* name : {"VCEO", "ICRATING", "MFG"}) {
        const std::string line = std::string("Warning unknown parameter ") + name + " in model QV.";
        const size_t at = output.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << output;
        EXPECT_EQ(output.find(line, at + 1), std::string::npos) << "listed once: " << line;
    }
    const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(output);
    ASSERT_FALSE(tables.empty()) << output;
    const int early = tables[0].Column("I(VC1)");
    const int plain = tables[0].Column("I(VC2)");
    ASSERT_GE(early, 0);
    ASSERT_GE(plain, 0);
    ASSERT_FALSE(tables[0].rows.empty());
    const std::vector<double>& row = tables[0].rows[0];
    EXPECT_NEAR(row[static_cast<size_t>(early)] / row[static_cast<size_t>(plain)], 1.0 + 4.4 / 50.0, 1e-6) << output;
}

// One broken card in a large included file (a value that is no number) stopped every circuit that
// included the file. Now it stops only a circuit that uses that model, with the card's file and line.
TEST_F(VendorFilesBatch, ABrokenCardStopsOnlyTheCircuitsThatUseIt)
{
    WriteBytes(dir / "big.lib", "* maker's models\n.MODEL DGOOD D (IS=1E-14)\n.MODEL QBAD NPN (BF=100 CJC=30.5-12)\n");
    // 1 V, 1k and DGOOD: the current solves I = IS (exp((1 - 1k I) / Vt) - 1) at about 0.37 mA.
    ASSERT_EQ(RunText("uses_good.cir",
                      "* good\n.INC big.lib\nV1 1 0 DC 1\nR1 1 2 1k\nD1 2 0 DGOOD\n.DC V1 1 1 1\n.PRINT DC I(R1)\n.END\n",
                      "/D"),
              0)
        << Report();
    EXPECT_NE(Report().find("Total runs with Error/Warnings 0"), std::string::npos) << Report();
    EXPECT_NE(Text("uses_good.DNO").find("I(R1)"), std::string::npos) << Text("uses_good.DNO");

    EXPECT_NE(RunText("uses_bad.cir",
                      "* bad\n.INC big.lib\nV1 1 0 DC 1\nR1 1 2 1k\nQ1 2 2 0 QBAD\n.DC V1 1 1 1\n.PRINT DC I(R1)\n.END\n",
                      "/D"),
              0);
    EXPECT_TRUE(ReportHas("Error in .MODEL 'QBAD': CJC=30.5-12: the value is not a number.")) << Report();
    EXPECT_TRUE(ReportHas("big.lib")) << Report();
    EXPECT_TRUE(ReportHas("Line:\t3")) << Report();
}

// Junction gradings as makers' cards give them, MJSW = 1.067 and MJ = 0.916, are used as given (the
// MOSFET held both at 0.9 without a word, and the diode, JFET and GaAsFET their M). The drain of an NMOS that stays off ramps at 1 V/us to
// 3 V: the current is that of its sidewall (or bottom) junction's capacitance, by hand
// cz·(1 + v/PB)^(-M)·dv/dt with cz = CJSW·PD (or CJ·AD): at 2.99 us, -1.9019e-8 A for the sidewall
// and -2.1813e-8 A for the bottom (GMIN across the junction adds 3e-12 A).
TEST_F(VendorFilesBatch, JunctionGradingsAboveNineTenthsAreUsedAsGiven)
{
    struct Case {
        const char* junction;
        double expected;
    };
    for (const auto& [junction, expected] : {Case{"CJ=0 CJSW=1N PBSW=0.8 MJSW=1.067", -1e-13 * std::pow(1 + 2.99 / 0.8, -1.067) * 1e6},
                                             Case{"CJ=1E-4 CJSW=0 PB=0.7 MJ=0.916", -1e-13 * std::pow(1 + 2.99 / 0.7, -0.916) * 1e6}}) {
        SCOPED_TRACE(junction);
        ASSERT_EQ(RunText("grading.cir",
                          std::string("* grading\nVD D 0 PWL(0 0 3U 3 4U 3)\nM1 D 0 0 0 NM W=10U L=10U PD=100U AD=1N AS=0 PS=0\n"
                                      ".MODEL NM NMOS (LEVEL=1 VTO=1 KP=2E-5 IS=0 ") +
                              junction + ")\n.TRAN 10N 3U 0 1N\n.PRINT TRAN I(VD)\n.END\n",
                          "/T"),
                  0)
            << Report();
        const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Text("grading.TNO"));
        ASSERT_EQ(tables.size(), 1u) << Text("grading.TNO");
        const std::vector<double> times = tables[0].Values("T");
        const std::vector<double> currents = tables[0].Values("I(VD)");
        bool found = false;
        for (size_t i = 0; i < times.size(); ++i)
            if (std::fabs(times[i] - 2.99e-6) < 1e-12) {
                found = true;
                EXPECT_NEAR(currents[i], expected, 1e-3 * std::fabs(expected));
            }
        EXPECT_TRUE(found) << Text("grading.TNO");
    }
    // A diode with M = 0.95 under the same ramp: -CJO·(1 + v/VJ)^(-M)·dv/dt.
    ASSERT_EQ(RunText("diode_grading.cir",
                      "* diode grading\nVD D 0 PWL(0 0 3U 3 4U 3)\nD1 0 D DM\n.MODEL DM D (IS=0 CJO=0.1P VJ=0.75 M=0.95)\n"
                      ".TRAN 10N 3U 0 1N\n.PRINT TRAN I(VD)\n.END\n",
                      "/T"),
              0)
        << Report();
    const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Text("diode_grading.TNO"));
    ASSERT_EQ(tables.size(), 1u) << Text("diode_grading.TNO");
    const std::vector<double> times = tables[0].Values("T");
    const std::vector<double> currents = tables[0].Values("I(VD)");
    const double expected = -1e-13 * std::pow(1 + 2.99 / 0.75, -0.95) * 1e6;
    size_t at = 0;
    while (at < times.size() && std::fabs(times[at] - 2.99e-6) >= 1e-12)
        ++at;
    ASSERT_LT(at, times.size()) << Text("diode_grading.TNO");
    EXPECT_NEAR(currents[at], expected, 1e-3 * std::fabs(expected));
}

} // namespace
