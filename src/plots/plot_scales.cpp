/*
 * Maps curve values to window pixels and back, and chooses the readable limits, divisions and
 * number formats of the axes. SetPlotTransforms must run first for a pane: it stores the plot's
 * size, then an offset and a scale per axis, and for a digital plot the two pixel rows of its
 * lane. ValueToPixel, PixelToValue and LaneFraction only read what it stored, so they are wrong
 * until it runs again after a change of limits or rectangle. DigitalLanes supplies the lane that
 * the transform of a digital plot needs. NiceScale works on plain numbers and touches no plot.
 */
#include "plots/plot_scales.h"

#include "expr/rpn_header.h"
#include "plots/plot_values.h"
#include "results/value_tables.h"
#include "support/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <strings.h>

namespace {

// log10 of a value on a logarithmic axis: 0 stays at the offset, values below 1e-50 count as 1e-50.
double AxisLog(double value)
{
    return value == 0.0 ? 0.0 : std::log10(std::max(value, kPlotLogFloor));
}

// Slot in paneScale and paneOffset: pane p keeps X at 2p and Y at 2p + 1. A pane out of range is
// clamped, and an axis other than kPlotX counts as Y.
int Index(int pane, int axis)
{
    return std::clamp(pane, 0, kPlotPanes - 1) * 2 + (axis == kPlotX ? 0 : 1);
}

// A logic state of a digital value: the low three bits ("0", "R", "F", "1", "X", "Z").
int LogicState(double value)
{
    return static_cast<int>(DoubleToUInt(value) & 7u);
}

} // namespace

int RoundPixel(double pixel, double lowest, double highest)
{
    // NaN must leave before the clamp, since casting it to an integer is undefined.
    if (std::isnan(pixel))
        return 0;
    // The bounds are whole numbers: kept within them first, the value rounds to the same pixel.
    // Truncated, its fraction is exact and says which way it rounds (cheaper than a call of round
    // at every point of a curve).
    const double kept = std::clamp(pixel, lowest, highest);
    // 64 bits leave room for the step to the next pixel at the ends of the 32-bit range. Example:
    // -2.5 truncates to -2 with the fraction -0.5 and becomes -3.
    auto whole = static_cast<int64_t>(kept);
    const double fraction = kept - static_cast<double>(whole);
    if (fraction >= 0.5)
        ++whole;
    else if (fraction <= -0.5)
        --whole;
    return static_cast<int>(whole);
}

// ---- transforms ----

CDigitalLanes DigitalLanes(const std::vector<CPlot>& plots, int index, int plotHeight, int lineHeight,
                           bool embedded)
{
    CDigitalLanes lanes;
    if (index < 0 || static_cast<size_t>(index) >= plots.size())
        return lanes;
    const CPlot& plot = plots[static_cast<size_t>(index)];
    int inGraph = 0;
    int before = 0;
    for (size_t i = 0; i < plots.size(); ++i) {
        const CPlot& other = plots[i];
        if (!other.digital || other.page != plot.page || other.plotGroup != plot.plotGroup)
            continue;
        ++inGraph;
        if (static_cast<int>(i) < index)
            ++before;
    }
    // Example: with height 120 and line height 15, 120 / 10 = 12 is below 15, so there are 120 /
    // 15 = 8 lanes. The second digital plot of the graph has one before it and gets lane 8 - (1 +
    // 1) = 6, just under the top lane 7.
    int count = 10;
    if (embedded) {
        count = 1;
    } else if (inGraph > 0) {
        if (lineHeight > 0 && plotHeight / 10 < lineHeight)
            count = plotHeight / lineHeight;
        count = std::max(count, inGraph);
    }
    lanes.laneCount = count;
    lanes.laneIndex = count - (1 + before);
    return lanes;
}

void SetAxisTransform(CPlot& plot, int pane, int axis, int extent, int anchor, const CDigitalLanes& lanes)
{
    // The axis is reduced to 0 or 1 because it also indexes minimum, maximum and span; passing it
    // on to Index relies on kPlotX being 0.
    const int a = axis == kPlotX ? 0 : 1;
    const int slot = Index(pane, a);
    double low = plot.minimum[a];
    double high = plot.maximum[a];
    // The sign sets the direction: X pixels grow with the value, Y pixels shrink as it rises. In
    // both cases the high limit lands on the anchor. Example for X: limits 0 .. 10, extent 500 and
    // anchor 550 give scale -500 / (0 - 10) = 50 and offset 550 - 50 * 10 = 50, so 0 maps to pixel
    // 50 and 10 to 550.
    double pixels = a == 0 ? -static_cast<double>(extent) : static_cast<double>(extent);
    // An empty rectangle counts as one pixel, which keeps the scale from being 0; PixelToValue
    // divides by it.
    if (pixels == 0.0)
        pixels = 1.0;
    double scale = 0.0;
    double offset = 0.0;
    if (plot.Linear(a) || plot.RoundChart()) {
        // Equal limits would divide by zero, so the range 0 .. 1 stands in. Only the local copies
        // change; the plot's own limits stay as they are.
        if (low == high) {
            low = 0.0;
            high = 1.0;
        }
        scale = pixels / (low - high);
        offset = anchor - scale * high;
    } else {
        // A logarithm needs positive limits: a high limit at or below 0 becomes 1e-4, and then
        // such a low limit is put five decades under the high one. The high limit has to be
        // settled first.
        if (high <= 0.0)
            high = 1e-4;
        if (low <= 0.0)
            low = high * 1e-5;
        double h = std::log10(high);
        const double l = std::log10(low);
        if (h == l)
            h += 0.1;
        scale = pixels / (l - h);
        offset = anchor - scale * h;
    }
    plot.paneScale[slot] = scale;
    plot.paneOffset[slot] = offset;
    // Uses the replaced limits, not the stored ones. On a logarithmic axis this is still the plain
    // difference of the values, not a number of decades.
    plot.span[a] = high - low;
    if (a == 1 && plot.digital) {
        const int p = std::clamp(pane, 0, kPlotPanes - 1);
        const double f = std::max(lanes.laneCount, 1);
        const double g = lanes.laneIndex;
        // Half a lane in axis units; it needs the span set just above. Level 0 lies at the bottom
        // of the lane and level 1 half a lane higher, so the upper half stays free as a gap to the
        // next lane. Example: limits 0 .. 10, 10 lanes and lane 9 give 0.5, with the levels at 9
        // and 9.5.
        const double lane = 0.5 / f * plot.span[a];
        plot.levelRow0[p] = static_cast<int>((lane * 2 * g + low) * scale + offset - 1);
        plot.levelRow1[p] = static_cast<int>((lane * (2 * g + 1) + low) * scale + offset - 1);
        // The band the signal swings in: from the level-0 row up to the level-1 row.
        plot.bandBottom[p] = plot.levelRow0[p];
        plot.bandTop[p] = plot.levelRow1[p];
    }
}

void SetPlotTransforms(CPlot& plot, int pane, const WinRect& rect, const CDigitalLanes& lanes)
{
    const int p = std::clamp(pane, 0, kPlotPanes - 1);
    // The size is stored before the transforms because it is their extent; GridDivisions reads the
    // height later too.
    plot.plotWidth[p] = rect.right - rect.left;
    plot.plotHeight[p] = rect.bottom - rect.top;
    SetAxisTransform(plot, p, kPlotX, plot.plotWidth[p], rect.right, lanes);
    SetAxisTransform(plot, p, kPlotY, plot.plotHeight[p], rect.top, lanes);
}

// ---- values and pixels ----

double CPlot::ValueToPixelF(int pane, int axis, double value) const
{
    const int slot = Index(pane, axis);
    const double v = Linear(axis) || RoundChart() ? value : AxisLog(value);
    return paneOffset[slot] + v * paneScale[slot];
}

// A digital plot ignores the size of its value and picks a row: halfway between the levels for a
// bus, otherwise by logic state. A rising state still sits on the level-0 row, and X and Z hold
// the level of the previous value, staying low only when that was state 0. States not named here
// go to the level-1 row.
int CPlot::ValueToPixel(int pane, int axis, double value, double previous) const
{
    if (axis == kPlotY && digital) {
        const int p = std::clamp(pane, 0, kPlotPanes - 1);
        if (yBus)
            return (levelRow0[p] + levelRow1[p]) / 2;
        const int state = LogicState(value);
        if (state == kState0 || state == kStateRise)
            return levelRow0[p];
        if (state == kStateX || state == kStateZ)
            return LogicState(previous) == kState0 ? levelRow0[p] : levelRow1[p];
        return levelRow1[p];
    }
    // The full int range is the bound, so a value far off the plot saturates instead of
    // overflowing the cast.
    return RoundPixel(ValueToPixelF(pane, axis, value), -2147483648.0, 2147483647.0);
}

// Inverse of ValueToPixelF, except that value 0 on a logarithmic axis sits at the offset and
// therefore reads back as 10^0 = 1.
double CPlot::PixelToValue(int axis, int pane, double pixel) const
{
    const int slot = Index(pane, axis);
    const double v = (pixel - paneOffset[slot]) / paneScale[slot];
    return Linear(axis) || RoundChart() ? v : std::pow(10.0, v);
}

// Height of a pixel in units of the level distance, measured from the level-1 row: 0 there and -1
// on the level-0 row. The two rows must differ.
double CPlot::LaneFraction(int pane, double pixel) const
{
    const int p = std::clamp(pane, 0, kPlotPanes - 1);
    return (pixel - levelRow1[p]) / static_cast<double>(levelRow1[p] - levelRow0[p]);
}

// ---- grid divisions and limits ----

int GridDivisions(const CPlot& plot, int pane, int axis, const CGridSettings& grid)
{
    const int a = axis == kPlotX ? 0 : 1;
    int count = 1;
    if (plot.Linear(a) || plot.RoundChart()) {
        count = a == 0 ? grid.xDivisions : grid.yDivisions;
        // Keeps the Y divisions at least a text line high: a plot height of 119 with 15-pixel
        // lines allows 120 / 15 = 8.
        if (a == 1 && grid.lineHeight > 0)
            count = std::min(count, (plot.plotHeight[std::clamp(pane, 0, kPlotPanes - 1)] + 1) / grid.lineHeight);
    } else {
        const double low = plot.minimum[a];
        const double ratio = low == 0.0 ? 0.0 : plot.maximum[a] / low;
        // Decades to the nearest whole number: limits 1 and 1e5 give 5, while 1 and 3000 give
        // 3.48, so 3. A low limit of 0 leaves the count at 1.
        if (ratio != 0.0)
            count = static_cast<int>(std::log10(std::fabs(ratio)) + 0.5);
    }
    return std::max(count, 1);
}

bool ValidAxisLimits(const CPlot& plot, int axis, double low, double high)
{
    const bool linear = plot.Linear(axis) || plot.RoundChart();
    for (const double v : {low, high}) {
        // Written as a negated comparison so that NaN fails as well; the magnitude test below does
        // the same for a linear axis.
        if (!linear && !(v > 0.0))
            return false;
        if (linear && v == 0.0)
            continue;
        const double magnitude = std::fabs(v);
        if (!(magnitude > 1e-300 && magnitude < 1e300))
            return false;
    }
    return !(axis == kPlotY && plot.chartType == kChartPolar && high == 0.0);
}

// ---- formats ----

int ParseScaleFactor(const char* text, char* letter, double* factor)
{
    // Returning 0 leaves letter and factor untouched, so the caller's own values stay in force. A
    // null text counts as "Auto".
    if (!text || strcasecmp(text, "Auto") == 0 || strcasecmp(text, "None") == 0)
        return 0;
    const ScaleSuffix suffix = ScaleSuffixValue(text);
    if (factor)
        *factor = 1.0 / (suffix.length > 0 ? suffix.value : 1.0);
    if (letter) {
        // "MEG" is tested before the single letter because its first letter alone could not be
        // told from the "m" suffix when typed in lower case.
        if (strcasecmp(text, "MEG") == 0)
            *letter = 'M';
        else if (strcasecmp(text, "m") == 0)
            *letter = 'm';
        else
            *letter = text[0];
    }
    return 1;
}

// Null for an unknown kind or an axis outside its array; numeric output has two axes, the other
// kinds three.
const CNumFormat* CPlotAxisFormats::Get(int kind, int axis) const
{
    if (kind == kFormatScaleNumbers && axis >= 0 && axis < 3)
        return &scale[axis];
    if (kind == kFormatCursorValues && axis >= 0 && axis < 3)
        return &value[axis];
    if (kind == kFormatNumericOutput && axis >= 0 && axis < 2)
        return &numOut[axis];
    return nullptr;
}

CNumFormat* CPlotAxisFormats::Get(int kind, int axis)
{
    return const_cast<CNumFormat*>(static_cast<const CPlotAxisFormats*>(this)->Get(kind, axis));
}

// Sets the scales in two passes: first an automatic one from the limits, then the user's scale
// factor over it. The formats are dereferenced unchecked, which holds because the axis is 0 or 1
// and Get knows all three kinds.
void CPlot::PrepareAxisFormats(int axis)
{
    const int a = axis == kPlotX ? 0 : 1;
    const double reference = FormatReferenceValue(minimum[a], maximum[a]);
    for (const int kind : {kFormatScaleNumbers, kFormatCursorValues, kFormatNumericOutput}) {
        CNumFormat& format = *axisFormats.Get(kind, a);
        if (RoundChart() && a == 1) {
            format.scale = 1.0;
            format.suffix = 0;
        } else {
            format.PrepareScale(reference);
        }
    }
    const CPlotUnitChoice& unit = a == 0 ? xUnit : yUnit;
    unitCode[a] = FindUnitIndex(unit.unitMask, unit.unitMask2);
    char letter = 0;
    double factor = 1.0;
    // Reset first, so that going back to "Auto" drops the multiplier of an earlier choice.
    scaleMultiplier[a] = 1.0;
    if (ParseScaleFactor(axisFormats.scaleFactor[a].c_str(), &letter, &factor)) {
        scaleMultiplier[a] = factor;
        for (const int kind : {kFormatScaleNumbers, kFormatCursorValues, kFormatNumericOutput}) {
            CNumFormat& format = *axisFormats.Get(kind, a);
            format.scale = factor;
            format.suffix = letter;
            format.outOfRange = 0;
        }
    }
}

// ---- rounding ----

int NiceScale(int divisions, double a, double b, double* aOut, double* bOut, double* stepOut)
{
    static constexpr double kSteps[] = {10, 12, 15, 16, 20, 25, 30, 40, 50, 60, 75, 80, 100, 120, 150};
    const bool swapped = a > b;
    double lo = swapped ? b : a;
    double hi = swapped ? a : b;
    // A constant needs some width: 0 becomes 0 .. 1, and 5 becomes 5 .. 5.5.
    if (lo == hi)
        hi = lo == 0.0 ? 1.0 : lo + 0.1 * std::fabs(lo);
    // A range with nothing above 0 is solved as its mirror image, so that the rounded end is the
    // one nearest to zero. For -9 .. 0 with 5 divisions the result is -10 .. 2.5: the spare
    // division still lies above the data.
    const bool mirrored = hi <= 0.0;
    if (mirrored) {
        const double oldLo = lo;
        lo = -hi;
        hi = -oldLo;
    }
    const int n = std::max(divisions, 2);
    const int m = n - 1;
    const double span = hi - lo;
    // The data must fit in n - 1 divisions, each split into 1, 2 and then 4 table steps. Rounding
    // the start down can lose almost one step, and finer steps make that loss smaller, so a later
    // pass may fit where the first did not.
    for (int k = 0; k < 3; ++k) {
        const double c = m * static_cast<double>(1 << k);
        // raw is brought into 10 .. 100 by powers of ten; the scale is the power itself (10^-2 is
        // nearer 0.01 than 0.1 * 0.1, so that 1 / 0.2 stays 5), until it no longer changes.
        double raw = span / (c + 1);
        int decade = 0;
        double scale = 1.0;
        while (raw < 10) {
            const double next = std::pow(10.0, decade - 1);
            if (next == scale)
                break;
            --decade;
            scale = next;
            raw *= 10;
        }
        while (raw > 100) {
            const double next = std::pow(10.0, decade + 1);
            if (next == scale)
                break;
            ++decade;
            scale = next;
            raw *= 0.1;
        }
        for (const double entry : kSteps) {
            if (entry < raw)
                continue;
            const double step = entry * scale;
            const double start = std::floor(lo / step) * step;
            // Example: 0 .. 9 with 5 divisions gives raw 1.8, brought to 18 with scale 0.1. Entry
            // 20 is step 2 and reaches only 4 * 2 = 8; entry 25 is step 2.5 and reaches 10, so the
            // range is 0 .. 12.5.
            if (start + c * step < hi)
                continue;
            const double resultStep = static_cast<double>(1 << k) * step;
            const double low = mirrored ? -(start + c * step) : start;
            const double high = low + n * resultStep;
            // The ends go back in the order the caller gave them, so a reversed range stays
            // reversed.
            if (aOut)
                *aOut = swapped ? high : low;
            if (bOut)
                *bOut = swapped ? low : high;
            if (stepOut)
                *stepOut = resultStep;
            return 0;
        }
    }
    return -1;
}
