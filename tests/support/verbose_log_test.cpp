/*
 * Checks the program's log file and the command-line switches that turn it on. The fixture points
 * the root folder at a scratch folder, starts the log through Init and afterwards restores the
 * global root folder and log level, which would otherwise leak into later tests. The CommandLine
 * tests need no fixture, because they work on strings alone.
 */
#include "support/verbose_log.h"

#include "../common/temp_dir.h"
#include "app/command_line.h"
#include "platform/folders.h"
#include "support/program_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs each test with the root folder in a scratch folder and the log off afterwards.
class VerboseLogTest : public ::testing::Test {
protected:
    void SetUp() override { savedRoot_ = RootFolder(); }
    void TearDown() override
    {
        LogLevel = 0;
        SetRootFolder(savedRoot_);
    }
    // The root folder goes in as a /ROOT: switch, as a user would give it. The returned path is
    // where the log belongs, whether or not the file was created.
    std::string Init(const std::string& switches)
    {
        const std::string line = switches + " /ROOT:" + dir_.Path();
        VerboseInit(line.c_str());
        return dir_ / "Verbose.Doc";
    }
    TempDir dir_;

private:
    std::string savedRoot_;
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline splits at the line feed, so a CR LF ending leaves a CR behind.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST_F(VerboseLogTest, OffWithoutSwitchTouchesNoDisk)
{
    const std::string path = Init("\"circuit.cir\"");
    EXPECT_EQ(LogLevel, 0);
    // VerboseLog returns 0 when it writes nothing and 1 for an entry written.
    EXPECT_EQ(VerboseLog("entry %d\n", 1), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(VerboseLogTest, SwitchesSetTheLevel)
{
    struct Case {
        const char* switches;
        int level;
    };
    const Case cases[] = {
        {"/DEBUG", 1},
        {"/debug", 1},
        {"/DEBUGEND", 2},
        {"/DEBUG /DEBUGEND", 2},
        {"\"/DEBUG\"", 0},  // a quoted part is a file name, never a switch
        {"/NOLOGO", 0},
    };
    for (const Case& c : cases) {
        Init(c.switches);
        EXPECT_EQ(LogLevel, c.level) << c.switches;
    }
}

TEST_F(VerboseLogTest, HeaderAndEntriesShareOneFileInTheRootFolder)
{
    const std::string path = Init("/DEBUG");
    ASSERT_EQ(VerboseLog("first %s\n", "entry"), 1);
    ASSERT_EQ(VerboseLog("second\n"), 1);
    const std::vector<std::string> lines = Lines(ReadBytes(path));
    // Thirteen header lines, 0 to 12, and two entries.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "Verbose.Doc");
    EXPECT_EQ(lines[1].rfind("Date:", 0), 0u);
    EXPECT_EQ(lines[2].rfind("Executable date = ", 0), 0u);
    EXPECT_EQ(lines[3], ProgramNameAndVersion());
    EXPECT_EQ(lines[4], "SM_CMONITORS=0");
    EXPECT_EQ(lines[12], "DPI Y=0");
    // Entries: the local time, a blank, the text.
    EXPECT_NE(lines[13].find(" first entry"), std::string::npos);
    // " first entry" has 12 characters with its blank. Checking the tail avoids depending on the
    // time in front.
    EXPECT_EQ(lines[13].substr(lines[13].size() - 12), " first entry");
    EXPECT_EQ(lines[14].substr(lines[14].size() - 7), " second");
}

TEST_F(VerboseLogTest, RestartEmptiesTheLog)
{
    const std::string path = Init("/DEBUG");
    VerboseLog("old entry\n");
    Init("/DEBUG");
    EXPECT_EQ(ReadBytes(path).find("old entry"), std::string::npos);
}

TEST_F(VerboseLogTest, LongTextIsCutAt999Characters)
{
    const std::string path = Init("/DEBUGEND");
    const std::string longText(1500, 'x');
    VerboseLog("%s", longText.c_str());
    const std::vector<std::string> lines = Lines(ReadBytes(path));
    ASSERT_FALSE(lines.empty());
    const std::string& entry = lines.back();
    // The first blank ends the time, so what follows it is the text: 999 of the 1500 characters.
    EXPECT_EQ(entry.size() - entry.find(' ') - 1, 999u);
}

TEST(CommandLine, FileNamesAreQuotedSwitchesAreNot)
{
    // A leading slash does not make a switch, since absolute paths begin the same way. A quote
    // inside a name is dropped, as it would end the quoted part early.
    EXPECT_EQ(JoinCommandLine({"/DEBUG", "/home/u/a b.cir", "/root:/tmp/x", "x\"y.cir"}),
              "/DEBUG \"/home/u/a b.cir\" /root:/tmp/x \"xy.cir\"");
    EXPECT_TRUE(IsCommandLineSwitch("/nologo"));
    EXPECT_FALSE(IsCommandLineSwitch("/DEBUGX"));
    EXPECT_FALSE(IsCommandLineSwitch("/home/u/circuit.cir"));
}

TEST(CommandLine, FindSwitchOutsideQuotesWithValue)
{
    struct Case {
        const char* line;
        const char* name;
        int position;
        const char* value;
    };
    // In the second row the quoted part takes 9 characters and a blank follows, so the switch is
    // at 10. The last row shows that a name also matches the start of a longer switch, with the
    // rest as its value.
    const Case cases[] = {
        {"/ROOT:/tmp/r /DEBUG", "/ROOT:", 0, "/tmp/r"},
        {"\"/ROOT:x\" /root:\"/a b\"", "/ROOT:", 10, "/a b"},
        {"\"a /DEBUG b\"", "/DEBUG", -1, ""},
        {"x /DEBUGEND", "/DEBUG", 2, "END"},
    };
    for (const Case& c : cases) {
        // A failed search must empty the buffer too, hence the filler text.
        char value[64] = "unchanged";
        EXPECT_EQ(FindCommandLineSwitch(c.line, c.name, value, sizeof value), c.position) << c.line;
        EXPECT_STREQ(value, c.value) << c.line;
    }
}

} // namespace
