// Saving a circuit as a positional file of 5.03 (WriteOldVersionFile):
//  - the current fixtures (the RC filter, the amplifier, the circuit calling a macro) written at
//    5.03 read back into the same circuit: components, pin places, attribute values, wires,
//    graphic objects, grid texts and the analysis limits and rows the format keeps; the document
//    keeps its changed mark and its path;
//  - a 5.03 fixture read and written again gives its own text, but for what the reader drops
//    (window placements, number formats of the rows);
//  - positions: components and wires truncated to the grid of 8 pixels, grid texts rounded;
//  - the attribute rules: slider and optional-pin attributes left out, RESISTANCE, INDUCTANCE and
//    CAPACITANCE as VALUE, COLOR_REF as COLOR_INDEX with its palette index, line breaks as blanks,
//    the attribute count after these rules; a Macro part's FILE and "Param:" attributes as one
//    VALUE "AMP(1K,10)";
//  - the file replaces the previous one, which becomes the backup; a read-only or missing folder
//    gives 15055 after a message naming the file, and the target stays as it was.
#include "circuit/cir_file.h"
#include "circuit/cir_file_positional.h"

#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "circuit_summary.h"
#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testdoubles::MessageEnvironment;

namespace {

std::string Messages(const MessageEnvironment& env)
{
    std::string text;
    for (const auto& box : env.presenter.boxes)
        text += box.text + "\n";
    return text;
}

// The object records of a written file and the 0 that closes them.
std::string Records(const std::string& written)
{
    const std::string banner = ":**** components ****\r\n";
    const size_t count = written.find(banner);
    if (count == std::string::npos)
        return "";
    const size_t start = written.find("\r\n", count + banner.size()) + 2;
    const size_t end = written.find(":**** grid text ****", start);
    return written.substr(start, end - start);
}

TEST(PositionalSave, TheCurrentFixturesReadBackIntoTheSameCircuit)
{
    MessageEnvironment env;
    TempDir dir;
    // The macro's file lies beside the written file, as it does beside the circuit.
    fs::copy_file(AppCirfileFixture("macro/AMP.MAC"), dir / "AMP.MAC");
    for (const char* circuit : {"rc_filter", "amplifier", "macro/amp_calls"}) {
        SCOPED_TRACE(circuit);
        CCTDoc current(kDocSchematic);
        const std::string own = AppCirfileFixture(std::string(circuit) + ".cir");
        ASSERT_EQ(ReadCircuitFile(current, own, kReadQuiet), kStatusOk);
        // The run section only: a 5.03 file has no macro sections (the macro is found in its file).
        const std::string expected = CircuitSummary(current, true, 0);
        const std::vector<std::string> limits = AnalysisLines(current);
        const std::string path = dir / "written.cir";
        fs::remove(path);
        ASSERT_EQ(WriteOldVersionFile(current, path), kStatusOk) << Messages(env);
        EXPECT_TRUE(env.presenter.boxes.empty()) << Messages(env);
        // The document is not its new file: its mark and its path stay.
        EXPECT_FALSE(current.changed);
        EXPECT_EQ(current.path, own);
        EXPECT_EQ(CircuitSummary(current, true, 0), expected);
        EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"AMP.MAC", "written.cir"}));
        const std::string written = ReadBytes(path);
        EXPECT_EQ(
            written.rfind("5.03\r\nOndrix V\r\nTavlen Software\r\n\r\n:**** fonts ****\r\n", 0),
            0u);

        CCTDoc back(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(back, path, 0), kStatusOk) << Messages(env);
        EXPECT_TRUE(env.presenter.boxes.empty()) << Messages(env);
        EXPECT_EQ(back.circuitFile.version, 0x50003u);
        EXPECT_EQ(CircuitSummary(back, true), expected);
        // The range fields and rows the format keeps, as in the reader's test of the older files.
        std::vector<std::string> got = AnalysisLines(back);
        std::erase_if(
            got, [](const std::string& line) { return line.rfind("Limits Analysis=AC", 0) == 0; });
        std::erase_if(got,
                      [](const std::string& line) { return line.rfind("WaveForm Plt=", 0) == 0; });
        std::erase_if(got, [&](const std::string& line) {
            return std::find(limits.begin(), limits.end(), line) == limits.end() &&
                line.rfind("Limits Analysis=", 0) == 0;
        });
        EXPECT_GT(limits.size(), 4u);
        EXPECT_EQ(got, limits);
    }
}

// A 5.03 file as the writer gives it back: what the reader reads past is written as defaults (the
// five window placements as never placed; the plot rows' number formats, which no section of this
// program carries, empty), a row without a plot group has the smallest free one that reading a file
// up to 6.00 gives it, and the file ends with the text page's counted characters.
std::string AsWrittenAgain(const std::string& text)
{
    std::vector<std::string> lines = TextLines(text);
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    std::string out;
    size_t i = 0;
    auto add = [&](const std::string& line) { out += line + "\r\n"; };
    while (i < lines.size()) {
        const std::string& line = lines[i++];
        if (line.rfind(":****", 0) == 0 && line.find("monitor ****") != std::string::npos) {
            add(line);
            const int rows = std::stoi(lines[i]);
            add(lines[i++]);
            add(lines[i++]);
            for (int r = 0; r < rows; ++r) {
                add(lines[i++]);
                add(lines[i].empty() ? std::to_string(r + 1) : lines[i]);
                ++i;
                for (int c = 0; c < 4; ++c)
                    add(lines[i++]);
                add("");
                ++i;
            }
        } else if (line.size() > 20 && line.rfind("0,1,-1,-1,-1,-1,", 0) == 0) {
            add("0,1,-1,-1,-1,-1,0,0,0,0");
        } else {
            add(line);
        }
    }
    // The text page is the last part: its counted characters and nothing after them.
    const size_t page = out.find(":**** text page ****\r\n");
    const size_t lengthEnd = out.rfind("\r\n", page - 1);
    const size_t lengthStart = out.rfind("\r\n", lengthEnd - 1) + 2;
    const size_t length = std::stoul(out.substr(lengthStart, lengthEnd - lengthStart));
    return out.substr(0, page + 22 + length);
}

TEST(PositionalSave, AFiveZeroThreeFileIsWrittenAsItWasRead)
{
    MessageEnvironment env;
    TempDir dir;
    for (const char* fixture : {"rc_filter_503.cir", "amplifier_503.cir"}) {
        SCOPED_TRACE(fixture);
        const std::string original = ReadBytes(AppCirfileFixture(std::string("older/") + fixture));
        // The attributes as the file gives them (read otherwise, a part has its kind's defaults
        // too).
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, AppCirfileFixture(std::string("older/") + fixture),
                                  kReadQuiet | kReadNoDefaultAttrs),
                  kStatusOk);
        const std::string path = dir / fixture;
        ASSERT_EQ(WriteOldVersionFile(doc, path), kStatusOk) << Messages(env);
        EXPECT_EQ(ReadBytes(path), AsWrittenAgain(original));
        // Written again, the written file is its own text.
        CCTDoc again(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(again, path, kReadQuiet | kReadNoDefaultAttrs), kStatusOk);
        EXPECT_EQ(WritePositionalCircuit(again), ReadBytes(path));
    }
}

// A component at (100, 60) stands at the grid point (12, 7), read back at (96, 56); a wire's ends
// likewise; a grid text at (100, 60) is rounded to (13, 8), read back at (104, 64).
TEST(PositionalSave, PositionsGoToTheGrid)
{
    MessageEnvironment env;
    TempDir dir;
    const std::string keyword = dir / "placed.cir";
    WriteBytes(
        keyword,
        Crlf("[Main]\nFileType=CIR\nVersion=11.01\nNLCnt=2\nTXCnt=1\n\n[Comp]\nName=Resistor\n"
             "Px=100,60\n\n[Wire]\nPxs=100,60,100,107\n\n[Grid Text]\nText=\"A\"\nPx=100,60\n"));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(
        ReadCircuitFile(doc, keyword, kReadQuiet | kReadPositionsAsGiven | kReadNoDefaultAttrs),
        kStatusOk);
    const std::string path = dir / "placed_503.cir";
    ASSERT_EQ(WriteOldVersionFile(doc, path), kStatusOk) << Messages(env);
    const std::string written = ReadBytes(path);
    EXPECT_EQ(Records(written),
              "Resistor\r\n0,12,7,0,0,0,0\r\n0\r\n\r\n1,12,7,12,13,0,0,0,0\r\n0\r\n0\r\n");
    EXPECT_NE(written.find(":**** grid text ****\r\n1\r\n13,8,-1,0,0,0,0\r\nA\r\n"),
              std::string::npos)
        << written;
    CCTDoc back(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(back, path, kReadQuiet | kReadNoDefaultAttrs), kStatusOk);
    const CCirRecord* resistor = ObjectOfNode(back.GetThread()->Circuit().objectList.head);
    EXPECT_EQ(resistor->FileData()->x, 96);
    EXPECT_EQ(resistor->FileData()->y, 56);
    const CCirRecord* wire = ObjectOfNode(back.GetThread()->Circuit().objectList.head->next);
    ASSERT_EQ(wire->kind, kObjWire);
    EXPECT_EQ(wire->PinPoints().begin()[0].x, 96);
    EXPECT_EQ(wire->PinPoints().begin()[0].y, 56);
    EXPECT_EQ(wire->PinPoints().begin()[1].y, 104);
    const CCirText* label = GridTextOfNode(back.GetThread()->Circuit().gridTextList.head);
    EXPECT_EQ(label->x, 104);
    EXPECT_EQ(label->y, 64);
}

// A part of the definition with the attributes given ("NAME=value"), no defaults added.
std::string OnePart(const std::string& definition, const std::vector<std::string>& attrs)
{
    std::string file =
        "[Main]\nFileType=CIR\nVersion=11.01\nNLCnt=1\nTXCnt=0\n\n[Comp]\nName=" + definition +
        "\nPx=80,80\n\n";
    int y = 16;
    for (const std::string& attr : attrs) {
        const size_t equal = attr.find('=');
        file += "[Attr]\nON=12," + std::to_string(y) + "," + attr.substr(0, equal) +
            "\nV=" + attr.substr(equal + 1) + "\nStyle=8192\n\n";
        y += 14;
    }
    return Crlf(file);
}

TEST(PositionalSave, AttributesFollowTheRulesOfTheOlderRelease)
{
    MessageEnvironment env;
    TempDir dir;
    const struct {
        const char* name;
        const char* definition;
        std::vector<std::string> attrs;
        const char* record;   // the first component's record as written
        std::vector<std::string> readBack;   // its attributes read back, "NAME=value"
    } cases[] = {
        {"resistance",
         "Resistor",
         {"PART=R1", "RESISTANCE=1K"},
         "Resistor\r\n0,10,10,0,0,0,2\r\nPART\r\nR1\r\n8192,0,0,12,16\r\nVALUE\r\n1K\r\n8192,0,0,"
         "12,30\r\n0\r\n0\r\n",
         {"PART=R1", "RESISTANCE=1K"}},
        {"inductance",
         "Inductor",
         {"PART=L1", "INDUCTANCE=10U"},
         "Inductor\r\n0,10,10,0,0,0,2\r\nPART\r\nL1\r\n8192,0,0,12,16\r\nVALUE\r\n10U\r\n8192,0,0,"
         "12,30\r\n0\r\n0\r\n",
         {"PART=L1", "INDUCTANCE=10U"}},
        {"capacitance",
         "Capacitor",
         {"PART=C1", "CAPACITANCE=1N"},
         "Capacitor\r\n0,10,10,0,0,0,2\r\nPART\r\nC1\r\n8192,0,0,12,16\r\nVALUE\r\n1N\r\n8192,0,0,"
         "12,30\r\n0\r\n0\r\n",
         {"PART=C1", "CAPACITANCE=1N"}},
        // Three attributes, two written: the optional pin is not known to 5.03.
        {"optional pin",
         "Resistor",
         {"PART=R1", "OPTIONAL:=VCC", "RESISTANCE=2K"},
         "Resistor\r\n0,10,10,0,0,0,2\r\nPART\r\nR1\r\n8192,0,0,12,16\r\nVALUE\r\n2K\r\n8192,0,0,"
         "12,44\r\n0\r\n0\r\n",
         {"PART=R1", "RESISTANCE=2K"}},
        // Pure red is palette entry 9, a red off by one in each channel its nearest entry too.
        {"colour",
         "Resistor",
         {"PART=R1", "COLOR_REF=#FF0000"},
         "Resistor\r\n0,10,10,0,0,0,2\r\nPART\r\nR1\r\n8192,0,0,12,16\r\nCOLOR_INDEX\r\n9\r\n8192,"
         "0,0,12,30\r\n0\r\n0\r\n",
         {"PART=R1", "COLOR_INDEX=9"}},
        {"near colour",
         "Resistor",
         {"PART=R1", "COLOR_REF=#0101FE"},
         "Resistor\r\n0,10,10,0,0,0,2\r\nPART\r\nR1\r\n8192,0,0,12,16\r\nCOLOR_INDEX\r\n12\r\n8192,"
         "0,0,12,30\r\n0\r\n0\r\n",
         {"PART=R1", "COLOR_INDEX=12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string keyword = dir / "part.cir";
        WriteBytes(keyword, OnePart(c.definition, c.attrs));
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, keyword, kReadQuiet | kReadNoDefaultAttrs), kStatusOk);
        ASSERT_EQ(ObjectOfNode(doc.GetThread()->Circuit().objectList.head)->attributes.size(),
                  c.attrs.size());
        const std::string path = dir / "part_503.cir";
        ASSERT_EQ(WriteOldVersionFile(doc, path), kStatusOk) << Messages(env);
        EXPECT_EQ(Records(ReadBytes(path)), c.record);
        CCTDoc back(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(back, path, kReadQuiet | kReadNoDefaultAttrs), kStatusOk);
        std::vector<std::string> attrs;
        for (const CCirAttrValue& attr :
             ObjectOfNode(back.GetThread()->Circuit().objectList.head)->attributes)
            attrs.push_back(attr.Name() + "=" + attr.value);
        EXPECT_EQ(attrs, c.readBack);
    }
}

// The format steps one analysis: the one with the most stepped quantities, its first quantity;
// reading gives it to the transient analysis.
TEST(PositionalSave, TheMostSteppedAnalysisGivesTheStepping)
{
    MessageEnvironment env;
    TempDir dir;
    auto stepping = [](const char* analysis, int index, const char* name) {
        return std::string("[Stepping]\nAnalysis=") + analysis +
               "\nIndex=" + std::to_string(index) +
               "\nMethod=Linear\nParameter Type=Component\nStatus=On\nName=" + name +
               "\nParam=Value\nFrom=1K\nTo=3K\nValue=1K\n\n";
    };
    WriteBytes(dir / "stepped.cir", Crlf("[Main]\nFileType=CIR\nVersion=11.01\n\n" +
                                         stepping("Transient", 1, "C1") + stepping("DC", 1, "R1") +
                                         stepping("DC", 2, "R2")));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "stepped.cir", kReadQuiet), kStatusOk);
    ASSERT_EQ(WriteOldVersionFile(doc, dir / "stepped_503.cir"), kStatusOk) << Messages(env);
    const std::string written = ReadBytes(dir / "stepped_503.cir");
    // The texts, the count of names in the first, and the flags: component (8), linear (2), on.
    EXPECT_NE(written.find(":**** stepping ****\r\n5\r\nR1\r\nValue\r\n1K\r\n3K\r\n1K\r\n1\r\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("\r\n0\r\n\r\n26\r\n\r\n\r\n\r\n\r\n:**** window placement"),
              std::string::npos)
        << written;
    CCTDoc back(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(back, dir / "stepped_503.cir", kReadQuiet), kStatusOk);
    std::vector<std::string> lines;
    for (const CKeptSection& section : back.circuitFile.keptSections)
        if (section.name == "Stepping")
            lines.insert(lines.end(), section.lines.begin(), section.lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Analysis=Transient"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Name=R1"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Name=C1"), lines.end());
}

// The slider attributes, which 5.03 has none of, are left out.
TEST(PositionalSave, SliderAttributesAreLeftOut)
{
    MessageEnvironment env;
    TempDir dir;
    WriteBytes(dir / "part.cir", OnePart("Resistor", {"PART=R1"}));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "part.cir", kReadQuiet | kReadNoDefaultAttrs), kStatusOk);
    CCirRecord* part = ObjectOfNode(doc.GetThread()->Circuit().objectList.head);
    for (const int id : {45, 93, 127})
        part->SetAttrValue(CirAttr(id), "%g");
    ASSERT_EQ(part->attributes.size(), 4u);
    ASSERT_EQ(WriteOldVersionFile(doc, dir / "part_503.cir"), kStatusOk) << Messages(env);
    EXPECT_EQ(Records(ReadBytes(dir / "part_503.cir")),
              "Resistor\r\n0,10,10,0,0,0,1\r\nPART\r\nR1\r\n8192,0,0,12,16\r\n0\r\n0\r\n");
}

// A value holding line breaks is written on its line with a blank for each CR and each LF.
TEST(PositionalSave, LineBreaksOfValuesBecomeBlanks)
{
    MessageEnvironment env;
    TempDir dir;
    WriteBytes(dir / "part.cir", OnePart("Resistor", {"PART=R1"}));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "part.cir", kReadQuiet | kReadNoDefaultAttrs), kStatusOk);
    CCirRecord* part = ObjectOfNode(doc.GetThread()->Circuit().objectList.head);
    part->SetAttrValue(CirAttr("NOTE"), "first\r\nsecond\nthird");
    ASSERT_EQ(WriteOldVersionFile(doc, dir / "part_503.cir"), kStatusOk) << Messages(env);
    const std::string written = ReadBytes(dir / "part_503.cir");
    EXPECT_NE(Records(written).find("0,10,10,0,0,0,2\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\r\nNOTE\r\nfirst  second third\r\n"), std::string::npos) << written;
    // The open circuit keeps its value.
    EXPECT_EQ(part->FindAttr(CirAttr("NOTE"))->value, "first\r\nsecond\nthird");
}

// A line break inside any other field (here a plot row's expression, kept as read from a current
// file) is a blank too: the positional reader splits its lines at every CR and LF, so a break
// written as it is would shift every field after it.
TEST(PositionalSave, LineBreaksOfOtherFieldsBecomeBlanks)
{
    MessageEnvironment env;
    TempDir dir;
    std::string text = ReadBytes(AppCirfileFixture("rc_filter.cir"));
    const size_t at = text.find("XExp=T\r\nYExp=V(OUT)");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 6, "XExp=T\r+0");
    WriteBytes(dir / "rc.cir", text);
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "rc.cir", kReadQuiet), kStatusOk) << Messages(env);
    ASSERT_EQ(WriteOldVersionFile(doc, dir / "rc_503.cir"), kStatusOk) << Messages(env);
    const std::string written = ReadBytes(dir / "rc_503.cir");
    EXPECT_NE(written.find("\r\nT +0\r\nV(OUT)\r\n"), std::string::npos) << written;
    CCTDoc back(kDocSchematic);
    EXPECT_EQ(ReadCircuitFile(back, dir / "rc_503.cir", kReadQuiet), kStatusOk) << written;
}

// FILE=AMP with Param:GAIN and Param:RIN is one VALUE "AMP(1K,10)"; read back beside the macro's
// file it is FILE and the two parameters again.
TEST(PositionalSave, AMacroPartCallsItsMacroInValue)
{
    MessageEnvironment env;
    TempDir dir;
    fs::copy_file(AppCirfileFixture("macro/AMP.MAC"), dir / "AMP.MAC");
    WriteBytes(dir / "macro.cir",
               OnePart("Macro", {"PART=X1", "FILE=AMP", "Param:GAIN=1K", "Param:RIN=10"}));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "macro.cir", kReadQuiet | kReadNoDefaultAttrs), kStatusOk);
    const std::string path = dir / "macro_503.cir";
    ASSERT_EQ(WriteOldVersionFile(doc, path), kStatusOk) << Messages(env);
    EXPECT_EQ(Records(ReadBytes(path)),
              "Macro\r\n0,10,10,0,0,0,2\r\nPART\r\nX1\r\n8192,0,0,12,16\r\nVALUE\r\nAMP(1K,10)"
              "\r\n8192,0,0,12,30\r\n0\r\n0\r\n");
    CCTDoc back(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(back, path, kReadQuiet | kReadNoDefaultAttrs), kStatusOk);
    std::vector<std::string> attrs;
    for (const CCirAttrValue& attr : ObjectOfNode(back.GetThread()->Circuit().objectList.head)->attributes)
        attrs.push_back(attr.Name() + "=" + attr.value);
    EXPECT_EQ(attrs,
              (std::vector<std::string>{"PART=X1", "FILE=AMP", "Param:GAIN=1K", "Param:RIN=10"}));
    // The open circuit keeps its attributes.
    EXPECT_EQ(ObjectOfNode(doc.GetThread()->Circuit().objectList.head)->attributes.size(), 4u);
}

// Writing over a file: it becomes the backup. A read-only folder or one that does not exist: 15055
// after one message naming the file, and nothing in the folder changes.
TEST(PositionalSave, TheTargetIsReplacedOnlyByACompleteFile)
{
    MessageEnvironment env;
    TempDir dir;
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, AppCirfileFixture("rc_filter.cir"), kReadQuiet), kStatusOk);
    doc.MarkChanged();
    const std::string path = dir / "old.cir";
    WriteBytes(path, "previous");
    ASSERT_EQ(WriteOldVersionFile(doc, path), kStatusOk) << Messages(env);
    EXPECT_EQ(ReadBytes(dir / "old.bak_cir"), "previous");
    EXPECT_EQ(ReadBytes(path).rfind("5.03\r\n", 0), 0u);
    EXPECT_TRUE(doc.changed);

    WriteBytes(path, "previous");
    fs::remove(dir / "old.bak_cir");
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    const int status = WriteOldVersionFile(doc, path);
    fs::permissions(dir.Path(), fs::perms::owner_all);
    EXPECT_EQ(status, kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages(env);
    EXPECT_EQ(env.presenter.boxes[0].text, "Permission denied '" + path + "'");
    EXPECT_EQ(ReadBytes(path), "previous");
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"old.cir"}));
    EXPECT_TRUE(doc.changed);

    env.presenter.boxes.clear();
    const std::string nowhere = dir / "none/x.cir";
    EXPECT_EQ(WriteOldVersionFile(doc, nowhere), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages(env);
    EXPECT_EQ(env.presenter.boxes[0].text, "No such file or directory '" + nowhere + "'");
    EXPECT_FALSE(fs::exists(dir / "none"));
}

}   // namespace
