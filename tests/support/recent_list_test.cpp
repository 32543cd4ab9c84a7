#include "support/recent_list.h"

#include "../common/temp_dir.h"
#include "app/settings_file.h"
#include "support/allocation.h"
#include "support/section_file.h"
#include "support/value_text.h"

#include <gtest/gtest.h>

#include <iterator>

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// The names of the slots in use; "(null)" for a slot without a name.
std::vector<std::string> ListNames(const CRecentList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.count; ++i)
        names.push_back(list.names[i] ? list.names[i] : "(null)");
    return names;
}

std::string Serialized(CRecentList& list, int prefixed)
{
    std::string out;
    CSectionFile f;
    f.OpenString(&out);
    EXPECT_EQ(list.Serialize(&f, prefixed), 0);
    f.Close();
    return out;
}

// Reads the key lines of one section, as its owner would after finding the header.
void ReadSection(CRecentList& list, const std::string& lines)
{
    TempDir dir;
    WriteBytes(dir / "s.dat", "[Section]\r\n" + lines + "[Next]\r\n");
    CSectionFile f;
    ASSERT_EQ(f.OpenInput((dir / "s.dat").c_str()), 0);
    f.IsKeyLine();
    ASSERT_STREQ(f.header, "[Section]");
    EXPECT_EQ(list.Serialize(&f, 0), 0);
    EXPECT_STREQ(f.header, "[Next]");  // the next header stays for the dispatcher
    f.Close();
}

} // namespace

TEST(RecentList, AddPutsTheNameFirst)
{
    struct Case {
        int count;
        std::vector<const char*> added;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {30, {"a.cir", "B.cir", "A.CIR"}, {"A.CIR", "B.cir"}},  // the re-added name takes the new spelling
        {3, {"Z", "Y", "X", "W"}, {"W", "X", "Y"}},              // the last slot is pushed out
        {3, {"X", "Y", "Z", "y"}, {"y", "Z", "X"}},
        {3, {"X", "X", "X"}, {"X", "", ""}},
        {1, {"first", "second"}, {"second"}},
        {0, {"kept nowhere"}, {}},  // a list of length 0 keeps nothing
    };
    for (const Case& c : cases) {
        CRecentList list(c.count, "FILE_");
        for (const char* name : c.added)
            list.Add(name, 0, nullptr);
        std::vector<std::string> names = ListNames(list);
        // Slots never used may still be null; they read as empty.
        for (std::string& name : names)
            if (name == "(null)")
                name.clear();
        if (c.count > 0 && names.size() > c.names.size())
            names.resize(c.names.size());
        EXPECT_EQ(names, c.names) << c.added.front();
    }

    // The companion and the value travel with their name.
    CRecentList search(3, "SEARCH_", 50, "TYPE_", 0);
    search.Add("R1", 'N', nullptr);
    search.Add("10k", 'V', nullptr);
    search.Add("r1", 'P', nullptr);
    EXPECT_STREQ(search.names[0], "r1");
    EXPECT_EQ(search.values[0], 'P');
    EXPECT_STREQ(search.names[1], "10k");
    EXPECT_EQ(search.values[1], 'V');
    CRecentList texts(2, "Text_", 50, "Kind_", 1);
    texts.Add("one", 0, "first kind");
    texts.Add("two", 0, nullptr);
    EXPECT_STREQ(texts.companions[1], "first kind");
    EXPECT_EQ(texts.companions[0], nullptr);
}

TEST(RecentList, LengthChanges)
{
    CRecentList list(5, "FILE_");
    for (const char* name : {"e", "d", "c", "b", "a"})
        list.Add(name, 7, "companion");
    list.SetCount(2);
    EXPECT_EQ(ListNames(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.names[2], nullptr);
    EXPECT_EQ(list.companions[2], nullptr);
    EXPECT_EQ(list.values[2], 0);
    list.SetCount(4);  // the new slots are empty
    EXPECT_EQ(ListNames(list), (std::vector<std::string>{"a", "b", "(null)", "(null)"}));
    list.SetCount(0);
    list.SetCount(-3);
    EXPECT_EQ(list.count, 4);
    list.SetCount(70);
    EXPECT_EQ(list.count, 50);
    CRecentList small(20, "COMPONENT_", 10);
    EXPECT_EQ(small.count, 10);

    list.FreeAll();
    EXPECT_EQ(list.count, 50);
    EXPECT_EQ(list.names[0], nullptr);
    EXPECT_EQ(list.values[0], 7);  // values stay
    list.Add("x", 0, nullptr);
    list.Clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.keyPrefix, nullptr);
    EXPECT_EQ(Serialized(list, 0), "");  // a list without a key prefix is never saved
}

TEST(RecentList, WrittenKeys)
{
    CRecentList files(3, "FILE_");
    files.Add("/c.cir", 0, nullptr);
    files.Add("", 0, nullptr);
    files.Add("/a.cir", 0, nullptr);
    EXPECT_EQ(Serialized(files, 0), "Max=3\nFILE_1=/a.cir\nFILE_3=/c.cir\n");  // empty slots keep their numbers

    CRecentList paths(50, "Paths_");
    paths.Add("/src", 0, nullptr);
    EXPECT_EQ(Serialized(paths, 1), "Paths_Max=50\nPaths_1=/src\n");

    CRecentList search(10, "SEARCH_", 50, "TYPE_", 0);
    search.Add("R1", 0, nullptr);  // a character companion of 0 writes nothing
    search.Add("10k", 'V', nullptr);
    EXPECT_EQ(Serialized(search, 0), "Max=10\nSEARCH_1=10k\nTYPE_1=V\nSEARCH_2=R1\n");

    CRecentList texts(2, "Text_", 50, "Kind_", 1);
    texts.Add("one", 0, "");
    texts.Add("two", 0, "a kind");
    EXPECT_EQ(Serialized(texts, 0), "Max=2\nText_1=two\nKind_1=a kind\nText_2=one\n");
}

TEST(RecentList, ReadingKeyLines)
{
    struct Case {
        int count;
        std::string lines;
        int countAfter;
        std::vector<std::string> names;  // the first slots after reading
    };
    const Case cases[] = {
        {5, "MAX=70\r\n", 50, {}},
        {5, "FILE_7=x\r\n", 7, {"(null)", "(null)", "(null)", "(null)", "(null)", "(null)", "x"}},
        {5, "FILE_0=x\r\nFILE_-4=y\r\nFILE_=z\r\n", 5, {"(null)"}},
        {5, "FILE_51=x\r\n", 50, {"(null)"}},  // raised as far as it goes, the slot still beyond: ignored
        {5, "file_2 =  b c  \r\n", 5, {"(null)", "b c"}},
        {5, "Max=2\r\nFILE_1=a\r\nFILE_2=b\r\nFILE_3=c\r\n", 3, {"a", "b", "c"}},
        {5, "FILE_3=c\r\nMax=2\r\n", 2, {"(null)", "(null)"}},  // a shorter length drops the slot read before
        {5, "FILE_1=" + std::string(600, 'n') + "\r\n", 5, {std::string(600, 'n')}},
        {5, "; FILE_1=comment\r\nOTHER=1\r\nMax=0\r\n", 5, {"(null)"}},
    };
    for (const Case& c : cases) {
        CRecentList list(c.count, "FILE_");
        ReadSection(list, c.lines);
        EXPECT_EQ(list.count, c.countAfter) << c.lines;
        std::vector<std::string> names = ListNames(list);
        names.resize(c.names.size());
        EXPECT_EQ(names, c.names) << c.lines;
    }

    // Entries that the file does not name keep what they had.
    CRecentList list(3, "FILE_");
    list.Add("kept", 0, nullptr);
    ReadSection(list, "FILE_2=read\r\n");
    EXPECT_EQ(ListNames(list), (std::vector<std::string>{"kept", "read", ""}));
}

TEST(RecentList, ListsReadBackEqualAndRewriteTheSameBytes)
{
    struct Case {
        const char* prefix;
        const char* companion;
        int companionIsText;
        int count;
    };
    const Case cases[] = {
        {"FILE_", nullptr, 0, 30},
        {"SEARCH_", "TYPE_", 0, 10},
        {"Text_", "Kind_", 1, 4},
    };
    for (const Case& c : cases) {
        CRecentList written(c.count, c.prefix, 50, c.companion, c.companionIsText);
        written.Add("/home/user/old design.cir", 'N', c.companionIsText ? "a, b" : nullptr);
        written.Add("C*", 'V', nullptr);
        written.Add("=starts with equals", 'P', c.companionIsText ? "kind" : nullptr);
        const std::string first = Serialized(written, 0);

        CRecentList read(1, c.prefix, 50, c.companion, c.companionIsText);
        ReadSection(read, first);
        ASSERT_EQ(read.count, written.count) << c.prefix;
        for (int i = 0; i < 3; ++i) {
            EXPECT_STREQ(read.names[i], written.names[i]) << c.prefix << i;
            if (c.companionIsText) {
                EXPECT_STREQ(read.companions[i], written.companions[i]) << c.prefix << i;
            } else if (c.companion) {
                EXPECT_EQ(read.values[i], written.values[i]) << c.prefix << i;
            }
        }
        EXPECT_EQ(Serialized(read, 0), first) << c.prefix;
    }
}

TEST(RecentList, SectionsOfASettingsFile)
{
    CRecentList& files = RecentFiles();
    EXPECT_EQ(files.count, 30);
    EXPECT_STREQ(files.keyPrefix, "FILE_");
    int rows = 0;
    const SettingsSection* registry = SettingsSections(&rows);
    // The registry in the order of the sections of a written file; the recent files are its eighth.
    const char* const names[] = {
        "Main", "Windows Pos", "Global Settings", "Preferences", "Panels", "Tabs", "ErrorBar", "Last Loaded Files",
        "Current Files", "Palettes", "Printer", "Rainbow", "Component Palette", "Component Files", "Last Used Components", "ComponentSearch",
        "ModelSearch", "Master Style",
        "Path Groups", "ToSpice", "Ondrix", "Main Toolbar", "Cir Default ToolBar", "Txt Default ToolBar", "LBR Default ToolBar",
        "G2D Default ToolBar", "G3D Default ToolBar", "PFM Default ToolBar", "MCL Default ToolBar", "Tip", "Search Text", "Last Used Text Area Search Text",
        "Last Used Text Area Replace Text", "Last Used Schematic Search Text",
        "Last Used Schematic Replace Text", "Tool Bitmaps", "Shortcuts", "User Bitmaps", "Combinations",
        "CirInfoPage", "TxtrInfoPage", "AttSettings", "AttStimSettings", "IBIS"};
    ASSERT_EQ(rows, static_cast<int>(std::size(names)));
    for (int i = 0; i < rows; ++i) {
        EXPECT_STREQ(registry[i].name, names[i]) << i;
    }
    const SettingsSection* recent = &registry[7];
    EXPECT_STREQ(recent->name, "Last Loaded Files");

    CRecentList search(10, "SEARCH_", 50, "TYPE_", 0);
    CRecentList types(50, "Types_");
    CRecentList texts(50, "Text_");
    CRecentList paths(50, "Paths_");

    CSettingsFile f;
    ASSERT_EQ(f.OpenInput(DataFile("recent_lists.dat").c_str()), 0);
    f.IsKeyLine();
    while (f.header[0]) {
        if (strcasecmp(f.header, "[Last Loaded Files]") == 0) {
            EXPECT_EQ(recent->routine(&f), 0);
        } else if (strcasecmp(f.header, "[Last Used Schematic Search Text]") == 0) {
            EXPECT_EQ(search.Serialize(&f, 0), 0);
        } else if (strcasecmp(f.header, "[FindInFile]") == 0) {
            // The owner of several lists reads the length keys itself and hands on the others.
            while (f.IsKeyLine()) {
                char key[150];
                char value[310];
                ParseKeyValue(f.curLine, key, sizeof key, value, sizeof value);
                if (std::strcmp(key, "PATHS_MAX") == 0)
                    paths.SetCount(LeadingInt(value));
                else if (std::strcmp(key, "TEXT_MAX") == 0)
                    texts.SetCount(LeadingInt(value));
                else if (std::strcmp(key, "TYPES_MAX") == 0)
                    types.SetCount(LeadingInt(value));
                else if (!paths.ReadKey(key, value) && !texts.ReadKey(key, value))
                    types.ReadKey(key, value);
            }
        } else {
            f.SkipSection();
        }
    }
    EXPECT_EQ(f.Close(), 0);

    EXPECT_EQ(files.count, 50);  // FILE_60 raised the length as far as it goes, and was dropped
    EXPECT_STREQ(files.names[0], "/home/user/amp.cir");
    EXPECT_EQ(files.names[1], nullptr);
    EXPECT_STREQ(files.names[2], "/home/user/filter design.cir");
    EXPECT_STREQ(files.names[6], "/home/user/raised.cir");
    EXPECT_EQ(files.names[49], nullptr);

    EXPECT_EQ(ListNames(search), (std::vector<std::string>{"R1", "10k", "(null)", "(null)", "(null)", "(null)",
                                                          "(null)", "(null)", "(null)", "(null)"}));
    EXPECT_EQ(search.values[0], 'N');  // the first character of the companion
    EXPECT_EQ(search.values[1], 'V');
    EXPECT_EQ(paths.count, 2);
    EXPECT_STREQ(paths.names[1], "/lib");
    EXPECT_EQ(texts.count, 4);
    EXPECT_STREQ(texts.names[3], "raises the length");
    EXPECT_STREQ(types.names[0], "*.cir");

    files.FreeAll();
    files.SetCount(30);
    EXPECT_EQ(files.count, 30);
}

TEST(RecentList, TheSettingsFileMayAskToSkipTheSection)
{
    CRecentList& files = RecentFiles();
    files.Add("/home/user/kept.cir", 0, nullptr);

    std::string out;
    {
        CSettingsFile f;
        f.OpenString(&out);
        f.skipSections = 1;
        EXPECT_EQ(SerializeRecentFiles(&f), 0);
        f.Close();
    }
    EXPECT_EQ(out, "");

    TempDir dir;
    WriteBytes(dir / "s.dat", "[Last Loaded Files]\r\nMax=3\r\nFILE_1=/read.cir\r\n[Tip]\r\n");
    {
        CSettingsFile f;
        ASSERT_EQ(f.OpenInput((dir / "s.dat").c_str()), 0);
        f.IsKeyLine();
        f.skipSections = 1;
        EXPECT_EQ(SerializeRecentFiles(&f), 0);
        EXPECT_STREQ(f.header, "[Tip]");
        f.Close();
    }
    EXPECT_EQ(files.count, 30);
    EXPECT_STREQ(files.names[0], "/home/user/kept.cir");

    // Without the request the section is written and read as the list's own.
    {
        CSettingsFile f;
        f.OpenString(&out);
        EXPECT_EQ(SerializeRecentFiles(&f), 0);
        f.Close();
    }
    EXPECT_EQ(out, "Max=30\nFILE_1=/home/user/kept.cir\n");
    files.FreeAll();
}
