// The line list of the SPICE text translation: natural sorting within a column, wrapping at the line
// width, and the rendered file's frame.
#include "circuit/spice_translate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reduces the list to its texts in list order, so one comparison checks the whole order after a
// sort; columns and flags are left out of it.
std::vector<std::string> Texts(const CSpiceLineList& list)
{
    std::vector<std::string> texts;
    for (const CSpiceLine& line : list.lines)
        texts.push_back(line.text);
    return texts;
}

TEST(SpiceLineList, ElementLinesSortInNaturalOrderAroundFixedLines)
{
    CSpiceLineList list;
    list.Add(1, "title\n", false);
    list.Add(1, "R10 1 2 1k\n");
    list.Add(1, "R2 1 2 1k\n");
    // Added with the default flag like the element lines, yet it holds its place: the sort moves
    // R10, R2 and C1 only among the slots they took themselves, so C1 lands in front of the
    // comment and R10 behind it.
    list.Add(1, "* a comment stays\n");
    list.Add(1, "C1 1 0 1n\n");
    list.Add(2, "R9 inside a subcircuit\n");   // column 2 is not sorted
    list.Add(2, "R1 inside a subcircuit\n");
    list.Add(1, ".MODEL stays\n", false);
    // Without the false, B1 would sort ahead of C1.
    list.Add(1, "B1 copied text keeps its place\n", false);
    // Natural order compares the digits as a number, so R2 comes before R10; a plain text
    // comparison would put R10 first.
    list.Sort(1);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"title\n", "C1 1 0 1n\n", "R2 1 2 1k\n", "* a comment stays\n",
                                                     "R10 1 2 1k\n", "R9 inside a subcircuit\n", "R1 inside a subcircuit\n",
                                                     ".MODEL stays\n", "B1 copied text keeps its place\n"}));
}

TEST(SpiceLineList, WrappingCases)
{
    struct Case {
        const char* name;
        std::string text;
        int width;
        int dialect;
        std::string expected;
    };
    // The blank at a cut is dropped, while a break character moves to the next line. The
    // continuation mark can take a line past the width: "+ ,DEF)" has 7 characters at width 6.
    const Case cases[] = {
        {"short stays", "R1 1 2 1k", 20, kSpicePSpice, "R1 1 2 1k"},
        {"element continues with +", "R1 NODE1 NODE2 1k", 10, kSpicePSpice, "R1 NODE1\n+ NODE2 1k"},
        {"comment continues with *", "* one two three four", 12, kSpicePSpice, "* one two\n* three four"},
        // The '-' of an exponent is no place for a cut: the blank before the number is taken.
        {"exponent kept whole", "X 1e-9+2e-9", 10, kSpicePSpice, "X\n+ 1e-9+2e-9"},
        // From the ';' on nothing is cut: the line stays longer than the width.
        {"a ';' comment is never broken", "R1 1 2 3 ;a long comment here", 12, kSpicePSpice,
         "R1 1 2 3 ;a long comment here"},
        {"cut before the comment", "R1 NODE1 NODE2 ;note", 10, kSpicePSpice, "R1 NODE1\n+ NODE2 ;note"},
        {"SPICE 2G is upper case", "r1 a b 1k", 40, kSpice2G, "R1 A B 1K"},
        {"a file name keeps its case", "*** From file /tmp/Lib/amp.lib", 80, kSpice2G, "*** From file /tmp/Lib/amp.lib"},
        {"no blank: cut at a break character", "V(ABC,DEF)", 6, kSpicePSpice, "V(ABC\n+ ,DEF)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrapSpiceText(c.text, c.width, c.dialect), c.expected);
    }
}

// A line record without text (the third) writes nothing.
TEST(SpiceLineList, RenderPutsThePowerDefinitionSecondAndTheDialectLast)
{
    CSpiceLineList list;
    list.Add(1, "circuit.cir Transient Analysis\n", false);
    list.Add(1, "R1 1 0 {pwr(2,3)}\n");
    list.Add(1, "");
    list.Add(3, "*** copied text longer than the width is not wrapped at all here\n", false);
    // The title is exactly 30 characters long and stays whole at width 30. Column 3, named in the
    // last argument, keeps its longer line uncut.
    const std::string text = list.Render(kSpice3, 30, true, {3});
    // SPICE reads the first line of a file as its title, so the .func line has to come after it to
    // take effect.
    EXPECT_EQ(text, "circuit.cir Transient Analysis\n"
                    ".func POWER(x,y) {{x}**{y}}\n"
                    "R1 1 0 {pwr(2,3)}\n"
                    "*** copied text longer than the width is not wrapped at all here\n"
                    ";$SpiceType=SPICE3\n");
    // An empty list still gives a complete frame: a blank title line, a "***" line and the dialect
    // line.
    EXPECT_EQ(CSpiceLineList{}.Render(kSpiceOndrix, 80, false, {}), "\n***\n;$SpiceType=ONDXSPICE\n");
}

TEST(SpiceLineList, DialectNamesAndButtonTexts)
{
    EXPECT_EQ(SpiceDialectFromText("PSpice"), kSpicePSpice);
    // Case and the blank make no difference: "spice 2g" and "SPICE2G" give the same dialect.
    EXPECT_EQ(SpiceDialectFromText("spice 2g"), kSpice2G);
    EXPECT_EQ(SpiceDialectFromText("SPICE2G"), kSpice2G);
    EXPECT_EQ(SpiceDialectFromText("Ondrix Spice"), kSpiceOndrix);
    EXPECT_EQ(SpiceDialectFromText("ONDXSPICE"), kSpiceOndrix);
    EXPECT_EQ(SpiceDialectFromText("HSPICE"), kSpiceHSpice);
    // An unknown name gives 0, and an unknown number below gives an empty string, not a null
    // pointer.
    EXPECT_EQ(SpiceDialectFromText("SPICE4"), 0);
    EXPECT_STREQ(SpiceDialectKeyword(kSpice3), "SPICE3");
    EXPECT_STREQ(SpiceDialectKeyword(19606), "");
}

} // namespace
