// The test circuits of the characteristic plot: what each builder sweeps and plots for the part, and
// the texts of the parts it cannot plot.
#include "app/characteristic_circuits.h"
#include "expr/analysis_kinds.h"
#include "netlist/analysis_limit_kinds.h"
#include "plots/analysis_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace characteristic_circuits_test {

CCharacteristicPart Part(int kind, const std::string& name, std::vector<std::pair<std::string, std::string>> params = {})
{
    CCharacteristicPart part;
    part.kind = kind;
    part.name = name;
    part.modelName = "M1";
    part.modelText = ".MODEL M1 X ()";
    part.modelParams = std::move(params);
    return part;
}

TEST(CharacteristicCircuits, ThePlotChoicesFollowTheKind)
{
    EXPECT_EQ(CharacteristicPlotChoices(5), (std::vector<std::string>{"If vs. Vf", "Ir vs. Vr"}));
    EXPECT_EQ(CharacteristicPlotChoices(38), (std::vector<std::string>{"Ic vs. Vce", "DC Current Gain",
                                                                        "Vce Saturation Voltage", "Beta vs. Frequency"}));
    EXPECT_EQ(CharacteristicPlotChoices(25), (std::vector<std::string>{"Vds vs. Id"}));
    EXPECT_EQ(CharacteristicPlotChoices(2), (std::vector<std::string>{"Impedance vs. F"}));
    EXPECT_TRUE(CharacteristicPlotChoices(12).empty());   // Switch
    EXPECT_TRUE(CharacteristicPlotChoices(49).empty());   // Subckt
}

// The sweeps of the Part's edge cases: a PNP's Ic vs. Vce sweeps VCC from 0 to -5 V by -1 V and
// IB from 0 to -5 mA by -0.5 mA with the X expression Vce(%s); a diode with BV = 5.27, IBV = 1e-3
// and RS = 10 sweeps -5.5 to -4.98 V; a BSIM MOSFET (LEVEL 8) gets the 3 V ranges and an
// undefined LEVEL the 20 V ones.
TEST(CharacteristicCircuits, TheSweepsOfTheBuildersFollowThePartAndItsModel)
{
    const struct {
        CCharacteristicPart part;
        int choice;
        const char* range1;
        const char* range2;
        const char* x;
        const char* y;
        int analysis;
    } cases[] = {
        {Part(7, "Q2"), 0, "-5v,0,-1", "-5ma,0,-.5ma", "Vce(Q2)", "Ic(Q2)", kAnalysisDc},
        {Part(6, "Q1"), 1, "100m,1u,1.2", "", "IC(Q1)", "IC(Q1)/IB(Q1)", kAnalysisDc},
        {Part(5, "D1", {{"BV", "5.27"}, {"IBV", "1e-3"}, {"RS", "10"}}), 1, "-5.5,-4.98,.001", "", "V(D1)", "I(D1)",
         kAnalysisDc},
        {Part(5, "D1"), 0, ".9,.4,.001", "", "V(D1)", "I(D1)", kAnalysisDc},
        {Part(9, "M1", {{"LEVEL", "8"}}), 0, "3v,0,.1", "3,1,.25", "VDS(M1)", "ID(M1)", kAnalysisDc},
        {Part(9, "M1", {{"LEVEL", "UNDEFINED"}}), 0, "20,0,.1", "8,0,1", "VDS(M1)", "ID(M1)", kAnalysisDc},
        {Part(24, "J1"), 0, "-20,0,-.1", "2,0,.5", "VDS(J1)", "ID(J1)", kAnalysisDc},
        {Part(6, "T3"), 0, "5v,0,1", "5ma,0,.5ma", "Vce(QT3)", "Ic(QT3)", kAnalysisDc},
    };
    for (const auto& c : cases) {
        CTestCircuit circuit;
        ASSERT_EQ(BuildTestCircuit(c.part, c.choice, circuit), "") << c.part.name;
        EXPECT_EQ(circuit.analysis, c.analysis) << c.part.name;
        EXPECT_EQ(circuit.fields[kDcRange1], c.range1) << c.part.name;
        EXPECT_EQ(circuit.fields[kDcRange2], c.range2) << c.part.name;
        ASSERT_EQ(circuit.rows.size(), 1u);
        EXPECT_EQ(circuit.rows[0].x, c.x) << c.part.name;
        EXPECT_EQ(circuit.rows[0].y, c.y) << c.part.name;
        EXPECT_NE(circuit.netlist.find(".MODEL M1 X ()\n.END\n"), std::string::npos) << circuit.netlist;
    }
}

// The base of the NPN sits on IB, its collector on VCC; a 4-terminal transistor's substrate is
// grounded. The title names the temperature and the stepped source.
TEST(CharacteristicCircuits, TheBipolarCircuitConnectsThePartBetweenItsSources)
{
    CTestCircuit circuit;
    CCharacteristicPart part = Part(36, "Q4");
    part.value = "2";
    ASSERT_EQ(BuildTestCircuit(part, 0, circuit), "");
    EXPECT_EQ(circuit.netlist, "* Ic vs. Vce of Q4\nVCC c 0 DC 10\nIB 0 b DC 1MA\nQ4 c b 0 0 M1 2\n.MODEL M1 X ()\n.END\n");
    EXPECT_EQ(circuit.title, "Ic vs. Vce $Temperature $DCSource2");
    EXPECT_EQ(circuit.fields[kDcName1], "VCC");
    EXPECT_EQ(circuit.fields[kDcName2], "IB");
    EXPECT_EQ(circuit.dcMethod[0], 0);
    EXPECT_EQ(circuit.dcMethod[1], kSweepLinear);
    EXPECT_EQ(circuit.rows[0].flags, kRowDisplayA | kRowDisplayB);
}

// What cannot be plotted says why: a part without a model, a kind without a plot, a plot this
// program does not build, a diode's reverse plot without BV.
TEST(CharacteristicCircuits, WhatCannotBePlottedSaysWhy)
{
    CCharacteristicPart noModel = Part(5, "D1");
    noModel.modelText.clear();
    CTestCircuit circuit;
    EXPECT_EQ(BuildTestCircuit(noModel, 0, circuit), "No Model Name Given.");
    EXPECT_EQ(BuildTestCircuit(Part(12, "S1"), 0, circuit), "Parts of the kind Switch have no characteristic plot.");
    CCharacteristicPart core = Part(123, "K1");
    core.modelText.clear();
    EXPECT_EQ(BuildTestCircuit(core, 0, circuit), "No Model Name Given.");
    EXPECT_EQ(BuildTestCircuit(Part(30, "V2"), 0, circuit), "The part has no value to plot.");
    EXPECT_EQ(BuildTestCircuit(Part(2, "R1"), 0, circuit), "The part has no value to plot.");
    EXPECT_EQ(BuildTestCircuit(Part(5, "D1"), 1, circuit),
              "The Ir vs. Vr plot needs the breakdown voltage BV of the model.");
    CCharacteristicPart thermal = Part(148, "Q1");
    thermal.modelName.clear();
    EXPECT_EQ(BuildTestCircuit(thermal, 0, circuit), "No Model Name Given.");
    EXPECT_TRUE(circuit.netlist.empty());
}

} // namespace characteristic_circuits_test

namespace characteristic_circuits_test {

CCharacteristicPart Modelled(int kind, const std::string& name, const std::string& model, const std::string& value = "")
{
    CCharacteristicPart part;
    part.kind = kind;
    part.name = name;
    part.value = value;
    part.modelName = model.substr(7, model.find(' ', 7) - 7);
    part.modelText = model;
    return part;
}

// A passive part with its value and no model.
CCharacteristicPart Plain(int kind, const std::string& name, const std::string& value)
{
    CCharacteristicPart part;
    part.kind = kind;
    part.name = name;
    part.value = value;
    return part;
}

// The test circuits run, each checked at one point against the square law of its model, its gain
// or its impedance at 1 kHz (R, 2 pi f L, 1 / (2 pi f C)): an NJFET (VTO = -2, BETA = 1m) saturates at 4 mA with VGS = 0 (the first step of VGS); a level-1 NMOS (KP = 20u,
// W/L = 10, VTO = 1) gives KP/2 W/L (VGS - VTO)^2 = 1.6 mA at VGS = 5 V; an NPN with BF = 100 and
// no other effect has a DC current gain of 100 and 40 dB of AC current gain at 1 kHz.
TEST(CharacteristicCircuits, TheTestCircuitsRunAndFollowTheirModels)
{
    const struct {
        CCharacteristicPart part;
        int choice;
        int branch;
        double x;
        double expected;
    } cases[] = {
        {Modelled(25, "J1", ".MODEL JN NJF (VTO=-2 BETA=1m)"), 0, 0, 10.0, 4e-3},
        {Modelled(9, "M1", ".MODEL MN NMOS (LEVEL=1 VTO=1 KP=20u)", "L=10u W=100u"), 0, 5, 20.0, 1.6e-3},
        {Modelled(6, "Q1", ".MODEL QN NPN (BF=100)"), 1, 0, 1e-3, 100.0},
        {Modelled(6, "Q1", ".MODEL QN NPN (BF=100)"), 3, 0, 1e3, 40.0},
        {Plain(2, "R1", "1K"), 0, 0, 1e3, 1000.0},
        {Plain(30, "V1", "DC 0 AC 1 0 Pulse 0 5 100n 20n 20n 400n 1u"), 0, 0, 300e-9, 5.0},
        {Plain(11, "I1", "SIN(0 2m 1k)"), 0, 0, 0.25e-3, 2e-3},
        {Plain(3, "L1", "1m"), 0, 0, 1e3, 2.0 * M_PI * 1e3 * 1e-3},
        {Plain(4, "C1", "1u"), 0, 0, 1e3, 1.0 / (2.0 * M_PI * 1e3 * 1e-6)},
    };
    for (const auto& c : cases) {
        CTestCircuit circuit;
        ASSERT_EQ(BuildTestCircuit(c.part, c.choice, circuit), "") << c.part.name;
        CCharacteristicRun run;
        ASSERT_EQ(run.Run(circuit), 0) << c.part.name << ": " << run.Messages();
        ASSERT_NE(run.Analysis(), nullptr);
        double y = 0.0;
        ASSERT_TRUE(CurveValueAt(*run.Analysis(), 0, c.branch, c.x, &y)) << c.part.name << " " << c.choice;
        EXPECT_NEAR(y, c.expected, 0.01 * std::fabs(c.expected)) << c.part.name << " " << c.choice;
    }
}

// A test circuit whose model does not read fails with the run's message and no analysis.
TEST(CharacteristicCircuits, ARunThatFailsKeepsItsMessages)
{
    CTestCircuit circuit;
    ASSERT_EQ(BuildTestCircuit(Modelled(5, "D1", ".MODEL DX D (IS={UNKNOWN1})"), 0, circuit), "");
    CCharacteristicRun run;
    EXPECT_NE(run.Run(circuit), 0);
    EXPECT_EQ(run.Analysis(), nullptr);
    EXPECT_NE(run.Messages().find("UNKNOWN1"), std::string::npos) << run.Messages();
}

} // namespace characteristic_circuits_test

namespace characteristic_circuits_test {

// The time range of a source's waveform (field 0) by its function: two periods of a pulse, a sine or
// a Gaussian, the decays of an exponential, twice a table's last time, 1 us for a table repeating
// forever or a period of 0, 100 s without a function; the maximum step is a thousandth of it.
TEST(CharacteristicCircuits, ASourcePlotsTwoPeriodsOfItsFunction)
{
    const struct {
        const char* value;
        const char* range;
    } cases[] = {
        {"DC 0 AC 1 0 Pulse 0 5 100n 20n 20n 400n 1u", "2e-06"},
        {"DC 0 AC 1 0 Pulse 0 5 0 0 0 0 0", "1e-06"},
        {"DC 0 AC 1 0 Sin 0 1 1meg 0 0 0", "2e-06"},
        {"DC 0 AC 1 0 Exp 0 1 100n 100n 500n 100n", "1.6e-06"},
        {"DC 0 AC 1 0 PWL 0,1 100n,2 400n,3 500n,4 600n,1 700n,2 1u,0", "2e-06"},
        {"DC 0 AC 1 0 PWL REPEAT FOREVER 0,0 5N,0 6N,5 9N,5 10N,0 ENDREPEAT", "1e-06"},
        {"DC 0 AC 1 0 Gaussian 1 500N 400N 1U", "2e-06"},
        {"DC 0 AC 1 0 SFFM 0 1 1e6 .5 1e7", "2e-06"},
        {"5", "100"},
    };
    for (const auto& c : cases) {
        CCharacteristicPart part = Plain(30, "V1", c.value);
        CTestCircuit circuit;
        ASSERT_EQ(BuildTestCircuit(part, 0, circuit), "") << c.value;
        EXPECT_EQ(circuit.fields[0], c.range) << c.value;
        EXPECT_DOUBLE_EQ(std::stod(circuit.fields[1]) * 1000.0, std::stod(c.range)) << c.value;
        EXPECT_EQ(circuit.rows[0].y, "V(V1)");
    }
}

} // namespace characteristic_circuits_test

namespace characteristic_circuits_test {

// The pulse source's model becomes the PULSE waveform of the same corners (delay P1, rise P2-P1,
// fall P4-P3, width P3-P2, period P5); an undefined parameter takes the model type's default, an
// expression stays an expression; the plot spans two periods (1 us without a period). The sine
// source's phase turns from radians to degrees and TAU into the damping 1/TAU; it spans two periods
// (1 s at F = 0); a decay that repeats has no plot.
TEST(CharacteristicCircuits, PulseAndSineSourcesPlotTheirModelsWaveform)
{
    const struct {
        int kind;
        std::vector<std::pair<std::string, std::string>> params;
        std::string line, range, why;
    } cases[] = {
        {13, {{"VZERO", "-1"}, {"VONE", "4"}, {"P1", "1u"}, {"P2", "1.5u"}, {"P3", "3u"}, {"P4", "4u"}, {"P5", "6u"}},
         "V1 1 0 DC -1 PULSE(-1 4 1e-06 5e-07 1e-06 1.5e-06 6e-06)", "1.2e-05", ""},
        {13, {{"VZERO", "UNDEFINED"}, {"VONE", "{VH}"}, {"P1", "0"}, {"P2", "1n"}, {"P3", "2n"}, {"P4", "3n"}, {"P5", "0"}},
         "V1 1 0 DC 0 PULSE(0 {(VH)} 0 1e-09 1e-09 1e-09 0)", "1e-06", ""},
        {17, {{"F", "1MEG"}, {"A", "2"}, {"DC", ".5"}, {"PH", "3.14159265358979"}, {"TAU", "1u"}, {"RP", "0"}},
         "V1 1 0 SIN(0.5 2 1000000 0 1000000 180)", "2e-06", ""},
        {17, {{"F", "0"}}, "V1 1 0 SIN(0 1 0 0 0 0)", "1", ""},
        {17, {{"RP", "1u"}, {"TAU", "2u"}}, "", "",
         "The plot of a sine source whose decay repeats (RP and TAU given) is not available."},
    };
    for (const auto& c : cases) {
        CTestCircuit circuit;
        EXPECT_EQ(BuildTestCircuit(Part(c.kind, "V1", c.params), 0, circuit), c.why) << c.line;
        if (!c.why.empty()) {
            EXPECT_TRUE(circuit.netlist.empty());
            continue;
        }
        EXPECT_NE(circuit.netlist.find(c.line + "\n"), std::string::npos) << circuit.netlist;
        EXPECT_EQ(circuit.analysis, kAnalysisTransient);
        EXPECT_EQ(circuit.fields[0], c.range) << c.line;
        ASSERT_EQ(circuit.rows.size(), 1u);
        EXPECT_EQ(circuit.rows[0].y, "V(V1)");
        EXPECT_EQ(circuit.rows[0].xRange, c.range);
    }
    CCharacteristicPart noModel = Part(13, "V1");
    noModel.modelText.clear();
    CTestCircuit circuit;
    EXPECT_EQ(BuildTestCircuit(noModel, 0, circuit), "No Model Name Given.");
}

// NFV and NFI plot their value over the circuit's transient Time Range (3u without one), the
// current source into 1 ohm with its current plotted; the op-amp its open-loop gain from 0.1 Hz to
// 1 GHz with its plus input driven, its minus input grounded and its supplies at 15 V.
TEST(CharacteristicCircuits, FunctionSourcesAndOpampsGetTheirTestCircuits)
{
    CCharacteristicPart nfv = Part(37, "EF");
    nfv.value = "5*T/1u";
    nfv.timeRange = "2u";
    CTestCircuit circuit;
    ASSERT_EQ(BuildTestCircuit(nfv, 0, circuit), "");
    EXPECT_NE(circuit.netlist.find("EF 1 0 VALUE={5*T/1u}\n"), std::string::npos) << circuit.netlist;
    EXPECT_EQ(circuit.fields[0], "2u");
    EXPECT_EQ(circuit.fields[1], "(2u)/1000");
    EXPECT_EQ(circuit.rows[0].y, "V(EF)");
    CCharacteristicPart nfi = Part(35, "GF");
    nfi.value = "{2m}";
    ASSERT_EQ(BuildTestCircuit(nfi, 0, circuit), "");
    EXPECT_NE(circuit.netlist.find("GF 0 1 VALUE={2m}\nR1 1 0 1\n"), std::string::npos) << circuit.netlist;
    EXPECT_EQ(circuit.fields[0], "3u");
    EXPECT_EQ(circuit.rows[0].y, "I(GF)");
    ASSERT_EQ(BuildTestCircuit(Part(19, "U1"), 0, circuit), "");
    EXPECT_EQ(circuit.analysis, kAnalysisAc);
    EXPECT_NE(circuit.netlist.find("XU1 in 0 vee out vcc M1\n"), std::string::npos) << circuit.netlist;
    EXPECT_NE(circuit.netlist.find("V4 vcc 0 DC 15\nV5 0 vee DC 15\n"), std::string::npos) << circuit.netlist;
    EXPECT_EQ(circuit.fields[0], "1E9,.1");
    EXPECT_EQ(circuit.rows[0].y, "db(V(out))");
    EXPECT_EQ(circuit.rows[0].flags, kRowDisplayB);
    // A voltage-controlled Laplace source behind a unit step: its Bode plot (two rows) and its step
    // response; one without a transfer function says so.
    CCharacteristicPart laplace = Part(31, "GL");
    laplace.value = "{1/(1+s)}";
    ASSERT_EQ(BuildTestCircuit(laplace, 0, circuit), "");
    EXPECT_NE(circuit.netlist.find("GL 0 OUT LAPLACE {V(IN)} = {1/(1+s)}\nR1 OUT 0 1\n"), std::string::npos)
        << circuit.netlist;
    ASSERT_EQ(circuit.rows.size(), 2u);
    EXPECT_EQ(circuit.rows[0].y, "dB(I(GL))");
    EXPECT_EQ(circuit.rows[1].y, "PH(I(GL))");
    laplace.kind = 33;
    laplace.name = "EL";
    ASSERT_EQ(BuildTestCircuit(laplace, 1, circuit), "");
    EXPECT_EQ(circuit.analysis, kAnalysisTransient);
    EXPECT_EQ(circuit.fields[2], "512");
    EXPECT_EQ(circuit.rows[1].y, "V(OUT)");
    laplace.value.clear();
    EXPECT_EQ(BuildTestCircuit(laplace, 0, circuit), "The part has no LAPLACE transfer function to plot.");
}

// A file source plays the curve of its file: a User source's FILE beside the circuit (".USR" added
// to a name without extension) with its EXPRESSION and REPEAT, over the file's last time; a WAV
// source over REPEAT plays of its samples. A source without FILE, and one whose file is missing or
// holds no waveform of the name, say why and build nothing.
TEST(CharacteristicCircuits, AFileSourcePlaysTheCurveOfItsFile)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ondrix_file_sources_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "wave.usr") << "[Main]\nFileType=USR\nWaveformMenu=A\nWaveformMenu=B\n\n"
                                          "[Waveform]\nName=A\nX=T\n0 0\n1m 1\n\n[Waveform]\nName=B\nX=T\n0 0\n3m 2\n";
    CCharacteristicPart user = Part(16, "U1");
    user.modelText.clear();
    user.folder = folder.string();
    user.attributes = {{"PART", "U1"}, {"FILE", "wave"}, {"EXPRESSION", "B"}, {"REPEAT", "2"}};
    CTestCircuit circuit;
    EXPECT_EQ(BuildTestCircuit(user, 0, circuit), "");
    EXPECT_NE(circuit.netlist.find("VU1 1 0 USER FILE=\"" + (folder / "wave.usr").string() + "\" EXPRESSION=\"B\" REPEAT=2\n"),
              std::string::npos)
        << circuit.netlist;
    EXPECT_EQ(circuit.analysis, kAnalysisTransient);
    EXPECT_EQ(circuit.fields[0], "0.003");
    EXPECT_EQ(circuit.fields[1], "(0.003)/1000");
    ASSERT_EQ(circuit.rows.size(), 1u);
    EXPECT_EQ(circuit.rows[0].y, "V(VU1)");

    struct Case {
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string why;
    };
    const Case cases[] = {
        {{{"FILE", ""}}, "The source names no FILE to plot."},
        {{{"FILE", "none.usr"}}, "The file " + (folder / "none.usr").string() + " cannot be read: "},
        {{{"FILE", "wave.usr"}, {"EXPRESSION", "C"}}, "The file " + (folder / "wave.usr").string() + " cannot be read: "},
        {{{"FILE", "wave.usr"}, {"REPEAT", "x"}}, "The CHANNEL, SCALE or REPEAT of the source is not a number."},
    };
    for (const Case& c : cases) {
        CCharacteristicPart part = user;
        part.attributes = c.attributes;
        CTestCircuit none;
        const std::string why = BuildTestCircuit(part, 0, none);
        EXPECT_EQ(why.substr(0, c.why.size()), c.why) << why;
        EXPECT_GT(why.size(), c.why.size() - 1) << why;
        EXPECT_TRUE(none.netlist.empty()) << why;
    }
    std::filesystem::remove_all(folder);
}

} // namespace characteristic_circuits_test

namespace characteristic_circuits_test {

CCharacteristicPart WithAttributes(int kind, const std::string& name,
                                   std::vector<std::pair<std::string, std::string>> attributes)
{
    CCharacteristicPart part;
    part.kind = kind;
    part.name = name;
    part.attributes = std::move(attributes);
    return part;
}

// The digital stimuli: one logic row D(n) per output with the X range 200n, over the circuit's own
// Time Range and step (10 us and a thousandth without them), its operating point as the circuit has
// it; a switch and a fixed state are one-bit stimuli of their STATE or VALUE; a COMMAND of one word
// takes the body of its .define, the dialog's own before the section's. Each runs: the switch's
// output is 1 from the start.
TEST(CharacteristicCircuits, ADigitalStimulusPlotsEveryOutput)
{
    const std::string io = ".MODEL IO_STD UIO (DRVH=50 DRVL=50)";
    CCharacteristicPart stim = WithAttributes(117, "U1", {{"FORMAT", "11"}, {"COMMAND", "ST1"}});
    stim.modelName = "IO_STD";
    stim.modelText = io;
    stim.pinCount = 2;
    stim.defines = ".define ST1\n+ 0NS 00\n+ 20NS 01\n";
    stim.stimulusDefine = ".define ST1\n+ 0NS 00 30NS 10";
    stim.timeRange = "100n";
    stim.timeStep = "1n";
    stim.operatingPoint = true;
    CTestCircuit circuit;
    ASSERT_EQ(BuildTestCircuit(stim, 0, circuit), "");
    EXPECT_NE(circuit.netlist.find("U1 STIM(2,11) $G_DPWR $G_DGND 1 2 IO_STD\n+ 0NS 00 30NS 10\n"), std::string::npos)
        << circuit.netlist;
    EXPECT_EQ(circuit.analysis, kAnalysisTransient);
    EXPECT_EQ(circuit.fields[0], "100n");
    EXPECT_EQ(circuit.fields[1], "1n");
    EXPECT_TRUE(circuit.operatingPoint);
    ASSERT_EQ(circuit.rows.size(), 2u);
    EXPECT_EQ(circuit.rows[1].y, "D(2)");
    EXPECT_EQ(circuit.rows[1].xRange, "200n");
    EXPECT_EQ(circuit.rows[1].yRange, "NA");
    EXPECT_EQ(circuit.rows[1].flags, kRowDisplayA | kRowDisplayB);

    CCharacteristicPart toggle = WithAttributes(128, "U3", {{"STATE", "1"}, {"I/O MODEL", "IO_STD"}});
    toggle.pinCount = 1;
    toggle.modelName = "IO_STD";
    toggle.modelText = io;
    toggle.operatingPoint = true;
    ASSERT_EQ(BuildTestCircuit(toggle, 0, circuit), "");
    EXPECT_NE(circuit.netlist.find("U3 STIM(1,1) $G_DPWR $G_DGND 1 IO_STD\n+ 0 1\n"), std::string::npos) << circuit.netlist;
    EXPECT_EQ(circuit.fields[0], "10u");
    EXPECT_EQ(circuit.fields[1], "(10u)/1000");
    CCharacteristicRun run;
    ASSERT_EQ(run.Run(circuit), 0) << run.Messages();
    double state = 0.0;
    ASSERT_TRUE(CurveValueAt(*run.Analysis(), 0, 0, 5e-6, &state));
    EXPECT_EQ(static_cast<int>(std::lround(state)) & 7, 3);

    CCharacteristicPart unnamed = WithAttributes(117, "U1", {{"COMMAND", "ST9"}});
    unnamed.pinCount = 4;
    unnamed.modelName = "IO_STD";
    unnamed.modelText = io;
    EXPECT_EQ(BuildTestCircuit(unnamed, 0, circuit), "The stimulus COMMAND names ST9, which no .define of the circuit gives.");
    // A file stimulus plays its FILE as the run finds it, beside the circuit when no data folder has it.
    CCharacteristicPart file = WithAttributes(124, "U6", {{"FILE", "no_such_wave.stl"}, {"SIGNAMES", "A B"}});
    file.pinCount = 2;
    file.modelName = "IO_STD";
    file.modelText = io;
    file.folder = "/nowhere";
    ASSERT_EQ(BuildTestCircuit(file, 0, circuit), "");
    EXPECT_NE(circuit.netlist.find("U6 FSTIM(2) $G_DPWR $G_DGND 1 2 IO_STD FILE=/nowhere/no_such_wave.stl SIGNAMES=A B\n"),
              std::string::npos)
        << circuit.netlist;
    file.attributes.clear();
    EXPECT_EQ(BuildTestCircuit(file, 0, circuit), "The stimulus names no FILE to plot.");
    unnamed.attributes.clear();
    EXPECT_EQ(BuildTestCircuit(unnamed, 0, circuit), "The stimulus has no COMMAND to plot.");
    // Like every part that needs its model, a stimulus without its I/O model's statement.
    unnamed.modelText.clear();
    EXPECT_EQ(BuildTestCircuit(unnamed, 0, circuit), "No Model Name Given.");
}

// The Laplace, frequency-table and z-domain sources: the E or G line of their form, controlled by
// V(IN) or by the current of the step source through V_IN; a z-domain function with every Z as
// EXP(S/(clock)), linear in frequency, a step of 2 ms; the Bode plot over the frequency grid of the
// transform (NUMBER_OF_DATAPOINTS points half of 1/TMAX_FOR_CONVOLUTION apart), each point marked.
// A z-domain source
// without its clock, a table source without its table say so.
TEST(CharacteristicCircuits, FrequencyDomainSourcesGetTheLineOfTheirForm)
{
    const struct {
        CCharacteristicPart part;
        int choice;
        const char* line;
        const char* field0;
        int method;
        const char* input;
    } cases[] = {
        {WithAttributes(32, "F1", {{"LAPLACE", "1/(1+s)"}}), 1, "GF1 0 OUT LAPLACE {I(V_IN)} = {1/(1+s)}\n", "1u",
         kSweepLog, "I(IN)"},
        {WithAttributes(45, "E3", {{"FREQ", "(1k,0,0) (10k,-20,-90)"}, {"KEYWORD", "DB DEG"}}), 0,
         "E3 OUT 0 FREQ {V(IN)} = DB DEG (1k,0,0) (10k,-20,-90)\n", "4.096e+09,1e-09", kSweepLog, "V(IN)"},
        {WithAttributes(133, "E2", {{"ZEXP", "0.5/(1-0.5/Z)"}, {"CLOCK FREQUENCY", "1MEG"},
                                    {"NUMBER_OF_DATAPOINTS", "1024"}, {"TMAX_FOR_CONVOLUTION", "1m"}}),
         0, "E2 OUT 0 LAPLACE {V(IN)} = {0.5/(1-0.5/(EXP(S/(1MEG))))}\n", "512000,1e-09", kSweepLinear, "V(IN)"},
        {WithAttributes(134, "H4", {{"ZEXP", "1/Z"}, {"CLOCK FREQUENCY", "1k"}}), 1,
         "EH4 OUT 0 LAPLACE {I(V_IN)} = {1/(EXP(S/(1k)))}\n", "2m", kSweepLog, "I(IN)"},
    };
    for (const auto& c : cases) {
        CTestCircuit circuit;
        ASSERT_EQ(BuildTestCircuit(c.part, c.choice, circuit), "") << c.part.name;
        EXPECT_NE(circuit.netlist.find(c.line), std::string::npos) << circuit.netlist;
        EXPECT_EQ(circuit.fields[0], c.field0) << c.part.name;
        // The Bode plot marks every point of the transform's grid; the step response none.
        EXPECT_EQ(circuit.dataPoints, c.choice == 0) << c.part.name;
        if (c.choice == 0) {
            EXPECT_EQ(circuit.acMethod, c.method) << c.part.name;
        } else {
            EXPECT_EQ(circuit.rows[0].y, c.input) << c.part.name;
        }
    }
    CTestCircuit circuit;
    EXPECT_EQ(BuildTestCircuit(WithAttributes(131, "G1", {{"ZEXP", "1/Z"}}), 0, circuit),
              "Missing value for 'CLOCK FREQUENCY'.");
    EXPECT_EQ(BuildTestCircuit(WithAttributes(43, "G1", {}), 0, circuit), "The part has no FREQ table to plot.");
}

} // namespace characteristic_circuits_test

// Ranges of the user's own replace the builder's fields; a diode's forward plot loses every '-' of
// its Variable 1 Range (and says so), its reverse plot and other parts keep theirs.
TEST(CharacteristicCircuits, UserRangesReplaceTheBuildersAndTheDiodesForwardSweepStaysPositive)
{
    const struct {
        int kind;
        int choice;
        const char* range;
        const char* taken;
        bool corrected;
    } cases[] = {
        {5, 0, "-.8,-.5,.001", ".8,.5,.001", true},
        {5, 0, ".8,.5,.001", ".8,.5,.001", false},
        {5, 1, "-5.5,-4.98,.001", "-5.5,-4.98,.001", false},
        {6, 0, "-5v,0,-1", "-5v,0,-1", false},
    };
    for (const auto& c : cases) {
        std::array<std::string, kLimitFieldMax> texts;
        texts[kDcRange1] = c.range;
        texts[kDcTemperature] = "50";
        CTestCircuit circuit;
        circuit.fields[kDcRange1] = "builder's";
        EXPECT_EQ(TakeUserRanges(characteristic_circuits_test::Part(c.kind, "X1"), c.choice, texts, circuit), c.corrected) << c.range;
        EXPECT_EQ(texts[kDcRange1], c.taken) << c.range;
        EXPECT_EQ(circuit.fields, texts) << c.range;
    }
}

namespace characteristic_circuits_test {

// The thermal transistors get the circuits of their kinds with the thermal pin held at 27 by the
// battery V3 (after a 4-terminal one's grounded substrate), every choice of the bipolar list; a
// thermal MOSFET's thermal pin is a node of its own. "Vce Saturation Voltage" sweeps IC by decades
// with a tenth of it into the base (G1), for a PNP both reversed.
TEST(CharacteristicCircuits, ThermalTransistorsHoldTheirThermalPin)
{
    const struct {
        int kind;
        int choice;
        const char* elements;
        const char* x;
        const char* y;
    } cases[] = {
        {148, 0, "VCC c 0 DC 10\nIB 0 b DC 1MA\nV3 t 0 27\nQT1 c b 0 [t] M1\n", "Vce(QT1)", "Ic(QT1)"},
        {149, 1, "V1 c 0 DC 5\nI1 0 b DC 1m\nV3 t 0 27\nQT1 c b 0 0 [t] M1\n", "IC(QT1)", "IC(QT1)/IB(QT1)"},
        {150, 2, "IC c 0 DC 1MA\nG1 b 0 VALUE={I(IC)/10}\nV3 t 0 27\nQT1 c b 0 [t] M1\n", "abs(ic(QT1))", "Vec(QT1)"},
        {151, 3, "V1 c 0 DC -10\nIB 0 b DC -1m AC 1\nV3 t 0 27\nQT1 c b 0 0 [t] M1\n", "F", "db(IC(QT1)/IB(QT1))"},
        {6, 2, "IC 0 c DC 1MA\nG1 0 b VALUE={I(IC)/10}\nQT1 c b 0 M1\n", "ic(QT1)", "Vce(QT1)"},
        {152, 0, "VGS g 0 DC 1\nVDD d 0 DC 10\nMT1 d g 0 0 [t] M1\n", "VDS(MT1)", "ID(MT1)"},
        {153, 0, "VGS g 0 DC 1\nVDD d 0 DC -10\nMT1 d g 0 0 [t] M1\n", "VDS(MT1)", "ID(MT1)"},
    };
    for (const auto& c : cases) {
        CTestCircuit circuit;
        ASSERT_EQ(BuildTestCircuit(Part(c.kind, "T1"), c.choice, circuit), "") << c.kind;
        EXPECT_NE(circuit.netlist.find(std::string(c.elements) + ".MODEL M1 X ()\n.END\n"), std::string::npos)
            << c.kind << "\n" << circuit.netlist;
        ASSERT_EQ(circuit.rows.size(), 1u);
        EXPECT_EQ(circuit.rows[0].x, c.x) << c.kind;
        EXPECT_EQ(circuit.rows[0].y, c.y) << c.kind;
    }
    CTestCircuit circuit;
    ASSERT_EQ(BuildTestCircuit(Part(150, "T1"), 2, circuit), "");
    EXPECT_EQ(circuit.title, "Vce Saturation Voltage $Temperature");
    EXPECT_EQ(circuit.fields[kDcName1], "IC");
    EXPECT_EQ(circuit.fields[kDcRange1], "1,1m,1.1");
    EXPECT_EQ(circuit.fields[kDcTemperature], "27");
    EXPECT_EQ(circuit.dcMethod[0], kSweepLog);
    EXPECT_EQ(circuit.dcMethod[1], kSweepNone);
    EXPECT_EQ(circuit.rows[0].flags, kRowDisplayB);
    EXPECT_EQ(circuit.rows[0].xRange, "1000m,10m");
    ASSERT_EQ(BuildTestCircuit(Part(152, "T1", {{"LEVEL", "11010"}}), 0, circuit), "");
    EXPECT_EQ(circuit.fields[kDcRange1], "3v,0,.1");
}

// The thermal models are computed by a compact-model kit; this program has none installed, so the
// test circuits of an NPNT and an NMOST end with the run's message naming the model (the pane shows
// it), and no analysis.
TEST(CharacteristicCircuits, AThermalTransistorWithoutAKitSaysWhy)
{
    const struct {
        CCharacteristicPart part;
        const char* model;
    } cases[] = {
        {Modelled(148, "Q1", ".MODEL QTH NPN (LEVEL=21)"), "QTH"},
        {Modelled(152, "M1", ".MODEL MTH NMOS (LEVEL=11011)"), "MTH"},
    };
    for (const auto& c : cases) {
        CTestCircuit circuit;
        ASSERT_EQ(BuildTestCircuit(c.part, 0, circuit), "") << c.model;
        CCharacteristicRun run;
        EXPECT_NE(run.Run(circuit), 0) << c.model;
        EXPECT_EQ(run.Analysis(), nullptr);
        EXPECT_NE(run.Messages().find(std::string("The model '") + c.model + "'"), std::string::npos) << run.Messages();
        EXPECT_NE(run.Messages().find("no compact-model kit is installed"), std::string::npos) << run.Messages();
    }
}

// The saturation voltage of an Ebers-Moll NPN (BF = 100, BR = 1, nothing else) driven with a forced
// gain of 10: Vce = Vt ln((1/aR + (Ic/Ib)/BR) / (1 - (Ic/Ib)/BF)) = Vt ln(12/0.9), 67.0 mV at 27
// degrees, at every collector current of the sweep (1 mA to 1 A); within 0.5 %.
TEST(CharacteristicCircuits, TheSaturationVoltageFollowsEbersMoll)
{
    CTestCircuit circuit;
    ASSERT_EQ(BuildTestCircuit(Modelled(6, "Q1", ".MODEL QN NPN (BF=100 BR=1)"), 2, circuit), "");
    CCharacteristicRun run;
    ASSERT_EQ(run.Run(circuit), 0) << run.Messages();
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    const double expected = vt * std::log(12.0 / 0.9);
    for (double ic : {2e-3, 1e-2, 0.3}) {
        double vce = 0.0;
        ASSERT_TRUE(CurveValueAt(*run.Analysis(), 0, 0, ic, &vce)) << ic;
        EXPECT_NEAR(vce, expected, 0.005 * expected) << ic;
    }
}

// The core's B-H test circuit: the sine V1 through R1 into the one turn L1 that a copy of the K
// part winds on the core (its coupling cut at the first blank or comma), 1.5 s with steps of at
// most 1 s, H(L1) against B(L1).
TEST(CharacteristicCircuits, TheCoreIsDrivenThroughOneTurn)
{
    CCharacteristicPart core = Modelled(123, "K7", ".MODEL KC CORE (MS=4e5)");
    core.attributes = {{"INDUCTORS", "LA LB"}, {"COUPLING", "0.98, 1"}, {"MODEL", "KC"}};
    CTestCircuit circuit;
    ASSERT_EQ(BuildTestCircuit(core, 0, circuit), "");
    EXPECT_EQ(circuit.netlist, "* BH of K7\nV1 s 0 SIN(0 1 1 0 0 0)\nRS_V1 s a 0.0001\nR1 a b .2\nL1 b 0 1 IC=1\n"
                               "K7 L1 0.98 KC\n.MODEL KC CORE (MS=4e5)\n.END\n");
    EXPECT_EQ(circuit.analysis, kAnalysisTransient);
    EXPECT_EQ(circuit.title, "BH");
    EXPECT_EQ(circuit.fields[0], "1.5");
    EXPECT_EQ(circuit.fields[1], "1");
    ASSERT_EQ(circuit.rows.size(), 1u);
    EXPECT_EQ(circuit.rows[0].x, "H(L1)");
    EXPECT_EQ(circuit.rows[0].y, "B(L1)");
    EXPECT_EQ(circuit.rows[0].xRange, "4,-6");
    EXPECT_EQ(circuit.rows[0].yRange, "8000,-12000");
}

// A core whose walls only flex (C = 1) has no hysteresis: M is the anhysteretic MS L(H/A) at every
// field, so the curve follows B = mu0 (H + MS (coth(H/A) - A/H)) (B in gauss, H in oersted, 1 Oe =
// 1000/(4 pi) A/m). Checked within 0.5 % at fields on both sides of the loop's range.
TEST(CharacteristicCircuits, ACoreWithoutPinningFollowsItsAnhystereticCurve)
{
    CCharacteristicPart core = Modelled(123, "K1", ".MODEL KA CORE (MS=4e5 A=100 K=25 C=1 AREA=1 PATH=1)");
    CTestCircuit circuit;
    ASSERT_EQ(BuildTestCircuit(core, 0, circuit), "");
    CCharacteristicRun run;
    ASSERT_EQ(run.Run(circuit), 0) << run.Messages();
    const double ampsPerOersted = 1000.0 / (4.0 * M_PI);
    auto gauss = [&](double oersted) {
        const double h = oersted * ampsPerOersted;
        const double x = h / 100.0;
        return 4e-7 * M_PI * (h + 4e5 * (1.0 / std::tanh(x) - 1.0 / x)) * 1e4;
    };
    for (double oersted : {-5.0, -2.0, -0.5, 0.5, 2.0, 5.0}) {
        double b = 0.0;
        ASSERT_TRUE(CurveValueAt(*run.Analysis(), 0, 0, oersted, &b)) << oersted;
        EXPECT_NEAR(b, gauss(oersted), 0.005 * std::fabs(gauss(oersted))) << oersted;
    }
}

} // namespace characteristic_circuits_test
