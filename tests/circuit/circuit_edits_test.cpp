// The edit operations on a small schematic written here: each edit changes the saved file, Undo
// gives back the file byte for byte and Redo the edited one; what changed is named by object ids;
// two observers hear every change and one destroyed on the way hears nothing more; failures
// (an unknown id, memory running out in the snapshot) leave the file and the history as they were;
// and the history's depth follows the circuit's object count.
#include "circuit/circuit_edits.h"
#include "circuit/selection_edits.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"
#include "platform/draw_styles.h"
#include "components/comp_def.h"
#include "netlist/run_object.h"
#include "support/allocation.h"
#include "support/list_records.h"
#include "support/status_codes.h"
#include "support/undo_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two resistors joined by a wire and a grid text on one schematic page.
constexpr const char* kSchematic = R"([Main]
FileType=CIR
Version=11.01
Program=Ondrix

[CompDef]
Name=Resistor
Definition=Resistor
Shape=Resistor
Mask=6144
Label Offset=0,0,0,0
PinCnt=2
Pin="Plus",0,0
Pin="Minus",6,0

[Comp]
Name=Resistor
Px=96,104

[Attr]
ON=-28,4,PART
V=R1
Style=8192

[Attr]
ON=-28,18,RESISTANCE
V=1K
Style=8192

[Comp]
Name=Resistor
Px=200,104
Rot=1

[Attr]
ON=16,-12,PART
V=R2
Style=8192

[Attr]
ON=16,0,RESISTANCE
V=2K
Style=8192

[Wire]
Pxs=144,104,200,104

[Grid Text]
Text="IN"
Px=96,104
GridSnap=True
)";

// Records every change it hears into a log the test keeps; it stands for a window.
class Watcher : public CDocObserver {
public:
    explicit Watcher(std::vector<CDocChange>& into) : log(into) {}
    void OnDocChange(CDoc&, const CDocChange& change) override { log.push_back(change); }
    bool ShowsDocument() const override { return true; }
    std::vector<CDocChange>& log;
};

class CircuitEdits : public ::testing::Test {
public:
    void SetUp() override
    {
        const std::string path = dir / "start.cir";
        WriteBytes(path, kSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        doc.Subscribe(first);
        doc.Subscribe(*second);
        doc.circuit.StampObjectIds();
    }
    void TearDown() override { AllocationFailureInjector = nullptr; }

    // The circuit file the document writes now.
    std::string File()
    {
        const std::string path = dir / ("f" + std::to_string(++written) + ".cir");
        EXPECT_EQ(WriteCircuitFile(doc, path), kStatusOk);
        return ReadBytes(path);
    }
    // The id of the n-th drawn object of the kind, in list order.
    int32_t Id(int kind, int n = 0)
    {
        for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (object->Drawn() && object->kind == kind && n-- == 0)
                return object->objectId;
        }
        return 0;
    }
    // The definition R1 is bound to.
    const CCompDef& Resistor() { return *doc.circuit.FindObject(Id(kObjComponent))->compDef; }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    CCirDoc doc;
    std::vector<CDocChange> firstLog;
    std::vector<CDocChange> secondLog;
    Watcher first{firstLog};
    std::unique_ptr<Watcher> second = std::make_unique<Watcher>(secondLog);
    int written = 0;

    // Turns the object about its own position (a box of no size there): 0 or the reported status.
    int TurnInPlace(int32_t id, CTurn how)
    {
        CCirRecord* object = doc.circuit.FindObject(id);
        CPageItems items;
        items.objects = {object};
        const CBoxRect at{object->FileData()->x, object->FileData()->y, object->FileData()->x, object->FileData()->y};
        CBoxRect turned;
        return TurnItems(doc, items, at, how, &turned);
    }
};

struct EditCase {
    const char* action;
    std::function<CEditResult(CircuitEdits&, CCirDoc&)> edit;
};

TEST_F(CircuitEdits, EveryEditIsUndoneToTheSameFileAndRedoneToTheEditedOne)
{
    ASSERT_EQ(Resistor().name, "Resistor");
    const std::vector<EditCase> cases = {
        {"Add", [](CircuitEdits& t, CCirDoc& d) { return PlaceComponent(d, t.Resistor(), 40, 30, 0, 0); }},
        {"Move", [](CircuitEdits& t, CCirDoc& d) { return MoveObjects(d, {t.Id(kObjComponent)}, 2, 3); }},
        {"Delete", [](CircuitEdits& t, CCirDoc& d) { return DeleteObjects(d, {t.Id(kObjWire)}); }},
        {"Wire", [](CircuitEdits&, CCirDoc& d) { return AddWire(d, 0, 0, 40, 40, 40, 50); }},
        {"Change Attribute",
         [](CircuitEdits& t, CCirDoc& d) { return SetAttribute(d, t.Id(kObjComponent), "RESISTANCE", "4.7K"); }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.action);
        const std::string before = File();
        const CEditResult result = c.edit(*this, doc);
        ASSERT_TRUE(result.Ok()) << result.status;
        EXPECT_FALSE(result.added.empty() && result.removed.empty() && result.changed.empty());
        EXPECT_EQ(result.pages, (std::vector<std::pair<int, int>>{{0, 0}}));
        ASSERT_NE(doc.UndoRecord(), nullptr);
        EXPECT_STREQ(doc.UndoRecord()->Name(), c.action);
        EXPECT_TRUE(doc.changed);
        const std::string after = File();
        EXPECT_NE(after, before);
        ASSERT_EQ(doc.UndoStep(), 1);
        EXPECT_EQ(File(), before);
        ASSERT_EQ(doc.UndoRedoCommand(false), 1);
        EXPECT_EQ(File(), after);
    }
}

TEST_F(CircuitEdits, TheResultNamesTheObjectsAddedRemovedAndChangedByTheirIds)
{
    const int32_t r1 = Id(kObjComponent);
    const int32_t wire = Id(kObjWire);
    const CEditResult placed = PlaceComponent(doc, Resistor(), 40, 30, 0, 0);
    ASSERT_EQ(placed.added.size(), 1u);
    EXPECT_TRUE(placed.removed.empty());
    const CCirRecord* added = doc.circuit.FindObject(placed.added[0]);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->FileData()->x, 320) << "the grid position times 8";
    EXPECT_EQ(added->FileData()->y, 240);
    EXPECT_EQ(added->GetAttrValue(CirAttr(kAttrPart)), "R3") << "the next part name of the section";
    EXPECT_EQ(added->PinPoints().size(), 2u);
    EXPECT_EQ(added->PinPoints()[1].x, 368);

    const CEditResult moved = MoveObjects(doc, {r1}, 1, 0);
    EXPECT_EQ(moved.changed.front(), r1);
    EXPECT_EQ(doc.circuit.FindObject(r1)->PinPoints()[0].x, 104);

    const CEditResult deleted = DeleteObjects(doc, {wire});
    EXPECT_EQ(deleted.removed, (std::vector<int32_t>{wire}));
    EXPECT_EQ(doc.circuit.FindObject(wire), nullptr);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_NE(doc.circuit.FindObject(wire), nullptr) << "a snapshot keeps the ids";
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(doc.circuit.FindObject(r1)->PinPoints()[0].x, 96);
}

// A part placed in an orientation has the pins of a part placed upright and turned there about its
// own position: the eight orientations reached by flips and quarter turns.
TEST_F(CircuitEdits, APartPlacedInAnOrientationHasThePinsOfOneTurnedThere)
{
    for (int flips = 0; flips < 2; ++flips)
        for (int turns = 0; turns < 4; ++turns) {
            SCOPED_TRACE(testing::Message() << flips << " flips, " << turns << " turns");
            const CEditResult upright = PlaceComponent(doc, Resistor(), 40, 30, 0, 0);
            ASSERT_TRUE(upright.Ok());
            const int32_t id = upright.added.at(0);
            if (flips) {
                ASSERT_EQ(TurnInPlace(id, CTurn::kFlip), 0);
            }
            for (int i = 0; i < turns; ++i) {
                ASSERT_EQ(TurnInPlace(id, CTurn::kRotate), 0);
            }
            const CCirRecord* turned = doc.circuit.FindObject(id);
            const int orientation = turned->FileData()->orientation;
            const CEditResult placed = PlaceComponent(doc, Resistor(), 40, 30, 0, 0, orientation);
            ASSERT_TRUE(placed.Ok());
            const CCirRecord* part = doc.circuit.FindObject(placed.added.at(0));
            EXPECT_EQ(part->FileData()->orientation, orientation);
            ASSERT_EQ(part->PinPoints().size(), turned->PinPoints().size());
            for (size_t pin = 0; pin < part->PinPoints().size(); ++pin) {
                EXPECT_EQ(part->PinPoints()[pin].x, turned->PinPoints()[pin].x) << pin;
                EXPECT_EQ(part->PinPoints()[pin].y, turned->PinPoints()[pin].y) << pin;
            }
            ASSERT_TRUE(DeleteObjects(doc, {id, placed.added.at(0)}).Ok());
        }
}

TEST_F(CircuitEdits, BothObserversHearEveryChangeAndADestroyedOneNothingMore)
{
    ASSERT_TRUE(MoveObjects(doc, {Id(kObjComponent)}, 1, 1).Ok());
    ASSERT_EQ(firstLog.size(), 1u);
    EXPECT_EQ(firstLog[0].kind, CDocChangeKind::kObjectsChanged);
    EXPECT_EQ(firstLog[0].section, 0);
    EXPECT_EQ(firstLog[0].page, 0);
    EXPECT_EQ(firstLog[0].redraw, CRedrawFlags::kAfterEdit);
    ASSERT_EQ(secondLog.size(), 1u);
    EXPECT_EQ(secondLog[0].objects, firstLog[0].objects);

    ASSERT_EQ(doc.UndoStep(), 1);
    ASSERT_EQ(firstLog.size(), 3u) << "the step's change, then the step itself";
    EXPECT_EQ(firstLog[2].kind, CDocChangeKind::kUndoStep);
    EXPECT_EQ(firstLog[2].redraw, 0x10438);
    EXPECT_EQ(secondLog.size(), 3u);

    second.reset();
    ASSERT_TRUE(PlaceComponent(doc, Resistor(), 50, 30, 0, 0).Ok());
    ASSERT_EQ(firstLog.size(), 4u);
    EXPECT_EQ(firstLog[3].kind, CDocChangeKind::kObjectsAdded);
    EXPECT_EQ(secondLog.size(), 3u);
}

// Every refused edit says why in its own message, changes nothing and keeps the history.
TEST_F(CircuitEdits, ARefusedEditSaysWhyChangesNothingAndKeepsTheHistory)
{
    const std::string before = File();
    ASSERT_TRUE(MoveObjects(doc, {Id(kObjWire)}, 1, 0).Ok());
    const std::string moved = File();
    const int records = doc.undoList.Count();
    firstLog.clear();
    doc.changed = false;
    struct Refused {
        std::function<CEditResult()> edit;
        const char* message;
    };
    const std::vector<Refused> cases = {
        {[&] { return MoveObjects(doc, {Id(kObjWire), 9999}, 1, 0); },
         "Object 9999 is not in the circuit: nothing was changed."},
        {[&] { return DeleteObjects(doc, {}); }, "No object is given: nothing was changed."},
        {[&] { return SetAttribute(doc, 9999, "PART", "X"); }, "Object 9999 is not in the circuit: nothing was changed."},
        {[&] { return SetAttribute(doc, Id(kObjWire), "", "X"); }, "needs a name: nothing was changed."},
        {[&] { return PlaceComponent(doc, Resistor(), 0, 5, 0, 0); },
         "A part stands at grid points 1 to 31999: (0, 5) is off the page, so nothing was placed."},
        {[&] { return PlaceComponent(doc, Resistor(), 5, 32000, 0, 0); }, "(5, 32000) is off the page"},
        {[&] { return PlaceComponent(doc, Resistor(), 5, 5, 0, 7); },
         "Page 7 of section 0 is not a drawing page: nothing was added."},
        {[&] { return AddWire(doc, 0, 0, 3, 3, 3, 3); }, "A wire cannot end where it starts."},
        {[&] { return AddWires(doc, 0, 0, {{3, 3, 3, 3}, {4, 4, 4, 4}}); }, "A wire cannot end where it starts."},
        {[&] { return AddWire(doc, 3, 0, 3, 3, 9, 3); }, "Page 0 of section 3 is not a drawing page"},
        {[&] { return AddWire(doc, 0, 0, 3, 3, 32000, 3); },
         "A wire ends at grid points 1 to 31999: (32000, 3) is off the page, so nothing was added."},
        {[&] { return AddWires(doc, 0, 0, {{3, 3, 9, 3}, {9, 3, 9, 0}}); }, "(9, 0) is off the page"},
    };
    for (const Refused& refused : cases) {
        env.presenter.boxes.clear();
        const CEditResult result = refused.edit();
        EXPECT_EQ(result.status, kStatusAlreadyReported) << refused.message;
        EXPECT_TRUE(result.added.empty() && result.removed.empty() && result.changed.empty());
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << refused.message;
        EXPECT_NE(env.presenter.boxes[0].text.find(refused.message), std::string::npos)
            << env.presenter.boxes[0].text;
    }
    EXPECT_EQ(File(), moved);
    EXPECT_EQ(doc.undoList.Count(), records);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Move");
    EXPECT_TRUE(firstLog.empty());
    EXPECT_FALSE(doc.changed);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

// A bus whose lines cannot be laid out at its new place (its label names no line) stops the turn
// with the reason, and the turn is taken back whole.
TEST_F(CircuitEdits, ABusThatCannotTakeItsLinesStopsTheTurnWithTheReason)
{
    CCirRecord* bus = doc.GetThread()->CreateObjectOfSize(kObjBus);
    ASSERT_NE(bus, nullptr);
    bus->section = 0;
    bus->page = 0;
    bus->pagePlacement = kPlacedOnSchematicPage;
    auto data = std::make_shared<CObjectFileData>();
    data->x = data->y = 400;
    bus->EditFileData() = data;
    doc.circuit.StampObjectIds();
    const std::string before = File();
    firstLog.clear();
    CPageItems items;
    items.objects = {doc.circuit.FindObject(Id(kObjWire)), bus};
    CBoxRect turned;
    EXPECT_EQ(TurnItems(doc, items, {80, 80, 400, 400}, CTurn::kRotate, &turned), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_NE(env.presenter.boxes[0].text.find("At least one pin name must be specified for the bus."),
              std::string::npos)
        << env.presenter.boxes[0].text;
    EXPECT_EQ(File(), before);
    EXPECT_EQ(doc.UndoRecord(), nullptr);
    // The views hear only that the circuit was taken back as a whole, so that they draw it again.
    for (const CDocChange& change : firstLog) {
        EXPECT_TRUE(change.kind == CDocChangeKind::kUndoStep ||
                    (change.kind == CDocChangeKind::kObjectsChanged && change.objects.empty()));
    }
}

// A bus of four lines, two grid units apart, with its end in the middle of the bar ("Straight"
// pins), added at grid point (40, 20) in the orientation; its object id.
int32_t AddFourLineBus(CCirDoc& doc, int orientation)
{
    CBusSetup setup;
    setup.partName = "Bus1";
    setup.label = "D[0:3]";
    setup.layout.placement = kBusNodeMiddle;
    setup.orientation = orientation;
    const CEditResult added = AddBus(doc, 0, 0, 40, 20, setup);
    EXPECT_TRUE(added.Ok()) << added.status;
    return added.added.empty() ? 0 : added.added.front();
}

std::vector<std::pair<int, int>> PinsOf(const CCirRecord& object)
{
    std::vector<std::pair<int, int>> pins;
    for (const CPixelPoint& pin : object.PinPoints())
        pins.emplace_back(pin.x / 8, pin.y / 8);
    return pins;
}

// The placement of a placed bus changed in the Bus dialog: from "Top" to another one the bus moves
// one spacing along its bar (turned with it) and back when it changes to "Top", so that no pin
// moves; the bus end moves to its new place. Upright and turned a quarter, every change between
// the three placements, each one "Bus label" step.
TEST_F(CircuitEdits, APlacementChangeKeepsThePinsOfAPlacedBus)
{
    struct Case {
        int orientation;
        int from, to;
        std::pair<int, int> end;   // the bus end afterwards, grid units
    };
    // Upright the pins lie at x 40, y 20 to 26 (from "Middle"); the bus end two units beside them:
    // at the first pin's place less one spacing ("Top", y 18), the middle (y 23), below the last
    // pin (y 28). A quarter turn puts x' = -y, y' = x about the position.
    const Case cases[] = {
        {0, kBusNodeMiddle, kBusNodeTop, {42, 18}},    {0, kBusNodeTop, kBusNodeBottom, {42, 28}},
        {0, kBusNodeBottom, kBusNodeMiddle, {42, 23}}, {0, kBusNodeMiddle, kBusNodeBottom, {42, 28}},
        {1, kBusNodeMiddle, kBusNodeTop, {42, 22}},    {1, kBusNodeTop, kBusNodeBottom, {32, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + ", " + std::to_string(c.from) + " to " +
                     std::to_string(c.to));
        const int32_t id = AddFourLineBus(doc, c.orientation);
        CCirRecord* bus = doc.circuit.FindObject(id);
        ASSERT_NE(bus, nullptr);
        CBusSetup setup = BusSetupOf(*bus);
        if (c.from != kBusNodeMiddle) {
            setup.layout.placement = c.from;
            ASSERT_TRUE(ChangeBus(doc, id, setup).Ok());
            bus = doc.circuit.FindObject(id);
        }
        const auto pins = PinsOf(*bus);
        setup.layout.placement = c.to;
        const CEditResult changed = ChangeBus(doc, id, setup);
        ASSERT_TRUE(changed.Ok()) << changed.status;
        EXPECT_EQ(changed.changed, (std::vector<int32_t>{id}));
        EXPECT_STREQ(doc.UndoRecord()->Name(), "Bus label");
        bus = doc.circuit.FindObject(id);
        EXPECT_EQ(PinsOf(*bus), pins);
        EXPECT_EQ(bus->FileData()->bus.placement, c.to);
        const CPixelPoint end = bus->BusData().anchor;
        EXPECT_EQ(std::make_pair(end.x / 8, end.y / 8), c.end);
        ASSERT_TRUE(DeleteObjects(doc, {id}).Ok());
    }
}

// What the Bus dialog changes of a placed bus, written as the "Bus" section writes it: the look
// keys in their order before "Enable" (a colour as "#RRGGBB"), the part name, the lines and the
// spacing; Undo gives the file back byte for byte, Redo the edited one. A key whose value stays
// keeps its line as the file gave it.
TEST_F(CircuitEdits, TheBusDialogsChangeOfAPlacedBusIsOneStepOfItsFile)
{
    const int32_t id = AddFourLineBus(doc, 0);
    ASSERT_NE(doc.circuit.FindObject(id), nullptr);
    CBusSetup setup = BusSetupOf(*doc.circuit.FindObject(id));
    EXPECT_EQ(setup.partName, "Bus1");
    EXPECT_EQ(setup.label, "D[0:3]");
    EXPECT_TRUE(setup.showPinNames);
    EXPECT_FALSE(setup.showPinMarkers);
    EXPECT_EQ(setup.color, kColorDefault);
    EXPECT_TRUE(setup.enabled);
    const std::string before = File();
    EXPECT_NE(before.find("[Bus]\r\nShowPinNames=True\r\nPx=320,160\r\nPinCnt=4\r\nSpacing=2\r\n"
                          "BusNodePlacement=Middle\r\nWireNodeAlignment=Straight\r\n"),
              std::string::npos)
        << before;

    setup.partName = "DATA";
    setup.showPartName = false;
    setup.label = "Q[1:3]";
    setup.layout.spacing = 0;
    setup.showPinNames = false;
    setup.showPinMarkers = true;
    setup.color = 0xFF0000;   // blue: the colour words hold blue in their high byte
    setup.enabled = false;
    const CEditResult changed = ChangeBus(doc, id, setup);
    ASSERT_TRUE(changed.Ok()) << changed.status;
    EXPECT_TRUE(doc.changed);
    const CCirRecord& bus = *doc.circuit.FindObject(id);
    EXPECT_TRUE(bus.disabled);
    EXPECT_EQ(bus.BusData().members, (std::vector<std::string>{"Q1", "Q2", "Q3"}));
    EXPECT_EQ(bus.FindAttr(CirAttr(kAttrPart))->flags & kAttrShowsValue, 0);
    const std::string after = File();
    EXPECT_NE(after.find("[Bus]\r\nShowPinMarkers=True\r\nColor=#0000FF\r\nEnable=False\r\nPx=320,160\r\n"
                         "PinCnt=3\r\nSpacing=1\r\nBusNodePlacement=Middle\r\n"),
              std::string::npos)
        << after;
    EXPECT_NE(after.find("V=DATA\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("V=Q[1:3]\r\n"), std::string::npos) << after;
    const CBusSetup read = BusSetupOf(bus);
    EXPECT_EQ(read.color, 0xFF0000u);
    EXPECT_FALSE(read.enabled);
    EXPECT_EQ(read.layout.spacing, 1);

    // The same setup again changes nothing of the file but is its own step.
    ASSERT_TRUE(ChangeBus(doc, id, BusSetupOf(bus)).Ok());
    EXPECT_EQ(File(), after);
    ASSERT_EQ(doc.UndoStep(), 1);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
    ASSERT_EQ(doc.UndoRedoCommand(false), 1);
    EXPECT_EQ(File(), after);

    // Back to the default colour and shown names: the colour line goes, the names line comes first.
    setup = BusSetupOf(*doc.circuit.FindObject(id));
    setup.color = kColorDefault;
    setup.showPinNames = true;
    ASSERT_TRUE(ChangeBus(doc, id, setup).Ok());
    EXPECT_NE(File().find("[Bus]\r\nShowPinNames=True\r\nShowPinMarkers=True\r\nEnable=False\r\n"),
              std::string::npos);
}

// The Bus dialog's change refused: an object that is no bus, an id of no object, a label without
// line names or one the expansion rejects. Each says why; the file and the history stay.
TEST_F(CircuitEdits, ABusChangeThatCannotBeMadeSaysWhyAndChangesNothing)
{
    const int32_t id = AddFourLineBus(doc, 0);
    ASSERT_NE(doc.circuit.FindObject(id), nullptr);
    const std::string before = File();
    const int records = doc.undoList.Count();
    CBusSetup setup = BusSetupOf(*doc.circuit.FindObject(id));
    struct Refused {
        int32_t id;
        const char* label;
        const char* message;
    };
    const Refused cases[] = {
        {Id(kObjWire), "D[0:3]", "Object 3 is not a bus of the circuit: nothing was changed."},
        {9999, "D[0:3]", "Object 9999 is not a bus of the circuit: nothing was changed."},
        {id, "", "At least one pin name must be specified for the bus."},
        {id, "[A,B", "The ending bracket ']' is missing in the expansion list."},
    };
    for (const Refused& refused : cases) {
        env.presenter.boxes.clear();
        setup.label = refused.label;
        EXPECT_EQ(ChangeBus(doc, refused.id, setup).status, kStatusAlreadyReported) << refused.message;
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << refused.message;
        EXPECT_NE(env.presenter.boxes[0].text.find(refused.message), std::string::npos)
            << env.presenter.boxes[0].text;
    }
    EXPECT_EQ(Id(kObjWire), 3) << "the wire's id the first case names";
    EXPECT_EQ(File(), before);
    EXPECT_EQ(doc.undoList.Count(), records);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Add Bus");
}

// A wire drawn with a bend is two wires added in one step; a segment of zero length is left out.
TEST_F(CircuitEdits, TheSegmentsOfOneWireAreAddedInOneStep)
{
    const std::string before = File();
    const CEditResult result = AddWires(doc, 0, 0, {{10, 20, 30, 20}, {30, 20, 30, 20}, {30, 20, 30, 40}});
    ASSERT_TRUE(result.Ok());
    ASSERT_EQ(result.added.size(), 2u);
    const std::string after = File();
    EXPECT_NE(after.find("Pxs=80,160,240,160"), std::string::npos) << after;
    EXPECT_NE(after.find("Pxs=240,160,240,320"), std::string::npos) << after;
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Wire");
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

// A point one grid unit from a pin or wire moves onto it; the nearest wins; a point farther off
// or already on one stays.
TEST_F(CircuitEdits, APointNearAConnectionSnapsOntoIt)
{
    // R1's pins lie at grid (12, 13) and (18, 13); the wire runs from (18, 13) to (25, 13).
    struct SnapCase {
        int x, y;
        bool moved;
        int toX, toY;
    };
    const SnapCase cases[] = {
        {11, 12, true, 12, 13},   // a diagonal step onto R1's first pin
        {21, 14, true, 21, 13},   // onto the middle of the wire
        {12, 13, false, 12, 13},  // already on the pin
        {12, 15, false, 12, 15},  // two units off
        {26, 12, true, 25, 13},   // onto the wire's far end
    };
    for (const SnapCase& c : cases) {
        int x = c.x, y = c.y;
        EXPECT_EQ(SnapPointToConnection(doc.circuit, 0, 0, &x, &y), c.moved) << c.x << "," << c.y;
        EXPECT_EQ(x, c.toX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.toY) << c.x << "," << c.y;
    }
    int x = 11, y = 12;
    EXPECT_FALSE(SnapPointToConnection(doc.circuit, 0, 1, &x, &y)) << "another page holds nothing";
}

TEST_F(CircuitEdits, MemoryRunningOutInTheSnapshotLeavesTheCircuitAndTheHistory)
{
    const std::string before = File();
    // The object copies of the snapshot fail; every other allocation succeeds.
    AllocationFailureInjector = [](size_t n) { return n == static_cast<size_t>(ListRecordSize<CCirRecord>()); };
    const CEditResult result = MoveObjects(doc, {Id(kObjComponent)}, 1, 0);
    AllocationFailureInjector = nullptr;
    EXPECT_EQ(result.status, kStatusAlreadyReported);
    EXPECT_EQ(doc.undoList.Count(), 0);
    EXPECT_EQ(doc.UndoRecord(), nullptr);
    EXPECT_EQ(File(), before);
    ASSERT_FALSE(env.presenter.boxes.empty());
    EXPECT_NE(env.presenter.boxes.back().text.find("Insufficient memory"), std::string::npos);
}

TEST_F(CircuitEdits, MemoryRunningOutAfterTheSnapshotIsTakenBackByIt)
{
    const std::string before = File();
    ASSERT_TRUE(MoveObjects(doc, {Id(kObjWire)}, 0, 1).Ok());
    ASSERT_EQ(doc.UndoStep(), 1);
    const int records = doc.undoList.Count();
    doc.changed = false;
    // The snapshot's three object copies are made; the new wire is not.
    static int copies;
    copies = 0;
    AllocationFailureInjector = [](size_t n) {
        return n == static_cast<size_t>(ListRecordSize<CCirRecord>()) && ++copies > 3;
    };
    const CEditResult result = AddWire(doc, 0, 0, 40, 40, 40, 50);
    AllocationFailureInjector = nullptr;
    EXPECT_EQ(result.status, kStatusAlreadyReported);
    EXPECT_TRUE(result.added.empty());
    EXPECT_EQ(File(), before);
    EXPECT_FALSE(doc.changed);
    EXPECT_EQ(doc.undoList.Count(), records - 1) << "the step is dropped with the redo record it replaced";
    EXPECT_EQ(doc.UndoRecord(), nullptr);
}

TEST_F(CircuitEdits, AnOlderObjectRecordIsMovedToTheSnapshotsCopyOfItsObject)
{
    CCirRecord* r1 = doc.circuit.FindObject(Id(kObjComponent));
    doc.NewUndoRecord(kUndoObject, "Change Object");
    auto* objectRecord = dynamic_cast<CObjectUndoRecord*>(doc.UndoRecord());
    ASSERT_NE(objectRecord, nullptr);
    objectRecord->object = r1;
    ASSERT_TRUE(MoveObjects(doc, {r1->objectId}, 1, 0).Ok());
    auto* snapshot = dynamic_cast<CCirUndoRecord*>(doc.UndoRecord());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(objectRecord->object, snapshot->circuit.FindObject(r1->objectId));
    EXPECT_NE(objectRecord->object, r1);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(objectRecord->object, doc.circuit.FindObject(r1->objectId)) << "live again after the undo";
    ASSERT_EQ(doc.UndoRedoCommand(false), 1);
    CCirRecord* copy = static_cast<CCirRecord*>(objectRecord->object);
    ASSERT_TRUE(SetAttribute(doc, r1->objectId, "RESISTANCE", "3K").Ok());
    EXPECT_EQ(objectRecord->object, copy) << "a record that names no live object is left alone";
}

TEST_F(CircuitEdits, TheHistoryKeepsTwoHundredRecordsUpTo499ObjectsAndOneFewerAt500)
{
    CThread& run = *doc.GetThread();
    while (doc.circuit.objectList.count < 499) {
        CCirRecord* wire = run.CreateObjectOfSize(kObjWire);
        wire->EditPinPoints() = {{0, 8 * doc.circuit.objectList.count}, {8, 8 * doc.circuit.objectList.count}};
    }
    for (int save = 0; save < 210; ++save)
        ASSERT_EQ(doc.SaveUndo("Step"), 0);
    EXPECT_EQ(doc.undoList.Count(), 201);
    run.CreateObjectOfSize(kObjWire)->EditPinPoints() = {{0, 9000}, {8, 9000}};
    ASSERT_EQ(doc.circuit.objectList.count, 500);
    ASSERT_EQ(doc.SaveUndo("Step"), 0);
    EXPECT_EQ(doc.undoList.Count(), 200);
}

} // namespace
