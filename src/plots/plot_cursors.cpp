/*
 * Places, steps and reports the two cursors of the plots. A plot stores each cursor as a branch
 * and an offset from that branch's first point, with X and Y values beside it that may lie between
 * stored points. Key and menu commands pass through ApplyCursorFunction, which finds a target
 * point, X or branch; FindPointAtX then locates the segment, and SetCursor has RecomputeCursor
 * update the plots that move together before it notifies the views. Point indexes run across all
 * branches of a plot, while offsets count within one branch. GetCursorPixel and CursorMarks read
 * this state for drawing and change nothing.
 */
#include "plots/plot_cursors.h"
#include "plots/round_charts.h"
#include "plots/tag_create.h"

#include "expr/analysis_kinds.h"
#include "plots/g2d_doc.h"
#include "results/curve_lookup.h"
#include "support/complex_math.h"

#include <algorithm>
#include <set>
#include <cmath>
#include <vector>

namespace {

std::vector<CPlot>& Plots(CG2DDoc& doc)
{
    return doc.waveforms.plots;
}

bool ValidPlot(CG2DDoc& doc, int plot)
{
    return plot >= 0 && plot < static_cast<int>(Plots(doc).size());
}

double XAt(CG2DDoc& doc, const CPlot& plot, int index)
{
    // The pointer is dereferenced directly, so index must be a stored point of the plot; callers
    // check lastPoint or the branch range first.
    return *doc.waveforms.GetValue(nullptr, plot.column[kPlotX], index);
}

double YAt(CG2DDoc& doc, const CPlot& plot, int index)
{
    return *doc.waveforms.GetValue(nullptr, plot.column[kPlotY], index);
}

// The branches the plot keeps points of.
int BranchCount(CG2DDoc& doc, const CPlot& plot)
{
    // The smaller of the two counts, so a branch number below it can index branchFirst even while
    // the document counts more branches than the plot has recorded.
    return std::min<int>(doc.waveforms.branchCount, static_cast<int>(plot.branchFirst.size()));
}

int First(const CPlot& plot, int branch)
{
    return plot.branchFirst[static_cast<size_t>(branch)];
}

int Last(const CPlot& plot, int branch)
{
    return plot.branchLast[static_cast<size_t>(branch)];
}

bool BranchHasPoints(CG2DDoc& doc, const CPlot& plot, int branch)
{
    // A last index below the first marks an empty branch: first 10 with last 9 holds nothing,
    // first 10 with last 10 holds one point.
    return branch >= 0 && branch < BranchCount(doc, plot) && Last(plot, branch) >= First(plot, branch);
}

// The first point a branch plots (the leading points of every branch are not plotted).
int FirstPlotted(const CPlot& plot, int branch)
{
    // With first 100 and 2 leading points the result is 102. In a branch that ends at 101 it is
    // 101, so the result never passes the branch's end.
    return std::min(First(plot, branch) + plot.leadingUnplotted, Last(plot, branch));
}

bool SamePaneAndGroup(const CPlot& a, const CPlot& b)
{
    return a.pane == b.pane && a.plotGroup == b.plotGroup;
}

// The document has a visible plot with a stored point.
bool HasPlottedData(CG2DDoc& doc)
{
    for (const CPlot& plot : Plots(doc))
        if (!plot.hidden && plot.lastPoint >= 0)
            return true;
    return false;
}

// The curve of a plot at x, along the straight segments the view draws (logarithmic on
// logarithmic axes), searched from start up to the end of start's branch. The first point of the
// segment used; inRange (may be null) becomes 0 when x lies outside the curve.
int CurveAt(CG2DDoc& doc, int plotIndex, int start, double x, double& y, int* inRange)
{
    const CPlot& plot = Plots(doc)[static_cast<size_t>(plotIndex)];
    const int branch = doc.waveforms.FindBranch(plotIndex, start);
    CYAtXQuery query;
    query.x = x;
    query.xColumn = plot.column[kPlotX];
    query.yColumn = plot.column[kPlotY];
    query.startIndex = start;
    // When start belongs to no branch, the search may run to the plot's last point.
    query.lastIndex = branch >= 0 ? Last(plot, branch) : plot.lastPoint;
    query.flags = GetInterpolationFlags(plot, false);
    query.monotonic = !plot.unorderedX;
    CPlottedValues values(doc.waveforms, nullptr);
    return GetYAtX(values, query, y, inRange);
}

void NotifyCursorsMoved(CG2DDoc& doc)
{
    CDocChange change;
    change.kind = CDocChangeKind::kCursorsMoved;
    doc.Notify(change);
}

// Whether plot other moves with a cursor move on plot.
bool MovesWith(CG2DDoc& doc, int plot, int other)
{
    const CPlot& a = Plots(doc)[static_cast<size_t>(plot)];
    const CPlot& b = Plots(doc)[static_cast<size_t>(other)];
    // Plots that share pane and group move together even with alignment off. The tests below
    // concern plots of other graphs.
    if (other == plot || SamePaneAndGroup(a, b))
        return true;
    if (!doc.cursorState.alignCursors || !HasPlottedData(doc))
        return false;
    // In a run in the time domain a plot of a transform does not follow a time plot.
    const int kind = doc.waveforms.analysisKind;
    if (kind == kAnalysisTransient || kind == kAnalysisHarmonic || kind == kAnalysisIntermodulation)
        return a.transformedX == b.transformedX;
    return true;
}

// "&Next Simulation Data Point" from start in branch (dir: -1, 0, +1; step: the branch step).
int NextSimulationPoint(CG2DDoc& doc, int plotIndex, int start, int branch, int dir, int step)
{
    const CPlot& plot = Plots(doc)[static_cast<size_t>(plotIndex)];
    // Without a branch step the walk stays in its branch and wraps: with plotted points 2 to 9, a
    // step forward from 9 gives 2 and a step back from 2 gives 9. With dir 0 a plotted start is
    // returned unchanged.
    if (step == 0) {
        const int last = Last(plot, branch);
        const int firstPlotted = FirstPlotted(plot, branch);
        const int next = start + dir;
        if (next > last)
            return firstPlotted;
        if (next < firstPlotted)
            return last;
        return next;
    }
    const int count = BranchCount(doc, plot);
    int target = branch;
    // Goes round the branches in steps of 1 or -1, passing over empty ones. From branch 2 of 3,
    // step 1 leads to branch 0. Returning to the starting branch ends the loop, so it terminates
    // when no other branch has points.
    do {
        target += step;
        if (target < 0)
            target = count - 1;
        else if (target >= count)
            target = 0;
    } while (target != branch && !BranchHasPoints(doc, plot, target));
    // The move between branches keeps the X position rather than the offset, because the branches
    // may hold different numbers of points.
    const double x = XAt(doc, plot, start);
    const int first = First(plot, target);
    const int last = Last(plot, target);
    bool neverRises = true;
    for (int j = first; j < last; ++j) {
        const double a = XAt(doc, plot, j);
        const double b = XAt(doc, plot, j + 1);
        // Both orders are tested so that falling X works too. The nearer end wins: x = 2.3 between
        // 2 and 3 gives the point at 2, and an exact tie keeps the earlier point.
        if ((a <= x && x <= b) || (b <= x && x <= a))
            return std::fabs(b - x) < std::fabs(a - x) ? j + 1 : j;
        if (b > a)
            neverRises = false;
    }
    // The branch lies wholly on one side of x: its end nearer to x.
    const bool firstAbove = XAt(doc, plot, first) > x;
    // On a rising branch the first point is nearest when it lies above x, otherwise the last. A
    // branch that never rises is the reverse: with X running 9, 5, 1 and x = 0, the first point is
    // above x and the last is chosen.
    const int end = (firstAbove == neverRises) ? last : first;
    return std::min(end, last);
}

// The first point of a branch with the strictly largest (high) or smallest Y; 0 for an empty one.
int BranchExtreme(CG2DDoc& doc, const CPlot& plot, int branch, bool high)
{
    if (!BranchHasPoints(doc, plot, branch))
        return 0;
    int found = 0;
    // The bounds start beyond ordinary values, so the first point normally replaces them. Later
    // points must be strictly better, which makes the earliest of equal extremes the result. NaN
    // fails both comparisons and is passed over.
    double largest = -1e38;
    double smallest = 1e38;
    for (int i = First(plot, branch); i <= Last(plot, branch); ++i) {
        const double y = YAt(doc, plot, i);
        if (high ? y > largest : y < smallest) {
            found = i;
            (high ? largest : smallest) = y;
        }
    }
    return found;
}

// The same over all plotted points of the plot, across its branches.
int GlobalExtreme(CG2DDoc& doc, const CPlot& plot, bool high)
{
    int found = 0;
    double largest = -1e38;
    double smallest = 1e38;
    for (int i = std::max(plot.leadingUnplotted, 0); i <= plot.lastPoint; ++i) {
        const double y = YAt(doc, plot, i);
        // Point 0, when it is plotted, seeds both bounds with its own Y. A scan that starts later
        // relies on the wide starting bounds instead.
        if (i == 0) {
            largest = smallest = y;
            found = 0;
        } else if (high ? y > largest : y < smallest) {
            found = i;
            (high ? largest : smallest) = y;
        }
    }
    return found;
}

// The walk of "&Peak", "&Valley" and "&Inflection" from start in direction dir, wrapping once at
// the branch's end.
int WalkToTurn(CG2DDoc& doc, int plotIndex, int start, int branch, int dir, int function)
{
    // Follows a measure point by point and returns the point before the one where its trend
    // reverses. The measure is Y for peaks and valleys and the absolute slope for inflections,
    // which are treated as peaks of that slope.
    const CPlot& plot = Plots(doc)[static_cast<size_t>(plotIndex)];
    const int first = First(plot, branch);
    const int last = Last(plot, branch);
    const bool valley = function == kCursorValley;
    const bool inflection = function == kCursorInflection;
    // An inflection is where the absolute slope peaks; its first slope needs two points of the walk.
    auto measure = [&](int i) {
        if (!inflection)
            return YAt(doc, plot, i);
        // The slope is taken to the point just passed, so it depends on the walking direction. At
        // the edge of the branch there is no such point, and two points with equal X would divide
        // by zero; both cases count as slope 0.
        const int previous = i - dir;
        if (previous < first || previous > last)
            return 0.0;
        const double dx = XAt(doc, plot, previous) - XAt(doc, plot, i);
        return dx == 0.0 ? 0.0 : std::fabs((YAt(doc, plot, previous) - YAt(doc, plot, i)) / dx);
    };
    // The first measure of an inflection walk reaches back to a point before the walk, so
    // comparison starts one point later than for Y values.
    const int compareFrom = inflection ? 2 : 1;
    int end = dir > 0 ? last : first;
    // Holds the last change of the measure, 1 up and -1 down. Equal values leave it alone, so a
    // plateau does not hide a turn: Y of 1, 3, 3, 2 walked forward from the first point gives the
    // second 3 as the peak.
    int trend = 0;
    double previousMeasure = 0.0;
    int steps = 0;
    bool wrapped = false;
    int i = start;
    for (;;) {
        const double m = measure(i);
        if (steps >= compareFrom) {
            if (m < previousMeasure) {
                if (trend > 0 && !valley)
                    return i - dir;
                trend = -1;
            } else if (m > previousMeasure) {
                if (trend < 0 && valley)
                    return i - dir;
                trend = 1;
            }
        }
        previousMeasure = m;
        ++steps;
        if (i == end) {
            if (wrapped)
                break;
            // A curve still rising at the branch's end has its peak there: Y of 1, 2, 5 returns
            // the point with 5. The same holds for a valley on a falling curve.
            if ((valley && trend < 0) || (!valley && trend > 0))
                return end;
            // The second lap runs from the other side of the branch up to start. Step count and
            // trend are cleared because the jump is not a segment of the curve, and a change
            // across it must not count as a turn.
            wrapped = true;
            steps = 0;
            trend = 0;
            end = start;
            i = dir > 0 ? first + 1 : last - 1;
            // A walk that began at the branch's end has seen every point already.
            if (dir > 0 ? i > start : i < start)
                break;
        } else {
            i += dir;
        }
    }
    // No turn was found. An inflection search leaves the cursor where it is, while peak and valley
    // fall back to the branch's highest or lowest point.
    if (inflection)
        return start;
    return BranchExtreme(doc, plot, branch, !valley);
}

// "Next Interpolated Data Point" on a logarithmic X axis: the round values from the decade at or
// below the X minimum up to the X maximum.
double NextRoundLogX(const CPlot& plot, double cursorX, int key, bool minorGrids)
{
    const double low = std::min(plot.minimum[kPlotX], plot.maximum[kPlotX]);
    // The small margin lets a round value equal to the maximum be reached although x is built up
    // by repeated additions with rounding.
    const double high = std::max(plot.minimum[kPlotX], plot.maximum[kPlotX]) * 1.000001;
    // Decades need a positive lower limit. Written as a negation, the test also stops NaN; the
    // cursor then keeps its X.
    if (!(low > 0.0))
        return cursorX;
    std::vector<double> candidates;
    double previousDecade = -1.0;
    // x grows by its own decade, so it visits 1, 2 to 9, 10, 20 and so on. For limits 2 and 50 the
    // candidates are 1, 10 and 50, the last because the next value, 60, is past the maximum. With
    // minor grids all the values between are kept too.
    for (double x = DecadeFloor(low); x <= high; ) {
        const double decade = DecadeFloor(x);
        const double next = x + decade;
        const bool newDecade = previousDecade < 0.0 || std::fabs(decade - previousDecade) > 1e-6 * decade;
        if (newDecade || next > high || minorGrids)
            candidates.push_back(x);
        previousDecade = decade;
        x = next;
    }
    if (key == kCursorKeyPrevious) {
        const double* below = nullptr;
        // c refers to the vector's own elements, so the stored address stays valid after the loop
        // as long as candidates is not changed. The list ascends, so the last match is the nearest
        // value below.
        for (const double& c : candidates)
            if (c < cursorX)
                below = &c;
        if (below)
            return *below;
    }
    // With the next key the value must lie beyond the cursor. The other keys accept the cursor's
    // own X, which also serves a previous key that found nothing below. Past the last candidate
    // the cursor stays.
    for (double c : candidates)
        if (key == kCursorKeyNext ? c > cursorX : c >= cursorX)
            return c;
    return cursorX;
}

// "Next Interpolated Data Point": the cursor goes to the next round X value of its branch.
void StepToRoundX(CG2DDoc& doc, int plotIndex, int cursor, int key)
{
    CPlot& plot = Plots(doc)[static_cast<size_t>(plotIndex)];
    const int count = BranchCount(doc, plot);
    if (count <= 0)
        return;
    // A cursor that was never placed has branch -1 and starts from branch 0 here.
    int branch = std::clamp(plot.cursors.branch[cursor], 0, count - 1);
    if (key == kCursorKeyNextBranch)
        branch = branch + 1 >= count ? 0 : branch + 1;
    else if (key == kCursorKeyPreviousBranch)
        branch = branch - 1 < 0 ? count - 1 : branch - 1;
    const double cursorX = plot.cursors.X(cursor);
    double x = cursorX;
    if (plot.linearX) {
        const double span = std::fabs(plot.maximum[kPlotX] - plot.minimum[kPlotX]);
        if (!(span > 0.0))
            return;
        double decades = std::log10(span);
        decades = decades > 0.0 ? std::ceil(decades) : std::floor(decades);
        // The step is a hundredth of the power of ten the span is rounded to, away from 1. A span
        // of 50 has a logarithm of about 1.7, raised to 2, which gives a step of 1. A span of 0.05
        // has about -1.3, lowered to -2, which gives 0.0001.
        const double step = std::pow(10.0, decades) * 0.01;
        // The position is snapped to the grid before the step is applied: with step 1, a cursor at
        // 3.4 goes to 4 with the next key and to 2 with the previous one.
        x = std::round(cursorX / step) * step;
        if (key == kCursorKeyPrevious)
            x -= step;
        else if (key == kCursorKeyNext)
            x += step;
    } else {
        x = NextRoundLogX(plot, cursorX, key, doc.cursorState.minorLogGrids);
    }
    // The old offset merely hints where to search and is clamped to the new branch. When that
    // branch does not cover x, the cursor does not move.
    MoveCursorToX(doc, plotIndex, x, cursor, plot.cursors.offset[cursor], branch);
}

// "Top" and "Bottom": the cursor goes to the branch whose curve is highest (lowest) at its X.
void StepToTopBranch(CG2DDoc& doc, int plotIndex, int cursor, bool top)
{
    const CPlot& plot = Plots(doc)[static_cast<size_t>(plotIndex)];
    const double x = plot.cursors.X(cursor);
    int best = -1;
    double bestY = 0.0;
    int bestIndex = 0;
    for (int b = 0; b < BranchCount(doc, plot); ++b) {
        if (!BranchHasPoints(doc, plot, b))
            continue;
        double y = 0.0;
        int inRange = 1;
        const int index = CurveAt(doc, plotIndex, First(plot, b), x, y, &inRange);
        // A branch that does not reach x takes no part, however high or low it runs elsewhere.
        if (!inRange)
            continue;
        // Strict comparisons leave the lower branch number in place when two curves have the same
        // Y.
        if (best < 0 || (top ? y > bestY : y < bestY)) {
            best = b;
            bestY = y;
            bestIndex = index;
        }
    }
    if (best < 0)
        return;
    const int first = First(plot, best);
    CCursorValue found;
    // The search starts five points ahead of the segment found, but not before the branch. With
    // first 10 and bestIndex 12 the offset is max(7, 10) - 10 = 0.
    const int index = FindPointAtX(doc, plotIndex, x, std::max(bestIndex - 5, first) - first, best, &found);
    if (index >= 0)
        SetCursor(doc, plotIndex, cursor, index, &found);
}

// The plots the cursors follow lie among the plots.
void KeepCursorPlotsValid(CG2DDoc& doc)
{
    CCursorState& state = doc.cursorState;
    // An index that no longer fits becomes 0. With no plots at all 0 is invalid too, so users of
    // these indexes still check them.
    for (int32_t& plot : state.cursorPlot)
        if (!ValidPlot(doc, plot))
            plot = 0;
    if (!ValidPlot(doc, state.currentPlot))
        state.currentPlot = 0;
}

// The branch of the run that ended: the first whose record names the document's current run.
int CaseBranch(CG2DDoc& doc, const CPlot& plot)
{
    // Limited by the record count as well, since the plot may know more branches than there are
    // records. Without a matching record, branch 0 is the answer.
    const int count = std::min<int>(BranchCount(doc, plot), static_cast<int>(doc.waveforms.branchRecords.size()));
    for (int b = 0; b < count; ++b)
        if (doc.waveforms.branchRecords[static_cast<size_t>(b)].accumulatedRuns == doc.accumulatedRuns)
            return b;
    return 0;
}

} // namespace

// ---- Positions ----

int SetCursorIndex(CG2DDoc& doc, int plot, int cursor, int index)
{
    if (!ValidPlot(doc, plot))
        return -1;
    CPlot& p = Plots(doc)[static_cast<size_t>(plot)];
    const int branch = doc.waveforms.FindBranch(plot, index);
    p.cursors.branch[cursor] = branch;
    // Index 137 in a branch that starts at 100 is stored as offset 37. Outside any branch the
    // offset is the index itself, and GetCursorIndex undoes both forms.
    p.cursors.offset[cursor] = index - (branch >= 0 ? First(p, branch) : 0);
    return branch;
}

int GetCursorIndex(CG2DDoc& doc, int plot, int cursor)
{
    if (!ValidPlot(doc, plot))
        return -1;
    const CPlot& p = Plots(doc)[static_cast<size_t>(plot)];
    const int branch = p.cursors.branch[cursor];
    // The stored branch may be -1 or lie beyond the branches the plot has now; the offset then
    // counts from 0.
    const bool known = branch >= 0 && static_cast<size_t>(branch) < p.branchFirst.size();
    return (known ? First(p, branch) : 0) + p.cursors.offset[cursor];
}

int RecomputeCursor(CG2DDoc& doc, int plot, int cursor, int index, const CCursorValue* values)
{
    if (!ValidPlot(doc, plot))
        return -1;
    std::vector<CPlot>& plots = Plots(doc);
    const CPlot& moved = plots[static_cast<size_t>(plot)];
    // With values the cursor goes to the requested X and its Y is found on the curve. Without them
    // it sits on the stored point index, and X is read from there. index must be a stored point in
    // that case.
    const double x = values ? values->x : XAt(doc, moved, index);
    doc.cursorState.currentBranch = SetCursorIndex(doc, plot, cursor, index);
    const int branch = doc.waveforms.FindBranch(plot, index);
    // The other plots search from the start of the moved plot's branch, because the segment that
    // holds x need not have the same index on their curves.
    const int branchStart = branch >= 0 ? First(moved, branch) : 0;
    int found = index;
    for (int p = 0; p < static_cast<int>(plots.size()); ++p) {
        if (!MovesWith(doc, plot, p))
            continue;
        CPlot& other = plots[static_cast<size_t>(p)];
        CPlotCursors& cursors = other.cursors;
        if (other.lastPoint < 1) {
            // Too few points for a curve: the first value of the independent variable.
            const double first = XAt(doc, other, 0);
            cursors.requestedX[cursor] = first;
            cursors.X(cursor) = first;
            cursors.Y(cursor) = YAt(doc, other, 0);
            SetCursorIndex(doc, p, cursor, 0);
            UpdateRoundCursor(doc, p, cursor, 0, false);
            found = 0;
            continue;
        }
        // Digital plots search from the branch start even when they are the plot being moved.
        const int start = (p == plot && !other.digital) ? index : branchStart;
        cursors.requestedX[cursor] = x;
        double cursorX = x;
        double cursorY = 0.0;
        int h = index;
        if (values) {
            h = CurveAt(doc, p, start, x, cursorY, nullptr);
        } else {
            // Without values the linked plots use the same point index, and each one reads its own
            // X and Y there.
            cursorX = XAt(doc, other, index);
            cursorY = YAt(doc, other, index);
        }
        // Held to the data: beyond the largest or below the smallest X the cursor sits on that point.
        bool held = false;
        // With a largest X of 10, a cursor asked for 12 is put at 10, on the point that has it. A
        // negative point index means the limit is not applied.
        if (other.extent.maxXPoint >= 0 && cursorX > other.extent.maximum[kPlotX]) {
            cursorX = other.extent.maximum[kPlotX];
            h = other.extent.maxXPoint;
            held = true;
        } else if (other.extent.minXPoint >= 0 && cursorX < other.extent.minimum[kPlotX]) {
            cursorX = other.extent.minimum[kPlotX];
            h = other.extent.minXPoint;
            held = true;
        }
        // The held point has replaced the segment found before, so its Y must be read again.
        // Digital plots take the stored Y too, not one interpolated between two levels.
        if (held || other.digital)
            cursorY = YAt(doc, other, h);
        cursors.X(cursor) = cursorX;
        cursors.Y(cursor) = cursorY;
        SetCursorIndex(doc, p, cursor, h);
        // The last argument is true just when the position came from a requested X and was neither
        // held nor digital, that is, when it may lie between points.
        UpdateRoundCursor(doc, p, cursor, h, values && !held && !other.digital);
        found = h;
    }
    // This is the index written for the last plot in the loop that moves along, which need not be
    // the plot passed in.
    return found;
}

void SetCursor(CG2DDoc& doc, int plot, int cursor, int index, const CCursorValue* values)
{
    // A plot without points is refused here, since RecomputeCursor reads point 0 even for plots
    // too short for a curve.
    if (!ValidPlot(doc, plot) || Plots(doc)[static_cast<size_t>(plot)].lastPoint < 0)
        return;
    RecomputeCursor(doc, plot, cursor, index, values);
    // Sent once, after the linked plots have been updated, so a view never sees them half moved.
    NotifyCursorsMoved(doc);
}

int FindPointAtX(CG2DDoc& doc, int plot, double value, int offset, int branch, CCursorValue* result)
{
    if (!ValidPlot(doc, plot))
        return -1;
    const CPlot& p = Plots(doc)[static_cast<size_t>(plot)];
    if (!BranchHasPoints(doc, p, branch))
        return -1;
    const int first = First(p, branch);
    const int last = Last(p, branch);
    // Any offset is allowed: it is clamped to the branch, so one taken from a longer branch starts
    // at the last point.
    const int start = std::clamp(first + offset, first, last);
    // A point brackets the value when its segment to the next point contains it, in rising or
    // falling X. The last point is paired with itself and matches its own X alone.
    auto brackets = [&](int i) {
        const double a = XAt(doc, p, i);
        const double b = i < last ? XAt(doc, p, i + 1) : a;
        return (a <= value && value <= b) || (b <= value && value <= a);
    };
    // Rising X: search back when the value does not lie beyond the start.
    const bool backward = !p.unorderedX && !(value > XAt(doc, p, start));
    int found = -1;
    if (!backward) {
        for (int i = start; i <= last && found < 0; ++i)
            if (brackets(i))
                found = i;
        for (int i = first; i < start && found < 0; ++i)
            if (brackets(i))
                found = i;
    } else {
        for (int i = start; i >= first && found < 0; --i)
            if (brackets(i))
                found = i;
        for (int i = last; i > start && found < 0; --i)
            if (brackets(i))
                found = i;
    }
    if (found >= 0 && result) {
        result->x = value;
        // The result keeps the requested X, and Y is interpolated from the segment found. When
        // nothing is found, result is left untouched.
        CurveAt(doc, plot, found, value, result->y, nullptr);
    }
    return found;
}

bool MoveCursorToX(CG2DDoc& doc, int plot, double x, int cursor, int offset, int branch)
{
    CCursorValue found;
    const int index = FindPointAtX(doc, plot, x, offset, branch, &found);
    // Nothing is changed when the branch is empty or does not cover x; the false result tells the
    // caller so.
    if (index < 0)
        return false;
    SetCursor(doc, plot, cursor, index, &found);
    return true;
}

void AttachCursorsToPlot(CG2DDoc& doc, int plot)
{
    if (!ValidPlot(doc, plot))
        return;
    CCursorState& state = doc.cursorState;
    const CPlot& p = Plots(doc)[static_cast<size_t>(plot)];
    auto elsewhere = [&](int other) {
        // A cursor that follows another plot of the same pane and group stays there; attaching
        // only brings cursors in from other graphs or from invalid plots.
        return !ValidPlot(doc, other) || !SamePaneAndGroup(Plots(doc)[static_cast<size_t>(other)], p);
    };
    if (elsewhere(state.currentPlot))
        state.currentPlot = plot;
    for (int32_t& cursorPlot : state.cursorPlot)
        if (elsewhere(cursorPlot))
            cursorPlot = plot;
}

int PageGroupCount(CG2DDoc& doc, int page)
{
    std::set<int> groups;
    for (const CPlot& plot : Plots(doc))
        if (!plot.hidden && plot.page == page)
            groups.insert(plot.plotGroup);
    return static_cast<int>(groups.size());
}

void ToggleAlignCursors(CG2DDoc& doc, int page)
{
    CCursorState& state = doc.cursorState;
    state.alignCursors = !state.alignCursors;
    // There is nothing to line up when alignment was just turned off or the page has a single
    // graph.
    if (!state.alignCursors || PageGroupCount(doc, page) < 2 || !ValidPlot(doc, state.currentPlot))
        return;
    const std::vector<CPlot>& plots = Plots(doc);
    for (size_t first = 0; first < plots.size(); ++first) {
        if (plots[first].hidden || plots[first].page != page)
            continue;
        // One SetCursor per cursor is enough: alignCursors is already on, so RecomputeCursor
        // carries the move to the other graphs. That is why the flag must change before this loop.
        // The position comes from the current plot, not from the one moved.
        for (const int cursor : {kLeftCursor, kRightCursor})
            SetCursor(doc, static_cast<int>(first), cursor, GetCursorIndex(doc, state.currentPlot, cursor), nullptr);
        return;
    }
}

bool StepCurrentPlot(CG2DDoc& doc, int page, bool next)
{
    const std::vector<CPlot>& plots = Plots(doc);
    const int count = static_cast<int>(plots.size());
    CCursorState& state = doc.cursorState;
    // Without a valid current plot the start lies one step outside the order, so the next plot
    // tried is 0 and the previous one is the last.
    const int from = ValidPlot(doc, state.currentPlot) ? state.currentPlot : (next ? count - 1 : 0);
    for (int step = 1; step <= count; ++step) {
        // Adding count handles the negative remainder C++ gives: from 0 one step back among 4
        // plots, -1 % 4 is -1, and -1 + 4 gives 3. The final step returns to the starting plot, so
        // a lone visible plot is chosen again.
        const int plot = ((from + (next ? step : -step)) % count + count) % count;
        const CPlot& p = plots[static_cast<size_t>(plot)];
        if (p.hidden || p.page != page)
            continue;
        state.currentPlot = state.cursorPlot[kLeftCursor] = state.cursorPlot[kRightCursor] = plot;
        return true;
    }
    return false;
}

void PlaceCursorsAtBranchEnds(CG2DDoc& doc)
{
    KeepCursorPlotsValid(doc);
    bool alignedPlaced = false;
    for (int p = 0; p < static_cast<int>(Plots(doc).size()); ++p) {
        const CPlot& plot = Plots(doc)[static_cast<size_t>(p)];
        // The first plot of a graph stands for the others, which RecomputeCursor moves along.
        // Plots without points have nowhere to place a cursor.
        if (plot.groupPosition != 0 || plot.lastPoint < 0)
            continue;
        // The views repaint with the end of the run: the cursors move without a notice of their own.
        if (plot.transformedX) {
            // Transform plots use their last branch, and max keeps the number at 0 when there is
            // none; the next check then skips the plot.
            const int branch = std::max(BranchCount(doc, plot) - 1, 0);
            if (!BranchHasPoints(doc, plot, branch))
                continue;
            // Indexed by cursor number, left first. The right position is the axis maximum, not
            // the last stored point; a cursor whose X is not on the curve keeps its place.
            const double ends[2] = {XAt(doc, plot, First(plot, branch)), plot.maximum[kPlotX]};
            for (int cursor = kLeftCursor; cursor <= kRightCursor; ++cursor) {
                CCursorValue found;
                const int index = FindPointAtX(doc, p, ends[cursor], 0, branch, &found);
                if (index >= 0)
                    RecomputeCursor(doc, p, cursor, index, &found);
            }
            continue;
        }
        if (alignedPlaced)
            continue;
        const int branch = CaseBranch(doc, plot);
        if (!BranchHasPoints(doc, plot, branch))
            continue;
        RecomputeCursor(doc, p, kLeftCursor, FirstPlotted(plot, branch), nullptr);
        RecomputeCursor(doc, p, kRightCursor, Last(plot, branch), nullptr);
        // With alignment on, the first placement has already moved the other time plots, so later
        // graphs are skipped. With it off, each graph is placed by itself. Transform plots are
        // handled before this test and are not affected.
        alignedPlaced = doc.cursorState.alignCursors;
    }
}

// ---- Cursor functions ----

int FindCursorTarget(CG2DDoc& doc, int start, int key, int plot, int function)
{
    if (!ValidPlot(doc, plot))
        return -1;
    const CPlot& p = Plots(doc)[static_cast<size_t>(plot)];
    const int branch = doc.waveforms.FindBranch(plot, start);
    if (branch < 0)
        return -1;
    // A key sets either a direction within the branch or a step between branches, never both. Key
    // 0 sets neither.
    const int dir = key == kCursorKeyPrevious ? -1 : key == kCursorKeyNext ? 1 : 0;
    const int step = key == kCursorKeyNextBranch ? 1 : key == kCursorKeyPreviousBranch ? -1 : 0;
    switch (function) {
    case kCursorNextPoint: return NextSimulationPoint(doc, plot, start, branch, dir, step);
    case kCursorPeak:
    case kCursorValley:
    case kCursorInflection:
        if (dir != 0)
            return WalkToTurn(doc, plot, start, branch, dir, function);
        if (step != 0) {
            // Into the neighbouring branch, one point back, then forward from there.
            const int entry = NextSimulationPoint(doc, plot, start, branch, 0, step);
            const int entryBranch = doc.waveforms.FindBranch(plot, entry);
            if (entryBranch < 0)
                return -1;
            // Starting one point back gives the walk something to compare the entry point with, so
            // the entry point itself can be found as a turn.
            const int back = NextSimulationPoint(doc, plot, entry, entryBranch, -1, 0);
            return WalkToTurn(doc, plot, back, entryBranch, 1, function);
        }
        return 0;
    case kCursorHigh:
    case kCursorLow: {
        int target = branch;
        // Going through NextSimulationPoint passes over empty branches and wraps at the ends, as
        // the plain branch step does.
        if (step != 0)
            target = doc.waveforms.FindBranch(plot, NextSimulationPoint(doc, plot, start, branch, 0, step));
        return BranchExtreme(doc, p, target, function == kCursorHigh);
    }
    case kCursorGlobalHigh:
    case kCursorGlobalLow: return GlobalExtreme(doc, p, function == kCursorGlobalHigh);
    default: return start;
    }
}

void ApplyFunctionToCursor(CG2DDoc& doc, int cursor, int key, int function)
{
    const CCursorState& state = doc.cursorState;
    // Outside cursor mode the keys and menu functions have no effect on the cursors.
    if (state.mouseMode != kCursorMouseMode)
        return;
    const int plot = HasPlottedData(doc) ? state.cursorPlot[cursor] : state.currentPlot;
    if (!ValidPlot(doc, plot))
        return;
    // Top, bottom and the interpolated step look for a branch or an X value rather than a stored
    // point, so they do not go through FindCursorTarget.
    if (function == kCursorTop || function == kCursorBottom) {
        StepToTopBranch(doc, plot, cursor, function == kCursorTop);
        return;
    }
    if (function == kCursorInterpolated) {
        StepToRoundX(doc, plot, cursor, key);
        return;
    }
    const int target = FindCursorTarget(doc, GetCursorIndex(doc, plot, cursor), key, plot, function);
    const int branch = doc.waveforms.FindBranch(plot, target);
    // Also covers a target of -1, for which there is no X to read.
    if (branch < 0)
        return;
    const CPlot& p = Plots(doc)[static_cast<size_t>(plot)];
    // The target's own offset is passed as the start, so the search hits that point at once, also
    // where the curve has the same X several times.
    MoveCursorToX(doc, plot, XAt(doc, p, target), cursor, target - First(p, branch), branch);
}

void ApplyCursorFunction(CG2DDoc& doc, int key, int cursor)
{
    CCursorState& state = doc.cursorState;
    const int function = state.function;
    const bool branchKey = key == 0 || key == kCursorKeyNextBranch || key == kCursorKeyPreviousBranch;
    // The other cursor goes first and takes a plain branch step, so both end up in the
    // neighbouring branch while the chosen function works on the moved cursor alone. Taking 1 -
    // cursor relies on the cursors being numbered 0 and 1.
    if (state.sameBranch && branchKey && function != kCursorTop && function != kCursorBottom)
        ApplyFunctionToCursor(doc, 1 - cursor, key, kCursorNextPoint);
    ApplyFunctionToCursor(doc, cursor, key, function);
    state.lastMoved = cursor;
}

void ChooseCursorFunction(CG2DDoc& doc, int function)
{
    CCursorState& state = doc.cursorState;
    // Must be set before the function is applied, because ApplyFunctionToCursor returns at once in
    // any other mode.
    state.mouseMode = kCursorMouseMode;
    state.function = function;
    const bool noKey = function == kCursorTop || function == kCursorBottom;
    // The function runs immediately on the cursor moved last, repeating the last key. Top and
    // bottom have no direction and get key 0.
    ApplyCursorFunction(doc, noKey ? 0 : state.lastKey, state.lastMoved);
}

void SetKeepCursorsOnSameBranch(CG2DDoc& doc, bool on)
{
    CCursorState& state = doc.cursorState;
    // Cursors are brought together just on the change from off to on; setting the option again
    // moves nothing.
    const bool switchedOn = on && !state.sameBranch;
    state.sameBranch = on;
    if (!switchedOn || state.mouseMode != kCursorMouseMode)
        return;
    std::vector<CPlot>& plots = Plots(doc);
    for (size_t plot = 0; plot < plots.size(); ++plot) {
        const CPlotCursors& cursors = plots[plot].cursors;
        // The right cursor keeps its X and changes to the left cursor's branch. A plot whose left
        // cursor was never placed is passed over. Since cursors is a reference, it already shows
        // moves that an earlier pass made on linked plots, and these are not repeated.
        if (cursors.branch[kLeftCursor] >= 0 && cursors.branch[kRightCursor] != cursors.branch[kLeftCursor])
            MoveCursorToX(doc, static_cast<int>(plot), cursors.X(kRightCursor), kRightCursor, 0,
                          cursors.branch[kLeftCursor]);
    }
}

bool CursorKeyCommand(CG2DDoc& doc, int command)
{
    int cursor = kLeftCursor;
    int key = command;
    // Commands of the right cursor are 4 above those of the left. Subtracting 4 gives one set of
    // keys for both, which is also what lastKey stores.
    if (command >= kCursorKeyPrevious + 4 && command <= kCursorKeyPreviousBranch + 4) {
        cursor = kRightCursor;
        key = command - 4;
    } else if (command < kCursorKeyPrevious || command > kCursorKeyPreviousBranch) {
        return false;
    }
    doc.cursorState.lastKey = key;
    ApplyCursorFunction(doc, key, cursor);
    return true;
}

// ---- What a view draws ----

WinPoint GetCursorPixel(CG2DDoc& doc, int pane, int plot, int cursor)
{
    if (!ValidPlot(doc, plot))
        return {};
    const CPlot& p = Plots(doc)[static_cast<size_t>(plot)];
    // On a round chart the horizontal position comes from the cursor's Y value and the vertical
    // one from its imaginary part; the X value is not a screen position there.
    if (p.RoundChart())
        return {p.ValueToPixel(pane, kPlotX, p.cursors.Y(cursor)), p.ValueToPixel(pane, kPlotY, p.cursors.imag[cursor])};
    double previous = 0.0;
    if (p.digital) {
        const int index = GetCursorIndex(doc, plot, cursor);
        // The vertical position of a digital plot also takes the Y of the point before. Index 0
        // has none and uses 0.
        previous = index > 0 ? YAt(doc, p, index - 1) : 0.0;
    }
    return {p.ValueToPixel(pane, kPlotX, p.cursors.X(cursor)),
            p.ValueToPixel(pane, kPlotY, p.cursors.Y(cursor), previous)};
}

int CursorMarks(CG2DDoc& doc, int pane, int plot, bool printing, CCursorMark marks[2])
{
    if (!ValidPlot(doc, plot))
        return 0;
    const CCursorState& state = doc.cursorState;
    const CPlot& drawn = Plots(doc)[static_cast<size_t>(plot)];
    // One plot draws the cursors for its whole graph, so the others report no marks.
    if (drawn.groupPosition != 0)
        return 0;
    const int p = std::clamp(pane, 0, kPlotPanes - 1);
    const bool currentGroup =
        ValidPlot(doc, state.currentPlot) && SamePaneAndGroup(Plots(doc)[static_cast<size_t>(state.currentPlot)], drawn);
    int count = 0;
    for (int cursor = kLeftCursor; cursor <= kRightCursor; ++cursor) {
        // In the current graph the mark sits on the plot the cursor follows. Other graphs show it
        // on the plot being drawn, as does an invalid followed plot.
        int owner = currentGroup ? state.cursorPlot[cursor] : plot;
        if (!ValidPlot(doc, owner))
            owner = plot;
        const CPlot& o = Plots(doc)[static_cast<size_t>(owner)];
        if (o.cursors.branch[cursor] < 0)
            continue;   // never placed
        // Marks are packed from the front: when just the right cursor is placed it becomes
        // marks[0], so readers must look at mark.cursor and not at the position.
        CCursorMark& mark = marks[count++];
        mark = CCursorMark{};
        mark.plot = owner;
        mark.cursor = cursor;
        mark.x = o.cursors.X(cursor);
        mark.y = o.cursors.Y(cursor);
        mark.pixel = GetCursorPixel(doc, p, owner, cursor);
        const WinRect& area = o.plotArea[p];
        const bool insideX = area.left <= mark.pixel.x && mark.pixel.x <= area.right;
        const bool insideY = area.top <= mark.pixel.y && mark.pixel.y <= area.bottom;
        mark.vertical = insideX;
        mark.horizontal = state.horizontalCursor && owner == state.cursorPlot[cursor] && insideY;
        if (currentGroup && insideX && insideY) {
            // On screen the half sizes are 4 for the left cursor and 3 for the right. In print
            // they follow the plot: 2400 by 1200 gives min(20, 10) = 10, so 11 and 10. The two
            // squares differ in size even where both cursors share a position.
            const int e = printing ? std::min(o.plotWidth[p] / 120, o.plotHeight[p] / 120) : 3;
            mark.squareHalf = cursor == kLeftCursor ? e + 1 : e;
        }
    }
    return count;
}

bool DragCursorTo(CG2DDoc& doc, int pane, int plot, int cursor, WinPoint point)
{
    CCursorState& state = doc.cursorState;
    // A drag works just on the plot this cursor follows; AttachCursorsToPlot can change which one
    // that is.
    if (!ValidPlot(doc, plot) || plot != state.cursorPlot[cursor])
        return false;
    const CPlot& p = Plots(doc)[static_cast<size_t>(plot)];
    if (p.RoundChart()) {
        // The stored point nearest to the mouse, when it lies at another X than the cursor.
        CObjectView view;
        view.plots = &doc.waveforms.plots;
        view.pane = std::clamp(pane, 0, kPlotPanes - 1);
        view.document = &doc;
        const CCurvePointHit nearest = FindNearestCurvePoint(doc, view, point, plot, true);
        state.lastMoved = cursor;
        if (!nearest.found || nearest.x == p.cursors.X(cursor))
            return false;
        // No values are passed, so the cursor lands exactly on the stored point instead of between
        // two points.
        SetCursor(doc, plot, cursor, nearest.index, nullptr);
        return true;
    }
    const double x = p.PixelToValue(kPlotX, std::clamp(pane, 0, kPlotPanes - 1), point.x);
    // The present offset and branch are where the search starts, so a drag stays in its branch.
    // Where that branch does not cover the mouse's X, the cursor keeps its place and the result is
    // false, but it still counts as the one moved last.
    const bool moved = MoveCursorToX(doc, plot, x, cursor, p.cursors.offset[cursor], p.cursors.branch[cursor]);
    state.lastMoved = cursor;
    return moved;
}
