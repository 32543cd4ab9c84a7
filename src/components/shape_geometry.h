// Object geometry of shape editing: turning and mirroring objects about a pivot, hit tests of
// objects and their handles, selecting the objects inside a box, and the snapping a drag applies to
// a new animated object. Coordinates are shape units; hit tests take the editor's zoom.
#pragma once
#include "components/shape_def.h"

#include <string>

// The new centre of a rectangle turned by the orientation about a pivot.
CShapePoint RotateCentre(const CShapeRect& rect, int orientation, int pivotX, int pivotY);
// A rectangle of the old size centred at the point, width and height exchanged for odd orientations.
CShapeRect CenterRect(const CShapeRect& rect, int orientation, int centreX, int centreY);
// A point of an object mapped from its old rectangle into the new one by the orientation.
CShapePoint MapPoint(const CShapePoint& point, const CShapeRect& newRect, const CShapeRect& oldRect, int orientation);
// Reorders the pin lines of a turned block (count pins, two rows).
void ReorderBlockPins(std::vector<CBlockPin>& pins, int orientation, bool horizontal);
// Turns or mirrors one object so that its centre goes to (centreX, centreY).
void TransformShapeObject(CShapeObject& object, int orientation, int centreX, int centreY, int pivotX, int pivotY);
// Every object (flags bit 1) or every selected object about the pivot; with flags bit 2 a Root's
// and a Text's own orientation are composed with the turn.
void TransformShapeObjects(CShapeDef& shape, int orientation, int flags, int pivotX, int pivotY);

// Handle codes of a hit: 0 the object itself; the rectangle's handles; an arc's points.
constexpr int kHandleLeft = 0x0100;
constexpr int kHandleRight = 0x0200;
constexpr int kHandleTop = 0x0400;
constexpr int kHandleBottom = 0x0800;
constexpr int kHandleArcStart = 0x10000;
constexpr int kHandleArcEnd = 0x20000;

struct CShapeHit {
    int object = -1;   // index of the object hit, -1 none
    int handle = 0;
    int handleSize = 0;
};
// The topmost object under a point of the editor's window (device pixels at the zoom), and the
// handle of a selected object hit. currentObject (-1 none) gets handles 2 larger.
CShapeHit ShapeEditHitTest(const CShapeDef& shape, int x, int y, double zoomX, double zoomY, int currentObject);
// Selects (or with toggle flips) the objects whose hit rectangle meets the box; the count. The box
// becomes their united hit rectangle, 2 larger on every side and 2 more at the right and bottom.
int ShapeEditSelectInBox(CShapeDef& shape, CShapeRect* box, bool toggle);
// The dragged corner of a new object of an animated type snapped from its anchor (heights to 8, 16
// or 24 with the minimum heights of the bar, meter, traffic light and relay; x to the grid or by the
// minimum widths of the relay and meter); other types pass unchanged.
CShapePoint SnapDraggedCorner(int type, int anchorX, int anchorY, int x, int y);

// ---- the rubber band of a drag ----

// Where the band is drawn: an exclusive-or drawing, so that drawing it twice erases it (the
// editor's drawing area; none: the band is only computed).
class CShapeTracker;
class CShapeTrackerCanvas {
public:
    virtual ~CShapeTrackerCanvas() = default;
    virtual void DrawBand(const CShapeTracker& tracker) = 0;
};

// Message codes of CShapeTracker::Message.
constexpr int kTrackStart = 16;
constexpr int kTrackMove = 32;
constexpr int kTrackEnd = 48;
constexpr int kTrackSwapArcEnds = 64;
constexpr int kTrackDraw = 80;
constexpr int kTrackWriteBack = 96;
constexpr int kTrackSetType = 112;
constexpr int kTrackGetArcStart = 144;
constexpr int kTrackGetArcEnd = 160;
constexpr int kTrackSetCanvas = 208;
constexpr int kTrackSetObject = 224;
constexpr int kTrackMoveCorner = 240;
// Flags of the start message.
constexpr int kTrackLeftEdge = 0x0100;
constexpr int kTrackRightEdge = 0x0200;
constexpr int kTrackTopEdge = 0x0400;
constexpr int kTrackBottomEdge = 0x0800;
constexpr int kTrackResize = 0x2000;
constexpr int kTrackFromTarget = 0x4000;
constexpr int kTrackNormalize = 0x8000;
constexpr int kTrackArcStart = 0x10000;
constexpr int kTrackArcEnd = 0x20000;
// Drag kinds.
constexpr int kTrackBox = 4;
constexpr int kTrackPreview = 8;

// What a message carries: the flags and target rectangle of the start, a point of a move, a type,
// the edited object, the offset of a corner move; the end and the arc points come back in it.
struct CTrackerArgument {
    int flags = 0;
    CShapeRect rect;
    int x = 0, y = 0;
    int type = 0;
    CShapeObject* object = nullptr;
    CShapeTrackerCanvas* canvas = nullptr;
    CShapePoint point;
};

// The rubber band of one drag: the anchor stays at (x1, y1), (x2, y2) follows the mouse, snapped
// for the animated types and kept horizontal or vertical for lines when constrained.
class CShapeTracker {
public:
    CShapeRect drag;
    int kind = kTrackBox;
    int flags = 0;
    CShapePoint arcStart, arcEnd;
    CShapeObject* edited = nullptr;
    CShapeRect target, savedTarget;
    bool drawn = false;
    int type = 0;
    CShapeTrackerCanvas* canvas = nullptr;
    // The editor's settings: the area's largest coordinates, the constrain option, Ctrl held.
    int maxX = 32000, maxY = 32000;
    bool constrain = false;
    bool ctrlHeld = false;

    // 0 only for an empty result of the end message, else 1.
    int Message(int code, CTrackerArgument* argument);

private:
    void Draw();
    void WriteBack();
};

// ---- the meter's scale ----
// The automatic range of a meter showing the value: [0, 10^(e + 1)] from the exponent e of the
// value's "%E" form (negated and ordered for a negative value), and the scale text, the
// engineering suffix of the value.
struct CMeterRange {
    double low = 0;
    double high = 0;
    std::string scale;
};
CMeterRange MeterAutoscale(double value);
// The unit under an analog dial: the scale text and "A" or "V", without a leading "1" that no
// digit follows ("1" gives "V", "10" "10V", "1m" "mV").
std::string MeterUnitText(const std::string& scale, bool amps);
