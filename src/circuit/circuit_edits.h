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
// "Rotate" (a quarter turn, x toward y), "Flip" (y negated) and "Mirror" (x negated) of the
// objects about the grid point: positions, wire ends and the orientations of components and buses.
CEditResult RotateObjects(CCirDoc& doc, const std::vector<int32_t>& ids, int pivotX, int pivotY);
CEditResult FlipObjects(CCirDoc& doc, const std::vector<int32_t>& ids, int pivotX, int pivotY);
CEditResult MirrorObjects(CCirDoc& doc, const std::vector<int32_t>& ids, int pivotX, int pivotY);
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
// "Change Attribute": the attribute's value (the attribute is added when the object has none); the
// undo step takes the action's name ("Slider change for ...").
CEditResult SetAttribute(CCirDoc& doc, int32_t id, const std::string& attrName, const std::string& value,
                         const char* action = "Change Attribute");

// Moves the object in place by the offset in pixels, with no undo step and no notice (a drag in
// progress): a component's position and pins, a wire's ends, a bus and its lines, a graphic
// object's corners. 0 or a status.
int ShiftObject(CCirRecord& object, int dx, int dy);
