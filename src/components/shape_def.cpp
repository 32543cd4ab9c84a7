/*
 * Looks up object types, composes and applies the eight orientations, and edits drawing objects
 * and the lists that hold them. An object keeps its bounds in rect and its finer geometry in
 * points, pins, arc ends or a root placement, so moving or resizing one has to consider both.
 * ComputeExtent caches a shape's bounds behind extentDirty. Adding objects, clearing the list and
 * copying a shape set that flag, but Move and SetRect on an object do not, so their caller has to.
 */
#include "components/shape_def.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

// Rows with code 0 are commands that stand for no stored type, and both lookups pass them by;
// "Root" is one, so ShapeTypeName(kShapeRoot) gives "". A new row needs kShapeObjectTypeCount
// raised with it, or the array does not compile.
const ShapeObjectTypeRow ShapeObjectTypeTable[kShapeObjectTypeCount] = {
    {17561, 0, ""},
    {17602, 0, ""},
    {17570, kShapeRectangle, "Rectangle"},
    {17571, kShapeDiamond, "Diamond"},
    {17569, kShapeEllipse, "Ellipse"},
    {17572, kShapeArc, "Arc"},
    {17603, kShapeBlock, "Block"},
    {17568, kShapeLine, "Line"},
    {17588, kShapePolyClosed, "POLY CLOSED"},
    {17600, kShapePolyOpen, "POLY OPEN"},
    {17601, 0, "Root"},
    {17604, kShapeText, "Text"},
    {17605, kShapeSevenSegment, "Seven Segment"},
    {17606, kShapeLed, "Led"},
    {17607, kShapeSwitch, "Switch"},
    {17608, kShapeSpstSwitch, "Animated SPST Switch"},
    {17609, kShapeSpdtSwitch, "Animated SPDT Switch"},
    {17610, kShapeDpstSwitch, "Animated DPST Switch"},
    {17611, kShapeTrafficLight, "Animated Traffic Light"},
    {17612, kShapeMeter, "Animated Meter"},
    {17613, kShapeAnalogBar, "Animated Analog Bar"},
    {17614, kShapeRelay, "Animated Relay"},
    {17615, kShapeAnalogLed, "Animated Analog Led"},
    {17617, kShapeMotor, "Animated Motor"},
    {17618, kShapeCurrent, "Current"},
    {17616, kShapeAnalogLedCircle, "Animated Analog Led Circle"},
    {17587, kShapePicture, "Picture"},
};

const char* ShapeTypeName(int code)
{
    if (code == 0)
        return "";
    for (const ShapeObjectTypeRow& row : ShapeObjectTypeTable)
        if (row.code == code)
            return row.name;
    return "";
}

int ShapeTypeCode(const char* name)
{
    if (!name)
        return 0;
    for (const ShapeObjectTypeRow& row : ShapeObjectTypeTable)
        if (row.code != 0 && strcasecmp(row.name, name) == 0)
            return row.code;
    return 0;
}

bool IsSimpleShapeType(int code)
{
    // The codes are negative, so the ranges run from -36 up to -22 and from -3 up to -1. Arc,
    // block, text, the two polygons and the root fall outside them.
    return (code >= kShapePicture && code <= kShapeSevenSegment) || code == kShapeDiamond ||
           (code >= kShapeEllipse && code <= kShapeLine);
}

bool IsOldFillShapeType(int code)
{
    return code == kShapePolyClosed || code == kShapeDiamond || code == kShapeEllipse || code == kShapeRectangle;
}

bool IsFillColorShapeType(int code)
{
    switch (code) {
    case kShapeRoot: case kShapePicture: case kShapeAnalogBar: case kShapeMeter: case kShapeTrafficLight:
    case kShapeCurrent: case kShapeSwitch: case kShapeSevenSegment: case kShapePolyClosed: case kShapeDiamond:
    case kShapeBlock: case kShapeEllipse: case kShapeRectangle:
        return true;
    default:
        return false;
    }
}

bool IsAnimatedShapeType(int code)
{
    return code >= kShapeAnalogLedCircle && code <= kShapeSevenSegment && code != kShapeCurrent;
}

// ---- orientations ----

const int OrientationCompositionTable[8][8] = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 0, 7, 4, 5, 6}, {2, 3, 0, 1, 6, 7, 4, 5}, {3, 0, 1, 2, 5, 6, 7, 4},
    {4, 5, 6, 7, 0, 1, 2, 3}, {5, 6, 7, 4, 3, 0, 1, 2}, {6, 7, 4, 5, 2, 3, 0, 1}, {7, 4, 5, 6, 1, 2, 3, 0},
};

int ComposeOrientation(int outer, int inner)
{
    // Masking with 7 keeps the index inside the table for any int. Order matters: (1, 4) mirrors
    // first and then turns, giving 7, while (4, 1) turns first and then mirrors, giving 5.
    return OrientationCompositionTable[outer & 7][inner & 7];
}

CShapeRect CShapeRect::Normalized() const
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

CShapeRect CShapeRect::United(const CShapeRect& other) const
{
    // Low sides come from x1 and y1 and high sides from x2 and y2 without sorting, so a reversed
    // rectangle would lose part of its area.
    return {std::min(x1, other.x1), std::min(y1, other.y1), std::max(x2, other.x2), std::max(y2, other.y2)};
}

bool CShapeRect::Meets(const CShapeRect& other) const
{
    return x1 <= other.x2 && other.x1 <= x2 && y1 <= other.y2 && other.y1 <= y2;
}

CShapePoint ShapeTransformPoint(int orientation, int x, int y, int dx, int dy)
{
    int u = x;
    int v = y;
    switch (orientation & 3) {
    case 1: u = -y; v = x; break;
    case 2: u = -x; v = -y; break;
    case 3: u = y; v = -x; break;
    default: break;
    }
    // The mirror follows the turn, and the offset follows both, so (dx, dy) is not turned itself.
    // Orientation 5 takes (3, 1) to (-1, 3) and then to (-1, -3).
    if (orientation & 4)
        v = -v;
    return {u + dx, v + dy};
}

CShapeRect ShapeTransformRect(const CShapeRect& rect, int orientation, int dx, int dy)
{
    const CShapePoint a = ShapeTransformPoint(orientation, rect.x1, rect.y1, dx, dy);
    const CShapePoint b = ShapeTransformPoint(orientation, rect.x2, rect.y2, dx, dy);
    return {a.x, a.y, b.x, b.y};
}

int ScaleByZoom(int value, double zoom)
{
    return static_cast<int>(std::lround(value * zoom));
}

CShapeRect ShapeTransformRectEx(const CShapeRect& rect, int dx, int dy, int orientation, bool scale, double zoomX,
                                double zoomY, bool extend)
{
    CShapeRect result = ShapeTransformRect(rect, orientation, dx, dy);
    if (scale) {
        result.x1 = ScaleByZoom(result.x1, zoomX);
        result.x2 = ScaleByZoom(result.x2, zoomX);
        result.y1 = ScaleByZoom(result.y1, zoomY);
        result.y2 = ScaleByZoom(result.y2, zoomY);
    }
    // Added after scaling, so the extra unit stays one at any zoom. When both coordinates are
    // equal the second takes it: 5 to 5 becomes 5 to 6.
    if (extend) {
        (result.x1 > result.x2 ? result.x1 : result.x2) += 1;
        (result.y1 > result.y2 ? result.y1 : result.y2) += 1;
    }
    return result;
}

// ---- objects ----

void CShapeObject::InitTemp(int objectType)
{
    *this = CShapeObject();
    type = static_cast<int16_t>(objectType);
}

void CShapeObject::FreeData()
{
    pins.clear();
    points.clear();
    text.clear();
    rootName.clear();
}

void CShapeObject::CopyFrom(const CShapeObject& other)
{
    const int16_t ownType = other.type;
    *this = other;
    type = ownType;
    if (type == kShapeArc)
        rect = other.rect.Normalized();
    // Pins survive the copy on a block and points on a polygon. Flags come along unchanged, so the
    // copy of a selected object is selected too.
    if (type != kShapeBlock)
        pins.clear();
    if (type != kShapePolyClosed && type != kShapePolyOpen)
        points.clear();
}

void CShapeObject::Move(int dx, int dy)
{
    rect.Offset(dx, dy);
    switch (type) {
    case kShapeRoot:
        // ComputeExtent derives a resolved root's rect from rootPlace, so a move of rect alone
        // would be undone at the next computation.
        rootPlace.x += dx;
        rootPlace.y += dy;
        break;
    case kShapePolyClosed:
    case kShapePolyOpen:
        for (CShapePoint& point : points) {
            point.x += dx;
            point.y += dy;
        }
        break;
    case kShapeBlock:
        for (CBlockPin& pin : pins) {
            pin.x += dx;
            pin.y += dy;
        }
        break;
    case kShapeArc:
        arcStart.x += dx;
        arcStart.y += dy;
        arcEnd.x += dx;
        arcEnd.y += dy;
        break;
    default:
        break;
    }
}

void CShapeObject::ScalePoints(const CShapeRect& newRect)
{
    const int oldWidth = rect.Width();
    const int oldHeight = rect.Height();
    if (oldWidth == 0 || oldHeight == 0 || newRect.Width() == 0 || newRect.Height() == 0)
        return;
    for (CShapePoint& point : points) {
        // The product is formed in long long so that large coordinates do not overflow before the
        // division, which cuts toward zero. From 0..10 to 100..120, x = 3 gives 20 * 3 / 10 + 100
        // = 106. The old rect is replaced after the loop because each point is measured against
        // it.
        point.x = static_cast<int>(static_cast<long long>(newRect.Width()) * (point.x - rect.x1) / oldWidth) + newRect.x1;
        point.y = static_cast<int>(static_cast<long long>(newRect.Height()) * (point.y - rect.y1) / oldHeight) + newRect.y1;
    }
    rect = newRect;
}

void CShapeObject::SetRect(const CShapeRect& newRect)
{
    switch (type) {
    case kShapePolyClosed:
    case kShapePolyOpen:
        ScalePoints(newRect);
        break;
    case kShapeArc:
        rect = newRect.Normalized();
        break;
    case kShapeBlock: {
        const CShapeObject old = *this;
        // The pin count follows the new size at a spacing of 16. A rectangle too small for one pin
        // per row leaves the old pins where they were and changes the bounds alone.
        if (!LayoutBlockPins(newRect, &old, 16, -1))
            rect = newRect;
        break;
    }
    default:
        rect = newRect;
        break;
    }
}

void CShapeObject::UpdatePolyBounds()
{
    if (points.empty())
        return;
    rect = {points[0].x, points[0].y, points[0].x, points[0].y};
    if (points.size() >= 2) {
        rect = {points[0].x, points[0].y, points[1].x, points[1].y};
        rect = rect.Normalized();
    }
    for (size_t i = 2; i < points.size(); ++i)
        rect = rect.United({points[i].x, points[i].y, points[i].x, points[i].y});
}

bool CShapeObject::AllocPoints(int count)
{
    if (count < 0)
        return false;
    points.assign(static_cast<size_t>(count), CShapePoint{});
    return true;
}

namespace shapedef_detail {

int SnapToGrid(int value)
{
    // The nearest multiple of 8, halves away from zero.
    const int sign = value < 0 ? -1 : 1;
    // Rounds the absolute value, because integer division cuts toward zero: 11 gives 15 / 8 * 8 =
    // 8, 12 gives 16 and -12 gives -16.
    return sign * ((std::abs(value) + 4) / 8 * 8);
}

} // namespace shapedef_detail

void GetBlockPinRows(const CShapeRect& rect, CShapePoint* first, CShapePoint* second)
{
    using shapedef_detail::SnapToGrid;
    // A block wider than high has its rows above and below; any other, a square included, has them
    // left and right. LayoutBlockPins repeats this test and must agree with it.
    const bool horizontal = rect.y2 - rect.y1 < rect.x2 - rect.x1;
    if (horizontal) {
        *first = {rect.x1 + 11, rect.y1 - 13};
        *second = {rect.x2 + 5, rect.y2 + 13};
    } else {
        *first = {rect.x1 - 13, rect.y1 + 11};
        *second = {rect.x2 + 13, rect.y2 + 5};
    }
    *first = {SnapToGrid(first->x), SnapToGrid(first->y)};
    *second = {SnapToGrid(second->x), SnapToGrid(second->y)};
}

bool CShapeObject::LayoutBlockPins(const CShapeRect& newRect, const CShapeObject* old, int spacing, int count)
{
    const bool horizontal = newRect.y2 - newRect.y1 < newRect.x2 - newRect.x1;
    CShapePoint a, b;
    GetBlockPinRows(newRect, &a, &b);
    // A block from (0, 0) to (80, 40) has row points (8, -16) and (88, 56), so (88 - 8) / 16 = 5
    // pins fit in each row. With a spacing of 0 or less the count stays -1 and is refused below.
    if (count == -1 && spacing > 0)
        count = horizontal ? (b.x - a.x) / spacing : (b.y - a.y) / spacing;
    if (count < 1)
        return false;
    std::vector<CBlockPin> laid(static_cast<size_t>(2 * count));
    const int oldPerRow = old ? static_cast<int>(old->pins.size()) / 2 : 0;
    for (int row = 0; row < 2; ++row)
        for (int j = 0; j < count; ++j) {
            CBlockPin& pin = laid[static_cast<size_t>(row * count + j)];
            if (horizontal) {
                pin.x = a.x + j * spacing;
                pin.y = row == 0 ? a.y : b.y;
            } else {
                pin.x = row == 0 ? a.x : b.x;
                pin.y = a.y + j * spacing;
            }
            // A pin inherits the kind of the same row and position. Growing from 3 to 5 per row,
            // the second row's first pin reads old index 3, while positions 3 and 4 become plain
            // lines.
            pin.kind = j < oldPerRow ? old->pins[static_cast<size_t>(row * oldPerRow + j)].kind : kBlockPinLine;
        }
    // The list is replaced after the old kinds have been read, so old may point to this same
    // object.
    pins = std::move(laid);
    rect = newRect;
    return true;
}

int CShapeObject::HandleCount() const
{
    switch (type) {
    case kShapeRoot: return 1;
    case kShapePolyClosed: case kShapePolyOpen: return static_cast<int>(points.size());
    case kShapeBlock: return static_cast<int>(pins.size());
    case kShapeArc: return 4;
    default: return 2;
    }
}

std::string CShapeObject::Describe() const
{
    if (type == kShapeRoot)
        return included ? rootName : std::string(kPlaceholderShapeName);
    std::string description = ShapeTypeName(type);
    for (char& c : description)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (type == kShapeText)
        description += " (" + text + ")";
    else if (type == kShapePicture && (fillColor & kFillPatternFlag)) {
        const FillPatternEntry* entry = GetFillPatternEntry(static_cast<int>(fillColor & ~kFillPatternFlag));
        if (entry && entry->kind == kFillKindPicture)
            description += " (" + entry->pictureFile + ")";
    }
    return description;
}

CShapeRect CShapeObject::GetHitRect() const
{
    CShapeRect hit = rect;
    // At most one axis is widened: the single point (5, 5) becomes (3, 5) to (7, 5), still flat in
    // y.
    if (hit.x1 == hit.x2) {
        hit.x1 -= 2;
        hit.x2 += 2;
    } else if (hit.y1 == hit.y2) {
        hit.y1 -= 2;
        hit.y2 += 2;
    }
    return hit.Normalized();
}

bool MakeBlockAtPoint(CShapeObject* block, int x, int y, int pinCount)
{
    if (pinCount < 1)
        return false;
    // Rounds up: 5 pins give 3 per side and a box 24 wide and 48 high. The box is higher than
    // wide, so the pins lie at its left and right.
    const int perSide = (pinCount + 1) / 2;
    block->type = kShapeBlock;
    block->fillColor = kColorNone;
    const CShapeRect box{x, y, x + 8 * perSide, y + 16 * perSide};
    if (!block->LayoutBlockPins(box, nullptr, 16, perSide))
        return false;
    // Both rows must have the same length for the index arithmetic, so the surplus pin stays in
    // the list and is only blanked.
    if (pinCount % 2 == 1)
        block->pins.back().kind = kBlockPinNone;
    return true;
}

// ---- shapes ----

CShapeObject* CShapeDef::AddObject(int objectType)
{
    // Growing the vector can move its elements, so a pointer returned by an earlier call may be
    // stale afterwards. AppendCopy copies its source by value for the same reason.
    objects.emplace_back();
    CShapeObject& object = objects.back();
    object.type = static_cast<int16_t>(objectType);
    if (objectType == kShapeBlock)
        object.fillColor = kColorNone;
    extentDirty = 1;
    return &object;
}

void CShapeDef::FreeObjects()
{
    objects.clear();
    extentDirty = 1;
}

CShapeObject* CShapeDef::AppendCopy(int index)
{
    if (index < 0 || index >= ObjectCount())
        return nullptr;
    const CShapeObject source = objects[static_cast<size_t>(index)];
    CShapeObject* copy = AddObject(source.type);
    copy->CopyFrom(source);
    return copy;
}

CShapeObject* CShapeDef::AppendMovedCopy(int index, int copyFlags, int dx, int dy)
{
    CShapeObject* copy = AppendCopy(index);
    if (copy) {
        copy->flags = static_cast<uint16_t>(copyFlags);
        copy->Move(dx, dy);
    }
    return copy;
}

void CShapeDef::MarkUsed()
{
    // The mark also ends the recursion when shapes include each other, hence it is set before the
    // loop. It has to be 0 when a pass starts, since a marked shape is skipped with everything
    // under it.
    if (objects.empty() || mark)
        return;
    mark = 1;
    for (const CShapeObject& object : objects)
        if (object.type == kShapeRoot && object.included)
            const_cast<CShapeDef*>(object.included)->MarkUsed();
}

int CShapeDef::SetSelection(int mask)
{
    int changed = 0;
    for (CShapeObject& object : objects) {
        if (mask != 0) {
            if ((object.flags & mask) == 0) {
                object.flags = static_cast<uint16_t>(object.flags | mask);
                ++changed;
            }
        } else if (object.flags & kShapeObjectSelected) {
            object.flags = static_cast<uint16_t>(object.flags & ~kShapeObjectSelected);
            ++changed;
        }
    }
    return changed;
}

int CShapeDef::GetSelectionBounds(CShapeRect* bounds, int mask, bool all) const
{
    *bounds = {1000, 1000, 1000, 1000};
    int taken = 0;
    for (const CShapeObject& object : objects) {
        const bool take = all || (mask == 0 ? !object.Selected() : (object.flags & mask) != 0);
        if (!take)
            continue;
        const CShapeRect hit = object.GetHitRect();
        *bounds = taken == 0 ? hit : bounds->United(hit);
        ++taken;
    }
    // The margin hangs on bit 0 of mask, not on all: 10 to 20 becomes 7 to 24.
    if (taken && (mask & 1)) {
        bounds->Inflate(3, 3);
        bounds->x2 += 1;
        bounds->y2 += 1;
    }
    return taken;
}

void CShapeDef::ComputeExtent()
{
    if (!extentDirty)
        return;
    // Cleared before the recursion, so a shape that includes itself, directly or through others,
    // uses its present extent instead of recursing without end.
    extentDirty = 0;
    // Recomputing a stale extent therefore deselects the shape's objects.
    SetSelection(0);
    bool first = true;
    CShapeRect united{0, 0, 1, 1};
    for (CShapeObject& object : objects) {
        CShapeRect part = object.rect;
        if (object.type == kShapeRoot) {
            if (object.included) {
                CShapeDef* inner = const_cast<CShapeDef*>(object.included);
                if (inner->extentDirty)
                    inner->ComputeExtent();
                part = ShapeTransformRect(inner->extent, object.rootOrientation, object.rootPlace.x, object.rootPlace.y)
                           .Normalized();
                object.rect = part;
            }
        } else if (object.type == kShapeAnalogBar) {
            // part is a copy, so the extra room enters the extent but not object.rect: 0 to 20 in
            // x counts as -10 to 65.
            part.Inflate(10, 10);
            part.x2 += 35;
        } else if (object.type == kShapeLine) {
            part = part.Normalized();
        }
        united = first ? part : united.United(part);
        first = false;
    }
    if (united.x2 == united.x1)
        united.x2 = united.x1 + 1;
    if (united.y2 == united.y1)
        united.y2 = united.y1 + 1;
    extent = united;
}

void CShapeDef::CopyFrom(const CShapeDef& other)
{
    objects = other.objects;
    name = other.name;
    extent = other.extent;
    alias = other.alias;
    flags = other.flags;
    oldPlacement = other.oldPlacement;
    // Included shapes are shared with the other shape, as only their pointers are copied. kind,
    // groupId and mark keep this shape's own values.
    extentDirty = 1;
}
