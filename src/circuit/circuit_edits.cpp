// The window-free edit operations of a schematic document.
#include "circuit/circuit_edits.h"

#include "circuit/edit_step.h"

#include "circuit/bus_lines.h"
#include "circuit/cir_doc.h"
#include "circuit/comp_queries.h"
#include "circuit/part_names.h"
#include "circuit/rewiring.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace {

using edit_step::CEditStep;
using edit_step::RunEdit;

// The drawn objects of the ids, in the order given; empty (after the message) when any id names
// none.
std::vector<CCirRecord*> FindObjects(CEditStep& step, const std::vector<int32_t>& ids)
{
    std::vector<CCirRecord*> objects;
    for (int32_t id : ids) {
        CCirRecord* object = step.doc.circuit.FindObject(id);
        if (!object) {
            MessagePrintf(&step.run, 0, "%%EObject %d is not in the circuit: nothing was changed.", static_cast<int>(id));
            return {};
        }
        objects.push_back(object);
    }
    if (objects.empty())
        MessagePrintf(&step.run, 0, "%%ENo object is given: nothing was changed.");
    return objects;
}

// Whether the page is a drawing page; the message when it is not.
bool CheckDrawingPage(CEditStep& step, int section, int page)
{
    if (IsSchematicPage(step.doc.circuit, section, page))
        return true;
    MessagePrintf(&step.run, 0, "%%EPage %d of section %d is not a drawing page: nothing was added.", page, section);
    return false;
}

// A point turned about a pivot (pixels).
using CPointMap = CPixelPoint (*)(CPixelPoint point, CPixelPoint pivot);

CPixelPoint Rotated(CPixelPoint point, CPixelPoint pivot)
{
    return {pivot.x - (point.y - pivot.y), pivot.y + (point.x - pivot.x)};
}

CPixelPoint Flipped(CPixelPoint point, CPixelPoint pivot)
{
    return {point.x, 2 * pivot.y - point.y};
}

CPixelPoint Mirrored(CPixelPoint point, CPixelPoint pivot)
{
    return {2 * pivot.x - point.x, point.y};
}

int FlippedOrientation(int orientation)
{
    return orientation ^ 4;
}

// Moves or turns one object: its points through map, its orientation through turn (null: kept).
// Components take their pins from their definition again, buses their lines. 0 or a status.
int Transform(CCirRecord& object, CPixelPoint pivot, CPointMap map, int (*turn)(int))
{
    for (CPixelPoint& point : object.pinPoints)
        point = map(point, pivot);
    if (object.kind == kObjWire || !object.fileData)
        return 0;
    auto data = std::make_shared<CObjectFileData>(*object.fileData);
    const CPixelPoint first = map({data->x, data->y}, pivot);
    data->x = first.x;
    data->y = first.y;
    if (object.kind == kObjGraphic) {
        const CPixelPoint second = map({data->x2, data->y2}, pivot);
        data->x2 = second.x;
        data->y2 = second.y;
    } else if (turn) {
        data->orientation = turn(data->orientation) & 7;
    }
    int status = 0;
    if (object.kind == kObjComponent && object.compDef)
        PlaceComponentPins(object, *object.compDef, *data);
    else if (object.kind == kObjBus)
        status = MakeBusLines(object, data->bus, data->x, data->y, data->orientation & 7);
    object.fileData = std::move(data);
    return status;
}

// Moves or turns the objects (Transform) under the action's name; pivot is the point the map
// turns about, or for a move the offset.
CEditResult TransformObjects(CCirDoc& doc, const char* action, const std::vector<int32_t>& ids, CPixelPoint pivot,
                             CPointMap map, int (*turn)(int))
{
    return RunEdit(doc, action, [&](CEditStep& step) {
        const std::vector<CCirRecord*> objects = FindObjects(step, ids);
        if (objects.empty())
            return kEditNoSuchObject;
        step.changing = true;
        for (CCirRecord* object : objects) {
            step.rewire.push_back(object->objectId);
            if (const int status = Transform(*object, pivot, map, turn)) {
                // A bus whose lines cannot be laid out again says so.
                WaitDialog(&step.run, 0, "E", status);
                return kStatusAlreadyReported;
            }
        }
        return 0;
    });
}

CPixelPoint GridPoint(int x, int y)
{
    return {x * kSchematicGridUnit, y * kSchematicGridUnit};
}

CPixelPoint Shifted(CPixelPoint point, CPixelPoint offset)
{
    return {point.x + offset.x, point.y + offset.y};
}

} // namespace

bool IsSchematicPage(const CCircuit& circuit, int section, int page)
{
    const CCirSection* record = circuit.GetSection(section);
    const CCirPage* entry = record ? record->Page(page) : nullptr;
    return entry && entry->kind == kPageSchematic;
}

// The orientation after the turn: a quarter turn counts one up (down when mirrored, since the
// mirror follows the turn); a flip toggles the mirror bit; a mirror of x toggles it and adds two.
int RotatedOrientation(int orientation)
{
    const int turns = orientation & 3;
    return (orientation & 4) ? 4 | ((turns + 3) & 3) : (turns + 1) & 3;
}

int MirroredOrientation(int orientation)
{
    return ((orientation ^ 4) & 4) | (((orientation & 3) + 2) & 3);
}

CEditResult PlaceComponent(CCirDoc& doc, const CCompDef& definition, int gridX, int gridY, int section, int page,
                           int orientation)
{
    return RunEdit(doc, "Add", [&](CEditStep& step) {
        if (gridX < kGridPositionLow || gridX > kGridPositionHigh || gridY < kGridPositionLow ||
            gridY > kGridPositionHigh) {
            MessagePrintf(&step.run, 0,
                          "%%EA part stands at grid points 1 to 31999: (%d, %d) is off the page, so nothing was placed.",
                          gridX, gridY);
            return kEditNoSuchObject;
        }
        if (!CheckDrawingPage(step, section, page))
            return kEditNoSuchObject;
        auto data = std::make_shared<CObjectFileData>();
        data->definitionName = definition.name;
        const CPixelPoint position = GridPoint(gridX, gridY);
        data->x = position.x;
        data->y = position.y;
        data->orientation = orientation & 7;
        step.changing = true;
        CCirRecord* component = step.run.CreateObjectOfSize(kObjComponent);
        if (!component)
            throw std::bad_alloc();
        component->section = section;
        component->page = page;
        component->pagePlacement = kPlacedOnSchematicPage;
        component->compDef = &definition;
        component->compKind = definition.compKind;
        PlaceComponentPins(*component, definition, *data);
        component->fileData = std::move(data);
        CDefaultAttrPresets presets;
        presets.preset = &definition;
        AddDefaultAttrs(step.run, component, presets, 1, false);
        // Grounds and blanks go without a part name.
        if (definition.compKind != kCompKindGround && definition.compKind != kCompKindBlank)
            AssignDefaultPartName(step.run, component);
        step.doc.circuit.StampObjectIds();
        step.rewire.push_back(component->objectId);
        return 0;
    });
}

CEditResult MoveObjects(CCirDoc& doc, const std::vector<int32_t>& ids, int gridDx, int gridDy)
{
    return TransformObjects(doc, "Move", ids, GridPoint(gridDx, gridDy), Shifted, nullptr);
}

CEditResult RotateObjects(CCirDoc& doc, const std::vector<int32_t>& ids, int pivotX, int pivotY)
{
    return TransformObjects(doc, "Rotate", ids, GridPoint(pivotX, pivotY), Rotated, RotatedOrientation);
}

CEditResult FlipObjects(CCirDoc& doc, const std::vector<int32_t>& ids, int pivotX, int pivotY)
{
    return TransformObjects(doc, "Flip", ids, GridPoint(pivotX, pivotY), Flipped, FlippedOrientation);
}

CEditResult MirrorObjects(CCirDoc& doc, const std::vector<int32_t>& ids, int pivotX, int pivotY)
{
    return TransformObjects(doc, "Mirror", ids, GridPoint(pivotX, pivotY), Mirrored, MirroredOrientation);
}

CEditResult DeleteObjects(CCirDoc& doc, const std::vector<int32_t>& ids)
{
    return RunEdit(doc, "Delete", [&](CEditStep& step) {
        if (FindObjects(step, ids).empty())
            return kEditNoSuchObject;
        const std::unordered_set<int32_t> doomed(ids.begin(), ids.end());
        step.changing = true;
        CLinkList& list = step.doc.circuit.objectList;
        for (CLinkNode* node = list.head; node;) {
            const CCirRecord* object = ObjectOfNode(node);
            node = object->Drawn() && doomed.count(object->objectId) ? list.Delete(node) : node->next;
        }
        return 0;
    });
}

CEditResult AddWire(CCirDoc& doc, int section, int page, int x1, int y1, int x2, int y2)
{
    return AddWires(doc, section, page, {{x1, y1, x2, y2}});
}

CEditResult AddWires(CCirDoc& doc, int section, int page, const std::vector<CWireSegment>& segments)
{
    return RunEdit(doc, "Wire", [&](CEditStep& step) {
        if (std::all_of(segments.begin(), segments.end(), [](const CWireSegment& s) { return s.Empty(); })) {
            MessagePrintf(&step.run, 0, "%%EA wire cannot end where it starts.");
            return kEditNoSuchObject;
        }
        if (!CheckDrawingPage(step, section, page))
            return kEditNoSuchObject;
        for (const CWireSegment& s : segments)
            for (const auto& [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}})
                if (x < kGridPositionLow || x > kGridPositionHigh || y < kGridPositionLow || y > kGridPositionHigh) {
                    MessagePrintf(&step.run, 0,
                                  "%%EA wire ends at grid points 1 to 31999: (%d, %d) is off the page, so nothing was "
                                  "added.",
                                  x, y);
                    return kEditNoSuchObject;
                }
        step.changing = true;
        std::vector<CCirRecord*> wires;
        for (const CWireSegment& segment : segments) {
            if (segment.Empty())
                continue;
            CCirRecord* wire = step.run.CreateObjectOfSize(kObjWire);
            if (!wire)
                throw std::bad_alloc();
            wire->section = section;
            wire->page = page;
            wire->pagePlacement = kPlacedOnSchematicPage;
            wire->pinPoints = {GridPoint(segment.x1, segment.y1), GridPoint(segment.x2, segment.y2)};
            wires.push_back(wire);
        }
        step.doc.circuit.StampObjectIds();
        for (const CCirRecord* wire : wires)
            step.rewire.push_back(wire->objectId);
        return 0;
    });
}

bool SnapPointToConnection(const CCircuit& circuit, int section, int page, int* gridX, int* gridY)
{
    int best = 30000, bestX = *gridX, bestY = *gridY;
    const auto consider = [&](int x, int y) {
        const int dx = std::abs(x - *gridX), dy = std::abs(y - *gridY);
        if (dx <= 1 && dy <= 1 && dx + dy < best) {
            best = dx + dy;
            bestX = x;
            bestY = y;
        }
    };
    for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (!object || !object->Drawn() || object->section != section || object->page != page)
            continue;
        if (object->kind == kObjWire && object->pinPoints.size() == 2) {
            const int x1 = object->pinPoints[0].x / kSchematicGridUnit, y1 = object->pinPoints[0].y / kSchematicGridUnit;
            const int x2 = object->pinPoints[1].x / kSchematicGridUnit, y2 = object->pinPoints[1].y / kSchematicGridUnit;
            if (x1 != x2 && y1 != y2) {
                consider(x1, y1);
                consider(x2, y2);
                continue;
            }
            const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
            const int sx = (x2 > x1) - (x2 < x1), sy = (y2 > y1) - (y2 < y1);
            for (int i = 0; i <= steps; ++i)
                consider(x1 + i * sx, y1 + i * sy);
        } else if (object->kind == kObjComponent || object->kind == kObjBus) {
            for (const CPixelPoint& pin : object->pinPoints)
                consider(pin.x / kSchematicGridUnit, pin.y / kSchematicGridUnit);
        }
    }
    if (best == 30000 || (bestX == *gridX && bestY == *gridY))
        return false;
    *gridX = bestX;
    *gridY = bestY;
    return true;
}

CEditResult SetAttribute(CCirDoc& doc, int32_t id, const std::string& attrName, const std::string& value,
                         const char* action)
{
    return RunEdit(doc, action, [&](CEditStep& step) {
        CCirRecord* object = step.doc.circuit.FindObject(id);
        if (!object) {
            MessagePrintf(&step.run, 0, "%%EObject %d is not in the circuit: nothing was changed.", static_cast<int>(id));
            return kEditNoSuchObject;
        }
        if (attrName.empty()) {
            MessagePrintf(&step.run, 0, "%%EAn attribute of object %d needs a name: nothing was changed.", static_cast<int>(id));
            return kEditNoSuchObject;
        }
        step.changing = true;
        step.doc.circuit.SetObjectAttr(object, CirAttr(attrName.c_str()), value.c_str(), true);
        step.touched.push_back(id);
        return 0;
    });
}

int ShiftObject(CCirRecord& object, int dx, int dy)
{
    return Transform(object, {dx, dy}, Shifted, nullptr);
}
