// The window-free edit operations of a schematic document.
#include "circuit/circuit_edits.h"
#include "circuit/shape_choice.h"

#include "circuit/edit_step.h"

#include "circuit/bus_lines.h"
#include "circuit/cir_doc.h"
#include "circuit/comp_queries.h"
#include "circuit/part_names.h"
#include "circuit/rewiring.h"
#include "cirdata/object_file_data.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "platform/draw_styles.h"
#include "support/expansion_list.h"
#include "support/name_array.h"
#include "support/status_codes.h"
#include "support/value_text.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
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
        // The lookup works as all or nothing: the first id that names no object ends it with an
        // empty result, so a caller that tests for empty never edits part of a selection.
        CCirRecord* object = step.doc.circuit.FindObject(id);
        if (!object) {
            MessagePrintf(&step.run, 0, "%%EObject %d is not in the circuit: nothing was changed.", static_cast<int>(id));
            return {};
        }
        // An id that appears twice in the list appears twice in the result, and a caller that
        // walks the result treats that object twice. Ids for a move or turn must therefore be
        // distinct.
        objects.push_back(object);
    }
    // An empty id list is reported as well, so callers can take an empty result as an error the
    // user has already been told about.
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

// Reflects y about the pivot's y and leaves x alone: with pivot.y 10, a point at y 4 lands at 16.
// The pivot's x is not read.
CPixelPoint Flipped(CPixelPoint point, CPixelPoint pivot)
{
    return {point.x, 2 * pivot.y - point.y};
}

// The same reflection for x: with pivot.x 10, a point at x 4 lands at 16. The pivot's y is not
// read.
CPixelPoint Mirrored(CPixelPoint point, CPixelPoint pivot)
{
    return {2 * pivot.x - point.x, point.y};
}

// An orientation is three bits: the low two count quarter turns and bit 4 says mirrored. Toggling
// the bit keeps the turns, so 1 becomes 5 and 5 becomes 1.
int FlippedOrientation(int orientation)
{
    return orientation ^ 4;
}

// Moves or turns one object: its points through map, its orientation through turn (null: kept).
// Components take their pins from their definition again, buses their lines. 0 or a status.
int Transform(CCirRecord& object, CPixelPoint pivot, CPointMap map, int (*turn)(int))
{
    // The stored points are mapped first for every kind. For a wire they are the whole geometry,
    // and a component without a definition has no other source for its pins, so it keeps these
    // mapped ones.
    for (CPixelPoint& point : object.EditPinPoints())
        point = map(point, pivot);
    if (object.kind == kObjWire || !object.FileData())
        return 0;
    // The changes go into a copy that replaces the object's data at the end, so whoever still
    // shares the old data keeps seeing it unchanged.
    auto data = std::make_shared<CObjectFileData>(*object.FileData());
    // The anchor goes through the same map as the pins; otherwise the pins laid out from it below
    // would no longer match the place of the object.
    const CPixelPoint first = map({data->x, data->y}, pivot);
    data->x = first.x;
    data->y = first.y;
    // A graphic is described by two points, and mapping both already expresses the turn. Its
    // orientation is left as it was, even when a turn function is given.
    if (object.kind == kObjGraphic) {
        const CPixelPoint second = map({data->x2, data->y2}, pivot);
        data->x2 = second.x;
        data->y2 = second.y;
    } else if (turn) {
        data->orientation = turn(data->orientation) & 7;
    }
    int status = 0;
    // Pins and bus lines are laid out from the new anchor and orientation, so this has to follow
    // the changes to data above.
    if (object.kind == kObjComponent && object.compDef)
        PlaceComponentPins(object, *object.compDef, *data);
    else if (object.kind == kObjBus)
        status = MakeBusLines(object, data->bus, data->x, data->y, data->orientation & 7);
    // The data is stored even when the bus lines failed. The status tells the caller, who must not
    // treat the object as properly moved when it is not 0.
    object.EditFileData() = std::move(data);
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
        // Set after the checks have passed and before the first object is altered. The other edits
        // below keep the same order, so a refused request returns with the flag still unset.
        step.changing = true;
        for (CCirRecord* object : objects) {
            step.rewire.push_back(object->objectId);
            if (const int status = Transform(*object, pivot, map, turn)) {
                // A bus whose lines cannot be laid out again says so.
                WaitDialog(&step.run, 0, "E", status);
                // The user has just seen the message for this status, so the step ends with a code
                // that says so instead of the status itself.
                return kStatusAlreadyReported;
            }
        }
        return 0;
    });
}

// Turns grid steps into pixels. There is no range check here: the operations that place something
// check their grid points first, and a move passes an offset that may be negative.
CPixelPoint GridPoint(int x, int y)
{
    return {x * kSchematicGridUnit, y * kSchematicGridUnit};
}

// For a move the second argument is an offset, not a turning point; it uses the pivot's place in
// the map signature so that moves and turns share one routine.
CPixelPoint Shifted(CPixelPoint point, CPixelPoint offset)
{
    return {point.x + offset.x, point.y + offset.y};
}

} // namespace

// False also for a section or page that does not exist, so callers need no check of their own
// before asking.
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
    // Adding 3 and masking counts one down without going negative. Unmirrored, 3 goes to 0;
    // mirrored, 4 goes to 7 and 7 to 6. Four turns in a row give the starting code again.
    const int turns = orientation & 3;
    return (orientation & 4) ? 4 | ((turns + 3) & 3) : (turns + 1) & 3;
}

// Code 0 becomes 6 and 6 becomes 0, so mirroring twice restores the object. A flip followed by
// this mirror is a half turn: 0 becomes 4, then 2.
int MirroredOrientation(int orientation)
{
    return ((orientation ^ 4) & 4) | (((orientation & 3) + 2) & 3);
}

CEditResult PlaceComponent(CCirDoc& doc, const CCompDef& definition, int gridX, int gridY, int section, int page,
                           int orientation)
{
    return RunEdit(doc, "Add", [&](CEditStep& step) {
        // Both limits belong to the page. The check comes before any record is made, so a refused
        // position leaves the circuit as it was.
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
        // A null record means that memory ran out. It leaves the edit as an exception, not as a
        // status.
        CCirRecord* component = step.run.CreateObjectOfSize(kObjComponent);
        if (!component)
            throw std::bad_alloc();
        component->section = section;
        component->page = page;
        component->pagePlacement = kPlacedOnSchematicPage;
        // The record keeps a pointer to the caller's definition and no copy, so the definition has
        // to outlive the component.
        component->compDef = &definition;
        component->compKind = definition.compKind;
        // The pins are laid out while data is still held here; the next line moves it into the
        // record and leaves the local pointer null.
        PlaceComponentPins(*component, definition, *data);
        component->EditFileData() = std::move(data);
        CDefaultAttrPresets presets;
        presets.preset = &definition;
        AddDefaultAttrs(step.run, component, presets, 1, false);
        // Grounds and blanks go without a part name.
        if (definition.compKind != kCompKindGround && definition.compKind != kCompKindBlank)
            AssignDefaultPartName(step.run, component);
        ChooseComponentShape(CircuitShapeGroups(step.doc), *component);
        // The id is read only after the stamping, because a record made in this step gets its id
        // there. Queued earlier, the rewiring would be given the wrong id.
        step.doc.circuit.StampObjectIds();
        step.rewire.push_back(component->objectId);
        return 0;
    });
}

// The grid offset is passed as the pivot and Shifted adds it to each point. Without a turn
// function the orientations stay as they are. The resulting positions are not checked against the
// page limits here.
CEditResult MoveObjects(CCirDoc& doc, const std::vector<int32_t>& ids, int gridDx, int gridDy)
{
    return TransformObjects(doc, "Move", ids, GridPoint(gridDx, gridDy), Shifted, nullptr);
}

namespace {

// A quarter turn against the clock on the page about the offsets in pivot: x' = a + y, y' = b - x.
CPixelPoint TurnedBack(CPixelPoint point, CPixelPoint offsets)
{
    return {offsets.x + point.y, offsets.y - point.x};
}

// The orientation after that turn: codes 0 to 3 count one down, mirrored codes one up.
int TurnedBackOrientation(int orientation)
{
    // This is the inverse of RotatedOrientation: 0 becomes 3, which that function takes back to 0,
    // and 4 becomes 5, which it takes back to 4.
    const int turns = orientation & 3;
    return (orientation & 4) ? 4 | ((turns + 1) & 3) : (turns + 3) & 3;
}

} // namespace

// Works on the record directly, in pixels, without an edit step: nothing is queued for rewiring
// and no message is given, so the caller has to deal with both and with the returned status.
int TurnObjectBack(CCirRecord& object, int a, int b)
{
    return Transform(object, {a, b}, TurnedBack, TurnedBackOrientation);
}

int MirrorObjectAbout(CCirRecord& object, int axis, bool acrossY)
{
    // Each map reads one coordinate of the pivot, so the axis is simply given for both. Point map
    // and orientation function must be paired as here, or the pins of a component would be laid
    // out for another orientation than its position.
    return acrossY ? Transform(object, {axis, axis}, Flipped, FlippedOrientation)
                   : Transform(object, {axis, axis}, Mirrored, MirroredOrientation);
}

CEditResult DeleteObjects(CCirDoc& doc, const std::vector<int32_t>& ids)
{
    return RunEdit(doc, "Delete", [&](CEditStep& step) {
        // The objects found are not needed, only the check: one unknown id refuses the whole
        // deletion.
        if (FindObjects(step, ids).empty())
            return kEditNoSuchObject;
        const std::unordered_set<int32_t> doomed(ids.begin(), ids.end());
        step.changing = true;
        CLinkList& list = step.doc.circuit.objectList;
        // The loop has no step of its own. Delete returns the node to go on with, and following
        // next from a node already removed would read a dead link. The object's fields are read
        // before its node goes.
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
        // This is also true for an empty list, so a request without segments gets the same
        // refusal. A list with some empty segments passes, and those are skipped when the wires
        // are made.
        if (std::all_of(segments.begin(), segments.end(), [](const CWireSegment& s) { return s.Empty(); })) {
            MessagePrintf(&step.run, 0, "%%EA wire cannot end where it starts.");
            return kEditNoSuchObject;
        }
        if (!CheckDrawingPage(step, section, page))
            return kEditNoSuchObject;
        // The ends of all segments are checked before the first wire is made, so a path with one
        // end off the page adds nothing at all.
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
        // The records are remembered by pointer because their ids are known only after the single
        // stamping that follows the loop.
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
            // A wire gets no file data: its two pin points are its full description, which is why
            // Transform stops after mapping the points of a wire.
            wire->EditPinPoints() = {GridPoint(segment.x1, segment.y1), GridPoint(segment.x2, segment.y2)};
            wires.push_back(wire);
        }
        step.doc.circuit.StampObjectIds();
        for (const CCirRecord* wire : wires)
            step.rewire.push_back(wire->objectId);
        return 0;
    });
}

// Looks for the nearest connection point at most one grid step away in x and in y and moves the
// given point there. The coordinates are changed only when the result is true.
bool SnapPointToConnection(const CCircuit& circuit, int section, int page, int* gridX, int* gridY)
{
    // 30000 stands for nothing found; a candidate that is accepted has a distance of 0, 1 or 2.
    int best = 30000, bestX = *gridX, bestY = *gridY;
    const auto consider = [&](int x, int y) {
        const int dx = std::abs(x - *gridX), dy = std::abs(y - *gridY);
        // Distance is dx + dy. Asked for (10, 10), a pin at (10, 11) counts 1 and beats a wire
        // point at (11, 11), which counts 2. On a tie the candidate met first in the object list
        // stays.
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
        if (object->kind == kObjWire && object->PinPoints().size() == 2) {
            const int x1 = object->PinPoints()[0].x / kSchematicGridUnit, y1 = object->PinPoints()[0].y / kSchematicGridUnit;
            const int x2 = object->PinPoints()[1].x / kSchematicGridUnit, y2 = object->PinPoints()[1].y / kSchematicGridUnit;
            // A slanted wire offers just its two ends, since the points between them need not fall
            // on the grid.
            if (x1 != x2 && y1 != y2) {
                consider(x1, y1);
                consider(x2, y2);
                continue;
            }
            // One of the two differences is 0 here, so the larger is the length in grid steps.
            // From (3, 5) to (3, 2) there are 3 steps with sx 0 and sy -1, visiting y 5, 4, 3 and
            // 2. A wire of no length gives its one point.
            const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
            const int sx = (x2 > x1) - (x2 < x1), sy = (y2 > y1) - (y2 < y1);
            for (int i = 0; i <= steps; ++i)
                consider(x1 + i * sx, y1 + i * sy);
        } else if (object->kind == kObjComponent || object->kind == kObjBus) {
            for (const CPixelPoint& pin : object->PinPoints())
                consider(pin.x / kSchematicGridUnit, pin.y / kSchematicGridUnit);
        }
    }
    // A point that already lies on a connection has distance 0 and keeps its place. That also
    // returns false: true means that the point has moved.
    if (best == 30000 || (bestX == *gridX && bestY == *gridY))
        return false;
    *gridX = bestX;
    *gridY = bestY;
    return true;
}

namespace {

constexpr int kNewBusPins = 8;             // a first bus shows eight pins until its lines are named
constexpr int kBusPartOffsetY = -22;       // the part name stands above the bus's first pin name

// The kept key line "Key=True" (any case).
bool KeptFlagOn(const std::vector<CKeptKey>& keys, const char* key)
{
    // The character right after the key must be '=', so a longer key that starts with the same
    // letters does not match. The length test comes first so that this character exists. The first
    // matching line decides, and anything but True counts as off.
    const size_t length = std::strlen(key);
    for (const CKeptKey& kept : keys)
        if (kept.line.size() > length && strncasecmp(kept.line.c_str(), key, length) == 0 &&
            kept.line[length] == '=')
            return strcasecmp(kept.line.c_str() + length + 1, "True") == 0;
    return false;
}

bool KeptFlagOn(const CCirRecord& object, const char* key)
{
    return object.FileData() && KeptFlagOn(object.FileData()->keptKeys, key);
}

// The name of a kept key line ("Key=value"), blanks before the '=' dropped.
std::string KeptKeyName(const CKeptKey& kept)
{
    // A line without '=' is taken whole as its name, since find then gives npos and substr copies
    // everything.
    std::string name = kept.line.substr(0, kept.line.find('='));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// The key lines of a bus's look, in the order its section writes them before "Enable".
constexpr const char* kBusLookKeys[] = {"ShowPinNames", "ShowPinMarkers", "Color"};

// Sets the kept key line of one of the bus's look keys to "Key=value", where it stood; an empty
// value drops it. A new line goes after the look keys that the section writes before it.
void SetBusLookKey(std::vector<CKeptKey>& kept, size_t keyIndex, const std::string& value)
{
    const char* key = kBusLookKeys[keyIndex];
    auto same = [&](const CKeptKey& line) { return strcasecmp(KeptKeyName(line).c_str(), key) == 0; };
    const auto found = std::find_if(kept.begin(), kept.end(), same);
    if (found != kept.end()) {
        if (value.empty())
            kept.erase(found);
        else
            found->line = std::string(key) + "=" + value;
        return;
    }
    if (value.empty())
        return;
    // Finds the place behind the last look key of lower index. For Color with the two show flags
    // at positions 0 and 1, at ends as 2; with neither present the new line goes to the front.
    // Lines whose after is not -1 do not count.
    size_t at = 0;
    for (size_t i = 0; i < kept.size(); ++i)
        for (size_t before = 0; before < keyIndex; ++before)
            if (kept[i].after == -1 && strcasecmp(KeptKeyName(kept[i]).c_str(), kBusLookKeys[before]) == 0)
                at = i + 1;
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(at), CKeptKey{-1, std::string(key) + "=" + value});
}

// The colour a kept "Color" line gives; the default code without one.
uint32_t KeptBusColor(const std::vector<CKeptKey>& keys)
{
    for (const CKeptKey& kept : keys)
        if (strcasecmp(KeptKeyName(kept).c_str(), "Color") == 0)
            return ParseColor(kept.line.c_str() + kept.line.find('=') + 1);
    return kColorDefault;
}

// The bus's look keys as the setup gives them: the show flags "True" or dropped, the colour
// "#RRGGBB" or dropped for the default code. A key whose value stays keeps its line as read.
void SetBusLookKeys(std::vector<CKeptKey>& kept, const CBusSetup& setup)
{
    // Effective values are compared, not texts. A line "ShowPinNames=False" reads as off, so a
    // setup with the flag off leaves it standing instead of dropping it.
    if (KeptFlagOn(kept, "ShowPinNames") != setup.showPinNames)
        SetBusLookKey(kept, 0, setup.showPinNames ? "True" : "");
    if (KeptFlagOn(kept, "ShowPinMarkers") != setup.showPinMarkers)
        SetBusLookKey(kept, 1, setup.showPinMarkers ? "True" : "");
    if (KeptBusColor(kept) != setup.color) {
        // The text stays empty for the default colour, and an empty value makes SetBusLookKey drop
        // the line.
        char text[16] = "";
        if (setup.color == kColorNone)
            std::snprintf(text, sizeof text, "None");
        else if (setup.color != kColorDefault)
            FormatHtmlColor(text, sizeof text, setup.color);
        SetBusLookKey(kept, 2, text);
    }
}

// The key lines a new bus keeps: what else the bus it copies carried, with the show flags and the
// colour as the setup gives them.
std::vector<CKeptKey> NewBusKeptKeys(const CCirRecord* model, const CBusSetup& setup)
{
    std::vector<CKeptKey> kept;
    if (model && model->FileData())
        kept = model->FileData()->keptKeys;
    SetBusLookKeys(kept, setup);
    return kept;
}

// The most recently added bus of the circuit (the last one of the object list); null when none.
const CCirRecord* LastBus(const CCircuit& circuit)
{
    // The search runs to the end of the list, with each later bus replacing the one before. It
    // covers every section and page, so a new bus can take its look from a bus elsewhere in the
    // circuit.
    const CCirRecord* last = nullptr;
    for (CLinkNode* node = circuit.objectList.head; node; node = node->next)
        if (const CCirRecord* object = ObjectOfNode(node); object && object->Drawn() && object->kind == kObjBus)
            last = object;
    return last;
}

} // namespace

CBusSetup BusSetupOf(const CCirRecord& bus)
{
    CBusSetup setup;
    setup.partName = bus.GetAttrValue(CirAttr(kAttrPart));
    // Without a part attribute the setup keeps its own default for showing the name.
    if (const CCirAttrValue* part = bus.FindAttr(CirAttr(kAttrPart)))
        setup.showPartName = (part->flags & kAttrShowsValue) != 0;
    setup.label = bus.GetAttrValue(CirAttr(kAttrLabel));
    if (bus.FileData()) {
        setup.layout = bus.FileData()->bus;
        setup.orientation = bus.FileData()->orientation & 7;
    }
    setup.showPinNames = KeptFlagOn(bus, "ShowPinNames");
    setup.showPinMarkers = KeptFlagOn(bus, "ShowPinMarkers");
    setup.color = bus.FileData() ? KeptBusColor(bus.FileData()->keptKeys) : kColorDefault;
    setup.enabled = !bus.disabled;
    return setup;
}

CBusSetup NewBusSetup(const CCirDoc& doc, int section)
{
    CBusSetup setup;
    if (const CCirRecord* model = LastBus(doc.circuit)) {
        setup = BusSetupOf(*model);
        // A disabled model must not make the new bus start disabled, so this one switch is not
        // copied.
        setup.enabled = true;
    }
    // The next name without counting it: a cancelled dialog leaves the counter as it was.
    const CCirSection* record = doc.circuit.GetSection(section);
    // A missing section starts with fresh counters. The name is set after the model's setup was
    // taken, so that it replaces the model's name.
    CPartNameCounters counters = record ? record->partNames : CPartNameCounters();
    setup.partName = NextBusName(counters);
    return setup;
}

int CheckBusLabel(const std::string& label)
{
    // The lines are made on a throwaway record with a default layout, so a label can be tried
    // without touching the circuit. The result is 0 for a label that works, else the status to
    // report.
    CCirRecord scratch;
    scratch.kind = kObjBus;
    scratch.PutAttr(CirAttr(kAttrLabel), label.c_str());
    return MakeBusLines(scratch, CBusLayout(), 0, 0, 0);
}

int BusSetupPinCount(const CBusSetup& setup)
{
    CNameArray names;
    // A label that does not expand, or expands to no names, gives the pin count of a bus not yet
    // labelled, not an error.
    if (ExpandBrackets(nullptr, setup.label.c_str(), names, false) != kStatusOk || names.Size() == 0)
        return kNewBusPins;
    return names.Size();
}

CEditResult AddBus(CCirDoc& doc, int section, int page, int gridX, int gridY, const CBusSetup& setup)
{
    return RunEdit(doc, "Add Bus", [&](CEditStep& step) {
        if (gridX < kGridPositionLow || gridX > kGridPositionHigh || gridY < kGridPositionLow ||
            gridY > kGridPositionHigh) {
            MessagePrintf(&step.run, 0,
                          "%%EA bus stands at grid points 1 to 31999: (%d, %d) is off the page, so nothing was added.",
                          gridX, gridY);
            return kEditNoSuchObject;
        }
        if (!CheckDrawingPage(step, section, page))
            return kEditNoSuchObject;
        // Checked before anything is made, so a bad label is reported with its text and no
        // half-made bus is left.
        if (const int status = CheckBusLabel(setup.label)) {
            WaitDialog(&step.run, 0, "E", status, setup.label.c_str());
            return kEditNoSuchObject;
        }
        const CPixelPoint position = GridPoint(gridX, gridY);
        // Only a bus with exactly the same anchor on the same page is refused; buses that merely
        // cross or overlap are accepted.
        for (CLinkNode* node = step.doc.circuit.objectList.head; node; node = node->next) {
            const CCirRecord* other = ObjectOfNode(node);
            if (other && other->Drawn() && other->kind == kObjBus && other->section == section &&
                other->page == page && other->FileData() && other->FileData()->x == position.x &&
                other->FileData()->y == position.y) {
                MessagePrintf(&step.run, 0, "%%EThe bus would lie on %s at (%d, %d): nothing was added.",
                              other->GetAttrValue(CirAttr(kAttrPart)).c_str(), gridX, gridY);
                return kEditNoSuchObject;
            }
        }
        // Taken before the new record is made, so that the search cannot come back with the new
        // bus itself.
        const CCirRecord* model = LastBus(step.doc.circuit);
        step.changing = true;
        CCirRecord* bus = step.run.CreateObjectOfSize(kObjBus);
        if (!bus)
            throw std::bad_alloc();
        bus->section = section;
        bus->page = page;
        bus->pagePlacement = kPlacedOnSchematicPage;
        bus->disabled = setup.enabled ? 0 : 1;
        auto data = std::make_shared<CObjectFileData>();
        data->x = position.x;
        data->y = position.y;
        data->orientation = setup.orientation & 7;
        data->bus = setup.layout;
        // A spacing of 0 or less is raised to 1, so that two neighbouring pins do not fall on one
        // point.
        data->bus.spacing = std::max(1, data->bus.spacing);
        data->keptKeys = NewBusKeptKeys(model, setup);
        // The bus takes the texts of the bus it copies where they stood; a first bus shows its name
        // above it.
        if (model)
            bus->CopyAttrs(*model);
        CCirAttrValue* part = step.doc.circuit.SetObjectAttr(bus, CirAttr(kAttrPart), setup.partName.c_str(), true);
        if (!model)
            part->EditPlace().offsetY = kBusPartOffsetY;
        // Just the one flag is changed, so the other flags copied from the model stay.
        part->flags = setup.showPartName ? (part->flags | kAttrShowsValue) : (part->flags & ~kAttrShowsValue);
        bus->PutAttr(CirAttr(kAttrLabel), setup.label.c_str());
        // The label must already be on the record, as it is in CheckBusLabel. The earlier check
        // used a default layout at the origin, so the status is tested again for the real one.
        if (const int status = MakeBusLines(*bus, data->bus, data->x, data->y, data->orientation))
            return status;
        bus->EditFileData() = std::move(data);
        // The name counts as used from here on; NewBusSetup only proposed it from a copy of the
        // counters.
        CountPartName(step.run, bus);
        step.doc.circuit.StampObjectIds();
        step.rewire.push_back(bus->objectId);
        return 0;
    });
}

CEditResult ChangeBus(CCirDoc& doc, int32_t id, const CBusSetup& setup)
{
    return RunEdit(doc, "Bus label", [&](CEditStep& step) {
        CCirRecord* bus = step.doc.circuit.FindObject(id);
        if (!bus || !bus->Drawn() || bus->kind != kObjBus) {
            MessagePrintf(&step.run, 0, "%%EObject %d is not a bus of the circuit: nothing was changed.",
                          static_cast<int>(id));
            return kEditNoSuchObject;
        }
        if (const int status = CheckBusLabel(setup.label)) {
            WaitDialog(&step.run, 0, "E", status, setup.label.c_str());
            return kEditNoSuchObject;
        }
        step.changing = true;
        // Starting from a copy keeps what the setup does not cover, such as other kept key lines.
        // The orientation is kept too: setup.orientation is not read here.
        auto data = bus->FileData() ? std::make_shared<CObjectFileData>(*bus->FileData())
                                  : std::make_shared<CObjectFileData>();
        const int spacing = std::max(1, setup.layout.spacing);
        // The bus end above the first pin puts the pins one spacing lower: the bus moves by that
        // spacing along its bar so that the pins stay.
        const bool wasTop = data->bus.placement == kBusNodeTop, isTop = setup.layout.placement == kBusNodeTop;
        if (wasTop != isTop) {
            int dx = 0, dy = 0;
            // Leaving the top placement moves the anchor by +spacing along the bar, taking it
            // moves by -spacing, turned to the bus's orientation. With a new spacing of 2 the
            // anchor shifts by two grid steps. It is the new spacing that counts, not the old one.
            RotateOffset(data->orientation & 7, &dx, &dy, 0, wasTop ? spacing : -spacing);
            data->x += dx * kSchematicGridUnit;
            data->y += dy * kSchematicGridUnit;
        }
        data->bus = setup.layout;
        data->bus.spacing = spacing;
        SetBusLookKeys(data->keptKeys, setup);
        bus->disabled = setup.enabled ? 0 : 1;
        CCirAttrValue* part = step.doc.circuit.SetObjectAttr(bus, CirAttr(kAttrPart), setup.partName.c_str(), true);
        part->flags = setup.showPartName ? (part->flags | kAttrShowsValue) : (part->flags & ~kAttrShowsValue);
        bus->PutAttr(CirAttr(kAttrLabel), setup.label.c_str());
        if (const int status = MakeBusLines(*bus, data->bus, data->x, data->y, data->orientation & 7))
            return status;
        bus->EditFileData() = std::move(data);
        CountPartName(step.run, bus);
        // The id is listed as touched, as in SetAttribute, and also for rewiring, because a new
        // label or layout can move or change the pins.
        step.touched.push_back(id);
        step.rewire.push_back(id);
        return 0;
    });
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
        // Only the name must not be empty; an empty value is passed on as given.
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

// Takes pixels, unlike MoveObjects, which takes grid steps, and works outside an edit step like
// TurnObjectBack. The status can be nonzero for a bus, whose lines are laid out again.
int ShiftObject(CCirRecord& object, int dx, int dy)
{
    return Transform(object, {dx, dy}, Shifted, nullptr);
}
