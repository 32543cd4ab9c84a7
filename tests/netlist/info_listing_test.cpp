// The Info page listing: a fixture circuit with symbols, models (its own, an AKO model, an include
// file's and a library's), .ARRAY and .VAR items, a .MEASURE statement and an include file is read
// through the logical-line reader and its statement handlers; the page text is compared whole, and
// variants of the settings and of the circuit are checked by their key lines.
#include "netlist/generation_steps.h"
#include "models/nport_devices.h"
#include "models/passive_devices.h"
#include "netlist/info_listing.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "models/library_index.h"
#include "models/library_path.h"
#include "models/model_lists.h"
#include "netlist/device_elements.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/spice_lines.h"
#include "support/name_array.h"
#include "support/owned_string.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool StartsWith(const char* line, const char* word)
{
    return std::strncmp(line, word, std::strlen(word)) == 0;
}

// The page text with the test data folder written "<data>" and CR LF as LF. Every line feed of the
// listing must follow a carriage return, except in the WAV block, which the fixture does not have.
std::string Normalized(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += "<bare LF>";
        result += text[i];
    }
    const std::string folder = ONDRIX_TEST_DATA;
    for (size_t at = result.find(folder); at != std::string::npos; at = result.find(folder, at))
        result.replace(at, folder.size(), "<data>");
    return result;
}

bool HasLine(const std::string& text, const std::string& line)
{
    return ("\n" + Normalized(text)).find("\n" + line + "\n") != std::string::npos;
}

void ProgramFacts(std::vector<std::string>& lines)
{
    lines = {"Version = test", "Executable date = today"};
}
void ComponentFacts(const CThread&, std::vector<std::string>& lines)
{
    lines = {"Components = 1"};
}
void TimeFacts(std::vector<std::string>& lines)
{
    lines = {"Run Time = 0.5 Seconds"};
}
int g_runCounter = 0;
void NodeFacts(const CThread&, std::vector<std::string>& lines)
{
    lines = {"Iterations = " + std::to_string(g_runCounter)};
}
void WaveformFacts(std::vector<std::string>& lines)
{
    lines = {"Points = 100"};
}
int g_shownLevel = 1;
int ShownLevel(const CThread&)
{
    return g_shownLevel;
}
bool g_automation = false;
bool Automation()
{
    return g_automation;
}

// The shell's side of the listing with fixed facts, the shown level and the automation flag as the
// tests set them; no attribute change and no run messages.
class FactsSource : public CInfoListingSource {
public:
    bool AutomationActive() const override { return Automation(); }
    bool AttributeChangeActive() const override { return false; }
    void ProgramStatistics(std::vector<std::string>& lines) override { ProgramFacts(lines); }
    void ComponentStatistics(const CThread& run, std::vector<std::string>& lines) override { ComponentFacts(run, lines); }
    void TimeStatistics(std::vector<std::string>& lines) override { TimeFacts(lines); }
    void NodeStatistics(const CThread& run, std::vector<std::string>& lines) override { NodeFacts(run, lines); }
    void WaveformStatistics(std::vector<std::string>& lines) override { WaveformFacts(lines); }
    int ShownLevel(const CThread& run) override { return ::ShownLevel(run); }
    std::string RunMessages() override { return {}; }
};

// A device that reads a data file.
struct FileDevice : CDeviceInstance {
    std::string file;
    std::string description;
    std::string DataFileName() const override { return file; }
    std::string DataFileDescription() const override { return description; }
};

class InfoListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLibraryFolders({ONDRIX_TEST_DATA});
        SetLibraryIndexFolder(dir / "inx");
        ClearLibraryIndexCache();
        previousSource = SetInfoListingSource(&source);
        g_shownLevel = 1;
        g_automation = false;

        doc.path = ONDRIX_TEST_DATA "/info_main.ckt";
        run = doc.GetThread();
        ASSERT_NE(run, nullptr);
        ASSERT_EQ(run->Circuit().ResizeSections(1), kStatusOk);
        run->Circuit().sections[0].name = "Main";
        run->Circuit().sections[0].pages = {TextPage("Text", kPageText), TextPage("Info", kPageInfo)};
        run->defineTables.resize(1);
        ASSERT_EQ(run->InitLevels(), kStatusOk);
        run->levelTable[0].sourceFile = SourceFileIndex(ONDRIX_TEST_DATA "/ONDX.INC");
        run->levelTable[1].sourceFile = SourceFileIndex(doc.path.c_str());
        run->levelTable[1].name = "INFO_MAIN";
        run->SetOrigin(doc.path.c_str());
    }
    void TearDown() override
    {
        if (run) {
            run->includeStack.CloseAll();
            run->deviceFamilies.resistor.DeleteDevices();
            run->deviceFamilies.nPort.DeleteDevices();
            run->deviceFamilies.userSource.DeleteDevices();
            run->deviceFamilies.wavFileSource.DeleteDevices();
        }
        SetInfoListingSource(previousSource);
        ResetLibraryFolders();
        SetLibraryIndexFolder("");
        ClearLibraryIndexCache();
    }

    static CCirPage TextPage(const char* name, int kind)
    {
        CCirPage page;
        page.name = name;
        page.kind = kind;
        page.text = std::make_shared<CPageText>();
        return page;
    }

    std::string& InfoText() { return run->Circuit().sections[0].pages[1].text->Edit(); }

    // A level of a subcircuit of the circuit's file called by a part on the outer level.
    void AddCall(int level, const std::string& partName, int outer, const char* definition)
    {
        CCirRecord* part = run->CreateObjectOfSize(kObjComponent);
        ASSERT_NE(part, nullptr);
        part->SetAttrValue(CirAttr(kAttrPart), partName);
        part->level = outer;
        ASSERT_EQ(run->SetLevelScope(level, definition, part), 0);
        run->levelTable[static_cast<size_t>(level)].kind = kLevelKindSubckt;
        run->levelTable[static_cast<size_t>(level)].sourceFile = run->levelTable[1].sourceFile;
    }

    // Reads the circuit file and its include files through the logical-line reader and enters its
    // statements the way the generation's definition reading does: symbols, models, items and
    // measures of level 1. Element lines are not needed by the listing.
    int ReadCircuit(const std::string& path)
    {
        if (int rc = run->PushIncludeFile(path.c_str()))
            return rc;
        run->currentLevel = 1;
        int result = kStatusOk;
        char* line = nullptr;
        bool title = true;
        while (run->includeStack.top >= 0) {
            CTextFile* source = run->includeStack.Current();
            if (ReadSpiceLine(source, &line, 16, nullptr) != 0) {
                run->PopInclude();
                continue;
            }
            if (title && run->includeStack.top == 0) {
                title = false;
                continue;
            }
            int rc = kStatusOk;
            if (std::strcmp(line, ".END") == 0)
                break;
            if (StartsWith(line, ".MODEL")) {
                CModelOrigin origin;
                origin.level = 1;
                origin.section = run->currentSection;
                origin.sourceIndex = source->sourceIndex;
                origin.line = source->lineNumber;
                rc = run->AddModelStatement(run->currentSection, line, origin, run->includeStack.top > 0);
            } else if (StartsWith(line, ".LIB")) {
                rc = run->DotLib(line);
            } else if (StartsWith(line, ".INC")) {
                rc = run->DotInclude(line);
            } else if (StartsWith(line, ".DEFINE")) {
                rc = run->DotDefine(line);
            } else if (StartsWith(line, ".PARAM")) {
                rc = run->DotParam(line);
            } else if (StartsWith(line, ".FUNC")) {
                rc = run->DotFunc(line);
            } else if (StartsWith(line, ".ARRAY") || StartsWith(line, ".VAR")) {
                rc = run->DotArray(line);
            } else if (StartsWith(line, ".MEAS")) {
                rc = run->DotMeasure(line);
            }
            if (rc && !result)
                result = rc;
        }
        str_free(&line);
        run->includeStack.CloseAll();
        return result;
    }

    // What the generation does after reading: the library definitions, the models the parts ask
    // for, the symbols and items that expressions use, and the .MEASURE texts in this program's
    // notation.
    void UseCircuit()
    {
        ASSERT_EQ(run->LoadLibraryDefinitions(1), kStatusOk);
        int status = 0;
        for (const char* name : {"QMOD", "QLIB"})
            ASSERT_GE(run->FindModel(2, 1, name, &status), 0) << name;
        for (const char* name : {"DFASTER", "DINC"})
            ASSERT_GE(run->FindModel(1, 1, name, &status), 0) << name;
        for (const auto& model : run->ModelLists(0).models)
            if (model->name != "QSPARE" && model->name != "DMOD")
                model->used = true;
        std::string out;
        ASSERT_EQ(run->SubstituteDefines("{DBL(VSUP,INCSYM)+LIBPAR}", 0, out), kStatusOk);
        if (CArrayItem* item = run->GetArrayItem(0, 0))
            item->used = 1;
        ASSERT_EQ(run->NormalizeMeasureStatements(), kStatusOk);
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
    CCTDoc doc{kDocText};
    CThread* run = nullptr;
    FactsSource source;
    CInfoListingSource* previousSource = nullptr;
};

TEST(InfoListingLongNames, NamesOfAnyLengthAndNumbersAreFormattedWhole)
{
    std::string scope = "X1";
    for (int i = 0; i < 20000; ++i)
        scope += ".X1";
    std::string text = "before ";
    AppendResourceFormat(text, kMsgInfoPartCalls, scope.c_str(), "chain", "SubCkt", "C0");
    EXPECT_EQ(text, "before Part '" + scope + "' called from 'chain' calls SubCkt 'C0'");
    text.clear();
    AppendResourceFormat(text, kMsgInfoAnalogNodes, -123456);
    EXPECT_EQ(text, "Analog Nodes = -123456");
    text.clear();
    AppendResourceFormat(text, kMsgInfoAnalogNodes, 0);
    EXPECT_EQ(text, "Analog Nodes = 0");
    // Any other conversion is formatted as printf does, after the text already there (what the
    // plain formatting wrote before it met the conversion is taken back).
    text = "before ";
    AppendResourceFormat(text, 13690, "Q1", 300.15);
    EXPECT_EQ(text, "before Warning Q1 temperature adjusted PHI (or PB, VJ, VJE, or VJC) went negative at "
                    "temperature=300.150000.\n");
}

TEST_F(InfoListing, TheFixtureCircuitGivesTheExpectedPage)
{
    ASSERT_EQ(ReadCircuit(doc.path), kStatusOk) << Messages();
    UseCircuit();
    run->generationWarningText = "R9: a generation note\r\n";
    run->ListCircuitInfo(kStatusOk);
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();

    const std::string actual = Normalized(InfoText());
    const std::string expected = ReadWhole(ONDRIX_TEST_DATA "/info_main.expected");
    EXPECT_EQ(actual, expected);
    if (actual != expected)
        std::ofstream(dir / "actual.txt") << actual;
    EXPECT_EQ(doc.infoListing.listingLength, static_cast<int>(InfoText().size()));
    // The include file is among the run's included files even where no used entry names it.
    EXPECT_EQ(run->includedFiles, std::vector<int32_t>{SourceFileIndex(ONDRIX_TEST_DATA "/info_defs.inc")});
}

// The switches of the circuit document choose the parts of the page.
TEST_F(InfoListing, SettingsChooseWhatIsListed)
{
    ASSERT_EQ(ReadCircuit(doc.path), kStatusOk) << Messages();
    UseCircuit();
    struct Case {
        const char* name;
        int32_t CInfoPageSettings::*setting;
        const char* line;   // a line that the switch governs
    };
    const Case cases[] = {
        {"Warnings", &CInfoPageSettings::warnings,
         "*** Warning any changes made to this page will be overwritten when an analysis is entered."},
        {"System", &CInfoPageSettings::system, "    Version = test"},
        {"NotUsed", &CInfoPageSettings::notUsed, "    .define 'UNUSEDSYM' '42' is 'Not Used'"},
        {"Array", &CInfoPageSettings::array, "    .var 'SCALE' '2.5'=2.5 is constant is 'Not Used'"},
        {"Model", &CInfoPageSettings::model,
         "    .model 'QMOD'               'NPN' 'Bipolar Junction Transistors NPN' is 'Used'"},
        {"Measure", &CInfoPageSettings::measure, "    .MEASURE TRAN VMAX MAX V(OUT) on page 'Text'"},
        {"ComponentCounts", &CInfoPageSettings::componentCounts, "    Components = 1"},
    };
    for (const Case& c : cases) {
        doc.infoListing.settings = CInfoPageSettings{};
        run->ListCircuitInfo(kStatusOk);
        EXPECT_TRUE(HasLine(InfoText(), c.line)) << c.name << "\n" << Normalized(InfoText());
        doc.infoListing.settings.*c.setting = 0;
        run->ListCircuitInfo(kStatusOk);
        EXPECT_FALSE(HasLine(InfoText(), c.line)) << c.name;
        EXPECT_TRUE(HasLine(InfoText(), "Main found in '<data>/info_main.ckt' on page 'Text'")) << c.name;
    }
    // Without the page switch, and after running out of memory, the page holds no listing.
    doc.infoListing.settings = CInfoPageSettings{};
    doc.infoListing.settings.infoPage = 0;
    run->ListCircuitInfo(kStatusOk);
    EXPECT_EQ(InfoText(), "");
    EXPECT_EQ(doc.infoListing.listingLength, 0);
    doc.infoListing.settings.infoPage = 1;
    run->ListCircuitInfo(kStatusOutOfMemory);
    EXPECT_EQ(InfoText(), "Out of Memory");
}

TEST_F(InfoListing, NothingIsWrittenOutsideSlotZeroOrDuringAutomation)
{
    InfoText() = "old";
    g_automation = true;
    run->ListCircuitInfo(kStatusOk);
    EXPECT_EQ(InfoText(), "old");
    g_automation = false;
    doc.infoListing.modeBits = kDocModeNoInfoPage;
    run->ListCircuitInfo(kStatusOk);
    EXPECT_EQ(InfoText(), "old");
    doc.infoListing.modeBits = 0;
    run->slotIndex = 1;
    run->ListCircuitInfo(kStatusOk);
    EXPECT_EQ(InfoText(), "old");
    run->slotIndex = 0;
    // A section without an Info page keeps its pages as they are.
    run->Circuit().sections[0].pages.pop_back();
    run->ListCircuitInfo(kStatusOk);
    EXPECT_EQ(doc.infoListing.listingLength, 0);
    EXPECT_EQ(run->Circuit().sections[0].pages[0].text->Edit(), "");
}

TEST_F(InfoListing, ArrayElementsShowTheirIndicesValuesAndFailures)
{
    const std::string path = dir / "arrays.ckt";
    WriteBytes(path, "arrays\n.ARRAY GRID (2,2) {{1,2},{3,4}}\n.ARRAY BAD 1,NOSUCHNAME+1\n.END\n");
    ASSERT_EQ(ReadCircuit(path), kStatusOk) << Messages();
    std::string out;
    CNameArray files;
    // Statements of the circuit's own text carry level 1's file.
    run->ListArrayItems(out, 1, files, run->levelTable[1].sourceFile);
    const std::string text = Normalized(out);
    EXPECT_NE(text.find("    .array 'GRID(2,2)' is 'Not Used'\n"
                        "        (0,0)='1'=1 is constant\n"
                        "        (0,1)='2'=2 is constant\n"
                        "        (1,0)='3'=3 is constant\n"
                        "        (1,1)='4'=4 is constant\n"),
              std::string::npos)
        << text;
    // The failing element shows the evaluator's message without its severity prefix; the listing
    // goes on with the next element.
    EXPECT_NE(text.find("    .array 'BAD(2)' is 'Not Used'\n"
                        "        (0)='1'=1 is constant\n"
                        "        (1)='NOSUCHNAME+1' = Unknown identifier 'NOSUCHNAME'"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" is dynamic\n"), std::string::npos) << text;
    EXPECT_EQ(files.Size(), 0);   // nothing used
}

TEST_F(InfoListing, PageLocationsNameTheSectionOnlyWhenThereAreSeveral)
{
    std::string out;
    run->FormatPageLocation(out, 1, 0, 0);
    EXPECT_EQ(out, "Text");
    run->FormatPageLocation(out, 1, 0, 7);
    EXPECT_EQ(out, "Not Found");
    run->FormatPageLocation(out, 0, 0, 0);   // the global level shows no circuit
    EXPECT_EQ(out, "Not Found");
    ASSERT_EQ(run->Circuit().ResizeSections(2), kStatusOk);
    run->Circuit().sections[1].name = "Second";
    run->Circuit().sections[1].pages = {TextPage("Page 1", kPageSchematic)};
    run->FormatPageLocation(out, 1, 1, 0);
    EXPECT_EQ(out, "Second:Page 1");
    run->FormatPageLocation(out, 1, 0, 1);
    EXPECT_EQ(out, "Main:Info");
}

TEST_F(InfoListing, OriginsOfSchematicGridTextsNameTheirPage)
{
    const int schematic = SourceFileIndex(ONDRIX_TEST_DATA "/board.cir");
    const int textFile = SourceFileIndex(ONDRIX_TEST_DATA "/info_defs.inc");
    CSourceOrigin origin;
    origin.Set(1, 1, 0, 0, schematic);   // section 0, page 0
    std::string out = "unchanged";
    run->AppendOrigin(out, 1, origin, schematic);
    EXPECT_EQ(out, " on page 'Text'");
    run->AppendOrigin(out, 1, origin, textFile);
    EXPECT_EQ(out, " found in '" ONDRIX_TEST_DATA "/board.cir' on page 'Text'");
    origin.Set(2, 1, 12, 0, textFile);
    out = "unchanged";
    run->AppendOrigin(out, 1, origin, textFile);
    EXPECT_EQ(out, "unchanged");
    run->AppendOrigin(out, 1, origin, schematic);
    EXPECT_EQ(out, " found in '" ONDRIX_TEST_DATA "/info_defs.inc'");
}

TEST_F(InfoListing, DataFilesOfDevicesAreListedWhenTheyExist)
{
    const std::string present = dir / "values.fsv";
    WriteBytes(present, "1 2\n");
    CCirRecord* withFile = run->CreateObjectOfSize(kObjComponent);
    CCirRecord* missing = run->CreateObjectOfSize(kObjComponent);
    ASSERT_TRUE(withFile && missing);
    withFile->SetAttrValue(CirAttr(kAttrPart), "R1");
    withFile->SetAttrValue(CirAttr(kAttrFsv), present);
    missing->SetAttrValue(CirAttr(kAttrPart), "R2");
    missing->SetAttrValue(CirAttr(kAttrFsv), dir / "absent.fsv");
    for (CCirRecord* part : {withFile, missing}) {
        auto* device = new CDeviceInstance;
        device->component = part;
        part->device = device;
        run->deviceFamilies.resistor.AddDevice(device);
    }
    auto* port = new CNPortDevice;
    port->filePath = "ports.s2p";
    run->deviceFamilies.nPort.AddDevice(port);
    // A user source whose file is missing; a WAV source describes its file.
    auto* user = new FileDevice;
    user->file = dir / "absent.usr";
    run->deviceFamilies.userSource.AddDevice(user);
    const std::string wavPath = dir / "tone.wav";
    WriteBytes(wavPath, "RIFF");
    auto* wav = new FileDevice;
    wav->file = wavPath;
    wav->description = "Channels = 1\nDuration = 1s\n";
    run->deviceFamilies.wavFileSource.AddDevice(wav);

    run->ListCircuitInfo(kStatusOk);
    const std::string text = Normalized(InfoText());
    const size_t files = text.find("Files Used:\n");
    ASSERT_NE(files, std::string::npos) << text;
    EXPECT_NE(text.find("    ports.s2p\n", files), std::string::npos) << text;
    EXPECT_NE(text.find("    " + present + "\n", files), std::string::npos) << text;
    EXPECT_NE(text.find("    " + wavPath + "\n", files), std::string::npos) << text;
    EXPECT_EQ(text.find("absent.fsv"), std::string::npos) << text;
    EXPECT_EQ(text.find("absent.usr"), std::string::npos) << text;
    // The WAV block is written with line feeds of its own.
    EXPECT_NE(InfoText().find("\nWAV File Sources:\nChannels = 1\nDuration = 1s\n"), std::string::npos);
}

TEST_F(InfoListing, ComponentWarningsAndProtectedLevels)
{
    CCirRecord* part = run->CreateObjectOfSize(kObjComponent);
    ASSERT_NE(part, nullptr);
    part->SetAttrValue(CirAttr(kAttrPart), "q3");
    part->SetAttrValue(CirAttr(kAttrWarning), "Model defaults used");
    CCirRecord* inner = run->CreateObjectOfSize(kObjComponent);
    ASSERT_NE(inner, nullptr);
    inner->level = 2;
    inner->SetAttrValue(CirAttr(kAttrPart), "X2");
    ASSERT_EQ(run->EnsureLevels(3), kStatusOk);
    ASSERT_EQ(run->SetLevelScope(2, "SECRET", part), 0);
    ASSERT_EQ(run->SetLevelScope(3, "INNER", inner), 0);
    for (int level : {2, 3}) {
        CNetLevel& net = run->levelTable[static_cast<size_t>(level)];
        net.kind = kLevelKindSubckt;
        net.sourceFile = SourceFileIndex(ONDRIX_TEST_DATA "/secret.lib");
    }
    run->levelTable[2].protectedMarks[0] = run->levelTable[2].protectedMarks[1] = 1;

    run->ListCircuitInfo(kStatusOk);
    const std::string text = Normalized(InfoText());
    EXPECT_NE(text.find("\nWarnings:\n    Q3 Model defaults used\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPart 'q3' called from 'INFO_MAIN' calls SubCkt 'SECRET' found in 'Not Found'\n"
                        "    Macro is password protected\n"),
              std::string::npos)
        << text;
    // The level inside the protected one is left out.
    EXPECT_EQ(text.find("INNER"), std::string::npos) << text;
}

// In a generation the element names' walk notes whether a component holds a warning, and the
// listing reads again only what was appended since where none did: a warning on a component the
// walk read, one appended after it, and both, are all listed, in list order.
TEST_F(InfoListing, ComponentWarningsNotedByTheElementNamesWalk)
{
    struct Case {
        bool warnedBefore, warnedAfter;
        const char* warnings;
    } cases[] = {
        {true, false, "\nWarnings:\n    Q1 read by the walk\n"},
        {false, true, "\nWarnings:\n    Q2 appended after it\n"},
        {true, true, "\nWarnings:\n    Q1 read by the walk\n    Q2 appended after it\n"},
        {false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.warnedBefore) + std::to_string(c.warnedAfter));
        run->Circuit().objectList.RemoveAll();
        CDeviceElementsKeeping keeping(run->deviceElements);
        CCirRecord* before = run->CreateObjectOfSize(kObjComponent);
        ASSERT_NE(before, nullptr);
        before->SetAttrValue(CirAttr(kAttrPart), "q1");
        if (c.warnedBefore)
            before->SetAttrValue(CirAttr(kAttrWarning), "read by the walk");
        run->SyncElementNameTable();
        CCirRecord* after = run->CreateObjectOfSize(kObjComponent);
        ASSERT_NE(after, nullptr);
        after->SetAttrValue(CirAttr(kAttrPart), "q2");
        if (c.warnedAfter)
            after->SetAttrValue(CirAttr(kAttrWarning), "appended after it");
        run->ListCircuitInfo(kStatusOk);
        const std::string text = Normalized(InfoText());
        if (c.warnings)
            EXPECT_NE(text.find(c.warnings), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("\nWarnings:\n"), std::string::npos) << text;
    }
}

// A symbol of the run section's define table, as the statement readers leave it.
CDefineEntry Symbol(const char* name, const char* value, int kind, int level, int file)
{
    CDefineEntry entry;
    entry.name = name;
    entry.value = value;
    entry.kind = kind;
    entry.origin.Set(2, level, 1, 0, file);
    entry.used = 1;
    return entry;
}

TEST_F(InfoListing, SymbolsShowParenthesesWhereTheSubstitutionMarkedThem)
{
    std::string measurePath;
    run->MeasureLibName(measurePath);
    CDefineTable* table = run->RunDefineTable();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->ReserveLevels(1));   // the table takes levels as they get symbols
    // A symbol written in the measurement library, one of the global include file, and a function
    // that shadows a built-in name.
    table->levels[0].Edit().push_back(Symbol("MEASPAR", "\x02X+1\x01*2", kDefineKindParam, 0,
                                      SourceFileIndex(measurePath.c_str())));
    table->levels[0].Edit().push_back(Symbol("GLOBALDEF", "1", kDefineKindDefine, 0, run->levelTable[0].sourceFile));
    CDefineEntry function = Symbol("SIN", "\x02" "A+B\x01", kDefineKindFunc, 1, run->levelTable[1].sourceFile);
    function.paramNames = {"A", "B"};
    function.paramCount = 2;
    function.shadowsBuiltIn = 1;
    table->levels[1].Edit().push_back(function);

    run->ListCircuitInfo(kStatusOk);
    const std::string text = Normalized(InfoText());
    EXPECT_NE(text.find("\n'<data>/ONDX.INC' included\n"
                        "    .define 'GLOBALDEF' '1' is 'Used'\n"
                        "\n'<data>/MEASURE.LIB' included\n"
                        "    .param 'MEASPAR' '(X+1)*2' is 'Used'\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(HasLine(InfoText(), "    .func 'SIN(A,B)' '(A+B)' is 'Used' Overwrites the internal Ondrix function or "
                                    "constant"))
        << text;
}

// The global symbols of a file other than the include file and the measurement library get a block
// of their own, but not those of the circuit's file or of a macro's file (the macro's block lists
// them), wherever the macro's level stands among the levels.
TEST_F(InfoListing, LevelZeroBlocksLeaveOutTheCircuitsAndTheMacrosFiles)
{
    const int library = SourceFileIndex(ONDRIX_TEST_DATA "/zero_parts.lib");
    const int macroFile = SourceFileIndex(ONDRIX_TEST_DATA "/zero_block.mac");
    constexpr int kLevels = 40;
    ASSERT_EQ(run->EnsureLevels(kLevels + 1), kStatusOk);
    for (int level = 2; level <= kLevels; ++level) {
        CCirRecord* part = run->CreateObjectOfSize(kObjComponent);
        ASSERT_NE(part, nullptr);
        part->SetAttrValue(CirAttr(kAttrPart), "X" + std::to_string(level));
        ASSERT_EQ(run->SetLevelScope(level, level == kLevels ? "ZBLOCK" : "ZCELL", part), 0);
        CNetLevel& net = run->levelTable[static_cast<size_t>(level)];
        net.kind = level == kLevels ? kLevelKindMacro : kLevelKindSubckt;
        net.sourceFile = level == kLevels ? macroFile : run->levelTable[1].sourceFile;
    }
    CDefineTable* table = run->RunDefineTable();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->ReserveLevels(1));
    table->levels[0].Edit().push_back(Symbol("LIBSYM", "1", kDefineKindParam, 0, library));
    table->levels[0].Edit().push_back(Symbol("MACSYM", "2", kDefineKindParam, 0, macroFile));
    table->levels[0].Edit().push_back(Symbol("OWNSYM", "3", kDefineKindParam, 0, run->levelTable[1].sourceFile));

    run->ListCircuitInfo(kStatusOk);
    const std::string text = Normalized(InfoText());
    EXPECT_NE(text.find("\n'<data>/zero_parts.lib' included\n    .param 'LIBSYM' '1' is 'Used'\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("zero_block.mac' included"), std::string::npos) << text;
    EXPECT_EQ(text.find("info_main.ckt' included"), std::string::npos) << text;
    const size_t macro = text.find("calls Macro 'ZBLOCK'");
    ASSERT_NE(macro, std::string::npos) << text;
    EXPECT_EQ(text.find("    .param 'MACSYM'"), text.find("    .param 'MACSYM' '2' is 'Used'\n", macro)) << text;
    EXPECT_EQ(text.find("OWNSYM"), std::string::npos) << text;
}

TEST_F(InfoListing, MacroLevelsShowPassedValuesAndInterfaceInstances)
{
    // Level 2: an interface instance the analog/digital code inserted; level 3: a macro of the
    // circuit's own file called from level 1, with a passed value.
    CCirRecord* interfacePart = run->CreateObjectOfSize(kObjComponent);
    CCirRecord* macroPart = run->CreateObjectOfSize(kObjComponent);
    ASSERT_TRUE(interfacePart && macroPart);
    interfacePart->SetAttrValue(CirAttr(kAttrPart), "AD1");
    interfacePart->origin.kind = 7;
    interfacePart->SetAttrValue(CirAttr("JUCTION"), "N1\nU7\nN1$AtoD");
    macroPart->SetAttrValue(CirAttr(kAttrPart), "X5");
    ASSERT_EQ(run->EnsureLevels(3), kStatusOk);
    ASSERT_EQ(run->SetLevelScope(2, "ATOD", interfacePart), 0);
    ASSERT_EQ(run->SetLevelScope(3, "BLOCK", macroPart), 0);
    run->levelTable[2].kind = kLevelKindSubckt;
    run->levelTable[2].sourceFile = SourceFileIndex(ONDRIX_TEST_DATA "/interface.lib");
    CNetLevel& macro = run->levelTable[3];
    macro.kind = kLevelKindMacro;
    macro.sourceFile = run->levelTable[1].sourceFile;
    macro.contentRun = run;
    CDefineTable* table = run->RunDefineTable();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->ReserveLevels(3));
    table->levels[3].Edit().push_back(Symbol("P1", "10", kDefineKindPassed, 3, macro.sourceFile));

    run->ListCircuitInfo(kStatusOk);
    const std::string text = Normalized(InfoText());
    EXPECT_NE(text.find("\nPart 'AD1' called from 'INFO_MAIN' calls SubCkt 'ATOD' found in 'Not Found'\n"
                        "    Automatically added for the A to D interface.\n"
                        "    A/D interface added between N1 and new node N1$AtoD due to digital part U7.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nPart 'X5' called from 'INFO_MAIN' calls Macro 'BLOCK' found in '<data>/info_main.ckt' on "
                        "page 'Text'\n"
                        "    Passed Value 'P1' '10' from page 'Text' is 'Used'\n"),
              std::string::npos)
        << text;
    // Without the macro switch only levels 0 and 1 are listed.
    doc.infoListing.settings.macroSubckt = 0;
    run->ListCircuitInfo(kStatusOk);
    EXPECT_EQ(Normalized(InfoText()).find("Part '"), std::string::npos);
    macro.contentRun = nullptr;
}

// Nested calls inside a long scope share their scopes' text (the first call inside a level writes
// behind its outer scope): every head line names its own scope and its caller's, whole and no longer.
TEST_F(InfoListing, HeadLinesOfNestedCallsNameTheirOwnScopes)
{
    const std::string xa = "XA" + std::string(130, 'a');
    const std::string x1xa = "X1." + xa;
    const struct {
        std::string part;
        int outer;
        std::string line;
    } calls[] = {
        {"X1", 1, "Part 'X1' called from 'INFO_MAIN' calls SubCkt 'CELL2'"},
        {xa, 2, "Part '" + x1xa + "' called from 'X1' calls SubCkt 'CELL3'"},
        {"XB", 2, "Part 'X1.XB' called from 'X1' calls SubCkt 'CELL4'"},
        {"XC", 3, "Part '" + x1xa + ".XC' called from '" + x1xa + "' calls SubCkt 'CELL5'"},
        {"XD", 5, "Part '" + x1xa + ".XC.XD' called from '" + x1xa + ".XC' calls SubCkt 'CELL6'"},
        {"XE", 4, "Part 'X1.XB.XE' called from 'X1.XB' calls SubCkt 'CELL7'"},
        {"XF", 3, "Part '" + x1xa + ".XF' called from '" + x1xa + "' calls SubCkt 'CELL8'"},
    };
    ASSERT_EQ(run->EnsureLevels(8), kStatusOk);
    int level = 2;
    for (const auto& call : calls) {
        const std::string name = "CELL" + std::to_string(level);
        AddCall(level++, call.part, call.outer, name.c_str());
    }
    ASSERT_TRUE(run->levelTable[5].scope.SharesTextWith(run->levelTable[3].scope));
    run->ListCircuitInfo(kStatusOk);
    const std::string text = Normalized(InfoText());
    for (const auto& call : calls) {
        EXPECT_NE(text.find("\n" + call.line + " found in 'Not Found'\n"), std::string::npos) << call.line << "\n"
                                                                                              << text;
    }
}

// A scope made of its caller's scope and a numbered part is written by the part's number and the
// caller's path, without its text read; any other scope is written from its text. Either way every
// head line is the one its scope's text gives: the page is the same with the numbers taken away.
TEST_F(InfoListing, ScopesOfNumberedPartsAreWrittenAsTheirTexts)
{
    const struct {
        const char* part;
        int outer;
        const char* line;   // the head line, where the case checks it
    } calls[] = {
        {"X1", 1, "Part 'X1' called from 'INFO_MAIN' calls SubCkt 'CELL'"},
        {"XA", 2, "Part 'X1.XA' called from 'X1' calls SubCkt 'CELL'"},
        {"X1", 3, "Part 'X1.XA.X1' called from 'X1.XA' calls SubCkt 'CELL'"},
        {"XB", 0, nullptr},    // inside level 0's scope
        {"", 1, nullptr},      // an empty scope
        {".Q", 6, nullptr},    // a part of a '.' first behind an empty scope
        {"R", 6, nullptr},     // a part alone behind an empty scope
        {"XC", 9, nullptr},    // an instance on its own level
        {"XD", 3, "Part 'X1.XA.XD' called from 'X1.XA' calls SubCkt 'CELL'"},
    };
    ASSERT_EQ(run->EnsureLevels(static_cast<int>(std::size(calls)) + 2), kStatusOk);
    int level = 2;
    for (const auto& call : calls)
        AddCall(level++, call.part, call.outer, "CELL");
    // A scope written otherwise takes no number.
    CNetLevel& written = run->levelTable[static_cast<size_t>(level)];
    written.instance = run->levelTable[4].instance;
    run->SyncLevelNames(static_cast<size_t>(level), static_cast<size_t>(level) + 1);
    written.scope = "X1.XA.XE";
    written.name = "CELL";
    written.kind = kLevelKindSubckt;
    written.sourceFile = run->levelTable[1].sourceFile;
    EXPECT_EQ(written.partNumber, 0);
    EXPECT_NE(run->levelTable[4].partNumber, 0);

    run->ListCircuitInfo(kStatusOk);
    const std::string numbered = InfoText();
    for (const auto& call : calls) {
        if (call.line) {
            EXPECT_NE(numbered.find(std::string("\r\n") + call.line + " found in 'Not Found'\r\n"), std::string::npos)
                << call.line << "\n" << Normalized(numbered);
        }
    }
    EXPECT_NE(numbered.find("\r\nPart 'X1.XA.XE' called from 'X1.XA' calls SubCkt 'CELL'"), std::string::npos);
    for (int at = 0; at <= run->highestLevel; ++at)
        run->levelTable[static_cast<size_t>(at)].partNumber = 0;
    run->ListCircuitInfo(kStatusOk);
    EXPECT_EQ(numbered, InfoText());
}

// A hierarchy's page has a block per call and is kept while the run lasts: it takes about the room
// its text needs, not the estimate reserved for its blocks.
TEST_F(InfoListing, APageOfManyLevelsTakesTheRoomOfItsText)
{
    constexpr int kCalls = 3000;
    ASSERT_EQ(run->EnsureLevels(kCalls + 1), kStatusOk);
    std::vector<CCirRecord*> parts;
    for (int level = 2; level <= kCalls + 1; ++level) {
        CCirRecord* part = run->CreateObjectOfSize(kObjComponent);
        ASSERT_NE(part, nullptr);
        part->SetAttrValue(CirAttr(kAttrPart), level % 2 ? "X2" : "X1");
        part->level = level <= 3 ? 1 : level / 2;   // a binary tree of calls
        ASSERT_EQ(run->SetLevelScope(level, "T", part), 0);
        run->levelTable[static_cast<size_t>(level)].kind = kLevelKindSubckt;
        run->levelTable[static_cast<size_t>(level)].sourceFile = run->levelTable[1].sourceFile;
    }
    run->ListCircuitInfo(kStatusOk);
    const std::string& text = InfoText();
    EXPECT_NE(text.find("\r\nPart 'X1.X2.X1' called from 'X1.X2' calls SubCkt 'T' found in 'Not Found'\r\n"),
              std::string::npos);
    EXPECT_EQ(doc.infoListing.listingLength, static_cast<int>(text.size()));
    EXPECT_LE(text.capacity(), text.size() + text.size() / 8);
}

// A binary tree of calls of a few definitions, made breadth first as the generation makes them:
// every head line names its own path and its caller's and its own definition, in level order,
// whichever definitions come in turn; a statement listed on a deep level follows its head line.
TEST_F(InfoListing, ATreesHeadLinesNameEveryCallsPathAndDefinition)
{
    constexpr int kCalls = 2000;
    const char* definitions[] = {"T", "UU", "T2", "V", "W", "T"};   // more in turn than are kept at hand
    ASSERT_EQ(run->EnsureLevels(kCalls + 1), kStatusOk);
    std::vector<std::string> paths(static_cast<size_t>(kCalls) + 2);
    std::vector<std::string> heads;
    for (int level = 2; level <= kCalls + 1; ++level) {
        CCirRecord* part = run->CreateObjectOfSize(kObjComponent);
        ASSERT_NE(part, nullptr);
        const char* partName = level % 2 ? "X2" : "X1";
        part->SetAttrValue(CirAttr(kAttrPart), partName);
        part->level = level <= 3 ? 1 : level / 2;
        const char* definition = definitions[static_cast<size_t>(level) % std::size(definitions)];
        ASSERT_EQ(run->SetLevelScope(level, definition, part), 0);
        CNetLevel& net = run->levelTable[static_cast<size_t>(level)];
        net.kind = level % 7 == 0 ? kLevelKindMacro : kLevelKindSubckt;
        net.sourceFile = run->levelTable[1].sourceFile;
        const std::string caller = part->level == 1 ? "INFO_MAIN" : paths[static_cast<size_t>(part->level)];
        paths[static_cast<size_t>(level)] = part->level == 1 ? partName : caller + "." + partName;
        heads.push_back("\r\nPart '" + paths[static_cast<size_t>(level)] + "' called from '" + caller + "' calls " +
                        (net.kind == kLevelKindMacro ? "Macro" : "SubCkt") + " '" + definition +
                        "' found in 'Not Found'\r\n");
    }
    constexpr int kListedLevel = 1500;
    CKeptStatement measure{"MEAS", {}, ".MEAS TRAN DEEP MAX V(A)"};
    measure.origin.kind = 2;
    measure.origin.level = kListedLevel;
    measure.origin.file = run->levelTable[1].sourceFile;
    run->measureStatements.push_back(measure);
    run->ListCircuitInfo(kStatusOk);
    const std::string& text = InfoText();
    size_t at = 0;
    for (const std::string& head : heads) {
        const size_t found = text.find(head, at);
        ASSERT_NE(found, std::string::npos) << head;
        at = found + head.size();
    }
    const std::string& listed = heads[kListedLevel - 2];
    const size_t head = text.find(listed);
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(text.compare(head + listed.size(), 28, "    .MEAS TRAN DEEP MAX V(A)"), 0)
        << text.substr(head, listed.size() + 80);
    EXPECT_EQ(text.find(".MEAS TRAN DEEP"), text.rfind(".MEAS TRAN DEEP"));
    EXPECT_EQ(doc.infoListing.listingLength, static_cast<int>(text.size()));
}

// A chain of calls names every level's path and its caller's (the page is mostly those names, as
// long as the chain is deep): the page is kept in its pieces, the run statistics replace what
// follows it without writing it out, and read it is the listing and the statistics, each head line
// naming its own path and its caller's.
TEST_F(InfoListing, ADeepChainsPageReadsWholeBehindItsRunStatistics)
{
    constexpr int kCalls = 400;
    ASSERT_EQ(run->EnsureLevels(kCalls + 1), kStatusOk);
    std::vector<std::string> heads;
    std::string scope;
    for (int level = 2; level <= kCalls + 1; ++level) {
        CCirRecord* part = run->CreateObjectOfSize(kObjComponent);
        ASSERT_NE(part, nullptr);
        part->SetAttrValue(CirAttr(kAttrPart), "X1");
        part->level = level - 1;
        ASSERT_EQ(run->SetLevelScope(level, "C", part), 0);
        run->levelTable[static_cast<size_t>(level)].kind = kLevelKindSubckt;
        run->levelTable[static_cast<size_t>(level)].sourceFile = run->levelTable[1].sourceFile;
        const std::string caller = level == 2 ? "INFO_MAIN" : scope;
        scope = scope.empty() ? "X1" : scope + ".X1";
        heads.push_back("\r\nPart '" + scope + "' called from '" + caller + "' calls SubCkt 'C' found in 'Not Found'\r\n");
    }
    ASSERT_TRUE(run->levelTable[kCalls + 1].scope.SharesTextWith(run->levelTable[kCalls].scope));
    run->ListCircuitInfo(kStatusOk);
    CPageText& page = *run->Circuit().sections[0].pages[1].text;
    const size_t listing = page.Size();
    EXPECT_EQ(doc.infoListing.listingLength, static_cast<int>(listing));
    EXPECT_GT(listing, static_cast<size_t>(kCalls) * kCalls * 2);   // a path and its caller's, 3 characters a level

    doc.infoListing.lastRunTime = 250;
    g_runCounter = 3;
    run->WriteRunStatistics();
    const std::string appendix = "Timings:\r\n    Run Time = 0.5 Seconds\r\n\r\n    Iterations = 3\r\n\r\n"
                                 "Data Points:\r\n    Points = 100\r\n";
    EXPECT_EQ(page.Size(), listing + appendix.size());
    const std::string& text = page.Text();
    ASSERT_EQ(text.size(), listing + appendix.size());
    EXPECT_EQ(text.substr(listing), appendix);
    size_t at = 0;
    for (const std::string& head : heads) {
        const size_t found = text.find(head, at);
        ASSERT_NE(found, std::string::npos) << head;
        at = found + head.size();
    }
    EXPECT_LE(at, listing);
}

TEST_F(InfoListing, MeasureBlocksAreListedByTheirOpeningStatement)
{
    CSourceOrigin own;
    own.Set(2, 1, 3, 0, run->levelTable[1].sourceFile);
    CSourceOrigin included = own;
    included.file = SourceFileIndex(ONDRIX_TEST_DATA "/info_defs.inc");
    run->measureBlocks.push_back({{"BEGIN_MEASURE", own, ".BEGIN_MEASURE RISE(A)"}, {"MEAS", own, ".MEAS X"}});
    run->measureBlocks.push_back({{"BEGIN_MEASURE", included, ".BEGIN_MEASURE FALL(B)"}});
    std::string out;
    CNameArray files;
    run->ListMeasures(out, 1, files, run->levelTable[1].sourceFile);
    EXPECT_EQ(Normalized(out), "    .BEGIN_MEASURE RISE(A) on page 'Text'\n"
                               "    .BEGIN_MEASURE FALL(B) found in '<data>/info_defs.inc' on page 'Text'\n");
    EXPECT_EQ(files.Size(), 2);
}

TEST_F(InfoListing, RunStatisticsReplaceWhatFollowsTheListing)
{
    ASSERT_EQ(ReadCircuit(doc.path), kStatusOk) << Messages();
    run->ListCircuitInfo(kStatusOk);
    const std::string listing = InfoText();
    ASSERT_FALSE(listing.empty());

    // No run yet: nothing is appended.
    run->WriteRunStatistics();
    EXPECT_EQ(InfoText(), listing);

    doc.infoListing.lastRunTime = 250;
    g_runCounter = 1;
    run->WriteRunStatistics();
    const std::string appendix = "Timings:\r\n    Run Time = 0.5 Seconds\r\n\r\n    Iterations = 1\r\n\r\n"
                                 "Data Points:\r\n    Points = 100\r\n";
    EXPECT_EQ(InfoText(), listing + appendix);
    // A second run replaces the first run's statistics.
    g_runCounter = 2;
    run->WriteRunStatistics();
    EXPECT_EQ(InfoText().substr(0, listing.size()), listing);
    EXPECT_EQ(InfoText().substr(listing.size()), "Timings:\r\n    Run Time = 0.5 Seconds\r\n\r\n    Iterations = 2\r\n\r\n"
                                                 "Data Points:\r\n    Points = 100\r\n");
    EXPECT_EQ(doc.infoListing.programmaticEdit, 0);
    // In a dynamic display mode the timings are left out.
    doc.infoListing.dynamicDisplayMode = 1;
    run->WriteRunStatistics();
    EXPECT_EQ(InfoText().substr(listing.size()), "    Iterations = 2\r\n\r\nData Points:\r\n    Points = 100\r\n");
    // A page cut shorter than the listing (edited by hand) just receives the statistics at its end.
    InfoText() = "short";
    run->WriteRunStatistics();
    EXPECT_EQ(InfoText(), "short    Iterations = 2\r\n\r\nData Points:\r\n    Points = 100\r\n");
}

TEST_F(InfoListing, TheShownLevelReceivesTheCircuitsInfoPage)
{
    ASSERT_EQ(ReadCircuit(doc.path), kStatusOk) << Messages();
    // A macro level whose circuit is another run with its own Info page.
    CCTDoc macroDoc{kDocText};
    CThread* macroRun = macroDoc.GetThread();
    ASSERT_NE(macroRun, nullptr);
    ASSERT_EQ(macroRun->Circuit().ResizeSections(1), kStatusOk);
    macroRun->Circuit().sections[0].pages = {TextPage("Info", kPageInfo)};
    ASSERT_EQ(run->EnsureLevels(2), kStatusOk);
    run->levelTable[2].contentRun = macroRun;
    run->levelTable[2].runSection = 0;

    run->ListCircuitInfo(kStatusOk);
    doc.infoListing.lastRunTime = 1;
    g_shownLevel = 1;
    run->WriteRunStatistics();
    EXPECT_EQ(macroRun->Circuit().sections[0].pages[0].text->Edit(), "");
    g_shownLevel = 2;
    run->WriteRunStatistics();
    EXPECT_EQ(macroRun->Circuit().sections[0].pages[0].text->Edit(), InfoText());
    run->levelTable[2].contentRun = nullptr;
}

TEST(InfoListingTexts, ResourceFormatsAppendToTheText)
{
    std::string text = "x";
    AppendResourceFormat(text, kMsgInfoPartCalls, "X1", "MAIN", "SubCkt", "AMP");
    EXPECT_EQ(text, "xPart 'X1' called from 'MAIN' calls SubCkt 'AMP'");
    AppendResourceFormat(text, kMsgInfoAnalogNodes, 12);
    EXPECT_EQ(text, "xPart 'X1' called from 'MAIN' calls SubCkt 'AMP'Analog Nodes = 12");
    // A user's text is only ever an argument.
    text.clear();
    AppendResourceFormat(text, kMsgInfoFoundIn, "%s%n");
    EXPECT_EQ(text, " found in '%s%n'");
}

} // namespace
