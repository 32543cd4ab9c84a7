// Circuit files of earlier versions:
//  - the RC filter and the common-emitter amplifier of the batch tests, written by hand in the
//    positional format of 4.00 and 5.00 to 5.03 and in the keyword formats of 7.00, 8.01, 9.00
//    and 10.01 (tests/app/data/cirfile/older/), read into the circuit of the current-version
//    fixture: the same components in the same order with the same attribute values, pins on the
//    same nets (node numbering of both), the same grid texts and text page, and, in files without
//    "Section" sections, the one section "Main"; files of release V also at the same
//    places, with the same wires and graphic objects. Release IV files have no wires or graphics
//    (a Short becomes a wire, node names join the far ends) and keep their models in grid texts;
//  - how the first lines tell the format: releases III and older refused or handed on as text,
//    versions without a reader handed on as text, product and maker lines in any case, "CRP"
//    (protected) refused with 15012;
//  - each fault of a positional file names the file, the part (its banner), the line and the reason,
//    and leaves nothing of the circuit;
//  - the writer of 5.03 files (which no headless run calls yet): the current fixtures written in
//    it read back into the same circuit, with the same range fields, option words and plot rows;
//  - the release IV conversions (plot expressions, part names, the values of passive parts) and the
//    fix-ups of keyword files before 9.00 (TMIN in transient ranges, slider limits);
//  - the plot rows of files up to 6.00 (rc_filter_600.cir and rc_filter_520.cir, written by hand):
//    each row without a plot group gets the smallest free one of its analysis, and each range of a
//    logarithmic axis becomes |its value - the low end of the analysis's range| / the row's count of
//    saved points ("%g"); ranges of linear axes, "Auto", "N/A", texts that do not compute and rows
//    whose count is 0 (or below) stay as read; the same file at 7.00 and a 5.03 file stay as read.
#include "circuit/cir_file.h"
#include "circuit/cir_file_legacy.h"
#include "circuit/cir_file_positional.h"
#include "circuit/part_names.h"

#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "circuit_summary.h"
#include "components/comp_kind_table.h"
#include "cirdata/circuit_records.h"
#include "netlist/node_numbering.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

TEST(OlderCircuitFiles, EveryOlderFixtureReadsIntoTheCurrentCircuit)
{
    MessageEnvironment env;
    for (const char* circuit : {"rc_filter", "amplifier"}) {
        CCTDoc current(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(current, AppCirfileFixture(std::string(circuit) + ".cir"), kReadQuiet), kStatusOk);
        const std::string expected = CircuitSummary(current, true);
        const struct {
            const char* version;
            uint32_t word;
        } versions[] = {{"500", 0x50000}, {"501", 0x50001}, {"502", 0x50002}, {"503", 0x50003},
                        {"700", 0x70000}, {"801", 0x80001}, {"900", 0x90000}, {"1001", 0xA0001}};
        for (const auto& [version, word] : versions) {
            SCOPED_TRACE(std::string(circuit) + " " + version);
            CCTDoc older(kDocSchematic);
            const std::string path = AppCirfileFixture(std::string("older/") + circuit + "_" + version + ".cir");
            ASSERT_EQ(ReadCircuitFile(older, path, 0), kStatusOk);
            EXPECT_TRUE(env.presenter.boxes.empty()) << env.presenter.boxes[0].text;
            EXPECT_EQ(CircuitSummary(older, true), expected);
            EXPECT_EQ(older.circuitFile.version, word);
            // Only the last positional version reads as its program wrote it; the converted others
            // are changed documents, so that they are saved in the current format.
            EXPECT_EQ(older.changed, word < 0x50003);
            // The one section of files without "Section" sections is the circuit's "Main".
            ASSERT_EQ(older.GetThread()->Circuit().SectionCount(), 1);
            EXPECT_EQ(older.GetThread()->Circuit().sections[0].name, "Main");
            EXPECT_FALSE(older.GetThread()->Circuit().sections[0].macroSection);
        }
    }
}

TEST(OlderCircuitFiles, ReleaseFourFilesJoinTheSameNets)
{
    MessageEnvironment env;
    // The RC filter: its Short is the wire; the texts are the same.
    CCTDoc current(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(current, AppCirfileFixture("rc_filter.cir"), kReadQuiet), kStatusOk);
    CCTDoc older(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(older, AppCirfileFixture("older/rc_filter_400.cir"), 0), kStatusOk);
    // The file is read after the notice that nodes may be numbered otherwise than release IV did.
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text,
              "Ondrix may assign nodes differently than OX4.\nCheck the X and Y expressions in the analysis limits.");
    EXPECT_EQ(older.circuitFile.version, 0x40000u);
    EXPECT_TRUE(older.changed);
    EXPECT_EQ(CircuitSummary(older, false), CircuitSummary(current, false));
    // The wire made of the Short stands where the current file's wire does.
    std::vector<std::pair<int, int>> wireEnds;
    for (CLinkNode* node = older.GetThread()->Circuit().objectList.head; node; node = node->next)
        if (const CCirRecord* object = ObjectOfNode(node); object->kind == kObjWire)
            for (const CPixelPoint& p : object->PinPoints())
                wireEnds.emplace_back(p.x, p.y);
    EXPECT_EQ(wireEnds, (std::vector<std::pair<int, int>>{{80, 128}, {80, 160}}));

    // The amplifier: node names instead of wires, the model in a grid text: the components and
    // their nets are the same.
    CCTDoc amplifier(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(amplifier, AppCirfileFixture("amplifier.cir"), kReadQuiet), kStatusOk);
    CCTDoc amplifier4(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(amplifier4, AppCirfileFixture("older/amplifier_400.cir"), kReadQuiet), kStatusOk);
    auto components = [](const std::string& summary) {
        std::string out;
        std::istringstream lines(summary);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("comp ", 0) == 0)
                out += line + "\n";
        return out;
    };
    EXPECT_EQ(components(CircuitSummary(amplifier4, false)),
              components(CircuitSummary(amplifier, false)));
}

TEST(OlderCircuitFiles, TheFiveZeroThreeWriterWritesWhatItsReaderReads)
{
    MessageEnvironment env;
    TempDir dir;
    for (const char* circuit : {"rc_filter", "amplifier"}) {
        SCOPED_TRACE(circuit);
        CCTDoc current(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(current, AppCirfileFixture(std::string(circuit) + ".cir"), kReadQuiet), kStatusOk);
        const std::string path = dir / (std::string(circuit) + "_written.cir");
        WriteBytes(path, WritePositionalCircuit(current));
        CCTDoc older(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(older, path, 0), kStatusOk) << (env.presenter.boxes.empty() ? "" : env.presenter.boxes[0].text);
        EXPECT_EQ(older.circuitFile.version, 0x50003u);
        // Definitions by their old names: the V source is read back as the older files' source.
        EXPECT_EQ(CircuitSummary(older, true), CircuitSummary(current, true));
        std::vector<std::string> wanted = AnalysisLines(current);
        std::vector<std::string> got = AnalysisLines(older);
        std::erase_if(got, [](const std::string& line) { return line.rfind("Limits Analysis=AC", 0) == 0; });
        // Rows without a plot group get one when a file up to 6.00 is read.
        std::erase_if(got, [](const std::string& line) { return line.rfind("WaveForm Plt=", 0) == 0; });
        std::erase_if(got, [&](const std::string& line) {
            return std::find(wanted.begin(), wanted.end(), line) == wanted.end() && line.rfind("Limits Analysis=", 0) == 0;
        });
        EXPECT_GT(wanted.size(), 8u);
        EXPECT_EQ(got, wanted);
    }
}

// Grid units: the writer truncates component positions and rounds grid-text positions; attribute
// text offsets read from a positional file are limited to -1000 to 1000.
TEST(OlderCircuitFiles, GridUnitsAndOffsetsOfPositionalFiles)
{
    MessageEnvironment env;
    TempDir dir;
    const std::string keyword = dir / "placed.cir";
    WriteBytes(keyword, Crlf("[Main]\nFileType=CIR\nVersion=11.01\nNLCnt=1\nTXCnt=1\n\n[Comp]\nName=Resistor\nPx=100,60\n\n"
                             "[Grid Text]\nText=\"A\"\nPx=100,60\n"));
    CCTDoc doc(kDocSchematic);
    // Without the resistor's default attributes: the record written has none.
    ASSERT_EQ(ReadCircuitFile(doc, keyword, kReadQuiet | kReadPositionsAsGiven | kReadNoDefaultAttrs), kStatusOk);
    const std::string written = WritePositionalCircuit(doc);
    EXPECT_NE(written.find("\r\nResistor\r\n0,12,7,0,0,0,0\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find(":**** grid text ****\r\n1\r\n13,8,-1,0,0,0,0\r\nA\r\n"), std::string::npos) << written;
    const std::string positional = dir / "placed_503.cir";
    std::string text = written;
    text.replace(text.find("0,12,7,0,0,0,0"), 14, "0,12,7,0,0,0,2\r\nPART\r\nR1\r\n8192,0,0,1500,-1500\r\n"
                                                     "VALUE\r\n1K\r\n8192,0,0,-1500,1500");
    WriteBytes(positional, text);
    CCTDoc back(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(back, positional, kReadQuiet), kStatusOk);
    const CCirRecord* comp = ObjectOfNode(back.GetThread()->Circuit().objectList.head);
    // PART and the resistance (VALUE) first among the resistor's default attributes.
    ASSERT_EQ(comp->attributes.size(), 5u);
    EXPECT_EQ(comp->attributes[0].Name(), "PART");
    EXPECT_EQ(comp->attributes[0].Place().offsetX, 1000);
    EXPECT_EQ(comp->attributes[0].Place().offsetY, -1000);
    EXPECT_EQ(comp->attributes[1].Name(), "RESISTANCE");
    EXPECT_EQ(comp->attributes[1].Place().offsetX, -1000);
    EXPECT_EQ(comp->attributes[1].Place().offsetY, 1000);
    EXPECT_EQ(comp->PinPoints().begin()->x, 96);
    EXPECT_EQ(comp->PinPoints().begin()->y, 56);
    const CCirText* label = GridTextOfNode(back.GetThread()->Circuit().gridTextList.head);
    EXPECT_EQ(label->x, 104);
    EXPECT_EQ(label->y, 64);
}

struct FormatCase {
    const char* name;
    const char* text;
    int status;
    uint32_t version;
};

TEST(OlderCircuitFiles, TheFirstLinesTellTheFormat)
{
    const FormatCase cases[] = {
        {"keyword", "[Main]\nFileType=CIR\n", 0, 0},
        {"keyword, any case", "; note\n\n[main]\n", 0, 0},
        {"release IV", "4.00\nOndrix IV\nTavlen Software\n", 0, 0x40000},
        {"release V, lower case", "5.01\nondrix v\ntavlen software\n", 0, 0x50001},
        {"release V, last positional", "5.03\nOndrix V\nTavlen Software\n", 0, 0x50003},
        {"release V without a reader", "5.04\nOndrix V\nTavlen Software\n", kStatusNotSchematicCircuit, 0},
        {"a positional 6.00", "6.00\nOndrix V\nTavlen Software\n", kStatusNotSchematicCircuit, 0},
        {"release III", "2.00\nOndrix III\nTavlen Software\n", kStatusNotSchematicCircuit, 0},
        {"release II", "2.00\nSomething else\n", kStatusBadFormat, 0},
        {"wrong product", "5.02\nOndrix IV\nTavlen Software\n", kStatusBadFormat, 0},
        {"wrong maker", "4.00\nOndrix IV\nSomeone\n", kStatusBadFormat, 0},
        {"product missing", "5.00\n", kStatusBadFormat, 0},
        {"protected", "CRP\n\x81\x92\xA0\n", kStatusProtectedCircuit, 0},
        {"spice text", "An amplifier\nR1 1 0 1k\n", kStatusNotSchematicCircuit, 0},
        {"spice text whose title is a number", "5 stage ladder\nR1 1 0 1k\n", kStatusNotSchematicCircuit, 0},
        {"empty", "", kStatusNotSchematicCircuit, 0},
    };
    MessageEnvironment env;
    TempDir dir;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CCircuitFileFormat format = DetectCircuitFormat(c.text);
        EXPECT_EQ(format.status, c.status);
        EXPECT_EQ(format.version, c.version);
        const std::string path = dir / "file.cir";
        WriteBytes(path, Crlf(c.text));
        EXPECT_EQ(IsSchematicCircuitFile(path), c.status != kStatusNotSchematicCircuit);
    }
    // A refused header is named with its line and reason; a protected file with its own message.
    const std::pair<const char*, std::string> refusals[] = {
        {"2.00\nSomething else\n", "Section [header], line 1: version 2.00 files of releases III and older cannot be read."},
        {"; old\n5.02\nOndrix IV\n", "Section [header], line 3: 'Ondrix IV' stands where the product line 'Ondrix V' belongs."},
        {"CRP\nxyz\n", ""},
    };
    for (const auto& [text, detail] : refusals) {
        SCOPED_TRACE(text);
        env.presenter.boxes.clear();
        const std::string path = dir / "refused.cir";
        WriteBytes(path, Crlf(text));
        CCTDoc doc(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(doc, path, 0), kStatusAlreadyReported);
        ASSERT_EQ(env.presenter.boxes.size(), 1u);
        if (detail.empty())
            EXPECT_EQ(env.presenter.boxes[0].text, "The protected file '" + path + "' cannot be read.");
        else
            EXPECT_EQ(env.presenter.boxes[0].text, "Bad format in loading file '" + path + "'.\n" + detail);
        EXPECT_EQ(doc.GetThread()->Circuit().objectList.count, 0);
        CCTDoc quiet(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(quiet, path, kReadQuiet), detail.empty() ? kStatusProtectedCircuit : kStatusBadFormat);
    }
}

std::string Replaced(std::string text, const std::string& what, const std::string& by)
{
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos)
        text.replace(at, what.size(), by);
    return text;
}

struct PositionalFault {
    const char* name;
    const char* fixture;
    std::string what;
    std::string by;
    const char* part;
    int line;
    const char* reason;
};

TEST(OlderCircuitFiles, EachFaultOfAPositionalFileIsNamed)
{
    const PositionalFault cases[] = {
        {"banner", "rc_filter_503.cir", ":**** grid text ****", ":**** grid texts ****", "components", 50,
         "':**** grid texts ****' stands where the banner ':**** grid text ****' belongs"},
        {"orientation", "rc_filter_503.cir", "0,16,10,0,0,0,2", "0,16,10,0,0,9,2", "components", 29,
         "the orientation 9 of object 3 lies outside 0 to 7"},
        {"kind", "rc_filter_503.cir", "1,10,16,10,20,0,0,0,0", "7,10,16,10,20,0,0,0,0", "components", 38,
         "the kind of object 4 is 7, outside 0 to 3"},
        {"number", "rc_filter_503.cir", "8192,0,0,16,10\r\n0\r\nCapacitor", "8192,0,x,16,10\r\n0\r\nCapacitor", "components",
         26, "'x' is no whole number (the colour of attribute 2 of object 2)"},
        {"plot group", "rc_filter_503.cir", "32\r\n\r\nT\r\nV(OUT)", "32\r\n12\r\nT\r\nV(OUT)", "transient analysis monitor",
         83, "the plot group '12' of row 1 is longer than one character"},
        {"columns", "amplifier_501.cir", ":**** dc analysis monitor ****\r\n2\r\n5",
         ":**** dc analysis monitor ****\r\n2\r\n4", "dc analysis monitor", 0, "the rows have no 5 columns"},
        {"font face", "amplifier_502.cir", "8192,0,0,16,-12\r\nMODEL", "8192,9,0,3,0,0,16,-12\r\nMODEL", "components", 14,
         "face 3 of attribute 1 of object 1 is not in the fonts list of 1"},
        {"pages", "rc_filter_500.cir", "4099", "4098", "quads", 0, "the pages do not end in 4099"},
        {"text page length", "amplifier_503.cir", "\r\n68\r\n:**** text page ****", "\r\n700\r\n:**** text page ****",
         "text page", 0, "the file ends inside the text page of 700 characters"},
        {"release IV cut", "rc_filter_400.cir", "C1 1U\r\n", "", "components", 0, "the file ends before"},
    };
    MessageEnvironment env;
    TempDir dir;
    for (const PositionalFault& c : cases) {
        SCOPED_TRACE(c.name);
        env.presenter.boxes.clear();
        std::string text = ReadBytes(AppCirfileFixture(std::string("older/") + c.fixture));
        if (std::string(c.name) == "release IV cut")
            text = text.substr(0, text.find(c.what));
        else
            text = Replaced(text, c.what, c.by);
        const std::string path = dir / "bad.cir";
        WriteBytes(path, text);
        CCTDoc doc(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusBadFormat);
        EXPECT_EQ(ReadCircuitFile(doc, path, 0), kStatusAlreadyReported);
        ASSERT_FALSE(env.presenter.boxes.empty());
        const std::string& shown = env.presenter.boxes.back().text;
        const std::string head = "Bad format in loading file '" + path + "'.\nSection [" + c.part + "], line ";
        EXPECT_EQ(shown.rfind(head, 0), 0u) << shown;
        if (c.line > 0) {
            EXPECT_NE(shown.find("line " + std::to_string(c.line) + ": "), std::string::npos) << shown;
        }
        EXPECT_NE(shown.find(std::string(": ") + c.reason), std::string::npos) << shown;
        EXPECT_EQ(doc.GetThread()->Circuit().objectList.count, 0);
        EXPECT_EQ(doc.GetThread()->Circuit().gridTextList.count, 0);
    }
}

TEST(OlderCircuitFiles, ReleaseFourExpressionsBecomeVoltages)
{
    const std::pair<const char*, const char*> cases[] = {
        {"db(3-5)", "db(v(3,5))"}, {"DB(3)", "DB(v(3))"},   {"2+4", "v(2)+v(4)"},   {"2", "v(2)"},
        {"7-1+3", "v(7)-v(1)+v(3)"}, {"T", "T"},           {"V(OUT)", "V(OUT)"},    {"db(v(2))", "db(v(2))"},
        {"IC(Q1)", "IC(Q1)"},       {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ConvertRelease4Expression(in), out) << in;
    EXPECT_EQ(ConvertOldDerivativeCalls("d(v(1))+D (x)*ad(2)"), "del(v(1))+Del (x)*ad(2)");
    EXPECT_EQ(ConvertOldDerivativeCalls("dd(1)+id"), "dd(1)+id");
}

// A release IV file with the objects given (their lines and count), five statement grid texts of
// defines and a model, a plot row of node numbers and the rest of the file as release IV has it.
std::string Release4File(const std::string& objects, int count)
{
    return "4.00\nOndrix IV\nTavlen Software\n\n" + std::to_string(count) + "\n" + objects + "0\n5\n"
           "1,1,-1,0,\n12\n.DEFINE A 1\n"
           "1,2,-1,0,\n12\n.DEFINE B A\n"
           "1,3,-1,0,\n12\n.DEFINE C 3\n"
           "1,4,-1,0,\n12\n.define DD 4\n"
           "1,5,-1,0,\n12\n.MODEL M1 D(IS={C} N=@DD)\n"
           "3\n1m\n\n\n\n5\n\n\n\n\n\n\n6\n\n\n\n\n\n\n\n"
           "J\n\n\n"
           "5\n1\n\nT\n\n2+4\n\n\n\n\n\n5.3\n"
           "5\n0\n5\n0\n"
           "5\n1\n0\n0\n1\n0\n0\n1\n0\n0\n1\n0\n0\n1\n0\n0\n1\n0\n0\n"
           "5\nA\n1\n\n\n\n\nA\n1\n\n\n\n\nA\n1\n\n\n\n\n"
           "NONE\n\n\n\n\n\n"
           "0\n"
           "\n\n\n0\n0\n0\n\n\n\n\n0\n0\n0\n\n\n\n\n0\n0\n0\n\n"
           "\n\n\n1a\n\n\n\n\n7\n";
}

// A release IV file of its own: two resistors of one name, a capacitor named for another kind, an
// inductor with temperature coefficients, a resistor with them, a plot row of node numbers, and
// defines of which only one is used by a statement (B by none, A only by B, DD only after '@').
TEST(OlderCircuitFiles, ReleaseFourPartsAreNamedAndValuedAnew)
{
    MessageEnvironment env;
    TempDir dir;
    const std::string text = Release4File("Resistor\n10,10,0,0\n\nR5 1K\n"
                                          "Resistor\n20,10,0,0\n\nR5 2K\n"
                                          "Capacitor\n30,10,0,0\n\nX1 1U\n"
                                          "Inductor\n40,10,0,0\n\nL1 1U TC .01,.002\n"
                                          "Resistor\n50,10,0,0\n\nR9 1K TC=.01\n",
                                          5);

    const std::string path = dir / "four.cir";
    WriteBytes(path, Crlf(text));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk);
    std::vector<std::string> parts;
    std::vector<std::string> values;
    std::vector<std::string> models;
    for (CLinkNode* node = doc.GetThread()->Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* comp = ObjectOfNode(node);
        std::string part, value, model;
        for (const CCirAttrValue& attr : comp->attributes) {
            if (attr.Name() == "PART")
                part = attr.value;
            else if (attr.Name() == "MODEL")
                model = attr.value;
            else if (attr.id == CompKindInfo(comp->compKind).defaultAttrs[0])
                value = attr.Name() + "=" + attr.value;
        }
        parts.push_back(part);
        values.push_back(value);
        models.push_back(model);
    }
    // The second R5 takes the number after the highest read (R9), so no later part can have it.
    EXPECT_EQ(parts, (std::vector<std::string>{"R5", "R10", "C1", "L1", "R9"}));
    EXPECT_EQ(values, (std::vector<std::string>{"RESISTANCE=1K", "RESISTANCE=2K", "CAPACITANCE=1U", "INDUCTANCE=1U",
                                                "RESISTANCE=1K TC=.01"}));
    EXPECT_EQ(models, (std::vector<std::string>{"", "", "", "IND1", ""}));
    const CCirPage* textPage = nullptr;
    for (const CCirPage& page : doc.GetThread()->Circuit().sections[0].pages)
        if (page.IsTextPage())
            textPage = &page;
    ASSERT_NE(textPage, nullptr);
    EXPECT_EQ(textPage->Text(), ".MODEL IND1 IND (TC1=.01 TC2=.002)");
    std::vector<std::string> texts;
    for (CLinkNode* node = doc.GetThread()->Circuit().gridTextList.head; node; node = node->next)
        texts.push_back(GridTextOfNode(node)->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"*DEFINE A 1", "*DEFINE B A", ".DEFINE C 3", "*define DD 4",
                                               ".MODEL M1 D(IS={C} N=@DD)"}));
    // The plot row of node numbers is a sum of voltages.
    bool found = false;
    for (const CKeptSection& section : doc.circuitFile.keptSections)
        for (const std::string& line : section.lines)
            found |= line == "YExp=v(2)+v(4)";
    EXPECT_TRUE(found);
}

// Renaming counts every part name of the file first: a part whose name is not its kind's takes
// the number after the highest one read, and a part named rightly after it keeps its name.
TEST(OlderCircuitFiles, ReleaseFourRenamingKeepsTheRightNamesReadLater)
{
    MessageEnvironment env;
    TempDir dir;
    const std::string path = dir / "four.cir";
    WriteBytes(path, Crlf(Release4File("Resistor\n10,10,0,0\n\n1K\n"
                                       "Resistor\n20,10,0,0\n\nR1 2K\n"
                                       "Resistor\n30,10,0,0\n\nr7 3K\n"
                                       "Resistor\n40,10,0,0\n\nR1 4K\n",
                                       4)));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk);
    std::vector<std::string> parts;
    for (CLinkNode* node = doc.GetThread()->Circuit().objectList.head; node; node = node->next)
        parts.push_back(ObjectOfNode(node)->GetAttrValue(CirAttr(kAttrPart)));
    EXPECT_EQ(parts, (std::vector<std::string>{"R8", "R1", "r7", "R9"}));
    // The section's counters count the names as renamed.
    EXPECT_EQ(MakeDefaultPartName(*doc.GetThread(), 0, 2), "R10");
}

TEST(OlderCircuitFiles, KeywordFilesBeforeNineAreBroughtUpToDate)
{
    MessageEnvironment env;
    TempDir dir;
    const std::string base = "[Main]\nFileType=CIR\nVersion=%V\n\n[Comp]\nName=Resistor\nPx=80,80\n\n"
                             "[Attr]\nON=16,-12,PART\nV=R1\n\n[Attr]\nON=16,10,VALUE\nV=1K\n\n"
                             "[Attr]\nON=0,0,SLIDER_MIN\nV=1\n\n[Attr]\nON=0,0,SLIDER_MAX\nV=2\n\n"
                             "[WaveForm]\nAnalysis=Transient\nXExp=T\nYExp=V(1)\nXRng=TMAX,TMIN\nYRng=1,TMINUS\n\n"
                             "[WaveForm]\nAnalysis=AC\nXExp=F\nYExp=V(1)\nXRng=TMAX,TMIN\n";
    struct Case {
        const char* version;
        std::vector<std::string> attrs;
        const char* transientRange;
        const char* acRange;
    };
    const Case cases[] = {
        // The resistor's default attributes first; the file's VALUE is its RESISTANCE before 9.00.
        {"7.00", {"PART", "RESISTANCE", "FREQ", "MODEL", "FSV"}, "XRng=TMAX,TSTART", "XRng=TMAX,TMIN"},
        {"9.00", {"PART", "RESISTANCE", "FREQ", "MODEL", "FSV", "VALUE", "SLIDER_MIN", "SLIDER_MAX"}, "XRng=TMAX,TSTART",
         "XRng=TMAX,TMIN"},
        {"10.01", {"PART", "RESISTANCE", "FREQ", "MODEL", "FSV", "VALUE", "SLIDER_MIN", "SLIDER_MAX"}, "XRng=TMAX,TMIN",
         "XRng=TMAX,TMIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string text = base;
        text.replace(text.find("%V"), 2, c.version);
        const std::string path = dir / "old.cir";
        WriteBytes(path, Crlf(text));
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk);
        const CCirRecord* comp = ObjectOfNode(doc.GetThread()->Circuit().objectList.head);
        std::vector<std::string> names;
        for (const CCirAttrValue& attr : comp->attributes)
            names.push_back(attr.Name());
        EXPECT_EQ(names, c.attrs);
        std::vector<std::string> ranges;
        for (const CKeptSection& section : doc.circuitFile.keptSections)
            for (const std::string& line : section.lines)
                if (line.rfind("XRng=", 0) == 0 || line.rfind("YRng=", 0) == 0)
                    ranges.push_back(line);
        EXPECT_EQ(ranges, (std::vector<std::string>{c.transientRange, "YRng=1,TMINUS", c.acRange}));
    }
}

// Per WaveForm section of the circuit: its analysis, plot group and ranges as carried.
std::vector<std::string> PlotRowLines(const CCTDoc& doc)
{
    std::vector<std::string> out;
    for (const CKeptSection& section : doc.circuitFile.keptSections) {
        if (section.name != "WaveForm")
            continue;
        std::string row;
        for (const std::string& line : section.lines) {
            if (line.rfind("Analysis=", 0) == 0)
                row += line.substr(9);
            else if (line.rfind("Plt=", 0) == 0 || line.rfind("XRng=", 0) == 0 || line.rfind("YRng=", 0) == 0)
                row += " " + line;
        }
        out.push_back(row);
    }
    return out;
}

struct LogRangeCase {
    const char* name;
    const char* fixture;
    std::string what;   // replaced in the fixture by `by` when not empty
    std::string by;
    std::vector<std::string> rows;
    int firstCount;     // the count of saved points of the first transient row
};

TEST(OlderCircuitFiles, FilesUpToSixRewriteTheRangesOfLogarithmicAxes)
{
    // By hand: transient ranges from 0 (TRange=5m,0), AC from 10 (1Meg,10) or 100 (100K,100), DC
    // from 2 (I1Range=10,2,1); a range's value is its first number.
    const LogRangeCase cases[] = {
        {"6.00", "rc_filter_600.cir", "", "",
         {// 4m / 3 and 2 / 3 (log X and Y), group 2: the next row holds 1
          "Transient Plt=2 XRng=0.00133333 YRng=0.666667",
          // 5m / 2; "N/A" stays
          "Transient Plt=1 XRng=0.0025 YRng=N/A",
          // linear X and Y: as read
          "Transient Plt=3 XRng=5m,1m YRng=1,-1",
          // no count, a count below 0: as read
          "Transient Plt=4 XRng=3m YRng=1m,0", "Transient Plt=5 XRng=2m YRng=1m",
          // (1Meg - 10) / 5; "Auto" stays
          "AC Plt=1 XRng=199998 YRng=Auto",
          // (1K - 10) / 9; linear Y
          "AC Plt=2 XRng=110 YRng=0,-90",
          // linear X; (5 - 2) / 4
          "DC Plt=1 XRng=10,2 YRng=0.75"},
         3},
        {"5.20", "rc_filter_520.cir", "", "",
         {// 5m / 6 and 1.5 / 6
          "Transient Plt=1 XRng=0.000833333 YRng=0.25",
          // "Auto" and a range that does not compute stay
          "Transient Plt=1 XRng=Auto YRng=TMAX",
          // (10K - 100) / 3; linear Y
          "AC Plt=1 XRng=3300 YRng=0,-60",
          // count 0
          "AC Plt=2 XRng=100K YRng=10"},
         6},
        {"the 6.00 file at 7.00", "rc_filter_600.cir", "Version=6.00", "Version=7.00",
         {"Transient XRng=4m,1m YRng=2,0.5", "Transient Plt=1 XRng=5m YRng=N/A", "Transient XRng=5m,1m YRng=1,-1",
          "Transient XRng=3m YRng=1m,0", "Transient XRng=2m YRng=1m", "AC Plt=1 XRng=1Meg,10 YRng=Auto",
          "AC XRng=1K YRng=0,-90", "DC XRng=10,2 YRng=5"},
         3},
        // A positional file keeps no counts: the ranges stay; the rows get their groups.
        {"5.03", "rc_filter_503.cir", "T\r\nV(OUT)\r\n\r\n\r\n", "T\r\nV(OUT)\r\n4m\r\n2,1\r\n",
         {"Transient Plt=1 XRng=4m YRng=2,1", "Transient Plt=2"},
         0},
    };
    MessageEnvironment env;
    TempDir dir;
    for (const LogRangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = ReadBytes(AppCirfileFixture(std::string("older/") + c.fixture));
        if (!c.what.empty())
            text = Replaced(text, c.what, c.by);
        const std::string path = dir / "log.cir";
        WriteBytes(path, text);
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk);
        EXPECT_EQ(PlotRowLines(doc), c.rows);

        // The analysis documents take the rows as they now read, and the counts as the file holds them.
        ASSERT_EQ(doc.CreateAnalysisDocs(), kStatusOk);
        ApplyCarriedLimits(doc);
        ASSERT_FALSE(doc.AnalysisDoc(0)->plotRows.empty());
        const CLimitRow& first = doc.AnalysisDoc(0)->plotRows[0];
        std::string row = "Transient" + (first.plotGroup.empty() ? "" : " Plt=" + first.plotGroup);
        if (!first.xRange.empty())
            row += " XRng=" + first.xRange + " YRng=" + first.yRange;
        EXPECT_EQ(row, c.rows[0]);
        EXPECT_EQ(first.savePoints, c.firstCount);

        // Saved, the circuit reads back as it now reads, without a second rewrite.
        const std::string saved = dir / "saved.cir";
        ASSERT_EQ(WriteCircuitFile(doc, saved), kStatusOk);
        CCTDoc back(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(back, saved, kReadQuiet), kStatusOk);
        EXPECT_EQ(PlotRowLines(back), c.rows);
        EXPECT_TRUE(env.presenter.boxes.empty()) << env.presenter.boxes[0].text;
    }
}

} // namespace
