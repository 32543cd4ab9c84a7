// Mixed analog/digital nodes split by interface instances, and the renumbering of every node within
// its class. The digital parts name a test I/O model: its interface subcircuits and power supply
// stand in for library content.
#include "netlist/node_classes.h"

#include "../support/recording_presenter.h"
#include "models/model_types.h"
#include "netlist/line_dispatch.h"
#include "netlist/node_groups.h"
#include "netlist/node_lookup.h"
#include "netlist/run_object.h"
#include "netlist/subckt_lookup.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

// Fills the same model for every part, so the results show which input was used: the I/O level
// goes into the subcircuit names (level 2 gives ATOD_TEST2), and the two loads differ, so a
// CAPACITANCE of 1e-12 means an input load and 2e-12 an output load.
int TestIoModel(CThread*, CCirRecord*, int ioLevel, CInterfaceModel& model)
{
    model.atod = "ATOD_TEST" + std::to_string(ioLevel);
    model.dtoa = "DTOA_TEST" + std::to_string(ioLevel);
    model.inputLoad = 1e-12;
    model.outputLoad = 2e-12;
    model.drvh = 50;
    model.drvl = 40;
    model.digpower = "DIGPWR_TEST";
    return kStatusOk;
}

// A run with netlist lines read into it.
struct Circuit {
    // A constructor can't use the ASSERT macros, which return from the function they stand in, so
    // a failure here is recorded and the test goes on.
    Circuit()
    {
        EXPECT_EQ(run.InitLevels(), kStatusOk);
        // The I/O level for parts that give none of their own: U1 without IO_LEVEL gets
        // ATOD_TEST1, while a part with IO_LEVEL=2 gets ATOD_TEST2.
        run.options.digiolvl = 1;
    }

    // Reads netlist lines, then enters every pin's node into the node table, as the expansion does.
    void Read(const std::vector<std::string>& lines)
    {
        // The line reader takes a writable, null-terminated buffer, so each line is copied into
        // one of its own. A failed ASSERT leaves Read but not the test that called it.
        for (const std::string& line : lines) {
            std::vector<char> buffer(line.begin(), line.end());
            buffer.push_back('\0');
            ASSERT_EQ(run.ProcessSpiceLine(buffer.data()), kStatusOk) << line << " " << run.errorText;
        }
        // Pins that name the same node must end up on one entry, which is what makes a node mixed.
        // The number -1 asks for no particular node; the entry's index comes back in the pin's
        // nodeIndex.
        for (CCirRecord* element : Elements()) {
            for (CElementPin& pin : element->pins) {
                const std::string bound = run.nodes.PinName(pin);
                std::vector<char> name(bound.begin(), bound.end());
                name.push_back('\0');
                ASSERT_EQ(run.AddNode(nullptr, name.data(), &pin.nodeIndex, 1, -1, 0, 0, 0), kStatusOk);
            }
        }
    }
    std::vector<CCirRecord*> Elements()
    {
        // Follows the run's object list from its head, so elements come in list order. The tests
        // rely on this when they expect an interface at index 0 and its power supply at index 1.
        std::vector<CCirRecord*> all;
        for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next)
            all.push_back(ObjectOfNode(node));
        return all;
    }
    // Subcircuit calls read from the netlist are found as well as the instances made for
    // interfaces and supplies, so the counts in the tests hold for circuits without X lines.
    std::vector<CCirRecord*> Instances()
    {
        std::vector<CCirRecord*> found;
        for (CCirRecord* element : Elements())
            if (element->compKind == kCompKindSubckt)
                found.push_back(element);
        return found;
    }
    CCirRecord* Part(const char* name) { return run.FindComponent(name, 1); }
    // The node name a pin is on.
    std::string PinNode(CCirRecord* element, int pin)
    {
        // A negative entry must be caught before the cast to size_t, which would turn it into a
        // huge index. The "-" then fails the comparison with a readable value.
        const int entry = run.PinNodeEntry(element, pin);
        return entry < 0 ? "-" : run.nodes.entries[static_cast<size_t>(entry)].Name();
    }

    CThread run;
};

// Inheriting Circuit lets the tests use run, Read and Part directly. As a base it is built before
// the member env and destroyed after it.
class NodeClassesTest : public ::testing::Test, public Circuit {
protected:
    // The resolver belongs to no run: it also serves circuits that a test builds for itself. The
    // one found here is put back in TearDown so that later tests in the same program are not given
    // the test model.
    void SetUp() override { previous_ = SetInterfaceModelResolver(TestIoModel); }
    void TearDown() override { SetInterfaceModelResolver(previous_); }
    std::string FirstMessage() const
    {
        return env.presenter.boxes.empty() ? "<none>" : env.presenter.boxes[0].text;
    }

    // Puts U1's input back on the resistor's node.
    void BindUToAnalogNode(int entry)
    {
        // The pin keeps its node twice, as an entry index and as a name, and both have to change
        // together. R1 is the part to take the entry from, because creating an interface moves the
        // digital pin and leaves the resistor's alone.
        CElementPin& pin = Part("U1")->pins[0];
        pin.nodeIndex = entry;
        pin.node = run.nodes.entries[static_cast<size_t>(entry)].Name();
    }

    MessageEnvironment env;
    InterfaceModelResolver previous_ = nullptr;
};

TEST_F(NodeClassesTest, PurelyAnalogAndPurelyDigitalNodesGetNoInterface)
{
    Read({"R1 A 0 1K", "U1 AND(2) $G_DPWR $G_DGND B C D DLY IO_STD"});
    ASSERT_EQ(run.CreateInterfaceElements(), kStatusOk) << FirstMessage();
    // Neither an instance nor an interface node may appear: A touches only the resistor, and B, C
    // and D touch only the gate. The class -1 in the lookup asks for no particular class.
    EXPECT_TRUE(Instances().empty());
    EXPECT_EQ(run.FindNodeIndex("A$ATOD", 1, -1), -1);
}

TEST_F(NodeClassesTest, AnalogNodeWithTwoGateInputsGetsOneAtoDInstance)
{
    // The two supply nodes before N1 are not among the part's pins: pin 0 of U1 is N1, its first
    // input. They come back as pins 2 and 3 of the interface instance.
    Read({"R1 N1 0 1K", "U1 AND(2) $G_DPWR $G_DGND N1 X Y DLY IO_STD", "U2 INV $G_DPWR $G_DGND N1 Z DLY IO_STD"});
    ASSERT_EQ(run.CreateInterfaceElements(), kStatusOk) << FirstMessage();
    // One interface instance and one power supply.
    const std::vector<CCirRecord*> instances = Instances();
    ASSERT_EQ(instances.size(), 2u);
    CCirRecord* atod = instances[0];
    EXPECT_EQ(atod->GetAttrValue(CirAttr(kAttrName)), "ATOD_TEST1");
    // The capacitance is one input load, 1e-12, although two gate inputs meet on N1; the loads are
    // not added up here.
    EXPECT_EQ(atod->GetAttrValue(CirAttr(kAttrParams)), "CAPACITANCE=1e-12 DRVH=50 DRVL=40");
    // Three lines: the analog node, the digital parts on it, and the new interface node. Each name
    // is quoted, and parts are separated by commas. The attribute's name is spelled as the lookup
    // needs it.
    EXPECT_EQ(atod->GetAttrValue(CirAttr("JUCTION")), "'N1'\n'U1','U2'\n'N1$ATOD'");
    EXPECT_EQ(atod->origin.kind, 7);
    EXPECT_EQ(atod->GetAttrValue(CirAttr(kAttrPart)), atod->compDef->name);
    ASSERT_EQ(atod->pins.size(), 4u);
    EXPECT_EQ(PinNode(atod, 0), "N1");
    EXPECT_EQ(PinNode(atod, 1), "N1$ATOD");
    EXPECT_EQ(PinNode(atod, 2), "$G_DPWR");
    EXPECT_EQ(PinNode(atod, 3), "$G_DGND");
    // Both gate inputs moved to the interface node; the resistor stays.
    EXPECT_EQ(PinNode(Part("U1"), 0), "N1$ATOD");
    EXPECT_EQ(PinNode(Part("U2"), 0), "N1$ATOD");
    EXPECT_EQ(PinNode(Part("R1"), 0), "N1");
    // The blanks around the name are part of the key. The attribute stays empty for parts moved to
    // an AtoD node and is "TRUE" for parts moved to a DtoA node.
    EXPECT_EQ(Part("U1")->GetAttrValue(CirAttr(" ISDTOA ")), "");
    EXPECT_EQ(instances[1]->GetAttrValue(CirAttr(kAttrName)), "DIGPWR_TEST");
    EXPECT_EQ(PinNode(instances[1], 0), "0");
}

TEST_F(NodeClassesTest, DescriptionNamesEveryNameOfTheNodeAndItsDigitalParts)
{
    Read({"R1 N1 0 1K", "U1 BUF $G_DPWR $G_DGND N1 Q DLY IO_STD"});
    // Passing an existing number to AddNode enters a further name for that node instead of a new
    // node, so N1, N1B and N1C become three entries with one number.
    const int number = run.nodes.entries[static_cast<size_t>(run.FindNodeIndex("N1", 1, -1))].number;
    for (const char* alias : {"N1B", "N1C"}) {
        std::string name = alias;
        ASSERT_EQ(run.AddNode(nullptr, name.data(), nullptr, 1, number, 0, 0, 0), kStatusOk);
    }
    ASSERT_EQ(run.CreateInterfaceElements(), kStatusOk) << FirstMessage();
    // One interface although three entries carry the node.
    ASSERT_EQ(Instances().size(), 2u);
    // The node's first name leads and the others follow in the order they were entered. The parts
    // and the interface node name are the same as for a node with a single name.
    EXPECT_EQ(Instances()[0]->GetAttrValue(CirAttr("JUCTION")), "'N1' (aka 'N1B','N1C')\n'U1'\n'N1$ATOD'");
}

TEST_F(NodeClassesTest, OutputAndInputMeetingAnAnalogPartGetOneDtoAInstance)
{
    // U3 has its output on N2, and that decides the direction: the node gets a DtoA interface
    // although U4 has an input there. N3 has an input only, so it gets an AtoD interface.
    Read({"U3 BUF $G_DPWR $G_DGND IN N2 DLY IO_STD", "U4 INV $G_DPWR $G_DGND N2 OUT DLY IO_STD", "R2 N2 0 1K",
          "R3 N3 0 1K", "U5 BUF $G_DPWR $G_DGND N3 Q DLY IO_STD IO_LEVEL=2"});
    ASSERT_EQ(run.CreateInterfaceElements(), kStatusOk) << FirstMessage();
    const std::vector<CCirRecord*> instances = Instances();
    // DtoA on N2, AtoD on N3, and one power supply for both (same DIGPOWER).
    ASSERT_EQ(instances.size(), 3u);
    EXPECT_EQ(instances[0]->GetAttrValue(CirAttr(kAttrName)), "DTOA_TEST1");
    EXPECT_EQ(instances[0]->GetAttrValue(CirAttr(kAttrParams)), "CAPACITANCE=2e-12 DRVH=50 DRVL=40");
    // The driving side comes first: a DtoA instance has the digital node at pin 0 and the analog
    // node at pin 1, the reverse of an AtoD instance.
    EXPECT_EQ(PinNode(instances[0], 0), "N2$DTOA");
    EXPECT_EQ(PinNode(instances[0], 1), "N2");
    // The supply follows the first interface that needs it, and the second interface adds none.
    // This gives the order DTOA_TEST1, DIGPWR_TEST, ATOD_TEST2.
    EXPECT_EQ(instances[1]->GetAttrValue(CirAttr(kAttrName)), "DIGPWR_TEST");
    EXPECT_EQ(instances[2]->GetAttrValue(CirAttr(kAttrName)), "ATOD_TEST2");
    EXPECT_EQ(PinNode(Part("U3"), 1), "N2$DTOA");
    EXPECT_EQ(PinNode(Part("U4"), 0), "N2$DTOA");
    EXPECT_EQ(Part("U3")->GetAttrValue(CirAttr(" ISDTOA ")), "TRUE");
    // U4 is marked too, though its pin is an input: the mark tells what kind of interface node the
    // part was moved to, not the direction of its pin.
    EXPECT_EQ(Part("U4")->GetAttrValue(CirAttr(" ISDTOA ")), "TRUE");
}

TEST_F(NodeClassesTest, DigitalPinOnGroundGetsAnInterfaceWithoutAnalogPins)
{
    // No analog part is in this circuit. Ground counts as analog by itself, so a digital pin on it
    // still makes the node mixed, and the pin moves to 0$ATOD.
    Read({"U1 BUF $G_DPWR $G_DGND 0 Q DLY IO_STD"});
    ASSERT_EQ(run.CreateInterfaceElements(), kStatusOk) << FirstMessage();
    ASSERT_FALSE(Instances().empty());
    EXPECT_EQ(PinNode(Part("U1"), 0), "0$ATOD");
    EXPECT_EQ(PinNode(Instances()[0], 0), "0");
}

TEST_F(NodeClassesTest, InterfaceFaultsAreReported)
{
    struct Case {
        std::vector<std::string> lines;
        int clearedAttribute;   // POWER NODE (10) or GROUND NODE (11) emptied on U1; 0 none
        const char* message;
    };
    // In the last two cases R1 and U1 make node N1 mixed, and a part that is also called N1 uses
    // that node, once as its first node and once as DGTLNET. The message must name the node as
    // well as the fault.
    const Case cases[] = {
        {{"R1 $D_HI 0 1K"}, 0, "$D_HI can't be connected to an analog device."},
        {{"R1 N1 0 1K", "U1 BUF $G_DPWR $G_DGND N1 Q DLY IO_STD"}, 10, "Missing PWR node in part."},
        {{"R1 N1 0 1K", "U1 BUF $G_DPWR $G_DGND N1 Q DLY IO_STD"}, 11, "Missing GND node in part."},
        {{"R1 N1 0 1K", "U1 BUF $G_DPWR $G_DGND N1 Q DLY IO_STD", "N1 N1 0 5 DINMOD DGTLNET=D1 DIOMOD"}, 0,
         "N device has a digital node where an analog node was expected.\nNode: N1"},
        {{"R1 N1 0 1K", "U1 BUF $G_DPWR $G_DGND N1 Q DLY IO_STD", "N1 A 0 5 DINMOD DGTLNET=N1 DIOMOD"}, 0,
         "N device has an analog node where a digital node was expected.\nNode: N1"},
    };
    for (const Case& test : cases) {
        // A fresh environment and circuit for each case keep one case's messages and nodes out of
        // the next, so the first box belongs to the case at hand. The resolver set in SetUp still
        // serves this circuit.
        MessageEnvironment messages;
        Circuit circuit;
        circuit.Read(test.lines);
        if (test.clearedAttribute)
            circuit.Part("U1")->SetAttrValue(CirAttr(test.clearedAttribute), "");
        EXPECT_EQ(circuit.run.CreateInterfaceElements(), kStatusAlreadyReported) << test.message;
        ASSERT_FALSE(messages.presenter.boxes.empty()) << test.message;
        EXPECT_NE(messages.presenter.boxes[0].text.find(test.message), std::string::npos)
            << messages.presenter.boxes[0].text;
    }
}

TEST_F(NodeClassesTest, InterfaceNodeNameMustLeaveRoomForItsSuffix)
{
    Read({"R1 N1 0 1K", "U1 BUF $G_DPWR $G_DGND N1 Q DLY IO_STD"});
    // 195 characters still take the suffix; one more is refused.
    for (const size_t length : {size_t{195}, size_t{196}}) {
        // The second round runs on the circuit the first has already split. The old messages are
        // cleared, the resistor's node gets the longer name, and U1 is bound to it again, since
        // the first round moved U1 to the $ATOD node.
        env.presenter.boxes.clear();
        const int entry = run.PinNodeEntry(Part("R1"), 0);
        run.nodes.entries[static_cast<size_t>(entry)].SetName(std::string(length, 'L'));
        BindUToAnalogNode(entry);
        const int status = run.CreateInterfaceElements();
        // The suffix "$ATOD" has five characters, so 195 gives a name of 200, the longest accepted
        // here, and 196 would give 201.
        if (length == 195) {
            EXPECT_EQ(status, kStatusOk) << FirstMessage();
            EXPECT_EQ(PinNode(Part("U1"), 0), std::string(195, 'L') + "$ATOD");
        } else {
            EXPECT_EQ(status, kStatusAlreadyReported);
            EXPECT_NE(FirstMessage().find("Label name too long 'LLL"), std::string::npos) << FirstMessage();
        }
    }
}

TEST_F(NodeClassesTest, RenumberingCountsAnalogAndDigitalNodesSeparatelyInTableOrder)
{
    Read({"R1 IN MID 1K", "U1 AND(2) $G_DPWR $G_DGND MID B Y DLY IO_STD", "R2 Y 0 2K", "U2 INV $G_DPWR $G_DGND B C DLY IO_STD"});
    ASSERT_EQ(run.CreateInterfaceElements(), kStatusOk) << FirstMessage();
    ASSERT_EQ(run.RemapDigitalNodes(), kStatusOk) << FirstMessage();
    struct Expected {
        const char* name;
        int nodeClass;
        int number;
    };
    // Each class counts from 1 in table order, so a number names a node only together with its
    // class: IN and B are both 1. The interface nodes were entered last, so MID$ATOD and Y$DTOA
    // follow B and C as 3 and 4.
    const Expected expected[] = {
        {"0", kNodeAnalog, 0},   {"IN", kNodeAnalog, 1},      {"MID", kNodeAnalog, 2},
        {"B", kNodeDigital, 1},  {"Y", kNodeAnalog, 3},       {"C", kNodeDigital, 2},
        {"MID$ATOD", kNodeDigital, 3}, {"Y$DTOA", kNodeDigital, 4},
    };
    for (const Expected& node : expected) {
        const int entry = run.FindNodeIndex(node.name, 1, node.nodeClass);
        ASSERT_GE(entry, 0) << node.name;
        EXPECT_EQ(run.nodes.entries[static_cast<size_t>(entry)].number, node.number) << node.name;
        if (node.number != 0) {   // ground is found whatever class is asked
            // Taking the class from 1 gives the other class, which works because analog is 0 and
            // digital is 1. A node must not be found under the class it does not have.
            EXPECT_EQ(run.FindNodeIndex(node.name, 1, 1 - node.nodeClass), -1) << node.name;
        }
    }
    // Ground is left out of the total: IN, MID and Y make 3. The supply nodes on the interface
    // instances' pins take no number of their own either.
    EXPECT_EQ(run.analogNodeTotal, 3);
    EXPECT_EQ(run.AnalogNodeCount(), 3);
    EXPECT_EQ(run.digitalNodeTotal, 4);
    // The names the expressions bind to follow the classes.
    EXPECT_EQ(run.FindNodeNumber("MID", 1, 0), 2);
    EXPECT_EQ(run.FindNodeNumber("MID$ATOD", 1, 1), 3);
    EXPECT_EQ(run.GetNodeName(4, 1, 1), "Y$DTOA");
}

TEST_F(NodeClassesTest, AllAnalogSwitchAndPowerNodeNumbers)
{
    // The pins enter $D_HI, Q, $D_LO and R in this order, and all four are digital, so they are
    // numbered 1 to 4. That puts the high node at 1 and the low node at 3; no part uses an X node,
    // which is shown by -1.
    Read({"U1 BUF $D_HI $G_DGND $D_HI Q DLY IO_STD", "U2 BUF $G_DPWR $G_DGND $D_LO R DLY IO_STD"});
    ASSERT_EQ(run.RemapDigitalNodes(), kStatusOk);
    EXPECT_EQ(run.digitalHiNode, 1);
    EXPECT_EQ(run.digitalLoNode, 3);
    EXPECT_EQ(run.digitalXNode, -1);

    // A renumbering keeps the class of an entry that already has one, so the classes of the first
    // pass must be cleared before the all-analog pass can show its effect. All four nodes then
    // count as analog.
    for (size_t i = 0; i < run.nodes.entries.size(); ++i)
        run.nodes.entries[i].nodeClass = kNodeUnclassified;
    ASSERT_EQ(run.RemapNodeClasses(true), kStatusOk);
    EXPECT_EQ(run.digitalNodeTotal, 0);
    EXPECT_EQ(run.analogNodeTotal, 4);
}

TEST(ParamListHasName, MatchesWholeWordsAfterBlankOrColon)
{
    // A match needs a border on both sides. DRVHX fails because the name goes on after DRVH, and
    // XDRVH because DRVH follows a letter; '=' and ';' both end a name.
    EXPECT_EQ(ParamListHasName("PARAMS: CAPACITANCE=0 DRVH=1", "DRVH"), 1);
    EXPECT_EQ(ParamListHasName("PARAMS:CAPACITANCE=0", "CAPACITANCE"), 1);
    EXPECT_EQ(ParamListHasName("PARAMS: DRVHX=1", "DRVH"), 0);
    EXPECT_EQ(ParamListHasName("PARAMS: XDRVH=1", "DRVH"), 0);
    EXPECT_EQ(ParamListHasName("PARAMS: DRVL;", "DRVL"), 1);
}

TEST(InterfaceNodeNames, SuffixFollowsDirection)
{
    EXPECT_EQ(MakeInterfaceNodeName(12, kInterfaceAtoD), "12$ATOD");
    EXPECT_EQ(MakeInterfaceNodeName(7, kInterfaceDtoA), "7$DTOA");
    // Six characters and the terminator fill seven of the eight bytes, while the suffix would need
    // five more: 6 + 5 + 1 = 12. The size passed in is that of the whole buffer, terminator
    // included.
    char small[8] = "123456";
    AppendInterfaceSuffix(small, sizeof small, kInterfaceAtoD);
    EXPECT_STREQ(small, "123456");   // no room: unchanged rather than cut
}

} // namespace

namespace {

TEST(InterfaceModels, TheDigitalPartsUioModelNamesTheInterfaceAndItsSupply)
{
    MessageEnvironment env;
    // With no resolver set, the model has to come from the part's own I/O model in the run, here
    // the UIO statement named IO_T.
    const InterfaceModelResolver previous = SetInterfaceModelResolver(nullptr);
    Circuit circuit;
    // The circuit's own models are entered with its definitions.
    CModelOrigin origin;
    // The I/O level picks the numbered name: U1 at the run's level 1 takes ATOD1, which is ATOD_A,
    // and U2 with IO_LEVEL=2 takes ATOD2, which is ATOD_B. INLD=3P becomes the capacitance 3e-12.
    ASSERT_EQ(circuit.run.AddModelStatement(0,
                                            ".MODEL IO_T UIO (INLD=3P OUTLD=4P DRVH=70 DRVL=60 ATOD1=ATOD_A "
                                            "DTOA1=DTOA_A ATOD2=ATOD_B DIGPOWER=PWR_A)",
                                            origin, 0),
              kStatusOk);
    circuit.Read({"R1 N1 0 1K", "U1 BUF $G_DPWR $G_DGND N1 Q DLY IO_T", "U2 BUF $G_DPWR $G_DGND N2 Q2 DLY IO_T IO_LEVEL=2",
                  "R2 N2 0 1K"});
    // EXPECT lets the test go on after a failure here, so the resolver is still put back two
    // statements later.
    EXPECT_EQ(circuit.run.CreateInterfaceElements(), kStatusOk)
        << (env.presenter.boxes.empty() ? "" : env.presenter.boxes[0].text);
    SetInterfaceModelResolver(previous);
    const std::vector<CCirRecord*> instances = circuit.Instances();
    ASSERT_EQ(instances.size(), 3u);
    EXPECT_EQ(instances[0]->GetAttrValue(CirAttr(kAttrName)), "ATOD_A");
    EXPECT_EQ(instances[0]->GetAttrValue(CirAttr(kAttrParams)), "CAPACITANCE=3e-12 DRVH=70 DRVL=60");
    EXPECT_EQ(instances[1]->GetAttrValue(CirAttr(kAttrName)), "PWR_A");
    EXPECT_EQ(instances[2]->GetAttrValue(CirAttr(kAttrName)), "ATOD_B");
    // Both parts share the one complete model, which lives as long as the run.
    EXPECT_EQ(circuit.run.modelLists[kModelUio].size(), 1u);
}

} // namespace

TEST_F(NodeClassesTest, InstancePinsOnNodesNoDeviceTouchesJoinGround)
{
    // X1's second pin is on a node of its own: no device pin gives it a class.
    Read({"R1 A 0 1K", "X1 A LOOSE SUB"});
    ASSERT_EQ(run.RemapDigitalNodes(), kStatusOk) << FirstMessage();
    const int loose = run.nodes.FindName("LOOSE");
    const int a = run.nodes.FindName("A");
    ASSERT_GE(loose, 0);
    ASSERT_GE(a, 0);
    EXPECT_EQ(run.nodes.entries[static_cast<size_t>(loose)].nodeClass, kNodeAnalog);
    // Joining ground means number 0 in the analog class. LOOSE therefore takes no number away from
    // A, which is 1, and the total stays 1.
    EXPECT_EQ(run.nodes.entries[static_cast<size_t>(loose)].number, 0);
    EXPECT_EQ(run.nodes.entries[static_cast<size_t>(a)].number, 1);
    EXPECT_EQ(run.analogNodeTotal, 1);

    // Without the call the node keeps no class.
    for (CCirRecord* instance : Instances())
        instance->disabled = 1;
    // The second pass has to start from an unclassified table. LOOSE now has number 0, the same as
    // ground, so it is given back a number of its own; otherwise it would be treated as a name of
    // ground.
    for (size_t i = 0; i < run.nodes.entries.size(); ++i)
        run.nodes.entries[i].nodeClass = kNodeUnclassified;
    run.nodes.entries[static_cast<size_t>(loose)].number = 2;
    run.nodes.entries[static_cast<size_t>(a)].number = 1;
    ASSERT_EQ(run.RemapDigitalNodes(), kStatusOk) << FirstMessage();
    EXPECT_EQ(run.nodes.entries[static_cast<size_t>(loose)].nodeClass, kNodeUnclassified);
}

// An entry classified before the renumbering keeps its class and loses its number, and is still a
// name of its old node: a digital power name among them, before or after the node's first
// unclassified entry in the table. A device's node numbered above the table's highest is counted.
TEST_F(NodeClassesTest, EntriesClassifiedBeforeKeepTheirClassAndNameTheirNode)
{
    // Enters a name and returns its entry's index. With -1 it becomes a node of its own; with a
    // number it becomes a further name of that node. EXPECT is used because ASSERT can't stand in
    // a function that returns a value.
    const auto enter = [&](const char* name, int number) {
        std::string text = name;
        int index = -1;
        EXPECT_EQ(run.AddNode(nullptr, text.data(), &index, 1, number, 0, 0, 0), kStatusOk) << name;
        return index;
    };
    const int hi = enter("$D_HI", -1);
    Read({"U1 BUF $G_DPWR $G_DGND IN Q DLY IO_STD", "R1 A 0 1K"});
    const int q = run.nodes.FindName("Q");
    const int a = run.nodes.FindName("A");
    // The test depends on this order: $D_HI must stand before Q in the table, and $D_LO, entered
    // below, after it.
    ASSERT_GT(q, hi);
    ASSERT_GE(a, 0);
    const int32_t qNumber = run.nodes.entries[static_cast<size_t>(q)].number;
    const int lo = enter("$D_LO", qNumber);
    const int late = enter("LATE", run.nodes.entries[static_cast<size_t>(a)].number);
    for (const int entry : {hi, lo})
        run.nodes.entries[static_cast<size_t>(entry)].nodeClass = kNodeDigital;
    run.nodes.entries[static_cast<size_t>(hi)].number = qNumber;
    run.nodes.entries[static_cast<size_t>(late)].nodeClass = kNodeAnalog;
    // Both numbers are set past highestNumber without raising it, so A and LATE share a node that
    // lies beyond the range the table knows of. Sizing by highestNumber alone would miss it.
    run.nodes.entries[static_cast<size_t>(a)].number = run.nodes.highestNumber + 7;
    run.nodes.entries[static_cast<size_t>(late)].number = run.nodes.highestNumber + 7;

    ASSERT_EQ(run.RemapDigitalNodes(), kStatusOk) << FirstMessage();
    const CNodeEntry& qEntry = run.nodes.entries[static_cast<size_t>(q)];
    EXPECT_EQ(qEntry.nodeClass, kNodeDigital);
    EXPECT_GE(qEntry.number, 1);
    // Both power names were entries of Q's old node, so both must give Q's new number, even though
    // their own entries end with number 0.
    EXPECT_EQ(run.digitalHiNode, qEntry.number);
    EXPECT_EQ(run.digitalLoNode, qEntry.number);
    EXPECT_EQ(run.digitalXNode, -1);
    for (const int entry : {hi, lo, late}) {
        EXPECT_EQ(run.nodes.entries[static_cast<size_t>(entry)].number, 0) << entry;
        EXPECT_EQ(run.nodes.entries[static_cast<size_t>(entry)].nodeClass, entry == late ? kNodeAnalog : kNodeDigital) << entry;
    }
    const CNodeEntry& aEntry = run.nodes.entries[static_cast<size_t>(a)];
    EXPECT_EQ(aEntry.nodeClass, kNodeAnalog);
    EXPECT_GE(aEntry.number, 1);
    EXPECT_LE(aEntry.number, run.analogNodeTotal);
    // The new number must lead back to A and not to LATE, which was a name of the same node but
    // has lost its number.
    EXPECT_EQ(run.GetNodeName(aEntry.number, 1, kNodeAnalog, 0), "A");
}

TEST_F(NodeClassesTest, NameTablesHoldEachNodesFirstNameAndTheCircuitLevelsOthersOnly)
{
    // The entries as a hierarchy leaves them classified: X1.A and X1.X2.A are calls' pins, further
    // names of IN and X1.MID; OUT is a further name of IN on the circuit's own level.
    struct Entered {
        const char* name;
        int level;
        int number;
        int nodeClass;
    };
    const Entered entered[] = {
        {"IN", 1, 1, kNodeAnalog},     {"X1.A", 2, 1, kNodeAnalog}, {"X1.MID", 2, 2, kNodeAnalog},
        {"X1.X2.A", 3, 2, kNodeAnalog}, {"OUT", 1, 1, kNodeAnalog},  {"X1.D", 2, 1, kNodeDigital},
    };
    for (const Entered& node : entered) {
        std::string name = node.name;
        int index = -1;
        ASSERT_EQ(run.AddNode(nullptr, name.data(), &index, 1, node.number, 0, 0, 0), kStatusOk);
        // AddNode is given level 1 for each name, so the level and class that a hierarchy would
        // have left are written into the entry afterwards.
        run.nodes.entries[static_cast<size_t>(index)].level = node.level;
        run.nodes.entries[static_cast<size_t>(index)].nodeClass = node.nodeClass;
    }
    run.nodes.entries[0].nodeClass = kNodeAnalog;
    // No renumbering runs in this test, so the totals it would leave are set by hand: analog nodes
    // 1 and 2, and digital node 1.
    run.analogNodeTotal = 2;
    run.digitalNodeTotal = 1;
    run.SyncNodeNameTables();

    std::vector<std::string> names;
    for (const CRunNode& node : run.nameTables.nodeTable)
        names.push_back(node.name.str());
    // X1.A and X1.X2.A are dropped as further names below the circuit's level. OUT is a further
    // name too but stays, being on level 1. X1.MID stays as the first name of node 2 despite its
    // level.
    EXPECT_EQ(names, (std::vector<std::string>{"0", "IN", "X1.MID", "OUT", "X1.D"}));
    // The place of number n is n - 1, and the value is a position in nodeTable: analog 1 and 2 are
    // at 1 (IN) and 2 (X1.MID), and digital 1 is at 4 (X1.D).
    EXPECT_EQ(run.nameTables.analogNodes, (std::vector<int>{1, 2}));
    EXPECT_EQ(run.nameTables.digitalNodes, (std::vector<int>{4}));
    EXPECT_EQ(run.nameTables.nodeTable[2].level, 2);
    EXPECT_EQ(run.GetNodeName(2, 1, 0), "X1.MID");
    EXPECT_EQ(run.GetNodeName(1, 1, 1), "X1.D");
    // The pins are found by their whole names all the same, each as the node it is on.
    EXPECT_EQ(run.FindNodeNumber("X1.A", 1, 0), 1);
    EXPECT_EQ(run.FindNodeNumber("X1.X2.A", 1, 0), 2);
    EXPECT_EQ(run.FindNodeNumber("OUT", 1, 0), 1);
    EXPECT_EQ(run.FindNodeNumber("X1.D", 1, 1), 1);
    EXPECT_EQ(run.FindNodeNumber("X1.NONE", 1, 0), -1);

    // Synced again (a second generation), the tables hold the same and nothing twice.
    run.SyncNodeNameTables();
    // A sync has to replace the tables' contents; appending would double the five names.
    EXPECT_EQ(run.nameTables.nodeTable.size(), names.size());
}

TEST(NodeGroups, ListTheEntriesOfEveryNumberInTableOrderInOneArray)
{
    CThread run;
    ASSERT_EQ(run.InitLevels(), kStatusOk);
    int entry = -1;
    for (const char* name : {"A", "B", "C", "D"}) {
        std::string text = name;
        ASSERT_EQ(run.AddNode(nullptr, text.data(), &entry, 1, -1, 0, 0, 0), kStatusOk);
    }
    // Numbers 2 and 3 have no entry, number 1 two; entry 4 has no number.
    const int numbers[] = {0, 1, 4, 1, -1};
    // The four names and ground, which has entry 0 without being entered here.
    ASSERT_EQ(run.nodes.count, 5);
    for (size_t i = 0; i < std::size(numbers); ++i)
        run.nodes.entries[i].number = numbers[i];
    CNodeGroups groups;
    ASSERT_EQ(groups.Build(run), 1);
    // One list for each number from 0 to the highest in use: 4 gives five lists. The empty ones
    // are counted, and the entry numbered -1 is in none of them.
    ASSERT_EQ(groups.Count(), 5u);
    const std::vector<std::vector<int32_t>> expected = {{0}, {1, 3}, {}, {}, {2}};
    for (size_t number = 0; number < expected.size(); ++number) {
        const CNodeGroups::CList of = groups.Of(number);
        EXPECT_EQ(std::vector<int32_t>(of.begin(), of.end()), expected[number]) << number;
        // The lists follow one another: no list has room of its own.
        if (number > 0) {
            // This holds for empty lists too: those of 2 and 3 begin and end where the list of 4
            // begins, so a list's end can be taken from the start of the next.
            EXPECT_EQ(groups.Of(number - 1).end(), of.begin()) << number;
        }
    }
}
