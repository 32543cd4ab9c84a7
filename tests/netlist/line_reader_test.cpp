/*
 * Checks how text is split into lines or comma fields, how line ends are counted and how source
 * file names map to indexes. ReadAll calls ReadTextLine until it gives a nonzero status and keeps
 * one Field per call, so a single vector comparison covers status, text and line number together.
 * The same bytes are read through OpenInput and through OpenSource with the whole file in memory,
 * and the overlong line test shows where the two differ.
 */
#include "support/line_reader.h"

#include "../common/temp_dir.h"
#include "support/source_files.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Field {
    int rc;
    std::string text;
    int line;  // line number after the call
};

// The call that ends the loop is stored too, so each expected list closes with the end status, an
// empty text and the final line number.
std::vector<Field> ReadAll(CTextFile& f, unsigned size, int commaMode)
{
    std::vector<Field> fields;
    std::vector<char> buffer(size);
    for (;;) {
        const int rc = f.ReadTextLine(buffer.data(), size, commaMode);
        // The text is copied out here because the next call writes into the same buffer.
        fields.push_back({rc, buffer.data(), f.lineNumber});
        if (rc)
            return fields;
    }
}

bool operator==(const Field& a, const Field& b)
{
    return a.rc == b.rc && a.text == b.text && a.line == b.line;
}

// Lets a failed comparison print readable fields. Both operators are found through the namespace
// of Field, so they have to stay beside it.
std::ostream& operator<<(std::ostream& os, const Field& f)
{
    return os << "{" << f.rc << ", \"" << f.text << "\", " << f.line << "}";
}

} // namespace

TEST(ReadTextLine, SameFieldsFromTheFileAndFromMemory)
{
    struct Case {
        const char* what;
        std::string bytes;
        unsigned size;
        int commaMode;
        std::vector<Field> expected;
    };
    // In the first case the commas end "a" and " b" with the count still 0; "c" loses its trailing
    // blank and takes the line end, giving 1. Blanks at the front of a field are kept.
    const Case cases[] = {
        {"comma mode ends fields, only line ends count lines", "a, b,c \r\nd\n", 10, 1,
         {{0, "a", 0}, {0, " b", 0}, {0, "c", 1}, {0, "d", 2}, {kStatusEndOfInput, "", 2}}},
        {"trailing white space of any kind goes", "x \t\f\r\n\r\n  y\n", 10, 0,
         {{0, "x", 1}, {0, "", 2}, {0, "  y", 3}, {kStatusEndOfInput, "", 3}}},
        {"a last line without a line end is a line", "only", 10, 0, {{0, "only", 1}, {kStatusEndOfInput, "", 1}}},
        {"empty input", "", 10, 0, {{kStatusEndOfInput, "", 0}}},
        {"a DOS end-of-file mark as the last byte is no line", "a\r\nb\r\n\x1a", 10, 0,
         {{0, "a", 1}, {0, "b", 2}, {kStatusEndOfInput, "", 2}}},
        {"the mark right after the last line's text", "a\x1a", 10, 0, {{0, "a", 1}, {kStatusEndOfInput, "", 1}}},
        {"a mark inside the text stays", "a\x1a\nb\n", 10, 0,
         {{0, "a\x1a", 1}, {0, "b", 2}, {kStatusEndOfInput, "", 2}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteBytes(dir / "t.txt", c.bytes);
        for (int whole : {0, 1}) {
            CTextFile f;
            ASSERT_EQ(whole ? f.OpenSource((dir / "t.txt").c_str(), kRangeWholeFile) : f.OpenInput((dir / "t.txt").c_str()), 0);
            EXPECT_EQ(ReadAll(f, c.size, c.commaMode), c.expected) << c.what << (whole ? " (memory)" : " (file)");
        }
    }
}

TEST(ReadTextLine, OverlongLinesAreCutAndContinue)
{
    TempDir dir;
    // A buffer of 6 holds five characters and the terminator, so "abcde" fills it and the count
    // stays 0 until the line end is read. Dropping the blanks at the cut leaves "fgh"; keeping
    // them gives "   fg" and then "h".
    WriteBytes(dir / "t.txt", "abcde   fgh\nz\n");
    const std::vector<Field> blanksSkipped = {
        {0, "abcde", 0}, {0, "fgh", 1}, {0, "z", 2}, {kStatusEndOfInput, "", 2}};
    const std::vector<Field> blanksKept = {
        {0, "abcde", 0}, {0, "   fg", 0}, {0, "h", 1}, {0, "z", 2}, {kStatusEndOfInput, "", 2}};
    struct Case {
        const char* what;
        bool memory;
        int wholeLine;
        const std::vector<Field>& expected;
    };
    const Case cases[] = {
        {"file", false, 0, blanksSkipped},
        {"file, whole lines", false, 1, blanksKept},
        {"memory", true, 0, blanksKept},
    };
    for (const Case& c : cases) {
        CTextFile f;
        ASSERT_EQ(c.memory ? f.OpenSource((dir / "t.txt").c_str(), kRangeWholeFile) : f.OpenInput((dir / "t.txt").c_str()), 0);
        // Set after opening and before the first read. The memory case leaves it at 0 and still
        // keeps the blanks, so the flag makes a difference only for the stream here.
        f.wholeLine = c.wholeLine;
        EXPECT_EQ(ReadAll(f, 6, 0), c.expected) << c.what;
    }
}

TEST(ReadTextLine, AFailedStreamGivesItsStatusAndAnEmptyLine)
{
    TempDir dir;
    WriteBytes(dir / "t.txt", "text\n");
    CTextFile f;
    ASSERT_EQ(f.OpenInput((dir / "t.txt").c_str()), 0);
    // The stream still has unread text, so this shows that a recorded failure takes precedence
    // over it.
    f.RecordFailure(kStatusOutOfMemory);
    // Filled beforehand so that the empty string checked below must come from the call itself.
    char buffer[10] = "junk";
    EXPECT_EQ(f.ReadTextLine(buffer, sizeof buffer, 0), kStatusOutOfMemory);
    EXPECT_STREQ(buffer, "");
}

TEST(CountTextLines, LineEndsOfEveryKind)
{
    struct Case {
        const char* text;
        int lines;
    };
    // A CR LF pair counts once, a lone CR counts as well, and text after the last line end adds
    // one: "a\r\nb" gives 2.
    const Case cases[] = {{"", 0}, {"a", 1}, {"a\n", 1}, {"a\r\nb", 2}, {"a\rb\r", 2}, {"\n\n", 2}, {"a\r\n\r\nb\r\n", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(CountTextLines(c.text, static_cast<int>(std::strlen(c.text))), c.lines) << c.text;
}

TEST(SourceFiles, NamesAreFoundWithoutCaseAndWithEitherSeparator)
{
    const int index = SourceFileIndex("/Circuits/Amp.CIR");
    EXPECT_EQ(SourceFileIndex("/circuits/amp.cir"), index);
    EXPECT_EQ(SourceFileIndex("\\circuits\\AMP.cir"), index);
    EXPECT_NE(SourceFileIndex("/circuits/amp2.cir"), index);
    // The first spelling looked up is the one kept; later lookups in other spellings return the
    // same index without changing the name.
    EXPECT_STREQ(SourceFileName(index), "/Circuits/Amp.CIR");
    EXPECT_EQ(SourceFileIndex(nullptr), -1);
    EXPECT_STREQ(SourceFileName(-1), "");
    SetSourceFileProtected(index, 1);
    EXPECT_EQ(SourceFileProtected(index), 1);
    SetSourceFileProtected(123456, 1);  // outside the table: ignored
    EXPECT_EQ(SourceFileProtected(123456), 0);
}
