#include "netlist/level_names.h"
#include "netlist/run_names.h"

#include "netlist/run_object.h"
#include "support/name_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(CompareNameAt, MatchesTheTextBeforeTheFirstAt)
{
    const struct {
        const char* pattern;
        const char* candidate;
        bool matches;
    } cases[] = {
        {"R@", "R1", true},     {"R@", "r1", true},        {"r@", "R1", true},
        {"R@", "C1", false},    {"RX@", "R", false},       {"@", "ANY", true},
        {"OUT@@", "out", true}, {"OUT@@", "OU", false},    {"OUT", "OUTPUT", true},
        {"A@B", "AX", true},    {"IN@", "OUT", false},     {"@@", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.candidate);
        EXPECT_EQ(CompareNameAt(c.pattern, c.candidate) == 0, c.matches);
    }
}

// The element table keeps its names in one shared text: every entry reads back with the fields it
// was added with, a name beyond a string's own buffer and an empty one among them, and clearing
// forgets them all.
TEST(RunElementTable, EntriesReadBackAsAdded)
{
    const std::string longName(40, 'R');
    std::vector<CRunElement> added(3);
    added[0].name = "R1";
    added[1] = {.name = longName, .hasName = true, .disabled = true, .excludeFlags = kElementExcludedFromRun,
                .section = 2, .kind = kElementKindCall, .subKind = kElementSubKindSectionCall,
                .calledSection = 3, .generated = true, .level = 4};
    added[2] = {.name = "", .hasName = false, .level = 2};
    CRunElementTable table;
    for (const CRunElement& element : added)
        table.push_back(element);
    table.shrink_to_fit();
    ASSERT_EQ(table.size(), added.size());
    size_t index = 0;
    for (const CRunElement& element : table) {
        SCOPED_TRACE(index);
        const CRunElement& expected = added[index++];
        EXPECT_EQ(element.name, expected.name);
        EXPECT_EQ(element.hasName, expected.hasName);
        EXPECT_EQ(element.disabled, expected.disabled);
        EXPECT_EQ(element.excludeFlags, expected.excludeFlags);
        EXPECT_EQ(element.section, expected.section);
        EXPECT_EQ(element.kind, expected.kind);
        EXPECT_EQ(element.subKind, expected.subKind);
        EXPECT_EQ(element.calledSection, expected.calledSection);
        EXPECT_EQ(element.generated, expected.generated);
        EXPECT_EQ(element.level, expected.level);
    }
    EXPECT_EQ(index, added.size());
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.begin(), table.end());
}

// Sections: 0 visible, 1 hidden, 2 switched off, 3 excluded.
class RunNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRunNameTables& t = run.nameTables;
        t.sections = {{}, {.hidden = true}, {.active = false}, {.excluded = true}};
        // Level 2 is an instance X1 (the scope patterns and scoped names read from the level table).
        run.levelTable.resize(3);
        run.levelTable[2].scope = "X1";
        run.highestLevel = 2;
    }

    void AddElement(CRunElement element) { run.nameTables.elements.push_back(std::move(element)); }

    int AddNode(std::string name, int section = 0, int level = 1)
    {
        run.nameTables.nodeTable.push_back({std::move(name), section, level});
        return static_cast<int>(run.nameTables.nodeTable.size()) - 1;
    }

    Names Collect(const char* pattern) const
    {
        CNameArray names;
        run.CollectMatchingNames(pattern, names);
        return names.Names();
    }

    CThread run;
};

TEST_F(RunNamesTest, ElementPatternListsOnlyElementsThatTakePartInTheRun)
{
    AddElement({.name = "R1"});
    AddElement({.name = "RDISABLED", .disabled = true});
    AddElement({.name = "REXCLUDED", .excludeFlags = kElementExcludedFromRun});
    AddElement({.name = "ROTHERFLAG", .excludeFlags = 0x1});
    AddElement({.name = "RHIDDEN", .section = 1});
    AddElement({.name = "RNONAME", .hasName = false});
    AddElement({.name = "RGENERATED", .generated = true});
    AddElement({.name = "C1"});
    AddElement({.name = "RCALLON", .kind = kElementKindCall, .subKind = kElementSubKindSectionCall,
                .calledSection = 0});
    AddElement({.name = "RCALLOFF", .kind = kElementKindCall, .subKind = kElementSubKindSectionCall,
                .calledSection = 2});
    AddElement({.name = "RCALLEXCLUDED", .kind = kElementKindCall,
                .subKind = kElementSubKindSectionCall, .calledSection = 3});
    AddElement({.name = "RPLAINCALL", .kind = kElementKindCall, .calledSection = 2});
    AddElement({.name = "r2"});

    EXPECT_EQ(Collect("R@"), (Names{"R1", "ROTHERFLAG", "RCALLON", "RPLAINCALL", "r2"}));
    EXPECT_EQ(Collect("@"), (Names{"R1", "ROTHERFLAG", "C1", "RCALLON", "RPLAINCALL", "r2"}));
    EXPECT_EQ(Collect("X@"), Names{});
    EXPECT_EQ(Collect("R"), Names{});  // no pattern
}

// An instance's elements keep their own names and the level whose scope they take; a pattern reads
// them by their whole path, and the path may end inside the pattern's prefix or past it.
TEST_F(RunNamesTest, ElementPatternReadsTheNamesOfAnInstancesElementsWithTheirScope)
{
    AddElement({.name = "R1"});
    AddElement({.name = "R2", .level = 2});
    AddElement({.name = "C1", .level = 2});
    AddElement({.name = "R3", .level = 9});   // outside the level table: no scope

    EXPECT_EQ(Collect("R@"), (Names{"R1", "R3"}));
    EXPECT_EQ(Collect("X@"), (Names{"X1.R2", "X1.C1"}));
    EXPECT_EQ(Collect("x1@"), (Names{"X1.R2", "X1.C1"}));
    EXPECT_EQ(Collect("X1.@"), (Names{"X1.R2", "X1.C1"}));
    EXPECT_EQ(Collect("X1.R@"), (Names{"X1.R2"}));
    EXPECT_EQ(Collect("X1R@"), Names{});
    EXPECT_EQ(Collect("X12@"), Names{});
    EXPECT_EQ(Collect("X1.R2X@"), Names{});
    EXPECT_EQ(Collect("@"), (Names{"R1", "X1.R2", "X1.C1", "R3"}));
    EXPECT_EQ(RunElementName(run, run.nameTables.elements[1]), "X1.R2");
}

TEST_F(RunNamesTest, NodePatterns)
{
    // An entry takes 16 bytes, its name one pointer while empty (a call's pins have none at all).
    static_assert(sizeof(CRunNode) <= 16);
    EXPECT_TRUE(CRunNode{}.name.empty());
    const int out2 = AddNode("OUT2");
    const int ground = AddNode("0");
    const int out1 = AddNode("OUT1");
    const int hidden = AddNode("OUTHIDDEN", 1);
    const int scoped = AddNode("X1.OUT3", 0, 2);
    const int digital = AddNode("DOUT");
    const int unnamed = AddNode("");
    run.nameTables.analogNodes = {out1, out2, -1, hidden, ground, scoped, unnamed};
    run.nameTables.digitalNodes = {digital, 99};

    // Every node: analog then digital, by node number; read at the top level an instance's node
    // keeps its whole path, the only name that finds it there ...
    EXPECT_EQ(Collect("@@"), (Names{"OUT1", "OUT2", "0", "X1.OUT3", "DOUT"}));
    // ... and read at the instance's level it goes without that level's scope.
    run.currentLevel = 2;
    EXPECT_EQ(Collect("@@"), (Names{"OUT1", "OUT2", "0", "OUT3", "DOUT"}));
    run.currentLevel = 1;
    // A prefix: the node table in its own order, names as they are.
    EXPECT_EQ(Collect("out@@"), (Names{"OUT2", "OUT1"}));
    // An instance's pin (X1.PIN on OUT1) has no entry: it is read by the name of the node it connects to.
    EXPECT_EQ(Collect("X1@@"), (Names{"X1.OUT3"}));
}

TEST_F(RunNamesTest, StripScopePrefixRemovesOnlyItsOwnLevelsScope)
{
    const struct {
        const char* name;
        int level;
        const char* stripped;
    } cases[] = {
        {"X1.OUT", 2, "OUT"}, {"x1.OUT", 2, "OUT"}, {"X2.OUT", 2, "X2.OUT"}, {"X1OUT", 2, "X1OUT"},
        {"X1.", 2, "X1."},    {"0", 2, "0"},        {"X1.OUT", 1, "X1.OUT"}, {"X1.OUT", 9, "X1.OUT"},
        {"X12.OUT", 2, "X12.OUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run.StripScopePrefix(c.name, c.level), c.stripped);
    }
}

} // namespace
