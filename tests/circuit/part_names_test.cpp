// Default part names and default attributes: the naming rules of the per-section counters, the
// recount after a circuit file is read, the nine default attribute ids of every kind row (each a
// predefined attribute kind, slot 0 the value attribute the netlist front end writes), and the
// attributes and values a component gets by its kind.
#include "circuit/part_names.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "support/attr_kinds.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "components/comp_def.h"
#include "components/comp_kind_rows.h"
#include "components/comp_kind_table.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

constexpr int kKindResistor = 2;
constexpr int kKindNpn = 6;
constexpr int kKindSwitch = 12;   // prefix "SW"
constexpr int kKindShort = 14;    // blank prefix
constexpr int kKindGround = 18;
constexpr int kKindJumper = 20;
constexpr int kKindMacro = 22;
constexpr int kKindTie = 23;
constexpr int kKindNfv = 37;
constexpr int kKindBlank = 47;
constexpr int kKindSubckt = 49;
constexpr int kKindInv = 59;
constexpr int kKindStim = 117;
constexpr int kKindDigitalLed = 125;
constexpr int kKindSpdt = 138;
constexpr int kKindSpst = 137;   // prefix "Switch"
constexpr int kKindMeter = 142;
constexpr int kKindRelay = 144;
constexpr int kKindWav = 154;

// ---- part names ----

TEST(PartNames, EachKindIsNamedByItsPrefixAndItsClassCounter)
{
    CPartNameCounters counters;
    // A fresh section: one counter per letter, one shared by word and blank prefixes.
    EXPECT_EQ(NextDefaultPartName(counters, kKindResistor), "R1");
    EXPECT_EQ(NextDefaultPartName(counters, kKindNpn), "Q1");
    EXPECT_EQ(NextDefaultPartName(counters, kKindMacro), "X1");
    EXPECT_EQ(NextDefaultPartName(counters, kKindResistor), "R2");
    EXPECT_EQ(NextDefaultPartName(counters, kKindSwitch), "SW1");
    EXPECT_EQ(NextDefaultPartName(counters, kKindSwitch), "SW2");
    EXPECT_EQ(NextDefaultPartName(counters, kKindSpst), "Switch3");
    EXPECT_EQ(NextDefaultPartName(counters, kKindShort), "Part4");
    // A Tie takes the T counter as it is, 1 while it is 0, and leaves it.
    CPartNameCounters ties;
    EXPECT_EQ(NextDefaultPartName(ties, kKindTie), "T1");
    EXPECT_EQ(NextDefaultPartName(ties, kKindTie), "T1");
    CountPartName(ties, "T5", kKindTie, false);
    EXPECT_EQ(NextDefaultPartName(ties, kKindTie), "T5");
    EXPECT_EQ(ties.highest['T' - 'A'], 5);
    // Buses count apart from every component.
    EXPECT_EQ(NextBusName(counters), "Bus1");
    EXPECT_EQ(NextBusName(counters), "Bus2");
    EXPECT_EQ(NextDefaultPartName(counters, kKindResistor), "R3");
}

TEST(PartNames, ANameRaisesItsClassToTheNumberItEndsIn)
{
    struct Case {
        const char* name;
        int kind;
        bool bus;
        int nextKind;           // the kind whose next name shows the counter (-1: the next bus)
        const char* next;
    };
    const Case cases[] = {
        {"R3", kKindResistor, false, kKindResistor, "R4"},
        {"r12", kKindResistor, false, kKindResistor, "R13"},       // the first character upper-cased
        {"R007", kKindResistor, false, kKindResistor, "R8"},
        {"RLOAD", kKindResistor, false, kKindResistor, "R1"},      // no trailing digits
        {"R12345678901", kKindResistor, false, kKindResistor, "R1"},   // too long a number
        {"Q5", kKindResistor, false, kKindNpn, "Q6"},              // the name's letter, not the kind's
        {"SW9", kKindSwitch, false, kKindShort, "Part10"},         // a word prefix counts in the word class
        {"X7", kKindSpst, false, kKindMacro, "X1"},
        {"X7", kKindSpst, false, kKindSwitch, "SW8"},
        {" 4", kKindResistor, false, kKindShort, "Part5"},         // a blank first character
        {"?5", kKindResistor, false, kKindResistor, "R1"},         // no class
        {"", kKindResistor, false, kKindResistor, "R1"},
        {"Bus7", 0, true, -1, "Bus8"},
        {"R9", 0, true, -1, "Bus10"},                                // a bus's name is a bus name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPartNameCounters counters;
        CountPartName(counters, c.name, c.kind, c.bus);
        EXPECT_EQ(c.nextKind < 0 ? NextBusName(counters) : NextDefaultPartName(counters, c.nextKind), c.next);
    }
    // Counting keeps the larger number: R3 and R10 make the next resistor R11.
    CPartNameCounters counters;
    CountPartName(counters, "R10", kKindResistor, false);
    CountPartName(counters, "R3", kKindResistor, false);
    EXPECT_EQ(NextDefaultPartName(counters, kKindResistor), "R11");
}

TEST(PartNames, AReadCircuitCountsItsPartNamesPerSection)
{
    MessageEnvironment env;
    TempDir dir;
    const std::string path = dir / "named.cir";
    WriteBytes(path, "[Main]\r\nFileType=CIR\r\nVersion=11.01\r\n\r\n"
                     "[Comp]\r\nName=Resistor\r\nPx=80,80\r\n\r\n[Attr]\r\nON=0,0,PART\r\nV=R3\r\n\r\n"
                     "[Comp]\r\nName=Resistor\r\nPx=80,160\r\n\r\n[Attr]\r\nON=0,0,PART\r\nV=R10\r\n\r\n"
                     "[Comp]\r\nName=Resistor\r\nPx=80,240\r\nSection=1\r\n\r\n[Attr]\r\nON=0,0,PART\r\nV=R42\r\n\r\n"
                     "[Section]\r\nIndex=0\r\nName=\"Main\"\r\nType=Main\r\n\r\n"
                     "[Section]\r\nIndex=1\r\nName=\"AMP\"\r\nType=Macro\r\n\r\n");
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk);
    CThread& run = *doc.GetThread();
    ASSERT_EQ(run.Circuit().SectionCount(), 2);
    EXPECT_EQ(MakeDefaultPartName(run, 0, kKindResistor), "R11");
    EXPECT_EQ(MakeDefaultPartName(run, 0, kKindResistor), "R12");
    EXPECT_EQ(MakeDefaultPartName(run, 1, kKindResistor), "R43");
    EXPECT_EQ(MakeBusName(run, 1), "Bus1");
    // A recount forgets the names made since and counts what the parts are called.
    RecountPartNames(run, -1);
    EXPECT_EQ(MakeDefaultPartName(run, 0, kKindResistor), "R11");
    // Clearing one section starts it again at 1; a recount of that section alone counts its parts.
    ClearPartNameCounters(run, 1);
    EXPECT_EQ(MakeDefaultPartName(run, 1, kKindResistor), "R1");
    RecountPartNames(run, 1);
    EXPECT_EQ(MakeDefaultPartName(run, 1, kKindResistor), "R43");
    // A section that does not exist keeps nothing.
    EXPECT_EQ(MakeDefaultPartName(run, 5, kKindResistor), "R1");
    EXPECT_EQ(MakeDefaultPartName(run, 5, kKindResistor), "R1");
}

// ---- the kind table's default attributes ----

std::vector<std::string> DefaultAttrNames(int row)
{
    std::vector<std::string> names;
    for (const int id : CompKindInfo(row).defaultAttrs)
        names.push_back(id ? CirAttrKindName(id) : "");
    while (!names.empty() && names.back().empty())
        names.pop_back();
    return names;
}

TEST(KindDefaultAttrs, EverySlotNamesAPredefinedAttributeKind)
{
    for (int row = 0; row < kCompKindRowCount; ++row)
        for (const int id : CompKindInfo(row).defaultAttrs)
            if (id != 0) {
                EXPECT_NE(CirAttrKindName(id), nullptr) << "row " << row << " id " << id;
            }
    // Rows of each pattern, by the names the attributes carry.
    using Names = std::vector<std::string>;
    const Names standardDigital = {"", "TIMING MODEL", "I/O MODEL", "MNTYMXDLY", "IO_LEVEL", "POWER NODE", "GROUND NODE"};
    const struct {
        int row;
        Names names;
    } rows[] = {
        {0, {}},
        {1, {"VALUE"}},
        {2, {"RESISTANCE", "FREQ", "MODEL", "FSV"}},
        {3, {"INDUCTANCE", "FLUX", "FREQ", "MODEL", "FSV"}},
        {4, {"CAPACITANCE", "CHARGE", "FREQ", "MODEL", "FSV"}},
        {6, {"VALUE", "MODEL"}},
        {13, {"", "MODEL"}},
        {16, {"FILE", "EXPRESSION", "REPEAT", "ENABLE_EXPR"}},
        {22, {"FILE"}},
        {31, {"LAPLACE", "NUMBER_OF_DATAPOINTS", "TMAX_FOR_CONVOLUTION"}},
        {35, {"VALUE", "FREQ", "NOISE_EXPRESSION", "DERIVATIVE", "SMOOTHING", "FRACTION"}},
        {39, {"TABLE", "SMOOTHING", "FRACTION"}},
        {43, {"FREQ", "KEYWORD", "NUMBER_OF_DATAPOINTS", "TMAX_FOR_CONVOLUTION"}},
        {47, {"TEXT"}},
        {49, {"NAME", "FILE", "PARAMS:", "OPTIONAL:", "TEXT:"}},
        {54, {"", "MODEL", "I/O MODEL", "IS"}},
        {55, {"", "MODEL", "I/O MODEL"}},
        {56, standardDigital},
        {59, standardDigital},
        {66, standardDigital},   // the array forms of 58 to 65 keep the set
        {86, {}},                // those of 78 to 85 have none
        {97, standardDigital},
        {98, {"", "I/O MODEL", "IO_LEVEL", "POWER NODE", "GROUND NODE"}},
        {101, {"", "TIMING MODEL", "I/O MODEL", "FILE", "DATA", "MNTYMXDLY", "IO_LEVEL", "POWER NODE", "GROUND NODE"}},
        {113, {"DATA", "TIMING MODEL", "I/O MODEL", "FILE", "MNTYMXDLY", "POWER NODE", "GROUND NODE"}},
        {116, {"REF", "MODEL"}},
        {117, {"FORMAT", "COMMAND", "I/O MODEL", "TIMESTEP", "IO_LEVEL", "POWER NODE", "GROUND NODE", "SEED"}},
        {119, standardDigital},
        {120, {"LOGIC", "TIMING MODEL", "I/O MODEL", "MNTYMXDLY", "IO_LEVEL", "POWER NODE", "GROUND NODE"}},
        {121, {"PINDELAY", "I/O MODEL", "MNTYMXDLY", "IO_LEVEL", "POWER NODE", "GROUND NODE"}},
        {122, {"CONSTRAINT", "I/O MODEL", "IO_LEVEL", "POWER NODE", "GROUND NODE"}},
        {123, {"INDUCTORS", "COUPLING", "MODEL"}},
        {124, {"I/O MODEL", "FILE", "REPEAT", "IO_LEVEL", "SIGNAMES", "POWER NODE", "GROUND NODE"}},
        {127, {"", "I/O MODEL", "IO_LEVEL", "POWER NODE", "GROUND NODE", "ON STATE"}},
        {128, {"", "I/O MODEL", "IO_LEVEL", "POWER NODE", "GROUND NODE", "STATE", "GROUP"}},
        {130, {"VALUE", "I/O MODEL", "IO_LEVEL", "POWER NODE", "GROUND NODE"}},
        {131, {"ZEXP", "CLOCK FREQUENCY", "NUMBER_OF_DATAPOINTS", "TMAX_FOR_CONVOLUTION"}},
        {135, {"INPUT EXPR", "SAMPLE EXPR", "PERIOD", "PRECISION"}},
        {136, {"FILE", "NUMBER_OF_DATAPOINTS"}},
        {139, {"", "STATE", "RON", "ROFF", "GROUP"}},
        {141, {"", "COLOR", "COLOR_REF"}},
        {142, {"", "LOW", "HIGH", "SCALE", "AUTOSCALE", "ANALOG OR DIGITAL", "AMPS OR VOLTS", "INPUT_RESISTANCE"}},
        {144, {"", "LIN", "RIN", "ION", "IOFF", "RON", "ROFF", "BIDIRECTIONAL"}},
        {145, {"", "RPSPV", "RMOTOR", "LMOTOR"}},
        {146, {"", "INPUTEXPR", "ELAPSED_SCALE", "INCREMENT", "INITIAL", "MIN", "MAX"}},
        {153, {"VALUE", "MODEL"}},
        {154, {"FILE", "CHANNEL", "SCALE", "REPEAT", "ENABLE_EXPR"}},
        {155, {}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(DefaultAttrNames(r.row), r.names) << "row " << r.row << " " << CompKindInfo(r.row).name;
}

TEST(KindDefaultAttrs, SlotZeroIsTheValueAttributeOfTheNetlistRows)
{
    // The kinds whose element line keeps its whole text in VALUE, where a drawn part has
    // attributes of its own (or, the S switch, none).
    const std::vector<int> wholeLine = {16, 31, 33, 39, 40, 41, 42, 43, 45, 115, 116, 123, 136, 154};
    int rows = 0;
    for (int kind = 0; kind < kCompKindRowCount; ++kind) {
        const CCompKindRow* row = FindCompKindRow(kind);
        if (!row)
            continue;
        ++rows;
        const bool whole = std::find(wholeLine.begin(), wholeLine.end(), kind) != wholeLine.end();
        EXPECT_EQ(row->lineTextInValue, whole) << kind;
        EXPECT_EQ(row->ValueAttribute(), whole ? kAttrValue : CompKindInfo(kind).defaultAttrs[0]) << kind;
        EXPECT_STREQ(row->name, CompKindInfo(kind).name) << kind;
    }
    EXPECT_GT(rows, 50);
    EXPECT_EQ(FindCompKindRow(kKindResistor)->ValueAttribute(), kAttrResistance);
    EXPECT_EQ(FindCompKindRow(135)->ValueAttribute(), 38);   // INPUT EXPR
    EXPECT_EQ(FindCompKindRow(kKindDigitalLed)->ValueAttribute(), 0);
}

// ---- default attributes of a component ----

using AttrList = std::vector<std::string>;

class DefaultAttrs : public ::testing::Test {
protected:
    // A component of a definition of the kind (named as given, with that many pins) on section 0.
    CCirRecord* Part(int kind, const char* name = "Part", size_t pins = 2)
    {
        auto definition = std::make_unique<CCompDef>();
        definition->name = name;
        definition->compKind = kind;
        definition->pins.resize(pins);
        CCirRecord* part = run->CreateObjectOfSize(kObjComponent);
        part->compDef = definition.get();
        part->compKind = kind;
        definitions_.push_back(std::move(definition));
        return part;
    }
    // "NAME=value" of every attribute in order.
    static std::vector<std::string> Attrs(const CCirRecord* part)
    {
        std::vector<std::string> out;
        for (const CCirAttrValue& attr : part->attributes)
            out.push_back(attr.Name() + "=" + attr.value);
        return out;
    }

    void SetUp() override { ASSERT_EQ(run->Circuit().ResizeSections(1), 0); }

    CCTDoc doc{kDocSchematic};
    CThread* run = doc.GetThread();

private:
    std::vector<std::unique_ptr<CCompDef>> definitions_;
};

TEST_F(DefaultAttrs, EachKindGetsItsSlotsWithTheirValues)
{
    const struct {
        int kind;
        const char* name;
        size_t pins;
        AttrList attrs;
    } cases[] = {
        {kKindResistor, "Resistor", 2, {"PART=", "RESISTANCE=", "FREQ=", "MODEL=", "FSV="}},
        {kKindInv, "INV", 2,
         {"PART=", "TIMING MODEL=", "I/O MODEL=IO_STD", "MNTYMXDLY=0", "IO_LEVEL=0", "POWER NODE=$G_DPWR",
          "GROUND NODE=$G_DGND"}},
        // One "1" of FORMAT per pin of the definition.
        {kKindStim, "STIM4", 4,
         {"PART=", "FORMAT=1111", "COMMAND=", "I/O MODEL=IO_STD", "TIMESTEP=0", "IO_LEVEL=0", "POWER NODE=$G_DPWR",
          "GROUND NODE=$G_DGND", "SEED="}},
        {kKindStim, "STIM0", 0,
         {"PART=", "FORMAT=", "COMMAND=", "I/O MODEL=IO_STD", "TIMESTEP=0", "IO_LEVEL=0", "POWER NODE=$G_DPWR",
          "GROUND NODE=$G_DGND", "SEED="}},
        // A macro's FILE and a Subckt's NAME are the definition's name.
        {kKindMacro, "AMP", 3, {"PART=", "FILE=AMP"}},
        {kKindSubckt, "OPA", 3, {"PART=", "NAME=OPA", "FILE=", "PARAMS:=", "OPTIONAL:=", "TEXT:="}},
        {kKindNfv, "NFV", 2, {"PART=", "VALUE=", "FREQ=", "DERIVATIVE=Default", "SMOOTHING=No", "FRACTION=.1"}},
        {kKindMeter, "Meter", 2,
         {"PART=", "LOW=0", "HIGH=10", "SCALE=None", "AUTOSCALE=On", "ANALOG OR DIGITAL=Digital", "AMPS OR VOLTS=Volts",
          "INPUT_RESISTANCE="}},
        {kKindRelay, "Relay", 4,
         {"PART=", "LIN=100m", "RIN=100", "ION=10m", "IOFF=9m", "RON=1m", "ROFF=1e15", "BIDIRECTIONAL=No"}},
        {kKindSpdt, "SPDT", 3, {"PART=", "STATE=Up", "RON=1m", "ROFF=1e15", "GROUP="}},
        {kKindSpst, "SPST", 2, {"PART=", "STATE=Open", "RON=1m", "ROFF=1e15", "GROUP="}},
        {128, "DSWITCH", 1,
         {"PART=", "I/O MODEL=IO_STD", "IO_LEVEL=0", "POWER NODE=$G_DPWR", "GROUND NODE=$G_DGND", "STATE=1", "GROUP="}},
        {kKindWav, "WAV", 2, {"PART=", "FILE=", "CHANNEL=0", "SCALE=1", "REPEAT=1", "ENABLE_EXPR=1"}},
        {146, "Timer", 4,
         {"PART=", "INPUTEXPR=", "ELAPSED_SCALE=1", "INCREMENT=1", "INITIAL=0", "MIN=0", "MAX=1e9"}},
        {31, "LFIofV", 4, {"PART=", "LAPLACE=", "NUMBER_OF_DATAPOINTS=8192", "TMAX_FOR_CONVOLUTION="}},
        // The wiring kinds and the placeholder: a Ground and a placeholder get no PART, a Jumper
        // nothing at all.
        {kKindGround, "Ground", 1, {}},
        {kKindJumper, "Jumper", 2, {}},
        {kKindTie, "Tie", 1, {"PART="}},
        {kKindBlank, "Blank", 0, {"TEXT="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCirRecord* part = Part(c.kind, c.name, c.pins);
        AddDefaultAttrsForRead(*run, part, 1);
        EXPECT_EQ(Attrs(part), c.attrs);
        for (const CCirAttrValue& attr : part->attributes)
            EXPECT_EQ(attr.flags, 0) << attr.Name();
    }
    // No definition: nothing.
    CCirRecord* bare = run->CreateObjectOfSize(kObjComponent);
    AddDefaultAttrsForRead(*run, bare, 1);
    EXPECT_TRUE(bare->attributes.empty());
}

TEST_F(DefaultAttrs, PresetsAndAPlacingDefinitionGiveTheirValuesAndShowFlags)
{
    CCirRecord* led = Part(kKindDigitalLed, "LED");
    CDefaultAttrPresets presets;
    presets.power = "VCC5";
    presets.ground = "GND5";
    presets.ioModel = "IO_LS";
    AddDefaultAttrs(*run, led, presets, 1, false);
    EXPECT_EQ(Attrs(led), (AttrList{"PART=", "I/O MODEL=IO_LS", "IO_LEVEL=0", "POWER NODE=VCC5", "GROUND NODE=GND5"}));

    // The definition placed from shows the model (TIMING MODEL of a digital primitive) and the
    // first attribute; its cost and power go to COST and POWER, with SHAPEGROUP "Default", when
    // every attribute is asked for.
    CCompDef placing;
    placing.name = "7404";
    placing.compKind = kKindInv;
    placing.mask = kCompMaskShowModel | kCompMaskShowValue;
    placing.cost = 0.25;
    placing.power = 0;
    CCirRecord* gate = Part(kKindInv, "7404");
    CDefaultAttrPresets fromDefinition;
    fromDefinition.model = "D_04";
    fromDefinition.preset = &placing;
    AddDefaultAttrs(*run, gate, fromDefinition, 1, true);
    EXPECT_EQ(Attrs(gate), (AttrList{"PART=", "TIMING MODEL=D_04", "I/O MODEL=IO_STD", "MNTYMXDLY=0", "IO_LEVEL=0",
                                  "POWER NODE=$G_DPWR", "GROUND NODE=$G_DGND", "COST=0.25", "POWER=", "SHAPEGROUP=Default"}));
    EXPECT_EQ(gate->FindAttr(CirAttr(6))->flags, kAttrShowsValue);
    EXPECT_EQ(gate->FindAttr(CirAttr(7))->flags, 0);

    // The value of the first slot; an analog part's model is MODEL; a placeholder shows them all.
    CCompDef analog;
    analog.compKind = kKindNpn;
    analog.mask = kCompMaskShowModel | kCompMaskShowValue;
    CCirRecord* npn = Part(kKindNpn, "NPN");
    CDefaultAttrPresets npnValues;
    npnValues.value = "2N2222";
    npnValues.model = "Q2N2222";
    npnValues.preset = &analog;
    AddDefaultAttrs(*run, npn, npnValues, 1, false);
    EXPECT_EQ(Attrs(npn), (AttrList{"PART=", "VALUE=2N2222", "MODEL=Q2N2222"}));
    EXPECT_EQ(npn->attributes[1].flags, kAttrShowsValue);
    EXPECT_EQ(npn->attributes[2].flags, kAttrShowsValue);
    CCompDef blank;
    blank.compKind = kKindBlank;
    CCirRecord* placeholder = Part(kKindBlank, "Blank", 0);
    CDefaultAttrPresets blankValues;
    blankValues.preset = &blank;
    AddDefaultAttrs(*run, placeholder, blankValues, 1, false);
    ASSERT_EQ(Attrs(placeholder), (AttrList{"TEXT="}));
    EXPECT_EQ(placeholder->attributes[0].flags, kAttrShowsValue);

    // The plain set: no presets, every attribute; a Ground gets SHAPEGROUP only.
    CCirRecord* ground = Part(kKindGround, "Ground", 1);
    AddDefaultAttrsPlain(*run, ground);
    EXPECT_EQ(Attrs(ground), (AttrList{"SHAPEGROUP=Default"}));
    CCirRecord* resistor = Part(kKindResistor, "Resistor");
    AddDefaultAttrsPlain(*run, resistor);
    EXPECT_EQ(Attrs(resistor),
              (AttrList{"PART=", "RESISTANCE=", "FREQ=", "MODEL=", "FSV=", "COST=", "POWER=", "SHAPEGROUP=Default"}));
}

TEST_F(DefaultAttrs, APartNameIsAssignedOnceAndExistingAttributesKeepTheirPlace)
{
    CCirRecord* r1 = Part(kKindResistor, "Resistor");
    const CCirAttrValue* part = AssignDefaultPartName(*run, r1);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->value, "R1");
    EXPECT_EQ(part->flags, kAttrShowsValue);
    // The defaults keep the name and add the rest after it.
    AddDefaultAttrsForRead(*run, r1, 1);
    EXPECT_EQ(Attrs(r1), (AttrList{"PART=R1", "RESISTANCE=", "FREQ=", "MODEL=", "FSV="}));
    CountPartName(*run, r1);
    CCirRecord* r2 = Part(kKindResistor, "Resistor");
    EXPECT_EQ(AssignDefaultPartName(*run, r2)->value, "R2");
    // Without a definition the name is empty.
    CCirRecord* bare = run->CreateObjectOfSize(kObjComponent);
    EXPECT_EQ(AssignDefaultPartName(*run, bare)->value, "");
    EXPECT_EQ(AssignDefaultPartName(*run, nullptr), nullptr);
}

// ---- components read from a file ----

TEST(DefaultAttrsOfFiles, AComponentReadGetsItsKindsAttributesBeforeTheFilesOwn)
{
    MessageEnvironment env;
    TempDir dir;
    const std::string path = dir / "gate.cir";
    // An inverter whose file names its timing model and an attribute of its own only, and a
    // second one that gives its supply nodes: nothing is taken over from the first.
    WriteBytes(path, "[Main]\r\nFileType=CIR\r\nVersion=11.01\r\n\r\n"
                     "[Comp]\r\nName=INV\r\nPx=80,80\r\n\r\n[Attr]\r\nON=0,0,Note\r\nV=mine\r\n\r\n"
                     "[Attr]\r\nON=0,0,TIMING MODEL\r\nV=D_INV\r\n\r\n[Attr]\r\nON=0,0,PART\r\nV=U1\r\n\r\n"
                     "[Comp]\r\nName=INV\r\nPx=80,160\r\n\r\n[Attr]\r\nON=0,0,PART\r\nV=U2\r\n\r\n"
                     "[Attr]\r\nON=0,0,POWER NODE\r\nV=VCC5\r\n\r\n");
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, path, kReadQuiet), kStatusOk);
    CLinkNode* node = doc.GetThread()->Circuit().objectList.head;
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->next, nullptr);
    const CCirRecord* first = ObjectOfNode(node);
    const CCirRecord* second = ObjectOfNode(node->next);
    const auto attrs = [](const CCirRecord* part) {
        std::vector<std::string> out;
        for (const CCirAttrValue& attr : part->attributes)
            out.push_back(attr.Name() + "=" + attr.value);
        return out;
    };
    EXPECT_EQ(attrs(first), (AttrList{"PART=U1", "TIMING MODEL=D_INV", "I/O MODEL=IO_STD", "MNTYMXDLY=0", "IO_LEVEL=0",
                                   "POWER NODE=$G_DPWR", "GROUND NODE=$G_DGND", "Note=mine"}));
    EXPECT_EQ(attrs(second), (AttrList{"PART=U2", "TIMING MODEL=", "I/O MODEL=IO_STD", "MNTYMXDLY=0", "IO_LEVEL=0",
                                    "POWER NODE=VCC5", "GROUND NODE=$G_DGND"}));
    // With the read flag a component keeps what its file gives.
    CCTDoc plain(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(plain, path, kReadQuiet | kReadNoDefaultAttrs), kStatusOk);
    EXPECT_EQ(attrs(ObjectOfNode(plain.GetThread()->Circuit().objectList.head)), (AttrList{"Note=mine", "TIMING MODEL=D_INV", "PART=U1"}));
}

} // namespace
