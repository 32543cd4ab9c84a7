/*
 * Reads netlist element lines and checks the records they leave in the circuit's object list, and
 * the messages shown for malformed ones. Most tests write a short text to a temporary file, open
 * it on the run's include stack under a chosen dialect, pass its logical lines to the dispatcher
 * and compare the object list, one text line per element, with the expected one. Others call a
 * single step directly, such as storing a value or reading keyword items. The fixture registers
 * the line handlers before each test. The list grows with each text a run reads, so cases that
 * need a list of their own make a fresh CThread, while the recorded message boxes are shared until
 * a test clears them.
 */
#include "netlist/element_lines.h"
#include "netlist/line_dispatch.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "components/comp_kind_rows.h"
#include "netlist/control_sources.h"
#include "netlist/run_object.h"
#include "netlist/spice_lines.h"
#include "support/lent_room.h"
#include "support/list_records.h"
#include "support/owned_string.h"
#include "support/source_files.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testdoubles::MessageEnvironment;

// One element as a line: name, kind, pins, then the attributes other than PART in id order.
std::string DescribeElement(const CThread& run, const CCirRecord& element)
{
    // Expected texts depend on this exact spacing. A kind whose name is empty, as a subcircuit
    // call's is, leaves two blanks before the bracket: "X1  (...)". Pins not yet named print as
    // nothing, so a new two-pin element shows "(,)".
    std::string text = element.GetAttrValue(CirAttr(kAttrPart)) + " " + CompKindName(element.compKind) + " (";
    for (size_t i = 0; i < element.pins.size(); ++i)
        text += (i ? "," : "") + run.nodes.PinName(element.pins[i]);
    text += ")";
    // A copy is sorted, so the element keeps its own order. The sort is stable because attributes
    // known only by name share the id 0, and those must stay in the order in which they were
    // stored for the text to be predictable.
    std::vector<CCirAttrValue> attributes = element.attributes;
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const CCirAttrValue& a, const CCirAttrValue& b) { return a.id < b.id; });
    for (const CCirAttrValue& attribute : attributes) {
        if (attribute.id == kAttrPart)
            continue;
        // An id of 0 marks an attribute without a number of its own, which is looked up by its
        // name instead.
        text += " " + CirAttrKindName(attribute.id ? CirAttr(attribute.id) : CirAttr(attribute.name.c_str())) + "=" +
                attribute.value;
    }
    return text;
}

std::vector<std::string> Listing(CThread& run)
{
    std::vector<std::string> lines;
    // The walk takes in whatever the list holds, in list order, so an object a test creates by
    // hand before reading any text is listed ahead of the elements.
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next)
        lines.push_back(DescribeElement(run, *ObjectOfNode(node)));
    return lines;
}

// Reads every logical line of the file through the dispatcher; the statuses in line order.
std::vector<int> ReadFile(CThread& run, const std::string& path, int dialect = kDialectNone)
{
    // One status is kept per logical line, and a line that fails does not stop the reading. Blank
    // lines give no status, so an index here is not a line number of the file.
    std::vector<int> statuses;
    EXPECT_EQ(run.PushIncludeFile(path.c_str()), 0);
    // The dialect belongs to the file on top of the include stack, so it can be set only after the
    // push, and must be set before the first line is read.
    run.includeStack.Current()->spiceType = dialect;
    // The reader is given the same pointer at each call, starting from null, and the string is
    // freed once, after the loop.
    char* line = nullptr;
    while (ReadSpiceLine(run.includeStack.Current(), &line, 0, nullptr) == 0)
        statuses.push_back(run.ProcessSpiceLine(line));
    str_free(&line);
    return statuses;
}

// Reads a small text held in a file of its own.
std::vector<int> ReadText(CThread& run, TempDir& dir, const std::string& text, int dialect = kDialectNone)
{
    // The name is the same at each call, so a second text replaces the first on disk. Tests that
    // set the source file of level 1 build this same path and must change along with it.
    const std::string path = dir / "lines.cir";
    WriteBytes(path, text);
    return ReadFile(run, path, dialect);
}

// Members are destroyed in reverse order, so the run goes first, while the temporary directory and
// the recording presenter still exist.
class ElementLines : public ::testing::Test {
protected:
    void SetUp() override { InitNetlistHandlers(); }
    MessageEnvironment env;
    TempDir dir;
    CThread run;
};

TEST(ElementLetterTable, EveryLetterHasItsHandlerAndPAndYHaveNone)
{
    // Letters read by the subcircuit and digital modules (N, O, U, X) are registered there.
    const std::string handled = "ABCDEFGHIJKLMNOQRSTUVWXZ";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const bool expected = handled.find(letter) != std::string::npos;
        EXPECT_EQ(ElementLineHandler(letter) != nullptr, expected) << letter;
    }
    // The lookup takes capitals only: a lower-case letter finds nothing, and neither does '[', the
    // character right after 'Z' in ASCII, which checks the upper end of the table.
    EXPECT_EQ(ElementLineHandler('r'), nullptr);
    EXPECT_EQ(ElementLineHandler('['), nullptr);
}

TEST_F(ElementLines, EveryLetterOfTheFixtureBecomesTheExpectedRecord)
{
    const std::vector<int> statuses = ReadFile(run, ONDRIX_TEST_DATA "/element_lines.cir");
    // This also holds for an empty list of statuses; it is the comparison of the elements below
    // that shows the file was read.
    EXPECT_TRUE(std::all_of(statuses.begin(), statuses.end(), [](int s) { return s == 0; }));
    // The order is that of the object list. An element made on behalf of another comes right after
    // it, as E_$$G2$$ does after G2, whose third pin is the node G2_NFV that it drives. The two
    // blanks before WHOADDEDME come from a value that ends in a blank.
    const std::vector<std::string> expected = {
        "R1 Resistor (1,2) RESISTANCE=10K",
        "R2 Resistor (1,2) MODEL=RMOD RESISTANCE=10K",
        "R3 Resistor (1,2) RESISTANCE=10K TC=1M",
        "R4 Resistor (1,2) RESISTANCE=10K",
        "R5 Resistor (1,2) RESISTANCE={2**3}",
        "C1 Capacitor (2,0) CAPACITANCE=1U IC=1",
        "L1 Inductor (2,3) INDUCTANCE=LN(10)+CLOG(2)",
        "D1 Diode (3,0) VALUE=AREA=2 MODEL=DMOD",
        "I1 ISpice (0,3) VALUE=DC 1M",
        "J1 NJFET (4,5,6) VALUE= MODEL=JMOD",
        "M1 NMOS (4,5,6,7) VALUE=L=1U W=2U MODEL=NMOD",
        "M2 NMOST (4,5,6,7,8) VALUE= MODEL=NMOD",
        "Q1 NPN (C,B,E) VALUE= MODEL=QMOD",
        "Q2 NPN4 (C,B,E,5) VALUE= MODEL=QMOD",
        "Q3 NPN4T (C,B,E,S,T) VALUE=2 MODEL=QMOD",
        "S1 S (1,2,3,4) VALUE= MODEL=SMOD",
        "T1 Tline (1,0,2,0) VALUE=Z0=50 TD=1N",
        "T2 Tline (1,0,2,0) VALUE=LEN=1 MODEL=TMOD",
        "V1 VSpice (1,0) VALUE=DC 5 AC 1",
        "W1 W (1,2) MODEL=WMOD REF=VSENSE",
        "K1 K () MODEL=KMOD INDUCTORS=L1 L2  COUPLING=0.99",
        "Z1 GaAsFET (1,2,3) VALUE= MODEL=ZMOD",
        "B1 GaAsFET (1,2,3) VALUE= MODEL=BMOD",
        "E1 EVofV (1,2) VALUE=3 4 10",
        "E2 NFV (1,2) VALUE={V(3)*2}",
        "E3 NFV (1,2) VALUE={V(3)*2}",
        "E4 LFVofV (1,2,3,0) VALUE={1/(1+S)} NUMBER_OF_DATAPOINTS=8192 TMAX_FOR_CONVOLUTION=",
        "E5 LTVofV (1,2,3,4) VALUE=(0,0,0) (1K,-3,-45) KEYWORD=DB DEG  NUMBER_OF_DATAPOINTS=8192 "
        "TMAX_FOR_CONVOLUTION=",
        "F1 FIofI (1,2) VALUE=VNAME 3",
        "F2 NFI (1,2) VALUE={I(V1)}",
        "F3 FIofI (1,2) VALUE=TABLE X",
        "G1 NTIofV (1,2,3,4) VALUE=(0,0) (1,1M)",
        "G2 NTIofV (1,2,G2_NFV,0) VALUE=(0,0) (1,1M)",
        "E_$$G2$$ NFV (G2_NFV,0) VALUE=V(3)*2  WHOADDEDME=G2",
        "G3 NFI (1,2) VALUE=V(3)*2",
        "H1 HVofI (1,2) VALUE=POLY(2) V1 V2 0 1 2",
        "A1 NTIofV (3,4,1,2) MODEL=AMOD",
    };
    const std::vector<std::string> listing = Listing(run);
    // The loop runs to the longer of the two lists and fills the shorter with empty strings, so a
    // missing or surplus element is reported with its index instead of being read out of range.
    for (size_t i = 0; i < std::max(listing.size(), expected.size()); ++i)
        EXPECT_EQ(i < listing.size() ? listing[i] : "", i < expected.size() ? expected[i] : "") << "element " << i;
    EXPECT_TRUE(env.presenter.boxes.empty());
}


// Whether a list of the element stands in the room of the element's own block.
template <class TList>
bool InOwnBlock(const CCirRecord& element, const TList& list)
{
    // The list must both report its storage as lent and have an address inside the record's room.
    // The upper bound is the space of three attributes and eight pins, enough for the largest
    // element tested here, which has six pins. A test with a larger element has to raise it.
    const char* room = ListRecordRoom(&element);
    const char* at = reinterpret_cast<const char*>(list.data());
    constexpr size_t kMostRoom = CLentRoom<CCirAttrValue>::Bytes(3) + CLentRoom<CElementPin>::Bytes(8);
    return CLentRoom<typename TList::value_type>::Holds(list) && at > room && at < room + kMostRoom;
}

// A netlist element is one block: its part name, value and (for a kind whose line names one) model,
// and the pins of its kind or call, stand in the record's own block, freed with it; an element with
// more attributes moves them to a block of their own and keeps its pins in the record.
TEST_F(ElementLines, AnElementHoldsItsFirstAttributesAndItsPinsInItsOwnBlock)
{
    // The calls are read from the circuit's own file: they name no file.
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    run.levelTable[1].sourceFile = SourceFileIndex((dir / "lines.cir").c_str());
    const std::vector<int> statuses = ReadText(
        run, dir, "R1 1 2 10K\nQ1 C B E QMOD\nM1 4 5 6 7 NMOD L=1U W=2U\nX1 1 2 3 4 5 6 HEX\nR2 1 2 RMOD 10K\n"
                  "X2 1 2 AMP PARAMS: GAIN=10\n.END\n");
    EXPECT_TRUE(std::all_of(statuses.begin(), statuses.end(), [](int s) { return s == 0; }));
    struct Case {
        size_t attributes;
        size_t pins;
        bool attributesInBlock;
    };
    // One row per line of the text, in order; the part name counts as an attribute. Three
    // attributes fit in the block for Q1 and M1, whose kinds have room for a model, but not for R2
    // or X2, which have room for two: the model of R2 and the parameter of X2 push their
    // attributes out while the pins stay.
    const std::vector<Case> cases = {{2, 2, true}, {3, 3, true}, {3, 4, true}, {2, 6, true}, {3, 2, false}, {3, 2, false}};
    std::vector<const CCirRecord*> elements;
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next)
        elements.push_back(ObjectOfNode(node));
    // This has to stop the test on a mismatch, as the loop below uses one index for both lists.
    ASSERT_EQ(elements.size(), cases.size()) << ::testing::PrintToString(Listing(run));
    for (size_t i = 0; i < cases.size(); ++i) {
        const CCirRecord& element = *elements[i];
        SCOPED_TRACE(element.GetAttrValue(CirAttr(kAttrPart)));
        EXPECT_EQ(element.attributes.size(), cases[i].attributes);
        EXPECT_EQ(element.pins.size(), cases[i].pins);
        // Capacity equal to size shows that the room was measured for the exact number of pins,
        // with none to spare.
        EXPECT_EQ(element.pins.capacity(), cases[i].pins);
        EXPECT_TRUE(InOwnBlock(element, element.pins));
        EXPECT_EQ(InOwnBlock(element, element.attributes), cases[i].attributesInBlock);
        // No schematic geometry, file data or run display: every element reads the same empty
        // extras, and keeps none of its own.
        EXPECT_TRUE(element.PinPoints().empty() && element.NodeArray().empty() && !element.FileData());
        // Addresses are compared, not contents: two separate empty lists would be equal, yet would
        // cost each element memory.
        EXPECT_EQ(&element.PinPoints(), &elements[0]->PinPoints());
        EXPECT_EQ(&element.NodeArray(), &elements[0]->NodeArray());
        EXPECT_EQ(&element.FileData(), &elements[0]->FileData());
    }
    // A copy of an element keeps none either; an object given pin points has extras of its own,
    // which its copy takes as its own copy.
    CCirRecord* copy = run.CreateObjectOfSize(kObjComponent);
    ASSERT_NE(copy, nullptr);
    copy->CopyFrom(*elements[0]);
    EXPECT_EQ(&copy->PinPoints(), &elements[0]->PinPoints());
    CCirRecord* drawn = run.CreateObjectOfSize(kObjWire);
    ASSERT_NE(drawn, nullptr);
    drawn->EditPinPoints() = {CPixelPoint{1, 2}, CPixelPoint{3, 4}};
    EXPECT_NE(&drawn->PinPoints(), &elements[0]->PinPoints());
    // Editing the points of one object must not write into the empty extras that the elements
    // share, or every element would appear to have pin points.
    EXPECT_TRUE(elements[0]->PinPoints().empty());
    copy->CopyFrom(*drawn);
    ASSERT_EQ(copy->PinPoints().size(), 2u);
    EXPECT_EQ(copy->PinPoints()[1].y, 4);
    EXPECT_NE(&copy->PinPoints(), &drawn->PinPoints());
    EXPECT_TRUE(env.presenter.boxes.empty());
}

// The records of a text read in a dialect, one listing line each.
std::vector<std::string> ListText(CThread& run, TempDir& dir, const std::string& text, int dialect)
{
    // For texts expected to read without error; a line with another status fails the test but the
    // listing is still returned. Malformed texts go through ReadText, whose statuses the test
    // checks itself.
    const std::vector<int> statuses = ReadText(run, dir, text, dialect);
    for (size_t i = 0; i < statuses.size(); ++i)
        EXPECT_EQ(statuses[i], 0) << "line " << i + 1;
    return Listing(run);
}

// A call's pins take their names whole, however long, and SPICE3's GND is ground.
TEST_F(ElementLines, ACallsPinsKeepLongNamesAndGroundIsRewritten)
{
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    run.levelTable[1].sourceFile = SourceFileIndex((dir / "lines.cir").c_str());
    // The name is kNodeSlotSize + 21 characters long, more than a node slot's size, so a pin cut
    // to that size would show in the listing.
    const std::string longName = "N" + std::string(kNodeSlotSize + 20, 'X');
    const std::string text = "X1 " + longName + " GND A SUB\n";
    EXPECT_EQ(ListText(run, dir, text, kDialectSpice3),
              std::vector<std::string>{"X1  (" + longName + ",0,A) NAME=SUB"});
    EXPECT_TRUE(env.presenter.boxes.empty());
}

// The value text as stored: blanks trimmed, powers written "**", LOG( the natural logarithm
// outside SPICE3, under the kind's value attribute and in the record's own room.
TEST_F(ElementLines, AValueTextIsTrimmedAndRewrittenOnlyWhereItMustBe)
{
    struct Case {
        int dialect;
        const char* text;
        const char* stored;
    };
    // The table below keeps only a pointer to this text, so the string has to live as long as the
    // table. At 41 characters it also shows that a long value leaves the attributes in the
    // record's block.
    const std::string longValue = std::string(40, '1') + "K";
    const Case cases[] = {
        {kDialectNone, "  10K \t", "10K"},
        {kDialectNone, "", ""},
        {kDialectNone, "   ", ""},
        {kDialectNone, " 2^3 ", "2**3"},
        {kDialectPSpice, "{LOG(2)*CLOG(3)}", "{LN(2)*CLOG(3)}"},
        {kDialectSpice3, "{LOG(2)}", "{LOG(2)}"},
        {kDialectSpice3, "{2^LOG(2)}", "{2**LOG(2)}"},
        {kDialectNone, longValue.c_str(), longValue.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCirRecord* element = nullptr;
        ASSERT_EQ(run.NewNetlistElement("R1", kCompResistor, &element), kStatusOk);
        // No file is open here to supply a dialect, so it is set on the element, and it must be
        // set before the value is stored: the same {LOG(2)} is kept under SPICE3 and would become
        // LN elsewhere.
        element->spiceDialect = static_cast<int16_t>(c.dialect);
        run.SetValueText(element, c.text, kCompResistor);
        EXPECT_EQ(element->GetAttrValue(CirAttr(kAttrResistance)), c.stored);
        // The part name and the value. An empty or blank text still stores its attribute, with an
        // empty value, so the count is two in each case.
        EXPECT_EQ(element->attributes.size(), 2u);
        EXPECT_TRUE(InOwnBlock(*element, element->attributes));
    }
}

// A name ahead of the value is not split off as a model here: "RMOD 10K" becomes the resistance as
// it stands. The model is recognised only after the value, as the next test shows.
TEST_F(ElementLines, TheSpice3DialectTakesTheWholeRestAsTheValue)
{
    EXPECT_EQ(ListText(run, dir, "R1 1 2 RMOD 10K\nC1 1 2 CMOD 1P\n", kDialectSpice3),
              (std::vector<std::string>{"R1 Resistor (1,2) RESISTANCE=RMOD 10K", "C1 Capacitor (1,2) CAPACITANCE=CMOD 1P"}));
}

// SPICE3 and HSPICE write the value first: a name after it that no '=' follows is the model's, and
// the items after the model stay with the value; a value without a model keeps its items.
TEST_F(ElementLines, TheValueFirstDialectsTakeTheItemsAfterTheModel)
{
    // In the first line RMOD is followed by TC and not by '=', so it is the model, and "TC=1M,2U"
    // joins the value as "10K TC=1M,2U". In R2 the name after the value is TC itself, which '='
    // follows, so there is no model. The blanks in "IC = 1U" are kept.
    const std::string text = "R1 1 2 10K RMOD TC=1M,2U\n"
                             "C1 1 2 {CV*2} CMOD IC=2\n"
                             "L1 1 2 1M LMOD IC = 1U\n"
                             "R2 1 2 10K TC=1M\n"
                             "R3 1 2 10K RMOD\n";
    const std::vector<std::string> expected = {
        "R1 Resistor (1,2) MODEL=RMOD RESISTANCE=10K TC=1M,2U",
        "C1 Capacitor (1,2) MODEL=CMOD CAPACITANCE={CV*2} IC=2",
        "L1 Inductor (1,2) MODEL=LMOD INDUCTANCE=1M IC = 1U",
        "R2 Resistor (1,2) RESISTANCE=10K TC=1M",
        "R3 Resistor (1,2) MODEL=RMOD RESISTANCE=10K",
    };
    for (const int dialect : {kDialectSpice3, kDialectHSpice}) {
        CThread fresh;
        EXPECT_EQ(ListText(fresh, dir, text, dialect), expected) << dialect;
    }
}

// HSPICE's LOG is the natural logarithm as PSpice's is; SPICE3's is the decimal one, as ours.
TEST_F(ElementLines, LogBecomesLnOutsideSpice3)
{
    // Only the whole name LOG before a bracket is rewritten. A blank before the bracket does not
    // prevent it and is kept, while X_LOG( and LOG10( stay as they are.
    EXPECT_EQ(ListText(run, dir, "V1 1 0 {LOG (2)*X_LOG(1)}\n", kDialectPSpice),
              std::vector<std::string>{"V1 VSpice (1,0) VALUE={LN (2)*X_LOG(1)}"});
    CThread hspice;
    EXPECT_EQ(ListText(hspice, dir, "V1 1 0 {LOG(2)+LOG10(3)}\n", kDialectHSpice),
              std::vector<std::string>{"V1 VSpice (1,0) VALUE={LN(2)+LOG10(3)}"});
    CThread spice3;
    EXPECT_EQ(ListText(spice3, dir, "V1 1 0 {LOG(2)}\n", kDialectSpice3),
              std::vector<std::string>{"V1 VSpice (1,0) VALUE={LOG(2)}"});
}

TEST_F(ElementLines, ZIsAnIgbtInThePspiceDialectsAndAGaAsFetElsewhere)
{
    for (const int dialect : {kDialectPSpice, kDialectOndxSpice, kDialectSpice3, kDialectNone}) {
        CThread fresh;
        const bool igbt = dialect == kDialectPSpice || dialect == kDialectOndxSpice;
        EXPECT_EQ(ListText(fresh, dir, "Z1 1 2 3 ZMOD\n", dialect),
                  std::vector<std::string>{igbt ? "Z1 IGBT (1,2,3) VALUE= MODEL=ZMOD" : "Z1 GaAsFET (1,2,3) VALUE= MODEL=ZMOD"})
            << dialect;
    }
}

// FREQ, CHARGE and FLUX become attributes of their own, while LOT, TC, TC1, TC2 and IC stay in the
// value text. An expression in single quotes is stored in braces. L1 has no plain value, and still
// gets an empty INDUCTANCE.
TEST_F(ElementLines, TheExtendedDialectSplitsTheValueFromItsKeywordItems)
{
    const std::string text = "R1 1 2 RMOD 10K LOT=5% TC=1M,2U FREQ={F*2}\n"
                             "C1 1 2 1P IC=2 CHARGE='V(1)*1P'\n"
                             "L1 1 2 FLUX=1M\n"
                             "R2 1 2 10 TC1=1 TC2=2\n";
    EXPECT_EQ(ListText(run, dir, text, kDialectOndxSpice),
              (std::vector<std::string>{
                  "R1 Resistor (1,2) MODEL=RMOD FREQ={F*2} RESISTANCE=10K LOT=5% TC=1M,2U",
                  "C1 Capacitor (1,2) CHARGE={V(1)*1P} CAPACITANCE=1P IC=2",
                  "L1 Inductor (1,2) FLUX=1M INDUCTANCE=",
                  "R2 Resistor (1,2) RESISTANCE=10 TC1=1 TC2=2",
              }));
    // A keyword item the element does not take is extra text.
    CThread capacitor;
    EXPECT_EQ(ReadText(capacitor, dir, "C1 1 2 1P FLUX=1M\n", kDialectOndxSpice),
              std::vector<int>{kStatusAlreadyReported});
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    // Only the first line of the message is compared. The single box also shows that the first
    // text raised none, since both runs report to the same presenter.
    EXPECT_EQ(env.presenter.boxes[0].text.substr(0, env.presenter.boxes[0].text.find('\n')), "Extra text 'FLUX=1M' found.");
}

// The order of the lines matters. "I=" on B1 settles the dialect, so the R1 after it keeps "RMOD
// 10K" whole as a SPICE3 value. In the second text B1 is a transistor line with nodes and a model,
// which settles nothing, and R1 is split into model and value.
TEST_F(ElementLines, AnAmbiguousTextBecomesSpice3AtItsFirstBehaviouralSource)
{
    const std::vector<std::string> listing =
        ListText(run, dir, "B1 1 0 I=V(2)*2\nR1 1 2 RMOD 10K\nB2 3 0 V = 1+V(1)\n", kDialectAmbiguous);
    EXPECT_EQ(listing, (std::vector<std::string>{"B1 NFI (1,0) VALUE={V(2)*2}", "R1 Resistor (1,2) RESISTANCE=RMOD 10K",
                                                 "B2 NFV (3,0) VALUE={1+V(1)}"}));
    CThread pspice;
    EXPECT_EQ(ListText(pspice, dir, "B1 1 2 3 BMOD\nR1 1 2 RMOD 10K\n", kDialectAmbiguous),
              (std::vector<std::string>{"B1 GaAsFET (1,2,3) VALUE= MODEL=BMOD", "R1 Resistor (1,2) MODEL=RMOD RESISTANCE=10K"}));
}

TEST_F(ElementLines, TheAuxiliaryNodeNameAvoidsNamesInUse)
{
    // G1 would name its extra node G1_NFV, as G2 does in the fixture file, but R1 already uses
    // that name, so the first free number is added: G1_NFV_1.
    EXPECT_EQ(ListText(run, dir, "R1 G1_NFV 0 1\nG1 1 2 TABLE {V(3)+1} (0,0)\n", kDialectNone),
              (std::vector<std::string>{"R1 Resistor (G1_NFV,0) RESISTANCE=1", "G1 NTIofV (1,2,G1_NFV_1,0) VALUE=(0,0)",
                                        "E_$$G1$$ NFV (G1_NFV_1,0) VALUE=V(3)+1  WHOADDEDME=G1"}));
    // Parts of one name (a netlist's duplicates) each take the next free number; the search goes on
    // from the number the last one took and still skips the names in use.
    CThread duplicates;
    const std::vector<std::string> listing =
        ListText(duplicates, dir,
                 "R1 G1_NFV 0 1\nR2 G1_NFV_2 0 1\nG1 1 2 TABLE {V(3)+1} (0,0)\nG1 4 5 TABLE {V(3)+2} (0,0)\n"
                 "G1 6 7 TABLE {V(3)+3} (0,0)\n",
                 kDialectNone);
    std::vector<std::string> auxiliaryNodes;
    // Cuts out the first pin, the text between the bracket and the comma. The first G1 gets 1; the
    // second finds 2 taken by R2 and gets 3; the third gets 4.
    for (const std::string& line : listing)
        if (line.rfind("E_$$G1$$", 0) == 0)
            auxiliaryNodes.push_back(line.substr(line.find('(') + 1, line.find(',') - line.find('(') - 1));
    EXPECT_EQ(auxiliaryNodes, (std::vector<std::string>{"G1_NFV_1", "G1_NFV_3", "G1_NFV_4"}));
}

TEST_F(ElementLines, CurrentControlledSourcesKeepTheirSourceNamesReadable)
{
    ListText(run, dir, "F1 1 2 VSENSE 3\n", kDialectNone);
    // The cursor below points into this string, so it is held in a variable and not read from a
    // temporary.
    const std::string value = ObjectOfNode(run.Circuit().objectList.head)->GetAttrValue(CirAttr(kAttrValue));
    const char* cursor = value.c_str();
    std::vector<CControlSourceEntry> entries;
    ASSERT_TRUE(ReadControlSourceNames(&cursor, 1, entries));
    EXPECT_EQ(entries[0].name, "VSENSE");
}

// A name after three nodes may be a model or a fourth node, and only the known models can tell.
// QMOD is one, so SUB becomes the fourth pin of Q1, the kind goes from NPN to NPN4, and "BF=2" is
// left as the value. OTHER is not one, so Q2 keeps SUB as its model and OTHER as its value.
TEST_F(ElementLines, AnNpnWhoseModelNameIsAnExtraNodeGainsATerminal)
{
    ASSERT_EQ(run.AddModelStatement(0, ".MODEL QMOD NPN", CModelOrigin{}, 0), 0);
    ListText(run, dir, "Q1 C B E SUB QMOD BF=2\nQ2 C B E SUB OTHER\n", kDialectNone);
    // Starts at a value that is neither answer, so a call that left it unset would show. Finding
    // no extra node is an answer of 0 and not an error: the status is 0 both times.
    int found = -1;
    CCirRecord* first = ObjectOfNode(run.Circuit().objectList.head);
    CCirRecord* second = ObjectOfNode(run.Circuit().objectList.head->next);
    EXPECT_EQ(run.ResolveExtraNode(first, &found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(DescribeElement(run, *first), "Q1 NPN4 (C,B,E,SUB) VALUE=BF=2 MODEL=QMOD");
    EXPECT_EQ(run.ResolveExtraNode(second, &found), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(DescribeElement(run, *second), "Q2 NPN (C,B,E) VALUE=OTHER MODEL=SUB");
}

TEST_F(ElementLines, PartNamesWithOtherCharactersAreCleanedAndCounted)
{
    run.changedPartNames.Clear();
    std::string text;
    for (int i = 1; i <= 11; ++i)
        text += "R#" + std::to_string(i) + " 1 0 1\n";
    ListText(run, dir, text, kDialectNone);
    EXPECT_EQ(DescribeElement(run, *ObjectOfNode(run.Circuit().objectList.head)), "R_1 Resistor (1,0) RESISTANCE=1");
    // Eleven names are one more than the text lists: ten changes are written out, the eleventh
    // adds only "...", and the count still goes on to 11.
    std::string expected;
    for (int i = 1; i <= 10; ++i)
        expected += "R#" + std::to_string(i) + " changed to R_" + std::to_string(i) + "\n";
    expected += "...\n";
    EXPECT_EQ(run.changedPartNames.count, 11);
    EXPECT_EQ(run.changedPartNames.text, expected);
    run.changedPartNames.Clear();
}

// A malformed line: the status, the message text and its place.
struct MalformedCase {
    const char* line;
    const char* text;     // the message as shown
    const char* detail;   // what else the message shows besides file and line ("" none)
};

TEST_F(ElementLines, MalformedLinesAreReportedWithTheirFileAndLine)
{
    // A line that reaches an element handler is reported with its part name. P1, Y1, 9X and .FOO
    // have no handler to go to, so their message quotes the start of the text instead.
    const MalformedCase cases[] = {
        {"R1 1", "Missing nodes.", "Part:\tR1"},
        {"M1 1 2 3", "Missing nodes.", "Part:\tM1"},
        {"W1 1 2 VSENSE WMOD EXTRA", "Extra text 'EXTRA' found.", "Part:\tW1"},
        {"E1 1 2 CHEBYSHEV {V(1)} = (0,0)", "Ondrix does not support CHEBYSHEV.", "Part:\tE1"},
        {"G1 1 2 TABLE V(3) (0,0)", "Expecting '{'.", "Part:\tG1"},
        {"G1 1 2 LAPLACE {V(3) = {S}", "Expecting '}'.", "Part:\tG1"},
        {"E1 1 2 TABLE {V(,2)} (0,0)", "Missing nodes.", "Part:\tE1"},
        {"P1 1 2 3", "Unknown command.", "Text:\tP1"},
        {"Y1 1 2", "Unknown command.", "Text:\tY1"},
        {"9X 1 2", "Unknown command.", "Text:\t9X"},
        {".FOO 1", "Unknown command.", "Text:\t.FOO"},
    };
    for (const MalformedCase& c : cases) {
        CThread fresh;
        env.presenter.boxes.clear();
        const std::string path = dir / "bad.cir";
        WriteBytes(path, std::string("* title\n\n") + c.line + "\n");
        const std::vector<int> statuses = ReadFile(fresh, path);
        ASSERT_EQ(statuses.size(), 2u) << c.line;
        EXPECT_EQ(statuses[1], kStatusAlreadyReported) << c.line;
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << c.line;
        const testdoubles::RecordedBox& box = env.presenter.boxes[0];
        // The details may stand in the main text or in the additional text of the box, so both are
        // searched as one. The message itself must be the first line.
        const std::string shown = box.text + "\n" + box.infoText;
        EXPECT_EQ(shown.substr(0, shown.find('\n')), c.text) << c.line;
        EXPECT_NE(shown.find("File:\t" + path), std::string::npos) << c.line << ": " << shown;
        EXPECT_NE(shown.find("Line:\t3"), std::string::npos) << c.line << ": " << shown;
        EXPECT_NE(shown.find(c.detail), std::string::npos) << c.line << ": " << shown;
    }
}

// The second port's pins come first in the record, and its quantity comes first in the kind:
// %ID(1,2) %VD(3,4) gives NTVofI with pins 3,4,1,2. A3 fails for having one port, and A4 because
// %XD is neither a voltage nor a current.
TEST_F(ElementLines, TableModelLinesNeedTwoPortsOfVoltageOrCurrent)
{
    EXPECT_EQ(ListText(run, dir, "A1 %ID(1,2) %VD(3,4) AMOD\nA2 %ID(1,2) %ID(3,4) BMOD\n", kDialectNone),
              (std::vector<std::string>{"A1 NTVofI (3,4,1,2) MODEL=AMOD", "A2 NTIofI (3,4,1,2) MODEL=BMOD"}));
    for (const char* line : {"A3 %VD(1,2) AMOD", "A4 %XD(1,2) %VD(3,4) AMOD"}) {
        CThread fresh;
        env.presenter.boxes.clear();
        const std::vector<int> statuses = ReadText(fresh, dir, std::string(line) + "\n");
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statuses[0], kStatusAlreadyReported) << line;
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << line;
        const std::string& text = env.presenter.boxes[0].text;
        EXPECT_EQ(text.substr(0, text.find('\n')), std::string("Error Illegal command in ") + line + ".");
    }
}

} // namespace

namespace {

TEST_F(ElementLines, OptionalPinsOfASubcircuitLevelTakeTheNodeTheCallGives)
{
    ASSERT_EQ(run.InitLevels(), 0);
    ASSERT_EQ(run.EnsureLevels(2), 0);
    CCirRecord* instance = run.CreateObjectOfSize(kObjComponent);
    instance->SetAttrValue(CirAttr(kAttrPart), "X1");
    // The attribute's name carries the pin, VDD, and its value the node given by the call, SUPPLY.
    // The pin is replaced before the scope is put in front, so VDD is read as X1.SUPPLY. OUT has
    // no such attribute and becomes X1.OUT, and node 0 stays 0 at every level.
    instance->SetAttrValue(CirAttr("$.O VDD"), "SUPPLY");
    run.levelTable[2].scope = "X1";
    run.levelTable[2].instance = instance;
    // Called once the scope and the instance of level 2 are in place, and before any line is read
    // at that level, so that the names follow them.
    run.SyncLevelNames();
    run.currentLevel = 2;
    const std::vector<std::string> listing = ListText(run, dir, "R1 VDD OUT 1K\nR2 0 OUT 2K\n", kDialectNone);
    // The instance comes first in the object list.
    EXPECT_EQ(std::vector<std::string>(listing.begin() + 1, listing.end()),
              (std::vector<std::string>{"R1 Resistor (X1.SUPPLY,X1.OUT) RESISTANCE=1K",
                                        "R2 Resistor (0,X1.OUT) RESISTANCE=2K"}));
}

} // namespace

namespace {

// The last argument is the set of items the element may take. FREQ and NOISE_EXPRESSION are
// stored; TRIPDV and TRIPDT are read over without a trace in the listing or a message. The '=' may
// be left out, as in "TRIPDT 2".
TEST_F(ElementLines, KeywordItemsAreStoredOrIgnoredAsAllowed)
{
    CCirRecord* element = nullptr;
    ASSERT_EQ(run.NewNetlistElement("G1", kCompNFI, &element), 0);
    EXPECT_EQ(run.ReadElementKeywordItems(element, " FREQ=(0,1) NOISE_EXPRESSION '2*V(1)' TRIPDV=1 TRIPDT 2",
                                          kItemFreq | kItemNoiseExpression | kItemTripDv | kItemTripDt),
              0);
    EXPECT_EQ(DescribeElement(run, *element), "G1 NFI (,) FREQ=(0,1) NOISE_EXPRESSION={2*V(1)}");
    EXPECT_TRUE(env.presenter.boxes.empty());

    // TRIPDV is in the set and passes silently, so the one message is about CHARGE, which is not.
    EXPECT_EQ(run.ReadElementKeywordItems(element, " TRIPDV=1 CHARGE=2", kItemTripDv), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text.substr(0, env.presenter.boxes[0].text.find('\n')),
              "Extra text 'CHARGE=2' found.");
}

TEST_F(ElementLines, ExpectEqualsMovesPastTheSignOrReportsIt)
{
    CCirRecord* element = nullptr;
    ASSERT_EQ(run.NewNetlistElement("R1", kCompResistor, &element), 0);
    // The pointer moves past the sign and the blanks after it, to "10K". The second call finds no
    // sign, reports it and leaves the pointer where it was.
    const char* text = "=  10K";
    EXPECT_EQ(ExpectEquals(&run, &text, element), 0);
    EXPECT_STREQ(text, "10K");
    EXPECT_EQ(ExpectEquals(&run, &text, element), kStatusAlreadyReported);
    EXPECT_STREQ(text, "10K");
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text.substr(0, env.presenter.boxes[0].text.find('\n')), "Expecting '='.");

    CCirAttrValue* marker = run.AddParamMarker(element, "GAIN");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->name, "$Param GAIN");
    EXPECT_EQ(marker->value, "");
}

TEST_F(ElementLines, GeneratedDefinitionsAreSharedByKindAndNamedByPrefixAndNumber)
{
    ListText(run, dir, "R1 1 0 1\nC1 1 0 1P\nR2 1 0 2\n", kDialectNone);
    // Three parts of two kinds give two definitions. One number runs across the kinds, so the
    // capacitor's is C2$ and not C1$, and the 1 in R1$ is not taken from the part's name.
    ASSERT_EQ(run.generatedCompDefs.size(), 2u);
    const CCirRecord* first = ObjectOfNode(run.Circuit().objectList.head);
    const CCirRecord* second = ObjectOfNode(run.Circuit().objectList.head->next);
    const CCirRecord* third = ObjectOfNode(run.Circuit().objectList.head->next->next);
    // Numbered in the order the kinds first came.
    EXPECT_EQ(first->compDef->name, "R1$");
    EXPECT_EQ(second->compDef->name, "C2$");
    EXPECT_EQ(second->compDef->pinCount, 2);
    EXPECT_EQ(first->compDef, third->compDef);
    EXPECT_EQ(first->origin.line, 1);
    EXPECT_EQ(third->origin.line, 3);
    // Still 0 after parts that name no model; the transistor line read next into the same run,
    // which names QMOD, sets it to 1.
    EXPECT_EQ(run.libraryModelsFlag, 0);
    ListText(run, dir, "Q1 C B E QMOD\n", kDialectNone);
    EXPECT_EQ(run.libraryModelsFlag, 1);
}

} // namespace
