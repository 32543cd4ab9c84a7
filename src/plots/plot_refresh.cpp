// The refresh of an analysis document's plots while a run goes on and after it ends: the raw ranges
// of the automatic axes from the stored points or the analysis's own range, then the rounding and
// the group scales (plots/plot_doc_scales.cpp), and the views told.
#include "plots/analysis_doc.h"

#include "expr/analysis_kinds.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/plot_commands.h"
#include "plots/round_charts.h"
#include "results/curve_lookup.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace {

// The whole text must match, in either case: "t" and "Time" count, an expression such as "T*2"
// does not.
bool IsTimeVariable(const std::string& text)
{
    return strcasecmp(text.c_str(), "T") == 0 || strcasecmp(text.c_str(), "TIME") == 0;
}

bool IsFrequencyVariable(const std::string& text)
{
    return strcasecmp(text.c_str(), "F") == 0 || strcasecmp(text.c_str(), "FREQ") == 0;
}

bool IsAutomatic(int mode)
{
    return mode == kScaleAuto || mode == kScaleAutoOnce;
}

// 'T' when the expression of the plot's axis is the time variable, 'F' the frequency, else 0.
char AxisVariableKind(const CPlot& plot, int axis)
{
    const std::string& text = axis == kPlotX ? plot.xExpression : plot.yExpression;
    // The mark wins over the text, so a marked X axis counts as time whatever its expression says.
    if (axis == kPlotX && plot.xMark == 'T')
        return 'T';
    if (IsTimeVariable(text))
        return 'T';
    if (IsFrequencyVariable(text))
        return 'F';
    return 0;
}

} // namespace

// Starts from the plot's current scale, because GetAnalysisRange can answer 1 without writing a
// range (Smith charts, the X axis of a polar chart); such an axis keeps its ends and only has its
// span and step worked out again.
int CANDoc::ApplyAnalysisRange(CPlot& plot, int axis)
{
    double low = plot.minimum[axis];
    double high = plot.maximum[axis];
    if (!GetAnalysisRange(plot, axis, &low, &high))
        return 0;
    // A scale that is not linear cannot begin at 0. The lowest data value takes its place, or 1e-9
    // when that is 0 too or still the 1e200 of an extent without data.
    if (!plot.Linear(axis) && low == 0.0) {
        const double dataLow = plot.extent.minimum[axis];
        low = dataLow == 0.0 || dataLow == 1e200 ? 1e-9 : dataLow;
    }
    plot.minimum[axis] = low;
    plot.maximum[axis] = high;
    plot.span[axis] = high - low;
    const int divisions = axis == kPlotX ? grid.xDivisions : grid.yDivisions;
    // The span is negative for a downward range, hence the absolute value: 5 to 0 over 10
    // divisions gives a step of 0.5. With 0 divisions the old step stays.
    if (divisions != 0)
        plot.majorStep[axis] = std::fabs(plot.span[axis] / divisions);
    if (low != high)
        plot.degenerate[axis] = 0;
    return 1;
}

// On a result of 0, low and high are left as the caller set them.
int CANDoc::GetAnalysisRange(const CPlot& plot, int axis, double* low, double* high)
{
    CG2DDoc* document = DocumentKind() == kDocKind2D ? dynamic_cast<CG2DDoc*>(this) : nullptr;
    if (!document)
        return 0;
    const CG2DDoc& doc = *document;
    if (plot.chartType == kChartSmith || (plot.chartType == kChartPolar && axis == kPlotX))
        return 1;
    const char kind = AxisVariableKind(plot, axis);
    const CThread* run = circuitDocument ? GetLastThread() : nullptr;
    if (kind == 'F' && (doc.analysisKind == kAnalysisAc || doc.analysisKind == kAnalysisStability)) {
        // The sweep's lowest and highest frequency (also of a list).
        if (doc.acSettings.low == doc.acSettings.high)
            return 0;
        *low = doc.acSettings.low;
        *high = doc.acSettings.high;
        return 1;
    }
    // The run can be null here, and a run whose end does not lie beyond its start gives no range.
    if (kind == 'T' && doc.analysisKind == kAnalysisTransient && run && run->tmax > run->grid.runStart) {
        *low = run->grid.runStart;
        *high = run->tmax;
        return 1;
    }
    // A DC sweep's X of its first variable: the row's "DCINPUT1", which the plot names by the
    // variable.
    int row = -1;
    // The row is found by the plot's address, so the caller must pass the element of the waveform
    // array itself; for a copy the row stays -1 and the plot's own X expression is tested instead.
    for (size_t i = 0; i < doc.waveforms.plots.size() && i < doc.plotRowLinks.size(); ++i)
        if (&doc.waveforms.plots[i] == &plot)
            row = doc.plotRowLinks[i];
    const std::string& xText = row >= 0 && static_cast<size_t>(row) < doc.plotRows.size()
                                   ? doc.plotRows[static_cast<size_t>(row)].xExpression
                                   : plot.xExpression;
    // Only equal ends are refused. A sweep from 5 to 0 returns low 5 and high 0, so callers must
    // accept a reversed range.
    if (axis == kPlotX && doc.analysisKind == kAnalysisDc && run && run->dcSweepStart != run->dcSweepEnd &&
        (strcasecmp(xText.c_str(), "DCINPUT1") == 0 || xText.empty())) {
        *low = run->dcSweepStart;
        *high = run->dcSweepEnd;
        return 1;
    }
    return 0;
}

// Finds the lowest and highest Y among the points whose X lies within the X scale, its ends
// included. When no point does, it returns false and leaves low and high alone.
bool CANDoc::VisibleYRange(const CPlot& plot, double* low, double* high)
{
    // The X scale may run downward, so its ends are put in order before points are compared with
    // them.
    const double xLow = std::min(plot.minimum[kPlotX], plot.maximum[kPlotX]);
    const double xHigh = std::max(plot.minimum[kPlotX], plot.maximum[kPlotX]);
    double yLow = 1e200;
    double yHigh = -1e200;
    for (size_t branch = 0; branch < plot.branchFirst.size(); ++branch) {
        for (int i = plot.branchFirst[branch]; i <= plot.branchLast[branch]; ++i) {
            const double x = *GetValue(nullptr, plot.column[kPlotX], i);
            if (x < xLow || x > xHigh)
                continue;
            const double y = *GetValue(nullptr, plot.column[kPlotY], i);
            yLow = std::min(yLow, y);
            yHigh = std::max(yHigh, y);
        }
    }
    if (yLow > yHigh)
        return false;
    *low = yLow;
    *high = yHigh;
    return true;
}

int CANDoc::HasAutoScaledAxis()
{
    std::vector<CPlot>* plots = PlotArray();
    if (!plots || plots->empty() || runContext.quiet)
        return 0;
    if (DocumentKind() == kDocKind2D && static_cast<CG2DDoc*>(this)->probeMode)
        return 0;
    for (const CPlot& plot : *plots)
        if (!plot.hidden && (IsAutomatic(plot.scaleMode[kPlotX]) || IsAutomatic(plot.scaleMode[kPlotY])))
            return 1;
    return 0;
}

// Writes raw, unrounded ranges into the automatic axes. With visibleOnly just Y is fitted, to the
// points within the present X scale, and the first plot without such a point ends the pass with 0.
int CANDoc::ComputeAutoRanges(bool visibleOnly)
{
    std::vector<CPlot>* plots = PlotArray();
    if (!plots)
        return 1;
    for (CPlot& plot : *plots) {
        if (plot.hidden)
            continue;
        for (int axis = kPlotX; axis <= kPlotY; ++axis) {
            // Cleared ahead of the skips below, so a fixed axis of a shown plot loses an old mark
            // as well.
            plot.degenerate[axis] = 0;
            if (visibleOnly && axis == kPlotX)
                continue;
            if (axis == kPlotY && plot.digital)
                continue;
            if (!IsAutomatic(plot.scaleMode[axis]))
                continue;
            const int other = 1 - axis;
            double low = plot.extent.minimum[axis];
            double high = plot.extent.maximum[axis];
            if (visibleOnly && !VisibleYRange(plot, &low, &high))
                return 0;
            // One axis automatic, the other fixed: the data inside the fixed axis's scale.
            if (!visibleOnly && plot.extent.visibleValid && plot.scaleMode[axis] == kScaleAuto &&
                plot.scaleMode[other] != kScaleAuto && !plot.digital && !plot.RoundChart()) {
                low = plot.extent.visibleMinimum;
                high = plot.extent.visibleMaximum;
            }
            // A polar chart reaches from its centre to the largest magnitude.
            if (!visibleOnly && plot.chartType == kChartPolar && axis == kPlotY) {
                CDocumentValues values(*this, nullptr);
                low = 0.0;
                high = RoundChartLargestMagnitude(values, *plots, plot);
            }
            // An extent still at its starting values of 1e200 and -1e200 has met no data: the axis
            // becomes 0 to 10, or 1e-6 to 10 when it is not linear.
            if (high == -1e200)
                high = 10.0;
            if (low == 1e200)
                low = plot.Linear(axis) ? 0.0 : 1e-6;
            // Equal ends would give a span of 0. A constant 0 becomes -1 to 1 and is marked
            // degenerate; a constant 5 becomes 2.5 to 10, and -4 becomes -8 to -2. Scaling low
            // keeps its sign, so the second test still sees the right one.
            if (low == high) {
                if (low == 0.0) {
                    plot.degenerate[axis] = 1;
                    low = -1.0;
                    high = 1.0;
                } else {
                    low *= low < 0.0 ? 2.0 : 0.5;
                    high *= low < 0.0 ? 0.5 : 2.0;
                }
            }
            plot.minimum[axis] = low;
            plot.maximum[axis] = high;
            plot.span[axis] = high - low;
        }
    }
    return 1;
}

void CANDoc::ClearDegenerateFlags()
{
    if (std::vector<CPlot>* plots = PlotArray())
        for (CPlot& plot : *plots)
            plot.degenerate[kPlotX] = plot.degenerate[kPlotY] = 0;
}

// The order matters: the raw ranges come first, the groups then share them, and rounding works on
// the shared result. Returns 1 when a repaint was asked for and the scales changed or the caller
// had already rescaled.
int CANDoc::RefreshPlots(bool rescaled, bool redraw)
{
    if (!AllPlotsHaveData())
        return 0;
    ComputeAutoRanges();
    ShareGroupScales(0, sameYScales ? 1 : 0);
    const bool changed = RoundAutoRanges(true, false) != 0;
    const bool repaint = redraw && (changed || rescaled);
    // The graphs of the current plot's X expression take its X scale.
    if (keepXScalesSame)
        KeepXScalesSame(*this, cursorState.currentPlot);
    // The views finish the refresh; with new scales they draw everything again.
    CDocChange change = CDocChange::Run(CDocChangeKind::kSettings);
    change.redraw = repaint ? CRedrawFlags::kAfterEdit : 0;
    // Sent even when nothing needs repainting, with redraw 0 then.
    Notify(change);
    // The marks set by ComputeAutoRanges last through the steps above and are dropped only here.
    ClearDegenerateFlags();
    return repaint ? 1 : 0;
}

// Until this is called, marks passed in an earlier run stay used up and bring no further refresh.
void CANDoc::ClearProgressRefreshes()
{
    progressRefreshed[0] = progressRefreshed[1] = 0;
}

// Cases after the first never refresh, not even with force.
void CANDoc::RefreshPlotsOnProgress(double fraction, bool force, int caseIndex)
{
    if (caseIndex > 0)
        return;
    if (DocumentKind() == kDocKind2D && static_cast<CG2DDoc*>(this)->probeMode)
        return;
    bool due = force;
    // For these two kinds the fraction is ignored, and only force brings a refresh.
    if (runContext.analysisKind != kAnalysisHarmonic && runContext.analysisKind != kAnalysisIntermodulation) {
        static constexpr double kMarks[2] = {0.25, 0.5};
        for (int mark = 0; mark < 2; ++mark) {
            // Each mark fires once, when the fraction is strictly above it. A first call with 0.6
            // uses up both marks but refreshes once.
            if (!progressRefreshed[mark] && fraction > kMarks[mark]) {
                progressRefreshed[mark] = 1;
                due = true;
            }
        }
    }
    if (due)
        RefreshPlots(false, true);
}
