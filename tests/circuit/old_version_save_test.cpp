// Saving a schematic for an older release: the target list and its texts, the program-wide last
// choice (10.01 at start), the merge of the run section's text pages into one page "Text" (the
// drawing pages after removed pages keep their objects), and the command, which leaves the circuit,
// its undo history and its changed mark as they were and adds the circuit's extension to a name
// without one.
#include "circuit/old_version_save.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testdoubles::MessageEnvironment;

CCirPage TextPage(int kind, const char* name, const char* text)
{
    CCirPage page;
    page.SetKind(kind, name);
    page.text->Edit() = text;
    return page;
}

// The circuit of parts.cir with the pages Main, Models (text A), Second (a drawing page holding the
// first object), Notes (text B) and Info.
class OldVersionSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir / "x.cir";
        WriteBytes(path, ReadBytes(CirfileFixture("parts.cir")));
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        CThread& run = *doc.GetThread();
        CCirSection& section = run.Circuit().sections[static_cast<size_t>(run.runSection)];
        CCirPage second;
        second.name = "Second";
        section.pages = {section.pages[0], TextPage(kPageText, "Models", "A"), second,
                         TextPage(kPageText, "Notes", "B"), TextPage(kPageInfo, "Info", "info")};
        section.currentPage[1] = 4;
        first = ObjectOfNode(run.Circuit().objectList.head);
        ASSERT_NE(first, nullptr);
        first->page = 2;
    }
    std::vector<std::string> PageNames() const
    {
        std::vector<std::string> names;
        const CThread& run = *doc.GetThread();
        for (const CCirPage& page : run.Circuit().sections[static_cast<size_t>(run.runSection)].pages)
            names.push_back(page.name + ":" + page.Text());
        return names;
    }

    MessageEnvironment env;
    TempDir dir;
    std::string path;
    CCTDoc doc{kDocSchematic};
    CCirRecord* first = nullptr;
};

TEST(OldVersionTargets, TheListAndItsTexts)
{
    // Before any save the last version is 10.01.
    EXPECT_EQ(LastOldVersion(), 0xA0001u);
    const std::vector<std::pair<const char*, uint32_t>> expected = {
        {"OX10", 0xA0001}, {"OX9", 0x90000},           {"OX8", 0x80001},          {"OX7", 0x70000},
        {"OX6", 0x60000},  {"OX5 Version 2", 0x50014}, {"OX5 Version 1", 0x50003}};
    ASSERT_EQ(OldVersionTargets().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_STREQ(OldVersionTargets()[i].text, expected[i].first);
        EXPECT_EQ(OldVersionTargets()[i].version, expected[i].second);
        EXPECT_STREQ(OldVersionText(expected[i].second), expected[i].first);
    }
    EXPECT_EQ(OldVersionOfText(" ox5 version 2 "), 0x50014u);
    EXPECT_EQ(OldVersionOfText("OX11"), 0u);
    EXPECT_EQ(OldVersionOfText("OX5"), 0u);
    EXPECT_STREQ(OldVersionText(0xB0001), "");
}

TEST_F(OldVersionSave, TheTextPagesBecomeOnePage)
{
    ASSERT_EQ(MergeTextPagesForOldVersion(doc), kStatusOk);
    const std::vector<std::string> names = {
        "Main:", "Second:", "Text:A\r\n\r\n;***** From page Notes \r\nB\r\n"};
    EXPECT_EQ(PageNames(), names);
    // Second moved from index 2 to 1 with its object; the pane that showed Info shows the last
    // page.
    EXPECT_EQ(first->page, 1);
    const CThread& run = *doc.GetThread();
    EXPECT_EQ(run.Circuit().sections[static_cast<size_t>(run.runSection)].currentPage[1], 1);
}

TEST_F(OldVersionSave, TheCircuitStaysAsItWas)
{
    const std::vector<std::string> before = PageNames();
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed);
        doc.changed = changed;
        const int undoRecords = doc.undoList.Count();
        const CUndoRecord* const current = doc.undoList.Current();
        ASSERT_EQ(SaveCircuitAsOldVersion(doc, 0x70000, "old"), kStatusOk);
        EXPECT_TRUE(fs::exists(dir / "old.cir"));
        EXPECT_EQ(PageNames(), before);
        EXPECT_EQ(first->page, 2);
        EXPECT_EQ(doc.changed, changed);
        EXPECT_EQ(doc.undoList.Count(), undoRecords);
        EXPECT_EQ(doc.undoList.Current(), current);
        EXPECT_EQ(LastOldVersion(), 0x70000u);
    }
    // The file holds the merged page.
    EXPECT_NE(ReadBytes(dir / "old.cir").find("A\r\n\r\n;***** From page Notes \r\nB\r\n"),
              std::string::npos);
    // An 8.01 file keeps the pages (no merge), and the last version follows.
    ASSERT_EQ(SaveCircuitAsOldVersion(doc, 0x80001, "eight.cir"), kStatusOk);
    EXPECT_EQ(LastOldVersion(), 0x80001u);
    EXPECT_NE(ReadBytes(dir / "eight.cir").find("Name=Notes\r\n"), std::string::npos);
    EXPECT_EQ(OldVersionFileName(doc, "sub/y"), (dir / "sub/y.cir"));
    EXPECT_EQ(OldVersionFileName(doc, "/abs/z.old"), "/abs/z.old");
}

} // namespace
