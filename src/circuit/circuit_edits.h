// The edit operations on a schematic document's circuit, without windows: what a schematic view
// calls to place, move, turn, delete and wire objects and to set an attribute. Each operation
// saves its undo snapshot first (CCirDoc::SaveUndo with its action name), changes the circuit,
// rewires it where the change can join or split wires (circuit/rewiring.h), marks the document
// changed and tells the observers what changed (CDocChange::Objects: kObjectsAdded, kObjectsRemoved,
// kObjectsChanged with the object ids). A failure changes nothing: the undo step is dropped and the
// circuit is left as it was.
//
// Positions and offsets are in grid units (kSchematicGridUnit pixels each).
#pragma once
#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CCirDoc;
class CCircuit;
struct CCompDef;

constexpr int kEditNoSuchObject = 15055;   // the failure is reported; nothing is done
constexpr int kGridPositionLow = 1;        // a component is placed at 1 to 31999 grid units
constexpr int kGridPositionHigh = 31999;

// What an edit changed.
struct CEditResult {
    int status = 0;                       // 0, or why nothing changed
    std::vector<int32_t> added;           // object ids, in list order
    std::vector<int32_t> removed;
    std::vector<int32_t> changed;
    std::vector<std::pair<int, int>> pages;   // section and page of every page touched, sorted

    bool Ok() const { return status == 0; }
};

// Every failure below is reported with its message (a position off the page, a page that is not a
// drawing page, a wire that ends where it starts, an id that names no drawn object) and returns
// 15055.
//
// "Add": a component of the definition at the grid position on the section and page, in the
// orientation (0 to 7: quarter turns, 4 the mirror bit), with the default attributes of its kind and
// the next part name of its section. 15055 for a position outside 1 to 31999.
CEditResult PlaceComponent(CCirDoc& doc, const CCompDef& definition, int gridX, int gridY, int section, int page,
                           int orientation = 0);
// The orientation of a component after a "Rotate" (a quarter turn) and after a "Mirror" (x negated).
int RotatedOrientation(int orientation);
int MirroredOrientation(int orientation);
// "Move": the objects by the grid offset.
CEditResult MoveObjects(CCirDoc& doc, const std::vector<int32_t>& ids, int gridDx, int gridDy);
// One object mirrored where it stands, without an undo step of its own (a part of a larger edit):
// about the pixel line x = axis, or with acrossY about y = axis; its points and its orientation as
// "Mirror" and "Flip" turn them. 0 or the status of its pins' layout.
int MirrorObjectAbout(CCirRecord& object, int axis, bool acrossY);
// One object turned a quarter against the clock on the page, without an undo step of its own:
// every point (x, y) goes to (a + y, b - x), its orientation one quarter turn back (codes 0 to 3
// count down, mirrored codes up). 0 or the status of its pins' layout.
int TurnObjectBack(CCirRecord& object, int a, int b);
// "Delete": the objects.
CEditResult DeleteObjects(CCirDoc& doc, const std::vector<int32_t>& ids);
// "Wire": a wire between two grid points of the section and page; 15055 when they coincide or an
// end lies outside 1 to 31999.
CEditResult AddWire(CCirDoc& doc, int section, int page, int x1, int y1, int x2, int y2);
// One wire between two grid points.
struct CWireSegment {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool Empty() const { return x1 == x2 && y1 == y2; }
};
// "Wire": the segments (a wire drawn with a bend is two) in one undo step; a segment of zero length
// is left out, and 15055 when every one is.
CEditResult AddWires(CCirDoc& doc, int section, int page, const std::vector<CWireSegment>& segments);
// Whether the page of the section is a drawing page (a schematic page).
bool IsSchematicPage(const CCircuit& circuit, int section, int page);
// Moves the grid point onto the nearest connection point of the page within one grid unit in x and
// in y (a pin of a part or bus, a point of a wire: every grid point of a straight wire, the ends of
// a slanted one); the smallest |dx| + |dy| wins, the first found of equal ones. Whether it moved.
bool SnapPointToConnection(const CCircuit& circuit, int section, int page, int* gridX, int* gridY);
// A new bus as the Bus dialog gives it: its part name, its line names (the LABEL text, expanded as
// "D0:7", "A,B" or "CLK[1:5]" are), how its pins lie along the bar and its orientation.
struct CBusSetup {
    std::string partName;           // PART
    bool showPartName = true;       // the PART value is shown beside the bus
    std::string label;              // LABEL
    CBusLayout layout;
    int orientation = 0;            // 0 to 7: quarter turns, 4 the mirror bit
    bool showPinNames = true;       // the line names stand at the pins
    bool showPinMarkers = false;
    uint32_t color = 0x0D000000;    // its own colour; the default code: the page's Bus colour
    bool enabled = true;            // a disabled bus joins nothing in the netlist
};
// What a new bus of the section starts from: the most recently added bus of the circuit lends its
// lines, layout, orientation and show flags (a circuit without buses: eight pins without names yet);
// the part name is the section's next bus name ("Bus1", "Bus2" ...), which no counter counts until
// the bus is added.
CBusSetup NewBusSetup(const CCirDoc& doc, int section);
// The pin count of a bus with the setup's lines; 8 when the label gives none.
int BusSetupPinCount(const CBusSetup& setup);
// 0 when the LABEL text gives at least one line name; else the id of the message that says why
// (5262 no names, 5500 to 5502 the expansion's faults, which take the text as their argument).
int CheckBusLabel(const std::string& label);
// "Add Bus": a bus of the setup at the grid position of the section and page, its part name counted
// by the section's bus counter, and the rewiring that joins its pins and its end. Refused with its
// message (15055, nothing changes): a position outside 1 to 31999, a label without line names or
// one the expansion rejects, a bus dropped exactly where another bus of the page stands (its pins
// would lie on that bus's pins).
CEditResult AddBus(CCirDoc& doc, int section, int page, int gridX, int gridY, const CBusSetup& setup);
// The setup a placed bus has now: its names, lines, layout, orientation, show flags, colour and
// enabled state.
CBusSetup BusSetupOf(const CCirRecord& bus);
// "Bus label": the placed bus takes the setup's part name (with the page's attribute style) and
// whether it is shown, its lines, spacing (at least 1), placement, alignment, show flags, colour and
// enabled state; its orientation stays. When the placement changes from "Top" to another one the
// bus moves one spacing along its bar (turned with it), and back when it changes to "Top", so that
// its pins stay where they were. The part name is counted by the section's bus counter and the bus
// is rewired. Refused with its message (15055, nothing changes): an id that names no bus, a label
// without line names or one the expansion rejects.
CEditResult ChangeBus(CCirDoc& doc, int32_t id, const CBusSetup& setup);
// "Change Attribute": the attribute's value (the attribute is added when the object has none); the
// undo step takes the action's name ("Slider change for ...").
CEditResult SetAttribute(CCirDoc& doc, int32_t id, const std::string& attrName, const std::string& value,
                         const char* action = "Change Attribute");

// Moves the object in place by the offset in pixels, with no undo step and no notice (a drag in
// progress): a component's position and pins, a wire's ends, a bus and its lines, a graphic
// object's corners. 0 or a status.
int ShiftObject(CCirRecord& object, int dx, int dy);
