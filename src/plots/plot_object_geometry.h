// Where the graphic objects of an analysis window stand in pixels, and whether a mouse point hits
// one. A view describes itself in a CObjectView (its drawing rectangle, the pane it shows, the
// document's plots and a text measurer) and asks:
//
//   CObjectView view{&plots, pane, clientRect, textLineHeight, windowKind, &measurer};
//   WinRect rect = GetObjectRect(view, object);          // corner 1 at left/top, corner 2 at right/bottom
//   WinRect bounds = GetObjectBounds(view, object);      // what a repaint must cover
//   if (HitTestObject(view, object, mouse)) ...
//   SetObjectCoords(view, draggedRect, object, 0, 0xF00);   // back from pixels after a drag
//
// Absolute objects (plot -1) keep positions in 1/10000 of the drawing rectangle's width and height;
// the others data values of their plot, through CPlot::ValueToPixel and CPlot::PixelToValue.
#pragma once
#include "platform/draw_styles.h"
#include "platform/win_geometry.h"
#include "plots/plot_object.h"

#include <string>
#include <vector>

class CG2DDoc;
class CPlot;

// Measures text as the drawing context will draw it (the drawing context implements it).
class CObjectTextMeasure {
public:
    virtual ~CObjectTextMeasure() = default;
    // The width and height of the text's box in pixels in the font, and the font's line height.
    virtual WinPoint MeasureText(const std::string& text, const FontSpec& font, int* lineHeight) = 0;
};

constexpr int kWindowKindPerformance = 12;   // a performance plot window

struct CObjectView {
    const std::vector<CPlot>* plots = nullptr;   // the document's plots (null: none)
    int pane = 0;                                // the pane the view shows
    WinRect drawing;                             // the client area, or the printable page
    int lineHeight = 0;                          // the line height of the view's text font
    int windowKind = 0;
    CObjectTextMeasure* measure = nullptr;       // null: texts measure 0 by 0
    CG2DDoc* document = nullptr;                 // its run data: the branches and digital states
                                                 // Point Tags show (null: none)
};

// The plot an object coordinate is bound to: null for absolute coordinates (plot -1) and for a plot
// at or above the plot count.
const CPlot* ObjectViewPlot(const CObjectView& view, int plot);
// The rectangle with left <= right and top <= bottom.
WinRect NormalizedRect(WinRect rect);

// The pixel of an object coordinate on an axis (0 X, 1 Y); a plot at or above the plot count
// counts as absolute.
int CoordToPixel(const CObjectView& view, int plot, double value, int axis);
// The coordinate of a pixel, the inverse.
double PixelToCoord(const CObjectView& view, int plot, int pixel, int axis);

// A polygon vertex in pixels, its end codes placing it 100 pixels beyond the drawing rectangle.
WinPoint GetPolygonPointPixel(const CObjectView& view, const CPlotObject& object, int index);
// Sets a vertex from pixels: a coordinate with an end code becomes 0.0, the others convert.
void SetPolygonPointFromPixel(const CObjectView& view, CPlotObject& object, int index, int x, int y);

// The box of a Text around its anchor (corner 1), turned by its angle.
WinRect MeasureTextObject(const CObjectView& view, const CPlotObject& object);
// The object's rectangle in pixels, not normalised; empty for a plot at or above the plot count.
WinRect GetObjectRect(const CObjectView& view, const CPlotObject& object);
// The area the object covers when drawn: (-1, -1, -1, -1) for kind 0.
WinRect GetObjectBounds(const CObjectView& view, const CPlotObject& object);

bool HitTestObject(const CObjectView& view, const CPlotObject& object, WinPoint point);
// Inside the polygon (alternate filling), or within 4 pixels of an edge from vertex 1 to n.
bool HitTestPolygon(const CObjectView& view, const CPlotObject& object, WinPoint point);

// Sets corners from a pixel rectangle: mask 0x100 x1 from left, 0x400 y1 from top, and (not for a
// Text) 0x200 x2 from right, 0x800 y2 from bottom. Nothing for a polygon or when keep is non-zero.
void SetObjectCoords(const CObjectView& view, const WinRect& rect, CPlotObject& object, int keep, int mask);

// The pixel of a tag's middle position: Y for a Horizontal Tag, X for a Vertical Tag, else 0.
int GetTagMiddlePixel(const CObjectView& view, const CPlotObject& object);
void SetTagMiddleFromPixel(const CObjectView& view, CPlotObject& object, int pixel);
// Where a tag's value label stands.
WinPoint GetTagLabelPoint(const CObjectView& view, const CPlotObject& object);
