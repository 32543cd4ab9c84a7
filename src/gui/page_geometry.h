// The geometry of the items of a schematic page, in document units (8 to a grid unit): grid
// rounding and the zoom table, the rectangles that objects and grid texts cover, the layout of a
// grid text at its anchor (justification and rotation), and the point and box tests that decide
// whether a mouse point or a selection box hits a graphic object. Painting (gui/schematic_paint.h)
// and the schematic view (gui/page_view.h) use them; none of it draws.
//
// Rectangles are CDocRect: right and bottom are edges, as the painters use them (a rectangle drawn
// from left to right + 1 covers the right edge).
#pragma once
#include "circuit/circuit_doc.h"

#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

constexpr int kDocGridUnit = 8;
// Grid-text flag bits: a flag object; a name of the node it touches.
constexpr int kGridTextFlag = 1;
constexpr int kGridTextNodeName = 2;

struct CDocRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CDocRect Normalized() const;
    CDocRect Inflated(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
    CDocRect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // Grows to contain the point (edges included).
    void Include(int x, int y);
    // The smallest rectangle holding both (an empty one adds nothing).
    void Unite(const CDocRect& other);
    // Edges included on both sides.
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool Meets(const CDocRect& other) const
    {
        return left <= other.right && top <= other.bottom && right >= other.left && bottom >= other.top;
    }
    bool operator==(const CDocRect& other) const = default;
};

// ---- Grid and zoom ----
// A coordinate in grid units: the quotient by 8 truncated toward zero, plus one when the remainder
// is 4 or more.
int PixelToGrid(int coordinate);

// The zoom table in document units per screen pixel, largest first.
constexpr int kZoomSteps = 10;
extern const double kZoomTable[kZoomSteps];
constexpr double kZoomMin = 0.25;
constexpr double kZoomMax = 16.0;
// A scale of the table that is a third (8/3, 4/3, 2/3): a scroll repaints the pane.
bool IsFractionalZoom(double zoom);
// A zoom read from a circuit file: the table value equal to it to 1/100 (both truncated after x
// 100), else 1.
double SnapFileZoom(double zoom);
// The smallest table value not below the zoom (16 above 16, 0.25 at or below 0.25).
double RoundZoomUp(double zoom);

// ---- Kept keys of the circuit file ----
// The value of the first kept key of that name (any case); false when none.
bool KeptKeyValue(const std::vector<CKeptKey>& keys, const char* name, std::string* value);
// A kept key as a colour value, or fallback.
uint32_t KeptKeyColor(const std::vector<CKeptKey>& keys, const char* name, uint32_t fallback);
int KeptKeyInt(const std::vector<CKeptKey>& keys, const char* name, int fallback);

// ---- Objects ----
// What a graphic object (and a wire) draws with, from its file keys.
struct CGraphicStyle {
    uint32_t line = kColorDefault;   // line colour; kColorDefault: black (wires: the page's)
    uint32_t fill = kColorNone;
    int width = 1;                   // in document units
    int lineStyle = 0;               // 0 solid
    int hatch = 10;                  // 10 solid fill, 0..5 hatches
    uint32_t lineEnds = 0;           // low bits: end decoration, bits 12..15: start; rectangles: 2 rounded
    bool regionCheck = false;        // a Region Enable box shows its check box
    int placement = 4;               // title blocks: 0 TopLeft, 1 TopRight, 2 BottomLeft, 3 BottomRight, 4 User
};
CGraphicStyle GraphicStyleOf(const CCirRecord& object);
// The object's two stored points (x1, y1, x2, y2) as a rectangle, unnormalised: a wire's ends, a
// graphic object's corners; a component's or bus's position twice.
CDocRect GetCorners(const CCirRecord& object);
// The line width of a wire or graphic object (at least 0).
int ObjectLineWidth(const CCirRecord& object);
// The position of a component or bus.
QPoint ObjectPosition(const CCirRecord& object);
int ObjectOrientation(const CCirRecord& object);
// The offset turned by an orientation code 0 to 7.
QPoint TurnOffset(int orientation, int dx, int dy);
// The points of the component's pins on its page (its definition's pins turned by its
// orientation); none without a definition.
std::vector<QPoint> ComponentPinPoints(const CCirRecord& component);

// The font of the texts of a schematic page (grid texts, attribute texts, missing-shape texts), at
// natural size: a pixel size, so that no screen resolution changes it.
QFont SchematicTextFont();
// Measures texts for the geometry and the painters in the schematic font (lines end at CR or LF).
struct CTextMeasure {
    CTextMeasure();
    // Width of the widest line and height of all lines.
    QPoint Measure(const QString& text) const;
    // The same in another font (a text's own).
    static QPoint MeasureIn(const QFont& font, const QString& text);
    static int LineHeightOf(const QFont& font);
    int LineHeight() const { return lineHeight; }
    QFont font;
    QFontMetrics metrics;
    QString fontKey;
    int lineHeight = 0;
    // The symbol rectangles measured so far, by definition (ComponentShapeRect).
    mutable std::unordered_map<const void*, CDocRect> shapeRects;
};

// A text's own font (its "Height", "FStyle" and "Font" keys: circuit/selection_edits.h
// GridTextFontSpec and AttributeFontSpec) as it draws on the page, its logical height taken as
// document units; false for a text without one (it draws in SchematicTextFont).
bool GridTextFont(const CCirText& text, QFont* font);
bool AttributeTextFont(const CCirAttrValue& attr, QFont* font);

// The text a component without a shape shows in place of its symbol.
QString MissingShapeText(const CCirRecord& component);
// The rectangle of the component's symbol from its position before orientation: the missing-shape
// text's rectangle (its anchor at the position, above it).
CDocRect ComponentShapeRect(const CCirRecord& component, const CTextMeasure& measure);
// The symbol rectangle turned by the orientation code about the position (0, 0): bit 0 a quarter
// turn, bit 1 mirrors x, codes 2..5 mirror y.
CDocRect TurnRect(const CDocRect& rect, int orientation);
// The cached-free bounding rectangle of an object (component, wire, graphic object, bus), after the
// rules of each kind; never narrower or lower than 4.
CDocRect GetBoundRect(const CCirRecord& object, const CTextMeasure& measure);

// ---- Grid texts ----
constexpr int kJustifyRight = 1;
constexpr int kJustifyLeft = 2;
constexpr int kJustifyCenter = 4;
constexpr int kJustifyTop = 1;
constexpr int kJustifyBottom = 2;

// What a grid text's file keys tell of its look.
struct CGridTextLook {
    int angle = 0;                       // degrees counter-clockwise
    int justifyH = kJustifyLeft;
    int justifyV = kJustifyBottom;
    uint32_t color = kColorDefault;      // text colour; default: the page's grid-text colour
    uint32_t border = kColorNone;
    uint32_t fill = kColorNone;
    int borderWidth = 1;
};
CGridTextLook GridTextLookOf(const CCirText& text);

// A laid-out text: an axis-parallel rectangle, or four corners when turned by an angle that is no
// multiple of 90 degrees.
struct CTextLayout {
    bool isRect = true;
    CDocRect rect;
    QPoint corners[4];
    // The rectangle around the result.
    CDocRect Bounds() const;
};
// Places a measured rectangle (left and top at the anchor) by the justification codes and turns it
// about the anchor by the angle.
CTextLayout ApplyTextLayout(CDocRect measured, int justifyH, int justifyV, int angle);
// The corner of the laid-out rectangle at the anchor by the codes and the angle: 'L' or 'R' in
// first, 'T' or 'B' in second; false for a horizontal code that gives none.
bool GetAnchorCorner(int justifyV, int justifyH, int angle, char* horizontal, char* vertical);
// A flag's symbol at its anchor.
CDocRect FlagRect(const CCirText& text);
// The grid text laid out at its anchor (a flag: its symbol).
CTextLayout LayoutGridText(const CCirText& text, const CTextMeasure& measure);
// The grid text's rectangle for hit tests and extents (a flag's grown by 6 left and top, 7 right
// and bottom).
CDocRect GetTextBoundRect(const CCirText& text, const CTextMeasure& measure);

// The union of the rectangles of every object and grid text of the section and page; empty (and
// false) when the page holds nothing.
bool GetPageExtent(const CCircuit& circuit, int section, int page, const CTextMeasure& measure, CDocRect* extent);

// ---- Hit tests of graphic objects (corners as stored, width w, fill colour) ----
bool PointNearLine(QPoint p, QPoint a, QPoint b, int width);
bool PointNearPolygon(QPoint p, const QPoint* points, int count, int width);
bool PointInEllipse(QPoint p, const CDocRect& corners, int width, uint32_t fill);
bool PointInRect(QPoint p, const CDocRect& corners, int width, uint32_t fill);
bool PointInDiamond(QPoint p, const CDocRect& corners, int width, uint32_t fill);
bool PointNearQuarterArc(QPoint p, const CDocRect& corners, int width);
bool PointInPie(QPoint p, const CDocRect& corners, int width, uint32_t fill);
bool BoxHitsEllipse(const CDocRect& box, const CDocRect& corners, int width, uint32_t fill);
bool BoxHitsRect(const CDocRect& box, const CDocRect& corners, int width, uint32_t fill);
bool BoxHitsDiamond(const CDocRect& box, const CDocRect& corners, int width, uint32_t fill);
// The hit test of a graphic object of any kind (kinds without a test of their own: the bounding
// rectangle).
bool GraphicHitsPoint(const CCirRecord& object, QPoint p, const CTextMeasure& measure);
bool GraphicHitsBox(const CCirRecord& object, const CDocRect& box, const CTextMeasure& measure);

// The quarter ellipse of an arc or pie: its centre and radii (both points lie on it).
void QuarterArcGeometry(const CDocRect& corners, QPoint* centre, int* rx, int* ry);

// ---- Colours ----
// The complement of each of red, green and blue; the top byte becomes 0.
void invert_color(uint32_t& color);
// When target equals colour: target becomes its complement and true.
bool invert_if_same_color(uint32_t color, uint32_t& target);

// The three handles around a corner (0 bottom-right, 1 bottom-left, 2 top-right, 3 top-left), all
// eight for 4.
int HandleMaskForCorner(int corner);
