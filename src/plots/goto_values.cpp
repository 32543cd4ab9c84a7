/*
 * Finds where a curve takes a given X, Y or digital state and puts a cursor there, working within
 * one branch of one plot. FindGoToPoint does the search and MoveCursorToValue places the cursor on
 * its result. Found points are absolute indexes into the plot's columns, while start arguments and
 * cursor offsets count from the branch's first point, so the code converts between the two. The
 * same branch data, copied into a curve, feeds the performance functions, whose instance number
 * StepPerformance advances.
 */
#include "plots/goto_values.h"

#include "netlist/digital_state_text.h"
#include "plots/g2d_doc.h"
#include "plots/plot_branch_selection.h"
#include "plots/plot_cursors.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace goto_values {

const CPlot* PlotOf(const CG2DDoc& doc, int plot)
{
    const std::vector<CPlot>& plots = doc.waveforms.plots;
    return plot >= 0 && plot < static_cast<int>(plots.size()) ? &plots[static_cast<size_t>(plot)] : nullptr;
}

// The first and last point of a branch of the plot; false when it has none.
bool BranchSpan(const CG2DDoc& doc, const CPlot& plot, int branch, int& first, int& last)
{
    // The document's branch count and the plot's own arrays are checked separately, so a plot
    // holding fewer branches than the document is never read past its end.
    const int count = std::min<int>(doc.waveforms.branchCount, static_cast<int>(plot.branchFirst.size()));
    if (branch < 0 || branch >= count || static_cast<size_t>(branch) >= plot.branchLast.size())
        return false;
    first = plot.branchFirst[static_cast<size_t>(branch)];
    last = plot.branchLast[static_cast<size_t>(branch)];
    return last >= first;
}

double Value(CG2DDoc& doc, const CPlot& plot, int axis, int index)
{
    return *doc.waveforms.GetValue(nullptr, plot.column[axis], index);
}

// The value as a coordinate along a logarithmic axis (the log of a positive value), for the
// interpolation between two points the way the axis draws the segment.
double AlongAxis(double value, bool logarithmic)
{
    return logarithmic && value > 0.0 ? std::log10(value) : value;
}

double FromAxis(double value, bool logarithmic)
{
    return logarithmic ? std::pow(10.0, value) : value;
}

int LogicState(double value)
{
    // The sign and the fraction are dropped before the low three bits are taken: -10.7 becomes 10,
    // and 10 & 7 is state 2.
    return static_cast<int>(static_cast<unsigned>(std::fabs(value)) & 7u);
}

// The indexes i of first .. last, from start to last and then from first up to start.
template <typename Test>
int SearchFrom(int first, int last, int start, Test test)
{
    // With first 10, last 14 and start 12 the order is 12, 13, 14, 10, 11, so each index is tested
    // once. A start below first would test points outside the branch.
    for (int i = start; i <= last; ++i)
        if (test(i))
            return i;
    for (int i = first; i < start; ++i)
        if (test(i))
            return i;
    return -1;
}

// The next point where a digital curve enters the state of level.
int FindState(CG2DDoc& doc, const CPlot& plot, int level, int first, int last, int start)
{
    // Just the low three bits are compared, so a level from GoToStateLevel keeps its state only
    // while the level base is a multiple of eight.
    const int state = level & 7;
    return SearchFrom(first, last, start, [&](int i) {
        // Only the entry into a state counts: in 0 1 1 0 1 a search for 1 stops at the second and
        // the fifth point. The i == first test also keeps i - 1 from reading a point before the
        // branch.
        return LogicState(Value(doc, plot, kPlotY, i)) == state &&
               (i == first || LogicState(Value(doc, plot, kPlotY, i - 1)) != state);
    });
}

// The first segment i .. i+1 whose Y values bracket value; x receives its X there.
int FindY(CG2DDoc& doc, const CPlot& plot, double value, int first, int last, int start, double& x)
{
    if (first == last) {
        // A curve of one point has the value only there.
        if (Value(doc, plot, kPlotY, first) != value)
            return -1;
        x = Value(doc, plot, kPlotX, first);
        return first;
    }
    // A segment is known by its left point, so none starts at the branch's last point; a search
    // from there begins again at first.
    const int lastSegment = last - 1;
    const int found = SearchFrom(first, lastSegment, start > lastSegment ? first : start, [&](int i) {
        const double a = Value(doc, plot, kPlotY, i);
        const double b = Value(doc, plot, kPlotY, i + 1);
        // Rising and falling segments both match, ends included. A NaN at either end fails both
        // tests, so such a segment is passed over.
        return (a <= value && value <= b) || (b <= value && value <= a);
    });
    if (found < 0)
        return -1;
    const bool logX = !plot.linearX;
    const bool logY = !plot.linearY;
    // Interpolating in axis coordinates keeps the result on the drawn line. With X logarithmic
    // from 10 to 1000 and Y linear from 0 to 4, the value 2 gives fraction 0.5 and X = 10^2 = 100,
    // not the 505 of a linear X.
    const double ya = AlongAxis(Value(doc, plot, kPlotY, found), logY);
    const double yb = AlongAxis(Value(doc, plot, kPlotY, found + 1), logY);
    const double xa = AlongAxis(Value(doc, plot, kPlotX, found), logX);
    const double xb = AlongAxis(Value(doc, plot, kPlotX, found + 1), logX);
    // A flat segment would divide by zero; fraction 0 takes its left point instead.
    const double fraction = yb != ya ? (AlongAxis(value, logY) - ya) / (yb - ya) : 0.0;
    x = FromAxis(xa + fraction * (xb - xa), logX);
    return found;
}

} // namespace goto_values

using namespace goto_values;

int GoToStateLevel(const std::string& text)
{
    if (text.size() != 1 || DigitalStateIndex(text[0]) < 0)
        return -1;
    return DigitalStateIndex(text[0]) + kGoToStateLevelBase;
}

int GoToSearchMode(const CPlot& plot, bool y)
{
    // The chart offset is added to the axis mode, and FindGoToPoint takes it off again; both axis
    // modes must therefore stay below kGoToChartMode.
    return (y ? kGoToModeY : kGoToModeX) + (plot.chartType != kChartRectangular ? kGoToChartMode : 0);
}

// Returns the absolute index of the point or of the segment's left end, or -1 with result left
// untouched. A null result is allowed.
int FindGoToPoint(CG2DDoc& doc, int plot, double value, int mode, int start, int branch, CCursorValue* result)
{
    const CPlot* p = PlotOf(doc, plot);
    int first = 0;
    int last = 0;
    if (!p || !BranchSpan(doc, *p, branch, first, last))
        return -1;
    const bool chart = mode >= kGoToChartMode;
    const bool y = mode - (chart ? kGoToChartMode : 0) == kGoToModeY;
    // Past the branch's end the search starts over at its first point.
    int from = first + std::max(start, 0);
    // In a branch of points 100 to 149, start 20 gives 120, while start 60 gives 160 and goes back
    // to 100.
    if (from > last)
        from = first;
    CCursorValue found;
    int index = -1;
    if (y && p->digital) {
        index = FindState(doc, *p, static_cast<int>(value), first, last, from);
        if (index >= 0)
            found = {Value(doc, *p, kPlotX, index), Value(doc, *p, kPlotY, index)};
    } else if (y) {
        index = FindY(doc, *p, value, first, last, from, found.x);
        found.y = value;
    } else {
        index = FindPointAtX(doc, plot, value, from - first, branch, &found);
    }
    if (index < 0)
        return -1;
    if (chart && !p->digital && index < last) {
        // The stored point nearer to the value.
        const int axis = y ? kPlotY : kPlotX;
        const double a = Value(doc, *p, axis, index);
        const double b = Value(doc, *p, axis, index + 1);
        // The index < last test above keeps index + 1 inside the branch. For 1.6 between stored
        // values 1.0 and 2.0 the distances are 0.6 and 0.4, so the second point wins; a tie stays
        // on the first.
        if (std::fabs(b - value) < std::fabs(a - value))
            ++index;
        found = {Value(doc, *p, kPlotX, index), Value(doc, *p, kPlotY, index)};
    }
    if (result)
        *result = found;
    return index;
}

bool MoveCursorToValue(CG2DDoc& doc, int plot, double value, int cursor, int mode, int start, int branch)
{
    CCursorValue found;
    int index = FindGoToPoint(doc, plot, value, mode, start, branch, &found);
    if (index < 0)
        return false;
    // PlotOf cannot give null here, because the search has just succeeded on the same plot.
    const CPlot& p = *PlotOf(doc, plot);
    // A Y value met at a stored point lies on the segments before and after it: when the point
    // found is where the cursor stands, the search goes on past it.
    const bool y = (mode >= kGoToChartMode ? mode - kGoToChartMode : mode) == kGoToModeY;
    if (y && !p.digital && p.cursors.branch[cursor] == branch && found.x == p.cursors.X(cursor)) {
        CCursorValue next;
        // The absolute index becomes an offset again: a hit at 107 in a branch starting at 100
        // resumes from offset 8, which is point 108.
        const int further = FindGoToPoint(doc, plot, value, mode, index + 1 - p.branchFirst[static_cast<size_t>(branch)],
                                          branch, &next);
        if (further >= 0) {
            index = further;
            found = next;
        }
    }
    // Digital curves and charts stand on stored points.
    const bool stored = p.digital || mode >= kGoToChartMode;
    SetCursor(doc, plot, cursor, index, stored ? nullptr : &found);
    return true;
}

int BranchOffsetPoint(CG2DDoc& doc, int plot, int branch, int offset)
{
    const CPlot* p = PlotOf(doc, plot);
    int first = 0;
    int last = 0;
    if (!p || !BranchSpan(doc, *p, branch, first, last))
        return -1;
    // An offset beyond a shorter branch lands on its last point, and a negative one on its first.
    return first + std::clamp(offset, 0, last - first);
}

bool MoveCursorToBranch(CG2DDoc& doc, int plot, int cursor, int branch)
{
    const CPlot* p = PlotOf(doc, plot);
    if (!p)
        return false;
    // The cursor keeps its offset in the branch, not its X, so branches with different X spacing
    // can put it at another X.
    const int index = BranchOffsetPoint(doc, plot, branch, p->cursors.offset[cursor]);
    if (index < 0)
        return false;
    SetCursor(doc, plot, cursor, index, nullptr);
    return true;
}

CBranchChoice ChoiceOfBranch(const CG2DDoc& doc, int branch)
{
    CBranchChoice choice;
    choice.Clear();
    const std::vector<CBranchRecord>& records = doc.waveforms.branchRecords;
    if (branch < 0 || branch >= std::min<int>(doc.waveforms.branchCount, static_cast<int>(records.size())))
        return choice;
    // A dimension for which the choice has no slot is skipped. A branch out of range has already
    // returned the cleared choice.
    for (const CBranchDimension& dimension : BranchDimensions(doc, true))
        if (int32_t* value = choice.Of(dimension.code))
            *value = BranchCoordinateIndex(records[static_cast<size_t>(branch)], dimension.code);
    return choice;
}

int ChosenBranch(const CG2DDoc& doc, const CBranchChoice& choice)
{
    const std::vector<int> branches = GetSelectedBranches(doc, choice, -1);
    return branches.empty() ? -1 : branches.front();
}

CPerfCurveData BranchCurve(CG2DDoc& doc, int plot, int branch)
{
    // A missing plot or empty branch returns no points, which callers detect by an empty x. Index
    // 0 of the copy is the branch's first point.
    CPerfCurveData data;
    const CPlot* p = PlotOf(doc, plot);
    int first = 0;
    int last = 0;
    if (!p || !BranchSpan(doc, *p, branch, first, last))
        return data;
    data.logX = !p->linearX;
    for (int i = first; i <= last; ++i) {
        data.x.push_back(Value(doc, *p, kPlotX, i));
        // A digital curve's Y is the level of its state (GoToStateLevel).
        const double y = Value(doc, *p, kPlotY, i);
        data.y.push_back(p->digital ? kGoToStateLevelBase + LogicState(y) : y);
    }
    return data;
}

CPerfDataExtent BranchCurveExtent(CG2DDoc& doc, int plot, int branch)
{
    CPerfDataExtent extent;
    const CPerfCurveData data = BranchCurve(doc, plot, branch);
    // This test must come before the minimum and maximum, whose iterators cannot be dereferenced
    // for an empty range.
    if (data.x.empty())
        return extent;
    extent.valid = true;
    const auto [xMin, xMax] = std::minmax_element(data.x.begin(), data.x.end());
    const auto [yMin, yMax] = std::minmax_element(data.y.begin(), data.y.end());
    extent.xMin = *xMin;
    extent.xMax = *xMax;
    extent.yMin = *yMin;
    extent.yMax = *yMax;
    return extent;
}

bool PerformanceStepsInstances(int kind)
{
    if (kind < 0 || kind >= kPerfTableRows)
        return false;
    // The argument's name in the function table decides: a function steps through instances when
    // its first argument is called N.
    const char* first = PerformanceFunctionTable[kind].arguments[0];
    return first && std::strcmp(first, "N") == 0;
}

// values[0] is both input and output: the instance to evaluate now and, on return, the one for the
// next call. Functions without N leave it alone.
int StepPerformance(CG2DDoc& doc, int plot, int branch, int kind, double values[3], bool selected, CPerfFound& found)
{
    const CPerfCurveData data = BranchCurve(doc, plot, branch);
    auto evaluate = [&] {
        // Clearing found at each try keeps a failed attempt's points out of the result. The lambda
        // reads values anew, so the second call sees the changed instance.
        found = CPerfFound{};
        if (data.x.empty())
            return kStatusNotFound;
        return selected ? EvaluatePerformanceFunction(kind, data, values, found) : kStatusNotFound;
    };
    int status = evaluate();
    if (!PerformanceStepsInstances(kind))
        return status;
    if (status != kStatusOk) {
        // Running past the last instance wraps around: with three peaks, N = 4 fails, N = 1 is
        // evaluated and 2 is left for the next call. A failure at N = 1 is final, as trying it
        // again would change nothing.
        const bool wrap = values[0] > 1.0;
        values[0] = 1.0;
        if (!wrap)
            return status;
        status = evaluate();
        if (status != kStatusOk)
            return status;
    }
    values[0] += 1.0;
    return status;
}

int PerformanceCursorXs(int kind, const CPerfFound& found, double xs[2])
{
    xs[0] = kind == kPerfYRange ? found.secondLeftX : found.leftX;
    const double second = kind == kPerfYRange ? found.secondRightX : found.rightX;
    const bool two = kind >= 0 && kind < kPerfTableRows && PerformanceFunctionTable[kind].points == 2;
    // The return value tells how many entries of xs are set; xs[1] stays unwritten when there is
    // no right point or both X values coincide.
    if (!two || found.right < 0 || second == xs[0])
        return 1;
    xs[1] = second;
    return 2;
}

bool GoToAvailable(const CG2DDoc& doc, int command)
{
    const bool visible = std::any_of(doc.waveforms.plots.begin(), doc.waveforms.plots.end(),
                                     [](const CPlot& plot) { return !plot.hidden && plot.lastPoint >= 0; });
    if (!visible)
        return false;
    // Every command needs a visible plot with points; going to a branch also needs a second branch
    // to go to.
    return command != kCmdGoToBranch || doc.waveforms.branchCount > 1;
}
