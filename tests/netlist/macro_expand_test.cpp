// Subcircuit expansion through the text reader: every instance read from the text gets a level of
// its own with scoped element and node names, its pins joined to the instance's nodes through the
// node table and its parameters as symbols of the level; and the argument lists and parameter
// binding of macro instances.
#include "netlist/macro_expand.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "netlist/node_numbering.h"
#include "models/library_index.h"
#include "models/library_path.h"
#include "models/model_types.h"
#include "run/component_expand.h"
#include "netlist/define_table.h"
#include "netlist/held_texts.h"
#include "netlist/level_table.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/subckt_lookup.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SubcktExpansion : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLibraryFolders({dir.Path()});
        SetLibraryIndexFolder(dir / "inx");
        ClearLibraryIndexCache();
    }
    void TearDown() override
    {
        if (run)
            run->includeStack.CloseAll();
        ResetLibraryFolders();
        SetLibraryIndexFolder("");
        ClearLibraryIndexCache();
    }

    // Reads the circuit text (written as the document's file and page) and expands its instances.
    // The status of the first step that fails.
    int ReadAndExpand(const std::string& text)
    {
        // A fresh document for every text: its run starts empty.
        if (run)
            run->includeStack.CloseAll();
        doc = std::make_unique<CCTDoc>(kDocText);
        doc->path = dir / "circuit.cir";
        WriteBytes(doc->path, text);
        run = doc->GetThread();
        if (int rc = run->Circuit().ResizeSections(1))
            return rc;
        CCirPage page;
        page.kind = kPageText;
        page.text = std::make_shared<CPageText>();
        page.text->Edit() = text;
        run->Circuit().sections[0].pages = {page};
        run->defineTables.resize(1);
        if (int rc = run->InitLevels())
            return rc;
        run->levelTable[1].sourceFile = SourceFileIndex(doc->path.c_str());
        if (int rc = run->genspice_processfile())
            return rc;
        return run->ExpandMacros(kExpandInstances, nullptr);
    }

    // Each element as "PART L<level> (node=number, ...)" with its value, in list order.
    std::string Listing() const
    {
        std::string text;
        for (CLinkNode* node = run->Circuit().objectList.head; node; node = node->next) {
            const CCirRecord& element = *ObjectOfNode(node);
            text += element.GetAttrValue(CirAttr(kAttrPart)) + " L" + std::to_string(element.level) + " (";
            for (size_t i = 0; i < element.pins.size(); ++i) {
                const int index = element.pins[i].nodeIndex;
                const int number = index >= 0 ? run->nodes.entries[static_cast<size_t>(index)].number : -1;
                text += (i ? "," : "") + run->nodes.PinName(element.pins[i]) + "=" + std::to_string(number);
            }
            text += ")";
            for (int attribute : {kAttrName, kAttrResistance, kAttrCapacitance})
                if (const std::string value = element.GetAttrValue(CirAttr(attribute)); !value.empty())
                    text += " " + value;
            text += "\n";
        }
        return text;
    }

    // The node number of a scoped node name; -1 when the node table has no such name.
    int Node(const std::string& name) const
    {
        const int index = run->nodes.FindName(name);
        return index < 0 ? -1 : run->nodes.entries[static_cast<size_t>(index)].number;
    }

    std::string Symbol(int level, const char* name)
    {
        const CDefineEntry* entry = run->defineTables[0].FindEntry(name, level);
        return entry ? entry->value : "<none>";
    }

    CCirRecord* Element(const std::string& part, int level) const
    {
        for (CLinkNode* node = run->Circuit().objectList.head; node; node = node->next) {
            CCirRecord* element = ObjectOfNode(node);
            if (element->level == level && element->GetAttrValue(CirAttr(kAttrPart)) == part)
                return element;
        }
        return nullptr;
    }

    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + " | " + box.infoText + "\n";
        return text;
    }

    MessageEnvironment env;
    TempDir dir;
    std::unique_ptr<CCTDoc> doc;
    CThread* run = nullptr;
};

TEST_F(SubcktExpansion, NestedInstancesGiveScopedElementsNodesAndParameters)
{
    ASSERT_EQ(ReadAndExpand(ReadWholeFile(ONDRIX_TEST_DATA "/nested_params.cir")), kStatusOk) << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
    EXPECT_EQ(Listing(), ReadWholeFile(ONDRIX_TEST_DATA "/nested_params.expected"));

    // Level 2 is X1 (GAIN passed, OFFSET its default), level 3 X2 (both defaults); levels 4 and 5
    // are the STAGE instances inside them, whose G is computed from the enclosing level's GAIN.
    ASSERT_EQ(run->highestLevel, 5);
    EXPECT_EQ(run->levelTable[4].scope, "X1.X1");
    EXPECT_EQ(run->levelTable[5].scope, "X2.X1");
    EXPECT_EQ(Symbol(2, "GAIN"), "5");
    EXPECT_EQ(Symbol(2, "OFFSET"), "1");
    EXPECT_EQ(Symbol(3, "GAIN"), "2");
    EXPECT_EQ(Symbol(4, "G"), "{5*10}");   // GAIN of the enclosing instance
    EXPECT_EQ(Symbol(5, "G"), "{2*10}");

    // Pin names inside a level carry the numbers of the instance's nodes, two levels deep too.
    EXPECT_EQ(Node("X1.A"), Node("IN"));
    EXPECT_EQ(Node("X1.B"), Node("OUT"));
    EXPECT_EQ(Node("X2.B"), 0);
    EXPECT_EQ(Node("X1.X1.P"), Node("X1.MID"));
    EXPECT_EQ(Node("X1.X1.Q"), Node("OUT"));
    EXPECT_EQ(Node("X2.X1.Q"), 0);
    EXPECT_NE(Node("X1.MID"), Node("X2.MID"));
    // A global name stays one node in every instance.
    EXPECT_EQ(run->nodes.PinName(Element("C1", 4)->pins[1]), "$G_VREF");
    EXPECT_EQ(Element("C1", 4)->pins[1].nodeIndex, Element("C1", 5)->pins[1].nodeIndex);
}

// Four calls of one definition: the first reads it from its file, the second from the text held
// for the file, and the last two take the lines the second kept. Every level records the same place
// of the definition, and every call's elements carry the lines of the file (R1 on 7, C1 on 8) and
// pins scoped by their own level.
TEST_F(SubcktExpansion, CallsOfOneDefinitionTakeItsKeptLinesWithTheirPlaces)
{
    ASSERT_EQ(ReadAndExpand("four calls\nX1 IN 0 CELL\nX2 IN 0 CELL\nX3 IN 0 CELL\nX4 IN 0 CELL\n"
                            ".SUBCKT CELL A B\nR1 A M 1K\nC1 M B 1P\n.ENDS\n.END\n"),
              kStatusOk)
        << Messages();
    ASSERT_EQ(run->highestLevel, 5);
    for (int level = 2; level <= 5; ++level) {
        SCOPED_TRACE(level);
        const CNetLevel& entry = run->levelTable[static_cast<size_t>(level)];
        EXPECT_EQ(entry.Definition().subcktLine, 6);
        EXPECT_EQ(entry.Definition().definitionStart, run->levelTable[2].Definition().definitionStart);
        EXPECT_EQ(entry.Definition().definitionEnd, run->levelTable[2].Definition().definitionEnd);
        const std::string scope = "X" + std::to_string(level - 1);
        EXPECT_EQ(entry.scope, scope);
        const CCirRecord* resistor = Element("R1", level);
        const CCirRecord* capacitor = Element("C1", level);
        ASSERT_NE(resistor, nullptr);
        ASSERT_NE(capacitor, nullptr);
        EXPECT_EQ(resistor->origin.line, 7);
        EXPECT_EQ(capacitor->origin.line, 8);
        EXPECT_EQ(run->nodes.PinName(resistor->pins[1]), scope + ".M");
        EXPECT_EQ(run->nodes.PinName(capacitor->pins[0]), scope + ".M");
        EXPECT_EQ(Node(scope + ".A"), Node("IN"));
    }
}

// The calls after the first take the kept lines: a line with single quotes still has them made
// braces, every value is rewritten as the first call's was, and lines short and long (past the few
// hundred characters a replayed line takes without a block of its own) are read whole, a long line
// after a short one and a short one after a long one.
TEST_F(SubcktExpansion, KeptLinesAreReadAsTheFirstCallReadTheirText)
{
    const auto longSum = [](const std::string& first) {
        std::string sum = "{" + first;
        while (sum.size() < 400)
            sum += "+0*" + std::to_string(sum.size());
        return sum + "}";
    };
    const std::string sum = longSum("1K"), other = longSum("5K");
    struct Part {
        const char* name;
        int attribute;
        std::string value;
    };
    const struct {
        std::string body;
        std::vector<Part> parts;
    } cases[] = {
        {"R1 A M '2*3'\nC1 M B   1P  \nR2 M B {4^2}\n",
         {{"R1", kAttrResistance, "{2*3}"}, {"C1", kAttrCapacitance, "1P"}, {"R2", kAttrResistance, "{4**2}"}}},
        {"R1 A M 2K\nR2 M B " + sum + "\nR3 B A 3K\nR4 A B " + other + "\n",
         {{"R1", kAttrResistance, "2K"}, {"R2", kAttrResistance, sum}, {"R3", kAttrResistance, "3K"}, {"R4", kAttrResistance, other}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 30));
        ASSERT_EQ(ReadAndExpand("kept lines\nX1 IN 0 CELL\nX2 IN 0 CELL\nX3 IN 0 CELL\nX4 IN 0 CELL\n.SUBCKT CELL A B\n" +
                                c.body + ".ENDS\n.END\n"),
                  kStatusOk)
            << Messages();
        EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
        ASSERT_EQ(run->highestLevel, 5);
        for (int level = 2; level <= 5; ++level) {
            SCOPED_TRACE(level);
            for (const Part& part : c.parts) {
                const CCirRecord* element = Element(part.name, level);
                ASSERT_NE(element, nullptr) << part.name;
                EXPECT_EQ(element->GetAttrValue(CirAttr(part.attribute)), part.value) << part.name;
            }
            EXPECT_EQ(run->nodes.PinName(Element("R2", level)->pins[0]), "X" + std::to_string(level - 1) + ".M");
        }
    }
}

// A tree three calls deep whose every call passes a parameter computed from its caller's: the
// instances of one definition after the first take its lines from one shared record, and still every
// element is named and bound by its own level, every pin name is its caller's node at any depth, and
// every level holds the parameters its own call passed.
TEST_F(SubcktExpansion, ATreeOfCallsSharesEachDefinitionAndKeepsEveryLevelsNamesNodesAndParameters)
{
    ASSERT_EQ(ReadAndExpand("tree\nX1 IN 0 T0 PARAMS: V=1\nX2 IN 0 T0 PARAMS: V=2\n"
                            ".SUBCKT T0 A B PARAMS: V=0\nX1 A M T1 PARAMS: W={V*10}\nX2 M B T1 PARAMS: W={V*10+1}\n.ENDS\n"
                            ".SUBCKT T1 A B PARAMS: W=0\nX1 A B T2 PARAMS: U={W}\nX2 B A T2 PARAMS: U={W+100}\n.ENDS\n"
                            ".SUBCKT T2 P Q PARAMS: U=0\nR1 P N {U}\nC1 N Q 1P\n.ENDS\n.END\n"),
              kStatusOk)
        << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
    ASSERT_EQ(run->highestLevel, 15);   // 2 + 4 + 8 calls
    std::map<std::string, int> levelOf;
    for (int level = 2; level <= run->highestLevel; ++level)
        levelOf[run->levelTable[static_cast<size_t>(level)].scope.str()] = level;
    ASSERT_EQ(levelOf.size(), 14u);

    // The levels of one definition share one record of it, with its kept lines; only the first
    // instance of T0 read the circuit's file before its text was held, and has none. So they share
    // one record of where the definition stands (T0 two: with a held text and without).
    std::map<std::string, std::vector<const CHeldDefinition*>> shared;
    std::map<std::string, std::set<const CLevelDefinition*>> places;
    for (int level = 2; level <= run->highestLevel; ++level) {
        const CNetLevel& entry = run->levelTable[static_cast<size_t>(level)];
        ASSERT_NE(entry.definition, nullptr) << level;
        shared[entry.name].push_back(entry.Definition().held.get());
        places[entry.name].insert(entry.definition);
    }
    for (const auto& [name, records] : shared) {
        SCOPED_TRACE(name);
        ASSERT_GE(records.size(), 2u);
        ASSERT_NE(records.back(), nullptr);
        EXPECT_NE(records.back()->lines, nullptr);
        EXPECT_EQ(std::count(records.begin() + 1, records.end(), records.back()), static_cast<long>(records.size()) - 1);
        EXPECT_EQ(records.front(), name == "T0" ? nullptr : records.back());
        EXPECT_EQ(places[name].size(), name == "T0" ? 2u : 1u);
    }

    const auto outer = [](const std::string& scope) { return scope.substr(0, scope.rfind('.')); };
    for (const char* first : {"X1", "X2"})
        for (const char* second : {"X1", "X2"})
            for (const char* third : {"X1", "X2"}) {
                const std::string scope = std::string(first) + "." + second + "." + third;
                SCOPED_TRACE(scope);
                ASSERT_EQ(levelOf.count(scope), 1u);
                const int level = levelOf[scope];
                const CCirRecord* resistor = Element("R1", level);
                const CCirRecord* capacitor = Element("C1", level);
                ASSERT_NE(resistor, nullptr);
                ASSERT_NE(capacitor, nullptr);
                char whole[200];
                EXPECT_EQ(std::string(run->GetScopedPartNameBuf(resistor, whole, sizeof whole)), scope + ".R1");
                EXPECT_EQ(std::string(run->GetScopedPartNameBuf(capacitor, whole, sizeof whole)), scope + ".C1");
                EXPECT_EQ(run->nodes.PinName(resistor->pins[0]), scope + ".P");
                EXPECT_EQ(run->nodes.PinName(resistor->pins[1]), scope + ".N");
                EXPECT_EQ(run->nodes.PinName(capacitor->pins[0]), scope + ".N");
                EXPECT_EQ(resistor->GetAttrValue(CirAttr(kAttrResistance)), "{U}");
                // X1 of T1 takes its caller's A and B in order, X2 the other way round.
                const std::string caller = outer(scope);
                const bool turned = std::string(third) == "X2";
                EXPECT_EQ(Node(scope + ".P"), Node(caller + (turned ? ".B" : ".A")));
                EXPECT_EQ(Node(scope + ".Q"), Node(caller + (turned ? ".A" : ".B")));
                EXPECT_NE(Node(scope + ".N"), -1);
            }
    // Every level of T0 and T1 holds what its own call passed, worked out with its caller's values.
    EXPECT_EQ(Symbol(levelOf["X1"], "V"), "1");
    EXPECT_EQ(Symbol(levelOf["X2"], "V"), "2");
    EXPECT_EQ(Node("X1.A"), Node("IN"));
    EXPECT_EQ(Node("X2.B"), 0);
    EXPECT_EQ(Node("X1.X1.B"), Node("X1.M"));
    EXPECT_EQ(Node("X2.X2.A"), Node("X2.M"));
    EXPECT_NE(Node("X1.M"), Node("X2.M"));
    const std::vector<std::pair<std::string, std::string>> passed = {
        {"X1.X1", "{1*10}"}, {"X1.X2", "{1*10+1}"}, {"X2.X1", "{2*10}"}, {"X2.X2", "{2*10+1}"}};
    for (const auto& [scope, w] : passed) {
        EXPECT_EQ(Symbol(levelOf[scope], "W"), w) << scope;
        EXPECT_EQ(Symbol(levelOf[scope + ".X1"], "U"), "{" + w + "}") << scope;
        EXPECT_EQ(Symbol(levelOf[scope + ".X2"], "U"), "{" + w + "+100}") << scope;
    }
}

TEST_F(SubcktExpansion, InstancesOfOneDefinitionReadItFromTheSamePlace)
{
    ASSERT_EQ(ReadAndExpand(ReadWholeFile(ONDRIX_TEST_DATA "/local_subckt.cir")), kStatusOk) << Messages();
    // X1 and X2 are OUTER (levels 2, 3); INNER is defined inside OUTER only, and is found there for
    // the instance inside each of them (levels 4, 5).
    ASSERT_EQ(run->highestLevel, 5);
    EXPECT_EQ(run->levelTable[2].Definition().definitionStart, run->levelTable[3].Definition().definitionStart);
    EXPECT_EQ(run->levelTable[2].Definition().subcktLine, 4);
    EXPECT_EQ(run->levelTable[3].Definition().subcktLine, 4);
    EXPECT_EQ(run->levelTable[2].rare.Get().localSubcircuits, std::vector<std::string>{"INNER"});
    EXPECT_EQ(run->levelTable[4].Definition().subcktLine, 6);
    EXPECT_EQ(run->levelTable[5].Definition().subcktLine, 6);
    ASSERT_NE(Element("R1", 4), nullptr);
    EXPECT_EQ(run->nodes.PinName(Element("R1", 4)->pins[0]), "X1.X1.P");
    EXPECT_EQ(Node("X1.X1.P"), Node("IN"));
    EXPECT_EQ(Node("X2.X1.Q"), 0);
    // INNER is not visible from the circuit itself.
    ASSERT_EQ(ReadAndExpand("title\nX9 1 2 INNER\n.SUBCKT OUTER A B\n.SUBCKT INNER P Q\n.ENDS\n.ENDS\n"),
              kStatusAlreadyReported);
    ASSERT_FALSE(env.presenter.boxes.empty());
    EXPECT_EQ(env.presenter.boxes.back().text.substr(0, 24), "Can't find subckt INNER.");
}

// What a plain call leaves empty is held apart from its level's record: the levels of OUTER, whose
// definition holds INNER's, have that apart; the levels of INNER, called plainly, have nothing
// apart, and each level keeps the file the search of its definition started from.
TEST_F(SubcktExpansion, PlainCallsHoldNothingApartFromTheirLevelRecord)
{
    ASSERT_EQ(ReadAndExpand(ReadWholeFile(ONDRIX_TEST_DATA "/local_subckt.cir")), kStatusOk) << Messages();
    ASSERT_EQ(run->highestLevel, 5);
    const CCompactValue<CNetLevelRare> none;
    for (const int level : {2, 3})
        EXPECT_NE(&run->levelTable[static_cast<size_t>(level)].rare.Get(), &none.Get()) << level;
    for (const int level : {4, 5})
        EXPECT_EQ(&run->levelTable[static_cast<size_t>(level)].rare.Get(), &none.Get()) << level;
    const int circuitFile = run->levelTable[1].sourceFile;
    EXPECT_GE(circuitFile, 0);
    for (const int level : {2, 3, 4, 5})
        EXPECT_EQ(run->levelTable[static_cast<size_t>(level)].Definition().searchedFile, circuitFile) << level;
    // The two calls of INNER share one record of where it stands, though each found it in its own
    // caller; OUTER's first call read the file before its text was held, its second the held text.
    EXPECT_EQ(run->levelTable[2].Definition().held, nullptr);
    EXPECT_NE(run->levelTable[3].Definition().held, nullptr);
    EXPECT_NE(run->levelTable[4].Definition().held, nullptr);
    EXPECT_NE(run->levelTable[4].definition, nullptr);
    EXPECT_EQ(run->levelTable[4].definition, run->levelTable[5].definition);
    EXPECT_NE(run->levelTable[2].definition, run->levelTable[4].definition);
    EXPECT_EQ(run->levelTable[4].Definition().nestingCount, 2);
}

// The define table holds records only as far as the deepest level with symbols: the calls inside
// TOP pass none and take none, and their levels have no record of their own.
TEST_F(SubcktExpansion, LevelsWithoutSymbolsTakeNoRecordsOfTheDefineTable)
{
    ASSERT_EQ(ReadAndExpand("tree\nX1 IN 0 TOP PARAMS: R=7\n.SUBCKT TOP P Q PARAMS: R=1\nR0 P Q {R}\nX1 P Q LEAF\n"
                            "X2 P Q LEAF\n.ENDS\n.SUBCKT LEAF P Q\nR1 P Q 1K\nX1 P Q TIP\n.ENDS\n"
                            ".SUBCKT TIP P Q\nR2 P Q 2K\n.ENDS\n.END\n"),
              kStatusOk)
        << Messages();
    ASSERT_EQ(run->highestLevel, 6);
    const CDefineTable* table = run->RunDefineTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->LevelCount(), 3);
    EXPECT_GE(table->FindSymbolAtLevel(2, "R"), 0);
    for (int level = 3; level <= run->highestLevel; ++level)
        EXPECT_EQ(table->FindSymbolAtLevel(level, "R"), -1) << level;
    ASSERT_NE(Element("R2", 6), nullptr);
    EXPECT_EQ(run->nodes.PinName(Element("R2", 6)->pins[0]), "X1.X2.X1.P");
}

TEST_F(SubcktExpansion, FaultsOfAnInstanceNameTheInstanceAndThePlace)
{
    struct Case {
        const char* name;
        const char* text;
        const char* message;
        const char* place;   // "File:" and "Line:" the message names (<file> is the circuit)
    };
    const Case cases[] = {
        {"too few nodes", "title\nR1 1 0 1\nX1 1 AMP\n.SUBCKT AMP A B\nR1 A B 1\n.ENDS\n",
         "Too few nodes passed to subckt 'AMP'.", "Macro File:\t<file>\r\nLine:\t4"},
        {"too many nodes", "title\nX1 1 2 3 AMP\n.SUBCKT AMP A B\nR1 A B 1\n.ENDS\n",
         "Too many nodes passed to subckt 'AMP'.", "Macro File:\t<file>\r\nLine:\t3"},
        {"unknown subcircuit", "title\nR1 1 0 1\nX1 1 2 NOPE\n.SUBCKT AMP A B\n.ENDS\n", "Can't find subckt NOPE.",
         "File:\t<file>\r\nLine:\t3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.presenter.boxes.clear();
        EXPECT_EQ(ReadAndExpand(c.text), kStatusAlreadyReported);
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
        const auto& box = env.presenter.boxes[0];
        EXPECT_EQ(box.text.substr(0, box.text.find('\n')), c.message);
        std::string place = c.place;
        place.replace(place.find("<file>"), 6, doc->path);
        EXPECT_NE(box.infoText.find(place), std::string::npos) << box.infoText;
        EXPECT_NE((box.text + box.infoText).find("Part:\tX1"), std::string::npos) << box.text << box.infoText;
        EXPECT_EQ(run->includeStack.top, -1);
        EXPECT_EQ(run->currentLevel, 1);
    }
}

// A definition that the text leaves open is reported once, with its .SUBCKT line, when the text is
// read: no call of it is expanded.
TEST_F(SubcktExpansion, ADefinitionLeftOpenIsReportedWhenTheTextIsRead)
{
    EXPECT_EQ(ReadAndExpand("title\nX1 1 2 AMP\n.SUBCKT AMP A B\nR1 A B 1\n"), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(env.presenter.boxes[0].text, "Missing .ENDS for .SUBCKT AMP.");
    EXPECT_NE(env.presenter.boxes[0].infoText.find("File:\t" + doc->path + "\r\nLine:\t3"), std::string::npos)
        << env.presenter.boxes[0].infoText;
    EXPECT_EQ(run->includeStack.top, -1);
    EXPECT_EQ(run->currentLevel, 1);
}

// Whatever line of the nested circuit is missing (a .SUBCKT, an .ENDS, a call), the expansion ends
// with its text sources closed and the reader back on the circuit's level.
TEST_F(SubcktExpansion, ALineMissingAnywhereLeavesTheReaderClean)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadWholeFile(ONDRIX_TEST_DATA "/nested_params.cir"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    for (size_t dropped = 1; dropped < lines.size(); ++dropped) {
        SCOPED_TRACE(lines[dropped]);
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            if (i != dropped)
                text += lines[i] + "\n";
        const int status = ReadAndExpand(text);
        EXPECT_TRUE(status == kStatusOk || status == kStatusAlreadyReported) << status;
        EXPECT_EQ(run->includeStack.top, -1);
        EXPECT_EQ(run->currentLevel, 1);
    }
}

TEST_F(SubcktExpansion, ADefinitionThatCallsItselfIsRefused)
{
    EXPECT_EQ(ReadAndExpand("title\nX1 1 2 AMP\n.SUBCKT AMP A B\nX1 A B AMP\n.ENDS\n"), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(env.presenter.boxes[0].text.substr(0, 28), "Recursive macro found 'AMP'.");
    EXPECT_EQ(run->highestLevel, 3);
}

TEST_F(SubcktExpansion, AnUnknownModelIsReportedAtTheElementsLine)
{
    ASSERT_EQ(ReadAndExpand("title\nR1 1 0 1\nD1 1 0 DNONE\n"), kStatusOk) << Messages();
    CCirRecord* diode = Element("D1", 1);
    ASSERT_NE(diode, nullptr);
    int status = 0;
    EXPECT_EQ(run->FindComponentModel(diode, CirAttr(kAttrModel), kModelDiode, &status), -1);
    EXPECT_EQ(status, kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    const auto& box = env.presenter.boxes[0];
    EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "Missing model statement 'DNONE'.");
    EXPECT_NE(box.infoText.find("File:\t" + doc->path + "\r\nLine:\t3"), std::string::npos) << box.infoText;
    EXPECT_NE((box.text + box.infoText).find("Part:\tD1"), std::string::npos);
}

// ---- A schematic circuit's own nets ----

TEST(SchematicNodeNames, NetsAndNodeNamesEnterTheNodeTable)
{
    MessageEnvironment env;
    CThread run;
    run.documentKind = 1;
    run.defineTables.resize(1);
    ASSERT_EQ(run.Circuit().ResizeSections(1), kStatusOk);
    run.Circuit().sections[0].pages.resize(1);
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    ASSERT_EQ(run.levelTable[1].kind, kLevelKindMacro);
    auto part = [&](int compKind, std::vector<CPixelPoint> points) {
        CCirRecord* object = run.CreateObjectOfSize(kObjComponent);
        object->compKind = compKind;
        object->EditPinPoints() = std::move(points);
        return object;
    };
    CCirRecord* r1 = part(2, {{0, 0}, {32, 0}});
    CCirRecord* r2 = part(2, {{32, 0}, {64, 0}});
    part(kCompKindGround, {{64, 0}});
    CCirText* out = run.CreateText();
    out->text = "OUT";
    out->flags = kTextNamesNode;
    out->x = 32;
    out->y = 0;
    ASSERT_EQ(NumberSectionNodes(run.Circuit().objectList, run.Circuit().gridTextList, run.Circuit().sections[0], 0, 1), kStatusOk);
    ASSERT_EQ(r1->NodeArray(), (std::vector<int32_t>{1, 2}));

    ASSERT_EQ(run.ExpandMacros(kExpandInstances, nullptr), kStatusOk);
    auto number = [&](const char* name) {
        const int index = run.nodes.FindName(name);
        return index < 0 ? -1 : run.nodes.entries[static_cast<size_t>(index)].number;
    };
    EXPECT_EQ(number("1"), 1);
    EXPECT_EQ(number("2"), 2);
    EXPECT_EQ(number("OUT"), 2);
    // The pins now hold node-table entries: the expanders read their node numbers from there.
    EXPECT_EQ(r1->NodeArray()[1], run.nodes.FindName("2"));
    EXPECT_EQ(ElementPinNode(run, *r1, 0), 1);
    EXPECT_EQ(ElementPinNode(run, *r1, 1), 2);
    EXPECT_EQ(ElementPinNode(run, *r2, 1), 0);
    EXPECT_EQ(out->nodeNumber, run.nodes.FindName("OUT"));
    EXPECT_TRUE(env.presenter.boxes.empty());
}

// ---- Argument lists and macro parameters ----

TEST(MacroArguments, SplitArgListCases)
{
    struct Case {
        const char* afterParenthesis;
        int count;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"1K, 2)", 2, {"1K", "2"}},
        {")", 0, {}},
        {"  ) ", 0, {}},
        {"a,,b)", 3, {"A", "", "B"}},
        {"A=1 , B = 2)", 2, {"A=1", "B= 2"}},   // blanks before '=' go, the one after stays
        {"f(1,2), {x}\r\n)", 2, {"F(1,2)", "{X}"}},
        {"1, 2", -1, {}},                       // not closed
        {"1, 2) x", -1, {}},                    // text after the list
        {"(1, 2)", -1, {}},                     // the inner ')' is not the list's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterParenthesis);
        std::vector<std::string> items;
        EXPECT_EQ(CThread::SplitArgList(c.afterParenthesis, items), c.count);
        if (c.count >= 0) {
            EXPECT_EQ(items, c.items);
        }
    }
}

class MacroParameters : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.defineTables.resize(1);
        ASSERT_EQ(run.InitLevels(), kStatusOk);
        ASSERT_EQ(run.EnsureLevels(2), kStatusOk);
        run.levelTable[2].kind = kLevelKindMacro;
        instance.SetAttrValue(CirAttr(kAttrPart), "X1");
        run.SetLevelScope(2, "AMP", &instance);
        record.statement = ".PARAMETERS(GAIN, R=1K, C)";
        record.items = {"GAIN", "R=1K", "C"};
    }
    void TearDown() override { MissingMacroParamsBindOne = false; }

    std::string Symbol(const char* name)
    {
        const CDefineEntry* entry = run.defineTables[0].FindEntry(name, 2);
        return entry ? entry->valueAsWritten : "<none>";
    }

    MessageEnvironment env;
    CThread run;
    CCirRecord instance;
    CMacroParams record;
};

TEST_F(MacroParameters, PositionalValuesTakePrecedenceAndDefaultsFillTheRest)
{
    instance.SetAttrValue(CirAttr("Param:GAIN"), "99");   // ignored: an argument list was given
    ASSERT_EQ(run.BindMacroParameters(record, 1, &instance, {"10", "", "3P"}), kStatusOk) << env.presenter.boxes.size();
    EXPECT_EQ(Symbol("GAIN"), "10");
    EXPECT_EQ(Symbol("R"), "1K");   // an empty argument takes the default
    EXPECT_EQ(Symbol("C"), "3P");
    EXPECT_EQ(record.defaultsUsed, 0);

    record.items = {"GAIN", "R=1K"};
    CThread other;
    other.defineTables.resize(1);
    ASSERT_EQ(other.InitLevels(), kStatusOk);
    ASSERT_EQ(other.EnsureLevels(2), kStatusOk);
    ASSERT_EQ(other.BindMacroParameters(record, 1, &instance, {"10"}), kStatusOk);
    EXPECT_EQ(record.defaultsUsed, 1);   // R lies beyond the supplied values
}

TEST_F(MacroParameters, WithoutArgumentsTheParamAttributesBind)
{
    instance.SetAttrValue(CirAttr("Param:GAIN"), "20");
    instance.SetAttrValue(CirAttr("Param:C"), "1N");
    ASSERT_EQ(run.BindMacroParameters(record, 0, &instance, {}), kStatusOk);
    EXPECT_EQ(Symbol("GAIN"), "20");
    EXPECT_EQ(Symbol("R"), "1K");
    EXPECT_EQ(Symbol("C"), "1N");
}

TEST_F(MacroParameters, AMissingValueIsReportedUnlessTheSwitchBindsOne)
{
    instance.SetAttrValue(CirAttr(kAttrFile), "AMP(10)");
    EXPECT_EQ(run.BindMacroParameters(record, 1, &instance, {"10"}), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    const auto& box = env.presenter.boxes[0];
    EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "Missing value for 'C'.");
    EXPECT_NE(box.infoText.find("Parameters required\t.PARAMETERS(GAIN, R=1K, C)"), std::string::npos) << box.infoText;
    EXPECT_NE(box.infoText.find("Parameters supplied\t(10)"), std::string::npos) << box.infoText;

    // With the switch on the parameter binds the text "1", silently.
    env.presenter.boxes.clear();
    MissingMacroParamsBindOne = true;
    CThread fresh;
    fresh.defineTables.resize(1);
    ASSERT_EQ(fresh.InitLevels(), kStatusOk);
    ASSERT_EQ(fresh.EnsureLevels(2), kStatusOk);
    ASSERT_EQ(fresh.BindMacroParameters(record, 1, &instance, {"10"}), kStatusOk);
    const CDefineEntry* entry = fresh.defineTables[0].FindEntry("C", 2);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->valueAsWritten, "1");
    EXPECT_TRUE(env.presenter.boxes.empty());
}

} // namespace
