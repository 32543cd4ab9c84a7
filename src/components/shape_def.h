// Shapes: the drawings of component symbols and title blocks. A shape (CShapeDef) is a named list
// of drawing objects (CShapeObject) in shape units: pixels at zoom 1, on the schematic's grid of 8.
// Here are the two records, the constant table of object types, the eight orientations (quarter
// turns in bits 0 and 1, then a mirror in bit 2 that negates y) and the small object operations the
// reader, the painter and the editors share. Window-free: the painter is gui/shape_painter.h.
#pragma once
#include "platform/draw_styles.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- object type codes ----
constexpr int kShapeRoot = 1;   // an included shape
constexpr int kShapeLine = -1;
constexpr int kShapeRectangle = -2;
constexpr int kShapeEllipse = -3;
constexpr int kShapeArc = -4;
constexpr int kShapeBlock = -5;
constexpr int kShapeDiamond = -12;
constexpr int kShapeText = -13;
constexpr int kShapePolyClosed = -17;
constexpr int kShapePolyOpen = -19;
constexpr int kShapeSevenSegment = -22;
constexpr int kShapeLed = -23;
constexpr int kShapeSwitch = -24;
constexpr int kShapeCurrent = -25;
constexpr int kShapeSpstSwitch = -26;
constexpr int kShapeSpdtSwitch = -27;
constexpr int kShapeDpstSwitch = -28;
constexpr int kShapeTrafficLight = -29;
constexpr int kShapeMeter = -30;
constexpr int kShapeAnalogBar = -31;
constexpr int kShapeRelay = -32;
constexpr int kShapeAnalogLed = -33;
constexpr int kShapeMotor = -34;
constexpr int kShapeAnalogLedCircle = -35;
constexpr int kShapePicture = -36;

// Line-end decorations: end point in the low bits, begin point in the high nibble.
constexpr uint16_t kLineEndArrowF = 0x0001;
constexpr uint16_t kLineEndArrow = 0x0002;
constexpr uint16_t kLineEndDot = 0x0004;
constexpr uint16_t kLineEndDiamond = 0x0008;
constexpr uint16_t kLineBeginArrowF = 0x1000;
constexpr uint16_t kLineBeginArrow = 0x2000;
constexpr uint16_t kLineBeginDot = 0x4000;
constexpr uint16_t kLineBeginDiamond = 0x8000;

// Block pin kinds: bit 0 a clock wedge, bit 1 an inversion bubble, 4 a plain line, 0 nothing.
constexpr int kBlockPinNone = 0;
constexpr int kBlockPinClock = 1;
constexpr int kBlockPinInv = 2;
constexpr int kBlockPinInvClock = 3;
constexpr int kBlockPinLine = 4;

constexpr uint8_t kShapeUnset = 255;   // weight and pattern: not set
constexpr int kShapeObjectSelected = 1;

constexpr const char* kShapeAutoMacroName = "AUTOMACRO";
constexpr const char* kPlaceholderShapeName = "Shape not Found";

// One row of the object type table: the Shape Editor's drawing-mode command, the code and the name.
struct ShapeObjectTypeRow {
    int command;
    int code;
    const char* name;
};
constexpr int kShapeObjectTypeCount = 27;
extern const ShapeObjectTypeRow ShapeObjectTypeTable[kShapeObjectTypeCount];
// The name of the first row with the code ("" for code 0 and for a code of no row).
const char* ShapeTypeName(int code);
// The code of a name (any case); 0 when none matches ("Root" too: roots have their own key).
int ShapeTypeCode(const char* name);
// Types without type data; types whose fill an old text marks with ",SOLID"; types whose fill is
// written.
bool IsSimpleShapeType(int code);
bool IsOldFillShapeType(int code);
bool IsFillColorShapeType(int code);
bool IsAnimatedShapeType(int code);

// ---- orientations ----
// Row a (outer), column b (inner): the orientation of b applied inside a.
extern const int OrientationCompositionTable[8][8];
int ComposeOrientation(int outer, int inner);
struct CShapePoint {
    int x = 0;
    int y = 0;
    bool operator==(const CShapePoint&) const = default;
};
struct CShapeRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const CShapeRect&) const = default;
    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
    // The same rectangle with x1 <= x2 and y1 <= y2.
    CShapeRect Normalized() const;
    void Offset(int dx, int dy) { x1 += dx; x2 += dx; y1 += dy; y2 += dy; }
    void Inflate(int dx, int dy) { x1 -= dx; x2 += dx; y1 -= dy; y2 += dy; }
    // The union of two normalised rectangles.
    CShapeRect United(const CShapeRect& other) const;
    bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    bool Meets(const CShapeRect& other) const;
};
// The point turned and mirrored by the orientation, plus (dx, dy).
CShapePoint ShapeTransformPoint(int orientation, int x, int y, int dx = 0, int dy = 0);
// Both corners turned the same way (not normalised).
CShapeRect ShapeTransformRect(const CShapeRect& rect, int orientation, int dx = 0, int dy = 0);
// The zoom scaling of painted coordinates: the nearest integer to v x zoom, halves away from zero.
int ScaleByZoom(int value, double zoom);
// ShapeTransformRect, then with scale each coordinate scaled by the zooms, then with extend the
// larger coordinate of each axis one larger.
CShapeRect ShapeTransformRectEx(const CShapeRect& rect, int dx, int dy, int orientation, bool scale, double zoomX,
                                double zoomY, bool extend);

class CShapeDef;

// One pin line of a block: its kind and the outer end of the line.
struct CBlockPin {
    int kind = kBlockPinNone;
    int x = 0;
    int y = 0;
    bool operator==(const CBlockPin&) const = default;
};

// One drawing object of a shape.
class CShapeObject {
public:
    uint8_t weight = kShapeUnset;
    uint8_t pattern = kShapeUnset;
    uint16_t lineEnds = 0;
    int16_t type = 0;
    uint16_t flags = 0;
    CShapeRect rect;
    uint32_t borderColor = kColorDefault;
    uint32_t fillColor = kColorDefault;
    uint8_t pictureRotation = 0;
    // Arc: start and end points on the ellipse of the rectangle.
    CShapePoint arcStart, arcEnd;
    // Block: the pin lines, first row then second row.
    std::vector<CBlockPin> pins;
    // PolyClosed, PolyOpen: the points.
    std::vector<CShapePoint> points;
    // Text.
    FontSpec font{};
    std::string text;
    int16_t textOrientation = 0;
    uint8_t textUp = 0;
    // Root: placement, orientation, the included shape once resolved (not owned) and its name.
    CShapePoint rootPlace;
    int16_t rootOrientation = 0;
    const CShapeDef* included = nullptr;
    std::string rootName;

    // A stand-alone object for previews: the type, unset weight and pattern, default colours.
    void InitTemp(int objectType);
    void InitTempBlock() { InitTemp(kShapeBlock); }
    void FreeData();
    void CopyFrom(const CShapeObject& other);
    // Offsets the rectangle and the type data.
    void Move(int dx, int dy);
    void SetRect(const CShapeRect& newRect);
    void SetRectFrom(const CShapeRect& newRect) { rect = newRect; }
    const CShapeRect& GetRect() const { return rect; }
    // Maps the points into the new rectangle (nothing when either rectangle has no width or height).
    void ScalePoints(const CShapeRect& newRect);
    // The rectangle becomes the points' bounds.
    void UpdatePolyBounds();
    // A zeroed point array; false when it cannot be had.
    bool AllocPoints(int count);
    // Lays the pins of a block into the rectangle (count -1: as many as fit at the spacing); the
    // kinds of the old block's pins are kept where it had them. False (nothing changed) for count < 1.
    bool LayoutBlockPins(const CShapeRect& newRect, const CShapeObject* old, int spacing, int count);
    int HandleCount() const;
    std::string Describe() const;
    // The rectangle, 2 wider across a horizontal or vertical line, normalised.
    CShapeRect GetHitRect() const;
    bool Selected() const { return (flags & kShapeObjectSelected) != 0; }
};

// The two row start points of a block's pins, snapped to the grid of 8.
void GetBlockPinRows(const CShapeRect& rect, CShapePoint* first, CShapePoint* second);

// One shape.
class CShapeDef {
public:
    int kind = 11;
    int groupId = 0;
    int mark = 0;
    std::vector<CShapeObject> objects;
    std::string name;
    CShapeRect extent;
    std::string alias;
    int flags = 0;
    uint8_t extentDirty = 1;
    uint8_t oldPlacement = 0;

    int ObjectCount() const { return static_cast<int>(objects.size()); }
    // The new last object: default colours (a Block's fill none), unset weight and pattern.
    CShapeObject* AddObject(int objectType);
    void FreeObjects();
    CShapeObject* AppendCopy(int index);
    CShapeObject* AppendMovedCopy(int index, int copyFlags, int dx, int dy);
    // Marks the shape (when it has objects) and, recursively, the shapes it includes.
    void MarkUsed();
    // mask != 0: objects sharing no bit with mask get it; 0: selected objects lose bit 0. The
    // number changed.
    int SetSelection(int mask);
    // The union of the hit rectangles of the objects taken (all; mask 0 the unselected; else those
    // sharing a bit with mask), from (1000, 1000, 1000, 1000); the count taken.
    int GetSelectionBounds(CShapeRect* bounds, int mask, bool all) const;
    // The union of the objects' rectangles (included shapes placed), when stale.
    void ComputeExtent();
    // Drops the data and makes this a copy of the other (objects, name, extent, alias, flags).
    void CopyFrom(const CShapeDef& other);
};

// The Block dialog's result laid out at a click: a block of pinCount pins (k = (n + 1) / 2 per
// side, 16 apart) whose corner is the point, the last pin of an odd count "None". False for n < 1.
bool MakeBlockAtPoint(CShapeObject* block, int x, int y, int pinCount);
