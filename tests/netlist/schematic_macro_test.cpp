// Macros stored as schematics: a schematic circuit built here with a macro instance whose content is
// a macro section of the same circuit or a macro file, expanded through a whole generation. The
// elements inside the instance carry scoped names and the instance's parameter values; the pins
// join the outer nets; pins that meet inside the macro join outer nets; global names stay global;
// faults name the instance and the file.
#include "netlist/schematic_macros.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "netlist/node_numbering.h"
#include "components/comp_def.h"
#include "models/library_index.h"
#include "models/library_path.h"
#include "run/component_expand.h"
#include "netlist/generation_steps.h"
#include "netlist/line_dispatch.h"
#include "netlist/macro_expand.h"
#include "engine/run_driver.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "../common/schematic_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

// The component kind of the macro instances and of their definition amp. No recording expander is
// set for it, so an instance has no line in g_elements, only the elements inside it do.
constexpr int kMacro = 22;

// What the expanders saw, one line per element: scoped part, pin nodes (name=number) and value.
std::vector<std::string> g_elements;

// Takes the place of the expanders for resistors and voltage sources and notes what it is given. A
// line reads "X1.RA (X1.1=2,X1.2=4) {5*1K}", so one comparison covers the scope, the nodes and the
// bound parameters.
int RecordingMacroExpander(CThread& run, CCirRecord& element)
{
    // The caller owns this string, hence the copy into line before it is freed.
    char* part = run.GetScopedPartName(&element);
    std::string line = part;
    str_free(&part);
    line += " (";
    for (size_t pin = 0; pin < element.pins.size(); ++pin)
        line += (pin ? "," : "") + run.nodes.PinName(element.pins[pin]) + "=" +
                std::to_string(ElementPinNode(run, element, static_cast<int>(pin)));
    // Parameter names are replaced by their values but the expression is not worked out: {GAIN*1K}
    // with GAIN 5 is noted as {5*1K}.
    line += ") " + run.ExpandAttribute(&element, CirAttr(kAttrValue));
    g_elements.push_back(line);
    return kStatusOk;
}

// A schematic circuit assembled object by object; section 0 is the circuit, further sections are
// macro sections.
class SchematicMacros : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the test's own folder is searched, so libraries elsewhere on the machine cannot
        // change a result.
        SetLibraryFolders({dir.Path()});
        SetLibraryIndexFolder(dir / "inx");
        // The cache outlives a test; an index kept from an earlier one would refer to another
        // folder. TearDown clears it for the same reason.
        ClearLibraryIndexCache();
        for (const int kind : {kResistor, kVoltage})
            saved[kind] = SetComponentExpander(kind, RecordingMacroExpander);
        g_elements.clear();
        // The path is set before anything is generated because fault messages give it as the file
        // of the instance.
        doc.path = dir / "top.cir";
        WriteBytes(doc.path, "");
        run = doc.GetThread();
        ASSERT_NE(run, nullptr);
        ASSERT_EQ(run->Circuit().ResizeSections(1), kStatusOk);
        run->Circuit().sections[0].name = "Main";
        run->Circuit().sections[0].pages.resize(1);
        amp.compKind = kMacro;
        // The order counts: the first cell of an instance is its IN pin and the second its OUT
        // pin. A macro's schematic needs grid texts with these two names.
        amp.pins = {{"IN", ""}, {"OUT", ""}};
    }
    // What SetUp and the tests change is process-wide, so it is put back here: the expanders from
    // saved, then the opener, the library folders and the index.
    void TearDown() override
    {
        for (const auto& [kind, expander] : saved)
            SetComponentExpander(kind, expander);
        SetMacroDocumentOpener(nullptr);
        ResetLibraryFolders();
        SetLibraryIndexFolder("");
        ClearLibraryIndexCache();
    }

    // A new section that holds the schematic of macro NAME; its index.
    int MacroSection(const char* name)
    {
        const int index = run->Circuit().SectionCount();
        // EXPECT and not ASSERT, since a fatal assertion can stand only in a function that returns
        // void.
        EXPECT_EQ(run->Circuit().ResizeSections(index + 1), kStatusOk);
        // Taken after the resize, which may move the sections and leave an earlier reference
        // dangling.
        CCirSection& section = run->Circuit().sections[static_cast<size_t>(index)];
        section.name = name;
        section.macroSection = true;
        section.macroName = name;
        section.pages.resize(1);
        return index;
    }

    // A component of the circuit (or of a macro section) with pins on the grid cells given.
    static CCirRecord* Part(CThread& owner, int section, int kind, const char* name, std::vector<CPixelPoint> cells,
                            const char* value = "")
    {
        // The owner is a parameter because a macro file's content is built in the run of another
        // document.
        CCirRecord* part = owner.CreateObjectOfSize(kObjComponent);
        part->compKind = kind;
        part->section = section;
        part->SetAttrValue(CirAttr(kAttrPart), name);
        // Without a value the attribute is not set at all, as for ground symbols and macro
        // instances.
        if (*value)
            part->SetAttrValue(CirAttr(kAttrValue), value);
        // Cells are scaled to drawing coordinates, and their order is the order of the pins. Parts
        // that name the same cell meet there without a wire: V1 and R1 both start at {0, 0} and so
        // share a net.
        for (const CPixelPoint& cell : cells)
            part->EditPinPoints().push_back({cell.x * kG, cell.y * kG});
        return part;
    }
    CCirRecord* Part(int section, int kind, const char* name, std::vector<CPixelPoint> cells, const char* value = "")
    {
        return Part(*run, section, kind, name, std::move(cells), value);
    }
    static CCirText* Text(CThread& owner, int section, const char* text, CPixelPoint cell = {-1, -1})
    {
        CCirText* grid = owner.CreateText();
        grid->text = text;
        grid->section = section;
        // With a cell, the text names the net at that point, as "IN" does at {0, 0}. The default
        // of -1 leaves the flag unset, which is how declarations and .MACRO statements are placed.
        if (cell.x >= 0) {
            grid->flags = kTextNamesNode;
            grid->x = cell.x * kG;
            grid->y = cell.y * kG;
        }
        return grid;
    }
    CCirText* Text(int section, const char* text, CPixelPoint cell = {-1, -1})
    {
        return Text(*run, section, text, cell);
    }

    // The circuit: V1 drives IN, R1 joins IN and the instance's input, the instance drives R2 to
    // ground. FILE of the instance as given.
    CCirRecord* TopCircuit(const char* file)
    {
        // Cells {0, 0}, {10, 0} and {20, 0} become nets 1, 2 and 3, the last two being the
        // instance's input and output. V1, R1 and R2 are recorded before the macro's content,
        // which is why the tests find the first inner element at g_elements[3].
        Part(0, kVoltage, "V1", {{0, 0}, {0, 10}}, "1");
        Part(0, kGround, "", {{0, 10}});
        Part(0, kResistor, "R1", {{0, 0}, {10, 0}}, "1K");
        CCirRecord* x1 = Part(0, kMacro, "X1", {{10, 0}, {20, 0}});
        // Brings the pin names IN and OUT, which are matched with the grid texts inside the macro.
        x1->compDef = &amp;
        // The text may hold a bare name or a name with arguments, such as AMP(5).
        x1->SetAttrValue(CirAttr(kAttrFile), file);
        Part(0, kResistor, "R2", {{20, 0}, {20, 10}}, "2K");
        Part(0, kGround, "", {{20, 10}});
        return x1;
    }

    // The amplifier's schematic: IN - RA - mid - RB - OUT, RC from mid to ground, with the
    // declaration given.
    static void AmpContent(CThread& owner, int section, const char* declaration)
    {
        // The pin texts lie on the cells where RA starts and RB ends; this is what ties the inner
        // nets to the instance's pins.
        Text(owner, section, "IN", {0, 0});
        Text(owner, section, "OUT", {10, 0});
        // RA uses GAIN and RB uses OFFSET, so the recorded values show which number each parameter
        // was bound to. RC has a plain value that must pass unchanged.
        Part(owner, section, kResistor, "RA", {{0, 0}, {5, 0}}, "{GAIN*1K}");
        Part(owner, section, kResistor, "RB", {{5, 0}, {10, 0}}, "{OFFSET}");
        Part(owner, section, kResistor, "RC", {{5, 0}, {5, 5}}, "3");
        Part(owner, section, kGround, "", {{5, 5}});
        // An empty declaration leaves the statement out altogether, which one of the fault cases
        // needs.
        if (*declaration)
            Text(owner, section, declaration);
    }

    int Generate() { return run->generate(0, kGenerateForAnalysis); }

    // The node number of a name in the node table; -1 when it has none.
    int Node(const std::string& name) const
    {
        // A missing name gives -1 and not 0, because 0 is the number of ground.
        const int index = run->nodes.FindName(name);
        return index < 0 ? -1 : run->nodes.entries[static_cast<size_t>(index)].number;
    }

    // Streamed into the assertions, so that a failed generation shows what it reported.
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + " | " + box.infoText + "\n";
        return text;
    }

    // Members are destroyed in reverse order, so the presenter and the temporary folder outlast
    // the document.
    MessageEnvironment env;
    TempDir dir;
    CCTDoc doc{kDocSchematic};
    // Belongs to doc. After DeleteThreads it points to nothing valid and must be fetched again, as
    // the tests that loop over cases do.
    CThread* run = nullptr;
    CCompDef amp;
    std::map<int, ComponentExpander> saved;
};

TEST_F(SchematicMacros, AMacroSectionExpandsWithScopedNamesAndParameterValues)
{
    const int section = MacroSection("AMP");
    AmpContent(*run, section, ".PARAMETERS(GAIN, OFFSET=2)");
    // Arguments bind by position: 5 goes to GAIN, and OFFSET, which is not given, takes its
    // declared 2.
    CCirRecord* x1 = TopCircuit("AMP(5)");
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    EXPECT_TRUE(env.presenter.boxes.empty()) << Messages();

    // Nets are renumbered by class after the expansion: IN 1, the instance's input 2, its output
    // 3, the net inside it 4.
    const std::vector<std::string> expected = {
        "V1 (1=1,0=0) 1",
        "R1 (1=1,2=2) 1K",
        "R2 (3=3,0=0) 2K",
        "X1.RA (X1.1=2,X1.2=4) {5*1K}",
        "X1.RB (X1.2=4,X1.3=3) {2}",
        "X1.RC (X1.2=4,0=0) 3",
    };
    EXPECT_EQ(g_elements, expected);
    // The pin texts name the outer nets inside the instance.
    EXPECT_EQ(Node("X1.IN"), Node("2"));
    // The text "OUT" inside X1 is known by its scoped name and leads to the same number as net 3
    // outside.
    EXPECT_EQ(Node("X1.OUT"), Node("3"));
    // The instance shows what it was given and what the macro declares.
    EXPECT_EQ(x1->GetAttrValue(CirAttr("$XP GAIN")), "5");
    // $XP attributes hold what the instance was given and $.P what the macro declares. GAIN has no
    // default and shows "0"; OFFSET was not given, so its $XP value is empty.
    EXPECT_EQ(x1->GetAttrValue(CirAttr("$.P GAIN")), "0");
    EXPECT_EQ(x1->GetAttrValue(CirAttr("$.P OFFSET")), "2");
    EXPECT_EQ(x1->GetAttrValue(CirAttr("$XP OFFSET")), "");
    // The circuit's own elements are at level 1, and the single instance takes level 2 with its
    // scope and macro name.
    ASSERT_EQ(run->highestLevel, 2);
    EXPECT_EQ(run->levelTable[2].scope, "X1");
    EXPECT_EQ(run->levelTable[2].name, "AMP");
}

TEST_F(SchematicMacros, ParameterAttributesBindWithoutAnArgumentList)
{
    AmpContent(*run, MacroSection("AMP"), ".PARAMETERS(GAIN, OFFSET=2)");
    CCirRecord* x1 = TopCircuit("AMP");
    // GAIN has no default, so without this attribute the generation would fail with a missing
    // value, as in the fault cases below.
    x1->SetAttrValue(CirAttr("Param:GAIN"), "7");
    x1->SetAttrValue(CirAttr("Param:OFFSET"), "9");
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    ASSERT_EQ(g_elements.size(), 6u);
    // The value is what follows the last blank: "X1.RA (...) {7*1K}" gives "{7*1K}". This works
    // because the values used here hold no blanks.
    EXPECT_EQ(g_elements[3].substr(g_elements[3].rfind(' ') + 1), "{7*1K}");
    EXPECT_EQ(g_elements[4].substr(g_elements[4].rfind(' ') + 1), "{9}");
    // An OFFSET that is given takes the place of the default 2 and is noted like an argument.
    EXPECT_EQ(x1->GetAttrValue(CirAttr("$XP OFFSET")), "9");
}

TEST_F(SchematicMacros, NestedInstancesAreScopedByEveryEnclosingInstance)
{
    // OUTER holds an instance of AMP between its own pins.
    AmpContent(*run, MacroSection("AMP"), ".PARAMETERS(GAIN=3, OFFSET=2)");
    const int outer = MacroSection("OUTER");
    Text(outer, "IN", {0, 0});
    Text(outer, "OUT", {10, 0});
    // XA lies on the same cells as OUTER's pin texts, so its IN and OUT are also those of X1 and
    // end up on nets 2 and 3 of the circuit.
    CCirRecord* inner = Part(outer, kMacro, "XA", {{0, 0}, {10, 0}});
    inner->compDef = &amp;
    inner->SetAttrValue(CirAttr(kAttrFile), "AMP");
    TopCircuit("OUTER");
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    // One level for each nesting step: 1 for the circuit, 2 for X1, 3 for X1.XA.
    ASSERT_EQ(run->highestLevel, 3);
    EXPECT_EQ(run->levelTable[3].scope, "X1.XA");
    // V1, R1, R2 and the three resistors of AMP; OUTER adds no element of its own.
    ASSERT_EQ(g_elements.size(), 6u);
    // Pin names carry the whole scope as well, and 3 is the default, since the inner instance
    // passes no arguments.
    EXPECT_EQ(g_elements[3], "X1.XA.RA (X1.XA.1=2,X1.XA.2=4) {3*1K}");
    EXPECT_EQ(Node("X1.XA.OUT"), Node("3"));
}

TEST_F(SchematicMacros, PinsJoinedInsideTheMacroJoinTheOuterNets)
{
    struct Case {
        const char* name;
        bool pinsJoined;     // IN and OUT on one net inside
        bool outGrounded;    // OUT on ground inside
    };
    const Case cases[] = {{"joined", true, false}, {"grounded", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from new runs, which discards what SetUp built. The run pointer must
        // therefore be fetched anew and section 0 made again.
        doc.DeleteThreads();
        ASSERT_EQ(doc.CreateThreads(), kStatusOk);
        run = doc.GetThread();
        ASSERT_EQ(run->Circuit().ResizeSections(1), kStatusOk);
        run->Circuit().sections[0].pages.resize(1);
        g_elements.clear();
        const int section = MacroSection("LINK");
        Text(section, "IN", {0, 0});
        // On the same cell as IN when the pins are to be joined, so one net gets two names;
        // otherwise on a cell of its own.
        Text(section, "OUT", {c.pinsJoined ? 0 : 10, 0});
        Part(section, kResistor, "RL", {{0, 0}, {0, 5}}, "1");
        if (c.outGrounded)
            Part(section, kGround, "", {{10, 0}});
        // Grounds the far end of RL, so the input net has an element to ground in both cases.
        Part(section, kGround, "", {{0, 5}});
        TopCircuit("LINK");
        ASSERT_EQ(Generate(), kStatusOk) << Messages();
        // R1's second pin (the instance's input) and R2's first (its output).
        const int input = Node("2");
        // The lookup goes by name. When the pins are joined the names "2" and "3" must both lead
        // to one number.
        const int output = Node("3");
        if (c.pinsJoined) {
            EXPECT_EQ(input, output);
            // Equality alone would also hold if both nets had wrongly become ground.
            EXPECT_GT(input, 0);
        } else {
            // A ground symbol inside the macro reaches outwards: the circuit's own net at {20, 0}
            // becomes node 0.
            EXPECT_EQ(output, 0);
            // Grounding one pin must not pull the other along; RS-like elements are absent and
            // only RL lies between the input and ground.
            EXPECT_NE(input, 0);
        }
    }
}

TEST_F(SchematicMacros, GlobalNamesInsideAnInstanceJoinTheGlobalNet)
{
    const int section = MacroSection("SUPPLY");
    Text(section, "IN", {0, 0});
    Text(section, "OUT", {10, 0});
    // Names the net of RV's upper end, which has no other link to the instance's pins.
    Text(section, "$G_VCC", {0, 5});
    Part(section, kResistor, "RS", {{0, 0}, {10, 0}}, "1");
    Part(section, kResistor, "RV", {{0, 5}, {0, 9}}, "1");
    Part(section, kGround, "", {{0, 9}});
    TopCircuit("SUPPLY");
    // The circuit names a net $G_VCC too.
    Part(0, kResistor, "R3", {{30, 0}, {30, 10}}, "1");
    Part(0, kGround, "", {{30, 10}});
    Text(0, "$G_VCC", {30, 0});
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    ASSERT_GE(Node("$G_VCC"), 1);
    // A global name gets no scope, so the scoped form must not be in the node table at all.
    EXPECT_EQ(Node("X1.$G_VCC"), -1);
    // RV's first pin lies on the global net.
    const std::string onGlobal = "=" + std::to_string(Node("$G_VCC")) + ",0=0) 1";
    // The line is searched by its start and its end, leaving the first pin's name open. If the net
    // were number 5, the end would be "=5,0=0) 1": first pin on 5, second on ground, value 1.
    bool found = false;
    for (const std::string& line : g_elements)
        found = found || (line.rfind("X1.RV (", 0) == 0 && line.find(onGlobal) != std::string::npos);
    EXPECT_TRUE(found) << ::testing::PrintToString(g_elements) << Messages();
}

TEST_F(SchematicMacros, FaultsOfAnInstanceAreReportedAgainstIt)
{
    struct Case {
        const char* name;
        const char* file;
        const char* declaration;
        bool dropOutText;
        const char* message;   // the first line of the message
    };
    // The messages follow from the declaration: GAIN has no default, so a bare AMP lacks a value;
    // three values for two parameters are too many; one value without any declaration has nothing
    // to bind to.
    const Case cases[] = {
        {"pin without text", "AMP(1)", ".PARAMETERS(GAIN, OFFSET=2)", true, "Pin 'OUT' not defined."},
        {"missing value", "AMP", ".PARAMETERS(GAIN, OFFSET=2)", false, "Missing value for 'GAIN'."},
        {"too many values", "AMP(1,2,3)", ".PARAMETERS(GAIN, OFFSET=2)", false,
         "Parameter count mismatch or .parameters statement not found."},
        {"no declaration", "AMP(1)", "", false, "Parameter count mismatch or .parameters statement not found."},
        {"declaration without list", "AMP(1)", ".PARAMETERS GAIN", false, "Bad '.PARAMETERS GAIN'."},
        {"unclosed arguments", "AMP(1", ".PARAMETERS(GAIN, OFFSET=2)", false, "Bad parameters 'AMP(1'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.DeleteThreads();
        ASSERT_EQ(doc.CreateThreads(), kStatusOk);
        run = doc.GetThread();
        ASSERT_EQ(run->Circuit().ResizeSections(1), kStatusOk);
        run->Circuit().sections[0].pages.resize(1);
        env.presenter.boxes.clear();
        const int section = MacroSection("AMP");
        AmpContent(*run, section, c.declaration);
        if (c.dropOutText)
            for (CLinkNode* node = run->Circuit().gridTextList.head; node; node = node->next)
                if (GridTextOfNode(node)->text == "OUT")
                    GridTextOfNode(node)->disabled = 1;
        TopCircuit(c.file);
        // The status tells the caller that the user has already seen the fault, so a message box
        // must exist as well.
        EXPECT_EQ(Generate(), kStatusAlreadyReported);
        ASSERT_FALSE(env.presenter.boxes.empty());
        // Only the first box is compared, and of its text only the first line.
        const auto& box = env.presenter.boxes[0];
        EXPECT_EQ(box.text.substr(0, box.text.find('\n')), c.message) << Messages();
        // The instance may be named in the message or in the information beside it.
        EXPECT_NE((box.text + box.infoText).find("X1"), std::string::npos) << Messages();
    }
}

TEST_F(SchematicMacros, TwoParametersStatementsAreRefused)
{
    const int section = MacroSection("AMP");
    AmpContent(*run, section, ".PARAMETERS(GAIN)");
    // A second statement in a text of its own. It is refused even though it declares a different
    // parameter.
    Text(section, ".PARAMETERS(OFFSET=1)");
    TopCircuit("AMP(1)");
    EXPECT_EQ(Generate(), kStatusAlreadyReported);
    ASSERT_FALSE(env.presenter.boxes.empty());
    // Only the opening sentence is compared; what follows it is left open.
    EXPECT_EQ(env.presenter.boxes[0].text.substr(0, 61),
              "Multiple .Parameters statements have been found in the macro.");
}

// Ground is a node of a schematic only where a ground symbol (or a pin grounded inside a macro)
// puts it: a circuit without one fails the ground check.
TEST_F(SchematicMacros, ASchematicWithoutGroundFailsTheGroundCheck)
{
    // Both parts lie between the same two cells, a complete loop that would do but for the ground
    // symbol.
    Part(0, kResistor, "R1", {{0, 0}, {10, 0}}, "1K");
    Part(0, kVoltage, "V1", {{0, 0}, {10, 0}}, "1");
    EXPECT_EQ(Generate(), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    EXPECT_EQ(env.presenter.boxes[0].text.substr(0, 33), "The circuit is missing a ground.") << Messages();
}

TEST_F(SchematicMacros, APurelyNumericNodeNameDrawsOneWarning)
{
    // No macro of this name exists. That does no harm, because the instance is disabled before the
    // generation.
    TopCircuit("NOSUCH");
    // Drop the instance: only the circuit's own nets remain.
    for (CLinkNode* node = run->Circuit().objectList.head; node; node = node->next)
        if (ObjectOfNode(node)->compKind == kMacro)
            ObjectOfNode(node)->disabled = 1;
    // These two texts name the nets at R1's second end and R2's first. Two numeric names must
    // still give a single message.
    Text(0, "7", {10, 0});
    Text(0, "8", {20, 0});
    // A warning only: the generation goes on to success.
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    // The comparison stops after 50 characters, in the middle of a word.
    EXPECT_EQ(env.presenter.boxes[0].text.substr(0, 50), "Purely numeric grid text or pin names have been us");
}

// ---- macro files ----

CThread* g_macroRun = nullptr;
// The paths asked for, in order. It is global like g_elements, so a test that counts them clears
// it first.
std::vector<std::string> g_openedMacros;

// Stands in for the reader of circuit files: it notes the path and gives the prepared run whatever
// the file holds. The test sets g_macroRun before it generates, and the run stays the property of
// the test's macroDoc.
CThread* OpenTestMacro(const std::string& path, int* status, std::string*)
{
    g_openedMacros.push_back(path);
    *status = kStatusOk;
    return g_macroRun;
}

TEST_F(SchematicMacros, AMacroFileIsFoundWithItsExtensionAndOpened)
{
    // The macro circuit as the circuit-file reader would give it.
    CCTDoc macroDoc{kDocSchematic};
    CThread* content = macroDoc.GetThread();
    ASSERT_EQ(content->Circuit().ResizeSections(1), kStatusOk);
    content->Circuit().sections[0].pages.resize(1);
    AmpContent(*content, 0, ".PARAMETERS(GAIN=4, OFFSET=2)");
    // The content sits in section 0 of a document of its own, not in a macro section of the
    // circuit.
    g_macroRun = content;
    g_openedMacros.clear();
    SetMacroDocumentOpener(OpenTestMacro);
    WriteBytes(dir / "AMP.CIR", "circuit\n");
    // Both files exist, so the path opened shows that .MAC comes before .CIR.
    WriteBytes(dir / "AMP.MAC", "macro\n");
    TopCircuit("AMP");
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    ASSERT_EQ(g_openedMacros.size(), 1u);
    EXPECT_EQ(g_openedMacros[0], dir / "AMP.MAC");
    ASSERT_EQ(g_elements.size(), 6u);
    // The instance passes no argument; 4 is the default declared in the macro document.
    EXPECT_EQ(g_elements[3], "X1.RA (X1.1=2,X1.2=4) {4*1K}");
}

TEST_F(SchematicMacros, AMissingMacroFileNamesTheFileAndThePlacesSearched)
{
    CCirRecord* x1 = TopCircuit("NOSUCH(1)");
    // The third argument is the 7 that the message later gives as the line.
    x1->origin.Set(1, 1, 7, 0, -1);
    EXPECT_EQ(Generate(), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    const auto& box = env.presenter.boxes[0];
    // The file is named without its arguments, while the Macro row below keeps the instance's text
    // in full.
    EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "No such file or directory 'NOSUCH'");
    const std::string info = box.text + box.infoText;
    EXPECT_NE(info.find("Macro:\tNOSUCH(1)"), std::string::npos) << info;
    EXPECT_NE(info.find("Part:\tX1"), std::string::npos) << info;
    EXPECT_NE(info.find("File:\t" + doc.path), std::string::npos) << info;
    EXPECT_NE(info.find("Line:\t7"), std::string::npos) << info;
    // The places searched.
    EXPECT_NE(box.extraText.find(dir.Path()), std::string::npos) << box.extraText;
}

TEST_F(SchematicMacros, AMacroStatementNamesTheFileOfTheMacro)
{
    CCTDoc macroDoc{kDocSchematic};
    CThread* content = macroDoc.GetThread();
    ASSERT_EQ(content->Circuit().ResizeSections(1), kStatusOk);
    content->Circuit().sections[0].pages.resize(1);
    AmpContent(*content, 0, ".PARAMETERS(GAIN, OFFSET=2)");
    g_macroRun = content;
    g_openedMacros.clear();
    SetMacroDocumentOpener(OpenTestMacro);
    const std::string file = dir / "stage.cir";
    WriteBytes(file, "stage\n");
    // The argument stands in the statement and the instance says only BOOST. As GAIN has no
    // default, the 6 seen at the end can come from nowhere else.
    Text(0, (".MACRO BOOST " + file + "(6)").c_str());
    TopCircuit("BOOST");
    ASSERT_EQ(Generate(), kStatusOk) << Messages();
    ASSERT_EQ(g_openedMacros.size(), 1u);
    // The file of the statement is opened, not one named after the macro.
    EXPECT_EQ(g_openedMacros[0], file);
    ASSERT_EQ(g_elements.size(), 6u);
    EXPECT_EQ(g_elements[3], "X1.RA (X1.1=2,X1.2=4) {6*1K}");
}

// A model library (macro_defs.lib, named by the default library) defines BOOST as boost_stage.cir
// with the value 6; the circuit may define macros of its own in grid texts. Which definition an instance takes depends on whether
// the circuit's own macros are wanted first.
TEST_F(SchematicMacros, MacrosDefinedInALibraryAndInTheCircuitAreTakenInOrder)
{
    CCTDoc macroDoc{kDocSchematic};
    CThread* content = macroDoc.GetThread();
    ASSERT_EQ(content->Circuit().ResizeSections(1), kStatusOk);
    content->Circuit().sections[0].pages.resize(1);
    AmpContent(*content, 0, ".PARAMETERS(GAIN, OFFSET=2)");
    g_macroRun = content;
    SetMacroDocumentOpener(OpenTestMacro);
    // The temporary folder holds the default library and own.cir, the test data folder the library
    // that the default one names.
    SetLibraryFolders({dir.Path(), ONDRIX_TEST_DATA});
    WriteBytes(dir / "NOM.LIB", ".LIB macro_defs.lib\n");
    const std::string own = dir / "own.cir";
    WriteBytes(own, "own\n");
    const std::string library = std::string(ONDRIX_TEST_DATA) + "/boost_stage.cir";

    struct Case {
        const char* name;
        const char* file;         // FILE of the instance
        const char* gridText;     // a .MACRO text of the circuit, or ""
        int flags;                // generation flags besides the analysis
        std::string opened;
        const char* gain;
    };
    // The gain tells which definition was taken: 6 is the library's, 7 and 8 come from grid texts.
    // The last case uses a name the library lacks, so the circuit's text still serves although the
    // libraries go first. The statements give own.cir without a folder, yet the full path is
    // expected. In the string with \xFE the escape ends at the dot, which is no hexadecimal digit.
    const Case cases[] = {
        {"library only", "BOOST", "", 0, library, "6"},
        {"name in other case", "boost", "", 0, library, "6"},
        {"circuit text first", "BOOST", ".MACRO BOOST own.cir(7)", 0, own, "7"},
        // A statement written behind another on one line of a grid text (the byte 254 between).
        {"circuit text, second statement", "BOOST", ".PARAM Q=1\xFE.MACRO BOOST own.cir(7)", 0, own,
         "7"},
        {"library first", "BOOST", ".MACRO BOOST own.cir(7)", kExpandNoInternalMacros, library, "6"},
        {"circuit text after the libraries", "MINE", ".MACRO MINE own.cir(8)", kExpandNoInternalMacros, own, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.DeleteThreads();
        ASSERT_EQ(doc.CreateThreads(), kStatusOk);
        run = doc.GetThread();
        ASSERT_EQ(run->Circuit().ResizeSections(1), kStatusOk);
        run->Circuit().sections[0].pages.resize(1);
        // Cleared for each case; otherwise entry 0 and the counts would be those of the case
        // before.
        g_elements.clear();
        g_openedMacros.clear();
        env.presenter.boxes.clear();
        if (*c.gridText)
            Text(0, c.gridText);
        TopCircuit(c.file);
        ASSERT_EQ(run->generate(0, kGenerateForAnalysis | c.flags), kStatusOk) << Messages();
        // Exactly one file is opened, so the definition that loses is not read at all.
        ASSERT_EQ(g_openedMacros.size(), 1u);
        EXPECT_EQ(g_openedMacros[0], c.opened);
        ASSERT_EQ(g_elements.size(), 6u);
        EXPECT_EQ(g_elements[3], std::string("X1.RA (X1.1=2,X1.2=4) {") + c.gain + "*1K}");
    }
}

TEST_F(SchematicMacros, ALibraryMacroWhoseFileIsMissingNamesTheFileAndThePlacesSearched)
{
    SetLibraryFolders({dir.Path(), ONDRIX_TEST_DATA});
    WriteBytes(dir / "NOM.LIB", ".LIB macro_defs.lib\n");
    TopCircuit("LOST");
    EXPECT_EQ(Generate(), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u) << Messages();
    const auto& box = env.presenter.boxes[0];
    // The file named is the one the library gives for LOST, while the Macro row keeps the name the
    // instance asked for.
    EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "No such file or directory 'no_such_stage.cir'");
    EXPECT_NE((box.text + box.infoText).find("Macro:\tLOST"), std::string::npos) << Messages();
    EXPECT_NE(box.extraText.find(dir.Path()), std::string::npos) << box.extraText;
    EXPECT_NE(box.extraText.find(ONDRIX_TEST_DATA), std::string::npos) << box.extraText;
}

TEST_F(SchematicMacros, AMacroThatHoldsItselfIsRefused)
{
    const int section = MacroSection("SELF");
    Text(section, "IN", {0, 0});
    Text(section, "OUT", {10, 0});
    CCirRecord* inner = Part(section, kMacro, "XS", {{0, 0}, {10, 0}});
    inner->compDef = &amp;
    // The instance inside SELF asks for SELF again. Expansion would never end, so it has to be
    // detected and reported.
    inner->SetAttrValue(CirAttr(kAttrFile), "SELF");
    TopCircuit("SELF");
    EXPECT_EQ(Generate(), kStatusAlreadyReported);
    ASSERT_FALSE(env.presenter.boxes.empty());
    EXPECT_EQ(env.presenter.boxes[0].text.substr(0, 22), "Recursive macro found ") << Messages();
}

TEST(MacroFiles, ANameWithoutExtensionTriesMacThenCir)
{
    TempDir dir;
    WriteBytes(dir / "AMP.CIR", "circuit\n");
    // The path goes in as a name and comes back as the full path found, so it is set again before
    // each call.
    std::string path = "AMP";
    ASSERT_TRUE(FindMacroFile(path, dir.Path().c_str(), nullptr));
    EXPECT_EQ(path, dir / "AMP.CIR");
    // The .CIR file stays in place, so the next search must prefer .MAC and not merely find the
    // only file.
    WriteBytes(dir / "AMP.MAC", "macro\n");
    path = "AMP";
    ASSERT_TRUE(FindMacroFile(path, dir.Path().c_str(), nullptr));
    EXPECT_EQ(path, dir / "AMP.MAC");
    // A name with its extension is taken as it is; a name not found is left as given.
    path = "AMP.CIR";
    ASSERT_TRUE(FindMacroFile(path, dir.Path().c_str(), nullptr));
    EXPECT_EQ(path, dir / "AMP.CIR");
    path = "NONE";
    // The unchanged path matters to the caller, whose message can then name the file as it was
    // asked for.
    EXPECT_FALSE(FindMacroFile(path, dir.Path().c_str(), nullptr));
    EXPECT_EQ(path, "NONE");
}

// ---- window-side steps of the generation ----

struct WindowRecord {
    std::string statusText = "Ready";
    int busy = 0;
    // A counter that ends at 0 might never have moved; the highest value shows that it was raised.
    int highestBusy = 0;
    int viewRefsCleared = 0;
};
// Global, because the local class in the test cannot use the automatic variables of the function
// around it.
WindowRecord g_window;

TEST_F(SchematicMacros, TheStatusTextAndBusyCounterAreRestoredOnEveryPath)
{
    class RecordingWindows : public CGenerationWindows {
    public:
        std::string StatusText() override { return g_window.statusText; }
        void ShowStatusText(const std::string& text) override { g_window.statusText = text; }
        void ChangeBusy(int delta) override
        {
            g_window.busy += delta;
            g_window.highestBusy = std::max(g_window.highestBusy, g_window.busy);
        }
        // Counted, because it must happen once for each generation, also for one that fails.
        void ClearViewElementRefs(CThread*) override { ++g_window.viewRefsCleared; }
        // This and the two functions below do nothing of note, so the generation runs on without a
        // window.
        int CheckSmoothingFraction(CThread*) override { return 0; }
        void RenameComponents(CThread*) override {}
        void UpdateComputedAttributes(CThread*) override {}
    } windows;
    // The previous object is kept and put back at the end, since windows is a local that dies with
    // the test.
    CGenerationWindows* previous = SetGenerationWindows(&windows);
    // The first name expands and the second finds no macro, so both the successful and the failing
    // way out are taken.
    for (const char* file : {"AMP(5)", "NOSUCH"}) {
        SCOPED_TRACE(file);
        g_window = WindowRecord{};
        doc.DeleteThreads();
        ASSERT_EQ(doc.CreateThreads(), kStatusOk);
        run = doc.GetThread();
        ASSERT_EQ(run->Circuit().ResizeSections(1), kStatusOk);
        run->Circuit().sections[0].pages.resize(1);
        AmpContent(*run, MacroSection("AMP"), ".PARAMETERS(GAIN, OFFSET=2)");
        TopCircuit(file);
        // The status is not looked at; what counts is the state of the window afterwards.
        Generate();
        EXPECT_EQ(g_window.statusText, "Ready");
        EXPECT_EQ(g_window.busy, 0);
        // Raised once and not nested, then lowered again, whichever way the generation ended.
        EXPECT_EQ(g_window.highestBusy, 1);
        EXPECT_EQ(g_window.viewRefsCleared, 1);
    }
    SetGenerationWindows(previous);
}

} // namespace
