// The dynamic modes through the built program ("ondrix @file", the batch switches /DYNAMIC_DC and
// /DYNAMIC_AC):
//  - Dynamic DC of a schematic (data/dynamic/stages_dc.cir: a drawn divider V1 VCC 0 DC VSUP,
//    R1 VCC MID 10K, C1 MID 0 1U, and on its text page a .SPICE block with R2 MID 0 5K, a diode
//    stage RD 1K / D1 and a bipolar stage RC 2K / RB 470K / Q1) computes only the operating point:
//    the run line counts no time points, and the report (stages_dc.DDNO) holds the node voltages
//    and the device currents, against ngspice-39's .op (data/dynamic/stages_dc.ref, which says how
//    it was made) within 1e-6 relative and the divider by hand (VCC / 3, 1/15 mA through R1);
//  - the same circuit with one source value changed (the line's /DEF "VSUP 12", report
//    changed.DDNO) re-solves the operating point at 12 V: ngspice's values of that supply, the
//    divider's 4 V; with the mode's "Temp" of the circuit file at 50 the operating point is that
//    of 50 degrees (ngspice's with .options temp=50);
//  - Dynamic AC of an RC low-pass (data/dynamic/rc_ac.cir, R 1K, C 1U) at one frequency of its
//    "FreqList" prints the node voltage and the pin currents as the circuit file's display choices
//    say (magnitude, dB or real part; degrees, radians or imaginary part): against the closed form
//    H = 1 / (1 + jwRC) within 1e-6 relative (the printed digits), I = jwC V(OUT), and the complex
//    powers 0.5 V conj(I) of the resistor (real, |I|^2 R / 2) and the capacitor (imaginary); a
//    line's /DEF of the source's AC amplitude scales them;
//  - Dynamic AC of the stages: the semiconductors' AC pin currents and powers alone, Kirchhoff's
//    law at their pins, the diode's current by its small-signal resistance;
//  - failures: an empty frequency list and a temperature list without values are refused with
//    their messages and the field, a SPICE text is refused for both modes (they belong to
//    schematics), each with exit code 2, and the next line of the batch still runs.
#include "reference_data.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;

std::string DynamicFixture(const char* name)
{
    return referencedata::DataText("dynamic", name);
}

std::vector<std::string> LineWords(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The node table under its title: node name -> value text.
std::map<std::string, std::string> NodeTable(const std::string& report, const std::string& title)
{
    std::map<std::string, std::string> cells;
    const size_t at = report.find(title);
    if (at == std::string::npos)
        return cells;
    std::istringstream lines(report.substr(at));
    std::string line;
    std::getline(lines, line); // title
    std::getline(lines, line); // underline
    std::getline(lines, line); // heading
    while (std::getline(lines, line) && !line.empty()) {
        const std::vector<std::string> words = LineWords(line);
        for (size_t i = 0; i + 1 < words.size(); i += 2)
            cells[words[i]] = words[i + 1];
    }
    return cells;
}

// The cell of a device table: the table under its title, the column of the instance in the group
// that lists it, the row's label.
std::string DeviceCell(const std::string& report, const std::string& title,
                       const std::string& instance, const std::string& label)
{
    const size_t at = report.find(title + "\n");
    if (at == std::string::npos)
        return "";
    std::istringstream lines(report.substr(at + title.size() + 1));
    std::string line;
    int column = -1;
    while (std::getline(lines, line)) {
        const std::vector<std::string> words = LineWords(line);
        if (words.empty())
            continue;
        // The next table ends the search.
        if (line.rfind("AC values for ", 0) == 0 || line.rfind("Operating Point for ", 0) == 0)
            return "";
        if (words[0] == "Instance:") {
            column = -1;
            for (size_t i = 1; i < words.size(); ++i)
                if (words[i] == instance)
                    column = static_cast<int>(i);
        } else if (column > 0 && words[0] == label && static_cast<int>(words.size()) > column) {
            return words[static_cast<size_t>(column)];
        }
    }
    return "";
}

double Number(const std::string& text)
{
    EXPECT_FALSE(text.empty());
    return std::strtod(text.c_str(), nullptr);
}

// The two numbers of a Dynamic AC cell ("first,second").
std::pair<double, double> Pair(const std::string& text)
{
    const size_t comma = text.find(',');
    EXPECT_NE(comma, std::string::npos) << text;
    if (comma == std::string::npos)
        return {NAN, NAN};
    return {std::strtod(text.c_str(), nullptr), std::strtod(text.c_str() + comma + 1, nullptr)};
}

void ExpectRelative(double value, double expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(value, expected, tolerance * std::fabs(expected) + 1e-15) << what;
}

// The batch report's line of a run: the words after the circuit name.
std::vector<std::string> RunLine(const std::string& report, const std::string& circuit,
                                 const std::string& label)
{
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> words = LineWords(line);
        if (words.size() > 2 && words[0] == circuit && words[1] == label)
            return words;
    }
    return {};
}

// Dynamic DC of the stages at the drawn 10 V and at 12 V by the line's /DEF: only the operating
// point is solved (no time point is counted), node voltages and device currents as ngspice's .op.
// The drawn nets show by their numbers (VCC 1, MID 2).
TEST(DynamicModeBatch, DynamicDcReSolvesTheOperatingPointOfAChangedSource)
{
    TempDir dir;
    WriteBytes(dir / "stages_dc.cir", DynamicFixture("stages_dc.cir"));
    std::string hot = DynamicFixture("stages_dc.cir");
    hot.replace(hot.find("Temp=27"), 7, "Temp=50");
    WriteBytes(dir / "hot.cir", hot);
    WriteBytes(dir / "runs.bat", "stages_dc.cir /DYNAMIC_DC\n"
                                 "stages_dc.cir /DYNAMIC_DC /DEF \"VSUP 12\" /NOF \"changed\"\n"
                                 "hot.cir /DYNAMIC_DC\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    const std::string batchReport = ReadText(dir, "runs.DOC");

    std::istringstream lines(DynamicFixture("stages_dc.ref"));
    std::map<std::string, std::map<std::string, double>>
        expected; // supply -> "instance row" -> value
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> words = LineWords(line);
        if (!words.empty() && words[0][0] != '*' && words.size() == 4)
            expected[words[0]][words[1] + " " + words[2]] = std::strtod(words[3].c_str(), nullptr);
    }
    ASSERT_EQ(expected.size(), 3u);

    const struct {
        const char* reference; // the lines of the reference file
        const char* report;
        double supply;
    } runs[] = {
        {"10", "stages_dc.DDNO", 10.0}, {"12", "changed.DDNO", 12.0}, {"50", "hot.DDNO", 10.0}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.report);
        const std::string report = ReadText(dir, run.report);
        ASSERT_FALSE(report.empty()) << batchReport;
        EXPECT_NE(report.find("Dynamic DC"), std::string::npos) << report;
        const std::map<std::string, std::string> nodes =
            NodeTable(report, "DC Operating Point Voltages");
        const std::map<std::string, double>& ref = expected[run.reference];
        const std::map<std::string, std::string> names = {
            {"1", "VCC"}, {"2", "MID"}, {"A", "A"}, {"B", "B"}, {"C", "C"}};
        for (const auto& [shown, node] : names) {
            ASSERT_TRUE(nodes.count(shown)) << shown << "\n" << report;
            ExpectRelative(Number(nodes.at(shown)), ref.at("node " + node), 1e-6, node);
        }
        // The divider by hand: a third of the supply, the supply over 15K through R1.
        const double supply = run.supply;
        ExpectRelative(Number(nodes.at("2")), supply / 3.0, 1e-9, "MID");
        ExpectRelative(
            Number(DeviceCell(report, "Operating Point for Devices of Type Resistor", "R1", "Ir")),
            supply / 15e3, 1e-9, "I(R1)");
        ExpectRelative(
            Number(DeviceCell(report, "Operating Point for Devices of Type Diode", "D1", "Id")),
            ref.at("D1 Id"), 1e-6, "I(D1)");
        const std::string bipolar =
            "Operating Point for Devices of Type Bipolar Junction Transistors NPN";
        ExpectRelative(Number(DeviceCell(report, bipolar, "Q1", "Ic")), ref.at("Q1 Ic"), 1e-6,
                       "IC(Q1)");
        ExpectRelative(Number(DeviceCell(report, bipolar, "Q1", "Ib")), ref.at("Q1 Ib"), 1e-6,
                       "IB(Q1)");
        ExpectRelative(Number(DeviceCell(report, "Operating Point for Devices of Type SPICE Source",
                                         "V1", "ISource")),
                       ref.at("V1 ISource"), 1e-6, "I(V1)");
    }
    // Each run solved the operating point only: iterations, but no accepted or rejected time point.
    const std::vector<std::string> first = RunLine(batchReport, "stages_dc.cir", "/DYDC");
    ASSERT_GE(first.size(), 6u) << batchReport;
    EXPECT_EQ(first[2], "7") << batchReport; // analog nodes
    EXPECT_EQ(first[3], "0") << batchReport; // time-point iterations
    EXPECT_EQ(first[5], "0") << batchReport; // accepted time points
    EXPECT_EQ(batchReport.find("No .PRINT"), std::string::npos) << batchReport;
}

// Dynamic AC of the RC low-pass at one frequency, for three pairs of display choices of the circuit
// file: the node voltage of OUT (node 2) and the currents and powers of R1 and C1 against the
// closed form at f = 1 kHz (and 159.155 Hz, the corner, where |H| = 1/sqrt(2) and the phase is -45
// degrees); with the source's AC amplitude changed by the line's /DEF (2.5 for 1) the voltages and
// currents scale with it and the powers with its square.
TEST(DynamicModeBatch, DynamicAcShowsTheValuesOfOneFrequencyAsTheCircuitFileChooses)
{
    constexpr double kR = 1e3, kC = 1e-6;
    const struct {
        const char* frequency;
        double hertz;
        const char* first;
        const char* second;
        const char* format; // the words of the titles
        const char* define; // the batch line's change of the source's AC amplitude ("" none)
        double amplitude;
    } cases[] = {
        {"1K", 1e3, "Mag", "PhaseDeg", "Mag, Degrees", "", 1.0},
        {"159.1549431", 159.1549431, "MagDB", "PhaseRad", "dB, Radians", "", 1.0},
        {"1K", 1e3, "Real", "Imag", "Real, Imag", "", 1.0},
        {"1K", 1e3, "Mag", "PhaseDeg", "Mag, Degrees", " /DEF \"AMPLITUDE 2.5\"", 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second + " at " + c.frequency + c.define);
        TempDir dir;
        std::string circuit = DynamicFixture("rc_ac.cir");
        const auto replace = [&circuit](const std::string& from, const std::string& to) {
            const size_t at = circuit.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            circuit.replace(at, from.size(), to);
        };
        replace("FREQ_LIST", c.frequency);
        replace("=FIRST", std::string("=") + c.first);
        replace("=SECOND", std::string("=") + c.second);
        WriteBytes(dir / "rc.cir", circuit);
        WriteBytes(dir / "runs.bat", std::string("rc.cir /DYNAMIC_AC") + c.define + "\n");
        ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
        const std::string report = ReadText(dir, "rc.DANO");

        const double f = c.hertz;
        const double w = 2.0 * M_PI * f;
        const std::complex<double> out = c.amplitude / std::complex<double>(1.0, w * kR * kC);
        const std::complex<double> current = std::complex<double>(0.0, w * kC) * out;
        const std::complex<double> resistorPower = 0.5 * (c.amplitude - out) * std::conj(current);
        const std::complex<double> capacitorPower = 0.5 * out * std::conj(current);
        const auto shown = [&c](std::complex<double> z) -> std::pair<double, double> {
            const std::string first = c.first, second = c.second;
            const double a = first == "Mag"     ? std::abs(z)
                             : first == "MagDB" ? 20.0 * std::log10(std::abs(z))
                                                : z.real();
            const double b = second == "PhaseDeg"   ? std::arg(z) * 180.0 / M_PI
                             : second == "PhaseRad" ? std::arg(z)
                                                    : z.imag();
            return {a, b};
        };
        const auto check = [&](const std::string& cell, std::complex<double> z,
                               const std::string& what) {
            const auto [a, b] = Pair(cell);
            const auto [ea, eb] = shown(z);
            EXPECT_NEAR(a, ea, 1e-6 * std::fabs(ea) + 1e-12) << what << " " << cell;
            EXPECT_NEAR(b, eb, 1e-6 * std::fabs(eb) + 1e-12) << what << " " << cell;
        };

        char title[128];
        std::snprintf(title, sizeof title, "AC Voltages at Frequency=%g (%s)", f, c.format);
        const std::map<std::string, std::string> nodes = NodeTable(report, title);
        ASSERT_TRUE(nodes.count("2")) << title << "\n" << report;
        check(nodes.at("2"), out, "V(OUT)");
        check(nodes.at("1"), c.amplitude, "V(IN)");
        const std::string resistors = std::string("AC values for Resistor (") + c.format + ")";
        const std::string capacitors = std::string("AC values for Capacitor (") + c.format + ")";
        check(DeviceCell(report, resistors, "R1", "Ir"), current, "I(R1)");
        check(DeviceCell(report, capacitors, "C1", "Ic"), current, "I(C1)");
        check(DeviceCell(report, resistors, "R1", "PD"), resistorPower, "PD(R1)");
        check(DeviceCell(report, capacitors, "C1", "PS"), capacitorPower, "PS(C1)");
        // A Dynamic AC report leaves out the voltages across the parts and the DC tables.
        EXPECT_EQ(DeviceCell(report, resistors, "R1", "V"), "") << report;
        EXPECT_EQ(report.find("DC Operating Point"), std::string::npos) << report;
        EXPECT_NE(report.find("Power AC Terms:"), std::string::npos) << report;
        // The report's limits are those the run used: the mode's frequency list.
        EXPECT_NE(report.find(std::string(" List ") + c.frequency + "\n"), std::string::npos)
            << report;
    }
}

// Dynamic AC of the stages (the supply made AC 1) at 1 kHz: the semiconductors show their AC pin
// currents and powers only (no term groups, no condition), the currents obey Kirchhoff's law (the
// diode's is RD's, Q1's emitter current the sum of the others reversed), and the diode's is its
// node voltage over its small-signal resistance REQ of the Dynamic DC report plus RS (10 ohm).
TEST(DynamicModeBatch, DynamicAcOfSemiconductorsShowsTheirAcCurrents)
{
    TempDir dir;
    std::string circuit = DynamicFixture("stages_dc.cir");
    circuit.replace(circuit.find("V=DC VSUP"), 9, "V=DC VSUP AC 1");
    circuit.replace(circuit.find("Analysis=DynamicDC"), 18, "Analysis=DynamicAC\nFreqList=1K");
    WriteBytes(dir / "stages_ac.cir", circuit);
    WriteBytes(dir / "stages_dc.cir", DynamicFixture("stages_dc.cir"));
    WriteBytes(dir / "runs.bat", "stages_ac.cir /DYNAMIC_AC\nstages_dc.cir /DYNAMIC_DC\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    const std::string report = ReadText(dir, "stages_ac.DANO");
    const std::string diodes = "AC values for Diode (Mag, Degrees)";
    const std::string bipolars = "AC values for Bipolar Junction Transistors NPN (Mag, Degrees)";
    const std::string resistors = "AC values for Resistor (Mag, Degrees)";
    for (const char* left : {"Capacitance Terms:", "Voltage Terms:", "Condition:", "Beta Terms:"})
        EXPECT_EQ(report.find(left), std::string::npos) << left << "\n" << report;

    const auto phasor = [](const std::string& cell) {
        const auto [magnitude, degrees] = Pair(cell);
        return std::polar(magnitude, degrees * M_PI / 180.0);
    };
    const std::map<std::string, std::string> nodes =
        NodeTable(report, "AC Voltages at Frequency=1000 (Mag, Degrees)");
    ASSERT_TRUE(nodes.count("A")) << report;
    const std::complex<double> diode = phasor(DeviceCell(report, diodes, "D1", "Id"));
    const std::complex<double> rd = phasor(DeviceCell(report, resistors, "RD", "Ir"));
    EXPECT_LT(std::abs(diode - rd), 1e-8 * std::abs(rd)) << report;
    const std::string dc = ReadText(dir, "stages_dc.DDNO");
    const double req =
        Number(DeviceCell(dc, "Operating Point for Devices of Type Diode", "D1", "REQ"));
    const std::complex<double> expected = phasor(nodes.at("A")) / (req + 10.0);
    EXPECT_LT(std::abs(diode - expected), 1e-4 * std::abs(expected)) << report;

    const std::complex<double> ib = phasor(DeviceCell(report, bipolars, "Q1", "Ib"));
    const std::complex<double> ic = phasor(DeviceCell(report, bipolars, "Q1", "Ic"));
    const std::complex<double> ie = phasor(DeviceCell(report, bipolars, "Q1", "Ie"));
    EXPECT_GT(std::abs(ic), 50.0 * std::abs(ib)) << report;
    EXPECT_LT(std::abs(ib + ic + ie), 1e-8 * std::abs(ie)) << report;
}

// A Dynamic AC circuit without frequencies or with a temperature list without values, and a SPICE
// text in either mode: refused with their messages, exit code 2; the good line after them runs.
TEST(DynamicModeBatch, EmptyListsAndASpiceTextAreRefused)
{
    TempDir dir;
    std::string empty = DynamicFixture("rc_ac.cir");
    empty.replace(empty.find("FREQ_LIST"), 9, "");
    empty.replace(empty.find("=FIRST"), 6, "=Mag");
    empty.replace(empty.find("=SECOND"), 7, "=PhaseDeg");
    WriteBytes(dir / "empty.cir", empty);
    std::string noTemperature = DynamicFixture("rc_ac.cir");
    noTemperature.replace(noTemperature.find("FREQ_LIST"), 9, "1K");
    noTemperature.replace(noTemperature.find("=FIRST"), 6, "=Mag");
    noTemperature.replace(noTemperature.find("=SECOND"), 7, "=PhaseDeg");
    noTemperature.replace(noTemperature.find("Temp=27"), 7, "Temp=,");
    WriteBytes(dir / "notemp.cir", noTemperature);
    WriteBytes(dir / "text.cir", "RC\nV1 IN 0 DC 1 AC 1\nR1 IN OUT 1K\nC1 OUT 0 1U\n.END\n");
    WriteBytes(dir / "stages_dc.cir", DynamicFixture("stages_dc.cir"));
    WriteBytes(dir / "runs.bat", "empty.cir /DYNAMIC_AC\nnotemp.cir /DYNAMIC_AC\n"
                                 "text.cir /DYNAMIC_AC /DYNAMIC_DC\nstages_dc.cir /DYNAMIC_DC\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC");
    EXPECT_NE(report.find("empty.cir Error The frequency list has no values.\n\tFor Limit "
                          "Field:\tFrequency Range"),
              std::string::npos)
        << report;
    EXPECT_TRUE(ReadText(dir, "empty.DANO").find("AC Voltages") == std::string::npos);
    EXPECT_NE(
        report.find(
            "notemp.cir Error Missing expression.\n\tFor Limit Field:\tTemperature\n\tText:\t,"),
        std::string::npos)
        << report;
    for (const char* label : {"DYAC", "DYDC"})
        EXPECT_NE(report.find(std::string("Error Can't run a Spice netlist ") + (dir / "text.cir") +
                              " with the /" + label + " option."),
                  std::string::npos)
            << label << "\n"
            << report;
    EXPECT_FALSE(RunLine(report, "stages_dc.cir", "/DYDC").empty()) << report;
    EXPECT_NE(ReadText(dir, "stages_dc.DDNO").find("DC Operating Point Voltages"),
              std::string::npos);
    EXPECT_NE(report.find("Total runs with Error/Warnings 2"), std::string::npos) << report;
}

} // namespace
