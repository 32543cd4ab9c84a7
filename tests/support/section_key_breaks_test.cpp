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

} // namespace
