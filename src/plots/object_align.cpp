/*
 * Edits the selected graphic objects of an analysis document: aligns them, colours them, sets
 * their font or passes the selection on. Alignment works in pixels: AlignObjects takes the
 * anchor's bounds once, and AlignObject turns the gap between two edges into a shift that it
 * writes back as coordinates through the view. The colour and font edits need no view and notify
 * once, after their loop. All of them walk doc.objects, where the selection is a bit in each
 * object's own state.
 */
#include "plots/object_align.h"

#include "plots/analysis_doc.h"
#include "plots/plot_object_edits.h"

#include <cstdlib>
#include <iterator>

namespace object_align {

// An object bound to a plot the document no longer has is neither drawn nor edited.
bool PlotInUse(CANDoc& doc, const CPlotObject& object)
{
    // A missing plot array counts as no plots, so an object with plotIndex 0 is then out of use.
    const std::vector<CPlot>* plots = doc.PlotArray();
    return object.plotIndex < (plots ? static_cast<int>(plots->size()) : 0);
}

int Edge(const WinRect& rect, int side)
{
    switch (side) {
    case kAlignLeft: return rect.left;
    case kAlignRight: return rect.right;
    case kAlignTop: return rect.top;
    default: return rect.bottom;
    }
}

// The rectangle whose side is made equal to the anchor's: a Point Tag's turned upward about its top
// edge, a Horizontal Tag's half its height lower.
WinRect MeasuredRect(const CObjectView& view, const CPlotObject& object)
{
    // The corners are kept as given beside the normalised copy because a Point Tag flips about its
    // first corner, which need not be the upper one. With top 100 and bottom 120 the measured
    // rectangle runs from 80 to 100.
    const WinRect corners = GetObjectRect(view, object);
    WinRect rect = NormalizedRect(corners);
    const int height = rect.bottom - rect.top;
    switch (object.EffectiveKind()) {
    case kObjPointTag:
        // The top edge is the tag's data point.
        rect.top = corners.top - height;
        rect.bottom = corners.top;
        break;
    case kObjHorizontalTag:
        rect.top += height / 2;
        rect.bottom += height / 2;
        break;
    default: break;
    }
    return rect;
}

} // namespace object_align

WinRect GetAlignBounds(const CObjectView& view, const CPlotObject& object)
{
    return NormalizedRect(GetObjectRect(view, object));
}

bool AlignObject(const CObjectView& view, CPlotObject& object, const WinRect& bounds, int side)
{
    const bool alongX = side == kAlignLeft || side == kAlignRight;
    const int kind = object.EffectiveKind();
    // A tag's dimension line moves only across its own direction.
    if ((kind == kObjHorizontalTag && alongX) || (kind == kObjVerticalTag && !alongX))
        return false;
    // The shift is target minus present edge: bounds.left 50 and a measured left of 80 give -30, a
    // move to the left.
    const int delta = object_align::Edge(bounds, side) - object_align::Edge(object_align::MeasuredRect(view, object), side);
    if (delta == 0)
        return false;
    const int dx = alongX ? delta : 0;
    const int dy = alongX ? 0 : delta;
    switch (kind) {
    case kObjPolygon:
        for (int index = 0; index < object.pointCount; ++index) {
            CObjectPoint& point = object.points[static_cast<size_t>(index)];
            const WinPoint pixel = GetPolygonPointPixel(view, object, index);
            // A vertex coordinate of another type than kVertexValue stays as it is, so a polygon
            // with mixed vertices can change shape.
            if (alongX && point.xEnd == kVertexValue)
                point.x = PixelToCoord(view, object.plotIndex, pixel.x + dx, kPlotX);
            if (!alongX && point.yEnd == kVertexValue)
                point.y = PixelToCoord(view, object.plotIndex, pixel.y + dy, kPlotY);
        }
        return true;
    case kObjVerticalTag:
    // The test at the top let each tag through for its own axis alone, so delta is an X shift for
    // a Vertical Tag and a Y shift for a Horizontal Tag.
    case kObjHorizontalTag: SetTagMiddleFromPixel(view, object, GetTagMiddlePixel(view, object) + delta); return true;
    case kObjText: {
        const WinRect anchor{CoordToPixel(view, object.plotIndex, object.x1, kPlotX) + dx,
                             CoordToPixel(view, object.plotIndex, object.y1, kPlotY) + dy, 0, 0};
        SetObjectCoords(view, anchor, object, 0, alongX ? 0x100 : 0x400);
        return true;
    }
    default: {
        // Taken without normalising, so an object whose corners are swapped keeps them in that
        // order after the move.
        WinRect rect = GetObjectRect(view, object);
        rect = WinRect{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
        // A Point Tag keeps its data point: only its label moves.
        const int mask = kind == kObjPointTag ? (alongX ? 0x200 : 0x800) : (alongX ? 0x300 : 0xC00);
        SetObjectCoords(view, rect, object, 0, mask);
        return true;
    }
    }
}

int AlignObjects(CANDoc& doc, const CObjectView& view, const CPlotObject& anchor, int side, const char* undoName)
{
    const WinRect bounds = GetAlignBounds(view, anchor);
    // Counts the objects that pass the filter, not those that moved: one already in line still
    // counts, and still causes the undo step and the notifications.
    int aligned = 0;
    for (CPlotObject& object : doc.objects) {
        if (&object == &anchor || !object.Selected() || object.pageIndex != anchor.pageIndex ||
            ((object.flags & kObjLocked) && !object.IsTag()) || !object_align::PlotInUse(doc, object))
            continue;
        if (aligned++ == 0)
            doc.SaveUndo(undoName);
        AlignObject(view, object, bounds, side);
        doc.NotifyChanged();
    }
    if (aligned)
        doc.Notify(CDocChange::Redraw(CRedrawFlags::kAfterEdit));
    return aligned;
}

CPlotObject* LastSelectedObject(CANDoc& doc)
{
    CPlotObject* last = nullptr;
    for (CPlotObject& object : doc.objects)
        if (object.Selected())
            last = &object;
    return last;
}

int ChangeObjectsColor(CANDoc& doc, uint32_t color)
{
    int changed = 0;
    for (CPlotObject& object : doc.objects) {
        if (!object.Selected() || !object_align::PlotInUse(doc, object))
            continue;
        if (changed++ == 0)
            doc.SaveUndo("Change Color");
        object.font.color = color;
        if (object.kind == kObjText)
            continue;
        object.style.border = color;
        // An unfilled object stays unfilled; without this test it would turn solid.
        if (object.style.fill != kColorNone)
            object.style.fill = color;
    }
    if (changed)
        NotifyObjectsEdited(doc);
    return changed;
}

int ChangeObjectsFont(CANDoc& doc, const FontSpec& font)
{
    int changed = 0;
    for (CPlotObject& object : doc.objects)
        if (object.Selected() && object_align::PlotInUse(doc, object)) {
            object.font.CopyFont(font);
            ++changed;
        }
    if (changed)
        NotifyObjectsEdited(doc);
    return changed;
}

CPlotObject* SelectNextObject(CANDoc& doc)
{
    if (CountSelectedObjects(doc) != 1)
        return nullptr;
    auto selected = doc.objects.begin();
    // Needs no end check, since the count above has established that one object is selected.
    while (!selected->Selected())
        ++selected;
    // Cleared before the next object is set: in a list of one object the next is the same object,
    // and the reverse order would leave nothing selected.
    selected->style.state &= static_cast<uint16_t>(~kObjSelected);
    auto next = std::next(selected);
    if (next == doc.objects.end())
        next = doc.objects.begin();
    next->style.state |= kObjSelected;
    return &*next;
}
