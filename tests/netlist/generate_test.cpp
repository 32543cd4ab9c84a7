// Netlist generation of SPICE text circuits through CThread::generate: the reading road (models,
// libraries and options of the text), the node table, the ground check, the main loop with its
// expanders and message limit, the option shunts, out-of-memory reporting, the digital mark and the
// run driver's hooks; the status lines of CThread::StatusMessage; the pieces of the device
// expression compilation that stand without device families.
#include "netlist/level_names.h"
#include "netlist/generation_steps.h"

#include "../common/pin_map_values.h"
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "expr/derivative_compile.h"
#include "expr/rpn_header.h"
#include "models/library_index.h"
#include "models/library_path.h"
#include "netlist/path_groups.h"
#include "models/model_lists.h"
#include "models/passive_devices.h"
#include "run/component_expand.h"
#include "run/device_expressions.h"
#include "netlist/line_dispatch.h"
#include "engine/run_driver.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/message_delivery.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

constexpr int kKindResistor = 2;
constexpr int kKindInductor = 3;
constexpr int kKindVoltage = 30;

// What the test expanders saw: part name and the node numbers of its pins.
struct Expanded {
    std::string part;
    std::vector<int> nodes;
};
std::vector<Expanded> g_expanded;
int g_expanderStatus = kStatusOk;
bool g_addLogicDevice = false;

struct GenerateTestDevice : CDeviceInstance {};

int RecordingExpander(CThread& run, CCirRecord& element)
{
    Expanded seen{element.GetAttrValue(CirAttr(kAttrPart)), {}};
    for (size_t pin = 0; pin < element.pins.size(); ++pin)
        seen.nodes.push_back(ElementPinNode(run, element, static_cast<int>(pin)));
    g_expanded.push_back(seen);
    if (g_addLogicDevice)
        run.deviceFamilies[kFamilyLogic].AddDevice(new GenerateTestDevice);
    return g_expanderStatus;
}


class Generation : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLibraryFolders({dir.Path()});
        SetLibraryIndexFolder(dir / "inx");
        ClearLibraryIndexCache();
        for (const int kind : {kKindResistor, kKindVoltage, kKindInductor})
            saved[kind] = SetComponentExpander(kind, kind == kKindInductor ? nullptr : RecordingExpander);
        g_expanded.clear();
        g_expanderStatus = kStatusOk;
        g_addLogicDevice = false;
        doc.path = dir / "circuit.cir";
        run = doc.GetThread();
        ASSERT_NE(run, nullptr);
    }
    void TearDown() override
    {
        for (const auto& [kind, expander] : saved)
            SetComponentExpander(kind, expander);
        ResetLibraryFolders();
        SetLibraryIndexFolder("");
        ClearLibraryIndexCache();
    }

    // The circuit's text as the page of its single section (and as its file).
    void SetText(const std::string& text)
    {
        ASSERT_EQ(run->Circuit().ResizeSections(1), kStatusOk);
        CCirPage page;
        page.kind = kPageText;
        page.text = std::make_shared<CPageText>();
        page.text->Edit() = text;
        run->Circuit().sections[0].pages = {page};
        WriteBytes(doc.path, text);
    }

    // An Info page behind the circuit's text page, for the listing the generation writes.
    void AddInfoPage()
    {
        CCirPage info;
        info.kind = kPageInfo;
        info.text = std::make_shared<CPageText>();
        run->Circuit().sections[0].pages.push_back(info);
    }

    // The Info page's text (the page AddInfoPage added), the test's folder written "<dir>".
    std::string InfoPageText() const
    {
        std::string page = run->Circuit().sections[0].pages[1].text->Text();
        const std::string folder = dir.Path();
        for (size_t at = page.find(folder); at != std::string::npos; at = page.find(folder, at))
            page.replace(at, folder.size(), "<dir>");
        return page;
    }

    std::vector<std::string> NodeNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < run->nodes.count; ++i)
            names.push_back(run->nodes.entries[static_cast<size_t>(i)].Name());
        return names;
    }

    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }

    MessageEnvironment env;
    TempDir dir;
    CCTDoc doc{kDocText};
    CThread* run = nullptr;
    std::map<int, ComponentExpander> saved;
};

// ---- nodes and the ground check ----

TEST_F(Generation, NodesAreNumberedAndEveryElementIsExpanded)
{
    SetText("divider\nV1 IN 0 DC 1\nR1 IN OUT 1K\nR2 OUT 0 2K\n.END\n");
    ASSERT_EQ(run->generate(0, 0), kStatusOk) << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"0", "IN", "OUT"}));
    EXPECT_EQ(run->CountAnalogNodes(), 2);
    EXPECT_EQ(run->generatedAnalogNodes, 2);
    EXPECT_EQ(run->noAnalogNodes, 0);
    ASSERT_EQ(g_expanded.size(), 3u);
    EXPECT_EQ(g_expanded[0].part, "V1");
    EXPECT_EQ(g_expanded[0].nodes, (std::vector<int>{1, 0}));
    EXPECT_EQ(g_expanded[1].nodes, (std::vector<int>{1, 2}));
    EXPECT_EQ(g_expanded[2].nodes, (std::vector<int>{2, 0}));
    EXPECT_EQ(run->generatingFlag, 0);
    EXPECT_EQ(run->generationFailed, 0);
    EXPECT_NE(run->realSolution, nullptr);
}

// A second generation starts from a fresh reading: the same records, nodes and models, no
// duplicates.
TEST_F(Generation, GeneratingAgainGivesTheSameNetlist)
{
    SetText("again\nV1 IN 0 DC 1\nR1 IN 0 1K\n.MODEL RMOD RES(R=1)\n.END\n");
    ASSERT_EQ(run->generate(0, 0), kStatusOk) << Messages();
    const std::vector<std::string> first = NodeNames();
    g_expanded.clear();
    ASSERT_EQ(run->generate(0, 0), kStatusOk) << Messages();
    EXPECT_EQ(NodeNames(), first);
    EXPECT_EQ(g_expanded.size(), 2u);
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

// A hierarchy's records, level scopes and node names made again by a second generation, after a
// release of the run, and copied away before: each stays readable while something holds it and is
// freed once, the last of them with the document (the address and leak sanitizers check the test).
TEST_F(Generation, AHierarchyMadeAgainReleasedAndCopiedLeavesNothingBehind)
{
    SetText("tree\nV1 IN 0 DC 1\nX1 IN 0 T0\n"
            ".SUBCKT T0 A B\nX1 A B T1\nx2 A B T1\n.ENDS\n"
            ".SUBCKT T1 A B\nXdeep A B T2\n.ENDS\n"
            ".SUBCKT T2 P Q\nR1 P M 1K\nR2 M Q 1K\n.ENDS\n.END\n");
    auto parts = [](const CCircuit& circuit) {
        std::vector<std::string> names;
        for (CLinkNode* node = circuit.objectList.head; node; node = node->next)
            names.push_back(ObjectOfNode(node)->GetAttrValue(CirAttr(kAttrPart)));
        return names;
    };
    ASSERT_EQ(run->generate(0, kGenerateForAnalysis), kStatusOk) << Messages();
    const std::vector<std::string> nodes = NodeNames();
    const std::vector<std::string> elements = parts(run->Circuit());
    EXPECT_GE(elements.size(), 10u);
    const CCircuit copy = run->Circuit();
    const CLevelScope deepest = run->levelTable[static_cast<size_t>(run->highestLevel)].scope;
    const std::string deepestText = deepest.str();
    EXPECT_EQ(deepestText.rfind("X1.X", 0), 0u) << deepestText;
    ASSERT_EQ(run->generate(0, kGenerateForAnalysis), kStatusOk) << Messages();
    EXPECT_EQ(NodeNames(), nodes);
    run->ReleaseRun(1);
    ASSERT_EQ(run->generate(0, kGenerateForAnalysis), kStatusOk) << Messages();
    EXPECT_EQ(NodeNames(), nodes);
    EXPECT_EQ(parts(run->Circuit()), elements);
    EXPECT_EQ(parts(copy), elements);
    EXPECT_EQ(deepest, deepestText);
}

TEST_F(Generation, ACircuitWithoutGroundIsRefused)
{
    SetText("floating\nV1 A B DC 1\nR1 A B 1K\n.END\n");
    EXPECT_EQ(run->generate(0, 0), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(env.presenter.boxes[0].text, "The SPICE circuit is missing a ground node.");
    EXPECT_EQ(run->generationFailed, 1);
    EXPECT_EQ(run->generatingFlag, 0);
}

TEST_F(Generation, ACircuitWithoutNodesPassesAndIsMarkedSo)
{
    SetText("empty\n* nothing but a comment\n.OPTIONS RELTOL=1E-4\n.END\n");
    EXPECT_EQ(run->generate(0, 0), kStatusOk) << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
    EXPECT_EQ(NodeNames(), (std::vector<std::string>{"0"}));
    EXPECT_EQ(run->nodes.grounded, 1);
    EXPECT_EQ(run->noAnalogNodes, 1);
}

// ---- names in a hierarchy ----

// A tree of calls with part names in either case: the node table, the element names, the level
// scopes and the Info page's level blocks name each level by its whole path, upper-cased, and each
// block names its caller's path.
TEST_F(Generation, HierarchyNamesAreWholePathsWhereTheyAreShown)
{
    SetText("tree\nV1 IN 0 DC 1\nX1 IN 0 T0\n"
            ".SUBCKT T0 A B\nX1 A B T1\nx2 A B T1\n.ENDS\n"
            ".SUBCKT T1 A B\nXdeep A B T2\n.ENDS\n"
            ".SUBCKT T2 P Q\nR1 P M 1K\nR2 M Q 1K\n.ENDS\n.END\n");
    AddInfoPage();
    ASSERT_EQ(run->generate(0, kGenerateForAnalysis), kStatusOk) << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();

    const std::vector<std::string> nodes = NodeNames();
    for (const char* name : {"X1.X1.XDEEP.M", "X1.X2.XDEEP.M"})
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), name), nodes.end()) << name;
    std::vector<std::string> elements;
    for (const CRunElement& element : run->nameTables.elements)
        elements.push_back(RunElementName(*run, element));
    for (const char* name : {"X1", "X1.X1", "X1.X2", "X1.X2.XDEEP", "X1.X2.XDEEP.R1", "X1.X1.XDEEP.R2"})
        EXPECT_NE(std::find(elements.begin(), elements.end(), name), elements.end()) << name;

    std::vector<std::string> scopes;
    for (int level = 2; level <= run->highestLevel; ++level)
        scopes.emplace_back(LevelScope(*run, level));
    std::sort(scopes.begin(), scopes.end());
    EXPECT_EQ(scopes, (std::vector<std::string>{"X1", "X1.X1", "X1.X1.XDEEP", "X1.X2", "X1.X2.XDEEP"}));

    const std::string& page = run->Circuit().sections[0].pages[1].text->Edit();
    // The circuit's own level is named by its file's name up to the first '.'.
    for (const char* line : {"Part 'X1' called from 'circuit' calls SubCkt 'T0'",
                             "Part 'X1.X2' called from 'X1' calls SubCkt 'T1'",
                             "Part 'X1.X1.XDEEP' called from 'X1.X1' calls SubCkt 'T2'",
                             "Part 'X1.X2.XDEEP' called from 'X1.X2' calls SubCkt 'T2'"})
        EXPECT_NE(page.find(std::string("\r\n") + line + " found in '"), std::string::npos) << line << "\n" << page;
}

// Level 0 is the global include file's and level 1 the circuit's: the Info page lists each
// file's symbols under its own name, the measurement library's apart though it is read at level 0
// too (the test's expanders use no symbol), and the calls of the circuit name it by its file's name.
TEST_F(Generation, TheInfoPageListsTheGlobalFilesAndTheCircuitUnderTheirNames)
{
    const std::string savedData = PathSettings().data;
    PathSettings().data = dir.Path();
    WriteBytes(dir / "ONDX.INC", ".PARAM GLOBALR=2K\n");
    WriteBytes(dir / "MEASURE.LIB", ".PARAM MEASR=3K\n");
    SetText("amp\nV1 IN 0 DC 1\nX1 IN 0 HALF\n.SUBCKT HALF A B\nR1 A B {GLOBALR+MEASR}\n.ENDS\n.END\n");
    AddInfoPage();
    CG2DDoc analysis;
    run->analysisDocument = &analysis;
    const int status = run->generate(0, kGenerateForAnalysis);
    run->analysisDocument = nullptr;
    PathSettings().data = savedData;
    ASSERT_EQ(status, kStatusOk) << Messages();

    const std::string page = InfoPageText();
    for (const char* block : {"\r\n'<dir>/ONDX.INC' included\r\n    .param 'GLOBALR' '2K' is '",
                              "\r\n'<dir>/MEASURE.LIB' included\r\n    .param 'MEASR' '3K' is '",
                              "\r\nMain found in '<dir>/circuit.cir'",
                              "\r\nPart 'X1' called from 'circuit' calls SubCkt 'HALF' found in '<dir>/circuit.cir'\r\n"})
        EXPECT_NE(page.find(block), std::string::npos) << block << "\n" << page;
}

// A generation that fails on a definition it cannot find still lists its levels: the definitions
// read name their file, the one missing says so.
TEST_F(Generation, TheInfoPageTellsTheDefinitionsFoundFromTheOneMissing)
{
    SetText("amp\nV1 IN 0 DC 1\nX1 IN 0 HALF\nX2 IN 0 NOWHERE\n.SUBCKT HALF A B\nR1 A B 1K\n.ENDS\n.END\n");
    AddInfoPage();
    EXPECT_EQ(run->generate(0, kGenerateForAnalysis), kStatusAlreadyReported);
    EXPECT_NE(Messages().find("Can't find subckt NOWHERE."), std::string::npos) << Messages();

    const std::string page = InfoPageText();
    for (const char* line : {"\r\nPart 'X1' called from 'circuit' calls SubCkt 'HALF' found in '<dir>/circuit.cir'\r\n",
                             "\r\nPart 'X2' called from 'circuit' calls SubCkt 'NOWHERE' found in 'Not Found'\r\n"})
        EXPECT_NE(page.find(line), std::string::npos) << line << "\n" << page;
}

// A tree of calls passing values down, with symbols of their own inside the definitions: the Info
// page's level blocks, in level order, each head line naming the call's path, its caller's and
// its definition, followed by the level's passed values and symbols.
TEST_F(Generation, TheInfoPageListsEveryCallsBlockInLevelOrder)
{
    SetText("tree\nV1 IN 0 DC 1\nX1 IN 0 T0 PARAMS: R=1K\n"
            ".SUBCKT T0 A B PARAMS: R=5K\nX1 A M T1 PARAMS: RV={R*2}\nX2 M B T1 PARAMS: RV={R*3}\n.ENDS\n"
            ".SUBCKT T1 P Q PARAMS: RV=1\n.PARAM HALF={RV/2}\nXA P N T2\nXB N Q T2\n.ENDS\n"
            ".SUBCKT T2 S T\nR1 S T 1\n.ENDS\n.END\n");
    AddInfoPage();
    ASSERT_EQ(run->generate(0, kGenerateForAnalysis), kStatusOk) << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();

    const std::string page = InfoPageText();
    const size_t from = page.find("\r\nPart '");
    ASSERT_NE(from, std::string::npos) << page;
    EXPECT_EQ(page.substr(from),
              "\r\nPart 'X1' called from 'circuit' calls SubCkt 'T0' found in '<dir>/circuit.cir'\r\n"
              "    Passed Value 'R' '1K' is 'Used'\r\n"
              "\r\nPart 'X1.X1' called from 'X1' calls SubCkt 'T1' found in '<dir>/circuit.cir'\r\n"
              "    Passed Value 'RV' '{1K*2}' is 'Used'\r\n"
              "    .param 'HALF' '{{1K*2}/2}' is 'Not Used'\r\n"
              "\r\nPart 'X1.X2' called from 'X1' calls SubCkt 'T1' found in '<dir>/circuit.cir'\r\n"
              "    Passed Value 'RV' '{1K*3}' is 'Used'\r\n"
              "    .param 'HALF' '{{1K*3}/2}' is 'Not Used'\r\n"
              "\r\nPart 'X1.X1.XA' called from 'X1.X1' calls SubCkt 'T2' found in '<dir>/circuit.cir'\r\n"
              "\r\nPart 'X1.X1.XB' called from 'X1.X1' calls SubCkt 'T2' found in '<dir>/circuit.cir'\r\n"
              "\r\nPart 'X1.X2.XA' called from 'X1.X2' calls SubCkt 'T2' found in '<dir>/circuit.cir'\r\n"
              "\r\nPart 'X1.X2.XB' called from 'X1.X2' calls SubCkt 'T2' found in '<dir>/circuit.cir'\r\n"
              "\r\nComponents:\r\n"
              "\r\nFiles Used:\r\n    <dir>/circuit.cir\r\n"
              "\r\nAnalog Nodes = 4\r\nDigital Nodes = 0\r\n\r\n");
}

// The calls of one definition read its lines once and take them again, each binding them anew: a
// value passed down differs from call to call (so words of a line cut once are cut before its
// values are put in), the nodes of each level join where the calls say, and the element names are
// whole paths at every depth.
TEST_F(Generation, CallsOfOneDefinitionBindItsLinesEachWithItsOwnValuesAndNodes)
{
    SetText("shared\nV1 IN 0 DC 1\nX1 IN 0 T0 PARAMS: R=1K\nX2 IN 0 T0 PARAMS: R=2K\n"
            ".SUBCKT T0 A B PARAMS: R=5K\nX1 A M T1 PARAMS: RV={R*2}\nX2 M B T1 PARAMS: RV={R*3}\n.ENDS\n"
            ".SUBCKT T1 P Q PARAMS: RV=1\nXD P Q T2 PARAMS: RD={RV+1}\n.ENDS\n"
            ".SUBCKT T2 S T PARAMS: RD=0\nR1 S N {RD}\nR2 N T 1\n.ENDS\n.END\n");
    ASSERT_EQ(run->generate(0, kGenerateForAnalysis), kStatusOk) << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();

    // The values each level was given, by its scope.
    std::map<std::string, std::string> values;
    CDefineTable* table = run->RunDefineTable();
    ASSERT_NE(table, nullptr);
    for (int level = 2; level <= run->highestLevel; ++level) {
        for (const char* name : {"R", "RV", "RD"}) {
            if (const CDefineEntry* entry = table->FindEntry(name, level)) {
                values[std::string(LevelScope(*run, level)) + ":" + name] = entry->value;
            }
        }
    }
    const std::map<std::string, std::string> expected = {
        {"X1:R", "1K"},           {"X2:R", "2K"},           {"X1.X1:RV", "{1K*2}"},   {"X1.X2:RV", "{1K*3}"},
        {"X2.X1:RV", "{2K*2}"},   {"X2.X2:RV", "{2K*3}"},   {"X1.X1.XD:RD", "{{1K*2}+1}"},
        {"X1.X2.XD:RD", "{{1K*3}+1}"}, {"X2.X1.XD:RD", "{{2K*2}+1}"}, {"X2.X2.XD:RD", "{{2K*3}+1}"}};
    EXPECT_EQ(values, expected);

    // Node maps: each call's pins are the nodes it was written with, at every depth.
    const auto number = [&](const std::string& name) {
        const int index = run->nodes.FindName(name);
        return index < 0 ? -1 : run->nodes.entries[static_cast<size_t>(index)].number;
    };
    const int in = number("IN");
    ASSERT_GT(in, 0);
    for (const char* top : {"X1", "X2"}) {
        const std::string t = top;
        EXPECT_EQ(number(t + ".A"), in) << t;
        EXPECT_EQ(number(t + ".B"), 0) << t;
        EXPECT_EQ(number(t + ".X1.P"), in) << t;
        EXPECT_EQ(number(t + ".X1.Q"), number(t + ".M")) << t;
        EXPECT_EQ(number(t + ".X2.P"), number(t + ".M")) << t;
        EXPECT_EQ(number(t + ".X2.XD.T"), 0) << t;
        EXPECT_EQ(number(t + ".X1.XD.S"), in) << t;
        EXPECT_GT(number(t + ".X1.XD.N"), 0) << t;
        EXPECT_NE(number(t + ".X1.XD.N"), number(t + ".X2.XD.N")) << t;
    }
    EXPECT_NE(number("X1.M"), number("X2.M"));

    std::vector<std::string> parts;
    for (const Expanded& seen : g_expanded)
        parts.push_back(seen.part);
    std::vector<std::string> elements;
    for (const CRunElement& element : run->nameTables.elements)
        elements.push_back(RunElementName(*run, element));
    for (const char* name : {"X1.X1.XD.R1", "X1.X2.XD.R2", "X2.X1.XD.R1", "X2.X2.XD.R2", "X2.X2.XD"}) {
        EXPECT_NE(std::find(elements.begin(), elements.end(), name), elements.end()) << name;
    }
    // Every resistor of the four leaves was expanded, each with its own nodes.
    EXPECT_EQ(std::count(parts.begin(), parts.end(), "R1"), 4);
    EXPECT_EQ(std::count(parts.begin(), parts.end(), "R2"), 4);
}

// Every level maps its call's pins to its definition's pins at every depth, for calls of two pins
// and of five and six (more than a level record holds in itself): the nodes join where the calls
// say, named by their whole paths.
TEST_F(Generation, EveryLevelMapsItsCallsPinsAtEveryDepth)
{
    SetText("deep\nV1 IN 0 DC 1\nX1 IN 0 C0\n"
            ".SUBCKT C0 A B\nX1 A B C1\n.ENDS\n"
            ".SUBCKT C1 A B\nXW A B N1 N2 N3 N4 W6\nR9 N1 0 1K\n.ENDS\n"
            ".SUBCKT W6 P1 P2 P3 P4 P5 P6\nR1 P1 P3 1K\nX1 P3 P4 P5 P6 P2 Q5\n.ENDS\n"
            ".SUBCKT Q5 S1 S2 S3 S4 S5\nR1 S1 S5 1K\nR2 S2 M 1K\nR3 M S4 1K\n.ENDS\n.END\n");
    ASSERT_EQ(run->generate(0, kGenerateForAnalysis), kStatusOk) << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();

    std::map<std::string, std::vector<int32_t>> maps;
    for (int level = 2; level <= run->highestLevel; ++level)
        maps[std::string(LevelScope(*run, level))] = PinMapOf(run->levelTable[static_cast<size_t>(level)].pinMap);
    const std::map<std::string, std::vector<int32_t>> expectedMaps = {
        {"X1", {0, 1}}, {"X1.X1", {0, 1}}, {"X1.X1.XW", {0, 1, 2, 3, 4, 5}}, {"X1.X1.XW.X1", {0, 1, 2, 3, 4}}};
    EXPECT_EQ(maps, expectedMaps);

    const auto number = [&](const std::string& name) {
        const int index = run->nodes.FindName(name);
        return index < 0 ? -1 : run->nodes.entries[static_cast<size_t>(index)].number;
    };
    const int in = number("IN");
    ASSERT_GT(in, 0);
    const std::vector<std::pair<std::string, std::string>> joined = {
        {"X1.X1.XW.P1", "IN"},           {"X1.X1.XW.P3", "X1.X1.N1"},     {"X1.X1.XW.P6", "X1.X1.N4"},
        {"X1.X1.XW.X1.S1", "X1.X1.N1"},  {"X1.X1.XW.X1.S2", "X1.X1.N2"},  {"X1.X1.XW.X1.S4", "X1.X1.N4"},
        {"X1.X1.XW.X1.S5", "X1.X1.XW.P2"}};
    for (const auto& [inner, outer] : joined) {
        EXPECT_GE(number(inner), 0) << inner;
        EXPECT_EQ(number(inner), number(outer)) << inner << " " << outer;
    }
    EXPECT_EQ(number("X1.X1.XW.X1.S5"), 0);   // the second pin of each call down from B, ground
    EXPECT_GT(number("X1.X1.XW.X1.M"), 0);
    EXPECT_NE(number("X1.X1.XW.X1.M"), number("X1.X1.N2"));
}

// ---- the reading road: models, libraries, include files and options of the text ----

TEST_F(Generation, TheTextsModelsLibrariesAndOptionsAreRead)
{
    WriteBytes(dir / "parts.lib", "* library\n.MODEL QLIB NPN(BF=50)\n");
    WriteBytes(dir / "more.inc", "* include\n.MODEL DINC D(IS=2E-14)\n");
    SetText("models\n.OPTIONS RELTOL=1E-4 ITL1=200\n.MODEL DTOP D(IS=1E-14)\n.LIB parts.lib\n.INC more.inc\n"
            ".SUBCKT INNER A B\n.MODEL DSUB D\n.ENDS\nR1 1 0 1K\n.END\n");
    ASSERT_EQ(run->generate(0, 0), kStatusOk) << Messages();
    EXPECT_GE(FindModelAnyType(run, run->currentSection, 1, "DTOP"), 0);
    EXPECT_GE(FindModelAnyType(run, run->currentSection, 1, "DINC"), 0);
    // A model inside a definition belongs to the definition's level, not to the circuit.
    EXPECT_LT(FindModelAnyType(run, run->currentSection, 1, "DSUB"), 0);
    int status = 0;
    EXPECT_GE(run->FindModel(kModelNpn, 1, "QLIB", &status), 0);
    EXPECT_DOUBLE_EQ(run->options.reltol, 1e-4);
    EXPECT_EQ(run->options.itl1, 200);
}

// Definitions and initial conditions of the circuit's own level are the reader's too; the text
// reader leaves them alone, so each is entered once.
TEST_F(Generation, DefinitionsAndInitialConditionsOfTheCircuitAreEnteredOnce)
{
    SetText("definitions\n.DEFINE RLOAD 2K\n.PARAM GAIN=3\n.IC V(OUT)=1\n.NODESET V(IN)=2\nV1 IN 0 DC 1\n"
            "R1 IN OUT RLOAD\nR2 OUT 0 1K\n.END\n");
    ASSERT_EQ(run->generate(0, 0), kStatusOk) << Messages();
    const CDefineEntry* load = run->FindDefine("RLOAD");
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->value, "2K");
    EXPECT_NE(run->FindDefine("GAIN"), nullptr);
    ASSERT_EQ(run->initialStatements.size(), 2u);
    EXPECT_EQ(run->initialStatements[0].text, ".IC V(OUT)=1");
    EXPECT_EQ(run->initialStatements[1].text, ".NODESET V(IN)=2");
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

TEST_F(Generation, AModelStatementThatFailsIsReportedAndFailsTheGeneration)
{
    SetText("bad model\n.MODEL DBAD NOSUCHTYPE(IS=1)\nR1 1 0 1K\n.END\n");
    EXPECT_EQ(run->generate(0, 0), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_NE(env.presenter.boxes[0].text.find("NOSUCHTYPE"), std::string::npos) << Messages();
}

// ---- the main loop ----

TEST_F(Generation, AKindWithoutExpanderIsReportedAgainstTheElement)
{
    SetText("coil\nV1 1 0 DC 1\nL1 1 0 1M\nR1 1 0 1K\n.END\n");
    EXPECT_EQ(run->generate(0, 0), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    // The element is named with the line it was read from (the third of the text).
    EXPECT_EQ(env.presenter.boxes[0].text, "This kind of part cannot be simulated yet.");
    EXPECT_NE(env.presenter.boxes[0].infoText.find("Part:\tL1"), std::string::npos) << Messages();
    EXPECT_NE(env.presenter.boxes[0].infoText.find("Line:\t3"), std::string::npos) << Messages();
    // The loop goes on after a reported element.
    EXPECT_EQ(g_expanded.size(), 2u);
}

TEST_F(Generation, TheLoopStopsAfterMoreThanAHundredMessages)
{
    std::string text = "coils\n";
    for (int i = 0; i < 150; ++i)
        text += "L" + std::to_string(i) + " 1 0 1M\n";
    SetText(text + "R1 1 0 1K\n.END\n");
    EXPECT_EQ(run->generate(0, 0), kStatusAlreadyReported);
    EXPECT_EQ(env.presenter.boxes.size(), 101u);
    EXPECT_TRUE(g_expanded.empty());
}

TEST_F(Generation, OutOfMemoryIsShownOnceAndReportedAsShown)
{
    SetText("memory\nV1 1 0 DC 1\nR1 1 0 1K\n.END\n");
    g_expanderStatus = kStatusOutOfMemory;
    EXPECT_EQ(run->generate(0, 0), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(env.presenter.boxes[0].text, "Insufficient memory.");
    // The loop ends at the first element that ran out of memory.
    EXPECT_EQ(g_expanded.size(), 1u);
    EXPECT_EQ(run->generationFailed, 1);
}

// Part names the reader had to change are listed once, as a warning that does not fail the run; the
// warning's check box turns it off.
TEST_F(Generation, ChangedPartNamesAreReportedAsAWarning)
{
    SetText("names\nV1 1 0 DC 1\nR$1 1 0 1K\n.END\n");
    ASSERT_EQ(run->generate(0, 0), kStatusOk) << Messages();
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(env.presenter.boxes[0].text.rfind("Part names have been changed.\n", 0), 0u) << Messages();
    EXPECT_TRUE(env.presenter.boxes[0].checkBoxShown);

    env.presenter.boxes.clear();
    WarnChangedPartNames = 0;
    EXPECT_EQ(run->generate(0, 0), kStatusOk) << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
    WarnChangedPartNames = 1;
}

// ---- the floating-node check ----

TEST_F(Generation, FloatingNodesAreReportedByTheCheckSwitch)
{
    struct Case {
        const char* name;
        const char* lines;
        const char* message;   // null: the generation passes
        const char* part;      // the element named, on line 4 of the text
    };
    const Case cases[] = {
        {"one pin, check on", ".OPTIONS FLOATING_NODES_CHECK=1\nV1 1 0 DC 1\nR1 1 2 1K\n",
         "Less than two connections at analog node 2.", "Part:\tR1"},
        {"one pin, check off", "V1 1 0 DC 1\nR1 1 2 1K\n", nullptr, nullptr},
        {"a source may stand alone", ".OPTIONS FLOATING_NODES_CHECK=1\nV1 1 0 DC 1\nR1 0 2 1K\nR2 2 0 1K\n", nullptr,
         nullptr},
        {"an O device alone", "V1 1 0 DC 1\nR1 1 0 1K\nO1 OUT 0 DOUTMOD DGTLNET=Q DIOMOD\n",
         "No connections on O Device analog node 'OUT'.", "Part:\tO1"},
        {"an O device on a used node",
         "V1 1 0 DC 1\nR1 1 0 1K\nO1 1 0 DOUTMOD DGTLNET=Q DIOMOD\n.MODEL DOUTMOD DOUTPUT\n", nullptr, nullptr},
    };
    const ComponentExpander savedO = SetComponentExpander(55, RecordingExpander);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.presenter.boxes.clear();
        SetText(std::string("floating\n") + c.lines + ".END\n");
        const int status = run->generate(0, 0);
        if (!c.message) {
            EXPECT_EQ(status, kStatusOk) << Messages();
            EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
        } else {
            EXPECT_EQ(status, kStatusAlreadyReported);
            ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
            EXPECT_EQ(env.presenter.boxes[0].text, c.message);
            EXPECT_NE(env.presenter.boxes[0].infoText.find(std::string(c.part) + "\r\nFile:"), std::string::npos)
                << Messages();
            EXPECT_NE(env.presenter.boxes[0].infoText.find("Line:\t4"), std::string::npos) << Messages();
        }
    }
    SetComponentExpander(55, savedO);
}

// ---- shunts from the options ----

TEST_F(Generation, ShuntElementsAreAddedOnlyForNonZeroOptions)
{
    // Devices of a family whose names start with the prefix, and the value of the first.
    auto shunts = [&](CDeviceHeader& family, const std::string& prefix, double* value) {
        int count = 0;
        for (CDeviceInstance* item = family.head; item; item = item->next) {
            auto& device = static_cast<CPassiveDevice&>(*item);
            if (device.Name().rfind(prefix, 0) != 0)
                continue;
            if (count++ == 0)
                *value = device.value;
        }
        return count;
    };
    struct Case {
        const char* options;
        int capacitors, resistors, sourceResistors;
        double capacitance, resistance, sourceResistance;
    };
    const Case cases[] = {
        {".OPTIONS CSHUNT=0 RSHUNT=0 RP_FOR_ISOURCE=0", 0, 0, 0, 0, 0, 0},
        {".OPTIONS CSHUNT=1P", 2, 0, 0, 1e-12, 0, 0},
        {".OPTIONS RSHUNT=1G RP_FOR_ISOURCE=1MEG", 0, 2, 1, 0, 1e9, 1e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // R1 and V1 are recorded, not made into devices: the path-to-ground check would see node 2
        // reached by I1 alone.
        SetText(std::string("shunts\n") + c.options +
                "\n.OPTIONS PATH_TO_GROUND=0\nV1 1 0 DC 1\nR1 1 2 1K\nI1 2 0 DC 1M\n.END\n");
        ASSERT_EQ(run->generate(0, 0), kStatusOk) << Messages();
        double capacitance = 0, resistance = 0, sourceResistance = 0;
        // One shunt per node (1 and 2) and one across the current source.
        EXPECT_EQ(shunts(run->deviceFamilies.capacitor, "CSHUNT", &capacitance), c.capacitors);
        EXPECT_EQ(shunts(run->deviceFamilies.resistor, "RSHUNT", &resistance), c.resistors);
        EXPECT_EQ(shunts(run->deviceFamilies.resistor, "I1.RP", &sourceResistance), c.sourceResistors);
        EXPECT_NEAR(capacitance, c.capacitance, c.capacitance * 1e-12);
        EXPECT_NEAR(resistance, c.resistance, c.resistance * 1e-12);
        EXPECT_NEAR(sourceResistance, c.sourceResistance, c.sourceResistance * 1e-12);
    }
}

// ---- the digital mark ----

TEST_F(Generation, OnlyDigitalFamiliesMakeTheRunDigital)
{
    SetText("digital\nV1 1 0 DC 1\nR1 1 0 1K\n.END\n");
    ASSERT_EQ(run->generate(0, 0), kStatusOk) << Messages();
    EXPECT_EQ(run->hasDigitalDevices, 0);

    g_addLogicDevice = true;
    ASSERT_EQ(run->generate(0, 0), kStatusOk) << Messages();
    EXPECT_EQ(run->hasDigitalDevices, 1);

    // A new generation drops the devices of the last one.
    g_addLogicDevice = false;
    ASSERT_EQ(run->generate(0, 0), kStatusOk) << Messages();
    EXPECT_EQ(run->hasDigitalDevices, 0);
}

// ---- the run driver ----

TEST_F(Generation, TheRunDriverGeneratesTheRunsNetlist)
{
    SetText("driver\nV1 1 0 DC 1\nR1 1 0 1K\n.END\n");
    EXPECT_EQ(run->GenerateThread(), kStatusOk) << Messages();
    EXPECT_EQ(g_expanded.size(), 2u);
    SetCircuitTextReader(nullptr);
}

// The .IC and .NODESET grid texts of a schematic's run section are entered with their symbols
// substituted; disabled texts, texts of another section or on a page switched off and other
// statements are not.
TEST(InitialConditions, GridTextsOfTheRunSectionAreEntered)
{
    MessageEnvironment env;
    CCTDoc schematic{kDocSchematic};
    CThread* run = schematic.GetThread();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->Circuit().ResizeSections(2), kStatusOk);
    // Two schematic pages in each section, the second of the run section switched off.
    for (CCirSection& section : run->Circuit().sections)
        section.pages.resize(2);
    run->Circuit().sections[0].pages[1].switchedOff = true;
    run->runSection = 0;
    auto add = [&](const char* text, int section, bool disabled, int page = 0) {
        CCirText* grid = run->CreateText();
        ASSERT_NE(grid, nullptr);
        grid->text = text;
        grid->section = section;
        grid->page = page;
        grid->disabled = disabled ? 1 : 0;
    };
    add(".ic V(1)=1", 0, false);
    add(".IC V(2)=2", 1, false);
    add(".IC V(3)=3", 0, true);
    add(".IC V(5)=5", 0, false, 1);
    add(".PARAM X=1", 0, false);
    add("  .NODESET V(4)=4", 0, false);
    ASSERT_EQ(run->SetupInitialConditions(), kStatusOk);
    ASSERT_EQ(run->initialStatements.size(), 2u);
    EXPECT_EQ(run->initialStatements[0].text, ".IC V(1)=1");
    EXPECT_EQ(run->initialStatements[1].text, ".NODESET V(4)=4");
}

// A schematic keeps its .MODEL statements in grid texts; the reader enters those of the run
// section that are not disabled.
TEST(CircuitReading, ModelGridTextsOfTheRunSectionAreEntered)
{
    MessageEnvironment env;
    CCTDoc schematic{kDocSchematic};
    CThread* run = schematic.GetThread();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->Circuit().ResizeSections(2), kStatusOk);
    // Two schematic pages in each section, the second of the run section switched off.
    for (CCirSection& section : run->Circuit().sections)
        section.pages.resize(2);
    run->Circuit().sections[0].pages[1].switchedOff = true;
    run->runSection = 0;
    const std::tuple<const char*, int, bool, int> texts[] = {
        {".MODEL DGRID D(IS=1E-15)", 0, false, 0},
        {".MODEL DOTHER D(IS=1E-15)", 1, false, 0},
        {".MODEL DOFF D(IS=1E-15)", 0, true, 0},
        {".MODEL DPAGEOFF D(IS=1E-15)", 0, false, 1},
    };
    for (const auto& [text, section, disabled, page] : texts) {
        CCirText* grid = run->CreateText();
        ASSERT_NE(grid, nullptr);
        grid->text = text;
        grid->section = section;
        grid->page = page;
        grid->disabled = disabled ? 1 : 0;
    }
    ASSERT_EQ(run->ReadCircuitText(0x40), kStatusOk);
    EXPECT_GE(FindModelAnyType(run, 0, 1, "DGRID"), 0);
    EXPECT_LT(FindModelAnyType(run, 0, 1, "DOTHER"), 0);
    EXPECT_LT(FindModelAnyType(run, 0, 1, "DOFF"), 0);
    EXPECT_LT(FindModelAnyType(run, 0, 1, "DPAGEOFF"), 0);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

// ---- status lines ----

class StatusRecorder : public testdoubles::RecordingPresenter {
public:
    void SetStatusText(const char* text) override { statusTexts.emplace_back(text); }
    std::vector<std::string> statusTexts;
};

TEST(StatusMessage, EachFlagReachesItsDestination)
{
    MessageEnvironment env;
    StatusRecorder recorder;
    CPresenter* previous = SetPresenter(&recorder);
    CThread run;
    struct Case {
        int flags;
        bool info;
        bool status;
        bool error;
    };
    for (const Case c : {Case{1, true, false, false}, Case{2, false, true, false}, Case{3, true, true, false},
                         Case{8, false, false, true}, Case{12, false, false, true}}) {
        SCOPED_TRACE(c.flags);
        run.infoText.clear();
        recorder.statusTexts.clear();
        recorder.errors.clear();
        run.StatusMessage(c.flags, "Stepping %s\n", "R1");
        EXPECT_EQ(run.infoText, c.info ? "    Stepping R1\n\r\n" : "");
        EXPECT_EQ(recorder.statusTexts, c.status ? std::vector<std::string>{"Stepping R1\n"} : std::vector<std::string>{});
        ASSERT_EQ(recorder.errors.size(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_EQ(recorder.errors[0].text, "Stepping R1\n");
        }
    }
    SetPresenter(previous);
}

TEST(StatusMessage, InformationStopsForHiddenAnalysesAndLateCasesAndLongTextsAreCut)
{
    MessageEnvironment env;
    CThread run;
    CG2DDoc analysis;
    analysis.analysisKind = 9;
    run.analysisDocument = &analysis;
    run.StatusMessage(1, "hidden");
    EXPECT_EQ(run.infoText, "");
    run.analysisDocument = nullptr;

    run.caseNumber = 100;
    run.StatusMessage(1, "late");
    EXPECT_EQ(run.infoText, "");
    run.caseNumber = 1;

    const std::string longText(1500, 'x');
    run.StatusMessage(1, "%s", longText.c_str());
    EXPECT_EQ(run.infoText, "    " + std::string(999, 'x') + "\r\n");
}

// ---- device expressions ----

TEST(DeviceExpressions, LaplaceValuesMayDependOnSAndFOnly)
{
    struct Case {
        uint32_t flags;
        uint32_t flags2;
        bool allowed;
    };
    for (const Case c : {Case{0, 0, true}, Case{0x1000, 0, true}, Case{0x3000, 0, true}, Case{0x2000, 1, true},
                         Case{0x800, 0, false}, Case{0x1800, 0, false}, Case{0x1000, 2, false}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.flags2);
        CRPNHeader header;
        header.flags = static_cast<int32_t>(c.flags);
        header.flags2 = static_cast<int32_t>(c.flags2);
        ASSERT_NE(header.AppendNode(), nullptr);
        EXPECT_EQ(LaplaceDependenciesAllowed(header), c.allowed);
    }
    // An expression without operations depends on nothing.
    CRPNHeader empty;
    empty.flags = 0x800;
    EXPECT_TRUE(LaplaceDependenciesAllowed(empty));
}

class ChargeDerivation : public ::testing::Test {
protected:
    void SetUp() override
    {
        element.SetAttrValue(CirAttr(kAttrPart), "C1");
    }
    MessageEnvironment env;
    CThread run;
    CCirRecord element;
};

TEST_F(ChargeDerivation, TheCapacitanceIsTheDerivativeWithRespectToTheOwnVoltage)
{
    std::string value;
    ASSERT_EQ(DeriveValueFromCharge(run, &element, "2 * V(C1) + 3", 'V', value), kStatusOk) << value;
    EXPECT_FALSE(value.empty());
    EXPECT_EQ(value.find("XXX"), std::string::npos) << value;
    EXPECT_TRUE(env.presenter.boxes.empty());

    std::string square;
    ASSERT_EQ(DeriveValueFromCharge(run, &element, "V(C1)*V(C1)", 'V', square), kStatusOk);
    EXPECT_NE(square.find("V(C1)"), std::string::npos) << square;
}

TEST_F(ChargeDerivation, AChargeWithoutTheOwnVoltageIsRefused)
{
    std::string value;
    EXPECT_EQ(DeriveValueFromCharge(run, &element, "1P*V(OUT)", 'V', value), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text,
              "The Charge attribute expression must have V(C1) in its expression or else the Capacitance "
              "attribute must be defined.\nPart:\tC1");
    EXPECT_TRUE(value.empty());

    std::string flux;
    EXPECT_EQ(DeriveValueFromCharge(run, &element, "1M*V(C1)", 'I', flux), kStatusAlreadyReported);
    EXPECT_NE(env.presenter.boxes.back().text.find("must have I(C1)"), std::string::npos);
}

TEST_F(ChargeDerivation, AGivenValueOrAMissingChargeChangesNothing)
{
    std::string value = "1P";
    EXPECT_EQ(DeriveValueFromCharge(run, &element, "V(C1)", 'V', value), kStatusOk);
    EXPECT_EQ(value, "1P");
    std::string none;
    EXPECT_EQ(DeriveValueFromCharge(run, &element, "", 'V', none), kStatusOk);
    EXPECT_EQ(DeriveValueFromCharge(run, nullptr, "V(C1)", 'V', none), kStatusOk);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(env.presenter.boxes.empty());
}

// A number, or a text that compiles to one constant, becomes the device's value; other texts keep
// their code; a text that does not compile is reported and sets the status once.
TEST(DeviceExpressions, OneExpressionKeepsItsCodeOrBecomesANumber)
{
    MessageEnvironment env;
    CThread run;
    CCirRecord part;
    part.SetAttrValue(CirAttr(kAttrPart), "R1");
    // Device expressions are compiled for the analysis that is about to run.
    const int analysisKind = run.AnalysisKindNow();
    run.Context().SetAnalysisKind(0);
    struct Case {
        const char* text;
        bool numeric;
        double value;
    };
    for (const Case c : {Case{"2K", true, 2000.0}, Case{"1+2", true, 3.0}, Case{"TEMP*2", false, 0.0}}) {
        SCOPED_TRACE(c.text);
        CRPNHeader expression;
        double value = -1.0;
        int status = kStatusOk;
        EXPECT_EQ(run.CompileDeviceExpression(expression, c.text, &part, &status, &value), 0);
        EXPECT_EQ(status, kStatusOk);
        if (c.numeric) {
            EXPECT_DOUBLE_EQ(value, c.value);
            EXPECT_EQ(expression.code.count, 0);
        } else {
            EXPECT_DOUBLE_EQ(value, -1.0);
            EXPECT_GT(expression.code.count, 0);
        }
    }
    // Without a value to hold it, a constant keeps its code.
    CRPNHeader constant;
    int status = kStatusOk;
    run.CompileDeviceExpression(constant, "1+2", &part, &status, nullptr);
    EXPECT_GT(constant.code.count, 0);

    CRPNHeader broken;
    EXPECT_EQ(run.CompileDeviceExpression(broken, "1+", &part, &status, nullptr), 0);
    EXPECT_EQ(status, kStatusAlreadyReported);
    EXPECT_EQ(broken.code.count, 0);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << env.presenter.boxes[0].text << "|" << env.presenter.boxes[0].infoText;
    // Out of memory stops every further compilation.
    status = kStatusOutOfMemory;
    CRPNHeader skipped;
    run.CompileDeviceExpression(skipped, "TEMP", &part, &status, nullptr);
    EXPECT_EQ(skipped.code.count, 0);
    EXPECT_EQ(status, kStatusOutOfMemory);
    run.Context().SetAnalysisKind(analysisKind);
}

std::vector<int> g_compiled;

template <int Family, int Answer>
int RecordingCompiler(CThread&, int* status)
{
    g_compiled.push_back(Family);
    if (Family == kFamilyResistor && *status == kStatusOk)
        *status = 12345;   // a failure: the families after it still compile, the lossy lines do not
    return Answer;
}

TEST(DeviceExpressions, FamiliesCompileInTheirOrderAndSetTheirPointFlags)
{
    MessageEnvironment env;
    CThread run;
    run.InitDeviceHeaders();
    const std::pair<int, DeviceExpressionCompiler> compilers[] = {
        {kFamilyTimer, RecordingCompiler<kFamilyTimer, 1>},
        {kFamilyResistor, RecordingCompiler<kFamilyResistor, 0>},
        {kFamilyFunctionSource, RecordingCompiler<kFamilyFunctionSource, 1>},
        {kFamilyLossyLine, RecordingCompiler<kFamilyLossyLine, 0>},
    };
    // The program's own compilers step aside for the recording ones and come back at the end.
    std::vector<std::pair<int, DeviceExpressionCompiler>> installed;
    for (const auto& [family, compiler] : compilers)
        installed.emplace_back(family, SetDeviceExpressionCompiler(family, compiler));
    // A family outside the order has no compiler.
    EXPECT_EQ(SetDeviceExpressionCompiler(kFamilyDiode, RecordingCompiler<kFamilyDiode, 0>), nullptr);
    EXPECT_EQ(SetDeviceExpressionCompiler(kFamilyDiode, nullptr), nullptr);

    run.deviceFamilies[kFamilyResistor].pointExpressionFlag = 1;
    g_compiled.clear();
    int status = kStatusOk;
    run.CompileDeviceExpressions(&status);
    EXPECT_EQ(status, 12345);
    EXPECT_EQ(g_compiled, (std::vector<int>{kFamilyFunctionSource, kFamilyResistor, kFamilyTimer}));
    EXPECT_EQ(run.deviceFamilies[kFamilyFunctionSource].pointExpressionFlag, 1);
    EXPECT_EQ(run.deviceFamilies[kFamilyTimer].pointExpressionFlag, 1);
    EXPECT_EQ(run.deviceFamilies[kFamilyResistor].pointExpressionFlag, 0);

    // With no status the lossy lines come last.
    g_compiled.clear();
    SetDeviceExpressionCompiler(kFamilyResistor, nullptr);
    status = kStatusOk;
    run.CompileDeviceExpressions(&status);
    EXPECT_EQ(status, kStatusOk);
    EXPECT_EQ(g_compiled, (std::vector<int>{kFamilyFunctionSource, kFamilyTimer, kFamilyLossyLine}));

    for (const auto& [family, compiler] : installed)
        SetDeviceExpressionCompiler(family, compiler);
}

}  // namespace
