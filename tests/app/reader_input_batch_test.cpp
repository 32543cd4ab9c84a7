// Hostile SPICE texts read by the built program through the batch road ("/D" lines): line ends of
// every kind, texts that are not a circuit, an unclosed .SUBCKT, symbols that expand without end,
// names longer than the reader keeps, parts defined twice and subcircuit pins named twice. A text
// that can be read gives the divider's values; one that cannot gives its message, the file and line
// where that helps, and exit status 2 with no table.
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

class ReaderInputBatch : public ::testing::Test {
protected:
    // Writes the circuit's bytes, runs them with a "/D" batch line and returns the exit code.
    int RunBytes(const std::string& bytes)
    {
        // A refused run leaves an earlier numeric output alone: each run starts without one.
        std::remove((dir / "circuit.DNO").c_str());
        WriteBytes(dir / "circuit.cir", bytes);
        WriteBytes(dir / "runs.bat", "circuit.cir /D\n");
        return testdoubles::RunBatchFile(dir, "runs.bat");
    }
    std::string Text(const std::string& name) const { return testdoubles::ReadText(dir, name); }
    std::string Output() const { return Text("circuit.DNO"); }
    std::string Report() const { return Text("runs.DOC") + Text("stderr.txt"); }
    bool ReportHas(const std::string& text) const { return Report().find(text) != std::string::npos; }
    std::vector<ValueTable> Tables() const { return ParseTables(Output()); }

    // The divider's output at V1 = 0, 1 and 2 V: the load ratio times the input.
    void ExpectDivider(double ratio)
    {
        const std::vector<ValueTable> tables = Tables();
        ASSERT_EQ(tables.size(), 1u) << Output() << Report();
        EXPECT_EQ(tables[0].Values("V1"), (std::vector<double>{0, 1, 2})) << Output();
        const std::vector<double> out = tables[0].Values("V(OUT)");
        ASSERT_EQ(out.size(), 3u) << Output();
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], ratio * static_cast<double>(i), 1e-6) << i;
    }
    // A refused text: exit 2, the message in the report, no values.
    void ExpectRefused(int code, const std::string& message)
    {
        EXPECT_EQ(code, 2) << Report();
        EXPECT_TRUE(ReportHas(message)) << message << "\n" << Report();
        EXPECT_TRUE(ReportHas("Total runs with Error/Warnings 1\n")) << Report();
        for (const ValueTable& table : Tables())
            EXPECT_TRUE(table.Values("V(OUT)").empty()) << Output();
    }

    TempDir dir;
};

// The divider as lines, and the same joined with a line end of choice.
const std::vector<std::string> kDividerLines = {
    "Divider",
    "V1 IN 0 DC 1",
    "* a comment line between the lines",
    "R1 IN OUT",
    "+ 1K ; the value on a continuation line",
    "R2 OUT 0 3K",
    ".DC V1 0 2 1",
    ".PRINT DC V(OUT)",
    ".END",
};

std::string Joined(const std::vector<std::string>& lines, const std::string& lineEnd)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + lineEnd;
    return text;
}

// LF, CR LF and CR alone end lines alike: a text written with CR-only line ends is read line by
// line, not as one title line.
TEST_F(ReaderInputBatch, EveryKindOfLineEndReadsTheSameCircuit)
{
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::Message() << "line end of " << std::string(lineEnd).size() << " characters, "
                                        << (lineEnd[0] == '\r' ? "CR first" : "LF"));
        ASSERT_EQ(RunBytes(Joined(kDividerLines, lineEnd)), 0) << Report();
        ExpectDivider(0.75);
    }
    // A UTF-8 byte-order mark before the title and a last line without its line end.
    std::string text = "\xEF\xBB\xBF" + Joined(kDividerLines, "\r");
    text.pop_back();
    ASSERT_EQ(RunBytes(text), 0) << Report();
    ExpectDivider(0.75);
}

// A schematic saved with a UTF-8 byte-order mark is the same schematic: the bundled loop-gain circuit's
// loop gain gives the same values with the mark as without it.
TEST_F(ReaderInputBatch, ASchematicWithAByteOrderMarkIsReadAsASchematic)
{
    const std::string schematic = ReadBytes(std::string(ONDRIX_EXAMPLES_DIR) + "/loop_gain.cir");
    ASSERT_NE(schematic.find("[Main]"), std::string::npos);
    std::vector<std::vector<std::vector<double>>> outputs;
    for (const std::string& bytes : {schematic, "\xEF\xBB\xBF" + schematic}) {
        WriteBytes(dir / "filter.cir", bytes);
        WriteBytes(dir / "runs.bat", "filter.cir /STABILITY\n");
        ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), 0) << Report();
        EXPECT_FALSE(ReportHas("Missing nodes")) << Report();
        const std::vector<ValueTable> tables = ParseTables(Text("filter.SNO"));
        ASSERT_FALSE(tables.empty()) << Text("filter.SNO");
        ASSERT_GT(tables[0].rows.size(), 10u);
        outputs.push_back(tables[0].rows);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

// An include file with CR-only line ends and a byte-order mark of its own reads like any other.
TEST_F(ReaderInputBatch, IncludeFileWithCarriageReturnLineEnds)
{
    WriteBytes(dir / "load.inc", "\xEF\xBB\xBF* the load\rR2 OUT 0\r+ 3K\r");
    ASSERT_EQ(RunBytes("Divider\nV1 IN 0 DC 1\nR1 IN OUT 1K\n.INC load.inc\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n"), 0)
        << Report();
    ExpectDivider(0.75);
}

// The divider in UTF-16, little-endian with its byte-order mark or big-endian without one.
std::string Utf16(const std::string& text, bool littleEndian, bool mark)
{
    std::string bytes = mark ? (littleEndian ? std::string("\xFF\xFE") : std::string("\xFE\xFF")) : std::string();
    for (char c : text) {
        if (littleEndian) {
            bytes += c;
            bytes += '\0';
        } else {
            bytes += '\0';
            bytes += c;
        }
    }
    return bytes;
}

// Texts that hold no circuit the reader can take are refused, each with its reason and the file.
TEST_F(ReaderInputBatch, TextsWithoutACircuitAreRefused)
{
    const std::string divider = Joined(kDividerLines, "\r\n");
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "The circuit file '"},
        {"blank lines only", "\n  \n\t\n", "The circuit file '"},
        {"UTF-16 with a mark", Utf16(divider, true, true), "' holds UTF-16 or binary text; save it as ASCII or UTF-8 text."},
        {"UTF-16 without a mark", Utf16(divider, false, false), "' holds UTF-16 or binary text; save it as ASCII or UTF-8 text."},
        {"title only", "Only a title\n", "' holds only its title line: there is no circuit to simulate."},
        {"title, comments and .END", "Title\n* nothing\n; at all\n\n.END\n", "' holds only its title line: there is no circuit to simulate."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(RunBytes(c.bytes), c.message);
        EXPECT_TRUE(ReportHas("circuit.cir")) << Report();
    }
    ExpectRefused(RunBytes(""), "The circuit file '" + (dir / "circuit.cir") + "' is empty.");
}

// An include file in UTF-16 is refused with its name, the including file and the line of its .INC.
TEST_F(ReaderInputBatch, IncludeFileInUtf16IsRefused)
{
    WriteBytes(dir / "load.inc", Utf16("R2 OUT 0 3K\n", true, true));
    ExpectRefused(RunBytes("Divider\nV1 IN 0 DC 1\nR1 IN OUT 1K\n.INC load.inc\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n"),
                  "load.inc' holds UTF-16 or binary text; save it as ASCII or UTF-8 text.");
    EXPECT_TRUE(ReportHas("Line:\t4")) << Report();
}

// A .SUBCKT without its .ENDS would take every line after it: the outermost open definition is
// named with its line, and nothing runs.
TEST_F(ReaderInputBatch, SubcircuitWithoutEndsIsReported)
{
    const struct {
        const char* text;
        const char* message;
        const char* line;
    } cases[] = {
        {"Unclosed\n.SUBCKT LOAD A B\nR9 A B 1K\nV1 IN 0 DC 1\nR1 IN OUT 1K\nR2 OUT 0 3K\n.DC V1 0 2 1\n"
         ".PRINT DC V(OUT)\n.END\n",
         "Missing .ENDS for .SUBCKT LOAD.", "Line:\t2"},
        {"Inner closed, outer open\nV1 IN 0 DC 1\n.SUBCKT OUTER A B\n.SUBCKT INNER C D\nR9 C D 1K\n.ENDS INNER\n"
         "R1 IN OUT 1K\nR2 OUT 0 3K\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n",
         "Missing .ENDS for .SUBCKT OUTER.", "Line:\t3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ExpectRefused(RunBytes(c.text), c.message);
        EXPECT_TRUE(ReportHas(c.line)) << Report();
    }
}

// A symbol that stands for itself, directly or through another, ends the run with its message.
TEST_F(ReaderInputBatch, RecursiveSymbolsFailTheRun)
{
    const char* definitions[] = {
        ".PARAM RLOAD={RLOAD+1}",
        ".DEFINE RLOAD {RLOAD}",
        ".PARAM RLOAD={RB*2}\n.PARAM RB={RLOAD/2}",
        ".DEFINE RLOAD {RB}\n.DEFINE RB {RLOAD}",
    };
    for (const char* definition : definitions) {
        SCOPED_TRACE(definition);
        ExpectRefused(RunBytes(std::string("Recursive load\n") + definition +
                               "\nV1 IN 0 DC 1\nR1 IN OUT 1K\nR2 OUT 0 {RLOAD}\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n"),
                      "Statement is Recursive.");
    }
}

// A .DEFINE symbol gives values, not model names: a part finds its model by the MODEL text as written,
// so a diode whose model is a symbol stops at its line, and the same symbol in a value runs (the
// divider with R2 = {RB} = 3K gives three quarters of the input).
TEST_F(ReaderInputBatch, SymbolsGiveValuesButNotModelNames)
{
    const std::string divider = "Divider\n.DEFINE RB 3K\n.DEFINE DM DMOD\n.MODEL DMOD D(IS=1E-14)\n"
                                "V1 IN 0 DC 1\nR1 IN OUT 1K\nR2 OUT 0 {RB}\n";
    const std::string tail = ".DC V1 0 2 1\n.PRINT DC V(OUT)\n.END\n";
    ASSERT_EQ(RunBytes(divider + tail), 0) << Report();
    ExpectDivider(0.75);
    ExpectRefused(RunBytes(divider + "D1 OUT 0 DM\n" + tail), "Missing model statement 'DM'.");
    EXPECT_TRUE(ReportHas("\tLine:\t8\n")) << Report();
}

// Symbols that each use the one before twice double their text with every line. Ten such lines are
// fine (P10 = 3 * 2^9 = 1536 ohms); sixty .DEFINE lines, or sixty .PARAM lines whose values also
// name something (*PI/PI, 1 exactly), pass the one expansion limit and end the run with a message
// instead of growing without end. Sixty plain .PARAM lines hold numbers and do not grow: P60 is
// 3 * 2^59 ohms.
TEST_F(ReaderInputBatch, DoublingSymbolsStopAtTheExpansionLimit)
{
    const auto doubling = [](const char* keyword, int count, const char* factor) {
        std::string text = "Doubling\n";
        const bool param = std::string(keyword) == ".PARAM";
        text += std::string(keyword) + (param ? " P1=3\n" : " P1 3\n");
        for (int i = 2; i <= count; ++i) {
            const std::string name = "P" + std::to_string(i);
            const std::string before = "P" + std::to_string(i - 1);
            text += std::string(keyword) + " " + name + (param ? "=" : " ") + "{" + before + "+" + before + factor +
                    "}\n";
        }
        return text + "V1 IN 0 DC 1\nR1 IN OUT 1K\nR2 OUT 0 {P" + std::to_string(count) +
               "}\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n";
    };
    struct Case {
        const char* keyword;
        const char* factor;
        bool sixtyRun;
    };
    for (const Case& c : {Case{".PARAM", "", true}, Case{".PARAM", "*PI/PI", false}, Case{".DEFINE", "", false}}) {
        SCOPED_TRACE(std::string(c.keyword) + c.factor);
        ASSERT_EQ(RunBytes(doubling(c.keyword, 10, c.factor)), 0) << Report();
        ExpectDivider(1536.0 / 2536.0);
        if (c.sixtyRun) {
            ASSERT_EQ(RunBytes(doubling(c.keyword, 60, c.factor)), 0) << Report();
            const double r2 = 3.0 * std::ldexp(1.0, 59);
            ExpectDivider(r2 / (1000.0 + r2));
        } else {
            ExpectRefused(RunBytes(doubling(c.keyword, 60, c.factor)), "Statement too complex.");
        }
    }
}

// Node and element names of up to 99 characters are kept whole; a longer one is refused with its
// line, the whole name and its length instead of being cut (the cut rest used to become the next
// field).
TEST_F(ReaderInputBatch, NamesLongerThanTheLimitAreRefusedNotCut)
{
    const std::string longest(99, 'N');
    // Two halves of R1 meet at a node of 99 characters: one node, so the divider is unchanged.
    ASSERT_EQ(RunBytes("Long node\nV1 IN 0 DC 1\nRA IN " + longest + " 400\nRB " + longest +
                       " OUT 600\nR2 OUT 0 3K\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n"),
              0)
        << Report();
    ExpectDivider(0.75);

    const std::string tooLong = longest + "X";
    const std::string farTooLong = longest + std::string(61, 'Y');
    const struct {
        const char* what;
        std::string text;
        std::string name;  // shown whole, with its length
    } cases[] = {
        {"node", "Long node\nV1 IN 0 DC 1\nRA IN " + tooLong + " 400\nRB " + tooLong +
                     " OUT 600\nR2 OUT 0 3K\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n", tooLong},
        {"node far beyond the limit", "Long node\nV1 IN 0 DC 1\nRA IN " + farTooLong +
                                          " 400\nR2 " + farTooLong + " 0 3K\n.DC V1 0 2 1\n.PRINT DC V(IN)\n",
         farTooLong},
        {"node of a dependent source", "Long node\nV1 IN 0 DC 1\nR1 IN OUT 1K\nE1 " + tooLong +
                                           " 0 OUT 0 2\nR2 OUT 0 3K\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n", tooLong},
        {"element", "Long name\nV1 IN 0 DC 1\nR1 IN OUT 1K\nR" + tooLong + " OUT 0 3K\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n",
         "R" + tooLong},
        {"element far beyond the limit", "Long name\nV1 IN 0 DC 1\nR1 IN OUT 1K\nR" + farTooLong +
                                             " OUT 0 3K\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n", "R" + farTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRefused(RunBytes(c.text), "The name '" + c.name + "' has " + std::to_string(c.name.size()) +
                                            " characters, more than the 99 a name may have.");
        EXPECT_TRUE(ReportHas("Line:\t")) << Report();
    }
}

// Two elements of one name in one scope are both simulated and named, with the lines of both, in
// the duplicate-parts warning; the same name in a subcircuit's own scope is no duplicate.
TEST_F(ReaderInputBatch, PartsDefinedTwiceAreNamedWithBothLines)
{
    // The two R2 lines load OUT in parallel: 1.5K against 1K gives 0.6 of the input.
    ASSERT_EQ(RunBytes("Twice\nV1 IN 0 DC 1\nR1 IN OUT 1K\nR2 OUT 0 3K\nR2 OUT 0 3K\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n"),
              0)
        << Report();
    ExpectDivider(0.6);
    EXPECT_TRUE(ReportHas("Duplicate definition of parts.")) << Report();
    EXPECT_TRUE(ReportHas("Part Name:\tR2\t\tLines:\tcircuit.cir:4, circuit.cir:5")) << Report();

    ASSERT_EQ(RunBytes("Own scope\nV1 IN 0 DC 1\nR1 IN OUT 1K\nX1 OUT 0 LOAD\n.SUBCKT LOAD A B\nR1 A B 3K\n.ENDS\n"
                       ".DC V1 0 2 1\n.PRINT DC V(OUT)\n"),
              0)
        << Report();
    ExpectDivider(0.75);
    EXPECT_FALSE(ReportHas("Duplicate definition of parts.")) << Report();
}

// A subcircuit pin named twice would tie two of the call's nodes together: it is refused, naming
// the pin and the subcircuit.
TEST_F(ReaderInputBatch, SubcircuitPinNamedTwiceIsRefused)
{
    const struct {
        const char* header;
        const char* message;
    } cases[] = {
        {".SUBCKT LOAD P P", "Pin P is named twice in .SUBCKT LOAD."},
        {".SUBCKT LOAD A B OPTIONAL: A=0", "Pin A is named twice in .SUBCKT LOAD."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        ExpectRefused(RunBytes(std::string("Pins\nV1 IN 0 DC 1\nR1 IN OUT 1K\nX1 OUT 0 LOAD\n") + c.header +
                               "\nR9 P 0 3K\n.ENDS\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n"),
                      c.message);
    }
}

// In the program's own dialect a capacitor may give its charge and an inductor its flux as an
// expression, with or without a plain value beside it: the element runs (at DC the capacitor is
// open, V(OUT) the divider's half, and the inductor a short, V(OUT) 0).
TEST_F(ReaderInputBatch, ChargeAndFluxExpressionsRun)
{
    const struct {
        const char* line;
        double out;   // V(OUT) at V1 = 2
    } cases[] = {{"C1 OUT 0 1N CHARGE={2N*V(C1)}", 1.0}, {"C1 OUT 0 CHARGE={2N*V(C1)}", 1.0},
                 {"L1 OUT 0 1M FLUX={2M*I(L1)}", 0.0}, {"L1 OUT 0 FLUX={2M*I(L1)}", 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(RunBytes(std::string("Charges\nV1 IN 0 DC 1\nR1 IN OUT 1K\nR2 OUT 0 1K\n") + c.line +
                           "\n.DC V1 0 2 1\n.PRINT DC V(OUT)\n.END\n;$SpiceType=ONDXSPICE"),
                  0)
            << Report();
        bool found = false;
        for (const ValueTable& table : Tables()) {
            const std::vector<double> out = table.Values("V(OUT)");
            if (out.size() != 3)
                continue;
            found = true;
            EXPECT_NEAR(out[2], c.out, 1e-9);
        }
        EXPECT_TRUE(found) << Output();
    }
}

} // namespace
