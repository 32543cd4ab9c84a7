// The main frame's button list and its "Main Toolbar" section, and the tool-bar layout file
// "tool.dat": defaults by screen width, the keys read in any case, the records and their
// defaults, the rules for dock-bar entries, scaling to the present screen, and the damaged files
// that are refused whole.
#include "app/settings_file.h"
#include "app/toolbar_layout.h"
#include "app/window_settings.h"
#include "../common/test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace toolbar_layout_test {

namespace fs = std::filesystem;

class ToolBarLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               TestFolderName("toolbar_layout_");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        WindowSettings().mainToolBarShown.clear();
        for (auto& choice : WindowSettings().kindToolBars)
            choice = {};
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    static int Shown(const std::vector<ToolBarButton>& list, int id)
    {
        for (const ToolBarButton& entry : list)
            if (entry.commandId == id)
                return entry.shown;
        ADD_FAILURE() << "no entry " << id;
        return -2;
    }
    // The settings' flag of a button.
    static int& Chosen(int id) { return WindowSettings().mainToolBarShown.at(static_cast<size_t>(FindToolButtonRow(id))); }
    fs::path dir_;
};

TEST_F(ToolBarLayoutTest, ScreenWidthMaskFollowsThePrimaryScreensWidth)
{
    const struct {
        int width;
        int mask;
    } cases[] = {{640, 16}, {1023, 16}, {1024, 48}, {1279, 48}, {1280, 112},
                 {1599, 112}, {1600, 240}, {1919, 240}, {1920, 496}, {3840, 496}};
    for (const auto& c : cases)
        EXPECT_EQ(GetScreenWidthMask(c.width), c.mask) << c.width;
}

TEST_F(ToolBarLayoutTest, DefaultsAt1280ShowTheButtonsUpTo1280AndHideWiderOnes)
{
    const int mask = GetScreenWidthMask(1280);
    const struct {
        unsigned flags;
        bool shown;
    } cases[] = {{kToolOnMainBar | kToolVisibleAlways, true},   {kToolOnMainBar | kToolVisibleFrom1024, true},
                 {kToolOnMainBar | kToolVisibleFrom1280, true}, {kToolOnMainBar | kToolVisibleFrom1600, false},
                 {kToolOnMainBar | kToolVisibleFrom1920, false}, {kToolOnMainBar | 0x200 | 0x400, false},
                 {kToolOnMainBar | kToolSeparatorAfter, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsButtonDefaultVisible(c.flags, mask), c.shown) << std::hex << c.flags;

    // The list itself: New (every width), Cascade (from 1024) and Print Setup (none) at 800 and 1280.
    const struct {
        int width;
        int newShown;
        int cascadeShown;
        int setupShown;
    } widths[] = {{800, 1, 0, 0}, {1280, 1, 1, 0}};
    for (const auto& w : widths) {
        const std::vector<ToolBarButton> list = DefaultMainToolBar(w.width);
        ASSERT_EQ(list.size(), kMainToolButtonCount);
        EXPECT_EQ(Shown(list, 11400), w.newShown) << w.width;
        EXPECT_EQ(Shown(list, 57650), w.cascadeShown) << w.width;
        EXPECT_EQ(Shown(list, 57606), w.setupShown) << w.width;
        // Component buttons by their flags when they have a name: Ground (every width), Inductor
        // (from 1024); button 16 has no name and is never shown.
        EXPECT_EQ(Shown(list, 14200), 1) << w.width;
        EXPECT_EQ(Shown(list, 14203), w.cascadeShown) << w.width;
        EXPECT_EQ(Shown(list, 14215), 0) << w.width;
    }
}

TEST_F(ToolBarLayoutTest, TheMainButtonListHoldsTheEightBarsInOrder)
{
    const int counts[kMainToolBarCount] = {22, 19, 20, 15, 22, 109, 2, 33};
    int seen[kMainToolBarCount] = {};
    int lastGroup = 0;
    for (size_t i = 0; i < kMainToolButtonCount; ++i) {
        const CToolButtonRow& row = kMainToolButtons[i];
        ASSERT_GE(row.group, lastGroup) << row.name;
        lastGroup = row.group;
        ++seen[row.group];
        EXPECT_NE(row.flags & kToolOnMainBar, 0u) << row.name;
        EXPECT_EQ(FindToolButtonRow(row.id), static_cast<int>(i)) << row.name;
    }
    for (int g = 0; g < kMainToolBarCount; ++g)
        EXPECT_EQ(seen[g], counts[g]) << kMainToolBarNames[g];
    EXPECT_EQ(FindToolButtonRow(12345), -1);
}

// Reads one settings section from a file holding it.
int ReadSection(const std::string& path)
{
    CSettingsFile file;
    EXPECT_EQ(file.OpenInput(path.c_str()), 0);
    file.ReadLine();
    const int status = ExchangeMainToolbar(&file);
    file.Close();
    return status;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the section alone into a file; 0 or the status of the failed write.
int WriteSection(const std::string& path)
{
    CSettingsFile file;
    if (int status = file.OpenOutput(path.c_str()))
        return status;
    file.WriteSection("Main Toolbar");
    const int status = ExchangeMainToolbar(&file);
    const int closed = file.Close();
    return status ? status : closed;
}

TEST_F(ToolBarLayoutTest, MainToolbarSectionReadsOnAndOffInAnyCase)
{
    // -1: the section leaves the button at its default.
    const struct {
        const char* text;
        int newShown;
        int cutShown;
    } cases[] = {
        {"[Main Toolbar]\nNEW=Off\n", 0, -1},
        {"[Main Toolbar]\nnew=off\n", 0, -1},
        {"[Main Toolbar]\nNew = ON\nCUT=Off\n", 1, 0},
        {"[Main Toolbar]\nCUT=maybe\nNOSUCHBUTTON=Off\n", -1, 0},   // not "On": off; unknown key ignored
    };
    for (const auto& c : cases) {
        WindowSettings().mainToolBarShown.clear();
        EXPECT_EQ(ReadSection(Write("section.dat", c.text)), 0) << c.text;
        EXPECT_EQ(Chosen(11400), c.newShown) << c.text;
        EXPECT_EQ(Chosen(57635), c.cutShown) << c.text;
    }
}

TEST_F(ToolBarLayoutTest, MainToolbarSectionWritesEveryButtonAndReadsItBack)
{
    WindowSettings().mainToolBarShown.assign(kMainToolButtonCount, 1);
    Chosen(57635) = 0;    // Cut off
    Chosen(kMainToolButtons[kMainToolButtonCount - 1].id) = 0;
    const std::string path = (dir_ / "written.dat").string();
    ASSERT_EQ(WriteSection(path), 0);
    std::ifstream in(path);
    std::vector<std::string> lines;
    // The settings files end their lines with CR LF.
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(line.back(), '\r') << line;
        lines.push_back(line.substr(0, line.size() - 1));
    }
    ASSERT_EQ(lines.size(), kMainToolButtonCount + 1);
    EXPECT_EQ(lines[0], "[Main Toolbar]");
    EXPECT_EQ(lines[1], "NEW=On");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CUT=Off"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CASCADE=On"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DYNAMIC DC=On"), lines.end());
    EXPECT_EQ(lines.back(), "DEMO_ABOUT=Off");
    WindowSettings().mainToolBarShown.clear();
    ASSERT_EQ(ReadSection(path), 0);
    EXPECT_EQ(WindowSettings().mainToolBarShown, [] {
        std::vector<int> all(kMainToolButtonCount, 1);
        all[static_cast<size_t>(FindToolButtonRow(57635))] = 0;
        all.back() = 0;
        return all;
    }());

    // A button the frame never gave a flag writes no line.
    WindowSettings().mainToolBarShown.assign(kMainToolButtonCount, -1);
    Chosen(11400) = 0;
    ASSERT_EQ(WriteSection(path), 0);
    EXPECT_EQ(ReadText(path), "[Main Toolbar]\r\nNEW=Off\r\n");
}

TEST_F(ToolBarLayoutTest, BarRecordsTakeTheirDefaultsAndTheDockBarEntryRules)
{
    const std::string path = Write("tool.dat",
                                   "[BarState-Summary]\nBars=3\nScreen=1280,1024\n\n"
                                   "[BarState]\n\n"
                                   "[BarState]\nBarID=59419\nBar#3=14900\nBars=2\nBar#0=0\nBar#1=14901\nBar#2=14902\n\n"
                                   "[BarState]\nBarID=14903\nVisible=False\nHorz=false\nFloating=TRUE\nPOS=100,50\n"
                                   "MRUWidth=80\nDocking=True\nMRUDockID=59420\nMRUDock=10,20,30,40\nFloatPos=5,6\n");
    CDockState state;
    std::string fault;
    ASSERT_EQ(ReadToolBarFile(path, 2560, 2048, &state, &fault), ToolFileRead::kRead) << fault;
    EXPECT_EQ(state.savedBars, 3);
    ASSERT_EQ(state.bars.size(), 3u);
    // A section with no keys: id 0, visible, horizontal, docked, no position.
    const CBarInfo& empty = state.bars[0];
    EXPECT_EQ(empty.barId, 0u);
    EXPECT_TRUE(empty.visible);
    EXPECT_TRUE(empty.horz);
    EXPECT_FALSE(empty.floating);
    EXPECT_EQ(empty.pos.x, -1);
    EXPECT_EQ(empty.pos.y, -1);
    EXPECT_EQ(empty.mruWidth, 32767u);
    // Entry 3 before "Bars" and entry 2 with Bars 2 are passed over.
    const CBarInfo& dock = state.bars[1];
    EXPECT_EQ(dock.barId, 59419u);
    EXPECT_EQ(dock.bars, (std::vector<unsigned>{0, 14901}));
    // Positions are scaled from 1280 by 1024 to 2560 by 2048.
    const CBarInfo& bar = state.bars[2];
    EXPECT_EQ(bar.barId, 14903u);
    EXPECT_FALSE(bar.visible);
    EXPECT_FALSE(bar.horz);
    EXPECT_TRUE(bar.floating);
    EXPECT_EQ(bar.pos.x, 200);
    EXPECT_EQ(bar.pos.y, 100);
    EXPECT_EQ(bar.mruWidth, 80u);
    EXPECT_TRUE(bar.docking);
    EXPECT_EQ(bar.mruDockId, 59420u);
    EXPECT_EQ(std::vector<int>(bar.mruDock, bar.mruDock + 4), (std::vector<int>{20, 40, 60, 80}));
    EXPECT_EQ(bar.floatPos.x, 10);
    EXPECT_EQ(bar.floatPos.y, 12);
}

TEST_F(ToolBarLayoutTest, WrittenLayoutReadsBackAndEmptyDockBarsAreLeftOut)
{
    CDockState state;
    state.screenCx = 1280;
    state.screenCy = 900;
    CBarInfo top;
    top.barId = 59419;
    top.bars = {0, 14900, 14901, 0, 14905};
    CBarInfo emptyLeft;
    emptyLeft.barId = 59420;
    emptyLeft.bars = {0};
    CBarInfo hidden;
    hidden.barId = 14907;
    hidden.visible = false;
    state.bars = {top, emptyLeft, hidden};
    const std::string path = (dir_ / "tool.dat").string();
    ASSERT_EQ(WriteToolBarFile(path, state), 0);

    EXPECT_EQ(ReadText(path), "[BarState-Summary]\r\nBars=2\r\nScreen=1280,900\r\n\r\n"
                    "[BarState]\r\nBarID=59419\r\nBars=5\r\nBar#0=0\r\nBar#1=14900\r\nBar#2=14901\r\nBar#3=0\r\n"
                    "Bar#4=14905\r\n\r\n"
                    "[BarState]\r\nBarID=14907\r\nVisible=False\r\n");
    CDockState back;
    std::string fault;
    ASSERT_EQ(ReadToolBarFile(path, 1280, 900, &back, &fault), ToolFileRead::kRead) << fault;
    ASSERT_EQ(back.bars.size(), 2u);
    EXPECT_EQ(back.bars[0].barId, 59419u);
    EXPECT_EQ(back.bars[0].bars, top.bars);
    EXPECT_EQ(back.bars[1].barId, 14907u);
    EXPECT_FALSE(back.bars[1].visible);
}

TEST_F(ToolBarLayoutTest, DamagedLayoutFilesAreRefusedWholeAndSayWhy)
{
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "no section [BarState-Summary]"},
        {"no summary first", "[BarState]\nBarID=14900\n", "does not begin with the section [BarState-Summary]"},
        {"text before any section", "garbage\n[BarState-Summary]\n", "does not begin with the section"},
        {"a bar id that is no number", "[BarState-Summary]\nBars=1\n[BarState]\nBarID=abc\n",
         "the value of BARID is not a number: \"abc\""},
        {"a negative bar id", "[BarState-Summary]\n[BarState]\nBarID=-3\n", "BARID is not a number"},
        {"a rectangle of three numbers", "[BarState-Summary]\n[BarState]\nMRUDock=1,2,3\n",
         "MRUDOCK is not 4 numbers"},
        {"a screen of one number", "[BarState-Summary]\nScreen=1280\n", "SCREEN is not 2 numbers"},
        {"a dock bar of a million bars", "[BarState-Summary]\n[BarState]\nBarID=59419\nBars=1000000\n",
         "a dock bar holds 1000000 bars"},
        {"binary bytes", std::string("[BarState-Summary]\nBars=\x01\x02\x03\n"), "bytes that are no text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDockState state;
        state.bars.resize(3);
        std::string fault;
        EXPECT_EQ(ReadToolBarFile(Write("tool.dat", c.text), 1280, 1024, &state, &fault), ToolFileRead::kDamaged);
        EXPECT_NE(fault.find(c.says), std::string::npos) << fault;
        EXPECT_TRUE(state.bars.empty());
    }
    CDockState state;
    std::string fault;
    EXPECT_EQ(ReadToolBarFile((dir_ / "none.dat").string(), 1280, 1024, &state, &fault), ToolFileRead::kMissing);
    EXPECT_TRUE(fault.empty());
}

// ---- The window kinds' own bars ----

// The kind's list's entry of a command (the first), or null.
const ToolBarButton* KindEntry(const CKindToolBar& bar, int id)
{
    for (const ToolBarButton& entry : bar.list)
        if (entry.commandId == id && entry.row >= 0)
            return &entry;
    return nullptr;
}

TEST_F(ToolBarLayoutTest, KindListsHoldTheirEntriesSeparatorsAndDefaults)
{
    const struct {
        int kind;
        size_t entries;
        size_t separators;
        const char* first;
        const char* last;
    } cases[] = {
        {kKindSchematicBar, 132, 23, "FILESAVEASOLD", "ALIGNBOTTOM"},
        {kKindTextBar, 31, 9, "BOM", "TOLERANCE"},
        {kKind2DAnalysisBar, 126, 23, "SELECT", "ALIGNBOTTOM"},
        {kKindPerformanceBar, 102, 16, "SELECT", "ALIGNBOTTOM"},
        {kKindFourierBar, 102, 16, "SELECT", "ALIGNBOTTOM"},
        {kKind3DBar, 61, 8, "SELECT", "ALIGNBOTTOM"},
        {kKindMonteCarloBar, 32, 5, "SELECT", "ALIGNBOTTOM"},
        {kKindBinaryLibraryBar, 3, 1, "FIND", "LBR2LIB"},
    };
    for (const auto& c : cases) {
        CKindToolBar bar;
        ASSERT_TRUE(InitKindToolBarList(c.kind, 1920, &bar)) << c.kind;
        EXPECT_EQ(bar.side, kToolBarTop);
        ASSERT_EQ(bar.list.size(), c.entries) << c.kind;
        EXPECT_EQ(static_cast<size_t>(std::count_if(bar.list.begin(), bar.list.end(),
                                                    [](const ToolBarButton& e) { return e.row < 0; })),
                  c.separators)
            << c.kind;
        EXPECT_STREQ(kWindowToolButtons[bar.list.front().row].name, c.first);
        EXPECT_STREQ(kWindowToolButtons[bar.list.back().row].name, c.last);
        for (const ToolBarButton& entry : bar.list)
            if (entry.row >= 0) {
                EXPECT_EQ(entry.commandId, kWindowToolButtons[entry.row].id);
                EXPECT_EQ(entry.group, kWindowToolButtons[entry.row].group);
            }
    }
    // Kinds without a window of theirs have no list.
    CKindToolBar none;
    for (int kind : {0, 4, 8, 9, 10, 11})
        EXPECT_FALSE(GetKindToolBarList(kind, 1920, &none)) << kind;
}

TEST_F(ToolBarLayoutTest, KindDefaultsFollowTheScreenWidthAndTheKindsExceptions)
{
    // Below 1024 pixels only the buttons shown at every width, and the exceptions.
    CKindToolBar narrow;
    ASSERT_TRUE(InitKindToolBarList(kKindSchematicBar, 800, &narrow));
    ASSERT_NE(KindEntry(narrow, 17561), nullptr);
    EXPECT_EQ(KindEntry(narrow, 17561)->shown, 1);   // Select: every width
    EXPECT_EQ(KindEntry(narrow, 17504)->shown, 1);   // Zoom In: always in schematics
    EXPECT_EQ(KindEntry(narrow, 17505)->shown, 1);
    EXPECT_EQ(KindEntry(narrow, 17586)->shown, 1);   // Graphic: always in schematics
    EXPECT_EQ(KindEntry(narrow, 17502)->shown, 0);   // a view command from 1280 pixels
    CKindToolBar wide;
    ASSERT_TRUE(InitKindToolBarList(kKindSchematicBar, 1280, &wide));
    EXPECT_EQ(KindEntry(wide, 17502)->shown, 1);
    // In a 2D analysis window Graphic follows its flags, Zoom In its own.
    const int graphic = KindEntry(narrow, 17586)->row;
    EXPECT_TRUE(IsKindButtonDefaultVisible(kKindSchematicBar, graphic, 16));
    EXPECT_EQ(IsKindButtonDefaultVisible(kKind2DAnalysisBar, graphic, 16),
              IsButtonDefaultVisible(kWindowToolButtons[graphic].flags, 16));
    EXPECT_FALSE(IsKindButtonDefaultVisible(kKindSchematicBar, -1, 496));
}

TEST_F(ToolBarLayoutTest, SideNamesReadInAnyCaseAndAnUnknownOneIsLeft)
{
    const struct {
        const char* name;
        int side;
    } cases[] = {{"Left", 0}, {"top", 1}, {"RIGHT", 2}, {"Bottom", 3}, {"middle", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ToolBarSideFromName(c.name), c.side) << c.name;
    EXPECT_STREQ(ToolBarSideName(1), "Top");
    EXPECT_STREQ(ToolBarSideName(3), "Bottom");
    EXPECT_STREQ(ToolBarSideName(4), "");
    EXPECT_STREQ(ToolBarSideName(-1), "");
}

TEST_F(ToolBarLayoutTest, KindSectionsWriteTheChoiceAndReadItBackInAnyCase)
{
    CKindToolBar bar;
    ASSERT_TRUE(InitKindToolBarList(kKindTextBar, 1920, &bar));
    // Nothing chosen yet: the section stays empty.
    const std::string path = (dir_ / "kind.dat").string();
    {
        CSettingsFile file;
        ASSERT_EQ(file.OpenOutput(path.c_str()), 0);
        file.WriteSection("Txt Default ToolBar");
        ASSERT_EQ(ExchangeTxtToolbar(&file), 0);
        ASSERT_EQ(file.Close(), 0);
    }
    EXPECT_EQ(ReadText(path), "[Txt Default ToolBar]\r\n");
    // The page's choice: Find off, the bar on the right; every button gets a line.
    for (ToolBarButton& entry : bar.list)
        if (entry.commandId == 17213)
            entry.shown = 0;
    bar.side = kToolBarRight;
    SetKindToolBarList(kKindTextBar, bar);
    {
        CSettingsFile file;
        ASSERT_EQ(file.OpenOutput(path.c_str()), 0);
        file.WriteSection("Txt Default ToolBar");
        ASSERT_EQ(ExchangeTxtToolbar(&file), 0);
        ASSERT_EQ(file.Close(), 0);
    }
    const std::string text = ReadText(path);
    EXPECT_EQ(text.substr(0, text.find("\r\n", text.find("\r\n") + 2)), "[Txt Default ToolBar]\r\nPos=Right");
    EXPECT_NE(text.find("\r\nFIND=Off\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nSELECT=On\r\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 1 + 22);   // section, Pos, 22 buttons
    // Read back into an empty choice: the same list and side.
    WindowSettings().kindToolBars[1] = {};
    {
        CSettingsFile file;
        ASSERT_EQ(file.OpenInput(path.c_str()), 0);
        file.ReadLine();
        ASSERT_EQ(ExchangeTxtToolbar(&file), 0);
        file.Close();
    }
    CKindToolBar back;
    ASSERT_TRUE(GetKindToolBarList(kKindTextBar, 1920, &back));
    EXPECT_EQ(back.side, kToolBarRight);
    EXPECT_EQ(KindEntry(back, 17213)->shown, 0);
    EXPECT_EQ(KindEntry(back, 17561)->shown, 1);
    // Keys in any case; an unknown side is Left, unknown buttons are ignored.
    WindowSettings().kindToolBars[0] = {};
    {
        CSettingsFile file;
        ASSERT_EQ(file.OpenInput(Write("cir.dat", "[Cir Default ToolBar]\npos=somewhere\nselect=off\nNOSUCH=On\n").c_str()), 0);
        file.ReadLine();
        ASSERT_EQ(ExchangeCirToolbar(&file), 0);
        file.Close();
    }
    ASSERT_TRUE(GetKindToolBarList(kKindSchematicBar, 1920, &back));
    EXPECT_EQ(back.side, kToolBarLeft);
    EXPECT_EQ(KindEntry(back, 17561)->shown, 0);
    EXPECT_EQ(KindEntry(back, 17563)->shown, 1);   // not in the file: its default
}

// The binary libraries' bar shows every button at any width: its section keeps the side alone,
// and buttons it names are read all the same.
TEST_F(ToolBarLayoutTest, BinaryLibrarySectionKeepsTheSideAndReadsButtons)
{
    CKindToolBar bar;
    ASSERT_TRUE(InitKindToolBarList(kKindBinaryLibraryBar, 800, &bar));
    for (const ToolBarButton& entry : bar.list) {
        if (entry.row >= 0) {
            EXPECT_EQ(entry.shown, 1) << kWindowToolButtons[entry.row].name;
        }
    }
    {
        CSettingsFile file;
        ASSERT_EQ(file.OpenInput(Write("lbr.dat", "[LBR Default ToolBar]\nPOS=bottom\nfind=Off\n").c_str()), 0);
        file.ReadLine();
        ASSERT_EQ(ExchangeLbrToolbar(&file), 0);
        file.Close();
    }
    CKindToolBar back;
    ASSERT_TRUE(GetKindToolBarList(kKindBinaryLibraryBar, 1920, &back));
    EXPECT_EQ(back.side, kToolBarBottom);
    EXPECT_EQ(KindEntry(back, 17213)->shown, 0);
    const std::string path = (dir_ / "lbr_out.dat").string();
    {
        CSettingsFile file;
        ASSERT_EQ(file.OpenOutput(path.c_str()), 0);
        file.WriteSection("LBR Default ToolBar");
        ASSERT_EQ(ExchangeLbrToolbar(&file), 0);
        ASSERT_EQ(file.Close(), 0);
    }
    EXPECT_EQ(ReadText(path), "[LBR Default ToolBar]\r\nPos=Bottom\r\n");
}

TEST_F(ToolBarLayoutTest, PerformanceBarsChoiceIsKeptInItsSectionAndFourierBarsIsNot)
{
    CKindToolBar bar;
    ASSERT_TRUE(GetKindToolBarList(kKindPerformanceBar, 1920, &bar));
    bar.side = kToolBarBottom;
    for (ToolBarButton& entry : bar.list)
        if (entry.commandId == 17561)
            entry.shown = 0;
    SetKindToolBarList(kKindPerformanceBar, bar);
    SetKindToolBarList(kKindFourierBar, bar);
    const std::string path = (dir_ / "pfm.dat").string();
    {
        CSettingsFile file;
        ASSERT_EQ(file.OpenOutput(path.c_str()), 0);
        file.WriteSection("PFM Default ToolBar");
        ASSERT_EQ(ExchangePfmToolbar(&file), 0);
        ASSERT_EQ(file.Close(), 0);
    }
    const std::string text = ReadText(path);
    EXPECT_EQ(text.substr(0, text.find("\r\n", text.find("\r\n") + 2)), "[PFM Default ToolBar]\r\nPos=Bottom");
    EXPECT_NE(text.find("\r\nSELECT=Off\r\n"), std::string::npos) << text;
    // Read back into empty choices: the performance plots' choice comes back, the Fourier plots'
    // was the run's only.
    WindowSettings().kindToolBars[3] = {};
    WindowSettings().kindToolBars[4] = {};
    {
        CSettingsFile file;
        ASSERT_EQ(file.OpenInput(path.c_str()), 0);
        file.ReadLine();
        ASSERT_EQ(ExchangePfmToolbar(&file), 0);
        file.Close();
    }
    CKindToolBar back;
    ASSERT_TRUE(GetKindToolBarList(kKindPerformanceBar, 1920, &back));
    EXPECT_EQ(back.side, kToolBarBottom);
    EXPECT_EQ(KindEntry(back, 17561)->shown, 0);
    ASSERT_TRUE(GetKindToolBarList(kKindFourierBar, 1920, &back));
    EXPECT_EQ(back.side, kToolBarTop);
    EXPECT_EQ(KindEntry(back, 17561)->shown, 1);
}

// Items of a bar: b a button of 20, s a separator of 5.
std::vector<CBarItem> Items(const std::string& pattern)
{
    std::vector<CBarItem> items;
    for (char c : pattern)
        items.push_back(c == 's' ? CBarItem{5, true} : CBarItem{20, false});
    return items;
}
// The rows as the pattern with "/" where a row ends (after the item that ends it).
std::string Marked(const std::string& pattern, const CBarRows& rows)
{
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        text += pattern[i];
        if (rows.wraps[i])
            text += '/';
    }
    return text;
}

TEST_F(ToolBarLayoutTest, WrappingEndsARowAtItsLastSeparatorElseBeforeTheButtonThatPassesTheWidth)
{
    const struct {
        const char* pattern;
        int width;
        const char* rows;
        int height;   // rows of 22, separators across of 5
        int widest;
    } cases[] = {
        {"bbbsbb", 200, "bbbsbb", 22, 105},                // fits: one row
        {"bbbsbb", 105, "bbbsbb", 22, 105},                // exactly
        {"bbbsbb", 100, "bbbs/bb", 22 + 5 + 22, 60},       // at the separator
        {"bbbbbb", 70, "bbb/bbb", 44, 60},                 // no separator: before the button
        {"bsbbsbbb", 90, "bsbbs/bbb", 22 + 5 + 22, 65},    // the row's last separator
        {"bsbbbbb", 60, "bs/bbb/bb", 22 + 5 + 22 + 22, 60},
        {"bb", 10, "b/b", 44, 20},                         // a button wider than the width keeps its row
        {"bbsbb", 42, "bbs/bb", 22 + 5 + 22, 40},          // the separator that does not fit ends the row
    };
    for (const auto& c : cases) {
        const CBarRows rows = WrapToolBar(Items(c.pattern), c.width, 22, 5);
        EXPECT_EQ(Marked(c.pattern, rows), c.rows) << c.pattern << " at " << c.width;
        EXPECT_EQ(rows.height, c.height) << c.pattern << " at " << c.width;
        EXPECT_EQ(rows.width, c.widest) << c.pattern << " at " << c.width;
    }
}

TEST_F(ToolBarLayoutTest, SideBarsTakeMoreButtonsARowUntilTheyFitTheHeight)
{
    const std::vector<CBarItem> items = Items("bbbbbbbb");
    // A top bar wraps at the width whatever the height.
    EXPECT_EQ(Marked("bbbbbbbb", SizeToFrame(items, false, 100, 10, 20, 22, 5)), "bbbbb/bbb");
    // A side bar tall enough: one button a row.
    CBarRows rows = SizeToFrame(items, true, 500, 1000, 20, 22, 5);
    EXPECT_EQ(Marked("bbbbbbbb", rows), "b/b/b/b/b/b/b/b");
    EXPECT_EQ(rows.height, 8 * 22);
    // Too short for eight rows: two buttons a row make four, which fit 100.
    rows = SizeToFrame(items, true, 500, 100, 20, 22, 5);
    EXPECT_EQ(Marked("bbbbbbbb", rows), "bb/bb/bb/bb");
    EXPECT_EQ(rows.width, 40);
    // The tries stop once the bar is wider than the window, fitting or not.
    rows = SizeToFrame(items, true, 30, 30, 20, 22, 5);
    EXPECT_EQ(rows.width, 40);
    // At most eight tries: seven buttons a row.
    rows = SizeToFrame(Items(std::string(30, 'b')), true, 1000, 1, 20, 22, 5);
    EXPECT_EQ(rows.width, 7 * 20);
}

} // namespace toolbar_layout_test
