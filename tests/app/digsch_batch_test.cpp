// Drawn digital primitives of schematic circuits, run by the built program ("ondrix @file"); the
// fixtures in data/digsch/ are written by data/digsch/make_fixtures.py from the shipped library's
// pin offsets:
//  - chain.cir: a drawn 4-bit STIM (FORMAT 1111: CLK and A on its first two pins) into a drawn
//    inverter (D_INV: 2 ns rise, 3 ns fall) into a drawn D flip-flop (D_FF: clock to Q 4 ns rise,
//    5 ns fall; PREB and CLRB on node-name texts "$D_HI") prints the same D(node) rows as the same
//    circuit written as U lines, and both follow the hand-made event list (the stimulus changes at
//    40, 60, 80, 100 and 120 ns; AB = not A after 3 ns falling and 2 ns rising; Q takes AB at each
//    rising clock after 4 ns rising or 5 ns falling, QB the other way);
//  - rc.cir: a drawn clock STIM into a drawn buffer whose node drives a drawn N interface (DINPUT
//    model: 10 ohm towards its 5 V high level or 0 V low level, 100 MEG the other way) into a 1k /
//    10p RC: the table equals that of the same circuit as SPICE text within 1e-9 relative, and
//    V(OUT) follows the RC charging towards each state's Thevenin voltage within 0.5 % of 5 V; its
//    PSpice translation (an N line, the buffer's digital line) prints the same rows;
//  - adc.cir: a drawn 8-bit ADC (its input, reference and ground analog, the rest digital) of a
//    1 V/us ramp prints the rows of its U line and the hand-computed code at every convert edge;
//  - auto.cir: the same buffer straight on the RC's node gets the D/A interface (DTOA of digif.lib,
//    which its I/O model names) and the digital supply as its SPICE text does: the same rows, the
//    same closed form; its translation leaves the interface instances to the reader;
//  - the SPICE translation of chain.cir into PSpice and the own dialect gives digital-primitive
//    lines (the STIM with its format, the models on continuation lines, the IO_LEVEL and MNTYMXDLY
//    of 0 that every drawn digital part has by its kind's defaults) that read back to the
//    schematic's rows; SPICE 2G, which has no digital primitives, gets the comment blocks and no
//    digital models;
//  - logic.cir: a drawn LOGICEXP whose LOGIC text (in lower case) names its definition's pins
//    computes A xor B with the D_INV delays (hand-made event list), and its translation names the
//    nodes instead of the pins and reads back to the same rows;
//  - switch.cir: a drawn DIGITAL SWITCH drives its STATE, a DIGITAL STATE its VALUE, from the start;
//    the switch is written as a comment block by the translation, the state as a one-bit STIM;
//  - defines.cir: attributes given by .DEFINE symbols of the text page: the STIM's COMMAND times
//    (TA 40NS, TB 80NS), the inverter's TIMING MODEL (TMOD: D_INV) and the buffer's MNTYMXDLY (SEL:
//    3, the maximum delays of D_SEL, 5 ns rising and 7 ns falling, where the typical ones are 2 and
//    3 ns) run with the defined delays (hand-made event list); the PSpice
//    translation writes the symbols' values on the digital lines (a digital line takes no
//    parameters) and reads back to the same rows;
//  - a drawn transfer gate (no evaluator yet), a timing model that is not defined, a LOGICEXP
//    whose LOGIC text names a signal it does not have, a gate array (whose definition has no pins:
//    no gate to build), a LOGICEXP whose carried definition lists its output before its input, a
//    MNTYMXDLY and a STIM time naming symbols that no .DEFINE gives each stop the run with their
//    messages, naming the part, exit code 2, and print no table.
#include "digital_columns.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"
#include "batch_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using digitalcolumns::Changes;
using digitalcolumns::Letter;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ParseTables;
using valuetable::ValueTable;
using testdoubles::OnlyTable;

std::string DigschFixture(const char* name) { return std::string(ONDRIX_TEST_DATA) + "/digsch/" + name; }

constexpr const char* kChainText =
    "chain as U lines\n"
    "U1 STIM(4,1111) $G_DPWR $G_DGND CLK A S2 S3 IO_STD 0NS 0000 40NS 1000 60NS 0100 80NS 1100 100NS 0000 120NS 1000\n"
    "U2 INV $G_DPWR $G_DGND A AB D_INV IO_STD\n"
    "U3 DFF(1) $G_DPWR $G_DGND $D_HI $D_HI CLK AB Q QB D_FF IO_STD\n"
    ".MODEL IO_STD UIO\n"
    ".MODEL D_INV UGATE (TPLHTY=2NS TPHLTY=3NS)\n"
    ".MODEL D_FF UEFF (TPCLKQLHTY=4NS TPCLKQHLTY=5NS)\n"
    ".TRAN 1n 140n 0 1n\n"
    ".PRINT TRAN D(CLK) D(A) D(AB) D(Q) D(QB)\n"
    ".END\n";

// Every cell of the two tables printed alike.
void ExpectSameCells(const ValueTable& a, const ValueTable& b)
{
    ASSERT_EQ(a.headers, b.headers);
    ASSERT_EQ(a.texts.size(), b.texts.size());
    for (size_t r = 0; r < a.texts.size(); ++r)
        EXPECT_EQ(a.texts[r], b.texts[r]) << "row " << r;
}

void ExpectHandEvents(const ValueTable& table)
{
    EXPECT_EQ(Changes(table, "D(CLK)"), "00 401 600 801 1000 1201");
    EXPECT_EQ(Changes(table, "D(A)"), "00 601 1000");
    EXPECT_EQ(Changes(table, "D(AB)"), "01 630 1021");
    EXPECT_EQ(Changes(table, "D(Q)"), "00 441 850 1241");
    EXPECT_EQ(Changes(table, "D(QB)"), "01 450 841 1250");
}

TEST(DrawnDigitalBatch, AStimInverterAndFlipFlopRunAsTheirULines)
{
    TempDir dir;
    WriteBytes(dir / "chain.cir", ReadBytes(DigschFixture("chain.cir")));
    WriteBytes(dir / "chain_text.cir", kChainText);
    WriteBytes(dir / "runs.bat", "chain.cir /T\nchain_text.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable drawn = OnlyTable(dir, "chain.TNO");
    const ValueTable text = OnlyTable(dir, "chain_text.TNO");
    ASSERT_EQ(drawn.headers, (std::vector<std::string>{"T", "D(CLK)", "D(A)", "D(AB)", "D(Q)", "D(QB)"}));
    ASSERT_EQ(drawn.rows.size(), 141u);
    ExpectSameCells(drawn, text);
    ExpectHandEvents(drawn);
}

constexpr const char* kDigschRcText =
    "clock into RC\n"
    "V1 VH 0 5\n"
    "U1 STIM(4,1111) $G_DPWR $G_DGND CLK S1 S2 S3 IO_STD 0NS 0000 REPEAT FOREVER +50NS 1000 +50NS 0000 ENDREPEAT\n"
    "U2 BUF $G_DPWR $G_DGND CLK D D0 IO_STD\n"
    "N1 DA 0 VH DIN DGTLNET=D IO_STD\n"
    "R1 DA OUT 1K\n"
    "C1 OUT 0 10P\n"
    ".MODEL DIN DINPUT (S0NAME=0 S0TSW=10PS S0RLO=10 S0RHI=100MEG S1NAME=1 S1TSW=10PS S1RLO=100MEG S1RHI=10\n"
    "+ S2NAME=X S2TSW=10PS S2RLO=200 S2RHI=200 S3NAME=Z S3TSW=10PS S3RLO=100MEG S3RHI=100MEG)\n"
    ".MODEL IO_STD UIO\n"
    ".MODEL D0 UGATE\n"
    ".TRAN 1NS 300NS 0 0.2NS\n"
    ".PRINT TRAN V(OUT) D(CLK)\n"
    ".END\n";

// A 50 ns clock through a D/A interface of the DIN model into 1k and 10p: the interface is the
// Thevenin source 5 V · RLO / (RLO + RHI) through RLO || RHI of its state, and V(OUT) charges
// towards it with tau = (1k + RLO || RHI) · 10p, within 0.5 % of the 5 V swing.
void ExpectRcFollowsTheInterface(const ValueTable& drawn)
{
    const double rOn = 10.0, rOff = 100e6;
    const double vHigh = 5.0 * rOff / (rOff + rOn), vLow = 5.0 * rOn / (rOn + rOff);
    const double tau = (1e3 + rOn * rOff / (rOn + rOff)) * 10e-12;
    const std::vector<double> times = drawn.Values("T");
    const std::vector<double> out = drawn.Values("V(OUT)");
    double v0 = vLow, t0 = 0.0, target = vLow, worst = 0.0;
    for (size_t i = 0; i < times.size(); ++i) {
        const double t = times[i];
        const long phase = static_cast<long>(std::floor(t / 50e-9 + 1e-6));
        const double phaseTarget = phase % 2 == 1 ? vHigh : vLow;
        if (phaseTarget != target) {   // a clock edge at a multiple of 50 ns
            const double edge = std::round(t / 50e-9) * 50e-9;
            v0 = target + (v0 - target) * std::exp(-(edge - t0) / tau);
            t0 = edge;
            target = phaseTarget;
        }
        worst = std::max(worst, std::fabs(out[i] - (target + (v0 - target) * std::exp(-(t - t0) / tau))));
    }
    EXPECT_LT(worst, 0.005 * 5.0);
}

TEST(DrawnDigitalBatch, AGateDrivesAnRcThroughADrawnInterfaceAsItsTextDoes)
{
    TempDir dir;
    WriteBytes(dir / "rc.cir", ReadBytes(DigschFixture("rc.cir")));
    WriteBytes(dir / "rc_text.cir", kDigschRcText);
    WriteBytes(dir / "runs.bat", "rc.cir /TRANSLATE \"PSPICE\" \"rc_p.ckt\"\nrc.cir /T\nrc_text.cir /T\nrc_p.ckt /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable drawn = OnlyTable(dir, "rc.TNO");
    const ValueTable text = OnlyTable(dir, "rc_text.TNO");
    // The translation writes the interface as an N line on the analog nodes and the digital net,
    // each numbered in its own class, and reads back to the same rows.
    const std::string translated = ReadText(dir, "rc_p.ckt");
    EXPECT_NE(translated.find("N1 DA 0 VH  DIN DGTLNET=D IO_STD\n"), std::string::npos) << translated;
    EXPECT_NE(translated.find("U2 BUF $G_DPWR $G_DGND  CLK D\n+ D0 IO_STD IO_LEVEL=0 MNTYMXDLY=0\n"), std::string::npos) << translated;
    ExpectSameCells(OnlyTable(dir, "rc_p.TNO"), drawn);
    ASSERT_EQ(drawn.headers, (std::vector<std::string>{"T", "V(OUT)", "D(CLK)"}));
    ASSERT_EQ(drawn.headers, text.headers);
    ASSERT_EQ(drawn.rows.size(), 301u);
    ASSERT_EQ(drawn.rows.size(), text.rows.size());
    for (size_t r = 0; r < drawn.rows.size(); ++r) {
        EXPECT_LE(std::fabs(drawn.rows[r][1] - text.rows[r][1]), 1e-9 * std::max(std::fabs(text.rows[r][1]), 1e-12))
            << "row " << r;
        EXPECT_EQ(drawn.texts[r][2], text.texts[r][2]) << "row " << r;
    }
    ExpectRcFollowsTheInterface(drawn);
}

constexpr const char* kAutoText =
    "clock into RC\n"
    "U1 STIM(4,1111) $G_DPWR $G_DGND CLK S1 S2 S3 IO_STD 0NS 0000 REPEAT FOREVER +50NS 1000 +50NS 0000 ENDREPEAT\n"
    "U2 BUF $G_DPWR $G_DGND CLK D D0 IO_STD\n"
    "R1 D OUT 1K\n"
    "C1 OUT 0 10P\n"
    ".LIB \"digif.lib\"\n"
    ".MODEL DIN DINPUT (S0NAME=0 S0TSW=10PS S0RLO=10 S0RHI=100MEG S1NAME=1 S1TSW=10PS S1RLO=100MEG S1RHI=10\n"
    "+ S2NAME=X S2TSW=10PS S2RLO=200 S2RHI=200 S3NAME=Z S3TSW=10PS S3RLO=100MEG S3RHI=100MEG)\n"
    ".MODEL DOUT DOUTPUT (S0NAME=0 S0VLO=-10 S0VHI=1.5 S1NAME=1 S1VLO=1.5 S1VHI=10)\n"
    ".MODEL IO_STD UIO (ATOD1=ATOD DTOA1=DTOA ATOD2=ATOD DTOA2=DTOA ATOD3=ATOD DTOA3=DTOA ATOD4=ATOD DTOA4=DTOA)\n"
    ".MODEL D0 UGATE\n"
    ".TRAN 1NS 300NS 0 0.2NS\n"
    ".PRINT TRAN V(OUT) D(CLK)\n"
    ".END\n";

TEST(DrawnDigitalBatch, AGateOnAnAnalogNodeGetsTheInterfaceItsTextGets)
{
    TempDir dir;
    WriteBytes(dir / "auto.cir", ReadBytes(DigschFixture("auto.cir")));
    WriteBytes(dir / "digif.lib", ReadBytes(DigschFixture("digif.lib")));
    WriteBytes(dir / "auto_text.cir", kAutoText);
    WriteBytes(dir / "runs.bat",
               "auto.cir /TRANSLATE \"PSPICE\" \"auto_p.ckt\"\nauto.cir /T\nauto_text.cir /T\nauto_p.ckt /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable drawn = OnlyTable(dir, "auto.TNO");
    ASSERT_EQ(drawn.rows.size(), 301u);
    ExpectSameCells(drawn, OnlyTable(dir, "auto_text.TNO"));
    ExpectRcFollowsTheInterface(drawn);
    // The translation leaves the interface instances out (its reader puts them in again) and keeps
    // the gate on the analog node.
    const std::string text = ReadText(dir, "auto_p.ckt");
    EXPECT_NE(text.find("U2 BUF $G_DPWR $G_DGND  CLK D\n+ D0 IO_STD IO_LEVEL=0 MNTYMXDLY=0\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(" DTOA\n"), std::string::npos) << text;
    ExpectSameCells(OnlyTable(dir, "auto_p.TNO"), drawn);
}

// A second analysis on the same line generates the circuit again: the interface instances and the
// digital power supply the first generation added are made again, once. Kept from the first, the
// AC analysis after the transient met its interface instances twice ("Duplicate definition for $XP
// CAPACITANCE 0.", X2$); with them removed but the supply counted as added, $G_DPWR and $G_DGND
// had no DC path to ground. The transient of each line prints what it prints alone.
TEST(DrawnDigitalBatch, ASecondAnalysisOfTheLineMakesTheInterfaceAgain)
{
    TempDir dir;
    WriteBytes(dir / "auto.cir", ReadBytes(DigschFixture("auto.cir")));
    WriteBytes(dir / "digif.lib", ReadBytes(DigschFixture("digif.lib")));
    WriteBytes(dir / "auto_text.cir", kAutoText);
    WriteBytes(dir / "runs.bat", "auto.cir /T /A\nauto_text.cir /T /A\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const std::string report = ReadText(dir, "runs.DOC");
    // No line of the report names an error (the totals' "Error/Warnings" count is no such line),
    // and both AC analyses have their line.
    EXPECT_EQ(report.find(" Error "), std::string::npos) << report;
    size_t acLines = 0;
    for (size_t at = report.find(" /A "); at != std::string::npos; at = report.find(" /A ", at + 1))
        ++acLines;
    EXPECT_EQ(acLines, 2u) << report;
    const ValueTable drawn = OnlyTable(dir, "auto.TNO");
    ASSERT_EQ(drawn.rows.size(), 301u);
    ExpectRcFollowsTheInterface(drawn);
    ExpectSameCells(OnlyTable(dir, "auto_text.TNO"), drawn);
}

TEST(DrawnDigitalBatch, TheTranslationsOfTheDrawnChainReadBackToItsRows)
{
    TempDir dir;
    WriteBytes(dir / "chain.cir", ReadBytes(DigschFixture("chain.cir")));
    WriteBytes(dir / "runs.bat",
               "chain.cir /TRANSLATE \"PSPICE\" \"chain_p.ckt\"\n"
               "chain.cir /TRANSLATE \"ONDXSPICE\" \"chain_o.ckt\"\n"
               "chain.cir /TRANSLATE \"SPICE2G\" \"chain_2.ckt\"\n"
               "chain.cir /T\nchain_p.ckt /T\nchain_o.ckt /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    for (const char* file : {"chain_p.ckt", "chain_o.ckt"}) {
        SCOPED_TRACE(file);
        const std::string text = ReadText(dir, file);
        EXPECT_NE(text.find("U1 STIM(4,1111) $G_DPWR $G_DGND  CLK A S2 S3\n+ IO_STD IO_LEVEL=0\n"
                            "+ 0NS 0000 40NS 1000 60NS 0100 80NS 1100 100NS 0000 120NS 1000 \n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("U2 INV $G_DPWR $G_DGND  A AB\n+ D_INV IO_STD IO_LEVEL=0 MNTYMXDLY=0\n"), std::string::npos) << text;
        EXPECT_NE(text.find("U3 DFF(1) $G_DPWR $G_DGND  $D_HI $D_HI CLK AB Q QB\n+ D_FF IO_STD IO_LEVEL=0 MNTYMXDLY=0\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find(".MODEL D_FF UEFF (TPCLKQLHTY=4NS TPCLKQHLTY=5NS)\n"), std::string::npos) << text;
    }
    const ValueTable drawn = OnlyTable(dir, "chain.TNO");
    for (const char* output : {"chain_p.TNO", "chain_o.TNO"}) {
        SCOPED_TRACE(output);
        ExpectSameCells(OnlyTable(dir, output), drawn);
    }
    ExpectHandEvents(drawn);
    const std::string old = ReadText(dir, "chain_2.ckt");
    for (const char* block : {"* ERROR: STIM U1 NOT SUPPORTED BY SPICE2G\n* NODES: CLK A S2 S3\n",
                              "* ERROR: INV U2 NOT SUPPORTED BY SPICE2G\n* NODES: A AB\n",
                              "* ERROR: DFF U3 NOT SUPPORTED BY SPICE2G\n"})
        EXPECT_NE(old.find(block), std::string::npos) << old;
    EXPECT_EQ(old.find(".MODEL"), std::string::npos) << old;
}

TEST(DrawnDigitalBatch, ALogicExpressionReadsItsDefinitionsPinNamesAndTranslatesToItsNodes)
{
    TempDir dir;
    WriteBytes(dir / "logic.cir", ReadBytes(DigschFixture("logic.cir")));
    WriteBytes(dir / "runs.bat", "logic.cir /TRANSLATE \"PSPICE\" \"logic_p.ckt\"\nlogic.cir /T\nlogic_p.ckt /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable drawn = OnlyTable(dir, "logic.TNO");
    // Y = A xor B: rising 2 ns, falling 3 ns after the stimulus changes at 10, 20, 30 and 40 ns.
    EXPECT_EQ(Changes(drawn, "D(A)"), "00 201 400");
    EXPECT_EQ(Changes(drawn, "D(B)"), "00 101 300");
    EXPECT_EQ(Changes(drawn, "D(Y)"), "00 121 230 321 430");
    const std::string text = ReadText(dir, "logic_p.ckt");
    EXPECT_NE(text.find("U2 LOGICEXP(2,1) $G_DPWR $G_DGND  A B Y\n+ D_INV IO_STD IO_LEVEL=0 MNTYMXDLY=0\n+ logic: Y = { A ^ B }\n"),
              std::string::npos)
        << text;
    ExpectSameCells(OnlyTable(dir, "logic_p.TNO"), drawn);
}

constexpr const char* kAdcText =
    "ADC of a ramp\n"
    "VIN IN 0 PWL(0 0 1U 1)\n"
    "VREF REF 0 1\n"
    "U0 STIM(4,1111) $G_DPWR $G_DGND CNV S1 S2 S3 IO_STD 0NS 0000 REPEAT FOREVER +50NS 1000 +50NS 0000 ENDREPEAT\n"
    "U1 ADC(8) $G_DPWR $G_DGND IN REF 0 CNV STAT OVR B7 B6 B5 B4 B3 B2 B1 B0 ADCTIME IO_STD\n"
    ".MODEL ADCTIME UADC(TPCSTY=5N TPSDTY=10N TPDSTY=5N)\n"
    ".MODEL IO_STD UIO\n"
    ".TRAN 1NS 1U 0 1NS\n"
    ".PRINT TRAN D(STAT) D(OVR) D(B7) D(B6) D(B5) D(B4) D(B3) D(B2) D(B1) D(B0)\n"
    ".END\n";

TEST(DrawnDigitalBatch, ADrawnAdcReadsItsAnalogPinsAndWritesItsCodes)
{
    TempDir dir;
    WriteBytes(dir / "adc.cir", ReadBytes(DigschFixture("adc.cir")));
    WriteBytes(dir / "adc_text.cir", kAdcText);
    WriteBytes(dir / "runs.bat", "adc.cir /T\nadc_text.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable drawn = OnlyTable(dir, "adc.TNO");
    ASSERT_EQ(drawn.rows.size(), 1001u);
    ExpectSameCells(drawn, OnlyTable(dir, "adc_text.TNO"));
    // At each rising convert edge (50 ns + k 100 ns) the code floor(V 256 / 1 V + 0.5) of the ramp
    // V = t / 1 us, valid TPCS + TPSD = 15 ns later: read 20 ns after the edge.
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const double edge = 50e-9 + k * 100e-9;
        const int code = static_cast<int>(std::min(std::floor(edge / 1e-6 * 256.0 + 0.5), 255.0));
        const size_t row = static_cast<size_t>(std::lround((edge + 20e-9) / 1e-9));
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ(Letter(drawn.Texts("D(B" + std::to_string(bit) + ")")[row]), (code >> bit) & 1 ? '1' : '0') << bit;
    }
}

TEST(DrawnDigitalBatch, ASwitchAndAStateDriveTheirAttributesAndTheSwitchIsNotTranslated)
{
    TempDir dir;
    WriteBytes(dir / "switch.cir", ReadBytes(DigschFixture("switch.cir")));
    WriteBytes(dir / "runs.bat", "switch.cir /T\nswitch.cir /TRANSLATE \"PSPICE\" \"switch.ckt\"\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable table = OnlyTable(dir, "switch.TNO");
    ASSERT_EQ(table.rows.size(), 11u);
    // STATE 1 and VALUE 0 from the operating point on; the inverter of the switch settles there.
    EXPECT_EQ(Changes(table, "D(A)"), "01");
    EXPECT_EQ(Changes(table, "D(B)"), "00");
    EXPECT_EQ(Changes(table, "D(Y)"), "00");
    // The switch's state belongs to the windows: no dialect has it.
    const std::string text = ReadText(dir, "switch.ckt");
    EXPECT_NE(text.find("* Error: DIGITAL SWITCH U1 not supported by PSPICE\n* Nodes: A\n"), std::string::npos) << text;
    EXPECT_NE(text.find("U3 STIM(1,1) $G_DPWR $G_DGND  B\n+ IO_STD IO_LEVEL=0\n+ 0 0 \n"), std::string::npos) << text;
}

TEST(DrawnDigitalBatch, AttributesGivenByDefinesRunWithTheDefinedValues)
{
    TempDir dir;
    WriteBytes(dir / "defines.cir", ReadBytes(DigschFixture("defines.cir")));
    WriteBytes(dir / "runs.bat", "defines.cir /TRANSLATE \"PSPICE\" \"defines_p.ckt\"\n"
                                 "defines.cir /T\ndefines_p.ckt /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable drawn = OnlyTable(dir, "defines.TNO");
    ASSERT_EQ(drawn.headers, (std::vector<std::string>{"T", "D(A)", "D(AB)", "D(Y)"}));
    ASSERT_EQ(drawn.rows.size(), 121u);
    // A rises at TA = 40 ns and falls at TB = 80 ns; AB falls 3 ns and rises 2 ns after (D_INV); Y
    // follows 5 ns rising and 7 ns falling (the maximum column that SEL = 3 chooses).
    EXPECT_EQ(Changes(drawn, "D(A)"), "00 401 800");
    EXPECT_EQ(Changes(drawn, "D(AB)"), "01 430 821");
    EXPECT_EQ(Changes(drawn, "D(Y)"), "00 451 870");
    const std::string text = ReadText(dir, "defines_p.ckt");
    for (const char* line : {"U1 STIM(4,1111) $G_DPWR $G_DGND  A S1 S2 S3\n+ IO_STD IO_LEVEL=0\n+ 0NS 0000 40NS 1000 80NS 0000 \n",
                             "U2 INV $G_DPWR $G_DGND  A AB\n+ D_INV IO_STD IO_LEVEL=0 MNTYMXDLY=0\n",
                             "U3 BUF $G_DPWR $G_DGND  A Y\n+ D_SEL IO_STD IO_LEVEL=0 MNTYMXDLY=3\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    ExpectSameCells(OnlyTable(dir, "defines_p.TNO"), drawn);
}

struct CRefusal {
    const char* fixture;
    const char* message;
};

TEST(DrawnDigitalBatch, PrimitivesThatCannotRunStopWithTheirMessages)
{
    const CRefusal cases[] = {
        {"nbtg.cir", "Error The digital primitive NBTG cannot be simulated yet.\n\tPart:\tU2"},
        {"nomodel.cir", "Error Missing model statement 'D_MISSING'.\n\tPart:\tU2"},
        {"badlogic.cir", "Error Unknown identifier 'NOSUCH'.\n\tPart:\tU2"},
        {"array.cir", "Error The digital primitive BUFA cannot be simulated yet.\n\tPart:\tU2"},
        {"pinorder.cir", "Error The pins of the LOGICEXP part must be its inputs (i), then its enables (e) and "
                         "references (r), then its outputs (o), as many outputs as a PINDLY has inputs.\n\tPart:\tU2"},
        {"undefined.cir", "Error Invalid value 'NOSEL'.\n\tPart:\tU2"},
        {"undefstim.cir", "Error Unknown command found 'TNONE' in stim.\n\tPart:\tU2"},
    };
    for (const CRefusal& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempDir dir;
        WriteBytes(dir / c.fixture, ReadBytes(DigschFixture(c.fixture)));
        WriteBytes(dir / "runs.bat", std::string(c.fixture) + " /T\n");
        EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
        const std::string report = ReadText(dir, "runs.DOC");
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        const std::string name = c.fixture;
        EXPECT_FALSE(std::filesystem::exists(dir / (name.substr(0, name.size() - 4) + ".TNO")));
    }
}

} // namespace
