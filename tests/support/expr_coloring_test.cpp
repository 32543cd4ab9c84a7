/*
 * Checks the marks that colour the brackets and comments of an expression. A bracket of a pair
 * takes the palette entry of its nesting depth, and a comment takes one mark with a length. Marks
 * feeds the lines in order through one shared state and turns the result into a single string to
 * compare.
 */
#include "support/expr_coloring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace expr_coloring_test {

// "position:entry" for each mark of the lines, marks of later lines after a '|'.
std::string Marks(const std::vector<std::u16string>& lines, bool comments)
{
    // Kept outside the loop because open brackets and a begun comment carry over to the next line.
    CExprColoringState state;
    std::string out;
    for (size_t l = 0; l < lines.size(); ++l) {
        if (l > 0)
            out += "|";
        for (const CExprMark& mark : ExpressionLineMarks(lines[l], comments, state)) {
            out += " " + std::to_string(mark.position) + ":";
            // A comment prints as 'c' and its length: "4:c5" covers the five characters ";c(d)".
            out += mark.paletteEntry == kExprMarkComment ? "c" + std::to_string(mark.length)
                                                         : std::to_string(mark.paletteEntry);
        }
    }
    return out;
}

TEST(ExpressionColoring, BracketsTakeTheEntryOfTheirDepth)
{
    // Entries repeat every 12 depths: depth 12 takes 0 and 13 takes 1. An unmatched ')' lowers the
    // depth to -1, so in ")((a))" the outer pair sits at depth 0 without marks and the inner pair
    // takes entry 1.
    const struct {
        const char* name;
        std::vector<std::u16string> lines;
        bool comments;
        const char* expected;
    } cases[] = {
        // a+(b*(c-d)): outer pair entry 1, inner pair entry 2.
        {"two nested pairs", {u"a+(b*(c-d))"}, false, " 2:1 5:2 9:2 10:1"},
        {"a quoted bracket does not count", {u"f(\"x(\")"}, false, " 1:1 6:1"},
        {"a closing bracket first", {u")(a)"}, false, ""},
        {"after an unmatched ')' one level lower", {u")((a))"}, false, " 2:1 4:1"},
        {"depth 12 is entry 0, 13 entry 1",
         {u"(((((((((((((x)))))))))))))"},
         false,
         " 0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:11 11:0 12:1 14:1 15:0 16:11 17:10 18:9 19:8 20:7 21:6 22:5 "
         "23:4 24:3 25:2 26:1"},
        {"a comment to the end, its brackets not pairs", {u"a(b);c(d)", u"(e)"}, true, " 1:1 3:1 4:c5| 0:c3"},
        {"without comments ';' is a character", {u"a;(b)"}, false, " 2:1 4:1"},
        {"a ';' inside quotes is no comment", {u"\";\"(x)"}, true, " 3:1 5:1"},
        {"pairs over lines keep their depth", {u"(a", u"(b)", u")"}, false, " 0:1| 0:2 2:2| 0:1"},
        {"no brackets, no marks", {u"a+b*c"}, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Marks(c.lines, c.comments), c.expected) << c.name;
}

} // namespace expr_coloring_test
