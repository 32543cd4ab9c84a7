// Macro calls of older circuit files, as the reader converts them:
//  - up to 6.x a Macro part's VALUE "NAME(v1,v2" becomes FILE=NAME (with VALUE's style and show
//    flags) followed by one hidden "Param:" attribute per parameter of the macro's .PARAMETERS
//    statement, in the declared order, holding the call's value at that place (empty when the call
//    has fewer); the call is closed first (a trailing comma dropped, missing ")" added);
//  - the macro's list comes from its file beside the circuit (its text page before its grid texts),
//    else from a macro section of the circuit of that name; with neither, only FILE is set;
//  - the read flag kReadKeepMacroCalls leaves the call as read;
//  - from 7.00 on the "Param:" attributes of a Macro part are brought together after its FILE;
//  - the positional files of release IV (a part text "X1 AMP(1K,10") and release V (written by the
//    5.03 writer from a circuit whose call was kept) convert their calls the same way;
//  - the converted 6.00 fixture of the batch tests reads into the circuit of its current-version
//    twin (tests/app/data/cirfile/macro/).
#include "circuit/cir_file.h"
#include "circuit/cir_file_positional.h"

#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

// A keyword file of the version with one Macro part X1 whose attributes are given as
// "NAME=value=style" lines, and optional grid texts.
std::string MacroCircuit(const std::string& version, const std::vector<std::string>& attrs,
                         const std::vector<std::string>& texts = {})
{
    std::string file = "[Main]\nFileType=CIR\nVersion=" + version + "\nProgram=Ondrix\n\n[Comp]\nName=Macro\nPx=80,80\n\n";
    int y = 16;
    for (const std::string& attr : attrs) {
        const size_t first = attr.find('=');
        const size_t last = attr.rfind('=');
        file += "[Attr]\nON=12," + std::to_string(y) + "," + attr.substr(0, first) + "\nV=" +
                attr.substr(first + 1, last - first - 1) + "\nStyle=" + attr.substr(last + 1) + "\n\n";
        y += 14;
    }
    for (const std::string& text : texts)
        file += "[Grid Text]\nText=" + text + "\nPx=40,200\nGridSnap=True\n\n";
    return Crlf(file);
}

// The macro file: a current-version circuit with the text-page lines and grid texts given.
std::string MacroFile(const std::string& textPage, const std::vector<std::string>& texts)
{
    std::string file = "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n";
    for (const std::string& text : texts)
        file += "[Grid Text]\nText=\"" + text + "\"\nPx=40,200\nGridSnap=True\n\n";
    file += "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
            "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n"
            "[Page]\nIndex=1\nSection=0\nType=Text\nPrint=True\nEnable=True\nName=Text\n\n"
            "[Text Area]\nSection=0\nPage=1\n";
    if (!textPage.empty())
        file += "Text=" + textPage + "\n";
    return Crlf(file);
}

// The first Macro part's attributes, "NAME=value/flags" each.
std::vector<std::string> Attributes(CCTDoc& doc)
{
    std::vector<std::string> out;
    for (CLinkNode* node = doc.GetThread()->Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* part = ObjectOfNode(node);
        if (part->kind != kObjComponent || part->compKind != 22)
            continue;
        for (const CCirAttrValue& attr : part->attributes)
            out.push_back(attr.Name() + "=" + attr.value + "/" + std::to_string(attr.flags));
        break;
    }
    return out;
}

std::vector<std::string> ReadAttributes(const std::string& path, int flags = 0)
{
    CCTDoc doc(kDocSchematic);
    EXPECT_EQ(ReadCircuitFile(doc, path, flags | kReadQuiet), kStatusOk) << path;
    return Attributes(doc);
}

// The reader marks the text pages whose .IF conditions the definitions decide.
TEST(CircuitFileReading, MarksTheTextPagesWhoseIfConditionsTheDefinitionsDecide)
{
    MessageEnvironment env;
    TempDir dir;
    const struct {
        const char* text;
        bool marked;
    } cases[] = {{".IF SW", true}, {".if (A>1)", true}, {".IF 1", false}, {"* .IF SW", false}, {"", false}};
    for (const auto& c : cases) {
        WriteBytes(dir / "IF.CIR", MacroFile(c.text, {}));
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, dir / "IF.CIR", kReadQuiet), kStatusOk) << c.text;
        const CCirPage* page = doc.GetThread()->Circuit().sections[0].Page(1);
        ASSERT_NE(page, nullptr) << c.text;
        EXPECT_EQ(page->hasConditionals, c.marked) << c.text;
    }
}

TEST(MacroCallConversion, OldCallsBecomeTheFileAndHiddenParameters)
{
    MessageEnvironment env;
    TempDir dir;
    WriteBytes(dir / "AMP.MAC", MacroFile("", {".PARAMETERS(GAIN=1, RIN)"}));
    // The text page's statement comes before the grid text's.
    WriteBytes(dir / "TWO.MAC", MacroFile(".PARAMETERS(A, B=3, C)", {".PARAMETERS(X)"}));
    struct Case {
        const char* call;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Closed to AMP(1K,10): GAIN takes 1K, RIN 10, both hidden after FILE.
        {"AMP(1K,10", {"PART=X1/8192", "FILE=AMP/8192", "Param:GAIN=1K/0", "Param:RIN=10/0", "MODEL=QX/8192"}},
        // A trailing comma goes; a missing value stays empty; more values than parameters are dropped.
        {"AMP(2,", {"PART=X1/8192", "FILE=AMP/8192", "Param:GAIN=2/0", "Param:RIN=/0", "MODEL=QX/8192"}},
        {"AMP(1,2,3)", {"PART=X1/8192", "FILE=AMP/8192", "Param:GAIN=1/0", "Param:RIN=2/0", "MODEL=QX/8192"}},
        {"AMP", {"PART=X1/8192", "FILE=AMP/8192", "Param:GAIN=/0", "Param:RIN=/0", "MODEL=QX/8192"}},
        {"TWO((1+2),{4}", {"PART=X1/8192", "FILE=TWO/8192", "Param:A=(1+2)/0", "Param:B={4}/0", "Param:C=/0",
                           "MODEL=QX/8192"}},
        // A macro whose file is nowhere gets its FILE only.
        {"NONE(1,2)", {"PART=X1/8192", "FILE=NONE/8192", "MODEL=QX/8192"}},
    };
    for (const char* version : {"5.20", "6.00"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(version) + " " + c.call);
            WriteBytes(dir / "old.cir", MacroCircuit(version, {"PART=X1=8192", std::string("VALUE=") + c.call + "=8192",
                                                              "MODEL=QX=8192"}));
            EXPECT_EQ(ReadAttributes(dir / "old.cir"), c.expected);
        }
    // With the read flag the call stays as read; FILE is the Macro kind's default, the definition's
    // name.
    WriteBytes(dir / "old.cir", MacroCircuit("6.00", {"PART=X1=8192", "VALUE=AMP(1K,10=8192"}));
    EXPECT_EQ(ReadAttributes(dir / "old.cir", kReadKeepMacroCalls),
              (std::vector<std::string>{"PART=X1/8192", "FILE=Macro/0", "VALUE=AMP(1K,10/8192"}));
    // A 6.00 file read is no longer its file as written.
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "old.cir", kReadQuiet), kStatusOk);
    EXPECT_TRUE(doc.changed);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST(MacroCallConversion, PositionalFilesConvertTheirCallsToo)
{
    MessageEnvironment env;
    TempDir dir;
    WriteBytes(dir / "AMP.MAC", MacroFile("", {".PARAMETERS(GAIN=1, RIN)"}));
    const std::vector<std::string> expected = {"PART=X1/8192", "FILE=AMP/8192", "Param:GAIN=1K/0", "Param:RIN=10/0"};
    // Release IV: a part is its definition name, its place, a count of lines to skip and its text.
    std::string fourText = ReadBytes(std::string(ONDRIX_TEST_DATA) + "/../../app/data/cirfile/older/rc_filter_400.cir");
    const std::string resistor = "Resistor\r\n10,10,0,0\r\n\r\nR1 1K\r\n";
    const size_t at = fourText.find(resistor);
    ASSERT_NE(at, std::string::npos);
    fourText.replace(at, resistor.size(), "Macro\r\n10,10,0,0\r\n\r\nX1 AMP(1K,10\r\n");
    WriteBytes(dir / "four.cir", fourText);
    CCTDoc four(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(four, dir / "four.cir", kReadQuiet), kStatusOk);
    EXPECT_EQ(Attributes(four), expected);
    // Release V through the 5.03 writer: the call kept on reading is written as it stands.
    WriteBytes(dir / "old.cir", MacroCircuit("6.00", {"PART=X1=8192", "VALUE=AMP(1K,10=8192"}));
    CCTDoc kept(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(kept, dir / "old.cir", kReadQuiet | kReadKeepMacroCalls), kStatusOk);
    WriteBytes(dir / "five.cir", WritePositionalCircuit(kept));
    CCTDoc five(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(five, dir / "five.cir", kReadQuiet), kStatusOk);
    EXPECT_EQ(five.circuitFile.version, 0x50003u);
    EXPECT_EQ(Attributes(five), expected);
}

TEST(MacroCallConversion, NewerFilesBringTheirParametersAfterFile)
{
    MessageEnvironment env;
    TempDir dir;
    WriteBytes(dir / "AMP.MAC", MacroFile("", {".PARAMETERS(GAIN=1, RIN)"}));
    const std::vector<std::string> scattered = {"Param:RIN=10=0", "PART=X1=8192", "FILE=AMP=8192", "MODEL=QX=8192",
                                                "Param:GAIN=1K=0"};
    for (const char* version : {"7.00", "11.01"}) {
        SCOPED_TRACE(version);
        WriteBytes(dir / "new.cir", MacroCircuit(version, scattered));
        EXPECT_EQ(ReadAttributes(dir / "new.cir"), (std::vector<std::string>{"PART=X1/8192", "FILE=AMP/8192",
                                                                            "Param:RIN=10/0", "Param:GAIN=1K/0",
                                                                            "MODEL=QX/8192"}));
    }
    // A VALUE of a newer file is no call: it stays.
    WriteBytes(dir / "new.cir", MacroCircuit("7.00", {"PART=X1=8192", "FILE=AMP=8192", "VALUE=AMP(1,2)=8192"}));
    EXPECT_EQ(ReadAttributes(dir / "new.cir"),
              (std::vector<std::string>{"PART=X1/8192", "FILE=AMP/8192", "VALUE=AMP(1,2)/8192"}));
}

TEST(MacroCallConversion, AMacroSectionOfTheCircuitDeclaresItsParameters)
{
    MessageEnvironment env;
    const std::string folder = std::string(ONDRIX_TEST_DATA) + "/../../app/data/cirfile/macro/";
    CCTDoc current(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(current, folder + "amp_calls.cir", kReadQuiet), kStatusOk);
    CCTDoc older(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(older, folder + "amp_calls_600.cir", kReadQuiet), kStatusOk);
    // Every part with the same attributes in the same order (the values of passive parts were
    // VALUE in 6.00 files; the parameters are hidden in both).
    auto parts = [](CCTDoc& doc) {
        std::vector<std::string> out;
        for (CLinkNode* node = doc.GetThread()->Circuit().objectList.head; node; node = node->next) {
            const CCirRecord* part = ObjectOfNode(node);
            std::string line = std::to_string(part->compKind);
            for (const CCirAttrValue& attr : part->attributes)
                line += " " + attr.Name() + "=" + attr.value + "/" + std::to_string(attr.flags);
            out.push_back(line);
        }
        return out;
    };
    const std::vector<std::string> expected = parts(current);
    ASSERT_EQ(expected.size(), 7u);
    EXPECT_EQ(expected[2], "22 PART=X1/8192 FILE=AMP/8192 Param:GAIN=2/0 Param:RIN=1K/0");
    EXPECT_EQ(expected[3], "22 PART=X2/8192 FILE=AMP/8192 Param:GAIN=/0 Param:RIN=500/0");
    EXPECT_EQ(parts(older), expected);
}

} // namespace
