/*
 * Turns and mirrors drawing objects, finds what lies under a point or inside a box, runs a
 * rubber-band drag and picks a meter's range. TransformShapeObjects moves each chosen object's
 * centre about a shared pivot, then TransformShapeObject rebuilds its rectangle and type data
 * around the new centre. The hit test works in zoomed coordinates, the transforms and the box
 * selection in shape units. CShapeTracker is driven by messages, normally a start, several moves
 * and an end: drag holds the fixed corner first and the moving corner second, and WriteBack
 * carries it into target.
 */
#include "components/shape_geometry.h"

#include "support/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <string>

namespace shapegeom_detail {

CShapePoint Centre(const CShapeRect& rect)
{
    return {(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
}

CShapePoint TurnAbout(const CShapePoint& point, const CShapePoint& oldCentre, int orientation, int centreX, int centreY)
{
    return ShapeTransformPoint(orientation, point.x - oldCentre.x, point.y - oldCentre.y, centreX, centreY);
}

int NearestMultiple(int value, int step)
{
    const int sign = value < 0 ? -1 : 1;
    // Halves go away from zero: with step 24, 11 gives 0, 12 gives 24 and -12 gives -24. The step
    // must not be 0.
    return sign * ((std::abs(value) + step / 2) / step * step);
}

// The code of the rectangle handle (corners and edge middles) within tolerance of the point; 0 none.
int RectHandleAt(const CShapeRect& r, int x, int y, int tolerance, bool endsOnly)
{
    struct Handle {
        int x, y, code;
    };
    const int mx = (r.x1 + r.x2) / 2;
    const int my = (r.y1 + r.y2) / 2;
    // The order matters. The first two entries are a line's end points, which endsOnly relies on,
    // and corners precede edge middles, so a corner wins where they overlap on a small rectangle.
    // For a line the codes name its first and second point, whichever way it runs.
    const Handle handles[] = {
        {r.x1, r.y1, kHandleLeft | kHandleTop},     {r.x2, r.y2, kHandleRight | kHandleBottom},
        {r.x2, r.y1, kHandleRight | kHandleTop},    {r.x1, r.y2, kHandleLeft | kHandleBottom},
        {mx, r.y1, kHandleTop},                     {mx, r.y2, kHandleBottom},
        {r.x1, my, kHandleLeft},                    {r.x2, my, kHandleRight},
    };
    const int count = endsOnly ? 2 : 8;
    for (int i = 0; i < count; ++i)
        if (std::abs(x - handles[i].x) <= tolerance && std::abs(y - handles[i].y) <= tolerance)
            return handles[i].code;
    return 0;
}

CShapeRect Scaled(const CShapeRect& r, double zoomX, double zoomY)
{
    return {ScaleByZoom(r.x1, zoomX), ScaleByZoom(r.y1, zoomY), ScaleByZoom(r.x2, zoomX), ScaleByZoom(r.y2, zoomY)};
}

} // namespace shapegeom_detail

using namespace shapegeom_detail;

CShapePoint RotateCentre(const CShapeRect& rect, int orientation, int pivotX, int pivotY)
{
    const CShapePoint centre = Centre(rect);
    if ((orientation & 7) == 0)
        return centre;
    // The offset from the pivot is turned and the pivot added back: centre (20, 10) about (40, 40)
    // with orientation 1 goes from offset (-20, -30) to (30, -20), hence to (70, 20).
    const CShapePoint turned = ShapeTransformPoint(orientation, centre.x - pivotX, centre.y - pivotY, pivotX, pivotY);
    // Mirrors keep the coordinate they do not change (orientations 4 and 6 keep x and y).
    if ((orientation & 7) == 4)
        return {centre.x, turned.y};
    if ((orientation & 7) == 6)
        return {turned.x, centre.y};
    return turned;
}

CShapeRect CenterRect(const CShapeRect& rect, int orientation, int centreX, int centreY)
{
    int width = std::abs(rect.x2 - rect.x1);
    int height = std::abs(rect.y2 - rect.y1);
    if (orientation & 1)
        std::swap(width, height);
    // Half units are cut toward zero: width 5 about 10 gives 7 to 12. The far side is built from
    // the near one, so the size is kept exactly and the result is normalised.
    const int x1 = static_cast<int>(centreX - width / 2.0);
    const int y1 = static_cast<int>(centreY - height / 2.0);
    return {x1, y1, x1 + width, y1 + height};
}

CShapePoint MapPoint(const CShapePoint& p, const CShapeRect& N, const CShapeRect& O, int orientation)
{
    // Points are tied to the sides of the old rectangle O and the new one N, so rounding of the
    // centre cannot push them out of step with the turned bounds. With O (0, 0, 10, 4), N (3, -3,
    // 7, 7) and orientation 1, the corner (0, 0) lands on (7, -3) and (10, 4) on (3, 7).
    // Orientation 0 returns p even if N lies elsewhere.
    switch (orientation & 7) {
    case 1: return {N.x2 + O.y1 - p.y, p.x + N.y2 - O.x2};
    case 2: return {O.x2 + N.x1 - p.x, N.y2 + O.y1 - p.y};
    case 3: return {N.x1 + p.y - O.y1, N.y1 + O.x2 - p.x};
    case 4: return {p.x, N.y2 + O.y1 - p.y};
    case 5: return {O.y2 + N.x1 - p.y, N.y2 + O.x1 - p.x};
    case 6: return {O.x2 + N.x1 - p.x, p.y};
    case 7: return {N.x1 + p.y - O.y1, p.x + N.y1 - O.x1};
    default: return p;
    }
}

void ReorderBlockPins(std::vector<CBlockPin>& pins, int orientation, bool horizontal)
{
    // Restores the order LayoutBlockPins uses, first row then second, each in rising position. For
    // a b c | d e f, exchanging rows gives d e f | a b c, reversing rows c b a | f e d, and the
    // full reversal f e d | c b a. horizontal describes the block after the transform.
    const size_t perRow = pins.size() / 2;
    auto exchangeRows = [&] {
        for (size_t i = 0; i < perRow; ++i)
            std::swap(pins[i], pins[perRow + i]);
    };
    auto reverseRows = [&] {
        std::reverse(pins.begin(), pins.begin() + static_cast<long>(perRow));
        std::reverse(pins.begin() + static_cast<long>(perRow), pins.begin() + static_cast<long>(2 * perRow));
    };
    switch (orientation & 7) {
    case 2: case 5: std::reverse(pins.begin(), pins.begin() + static_cast<long>(2 * perRow)); break;
    case 3: case 4: horizontal ? exchangeRows() : reverseRows(); break;
    case 1: case 6: horizontal ? reverseRows() : exchangeRows(); break;
    default: break;
    }
}

void TransformShapeObject(CShapeObject& object, int orientation, int centreX, int centreY, int pivotX, int pivotY)
{
    (void)pivotX;
    (void)pivotY;
    const CShapeRect old = object.rect;
    const CShapePoint oldCentre = Centre(old);
    // A plain colour has no direction, so only a pattern fill, or an object already rotated, takes
    // up the turn.
    if (object.pictureRotation || (object.fillColor & kFillPatternFlag))
        object.pictureRotation = static_cast<uint8_t>(ComposeOrientation(orientation, object.pictureRotation));
    switch (object.type) {
    case kShapeLine:
    case kShapeCurrent: {
        // Both ends are turned separately and left unsorted, because a line's begin and end
        // differ; CenterRect would lose its direction.
        const CShapePoint a = TurnAbout({old.x1, old.y1}, oldCentre, orientation, centreX, centreY);
        const CShapePoint b = TurnAbout({old.x2, old.y2}, oldCentre, orientation, centreX, centreY);
        object.rect = {a.x, a.y, b.x, b.y};
        break;
    }
    case kShapeArc:
        object.rect = CenterRect(old, orientation, centreX, centreY).Normalized();
        object.arcStart = TurnAbout(object.arcStart, oldCentre, orientation, centreX, centreY);
        object.arcEnd = TurnAbout(object.arcEnd, oldCentre, orientation, centreX, centreY);
        break;
    case kShapePolyClosed:
    case kShapePolyOpen:
        object.rect = CenterRect(old, orientation, centreX, centreY);
        for (CShapePoint& point : object.points)
            point = MapPoint(point, object.rect, old, orientation);
        break;
    case kShapeBlock: {
        object.rect = CenterRect(old, orientation, centreX, centreY);
        for (CBlockPin& pin : object.pins) {
            const CShapePoint moved = MapPoint({pin.x, pin.y}, object.rect, old, orientation);
            pin.x = moved.x;
            pin.y = moved.y;
        }
        // Uses the new rectangle and the same strict comparison as GetBlockPinRows, so a square
        // counts as vertical in both places.
        ReorderBlockPins(object.pins, orientation, object.rect.Height() < object.rect.Width());
        break;
    }
    case kShapeRoot:
        object.rect = CenterRect(old, orientation, centreX, centreY);
        object.rootPlace = MapPoint(object.rootPlace, object.rect, old, orientation);
        break;
    default:
        object.rect = CenterRect(old, orientation, centreX, centreY);
        break;
    }
}

void TransformShapeObjects(CShapeDef& shape, int orientation, int flags, int pivotX, int pivotY)
{
    for (CShapeObject& object : shape.objects) {
        if (!(flags & 1) && !object.Selected())
            continue;
        // Bit 0 of flags takes all objects instead of the selected ones; bit 1 also turns the
        // stored orientation of roots and texts.
        if (flags & 2) {
            if (object.type == kShapeRoot)
                object.rootOrientation = static_cast<int16_t>(ComposeOrientation(orientation, object.rootOrientation));
            else if (object.type == kShapeText)
                object.textOrientation = static_cast<int16_t>(ComposeOrientation(orientation, object.textOrientation));
        }
        const CShapePoint centre = RotateCentre(object.rect, orientation, pivotX, pivotY);
        TransformShapeObject(object, orientation, centre.x, centre.y, pivotX, pivotY);
    }
    shape.extentDirty = 1;
}

CShapeHit ShapeEditHitTest(const CShapeDef& shape, int x, int y, double zoomX, double zoomY, int currentObject)
{
    // The tolerance is 2 at zoom 1 and 3 from zoom 1.5 upward; the current object gets 2 more, so
    // its handles are easier to catch.
    const int baseSize = std::clamp(static_cast<int>(2 * zoomX), 2, 3);
    // Runs from the last object to the first, so of overlapping objects the later one is found.
    for (int index = shape.ObjectCount() - 1; index >= 0; --index) {
        const CShapeObject& object = shape.objects[static_cast<size_t>(index)];
        const int v = baseSize + (index == currentObject ? 2 : 0);
        const CShapeRect hit = Scaled(object.GetHitRect(), zoomX, zoomY);
        CShapeHit result{index, 0, v};
        switch (object.type) {
        case kShapeRoot:
        case kShapeText:
            if (hit.Contains(x, y))
                return result;
            break;
        case kShapeLine:
        case kShapeCurrent: {
            const CShapeRect line = Scaled(object.rect, zoomX, zoomY);
            // End handles are tried before the hit rectangle, since their tolerance reaches beyond
            // it. They need the unsorted rect to tell the two ends apart.
            if (object.Selected())
                if (const int handle = RectHandleAt(line, x, y, v, true)) {
                    result.handle = handle;
                    return result;
                }
            if (!hit.Contains(x, y))
                break;
            const int dx = line.x2 - line.x1;
            const int dy = line.y2 - line.y1;
            // The hit rectangle of a slanted line is mostly empty, so the point must lie within 2
            // of the line vertically. On (0, 0) to (100, 50), point (40, 25) misses, as the line
            // passes at 20. A line under 6 in either direction is hit anywhere in its rectangle.
            if (object.type == kShapeLine && dx != 0 && std::abs(dx) >= 6 && std::abs(dy) >= 6) {
                const double lineY = line.y1 + static_cast<double>(dy) * (x - line.x1) / dx;
                if (std::fabs(lineY - y) > 2)
                    break;
            }
            return result;
        }
        default: {
            if (object.Selected() && object.type == kShapeArc) {
                const int sx = ScaleByZoom(object.arcStart.x, zoomX), sy = ScaleByZoom(object.arcStart.y, zoomY);
                const int ex = ScaleByZoom(object.arcEnd.x, zoomX), ey = ScaleByZoom(object.arcEnd.y, zoomY);
                if (std::abs(x - sx) <= v && std::abs(y - sy) <= v) {
                    result.handle = kHandleArcStart;
                    return result;
                }
                if (std::abs(x - ex) <= v && std::abs(y - ey) <= v) {
                    result.handle = kHandleArcEnd;
                    return result;
                }
            }
            if (object.Selected())
                if (const int handle = RectHandleAt(hit, x, y, v, false)) {
                    result.handle = handle;
                    return result;
                }
            CShapeRect inside = hit;
            inside.x2 += 1;
            inside.y2 += 1;
            if (inside.Contains(x, y))
                return result;
            break;
        }
        }
    }
    return {};
}

int ShapeEditSelectInBox(CShapeDef& shape, CShapeRect* box, bool toggle)
{
    const CShapeRect area = box->Normalized();
    int count = 0;
    CShapeRect united;
    for (CShapeObject& object : shape.objects) {
        const CShapeRect hit = object.GetHitRect();
        if (!hit.Meets(area))
            continue;
        // Objects toggled off still count and still enlarge the returned box, so it covers
        // everything whose selection changed. If nothing is met, box stays as given.
        if (toggle)
            object.flags = static_cast<uint16_t>(object.flags ^ kShapeObjectSelected);
        else
            object.flags = static_cast<uint16_t>(object.flags | kShapeObjectSelected);
        united = count == 0 ? hit : united.United(hit);
        ++count;
    }
    if (count) {
        united.Inflate(2, 2);
        united.x2 += 2;
        united.y2 += 2;
        *box = united;
    }
    return count;
}

CShapePoint SnapDraggedCorner(int type, int anchorX, int anchorY, int x, int y)
{
    int heightStep = 0;
    int minHeight = 0;
    switch (type) {
    case kShapeRelay: heightStep = 8; minHeight = 40; break;
    case kShapeAnalogBar: heightStep = 8; minHeight = 32; break;
    case kShapeMeter: case kShapeTrafficLight: heightStep = 8; minHeight = 48; break;
    case kShapeDpstSwitch: heightStep = 24; break;
    case kShapeMotor: case kShapeSpdtSwitch: case kShapeSpstSwitch: case kShapeSwitch: heightStep = 16; break;
    case kShapeAnalogLed: break;
    default: return {x, y};
    }
    if (heightStep) {
        // A relay anchored at 100 and dragged to 113 has 13 rounded to 16, then raised to the
        // minimum of 40, so y becomes 140. A height that rounds to 0 counts as downward, even when
        // the drag went slightly up.
        int height = NearestMultiple(y - anchorY, heightStep);
        if (std::abs(height) < minHeight)
            height = height < 0 ? -minHeight : minHeight;
        y = anchorY + height;
    }
    if (type == kShapeRelay || type == kShapeMeter) {
        const int minWidth = type == kShapeRelay ? 16 : 32;
        int width = NearestMultiple(x - anchorX, 8);
        if (std::abs(width) < minWidth)
            width = width < 0 ? -minWidth : minWidth;
        x = anchorX + width;
    } else {
        // Unlike the relay's and meter's width, x goes to the absolute grid of 8, not to a
        // distance from the anchor.
        x = NearestMultiple(x, 8);
    }
    return {x, y};
}

void CShapeTracker::Draw()
{
    if (canvas)
        canvas->DrawBand(*this);
}

void CShapeTracker::WriteBack()
{
    // The moving corner is always in drag.x2 and drag.y2, whichever edge was taken, so each
    // flagged edge reads from there and the others keep their value.
    if ((flags & kTrackResize) && !(flags & (kTrackArcStart | kTrackArcEnd))) {
        if (flags & kTrackLeftEdge)
            target.x1 = drag.x2;
        if (flags & kTrackRightEdge)
            target.x2 = drag.x2;
        if (flags & kTrackTopEdge)
            target.y1 = drag.y2;
        if (flags & kTrackBottomEdge)
            target.y2 = drag.y2;
    } else {
        target = drag;
    }
}

int CShapeTracker::Message(int code, CTrackerArgument* argument)
{
    switch (code) {
    case kTrackStart:
        flags = argument->flags;
        target = argument->rect;
        savedTarget = argument->rect;
        // Clears the edited object, so kTrackSetObject has to follow the start message; type, by
        // contrast, is read on the next line and must be set before.
        edited = nullptr;
        kind = (flags & (kTrackResize | kTrackFromTarget)) || type != 0 ? kTrackPreview : kTrackBox;
        if (!(flags & (kTrackArcStart | kTrackArcEnd))) {
            // Brings the moving edge into x2 or y2. Dragging the left edge of 10 to 50 starts as
            // x1 = 50, x2 = 10; a move to 20 then writes back target.x1 = 20.
            drag = target;
            if (flags & kTrackLeftEdge)
                std::swap(drag.x1, drag.x2);
            if (flags & kTrackTopEdge)
                std::swap(drag.y1, drag.y2);
        }
        return 1;
    case kTrackMove: {
        int x = argument->x;
        int y = argument->y;
        if (constrain && !ctrlHeld && type == kShapeLine) {
            if (std::abs(y - drag.y1) < std::abs(x - drag.x1))
                y = drag.y1;
            else
                x = drag.x1;
        }
        x = std::clamp(x, -64, maxX);
        y = std::clamp(y, -64, maxY);
        const CShapePoint snapped = SnapDraggedCorner(type, drag.x1, drag.y1, x, y);
        x = snapped.x;
        y = snapped.y;
        if (drawn)
            Draw();
        if (type != kShapeMotor) {
            if (flags & kTrackArcStart) {
                arcStart = {x, y};
            } else if (flags & kTrackArcEnd) {
                arcEnd = {x, y};
            } else {
                const bool line = type == kShapeLine || type == kShapeCurrent;
                // While resizing, only the axes of the grabbed handle follow, and a move onto the
                // opposite edge is ignored, so the shape cannot collapse. Lines and newly drawn
                // shapes follow in both axes.
                if (((flags & (kTrackLeftEdge | kTrackRightEdge)) && x != drag.x1) || line || !(flags & kTrackResize))
                    drag.x2 = x;
                if (((flags & (kTrackTopEdge | kTrackBottomEdge)) && y != drag.y1) || line || !(flags & kTrackResize))
                    drag.y2 = y;
            }
        }
        Draw();
        drawn = true;
        return 1;
    }
    case kTrackEnd: {
        if (drawn) {
            Draw();
            drawn = false;
        }
        WriteBack();
        if (flags & kTrackNormalize)
            target = target.Normalized();
        argument->rect = target;
        if (type == kShapeArc && edited) {
            edited->arcStart = arcStart;
            edited->arcEnd = arcEnd;
        }
        // The new rectangle leaves through argument while target returns to its starting value.
        if ((flags & kTrackResize) && (type == kShapePolyClosed || type == kShapePolyOpen))
            target = savedTarget;
        return argument->rect.x1 == argument->rect.x2 && argument->rect.y1 == argument->rect.y2 ? 0 : 1;
    }
    case kTrackSwapArcEnds:
        if (drawn)
            Draw();
        std::swap(arcStart, arcEnd);
        // The flag changes sides with the points, so the drag keeps hold of the same point under
        // its new role.
        if ((flags & kTrackArcStart) != (flags & kTrackArcEnd))
            flags ^= kTrackArcStart | kTrackArcEnd;
        if (drawn)
            Draw();
        return 1;
    case kTrackDraw:
        if (drawn) {
            WriteBack();
            Draw();
        }
        return 1;
    case kTrackWriteBack:
        WriteBack();
        return 1;
    case kTrackSetType:
        type = argument->type;
        return 1;
    case kTrackGetArcStart:
        argument->point = arcStart;
        return 1;
    case kTrackGetArcEnd:
        argument->point = arcEnd;
        return 1;
    case kTrackSetCanvas:
        canvas = argument->canvas;
        return 1;
    case kTrackSetObject:
        edited = argument->object;
        if (edited && edited->type == kShapeArc) {
            arcStart = edited->arcStart;
            arcEnd = edited->arcEnd;
        }
        return 1;
    case kTrackMoveCorner:
        drag.x2 += argument->x;
        drag.y2 += argument->y;
        return 1;
    default:
        return 1;
    }
}

CMeterRange MeterAutoscale(double value)
{
    char text[64];
    // The decimal exponent is read from the printed form: 37.5 prints as 3.750000E+01, so the
    // range is 0 to 100, and -0.02 gives -0.1 to 0. Zero gives 0 to 10. Infinity and NaN print
    // without an E and count as exponent 0.
    std::snprintf(text, sizeof text, "%E", std::fabs(value));
    const char* exponent = std::strchr(text, 'E');
    const int e = exponent ? std::atoi(exponent + 1) : 0;
    const double top = std::pow(10.0, e + 1);
    CMeterRange range;
    if (value < 0) {
        range.low = -top;
        range.high = 0;
    } else {
        range.low = 0;
        range.high = top;
    }
    double multiplier = 1;
    const char* suffix = EngScale(value, 0, 3, multiplier);
    range.scale = suffix ? suffix : "";
    return range;
}

std::string MeterUnitText(const std::string& scale, bool amps)
{
    std::string unit = scale;
    // Drops a lone leading 1 but not the start of a longer number: "1m" gives "mV", "1" gives "V"
    // and "10m" stays "10mV".
    if (!unit.empty() && unit[0] == '1' && (unit.size() == 1 || !std::isdigit(static_cast<unsigned char>(unit[1]))))
        unit.erase(0, 1);
    return unit + (amps ? "A" : "V");
}
