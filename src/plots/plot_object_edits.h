// The edits of an analysis window's graphic objects, window-free: adding an object from pixels,
// selecting, deleting, closing a polygon being drawn, the undo record that holds a copy of the whole
// object list, and the formulas of Text objects. Every edit that changes the list saves its undo
// step first (CANDoc::SaveUndo), changes the list, notifies (CANDoc::NotifyChanged) and tells the
// views (CDocChange with the redraw word of an edit).
//
//   CObjectView view = ...;                          // the view's pane, rectangle and plots
//   CPlotObject* line = AddPlotObject(doc, view, CObjectPage{}, 0, kObjLine, plot, {x1, y1, x2, y2});
//   CPlotObject* hit = ObjectAtPoint(doc, view, CObjectPage{}, point);
//   DeleteSelectedObjects(doc, "Clear");             // Undo puts them back
#pragma once
#include "plots/plot_object.h"
#include "plots/plot_object_geometry.h"
#include "support/undo_record.h"

#include <string>

class CANDoc;

// A snapshot record (kind 12) of an analysis document: the copy of its object list.
class CObjectListUndoRecord : public CUndoRecord {
public:
    using CUndoRecord::CUndoRecord;
    CPlotObjectList objects;
};

// The page of a view as objects name it: its index and its name ("Main" for the first).
struct CObjectPage {
    int index = 0;
    std::string name = "Main";
};
// Whether the object lies on the page: by its page index once it has one, else by its page name.
bool ObjectOnPage(const CPlotObject& object, const CObjectPage& page);

// The style and font new objects of a kind take: the program-wide default graphic object ("Default
// Object" and "Default Object Font" of the settings); a new text has its border and its fill only
// when the default object's apply flags say so.
CObjectStyle DefaultObjectStyle(int kind);
FontSpec DefaultObjectFont();
// The font of the default properties' grid texts (the named "Grid Text"; the program's default font
// while there is none).
FontSpec DefaultPropertiesGridTextFont();

// Adds an object of the kind at the head of the list (drawn first) with its corners from pixels
// (corner 1 from left/top; corner 2 from right/bottom, not for texts and polygons) through the plot
// (-1 absolute), on the page. Saves the undo step "Add <kind name>" first. The style is the default
// object's for the kind, the flags those given with the kind's remembered option word
// (object_kind_default_option); a tag takes the default font, the flag 0x10, and its middle between
// the corners. The new object, or null when memory ran out (the step is dropped again).
CPlotObject* AddPlotObject(CANDoc& doc, const CObjectView& view, const CObjectPage& page, uint32_t flags, int kind,
                           int plot, const WinRect& pixels);
// After an edit of the objects: the circuit is notified and the views redraw.
void NotifyObjectsEdited(CANDoc& doc);

// The object the point hits on the page: selected objects first (they are drawn on top), then the
// last drawn; null when none. Hidden objects and objects of plots that are gone are never hit.
CPlotObject* ObjectAtPoint(CANDoc& doc, const CObjectView& view, const CObjectPage& page, WinPoint point);
// Selects every object of the page (null: of every page), or unselects every object; whether
// anything changed.
bool SelectAllObjects(CANDoc& doc, const CObjectPage* page, bool select);
int CountSelectedObjects(const CANDoc& doc);

// Saves the undo step under the name, deletes the selected objects and tells the views; the count
// deleted (0: nothing saved).
int DeleteSelectedObjects(CANDoc& doc, const char* name);
// Deletes every object (onlyUntyped: only objects of kind 0) without an undo step; whether anything
// was deleted (then the circuit is notified and the views told).
bool DeleteAllObjects(CANDoc& doc, bool onlyUntyped);
// Moves the selected objects that are not locked by a pixel offset (a polygon vertex by vertex, a
// tag's middle with it, its ends snapped again to the curves); saves the undo step "Move" first. The
// count moved.
int MoveSelectedObjects(CANDoc& doc, const CObjectView& view, int dx, int dy);

// ---- The object clipboard ----
// One clipboard of copied objects serves every analysis window of the program (the main frame keeps
// it). It holds the objects as they stood on the screen: their corners in pixels from the top-left
// corner of the copied region (kept as absolute coordinates of a frame of 10000 by 10000 pixels, see
// ClipboardFrame), with the region's width and height. A paste therefore puts them at any point of any
// plot of any window, their coordinates taken into that plot's scales.
struct CObjectClipboard {
    CPlotObjectList objects;
    int width = 0;    // the copied region in pixels, the objects' drawn bounds
    int height = 0;
    bool empty() const { return objects.empty(); }
};
// The view the clipboard's coordinates are pixels in.
CObjectView ClipboardFrame();

// Copies the selected objects of the page (of plots in use) into the clipboard, which they replace,
// unselected, measured in the view; the count copied (0: the clipboard stays as it was).
int CopySelectedObjects(const CANDoc& doc, const CObjectView& view, const CObjectPage& page, CObjectClipboard& clipboard);
// Copies them, then deletes them as the undo step "Cut"; the count.
int CutSelectedObjects(CANDoc& doc, const CObjectView& view, const CObjectPage& page, CObjectClipboard& clipboard);
// Adds a copy of each clipboard object at the back of the list (drawn last) on the page, selected, the
// objects selected before no longer, as the undo step "Paste": the copied region's top-left corner at
// the pixel, every object bound to the plot (-1: absolute), its corners converted through the plot's
// scales; tags stand again on the curve points nearest to their ends and a Performance Tag computes
// again before it is drawn. The count pasted (0: an empty clipboard, no step saved, the list unchanged).
int PasteObjectsAt(CANDoc& doc, const CObjectView& view, const CObjectPage& page, const CObjectClipboard& clipboard,
                   int plot, WinPoint at);
// The paste point after a paste of a region of the size at it: right by the width; past the width
// limit back to x 0 and down by the height; past the height limit back to y 0. Repeated pastes
// cascade across the window.
WinPoint AdvancePastePoint(WinPoint point, int width, int height, int widthLimit, int heightLimit);

// Adds the pixel as the polygon's next vertex through its plot; 0 or 15002.
int AddPolygonVertex(const CObjectView& view, CPlotObject& polygon, WinPoint pixel);
// The end of drawing a polygon: with more than one point the first point is appended again when the
// last one differs from it (the polygon closes); true when the polygon is kept, false when it has
// one point or none and must be deleted.
bool ClosePolygon(CPlotObject& polygon);

// The formulas of one Text object, or of every Text of the document: a text beginning with "=" shows
// "expression=value"; a text with the formula flag has each part between its delimiters replaced by
// its value. An "=" text that cannot be evaluated is turned into the comment ";text". Values are
// written in the document's formula format. Other kinds: nothing.
void EvaluateTextFormula(CANDoc& doc, CPlotObject& object);
void EvaluateTextFormulas(CANDoc& doc);
// Whether the document has a Text whose display is computed (it begins with "=" or has the flag).
bool HasFormulaTexts(const CANDoc& doc);
