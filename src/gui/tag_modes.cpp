/*
 * Turns mouse drags and cursor commands into tags on an analysis window's plots. The geometry
 * helpers work on pixel points alone; the functions taking a view read its document, object view
 * and page, pass them to the plot functions and repaint when those report a change. A placement
 * runs from the press and release through TagPlacementRect to PlaceTag. Moving a dimension line
 * takes two calls: TagMiddleAt finds the tag, and EndTagMiddleDrag later applies the final point
 * to it.
 */
#include "gui/tag_modes.h"

#include "gui/analysis_view.h"
#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "plots/tag_create.h"

#include <algorithm>
#include <cstdlib>

namespace tag_modes {

constexpr int kClickSpan = 10;                // a clicked measure tag's second end
constexpr QPoint kClickLabel{20, -40};        // a clicked Point Tag's label

} // namespace tag_modes

int TagKindOfMode(int mode)
{
    switch (mode) {
    case kAnalysisModeHorizontalTag: return kObjHorizontalTag;
    case kAnalysisModeVerticalTag: return kObjVerticalTag;
    case kAnalysisModePointTag: return kObjPointTag;
    default: return 0;
    }
}

namespace tag_modes {

// The one of anchor - m, anchor, anchor + m nearest to value (the earlier on a tie).
int NearestStep(int anchor, int m, int value)
{
    // The strict comparison below keeps the earlier candidate on a tie. With anchor 100, m 30 and
    // value 120 the candidates 70, 100 and 130 lie 50, 20 and 10 away, so 130 wins.
    int best = anchor - m;
    for (const int candidate : {anchor, anchor + m})
        if (std::abs(candidate - value) < std::abs(best - value))
            best = candidate;
    return best;
}

int Toward(int from, int to, int length)
{
    // Equal coordinates count as the positive direction.
    return to < from ? from - length : from + length;
}

} // namespace tag_modes

QPoint ShiftConstrainedPoint(int kind, QPoint anchor, QPoint point)
{
    const int dx = std::abs(anchor.x() - point.x());
    const int dy = std::abs(anchor.y() - point.y());
    if (kind == kObjLine) {
        // From (100, 100) to (140, 110) m is 40: X goes to 140 and Y back to 100, so the line
        // becomes horizontal.
        const int m = std::max(dx, dy);
        return QPoint(tag_modes::NearestStep(anchor.x(), m, point.x()),
                      tag_modes::NearestStep(anchor.y(), m, point.y()));
    }
    if (dx < dy)
        return QPoint(point.x(), tag_modes::Toward(anchor.y(), point.y(), dx));
    return QPoint(tag_modes::Toward(anchor.x(), point.x(), dy), point.y());
}

QRect TagPlacementRect(int kind, QPoint press, QPoint release)
{
    if (release == press) {
        switch (kind) {
        case kObjHorizontalTag: release = press + QPoint(0, tag_modes::kClickSpan); break;
        case kObjVerticalTag: release = press + QPoint(tag_modes::kClickSpan, 0); break;
        default: release = press + tag_modes::kClickLabel; break;
        }
    }
    // Not normalised: corner 1 stays at the press.
    return QRect(press, QSize(release.x() - press.x(), release.y() - press.y()));
}

CPlotObject* PlaceTag(CG2DView& view, int kind, int plot, QPoint press, QPoint release)
{
    if (plot < 0)
        return nullptr;
    const QRect rect = TagPlacementRect(kind, press, release);
    // The far corner is left + width, because QRect's right() and bottom() lie one pixel short of
    // it. Width and height are negative for a drag to the left or up, and this sum still gives the
    // release point.
    const WinRect pixels{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    CPlotObject* tag = AddTagObject(view.Document(), view.ObjectView(), view.ObjectPage(), kind, plot, pixels);
    if (tag)
        view.RepaintNow();
    return tag;
}

bool IsCursorTagCommand(int id)
{
    // The range test relies on the four command ids being consecutive.
    return id >= kCmdTagLeftCursor && id <= kCmdTagVertical;
}

bool CanTagCursors(const CG2DView& view)
{
    // Cursor mode is taken only while the plots hold data.
    return view.Mode() == kAnalysisModeCursor && view.CurrentPlot() >= 0;
}

CPlotObject* RunCursorTagCommand(CG2DView& view, int id)
{
    // Past this check only the four ids remain, so the final else of each choice below can stand
    // for a single command.
    if (!IsCursorTagCommand(id) || !CanTagCursors(view))
        return nullptr;
    CG2DDoc& doc = view.Document();
    CPlotObject* tag = id == kCmdTagLeftCursor || id == kCmdTagRightCursor
                           ? TagAtCursor(doc, view.ObjectView(), view.ObjectPage(),
                                         id == kCmdTagLeftCursor ? kLeftCursor : kRightCursor)
                           : TagBetweenCursors(doc, view.ObjectView(), view.ObjectPage(),
                                               id == kCmdTagHorizontal ? kObjHorizontalTag : kObjVerticalTag);
    if (tag)
        view.RepaintNow();
    return tag;
}

CPlotObject* TagMiddleAt(CG2DView& view, QPoint point)
{
    const CObjectView objects = view.ObjectView();
    const CObjectPage page = view.ObjectPage();
    const WinPoint at{point.x(), point.y()};
    // The first match in document order wins. The result points into the document's own objects,
    // so it holds only while that object stays where it is.
    for (CPlotObject& object : view.Document().objects)
        if (object.Selected() && ObjectOnPage(object, page) && HitTagMiddle(objects, object, at))
            return &object;
    return nullptr;
}

void EndTagMiddleDrag(CG2DView& view, CPlotObject& tag, QPoint point)
{
    const int pixel = tag.EffectiveKind() == kObjVerticalTag ? point.x() : point.y();
    if (MoveTagMiddle(view.Document(), view.ObjectView(), tag, pixel))
        view.RepaintNow();
}
