// The drags of a selection on a small schematic written here, checked by the wires of the circuit:
// a part whose pin touches another part's pin leaves it through a vertical and a horizontal wire; a
// dragged wire takes the wire that meets its end along across it; a wire between two dragged parts
// moves whole; a drag copy names its copies anew and leaves the originals; a drag that ends where
// it began leaves no undo step.
#include "circuit/selection_edits.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_edits.h"
#include "cirdata/object_file_data.h"
#include "support/status_codes.h"
#include "text/txt_doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

// R1 and R2 pin to pin at (144, 104); a horizontal wire with a vertical one hanging from its right
// end; R3 and R4 joined by a wire.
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
ON=16,-12,PART
V=R1
Style=8192

[Comp]
Name=Resistor
Px=144,104

[Attr]
ON=16,-12,PART
V=R2
Style=8192

[Wire]
Pxs=200,200,280,200

[Wire]
Pxs=280,200,280,280

[Comp]
Name=Resistor
Px=400,104

[Attr]
ON=16,-12,PART
V=R3
Style=8192

[Comp]
Name=Resistor
Px=496,104

[Attr]
ON=16,-12,PART
V=R4
Style=8192

[Wire]
Pxs=448,104,496,104
)";

class Viewer : public CDocObserver {
public:
    void OnDocChange(CDoc&, const CDocChange&) override { ++notices; }
    bool ShowsDocument() const override { return true; }
    int notices = 0;
};

class SelectionEdits : public ::testing::Test {
public:
    void SetUp() override
    {
        const std::string path = dir / "start.cir";
        WriteBytes(path, kSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        doc.Subscribe(viewer);
    }
    // The drawn objects of the kind, in list order.
    std::vector<CCirRecord*> Objects(int kind)
    {
        std::vector<CCirRecord*> found;
        for (CCirRecord* object : ItemsOfPage(doc, 0, 0).objects)
            if (object->kind == kind)
                found.push_back(object);
        return found;
    }
    // The wires, each "x1,y1-x2,y2" with its left or top end first, sorted.
    std::vector<std::string> Wires()
    {
        std::vector<std::string> wires;
        for (const CCirRecord* wire : Objects(kObjWire)) {
            CPixelPoint a = wire->PinPoints()[0], b = wire->PinPoints()[1];
            if (std::make_pair(b.x, b.y) < std::make_pair(a.x, a.y))
                std::swap(a, b);
            wires.push_back(std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(b.x) + "," +
                            std::to_string(b.y));
        }
        std::sort(wires.begin(), wires.end());
        return wires;
    }
    std::string File()
    {
        const std::string path = dir / ("f" + std::to_string(++written) + ".cir");
        EXPECT_EQ(WriteCircuitFile(doc, path), kStatusOk);
        return ReadBytes(path);
    }
    // Drags the items by the offset, following the mouse there in two moves.
    void Drag(const CPageItems& items, int dx, int dy, bool copy = false)
    {
        CSelectionDrag drag;
        ASSERT_EQ(drag.Begin(doc, 0, 0, items, copy, true), 0);
        drag.Follow(dx / 2, dy / 2);
        drag.Follow(dx, dy);
        ASSERT_EQ(drag.End(), 0);
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    CCirDoc doc;
    Viewer viewer;
    int written = 0;
};

TEST_F(SelectionEdits, APinThatTouchesAnotherPinLeavesItThroughAVerticalAndAHorizontalWire)
{
    CPageItems r2;
    r2.objects = {Objects(kObjComponent)[1]};
    Drag(r2, 2, 2);
    EXPECT_EQ(Objects(kObjComponent)[1]->PinPoints()[0].x, 160);
    EXPECT_EQ(Objects(kObjComponent)[1]->PinPoints()[0].y, 120);
    EXPECT_EQ(Wires(), (std::vector<std::string>{"144,104-144,120", "144,120-160,120", "200,200-280,200",
                                                 "280,200-280,280", "448,104-496,104"}));
}

TEST_F(SelectionEdits, ADraggedWireTakesTheWireAtItsEndAlongAcrossIt)
{
    CPageItems wire;
    wire.objects = {Objects(kObjWire)[0]};
    Drag(wire, 2, -2);
    // Along itself the dragged wire keeps its end on the vertical wire, which stretches up to it.
    EXPECT_EQ(Wires(), (std::vector<std::string>{"216,184-280,184", "280,184-280,280", "448,104-496,104"}));
}

TEST_F(SelectionEdits, AWireBetweenTwoDraggedPartsMovesWhole)
{
    CPageItems parts;
    parts.objects = {Objects(kObjComponent)[2], Objects(kObjComponent)[3]};
    Drag(parts, 1, 3);
    EXPECT_EQ(Wires(), (std::vector<std::string>{"200,200-280,200", "280,200-280,280", "456,128-504,128"}));
}

TEST_F(SelectionEdits, ADragCopyNamesItsCopiesAnewAndLeavesTheOriginals)
{
    CPageItems parts;
    parts.objects = {Objects(kObjComponent)[2], Objects(kObjComponent)[3]};
    Drag(parts, 0, 10, true);
    const std::vector<CCirRecord*> components = Objects(kObjComponent);
    ASSERT_EQ(components.size(), 6u);
    std::vector<std::string> names;
    for (const CCirRecord* component : components)
        names.push_back(component->FindAttr(CirAttr(kAttrPart))->value);
    EXPECT_EQ(names, (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5", "R6"}));
    EXPECT_EQ(components[4]->PinPoints()[0].y, 184);
    EXPECT_EQ(components[2]->PinPoints()[0].y, 104);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Drag Copy");
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(Objects(kObjComponent).size(), 4u);
}

TEST_F(SelectionEdits, ADragThatEndsWhereItBeganLeavesNoTrace)
{
    const std::string before = File();
    CPageItems r2, wire;
    r2.objects = {Objects(kObjComponent)[1]};
    wire.objects = {Objects(kObjWire)[0]};
    // The part makes new wires, the wire takes one of the file's along.
    for (const CPageItems* items : {&r2, &wire}) {
        CSelectionDrag drag;
        ASSERT_EQ(drag.Begin(doc, 0, 0, *items, false, true), 0);
        EXPECT_TRUE(drag.Follow(3, 1));
        EXPECT_TRUE(drag.Follow(0, 0));
        EXPECT_FALSE(drag.Follow(0, 0));
        ASSERT_EQ(drag.End(), 0);
        EXPECT_EQ(File(), before);
        EXPECT_EQ(doc.UndoRecord(), nullptr);
        EXPECT_FALSE(doc.changed);
    }
    CSelectionDrag drag;
    // A drag is bounded by the page's first grid unit and by the drawing area.
    ASSERT_EQ(drag.Begin(doc, 0, 0, r2, false, true), 0);
    drag.Follow(-1000, 40000);
    EXPECT_EQ(drag.OffsetX(), -17);
    EXPECT_LE(Objects(kObjComponent)[1]->PinPoints()[1].y, kDragCoordinateLimit);
    EXPECT_GT(drag.OffsetY(), 30000);
    ASSERT_EQ(drag.End(), 0);
}

// Every refused edit of a selection says why in its own message, returns 15055 and leaves the file,
// the history, the observers and the paste buffer as they were: a document that is no schematic, no
// items, an item of another circuit, a page that is no drawing page, a wire end off the page.
TEST_F(SelectionEdits, ARefusedEditSaysWhyAndChangesNothing)
{
    CCirText note;
    note.level = 1;
    note.text = "NOTE";
    note.x = note.y = 320;
    CCirText& gridText = doc.circuit.AppendCopy(note);
    CCirDoc other;
    ASSERT_EQ(ReadCircuitFile(other, dir / "start.cir", 0), kStatusOk);
    CTxtDoc text;
    CCirRecord& r1 = *Objects(kObjComponent)[0];
    CCirRecord& wire = *Objects(kObjWire)[0];   // (25, 25) to (35, 25)
    CCirRecord& foreignWire = *ItemsOfPage(other, 0, 0).objects[2];
    ASSERT_EQ(foreignWire.kind, kObjWire);
    const CPageItems none, parts{{&r1}, {}}, texts{{}, {&gridText}}, foreign{{&r1, &foreignWire}, {}};

    ClearPasteBuffer();
    EXPECT_EQ(PasteItems(doc, 0, 0, 5, 5, nullptr), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_NE(env.presenter.boxes[0].text.find("The paste buffer is empty: nothing was pasted."), std::string::npos);
    ASSERT_EQ(CopyItems(parts), 0);
    const CItemsExtent buffer = PasteBufferExtent();
    const std::string before = File();

    bool changed = false;
    CPageItems made;
    CSelectionDrag drag;
    const CBoxRect box{80, 80, 160, 120};
    CBoxRect turned;
    struct Refused {
        std::function<int()> edit;
        const char* message;
    };
    const Refused cases[] = {
        {[&] { return DeleteItems(text, parts); },
         "\"Clear\" edits the drawing pages of schematic circuits only: nothing was changed."},
        {[&] { return DeleteItems(doc, none); }, "No object is given: nothing was changed."},
        {[&] { return DeleteItems(doc, foreign); }, "An item given is not in this circuit: nothing was changed."},
        {[&] { return CutItems(text, parts); }, "\"Cut\" edits the drawing pages"},
        {[&] { return CutItems(doc, foreign); }, "An item given is not in this circuit"},
        {[&] { return MoveItems(doc, 0, 0, none, 1, 0); }, "No object is given"},
        {[&] { return MoveItems(text, 0, 0, parts, 1, 0); }, "\"Move\" edits the drawing pages"},
        {[&] { return drag.Begin(doc, 0, 0, foreign, true, true); }, "An item given is not in this circuit"},
        {[&] { return drag.Begin(text, 0, 0, parts, true, true); }, "\"Drag Copy\" edits the drawing pages"},
        {[&] { return TurnItems(doc, none, box, CTurn::kRotate, &turned); }, "No object is given"},
        {[&] { return TurnItems(text, parts, box, CTurn::kMirror, &turned); }, "\"Flip\" edits the drawing pages"},
        {[&] { return TurnItems(doc, foreign, box, CTurn::kFlip, &turned); }, "An item given is not in this circuit"},
        {[&] { return TurnItems(doc, texts, {80, 80, 40, 120}, CTurn::kRotate, &turned); },
         "The box has no inside: nothing was turned."},
        {[&] { return PasteItems(text, 0, 0, 5, 5, nullptr); }, "\"Paste\" edits the drawing pages"},
        {[&] { return PasteItems(doc, 3, 0, 5, 5, nullptr); },
         "Page 0 of section 3 is not a drawing page: nothing was pasted."},
        {[&] { return PasteItems(doc, 0, 0, 40000, 5, nullptr); }, "Paste region is outside drawing area."},
        {[&] { return MoveWireEnd(doc, r1, 0, 5, 5); }, "Only the end of a wire is dragged so: nothing was changed."},
        {[&] { return MoveWireEnd(doc, wire, 2, 5, 5); }, "A wire has the ends 0 and 1, not 2: nothing was changed."},
        {[&] { return MoveWireEnd(doc, wire, 0, 0, 5); },
         "A wire ends at grid points 1 to 31999: (0, 5) is off the page, so nothing was changed."},
        {[&] { return MoveWireEnd(doc, wire, 0, 5, 2000000000); }, "(5, 2000000000) is off the page"},
        {[&] { return MoveWireEnd(doc, wire, 1, 25, 25); }, "A wire cannot end where it starts."},
        {[&] { return MoveWireEnd(doc, foreignWire, 0, 5, 5); }, "An item given is not in this circuit"},
        {[&] { return MoveWireEnd(text, wire, 0, 5, 5); }, "\"Wire change\" edits the drawing pages"},
        {[&] { return ChangeAttributeText(doc, r1, 5, "x", &changed); },
         "The object has no attribute 5: nothing was changed."},
        {[&] { return ChangeAttributeText(doc, foreignWire, 0, "x", &changed); },
         "An item given is not in this circuit"},
        {[&] { return ChangeGridText(text, gridText, "x", &changed); }, "\"Text change\" edits the drawing pages"},
        {[&] { return ChangeGridText(doc, note, "x", &changed); }, "An item given is not in this circuit"},
        {[&] { return DrawWire(text, 0, 0, 5, 5, 9, 5, CWireShape::kStraight, false); },
         "Wires are drawn on the drawing pages of schematic circuits only."},
        {[&] { return EditPlacedBus(text, wire.objectId, CBusSetup()); },
         "Buses are edited on the drawing pages of schematic circuits only."},
        {[&] { return DrawWire(doc, 0, 0, 0, 5, 9, 5, CWireShape::kStraight, false); },
         "A wire ends at grid points 1 to 31999: (0, 5) is off the page, so nothing was added."},
        {[&] { return DrawWire(doc, 0, 0, 5, 5, 5, -300000000, CWireShape::kVerticalFirst, false); },
         "(5, -300000000) is off the page"},
        {[&] { return SetItemsColor(text, parts, {}, 0xFF); },
         "\"Color Change\" edits the drawing pages of schematic circuits only: nothing was changed."},
        {[&] { return SetItemsColor(doc, none, {}, 0xFF); }, "No object is given: nothing was changed."},
        {[&] { return SetItemsColor(doc, foreign, {}, 0xFF); }, "An item given is not in this circuit"},
        {[&] { return SetItemsColor(doc, none, {{&foreignWire, 0}}, 0xFF); }, "An item given is not in this circuit"},
        {[&] { return SetItemsColor(doc, none, {{&r1, 9}}, 0xFF); },
         "The object has no attribute 9: nothing was changed."},
        {[&] { return SetItemsDisabled(text, parts, true, &changed); }, "\"Disable\" edits the drawing pages"},
        {[&] { return SetItemsDisabled(doc, none, false, &changed); }, "No object is given"},
        {[&] { return SetItemsDisabled(doc, foreign, true, &changed); }, "An item given is not in this circuit"},
        {[&] { return StepBoxCopies(doc, 0, 0, parts, CBoxRect{0, 0, 1000, 8}, 500, 0, false, &made); },
         "Coordinates out of range."},
        {[&] { return MirrorBoxCopy(doc, 0, 0, parts, CBoxRect{0, 0, 200000, 8}, false, false, &made); },
         "Coordinates out of range."},
        {[&] { return StepBoxCopies(text, 0, 0, parts, CBoxRect{0, 0, 8, 8}, 1, 0, false, &made); },
         "\"Step\" edits the drawing pages"},
        {[&] { return MirrorBoxCopy(doc, 0, 0, none, CBoxRect{0, 0, 8, 8}, true, false, &made); }, "No object is given"},
        {[&] { return ClearCutWires(doc, CPageItems{{&wire}, {}}, CMacroBox{}); },
         "Clear Cut Wire cuts the selected wires at the box: there is no box, so nothing was changed."},
        {[&] { return ClearCutWires(doc, parts, CMacroBox{8, 8, 400, 400}); }, "No wire is selected: nothing was changed."},
        {[&] { return ClearCutWires(doc, none, CMacroBox{8, 8, 400, 400}); }, "No object is given"},
        {[&] { return ClearCutWires(text, parts, CMacroBox{8, 8, 400, 400}); }, "\"Clear\" edits the drawing pages"},
    };
    for (const Refused& refused : cases) {
        env.presenter.boxes.clear();
        EXPECT_EQ(refused.edit(), kStatusAlreadyReported) << refused.message;
        ASSERT_EQ(env.presenter.boxes.size(), 1u) << refused.message;
        EXPECT_NE(env.presenter.boxes[0].text.find(refused.message), std::string::npos)
            << env.presenter.boxes[0].text;
        EXPECT_FALSE(changed);
        EXPECT_FALSE(drag.Active());
    }
    EXPECT_EQ(File(), before);
    EXPECT_EQ(doc.UndoRecord(), nullptr);
    EXPECT_EQ(doc.undoList.Count(), 0);
    EXPECT_EQ(viewer.notices, 0);
    EXPECT_FALSE(doc.changed);
    const CItemsExtent kept = PasteBufferExtent();
    EXPECT_EQ(std::make_tuple(kept.left, kept.top, kept.right, kept.bottom),
              std::make_tuple(buffer.left, buffer.top, buffer.right, buffer.bottom));
    ClearPasteBuffer();
}

} // namespace

namespace {

// The value an attribute keeps of an edited text.
TEST(EditedAttributeValues, NamedAttributesFollowTheirRules)
{
    const std::string model60(60, 'M');
    const struct {
        const char* name;
        std::string text;
        std::string value;
    } cases[] = {
        {"GATE", "b", "B"},      {"GATE", "7", "A"},        {"gate", "", "A"},    {"GATE", "cd", "C"},
        {"MODEL", model60, model60.substr(0, 49)},          {"TIMING MODEL", model60, model60.substr(0, 49)},
        {"I/O MODEL", model60, model60.substr(0, 49)},      {"VALUE", model60, model60},
        {"VALUE", "1K\t2K", "1K 2K"},                       {"MODEL", std::string(49, 'x'), std::string(49, 'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditedAttributeValue(c.name, c.text), c.value) << c.name << " " << c.text;
}

} // namespace

// A changed value is one undo step "Text change" that Undo takes back; the same text saves none.
TEST_F(SelectionEdits, AnEditedAttributeTextIsOneUndoStep)
{
    const std::string before = File();
    CCirRecord& r1 = *Objects(kObjComponent)[0];
    bool changed = true;
    ASSERT_EQ(ChangeAttributeText(doc, r1, 0, "R1", &changed), 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(doc.UndoRecord(), nullptr);
    ASSERT_EQ(ChangeAttributeText(doc, r1, 0, "RIN\t", &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(r1.attributes[0].value, "RIN ");
    ASSERT_NE(doc.UndoRecord(), nullptr);
    EXPECT_STREQ(doc.UndoRecord()->Name(), "Text change");
    // Saved without the blank that ends it, which reading the line would drop.
    EXPECT_NE(File().find("V=RIN\r\n"), std::string::npos);
    EXPECT_EQ(ChangeAttributeText(doc, r1, 5, "x", &changed), kEditNoSuchObject);
    EXPECT_FALSE(changed);
    doc.UndoStep();
    EXPECT_EQ(File(), before);
}

namespace drawn_wires {

// The wires that a call added, as Wires() names them.
std::vector<std::string> Added(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    return added;
}

} // namespace drawn_wires

// A wire drawn with the mouse: its path by its shape, each end moved onto a pin within one grid unit
// when asked, and an end that would snap onto the start left where it was. Each is one undo step.
TEST_F(SelectionEdits, ADrawnWireFollowsItsShapeAndSnapsItsEndsOntoPins)
{
    struct Case {
        int x1, y1, x2, y2;
        CWireShape shape;
        bool snap;
        std::vector<std::string> added;
    };
    const Case cases[] = {
        // From beside R1's first pin (12, 13): the start snaps onto it.
        {11, 14, 5, 20, CWireShape::kVerticalFirst, true, {"40,160-96,160", "96,104-96,160"}},
        {11, 14, 5, 20, CWireShape::kVerticalFirst, false, {"40,160-88,160", "88,112-88,160"}},
        {11, 14, 5, 20, CWireShape::kHorizontalFirst, false, {"40,112-40,160", "40,112-88,112"}},
        // The end's nearest pin is the start itself: the end keeps its place.
        {12, 13, 13, 14, CWireShape::kStraight, true, {"96,104-104,112"}},
        {30, 30, 33, 38, CWireShape::kStraight, true, {"240,240-264,304"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> before = Wires();
        ASSERT_EQ(DrawWire(doc, 0, 0, c.x1, c.y1, c.x2, c.y2, c.shape, c.snap), 0);
        EXPECT_EQ(drawn_wires::Added(before, Wires()), c.added) << c.x1 << "," << c.y1 << " " << c.snap;
        EXPECT_STREQ(doc.UndoRecord()->Name(), "Wire");
        ASSERT_EQ(doc.UndoStep(), 1);
        EXPECT_EQ(Wires(), before);
    }
    EXPECT_TRUE(env.presenter.boxes.empty());
    // A drag back to its start adds nothing and says why.
    EXPECT_EQ(DrawWire(doc, 0, 0, 30, 30, 30, 30, CWireShape::kVerticalFirst, true), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_NE(env.presenter.boxes[0].text.find("A wire cannot end where it starts."), std::string::npos);
}

namespace {

// How many lines of the file are the line.
int LinesEqual(const std::string& file, const std::string& wanted)
{
    int count = 0;
    size_t at = 0;
    while (at < file.size()) {
        size_t end = file.find('\n', at);
        if (end == std::string::npos)
            end = file.size();
        std::string line = file.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        count += line == wanted;
        at = end + 1;
    }
    return count;
}

// R1 and the first wire selected, R2's part name alone and a grid text: red (0x0000FF, "#FF0000")
// goes to R1's colour and fill and all its attributes, to R2's name, the wire and the text; the
// default code takes the keys away again. Each is one step "Color Change", and Undo gives the file
// back byte for byte.
TEST_F(SelectionEdits, AColourGoesToTheItemsAndTheAttributesInOneUndoStep)
{
    CCirText note;
    note.level = 1;
    note.text = "NOTE";
    note.x = note.y = 320;
    CCirText& gridText = doc.circuit.AppendCopy(note);
    const std::string before = File();
    CCirRecord& r1 = *Objects(kObjComponent)[0];
    CCirRecord& r2 = *Objects(kObjComponent)[1];
    CCirRecord& wire = *Objects(kObjWire)[0];
    const CPageItems items{{&r1, &wire}, {&gridText}};
    ASSERT_EQ(SetItemsColor(doc, items, {{&r2, 0}, {&r1, 0}}, 0x0000FF), 0);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Color Change");
    const std::string red = File();
    EXPECT_EQ(LinesEqual(red, "Color=#FF0000"), 5) << red;   // R1, its PART, R2's PART, the wire, the text
    EXPECT_EQ(LinesEqual(red, "FColor=#FF0000"), 1);
    EXPECT_EQ(viewer.notices, 1);

    // Read back, the keys are the items' own.
    CCirDoc again;
    ASSERT_EQ(ReadCircuitFile(again, dir / ("f" + std::to_string(written) + ".cir"), 0), kStatusOk);
    const std::string path = dir / "again.cir";
    ASSERT_EQ(WriteCircuitFile(again, path), kStatusOk);
    EXPECT_EQ(ReadBytes(path), red);

    ASSERT_EQ(SetItemsColor(doc, items, {{&r2, 0}}, kColorDefault), 0);
    EXPECT_EQ(LinesEqual(File(), "Color=#FF0000"), 0);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), red);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

// Disable marks R1, the wire and a text but leaves a flag alone; a second Disable changes nothing
// and saves no step; Enable clears the marks. Undo steps back through both.
TEST_F(SelectionEdits, DisableAndEnableMarkTheItemsButNotFlags)
{
    CCirText note;
    note.level = 1;
    note.text = "NOTE";
    note.x = note.y = 320;
    CCirText& gridText = doc.circuit.AppendCopy(note);
    note.text = "FLAG";
    note.flags = 1;
    note.y = 400;
    CCirText& flag = doc.circuit.AppendCopy(note);
    const std::string before = File();
    CCirRecord& r1 = *Objects(kObjComponent)[0];
    CCirRecord& wire = *Objects(kObjWire)[0];
    const CPageItems items{{&r1, &wire}, {&gridText, &flag}};
    bool changed = false;
    ASSERT_EQ(SetItemsDisabled(doc, items, true, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Disable");
    EXPECT_EQ(flag.disabled, 0);
    const std::string disabled = File();
    EXPECT_EQ(LinesEqual(disabled, "Enable=False"), 3) << disabled;
    const CUndoRecord* step = doc.UndoRecord();
    ASSERT_EQ(SetItemsDisabled(doc, items, true, &changed), 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(doc.UndoRecord(), step);
    ASSERT_EQ(SetItemsDisabled(doc, items, false, &changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(File(), before);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), disabled);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

} // namespace

namespace {

// The wire from (200, 200) to (280, 200) and the one from there down to (280, 280) cut at boxes: one
// crossed twice keeps both outer parts, one crossed once its outer part, one inside goes; the wire
// between R3 and R4 outside every box stays. Each cut is one undo step "Clear".
TEST_F(SelectionEdits, ClearCutWireKeepsWhatLiesOutsideTheBox)
{
    const std::string before = File();
    const std::vector<std::string> untouched = Wires();
    const struct {
        CMacroBox box;
        bool both;   // both wires selected, else the horizontal one
        std::vector<std::string> wires;
    } cases[] = {
        {{224, 176, 256, 224}, false, {"200,200-224,200", "256,200-280,200", "280,200-280,280", "448,104-496,104"}},
        {{240, 176, 320, 224}, true, {"200,200-240,200", "280,224-280,280", "448,104-496,104"}},
        {{184, 184, 296, 296}, true, {"448,104-496,104"}},
    };
    for (const auto& c : cases) {
        const std::vector<CCirRecord*> wires = Objects(kObjWire);
        CPageItems items{{wires[0]}, {}};
        if (c.both)
            items.objects.push_back(wires[1]);
        ASSERT_EQ(ClearCutWires(doc, items, c.box), 0);
        EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Clear");
        EXPECT_EQ(Wires(), c.wires);
        ASSERT_EQ(doc.UndoStep(), 1);
        EXPECT_EQ(Wires(), untouched);
        EXPECT_EQ(File(), before);
    }
}

} // namespace

namespace {

// The components' positions "x,y" (and orientation when turned) in list order.
std::vector<std::string> Parts(const std::vector<CCirRecord*>& parts)
{
    std::vector<std::string> places;
    for (const CCirRecord* part : parts)
        places.push_back(std::to_string(part->FileData()->x) + "," + std::to_string(part->FileData()->y) +
                         (part->FileData()->orientation ? "/" + std::to_string(part->FileData()->orientation) : ""));
    return places;
}

// Mirror Box of a box from x = 80 to x = 160 copies R1 (at x = 96) to x = 224, turned as Mirror
// turns it (orientation 6) and named anew; Vertical about the box's bottom flips it (orientation 4);
// a text copied with them takes the mirrored angle and justification.
// Step Box with 2 across and 1 down makes a 3 x 2 grid of R3; with 0 and 0 it makes nothing but
// still the step. Each is one undo step.
TEST_F(SelectionEdits, TheBoxCommandsCopyTheBoxedPart)
{
    const std::string before = File();
    // An undo step puts back a whole copy of the circuit: the parts are looked up again after one.
    const auto r1 = [this] { return Objects(kObjComponent)[0]; };
    const auto r3 = [this] { return Objects(kObjComponent)[2]; };
    CPageItems made;
    ASSERT_EQ(MirrorBoxCopy(doc, 0, 0, {{r1()}, {}}, {80, 96, 160, 112}, false, false, &made), 0);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Mirror");
    ASSERT_EQ(made.objects.size(), 1u);
    EXPECT_EQ(Parts(made.objects), std::vector<std::string>{"224,104/6"});
    EXPECT_EQ(made.objects[0]->GetAttrValue(CirAttr(kAttrPart)), "R5");
    ASSERT_EQ(doc.UndoStep(), 1);
    ASSERT_EQ(MirrorBoxCopy(doc, 0, 0, {{r1()}, {}}, {80, 96, 160, 112}, true, false, &made), 0);
    EXPECT_EQ(Parts(made.objects), std::vector<std::string>{"96,120/4"});
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);

    // A text at 90 degrees goes along with "Copy text": to 270, its justification swapped.
    CCirText note;
    note.level = 1;
    note.text = "NOTE";
    note.x = 120;
    note.y = 100;
    note.keptKeys = {{-1, "Angle=90"}};
    doc.circuit.AppendCopy(note);
    const std::string withText = File();
    const struct {
        bool below;
        const char* place;
        std::vector<std::string> keys;
    } texts[] = {
        {false, "200,100", {"Angle=270", "JustifyH=Right"}},
        {true, "120,124", {"Angle=270", "JustifyV=Top"}},
    };
    for (const auto& t : texts) {
        CCirText* original = GridTextOfNode(doc.circuit.gridTextList.tail);
        ASSERT_EQ(MirrorBoxCopy(doc, 0, 0, {{r1()}, {original}}, {80, 96, 160, 112}, t.below, true, &made), 0);
        ASSERT_EQ(made.texts.size(), 1u);
        EXPECT_EQ(std::to_string(made.texts[0]->x) + "," + std::to_string(made.texts[0]->y), t.place);
        std::vector<std::string> keys;
        for (const CKeptKey& key : made.texts[0]->keptKeys)
            keys.push_back(key.line);
        EXPECT_EQ(keys, t.keys);
        ASSERT_EQ(doc.UndoStep(), 1);
        EXPECT_EQ(File(), withText);
    }

    ASSERT_EQ(StepBoxCopies(doc, 0, 0, {{r3()}, {}}, {392, 96, 440, 112}, 2, 1, false, &made), 0);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Step");
    EXPECT_EQ(Parts(made.objects),
              (std::vector<std::string>{"400,120", "448,104", "448,120", "496,104", "496,120"}));
    EXPECT_EQ(Objects(kObjComponent).size(), 9u);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), withText);

    const CUndoRecord* last = doc.UndoRecord();
    ASSERT_EQ(StepBoxCopies(doc, 0, 0, {{r3()}, {}}, {392, 96, 440, 112}, 0, 0, false, &made), 0);
    EXPECT_TRUE(made.Empty());
    EXPECT_NE(doc.UndoRecord(), last);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Step");
    EXPECT_EQ(File(), withText);
}

} // namespace

namespace {

// Align to a target of each edge: a grid-snapped text lands on the grid after the move, a free one
// exactly, R1's part name by its offset and a rectangle by both corners, each along one axis only;
// the step takes the command's name, and undo gives the file back byte for byte. Items already on
// the target make no step.
TEST_F(SelectionEdits, AlignPutsEachItemsEdgeOnTheTargetInOneUndoStep)
{
    CCirText note;
    note.level = 1;
    note.text = "NOTE";
    note.x = 320;
    note.y = 328;
    doc.circuit.AppendCopy(note);
    note.text = "FREE";
    note.gridSnap = 0;
    note.x = 101;
    note.y = 203;
    doc.circuit.AppendCopy(note);
    const std::string before = File();
    // The records now (an undo step puts the circuit's records back from its snapshot).
    const auto text = [this](const char* wanted) {
        for (CCirText* found : ItemsOfPage(doc, 0, 0).texts)
            if (found->text == wanted)
                return found;
        return static_cast<CCirText*>(nullptr);
    };
    // The rectangles the page shows: each text 30 wide and 10 high from its anchor, R1's part
    // name (R1 at (96, 104)) 16 wide and 10 high from its place.
    const auto items = [&] {
        CCirText& snapped = *text("NOTE");
        CCirText& free = *text("FREE");
        CCirRecord& r1 = *Objects(kObjComponent)[0];
        const CAttrPlacement& place = r1.attributes[0].Place();
        return std::vector<CAlignItem>{
            {&snapped, nullptr, kAlignWholeObject, snapped.x, snapped.y - 10, snapped.x + 30, snapped.y},
            {&free, nullptr, kAlignWholeObject, free.x, free.y - 10, free.x + 30, free.y},
            {nullptr, &r1, 0, 96 + place.offsetX, 104 + place.offsetY, 96 + place.offsetX + 16,
             104 + place.offsetY + 10},
        };
    };
    const struct {
        CAlignEdge edge;
        const char* name;
        int target;
        CPixelPoint snappedAt, freeAt;
        int offsetX, offsetY;
    } cases[] = {
        {CAlignEdge::kLeft, "Align Left", 203, {200, 328}, {203, 203}, 107, -12},
        {CAlignEdge::kRight, "Align Right", 250, {224, 328}, {220, 203}, 138, -12},
        {CAlignEdge::kTop, "Align Top", 61, {320, 72}, {101, 71}, 16, -43},
        {CAlignEdge::kBottom, "Align Bottom", 90, {320, 88}, {101, 90}, 16, -24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool changed = false;
        ASSERT_EQ(AlignItems(doc, items(), c.edge, c.target, c.name, &changed), 0);
        EXPECT_TRUE(changed);
        EXPECT_EQ(std::string(doc.UndoRecord()->Name()), c.name);
        EXPECT_EQ(std::make_pair(text("NOTE")->x, text("NOTE")->y), std::make_pair(c.snappedAt.x, c.snappedAt.y));
        EXPECT_EQ(std::make_pair(text("FREE")->x, text("FREE")->y), std::make_pair(c.freeAt.x, c.freeAt.y));
        const CAttrPlacement& place = Objects(kObjComponent)[0]->attributes[0].Place();
        EXPECT_EQ(std::make_pair(place.offsetX, place.offsetY), std::make_pair(c.offsetX, c.offsetY));
        // Again: everything is on the target (the snapped text as near as the grid lets it).
        const CUndoRecord* step = doc.UndoRecord();
        std::vector<CAlignItem> again = items();
        again.erase(again.begin());
        ASSERT_EQ(AlignItems(doc, again, c.edge, c.target, c.name, &changed), 0);
        EXPECT_FALSE(changed);
        EXPECT_EQ(doc.UndoRecord(), step);
        ASSERT_EQ(doc.UndoStep(), 1);
        EXPECT_EQ(File(), before);
    }
}

// A rectangle aligned by its right edge moves both corners; undone, the file is as it was. The
// refusals say why and change nothing: a part given whole, an attribute it does not have, a record
// of another circuit, a text circuit.
TEST(SelectionEditsAlign, AGraphicObjectMovesWholeAndRefusalsChangeNothing)
{
    testdoubles::MessageEnvironment env;
    TempDir dir;
    const std::string path = dir / "box.cir";
    WriteBytes(path, std::string(kSchematic) + "\n[Object]\nObject=Rectangle\nCBorder=#000000\nPx=150,300,200,340\n");
    CCirDoc doc;
    ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
    Viewer viewer;   // a document records undo steps while it is shown
    doc.Subscribe(viewer);
    const auto file = [&doc, &dir](const char* name) {
        const std::string out = dir / name;
        EXPECT_EQ(WriteCircuitFile(doc, out), kStatusOk);
        return ReadBytes(out);
    };
    const std::string before = file("before.cir");
    CPageItems page = ItemsOfPage(doc, 0, 0);
    CCirRecord* rectangle = nullptr;
    CCirRecord* part = nullptr;
    for (CCirRecord* object : page.objects) {
        if (object->kind == kObjGraphic)
            rectangle = object;
        if (object->kind == kObjComponent && !part)
            part = object;
    }
    ASSERT_NE(rectangle, nullptr);
    bool changed = false;
    ASSERT_EQ(AlignItems(doc, {{nullptr, rectangle, kAlignWholeObject, 150, 300, 200, 340}}, CAlignEdge::kRight, 260,
                         "Align Right", &changed),
              0);
    EXPECT_TRUE(changed);
    const std::string moved = file("moved.cir");
    EXPECT_NE(moved.find("Px=210,300,260,340"), std::string::npos) << moved;
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(file("undone.cir"), before);

    CCirDoc other;
    ASSERT_EQ(ReadCircuitFile(other, path, 0), kStatusOk);
    CCirRecord* foreign = ItemsOfPage(other, 0, 0).objects[0];
    CTxtDoc text;
    const struct {
        CCTDoc* doc;
        CAlignItem item;
        const char* message;
    } refused[] = {
        {&doc, {nullptr, part, kAlignWholeObject, 0, 0, 10, 10}, "Only graphic objects are aligned whole"},
        {&doc, {nullptr, part, 7, 0, 0, 10, 10}, "The object has no attribute 7"},
        {&doc, {nullptr, foreign, 0, 0, 0, 10, 10}, "An item given is not in this circuit"},
        {&text, {nullptr, rectangle, kAlignWholeObject, 0, 0, 10, 10}, "edits the drawing pages of schematic"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message);
        env.presenter.boxes.clear();
        EXPECT_EQ(AlignItems(*r.doc, {r.item}, CAlignEdge::kLeft, 50, "Align Left", &changed), kEditNoSuchObject);
        EXPECT_FALSE(changed);
        ASSERT_EQ(env.presenter.boxes.size(), 1u);
        EXPECT_NE(env.presenter.boxes[0].text.find(r.message), std::string::npos) << env.presenter.boxes[0].text;
        EXPECT_EQ(doc.UndoRecord(), nullptr);
        EXPECT_EQ(file("after.cir"), before);
    }
}

} // namespace

namespace {

// Rotate in the box (200, 200, 280, 248): a point at the box's corner goes 16 right and 64 down of
// it (the L of wires from there turns with it), the box turns into (216, 184, 264, 264), R1 turns
// to orientation 3 and the text to 90 degrees; four turns, each in the box the last one left, give the file back, and so do four undo
// steps.
TEST_F(SelectionEdits, RotateTurnsTheItemsAgainstTheClockInTheBoxsGridRectangle)
{
    CCirText note;
    note.level = 1;
    note.text = "NOTE";
    note.x = 200;
    note.y = 248;
    doc.circuit.AppendCopy(note);
    const std::string before = File();
    const auto items = [this] {
        CPageItems page = ItemsOfPage(doc, 0, 0);
        return CPageItems{{Objects(kObjComponent)[0], Objects(kObjWire)[0], Objects(kObjWire)[1]}, page.texts};
    };
    CBoxRect box{200, 200, 280, 248}, turned;
    ASSERT_EQ(TurnItems(doc, items(), box, CTurn::kRotate, &turned), 0);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Rotate");
    EXPECT_EQ(std::make_tuple(turned.left, turned.top, turned.right, turned.bottom), std::make_tuple(216, 184, 264, 264));
    const CPageItems now = items();
    // The wires of the L from (200, 200) over (280, 200) down to (280, 280).
    EXPECT_EQ(Wires(), (std::vector<std::string>{"216,184-216,264", "216,184-296,184", "448,104-496,104"}));
    EXPECT_EQ(now.objects[0]->FileData()->orientation, 3);
    // R1's pins, laid out again from its definition at orientation 3, lie where the turn took them:
    // (96, 104) to (120, 368) and (144, 104) to (120, 320).
    const auto& pins = now.objects[0]->PinPoints();
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(std::make_tuple(pins[0].x, pins[0].y, pins[1].x, pins[1].y), std::make_tuple(120, 368, 120, 320));
    EXPECT_EQ(std::make_pair(now.texts[0]->x, now.texts[0]->y), std::make_pair(264, 264));
    EXPECT_EQ(LinesEqual(File(), "Angle=90"), 1);
    for (int turn = 2; turn <= 4; ++turn) {
        box = turned;
        ASSERT_EQ(TurnItems(doc, items(), box, CTurn::kRotate, &turned), 0) << turn;
    }
    EXPECT_EQ(std::make_tuple(turned.left, turned.top, turned.right, turned.bottom), std::make_tuple(200, 200, 280, 248));
    EXPECT_EQ(File(), before);
    for (int step = 0; step < 4; ++step)
        ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

// Flip Y in the box (80, 80, 160, 120) mirrors x about 120: R1 goes from 96 to 144 with its
// orientation XOR 6 and its part name's offset mirrored by the name's width, the text from 100 to
// 140 and to the right-hand justification. Flip X mirrors y about 100: a text at 90 degrees goes to
// 270 and to the top justification. Each is one step "Flip"; undone, the file is as it was.
TEST_F(SelectionEdits, FlipMirrorsAboutTheMiddleOfTheBoxsGridRectangle)
{
    CCirText note;
    note.level = 1;
    note.text = "NOTE";
    note.x = note.y = 100;
    doc.circuit.AppendCopy(note);
    note.text = "UP";
    note.x = 88;
    note.y = 96;
    note.keptKeys = {{1000, "Angle=90"}};
    doc.circuit.AppendCopy(note);
    const std::string before = File();
    const auto text = [this](const char* wanted) {
        for (CCirText* found : ItemsOfPage(doc, 0, 0).texts)
            if (found->text == wanted)
                return found;
        return static_cast<CCirText*>(nullptr);
    };
    const auto nameSize = [](const CCirRecord&, const CCirAttrValue& attr, const void*) {
        return CAttrSize{static_cast<int>(attr.value.size()) * 10, 10};
    };
    const CBoxRect box{80, 80, 160, 120};
    CBoxRect turned;
    ASSERT_EQ(TurnItems(doc, {{Objects(kObjComponent)[0]}, {text("NOTE")}}, box, CTurn::kMirror, &turned, nameSize),
              0);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Flip");
    EXPECT_EQ(std::make_tuple(turned.left, turned.top, turned.right, turned.bottom), std::make_tuple(80, 80, 160, 120));
    const CCirRecord& r1 = *Objects(kObjComponent)[0];
    EXPECT_EQ(std::make_pair(r1.FileData()->x, r1.FileData()->orientation), std::make_pair(144, 6));
    EXPECT_EQ(std::make_pair(r1.attributes[0].Place().offsetX, r1.attributes[0].Place().offsetY),
              std::make_pair(-36, -12));
    EXPECT_EQ(text("NOTE")->x, 140);
    EXPECT_EQ(LinesEqual(File(), "JustifyH=Right"), 1);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);

    ASSERT_EQ(TurnItems(doc, {{}, {text("UP")}}, box, CTurn::kFlip, &turned), 0);
    EXPECT_EQ(std::make_pair(text("UP")->x, text("UP")->y), std::make_pair(88, 104));
    const std::string flipped = File();
    EXPECT_EQ(LinesEqual(flipped, "Angle=270"), 1) << flipped;
    EXPECT_EQ(LinesEqual(flipped, "JustifyV=Top"), 1);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

} // namespace

namespace {

// A turn that leaves an item before the page's top: the text at (80, 8) turned in the box (0, 0,
// 80, 48) would stand at (24, -16); the whole page moves down 16 pixels more than that, in whole
// grid units (32), R1 and the wires with it, and the box by the same shift. One undo step gives the
// file back.
TEST_F(SelectionEdits, ATurnThatLeavesAnItemBeforeThePageMovesThePageBack)
{
    CCirText note;
    note.level = 1;
    note.text = "T";
    note.gridSnap = 0;
    note.x = 80;
    note.y = 8;
    CCirText& text = doc.circuit.AppendCopy(note);
    const std::string before = File();
    CBoxRect turned;
    ASSERT_EQ(TurnItems(doc, {{}, {&text}}, {0, 0, 80, 48}, CTurn::kRotate, &turned), 0);
    CCirText* now = ItemsOfPage(doc, 0, 0).texts[0];
    EXPECT_EQ(std::make_pair(now->x, now->y), std::make_pair(24, 16));
    EXPECT_EQ(std::make_tuple(turned.left, turned.top, turned.right, turned.bottom), std::make_tuple(16, 16, 64, 96));
    EXPECT_EQ(Objects(kObjComponent)[0]->FileData()->y, 136);
    const CItemsExtent extent = ExtentOfItems(ItemsOfPage(doc, 0, 0));
    EXPECT_GE(extent.left, 0);
    EXPECT_GE(extent.top, 0);
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);
}

} // namespace

namespace {

// Font Change: R1 whole (its part name), R2's part name alone and a grid text take the font's
// height, style and face; the colours stay; read back, the attributes name the font. One undo
// step gives the file back; the refusals change nothing.
TEST_F(SelectionEdits, AFontGoesToTheItemsAndTheAttributesInOneUndoStep)
{
    CCirText note;
    note.level = 1;
    note.text = "NOTE";
    note.x = note.y = 320;
    doc.circuit.AppendCopy(note);
    const std::string before = File();
    FontSpec font;
    font.SetDefault();
    font.height = -16;
    font.styleBits = kFontBold;
    font.color = 0x0000FF;   // the face stays Arial: a new face would join the program's face table
    const auto items = [this] {
        return CPageItems{{Objects(kObjComponent)[0]}, ItemsOfPage(doc, 0, 0).texts};
    };
    ASSERT_EQ(SetItemsFont(doc, items(), {{Objects(kObjComponent)[1], 0}}, font), 0);
    EXPECT_EQ(std::string(doc.UndoRecord()->Name()), "Font Change");
    const std::string changed = File();
    EXPECT_EQ(LinesEqual(changed, "Height=-16"), 3) << changed;
    EXPECT_EQ(LinesEqual(changed, "FStyle=" + std::to_string(kFontBold)), 3);
    EXPECT_EQ(LinesEqual(changed, "Font=Arial"), 2) << "the grid text leaves the default face out";
    EXPECT_EQ(changed.find("Color="), std::string::npos) << "the colours stay";
    for (int part : {0, 1}) {
        FontSpec named;
        ASSERT_TRUE(AttributeFontSpec(Objects(kObjComponent)[part]->attributes[0], &named));
        EXPECT_EQ(std::make_tuple(named.height, named.styleBits, std::string(GetFaceName(named.faceIndex))),
                  std::make_tuple(int16_t{-16}, uint8_t{kFontBold}, std::string("Arial")));
    }
    FontSpec none;
    EXPECT_FALSE(AttributeFontSpec(Objects(kObjComponent)[2]->attributes[0], &none)) << "R3 names no font";
    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(File(), before);

    CCirDoc other;
    ASSERT_EQ(ReadCircuitFile(other, dir / "start.cir", 0), kStatusOk);
    const struct {
        CPageItems items;
        std::vector<CAttrItem> attributes;
        const char* message;
    } refused[] = {
        {{}, {}, "No object is given"},
        {{{ItemsOfPage(other, 0, 0).objects[0]}, {}}, {}, "An item given is not in this circuit"},
        {{}, {{Objects(kObjComponent)[0], 9}}, "The object has no attribute 9"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message);
        env.presenter.boxes.clear();
        EXPECT_EQ(SetItemsFont(doc, r.items, r.attributes, font), kStatusAlreadyReported);
        ASSERT_EQ(env.presenter.boxes.size(), 1u);
        EXPECT_NE(env.presenter.boxes[0].text.find(r.message), std::string::npos);
        EXPECT_EQ(File(), before);
    }
}

} // namespace
