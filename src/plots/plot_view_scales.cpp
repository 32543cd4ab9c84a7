/*
 * Changes the axis ranges of the plots in one page and group, saves and swaps ranges for undo, and
 * normalises stored Y values. Zoom, box and pan each give MoveGroup a function that computes new
 * limits; MoveAxes applies it axis by axis, with SetAxisLimits able to refuse. Shifting calls
 * MoveAxes directly because it also filters by chart type. Auto-scaling, undo swaps and the return
 * to limit scales bypass SetAxisLimits. None of these changes saves an undo step itself, so a
 * caller that wants one must call SaveScaleUndo first.
 */
#include "plots/plot_view_scales.h"

#include "expr/rpn_header.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "plots/plot_cursors.h"

#include <algorithm>
#include <cmath>

namespace {

// The plots a window's scale change acts on: visible, on the page, of the group.
bool InGroup(const CPlot& plot, int page, int group)
{
    return !plot.hidden && plot.page == page && plot.plotGroup == group;
}

bool AxisMoves(const CPlot& plot, int axis, CScaleEnables enables)
{
    if (axis == kPlotX)
        return enables.x;
    return enables.y && !plot.digital;
}

// New limits for both axes of a plot, X first; an axis that is refused leaves it and the axes after
// it as they are. Whether any axis moved.
template <typename Limits>
bool MoveAxes(CANDoc& doc, int index, CScaleEnables enables, Limits limits)
{
    // The index is used unchecked; callers take it from a loop over the same array.
    CPlot& plot = (*doc.PlotArray())[static_cast<size_t>(index)];
    bool moved = false;
    for (int axis : {kPlotX, kPlotY}) {
        if (!AxisMoves(plot, axis, enables))
            continue;
        // The limits function edits these local copies, so when it refuses, the plot's own range
        // has not been touched.
        double low = plot.minimum[axis];
        double high = plot.maximum[axis];
        if (!limits(plot, axis, low, high) || !doc.SetAxisLimits(index, axis, low, high))
            break;
        moved = true;
    }
    // The mappings are rebuilt once after both axes, and also when X moved but Y was then refused.
    if (moved)
        doc.RebuildAxisMappings(index);
    return moved;
}

// Counts plots, not axes: a plot that moved in both X and Y adds 1.
template <typename Limits>
int MoveGroup(CANDoc& doc, int page, int group, CScaleEnables enables, Limits limits)
{
    std::vector<CPlot>* plots = doc.PlotArray();
    if (!plots)
        return 0;
    int moved = 0;
    for (size_t i = 0; i < plots->size(); ++i)
        if (InGroup((*plots)[i], page, group) && MoveAxes(doc, static_cast<int>(i), enables, limits))
            ++moved;
    return moved;
}

} // namespace

void SaveScaleUndo(CANDoc& doc, const char* name)
{
    std::vector<CPlot>* plots = doc.PlotArray();
    if (!plots || !doc.CanRecordUndo())
        return;
    doc.NewUndoRecord(kUndoPlotRanges, name);
    // The cast checks that the document's current record really is of the ranges kind before
    // anything is stored in it.
    auto* record = dynamic_cast<CPlotRangesUndoRecord*>(doc.UndoRecord());
    if (!record)
        return;
    record->plots.clear();
    // Hidden plots and those of other pages are saved too, because SwapScaleUndo pairs records
    // with plots by position alone. The span is not saved, as it follows from the limits.
    for (const CPlot& plot : *plots) {
        CPlotRangesUndoRecord::Ranges ranges{};
        for (int axis : {kPlotX, kPlotY}) {
            ranges.minimum[axis] = plot.minimum[axis];
            ranges.maximum[axis] = plot.maximum[axis];
            ranges.majorStep[axis] = plot.majorStep[axis];
            ranges.minorStep[axis] = plot.minorStep[axis];
            ranges.scaleMode[axis] = plot.scaleMode[axis];
        }
        record->plots.push_back(ranges);
    }
}

// Swapping leaves the replaced ranges in the record, so applying the same record a second time
// reverses the step.
void SwapScaleUndo(CANDoc& doc, CPlotRangesUndoRecord& record)
{
    std::vector<CPlot>* plots = doc.PlotArray();
    if (!plots)
        return;
    // Only positions present on both sides are swapped, which keeps the indexing valid if the
    // number of plots has changed since the save.
    const size_t count = std::min(plots->size(), record.plots.size());
    for (size_t i = 0; i < count; ++i) {
        CPlot& plot = (*plots)[i];
        CPlotRangesUndoRecord::Ranges& saved = record.plots[i];
        for (int axis : {kPlotX, kPlotY}) {
            std::swap(plot.minimum[axis], saved.minimum[axis]);
            std::swap(plot.maximum[axis], saved.maximum[axis]);
            std::swap(plot.majorStep[axis], saved.majorStep[axis]);
            std::swap(plot.minorStep[axis], saved.minorStep[axis]);
            std::swap(plot.scaleMode[axis], saved.scaleMode[axis]);
            // The span is signed: a reversed axis from 10 to 0 has -10.
            plot.span[axis] = plot.maximum[axis] - plot.minimum[axis];
        }
        doc.RebuildAxisMappings(static_cast<int>(i));
    }
}

int ZoomPlots(CANDoc& doc, int page, int group, bool zoomIn, CScaleEnables enables)
{
    return MoveGroup(doc, page, group, enables, [zoomIn](const CPlot& plot, int axis, double& low, double& high) {
        if (plot.Linear(axis)) {
            // A range of 0 to 8 zooms in to 2 to 6, and zooming out from there gives 0 to 8 again.
            // The signed span makes the same formulas work on a reversed axis.
            const double span = high - low;
            if (zoomIn) {
                low += span / 4;
                high -= span / 4;
            } else {
                low -= span / 2;
                high += span / 2;
            }
            return true;
        }
        // A decade at each end, towards the middle of a reversed axis as of a rising one.
        const bool rising = high > low;
        // Zooming in turns 1 to 10000 into 10 to 1000 with a factor of 10, and the reversed 10000
        // to 1 into 1000 to 10 with 0.1. Zooming out picks the opposite factor in each case.
        const double inward = rising == zoomIn ? 10.0 : 0.1;
        const double newLow = low * inward;
        const double newHigh = high / inward;
        // 1 to 100 would shrink to 10 to 10, an empty range, so it is refused. MoveAxes stops at a
        // refusal, so a refused X also keeps Y from zooming.
        if (zoomIn && (rising ? newHigh <= newLow : newHigh >= newLow))
            return false;
        low = newLow;
        high = newHigh;
        return true;
    });
}

bool AutoScalePlots(CANDoc& doc, int page, int group, bool visibleOnly, CScaleEnables enables)
{
    std::vector<CPlot>* plots = doc.PlotArray();
    // The data check covers the whole document, so a plot without data outside this page and group
    // also stops the command.
    if (!plots || !doc.AllPlotsHaveData())
        return false;
    struct CTurnedAxis {
        CPlot* plot;
        int axis;
        int32_t mode;   // the mode before the command
        bool rising;
    };
    // The entries point into the document's plot array, so they hold only while no plot is added
    // or removed before the end of this function.
    std::vector<CTurnedAxis> axes;
    for (CPlot& plot : *plots) {
        if (!InGroup(plot, page, group))
            continue;
        for (int axis = visibleOnly ? kPlotY : kPlotX; axis <= kPlotY; ++axis) {
            if (!AxisMoves(plot, axis, enables))
                continue;
            // Mode and direction are noted before the mode is overwritten: the mode is needed if
            // the computation fails, the direction if it succeeds.
            axes.push_back({&plot, axis, plot.scaleMode[axis], plot.maximum[axis] > plot.minimum[axis]});
            plot.scaleMode[axis] = kScaleAutoOnce;
        }
    }
    if (axes.empty())
        return false;
    if (!doc.ComputeAutoRanges(visibleOnly)) {
        // Nothing is rescaled: the axes keep the modes they had.
        for (const CTurnedAxis& turned : axes)
            turned.plot->scaleMode[turned.axis] = turned.mode;
        doc.ClearDegenerateFlags();
        return false;
    }
    // Sharing and rounding work on the computed ranges, so they come before the directions are put
    // back.
    doc.ShareGroupScales(visibleOnly ? kPlotY : kPlotX, doc.sameYScales ? kPlotY : kPlotX);
    doc.RoundAutoRanges(true, visibleOnly);
    for (const CTurnedAxis& turned : axes) {
        CPlot& plot = *turned.plot;
        // An axis that ran from 10 to 0 and was computed as 0 to 8 becomes 8 to 0 with span -8.
        // The formats are prepared after the swap so that they see the final limits.
        if ((plot.maximum[turned.axis] > plot.minimum[turned.axis]) != turned.rising) {
            std::swap(plot.minimum[turned.axis], plot.maximum[turned.axis]);
            plot.span[turned.axis] = -plot.span[turned.axis];
            plot.PrepareAxisFormats(turned.axis);
        }
    }
    doc.ClearDegenerateFlags();
    return true;
}

namespace {

// Divides (or shifts) the stored Y values of the plot by the reference, or undoes that; the extent
// follows. Whether the values changed.
bool NormalizePlot(CANDoc& doc, CPlot& plot, int command, double value, bool ydB)
{
    double divisor = value;
    bool undo = false;
    // A nonzero normalDivisor marks a normalised plot, so this function is a toggle: the first
    // call applies value, the next undoes it using the stored divisor and ignores value.
    if (plot.normalDivisor == 0.0) {
        plot.normalSubtract = ydB;
        plot.normalDivisor = value;
        plot.normalCommand = value != 0.0 ? command : 0;
    } else {
        divisor = plot.normalDivisor;
        undo = true;
        plot.normalDivisor = 0.0;
        plot.normalCommand = 0;
    }
    // A reference of 0 leaves the plot marked as not normalised and returns before the extent or
    // any value is touched.
    if (divisor == 0.0)
        return false;
    // The Y extent starts inverted so that the first value sets both ends. With a reference of 5,
    // the values 2 and 5 become 0.4 and 1; with 20 subtracted, 14 and 20 become -6 and 0.
    plot.extent.maximum[kPlotY] = -1e200;
    plot.extent.minimum[kPlotY] = 1e200;
    for (int i = 0; i <= plot.lastPoint; ++i) {
        double y = *doc.GetValue(nullptr, plot.column[kPlotY], i);
        // The undo follows the stored normalSubtract, not the current ydB, so it matches the way
        // the values were changed. They are computed back, not taken from a copy, so their last
        // bits can differ from the originals.
        if (plot.normalSubtract)
            y = undo ? y + divisor : y - divisor;
        else
            y = undo ? y * divisor : y / divisor;
        doc.SetValue(nullptr, plot.column[kPlotY], i, &y);
        plot.extent.maximum[kPlotY] = std::max(plot.extent.maximum[kPlotY], y);
        plot.extent.minimum[kPlotY] = std::min(plot.extent.minimum[kPlotY], y);
    }
    return true;
}

} // namespace

bool PlotComputesDecibels(CG2DDoc& doc, int index)
{
    CThread* run = doc.GetLastThread();
    const std::vector<CPlot>* plots = doc.PlotArray();
    if (!run || !plots || index < 0 || static_cast<size_t>(index) >= plots->size())
        return false;
    CRPNHeader code;
    // An expression that does not compile counts as having no decibels.
    if (code.CompileInRun(run, (*plots)[static_cast<size_t>(index)].yExpression.c_str(), nullptr) != 0)
        return false;
    // A decibel operation anywhere in the compiled code is enough, even when more arithmetic
    // follows it.
    for (const CRPNNode* node = code.code.head; node; node = node->next)
        if (node->opcode == kOpDb)
            return true;
    return false;
}

bool NormalizeCommand(CG2DDoc& doc, int index, int command)
{
    const bool ydB = PlotComputesDecibels(doc, index);
    std::vector<CPlot>* plots = doc.PlotArray();
    if (!plots || index < 0 || static_cast<size_t>(index) >= plots->size())
        return false;
    CPlot& plot = (*plots)[static_cast<size_t>(index)];
    if (plot.digital || plot.lastPoint < 0)
        return false;
    // The 1.0 is only a placeholder, since undoing uses the stored divisor. This must come before
    // the extremes are read, because it recomputes them from the values it brings back.
    if (plot.normalDivisor != 0.0 && plot.normalCommand != command)
        NormalizePlot(doc, plot, plot.normalCommand, 1.0, ydB);
    double reference = plot.extent.maximum[kPlotY];
    if (command == kCmdNormalizeAtMinimum)
        reference = plot.extent.minimum[kPlotY];
    else if (command == kCmdNormalizeAtCursor)
        reference = plot.cursors.Y(doc.cursorState.lastMoved);
    // When this same command normalised the plot before, the reference is ignored and the call
    // gives the former values back.
    const bool changed = NormalizePlot(doc, plot, command, reference, ydB);
    if (!changed)
        return false;
    // The cursors stand where they were asked to, on the new values; the group takes new scales.
    for (int cursor = kLeftCursor; cursor <= kRightCursor; ++cursor)
        if (plot.cursors.branch[cursor] >= 0)
            MoveCursorToX(doc, index, plot.cursors.requestedX[cursor], cursor, 0,
                          plot.cursors.branch[cursor]);
    // A default CScaleEnables has both axes on, so this rescaling does not depend on a caller's
    // enable settings.
    AutoScalePlots(doc, plot.page, plot.plotGroup, false, CScaleEnables{});
    return true;
}

int ShiftPlotScales(CANDoc& doc, int page, int group, int command, CScaleEnables enables)
{
    const int axis = command == kCmdShiftLeft || command == kCmdShiftRight ? kPlotX : kPlotY;
    const bool up = command == kCmdShiftRight || command == kCmdShiftUp;
    // The axis that the command does not shift is disabled here, so MoveAxes skips it.
    const CScaleEnables only{axis == kPlotX && enables.x, axis == kPlotY && enables.y};
    std::vector<CPlot>* plots = doc.PlotArray();
    if (!plots)
        return 0;
    int moved = 0;
    for (size_t i = 0; i < plots->size(); ++i) {
        const CPlot& plot = (*plots)[i];
        if (!InGroup(plot, page, group) || plot.chartType != kChartRectangular)
            continue;
        moved += MoveAxes(doc, static_cast<int>(i), only, [&](const CPlot& p, int a, double& low, double& high) {
            if (a != axis)
                return true;
            if (p.Linear(a)) {
                // 0 to 10 shifts up to 1 to 11. On a reversed axis the step changes sign with the
                // span, so 10 to 0 becomes 9 to -1.
                const double step = (high - low) / 10 * (up ? 1 : -1);
                low += step;
                high += step;
                return true;
            }
            const double factor = up ? 10.0 : 0.1;
            // Also refuses a product that underflows to 0, and NaN.
            if (!(low * factor > 0))
                return false;
            low *= factor;
            high *= factor;
            return true;
        }) ? 1 : 0;
    }
    return moved;
}

int ScaleToBox(CANDoc& doc, int pane, int page, int group, WinPoint from, WinPoint to, CScaleEnables enables)
{
    if (from.x == to.x && from.y == to.y)
        return 0;
    // Both directions are tested whichever axis is asked about, so a box too thin in one direction
    // leaves the other axis alone as well.
    return MoveGroup(doc, page, group, enables, [&](const CPlot& plot, int axis, double& low, double& high) {
        // A box of one column, or of one row on an analog plot, sets no scale.
        if (plot.PixelToValue(kPlotX, pane, from.x) == plot.PixelToValue(kPlotX, pane, to.x) ||
            (!plot.digital && plot.PixelToValue(kPlotY, pane, from.y) == plot.PixelToValue(kPlotY, pane, to.y)))
            return false;
        const double a = plot.PixelToValue(axis, pane, axis == kPlotX ? from.x : from.y);
        const double b = plot.PixelToValue(axis, pane, axis == kPlotX ? to.x : to.y);
        // Sorting by the axis's direction makes the direction of the drag irrelevant: on an axis
        // from 10 to 0, a box between 3 and 7 gives 7 to 3 either way.
        const bool rising = high >= low;
        low = rising ? std::min(a, b) : std::max(a, b);
        high = rising ? std::max(a, b) : std::min(a, b);
        return true;
    });
}

// Each step moves the ranges, so previous must be the pointer position of the step before, not the
// point where the drag began.
int PanPlots(CANDoc& doc, int pane, int page, int group, WinPoint previous, WinPoint now, CScaleEnables enables)
{
    if (previous.x == now.x && previous.y == now.y)
        return 0;
    return MoveGroup(doc, page, group, enables, [&](const CPlot& plot, int axis, double& low, double& high) {
        if (plot.RoundChart())
            return false;
        const double before = plot.PixelToValue(axis, pane, axis == kPlotX ? previous.x : previous.y);
        const double after = plot.PixelToValue(axis, pane, axis == kPlotX ? now.x : now.y);
        if (plot.Linear(axis)) {
            // The value under the pointer stays under it: dragging from 4 to 6 on 0 to 10 gives -2
            // to 8, and the pointer's pixel reads 4 again.
            low += before - after;
            high += before - after;
            return true;
        }
        // Testing after first keeps the ratio from dividing by 0. Dragging from 10 to 100 on 1 to
        // 1000 multiplies both limits by 0.1, giving 0.1 to 100.
        if (!(after > 0) || !(before / after * low > 0))
            return false;
        low *= before / after;
        high *= before / after;
        return true;
    });
}

// Works on the whole document, hidden plots and all pages included, and regardless of axis
// enables. The scale modes stay as they are.
int RestoreLimitScales(CANDoc& doc)
{
    std::vector<CPlot>* plots = doc.PlotArray();
    if (!plots)
        return 0;
    int changed = 0;
    for (size_t i = 0; i < plots->size(); ++i) {
        CPlot& plot = (*plots)[i];
        bool differs = false;
        // Exact comparison works because the limits are assigned below, not calculated, so a
        // restored plot counts as unchanged next time.
        for (int axis : {kPlotX, kPlotY})
            differs |= plot.minimum[axis] != plot.limitMinimum[axis] || plot.maximum[axis] != plot.limitMaximum[axis] ||
                       plot.majorStep[axis] != plot.limitMajorStep[axis] ||
                       plot.minorStep[axis] != plot.limitMinorStep[axis];
        if (!differs)
            continue;
        for (int axis : {kPlotX, kPlotY}) {
            plot.minimum[axis] = plot.limitMinimum[axis];
            plot.maximum[axis] = plot.limitMaximum[axis];
            plot.majorStep[axis] = plot.limitMajorStep[axis];
            plot.minorStep[axis] = plot.limitMinorStep[axis];
            plot.span[axis] = plot.maximum[axis] - plot.minimum[axis];
        }
        doc.RebuildAxisMappings(static_cast<int>(i));
        ++changed;
    }
    return changed;
}
