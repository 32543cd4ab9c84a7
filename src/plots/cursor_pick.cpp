#include "plots/cursor_pick.h"

#include "plots/g2d_doc.h"
#include "plots/plot_cursors.h"

#include <algorithm>
#include <limits>
#include <vector>

bool NearestCurvePoint(CG2DDoc& doc, int pane, int plot, bool onlyThis, WinPoint point, CNearestCurvePoint& found)
{
    std::vector<CPlot>& plots = doc.waveforms.plots;
    if (plot < 0 || plot >= static_cast<int>(plots.size()))
        return false;
    const CPlot& given = plots[static_cast<size_t>(plot)];
    double best = std::numeric_limits<double>::infinity();
    for (int index = 0; index < static_cast<int>(plots.size()); ++index) {
        const CPlot& candidate = plots[static_cast<size_t>(index)];
        if ((onlyThis && index != plot) || candidate.hidden || candidate.page != given.page ||
            candidate.pane != given.pane || candidate.plotGroup != given.plotGroup)
            continue;
        const int branches = std::min<int>(doc.waveforms.branchCount, static_cast<int>(candidate.branchFirst.size()));
        bool exact = false;
        for (int branch = 0; branch < branches && !exact; ++branch) {
            // A digital value is drawn at the level row that depends on the value before it.
            const int first = candidate.branchFirst[static_cast<size_t>(branch)] + (candidate.digital ? 1 : 0);
            const int last = std::min(candidate.branchLast[static_cast<size_t>(branch)], candidate.lastPoint);
            for (int at = first; at <= last; ++at) {
                const double x = *doc.waveforms.GetValue(nullptr, candidate.column[kPlotX], at);
                const double y = *doc.waveforms.GetValue(nullptr, candidate.column[kPlotY], at);
                const double previous =
                    candidate.digital ? *doc.waveforms.GetValue(nullptr, candidate.column[kPlotY], at - 1) : 0.0;
                const double dx = static_cast<double>(candidate.ValueToPixel(pane, kPlotX, x)) - point.x;
                const double dy = static_cast<double>(candidate.ValueToPixel(pane, kPlotY, y, previous)) - point.y;
                const double distance = dx * dx + dy * dy;
                if (distance < best) {
                    best = distance;
                    found = CNearestCurvePoint{index, at, branch, x, y};
                    if (distance == 0.0) {
                        exact = true;
                        break;
                    }
                }
            }
        }
    }
    return best < std::numeric_limits<double>::infinity();
}

bool PickCursorCurve(CG2DDoc& doc, int pane, int plot, int cursor, WinPoint point)
{
    CNearestCurvePoint found;
    if (!NearestCurvePoint(doc, pane, plot, false, point, found))
        return false;
    doc.cursorState.cursorPlot[cursor] = found.plot;
    return true;
}

bool PickCursorBranch(CG2DDoc& doc, int pane, int plot, int cursor, WinPoint point)
{
    CNearestCurvePoint found;
    if (!NearestCurvePoint(doc, pane, plot, false, point, found))
        return false;
    const CPlotCursors& cursors = doc.waveforms.plots[static_cast<size_t>(found.plot)].cursors;
    const int other = cursor == kLeftCursor ? kRightCursor : kLeftCursor;
    const double otherX = cursors.X(other);
    const bool moved = MoveCursorToX(doc, found.plot, cursors.X(cursor), cursor, 0, found.branch);
    if (doc.cursorState.sameBranch)
        MoveCursorToX(doc, found.plot, otherX, other, 0, found.branch);
    return moved;
}
