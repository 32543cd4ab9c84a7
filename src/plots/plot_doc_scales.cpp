// The scales of an analysis document's plots: limits, formats, transforms, the rounding of
// automatic ranges and the scales that the plots of a plot group share.
#include "plots/analysis_doc.h"

#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/plot_rows.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// Works the limits of each plot axis into the values that drawing uses. RoundAutoRanges is the
// main path: once AllPlotsHaveData agrees, it rounds the automatic axes, has AssignAxisOwners pick
// the plots that own a Y axis, then saves the limits and normally turns automatic axes into fixed
// ones. ShareGroupScales widens the limits of grouped plots to a common range. The methods share
// the minimum, maximum, span and step fields of the CPlot entries, so after a change of limits
// RebuildAxisMappings must run before the transforms match them again.
constexpr int kSharedGroups = 19;   // plot groups 1 .. 19 share scales

// Gives null for a missing array or an index outside it, which lets callers pass an unchecked plot
// number. The pointer leads into the vector and is good only until the vector is resized.
CPlot* PlotAt(std::vector<CPlot>* plots, int index)
{
    if (!plots || index < 0 || static_cast<size_t>(index) >= plots->size())
        return nullptr;
    return &(*plots)[static_cast<size_t>(index)];
}

// Compares relative to the larger value: 1.0 against 1.000002 differs by about 2e-6 and counts as
// moved. A positive floor keeps the divisor above zero when both values are zero.
bool Moved(double saved, double now, double floor)
{
    return std::fabs(saved - now) / std::max({saved, now, floor}) > 1e-6;
}

// The branches of the run are spread over several run objects and the run goes on: the automatic
// axes stay automatic so that the next refresh rescales them again.
bool KeepsAxesAutomatic(const CANDoc& doc)
{
    return doc.batchCount > 1 && !WorkspaceState().runPaused;
}

} // namespace

// Returns 0 and leaves the plot untouched when the index, the axis or the limits are refused. The
// span is kept in step here, but the transforms are not, so the caller has to rebuild them.
int CANDoc::SetAxisLimits(int plot, int axis, double low, double high)
{
    CPlot* p = PlotAt(PlotArray(), plot);
    if (!p || (axis != kPlotX && axis != kPlotY) || !ValidAxisLimits(*p, axis, low, high))
        return 0;
    p->minimum[axis] = low;
    p->maximum[axis] = high;
    p->span[axis] = high - low;
    return 1;
}

// Swaps only when the present direction is not the wanted one. With ascending false, limits 0 and
// 5 become 5 and 0 and the span becomes -5, so a descending axis has a negative span.
void CANDoc::OrderAxisLimits(bool ascending, int plot, int axis)
{
    CPlot* p = PlotAt(PlotArray(), plot);
    if (!p || (axis != kPlotX && axis != kPlotY))
        return;
    if ((p->minimum[axis] > p->maximum[axis]) == ascending) {
        std::swap(p->minimum[axis], p->maximum[axis]);
        p->span[axis] = p->maximum[axis] - p->minimum[axis];
    }
}

void CANDoc::RebuildAxisMappings(int plot)
{
    std::vector<CPlot>* plots = PlotArray();
    CPlot* p = PlotAt(plots, plot);
    if (!p)
        return;
    p->PrepareAxisFormats(kPlotX);
    p->PrepareAxisFormats(kPlotY);
    // The clamp keeps the index inside plotArea and handles at least one pane even when paneCount
    // is 0. Lanes are worked out per pane because they depend on the height of that pane's area.
    for (int pane = 0; pane < std::clamp(paneCount, 1, kPlotPanes); ++pane) {
        const WinRect& area = p->plotArea[pane];
        const CDigitalLanes lanes = DigitalLanes(*plots, plot, area.bottom - area.top, grid.lineHeight, false);
        SetPlotTransforms(*p, pane, area, lanes);
    }
}

void CANDoc::PrepareAllAxisFormats()
{
    if (std::vector<CPlot>* plots = PlotArray()) {
        for (CPlot& plot : *plots) {
            plot.PrepareAxisFormats(kPlotX);
            plot.PrepareAxisFormats(kPlotY);
        }
    }
}

// Puts the Y axis of digital plots back to 0 to 20, then refreshes the limit copies of every plot,
// analog and hidden ones included. The transforms are not rebuilt here.
void CANDoc::ResetDigitalRanges()
{
    std::vector<CPlot>* plots = PlotArray();
    if (!plots)
        return;
    for (CPlot& plot : *plots) {
        if (!plot.digital)
            continue;
        plot.minimum[kPlotY] = 0.0;
        plot.maximum[kPlotY] = 20.0;
        plot.span[kPlotY] = 20.0;
    }
    // Must come before the copying below, so that the limit fields receive rounded values. When a
    // visible plot has no data yet this call does nothing, and the copies take the limits as they
    // stand.
    RoundAutoRanges(false, false);
    PrepareAllAxisFormats();
    for (CPlot& plot : *plots) {
        for (int axis = 0; axis < 2; ++axis) {
            plot.limitMinimum[axis] = plot.minimum[axis];
            plot.limitMaximum[axis] = plot.maximum[axis];
            plot.limitMajorStep[axis] = plot.majorStep[axis];
            plot.limitMinorStep[axis] = plot.minorStep[axis];
        }
    }
}

int CANDoc::PointInPlot(int pane, int plot, WinPoint point, int margin)
{
    const CPlot* p = PlotAt(PlotArray(), plot);
    if (!p || pane < 0 || pane >= kPlotPanes)
        return 0;
    const WinRect& area = p->plotArea[pane];
    if (area.right <= area.left || area.bottom <= area.top)
        return 0;
    // A positive margin widens the hit area on all four sides, a negative one shrinks it.
    const double left = area.left - margin;
    const double right = area.right + margin;
    const double top = area.top - margin;
    const double bottom = area.bottom + margin;
    // Round charts are tested against the ellipse that fills the area, with both offsets divided
    // by their radii. For an area of 200 by 100 without margin, the point (150, 50) gives 0.25 and
    // is inside; (190, 90) gives 0.81 + 0.64 = 1.45 and is outside, though the rectangle contains
    // it.
    if (p->RoundChart()) {
        const double rx = (right - left) / 2;
        const double ry = (bottom - top) / 2;
        // A negative margin can use up the whole area; this also prevents a division by zero.
        if (rx <= 0 || ry <= 0)
            return 0;
        const double dx = (point.x - (left + rx)) / rx;
        const double dy = (point.y - (top + ry)) / ry;
        return dx * dx + dy * dy <= 1.0 ? 1 : 0;
    }
    return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom ? 1 : 0;
}

// Only the extent returns to its initial state; the axis limits and scale modes stay.
void CANDoc::ResetPlotRanges()
{
    if (std::vector<CPlot>* plots = PlotArray())
        for (CPlot& plot : *plots)
            plot.extent = CPlotExtent();
}

// Hidden plots are ignored, so a document whose plots are all hidden yields 1, while one without
// plots yields 0.
int CANDoc::AllPlotsHaveData()
{
    std::vector<CPlot>* plots = PlotArray();
    if (!plots || plots->empty())
        return 0;
    for (const CPlot& plot : *plots)
        if (!plot.hidden && plot.lastPoint < 0)
            return 0;
    return 1;
}

// Works in two passes. The first rounds the automatic axes of visible plots, Y only if asked, and
// compares them with the saved limits; the second repairs, saves and fixes the axes of all plots,
// hidden ones and X included. The comparison has to precede the saving, or no change would be
// seen. Returns 1 when a limit moved in the first pass, and 0 also when data is still missing.
int CANDoc::RoundAutoRanges(bool rebuild, bool yOnly)
{
    if (!AllPlotsHaveData())
        return 0;
    // The check above has already ruled out a null array.
    std::vector<CPlot>& plots = *PlotArray();
    const CThread* run = GetLastThread();
    const double floor = run ? run->options.gmin : 1e-12;
    int changed = 0;
    for (CPlot& plot : plots) {
        if (plot.hidden)
            continue;
        for (int axis = yOnly ? 1 : 0; axis < 2; ++axis) {
            if (plot.scaleMode[axis] != kScaleAuto && plot.scaleMode[axis] != kScaleAutoOnce)
                continue;
            // An axis of the analysis's own variable takes the analysis's range as it is.
            const bool analysisRange = ApplyAnalysisRange(plot, axis) != 0;
            // Digital Y axes keep their range, and equal limits have no width to round; the second
            // pass widens those.
            if (!analysisRange && !(axis == kPlotY && plot.digital) && plot.minimum[axis] != plot.maximum[axis]) {
                const bool linear = plot.Linear(axis) || plot.RoundChart();
                double lo = plot.minimum[axis];
                double hi = plot.maximum[axis];
                // Logarithmic axes are rounded in exponents: limits 10 and 1000 enter NiceScale as
                // 1 and 3 and are raised to powers of ten again afterwards. Their major step is
                // left alone.
                if (!linear) {
                    lo = std::log10(std::max(lo, kPlotLogFloor));
                    hi = std::log10(std::max(hi, kPlotLogFloor));
                }
                double roundedHi = hi;
                double roundedLo = lo;
                double step = plot.majorStep[axis];
                const int divisions = axis == kPlotX ? grid.xDivisions : grid.yDivisions;
                // Takes the high limit before the low one, and 0 means success. Otherwise the
                // unrounded limits and the plot's own step are kept.
                if (NiceScale(divisions, hi, lo, &roundedHi, &roundedLo, &step) == 0) {
                    hi = roundedHi;
                    lo = roundedLo;
                } else {
                    step = plot.majorStep[axis];
                }
                // On a logarithmic axis these are exponents, so the range becomes 0.1 to 10.
                if (plot.degenerate[axis]) {
                    lo = -1.0;
                    hi = 1.0;
                }
                if (linear) {
                    plot.minimum[axis] = lo;
                    plot.maximum[axis] = hi;
                    plot.majorStep[axis] = step;
                } else {
                    plot.minimum[axis] = std::pow(10.0, lo);
                    plot.maximum[axis] = std::pow(10.0, hi);
                }
            }
            if (Moved(plot.savedMinimum[axis], plot.minimum[axis], floor) ||
                Moved(plot.savedMaximum[axis], plot.maximum[axis], floor))
                changed = 1;
        }
    }
    // Ownership compares Y limits between plots, so it is decided after the rounding.
    AssignAxisOwners();
    CG2DDoc* document2D = DocumentKind() == kDocKind2D ? dynamic_cast<CG2DDoc*>(this) : nullptr;
    const bool keepAutomatic = KeepsAxesAutomatic(*this);
    for (size_t i = 0; i < plots.size(); ++i) {
        CPlot& plot = plots[i];
        for (int axis = 0; axis < 2; ++axis) {
            if (plot.scaleMode[axis] == kScaleAuto) {
                double& lo = plot.minimum[axis];
                double& hi = plot.maximum[axis];
                // A logarithmic axis needs positive limits in rising order. Limits -3 and 100
                // become 0.001 and 100; -3 and 0 become 1e-9 and 1e-4.
                if (!plot.Linear(axis) && !plot.RoundChart()) {
                    if (hi <= 0.0)
                        hi = 1e-4;
                    if (lo <= 0.0)
                        lo = hi * 1e-5;
                    if (lo > hi)
                        std::swap(lo, hi);
                }
                // Gives a flat range some width, so the span is not zero: 5 to 5 becomes 4 to 6.
                if (lo == hi) {
                    lo -= 1.0;
                    hi += 1.0;
                }
                plot.span[axis] = hi - lo;
                if (document2D && !document2D->probeMode) {
                    // A plot without a valid link has no row to write to. Rows set to "AutoAlways"
                    // keep that word instead of having it replaced by numbers.
                    const int link = i < document2D->plotRowLinks.size() ? document2D->plotRowLinks[i] : -1;
                    if (link >= 0 && static_cast<size_t>(link) < document2D->plotRows.size()) {
                        const CLimitRow& row = document2D->plotRows[static_cast<size_t>(link)];
                        const std::string& range = axis == kPlotX ? row.xRange : row.yRange;
                        if (strcasecmp(range.c_str(), "AutoAlways") != 0)
                            StoreRangeText(*document2D, static_cast<int>(i), axis, hi, lo, plot.majorStep[axis]);
                    }
                }
                plot.savedMinimum[axis] = lo;
                plot.savedMaximum[axis] = hi;
                plot.savedMajorStep[axis] = plot.majorStep[axis];
                plot.savedMinorStep[axis] = plot.minorStep[axis];
            }
            // Once fixed, an axis is passed over by later calls until something makes it automatic
            // again.
            if (!keepAutomatic && (plot.scaleMode[axis] == kScaleAuto || plot.scaleMode[axis] == kScaleAutoOnce))
                plot.scaleMode[axis] = kScaleFixed;
        }
        if (rebuild)
            RebuildAxisMappings(static_cast<int>(i));
    }
    return changed;
}

// Handles the axes from firstAxis to lastAxis inclusive, separately for each pane. Group 0 shares
// nothing, and hidden plots and the Y axis of digital plots neither contribute nor receive limits.
void CANDoc::ShareGroupScales(int firstAxis, int lastAxis)
{
    std::vector<CPlot>* plots = PlotArray();
    if (!plots)
        return;
    for (size_t i = 0; i < plots->size(); ++i)
        RebuildAxisMappings(static_cast<int>(i));
    const int panes = std::clamp(paneCount, 1, kPlotPanes);
    for (int pane = 0; pane < panes; ++pane) {
        for (int group = 1; group <= kSharedGroups; ++group) {
            for (int axis = std::max(firstAxis, 0); axis <= std::min(lastAxis, 1); ++axis) {
                bool any = false;
                bool reversed = false;
                bool degenerate = false;
                double groupLo = 0.0;
                double groupHi = 0.0;
                double groupStep = 0.0;
                const auto members = [&](auto visit) {
                    for (CPlot& plot : *plots)
                        if (!plot.hidden && plot.pane == pane && plot.plotGroup == group &&
                            !(axis == kPlotY && plot.digital))
                            visit(plot);
                };
                members([&](CPlot& plot) {
                    const bool scaled = plot.axisFormats.scaleFactor[axis] != "None";
                    double lo = plot.minimum[axis];
                    double hi = plot.maximum[axis];
                    // Ranges are merged in scaled units. A plot at 0 to 2 with multiplier 1000 and
                    // an unscaled one at 0 to 500 give 0 to 2000; dividing on the way back leaves
                    // the first at 0 to 2 and sets the second to 0 to 2000.
                    if (scaled) {
                        lo *= plot.scaleMultiplier[axis];
                        hi *= plot.scaleMultiplier[axis];
                    }
                    // A degenerate plot contributes only zero: joined with a plot at 3 to 8, the
                    // group runs from 0 to 8.
                    if (plot.degenerate[axis]) {
                        lo = hi = 0.0;
                        degenerate = true;
                    }
                    if (!any) {
                        any = true;
                        // The first member sets the direction in which the limits are written back
                        // to the whole group.
                        if (lo > hi) {
                            std::swap(lo, hi);
                            reversed = true;
                        }
                        groupLo = lo;
                        groupHi = hi;
                        groupStep = plot.majorStep[axis];
                        return;
                    }
                    groupLo = std::min(groupLo, lo);
                    groupHi = std::max(groupHi, hi);
                    groupStep = std::max(groupStep, plot.majorStep[axis]);
                });
                if (!any)
                    continue;
                // If nothing but zero was found, the group gets -1 to 1 and stays marked
                // degenerate. Otherwise a real range exists and the marks are cleared.
                if (degenerate) {
                    if (groupLo == 0.0 && groupHi == 0.0) {
                        groupLo = -1.0;
                        groupHi = 1.0;
                    } else {
                        members([&](CPlot& plot) { plot.degenerate[axis] = 0; });
                    }
                }
                const double first = reversed ? groupHi : groupLo;
                const double second = reversed ? groupLo : groupHi;
                members([&](CPlot& plot) {
                    const bool scaled = plot.axisFormats.scaleFactor[axis] != "None";
                    const double divisor = scaled ? plot.scaleMultiplier[axis] : 1.0;
                    plot.minimum[axis] = first / divisor;
                    plot.maximum[axis] = second / divisor;
                    plot.majorStep[axis] = groupStep;
                });
            }
        }
    }
    // The limits have changed since the first rebuild, so the mappings are made again.
    for (size_t i = 0; i < plots->size(); ++i) {
        RebuildAxisMappings(static_cast<int>(i));
        CPlot& plot = (*plots)[i];
        for (int axis = 0; axis < 2; ++axis)
            plot.span[axis] = plot.maximum[axis] - plot.minimum[axis];
    }
}

// Chooses which plots have a Y axis of their own. In a group with positions 0, 1, 2 and ranges 0
// to 5, 0 to 5 and 0 to 10, the first and third own one; with sameYScales only the first does.
// Hidden and digital plots never do.
void CANDoc::AssignAxisOwners()
{
    std::vector<CPlot>* plots = PlotArray();
    if (!plots)
        return;
    const int panes = std::clamp(paneCount, 1, kPlotPanes);
    for (int pane = 0; pane < panes; ++pane) {
        bool owned[20] = {};
        for (size_t i = 0; i < plots->size(); ++i) {
            CPlot& plot = (*plots)[i];
            if (plot.pane != pane)
                continue;
            plot.ownsYAxis = 0;
            if (plot.hidden || plot.digital)
                continue;
            bool owns = true;
            if (plot.groupPosition > 0) {
                if (sameYScales) {
                    owns = false;
                } else {
                    for (size_t j = 0; j < i && owns; ++j) {
                        const CPlot& earlier = (*plots)[j];
                        if (earlier.pane == pane && earlier.plotGroup == plot.plotGroup && !earlier.hidden &&
                            !earlier.digital && earlier.minimum[kPlotY] == plot.minimum[kPlotY] &&
                            earlier.maximum[kPlotY] == plot.maximum[kPlotY] &&
                            earlier.scaleMultiplier[kPlotY] == plot.scaleMultiplier[kPlotY] &&
                            earlier.axisFormats.scaleFactor[kPlotY] == plot.axisFormats.scaleFactor[kPlotY] &&
                            std::strcmp(earlier.axisFormats.scale[kPlotY].text, plot.axisFormats.scale[kPlotY].text) == 0)
                            owns = false;
                    }
                }
            }
            // Group numbers outside 0 to 19 share the end marks, which keeps the index inside the
            // array.
            const int mark = std::clamp(plot.plotGroup, 0, 19);
            // The second condition gives a group its first owner even when the plot at position 0
            // is hidden or digital.
            if (owns || !owned[mark]) {
                plot.ownsYAxis = 1;
                owned[mark] = true;
            }
        }
    }
}
