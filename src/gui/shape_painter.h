// The shape painter: draws shapes (components/shape_def.h) object by object through the drawing
// context, at any of the eight orientations, any offset and zoom, with the objects' colours, pens,
// fills, texts, block pins and included shapes; the animated display types as their part shows
// them (plots/animated_parts.h: a run's values, the last run's, or the resting look). Every
// component on a page, every shape in an editor and every title block goes through it.
//
// A page painter paints a placed component with
//     CShapePainter painter(context, kShapePaintNormal);
//     PaintComponentOfDefinition(painter, component.compDef, orientation, x, y, selected);
// with x, y and orientation the component's place on the page in pixels: its shape is found by the
// definition's shape name in the shape libraries; a shape they lack paints the placeholder "Shape
// not Found" and is reported once.
#pragma once
#include "components/shape_def.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CCirObject;
class CDrawContext;
struct CCompDef;

// Paint modes.
constexpr int kShapePaintNormal = 0;
constexpr int kShapePaintWhite = 2;     // every colour white (drag previews under XOR)
constexpr int kShapePaintOutline = 4;   // texts as their rectangles, digits and segments not drawn

// Paint flags.
constexpr int kPaintSkipSelected = 0x0008;
constexpr int kPaintDraw = 0x0020;
constexpr int kPaintHandles = 0x0080;
constexpr int kPaintDeviceUnits = 0x0100;
constexpr int kPaintTurnTexts = 0x0400;
constexpr int kPaintLive = 0x0800;
constexpr int kPaintIgnoreSelected = 0x1000;
constexpr int kPaintHighlightAll = 0x2000;
constexpr int kPaintTitleBlock = 0x4000;
constexpr int kPaintCurrentObject = 0x8000;
constexpr int kPaintComponent = 0x0920;   // live circuit, device units, paint

// Where a meter's choices lie as its painter drew them, in the coordinates painted into: the
// labels "Digital", "Analog", "Volts", "Amps" and (analog dial only) "Autoscale".
struct CMeterAreas {
    bool painted = false;
    CShapeRect digital, analog, volts, amps;
    bool hasAutoscale = false;
    CShapeRect autoscale;
};

class CShapePainter {
public:
    CShapePainter(CDrawContext& context, int paintMode);

    int mode = kShapePaintNormal;
    CDrawContext& dc;
    double zoomX = 1.0;
    double zoomY = 1.0;
    // The colours in use without a circuit's colour set.
    uint32_t componentColor = 0xFF0000;
    uint32_t selectedColor = 0x0000FF;
    uint32_t currentsColor = 0xFF0000;
    uint32_t backgroundColor = 0xFFFFFF;
    bool blockSelect = false;   // the "Block Select Flag" preference
    bool runValuesShown = false;   // a page shows a run's values (current arrows are drawn)
    // The colours of the digital states by level (state AND 7: "0", "R", "F", "1", "X", "Z", and
    // two unknowns), which a digital LED shows.
    uint32_t digitalColors[8] = {0x000000, 0x00FFFF, 0x00FFFF, 0x0000FF, 0xC0C0C0, 0x808080, 0xC0C0C0, 0xC0C0C0};
    // The values of a title block being painted (expanded attribute names and values), or null.
    const std::vector<std::pair<std::string, std::string>>* titleBlockValues = nullptr;
    int titleBlockCellHeight = 0;
    // The component being drawn (its attributes) and its row of the component-kind table.
    const CCirObject* item = nullptr;
    int itemKind = 0;
    // Takes the label rectangles of the meter painted (null: none kept).
    CMeterAreas* meterAreas = nullptr;

    // Every object of the shape in order; 0 for a shape without objects.
    int PaintShape(const CShapeDef& shape, int orientation, int x, int y, int flags);
    void PaintObject(const CShapeObject& object, int orientation, int x, int y, int flags);
    // Objects first..last (-1 the last) with their own or the given flags.
    void PaintObjectRange(const std::vector<CShapeObject>& objects, int first, int last, int orientation, int x, int y,
                          int flags, bool useGivenFlags, int givenFlags);
    void DrawSelectionHandles(const CShapeObject& object, const CShapeRect& placed, int flags);

private:
    struct Forced {
        bool border = false;
        bool fill = false;
        uint32_t borderColor = kColorDefault;
        uint32_t fillColor = kColorDefault;
        uint8_t weight = kShapeUnset;
        uint8_t pattern = kShapeUnset;
    };
    Forced forced_;
    bool highlight_ = false;
    int orientation_ = 0;
    int offsetX_ = 0;
    int offsetY_ = 0;
    bool scaled_ = true;
    uint32_t fill_ = kColorDefault;
    uint32_t border_ = kColorDefault;
    bool live_ = false;   // the animated object being painted may show its run's values

    // A shape point turned by the placement, offset and scaled.
    int Sx(int v) const;
    int Sy(int v) const;
    void PlacePoint(int x, int y, int* outX, int* outY) const;
    void DrawPlaced(const CShapeObject& object, const CShapeRect& placedRect, int flags, int penWidth);
    void PaintIncluded(const CShapeObject& object, int flags);
    void DrawBlock(const CShapeObject& object, const CShapeRect& placed);
    void DrawPolygon(const CShapeObject& object, bool closed, bool filled);
    void DrawText(const CShapeObject& object, int flags);
    void DrawArc(const CShapeObject& object);
    void DrawLineEnds(const CShapeObject& object, int x1, int y1, int x2, int y2, int penWidth);
    void DrawAnimated(const CShapeObject& object, const CShapeRect& unrotated);
    void DrawMeter(const CShapeObject& object, const CShapeRect& r);
    void MeterDigit(int x1, int y1, int x2, int y2, char character);
    // The label's rectangle as painted (empty in the white mode, which paints no labels).
    CShapeRect Label(const std::string& text, int x, int y, bool underline, bool alignRight);
    std::string ItemAttr(int id) const;
    bool ItemIs(int kind) const;
    // What the animated item shows (plots/animated_parts.h): live from its run while the object is
    // painted live, else as its record keeps it, else at rest.
    struct CAnimatedDisplay Display() const;
    // Animated painters' primitives in shape coordinates relative to the offset.
    void Line(int x1, int y1, int x2, int y2);
    void Rect(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    void PinDot(int x, int y);
    void Segment(int x1, int y1, int x2, int y2, int thickness);
};

// A placed component through its shape, with the component's orientation and position, highlighted
// when selected; the automatic macro shape draws nothing here (the page painter draws the macro's
// box). Null or empty shapes draw nothing.
void PaintComponentShape(CShapePainter& painter, const CShapeDef* shape, int orientation, int x, int y, bool selected);

// The placed component of a definition through its shape (ShapeOfComponent); the placeholder, and
// the missing-shape warning once per shape name, when the shape libraries lack it. Returns false
// when the placeholder was painted.
// item (the placed component, or null) gives the animated objects their part's settings: a
// switch's "STATE", an LED's "COLOR_REF", a meter's and bar's "HIGH", "LOW", "SCALE" and modes.
// alias: the definition's shape alias the component shows (-1 its own shape).
bool PaintComponentOfDefinition(CShapePainter& painter, const CCompDef* definition, int orientation, int x, int y,
                                bool selected, const CCirObject* item = nullptr, int alias = -1);

// A title block: its shape (TitleBlockLibrarySet().FindShape of its NAME) drawn into the object's
// rectangle on the page, its texts showing the values (circuit/title_block_values.h
// TitleBlockValues) in place of their variables; a variable without a value stays as written. An
// empty rectangle draws the shape at its own size from the first corner. False for no shape.
bool PaintTitleBlock(CShapePainter& painter, const CShapeDef* shape,
                     const std::vector<std::pair<std::string, std::string>>& values, int x1, int y1, int x2, int y2);
