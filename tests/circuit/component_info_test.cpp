// The Component Info report of a definition: the message for a definition that names nothing, a
// model's .MODEL statement with its library file, the excerpt of a library around a subcircuit or
// .MACRO (whole for a small file, at most 10000 bytes from a line boundary otherwise, the item's
// line selected and scrolled to the fourth visible line), and for a macro circuit file its path,
// .PARAMETERS line and node-name grid texts.
#include "circuit/component_info.h"

#include "../common/library_folders.h"
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "components/comp_def.h"
#include "components/comp_kind_rows.h"
#include "components/comp_kind_table.h"
#include "models/library_index.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ComponentInfoTest : public ::testing::Test {
protected:
    static CCompDef Definition(const std::string& name, int kind, int mask = 0)
    {
        CCompDef definition;
        definition.name = name;
        definition.compKind = kind;
        definition.mask = mask;
        return definition;
    }

    static CComponentInfo Report(const std::string& name, int kind, int mask = 0)
    {
        const CCompDef definition = Definition(name, kind, mask);
        return ComponentInfoReport(&definition);
    }

    testdoubles::MessageEnvironment env_;
    TempDir dir_;
    CTestLibraryFolder folders_{dir_.Path()};
};

// Every LF of the text as CR LF.
std::string CrLf(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// 50-byte comment lines ("* filler 0000 ...") up to about the size.
std::string Filler(int first, size_t bytes)
{
    std::string text;
    for (int n = first; text.size() + 50 <= bytes; ++n) {
        std::string line = "* filler " + std::to_string(10000 + n);
        line.resize(49, '.');
        text += line + "\n";
    }
    return text;
}

constexpr const char* kSubckt = ".SUBCKT AMP1 IN OUT\nR1 IN OUT 1K\n.ENDS\n";

// The line of the selection, and the number of the line (from 0) it starts on.
std::string Selected(const CComponentInfo& info)
{
    if (info.selectStart < 0 || info.selectEnd < info.selectStart)
        return "<none>";
    const auto start = static_cast<size_t>(info.selectStart);
    return info.text.substr(start, static_cast<size_t>(info.selectEnd) - start);
}
int SelectedLine(const CComponentInfo& info)
{
    int line = 0;
    for (int i = 0; i < info.selectStart; ++i)
        line += info.text[static_cast<size_t>(i)] == '\n';
    return line;
}

TEST_F(ComponentInfoTest, ADefinitionThatNamesNoModelGetsTheMessage)
{
    const CCompDef resistor = Definition("R7", kCompResistor);
    // A diode without the bit that makes its name the model's, and a subcircuit no library holds.
    const CCompDef diode = Definition("D1N4148", kCompDiode);
    const CCompDef subckt = Definition("NOWHERE", kKindRowSubckt);
    WriteBytes(dir_ / "NOM.LIB", ".MODEL D1N4148 D (IS=2.5N)\n");
    for (const CCompDef* definition : {&resistor, &diode, &subckt}) {
        const CComponentInfo info = ComponentInfoReport(definition);
        EXPECT_EQ(info.caption, "Info");
        EXPECT_EQ(info.text, "The " + definition->name + " has no associated model.");
    }
    EXPECT_EQ(ComponentInfoReport(nullptr).text, "The Component has no associated model.");
}

TEST_F(ComponentInfoTest, AModelShowsItsFileAndStatement)
{
    const std::string path = dir_ / "NOM.LIB";
    WriteBytes(path, "* diodes\n.model d1n4148 D (IS=2.5n\n+ N=1.75)\n.MODEL Q1 NPN (BF=100)\n");
    const CCompDef diode = Definition("d1n4148", kCompDiode, kCompMaskNameIsModel);
    CComponentInfo info = ComponentInfoReport(&diode);
    EXPECT_EQ(info.caption, "Info: " + path);
    // The statement as the netlist reader gives it: upper case, the line end, the '+' and the blank
    // after it each a blank.
    EXPECT_EQ(info.text, "File:" + path + "\r\n\r\n.MODEL D1N4148 D (IS=2.5N   N=1.75)");
    // A model of another type under the name is not the diode's.
    const CCompDef wrongType = Definition("Q1", kCompDiode, kCompMaskNameIsModel);
    EXPECT_EQ(ComponentInfoReport(&wrongType).text, "The Q1 has no associated model.");

    EXPECT_TRUE(env_.presenter.boxes.empty());
}

TEST_F(ComponentInfoTest, ASubcircuitOfASmallLibraryIsShownWholeWithItsLineSelected)
{
    const std::string path = dir_ / "NOM.LIB";
    const std::string head = Filler(0, 1000);   // 20 lines
    const std::string text = head + kSubckt + Filler(100, 3000 - head.size() - 40);
    WriteBytes(path, text);
    const CComponentInfo info = Report("amp1", kKindRowSubckt);
    EXPECT_EQ(info.caption, "Info: " + path);
    EXPECT_EQ(info.text, CrLf(text));
    EXPECT_EQ(Selected(info), ".SUBCKT AMP1 IN OUT");
    EXPECT_EQ(SelectedLine(info), 20);
    EXPECT_EQ(info.firstVisibleLine, 17);
}

TEST_F(ComponentInfoTest, LargeLibrariesGiveAnExcerptFromALineBoundary)
{
    // 50-byte lines around the 39 bytes of the subcircuit: 49989 bytes in all. 10000 bytes are
    // read, half of them before the subcircuit when the file allows; a first line cut by the read
    // goes.
    const std::string path = dir_ / "NOM.LIB";
    const struct {
        const char* name;
        size_t before;   // bytes of filler before the subcircuit
        size_t start;    // the excerpt is the file from start to end
        size_t end;
        int line;        // the subcircuit's line in the excerpt
    } cases[] = {
        // Read from 20000: its line (a whole one, but the read cannot tell) is dropped.
        {"in the middle", 25000, 20050, 30000, 99},
        // Read from the file's beginning, which is no partial line.
        {"near the start", 100, 0, 10000, 2},
        // Read up to the end: from 39989, the rest of its line dropped.
        {"near the end", 48000, 40000, 49989, 160},
    };
    for (const auto& c : cases) {
        const std::string head = Filler(0, c.before);
        ASSERT_EQ(head.size(), c.before);
        const std::string text = head + kSubckt + Filler(5000, 50000 - head.size() - 39);
        ASSERT_EQ(text.size(), 49989u);
        WriteBytes(path, text);
        ClearLibraryIndexCache();
        const CComponentInfo info = Report("AMP1", kKindRowSubckt);
        EXPECT_EQ(info.text, CrLf(text.substr(c.start, c.end - c.start))) << c.name;
        EXPECT_EQ(Selected(info), ".SUBCKT AMP1 IN OUT") << c.name;
        EXPECT_EQ(SelectedLine(info), c.line) << c.name;
        EXPECT_EQ(info.firstVisibleLine, c.line > 8 ? c.line - 3 : 0) << c.name;
    }
}

TEST_F(ComponentInfoTest, AMacroWithoutItsFileIsShownFromTheLibrary)
{
    const std::string path = dir_ / "NOM.LIB";
    WriteBytes(path, "* macros\n.MACRO AMPX ampx.mac\n.MODEL Q1 NPN\n");
    const CComponentInfo info = Report("AMPX", kKindRowMacro);
    EXPECT_EQ(info.caption, "Info: " + path);
    EXPECT_EQ(info.text, "* macros\r\n.MACRO AMPX ampx.mac\r\n.MODEL Q1 NPN\r\n");
    EXPECT_EQ(Selected(info), ".MACRO AMPX ampx.mac");
    EXPECT_EQ(info.firstVisibleLine, 0);
}

// A macro circuit: the node-name texts IN and OUT and a .PARAMETERS grid text on its schematic
// page, a node name on a switched-off page, and optionally a text page with its own .PARAMETERS.
std::string MacroCircuit(bool textPage)
{
    std::string text = "[Main]\r\nFileType=CIR\r\nVersion=11.01\r\nProgram=Ondrix\r\nNLCnt=0\r\n"
                       "TXCnt=4\r\n\r\n";
    const char* const grids[] = {"IN\r\nPx=80,80", "OUT\r\nPx=128,80",
                                 ".PARAMETERS(GAIN=1, RIN)\r\nPx=40,200",
                                 "HIDDEN\r\nPx=80,80\r\nPage=1"};
    for (const char* grid : grids)
        text += std::string("[Grid Text]\r\nText=\"") + grid + "\r\nGridSnap=True\r\n\r\n";
    // Move the closing quote of each text to its place.
    for (size_t at = text.find("Text=\""); at != std::string::npos;
         at = text.find("Text=\"", at + 1))
        text.insert(text.find("\r\n", at), "\"");
    text += "[Section]\r\nIndex=0\r\nName=\"Main\"\r\nType=Main\r\nEnable=True\r\n\r\n"
            "[Page]\r\nIndex=0\r\nSection=0\r\nPrint=True\r\nEnable=True\r\nName=Main\r\n\r\n"
            "[Page]\r\nIndex=1\r\nSection=0\r\nPrint=True\r\nEnable=False\r\nName=Off\r\n\r\n";
    if (textPage)
        text += "[Page]\r\nIndex=2\r\nSection=0\r\nType=Text\r\nPrint=True\r\nEnable=True\r\n"
                "Name=Text\r\n\r\n"
                "[Text Area]\r\nSection=0\r\nPage=2\r\nText=* the macro's parameters\r\n"
                "Text=.parameters(gain=2,\r\nText=+ rin=1k)\r\n\r\n";
    return text;
}

TEST_F(ComponentInfoTest, AMacroFileShowsItsParametersAndPossiblePins)
{
    const std::string path = dir_ / "AMP.MAC";
    const struct {
        bool textPage;
        const char* parameters;
    } cases[] = {
        {false, ".PARAMETERS(GAIN=1, RIN)"},
        // The text page's, read as SPICE text: the line end, the '+' and the blank after it are
        // blanks.
        {true, ".PARAMETERS(GAIN=2,    RIN=1K)"},
    };
    for (const auto& c : cases) {
        WriteBytes(path, MacroCircuit(c.textPage));
        const CComponentInfo info = Report("AMP", kKindRowMacro);
        EXPECT_EQ(info.caption, "Info");
        EXPECT_FALSE(info.keepText);
        EXPECT_EQ(info.text, "File: " + path + "\r\n\r\n" + c.parameters +
                                 "\r\n\r\nPossible Pins (Grid text):\r\n  IN\r\n  OUT\r\n");
    }
    std::string messages;
    for (const auto& box : env_.presenter.boxes)
        messages += box.text + "\n";
    EXPECT_EQ(messages, "");
}

TEST_F(ComponentInfoTest, AMacroFileThatCannotBeReadKeepsTheTextAndIsReported)
{
    const std::string path = dir_ / "BAD.MAC";
    WriteBytes(path, "[Main]\r\nFileType=CIR\r\nVersion=eleven\r\n");
    const CComponentInfo info = Report("BAD", kKindRowMacro);
    EXPECT_TRUE(info.keepText);
    EXPECT_EQ(info.caption, "Info");
    ASSERT_FALSE(env_.presenter.boxes.empty());
    const std::string& message = env_.presenter.boxes.front().text;
    EXPECT_NE(message.find(path), std::string::npos) << message;
}

} // namespace
