// Long and deep texts through the built program: each once cost time quadratic in its size (deep
// brackets, long sign runs, long .PRINT lines of equal or unknown items); the runs must still give
// the right values and messages. The sizes stand in bench/long_texts.sh as timings; here only the
// results are checked.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using valuetable::ParseWaveformValues;
using valuetable::ValueTable;

class LongTextsBatch : public ::testing::Test {
protected:
    // Writes the circuit, runs it with a "/T" batch line and returns the program's exit code.
    int Run(const std::string& text)
    {
        WriteBytes(dir / "circuit.cir", text);
        WriteBytes(dir / "runs.bat", "circuit.cir /T\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Output() const { return testdoubles::ReadText(dir, "circuit.TNO"); }
    std::string Report() const
    {
        return testdoubles::ReadText(dir, "runs.DOC") + testdoubles::ReadText(dir, "stderr.txt");
    }

    TempDir dir;
};

std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// 1 V across the resistor of the value text: the printed current is 1 V over the value.
std::string ResistorCircuit(const std::string& value)
{
    return "resistor value\nV1 1 0 DC 1\nR1 1 0 {" + value + "}\n.TRAN 1U 2U\n.PRINT TRAN V(1) I(R1)\n.END\n";
}

TEST_F(LongTextsBatch, ResistorValuesOfDeepAndLongTextsGiveOhmsLaw)
{
    struct Case {
        const char* what;
        std::string value;
        double ohms;
    };
    const std::vector<Case> cases = {
        // 100,000 redundant pairs around the value.
        {"deep brackets", Repeated("(", 100000) + "2K" + Repeated(")", 100000), 2000.0},
        // 50,000 runs of two signs: each "- -" is a "+".
        {"sign runs", "1K" + Repeated("- -1", 50000), 1000.0 + 50000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Run(ResistorCircuit(c.value)), 0) << Report();
        const ValueTable table = ParseWaveformValues(Output());
        ASSERT_EQ(table.headers, (std::vector<std::string>{"T", "V(1)", "I(R1)"})) << Output();
        ASSERT_FALSE(table.rows.empty());
        for (const std::vector<double>& row : table.rows)
            EXPECT_NEAR(row[2], 1.0 / c.ohms, 1e-6 / c.ohms);  // six printed digits
    }
}

// 20,000 equal items of one .PRINT line are one curve, printed once with its values.
TEST_F(LongTextsBatch, EqualPrintItemsMergeIntoOneColumn)
{
    const std::string circuit = "equal items\nV1 1 0 DC 2\nR1 1 0 1K\n.TRAN 1U 2U\n.PRINT TRAN" +
                                Repeated(" V(1)", 20000) + "\n.END\n";
    ASSERT_EQ(Run(circuit), 0) << Report();
    const ValueTable table = ParseWaveformValues(Output());
    ASSERT_EQ(table.headers, (std::vector<std::string>{"T", "V(1)"})) << Output().substr(0, 2000);
    ASSERT_FALSE(table.rows.empty());
    for (const std::vector<double>& row : table.rows)
        EXPECT_NEAR(row[1], 2.0, 1e-12);
}

// 5,000 items naming nodes that do not exist: the first is reported with the file, the run fails.
TEST_F(LongTextsBatch, UnknownPrintItemsFailWithTheFirstName)
{
    std::string items;
    for (int i = 0; i < 5000; ++i)
        items += " V(N" + std::to_string(i) + ")";
    const std::string circuit = "unknown items\nV1 1 0 DC 1\nR1 1 0 1K\n.TRAN 1U 2U\n.PRINT TRAN" + items + "\n.END\n";
    EXPECT_EQ(Run(circuit), 2) << Report();
    const std::string report = Report();
    EXPECT_NE(report.find("Can't find label 'N0' in V(...)"), std::string::npos) << report.substr(0, 2000);
    EXPECT_NE(report.find("circuit.cir\n\tLine:\t5 V(N0)"), std::string::npos) << report.substr(0, 2000);
}

// The circuit reader's fuzz finding: long runs of lone carriage returns (once over 30 s). Lone CRs end
// lines, so a clean circuit written with them runs; the finding itself holds zero bytes and is refused
// as binary text at once.
TEST_F(LongTextsBatch, RunsOfLoneCarriageReturnsAreReadAsLines)
{
    const std::string circuit = "title\r" + Repeated("\r", 200000) +
                                "V1 1 0 DC 1\rR1 1 0 2K\r.TRAN 1U 2U\r.PRINT TRAN V(1) I(R1)\r.END\r";
    ASSERT_EQ(Run(circuit), 0) << Report();
    const std::vector<ValueTable> tables = valuetable::ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Output();
    for (const double current : tables[0].Values("I(R1)"))
        EXPECT_NEAR(current, 0.5e-3, 1e-12);

    const std::string finding =
        ReadBytes(std::string(ONDRIX_TEST_DATA) + "/../../fuzz/corpus/netlist/timeout-carriage-returns");
    ASSERT_FALSE(finding.empty());
    EXPECT_EQ(Run(finding), 2) << Report();
    EXPECT_NE(Report().find("holds UTF-16 or binary text"), std::string::npos) << Report().substr(0, 2000);
}

// Conditionals bracketed inside conditionals take the right branch (0 ? (0 ? 1K : 2K) : 3K is 3K). Ten
// nested levels of three '?' with one else-part each would grow the text by 3^10 when every '?' takes a
// copy of its else-part (a fuzz finding, once 30 s): completion stops at its growth limit and the value
// is refused with its line at once.
TEST_F(LongTextsBatch, NestedConditionalsInValues)
{
    ASSERT_EQ(Run(ResistorCircuit("(0?(0?1K:2K):3K)")), 0) << Report();
    const std::vector<ValueTable> tables = valuetable::ParseTables(Output());
    ASSERT_EQ(tables.size(), 1u) << Output();
    for (const double current : tables[0].Values("I(R1)"))
        EXPECT_NEAR(current, 1.0 / 3000.0, 1e-9);

    // Each level's else-part holds the levels inside it; all conditions are false, so the value is the
    // innermost 2K. Three levels complete well within the limit.
    const auto nested = [](int levels) {
        std::string text = "2K";
        for (int i = 0; i < levels; ++i)
            text = "(0?0?0?1K:" + text + ")";
        return text;
    };
    ASSERT_EQ(Run(ResistorCircuit(nested(3))), 0) << Report();
    for (const double current : valuetable::ParseTables(Output()).at(0).Values("I(R1)"))
        EXPECT_NEAR(current, 1.0 / 2000.0, 1e-9);
    EXPECT_EQ(Run(ResistorCircuit(nested(10))), 2) << Report();
    EXPECT_NE(Report().find("Illegal value '{(0?0?0?1K:(0?0?0?1K:"), std::string::npos) << Report().substr(0, 2000);
    EXPECT_NE(Report().find("Line:\t3"), std::string::npos) << Report().substr(0, 2000);
}

// A subcircuit call that passes a parameter its own name as value (G={G*10} where the caller has no G)
// once grew its text until the growth limit, 20 s under the fuzzer: the symbol met inside its own
// value ends the expansion at once, and the value is refused with the element's line.
TEST_F(LongTextsBatch, ParameterPassedAsItselfIsRefused)
{
    const std::string circuit = "passed as itself\nV1 IN 0 DC 1\nX1 IN OUT AMP\nR9 OUT 0 1K\n"
                                ".SUBCKT AMP A B\nX1 A B STAGE PARAMS: G={G*10}\n.ENDS AMP\n"
                                ".SUBCKT STAGE P Q PARAMS: G=7\nR1 P Q {G}\n.ENDS STAGE\n"
                                ".TRAN 1U 2U\n.PRINT TRAN V(OUT)\n.END\n";
    EXPECT_EQ(Run(circuit), 2) << Report();
    EXPECT_NE(Report().find("Illegal value '{G}'"), std::string::npos) << Report().substr(0, 2000);
    EXPECT_NE(Report().find("Line:\t9"), std::string::npos) << Report().substr(0, 2000);

    const std::string finding =
        ReadBytes(std::string(ONDRIX_TEST_DATA) + "/../../fuzz/corpus/netlist/timeout-passed-parameter-itself");
    ASSERT_FALSE(finding.empty());
    EXPECT_EQ(Run(finding), 2) << Report();
    EXPECT_NE(Report().find("Illegal value '{G}'"), std::string::npos) << Report().substr(0, 2000);
}

// A fuzz finding: a .FUNC whose body calls it again with arguments that hold the call before, which an
// .ARRAY evaluates while the symbols are read (before their cycles are known). Each replacement read
// arguments as long as the text grown so far, until the growth limit: 27 s under the fuzzer. The
// expansion now stops at its budget of call text with the statement's message.
TEST_F(LongTextsBatch, RecursiveFunctionArgumentsAreRefused)
{
    const std::string finding = ReadBytes(std::string(ONDRIX_TEST_DATA) +
                                          "/../../fuzz/corpus/netlist/timeout-recursive-function-arguments");
    ASSERT_FALSE(finding.empty());
    EXPECT_EQ(Run(finding), 2) << Report();
    EXPECT_NE(Report().find("Error Statement too complex.\n\t.FUNC\tDBL(A,B)"), std::string::npos)
        << Report().substr(0, 2000);
}

} // namespace

// The circuit reader's fuzz finding of behavioural sources naming devices (each name once walked
// every part of the circuit): 200 subcircuit calls, each with its own R1 of k kilohms across 1 V,
// and a top-level R1 of 1 kilohm. Every I(R1) is the current of the R1 of its own scope.
TEST_F(LongTextsBatch, DeviceNamesOfExpressionsResolveInTheirScope)
{
    std::string circuit = "scoped device names\nV1 1 0 DC 1\nR1 1 0 1K\n";
    for (int k = 1; k <= 200; ++k)
        circuit += "X" + std::to_string(k) + " 1 B" + std::to_string(k) + " MIRROR PARAMS: RV=" + std::to_string(k) + "K\n";
    circuit += "E2 4 0 VALUE={I(R1)*1K}\nRL4 4 0 1K\n"
               ".SUBCKT MIRROR A B PARAMS: RV=1K\nR1 A 0 {RV}\nE1 B 0 VALUE={I(R1)*1K}\nRLB B 0 1K\n.ENDS\n"
               ".TRAN 1U 2U\n.PRINT TRAN V(4) V(B1) V(B7) V(B200)\n.END\n";
    ASSERT_EQ(Run(circuit), 0) << Report();
    const ValueTable table = ParseWaveformValues(Output());
    ASSERT_EQ(table.headers, (std::vector<std::string>{"T", "V(4)", "V(B1)", "V(B7)", "V(B200)"})) << Output();
    ASSERT_FALSE(table.rows.empty());
    for (const std::vector<double>& row : table.rows) {
        EXPECT_NEAR(row[1], 1.0, 1e-6);
        EXPECT_NEAR(row[2], 1.0, 1e-6);
        EXPECT_NEAR(row[3], 1.0 / 7.0, 1e-6);
        EXPECT_NEAR(row[4], 1.0 / 200.0, 1e-8);
    }
}
