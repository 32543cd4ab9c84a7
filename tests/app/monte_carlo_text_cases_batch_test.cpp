// Monte Carlo cases of SPICE text circuits through the built program: the .MC statement's condition
// (after its ";$OXE" marker) lists the varied values of the cases for which it holds in their
// numeric output, and a "/LOADMC" line writes each listed case as a text circuit of its own, with the
// case's values in its statements, that reruns to the case's results:
//  - a divider of two 1 k resistors with 1 % Gaussian tolerances over 500 cases: exactly the cases
//    beyond the condition's band are listed; the worst case's text (circuit1.CIR) holds the listed
//    values without their LOT tolerances, no .MC statement and the note of the case before .END,
//    and reruns to its V(OUT) within 1e-8; the case file lists what the text got;
//  - a case of a varied source value, a varied symbol and a varied diode model: the source's value
//    text keeps its form, the .DEFINE statement becomes the case's line, the diode's line names the
//    case's model DM_1 (whose statement comes before .END) and DM goes; it reruns to the case's
//    V(OUT) and diode voltage;
//  - a stepped run: each stepping case's block becomes a text that steps only that case (a stepped
//    part that the case lists steps no more) and reruns to the block's V(OUT);
//  - values on continuation lines: written in place, no '+' taken for a value;
//  - a case of eleven values beside a circuit1.CIR that exists is circuit2.CIR, its note lists ten;
//  - bad input: a damaged value line, source values that no longer fit the source's value text, a
//    stepped run's case whose header gives no stepped value, a folder that cannot be written: its
//    message, exit code 2, and no file written over.
#include "case_batch.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kMarker = "occurred for the following parameters";

std::string Unix(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The value of the measure in the first "Measurement Values" section; NaN when there is none.
double Measure(const std::string& output, const std::string& name)
{
    const auto sections = measuresections::MeasureSections(output);
    if (sections.empty() || !sections.front().count(name))
        return std::nan("");
    return std::stod(sections.front().at(name));
}

// The "component for:" values of a numeric output's report blocks, in its order: "R1=..." texts.
std::vector<std::string> CaseValues(const std::string& output)
{
    std::vector<std::string> values;
    const std::string key = "component for:";
    for (size_t at = output.find(key); at != std::string::npos; at = output.find(key, at + 1))
        values.push_back(output.substr(at + key.size(), output.find('\n', at) - at - key.size()));
    return values;
}

// The statement of the text that begins with the word (its first line); "" when none.
std::string Statement(const std::string& text, const std::string& word)
{
    const std::string unix = "\n" + Unix(text);
    const size_t at = unix.find("\n" + word + " ");
    return at == std::string::npos ? "" : unix.substr(at + 1, unix.find('\n', at + 1) - at - 1);
}

class MonteCarloTextCases : public CaseBatchTest {
protected:
    int RunLines(const std::string& lines)
    {
        WriteBytes(dir / "runs.bat", lines + "\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
};

TEST_F(MonteCarloTextCases, TheWorstCaseBecomesATextThatRerunsToItsValue)
{
    constexpr int kCases = 500;
    constexpr double kBand = 3e-3;   // of V(OUT) about 0.5 V: some 2.2 standard deviations
    const std::string circuit =
        "divider\r\nV1 IN 0 DC 1\r\nR1 IN OUT 1K LOT/GAUSS=1%\r\nR2 OUT 0 1K LOT/GAUSS=1%\r\n.TRAN 1U 10U\r\n"
        ".MEASURE TRAN vout FIND V(OUT) AT=5U\r\n.MC 500 TRAN V(OUT) YMAX SEED=17 ;$OXE ABS(V(OUT)-0.5)>3m\r\n.END\r\n";
    ASSERT_EQ(Run(circuit), kExitOk) << Report();

    std::vector<double> outputs;
    int listed = 0;
    size_t worst = 0;
    for (int index = 1; index <= kCases; ++index) {
        const std::string output = Text("circuit.TNO" + std::to_string(index));
        const double value = Measure(output, "VOUT");
        ASSERT_FALSE(std::isnan(value)) << index << "\n" << output;
        outputs.push_back(value);
        const bool reported = output.find(kMarker) != std::string::npos;
        listed += reported;
        if (std::fabs(std::fabs(value - 0.5) - kBand) > 1e-9) {
            EXPECT_EQ(reported, std::fabs(value - 0.5) > kBand) << index << " " << value;
        }
        if (std::fabs(value - 0.5) > std::fabs(outputs[worst] - 0.5))
            worst = outputs.size() - 1;
    }
    EXPECT_GT(listed, 2);
    EXPECT_LT(listed, 60);

    // The worst case's file lists both values under the condition as the text wrote it.
    const std::string file = "circuit.TNO" + std::to_string(worst + 1);
    const std::string output = Text(file);
    const std::vector<std::string> values = CaseValues(output);
    ASSERT_EQ(values.size(), 2u) << output;
    ASSERT_EQ(values[0].rfind("R1=", 0), 0u) << output;
    ASSERT_EQ(values[1].rfind("R2=", 0), 0u) << output;
    EXPECT_NE(output.find("ABS(V(OUT)-0.5)>3M " + std::string(kMarker)), std::string::npos) << output;

    ASSERT_EQ(RunLines(file + " /LOADMC"), kExitOk) << Report();
    EXPECT_NE(Report().find(file + " Monte Carlo case written to \"circuit1.CIR\""), std::string::npos) << Report();
    const std::string written = Text("circuit1.CIR");
    // A text circuit still: its lines with the case's values, in its own line ends, and the trailer
    // that saving a text gives it (its dialect).
    const std::string bytes = ReadBytes(dir / "circuit1.CIR");
    EXPECT_EQ(bytes.rfind("divider\r\nV1 IN 0 DC 1\r\n", 0), 0u) << bytes;
    EXPECT_EQ(bytes.substr(bytes.find("\r\n.END\r\n")), "\r\n.END\r\n;$SpiceType=AMBIGUOUS") << bytes;
    EXPECT_EQ(Statement(written, "R1"), "R1 IN OUT " + values[0].substr(3)) << written;
    EXPECT_EQ(Statement(written, "R2"), "R2 OUT 0 " + values[1].substr(3)) << written;
    EXPECT_EQ(written.find("LOT"), std::string::npos) << written;
    EXPECT_EQ(written.find(".MC"), std::string::npos) << written;
    const std::string caseName = "Case=" + std::to_string(worst + 1);
    const std::string note = ";****\n;**** Monte Carlo generated file\n;**** " + caseName +
                             "\n;**** ABS(V(OUT)-0.5)>3M " + kMarker + ":\n;**** " + values[0] + "\n;**** " +
                             values[1] + "\n.END\n";
    EXPECT_NE(written.find(note), std::string::npos) << written;
    EXPECT_EQ(ReadBytes(dir / "circuit.cir"), circuit);

    // Run on its own it is no Monte Carlo run and gives the case's output.
    ASSERT_EQ(RunLines("circuit1.CIR /T"), kExitOk) << Report();
    EXPECT_FALSE(Exists("circuit1.TNO1"));
    const double rerun = Measure(Text("circuit1.TNO"), "VOUT");
    EXPECT_NEAR(rerun, outputs[worst], 1e-8 * 0.5) << Text("circuit1.TNO");
    EXPECT_GT(std::fabs(rerun - 0.5), kBand);
}

// V1's DC value has a tolerance (its AC magnitude follows and stays), R1 is {RV}, a symbol with a
// tolerance, and the diode D1 under the divider uses DM, whose IS has one: the case's text has
// V1's value in its place, the case's .DEFINE line and a model DM_1 of its own for D1, and reruns
// to the case's voltages.
TEST_F(MonteCarloTextCases, ACaseOfVariedSourcesSymbolsAndModelsRerunsToItsValues)
{
    const std::string circuit =
        "sources\nV1 IN 0 DC 2 LOT=5% AC 1\n.DEFINE {LOT=2%} RV 1K\nR1 IN OUT {RV}\nR2 OUT 0 1K\n"
        "D1 OUT 0 DM\n.MODEL DM D (IS=1E-14 LOT=50%)\n.TRAN 1U 10U\n.MEASURE TRAN vout FIND V(OUT) AT=5U\n"
        ".MEASURE TRAN vin FIND V(IN) AT=5U\n.MC 3 TRAN V(OUT) YMAX SEED=9 ;$OXE 1\n.END\n";
    ASSERT_EQ(Run(circuit), kExitOk) << Report();
    const std::string output = Text("circuit.TNO2");
    const std::vector<std::string> values = CaseValues(output);
    ASSERT_EQ(values.size(), 1u) << output;
    ASSERT_EQ(values[0].rfind("V1=", 0), 0u) << output;
    const std::string define = Statement(output, ".DEFINE");
    ASSERT_EQ(define.rfind(".DEFINE RV ", 0), 0u) << output;
    EXPECT_NE(output.find("model for: D1\n"), std::string::npos) << output;
    const std::string model = Statement(output, ".MODEL");
    ASSERT_EQ(model.rfind(".MODEL DM D ", 0), 0u) << output;
    const double vout = Measure(output, "VOUT"), vin = Measure(output, "VIN");
    EXPECT_NE(vin, 2.0);

    ASSERT_EQ(RunLines("circuit.TNO2 /LOADMC"), kExitOk) << Report();
    const std::string written = Text("circuit1.CIR");
    EXPECT_EQ(Statement(written, "V1"), "V1 IN 0 DC " + values[0].substr(3) + " AC 1") << written;
    EXPECT_EQ(Statement(written, ".DEFINE"), define) << written;
    EXPECT_EQ(Statement(written, "R1"), "R1 IN OUT {RV}") << written;
    EXPECT_EQ(Statement(written, "D1"), "D1 OUT 0 DM_1") << written;
    EXPECT_EQ(Statement(written, ".MODEL"), ".MODEL DM_1 D " + model.substr(std::string(".MODEL DM D ").size()))
        << written;
    EXPECT_EQ(written.find("DM D"), std::string::npos) << written;
    EXPECT_EQ(written.find("{LOT"), std::string::npos) << written;
    // What the case changed comes before .END, which stays the last statement.
    EXPECT_LT(written.find(".MODEL DM_1"), written.find("\n.END\n")) << written;
    EXPECT_EQ(written.substr(written.find("\n.END\n")), "\n.END\n;$SpiceType=AMBIGUOUS") << written;

    ASSERT_EQ(RunLines("circuit1.CIR /T"), kExitOk) << Report();
    const std::string rerun = Text("circuit1.TNO");
    EXPECT_NEAR(Measure(rerun, "VOUT"), vout, 1e-8 * vout) << rerun << written;
    EXPECT_NEAR(Measure(rerun, "VIN"), vin, 1e-8 * vin) << rerun;
}

// R2 is stepped to 1 k and 3 k and R1 has a tolerance: a case file holds a block per stepping
// case, each of which becomes a text that steps R2 through its block's one value and reruns to the
// block's V(OUT); with R2 toleranced too the case lists R2, whose .STEP statement then goes.
TEST_F(MonteCarloTextCases, ASteppedRunsBlocksBecomeTextsOfTheirSteppingCase)
{
    struct Row {
        const char* what;
        const char* r2;
        bool stepsOn;   // the case's texts still step R2
    };
    const Row rows[] = {
        {"R2 without tolerance", "R2 OUT 0 1K", true},
        {"R2 toleranced", "R2 OUT 0 1K LOT=1%", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (const char* name : {"circuit1.CIR", "circuit2.CIR"})
            std::filesystem::remove(dir / name);
        const std::string circuit = std::string("stepped\nV1 IN 0 DC 1\nR1 IN OUT 1K LOT=1%\n") + row.r2 +
                                    "\n.STEP R2 LIST 1K 3K\n.TRAN 1U 10U\n.MEASURE TRAN vout FIND V(OUT) AT=5U\n"
                                    ".MC 3 TRAN V(OUT) YMAX SEED=4 ;$OXE 1\n.END\n";
        ASSERT_EQ(Run(circuit), kExitOk) << Report();
        const std::string output = Text("circuit.TNO2");
        const auto sections = measuresections::MeasureSections(output);
        ASSERT_EQ(sections.size(), 2u) << output;
        ASSERT_EQ(RunLines("circuit.TNO2 /LOADMC"), kExitOk) << Report();
        const char* steps[] = {"1K", "3K"};
        for (int index = 0; index < 2; ++index) {
            const std::string name = "circuit" + std::to_string(index + 1);
            const std::string written = Text(name + ".CIR");
            if (row.stepsOn) {
                EXPECT_EQ(Statement(written, ".STEP"), std::string(".STEP R2 LIST ") + steps[index]) << written;
            } else {
                EXPECT_EQ(Statement(written, ".STEP"), "") << written;
            }
            ASSERT_EQ(RunLines(name + ".CIR /T"), kExitOk) << Report();
            const auto rerun = measuresections::MeasureSections(Text(name + ".TNO"));
            ASSERT_EQ(rerun.size(), 1u) << Text(name + ".TNO") << written;
            const double value = std::stod(sections[static_cast<size_t>(index)].at("VOUT"));
            EXPECT_NEAR(std::stod(rerun[0].at("VOUT")), value, 1e-8 * value) << written;
        }
    }
}

// A case of eleven values beside a circuit1.CIR that exists: its text is circuit2.CIR, every line
// has its value, and the note lists ten of them, then "...".
TEST_F(MonteCarloTextCases, ACaseTakesTheNextFreeNumberAndNotesTenValues)
{
    std::string circuit = "ladder\nV1 N0 0 DC 1\n";
    std::string cases = "*** Case=4 ***\n1 " + std::string(kMarker) + ":\n";
    for (int i = 1; i <= 11; ++i) {
        const std::string n = std::to_string(i);
        circuit += "R" + n + " N" + std::to_string(i - 1) + " N" + n + " 1K LOT=1%\n";
        cases += "component for:R" + n + "=1.0" + n + "E03\n";
    }
    circuit += ".END\n";
    WriteBytes(dir / "circuit.cir", circuit);
    WriteBytes(dir / "circuit1.CIR", "taken\n");
    WriteBytes(dir / "circuit.TNO", cases);
    ASSERT_EQ(RunLines("circuit.TNO /LOADMC"), kExitOk) << Report();
    EXPECT_EQ(Text("circuit1.CIR"), "taken\n");
    const std::string written = Text("circuit2.CIR");
    std::string note = ";**** Case=4\n;**** 1 " + std::string(kMarker) + ":\n";
    for (int i = 1; i <= 11; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(Statement(written, "R" + n), "R" + n + " N" + std::to_string(i - 1) + " N" + n + " 1.0" + n + "E03")
            << written;
        if (i <= 10)
            note += ";**** R" + n + "=1.0" + n + "E03\n";
    }
    note += ";**** ...\n.END\n";
    EXPECT_NE(written.find(note), std::string::npos) << written;
    EXPECT_FALSE(Exists("circuit3.CIR"));
}

// Statements with continuation lines: R1's value on its second line, V1's tolerance on one of its
// own. The value replaces R1's value token (not the '+' that opens its line), and V1's statement,
// whose '+' would otherwise read as a value, becomes one line; the text reruns to the case's
// values.
TEST_F(MonteCarloTextCases, ValuesOnContinuationLinesAreWrittenInPlace)
{
    const std::string circuit = "continued\r\nV1 IN 0 DC 1\r\n+ LOT=1%\r\nR1 IN OUT\r\n  + 1K LOT=1%\r\nR2 OUT 0 1K\r\n"
                                ".TRAN 1U 10U\r\n.MEASURE TRAN vout FIND V(OUT) AT=5U\r\n.END\r\n";
    WriteBytes(dir / "circuit.cir", circuit);
    WriteBytes(dir / "circuit.TNO",
               "*** Case=2 ***\n1 " + std::string(kMarker) + ":\ncomponent for:V1=1.01\ncomponent for:R1=990\n");
    ASSERT_EQ(RunLines("circuit.TNO /LOADMC"), kExitOk) << Report();
    const std::string bytes = ReadBytes(dir / "circuit1.CIR");
    EXPECT_NE(bytes.find("\r\nV1 IN 0 DC 1.01\r\nR1 IN OUT\r\n  + 990\r\nR2 OUT 0 1K\r\n"), std::string::npos) << bytes;
    ASSERT_EQ(RunLines("circuit1.CIR /T"), kExitOk) << Report();
    const double expected = 1.01 * 1000.0 / 1990.0;
    EXPECT_NEAR(Measure(Text("circuit1.TNO"), "VOUT"), expected, 1e-9 * expected) << Text("circuit1.TNO");
}

TEST_F(MonteCarloTextCases, BadInputIsRefusedWithItsMessage)
{
    const std::string divider = "divider\nV1 IN 0 DC 1 LOT=1%\nR1 IN OUT 1K LOT=1%\nR2 OUT 0 1K\n.TRAN 1U 10U\n.END\n";
    const std::string block = "*** Case=1 ***\n1 " + std::string(kMarker) + ":\n";
    struct Case {
        const char* what;
        std::string circuit;
        std::string caseFile;
        const char* message;
    };
    const Case cases[] = {
        {"a damaged value line", divider, block + "component for:R1 990\n",
         "The Monte Carlo case 'Case=1' holds the damaged line 'component for:R1 990'"},
        {"source values that no longer fit", divider, block + "component for:V1=1.01\ncomponent for:V1=2\n",
         "The Monte Carlo case 'Case=1' lists 2 toleranced values of the source V1, whose value text 'DC 1 LOT=1%' holds 1"},
        {"a stepped run's case without its stepped value",
         "stepped\nV1 IN 0 DC 1\nR1 IN OUT 1K LOT=1%\nR2 OUT 0 1K\n.STEP R2 LIST 1K 3K\n.END\n",
         "*** R3=1K ***\n" + block + "component for:R1=990\n",
         "The Monte Carlo case 'Case=1' comes from a stepped run, and its header gives no value of the stepped quantity R2"},
        {"a damaged model line", divider, block + "model for: D1\n.MODEL DM\n",
         "The Monte Carlo case 'Case=1' holds the damaged line '.MODEL DM': a varied model is written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "circuit.cir", c.circuit);
        WriteBytes(dir / "circuit.TNO", c.caseFile);
        EXPECT_EQ(RunLines("circuit.TNO /LOADMC"), kExitErrors) << Report();
        const std::string report = Report();
        const size_t at = report.find(c.message);
        EXPECT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.find(c.message, at + 1), std::string::npos) << report;
        EXPECT_FALSE(Exists("circuit1.CIR"));
        EXPECT_EQ(Text("circuit.cir"), c.circuit);
        EXPECT_EQ(Text("circuit.TNO"), c.caseFile);
    }
}

// A text case that cannot be written: the circuit's folder is read-only. Nothing is written there
// and what is there stays.
TEST_F(MonteCarloTextCases, ACaseTextThatCannotBeWrittenFailsTheLine)
{
    namespace fs = std::filesystem;
    fs::create_directory(dir / "locked");
    const std::string circuit = "divider\nV1 IN 0 DC 1\nR1 IN OUT 1K LOT=1%\nR2 OUT 0 1K\n.END\n";
    const std::string caseFile = "*** Case=1 ***\n1 " + std::string(kMarker) + ":\ncomponent for:R1=990\n";
    WriteBytes(dir / "locked/circuit.cir", circuit);
    WriteBytes(dir / "locked/circuit.TNO", caseFile);
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const int code = RunLines("locked/circuit.TNO /LOADMC");
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(code, kExitErrors) << Report();
    EXPECT_NE(Report().find("locked/circuit1.CIR"), std::string::npos) << Report();
    EXPECT_EQ(Report().find("Monte Carlo case written"), std::string::npos) << Report();
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "locked"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"circuit.TNO", "circuit.cir"}));
    EXPECT_EQ(Text("locked/circuit.cir"), circuit);
    EXPECT_EQ(Text("locked/circuit.TNO"), caseFile);
}

} // namespace
