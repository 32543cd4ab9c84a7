// The cursors of an analysis window picked with the mouse, window-free: the curve a press in Cursor
// mode gives a cursor, and the branch an Alt+press moves a cursor to (both by the stored point
// nearest to the mouse, FindNearestCurvePoint of tag_create.h).
#pragma once
#include "platform/win_geometry.h"

class CG2DDoc;

// A press in Cursor mode over plot: the curve nearest to the point becomes the cursor's curve
// (the plot it follows). Whether a curve was found.
bool PickCursorCurve(CG2DDoc& doc, int pane, int plot, int cursor, WinPoint point);

// An Alt+press over plot: the curve point nearest to the point gives a plot and a branch, and the
// cursor moves to its own X on that branch of that plot; with Keep Cursors on Same Branch the other
// cursor moves to its own X on the same branch. Whether the cursor moved.
bool PickCursorBranch(CG2DDoc& doc, int pane, int plot, int cursor, WinPoint point);
