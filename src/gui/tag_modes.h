// The tag modes of an analysis window: Horizontal Tag, Vertical Tag and Point Tag. A press on a plot
// starts a tag there and the release ends it; the tag's ends snap to the nearest curve points
// (plots/tag_create.h). A press on the dimension line of a selected Vertical or Horizontal Tag in
// Select mode moves that line alone.
//
//   view.SetMode(kAnalysisModePointTag);   // then press at the data point, release at the label
#pragma once
#include <QPoint>
#include <QRect>

class CG2DView;
class CPlotObject;

constexpr int kAnalysisModeHorizontalTag = 17581;
constexpr int kAnalysisModeVerticalTag = 17582;
constexpr int kAnalysisModePointTag = 17583;

// The commands of Cursor mode that tag the cursors: a Point Tag at the left or the right cursor, a
// Horizontal or a Vertical Tag from the left cursor to the right one.
constexpr int kCmdTagLeftCursor = 17186;
constexpr int kCmdTagRightCursor = 17187;
constexpr int kCmdTagHorizontal = 17188;
constexpr int kCmdTagVertical = 17189;

// The tag kind a mode places (0: none).
int TagKindOfMode(int mode);

// What a tag placed from press to release spans: corner 1 at the press, corner 2 at the release.
// A click without a drag leaves a Horizontal Tag's second end 10 pixels below the first, a Vertical
// Tag's 10 pixels to the right, and a Point Tag's label 20 pixels right of and 40 above its point.
QRect TagPlacementRect(int kind, QPoint press, QPoint release);

// The end of a drag from the anchor to the point with Shift held: a Line turns to the nearest
// multiple of 45 degrees (its X and Y each the one of anchor - m, anchor, anchor + m nearest the
// point, m the larger distance); any other kind becomes square, its shorter side taking the length
// of the longer toward the mouse.
QPoint ShiftConstrainedPoint(int kind, QPoint anchor, QPoint point);

// Makes the tag of the kind between the two points on the plot (the press must lie on one); the new
// tag, or null.
CPlotObject* PlaceTag(CG2DView& view, int kind, int plot, QPoint press, QPoint release);

// Whether the command tags the cursors, and whether it can now: in Cursor mode with plotted data.
bool IsCursorTagCommand(int id);
bool CanTagCursors(const CG2DView& view);
// Runs the command; the new tag, or null.
CPlotObject* RunCursorTagCommand(CG2DView& view, int id);

// The selected Vertical or Horizontal Tag whose dimension line the point grabs (null: none).
CPlotObject* TagMiddleAt(CG2DView& view, QPoint point);
// The end of a drag of that line: it moves to the point's X (Vertical Tag) or Y (Horizontal Tag).
void EndTagMiddleDrag(CG2DView& view, CPlotObject& tag, QPoint point);
