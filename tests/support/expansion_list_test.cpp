/*
 * Checks how list texts such as "D[0:3]" become names: plain lists, bracket groups inside an
 * expression, '@' patterns matched against the names of a run, the limits on count and nesting,
 * and the small scanners underneath. ExpandNameList reads the whole text as a list, while
 * ExpandBrackets with patterns on expands the bracket groups and keeps the text around them. Most
 * tests walk a table and compare both the status and the names left in the array, because a
 * failure may keep names made before it. A null run will do where no pattern has to match.
 */
#include "support/expansion_list.h"

#include "netlist/run_object.h"
#include "support/name_array.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

struct ListCase {
    const char* text;
    int status;
    Names names;  // what the array holds afterwards, also after a failure
};

// gtest finds this by argument-dependent lookup and shows the text of a failed case instead of the
// raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << '\'' << c.text << '\'';
}

class NameListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(NameListTest, ExpandsWithoutPatterns)
{
    const ListCase& c = GetParam();
    CNameArray names;
    EXPECT_EQ(ExpandNameList(nullptr, c.text, names, false), c.status);
    EXPECT_EQ(names.Names(), c.names);

    // Without patterns the bracket entry is the same expansion of the whole text.
    CNameArray viaBrackets;
    EXPECT_EQ(ExpandBrackets(nullptr, c.text, viaBrackets, false), c.status);
    EXPECT_EQ(viaBrackets.Names(), c.names);
}

// In a list the first group varies fastest: "[A,B][1,2]" gives A1, B1, A2, B2. A descending range
// is turned round, a missing first number counts as 0, leading zeros go ("007:9" starts at "7"),
// and a repeat in another case is skipped. The cases are named by index because a test name cannot
// hold characters such as '[' or ':'.
INSTANTIATE_TEST_SUITE_P(
    Lists, NameListTest,
    ::testing::Values(
        ListCase{"D[0:3]", kStatusOk, {"D0", "D1", "D2", "D3"}},
        ListCase{"D[3:0]", kStatusOk, {"D0", "D1", "D2", "D3"}},
        ListCase{"A,B,a", kStatusOk, {"A", "B"}},
        ListCase{"[A,B]X", kStatusOk, {"AX", "BX"}},
        ListCase{"[A,B][1,2]", kStatusOk, {"A1", "B1", "A2", "B2"}},
        ListCase{"X[1:2]Y", kStatusOk, {"X1Y", "X2Y"}},
        ListCase{"A[1:2]B[3,4]C", kStatusOk, {"A1B3C", "A2B3C", "A1B4C", "A2B4C"}},
        // Space between the pieces of an item is dropped; space inside a range is allowed.
        ListCase{"D[1:2] [X, Y]", kStatusOk, {"D1X", "D2X", "D1Y", "D2Y"}},
        ListCase{"D[ 1 : 2 ]", kStatusOk, {"D1", "D2"}},
        ListCase{" A , B ", kStatusOk, {"A", "B"}},
        ListCase{"[[A,B]1,C]Q", kStatusOk, {"A1Q", "B1Q", "CQ"}},
        ListCase{":3", kStatusOk, {"0", "1", "2", "3"}},
        ListCase{"007:9", kStatusOk, {"7", "8", "9"}},
        ListCase{"A,,B", kStatusOk, {"A", "B"}},
        ListCase{"", kStatusOk, {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Items finished before the error stay: "A,B C" keeps A and B, while "A[1][2" leaves nothing, as
// its only item is incomplete. "1:2:3" is read as the range 1:2, followed by a ':' where a comma
// is due.
INSTANTIATE_TEST_SUITE_P(
    Errors, NameListTest,
    ::testing::Values(
        ListCase{"[A,]", kStatusListValueMissing, {}},
        ListCase{"A,", kStatusListValueMissing, {"A"}},
        ListCase{"A,  ", kStatusListValueMissing, {"A"}},
        ListCase{"[A B]", kStatusListSeparatorMissing, {}},
        ListCase{"A,B C", kStatusListSeparatorMissing, {"A", "B"}},
        ListCase{"1:2:3", kStatusListSeparatorMissing, {"1", "2"}},
        ListCase{"A_B", kStatusListSeparatorMissing, {"A"}},  // letters and digits only
        ListCase{"A]", kStatusListSeparatorMissing, {"A"}},
        ListCase{"[A,B", kStatusListBracketMissing, {}},
        ListCase{"A[1][2", kStatusListBracketMissing, {}},
        ListCase{"X,A[1]Y[2", kStatusListBracketMissing, {"X"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Expansions that would make more names than one array may hold are refused; a range or a product
// of groups is counted before any of its names is made.
TEST(ExpansionLimit, RefusesTooManyNames)
{
    // A hundred digits do not fit in 64 bits; a number that wrapped could pass for a small range.
    const std::string hundredDigits(100, '9');
    // The limit is 10000 names: "1:10000" just fits, while "0:10000" would make 10001 and is
    // refused whole. "[1:200][1:200]" has short groups but a product of 40000. In "A,0:10000" the
    // item A was kept before the range was refused, so one name remains.
    const struct {
        std::string text;
        int status;
        int size;          // names in the array afterwards
        std::string last;  // the last of them
    } cases[] = {
        {"D[0:999999999]", kStatusListSeparatorMissing, 0, ""},
        {"0:999999999", kStatusListSeparatorMissing, 0, ""},
        {"D[0:99999999999999999999999999999]", kStatusListSeparatorMissing, 0, ""},
        {"D[0:" + hundredDigits + "]", kStatusListSeparatorMissing, 0, ""},
        {"[1:200][1:200]", kStatusListSeparatorMissing, 0, ""},
        {"D[0:10000]", kStatusListSeparatorMissing, 0, ""},
        {"A,0:10000", kStatusListSeparatorMissing, 1, "A"},
        {"1:10000", kStatusOk, kMaxExpandedNames, "10000"},
        // A repeat takes no room, so the limit counts the names actually kept.
        {"0:9999,5", kStatusOk, kMaxExpandedNames, "9999"},
        {"0:9999,A", kStatusListSeparatorMissing, kMaxExpandedNames, "9999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CNameArray names;
        EXPECT_EQ(ExpandNameList(nullptr, c.text.c_str(), names, false), c.status);
        // ASSERT rather than EXPECT, since the index below relies on this size.
        ASSERT_EQ(names.Size(), c.size);
        if (c.size > 0) {
            EXPECT_EQ(names[c.size - 1], c.last);
        }
    }
}

TEST(ExpansionLimit, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    // At depth 100000 the refusal has to come on the way down, before the innermost bracket is
    // reached.
    const struct {
        int depth;
        int status;
        Names names;
    } cases[] = {
        {10, kStatusOk, {"A"}},
        {kMaxListNesting + 1, kStatusListSeparatorMissing, {}},
        {100000, kStatusListSeparatorMissing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        const std::string text =
            std::string(static_cast<size_t>(c.depth), '[') + "A" + std::string(static_cast<size_t>(c.depth), ']');
        CNameArray names;
        EXPECT_EQ(ExpandNameList(nullptr, text.c_str(), names, false), c.status);
        EXPECT_EQ(names.Names(), c.names);
        // The same limit has to hold for text that enters through ExpandBrackets with patterns on.
        CNameArray withPatterns;
        EXPECT_EQ(ExpandBrackets(nullptr, text.c_str(), withPatterns, true), c.status);
        EXPECT_EQ(withPatterns.Names(), c.names);
    }
}

// A run with elements R1, C1, R2 and nodes OUT1, IN, OUT2.
class PatternTest : public ::testing::Test {
protected:
    // The order of the names matters: matches come out in table order, so "[@@]" gives OUT1, IN,
    // OUT2.
    void SetUp() override
    {
        for (const char* name : {"R1", "C1", "R2"}) {
            CRunElement element;
            element.name = name;
            run.nameTables.elements.push_back(element);
        }
        for (const char* name : {"OUT1", "IN", "OUT2"}) {
            CRunNode node;
            node.name = name;
            run.nameTables.nodeTable.push_back(node);
        }
        // One index into nodeTable for each node pushed above; keep the two in step when adding a
        // node.
        run.nameTables.analogNodes = {0, 1, 2};
    }

    CThread run;
};

TEST_F(PatternTest, ExpandsGroupsInsideAnExpression)
{
    // A single '@' matches elements by the beginning of their name, "@@" matches nodes. Case is
    // ignored and the run's spelling is used: "I([r@])" gives I(R1) and I(R2). A pattern without a
    // match, or a text without a group, adds nothing and is no error. After a failure no name is
    // kept, even when an earlier group was complete, as in "V([1,2])+V([A".
    const ListCase cases[] = {
        {"V([1:2])", kStatusOk, {"V(1)", "V(2)"}},
        {"V(OUT)", kStatusOk, {}},
        {"[R@]", kStatusOk, {"R1", "R2"}},
        {"I([r@])", kStatusOk, {"I(R1)", "I(R2)"}},
        {"V([OUT@@])", kStatusOk, {"V(OUT1)", "V(OUT2)"}},
        {"[@@]", kStatusOk, {"OUT1", "IN", "OUT2"}},
        {"[X@]", kStatusOk, {}},
        // The first group varies slowest; the text around the groups is kept.
        {"V([1,2])+V([A,B])", kStatusOk, {"V(1)+V(A)", "V(1)+V(B)", "V(2)+V(A)", "V(2)+V(B)"}},
        // Words of expressions: '.', '$' and '_' belong to a word, "..." ends it.
        {"V([A.B,C$1,D_2])", kStatusOk, {"V(A.B)", "V(C$1)", "V(D_2)"}},
        {"V([A..B])", kStatusListSeparatorMissing, {}},
        {"V([A,])", kStatusListValueMissing, {}},
        {"V([1:2)", kStatusListBracketMissing, {}},
        {"V([1,2])+V([A", kStatusListBracketMissing, {}},
        {"V([0:999999999])", kStatusListSeparatorMissing, {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.text);
        CNameArray names;
        EXPECT_EQ(ExpandBrackets(&run, c.text, names, true), c.status);
        EXPECT_EQ(names.Names(), c.names);
    }
}

TEST_F(PatternTest, PatternsInsideListsAndProducts)
{
    // In "[R,C]@" the pattern applies to each name of the group: R@ gives R1 and R2, then C@ gives
    // C1. With patterns off, "R@" yields the word R and then fails at the '@', where a separator
    // is due.
    const struct {
        const char* text;
        bool patterns;
        int status;
        Names names;
    } cases[] = {
        {"R@,OUT@@", true, kStatusOk, {"R1", "R2", "OUT1", "OUT2"}},
        {"[R,C]@", true, kStatusOk, {"R1", "R2", "C1"}},
        // Without patterns '@' is no word character.
        {"R@", false, kStatusListSeparatorMissing, {"R"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CNameArray names;
        EXPECT_EQ(ExpandNameList(&run, c.text, names, c.patterns), c.status);
        EXPECT_EQ(names.Names(), c.names);
    }
}

TEST(PatternWithoutRun, AddsNothing)
{
    // With no run, R@ matches nothing, yet the plain word X beside it still expands.
    CNameArray names;
    EXPECT_EQ(ExpandBrackets(nullptr, "V([R@,X])", names, true), kStatusOk);
    EXPECT_EQ(names.Names(), Names{"V(X)"});
}

// The result is the position just after the matching bracket, which leaves 0 free to mean that
// there is none. In "[[A]B]C" the ']' at index 5 closes the first bracket, so the answer is 6.
TEST(FindBracketEnd, CountsNesting)
{
    const struct {
        const char* text;
        size_t end;
    } cases[] = {
        {"[A]", 3}, {"[[A]B]C", 6}, {"[A]]", 3}, {"[A", 0}, {"[[A]", 0}, {"[]", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindBracketEnd(c.text), c.end);
    }
}

// Status 0 means a range was read, 1 a single number, which then fills both outputs. A missing
// number counts as 0, so "4:" becomes 0 to 4 after ordering. A number too large for 64 bits stops
// at UINT64_MAX instead of wrapping.
TEST(ParseNumberRange, ReadsBothNumbersInAscendingOrder)
{
    const struct {
        const char* text;
        int status;
        uint64_t first;
        uint64_t last;
        size_t position;
    } cases[] = {
        {" 3 : 1 x", 0, 1, 3, 6},
        {"2:5", 0, 2, 5, 3},
        {":", 0, 0, 0, 1},
        {"4:", 0, 0, 4, 2},
        {"7 x", 1, 7, 7, 2},
        {"99999999999999999999999:1", 0, 1, UINT64_MAX, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        size_t position = 0;
        // No case expects 99, so an output left unwritten would show.
        uint64_t first = 99;
        uint64_t last = 99;
        EXPECT_EQ(ParseNumberRange(c.text, position, first, last), c.status);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(position, c.position);
    }
}

// The position ends on the first character not taken, and leading space is not skipped: " A" gives
// an empty word at position 0. With patterns on, a word takes at most two '@', so "R1@@@" stops at
// 4. A word longer than kListWordMax is cut there and the rest stays unread.
TEST(ReadListWord, StopsAtTheFirstCharacterOutsideTheWord)
{
    const std::string longWord(150, 'A');
    const struct {
        std::string text;
        bool patterns;
        std::string word;
        size_t position;
        bool allDigits;
    } cases[] = {
        {"D12[0]", false, "D12", 3, false},
        {"123,4", false, "123", 3, true},
        {" A", false, "", 0, true},
        {"A.B", false, "A", 1, false},
        {"A.B..C", true, "A.B", 3, false},
        {"R1@@@", true, "R1@@", 4, false},
        {"X$_1 Y", true, "X$_1", 4, false},
        {longWord, false, std::string(kListWordMax, 'A'), kListWordMax, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        size_t position = 0;
        // The old value shows that the word is replaced even when no character is read.
        std::string word = "old";
        bool allDigits = true;
        ReadListWord(c.text.c_str(), position, word, allDigits, c.patterns);
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(allDigits, c.allDigits);
    }
}

} // namespace
