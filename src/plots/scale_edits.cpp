/*
 * Applies edits of axis limits, grids, units, formats and Smith scale to a caller's vector of
 * plots, spreading a change to the plots that must stay in step with the selected one.
 * PlotOptions, read from and written back to the document, decides how far a range edit spreads.
 * StoreScaleEdits moves the edited plots into the document's, matched by index, and
 * WriteScaleChoicesToRows then turns the document's plots into row texts, so it sees an edit only
 * after that store. Apart from AutoScaleWorkingAxis, the functions taking a selected index use it
 * unchecked.
 */
#include "plots/scale_edits.h"

#include "plots/analysis_doc.h"
#include "plots/curve_style.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "plots/run_plots.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Mirror of SetDocumentPlotOptions: a field added to one must be added to the other, or it is lost
// on the way there and back.
PlotOptions DocumentPlotOptions(const CANDoc& document)
{
    PlotOptions options;
    options.sameYScales = document.sameYScales;
    options.enableXScaling = document.scaleEnables.x ? 1 : 0;
    options.enableYScaling = document.scaleEnables.y ? 1 : 0;
    options.keepXScalesSame = document.keepXScalesSame;
    options.staticGrids = document.staticGrids;
    options.gridsX = document.grid.xDivisions;
    options.gridsY = document.grid.yDivisions;
    options.saveRangeEdits = document.saveRangeEdits;
    return options;
}

void SetDocumentPlotOptions(CANDoc& document, const PlotOptions& options)
{
    document.sameYScales = options.sameYScales;
    document.scaleEnables.x = options.enableXScaling != 0;
    document.scaleEnables.y = options.enableYScaling != 0;
    document.keepXScalesSame = options.keepXScalesSame;
    document.staticGrids = options.staticGrids;
    document.grid.xDivisions = options.gridsX;
    document.grid.yDivisions = options.gridsY;
    document.saveRangeEdits = options.saveRangeEdits;
}

// The group alone is not enough, since the same group value on two pages means two graphs.
bool SameGraph(const CPlot& a, const CPlot& b)
{
    return a.page == b.page && a.plotGroup == b.plotGroup;
}

// Checks one new end against the end that stays. Equal ends are refused, but a low above the high
// passes. A logarithmic axis needs a positive value, and so does the high end of a polar Y axis
// even when linear. With limits 0 and 10 on a linear axis, a new high of 0 is refused and one of
// -5 is accepted, unless the chart is polar and the axis Y.
int RangeEditRefusal(const CPlot& plot, int axis, bool high, double value)
{
    const bool polarHigh = high && axis == kPlotY && plot.chartType == kChartPolar;
    const double other = high ? plot.minimum[axis] : plot.maximum[axis];
    if (!std::isfinite(value) || (polarHigh && value <= 0.0) || (!plot.Linear(axis) && value <= 0.0) ||
        value == other)
        return kMessageIllegalRange;
    return 0;
}

namespace scale_edits_local {

// Keeps the opposite end as it stands, even one that automatic scaling had set, and fixes the axis
// at the pair. The span is signed: a low of 12 under a high of 10 gives -2.
void SetFixedLimit(CPlot& plot, int axis, bool high, double value)
{
    (high ? plot.maximum : plot.minimum)[axis] = value;
    plot.span[axis] = plot.maximum[axis] - plot.minimum[axis];
    plot.scaleMode[axis] = kScaleFixed;
}

} // namespace scale_edits_local

using namespace scale_edits_local;

int ApplyRangeEdit(std::vector<CPlot>& plots, size_t selected, int axis, bool high, double value,
                   const PlotOptions& options)
{
    CPlot& plot = plots[selected];
    // Refusing before the first write means a non-zero return leaves the plots unchanged.
    if (const int refusal = RangeEditRefusal(plot, axis, high, value))
        return refusal;
    SetFixedLimit(plot, axis, high, value);
    // Plots of one graph share their X scale, so an X edit spreads there regardless of options; a
    // Y edit does so only under sameYScales.
    if (axis == kPlotX || options.sameYScales)
        for (CPlot& other : plots)
            if (&other != &plot && SameGraph(other, plot))
                SetFixedLimit(other, axis, high, value);
    // Reaches across pages and groups, matching the X expression in any case, and runs after a Y
    // edit too. Both ends are copied, because the other plot may differ in each: from 0..10 to
    // 2..5 its span is 8 after the first call and 3 after the second.
    if (options.keepXScalesSame)
        for (CPlot& other : plots)
            if (&other != &plot && strcasecmp(other.xExpression.c_str(), plot.xExpression.c_str()) == 0) {
                SetFixedLimit(other, kPlotX, false, plot.minimum[kPlotX]);
                SetFixedLimit(other, kPlotX, true, plot.maximum[kPlotX]);
            }
    return 0;
}

// Zero stays zero, meaning no spacing was given, and the sign is dropped. For a range of 0 to 10
// the least spacing is 0.1, so 0.02 becomes 0.1 while -2 becomes 2.
double GridSpacingEdit(double value, double low, double high)
{
    const double spacing = std::fabs(value);
    const double least = 0.01 * std::fabs(high - low);
    return spacing != 0.0 && spacing < least ? least : spacing;
}

// Stores the value as given; the lower bound of GridSpacingEdit is not applied here. An X grid
// goes to the whole graph, a Y grid to the selected plot alone.
void ApplyGridEdit(std::vector<CPlot>& plots, size_t selected, int axis, bool bold, double value)
{
    CPlot& plot = plots[selected];
    for (CPlot& other : plots)
        if (&other == &plot || (axis == kPlotX && SameGraph(other, plot)))
            (bold ? other.minorStep : other.majorStep)[axis] = value;
}

bool ApplyLogEdit(std::vector<CPlot>& plots, size_t selected, int axis, bool logarithmic)
{
    const CPlot plot = plots[selected];
    bool changed = false;
    for (CPlot& other : plots) {
        if (!SameGraph(other, plot))
            continue;
        if (logarithmic) {
            if (other.minimum[axis] <= 0.0) {
                other.minimum[axis] = 1e-6;
                changed = true;
            }
            if (other.maximum[axis] <= 0.0) {
                other.maximum[axis] = 1e-5;
                changed = true;
            }
            other.span[axis] = other.maximum[axis] - other.minimum[axis];
        }
        (axis == kPlotX ? other.linearX : other.linearY) = !logarithmic;
    }
    return changed;
}

bool ApplyScaleText(std::vector<CPlot>& plots, size_t selected, int axis, bool units, const std::string& text)
{
    const auto field = [axis, units](CPlot& plot) -> std::string& {
        if (units)
            return (axis == kPlotX ? plot.xUnit : plot.yUnit).unit;
        return plot.axisFormats.scaleFactor[axis];
    };
    // Cut before the comparison, so a text that differs from the stored one only beyond 100
    // characters counts as unchanged.
    const std::string cut = text.substr(0, 100);
    CPlot& plot = plots[selected];
    if (field(plot) == cut)
        return false;
    for (CPlot& other : plots)
        if (&other == &plot || (axis == kPlotX && SameGraph(other, plot)))
            field(other) = cut;
    return true;
}

bool ApplySmithScaleEdit(std::vector<CPlot>& plots, size_t selected, const std::string& text, double value)
{
    // Written as a negated comparison so that NaN is refused as well; infinity needs the second
    // test.
    if (!(value > 0.0) || !std::isfinite(value))
        return false;
    const CPlot& plot = plots[selected];
    for (CPlot& other : plots)
        if (&other == &plot || SameGraph(other, plot)) {
            // Text and value must be set together and agree: StoreScaleEdits carries over the text
            // alone and evaluates it again.
            other.smithScaleText = text;
            other.smithScale = value;
        }
    return true;
}

// Goes to plots of other pages and groups too. Limits, grid steps and the linear flags stay each
// plot's own.
void UseCommonFormats(std::vector<CPlot>& plots, size_t selected)
{
    const CPlot& plot = plots[selected];
    for (CPlot& other : plots)
        if (&other != &plot) {
            other.axisFormats = plot.axisFormats;
            other.xUnit.unit = plot.xUnit.unit;
            other.yUnit.unit = plot.yUnit.unit;
            other.smithScaleText = plot.smithScaleText;
            other.smithScale = plot.smithScale;
        }
}

// Borrows the document's plots to scale one axis of the working copy: the working scales go in,
// the document computes, and the targets' results come back as fixed limits before the document's
// state is restored.
void AutoScaleWorkingAxis(CANDoc& document, std::vector<CPlot>& working, size_t selected, int axis,
                          const PlotOptions& options)
{
    std::vector<CPlot>* plots = document.PlotArray();
    if (!plots || selected >= working.size())
        return;
    // Everything changed below is saved here and put back at the end, so a return added in between
    // would leave the document holding working values.
    const std::vector<CPlot> kept = *plots;
    const CGridSettings keptGrid = document.grid;
    const int32_t keptSameY = document.sameYScales;
    document.grid.xDivisions = options.gridsX;
    document.grid.yDivisions = options.gridsY;
    document.sameYScales = options.sameYScales;
    // Under sameYScales each plot is a target, whichever axis is being scaled.
    const auto target = [&](size_t i) { return i == selected || options.sameYScales; };
    for (size_t i = 0; i < plots->size() && i < working.size(); ++i) {
        CPlot& plot = (*plots)[i];
        for (int a = kPlotX; a <= kPlotY; ++a) {
            plot.minimum[a] = working[i].minimum[a];
            plot.maximum[a] = working[i].maximum[a];
            plot.span[a] = working[i].span[a];
            plot.majorStep[a] = working[i].majorStep[a];
            plot.minorStep[a] = working[i].minorStep[a];
            // Modes other than fixed are reduced to plain automatic, which leaves kScaleAutoOnce
            // to mark just the targets on the requested axis.
            plot.scaleMode[a] = working[i].scaleMode[a] == kScaleFixed ? kScaleFixed : kScaleAuto;
        }
        if (target(i))
            plot.scaleMode[axis] = kScaleAutoOnce;
    }
    document.ComputeAutoRanges();
    if (axis == kPlotX || options.sameYScales)
        document.ShareGroupScales(axis, axis);
    document.RoundAutoRanges(false, axis == kPlotY);
    for (size_t i = 0; i < plots->size() && i < working.size(); ++i) {
        if (!target(i))
            continue;
        const CPlot& scaled = (*plots)[i];
        working[i].minimum[axis] = scaled.minimum[axis];
        working[i].maximum[axis] = scaled.maximum[axis];
        working[i].span[axis] = scaled.span[axis];
        working[i].majorStep[axis] = scaled.majorStep[axis];
        // Freezes the computed limits, so the working plot holds them like a typed range.
        working[i].scaleMode[axis] = kScaleFixed;
    }
    *plots = kept;
    document.grid = keptGrid;
    document.sameYScales = keptSameY;
}

// Pairs plots by index and stops at the shorter vector, so both must be in the same order.
void StoreScaleEdits(std::vector<CPlot>& documentPlots, const std::vector<CPlot>& source, CThread* run)
{
    for (size_t i = 0; i < documentPlots.size() && i < source.size(); ++i) {
        CPlot& target = documentPlots[i];
        const CPlot& from = source[i];
        target.slopeKind = from.slopeKind;
        target.axisFormats = from.axisFormats;
        target.xUnit.unit = from.xUnit.unit;
        target.yUnit.unit = from.yUnit.unit;
        target.smithScaleText = from.smithScaleText;
        // Derives the number from the text just copied; a text that fails or is not positive
        // becomes "1" with a scale of 1.
        target.EvalSmithScale(run);
        for (int axis = kPlotX; axis <= kPlotY; ++axis) {
            const bool moved = target.minimum[axis] != from.minimum[axis] || target.maximum[axis] != from.maximum[axis];
            // The scale mode travels with moved limits only. An empty range, such as 3..3, is
            // passed over and the target keeps its former limits and mode, while its linear flag
            // and grid steps are still taken.
            if (moved && from.minimum[axis] != from.maximum[axis]) {
                target.minimum[axis] = from.minimum[axis];
                target.maximum[axis] = from.maximum[axis];
                target.span[axis] = from.maximum[axis] - from.minimum[axis];
                target.scaleMode[axis] = from.scaleMode[axis];
            }
            (axis == kPlotX ? target.linearX : target.linearY) = from.Linear(axis);
            target.majorStep[axis] = from.majorStep[axis];
            target.minorStep[axis] = from.minorStep[axis];
        }
        target.PrepareAxisFormats(kPlotX);
        target.PrepareAxisFormats(kPlotY);
    }
}

namespace scale_edits_local {

// Ten significant digits drop binary rounding tails: 0.1 + 0.2 is written as 0.3, and 1e-6 as
// 1e-06.
std::string RowNumberText(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

} // namespace scale_edits_local


void WriteScaleChoicesToRows(CG2DDoc& doc, const std::vector<CPlot>& opened, int count)
{
    const std::vector<CPlot>& plots = doc.waveforms.plots;
    // Clipped to both arrays, since each index is used in the plots and in their row links.
    count = std::min({count, static_cast<int>(plots.size()), static_cast<int>(doc.plotRowLinks.size())});
    for (int i = 0; i < count; ++i) {
        const int link = doc.plotRowLinks[static_cast<size_t>(i)];
        if (link < 0 || link >= static_cast<int>(doc.plotRows.size()))
            continue;
        CLimitRow& row = doc.plotRows[static_cast<size_t>(link)];
        const CPlot& plot = plots[static_cast<size_t>(i)];
        row.slopeCalculation = static_cast<uint32_t>(plot.slopeKind);
        row.smithScaleFactor = plot.smithScaleText;
        // The scale and cursor formats, where they differ from what the row gives the next run.
        const CAxisFormats& defaults = PlotDefaults().numberFormats;
        for (size_t axis = 0; axis < 2; ++axis) {
            const CNumFormat* formats[2] = {&plot.axisFormats.scale[axis], &plot.axisFormats.value[axis]};
            for (size_t kind = 0; kind < 2; ++kind) {
                std::string& own = row.axisFormats.texts[axis][kind];
                const std::string& given = own.empty() ? defaults.texts[axis][kind] : own;
                // A row cell that is empty and matches the defaults stays empty, so the row goes
                // on following them.
                if (given != formats[kind]->text)
                    own = formats[kind]->text;
            }
        }
        // The range texts need a plot from before the edits to compare with; without one, or with
        // saveRangeEdits off, the row keeps its own.
        if (!doc.saveRangeEdits || static_cast<size_t>(i) >= opened.size())
            continue;
        const CPlot& before = opened[static_cast<size_t>(i)];
        for (int axis = kPlotX; axis <= kPlotY; ++axis) {
            const bool rangeChanged = plot.minimum[axis] != before.minimum[axis] ||
                                      plot.maximum[axis] != before.maximum[axis] ||
                                      plot.majorStep[axis] != before.majorStep[axis] ||
                                      plot.minorStep[axis] != before.minorStep[axis];
            if (rangeChanged) {
                // Equal ends are not written because ReadRowRange would call them illegal. The
                // high end comes first, as that function expects: limits 0 and 5 give "5,0".
                if (plot.minimum[axis] != plot.maximum[axis])
                    (axis == kPlotX ? row.xRange : row.yRange) =
                        RowNumberText(plot.maximum[axis]) + "," + RowNumberText(plot.minimum[axis]);
                (axis == kPlotX ? row.xBoldGrid : row.yBoldGrid) =
                    plot.minorStep[axis] != 0.0 ? RowNumberText(plot.minorStep[axis]) : "";
            }
            // Only a changed flag is written. SetPlotFromRow reads a set bit as linear, so going
            // logarithmic clears it.
            if (plot.Linear(axis) != before.Linear(axis)) {
                const uint16_t bit = axis == kPlotX ? kRowDisplayA : kRowDisplayB;
                row.flags = static_cast<uint16_t>(plot.Linear(axis) ? row.flags | bit : row.flags & ~bit);
            }
        }
    }
}
