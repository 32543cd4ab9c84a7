// Macro calls of older circuit files in batch runs of the built program ("ondrix @file"):
//  - a 6.00 circuit whose two Macro parts call the macro AMP (a macro section of the circuit:
//    RA = {RIN} from IN to OUT, CA = {GAIN*1U} from OUT to ground, .PARAMETERS(GAIN=1, RIN)) in
//    their VALUE, "AMP(2,1K," and "AMP(,500", prints the table of its current-version twin, whose
//    parts carry FILE=AMP and the hidden attributes Param:GAIN and Param:RIN, within 1e-9; both
//    follow the closed form of the RC charge, 1 - exp(-t/tau) with tau = RIN*GAIN*1u (2 ms, and
//    0.5 ms with GAIN at its default 1), within 1e-3 of the 1 V step;
//  - a call of a macro that is nowhere stops its line with the missing-file message, exit code 2,
//    and the next line of the batch still runs;
//  - the same macro kept in a file of its own (AMP.MAC beside the circuit, opened as a schematic
//    document) prints the same table as the macro section; a macro file that holds a text circuit
//    stops its line with its message;
//  - a .MEASURE on a macro's text page or in its grid text measures each instance on its own
//    nodes (X1.name, X2.name), against the closed form of the RC charge; so does a measure block of
//    the page, each instance its own (rise times against tau*ln 9 and tau*ln 4), also in the
//    translated text read back; a macro statement the expansion does not carry out (.WARNING, .TR,
//    .INCLUDE, ...) stops its line, naming the statement, the macro and where it is written, exit
//    code 2, rather than running without it; output and stepping lines are noted as ignored;
//  - the element lines of a .SPICE block of the macro's page are parts of each instance (the table
//    of the circuit written flat as SPICE text within 1e-9, and of its translations read back);
//    conditional blocks choose for each instance by its own parameters (hand values of two RC
//    charges that differ by their branches; a translation writes one subcircuit per instance);
//    misplaced block lines stop the line with their messages at the page and line;
//  - a .MODEL on a macro's text page is each instance's model (a diode and a diode-connected MOSFET
//    against their hand values); an element line of a macro's text page stops its line; analysis
//    lines of a schematic's text pages are noted as ignored and a macro's .OPTIONS read as its grid
//    text's; a macro's .IC holds for each instance's node with the instance's parameters;
//  - the definitions of the circuit and of its macros (.define, .PARAM, .FUNC, on text pages and in
//    grid texts, in part values, a model parameter, a source's waveform, a nested macro) translate
//    into SPICE text of every dialect that our reader reads back, printing the schematic's table.
#include "reference_data.h"
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"
#include "batch_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ParseTables;
using valuetable::ValueTable;
using testdoubles::OnlyTable;

std::string MacroFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/cirfile/macro/" + name;
}

TEST(MacroCallBatch, AnOlderMacroCallRunsAsTheCurrentAttributes)
{
    TempDir dir;
    WriteBytes(dir / "amp_calls.cir", ReadBytes(MacroFixture("amp_calls.cir")));
    WriteBytes(dir / "amp_calls_600.cir", ReadBytes(MacroFixture("amp_calls_600.cir")));
    WriteBytes(dir / "runs.bat", "amp_calls.cir /T\namp_calls_600.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable current = OnlyTable(dir, "amp_calls.TNO");
    const ValueTable older = OnlyTable(dir, "amp_calls_600.TNO");
    ASSERT_EQ(current.rows.size(), 51u);
    ASSERT_EQ(older.headers, current.headers);
    ASSERT_EQ(older.rows.size(), current.rows.size());
    for (size_t r = 0; r < older.rows.size(); ++r)
        for (size_t c = 0; c < older.headers.size(); ++c) {
            const double a = older.rows[r][c];
            const double b = current.rows[r][c];
            EXPECT_LE(std::fabs(a - b), 1e-9 * std::max(std::fabs(b), 1e-15)) << "row " << r << " " << older.headers[c];
        }
    const std::vector<double> t = current.Values("T");
    const std::vector<double> out1 = current.Values("V(OUT1)");
    const std::vector<double> out2 = current.Values("V(OUT2)");
    ASSERT_EQ(out1.size(), t.size());
    ASSERT_EQ(out2.size(), t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_NEAR(out1[i], 1.0 - std::exp(-t[i] / 2e-3), 1e-3) << "t=" << t[i];
        EXPECT_NEAR(out2[i], 1.0 - std::exp(-t[i] / 0.5e-3), 1e-3) << "t=" << t[i];
    }
}

// Two analyses of one line generate the netlist twice: the second expansion of the macro sections
// starts afresh (the copies of the first stood beside it, and every macro met its .PARAMETERS twice).
TEST(MacroCallBatch, ASecondAnalysisOfTheLineExpandsTheMacrosAgain)
{
    TempDir dir;
    WriteBytes(dir / "amp_calls.cir", ReadBytes(MacroFixture("amp_calls.cir")));
    WriteBytes(dir / "runs.bat", "amp_calls.cir /T /A\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const std::string report = ReadText(dir, "runs.DOC");
    EXPECT_EQ(report.find("Multiple .Parameters"), std::string::npos) << report;
    // Both runs have the same three analog nodes: no part of the first expansion is left over.
    const std::vector<std::string> lines = {"amp_calls.cir   /T      3", "amp_calls.cir   /A      3"};
    for (const std::string& line : lines)
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    const ValueTable table = OnlyTable(dir, "amp_calls.TNO");
    ASSERT_EQ(table.rows.size(), 51u);
    const std::vector<double> t = table.Values("T");
    const std::vector<double> out1 = table.Values("V(OUT1)");
    ASSERT_EQ(out1.size(), t.size());
    for (size_t i = 0; i < t.size(); ++i)
        EXPECT_NEAR(out1[i], 1.0 - std::exp(-t[i] / 2e-3), 1e-3) << "t=" << t[i];
}

TEST(MacroCallBatch, ACallOfAMacroThatIsNowhereStopsItsLine)
{
    TempDir dir;
    std::string missing = ReadBytes(MacroFixture("amp_calls_600.cir"));
    const std::string call = "V=AMP(2,1K,";
    const size_t at = missing.find(call);
    ASSERT_NE(at, std::string::npos);
    missing.replace(at, call.size(), "V=NOWHERE(2,1K");
    WriteBytes(dir / "missing.cir", missing);
    WriteBytes(dir / "amp_calls.cir", ReadBytes(MacroFixture("amp_calls.cir")));
    WriteBytes(dir / "runs.bat", "missing.cir /T\namp_calls.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC") + ReadText(dir, "stderr.txt");
    EXPECT_NE(report.find("NOWHERE"), std::string::npos) << report;
    EXPECT_EQ(OnlyTable(dir, "amp_calls.TNO").rows.size(), 51u);
}

TEST(MacroCallBatch, AMacroInAFileOfItsOwnRunsAsTheMacroSection)
{
    TempDir dir;
    WriteBytes(dir / "amp_file_top.cir", ReadBytes(MacroFixture("amp_file_top.cir")));
    WriteBytes(dir / "AMP.MAC", ReadBytes(MacroFixture("AMP.MAC")));
    WriteBytes(dir / "amp_calls.cir", ReadBytes(MacroFixture("amp_calls.cir")));
    // The file is read once and its document kept: the second line opens it again from the cache.
    WriteBytes(dir / "runs.bat", "amp_file_top.cir /T\namp_calls.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const ValueTable section = OnlyTable(dir, "amp_calls.TNO");
    const ValueTable file = OnlyTable(dir, "amp_file_top.TNO");
    ASSERT_EQ(file.headers, section.headers);
    ASSERT_EQ(file.rows.size(), 51u);
    ASSERT_EQ(file.rows.size(), section.rows.size());
    for (size_t r = 0; r < file.rows.size(); ++r)
        for (size_t c = 0; c < file.headers.size(); ++c)
            EXPECT_LE(std::fabs(file.rows[r][c] - section.rows[r][c]), 1e-9 * std::max(std::fabs(section.rows[r][c]), 1e-15))
                << "row " << r << " " << file.headers[c];
    const std::vector<double> t = file.Values("T");
    const std::vector<double> out1 = file.Values("V(OUT1)");
    ASSERT_EQ(out1.size(), t.size());
    for (size_t i = 0; i < t.size(); ++i)
        EXPECT_NEAR(out1[i], 1.0 - std::exp(-t[i] / 2e-3), 1e-3) << "t=" << t[i];
}

TEST(MacroCallBatch, AMacroFileThatHoldsATextCircuitStopsItsLine)
{
    TempDir dir;
    WriteBytes(dir / "amp_file_top.cir", ReadBytes(MacroFixture("amp_file_top.cir")));
    WriteBytes(dir / "AMP.MAC", "amplifier as text\nRA IN OUT 1K\nCA OUT 0 1U\n.END\n");
    WriteBytes(dir / "amp_calls.cir", ReadBytes(MacroFixture("amp_calls.cir")));
    WriteBytes(dir / "runs.bat", "amp_file_top.cir /T\namp_calls.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC");
    EXPECT_NE(report.find("The macro file '" + (dir / "AMP.MAC") + "' is not a schematic circuit: a macro's content must be drawn."),
              std::string::npos)
        << report;
    EXPECT_EQ(OnlyTable(dir, "amp_calls.TNO").rows.size(), 51u);
}

// amp_calls.cir with its lines ending in LF alone.
std::string AmpCallsLf()
{
    std::string circuit = ReadBytes(MacroFixture("amp_calls.cir"));
    std::erase(circuit, '\r');
    return circuit;
}

// The macro section AMP of amp_calls.cir given a text page with the lines, or a grid text.
std::string WithMacroTextPage(const std::vector<std::string>& lines)
{
    std::string circuit = AmpCallsLf();
    const std::string macroPage = "[Page]\nIndex=0\nSection=1\nPrint=True\nEnable=True\nName=Main\n";
    const std::string textArea = "[Text Area]\nSection=0\nPage=1\n";
    const size_t page = circuit.find(macroPage);
    const size_t area = circuit.find(textArea);
    if (page == std::string::npos || area == std::string::npos || area < page)
        return {};
    std::string block = "\n[Text Area]\nSection=1\nPage=1\n";
    for (const std::string& line : lines)
        block += "Text=" + line + "\n";
    circuit.insert(area + textArea.size(), block);
    circuit.insert(page + macroPage.size(), "\n[Page]\nIndex=1\nSection=1\nType=Text\nPrint=True\nEnable=True\nName=Checks\n");
    return circuit;
}

std::string WithMacroGridText(const std::string& statement)
{
    std::string circuit = AmpCallsLf();
    const std::string sections = "[Section]\nIndex=0\n";
    const size_t at = circuit.find(sections);
    if (at == std::string::npos)
        return {};
    circuit.insert(at, "[Grid Text]\nText=\"" + statement + "\"\nPx=40,240\nSection=1\nGridSnap=True\n\n");
    return circuit;
}

// A statement the macro's texts cannot carry out stops the line rather than running without it; so
// does an element line of the macro's text page outside a .SPICE block, which makes no part (as on the
// circuit's own text page), so that the macro's part would vanish without a word. The lines of a
// .SUBCKT definition on the page are the definition's. A grid text holds one statement: the lines of
// a measure block, a .SPICE block or a conditional block belong on a text page.
TEST(MacroCallBatch, AStatementAMacroCannotRunStopsItsLine)
{
    enum Kind { kStatement, kElementLine, kBlockInGridText };
    struct Case {
        std::string circuit;
        std::string statement;
        std::string where;
        Kind kind = kStatement;
    };
    const std::string page = "text page 'Checks', line ";
    const std::string grid = "a grid text of '";
    const std::vector<Case> cases = {
        {WithMacroTextPage({"* a load", "R9 OUT 0 1k"}), "R9 OUT 0 1k", page + "2", kElementLine},
        {WithMacroTextPage({".SUBCKT LOAD A B", "R1 A B 1k", ".ENDS", "  x9 OUT 0 LOAD"}),
         "x9 OUT 0 LOAD", page + "4", kElementLine},
        // An element line after a closed block is outside it again.
        {WithMacroTextPage({".SPICE", "R8 OUT 0 10k", ".ENDSPICE", "R9 OUT 0 1k"}), "R9 OUT 0 1k",
         page + "4", kElementLine},
        {WithMacroGridText(".WARNING V(OUT)>2 too high"), ".WARNING V(OUT)>2 too high", grid},
        // Statements on one line of a grid text, separated by the byte 254, are each its own.
        {WithMacroGridText(".PARAM K=2\xFE .WARNING V(OUT)>2 too high"),
         ".WARNING V(OUT)>2 too high", grid},
        {WithMacroTextPage({".WARNING V(OUT)>2 too high"}), ".WARNING V(OUT)>2 too high",
         page + "1"},
        {WithMacroTextPage({".TR 1u 0"}), ".TR 1u 0", page + "1"},
        {WithMacroTextPage({".RELTOL 1m 0"}), ".RELTOL 1m 0", page + "1"},
        // The statements of a circuit's text that a macro's page does not read.
        {WithMacroTextPage({".INCLUDE models.lib"}), ".INCLUDE models.lib", page + "1"},
        {WithMacroTextPage({".define k 2", ".LOADOP"}), ".LOADOP", page + "2"},
        // A statement in a branch the instances take is read; one in a branch they pass over is
        // not.
        {WithMacroTextPage({".IF (GAIN > 0)", ".LOADOP", ".ENDIF"}), ".LOADOP", page + "2"},
        {WithMacroGridText(".BEGIN_MEASURE rise(a)"), ".BEGIN_MEASURE rise(a)", grid,
         kBlockInGridText},
        {WithMacroGridText(".SPICE"), ".SPICE", grid, kBlockInGridText},
        {WithMacroGridText(".IF (GAIN > 1)"), ".IF (GAIN > 1)", grid, kBlockInGridText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_FALSE(c.circuit.empty());
        TempDir dir;
        WriteBytes(dir / "checks.cir", c.circuit);
        WriteBytes(dir / "amp_calls.cir", ReadBytes(MacroFixture("amp_calls.cir")));
        WriteBytes(dir / "runs.bat", "checks.cir /T\namp_calls.cir /T\n");
        EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
        const std::string report = ReadText(dir, "runs.DOC");
        const std::string message =
            (c.kind == kElementLine ? "The element line '" : "The statement '") + c.statement + "' of the macro 'AMP' (";
        const std::string reason =
            c.kind == kElementLine ? "makes no part: the element lines of a text page are parts only inside a .SPICE block."
            : c.kind == kBlockInGridText
                ? "belongs on a text page: a grid text holds one statement, and measure blocks, .SPICE blocks and "
                  "conditional blocks run over the lines of a macro's text pages."
                : "cannot be run yet: a macro's texts give only their definitions, .PARAMETERS, .MEASURE, .MODEL, "
                  ".OPTIONS, .IC and .NODESET statements, and its text pages their measure blocks, .SPICE blocks and "
                  "conditional blocks.";
        const size_t at = report.find(message);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_NE(report.find(c.where, at), std::string::npos) << report;
        EXPECT_NE(report.find(reason, at), std::string::npos) << report;
        EXPECT_EQ(OnlyTable(dir, "amp_calls.TNO").rows.size(), 51u);
    }
    // The branch the instances pass over is not read: the run goes on.
    TempDir dir;
    WriteBytes(dir / "checks.cir", WithMacroTextPage({".IF (GAIN < 0)", ".LOADOP", "R9 OUT 0 1k", ".ENDIF"}));
    WriteBytes(dir / "runs.bat", "checks.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC");
}

// The value of the row of that name in the "Measurement Values" of a report; NaN when it is not there.
double MeasuredValue(const std::string& report, const std::string& name)
{
    const std::string row = "\n" + name + " ";
    const size_t at = report.find(row);
    return at == std::string::npos ? std::nan("") : std::atof(report.c_str() + at + row.size());
}

// The macro's measures are each instance's: X1 charges with tau = 2 ms, X2 with 0.5 ms, so the
// half-swing time is tau*ln 2 and the maximum over the 5 ms run is 1 - exp(-5 ms/tau).
TEST(MacroCallBatch, AMacroMeasureMeasuresEachInstance)
{
    const struct {
        const char* where;
        std::string circuit;
    } cases[] = {
        {"text page", WithMacroTextPage({"* the amplifier's checks", ".MEASURE TRAN th WHEN V(OUT)=0.5",
                                         ".meas tran vmax MAX V(OUT)"})},
        {"grid text", WithMacroGridText(".MEASURE TRAN th WHEN V(OUT)=0.5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_FALSE(c.circuit.empty());
        TempDir dir;
        WriteBytes(dir / "checks.cir", c.circuit);
        WriteBytes(dir / "runs.bat", "checks.cir /T\n");
        ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
        const std::string report = ReadText(dir, "checks.TNO");
        EXPECT_NEAR(MeasuredValue(report, "X1.th"), 2e-3 * std::log(2.0), 1e-3 * 2e-3) << report;
        EXPECT_NEAR(MeasuredValue(report, "X2.th"), 0.5e-3 * std::log(2.0), 1e-3 * 0.5e-3) << report;
        if (std::string(c.where) == "text page") {
            EXPECT_NEAR(MeasuredValue(report, "X1.vmax"), 1.0 - std::exp(-2.5), 1e-4) << report;
            EXPECT_NEAR(MeasuredValue(report, "X2.vmax"), 1.0 - std::exp(-10.0), 1e-4) << report;
        }
    }
}

// A macro's measure of a node the macro does not have stops its line with the instance named.
TEST(MacroCallBatch, AMacroMeasureOfAnUnknownNodeStopsItsLine)
{
    TempDir dir;
    WriteBytes(dir / "checks.cir", WithMacroGridText(".MEASURE TRAN bad MAX V(NOPE)"));
    WriteBytes(dir / "runs.bat", "checks.cir /T\n");
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
    const std::string report = ReadText(dir, "runs.DOC");
    EXPECT_NE(report.find("Can't find label 'NOPE'"), std::string::npos) << report;
    EXPECT_NE(report.find("X1 calls AMP"), std::string::npos) << report;
}

// The columns T, V(OUT1) and V(OUT2) of the one table that a transient line of the circuit prints, 51
// rows each, and its run report; no rows when the line failed or printed otherwise (the failure is
// recorded).
struct OutputColumns {
    std::vector<double> t;
    std::vector<double> out1;
    std::vector<double> out2;
    std::string report;
    std::string numericOutput;   // the whole numeric output file
};

OutputColumns RunTransient(const std::string& circuit, const std::vector<std::pair<std::string, std::string>>& besides = {})
{
    OutputColumns columns;
    TempDir dir;
    WriteBytes(dir / "checks.cir", circuit);
    for (const auto& [name, content] : besides)
        WriteBytes(dir / name, content);
    WriteBytes(dir / "runs.bat", "checks.cir /T\n");
    const int code = RunBatchFile(dir, "runs.bat");
    columns.report = ReadText(dir, "runs.DOC");
    EXPECT_EQ(code, kExitOk) << columns.report << ReadText(dir, "stderr.txt");
    if (code != kExitOk)
        return columns;
    columns.numericOutput = ReadText(dir, "checks.TNO");
    const ValueTable table = OnlyTable(dir, "checks.TNO");
    columns.t = table.Values("T");
    columns.out1 = table.Values("V(OUT1)");
    columns.out2 = table.Values("V(OUT2)");
    EXPECT_EQ(columns.t.size(), 51u);
    EXPECT_EQ(columns.out1.size(), columns.t.size());
    EXPECT_EQ(columns.out2.size(), columns.t.size());
    if (columns.t.size() != 51u || columns.out1.size() != columns.t.size() || columns.out2.size() != columns.t.size())
        columns.t.clear();
    return columns;
}

// Replaces the one occurrence of from in text by to; false when it is not there.
bool ReplaceOnce(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos)
        return false;
    text.replace(at, from.size(), to);
    return true;
}

// The text with the one occurrence of from replaced by to; empty when from is not there.
std::string MacroReplaced(std::string text, const std::string& from, const std::string& to)
{
    return ReplaceOnce(text, from, to) ? text : std::string();
}

// The capacitor CA of the macro AMP with its ground, as amp_calls.cir draws them.
const std::string kMacroCapacitor = "[Comp]\nName=Capacitor\nPx=128,80\nSection=1\n\n[Attr]\nON=16,-12,PART\nV=CA\nStyle=8192\n\n"
                                    "[Attr]\nON=16,10,CAPACITANCE\nV={GAIN*1U}\nStyle=8192\n\n[Comp]\nName=Ground\nPx=176,80\nSection=1\n";

// The circuit with the macro's capacitor replaced: a diode DA of model DMAC from OUT to ground.
std::string WithMacroDiode(std::string circuit)
{
    const std::string diode = "[Comp]\nName=Diode\nPx=128,80\nSection=1\n\n[Attr]\nON=16,-12,PART\nV=DA\nStyle=8192\n\n"
                              "[Attr]\nON=16,10,MODEL\nV=DMAC\nStyle=8192\n\n[Comp]\nName=Ground\nPx=176,80\nSection=1\n";
    return ReplaceOnce(circuit, kMacroCapacitor, diode) ? circuit : std::string();
}

// AMP.MAC with the diode DA of WithMacroDiode in place of its capacitor and a text page holding the
// lines.
std::string AmpFileWithDiode(const std::vector<std::string>& lines)
{
    std::string macro = ReadBytes(MacroFixture("AMP.MAC"));
    std::erase(macro, '\r');
    std::string capacitor = kMacroCapacitor;
    std::string diode = WithMacroDiode(kMacroCapacitor);
    for (std::string* part : {&capacitor, &diode})
        while (ReplaceOnce(*part, "Section=1\n", "")) {
        }
    if (diode.empty() || !ReplaceOnce(macro, capacitor, diode))
        return {};
    macro += "\n[Page]\nIndex=1\nSection=0\nType=Text\nPrint=True\nEnable=True\nName=Models\n\n[Text Area]\nSection=0\nPage=1\n";
    for (const std::string& line : lines)
        macro += "Text=" + line + "\n";
    return macro;
}

// The circuit with the macro's capacitor replaced by a diode-connected MOSFET MA of model NMAC (gate
// and drain on OUT, source and body grounded), and the step of V1 made 5 V.
std::string WithMacroMosfet(std::string circuit)
{
    const std::string mosfet = "[Comp]\nName=NMOS\nPx=128,80\nSection=1\n\n[Attr]\nON=16,-12,PART\nV=MA\nStyle=8192\n\n"
                               "[Attr]\nON=16,10,MODEL\nV=NMAC\nStyle=8192\n\n[Comp]\nName=Ground\nPx=152,104\nSection=1\n\n"
                               "[Comp]\nName=Ground\nPx=168,80\nSection=1\n";
    const std::string drain = "[Grid Text]\nText=\"OUT\"\nPx=152,56\nSection=1\nGridSnap=True\n\n[Section]\nIndex=0\n";
    if (!ReplaceOnce(circuit, kMacroCapacitor, mosfet) || !ReplaceOnce(circuit, "[Section]\nIndex=0\n", drain) ||
        !ReplaceOnce(circuit, "V=PULSE(0 1 0 1n 1n 10m 20m)", "V=PULSE(0 5 0 1n 1n 10m 20m)"))
        return {};
    return circuit;
}

// The voltage of a diode fed from vin through r: (vin - v)/r = is*(exp(v/vt) - 1), by Newton's method.
double DiodeVoltage(double vin, double r, double is, double vt)
{
    double v = 0.6;
    for (int i = 0; i < 100; ++i) {
        const double e = is * std::exp(v / vt);
        const double f = (vin - v) / r - (e - is);
        const double df = -1.0 / r - e / vt;
        v -= f / df;
    }
    return v;
}

// A model written on the macro's text page (of a macro section or of the macro's own file) is the
// macro's, as the same .MODEL in its grid text is: the part of each instance finds it and runs, and
// the two instances' models do not clash. Hand values once the 1 ns step has passed:
//  - diode DMAC (IS=1e-14, N=1, at 27 C so vt = k*300.15 K/q) fed with 1 V through RIN (X1 1K, X2 500):
//    (1 - v)/RIN = IS*(exp(v/vt) - 1), solved by Newton's method;
//  - diode-connected MOSFET NMAC (LEVEL=1, VTO=1, KP=2m, W = L) fed with 5 V: KP/2*(v - VTO)^2 =
//    (5 - v)/RIN, so v - VTO = (sqrt(1 + 2*KP*RIN*(5 - VTO)) - 1)/(KP*RIN): 2.5616 V for X1 and 3 V for X2.
// Both within 0.1 mV: the solution is a DC point reached by Newton's iterations.
TEST(MacroCallBatch, AModelOnTheMacroTextPageIsTheMacros)
{
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    auto diode = [&](double r) { return DiodeVoltage(1.0, r, 1e-14, vt); };
    auto mosfet = [](double r) { return 1.0 + (std::sqrt(1.0 + 2.0 * 2e-3 * r * 4.0) - 1.0) / (2e-3 * r); };
    const struct {
        const char* what;
        std::string circuit;
        double x1;
        double x2;
        std::string macroFile;   // AMP.MAC beside the circuit, when not empty
    } cases[] = {
        {"diode model on the text page, continued on a '+' line",
         WithMacroDiode(WithMacroTextPage({"* the amplifier's models", ".MODEL DMAC D(IS=1e-14", "+ N=1)"})), diode(1e3),
         diode(500.0), {}},
        {"the same model in a grid text", WithMacroDiode(WithMacroGridText(".MODEL DMAC D(IS=1e-14 N=1)")), diode(1e3),
         diode(500.0), {}},
        {"MOSFET model on the text page", WithMacroMosfet(WithMacroTextPage({".model NMAC NMOS(LEVEL=1 VTO=1 KP=2m)"})),
         mosfet(1e3), mosfet(500.0), {}},
        {"diode model on the text page of the macro's own file", ReadBytes(MacroFixture("amp_file_top.cir")), diode(1e3),
         diode(500.0), AmpFileWithDiode({".MODEL DMAC D(IS=1e-14 N=1)"})},
    };
    EXPECT_NEAR(mosfet(500.0), 3.0, 1e-12);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.circuit.empty());
        const OutputColumns run = RunTransient(
            c.circuit, c.macroFile.empty() ? std::vector<std::pair<std::string, std::string>>{}
                                           : std::vector<std::pair<std::string, std::string>>{{"AMP.MAC", c.macroFile}});
        for (size_t i = 0; i < run.t.size(); ++i) {
            if (run.t[i] < 1e-4)
                continue;
            EXPECT_NEAR(run.out1[i], c.x1, 1e-4) << "t=" << run.t[i];
            EXPECT_NEAR(run.out2[i], c.x2, 1e-4) << "t=" << run.t[i];
        }
    }
}

// A model of the macro's text page that cannot be read, or that its grid text defines as well, stops
// the line with its message.
TEST(MacroCallBatch, ABadModelOnTheMacroTextPageStopsItsLine)
{
    const struct {
        const char* what;
        std::string circuit;
        std::string message;
    } cases[] = {
        {"no model type", WithMacroDiode(WithMacroTextPage({"* models", ".MODEL DMAC"})),
         "The statement needs a model name and a model type."},
        {"defined twice", WithMacroDiode([] {
             std::string circuit = WithMacroTextPage({".MODEL DMAC D(IS=1e-14)"});
             const std::string sections = "[Section]\nIndex=0\n";
             ReplaceOnce(circuit, sections,
                         "[Grid Text]\nText=\".MODEL DMAC D(IS=2e-14)\"\nPx=40,240\nSection=1\nGridSnap=True\n\n" + sections);
             return circuit;
         }()),
         "Model 'DMAC' is defined more than once."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.circuit.empty());
        TempDir dir;
        WriteBytes(dir / "models.cir", c.circuit);
        WriteBytes(dir / "runs.bat", "models.cir /T\n");
        EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
        const std::string report = ReadText(dir, "runs.DOC");
        const size_t at = report.find(c.message);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_NE(report.find("Macro:\tX1 calls AMP", at), std::string::npos) << report;
    }
}

// A schematic takes its analyses from its analysis limits and its stepping from its stepping settings:
// an analysis, output or stepping line of the macro's text page (or grid text), or of the circuit's
// own, is reported as ignored and the run goes on with the limits' transient (the RC charges of both
// instances). A macro's .OPTIONS line is read as its grid text's is: the options a macro cannot set
// are reported as ignored.
TEST(MacroCallBatch, AnalysisAndOptionsLinesOfAMacroTextPageAreReported)
{
    std::string circuit = WithMacroTextPage(
        {".TRAN 1u 1m", ".ac dec 10 1 1k", ".OPTIONS RELTOL=1m", ".print tran V(OUT)", ".STEP RIN 1K 2K 1K", ".WATCH TRAN V(OUT)"});
    ASSERT_TRUE(ReplaceOnce(circuit, "[Text Area]\nSection=0\nPage=1\n",
                            "[Text Area]\nSection=0\nPage=1\nText=.OP\nText=.STEP V1 LIST 1 2\n"));
    ASSERT_TRUE(ReplaceOnce(circuit, "[Section]\nIndex=0\n",
                            "[Grid Text]\nText=\".PLOT TRAN V(OUT)\"\nPx=40,240\nSection=1\nGridSnap=True\n\n[Section]\nIndex=0\n"));
    const OutputColumns run = RunTransient(circuit);
    for (const char* notice :
         {"Ignored for schematic files: .TRAN 1U 1M", "Ignored for schematic files: .AC DEC 10 1 1K",
          "Ignored for schematic files: .OP", "Ignoring .options that are in Macro/Subckt.",
          "Ignored for schematic files: .PRINT TRAN V(OUT)", "Ignored for schematic files: .STEP RIN 1K 2K 1K",
          "Ignored for schematic files: .WATCH TRAN V(OUT)", "Ignored for schematic files: .PLOT TRAN V(OUT)",
          "Ignored for schematic files: .STEP V1 LIST 1 2"})
        EXPECT_NE(run.report.find(notice), std::string::npos) << notice << "\n" << run.report;
    ASSERT_EQ(run.t.size(), 51u);
    for (size_t i = 0; i < run.t.size(); ++i) {
        EXPECT_NEAR(run.out1[i], 1.0 - std::exp(-run.t[i] / 2e-3), 1e-3) << "t=" << run.t[i];
        EXPECT_NEAR(run.out2[i], 1.0 - std::exp(-run.t[i] / 0.5e-3), 1e-3) << "t=" << run.t[i];
    }
}

// A macro's .IC holds for each instance's own node, its value read with the instance's parameters:
// .IC V(OUT)={GAIN/4} starts X1 (GAIN=2) at 0.5 V and X2 (GAIN at its default 1) at 0.25 V, and each
// then charges towards the 1 V step, v = 1 - (1 - v0)*exp(-t/tau) with tau = 2 ms and 0.5 ms, within
// 1e-3 of the step. A .NODESET of the macro's node is an initial guess only: the RC charges as without
// it. The text page's and the grid text's are read alike.
TEST(MacroCallBatch, AMacroInitialConditionHoldsForEachInstance)
{
    const struct {
        const char* what;
        std::string circuit;
        double start1;
        double start2;
    } cases[] = {
        {".IC on the text page", WithMacroTextPage({"* the start", ".IC V(OUT)={GAIN/4}"}), 0.5, 0.25},
        {".IC in a grid text", WithMacroGridText(".IC V(OUT)={GAIN/4}"), 0.5, 0.25},
        {".NODESET on the text page", WithMacroTextPage({".NODESET V(OUT)=0.7"}), 0.0, 0.0},
        {".NODESET in a grid text", WithMacroGridText(".NODESET V(OUT)=0.7"), 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.circuit.empty());
        const OutputColumns run = RunTransient(c.circuit);
        for (size_t i = 0; i < run.t.size(); ++i) {
            EXPECT_NEAR(run.out1[i], 1.0 - (1.0 - c.start1) * std::exp(-run.t[i] / 2e-3), 1e-3) << "t=" << run.t[i];
            EXPECT_NEAR(run.out2[i], 1.0 - (1.0 - c.start2) * std::exp(-run.t[i] / 0.5e-3), 1e-3) << "t=" << run.t[i];
        }
    }
}

// A macro's initial condition of a node the macro does not have stops its line with the instance named.
TEST(MacroCallBatch, AMacroInitialConditionOfAnUnknownNodeStopsItsLine)
{
    for (const char* statement : {".IC V(NOPE)=1", ".NODESET V(NOPE)=1"}) {
        SCOPED_TRACE(statement);
        TempDir dir;
        WriteBytes(dir / "checks.cir", WithMacroTextPage({statement}));
        WriteBytes(dir / "runs.bat", "checks.cir /T\n");
        EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
        const std::string report = ReadText(dir, "runs.DOC");
        EXPECT_NE(report.find("Node not defined."), std::string::npos) << report;
        EXPECT_NE(report.find("NOPE"), std::string::npos) << report;
    }
}

// The rows of the "Measurement Values" of a report, their names upper-cased: a translated text names
// what the schematic names, in its reader's case.
std::map<std::string, double> MeasuredValues(const std::string& report)
{
    std::map<std::string, double> values;
    const size_t start = report.find("Measurement Values");
    if (start == std::string::npos)
        return values;
    std::istringstream in(report.substr(start));
    std::string heading;
    std::getline(in, heading);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Waveform Values", 0) == 0)
            break;
        const size_t blank = line.rfind(' ');
        if (blank == std::string::npos || line[0] == '=' || line[0] == '.')
            continue;
        std::string name = line.substr(0, blank);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        values[name] = std::atof(line.c_str() + blank + 1);
    }
    return values;
}

// The values of two tables agree within 1e-9 relative, column by column in their order (SPICE 2G
// text names its nodes by numbers).
void ExpectSameMacroValues(const ValueTable& a, const ValueTable& b)
{
    ASSERT_EQ(a.headers.size(), b.headers.size());
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (size_t r = 0; r < a.rows.size(); ++r)
        for (size_t c = 0; c < a.headers.size(); ++c)
            EXPECT_LE(std::fabs(a.rows[r][c] - b.rows[r][c]), 1e-9 * std::max(std::fabs(b.rows[r][c]), 1e-15))
                << "row " << r << " " << b.headers[c];
}

// The tables of two runs agree within 1e-9 relative, value by value.
void ExpectSameMacroTables(const ValueTable& a, const ValueTable& b)
{
    ASSERT_EQ(a.headers, b.headers);
    ExpectSameMacroValues(a, b);
}

// A measure block of the macro's text page is each instance's: X1 charges with tau = 2 ms, X2 with
// 0.5 ms, so the 10 %-90 % rise time is tau*ln 9 and the 20 %-80 % one tau*ln 4. The measures of the
// page and of the macro's grid text call it by its name; the call with the defaults and the call that
// gives them share one instance. Translated into our own dialect and HSPICE, the macro's subcircuit
// carries the block and the text read back by our reader measures the same.
TEST(MacroCallBatch, AMacroMeasureBlockMeasuresEachInstance)
{
    std::string circuit = WithMacroTextPage({"* the amplifier's checks", ".BEGIN_MEASURE risetime(sig, lo=0.1, hi=0.9)",
                                             "; the block's own measure", ".MEASURE TRAN risetime TRIG sig VAL=lo RISE=1",
                                             "+ TARG sig VAL=hi RISE=1", ".END_MEASURE",
                                             ".MEASURE TRAN r1 PARAM risetime(V(OUT))",
                                             ".MEASURE TRAN r2 PARAM risetime(V(OUT), 0.2, 0.8)"});
    ASSERT_TRUE(ReplaceOnce(circuit, "[Section]\nIndex=0\n",
                            "[Grid Text]\nText=\".MEASURE TRAN r3 PARAM risetime(V(OUT), 0.1, 0.9)\"\nPx=40,240\nSection=1\n"
                            "GridSnap=True\n\n[Section]\nIndex=0\n"));
    TempDir dir;
    WriteBytes(dir / "checks.cir", circuit);
    WriteBytes(dir / "runs.bat", "checks.cir /T\nchecks.cir /TRANSLATE \"ONDXSPICE\" \"checks_own.ckt\"\nchecks_own.ckt /T\n"
                                 "checks.cir /TRANSLATE \"HSPICE\" \"checks_h.ckt\"\nchecks_h.ckt /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const std::map<std::string, double> schematic = MeasuredValues(ReadText(dir, "checks.TNO"));
    const struct {
        const char* name;
        double value;
    } expected[] = {
        {"X1.R1", 2e-3 * std::log(9.0)}, {"X1.R2", 2e-3 * std::log(4.0)}, {"X1.R3", 2e-3 * std::log(9.0)},
        {"X2.R1", 0.5e-3 * std::log(9.0)}, {"X2.R2", 0.5e-3 * std::log(4.0)}, {"X2.R3", 0.5e-3 * std::log(9.0)},
    };
    for (const auto& e : expected) {
        ASSERT_EQ(schematic.count(e.name), 1u) << e.name << "\n" << ReadText(dir, "checks.TNO");
        EXPECT_NEAR(schematic.at(e.name), e.value, 1e-3 * e.value) << e.name;
    }
    // One instance per instance of the macro and distinct call: r1 and r3 share theirs.
    for (const char* call : {"X1.RISETIME(V(OUT),0.1,0.9)", "X1.RISETIME(V(OUT),0.2,0.8)", "X2.RISETIME(V(OUT),0.1,0.9)",
                             "X2.RISETIME(V(OUT),0.2,0.8)"})
        EXPECT_EQ(schematic.count(call), 1u) << call << "\n" << ReadText(dir, "checks.TNO");
    EXPECT_EQ(schematic.size(), 10u) << ReadText(dir, "checks.TNO");
    for (const char* text : {"checks_own", "checks_h"}) {
        SCOPED_TRACE(text);
        const std::string written = ReadText(dir, std::string(text) + ".ckt");
        EXPECT_NE(written.find(".BEGIN_MEASURE risetime(sig, lo=0.1, hi=0.9)"), std::string::npos) << written;
        const std::map<std::string, double> translated = MeasuredValues(ReadText(dir, std::string(text) + ".TNO"));
        for (const auto& e : expected) {
            ASSERT_EQ(translated.count(e.name), 1u) << e.name << "\n" << ReadText(dir, std::string(text) + ".TNO");
            EXPECT_NEAR(translated.at(e.name), schematic.at(e.name), 1e-9 * schematic.at(e.name)) << e.name;
        }
    }
}

// The macro AMP with SPICE lines on its text page: RB from the pin OUT to a node MID of the macro's
// own, CB from MID to ground, RD from the pin IN to OUT (its line continued on a '+' line), all valued
// by the instance's parameters. Each instance gets its own parts and its own MID; the run prints the
// table of the same circuit written flat as SPICE text within 1e-9, and so does the macro translated
// into our own dialect and PSpice, read back by our reader.
constexpr const char* kFlatSpiceBlocks =
    "amp_calls flat\n"
    "V1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\n"
    "RA1 IN OUT1 1K\nCA1 OUT1 0 2U\nRB1 OUT1 MID1 5K\nCB1 MID1 0 1U\nRD1 IN OUT1 4K\n"
    "RA2 IN OUT2 500\nCA2 OUT2 0 1U\nRB2 OUT2 MID2 2.5K\nCB2 MID2 0 0.5U\nRD2 IN OUT2 2K\n"
    ".TRAN 100u 5m 0 10u\n"
    ".PRINT TRAN V(OUT1) V(OUT2)\n"
    ".END\n";

// Runs checks.cir of the folder, the flat text as flat.cir, then the further batch lines; the
// schematic's table, which has five nodes (IN, OUT1, OUT2 and one of the macro's own per instance)
// and prints the flat circuit's table within 1e-9.
ValueTable RunAsTheFlatCircuit(const TempDir& dir, const char* flat, const std::string& furtherLines)
{
    WriteBytes(dir / "flat.cir", flat);
    WriteBytes(dir / "runs.bat", "checks.cir /T\nflat.cir /T\n" + furtherLines);
    EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const std::string report = ReadText(dir, "runs.DOC");
    EXPECT_NE(report.find("checks.cir   /T      5"), std::string::npos) << report;
    const ValueTable schematic = OnlyTable(dir, "checks.TNO");
    ExpectSameMacroTables(schematic, OnlyTable(dir, "flat.TNO"));
    return schematic;
}

TEST(MacroCallBatch, AMacroSpiceBlockRunsAsTheFlatCircuit)
{
    TempDir dir;
    WriteBytes(dir / "checks.cir", WithMacroTextPage({"* the amplifier's load", ".SPICE", "* a node of the macro's own",
                                                      "RB OUT MID {RIN*5}", "CB MID 0 {GAIN*0.5U}", "RD IN", "+ OUT {RIN*4}",
                                                      ".ENDSPICE"}));
    const ValueTable schematic = RunAsTheFlatCircuit(dir, kFlatSpiceBlocks,
                                                     "checks.cir /TRANSLATE \"ONDXSPICE\" \"checks_own.ckt\"\nchecks_own.ckt /T\n"
                                                     "checks.cir /TRANSLATE \"PSPICE\" \"checks_p.ckt\"\nchecks_p.ckt /T\n");
    ASSERT_EQ(schematic.rows.size(), 51u);
    for (const char* text : {"checks_own.TNO", "checks_p.TNO"}) {
        SCOPED_TRACE(text);
        ExpectSameMacroTables(OnlyTable(dir, text), schematic);
    }
}

// The macro AMP with a subcircuit LOAD defined on its text page and called by the X line of its .SPICE
// block with the instance's parameters: X1 (GAIN=2, RIN=1K) loads OUT through 5K into 1 uF, X2
// (GAIN=1, RIN=500) through 2.5K into 0.5 uF, each with a node M of its own. The run prints the table
// of the same circuit written flat as SPICE text within 1e-9 (the call was not found before: "Can't
// find subckt LOAD."); every dialect's translation (LOAD copied as the page writes it) reads back to the
// same table within 1e-9; and the SPICE3 text run by ngspice-39 (data/cirfile/macro/load_spice3.ref,
// made by make_load_reference.sh) agrees with it within 0.5 % of each column's swing.
constexpr const char* kFlatSubcktLoad =
    "amp_calls flat\n"
    "V1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\n"
    "RA1 IN OUT1 1K\nCA1 OUT1 0 2U\nRL1 OUT1 M1 5K\nCL1 M1 0 1U\n"
    "RA2 IN OUT2 500\nCA2 OUT2 0 1U\nRL2 OUT2 M2 2.5K\nCL2 M2 0 0.5U\n"
    ".TRAN 100u 5m 0 10u\n"
    ".PRINT TRAN V(OUT1) V(OUT2)\n"
    ".END\n";

TEST(MacroCallBatch, ASpiceBlockCallsASubcircuitOfItsTextPage)
{
    TempDir dir;
    WriteBytes(dir / "checks.cir", WithMacroTextPage({"* the amplifier's load, a subcircuit of the page",
                                                      ".SUBCKT LOAD A B PARAMS: R=1K C=1U", "RL A M {R}", "CL M B {C}",
                                                      ".ENDS", ".SPICE", "XL OUT 0 LOAD PARAMS: R={RIN*5} C={GAIN*0.5U}",
                                                      ".ENDSPICE"}));
    const std::vector<std::string> dialects = {"ONDXSPICE", "PSPICE", "SPICE3", "HSPICE", "SPICE2G"};
    std::string translations;
    for (const std::string& dialect : dialects)
        translations += "checks.cir /TRANSLATE \"" + dialect + "\" \"c_" + dialect + ".ckt\"\nc_" + dialect + ".ckt /T\n";
    const ValueTable schematic = RunAsTheFlatCircuit(dir, kFlatSubcktLoad, translations);
    ASSERT_EQ(schematic.rows.size(), 51u);
    for (const std::string& dialect : dialects) {
        SCOPED_TRACE(dialect);
        const std::string text = ReadText(dir, "c_" + dialect + ".ckt");
        EXPECT_NE(text.find(".SUBCKT LOAD A B PARAMS: R=1K C=1U\nRL A M {R}\nCL M B {C}\n.ENDS\n"), std::string::npos) << text;
        ExpectSameMacroValues(OnlyTable(dir, "c_" + dialect + ".TNO"), schematic);
    }
    const std::vector<std::vector<double>> ngspice = referencedata::Reference("cirfile/macro", "load_spice3.ref");
    ASSERT_EQ(ngspice.size(), schematic.rows.size());
    for (size_t c = 1; c < schematic.headers.size(); ++c) {
        const std::vector<double> column = schematic.Values(schematic.headers[c]);
        const auto [low, high] = std::minmax_element(column.begin(), column.end());
        for (size_t r = 0; r < ngspice.size(); ++r) {
            ASSERT_EQ(ngspice[r].size(), schematic.headers.size());
            EXPECT_NEAR(ngspice[r][0], schematic.rows[r][0], 1e-12);
            EXPECT_NEAR(ngspice[r][c], schematic.rows[r][c], 0.005 * (*high - *low)) << "row " << r << " " << schematic.headers[c];
        }
    }
}

// An X line of a macro's .SPICE block whose subcircuit neither the page nor a library defines, or that
// passes a parameter the page's definition does not declare (the message at the page's line), stops
// its line (exit code 2); the next line of the batch still runs.
TEST(MacroCallBatch, ASpiceBlockCallThatItsSubcircuitCannotTakeStopsItsLine)
{
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::string message;
        std::string place;
    } cases[] = {
        {"no definition", {".SPICE", "XL OUT 0 NOWHERE", ".ENDSPICE"}, "Error Can't find subckt NOWHERE.\n", ""},
        {"parameter not declared", {".SUBCKT LOAD A B", "RL A B 1K", ".ENDS", ".SPICE", "XL OUT 0 LOAD PARAMS: R=2", ".ENDSPICE"},
         "Error Not a SUBCKT param R.\n", "\tLine:\t5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir / "checks.cir", WithMacroTextPage(c.lines));
        WriteBytes(dir / "amp_calls.cir", ReadBytes(MacroFixture("amp_calls.cir")));
        WriteBytes(dir / "runs.bat", "checks.cir /T\namp_calls.cir /T\n");
        EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
        const std::string report = ReadText(dir, "runs.DOC");
        const size_t at = report.find("checks.cir " + c.message);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_NE(report.find(c.place, at), std::string::npos) << report;
        EXPECT_EQ(OnlyTable(dir, "amp_calls.TNO").rows.size(), 51u);
    }
}

// Conditional blocks of the macro's text page choose for each instance by its own parameters: X1
// (GAIN=2, RIN=1K) takes CUNIT = 2U, so CA = 4 uF charges through 1K with tau = 4 ms, and measures
// th, the half-swing time tau*ln 2; X2 (GAIN=1, RIN=500) takes CUNIT = 1U and the SPICE block of
// its branch, RB = 5K from OUT to ground: it charges to 10/11 V with tau = (500 || 5K)*1u, and
// measures its final value vend. A nested block chooses by a definition above it.
TEST(MacroCallBatch, AMacroConditionalBlockChoosesByEachInstancesParameters)
{
    std::string circuit = WithMacroTextPage({".IF (GAIN > 1)", ".define CUNIT 2U", ".ELSE", ".define CUNIT 1U", ".ENDIF",
                                             ".IF (RIN < 800)", ".SPICE", "RB OUT 0 {RIN*10}", ".ENDSPICE",
                                             ".MEASURE TRAN vend MAX V(OUT)", ".ELIF (CUNIT > 1.5U)",
                                             ".IF (CUNIT < 1)", ".MEASURE TRAN th WHEN V(OUT)=0.5", ".ENDIF", ".ELSE",
                                             ".MEASURE TRAN never MAX V(OUT)", ".ENDIF"});
    ASSERT_TRUE(ReplaceOnce(circuit, "V={GAIN*1U}", "V={GAIN*CUNIT}"));
    const OutputColumns run = RunTransient(circuit);
    ASSERT_EQ(run.t.size(), 51u);
    const double tau2 = 500.0 * 5e3 / 5.5e3 * 1e-6;
    for (size_t i = 0; i < run.t.size(); ++i) {
        EXPECT_NEAR(run.out1[i], 1.0 - std::exp(-run.t[i] / 4e-3), 1e-3) << "t=" << run.t[i];
        EXPECT_NEAR(run.out2[i], 10.0 / 11.0 * (1.0 - std::exp(-run.t[i] / tau2)), 1e-3) << "t=" << run.t[i];
    }
    const std::map<std::string, double> measured = MeasuredValues(run.numericOutput);
    EXPECT_EQ(measured.size(), 2u) << run.numericOutput;
    ASSERT_EQ(measured.count("X1.TH"), 1u) << run.numericOutput;
    ASSERT_EQ(measured.count("X2.VEND"), 1u) << run.numericOutput;
    EXPECT_NEAR(measured.at("X1.TH"), 4e-3 * std::log(2.0), 1e-3 * 4e-3);
    EXPECT_NEAR(measured.at("X2.VEND"), 10.0 / 11.0 * (1.0 - std::exp(-5e-3 / tau2)), 1e-4);
}

// The SPICE translation of a macro whose conditional blocks choose differently for its two instances
// writes one subcircuit for each (AMP for X1, AMP_2 for X2 with its branch's RB and measure); the text
// read back by our reader prints the schematic's table within 1e-9 and measures the same.
TEST(MacroCallBatch, AMacroThatChoosesByItsParametersTranslatesPerInstance)
{
    TempDir dir;
    WriteBytes(dir / "checks.cir", WithMacroTextPage({".IF (RIN < 800)", ".SPICE", "RB OUT 0 {RIN*10}", ".ENDSPICE",
                                                      ".MEASURE TRAN vend MAX V(OUT)", ".ELSE",
                                                      ".MEASURE TRAN th WHEN V(OUT)=0.5", ".ENDIF"}));
    WriteBytes(dir / "runs.bat", "checks.cir /T\nchecks.cir /TRANSLATE \"ONDXSPICE\" \"checks_own.ckt\"\nchecks_own.ckt /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    const std::string written = ReadText(dir, "checks_own.ckt");
    for (const char* line : {"X1 IN OUT1 AMP ", "X2 IN OUT2 AMP_2 ", ".SUBCKT AMP IN OUT", ".SUBCKT AMP_2 IN OUT"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
    ExpectSameMacroTables(OnlyTable(dir, "checks_own.TNO"), OnlyTable(dir, "checks.TNO"));
    const std::map<std::string, double> schematic = MeasuredValues(ReadText(dir, "checks.TNO"));
    const std::map<std::string, double> translated = MeasuredValues(ReadText(dir, "checks_own.TNO"));
    ASSERT_EQ(schematic.size(), 2u) << ReadText(dir, "checks.TNO");
    for (const auto& [name, value] : schematic) {
        ASSERT_EQ(translated.count(name), 1u) << name << "\n" << ReadText(dir, "checks_own.TNO");
        EXPECT_NEAR(translated.at(name), value, 1e-9 * value) << name;
    }
    EXPECT_NEAR(schematic.at("X1.TH"), 2e-3 * std::log(2.0), 1e-3 * 2e-3);
}

// A misplaced line of a block, or a definition that does not read, on the macro's text page stops the
// line with its message at the page and line (exit code 2), and the next line of the batch still runs.
TEST(MacroCallBatch, AMisplacedBlockLineOrABadDefinitionOfAMacroTextPageStopsItsLine)
{
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::string message;
        std::string line;
    } cases[] = {
        {"unclosed .SPICE", {"* the load", ".SPICE", "R9 OUT 0 1k"},
         "There is no corresponding .EndSpice statement for the specified .Spice statement.", "2"},
        {"nested .SPICE", {".SPICE", "R9 OUT 0 1k", ".SPICE", ".ENDSPICE"},
         "A .Spice statement is not allowed to be nested within another .Spice statement.", "3"},
        {".ENDSPICE without .SPICE", {"* the load", ".ENDSPICE"}, ".EndSpice found with no matching .Spice.", "2"},
        {".ENDSPICE inside a .SUBCKT", {".SPICE", ".SUBCKT LOAD A B", "R1 A B 1k", ".ENDSPICE", ".ENDS", ".ENDSPICE"},
         "The .EndSpice not allowed in a .Subckt.", "4"},
        {"element line of a block that makes no part", {".SPICE", "R9 OUT", ".ENDSPICE"}, "Missing nodes.", "2"},
        {"unclosed measure block", {".BEGIN_MEASURE b(a)", ".MEAS TRAN b MAX a"},
         "The .BEGIN_MEASURE is missing the corresponding .END_MEASURE.", "1"},
        {"other statement in a measure block", {".BEGIN_MEASURE b(a)", ".define k 2", ".END_MEASURE"},
         "Only .Measure statements are allowed in a .BEGIN_MEASURE / .END_MEASURE block.", "2"},
        {"measure block inside a block", {".BEGIN_MEASURE a(x)", ".BEGIN_MEASURE b(y)", ".END_MEASURE", ".END_MEASURE"},
         "Only .Measure statements are allowed in a .BEGIN_MEASURE / .END_MEASURE block.", "2"},
        {".END_MEASURE without a block", {"* checks", ".END_MEASURE"},
         "The .END_MEASURE is missing the corresponding .BEGIN_MEASURE.", "2"},
        {"block name used twice in the level",
         {".BEGIN_MEASURE b(a)", ".MEAS TRAN b MAX a", ".END_MEASURE", ".BEGIN_MEASURE b(a)", ".MEAS TRAN b MIN a",
          ".END_MEASURE"},
         "The NAME in a .BEGIN_MEASURE statement is already used in another statement.", "4"},
        {"block without its own measure", {".BEGIN_MEASURE b(a)", ".MEAS TRAN c MAX a", ".END_MEASURE", ".MEAS TRAN x PARAM b(V(OUT))"},
         "The name specified in the .BEGIN_MEASURE line must be present in the block.", "1"},
        {"missing .ENDIF", {".IF (GAIN > 1)", ".define k 2"}, "A .ENDIF statement is missing for a .IF condition.", "2"},
        {"stray .ELSE", {".ELSE"}, "An unexpected .ELSE has been found.", "1"},
        {"stray .ENDIF", {".define k 2", ".ENDIF"}, "An unexpected .ENDIF has been found.", "2"},
        {"condition that does not evaluate", {".IF (NOSUCH > 1)", ".ENDIF"}, "Unknown identifier 'NOSUCH'", "1"},
        {".PARAM without its value", {"* values", ".PARAM CUNIT="}, "Expecting '<value>'.", "2"},
        {".PARAM with an open brace", {"* values", ".PARAM CUNIT={2U"}, "Expecting '}'.", "2"},
        {".PARAM of a name that is none", {"* values", ".PARAM 9X=2"}, "Illegal character in .PARAM identifier", "2"},
        {".FUNC whose argument list does not close", {"* values", ".FUNC F(X {X}"}, "Expecting ')'.", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir / "checks.cir", WithMacroTextPage(c.lines));
        WriteBytes(dir / "amp_calls.cir", ReadBytes(MacroFixture("amp_calls.cir")));
        WriteBytes(dir / "runs.bat", "checks.cir /T\namp_calls.cir /T\n");
        EXPECT_EQ(RunBatchFile(dir, "runs.bat"), kExitErrors);
        const std::string report = ReadText(dir, "runs.DOC");
        const size_t at = report.find("checks.cir Error " + c.message);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_NE(report.find("File:\t" + (dir / "checks.cir"), at), std::string::npos) << report;
        EXPECT_NE(report.find("Line:\t" + c.line + "\n", at), std::string::npos) << report;
        EXPECT_EQ(OnlyTable(dir, "amp_calls.TNO").rows.size(), 51u);
    }
}

// amp_calls.cir with the lines on the circuit's own text page.
std::string WithCircuitTextPage(const std::vector<std::string>& lines)
{
    std::string page = "[Text Area]\nSection=0\nPage=1\n";
    for (const std::string& line : lines)
        page += "Text=" + line + "\n";
    return MacroReplaced(AmpCallsLf(), "[Text Area]\nSection=0\nPage=1\n", page);
}

// The circuit with the macro's capacitor CA of value {GAIN*1U} made {GAIN*CUNIT}.
std::string WithUnitCapacitance(const std::string& circuit)
{
    return MacroReplaced(circuit, "V={GAIN*1U}", "V={GAIN*CUNIT}");
}

// amp_calls.cir whose macro AMP holds, in place of its capacitor CA, the call XC of a second macro
// section CAP (pin IN on AMP's OUT, pin OUT grounded) that passes CG={GAIN}; CAP is the capacitor CB
// of value {CG*CUNIT} between its pins, with .PARAMETERS(CG=1) and a text page that defines CUNIT as
// 2U. So each instance of AMP charges through RIN into GAIN*2 uF.
std::string WithNestedMacro()
{
    std::string circuit = AmpCallsLf();
    const std::string call =
        "[Comp]\nName=Macro\nPx=128,80\nSection=1\n\n[Attr]\nON=12,16,PART\nV=XC\nStyle=8192\n\n[Attr]\nON=12,30,FILE\n"
        "V=CAP\nStyle=8192\n\n[Attr]\nON=12,44,Param:CG\nV={GAIN}\nStyle=0\n\n[Comp]\nName=Ground\nPx=128,96\nSection=1\n\n"
        "[Comp]\nName=Capacitor\nPx=80,80\nSection=2\n\n[Attr]\nON=16,-12,PART\nV=CB\nStyle=8192\n\n[Attr]\n"
        "ON=16,10,CAPACITANCE\nV={CG*CUNIT}\nStyle=8192\n";
    const std::string texts = "[Grid Text]\nText=\"IN\"\nPx=80,80\nSection=2\nGridSnap=True\n\n[Grid Text]\nText=\"OUT\"\n"
                              "Px=128,80\nSection=2\nGridSnap=True\n\n[Grid Text]\nText=\".PARAMETERS(CG=1)\"\nPx=40,200\n"
                              "Section=2\nGridSnap=True\n\n[Section]\nIndex=0\n";
    const std::string section = "[Section]\nIndex=1\nName=\"AMP\"\nType=Macro\nEnable=True\n";
    const std::string pages = "[Page]\nIndex=0\nSection=2\nPrint=True\nEnable=True\nName=Main\n\n[Page]\nIndex=1\nSection=2\n"
                              "Type=Text\nPrint=True\nEnable=True\nName=Values\n\n[Text Area]\nSection=2\nPage=1\n"
                              "Text=.define CUNIT 2U\n\n[Text Area]\nSection=0\nPage=1\n";
    if (!ReplaceOnce(circuit, kMacroCapacitor, call) || !ReplaceOnce(circuit, "[Section]\nIndex=0\n", texts) ||
        !ReplaceOnce(circuit, section, section + "\n[Section]\nIndex=2\nName=\"CAP\"\nType=Macro\nEnable=True\n") ||
        !ReplaceOnce(circuit, "[Text Area]\nSection=0\nPage=1\n", pages))
        return {};
    return circuit;
}

// The output of instance 1 or 2 at time t, as a hand calculation gives it.
using HandValue = std::function<double(double t, int instance)>;

// The RC charge amplitude*(1 - exp(-t/tau)) of each instance.
HandValue Charge(double tau1, double tau2, double amplitude)
{
    return [=](double t, int instance) { return amplitude * (1.0 - std::exp(-t / (instance == 1 ? tau1 : tau2))); };
}

// The definitions of a schematic and of its macros (.define, .PARAM, .FUNC; on a text page or in a
// grid text; used in braces, bare, in a model parameter, in a source's waveform, in a nested macro)
// are the level's where they are written (the text of a macro's page is handed to its level: CA =
// {GAIN*CUNIT} with CUNIT = 2U charges X1 with tau = 1K*2*2u = 4 ms and X2 with 500*1*2u = 1 ms),
// and they translate into SPICE text that our own reader reads back: in every dialect the translated text
// prints the schematic's table within 1e-9. The schematic itself follows its hand values: the RC
// charge of each instance, X1 (GAIN=2, RIN=1K) and X2 (GAIN=1, RIN=500), tau = RIN*C, within 1e-3
// of the amplitude; the diode DMAC whose IS is a .define (1e-14, N=1, 27 C) fed with 1 V through
// RIN, (1 - v)/RIN = IS*(exp(v/vt) - 1), within 0.1 mV once the 1 ns step has passed.
TEST(MacroCallBatch, DefinitionsTranslateIntoTextThatReadsBackInEveryDialect)
{
    const double vt = 1.380649e-23 * 300.15 / 1.602176634e-19;
    const std::string modelled = WithMacroDiode(WithMacroTextPage({".define ISAT 1E-14", ".MODEL DMAC D(IS={ISAT})"}));
    const HandValue diode = [vt](double t, int instance) {
        return t > 0 ? DiodeVoltage(1.0, instance == 1 ? 1e3 : 500.0, 1e-14, vt) : 0.0;
    };
    const std::string pulse = "V=PULSE(0 1 0 1n 1n 10m 20m)";
    const std::string sourced = MacroReplaced(WithCircuitTextPage({".define VHI 2"}), pulse, "V=PULSE(0 {VHI} 0 1n 1n 10m 20m)");
    const std::string bareSourced = MacroReplaced(WithCircuitTextPage({".define VHI 2"}), pulse, "V=PULSE(0 VHI 0 1n 1n 10m 20m)");
    const std::string chained = MacroReplaced(WithMacroTextPage({".define CUNIT 2U", ".define CVAL GAIN*CUNIT"}), "V={GAIN*1U}", "V=CVAL");
    const std::string function = MacroReplaced(WithMacroTextPage({".FUNC CAPOF(G) {G*2U}"}), "V={GAIN*1U}", "V={CAPOF(GAIN)}");
    const std::string passedDefine = MacroReplaced(WithCircuitTextPage({".define RTOP 2K"}), "ON=12,58,Param:RIN\nV=1K\n",
                                              "ON=12,58,Param:RIN\nV=RTOP\n");
    const HandValue tau4And1 = Charge(4e-3, 1e-3, 1.0);
    const struct {
        const char* what;
        std::string circuit;
        HandValue expected;
        double tolerance;
    } cases[] = {
        {".define of the macro's text page in braces",
         WithUnitCapacitance(WithMacroTextPage({"* the amplifier's values", ".define CUNIT 2U"})), tau4And1, 1e-3},
        {".define of a .define used bare", chained, tau4And1, 1e-3},
        {".PARAM of the macro's text page", WithUnitCapacitance(WithMacroTextPage({".PARAM CUNIT=2U"})), tau4And1, 1e-3},
        {".PARAM of the macro's grid text", WithUnitCapacitance(WithMacroGridText(".PARAM CUNIT=2U")), tau4And1, 1e-3},
        {".FUNC of the macro's text page", function, tau4And1, 1e-3},
        {".define in a model parameter of the macro", modelled, diode, 1e-4},
        {".PARAM of the circuit used in the macro", WithUnitCapacitance(WithCircuitTextPage({".PARAM CUNIT=2U"})), tau4And1, 1e-3},
        {".define of the circuit in a source's waveform", sourced, Charge(2e-3, 0.5e-3, 2.0), 2e-3},
        {".define of the circuit bare in a source's waveform", bareSourced, Charge(2e-3, 0.5e-3, 2.0), 2e-3},
        {".define of the circuit passed to the macro", passedDefine, Charge(4e-3, 0.5e-3, 1.0), 1e-3},
        {".define of a macro called by the macro", WithNestedMacro(), tau4And1, 1e-3},
    };
    const std::vector<std::string> dialects = {"ONDXSPICE", "PSPICE", "SPICE3", "HSPICE", "SPICE2G"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.circuit.empty());
        TempDir dir;
        WriteBytes(dir / "checks.cir", c.circuit);
        std::string batch = "checks.cir /T\n";
        for (const std::string& dialect : dialects)
            batch += "checks.cir /TRANSLATE \"" + dialect + "\" \"c_" + dialect + ".ckt\"\nc_" + dialect + ".ckt /T\n";
        WriteBytes(dir / "runs.bat", batch);
        ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
        const ValueTable schematic = OnlyTable(dir, "checks.TNO");
        const std::vector<double> t = schematic.Values("T");
        const std::vector<double> out1 = schematic.Values("V(OUT1)");
        const std::vector<double> out2 = schematic.Values("V(OUT2)");
        ASSERT_EQ(t.size(), 51u);
        ASSERT_EQ(out1.size(), t.size());
        ASSERT_EQ(out2.size(), t.size());
        for (size_t i = 0; i < t.size(); ++i) {
            EXPECT_NEAR(out1[i], c.expected(t[i], 1), c.tolerance) << "t=" << t[i];
            EXPECT_NEAR(out2[i], c.expected(t[i], 2), c.tolerance) << "t=" << t[i];
        }
        for (const std::string& dialect : dialects) {
            SCOPED_TRACE(dialect);
            const ValueTable translated = OnlyTable(dir, "c_" + dialect + ".TNO");
            if (dialect != "SPICE2G") {
                EXPECT_EQ(translated.headers, schematic.headers);
            }
            ExpectSameMacroValues(translated, schematic);
        }
    }
}

// The circuit's own .SPICE block calls LOAD of the circuit's text page (5K into 1 uF on OUT1): the
// same table as the circuit written flat.
TEST(MacroCallBatch, TheCircuitsSpiceBlockCallsASubcircuitOfItsTextPage)
{
    TempDir dir;
    WriteBytes(dir / "checks.cir", WithCircuitTextPage({".SUBCKT LOAD A B PARAMS: R=1K C=1U", "RL A M {R}", "CL M B {C}",
                                                        ".ENDS", ".SPICE", "XL OUT1 0 LOAD PARAMS: R=5K", ".ENDSPICE"}));
    WriteBytes(dir / "flat.cir", "amp_calls flat\nV1 IN 0 PULSE(0 1 0 1n 1n 10m 20m)\n"
                                 "RA1 IN OUT1 1K\nCA1 OUT1 0 2U\nRL OUT1 M 5K\nCL M 0 1U\nRA2 IN OUT2 500\nCA2 OUT2 0 1U\n"
                                 ".TRAN 100u 5m 0 10u\n.PRINT TRAN V(OUT1) V(OUT2)\n.END\n");
    WriteBytes(dir / "runs.bat", "checks.cir /T\nflat.cir /T\n");
    ASSERT_EQ(RunBatchFile(dir, "runs.bat"), kExitOk) << ReadText(dir, "runs.DOC") << ReadText(dir, "stderr.txt");
    ExpectSameMacroTables(OnlyTable(dir, "checks.TNO"), OnlyTable(dir, "flat.TNO"));
}

} // namespace
