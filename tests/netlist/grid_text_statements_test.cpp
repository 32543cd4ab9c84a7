// The statement grid texts of a schematic circuit and the definitions on its text pages, read before
// its netlist is built: definitions reach part values, libraries named in grid texts are searched,
// texts that do not take part are passed over, and a bad statement points at its grid text.
#include "netlist/grid_text_statements.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "netlist/node_numbering.h"
#include "models/library_index.h"
#include "models/library_path.h"
#include "models/model_types.h"
#include "run/component_expand.h"
#include "netlist/define_table.h"
#include "netlist/generation_steps.h"
#include "netlist/line_dispatch.h"
#include "engine/run_driver.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "../common/schematic_kinds.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

// The value each resistor was expanded with.
std::map<std::string, std::string> g_values;

int RecordingGridExpander(CThread& run, CCirRecord& element)
{
    g_values[element.GetAttrValue(CirAttr(kAttrPart))] = run.ExpandAttribute(&element, CirAttr(kAttrValue));
    return kStatusOk;
}

class GridTextStatements : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLibraryFolders({dir.Path()});
        SetLibraryIndexFolder(dir / "inx");
        ClearLibraryIndexCache();
        for (const int kind : {kResistor, kVoltage})
            saved[kind] = SetComponentExpander(kind, RecordingGridExpander);
        g_values.clear();
        doc.path = dir / "top.cir";
        WriteBytes(doc.path, "");
        run = doc.GetThread();
        ASSERT_NE(run, nullptr);
        ASSERT_EQ(run->Circuit().ResizeSections(2), kStatusOk);
        run->Circuit().sections[0].name = "Main";
        run->Circuit().sections[0].pages.resize(2);
        run->Circuit().sections[1].name = "Other";
        run->Circuit().sections[1].pages.resize(1);
        // V1 drives R1 to ground.
        Part(kVoltage, "V1", {{0, 0}, {0, 10}}, "1");
        Part(kGround, "", {{0, 10}});
        Part(kResistor, "R1", {{0, 0}, {10, 0}}, "{RVAL}");
        Part(kGround, "", {{10, 0}});
    }
    void TearDown() override
    {
        for (const auto& [kind, expander] : saved)
            SetComponentExpander(kind, expander);
        ResetLibraryFolders();
        SetLibraryIndexFolder("");
        ClearLibraryIndexCache();
    }

    CCirRecord* Part(int kind, const char* name, std::vector<CPixelPoint> cells, const char* value = "")
    {
        CCirRecord* part = run->CreateObjectOfSize(kObjComponent);
        part->compKind = kind;
        part->SetAttrValue(CirAttr(kAttrPart), name);
        if (*value)
            part->SetAttrValue(CirAttr(kAttrValue), value);
        for (const CPixelPoint& cell : cells)
            part->EditPinPoints().push_back({cell.x * kG, cell.y * kG});
        return part;
    }
    CCirText* Text(const char* text, int section = 0, int page = 0)
    {
        CCirText* grid = run->CreateText();
        grid->text = text;
        grid->section = section;
        grid->page = page;
        return grid;
    }
    void TextPage(int section, const char* text)
    {
        CCirPage& page = run->Circuit().sections[static_cast<size_t>(section)].pages.emplace_back();
        page.SetKind(kPageText, "Text");
        page.text->Edit() = text;
    }

    int Generate() { return run->generate(0, kGenerateForAnalysis); }

    // The value of a symbol of the circuit's level as written; "" when there is none.
    std::string Symbol(const char* name)
    {
        CDefineTable* table = run->RunDefineTable();
        const CDefineEntry* entry = table ? table->FindEntry(name, 1) : nullptr;
        return entry ? entry->valueAsWritten : std::string();
    }

    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + " | " + box.infoText + "\n";
        return text;
    }

    MessageEnvironment env;
    TempDir dir;
    CCTDoc doc{kDocSchematic};
    CThread* run = nullptr;
    std::map<int, ComponentExpander> saved;
};

TEST_F(GridTextStatements, AParamGridTextReachesAPartValue)
{
    Text(".param RVAL=5K");
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
    ASSERT_TRUE(g_values.count("R1"));
    EXPECT_EQ(g_values["R1"].find("RVAL"), std::string::npos) << g_values["R1"];
    EXPECT_NE(g_values["R1"].find("5K"), std::string::npos) << g_values["R1"];
}

TEST_F(GridTextStatements, ALibGridTextMakesItsModelsFound)
{
    const std::string library = std::string(ONDRIX_TEST_DATA) + "/grid_models.lib";
    Text(".PARAM RVAL=1K");
    CCirText* lib = Text((".LIB " + library).c_str());
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    int status = 0;
    EXPECT_GE(run->FindModel(kModelNpn, 1, "QGRID", &status), 0);
    EXPECT_EQ(status, kStatusOk);

    // Without the grid text the model is nowhere.
    lib->disabled = 1;
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    EXPECT_LT(run->FindModel(kModelNpn, 1, "QGRID", &status), 0);
}

TEST_F(GridTextStatements, TextPageDefinitionsOfASchematicAreRead)
{
    TextPage(0, ".DEFINE RVAL 7K\n.PARAM PAGEP=3\n");
    // A switched-off page and the page of another section give nothing.
    TextPage(0, ".DEFINE OFFP 1\n");
    run->Circuit().sections[0].pages.back().switchedOff = true;
    TextPage(1, ".DEFINE OTHERP 2\n");
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    EXPECT_EQ(Symbol("RVAL"), "7K");
    EXPECT_EQ(Symbol("PAGEP"), "3");
    EXPECT_EQ(Symbol("OFFP"), "");
    EXPECT_EQ(Symbol("OTHERP"), "");
    EXPECT_NE(g_values["R1"].find("7K"), std::string::npos) << g_values["R1"];
}

// An option the run changes goes back into the schematic: into the .OPTIONS grid text that names
// it, else into a .OPTIONS line of the run section's text page, else as a new line of that page.
TEST_F(GridTextStatements, AnOptionTheRunChangesIsWrittenIntoTheSchematic)
{
    TextPage(0, "* options\n.OPTIONS ITL1=100\n");
    CCirText* grid = Text(".OPTIONS RELTOL=1m");
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    run->options.reltol = 2e-3;
    run->WriteOptions(&run->options.reltol);
    EXPECT_EQ(grid->text, ".OPTIONS RELTOL=0.002");
    run->options.itl1 = 250;
    run->WriteOptions(&run->options.itl1);
    CCirPage& page = run->Circuit().sections[0].pages.back();
    EXPECT_EQ(page.Text(), "* options\n.OPTIONS ITL1=250\n");
    run->options.itl4 = 50;
    run->WriteOptions(&run->options.itl4);
    EXPECT_EQ(page.Text(), "* options\n.OPTIONS ITL1=250\n.OPTIONS ITL4=50\n");
    // The page of another section is not the run's.
    EXPECT_EQ(grid->text, ".OPTIONS RELTOL=0.002");
}

TEST_F(GridTextStatements, AnIncludeGridTextHasItsFileDefinitionsRead)
{
    WriteBytes(dir / "values.inc", "* values\n.DEFINE RVAL 4K\n");
    Text(".INCLUDE values.inc");
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    EXPECT_EQ(Symbol("RVAL"), "4K");
    EXPECT_NE(g_values["R1"].find("4K"), std::string::npos) << g_values["R1"];
}

TEST_F(GridTextStatements, ATrGridTextIsReadAgainOnEveryGeneration)
{
    Text(".PARAM RVAL=1K");
    Text(".TR 1u 2m");
    for (int generation = 0; generation < 2; ++generation) {
        ASSERT_EQ(Generate(), kStatusOk) << Messages();
        ASSERT_EQ(run->maxStepSchedule.size(), 1u);
        EXPECT_DOUBLE_EQ(run->maxStepSchedule[0].value, 1e-6);
        EXPECT_DOUBLE_EQ(run->maxStepSchedule[0].time, 2e-3);
    }
}

// The second pass reads its statements against the symbols of the run section's text pages (and of
// the grid texts); those of another section's pages are not the circuit's.
TEST_F(GridTextStatements, TrAndRelTolGridTextsNameTheSymbolsOfTheTextPages)
{
    TextPage(0, ".PARAM TMAX=1u\n.DEFINE TEND 2m\n");
    TextPage(1, ".PARAM OTHERMAX=1u\n");
    Text(".PARAM RVAL=1K RTOL={TMAX*1000}");
    CCirText* tr = Text(".TR {TMAX/2} TEND");
    Text(".RELTOL RTOL TEND");
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    ASSERT_EQ(run->maxStepSchedule.size(), 1u);
    EXPECT_DOUBLE_EQ(run->maxStepSchedule[0].value, 0.5e-6);
    EXPECT_DOUBLE_EQ(run->maxStepSchedule[0].time, 2e-3);
    ASSERT_EQ(run->relTolSchedule.size(), 1u);
    EXPECT_DOUBLE_EQ(run->relTolSchedule[0].value, 1e-3);

    tr->disabled = 1;
    Text(".TR OTHERMAX 1m");
    EXPECT_EQ(Generate(), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_NE(env.presenter.boxes[0].text.find("Unknown identifier 'OTHERMAX'"), std::string::npos) << Messages();
}

TEST_F(GridTextStatements, ABadStatementIsReportedAtItsGridText)
{
    Text(".PARAM RVAL=1K");
    Text(".tr");
    EXPECT_EQ(Generate(), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    const std::string shown = Messages();
    EXPECT_NE(shown.find("Missing values."), std::string::npos) << shown;
    // The grid text's own statement is shown, and no line: it is no line of a file.
    EXPECT_NE(shown.find(".TR"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Line:"), std::string::npos) << shown;
}

TEST_F(GridTextStatements, TextsThatTakeNoPartAreSkipped)
{
    struct Case {
        const char* name;
        void (*prepare)(CCirText&, CThread&);
    };
    const Case cases[] = {
        {"disabled", [](CCirText& text, CThread&) { text.disabled = 1; }},
        {"hidden", [](CCirText& text, CThread&) { text.flags |= kTextHidden; }},
        {"another section", [](CCirText& text, CThread&) { text.section = 1; }},
        {"a page switched off", [](CCirText& text, CThread& owner) {
             text.page = 1;
             owner.Circuit().sections[0].pages[1].switchedOff = true;
         }},
    };
    Text(".PARAM RVAL=1K");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCirText* skipped = Text(".PARAM SKIPPED=1");
        CCirText* broken = Text(".TR");   // would fail if it were read
        c.prepare(*skipped, *run);
        c.prepare(*broken, *run);
        ASSERT_EQ(Generate(), kStatusOk) << Messages();
        EXPECT_EQ(Symbol("SKIPPED"), "");
        skipped->disabled = 1;
        broken->disabled = 1;
        run->Circuit().sections[0].pages[1].switchedOff = false;
    }
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

TEST(GridStatementPasses, EachStatementHasItsPass)
{
    EXPECT_EQ(GridStatementPass(".PARAM A=1"), kGridPassDefinitions);
    EXPECT_EQ(GridStatementPass("  .define X 2"), kGridPassDefinitions);
    EXPECT_EQ(GridStatementPass(".Lib parts.lib"), kGridPassDefinitions);
    EXPECT_EQ(GridStatementPass(".INCLUDE more.inc"), kGridPassDefinitions);
    EXPECT_EQ(GridStatementPass(".var X=1"), kGridPassStatements);
    EXPECT_EQ(GridStatementPass(".TR 1u 1m"), kGridPassStatements);
    EXPECT_EQ(GridStatementPass(".MEASURE TRAN X MAX V(1)"), kGridPassStatements);
    EXPECT_EQ(GridStatementPass(".MODEL D1 D"), 0);   // read with the models
    EXPECT_EQ(GridStatementPass(".TRAN 1n 1u"), 0);   // no prefix match
    EXPECT_EQ(GridStatementPass("PARAM A=1"), 0);
    EXPECT_EQ(GridStatementPass(""), 0);
}

} // namespace
