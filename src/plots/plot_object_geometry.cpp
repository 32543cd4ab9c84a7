// Pixels, rectangles and hit tests of analysis graphic objects.
#include "plots/plot_object_geometry.h"

#include "plots/plot.h"
#include "plots/plot_scales.h"
#include "plots/tag_create.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

// Converts graphic objects between stored coordinates and window pixels, and decides which object
// a press hits. CoordToPixel and PixelToCoord are the two directions everything else builds on;
// both take their scale from the plot the object is attached to, or from the drawing area when
// there is none. GetObjectRect turns an object into pixel corners, GetObjectBounds makes an
// ordered box of them, and HitTestObject picks a test by kind. The setters run the other way and
// write dragged pixels back into the object. No state is kept between calls: each one works from
// the view and object it is given.
constexpr double kAbsoluteUnits = 10000.0;
constexpr int kBeyondPane = 100;        // how far outside the drawing a "MIN" or "MAX" vertex lies
constexpr int kPolygonEdgeSlack = 4;
constexpr int kSmallObject = 4;         // bounds narrower or lower than this grow by it
constexpr int kSelectedSlack = 2;

// A negative index passes, since it marks an object placed on the drawing area instead of on a
// plot. An index of zero or more must name an existing plot.
bool PlotValid(const CObjectView& view, int plot)
{
    return plot < 0 || ObjectViewPlot(view, plot) != nullptr;
}

// The limits are those of int because converting a double beyond them is undefined, and values far
// outside an axis can give such pixels.
int Clamped(double pixel) { return RoundPixel(pixel, INT_MIN, INT_MAX); }

WinRect Grown(WinRect rect, int by)
{
    return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

// The right and bottom edges are excluded, so a box from 10 to 20 holds 10 but not 20, and one of
// zero width holds nothing. The rectangle must have its sides in order.
bool Inside(const WinRect& rect, WinPoint point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Whether some point of the segment lies within slack of the point in x and in y: the segment
// clipped to the square around the point is not empty.
bool SegmentNear(double x1, double y1, double x2, double y2, WinPoint point, double slack)
{
    // low and high bound the part of the segment still inside the square, as fractions of the way
    // from the first end to the second. Example: (0,0)-(10,0) with the point (12,1) and slack 2
    // gives low 1 and high 1, so the very end still hits; with slack 1 low becomes 1.1 and the
    // test fails.
    double low = 0.0;
    double high = 1.0;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    auto clip = [&](double p, double q) {
        // A segment parallel to this side can't cross it, so it is either wholly within the side
        // or wholly out. This also lets a segment of zero length work as a single point.
        if (p == 0.0)
            return q >= 0.0;
        const double t = q / p;
        if (p < 0.0)
            low = std::max(low, t);
        else
            high = std::min(high, t);
        return low <= high;
    };
    return clip(-dx, x1 - (point.x - slack)) && clip(dx, (point.x + slack) - x1) &&
           clip(-dy, y1 - (point.y - slack)) && clip(dy, (point.y + slack) - y1);
}

// Even-odd test of the point against the closed polygon of the vertices.
bool InsidePolygon(const std::vector<WinPoint>& vertices, WinPoint point)
{
    bool inside = false;
    const size_t n = vertices.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const WinPoint& a = vertices[i];
        const WinPoint& b = vertices[j];
        // Counting an end as below only when its y is strictly greater makes a corner shared by
        // two edges count once for a line passing through it. It also skips horizontal edges,
        // which would divide by zero in the next step.
        if ((a.y > point.y) != (b.y > point.y)) {
            // Example: for an edge from (0,0) to (10,20) and a point at y 5 the crossing is at x
            // 2.5, so a point at x 2 toggles and one at x 3 does not. The cast keeps the division
            // from being done in whole numbers.
            const double crossing = a.x + static_cast<double>(point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < crossing)
                inside = !inside;
        }
    }
    return inside;
}

// The count comes from pointCount and not from the size of points, so pointCount must never exceed
// the entries that points holds.
std::vector<WinPoint> PolygonPixels(const CObjectView& view, const CPlotObject& object)
{
    std::vector<WinPoint> vertices;
    for (int index = 0; index < object.pointCount; ++index)
        vertices.push_back(GetPolygonPointPixel(view, object, index));
    return vertices;
}

// The shapes drawn in a box: a filled one is hit anywhere inside, an unfilled one near its outline.
bool HitTestShape(const CPlotObject& object, const WinRect& box, WinPoint point)
{
    const bool filled = object.style.fill != kColorNone;
    const double halfWidth = object.style.width / 2.0;
    // The slack covers at least half the pen's width, so a thick outline is hit wherever it is
    // drawn: width 10 gives 5 for each shape, width 1 gives 4 for a rectangle and 2 for the
    // others.
    const double slack = object.kind == kObjRectangle ? std::max(4.0, halfWidth) : std::max(2.0, halfWidth);
    const double cx = (box.left + box.right) / 2.0;
    const double cy = (box.top + box.bottom) / 2.0;
    // Half the width and height; the box must arrive normalized, or these turn negative and the
    // shape counts as flat.
    const double a = (box.right - box.left) / 2.0;
    const double b = (box.bottom - box.top) / 2.0;
    const double px = point.x - cx;
    const double py = point.y - cy;
    if (object.kind == kObjRectangle) {
        if (filled && Inside(box, point))
            return true;
        return SegmentNear(box.left, box.top, box.right, box.top, point, slack) ||
               SegmentNear(box.right, box.top, box.right, box.bottom, point, slack) ||
               SegmentNear(box.right, box.bottom, box.left, box.bottom, point, slack) ||
               SegmentNear(box.left, box.bottom, box.left, box.top, point, slack);
    }
    if (object.kind == kObjDiamond) {
        // The two shares of the half axes add up to 1 on the diamond's edge. Example: half axes 20
        // and 10 with an offset of (10,5) give 0.5 + 0.5, just a hit. A flat diamond skips this
        // division and is tested by its edges.
        if (filled && a > 0.0 && b > 0.0 && std::fabs(px) / a + std::fabs(py) / b <= 1.0)
            return true;
        return SegmentNear(cx, box.top, box.right, cy, point, slack) ||
               SegmentNear(box.right, cy, cx, box.bottom, point, slack) ||
               SegmentNear(cx, box.bottom, box.left, cy, point, slack) ||
               SegmentNear(box.left, cy, cx, box.top, point, slack);
    }
    // Ellipse and pie: the ellipse of the box.
    if (a <= 0.0 || b <= 0.0)
        return SegmentNear(box.left, box.top, box.right, box.bottom, point, slack);
    const double distance = std::hypot(px, py);
    // The centre has no direction, and the radius below would divide by zero. An unfilled ellipse
    // is hit there only when it is so thin that its outline lies within the slack.
    if (distance == 0.0)
        return filled || std::min(a, b) <= slack;
    // The ellipse's radius in the point's direction.
    const double radius = a * b / std::hypot(b * px / distance, a * py / distance);
    if (filled && distance <= radius)
        return true;
    // The gap is measured along the ray from the centre. Example: half axes 20 and 10 with a point
    // straight to the right give the radius 200 / 10 = 20, so with slack 2 distances from 18 to 22
    // hit.
    return std::fabs(distance - radius) <= slack;
}

// The parts of a tag's drawing a press may hit (lines grown by 4 or 5 pixels, the label's box).
bool InsideTag(const CObjectView& view, const CPlotObject& object, WinPoint point)
{
    const CTagShape shape = TagShape(view, object);
    return std::any_of(shape.area.begin(), shape.area.end(), [point](const WinRect& part) { return Inside(part, point); });
}

} // namespace

// Null stands for no plot list, a negative index or one past the end. The pointer refers into the
// view's own list, so it must not be kept once that list changes.
const CPlot* ObjectViewPlot(const CObjectView& view, int plot)
{
    if (!view.plots || plot < 0 || plot >= static_cast<int>(view.plots->size()))
        return nullptr;
    return &(*view.plots)[static_cast<size_t>(plot)];
}

WinRect NormalizedRect(WinRect rect)
{
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    return rect;
}

// Three scales are possible: the band of a digital plot for y, the plot's axis, or ten-thousandths
// of the drawing area when the index names no plot. In the last case y counts downwards from the
// top.
int CoordToPixel(const CObjectView& view, int plot, double value, int axis)
{
    if (const CPlot* p = ObjectViewPlot(view, plot)) {
        if (axis == kPlotY && p->digital)
            return p->DigitalBandPosition(view.pane, value);
        return p->ValueToPixel(view.pane, axis, value);
    }
    const bool x = axis == kPlotX;
    const int origin = x ? view.drawing.left : view.drawing.top;
    const int extent = x ? view.drawing.right - view.drawing.left : view.drawing.bottom - view.drawing.top;
    // Example: a drawing from 50 to 450 and the value 2500 give the offset 400 * 2500 / 10000 =
    // 100 and the pixel 150. The sum is made in double and limited again, since adding the origin
    // to an offset near the int limit would overflow.
    return Clamped(static_cast<double>(origin) + Clamped(extent * value / kAbsoluteUnits));
}

// Must stay the inverse of CoordToPixel, branch by branch, or objects would jump when dragged. The
// way back is only as fine as a pixel: on a drawing 400 wide one pixel is 25 units.
double PixelToCoord(const CObjectView& view, int plot, int pixel, int axis)
{
    if (const CPlot* p = ObjectViewPlot(view, plot)) {
        if (axis == kPlotY && p->digital)
            return p->LaneFraction(view.pane, pixel);
        return p->PixelToValue(axis, view.pane, pixel);
    }
    const bool x = axis == kPlotX;
    const int origin = x ? view.drawing.left : view.drawing.top;
    const int extent = x ? view.drawing.right - view.drawing.left : view.drawing.bottom - view.drawing.top;
    return extent == 0 ? 0.0 : static_cast<double>(pixel - origin) * kAbsoluteUnits / extent;
}

WinPoint GetPolygonPointPixel(const CObjectView& view, const CPlotObject& object, int index)
{
    if (index < 0 || index >= object.pointCount)
        return {};
    const CObjectPoint& point = object.points[static_cast<size_t>(index)];
    const CPlot* plot = ObjectViewPlot(view, object.plotIndex);
    // An axis whose maximum is below its minimum runs backwards, which swaps the sides where "MIN"
    // and "MAX" vertices lie.
    auto reversed = [plot](int axis) { return plot && plot->maximum[axis] - plot->minimum[axis] < 0.0; };
    WinPoint pixel;
    // Example: with the drawing's right side at 450 a "MAX" vertex goes to 550, and on a reversed
    // axis to -100.
    if (point.xEnd == kVertexValue)
        pixel.x = CoordToPixel(view, object.plotIndex, point.x, kPlotX);
    else
        pixel.x = (point.xEnd == kVertexMin) != reversed(kPlotX) ? -kBeyondPane : view.drawing.right + kBeyondPane;
    // The sides are the other way round than for x, because pixels grow downwards: "MIN" lies
    // below the drawing.
    if (point.yEnd == kVertexValue)
        pixel.y = CoordToPixel(view, object.plotIndex, point.y, kPlotY);
    else
        pixel.y = (point.yEnd == kVertexMin) != reversed(kPlotY) ? view.drawing.bottom + kBeyondPane : -kBeyondPane;
    return pixel;
}

void SetPolygonPointFromPixel(const CObjectView& view, CPlotObject& object, int index, int x, int y)
{
    if (index < 0 || index >= object.pointCount)
        return;
    CObjectPoint& point = object.points[static_cast<size_t>(index)];
    // A coordinate tied to an axis end keeps its end code and stores 0, as ParseVertexValue does,
    // so dragging the vertex does not detach it.
    point.x = point.xEnd != kVertexValue ? 0.0 : PixelToCoord(view, object.plotIndex, x, kPlotX);
    point.y = point.yEnd != kVertexValue ? 0.0 : PixelToCoord(view, object.plotIndex, y, kPlotY);
}

WinRect MeasureTextObject(const CObjectView& view, const CPlotObject& object)
{
    const WinPoint anchor{CoordToPixel(view, object.plotIndex, object.x1, kPlotX),
                          CoordToPixel(view, object.plotIndex, object.y1, kPlotY)};
    int lineHeight = 0;
    // Without a measuring interface the size is zero and the box shrinks to the anchor point.
    const WinPoint size = view.measure ? view.measure->MeasureText(object.DrawnText(), object.font, &lineHeight)
                                       : WinPoint{};
    WinRect box;
    box.left = object.anchorH == kAnchorRight    ? anchor.x - size.x
               : object.anchorH == kAnchorCenter ? anchor.x - size.x / 2
                                                 : anchor.x;
    box.top = object.anchorV == kAnchorBottom ? anchor.y - size.y : anchor.y;
    box.right = box.left + size.x;
    box.bottom = box.top + size.y;
    if (object.angle % 360 != 0) {
        // The corners turned about the anchor by (360 - angle) degrees; y grows downwards, so a
        // positive angle turns the text counter-clockwise on the screen.
        const double turn = (360.0 - object.angle) * std::numbers::pi / 180.0;
        // Example: angle 90 turns by 270 degrees, with sine -1 and cosine 0, so a corner 10 pixels
        // right of the anchor ends up 10 pixels above it.
        const double sine = std::sin(turn);
        const double cosine = std::cos(turn);
        double left = anchor.x, right = anchor.x, top = anchor.y, bottom = anchor.y;
        // The first corner replaces the starting values, so that the anchor itself does not widen
        // the box.
        bool first = true;
        for (const WinPoint corner : {WinPoint{box.left, box.top}, WinPoint{box.right, box.top},
                                      WinPoint{box.right, box.bottom}, WinPoint{box.left, box.bottom}}) {
            const double dx = corner.x - anchor.x;
            const double dy = corner.y - anchor.y;
            const double x = anchor.x + dx * cosine - dy * sine;
            const double y = anchor.y + dx * sine + dy * cosine;
            left = first ? x : std::min(left, x);
            right = first ? x : std::max(right, x);
            top = first ? y : std::min(top, y);
            bottom = first ? y : std::max(bottom, y);
            first = false;
        }
        // The result is the upright box around the turned text, larger than the text itself at
        // slanted angles.
        box = {Clamped(left), Clamped(top), Clamped(right), Clamped(bottom)};
    }
    if (view.windowKind == kWindowKindPerformance && (object.style.state & kObjMarksPoint)) {
        // The box is set beside the marked point, clear of it by the pen width plus 5: width 3
        // leaves 8 pixels. Its size is kept, but the horizontal anchoring found above no longer
        // counts.
        const int gap = object.style.width + 5;
        const int width = box.right - box.left;
        const int height = box.bottom - box.top;
        // On the left the box also moves up until its bottom is level with the point; on the right
        // its height stays as anchored.
        if (object.style.state & kObjMarkLeft) {
            box.right = anchor.x - gap;
            box.left = box.right - width;
            box.bottom = anchor.y;
            box.top = box.bottom - height;
        } else {
            box.left = anchor.x + gap;
            box.right = box.left + width;
        }
    }
    return box;
}

// The corners keep the object's own order, so left may exceed right and top may exceed bottom.
// Lines depend on this: with ordered sides a rising line would become the falling diagonal.
// Callers that need a box normalize it.
WinRect GetObjectRect(const CObjectView& view, const CPlotObject& object)
{
    if (!PlotValid(view, object.plotIndex))
        return {};
    const int kind = object.EffectiveKind();
    if (kind == kObjPolygon) {
        const std::vector<WinPoint> vertices = PolygonPixels(view, object);
        if (vertices.empty())
            return {};
        // Starting from the first vertex keeps the window's origin out of the box. Vertices at
        // "MIN" or "MAX" count with their pixels outside the drawing.
        WinRect box{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
        for (const WinPoint& vertex : vertices) {
            box.left = std::min(box.left, vertex.x);
            box.top = std::min(box.top, vertex.y);
            box.right = std::max(box.right, vertex.x);
            box.bottom = std::max(box.bottom, vertex.y);
        }
        return box;
    }
    if (kind == kObjText)
        return MeasureTextObject(view, object);
    const bool measure = kind == kObjVerticalTag || kind == kObjHorizontalTag;
    // The second end of vertical and horizontal tags may lie on another plot, so it is converted
    // with that plot's scale.
    const int second = measure ? object.plotIndex2 : object.plotIndex;
    WinRect rect{CoordToPixel(view, object.plotIndex, object.x1, kPlotX),
                 CoordToPixel(view, object.plotIndex, object.y1, kPlotY),
                 CoordToPixel(view, second, object.x2, kPlotX), CoordToPixel(view, second, object.y2, kPlotY)};
    // Point and Horizontal Tags measure analog values also on a digital plot.
    if (kind == kObjPointTag || kind == kObjHorizontalTag)
        if (const CPlot* first = ObjectViewPlot(view, object.plotIndex)) {
            // Replaces the band position that CoordToPixel gives for a digital plot.
            rect.top = first->ValueToPixel(view.pane, kPlotY, object.y1);
            if (kind == kObjHorizontalTag && ObjectViewPlot(view, object.plotIndex2))
                rect.bottom = first->ValueToPixel(view.pane, kPlotY, object.y2);
        }
    return rect;
}

WinRect GetObjectBounds(const CObjectView& view, const CPlotObject& object)
{
    // A box of zero size, which no point can be inside.
    if (object.kind == kObjNone)
        return {-1, -1, -1, -1};
    if (object.IsTag())
        return TagShapeBounds(TagShape(view, object));
    // The sides are ordered before growing, because growing a swapped rectangle would shrink it.
    // The half width is a whole number: width 5 adds 2.
    return Grown(NormalizedRect(GetObjectRect(view, object)), object.style.width / 2);
}

bool HitTestPolygon(const CObjectView& view, const CPlotObject& object, WinPoint point)
{
    const std::vector<WinPoint> vertices = PolygonPixels(view, object);
    if (vertices.empty())
        return false;
    // The interior hits whatever the fill colour, unlike the shapes drawn in a box.
    if (vertices.size() >= 3 && InsidePolygon(vertices, point))
        return true;
    // The loop below needs two vertices, so a lone one is tested as a segment of zero length, hit
    // up to 4 pixels away in x and y.
    if (vertices.size() == 1)
        return SegmentNear(vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y, point, kPolygonEdgeSlack);
    for (size_t i = 1; i < vertices.size(); ++i)
        if (SegmentNear(vertices[i - 1].x, vertices[i - 1].y, vertices[i].x, vertices[i].y, point, kPolygonEdgeSlack))
            return true;
    return false;
}

bool HitTestObject(const CObjectView& view, const CPlotObject& object, WinPoint point)
{
    if (object.kind == kObjNone)
        return false;
    switch (object.EffectiveKind()) {
    case kObjLine: {
        // Taken without normalizing, since the two corners are the line's ends.
        const WinRect rect = GetObjectRect(view, object);
        return SegmentNear(rect.left, rect.top, rect.right, rect.bottom, point, object.style.width / 2.0 + 2.0);
    }
    case kObjEllipse:
    case kObjRectangle:
    case kObjDiamond:
    case kObjPie: return HitTestShape(object, NormalizedRect(GetObjectRect(view, object)), point);
    case kObjPolygon: return HitTestPolygon(view, object, point);
    case kObjVerticalTag:
    case kObjPointTag:
    case kObjHorizontalTag: return InsideTag(view, object, point);
    default: {
        WinRect bounds = GetObjectBounds(view, object);
        // Keeps tiny objects within reach: a text of zero width gets a target 8 pixels wide, where
        // the bare bounds would never hit. A small object gets this margin whether or not it is
        // selected.
        if (bounds.right - bounds.left < kSmallObject || bounds.bottom - bounds.top < kSmallObject)
            bounds = Grown(bounds, kSmallObject);
        else if (object.Selected())
            bounds = Grown(bounds, kSelectedSlack);
        return Inside(bounds, point);
    }
    }
}

// Writes back the corners that GetObjectRect gives, so rect must be in the object's own order and
// not normalized. Each mask bit frees one side: 0x100 left, 0x400 top, 0x200 right, 0x800 bottom;
// 0x500 changes the first point alone. Polygons are left untouched, as their vertices are set by
// SetPolygonPointFromPixel.
void SetObjectCoords(const CObjectView& view, const WinRect& rect, CPlotObject& object, int keep, int mask)
{
    const int kind = object.EffectiveKind();
    if (kind == kObjPolygon || keep)
        return;
    if (mask & 0x100)
        object.x1 = PixelToCoord(view, object.plotIndex, rect.left, kPlotX);
    if (mask & 0x400)
        object.y1 = PixelToCoord(view, object.plotIndex, rect.top, kPlotY);
    // A text has only its anchor point, so the bits for the second point have no effect on it.
    if (kind == kObjText)
        return;
    // The same choice of plot as in GetObjectRect; if they differed, the second end would be
    // written in another plot's scale.
    const int second = kind == kObjVerticalTag || kind == kObjHorizontalTag ? object.plotIndex2 : object.plotIndex;
    if (mask & 0x200)
        object.x2 = PixelToCoord(view, second, rect.right, kPlotX);
    if (mask & 0x800)
        object.y2 = PixelToCoord(view, second, rect.bottom, kPlotY);
}

// The middle is a height for a horizontal tag and an x position for a vertical one, in both cases
// on the scale of the first plot.
int GetTagMiddlePixel(const CObjectView& view, const CPlotObject& object)
{
    switch (object.EffectiveKind()) {
    case kObjHorizontalTag: return CoordToPixel(view, object.plotIndex, object.middle, kPlotY);
    case kObjVerticalTag: return CoordToPixel(view, object.plotIndex, object.middle, kPlotX);
    default: return 0;
    }
}

// Chooses the axis by kind exactly as GetTagMiddlePixel does, so that a dragged middle reads back
// at the same place. Other kinds stay unchanged.
void SetTagMiddleFromPixel(const CObjectView& view, CPlotObject& object, int pixel)
{
    switch (object.EffectiveKind()) {
    case kObjHorizontalTag: object.middle = PixelToCoord(view, object.plotIndex, pixel, kPlotY); break;
    case kObjVerticalTag: object.middle = PixelToCoord(view, object.plotIndex, pixel, kPlotX); break;
    default: break;
    }
}

WinPoint GetTagLabelPoint(const CObjectView& view, const CPlotObject& object)
{
    const WinRect rect = GetObjectRect(view, object);
    const int middle = GetTagMiddlePixel(view, object);
    // A vertical tag's label sits halfway between the two heights and 2 pixels left of the middle
    // line; otherwise it is centred between the two x positions, half a text line below the
    // middle.
    if (object.EffectiveKind() == kObjVerticalTag)
        return {middle - 2, (rect.top + rect.bottom) / 2};
    return {(rect.left + rect.right) / 2, middle + view.lineHeight / 2};
}
