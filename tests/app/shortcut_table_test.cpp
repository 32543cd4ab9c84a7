// The command table's keys and pictures without any window: the default keys, the key texts, the
// page's edits, the user images and their overrides, and the "Shortcuts", "User Bitmaps" and
// "Tool Bitmaps" sections written and read back.
#include "app/settings_file.h"
#include "app/shortcut_table.h"
#include "../common/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace shortcut_table_test {

namespace fs = std::filesystem;

size_t Row(const char* name)
{
    const int row = FindShortcutRow(name);
    EXPECT_GE(row, 0) << name;
    return static_cast<size_t>(row < 0 ? 0 : row);
}

class ShortcutTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               TestFolderName("shortcut_table_");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ResetShortcutsToDefault();
        Shortcuts().userImages.clear();
    }
    void TearDown() override
    {
        ResetShortcutsToDefault();
        Shortcuts().userImages.clear();
        Shortcuts() = CShortcutState{};
        fs::remove_all(dir_);
    }
    // Writes one section with its routine; the text of the file.
    std::string WriteSection(const char* name, int (*routine)(CSettingsFile*))
    {
        const std::string path = (dir_ / "out.dat").string();
        CSettingsFile file;
        EXPECT_EQ(file.OpenOutput(path.c_str()), 0);
        file.WriteSection(name);
        EXPECT_EQ(routine(&file), 0);
        file.Close();
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Reads a section's text with its routine, as a settings file of that format version.
    void ReadSection(const std::string& text, int (*routine)(CSettingsFile*), uint32_t version = 0)
    {
        const std::string path = (dir_ / "in.dat").string();
        std::ofstream(path, std::ios::binary) << text;
        CSettingsFile file;
        ASSERT_EQ(file.OpenInput(path.c_str()), 0);
        file.version = version;
        file.ReadLine();
        EXPECT_EQ(routine(&file), 0);
        file.Close();
    }
    fs::path dir_;
};

TEST_F(ShortcutTableTest, DefaultKeysAndScopesAreThoseOfTheTable)
{
    // Key codes: the virtual key in the low byte, 0x100 Shift, 0x200 Ctrl, 0x400 Alt, 0x800 extended.
    const struct {
        const char* name;
        int id;
        unsigned scope;
        int key1;
        int key2;
    } cases[] = {
        {"NEW", 11400, 0x1, 0x200 | 'N', 0},
        {"UNDO", 57643, 0xa000, 0x200 | 'Z', 0x400 | 0x08},
        {"COPY", 57634, 0xa000, 0x200 | 'C', 0x200 | 0x800 | 0x2D},
        {"PASTE", 57637, 0xa000, 0x200 | 'V', 0x100 | 0x800 | 0x2D},
        {"CLEAR", 57632, 0xa000, 0x800 | 0x2E, 0},
        {"PROPERTY", 15678, 0x1080802, 0x79, 0},
        {"ZOOMIN", 17504, 0x9014, 0x200 | 0x6B, 0},
        {"TOP", 18686, 0x8, 0x400 | 0x800 | 0x24, 0},
        {"START", 16068, 0x400001, 0x71, 0},
        {"LIMITS", 16071, 0x1, 0x78, 0},
        {"PRINTWINDOW", 1122, 0x200, 0x300 | 'W', 0},
        {"PROBE TRANSIENT", 17625, 0x1, 0x600 | '1', 0},
        {"AUTOSCALE", 17172, 0x21000, 0x75, 0},
        {"TOGGLEMODE", 17672, 0x9504, 0x20, 0},
        {"GOTOBRACE", 0, 0x8000000, 0x200 | 0xDD, 0},    // a command of a window still to come
        {"FILESAVEAS", 57604, 0x1, 0, 0},                 // no default key: the frame's table
    };
    for (const auto& c : cases) {
        const size_t row = Row(c.name);
        EXPECT_EQ(kShortcutRows[row].id, c.id) << c.name;
        EXPECT_EQ(kShortcutRows[row].scope, c.scope) << c.name;
        EXPECT_EQ(Shortcuts().key1[row], c.key1) << c.name;
        EXPECT_EQ(Shortcuts().key2[row], c.key2) << c.name;
        if (c.id) {
            EXPECT_EQ(FindCommandRow(c.id), static_cast<int>(row)) << c.name;
        }
    }
    EXPECT_EQ(FindCommandRow(0), -1);
    EXPECT_EQ(FindShortcutRow("new"), FindShortcutRow("NEW"));
    EXPECT_EQ(FindShortcutRow("NOSUCHCOMMAND"), -1);
    // Every listed name once; the fixed and alias rows are found by no name.
    for (size_t i = 0; i < kShortcutRowCount; ++i)
        EXPECT_EQ(FindShortcutRow(kShortcutRows[i].name), IsListedRow(i) ? static_cast<int>(i) : -1)
            << kShortcutRows[i].name;
    EXPECT_LT(kShortcutRowCount, static_cast<size_t>(kUserImageBase));
}

// The fixed keys (the views' own: arrows, Enter, Page Up, ...) and the alias rows are neither
// listed, nor saved, nor changed: a key cannot be assigned to them or removed from them, a
// "Shortcuts" line cannot reach them. An alias row's key text is its target's, whatever the target
// has; a fixed key's text is its own.
// Two commands of the program with one default key in a window group they share would make the
// key ambiguous there (neither runs): no such pair, but the two worst-case commands, whose Alt+6 is
// never enabled twice (DC OP Worst Case wants no analysis window, Worst Case one).
TEST_F(ShortcutTableTest, NoDefaultKeyRunsTwoCommandsInOneWindowGroup)
{
    constexpr unsigned kMarks = kScopeFixed | kScopeAlias | kScopeNoKeyText;
    const auto exclusive = [](const CShortcutRow& a, const CShortcutRow& b) {
        return (a.id == 16903 && b.id == 16902) || (a.id == 16902 && b.id == 16903);
    };
    for (size_t a = 0; a < kShortcutRowCount; ++a) {
        const CShortcutRow& first = kShortcutRows[a];
        if (first.id == 0 || (first.scope & (kScopeFixed | kScopeAlias)))
            continue;
        for (size_t b = a + 1; b < kShortcutRowCount; ++b) {
            const CShortcutRow& second = kShortcutRows[b];
            if (second.id == 0 || second.id == first.id || (second.scope & (kScopeFixed | kScopeAlias)))
                continue;
            if (!(first.scope & second.scope & ~kMarks) || exclusive(first, second))
                continue;
            for (const int key : {first.default1, first.default2}) {
                if (key != 0 && (key == second.default1 || key == second.default2)) {
                    ADD_FAILURE() << first.name << " and " << second.name << " share the key " << key;
                }
            }
        }
    }
}

TEST_F(ShortcutTableTest, FixedKeysStayAndAliasRowsUseTheirTargetsKeys)
{
    const struct {
        int id;
        int key;
        const char* text;
    } fixedKeys[] = {
        {17642, 0xa24, "Ctrl+Home"}, {16067, 0x13, "Pause"},      {17654, 0x0d, "Enter"},
        {760, 0x825, "Left"},        {17650, 0x821, "Page Up"},   {17652, 0xc21, "Alt+Page Up"},
        {17313, 0x245, "Ctrl+E"},    {19595, 0x709, "Ctrl+Shift+Alt+Tab"},
    };
    for (const auto& f : fixedKeys) {
        SCOPED_TRACE(f.id);
        const int row = FindCommandRow(f.id);
        ASSERT_GE(row, 0);
        EXPECT_FALSE(IsListedRow(static_cast<size_t>(row)));
        EXPECT_TRUE(kShortcutRows[row].scope & kScopeFixed);
        EXPECT_EQ(Shortcuts().key1[static_cast<size_t>(row)], f.key);
        EXPECT_EQ(GetShortcutText(f.id, 0), f.text);
        EXPECT_FALSE(AssignKey(static_cast<size_t>(row), 0x200 | 'J'));
        RemoveKey(static_cast<size_t>(row), 0);
        EXPECT_EQ(Shortcuts().key1[static_cast<size_t>(row)], f.key);
        EXPECT_EQ(Shortcuts().key2[static_cast<size_t>(row)], 0);
    }
    // Alias rows: the Slider button uses "SLIDERADD"'s keys, the Measure button "DM_LAST"'s, the
    // Grid button "GRID_NORMAL"'s, the Graphics button "LINE"'s.
    const struct {
        int alias;
        const char* target;
    } aliases[] = {{14669, "SLIDERADD"}, {17410, "DM_LAST"}, {17420, "GRID_NORMAL"}, {17586, "LINE"}};
    for (const auto& a : aliases) {
        SCOPED_TRACE(a.target);
        const int row = FindCommandRow(a.alias);
        ASSERT_GE(row, 0);
        EXPECT_FALSE(IsListedRow(static_cast<size_t>(row)));
        const size_t target = Row(a.target);
        EXPECT_EQ(KeysRow(static_cast<size_t>(row)), static_cast<int>(target));
        EXPECT_EQ(GetShortcutText(a.alias, 0), "");
        ASSERT_TRUE(AssignKey(target, 0x600 | 'S'));
        EXPECT_EQ(GetShortcutText(a.alias, kHotKeyParens), "(Ctrl+Alt+S)");
        EXPECT_EQ(GetShortcutText(a.alias, 0), GetShortcutText(kShortcutRows[target].id, 0));
        // The alias row's own keys are never set.
        EXPECT_FALSE(AssignKey(static_cast<size_t>(row), 0x200 | 'J'));
        EXPECT_EQ(Shortcuts().key1[static_cast<size_t>(row)], 0);
        RemoveKey(target, 0);
        EXPECT_EQ(GetShortcutText(a.alias, 0), "");
    }
    // Nothing of them in the section, and a line named like a tool-bar alias sets nothing.
    Shortcuts().key1[static_cast<size_t>(FindCommandRow(17642))] = 0x200 | 'Q';
    const std::string text = WriteSection("Shortcuts", ExchangeShortcuts);
    EXPECT_EQ(text.find("Ctrl+Q"), std::string::npos) << text;
    EXPECT_EQ(text.find("=0 ;"), std::string::npos) << text;
    ReadSection("[Shortcuts]\r\nSLIDERPOPDOWN=1107 ; Ctrl+S\r\n", ExchangeShortcuts);
    EXPECT_EQ(Shortcuts().key1[static_cast<size_t>(FindCommandRow(14669))], 0);
}

TEST_F(ShortcutTableTest, KeyTextsUseTheFixedNames)
{
    const struct {
        int key;
        int flags;
        const char* text;
    } cases[] = {
        {0, 0, ""},
        {0x200 | 0x800 | 0x21, 0, "Ctrl+Page Up"},
        {0x200 | 0x800 | 0x21, kHotKeySpaced, "Ctrl + Page Up"},
        {0x700 | 'C', 0, "Ctrl+Shift+Alt+C"},
        {0x400 | 0x08, kHotKeyParens, "(Alt+Backspace)"},
        {0x200 | 0x6B, kHotKeyTab, "\tCtrl+Num +"},
        {0x6D, 0, "Num -"},
        {0x13, 0, "Pause"},
        {0x100 | 0x72, 0, "Shift+F3"},
        {0x61, 0, "Num 1"},
        {0x200 | 0xDD, 0, "Ctrl+]"},
        {0x1B, 0, "Esc"},
        {0x0D, 0, "Enter"},
        {0x14, 0, "Caps Lock"},
        {0x91, 0, "Scroll Lock"},
        {0x6E, 0, "Num Del"},
        {0x2E, 0, "Delete"},
        {0x20, 0, "Space"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatHotKey(c.key, c.flags), c.text) << c.key;
    EXPECT_EQ(GetShortcutText(11400, 0), "Ctrl+N");
    EXPECT_EQ(GetShortcutText(57604, 0), "");   // Save As has no key
    EXPECT_EQ(GetShortcutText(12345, 0), "");   // no such command
}

TEST_F(ShortcutTableTest, AssignFillsTheFirstFreeKeyAndRemoveMovesTheSecondUp)
{
    const size_t copy = Row("COPY");
    // A third key changes nothing.
    EXPECT_FALSE(AssignKey(copy, 0x600 | 'K'));
    EXPECT_EQ(Shortcuts().key1[copy], 0x200 | 'C');
    EXPECT_EQ(Shortcuts().key2[copy], 0xA2D);
    // Removing the first key of Copy leaves Ctrl+Insert as its first key.
    RemoveKey(copy, 0);
    EXPECT_EQ(Shortcuts().key1[copy], 0xA2D);
    EXPECT_EQ(Shortcuts().key2[copy], 0);
    EXPECT_TRUE(AssignKey(copy, 0x600 | 'K'));
    EXPECT_EQ(Shortcuts().key2[copy], 0x600 | 'K');
    RemoveKey(copy, 1);
    EXPECT_EQ(Shortcuts().key1[copy], 0xA2D);
    EXPECT_EQ(Shortcuts().key2[copy], 0);

    const size_t saveAs = Row("FILESAVEAS");
    EXPECT_TRUE(AssignKey(saveAs, 0x300 | 'S'));
    EXPECT_EQ(Shortcuts().key1[saveAs], 0x300 | 'S');
    EXPECT_FALSE(AssignKey(saveAs, 0));   // no key in the control
    // The keys are compared without the extended bit.
    EXPECT_TRUE(RowHasKey(copy, 0x22D));
    EXPECT_FALSE(RowHasKey(copy, 0x12D));
    ResetShortcutsToDefault();
    EXPECT_EQ(Shortcuts().key1[copy], 0x200 | 'C');
    EXPECT_EQ(Shortcuts().key1[saveAs], 0);
}

TEST_F(ShortcutTableTest, ShortcutsSectionKeepsOnlyWhatDiffersFromTheDefaults)
{
    EXPECT_EQ(WriteSection("Shortcuts", ExchangeShortcuts), "[Shortcuts]\r\n");
    // The default first key of New removed, Save As given Ctrl+Shift+S, Undo's second key changed.
    RemoveKey(Row("NEW"), 0);
    AssignKey(Row("FILESAVEAS"), 0x300 | 'S');
    Shortcuts().key2[Row("UNDO")] = 0x600 | 'U';
    const std::string text = WriteSection("Shortcuts", ExchangeShortcuts);
    EXPECT_EQ(text, "[Shortcuts]\r\nNEW=0 ; \r\nFILESAVEAS=851 ; Ctrl+Shift+S\r\nUNDO.2=1621 ; Ctrl+Alt+U\r\n");

    ResetShortcutsToDefault();
    ReadSection(text, ExchangeShortcuts);
    EXPECT_EQ(Shortcuts().key1[Row("NEW")], 0);
    EXPECT_EQ(Shortcuts().key1[Row("FILESAVEAS")], 0x353);
    EXPECT_EQ(Shortcuts().key1[Row("UNDO")], 0x25A);
    EXPECT_EQ(Shortcuts().key2[Row("UNDO")], 0x655);
}

TEST_F(ShortcutTableTest, ShortcutsSectionReadsItsKeys)
{
    const struct {
        const char* line;
        const char* name;
        int key1;
        int key2;
    } cases[] = {
        {"UNDO.2=1032 ; Alt+Backspace", "UNDO", 0x25A, 0x408},
        {"PEPLACE=585 ; Ctrl+I", "REPLACE", 0x249, 0},   // the old spelling
        {"replace = 585", "REPLACE", 0x249, 0},
        {"NEW=0 ; ", "NEW", 0, 0},
        {"NEW.2=1102", "NEW", 0x24E, 0x44E},
        {"NOSUCH=585", "NEW", 0x24E, 0},   // unknown names are ignored
        {".2=585", "NEW", 0x24E, 0},
    };
    for (const auto& c : cases) {
        ResetShortcutsToDefault();
        ReadSection(std::string("[Shortcuts]\n") + c.line + "\n", ExchangeShortcuts);
        EXPECT_EQ(Shortcuts().key1[Row(c.name)], c.key1) << c.line;
        EXPECT_EQ(Shortcuts().key2[Row(c.name)], c.key2) << c.line;
    }
}

TEST_F(ShortcutTableTest, UserBitmapsSectionNamesARowOrAUserImage)
{
    AddUserImage(EmptyButtonImage());
    AddUserImage(EmptyButtonImage());
    Shortcuts().imageOverride[Row("NEW")] = static_cast<int>(Row("OPENFILE"));
    Shortcuts().imageOverride[Row("CASCADE")] = kUserImageBase + 1;
    const std::string text = WriteSection("User Bitmaps", ExchangeUserBitmaps);
    EXPECT_EQ(text, "[User Bitmaps]\r\nNEW=OPENFILE\r\nCASCADE=1\r\n");
    ResetShortcutsToDefault();
    ReadSection(text, ExchangeUserBitmaps);
    EXPECT_EQ(Shortcuts().imageOverride[Row("NEW")], static_cast<int>(Row("OPENFILE")));
    EXPECT_EQ(Shortcuts().imageOverride[Row("CASCADE")], kUserImageBase + 1);

    // A user image that does not exist, or a name of no row, leaves no override after validation.
    ResetShortcutsToDefault();
    ReadSection("[User Bitmaps]\nNEW=2\nTILEV=1\nCUT=NOSUCHROW\nNOSUCH=0\n", ExchangeUserBitmaps);
    EXPECT_EQ(Shortcuts().imageOverride[Row("NEW")], kUserImageBase + 2);
    ValidateImageOverrides();
    EXPECT_EQ(Shortcuts().imageOverride[Row("NEW")], kNoOverride);   // its number equals the count
    EXPECT_EQ(Shortcuts().imageOverride[Row("TILEV")], kUserImageBase + 1);
    EXPECT_EQ(Shortcuts().imageOverride[Row("CUT")], kNoOverride);
}

TEST_F(ShortcutTableTest, DeletingAUserImageMendsTheOverrides)
{
    for (int i = 0; i < 4; ++i)
        AddUserImage(EmptyButtonImage());
    Shortcuts().userImages[2][0] = 0x0000FF;
    const size_t rows[] = {Row("NEW"), Row("CUT"), Row("COPY"), Row("PASTE")};
    Shortcuts().imageOverride[rows[0]] = 624;
    Shortcuts().imageOverride[rows[1]] = 625;
    Shortcuts().imageOverride[rows[2]] = 626;
    Shortcuts().imageOverride[rows[3]] = 627;
    DeleteUserImage(625);
    EXPECT_EQ(Shortcuts().imageOverride[rows[0]], 624);
    EXPECT_EQ(Shortcuts().imageOverride[rows[1]], kNoOverride);
    EXPECT_EQ(Shortcuts().imageOverride[rows[2]], 625);
    EXPECT_EQ(Shortcuts().imageOverride[rows[3]], 626);
    ASSERT_EQ(Shortcuts().userImages.size(), 3u);
    EXPECT_EQ(Shortcuts().userImages[1][0], 0x0000FFu);   // the third image moved down
    DeleteUserImage(10);   // a command's own picture: nothing
    DeleteUserImage(627);  // past the last: nothing
    EXPECT_EQ(Shortcuts().userImages.size(), 3u);
}

TEST_F(ShortcutTableTest, ToolBitmapsSectionKeepsTheUserImagesCells)
{
    CButtonImage image = EmptyButtonImage();
    for (int c = 0; c < kImageCols; ++c)
        image[static_cast<size_t>(c)] = 0x0000FF;   // row 0 all red
    image[static_cast<size_t>(kImageCols + 1)] = 0;          // row 1: cell 1 black
    image[static_cast<size_t>(kImageCols + 2)] = 0x00FF00;   // and cell 2 green
    AddUserImage(EmptyButtonImage());   // an empty one writes nothing
    AddUserImage(image);
    const std::string text = WriteSection("Tool Bitmaps", ExchangeToolBitmaps);
    EXPECT_NE(text.find("BITMAP_COLS=16\r\nBITMAP_ROWS=15\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("BITMAP_USER_DATA_1_"), std::string::npos) << text;
    EXPECT_NE(text.find("BITMAP_USER_DATA_2_0=#FF0000\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BITMAP_USER_DATA_2_1=T,0,#00FF00,T,T,T,T,T,T,T,T,T,T,T,T,T\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BITMAP_USER_DATA_2_14=T\r\n"), std::string::npos) << text;

    Shortcuts().userImages.clear();
    ReadSection(text, ExchangeToolBitmaps);
    ASSERT_EQ(Shortcuts().userImages.size(), 2u);
    EXPECT_EQ(Shortcuts().userImages[0], EmptyButtonImage());
    EXPECT_EQ(Shortcuts().userImages[1], image);

    // Image 25 from a file with no user images: 24 empty ones before it; 255 is red.
    Shortcuts().userImages.clear();
    ReadSection("[Tool Bitmaps]\nBITMAP_USER_DATA_25_0=255\nBITMAP_USER_DATA_0_0=255\nBITMAP_USER_DATA_3_15=255\n",
                ExchangeToolBitmaps);
    ASSERT_EQ(Shortcuts().userImages.size(), 25u);
    EXPECT_EQ(Shortcuts().userImages[24][0], 0x0000FFu);
    EXPECT_EQ(Shortcuts().userImages[24][15], 0x0000FFu);
    EXPECT_EQ(Shortcuts().userImages[24][16], kColorNone);
    EXPECT_EQ(Shortcuts().userImages[2], EmptyButtonImage());   // row 15 is ignored
    // A list sets its cells in order and leaves the later ones.
    ReadSection("[Tool Bitmaps]\nBITMAP_USER_DATA_25_0= 0,T\n", ExchangeToolBitmaps);
    EXPECT_EQ(Shortcuts().userImages[24][0], 0u);
    EXPECT_EQ(Shortcuts().userImages[24][1], kColorNone);
    EXPECT_EQ(Shortcuts().userImages[24][2], 0x0000FFu);
}

// The component buttons in "Tool Bitmaps": each name in double quotes, the rows of a painted image;
// an image without colour writes no rows, a button without a name no name.
TEST_F(ShortcutTableTest, ToolBitmapsSectionKeepsTheComponentButtonsNamesAndImages)
{
    CShortcutState& state = Shortcuts();
    state = CShortcutState{};
    EXPECT_EQ(state.componentNames[0], "Ground");
    EXPECT_EQ(state.componentNames[14], "NFV");
    EXPECT_EQ(state.componentNames[15], "");
    state.componentNames[1] = "My Resistor";
    state.componentNames[2].clear();
    state.componentImages[2][0] = 0x0000FF;   // button 3: no name, cell 0 of row 0 red
    state.componentImages[1].fill(0);         // button 2 all black
    const std::string text = WriteSection("Tool Bitmaps", ExchangeToolBitmaps);
    EXPECT_NE(text.find("BITMAP_ROWS=15\r\n\r\nBITMAP_NAME_1=\"Ground\"\r\n\r\nBITMAP_NAME_2=\"My Resistor\"\r\n"
                        "BITMAP_COMP_DATA_2_0=0\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("BITMAP_COMP_DATA_2_14=0\r\n\r\nBITMAP_COMP_DATA_3_0=#FF0000,T,T,T,T,T,T,T,T,T,T,T,T,T,T,T\r\n"
                        "BITMAP_COMP_DATA_3_1=T\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("BITMAP_NAME_3="), std::string::npos) << text;
    EXPECT_EQ(text.find("BITMAP_NAME_16="), std::string::npos) << text;
    EXPECT_EQ(text.find("BITMAP_COMP_DATA_1_"), std::string::npos) << text;

    // Read back by a version 10 file (the quotes go); the images come back cell for cell.
    const CShortcutState written = state;
    state = CShortcutState{};
    state.componentNames[2] = "Stale";
    ReadSection(text, ExchangeToolBitmaps, 0xA0000);
    EXPECT_EQ(state.componentNames[1], "My Resistor");
    EXPECT_EQ(state.componentNames[2], "Stale");   // a button without a name line keeps its own
    EXPECT_EQ(state.componentImages[1], written.componentImages[1]);
    EXPECT_EQ(state.componentImages[2], written.componentImages[2]);

    const struct {
        const char* name;
        const char* text;
        uint32_t version;
        size_t button;
        int row;
        std::vector<uint32_t> cells;   // the row's first cells after the read
    } cases[] = {
        {"T alone: the whole row without colour", "BITMAP_COMP_DATA_5_3=T\n", 0xA0000, 4, 3,
         {kColorNone, kColorNone, kColorNone, kColorNone}},
        {"0,T sets cells 0 and 1 and keeps the rest", "BITMAP_COMP_DATA_5_3=0,T\n", 0xA0000, 4, 3,
         {0, kColorNone, 0x00FF00, 0x00FF00}},
        {"an HTML colour", "BITMAP_COMP_DATA_5_3=#0000FF,T\n", 0xA0000, 4, 3, {0xFF0000, kColorNone, 0x00FF00}},
        {"older bit rows: bit k black", "BITMAP_DATA_6=5,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n", 0x50000, 5, 0,
         {0, kColorNone, 0, kColorNone}},
        {"5.40 leads with a field of its own", "BITMAP_DATA_6=99,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n", 0x50028, 5, 0,
         {kColorNone, 0, kColorNone}},
        {"button 21 is no button", "BITMAP_COMP_DATA_21_0=0\n", 0xA0000, 4, 3, {0x00FF00, 0x00FF00}},
        {"row 15 is no row", "BITMAP_COMP_DATA_5_15=0\n", 0xA0000, 4, 3, {0x00FF00, 0x00FF00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state = CShortcutState{};
        state.componentImages[c.button].fill(0x00FF00);
        ReadSection(std::string("[Tool Bitmaps]\n") + c.text, ExchangeToolBitmaps, c.version);
        for (size_t k = 0; k < c.cells.size(); ++k)
            EXPECT_EQ(state.componentImages[c.button][static_cast<size_t>(c.row * kImageCols) + k], c.cells[k]) << k;
    }
    // Names: unquoted before version 10; a number outside 1-20 is ignored.
    state = CShortcutState{};
    ReadSection("[Tool Bitmaps]\nBITMAP_NAME_4=\"Coil\"\nBITMAP_NAME_21=X\nBITMAP_NAME_0=Y\n", ExchangeToolBitmaps, 0x50000);
    EXPECT_EQ(state.componentNames[3], "\"Coil\"");
    ReadSection("[Tool Bitmaps]\nBITMAP_NAME_4=\"Coil\"\n", ExchangeToolBitmaps, 0xA0000);
    EXPECT_EQ(state.componentNames[3], "Coil");
    EXPECT_EQ(state.componentNames[0], "Ground");
}

} // namespace shortcut_table_test
