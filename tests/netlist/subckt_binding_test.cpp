#include "netlist/subckt_lookup.h"

#include "../common/pin_map_values.h"
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "models/library_index.h"
#include "models/library_path.h"
#include "run/component_expand.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/spice_lines.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

// A run whose circuit (level 1) is read from a file of the test's folder; subcircuit levels are added
// the way the subcircuit expansion adds them.
class SubcktTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLibraryFolders({dir_.Path()});
        SetLibraryIndexFolder(dir_ / "inx");
        ClearLibraryIndexCache();
        run_.defineTables.resize(1);
        ASSERT_EQ(run_.InitLevels(), kStatusOk);
    }
    void TearDown() override
    {
        run_.includeStack.CloseAll();
        ResetLibraryFolders();
        SetLibraryIndexFolder("");
        ClearLibraryIndexCache();
    }

    void SetCircuitFile(const std::string& path) { run_.levelTable[1].sourceFile = SourceFileIndex(path.c_str()); }

    // The call element of that part name.
    CCirRecord* Element(const std::string& part)
    {
        for (CLinkNode* node = run_.Circuit().objectList.head; node; node = node->next)
            if (ObjectOfNode(node)->GetAttrValue(CirAttr(kAttrPart)) == part)
                return ObjectOfNode(node);
        return nullptr;
    }

    // Opens a level for the call and binds it to the header line; the status of the first failure.
    int Expand(CCirRecord* call, const char* header)
    {
        const int level = run_.highestLevel + 1;
        if (int rc = run_.EnsureLevels(level))
            return rc;
        run_.levelTable[static_cast<size_t>(level)].kind = kLevelKindSubckt;
        run_.SetLevelScope(level, call->GetAttrValue(CirAttr(kAttrName)).c_str(), call);
        for (auto [id, letter] : {std::pair{kAttrParams, 'P'}, std::pair{kAttrOptional, 'O'}, std::pair{kAttrText, 'T'}})
            if (int rc = run_.ReadInstanceParameters(call, id, letter, false))
                return rc;
        if (int rc = run_.subcktTokens.Tokenize(header, kTokenWords))
            return rc;
        const int rc = run_.BindSubcktHeader(call, "amp.lib");
        // The definition's lines are read into the new level.
        run_.currentLevel = level;
        return rc;
    }

    // The number of a node seen from level 1 (scoped names are written in full).
    int Node(const std::string& scopedName)
    {
        const int index = run_.nodes.FindName(scopedName);
        return index < 0 ? -1 : run_.nodes.entries[static_cast<size_t>(index)].number;
    }

    std::string Symbol(int level, const char* name)
    {
        const CDefineEntry* entry = run_.defineTables[0].FindEntry(name, level);
        return entry ? entry->value : "<none>";
    }

    std::string Texts() const
    {
        std::string all;
        for (const auto& box : env_.presenter.boxes)
            all += box.text + "|";
        return all;
    }

    MessageEnvironment env_;
    TempDir dir_;
    CThread run_;
};

TEST_F(SubcktTest, ACallKeepsItsNodesNameAndLists)
{
    struct Case {
        const char* line;
        const char* params;
        const char* text;
        const char* optional;
    };
    const Case cases[] = {
        {"X1 1 2 AMP PARAMS: GAIN=10", "GAIN = 10 ", "", ""},
        {"X1 1 2 AMP GAIN=10", "GAIN = 10 ", "", ""},   // an item before any list keyword starts PARAMS:
        {"X1 1 2 AMP TEXT: T=ABC PARAMS: G={A*2} OPTIONAL: VDD=5", "G = { A*2 } ", "T = ABC ", "VDD = 5 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CThread run;
        ASSERT_EQ(run.InitLevels(), kStatusOk);
        ASSERT_EQ(run.AddSubcktCall(c.line), kStatusOk);
        ASSERT_NE(run.Circuit().objectList.head, nullptr);
        const CCirRecord* object = ObjectOfNode(run.Circuit().objectList.head);
        EXPECT_EQ(object->compKind, kCompKindSubckt);
        ASSERT_NE(object->compDef, nullptr);
        EXPECT_EQ(object->compDef->pinCount, 2);
        ASSERT_EQ(object->pins.size(), 2u);
        EXPECT_EQ(run.nodes.PinName(object->pins[0]), "1");
        EXPECT_EQ(run.nodes.PinName(object->pins[1]), "2");
        EXPECT_NE(ElementPinNode(run, *object, 0), ElementPinNode(run, *object, 1));
        EXPECT_EQ(object->GetAttrValue(CirAttr(kAttrPart)), "X1");
        EXPECT_EQ(object->GetAttrValue(CirAttr(kAttrName)), "AMP");
        EXPECT_EQ(object->GetAttrValue(CirAttr(kAttrParams)), c.params);
        EXPECT_EQ(object->GetAttrValue(CirAttr(kAttrText)), c.text);
        EXPECT_EQ(object->GetAttrValue(CirAttr(kAttrOptional)), c.optional);
    }
}

TEST_F(SubcktTest, TheDispatcherSendsCallAndDigitalLinesToTheirReaders)
{
    char call[] = "X1 1 2 AMP";
    char input[] = "N1 1 0 5 DINMOD DGTLNET=D1 DIOMOD";
    char output[] = "O1 3 0 DOUTMOD DGTLNET=Q DIOMOD";
    char gate[] = "U1 INV VCC 0 A Y TM IOM";
    for (char* line : {call, input, output, gate})
        EXPECT_EQ(run_.ProcessSpiceLine(line), kStatusOk) << line << " " << Texts();
    for (const char* part : {"X1", "N1", "O1", "U1"})
        EXPECT_NE(Element(part), nullptr) << part;
}

TEST_F(SubcktTest, ACallWithoutSubcircuitNameIsRefusedWithItsLine)
{
    WriteBytes(dir_ / "main.cir", "title\nX1\n");
    ASSERT_EQ(run_.PushIncludeFile((dir_ / "main.cir").c_str()), kStatusOk);
    char* line = nullptr;
    ReadSpiceLine(run_.includeStack.Current(), &line, 0, nullptr);
    ReadSpiceLine(run_.includeStack.Current(), &line, 0, nullptr);
    ASSERT_STREQ(line, "X1");
    EXPECT_EQ(run_.AddSubcktCall(line), kStatusAlreadyReported);
    str_free(&line);
    ASSERT_EQ(env_.presenter.boxes.size(), 1u);
    EXPECT_EQ(env_.presenter.boxes[0].text, "Expecting 'subckt name'.");
    EXPECT_NE(env_.presenter.boxes[0].infoText.find("File:\t" + (dir_ / "main.cir")), std::string::npos);
    EXPECT_NE(env_.presenter.boxes[0].infoText.find("Line:\t2"), std::string::npos);
}

TEST_F(SubcktTest, ParamsOfTheCallReplaceTheDefaults)
{
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 AMP PARAMS: GAIN=20"), kStatusOk);
    CCirRecord* call = Element("X1");
    ASSERT_EQ(Expand(call, ".SUBCKT AMP IN OUT PARAMS: GAIN=10 OFFSET=1"), kStatusOk) << Texts();
    EXPECT_TRUE(env_.presenter.boxes.empty()) << Texts();
    EXPECT_EQ(Symbol(2, "GAIN"), "20");
    EXPECT_EQ(Symbol(2, "OFFSET"), "1");
    const CNetLevel& level = run_.levelTable[2];
    EXPECT_EQ(PinMapOf(level.pinMap), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Node("X1.IN"), Node("1"));
    EXPECT_EQ(Node("X1.OUT"), Node("2"));
}

// The pin map of a level: a call of few pins holds it in the level record, one of many pins in a
// block of its own; either way each pin of the call maps to its definition pin and binds its node.
TEST_F(SubcktTest, ThePinMapOfACallOfFewOrManyPins)
{
    struct Case {
        const char* call;
        const char* header;
        std::vector<int32_t> map;
        std::vector<std::pair<const char*, const char*>> nodes;   // level node, circuit node
    };
    const std::vector<Case> cases = {
        {"X1 1 2 AMP", ".SUBCKT AMP IN OUT", {0, 1}, {{"X1.IN", "1"}, {"X1.OUT", "2"}}},
        {"X2 1 2 3 4 QUAD", ".SUBCKT QUAD A B C D", {0, 1, 2, 3}, {{"X2.A", "1"}, {"X2.D", "4"}}},
        {"X3 1 2 3 4 5 6 HEX", ".SUBCKT HEX A B C D E F", {0, 1, 2, 3, 4, 5},
         {{"X3.A", "1"}, {"X3.E", "5"}, {"X3.F", "6"}}},
    };
    for (const Case& c : cases) {
        run_.currentLevel = 1;   // each call is read in the circuit itself
        ASSERT_EQ(run_.AddSubcktCall(c.call), kStatusOk) << c.call;
        const std::string part = std::string(c.call).substr(0, 2);
        ASSERT_EQ(Expand(Element(part), c.header), kStatusOk) << c.call << Texts();
        const CNetLevel& level = run_.levelTable[static_cast<size_t>(run_.highestLevel)];
        EXPECT_EQ(PinMapOf(level.pinMap), c.map) << c.call;
        for (const auto& [inner, outer] : c.nodes) {
            EXPECT_EQ(Node(inner), Node(outer)) << c.call << " " << inner;
        }
        // A copy of the map holds the same pins, and the copied map is left as it was.
        CLevelPinMap copy = level.pinMap;
        EXPECT_EQ(PinMapOf(copy), c.map) << c.call;
        CLevelPinMap moved = std::move(copy);
        EXPECT_EQ(PinMapOf(moved), c.map) << c.call;
        // Made again with fewer pins, a map of many pins gives up its block.
        moved.assign(1, 7);
        EXPECT_EQ(PinMapOf(moved), (std::vector<int32_t>{7})) << c.call;
        EXPECT_EQ(PinMapOf(level.pinMap), c.map) << c.call;
    }
    EXPECT_TRUE(env_.presenter.boxes.empty()) << Texts();
}

TEST_F(SubcktTest, ItemsWithoutTheParamsKeywordAreParameters)
{
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 AMP GAIN=20"), kStatusOk);
    ASSERT_EQ(Expand(Element("X1"), ".SUBCKT AMP IN OUT GAIN=10"), kStatusOk) << Texts();
    EXPECT_EQ(Symbol(2, "GAIN"), "20");
}

TEST_F(SubcktTest, TextItemsAreKeptOnTheCall)
{
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 AMP TEXT: LABEL=XYZ"), kStatusOk);
    CCirRecord* call = Element("X1");
    ASSERT_EQ(Expand(call, ".SUBCKT AMP IN OUT TEXT: LABEL=ABC"), kStatusOk) << Texts();
    EXPECT_EQ(call->GetAttrValue(CirAttr("$.T LABEL")), "XYZ");
    EXPECT_EQ(Symbol(2, "LABEL"), "XYZ");
}

TEST_F(SubcktTest, BindingFailuresNameWhatIsWrong)
{
    struct Case {
        const char* call;
        const char* header;
        const char* text;
    };
    const Case cases[] = {
        {"X1 1 2 AMP PARAMS: GAN=20", ".SUBCKT AMP IN OUT PARAMS: GAIN=10", "Not a SUBCKT param GAN."},
        {"X1 1 2 AMP TEXT: LBL=Q", ".SUBCKT AMP IN OUT TEXT: LABEL=ABC", "Not a SUBCKT param LBL."},
        {"X1 1 2 3 AMP", ".SUBCKT AMP IN OUT", "Too many nodes passed to subckt 'AMP'."},
        {"X1 1 AMP", ".SUBCKT AMP IN OUT", "Too few nodes passed to subckt 'AMP'."},
        {"X1 5 7 AMP", ".SUBCKT AMP IN 0", "Can't ground pin 7."},
        {"X1 1 2 AMP PARAMS: GAIN=1 GAIN=2", ".SUBCKT AMP IN OUT PARAMS: GAIN=10",
         "Duplicate definition for $XP GAIN 2."},
        {"X1 1 2 AMP", ".SUBCKT AMP IN OUT PARAMS: GAIN=", "Expecting '<value>' to follow 'GAIN'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        env_.presenter.boxes.clear();
        CThread run;
        run.defineTables.resize(1);
        ASSERT_EQ(run.InitLevels(), kStatusOk);
        ASSERT_EQ(run.AddSubcktCall(c.call), kStatusOk);
        CCirRecord* call = ObjectOfNode(run.Circuit().objectList.head);
        ASSERT_EQ(run.EnsureLevels(2), kStatusOk);
        run.levelTable[2].kind = kLevelKindSubckt;
        run.SetLevelScope(2, "AMP", call);
        int rc = run.ReadInstanceParameters(call, kAttrParams, 'P', false);
        if (rc == 0)
            rc = run.ReadInstanceParameters(call, kAttrText, 'T', false);
        if (rc == 0) {
            ASSERT_EQ(run.subcktTokens.Tokenize(c.header, kTokenWords), kStatusOk);
            rc = run.BindSubcktHeader(call, "amp.lib");
        }
        EXPECT_EQ(rc, kStatusAlreadyReported);
        ASSERT_EQ(env_.presenter.boxes.size(), 1u);
        const auto& box = env_.presenter.boxes[0];
        EXPECT_EQ(box.text.substr(0, box.text.find('\n')), c.text);
        // The message names the call element.
        EXPECT_NE((box.text + box.infoText).find("Part:\tX1"), std::string::npos);
    }
}

TEST_F(SubcktTest, PinCountMessagesNameTheDefinitionFile)
{
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 3 AMP"), kStatusOk);
    EXPECT_EQ(Expand(Element("X1"), ".SUBCKT AMP IN OUT"), kStatusAlreadyReported);
    ASSERT_EQ(env_.presenter.boxes.size(), 1u);
    EXPECT_NE(env_.presenter.boxes[0].infoText.find("Macro File:\tamp.lib"), std::string::npos)
        << env_.presenter.boxes[0].infoText;
}

TEST_F(SubcktTest, AnOptionalPinTakesTheCallsNodeOrItsDefault)
{
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 AMP"), kStatusOk);
    ASSERT_EQ(run_.AddSubcktCall("X2 1 2 5 AMP"), kStatusOk);
    CCirRecord* open = Element("X1");
    ASSERT_EQ(Expand(open, ".SUBCKT AMP IN OUT OPTIONAL: VDD=VCC"), kStatusOk) << Texts();
    EXPECT_GT(Node("X1.VCC"), 0);
    EXPECT_EQ(Node("X1.VDD"), Node("X1.VCC"));
    EXPECT_EQ(open->GetAttrValue(CirAttr("$.O VDD")), "VCC");

    // A line of that definition naming the open pin is connected to the default node.
    ASSERT_EQ(run_.AddSubcktCall("X3 VDD OUT BUF"), kStatusOk);
    EXPECT_EQ(run_.nodes.PinName(Element("X3")->pins[0]), "X1.VCC");
    // Other element lines find it through the level's alias.
    ASSERT_NE(run_.FindLevelAlias(2, "$.O", "VDD"), nullptr);
    EXPECT_STREQ(run_.FindLevelAlias(2, "$.O", "VDD"), "VCC");

    CCirRecord* passed = Element("X2");
    ASSERT_EQ(Expand(passed, ".SUBCKT AMP IN OUT OPTIONAL: VDD=VCC"), kStatusOk) << Texts();
    EXPECT_EQ(Node("X2.VDD"), Node("5"));
    EXPECT_EQ(PinMapOf(run_.levelTable[3].pinMap), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(passed->GetAttrValue(CirAttr("$.O VDD")).empty());
}

TEST_F(SubcktTest, OnlyALevelWithAnOpenOptionalPinTakesItsDefault)
{
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 AMP"), kStatusOk);
    ASSERT_EQ(Expand(Element("X1"), ".SUBCKT AMP IN OUT OPTIONAL: VDD=VCC"), kStatusOk) << Texts();
    // A call inside AMP to a definition without optional pins: its own VDD is a node of its own.
    ASSERT_EQ(run_.AddSubcktCall("X2 VDD OUT BUF"), kStatusOk);
    EXPECT_EQ(run_.nodes.PinName(Element("X2")->pins[0]), "X1.VCC");
    ASSERT_EQ(Expand(Element("X2"), ".SUBCKT BUF P Q"), kStatusOk) << Texts();
    ASSERT_EQ(run_.AddSubcktCall("X3 VDD Q INV"), kStatusOk);
    EXPECT_EQ(run_.nodes.PinName(Element("X3")->pins[0]), "X1.X2.VDD");
    EXPECT_EQ(run_.FindLevelAlias(3, "$.O", "VDD"), nullptr);
    ASSERT_NE(run_.FindLevelAlias(2, "$.O", "VDD"), nullptr);
    EXPECT_STREQ(run_.FindLevelAlias(2, "$.O", "VDD"), "VCC");

    // A later call opened at the same level number, with its optional pin open, takes its default
    // although the level's earlier call had none.
    ASSERT_EQ(run_.EnsureLevels(2), kStatusOk);
    run_.currentLevel = 2;
    ASSERT_EQ(run_.AddSubcktCall("X4 VDD OUT AMP2"), kStatusOk);
    ASSERT_EQ(Expand(Element("X4"), ".SUBCKT AMP2 A B OPTIONAL: VEE=NEG"), kStatusOk) << Texts();
    EXPECT_EQ(run_.highestLevel, 3);
    ASSERT_NE(run_.FindLevelAlias(3, "$.O", "VEE"), nullptr);
    EXPECT_STREQ(run_.FindLevelAlias(3, "$.O", "VEE"), "NEG");
    ASSERT_EQ(run_.AddSubcktCall("X5 VEE B INV"), kStatusOk);
    EXPECT_EQ(run_.nodes.PinName(Element("X5")->pins[0]), "X1.X4.NEG");
}

TEST_F(SubcktTest, NestedCallsScopeTheirNodes)
{
    ASSERT_EQ(run_.AddSubcktCall("X1 A B AMP PARAMS: GAIN=3"), kStatusOk);
    ASSERT_EQ(Expand(Element("X1"), ".SUBCKT AMP IN OUT PARAMS: GAIN=1"), kStatusOk) << Texts();
    // A call read inside AMP's definition stands on level 2.
    ASSERT_EQ(run_.AddSubcktCall("X2 IN MID BUF"), kStatusOk);
    CCirRecord* inner = Element("X2");
    EXPECT_EQ(inner->level, 2);
    ASSERT_EQ(Expand(inner, ".SUBCKT BUF P Q"), kStatusOk) << Texts();
    EXPECT_EQ(run_.levelTable[3].scope, "X1.X2");
    EXPECT_EQ(Node("X1.X2.P"), Node("A"));
    EXPECT_EQ(Node("X1.X2.Q"), Node("X1.MID"));
    EXPECT_NE(Node("X1.MID"), Node("B"));
    EXPECT_EQ(Symbol(2, "GAIN"), "3");
}

// A call's pins keep their nodes' numbers as they are bound (in the room a pin has beside its entry's
// index), and the binding reads them, unless the table's numbers have moved since: a tie of two nodes
// gives the call's level the joined number.
TEST_F(SubcktTest, ACallBindsTheNumbersItsPinsKeptUntilTheTableRenumbers)
{
    static_assert(sizeof(CElementPin) <= 16);
    ASSERT_EQ(run_.AddSubcktCall("X1 A B AMP"), kStatusOk);
    ASSERT_EQ(run_.AddSubcktCall("X2 A B AMP"), kStatusOk);
    for (CCirRecord* call : {Element("X1"), Element("X2")})
        for (const CElementPin& pin : call->pins) {
            ASSERT_GE(pin.nodeIndex, 0);
            EXPECT_EQ(pin.nodeNumber, run_.nodes.entries[static_cast<size_t>(pin.nodeIndex)].number);
        }
    const int a = Node("A"), b = Node("B");
    ASSERT_NE(a, b);
    ASSERT_EQ(Expand(Element("X1"), ".SUBCKT AMP IN OUT"), kStatusOk) << Texts();
    EXPECT_EQ(Node("X1.IN"), a);
    EXPECT_EQ(Node("X1.OUT"), b);

    run_.TieGlobalNode(a, b);
    ASSERT_EQ(run_.ResolveTiePairs(), kStatusOk);
    EXPECT_EQ(Node("A"), b);
    EXPECT_EQ(Element("X2")->pins[0].nodeNumber, a);   // as it was bound
    ASSERT_EQ(Expand(Element("X2"), ".SUBCKT AMP IN OUT"), kStatusOk) << Texts();
    EXPECT_EQ(Node("X2.IN"), b);
    EXPECT_EQ(Node("X2.OUT"), b);
}

// The lines of a level find the pins its .SUBCKT line bound as the node-name index would: in any
// case, at the newer entry once a name was indexed again, and under a scope written again.
TEST_F(SubcktTest, TheLevelsLinesFindItsPinsAsTheIndexDoes)
{
    ASSERT_EQ(run_.AddSubcktCall("X1 A B AMP"), kStatusOk);
    ASSERT_EQ(run_.AddSubcktCall("X2 A B AMP"), kStatusOk);
    ASSERT_EQ(Expand(Element("X1"), ".SUBCKT AMP IN OUT"), kStatusOk) << Texts();
    ASSERT_EQ(Expand(Element("X2"), ".SUBCKT AMP IN OUT"), kStatusOk) << Texts();
    const auto enter = [&](const char* name, int level, int number) {
        std::string text = name;
        int index = -1;
        EXPECT_EQ(run_.AddNode(nullptr, text.data(), &index, level, number, 0, 0, 0), kStatusOk) << name;
        return index;
    };
    // A scope written again: the pins are asked of the index under the new scope.
    EXPECT_EQ(enter("out", 3, -1), run_.nodes.FindName("X2.OUT"));
    run_.levelTable[3].scope = "X9";
    run_.SyncLevelNames(3, 4);
    const int moved = enter("OUT", 3, -1);
    ASSERT_GE(moved, 0);
    EXPECT_EQ(run_.nodes.entries[static_cast<size_t>(moved)].Name(), "X9.OUT");
    // A name indexed again with a number of its own: the newer entry answers, as the index does.
    const int in = run_.nodes.FindName("X1.IN");
    ASSERT_GE(in, 0);
    EXPECT_EQ(enter("in", 2, -1), in);
    EXPECT_EQ(enter("OUT", 2, -1), run_.nodes.FindName("X1.OUT"));
    const int newer = enter("IN", 2, 42);
    EXPECT_NE(newer, in);
    EXPECT_EQ(run_.nodes.FindName("X1.IN"), newer);
    EXPECT_EQ(enter("IN", 2, -1), newer);
    EXPECT_EQ(Node("A"), run_.nodes.entries[static_cast<size_t>(in)].number);
}

// The pins of a call whose scope no name was made of go into the index when a name is first looked
// up, and answer as if each had been indexed at once; the level's lines find them before that.
TEST_F(SubcktTest, PinsOfANewScopeAreIndexedByTheFirstLookUp)
{
    ASSERT_EQ(run_.AddSubcktCall("X1 A 0 AMP"), kStatusOk);
    ASSERT_EQ(run_.AddSubcktCall("X2 B A AMP"), kStatusOk);
    ASSERT_EQ(run_.nodes.PendingCount(), 0u);
    ASSERT_EQ(Expand(Element("X1"), ".SUBCKT AMP IN OUT"), kStatusOk) << Texts();
    EXPECT_EQ(run_.nodes.PendingCount(), 2u);
    std::string name = "in";
    int in = -1;
    ASSERT_EQ(run_.AddNode(nullptr, name.data(), &in, 2, -1, 0, 0, 0), kStatusOk);
    EXPECT_EQ(run_.nodes.PendingCount(), 2u);
    ASSERT_EQ(Expand(Element("X2"), ".SUBCKT AMP IN OUT"), kStatusOk) << Texts();
    EXPECT_EQ(run_.nodes.PendingCount(), 4u);
    // A name without '.' is none of them: its look-up leaves them pending.
    EXPECT_GE(run_.nodes.FindName("a"), 0);
    EXPECT_EQ(run_.nodes.PendingCount(), 4u);
    EXPECT_EQ(run_.nodes.FindName("x1.in"), in);
    EXPECT_EQ(run_.nodes.PendingCount(), 0u);
    EXPECT_EQ(Node("X1.IN"), Node("A"));
    EXPECT_EQ(Node("X1.OUT"), 0);
    EXPECT_EQ(Node("X2.IN"), Node("B"));
    EXPECT_EQ(Node("X2.OUT"), Node("A"));
    EXPECT_EQ(Node("X3.IN"), -1);
}

// Opens a level of the run for the call and binds it to the line ".SUBCKT AMP IN OUT", as the
// expansion does.
void ExpandAmp(CThread& run, CCirRecord* call)
{
    const int level = run.highestLevel + 1;
    ASSERT_EQ(run.EnsureLevels(level), kStatusOk);
    run.levelTable[static_cast<size_t>(level)].kind = kLevelKindSubckt;
    run.SetLevelScope(level, "AMP", call);
    ASSERT_EQ(run.subcktTokens.Tokenize(".SUBCKT AMP IN OUT", kTokenWords), kStatusOk);
    ASSERT_EQ(run.BindSubcktHeader(call, "amp.lib"), kStatusOk);
}

// The pins of a new scope enter the same entries whether the enclosing scope's record proved the
// scope new (a call of a plain part name at the circuit) or the noted prefixes did (a part name
// with a '.'): each in the pieces of the level's scope, on the call's node, pending until a look-up.
TEST_F(SubcktTest, PinsOfANewScopeAreEnteredAlikeHoweverTheScopeWasProvedNew)
{
    for (const char* part : {"X1", "X1.X2"}) {
        SCOPED_TRACE(part);
        CThread run;
        run.defineTables.resize(1);
        ASSERT_EQ(run.InitLevels(), kStatusOk);
        ASSERT_EQ(run.AddSubcktCall((std::string(part) + " A 0 AMP").c_str()), kStatusOk);
        const int before = run.nodes.count;
        ExpandAmp(run, ObjectOfNode(run.Circuit().objectList.head));
        const CNetLevel& level = run.levelTable[static_cast<size_t>(run.highestLevel)];
        ASSERT_EQ(run.nodes.count, before + 2);
        EXPECT_EQ(run.nodes.PendingCount(), 2u);
        const std::string scope = part;
        for (int pin = 0; pin < 2; ++pin) {
            const CNodeEntry& entry = run.nodes.entries[static_cast<size_t>(before + pin)];
            EXPECT_EQ(entry.scope, level.scope.Block()) << pin;
            EXPECT_EQ(entry.scopeLength, scope.size()) << pin;
            EXPECT_EQ(entry.text, pin == 0 ? "IN" : "OUT") << pin;
            EXPECT_EQ(entry.level, run.highestLevel) << pin;
            EXPECT_EQ(entry.nodeClass, -1) << pin;
        }
        EXPECT_EQ(run.nodes.FindName(scope + ".in"), before);
        EXPECT_EQ(run.nodes.PendingCount(), 0u);
        EXPECT_EQ(run.nodes.FindName(scope + ".OUT"), before + 1);
        EXPECT_EQ(run.nodes.entries[static_cast<size_t>(before)].number, run.nodes.entries[static_cast<size_t>(run.nodes.FindName("A"))].number);
        EXPECT_EQ(run.nodes.entries[static_cast<size_t>(before + 1)].number, 0);
    }
}

// A scope that names were made of before looks its pins up and indexes them as the newer entries:
// a level undone and made again, two calls of one part name, the circuit's own name X1.IN.
TEST_F(SubcktTest, PinsOfAScopeWithNamesAreLookedUpAndIndexedAgain)
{
    enum class Before { kUndoneLevel, kSamePartName, kCircuitName };
    for (const Before before : {Before::kUndoneLevel, Before::kSamePartName, Before::kCircuitName}) {
        SCOPED_TRACE(static_cast<int>(before));
        CThread run;
        run.defineTables.resize(1);
        ASSERT_EQ(run.InitLevels(), kStatusOk);
        ASSERT_EQ(run.AddSubcktCall("X1 A 0 AMP"), kStatusOk);
        CCirRecord* first = ObjectOfNode(run.Circuit().objectList.head);
        const auto expand = [&](CCirRecord* call) { ExpandAmp(run, call); };
        CCirRecord* second = first;
        if (before == Before::kCircuitName) {
            std::string name = "X1.IN";
            int index = -1;
            ASSERT_EQ(run.AddNode(nullptr, name.data(), &index, 1, -1, 0, 0, 0), kStatusOk);
        } else {
            expand(first);
            if (before == Before::kUndoneLevel) {
                ASSERT_EQ(run.EnsureLevels(1), kStatusOk);
            } else {
                ASSERT_EQ(run.AddSubcktCall("X1 B 0 AMP"), kStatusOk);
                second = ObjectOfNode(run.Circuit().objectList.head->next);
            }
        }
        const uint64_t reindexed = run.nodes.reindexed;
        expand(second);
        EXPECT_EQ(run.nodes.PendingCount(), 0u);
        EXPECT_GT(run.nodes.reindexed, reindexed);
        int named = 0, last = -1;
        for (int i = 0; i < run.nodes.count; ++i)
            if (run.nodes.entries[static_cast<size_t>(i)].NameIs("X1.IN"))
                ++named, last = i;
        EXPECT_EQ(named, 2);
        EXPECT_EQ(run.nodes.FindName("X1.IN"), last);
        EXPECT_EQ(run.nodes.entries[static_cast<size_t>(last)].number, ElementPinNode(run, *second, 0));
        EXPECT_EQ(run.nodes.entries[static_cast<size_t>(run.nodes.FindName("X1.OUT"))].number, 0);
    }
}

// A scope two calls deep made a second time: under an outer level undone and made again, and as the
// scope of a call whose part name holds a '.' (X1.X2 at the circuit, before or after X2 inside X1).
// Its pins are looked up and indexed as the newer entries, whether the earlier ones are pending or
// indexed, and a scope of a part not made before is still new.
TEST_F(SubcktTest, PinsOfADeeperScopeMadeBeforeAreLookedUpAndIndexedAgain)
{
    enum class Made { kUnderARedoneLevel, kDottedPartFirst, kDottedPartLast };
    for (const Made made : {Made::kUnderARedoneLevel, Made::kDottedPartFirst, Made::kDottedPartLast}) {
        SCOPED_TRACE(static_cast<int>(made));
        CThread run;
        run.defineTables.resize(1);
        ASSERT_EQ(run.InitLevels(), kStatusOk);
        const auto call = [&](const char* line) {
            EXPECT_EQ(run.AddSubcktCall(line), kStatusOk) << line;
            return ObjectOfNode(run.Circuit().objectList.tail);
        };
        // The lines read next stand in the level made last.
        const auto expand = [&](CCirRecord* instance) {
            ExpandAmp(run, instance);
            run.currentLevel = run.highestLevel;
        };
        // X1 at the circuit, X2 inside it: the scope X1.X2, its pins bound to A and C.
        const auto twoDeep = [&](const char* x1Line) {
            run.currentLevel = 1;
            expand(call(x1Line));
            CCirRecord* inner = call("X2 IN C AMP");
            EXPECT_EQ(inner->level, run.highestLevel);
            expand(inner);
            return inner;
        };
        CCirRecord* second = nullptr;
        if (made == Made::kUnderARedoneLevel) {
            twoDeep("X1 A 0 AMP");
            ASSERT_EQ(run.EnsureLevels(1), kStatusOk);
            second = twoDeep("X1 B 0 AMP");
        } else if (made == Made::kDottedPartFirst) {
            expand(call("X1.X2 D C AMP"));
            second = twoDeep("X1 B 0 AMP");
        } else {
            twoDeep("X1 A 0 AMP");
            run.currentLevel = 1;
            second = call("X1.X2 B C AMP");
            expand(second);
        }
        EXPECT_EQ(run.levelTable[static_cast<size_t>(run.highestLevel)].scope, "X1.X2");
        int named = 0, last = -1;
        for (int i = 0; i < run.nodes.count; ++i)
            if (run.nodes.entries[static_cast<size_t>(i)].NameIs("X1.X2.IN"))
                ++named, last = i;
        EXPECT_EQ(named, 2);
        EXPECT_EQ(run.nodes.FindName("X1.X2.IN"), last);
        EXPECT_EQ(run.nodes.entries[static_cast<size_t>(last)].number, ElementPinNode(run, *second, 0));
        EXPECT_NE(ElementPinNode(run, *second, 0), -1);

        // A call of another part inside the level made last is new: its pins wait for a look-up.
        run.currentLevel = run.highestLevel;
        CCirRecord* third = call("X3 IN OUT AMP");
        const size_t pending = run.nodes.PendingCount();
        expand(third);
        EXPECT_EQ(run.nodes.PendingCount(), pending + 2);
        EXPECT_EQ(run.nodes.entries[static_cast<size_t>(run.nodes.FindName("X1.X2.X3.IN"))].number,
                  run.nodes.entries[static_cast<size_t>(last)].number);
    }
}

// ---- Finding definitions ----

TEST_F(SubcktTest, ADefinitionIsFoundInTheCircuitAndInItsIncludeFiles)
{
    WriteBytes(dir_ / "main.cir", "title\n.SUBCKT OUTER A B\n.SUBCKT AMP X Y\n.ENDS\n.ENDS\n.INC \"sub.inc\"\nX1 1 2 AMP\n");
    WriteBytes(dir_ / "sub.inc", "* amplifiers\nR9 1 0 1K\n.SUBCKT AMP IN OUT\n+ PARAMS: GAIN=10\nR1 IN OUT {GAIN}\n.ENDS AMP\n");
    SetCircuitFile(dir_ / "main.cir");
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 AMP"), kStatusOk);
    CCirRecord* call = Element("X1");

    int encrypted = -1;
    CSubcktLookupRequest request;
    char* header = run_.FindSubcktDefinition(call, 0, &encrypted, &request, true);
    ASSERT_NE(header, nullptr) << Texts();
    // The definition nested in OUTER does not count: the one of the include file is found.
    EXPECT_STREQ(header, ".SUBCKT AMP IN OUT PARAMS: GAIN=10");
    EXPECT_EQ(encrypted, 0);
    EXPECT_EQ(request.place.file, dir_ / "sub.inc");
    EXPECT_EQ(request.place.line, 3);
    str_free(&header);

    char* params = run_.FindSubcktDefinition(call, kAttrParams, nullptr, nullptr, true);
    EXPECT_STREQ(params, "PARAMS: GAIN=10");
    str_free(&params);
    char* file = run_.FindSubcktDefinition(call, kAttrFile, nullptr, nullptr, true);
    EXPECT_EQ(std::string(file), dir_ / "sub.inc");
    str_free(&file);

    int hasProtected = -1;
    char* text = run_.FindSubcktText(call, &encrypted, &hasProtected);
    EXPECT_STREQ(text, ".SUBCKT AMP IN OUT\n+ PARAMS: GAIN=10\nR1 IN OUT {GAIN}\n.ENDS AMP");
    EXPECT_EQ(hasProtected, 0);
    str_free(&text);
    EXPECT_TRUE(env_.presenter.boxes.empty()) << Texts();
    EXPECT_EQ(run_.includeStack.top, -1);   // the search leaves no source open
}

TEST_F(SubcktTest, TheFileACallNamesIsSearchedAfterTheCircuit)
{
    WriteBytes(dir_ / "main.cir", "title\nX1 1 2 AMP\n");
    WriteBytes(dir_ / "other.cir", "title\n.SUBCKT AMP A B\n.ENDS\n");
    SetCircuitFile(dir_ / "main.cir");
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 AMP"), kStatusOk);
    CCirRecord* call = Element("X1");
    call->SetAttrValue(CirAttr(kAttrFile), "other.cir");
    char* file = run_.FindSubcktDefinition(call, kAttrFile, nullptr, nullptr, true);
    ASSERT_NE(file, nullptr) << Texts();
    EXPECT_EQ(std::string(file), dir_ / "other.cir");
    str_free(&file);
    // The circuit keeps its own file.
    EXPECT_STREQ(SourceFileName(run_.levelTable[1].sourceFile), (dir_ / "main.cir").c_str());
}

TEST_F(SubcktTest, ADefinitionIsFoundInALibrary)
{
    WriteBytes(dir_ / "main.cir", "title\nX1 1 2 OPAMP\n");
    WriteBytes(dir_ / "parts.lib", "* parts\n.SUBCKT OPAMP INP INN OUT PARAMS: AOL=1E5\nE1 OUT 0 INP INN {AOL}\n.ENDS\n");
    SetCircuitFile(dir_ / "main.cir");
    ASSERT_EQ(run_.FindLibrary("parts.lib"), kStatusOk);
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 3 OPAMP"), kStatusOk);
    CCirRecord* call = Element("X1");
    CSubcktLookupRequest request;
    char* header = run_.FindSubcktDefinition(call, 0, nullptr, &request, true);
    ASSERT_NE(header, nullptr) << Texts();
    EXPECT_STREQ(header, ".SUBCKT OPAMP INP INN OUT PARAMS: AOL=1E5");
    EXPECT_TRUE(request.place.textHeld);
    EXPECT_EQ(request.place.file, dir_ / "parts.lib");
    EXPECT_EQ(request.place.line, 2);
    str_free(&header);
    // The header binds: three nodes for three pins.
    ASSERT_EQ(Expand(call, ".SUBCKT OPAMP INP INN OUT PARAMS: AOL=1E5"), kStatusOk) << Texts();
    EXPECT_EQ(Symbol(2, "AOL"), "1E5");
}

TEST_F(SubcktTest, ADigitalLineInsideAnInstanceTakesAnOpenOptionalPinsDefault)
{
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 AMP"), kStatusOk);
    ASSERT_EQ(Expand(Element("X1"), ".SUBCKT AMP IN OUT OPTIONAL: VDD=VCC"), kStatusOk) << Texts();
    ASSERT_EQ(run_.AddDigitalPrimitive("U1 INV VDD 0 VDD OUT TM IOM"), kStatusOk) << Texts();
    CCirRecord* gate = Element("U1");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetAttrValue(CirAttr(10)), "VCC");   // POWER NODE
    EXPECT_EQ(run_.nodes.PinName(gate->pins[0]), "X1.VCC");
    EXPECT_EQ(run_.nodes.PinName(gate->pins[1]), "X1.OUT");
    ASSERT_EQ(run_.AddDigitalInputLine("N1 VDD 0 IN DINMOD DGTLNET=VDD DIOMOD"), kStatusOk) << Texts();
    CCirRecord* input = Element("N1");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(run_.nodes.PinName(input->pins[0]), "X1.VCC");
    EXPECT_EQ(run_.nodes.PinName(input->pins[3]), "X1.VCC");
}

TEST_F(SubcktTest, AnUnknownSubcircuitIsReported)
{
    WriteBytes(dir_ / "main.cir", "title\nX1 1 2 NOPE\n.SUBCKT AMP A B\n.ENDS\n");
    SetCircuitFile(dir_ / "main.cir");
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 NOPE"), kStatusOk);
    EXPECT_EQ(run_.FindSubcktDefinition(Element("X1"), 0, nullptr, nullptr, true), nullptr);
    ASSERT_EQ(env_.presenter.boxes.size(), 1u);
    EXPECT_EQ(env_.presenter.boxes[0].text, "Can't find subckt NOPE.\nPart:\tX1");
    // Without report the lookup is silent.
    EXPECT_EQ(run_.FindSubcktDefinition(Element("X1"), 0, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(env_.presenter.boxes.size(), 1u);
}

TEST_F(SubcktTest, AStrayEndsStopsTheSearchWithItsLine)
{
    WriteBytes(dir_ / "main.cir", "title\n.ENDS\n.SUBCKT AMP A B\n.ENDS\n");
    SetCircuitFile(dir_ / "main.cir");
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 AMP"), kStatusOk);
    EXPECT_EQ(run_.FindSubcktDefinition(Element("X1"), 0, nullptr, nullptr, true), nullptr);
    ASSERT_EQ(env_.presenter.boxes.size(), 1u);
    EXPECT_EQ(env_.presenter.boxes[0].text, ".Ends statement Found outside of a .Subckt.");
    EXPECT_NE(env_.presenter.boxes[0].infoText.find("Line:\t2"), std::string::npos) << env_.presenter.boxes[0].infoText;
}

TEST_F(SubcktTest, AnUnterminatedDefinitionIsReportedWithItsFileAndLine)
{
    WriteBytes(dir_ / "main.cir", "title\nR1 1 0 1\n.SUBCKT AMP A B\nR2 A B 1K\n");
    SetCircuitFile(dir_ / "main.cir");
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 AMP"), kStatusOk);
    int encrypted = 0;
    int hasProtected = 0;
    EXPECT_EQ(run_.FindSubcktText(Element("X1"), &encrypted, &hasProtected), nullptr);
    CSubcktLookupRequest request;
    request.toTheEnd = true;
    EXPECT_EQ(run_.FindSubcktDefinition(Element("X1"), 0, nullptr, &request, true), nullptr);
    ASSERT_FALSE(env_.presenter.boxes.empty());
    const auto& box = env_.presenter.boxes.back();
    EXPECT_EQ(box.text, "Missing .ENDS for .SUBCKT AMP.");
    EXPECT_NE(box.infoText.find("File:\t" + (dir_ / "main.cir")), std::string::npos) << box.infoText;
    EXPECT_NE(box.infoText.find("Line:\t3"), std::string::npos) << box.infoText;
}

TEST_F(SubcktTest, AProtectedSectionInsideADefinitionIsFlagged)
{
    WriteBytes(dir_ / "main.cir", "title\n.SUBCKT AMP A B\n$ENCRYPTED_START\nQWERTY\n$ENCRYPTED_END\n.ENDS\n");
    SetCircuitFile(dir_ / "main.cir");
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 AMP"), kStatusOk);
    int encrypted = -1;
    int hasProtected = -1;
    char* text = run_.FindSubcktText(Element("X1"), &encrypted, &hasProtected);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(encrypted, 0);
    EXPECT_EQ(hasProtected, 1);
    str_free(&text);
}

TEST_F(SubcktTest, AProtectedSectionIsRefusedAndItsMissingEndReported)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"$ENCRYPTED_START\nABCDEF\n$ENCRYPTED_END\nR1 1 0 1\n",
         "The protected file '%s' cannot be read."},
        {"$ENCRYPTED_START\nABCDEF\n", "Missing $ENCRIPTED_END for $ENCRIPTED_START."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        env_.presenter.boxes.clear();
        const std::string path = dir_ / "prot.cir";
        WriteBytes(path, c.text);
        CThread run;
        ASSERT_EQ(run.PushIncludeFile(path.c_str()), kStatusOk);
        char* line = nullptr;
        ASSERT_EQ(ReadSpiceLine(run.includeStack.Current(), &line, 0, nullptr), kStatusOk);
        ASSERT_STREQ(line, "$ENCRYPTED_START");
        str_free(&line);
        // A section that cannot be decoded is its own error, never a shortage of memory.
        EXPECT_EQ(run.ReadEncryptedSection(), kStatusAlreadyReported);
        ASSERT_EQ(env_.presenter.boxes.size(), 1u);
        std::string expected = c.message;
        if (const size_t at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, path);
        EXPECT_EQ(env_.presenter.boxes[0].text, expected);
        EXPECT_NE(env_.presenter.boxes[0].infoText.find("Line:\t1"), std::string::npos);
        run.includeStack.CloseAll();
    }
}

} // namespace

// A document's outermost definitions are read once per generation; every look-up answers as a
// reading of the document up to the wanted definition does: the first definition of a name, none
// inside another definition or an inactive block, and the words of what stands before it (a stray
// .ENDS, an include that does not open). Each name is looked up after another name and then again,
// so that the second answers from what the first reading kept.
struct LookupCase {
    const char* what;
    const char* circuit;
    const char* included;   // sub.inc, or null
    const char* name;
    int line;               // the .SUBCKT line found, 0 none
    const char* message;    // a message shown, "" none
};

class DocumentLookupTest : public SubcktTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(DocumentLookupTest, AnswersAsAReadingUpToTheDefinition)
{
    const LookupCase& c = GetParam();
    WriteBytes(dir_ / "main.cir", c.circuit);
    if (c.included)
        WriteBytes(dir_ / "sub.inc", c.included);
    SetCircuitFile(dir_ / "main.cir");
    ASSERT_EQ(run_.AddSubcktCall("X1 1 2 OTHER"), kStatusOk);
    const std::string call = std::string("X2 1 2 ") + c.name;
    ASSERT_EQ(run_.AddSubcktCall(call.c_str()), kStatusOk);
    const std::string circuit = (dir_ / "main.cir");
    for (const char* first : {"NOWHERE", c.name}) {
        CSubcktPlace place;
        int status = 0;
        run_.FindSubcktInDocument(circuit.c_str(), first, false, place, &status);
        env_.presenter.boxes.clear();
        for (int pass = 0; pass < 2; ++pass) {
            CSubcktLookupRequest request;
            char* header = run_.FindSubcktDefinition(Element("X2"), 0, nullptr, &request, true);
            EXPECT_EQ(header ? request.place.line : 0, c.line) << c.what << ", pass " << pass;
            str_free(&header);
            const std::string shown = Texts();
            if (*c.message)
                EXPECT_NE(shown.find(c.message), std::string::npos) << c.what << ": " << shown;
            else
                EXPECT_EQ(shown, "") << c.what;
            env_.presenter.boxes.clear();
        }
        run_.documentSubckts.reset();   // as the next generation
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentLookupTest,
    ::testing::Values(
        LookupCase{"the first of two", "t\n.SUBCKT AMP A B\n.ENDS\n.SUBCKT amp A B\n.ENDS\n", nullptr, "AMP", 2, ""},
        LookupCase{"in any case", "t\n.subckt amp a b\n.ends\n", nullptr, "Amp", 2, ""},
        LookupCase{"not the nested one", "t\n.SUBCKT OUT A B\n.SUBCKT AMP A B\n.ENDS\n.ENDS\n.SUBCKT AMP A B\n.ENDS\n",
                   nullptr, "AMP", 6, ""},
        LookupCase{"in an included file", "t\n.INC \"sub.inc\"\n.SUBCKT AMP A B\n.ENDS\n",
                   "* lib\n.SUBCKT AMP A B\n.ENDS\n", "AMP", 2, ""},
        LookupCase{"after an active block", "t\n.IF (1)\nR1 1 0 1\n.ENDIF\n.SUBCKT AMP A B\n.ENDS\n", nullptr, "AMP", 5, ""},
        LookupCase{"not in an inactive block", "t\n.IF (0)\n.SUBCKT AMP A B\n.ENDS\n.ENDIF\n", nullptr, "AMP", 0,
                   "Can't find subckt AMP."},
        LookupCase{"in the active branch", "t\n.IF (0)\n.SUBCKT AMP A B\n.ENDS\n.ELSE\n.SUBCKT AMP A B\n.ENDS\n.ENDIF\n",
                   nullptr, "AMP", 6, ""},
        LookupCase{"before a stray .ENDS", "t\n.SUBCKT AMP A B\n.ENDS\n.ENDS\n", nullptr, "AMP", 2, ""},
        LookupCase{"after a stray .ENDS", "t\n.ENDS\n.SUBCKT AMP A B\n.ENDS\n", nullptr, "AMP", 0,
                   ".Ends statement Found outside of a .Subckt."},
        LookupCase{"before an include that does not open", "t\n.SUBCKT AMP A B\n.ENDS\n.INC \"none.inc\"\n", nullptr,
                   "AMP", 2, ""},
        LookupCase{"after an include that does not open", "t\n.INC \"none.inc\"\n.SUBCKT AMP A B\n.ENDS\n", nullptr,
                   "AMP", 0, "No such file or directory"},
        LookupCase{"nowhere", "t\n.SUBCKT AMP A B\n.ENDS\n", nullptr, "BUF", 0, "Can't find subckt BUF."}));
