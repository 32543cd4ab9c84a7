/*
 * Checks the Exchange calls of CTextFile and CSectionFile, where one call writes a variable or
 * reads it back depending on how the stream was opened. Fields are told apart by position alone,
 * so writer and reader must make the same calls in the same order; ExchangeRecord serves both
 * directions for that reason. The first test sends whole records through a string and a file and
 * back. The later ones take single field kinds and the edges: rounding, line breaks, cut fields,
 * the end of the input, a stream never opened and failing allocations.
 */
#include "support/text_file.h"

#include "../common/temp_dir.h"
#include "out_of_memory_fixture.h"
#include "platform/draw_styles.h"
#include "support/owned_string.h"
#include "support/section_file.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cstring>
#include <string>

namespace {

// Every field kind of the exchange in one record.
struct FieldRecord {
    int i = 0;
    unsigned u = 0;
    long l = 0;
    short s = 0;
    unsigned short us = 0;
    unsigned char b = 0;
    double d = 0;
    int color = 0;
    // A text read into this buffer has room for 23 characters and the terminator.
    char text[24] = {};
    // Null or a str_dup block, since the destructor hands it to str_free; the same holds for line.
    char* owned = nullptr;
    int half = 0;
    long pair[2] = {};
    long rect[4] = {};
    // Written in steps of 8, so only multiples of 8 come back unchanged.
    int grid[2] = {};
    int rounded[2] = {};
    char* line = nullptr;

    FieldRecord() = default;
    // A copy would share owned and line, and both destructors would free them.
    FieldRecord(const FieldRecord&) = delete;
    ~FieldRecord()
    {
        str_free(&owned);
        str_free(&line);
    }
};

// One routine describes the layout for both directions. The first failure is the result.
int ExchangeRecord(CTextFile& f, FieldRecord& r)
{
    int first = 0;
    // Keeps the first nonzero status but lets the later exchanges run, so one failure does not end
    // the routine.
    const auto keep = [&first](int rc) {
        if (first == 0)
            first = rc;
    };
    keep(f.ExchangeBanner("Parts"));
    keep(f.ExchangeInt(&r.i, 4));
    keep(f.ExchangeUInt(&r.u, 4));
    keep(f.ExchangeLong(&r.l, 4));
    keep(f.ExchangeShort(&r.s, 4));
    keep(f.ExchangeUShort(&r.us, 4));
    keep(f.ExchangeByte(&r.b, 4));
    keep(f.ExchangeDouble(&r.d, 4));
    // kFieldLast ends the line, so the eight numbers from i to color share one line.
    keep(f.ExchangeColor(&r.color, 4 | kFieldLast));
    keep(f.ExchangeText(r.text, sizeof r.text, kFieldLast));
    // As the last field it runs to the end of the line, so a comma inside the text survives the
    // reading.
    keep(f.ExchangeOwnedText(&r.owned, kFieldLast));
    // Writing i = 5 puts 2 on a line of its own and stores 2 in half as well; reading fills half
    // from the file.
    keep(f.ExchangeIntNL(r.i / 2, &r.half));
    // Without kFieldLast the pair leaves a comma and an open line, "1,-2,", which ExchangeNewLine
    // then ends.
    keep(f.ExchangePair(r.pair, 4));
    keep(f.ExchangeNewLine());
    // The rectangle ends its line by itself; the two grid points after it share the next one.
    keep(f.ExchangeRect(r.rect));
    keep(f.ExchangeGridPoint(r.grid, 0));
    keep(f.ExchangeGridPointRounded(r.rounded, kFieldLast));
    // Writes two empty lines, and steps over two lines when reading.
    keep(f.ExchangeSkipLines(2));
    keep(f.ExchangeLine(&r.line));
    return first;
}

void ExpectSame(const FieldRecord& a, const FieldRecord& b, const char* context)
{
    EXPECT_EQ(a.i, b.i) << context;
    EXPECT_EQ(a.u, b.u) << context;
    EXPECT_EQ(a.l, b.l) << context;
    EXPECT_EQ(a.s, b.s) << context;
    EXPECT_EQ(a.us, b.us) << context;
    EXPECT_EQ(a.b, b.b) << context;
    // The comparison is exact, so a case may only use doubles that survive being written with six
    // significant digits.
    EXPECT_EQ(a.d, b.d) << context;
    EXPECT_EQ(a.color, b.color) << context;
    EXPECT_STREQ(a.text, b.text) << context;
    // EXPECT_STREQ tells null from "", so the caller has to replace null texts before comparing.
    EXPECT_STREQ(a.owned, b.owned) << context;
    EXPECT_EQ(a.half, b.half) << context;
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(a.pair[k], b.pair[k]) << context;
        EXPECT_EQ(a.grid[k], b.grid[k]) << context;
        EXPECT_EQ(a.rounded[k], b.rounded[k]) << context;
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(a.rect[k], b.rect[k]) << context;
    EXPECT_STREQ(a.line, b.line) << context;
}

// Runs write on a stream that collects its output in a string, and closes the stream before the
// string is returned.
std::string WriteToString(const std::function<void(CTextFile&)>& write)
{
    std::string out;
    CTextFile f;
    f.OpenString(&out);
    write(f);
    EXPECT_EQ(f.Close(), 0);
    return out;
}

} // namespace

TEST(PositionalFields, RecordsReadBackIntoTheSameVariables)
{
    struct Case {
        const char* name;
        // Fills the record in place, because FieldRecord cannot be copied into the table.
        void (*fill)(FieldRecord&);
        const char* written;  // null: not compared
    };
    const Case cases[] = {
        {"typical values",
         [](FieldRecord& r) {
             r.i = 5;
             r.u = 7;
             r.l = -12;
             r.s = -3;
             // Above SHRT_MAX, so a detour through a signed short would show.
             r.us = 40000;
             r.b = 200;
             r.d = 0.1;
             r.color = static_cast<int>(PaletteColor(20));
             std::strcpy(r.text, "R1 10k");
             r.owned = str_dup("owned, with a comma");
             r.pair[0] = 1;
             r.pair[1] = -2;
             r.rect[0] = 10;
             r.rect[1] = 20;
             r.rect[2] = 30;
             r.rect[3] = 40;
             // Multiples of 8 come back exactly: 16 is written as 2, and -24 as -3.
             r.grid[0] = 16;
             r.grid[1] = -24;
             r.rounded[0] = 80;
             r.rounded[1] = -8;
             r.line = str_dup("the last line, whole");
         },
         ":**** parts ****\n5,7,-12,-3,40000,200,0.1,20\nR1 10k\nowned, with a comma\n2\n1,-2,\n10,20,30,40\n"
         "2,-3,10,-1\n\n\nthe last line, whole\n"},
        {"extreme values", [](FieldRecord& r) {
             // The limits of the integer types, to show that no digit or sign is lost on the way.
             r.i = INT_MIN;
             r.u = UINT_MAX;
             r.l = LONG_MIN;
             r.s = SHRT_MIN;
             r.us = USHRT_MAX;
             r.b = 255;
             r.d = -1.5e-300;
             r.color = static_cast<int>(kColorNone);
             std::strcpy(r.text, "");
             r.owned = str_dup("");
             r.rect[3] = LONG_MAX;
             r.grid[0] = -8 * 1000;
             r.line = str_dup("");
         },
         nullptr},
        {"colour codes keep their meaning", [](FieldRecord& r) {
             r.color = static_cast<int>(kColorDefault);
             // Six digits, the most that are written without loss. owned stays null here, like
             // line.
             r.d = 123456;
             r.line = nullptr;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir / "record.txt";
        FieldRecord written;
        c.fill(written);
        std::string text;
        {
            // The record is written twice, to a string for comparing the text and to a file for
            // reading back.
            CTextFile f;
            f.OpenString(&text);
            EXPECT_EQ(ExchangeRecord(f, written), 0) << c.name;
            f.Close();
        }
        if (c.written) {
            EXPECT_EQ(text, c.written) << c.name;
        }
        // half was never filled by the case, so writing must have set it.
        EXPECT_EQ(written.half, written.i / 2) << c.name;

        {
            CTextFile f;
            ASSERT_EQ(f.OpenOutput(path.c_str()), 0);
            ExchangeRecord(f, written);
            ASSERT_EQ(f.Close(), 0);
        }
        FieldRecord read;
        {
            CTextFile f;
            ASSERT_EQ(f.OpenInput(path.c_str()), 0);
            EXPECT_EQ(ExchangeRecord(f, read), 0) << c.name;
            f.Close();
        }
        // A null text is written as an empty field or line and reads back as the empty text.
        if (!written.owned)
            written.owned = str_dup("");
        if (!written.line)
            written.line = str_dup("");
        ExpectSame(read, written, c.name);

        // Writing the record just read must give the same text, which also covers the form of each
        // field.
        std::string again;
        {
            CTextFile f;
            f.OpenString(&again);
            ExchangeRecord(f, read);
            f.Close();
        }
        EXPECT_EQ(again, text) << c.name;
    }
}

TEST(PositionalFields, DoublesKeepSixSignificantDigits)
{
    // readBack is the value of the shortened text, not the original: 1234567 is written as
    // 1.23457e+06 and returns as 1234570.
    struct Case {
        double value;
        const char* text;
        double readBack;
    };
    const Case cases[] = {
        {3.14159265358979, "3.14159", 3.14159}, {1234567.0, "1.23457e+06", 1234570.0},
        {0.1, "0.1", 0.1},                      {-2.5e-12, "-2.5e-12", -2.5e-12},
        {100, "100", 100},
    };
    for (const Case& c : cases) {
        double value = c.value;
        const std::string text = WriteToString([&](CTextFile& f) { f.ExchangeDouble(&value, kFieldLast); });
        EXPECT_EQ(text, std::string(c.text) + "\n");
        TempDir dir;
        WriteBytes(dir / "d.txt", text);
        CTextFile f;
        ASSERT_EQ(f.OpenInput((dir / "d.txt").c_str()), 0);
        double read = 0;
        EXPECT_EQ(f.ExchangeDouble(&read, 0), 0);
        // An exact comparison works because the literal and the text in the file name the same
        // decimal number.
        EXPECT_EQ(read, c.readBack) << c.text;
    }
}

TEST(PositionalFields, GridPointsTruncatedOrRounded)
{
    struct Case {
        // Truncation divides by 8 toward zero: 13 gives 1 and -13 gives -1. The rounded form goes
        // up from a remainder of 4, so 12 gives 2 but 11 gives 1; the negative values here come
        // out as in the truncated form.
        int point[2];
        const char* truncated;
        const char* rounded;
        int readBack[2];  // of the truncated form
    };
    const Case cases[] = {
        {{13, -13}, "1,-1\n", "2,-1\n", {8, -8}},
        {{12, 11}, "1,1\n", "2,1\n", {8, 8}},
        {{-12, 4}, "-1,0\n", "-1,1\n", {-8, 0}},
        {{7, -7}, "0,0\n", "1,0\n", {0, 0}},
    };
    for (const Case& c : cases) {
        int point[2] = {c.point[0], c.point[1]};
        const std::string truncated = WriteToString([&](CTextFile& f) { f.ExchangeGridPoint(point, kFieldLast); });
        EXPECT_EQ(truncated, c.truncated);
        // Uses the same point again, so the first write must not have changed it: a 13 turned into
        // 8 would give 1 here, not 2.
        EXPECT_EQ(WriteToString([&](CTextFile& f) { f.ExchangeGridPointRounded(point, kFieldLast); }), c.rounded);
        TempDir dir;
        WriteBytes(dir / "p.txt", truncated);
        CTextFile f;
        ASSERT_EQ(f.OpenInput((dir / "p.txt").c_str()), 0);
        // 99 is no expected result, so a coordinate read as 0 can be told from one never set.
        int read[2] = {99, 99};
        EXPECT_EQ(f.ExchangeGridPoint(read, kFieldLast), 0);
        // Reading multiplies by 8, so 13 comes back as 8 and the remainder is lost.
        EXPECT_EQ(read[0], c.readBack[0]);
        EXPECT_EQ(read[1], c.readBack[1]);
    }
}

TEST(PositionalFields, BannersMustMatchExactly)
{
    // The name is put in lower case before it is written.
    EXPECT_EQ(WriteToString([](CTextFile& f) { f.ExchangeBanner("Wire List"); }), ":**** wire list ****\n");
    struct Case {
        // When reading, the given name is lowered but the line of the file is taken as it stands,
        // so "PARTS" finds ":**** parts ****" and not the reverse. An empty input counts as a bad
        // format, not as the end of the input.
        const char* fileText;
        const char* name;
        int result;
    };
    const Case cases[] = {
        {":**** parts ****\r\n", "Parts", 0},
        {":**** parts ****\r\n", "PARTS", 0},
        {":**** PARTS ****\r\n", "parts", kStatusBadFormat},  // another case in the file
        {":**** wires ****\r\n", "parts", kStatusBadFormat},
        {":**** parts ****  \r\n", "parts", 0},                // trailing blanks are not part of a line
        {":**** parts", "parts", kStatusBadFormat},
        {"", "parts", kStatusBadFormat},                        // nothing left to read
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteBytes(dir / "b.txt", c.fileText);
        CTextFile f;
        ASSERT_EQ(f.OpenInput((dir / "b.txt").c_str()), 0);
        EXPECT_EQ(f.ExchangeBanner(c.name), c.result) << c.fileText;
    }
}

TEST(PositionalFields, WholeLinesInBothOptions)
{
    struct Case {
        // With 0, each CR and each LF becomes a blank, so CR LF leaves two. With 1, each CR LF
        // becomes one \xFE byte and is turned back when read; a break at the very end is not
        // restored.
        int oneLine;
        const char* text;
        const char* written;
        const char* readBack;
    };
    const Case cases[] = {
        {0, "first\r\nsecond", "first  second\n", "first  second"},
        {0, "lone\nLF", "lone LF\n", "lone LF"},
        {1, "first\r\n\r\nthird", "first\xFE\xFEthird\n", "first\r\n\r\nthird"},
        {1, "ends in a break\r\n", "ends in a break\xFE\n", "ends in a break"},
        {0, "trailing blanks   ", "trailing blanks   \n", "trailing blanks"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir / "l.txt";
        {
            // The scope closes the written file before its bytes are compared and read again.
            CSectionFile f;
            f.oneLine = c.oneLine;
            // Binary mode keeps the C library from translating the line end, so the bytes can be
            // compared directly.
            ASSERT_EQ(f.OpenWrite(path.c_str(), "wb"), 0);
            char* text = str_dup(c.text);
            f.ExchangeLine(&text);
            str_free(&text);
            ASSERT_EQ(f.Close(), 0);
        }
        EXPECT_EQ(ReadBytes(path), c.written) << c.text;
        CSectionFile f;
        f.oneLine = c.oneLine;
        ASSERT_EQ(f.OpenInput(path.c_str()), 0);
        char* read = str_dup("old");
        EXPECT_EQ(f.ExchangeLine(&read), 0);
        EXPECT_STREQ(read, c.readBack) << c.text;
        // At the end of the input a whole line becomes the empty text, unlike a field, whose
        // variable keeps its value.
        EXPECT_EQ(f.ExchangeLine(&read), kStatusEndOfInput);
        EXPECT_STREQ(read, "");
        str_free(&read);
    }
}

TEST(PositionalFields, LongLinesGrowTheirBlock)
{
    const std::string line(1000, 'x');
    TempDir dir;
    // Trailing blanks go, but a CR without LF does not end the line.
    WriteBytes(dir / "long.txt", line + "   \r\nlone\rCR inside\n");
    CTextFile f;
    ASSERT_EQ(f.OpenInput((dir / "long.txt").c_str()), 0);
    char* text = nullptr;
    EXPECT_EQ(f.ExchangeLine(&text), 0);
    EXPECT_EQ(std::string(text), line);
    // Shrunk to the line (the C library may round a block up by a few bytes).
    EXPECT_GE(str_msize(text), line.size() + 1);
    EXPECT_LT(str_msize(text), line.size() + 1 + 32);
    // text still holds the first line, which the second read replaces.
    EXPECT_EQ(f.ExchangeLine(&text), 0);
    EXPECT_STREQ(text, "lone\rCR inside");
    // Two lines were read; the CR inside the second did not add a third.
    EXPECT_EQ(f.lineNumber, 2);
    str_free(&text);
}

TEST(PositionalFields, FieldsOfAnOldFile)
{
    CTextFile f;
    ASSERT_EQ(f.OpenInput(DataFile("old_record.txt").c_str()), 0);
    EXPECT_EQ(f.ExchangeBanner("parts"), 0);

    int count = 0;
    double value = 0;
    // Room for nine characters and the terminator, which the cut text further down fills exactly.
    char text[10] = {};
    EXPECT_EQ(f.ExchangeInt(&count, 4), 0);
    EXPECT_EQ(f.lineNumber, 1);  // a field that ends at a comma keeps the line
    EXPECT_EQ(f.ExchangeDouble(&value, 4), 0);
    EXPECT_EQ(f.ExchangeText(text, sizeof text, kFieldLast), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(value, 0.1);
    EXPECT_STREQ(text, "abc");  // trailing blanks removed
    EXPECT_EQ(f.lineNumber, 2);

    long pair[2] = {};
    EXPECT_EQ(f.ExchangePair(pair, kFieldLast), 0);  // a line that ends in LF alone
    EXPECT_EQ(pair[0], -7);
    EXPECT_EQ(pair[1], 2);  // "2.5e3" read as an integer

    // A field longer than 90 characters is cut, and the field after it is still the next field.
    unsigned big = 0;
    int after = 0;
    EXPECT_EQ(f.ExchangeUInt(&big, 4), 0);
    EXPECT_EQ(big, UINT_MAX);
    EXPECT_EQ(f.ExchangeInt(&after, kFieldLast), 0);
    EXPECT_EQ(after, 42);

    // A text cut to its buffer drops the rest of its line.
    EXPECT_EQ(f.ExchangeText(text, sizeof text, kFieldLast), 0);
    EXPECT_STREQ(text, "a text lo");
    char* owned = nullptr;
    EXPECT_EQ(f.ExchangeOwnedText(&owned, kFieldLast), 0);
    EXPECT_STREQ(owned, "next line");

    long rect[4] = {};
    EXPECT_EQ(f.ExchangeRect(rect), 0);
    EXPECT_EQ(rect[3], 4);
    // One line each for the banner, the three fields, the pair, the two numbers, the cut text, the
    // owned text and the rectangle.
    EXPECT_EQ(f.lineNumber, 7);

    // At the end of the input each read says so and leaves its variable alone.
    count = 33;
    EXPECT_EQ(f.ExchangeInt(&count, 0), kStatusEndOfInput);
    EXPECT_EQ(count, 33);
    EXPECT_EQ(f.ExchangeText(text, sizeof text, 0), kStatusEndOfInput);
    EXPECT_STREQ(text, "a text lo");
    EXPECT_EQ(f.ExchangeOwnedText(&owned, 0), 0);  // never reports a failure
    EXPECT_STREQ(owned, "next line");
    EXPECT_EQ(f.ExchangeNewLine(), kStatusEndOfInput);
    str_free(&owned);
}

TEST(PositionalFields, NarrowFieldsKeepTheLowBits)
{
    TempDir dir;
    // Values too wide for their type wrap: 70000 - 65536 = 4464 and 300 - 256 = 44, while -1 sets
    // all bits of the unsigned fields.
    WriteBytes(dir / "n.txt", "70000,-1,300,-1,abc,\r\n");
    CTextFile f;
    ASSERT_EQ(f.OpenInput((dir / "n.txt").c_str()), 0);
    short s = 0;
    unsigned short us = 0;
    unsigned char b = 0;
    unsigned u = 0;
    // Starts at 9 so that the 0 read from "abc" shows as a stored value.
    int i = 9;
    f.ExchangeShort(&s, 0);
    f.ExchangeUShort(&us, 0);
    f.ExchangeByte(&b, 0);
    f.ExchangeUInt(&u, 0);
    f.ExchangeInt(&i, 0);
    EXPECT_EQ(s, 4464);
    EXPECT_EQ(us, 65535);
    EXPECT_EQ(b, 44);
    EXPECT_EQ(u, UINT_MAX);
    EXPECT_EQ(i, 0);  // no number
    // The comma after abc left the line open, so the first skip ends that line and the second
    // finds nothing.
    EXPECT_EQ(f.ExchangeSkipLines(1), 0);
    EXPECT_EQ(f.ExchangeSkipLines(1), kStatusEndOfInput);
}

TEST(PositionalFields, NothingHappensOnAClosedStream)
{
    CTextFile f;
    int value = 4;
    char* text = str_dup("kept");
    // The stream was never opened, so a result of 0 does not prove that a value was read.
    EXPECT_EQ(f.ExchangeInt(&value, 0), 0);
    EXPECT_EQ(f.ExchangeLine(&text), 0);
    EXPECT_EQ(value, 4);
    EXPECT_STREQ(text, "kept");
    str_free(&text);
}

TEST_F(OutOfMemoryTest, ALineWithoutMemoryIsFreed)
{
    TempDir dir;
    WriteBytes(dir / "m.txt", std::string(500, 'y') + "\n");
    // With 0 the first allocation fails; with 1 it succeeds and the growing for the 500 characters
    // fails.
    for (int pass : {0, 1}) {
        CTextFile f;
        ASSERT_EQ(f.OpenInput((dir / "m.txt").c_str()), 0);
        // Allocated before the failures start, so it neither fails nor counts as one of the passed
        // allocations.
        char* text = str_dup("old");
        FailAllocations(pass);  // the first block, or the growing of a line past 100 bytes
        EXPECT_EQ(f.ExchangeLine(&text), kStatusOutOfMemory) << pass;
        // The next round needs working allocations again for its own setup.
        StopFailing();
        // The old text and the partly read line are both gone, so nothing is left to free here.
        EXPECT_EQ(text, nullptr) << pass;
    }
}
