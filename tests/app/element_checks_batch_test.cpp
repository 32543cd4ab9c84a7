// Element, model and analysis lines run by the built program: what the program cannot simulate yet
// and what a line gets wrong is refused with a message naming it (with the file and line where the
// line has one) and a failing exit code; the lines that are right run and print their values.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ParseWaveformValues;
using valuetable::ValueTable;

class ElementChecksBatch : public ::testing::Test {
protected:
    // Writes the circuit, runs it with the analysis switch ("/T", "/D") and returns the exit code.
    int RunText(const std::string& text, const std::string& analysis)
    {
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", "circuit.cir " + analysis + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    int RunFixture(const std::string& name, const std::string& analysis)
    {
        std::ifstream in(std::string(ONDRIX_TEST_DATA) + "/validate/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return RunText(text.str(), analysis);
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    // What the user is told: the batch report and the program's error stream.
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    // The circuit fails its run (exit code 2, counted as a run with errors) with the message, which
    // names the line of the circuit text it is about.
    void ExpectRefused(const std::string& circuit, const char* analysis, const char* message, int line)
    {
        EXPECT_EQ(RunText(circuit, analysis), 2) << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(message), std::string::npos) << report;
        EXPECT_NE(report.find("Line:\t" + std::to_string(line) + "\n"), std::string::npos) << report;
        EXPECT_NE(report.find("Total runs with Error/Warnings 1\n"), std::string::npos) << report;
    }

    TempDir dir;
};

// A failing circuit, the analysis it is run with, the message it must give and the line of the
// circuit text the message names.
struct ElementRefusal {
    const char* what;
    const char* circuit;
    const char* analysis;
    const char* message;
    int line;
};

constexpr const char* kTransient = ".TRAN 1U 10U\n.PRINT TRAN V(A)\n.END\n";

// Model types and levels, element kinds and primitives whose families are not built yet (the
// compact-model kit's types: the program has no kit).
const ElementRefusal kNotSimulated[] = {
    {"compact-model level of a MOSFET",
     "psp\nVD D 0 5\nVG G 0 2\nM1 D G 0 0 NK W=10U L=1U\n.MODEL NK NMOS LEVEL=102\nR1 A 0 1K\nVA A 0 1\n",
     "/T", "The model 'NK' is of type MOS PSP 102 Electrical NMOS, which is computed by a compact-model kit: no compact-model kit is installed.", 4},
    {"compact-model level of a PMOS",
     "psp\nVD D 0 -5\nVG G 0 -2\nM1 D G 0 0 PK\n.MODEL PK PMOS LEVEL=102\nR1 A 0 1K\nVA A 0 1\n",
     "/T", "The model 'PK' is of type MOS PSP 102 Electrical PMOS, which is computed by a compact-model kit: no compact-model kit is installed.", 4},
    {"compact-model level of a diode",
     "juncap\nVA A 0 1\nD1 A 0 DJ\n.MODEL DJ D LEVEL=4\n",
     "/T", "The model 'DJ' is of type Diode Juncap, which is computed by a compact-model kit: no compact-model kit is installed.", 3},
    {"compact-model level of a bipolar transistor",
     "mextram\nVA A 0 1\nQ1 A A 0 QM\n.MODEL QM NPN LEVEL=2\n",
     "/T", "The model 'QM' is of type Mextram 504 NPN, which is computed by a compact-model kit: no compact-model kit is installed.", 3},
    {"digital primitive",
     "gate\nVA A 0 1\nR1 A 0 1K\nU1 NBTG $G_DPWR $G_DGND IN1 IN2 OUT DTG IO_STD\n.MODEL IO_STD UIO\n",
     "/T", "The digital primitive NBTG cannot be simulated yet.", 4},
};

TEST_F(ElementChecksBatch, WhatCannotBeSimulatedYetIsRefusedByName)
{
    for (const ElementRefusal& row : kNotSimulated) {
        SCOPED_TRACE(row.what);
        ExpectRefused(std::string(row.circuit) + kTransient, row.analysis, row.message, row.line);
    }
}

// Element lines that a simulator cannot take as written.
const ElementRefusal kBadLines[] = {
    {"negative PWL time", "pwl\nVA A 0 PWL(-1U 0 2U 1)\nR1 A 0 1K\n", "/T", "Time values must be >= 0.", 2},
    {"PWL times out of order", "pwl\nVA A 0 PWL(0 0 2U 1 1U 0)\nR1 A 0 1K\n", "/T",
     "Time values must be in increasing order.", 2},
    {"PWL times out of order in a REPEAT", "pwl\nVA A 0 PWL 0 0 REPEAT FOR 2 (0 0) (2U 1) (1U 0) ENDREPEAT\nR1 A 0 1K\n",
     "/T", "Time values must be in increasing order.", 2},
    {"PWL scaled to negative times", "pwl\nVA A 0 PWL TIME_SCALE_FACTOR=-1 (0 0) (2U 1)\nR1 A 0 1K\n", "/T",
     "Time values must be >= 0.", 2},
    {"empty PWL", "pwl\nVA A 0 PWL()\nR1 A 0 1K\n", "/T", "Need at least two values for 'PWL'.", 2},
    {"an inductor coupled to itself", "coupling\nVA A 0 PULSE(0 1 0 1U)\nR1 A B 1\nL1 B 0 1M\nK1 L1 L1 1\n", "/T",
     "Error in coupling device. Inductor L1 found more than once.", 5},
    {"a switch without a model", "switch\nVA A 0 1\nR1 A B 1K\nS1 B 0 A 0\n", "/T",
     "Missing model name after the nodes of S1.", 4},
    {"a diode without a model", "diode\nVA A 0 1\nR1 A B 1K\nD1 B 0\n", "/T", "Missing model name after the nodes of D1.",
     4},
    {"a current switch without its source", "switch\nVA A 0 1\nR1 A B 1K\nW1 B 0\n", "/T",
     "Missing voltage source in W Switch.", 4},
    {"a current switch without a model", "switch\nVA A 0 1\nR1 A B 1K\nW1 B 0 VA\n", "/T",
     "Missing model name after the nodes of W1.", 4},
};

TEST_F(ElementChecksBatch, BadElementLinesAreReportedWithTheirLine)
{
    for (const ElementRefusal& row : kBadLines) {
        SCOPED_TRACE(row.what);
        ExpectRefused(std::string(row.circuit) + kTransient, row.analysis, row.message, row.line);
    }
}

// Digital lines whose counts ask for more pins than the line holds, or for counts beyond an int,
// end at once with the message, before anything is made for the count.
TEST_F(ElementChecksBatch, DigitalCountsAreCheckedBeforeAnythingIsMadeForThem)
{
    const struct {
        const char* line;
        const char* message;
    } rows[] = {
        {"U1 AND(99999999) $G_DPWR $G_DGND IN1 IN2 OUT D0_GATE IO_STD", "Missing nodes."},
        {"U1 AND(2147483647) $G_DPWR $G_DGND IN1 IN2 OUT D0_GATE IO_STD", "Missing nodes."},
        {"U1 AND(4294967298) $G_DPWR $G_DGND IN1 IN2 OUT D0_GATE IO_STD", "Illegal number '4294967298'."},
        {"U1 ANDA(2147483647,2147483647) $G_DPWR $G_DGND IN1 IN2 OUT D0_GATE IO_STD", "Missing nodes."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        ExpectRefused(std::string("gates\nVA A 0 1\nR1 A 0 1K\n") + row.line + "\n" + kTransient, "/T", row.message, 4);
    }
}

// .DC ranges with more points than can be held, or a log range whose step leads away from its end.
TEST_F(ElementChecksBatch, DcRangesThatCannotBeSweptAreRefused)
{
    const struct {
        const char* sweep;
        const char* message;
    } rows[] = {
        {".DC V1 0 1 1E-12", "The sweep of 'V1' has more than 10000000 points."},
        {".DC V1 1 0 1E-12", "The sweep of 'V1' has more than 10000000 points."},
        {".DC DEC V1 1 1MEG 10000000", "The sweep of 'V1' has more than 10000000 points."},
        {".DC V1 0 1 0.5 R1 1K 2K 1E-9", "The sweep of 'R1' has more than 10000000 points."},
        {".DC DEC V1 1 100 -2", "The step of the sweep of 'V1' leads away from its end value."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sweep);
        ExpectRefused(std::string("sweep\nV1 A 0 1\nR1 A 0 1K\n") + row.sweep + "\n.PRINT DC V(A)\n.END\n", "/D",
                      row.message, 4);
        // Refused before any point ran: no table of values.
        EXPECT_TRUE(ParseTables(Text("circuit.DNO")).empty()) << Text("circuit.DNO");
    }
}

// A falling range with a falling step sweeps from its start to its end: V(A) follows V1.
TEST_F(ElementChecksBatch, AFallingRangeWithAFallingStepSweeps)
{
    ASSERT_EQ(RunText("sweep\nV1 A 0 1\nR1 A 0 1K\n.DC V1 1 0 -0.25\n.PRINT DC V(A)\n.END\n", "/D"), 0) << Report();
    const std::vector<ValueTable> tables = ParseTables(Text("circuit.DNO"));
    ASSERT_EQ(tables.size(), 1u) << Text("circuit.DNO");
    ASSERT_EQ(tables[0].rows.size(), 5u) << Text("circuit.DNO");
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(tables[0].rows[i][0], 1.0 - 0.25 * static_cast<double>(i), 1e-12);
        EXPECT_NEAR(tables[0].rows[i][1], 1.0 - 0.25 * static_cast<double>(i), 1e-9);
    }
}

// PWL points in order (equal times make a jump, REPEAT bodies count from their start) run: the
// source's voltage across a resistor is the waveform itself.
TEST_F(ElementChecksBatch, APwlInOrderRunsWithItsValues)
{
    ASSERT_EQ(RunText("pwl\nVA A 0 PWL 0 0 2U 1 2U 3 REPEAT FOR 2 (0 3) (1U 1) ENDREPEAT 5U 0\nR1 A 0 1K\n"
                      ".TRAN 0.5U 6U\n.PRINT TRAN V(A)\n.END\n",
                      "/T"),
              0)
        << Report();
    const ValueTable table = ParseWaveformValues(Text("circuit.TNO"));
    const int column = table.Column("V(A)");
    ASSERT_GE(column, 0) << Text("circuit.TNO");
    // 0..2u: 0 to 1; jump to 3; two passes 3 -> 1 over 1u each (2u..3u, 3u..4u); then 1 -> 0 by 7u
    // (5u written after the repeat stands 2u later).
    const struct {
        double time;
        double value;
    } points[] = {{1e-6, 0.5}, {2.5e-6, 2.0}, {3.5e-6, 2.0}, {5.5e-6, 1.0 - 1.5 / 3.0}};
    for (const auto& point : points) {
        bool found = false;
        for (const std::vector<double>& row : table.rows) {
            if (std::fabs(row[0] - point.time) > 1e-12)
                continue;
            found = true;
            EXPECT_NEAR(row[static_cast<size_t>(column)], point.value, 1e-6) << point.time;
        }
        EXPECT_TRUE(found) << point.time << "\n" << Text("circuit.TNO");
    }
}

// K devices couple their inductors in a run: the values of ngspice (fixture
// validate/coupled_inductors.ngspice) within 0.5 %.
TEST_F(ElementChecksBatch, CoupledInductorsFollowTheReferenceSimulator)
{
    ASSERT_EQ(RunFixture("coupled_inductors.cir", "/T"), 0) << Report();
    const ValueTable table = ParseWaveformValues(Text("circuit.TNO"));
    const int vb = table.Column("V(B)");
    const int il1 = table.Column("I(L1)");
    ASSERT_GE(vb, 0) << Text("circuit.TNO");
    ASSERT_GE(il1, 0) << Text("circuit.TNO");
    std::ifstream reference(std::string(ONDRIX_TEST_DATA) + "/validate/coupled_inductors.ngspice");
    int compared = 0;
    for (std::string line; std::getline(reference, line);) {
        if (line.empty() || line[0] == '*')
            continue;
        std::istringstream fields(line);
        double time = 0, vbExpected = 0, il1Expected = 0;
        fields >> time >> vbExpected >> il1Expected;
        for (const std::vector<double>& row : table.rows) {
            if (std::fabs(row[0] - time) > 1e-12)
                continue;
            ++compared;
            EXPECT_NEAR(row[static_cast<size_t>(vb)], vbExpected, 5e-3 * std::fabs(vbExpected)) << time;
            EXPECT_NEAR(row[static_cast<size_t>(il1)], il1Expected, 5e-3 * std::fabs(il1Expected)) << time;
        }
    }
    EXPECT_EQ(compared, 4) << Text("circuit.TNO");
}

// The shunt options add their elements: RSHUNT puts 1k from every node to ground, so 1 mA into a
// 1k resistor gives 0.5 V; RP_FOR_ISOURCE puts 1k across the current source, with the same result.
TEST_F(ElementChecksBatch, ShuntOptionsAddTheirElements)
{
    for (const char* option : {".OPTIONS RSHUNT=1K", ".OPTIONS RP_FOR_ISOURCE=1K"}) {
        SCOPED_TRACE(option);
        ASSERT_EQ(RunText(std::string("shunt\nI1 0 A DC 1M\nR1 A 0 1K\n") + option + "\n" + kTransient, "/T"), 0)
            << Report();
        const ValueTable table = ParseWaveformValues(Text("circuit.TNO"));
        const int column = table.Column("V(A)");
        ASSERT_GE(column, 0) << Text("circuit.TNO");
        ASSERT_FALSE(table.rows.empty());
        for (const std::vector<double>& row : table.rows)
            EXPECT_NEAR(row[static_cast<size_t>(column)], 0.5, 1e-9) << row[0];
    }
}

// A diode's, bipolar transistor's and JFET's M multiplies its area: M=0 (or a 0 AREA, or a
// negative M) leaves no area and is refused naming the element and its line; M=2 carries twice
// the current of M=1 at the same bias (the default models have no series resistances, which the
// area would divide). A MOSFET's M is checked on its own ("Bad value following M.").
TEST_F(ElementChecksBatch, TheAreaTimesMMustBePositive)
{
    struct Device {
        const char* name;
        const char* element;   // "%s" stands for the value text after the model
        const char* models;
        const char* source;    // the source whose current the device carries
    };
    const Device devices[] = {
        {"diode", "D1 A 0 DN %s", ".MODEL DN D", "VA"},
        {"bipolar", "Q1 C A 0 QN %s", ".MODEL QN NPN", "VC"},
        {"JFET", "J1 C 0 0 JN %s", ".MODEL JN NJF", "VC"},
    };
    auto circuit = [](const Device& d, const std::string& value) {
        std::string element = d.element;
        element.replace(element.find("%s"), 2, value);
        return std::string("area\nVA A 0 0.6\nVC C 0 5\n") + element + "\n" + d.models +
               "\n.DC VA 0.6 0.6 1\n.PRINT DC I(" + d.source + ")\n.END\n";
    };
    for (const Device& d : devices) {
        SCOPED_TRACE(d.name);
        for (const char* value : {"M=0", "AREA=0", "0", "2 M=0", "M=-1"}) {
            SCOPED_TRACE(value);
            ExpectRefused(circuit(d, value), "/D", "Error Area must be positive.\n\tPart:\t", 4);
        }
        double currents[2] = {};
        for (int m = 1; m <= 2; ++m) {
            ASSERT_EQ(RunText(circuit(d, "M=" + std::to_string(m)), "/D"), 0) << Report();
            const std::vector<ValueTable> tables = ParseTables(Text("circuit.DNO"));
            ASSERT_EQ(tables.size(), 1u) << Text("circuit.DNO");
            const std::vector<double> current =
                tables[0].Values(std::string("I(") + d.source + ")");
            ASSERT_EQ(current.size(), 1u);
            currents[m - 1] = current[0];
        }
        EXPECT_NE(currents[0], 0.0);
        // Within the printed digits and the junctions' GMIN (1e-12 S) at 5 V, which M leaves.
        EXPECT_NEAR(currents[1], 2.0 * currents[0], 1e-6 * std::fabs(currents[0]) + 1e-11);
    }
    ExpectRefused("area\nVA A 0 0.6\nVC C 0 5\nM1 C A 0 0 MN M=0\n.MODEL MN NMOS\n"
                  ".DC VA 0.6 0.6 1\n.PRINT DC I(VC)\n.END\n",
                  "/D", "Error Bad value following M.\n\tPart:\tM1\n", 4);
}

} // namespace
