// The DC sensitivities of a text circuit's .SENS outputs through the built program: the transient
// run writes, at its operating point, the "Sensitivity" section of the numeric output (per output a
// row for every resistor and independent source: "Ratio" dy/dx and "%/% Ratio").
//  - a diode bias network's node voltage to every resistor and source against ngspice-39's .sens
//    (data/sensitivity/bias_ngspice.ref says how it was made), within 1e-4 relative;
//  - a divider's output voltage, a voltage between two nodes and a source current, by hand, also
//    with a resistor's model multiplier;
//  - .SENS and .TF outputs that name no node, a .SENS output of another form and a .SENS without
//    outputs stop the run, naming the file and the line, as do both statements in a transient from
//    initial conditions (UIC); .SENS of another analysis cannot run yet.
#include "reference_data.h"
#include "shell_command.h"
#include "exit_codes.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

namespace {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;

struct CSensRow {
    double value = 0.0;
    double ratio = 0.0;
    std::string percent;
};

// One output of the section.
struct CSensOutput {
    double nominal = 0.0;
    std::map<std::string, CSensRow> rows;
};

class SensitivityBatch : public ::testing::Test {
protected:
    int Run(const std::string& text, const char* analysis = "/T")
    {
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", std::string("circuit.cir ") + analysis + "\n");
        return RunBatchFile(dir, "runs.bat");
    }
    std::string Report() const { return ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt"); }
    // The outputs of the numeric output's Sensitivity section by their expressions.
    std::map<std::string, CSensOutput> Section() const
    {
        std::map<std::string, CSensOutput> outputs;
        const std::string text = ReadText(dir, "circuit.TNO");
        const size_t start = text.find("Sensitivity\n=");
        EXPECT_NE(start, std::string::npos) << text.substr(0, 3000) << Report();
        if (start == std::string::npos)
            return outputs;
        std::istringstream lines(text.substr(start));
        std::string line;
        std::getline(lines, line);
        std::getline(lines, line);
        CSensOutput* current = nullptr;
        while (std::getline(lines, line)) {
            if (line.rfind("Output Expression =", 0) == 0) {
                current = &outputs[line.substr(19)];
            } else if (line.rfind("Output Value =", 0) == 0 && current) {
                current->nominal = std::stod(line.substr(14));
            } else if (line.rfind("Element", 0) == 0) {
                continue;
            } else if (line.empty()) {
                if (!current)
                    break;
                current = nullptr;
            } else if (current) {
                std::istringstream words(line);
                std::string name;
                CSensRow row;
                words >> name >> row.value >> row.ratio >> row.percent;
                current->rows[name] = row;
            }
        }
        return outputs;
    }

    TempDir dir;
};

TEST_F(SensitivityBatch, BiasNetworkFollowsNgspice)
{
    ASSERT_EQ(Run(referencedata::DataText("sensitivity", "bias.cir")), kExitOk) << Report();
    const std::map<std::string, CSensOutput> section = Section();
    ASSERT_EQ(section.count("V(E)"), 1u);
    const CSensOutput& output = section.at("V(E)");
    const std::map<std::string, double> reference = referencedata::NamedReference("sensitivity", "bias_ngspice.ref");
    ASSERT_EQ(reference.size(), 8u);
    EXPECT_NEAR(output.nominal, reference.at("V(E)"), 1e-6 * std::fabs(reference.at("V(E)")));
    EXPECT_EQ(output.rows.size(), 7u);   // five resistors, two sources
    for (const auto& [name, expected] : reference) {
        if (name == "V(E)")
            continue;
        SCOPED_TRACE(name);
        const auto it = output.rows.find(name);
        ASSERT_NE(it, output.rows.end());
        EXPECT_NEAR(it->second.ratio, expected, 1e-4 * std::fabs(expected));
        EXPECT_NEAR(std::stod(it->second.percent), expected * it->second.value / output.nominal,
                    1e-4 * std::fabs(expected * it->second.value / output.nominal));
    }
}

// V1 = 10 V over R1 = 1k and R2 = 2k: V(2) = V1·R2/(R1 + R2), I through V1 = ∓V1/(R1 + R2).
TEST_F(SensitivityBatch, DividerByHand)
{
    ASSERT_EQ(Run("divider\nV1 1 0 DC 10\nR1 1 2 1K\nR2 2 0 2K\nC1 2 0 1N\n.SENS V(2) V(1,2) I(V1)\n"
                  ".PRINT TRAN V(2)\n.TRAN 1U 10U\n.END\n"),
              kExitOk)
        << Report();
    const std::map<std::string, CSensOutput> section = Section();
    ASSERT_EQ(section.size(), 3u);
    const double s = 3000.0 * 3000.0;
    struct CCase {
        const char* output;
        double nominal;
        const char* element;
        double ratio;
    };
    const double i = section.count("I(V1)") ? section.at("I(V1)").nominal : 0.0;
    EXPECT_NEAR(std::fabs(i), 10.0 / 3000.0, 1e-12);
    const CCase cases[] = {
        {"V(2)", 20.0 / 3.0, "R1", -10.0 * 2000.0 / s},
        {"V(2)", 20.0 / 3.0, "R2", 10.0 * 1000.0 / s},
        {"V(2)", 20.0 / 3.0, "V1", 2.0 / 3.0},
        {"V(1,2)", 10.0 / 3.0, "R1", 10.0 * 2000.0 / s},
        {"V(1,2)", 10.0 / 3.0, "R2", -10.0 * 1000.0 / s},
        {"V(1,2)", 10.0 / 3.0, "V1", 1.0 / 3.0},
        {"I(V1)", i, "R1", -i / 3000.0},
        {"I(V1)", i, "R2", -i / 3000.0},
        {"I(V1)", i, "V1", i / 10.0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " " + c.element);
        ASSERT_EQ(section.count(c.output), 1u);
        const CSensOutput& output = section.at(c.output);
        EXPECT_NEAR(output.nominal, c.nominal, 1e-9 * std::fabs(c.nominal));
        ASSERT_EQ(output.rows.count(c.element), 1u);
        const CSensRow& row = output.rows.at(c.element);
        EXPECT_NEAR(row.ratio, c.ratio, 1e-9 * std::fabs(c.ratio));
        EXPECT_NEAR(std::stod(row.percent), c.ratio * row.value / c.nominal, 1e-9);
    }
    // Capacitors have no DC sensitivity and no row.
    EXPECT_EQ(section.at("V(2)").rows.count("C1"), 0u);
}

// A resistor's value is the element's number: with a model's R = 2, 500 ohms stand for 1k, and the
// output moves twice as much per ohm of the element's value as per ohm of resistance.
TEST_F(SensitivityBatch, RatiosArePerUnitOfTheElementsValue)
{
    ASSERT_EQ(Run("divider\nV1 1 0 DC 10\nR1 1 2 RM 500\nR2 2 0 2K\n.MODEL RM RES(R=2)\n.SENS V(2)\n"
                  ".PRINT TRAN V(2)\n.TRAN 1U 10U\n.END\n"),
              kExitOk)
        << Report();
    const CSensOutput output = Section()["V(2)"];
    const CSensRow r1 = output.rows.count("R1") ? output.rows.at("R1") : CSensRow{};
    EXPECT_EQ(r1.value, 500.0);
    const double ratio = -2.0 * 10.0 * 2000.0 / (3000.0 * 3000.0);
    EXPECT_NEAR(r1.ratio, ratio, 1e-9 * std::fabs(ratio));   // printed with ten digits
    EXPECT_NEAR(std::stod(r1.percent), -1.0 / 3.0, 1e-9);
}

// A zero output has no relative sensitivity ("*"), a source of 0 V none either ("**").
TEST_F(SensitivityBatch, ZeroOutputAndZeroSource)
{
    ASSERT_EQ(Run("zeros\nV1 1 0 DC 0\nV2 1 3 DC 1\nR1 1 2 1K\nR2 2 0 1K\nR3 3 0 1K\n.SENS V(2) V(3)\n"
                  ".PRINT TRAN V(2)\n.TRAN 1U 10U\n.END\n"),
              kExitOk)
        << Report();
    std::map<std::string, CSensOutput> section = Section();
    EXPECT_EQ(section["V(2)"].nominal, 0.0);
    EXPECT_EQ(section["V(2)"].rows["R1"].percent, "*");
    EXPECT_NEAR(section["V(2)"].rows["V1"].ratio, 0.5, 1e-12);
    EXPECT_NEAR(section["V(3)"].nominal, -1.0, 1e-12);
    EXPECT_EQ(section["V(3)"].rows["V1"].percent, "**");
    EXPECT_NEAR(section["V(3)"].rows["V2"].ratio, -1.0, 1e-12);
}

TEST_F(SensitivityBatch, BadOutputsStopTheRunAtTheirLine)
{
    const std::string divider = "divider\nV1 1 0 DC 1\nR1 1 2 1K\nR2 2 0 1K\n.PRINT TRAN V(2)\n.TRAN 1U 10U\n";
    struct CCase {
        const char* statement;
        const char* message;
    };
    const CCase cases[] = {
        {".SENS V(2) V(NOPE)", "The .SENS output 'V(NOPE)' names the node 'NOPE', which is no node of the circuit."},
        {".SENS V(2,NOPE)", "The .SENS output 'V(2,NOPE)' names the node 'NOPE', which is no node of the circuit."},
        {".TF V(NOPE) V1", "The .TF output 'V(NOPE)' names the node 'NOPE', which is no node of the circuit."},
        {".SENS V(2)*2", "The .SENS output 'V(2)*2' is none of V(node), V(node,node) and I(voltage source): its "
                         "sensitivities cannot be computed."},
        {".SENS I(R1)", "The .SENS output 'I(R1)' is none of V(node)"},
        {".SENS", "The .SENS statement names no output: it takes one or more output expressions, .SENS V(OUT)."},
        {".TF V(2) R1", "The .TF statement names the input 'R1', which is no voltage or current source"},
        {".TF V(2)", "The .TF statement names no input source"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(Run(divider + c.statement + "\n.END\n"), kExitErrors) << Report();
        const std::string report = Report();
        EXPECT_NE(report.find(c.message), std::string::npos) << report;
        EXPECT_NE(report.find("File:\t" + (dir / "circuit.cir")), std::string::npos) << report;
        EXPECT_NE(report.find("Line:\t7"), std::string::npos) << report;
    }
}

// A transient from initial conditions computes no operating point to take them at.
TEST_F(SensitivityBatch, ATransientWithoutOperatingPointStopsAtTheStatement)
{
    for (const char* statement : {".SENS V(2)", ".TF V(2) V1"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(Run(std::string("divider\nV1 1 0 DC 10\nR1 1 2 1K\nR2 2 0 2K\nC1 2 0 1N\n") + statement +
                      "\n.PRINT TRAN V(2)\n.TRAN 1U 10U UIC\n.END\n"),
                  kExitErrors)
            << Report();
        const std::string keyword = std::string(statement).substr(0, std::string(statement).find(' '));
        EXPECT_NE(Report().find("The " + keyword + " statement needs the circuit's DC operating point, which a "
                                "transient from initial conditions (UIC) does not compute."),
                  std::string::npos)
            << Report();
        EXPECT_NE(Report().find("Line:\t6"), std::string::npos) << Report();
    }
}

// The sensitivities come from the transient's operating point: another analysis stops at the
// statement rather than finishing without them.
TEST_F(SensitivityBatch, OtherAnalysesCannotRunThem)
{
    for (const char* statement : {".SENS V(2)", ".TF V(2) V1"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(Run(std::string("divider\nV1 1 0 DC 1 AC 1\nR1 1 2 1K\nR2 2 0 1K\n") + statement +
                          "\n.AC DEC 5 1K 10K\n.PRINT AC VM(2)\n.END\n",
                      "/A"),
                  kExitErrors)
            << Report();
        const std::string keyword = std::string(statement).substr(0, std::string(statement).find(' '));
        EXPECT_NE(Report().find("The " + keyword + " statement cannot be run yet."), std::string::npos) << Report();
    }
}

} // namespace
