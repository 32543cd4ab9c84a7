/*
 * Turns a mouse point into cursor state. Both picks first search for the nearest stored curve
 * point and give up, changing nothing, when none is found. One pick then just records which plot
 * the cursor follows; the other moves the cursor onto the found branch at its present X.
 */
#include "plots/cursor_pick.h"

#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"
#include "plots/plot_object_geometry.h"
#include "plots/tag_create.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace cursor_pick {

// The stored point nearest to the pixel among the plots of the page and group of plot.
CCurvePointHit NearestPoint(CG2DDoc& doc, int pane, int plot, WinPoint point)
{
    CObjectView view;
    view.plots = &doc.waveforms.plots;
    view.pane = pane;
    view.document = &doc;
    return FindNearestCurvePoint(doc, view, point, plot, false);
}

} // namespace cursor_pick

bool PickCursorCurve(CG2DDoc& doc, int pane, int plot, int cursor, WinPoint point)
{
    const CCurvePointHit found = cursor_pick::NearestPoint(doc, pane, plot, point);
    if (!found.found)
        return false;
    doc.cursorState.cursorPlot[cursor] = found.plot;
    return true;
}

bool PickCursorBranch(CG2DDoc& doc, int pane, int plot, int cursor, WinPoint point)
{
    const CCurvePointHit found = cursor_pick::NearestPoint(doc, pane, plot, point);
    if (!found.found)
        return false;
    const CPlotCursors& cursors = doc.waveforms.plots[static_cast<size_t>(found.plot)].cursors;
    const int other = cursor == kLeftCursor ? kRightCursor : kLeftCursor;
    // The other cursor's X is read before the first move, because cursors refers into the same
    // document that MoveCursorToX is given to change.
    const double otherX = cursors.X(other);
    const bool moved = MoveCursorToX(doc, found.plot, cursors.X(cursor), cursor, 0, found.branch);
    if (doc.cursorState.sameBranch)
        MoveCursorToX(doc, found.plot, otherX, other, 0, found.branch);
    return moved;
}
