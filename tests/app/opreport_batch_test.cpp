// The numeric output's device sections through the built program:
//  - the operating-point report of a transient run of a text with .OP (a resistor divider, a diode,
//    a bipolar and a MOSFET stage): node voltages and device values against ngspice-39's .op
//    (data/opreport/stages_op.ref, which says how it was made) within 1e-6 relative, the divider's
//    rows and the powers against hand values, the conditions (ON, OFF, SAT, LIN) by the biases; a
//    run without .OP has no such report;
//  - the noise report of an AC run with .NOISE and a summary interval: a resistor divider against
//    4kT·R·|H|² by hand, a diode and a bipolar stage per mechanism against ngspice-39's noise
//    contributions (data/opreport/*_noise.ref) within 1 %, the devices' totals against ONOISE² within
//    1e-9 relative, one report per frequency in frequency order, the noise file gone after the run;
//  - the tables of a GaAsFET stage (Statz level; against ngspice-39's .op in
//    data/opreport/fet_igbt_amp_op.ref within 1e-6 relative), an IGBT stage and two op-amp
//    amplifiers (by hand: Ohm's law at the load, Kirchhoff at the pins, V·I, the closed-loop gain),
//    each with the rows of its layout in their order and the conditions (LIN, SAT);
//  - the GaAsFET's noise mechanisms (RD, RS, RG, ID, FN) in the noise report: their sum is the
//    device's TOTAL and the totals make up ONOISE² within 1e-9 relative;
//  - the model warnings: a duplicated parameter, a value beyond the limits file's limit, an unknown
//    .OPTIONS keyword and a junction potential gone negative at a high temperature, each once;
//  - the failure of the noise file (a folder holds its name): its message, exit code 2, the run's
//    tables still written; a leftover noise file of an earlier run is kept;
//  - the MOSFET overlap rows against ngspice-39's gate capacitances (data/opreport/mos_overlap_op.ref)
//    and CGSO·W ... by hand, a BSIM1 device's against its printed capacitances; the JFET's condition
//    in each region; EKV's terminal currents, power and model rows by Kirchhoff and the EKV 2.6
//    equations; a kit family's table through the test kit driver against ngspice-39's diode; the
//    transmission lines' tables by Ohm's law (z0, td, f, nl of the lossless line);
//  - the BSIM3 table (bias-dependent overlaps, charges, internal voltages) and the BSIM4 table
//    against ngspice-39 (data/opreport/bsim3_op.ref, bsim4_op.ref); EKV's junctions (no sidewall
//    current without JSW), the parameters at the device temperature, qbd, vgeff and its device
//    variables by the EKV 2.6 equations, and its values read by name (M1.VGEFF).
#include "../common/text_lines.h"
#include "../common/wav_image.h"
#include "ac_run_fixture.h"
#include "reference_data.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kOpFourBoltzmann = 5.5224904e-23;
constexpr double kRoomKelvin = 300.15;
constexpr double kTwoPiTest = 6.283185307179586;

using Cells = std::map<std::string, std::map<std::string, double>>;   // instance -> row -> value

class OpReportBatch : public testdoubles::AcRunFixture {
protected:
    int RunData(const std::string& name, const std::string& option)
    {
        return RunWith(referencedata::DataText("opreport", name), option);
    }
};

bool IsUnderline(const std::string& line)
{
    return !line.empty() && line.find_first_not_of('=') == std::string::npos;
}

// The cells of the section titled title (up to the next section title or noise block): each
// "Instance:" row names the columns of the rows below it.
Cells SectionCells(const std::string& text, const std::string& title)
{
    Cells cells;
    const std::vector<std::string> lines = TextLines(text);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != title || !IsUnderline(lines[i + 1]))
            continue;
        std::vector<std::string> names;
        for (size_t k = i + 2; k < lines.size(); ++k) {
            if (k + 1 < lines.size() && IsUnderline(lines[k + 1]))
                break;
            if (lines[k].rfind("***", 0) == 0 || lines[k].rfind("TOTAL OUTPUT", 0) == 0)
                break;
            // The label ends at the first three blanks (a label may hold single blanks).
            const size_t cut = lines[k].find("   ");
            if (cut == std::string::npos)
                continue;
            std::string label = lines[k].substr(0, cut);
            label.erase(label.find_last_not_of(' ') + 1);
            const std::vector<std::string> words = valuetable::Words(lines[k].substr(cut));
            if (label == "Instance:") {
                names = words;
                continue;
            }
            if (label.empty() || words.size() != names.size())
                continue;
            for (size_t c = 0; c < names.size(); ++c) {
                char* end = nullptr;
                const double value = std::strtod(words[c].c_str(), &end);
                if (end != words[c].c_str() && *end == 0)
                    cells[names[c]][label] = value;
            }
        }
        break;
    }
    return cells;
}

// The node voltages of the "DC Operating Point Voltages" table.
std::map<std::string, double> NodeVoltages(const std::string& text)
{
    std::map<std::string, double> nodes;
    const std::vector<std::string> lines = TextLines(text);
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] != "DC Operating Point Voltages" || !IsUnderline(lines[i + 1]))
            continue;
        for (size_t k = i + 3; k < lines.size() && !valuetable::Words(lines[k]).empty(); ++k) {
            const std::vector<std::string> words = valuetable::Words(lines[k]);
            for (size_t w = 0; w + 1 < words.size(); w += 2)
                nodes[words[w]] = std::strtod(words[w + 1].c_str(), nullptr);
        }
    }
    return nodes;
}

// The report's noise blocks, one per frequency, in their order.
std::vector<std::string> NoiseBlocks(const std::string& text)
{
    const std::string head = "***   NOISE ANALYSIS  FREQUENCY =  ";
    std::vector<std::string> blocks;
    for (size_t at = text.find(head); at != std::string::npos;) {
        const size_t next = text.find(head, at + head.size());
        blocks.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return blocks;
}

double BlockFrequency(const std::string& block)
{
    return std::strtod(block.c_str() + std::string("***   NOISE ANALYSIS  FREQUENCY =  ").size(), nullptr);
}

size_t CountInReport(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

void ExpectOpRelative(double ours, double reference, double tolerance, const std::string& what)
{
    EXPECT_NEAR(ours, reference, tolerance * std::fabs(reference)) << what;
}

// One line of a reference file of data/opreport: the instance ("node" for a node voltage), the row
// (or node, or quantity) and ngspice-39's value; lines starting with '*' say how the file was made.
struct ReferenceValue {
    std::string instance;
    std::string row;
    double value = 0;
};

std::vector<ReferenceValue> ReferenceValues(const std::string& name)
{
    std::vector<ReferenceValue> values;
    std::istringstream reference(referencedata::DataText("opreport", name));
    for (std::string line; std::getline(reference, line);) {
        if (line.empty() || line[0] == '*')
            continue;
        std::istringstream words(line);
        ReferenceValue value;
        words >> value.instance >> value.row >> value.value;
        values.push_back(value);
    }
    return values;
}

// A reference line of a node voltage against the report's node table (1e-6 relative); false for a
// line of a device.
bool ExpectReferenceNode(const std::map<std::string, double>& nodes, const ReferenceValue& reference)
{
    if (reference.instance != "node")
        return false;
    EXPECT_EQ(nodes.count(reference.row), 1u) << reference.row;
    if (nodes.count(reference.row))
        ExpectOpRelative(nodes.at(reference.row), reference.value, 1e-6, reference.row);
    return true;
}

TEST_F(OpReportBatch, OperatingPointTablesMatchNgspice)
{
    ASSERT_EQ(RunData("stages_op.cir", "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const std::map<std::string, double> nodes = NodeVoltages(report);
    const Cells diode = SectionCells(report, "Operating Point for Devices of Type Diode");
    const Cells bipolar = SectionCells(report, "Operating Point for Devices of Type Bipolar Junction Transistors NPN");
    const Cells mosfet = SectionCells(report, "Operating Point for Devices of Type Mosfet NMOS");
    const std::vector<ReferenceValue> reference = ReferenceValues("stages_op.ref");
    EXPECT_EQ(reference.size(), 22u);
    for (const auto& [instance, row, value] : reference) {
        SCOPED_TRACE(instance + " " + row);
        if (ExpectReferenceNode(nodes, {instance, row, value}))
            continue;
        const Cells& cells = instance == "D1" ? diode : instance == "Q1" ? bipolar : mosfet;
        ASSERT_EQ(cells.count(instance), 1u) << report;
        ASSERT_EQ(cells.at(instance).count(row), 1u) << report;
        ExpectOpRelative(cells.at(instance).at(row), value, 1e-6, instance + " " + row);
    }

    // By hand: the divider of 10k over 5k from 10 V; every resistor's power V·I = V²/R; the
    // transistor's BETADC = IC/IB and the source gives what the resistors and devices take.
    const Cells resistors = SectionCells(report, "Operating Point for Devices of Type Resistor");
    ASSERT_EQ(resistors.count("R1"), 1u) << report;
    ExpectOpRelative(resistors.at("R1").at("V"), 20.0 / 3.0, 1e-9, "V(R1)");
    ExpectOpRelative(resistors.at("R2").at("V"), 10.0 / 3.0, 1e-9, "V(R2)");
    ExpectOpRelative(resistors.at("R1").at("Ir"), 1e-3 / 1.5, 1e-9, "I(R1)");
    double dissipated = 0.0;
    for (const auto& [name, rows] : resistors) {
        const double r = name == "R1" ? 10e3 : name == "R2" ? 5e3 : name == "RD" ? 1e3 : name == "RC" ? 2e3
                         : name == "RB" ? 470e3 : 5e3;
        ExpectOpRelative(rows.at("PD"), rows.at("V") * rows.at("V") / r, 1e-8, name + " PD");
        dissipated += rows.at("PD");
    }
    const std::map<std::string, double>& q1 = bipolar.at("Q1");
    ExpectOpRelative(q1.at("BETADC"), q1.at("IC") / q1.at("IB"), 1e-8, "BETADC");
    ExpectOpRelative(q1.at("Ie"), -(q1.at("Ib") + q1.at("Ic")), 1e-8, "Ie");
    dissipated += diode.at("D1").at("PD") + q1.at("PD") + mosfet.at("M1").at("PD");
    const Cells sources = SectionCells(report, "Operating Point for Devices of Type SPICE Source");
    ExpectOpRelative(sources.at("VCC").at("PG"), dissipated, 1e-6, "power balance");
    // The device variables: what the element lines give.
    ExpectOpRelative(mosfet.at("M1").at("w"), 10e-6, 1e-9, "W");
    ExpectOpRelative(mosfet.at("M1").at("l"), 1e-6, 1e-9, "L");
    ExpectOpRelative(diode.at("D1").at("area"), 1.0, 1e-9, "area");
    // The waveform table of the run follows the report.
    EXPECT_EQ(TableOf("TNO").rows.size(), 11u);
}

std::map<std::string, std::string> States(const std::string& text, const std::string& title);

// The row labels of the section titled title, in their order: each line's text before its first
// cell (titles and labels alike), empty lines left out.
std::vector<std::string> SectionLabels(const std::string& text, const std::string& title)
{
    std::vector<std::string> labels;
    const std::vector<std::string> lines = TextLines(text);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != title || !IsUnderline(lines[i + 1]))
            continue;
        for (size_t k = i + 2; k < lines.size(); ++k) {
            if (k + 1 < lines.size() && IsUnderline(lines[k + 1]))
                break;
            std::string label = lines[k].substr(0, lines[k].find("   "));
            label.erase(label.find_last_not_of(' ') + 1);
            if (!label.empty())
                labels.push_back(label);
        }
        break;
    }
    return labels;
}

TEST_F(OpReportBatch, GaasfetIgbtAndOpampTables)
{
    ASSERT_EQ(RunData("fet_igbt_amp_op.cir", "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const std::map<std::string, double> nodes = NodeVoltages(report);
    const std::string gaasfetTitle = "Operating Point for Devices of Type GaAsFET";
    const std::string igbtTitle = "Operating Point for Devices of Type IGBT";
    const std::string opampTitle = "Operating Point for Devices of Type Opamp";
    const Cells gaasfet = SectionCells(report, gaasfetTitle);
    const Cells igbt = SectionCells(report, igbtTitle);

    // The GaAsFET against ngspice-39.
    const std::vector<ReferenceValue> reference = ReferenceValues("fet_igbt_amp_op.ref");
    EXPECT_EQ(reference.size(), 12u);
    for (const auto& [instance, row, value] : reference) {
        SCOPED_TRACE(instance + " " + row);
        if (ExpectReferenceNode(nodes, {instance, row, value}))
            continue;
        ASSERT_EQ(gaasfet.count(instance), 1u) << report;
        ASSERT_EQ(gaasfet.at(instance).count(row), 1u) << report;
        ExpectOpRelative(gaasfet.at(instance).at(row), value, 1e-6, instance + " " + row);
    }
    ASSERT_EQ(gaasfet.count("B1"), 1u) << report;
    const std::map<std::string, double>& b1 = gaasfet.at("B1");
    // The fixed drain-source capacitance is CDS·area; nothing is stored at an operating point; the
    // pin currents add up to zero; the element line gives no area (1) and no IC=.
    const struct {
        const char* row;
        double value;
        double tolerance;   // absolute
    } fixed[] = {
        {"CDS", 0.1e-12, 1e-22}, {"PS", 0.0, 0.0}, {"area", 1.0, 0.0}, {"vds", 0.0, 0.0}, {"vgs", 0.0, 0.0},
    };
    for (const auto& f : fixed) {
        ASSERT_EQ(b1.count(f.row), 1u) << f.row << report;
        EXPECT_NEAR(b1.at(f.row), f.value, f.tolerance) << f.row;
    }
    EXPECT_NEAR(b1.at("Is"), -(b1.at("Id") + b1.at("Ig")), 1e-9 * b1.at("Id"));
    // The Statz capacitances of a saturated channel: CGS close to the source-side depletion value
    // CGS0/sqrt(1 - vgs/VBI) at the intrinsic vgs (ngspice's vgs, -1.00298671386 V; within 2 %, the
    // smoothing functions take the rest), CGD close to CGD0 (within 5 % above it).
    ExpectOpRelative(b1.at("CGS"), 2e-12 / std::sqrt(1.0 + 1.00298671386 / 0.9), 0.02, "CGS");
    EXPECT_GE(b1.at("CGD"), 0.5e-12);
    EXPECT_LE(b1.at("CGD"), 0.5e-12 * 1.05);

    // The IGBT by hand: its collector current is the load's, (50 V - V(C)) / 10 ohm; no gate current
    // at DC; its dissipation V(C)·IC; the anode current IT is the whole collector current and splits
    // into the PNP's base and collector currents.
    ASSERT_EQ(igbt.count("Z1"), 1u) << report;
    const std::map<std::string, double>& z1 = igbt.at("Z1");
    const double vc = nodes.at("C"), ic = (50.0 - vc) / 10.0;
    ASSERT_GT(ic, 0.1) << "the IGBT conducts";
    ExpectOpRelative(z1.at("IC"), ic, 1e-6, "IC");
    ExpectOpRelative(z1.at("PD"), vc * ic, 1e-6, "PD");
    ExpectOpRelative(z1.at("IT"), ic, 1e-6, "IT");
    ExpectOpRelative(z1.at("IBSS") + z1.at("ICSS"), z1.at("IT"), 1e-6, "IBSS + ICSS");
    ExpectOpRelative(z1.at("VCE"), vc, 1e-12, "VCE");
    ExpectOpRelative(z1.at("VGE"), 6.0, 1e-12, "VGE");
    ExpectOpRelative(z1.at("VCG"), vc - 6.0, 1e-12, "VCG");
    // The gate-source charge of Hefner's model is linear: CGS = CGS (1.24E-8 F/cm²) × AREA (2E-5 m²
    // = 0.2 cm²) and QGS = CGS × VGS (6 V across the MOSFET's gate and source).
    ExpectOpRelative(z1.at("CGS"), 1.24e-8 * 0.2, 1e-9, "CGS");
    ExpectOpRelative(z1.at("QGS"), 1.24e-8 * 0.2 * 6.0, 1e-9, "QGS");
    // The device variables: AREA from the element line, the others the model's defaults.
    const struct {
        const char* row;
        double value;
    } variables[] = {{"area", 2e-5}, {"wb", 9e-5}, {"agd", 5e-6}, {"kp", 0.38}, {"tau", 7.1e-6}, {"vgs", 0.0}};
    for (const auto& v : variables)
        ExpectOpRelative(z1.at(v.row), v.value, 1e-9, v.row);

    // The op-amps: X1 amplifies 0.1 V by the closed loop of its finite gain (A = 1E5, Rout = 200 ohm
    // driving the 10k divider): V(OUT)·(1/Rout + 1/10k + A/(10·Rout)) = A/Rout · 0.1 V; X2 would
    // need 20 V and is held at its swing.
    const double a = 1e5, rout = 200.0;
    ExpectOpRelative(nodes.at("OUT"), a / rout * 0.1 / (1.0 / rout + 1.0 / 10e3 + a / (10.0 * rout)), 1e-6, "V(OUT)");
    const std::map<std::string, std::string> amps = States(report, opampTitle);
    ASSERT_EQ(amps.size(), 2u) << report;
    EXPECT_EQ(amps.at("X1"), "LIN");
    EXPECT_EQ(amps.at("X2"), "SAT");
    EXPECT_EQ(States(report, gaasfetTitle).at("B1"), "SAT");

    // The layouts, row by row.
    const struct {
        const std::string& title;
        std::vector<std::string> labels;
    } layouts[] = {
        {gaasfetTitle,
         {"Instance:", "Using model:", "Capacitance Terms:", "CGS", "CGD", "CDS", "Conductance Terms:", "GM", "GDS",
          "Current Terms:", "ID", "Voltage Terms:", "VGS", "VDS", "VGD", "Power DC Terms:", "PD", "PS",
          "DC Pin Currents:", "Ig", "Id", "Is", "Condition:", "State", "Device Variables:", "area", "vds", "vgs"}},
        {igbtTitle,
         {"Instance:", "Using model:", "Power DC Terms:", "PD", "External voltages and currents:", "Capacitance Terms:",
          "CGS", "CDS", "CDG", "CEB", "CCER", "CMULT", "Current Terms:", "IC", "IBSS", "ICSS", "IMULT", "IMOS", "IT",
          "Charge Terms:", "QGS", "QDS", "QDG", "QEB", "QCER", "QMULT", "External Voltage Terms:", "VCE", "VGE",
          "VCG", "Internal Voltage Terms:", "VAE", "VDS", "VEB", "Device Variables:", "area", "wb", "agd", "kp",
          "tau", "vgs", "vae", "vds", "veb"}},
        {opampTitle, {"Instance:", "Using model:", "Condition:", "State"}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.title);
        EXPECT_EQ(SectionLabels(report, layout.title), layout.labels) << report;
    }
    // The family order of the report: IGBT, GaAsFET, the resistors, Opamp.
    const size_t igbtAt = report.find(igbtTitle), gaasfetAt = report.find(gaasfetTitle);
    const size_t resistorAt = report.find("Operating Point for Devices of Type Resistor");
    const size_t opampAt = report.find(opampTitle);
    ASSERT_NE(opampAt, std::string::npos) << report;
    EXPECT_LT(igbtAt, gaasfetAt);
    EXPECT_LT(gaasfetAt, resistorAt);
    EXPECT_LT(resistorAt, opampAt);
}

// The op-amp's condition at each level: two amplifiers of gain 10, LIN while the output is within
// the swing (VPS = 13 V, VNS = -13 V), SAT when the input asks for more than it (±20 V).
TEST_F(OpReportBatch, OpampConditionsAtEachLevel)
{
    const struct {
        const char* level;
        const char* first;   // the inputs of X1 and X2
        const char* second;
        const char* firstState;
        const char* secondState;
    } cases[] = {
        {"1", "0.1", "2", "LIN", "SAT"},  {"2", "0.1", "2", "LIN", "SAT"},  {"2", "-2", "0.5", "SAT", "LIN"},
        {"3", "0.1", "2", "LIN", "SAT"},  {"3", "-2", "-0.5", "SAT", "LIN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("LEVEL=") + c.level + " inputs " + c.first + ", " + c.second);
        const std::string text = std::string("Amplifiers\nVP VP 0 DC 15\nVN VN 0 DC -15\nVIN IN 0 DC ") + c.first +
                                 "\nR1 M 0 1K\nR2 OUT M 9K\nX1 IN M VN OUT VP AMP\nVIN2 IN2 0 DC " + c.second +
                                 "\nR3 M2 0 1K\nR4 OUT2 M2 9K\nX2 IN2 M2 VN OUT2 VP AMP\n.MODEL AMP OPA(LEVEL=" +
                                 c.level + ")\n.OP\n.TRAN 1U 10U\n.PRINT TRAN V(OUT)\n.END\n";
        ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
        const std::string report = Text("circuit.TNO");
        const auto states = States(report, "Operating Point for Devices of Type Opamp");
        ASSERT_EQ(states.size(), 2u) << report;
        EXPECT_EQ(states.at("X1"), c.firstState);
        EXPECT_EQ(states.at("X2"), c.secondState);
    }
}

// The GaAsFET's condition: OFF below the pinch-off voltage (VTO = -2 V), LIN below 3/ALPHA
// (1.36 V) across the channel, SAT beyond; no drain or source resistance, so the pins' voltages are
// the channel's.
TEST_F(OpReportBatch, GaasfetConditionsFollowTheBiases)
{
    const std::string text = "GaAsFET states\nVGOFF GOFF 0 DC -3\nVGON GON 0 DC 0\nVLOW LOW 0 DC 0.5\n"
                             "VHIGH HIGH 0 DC 3\nB1 HIGH GOFF 0 GF\nB2 LOW GON 0 GF\nB3 HIGH GON 0 GF\n"
                             "B4 0 GON LOW GF\n"   // reverse: the source pin above the drain pin
                             ".MODEL GF GASFET(LEVEL=2 VTO=-2 BETA=2.5M ALPHA=2.2 B=0.8)\n"
                             ".OP\n.TRAN 1N 2N\n.PRINT TRAN V(LOW)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const auto states = States(report, "Operating Point for Devices of Type GaAsFET");
    const std::map<std::string, std::string> expected = {{"B1", "OFF"}, {"B2", "LIN"}, {"B3", "SAT"}, {"B4", "LIN"}};
    EXPECT_EQ(states, expected) << report;
}

TEST_F(OpReportBatch, RunWithoutOpHasNoOperatingPointReport)
{
    std::string text = referencedata::DataText("opreport", "stages_op.cir");
    text.erase(text.find(".OP\n"), 4);
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    EXPECT_EQ(report.find("DC Operating Point Voltages"), std::string::npos) << report;
    EXPECT_EQ(report.find("Operating Point for Devices"), std::string::npos) << report;
    EXPECT_EQ(TableOf("TNO").rows.size(), 11u);
}

// The "State" row of each group: the instances' conditions by their biases.
std::map<std::string, std::string> States(const std::string& text, const std::string& title)
{
    std::map<std::string, std::string> states;
    const std::vector<std::string> lines = TextLines(text);
    bool inside = false;
    std::vector<std::string> names;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size() && IsUnderline(lines[i + 1]))
            inside = lines[i] == title;
        const std::vector<std::string> words = valuetable::Words(lines[i]);
        if (!inside || words.empty())
            continue;
        if (words[0] == "Instance:")
            names.assign(words.begin() + 1, words.end());
        if (words[0] == "State" && words.size() == names.size() + 1)
            for (size_t c = 0; c < names.size(); ++c)
                states[names[c]] = words[c + 1];
    }
    return states;
}

TEST_F(OpReportBatch, StatesFollowTheBiases)
{
    const std::string text =
        "States\nVCC VCC 0 DC 10\nVHI HI 0 DC 5\nVLO LO 0 DC 0.5\n"
        "RD1 VCC A 1K\nD1 A 0 DX\nD2 0 VCC DX\n"
        "RC1 VCC C1 10K\nRB1 VCC B1 1MEG\nQ1 C1 B1 0 QX\n"      // forward active
        "RC2 VCC C2 100K\nRB2 VCC B2 10K\nQ2 C2 B2 0 QX\n"      // both junctions on
        "RC3 VCC C3 1K\nQ3 C3 0 0 QX\n"                        // base on the emitter
        "RM1 VCC D1 1K\nM1 D1 HI 0 0 MX\n"                     // VDS above VDSAT
        "RM2 VCC D2 10MEG\nM2 D2 HI 0 0 MX\n"                  // a tenth of a volt across the channel
        "RM3 VCC D3 1K\nM3 D3 LO 0 0 MX\n"                     // below the threshold
        ".MODEL DX D(IS=1E-14)\n.MODEL QX NPN(IS=1E-15 BF=100)\n.MODEL MX NMOS(LEVEL=1 VTO=1 KP=2U)\n"
        ".OP\n.TRAN 1N 2N\n.PRINT TRAN V(A)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const auto diodes = States(report, "Operating Point for Devices of Type Diode");
    const auto bipolar = States(report, "Operating Point for Devices of Type Bipolar Junction Transistors NPN");
    const auto mosfets = States(report, "Operating Point for Devices of Type Mosfet NMOS");
    const struct {
        const std::map<std::string, std::string>& states;
        const char* device;
        const char* state;
    } cases[] = {
        {diodes, "D1", "ON"}, {diodes, "D2", "OFF"},   {bipolar, "Q1", "ON"}, {bipolar, "Q2", "SAT"},
        {bipolar, "Q3", "OFF"}, {mosfets, "M1", "SAT"}, {mosfets, "M2", "LIN"}, {mosfets, "M3", "OFF"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.states.count(c.device), 1u) << c.device << report;
        EXPECT_EQ(c.states.at(c.device), c.state) << c.device;
    }
}

// Every resistor of a divider R1 (IN-OUT) over R2 (OUT-0) from an ideal source: each adds
// 4kT·R·|R2/(R1+R2)|² resp. 4kT·R2·|R1/(R1+R2)|² at the output, at every frequency.
TEST_F(OpReportBatch, DividerNoiseIsTheHandValue)
{
    const std::string text = "Divider noise\nV1 IN 0 DC 0 AC 1\nR1 IN OUT 3K\nR2 OUT 0 1K\n.OPTIONS NUMDGT=13\n"
                             ".AC DEC 1 1K 100K\n.NOISE V(OUT) V1 1\n.PRINT NOISE ONOISE*ONOISE\n.END\n";
    ASSERT_EQ(RunText(text), kExitOk) << Report();
    const std::string report = Output();
    const std::vector<std::string> blocks = NoiseBlocks(report);
    ASSERT_EQ(blocks.size(), 3u) << report;
    const valuetable::ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 3u) << report;
    const double r1 = 3e3, r2 = 1e3;
    const double expected1 = kOpFourBoltzmann * kRoomKelvin * r1 * std::pow(r2 / (r1 + r2), 2);
    const double expected2 = kOpFourBoltzmann * kRoomKelvin * r2 * std::pow(r1 / (r1 + r2), 2);
    const double frequencies[] = {1e3, 1e4, 1e5};
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(BlockFrequency(blocks[i]), frequencies[i]);
        const Cells cells = SectionCells(blocks[i], "Resistor SQUARED NOISE VOLTAGES (SQ V/HZ)");
        ASSERT_EQ(cells.size(), 2u) << blocks[i];
        // A resistor has its total only.
        EXPECT_EQ(cells.at("R1").size(), 1u);
        ExpectOpRelative(cells.at("R1").at("TOTAL"), expected1, 1e-8, "R1");
        ExpectOpRelative(cells.at("R2").at("TOTAL"), expected2, 1e-8, "R2");
        ExpectOpRelative(cells.at("R1").at("TOTAL") + cells.at("R2").at("TOTAL"), table.rows[i][1], 1e-9, "sum");
    }
    // The noise file was removed with the run.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().extension().string().find(".NOISE_"), std::string::npos) << entry.path();
}

struct NoiseCase {
    const char* circuit;
    const char* reference;
    const char* family;   // the title of the transistor's (diode's) table
    const char* device;
    std::vector<const char*> rows;   // the reference's columns after F, then the resistors' totals
    std::vector<const char*> resistors;
};

TEST_F(OpReportBatch, DeviceNoiseSourcesMatchNgspice)
{
    const NoiseCase cases[] = {
        {"diode_noise.cir", "diode_noise.ref", "Diode SQUARED NOISE VOLTAGES (SQ V/HZ)", "D1",
         {"RS", "ID", "FN", "TOTAL"}, {"RS"}},
        {"bjt_noise.cir", "bjt_noise.ref", "Bipolar Junction Transistors NPN SQUARED NOISE VOLTAGES (SQ V/HZ)", "Q1",
         {"RB", "RC", "RE", "IBSN", "IC", "IBFN", "TOTAL"}, {"RS", "RC", "R1", "R2"}},
    };
    for (const NoiseCase& c : cases) {
        SCOPED_TRACE(c.circuit);
        std::string text = referencedata::DataText("opreport", c.circuit);
        text.insert(text.find(".AC"), ".OPTIONS NUMDGT=13\n");
        text.replace(text.find(".PRINT NOISE ONOISE"), 19, ".PRINT NOISE ONOISE*ONOISE");
        ASSERT_EQ(RunWith(text, "/A"), kExitOk) << Report();
        const std::string report = Output();
        const std::vector<std::vector<double>> reference = referencedata::Reference("opreport", c.reference);
        const std::vector<std::string> blocks = NoiseBlocks(report);
        ASSERT_EQ(blocks.size(), reference.size()) << report;
        const valuetable::ValueTable table = Table();
        ASSERT_EQ(table.rows.size(), reference.size());
        for (size_t i = 0; i < blocks.size(); ++i) {
            const std::vector<double>& row = reference[i];
            SCOPED_TRACE(row[0]);
            EXPECT_DOUBLE_EQ(BlockFrequency(blocks[i]), row[0]);
            const Cells device = SectionCells(blocks[i], c.family);
            const Cells resistors = SectionCells(blocks[i], "Resistor SQUARED NOISE VOLTAGES (SQ V/HZ)");
            ASSERT_EQ(device.count(c.device), 1u) << blocks[i];
            size_t column = 1;
            for (const char* label : c.rows)
                ExpectOpRelative(device.at(c.device).at(label), row[column++], 0.01, label);
            double sum = device.at(c.device).at("TOTAL");
            for (const char* resistor : c.resistors) {
                ASSERT_EQ(resistors.count(resistor), 1u) << blocks[i];
                ExpectOpRelative(resistors.at(resistor).at("TOTAL"), row[column++], 0.01, resistor);
                sum += resistors.at(resistor).at("TOTAL");
            }
            ExpectOpRelative(table.rows[i][1], row[column], 0.01, "ONOISE^2");
            // The devices' totals make up the output noise.
            ExpectOpRelative(sum, table.rows[i][1], 1e-9, "totals");
        }
    }
}

// A GaAsFET stage with all five mechanisms (RD, RS, RG thermal, the channel's thermal and flicker
// noise): at every frequency they add up to the device's TOTAL, and the GaAsFET's and the resistors'
// totals make up ONOISE², within 1e-9 relative. The flicker part falls as 1/f (AF = 1): a decade
// apart it is a tenth, to 1e-6.
TEST_F(OpReportBatch, GaasfetNoiseMechanismsMakeUpTheTotal)
{
    const std::string text =
        "GaAsFET noise\nVDD VDD 0 DC 5\nRL VDD D 2K\nVIN IN 0 DC -1 AC 1\nRGEN IN G 1K\nB1 D G 0 GF\n"
        ".MODEL GF GASFET(LEVEL=2 VTO=-2 BETA=2.5M ALPHA=2.2 LAMBDA=0.04 B=0.8 IS=1E-14 VBI=0.9 RG=10 RD=5 RS=3 "
        "KF=1E-14 AF=1)\n.OPTIONS NUMDGT=13\n.AC DEC 1 1K 100K\n.NOISE V(D) VIN 1\n"
        ".PRINT NOISE ONOISE*ONOISE\n.END\n";
    ASSERT_EQ(RunWith(text, "/A"), kExitOk) << Report();
    const std::string report = Output();
    const std::vector<std::string> blocks = NoiseBlocks(report);
    ASSERT_EQ(blocks.size(), 3u) << report;
    const valuetable::ValueTable table = Table();
    ASSERT_EQ(table.rows.size(), 3u) << report;
    const char* const mechanisms[] = {"RD", "RS", "RG", "ID", "FN"};
    std::vector<double> flicker;
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        const Cells device = SectionCells(blocks[i], "GaAsFET SQUARED NOISE VOLTAGES (SQ V/HZ)");
        const Cells resistors = SectionCells(blocks[i], "Resistor SQUARED NOISE VOLTAGES (SQ V/HZ)");
        ASSERT_EQ(device.count("B1"), 1u) << blocks[i];
        const std::map<std::string, double>& b1 = device.at("B1");
        EXPECT_EQ(b1.size(), 6u) << blocks[i];
        double sum = 0.0;
        for (const char* mechanism : mechanisms) {
            ASSERT_EQ(b1.count(mechanism), 1u) << mechanism << blocks[i];
            EXPECT_GT(b1.at(mechanism), 0.0) << mechanism;
            sum += b1.at(mechanism);
        }
        ExpectOpRelative(sum, b1.at("TOTAL"), 1e-9, "mechanisms");
        ASSERT_EQ(resistors.size(), 2u) << blocks[i];
        const double totals = b1.at("TOTAL") + resistors.at("RL").at("TOTAL") + resistors.at("RGEN").at("TOTAL");
        ExpectOpRelative(totals, table.rows[i][1], 1e-9, "ONOISE^2");
        flicker.push_back(b1.at("FN"));
    }
    ExpectOpRelative(flicker[1], flicker[0] / 10.0, 1e-6, "FN at 10 kHz");
    ExpectOpRelative(flicker[2], flicker[1] / 10.0, 1e-6, "FN at 100 kHz");
}

// The warnings a run's models and options raise, each listed once in the "Warnings" section, and
// the temperature warning at the end of the run.
TEST_F(OpReportBatch, ModelWarningsAreListedOnce)
{
    std::filesystem::create_directories(dir / "root");
    WriteBytes(dir / "root/user.san", "[NPN]\nBF=1,2000\nVAF=,1000\n[D]\nIS=1E-20,\n");
    const std::string text = "Warnings\n.OPTIONS FOOBAR=1\nV1 A 0 DC 1\nR1 A B 1K\nD1 B 0 DX\nD2 B 0 DX\n"
                             "Q1 A B 0 QX\nD3 A 0 DHOT\n"
                             ".MODEL DX D(IS=1E-14 IS=2E-14 N=1)\n.MODEL QX NPN(BF=5000 VAF=50)\n"
                             ".MODEL DHOT D(VJ=0.3 EG=0.6)\n"
                             ".TEMP 700\n.OP\n.TRAN 1N 2N\n.PRINT TRAN V(B)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    ASSERT_NE(report.find("Warnings\n========\n"), std::string::npos) << report;
    const std::string lines[] = {
        "Warning duplicated parameter IS in model DX.\n",
        "Warning parameter BF=5000 is too big(max=2000) in model QX. From File " + (dir / "circuit.cir") + "\n",
        "Warning unknown .options parameter FOOBAR.\n",
    };
    for (const std::string& line : lines)
        EXPECT_EQ(CountInReport(report, line), 1u) << line << report;
    // Within its limits or not limited: no line.
    EXPECT_EQ(report.find("VAF"), std::string::npos) << report;
    EXPECT_EQ(report.find("parameter IS="), std::string::npos) << report;
    EXPECT_EQ(CountInReport(report, "Warning DHOT temperature adjusted PHI (or PB, VJ, VJE, or VJC) went negative at "
                            "temperature=700.000000.\n"),
              1u)
        << report;
    EXPECT_EQ(CountInReport(report, "Check model parameter value and or the operating temperature.\n"), 1u) << report;
    EXPECT_EQ(report.find("Warning DX temperature"), std::string::npos) << report;
}

// A noise file that cannot be made (a folder holds its name): the message names it and the reason,
// the run ends with exit code 2 and its tables are still written, without the noise report. A file
// left over from an earlier run is kept and the next number is taken.
TEST_F(OpReportBatch, UnwritableNoiseFileIsReported)
{
    const std::string text = referencedata::DataText("opreport", "diode_noise.cir");
    WriteBytes(dir / "circuit.NOISE_00", "left over\n");
    std::filesystem::create_directories(dir / "circuit.NOISE_01");
    ASSERT_EQ(RunText(text), kExitErrors) << Report();
    const std::string report = Output();
    EXPECT_EQ(report.find("NOISE ANALYSIS"), std::string::npos) << report;
    EXPECT_EQ(Table().rows.size(), 3u) << report;
    EXPECT_NE(Report().find("Error Is a directory '" + (dir / "circuit.NOISE_01") + "'"), std::string::npos)
        << Report();
    EXPECT_EQ(ReadBytes(dir / "circuit.NOISE_00"), "left over\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "circuit.NOISE_01"));
    // The next run that can write its file takes the number after the leftovers'.
    std::filesystem::remove(dir / "circuit.NOISE_01");
    ASSERT_EQ(RunText(text), kExitOk) << Report();
    EXPECT_EQ(NoiseBlocks(Output()).size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(dir / "circuit.NOISE_01"));
    EXPECT_EQ(ReadBytes(dir / "circuit.NOISE_00"), "left over\n");
}

// The labels of the rows from the group title first up to (not including) the group title next.
std::vector<std::string> GroupLabels(const std::vector<std::string>& labels, const std::string& first,
                                     const std::string& next)
{
    const auto from = std::find(labels.begin(), labels.end(), first);
    const auto to = std::find(from, labels.end(), next);
    return from == labels.end() ? std::vector<std::string>{} : std::vector<std::string>(from + 1, to);
}

// The MOSFET's overlap capacitances: by hand CGSO·W, CGDO·W and CGBO·L; with the rows CGS, CGD and
// CGB (the capacitances without their overlaps) they make up ngspice-39's gate capacitances
// (data/opreport/mos_overlap_op.ref) within 1e-6 relative, for a saturated level-1 device (no
// intrinsic gate-drain or gate-bulk part) and one in its linear region; a BSIM1 device's by hand.
TEST_F(OpReportBatch, MosfetOverlapRowsMatchNgspice)
{
    ASSERT_EQ(RunData("mos_overlap_op.cir", "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const std::string title = "Operating Point for Devices of Type Mosfet NMOS";
    const Cells mosfet = SectionCells(report, title);
    const std::map<std::string, double> nodes = NodeVoltages(report);
    ASSERT_EQ(mosfet.size(), 2u) << report;
    const struct {
        const char* device;
        double w, l;
    } geometry[] = {{"M1", 10e-6, 1e-6}, {"M2", 20e-6, 2e-6}};
    for (const auto& g : geometry) {
        SCOPED_TRACE(g.device);
        const std::map<std::string, double>& m = mosfet.at(g.device);
        ExpectOpRelative(m.at("CGSOVL"), 1e-9 * g.w, 1e-12, "CGSOVL");
        ExpectOpRelative(m.at("CGDOVL"), 2e-9 * g.w, 1e-12, "CGDOVL");
        ExpectOpRelative(m.at("CGBOVL"), 0.5e-9 * g.l, 1e-12, "CGBOVL");
    }
    // Saturated: the gate-drain and gate-bulk capacitances are the overlaps alone.
    EXPECT_NEAR(mosfet.at("M1").at("CGD"), 0.0, 1e-6 * mosfet.at("M1").at("CGDOVL"));
    EXPECT_NEAR(mosfet.at("M1").at("CGB"), 0.0, 1e-6 * mosfet.at("M1").at("CGBOVL"));
    EXPECT_GT(mosfet.at("M2").at("CGD"), 0.0);

    const std::vector<ReferenceValue> reference = ReferenceValues("mos_overlap_op.ref");
    EXPECT_EQ(reference.size(), 8u);
    for (const auto& [instance, quantity, value] : reference) {
        SCOPED_TRACE(instance + " " + quantity);
        if (ExpectReferenceNode(nodes, {instance, quantity, value}))
            continue;
        const std::string total = quantity == "cgs" ? "CGS" : quantity == "cgd" ? "CGD" : "CGB";
        const std::map<std::string, double>& m = mosfet.at(instance);
        ExpectOpRelative(m.at(total) + m.at(total + "OVL"), value, 1e-6, instance + " " + quantity);
    }
    const std::vector<std::string> capacitances = {"CBD",  "CBS", "CGSOVL", "CGDOVL", "CGBOVL",
                                                   "CGS", "CGD", "CGB"};
    EXPECT_EQ(GroupLabels(SectionLabels(report, title), "Capacitance Terms:", "Conductance Terms:"), capacitances)
        << report;

    // The BSIM1 device: CGSO·Weff, CGDO·Weff, CGBO·Leff (no DW, DL); with them CGS, CGD and CGB are
    // the gate capacitances the run prints (CGS(M3) ... at its first point, the operating point).
    const Cells bsim1 = SectionCells(report, "Operating Point for Devices of Type BSIM1 NMOS");
    ASSERT_EQ(bsim1.count("M3"), 1u) << report;
    const std::map<std::string, double>& m3 = bsim1.at("M3");
    ExpectOpRelative(m3.at("CGSOVL"), 2e-10 * 20e-6, 1e-12, "CGSOVL");
    ExpectOpRelative(m3.at("CGDOVL"), 2e-10 * 20e-6, 1e-12, "CGDOVL");
    ExpectOpRelative(m3.at("CGBOVL"), 1e-10 * 2e-6, 1e-12, "CGBOVL");
    const valuetable::ValueTable printed = TableOf("TNO");
    ASSERT_FALSE(printed.rows.empty());
    ASSERT_EQ(printed.rows[0].size(), 5u);
    ExpectOpRelative(m3.at("CGS") + m3.at("CGSOVL"), printed.rows[0][2], 1e-6, "CGS(M3)");
    ExpectOpRelative(m3.at("CGD") + m3.at("CGDOVL"), printed.rows[0][3], 1e-6, "CGD(M3)");
    ExpectOpRelative(m3.at("CGB") + m3.at("CGBOVL"), printed.rows[0][4], 1e-6, "CGB(M3)");
}

// The JFET's condition by its channel's voltages (VTO = -2 V): OFF at a gate below VTO, LIN while
// VDS is below VGS - VTO (2 V), SAT beyond; a device with its source above its drain by the drain's
// side; the P-channel device in its own polarity.
TEST_F(OpReportBatch, JfetConditionsFollowTheBiases)
{
    const std::string text = "JFET states\nVGOFF GOFF 0 DC -3\nVGON GON 0 DC 0\nVLOW LOW 0 DC 0.5\n"
                             "VHIGH HIGH 0 DC 3\nVNEG NEG 0 DC -3\n"
                             "J1 HIGH GOFF 0 NJ\nJ2 LOW GON 0 NJ\nJ3 HIGH GON 0 NJ\n"
                             "J4 0 GON LOW NJ\n"   // reverse: the source pin above the drain pin
                             "J5 NEG GON 0 PJ\nJ6 LOW GON 0 PJ\nJ7 NEG HIGH 0 PJ\n"
                             ".MODEL NJ NJF(VTO=-2 BETA=1E-4 LAMBDA=0.01)\n.MODEL PJ PJF(VTO=-2 BETA=1E-4)\n"
                             ".OP\n.TRAN 1N 2N\n.PRINT TRAN V(LOW)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const std::string nTitle = "Operating Point for Devices of Type Jfet NJF";
    auto states = States(report, nTitle);
    const auto pStates = States(report, "Operating Point for Devices of Type Jfet PJF");
    states.insert(pStates.begin(), pStates.end());
    const std::map<std::string, std::string> expected = {{"J1", "OFF"}, {"J2", "LIN"}, {"J3", "SAT"}, {"J4", "LIN"},
                                                         {"J5", "SAT"}, {"J6", "LIN"}, {"J7", "OFF"}};
    EXPECT_EQ(states, expected) << report;
    // The condition follows the pin currents, before the device variables.
    const std::vector<std::string> labels = SectionLabels(report, nTitle);
    const std::vector<std::string> tail = {"DC Pin Currents:", "Ig", "Id", "Is", "Condition:", "State",
                                           "Device Variables:", "area", "vds", "vgs"};
    ASSERT_GE(labels.size(), tail.size()) << report;
    EXPECT_EQ(std::vector<std::string>(labels.end() - static_cast<long>(tail.size()), labels.end()), tail) << report;
}

// The EKV table at the operating point of a common-source stage. By Kirchhoff: ib, ig and is are the
// bulk, gate and source currents, the drain current is the load's (3 V - V(D)) / 10k, nothing enters
// the gate, the bulk takes the junctions' currents (reverse biased) and power is the sum of V·I at
// the pins (V(D)·Id with the source and bulk at 0 V). By the EKV 2.6 equations (Q0 = LETA = WETA = 0,
// no impact ionisation): VG' = VG - VTO + PHI + GAMMA·sqrt(PHI), n = 1 + GAMMA / (2·sqrt(VP + PHI +
// 4·Vt)), the zero-bias junction capacitances CJ·AD and CJSW·PD (the junctions' own currents come
// from the family's diode equations and are only summed here).
TEST_F(OpReportBatch, EkvComputedRowsByHand)
{
    const std::string text = "EKV stage\nVDD VDD 0 DC 3\nRL VDD D 10K\nVG G 0 DC 1\n"
                             "M1 D G 0 0 NE L=1U W=10U AD=10P PD=14U AS=10P PS=14U\n"
                             ".MODEL NE NMOS LEVEL=44 VTO=0.5 KP=100U GAMMA=0.6 PHI=0.7 LAMBDA=0.5 LETA=0 WETA=0 "
                             "Q0=0 IBA=0 CJ=0.5M CJSW=0.3N\n"
                             ".OP\n.TRAN 1N 2N\n.PRINT TRAN V(D)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const std::string title = "Operating Point for Devices of Type EKV NMOS";
    const Cells ekv = SectionCells(report, title);
    ASSERT_EQ(ekv.count("M1"), 1u) << report;
    const std::map<std::string, double>& m = ekv.at("M1");
    const double vd = NodeVoltages(report).at("D"), id = (3.0 - vd) / 10e3;
    ASSERT_GT(id, 1e-5) << "the channel conducts";
    ExpectOpRelative(m.at("Id"), id, 1e-6, "Id");
    EXPECT_EQ(m.at("ig"), 0.0);
    // The junctions leak no more than GMIN·V (pA at most).
    EXPECT_NEAR(m.at("ib"), m.at("Ibd") + m.at("Ibs"), 1e-11);
    EXPECT_NEAR(m.at("is"), -(m.at("Id") + m.at("ib") + m.at("ig")), 1e-11 + 1e-6 * id);
    ExpectOpRelative(m.at("power"), vd * id, 1e-6, "power");

    // The family holds PHI smoothly above 0.2 V: PHI' = 0.2 + ((PHI - 0.2) + sqrt(Vt² + (PHI - 0.2)²)) / 2.
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    const double phi = 0.2 + (0.5 + std::sqrt(vt * vt + 0.25)) / 2.0;
    ExpectOpRelative(m.at("vgprime"), 1.0 - 0.5 + phi + 0.6 * std::sqrt(phi), 1e-6, "vgprime");
    ExpectOpRelative(m.at("n_slope"), 1.0 + 0.6 / (2.0 * std::sqrt(m.at("vp") + phi + 4.0 * vt)), 1e-6, "n_slope");
    ExpectOpRelative(m.at("Cbd(at v=0)"), 0.5e-3 * 10e-12, 1e-9, "Cbd(at v=0)");
    ExpectOpRelative(m.at("Cbs(at v=0)"), 0.5e-3 * 10e-12, 1e-9, "Cbs(at v=0)");
    ExpectOpRelative(m.at("Cbdsw(at v=0)"), 0.3e-9 * 14e-6, 1e-9, "Cbdsw(at v=0)");
    // No series resistance is given: each is 0.
    for (const char* r : {"rd", "rs", "rg", "rb"})
        EXPECT_EQ(m.at(r), 0.0) << r;

    const std::vector<std::string> currents = {"ib", "Ibd", "Ibs", "Id", "If", "ig", "ir", "irprime", "is", "isub",
                                               "n_slope"};
    const std::vector<std::string> labels = SectionLabels(report, title);
    EXPECT_EQ(GroupLabels(labels, "Current Terms:", "Power Terms:"), currents) << report;
    const std::vector<std::string> voltages = {"vcrit_drain", "vcrit_source", "vbd", "vbs", "vds", "vdsat",
                                               "vgeff",       "vgprime",      "vgs", "vp",  "vth"};
    EXPECT_EQ(GroupLabels(labels, "Voltage Terms:", "Device Variables:"), voltages) << report;
}

// The BSIM3 table against ngspice-39 (data/opreport/bsim3_op.ref): M1 saturated on a model with
// CGSL, CGDL and CKAPPA (overlaps that follow the bias), M2 in its linear region with its source
// above the bulk. The junction capacitances, conductances, drain current, threshold, the charges
// of the states (qb, qd, qg) and CGS, CGD, CGB (the channel's -dQg/dVs, -dQg/dVd and its gate-bulk
// part, the overlaps taken out) within 1e-6 relative; the overlaps from the AC currents of M1's
// sources at 1 kHz with its gate driven (drain: Im I(VD1)/w = CGDOVL - cdg; source: Im I(VS1)/w =
// CGSOVL + cgg + cbg + cdg; the gate: -Im I(VG1)/w the whole gate capacitance) within 1e-6 of the
// gate capacitance; the charge and internal-voltage groups in the BSIM3 table only; the overlaps,
// gate capacitances and element values read by name.
TEST_F(OpReportBatch, Bsim3RowsMatchNgspice)
{
    ASSERT_EQ(RunData("bsim3_op.cir", "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const std::string title = "Operating Point for Devices of Type BSIM3 NMOS";
    const Cells bsim3 = SectionCells(report, title);
    const std::map<std::string, double> nodes = NodeVoltages(report);
    ASSERT_EQ(bsim3.size(), 2u) << report;
    std::map<std::string, std::map<std::string, double>> ng;
    std::map<std::string, double> ac;
    for (const auto& [instance, quantity, value] : ReferenceValues("bsim3_op.ref")) {
        if (ExpectReferenceNode(nodes, {instance, quantity, value}))
            continue;
        if (instance == "AC")
            ac[quantity] = value;
        else
            ng[instance][quantity] = value;
    }
    ASSERT_EQ(ng.size(), 2u);
    ASSERT_EQ(ac.size(), 3u);
    for (const char* device : {"M1", "M2"}) {
        SCOPED_TRACE(device);
        const std::map<std::string, double>& m = bsim3.at(device);
        std::map<std::string, double>& r = ng.at(device);
        const struct {
            const char* row;
            double reference;
        } rows[] = {
            {"CBD", r["capbd"]}, {"CBS", r["capbs"]}, {"CGS", -r["cgs"]}, {"CGD", -r["cgd"]},
            {"CGB", r["cgg"] + r["cgd"] + r["cgs"]},  {"ID", r["id"]},   {"GM", r["gm"]},
            {"GDS", r["gds"]},   {"VTH", r["vth"]},   {"VDSAT", r["vdsat"]}, {"qb", r["qb"]},
            {"qd", r["qd"]},     {"qg", r["qg"]},
        };
        for (const auto& row : rows) {
            ASSERT_EQ(m.count(row.row), 1u) << row.row << report;
            ExpectOpRelative(m.at(row.row), row.reference, 1e-6, row.row);
        }
    }
    const double omega = kTwoPiTest * 1e3;
    std::map<std::string, double>& r1 = ng.at("M1");
    const std::map<std::string, double>& m1 = bsim3.at("M1");
    const double gate = -ac.at("VG1") / omega;
    const double drainOverlap = r1["cdg"] + ac.at("VD1") / omega;
    const double sourceOverlap = ac.at("VS1") / omega - (r1["cgg"] + r1["cbg"] + r1["cdg"]);
    EXPECT_NEAR(m1.at("CGDOVL"), drainOverlap, 1e-6 * gate);
    EXPECT_NEAR(m1.at("CGSOVL"), sourceOverlap, 1e-6 * gate);
    EXPECT_NEAR(m1.at("CGS") + m1.at("CGSOVL") + m1.at("CGD") + m1.at("CGDOVL") + m1.at("CGB") + m1.at("CGBOVL"),
                gate, 1e-6 * gate);
    // CGSL and CGDL make M1's overlaps larger than CGSO·W and unequal (VGS 1 V, VGD -1 V); M2's model
    // has none, so its two overlaps are equal.
    EXPECT_GT(m1.at("CGSOVL"), m1.at("CGDOVL") * 1.1);
    EXPECT_DOUBLE_EQ(bsim3.at("M2").at("CGSOVL"), bsim3.at("M2").at("CGDOVL"));
    // The same values by name at the operating point (the run's first point): M1.COVLGS, M1.WVAL
    // (the element's W), CGS(M1) and CGD(M1) with the overlaps.
    const valuetable::ValueTable printed = TableOf("TNO");
    ASSERT_FALSE(printed.rows.empty());
    ASSERT_EQ(printed.rows[0].size(), 6u);
    ExpectOpRelative(printed.rows[0][2], m1.at("CGSOVL"), 1e-6, "M1.COVLGS");
    ExpectOpRelative(printed.rows[0][3], 10e-6, 1e-9, "M1.WVAL");
    ExpectOpRelative(printed.rows[0][4], m1.at("CGS") + m1.at("CGSOVL"), 1e-6, "CGS(M1)");
    ExpectOpRelative(printed.rows[0][5], m1.at("CGD") + m1.at("CGDOVL"), 1e-6, "CGD(M1)");

    const std::vector<std::string> labels = SectionLabels(report, title);
    EXPECT_EQ(GroupLabels(labels, "Charge Terms:", "Voltage Terms:"), (std::vector<std::string>{"qb", "qd", "qg"}))
        << report;
    EXPECT_EQ(GroupLabels(labels, "Internal Voltage Terms:", "Power DC Terms:"),
              (std::vector<std::string>{"vbs", "vds", "vgs"}))
        << report;
    // The level 1 table of mos_overlap_op.cir has neither group.
    ASSERT_EQ(RunData("mos_overlap_op.cir", "/T"), kExitOk) << Report();
    const std::vector<std::string> level1 = SectionLabels(Text("circuit.TNO"), "Operating Point for Devices of Type Mosfet NMOS");
    EXPECT_EQ(std::count(level1.begin(), level1.end(), "Charge Terms:"), 0);
    EXPECT_EQ(std::count(level1.begin(), level1.end(), "Internal Voltage Terms:"), 0);
}

// The BSIM4 table against ngspice-39's BSIM4 4.8 (data/opreport/bsim4_op.ref) on the tests'
// 90 nm card N1 (data/bsim4/n1.lib): every row ngspice names the same way within 1e-6
// relative (1e-21 absolute for the near-zero capacitances and currents of a saturated channel); the
// row order of the table and the device variables as the device uses them.
TEST_F(OpReportBatch, Bsim4RowsMatchNgspice)
{
    WriteBytes(dir / "n1.lib", referencedata::DataText("bsim4", "n1.lib"));
    ASSERT_EQ(RunData("bsim4_op.cir", "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const std::string title = "Operating Point for Devices of Type BSIM4 NMOS";
    const Cells bsim4 = SectionCells(report, title);
    ASSERT_EQ(bsim4.size(), 2u) << report;
    const std::vector<ReferenceValue> reference = ReferenceValues("bsim4_op.ref");
    EXPECT_EQ(reference.size(), 72u);
    for (const auto& [instance, row, value] : reference) {
        SCOPED_TRACE(instance + " " + row);
        ASSERT_EQ(bsim4.at(instance).count(row), 1u) << report;
        EXPECT_NEAR(bsim4.at(instance).at(row), value, 1e-6 * std::fabs(value) + 1e-21);
    }
    const std::vector<std::string> labels = {
        "Instance:", "Using model:", "Capacitance Terms:", "capbd", "capbs", "cbb", "cbd", "cbg", "cbs", "cdb", "cdd",
        "cdg", "cds", "cgb", "cgd", "cgg", "cgs", "csb", "csd", "csg", "css", "Conductance Terms:", "gds", "gm",
        "gmbs", "Current Terms:", "ibd", "ibs", "id", "igb", "igcd", "igcs", "igd", "igidl", "igisl", "igs", "isub",
        "Charge Terms:", "qb", "gcrg", "qd", "qdef", "qg", "qs", "gtau", "Voltage Terms:", "vbs", "vds", "vdsat",
        "vgs", "vth", "Device Variables:", "l", "w", "nf", "sa", "sb", "sd", "sca", "scb", "scc", "sc", "ad", "as",
        "nrd", "nrs", "pd", "ps", "min", "rbdb", "rbsb", "rbpb", "rbps", "rbpd", "delvto", "xgw", "ngcon", "vds",
        "vgs", "vbs"};
    EXPECT_EQ(SectionLabels(report, title), labels) << report;
    const struct {
        const char* device;
        const char* row;
        double value;
    } variables[] = {{"M1", "l", 0.09e-6}, {"M1", "w", 4e-6}, {"M1", "nf", 2}, {"M1", "ad", 0.4e-12},
                     {"M1", "pd", 5e-6},  {"M2", "nrd", 2},     {"M2", "nrs", 2},     {"M2", "nf", 1},
                     {"M2", "rbpb", 20},  {"M2", "rbdb", 40}};   // RBPB and RBDB: the card's
    for (const auto& v : variables)
        EXPECT_DOUBLE_EQ(bsim4.at(v.device).at(v.row), v.value) << v.device << " " << v.row;
}

// The EKV junctions by the EKV 2.6 junction equations (linear below 0 V: I = Is·V/(N·Vt), GMIN not
// included): without JSW the saturation current is JS·AD (JS 1e-4 A/m², the default: 1e-15 A), with
// JSW = 1 nA/m it is JS·AD + JSW·PD; a sidewall not given adds nothing (it once took JS per metre).
// At 77 °C (TNOM 27 °C) the t... rows are the parameters at the device temperature: VTO - TCV·ΔT,
// KP·(T/Tnom)^BEX, UCRIT·(T/Tnom)^UCEX, IBB·(1 + IBBT·ΔT), RD·(1 + TR1·ΔT/Tnom), IS, JS, JSW times
// exp(Eg(Tnom)/Vt(Tnom) - Eg(T)/Vt(T))·(T/Tnom)^XTI; qbd the drain junction's depletion charge
// PB·CJ·AD·(1 - (1 - V/PB)^(1 - MJ))/(1 - MJ) + the sidewall's; vgeff VG' held positive.
TEST_F(OpReportBatch, EkvJunctionsAndTemperatureRowsByHand)
{
    const std::string models = "PHI=0.7 LAMBDA=0.5 LETA=0 WETA=0 Q0=0 IBA=0 CJ=0.5M CJSW=0.3N MJ=0.5 MJSW=0.5 RD=10 TR1=1M";
    const std::string text = "EKV junctions\nVDD VDD 0 DC 3\nRL VDD D 10K\nVG G 0 DC 1\nRL2 VDD D2 10K\n"
                             "M1 D G 0 0 NE L=1U W=10U AD=10P PD=14U AS=10P PS=14U\n"
                             "M2 D2 G 0 0 NW L=1U W=10U AD=10P PD=14U AS=10P PS=14U\n"
                             ".MODEL NE NMOS LEVEL=44 VTO=0.5 KP=100U GAMMA=0.6 " + models + "\n"
                             ".MODEL NW NMOS LEVEL=44 VTO=0.5 KP=100U GAMMA=0.6 JSW=1N " + models + "\n"
                             ".TEMP 77\n.OP\n.TRAN 1N 2N\n.PRINT TRAN V(D)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const std::string title = "Operating Point for Devices of Type EKV NMOS";
    const Cells ekv = SectionCells(report, title);
    ASSERT_EQ(ekv.size(), 2u) << report;
    const std::map<std::string, double> nodes = NodeVoltages(report);
    constexpr double kOverQ = 8.617086918058125e-5;
    const double t = 350.15, tnom = 300.15, vt = kOverQ * t, ratio = t / tnom;
    const auto gap = [](double k) { return 1.16 - 7.02e-4 * k * k / (k + 1108.0); };
    const double factor = std::exp(gap(tnom) / (kOverQ * tnom) - gap(t) / vt) * std::pow(ratio, 3.0);
    const struct {
        const char* device;
        const char* node;
        double saturation;   // at Tnom
    } junctions[] = {{"M1", "D", 1e-4 * 10e-12}, {"M2", "D2", 1e-4 * 10e-12 + 1e-9 * 14e-6}};
    for (const auto& j : junctions) {
        SCOPED_TRACE(j.device);
        const std::map<std::string, double>& m = ekv.at(j.device);
        // The junction sits behind RD: its voltage is the pin's less Id·RD.
        const double vbd = -(nodes.at(j.node) - m.at("Id") * m.at("rd"));
        ASSERT_LT(vbd, -1.0) << "the drain junction is reverse biased";
        ExpectOpRelative(m.at("Ibd"), j.saturation * factor * vbd / vt, 1e-6, "Ibd");
        ExpectOpRelative(m.at("vbd"), -nodes.at(j.node), 1e-9, "vbd");
        // CJ(T) and CJSW(T) with MJ = MJSW = 0.5: the depletion charge of the square-root grading.
        const double pb = m.at("tpb"), arg = 1.0 - vbd / pb;
        const double charge = pb * (m.at("tcj") * 10e-12 + m.at("tcjsw") * 14e-6) * (1.0 - std::sqrt(arg)) / 0.5;
        ExpectOpRelative(m.at("qbd"), charge, 1e-6, "qbd");
        EXPECT_EQ(m.at("qbs"), 0.0);
        ExpectOpRelative(m.at("tis"), 1e-14 * factor, 1e-9, "tis");
        ExpectOpRelative(m.at("tjs"), 1e-4 * factor, 1e-9, "tjs");
        ExpectOpRelative(m.at("tvto"), 0.5 - 1e-3 * 50.0, 1e-9, "tvto");
        ExpectOpRelative(m.at("tkp"), 100e-6 * std::pow(ratio, -1.5), 1e-9, "tkp");
        ExpectOpRelative(m.at("tucrit"), 2e6 * std::pow(ratio, 0.8), 1e-9, "tucrit");
        ExpectOpRelative(m.at("tibb"), 3e8 * (1.0 + 9e-4 * 50.0), 1e-9, "tibb");
        ExpectOpRelative(m.at("trd"), 10.0 * (1.0 + 1e-3 * 50.0 / tnom), 1e-9, "trd");
        ExpectOpRelative(m.at("rd"), m.at("trd"), 1e-9, "rd");
        // VG'' = (VG' + sqrt(VG'² + 32·Vt²)) / 2.
        const double vg = m.at("vgprime");
        ExpectOpRelative(m.at("vgeff"), (vg + std::sqrt(vg * vg + 32.0 * vt * vt)) / 2.0, 1e-9, "vgeff");
        // The device variables: the sizes as given and as used (ACM 0, M = 1, SCALE = 1: the same),
        // the device temperature.
        for (const char* size : {"l", "w", "ad", "as", "pd", "ps"})
            EXPECT_DOUBLE_EQ(m.at(size), m.at(std::string(size) + "(eff)")) << size;
        ExpectOpRelative(m.at("ad"), 10e-12, 1e-12, "ad");
        ExpectOpRelative(m.at("temp"), 77.0, 1e-12, "temp");
    }
    EXPECT_EQ(ekv.at("M1").at("tjsw"), 0.0);
    ExpectOpRelative(ekv.at("M2").at("tjsw"), 1e-9 * factor, 1e-9, "tjsw");
    const std::vector<std::string> labels = SectionLabels(report, title);
    EXPECT_EQ(GroupLabels(labels, "Charge Terms:", "Resistance Terms:"), (std::vector<std::string>{"qbd", "qbs"}))
        << report;
    const std::vector<std::string> device = {"l",  "l(eff)", "w",   "w(eff)", "ad",  "ad(eff)", "as",  "as(eff)",
                                             "pd", "pd(eff)", "ps", "ps(eff)", "nrd", "nrs",     "vds", "vgs",
                                             "vbs", "np",     "ns",  "nrb",    "nrg", "scale",   "geo", "temp"};
    EXPECT_EQ(GroupLabels(labels, "Device Variables:", "none"), device) << report;
}

// A compact-model kit family through the test kit (tests/app/cmkit_kit: a plain junction diode behind
// the kit interface). Its devices DK1 and DK2 sit on a branch like D1's of stages_op.cir (1k from
// VCC, IS = 1E-14, RS = 10, CJO = 2P), so DK1's current, conductance and capacitance are ngspice-39's
// of D1 (data/opreport/stages_op.ref) within 1e-6; DK2 adds TT = 5N: CD grows by TT·GD. The rows are
// the kit's values sorted by name, each group opened by its first letter, TT (no group) after an
// untitled break; the table comes after the Diode table and before the bipolar one.
TEST_F(OpReportBatch, KitFamilyTableThroughTheTestKit)
{
    std::string text = referencedata::DataText("opreport", "stages_op.cir");
    text.insert(text.find(".OP\n"), "RK1 VCC K1 1K\nDK1 K1 0 DJ IS=1E-14 RS=10 CJO=2P\n"
                                    "RK2 VCC K2 1K\nDK2 K2 0 DJ IS=1E-14 RS=10 CJO=2P TT=5N\n.MODEL DJ D LEVEL=4\n");
    WriteBytes(dir / "circuit.cir", text);
    WriteBytes(dir / "runs.bat", "circuit.cir /T\n");
    ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat", "", "", ONDRIX_KIT_DRIVER), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const std::string title = "Operating Point for Devices of Type Diode Juncap test junction diode";
    const Cells kit = SectionCells(report, title);
    ASSERT_EQ(kit.size(), 2u) << report;
    std::map<std::string, double> d1;
    for (const auto& [instance, row, value] : ReferenceValues("stages_op.ref"))
        if (instance == "D1")
            d1[row] = value;
    ASSERT_EQ(d1.size(), 3u);
    const std::map<std::string, double>& k1 = kit.at("DK1");
    const std::map<std::string, double>& k2 = kit.at("DK2");
    for (const auto* k : {&k1, &k2}) {
        ExpectOpRelative(k->at("ID"), d1.at("ID"), 1e-6, "ID");
        ExpectOpRelative(k->at("GD"), 1.0 / d1.at("REQ"), 1e-6, "GD");
        EXPECT_EQ(k->at("RS"), 10.0);
    }
    ExpectOpRelative(k1.at("CD"), d1.at("CAP"), 1e-6, "CD");
    ExpectOpRelative(k2.at("CD"), d1.at("CAP") + 5e-9 / d1.at("REQ"), 1e-6, "CD with TT");
    EXPECT_EQ(k1.at("TT"), 0.0);
    EXPECT_EQ(k2.at("TT"), 5e-9);
    // The junction's voltage: the pin's less the drop across RS.
    const std::map<std::string, double> nodes = NodeVoltages(report);
    ExpectOpRelative(k1.at("VD"), nodes.at("K1") - 10.0 * k1.at("ID"), 1e-9, "VD");

    const std::vector<std::string> labels = {"Instance:", "Using model:", "Capacitance Terms:", "CD",
                                             "Conductance Terms:", "GD", "Current Terms:", "ID",
                                             "Resistance Terms:", "RS", "TT", "Voltage Terms:", "VD"};
    EXPECT_EQ(SectionLabels(report, title), labels) << report;
    const std::vector<std::string> lines = TextLines(report);
    const auto tt = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("TT ", 0) == 0; });
    ASSERT_NE(tt, lines.end()) << report;
    EXPECT_EQ(*(tt - 1), "") << "an untitled break before TT";
    EXPECT_LT(report.find("Operating Point for Devices of Type Diode\n"), report.find(title));
    EXPECT_LT(report.find(title), report.find("Operating Point for Devices of Type Bipolar"));
}

// The transmission lines at DC by Ohm's law: 1 V through 50 ohm into a line into 100 ohm. The
// lossless lines pass their current from A+ to B+ and keep no power (PS = 0); the lossy one
// (R = 5 ohm per unit, LEN = 2) passes 1/160 A and takes I²·10 ohm. The device variables are the
// lines' values: T1 given by TD has NL = 0.25 and F = NL/TD, T3 the F and NL it was given (TD =
// NL/F = 0.5 ns).
TEST_F(OpReportBatch, TransmissionLineTablesByHand)
{
    const std::string text = "Lines\nV1 IN 0 DC 1\nRS IN A 50\nT1 A 0 B 0 Z0=50 TD=1N\nRL B 0 100\n"
                             "V3 IN3 0 DC 1\nRS3 IN3 A3 50\nT3 A3 0 B3 0 Z0=75 F=100MEG NL=0.05\nRL3 B3 0 75\n"
                             "V2 IN2 0 DC 1\nRS2 IN2 A2 50\nT2 A2 0 B2 0 RLCLINE\nRL2 B2 0 100\n"
                             ".MODEL RLCLINE TRN(R=5 L=250N C=100P LEN=2)\n.OP\n.TRAN 1N 2N\n.PRINT TRAN V(B)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const std::string losslessTitle = "Operating Point for Devices of Type Transmission Line";
    const std::string lossyTitle = "Operating Point for Devices of Type Ltra";
    const Cells lossless = SectionCells(report, losslessTitle);
    const Cells lossy = SectionCells(report, lossyTitle);
    ASSERT_EQ(lossless.count("T1"), 1u) << report;
    ASSERT_EQ(lossy.count("T2"), 1u) << report;
    const std::map<std::string, double>& t1 = lossless.at("T1");
    const std::map<std::string, double>& t2 = lossy.at("T2");
    ASSERT_EQ(lossless.count("T3"), 1u) << report;
    const std::map<std::string, double>& t3 = lossless.at("T3");
    ExpectOpRelative(t1.at("Input"), 1.0 / 150.0, 1e-9, "T1 Input");
    ExpectOpRelative(t1.at("Output"), -1.0 / 150.0, 1e-9, "T1 Output");
    ExpectOpRelative(t3.at("Input"), 1.0 / 125.0, 1e-9, "T3 Input");
    EXPECT_NEAR(t1.at("PS"), 0.0, 1e-12);
    ExpectOpRelative(t2.at("Input"), 1.0 / 160.0, 1e-9, "T2 Input");
    ExpectOpRelative(t2.at("Output"), -1.0 / 160.0, 1e-9, "T2 Output");
    ExpectOpRelative(t2.at("PS"), 10.0 / (160.0 * 160.0), 1e-9, "T2 PS");
    const struct {
        const std::map<std::string, double>& line;
        const char* row;
        double value;
    } variables[] = {{t1, "z0", 50.0},   {t1, "td", 1e-9},   {t1, "f", 0.25e9}, {t1, "nl", 0.25},
                     {t3, "z0", 75.0},   {t3, "td", 0.5e-9}, {t3, "f", 100e6}, {t3, "nl", 0.05},
                     {t2, "r", 5.0},     {t2, "l", 250e-9},  {t2, "c", 100e-12}, {t2, "g", 0.0}, {t2, "len", 2.0}};
    for (const auto& v : variables) {
        ASSERT_EQ(v.line.count(v.row), 1u) << v.row << report;
        EXPECT_DOUBLE_EQ(v.line.at(v.row), v.value) << v.row;
    }
    const std::vector<std::string> tail = {"Power DC Terms:", "PS", "DC Pin Currents:", "Input", "Output",
                                           "Device Variables:"};
    for (const std::string& title : {losslessTitle, lossyTitle}) {
        const std::vector<std::string> labels = SectionLabels(report, title);
        const auto power = std::find(labels.begin(), labels.end(), "Power DC Terms:");
        ASSERT_GE(labels.end() - power, static_cast<long>(tail.size())) << report;
        EXPECT_EQ(std::vector<std::string>(power, power + static_cast<long>(tail.size())), tail) << title;
    }
    // In the report's order: after the resistors (and the inductors and capacitors).
    EXPECT_LT(report.find("Operating Point for Devices of Type Resistor"), report.find(losslessTitle));
    EXPECT_LT(report.find(losslessTitle), report.find(lossyTitle));
}

// The switches' conditions by their control values: S (VON 1, VOFF 0.5) at 2 V is on, at 0 V off
// and at 0.75 V between its thresholds; W (ION 5 mA, IOFF 1 mA) at the 10 mA of VW is on, a second
// one (ION 50 mA, IOFF 20 mA) off. 5 V through each switch into 1k: on 5/1001 A, off 5/(1k + 1MEG).
TEST_F(OpReportBatch, SwitchConditionsFollowTheirControls)
{
    const std::string text =
        "Switches\nV1 IN 0 DC 5\nVC1 C1 0 DC 2\nVC2 C2 0 DC 0\nVC3 C3 0 DC 0.75\n"
        "S1 IN A C1 0 SMOD\nRA A 0 1k\nS2 IN B C2 0 SMOD\nRB B 0 1k\n"
        "S3 IN C C3 0 SMOD\nRC C 0 1k\n"
        "VS IN2 0 DC 1\nVW IN2 W 0\nRW W 0 100\n"
        "W1 IN D VW WMOD\nRD D 0 1k\nW2 IN E VW WMOD2\nRE E 0 1k\n"
        ".MODEL SMOD VSWITCH(RON=1 ROFF=1MEG VON=1 VOFF=0.5)\n"
        ".MODEL WMOD ISWITCH(RON=1 ROFF=1MEG ION=5m IOFF=1m)\n"
        ".MODEL WMOD2 ISWITCH(RON=1 ROFF=1MEG ION=50m IOFF=20m)\n"
        ".OP\n.TRAN 1N 2N\n.PRINT TRAN V(A)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    const std::string sTitle = "Operating Point for Devices of Type S";
    const std::string wTitle = "Operating Point for Devices of Type W";
    const auto sStates = States(report, sTitle);
    const auto wStates = States(report, wTitle);
    const Cells sCells = SectionCells(report, sTitle);
    const Cells wCells = SectionCells(report, wTitle);
    const double on = 5.0 / 1001.0, off = 5.0 / (1e3 + 1e6);
    const struct {
        const std::map<std::string, std::string>& states;
        const Cells& cells;
        const char* device;
        const char* state;
        double current;   // 0: between the thresholds, not checked
    } cases[] = {
        {sStates, sCells, "S1", "ON", on},   {sStates, sCells, "S2", "OFF", off},
        {sStates, sCells, "S3", "TRANS", 0}, {wStates, wCells, "W1", "ON", on},
        {wStates, wCells, "W2", "OFF", off},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.states.count(c.device), 1u) << c.device << report;
        EXPECT_EQ(c.states.at(c.device), c.state) << c.device;
        if (c.current != 0)
            ExpectOpRelative(c.cells.at(c.device).at("ISource"), c.current, 1e-6, c.device);
    }
    const std::vector<std::string> layout = {
        "Instance:",        "Using model:", "Power DC Terms:", "PD",
        "DC Pin Currents:", "ISource",      "Condition:",      "State"};
    EXPECT_EQ(SectionLabels(report, sTitle), layout) << report;
    EXPECT_EQ(SectionLabels(report, wTitle), layout) << report;
}

// The schematic circuit of the switches (data/kinds/switches.cir) with 5 V at its input at the
// operating point, and its transient section asking for the operating point and the model
// parameters: the Switch part by time (on from 3 us) is off at 0 s, by current (5 mA over 2 mA)
// and by voltage (5 V over 2 V) on; the S switch (VON 3 V) on. The model tables
// show the cards' values; with the zero and undefined parameters also the thresholds the cards
// leave out, marked as defaults.
TEST_F(OpReportBatch, SchematicSwitchConditionsAndModelTables)
{
    std::string circuit = referencedata::DataText("kinds", "switches.cir");
    const auto replace = [&circuit](const std::string& from, const std::string& to) {
        const size_t at = circuit.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        circuit.replace(at, from.size(), to);
    };
    replace("PULSE(0 5 1u 1u 1u 4u 10u)", "PULSE(5 0 1u 1u 1u 4u 10u)");
    const std::string section = "[Transient]\r\nOperPoint=True\r\n";
    const std::string models =
        "Num Out Write Operating Point=True\r\nNum Out Write Models=True\r\n";
    const std::string everything =
        "Num Out Write Zero Models=True\r\nNum Out Write Undefined Models=True\r\n";
    const auto run = [&](const std::string& keys) {
        std::string text = circuit;
        text.replace(text.find(section), section.size(), section + keys);
        WriteBytes(dir / "switches.cir", text);
        WriteBytes(dir / "runs.bat", "switches.cir /T\n");
        EXPECT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), kExitOk) << Report();
        std::string report = Text("switches.TNO");
        std::erase(report, '\r');
        return report;
    };
    std::string report = run(models);
    const auto switches = States(report, "Operating Point for Devices of Type Switch");
    const Cells switchCells = SectionCells(report, "Operating Point for Devices of Type Switch");
    const struct {
        const char* device;
        const char* state;
        double current;
    } parts[] = {{"SW2", "OFF", 5.0 / (1e3 + 1e9)},
                 {"SW3", "ON", 5.0 / 1001.0},
                 {"SW4", "ON", 5.0 / (1e3 + 1e-3)}};
    for (const auto& p : parts) {
        ASSERT_EQ(switches.count(p.device), 1u) << p.device << report;
        EXPECT_EQ(switches.at(p.device), p.state) << p.device;
        ExpectOpRelative(switchCells.at(p.device).at("ISource"), p.current, 1e-6, p.device);
    }
    EXPECT_EQ(States(report, "Operating Point for Devices of Type S").at("S1"), "ON");

    const std::string sModels = "Model parameters for devices of type S";
    const Cells sCard = SectionCells(report, sModels);
    ASSERT_EQ(sCard.count("S1"), 1u) << report;
    const std::map<std::string, double> sExpected = {
        {"RON", 10}, {"ROFF", 1e6}, {"VON", 3}, {"VOFF", 2}};
    EXPECT_EQ(sCard.at("S1"), sExpected) << report;
    EXPECT_EQ(SectionLabels(report, sModels),
              (std::vector<std::string>{"Instance:", "Using model:", "RON", "ROFF", "VON", "VOFF"}))
        << report;

    report = run(models + everything);
    EXPECT_EQ(SectionLabels(report, sModels),
              (std::vector<std::string>{"Instance:", "Using model:", "RON", "ROFF", "VON", "VOFF",
                                        "VT", "VH", "(*) Default Parameter"}))
        << report;
    EXPECT_NE(report.find("\nVT                      UNDEFINED(*)\n"), std::string::npos) << report;
    EXPECT_EQ(SectionCells(report, sModels).at("S1"), sExpected);

    // Without the keys the report has neither part.
    report = run("");
    EXPECT_EQ(report.find("Model parameters for devices"), std::string::npos) << report;
    EXPECT_EQ(report.find("Operating Point for Devices"), std::string::npos) << report;
}

// One cell of an operating-point table: the family's title, the instance, the row, its hand value.
struct FamilyCell {
    const char* family;
    const char* instance;
    const char* row;
    double value;
};

void ExpectFamilyCells(const std::string& report, const std::vector<FamilyCell>& cells)
{
    for (const FamilyCell& c : cells) {
        const std::string title = std::string("Operating Point for Devices of Type ") + c.family;
        const Cells table = SectionCells(report, title);
        const std::string what = std::string(c.family) + " " + c.instance + " " + c.row;
        ASSERT_EQ(table.count(c.instance), 1u) << what << "\n" << report;
        ASSERT_EQ(table.at(c.instance).count(c.row), 1u) << what << "\n" << report;
        EXPECT_NEAR(table.at(c.instance).at(c.row), c.value,
                    1e-9 * std::max(1.0, std::fabs(c.value)))
            << what;
    }
}

// The families of a SPICE text by hand: 2 V through R1 1k, L1 (a short at DC) and R2 1k puts 1 V at
// A with 1 mA; C1 at A carries none. B1 = V(A)^2, the Laplace source 2/(1+s) (gain 2 at DC),
// E1 = 3 V(A) and G1 = 1m + 2m V(A) (the SPICE Poly family), E2's table (0,0) (2,4) at 1 V (its
// corners are rounded at the rows only), each into 1k. The BSIM2 transistor, connected as a diode
// at 3 V, by Kirchhoff and its power: VGS = VDS = 3 V, Is = -Id, the supply's current -Id,
// PD = VDS Id, SAT.
TEST_F(OpReportBatch, FamilyTablesOfASpiceTextByHand)
{
    const std::string text =
        "Families\nV1 IN 0 DC 2\nR1 IN A 1k\nC1 A 0 1u\nL1 A B 1m\nR2 B 0 1k\n"
        "E1 C 0 A 0 3\nR3 C 0 1k\nB1 D 0 V=V(A)*V(A)\nR4 D 0 1k\n"
        "G1 E 0 POLY(1) A 0 1m 2m\nR5 E 0 1k\nE2 F 0 TABLE {V(A)} = (0,0) (2,4)\nR6 F 0 1k\n"
        "E3 G 0 LAPLACE {V(A)} = {2/(1+s)}\nR7 G 0 1k\n"
        "VD IN2 0 DC 3\nM1 IN2 IN2 0 0 MB2 L=2u W=10u\n.MODEL MB2 NMOS(LEVEL=5)\n"
        ".OP\n.TRAN 10u 20u\n.PRINT TRAN V(A)\n.END\n";
    ASSERT_EQ(RunWith(text, "/T"), kExitOk) << Report();
    const std::string report = Text("circuit.TNO");
    ExpectFamilyCells(report, {
                                  {"Capacitor", "C1", "V", 1.0},
                                  {"Capacitor", "C1", "Ic", 0.0},
                                  {"Capacitor", "C1", "PS", 0.0},
                                  {"Inductor", "L1", "V", 0.0},
                                  {"Inductor", "L1", "Il", 1e-3},
                                  {"Inductor", "L1", "PS", 0.0},
                                  {"Function Source", "B1", "V", 1.0},
                                  {"Function Source", "B1", "ISource", -1e-3},
                                  {"Function Source", "B1", "PG", 1e-3},
                                  {"Laplace Source", "E3", "V", 2.0},
                                  {"Laplace Source", "E3", "ISource", -2e-3},
                                  {"Laplace Source", "E3", "PG", 4e-3},
                                  {"SPICE Poly", "E1", "V", 3.0},
                                  {"SPICE Poly", "E1", "PG", 9e-3},
                                  {"SPICE Poly", "G1", "V", -3.0},
                                  {"SPICE Poly", "G1", "ISource", 3e-3},
                                  {"Table Source", "E2", "V", 2.0},
                                  {"Table Source", "E2", "PG", 4e-3},
                                  {"BSIM2 NMOS", "M1", "VGS", 3.0},
                                  {"BSIM2 NMOS", "M1", "VDS", 3.0},
                                  {"BSIM2 NMOS", "M1", "Ig", 0.0},
                              });
    const Cells mos = SectionCells(report, "Operating Point for Devices of Type BSIM2 NMOS");
    const Cells supplies = SectionCells(report, "Operating Point for Devices of Type SPICE Source");
    ASSERT_EQ(mos.count("M1"), 1u) << report;
    ASSERT_EQ(supplies.count("VD"), 1u) << report;
    const std::map<std::string, double>& m1 = mos.at("M1");
    EXPECT_GT(m1.at("ID"), 0.0);
    ExpectOpRelative(m1.at("Id"), m1.at("ID"), 1e-9, "Id");
    ExpectOpRelative(m1.at("Is"), -m1.at("Id"), 1e-6, "Is");
    ExpectOpRelative(supplies.at("VD").at("ISource"), -m1.at("Id"), 1e-6, "VD current");
    ExpectOpRelative(m1.at("PD"), 3.0 * m1.at("ID"), 1e-6, "PD");
    EXPECT_GE(m1.at("VDS"), m1.at("VDSAT"));
    EXPECT_EQ(States(report, "Operating Point for Devices of Type BSIM2 NMOS").at("M1"), "SAT");
}

// The families only a schematic has (data/kinds), each with its "Num Out Write Operating Point"
// key set and a value at the operating point that is not 0, by hand:
//  - controlled.cir with 1 V at IN: G1 2 mA/V and F1 (2 times the 1 mA of R2) drive 1k to -2 V,
//    E1 3 V, H1 100 ohm times 1 mA 0.1 V (the Dependent Source family); the tables at their last
//    row, whose corner is rounded over a tenth of the segment (y = y_n - s d / 4): E4 (-1,-2)
//    (1,2) 1.9 V, G4 (-1,-1m) (1,1m) 0.95 mA into 1k, H4 (-1m,-2) (1m,2) 1.9 V, F4 (-1m,-2m)
//    (1m,2m) 1.9 mA into 1k;
//  - sources.cir: the pulse source at its VZERO of 2 V into 1k; the sine source's DC of 1 V behind
//    its RS of 50 ohm into 1k;
//  - files.cir: the user source's first point 1.5 V, the WAV source's first sample (half of full
//    scale) times its SCALE of 2, each into 1k;
//  - switches.cir with 5 V at IN: the sample and hold at V(IN) into 1k;
//  - freqtable.cir with 1 V at IN: the Table3 sources at their first row: E3 -6 dB, G3 1 mS into
//    1k, F3 (gain 1) from the 1 mA of R3 into 1k;
// V is the voltage across the source, ISource the current through it from + to -, PG = -V ISource.
TEST_F(OpReportBatch, FamilyTablesOfSchematicsByHand)
{
    const std::string data = ONDRIX_TEST_DATA;
    std::string corners = referencedata::DataText("usrwav", "corners.usr");
    const size_t first = corners.find("Points=5\n0 0\n");
    ASSERT_NE(first, std::string::npos);
    corners.replace(first, 13, "Points=5\n0 1.5\n");
    WriteBytes(dir / "corners.usr", corners);
    WriteBytes(dir / "divide.lib", referencedata::DataText("spicetx", "divide.lib"));
    WriteBytes(dir / "AMP.MAC", referencedata::DataText("cirfile/macro", "AMP.MAC"));
    // One 16-bit channel at 8 kHz, the first sample half of full scale.
    WriteBytes(dir / "tone.wav", testdoubles::MonoWav16(8000, {16384, 16384, 8192, 0}));

    const double sine = 1000.0 / 1050.0;
    const struct {
        const char* fixture;
        std::vector<std::pair<std::string, std::string>> edits;
        std::vector<FamilyCell> cells;
    } cases[] = {
        {"controlled",
         {{"SIN(0 1 100k)", "DC 1"}},
         {{"Dependent Source", "G1", "V", -2.0},
          {"Dependent Source", "G1", "ISource", 2e-3},
          {"Dependent Source", "G1", "PG", 4e-3},
          {"Dependent Source", "F1", "V", -2.0},
          {"Dependent Source", "E1", "V", 3.0},
          {"Dependent Source", "E1", "ISource", -3e-3},
          {"Dependent Source", "H1", "V", 0.1},
          {"Dependent Source", "H1", "PG", 1e-5},
          {"Table Source", "E4", "V", 1.9},
          {"Table Source", "G4", "ISource", 0.95e-3},
          {"Table Source", "H4", "V", 1.9},
          {"Table Source", "F4", "V", -1.9}}},
        {"sources",
         {{"VZERO=0", "VZERO=2"}},
         {{"Pulse", "VP1", "V", 2.0},
          {"Pulse", "VP1", "ISource", -2e-3},
          {"Pulse", "VP1", "PG", 4e-3},
          {"Sine Source", "VS1", "V", sine},
          {"Sine Source", "VS1", "ISource", -sine / 1000.0},
          {"Sine Source", "VS1", "PG", sine * sine / 1000.0}}},
        {"files",
         {},
         {{"User Source", "U1", "V", 1.5},
          {"User Source", "U1", "ISource", -1.5e-3},
          {"User Source", "U1", "PG", 2.25e-3},
          {"WAV File Source", "V2", "V", 1.0},
          {"WAV File Source", "V2", "ISource", -1e-3},
          {"WAV File Source", "V2", "PG", 1e-3}}},
        {"switches",
         {{"PULSE(0 5 1u 1u 1u 4u 10u)", "PULSE(5 0 1u 1u 1u 4u 10u)"}},
         {{"Sample and Hold", "SH1", "V", 5.0},
          {"Sample and Hold", "SH1", "ISource", -5e-3},
          {"Sample and Hold", "SH1", "PG", 25e-3}}},
        {"freqtable",
         {{"DC 0 AC 1 PULSE(0 1 0.5u 1u 1u 3u 10u)", "DC 1 AC 1"}},
         {{"Table3 Source", "E3", "V", std::pow(10.0, -6.0 / 20.0)},
          {"Table3 Source", "G3", "V", -1.0},
          {"Table3 Source", "F3", "V", -1.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::string text = ReadBytes(data + "/kinds/" + c.fixture + ".cir");
        for (const auto& [from, to] : c.edits) {
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        const std::string section = "[Transient]\r\n";
        const size_t at = text.find(section);
        ASSERT_NE(at, std::string::npos);
        text.insert(at + section.size(), "Num Out Write Operating Point=True\r\n");
        const std::string name = std::string(c.fixture) + ".cir";
        WriteBytes(dir / name, text);
        WriteBytes(dir / "runs.bat", name + " /T\n");
        ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), kExitOk) << Report();
        std::string report = Text(std::string(c.fixture) + ".TNO");
        std::erase(report, '\r');
        ExpectFamilyCells(report, c.cells);
    }
}

// A DC sweep reports the operating point each run ended at: after the run's branch header and
// before its table, one report per value of variable 2. A diode fed from V1 through R1 at the last
// value of V1 (5 V), R1 = 1k and then 2k, by hand: V(A) solves (5 - v)/R1 = IS (e^(v/Vt) - 1) at
// 27 degrees; the diode's ID and the resistor's Ir are the current through R1, VD = V(A),
// PD = VD·ID, REQ = Vt/(ID + IS), the resistor's V, PD = V²/R1, and the source gives what both take.
TEST_F(OpReportBatch, DcSweepReportsTheOperatingPointEachRunEndedAt)
{
    const std::string text = "Diode bias swept\n"
                             "V1 IN 0 DC 0\n"
                             "R1 IN A 1K\n"
                             "D1 A 0 DM\n"
                             ".MODEL DM D(IS=1E-14)\n"
                             ".DC V1 0 5 1 R1 1K 2K 1K\n"
                             ".OP\n"
                             ".PRINT DC V(A)\n"
                             ".END\n";
    ASSERT_EQ(RunWith(text, "/D"), kExitOk) << Report();
    const std::string report = Text("circuit.DNO");
    const std::string title = "DC Operating Point Voltages\n";
    std::vector<size_t> starts;
    for (size_t at = report.find(title); at != std::string::npos; at = report.find(title, at + 1))
        starts.push_back(at);
    ASSERT_EQ(starts.size(), 2u) << report;
    const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(report);
    ASSERT_EQ(tables.size(), 2u) << report;

    const double vt = 1.38064852e-23 * 300.15 / 1.6021766208e-19;
    const double is = 1e-14;
    const double source = 5.0;
    for (size_t k = 0; k < starts.size(); ++k) {
        const double r1 = 1000.0 * static_cast<double>(k + 1);
        SCOPED_TRACE(r1);
        // Newton on the diode's node.
        double v = 0.6;
        for (int i = 0; i < 100; ++i) {
            const double f = (source - v) / r1 - is * (std::exp(v / vt) - 1.0);
            const double df = -1.0 / r1 - is / vt * std::exp(v / vt);
            v -= f / df;
        }
        const double current = (source - v) / r1;

        // The run's own part of the report: its branch header box comes before its report, its
        // table after it.
        const size_t end = k + 1 < starts.size() ? starts[k + 1] : std::string::npos;
        const std::string part = report.substr(starts[k], end == std::string::npos ? end : end - starts[k]);
        const size_t box = report.rfind("***", starts[k]);
        ASSERT_NE(box, std::string::npos);
        EXPECT_LT(box, starts[k]);
        EXPECT_NE(part.find("V(A)"), std::string::npos) << part;   // the table's column follows
        EXPECT_LT(part.find("Operating Point for Devices of Type Diode"), part.find("V(A)")) << part;

        const std::map<std::string, double> nodes = NodeVoltages(part);
        ASSERT_EQ(nodes.count("IN"), 1u) << part;
        ASSERT_EQ(nodes.count("A"), 1u) << part;
        ExpectOpRelative(nodes.at("IN"), source, 1e-9, "V(IN)");
        ExpectOpRelative(nodes.at("A"), v, 1e-5, "V(A)");

        const Cells diode = SectionCells(part, "Operating Point for Devices of Type Diode");
        ASSERT_EQ(diode.count("D1"), 1u) << part;
        const std::map<std::string, double>& d1 = diode.at("D1");
        ExpectOpRelative(d1.at("VD"), v, 1e-5, "VD");
        ExpectOpRelative(d1.at("ID"), current, 1e-4, "ID");
        ExpectOpRelative(d1.at("Id"), current, 1e-4, "Id");
        ExpectOpRelative(d1.at("PD"), v * current, 1e-4, "PD");
        ExpectOpRelative(d1.at("REQ"), vt / (current + is), 1e-3, "REQ");

        const Cells resistors = SectionCells(part, "Operating Point for Devices of Type Resistor");
        ASSERT_EQ(resistors.count("R1"), 1u) << part;
        const std::map<std::string, double>& rows = resistors.at("R1");
        ExpectOpRelative(rows.at("V"), source - v, 1e-5, "V(R1)");
        ExpectOpRelative(rows.at("Ir"), current, 1e-4, "I(R1)");
        ExpectOpRelative(rows.at("PD"), (source - v) * (source - v) / r1, 1e-4, "PD(R1)");

        const Cells sources = SectionCells(part, "Operating Point for Devices of Type SPICE Source");
        ASSERT_EQ(sources.count("V1"), 1u) << part;
        ExpectOpRelative(sources.at("V1").at("V"), source, 1e-9, "V(V1)");
        ExpectOpRelative(sources.at("V1").at("PG"), source * current, 1e-4, "PG(V1)");

        // The table of the run: V1 from 0 to 5, its last row the reported point.
        ASSERT_EQ(tables[k].rows.size(), 6u) << report;
        EXPECT_NEAR(tables[k].rows.back()[1], nodes.at("A"), 1e-5 * v);
    }
}

// Without .OP a DC sweep writes its tables only.
TEST_F(OpReportBatch, DcSweepWithoutOpHasNoOperatingPointReport)
{
    ASSERT_EQ(RunWith("Divider\nV1 IN 0 DC 0\nR1 IN OUT 1K\nR2 OUT 0 1K\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n.END\n",
                      "/D"),
              kExitOk)
        << Report();
    const std::string report = Text("circuit.DNO");
    EXPECT_EQ(report.find("DC Operating Point Voltages"), std::string::npos) << report;
    EXPECT_EQ(report.find("Operating Point for Devices"), std::string::npos) << report;
    EXPECT_EQ(TableOf("DNO").rows.size(), 3u);
}

} // namespace
