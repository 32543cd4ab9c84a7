/*
 * Splits and joins the wires of a run's schematic by editing its object list in place. Rewire and
 * RewireObjects drive a CRewirePass in a fixed order: number the bus wires, index the wires, split
 * at objects and texts, then join. Splitting relies on the orientation and index left by
 * BuildWireIndex; joining also needs the connection map, which is built on first use and must be
 * freed once joins have made it stale. Running out of memory travels as std::bad_alloc up to
 * EndRewire, which turns it into a status.
 */
#include "circuit/rewiring.h"

#include "circuit/circuit_doc.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "netlist/schematic_macros.h"
#include "support/res_string.h"
#include "support/list_records.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>
#include <utility>

class CMDIView;

namespace {

// Reads the first two points unchecked, so callers must know there are two. A wire whose ends
// coincide passes both this test and IsHorizontal.
bool IsVertical(const CCirRecord& wire)
{
    return wire.PinPoints()[0].x == wire.PinPoints()[1].x;
}

bool IsHorizontal(const CCirRecord& wire)
{
    return wire.PinPoints()[0].y == wire.PinPoints()[1].y;
}

// The size test is what allows the rest of the pass to read points 0 and 1 of an indexed wire
// without checking.
bool IsCircuitWire(const CCirRecord& object)
{
    return object.kind == kObjWire && object.Drawn() && object.PinPoints().size() >= 2;
}

// The answer is only as current as the bus numbering, which is why NumberAllBusWires runs before a
// pass splits anything and again after wires were joined.
bool IsBusWire(const CCirRecord& wire)
{
    return wire.BusData().number != 0;
}

bool OnEnabledSchematicPage(const CThread& run, int section, int page)
{
    // The range is tested first because the section indexes a vector below, where a negative value
    // would turn into a huge size_t.
    if (section < 0 || section >= run.Circuit().SectionCount())
        return false;
    const CCirSection& entry = run.Circuit().sections[static_cast<size_t>(section)];
    // The page is dereferenced only after IsPageInUse has accepted it.
    return entry.IsPageInUse(page) && entry.Page(page)->kind == kPageSchematic;
}

// The node-name texts that connect: every one that is not disabled; one of the circuit itself
// only on an enabled schematic page of an enabled section.
bool IsConnectingText(const CThread& run, const CCirText& text)
{
    if (!(text.flags & kTextNamesNode) || text.disabled)
        return false;
    // Texts of any level other than 1 connect whatever their section and page hold; the page test
    // is for level 1 alone.
    return text.level != 1 || OnEnabledSchematicPage(run, text.section, text.page);
}

// The grid point a node-name text connects at (its cell's corner), in pixels.
int TextGridPixels(int32_t pixels)
{
    // The product is formed in 64 bits so that a text far out cannot overflow int; the clamp then
    // brings it back into int range.
    const long long at = static_cast<long long>(TextGridCellOf(pixels)) * kSchematicGridUnit;
    return static_cast<int>(std::clamp<long long>(at, INT_MIN, INT_MAX));
}

// A component connects at the pins of its definition.
bool HasPins(const CCirRecord& object)
{
    return object.kind == kObjComponent && object.compDef;
}

void NumberAllBusWires(CThread& run)
{
    for (int section = 0; section < run.Circuit().SectionCount(); ++section)
        NumberBusWires(run.Circuit().objectList, run.Circuit().sections[static_cast<size_t>(section)], section, 1);
}

} // namespace

// ---- the wire index ----

void CRewirePass::IndexWire(CCirRecord& wire)
{
    // A diagonal wire enters neither list, and since splitting and joining look wires up here
    // alone, it stays as it was drawn. The key is the coordinate shared by both ends, which
    // neither a cut nor a join changes, so a wire never has to move to another list.
    if (IsVertical(wire))
        vertical_[wire.PinPoints()[0].x].push_back(&wire);
    else if (IsHorizontal(wire))
        horizontal_[wire.PinPoints()[0].y].push_back(&wire);
}

bool CRewirePass::BuildWireIndex()
{
    vertical_.clear();
    horizontal_.clear();
    bool deleted = false;
    for (CLinkNode* node = run_.Circuit().objectList.head; node;) {
        CCirRecord* wire = ObjectOfNode(node);
        // The successor is read before the node may be deleted.
        CLinkNode* next = node->next;
        if (wire && IsCircuitWire(*wire)) {
            CPixelPoint& a = wire->EditPinPoints()[0];
            CPixelPoint& b = wire->EditPinPoints()[1];
            // Wires without length have to go before indexing: they count as vertical and
            // horizontal at once and have no inside to cut.
            if (a.x == b.x && a.y == b.y) {
                run_.Circuit().objectList.Delete(node);
                deleted = true;
                node = next;
                continue;
            }
            // Point 0 becomes the top or left end, so (40,80)-(40,0) turns into (40,0)-(40,80).
            // The strict range test in SplitWiresAt and the start and end arithmetic in MergeAlong
            // both depend on this order.
            if ((a.x == b.x && a.y > b.y) || (a.y == b.y && a.x > b.x))
                std::swap(a, b);
            IndexWire(*wire);
        }
        node = next;
    }
    return deleted;
}

// ---- splitting ----

bool CRewirePass::SplitWiresAt(int x, int y, int section, int page, const CCirRecord* except,
                               bool withBusWires)
{
    bool split = false;
    // A vertical wire cut at y, then a horizontal one cut at x: the copy runs on to the old far
    // end.
    const auto cut = [&](CWireLists& lists, int32_t line, int32_t along, bool vertical) {
        const auto found = lists.find(line);
        if (found == lists.end())
            return;
        std::vector<CCirRecord*>& wires = found->second;
        // The count is taken before the loop because pieces are appended to this same vector. A
        // piece starts exactly at the cut, so it could not be cut there again and need not be
        // visited.
        const size_t count = wires.size();
        for (size_t i = 0; i < count; ++i) {
            // The pointer is copied out because the push_back below may reallocate the vector.
            // Slots can be null, since MergeAlong clears those of the wires it joins away.
            CCirRecord* wire = wires[i];
            if (!wire || wire == except || wire->section != section || wire->page != page ||
                (!withBusWires && IsBusWire(*wire)))
                continue;
            const int32_t start = vertical ? wire->PinPoints()[0].y : wire->PinPoints()[0].x;
            const int32_t end = vertical ? wire->PinPoints()[1].y : wire->PinPoints()[1].x;
            // Both comparisons are strict, so a wire already ending at the point is left alone.
            // Without that, cutting there would yield a wire of no length, and repeated passes
            // would keep adding pieces.
            if (!(start < along && along < end))
                continue;
            CCirRecord* piece = run_.CreateObjectOfSize(kObjWire);
            if (!piece)
                throw std::bad_alloc();
            piece->CopyFrom(*wire);
            piece->objectId = 0;   // a new object: it gets an id of its own
            const CPixelPoint at = vertical ? CPixelPoint{line, along} : CPixelPoint{along, line};
            // The piece takes the old far end before the wire gives it up on the next statement. A
            // vertical wire at x 40 from y 0 to 80, cut at y 24, keeps 0 to 24 and the piece gets
            // 24 to 80.
            piece->EditPinPoints() = {at, wire->PinPoints()[1]};
            wire->EditPinPoints()[1] = at;
            split = true;
            // Later splits see the new piece.
            wires.push_back(piece);
        }
    };
    cut(vertical_, x, y, true);
    cut(horizontal_, y, x, false);
    return split;
}

// Results are gathered with |= rather than ||, so that each point is tried even after an earlier
// one has already split something.
bool CRewirePass::SplitAtObject(const CCirRecord& object, bool walk)
{
    bool split = false;
    const int section = object.section;
    const int page = object.page;
    if (HasPins(object)) {
        for (const CPixelPoint& pin : object.PinPoints())
            split |= SplitWiresAt(pin.x, pin.y, section, page, &object, false);
    } else if (object.kind == kObjWire && object.PinPoints().size() >= 2) {
        const CPixelPoint a = object.PinPoints()[0];
        const CPixelPoint b = object.PinPoints()[1];
        if (walk && (a.x == b.x || a.y == b.y)) {
            // Every grid point from one end to the other; the wire is oriented, a before b.
            const bool vertical = a.x == b.x;
            // Counting in 64 bits lets the loop end even when the far end lies close to the
            // largest int, where an int counter would overflow on its last step.
            const long long from = vertical ? a.y : a.x;
            const long long to = vertical ? b.y : b.x;
            for (long long at = from; at <= to; at += kSchematicGridUnit) {
                const int along = static_cast<int>(at);
                split |= vertical ? SplitWiresAt(a.x, along, section, page, &object, false)
                                  : SplitWiresAt(along, a.y, section, page, &object, false);
            }
        } else {
            // The ends of a wire may cut bus wires as well, whereas the walking branch above
            // leaves bus wires whole.
            split |= SplitWiresAt(a.x, a.y, section, page, &object, true);
            split |= SplitWiresAt(b.x, b.y, section, page, &object, true);
        }
    } else if (object.kind == kObjBus) {
        // The anchor is the one point of a bus that cuts bus wires; its pins cut ordinary wires
        // only.
        const CPixelPoint end = object.BusData().anchor;
        split |= SplitWiresAt(end.x, end.y, section, page, &object, true);
        for (const CPixelPoint& pin : object.PinPoints())
            split |= SplitWiresAt(pin.x, pin.y, section, page, &object, false);
    }
    return split;
}

// The excepted object is not used as a place to split at, but it can itself be cut by the others.
bool CRewirePass::SplitAtEverything(const CCirRecord* except, bool walk)
{
    bool split = false;
    // Pieces cut off on the way are appended to the list and split at in their turn.
    for (CLinkNode* node = run_.Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (object && object != except && object->Drawn())
            split |= SplitAtObject(*object, walk);
    }
    for (CLinkNode* node = run_.Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        // Texts belong to no wire, so nothing is excepted here; bus wires are passed over.
        if (text && IsConnectingText(run_, *text))
            split |= SplitWiresAt(TextGridPixels(text->x), TextGridPixels(text->y), text->section,
                                  text->page, nullptr, false);
    }
    return split;
}

// ---- the connection map ----

void CRewirePass::AddConnection(const void* object, int gridX, int gridY, int kind, int section,
                                int page)
{
    rows_[gridY].push_back({object, gridX, static_cast<int16_t>(kind), section, page});
}

// Texts and objects are entered by grid cell, so two points that differ in pixels but share a cell
// count as connected. Diagonal wires are entered too: they are not joined themselves, yet their
// ends can make a junction that keeps others apart.
void CRewirePass::BuildConnectionMap()
{
    rows_.clear();
    for (CLinkNode* node = run_.Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (text && IsConnectingText(run_, *text))
            AddConnection(text, TextGridCellOf(text->x), TextGridCellOf(text->y), kConnectionPin,
                          text->section, text->page);
    }
    for (CLinkNode* node = run_.Circuit().objectList.head; node; node = node->next) {
        const CCirRecord* object = ObjectOfNode(node);
        if (!object || !object->Drawn())
            continue;
        const int section = object->section;
        const int page = object->page;
        if (HasPins(*object) || object->kind == kObjBus) {
            for (const CPixelPoint& pin : object->PinPoints())
                AddConnection(object, GridCellOf(pin.x), GridCellOf(pin.y), kConnectionPin, section,
                              page);
            // A bus is entered once for each pin and once more, under its own kind, for its
            // anchor. IsNotJunction tells ordinary wires from bus wires by these kinds.
            if (object->kind == kObjBus) {
                const CPixelPoint end = object->BusData().anchor;
                AddConnection(object, GridCellOf(end.x), GridCellOf(end.y), kConnectionBusEnd,
                              section, page);
            }
        } else if (object->kind == kObjWire && object->PinPoints().size() >= 2) {
            for (int end = 0; end < 2; ++end) {
                const CPixelPoint point = object->PinPoints()[end];
                AddConnection(object, GridCellOf(point.x), GridCellOf(point.y), kConnectionWireEnd,
                              section, page);
            }
        }
    }
    mapBuilt_ = true;
}

// Clearing the flag makes the next MergeCollinearWires build the map afresh from the wires as they
// are then.
void CRewirePass::FreeConnectionMap()
{
    rows_.clear();
    mapBuilt_ = false;
}

// Must run while the old wire still exists, as its end points say which rows to search. The
// entries are renamed, not removed, so a joined wire's ends go on counting until the map is
// rebuilt.
void CRewirePass::RepointConnections(const CCirRecord& old, const CCirRecord& replacement)
{
    for (int end = 0; end < 2; ++end) {
        const auto row = rows_.find(GridCellOf(old.PinPoints()[end].y));
        if (row == rows_.end())
            continue;
        for (CConnection& entry : row->second)
            if (entry.object == &old)
                entry.object = &replacement;
    }
}

bool CRewirePass::IsNotJunction(int x, int y, int section, int page, bool bus) const
{
    const auto row = rows_.find(GridCellOf(y));
    // A row with no entries has no connections, hence no junction.
    if (row == rows_.end())
        return true;
    const int32_t gridX = GridCellOf(x);
    // Each sort of wire takes notice of its own connections only: a pin does not hold two bus
    // wires apart, nor a bus end two ordinary wires. Wire ends count for both.
    const int other = bus ? kConnectionBusEnd : kConnectionPin;
    int count = 0;
    for (const CConnection& entry : row->second)
        if (entry.gridX == gridX && entry.section == section && entry.page == page &&
            entry.object && (entry.kind == kConnectionWireEnd || entry.kind == other))
            ++count;
    // The two wire ends themselves and at least one more connection make a junction.
    return count < 3;
}

// ---- joining ----

bool CRewirePass::MergeAlong(CCirRecord& wire, bool vertical)
{
    // The wire passed in is the one that grows and survives; those it absorbs are deleted. Only
    // its ends along the line move, so its key in the index stays right.
    CWireLists& lists = vertical ? vertical_ : horizontal_;
    const int32_t line = vertical ? wire.PinPoints()[0].x : wire.PinPoints()[0].y;
    const auto found = lists.find(line);
    if (found == lists.end())
        return false;
    const auto startOf = [vertical](const CCirRecord& w) {
        return vertical ? w.PinPoints()[0].y : w.PinPoints()[0].x;
    };
    const auto endOf = [vertical](const CCirRecord& w) {
        return vertical ? w.PinPoints()[1].y : w.PinPoints()[1].x;
    };
    bool mergedAny = false;
    // A wire that grew may now meet one it passed over before: look again until nothing joins.
    for (bool merged = true; merged;) {
        merged = false;
        // Absorbed wires have their slot set to null instead of being erased, which keeps this
        // iteration valid.
        for (CCirRecord*& slot : found->second) {
            CCirRecord* other = slot;
            if (!other || other == &wire || other->section != wire.section ||
                other->page != wire.page)
                continue;
            // Whichever starts first is taken as the left one, so a single comparison of its end
            // with the other's start covers overlap, containment and touching.
            const bool wireFirst = startOf(wire) <= startOf(*other);
            const CCirRecord& left = wireFirst ? wire : *other;
            const CCirRecord& right = wireFirst ? *other : wire;
            const int32_t meet = startOf(right);
            // An overlap joins without asking the map: 0 to 50 and 30 to 80 become 0 to 80. Wires
            // that merely touch, such as 0 to 40 and 40 to 80, join only if no third connection
            // lies at 40.
            bool join = meet < endOf(left);
            if (!join && meet == endOf(left)) {
                const int x = vertical ? line : meet;
                const int y = vertical ? meet : line;
                join = IsNotJunction(x, y, wire.section, wire.page, IsBusWire(wire));
            }
            if (!join)
                continue;
            const int32_t start = std::min(startOf(wire), startOf(*other));
            const int32_t end = std::max(endOf(wire), endOf(*other));
            if (vertical) {
                wire.EditPinPoints()[0].y = start;
                wire.EditPinPoints()[1].y = end;
            } else {
                wire.EditPinPoints()[0].x = start;
                wire.EditPinPoints()[1].x = end;
            }
            RepointConnections(*other, wire);
            slot = nullptr;
            // The address is noted because MergeCollinearWires may still hold it in its own list;
            // it is only compared afterwards, not followed.
            joined_.insert(other);
            run_.Circuit().objectList.Delete(ListNodeOf(other));
            merged = mergedAny = true;
        }
    }
    return mergedAny;
}

bool CRewirePass::MergeCollinearWires(CCirRecord* wire)
{
    if (!mapBuilt_)
        BuildConnectionMap();
    // The wires are gathered first because MergeAlong deletes nodes of the object list, which
    // would upset a walk over it.
    std::vector<CCirRecord*> wires;
    if (wire) {
        if (IsCircuitWire(*wire))
            wires.push_back(wire);
    } else {
        for (CLinkNode* node = run_.Circuit().objectList.head; node; node = node->next)
            if (CCirRecord* object = ObjectOfNode(node); object && IsCircuitWire(*object))
                wires.push_back(object);
    }
    bool merged = false;
    for (CCirRecord* candidate : wires) {
        // Must precede any look at the candidate, which may already have been joined into an
        // earlier one and deleted.
        if (joined_.count(candidate))
            continue;
        if (IsVertical(*candidate))
            merged |= MergeAlong(*candidate, true);
        else if (IsHorizontal(*candidate))
            merged |= MergeAlong(*candidate, false);
    }
    return merged;
}

// ---- the pass ----

namespace {

// The main frame is busy and shows "Rewiring." while a pass runs; the status text shown before
// comes back at its end, on every path.
class CRewireStatus {
public:
    // Without installed windows nothing is saved or shown, and shown_ stays false so that the
    // destructor leaves the busy count alone.
    CRewireStatus()
    {
        if (!GenerationWindowsInstalled())
            return;
        CGenerationWindows& windows = GenerationWindows();
        saved_ = windows.StatusText();
        windows.ChangeBusy(1);
        char text[100];
        GetResString(text, sizeof text, kTextRewiring);
        windows.ShowStatusText(text);
        shown_ = true;
    }
    ~CRewireStatus()
    {
        if (!shown_ || !GenerationWindowsInstalled())
            return;
        CGenerationWindows& windows = GenerationWindows();
        windows.ShowStatusText(saved_);
        windows.ChangeBusy(-1);
    }
    CRewireStatus(const CRewireStatus&) = delete;
    CRewireStatus& operator=(const CRewireStatus&) = delete;

private:
    std::string saved_;
    bool shown_ = false;
};

// The end of a rewiring pass: a pass that changed something, or ran out of memory part way (what
// it did so far stays), marks the circuit changed; running out of memory is reported.
int EndRewire(CThread& run, bool changed, bool outOfMemory)
{
    // When memory runs out, the exception skips the assignment of the interrupted step's result,
    // so changed may be false although wires were cut. The failure therefore counts as a change by
    // itself.
    if ((changed || outOfMemory) && run.circuitDocument)
        run.circuitDocument->MarkChanged();
    if (!outOfMemory)
        return kStatusOk;
    WaitDialog(&run, 0, "dE", static_cast<CMDIView*>(nullptr), kStatusOutOfMemory);
    return kStatusAlreadyReported;
}

} // namespace

int Rewire(CThread& run, CCirRecord* object, bool walk)
{
    if (run.documentKind != kDocSchematic)
        return kStatusOk;
    // Declared outside the try block, so the busy state lasts until EndRewire has reported any
    // failure.
    const CRewireStatus status;
    bool changed = false;
    try {
        NumberAllBusWires(run);
        CRewirePass pass(run);
        changed = pass.BuildWireIndex();
        if (object)
            changed |= pass.SplitAtObject(*object, walk);
        // Splitting at a component or a bus is all: only a wire, or the whole circuit, goes on to
        // everything else and to joining.
        if (!object || object->kind == kObjWire) {
            // The object is excepted because the circuit was split at it just above.
            changed |= pass.SplitAtEverything(object, walk);
            if (pass.MergeCollinearWires(object)) {
                changed = true;
                NumberAllBusWires(run);
                // The old map still counts the ends of absorbed wires. Take two equal wires from 0
                // to 40 and one from 40 to 80: the first round joins the equal pair but sees three
                // ends at 40. The rebuilt map holds two, so the second round joins the rest. A
                // given wire survives its own joins, so the pointer serves for both rounds.
                pass.FreeConnectionMap();
                pass.MergeCollinearWires(object);
            }
        }
    } catch (const std::bad_alloc&) {
        return EndRewire(run, changed, true);
    }
    return EndRewire(run, changed, false);
}

// Works like Rewire but never walks, and ids that match no object are skipped.
int RewireObjects(CThread& run, CCircuit& circuit, const std::vector<int32_t>& ids)
{
    if (run.documentKind != kDocSchematic || ids.empty())
        return kStatusOk;
    const CRewireStatus status;
    bool changed = false;
    try {
        NumberAllBusWires(run);
        CRewirePass pass(run);
        changed = pass.BuildWireIndex();
        bool anyWire = false;
        for (int32_t id : ids)
            if (CCirRecord* object = circuit.FindObject(id)) {
                changed |= pass.SplitAtObject(*object, false);
                anyWire |= object->kind == kObjWire;
            }
        if (anyWire) {
            // Nothing is excepted here, since several wires may be given and one exception could
            // not cover them.
            changed |= pass.SplitAtEverything(nullptr, false);
            // Wires go away while the pass joins them: each is looked up by its id again.
            auto joinEach = [&] {
                bool joined = false;
                for (int32_t id : ids)
                    if (CCirRecord* wire = circuit.FindObject(id); wire && wire->kind == kObjWire)
                        joined |= pass.MergeCollinearWires(wire);
                return joined;
            };
            if (joinEach()) {
                changed = true;
                NumberAllBusWires(run);
                // The map is shared by all the lookups of one round and dropped between the
                // rounds, for the same reason as in Rewire.
                pass.FreeConnectionMap();
                joinEach();
            }
        }
    } catch (const std::bad_alloc&) {
        return EndRewire(run, changed, true);
    }
    return EndRewire(run, changed, false);
}

int RewireIfRequested(CThread& run)
{
    if (run.rewiringRequest == kRewireNone)
        return kStatusOk;
    const bool walk = run.rewiringRequest == kRewireWalking;
    // The request is cleared before the pass, so one that fails is not started again by the next
    // call.
    run.rewiringRequest = kRewireNone;
    return Rewire(run, nullptr, walk);
}
