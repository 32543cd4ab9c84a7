// Saving circuits in batch runs of the built program ("ondrix @file /SAVE": every circuit of the
// batch is saved under its path after its runs):
//  - current schematic files (the RC filter, the RC filter with every run kind's limits, the
//    transistor amplifier, the bus dividers, the RC filter with a capacitor definition of its own,
//    the fixture of every section kind, tests/circuit/data/cirfile/all_sections.cir)
//    are written back byte for byte, each with a "CompDef" section for every definition its parts
//    use (the hand-written ones gain those of the shipped library, a capacitor of its own keeps
//    its definition), the macro calls in the
//    writer's form, files of older versions in the current version (Version=11.01); the previous
//    file becomes the backup x.bak_cir and nothing else is left in the folder; the saved file reads
//    back and runs to the table the fixture printed (1e-9 relative), and saving it again changes no
//    byte;
//  - what a run's netlist made beside the drawn parts (analog-digital interface instances, the
//    parts of a .SPICE block) is not saved: the saved file runs to the same table;
//  - a line that names only a circuit runs nothing but the save;
//  - the sliders and warning blocks of a circuit are read and saved as they were (a Linear slider
//    stays Linear); a value that is not what its key takes is refused with the file and line;
//  - a save that fails keeps what was saved, names the file and the reason in the report and ends
//    the batch with exit code 2, while the next line still runs: a read-only folder or file (the
//    file and its older backup stay as they were), a backup name taken by a folder (the circuit is
//    saved, the backup is named), a SPICE text whose temporary file cannot be made, a write that
//    fails part way (a file-size limit: "File too large");
//  - files of 8.01, 9.00 and 10.01 save the circuit text of the current file.
#include "batch_tables.h"
#include "exit_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testdoubles::BatchReport;
using testdoubles::ExpectSameTables;
using testdoubles::OnlyTable;
using testdoubles::ReadText;
using testdoubles::RunBatchFile;
using valuetable::ValueTable;

// The blocks of a sectioned file, each a section's header and key lines, as "\r\n\r\n" separates them.
std::vector<std::string> Blocks(const std::string& text)
{
    std::vector<std::string> blocks;
    for (size_t begin = 0;;) {
        const size_t end = text.find("\r\n\r\n", begin);
        blocks.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            return blocks;
        begin = end + 4;
    }
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The circuit file as a save gives it: after its Main section one "CompDef" section for each
// definition its parts name, in the order of their first parts, quoted from the file's own
// "CompDef" sections or else from the shipped library's "compdef" sections; the rest as it was.
std::string WithDefinitions(const std::string& original)
{
    std::map<std::string, std::string> bodies;   // by lower-case name: the lines after the header
    auto take = [&bodies](const std::string& text, const std::string& header, bool replace) {
        for (const std::string& block : Blocks(text))
            if (block.rfind(header + "\r\nName=", 0) == 0) {
                const std::string body = block.substr(header.size() + 2);
                const std::string name = Lower(body.substr(5, body.find("\r\n") - 5));
                if (replace || !bodies.count(name))
                    bodies[name] = body;
            }
    };
    take(ReadBytes(testdoubles::ShippedLibraryFile("ondrix.cmp")), "[compdef]", false);
    take(original, "[CompDef]", true);
    std::vector<std::string> used;
    std::vector<std::string> rest;
    for (const std::string& block : Blocks(original)) {
        if (block.rfind("[Comp]\r\nName=", 0) == 0) {
            const std::string name = Lower(block.substr(13, block.find("\r\n", 13) - 13));
            if (bodies.count(name) && std::find(used.begin(), used.end(), name) == used.end())
                used.push_back(name);
        }
        if (block.rfind("[CompDef]\r\n", 0) != 0)
            rest.push_back(block);
    }
    std::string out = rest.front();
    for (const std::string& name : used)
        out += "\r\n\r\n[CompDef]\r\n" + bodies[name];
    for (size_t i = 1; i < rest.size(); ++i)
        out += "\r\n\r\n" + rest[i];
    return out;
}

// Each fixture is run with /SAVE, then its saved file once more: the saved file runs to the table the
// fixture printed, is saved again without a changed byte, and the first save's backup is the fixture.
// A current file whose keys stand in the writer's order is written back byte for byte; one whose
// keys do not (the macro calls: grid-text keys in another order, "Style=0" and empty values, sections
// without their pane pages) in the writer's form; an older one in the current version.
TEST(CircuitSaveBatch, ASavedSchematicReadsBackAndRunsAsBefore)
{
    // kAsRead: byte for byte; kDefinitionsAdded: the same with the definitions of its parts
    // (WithDefinitions), for files written by hand without them.
    enum Form { kAsRead, kDefinitionsAdded, kWritersForm, kCurrentVersion };
    // The RC filter whose capacitor is a definition of its own ("CompDef"), which no library holds:
    // a save that dropped it would leave a circuit that cannot be read.
    std::string ownDefinition = ReadBytes(CirfileFixture("rc_filter.cir"));
    ownDefinition.replace(ownDefinition.find("Name=Capacitor"), std::string("Name=Capacitor").size(), "Name=Film Capacitor");
    ownDefinition.insert(ownDefinition.find("[Comp]"),
                         "[CompDef]\r\nName=Film Capacitor\r\nDefinition=Capacitor\r\nShape=Capacitor\r\nMask=6144\r\n"
                         "Label Offset=0,0,0,0\r\nPinCnt=2\r\nPin=\"Plus\",0,0\r\nPin=\"Minus\",6,0\r\n\r\n");
    const struct {
        const char* fixture;
        const char* analysis;
        const char* output;
        Form form;
        std::string text = "";   // in place of the fixture's
    } cases[] = {
        {"rc_filter.cir", "/T", "TNO", kDefinitionsAdded},
        {"its own capacitor definition", "/T", "TNO", kDefinitionsAdded, ownDefinition},
        {"rc_limits.cir", "/A", "ANO", kDefinitionsAdded},
        {"amplifier.cir", "/D", "DNO", kDefinitionsAdded},
        {"bus_dividers.cir", "/T", "TNO", kAsRead},
        {"../../../circuit/data/cirfile/all_sections.cir", "/T", "TNO", kAsRead},
        {"macro/amp_calls.cir", "/T", "TNO", kWritersForm},
        {"older/rc_filter_400.cir", "/T", "TNO", kCurrentVersion},
        {"older/rc_filter_503.cir", "/T", "TNO", kCurrentVersion},
        {"older/rc_filter_520.cir", "/T", "TNO", kCurrentVersion},
        {"older/rc_filter_600.cir", "/T", "TNO", kCurrentVersion},
        {"older/rc_filter_700.cir", "/T", "TNO", kCurrentVersion},
        {"older/amplifier_502.cir", "/D", "DNO", kCurrentVersion},
        {"older/amplifier_700.cir", "/T", "TNO", kCurrentVersion},
        {"older/rc_filter_801.cir", "/T", "TNO", kCurrentVersion},
        {"older/rc_filter_900.cir", "/T", "TNO", kCurrentVersion},
        {"older/rc_filter_1001.cir", "/T", "TNO", kCurrentVersion},
        {"older/amplifier_801.cir", "/D", "DNO", kCurrentVersion},
        {"older/amplifier_900.cir", "/T", "TNO", kCurrentVersion},
        {"older/amplifier_1001.cir", "/D", "DNO", kCurrentVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        TempDir dir;
        const std::string original = c.text.empty() ? ReadBytes(CirfileFixture(c.fixture)) : c.text;
        ASSERT_FALSE(original.empty());
        const std::string output = std::string("x.") + c.output;
        WriteBytes(dir / "x.cir", original);
        WriteBytes(dir / "runs.bat", std::string("x.cir ") + c.analysis + "\n");
        ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
        const ValueTable before = OnlyTable(dir, output);
        const std::string saved = ReadBytes(dir / "x.cir");
        EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), original);
        if (c.form == kDefinitionsAdded)
            EXPECT_EQ(saved, WithDefinitions(original));
        else
            EXPECT_EQ(saved == original, c.form == kAsRead);
        EXPECT_EQ(saved.rfind("[Main]\r\nFileType=CIR\r\nVersion=11.01\r\n", 0), 0u) << saved.substr(0, 200);
        // Nothing else is left beside the circuit.
        EXPECT_EQ(FilesIn(dir.Path()),
                  (std::set<std::string>{"x.cir", "x.bak_cir", output, "runs.bat", "runs.DOC", "stdout.txt", "stderr.txt"}));

        fs::remove(dir / output);
        ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
        ExpectSameTables(OnlyTable(dir, output), before);
        EXPECT_EQ(ReadBytes(dir / "x.cir"), saved);
        EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), saved);
    }
}

// The circuit of a file of 8.01, 9.00 or 10.01 saved with /SAVE is the circuit of the current file
// saved: every section up to the analysis sections is the same text (the circuit's one section
// "Main", the library formats of 11.01, pixel positions, the RESISTANCE of a resistor that 8.01
// calls VALUE, text pages of "Len" raw text as "Text" lines). What follows is the analysis
// settings as the older file gave them (its old run-option word), which read as the current ones
// (the tables are compared in ASavedSchematicReadsBackAndRunsAsBefore).
TEST(CircuitSaveBatch, AnOlderFileSavesTheCircuitOfTheCurrentFile)
{
    // The text before the first analysis section.
    const auto circuitPart = [](const std::string& text) {
        size_t end = text.size();
        for (const char* header :
             {"\r\n[Transient]\r\n", "\r\n[AC]\r\n", "\r\n[DC]\r\n", "\r\n[Limits]\r\n"})
            end = std::min(end, text.find(header));
        return text.substr(0, end);
    };
    for (const char* circuit : {"rc_filter", "amplifier"}) {
        TempDir dir;
        std::string batch = std::string(circuit) + ".cir\n";
        const std::string currentName = std::string(circuit) + ".cir";
        WriteBytes(dir / currentName, ReadBytes(CirfileFixture(currentName)));
        for (const char* version : {"801", "900", "1001"}) {
            const std::string name = std::string(circuit) + "_" + version + ".cir";
            WriteBytes(dir / name, ReadBytes(CirfileFixture("older/" + name)));
            batch += name + "\n";
        }
        WriteBytes(dir / "runs.bat", batch);
        ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
        const std::string current = circuitPart(ReadBytes(dir / (std::string(circuit) + ".cir")));
        ASSERT_NE(current.find("[Text Area]"), std::string::npos) << current;
        for (const char* version : {"801", "900", "1001"}) {
            SCOPED_TRACE(std::string(circuit) + " " + version);
            const std::string name = std::string(circuit) + "_" + version + ".cir";
            EXPECT_EQ(circuitPart(ReadBytes(dir / name)), current);
        }
    }
}

// What a run's netlist makes beside the drawn parts is never saved with them: a mixed-mode
// schematic's analog-digital interface instances (X2$, X3$ with their JUCTION text) and the parts
// of a .SPICE block on the text page (C9) are made again by every generation. Saved with them, the
// file opened as another circuit: the interface instances stopped it with "Component(s) not
// found.", the block's capacitor loaded the filter twice. The saved file holds the drawn parts
// alone, runs to the table of the first run and saves again without a changed byte.
TEST(CircuitSaveBatch, WhatARunsNetlistMadeIsNotSaved)
{
    const std::string rc = ReadBytes(CirfileFixture("rc_limits.cir"));
    const std::string area = "[Text Area]\r\nSection=0\r\nPage=1\r\n";
    std::string block = rc;
    block.insert(block.find(area) + area.size(), "Text=.SPICE\r\nText=C9 OUT 0 1U\r\nText=.ENDSPICE\r\n");
    const std::string digital = std::string(ONDRIX_TEST_DATA) + "/digsch/";
    const struct {
        const char* what;
        std::string text;
        const char* analysis;
        const char* output;
        std::vector<std::string> made;   // texts of what the run made, which the saved file must not hold
    } cases[] = {
        {"interface instances", ReadBytes(digital + "auto.cir"), "/T", "TNO", {"X2$", "X3$", "JUCTION"}},
        {"a .SPICE block's part", block, "/A", "ANO", {"V=C9\r\n"}},
    };
    auto components = [](const std::string& text) {
        size_t count = 0;
        for (size_t at = text.find("[Comp]\r\n"); at != std::string::npos; at = text.find("[Comp]\r\n", at + 1))
            ++count;
        return count;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(components(c.text), 0u);
        TempDir dir;
        WriteBytes(dir / "x.cir", c.text);
        WriteBytes(dir / "digif.lib", ReadBytes(digital + "digif.lib"));
        WriteBytes(dir / "runs.bat", std::string("x.cir ") + c.analysis + "\n");
        const std::string output = std::string("x.") + c.output;
        ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
        const ValueTable before = OnlyTable(dir, output);
        const std::string saved = ReadBytes(dir / "x.cir");
        EXPECT_EQ(components(saved), components(c.text));
        for (const std::string& made : c.made)
            EXPECT_EQ(saved.find(made), std::string::npos) << made;

        fs::remove(dir / output);
        ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
        ExpectSameTables(OnlyTable(dir, output), before);
        EXPECT_EQ(ReadBytes(dir / "x.cir"), saved);
    }
}

// What a failed save leaves: every file as it was but the one the case names, the report's message,
// exit code 2; the next line of the batch (a circuit of its own, saved) still runs.
// The iterations of the operating-point methods on the report line of a run (NR PS DG JG PT);
// empty when there is no such line or it has no such columns.
std::vector<int> MethodColumns(const std::string& report, const std::string& circuit,
                               const std::string& analysis)
{
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        if (words.size() < 10 || words[0] != circuit || words[1] != analysis)
            continue;
        std::vector<int> columns;
        for (size_t i = words.size() - 8; i < words.size() - 3; ++i)
            columns.push_back(std::stoi(words[i]));
        return columns;
    }
    return {};
}

// The schematic's "OPMethods" sections give the analyses their method lists: an AC list of the
// pseudo-transient method alone (named twice and beside a name that is no method: read once, the
// other left out), a transient list of junction Gmin stepping and then source stepping. Each run's
// report line shows the iterations of the method that found the operating point; the save writes
// the lists in their order with their times and iteration counts, and the saved file runs the same
// way and saves to the same bytes.
TEST(CircuitSaveBatch, OperatingPointMethodListsAreReadUsedAndSaved)
{
    TempDir dir;
    const std::string original =
        ReadBytes(CirfileFixture("rc_limits.cir")) +
        "\r\n[OPMethods]\r\nAnalysis=AC\r\nPseudo Transient=12,40\r\nPseudo Transient=1,1\r\n"
        "No Such Method=3,3\r\n\r\n[OPMethods]\r\nAnalysis=Transient\r\n"
        "Junction Gmin Stepping=5,6\r\nSource Stepping\r\n";
    WriteBytes(dir / "x.cir", original);
    WriteBytes(dir / "runs.bat", "x.cir /A\nx.cir /T\n");
    std::string saved;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written" : "as saved");
        ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
        const std::string report = BatchReport(dir, "runs");
        // NR PS DG JG PT: AC by the pseudo transient alone, the transient by junction Gmin stepping.
        const std::vector<int> ac = MethodColumns(report, "x.cir", "/A");
        const std::vector<int> transient = MethodColumns(report, "x.cir", "/T");
        ASSERT_EQ(ac.size(), 5u) << report;
        ASSERT_EQ(transient.size(), 5u) << report;
        EXPECT_EQ(ac[0] + ac[1] + ac[2] + ac[3], 0) << report;
        EXPECT_GT(ac[4], 0) << report;
        EXPECT_EQ(transient[0] + transient[1] + transient[2] + transient[4], 0) << report;
        EXPECT_GT(transient[3], 0) << report;
        const std::string now = ReadBytes(dir / "x.cir");
        EXPECT_NE(now.find("\r\n[OPMethods]\r\nAnalysis=Transient\r\nJunction Gmin Stepping=5,6\r\n"
                           "Source Stepping=0,0\r\n\r\n[OPMethods]\r\nAnalysis=AC\r\nPseudo "
                           "Transient=12,40\r\n"),
                  std::string::npos)
            << now;
        EXPECT_EQ(now.find("No Such Method"), std::string::npos) << now;
        EXPECT_EQ(now.find("Pseudo Transient=1,1"), std::string::npos) << now;
        if (pass == 1) {
            EXPECT_EQ(now, saved);
        }
        saved = now;
    }
}

// Sliders and warning blocks are read into the circuit and saved from it. The RC filter with a
// "Warning" block and three "Slider" sections (a Linear one and a List one of the transient, then a
// Log one of AC: the lists in the order the writer gives them) runs its transient and is saved byte
// for byte (with the definitions of its parts), twice; a slider saved as Linear stays Linear. A
// block or section whose value is not what its key takes makes the file unreadable with the file,
// section, line and reason; the next line of the batch still runs.
TEST(CircuitSaveBatch, SlidersAndWarningBlocksAreReadAndSaved)
{
    const std::string rc = ReadBytes(CirfileFixture("rc_limits.cir"));
    const std::string font = "Font=Height=-13,FStyle=0,Color=#000000,Name=Arial\r\n";
    std::string original = rc;
    original.insert(original.find("[Transient]\r\n"),
                    "[Warning]\r\nTitle=Rise\r\nPx=200,48\r\nStyle=Color=#0000FF\r\n" + font +
                        "Angle=90\r\nJustifyH=Left\r\nJustifyV=Bottom\r\n\r\n");
    const std::string linear = "[Slider]\r\nAnalysis=Transient\r\nLink=R1\r\nMin=1k\r\nMax=10k\r\nDefault=1k\r\n"
                               "Format=3\r\nMethod=Linear\r\nShow=True\r\n" + font + "StepSize=10%\r\n"
                               "MRUDockID=59422\r\nFloating=False\r\nLocalOffset=True\r\nRect=0,0,38,160\r\n";
    original += "\r\n" + linear +
                "\r\n[Slider]\r\nAnalysis=Transient\r\nLink=PARAM RL\r\nMin\r\nMax\r\nDefault=1k\r\nFormat=3\r\n"
                "List=1k,2k,5k\r\nMethod=List\r\nShow=False\r\n" + font + "StepSize\r\nMRUDockID=59419\r\n"
                "Floating=False\r\nLocalOffset=True\r\nRect=0,0,160,38\r\n"
                "\r\n[Slider]\r\nAnalysis=AC\r\nLink=C1\r\nMin=100n\r\nMax=10u\r\nDefault=1u\r\nFormat=4E\r\n"
                "Method=Log\r\nShow=False\r\n" + font + "StepSize=5%\r\nMRUDockID=59420\r\nFloating=True\r\n"
                "LocalOffset=False\r\nRect=300,200,500,240\r\n";
    TempDir dir;
    WriteBytes(dir / "x.cir", original);
    WriteBytes(dir / "runs.bat", "x.cir /T\n");
    std::string saved;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written" : "as saved");
        fs::remove(dir / "x.TNO");
        ASSERT_EQ(RunBatchFile(dir, "runs.bat", "", "/SAVE"), kExitOk) << BatchReport(dir, "runs");
        EXPECT_FALSE(OnlyTable(dir, "x.TNO").rows.empty());
        const std::string now = ReadBytes(dir / "x.cir");
        EXPECT_EQ(now, WithDefinitions(original));
        EXPECT_NE(now.find(linear), std::string::npos);
        if (pass == 1) {
            EXPECT_EQ(now, saved);
        }
        saved = now;
    }

    // Values that are not what their keys take.
    const struct {
        const char* what;
        std::string from;   // replaced in the file by
        std::string to;
        const char* section;
        const char* reason;
    } faults[] = {
        {"a slider rectangle", "Rect=300,200,500,240", "Rect=300,200,500", "Slider",
         "'Rect=300,200,500' does not give a rectangle (four whole numbers)"},
        {"a slider dock bar", "MRUDockID=59420", "MRUDockID=left", "Slider",
         "'MRUDockID=left' does not give a dock bar (a whole number)"},
        {"a warning position", "Px=200,48", "Px=200", "Warning", "'Px=200' does not give a position (two whole numbers)"},
        {"a warning angle", "Angle=90", "Angle=ninety", "Warning",
         "'Angle=ninety' does not give an angle (a whole number of degrees)"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        TempDir bad;
        std::string text = original;
        const size_t at = text.find(f.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, f.from.size(), f.to);
        // The line of the changed key.
        int line = 1;
        for (size_t i = 0; i < at; ++i)
            line += text[i] == '\n' ? 1 : 0;
        WriteBytes(bad / "x.cir", text);
        WriteBytes(bad / "next.cir", rc);
        WriteBytes(bad / "runs.bat", "x.cir /T\nnext.cir /T\n");
        EXPECT_EQ(RunBatchFile(bad, "runs.bat", "", "/SAVE"), kExitErrors) << BatchReport(bad, "runs");
        const std::string report = BatchReport(bad, "runs");
        EXPECT_NE(report.find("Bad format in loading file '" + bad / "x.cir" + "'."), std::string::npos) << report;
        const std::string where = std::string("\tSection [") + f.section + "], line " + std::to_string(line) + ": " +
                                  f.reason + ".";
        EXPECT_NE(report.find(where), std::string::npos) << where << "\n" << report;
        EXPECT_EQ(ReadBytes(bad / "x.cir"), text);
        EXPECT_FALSE(OnlyTable(bad, "next.TNO").rows.empty());
    }
}

TEST(CircuitSaveBatch, AFailedSaveKeepsWhatWasSavedAndIsReported)
{
    const std::string older = ReadBytes(CirfileFixture("older/rc_filter_700.cir"));
    const std::string current = ReadBytes(CirfileFixture("rc_filter.cir"));
    const struct {
        const char* what;
        const char* file;
        std::string content;
        // Prepares the folder "in" that holds the file.
        void (*prepare)(const TempDir&);
        std::string message;   // in the report, with the folder's path before it
        bool saved;            // the circuit was written all the same
    } cases[] = {
        {"a read-only folder", "x.cir", older,
         [](const TempDir& dir) {
             WriteBytes(dir / "in/x.bak_cir", "older backup");
             fs::permissions(dir / "in", fs::perms::owner_read | fs::perms::owner_exec);
         },
         "Permission denied '%/x.cir'", false},
        // A file without write permission is refused also to the super-user.
        {"a read-only file", "x.cir", older,
         [](const TempDir& dir) {
             WriteBytes(dir / "in/x.bak_cir", "older backup");
             fs::permissions(dir / "in/x.cir", fs::perms::owner_read);
         },
         "Permission denied '%/x.cir'", false},
        {"a backup name taken by a folder", "x.cir", older,
         [](const TempDir& dir) {
             fs::create_directory(dir / "in/x.bak_cir");
             WriteBytes(dir / "in/x.bak_cir/inside", "older backup");
         },
         "Is a directory '%/x.bak_cir'", true},
        {"a SPICE text whose temporary file is a folder", "x.cir", "RC\nR1 1 0 1K\nV1 1 0 1\n.END\n",
         [](const TempDir& dir) { fs::create_directory(dir / "in/x.cir.saving~"); }, "Cannot access '%/x.cir'.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory(dir / "in");
        WriteBytes(dir / "in" + "/" + c.file, c.content);
        WriteBytes(dir / "next.cir", current);
        c.prepare(dir);
        const std::set<std::string> before = FilesIn(dir / "in");
        WriteBytes(dir / "runs.bat", std::string("in/") + c.file + "\nnext.cir\n");
        const int code = RunBatchFile(dir, "runs.bat", "", "/SAVE");
        fs::permissions(dir / "in", fs::perms::owner_all);
        EXPECT_EQ(code, kExitErrors) << BatchReport(dir, "runs");
        std::string message = c.message;
        message.replace(message.find('%'), 1, dir / "in");
        EXPECT_NE(BatchReport(dir, "runs").find(message), std::string::npos) << message << "\n" << BatchReport(dir, "runs");
        EXPECT_EQ(FilesIn(dir / "in"), before);
        const std::string file = ReadBytes(dir / "in" + "/" + c.file);
        if (c.saved)
            EXPECT_EQ(file.rfind("[Main]\r\nFileType=CIR\r\nVersion=11.01\r\n", 0), 0u) << file.substr(0, 200);
        else
            EXPECT_EQ(file, c.content);
        if (fs::exists(dir / "in/x.bak_cir/inside")) {
            EXPECT_EQ(ReadBytes(dir / "in/x.bak_cir/inside"), "older backup");
        } else if (fs::exists(dir / "in/x.bak_cir")) {
            EXPECT_EQ(ReadBytes(dir / "in/x.bak_cir"), "older backup");
        }
        // The next line ran and saved its circuit.
        EXPECT_EQ(ReadBytes(dir / "next.bak_cir"), current);
    }
}

// A write that fails part way (the file-size limit of the run's shell, 4 KB or more below the
// 11 KB circuit, with the signal of the limit ignored so that the write reports EFBIG): the run
// names the file with the system's reason and ends with exit code 2; the file, its older backup and
// nothing else are in the folder as they were.
TEST(CircuitSaveBatch, AWriteThatFailsKeepsTheOldFileAndIsReported)
{
    TempDir dir;
    const std::string original =
        ReadBytes(CirfileFixture("../../../circuit/data/cirfile/all_sections.cir"));
    ASSERT_GT(original.size(), 10000u);
    WriteBytes(dir / "x.cir", original);
    WriteBytes(dir / "x.bak_cir", "older backup");
    WriteBytes(dir / "runs.bat", "x.cir\n");
    const std::set<std::string> before = FilesIn(dir.Path());
    EXPECT_EQ(RunBatchFile(dir, "runs.bat", "trap '' XFSZ; ulimit -f 8; ", "/SAVE"), kExitErrors)
        << BatchReport(dir, "runs");
    const std::string report = BatchReport(dir, "runs");
    EXPECT_NE(report.find("Error File too large '" + (dir / "x.cir") + "'"), std::string::npos)
        << report;
    EXPECT_EQ(ReadBytes(dir / "x.cir"), original);
    EXPECT_EQ(ReadBytes(dir / "x.bak_cir"), "older backup");
    std::set<std::string> after = FilesIn(dir.Path());
    for (const char* made : {"runs.DOC", "stdout.txt", "stderr.txt"})
        after.erase(made);
    EXPECT_EQ(after, before);
}

} // namespace
