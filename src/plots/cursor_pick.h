// The cursors of an analysis window picked with the mouse, window-free: the stored point of the
// curves nearest to a pixel, the curve a press in Cursor mode gives a cursor, and the branch an
// Alt+press moves a cursor to.
#pragma once
#include "platform/win_geometry.h"

class CG2DDoc;

// A stored point of a plot's curve.
struct CNearestCurvePoint {
    int plot = -1;
    int index = -1;    // the absolute point index
    int branch = -1;   // the branch that holds it
    double x = 0.0;
    double y = 0.0;
};

// The stored point nearest (in pixels of the pane) to point among the visible plots on the page and
// in the pane and group of plot (with onlyThis: of plot alone); the first point at the smallest
// distance wins, in plot, branch and point order. A digital plot's points are measured from its
// second point on, at the level row of each value. False when no such plot has a point.
bool NearestCurvePoint(CG2DDoc& doc, int pane, int plot, bool onlyThis, WinPoint point, CNearestCurvePoint& found);

// A press in Cursor mode over plot: the curve nearest to the point becomes the cursor's curve
// (the plot it follows). Whether a curve was found.
bool PickCursorCurve(CG2DDoc& doc, int pane, int plot, int cursor, WinPoint point);

// An Alt+press over plot: the curve point nearest to the point gives a plot and a branch, and the
// cursor moves to its own X on that branch of that plot; with Keep Cursors on Same Branch the other
// cursor moves to its own X on the same branch. Whether the cursor moved.
bool PickCursorBranch(CG2DDoc& doc, int pane, int plot, int cursor, WinPoint point);
