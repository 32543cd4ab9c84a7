// A recent-list value that holds line breaks (lone CRs of its line) is written on one line with
// blanks for its breaks, and the reader trims the blanks around a value: so it also trims the
// breaks at the ends of the value it reads, and the line written reads back as the value it was.
// Found by the settings file's fuzz harness: a recent file name cut by a zero byte after a lone CR
// ("FILE_1=/home/us\r\0..."), written as "/home/us " and read back as "/home/us".
#include "support/recent_list.h"

#include "../common/temp_dir.h"
#include "support/section_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The list read from the key lines of one section.
void ReadListSection(CRecentList& list, const std::string& lines)
{
    TempDir dir;
    WriteBytes(dir / "s.dat", "[Section]\r\n" + lines + "[Next]\r\n");
    CSectionFile f;
    ASSERT_EQ(f.OpenInput((dir / "s.dat").c_str()), 0);
    f.IsKeyLine();
    EXPECT_EQ(list.Serialize(&f, 0), 0);
    f.Close();
}

std::string Written(CRecentList& list)
{
    std::string out;
    CSectionFile f;
    f.OpenString(&out);
    EXPECT_EQ(list.Serialize(&f, 0), 0);
    f.Close();
    return out;
}

TEST(SectionKeyBreaks, ValuesWithBreaksReadBackAsWritten)
{
    struct Case {
        const char* label;
        std::string line;
        const char* written;
    };
    const Case cases[] = {
        {"a lone CR before a zero byte", std::string("FILE_1=/home/us\r\0x\r\n", 20), "FILE_1=/home/us\n"},
        {"breaks at both ends", std::string("FILE_1=\r/a b\r\0\r\n", 16), "FILE_1=/a b\n"},
        {"a break inside", "FILE_1=/a\rb\r\n", "FILE_1=/a b\n"},
        {"nothing but a break", std::string("FILE_1=\r\0\r\n", 10), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CRecentList first(4, "FILE_");
        ReadListSection(first, c.line);
        const std::string written = Written(first);
        EXPECT_EQ(written, std::string("Max=4\n") + c.written);
        CRecentList again(4, "FILE_");
        ReadListSection(again, written);
        EXPECT_EQ(Written(again), written);
    }
}

// A key whose value holds line breaks is written without the blanks that reading its line drops
// (at the ends of the value, of each of its lines, and, on one line, the breaks at its end), and
// as the key alone when nothing is left: read back and written again, it gives the same line. A
// page name "<254> a" of an older schematic file was written "Name=   a" and read back as "a".
TEST(SectionKeyBreaks, AValueWithBreaksIsWrittenAsItReadsBack)
{
    struct Case {
        int oneLine;
        int multiLine;
        const char* value;
        const char* written;
    };
    const Case cases[] = {
        {0, 0, "\r\n a", "K=a\n"},
        {0, 0, "a \r\nb \r\n", "K=a   b\n"},
        {0, 0, " \r\n ", "K\n"},
        {1, 0, " a\r\n", "K=a\n"},
        {1, 0, "\r\n a \r\n \r\n", "K=\xFE a\n"},   // a break at the start reads back as one
        {1, 0, "\r\n", "K\n"},
        {0, 1, "a \r\n b\r\n", "K=a\nK=b\n"},
        {0, 1, " \r\n", "K\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string written;
        CSectionFile out;
        out.OpenString(&written);
        out.oneLine = c.oneLine;
        EXPECT_EQ(out.WriteKey("K", c.value, c.multiLine), 0);
        out.Close();
        EXPECT_EQ(written, c.written);
        if (c.multiLine)
            continue;
        TempDir dir;
        WriteBytes(dir / "k.dat", "[Section]\r\n" + written);
        CSectionFile in;
        in.oneLine = c.oneLine;
        ASSERT_EQ(in.OpenInput((dir / "k.dat").c_str()), 0);
        in.IsKeyLine();
        ASSERT_TRUE(in.IsKeyLine());
        char* key = nullptr;
        char* value = nullptr;
        in.SplitLine(&key, &value);
        const std::string read = value;
        in.Close();
        std::string again;
        CSectionFile second;
        second.OpenString(&again);
        second.oneLine = c.oneLine;
        EXPECT_EQ(second.WriteKey("K", read.c_str(), 0), 0);
        second.Close();
        EXPECT_EQ(again, written);
    }
}

} // namespace
