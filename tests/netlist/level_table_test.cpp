#include "netlist/level_table.h"
#include "netlist/level_names.h"
#include "netlist/level_origin.h"
#include "netlist/global_texts.h"
#include "circuit/circuit_doc.h"

#include "netlist/run_object.h"
#include "support/source_files.h"
#include "support/allocation.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include "../common/pin_map_values.h"
#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

namespace {

using testdoubles::FakePart;
using testdoubles::FakeWindow;

// Frees an owned string unless it is the caller's buffer.
struct OwnedText {
    char* text = nullptr;
    const char* buffer = nullptr;
    ~OwnedText()
    {
        if (text != buffer)
            str_free(&text);
    }
};

std::string TakeOwned(char* owned)
{
    std::string result = owned ? owned : "<null>";
    str_free(&owned);
    return result;
}

// Level 1 the circuit; level 2 instance X1 (part "x1" on level 1); level 3 instance X3 inside X1;
// level 4 an instance without a part name.
class LevelTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(run.InitLevels(), 0);
        AddLevel(2, kLevelKindSubckt, "AMP", &x1);
        AddLevel(3, kLevelKindSubckt, "STAGE", &x3);
        AddLevel(4, kLevelKindSubckt, "NONAME", &unnamed);
    }

    void AddLevel(int level, int kind, const char* name, CCirObject* instance)
    {
        ASSERT_EQ(run.EnsureLevels(level), 0);
        run.levelTable[static_cast<size_t>(level)].kind = kind;
        run.levelTable[static_cast<size_t>(level)].instance = instance;
        run.SetLevelScope(level, name, instance);
    }

    FakePart x1{"x1", 1};
    FakePart x3{"X3", 2};
    FakePart unnamed{"", 1};
    CThread run;
};

TEST_F(LevelTableTest, ScopeIsTheChainOfEnclosingPartNames)
{
    EXPECT_EQ(run.levelTable[0].scope, "'GLOBAL'");
    EXPECT_EQ(run.levelTable[1].scope, "");
    EXPECT_EQ(run.levelTable[2].scope, "x1");
    EXPECT_EQ(run.levelTable[3].scope, "x1.X3");
    EXPECT_EQ(run.levelTable[4].scope, "");
    EXPECT_EQ(run.levelTable[3].name, "STAGE");
}

// The scopes of nested calls inside a long scope are written behind their outer scope's text where
// that text still ends with it, and read as their own: a later call beside an earlier one gets a
// text of its own, short scopes are written whole, and no scope reads what was written behind it.
TEST_F(LevelTableTest, NestedScopesShareTheirOuterTextAndReadTheirOwn)
{
    const std::string longPart = "XL" + std::string(130, 'n');
    FakePart xl{longPart, 3}, xb{"xb", 5}, xc{"XC", 3}, xd{"XD", 5}, xe{"XE", 1}, xf{"XF", 6};
    AddLevel(5, kLevelKindSubckt, "A", &xl);
    AddLevel(6, kLevelKindSubckt, "B", &xb);
    AddLevel(7, kLevelKindSubckt, "C", &xc);
    AddLevel(8, kLevelKindSubckt, "D", &xd);
    AddLevel(9, kLevelKindSubckt, "E", &xe);
    AddLevel(10, kLevelKindSubckt, "F", &xf);
    const std::string deep = "x1.X3." + longPart;
    std::string upperDeep = deep;
    for (char& c : upperDeep)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct {
        int level;
        std::string scope;
        int outer;
        bool shared;   // the scope shares its outer scope's text
        std::string scopedName;
    } cases[] = {
        {2, "x1", 1, false, "X1.N"},
        {3, "x1.X3", 2, false, "X1.X3.N"},
        {5, deep, 3, false, upperDeep + ".N"},
        {6, deep + ".xb", 5, true, upperDeep + ".XB.N"},
        {7, "x1.X3.XC", 3, false, "X1.X3.XC.N"},
        {8, deep + ".XD", 5, false, upperDeep + ".XD.N"},
        {9, "XE", 1, false, "XE.N"},
        {10, deep + ".xb.XF", 6, true, upperDeep + ".XB.XF.N"},
    };
    for (const auto& c : cases) {
        const CLevelScope& scope = run.levelTable[static_cast<size_t>(c.level)].scope;
        EXPECT_EQ(scope, c.scope) << c.level;
        EXPECT_EQ(scope.size(), c.scope.size()) << c.level;
        EXPECT_EQ(scope.str(), c.scope) << c.level;
        EXPECT_EQ(LevelScope(run, c.level), c.scope) << c.level;
        EXPECT_EQ(scope.SharesTextWith(run.levelTable[static_cast<size_t>(c.outer)].scope), c.shared) << c.level;
        EXPECT_EQ(TakeOwned(run.MakeScopedName("n", c.level, false)), c.scopedName) << c.level;
        char buffer[64];
        OwnedText limited{run.MakeScopedNameLimited("n", c.level, buffer, sizeof buffer), buffer};
        EXPECT_STREQ(limited.text, c.scopedName.c_str()) << c.level;
        const std::string whole = c.scope + ".R7";
        EXPECT_STREQ(run.StripScopePrefix(whole.c_str(), c.level, true), "R7") << c.level;
        EXPECT_EQ(run.StripScopePrefix(whole, c.level), "R7") << c.level;
        EXPECT_TRUE(IsScopedNameOf(run, c.scopedName.c_str(), "N", c.level)) << c.level;
        EXPECT_FALSE(IsScopedNameOf(run, (c.scopedName + "X").c_str(), "N", c.level)) << c.level;
    }
    EXPECT_FALSE(run.levelTable[8].scope.SharesTextWith(run.levelTable[6].scope));
    // A shorter scope of a shared text strips only its own part.
    EXPECT_EQ(run.StripScopePrefix(deep + ".XB.R7", 5), "XB.R7");
    EXPECT_EQ(run.StripScopePrefix(deep + "X.R7", 5), deep + "X.R7");
    // Written again, a scope takes a text of its own and the others read theirs as before.
    run.levelTable[5].scope = "Y";
    EXPECT_EQ(run.levelTable[5].scope, "Y");
    EXPECT_EQ(run.levelTable[6].scope, deep + ".xb");
    EXPECT_EQ(run.levelTable[10].scope, deep + ".xb.XF");
}

// The short scope texts of the calls are cut one after another from the level table's chunks, each
// its count and characters at pointer alignment; a text that a copy holds outlives the table (the
// address and leak sanitizers check the test). A scope made outside the table has a block of its own.
TEST_F(LevelTableTest, ShortScopeTextsAreCutOneAfterAnotherAndOutliveTheTable)
{
    const CScopeBlock* outer = run.levelTable[2].scope.Block();
    const CScopeBlock* inner = run.levelTable[3].scope.Block();
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(outer->cutAt, 0);
    EXPECT_NE(inner->cutAt, 0);
    EXPECT_EQ(reinterpret_cast<const char*>(inner) - reinterpret_cast<const char*>(outer), 16)
        << "8 bytes of count, then \"x1\" to the next 8 bytes";
    EXPECT_EQ(run.levelTable[0].scope.Block()->cutAt, 0) << "the global scope";
    EXPECT_EQ(CLevelScope("X1").Block()->cutAt, 0);

    const CLevelScope kept = run.levelTable[3].scope;
    run.levelTable[2].scope = CLevelScope();   // its block goes back to the chunk
    run.FreeLevels();
    EXPECT_EQ(kept, "x1.X3");
    ASSERT_EQ(run.EnsureLevels(2), 0);
    run.SetLevelScope(2, "AMP", &x1);
    EXPECT_EQ(run.levelTable[2].scope, "x1");
    EXPECT_NE(run.levelTable[2].scope.Block(), kept.Block());
}

// The scope of a level made of its instance's level's scope and a part names the part by a number
// in its record: one number for every level of one name, whichever names come between, none for a
// level whose scope was not made so. The numbers start again with the levels.
TEST_F(LevelTableTest, ScopesNumberTheirPartsByName)
{
    FakePart again{"x1", 3};
    FakePart other{"X4", 2};
    AddLevel(5, kLevelKindSubckt, "AMP", &again);
    AddLevel(6, kLevelKindSubckt, "AMP", &other);
    ASSERT_EQ(run.EnsureLevels(7), 0);
    const auto number = [this](size_t level) { return run.levelTable[level].partNumber; };
    EXPECT_EQ(run.levelTable[5].scope, "x1.X3.x1");
    EXPECT_NE(number(2), 0);
    EXPECT_EQ(number(5), number(2));
    EXPECT_NE(number(6), 0);
    for (const size_t level : {2, 3, 4})
        EXPECT_NE(number(6), number(level)) << level;
    EXPECT_NE(number(3), number(2));
    EXPECT_EQ(number(7), 0);   // no scope made
    EXPECT_EQ(number(1), 0);
    ASSERT_EQ(run.InitLevels(), 0);
    AddLevel(2, kLevelKindSubckt, "AMP", &other);
    EXPECT_EQ(number(2), 1);
}

// Past the last number a new name's scope takes none (the listing then reads its text), and the
// names numbered keep theirs.
TEST(SetLevelScope, NumbersThePartsUntilTheyRunOut)
{
    CThread run;
    ASSERT_EQ(run.InitLevels(), 0);
    constexpr int kNumbers = UINT16_MAX;
    ASSERT_EQ(run.EnsureLevels(kNumbers + 3), 0);
    FakePart part{"", 1};
    for (int i = 0; i <= kNumbers; ++i) {
        part.attrs[kAttrPart] = "P" + std::to_string(i);
        run.SetLevelScope(i + 2, "T", &part);
    }
    part.attrs[kAttrPart] = "P7";
    run.SetLevelScope(kNumbers + 3, "T", &part);
    EXPECT_EQ(run.levelTable[2].partNumber, 1);
    EXPECT_EQ(run.levelTable[kNumbers + 1].partNumber, kNumbers);
    EXPECT_EQ(run.levelTable[kNumbers + 2].partNumber, 0);
    EXPECT_EQ(run.levelTable[kNumbers + 2].scope, "P65535");
    EXPECT_EQ(run.levelTable[kNumbers + 3].partNumber, 8);
}

// A hierarchy has a scope per call: the scope takes 16 bytes in its level record (the record 176:
// where its definition stands is shared with the other calls of the definition, its scope's hasher
// kept as two words, its chain's parent read from its instance),
// and a short scope's text its characters and a count of references in one block. Copies share the
// text and read it after the scope they were copied from took another; a scope extended from itself
// keeps its old text up to the new part.
TEST(LevelScope, TakesSixteenBytesAndReadsItsOwnText)
{
    static_assert(sizeof(CLevelScope) <= 16);
    static_assert(sizeof(CNetLevel) <= 152);
    CLevelScope empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.view(), "");
    EXPECT_NE(empty.view().data(), nullptr);
    CLevelScope scope("X1");
    scope.Extend(scope, "X2");
    EXPECT_EQ(scope, "X1.X2");
    CLevelScope copy = scope;
    EXPECT_EQ(copy.Block(), scope.Block());
    EXPECT_FALSE(copy.Block()->grows);
    scope.Extend(CLevelScope(), "Y");
    EXPECT_EQ(scope, "Y");
    EXPECT_EQ(copy, "X1.X2");
    const CLevelScope& same = copy;
    copy = same;
    EXPECT_EQ(copy.str(), "X1.X2");

    const std::string longText(140, 'L');
    CLevelScope outer(longText);
    CLevelScope inner;
    inner.Extend(outer, "X9");
    CLevelScope innerCopy = inner;
    EXPECT_TRUE(innerCopy.SharesTextWith(outer));
    EXPECT_EQ(innerCopy, longText + ".X9");
    EXPECT_EQ(outer, longText);
    CLevelScope moved = std::move(inner);
    EXPECT_EQ(moved, longText + ".X9");
}

// A level's name is one pointer; the levels of one name made one after another share its text, a
// level of another name (or of the same name after one of another) has its own, and a copy keeps
// the text after the level took another name.
TEST_F(LevelTableTest, LevelsOfOneNameShareTheirNameText)
{
    static_assert(sizeof(CLevelName) == sizeof(void*));
    FakePart xa{"XA", 1}, xb{"XB", 1}, xc{"XC", 1}, xd{"XD", 1};
    AddLevel(5, kLevelKindSubckt, "T1", &xa);
    AddLevel(6, kLevelKindSubckt, "T1", &xb);
    AddLevel(7, kLevelKindSubckt, "T2", &xc);
    AddLevel(8, kLevelKindSubckt, "T1", &xd);
    const auto& levels = run.levelTable;
    const auto sameText = [&](size_t a, size_t b) { return &levels[a].name.str() == &levels[b].name.str(); };
    EXPECT_TRUE(sameText(6, 5));
    EXPECT_FALSE(sameText(7, 6));
    EXPECT_FALSE(sameText(8, 5));
    for (const size_t level : {5u, 6u, 8u}) {
        EXPECT_EQ(levels[level].name, "T1");
        EXPECT_STREQ(levels[level].name.c_str(), "T1");
    }
    EXPECT_EQ(levels[7].name.str(), "T2");

    const CLevelName copy = levels[6].name;
    run.SetLevelScope(6, "OTHER", &xb);
    run.SetLevelScope(5, "", &xa);
    EXPECT_EQ(copy, "T1");
    EXPECT_EQ(levels[6].name, "OTHER");
    EXPECT_TRUE(levels[5].name.empty());
    EXPECT_STREQ(levels[5].name.c_str(), "");
}

TEST_F(LevelTableTest, MakeScopedNameByLevel)
{
    const struct {
        const char* name;
        int level;
        bool keepCase;
        const char* scoped;
    } cases[] = {
        {"in", 0, false, "'GLOBAL'.IN"},
        {"in", 1, false, "IN"},
        {"in", 1, true, "in"},
        {"in", -1, false, "IN"},
        {"in", 2, false, "X1.IN"},
        {"in", 2, true, "x1.in"},
        {"in", 3, false, "X1.X3.IN"},
        {"n", 4, false, ".N"},      // an instance without a part name still gets the '.'
        {"in", 9, false, "IN"},     // beyond the table: no scope to add
        {"", 2, false, "X1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.level));
        EXPECT_EQ(TakeOwned(run.MakeScopedName(c.name, c.level, c.keepCase)), c.scoped);
    }
}

TEST_F(LevelTableTest, MakeScopedNameLimitedUsesTheBufferOnlyWhenTheWholeNameFits)
{
    // "X1.X3.OUT" needs 10 bytes with its terminator.
    char buffer[16];
    {
        OwnedText result{run.MakeScopedNameLimited("out", 3, buffer, 10), buffer};
        EXPECT_EQ(result.text, buffer);
        EXPECT_STREQ(result.text, "X1.X3.OUT");
    }
    {
        OwnedText result{run.MakeScopedNameLimited("out", 3, buffer, 9), buffer};
        ASSERT_NE(result.text, nullptr);
        EXPECT_NE(result.text, buffer);
        EXPECT_STREQ(result.text, "X1.X3.OUT");
    }
    {
        OwnedText result{run.MakeScopedNameLimited("out", 0, buffer, sizeof buffer), buffer};
        EXPECT_STREQ(result.text, "'GLOBAL'.OUT");
    }
}

TEST_F(LevelTableTest, ScopedPartNameOfAnElement)
{
    FakePart inCircuit{"r1", 1};
    FakePart inX1{"R1", 2};
    FakePart inX3{"R1", 3};
    FakePart global{"R1", 0};
    FakePart withoutPart{"", 2};
    withoutPart.attrs.erase(kAttrPart);

    EXPECT_EQ(TakeOwned(run.GetScopedPartName(&inCircuit)), "R1");
    EXPECT_EQ(TakeOwned(run.GetScopedPartName(&inX3)), "X1.X3.R1");
    EXPECT_EQ(TakeOwned(run.GetScopedPartName(&global)), "'GLOBAL'.R1");
    EXPECT_EQ(run.GetScopedPartName(&withoutPart), EmptyString);
    EXPECT_EQ(run.GetScopedPartName(nullptr), EmptyString);

    char buffer[8];
    EXPECT_STREQ(run.GetScopedPartNameBuf(&inCircuit, buffer, sizeof buffer), "R1");
    EXPECT_EQ(run.GetScopedPartNameBuf(&withoutPart, buffer, sizeof buffer), EmptyString);
    OwnedText longer{const_cast<char*>(run.GetScopedPartNameBuf(&inX3, buffer, sizeof buffer)), buffer};
    EXPECT_STREQ(longer.text, "X1.X3.R1");
}

TEST_F(LevelTableTest, StripScopePrefixRemovesOnlyTheLevelsOwnScope)
{
    const struct {
        const char* name;
        int level;
        bool strip;
        const char* stripped;
    } cases[] = {
        {"X1.X3.IN", 3, true, "IN"},
        {"X1.X3.IN", 3, false, "IN"},
        {"x1.x3.in", 3, true, "in"},
        {"X1.R", 2, true, "R"},
        {"X12.R", 2, true, "X12.R"},     // X1 is not a prefix scope of X12
        {"X1R", 2, true, "X1R"},
        {"X1", 2, true, "X1"},           // shorter than the scope and its '.'
        {"X1.X3.IN", 1, true, "X1.X3.IN"},
        {"X1.X3.IN", 4, true, "X1.X3.IN"},
        {"0", 3, true, "0"},
        {"0", 3, false, "0"},
        {"PLAIN", 2, false, "PLAIN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.level));
        const char* result = run.StripScopePrefix(c.name, c.level, c.strip);
        EXPECT_STREQ(result, c.stripped);
        EXPECT_TRUE(result >= c.name && result <= c.name + std::strlen(c.name));
    }
}

TEST(IsInScope, TheScopeMustEndAtAPoint)
{
    EXPECT_TRUE(IsInScope("X1.R", "X1"));
    EXPECT_TRUE(IsInScope("x1.r", "X1"));
    EXPECT_TRUE(IsInScope("X1.X3.R", "X1.X3"));
    EXPECT_FALSE(IsInScope("X12.R", "X1"));
    EXPECT_FALSE(IsInScope("X1", "X1"));
    EXPECT_FALSE(IsInScope("R", ""));
    EXPECT_FALSE(IsInScope(nullptr, "X1"));
}

TEST_F(LevelTableTest, NamePatternsAndNodeLookupsSeeTheLevelTable)
{
    ASSERT_EQ(run.highestLevel, 4);
    EXPECT_EQ(LevelScope(run, 3), "x1.X3");
    EXPECT_EQ(run.enclosingLevels, (std::vector<int>{-1, 0, 1, 2, 1}));

    run.nameTables.nodeTable = {{"X1.X3.IN", 0, 3}, {"X12.IN", 0, 3}};
    run.nameTables.analogNodes = {0, 1};
    EXPECT_EQ(run.FindNodeNumber("IN", 3, 0), 1);
    EXPECT_EQ(run.GetNodeName(1, 3, 0), "IN");
    EXPECT_EQ(run.GetNodeName(2, 3, 0), "X12.IN");

    run.FreeLevels();
    EXPECT_TRUE(LevelScope(run, 3).empty());
    EXPECT_TRUE(run.enclosingLevels.empty());
}

TEST_F(LevelTableTest, FindLevelIndexByInstance)
{
    EXPECT_EQ(run.FindLevelIndex(&x3), 3);
    EXPECT_EQ(run.FindLevelIndex(&x1), 2);
    FakePart other{"X9", 1};
    EXPECT_EQ(run.FindLevelIndex(&other), -1);
    // Levels 0 and 1 have no instance.
    EXPECT_EQ(run.FindLevelIndex(nullptr), 0);
}

TEST_F(LevelTableTest, EnsureLevelsGrowsWithEmptyRecordsAndFreeLevelsEmptiesTheTable)
{
    run.levelTable[4].pinMap.assign(2, 1);
    run.levelTable[4].pinMap[1] = 2;
    ASSERT_EQ(run.EnsureLevels(6), 0);
    EXPECT_EQ(run.highestLevel, 6);
    EXPECT_GE(run.levelTable.size(), 7u);
    EXPECT_EQ(PinMapOf(run.levelTable[4].pinMap), (std::vector<int32_t>{1, 2}));   // kept
    EXPECT_EQ(run.levelTable[6].kind, 0);
    EXPECT_EQ(run.levelTable[6].instance, nullptr);
    EXPECT_TRUE(run.levelTable[6].scope.empty());

    run.FreeLevels();
    EXPECT_EQ(run.highestLevel, -1);
    EXPECT_EQ(run.levelTable.size(), 0u);
    EXPECT_EQ(run.GetNetLevel(0), nullptr);
    EXPECT_FALSE(run.HasLevelTable());
}

// A definition record is kept for the level whose reading made it, and shared by later levels; it
// goes when the table shrinks below that level (the next generation's table starts with none), the
// records kept for the levels left stay where they are.
TEST_F(LevelTableTest, DefinitionsGoWithTheLevelTheyWereKeptFor)
{
    EXPECT_EQ(run.levelTable.LastDefinition(), nullptr);
    EXPECT_EQ(run.levelTable[2].Definition().subcktLine, 0);   // none: an empty record
    CLevelDefinition first;
    first.subcktLine = 4;
    const CLevelDefinition* kept = run.levelTable.KeepDefinition(first, 2);
    run.levelTable[2].definition = run.levelTable[3].definition = kept;
    CLevelDefinition second;
    second.subcktLine = 9;
    run.levelTable[4].definition = run.levelTable.KeepDefinition(second, 4);
    EXPECT_EQ(run.levelTable.LastDefinition(), run.levelTable[4].definition);
    EXPECT_EQ(run.levelTable[3].Definition().subcktLine, 4);
    EXPECT_TRUE(*kept == first);
    EXPECT_FALSE(*kept == second);

    ASSERT_EQ(run.EnsureLevels(3), 0);   // level 4 goes, and its record with it
    EXPECT_EQ(run.levelTable.LastDefinition(), kept);
    EXPECT_EQ(run.levelTable[3].definition, kept);
    ASSERT_EQ(run.EnsureLevels(4), 0);
    EXPECT_EQ(run.levelTable[4].definition, nullptr);
    ASSERT_EQ(run.InitLevels(), 0);
    EXPECT_EQ(run.levelTable.LastDefinition(), nullptr);
    ASSERT_EQ(run.EnsureLevels(2), 0);
    EXPECT_EQ(run.levelTable[2].definition, nullptr);
}

// A protected macro's password and the definitions nested in a level's own are held by few levels:
// a level keeps them until it is freed, and a copy of a level has its own.
TEST_F(LevelTableTest, PasswordsAndNestedDefinitionsStayWithTheirLevelUntilFreed)
{
    CNetLevel& macro = run.levelTable[2];
    EXPECT_TRUE(macro.rare.Get().password.empty());
    EXPECT_TRUE(macro.rare.Get().localSubcircuits.empty());
    macro.rare.Edit().password = "scrambled";
    macro.rare.Edit().localSubcircuits.push_back("INNER");
    macro.rare.Edit().localSubcircuits.push_back("OTHER");
    EXPECT_EQ(macro.rare.Get().password, "scrambled");
    EXPECT_EQ(macro.rare.Get().localSubcircuits, (std::vector<std::string>{"INNER", "OTHER"}));
    EXPECT_TRUE(run.levelTable[3].rare.Get().password.empty());   // another level has neither
    EXPECT_TRUE(run.levelTable[3].rare.Get().localSubcircuits.empty());
    run.levelTable[3].rare = macro.rare;
    macro.rare.Edit().password = "changed";
    EXPECT_EQ(run.levelTable[3].rare.Get().password, "scrambled");

    // A table shrunk below the level frees them: the level made again holds neither.
    ASSERT_EQ(run.EnsureLevels(1), 0);
    ASSERT_EQ(run.EnsureLevels(3), 0);
    EXPECT_TRUE(run.levelTable[2].rare.Get().password.empty());
    EXPECT_TRUE(run.levelTable[2].rare.Get().localSubcircuits.empty());
    EXPECT_TRUE(run.levelTable[3].rare.Get().password.empty());
}

// Level 0 is the global include file's, level 1 the circuit document's: its file, the name before
// the first '.' of the file's name, its kind and the section the run uses.
TEST(InitLevels, MakesTheGlobalScopeAndTheCircuit)
{
    testdoubles::MessageEnvironment env;
    CCTDoc document{kDocSchematic};
    document.SetTitle("/home/u/circuits/amp.v2.cir");
    CThread& schematic = *document.GetThread();
    schematic.documentKind = 1;
    schematic.Circuit().sections.resize(4);
    schematic.runSection = 3;
    ASSERT_EQ(schematic.InitLevels(), 0);

    ASSERT_EQ(schematic.highestLevel, 1);
    const CNetLevel& global = schematic.levelTable[0];
    EXPECT_EQ(global.scope, "'GLOBAL'");
    EXPECT_EQ(global.name, "");
    EXPECT_EQ(global.kind, kLevelKindSubckt);
    EXPECT_EQ(global.contentRun, nullptr);
    const std::string include = GlobalIncludePath();
    EXPECT_EQ(global.sourceFile, include.empty() ? -1 : SourceFileIndex(include.c_str()));
    const CNetLevel& circuit = schematic.levelTable[1];
    EXPECT_EQ(circuit.name, "amp");
    EXPECT_EQ(circuit.scope, "");
    EXPECT_EQ(circuit.kind, kLevelKindMacro);
    EXPECT_EQ(circuit.contentRun, &schematic);
    EXPECT_EQ(circuit.runSection, 3);
    EXPECT_EQ(circuit.sourceFile, SourceFileIndex("/home/u/circuits/amp.v2.cir"));

    // Without a document: a text circuit without a file.
    CThread text;
    ASSERT_EQ(text.InitLevels(), 0);
    EXPECT_EQ(text.levelTable[1].kind, kLevelKindSubckt);
    EXPECT_EQ(text.levelTable[1].sourceFile, -1);
    EXPECT_EQ(text.levelTable[1].name, "");
    EXPECT_EQ(text.levelTable[1].runSection, 0);
}

TEST(SetLevelScope, BlanksBecomeUnderscoresWhileWritingABoardNetlist)
{
    testdoubles::MessageEnvironment env;
    CCTDoc document{kDocSchematic};
    CThread& run = *document.GetThread();
    FakePart instance{"U1", 1};
    ASSERT_EQ(run.InitLevels(), 0);
    ASSERT_EQ(run.EnsureLevels(3), 0);
    run.SetLevelScope(2, "my macro", &instance);
    document.writingBoardNetlist = true;
    run.SetLevelScope(3, "my macro", &instance);
    EXPECT_EQ(run.levelTable[2].name, "my macro");
    EXPECT_EQ(run.levelTable[3].name, "my_macro");
    EXPECT_EQ(run.levelTable[3].scope, "U1");
}

TEST(GetLevelInfo, MessagesReadScopeSourceAndOwner)
{
    CThread run;
    FakePart instance{"X1", 1};
    ASSERT_EQ(run.InitLevels(), 0);
    ASSERT_EQ(run.EnsureLevels(2), 0);
    run.levelTable[2].kind = kLevelKindMacro;
    run.levelTable[2].sourceFile = 7;
    run.SetLevelScope(2, "AMP", &instance);
    CRunLevelInfo info;
    ASSERT_TRUE(run.GetLevelInfo(2, info));
    EXPECT_EQ(info.ownerKind, kLevelOwnerMacro);
    EXPECT_EQ(info.sourceIndex, 7);
    EXPECT_EQ(info.scopeName, "X1");
    EXPECT_EQ(info.owner, &instance);
    EXPECT_FALSE(run.GetLevelInfo(3, info));
}

// Recursion: each level is made the way the expansion makes it, then checked.
class MacroRecursionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.documentWindow = &window;
        ASSERT_EQ(run.InitLevels(), 0);
    }

    int Expand(int kind, const char* name, int sourceFile, FakePart& instance)
    {
        const int level = run.highestLevel + 1;
        EXPECT_EQ(run.EnsureLevels(level), 0);
        CNetLevel& entry = run.levelTable[static_cast<size_t>(level)];
        entry.kind = kind;
        entry.sourceFile = sourceFile;
        entry.runSection = 0;
        entry.instance = &instance;
        run.SetLevelScope(level, name, &instance);
        return run.CheckMacroRecursion(level);
    }

    testdoubles::MessageEnvironment messages;
    FakeWindow window{"amp.cir"};
    CThread run;
};

TEST_F(MacroRecursionTest, AMacroInsideItselfIsRefused)
{
    FakePart outer{"X1", 1};
    FakePart inner{"X2", 2};
    EXPECT_EQ(Expand(kLevelKindMacro, "AMP", 5, outer), 0);
    EXPECT_EQ(Expand(kLevelKindMacro, "AMP", 5, inner), kStatusAlreadyReported);
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    EXPECT_NE(messages.presenter.boxes[0].text.find("Recursive macro found 'AMP'."), std::string::npos);
}

TEST_F(MacroRecursionTest, ASubcircuitInsideItselfThroughAnotherIsRefused)
{
    FakePart first{"X1", 1};
    FakePart second{"X2", 2};
    FakePart third{"X3", 3};
    EXPECT_EQ(Expand(kLevelKindSubckt, "INV", 0, first), 0);
    EXPECT_EQ(Expand(kLevelKindSubckt, "BUF", 0, second), 0);
    EXPECT_EQ(Expand(kLevelKindSubckt, "inv", 0, third), kStatusAlreadyReported);
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    EXPECT_NE(messages.presenter.boxes[0].text.find("Recursive macro found 'inv'."), std::string::npos);
}

TEST_F(MacroRecursionTest, InstancesSideBySideAreNoRecursion)
{
    FakePart first{"X1", 1};
    FakePart second{"X2", 1};
    FakePart inFirst{"X3", 2};
    EXPECT_EQ(Expand(kLevelKindSubckt, "INV", 0, first), 0);
    EXPECT_EQ(Expand(kLevelKindSubckt, "INV", 0, second), 0);
    // A macro level whose kind differs from the subcircuit of the same name around it.
    EXPECT_EQ(Expand(kLevelKindMacro, "INV", 0, inFirst), 0);
    EXPECT_TRUE(messages.presenter.boxes.empty());
}

TEST_F(MacroRecursionTest, AMacroOfAnotherSectionOfTheSameFileIsNoRecursion)
{
    FakePart outer{"X1", 1};
    FakePart inner{"X2", 2};
    EXPECT_EQ(Expand(kLevelKindMacro, "AMP", 5, outer), 0);
    const int level = run.highestLevel + 1;
    ASSERT_EQ(run.EnsureLevels(level), 0);
    CNetLevel& entry = run.levelTable[static_cast<size_t>(level)];
    entry.kind = kLevelKindMacro;
    entry.sourceFile = 5;
    entry.runSection = 1;
    entry.instance = &inner;
    run.SetLevelScope(level, "AMP", &inner);
    EXPECT_EQ(run.CheckMacroRecursion(level), 0);
}

// A subcircuit's name repeated in its chain of enclosing instances, however far out, is recursion;
// the same name anywhere else is not. Each case is a hierarchy: the level each instance stands on
// and the subcircuit it calls, in the order the expansion opens the levels.
struct HierarchyCase {
    const char* what;
    std::vector<std::pair<int, const char*>> calls;   // (level of the instance, subcircuit name)
    int refused;                                     // the level refused, 0 none
};

class SubcktRecursionTest : public MacroRecursionTest, public ::testing::WithParamInterface<HierarchyCase> {};

TEST_P(SubcktRecursionTest, OnlyARepeatOutwardsIsRefused)
{
    const HierarchyCase& c = GetParam();
    std::vector<std::unique_ptr<FakePart>> parts;
    int refused = 0;
    for (const auto& [at, name] : c.calls) {
        parts.push_back(std::make_unique<FakePart>("X" + std::to_string(parts.size() + 1), at));
        const int level = run.highestLevel + 1;
        if (Expand(kLevelKindSubckt, name, 0, *parts.back()) != 0 && refused == 0)
            refused = level;
    }
    EXPECT_EQ(refused, c.refused) << c.what;
}

std::vector<std::pair<int, const char*>> Chain(int length, const char* last)
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int i = 0; i < 100; ++i)
            all.push_back("S" + std::to_string(i));
        return all;
    }();
    std::vector<std::pair<int, const char*>> calls;
    for (int i = 0; i < length; ++i)
        calls.emplace_back(i + 1, names[static_cast<size_t>(i)].c_str());
    calls.emplace_back(length + 1, last);
    return calls;
}

INSTANTIATE_TEST_SUITE_P(
    Hierarchies, SubcktRecursionTest,
    ::testing::Values(
        HierarchyCase{"a call of itself", {{1, "A"}, {2, "a"}}, 3},
        HierarchyCase{"the first of a chain of 60, called at its end", Chain(60, "S0"), 62},
        HierarchyCase{"the 37th of a chain of 60", Chain(60, "S36"), 62},
        HierarchyCase{"the last of the chain, called from itself", Chain(60, "S59"), 62},
        HierarchyCase{"a new name at the end of a chain", Chain(60, "NEW"), 0},
        HierarchyCase{"siblings of one name", {{1, "A"}, {1, "A"}, {2, "B"}, {3, "B"}, {2, "B"}}, 0},
        // A at level 2 (depth 1) calls B; B, called again from the circuit, calls C and C calls A:
        // that A (depth 3) is under the second B, not under the first A.
        HierarchyCase{"a name at two depths of two branches", {{1, "A"}, {2, "B"}, {1, "B"}, {4, "C"}, {5, "A"}}, 0},
        HierarchyCase{"the same, the A under the first B", {{1, "A"}, {2, "B"}, {1, "B"}, {3, "C"}, {5, "A"}}, 6},
        HierarchyCase{"the circuit's own name is no subcircuit", {{1, "AMP"}, {2, "B"}}, 0}));

// The look-up by depth answers as a walk out through every enclosing level does, on hierarchies
// drawn at random (a fixed seed: the same every run).
TEST_F(MacroRecursionTest, RandomHierarchiesAnswerAsTheWalkOut)
{
    std::mt19937 random(20261231);
    std::vector<std::unique_ptr<FakePart>> parts;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back(std::string(1, static_cast<char>(i % 2 ? 'a' + i % 26 : 'A' + i % 26)) + std::to_string(i / 26));
    int refusals = 0;
    for (int i = 0; i < 600; ++i) {
        const int level = run.highestLevel + 1;
        // Deep chains (an instance on one of the newest levels) and wide branches (on any level).
        const int span = i % 2 ? std::min(level - 1, 4) : level - 1;
        const int at = level - 1 - static_cast<int>(random() % static_cast<unsigned>(span));
        const char* name = names[random() % names.size()].c_str();
        parts.push_back(std::make_unique<FakePart>("X" + std::to_string(i), at));
        bool expected = false;
        for (int outer = at; outer >= 2; outer = run.levelTable[static_cast<size_t>(outer)].instance->GetLevel())
            if (strcasecmp(run.levelTable[static_cast<size_t>(outer)].name.c_str(), name) == 0)
                expected = true;
        const int status = Expand(kLevelKindSubckt, name, 0, *parts.back());
        EXPECT_EQ(status != 0, expected) << "level " << level;
        refusals += expected ? 1 : 0;
    }
    // The draws hold both answers many times.
    EXPECT_GT(refusals, 50);
    EXPECT_LT(refusals, 550);
}

// Macro levels are told by their source file and section, from the circuit's own level (a drawn
// circuit, kind 22) out; subcircuit levels by their name from level 2 out; a level of the other
// kind never repeats one. Hierarchies of both kinds drawn at random answer as the walk out does.
TEST_F(MacroRecursionTest, RandomMixedHierarchiesAnswerAsTheWalkOut)
{
    run.levelTable[1].kind = kLevelKindMacro;
    run.levelTable[1].sourceFile = 0;
    run.levelTable[1].runSection = 0;
    std::mt19937 random(20270103);
    std::vector<std::unique_ptr<FakePart>> parts;
    const char* names[] = {"A", "b", "B", "C", "d"};
    int refusals = 0;
    for (int i = 0; i < 600; ++i) {
        const int level = run.highestLevel + 1;
        const int span = i % 2 ? std::min(level - 1, 4) : level - 1;
        const int at = level - 1 - static_cast<int>(random() % static_cast<unsigned>(span));
        const int kind = random() % 2 ? kLevelKindMacro : kLevelKindSubckt;
        const char* name = names[random() % std::size(names)];
        const int sourceFile = static_cast<int>(random() % 4);
        const int section = static_cast<int>(random() % 2);
        parts.push_back(std::make_unique<FakePart>("X" + std::to_string(i), at));
        bool expected = false;
        for (int outer = at; outer >= 1;) {
            const CNetLevel& entry = run.levelTable[static_cast<size_t>(outer)];
            if (entry.kind == kind)
                expected = expected || (kind == kLevelKindMacro ? entry.sourceFile == sourceFile && entry.runSection == section
                                                                : outer >= 2 && strcasecmp(entry.name.c_str(), name) == 0);
            if (!entry.instance)
                break;
            outer = entry.instance->GetLevel();
        }
        ASSERT_EQ(run.EnsureLevels(level), 0);
        CNetLevel& entry = run.levelTable[static_cast<size_t>(level)];
        entry.kind = kind;
        entry.sourceFile = sourceFile;
        entry.runSection = section;
        entry.instance = parts.back().get();
        run.SetLevelScope(level, name, parts.back().get());
        EXPECT_EQ(run.CheckMacroRecursion(level) != 0, expected) << "level " << level;
        refusals += expected ? 1 : 0;
    }
    EXPECT_GT(refusals, 50);
    EXPECT_LT(refusals, 550);
    EXPECT_EQ(messages.presenter.boxes.size(), static_cast<size_t>(refusals));
}

} // namespace
