// Forms of element lines and commands that netlists written for other simulators use, through the
// built program, against hand values.
#include "program_batch.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class NetlistFormsBatch : public ProgramBatchTest {
protected:
    NetlistFormsBatch() : ProgramBatchTest("field") {}
    // The value of a column in the first row of the run's one table.
    double FirstValue(const std::string& output, const std::string& column)
    {
        const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Text(output));
        EXPECT_EQ(tables.size(), 1u) << Text(output);
        if (tables.empty() || tables[0].rows.empty())
            return -1e300;
        const int at = tables[0].Column(column);
        EXPECT_GE(at, 0) << column;
        return at < 0 ? -1e300 : tables[0].rows[0][static_cast<size_t>(at)];
    }
};

// ON after the model of an S or W line: a switch whose control lies inside its hysteresis band keeps
// the state it starts in, and ON starts it closed. The line's ON was ignored, so it started open.
// 1 V through 1k into each switch (RON 1, ROFF 1 MEG; the W switch follows 1 mA through VW): closed
// 1/1001 V, open 1e6/(1e6 + 1k) V.
TEST_F(NetlistFormsBatch, OnAfterASwitchsModelStartsItClosed)
{
    struct Case {
        const char* state;
        double closedVolts;
    };
    const std::string model = ".MODEL SMOD SW (VT=1 VH=0.5 RON=1 ROFF=1MEG)\n"
                              ".MODEL WMOD CSW (IT=1M IH=0.5M RON=1 ROFF=1MEG)\n";
    for (const auto& [state, expected] : {Case{"ON", 1.0 / 1001.0}, Case{"OFF", 1e6 / (1e6 + 1e3)}, Case{"", 1e6 / (1e6 + 1e3)}}) {
        SCOPED_TRACE(state);
        ASSERT_EQ(RunText("switch.cir",
                          std::string("* switch state\nV1 1 0 DC 1\nR1 1 2 1k\nVC 3 0 DC 1\nS1 2 0 3 0 SMOD ") + state +
                              "\nV2 4 0 DC 1\nR2 4 5 1k\nIW 0 6 DC 1M\nVW 6 0 DC 0\nW1 5 0 VW WMOD " + state + "\n" + model +
                              ".DC V1 1 1 1\n.PRINT DC V(2) V(5)\n.END\n",
                          "/D"),
                  0)
            << Report();
        EXPECT_NEAR(FirstValue("switch.DNO", "V(2)"), expected, 1e-9);
        EXPECT_NEAR(FirstValue("switch.DNO", "V(5)"), expected, 1e-9);
    }
    // Any other word after the model is refused with the line.
    EXPECT_NE(RunText("switch.cir",
                      "* bad\nV1 1 0 DC 1\nR1 1 2 1k\nVC 3 0 DC 1\nS1 2 0 3 0 SMOD CLOSED\n" + model +
                          ".DC V1 1 1 1\n.PRINT DC V(2)\n.END\n",
                      "/D"),
              0);
    EXPECT_TRUE(ReportHas("Extra text 'CLOSED' found.")) << Report();
}

// One source for every analysis, "DC 0.7 AC 1" with a transient function: the AC run is linearised
// at the DC value. It was linearised at the function's value at time 0 (the sine's offset 0, the
// pulse's first value 0), where the diode conducts nothing, so VM(2) came out 0 dB. By hand
// (IS 1E-14, 27 C): 0.7 = 100 I + Vt ln(I/IS + 1) gives I = 0.5868 mA and rd = Vt/I, so VM(2) =
// rd/(100 + rd) = -10.287 dB (ngspice -10.29 dB). The noise run is an AC run: it is biased the same.
TEST_F(NetlistFormsBatch, TheSmallSignalRunIsBiasedAtTheSourcesDcValue)
{
    for (const char* function : {"SIN(0 1 1K)", "PULSE(0 1 1U 1U 1U 1M 2M)"}) {
        SCOPED_TRACE(function);
        ASSERT_EQ(RunText("bias.cir",
                          std::string("* bias\nV1 1 0 DC 0.7 AC 1 ") + function +
                              "\nR1 1 2 100\nD1 2 0 DMOD\n.MODEL DMOD D (IS=1E-14)\n.AC LIN 1 1K 1K\n.PRINT AC VM(2)\n.END\n",
                          "/A"),
                  0)
            << Report();
        const double magnitude = FirstValue("bias.ANO", "MAG(V(2))");
        EXPECT_NEAR(20.0 * std::log10(magnitude), -10.2875, 0.003) << Text("bias.ANO");
    }
    // Without a DC value the source is taken at time 0: the pulse's first value 0.7.
    ASSERT_EQ(RunText("bias.cir",
                      "* bias\nV1 1 0 AC 1 PULSE(0.7 1 1U 1U 1U 1M 2M)\nR1 1 2 100\nD1 2 0 DMOD\n.MODEL DMOD D (IS=1E-14)\n"
                      ".AC LIN 1 1K 1K\n.PRINT AC VM(2)\n.END\n",
                      "/A"),
              0)
        << Report();
    EXPECT_NEAR(20.0 * std::log10(FirstValue("bias.ANO", "MAG(V(2))")), -10.2875, 0.003) << Text("bias.ANO");
}

// SPICE3 and HSPICE write the noise sweep on .NOISE itself. It was ignored, and a text without .AC
// ran 1 MHz to 100 MHz at 1,001 points without a word. The sweep is read as .AC's (DEC 5 from 1 Hz
// to 100 kHz: 26 points); the divider of two 10k gives √(4kT·5k) at 27 C at every one. A .NOISE
// without a sweep in a text without .AC says which range it runs over.
TEST_F(NetlistFormsBatch, TheNoiseStatementCarriesItsSweep)
{
    const std::string divider = "* noise\nV1 IN 0 DC 5 AC 1\nR1 IN OUT 10K\nR2 OUT 0 10K\n";
    ASSERT_EQ(RunText("sweep.cir", divider + ".NOISE V(OUT) V1 DEC 5 1 100K\n.PRINT NOISE ONOISE\n.END\n", "/A"), 0)
        << Report();
    const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(Text("sweep.ANO"));
    ASSERT_EQ(tables.size(), 1u) << Text("sweep.ANO");
    const std::vector<double> frequencies = tables[0].Values("F");
    const std::vector<double> noise = tables[0].Values("ONOISE");
    ASSERT_EQ(frequencies.size(), 26u) << Text("sweep.ANO");
    EXPECT_NEAR(frequencies.front(), 1.0, 1e-9);
    EXPECT_NEAR(frequencies.back(), 1e5, 1e-4);
    for (double value : noise)
        EXPECT_NEAR(value, std::sqrt(5.5224904e-23 * 300.15 * 5000.0), 1e-3 * value);

    ASSERT_EQ(RunText("nosweep.cir", divider + ".NOISE V(OUT) V1\n.PRINT NOISE ONOISE\n.END\n", "/A"), 0) << Report();
    EXPECT_TRUE(ReportHas("Warning .NOISE gives no frequency sweep and the text has no .AC statement: the noise runs "
                          "over the frequency range of the analysis limits, 1E8,1Meg."))
        << Report();
    EXPECT_TRUE(ReportHas("Line:\t5")) << Report();
    // With .AC there is nothing to say.
    ASSERT_EQ(RunText("withac.cir", divider + ".AC DEC 1 1 10\n.NOISE V(OUT) V1\n.PRINT NOISE ONOISE\n.END\n", "/A"), 0)
        << Report();
    EXPECT_FALSE(ReportHas("no frequency sweep")) << Report();
}

} // namespace
