/*
 * Draws shape definitions, object by object, onto a draw context. The free functions at the end
 * set up the owner's pen, the component item or the zoom and then call PaintShape or
 * PaintObjectRange, which settle the highlight and pass the objects to PaintObject. PaintObject
 * stores the placement in members, works out fill and border, selects brush and pen and hands over
 * to DrawPlaced, which draws by type; Roots come back into PaintObject for their included shape.
 * Since placement, colours and highlight are shared members, nested calls have to put them back.
 * Animated types use small helpers that place their own points.
 */
#include "gui/shape_painter.h"

#include "components/comp_def.h"
#include "components/shape_geometry.h"
#include "components/shape_libraries.h"
#include "components/title_blocks.h"
#include "plots/animated_parts.h"
#include "support/cir_object.h"
#include "support/number_text.h"
#include "support/value_text.h"
#include "gui/draw_context.h"
#include "gui/draw_fonts.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <strings.h>

namespace shapepaint_detail {

constexpr double kPi = 3.14159265358979323846;

// Pen and brush chosen for one object, put back when it is done.
class CObjectTools {
public:
    // Without a painter nothing is kept, and the destructor then has nothing to put back.
    explicit CObjectTools(CDrawContext& context) : dc_(context)
    {
        if (QPainter* painter = dc_.Painter()) {
            oldPen_ = painter->pen();
            oldBrush_ = painter->brush();
        }
    }
    ~CObjectTools()
    {
        if (dc_.Painter()) {
            dc_.SelectPen(oldPen_);
            dc_.SelectBrush(oldBrush_);
        }
    }
    // A copy would put the old pen and brush back a second time, at the end of its own life.
    CObjectTools(const CObjectTools&) = delete;
    CObjectTools& operator=(const CObjectTools&) = delete;

private:
    CDrawContext& dc_;
    QPen oldPen_;
    QBrush oldBrush_;
};

QRect ToQRect(const CShapeRect& r)
{
    const CShapeRect n = r.Normalized();
    return QRect(QPoint(n.x1, n.y1), QPoint(n.x2 - 1, n.y2 - 1));
}

uint32_t DeviceColor(const CDrawContext& dc, uint32_t color, bool foreground)
{
    return dc.mapColors ? dc.MapColor(color, foreground) : color;
}

// "No colour" and "default colour" both give an empty brush here. A caller that wants the default
// filled has to replace it with a real colour first, as DrawMeter does with 0xE4E4E4.
void SetBrush(CDrawContext& dc, uint32_t color)
{
    if (color == kColorNone || color == kColorDefault)
        dc.SelectBrush(QBrush(Qt::NoBrush));
    else
        dc.SelectBrush(CColorBrush(DeviceColor(dc, color, false)).Brush());
}

// Unlike SetBrush, this does not treat kColorDefault specially, so callers pass a resolved colour.
// kColorNone gives no pen at all, and shapes drawn with it show just their fill.
void SetPen(CDrawContext& dc, uint32_t color, int style, int width)
{
    if (color == kColorNone) {
        dc.SelectPen(QPen(Qt::NoPen));
        return;
    }
    CColorPen pen(DeviceColor(dc, color, true));
    pen.CreateStyled(&dc, style, width, DeviceColor(dc, color, true), 0);
    dc.SelectPen(pen.Pen());
}

} // namespace shapepaint_detail

using namespace shapepaint_detail;

CShapePainter::CShapePainter(CDrawContext& context, int paintMode) : mode(paintMode), dc(context) {}

// scaled_ comes from the flags of the object being painted. With kPaintDeviceUnits the value is
// already in device units and passes through unchanged.
int CShapePainter::Sx(int v) const
{
    return scaled_ ? ScaleByZoom(v, zoomX) : v;
}

int CShapePainter::Sy(int v) const
{
    return scaled_ ? ScaleByZoom(v, zoomY) : v;
}

// The order is turn, shift, zoom: the offset is in drawing units and gets zoomed along with the
// point. A point that the transform puts at 15 lands at 30 with zoom 2.
void CShapePainter::PlacePoint(int x, int y, int* outX, int* outY) const
{
    const CShapePoint p = ShapeTransformPoint(orientation_, x, y, offsetX_, offsetY_);
    *outX = Sx(p.x);
    *outY = Sy(p.y);
}

// Off a live page the highlight is taken from each object's own selection; with kPaintLive the
// highlight_ set by the caller holds for the whole shape. The result is 0 for an empty shape and 1
// otherwise.
int CShapePainter::PaintShape(const CShapeDef& shape, int orientation, int x, int y, int flags)
{
    if (shape.objects.empty())
        return 0;
    const bool keep = highlight_;
    for (const CShapeObject& object : shape.objects) {
        if (!(flags & kPaintLive))
            highlight_ = object.Selected();
        PaintObject(object, orientation, x, y, flags);
    }
    highlight_ = keep;
    return 1;
}

// A negative last means up to the end, and both bounds are cut to the list: for five objects, -2
// and -1 paint 0 to 4. With useGivenFlags, givenFlags replace the objects' own flags in the
// selection test.
void CShapePainter::PaintObjectRange(const std::vector<CShapeObject>& objects, int first, int last, int orientation,
                                     int x, int y, int flags, bool useGivenFlags, int givenFlags)
{
    if (last < 0)
        last = static_cast<int>(objects.size()) - 1;
    for (int i = std::max(0, first); i <= last && i < static_cast<int>(objects.size()); ++i) {
        const CShapeObject& object = objects[static_cast<size_t>(i)];
        const int objectFlags = useGivenFlags ? givenFlags : object.flags;
        const bool selected = !(flags & kPaintIgnoreSelected) && (objectFlags & kShapeObjectSelected);
        // kPaintIgnoreSelected makes selected false above, so together with it kPaintSkipSelected
        // leaves nothing out.
        if ((flags & kPaintSkipSelected) && selected)
            continue;
        highlight_ = selected || (flags & kPaintHighlightAll);
        PaintObject(object, orientation, x, y, flags);
    }
}

// Paints one object at a place given in drawing units. highlight_ has to be set by the caller;
// kPaintDraw asks for the drawing and kPaintHandles for the handles, so either can be had alone.
void CShapePainter::PaintObject(const CShapeObject& object, int a, int x, int y, int flags)
{
    // 1. The placement; the colours in effect come back at the end.
    orientation_ = a & 7;
    offsetX_ = x;
    offsetY_ = y;
    scaled_ = !(flags & kPaintDeviceUnits);
    // Taken before the first change, since the steps below overwrite fill_ and border_, and the
    // next object has to start from the colours in effect now.
    const uint32_t savedFill = fill_;
    const uint32_t savedBorder = border_;
    const bool live = (flags & kPaintLive) != 0;
    const int type = object.type;
    if (!dc.Painter())
        return;

    // 2. Own colours, unless the mode or a live highlight (without Block Select) decides them; a
    // Root's own colours force those of its objects (not of Current and Meter objects).
    const bool ownColors = mode != kShapePaintWhite && mode != kShapePaintOutline && !(highlight_ && live && !blockSelect);
    // A Meter is exempt from the forced border alone and does take a forced fill; a Current is
    // exempt from both.
    const bool borderForced = forced_.border && type != kShapeCurrent && type != kShapeMeter;
    const bool fillForced = forced_.fill && type != kShapeCurrent;
    // These two say whether the object's own colour is looked at. When one is false, the colour
    // already in fill_ or border_ stands.
    bool drawBorder = ownColors && !borderForced;
    bool drawFill = ownColors && !fillForced;
    if (borderForced)
        border_ = forced_.borderColor;
    if (fillForced)
        fill_ = forced_.fillColor;
    // Coming after the forced colours, white replaces them too. An object without a border still
    // ends without one, because the test below comes last.
    if (mode == kShapePaintWhite) {
        fill_ = 0xFFFFFF;
        border_ = 0xFFFFFF;
    }
    if (object.borderColor == kColorNone)
        border_ = kColorNone;

    // 3. Per type.
    bool fillAllowed = false;
    bool borderAllowed = true;
    uint32_t defaultBorder = type == kShapeCurrent ? currentsColor : componentColor;
    switch (type) {
    case kShapePicture:
        if (object.fillColor == kColorNone) {
            drawFill = false;
            fill_ = kColorNone;
        }
        break;
    case kShapeRectangle:
    case kShapeDiamond:
        fillAllowed = true;
        if (object.fillColor == kColorNone) {
            // With fillAllowed false the brush step is passed over and the empty brush is selected
            // after it.
            drawFill = fillAllowed = false;
            fill_ = kColorNone;
        }
        if (object.borderColor == kColorNone) {
            border_ = kColorNone;
            // Switched on even under a forced border or in white mode, so that the pen step takes
            // over the object's kColorNone.
            drawBorder = borderAllowed = true;
        }
        break;
    case kShapeEllipse:
    case kShapeBlock:
    case kShapePolyClosed:
    case kShapeSevenSegment:
    case kShapeMeter:
    case kShapeTrafficLight:
        fillAllowed = true;
        if (object.fillColor == kColorNone) {
            // Switched on even under a forced fill: the brush step then runs, finds kColorNone in
            // the object and selects the empty brush.
            drawFill = true;
            fill_ = kColorNone;
        }
        if ((type == kShapeEllipse || type == kShapeBlock) && object.borderColor == kColorNone) {
            border_ = kColorNone;
            drawBorder = borderAllowed = true;
        }
        if (type == kShapeSevenSegment)
            defaultBorder = 0x0000FF;
        break;
    case kShapeLine:
    case kShapeArc:
    case kShapePolyOpen:
        // These types consist of their border alone, so without one neither the object nor its
        // handles are drawn. The early return has to put the colours back itself.
        if (border_ == kColorNone || (drawBorder && object.borderColor == kColorNone)) {
            fill_ = savedFill;
            border_ = savedBorder;
            return;
        }
        break;
    case kShapeText:
        borderAllowed = false;
        break;
    case kShapeCurrent:
        fillAllowed = true;
        drawBorder = drawFill = object.borderColor != kColorDefault || object.fillColor != kColorDefault || ownColors;
        break;
    case kShapeAnalogBar:
    case kShapeSwitch:
        fillAllowed = true;
        break;
    case kShapeMotor:
        drawFill = false;
        break;
    default:
        break;
    }
    // 4. The default colours.
    const uint32_t defaultFill = type == kShapeCurrent ? currentsColor : componentColor;

    // 5. The placed rectangle (Roots are placed by their point instead).
    CShapeRect placedRect = ShapeTransformRect(object.rect, orientation_, offsetX_, offsetY_);
    // The corners are zoomed but not sorted: a line still runs from corner 1 to corner 2, which
    // its ends and its handles rely on.
    placedRect = {Sx(placedRect.x1), Sy(placedRect.y1), Sx(placedRect.x2), Sy(placedRect.y2)};

    if (flags & kPaintDraw) {
        CObjectTools tools(dc);
        // 6. Brush: the fill in effect.
        const bool patternFill = (object.fillColor & kFillPatternFlag) != 0;
        if (drawFill || (mode == kShapePaintWhite && patternFill)) {
            uint32_t fill = object.fillColor;
            // The order decides which colour wins: highlight over the object's own, white over
            // both. An object without a fill stays empty in each case. Under Block Select the
            // highlight leaves the fill alone and changes just the border.
            if (highlight_ && fill != kColorNone && !blockSelect)
                fill = selectedColor;
            if (mode == kShapePaintWhite && fill != kColorNone)
                fill = 0xFFFFFF;
            // On a live page the default stays unresolved, and the test below then selects no
            // brush. The object is filled with the brush already in the context, such as the
            // owner's from PaintComponentShape.
            if (fill == kColorDefault && (!live || type == kShapeCurrent))
                fill = defaultFill;
            fill_ = fill;
            if (fillAllowed && fill != kColorDefault) {
                const bool picture =
                    patternFill && GetFillPatternKind(static_cast<int>(fill & ~kFillPatternFlag)) == kFillKindPicture;
                if (fill == kColorNone || picture)
                    dc.SelectBrush(QBrush(Qt::NoBrush));
                else if (!(dc.mapColors && !patternFill))
                    dc.SelectBrush(CColorBrush(fill).Brush());
                else
                    dc.SelectBrush(CColorBrush(dc.MapColor(fill, false)).Brush());
            }
        }
        // Types that take no fill, such as texts and arcs, must not pick up the brush an owner
        // left selected.
        if (!fillAllowed && !(type == kShapePicture))
            dc.SelectBrush(QBrush(Qt::NoBrush));
        // Pen: the border in effect, styled when the object sets a weight or pattern.
        if (drawBorder) {
            // The same order of highlight, default and white as for the fill. A default that stays
            // unresolved on a live page leaves border_ as it was, so a border in effect from
            // outside carries on.
            uint32_t border = object.borderColor;
            if (highlight_ && border != kColorNone)
                border = selectedColor;
            if (border == kColorDefault && !live)
                border = defaultBorder;
            if (mode == kShapePaintWhite && border != kColorNone)
                border = 0xFFFFFF;
            if (border != kColorDefault)
                border_ = border;
        }
        // A weight or pattern set by an enclosing Root goes before the object's own. Outline mode
        // drops the pattern, so outlines are drawn with pattern 0.
        const int weight = forced_.weight != kShapeUnset ? forced_.weight : object.weight;
        int pattern = forced_.pattern != kShapeUnset ? forced_.pattern : object.pattern;
        if (mode == kShapePaintOutline || pattern == kShapeUnset)
            pattern = 0;
        // An unset weight counts as 1 and is not zoomed. A set one is zoomed by zoomX but kept at
        // 1 or more: a width of 2 at zoom 0.25 comes out as 1.
        int penWidth = dc.ScaleLineWidth(weight == kShapeUnset ? 1 : weight);
        if (scaled_ && weight != kShapeUnset)
            penWidth = std::max(1, ScaleByZoom(penWidth, zoomX));
        const bool styled = border_ != kColorNone && (object.weight != kShapeUnset || object.pattern != kShapeUnset ||
                                                      forced_.weight != kShapeUnset || forced_.pattern != kShapeUnset);
        // Three outcomes: no pen for an object without a border, a new pen for a known colour, and
        // no change when border_ is still the default. In the last case the owner's pen, already
        // in the context, draws the object.
        if (border_ == kColorNone && borderAllowed) {
            dc.SelectPen(QPen(Qt::NoPen));
        } else if (border_ != kColorDefault && (drawBorder || styled || mode != kShapePaintNormal || !live)) {
            const uint32_t penColor = dc.mapColors ? dc.MapColor(border_, true) : border_;
            CColorPen pen(penColor);
            if (styled)
                pen.CreateStyled(&dc, pattern, penWidth, penColor, 0);
            dc.SelectPen(pen.Pen());
        }

        // 7. By type.
        DrawPlaced(object, placedRect, flags, penWidth);
    }
    // 9. Handles of a highlighted object.
    if ((flags & kPaintHandles) && highlight_) {
        // The tools of the drawing step ended with its block, so the handles need their own to
        // keep their pen and brush from reaching the next object.
        CObjectTools tools(dc);
        DrawSelectionHandles(object, placedRect, flags);
    }
    // 10.
    fill_ = savedFill;
    border_ = savedBorder;
}

// Expects brush and pen to be selected already by PaintObject. placedRect is in device units; the
// types that work from object.rect or from points place those themselves.
void CShapePainter::DrawPlaced(const CShapeObject& object, const CShapeRect& placedRect, int flags, int penWidth)
{
    const int type = object.type;
    switch (type) {
    case kShapePicture:
    case kShapeRectangle: {
        const CShapeRect n = placedRect.Normalized();
        // The first corner is repeated for drawPolyline, which does not close a figure by itself;
        // DrawPolygon takes the first four.
        const QPoint corners[5] = {{n.x1, n.y1}, {n.x2, n.y1}, {n.x2, n.y2}, {n.x1, n.y2}, {n.x1, n.y1}};
        // The fill effect goes first so that the outline below is drawn over it. The 1 is taken
        // off because QRect counts its second corner as part of the rectangle.
        if (type == kShapePicture && mode != kShapePaintWhite && (object.fillColor & kFillPatternFlag))
            dc.FillEffect(QRect(QPoint(n.x1, n.y1), QPoint(n.x2 - 1, n.y2 - 1)), object.fillColor, kColorNone);
        if (type == kShapeRectangle && object.fillColor != kColorNone && fill_ != kColorNone)
            dc.DrawPolygon(corners, 4);
        else if (border_ != kColorNone || type == kShapePicture)
            dc.Painter()->drawPolyline(corners, 5);
        break;
    }
    case kShapeEllipse: {
        const CShapeRect n = placedRect.Normalized();
        dc.DrawEllipse(QRect(QPoint(n.x1, n.y1), QPoint(n.x2, n.y2)));
        break;
    }
    case kShapeDiamond: {
        const CShapeRect n = placedRect.Normalized();
        const int mx = (n.x1 + n.x2) / 2;
        const int my = (n.y1 + n.y2) / 2;
        const QPoint points[5] = {{mx, n.y1}, {n.x2, my}, {mx, n.y2}, {n.x1, my}, {mx, n.y1}};
        // An unfilled diamond is drawn as an open run of five points, the last equal to the first,
        // so no brush comes into it.
        if (object.fillColor == kColorNone)
            dc.Painter()->drawPolyline(points, 5);
        else
            dc.DrawPolygon(points, 4);
        break;
    }
    case kShapeArc:
        DrawArc(object);
        break;
    case kShapeLine:
        dc.MoveTo(placedRect.x1, placedRect.y1);
        dc.LineTo(placedRect.x2, placedRect.y2);
        // The lowest four bits and the highest four of the sixteen hold the two ends; the bits
        // between them do not count here.
        if (object.lineEnds & 0xF00F)
            DrawLineEnds(object, placedRect.x1, placedRect.y1, placedRect.x2, placedRect.y2, penWidth);
        break;
    case kShapeBlock:
        DrawBlock(object, ShapeTransformRectEx(object.rect, offsetX_, offsetY_, orientation_, scaled_, zoomX, zoomY, true));
        break;
    case kShapePolyClosed:
    case kShapePolyOpen:
        DrawPolygon(object, type == kShapePolyClosed, type == kShapePolyClosed && object.fillColor != kColorNone);
        break;
    case kShapeText:
        DrawText(object, flags);
        break;
    case kShapeCurrent:
        // On a page the arrow shows a run's current: without run values there is none to show.
        if ((flags & kPaintLive) && !runValuesShown)
            break;
        dc.MoveTo(placedRect.x1, placedRect.y1);
        dc.LineTo(placedRect.x2, placedRect.y2);
        // The head is filled with the colour of the pen in use, so it matches the line whether
        // that pen was chosen here or by the owner.
        dc.SelectBrush(QBrush(dc.Painter()->pen().color()));
        dc.DrawArrowHead(placedRect.x1, placedRect.y1, placedRect.x2, placedRect.y2, scaled_ ? Sx(6) : 6);
        break;
    case kShapeRoot:
        PaintIncluded(object, flags);
        break;
    default:
        if (IsAnimatedShapeType(type)) {
            // A live display needs both a live page and normal mode; Display passes this on to say
            // which values are wanted.
            live_ = (flags & kPaintLive) != 0 && mode == kShapePaintNormal;
            // The untransformed rectangle is passed on purpose: the helpers of DrawAnimated place
            // each point with PlacePoint, and placedRect would be turned, shifted and zoomed
            // twice.
            DrawAnimated(object, object.rect);
        }
        break;
    }
}

// Paints the shape a Root refers to by sending its objects back through PaintObject, where a
// nested Root may come here again. Nothing is drawn when the included shape is absent or empty, or
// when the drawing is neither live nor scaled.
void CShapePainter::PaintIncluded(const CShapeObject& object, int flags)
{
    if (!object.included || object.included->objects.empty() || !((flags & kPaintLive) || scaled_))
        return;
    const Forced saved = forced_;
    // A colour, pattern or weight that the Root leaves open keeps the value forced from further
    // out, so the innermost Root that sets one decides it.
    if (object.borderColor != kColorDefault) {
        forced_.border = true;
        forced_.borderColor = object.borderColor;
    }
    if (object.fillColor != kColorDefault) {
        forced_.fill = true;
        forced_.fillColor = object.fillColor;
    }
    if (object.pattern != kShapeUnset)
        forced_.pattern = object.pattern;
    if (object.weight != kShapeUnset)
        forced_.weight = object.weight;
    // The Root's place is turned with the outer placement before the outer offset is added below.
    // With an offset of 100 and a turned place of 20 the children get 120, still in drawing units.
    const CShapePoint at = ShapeTransformPoint(orientation_, object.rootPlace.x, object.rootPlace.y);
    // The children are turned by the Root's own orientation within that of the placement around
    // it.
    const int inner = ComposeOrientation(orientation_, object.rootOrientation);
    const int outer = orientation_;
    const int ox = offsetX_;
    const int oy = offsetY_;
    const bool keepHighlight = highlight_;
    const uint32_t keepFill = fill_;
    const uint32_t keepBorder = border_;
    // The handle flag is taken out because the handles belong to the Root as a whole, which
    // PaintObject draws after this returns. The children share the Root's highlight_.
    for (const CShapeObject& child : object.included->objects)
        PaintObject(child, inner, ox + at.x, oy + at.y, (flags & ~kPaintHandles) | kPaintTurnTexts);
    highlight_ = keepHighlight;
    // PaintObject left the last child's placement in these members; whatever is painted next with
    // them needs the outer one.
    orientation_ = outer;
    offsetX_ = ox;
    offsetY_ = oy;
    fill_ = keepFill;
    border_ = keepBorder;
    forced_ = saved;
}

// The low four bits decorate the second point and the high four the first, each end seen from the
// other. With 0x1002 there is a head at x1, y1 and an open arrow at x2, y2.
void CShapePainter::DrawLineEnds(const CShapeObject& object, int x1, int y1, int x2, int y2, int penWidth)
{
    // The ends grow with the pen: a width of 1 gives size 4, a width of 6 gives 7.
    const int size = penWidth / 2 + 4;
    SetBrush(dc, border_);
    auto decorate = [&](int bits, int fromX, int fromY, int atX, int atY) {
        // The bits are tested in turn and the first one found wins, so an end gets one decoration
        // even when several are set.
        if (bits & 1) {
            dc.DrawArrowHead(fromX, fromY, atX, atY, 2 * size);
        } else if (bits & 2) {
            const double angle = std::atan2(atY - fromY, atX - fromX);
            // Two strokes lead back from the tip, 0.5 radian to either side of the line. For a
            // line running right with size 4 they end 7 back and 4 above or below the tip.
            for (double side : {-0.5, 0.5}) {
                dc.MoveTo(atX, atY);
                dc.LineTo(atX - static_cast<int>(std::lround(2 * size * std::cos(angle + side))),
                          atY - static_cast<int>(std::lround(2 * size * std::sin(angle + side))));
            }
        } else if (bits & 4) {
            // The odd width centres the circle on the end point: size 4 gives 9 pixels, from 4
            // before it to 4 after it.
            dc.DrawEllipse(QRect(atX - size, atY - size, 2 * size + 1, 2 * size + 1));
        } else if (bits & 8) {
            const QPoint diamond[4] = {{atX, atY - size}, {atX + size, atY}, {atX, atY + size}, {atX - size, atY}};
            dc.DrawPolygon(diamond, 4);
        }
    };
    decorate(object.lineEnds & 0x000F, x1, y1, x2, y2);
    decorate((object.lineEnds >> 12) & 0x000F, x2, y2, x1, y1);
}

// Takes the angles from the placed start and end points around the centre of the placed box, so
// turning and zooming need no handling of their own.
void CShapePainter::DrawArc(const CShapeObject& object)
{
    const CShapeRect box =
        ShapeTransformRectEx(object.rect, offsetX_, offsetY_, orientation_, scaled_, zoomX, zoomY, true).Normalized();
    int sx, sy, ex, ey;
    PlacePoint(object.arcStart.x, object.arcStart.y, &sx, &sy);
    PlacePoint(object.arcEnd.x, object.arcEnd.y, &ex, &ey);
    // A mirrored placement reverses the sense of rotation. Exchanging start and end keeps the same
    // part of the ellipse, since the arc below runs counter-clockwise.
    if (orientation_ & 4) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    const double cx = (box.x1 + box.x2) / 2.0;
    const double cy = (box.y1 + box.y2) / 2.0;
    // Device y grows downwards while Qt's angles grow counter-clockwise, hence the minus sign.
    const double start = std::atan2(-(sy - cy), sx - cx) * 180 / kPi;
    const double end = std::atan2(-(ey - cy), ex - cx) * 180 / kPi;
    double span = end - start;
    // Brings the span above 0 and up to 360: from 90 to 0 degrees it becomes 270, and equal start
    // and end points give the full ellipse.
    while (span <= 0)
        span += 360;
    // drawArc counts in sixteenths of a degree, so 90 degrees are passed as 1440.
    dc.Painter()->drawArc(QRect(QPoint(box.x1, box.y1), QPoint(box.x2 - 1, box.y2 - 1)), static_cast<int>(std::lround(start * 16)),
                          static_cast<int>(std::lround(span * 16)));
}

// The body uses the rectangle already placed by the caller, while the pins are worked out from
// object.rect in shape units and placed point by point.
void CShapePainter::DrawBlock(const CShapeObject& object, const CShapeRect& placed)
{
    const CShapeRect box = placed.Normalized();
    if (fill_ != kColorNone)
        dc.DrawPolygon(std::array<QPoint, 4>{QPoint(box.x1, box.y1), QPoint(box.x2, box.y1), QPoint(box.x2, box.y2),
                                             QPoint(box.x1, box.y2)}
                           .data(),
                       4);
    else {
        const QPoint corners[5] = {{box.x1, box.y1}, {box.x2, box.y1}, {box.x2, box.y2}, {box.x1, box.y2}, {box.x1, box.y1}};
        dc.Painter()->drawPolyline(corners, 5);
    }
    const CShapeRect& r = object.rect;
    // The pins sit on the two longer sides: top and bottom of a block wider than high, left and
    // right otherwise, also for a square.
    const bool horizontal = r.y2 - r.y1 < r.x2 - r.x1;
    // The first half of the list belongs to the top or left side, the rest to the other. With
    // eight pins, 0 to 3 are on the first side; empty places count too, so the list must keep
    // them.
    const size_t perRow = object.pins.size() / 2;
    // The body's brush would fill the bubbles below, so it is emptied here.
    SetBrush(dc, kColorNone);
    for (size_t i = 0; i < object.pins.size(); ++i) {
        const CBlockPin& pin = object.pins[i];
        if (pin.kind == kBlockPinNone)
            continue;
        const bool second = i >= perRow;
        // An inverted pin's line stops 8 units outside the body to leave room for its bubble. With
        // the top at 20 it ends at 12 and the bubble covers 12 to 20; with the bottom at 60 it
        // ends at 68.
        const int g = (pin.kind & kBlockPinInv) ? 8 : 0;
        int edgeX, edgeY, boxEdge;
        if (horizontal) {
            edgeX = pin.x;
            edgeY = second ? r.y2 + g : r.y1 - g;
            boxEdge = second ? r.y2 : r.y1;
        } else {
            edgeX = second ? r.x2 + g : r.x1 - g;
            edgeY = pin.y;
            boxEdge = second ? r.x2 : r.x1;
        }
        int ax, ay, bx, by;
        PlacePoint(edgeX, edgeY, &ax, &ay);
        PlacePoint(pin.x, pin.y, &bx, &by);
        dc.MoveTo(ax, ay);
        dc.LineTo(bx, by);
        if (pin.kind & kBlockPinInv) {
            CShapeRect bubble = horizontal ? CShapeRect{edgeX - 4, second ? edgeY - 8 : edgeY, edgeX + 4, second ? edgeY : edgeY + 8}
                                           : CShapeRect{second ? edgeX - 8 : edgeX, edgeY - 4, second ? edgeX : edgeX + 8, edgeY + 4};
            CShapeRect placedBubble = ShapeTransformRect(bubble, orientation_, offsetX_, offsetY_);
            placedBubble = CShapeRect{Sx(placedBubble.x1), Sy(placedBubble.y1), Sx(placedBubble.x2), Sy(placedBubble.y2)}.Normalized();
            dc.DrawEllipse(QRect(QPoint(placedBubble.x1, placedBubble.y1), QPoint(placedBubble.x2, placedBubble.y2)));
        }
        if (pin.kind & kBlockPinClock) {
            // The clock mark is an open wedge, 8 units wide at the side and 8 deep, pointing into
            // the body. It starts at boxEdge and not at the line's end, so it stays on the body
            // when the pin is inverted as well.
            const int inward = second ? -8 : 8;
            int p[6];
            if (horizontal) {
                PlacePoint(pin.x - 4, boxEdge, &p[0], &p[1]);
                PlacePoint(pin.x, boxEdge + inward, &p[2], &p[3]);
                PlacePoint(pin.x + 4, boxEdge, &p[4], &p[5]);
            } else {
                PlacePoint(boxEdge, pin.y - 4, &p[0], &p[1]);
                PlacePoint(boxEdge + inward, pin.y, &p[2], &p[3]);
                PlacePoint(boxEdge, pin.y + 4, &p[4], &p[5]);
            }
            dc.MoveTo(p[0], p[1]);
            dc.LineTo(p[2], p[3]);
            dc.LineTo(p[4], p[5]);
        }
    }
}

// Fewer than two points draw nothing, which also keeps front() below from being called on an empty
// polygon.
void CShapePainter::DrawPolygon(const CShapeObject& object, bool closed, bool filled)
{
    if (object.points.size() < 2)
        return;
    QPolygon polygon;
    for (const CShapePoint& point : object.points) {
        int px, py;
        PlacePoint(point.x, point.y, &px, &py);
        polygon << QPoint(px, py);
    }
    if (closed && filled) {
        dc.DrawPolygon(polygon.constData(), static_cast<int>(polygon.size()));
        return;
    }
    // Closed but unfilled: the first point is added again because a polyline stays open.
    if (closed)
        polygon << polygon.front();
    dc.Painter()->drawPolyline(polygon);
}

// Selects a font turned to the final direction, finds the colour and the box and draws the text,
// or just its box in outline mode. The font selected here has to be released on every way out.
void CShapePainter::DrawText(const CShapeObject& object, int flags)
{
    std::string text = object.text;
    const bool titleBlock = (flags & kPaintTitleBlock) != 0;
    // Done before anything is measured, so that the size and the box are those of the text really
    // shown.
    if (titleBlock && titleBlockValues)
        text = SubstituteTitleBlockVariables(*titleBlockValues, text);
    // 1. The font and the direction: the text's own orientation inside the placement's.
    const int direction = ComposeOrientation(orientation_, object.textOrientation);
    FontSpec font = object.font;
    // The font's own rotation bits are cleared and set again from the composed direction.
    // Directions 0 and 4 stay level, and 2 and 6 do too when the object asks for upright text.
    font.styleBits &= static_cast<uint8_t>(~(kFontRotate90 | kFontRotate180 | kFontRotate270));
    if (direction == 1 || direction == 7)
        font.styleBits |= kFontRotate270;
    else if ((direction == 2 || direction == 6) && !object.textUp)
        font.styleBits |= kFontRotate180;
    else if (direction == 3 || direction == 5)
        font.styleBits |= kFontRotate90;
    // Title block text is not drawn through the scaled painter below, so its height has to take
    // the zoom here.
    if (titleBlock)
        font.height = static_cast<int16_t>(std::lround(font.height * zoomY));
    CFontSelection selection;
    selection.Select(dc, font);
    // A title block text whose line is higher than the cell is left out altogether. A cell height
    // of 0 sets no limit.
    if (titleBlock && titleBlockCellHeight > 0 && dc.GetLineHeight() > titleBlockCellHeight) {
        selection.Release(dc);
        return;
    }
    // 2. The colour: the pen's (the border in effect), else the component colour.
    const QPen pen = dc.Painter()->pen();
    // White mode goes before the highlight, the highlight before the border in effect, and the
    // component colour is what remains.
    uint32_t color = componentColor;
    if (highlight_)
        color = selectedColor;
    else if (border_ != kColorDefault && border_ != kColorNone)
        color = border_;
    if (mode == kShapePaintWhite)
        color = 0xFFFFFF;
    dc.SetTextColor(dc.mapColors ? dc.MapColor(color, true) : color);
    // 3. A text without a rectangle takes its measured size at its corner.
    CShapeRect own = object.rect;
    if (own.x1 == own.x2 || own.y1 == own.y2) {
        QRect measured(own.x1, own.y1, 0, 0);
        // The text is measured level; the turn is applied to the measured rectangle afterwards,
        // and with the escapement left on it could count twice.
        const int saved = dc.textEscapement;
        dc.textEscapement = 0;
        dc.MeasureText(QString::fromStdString(text), &measured, 0);
        dc.textEscapement = saved;
        own = {own.x1, own.y1, own.x1 + measured.width(), own.y1 + measured.height()};
        // Turned by the text's own orientation about its corner.
        const CShapeRect turned = ShapeTransformRect({0, 0, own.Width(), own.Height()}, object.textOrientation, own.x1, own.y1);
        own = turned;
    }
    CShapeRect placed = ShapeTransformRect(own, orientation_, offsetX_, offsetY_).Normalized();
    // Zoomed text keeps its box in drawing units and lets the painter scale it. The other scaled
    // cases zoom the box itself; doing both would apply the zoom twice.
    const bool zoomed = scaled_ && !titleBlock && (zoomX != 1.0 || zoomY != 1.0);
    if (scaled_ && !zoomed)
        placed = {Sx(placed.x1), Sy(placed.y1), Sx(placed.x2), Sy(placed.y2)};
    QRect box(QPoint(placed.x1, placed.y1), QPoint(placed.x2 - 1, placed.y2 - 1));
    QPainter* painter = dc.Painter();
    if (zoomed) {
        // 6. Drawn at zoom 1 inside a scaled mapping, so that it scales exactly with the drawing.
        painter->save();
        painter->scale(zoomX, zoomY);
    }
    if (mode == kShapePaintOutline) {
        const QBrush keep = painter->brush();
        painter->setBrush(Qt::NoBrush);
        // An object without a border would leave the outline box invisible, so it gets a pen in
        // the text colour.
        painter->setPen(pen.style() == Qt::NoPen ? QPen(ToQColor(color)) : pen);
        painter->drawRect(box);
        painter->setBrush(keep);
    } else {
        dc.DrawText(QString::fromStdString(text), box, kTextLeft | kTextNoClip);
    }
    // restore brings back the painter as it was after the font had been selected, so the release
    // has to come after it.
    if (zoomed)
        painter->restore();
    selection.Release(dc);
}

// A line or current has a handle at each end, a text at the four corners, and other types also at
// the middle of the sides.
void CShapePainter::DrawSelectionHandles(const CShapeObject& object, const CShapeRect& placed, int flags)
{
    // Handles hardly follow the zoom: zoom 0.5 and 1 give 2, and from 1.5 on it is 3. The current
    // object adds 2 and is shown in black.
    int b = std::clamp(static_cast<int>(2 * zoomX), 2, 3);
    uint32_t color = selectedColor;
    if (flags & kPaintCurrentObject) {
        color = 0;
        b += 2;
    }
    dc.SelectPen(QPen(Qt::NoPen));
    dc.SelectBrush(CColorBrush(color).Brush());
    auto handle = [&](int px, int py) { dc.Painter()->drawRect(QRect(px - b, py - b, 3 * b, 3 * b)); };
    const CShapeRect n = placed.Normalized();
    // The unsorted corners are the real ends. Sorted ones would put the handles of a rising line
    // beside it.
    if (object.type == kShapeLine || object.type == kShapeCurrent) {
        handle(placed.x1, placed.y1);
        handle(placed.x2, placed.y2);
        return;
    }
    handle(n.x1, n.y1);
    handle(n.x2, n.y1);
    handle(n.x1, n.y2);
    handle(n.x2, n.y2);
    if (object.type == kShapeText)
        return;
    handle((n.x1 + n.x2) / 2, n.y1);
    handle((n.x1 + n.x2) / 2, n.y2);
    handle(n.x1, (n.y1 + n.y2) / 2);
    handle(n.x2, (n.y1 + n.y2) / 2);
}

// ---- animated types at rest ----

void CShapePainter::Line(int x1, int y1, int x2, int y2)
{
    int ax, ay, bx, by;
    PlacePoint(x1, y1, &ax, &ay);
    PlacePoint(x2, y2, &bx, &by);
    dc.MoveTo(ax, ay);
    dc.LineTo(bx, by);
}

void CShapePainter::Rect(int x1, int y1, int x2, int y2)
{
    int ax, ay, bx, by;
    PlacePoint(x1, y1, &ax, &ay);
    PlacePoint(x2, y2, &bx, &by);
    // A turn can exchange the corners, so they are sorted after placing.
    const QRect box = QRect(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx), std::max(ay, by)));
    // The corners count as part of the QRect, which makes it one too wide: 10 to 20 has width 11.
    // Taking 1 off leaves 10, whose outline then runs from 10 to 20.
    dc.Painter()->drawRect(box.adjusted(0, 0, -1, -1));
}

void CShapePainter::Ellipse(int x1, int y1, int x2, int y2)
{
    int ax, ay, bx, by;
    PlacePoint(x1, y1, &ax, &ay);
    PlacePoint(x2, y2, &bx, &by);
    dc.DrawEllipse(QRect(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx), std::max(ay, by))));
}

// In normal mode the dot is a ring without fill; in the other modes it takes the brush in use.
// That brush is put back, so callers can set dots between other figures.
void CShapePainter::PinDot(int x, int y)
{
    const QBrush keep = dc.Painter()->brush();
    if (mode == kShapePaintNormal)
        dc.SelectBrush(QBrush(Qt::NoBrush));
    Ellipse(x - 2, y - 2, x + 3, y + 3);
    dc.SelectBrush(keep);
}

// Draws one display segment as a hexagon with its points at the given ends. The ends must be in
// increasing order, or the slanted corners fall outside them. From 10,5 to 30,5 with thickness 4
// the long sides run from 12 to 28 at y 3 and 7.
void CShapePainter::Segment(int x1, int y1, int x2, int y2, int thickness)
{
    const int h = thickness / 2;
    QPolygon hexagon;
    auto add = [&](int x, int y) {
        int px, py;
        PlacePoint(x, y, &px, &py);
        hexagon << QPoint(px, py);
    };
    // Tested in shape units before placing, so a turned display still builds its segments the
    // right way.
    if (y1 == y2) {
        add(x1, y1);
        add(x1 + h, y1 - h);
        add(x2 - h, y1 - h);
        add(x2, y1);
        add(x2 - h, y1 + h);
        add(x1 + h, y1 + h);
    } else {
        add(x1, y1);
        add(x1 + h, y1 + h);
        add(x1 + h, y2 - h);
        add(x2, y2);
        add(x1 - h, y2 - h);
        add(x1 - h, y1 + h);
    }
    dc.DrawPolygon(hexagon.constData(), static_cast<int>(hexagon.size()));
}

// Without an item every attribute reads as empty, so the callers fall back to their defaults.
std::string CShapePainter::ItemAttr(int id) const
{
    return item ? item->GetAttrValue(CirAttr(id)) : std::string();
}

// False without an item, which makes a shape painted on its own show its resting state.
bool CShapePainter::ItemIs(int kind) const
{
    return item && itemKind == kind;
}

CAnimatedDisplay CShapePainter::Display() const
{
    // The cast also fails for a null item; both cases give a default-made display.
    if (const auto* part = dynamic_cast<const CCirRecord*>(item))
        return AnimatedDisplayOf(*part, live_);
    return {};
}

// Writes a small level text and gives back the rectangle it covers in device units, which
// DrawMeter keeps as its areas. White mode writes nothing and gives a default rectangle.
CShapeRect CShapePainter::Label(const std::string& text, int x, int y, bool underline, bool alignRight)
{
    if (mode == kShapePaintWhite)
        return {};
    FontSpec font;
    font.SetDefault();
    font.height = -9;
    if (underline)
        font.styleBits |= kFontUnderline;
    CFontSelection selection;
    selection.Select(dc, font);
    const int saved = dc.textEscapement;
    // Keeps the label level when the part is turned; just its starting point follows the
    // placement.
    dc.textEscapement = 0;
    int px, py;
    PlacePoint(x, y, &px, &py);
    const QString label = QString::fromStdString(text);
    const int width = dc.GetTextWidth(label);
    const int height = dc.GetLineHeight();
    dc.SetTextColor(dc.mapColors ? dc.MapColor(0, true) : 0);
    // For right alignment x is the right end, so the measured width is taken off after placing.
    // The zoom therefore does not change the text's width.
    const QRect placed(alignRight ? px - width : px, py, width + 1, height);
    dc.DrawText(label, placed, kTextLeft | kTextNoClip);
    dc.textEscapement = saved;
    selection.Release(dc);
    // right() and bottom() are the last pixels inside, so adding 1 gives bounds that lie just
    // outside: left 100 and width 31 give 131.
    return {placed.left(), placed.top(), placed.right() + 1, placed.bottom() + 1};
}

// Draws one character cell of the digital meter. Digits and E light segments, a point and a minus
// have figures of their own, and other characters leave the cell blank.
void CShapePainter::MeterDigit(int x1, int y1, int x2, int y2, char character)
{
    static const uint8_t kSegments[11][7] = {
        {1, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 0, 0, 0, 0}, {1, 1, 0, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 0, 1},
        {0, 1, 1, 0, 0, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 0, 0, 0},
        {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 0, 1, 1}, {1, 0, 0, 1, 1, 1, 1},
    };
    if (mode == kShapePaintNormal) {
        SetPen(dc, 0, 0, 1);
        SetBrush(dc, 0);
        Rect(x1, y1, x2, y2);
    }
    int g = std::max(std::abs(x2 - x1) / 16, std::abs(y2 - y1) / 16);
    // Serves as margin and as segment thickness, and is never below 3: a cell of 32 by 64 gives 4
    // and then 5, a small one 3.
    g = g < 2 ? 3 : g + 1;
    const int bx1 = x1 + g, by1 = y1 + g, bx2 = x2 - g, by2 = y2 - g;
    const int mid = (by1 + by2) / 2;
    if (mode == kShapePaintOutline)
        return;
    const uint32_t red = dc.mapColors ? dc.MapColor(0x0000FF, false) : 0x0000FF;
    SetPen(dc, kColorNone, 0, 1);
    SetBrush(dc, red);
    if (character == '.') {
        Rect(bx2 - g, by2 - g, bx2, by2);
        return;
    }
    if (character == '-') {
        Rect(bx1 - 3, mid - g / 2, bx2 + 3, mid + g / 2);
        return;
    }
    int row = -1;
    if (character >= '0' && character <= '9')
        row = character - '0';
    else if (character == 'E' || character == 'e')
        row = 10;
    if (row < 0)
        return;
    // The row is the digit itself, or 10 for E. The columns go top, upper right, lower right,
    // bottom, lower left, upper left and middle, as the calls below use them.
    const uint8_t* on = kSegments[row];
    if (on[0]) Segment(bx1, by1, bx2, by1, g);
    if (on[1]) Segment(bx2, by1, bx2, mid, g);
    if (on[2]) Segment(bx2, mid, bx2, by2, g);
    if (on[3]) Segment(bx1, by2, bx2, by2, g);
    if (on[4]) Segment(bx1, mid, bx1, by2, g);
    if (on[5]) Segment(bx1, by1, bx1, mid, g);
    if (on[6]) Segment(bx1, mid, bx2, mid, g);
}

// Reads the settings from the item, draws the body, the dial box and the switch labels, then the
// digits or the pointer scale, and last the terminals. Expects r sorted, as DrawAnimated passes
// it, and keeps the leftmost 8 units for the terminals.
void CShapePainter::DrawMeter(const CShapeObject& object, const CShapeRect& r)
{
    const int g = 8;
    // Defaults: a digital display of amps; a meter component says which.
    bool digital = true;
    bool amps = true;
    bool autoscale = true;
    double value = 0, low = 0, high = 10;
    std::string scale = "1";
    if (ItemIs(142) && (mode == kShapePaintNormal || mode == kShapePaintWhite)) {
        // Missing attributes count differently: the display is digital unless "Analog" is given,
        // the unit is volts unless "Amps" is given, and autoscale is on when its attribute is
        // empty.
        digital = strcasecmp(ItemAttr(73).c_str(), "Analog") != 0;
        amps = strcasecmp(ItemAttr(72).c_str(), "Amps") == 0;
        const std::string autoText = ItemAttr(75);
        autoscale = autoText.empty() || strcasecmp(autoText.c_str(), "On") == 0;
        // The reading of the run, live or as the last run left it; 0 at rest.
        const CAnimatedDisplay shown = Display();
        if (shown.source != CAnimSource::kRest)
            value = shown.value;
        if (!digital && autoscale) {
            const CMeterRange range = MeterAutoscale(value);
            low = range.low;
            high = range.high;
            scale = range.scale;
        } else {
            int error = 0;
            // A limit that cannot be read leaves the 0 or 10 set above in force.
            const double attrHigh = StrToValue(ItemAttr(64).c_str(), &error, nullptr, nullptr);
            if (!error)
                high = attrHigh;
            const double attrLow = StrToValue(ItemAttr(65).c_str(), &error, nullptr, nullptr);
            if (!error)
                low = attrLow;
            if (!ItemAttr(74).empty())
                scale = ItemAttr(74);
        }
    }
    if (strcasecmp(scale.c_str(), "None") == 0)
        scale.clear();
    // The pointer's angle is divided by high - low, which must not be 0.
    if (low == high)
        high += 1;
    const int bodyX1 = r.x1 + g;
    SetBrush(dc, object.fillColor == kColorDefault ? 0xE4E4E4 : object.fillColor);
    Rect(bodyX1, r.y1, r.x2, r.y2);
    // The dial box: inset by g/2, half as high as wide, centred when the body is wide.
    int dialX1 = bodyX1 + g / 2, dialX2 = r.x2 - g / 2;
    const int dialY1 = r.y1 + g / 2;
    int dialHeight = (dialX2 - dialX1) / 2;
    const int bodyHeight = r.y2 - r.y1;
    // On a wide body the height limits the dial. For an 80 by 64 body the inset width is 72,
    // giving a height of 36; this is cut to 32 and the dial becomes 64 wide around the same
    // centre.
    if (dialHeight > bodyHeight / 2) {
        dialHeight = bodyHeight / 2;
        const int width = 2 * dialHeight;
        const int centre = (dialX1 + dialX2) / 2;
        dialX1 = centre - width / 2;
        dialX2 = dialX1 + width;
    }
    const int dialY2 = dialY1 + dialHeight;
    SetBrush(dc, backgroundColor);
    Rect(dialX1, dialY1, dialX2, dialY2);
    // The switches under the dial: "Digital" and "Volts" above "Analog" and "Amps".
    const int q = std::max(1, (r.y2 - dialY2 - 4) / 4);
    CMeterAreas areas;
    areas.painted = true;
    // The underline marks the setting in force in each pair, and the returned rectangles tell the
    // caller where the labels are.
    areas.digital = Label("Digital", dialX1, dialY2 + 2, digital, false);
    areas.volts = Label("Volts", dialX2, dialY2 + 2, !amps, true);
    areas.analog = Label("Analog", dialX1, dialY2 + 2 + q + 2, !digital, false);
    areas.amps = Label("Amps", dialX2, dialY2 + 2 + q + 2, amps, true);
    const int ix1 = dialX1 + g / 2, ix2 = dialX2 - g / 2, iy1 = dialY1 + g / 2, iy2 = dialY2 - g / 2;
    if (digital) {
        char text[64];
        FormatValue(text, sizeof text, value, 2, 0, 0);
        std::string number = text;
        while (!number.empty() && number.back() == ' ')
            number.pop_back();
        std::string unit = amps ? "A" : "V";
        // A letter at the end moves from the number to the unit: "1.25m" with amps becomes "1.25"
        // and "mA".
        if (!number.empty() && std::isalpha(static_cast<unsigned char>(number.back()))) {
            unit = std::string(1, number.back()) + unit;
            number.pop_back();
        }
        // The first cell is the sign's.
        if (number.empty() || number[0] != '-')
            number.insert(0, " ");
        // There are six cells, the first for the sign; longer numbers lose their last characters.
        if (number.size() > 6)
            number.resize(6);
        // Sign and point take half a cell, so a sign, a point and four digits fill exactly five.
        // Without a point the last digit would pass the edge and is cut at ix2 in the loop.
        const int cell = std::max(1, (ix2 - ix1) / 5);
        int x = ix1;
        for (size_t i = 0; i < 6 && x < ix2; ++i) {
            const char c = i < number.size() ? number[i] : ' ';
            const int width = (i == 0 || c == '.') ? cell / 2 : cell;
            MeterDigit(x, iy1, std::min(ix2, x + width), iy2, c);
            x += width;
        }
        // The digits leave the context without a pen, and the terminals below are lines.
        SetPen(dc, border_ == kColorDefault ? 0 : border_, 0, 1);
        Label(unit, (ix1 + ix2) / 2, iy2 + 1, false, false);
    } else {
        const int cx = (ix1 + ix2) / 2;
        const int cy = iy2;
        const double radius = std::max(1, iy2 - iy1 - 5);
        // The scale leaves out this angle at both ends. An inner box of 60 by 30 gives about 26.6
        // degrees, so the pointer sweeps about 126.9 degrees from left to right.
        const double m = std::atan2((iy2 - iy1) / 2.0, (ix2 - ix1) / 2.0) * 180 / kPi;
        const double sweep = 180 - 2 * m;
        SetPen(dc, 0, 0, 1);
        for (int i = 0; i <= 20; ++i) {
            const double angle = (180 - m - sweep * i / 20.0) * kPi / 180;
            // Every second mark, starting with the first, is the longer one.
            const double inner = i % 2 == 0 ? 0.9 : 0.95;
            Line(cx + static_cast<int>(std::lround(inner * radius * std::cos(angle))),
                 cy - static_cast<int>(std::lround(inner * radius * std::sin(angle))),
                 cx + static_cast<int>(std::lround(radius * std::cos(angle))),
                 cy - static_cast<int>(std::lround(radius * std::sin(angle))));
        }
        // Sorting the limits allows a low above high: the fraction below still runs from 0 at low
        // to 1 at high. With 0 to 10 a value of 2.5 stands a quarter of the sweep from the left.
        const double shown = std::clamp(value, std::min(low, high), std::max(low, high));
        const double pointer = (180 - m - sweep * (shown - low) / (high - low)) * kPi / 180;
        Line(cx, cy, cx + static_cast<int>(std::lround(radius * std::cos(pointer))),
             cy - static_cast<int>(std::lround(radius * std::sin(pointer))));
        // The scale factor of the labels and the unit under the dial.
        int error = 0;
        double factor = scale.empty() ? 1 : StrToValue(scale.c_str(), &error, nullptr, nullptr);
        // The labels are divided by the factor, so an unreadable or zero scale counts as 1. With a
        // factor of 0.001 a limit of 0.01 is labelled 10.
        if (error || factor == 0)
            factor = 1;
        char number[40];
        std::snprintf(number, sizeof number, "%g", low / factor);
        Label(number, ix1, iy2 - 10, false, false);
        std::snprintf(number, sizeof number, "%g", high / factor);
        Label(number, ix2, iy2 - 10, false, true);
        const std::string unit = MeterUnitText(scale, amps);
        Label(unit, cx - 3 * static_cast<int>(unit.size()), iy1 + (iy2 - iy1) / 2, false, false);
        areas.autoscale = Label("Autoscale", (dialX1 + dialX2) / 2 - 20, dialY2 + 2 + 2 * (q + 2), autoscale, false);
        areas.hasAutoscale = true;
    }
    // The areas are optional for the caller; the one for "Autoscale" is filled in the analog
    // display alone.
    if (meterAreas)
        *meterAreas = areas;
    // Terminals and the "+" mark.
    SetPen(dc, border_ == kColorDefault ? componentColor : border_, 0, 1);
    // The terminals lie 24 and 8 units above the bottom edge, with the plus sign 28 above it, over
    // the upper one.
    Line(r.x1, r.y2 - 3 * g, bodyX1, r.y2 - 3 * g);
    Line(r.x1, r.y2 - g, bodyX1, r.y2 - g);
    Line(r.x1 + g / 4, r.y2 - 3 * g - g / 2, r.x1 + 3 * g / 4, r.y2 - 3 * g - g / 2);
    Line(r.x1 + g / 2, r.y2 - 3 * g - 3 * g / 4, r.x1 + g / 2, r.y2 - 3 * g - g / 4);
}

// Draws the parts that show a state, in shape units through the placing helpers. The state comes
// from the item's attributes or from Display; without a matching item a resting picture is drawn.
void CShapePainter::DrawAnimated(const CShapeObject& object, const CShapeRect& r0)
{
    const CShapeRect r = r0.Normalized();
    const int x1 = r.x1, y1 = r.y1, x2 = r.x2, y2 = r.y2;
    const int w = x2 - x1, h = y2 - y1;
    const int g = 8;
    const int midY = (y1 + y2) / 2;
    // SetPen needs a real colour, so the default is resolved here for the types that draw lines
    // after changing the pen.
    const uint32_t lineColor = border_ == kColorDefault ? componentColor : border_;
    const std::string state = ItemAttr(kAttrState);
    switch (object.type) {
    case kShapeAnalogLedCircle:
    case kShapeAnalogLed: {
        // The colour of the part ("COLOR_REF"), red without one; lit without a run, and by its
        // current in a run or as the last run left it; dark in the background colour.
        const std::string colorText = ItemAttr(94);
        uint32_t lit = colorText.empty() ? 0x0000FF : ParseColor(colorText.c_str());
        if (dc.mapColors)
            lit = dc.MapColor(lit, false);
        if (ItemIs(kKindAnimatedAnalogLed) && !Display().lit)
            lit = backgroundColor;
        if (mode == kShapePaintNormal) {
            SetBrush(dc, lit);
            SetPen(dc, lit, 0, 1);
        } else {
            SetBrush(dc, kColorNone);
        }
        if (object.type == kShapeAnalogLedCircle) {
            Ellipse(x1, y1, x2, y2);
            break;
        }
        // The cap is an ellipse 2 * f + 1 high whose lower half the body covers. With a height of
        // 32, f is 4: the body runs from 4 below the top to 4 above the bottom, and the leads take
        // the rest.
        const int f = std::max(1, h / 8);
        const int bottom = y2 - f;
        Ellipse(x1, y1, x2, y1 + 2 * f + 1);
        const int domeMiddle = y1 + f;
        // The body is filled without a pen so that no line crosses the cap; its sides and base are
        // drawn separately.
        SetPen(dc, kColorNone, 0, 1);
        Rect(x1, domeMiddle, x2, bottom);
        SetPen(dc, mode == kShapePaintNormal ? lineColor : lineColor, 0, 1);
        Line(x1, domeMiddle, x1, bottom);
        Line(x1, bottom, x2, bottom);
        Line(x2, bottom, x2, domeMiddle);
        const int inset = w >= 3 * g ? g : 0;
        Line(x1 + inset, bottom, x1 + inset, y2);
        Line(x2 - inset, bottom, x2 - inset, y2);
        break;
    }
    case kShapeLed: {
        // A digital LED that a run left a state in shows the colour of that state.
        uint32_t color = object.fillColor == kColorDefault ? 0x00FF00 : object.fillColor;
        if (ItemIs(kKindDigitalLed))
            if (const CAnimatedDisplay shown = Display(); shown.source != CAnimSource::kRest)
                color = digitalColors[shown.digitalLevel & 7];
        SetPen(dc, kColorNone, 0, 1);
        SetBrush(dc, color);
        int ax, ay, bx, by;
        PlacePoint(x1, y1, &ax, &ay);
        PlacePoint(x2, y2, &bx, &by);
        dc.Painter()->drawRoundedRect(QRect(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx), std::max(ay, by))), 4, 4);
        break;
    }
    case kShapeSevenSegment: {
        SetPen(dc, kColorNone, 0, 1);
        SetBrush(dc, object.fillColor == kColorDefault ? 0 : object.fillColor);
        Rect(x1, y1, x2, y2);
        if (mode == kShapePaintOutline)
            break;
        const int t = std::max({std::abs(w) / 16, std::abs(h) / 16, 3});
        const int bx1 = x1 + t, by1 = y1 + t, bx2 = x2 - t, by2 = y2 - t;
        const int mid = (by1 + by2) / 2;
        const uint32_t red = dc.mapColors ? dc.MapColor(0x0000FF, false) : 0x0000FF;
        if (red == kColorNone)
            break;
        // All lit, unless a run lit them by their nodes (or left its segments in the record); an
        // unlit segment takes the fill.
        bool lit[7] = {true, true, true, true, true, true, true};
        if (ItemIs(kKindSevenSegment))
            if (const CAnimatedDisplay shown = Display(); shown.source != CAnimSource::kRest)
                std::copy(std::begin(shown.segments), std::end(shown.segments), std::begin(lit));
        // An unlit segment takes the fill in effect, then the object's own, then 0, the same
        // colour the background falls back to.
        const uint32_t unlit = fill_ != kColorDefault            ? fill_
                               : object.fillColor != kColorDefault ? object.fillColor
                                                                   : 0;
        // The order has to match that of shown.segments, and the ends go left to right or top to
        // bottom as Segment expects.
        const int ends[7][4] = {{bx1, by1, bx2, by1}, {bx2, by1, bx2, mid}, {bx2, mid, bx2, by2}, {bx1, by2, bx2, by2},
                                {bx1, mid, bx1, by2}, {bx1, by1, bx1, mid}, {bx1, mid, bx2, mid}};
        for (int segment = 0; segment < 7; ++segment) {
            SetBrush(dc, lit[segment] ? red : (dc.mapColors ? dc.MapColor(unlit, false) : unlit));
            Segment(ends[segment][0], ends[segment][1], ends[segment][2], ends[segment][3], t);
        }
        break;
    }
    case kShapeSpstSwitch: {
        const int left = x1 + w / 3, right = x2 - w / 3;
        // Anything but "Closed" on a matching item, a missing state included, draws the blade
        // open.
        if (ItemIs(137) && strcasecmp(state.c_str(), "Closed") == 0) {
            Line(x1, midY, x2, midY);
        } else {
            Line(x1, midY, left, midY);
            Line(right, midY, x2, midY);
            Line(left, midY, right, y1);
        }
        PinDot(left, midY);
        PinDot(right, midY);
        break;
    }
    case kShapeSpdtSwitch: {
        const int left = x1 + w / 3, right = x2 - w / 3;
        Line(x1, y1, left, y1);
        Line(x1, y2, left, y2);
        Line(right, midY, x2, midY);
        // Any state but "Up" puts the blade on the lower contact.
        if (ItemIs(138) && strcasecmp(state.c_str(), "Up") == 0)
            Line(left, y1, right, midY);
        else
            Line(right, midY, left, y2);
        PinDot(right, midY);
        PinDot(left, y2);
        PinDot(left, y1);
        break;
    }
    case kShapeDpstSwitch: {
        const int left = x1 + w / 3, right = x2 - w / 3;
        const bool closed = ItemIs(139) && strcasecmp(state.c_str(), "Closed") == 0;
        const int poles[2] = {y1 + h / 3, y2};
        // Each open blade ends a third of the height above its pole: for a height of 48 the poles
        // are at 16 and 48 and the tips at 0 and 32.
        const int tips[2] = {y1, y1 + 2 * h / 3};
        for (int i = 0; i < 2; ++i) {
            if (closed) {
                Line(x1, poles[i], x2, poles[i]);
            } else {
                Line(x1, poles[i], left, poles[i]);
                Line(right, poles[i], x2, poles[i]);
                Line(left, poles[i], right, tips[i]);
            }
            PinDot(left, poles[i]);
            PinDot(right, poles[i]);
        }
        break;
    }
    case kShapeSwitch: {
        const int left = x1 + w / 3, right = x2 - w / 3;
        // "STATE" 0 or 1, 1 when absent or other.
        const bool high = !(ItemIs(128) && state == "0");
        Line(x1, y1, left, y1);
        Line(x1, y2, left, y2);
        Line(right, midY, x2, midY);
        Line(left, high ? y1 : y2, right, midY);
        // A stroke by the upper contact and an oval by the lower one mark the states 1 and 0; the
        // blade goes to the upper one for 1.
        const int markX = x1 + w / 9;
        Line(markX, y1 - h / 9, markX, y1 - 2 * h / 9);
        SetBrush(dc, kColorNone);
        Ellipse(markX - w / 18, y2 - 2 * h / 9, markX + w / 18, y2 - h / 9);
        SetBrush(dc, lineColor);
        Ellipse(right - 3, midY - 3, right + 3, midY + 3);
        break;
    }
    case kShapeTrafficLight: {
        const int hx1 = x1 + w / 8;
        SetBrush(dc, object.fillColor == kColorDefault ? 0 : object.fillColor);
        Rect(hx1, y1, x2, y2);
        const int hw = x2 - hx1;
        // The lamp is the largest circle that leaves about a tenth at each side and in the four
        // gaps. A housing of 56 by 160 allows 46 across but 32 in height, so the lamps are 32 and
        // the gaps 16.
        const int lamp = std::min(hw - 2 * static_cast<int>(hw * 0.1), (h - 4 * static_cast<int>(h * 0.1)) / 3);
        const int gap = (h - 3 * lamp) / 4;
        const uint32_t colors[3] = {0x0000FF, 0x00FFFF, 0x00FF00};
        // Every lamp lit without a run; in a run (or after it) those at the turn-on voltage.
        const CAnimatedDisplay shown = ItemIs(kKindAnimatedTrafficLight) ? Display() : CAnimatedDisplay{};
        SetPen(dc, kColorNone, 0, 1);
        for (int i = 0; i < 3; ++i) {
            const int top = y1 + gap + i * (lamp + gap);
            const int left = hx1 + (hw - lamp) / 2;
            const bool on = shown.source == CAnimSource::kRest || shown.lamps[i] >= shown.threshold;
            const uint32_t color = on ? colors[i] : 0xC0C0C0;
            SetBrush(dc, dc.mapColors ? GreyColor(color) : color);
            Ellipse(left, top, left + lamp, top + lamp);
        }
        SetPen(dc, lineColor, 0, 1);
        for (int i = 0; i < 3; ++i)
            Line(x1, y1 + (2 * i + 1) * g, hx1, y1 + (2 * i + 1) * g);
        break;
    }
    case kShapeAnalogBar: {
        double low = 0, high = 20, value = 1;
        if (ItemIs(143)) {
            int error = 0;
            const double attrHigh = StrToValue(ItemAttr(64).c_str(), &error, nullptr, nullptr);
            if (!error)
                high = attrHigh;
            const double attrLow = StrToValue(ItemAttr(65).c_str(), &error, nullptr, nullptr);
            if (!error)
                low = attrLow;
        }
        if (ItemIs(kKindAnimatedAnalogBar)) {
            const CAnimatedDisplay shown = Display();
            if (shown.source != CAnimSource::kRest)
                value = shown.value;
        }
        // Avoids a division by 0 in the height of the bar below.
        if (high == low)
            high += 1;
        value = std::clamp(value, std::min(low, high), std::max(low, high));
        const int column = w < 2 * g ? (x1 + x2) / 2 : x1 + g;
        SetBrush(dc, mode == kShapePaintWhite ? kColorNone : backgroundColor);
        Rect(column, y1, x2, y2);
        // The filled part grows from the bottom: for a height of 100, limits 0 and 20 and value 1
        // it is 5 high. max keeps it from rising past the frame.
        const int top = std::max(y1, y2 - static_cast<int>((y2 - y1) / (high - low) * (value - low)));
        SetBrush(dc, object.fillColor == kColorDefault ? 0x0000FF : object.fillColor);
        Rect(column, top, x2, y2);
        char number[40];
        std::snprintf(number, sizeof number, " %g", high);
        Label(number, x2, y1, false, false);
        std::snprintf(number, sizeof number, " %g", low);
        Label(number, x2, y2 - 12, false, false);
        Line(x1, y2 - 3 * g, column, y2 - 3 * g);
        Line(x1, y2 - g, column, y2 - g);
        break;
    }
    case kShapeMeter:
        DrawMeter(object, r);
        break;
    case kShapeRelay: {
        const int a = g;
        const int c = x2 - a - x1;
        SetBrush(dc, kColorNone);
        // The core takes the middle fifth of the width left of the blade's margin: 80 units give a
        // core 16 wide.
        const int coreX1 = x1 + static_cast<int>(0.4 * c), coreX2 = (x2 - a) - static_cast<int>(0.4 * c);
        Rect(coreX1, y1 + a / 2, coreX2, y2 - a / 2);
        Line(x1, y1 + a, coreX1, y1 + a);
        Line(x1, y2 - a, coreX1, y2 - a);
        const int s = y2 - y1 - 2 * a;
        // Up to three slanted strokes stand for the winding, starting 0.4 * s apart and falling by
        // 0.2 * s. The test stops one that would start at or below the lower lead.
        for (int step = 0; step < 3 && y1 + a + static_cast<int>(step * 0.4 * s) < y2 - a; ++step) {
            const int top = y1 + a + static_cast<int>(step * 0.4 * s);
            Line(coreX1, top, coreX2, top + static_cast<int>(0.2 * s));
        }
        const int cx = x2 - a;
        const int upper = y1 + a + s / 3;
        const int lower = y2 - a - s / 3;
        Line(cx, y1 + a, cx, upper);
        Line(cx, y2 - a, cx, lower);
        PinDot(cx, upper);
        PinDot(cx, lower);
        // Energised the blade joins the contacts; at rest it stands off to the right.
        if (ItemIs(kKindAnimatedRelay) && Display().energised)
            Line(cx, upper, cx, lower);
        else
            Line(cx, upper, x2, lower);
        break;
    }
    case kShapeMotor: {
        // Both circles have this diameter, five sixths of the smaller side after 8 units are kept
        // for the leads: 72 by 68 gives 50.
        const int c = 5 * std::min(w, h - g) / 6;
        const int d = c / 2;
        SetBrush(dc, kColorNone);
        Ellipse(x1, y1, x1 + c, y1 + c);
        const int rx1 = x2 - c, ry1 = y2 - g - c;
        SetBrush(dc, mode == kShapePaintWhite ? kColorNone : backgroundColor);
        // Drawn second and filled with the background, so the front circle covers the part of the
        // rear one behind it.
        Ellipse(rx1, ry1, x2, y2 - g);
        Line(x1 + d, y1, rx1 + d, ry1);
        Line(x1 + d, y1 + c, rx1 + d, y2 - g);
        Line(x1, y2, x1 + d + 3, y2);
        Line(x1 + d + 3, y2, x1 + d + 3, y1 + c);
        Line(x1, y2 - g, x1 + d - 3, y2 - g);
        Line(x1 + d - 3, y2 - g, x1 + d - 3, y1 + c);
        Line(rx1 + d, ry1, rx1 + d, y1);
        Line(rx1 + d, y1, x2, y1);
        // The shaft at its angle (0 pointing right, counter-clockwise).
        const double angle = ItemIs(kKindAnimatedDcMotor) ? Display().angle * kPi / 180.0 : 0.0;
        const int reach = d - 2;
        // The sine is subtracted because y grows downwards: 90 degrees points up before the part's
        // own turn. The shaft ends 2 units inside the circle's radius.
        Line(rx1 + d, ry1 + d, rx1 + d + static_cast<int>(std::lround(reach * std::cos(angle))),
             ry1 + d - static_cast<int>(std::lround(reach * std::sin(angle))));
        break;
    }
    default:
        break;
    }
}

// Does nothing for a null or empty shape, for the automatic macro shape or without a painter. The
// pen and brush set here are the ones an object with default colours on a live page ends up using.
void PaintComponentShape(CShapePainter& painter, const CShapeDef* shape, int orientation, int x, int y, bool selected)
{
    if (!shape || shape->objects.empty() || shape->name == kShapeAutoMacroName || !painter.dc.Painter())
        return;
    // The owner's pen and brush: what objects of the default colour draw with on a page.
    CObjectTools tools(painter.dc);
    const uint32_t color = selected ? painter.selectedColor : painter.componentColor;
    const uint32_t deviceColor = painter.dc.mapColors ? painter.dc.MapColor(color, true) : color;
    painter.dc.SelectPen(CColorPen(deviceColor).Pen());
    painter.dc.SelectBrush(CColorBrush(deviceColor).Brush());
    // The component's highlight stands for every object of its shape.
    painter.PaintObjectRange(shape->objects, 0, -1, orientation, x, y,
                             kPaintComponent | (selected ? kPaintHighlightAll : 0), true, 0);
}

// Makes item and itemKind available to the animated parts during the painting and puts the old
// ones back after it. A missing shape is reported and gives false, but whatever shape was found in
// its place is still painted.
bool PaintComponentOfDefinition(CShapePainter& painter, const CCompDef* definition, int orientation, int x, int y,
                                bool selected, const CCirObject* item, int alias)
{
    bool missing = false;
    const CShapeDef* shape = ShapeOfComponent(definition, alias, &missing);
    if (missing)
        ReportMissingShapeOnce(definition->name, definition->GetShapeName());
    const CCirObject* keepItem = painter.item;
    const int keepKind = painter.itemKind;
    painter.item = item;
    painter.itemKind = definition ? definition->compKind : 0;
    PaintComponentShape(painter, shape, orientation, x, y, selected);
    painter.item = keepItem;
    painter.itemKind = keepKind;
    return !missing;
}

// Stretches the shape's extent over the given box, with a separate zoom for each axis, and fills
// the texts from values. False means that there was no shape, no object or no painter.
bool PaintTitleBlock(CShapePainter& painter, const CShapeDef* shape,
                     const std::vector<std::pair<std::string, std::string>>& values, int x1, int y1, int x2, int y2)
{
    if (!shape || shape->objects.empty() || !painter.dc.Painter())
        return false;
    const CShapeRect box = CShapeRect{x1, y1, x2, y2}.Normalized();
    const double keepX = painter.zoomX;
    const double keepY = painter.zoomY;
    if (box.Width() > 0 && box.Height() > 0) {
        // An extent of 200 by 100 in a box of 400 by 100 gives zooms 2 and 1. max avoids dividing
        // by 0 for an extent without width.
        painter.zoomX = static_cast<double>(box.Width()) / std::max(1, shape->extent.Width());
        painter.zoomY = static_cast<double>(box.Height()) / std::max(1, shape->extent.Height());
    } else {
        painter.zoomX = painter.zoomY = 1.0;
    }
    QPainter* qp = painter.dc.Painter();
    qp->save();
    // The scaled corner of the extent has to land on the corner of the box: with extent.x1 10,
    // zoom 2 and box.x1 100 the shift is 80, and 10 * 2 + 80 is 100 again.
    qp->translate(box.x1 - ScaleByZoom(shape->extent.x1, painter.zoomX), box.y1 - ScaleByZoom(shape->extent.y1, painter.zoomY));
    const auto* keepValues = painter.titleBlockValues;
    // The painter keeps a pointer to the caller's list, so the old one is put back before
    // returning.
    painter.titleBlockValues = &values;
    painter.PaintShape(*shape, 0, 0, 0, kPaintDraw | kPaintTitleBlock);
    painter.titleBlockValues = keepValues;
    qp->restore();
    painter.zoomX = keepX;
    painter.zoomY = keepY;
    return true;
}
