// Monte Carlo cases of a schematic through the built program: its "Monte Carlo Options" section
// runs the cases, its "Report When" condition ("Performance") lists the varied values of the cases
// for which it holds in their numeric output, and a "/LOADMC" line writes a circuit of each listed
// case that reruns to the case's results:
//  - a divider of two 1 k resistors with 1 % Gaussian tolerances over 2000 cases: the mean and the
//    standard deviation of V(OUT) against their closed forms (sigma(V) = sqrt(2) sigma(R) / 4R of a
//    1 V input, sigma(R) = 10 ohms / SD), within 3 %; exactly the cases beyond the condition's
//    band are listed; the worst case, written as circuit1.CIR, reruns to its V(OUT) within the
//    ten digits its values are listed with;
//  - the same seed lists the same values, another seed others;
//  - a case of a varied symbol lists it as a .DEFINE line, which with the listed part value gives
//    the case's V(OUT); its circuit holds the line in place of the toleranced definition and reruns
//    to the case's V(OUT);
//  - a divider whose resistors use a model with a toleranced R: the worst of 200 cases reruns to
//    its V(OUT) within 1e-8; diodes of a model with a toleranced IS: each part's model of the case
//    becomes a model of its own (DM_1, DM_2) that the part names, and the circuit reruns to the
//    case's diode voltages;
//  - a case of varied source values lists each toleranced value of the source's value text as a
//    "component for:" line; its circuit has them in the value text, which keeps its form (DC, AC
//    magnitude and phase, a PULSE's parameters, DEV items; the LOT items go), and reruns to the
//    case's V(OUT) within 1e-9; a case whose values no longer fit the text is refused;
//  - a DC sweep's case: listed once however many runs it makes (a second variable), its circuit
//    reruns the sweep to the case's V(OUT) in each run;
//  - a stepped run's case file (a stepped part, a stepped parameter of a varied model or of another
//    one): each stepping case's block becomes a circuit that steps only that
//    case and reruns to its V(OUT);
//  - a file of two cases beside an eleven1.CIR that exists writes eleven2.CIR and eleven3.CIR;
//    a case of eleven values notes ten of them, then "...";
//  - bad input (a seed that is no number, a condition that does not compile or holds a performance
//    function, which measures a whole curve and not a case's last point, a file that lists no
//    case, a case circuit in a folder that cannot be written, a file whose circuit is missing, a
//    damaged model or symbol line, a varied model or symbol in a circuit without a
//    text page, a case of a stepped run whose header names no stepped value, a damaged value line,
//    analyses asked for on the line): its message, exit code 2, and no file written over.
#include "measure_sections.h"
#include "reference_data.h"
#include "shell_command.h"
#include "exit_codes.h"
#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace monte_carlo_case_files {

using measuresections::MeasureSections;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;

constexpr const char* kMarker = "occurred for the following parameters";
constexpr double kSd = 2.58;   // the SD option's default: standard deviations in the band

std::string Unix(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::string Fixture(const char* name) { return Unix(referencedata::DataText("monte_carlo", name)); }

// The "Monte Carlo Options" section of the transient with the runs, the seed and the condition.
std::string Options(int runs, const std::string& seed, const std::string& condition)
{
    return "\n[Monte Carlo Options]\nAnalysis=Transient\nStatus=On\nDistribution=Normal\nNumber of Runs=" +
           std::to_string(runs) + "\nSeed=" + seed + (condition.empty() ? "" : "\nPerformance=" + condition) + "\n";
}

// The value of the measure in a numeric output; NaN when it has none.
double Measure(const std::string& output, const std::string& name)
{
    const auto sections = MeasureSections(output);
    if (sections.empty() || !sections.front().count(name))
        return std::nan("");
    return std::stod(sections.front().at(name));
}

// The "component for:" values of a numeric output's report block, in its order: "R1=..." texts.
std::vector<std::string> CaseValues(const std::string& output)
{
    std::vector<std::string> values;
    const std::string key = "component for:";
    for (size_t at = output.find(key); at != std::string::npos; at = output.find(key, at + 1))
        values.push_back(output.substr(at + key.size(), output.find('\n', at) - at - key.size()));
    return values;
}

// The value of the attribute text that follows "V=" after the part's "V=<part>" line.
std::string PartValue(const std::string& circuit, const std::string& part)
{
    const size_t name = circuit.find("V=" + part + "\n");
    const size_t value = name == std::string::npos ? name : circuit.find("V=", name + 1);
    return value == std::string::npos ? "" : circuit.substr(value + 2, circuit.find('\n', value) - value - 2);
}

class MonteCarloCaseFiles : public ::testing::Test {
protected:
    int Run(const std::string& lines)
    {
        WriteBytes(dir / "runs.bat", lines + "\n");
        return RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return ReadText(dir, name); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

    TempDir dir;
};

TEST_F(MonteCarloCaseFiles, TheWorstCaseBecomesACircuitThatRerunsToItsValue)
{
    constexpr int kCases = 2000;
    constexpr double kBand = 3.5e-3;   // of V(OUT) about 0.5 V: some 2.5 standard deviations
    const std::string circuit = Fixture("divider.cir") + Options(kCases, "17", "ABS(V(OUT)-0.5)>3.5m");
    WriteBytes(dir / "circuit.cir", circuit);
    ASSERT_EQ(Run("circuit.cir /T"), kExitOk) << Report();

    std::vector<double> outputs;
    int listed = 0, worst = 0;
    for (int index = 1; index <= kCases; ++index) {
        const std::string output = Text("circuit.TNO" + std::to_string(index));
        const double value = Measure(output, "VOUT");
        ASSERT_FALSE(std::isnan(value)) << index << "\n" << output;
        outputs.push_back(value);
        const bool reported = output.find(kMarker) != std::string::npos;
        listed += reported;
        // The condition is the band of the measured value (values within 1e-9 of its edge aside).
        if (std::fabs(std::fabs(value - 0.5) - kBand) > 1e-9) {
            EXPECT_EQ(reported, std::fabs(value - 0.5) > kBand) << index << " " << value;
        }
        if (std::fabs(value - 0.5) > std::fabs(outputs[static_cast<size_t>(worst)] - 0.5))
            worst = index - 1;
    }
    double mean = 0.0, sum = 0.0;
    for (const double value : outputs)
        mean += value / kCases;
    for (const double value : outputs)
        sum += (value - mean) * (value - mean);
    const double deviation = std::sqrt(sum / (kCases - 1));
    const double sigma = std::sqrt(2.0) * (10.0 / kSd) / 4000.0;
    EXPECT_NEAR(deviation, sigma, 0.03 * sigma);
    EXPECT_NEAR(mean, 0.5, 4.0 * sigma / std::sqrt(double(kCases)));
    EXPECT_GT(listed, 2);
    EXPECT_LT(listed, 100);

    // The worst case's file lists its values; its circuit holds them without the tolerances.
    const std::string file = "circuit.TNO" + std::to_string(worst + 1);
    const std::vector<std::string> values = CaseValues(Text(file));
    ASSERT_EQ(values.size(), 2u) << Text(file);
    ASSERT_EQ(Run(file + " /LOADMC"), kExitOk) << Report();
    EXPECT_NE(Report().find(file + " Monte Carlo case written to \"circuit1.CIR\""), std::string::npos) << Report();
    const std::string written = Text("circuit1.CIR");
    EXPECT_EQ("R1=" + PartValue(written, "R1"), values[0]) << written;
    EXPECT_EQ("R2=" + PartValue(written, "R2"), values[1]) << written;
    EXPECT_EQ(written.find("LOT"), std::string::npos) << written;
    EXPECT_NE(written.find("Status=Off"), std::string::npos) << written;
    const std::string caseName = "Case=" + std::to_string(worst + 1);
    const std::string note = "[Grid Text]\nText=\"Monte Carlo generated file\"\nText=\"" + caseName +
                             "\"\nText=\"ABS(V(OUT)-0.5)>3.5m " + kMarker + ":\"\nText=\"" + values[0] +
                             "\"\nText=\"" + values[1] + "\"\nPx=8,8\n";
    EXPECT_NE(written.find(note), std::string::npos) << written;
    EXPECT_NE(written.find("Text=;**** " + caseName + "\n"), std::string::npos) << written;
    // The drawing lies under the note: its five lines of 13 pixels (the schematic font's line
    // height) are 65 pixels, 64 on the 8-pixel grid, and every part, wire end and grid text of the
    // page is 64 pixels lower than in the run's circuit.
    for (const char* moved : {"[Comp]\nName=V\nPx=40,144\n", "[Comp]\nName=Ground\nPx=40,192\n",
                              "[Comp]\nName=Resistor\nPx=200,144\n", "[Comp]\nName=Resistor\nPx=360,144\n",
                              "[Comp]\nName=Ground\nPx=408,144\n", "[Grid Text]\nText=\"OUT\"\nPx=248,144\n",
                              "[Grid Text]\nText=\"OUT\"\nPx=360,144\n"}) {
        EXPECT_NE(written.find(moved), std::string::npos) << moved << "\n" << written;
    }
    EXPECT_EQ(Unix(Text("circuit.cir")), Unix(circuit));

    // Run on its own, the case's circuit is no Monte Carlo run and gives the case's output: its
    // values are listed with ten digits.
    ASSERT_EQ(Run("circuit1.CIR /T"), kExitOk) << Report();
    EXPECT_FALSE(Exists("circuit1.TNO1"));
    const double rerun = Measure(Text("circuit1.TNO"), "VOUT");
    EXPECT_NEAR(rerun, outputs[static_cast<size_t>(worst)], 1e-8 * 0.5) << Text("circuit1.TNO");
    EXPECT_GT(std::fabs(rerun - 0.5), kBand);
}

// R1 of the divider is {RV}, a symbol with a 1 % tolerance defined on the text page or in a grid
// text: a case lists its varied value as a .DEFINE line beside R2's value, and the two give the
// case's V(OUT); the case's circuit holds the case's .DEFINE line in place of the toleranced one
// and reruns to the case's V(OUT).
// "Eliminate Outliers" of the options: a Gauss draw beyond the tolerance band is drawn again.
// With SD's 2.58 standard deviations in the band some 1 % of the draws fall outside it: of 1000
// cases' 2000 resistor values some land beyond 1K +- 10; with the option none does, and the values
// still spread over the band.
TEST_F(MonteCarloCaseFiles, EliminateOutliersKeepsEveryDrawWithinItsBand)
{
    constexpr int kCases = 1000;
    for (const bool eliminate : {false, true}) {
        SCOPED_TRACE(eliminate ? "eliminated" : "kept");
        std::string circuit = Fixture("divider.cir") + Options(kCases, "23", "1");
        if (eliminate)
            circuit += "Eliminate Outliers=True\n";
        WriteBytes(dir / "circuit.cir", circuit);
        ASSERT_EQ(Run("circuit.cir /T"), kExitOk) << Report();
        int outside = 0, beyondHalf = 0, values = 0;
        for (int index = 1; index <= kCases; ++index) {
            const std::string output = Text("circuit.TNO" + std::to_string(index));
            for (const std::string& value : CaseValues(output)) {
                const double ohms = std::stod(value.substr(value.find('=') + 1));
                ++values;
                outside += std::fabs(ohms - 1000.0) > 10.0 + 1e-9;
                beyondHalf += std::fabs(ohms - 1000.0) > 5.0;
            }
        }
        // A draw of the table's middle entry gives the nominal value, which no case lists (0.4 %).
        EXPECT_GT(values, 2 * kCases - 30);
        if (eliminate) {
            EXPECT_EQ(outside, 0);
        } else {
            EXPECT_GT(outside, 5) << outside;
            EXPECT_LT(outside, 60) << outside;
        }
        // Within the band the Gauss spread stays (beyond 1.29 standard deviations: some 20 %).
        EXPECT_GT(beyondHalf, 2 * kCases / 10) << beyondHalf;
    }
}

TEST_F(MonteCarloCaseFiles, AVariedSymbolsCaseRerunsToItsValue)
{
    struct Row {
        const char* where;
        std::string find;      // a line of the circuit, which the definition follows
        std::string define;    // the definition's lines, "#" standing for the statement
        std::string written;   // what the case's circuit holds of them
    };
    const Row rows[] = {
        {"on the text page", "Text=.MEASURE TRAN vout FIND V(OUT) AT=5U\n", "Text=#\n", "Text=#\n"},
        // Under the case's note of five lines (65 pixels, 64 on the grid).
        {"in a grid text", "[Section]\n", "[Grid Text]\nText=\"#\"\nPx=40,240\nGridSnap=True\n\n",
         "[Grid Text]\nText=\"#\"\nPx=40,304\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        std::filesystem::remove(dir / "circuit1.CIR");
        std::string circuit = Fixture("divider.cir");
        const std::string r1 = "V=1K LOT=1%\n";
        ASSERT_NE(circuit.find(r1), std::string::npos);
        ASSERT_NE(circuit.find(row.find), std::string::npos);
        circuit.replace(circuit.find(r1), r1.size(), "V={RV}\n");
        const auto with = [](std::string lines, const std::string& statement) {
            return lines.replace(lines.find('#'), 1, statement);
        };
        const std::string defined = with(row.define, ".DEFINE {LOT=1%} RV 1K");
        if (row.find == "[Section]\n")
            circuit.insert(circuit.find(row.find), defined);
        else
            circuit.insert(circuit.find(row.find) + row.find.size(), defined);
        WriteBytes(dir / "circuit.cir", circuit + Options(3, "5", "1"));
        ASSERT_EQ(Run("circuit.cir /T"), kExitOk) << Report();
        const std::string output = Text("circuit.TNO2");
        const size_t symbol = output.find(".DEFINE RV ");
        ASSERT_NE(symbol, std::string::npos) << output;
        const std::string line = output.substr(symbol, output.find('\n', symbol) - symbol);
        const double rv = std::stod(output.substr(symbol + std::strlen(".DEFINE RV ")));
        const std::vector<std::string> values = CaseValues(output);
        ASSERT_EQ(values.size(), 1u) << output;
        ASSERT_EQ(values[0].rfind("R2=", 0), 0u) << values[0];
        const double r2 = std::stod(values[0].substr(3));
        EXPECT_NE(rv, 1000.0);
        EXPECT_NEAR(rv, 1000.0, 30.0);
        const double vout = Measure(output, "VOUT");
        EXPECT_NEAR(vout, r2 / (rv + r2), 1e-9) << output;

        ASSERT_EQ(Run("circuit.TNO2 /LOADMC"), kExitOk) << Report();
        const std::string written = Text("circuit1.CIR");
        EXPECT_NE(written.find(with(row.written, line)), std::string::npos) << written;
        EXPECT_EQ(written.find("{LOT=1%}"), std::string::npos) << written;
        EXPECT_EQ(PartValue(written, "R1"), "{RV}") << written;
        EXPECT_NE(written.find("\nText=\"" + values[0] + "\"\nText=\"" + line + "\"\nPx=8,8\n"), std::string::npos)
            << written;
        ASSERT_EQ(Run("circuit1.CIR /T"), kExitOk) << Report();
        EXPECT_NEAR(Measure(Text("circuit1.TNO"), "VOUT"), vout, 1e-8 * vout) << Text("circuit1.TNO");
    }
}

// R1 and R2 of the divider use the model RM, whose R has a lot and a device tolerance, so that
// the two parts move apart: over 200 cases the worst case's circuit reruns to its V(OUT) within
// 1e-8, with the case's values in the parts and the model's statement without its tolerances'
// effect (Monte Carlo is off).
TEST_F(MonteCarloCaseFiles, TheWorstCaseOfATolerancedResistorModelRerunsToItsValue)
{
    constexpr int kCases = 200;
    WriteBytes(dir / "circuit.cir", Fixture("rmodel.cir") + Options(kCases, "23", "1"));
    ASSERT_EQ(Run("circuit.cir /T"), kExitOk) << Report();
    const std::vector<double> outputs = measuresections::CaseMeasures(
        [this](const std::string& file) { return Text(file); }, "circuit.TNO", kCases, "VOUT");
    ASSERT_EQ(outputs.size(), static_cast<size_t>(kCases));
    size_t worst = 0;
    for (size_t index = 0; index < outputs.size(); ++index)
        if (std::fabs(outputs[index] - 0.5) > std::fabs(outputs[worst] - 0.5))
            worst = index;
    // The device tolerances move the parts apart: some 1.4 mV of V(OUT) per standard deviation.
    EXPECT_GT(std::fabs(outputs[worst] - 0.5), 1e-3);
    const std::string file = "circuit.TNO" + std::to_string(worst + 1);
    ASSERT_EQ(Run(file + " /LOADMC"), kExitOk) << Report();
    const std::string written = Text("circuit1.CIR");
    EXPECT_NE(written.find("Status=Off"), std::string::npos) << written;
    ASSERT_EQ(Run("circuit1.CIR /T"), kExitOk) << Report();
    EXPECT_NEAR(Measure(Text("circuit1.TNO"), "VOUT"), outputs[worst], 1e-8 * 0.5) << Text("circuit1.TNO") << written;
}

// The diodes D1 and D2 use the model DM, whose IS has a lot and a device tolerance, D3 the model DN
// without tolerances: a case lists DM for each of D1 and D2 ("model for:" and the statement with
// the part's values); its circuit gives D1 the model DM_1 and D2 DM_2 with those statements, DM
// (which no part names any more) is gone, D3 keeps DN, and it reruns to the case's three diode
// voltages.
TEST_F(MonteCarloCaseFiles, AVariedModelBecomesAModelOfItsOwnPerPart)
{
    WriteBytes(dir / "circuit.cir", Fixture("diodes.cir") + Options(3, "7", "1"));
    ASSERT_EQ(Run("circuit.cir /T"), kExitOk) << Report();
    const std::string output = Text("circuit.TNO2");
    std::vector<std::string> statements;
    for (size_t at = output.find("model for:"); at != std::string::npos; at = output.find("model for:", at + 1)) {
        const size_t statement = output.find('\n', at) + 1;
        statements.push_back(output.substr(statement, output.find('\n', statement) - statement));
        EXPECT_EQ(statements.back().rfind(".MODEL DM D (", 0), 0u) << output;
    }
    ASSERT_EQ(statements.size(), 2u) << output;
    EXPECT_NE(output.find("model for: D1\n"), std::string::npos) << output;
    EXPECT_NE(output.find("model for: D2\n"), std::string::npos) << output;
    EXPECT_NE(statements[0], statements[1]);
    const double va = Measure(output, "VA"), vb = Measure(output, "VB"), vc = Measure(output, "VC");
    EXPECT_NE(va, vb);

    ASSERT_EQ(Run("circuit.TNO2 /LOADMC"), kExitOk) << Report();
    const std::string written = Text("circuit1.CIR");
    const auto renamed = [](std::string statement, const char* name) {
        return statement.replace(0, std::strlen(".MODEL DM"), std::string(".MODEL ") + name);
    };
    EXPECT_NE(written.find("Text=" + renamed(statements[0], "DM_1") + "\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Text=" + renamed(statements[1], "DM_2") + "\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Text=.MODEL DN D (IS=1E-14)\n"), std::string::npos) << written;
    EXPECT_EQ(written.find(".MODEL DM D"), std::string::npos) << written;
    EXPECT_EQ(PartValue(written, "D1"), "DM_1") << written;
    EXPECT_EQ(PartValue(written, "D2"), "DM_2") << written;
    EXPECT_EQ(PartValue(written, "D3"), "DN") << written;
    EXPECT_NE(written.find("\nText=\"" + renamed(statements[0], "DM_1") + "\"\n"), std::string::npos) << written;

    ASSERT_EQ(Run("circuit1.CIR /T"), kExitOk) << Report();
    const std::string rerun = Text("circuit1.TNO");
    EXPECT_NEAR(Measure(rerun, "VA"), va, 1e-9 * va) << rerun;
    EXPECT_NEAR(Measure(rerun, "VB"), vb, 1e-9 * vb) << rerun;
    EXPECT_NEAR(Measure(rerun, "VC"), vc, 1e-9 * vc) << rerun;
}

// DC sweeps of the divider's V1 from 0 to 1 V, with no second variable and with R3 under R2 at
// 1 k and 2 k as the second one: a case for which the condition holds at the sweep's last point
// lists its values once in its numeric output (circuit.DNO2), however many runs the case makes, and
// the case's circuit reruns the sweep to the case's V(OUT) at 1 V in each run.
TEST_F(MonteCarloCaseFiles, ADcSweepsCaseRerunsToItsValues)
{
    std::string divider = Fixture("divider.cir");
    const std::string measure = "Text=.MEASURE TRAN vout FIND V(OUT) AT=5U\n";
    ASSERT_NE(divider.find(measure), std::string::npos);
    divider.replace(divider.find(measure), measure.size(), "Text=.MEASURE DC vout FIND V(OUT) AT=1\n");
    divider += "\n[Limits]\nAnalysis=DC\nI1Range=1,0,0.5\nI1=V1\nNPts=3\nTemp=27\nSweep1 type=Linear\n"
               "\n[WaveForm]\nAnalysis=DC\nXExp=DCINPUT1\nYExp=V(OUT)\n";
    struct Row {
        const char* what;
        std::string circuit;
        std::vector<double> r3;   // the second variable's values (0: none)
    };
    const Row rows[] = {
        {"one variable", divider, {0.0}},
        {"R3 the second variable", Fixture("dcsweep.cir"), {1e3, 2e3}},
    };
    const std::string options = "\n[Monte Carlo Options]\nAnalysis=DC\nStatus=On\nDistribution=Normal\nNumber of Runs=3\n"
                                "Seed=9\nPerformance=V(OUT)>0\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const char* name : {"circuit1.CIR", "circuit1.DNO"})
            std::filesystem::remove(dir / name);
        WriteBytes(dir / "circuit.cir", row.circuit + options);
        ASSERT_EQ(Run("circuit.cir /D"), kExitOk) << Report();
        const std::string output = Text("circuit.DNO2");
        const size_t marker = output.find(kMarker);
        ASSERT_NE(marker, std::string::npos) << output;
        EXPECT_EQ(output.find(kMarker, marker + 1), std::string::npos) << output;
        const std::vector<std::string> values = CaseValues(output);
        ASSERT_EQ(values.size(), 2u) << output;
        const double r1 = std::stod(values[0].substr(3)), r2 = std::stod(values[1].substr(3));
        const auto sections = MeasureSections(output);
        ASSERT_EQ(sections.size(), row.r3.size()) << output;
        for (size_t run = 0; run < row.r3.size(); ++run) {
            const double below = r2 + row.r3[run];
            EXPECT_NEAR(std::stod(sections[run].at("VOUT")), below / (r1 + below), 1e-9) << output;
        }

        ASSERT_EQ(Run("circuit.DNO2 /LOADMC"), kExitOk) << Report();
        const std::string written = Text("circuit1.CIR");
        EXPECT_EQ("R1=" + PartValue(written, "R1"), values[0]) << written;
        EXPECT_FALSE(Exists("circuit2.CIR"));
        ASSERT_EQ(Run("circuit1.CIR /D"), kExitOk) << Report();
        EXPECT_FALSE(Exists("circuit1.DNO1"));
        const auto rerun = MeasureSections(Text("circuit1.DNO"));
        ASSERT_EQ(rerun.size(), sections.size()) << Text("circuit1.DNO");
        for (size_t run = 0; run < rerun.size(); ++run) {
            const double vout = std::stod(sections[run].at("VOUT"));
            EXPECT_NEAR(std::stod(rerun[run].at("VOUT")), vout, 1e-8 * vout) << Text("circuit1.DNO");
        }
    }
}

// V1 of the divider has toleranced values in its value text: a case lists each of them, in the
// text's order, before the resistors' values, and they give the case's V(OUT); the case's circuit
// has them in the value text, which keeps its form (its keywords, its other values, its DEV items;
// only the LOT items go), and reruns to the case's V(OUT) within 1e-9.
TEST_F(MonteCarloCaseFiles, VariedSourceValuesAreWrittenIntoTheirValueText)
{
    struct Row {
        const char* value;      // V1's value text in the circuit
        const char* written;    // in the case's circuit, "#" standing for the listed values in turn
        int listed;             // the toleranced values of the text
        int drive;              // the listed value V(OUT) follows (the DC value or the PULSE's
                                // second), -1 the unvaried 1 V
    };
    const Row rows[] = {
        {"DC 1 LOT/UNIFORM=5%", "DC #", 1, 0},
        {"1 LOT=5%", "#", 1, 0},
        {"DC 1 LOT/UNIFORM=5% AC 1 LOT/GAUSS=2% 45 LOT=10%", "DC # AC # #", 3, 0},
        {"DC 1 LOT/2=2% DEV/UNIFORM=1%", "DC # DEV/UNIFORM=1%", 1, 0},
        {"PULSE(0 1 LOT/UNIFORM=5% 0 1N 1N 1 2) DC 0", "PULSE(0 # 0 1N 1N 1 2) DC 0", 1, 0},
        {"AC 1 LOT=1% PULSE(0 1 DEV=5% 0 1N 1N 1 2)", "AC # PULSE(0 # DEV=5% 0 1N 1N 1 2)", 2, 1},
        {"DC 1 LOT=0 AC 1 LOT=5%", "DC 1 AC #", 1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        std::filesystem::remove(dir / "circuit1.CIR");
        std::string circuit = Fixture("divider.cir");
        const std::string source = "V=DC 1\n";
        ASSERT_NE(circuit.find(source), std::string::npos);
        circuit.replace(circuit.find(source), source.size(), std::string("V=") + row.value + "\n");
        WriteBytes(dir / "circuit.cir", circuit + Options(3, "5", "1"));
        ASSERT_EQ(Run("circuit.cir /T"), kExitOk) << Report();
        const std::string output = Text("circuit.TNO2");
        const std::vector<std::string> values = CaseValues(output);
        const size_t listed = static_cast<size_t>(row.listed);
        ASSERT_EQ(values.size(), listed + 2) << output;
        std::vector<double> v1;
        for (size_t k = 0; k < listed; ++k) {
            ASSERT_EQ(values[k].rfind("V1=", 0), 0u) << values[k];
            v1.push_back(std::stod(values[k].substr(3)));
        }
        ASSERT_EQ(values[listed].rfind("R1=", 0), 0u) << values[listed];
        ASSERT_EQ(values[listed + 1].rfind("R2=", 0), 0u) << values[listed + 1];
        const double r1 = std::stod(values[listed].substr(3));
        const double r2 = std::stod(values[listed + 1].substr(3));
        const double drive = row.drive < 0 ? 1.0 : v1[static_cast<size_t>(row.drive)];
        if (row.drive >= 0) {
            EXPECT_NE(drive, 1.0);
        }
        const double vout = Measure(output, "VOUT");
        EXPECT_NEAR(vout, drive * r2 / (r1 + r2), 1e-8) << output;

        ASSERT_EQ(Run("circuit.TNO2 /LOADMC"), kExitOk) << Report();
        const std::string written = Text("circuit1.CIR");
        std::string expected = row.written;
        for (size_t k = 0; k < listed; ++k)
            expected.replace(expected.find('#'), 1, values[k].substr(3));
        EXPECT_EQ(PartValue(written, "V1"), expected) << written;
        EXPECT_EQ("R1=" + PartValue(written, "R1"), values[listed]) << written;
        const std::string note = "\nText=\"" + values[0] + "\"\n";
        EXPECT_NE(written.find(note), std::string::npos) << written;
        EXPECT_EQ(written.find("LOT"), std::string::npos) << written;

        ASSERT_EQ(Run("circuit1.CIR /T"), kExitOk) << Report();
        const double rerun = Measure(Text("circuit1.TNO"), "VOUT");
        EXPECT_NEAR(rerun, vout, 1e-9 * std::fabs(vout)) << Text("circuit1.TNO");
    }
}

// A case whose source values no longer fit the source's value text (the circuit was edited after
// its run: a tolerance taken away, one added) is refused with its message, and nothing is written.
TEST_F(MonteCarloCaseFiles, SourceValuesThatNoLongerFitTheTextAreRefused)
{
    std::string circuit = Fixture("divider.cir");
    const std::string source = "V=DC 1\n";
    ASSERT_NE(circuit.find(source), std::string::npos);
    const size_t at = circuit.find(source);
    circuit.replace(at, source.size(), "V=DC 1 LOT=5%\n");
    WriteBytes(dir / "circuit.cir", circuit + Options(3, "5", "1"));
    ASSERT_EQ(Run("circuit.cir /T"), kExitOk) << Report();
    ASSERT_EQ(CaseValues(Text("circuit.TNO2")).size(), 3u) << Text("circuit.TNO2");
    struct Edit {
        const char* value;
        int holds;
    };
    for (const Edit edit : {Edit{"DC 1", 0}, Edit{"DC 1 LOT=5% AC 1 LOT=1%", 2}}) {
        SCOPED_TRACE(edit.value);
        std::string edited = circuit;
        edited.replace(at, std::strlen("V=DC 1 LOT=5%\n"), std::string("V=") + edit.value + "\n");
        WriteBytes(dir / "circuit.cir", edited + Options(3, "5", "1"));
        ASSERT_EQ(Run("circuit.TNO2 /LOADMC"), kExitErrors) << Report();
        const std::string message = "The Monte Carlo case 'Case=2' lists 1 toleranced values of the source V1, whose value "
                                    "text '" + std::string(edit.value) + "' holds " + std::to_string(edit.holds) +
                                    ": the circuit has changed since its run.";
        EXPECT_NE(Report().find(message), std::string::npos) << Report();
        EXPECT_FALSE(Exists("circuit1.CIR"));
    }
}

TEST_F(MonteCarloCaseFiles, TheSameSeedListsTheSameValues)
{
    constexpr int kCases = 30;
    const auto listOf = [&](const char* seed) {
        WriteBytes(dir / "circuit.cir", Fixture("divider.cir") + Options(kCases, seed, "1"));
        EXPECT_EQ(Run("circuit.cir /T"), kExitOk) << Report();
        std::vector<std::string> values;
        for (int index = 1; index <= kCases; ++index)
            for (const std::string& value : CaseValues(Text("circuit.TNO" + std::to_string(index))))
                values.push_back(value);
        return values;
    };
    const std::vector<std::string> first = listOf("1234");
    ASSERT_EQ(first.size(), 2u * kCases);
    EXPECT_EQ(listOf("1234"), first);
    EXPECT_EQ(listOf("617*2"), first);   // the seed is an expression
    EXPECT_NE(listOf("4321"), first);
}

// The positions of the circuit's parts ("Px=" of each "[Comp]" section), in the file's order, each
// moved down by dy pixels.
std::vector<std::string> PartPositions(const std::string& circuit, int dy = 0)
{
    std::vector<std::string> positions;
    for (size_t at = circuit.find("[Comp]\n"); at != std::string::npos; at = circuit.find("[Comp]\n", at + 1)) {
        const size_t px = circuit.find("\nPx=", at);
        const size_t comma = circuit.find(',', px);
        const int x = std::stoi(circuit.substr(px + 4, comma - px - 4));
        const int y = std::stoi(circuit.substr(comma + 1));
        positions.push_back(std::to_string(x) + "," + std::to_string(y + dy));
    }
    return positions;
}

// A file of two cases, the first of eleven values, the second of two, one of them a part the
// circuit does not have. Each case's drawing lies under its note: the first note's fourteen lines
// of 13 pixels are 182 pixels, 176 on the grid; the second's four lines 52 pixels, 48 on the grid.
TEST_F(MonteCarloCaseFiles, CasesTakeTheNextFreeNumbersAndNoteTenValues)
{
    const std::string circuit = Fixture("eleven.cir");
    WriteBytes(dir / "eleven.cir", circuit);
    WriteBytes(dir / "eleven1.CIR", "taken\n");
    std::string cases = "Measurement Values\n\n*** eleven.cir ***\n*** Case=3 ***\nV(N5)>5 " + std::string(kMarker) + ":\n";
    for (int i = 1; i <= 11; ++i)
        cases += "component for:R" + std::to_string(i) + "=1.0" + std::to_string(i) + "E03\n";
    cases += "\n*** Case=8 ***\nV(N5)>5 " + std::string(kMarker) + ":\ncomponent for:R7=995\ncomponent for:R99=1\n";
    WriteBytes(dir / "eleven.TNO", cases);
    ASSERT_EQ(Run("eleven.TNO /LOADMC"), kExitOk) << Report();
    EXPECT_EQ(Text("eleven1.CIR"), "taken\n");
    const std::string first = Text("eleven2.CIR"), second = Text("eleven3.CIR");
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(PartValue(first, "R" + std::to_string(i)), "1.0" + std::to_string(i) + "E03") << i;
    std::string note = "Text=\"Monte Carlo generated file\"\nText=\"Case=3\"\nText=\"V(N5)>5 " + std::string(kMarker) + ":\"\n";
    for (int i = 1; i <= 10; ++i)
        note += "Text=\"R" + std::to_string(i) + "=1.0" + std::to_string(i) + "E03\"\n";
    note += "Text=\"...\"\nPx=8,8\n";
    EXPECT_NE(first.find(note), std::string::npos) << first;
    // The second case: R7 alone moves, the others keep their values and tolerances.
    EXPECT_EQ(PartValue(second, "R7"), "995");
    EXPECT_EQ(PartValue(second, "R6"), "1K LOT=1%");
    EXPECT_NE(second.find("Text=\"Case=8\"\nText=\"V(N5)>5 " + std::string(kMarker) + ":\"\nText=\"R7=995\"\nPx=8,8\n"),
              std::string::npos)
        << second;
    EXPECT_EQ(Unix(Text("eleven.cir")), Unix(circuit));
    ASSERT_EQ(PartPositions(circuit).size(), 14u);
    EXPECT_EQ(PartPositions(first), PartPositions(Unix(circuit), 176));
    EXPECT_EQ(PartPositions(second), PartPositions(Unix(circuit), 48));
}

// The transient steps R2 from 1 k to 3 k.
constexpr const char* kSteppedR2 = "\n[Stepping]\nAnalysis=Transient\nIndex=1\nStatus=On\nParameter Type=Component\n"
                                   "Name=R2\nParam=Resistance\nFrom=1K\nTo=3K\nValue=2K\n";

// A stepped run's case file holds a block per stepping case (R2 steps from 1 k to 3 k), each under
// its header box ("R2=1K", "Case=2"): each block becomes a circuit of its own, which steps only that
// stepping case and reruns to its V(OUT). R2 toleranced: its listed value holds the step and its
// deviation, and it steps no more; R2 without a tolerance: it steps through the block's one value.
TEST_F(MonteCarloCaseFiles, EachSteppingCaseOfASteppedRunsCaseRerunsToItsValue)
{
    struct Row {
        const char* r2;           // R2's value text
        size_t listed;            // the values a block lists
        const char* steps[2];     // what the stepping section of each block's circuit holds
    };
    const Row rows[] = {
        {"1K LOT=1%", 2, {"Status=Off\n", "Status=Off\n"}},
        {"1K", 1, {"From=1K\n", "From=3K\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.r2);
        for (const char* name : {"circuit1.CIR", "circuit2.CIR", "circuit1.TNO", "circuit2.TNO"})
            std::filesystem::remove(dir / name);
        std::string circuit = Fixture("divider.cir");
        const std::string r2 = "V=R2\nStyle=8192\n\n[Attr]\nON=-21,31,RESISTANCE\nV=1K LOT=1%\n";
        ASSERT_NE(circuit.find(r2), std::string::npos);
        circuit.replace(circuit.find(r2), r2.size(),
                        "V=R2\nStyle=8192\n\n[Attr]\nON=-21,31,RESISTANCE\nV=" + std::string(row.r2) + "\n");
        WriteBytes(dir / "circuit.cir", circuit + Options(3, "5", "1") + kSteppedR2);
        ASSERT_EQ(Run("circuit.cir /T"), kExitOk) << Report();
        const std::string output = Text("circuit.TNO2");
        const auto sections = MeasureSections(output);
        ASSERT_EQ(sections.size(), 2u) << output;
        const double vout[2] = {std::stod(sections[0].at("VOUT")), std::stod(sections[1].at("VOUT"))};
        EXPECT_GT(vout[1], 0.7);
        EXPECT_LT(vout[0], 0.51);
        ASSERT_EQ(CaseValues(output).size(), 2 * row.listed) << output;

        ASSERT_EQ(Run("circuit.TNO2 /LOADMC"), kExitOk) << Report();
        for (int block = 0; block < 2; ++block) {
            SCOPED_TRACE(block + 1);
            const std::string name = "circuit" + std::to_string(block + 1);
            const std::string written = Text(name + ".CIR");
            const size_t stepping = written.find("[Stepping]\n");
            ASSERT_NE(stepping, std::string::npos) << written;
            const std::string section = written.substr(stepping, written.find("\n[", stepping + 1) - stepping);
            EXPECT_NE(section.find(row.steps[block]), std::string::npos) << section;
            EXPECT_NE(written.find("Text=\"Case=2\"\n"), std::string::npos) << written;
            ASSERT_EQ(Run(name + ".CIR /T"), kExitOk) << Report();
            const auto rerun = MeasureSections(Text(name + ".TNO"));
            ASSERT_EQ(rerun.size(), 1u) << Text(name + ".TNO");
            EXPECT_NEAR(std::stod(rerun[0].at("VOUT")), vout[block], 1e-8 * vout[block]) << Text(name + ".TNO");
        }
        EXPECT_FALSE(Exists("circuit3.CIR"));
    }
}

// The diodes' run steps the emission coefficient N of a model through 1 and 2: of DN, which the
// cases do not vary (its circuit steps through the block's one value), or of DM, which they vary
// (the case's DM_1 and DM_2 statements hold the step's N, and it steps no more). Each block's
// circuit reruns to its three diode voltages.
TEST_F(MonteCarloCaseFiles, SteppedModelParametersOfASteppedRunsCaseRerunToTheirValues)
{
    struct Row {
        const char* model;
        const char* steps[2];   // what the stepping section of each block's circuit holds
    };
    const Row rows[] = {
        {"DN", {"Status=On\n", "Status=On\n"}},
        {"DM", {"Status=Off\n", "Status=Off\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model);
        for (const char* name : {"circuit1.CIR", "circuit2.CIR", "circuit1.TNO", "circuit2.TNO"})
            std::filesystem::remove(dir / name);
        const std::string stepping = "\n[Stepping]\nAnalysis=Transient\nIndex=1\nStatus=On\nParameter Type=Model\n"
                                     "Method=List\nName=D " + std::string(row.model) + "\nParam=N\nFrom=1,2\n";
        WriteBytes(dir / "circuit.cir", Fixture("diodes.cir") + Options(3, "7", "1") + stepping);
        ASSERT_EQ(Run("circuit.cir /T"), kExitOk) << Report();
        const std::string output = Text("circuit.TNO2");
        const auto sections = MeasureSections(output);
        ASSERT_EQ(sections.size(), 2u) << output;
        EXPECT_NE(output.find(std::string(row.model) + ".N=2 "), std::string::npos) << output;

        ASSERT_EQ(Run("circuit.TNO2 /LOADMC"), kExitOk) << Report();
        for (int block = 0; block < 2; ++block) {
            SCOPED_TRACE(block + 1);
            const std::string name = "circuit" + std::to_string(block + 1);
            const std::string written = Text(name + ".CIR");
            const size_t at = written.find("[Stepping]\n");
            ASSERT_NE(at, std::string::npos) << written;
            const std::string section = written.substr(at, written.find("\n[", at + 1) - at);
            EXPECT_NE(section.find(row.steps[block]), std::string::npos) << section;
            if (std::string(row.model) == "DN") {
                EXPECT_NE(section.find("From=" + std::to_string(block + 1) + "\n"), std::string::npos) << section;
            } else {
                EXPECT_NE(written.find("Text=.MODEL DM_1 D ("), std::string::npos) << written;
                EXPECT_NE(written.find("N=" + std::to_string(block + 1) + ")\n"), std::string::npos) << written;
            }
            ASSERT_EQ(Run(name + ".CIR /T"), kExitOk) << Report();
            const auto rerun = MeasureSections(Text(name + ".TNO"));
            ASSERT_EQ(rerun.size(), 1u) << Text(name + ".TNO");
            for (const char* measure : {"VA", "VB", "VC"}) {
                const double value = std::stod(sections[static_cast<size_t>(block)].at(measure));
                EXPECT_NEAR(std::stod(rerun[0].at(measure)), value, 1e-8 * value) << measure;
            }
        }
    }
}

// The circuit without its text page (the page's record and its text).
std::string WithoutTextPage(std::string circuit)
{
    const size_t page = circuit.find("[Page]\nIndex=1\n");
    const size_t area = circuit.find("[Text Area]\n");
    const size_t next = area == std::string::npos ? area : circuit.find("\n[", area);
    if (page == std::string::npos || next == std::string::npos || area < page)
        return "";
    const size_t pageEnd = circuit.find("\n[", page);
    circuit.erase(area, next + 1 - area);
    circuit.erase(page, pageEnd + 1 - page);
    return circuit;
}

TEST_F(MonteCarloCaseFiles, BadInputIsRefusedWithItsMessage)
{
    const std::string divider = Fixture("divider.cir");
    const std::string listed = "*** Case=1 ***\n1 " + std::string(kMarker) + ":\ncomponent for:R1=990\n";
    struct Case {
        const char* what;
        std::string circuit;      // circuit.cir
        std::string caseFile;     // circuit.TNO, when not empty
        std::string line;
        const char* message;
    };
    const Case cases[] = {
        {"a seed that is no number", divider + Options(5, "abc", "1"), "", "circuit.cir /T",
         "In Monte Carlo Options Seed"},
        {"a condition that does not compile", divider + Options(5, "3", "V(NOWHERE)>1"), "", "circuit.cir /T",
         "The Monte Carlo condition 'V(NOWHERE)>1' cannot be evaluated"},
        {"a condition of performance functions", divider + Options(5, "3", "Y_LEVEL(V(OUT),1,1,5u)>0.5"), "",
         "circuit.cir /T", "This function is not available yet."},
        {"a file that lists no case", divider, "Measurement Values\nVOUT 0.5\n", "circuit.TNO /LOADMC",
         "No Monte Carlo 'Report When' cases were found in the file."},
        {"a circuit that is missing", "", listed, "circuit.TNO /LOADMC", "circuit.CIR"},
        {"a model line of an unknown type", divider,
         "*** Case=1 ***\n1 " + std::string(kMarker) + ":\nmodel for: R1\n.MODEL RM NOSUCH (R=1.01)\n",
         "circuit.TNO /LOADMC",
         "The Monte Carlo case 'Case=1' holds the damaged line '.MODEL RM NOSUCH (R=1.01)': a varied model is written"},
        {"a model line without a type", divider, "*** Case=1 ***\n1 " + std::string(kMarker) + ":\nmodel for: R1\n.MODEL RM\n",
         "circuit.TNO /LOADMC", "The Monte Carlo case 'Case=1' holds the damaged line '.MODEL RM': a varied model is written"},
        {"a symbol line without a value", divider, "*** Case=1 ***\n1 " + std::string(kMarker) + ":\n.DEFINE RV\n",
         "circuit.TNO /LOADMC", "The Monte Carlo case 'Case=1' holds the damaged line '.DEFINE RV': a varied symbol is written"},
        {"a varied model in a circuit without a text page", WithoutTextPage(divider),
         "*** Case=1 ***\n1 " + std::string(kMarker) + ":\nmodel for: R1\n.MODEL RM RES (R=1.01)\n", "circuit.TNO /LOADMC",
         "The Monte Carlo case 'Case=1' varies the model RM, and its circuit has no text page to hold the case's statement."},
        {"a varied symbol in a circuit without a text page", WithoutTextPage(divider),
         "*** Case=1 ***\n1 " + std::string(kMarker) + ":\n.DEFINE RV 1.01K\n", "circuit.TNO /LOADMC",
         "The Monte Carlo case 'Case=1' varies the symbol RV, and its circuit has no text page to hold the case's statement."},
        {"analyses on the line", divider, listed, "circuit.TNO /LOADMC /T", "/LOADMC: a Monte Carlo file runs no analyses"},
        {"a case of a stepped run whose header gives no stepped value", divider + Options(5, "3", "1") + kSteppedR2, listed,
         "circuit.TNO /LOADMC",
         "The Monte Carlo case 'Case=1' comes from a stepped run, and its header gives no value of the stepped quantity R2"},
        {"a damaged value line", divider, "*** Case=1 ***\n1 " + std::string(kMarker) + ":\ncomponent for:R1 990\n",
         "circuit.TNO /LOADMC", "The Monte Carlo case 'Case=1' holds the damaged line 'component for:R1 990'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "circuit.cir");
        std::filesystem::remove(dir / "circuit.TNO");
        if (!c.circuit.empty())
            WriteBytes(dir / "circuit.cir", c.circuit);
        if (!c.caseFile.empty())
            WriteBytes(dir / "circuit.TNO", c.caseFile);
        EXPECT_EQ(Run(c.line), kExitErrors) << Report();
        // Said once: a run stops before its first case.
        const std::string report = Report();
        const size_t at = report.find(c.message);
        EXPECT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.find(c.message, at + 1), std::string::npos) << report;
        EXPECT_FALSE(Exists("circuit.TNO1"));
        EXPECT_FALSE(Exists("circuit1.CIR"));
        if (!c.caseFile.empty()) {
            EXPECT_EQ(Text("circuit.TNO"), c.caseFile);
        }
    }
}

// A case circuit that cannot be written: the folder of the circuit is read-only. Nothing is written
// there and what is there stays.
TEST_F(MonteCarloCaseFiles, ACaseCircuitThatCannotBeWrittenFailsTheLine)
{
    namespace fs = std::filesystem;
    fs::create_directory(dir / "locked");
    const std::string circuit = Fixture("divider.cir");
    const std::string caseFile = "*** Case=1 ***\n1 " + std::string(kMarker) + ":\ncomponent for:R1=990\n";
    WriteBytes(dir / "locked/circuit.cir", circuit);
    WriteBytes(dir / "locked/circuit.TNO", caseFile);
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const int code = Run("locked/circuit.TNO /LOADMC");
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(code, kExitErrors) << Report();
    EXPECT_NE(Report().find("locked/circuit1.CIR"), std::string::npos) << Report();
    EXPECT_EQ(Report().find("Monte Carlo case written"), std::string::npos) << Report();
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "locked"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"circuit.TNO", "circuit.cir"}));
    EXPECT_EQ(Unix(Text("locked/circuit.cir")), Unix(circuit));
    EXPECT_EQ(Text("locked/circuit.TNO"), caseFile);
}

} // namespace monte_carlo_case_files
