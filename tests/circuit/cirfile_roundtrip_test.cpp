// Schematic circuit files read into a circuit document and written back: hand-written files whose
// keys stand in the writer's order come back byte for byte (components with attributes, wires, grid
// texts and a flag, graphic objects, two sections of which one is a macro, schematic, text and info
// pages, buses, and the sections of parts of the program that do not read them yet, carried
// unchanged); what the reader makes of them (definitions, pin positions, attributes, nets, pages, the
// lines of buses and where their pins lie); the rules of positions, indexes and missing definitions,
// and the bus data that make a file unreadable.
#include "circuit/cir_file.h"

#include "../common/temp_dir.h"
#include "../common/text_lines.h"
#include "circuit/bus_lines.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"
#include "netlist/node_classes.h"
#include "netlist/node_numbering.h"
#include "components/comp_kind_rows.h"
#include "components/comp_libraries.h"
#include "netlist/run_object.h"
#include "netlist/schematic_macros.h"
#include "support/status_codes.h"
#include "../common/cirfile_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

std::vector<CCirRecord*> Objects(CThread& run)
{
    std::vector<CCirRecord*> objects;
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next)
        objects.push_back(ObjectOfNode(node));
    return objects;
}

std::vector<CCirText*> Texts(CThread& run)
{
    std::vector<CCirText*> texts;
    for (CLinkNode* node = run.Circuit().gridTextList.head; node; node = node->next)
        texts.push_back(GridTextOfNode(node));
    return texts;
}

// A file's sections in file order, each from its "[name]" line up to the next one.
std::vector<std::string> SectionsOf(const std::string& text)
{
    std::vector<std::string> sections;
    size_t start = 0;
    while (start < text.size()) {
        size_t next = text.find("\r\n[", start);
        next = next == std::string::npos ? text.size() : next + 2;
        sections.push_back(text.substr(start, next - start));
        start = next;
    }
    return sections;
}

class CircuitFile : public ::testing::Test {
protected:
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }
    // The file at path read and saved twice, the second time from the first save: both saves' bytes
    // (empty where a read or a write failed, which is reported).
    std::vector<std::string> SavedTwice(const std::string& path)
    {
        std::vector<std::string> saved;
        for (int pass = 0; pass < 2; ++pass) {
            CCTDoc doc(kDocSchematic);
            EXPECT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk) << Messages();
            EXPECT_EQ(WriteCircuitFile(doc, dir / "saved.cir"), kStatusOk) << Messages();
            saved.push_back(ReadBytes(dir / "saved.cir"));
            WriteBytes(path, saved.back());
        }
        return saved;
    }

    MessageEnvironment env;
    TempDir dir;
};

TEST_F(CircuitFile, HandWrittenFilesComeBackByteForByte)
{
    // bus_dividers.cir: two buses, their attributes and a bus wire (the app tests' fixture).
    // pictures_shapes.cir: embedded pictures (one shared by image id), a picture of a window, a
    // title block, a region, an automatic-macro component's own body, shape groups, the shape and
    // title-block definitions the circuit carries (a lower-case header as its writer gives it).
    // all_sections.cir: every section kind a current file holds (the tests of the app run it).
    for (const char* name : {"parts.cir", "pages.cir", "pictures_shapes.cir", "all_sections.cir",
                             "../../../app/data/cirfile/bus_dividers.cir"}) {
        SCOPED_TRACE(name);
        const std::string original = ReadBytes(CirfileFixture(name));
        ASSERT_FALSE(original.empty());
        const std::string base = std::filesystem::path(name).filename().string();
        const std::string copy = dir / base;
        WriteBytes(copy, original);
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, copy, 0), kStatusOk) << Messages();
        EXPECT_FALSE(doc.changed);
        const std::string written = dir / ("out_" + base);
        ASSERT_EQ(WriteCircuitFile(doc, written), kStatusOk) << Messages();
        EXPECT_EQ(ReadBytes(written), original);
        // Read again, the written file gives the same file once more.
        CCTDoc again(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(again, written, 0), kStatusOk) << Messages();
        const std::string second = dir / ("again_" + base);
        ASSERT_EQ(WriteCircuitFile(again, second), kStatusOk) << Messages();
        EXPECT_EQ(ReadBytes(second), original);
    }
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

TEST_F(CircuitFile, TheReaderBuildsTheCircuitTheFileDescribes)
{
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, CirfileFixture("parts.cir"), 0), kStatusOk) << Messages();
    CThread& run = *doc.GetThread();
    const std::vector<CCirRecord*> objects = Objects(run);
    ASSERT_EQ(objects.size(), 6u);

    // The resistor turned a quarter: its second pin lies 6 grid units below the first.
    const CCirRecord& r1 = *objects[0];
    EXPECT_EQ(r1.kind, kObjComponent);
    EXPECT_EQ(r1.compKind, kCompResistor);
    ASSERT_EQ(r1.PinPoints().size(), 2u);
    EXPECT_EQ(r1.PinPoints()[0].x, 96);
    EXPECT_EQ(r1.PinPoints()[0].y, 104);
    EXPECT_EQ(r1.PinPoints()[1].x, 96);
    EXPECT_EQ(r1.PinPoints()[1].y, 104 + 6 * 8);
    // The resistor's default attributes come first, in its kind's order; the file's own follow.
    std::vector<std::string> names;
    for (const CCirAttrValue& attr : r1.attributes)
        names.push_back(attr.Name());
    ASSERT_EQ(names, (std::vector<std::string>{"PART", "RESISTANCE", "FREQ", "MODEL", "FSV", "Own Note"}));
    EXPECT_EQ(r1.GetAttrValue(CirAttr(kAttrPart)), "R1");
    EXPECT_EQ(r1.GetAttrValue(CirAttr(kAttrResistance)), "{RLOAD*2}");
    EXPECT_EQ(r1.attributes[0].Place().offsetX, -28);
    EXPECT_EQ(r1.attributes[0].Place().offsetY, 4);
    EXPECT_EQ(r1.attributes[0].flags, kAttrShowsValue);
    EXPECT_EQ(r1.attributes[5].value, "first line\r\nsecond line");
    EXPECT_EQ(r1.attributes[5].flags, kAttrShowsName | kAttrShowsValue);

    // The capacitor is disabled, on the second page; its pins lie to the right.
    const CCirRecord& c1 = *objects[1];
    EXPECT_EQ(c1.compKind, kCompCapacitor);
    EXPECT_EQ(c1.disabled, 1);
    EXPECT_EQ(c1.page, 1);
    ASSERT_EQ(c1.PinPoints().size(), 2u);
    EXPECT_EQ(c1.PinPoints()[1].x, 200 + 48);

    // Wires keep their end points; the second is disabled.
    EXPECT_EQ(objects[2]->kind, kObjWire);
    ASSERT_EQ(objects[2]->PinPoints().size(), 2u);
    EXPECT_EQ(objects[2]->PinPoints()[1].x, 200);
    EXPECT_EQ(objects[3]->disabled, 1);
    EXPECT_EQ(objects[3]->page, 1);

    // Graphic objects: a line with its attribute, a brace turned twice.
    EXPECT_EQ(objects[4]->kind, kObjGraphic);
    EXPECT_EQ(objects[4]->graphicKind, 1);
    EXPECT_EQ(objects[4]->GetAttrValue(CirAttr("TEXT")), "Note");
    EXPECT_EQ(objects[5]->graphicKind, 13);
    ASSERT_NE(objects[5]->FileData(), nullptr);
    EXPECT_EQ(objects[5]->FileData()->orientation, 2);

    // Texts: a node name on the grid, a two-line statement off the grid (no node name), a flag.
    const std::vector<CCirText*> texts = Texts(run);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->text, "IN");
    EXPECT_TRUE(texts[0]->flags & kTextNamesNode);
    EXPECT_EQ(texts[1]->text, ".DEFINE RLOAD 2K\r\n* a second line");
    EXPECT_FALSE(texts[1]->flags & kTextNamesNode);
    EXPECT_EQ(texts[1]->gridSnap, 0);
    EXPECT_EQ(texts[1]->page, 1);
    EXPECT_EQ(texts[2]->text, "OUT");
    EXPECT_EQ(texts[2]->flags & 1, 1);
    EXPECT_FALSE(texts[2]->flags & kTextNamesNode);   // a flag never names a node

    // One main section of two schematic pages; it is the run section.
    ASSERT_EQ(run.Circuit().SectionCount(), 1);
    EXPECT_EQ(run.runSection, 0);
    ASSERT_EQ(run.Circuit().sections[0].PageCount(), 2);
    EXPECT_EQ(run.Circuit().sections[0].pages[1].name, "Second");
    EXPECT_FALSE(run.Circuit().sections[0].pages[1].print);

    // Sections of other parts of the program are carried in file order.
    std::vector<std::string> carried;
    for (const CKeptSection& kept : doc.circuitFile.keptSections)
        carried.push_back(kept.name);
    const std::vector<std::string> expected = {"CompDef",   "CompDef", "Circuit",  "Node Offsets", "Schematic", "InfoPage",
                                               "Transient", "Limits",  "WaveForm", "Pane",         "Measurements"};
    EXPECT_EQ(carried, expected);
}

TEST_F(CircuitFile, MacroSectionsTextAndInfoPages)
{
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, CirfileFixture("pages.cir"), 0), kStatusOk) << Messages();
    CThread& run = *doc.GetThread();
    ASSERT_EQ(run.Circuit().SectionCount(), 2);
    const CCirSection& main = run.Circuit().sections[0];
    const CCirSection& amp = run.Circuit().sections[1];
    EXPECT_EQ(main.Type(), kSectionMain);
    EXPECT_EQ(amp.Type(), kSectionMacro);
    EXPECT_EQ(amp.macroName, "AMP");
    EXPECT_FALSE(amp.enabled);
    EXPECT_EQ(main.currentPage[0], 1);
    EXPECT_EQ(main.firstTab[0], 1);
    EXPECT_EQ(main.tabSize[0], 120);
    ASSERT_EQ(main.PageCount(), 3);
    EXPECT_EQ(main.pages[1].kind, kPageText);
    EXPECT_EQ(main.pages[1].Text(), ".MODEL D1 D(IS=1E-14)\r\n\r\n* end");
    EXPECT_EQ(main.pages[2].kind, kPageInfo);
    EXPECT_FALSE(main.pages[2].print);
    ASSERT_EQ(amp.PageCount(), 2);
    EXPECT_TRUE(amp.pages[1].switchedOff);
    EXPECT_EQ(run.runSection, 0);
    const std::vector<CCirRecord*> objects = Objects(run);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->section, 1);
    EXPECT_EQ(objects[1]->compKind, 18);
    EXPECT_EQ(objects[2]->section, 0);
    EXPECT_EQ(Texts(run)[1]->page, 1);
}

// all_sections.cir holds a section of every kind of the section table that current files write
// (not the older "FontAndColor", "Window Placement" and "Distortion"), components of a main and
// a macro section, a part calling the macro and one a subcircuit, wires, two buses, an object of
// every graphic type, grid texts and a flag, and schematic, text and info pages in both sections.
// Written back, each of its sections is the one read, in its place.
TEST_F(CircuitFile, TheAllSectionsFixtureHoldsEveryKindAndComesBackSectionBySection)
{
    const std::string text = "\r\n" + ReadBytes(CirfileFixture("all_sections.cir"));
    for (const char* name :
         {"Main", "CompDef", "shapedef", "TitleBlockDef", "Comp", "Attr", "Wire", "Bus",
          "Node Offsets", "Condition Offsets", "Grid Text", "Object", "Circuit", "Flag", "Section",
          "Page", "Text Area", "InfoPage", "Warning", "Transient", "AC", "DC", "HmDistortion",
          "ImDistortion", "Stability", "Analysis", "Monte Carlo Options", "Monte Carlo", "Graph 3D",
          "Performance", "DistNumOut", "Performance WaveForm", "FFT", "FFT WaveForm", "Printer",
          "APage", "AObject", "Limits", "Pane", "WaveForm", "Schematic", "Stepping", "Optimize",
          "Watch", "Breakpoint", "DSP", "TF", "WCTolerance", "WorstCase", "Tools", "BOM", "Slider",
          "OPMethods", "Measurements"})
        EXPECT_NE(text.find(std::string("\r\n[") + name + "]\r\n"), std::string::npos) << name;

    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, CirfileFixture("all_sections.cir"), 0), kStatusOk) << Messages();
    // Written back, every section is the one read, in the same place.
    const std::string out = dir / "out.cir";
    ASSERT_EQ(WriteCircuitFile(doc, out), kStatusOk) << Messages();
    const std::vector<std::string> read = SectionsOf(text.substr(2));
    const std::vector<std::string> written = SectionsOf(ReadBytes(out));
    EXPECT_EQ(written.size(), read.size());
    for (size_t i = 0; i < std::min(read.size(), written.size()); ++i)
        EXPECT_EQ(written[i], read[i]) << "section " << i;

    CThread& run = *doc.GetThread();
    ASSERT_EQ(run.Circuit().SectionCount(), 2);
    EXPECT_EQ(run.Circuit().sections[0].name, "Main");
    EXPECT_EQ(run.Circuit().sections[1].Type(), kSectionMacro);
    EXPECT_EQ(run.Circuit().sections[1].macroName, "AMP");
    std::vector<int> kinds;
    for (const CCirPage& page : run.Circuit().sections[0].pages)
        kinds.push_back(page.kind);
    EXPECT_EQ(kinds, (std::vector<int>{kPageSchematic, kPageSchematic, kPageText, kPageInfo}));
    EXPECT_EQ(run.Circuit().sections[0].pages[2].Text(),
              ".SUBCKT HALF A B C D\r\nR1 A B 1K\r\nR2 B D 1K\r\n.ENDS HALF");
    EXPECT_EQ(run.Circuit().sections[1].PageCount(), 2);

    std::set<int> graphicTypes;
    int buses = 0, wires = 0, macroParts = 0, inMacro = 0;
    for (const CCirRecord* object : Objects(run)) {
        if (object->kind == kObjGraphic)
            graphicTypes.insert(object->graphicKind);
        buses += object->kind == kObjBus;
        wires += object->kind == kObjWire;
        inMacro += object->section == 1;
        if (object->kind == kObjComponent && object->compKind == kCompKindMacro)
            ++macroParts;
    }
    EXPECT_EQ(graphicTypes,
              (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19}));
    EXPECT_EQ(buses, 2);
    EXPECT_EQ(wires, 11);
    EXPECT_EQ(macroParts, 2);
    EXPECT_EQ(inMacro, 3);
    int flags = 0;
    for (const CCirText* gridText : Texts(run))
        flags += (gridText->flags & kTextIsFlag) != 0;
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(Texts(run).size(), 16u);
}

// Sections in another order than the writer's read the same: the circuit's sections and pages and
// the carried sections first, the objects and texts after them.
TEST_F(CircuitFile, SectionsInAnotherOrderReadTheSame)
{
    const std::string original = ReadBytes(CirfileFixture("parts.cir"));
    // Split into sections (each with its leading empty line).
    std::vector<std::string> sections;
    size_t start = 0;
    for (size_t at = original.find("\r\n\r\n["); at != std::string::npos; at = original.find("\r\n\r\n[", start)) {
        sections.push_back(original.substr(start, at + 2 - start));
        start = at + 2;
    }
    sections.push_back(original.substr(start));
    ASSERT_GT(sections.size(), 10u);
    std::vector<std::string> front;
    std::vector<std::string> back;
    for (size_t i = 1; i < sections.size(); ++i) {
        const std::string& s = sections[i];
        const bool circuitData = s.find("\r\n[Comp]") == 0 || s.find("\r\n[Attr]") == 0 || s.find("\r\n[Wire]") == 0 ||
                                 s.find("\r\n[Object]") == 0 || s.find("\r\n[Grid Text]") == 0 ||
                                 s.find("\r\n[Flag]") == 0;
        (circuitData ? back : front).push_back(s);
    }
    std::string shuffled = sections[0];
    for (const std::string& s : front)
        shuffled += s;
    for (const std::string& s : back)
        shuffled += s;
    ASSERT_NE(shuffled, original);
    const std::string path = dir / "shuffled.cir";
    WriteBytes(path, shuffled);
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
    ASSERT_EQ(WriteCircuitFile(doc, dir / "out.cir"), kStatusOk) << Messages();
    EXPECT_EQ(ReadBytes(dir / "out.cir"), original);
}

const char* const kHead = "[Main]\nFileType=CIR\nVersion=%s\nProgram=Ondrix\n";

std::string Head(const char* version = "11.01")
{
    char text[200];
    std::snprintf(text, sizeof text, kHead, version);
    return text;
}

// Files of version 9.00 give positions in grid units; unknown sections are skipped with their lines,
// unknown keys of known sections are carried.
TEST_F(CircuitFile, GridUnitsOfOlderFilesAndUnknownSections)
{
    const std::string path = dir / "old.cir";
    WriteBytes(path, Crlf(Head("9.00") + "\n[Mystery]\nA=1\nB=2\n\n[Comp]\nName=Resistor\nGrid=10,12\nRot=2\n"
                                         "\n[Wire]\nGrids=4,5,10,12\n\n[Grid Text]\nText=\"N1\"\nGrid=4,5\n"));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
    CThread& run = *doc.GetThread();
    const std::vector<CCirRecord*> objects = Objects(run);
    ASSERT_EQ(objects.size(), 2u);
    ASSERT_EQ(objects[0]->PinPoints().size(), 2u);
    EXPECT_EQ(objects[0]->PinPoints()[0].x, 80);
    EXPECT_EQ(objects[0]->PinPoints()[0].y, 96);
    EXPECT_EQ(objects[0]->PinPoints()[1].x, 80 - 48);   // two quarter turns: pointing left
    EXPECT_EQ(objects[1]->PinPoints()[0].x, 32);
    EXPECT_EQ(objects[1]->PinPoints()[1].y, 96);
    ASSERT_EQ(Texts(run).size(), 1u);
    EXPECT_EQ(Texts(run)[0]->x, 32);
    EXPECT_TRUE(Texts(run)[0]->flags & kTextNamesNode);
    EXPECT_TRUE(doc.circuitFile.keptSections.empty());
    // Without sections in the file the circuit gets a main section with a "Main" page.
    ASSERT_EQ(run.Circuit().SectionCount(), 1);
    EXPECT_EQ(run.Circuit().sections[0].pages[0].name, "Main");
    // Written at the current version: pixels.
    ASSERT_EQ(WriteCircuitFile(doc, dir / "new.cir"), kStatusOk);
    const std::string written = ReadBytes(dir / "new.cir");
    EXPECT_NE(written.find("Version=11.01\r\n"), std::string::npos);
    EXPECT_NE(written.find("[Comp]\r\nName=Resistor\r\nPx=80,96\r\nRot=2\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Pxs=32,40,80,96\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("Mystery"), std::string::npos);
}

// The Info page switches of a file's "InfoPage" section and the Calc keys of its "Schematic" section
// are the document's: "True" in any case is on, anything else off, a key the file lacks keeps its
// value (all switches on, whatever the defaults for new circuits say); both sections are written
// back as read.
TEST_F(CircuitFile, TheInfoPageSwitchesAndTheCalcKeysAreTheDocuments)
{
    const CInfoPageSettings defaults = InfoPageDefaults(kDocSchematic);
    InfoPageDefaults(kDocSchematic).model = 0;
    InfoPageDefaults(kDocSchematic).warnings = 0;
    const struct {
        const char* sections;
        CInfoPageSettings info;
        CValueDisplaySettings display;
    } cases[] = {
        {"[Schematic]\nCalcAVG=TRUE\nCalcPeak=True\nDisplayMeasure=Peak\n\n"
         "[InfoPage]\nModel=False\nNotUsed=no\nSystem=true\nComponentCounts=0\n",
         [] { CInfoPageSettings on; on.model = 0; on.notUsed = 0; on.componentCounts = 0; return on; }(),
         {0, 1, 1, 0, kDisplayPeak}},
        // RMS turns the voltages on; a measure whose statistic is off shows the last value.
        {"[Schematic]\nCalcRMS=True\nCalcVoltage=False\nDisplayMeasure=1\n", CInfoPageSettings{}, {1, 0, 0, 1, kDisplayRms}},
        {"[Schematic]\nCalcAVG=False\nDisplayMeasure=Average\n", CInfoPageSettings{}, {0, 0, 0, 0, kDisplayLast}},
        {"[InfoPage]\nShow=True\n", CInfoPageSettings{}, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.sections);
        const std::string path = dir / "settings.cir";
        const std::string original = Crlf(Head() + "\n" + row.sections);
        WriteBytes(path, original);
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
        for (size_t i = 0; i < std::size(kInfoPageSettingKeys); ++i)
            EXPECT_EQ(doc.infoListing.settings.*kInfoPageSettingFields[i], row.info.*kInfoPageSettingFields[i])
                << kInfoPageSettingKeys[i];
        EXPECT_EQ(doc.valueDisplay.calcRms, row.display.calcRms);
        EXPECT_EQ(doc.valueDisplay.calcAvg, row.display.calcAvg);
        EXPECT_EQ(doc.valueDisplay.calcPeak, row.display.calcPeak);
        EXPECT_EQ(doc.valueDisplay.calcVoltage, row.display.calcVoltage);
        EXPECT_EQ(doc.valueDisplay.displayMeasure, row.display.displayMeasure);
        ASSERT_EQ(WriteCircuitFile(doc, dir / "saved.cir"), kStatusOk) << Messages();
        const std::string saved = ReadBytes(dir / "saved.cir");
        for (const std::string& section : SectionsOf(original.substr(original.find("\r\n[") + 2)))
            EXPECT_NE(saved.find(section), std::string::npos) << section << "\n" << saved;
    }
    InfoPageDefaults(kDocSchematic) = defaults;
}

// Positions outside the page are moved to 10 (objects) and 80 (texts) and the file is named in a
// warning; indexes that lie past the circuit's sections and pages are repaired.
TEST_F(CircuitFile, PositionsAndIndexesOutOfRangeAreRepaired)
{
    const std::string path = dir / "far.cir";
    WriteBytes(path, Crlf(Head() +
                          "\n[Comp]\nName=Resistor\nPx=0,50000\nRot=9\n"
                          "\n[Grid Text]\nText=\"A\"\nPx=-5,300000\nSection=205\n"
                          "\n[Grid Text]\nText=\"B\"\nPx=16,16\nPage=7\n"
                          "\n[Section]\nIndex=0\nName=\"Main\"\nType=Main\n"
                          "\n[Section]\nIndex=1\nName=\"Two\"\nType=Macro\n"
                          "\n[Section]\nIndex=2\nName=\"Three\"\nType=Macro\n"
                          "\n[Page]\nIndex=0\nSection=0\nName=Main\n\n[Page]\nIndex=1\nSection=0\nName=P2\n"));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
    CThread& run = *doc.GetThread();
    const CCirRecord& comp = *Objects(run)[0];
    EXPECT_EQ(comp.FileData()->x, 10);
    EXPECT_EQ(comp.FileData()->y, 10);
    EXPECT_EQ(comp.FileData()->orientation, 0);
    const std::vector<CCirText*> texts = Texts(run);
    EXPECT_EQ(texts[0]->x, 80);
    EXPECT_EQ(texts[0]->y, 80);
    EXPECT_EQ(texts[0]->section, 0);        // section 205 of three lands in section 0
    EXPECT_EQ(texts[1]->page, 7);           // page 7 of two: pages named Added up to index 7
    ASSERT_EQ(run.Circuit().sections[0].PageCount(), 8);
    EXPECT_EQ(run.Circuit().sections[0].pages[2].name, "Added");
    EXPECT_EQ(run.Circuit().sections[0].pages[7].name, "Added");
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(env.presenter.boxes[0].text, "Circuit '" + path + "' contains illegal coordinates.");
}

// A definition found nowhere: the placeholder, the TEXT attribute, and one message naming each
// missing name once.
TEST_F(CircuitFile, MissingDefinitionsAreNamedOnce)
{
    const std::string path = dir / "missing.cir";
    WriteBytes(path, Crlf(Head() + "\n[Comp]\nName=Flux Capacitor\nPx=80,80\n\n[Comp]\nName=Flux Capacitor\nPx=160,80\n"
                                   "\n[Comp]\nName=Warp Core\nPx=240,80\n\n[Comp]\nName=Resistor\nPx=320,80\n"));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
    const std::vector<CCirRecord*> objects = Objects(*doc.GetThread());
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0]->compKind, 47);
    EXPECT_EQ(objects[0]->GetAttrValue(CirAttr("TEXT")), "Component 'Flux Capacitor' Not Found");
    EXPECT_EQ(objects[3]->compKind, kCompResistor);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(env.presenter.boxes[0].text, "Component(s) not found.\n'Flux Capacitor', 'Warp Core'");
    // Quiet: no message, the status says it.
    env.presenter.boxes.clear();
    CCTDoc quiet(kDocSchematic);
    EXPECT_EQ(ReadCircuitFile(quiet, path, kReadQuiet), kStatusComponentsMissing);
    EXPECT_TRUE(env.presenter.boxes.empty());
    // The mark is cut to 49 characters.
    const std::string longName(80, 'x');
    WriteBytes(path, Crlf(Head() + "\n[Comp]\nName=" + longName + "\nPx=80,80\n"));
    CCTDoc cut(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(cut, path, 0), kStatusOk);
    EXPECT_EQ(Objects(*cut.GetThread())[0]->GetAttrValue(CirAttr("TEXT")), "Component '" + std::string(38, 'x'));
    // A cut that ends in a blank leaves the blank out: the saved line would not keep it.
    WriteBytes(path, Crlf(Head() + "\n[Comp]\nName=" + std::string(32, 'x') + "\nPx=80,80\n"));
    CCTDoc blank(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(blank, path, 0), kStatusOk);
    EXPECT_EQ(Objects(*blank.GetThread())[0]->GetAttrValue(CirAttr("TEXT")),
              "Component '" + std::string(32, 'x') + "' Not");
}

// The notice of a missing definition is the part's TEXT, shown, before the file's attributes are
// read: a TEXT the file gives keeps the notice's show flags unless it gives its own, and is filled
// with the notice unless it gives a value. A save writes what reads back as the part had it: a
// hidden TEXT with "Style=0", an empty one with an empty "V" line. Found by the schematic fuzz
// harness: a TEXT "Note" with an empty "Style" was saved without one and read back shown.
TEST_F(CircuitFile, APartsTextOverTheNoticeOfAMissingDefinitionReadsBackAsSaved)
{
    const struct {
        const char* name;    // the part's name line
        const char* lines;   // its TEXT attribute's lines
        const char* value;   // the TEXT read, from the file and from its saves
        int flags;
        const char* saved;   // the TEXT's lines in the saves
    } kCases[] = {
        {"Name=Flux Capacitor", "V=Note\nStyle=\n", "Note", 0, "V=Note\r\nStyle=0\r\n\r\n"},
        {"Name?Flux", "V=Note\nStyle=\n", "Note", 0, "V=Note\r\nStyle=0\r\n\r\n"},   // a nameless part
        {"Name=Flux Capacitor", "V=Note\nStyle=4096\n", "Note", kAttrShowsName, "V=Note\r\nStyle=4096\r\n\r\n"},
        {"Name=Flux Capacitor", "V=\n", "", kAttrShowsValue, "V=\r\nStyle=8192\r\n\r\n"},
        {"Name=Flux Capacitor", "V=\nStyle=0\n", "", 0, "V=\r\nStyle=0\r\n\r\n"},
        {"Name=Flux Capacitor", "V=Note\n", "Note", kAttrShowsValue, "V=Note\r\nStyle=8192\r\n\r\n"},
        {"Name=Flux Capacitor", "Style=0\n", "Component 'Flux Capacitor' Not Found", 0,
         "V=Component 'Flux Capacitor' Not Found\r\nStyle=0\r\n\r\n"},
        // A part whose definition is found has no notice: a hidden TEXT has no "Style", an empty one
        // is left out.
        {"Name=Resistor", "V=Note\nStyle=\n", "Note", 0, "V=Note\r\n\r\n"},
        {"Name=Resistor", "V=\nStyle=8192\n", "", kAttrShowsValue, "Style=8192\r\n\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.lines);
        const std::string path = dir / "notice.cir";
        WriteBytes(path, Crlf(Head() + "\n[Comp]\n" + c.name + "\nPx=80,80\n\n[Attr]\nON=4,4,TEXT\n" + c.lines +
                              "\n[Wire]\nPxs=80,128,80,160\n"));
        std::string saved[2];
        for (std::string& text : saved) {
            CCTDoc doc(kDocSchematic);
            EXPECT_EQ(ReadCircuitFile(doc, path, kReadQuiet),
                      std::strstr(c.name, "Resistor") ? kStatusOk : kStatusComponentsMissing);
            ASSERT_EQ(Objects(*doc.GetThread()).size(), 2u);
            const CCirAttrValue* attr = Objects(*doc.GetThread())[0]->FindAttr(CirAttr("TEXT"));
            ASSERT_NE(attr, nullptr);
            EXPECT_EQ(attr->value, c.value);
            EXPECT_EQ(attr->flags, c.flags);
            ASSERT_EQ(WriteCircuitFile(doc, dir / "saved.cir"), kStatusOk) << Messages();
            text = ReadBytes(dir / "saved.cir");
            WriteBytes(path, text);
        }
        EXPECT_EQ(saved[1], saved[0]);
        EXPECT_NE(saved[0].find(std::string("ON=4,4,TEXT\r\n") + c.saved), std::string::npos) << saved[0];
    }
}

// A part is of the definition its last "Name" line names: a damaged section with two gave the part
// the default attributes of both and named the first among the missing, and its saved file, read
// again, had the attributes in another order.
TEST_F(CircuitFile, APartIsOfTheDefinitionOfItsLastNameLine)
{
    const struct {
        const char* text;
        int status;
        std::vector<std::string> attributes;
    } kCases[] = {
        // As the fuzzer reduced it: a version 6 file, headers without their bracket, the last name
        // line without '=' (a nameless part, whose notice is its only attribute).
        {"[Main]\nFileType=CIR\nVersion=6\n[Comp\nName=o\nName", kStatusComponentsMissing, {"TEXT"}},
        {"[Main]\nFileType=CIR\nVersion=11.01\n[Comp]\nName=No Such Part\nName=Capacitor\nPx=80,80\n", kStatusOk,
         {"PART", "CAPACITANCE", "CHARGE", "FREQ", "MODEL", "FSV"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::string path = dir / "damaged.cir";
        WriteBytes(path, c.text);
        std::string saved[2];
        for (std::string& text : saved) {
            CCTDoc doc(kDocSchematic);
            EXPECT_EQ(ReadCircuitFile(doc, path, kReadQuiet), c.status);
            ASSERT_EQ(Objects(*doc.GetThread()).size(), 1u);
            std::vector<std::string> names;
            for (const CCirAttrValue& attr : Objects(*doc.GetThread())[0]->attributes)
                names.push_back(attr.Name());
            EXPECT_EQ(names, c.attributes);
            ASSERT_EQ(WriteCircuitFile(doc, dir / "saved.cir"), kStatusOk);
            text = ReadBytes(dir / "saved.cir");
            WriteBytes(path, text);
        }
        EXPECT_EQ(saved[1], saved[0]);
    }
}

// The definitions a file carries are read before its parts: a definition after parts of its name
// (only a damaged or hand-made file has one) held for the parts after it alone, and the saved file,
// which writes it first, bound them all to it when read again. Of two definitions of one name the
// first holds.
TEST_F(CircuitFile, EveryPartOfANameBindsToTheFirstDefinitionTheFileCarries)
{
    // A capacitor whose second pin lies 8 or 10 grid units from the first (the library's: 6).
    const auto definition = [](int secondPin) {
        return "[CompDef]\nName=Capacitor\nDefinition=Capacitor\nShape=Capacitor\nMask=6144\n"
               "Label Offset=0,0,0,0\nPinCnt=2\nPin=\"Plus\",0,0\nPin=\"Minus\"," +
               std::to_string(secondPin) + ",0\n\n";
    };
    const std::string part = "[Comp]\nName=Capacitor\nPx=80,80\n\n";
    const std::string head = "[Main]\nFileType=CIR\nVersion=11.01\n\n";
    const struct {
        std::string text;
        int secondPin;   // of the definition every part binds to
    } kCases[] = {
        {head + part + definition(8) + part, 8},
        {head + part + part + definition(8), 8},
        {head + definition(8) + part + definition(10) + part, 8},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::string path = dir / "carried.cir";
        WriteBytes(path, Crlf(c.text));
        std::string saved[2];
        for (std::string& text : saved) {
            CCTDoc doc(kDocSchematic);
            ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk);
            ASSERT_EQ(doc.circuitFile.carriedDefinitions.size(), 1u);
            const CCompDef& carried = doc.circuitFile.carriedDefinitions.front();
            EXPECT_EQ(carried.pins[1].x, c.secondPin);
            ASSERT_EQ(Objects(*doc.GetThread()).size(), 2u);
            for (const CCirRecord* object : Objects(*doc.GetThread()))
                EXPECT_EQ(object->compDef, &carried);
            ASSERT_EQ(WriteCircuitFile(doc, dir / "saved.cir"), kStatusOk);
            text = ReadBytes(dir / "saved.cir");
            WriteBytes(path, text);
        }
        EXPECT_EQ(saved[1], saved[0]);
    }
}

// Files before 8.00 name the voltage source "V", which reads as the libraries' "Voltage Source".
// Where no library holds that, a definition the file carries under the older name is the parts'
// (before, those parts were of no definition while the saved file, read again, bound them to it).
TEST_F(CircuitFile, AnOlderNameBindsToTheCarriedDefinitionWhereTheLibrariesLackTheNewer)
{
    const std::string definition = "[CompDef]\nName=V\nDefinition=VSpice\nShape=VSpice\nMask=6144\n"
                                   "Label Offset=0,0,0,0\nPinCnt=2\nPin=\"Plus\",0,0\nPin=\"Minus\",0,6\n\n";
    const std::string part = "[Comp]\nName=V\nPx=80,80\n\n";
    WriteBytes(dir / "carried.cir", Crlf("[Main]\nFileType=CIR\nVersion=6.00\n\n" + part + definition + part));
    WriteBytes(dir / "resistor.cmp", Crlf("[Main]\nFileType=CMP\nVersion=10.00\nProgram=Ondrix\nCount=1\n\n"
                                          "[compdef]\nName=Resistor\nDefinition=Resistor\nShape=Resistor\n"
                                          "Mask=6144\nLabel Offset=0,0,0,0\nPinCnt=0\n"));
    const struct {
        const char* what;
        std::vector<std::string> libraries;
        const char* boundTo;   // the definition every part binds to
        bool carried;
    } kCases[] = {
        {"the shipped library", {}, "Voltage Source", false},
        {"a library without a voltage source", {dir / "resistor.cmp"}, "V", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        SetComponentLibraryPaths(c.libraries);
        const std::string path = dir / "opened.cir";
        WriteBytes(path, ReadBytes(dir / "carried.cir"));
        std::string saved[2];
        for (std::string& text : saved) {
            CCTDoc doc(kDocSchematic);
            ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk);
            ASSERT_EQ(Objects(*doc.GetThread()).size(), 2u);
            for (const CCirRecord* object : Objects(*doc.GetThread())) {
                ASSERT_NE(object->compDef, nullptr);
                EXPECT_EQ(object->compDef->name, c.boundTo);
                EXPECT_EQ(!doc.circuitFile.carriedDefinitions.empty() &&
                              object->compDef == &doc.circuitFile.carriedDefinitions.front(),
                          c.carried);
            }
            ASSERT_EQ(WriteCircuitFile(doc, dir / "saved.cir"), kStatusOk);
            text = ReadBytes(dir / "saved.cir");
            WriteBytes(path, text);
        }
        EXPECT_EQ(saved[1], saved[0]);
    }
    SetComponentLibraryPaths({});
}

// Attribute lines: ONV carries the value after the name (commas and all), offsets are kept within
// 1000, an attribute without a name is dropped.
TEST_F(CircuitFile, AttributeLines)
{
    const std::string path = dir / "attr.cir";
    WriteBytes(path, Crlf(Head("8.01") + "\n[Comp]\nName=Resistor\nGrid=10,10\n\n[Attr]\nONV=10,20,Own,a,b\n"
                                         "\n[Attr]\nONV=5000,-5000,PART,R9\n\n[Attr]\nONV=1,1,,lost\n"
                                         "\n[Attr]\nONV=0,0,VALUE,2K\n"));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
    const CCirRecord& r = *Objects(*doc.GetThread())[0];
    // PART, RESISTANCE, FREQ, MODEL and FSV of the kind, then the file's own; none without a name.
    ASSERT_EQ(r.attributes.size(), 6u);
    const CCirAttrValue* own = r.FindAttr(CirAttr("Own"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->value, "a,b");
    EXPECT_EQ(own->Place().offsetX, 10);
    EXPECT_EQ(own->Place().offsetY, 20);
    const CCirAttrValue* part = r.FindAttr(CirAttr(kAttrPart));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Place().offsetX, 1000);
    EXPECT_EQ(part->Place().offsetY, -1000);
    // Up to version 8 a resistor's VALUE is its RESISTANCE.
    EXPECT_EQ(r.GetAttrValue(CirAttr(kAttrResistance)), "2K");
}

// Blanks around an attribute's name are not part of it (a line's end loses them, and a lone CR in
// the name reads as a blank): "MODEL " is the part's MODEL, and what is written reads back the
// same. Found by the schematic fuzz harness: the first save kept a second attribute "MODEL " that
// the next read merged into MODEL, so the second save differed.
TEST_F(CircuitFile, BlanksAroundAnAttributeNameAreNotPartOfIt)
{
    const std::string path = dir / "blanks.cir";
    WriteBytes(path, Crlf(Head("11.00") + "\n[Comp]\nName=Resistor\nGrid=10,10\n\n[Attr]\nON=16,-12,MODEL\nV=QN\n"
                                          "\n[Attr]\nON=16,-12, Own \nV=x\n") +
                         "\r\n[Attr]\r\nON=16,-12,MODEL\r=\r\nVQN\r\n");
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
    const CCirRecord& r = *Objects(*doc.GetThread())[0];
    size_t models = 0;
    for (const CCirAttrValue& attr : r.attributes) {
        EXPECT_EQ(attr.Name().find(' '), std::string::npos) << "'" << attr.Name() << "'";
        models += strcasecmp(attr.Name().c_str(), "MODEL") == 0;
    }
    EXPECT_EQ(models, 1u);
    ASSERT_NE(r.FindAttr(CirAttr("Own")), nullptr);
    EXPECT_EQ(r.FindAttr(CirAttr("Own"))->value, "x");
    const std::string first = dir / "first.cir";
    ASSERT_EQ(WriteCircuitFile(doc, first), kStatusOk) << Messages();
    CCTDoc again(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(again, first, 0), kStatusOk) << Messages();
    const std::string second = dir / "second.cir";
    ASSERT_EQ(WriteCircuitFile(again, second), kStatusOk) << Messages();
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
}

// A file before 10.01 writes a line break inside a value as byte 254, read as a line break. One
// inside a key reads as the blank it is written as: "<254><254>Name" is the page's name, and
// "Na<254>me" a kept key "Na me". Found by the schematic fuzz harness: the first save wrote the
// kept key as " Name=Text", which the next read took for the page's name.
TEST_F(CircuitFile, ALineBreakInsideAKeyReadsAsTheBlankItIsWrittenAs)
{
    const struct {
        const char* lines;      // of the text page, after its type
        const char* pageName;   // the text page's
        const char* kept;       // the kept key line written ("" none)
    } kCases[] = {
        {"\xFE\xFEName=Text\n", "Text", ""},
        {"Name=Text\nNa\xFEme=Other\n", "Text", "Na me=Other"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.lines);
        const std::string path = dir / "old.cir";
        WriteBytes(path, Crlf(Head("6.00") + "\n[Page]\nIndex=0\nSection=0\nName=Main\n\n[Page]\nIndex=1\nSection=0\n"
                                             "Type=Text\n" + c.lines));
        std::string saved[2];
        for (std::string& text : saved) {
            CCTDoc doc(kDocSchematic);
            ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk) << Messages();
            const auto& sections = doc.GetThread()->Circuit().sections;
            ASSERT_FALSE(sections.empty());
            ASSERT_EQ(sections[0].pages.size(), 2u);
            EXPECT_EQ(sections[0].pages[1].name, c.pageName);
            ASSERT_EQ(WriteCircuitFile(doc, dir / "saved.cir"), kStatusOk) << Messages();
            text = ReadBytes(dir / "saved.cir");
            WriteBytes(path, text);
        }
        EXPECT_EQ(saved[1], saved[0]);
        if (*c.kept) {
            EXPECT_NE(saved[0].find(std::string("\r\n") + c.kept + "\r\n"), std::string::npos) << saved[0];
        }
    }
}

// The texts of run values the user moved go with their part: each record with a move is one "COff"
// key of the part's section (flags, the place the layout gave it, the move), read back into the
// part's records; a key without a move describes no text and is carried as read. A file of a
// version before 9.00 has no such keys.
TEST_F(CircuitFile, MovedRunValueTextsAreKeysOfTheirPart)
{
    const std::string path = dir / "offsets.cir";
    WriteBytes(path, Crlf(Head() + "\n[Comp]\nName=Resistor\nPx=80,80\nCOff=8,96,68,40,56\nCOff=23,96,90,0,0\n"
                                   "\n[Attr]\nON=16,-12,PART\nV=R1\nStyle=8192\n"));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk) << Messages();
    const std::vector<CCirRecord*> objects = Objects(*doc.GetThread());
    ASSERT_EQ(objects.size(), 1u);
    const std::vector<CShownValue>& records = ShownValuesOf(*objects[0]);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].flags, 8);
    EXPECT_EQ(records[0].x, 96);
    EXPECT_EQ(records[0].y, 68);
    EXPECT_EQ(records[0].dx, 40);
    EXPECT_EQ(records[0].dy, 56);
    const std::vector<std::string> saved = SavedTwice(path);
    EXPECT_EQ(saved[1], saved[0]);
    EXPECT_NE(saved[0].find("Px=80,80\r\nCOff=8,96,68,40,56\r\n"), std::string::npos) << saved[0];
    EXPECT_NE(saved[0].find("COff=23,96,90,0,0\r\n"), std::string::npos) << saved[0];
    // 8.00 keeps the move in its "Condition Offsets" section, by the part's name; read back, the
    // part has it again, and the current version writes it as the part's key.
    ASSERT_EQ(WriteCircuitFile(doc, dir / "old.cir", 0x80000), kStatusOk) << Messages();
    const std::string old = ReadBytes(dir / "old.cir");
    EXPECT_EQ(old.find("COff"), std::string::npos);
    EXPECT_NE(old.find("[Condition Offsets]\r\nOffset=R1,8,96,68,40,56\r\n"), std::string::npos) << old;
    CCTDoc again(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(again, dir / "old.cir", kReadQuiet), kStatusOk) << Messages();
    const std::vector<CShownValue>& read = ShownValuesOf(*Objects(*again.GetThread())[0]);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].dx, 40);
    EXPECT_EQ(read[0].dy, 56);
    ASSERT_EQ(WriteCircuitFile(again, dir / "new.cir"), kStatusOk) << Messages();
    const std::string now = ReadBytes(dir / "new.cir");
    EXPECT_NE(now.find("COff=8,96,68,40,56\r\n"), std::string::npos) << now;
    EXPECT_EQ(now.find("Condition Offsets"), std::string::npos) << now;
}

// An "Offset" of a name that no part has is passed over.
TEST_F(CircuitFile, AConditionOffsetOfAMissingPartIsPassedOver)
{
    const std::string path = dir / "missing.cir";
    WriteBytes(path, Crlf(Head("8.00") + "\n[Comp]\nName=Resistor\nGrid=10,10\n\n[Attr]\nON=2,-2,PART\nV=R1\n"
                                          "\n[Condition Offsets]\nOffset=R9,8,96,68,40,56\nOffset=r1,4,1,2,3,4\n"));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk) << Messages();
    const std::vector<CShownValue>& read = ShownValuesOf(*Objects(*doc.GetThread())[0]);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].flags, 4);
    EXPECT_EQ(read[0].dy, 4);
}

// The pins of an automatic macro's body are matched to the definition's by name, each definition
// pin once: two pins of one name (here the empty names of a kind without pin names) keep their
// own places. Found by the
// schematic fuzz harness: both read pins went to the first, and the second save differed.
TEST_F(CircuitFile, AnAutomaticMacrosPinsOfOneNameKeepTheirOwnPlaces)
{
    const std::string path = dir / "auto.cir";
    WriteBytes(path, Crlf(Head() + "\n[CompDef]\nName=DIV2\nDefinition=NULL\nShape=AutoMacro\nMask=22528\n"
                                   "Label Offset=0,0,0,0\nPinCnt=2\nPin=\"\",0,-2\nPin=\"\",0,-2\nAutoRect=0,0,6,4\n\n"
                                   "[Comp]\nName=DIV2\nPx=80,80\nAutoMacroRectPx=0,0,48,32\nAutoMacroPinCnt=2\n"
                                   "AutoMacroPin=\"\",0,-2,0,0\nAutoMacroPin=\"\",0,-2,2,0\n"));
    const std::vector<std::string> saved = SavedTwice(path);
    EXPECT_EQ(saved[1], saved[0]);
    EXPECT_NE(saved[0].find("AutoMacroPin=\"\",0,-2,0,0\r\nAutoMacroPin=\"\",0,-2,2,0\r\n"), std::string::npos) << saved[0];
}

// A macro part's "Param:" attributes follow its FILE in a file of any version: one of an old file
// whose parameters stand after another attribute reads back in the order it is written. Found by
// the schematic fuzz harness: the first read of the old file left them where they stood, the read
// of the file written from it moved them, and the second save differed.
TEST_F(CircuitFile, AMacroPartsParametersFollowItsFileInEveryVersion)
{
    const std::string path = dir / "macro.cir";
    WriteBytes(path, Crlf(Head("6.00") + "\n[Comp]\nName=Macro\nPx=80,80\n\n[Attr]\nON=16,-12,PART\nV=X3\n\n"
                                         "[Attr]\nON=16,-12,Other\n\n[Attr]\nON=16,-12,Param:GAIN\nV=2\n\n"
                                         "[Attr]\nON=16,-12,Param:RIN\nV=1K\n"));
    const std::vector<std::string> saved = SavedTwice(path);
    EXPECT_EQ(saved[1], saved[0]);
    const size_t gain = saved[0].find("Param:GAIN"), other = saved[0].find(",Other\r\n");
    ASSERT_NE(gain, std::string::npos) << saved[0];
    ASSERT_NE(other, std::string::npos) << saved[0];
    EXPECT_LT(gain, other) << saved[0];
}

// Every orientation places the pins: quarter turns in bits 0 and 1, then 4 mirrors in y.
TEST_F(CircuitFile, OrientationsPlaceThePins)
{
    const struct {
        int rot;
        int dx, dy;   // the second pin from the first, grid units
    } cases[] = {{0, 6, 0}, {1, 0, 6}, {2, -6, 0}, {3, 0, -6}, {4, 6, 0}, {5, 0, -6}, {6, -6, 0}, {7, 0, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rot);
        const std::string path = dir / "rot.cir";
        WriteBytes(path, Crlf(Head() + "\n[Comp]\nName=Resistor\nPx=400,400\nRot=" + std::to_string(c.rot) + "\n"));
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
        const CCirRecord& r = *Objects(*doc.GetThread())[0];
        ASSERT_EQ(r.PinPoints().size(), 2u);
        EXPECT_EQ(r.PinPoints()[0].x, 400);
        EXPECT_EQ(r.PinPoints()[0].y, 400);
        EXPECT_EQ(r.PinPoints()[1].x - 400, c.dx * 8);
        EXPECT_EQ(r.PinPoints()[1].y - 400, c.dy * 8);
    }
}

// Part names and orientations survive a save: a resistor in each of the 8 orientations, read from
// a current file and from one of 9.00 (grid units, the name in an "ONV" line), is written with its
// name and its Rot key (none for 0) and reads back with the same name, orientation and pins; a
// part renamed in the document is saved under its new name.
TEST_F(CircuitFile, PartNamesAndOrientationsSurviveASave)
{
    for (const char* version : {"11.01", "9.00"}) {
        SCOPED_TRACE(version);
        const bool current = std::strcmp(version, "11.01") == 0;
        std::string text = Head(version);
        for (int rot = 0; rot < 8; ++rot) {
            const std::string r = std::to_string(rot);
            text += "\n[Comp]\nName=Resistor\n";
            text += current ? "Px=" + std::to_string(80 + 80 * rot) + ",400\n"
                            : "Grid=" + std::to_string(10 + 10 * rot) + ",50\n";
            text += "Rot=" + r + "\n\n[Attr]\n";
            text += current ? "ON=16,-12,PART\nV=RL" + r + "\n" : "ONV=16,-12,PART,RL" + r + "\n";
            text += "Style=8192\n";
        }
        const std::string path = dir / "names.cir";
        WriteBytes(path, Crlf(text));
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
        std::vector<CCirRecord*> first = Objects(*doc.GetThread());
        ASSERT_EQ(first.size(), 8u);
        first[3]->SetAttrValue(CirAttr(kAttrPart), "RNEW");
        const std::string out = dir / "out.cir";
        ASSERT_EQ(WriteCircuitFile(doc, out), kStatusOk) << Messages();
        const std::string written = ReadBytes(out);
        EXPECT_EQ(written.find("Rot=0"), std::string::npos) << written;
        CCTDoc again(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(again, out, 0), kStatusOk) << Messages();
        const std::vector<CCirRecord*> second = Objects(*again.GetThread());
        ASSERT_EQ(second.size(), 8u);
        for (int rot = 0; rot < 8; ++rot) {
            SCOPED_TRACE(rot);
            const CCirRecord& r = *second[static_cast<size_t>(rot)];
            const std::string name = rot == 3 ? "RNEW" : "RL" + std::to_string(rot);
            EXPECT_EQ(r.GetAttrValue(CirAttr(kAttrPart)), name);
            ASSERT_NE(r.FileData(), nullptr);
            EXPECT_EQ(r.FileData()->orientation, rot);
            ASSERT_EQ(r.PinPoints().size(), 2u);
            EXPECT_EQ(r.PinPoints()[0].x, 80 + 80 * rot);
            EXPECT_EQ(r.PinPoints()[0].y, 400);
            EXPECT_EQ(r.PinPoints()[1].x, first[static_cast<size_t>(rot)]->PinPoints()[1].x);
            EXPECT_EQ(r.PinPoints()[1].y, first[static_cast<size_t>(rot)]->PinPoints()[1].y);
            if (rot > 0) {
                EXPECT_NE(written.find("Rot=" + std::to_string(rot) + "\r\n"), std::string::npos);
            }
        }
    }
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

// A bus's data: its lines from LABEL, placed along the bar by spacing, bus-end placement and pin
// alignment, then turned by the orientation; keys it does not read stay where they stood, and the file
// is written back byte for byte.
TEST_F(CircuitFile, ABusPlacesItsLinesAndIsWrittenBack)
{
    const struct {
        const char* rot;       // the orientation key
        const char* keys;      // the layout keys
        const char* label;
        int endX, endY;        // the bus end, grid units from the position
        std::vector<std::pair<int, int>> pins;
    } cases[] = {
        // Four lines, spacing 2: "Middle" puts the end beside the middle, "Top" one spacing above the
        // first pin, "Bottom" one spacing below the last; "Up" and "Down" move every pin.
        {"", "Spacing=2\nBusNodePlacement=Middle\nWireNodeAlignment=Straight\n", "D[0:3]", 2, 3, {{0, 0}, {0, 2}, {0, 4}, {0, 6}}},
        {"", "Spacing=2\nBusNodePlacement=Top\nWireNodeAlignment=Up\n", "D0,D1,D2,D3", 2, 0, {{0, 1}, {0, 3}, {0, 5}, {0, 7}}},
        {"", "Spacing=3\nBusNodePlacement=Bottom\nWireNodeAlignment=Down\n", "[A,B][1]", 2, 6, {{0, 1}, {0, 4}}},
        // Quarter turn: (x, y) becomes (-y, x).
        {"Rot=1\n", "Spacing=1\nBusNodePlacement=Middle\nWireNodeAlignment=Straight\n", "X,Y,Z", -1, 2, {{0, 0}, {-1, 0}, {-2, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string text = Crlf(Head() +
                                      "Component Version=11.00\nShape Version=11.00\nScreen=1920,1080\nONDXVersion=11.0.3.3\n"
                                      "NLCnt=2\nTXCnt=0\n"
                                      "\n[Bus]\nShowPinNames=True\nColor=#0000FF\nEnable=False\nPx=160,80\n" + c.rot +
                                      "PinCnt=" + std::to_string(c.pins.size()) + "\n" + c.keys +
                                      "Own Key=kept\n"
                                      "\n[Attr]\nON=0,-12,PART\nV=Bus1\nStyle=8192\n"
                                      "\n[Attr]\nON=0,-24,LABEL\nV=" + c.label + "\n"
                                      "\n[Wire]\nPxs=80,80,160,80\n"
                                      "\n[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n"
                                      "CurrentPage 0=0\nCurrentPage 1=0\nCurrentPage 2=0\nCurrentPage 3=0\n"
                                      "\n[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n");
        const std::string path = dir / "bus.cir";
        WriteBytes(path, text);
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
        const std::vector<CCirRecord*> objects = Objects(*doc.GetThread());
        ASSERT_EQ(objects.size(), 2u);
        const CCirRecord& bus = *objects[0];
        EXPECT_EQ(bus.kind, kObjBus);
        EXPECT_EQ(bus.flags, 0);   // netlisted
        EXPECT_EQ(bus.disabled, 1);
        EXPECT_EQ(bus.GetAttrValue(CirAttr(kAttrPart)), "Bus1");
        EXPECT_EQ(bus.BusData().anchor.x, 160 + 8 * c.endX);
        EXPECT_EQ(bus.BusData().anchor.y, 80 + 8 * c.endY);
        ASSERT_EQ(bus.PinPoints().size(), c.pins.size());
        ASSERT_EQ(bus.BusData().members.size(), c.pins.size());
        for (size_t i = 0; i < c.pins.size(); ++i) {
            EXPECT_EQ(bus.PinPoints()[i].x, 160 + 8 * c.pins[i].first) << i;
            EXPECT_EQ(bus.PinPoints()[i].y, 80 + 8 * c.pins[i].second) << i;
        }
        ASSERT_EQ(WriteCircuitFile(doc, dir / "out.cir"), kStatusOk) << Messages();
        EXPECT_EQ(ReadBytes(dir / "out.cir"), text);
    }
    // The names, in the order of the label.
    const std::string path = dir / "names.cir";
    WriteBytes(path, Crlf(Head() + "\n[Bus]\nPx=160,80\n\n[Attr]\nON=0,0,LABEL\nV=CLK[1:2],[B,K][1,2]\n"));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
    EXPECT_EQ(Objects(*doc.GetThread())[0]->BusData().members,
              (std::vector<std::string>{"CLK1", "CLK2", "B1", "K1", "B2", "K2"}));
}

// Values out of range are mended as for every object: a spacing below 1 gives 1, an orientation
// outside 0 to 7 gives 0 (the file is named as repaired), a negative index gives 0; a placement or
// alignment word that names none keeps the default; the words are read in any case.
TEST_F(CircuitFile, BusValuesOutOfRangeAreMended)
{
    const std::string path = dir / "mended.cir";
    WriteBytes(path, Crlf(Head() + "\n[Bus]\nGrid=20,10\nRot=9\nSection=-2\nPage=-1\nPinCnt=7\nSpacing=0\n"
                                   "BusNodePlacement=bottom\nWireNodeAlignment=Sideways\n"
                                   "\n[Attr]\nON=0,0,LABEL\nV=A,B\n"));
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
    const CCirRecord& bus = *Objects(*doc.GetThread())[0];
    EXPECT_EQ(bus.section, 0);
    EXPECT_EQ(bus.page, 0);
    ASSERT_TRUE(bus.FileData());
    EXPECT_EQ(bus.FileData()->orientation, 0);
    EXPECT_EQ(bus.FileData()->bus.spacing, 1);
    EXPECT_EQ(bus.FileData()->bus.placement, kBusNodeBottom);
    EXPECT_EQ(bus.FileData()->bus.alignment, kWireNodeStraight);
    // The label, not PinCnt, gives the lines; "Bottom" puts the end one spacing below the last pin.
    ASSERT_EQ(bus.PinPoints().size(), 2u);
    EXPECT_EQ(bus.PinPoints()[1].y, 80 + 8);
    EXPECT_EQ(bus.BusData().anchor.x, 160 + 16);
    EXPECT_EQ(bus.BusData().anchor.y, 80 + 16);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(env.presenter.boxes[0].text, "Circuit '" + path + "' contains illegal coordinates.");
}

// A bus without lines, a label the expansion refuses and a value that is no number make the file
// unreadable: the fault names the section, the line and the reason.
TEST_F(CircuitFile, BadBusDataMakesTheFileUnreadable)
{
    const struct {
        const char* bus;     // the section's key lines
        const char* attrs;   // its Attr sections
        int line;            // the line the fault names
        const char* reason;
    } cases[] = {
        {"Px=160,80\n", "", 5, "the LABEL '' gives no lines: At least one pin name must be specified for the bus"},
        {"Px=160,80\n", "\n[Attr]\nON=0,0,LABEL\nV= , \n", 5,
         "the LABEL ',' gives no lines: A list value is missing after a comma in the expansion list. E.g: '[A,]' ,"},
        {"Px=160,80\n", "\n[Attr]\nON=0,0,LABEL\nV=D[0:3\n", 5,
         "the LABEL 'D[0:3' gives no lines: The ending bracket ']' is missing in the expansion list. E.g: '[A,B' D[0:3"},
        {"Px=160,80\nSpacing=two\n", "", 7, "'Spacing=two' does not give a spacing (a whole number)"},
        {"Px=160;80\n", "", 6, "'Px=160;80' does not give a position (two whole numbers)"},
        {"Px=160,80\nRot=1.5\n", "", 7, "'Rot=1.5' does not give an orientation (a whole number)"},
        {"Px=160,80\nPinCnt=-2\n", "", 7, "'PinCnt=-2' does not give a pin count (a whole number from 0)"},
        {"Px=160,80\nPage=99999999999\n", "", 7, "'Page=99999999999' does not give a page index (a whole number)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bus);
        env.presenter.boxes.clear();
        const std::string path = dir / "bad.cir";
        WriteBytes(path, Crlf(Head() + "[Bus]\n" + c.bus + c.attrs));
        CCTDoc doc(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(doc, path, 0), kStatusAlreadyReported);
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
        EXPECT_EQ(env.presenter.boxes[0].text, "Bad format in loading file '" + path + "'.\nSection [Bus], line " +
                                                   std::to_string(c.line) + ": " + c.reason + ".");
    }
}


// A component of a definition with the automatic macro shape keeps its own body: its pins lie where
// its "AutoMacroPin" lines put them (a quarter turn included), not where the definition has them.
// Pictures name the file they were taken from; the definition and shape sections keep the headers
// they were read with.
TEST_F(CircuitFile, AutomaticMacroBodiesAndPictures)
{
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, CirfileFixture("pictures_shapes.cir"), 0), kStatusOk) << Messages();
    const std::vector<CCirRecord*> objects = Objects(*doc.GetThread());
    ASSERT_EQ(objects.size(), 8u);
    const CCirRecord& x1 = *objects[0];
    ASSERT_NE(x1.FileData(), nullptr);
    ASSERT_TRUE(x1.FileData()->hasAutoMacro);
    // Rot=1 turns (x, y) into (-y, x): IN (-2,0) to (0,-2), OUT (8,2) to (-2,8); the definition's
    // OUT (-2,2) would give (-2,-2).
    ASSERT_EQ(x1.PinPoints().size(), 2u);
    EXPECT_EQ(x1.PinPoints()[0].x, 400);
    EXPECT_EQ(x1.PinPoints()[0].y, 200 - 16);
    EXPECT_EQ(x1.PinPoints()[1].x, 400 - 16);
    EXPECT_EQ(x1.PinPoints()[1].y, 200 + 64);
    const CAutoMacroPins& body = x1.FileData()->autoMacro;
    EXPECT_EQ(body.rect[2], 48);
    ASSERT_EQ(body.pins.size(), 2u);
    EXPECT_EQ(body.pins[1].name, "OUT");
    EXPECT_EQ(body.pins[1].x2, 6);
    EXPECT_EQ(x1.GetAttrValue(CirAttr(kAttrShapeGroup)), "Euro");

    EXPECT_EQ(objects[2]->graphicKind, kGraphicPicture);
    EXPECT_EQ(objects[2]->FileData()->pictureName, "C:\\Pictures\\red dots.bmp");
    EXPECT_EQ(objects[3]->page, 1);
    EXPECT_EQ(objects[3]->FileData()->orientation, 4);
    EXPECT_EQ(objects[4]->FileData()->pictureName, "");   // made from a window
    EXPECT_EQ(objects[6]->graphicKind, 19);
    EXPECT_EQ(objects[6]->GetAttrValue(CirAttr("#TITLE")), "Divider");

    std::vector<std::string> headers;
    for (const CKeptSection& kept : doc.circuitFile.keptSections)
        headers.push_back(kept.header);
    EXPECT_EQ(headers,
              (std::vector<std::string>{"CompDef", "CompDef", "shapedef", "TitleBlockDef", "Transient", "AObject"}));
    EXPECT_EQ(doc.circuitFile.keptSections[2].name, "ShapeDef");
}

// The body of an automatic-macro component that the file does not describe is the definition's and
// is written; one given in grid units (files before 11) is written in pixels; the lines of a
// definition of another shape are carried as read; a pin line without its quoted name and four
// numbers makes the file unreadable (its section and line: cirfile_malformed_test.cpp).
TEST_F(CircuitFile, AutomaticMacroBodiesOfEveryForm)
{
    const std::string definition = ReadBytes(CirfileFixture("pictures_shapes.cir"));
    const size_t from = definition.find("[CompDef]");
    const std::string compDef = definition.substr(from, definition.find("\r\n\r\n", from) + 4 - from);
    const struct {
        const char* version;
        const char* keys;       // the component's keys
        const char* written;    // its section as written
    } cases[] = {
        {"11.01", "Name=DIV2\nPx=400,200\n",
         "[Comp]\nName=DIV2\nPx=400,200\nAutoMacroRectPx=0,0,48,32\nAutoMacroPinCnt=2\n"
         "AutoMacroPin=\"IN\",-2,0,0,0\nAutoMacroPin=\"OUT\",-2,2,0,0\n"},
        {"10.00", "Name=DIV2\nGrid=50,25\nAutoMacroRect=0,0,8,6\nAutoMacroPinCnt=2\nAutoMacroPin=\"OUT\",9,1,7,1\n",
         "[Comp]\nName=DIV2\nPx=400,200\nAutoMacroRectPx=0,0,64,48\nAutoMacroPinCnt=2\n"
         "AutoMacroPin=\"IN\",-2,0,0,0\nAutoMacroPin=\"OUT\",9,1,7,1\n"},
        {"11.01", "Name=Resistor\nPx=400,200\nPage=1\nAutoMacroRectPx=0,0,48,32\nAutoMacroPin=\"A\",1,2,3,4\nCOff=0,1,2,3,4\n",
         "[Comp]\nName=Resistor\nPx=400,200\nPage=1\nAutoMacroRectPx=0,0,48,32\nAutoMacroPin=\"A\",1,2,3,4\n"
         "COff=0,1,2,3,4\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string path = dir / "auto.cir";
        WriteBytes(path, Crlf(Head(c.version)) + "\r\n" + compDef + Crlf(std::string("[Comp]\n") + c.keys +
                                                                            "\n[Page]\nIndex=1\nName=Two\n"));
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
        const CCirRecord& comp = *Objects(*doc.GetThread())[0];
        if (comp.compKind != kCompResistor) {
            // The pins where the body puts them: IN from the definition, OUT from the file.
            ASSERT_EQ(comp.PinPoints().size(), 2u);
            EXPECT_EQ(comp.PinPoints()[0].x, 400 - 16);
            EXPECT_EQ(comp.PinPoints()[1].x, 400 + (c.version[1] == '0' ? 72 : -16));
        }
        ASSERT_EQ(WriteCircuitFile(doc, dir / "auto_out.cir"), kStatusOk) << Messages();
        const std::string written = ReadBytes(dir / "auto_out.cir");
        EXPECT_NE(written.find(Crlf(c.written)), std::string::npos) << written;
    }
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();

    // Bad pin lines.
    for (const char* pin : {"IN,1,2,3,4", "\"IN\",1,2,3", "\"IN\",1,2,3,x", "\"IN"}) {
        SCOPED_TRACE(pin);
        env.presenter.boxes.clear();
        const std::string path = dir / "bad_pin.cir";
        WriteBytes(path, Crlf(Head()) + "\r\n" + compDef +
                             Crlf(std::string("[Comp]\nName=DIV2\nPx=400,200\nAutoMacroPinCnt=2\nAutoMacroPin=") + pin + "\n"));
        CCTDoc doc(kDocSchematic);
        EXPECT_EQ(ReadCircuitFile(doc, path, 0), kStatusAlreadyReported);
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
        EXPECT_NE(env.presenter.boxes[0].text.find("'AutoMacroPin=" + std::string(pin) +
                                                   "' does not give a pin name and four whole numbers"),
                  std::string::npos)
            << Messages();
    }
}

// Pictures of files up to 11.00 name their file in a FILE attribute: the picture takes it as the
// file it was taken from, written as "OrgName" (the attribute is gone); a picture with no width or
// height gets 8 pixels of it; files before 8.00 cannot mirror a picture; a picture of an analysis
// window ("AObject") names its file in "OrgName" in place of "Text". A FILE attribute of a picture
// in a file of this version stays an attribute.
TEST_F(CircuitFile, PicturesOfOlderFilesNameTheirFile)
{
    const struct {
        const char* version;
        const char* section;    // the object and its attributes
        const char* written;    // its sections as written
    } cases[] = {
        {"10.00", "[Object]\nObject=Picture\nGrids=3,4,9,12\nRot=1\nKeepAspectRatio=True\n\n[Attr]\nON=0,0,FILE\nV=C:\\pics\\logo.bmp\n",
         "[Object]\nObject=Picture\nPx=24,32,72,96\nRot=1\nKeepAspectRatio=True\nOrgName=C:\\pics\\logo.bmp\n"},
        {"9.00", "[Object]\nObject=Picture\nGrids=3,4,3,4\n\n[Attr]\nONV=0,0,FILE,logo.bmp\n\n[Attr]\nONV=0,0,Note,kept\n",
         "[Object]\nObject=Picture\nPx=24,32,32,40\nRot=0\nOrgName=logo.bmp\n\n[Attr]\nON=0,0,Note\nV=kept\n"},
        {"7.00", "[Object]\nObject=Picture\nGrids=3,4,9,12\nRot=5\n", "[Object]\nObject=Picture\nPx=24,32,72,96\nRot=1\n"},
        // A picture of an analysis window named its file in "Text".
        {"10.01", "[Transient]\nWindowID=1\n\n[AObject]\nObject=Picture\nCBorder=None\nPos=1,2,3,4\nText=\"C:\\pics\\plot.bmp\"\n"
                  "KeepAspectRatio=True\n\n[Measurements]\nShow=False\n",
         "[AObject]\nObject=Picture\nCBorder=None\nPos=1,2,3,4\nKeepAspectRatio=True\nOrgName=C:\\pics\\plot.bmp\n"},
        {"11.01", "[Object]\nObject=Picture\nPx=24,32,72,96\nRot=0\nOrgName=a.bmp\n\n[Attr]\nON=0,0,FILE\nV=b.bmp\n",
         "[Object]\nObject=Picture\nPx=24,32,72,96\nRot=0\nOrgName=a.bmp\n\n[Attr]\nON=0,0,FILE\nV=b.bmp\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string path = dir / "picture.cir";
        WriteBytes(path, Crlf(Head(c.version) + "\n" + c.section));
        CCTDoc doc(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk) << Messages();
        ASSERT_EQ(WriteCircuitFile(doc, dir / "picture_out.cir"), kStatusOk) << Messages();
        const std::string written = ReadBytes(dir / "picture_out.cir");
        EXPECT_NE(written.find(Crlf(std::string(c.written) + "\n[")), std::string::npos) << written;
        if (std::strcmp(c.version, "11.01") != 0) {
            EXPECT_EQ(written.find("FILE"), std::string::npos) << written;
        }
    }
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();
}

} // namespace

// An attribute that a part's definition fills with a default when a file gives it none keeps an
// empty value through a save: it is written with an empty "V" line, shown or not, so that reading
// the file again does not fill it. An empty attribute without a default is left out as before.
TEST_F(CircuitFile, AnEmptiedAttributeStaysEmptyWhereTheDefinitionWouldFillIt)
{
    const struct {
        const char* part;
        const char* attr;
        std::string lines;        // the attribute's lines in the file
        bool written;             // the saved file holds the attribute with "V="
    } kCases[] = {
        {"ANIMATED METER", "AMPS OR VOLTS", "V=\nStyle=8192\n", true},   // a default of its kind
        {"ANIMATED METER", "AMPS OR VOLTS", "V=\n", true},                // hidden too
        {"ANIMATED METER", "LOW", "V=\n", true},                          // a default of its slot
        {"ANIMATED METER", "AMPS OR VOLTS", std::string("V=\0\0Volts\n", 10), true},   // cut at a NUL byte
        {"ANIMATED METER", "INPUT_RESISTANCE", "V=\n", false},           // no default: left out
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.attr) + ": " + c.lines);
        const std::string path = dir / "meter.cir";
        WriteBytes(path, Crlf(Head() + "\n[Comp]\nName=" + c.part + "\nPx=840,880\n\n[Attr]\nON=16,-12," + c.attr +
                              "\n" + c.lines));
        std::string saved[2];
        for (std::string& text : saved) {
            CCTDoc doc(kDocSchematic);
            ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk) << Messages();
            const CCirRecord& meter = *Objects(*doc.GetThread())[0];
            EXPECT_EQ(meter.GetAttrValue(CirAttr(c.attr)), "");
            ASSERT_EQ(WriteCircuitFile(doc, dir / "saved.cir"), kStatusOk);
            text = ReadBytes(dir / "saved.cir");
            WriteBytes(path, text);
        }
        EXPECT_EQ(saved[1], saved[0]);
        EXPECT_EQ(saved[0].find(std::string("ON=16,-12,") + c.attr + "\r\nV=\r\n") != std::string::npos, c.written)
            << saved[0];
    }
}

// The main section with a schematic and a text page, up to the text page's text.
const char* const kTextPageSections =
    "\n[Section]\nIndex=0\nName=\"Main\"\nType=Main\n\n[Page]\nIndex=0\nSection=0\nName=Main\n"
    "\n[Page]\nIndex=1\nSection=0\nType=Text\nName=Text\n\n[Text Area]\nSection=0\nPage=1\n";

// The lines of an attribute's value ("V") and of a text page ("Text") are read without the blanks at
// their ends, so a save writes them without: what it writes reads back as written, and a value of
// blanks alone is empty. A grid text's lines are quoted and keep their blanks; tabs stay everywhere.
TEST_F(CircuitFile, BlanksAtTheEndsOfATextsLinesReadBackAsSaved)
{
    enum Holder { kPartValue, kObjectText, kGridText, kTextPage };
    const struct {
        Holder holder;
        const char* set;    // the text the document is given
        const char* read;   // the text read from its save
    } kCases[] = {
        {kPartValue, "PULSE(0 1 \r\n0 1n)", "PULSE(0 1\r\n0 1n)"},
        {kPartValue, "  10k  ", "10k"},
        {kPartValue, " \r\n x ", "\r\nx"},
        {kPartValue, "\tx\t", "\tx\t"},
        {kPartValue, "   ", ""},   // left out: the part has no such attribute when read
        {kObjectText, "A note \r\n in a box ", "A note\r\nin a box"},
        {kGridText, " a \r\n b ", " a \r\n b "},
        {kTextPage, "  .PARAM X=1 \r\n\tR1 1 2 1k \r\n", ".PARAM X=1\r\n\tR1 1 2 1k\r\n"},
        {kTextPage, " \r\n ", "\r\n"},
        {kTextPage, "   ", ""},
    };
    const std::string path = dir / "texts.cir";
    const std::string file =
        Crlf(Head() + "\n[Comp]\nName=Resistor\nPx=80,80\n\n[Attr]\nON=16,-12,Own\nV=x\n"
                      "\n[Object]\nObject=Text\nCBorder=#000000\nPx=280,360,400,380\n\n[Attr]\nON=0,0,TEXT\nV=note\n"
                      "Style=8192\n\n[Grid Text]\nText=\"t\"\nPx=40,40\n" + kTextPageSections + "Text=x\n");
    // The text of the case's holder in the document: a text, or an attribute's value; neither when
    // it has none.
    struct CHeldText {
        std::string* text = nullptr;
        CShortText* value = nullptr;
        bool Found() const { return text || value; }
        void Set(const std::string& set) const { text ? void(*text = set) : void(*value = set); }
        std::string Get() const { return text ? *text : value ? value->str() : std::string(); }
    };
    const auto textOf = [](CCTDoc& doc, Holder holder) -> CHeldText {
        CThread& run = *doc.GetThread();
        if (holder == kGridText)
            return {Texts(run).empty() ? nullptr : &Texts(run)[0]->text};
        if (holder == kTextPage) {
            for (CCirPage& page : run.Circuit().sections[0].pages)
                if (page.kind == kPageText && page.text)
                    return {&page.text->Edit()};
            return {};
        }
        CCirAttrValue* attr = Objects(run)[holder == kPartValue ? 0 : 1]->FindAttr(
            CirAttr(holder == kPartValue ? "Own" : "TEXT"));
        return {nullptr, attr ? &attr->value : nullptr};
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.set);
        WriteBytes(path, file);
        std::string saved[2];
        {
            CCTDoc doc(kDocSchematic);
            ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk) << Messages();
            const CHeldText text = textOf(doc, c.holder);
            ASSERT_TRUE(text.Found());
            text.Set(c.set);
            ASSERT_EQ(WriteCircuitFile(doc, path), kStatusOk) << Messages();
            saved[0] = ReadBytes(path);
        }
        CCTDoc again(kDocSchematic);
        ASSERT_EQ(ReadCircuitFile(again, path, kReadQuiet), kStatusOk) << Messages();
        EXPECT_EQ(textOf(again, c.holder).Get(), c.read);
        ASSERT_EQ(WriteCircuitFile(again, dir / "again.cir"), kStatusOk) << Messages();
        saved[1] = ReadBytes(dir / "again.cir");
        EXPECT_EQ(saved[1], saved[0]);
    }
}

// Files before 10.01 keep a value's line breaks on its one line as the byte 254, with the blanks
// around them: read from such a file, a value is saved as lines that read back as written. Found by
// the schematic fuzz harness: "V=PULSE(0 1 <254>..." was saved with the blank ending its first "V"
// line, which the next read dropped, so the second save was one byte shorter than the first.
TEST_F(CircuitFile, AOneLineValueIsSavedAsLinesThatReadBackAsWritten)
{
    const struct {
        const char* version;
        std::string lines;     // the file's after its Main section
        const char* saved;     // lines the saves hold
    } kCases[] = {
        {"6.00", "[Comp]\nName=Resistor\nPx=80,80\n\n[Attr]\nON=12,30,Own\nV=PULSE(0 1 \xFE" "0 1n)\n",
         "V=PULSE(0 1\r\nV=0 1n)\r\n"},
        {"8.01", "[Comp]\nName=Resistor\nGrid=10,10\n\n[Attr]\nONV=0,0,Own, x\xFE y \xFE z\n", "V=x\r\nV=y\r\nV=z\r\n"},
        {"6.00", "[Comp]\nName=Resistor\nPx=80,80\n\n[Attr]\nON=12,30,Own\nV=\xFE a\n", "V=\r\nV=a\r\n"},
        // A text key the section does not read is carried, a line per text line.
        {"6.00", "[Comp]\nName=Resistor\nPx=80,80\nText=a \xFE" "b \xFE" "c\n", "Text=a\r\nText=b\r\nText=c\r\n"},
        {"9.00", "[Section]\nIndex=0\nName=\"Main\"\nType=Main\n\n[Page]\nIndex=0\nName=Main\n\n[Page]\nIndex=1\n"
                 "Type=Text\nName=\xFE a\n",
         "Name=a\r\n"},
        // The raw text of a text page.
        {"9.00", std::string(kTextPageSections) + "Len=13\n a \n\tb \n c \n", "Text=a\r\nText=\tb\r\nText=c\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.lines);
        const std::string path = dir / "old.cir";
        WriteBytes(path, Crlf(Head(c.version) + "\n") + Crlf(c.lines));
        const std::vector<std::string> saved = SavedTwice(path);
        ASSERT_EQ(saved.size(), 2u);
        EXPECT_EQ(saved[1], saved[0]);
        EXPECT_NE(saved[0].find(c.saved), std::string::npos) << saved[0];
    }
}
