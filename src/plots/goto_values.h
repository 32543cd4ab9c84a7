// The Go To commands of an analysis window, window-free: a cursor goes to the next point of its
// curve where X or Y has a value (the sheet of gui/goto_sheet.h asks for it), or to the same place
// in another branch; a digital curve is searched for a state letter. The branch a sheet offers is
// chosen by its stepping coordinates (plots/plot_branch_selection.h).
#pragma once
#include "plots/branch_choice.h"
#include "plots/performance_functions.h"

#include <cstddef>
#include <string>

class CG2DDoc;
struct CCursorValue;
class CPlot;

// The commands (Scope menu of an analysis window).
constexpr int kCmdGoToX = 17184;             // "Go to &X..."
constexpr int kCmdGoToY = 17185;             // "Go to &Y..."
constexpr int kCmdGoToPerformance = 17191;   // "Go to &Performance..."
constexpr int kCmdGoToBranch = 17195;        // "Go to Branch..."

// "%EError Illegal state."
constexpr int kMsgIllegalState = 13616;

// The search modes of MoveCursorToValue: the X or the Y of the curve, plus kGoToChartMode on a
// polar or Smith chart, where the cursor takes the stored point nearest to the value instead of a
// point between two (the straight line between two data points is not the drawn curve there).
constexpr int kGoToModeX = 0;
constexpr int kGoToModeY = 1;
constexpr int kGoToChartMode = 3;

// The state letters of a digital Go To Y; a letter's level is its index plus kGoToStateLevelBase
// (a stored digital value holds the index in its low three bits).
constexpr const char* kGoToStateLetters = "0RF1XZ?";
constexpr int kGoToStateLevelBase = 8;

// The longest value text a Go To sheet keeps (CANDoc::goToX, goToY).
constexpr size_t kGoToTextLength = 20;

// The level of a state text: exactly one letter of kGoToStateLetters (either case); -1 otherwise.
int GoToStateLevel(const std::string& text);

// The search mode of a plot: kGoToModeY for Y (else X), plus kGoToChartMode for a chart that is not
// rectangular.
int GoToSearchMode(const CPlot& plot, bool y);

// The point of branch where the curve of plot has value in the mode, searched from the point
// start (an offset into the branch) to the branch's end, then from its first point. X: as
// FindPointAtX (plots/plot_cursors.h). Y: the first segment whose Y values bracket value, its X
// interpolated along the axis (logarithmic on a logarithmic axis); on a digital plot value is a
// level (GoToStateLevel) and the point is the next one where the curve enters that state. With
// kGoToChartMode the stored point nearest to the value (result: its X and Y). The first point of
// the segment found (absolute index), -1 when the curve never has the value.
int FindGoToPoint(CG2DDoc& doc, int plot, double value, int mode, int start, int branch, CCursorValue* result);

// Moves a cursor of plot to the point FindGoToPoint finds (the views hear kCursorsMoved); false
// when there is none.
bool MoveCursorToValue(CG2DDoc& doc, int plot, double value, int cursor, int mode, int start, int branch);

// The point of branch at offset into it, held to the branch's last point; -1 when the branch has
// no point.
int BranchOffsetPoint(CG2DDoc& doc, int plot, int branch, int offset);

// Go To Branch: the cursor keeps its offset into its branch and goes to that point of branch (held
// to its last point); false when the branch has no point.
bool MoveCursorToBranch(CG2DDoc& doc, int plot, int cursor, int branch);

// The choice that picks branch by its stepping coordinates, and the branch a choice picks (the
// first that matches every coordinate; -1 none).
CBranchChoice ChoiceOfBranch(const CG2DDoc& doc, int branch);
int ChosenBranch(const CG2DDoc& doc, const CBranchChoice& choice);

// ---- Go To Performance ----
// The points of branch of plot as the performance evaluator reads them (a logarithmic X axis
// interpolates in log X; a digital curve's Y is the level of each state, as GoToStateLevel gives
// it); empty when the branch has no point.
CPerfCurveData BranchCurve(CG2DDoc& doc, int plot, int branch);
// The extent of those points, for the default arguments of a function (not valid when there are none).
CPerfDataExtent BranchCurveExtent(CG2DDoc& doc, int plot, int branch);
// Whether a function steps through its instances: its first argument is "N".
bool PerformanceStepsInstances(int kind);
// One Go To Performance on the curve of branch: evaluates kind with values (selected: the Boolean
// leaves the points; false fails). With instance stepping values[0] is N: a success leaves N + 1
// for the next use; a failure leaves 1, and when N was above 1 the first instance is evaluated at
// once (after the last instance the next use finds the first). 0 or the evaluator's status.
int StepPerformance(CG2DDoc& doc, int plot, int branch, int kind, double values[3], bool selected, CPerfFound& found);
// The X values the cursors go to after a success: the first point's (Y_Range: the first of its
// second pair), then the second point's when the function found two different points. The count.
int PerformanceCursorXs(int kind, const CPerfFound& found, double xs[2]);

// Whether a Go To command can run on the document: a visible plot has points, and for Go To Branch
// the run made more than one branch. (A run in progress is the caller's to refuse.)
bool GoToAvailable(const CG2DDoc& doc, int command);
