// Every row of the component-kind table as a schematic part, run by the built program ("ondrix
// @file"). The fixtures in data/kinds/ (written by data/kinds/make_fixtures.py from the shipped
// library's pin offsets) hold the parts family by family.
//  - A part's netlist expansion makes device instances, not text: the text a schematic's parts
//    become is the SPICE translation (`circuit.cir /TRANSLATE "ONDXSPICE" "out.ckt"`). Each row's
//    expected lines are written from the translation's element rules (name and pin nodes, the model
//    before the value, the Transformer's two inductors and K line, the current-controlled sources'
//    0 V sense source, the sine source's RS on an inner node, the comment block of what the dialect
//    cannot express); wiring parts write nothing.
//  - The internal nodes the expansion rules name (R1_IND, C1_IND, C1_RES, L1_LC, L1_BAT, Q1_base,
//    Q1_emitter, Q1_collector, Q3_collector2, J1_Drain, B1Source, M1_DRAIN_INT, M2_GATE_INT,
//    X1_INT_1 ...) are plotted by name, and the passive parts' parasitic devices, the Transformer's
//    1/GMIN tie, the sine source's RS and the macro's parts with its parameters are written out in
//    the equivalent SPICE texts: each family's schematic prints the table of its SPICE text within
//    1e-9 relative.
//  - The parts described in the frequency domain (the Laplace and z-domain sources, the
//    frequency-table sources, the N-port) also run as their SPICE texts, the current-controlled
//    ones as a 0 V source in their input pins whose current controls a LAPLACE or FREQ line, and
//    against hand values in the transient and in AC: first-order low-passes and z-domain filters
//    in 1/Z (Z = EXP(S/clock) advances by a clock period) with the step responses and DC gain
//    worked by hand, tables at and between their rows, the N-port's S21 through a matched load.
//  - The Switch part, which SPICE text cannot express, switches by time, by an inductor's current
//    and by a voltage at the hand-computed dividers.
//  - The Timer, which SPICE text cannot express either, is written as the comment block; its counts
//    are checked in snh_batch_test.cpp.
//  - Kinds the program refuses today stop their run with their message naming the part, exit code
//    2 and no table: the thermal transistors with models of no thermal level (the LEVEL messages),
//    the Short, whose definitions
//    the library lookup passes over ("Component(s) not found."), the transfer gates and the array
//    forms ("The digital primitive … cannot be simulated yet.", every one of them named).
//  - The digital primitives are written in the digital-primitive form: the type with its counts in
//    parentheses, the supply nodes, the pins, then the models and the programs on "+" lines. The
//    transfer gates and the array forms (whose definitions have no pins) are refused by name.
//  - Of the three rows without a display name, 113 (the ROM primitive) is placed through a
//    definition the circuit file carries with an empty kind name, which finds the first row of that
//    name, and refused by name ("The digital primitive ROM cannot be simulated yet."); 114 (the
//    RAM) and 126 have no fixture: no definition can name them.
#include "../common/wav_image.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../common/value_table.h"

#include "components/comp_kind_table.h"
#include "../common/circle_constants.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ParseTables;
using valuetable::ValueTable;
using Complex = std::complex<double>;

// What a row of the table gives.
enum class Outcome {
    kLines,       // the part's translated lines
    kNothing,     // a wiring or placeholder part: no line, no device
    kRefused,     // its run stops with a message naming the part
    kNoName,      // no display name, so no definition names it
};

struct KindCase {
    int row;
    const char* name;      // the row's display name
    Outcome outcome;
    const char* fixture;   // data/kinds/<fixture>.cir
    std::string part;      // its SPICE element name (kLines) or PART (kNothing, kRefused)
    std::vector<std::string> lines;   // kLines: the expected lines; kRefused: the message lines
};

const std::vector<std::string> kThermalBipolar = {"LEVEL must be 21 or 501.",
                                                  "\tThermal definitions must use a Thermal model."};
const std::vector<std::string> kThermalMosfet = {
    "LEVEL must be 11014,11015,11016,11024,11025,11026,20014,20015,31004, or 40004.",
    "\tThermal definitions must use a Thermal model."};

// The comment block of a part the dialect cannot express.
std::vector<std::string> NotSupported(const std::string& kind, const std::string& name, const std::string& nodes,
                                      const std::vector<std::string>& attributes)
{
    std::vector<std::string> lines = {"***", "* Error: " + kind + " " + name + " not supported by ONDXSPICE",
                                      "* Nodes: " + nodes, "* Attributes:"};
    for (const std::string& attribute : attributes)
        lines.push_back("*   " + attribute);
    return lines;
}

// A part's own attributes and the defaults of its kind that the fixture leaves to the reader: the
// data points of the frequency-domain sources, the I/O model, level and supply nodes of the digital
// displays.
const std::string kDataPoints = "NUMBER_OF_DATAPOINTS: 8192";
std::vector<std::string> WithDigitalDefaults(std::vector<std::string> own)
{
    own.insert(own.end(), {"I/O MODEL: IO_STD", "IO_LEVEL: 0", "POWER NODE: $G_DPWR", "GROUND NODE: $G_DGND"});
    return own;
}

std::vector<KindCase> KindCases()
{
    using O = Outcome;
    std::vector<KindCase> cases = {
        {0, "NULL", O::kNothing, "wiring", "N1", {}},
        {1, "Battery", O::kLines, "sources", "VB1", {"VB1 P1 0 9"}},
        {2, "Resistor", O::kLines, "passive", "R1", {"R1 IN A RMOD 1K"}},
        {3, "Inductor", O::kLines, "passive", "L1", {"L1 A B LMOD 1m"}},
        {4, "Capacitor", O::kLines, "passive", "C1", {"C1 A 0 CMOD 1n"}},
        {5, "Diode", O::kLines, "semis", "D1", {"D1 A1 0 DMOD"}},
        {6, "NPN", O::kLines, "semis", "Q1", {"Q1 C1 B1 0 QN"}},
        {7, "PNP", O::kLines, "semis", "Q2", {"Q2 C2 B2 VCC QP"}},
        {8, "PMOS", O::kLines, "semis", "M2", {"M2 D10 0 VCC VCC MP L=2u W=20u"}},
        {9, "NMOS", O::kLines, "semis", "M1", {"M1 D9 VCC 0 0 MN L=2u W=20u"}},
        // The SPICE name without its letter names the two inductors on the input and output pins.
        {10, "Transformer", O::kLines, "passive", "KTX1",
         {"KTX1 LTX1_1 LTX1_2 0.99", "LTX1_1 A 0 1m ;added by KTX1", "LTX1_2 S 0 4m ;added by KTX1"}},
        {11, "ISpice", O::kLines, "sources", "I2", {"I2 0 P3 DC 2m"}},
        {12, "Switch", O::kLines, "switches", "SW2",
         NotSupported("Switch", "SW2", "T 0 IN 0", {"VALUE: T,3u,13u,1,1e9"})},
        {13, "Pulse source", O::kLines, "sources", "VP1", {"VP1 P5 0 DC 0 PULSE (0 5 1e-06 1e-06 1e-06 3e-06 1e-05)"}},
        {14, "Short", O::kRefused, "short", "", {"Component(s) not found.", "\t'Short'"}},
        {15, "Tline", O::kLines, "passive", "T1", {"T1 IN 0 E 0 Z0=50 TD=1u"}},
        {16, "User source", O::kLines, "files", "U1",
         NotSupported("User source", "U1", "U 0", {"FILE: corners.usr", "EXPRESSION: CORNERS", "REPEAT: 1", "ENABLE_EXPR: 1"})},
        // The model's RS runs from the plus pin to the inner node the source drives.
        {17, "Sine source", O::kLines, "sources", "VS1",
         {"VS1 INTERIOR_NONE1 0 SIN (1 2 100000 0 0 0)", "RVS1 P6 INTERIOR_NONE1 50 ;added by VS1"}},
        {18, "Ground", O::kNothing, "wiring", "", {}},
        {19, "Opamp", O::kLines, "semis", "X1", {"X1 P OUT 0 OUT VCC OPA2"}},
        {20, "Jumper", O::kNothing, "wiring", "J1", {}},
        {21, "Isource", O::kLines, "sources", "I1", {"I1 0 P2 1m"}},
        {22, "Macro", O::kLines, "files", "X3", {"X3 IN MO AMP PARAMS: GAIN=2 RIN=1K"}},
        {23, "Tie", O::kNothing, "wiring", "T1", {}},
        {24, "PJFET", O::kLines, "semis", "J2", {"J2 D6 VCC VCC JP"}},
        {25, "NJFET", O::kLines, "semis", "J1", {"J1 D5 0 0 JN"}},
        {26, "IofV", O::kLines, "controlled", "G1", {"G1 G1O 0 IN 0 2m"}},
        {27, "IofI", O::kLines, "controlled", "F1", {"F1 F1O 0 VF1 2", "VF1 IN F1I 0 ;added by F1"}},
        {28, "VofV", O::kLines, "controlled", "E1", {"E1 E1O 0 IN 0 3"}},
        {29, "VofI", O::kLines, "controlled", "H1", {"H1 H1O 0 VH1 {100}", "VH1 IN H1I 0 ;added by H1"}},
        {30, "VSpice", O::kLines, "passive", "V1", {"V1 IN 0 PULSE(0 1 0 1u 1u 5u 10u)"}},
        {31, "LFIofV", O::kLines, "laplace", "G1", {"G1 G1O 0 LAPLACE {V(IN,0)} = {1m/(1+s*1u)}"}},
        {32, "LFIofI", O::kLines, "laplace", "F1",
         NotSupported("LFIofI", "F1", "F1O 0 IN F1I", {"LAPLACE: 1/(1+s*1u)", kDataPoints})},
        {33, "LFVofV", O::kLines, "laplace", "E1", {"E1 E1O 0 LAPLACE {V(IN,0)} = {1/(1+s*1u)}"}},
        {34, "LFVofI", O::kLines, "laplace", "H1",
         NotSupported("LFVofI", "H1", "H1O 0 IN H1I", {"LAPLACE: 1K/(1+s*1u)", kDataPoints})},
        {35, "NFI", O::kLines, "controlled", "G2", {"G2 0 G2O VALUE = {V(IN)*1m}"}},
        {36, "NPN4", O::kLines, "semis", "Q3", {"Q3 C3 B3 0 [0] QQ"}},
        {37, "NFV", O::kLines, "controlled", "E2", {"E2 E2O 0 VALUE = {V(IN)*V(IN)}"}},
        {38, "PNP4", O::kLines, "semis", "Q4", {"Q4 C4 B4 VCC [0] QL"}},
        {39, "NTIofV", O::kLines, "controlled", "G4", {"G4 G4O 0 TABLE {V(IN,0)} = (-1,-1m) (1,1m)"}},
        {40, "NTIofI", O::kLines, "controlled", "F4",
         NotSupported("NTIofI", "F4", "F4O 0 IN F4I", {"TABLE: (-1m,-2m) (1m,2m)", "SMOOTHING: No", "FRACTION: .1"})},
        {41, "NTVofV", O::kLines, "controlled", "E4", {"E4 E4O 0 TABLE {V(IN,0)} = (-1,-2) (1,2)"}},
        {42, "NTVofI", O::kLines, "controlled", "H4",
         NotSupported("NTVofI", "H4", "H4O 0 IN H4I", {"TABLE: (-1m,-2) (1m,2)", "SMOOTHING: No", "FRACTION: .1"})},
        // The keywords stand right after the "=".
        {43, "LTIofV", O::kLines, "freqtable", "G3", {"G3 G3O 0 FREQ {V(IN,0)} =MAG (1G,1m,0) (10G,0.5m,0)"}},
        {44, "LTIofI", O::kLines, "freqtable", "F3",
         NotSupported("LTIofI", "F3", "F3O 0 IN F3I", {"FREQ: (1G,1,-36) (10G,0.5,-36)", "KEYWORD: MAG", kDataPoints})},
        {45, "LTVofV", O::kLines, "freqtable", "E3", {"E3 E3O 0 FREQ {V(IN,0)} =DB DEG (1G,-6,-36) (10G,-12,-36)"}},
        {46, "LTVofI", O::kLines, "freqtable", "H3",
         NotSupported("LTVofI", "H3", "H3O 0 IN H3I", {"FREQ: (1G,1K,0) (10G,500,0)", "KEYWORD: MAG", kDataPoints})},
        {47, "Blank", O::kNothing, "wiring", "BL1", {}},
        {48, "GaAsFET", O::kLines, "semis", "B1", {"B1 D7 0 0 BM"}},
        {49, "Subckt", O::kLines, "files", "X2", {"X2 IN DO IN 0 DIVIDE PARAMS: RTOP=2K"}},
        {50, "GIofV", O::kLines, "controlled", "G3", {"G3 G3O 0 IN 0 2m"}},
        {51, "FIofI", O::kLines, "controlled", "F2", {"F2 F2O 0 VS 2"}},
        {52, "EVofV", O::kLines, "controlled", "E3", {"E3 E3O 0 POLY(1) IN 0 0.5 2 1"}},
        {53, "HVofI", O::kLines, "controlled", "H2", {"H2 H2O 0 VS 1K"}},
    };
    // The digital primitives: the supply nodes, a blank more and the pins on the first line, the
    // timing model (where the line takes one) and the I/O model on the next.
    const auto gate = [](int row, const char* name, const char* part, const std::string& type, const std::string& pins,
                         const std::string& model) {
        return KindCase{row, name, O::kLines, "digital", part,
                        {std::string(part) + " " + type + " $G_DPWR $G_DGND  " + pins, "+ " + model + " IO_STD IO_LEVEL=0 MNTYMXDLY=0"}};
    };
    const std::vector<KindCase> digital = {
        {54, "N", O::kLines, "mixed", "N1", {"N1 NA 0 REF  DIN DGTLNET=A IO_STD"}},
        {55, "O", O::kLines, "mixed", "O1", {"O1 IN 0  DOUT DGTLNET=OD IO_STD"}},
        {56, "ADC", O::kLines, "mixed", "U2",
         {"U2 ADC(8) $G_DPWR $G_DGND  IN REF 0 A ST OV B7 B6 B5 B4 B3 B2 B1 B0", "+ DA IO_STD IO_LEVEL=0 MNTYMXDLY=0"}},
        {57, "DAC", O::kLines, "mixed", "U3", {"U3 DAC(8) $G_DPWR $G_DGND  DAO REF 0 B7 B6 B5 B4 B3 B2 B1 B0", "+ DC IO_STD IO_LEVEL=0 MNTYMXDLY=0"}},
        gate(58, "BUF", "U2", "BUF", "A Y2", "DG"),
        gate(59, "INV", "U3", "INV", "A Y3", "DG"),
        gate(60, "AND", "U4", "AND(2)", "A B Y4", "DG"),
        gate(61, "NAND", "U5", "NAND(2)", "A B Y5", "DG"),
        gate(62, "OR", "U6", "OR(2)", "A B Y6", "DG"),
        gate(63, "NOR", "U7", "NOR(2)", "A B Y7", "DG"),
        gate(64, "XOR", "U8", "XOR", "A B Y8", "DG"),
        gate(65, "NXOR", "U9", "NXOR", "A B Y9", "DG"),
    };
    cases.insert(cases.end(), digital.begin(), digital.end());
    // The array forms, U10 to U25 of arrays.cir: their definitions have no pins, so no part of them
    // can be built, and each is refused.
    const auto array = [](int row) {
        const std::string name = CompKindInfo(row).name;
        return KindCase{row, CompKindInfo(row).name, O::kRefused, "arrays", "",
                        {"The digital primitive " + name + " cannot be simulated yet.",
                         "\tPart:\tU" + std::to_string(row < 86 ? row - 56 : row - 68)}};
    };
    for (int row = 66; row <= 73; ++row)
        cases.push_back(array(row));
    const std::vector<KindCase> gates = {
        gate(74, "AO", "U10", "AO(4,1)", "A B C D Y10", "DG"),
        gate(75, "OA", "U11", "OA(4,1)", "A B C D Y11", "DG"),
        gate(76, "AOI", "U12", "AOI(4,1)", "A B C D Y12", "DG"),
        gate(77, "OAI", "U13", "OAI(4,1)", "A B C D Y13", "DG"),
        gate(78, "BUF3", "U14", "BUF3", "A B Y14", "DT"),
        gate(79, "INV3", "U15", "INV3", "A B Y15", "DT"),
        gate(80, "AND3", "U16", "AND3(2)", "A B C Y16", "DT"),
        gate(81, "NAND3", "U17", "NAND3(2)", "A B C Y17", "DT"),
        gate(82, "OR3", "U18", "OR3(2)", "A B C Y18", "DT"),
        gate(83, "NOR3", "U19", "NOR3(2)", "A B C Y19", "DT"),
        gate(84, "XOR3", "U20", "XOR3", "A B C Y20", "DT"),
        gate(85, "NXOR3", "U21", "NXOR3", "A B C Y21", "DT"),
    };
    cases.insert(cases.end(), gates.begin(), gates.end());
    for (int row = 86; row <= 93; ++row)
        cases.push_back(array(row));
    const std::vector<KindCase> storage = {
        gate(94, "JKFF", "U22", "JKFF(1)", "C D A B C Q22 QB22", "DE"),
        gate(95, "DFF", "U23", "DFF(1)", "C D A B Q23 QB23", "DE"),
        gate(96, "SRFF", "U24", "SRFF(1)", "C D A B C Q24 QB24", "DF"),
        gate(97, "DLTCH", "U25", "DLTCH(1)", "C D A B Q25 QB25", "DF"),
        // No timing model: the pull-ups' count is their pin count.
        {98, "PULLUP", O::kLines, "digital", "U26", {"U26 PULLUP(1) $G_DPWR $G_DGND  Y14", "+ IO_STD IO_LEVEL=0"}},
        {99, "PULLDN", O::kLines, "digital", "U27", {"U27 PULLDN(1) $G_DPWR $G_DGND  Y15", "+ IO_STD IO_LEVEL=0"}},
        gate(100, "DLYLINE", "U28", "DLYLINE", "A Y28", "DL"),
        // Inputs and outputs counted, the DATA program on a line of its own, then "+" and the level
        // and delay selector.
        {101, "PLAND", O::kLines, "digital", "U29",
         {"U29 PLAND(4,2) $G_DPWR $G_DGND  A B C D Y29 Z29", "+ DP IO_STD", "+ DATA=B$11111111$", "+ IO_LEVEL=0 MNTYMXDLY=0"}},
    };
    cases.insert(cases.end(), storage.begin(), storage.end());
    // The other programmable arrays, U40 to U50, as PLAND (the complemented kinds with 16 fuses).
    for (int row = 102; row <= 112; ++row) {
        const std::string name = CompKindInfo(row).name;
        const std::string part = "U" + std::to_string(row - 62);
        const std::string fuses(row >= 107 ? 16 : 8, '1');
        cases.push_back({row, CompKindInfo(row).name, O::kLines, "digital", part,
                         {part + " " + name + "(4,2) $G_DPWR $G_DGND  A B C D Y" + part.substr(1) + " Z" + part.substr(1),
                          "+ DP IO_STD", "+ DATA=B$" + fuses + "$", "+ IO_LEVEL=0 MNTYMXDLY=0"}});
    }
    const std::vector<KindCase> rest = {
        // A definition whose kind name is empty is a ROM: the empty name finds the first row of it.
        {113, "", O::kRefused, "rom", "U1", {"The digital primitive ROM cannot be simulated yet."}},
        {114, "", O::kNoName, "", "", {}},
        {115, "S", O::kLines, "switches", "S1", {"S1 SO 0 IN 0 SW"}},
        {116, "W", O::kLines, "switches", "W1", {"W1 WO 0 VW WM"}},
        // The width is the sum of the FORMAT digits; the command follows on a line of its own.
        {117, "STIM", O::kLines, "digital", "U1",
         {"U1 STIM(4,1111) $G_DPWR $G_DGND  A B C D", "+ IO_STD IO_LEVEL=0", "+ 0NS 0000 10NS 1010 20NS 0101 "}},
        {118, "NBTG", O::kRefused, "digital_refused", "U2", {"The digital primitive NBTG cannot be simulated yet."}},
        {119, "PBTG", O::kRefused, "digital_refused", "U3", {"The digital primitive PBTG cannot be simulated yet."}},
        // The expressions name the nodes in place of the definition's pins.
        {120, "LOGICEXP", O::kLines, "digital", "U30",
         {"U30 LOGICEXP(2,1) $G_DPWR $G_DGND  A B Y30", "+ DG IO_STD IO_LEVEL=0 MNTYMXDLY=0", "+ logic: Y30 = { A ^ B }"}},
        // A PINDLY line names no timing model: its delays are its own.
        {121, "PINDLY", O::kLines, "digital", "U31",
         {"U31 PINDLY(1,0,0) $G_DPWR $G_DGND  A Y31", "+ IO_STD IO_LEVEL=0 MNTYMXDLY=0", "+ PINDLY: Y31 = { DELAY(1NS,2NS,3NS) }"}},
        {122, "CONSTRAINT", O::kLines, "digital", "U32",
         {"U32 CONSTRAINT(2) $G_DPWR $G_DGND  A B", "+ IO_STD IO_LEVEL=0", "+ WIDTH: NODE = A MIN_HI = 1NS"}},
        {123, "K", O::kLines, "passive", "K1", {"K1 L2 L3 0.9"}},
        // " FILE=name " and " SIGNAMES=names " after the I/O model.
        {124, "FSTIM", O::kLines, "digital", "U60",
         {"U60 FSTIM(4) $G_DPWR $G_DGND  F0 F1 F2 F3", "+ IO_STD FILE=bus_wave.stl  IO_LEVEL=0 SIGNAMES=A CLK S1 S0 "}},
        {125, "DIGITAL LED", O::kLines, "digital", "U35", NotSupported("DIGITAL LED", "U35", "Y2", WithDigitalDefaults({}))},
        {126, "", O::kNoName, "", "", {}},
        {127, "SEVEN SEGMENT", O::kLines, "digital", "U36",
         NotSupported("SEVEN SEGMENT", "U36", "A B C D Y2 Y3 Y4", WithDigitalDefaults({"ON STATE: High"}))},
        {128, "DIGITAL SWITCH", O::kLines, "digital", "U33",
         NotSupported("DIGITAL SWITCH", "U33", "Y33", WithDigitalDefaults({"STATE: 1"}))},
        {129, "ANALOG STATE", O::kLines, "sources", "VAS1", {"VAS1 P7 0 3 ;converted from ANALOG STATE"}},
        // A one-bit STIM holding the VALUE from time 0.
        {130, "DIGITAL STATE", O::kLines, "digital", "U34", {"U34 STIM(1,1) $G_DPWR $G_DGND  Y34", "+ IO_STD IO_LEVEL=0", "+ 0 0 "}},
        // Every stand-alone Z is EXP(S/(clock frequency)).
        {131, "ZLFIofV", O::kLines, "laplace", "G2", {"G2 G2O 0 LAPLACE {V(IN,0)} = {0.5m/(1-0.5/(EXP(S/(1MEG))))}"}},
        {132, "ZLFIofI", O::kLines, "laplace", "F2",
         NotSupported("ZLFIofI", "F2", "F2O 0 IN F2I", {"ZEXP: 0.5/(1-0.5/Z)", "CLOCK FREQUENCY: 1MEG", kDataPoints})},
        {133, "ZLFVofV", O::kLines, "laplace", "E2", {"E2 E2O 0 LAPLACE {V(IN,0)} = {0.5/(1-0.5/(EXP(S/(1MEG))))}"}},
        {134, "ZLFVofI", O::kLines, "laplace", "H2",
         NotSupported("ZLFVofI", "H2", "H2O 0 IN H2I", {"ZEXP: 500/(1-0.5/Z)", "CLOCK FREQUENCY: 1MEG", kDataPoints})},
        {135, "SAMPLE_AND_HOLD", O::kLines, "switches", "SH1",
         NotSupported("SAMPLE_AND_HOLD", "SH1", "SH 0", {"INPUT EXPR: V(IN)", "PERIOD: 2u"})},
        {136, "N_PORT", O::kLines, "nport", "X1", {"X1 IN 0 NO 0 N_PORT FILE=amp.s2p NUMBER_OF_DATAPOINTS=8192"}},
        {137, "ANIMATED SPST SWITCH", O::kLines, "switches", "SWITCHSW5",
         NotSupported("ANIMATED SPST SWITCH", "SWITCHSW5", "SA 0", {"STATE: Open", "RON: 1", "ROFF: 1e9"})},
        {138, "ANIMATED SPDT SWITCH", O::kLines, "switches", "SWITCHSW6",
         NotSupported("ANIMATED SPDT SWITCH", "SWITCHSW6", "SA SB SC", {"STATE: Up", "RON: 1", "ROFF: 1e9"})},
        {139, "ANIMATED DPST SWITCH", O::kLines, "switches", "SWITCHSW1",
         NotSupported("ANIMATED DPST SWITCH", "SWITCHSW1", "IN A IN B", {"STATE: Closed", "RON: 1", "ROFF: 1e9"})},
        {140, "ANIMATED TRAFFIC LIGHT", O::kLines, "switches", "LIGHTTL1",
         NotSupported("ANIMATED TRAFFIC LIGHT", "LIGHTTL1", "IN A B", {"TURN-ON VOLTAGES: 2"})},
        {141, "ANIMATED ANALOG LED", O::kLines, "switches", "LED1",
         NotSupported("ANIMATED ANALOG LED", "LED1", "IN LA", {"COLOR: Red,1.8,0.02"})},
        {142, "ANIMATED METER", O::kLines, "switches", "METERMT1",
         NotSupported("ANIMATED METER", "METERMT1", "P2 0",
                      {"LOW: 0", "HIGH: 10", "SCALE: None", "AUTOSCALE: On", "ANALOG OR DIGITAL: Digital", "AMPS OR VOLTS: Volts"})},
        {143, "ANIMATED ANALOG BAR", O::kLines, "switches", "BAR1",
         NotSupported("ANIMATED ANALOG BAR", "BAR1", "P1 0", {"LOW: 0", "HIGH: 10"})},
        {144, "ANIMATED RELAY", O::kLines, "switches", "RELAYK1",
         NotSupported("ANIMATED RELAY", "RELAYK1", "RO 0 IN 0",
                      {"LIN: 1m", "RIN: 100", "ION: 20m", "IOFF: 10m", "RON: 1", "ROFF: 1e9", "BIDIRECTIONAL: No"})},
        {145, "ANIMATED DC MOTOR", O::kLines, "switches", "MOTORMOT1",
         NotSupported("ANIMATED DC MOTOR", "MOTORMOT1", "IN 0 VEL", {"RPSPV: 10", "RMOTOR: 10", "LMOTOR: 1m"})},
        {146, "Timer", O::kLines, "switches", "TIMERTM1",
         NotSupported("Timer", "TIMERTM1", "E1 C1 L1 0",
                      {"INPUTEXPR: V(IN)", "ELAPSED_SCALE: 1", "INCREMENT: 1", "INITIAL: 0",
                       "MIN: 0", "MAX: 10"})},
        {147, "IGBT", O::kLines, "semis", "Z1", {"Z1 C8 VCC 0 ZM"}},
        {148, "NPNT", O::kRefused, "refused", "Q1", kThermalBipolar},
        {149, "NPN4T", O::kRefused, "refused", "Q2", kThermalBipolar},
        {150, "PNPT", O::kRefused, "refused", "Q3", kThermalBipolar},
        {151, "PNP4T", O::kRefused, "refused", "Q4", kThermalBipolar},
        {152, "NMOST", O::kRefused, "refused", "M1", kThermalMosfet},
        {153, "PMOST", O::kRefused, "refused", "M2", kThermalMosfet},
        {154, "WAV File Source", O::kLines, "files", "V2",
         NotSupported("WAV File Source", "V2", "W 0", {"FILE: tone.wav", "CHANNEL: 0", "SCALE: 2", "REPEAT: 1", "ENABLE_EXPR: 1"})},
        {155, "Loop Gain Probe", O::kLines, "switches", "PROBEPR1", NotSupported("Loop Gain Probe", "PROBEPR1", "P1 P2", {})},
    };
    cases.insert(cases.end(), rest.begin(), rest.end());
    return cases;
}

const char* const kFixtures[] = {"passive", "sources",   "semis",  "controlled", "switches", "files",
                                 "nport",   "laplace",   "freqtable", "wiring",  "digital",  "mixed"};

void CopyFixtures(const TempDir& dir)
{
    const std::string data = ONDRIX_TEST_DATA;
    for (const char* name : {"passive", "sources", "semis", "controlled", "switches", "files", "laplace", "freqtable",
                             "wiring", "refused", "short", "switchi", "digital", "mixed", "digital_refused", "arrays",
                             "nport", "rom"})
        WriteBytes(dir / (std::string(name) + ".cir"), ReadBytes(data + "/kinds/" + name + ".cir"));
    WriteBytes(dir / "corners.usr", ReadBytes(data + "/usrwav/corners.usr"));
    WriteBytes(dir / "amp.s2p", ReadBytes(data + "/nport/amp.s2p"));
    WriteBytes(dir / "divide.lib", ReadBytes(data + "/spicetx/divide.lib"));
    WriteBytes(dir / "AMP.MAC", ReadBytes(data + "/cirfile/macro/AMP.MAC"));
    WriteBytes(dir / "bus_wave.stl", ReadBytes(data + "/digital/bus_wave.stl"));
    // A WAV file of one 16-bit channel at 8 kHz: eight samples of a triangle.
    WriteBytes(dir / "tone.wav",
               testdoubles::MonoWav16(8000, {0, 1000, 2000, 1000, 0, -1000, -2000, -1000}));
}

// The lines of the translated text that belong to the element: its own line, the lines added by it
// and its comment block.
std::vector<std::string> ElementLines(const std::vector<std::string>& text, const std::string& name)
{
    std::vector<std::string> found;
    const std::string added = ";added by " + name;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string& line = text[i];
        if (line == "***" && i + 1 < text.size() && text[i + 1].find(" " + name + " not supported by ") != std::string::npos) {
            found.push_back(line);
            for (++i; i < text.size() && text[i].rfind("* ", 0) == 0; ++i)
                found.push_back(text[i]);
            --i;
        } else if (line.rfind(name + " ", 0) == 0) {
            // Its line and the continuation lines after it.
            found.push_back(line);
            for (++i; i < text.size() && text[i].rfind("+", 0) == 0; ++i)
                found.push_back(text[i]);
            --i;
        } else if (line.size() >= added.size() && line.compare(line.size() - added.size(), added.size(), added) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

TEST(KindTableBatch, TheTableHasEveryRowOnceWithItsName)
{
    const std::vector<KindCase> cases = KindCases();
    ASSERT_EQ(cases.size(), static_cast<size_t>(kCompKindRowCount));
    for (size_t i = 0; i < cases.size(); ++i) {
        const KindCase& c = cases[i];
        EXPECT_EQ(c.row, static_cast<int>(i));
        EXPECT_STREQ(c.name, CompKindInfo(c.row).name) << c.row;
        EXPECT_EQ(*CompKindInfo(c.row).name == '\0', c.row == 113 || c.row == 114 || c.row == 126) << c.row;
        if (c.outcome == Outcome::kNoName) {
            EXPECT_STREQ(CompKindInfo(c.row).name, "") << c.row;
        }
    }
}

TEST(KindTableBatch, EveryPlacedKindTranslatesIntoTheLinesOfItsRule)
{
    TempDir dir;
    CopyFixtures(dir);
    std::string batch;
    for (const char* fixture : kFixtures)
        batch += std::string(fixture) + ".cir /TRANSLATE \"ONDXSPICE\" \"" + fixture + ".ckt\"\n";
    WriteBytes(dir / "translate.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "translate.bat"), kExitOk) << ReadText(dir, "translate.DOC") << ReadText(dir, "stderr.txt");
    for (const KindCase& c : KindCases()) {
        if (c.outcome != Outcome::kLines && c.outcome != Outcome::kNothing)
            continue;
        const std::vector<std::string> text = TextLines(ReadText(dir, std::string(c.fixture) + ".ckt"));
        ASSERT_FALSE(text.empty()) << c.fixture;
        // No line of the text is a marker of a record the translation left empty.
        for (const std::string& line : text)
            EXPECT_EQ(line.find("ERROR NULL"), std::string::npos) << c.fixture;
        if (c.outcome == Outcome::kNothing) {
            // A wiring or placeholder part writes no line and names no node of its own.
            if (!c.part.empty()) {
                EXPECT_TRUE(ElementLines(text, c.part).empty()) << c.row << " " << c.name;
            }
            continue;
        }
        std::vector<std::string> got = ElementLines(text, c.part);
        std::vector<std::string> want = c.lines;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << "row " << c.row << " " << c.name;
    }
    // The wiring fixture's Jumper joins X and Z: R1 and R2 share a node.
    const std::string wiring = ReadText(dir, "wiring.ckt");
    EXPECT_NE(wiring.find("R1 IN X 1K\nR2 X 0 3K\nV1 IN 0 1\n"), std::string::npos) << wiring;
}

TEST(KindTableBatch, RefusedKindsStopTheirRunNamingThePart)
{
    TempDir dir;
    CopyFixtures(dir);
    WriteBytes(dir / "refused.bat", "refused.cir /T\nshort.cir /T\ndigital_refused.cir /T\narrays.cir /T\nrom.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "refused.bat"), kExitErrors);
    const std::string report = ReadText(dir, "refused.DOC") + ReadText(dir, "stderr.txt");
    for (const KindCase& c : KindCases()) {
        if (c.outcome != Outcome::kRefused)
            continue;
        std::string expected = std::string(c.fixture) + ".cir Error ";
        for (size_t i = 0; i < c.lines.size(); ++i)
            expected += c.lines[i] + "\n";
        if (!c.part.empty())
            expected += "\tPart:\t" + c.part + "\n";
        EXPECT_NE(report.find(expected), std::string::npos) << "row " << c.row << " " << c.name << "\n" << report;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "refused.TNO"));
    EXPECT_FALSE(std::filesystem::exists(dir / "short.TNO"));
    EXPECT_FALSE(std::filesystem::exists(dir / "digital_refused.TNO"));
    EXPECT_FALSE(std::filesystem::exists(dir / "arrays.TNO"));
    EXPECT_FALSE(std::filesystem::exists(dir / "rom.TNO"));
}

// The Switch part, which no SPICE text has: 5 V through 1k into each switch. By time (T,3u,13u: on
// from 3 to 13 us, RON 1, ROFF 1e9), by the current of the 1 nH inductor across its control pins
// (I,2m,1: on while V(IN)/1k is 2 mA or more) and by the voltage across them (V,2: on from 2 V,
// RON 0 taken as 1 mohm); V(IN) is 5 V from 2 to 6 us and from 12 to 16 us, 0 V before 1 us and
// from 7 to 11 us and after 17 us. A switch by current without an inductor across its control pins
// and a switch whose thresholds are equal stop their runs.
TEST(KindTableBatch, TheSwitchPartSwitchesByTimeCurrentAndVoltage)
{
    TempDir dir;
    CopyFixtures(dir);
    WriteBytes(dir / "switch.bat", "switches.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "switch.bat"), kExitOk) << ReadText(dir, "switch.DOC") << ReadText(dir, "stderr.txt");
    const std::vector<ValueTable> tables = ParseTables(ReadText(dir, "switches.TNO"));
    ASSERT_EQ(tables.size(), 1u);
    const ValueTable& table = tables[0];
    const std::vector<double> t = table.Values("T");
    const std::vector<double> byTime = table.Values("V(T)");
    const std::vector<double> byCurrent = table.Values("V(I)");
    const std::vector<double> byVoltage = table.Values("V(V)");
    ASSERT_EQ(t.size(), 21u);
    const double closed = 5.0 * 1.0 / 1001.0;
    const double open = 5.0 * 1e9 / (1e9 + 1e3);
    const double closedAtMilliohm = 5.0 * 1e-3 / (1e3 + 1e-3);
    for (size_t i = 0; i < t.size(); ++i) {
        const double us = t[i] * 1e6;
        if (us > 3.5 && us < 12.5) {
            EXPECT_NEAR(byTime[i], closed, 1e-9 * open) << us;
        } else if (us < 2.5 || us > 13.5) {
            EXPECT_NEAR(byTime[i], open, 1e-9 * open) << us;
        }
        const bool high = (us > 1.5 && us < 6.5) || (us > 11.5 && us < 16.5);
        const bool low = us < 1.5 || (us > 6.5 && us < 11.5) || us > 16.5;
        if (high) {
            EXPECT_NEAR(byCurrent[i], closed, 1e-9 * open) << us;
            EXPECT_NEAR(byVoltage[i], closedAtMilliohm, 1e-9 * open) << us;
        } else if (low) {
            EXPECT_NEAR(byCurrent[i], open, 1e-9 * open) << us;
            EXPECT_NEAR(byVoltage[i], open, 1e-9 * open) << us;
        }
    }

    WriteBytes(dir / "refusals.bat", "switchi.cir /T\nrefused.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "refusals.bat"), kExitErrors);
    const std::string report = ReadText(dir, "refusals.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("switchi.cir Error The switch SW1 follows the current of an inductor, but no inductor lies "
                          "across its control pins.\n\tPart:\tSW1\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("refused.cir Error Illegal switch VALUE attribute V,1,1.\n\tPart:\tSW1\n"), std::string::npos)
        << report;
    EXPECT_FALSE(std::filesystem::exists(dir / "switchi.TNO"));
}

// Each family's schematic and the same circuit as SPICE text. The parasitics of the passive
// models, the Transformer's inductors and 1/GMIN tie and the sine source's RS are written out, on
// nodes named as the expansion names its internal nodes.
struct FamilyRun {
    const char* fixture;
    const char* text;
};

const FamilyRun kFamilyRuns[] = {
    {"passive",
     "Passive parts as SPICE text\n"
     "V1 IN 0 PULSE(0 1 0 1u 1u 5u 10u)\n"
     "LR1 IN R1_IND 1u\nR1 R1_IND A 1K\nCR1 R1_IND A 1p\n"
     "LC1 A C1_IND 1n\nRSC1 C1_IND C1_RES 10\nC1 C1_RES 0 1n\nRPC1 C1_RES 0 1MEG\n"
     "VL1 A L1_BAT 0\nRSL1 L1_BAT L1_LC 5\nL1 L1_LC B 1m\nCL1 L1_LC B 1p\n"
     "R2 B 0 100\n"
     "LP A 0 1m\nLS S 0 4m\nKTX LP LS 0.99\nRTX A S 1e12\nR3 S 0 1K\n"
     "L2 IN C 1m\nR4 C 0 100\nL3 D 0 1m\nR5 D 0 100\nK1 L2 L3 0.9\n"
     "T1 IN 0 E 0 Z0=50 TD=1u\nR6 E 0 50\n"
     ".TRAN 1u 20u 0 0.1u\n.PRINT TRAN V(A) V(B) V(S) V(D) V(E) I(R1)\n.END\n"},
    {"sources",
     "Sources as SPICE text\n"
     "VB1 P1 0 9\nR1 P1 0 1K\nI1 0 P2 1m\nR2 P2 0 1K\nI2 0 P3 DC 2m\nR3 P3 0 1K\n"
     "V1 P4 0 SIN(0 1 100k)\nR4 P4 0 1K\nVP1 P5 0 PULSE(0 5 1u 1u 1u 3u 10u)\nR5 P5 0 1K\n"
     "VS1 VS1_plus 0 SIN(1 2 100k)\nRVS1 P6 VS1_plus 50\nR6 P6 0 1K\nVAS1 P7 0 3\nR7 P7 0 1K\n"
     ".TRAN 1u 20u 0 0.1u\n.PRINT TRAN V(P1) V(P2) V(P3) V(P4) V(P5) V(P6) V(P7)\n.END\n"},
    {"semis",
     "Semiconductors as SPICE text\n"
     "VCC VCC 0 5\nD1 A1 0 DMOD\nR1 VCC A1 1K\n"
     "Q1 C1 B1 0 QN\nR2 VCC C1 1K\nR3 VCC B1 200K\nQ2 C2 B2 VCC QP\nR4 C2 0 1K\nR5 B2 0 200K\n"
     "Q3 C3 B3 0 0 QQ\nR6 VCC C3 2K\nR7 VCC B3 300K\nQ4 C4 B4 VCC 0 QL\nR8 C4 0 1K\nR9 B4 0 300K\n"
     "J1 D5 0 0 JN\nR10 VCC D5 1K\nJ2 D6 VCC VCC JP\nR11 D6 0 1K\nB1 D7 0 0 BM\nR12 VCC D7 1K\n"
     "Z1 C8 VCC 0 ZM\nR13 VCC C8 1K\nM1 D9 VCC 0 0 MN L=2u W=20u\nR14 VCC D9 10K\n"
     "M2 D10 0 VCC VCC MP L=2u W=20u\nR15 D10 0 10K\nR16 VCC P 1K\nR17 P 0 1K\n"
     "X1 P OUT 0 OUT VCC OPA2\nR18 OUT 0 10K\n"
     ".MODEL DMOD D (IS=1e-14 RS=10)\n.MODEL QN NPN (BF=100 RB=10 RE=1 RC=5)\n.MODEL QP PNP (BF=50 RB=20)\n"
     ".MODEL QQ NPN (BF=80 RC=5 RCO=100)\n.MODEL QL LPNP (BF=30 RE=2)\n"
     ".MODEL JN NJF (VTO=-2 BETA=1m RD=10 RS=5)\n.MODEL JP PJF (VTO=-2 BETA=1m)\n"
     ".MODEL BM GASFET (VTO=-1 BETA=10m RG=1 RD=2 RS=3)\n.MODEL ZM NIGBT (VT=2 KP=1)\n"
     ".MODEL MN NMOS (VTO=1 KP=1e-4 RD=10 RS=10)\n.MODEL MP PMOS (VTO=-1 KP=5e-5 RG=10 RB=10)\n"
     ".MODEL OPA2 OPA (LEVEL=2 A=200K GBW=1MEG ROUTAC=75 ROUTDC=100)\n"
     ".TRAN 1u 2u 0 0.1u\n"
     ".PRINT TRAN V(A1) V(D1_Cathode_int) V(C1) V(Q1_base) V(Q1_emitter) V(Q1_collector) V(C2) V(Q2_base) V(C3)\n"
     "+ V(Q3_collector2) V(Q3_collector) V(C4) V(Q4_emitter) V(D5) V(J1_Drain) V(J1_Source) V(D6) V(D7) V(B1_gate)\n"
     "+ V(B1_Drain) V(B1Source) V(C8) V(Z1_BASE_INT) V(Z1_EMIT_INT) V(D9) V(M1_DRAIN_INT) V(M1_SOURCE_INT) V(D10)\n"
     "+ V(M2_GATE_INT) V(M2_BODY_INT) V(OUT) V(X1_INT) V(X1_INT_1)\n.END\n"},
    {"controlled",
     "Controlled sources as SPICE text\n"
     "V1 IN 0 SIN(0 1 100k)\nR0 IN 0 1K\nG1 G1O 0 IN 0 2m\nR1 G1O 0 1K\n"
     "F1 F1O 0 VF1 2\nVF1 IN F1I 0\nR2 F1I 0 1K\nR3 F1O 0 1K\nE1 E1O 0 IN 0 3\nR4 E1O 0 1K\n"
     "H1 H1O 0 VH1 100\nVH1 IN H1I 0\nR5 H1I 0 1K\nR6 H1O 0 1K\n"
     "G2 0 G2O VALUE = {V(IN)*1m}\nR7 G2O 0 1K\nE2 E2O 0 VALUE = {V(IN)*V(IN)}\nR8 E2O 0 1K\n"
     "G3 G3O 0 IN 0 2m\nR9 G3O 0 1K\nVS IN S 0\nR10 S 0 2K\nF2 F2O 0 VS 2\nR11 F2O 0 1K\n"
     "E3 E3O 0 POLY(1) IN 0 0.5 2 1\nR12 E3O 0 1K\nH2 H2O 0 VS 1K\nR13 H2O 0 1K\n"
     "E4 E4O 0 TABLE {V(IN,0)} = (-1,-2) (1,2)\nR14 E4O 0 1K\nG4 G4O 0 TABLE {V(IN,0)} = (-1,-1m) (1,1m)\nR15 G4O 0 1K\n"
     ".TRAN 0.5u 10u 0 0.1u\n"
     ".PRINT TRAN V(G1O) V(F1O) V(E1O) V(H1O) V(G2O) V(E2O) V(G3O) V(F2O) V(E3O) V(H2O) V(E4O) V(G4O)\n.END\n"},
    {"switches",
     "Switches as SPICE text\n"
     "V1 IN 0 PULSE(0 5 1u 1u 1u 4u 10u)\nS1 SO 0 IN 0 SW\nR1 IN SO 1K\nVW IN WX 0\nR2 WX 0 1K\n"
     "W1 WO 0 VW WM\nR3 IN WO 1K\n"
     ".MODEL SW VSWITCH (RON=10 ROFF=1MEG VON=3 VOFF=2)\n.MODEL WM ISWITCH (RON=10 ROFF=1MEG ION=3m IOFF=2m)\n"
     ".TRAN 1u 20u 0 0.1u\n.PRINT TRAN V(SO) V(WO)\n.END\n"},
    // The macro AMP.MAC (RA IN OUT {RIN}, CA OUT 0 {GAIN*1U}) with the part's GAIN=2 and RIN=1K.
    {"files",
     "Sources of files, a library subcircuit and a macro as SPICE text\n"
     "VU1 U 0 USER FILE=corners.usr EXPRESSION=CORNERS\nR1 U 0 1K\nV1 IN 0 1\nX2 IN DO IN 0 DIVIDE\n"
     "RAX3 IN MO 1K\nCAX3 MO 0 2U\nV2 W 0 WAV FILE=tone.wav CHANNEL=0 SCALE=2\nR3 W 0 1K\n.LIB divide.lib\n"
     ".TRAN 0.1m 1m 0 0.1m\n.PRINT TRAN V(U) V(DO) V(MO) V(W)\n.END\n"},
    {"wiring", "Wiring parts as SPICE text\nV1 IN 0 1\nR1 IN X 1K\nR2 X 0 3K\n.TRAN 1u 1u 0 0.1u\n.PRINT TRAN V(X) V(X)\n.END\n"},
};

// The schematic's table against its text's: the text prints the schematic's first columns (the
// switches' text has no animated parts; the wiring text prints V(X) where the schematic prints V(Z)
// on the node the Jumper joins), each within 1e-9 of the value, or of the column's largest value
// where it crosses zero.
void ExpectSameTable(const TempDir& dir, const FamilyRun& run)
{
    SCOPED_TRACE(run.fixture);
    const std::vector<ValueTable> schematic = ParseTables(ReadText(dir, std::string(run.fixture) + ".TNO"));
    const std::vector<ValueTable> text = ParseTables(ReadText(dir, std::string(run.fixture) + "_text.TNO"));
    ASSERT_EQ(schematic.size(), 1u);
    ASSERT_EQ(text.size(), 1u);
    const ValueTable& a = schematic[0];
    const ValueTable& b = text[0];
    ASSERT_LE(b.headers.size(), a.headers.size());
    ASSERT_EQ(a.rows.size(), b.rows.size());
    ASSERT_GE(a.rows.size(), 2u);
    for (size_t c = 0; c < b.headers.size(); ++c) {
        double largest = 1e-12;
        for (const std::vector<double>& row : b.rows)
            largest = std::max(largest, std::fabs(row[c]));
        for (size_t r = 0; r < a.rows.size(); ++r)
            EXPECT_LE(std::fabs(a.rows[r][c] - b.rows[r][c]), 1e-9 * std::max(std::fabs(b.rows[r][c]), 1e-6 * largest))
                << "row " << r << " " << a.headers[c];
    }
}

// Writes each run's text beside its schematic, runs both ("/T", and the schematic's own analyses
// too when given) and compares their tables.
void RunAsTheirTexts(const TempDir& dir, const FamilyRun* runs, size_t count, const std::string& schematicSwitches)
{
    std::string batch;
    for (size_t i = 0; i < count; ++i) {
        WriteBytes(dir / (std::string(runs[i].fixture) + "_text.cir"), runs[i].text);
        batch += std::string(runs[i].fixture) + ".cir " + schematicSwitches + "\n" + runs[i].fixture + "_text.cir /T\n";
    }
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    for (size_t i = 0; i < count; ++i)
        ExpectSameTable(dir, runs[i]);
}

TEST(KindTableBatch, EachFamilysSchematicRunsAsItsSpiceText)
{
    TempDir dir;
    CopyFixtures(dir);
    RunAsTheirTexts(dir, kFamilyRuns, std::size(kFamilyRuns), "/T");
}

// The parts described in the frequency domain: the Laplace and z-domain sources, the
// frequency-table sources and the N-port, their transients convolved from their responses.
const FamilyRun kFrequencyDomainRuns[] = {
    // The current-controlled parts as a 0 V source in their input pins whose current I(V…) controls a
    // LAPLACE or FREQ line; a Z of the z-domain parts as EXP(S/(clock)).
    {"laplace",
     "Laplace and z-domain sources as SPICE text\nV1 IN 0 DC 0 AC 1 PULSE(0 1 0.25u 10n 10n 20u 40u)\n"
     "G1 G1O 0 LAPLACE {V(IN,0)} = {1m/(1+s*1u)}\nR1 G1O 0 1K\nE1 E1O 0 LAPLACE {V(IN,0)} = {1/(1+s*1u)}\nR2 E1O 0 1K\n"
     "E2 E2O 0 LAPLACE {V(IN,0)} = {0.5/(1-0.5/(EXP(S/(1MEG))))}\nR3 E2O 0 1K\n"
     "VF1 IN F1I 0\nGF1 F1O 0 LAPLACE {I(VF1)} = {1/(1+s*1u)}\nR4 F1I 0 1K\nR5 F1O 0 1K\n"
     "VH1 IN H1I 0\nEH1 H1O 0 LAPLACE {I(VH1)} = {1K/(1+s*1u)}\nR6 H1I 0 1K\nR7 H1O 0 1K\n"
     "G2 G2O 0 LAPLACE {V(IN,0)} = {0.5m/(1-0.5/(EXP(S/(1MEG))))}\nR8 G2O 0 1K\n"
     "VF2 IN F2I 0\nGF2 F2O 0 LAPLACE {I(VF2)} = {0.5/(1-0.5/(EXP(S/(1MEG))))}\nR9 F2I 0 1K\nR10 F2O 0 1K\n"
     "VH2 IN H2I 0\nEH2 H2O 0 LAPLACE {I(VH2)} = {500/(1-0.5/(EXP(S/(1MEG))))}\nR11 H2I 0 1K\nR12 H2O 0 1K\n"
     ".TRAN 0.5u 10u 0 0.5u\n.PRINT TRAN V(G1O) V(E1O) V(E2O) V(F1O) V(H1O) V(G2O) V(F2O) V(H2O)\n.END\n"},
    {"freqtable",
     "Frequency-table sources as SPICE text\nV1 IN 0 DC 0 AC 1 PULSE(0 1 0.5u 1u 1u 3u 10u)\n"
     "E3 E3O 0 FREQ {V(IN,0)} = DB DEG (1G,-6,-36) (10G,-12,-36)\nR1 E3O 0 1K\n"
     "G3 G3O 0 FREQ {V(IN,0)} = MAG (1G,1m,0) (10G,0.5m,0)\nR2 G3O 0 1K\n"
     "VF3 IN F3I 0\nGF3 F3O 0 FREQ {I(VF3)} = MAG (1G,1,-36) (10G,0.5,-36)\nR3 F3I 0 1K\nR4 F3O 0 1K\n"
     "VH3 IN H3I 0\nEH3 H3O 0 FREQ {I(VH3)} = MAG (1G,1K,0) (10G,500,0)\nR5 H3I 0 1K\nR6 H3O 0 1K\n"
     ".TRAN 0.5u 10u 0 0.5u\n.PRINT TRAN V(E3O) V(G3O) V(F3O) V(H3O)\n.END\n"},
    {"nport",
     "An N-port as SPICE text\nV1 VS 0 DC 0 AC 1 PULSE(0 1 0.5u 10n 10n 3u 10u)\nR1 VS IN 50\n"
     "X1 IN 0 NO 0 N_PORT FILE=amp.s2p\nR2 NO 0 50\n.TRAN 0.25u 5u 0 0.25u\n.PRINT TRAN V(NO) V(IN)\n.END\n"},
};

// The only table of a numeric output.
ValueTable TableIfOne(const TempDir& dir, const std::string& name)
{
    const std::vector<ValueTable> tables = ParseTables(ReadText(dir, name));
    return tables.size() == 1 ? tables[0] : ValueTable{};
}

// A printed value as magnitude and phase in degrees (7 digits: within 1e-6 of the magnitude).
void ExpectPrinted(const ValueTable& table, size_t row, const std::string& node, Complex expected)
{
    const Complex got = std::polar(table.Values("MAG(V(" + node + "))").at(row),
                                   table.Values("PH(V(" + node + "))").at(row) * kPi / 180.0);
    EXPECT_LE(std::abs(got - expected), 1e-6 * std::abs(expected)) << node << " at " << table.rows[row][0] << " Hz: " << got
                                                                   << " against " << expected;
}

// A trapezoid from 0 to 1: up from start over rise, held for width, down over rise.
double Trapezoid(double t, double start, double rise, double width)
{
    const double up = std::clamp((t - start) / rise, 0.0, 1.0);
    const double down = std::clamp((t - start - rise - width) / rise, 0.0, 1.0);
    return up - down;
}

// The kind table's rows of the frequency domain, each as its SPICE text (within 1e-9) and against
// the hand (V(IN) drives each voltage input; each current input carries V(IN)/1k; the outputs load
// 1k; a G or F output current flows from its plus pin through the part, so its node goes negative):
//  - laplace.cir: a 10 ns step of 1 V at 0.25 us. The first-order parts 1/(1 + s·1u) follow the RC
//    response to the ramp within 1e-5 of the swing; the z-domain parts 0.5/(1 − 0.5/Z) at 1 MHz
//    climb by half the rest at each clock period, Σ 0.5^(n+1) of the input delayed by n us, within
//    2e-5 (between the clock edges), and stand within 1e-3 of their DC gain 0.5/(1 − 0.5) = 1 after
//    ten periods. In AC at 250k, 500k and 1 MHz:
//    1/(1 + j2πf·1u) and 0.5/(1 − 0.5·e^(−j2πf/1MHz)) (1/3 at half the clock, 1 at the clock).
//  - freqtable.cir: the tables at their rows, 1 and 10 GHz, and halfway in log10 f (3.16 GHz: the
//    first value halfway, -9 dB or 0.75 of the 1 GHz value; the phase held at -36 or 0 degrees);
//    in the transient, whose band ends far below 1 GHz, a gain of 10^(-6/20) or 1 and the 0.1 ns
//    delay of a phase falling linearly to -36 degrees at 1 GHz: the trapezoid within 1e-3 (the
//    sampled response of a flat gain lags a little behind the input's ramps).
//  - nport.cir: through 50 ohm into port 1, port 2 matched by 50 ohm: V(NO) = S21/2 and V(IN) =
//    (1 + S11)/2 of the data file at every data frequency (1 kHz to 10 MHz); the transient's
//    plateau the same at the lowest frequency within 1e-4.
TEST(KindTableBatch, TheFrequencyDomainPartsRunAsTheirSpiceTextAndByHand)
{
    TempDir dir;
    CopyFixtures(dir);
    RunAsTheirTexts(dir, kFrequencyDomainRuns, std::size(kFrequencyDomainRuns), "/T /A");
    if (HasFatalFailure())
        return;

    // Laplace and z-domain parts.
    const double tau = 1e-6;
    const double clock = 1e-6;
    const auto step = [](double t) { return Trapezoid(t, 0.25e-6, 10e-9, 1.0); };
    const auto lowPass = [tau](double t) {
        // The RC response to the ramp from 0.25 us to 0.26 us.
        const auto ramp = [tau](double x) { return x > 0.0 ? x - tau * (1.0 - std::exp(-x / tau)) : 0.0; };
        return (ramp(t - 0.25e-6) - ramp(t - 0.26e-6)) / 10e-9;
    };
    const auto staircase = [&](double t) {
        double y = 0.0;
        for (int n = 0; n < 40; ++n)
            y += std::pow(0.5, n + 1) * step(t - n * clock);
        return y;
    };
    const ValueTable laplace = TableIfOne(dir, "laplace.TNO");
    ASSERT_EQ(laplace.rows.size(), 21u) << ReadText(dir, "laplace.TNO");
    const struct {
        const char* node;
        double sign;
        bool zDomain;
    } outputs[] = {{"G1O", -1, false}, {"E1O", 1, false}, {"F1O", -1, false}, {"H1O", 1, false},
                   {"E2O", 1, true},   {"G2O", -1, true}, {"F2O", -1, true},  {"H2O", 1, true}};
    for (const auto& output : outputs) {
        const std::vector<double> t = laplace.Values("T");
        const std::vector<double> v = laplace.Values(std::string("V(") + output.node + ")");
        ASSERT_EQ(v.size(), t.size()) << output.node;
        for (size_t r = 0; r < t.size(); ++r) {
            const double expected = output.sign * (output.zDomain ? staircase(t[r]) : lowPass(t[r]));
            EXPECT_NEAR(v[r], expected, output.zDomain ? 2e-5 : 1e-5) << output.node << " at " << t[r];
        }
        if (output.zDomain) {
            EXPECT_NEAR(v.back(), output.sign * 0.5 / (1.0 - 0.5), 1e-3) << output.node;
        }
    }
    const ValueTable laplaceAc = TableIfOne(dir, "laplace.ANO");
    ASSERT_EQ(laplaceAc.rows.size(), 3u) << ReadText(dir, "laplace.ANO");
    for (size_t r = 0; r < laplaceAc.rows.size(); ++r) {
        const double f = laplaceAc.rows[r][0];
        const Complex firstOrder = 1.0 / Complex(1.0, 2.0 * kPi * f * tau);
        const Complex zDomain = 0.5 / (1.0 - 0.5 * std::exp(Complex(0.0, -2.0 * kPi * f * clock)));
        for (const auto& output : outputs)
            ExpectPrinted(laplaceAc, r, output.node, output.sign * (output.zDomain ? zDomain : firstOrder));
    }
    ExpectPrinted(laplaceAc, 1, "E2O", 1.0 / 3.0);
    ExpectPrinted(laplaceAc, 2, "E2O", 1.0);

    // Frequency tables.
    const double halfGain = std::pow(10.0, -6.0 / 20.0);
    const ValueTable tables = TableIfOne(dir, "freqtable.TNO");
    ASSERT_EQ(tables.rows.size(), 21u) << ReadText(dir, "freqtable.TNO");
    const struct {
        const char* node;
        double gain;       // up to 1 GHz, the sign of the output in it
        double phase;      // at 1 GHz and above (degrees)
        double fallen[2];  // at 3.16 and 10 GHz, of the gain
    } rows[] = {{"E3O", halfGain, -36, {std::pow(10.0, -3.0 / 20.0), std::pow(10.0, -6.0 / 20.0)}},
                {"G3O", -1, 0, {0.75, 0.5}},
                {"F3O", -1, -36, {0.75, 0.5}},
                {"H3O", 1, 0, {0.75, 0.5}}};
    for (const auto& row : rows) {
        const std::vector<double> t = tables.Values("T");
        const std::vector<double> v = tables.Values(std::string("V(") + row.node + ")");
        ASSERT_EQ(v.size(), t.size()) << row.node;
        const double delay = -row.phase / 360.0 / 1e9;
        for (size_t r = 0; r < t.size(); ++r)
            EXPECT_NEAR(v[r], row.gain * Trapezoid(t[r] - delay, 0.5e-6, 1e-6, 3e-6), 1e-3) << row.node << " at " << t[r];
    }
    const ValueTable tablesAc = TableIfOne(dir, "freqtable.ANO");
    ASSERT_EQ(tablesAc.rows.size(), 3u) << ReadText(dir, "freqtable.ANO");
    for (const auto& row : rows) {
        const Complex at1G = row.gain * std::exp(Complex(0.0, row.phase * kPi / 180.0));
        ExpectPrinted(tablesAc, 0, row.node, at1G);
        ExpectPrinted(tablesAc, 1, row.node, at1G * row.fallen[0]);
        ExpectPrinted(tablesAc, 2, row.node, at1G * row.fallen[1]);
    }

    // The N-port: S11 and S21 of amp.s2p (MA) at its data frequencies.
    const struct {
        double f;
        Complex s11;
        Complex s21;
    } data[] = {
        {1e3, std::polar(0.90476190476165996, -5.3956673862866552e-05 * kPi / 180), std::polar(0.94295143800085801, 179.99992054879775 * kPi / 180)},
        {1e4, std::polar(0.90476190473740814, -0.0005395667386203024 * kPi / 180), std::polar(0.94295143799244052, 179.99920548797738 * kPi / 180)},
        {1e5, std::polar(0.90476190231225839, -0.0053956673778398903 * kPi / 180), std::polar(0.94295143715070417, 179.99205487978676 * kPi / 180)},
        {1e6, std::polar(0.9047616597973952, -0.053956665415267328 * kPi / 180), std::polar(0.9429513529771133, 179.92054881080421 * kPi / 180)},
        {1e7, std::polar(0.90473740937734415, -0.53955829130585775 * kPi / 180), std::polar(0.94294293606410939, 179.20550104426209 * kPi / 180)},
    };
    const ValueTable nportAc = TableIfOne(dir, "nport.ANO");
    ASSERT_EQ(nportAc.rows.size(), std::size(data)) << ReadText(dir, "nport.ANO");
    for (size_t r = 0; r < std::size(data); ++r) {
        EXPECT_NEAR(nportAc.rows[r][0], data[r].f, 1e-6 * data[r].f);
        ExpectPrinted(nportAc, r, "NO", data[r].s21 / 2.0);
        ExpectPrinted(nportAc, r, "IN", (1.0 + data[r].s11) / 2.0);
    }
    const ValueTable nport = TableIfOne(dir, "nport.TNO");
    ASSERT_EQ(nport.rows.size(), 21u) << ReadText(dir, "nport.TNO");
    for (const std::vector<double>& row : nport.rows) {
        // The pulse is up from 0.51 us to 3.51 us.
        if (row[0] > 0.7e-6 && row[0] < 3.4e-6) {
            EXPECT_NEAR(row[1], data[0].s21.real() / 2.0, 1e-4) << row[0];
            EXPECT_NEAR(row[2], (1.0 + data[0].s11.real()) / 2.0, 1e-4) << row[0];
        } else if (row[0] < 0.5e-6 || row[0] > 3.6e-6) {
            EXPECT_NEAR(row[1], 0.0, 1e-4) << row[0];
            EXPECT_NEAR(row[2], 0.0, 1e-4) << row[0];
        }
    }
}

} // namespace
