#include "netlist/space_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct SkipCase {
    const char* text;
    int netlistMode;
    const char* rest;  // what is left after the skip
};

TEST(SkipSpace, PassesWhiteSpaceAndInNetlistModeCommentsAndContinuations)
{
    const SkipCase cases[] = {
        {" \t x", 0, "x"},
        {" \t x", 1, "x"},
        {"; note\n+ 10k", 1, "10k"},
        {"; note\r\n+ 10k", 1, "10k"},
        {"\n   * a comment line\n+ 5", 1, "5"},
        {"\n\t+\t2", 1, "2"},
        {"\n++x", 1, "+x"},               // one continuation mark only
        {"\n  next line", 1, "next line"}, // leading space of the next line goes too
        {"\n* last line", 1, ""},
        {"; note\n+ 10k", 0, "; note\n+ 10k"},
        {"\n+ x", 0, "+ x"},
        {"a b", 1, "a b"},
        {"", 1, ""},
    };
    for (const SkipCase& c : cases) {
        const int n = SkipSpace(c.text, c.netlistMode);
        EXPECT_EQ(std::string(c.text + n), c.rest) << '"' << c.text << "\" mode " << c.netlistMode;
        const char* cursor = c.text;
        EXPECT_EQ(AdvanceSpace(&cursor, c.netlistMode), n);
        EXPECT_EQ(cursor, c.text + n);
    }
}

struct TokenCase {
    const char* text;
    int flags;
    const char* consumed;  // the characters counted
    const char* copy;      // what the buffer receives
};

TEST(ScanToken, CountsOneValueTokenAndTheSpaceAfterIt)
{
    const TokenCase cases[] = {
        {"1K + R * 2 X", 1, "1K + R * 2 ", "1K + R * 2 "},
        {"1K + R * 2 X", 0, "1K ", "1K "},
        {"1K + R * 2 X", 9, "1K + R * 2 ", "1K + R * 2 "},
        {"  -5 x", 0, "  -5 ", "  -5 "},
        {"-a+b c", 1, "-a+b ", "-a+b "},
        {"1.5e-3meg+x y", 1, "1.5e-3meg+x ", "1.5e-3meg+x "},
        {"2*x y", 1, "2*x ", "2*x "},
        {"sin(x, y)*2 z", 9, "sin(x, y)*2 ", "sin(x, y)*2 "},
        {"(a+b) c", 9, "(a+b) ", "(a+b) "},
        {"{a {b}}+1 c", 9, "{a {b}}+1 ", "{a {b}}+1 "},
        {"a AND b c", 9, "a AND b ", "a AND b "},
        {"ORDER x", 9, "ORDER ", "ORDER "},
        {"a+b} rest", 9, "a+b", "a+b"},
        {"a+", 9, "a+", "a+"},
        {"{x", 9, "{x", "{x"},
        {"'a b' c", 9, "'a b' ", "{a b} "},
        {"'abc", 9, "'abc", "{abc"},
        {"", 9, "", ""},
    };
    for (const TokenCase& c : cases) {
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        const int n = ScanToken(nullptr, c.text, 0, buffer, sizeof buffer, c.flags);
        EXPECT_EQ(std::string(c.text, static_cast<size_t>(n)), c.consumed) << '"' << c.text << "\" flags " << c.flags;
        EXPECT_STREQ(buffer, c.copy) << '"' << c.text << "\" flags " << c.flags;
        EXPECT_EQ(ScanToken(nullptr, c.text, 0, nullptr, 0, c.flags), n) << "same count without buffer";
    }
}

TEST(ScanToken, CopyIsCutToTheBuffer)
{
    char buffer[4];
    EXPECT_EQ(ScanToken(nullptr, "abc+def g", 0, buffer, sizeof buffer, 9), 8);
    EXPECT_STREQ(buffer, "abc");
    char quoted[3];
    EXPECT_EQ(ScanToken(nullptr, "'ab' x", 0, quoted, sizeof quoted, 9), 5);
    EXPECT_STREQ(quoted, "{a");
}

} // namespace
