// A grid text that includes a file gives its level the definitions of that file.
#include "../support/recording_presenter.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "models/library_path.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "support/number_text.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>

using testdoubles::MessageEnvironment;

namespace {

// Gives each test a run with one empty define table for section 0 and the test data as library
// folder, so file names without a path are found there. Folders and expression slots outlive a
// test, so TearDown puts them back.
class IncludeDefines : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitScaleLetters();
        // Starts without expression slots left by an earlier test.
        FreeExprSlots();
        SetLibraryFolders({ONDRIX_TEST_DATA});
        run.defineTables.resize(1);
        run.runSection = 0;
        run.currentSection = 0;
        origin.Set(1, 2, 0, 0, -1);
    }
    void TearDown() override
    {
        run.messagesSuppressed = 0;
        ResetLibraryFolders();
        FreeExprSlots();
    }

    // Finds a symbol on exactly the given level, or returns null. The pointer goes into the
    // table's own storage, so use it before the table is changed or cleared.
    const CDefineEntry* Entry(const char* name, int level)
    {
        const int index = run.defineTables[0].FindSymbolAtLevel(level, name);
        return index < 0 ? nullptr : &(*run.defineTables[0].Level(level))[static_cast<size_t>(index)];
    }

    MessageEnvironment env;
    CThread run;
    CSourceOrigin origin;
};

TEST_F(IncludeDefines, TheFilesDefinitionsBecomeSymbolsOfTheLevel)
{
    // The second spelling has leading blanks, lower case, the long keyword and a quoted name.
    for (const char* line : {".INC stage_defs.inc", "  .include \"stage_defs.inc\""}) {
        SCOPED_TRACE(line);
        // Without this the second spelling could pass on the symbols read by the first.
        run.defineTables[0].Clear();
        ASSERT_EQ(run.ReadIncludeForDefines(line, origin, 2), kStatusOk);
        EXPECT_TRUE(env.presenter.boxes.empty());
        for (const char* name : {"GAIN", "OFFSET", "SCALE", "TWICE"})
            EXPECT_NE(Entry(name, 2), nullptr) << name;
        // Only the level gets them; what a subcircuit of the file defines stays its own.
        EXPECT_EQ(Entry("GAIN", 1), nullptr);
        EXPECT_EQ(Entry("HIDDEN", 2), nullptr);
        // The symbols name the file and line they come from.
        const CDefineEntry* offset = Entry("OFFSET", 2);
        ASSERT_NE(offset, nullptr);
        EXPECT_EQ(std::string(SourceFileName(offset->origin.file)), std::string(ONDRIX_TEST_DATA) + "/stage_defs.inc");
        EXPECT_EQ(offset->origin.line, 3);
    }
}

TEST_F(IncludeDefines, AMissingFileIsReportedWithThePlacesSearched)
{
    EXPECT_EQ(run.ReadIncludeForDefines(".INC nosuch.inc", origin, 2), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    const auto& box = env.presenter.boxes[0];
    // Only the first line of the message is compared; the searched folder is checked in extraText.
    EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "No such file or directory 'nosuch.inc'");
    EXPECT_NE(box.extraText.find(ONDRIX_TEST_DATA), std::string::npos) << box.extraText;

    // Quiet reading fails the same way without a message.
    env.presenter.boxes.clear();
    // TearDown resets this flag.
    run.messagesSuppressed = 1;
    EXPECT_EQ(run.ReadIncludeForDefines(".INC nosuch.inc", origin, 2), kStatusAlreadyReported);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(IncludeDefines, ALineThatIncludesNothingIsLeftAlone)
{
    // .INCLUDED names a file that does exist, so matching the keyword by its beginning would bring
    // in GAIN and fail here. The .DEFINE line shows that this call enters no statement of the line
    // itself.
    for (const char* line : {".DEFINE GAIN 5", "R1 1 2 1K", ".INCLUDED stage_defs.inc", ""}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run.ReadIncludeForDefines(line, origin, 2), kStatusOk);
        EXPECT_EQ(Entry("GAIN", 2), nullptr);
    }
    // A null line is accepted and treated like one that includes nothing.
    EXPECT_EQ(run.ReadIncludeForDefines(nullptr, origin, 2), kStatusOk);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

} // namespace
