// Re-reading the definitions of a circuit's sections, library definitions loaded on demand, the
// evaluation of a level's .ARRAY and .VAR items after its symbols are resolved, and where messages
// about definitions point.
#include "netlist/section_definitions.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "expr/expr_compile.h"
#include "expr/expr_symbols.h"
#include "models/library_index.h"
#include "models/library_path.h"
#include "netlist/jump_location.h"
#include "circuit/circuit_doc.h"
#include "cirdata/object_file_data.h"
#include "plots/analysis_doc.h"
#include "support/message_source.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "support/number_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

// What the circuit text reader saw of each section it was asked to read.
struct SectionRead {
    int section;
    int quiet;
    int updating;
};
std::vector<SectionRead> reads;
int failingSection = -1;

// Enters "S<section>" into the run section's table, or fails for failingSection.
int ReadSection(CThread* run, int flags)
{
    reads.push_back({run->currentSection, run->messagesSuppressed, run->definitionsUpdate});
    EXPECT_EQ(flags, 0x40);
    CDefineTable* table = run->RunDefineTable();
    if (!table || !table->ReserveLevels(1))
        return kStatusOutOfMemory;
    CSourceOrigin origin;
    origin.Set(2, 1, 1, 0, -1);
    const std::string statement = ".DEFINE S" + std::to_string(run->currentSection) + " 1";
    if (const int status = table->AddStatement(statement.c_str(), origin, kDefineKindDefine))
        return status;
    return run->currentSection == failingSection ? kStatusOutOfMemory : kStatusOk;
}

class SectionReadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitScaleLetters();
        FreeExprSlots();
        reads.clear();
        failingSection = -1;
        SetCircuitTextReader(ReadSection);
        SetLibraryFolders({dir.Path()});
        SetLibraryIndexFolder(dir / "inx");
        ClearLibraryIndexCache();
    }
    void TearDown() override
    {
        SetCircuitTextReader(nullptr);
        SetLibraryDefinitionSink(nullptr);
        ResetLibraryFolders();
        SetLibraryIndexFolder("");
        ClearLibraryIndexCache();
        PendingJump.Clear();
        FreeExprSlots();
    }
    // Three sections; the first is a macro section, so the main section is 1.
    void ThreeSections()
    {
        ASSERT_EQ(run.Circuit().ResizeSections(3), kStatusOk);
        run.Circuit().sections[0].macroSection = true;
    }
    bool HasSymbol(int section, const char* name, int level = 1)
    {
        CDefineTable* table = run.GetDefineTable(section);
        return table && table->FindSymbolAtLevel(level, name) >= 0;
    }

    MessageEnvironment env;
    TempDir dir;
    CThread run;
};

TEST_F(SectionReadingTest, EverySectionIsReadQuietlyAndTheMainSectionIsLeftAsRunSection)
{
    ThreeSections();
    EXPECT_EQ(run.UpdateDefinitions(-1, false, false), kStatusOk);
    ASSERT_EQ(reads.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reads[static_cast<size_t>(i)].section, i);
        EXPECT_EQ(reads[static_cast<size_t>(i)].quiet, 1);
        EXPECT_EQ(reads[static_cast<size_t>(i)].updating, 1);
    }
    EXPECT_EQ(run.messagesSuppressed, 0);
    EXPECT_EQ(run.definitionsUpdate, 0);
    EXPECT_EQ(run.updatingDefinitions, 0);
    EXPECT_EQ(run.currentSection, 1);
    EXPECT_TRUE(HasSymbol(2, "S2"));
    EXPECT_TRUE(HasSymbol(0, "S0"));   // the level table of the last read goes, the tables stay

    reads.clear();
    EXPECT_EQ(run.UpdateDefinitions(2, false, false), kStatusOk);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(run.currentSection, 2);
}

TEST_F(SectionReadingTest, AFailingSectionKeepsNoDefinitionsAndStopsTheLoop)
{
    ThreeSections();
    failingSection = 1;
    EXPECT_EQ(run.UpdateDefinitions(-1, false, false), kStatusOutOfMemory);
    ASSERT_EQ(reads.size(), 2u);   // the third section is not read
    EXPECT_TRUE(HasSymbol(0, "S0"));
    EXPECT_FALSE(HasSymbol(1, "S1"));
    EXPECT_FALSE(HasSymbol(2, "S2"));
    EXPECT_EQ(run.errorText, "Insufficient memory.");
    EXPECT_EQ(run.generationStatus, kStatusOutOfMemory);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(SectionReadingTest, ATextInNoSpiceFormatKeepsItsDefinitions)
{
    ThreeSections();
    run.spiceDialect = kDialectNone;
    EXPECT_EQ(run.UpdateDefinitions(-1, false, false), kStatusOk);
    EXPECT_TRUE(reads.empty());
}

TEST_F(SectionReadingTest, NothingIsReadWhileAnAnalysisRunsUnlessForced)
{
    ThreeSections();
    run.Context().analysisRunning = 1;
    EXPECT_EQ(run.UpdateDefinitions(-1, false, false), kStatusOk);
    EXPECT_TRUE(reads.empty());
    EXPECT_EQ(run.UpdateDefinitions(0, false, true), kStatusOk);
    run.Context().analysisRunning = 0;
    EXPECT_EQ(reads.size(), 1u);
}

// ---- library definitions ----

TEST_F(SectionReadingTest, LibraryDefinitionsEnterTheGlobalLevelOnce)
{
    WriteBytes(dir / "defs.lib", ".DEFINE LIBP 5\n.MODEL D1 D\n.DEFINE LIBD 7\n.DEFINE TWICE(X) X*2\n");
    run.defineTables.resize(1);
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    ASSERT_EQ(run.FindLibrary("defs.lib"), kStatusOk);
    EXPECT_EQ(run.LoadLibraryDefinitions(1), kStatusOk);
    EXPECT_TRUE(HasSymbol(0, "LIBP", 0));
    EXPECT_TRUE(HasSymbol(0, "LIBD", 0));
    EXPECT_TRUE(HasSymbol(0, "TWICE", 0));
    EXPECT_EQ(run.levelTable[0].librariesDone, 1);
    EXPECT_EQ(run.levelTable[1].librariesDone, 1);
    const int symbols = run.defineTables[0].symbolCount;
    EXPECT_EQ(run.LoadLibraryDefinitions(1), kStatusOk);
    EXPECT_EQ(run.defineTables[0].symbolCount, symbols);
    EXPECT_TRUE(env.presenter.boxes.empty());

    // The symbols work in substitutions like the circuit's own.
    std::string out;
    ASSERT_EQ(run.SubstituteDefines("{LIBP+LIBD}", 0, out), kStatusOk);
    EXPECT_EQ(out.find("LIBP"), std::string::npos) << out;

    // Clearing the definitions lets them load again, and frees the search list and model lists.
    run.ClearDefinitions(-1);
    EXPECT_EQ(run.librarySearch.Count(), 0);
    EXPECT_EQ(run.defineTables[0].libraryDefinitionsLoaded, 0);
    EXPECT_TRUE(run.sectionModels.empty());
}

TEST_F(SectionReadingTest, AMacroLevelLoadsItsFilesDefinitionsOnce)
{
    WriteBytes(dir / "amp.mac", ".DEFINE GAIN 10\n");
    run.defineTables.resize(1);
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    ASSERT_EQ(run.EnsureLevels(2), kStatusOk);
    run.levelTable[2].kind = kLevelKindMacro;
    run.levelTable[2].runSection = 0;
    run.levelTable[2].sourceFile = SourceFileIndex((dir / "amp.mac").c_str());
    EXPECT_EQ(run.LoadLibraryDefinitions(2), kStatusOk);
    EXPECT_TRUE(HasSymbol(0, "GAIN", 2));
    EXPECT_EQ(run.levelTable[2].librariesDone, 1);
    EXPECT_EQ(run.librarySearch.Count(), 0);   // the macro file is not kept for model lookups
    const int symbols = run.defineTables[0].symbolCount;
    EXPECT_EQ(run.LoadLibraryDefinitions(2), kStatusOk);
    EXPECT_EQ(run.defineTables[0].symbolCount, symbols);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(SectionReadingTest, LibraryParamAndFuncLinesEnterTheGlobalLevel)
{
    WriteBytes(dir / "defs.lib", ".PARAM LP1=2 LP2={LP1*3}\n.FUNC LF(X) {X+1}\n.DEFINE LD 4\n");
    run.defineTables.resize(1);
    ASSERT_EQ(run.InitLevels(), kStatusOk);   // level 0 has the subcircuit kind, yet takes them
    ASSERT_EQ(run.FindLibrary("defs.lib"), kStatusOk);
    EXPECT_EQ(run.LoadLibraryDefinitions(1), kStatusOk);
    for (const char* name : {"LP1", "LP2", "LF", "LD"})
        EXPECT_TRUE(HasSymbol(0, name, 0)) << name;
    const CDefineTable& table = run.defineTables[0];
    const int lp2 = table.FindSymbolAtLevel(0, "LP2");
    const int lf = table.FindSymbolAtLevel(0, "LF");
    ASSERT_GE(lp2, 0);
    ASSERT_GE(lf, 0);
    EXPECT_EQ(table.levels[0].Get()[static_cast<size_t>(lp2)].kind, kDefineKindParam);
    EXPECT_EQ(table.levels[0].Get()[static_cast<size_t>(lf)].kind, kDefineKindFunc);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(SectionReadingTest, ABracedNameLoadsTheLibraryDefinitionsOnFirstNeed)
{
    WriteBytes(dir / "defs.lib", ".PARAM LP=2\n.DEFINE LD 4\n");
    run.defineTables.resize(1);
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    ASSERT_EQ(run.FindLibrary("defs.lib"), kStatusOk);
    std::string out;
    // Not while the table forbids it...
    run.defineTables[0].noLibraryLoading = 1;
    ASSERT_EQ(run.SubstituteDefines("{LP+LD}", 0, out), kStatusOk);
    EXPECT_EQ(out, "{LP+LD}");
    EXPECT_EQ(run.defineTables[0].libraryDefinitionsLoaded, 0);
    run.defineTables[0].noLibraryLoading = 0;
    // ...and not for a bare name outside braces.
    ASSERT_EQ(run.SubstituteDefines("LP", 0, out), kStatusOk);
    EXPECT_EQ(run.defineTables[0].libraryDefinitionsLoaded, 0);

    ASSERT_EQ(run.SubstituteDefines("{LP+LD}", 0, out), kStatusOk);
    EXPECT_EQ(out.find("LP"), std::string::npos) << out;
    EXPECT_EQ(out.find("LD"), std::string::npos) << out;
    EXPECT_EQ(run.defineTables[0].libraryDefinitionsLoaded, 1);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(SectionReadingTest, ResolvingAMacroLevelSurvivesItsFileGrowingTheLevel)
{
    // Many symbols, so that the level's array is reallocated while its symbols are resolved.
    std::string file = ".PARAM GAIN=10\n";
    for (int i = 0; i < 40; ++i)
        file += ".DEFINE FILL" + std::to_string(i) + " " + std::to_string(i) + "\n";
    WriteBytes(dir / "amp.mac", file);
    run.defineTables.resize(2);
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    ASSERT_EQ(run.EnsureLevels(2), kStatusOk);
    run.levelTable[2].kind = kLevelKindMacro;
    run.levelTable[2].runSection = 0;
    run.levelTable[2].sourceFile = SourceFileIndex((dir / "amp.mac").c_str());
    // The run's own table, as the program takes it (its run then loads the macro file's symbols).
    CDefineTable& table = *run.GetDefineTable(0);
    ASSERT_TRUE(table.ReserveLevels(2));
    CSourceOrigin origin;
    origin.Set(2, 2, 1, 0, -1);
    ASSERT_EQ(table.AddStatement(".DEFINE A {GAIN*2}", origin, kDefineKindDefine), kStatusOk);
    ASSERT_EQ(table.AddStatement(".DEFINE B {A+1}", origin, kDefineKindDefine), kStatusOk);

    ASSERT_EQ(table.ResolveLevel(0, 2), kStatusOk);
    EXPECT_TRUE(HasSymbol(0, "GAIN", 2));
    EXPECT_TRUE(HasSymbol(0, "FILL39", 2));
    const int aIndex = table.FindSymbolAtLevel(2, "A");
    const int bIndex = table.FindSymbolAtLevel(2, "B");
    ASSERT_GE(aIndex, 0);
    ASSERT_GE(bIndex, 0);
    const CDefineEntry& a = table.levels[2].Get()[static_cast<size_t>(aIndex)];
    const CDefineEntry& b = table.levels[2].Get()[static_cast<size_t>(bIndex)];
    EXPECT_EQ(a.value.find("GAIN"), std::string::npos) << a.value;
    EXPECT_NE(a.value.find("10"), std::string::npos) << a.value;
    EXPECT_EQ(b.value.find('A'), std::string::npos) << b.value;
    EXPECT_EQ(a.recursive, 0);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

TEST_F(SectionReadingTest, AMacroLevelEntersItsFilesParamsIntoItsOwnSection)
{
    WriteBytes(dir / "amp.mac", ".PARAM MP=3 MQ=4\n");
    run.defineTables.resize(2);
    run.currentSection = 0;
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    ASSERT_EQ(run.EnsureLevels(2), kStatusOk);
    run.levelTable[2].kind = kLevelKindMacro;
    run.levelTable[2].runSection = 1;
    run.levelTable[2].sourceFile = SourceFileIndex((dir / "amp.mac").c_str());
    EXPECT_EQ(run.LoadLibraryDefinitions(2), kStatusOk);
    EXPECT_TRUE(HasSymbol(1, "MP", 2));
    EXPECT_TRUE(HasSymbol(1, "MQ", 2));
    EXPECT_FALSE(HasSymbol(0, "MP", 2));
    EXPECT_EQ(run.currentSection, 0);
    EXPECT_TRUE(env.presenter.boxes.empty());
}

// ---- the level's .ARRAY and .VAR items ----

TEST_F(SectionReadingTest, ResolvingALevelEvaluatesItsItemsInThePassAskedFor)
{
    run.defineTables.resize(1);
    ASSERT_TRUE(run.defineTables[0].ReserveLevels(1));
    CSourceOrigin origin;
    origin.Set(2, 1, 1, 0, -1);
    ASSERT_EQ(run.AddArrayStatement(".VAR BAD=NOSUCHNAME+1", origin, nullptr), kStatusOk);
    ASSERT_TRUE(env.presenter.boxes.empty());
    EXPECT_EQ(run.defineTables[0].ResolveLevel(0, 1), kStatusOk);   // pass 0: still deferred
    EXPECT_TRUE(env.presenter.boxes.empty());
    EXPECT_EQ(run.defineTables[0].ResolveLevel(0x40, 1), kStatusOk);   // pass 3: compiled, shown
    EXPECT_EQ(env.presenter.boxes.size(), 1u);

    // A table without level arrays still evaluates the items.
    CThread bare;
    bare.defineTables.resize(1);
    ASSERT_EQ(bare.AddArrayStatement(".VAR BAD=NOSUCHNAME+1", origin, nullptr), kStatusOk);
    const size_t before = env.presenter.boxes.size();
    EXPECT_EQ(bare.defineTables[0].ResolveLevel(0x40, 1), kStatusOk);
    EXPECT_EQ(env.presenter.boxes.size(), before + 1);
}

// ---- where messages point ----

// A message about a part points at where the part stands: a drawn part by itself (its section and
// page), a part read from a line of netlist text by that file and line; only while an analysis
// of the run starts, and only the first message's.
TEST_F(SectionReadingTest, AnElementMessageFillsThePendingJumpWithItsPlace)
{
    CCTDoc doc{kDocSchematic};
    CANDoc analysis;
    run.circuitDocument = &doc;
    CCirRecord drawn;
    drawn.section = 2;
    drawn.page = 1;
    CCirText text;
    text.section = 1;
    text.page = 3;

    // No analysis: nothing.
    run.SetElementMessageSource(&drawn, nullptr, nullptr);
    EXPECT_EQ(PendingJump.kind, 0);

    run.analysisDocument = &analysis;
    run.SetElementMessageSource(&drawn, nullptr, nullptr);
    EXPECT_EQ(PendingJump.kind, 1);
    EXPECT_EQ(PendingJump.object, &drawn);
    EXPECT_EQ(PendingJump.document, &doc);
    EXPECT_EQ(PendingJump.section, 2);
    EXPECT_EQ(PendingJump.page, 1);
    // The first message's place stays.
    run.SetElementMessageSource(nullptr, &text, nullptr);
    EXPECT_EQ(PendingJump.object, &drawn);

    PendingJump.Clear();
    run.SetElementMessageSource(nullptr, &text, nullptr);
    EXPECT_EQ(PendingJump.kind, 2);
    EXPECT_EQ(PendingJump.gridText, &text);
    EXPECT_EQ(PendingJump.section, 1);
    EXPECT_EQ(PendingJump.page, 3);

    PendingJump.Clear();
    CCirRecord read;
    read.origin.Set(2, 1, 17, 0, SourceFileIndex("/work/a/parts.inc"));
    run.SetElementMessageSource(&read, nullptr, nullptr);
    EXPECT_EQ(PendingJump.kind, 3);
    EXPECT_STREQ(PendingJump.GetFileName(), "/work/a/parts.inc");
    EXPECT_EQ(PendingJump.line, 17);
    EXPECT_EQ(PendingJump.object, nullptr);

    run.analysisDocument = nullptr;
    run.circuitDocument = nullptr;
}

// A part or grid text inside a macro is a copy that the run made: the place names it in the
// circuit the macro level copies from (the macro's file; the run's own document for a macro section
// of its circuit), where it is found again by what names it; a copied part without a "PART" value
// is shown by the macro's part on the circuit.
TEST_F(SectionReadingTest, AMessageInsideAMacroNamesThePlaceInTheMacrosCircuit)
{
    CCTDoc doc{kDocSchematic};
    CANDoc analysis;
    run.circuitDocument = &doc;
    run.analysisDocument = &analysis;
    CCTDoc macroDoc{kDocSchematic};
    CThread macroRun;
    macroRun.circuitDocument = &macroDoc;
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    ASSERT_EQ(run.EnsureLevels(3), kStatusOk);
    run.highestLevel = 3;
    CCirRecord* instance = run.CreateObjectOfSize(kObjComponent);
    ASSERT_NE(instance, nullptr);
    const int macroFile = SourceFileIndex("/work/a/badmac.cir");
    run.levelTable[2].contentRun = &macroRun;
    run.levelTable[2].sourceFile = macroFile;
    run.levelTable[2].instance = instance;
    run.levelTable[3].contentRun = &run;
    run.levelTable[3].sourceFile = -1;

    // R2 of the macro's file, drawn there, and the copy of it the run made for level 2.
    CCirRecord* drawn = macroRun.CreateObjectOfSize(kObjComponent);
    ASSERT_NE(drawn, nullptr);
    drawn->section = 0;
    drawn->page = 1;
    drawn->SetAttrValue(CirAttr(kAttrPart), "R2");
    auto file = std::make_shared<CObjectFileData>();
    file->definitionName = "Resistor";
    file->x = 200;
    file->y = 80;
    drawn->EditFileData() = file;
    CCirRecord copy;
    copy.CopyFrom(*drawn);
    copy.level = 2;
    CJumpLocation place;
    run.SetElementMessageSource(&copy, nullptr, &place);
    EXPECT_EQ(PendingJump.kind, 0);
    EXPECT_EQ(place.kind, 1);
    EXPECT_TRUE(place.Named());
    EXPECT_EQ(place.object, nullptr);
    EXPECT_EQ(place.document, nullptr);
    EXPECT_STREQ(place.GetFileName(), "/work/a/badmac.cir");
    EXPECT_EQ(place.name, "R2");
    EXPECT_EQ(place.definition, "Resistor");
    EXPECT_EQ(place.section, 0);
    EXPECT_EQ(place.page, 1);
    EXPECT_EQ(place.FindPart(macroRun.Circuit()), drawn);
    // A part elsewhere, of another definition or name, is not it.
    for (const auto& change : std::vector<std::function<void(CJumpLocation&)>>{
             [](CJumpLocation& other) { other.x += 8; }, [](CJumpLocation& other) { other.page = 0; },
             [](CJumpLocation& other) { other.definition = "Capacitor"; }, [](CJumpLocation& other) { other.name = "R3"; }}) {
        CJumpLocation other = place;
        change(other);
        EXPECT_EQ(other.FindPart(macroRun.Circuit()), nullptr);
    }

    // A grid text of the macro, likewise.
    CCirText* text = macroRun.CreateText();
    ASSERT_NE(text, nullptr);
    text->text = "MID";
    text->x = 240;
    text->y = 96;
    CCirText textCopy;
    textCopy.CopyFrom(*text);
    textCopy.level = 2;
    place.Clear();
    run.SetElementMessageSource(nullptr, &textCopy, &place);
    EXPECT_EQ(place.kind, 2);
    EXPECT_TRUE(place.Named());
    EXPECT_EQ(place.name, "MID");
    EXPECT_EQ(place.FindGridText(macroRun.Circuit()), text);
    EXPECT_EQ(place.FindPart(macroRun.Circuit()), nullptr);

    // A macro section of the circuit itself: its document, no file.
    copy.level = 3;
    place.Clear();
    run.SetElementMessageSource(&copy, nullptr, &place);
    EXPECT_EQ(place.kind, 1);
    EXPECT_EQ(place.document, &doc);
    EXPECT_EQ(place.sourceFile, -1);

    // No "PART" value: the macro's part on the circuit, to the pending jump.
    copy.level = 2;
    copy.attributes.clear();
    run.SetElementMessageSource(&copy, nullptr, nullptr);
    EXPECT_EQ(PendingJump.kind, 1);
    EXPECT_EQ(PendingJump.object, instance);
    EXPECT_EQ(PendingJump.document, &doc);

    run.levelTable[2].contentRun = nullptr;
    run.levelTable[3].contentRun = nullptr;
    run.analysisDocument = nullptr;
    run.circuitDocument = nullptr;
    macroRun.circuitDocument = nullptr;
}

TEST_F(SectionReadingTest, ANetlistLineOriginFillsThePendingJumpOnce)
{
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    const int circuitFile = SourceFileIndex("/work/a/amp.cir");
    const int includeFile = SourceFileIndex("/work/a/parts.inc");
    CMessageSource origin{2, 1, includeFile, 12};
    run.SetMessageSource(&origin);
    CJumpLocation& place = PendingJump;
    EXPECT_EQ(place.kind, 3);
    EXPECT_STREQ(place.GetFileName(), "/work/a/parts.inc");
    EXPECT_EQ(place.document, nullptr);
    EXPECT_EQ(place.line, 12);

    // Already set: a second origin changes nothing.
    origin = CMessageSource{2, 1, circuitFile, 40};
    run.SetMessageSource(&origin);
    EXPECT_EQ(place.line, 12);

    place.Clear();
    run.SetMessageSource(&origin);
    EXPECT_STREQ(place.GetFileName(), "/work/a/amp.cir");
    EXPECT_EQ(place.line, 40);

    // Other kinds leave the record alone.
    place.Clear();
    origin.kind = 6;
    run.SetMessageSource(&origin);
    EXPECT_EQ(PendingJump.kind, 0);
}

} // namespace
