// The edits a schematic view makes of its selection, without windows: dragging it with the wires
// that follow, deleting it, copying and cutting it into the paste buffer and pasting that back,
// turning it, and dragging one end of a wire. Each edit is one undo step of the document (a drag
// saves it when it begins), rewires what it moved (circuit/rewiring.h), marks the document changed
// and tells the observers.
//
// Wires that follow a drag: at each pin of a dragged part and each end of a dragged wire, what stays
// behind keeps its connection:
//   - a pin that ends exactly one wire that stays: that wire's end slides along the wire's own
//     direction (a horizontal wire stays horizontal) and a new wire bridges the rest, at right
//     angles to it;
//   - a pin that touches another part's pin, a node-name text or several wires: two new wires, one
//     vertical from the old point, one horizontal on to the pin;
//   - the end of a dragged wire that meets one wire that stays: that wire's end follows across the
//     dragged wire, and the dragged wire's end there keeps its place along itself.
// Wires that end with no length after the drag are removed by the rewiring.
//
// Positions are in pixels (document units), offsets of drags in grid units (kSchematicGridUnit
// pixels each).
//
// Every refusal below says why in its message and returns 15055 with nothing changed and no undo
// step left: a document that is no schematic, no items, an item that is not a record of the
// document's circuit, a page that is no drawing page, a wire end outside 1 to 31999 grid units.
#pragma once
#include "circuit/circuit_edits.h"
#include "circuit/make_macro.h"
#include "cirdata/circuit_records.h"
#include "platform/font_spec.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class CCTDoc;
class CCirDoc;
class CCirText;

constexpr int kDragCoordinateLimit = 256000;   // no item is moved or pasted beyond this
constexpr int kDragGridLimit = 32000;          // a drag's offset stays within this many grid units

// The items of a selection that lie on one schematic page: drawn objects and level-1 grid texts.
struct CPageItems {
    std::vector<CCirRecord*> objects;
    std::vector<CCirText*> texts;
    bool Empty() const { return objects.empty() && texts.empty(); }
    size_t Count() const { return objects.size() + texts.size(); }
};

// The items of the selection (pointers to records of the circuit) on the page, in list order;
// pointers that name nothing in the circuit are left out.
CPageItems ItemsOfSelection(CCTDoc& doc, int section, int page, const std::unordered_set<const void*>& selection);
// Every drawn object and grid text of the page.
CPageItems ItemsOfPage(CCTDoc& doc, int section, int page);
// The rectangle (pixels) of the items' points: pins, wire ends, corners, text anchors; empty for
// no items.
struct CItemsExtent {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};
CItemsExtent ExtentOfItems(const CPageItems& items);
// The schematic document of an edit of the items, or null after the message that says why the edit
// is refused (the document is no schematic, no items, an item of another circuit).
CCirDoc* SchematicOfItems(CCTDoc& doc, const CPageItems& items, const char* action);
// A refused edit: the message (an error) is shown; returns 15055.
int RefuseEdit(CCTDoc& doc, const std::string& text);

// One drag of a selection on a page. Begin saves the undo step; Follow moves the items to an offset
// from where they were; End rewires and tells the observers. One drag exists at a time per view.
class CSelectionDrag {
public:
    CSelectionDrag();
    ~CSelectionDrag();
    CSelectionDrag(const CSelectionDrag&) = delete;
    CSelectionDrag& operator=(const CSelectionDrag&) = delete;

    // Saves the undo step "Move", or "Drag Copy" when copy is set: then the items are duplicated in
    // place, the copies (with new part names where theirs are taken) are dragged and the originals
    // stay. With follow set, the wires that stay behind follow (the connection table). 0, or the
    // reported status (nothing is changed).
    int Begin(CCTDoc& doc, int section, int page, const CPageItems& items, bool copy, bool follow);
    bool Active() const { return doc_ != nullptr; }
    // Moves the items and the following wires to the grid offset from where the drag began. The
    // offset is bounded so that no item passes kDragGridLimit grid units or kDragCoordinateLimit
    // pixels to the right or the bottom. False when nothing moved.
    bool Follow(int gridDx, int gridDy);
    int OffsetX() const { return dx_; }
    int OffsetY() const { return dy_; }
    // Ends the drag: rewires what moved, marks the document changed and tells the observers. A drag
    // that moved nothing and copied nothing drops its undo step. 0 or the reported status.
    int End();
    // The dragged items (the copies after a copy); valid until End.
    const CPageItems& Items() const { return items_; }

private:
    struct CFollower;
    void BuildConnections();

    CCTDoc* doc_ = nullptr;
    int section_ = 0;
    int page_ = 0;
    bool recorded_ = false;
    bool copy_ = false;
    CPageItems items_;
    std::vector<CFollower> followers_;
    CItemsExtent extent_;
    int dx_ = 0, dy_ = 0;   // grid units
};

// "Move": the items by the grid offset, with the wires following (the arrow keys). 0 or status.
int MoveItems(CCTDoc& doc, int section, int page, const CPageItems& items, int gridDx, int gridDy);
// "Clear": deletes the items. 0 or the status.
int DeleteItems(CCTDoc& doc, const CPageItems& items);
// Copy: replaces the paste buffer's content by copies of the items, placed relative to the top-left
// corner of their extent. Nothing for no items. 0 or the reported status.
int CopyItems(const CPageItems& items);
// "Cut": Copy, then the items are deleted.
int CutItems(CCTDoc& doc, const CPageItems& items);
// Whether the paste buffer holds anything; its extent (relative to its top-left corner, pixels).
bool PasteBufferHoldsItems();
CItemsExtent PasteBufferExtent();
// Empties the paste buffer (at exit, and for tests).
void ClearPasteBuffer();
// "Paste": copies of the paste buffer's items on the page with their top-left corner at the grid
// point; components and buses whose part name is taken in the circuit get new names. The new items
// in pasted. A paste that would pass kDragCoordinateLimit is refused with "Paste region is outside
// drawing area." (nothing changes). 0 or the reported status.
int PasteItems(CCTDoc& doc, int section, int page, int gridX, int gridY, CPageItems* pasted);
// The same paste of the items of another circuit (a fragment: positions relative to its top-left
// corner) as the undo step named action; refused with "There is nothing to paste." for an empty one.
int PasteCircuitItems(CCTDoc& doc, int section, int page, int gridX, int gridY, const CCircuit& from,
                      const char* action, CPageItems* pasted);
// "Wire change": the end (0 or 1) of the wire moves to the grid point. An end dropped on the wire's
// other end is refused with "A wire cannot end where it starts." (nothing changes). 0 or the
// reported status.
int MoveWireEnd(CCTDoc& doc, CCirRecord& wire, int end, int gridX, int gridY);

// One attribute of an object of a page: the object and the attribute's index in its list.
struct CAttrItem {
    CCirRecord* object = nullptr;
    size_t index = 0;
    bool operator<(const CAttrItem& other) const
    {
        return object != other.object ? object < other.object : index < other.index;
    }
};
// "Color Change": the colour goes to the items and to the attributes. A selected object takes it
// as its own colour ("Color" of a part, a wire and a bus, "CBorder" of a graphic object; a part's
// fill "FColor" too unless that is "None") and for all its attributes (but those with no value
// that the file does not hold); a listed attribute of an
// object that is not among the items takes it alone; a grid text takes it as its text colour. The
// default code takes the keys away, so that the item draws in its page's colour. Refused (15055,
// nothing changed, no undo step) with nothing given or a record not of the document's circuit.
// 0 or the reported status.
int SetItemsColor(CCTDoc& doc, const CPageItems& items, const std::vector<CAttrItem>& attributes, uint32_t color);
// The font an attribute text's keys name ("Height", "FStyle", "Font", each over the default font);
// false when they name none (the text draws in the page's font).
bool AttributeFontSpec(const CCirAttrValue& attr, FontSpec* font);
// The same for a grid text.
bool GridTextFontSpec(const CCirText& text, FontSpec* font);
// "Font Change": every attribute text of a selected object and every listed attribute of another
// object takes the font's height, style and face ("Height", "FStyle", "Font" keys), every grid text
// too (its keys as the grid text sheet writes them); colours stay. Refused (15055, nothing changed,
// no undo step) with nothing given or a record not of the document's circuit. 0 or the reported
// status.
// A grid text with rich text has the font put over every run of it as well (face, size, styles).
int SetItemsFont(CCTDoc& doc, const CPageItems& items, const std::vector<CAttrItem>& attributes, const FontSpec& font);

// "Disable" (disabled set) and "Enable": the selected parts, wires and buses and the selected grid
// texts that are not flags are marked disabled (graphic objects are left alone); Enable clears the
// mark of every selected object and grid text. An edit that changes nothing leaves no undo step;
// *changed says whether it did. 0 or the reported status.
int SetItemsDisabled(CCTDoc& doc, const CPageItems& items, bool disabled, bool* changed);

// "Clear" of Clear Cut Wire: every selected wire is cut at the box (ClipWireToBox of
// circuit/make_macro.h): a wire inside it is deleted, one that crosses its edge once keeps the part
// outside, one that crosses it twice keeps its first part outside and a new wire like it (not
// selected) takes the second; a wire that does not cross it stays. The items' other objects and
// texts are left alone. Refused (15055 after the message, nothing changed) without a box, without
// a selected wire, or with a record not of the circuit. 0 or the reported status.
int ClearCutWires(CCTDoc& doc, const CPageItems& items, const CMacroBox& box);

// The box commands copy the items of a page (the selected objects, and the selected grid texts
// with copyText) relative to the box, a rectangle in pixels on the grid. The copies get free part
// names, as pasted ones do; made receives them. A copy that would stand beyond 256000 pixels is
// refused with "Coordinates out of range." (nothing changed, no undo step). 0 or the reported
// status.
struct CBoxRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// Edit > Box > Rotate ("Rotate"), Flip X ("Flip", y mirrored) and Flip Y ("Flip", x mirrored) of
// the items in the box R (pixels, on the grid), whose grid rectangle Q is R in grid units:
//   - Rotate turns a quarter against the clock: with hw = (Q.right - Q.left) / 2, hh = (Q.bottom -
//     Q.top) / 2, cx = Q.left + hw and cy = Q.top + hh, every point goes to x' = 8(cx + hh) +
//     (y - R.bottom), y' = 8(cy - hw) + (R.right - x); parts, buses and pictures turn their
//     orientation one quarter back, grid texts their angle by 90 degrees; the box becomes
//     (8(cx - hh), 8(cy - hw), 8(cx + hh), 8(cy + hw)).
//   - Flip X mirrors y about F / 2 with F = 8(Q.top + Q.bottom), Flip Y x about 8(Q.left +
//     Q.right) / 2: objects as Mirror Box mirrors them, their attribute texts' offsets mirrored by
//     their shown size (x' = -x - w, y' = -y - h; attrSize gives it, null: none), grid texts with
//     the angle 720 - angle (mod 360) and the justification swapped across the line; the box stays R.
// *turnedBox receives the box after the edit. Refused (15055 after the message, nothing changed):
// no items, a record not of the circuit, a box whose right or bottom lies before its left or top.
// 0 or the reported status.
enum class CTurn { kRotate, kFlip, kMirror };
struct CAttrSize {
    int width = 0, height = 0;
};
using CAttrSizeFn = CAttrSize (*)(const CCirRecord& object, const CCirAttrValue& attr, const void* context);
int TurnItems(CCTDoc& doc, const CPageItems& items, const CBoxRect& box, CTurn how, CBoxRect* turnedBox,
              CAttrSizeFn attrSize = nullptr, const void* context = nullptr);
// The grid rectangle of a box: each coordinate in grid units, a remainder of half a unit or more
// rounding up.
CBoxRect GridRectOf(const CBoxRect& box);

// "Step": timesDown copies below the box, each one box height further (the column), then timesAcross
// copies of the column (the items alone when timesDown is 0) to the right, each one box width
// further. Both 0 make no copies but still the step.
int StepBoxCopies(CCTDoc& doc, int section, int page, const CPageItems& items, const CBoxRect& box, int timesAcross,
                  int timesDown, bool copyText, CPageItems* made);
// "Mirror": one copy mirrored about the box's right edge (the image lands to the right of the box),
// or with below about its bottom edge; parts, buses and pictures turn their orientation as Mirror
// and Flip do, texts take the angle 720 - angle (mod 360) and swap their justification across the
// edge.
int MirrorBoxCopy(CCTDoc& doc, int section, int page, const CPageItems& items, const CBoxRect& box, bool below,
                  bool copyText, CPageItems* made);

// ---- texts edited where they stand (the in-place text editor) ----
// The value an attribute takes from an edited text: tabs become blanks; "MODEL", "TIMING MODEL"
// and "I/O MODEL" keep at most 49 characters; "GATE" becomes one capital letter ("A" for a text
// that does not begin with a letter).
std::string EditedAttributeValue(const std::string& attrName, const std::string& text);
// "Text change": attribute index of the object takes the edited text (EditedAttributeValue); a
// component's part name counts for the run's naming. Nothing is done, and no undo step is saved,
// when the text equals the value; *changed says whether it did not. 0 or the reported status.
int ChangeAttributeText(CCTDoc& doc, CCirRecord& object, size_t index, const std::string& text, bool* changed);
// "Text change": the grid text takes the edited text without its leading and trailing blanks;
// nothing when that equals its text. 0 or the reported status.
// With rtf (a rich-text grid text edited as such) the rich text is stored too when the text changed.
int ChangeGridText(CCTDoc& doc, CCirText& gridText, const std::string& text, bool* changed,
                   const std::string* rtf = nullptr);
// The shapes of a wire drawn with the mouse from one grid point to another: two segments meeting at
// a bend, the vertical or the horizontal one first, or one straight segment at any angle.
enum class CWireShape { kVerticalFirst, kHorizontalFirst, kStraight };
// The segments of such a wire (grid units); a bent wire whose points share x or y has one segment of
// zero length.
std::vector<CWireSegment> WirePath(int x1, int y1, int x2, int y2, CWireShape shape);
// "Wire": a wire drawn with the mouse, added in one undo step (circuit/circuit_edits.h: AddWires).
// With snapEnds each end first moves onto a pin or wire within one grid unit
// (SnapPointToConnection); an end that the snap would put on the start keeps its place. A wire that
// ends where it starts is refused with "A wire cannot end where it starts.". 0 or the reported
// status.
int DrawWire(CCTDoc& doc, int section, int page, int x1, int y1, int x2, int y2, CWireShape shape, bool snapEnds);
// The Bus mode's edits: the setup a new bus of the section starts from (NewBusSetup), and the
// "Add Bus" edit of a bus dropped at the grid point (AddBus). Refused with the message on a text
// circuit. 0 or the reported status.
CBusSetup NewBusSetupOf(CCTDoc& doc, int section);
int DrawBus(CCTDoc& doc, int section, int page, int gridX, int gridY, const CBusSetup& setup, int32_t* added = nullptr);
// The Bus dialog's edit of a placed bus: "Bus label" (ChangeBus of circuit/circuit_edits.h).
// Refused with the message on a text circuit. 0 or the reported status.
int EditPlacedBus(CCTDoc& doc, int32_t id, const CBusSetup& setup);

// ---- Align ----
// The edges of the Align commands.
enum class CAlignEdge { kLeft = 1, kRight = 2, kTop = 3, kBottom = 4 };
constexpr size_t kAlignWholeObject = static_cast<size_t>(-1);
// One item an alignment moves, with the rectangle (pixels, as the page shows it) it covers now: a
// grid text, one attribute text of an object (its index), or a graphic object (attribute
// kAlignWholeObject).
struct CAlignItem {
    CCirText* text = nullptr;
    CCirRecord* object = nullptr;
    size_t attribute = kAlignWholeObject;
    int left = 0, top = 0, right = 0, bottom = 0;
};
// The undo step undoName ("Align Left", ...): every item moves along one axis so that the edge of
// its rectangle lies on the target: a grid text by its anchor (a grid-snapped one then onto the
// nearest grid point), an attribute text by its offset from its object, a graphic object by both
// corners. Items already there stay; when none moves no step is saved and *changed is false.
// Refused (15055 after the message, nothing changed): a document that is no schematic, a record
// not of the circuit, an attribute index beyond the object's list, a whole object that is not a
// graphic object. 0 or the reported status.
int AlignItems(CCTDoc& doc, const std::vector<CAlignItem>& items, CAlignEdge edge, int target, const char* undoName,
               bool* changed);
