// Translations that read back: the schematics data/spicetx/mixed.cir and devices.cir with their
// model statements written in several forms of the parameter list (the list glued to the type word
// as in "NPN(IS=1E-15 BF=100)", glued with blanks inside the parentheses, without parentheses),
// translated by the built program (`circuit.cir /TRANSLATE "dialect" "file"`) into every dialect.
// Each text holds one well-formed parameter list per model and, run by the program, prints the
// schematic's table within 1e-9 relative. The SPICE3 texts are also run by ngspice (`ngspice -b`
// with a control block in place of the .END line that samples the transient on its print step)
// and follow the schematic within 0.5 % of each voltage's swing (2.5 % for devices.cir); that part is skipped, saying so,
// where ngspice is not on the PATH.
#include "batch_tables.h"
#include "reference_data.h"
#include "shell_command.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testdoubles::ExpectSameValues;
using testdoubles::OnlyTable;
using testdoubles::Quoted;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using testdoubles::RunCommand;
using valuetable::ValueTable;

constexpr const char* kReadbackDialects[] = {"SPICE2G", "PSPICE", "SPICE3", "HSPICE", "ONDXSPICE"};
constexpr const char* kCircuits[] = {"mixed", "devices"};

// How far ngspice's run of a circuit's SPICE3 text may lie from the schematic's, as a fraction of
// each voltage's swing: the MOSFETs of devices.cir, switched by 1 us ramps, differ between the two
// programs by up to 2.2 % of the swing while they pass their thresholds (the level-1 drain at
// 0.75 us; every other point within 0.5 %).
double NgspiceFraction(const std::string& circuit)
{
    return circuit == "devices" ? 0.025 : 0.005;
}

std::string ReadbackFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/spicetx/" + name;
}

// The forms of a model statement's parameter list: each rewrites "TYPE (A=1 B=2)" of the fixtures'
// .MODEL lines.
struct ListForm {
    const char* name;
    const char* pattern;
    const char* replacement;
};
const ListForm kForms[] = {
    {"glued", R"((Text=\.MODEL \S+ \S+) \()", "$1("},
    {"glued_blanks", R"((Text=\.MODEL \S+ \S+) \((.*)\)$)", "$1( $2 )"},
    {"plain", R"((Text=\.MODEL \S+ \S+) \((.*)\)$)", "$1 $2"},
};

std::string Rewritten(const std::string& circuit, const ListForm& form)
{
    std::istringstream lines(circuit);
    std::string out;
    const std::regex pattern(form.pattern);
    for (std::string line; std::getline(lines, line);) {
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr)
            line.pop_back();
        out += std::regex_replace(line, pattern, form.replacement) + (cr ? "\r\n" : "\n");
    }
    return out;
}

// The .MODEL statements of a text, each joined onto one line.
std::vector<std::string> ModelStatements(const std::string& text)
{
    std::vector<std::string> statements;
    std::istringstream lines(text);
    bool open = false;   // the last statement may go on
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".MODEL ", 0) == 0)
            statements.push_back(line);
        else if (open && line.rfind("+ ", 0) == 0)
            statements.back() += line.substr(1);
        else
            open = false;
        open = open || line.rfind(".MODEL ", 0) == 0;
    }
    return statements;
}

// The statement's parameters form one list: at most one pair of parentheses, holding every
// parameter after the type word, each parameter a name, '=' and a value.
void ExpectOneParameterList(const std::string& statement)
{
    std::istringstream words(statement);
    std::string keyword, name, type;
    words >> keyword >> name >> type;
    if (type.rfind("AKO:", 0) == 0)
        words >> type;
    EXPECT_EQ(type.find_first_of("()"), std::string::npos) << statement;
    std::string rest;
    std::getline(words, rest);
    const size_t opens = static_cast<size_t>(std::count(rest.begin(), rest.end(), '('));
    const size_t closes = static_cast<size_t>(std::count(rest.begin(), rest.end(), ')'));
    EXPECT_LE(opens, 1u) << statement;
    EXPECT_EQ(opens, closes) << statement;
    std::replace(rest.begin(), rest.end(), '(', ' ');
    std::replace(rest.begin(), rest.end(), ')', ' ');
    std::istringstream parameters(rest);
    for (std::string parameter; parameters >> parameter;)
        EXPECT_TRUE(std::regex_match(parameter, std::regex(R"([A-Za-z_][A-Za-z0-9_]*=\S+)"))) << parameter << " in "
                                                                                             << statement;
}

bool NgspiceOnPath()
{
    return RunCommand("command -v ngspice > /dev/null 2>&1") == 0;
}

// Runs the SPICE3 text with ngspice: the transient sampled on the .TRAN print step, time and the
// nodes' voltages. The rows of numbers (empty when ngspice wrote nothing).
std::vector<std::vector<double>> NgspiceRows(const TempDir& dir, const std::string& text,
                                             const std::vector<std::string>& nodes, const std::string& base)
{
    std::string vectors;
    for (const std::string& node : nodes)
        vectors += " v(" + node + ")";
    const std::string control = ".control\nset wr_singlescale\nset wr_vecnames\noption numdgt=12\nrun\nlinearize\nwrdata " +
                                base + "_ng.txt" + vectors + "\n.endc\n.END\n";
    std::string circuit = text;
    const size_t end = circuit.rfind("\n.END\n");
    if (end == std::string::npos)
        return {};
    circuit.replace(end + 1, 5, control);
    WriteBytes(dir / (base + "_ng.cir"), circuit);
    RunCommand("cd " + Quoted(dir.Path()) + " && ngspice -b " + Quoted(base + "_ng.cir") + " > " +
               Quoted(base + "_ng.log") + " 2>&1");
    std::ifstream file(dir / (base + "_ng.txt"));
    std::vector<std::vector<double>> rows;
    std::string line;
    std::getline(file, line);   // the vectors' names
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::vector<double> row;
        for (double value = 0; words >> value;)
            row.push_back(value);
        if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}

class SpiceTranslationReadBack : public ::testing::Test {
protected:
    // Every circuit in every form translated into every dialect, then the schematics and all the
    // texts run (a line of its own each: a line opens its circuit afresh).
    static void SetUpTestSuite()
    {
        dir_ = new TempDir;
        WriteBytes(*dir_ / "divide.lib", ReadBytes(ReadbackFixture("divide.lib")));
        std::string translations, runs;
        for (const char* circuit : kCircuits) {
            const std::string original = ReadBytes(ReadbackFixture(std::string(circuit) + ".cir"));
            for (const ListForm& form : kForms) {
                const std::string base = std::string(circuit) + "_" + form.name;
                WriteBytes(*dir_ / (base + ".cir"), Rewritten(original, form));
                runs += base + ".cir /T\n";
                for (const char* dialect : kReadbackDialects) {
                    translations += base + ".cir /TRANSLATE \"" + dialect + "\" \"" + base + "_" + dialect + ".ckt\"\n";
                    runs += base + "_" + dialect + ".ckt /T\n";
                }
            }
        }
        WriteBytes(*dir_ / "runs.bat", translations + runs);
        exitCode_ = RunBatchFile(*dir_, "runs.bat");
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }

    static TempDir* dir_;
    static int exitCode_;
};

TempDir* SpiceTranslationReadBack::dir_ = nullptr;
int SpiceTranslationReadBack::exitCode_ = -1;

TEST_F(SpiceTranslationReadBack, EachFormRewritesTheModelStatements)
{
    // Each form rewrites the statements, so that each run below reads what its form says.
    const std::string original = ReadBytes(ReadbackFixture("devices.cir"));
    EXPECT_NE(Rewritten(original, kForms[0]).find("Text=.MODEL QB NPN(IS=1E-15 BF=100 "), std::string::npos);
    EXPECT_NE(Rewritten(original, kForms[1]).find("Text=.MODEL QB NPN( IS=1E-15 BF=100 VAF=50 IKF=10M RB=200 CJE=2P CJC=1P TF=1N )"),
              std::string::npos);
    EXPECT_NE(Rewritten(original, kForms[2]).find("Text=.MODEL QB NPN IS=1E-15 BF=100 "), std::string::npos);
}

TEST_F(SpiceTranslationReadBack, EveryModelStatementHoldsOneParameterList)
{
    for (const char* circuit : kCircuits)
        for (const ListForm& form : kForms)
            for (const char* dialect : kReadbackDialects) {
                const std::string name = std::string(circuit) + "_" + form.name + "_" + dialect + ".ckt";
                SCOPED_TRACE(name);
                const std::vector<std::string> statements = ModelStatements(ReadText(*dir_, name));
                // The diode and the NPN of mixed.cir; devices.cir's diode, NPN, four MOSFETs, JFET.
                EXPECT_GE(statements.size(), std::string(circuit) == "mixed" ? 2u : 7u);
                for (const std::string& statement : statements)
                    ExpectOneParameterList(statement);
            }
}

TEST_F(SpiceTranslationReadBack, EveryTextReadsBackToTheSchematicsNumbers)
{
    ASSERT_EQ(exitCode_, kExitOk) << ReadText(*dir_, "runs.DOC") << ReadText(*dir_, "stderr.txt");
    for (const char* circuit : kCircuits)
        for (const ListForm& form : kForms) {
            const std::string base = std::string(circuit) + "_" + form.name;
            const ValueTable schematic = OnlyTable(*dir_, base + ".TNO");
            ASSERT_GE(schematic.rows.size(), 20u) << base;
            for (const char* dialect : kReadbackDialects) {
                SCOPED_TRACE(base + " " + dialect);
                ExpectSameValues(OnlyTable(*dir_, base + "_" + dialect + ".TNO"), schematic);
            }
        }
}

TEST_F(SpiceTranslationReadBack, TheSpice3TextsRunInNgspiceToTheSchematicsNumbers)
{
    ASSERT_EQ(exitCode_, kExitOk) << ReadText(*dir_, "runs.DOC");
    if (!NgspiceOnPath())
        GTEST_SKIP() << "ngspice is not on the PATH: the SPICE3 texts are not run by it";
    for (const char* circuit : kCircuits)
        for (const ListForm& form : kForms) {
            const std::string base = std::string(circuit) + "_" + form.name;
            SCOPED_TRACE(base);
            const ValueTable schematic = OnlyTable(*dir_, base + ".TNO");
            // The voltages of single nodes, as ngspice names them.
            ValueTable voltages;
            std::vector<std::string> nodes;
            std::vector<size_t> columns{0};
            for (size_t c = 1; c < schematic.headers.size(); ++c) {
                const std::string& header = schematic.headers[c];
                if (header.size() > 3 && header.rfind("V(", 0) == 0 && header.back() == ')' &&
                    header.find(',') == std::string::npos) {
                    nodes.push_back(header.substr(2, header.size() - 3));
                    columns.push_back(c);
                }
            }
            ASSERT_GE(nodes.size(), 3u);
            for (size_t c : columns)
                voltages.headers.push_back(schematic.headers[c]);
            for (const std::vector<double>& row : schematic.rows) {
                std::vector<double> picked;
                for (size_t c : columns)
                    picked.push_back(row[c]);
                voltages.rows.push_back(picked);
            }
            const std::vector<std::vector<double>> reference =
                NgspiceRows(*dir_, ReadText(*dir_, base + "_SPICE3.ckt"), nodes, base);
            ASSERT_EQ(reference.size(), schematic.rows.size()) << ReadText(*dir_, base + "_ng.log");
            ASSERT_EQ(reference[0].size(), columns.size());
            referencedata::ExpectFollows(voltages, reference, NgspiceFraction(circuit), 1e-12);
        }
}

// A value that begins and ends in parentheses that do not enclose the whole of it: mixed.cir with
// the macro call X2 given RIN=(2K)/(2) (1K as before). Every dialect writes it whole
// (RIN={(2K)/(2)}) and its text reads back to the schematic's numbers within 1e-9 relative.
TEST(SpiceTranslationReadBackValues, ACallsValueInTwoParenthesisedPartsIsWrittenWhole)
{
    TempDir dir;
    WriteBytes(dir / "divide.lib", ReadBytes(ReadbackFixture("divide.lib")));
    std::string circuit = ReadBytes(ReadbackFixture("mixed.cir"));   // CR LF lines
    const std::string rin = "ON=16,-12,Param:RIN\r\nV=1K\r\n";
    ASSERT_NE(circuit.find(rin), std::string::npos);
    circuit.replace(circuit.find(rin), rin.size(), "ON=16,-12,Param:RIN\r\nV=(2K)/(2)\r\n");
    WriteBytes(dir / "values.cir", circuit);
    std::string batch;
    for (const char* dialect : kReadbackDialects)
        batch += std::string("values.cir /TRANSLATE \"") + dialect + "\" \"values_" + dialect + ".ckt\"\n";
    for (const char* dialect : kReadbackDialects)
        batch += std::string("values_") + dialect + ".ckt /T\n";
    batch += "values.cir /T\n";
    WriteBytes(dir / "runs.bat", batch);
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
    const ValueTable schematic = OnlyTable(dir, "values.TNO");
    for (const char* dialect : kReadbackDialects) {
        SCOPED_TRACE(dialect);
        const std::string text = ReadText(dir, std::string("values_") + dialect + ".ckt");
        // SPICE 2G passes no parameters to a macro: its definitions take the values.
        if (std::string(dialect) != "SPICE2G") {
            EXPECT_NE(text.find("X2 IN M1 AMP PARAMS: GAIN=2 RIN={(2K)/(2)}\n"), std::string::npos) << text;
        }
        ExpectSameValues(OnlyTable(dir, std::string("values_") + dialect + ".TNO"), schematic);
    }
}

} // namespace
