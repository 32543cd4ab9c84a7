// The edits of a schematic view's selection.
#include "circuit/selection_edits.h"
#include "circuit/shape_choice.h"

#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "circuit/edit_step.h"
#include "circuit/grid_text_edits.h"
#include "circuit/part_names.h"
#include "cirdata/object_file_data.h"
#include "netlist/node_numbering.h"
#include "platform/draw_styles.h"
#include "platform/font_spec.h"
#include "plots/dynamic_mode.h"
#include "plots/limits_data.h"
#include "support/rtf_text.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <strings.h>

using edit_step::CEditStep;
using edit_step::RunEdit;

namespace selection_edits {

// These bits are tested one at a time in CSelectionDrag::Follow, so a wire end can take the x part
// of a drag, the y part, both, or with 0 neither.
constexpr int kMoveX = 1;   // a following wire end moves along x
constexpr int kMoveY = 2;   // ... along y
constexpr int kMoveBoth = kMoveX | kMoveY;

// A refused edit: its message, and the status that says it was shown.
int Refuse(CCTDoc& doc, const std::string& text)
{
    // The text is passed as an argument and not as the format, so a percent sign inside an action
    // name or message is printed as it stands.
    MessagePrintf(doc.GetThread(), 0, "%%E%s", text.c_str());
    return kStatusAlreadyReported;
}

// These two texts are shared by CheckItems, CheckAttributeEdit and AlignItems, so the same refusal
// reads the same whichever edit was asked for.
constexpr const char* kNoItems = "No object is given: nothing was changed.";
constexpr const char* kForeignItem = "An item given is not in this circuit: nothing was changed.";

// The schematic document of the action, or null after the message that says only a schematic's
// drawing pages are edited so.
CCirDoc* SchematicOf(CCTDoc& doc, const char* action)
{
    // The cast tests the real type of the document: a document of another class gives null here
    // and goes on to the message.
    if (CCirDoc* schematic = dynamic_cast<CCirDoc*>(&doc))
        return schematic;
    Refuse(doc, std::string("\"") + action + "\" edits the drawing pages of schematic circuits only: nothing was changed.");
    return nullptr;
}

// Whether every object and text of the items is a record of the circuit (an item of another
// document would be taken for the one of this circuit that has its id).
bool ItemsInCircuit(const CCircuit& circuit, const CPageItems& items)
{
    // Objects and texts go into one set as plain addresses. The test compares addresses without
    // reading through the pointers of the items, and it costs one walk of each list however many
    // items are given.
    std::unordered_set<const void*> records;
    for (CLinkNode* node = circuit.objectList.head; node; node = node->next)
        records.insert(ObjectOfNode(node));
    for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next)
        records.insert(GridTextOfNode(node));
    const auto known = [&records](const void* item) { return records.count(item) != 0; };
    // all_of is true for an empty list, so empty items pass this test. Callers that need at least
    // one item check for that themselves.
    return std::all_of(items.objects.begin(), items.objects.end(), known) &&
           std::all_of(items.texts.begin(), items.texts.end(), known);
}

// The schematic document of an edit of the items, or null after the message that says why the
// edit is refused: a document that is no schematic, no items, or an item of another circuit.
CCirDoc* CheckItems(CCTDoc& doc, const CPageItems& items, const char* action)
{
    CCirDoc* schematic = SchematicOf(doc, action);
    if (!schematic)
        return nullptr;
    // Emptiness is tested first and again when the message is picked, because empty items would
    // count as being in the circuit. Past this point the edits may take the first item and read
    // through the pointers.
    if (items.Empty() || !ItemsInCircuit(schematic->circuit, items)) {
        Refuse(doc, items.Empty() ? kNoItems : kForeignItem);
        return nullptr;
    }
    return schematic;
}

// Whether an edit of the page sees the object: it must be drawn as well as lie on that section and
// page. Selection, page shift and wire following all go through this test.
bool OnPage(const CCirRecord& object, int section, int page)
{
    return object.Drawn() && object.section == section && object.page == page;
}

// The same for a grid text. One whose text is empty does not count as lying on the page, so it is
// neither selected, nor measured with the page, nor shifted with it.
bool OnPage(const CCirText& text, int section, int page)
{
    return text.level == 1 && text.section == section && text.page == page && !text.text.empty();
}

// Every pixel point of an object: pins, wire ends, a graphic object's corners.
std::vector<CPixelPoint> PointsOfObject(const CCirRecord& object)
{
    std::vector<CPixelPoint> points(object.PinPoints().begin(), object.PinPoints().end());
    // A wire is described by its pin points alone. Other objects add the position in their file
    // data, so a wrong position there widens every extent the object is part of; ColorObject takes
    // care of this when it makes new file data.
    if (object.FileData() && object.kind != kObjWire) {
        points.push_back({object.FileData()->x, object.FileData()->y});
        if (object.kind == kObjGraphic)
            points.push_back({object.FileData()->x2, object.FileData()->y2});
    }
    return points;
}

// Grows the extent to hold the point; callers start from a default extent and feed it points in
// any order.
void Include(CItemsExtent& extent, int x, int y)
{
    // The first point replaces the whole rectangle instead of being compared with it, so the zeros
    // of a new extent never count as a point. A single point (40, 24) gives an extent of no size
    // at (40, 24) that is no longer empty.
    if (extent.empty) {
        extent = {x, y, x, y, false};
        return;
    }
    extent.left = std::min(extent.left, x);
    extent.top = std::min(extent.top, y);
    extent.right = std::max(extent.right, x);
    extent.bottom = std::max(extent.bottom, y);
}

// One map key for a point, so that things lying at exactly the same pixel are found together.
int64_t PointKey(CPixelPoint p)
{
    // x fills the upper 32 bits and y the lower. y goes through uint32_t because a negative y
    // would otherwise be sign-extended over the x half: (1, -1) gives 0x1FFFFFFFF, which no other
    // point shares.
    return (static_cast<int64_t>(p.x) << 32) ^ static_cast<uint32_t>(p.y);
}

// A wire of no length passes both this test and IsVertical, so the test a caller makes first
// decides how such a wire is treated.
bool IsHorizontal(const CCirRecord& wire)
{
    return wire.PinPoints().size() == 2 && wire.PinPoints()[0].y == wire.PinPoints()[1].y;
}

// Compares the two x values exactly; a slanting wire is neither vertical nor horizontal.
bool IsVertical(const CCirRecord& wire)
{
    return wire.PinPoints().size() == 2 && wire.PinPoints()[0].x == wire.PinPoints()[1].x;
}

// The wires that BuildConnections can stretch: exactly two points, and a bus number of 0. Other
// wires are left out when it looks for ends that follow.
bool IsPlainWire(const CCirRecord& object)
{
    return object.kind == kObjWire && object.PinPoints().size() == 2 && !(object.BusData().number != 0);
}

// Gives the empty string both for an object without the part attribute and for one whose part name
// is empty; RenameCopy leaves both unnamed.
std::string PartNameOf(const CCirRecord& object)
{
    const CCirAttrValue* part = object.FindAttr(CirAttr(kAttrPart));
    return part ? part->value : std::string();
}

// A copied component or bus whose part name another part of the circuit carries gets the next
// default name of its kind; a free name only raises its section's counter.
void RenameCopy(CThread& run, CCircuit& circuit, CCirRecord& copy)
{
    if (copy.kind != kObjComponent && copy.kind != kObjBus)
        return;
    const std::string name = PartNameOf(copy);
    if (name.empty())
        return;
    // Names are compared without regard to case and over all sections of the circuit. The copy
    // itself is skipped by address, since it already stands in the list and would otherwise find
    // its own name taken.
    auto taken = [&](const std::string& candidate) {
        for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
            const CCirRecord* other = ObjectOfNode(node);
            if (other != &copy && other->Drawn() && (other->kind == kObjComponent || other->kind == kObjBus) &&
                strcasecmp(PartNameOf(*other).c_str(), candidate.c_str()) == 0)
                return true;
        }
        return false;
    };
    if (!taken(name)) {
        CountPartName(run, &copy);
        return;
    }
    // The section's counter may lag behind names the file gave: the next free one is taken.
    std::string fresh;
    // Each try asks for the next default name and tests it against the whole circuit. The count
    // bounds the loop, so it ends even if the name makers kept returning names that are taken.
    for (int tries = 0; tries < 100000 && (fresh.empty() || taken(fresh)); ++tries)
        fresh = copy.kind == kObjBus ? MakeBusName(run, copy.section) : MakeDefaultPartName(run, copy.section, copy.compKind);
    copy.SetAttrValue(CirAttr(kAttrPart), fresh);
}

// Copies of the items appended to the circuit on the section and page, moved by the pixel offset;
// each copy a new object (no id yet) with a free part name. The copies, in the items' order.
CPageItems AppendCopies(CThread& run, CCircuit& circuit, const std::vector<const CCirRecord*>& objects,
                        const std::vector<const CCirText*>& texts, int section, int page, int dx, int dy)
{
    CPageItems copies;
    // The copies go into the circuit's own list while their addresses are collected, so callers
    // can go on to mirror, reshape or rewire them without looking them up.
    for (const CCirRecord* object : objects) {
        CCirRecord& copy = circuit.AppendCopy(*object);
        // An id of 0 marks the copy as not yet numbered. Keeping the source's id would leave two
        // objects answering to one id, and the rewiring and FindObject work by id.
        copy.objectId = 0;
        copy.section = section;
        copy.page = page;
        copy.pagePlacement = kPlacedOnSchematicPage;
        copy.RemoveTempAttrs();
        // A failing shift leaves by throwing the status as an int. Every caller therefore needs a
        // catch for int around the call: CSelectionDrag::Begin cancels its undo step there, and
        // the RunEdit bodies turn it back into a returned status.
        if (const int status = ShiftObject(copy, dx, dy))
            throw status;
        copies.objects.push_back(&copy);
    }
    // Naming waits until all copies are in the circuit, so that each sees the names of the others.
    // Say the default names run R1, R2, R3, the circuit has R1, and R1 and R2 are pasted: the new
    // R1 finds R2 taken by its fellow copy and becomes R3, while R2 keeps its name.
    for (CCirRecord* copy : copies.objects)
        RenameCopy(run, circuit, *copy);
    for (const CCirText* text : texts) {
        CCirText& copy = circuit.AppendCopy(*text);
        copy.section = section;
        copy.page = page;
        copy.x += dx;
        copy.y += dy;
        copies.texts.push_back(&copy);
    }
    // Numbering comes last and in one go; callers read objectId from the returned copies straight
    // away to list them for rewiring.
    circuit.StampObjectIds();
    return copies;
}

// The paste buffer: copies of what Copy or Cut took, relative to their top-left corner. It lives for
// the whole session, so that what one window copied pastes into any schematic.
CCircuit& PasteBuffer()
{
    // A function's static object is built at the first call, so the buffer does not depend on the
    // order in which other globals are set up.
    static CCircuit buffer;
    return buffer;
}

// Gives the same pointers as pointers to const, in the same order, which is the form AppendCopies
// takes its sources in.
std::vector<const CCirRecord*> ConstObjects(const CPageItems& items)
{
    return {items.objects.begin(), items.objects.end()};
}

// As ConstObjects, for the grid texts. Each returns a new vector, so a list that is itself growing
// can be passed on through it.
std::vector<const CCirText*> ConstTexts(const CPageItems& items)
{
    return {items.texts.begin(), items.texts.end()};
}

// Deletes the items (CheckItems passed) under the undo step of the action.
int RemoveItems(CCirDoc* doc, const CPageItems& items, const char* action)
{
    // The items are gathered into a set of addresses first, so each list is walked once and an
    // item given twice is still deleted once.
    std::unordered_set<const void*> doomed(items.objects.begin(), items.objects.end());
    doomed.insert(items.texts.begin(), items.texts.end());
    // Remembered so that the step can tell whether an undo record was really made: only a record
    // that differs from this one can be given the banner's settings.
    const CUndoRecord* previous = doc->UndoRecord();
    return RunEdit(*doc, action, [&](CEditStep& step) {
        step.changing = true;
        step.textsChanged = !items.texts.empty();
        // A deleted banner does not come back at the next refresh of its mode; the undo step gives
        // Place Text back with the banner.
        if (NoteBannerDeleted(step.doc, items.texts) && step.doc.UndoRecord() != previous)
            HoldBannerSettings(step.doc, WorkspaceState().dynamicMode.mode == kDynamicAc ? kTextDynamicAcBanner
                                                                                        : kTextDynamicDcBanner);
        CLinkList& objects = step.doc.circuit.objectList;
        // The node's object is looked up before the node goes, and Delete hands back the node to
        // go on with; reading node->next after the deletion would read a node that is gone.
        // Afterwards the pointers in the caller's items no longer name records of the circuit.
        for (CLinkNode* node = objects.head; node;)
            node = doomed.count(ObjectOfNode(node)) ? objects.Delete(node) : node->next;
        CLinkList& texts = step.doc.circuit.gridTextList;
        for (CLinkNode* node = texts.head; node;)
            node = doomed.count(GridTextOfNode(node)) ? texts.Delete(node) : node->next;
        return 0;
    }).status;
}

} // namespace selection_edits

using namespace selection_edits;

// The entry to CheckItems for code outside this source. A null result means that the message has
// been shown already, so the caller just stops.
CCirDoc* SchematicOfItems(CCTDoc& doc, const CPageItems& items, const char* action)
{
    return CheckItems(doc, items, action);
}

// Lets other edits refuse in the same form: the message appears and the returned status says not
// to report it a second time.
int RefuseEdit(CCTDoc& doc, const std::string& text)
{
    return Refuse(doc, text);
}

// One wire that follows the drag: how each of its ends follows (kMove... bits) and where the ends
// were when the drag began.
struct CSelectionDrag::CFollower {
    CCirRecord* wire = nullptr;
    // Follow computes each position from these points and the whole offset so far, not from the
    // last position, so a drag that returns to where it began puts the wire back exactly.
    CPixelPoint start[2];
    int follow[2] = {0, 0};
    // When the drag ends without a move, End deletes the wires marked so and leaves the others,
    // which were in the circuit before.
    bool added = false;   // a wire the drag made
};

// Turns a selection held as bare addresses into items. The lists of the circuit are walked and the
// selection is merely searched, so an address that no longer belongs to a record is passed over,
// and the items come in the circuit's order, not in the order of selecting.
CPageItems ItemsOfSelection(CCTDoc& doc, int section, int page, const std::unordered_set<const void*>& selection)
{
    CPageItems items;
    if (selection.empty())
        return items;
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next)
        if (CCirRecord* object = ObjectOfNode(node); OnPage(*object, section, page) && selection.count(object))
            items.objects.push_back(object);
    for (CLinkNode* node = doc.circuit.gridTextList.head; node; node = node->next)
        if (CCirText* text = GridTextOfNode(node); OnPage(*text, section, page) && selection.count(text))
            items.texts.push_back(text);
    return items;
}

// Everything OnPage accepts, in list order; NormalizePageOrigin uses it to measure and move a page
// as a whole.
CPageItems ItemsOfPage(CCTDoc& doc, int section, int page)
{
    CPageItems items;
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next)
        if (CCirRecord* object = ObjectOfNode(node); OnPage(*object, section, page))
            items.objects.push_back(object);
    for (CLinkNode* node = doc.circuit.gridTextList.head; node; node = node->next)
        if (CCirText* text = GridTextOfNode(node); OnPage(*text, section, page))
            items.texts.push_back(text);
    return items;
}

// The rectangle around the points of the items. It stays marked empty when no item has a point,
// and callers must look at that mark before they trust the four sides.
CItemsExtent ExtentOfItems(const CPageItems& items)
{
    CItemsExtent extent;
    for (const CCirRecord* object : items.objects)
        for (CPixelPoint p : PointsOfObject(*object))
            Include(extent, p.x, p.y);
    // A grid text counts with its anchor alone: its drawn width and height are not part of the
    // extent, nor are the attribute texts of a component.
    for (const CCirText* text : items.texts)
        Include(extent, text->x, text->y);
    return extent;
}

// The constructor and destructor are defined here, below CFollower, because the list of followers
// needs the complete type to be built and destroyed.
CSelectionDrag::CSelectionDrag() = default;
CSelectionDrag::~CSelectionDrag() = default;

// Starts a drag: checks the items, opens the undo step, then either makes the copies to drag or
// works out which wires follow. Follow may then be called any number of times, and End closes the
// drag. Wires follow a move alone; for a copy the follow argument has no effect.
int CSelectionDrag::Begin(CCTDoc& document, int section, int page, const CPageItems& items, bool copy, bool follow)
{
    CCirDoc* doc = CheckItems(document, items, copy ? "Drag Copy" : "Move");
    if (!doc)
        return kStatusAlreadyReported;
    CThread* run = doc->GetThread();
    // SaveUndo can succeed without adding a record. Comparing the newest record before and after
    // tells whether there is one of this drag's own to cancel or to give banner settings to.
    const CUndoRecord* previous = doc->UndoRecord();
    if (const int status = doc->SaveUndo(copy ? "Drag Copy" : "Move"))
        return status;
    recorded_ = doc->UndoRecord() != previous;
    doc_ = doc;
    section_ = section;
    page_ = page;
    copy_ = copy;
    dx_ = dy_ = 0;
    followers_.clear();
    try {
        if (copy) {
            // The copies start exactly on top of the originals, with offset 0, and it is the
            // copies that are dragged. From here on items_ names records the caller has not seen.
            items_ = AppendCopies(*run, doc->circuit, ConstObjects(items), ConstTexts(items), section, page, 0, 0);
        } else {
            items_ = items;
            if (follow)
                BuildConnections();
        }
    } catch (const std::bad_alloc&) {
        // Without a record of its own the drag must not cancel: it would take away the undo step
        // of an earlier edit.
        if (recorded_)
            doc->CancelUndoStep(true);
        // With no document the drag counts as not begun: Follow then answers false and End returns
        // 0, so a caller may still call them after a failure.
        doc_ = nullptr;
        items_ = {};
        WaitDialog(run, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    } catch (int status) {
        // Arrives here when AppendCopies threw the status of a shift. Unlike the case above,
        // nothing is shown, and the status itself goes to the caller to report.
        if (recorded_)
            doc->CancelUndoStep(true);
        doc_ = nullptr;
        items_ = {};
        return status;
    }
    // The wire ends that follow lie on the items' points: the items alone bound the drag.
    extent_ = ExtentOfItems(items_);
    return 0;
}

// Prepares the wires for the drag in four stages: it counts the dragged points, takes in wires
// joining two of them, records what stays at each point, and then decides for every dragged pin or
// wire end that touches something staying how to keep the joint. The results are the followers and
// a shortened items_.objects.
void CSelectionDrag::BuildConnections()
{
    CCircuit& circuit = doc_->circuit;
    std::unordered_set<const CCirRecord*> moving(items_.objects.begin(), items_.objects.end());
    // What lies at each point of the page beyond the dragged items: wire ends that stay, pins of
    // parts that stay, node-name texts.
    struct CAtPoint {
        std::vector<std::pair<CCirRecord*, int>> wireEnds;
        int others = 0;
    };
    std::unordered_map<int64_t, CAtPoint> at;
    // How many points of dragged objects lie at each point.
    std::unordered_map<int64_t, int> movingPoints;
    for (const CCirRecord* object : items_.objects)
        for (CPixelPoint p : object->PinPoints())
            ++movingPoints[PointKey(p)];
    // An unselected wire that joins two dragged points moves along as a whole.
    for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (OnPage(*object, section_, page_) && !moving.count(object) && IsPlainWire(*object) &&
            movingPoints.count(PointKey(object->PinPoints()[0])) && movingPoints.count(PointKey(object->PinPoints()[1]))) {
            // The wire goes into both lists: moving keeps it from being recorded as something that
            // stays, and items_.objects makes it shift with the rest.
            moving.insert(object);
            items_.objects.push_back(object);
        }
    }
    for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (!OnPage(*object, section_, page_) || moving.count(object))
            continue;
        // Wires are recorded with the number of the end that lies at the point, since that end
        // alone may have to follow; for components, buses and node names a count is enough, as
        // they do not give way.
        if (IsPlainWire(*object)) {
            for (int end = 0; end < 2; ++end)
                at[PointKey(object->PinPoints()[end])].wireEnds.emplace_back(object, end);
        } else if (object->kind == kObjComponent || object->kind == kObjBus) {
            for (CPixelPoint p : object->PinPoints())
                ++at[PointKey(p)].others;
        }
    }
    for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        // Bit 2 of the flags marks the node-name texts. One at the point counts like a part that
        // stays, so the joint is bridged by new wires instead of the old wire's end being pulled
        // away from its name.
        if (OnPage(*text, section_, page_) && (text->flags & 2))
            ++at[PointKey({text->x, text->y})].others;
    }
    // Holds positions in followers_, not pointers, because the list may move in memory while wires
    // are added to it.
    std::unordered_map<const CCirRecord*, size_t> entryOf;
    auto followEnd = [&](CCirRecord* wire, int end, int follow) {
        // One wire can be reached through both of its ends. try_emplace finds the entry made for
        // the first end, so the second call sets the other end's rule in the same follower instead
        // of starting another that would undo it.
        auto [found, fresh] = entryOf.try_emplace(wire, followers_.size());
        if (fresh) {
            CFollower follower;
            follower.wire = wire;
            follower.start[0] = wire->PinPoints()[0];
            follower.start[1] = wire->PinPoints()[1];
            // A dragged wire's ends move with it unless a connection holds them.
            if (moving.count(wire))
                follower.follow[0] = follower.follow[1] = kMoveBoth;
            followers_.push_back(follower);
        }
        followers_[found->second].follow[end] = follow;
    };
    // A new wire of no length at the point that continues the template wire (its colour, width and
    // kept keys); its ends follow as given.
    auto newWire = [&](CPixelPoint p, const CCirRecord* like, int followFirst, int followSecond) {
        CCirRecord* wire = doc_->GetThread()->CreateObjectOfSize(kObjWire);
        // The exception reaches Begin, which cancels the undo step and shows that memory ran out.
        if (!wire)
            throw std::bad_alloc();
        wire->section = section_;
        wire->page = page_;
        wire->pagePlacement = kPlacedOnSchematicPage;
        // Both ends start on the same point, so until the drag moves the wire has no length;
        // Follow pulls the ends apart as their rules differ.
        wire->EditPinPoints() = {p, p};
        if (like)
            wire->EditFileData() = like->FileData();
        CFollower follower;
        follower.wire = wire;
        follower.start[0] = follower.start[1] = p;
        follower.follow[0] = followFirst;
        follower.follow[1] = followSecond;
        follower.added = true;
        // The new wire stands in the circuit from here on but not in items_, so only the follower
        // table moves it.
        entryOf[wire] = followers_.size();
        followers_.push_back(follower);
    };
    const size_t dragged = items_.objects.size();
    for (size_t i = 0; i < dragged; ++i) {
        CCirRecord* object = items_.objects[i];
        if (object->kind == kObjComponent || object->kind == kObjBus) {
            for (CPixelPoint p : object->PinPoints()) {
                const auto found = at.find(PointKey(p));
                if (found == at.end())
                    continue;
                const CAtPoint& there = found->second;
                // One wire end and nothing else at the point is the simple joint, where the old
                // wire can stretch or shrink along its own direction. With anything more there,
                // moving that end would break the other connections.
                if (there.others == 0 && there.wireEnds.size() == 1) {
                    // The wire's end slides along it; a new wire bridges the rest at right angles.
                    auto [wire, end] = there.wireEnds.front();
                    const bool horizontal = IsHorizontal(*wire);
                    // Example: a wire runs from (0, 0) to a pin at (40, 0), and the part moves by
                    // (8, 16). The wire's end slides to (48, 0), and the new wire runs from the
                    // pin at (48, 16) to (48, 0), so nothing slants and the pin stays joined.
                    followEnd(wire, end, horizontal ? kMoveX : kMoveY);
                    newWire(p, wire, kMoveBoth, horizontal ? kMoveX : kMoveY);
                } else {
                    // One wire down (or up) from the old point, one across to the pin.
                    const CCirRecord* like = there.wireEnds.empty() ? nullptr : there.wireEnds.front().first;
                    // Example: a pin at (40, 0) moves by (8, 16). The first new wire runs from
                    // (40, 0), which stays, to (40, 16); the second runs from the pin at (48, 16)
                    // across to the same (40, 16). Their shared corner has the same rule in both,
                    // so they stay joined.
                    newWire(p, like, 0, kMoveY);
                    newWire(p, like, kMoveBoth, kMoveY);
                }
            }
        } else if (IsPlainWire(*object)) {
            // The ends of a dragged wire are treated one by one: one end may be held by a staying
            // wire while the other is free and moves fully.
            for (int end = 0; end < 2; ++end) {
                const CPixelPoint p = object->PinPoints()[end];
                const auto found = at.find(PointKey(p));
                // An end at another dragged point moves with it.
                if (found == at.end() || movingPoints[PointKey(p)] > 1)
                    continue;
                const CAtPoint& there = found->second;
                if (there.others == 0 && there.wireEnds.size() == 1) {
                    // The staying wire's end follows across the dragged wire; the dragged wire's end
                    // keeps its place along itself.
                    const int across = IsVertical(*object) ? kMoveX : kMoveY;
                    // Example: a vertical wire from (40, 0) to (40, 40) is dragged by (8, 16), and
                    // the end of a staying horizontal wire lies at (40, 0). Both ends there take
                    // the x part and go to (48, 0), while the free end goes to (48, 56).
                    followEnd(there.wireEnds.front().first, there.wireEnds.front().second, across);
                    followEnd(object, end, across);
                } else {
                    // Where only pins or node names stay at the point there is no staying wire to
                    // take the looks from, so the dragged wire serves as the model.
                    const CCirRecord* like = there.wireEnds.empty() ? object : there.wireEnds.front().first;
                    newWire(p, like, 0, kMoveY);
                    newWire(p, like, kMoveBoth, kMoveY);
                }
            }
        }
    }
    // Dragged wires that follow by the table move by it alone.
    std::vector<CCirRecord*> kept;
    // Follow shifts the records in items_ step by step but sets followers from their start points.
    // A wire in both lists would be moved by both, so those with an entry are taken out here; End
    // still reports them through followers_.
    for (CCirRecord* object : items_.objects)
        if (!entryOf.count(object))
            kept.push_back(object);
    items_.objects.swap(kept);
}

// Moves everything to the offset given, counted in grid units from where the drag began and not
// from the last call. Answers whether anything moved, so a caller can skip redrawing.
bool CSelectionDrag::Follow(int gridDx, int gridDy)
{
    if (!doc_)
        return false;
    const int unit = kSchematicGridUnit;
    if (!extent_.empty) {
        // Both the pixel limit and the grid limit, turned into pixels, must hold, so the smaller
        // of the two counts.
        const int limit = std::min(kDragCoordinateLimit, kDragGridLimit * unit);
        // Nothing passes the limits to the right and the bottom, nor the first grid unit of the page.
        gridDx = std::clamp(gridDx, std::min(0, (unit - extent_.left) / unit), std::max(0, (limit - extent_.right) / unit));
        // Example with a unit of 8 pixels: with its top at 24 the extent may go up (8 - 24) / 8 =
        // -2 units, which puts the top at 8. The min and max with 0 keep "no move" inside the
        // range even when the items already lie beyond a limit, and they keep the lower bound from
        // passing the upper one.
        gridDy = std::clamp(gridDy, std::min(0, (unit - extent_.top) / unit), std::max(0, (limit - extent_.bottom) / unit));
    }
    // The comparison uses the clamped values, so pushing on against a limit counts as no move.
    if (gridDx == dx_ && gridDy == dy_)
        return false;
    // Items are shifted by the difference from the last offset, which is why dx_ and dy_ may
    // change only after this.
    const int stepX = (gridDx - dx_) * unit, stepY = (gridDy - dy_) * unit;
    for (CCirRecord* object : items_.objects)
        ShiftObject(*object, stepX, stepY);
    for (CCirText* text : items_.texts) {
        text->x += stepX;
        text->y += stepY;
    }
    dx_ = gridDx;
    dy_ = gridDy;
    // dx_ and dy_ hold the new offset by now; each end adds to its start point just the parts that
    // its rule names.
    for (CFollower& follower : followers_)
        for (int end = 0; end < 2; ++end)
            follower.wire->EditPinPoints()[end] = {
                follower.start[end].x + ((follower.follow[end] & kMoveX) ? dx_ * unit : 0),
                follower.start[end].y + ((follower.follow[end] & kMoveY) ? dy_ * unit : 0)};
    return true;
}

// Closes the drag. A move that came to nothing is taken back with its undo step; otherwise the ids
// of all moved, stretched and new wires and parts go to the rewiring, and the document is told of
// the change.
int CSelectionDrag::End()
{
    CCirDoc* doc = static_cast<CCirDoc*>(doc_);
    if (!doc)
        return 0;
    // Cleared first, so that a second End does nothing and a Follow after it moves nothing.
    doc_ = nullptr;
    CThread* run = doc->GetThread();
    // A copy that was not moved still counts as an edit, because its new records are in the
    // circuit. For a move, an offset of 0 means that items and followers stand at their old places
    // again, even if the drag wandered in between.
    if (dx_ == 0 && dy_ == 0 && !copy_) {
        // Nothing moved: the new wires go again, and with them the undo step.
        std::unordered_set<const CCirRecord*> fresh;
        for (const CFollower& follower : followers_)
            if (follower.added)
                fresh.insert(follower.wire);
        CLinkList& list = doc->circuit.objectList;
        for (CLinkNode* node = list.head; node;)
            node = fresh.count(ObjectOfNode(node)) ? list.Delete(node) : node->next;
        // Cancelling the step must not alter whether the document counts as changed, so the mark
        // is kept over the call and put back.
        const bool wasChanged = doc->changed;
        if (recorded_)
            doc->CancelUndoStep(false);
        doc->changed = wasChanged;
        followers_.clear();
        items_ = {};
        return 0;
    }
    // Wires made by the drag may have no number yet, and the list of ids that follows is what both
    // the rewiring and the notice work from.
    doc->circuit.StampObjectIds();
    std::vector<int32_t> ids;
    for (const CCirRecord* object : items_.objects)
        ids.push_back(object->objectId);
    // The followers are no longer in items_.objects, so without this loop the stretched and new
    // wires would be missing from the rewiring.
    for (const CFollower& follower : followers_)
        ids.push_back(follower.wire->objectId);
    // A dynamic mode's banner keeps the place it was moved to (and the undo step its old one).
    for (const CCirText* text : items_.texts) {
        NoteBannerMoved(*doc, *text);
        if (recorded_)
            HoldBannerSettings(*doc, text->flags & kTextDynamicBanner);
    }
    followers_.clear();
    items_ = {};
    // The status is kept until the end: even when the rewiring fails the records have moved, so
    // the document is still marked and its views are still told.
    const int status = RewireObjects(*run, doc->circuit, ids);
    doc->MarkChanged();
    doc->Notify(CDocChange::Objects(CDocChangeKind::kObjectsChanged, ids, section_, page_));
    return status;
}

// A whole drag in one call, with wires following. The offset may be clamped on the way; if nothing
// is left of it, End takes the new wires and the undo step back again, and the result is 0.
int MoveItems(CCTDoc& doc, int section, int page, const CPageItems& items, int gridDx, int gridDy)
{
    CSelectionDrag drag;
    if (const int status = drag.Begin(doc, section, page, items, false, true))
        return status;
    drag.Follow(gridDx, gridDy);
    return drag.End();
}

// Checks first, then leaves the work to RemoveItems, which Cut shares under its own action name.
int DeleteItems(CCTDoc& doc, const CPageItems& items)
{
    CCirDoc* schematic = CheckItems(doc, items, "Clear");
    return schematic ? RemoveItems(schematic, items, "Clear") : kStatusAlreadyReported;
}

// Fills the paste buffer from the items, moved so that their top-left corner is at (0, 0): with an
// extent starting at (120, 80), a point at (200, 100) is stored as (80, 20). No items leave the
// buffer as it was and return 0.
int CopyItems(const CPageItems& items)
{
    if (items.Empty())
        return 0;
    const CItemsExtent extent = ExtentOfItems(items);
    CCircuit& buffer = PasteBuffer();
    try {
        // The copies are built in a circuit of their own and swapped in at the end. A failure
        // halfway drops the unfinished copies and leaves the earlier contents of the buffer in
        // place.
        CCircuit copies;
        for (const CCirRecord* object : items.objects) {
            CCirRecord& copy = copies.AppendCopy(*object);
            copy.RemoveTempAttrs();
            if (const int status = ShiftObject(copy, -extent.left, -extent.top))
                return status;
        }
        for (const CCirText* text : items.texts) {
            CCirText& copy = copies.AppendCopy(*text);
            copy.x -= extent.left;
            copy.y -= extent.top;
            // A copy of a dynamic mode's banner is a text of its own: the mode neither updates
            // nor removes it.
            copy.flags &= ~kTextDynamicBanner;
        }
        // After the swap the local circuit holds the old contents, which go with it at the end of
        // the block.
        buffer.Swap(copies);
    } catch (const std::bad_alloc&) {
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    return 0;
}

// Copies the items, then deletes them as one undo step named Cut.
int CutItems(CCTDoc& doc, const CPageItems& items)
{
    // A cut that would be refused leaves the paste buffer as it was.
    CCirDoc* schematic = CheckItems(doc, items, "Cut");
    if (!schematic)
        return kStatusAlreadyReported;
    // The copy has to come before the deletion, since it reads the records; when it fails, nothing
    // is deleted.
    if (const int status = CopyItems(items))
        return status;
    return RemoveItems(schematic, items, "Cut");
}

// True when there is at least one object or one text, whichever of the two lists it is in.
bool PasteBufferHoldsItems()
{
    return PasteBuffer().objectList.head || PasteBuffer().gridTextList.head;
}

// Measured anew from the records at each call. As CopyItems stores things from (0, 0), right and
// bottom are then the size of what would be pasted.
CItemsExtent PasteBufferExtent()
{
    CPageItems items;
    for (CLinkNode* node = PasteBuffer().objectList.head; node; node = node->next)
        items.objects.push_back(ObjectOfNode(node));
    for (CLinkNode* node = PasteBuffer().gridTextList.head; node; node = node->next)
        items.texts.push_back(GridTextOfNode(node));
    return ExtentOfItems(items);
}

void ClearPasteBuffer()
{
    PasteBuffer().FreeCircuitRecords();
}

// Pastes the session's buffer with its top-left corner at the grid point. The document is checked
// before the buffer, so a document that cannot take a paste is told that and not that the buffer
// is empty.
int PasteItems(CCTDoc& document, int section, int page, int gridX, int gridY, CPageItems* pasted)
{
    // Emptied before any refusal, so the caller never goes on with pointers from an earlier paste.
    if (pasted)
        *pasted = {};
    if (!SchematicOf(document, "Paste"))
        return kStatusAlreadyReported;
    if (!PasteBufferHoldsItems())
        return Refuse(document, "The paste buffer is empty: nothing was pasted.");
    return PasteCircuitItems(document, section, page, gridX, gridY, PasteBuffer(), "Paste", pasted);
}

// The paste proper, from any circuit that holds items. The coordinates in the source are added to
// the target point as they stand, so a source measured from its own top-left corner lands with
// that corner on the point.
int PasteCircuitItems(CCTDoc& document, int section, int page, int gridX, int gridY, const CCircuit& from,
                      const char* action, CPageItems* pasted)
{
    if (pasted)
        *pasted = {};
    CCirDoc* doc = SchematicOf(document, action);
    if (!doc)
        return kStatusAlreadyReported;
    if (!from.objectList.head && !from.gridTextList.head)
        return Refuse(document, "There is nothing to paste.");
    if (!IsSchematicPage(doc->circuit, section, page))
        return Refuse(document, "Page " + std::to_string(page) + " of section " + std::to_string(section) +
                                    " is not a drawing page: nothing was pasted.");
    // The same records are listed twice: as pointers to const for AppendCopies, and as page items
    // because ExtentOfItems takes those.
    std::vector<const CCirRecord*> objects;
    std::vector<const CCirText*> texts;
    CPageItems held;
    for (CLinkNode* node = from.objectList.head; node; node = node->next) {
        objects.push_back(ObjectOfNode(node));
        held.objects.push_back(ObjectOfNode(node));
    }
    for (CLinkNode* node = from.gridTextList.head; node; node = node->next) {
        texts.push_back(GridTextOfNode(node));
        held.texts.push_back(GridTextOfNode(node));
    }
    const CItemsExtent extent = ExtentOfItems(held);
    const int x = gridX * kSchematicGridUnit, y = gridY * kSchematicGridUnit;
    // All four sides are judged before the edit begins, so a paste that does not fit leaves no
    // undo step. With a target x of 200 and a right side of 80, the paste reaches 280, and that is
    // what is compared with the limit.
    if (x < 0 || y < 0 || x + extent.right > kDragCoordinateLimit || y + extent.bottom > kDragCoordinateLimit) {
        MessagePrintf(doc->GetThread(), 0, "%%EPaste region is outside drawing area.");
        return kStatusAlreadyReported;
    }
    CPageItems copies;
    const CEditResult result = RunEdit(*doc, action, [&](CEditStep& step) {
        step.changing = true;
        step.textsChanged = !texts.empty();
        try {
            // AppendCopies throws its status; it is turned into the step's return value here, so
            // that RunEdit sees a failed edit.
            copies = AppendCopies(step.run, step.doc.circuit, objects, texts, section, page, x, y);
        } catch (int status) {
            return status;
        }
        // The pasted parts show the shapes this circuit's shape groups choose.
        const std::vector<std::string> groups = CircuitShapeGroups(step.doc);
        for (CCirRecord* object : copies.objects) {
            ChooseComponentShape(groups, *object);
            // The ids are there already, since AppendCopies numbers its copies before it returns.
            step.rewire.push_back(object->objectId);
        }
        return 0;
    });
    // After a failed step the collected pointers are not handed out, as the records they name
    // belong to an edit that did not go through.
    if (pasted)
        *pasted = result.Ok() ? copies : CPageItems{};
    return result.status;
}

// Moves one end of a wire to a grid point and leaves the other where it is, so the wire may slant
// afterwards. The wire, the end number and the range are checked before anything is compared or
// changed.
int MoveWireEnd(CCTDoc& document, CCirRecord& wire, int end, int gridX, int gridY)
{
    CPageItems items;
    items.objects = {&wire};
    CCirDoc* doc = CheckItems(document, items, "Wire change");
    if (!doc)
        return kStatusAlreadyReported;
    if (wire.kind != kObjWire || wire.PinPoints().size() != 2)
        return Refuse(document, "Only the end of a wire is dragged so: nothing was changed.");
    if (end < 0 || end > 1)
        return Refuse(document, "A wire has the ends 0 and 1, not " + std::to_string(end) + ": nothing was changed.");
    if (gridX < kGridPositionLow || gridX > kGridPositionHigh || gridY < kGridPositionLow || gridY > kGridPositionHigh)
        return Refuse(document, "A wire ends at grid points 1 to 31999: (" + std::to_string(gridX) + ", " +
                                    std::to_string(gridY) + ") is off the page, so nothing was changed.");
    const CPixelPoint to{gridX * kSchematicGridUnit, gridY * kSchematicGridUnit};
    // With ends 0 and 1, 1 - end is the other end.
    const CPixelPoint other = wire.PinPoints()[1 - end];
    // A wire whose ends meet is refused, while an end that is already at the target is no error:
    // the test that follows returns 0 for it without an undo step.
    if (to.x == other.x && to.y == other.y) {
        MessagePrintf(doc->GetThread(), 0, "%%EA wire cannot end where it starts.");
        return kStatusAlreadyReported;
    }
    if (to.x == wire.PinPoints()[end].x && to.y == wire.PinPoints()[end].y)
        return 0;
    doc->circuit.StampObjectIds();
    const int32_t id = wire.objectId;
    return RunEdit(*doc, "Wire change", [&](CEditStep& step) {
        // The wire is looked up again by its id inside the step, and the change is made on the
        // record found there.
        CCirRecord* live = step.doc.circuit.FindObject(id);
        if (!live)
            return kEditNoSuchObject;
        step.changing = true;
        live->EditPinPoints()[end] = to;
        step.rewire.push_back(id);
        return 0;
    }).status;
}

// The form in which a typed value is stored, depending on the attribute's name, which is compared
// without regard to case.
std::string EditedAttributeValue(const std::string& attrName, const std::string& text)
{
    std::string value = text;
    // Every tab becomes one blank, for all attributes and before the length is looked at.
    std::replace(value.begin(), value.end(), '\t', ' ');
    const auto named = [&attrName](const char* name) { return strcasecmp(attrName.c_str(), name) == 0; };
    // The three model names are cut to 49 characters; shorter ones and other attributes keep their
    // length.
    if ((named("MODEL") || named("TIMING MODEL") || named("I/O MODEL")) && value.size() > 49)
        value.resize(49);
    if (named("GATE")) {
        const unsigned char first = value.empty() ? 0 : static_cast<unsigned char>(value[0]);
        // The gate is a single capital letter: "b2" becomes "B", while an empty text or "3"
        // becomes "A". The character is read as unsigned because isalpha and toupper are not
        // defined for negative values.
        value = std::string(1, std::isalpha(first) ? static_cast<char>(std::toupper(first)) : 'A');
    }
    return value;
}

// Sets one attribute's text as an undo step. changed tells whether a step went through: a text
// equal to the stored value returns 0 and leaves it false, which a caller could not learn from the
// status alone.
int ChangeAttributeText(CCTDoc& document, CCirRecord& object, size_t index, const std::string& text, bool* changed)
{
    *changed = false;
    CPageItems items;
    items.objects = {&object};
    CCirDoc* doc = CheckItems(document, items, "Text change");
    if (!doc)
        return kStatusAlreadyReported;
    if (index >= object.attributes.size())
        return Refuse(document, "The object has no attribute " + std::to_string(index) + ": nothing was changed.");
    if (object.attributes[index].value == text)
        return 0;
    const std::string value = EditedAttributeValue(object.attributes[index].Name(), text);
    // The comma makes the numbering happen before the id is read; the other order could read an
    // object that has no number yet.
    const int32_t id = (doc->circuit.StampObjectIds(), object.objectId);
    const int status = RunEdit(*doc, "Text change", [&](CEditStep& step) {
        step.changing = true;
        object.attributes[index].SetValue(value.c_str());
        // Keeps the counter of default names in step with a name typed by hand, so later default
        // names start beyond it.
        if (object.kind == kObjComponent)
            CountPartName(step.run, &object);
        step.touched.push_back(id);
        return 0;
    }).status;
    *changed = status == 0;
    return status;
}

int ChangeGridText(CCTDoc& document, CCirText& gridText, const std::string& text, bool* changed,
                   const std::string* rtf)
{
    *changed = false;
    CPageItems items;
    items.texts = {&gridText};
    CCirDoc* doc = CheckItems(document, items, "Text change");
    if (!doc)
        return kStatusAlreadyReported;
    // Blanks, tabs and line ends are cut from both ends while those inside stay. A text of nothing
    // else becomes empty, and an empty text no longer counts as lying on its page.
    const size_t first = text.find_first_not_of(" \t\r\n");
    const std::string trimmed =
        first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    if (trimmed == gridText.text)
        return 0;
    const int status = RunEdit(*doc, "Text change", [&](CEditStep& step) {
        step.changing = true;
        step.textsChanged = true;
        gridText.text = trimmed;
        if (rtf)
            SetGridTextRtf(gridText, *rtf);
        return 0;
    }).status;
    *changed = status == 0;
    return status;
}

// The segments of a wire between two points. From (0, 0) to (40, 20), horizontal first has its
// corner at (40, 0) and the other bent shape at (0, 20). Points that share a coordinate give one
// segment of no length in a bent shape.
std::vector<CWireSegment> WirePath(int x1, int y1, int x2, int y2, CWireShape shape)
{
    if (shape == CWireShape::kStraight)
        return {{x1, y1, x2, y2}};
    const bool across = shape == CWireShape::kHorizontalFirst;
    const int cornerX = across ? x2 : x1, cornerY = across ? y1 : y2;
    return {{x1, y1, cornerX, cornerY}, {cornerX, cornerY, x2, y2}};
}

// Draws the wire of the chosen shape after moving its ends, if asked, to connections nearby.
int DrawWire(CCTDoc& document, int section, int page, int x1, int y1, int x2, int y2, CWireShape shape, bool snapEnds)
{
    CCirDoc* doc = dynamic_cast<CCirDoc*>(&document);
    if (!doc)
        return Refuse(document, "Wires are drawn on the drawing pages of schematic circuits only.");
    if (snapEnds) {
        SnapPointToConnection(doc->circuit, section, page, &x1, &y1);
        // The second end is snapped on a trial copy and taken over only if it does not land on the
        // first end. Two ends near the same connection would otherwise collapse the wire to a
        // point.
        int x = x2, y = y2;
        if (SnapPointToConnection(doc->circuit, section, page, &x, &y) && (x != x1 || y != y1)) {
            x2 = x;
            y2 = y;
        }
    }
    return AddWires(*doc, section, page, WirePath(x1, y1, x2, y2, shape)).status;
}

// Gives the default setup for a document that is no schematic, without a message, so a dialog can
// ask for it freely; DrawBus is the one to refuse.
CBusSetup NewBusSetupOf(CCTDoc& document, int section)
{
    const CCirDoc* doc = dynamic_cast<const CCirDoc*>(&document);
    return doc ? NewBusSetup(*doc, section) : CBusSetup();
}

int DrawBus(CCTDoc& document, int section, int page, int gridX, int gridY, const CBusSetup& setup, int32_t* added)
{
    CCirDoc* doc = dynamic_cast<CCirDoc*>(&document);
    if (!doc)
        return Refuse(document, "Buses are drawn on the drawing pages of schematic circuits only.");
    const CEditResult result = AddBus(*doc, section, page, gridX, gridY, setup);
    // added is written only when a bus was made. On any other outcome it keeps the value it had,
    // so the caller should set it beforehand.
    if (added && result.Ok() && !result.added.empty())
        *added = result.added.front();
    return result.status;
}

// The id finds the bus, so the caller need not hold on to its record between placing and editing.
int EditPlacedBus(CCTDoc& document, int32_t id, const CBusSetup& setup)
{
    CCirDoc* doc = dynamic_cast<CCirDoc*>(&document);
    if (!doc)
        return Refuse(document, "Buses are edited on the drawing pages of schematic circuits only.");
    return ChangeBus(*doc, id, setup).status;
}

namespace selection_edits {

// The name of a key line ("Name=value"), without the blanks before its "=".
std::string KeyLineName(const std::string& line)
{
    // A line without "=" counts as a name as a whole, since substr then takes everything. "Angle
    // =90" gives "Angle".
    std::string name = line.substr(0, line.find('='));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

// The value of the key line of that name; false when the keys have none.
bool KeptLineValue(const std::vector<CKeptKey>& keys, const char* name, std::string* value)
{
    // The first line with the name wins and case does not matter. A line without "=" counts as
    // found with an empty value, while value stays untouched when no line matches.
    for (const CKeptKey& kept : keys)
        if (strcasecmp(KeyLineName(kept.line).c_str(), name) == 0) {
            const size_t equal = kept.line.find('=');
            *value = equal == std::string::npos ? std::string() : kept.line.substr(equal + 1);
            return true;
        }
    return false;
}

// Sets the key line "name=value" where the key stood, else after every key of the section; an
// empty value takes the line away.
void SetKeptLine(std::vector<CKeptKey>& keys, const char* name, const std::string& value)
{
    constexpr int kAfterEveryKey = 1000;
    const auto same = [name](const CKeptKey& kept) { return strcasecmp(KeyLineName(kept.line).c_str(), name) == 0; };
    const auto found = std::find_if(keys.begin(), keys.end(), same);
    if (value.empty()) {
        // Taking away a key that is not there is no error, so callers can ask for the default
        // without looking first.
        if (found != keys.end())
            keys.erase(found);
        return;
    }
    // A line that is replaced keeps its place among the others; its name is then spelled as the
    // caller spells it, whatever the case before.
    const std::string line = std::string(name) + "=" + value;
    if (found != keys.end())
        found->line = line;
    else
        keys.push_back({kAfterEveryKey, line});
}

// The key lines of an attribute (one a line).
std::vector<CKeptKey> AttrKeyLines(const CCirAttrValue& attr)
{
    std::vector<CKeptKey> lines;
    const std::string text = attr.Place().fileKeys.str();
    // The last line needs no line end: when none is found, the size of the text serves as the end.
    // The position is 0 for every line, as the order of the list is what SetAttrKeyLine joins by.
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back({0, text.substr(at, end - at)});
        at = end + 1;
    }
    return lines;
}

// The same for the font key lines of an attribute (one line each, joined by "\n").
void SetAttrKeyLine(CCirAttrValue& attr, const char* name, const std::string& value)
{
    std::vector<CKeptKey> lines = AttrKeyLines(attr);
    SetKeptLine(lines, name, value);
    std::string joined;
    for (const CKeptKey& line : lines)
        joined += (joined.empty() ? "" : "\n") + line.line;
    // The place is opened for editing only when the joined text really differs, so setting a key
    // to the value it has leaves the attribute alone.
    if (joined != attr.Place().fileKeys.str())
        attr.EditPlace().fileKeys = joined;
}

// The colour as a key's value: "" (no key) for the default code.
std::string ColorValue(uint32_t color)
{
    // SetKeptLine takes an empty value as "remove the key", which is how choosing the default
    // colour clears a colour set before.
    return color == kColorDefault ? std::string() : ColorKeyText(color);
}

// The object's colour keys take the colour; its file data is a copy of its own (copies share it).
void ColorObject(CCirRecord& object, uint32_t color)
{
    // The new data is filled completely and handed over at the end, so other objects that share
    // the old data keep their colour.
    auto data = object.FileData() ? std::make_shared<CObjectFileData>(*object.FileData())
                                : std::make_shared<CObjectFileData>();
    // New file data would otherwise stand at (0, 0), and PointsOfObject would add that point to
    // the extent of the part, stretching it to the corner of the page. The shapes that take their
    // place from pins do so here.
    if (!object.FileData() && object.kind != kObjWire && object.kind != kObjGraphic && !object.PinPoints().empty()) {
        // A part or bus made without a file stands at its first pin, as the file writes it.
        data->x = object.PinPoints()[0].x;
        data->y = object.PinPoints()[0].y;
    }
    const std::string value = ColorValue(color);
    if (object.kind == kObjGraphic) {
        SetKeptLine(data->keptKeys, "CBorder", value);
    } else {
        SetKeptLine(data->keptKeys, "Color", value);
        std::string fill;
        // A component's fill takes the colour too, unless its keys say that it has no fill; that
        // choice is kept. A component without the key gets one.
        if (object.kind == kObjComponent &&
            !(KeptLineValue(data->keptKeys, "FColor", &fill) && ParseColor(fill.c_str()) == kColorNone))
            SetKeptLine(data->keptKeys, "FColor", value);
    }
    object.EditFileData() = std::move(data);
}

// The schematic of an edit of the items and attribute texts given, their ids stamped; null after
// the refusal's message (not a schematic, nothing given, an item or attribute not of the circuit).
CCirDoc* CheckAttributeEdit(CCTDoc& document, const char* action, const CPageItems& items,
                            const std::vector<CAttrItem>& attributes)
{
    CCirDoc* doc = SchematicOf(document, action);
    if (!doc)
        return nullptr;
    // The owners of the attributes are checked like items, and before their attribute lists are
    // read, so an index is never looked up in an object from elsewhere.
    CPageItems owners;
    for (const CAttrItem& attr : attributes)
        owners.objects.push_back(attr.object);
    if ((items.Empty() && attributes.empty()) || !ItemsInCircuit(doc->circuit, items) ||
        !ItemsInCircuit(doc->circuit, owners)) {
        Refuse(document, items.Empty() && attributes.empty() ? kNoItems : kForeignItem);
        return nullptr;
    }
    for (const CAttrItem& attr : attributes)
        if (attr.index >= attr.object->attributes.size()) {
            Refuse(document, "The object has no attribute " + std::to_string(attr.index) + ": nothing was changed.");
            return nullptr;
        }
    // Numbering waits until every check has passed, so a refused edit leaves the ids as they were.
    // Callers can put the ids straight into their steps.
    doc->circuit.StampObjectIds();
    return doc;
}

} // namespace selection_edits

int SetItemsColor(CCTDoc& document, const CPageItems& items, const std::vector<CAttrItem>& attributes, uint32_t color)
{
    constexpr const char* kAction = "Color Change";
    CCirDoc* doc = CheckAttributeEdit(document, kAction, items, attributes);
    if (!doc)
        return kStatusAlreadyReported;
    // Selected objects recolour their attributes themselves; the set keeps the separate attribute
    // list from doing the same ones again.
    const std::unordered_set<const CCirRecord*> selected(items.objects.begin(), items.objects.end());
    return RunEdit(*doc, kAction, [&](CEditStep& step) {
        step.changing = true;
        step.textsChanged = !items.texts.empty();
        const std::string value = ColorValue(color);
        for (CCirRecord* object : items.objects) {
            ColorObject(*object, color);
            // An attribute without a value that the file does not hold stays out of it.
            for (CCirAttrValue& attr : object->attributes)
                if (!attr.value.empty() || !attr.Place().fileKeys.str().empty())
                    SetAttrKeyLine(attr, "Color", value);
            // Listed as touched and not for rewiring: no pin moves, so just the looks of the
            // object are new.
            step.touched.push_back(object->objectId);
        }
        for (const CAttrItem& attr : attributes)
            if (!selected.count(attr.object)) {
                SetAttrKeyLine(attr.object->attributes[attr.index], "Color", value);
                step.touched.push_back(attr.object->objectId);
            }
        for (CCirText* text : items.texts)
            SetKeptLine(text->keptKeys, "Color", value);
        return 0;
    }).status;
}

// Sets or clears the disabled mark of the items. changed stays false, with status 0, when every
// item already has the state asked for or may not take it.
int SetItemsDisabled(CCTDoc& document, const CPageItems& items, bool disabled, bool* changed)
{
    *changed = false;
    const char* action = disabled ? "Disable" : "Enable";
    CCirDoc* doc = CheckItems(document, items, action);
    if (!doc)
        return kStatusAlreadyReported;
    // Disable leaves graphic objects and flags alone.
    const auto takes = [disabled](uint8_t now, bool eligible) { return eligible && now != (disabled ? 1 : 0); };
    // Only items whose mark would really turn are gathered. With three parts given and two of them
    // disabled already, Disable touches one, and with none left there is no undo step at all.
    // Enable takes graphic objects as well.
    std::vector<CCirRecord*> objects;
    for (CCirRecord* object : items.objects)
        if (takes(object->disabled, !disabled || object->kind != kObjGraphic))
            objects.push_back(object);
    std::vector<CCirText*> texts;
    for (CCirText* text : items.texts)
        if (takes(text->disabled, !disabled || !(text->flags & 1)))
            texts.push_back(text);
    if (objects.empty() && texts.empty())
        return 0;
    doc->circuit.StampObjectIds();
    const int status = RunEdit(*doc, action, [&](CEditStep& step) {
        step.changing = true;
        step.textsChanged = !texts.empty();
        for (CCirRecord* object : objects) {
            object->disabled = disabled ? 1 : 0;
            step.touched.push_back(object->objectId);
        }
        for (CCirText* text : texts)
            text->disabled = disabled ? 1 : 0;
        return 0;
    }).status;
    *changed = status == 0;
    return status;
}

int ClearCutWires(CCTDoc& document, const CPageItems& items, const CMacroBox& box)
{
    CCirDoc* doc = CheckItems(document, items, "Clear");
    if (!doc)
        return kStatusAlreadyReported;
    if (!box.Exists())
        return Refuse(document, "Clear Cut Wire cuts the selected wires at the box: there is no box, so nothing was changed.");
    // Only wires with two points can be cut; the other items of the selection are passed over
    // without a message.
    std::vector<CCirRecord*> wires;
    for (CCirRecord* object : items.objects)
        if (object->kind == kObjWire && object->PinPoints().size() == 2)
            wires.push_back(object);
    if (wires.empty())
        return Refuse(document, "No wire is selected: nothing was changed.");
    doc->circuit.StampObjectIds();
    return RunEdit(*doc, "Clear", [&](CEditStep& step) {
        step.changing = true;
        std::unordered_set<const CCirRecord*> doomed;
        for (CCirRecord* wire : wires) {
            CPixelPoint pieces[3][2];
            // The count decides the wire's fate: 0 deletes it, a negative count leaves it alone,
            // and otherwise it shrinks to the first piece. With 2 there is also a third piece,
            // which becomes a wire of its own; the middle piece, inside the box, is dropped.
            const int crossings = ClipWireToBox(box, wire->PinPoints()[0], wire->PinPoints()[1], pieces);
            if (crossings == 0) {
                doomed.insert(wire);
                continue;
            }
            if (crossings < 0)
                continue;
            // The old record lives on as the first piece, so it keeps its id, keys and disabled
            // mark.
            wire->EditPinPoints() = {pieces[0][0], pieces[0][1]};
            step.rewire.push_back(wire->objectId);
            if (crossings == 2) {
                CCirRecord* second = step.run.CreateObjectOfSize(kObjWire);
                if (!second)
                    throw std::bad_alloc();
                // The second part is a new record, so what it has in common with the wire is set
                // by hand; the file data is the same shared data.
                second->section = wire->section;
                second->page = wire->page;
                second->pagePlacement = wire->pagePlacement;
                second->disabled = wire->disabled;
                second->EditFileData() = wire->FileData();
                second->EditPinPoints() = {pieces[2][0], pieces[2][1]};
            }
        }
        CLinkList& objects = step.doc.circuit.objectList;
        // Deletion waits until all wires have been clipped, because the list of wires still points
        // at the doomed records during the loop.
        for (CLinkNode* node = objects.head; node;)
            node = doomed.count(ObjectOfNode(node)) ? objects.Delete(node) : node->next;
        return 0;
    }).status;
}

namespace selection_edits {

constexpr const char* kOutOfRange = "Coordinates out of range.";

// The items the box commands copy: the objects, and the grid texts with copyText.
CPageItems BoxItems(const CPageItems& items, bool copyText)
{
    // The texts are left out here and not by the callers, so the extent check, the texts-changed
    // mark and the copying all see the same items.
    CPageItems copied;
    copied.objects = items.objects;
    if (copyText)
        copied.texts = items.texts;
    return copied;
}

// A grid text mirrored about the line x = axis (acrossY: y = axis): its anchor, its angle (720 -
// angle, mod 360) and the justification across the line (left and right, or top and bottom, change
// places; a centred text stays centred). Keys that say what a text without them reads are left out.
void MirrorTextAbout(CCirText& text, int axis, bool acrossY)
{
    std::string value;
    // A minus sign is dropped and the value taken within one turn, so 90 becomes 270, 30 becomes
    // 330, and 0 stays 0, for which the key is removed.
    const int angle = KeptLineValue(text.keptKeys, "Angle", &value) ? std::abs(std::atoi(value.c_str())) % 360 : 0;
    const int mirrored = (720 - angle) % 360;
    SetKeptLine(text.keptKeys, "Angle", mirrored ? std::to_string(mirrored) : std::string());
    if (acrossY) {
        // Reflection keeps the distance to the line: about y = 100, a text at 70 goes to 130.
        text.y = 2 * axis - text.y;
        const bool top = KeptLineValue(text.keptKeys, "JustifyV", &value) && strcasecmp(value.c_str(), "Top") == 0;
        SetKeptLine(text.keptKeys, "JustifyV", top ? std::string() : "Top");
        return;
    }
    text.x = 2 * axis - text.x;
    // A missing key reads as Left, so it turns into Right, and Right turns into no key. Mirroring
    // twice therefore gives back the keys it began with.
    const std::string side = KeptLineValue(text.keptKeys, "JustifyH", &value) ? value : "Left";
    if (strcasecmp(side.c_str(), "Center") != 0)
        SetKeptLine(text.keptKeys, "JustifyH", strcasecmp(side.c_str(), "Right") == 0 ? std::string() : "Right");
}

// Appends the copies of the edit to made and names them for the rewiring.
void KeepCopies(CEditStep& step, const CPageItems& copies, CPageItems* made)
{
    // Adds to made instead of replacing it, because StepBoxCopies calls this once for each row and
    // column it makes.
    for (CCirRecord* object : copies.objects) {
        step.rewire.push_back(object->objectId);
        made->objects.push_back(object);
    }
    made->texts.insert(made->texts.end(), copies.texts.begin(), copies.texts.end());
}

} // namespace selection_edits

// Repeats the items at steps of the box's width and height, across, down or both. Everything is
// collected in a local result and handed out when the step has succeeded.
int StepBoxCopies(CCTDoc& document, int section, int page, const CPageItems& items, const CBoxRect& box,
                  int timesAcross, int timesDown, bool copyText, CPageItems* made)
{
    *made = {};
    const CPageItems copied = BoxItems(items, copyText);
    CCirDoc* doc = CheckItems(document, items, "Step");
    if (!doc)
        return kStatusAlreadyReported;
    const int w = box.right - box.left, h = box.bottom - box.top;
    const CItemsExtent extent = ExtentOfItems(copied);
    // The farthest copy is judged before the edit starts. The products are formed as long long,
    // since a large count times the width could overflow an int and slip past the limit.
    if (timesAcross < 0 || timesDown < 0 ||
        (!extent.empty && (static_cast<long long>(extent.right) + static_cast<long long>(timesAcross) * w > kDragCoordinateLimit ||
                           static_cast<long long>(extent.bottom) + static_cast<long long>(timesDown) * h > kDragCoordinateLimit)))
        return Refuse(document, kOutOfRange);
    CPageItems result;
    const int status = RunEdit(*doc, "Step", [&](CEditStep& step) {
        step.changing = true;
        step.textsChanged = !copied.texts.empty();
        try {
            // With both counts given, a full column is made first and then repeated sideways. One
            // item with 2 across and 1 down gives 1 copy below, then 2 × 2 copies of the column: 5
            // new items and, with the first, a block of 3 by 2.
            CPageItems column = copied;
            if (timesAcross > 0 && timesDown > 0) {
                for (int k = 1; k <= timesDown; ++k) {
                    const CPageItems copies = AppendCopies(step.run, step.doc.circuit, ConstObjects(copied),
                                                           ConstTexts(copied), section, page, 0, k * h);
                    KeepCopies(step, copies, &result);
                    column.objects.insert(column.objects.end(), copies.objects.begin(), copies.objects.end());
                    column.texts.insert(column.texts.end(), copies.texts.begin(), copies.texts.end());
                }
            }
            // With one direction only, column still holds just the items themselves, and this loop
            // alone makes the copies in that direction.
            const int times = timesAcross > 0 ? timesAcross : timesDown;
            for (int k = 1; k <= times; ++k) {
                const int dx = timesAcross > 0 ? k * w : 0, dy = timesAcross > 0 ? 0 : k * h;
                KeepCopies(step, AppendCopies(step.run, step.doc.circuit, ConstObjects(column), ConstTexts(column),
                                              section, page, dx, dy),
                           &result);
            }
        } catch (int thrown) {
            return thrown;
        }
        return 0;
    }).status;
    if (status == 0)
        *made = result;
    return status;
}

// Makes a mirror image of the items beyond the box's right edge, or beyond its bottom edge with
// below, and leaves the originals where they are.
int MirrorBoxCopy(CCTDoc& document, int section, int page, const CPageItems& items, const CBoxRect& box, bool below,
                  bool copyText, CPageItems* made)
{
    *made = {};
    const CPageItems copied = BoxItems(items, copyText);
    CCirDoc* doc = CheckItems(document, items, "Mirror");
    if (!doc)
        return kStatusAlreadyReported;
    const int axis = below ? box.bottom : box.right;
    const CItemsExtent extent = ExtentOfItems(copied);
    // The point farthest before the axis lands farthest beyond it: with an axis at 200 and a left
    // side at 120, the image reaches 280. 2LL keeps the doubling out of int range trouble.
    const long long farthest = 2LL * axis - (below ? extent.top : extent.left);
    if (!extent.empty && farthest > kDragCoordinateLimit)
        return Refuse(document, kOutOfRange);
    CPageItems result;
    const int status = RunEdit(*doc, "Mirror", [&](CEditStep& step) {
        step.changing = true;
        step.textsChanged = !copied.texts.empty();
        CPageItems copies;
        try {
            // The copies are made in place and then mirrored, so the originals take no part in the
            // reflection.
            copies = AppendCopies(step.run, step.doc.circuit, ConstObjects(copied), ConstTexts(copied), section, page,
                                  0, 0);
        } catch (int thrown) {
            return thrown;
        }
        for (CCirRecord* object : copies.objects)
            if (const int failed = MirrorObjectAbout(*object, axis, below))
                return failed;
        for (CCirText* text : copies.texts)
            MirrorTextAbout(*text, axis, below);
        KeepCopies(step, copies, &result);
        return 0;
    }).status;
    if (status == 0)
        *made = result;
    return status;
}

namespace selection_edits {

// The coordinate on the nearest grid line (a remainder of half a unit or more goes up).
int SnapToGrid(int coordinate)
{
    const int unit = kSchematicGridUnit;
    // Example with a unit of 8: 19 is 16 and 3 over, and stays at 16; 20 is 16 and 4 over, which
    // is half a unit, and goes to 24.
    return coordinate / unit * unit + (coordinate % unit >= unit / 2 ? unit : 0);
}

// How far the item moves along the edge's axis to put its edge on the target.
int AlignShift(const CAlignItem& item, CAlignEdge edge, int target)
{
    // The shift is signed: a left edge at 130 and a target of 100 give -30. Whether it applies to
    // x or y is the caller's to know from the edge.
    switch (edge) {
    case CAlignEdge::kLeft: return target - item.left;
    case CAlignEdge::kRight: return target - item.right;
    case CAlignEdge::kTop: return target - item.top;
    case CAlignEdge::kBottom: return target - item.bottom;
    }
    return 0;
}

} // namespace selection_edits

// Lines up texts, single attributes or whole graphic objects on a target coordinate. All items are
// checked before the first one moves, so a refusal leaves none half aligned.
int AlignItems(CCTDoc& document, const std::vector<CAlignItem>& items, CAlignEdge edge, int target,
               const char* undoName, bool* changed)
{
    *changed = false;
    CCirDoc* doc = SchematicOf(document, undoName);
    if (!doc)
        return kStatusAlreadyReported;
    CPageItems records;
    for (const CAlignItem& item : items) {
        if (item.text)
            records.texts.push_back(item.text);
        if (item.object)
            records.objects.push_back(item.object);
        if (!item.text && !item.object)
            return Refuse(document, kNoItems);
        if (item.object && item.attribute != kAlignWholeObject && item.attribute >= item.object->attributes.size())
            return Refuse(document, "The object has no attribute " + std::to_string(item.attribute) +
                                        ": nothing was changed.");
        if (item.object && item.attribute == kAlignWholeObject && item.object->kind != kObjGraphic)
            return Refuse(document, "Only graphic objects are aligned whole: nothing was changed.");
    }
    if (!ItemsInCircuit(doc->circuit, records))
        return Refuse(document, kForeignItem);
    const bool alongX = edge == CAlignEdge::kLeft || edge == CAlignEdge::kRight;
    // A grid text's place after the move (snapped when it keeps to the grid).
    const auto textPlace = [&](const CAlignItem& item) {
        int x = item.text->x, y = item.text->y;
        (alongX ? x : y) += AlignShift(item, edge, target);
        if (item.text->gridSnap)
            (alongX ? x : y) = SnapToGrid(alongX ? x : y);
        return CPixelPoint{x, y};
    };
    // Judges by the place a text really ends up at: one whose snapped place is where it already
    // stands does not count as moving.
    const auto moves = [&](const CAlignItem& item) {
        if (item.text) {
            const CPixelPoint at = textPlace(item);
            return at.x != item.text->x || at.y != item.text->y;
        }
        return AlignShift(item, edge, target) != 0;
    };
    // True for an empty list as well, so nothing given and nothing to move both return 0 without
    // an undo step.
    if (std::none_of(items.begin(), items.end(), moves))
        return 0;
    doc->circuit.StampObjectIds();
    const int status = RunEdit(*doc, undoName, [&](CEditStep& step) {
        step.changing = true;
        for (const CAlignItem& item : items) {
            // Items already in line are skipped, so they are not listed as touched. The edges in
            // item are the caller's values and do not change as records move, so the shift
            // computed below stays the same.
            if (!moves(item))
                continue;
            const int shift = AlignShift(item, edge, target);
            if (item.text) {
                const CPixelPoint at = textPlace(item);
                item.text->x = at.x;
                item.text->y = at.y;
                // A text in a new place may or may not name a node there, and BuildConnections
                // goes by that flag.
                UpdateNodeNameFlag(*item.text);
                step.textsChanged = true;
            } else if (item.attribute != kAlignWholeObject) {
                // An attribute moves by its offset; the object it belongs to stays where it is.
                CAttrPlacement& place = item.object->attributes[item.attribute].EditPlace();
                (alongX ? place.offsetX : place.offsetY) += shift;
                step.touched.push_back(item.object->objectId);
            } else {
                ShiftObject(*item.object, alongX ? shift : 0, alongX ? 0 : shift);
                step.touched.push_back(item.object->objectId);
            }
        }
        return 0;
    }).status;
    *changed = status == 0;
    return status;
}

namespace selection_edits {

// A coordinate in grid units: truncated toward zero, one more for a remainder of half a unit.
int GridUnits(int coordinate)
{
    const int unit = kSchematicGridUnit;
    // The same rounding as SnapToGrid, given as a count: with a unit of 8, 19 gives 2 and 20 gives
    // 3.
    return coordinate / unit + (coordinate % unit >= unit / 2 ? 1 : 0);
}

// The angle of a grid text (degrees, 0 to 359) and the angle key for one.
int TextAngle(const CCirText& text)
{
    std::string value;
    return KeptLineValue(text.keptKeys, "Angle", &value) ? std::abs(std::atoi(value.c_str())) % 360 : 0;
}

// Takes any angle from 0 up and stores it within one turn; 270 + 90 comes to 0, and the key goes
// away.
void SetTextAngle(CCirText& text, int angle)
{
    SetKeptLine(text.keptKeys, "Angle", angle % 360 ? std::to_string(angle % 360) : std::string());
}

// Moves every item of the page back to non-negative coordinates where the edit put one below 0:
// by 16 pixels more than the lowest coordinate, in whole grid units. The shift (pixels, before
// the rounding) is returned; 0 when nothing moved.
CPixelPoint NormalizePageOrigin(CCirDoc& doc, int section, int page)
{
    // The whole page is measured and moved, not just the items that were turned, so things keep
    // their places relative to each other.
    const CPageItems all = ItemsOfPage(doc, section, page);
    CItemsExtent extent = ExtentOfItems(all);
    if (extent.empty || (extent.left >= 0 && extent.top >= 0))
        return {0, 0};
    const int unit = kSchematicGridUnit;
    const CPixelPoint shift{extent.left < 0 ? 16 - extent.left : 0, extent.top < 0 ? 16 - extent.top : 0};
    // Rounded up to whole units, so items on the grid stay on it. With a left side of -20 the
    // shift is 36; with a unit of 8 that makes dx 40, and the left side ends at 20.
    const int dx = (shift.x + unit - 1) / unit * unit, dy = (shift.y + unit - 1) / unit * unit;
    for (CCirRecord* object : all.objects)
        ShiftObject(*object, dx, dy);
    for (CCirText* text : all.texts) {
        text->x += dx;
        text->y += dy;
    }
    return shift;
}

} // namespace selection_edits

CBoxRect GridRectOf(const CBoxRect& box)
{
    return {GridUnits(box.left), GridUnits(box.top), GridUnits(box.right), GridUnits(box.bottom)};
}

int TurnItems(CCTDoc& document, const CPageItems& items, const CBoxRect& box, CTurn how, CBoxRect* turnedBox,
              CAttrSizeFn attrSize, const void* context)
{
    // Indexed by the value of CTurn, so the names must keep the order of its values.
    static const char* const actions[] = {"Rotate", "Flip", "Flip"};
    *turnedBox = box;
    CCirDoc* doc = CheckItems(document, items, actions[static_cast<int>(how)]);
    if (!doc)
        return kStatusAlreadyReported;
    if (box.right < box.left || box.bottom < box.top)
        return Refuse(document, "The box has no inside: nothing was turned.");
    const CBoxRect q = GridRectOf(box);
    const int unit = kSchematicGridUnit;
    CBoxRect after = box;
    if (how == CTurn::kRotate) {
        // The box turns about its middle, so half width and half height change places. In grid
        // units, {2, 2, 10, 6} has halves 4 and 2 and the middle (6, 4), and becomes {4, 0, 8, 8}.
        const int hw = (q.right - q.left) / 2, hh = (q.bottom - q.top) / 2;
        const int cx = q.left + hw, cy = q.top + hh;
        after = {unit * (cx - hh), unit * (cy - hw), unit * (cx + hh), unit * (cy + hw)};
    }
    // The page is taken from the first object, or from the first text if there is no object;
    // CheckItems has seen to it that one of them exists.
    const int section = items.objects.empty() ? items.texts[0]->section : items.objects[0]->section;
    const int page = items.objects.empty() ? items.texts[0]->page : items.objects[0]->page;
    // A turn near the page's corner may leave items before it: the page moves back, the box with it.
    const auto normalize = [&] {
        const CPixelPoint shift = NormalizePageOrigin(*doc, section, page);
        after = {after.left + shift.x, after.top + shift.y, after.right + shift.x, after.bottom + shift.y};
    };
    doc->circuit.StampObjectIds();
    const int status = RunEdit(*doc, actions[static_cast<int>(how)], [&](CEditStep& step) {
        step.changing = true;
        step.textsChanged = !items.texts.empty();
        if (how == CTurn::kRotate) {
            const int hw = (q.right - q.left) / 2, hh = (q.bottom - q.top) / 2;
            const int cx = q.left + hw, cy = q.top + hh;
            // x' = a + y, y' = b - x.
            const int a = unit * (cx + hh) - box.bottom, b = unit * (cy - hw) + box.right;
            // Example with a unit of 8 and the box {16, 16, 80, 48}: a is 64 - 48 = 16 and b is 0
            // + 80 = 80. The top right corner (80, 16) goes to (32, 0), the top left of the turned
            // box, and (16, 48) goes to (64, 64), its bottom right.
            for (CCirRecord* object : items.objects) {
                step.rewire.push_back(object->objectId);
                if (const int failed = TurnObjectBack(*object, a, b)) {
                    // The failure is shown here, so the status returned says that it was reported
                    // and no second message follows.
                    WaitDialog(&step.run, 0, "E", failed);
                    return kStatusAlreadyReported;
                }
            }
            for (CCirText* text : items.texts) {
                // The old x is kept because the new y needs it after text->x has been overwritten.
                const int x = text->x;
                text->x = a + text->y;
                text->y = b - x;
                SetTextAngle(*text, TextAngle(*text) + 90);
                UpdateNodeNameFlag(*text);
            }
            normalize();
            return 0;
        }
        const bool acrossY = how == CTurn::kFlip;
        // The sum is multiplied before it is halved, which keeps a middle that lies between grid
        // lines: with a unit of 8 and edges 2 and 5 the axis is 56 / 2 = 28, where halving first
        // would give 24.
        const int axis = acrossY ? unit * (q.top + q.bottom) / 2 : unit * (q.left + q.right) / 2;
        for (CCirRecord* object : items.objects) {
            step.rewire.push_back(object->objectId);
            if (const int failed = MirrorObjectAbout(*object, axis, acrossY)) {
                WaitDialog(&step.run, 0, "E", failed);
                return kStatusAlreadyReported;
            }
            if (object->kind != kObjComponent && object->kind != kObjBus)
                continue;
            for (CCirAttrValue& attr : object->attributes) {
                if (attr.GetDisplayText().empty())
                    continue;
                // Without a measuring function the text counts as having no size, and its anchor
                // alone is mirrored.
                const CAttrSize size = attrSize ? attrSize(*object, attr, context) : CAttrSize{};
                // The offset is that of the text's left or top edge, so its size has to be taken
                // off. A text 30 wide at offset 10 covers 10 to 40; mirrored it covers -40 to -10,
                // and its offset is -10 - 30 = -40.
                CAttrPlacement& place = attr.EditPlace();
                if (acrossY)
                    place.offsetY = -place.offsetY - size.height;
                else
                    place.offsetX = -place.offsetX - size.width;
            }
        }
        for (CCirText* text : items.texts) {
            MirrorTextAbout(*text, axis, acrossY);
            UpdateNodeNameFlag(*text);
        }
        // Must follow the turning of all items, since it looks for coordinates below 0 on the
        // finished page, and it corrects the box along with it.
        normalize();
        return 0;
    }).status;
    if (status == 0)
        *turnedBox = after;
    return status;
}

namespace selection_edits {


// The font the keys name over the default font; false when they name none.
bool KeyedFont(const std::vector<CKeptKey>& keys, FontSpec* font)
{
    // Set to the default first, so keys that name just one property leave the others at their
    // defaults, and a false result still leaves a usable font.
    font->SetDefault();
    std::string value;
    bool named = false;
    if (KeptLineValue(keys, "Height", &value)) {
        font->height = static_cast<int16_t>(std::atoi(value.c_str()));
        named = true;
    }
    if (KeptLineValue(keys, "FStyle", &value)) {
        font->styleBits = static_cast<uint8_t>(std::atoi(value.c_str()) & 0x0F);
        named = true;
    }
    // An empty font name is passed over: it neither changes the face nor counts as naming a font.
    if (KeptLineValue(keys, "Font", &value) && !value.empty()) {
        // The length is tested so that a lone quotation mark is not taken for a pair.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        font->faceIndex = static_cast<uint16_t>(GetFaceIndex(value.c_str()));
        named = true;
    }
    return named;
}

} // namespace selection_edits

// Reads the font out of the attribute's key lines, the same ones that SetItemsFont writes.
bool AttributeFontSpec(const CCirAttrValue& attr, FontSpec* font)
{
    return KeyedFont(AttrKeyLines(attr), font);
}

// Here the keys are kept as a list on the text itself, so they need no splitting first.
bool GridTextFontSpec(const CCirText& text, FontSpec* font)
{
    return KeyedFont(text.keptKeys, font);
}

namespace {

// The font over every run of a rich text: its face, its size in half points (the font's height at
// the screen's resolution; 0 is the default height) and its styles; the runs keep their colours,
// highlights and scripts.
void SetRichTextFont(CRichText& rich, const FontSpec& font)
{
    const int16_t height = font.height != 0 ? font.height : static_cast<int16_t>(DefaultFontHeight());
    // A half point is 10 twips, and adding 5 rounds to the nearest: 240 twips give 24 half points,
    // which is 12 points, and 245 give 25. The clamp keeps the size at 1 or more and within what
    // the rich text allows.
    const int halfPoints = std::clamp((FontHeightToTwips(height) + 5) / 10, 1, kRtfMaxHalfPoints);
    const std::string face = GetFaceName(font.faceIndex);
    // The base face changes together with the runs, so that it does not go on naming the old font.
    rich.baseFace = face;
    for (CRichRun& run : rich.runs) {
        run.format.style = static_cast<uint8_t>(font.styleBits & 0x0F);
        run.format.halfPoints = static_cast<int16_t>(halfPoints);
        run.format.face = face;
    }
}

} // namespace

int SetItemsFont(CCTDoc& document, const CPageItems& items, const std::vector<CAttrItem>& attributes,
                 const FontSpec& font)
{
    constexpr const char* kAction = "Font Change";
    CCirDoc* doc = CheckAttributeEdit(document, kAction, items, attributes);
    if (!doc)
        return kStatusAlreadyReported;
    const std::unordered_set<const CCirRecord*> selected(items.objects.begin(), items.objects.end());
    // All three keys are written even for a value of 0: SetKeptLine removes a key for an empty
    // value, and "0" is not empty. The styles are cut to their lower four bits, as KeyedFont reads
    // them.
    const auto setFont = [&font](CCirAttrValue& attr) {
        SetAttrKeyLine(attr, "Height", std::to_string(font.height));
        SetAttrKeyLine(attr, "FStyle", std::to_string(font.styleBits & 0x0F));
        SetAttrKeyLine(attr, "Font", GetFaceName(font.faceIndex));
    };
    return RunEdit(*doc, kAction, [&](CEditStep& step) {
        step.changing = true;
        step.textsChanged = !items.texts.empty();
        for (CCirRecord* object : items.objects) {
            // Wires and graphic objects in the selection are passed over, so they are not listed
            // as touched either.
            if (object->kind != kObjComponent && object->kind != kObjBus)
                continue;
            // An attribute without a value that the file does not hold stays out of it.
            for (CCirAttrValue& attr : object->attributes)
                if (!attr.value.empty() || !attr.Place().fileKeys.str().empty())
                    setFont(attr);
            step.touched.push_back(object->objectId);
        }
        // Attributes picked singly take the font here, whatever the kind of their object, unless
        // the object itself is selected.
        for (const CAttrItem& attr : attributes)
            if (!selected.count(attr.object)) {
                setFont(attr.object->attributes[attr.index]);
                step.touched.push_back(attr.object->objectId);
            }
        for (CCirText* text : items.texts) {
            CTextSettings settings;
            // The settings are loaded in full, changed in the font and stored again, so that
            // everything else about the text goes through unaltered.
            LoadGridTextSettings(settings, *text);
            settings.font.CopyFont(font);
            // A rich text takes the font over all of its runs (their colours and scripts stay).
            CRichText rich;
            // A text without rich text, or one whose rich text cannot be parsed, keeps what it has
            // there and takes the font through its settings alone.
            if (!settings.rtfText.empty() && ParseRtf(settings.rtfText, rich)) {
                SetRichTextFont(rich, font);
                settings.rtfText = WriteRtf(rich);
            }
            StoreGridTextSettings(settings, *text);
        }
        return 0;
    }).status;
}

