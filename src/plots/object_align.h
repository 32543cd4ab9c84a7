// The edits of an analysis window's graphic objects that act on the selection as a whole, window-free:
// aligning the selected objects to an anchor object, giving them a colour or a font, and stepping
// the selection to the next object of the list. Each edit saves its undo step before it changes
// anything (CANDoc::SaveUndo) and notifies the circuit; the view that called it repaints.
//
//   WinRect anchor = GetAlignBounds(view, *anchorObject);
//   AlignObjects(doc, view, *anchorObject, kAlignLeft, "Align Left");   // one undo step
//   ChangeObjectsColor(doc, 0x0000FF);                                   // "Change Color"
#pragma once
#include "platform/draw_styles.h"
#include "plots/plot_object_geometry.h"

class CANDoc;
class CPlotObject;

// The edges an alignment makes equal.
enum EAlignSide : int {
    kAlignLeft = 1,
    kAlignRight = 2,
    kAlignTop = 3,
    kAlignBottom = 4,
};

// The rectangle an object is aligned by, normalised: a Text's text box, a tag's rectangle between
// its two points, every other kind's object rectangle.
WinRect GetAlignBounds(const CObjectView& view, const CPlotObject& object);

// Moves one object so that the side of its rectangle equals that side of bounds, along one axis
// only (left and right move X coordinates, top and bottom Y coordinates): a polygon vertex by
// vertex, a Text by its anchor point, a Point Tag by its label point (its rectangle flipped upward
// about its top edge first), a Horizontal Tag by its middle line for top and bottom only (its
// rectangle measured half its height lower), a Vertical Tag by its middle line for left and right
// only, every other kind by both corners. Whether any coordinate changed.
bool AlignObject(const CObjectView& view, CPlotObject& object, const WinRect& bounds, int side);

// Aligns every other selected object on the anchor's page that is not locked (tags are aligned even
// when locked) to the anchor's bounds; the undo step undoName is saved before the first one and the
// circuit is notified after each. The count aligned (0: nothing saved).
int AlignObjects(CANDoc& doc, const CObjectView& view, const CPlotObject& anchor, int side, const char* undoName);

// The last selected object of the list, or null.
CPlotObject* LastSelectedObject(CANDoc& doc);

// Saves "Change Color" and gives every selected object of a plot in use the colour: as its font
// colour, and for kinds other than Text as its line colour and (unless its fill is "NONE") its fill
// colour. The count changed (0: nothing saved).
int ChangeObjectsColor(CANDoc& doc, uint32_t color);

// Every selected object of a plot in use takes the font's height, face and style (its colour stays).
// The undo step "Change Font" is saved by the caller before the font dialog opens. The count changed.
int ChangeObjectsFont(CANDoc& doc, const FontSpec& font);

// With exactly one object selected: it is unselected and the next object of the list (the first
// after the last) is selected. The object selected now, or null when the selection was not one
// object.
CPlotObject* SelectNextObject(CANDoc& doc);
