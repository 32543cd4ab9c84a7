// The node table: names entered with their scope, ground, global and digital names, the name index
// and the table's growth.
#include "netlist/node_table.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "support/token_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

class FakeElement : public CCirObject {
public:
    int GetLevel() const override { return 1; }
    bool HasOwnKindAttribute() const override { return true; }
    std::string GetAttrValue(CCirAttr) const override { return "R1"; }
};

class NodeTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(run.InitLevels(), 0);
        ASSERT_EQ(run.EnsureLevels(3), 0);
        run.levelTable[2].scope = "X1";
        run.levelTable[3].scope = "X1.X2";
    }

    struct Added {
        int status;
        int index;
    };
    Added Add(const std::string& name, int level, int number, int keep = 0, int lookup = 0, int tie = 0,
              CCirObject* element = nullptr)
    {
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        Added added{0, -2};
        added.status = run.AddNode(element, buffer.data(), &added.index, level, number, keep, lookup, tie);
        return added;
    }

    // The table as text: index, name, number, level and class of each entry.
    std::string TableText() const
    {
        std::ostringstream out;
        out << "entries " << run.nodes.count << ", highest number " << run.nodes.highestNumber << ", grounded "
            << run.nodes.grounded << "\n";
        for (int i = 0; i < run.nodes.count; ++i) {
            const CNodeEntry& entry = run.nodes.entries[static_cast<size_t>(i)];
            out << i << '\t' << entry.Name() << '\t' << entry.number << '\t' << entry.level << '\t' << entry.nodeClass
                << "\n";
        }
        out << "ties:";
        for (const auto& [number, global] : run.globalNodeTies)
            out << ' ' << number << '=' << global;
        out << "\n";
        return out.str();
    }

    MessageEnvironment env;
    CThread run;
};

// A list of names as a netlist meets them, and the table they leave.
TEST_F(NodeTableTest, NamesOfAFixtureGiveTheExpectedTable)
{
    std::ifstream calls(std::string(ONDRIX_TEST_DATA) + "/node_names.txt");
    ASSERT_TRUE(calls);
    std::ostringstream written;
    std::string line;
    while (std::getline(calls, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int level = 0;
        std::string name;
        int number = 0;
        fields >> level >> name >> number;
        int keep = 0, lookup = 0, tie = 0;
        for (std::string flag; fields >> flag;) {
            keep |= flag == "keep";
            lookup |= flag == "lookup";
            tie |= flag == "tie";
        }
        const Added added = Add(name, level, number, keep, lookup, tie);
        ASSERT_EQ(added.status, kStatusOk) << line;
        written << name << " -> " << added.index << "\n";
    }
    written << TableText();
    EXPECT_EQ(written.str(), ReadBytes(std::string(ONDRIX_TEST_DATA) + "/node_names.expected"));
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(NodeTableTest, GroundFirstWritesOnlyTheGroundEntry)
{
    EXPECT_EQ(Add("0", 1, 0).index, 0);
    EXPECT_EQ(run.nodes.count, 1);
    EXPECT_EQ(run.nodes.grounded, 1);
    EXPECT_EQ(run.nodes.entries[0].Name(), "0");
    EXPECT_EQ(Add("A", 1, -1).index, 1);
}

TEST_F(NodeTableTest, BracketedNamesOfAnElementLoseTheirBrackets)
{
    FakeElement element;
    EXPECT_EQ(Add("[OUT]", 1, -1, 0, 0, 0, &element).index, 1);
    EXPECT_EQ(run.nodes.entries[1].Name(), "OUT");
    EXPECT_EQ(Add("OUT", 1, -1).index, 1);

    const Added refused = Add("[OUT", 1, -1, 0, 0, 0, &element);
    EXPECT_EQ(refused.status, kStatusAlreadyReported);
    EXPECT_EQ(refused.index, -1);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Expecting ']'.\nPart:\tR1");
    EXPECT_EQ(run.nodes.count, 2);
}

TEST_F(NodeTableTest, NameOutsideTheAlphabetIsEnteredButNotFound)
{
    EXPECT_EQ(Add("A\x01", 1, -1).index, 1);
    EXPECT_EQ(Add("A\x01", 1, -1).index, 2);
    EXPECT_EQ(run.nodes.count, 3);
}

TEST_F(NodeTableTest, IndexFindsEveryNameOfADeepScopeInAnyCase)
{
    // A scope as long as a chain of 700 nested calls, and names that differ only in their last
    // character or in case.
    std::string deep = "X1";
    for (int i = 0; i < 700; ++i)
        deep += ".X1";
    run.levelTable[3].scope = deep;
    run.SyncLevelNames(3, 4);
    const int a = Add("a", 3, -1).index;
    const int b = Add("B", 3, -1).index;
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    EXPECT_EQ(run.nodes.entries[static_cast<size_t>(a)].Name(), deep + ".A");
    EXPECT_EQ(run.nodes.FindName(deep + ".A"), a);
    EXPECT_EQ(run.nodes.FindName(deep + ".b"), b);
    std::string lower = deep + ".a";
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(run.nodes.FindName(lower), a);
    EXPECT_EQ(run.nodes.FindName(deep + ".C"), -1);
    EXPECT_EQ(run.nodes.FindName(deep), -1);
    // The same name at the level of the shorter scope is another node.
    EXPECT_NE(Add("A", 2, -1).index, a);
    EXPECT_EQ(Add("A", 3, -1).index, a);
}

// A name of a level whose scope is long (a deep chain's, a text the scopes inside it write behind)
// keeps its own part and shares the level's scope text, as a short scope's names do. Every reader
// gives the whole name as the name entered whole would give it: the name, its length and first character, any-case comparisons, the index
// (whole name, pieces, entered again), a bound pin's name, the node's name with and without its
// scope, the fallback search by name, and a copy of the table.
TEST_F(NodeTableTest, NamesOfALongScopeShareItsTextAndReadAsWholeNames)
{
    std::string deep = "x1";
    for (int i = 0; i < 60; ++i)
        deep += ".X1";
    run.levelTable[3].scope = deep;
    run.SyncLevelNames(3, 4);
    ASSERT_TRUE(run.levelTable[3].scope.Block()->grows);
    ASSERT_FALSE(run.levelTable[2].scope.Block()->grows);
    std::string upper = deep + ".MID";
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    const int mid = Add("mid", 3, 5).index;
    const int shortName = Add("MID", 2, 6).index;
    ASSERT_GT(mid, 0);
    const CNodeEntry& entry = run.nodes.entries[static_cast<size_t>(mid)];
    EXPECT_EQ(entry.scope, run.levelTable[3].scope.Block());
    EXPECT_EQ(entry.text, "MID");
    EXPECT_EQ(run.nodes.entries[static_cast<size_t>(shortName)].scope, run.levelTable[2].scope.Block());
    EXPECT_EQ(run.nodes.entries[static_cast<size_t>(shortName)].text, "MID");
    EXPECT_EQ(run.nodes.Name(shortName), "X1.MID");

    EXPECT_EQ(entry.Name(), upper);
    EXPECT_EQ(run.nodes.Name(mid), upper);
    EXPECT_EQ(entry.NameLength(), upper.size());
    EXPECT_EQ(entry.FirstChar(), 'X');
    EXPECT_TRUE(entry.NameIs(deep + ".mid"));
    EXPECT_FALSE(entry.NameIs(deep + ".MIX"));
    EXPECT_FALSE(entry.NameIs(deep));
    std::string spare;
    EXPECT_EQ(entry.NameText(spare), upper);

    EXPECT_EQ(run.nodes.FindName(upper), mid);
    EXPECT_EQ(run.nodes.FindName(deep + ".Mid"), mid);
    EXPECT_EQ(Add("MID", 3, -1).index, mid);
    EXPECT_EQ(run.nodes.FindName("X1.MID"), shortName);

    CElementPin pin;
    pin.nodeIndex = mid;
    EXPECT_EQ(run.nodes.PinName(pin), upper);
    EXPECT_EQ(run.GetPinNodeRawName(5, 3, -1), upper);
    EXPECT_EQ(run.GetPinNodeName(5, 3, -1, 1), "MID");
    EXPECT_EQ(run.GetPinNodeName(5, 3, -1, 0), "MID");   // the part after the last '.'
    EXPECT_EQ(run.FindNodeIndex(upper.c_str(), 1, -1), mid);

    // Entered again under its own number: the newer entry is found, the older keeps its name.
    const int again = Add("MID", 3, 9).index;
    EXPECT_NE(again, mid);
    EXPECT_EQ(run.nodes.FindName(upper), again);
    EXPECT_EQ(run.nodes.Name(mid), upper);

    // A copy of the table reads the same names.
    const CNodeTable copy = run.nodes;
    EXPECT_EQ(copy.Name(mid), upper);
    EXPECT_EQ(copy.FindName(deep + ".mid"), again);
    EXPECT_EQ(copy.Name(copy.count), "");
}

// The pins of a call (a short scope, as every call of a tree has) keep their own names and the one
// scope text of their level, no name of their own as long as the path: the level's text is read by
// the level, its copies and the node table alike. The names read whole after the level's scope is
// replaced, after the levels are freed and from a copy of the table that outlives the run's.
TEST_F(NodeTableTest, NamesOfACallShareItsScopeTextAndOutliveItsLevel)
{
    EXPECT_LE(sizeof(CLevelScope), 16u);   // a reference and a length (32 bytes with a text of its own)
    EXPECT_LE(sizeof(CNodeEntry), 40u);   // a pin's own part in the entry itself
    run.levelTable[2].scope = "x1.X22.x3";
    run.SyncLevelNames(2, 3);
    const CScopeBlock* text = run.levelTable[2].scope.Block();
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(text->grows);
    const CLevelScope copy = run.levelTable[2].scope;
    EXPECT_EQ(copy.Block(), text);

    const int a = Add("a", 2, 5).index;
    const int b = Add("B", 2, 6).index;
    const int circuit = Add("A", 1, 7).index;
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    for (const int index : {a, b}) {
        const CNodeEntry& entry = run.nodes.entries[static_cast<size_t>(index)];
        EXPECT_EQ(entry.scope, text) << index;
        EXPECT_EQ(entry.text.size(), 1u) << index;
        EXPECT_EQ(std::string_view(ScopeChars(entry.scope), entry.scopeLength), "x1.X22.x3") << index;
    }
    EXPECT_EQ(run.nodes.entries[static_cast<size_t>(circuit)].scope, nullptr);
    EXPECT_EQ(run.nodes.Name(a), "X1.X22.X3.A");
    EXPECT_EQ(run.nodes.entries[static_cast<size_t>(b)].FirstChar(), 'X');
    EXPECT_EQ(run.nodes.FindName("X1.x22.X3.a"), a);
    EXPECT_EQ(run.nodes.FindName("X1.X22.X3"), -1);
    EXPECT_EQ(run.FindNodeIndex("b", 2, -1), b);
    EXPECT_EQ(Add("A", 2, -1).index, a);

    // The level's scope replaced (a level used again), then every level freed: the names stay.
    run.levelTable[2].scope = "Y";
    run.SyncLevelNames(2, 3);
    EXPECT_EQ(run.nodes.Name(a), "X1.X22.X3.A");
    run.FreeLevels();
    EXPECT_EQ(run.nodes.Name(b), "X1.X22.X3.B");
    auto kept = std::make_unique<CNodeTable>(run.nodes);
    run.nodes.Clear();
    EXPECT_EQ(kept->Name(a), "X1.X22.X3.A");
    EXPECT_EQ(kept->FindName("x1.x22.x3.b"), b);
    EXPECT_EQ(copy, "x1.X22.x3");
}

// A chain of calls made as the expansion makes it: each level's scope written by SetLevelScope, which
// goes on from the hash of the outer scope where a name of the outer level was entered (and hashes a
// scope whole where none was). Every name is found by its whole path in any case, and a name entered
// again at its level is the same node.
TEST_F(NodeTableTest, NamesOfAChainOfCallsAreFoundByTheirWholePaths)
{
    std::vector<std::unique_ptr<testdoubles::FakePart>> parts;
    std::vector<std::string> paths;
    std::vector<int> entered;
    std::string path;
    for (int level = 4; level < 64; ++level) {
        const std::string part = (level % 3 == 0 ? "x" : "X") + std::to_string(level);
        parts.push_back(std::make_unique<testdoubles::FakePart>(part, level == 4 ? 1 : level - 1));
        ASSERT_EQ(run.EnsureLevels(level), 0);
        run.levelTable[static_cast<size_t>(level)].kind = kLevelKindSubckt;
        run.SetLevelScope(level, "CELL", parts.back().get());
        path += (path.empty() ? "" : ".") + part;
        ASSERT_EQ(run.levelTable[static_cast<size_t>(level)].scope, path);
        paths.push_back(path);
        // Every fifth level enters no name: the next scope is hashed whole.
        entered.push_back(level % 5 == 0 ? -1 : Add("a", level, -1).index);
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        if (entered[i] < 0)
            continue;
        const int level = static_cast<int>(i) + 4;
        std::string upper = paths[i] + ".A";
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(run.nodes.entries[static_cast<size_t>(entered[i])].Name(), upper) << level;
        EXPECT_EQ(run.nodes.FindName(upper), entered[i]) << level;
        EXPECT_EQ(run.nodes.FindName(paths[i] + ".a"), entered[i]) << level;
        EXPECT_EQ(Add("A", level, -1).index, entered[i]) << level;
    }
}

// The node table hashes a level's names from the state its scope leaves; a scope written again (as
// SetLevelScope and the writers that call SyncLevelNames do) is hashed again, also at the same length.
TEST_F(NodeTableTest, NamesOfALevelWhoseScopeChangedAreScopedByTheNewScope)
{
    const int first = Add("OUT", 2, -1).index;
    EXPECT_EQ(run.nodes.FindName("X1.OUT"), first);
    run.levelTable[2].scope = "X9";
    run.SyncLevelNames(2, 3);
    const int second = Add("OUT", 2, -1).index;
    EXPECT_NE(second, first);
    EXPECT_EQ(run.nodes.entries[static_cast<size_t>(second)].Name(), "X9.OUT");
    EXPECT_EQ(run.nodes.FindName("x9.out"), second);
    EXPECT_EQ(Add("out", 2, -1).index, second);
    EXPECT_EQ(run.nodes.FindName("X1.OUT"), first);
}

TEST_F(NodeTableTest, NameEnteredAgainWithItsOwnNumberIsFoundAtTheNewerEntry)
{
    const int first = Add("OUT", 2, -1).index;
    const int second = Add("OUT", 2, 7).index;
    ASSERT_NE(first, second);
    EXPECT_EQ(run.nodes.FindName("x1.out"), second);
    EXPECT_EQ(Add("OUT", 2, -1).index, second);
    // Many names: each still finds its own entry.
    std::vector<int> indices;
    for (int i = 0; i < 5000; ++i)
        indices.push_back(Add("N" + std::to_string(i), 3, -1).index);
    for (int i = 0; i < 5000; i += 97)
        EXPECT_EQ(run.nodes.FindName("X1.X2.N" + std::to_string(i)), indices[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(run.nodes.FindName("X1.X2.N5000"), -1);
}

TEST_F(NodeTableTest, TableGrowsInStepsThatWidenWithItsSize)
{
    struct Case {
        int capacity;
        int step;
    };
    for (const Case& c : {Case{0, 1000}, Case{1000, 1000}, Case{1001, 2000}, Case{10000, 2000}, Case{10001, 10000},
                          Case{100001, 20000}, Case{200000, 20000}, Case{200001, 50000}, Case{4000000, 50000}})
        EXPECT_EQ(CNodeTable::GrowthStep(c.capacity, 10), c.step) << c.capacity;
    EXPECT_EQ(CNodeTable::GrowthStep(0, 5000), 5000);

    for (int i = 0; i < 1500; ++i)
        ASSERT_EQ(Add("N" + std::to_string(i), 1, -1).index, i + 1);
    EXPECT_EQ(run.nodes.Capacity(), 2000);
    // Only the entries it holds are made: the room beyond them is not written (a large hierarchy's
    // table had a third more entries made than it held).
    EXPECT_EQ(run.nodes.entries.size(), static_cast<size_t>(run.nodes.count));
    EXPECT_EQ(run.nodes.count, 1501);
    EXPECT_EQ(Add("N700", 1, -1).index, 701);
    EXPECT_EQ(run.nodes.entries.size(), 1501u);
}

// The entries stay where they are as the table grows: none is copied.
TEST_F(NodeTableTest, EntriesStayInPlaceAsTheTableGrows)
{
    const int first = Add("N0", 2, -1).index;
    const CNodeEntry* kept = &run.nodes.entries[static_cast<size_t>(first)];
    constexpr int kNames = 3 * static_cast<int>(CNodeEntries::kBlockSize) + 5;
    for (int i = 1; i < kNames; ++i)
        ASSERT_EQ(Add("N" + std::to_string(i), 2, -1).index, first + i);
    EXPECT_EQ(&run.nodes.entries[static_cast<size_t>(first)], kept);
    EXPECT_EQ(kept->Name(), "X1.N0");
    EXPECT_EQ(run.nodes.entries.size(), static_cast<size_t>(run.nodes.count));
    EXPECT_GE(run.nodes.Capacity(), run.nodes.count);
    for (int i = 1; i < run.nodes.count; i += 1000)
        EXPECT_EQ(run.nodes.entries[static_cast<size_t>(i)].Name(), "X1.N" + std::to_string(i - 1));

    // A copy holds its own entries.
    CNodeTable copy = run.nodes;
    copy.entries[1].SetName("OTHER");
    EXPECT_EQ(run.nodes.entries[1].Name(), "X1.N0");
    EXPECT_EQ(copy.FindName("X1.N4000"), first + 4000);
    run.nodes.Clear();
    EXPECT_EQ(run.nodes.entries.size(), 0u);
    EXPECT_EQ(Add("N0", 2, -1).index, 1);
    EXPECT_EQ(copy.entries.size(), static_cast<size_t>(kNames + 1));
}

// The entries past a shrink, in the block it cuts and in those after it, and every entry at the
// end, let go of the names too long for their text (the leak and address sanitizers check the test);
// the entries below the count keep theirs, and the table grows again with fresh entries.
TEST(NodeEntries, ShrinkingAndClearingFreeTheLongNamesPastTheCount)
{
    constexpr size_t kBlock = CNodeEntries::kBlockSize;
    CNodeEntries entries;
    entries.resize(2 * kBlock + 7);
    const std::string longName(40, 'L');
    for (const size_t i : {size_t{0}, kBlock - 1, kBlock, kBlock + 3, 2 * kBlock + 6})
        entries[i].SetName(longName + std::to_string(i));
    entries[kBlock + 1].SetName("SHORT");
    entries.resize(kBlock + 2);
    EXPECT_EQ(entries.size(), kBlock + 2);
    EXPECT_EQ(entries[kBlock].Name(), longName + std::to_string(kBlock));
    EXPECT_EQ(entries[kBlock + 1].Name(), "SHORT");
    entries.resize(2 * kBlock + 7);
    EXPECT_EQ(entries[kBlock + 3].Name(), "");
    EXPECT_EQ(entries[2 * kBlock + 6].Name(), "");
    EXPECT_EQ(entries[kBlock - 1].Name(), longName + std::to_string(kBlock - 1));
    entries[2 * kBlock + 6].SetName(longName);
    entries.clear();
    EXPECT_EQ(entries.size(), 0u);
}

} // namespace

namespace {

class ElementNodeTest : public NodeTableTest {};

TEST_F(ElementNodeTest, PinsOfAnElementAreBoundToTheirEntries)
{
    CCirRecord element;
    element.level = 2;
    char first[100] = "IN";
    char second[100] = "0";
    ASSERT_EQ(run.AddElementNode(&element, first, sizeof first, 0), kStatusOk);
    ASSERT_EQ(run.AddElementNode(&element, second, sizeof second, 1), kStatusOk);
    ASSERT_EQ(element.pins.size(), 2u);
    EXPECT_EQ(run.nodes.PinName(element.pins[0]), "X1.IN");
    EXPECT_EQ(element.pins[0].nodeIndex, 1);
    EXPECT_EQ(element.pins[1].nodeIndex, 0);

    char empty[100] = "";
    EXPECT_EQ(run.AddElementNode(&element, empty, sizeof empty, 2), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text.rfind("Missing nodes.", 0), 0u) << env.presenter.boxes[0].text;
}

// Instance X1 did not pass its optional pin VDD, whose default node is VCC: a line of the subcircuit
// that names VDD is connected to VCC.
TEST_F(ElementNodeTest, OptionalPinThatWasNotPassedTakesItsDefaultNode)
{
    CCirRecord instance;
    instance.SetAttrValue(CirAttr("$.O VDD"), "VCC");
    run.levelTable[2].instance = &instance;

    CCirRecord element;
    element.level = 2;
    char name[100] = "VDD";
    ASSERT_EQ(run.AddElementNode(&element, name, sizeof name, 0), kStatusOk);
    EXPECT_STREQ(name, "VCC");
    EXPECT_EQ(run.nodes.PinName(element.pins[0]), "X1.VCC");
    EXPECT_EQ(run.nodes.entries[1].Name(), "X1.VCC");

    CTokenTable tokens;
    ASSERT_EQ(tokens.Tokenize("R1 VDD OUT 1K", kTokenWords), 0);
    run.SubstituteOptionalNode(tokens, 2, 1);
    run.SubstituteOptionalNode(tokens, 2, 2);
    EXPECT_STREQ(tokens.Token(1), "VCC");
    EXPECT_STREQ(tokens.Token(2), "OUT");
    run.levelTable[2].instance = nullptr;
}

} // namespace
