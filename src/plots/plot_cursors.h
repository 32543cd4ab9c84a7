// The cursors of an analysis window, window-free: where the left and the right cursor of every plot
// stand (CPlot::cursors), how a move of one cursor carries to the plots that move with it and is
// held to the data, where the cursors go after a run, and the cursor functions that move a cursor
// by a rule (the next stored point, the next round X, peak, valley, inflection, high, low, the
// highest or lowest branch). A view draws the marks where CursorMarks says and calls the commands
// (ChooseCursorFunction, CursorKeyCommand, DragCursorTo); every move by SetCursor notifies the
// document's views with kCursorsMoved (the placement at a run's end does not: the run's end repaints).
#pragma once
#include "platform/win_geometry.h"

#include <cstdint>

class CG2DDoc;

// The cursors.
constexpr int kLeftCursor = 0;
constexpr int kRightCursor = 1;

// The mouse mode of an analysis window in which the cursors are shown and move.
constexpr int kCursorMouseMode = 17577;
constexpr int kSelectMouseMode = 17561;

// The cursor functions (their menu command ids).
constexpr int kCursorNextPoint = 18670;         // "&Next Simulation Data Point"
constexpr int kCursorInterpolated = 18671;      // "Next Interpolated Data Point"
constexpr int kCursorPeak = 18672;              // "&Peak"
constexpr int kCursorValley = 18673;            // "&Valley"
constexpr int kCursorHigh = 18674;              // "&High"
constexpr int kCursorLow = 18675;               // "&Low"
constexpr int kCursorInflection = 18676;        // "&Inflection"
constexpr int kCursorGlobalHigh = 18677;        // "Global High"
constexpr int kCursorGlobalLow = 18678;         // "Global Low"
constexpr int kCursorBottom = 18685;            // "Bottom"
constexpr int kCursorTop = 18686;               // "Top"

// The direction keys of a cursor move (0: none, for Top and Bottom). The commands 760 .. 763 move
// the left cursor with the key of the same number, 764 .. 767 the right cursor with key - 4.
constexpr int kCursorKeyPrevious = 760;
constexpr int kCursorKeyNext = 761;
constexpr int kCursorKeyNextBranch = 762;
constexpr int kCursorKeyPreviousBranch = 763;

// What a document keeps of its cursors besides the positions on the plots.
struct CCursorState {
    int32_t mouseMode = kSelectMouseMode;
    int32_t cursorPlot[2] = {0, 0};      // the plot each cursor follows
    int32_t currentPlot = 0;
    int32_t lastMoved = kLeftCursor;     // the cursor the last command moved
    int32_t currentBranch = -1;          // the branch of the cursor that moved last
    int32_t function = kCursorNextPoint;
    int32_t lastKey = kCursorKeyNext;
    bool alignCursors = false;           // "Align Cursors": one cursor position for all plots
    bool sameBranch = false;             // "Keep Cursors on Same Branch"
    bool horizontalCursor = false;       // "Horizontal Cursor": a horizontal mark too
    bool minorLogGrids = false;          // round X values on a logarithmic axis at every grid line
    // The trackers of Cursor mode: the value box beside each cursor ("Cursor"), the boxes on the
    // plot's edges at the cursor's X and Y ("Intercept"), the branch's name in the value box.
    bool trackerCursor = false;
    bool trackerIntercept = false;
    bool trackerBranchInfo = false;
};

// A point of a curve found between stored points.
struct CCursorValue {
    double x = 0.0;
    double y = 0.0;
};

// ---- Positions ----
// Puts a cursor of a plot on point index (values: the interpolated X and Y there; null: the stored
// point) and carries the move to the plots that move with it; the views hear kCursorsMoved.
// Nothing happens while the plot has no point.
void SetCursor(CG2DDoc& doc, int plot, int cursor, int index, const CCursorValue* values);
// Stores the cursor of plot and of every plot that moves with it (the plots of its pane and group;
// with Align Cursors all plots, in a transient or distortion run only those whose X is of the same
// domain), held to the X extent of the data. The point index found for the last plot stored.
int RecomputeCursor(CG2DDoc& doc, int plot, int cursor, int index, const CCursorValue* values);
// The absolute point index of a cursor (its branch's first point + its offset).
int GetCursorIndex(CG2DDoc& doc, int plot, int cursor);
// Sets a cursor's branch and offset to those of point index; its branch, or -1 when the point lies
// in no branch.
int SetCursorIndex(CG2DDoc& doc, int plot, int cursor, int index);
// The first point of the segment of branch whose X values bracket value, searched from offset
// points into the branch (forward, or backward when the X rises and value is not above the X at
// the start), then from the branch's other end back to the start; result gets the point of the
// curve at value. -1 when no segment brackets it.
int FindPointAtX(CG2DDoc& doc, int plot, double value, int offset, int branch, CCursorValue* result);
// Moves a cursor to X value x on a branch, searching from offset; false when the branch has no
// point at x.
bool MoveCursorToX(CG2DDoc& doc, int plot, double x, int cursor, int offset, int branch);
// A plot becomes current, and the plot of each cursor that lies in another pane or group.
void AttachCursorsToPlot(CG2DDoc& doc, int plot);
// The graphs (plot groups) of a page with a visible plot.
int PageGroupCount(CG2DDoc& doc, int page);
// "Align Cursors" turned over. Turned on over a page of two graphs or more, each cursor of the
// page's first plot goes to the point at which it stands on the current plot, and the alignment
// carries it to the other graphs.
void ToggleAlignCursors(CG2DDoc& doc, int page);
// Tab and Shift+Tab of Cursor mode: the next (or previous) visible plot of the current plot's page,
// wrapping around the plot array, becomes current and both cursors follow it. False when the page
// shows no plot.
bool StepCurrentPlot(CG2DDoc& doc, int page, bool next);
// After a run: the cursors of the first plot of every group go to the ends of the case the run
// made (its first plotted and its last point); a plot of a transform (X in the other domain) from
// the first point of the last branch to the X scale maximum.
void PlaceCursorsAtBranchEnds(CG2DDoc& doc);

// ---- Cursor functions ----
// The point index the function chooses from the absolute point index start with a direction key;
// -1 when start lies in no branch.
int FindCursorTarget(CG2DDoc& doc, int start, int key, int plot, int function);
// Moves one cursor by one function (only in cursor mode).
void ApplyFunctionToCursor(CG2DDoc& doc, int cursor, int key, int function);
// Moves a cursor by the current function; with Keep Cursors on Same Branch a branch step (or Top
// and Bottom's key 0) of one cursor takes the other along. The cursor becomes the last moved.
void ApplyCursorFunction(CG2DDoc& doc, int key, int cursor);
// The Cursor Functions command id: the window goes to cursor mode, the function becomes current and
// moves the last moved cursor with the last key (key 0 for Top and Bottom).
void ChooseCursorFunction(CG2DDoc& doc, int function);
// "Keep Cursors on Same Branch" on or off; switched on in cursor mode, the right cursor of every
// plot moves to its X on the branch of the left cursor.
void SetKeepCursorsOnSameBranch(CG2DDoc& doc, bool on);
// The cursor step commands 760 .. 767: the key becomes the last key and moves its cursor by the
// current function. False for another command.
bool CursorKeyCommand(CG2DDoc& doc, int command);

// ---- What a view draws ----
// Where a cursor of a plot stands in a pane.
struct CCursorMark {
    int plot = -1;
    int cursor = kLeftCursor;
    double x = 0.0;
    double y = 0.0;
    WinPoint pixel{};
    bool vertical = false;     // the cursor's X lies inside the plot area: its mark is drawn
    bool horizontal = false;   // with Horizontal Cursor on its own plot and Y inside the area
    int squareHalf = 0;        // half size of the square about the pixel; 0: none
};
// The pixel of a cursor in a pane (a digital plot's Y row takes the logic value of the point
// before the cursor).
WinPoint GetCursorPixel(CG2DDoc& doc, int pane, int plot, int cursor);
// The marks a plot draws in a pane, into marks[0] (left) and marks[1] (right): when it lies in the
// pane and group of the current plot, the cursors of the two cursor plots, else its own. Only the
// first plot of a group draws (0 marks otherwise); the count of marks. printing: the square
// scales with the plot instead of the screen's 3 pixels.
int CursorMarks(CG2DDoc& doc, int pane, int plot, bool printing, CCursorMark marks[2]);
// A drag of a cursor with the mouse at a pixel of a pane: only over the cursor's own rectangular
// plot, which follows the mouse X along the cursor's branch. False when nothing moved.
bool DragCursorTo(CG2DDoc& doc, int pane, int plot, int cursor, WinPoint point);
