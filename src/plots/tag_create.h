// The tags of an analysis window, window-free: where their ends snap to the plotted data, the text
// their label shows, and how one is made, moved by its dimension line and placed again on the curves.
//
//   Vertical Tag (7)    a vertical dimension line at the X of its middle position between two points;
//                       it shows their Y distance.
//   Horizontal Tag (9)  a horizontal dimension line at the Y of its middle position; it shows the X
//                       distance of its two points.
//   Point Tag (8)       a label at corner 2 joined to the curve point at corner 1; it shows "x,y".
//
//   CPlotObject* tag = AddTagObject(doc, view, page, kObjPointTag, plot, {px, py, lx, ly});
//   std::string label = TagLabelText(*tag);     // "1m,632.121m"
//
// A tag's ends are data points of the curves: a new tag, and a tag moved with the selection, snaps
// each end to the stored curve point nearest to it in pixels (so on a logarithmic axis the nearest
// by the axis's own spacing).
#pragma once
#include "platform/win_geometry.h"
#include "plots/plot_object.h"
#include "plots/plot_object_edits.h"
#include "plots/plot_object_geometry.h"

#include <string>
#include <vector>

class CANDoc;
class CG2DDoc;

// The stored curve point nearest to a pixel.
struct CCurvePointHit {
    bool found = false;
    int plot = -1;     // the plot that holds it (the plot asked about when none was found)
    int index = -1;    // its point index in the store
    int branch = -1;   // the branch that holds it
    double x = 0.0;
    double y = 0.0;
};

// The stored point nearest to the pixel (squared pixel distance, the first of equal distances in
// plot, branch and point order) among the plots on the page and in the plot group of plot, or of
// plot alone.
CCurvePointHit FindNearestCurvePoint(CANDoc& doc, const CObjectView& view, WinPoint pixel, int plot, bool onlyThisPlot);

// Places a tag on the curves after it was made or moved to the pixel rectangle (corner 1 at left/top,
// corner 2 at right/bottom). Vertical and Horizontal Tags: mask 0x100 or 0x400 snaps corner 1 to the
// point nearest to left/top and takes its plot; 0x200 or 0x800 corner 2 to the point nearest to
// right/bottom, searched from the second plot, which becomes that point's plot. A Point Tag snaps
// corner 1 the same way; its label corner follows right/bottom (0x200, 0x800) through the first plot.
// Nothing for an absolute tag.
void SnapTagToCurves(CANDoc& doc, const CObjectView& view, CPlotObject& tag, const WinRect& rect, bool onlyThisPlot,
                     int mask);

// The text of a tag's label: a Vertical Tag's |y1 - y2| and a Horizontal Tag's |x1 - x2| in the tag's
// X number format, a Point Tag's x1 in its X format, "," and y1 in its Y format; a Performance Tag
// shows its text ("No Value" when empty). An empty format counts as three digits, engineering.
std::string TagLabelText(const CPlotObject& tag);
// A value in a tag's number format (the file's text of it; "" the default of three digits).
std::string FormatTagValue(const std::string& format, double value);

// The label as the view shows it: a Point Tag on a digital plot shows its x, "," and the state the
// curve holds there (nothing after the comma outside the samples); a Point Tag with "ShowBranch" on a
// branch of a run of several branches adds ":" and that branch's run label ("1m,632.121m:R1=2K").
std::string TagShownText(const CObjectView& view, const CPlotObject& tag);
// After a run: every Point Tag with "ShowBranch" and a branch takes the branch of the point of its
// own plot nearest to its label corner.
void UpdatePointTagBranches(CANDoc& doc, const CObjectView& view);

// Makes a tag of the kind (7, 8, 9, or 17 drawn as baseKind) from the pixel rectangle through the plot,
// with the undo step "Add <kind name>", the document's tag number formats, the plot identifiers, and
// its ends snapped to the curves of every plot (mask 0xF00). The views are told. Null when memory ran
// out or the kind is no tag.
CPlotObject* AddTagObject(CANDoc& doc, const CObjectView& view, const CObjectPage& page, int kind, int plot,
                          const WinRect& pixels, int baseKind = kObjNone);

// The commands of Cursor mode that tag the cursors, each through AddTagObject and with its undo step:
// a Point Tag at a cursor (its data point the cursor's X and Y, its branch the cursor's; the label
// 20 pixels right of and 40 above the left cursor, 60 left of and 40 above the right one), or a
// Horizontal or Vertical Tag from the left cursor to the right one, bound to the plots of the two
// cursors, its ends at their X and Y. Null when the cursor's plot does not exist.
CPlotObject* TagAtCursor(CG2DDoc& doc, const CObjectView& view, const CObjectPage& page, int cursor);
CPlotObject* TagBetweenCursors(CG2DDoc& doc, const CObjectView& view, const CObjectPage& page, int kind);

// What a tag's drawing is made of, in pixels: the lines (the dotted extension lines and the dimension
// line of a Vertical or Horizontal Tag; a Point Tag's leader and the underline of its text), the
// arrows at the dimension line's ends or the leader's data point (when the tag has an end style),
// and the box of its label. The painter draws it, the hit test and the repaint area use its parts.
struct CTagSegment {
    WinPoint from;
    WinPoint to;
    bool dotted = false;
};
struct CTagShape {
    std::vector<CTagSegment> lines;
    std::vector<CTagSegment> arrows;   // from the shaft's start to the tip
    std::string label;
    WinRect text{};                    // the label's box
    int lineHeight = 0;
    int arrowSize = 0;
    bool centred = false;              // the label is centred in its box (measure tags), else left
    std::vector<WinRect> area;         // what a press may hit (normalised)
};
// The shape of a tag of kind 7, 8 or 9 (or a Performance Tag drawn as one).
CTagShape TagShape(const CObjectView& view, const CPlotObject& tag);
// The smallest rectangle holding the shape's area; empty for none.
WinRect TagShapeBounds(const CTagShape& shape);

// Whether the point grabs the dimension line of a Vertical or Horizontal Tag: within 4 pixels of
// the line between the ends' levels.
bool HitTagMiddle(const CObjectView& view, const CPlotObject& tag, WinPoint point);
// Moves the dimension line of a Vertical (X) or Horizontal (Y) Tag to the pixel, with the undo step
// "Move"; whether it moved (a Performance Tag, another kind, or the same pixel does not).
bool MoveTagMiddle(CANDoc& doc, const CObjectView& view, CPlotObject& tag, int pixel);
