// Rewiring of small hand-built schematics: wires split where pins, texts and wire ends touch their
// middles, collinear wires joined where nothing else connects, crossings left apart, diagonal and
// bus wires, negative coordinates, and the nets that numbering finds afterwards.
#include "../support/recording_presenter.h"
#include "circuit/rewiring.h"

#include "circuit/circuit_doc.h"
#include "cirdata/object_file_data.h"
#include "components/comp_def.h"
#include "cirdata/circuit_records.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "netlist/schematic_macros.h"
#include "support/status_codes.h"
#include "../common/schematic_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The definition a placed component has.
const CCompDef& Definition()
{
    static const CCompDef definition = [] {
        CCompDef made;
        made.name = "Resistor";
        made.compKind = kResistor;
        return made;
    }();
    return definition;
}

// A wire as its two ends in pixels, x1, y1, x2, y2.
using Ends = std::vector<int>;

class Rewiring : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.documentKind = kDocSchematic;
        run.Circuit().sections.resize(1);
        run.Circuit().sections[0].pages.resize(2);
    }

    // A component whose pins lie on the points given (pixels).
    CCirRecord* Part(std::vector<CPixelPoint> pins, int page = 0)
    {
        CCirRecord* part = run.CreateObjectOfSize(kObjComponent);
        part->compKind = kResistor;
        part->compDef = &Definition();
        part->page = page;
        for (const CPixelPoint& pin : pins)
            part->EditPinPoints().push_back(pin);
        return part;
    }
    CCirRecord* Wire(int x1, int y1, int x2, int y2, int page = 0)
    {
        CCirRecord* wire = run.CreateObjectOfSize(kObjWire);
        wire->page = page;
        wire->EditPinPoints() = {{x1, y1}, {x2, y2}};
        return wire;
    }
    CCirRecord* Bus(CPixelPoint end, std::vector<CPixelPoint> pins)
    {
        CCirRecord* bus = run.CreateObjectOfSize(kObjBus);
        bus->EditBusData().anchor = end;
        for (const CPixelPoint& pin : pins) {
            bus->EditBusData().members.push_back("D" + std::to_string(bus->PinPoints().size()));
            bus->EditPinPoints().push_back(pin);
        }
        return bus;
    }
    CCirText* NodeName(const char* text, int x, int y, int page = 0)
    {
        CCirText* name = run.CreateText();
        name->text = text;
        name->flags = kTextNamesNode;
        name->x = x;
        name->y = y;
        name->page = page;
        return name;
    }

    // The wires of the circuit, sorted.
    std::vector<Ends> Wires()
    {
        std::vector<Ends> wires;
        for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (object->kind == kObjWire)
                wires.push_back({object->PinPoints()[0].x, object->PinPoints()[0].y,
                                 object->PinPoints()[1].x, object->PinPoints()[1].y});
        }
        std::sort(wires.begin(), wires.end());
        return wires;
    }
    std::vector<const CCirRecord*> WireRecords()
    {
        std::vector<const CCirRecord*> wires;
        for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next)
            if (ObjectOfNode(node)->kind == kObjWire)
                wires.push_back(ObjectOfNode(node));
        return wires;
    }

    int Rewire(bool walk = false) { return ::Rewire(run, nullptr, walk); }
    int Number()
    {
        return NumberSectionNodes(run.Circuit().objectList, run.Circuit().gridTextList, run.Circuit().sections[0], 0, 1);
    }

    CThread run;
};

TEST_F(Rewiring, APinInTheMiddleSplitsTheWireIntoTwoOfTheSameKind)
{
    CCirRecord* wire = Wire(0, 0, 80, 0);
    wire->EditNodeArray().assign(1, 7);
    wire->disabled = 1;
    auto data = std::make_shared<CObjectFileData>();
    data->keptKeys.push_back({3, "Width=2"});
    data->keptKeys.push_back({4, "Color=#FF0000"});
    wire->EditFileData() = data;
    Part({{40, 0}, {40, 48}});
    ASSERT_EQ(Rewire(), kStatusOk);
    EXPECT_EQ(Wires(), (std::vector<Ends>{{0, 0, 40, 0}, {40, 0, 80, 0}}));
    for (const CCirRecord* piece : WireRecords()) {
        EXPECT_EQ(piece->NodeArray(), (std::vector<int32_t>{7}));
        EXPECT_EQ(piece->disabled, 1);
        EXPECT_EQ(piece->page, 0);
        ASSERT_TRUE(piece->FileData());
        EXPECT_EQ(piece->FileData()->keptKeys.size(), 2u); // width and colour as the file gave them
        EXPECT_EQ(piece->FileData()->keptKeys[1].line, "Color=#FF0000");
    }
}

struct CJoinCase {
    const char* what;
    std::vector<Ends> before;
    std::vector<CPixelPoint> pins; // one two-pin part per pair, a one-pin part for the last odd one
    bool walk;
    std::vector<Ends> after;
};

class RewiringCases : public Rewiring, public ::testing::WithParamInterface<CJoinCase> { };

TEST_P(RewiringCases, SplitsAndJoinsAsTheConnectionsSay)
{
    const CJoinCase& c = GetParam();
    for (const Ends& w : c.before)
        Wire(w[0], w[1], w[2], w[3]);
    for (size_t i = 0; i < c.pins.size(); i += 2)
        if (i + 1 < c.pins.size())
            Part({c.pins[i], c.pins[i + 1]});
        else
            Part({c.pins[i]});
    ASSERT_EQ(Rewire(c.walk), kStatusOk);
    std::vector<Ends> expected = c.after;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Wires(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RewiringCases,
    ::testing::Values(
        CJoinCase{"meeting", {{0, 0, 40, 0}, {40, 0, 80, 0}}, {}, false, {{0, 0, 80, 0}}},
        CJoinCase{"meeting_backwards", {{80, 0, 40, 0}, {40, 0, 0, 0}}, {}, false, {{0, 0, 80, 0}}},
        // A third wire ending on the point makes it a junction: a T.
        CJoinCase{"t_junction",
                  {{0, 0, 40, 0}, {40, 0, 80, 0}, {40, 0, 40, 40}},
                  {},
                  false,
                  {{0, 0, 40, 0}, {40, 0, 40, 40}, {40, 0, 80, 0}}},
        // A wire ending on another's middle splits it, and the pieces stay apart.
        CJoinCase{"t_on_a_middle",
                  {{0, 0, 80, 0}, {40, 40, 40, 0}},
                  {},
                  false,
                  {{0, 0, 40, 0}, {40, 0, 40, 40}, {40, 0, 80, 0}}},
        CJoinCase{"pin_at_the_meeting",
                  {{0, 0, 40, 0}, {40, 0, 80, 0}},
                  {{40, 0}},
                  false,
                  {{0, 0, 40, 0}, {40, 0, 80, 0}}},
        CJoinCase{"overlap", {{0, 0, 60, 0}, {40, 0, 100, 0}}, {}, false, {{0, 0, 100, 0}}},
        CJoinCase{"overlap_vertical",
                  {{8, 0, 8, 60}, {8, 100, 8, 40}},
                  {},
                  false,
                  {{8, 0, 8, 100}}},
        CJoinCase{"one_inside_another",
                  {{0, 0, 100, 0}, {24, 0, 48, 0}},
                  {},
                  false,
                  {{0, 0, 100, 0}}},
        CJoinCase{"chain_of_four",
                  {{0, 0, 8, 0}, {24, 0, 32, 0}, {8, 0, 16, 0}, {16, 0, 24, 0}},
                  {},
                  false,
                  {{0, 0, 32, 0}}},
        // Crossing middles are no connection; walking along every wire they become one.
        CJoinCase{"crossing",
                  {{0, 40, 80, 40}, {40, 0, 40, 80}},
                  {},
                  false,
                  {{0, 40, 80, 40}, {40, 0, 40, 80}}},
        CJoinCase{"crossing_walked",
                  {{0, 40, 80, 40}, {40, 0, 40, 80}},
                  {},
                  true,
                  {{0, 40, 40, 40}, {40, 0, 40, 40}, {40, 40, 40, 80}, {40, 40, 80, 40}}},
        // Walking cuts at every grid point and joins again where nothing else is.
        CJoinCase{"walked_without_connections",
                  {{0, 0, 80, 0}, {80, 0, 80, 80}},
                  {},
                  true,
                  {{0, 0, 80, 0}, {80, 0, 80, 80}}},
        CJoinCase{"walked_parallel_overlap",
                  {{0, 0, 48, 0}, {16, 0, 80, 0}},
                  {},
                  true,
                  {{0, 0, 80, 0}}},
        CJoinCase{"zero_length", {{16, 16, 16, 16}, {0, 0, 40, 0}}, {}, false, {{0, 0, 40, 0}}},
        // Diagonal wires are never split or joined.
        CJoinCase{"diagonal_pin", {{0, 0, 80, 80}}, {{40, 40}}, true, {{0, 0, 80, 80}}},
        CJoinCase{"diagonal_meeting",
                  {{0, 0, 40, 40}, {40, 40, 80, 80}},
                  {},
                  false,
                  {{0, 0, 40, 40}, {40, 40, 80, 80}}},
        // Nothing is addressed below the coordinates' start.
        CJoinCase{"negative_pin",
                  {{-80, -16, 0, -16}},
                  {{-40, -16}, {-40, 32}},
                  false,
                  {{-80, -16, -40, -16}, {-40, -16, 0, -16}}},
        CJoinCase{"negative_meeting",
                  {{-8, -96, -8, -48}, {-8, -48, -8, 8}},
                  {},
                  false,
                  {{-8, -96, -8, 8}}},
        // Far coordinates cost nothing more.
        CJoinCase{"far_meeting",
                  {{2000000000, 8, 2000000000, 40}, {2000000000, 40, 2000000000, 2000000000}},
                  {},
                  false,
                  {{2000000000, 8, 2000000000, 2000000000}}},
        CJoinCase{
            "negative_crossing_walked",
            {{-40, -8, 40, -8}, {-16, -40, -16, 40}},
            {},
            true,
            {{-40, -8, -16, -8}, {-16, -40, -16, -8}, {-16, -8, -16, 40}, {-16, -8, 40, -8}}}),
    [](const ::testing::TestParamInfo<CJoinCase>& info) { return std::string(info.param.what); });

TEST_F(Rewiring, ANodeNameTextConnectsWhereItStands)
{
    Wire(0, 0, 80, 0);
    Wire(0, 16, 80, 16, 1);
    NodeName("MID", 40, 0);
    NodeName("OFF", 40, 16, 1);
    run.Circuit().sections[0].pages[1].switchedOff = true; // a text on a page switched off connects nothing
    ASSERT_EQ(Rewire(), kStatusOk);
    EXPECT_EQ(Wires(), (std::vector<Ends>{{0, 0, 40, 0}, {0, 16, 80, 16}, {40, 0, 80, 0}}));
}

TEST_F(Rewiring, WiresOfOtherPagesAndSectionsAreLeftAlone)
{
    Wire(0, 0, 40, 0);
    Wire(40, 0, 80, 0, 1);
    Part({{24, 0}}, 1);
    ASSERT_EQ(Rewire(), kStatusOk);
    EXPECT_EQ(Wires(), (std::vector<Ends>{{0, 0, 40, 0}, {40, 0, 80, 0}}));
}

TEST_F(Rewiring, ABusWireSplitsOnlyWhereAWireEndsOnIt)
{
    // A bus wire from the bus end at (0,0) to (80,0).
    Bus({0, 0}, {{16, 16}});
    CCirRecord* busWire = Wire(0, 0, 80, 0);
    Part({{40, 0}, {40, -48}}); // a pin on it: no split
    ASSERT_EQ(Rewire(), kStatusOk);
    EXPECT_NE(busWire->BusData().number, 0);
    EXPECT_EQ(Wires(), (std::vector<Ends>{{0, 0, 80, 0}}));
    // A wire crossing it, walked: the crossing wire is cut at the bus wire and joined again.
    Wire(24, -40, 24, 40);
    ASSERT_EQ(Rewire(true), kStatusOk);
    EXPECT_EQ(Wires(), (std::vector<Ends>{{0, 0, 80, 0}, {24, -40, 24, 40}}));
    // A wire ending on it cuts it.
    Wire(56, 0, 56, 40);
    ASSERT_EQ(Rewire(), kStatusOk);
    EXPECT_EQ(
        Wires(),
        (std::vector<Ends>{{0, 0, 56, 0}, {24, -40, 24, 40}, {56, 0, 56, 40}, {56, 0, 80, 0}}));
}

TEST_F(Rewiring, ABusPinSplitsTheOrdinaryWireThroughIt)
{
    Bus({40, 0}, {{40, 32}});
    Wire(0, 32, 80, 32); // an ordinary wire through the bus pin
    ASSERT_EQ(Rewire(), kStatusOk);
    EXPECT_EQ(Wires(), (std::vector<Ends>{{0, 32, 40, 32}, {40, 32, 80, 32}}));
}

TEST_F(Rewiring, AfterRewiringAPinOnAWireMiddleIsOnItsNet)
{
    // r1 from (0,0) to (48,0); a wire on to (128,0); r2 hangs from the wire's middle (80,0).
    CCirRecord* r1 = Part({{0, 0}, {48, 0}});
    Wire(48, 0, 128, 0);
    CCirRecord* r2 = Part({{80, 0}, {80, 48}});
    CCirRecord* r3 = Part({{128, 0}, {128, 48}});
    ASSERT_EQ(Number(), kStatusOk);
    EXPECT_NE(r2->NodeArray()[0], r1->NodeArray()[1]); // numbering alone connects wire ends only
    ASSERT_EQ(Rewire(), kStatusOk);
    ASSERT_EQ(Number(), kStatusOk);
    EXPECT_EQ(r2->NodeArray()[0], r1->NodeArray()[1]);
    EXPECT_EQ(r3->NodeArray()[0], r1->NodeArray()[1]);
}

TEST_F(Rewiring, AWalkingRequestIsRunOnceAndCleared)
{
    Wire(0, 0, 80, 0);
    Wire(40, -40, 40, 40);
    run.rewiringRequest = kRewireWalking;
    ASSERT_EQ(RewireIfRequested(run), kStatusOk);
    EXPECT_EQ(run.rewiringRequest, kRewireNone);
    EXPECT_EQ(Wires().size(), 4u);
}

TEST_F(Rewiring, ATextCircuitIsNotRewired)
{
    run.documentKind = 2;
    Wire(0, 0, 40, 0);
    Wire(40, 0, 80, 0);
    ASSERT_EQ(Rewire(), kStatusOk);
    EXPECT_EQ(Wires().size(), 2u);
}

TEST_F(Rewiring, TheJunctionTestCountsTheConnectionsOfTheCell)
{
    Wire(0, 0, 40, 0);
    Wire(40, 0, 80, 0);
    Bus({40, 0}, {{40, 32}});
    CRewirePass pass(run);
    pass.BuildWireIndex();
    pass.BuildConnectionMap();
    // Two wire ends and a bus end: a junction for bus wires, none for ordinary ones.
    EXPECT_TRUE(pass.IsNotJunction(40, 0, 0, 0, false));
    EXPECT_FALSE(pass.IsNotJunction(40, 0, 0, 0, true));
    EXPECT_TRUE(pass.IsNotJunction(40, 0, 0, 1, true)); // another page
    EXPECT_TRUE(pass.IsNotJunction(-40, -8, 0, 0, false));
}

TEST_F(Rewiring, AComponentWithoutADefinitionConnectsNothing)
{
    Wire(0, 0, 80, 0);
    Part({{40, 0}})->compDef = nullptr;
    ASSERT_EQ(Rewire(), kStatusOk);
    EXPECT_EQ(Wires(), (std::vector<Ends>{{0, 0, 80, 0}}));
}

TEST_F(Rewiring, RewiringAtAComponentSplitsAtItsPinsOnly)
{
    Wire(0, 0, 40, 0);
    Wire(40, 0, 80, 0);
    Wire(0, 24, 80, 24);
    CCirRecord* part = Part({{16, 0}, {16, 48}});
    Part({{56, 24}}); // another component's pin: not this pass's business
    ASSERT_EQ(::Rewire(run, part, false), kStatusOk);
    EXPECT_EQ(Wires(),
              (std::vector<Ends>{{0, 0, 16, 0}, {0, 24, 80, 24}, {16, 0, 40, 0}, {40, 0, 80, 0}}));
}

TEST_F(Rewiring, RewiringAtAWireAlsoSplitsAtEverythingElseAndJoins)
{
    CCirRecord* wire = Wire(80, 0, 40, 0);
    Wire(0, 0, 40, 0);
    Wire(0, 24, 80, 24);
    Part({{56, 24}, {56, 72}});
    ASSERT_EQ(::Rewire(run, wire, false), kStatusOk);
    EXPECT_EQ(Wires(), (std::vector<Ends>{{0, 0, 80, 0}, {0, 24, 56, 24}, {56, 24, 80, 24}}));
}

// The window side of the pass: the status text it shows and the busy count.
class RecordingWindows : public CGenerationWindows {
public:
    std::string StatusText() override { return "Ready"; }
    void ShowStatusText(const std::string& text) override { shown.push_back(text); }
    void ChangeBusy(int delta) override
    {
        busy += delta;
        busiest = std::max(busiest, busy);
    }
    void ClearViewElementRefs(CThread*) override { }
    int CheckSmoothingFraction(CThread*) override { return 0; }
    void RenameComponents(CThread*) override { }
    void UpdateComputedAttributes(CThread*) override { }
    std::vector<std::string> shown;
    int busy = 0;
    int busiest = 0;
};

TEST_F(Rewiring, APassShowsItsStatusTextAndGivesTheOldOneBack)
{
    RecordingWindows windows;
    CGenerationWindows* previous = SetGenerationWindows(&windows);
    Wire(0, 0, 40, 0);
    const int status = Rewire();
    SetGenerationWindows(previous);
    EXPECT_EQ(status, kStatusOk);
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"Rewiring.", "Ready"}));
    EXPECT_EQ(windows.busiest, 1);
    EXPECT_EQ(windows.busy, 0);
}

// A run whose next new objects cannot be made.
class ShortOfMemoryRun : public CThread {
public:
    CCirRecord* CreateObjectOfSize(int kind) override
    {
        return failing ? nullptr : CThread::CreateObjectOfSize(kind);
    }
    bool failing = false;
};

TEST(RewiringShortOfMemory, ASplitThatCannotMakeItsPieceStopsWithTheMessage)
{
    testdoubles::MessageEnvironment env;
    ShortOfMemoryRun run;
    run.documentKind = kDocSchematic;
    run.Circuit().sections.resize(1);
    run.Circuit().sections[0].pages.resize(1);
    CCirRecord* wire = run.CreateObjectOfSize(kObjWire);
    wire->EditPinPoints() = {{0, 0}, {80, 0}};
    CCirRecord* part = run.CreateObjectOfSize(kObjComponent);
    part->compKind = kResistor;
    part->compDef = &Definition();
    part->EditPinPoints() = {{40, 0}, {40, 48}};
    run.failing = true;
    EXPECT_EQ(Rewire(run, nullptr, false), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_NE(env.presenter.boxes[0].text.find("Insufficient memory."), std::string::npos)
        << env.presenter.boxes[0].text;
    // The wire is as it was: nothing was cut without its piece.
    EXPECT_EQ(wire->PinPoints()[0].x, 0);
    EXPECT_EQ(wire->PinPoints()[1].x, 80);
}

} // namespace
