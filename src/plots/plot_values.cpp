/*
 * Turns plot values into pixel positions and read-out texts, and widens a plot's extent point by
 * point. Most number texts pass through FormatAxisValue, which chooses between a digital state,
 * "-INF" at the log floor and the axis's own number format; FormatComplexValue calls it once for
 * each part. FormatCursorDelta works out a slope first and prints it through FormatSlope, which
 * leaves out the axis's prepared scale. The char* routines write into the caller's buffer within
 * its size, while FindTextBreak only measures and returns a character count.
 */
#include "plots/plot_values.h"

#include "netlist/digital_state_text.h"
#include "plots/plot_scales.h"
#include "support/number_text.h"
#include "support/safe_math.h"
#include "support/small_conversions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kReadoutSize = 351;   // read-outs are at most 350 characters

// out must already hold a terminated string, since its length decides where the text goes. Text
// that does not fit is cut at the end of the buffer, and a full buffer stays as it is.
void Append(char* out, size_t size, const char* text)
{
    const size_t used = std::strlen(out);
    if (used + 1 < size)
        std::snprintf(out + used, size - used, "%s", text);
}

} // namespace

// ---- pixels ----

int CPlot::ValueToPixelClamped(int pane, int axis, double value) const
{
    // Both bounds lie 1000 inside the int range, so a caller can still add an offset of up to 1000
    // to a result without overflow.
    return RoundPixel(ValueToPixelF(pane, axis, value), -2147482648.0, 2147482647.0);
}

// The result has two meanings: a state number for the Y axis of a digital plot, a pixel for
// everything else. Callers must know which case they are in before using it as a position.
int CPlot::GetDigitalOrPixel(int pane, int axis, double value) const
{
    if (axis != kPlotY || !digital)
        return ValueToPixel(pane, axis, value);
    if (yBus)
        return static_cast<int>(DoubleToUInt(value));
    // 512 and above give 57, and so does NaN, because its comparison is false.
    return value < 512 ? DoubleToInt(value) : 57;
}

// A fraction of 0 is the bottom of the pane's band and 1 its top: with bandBottom 300 and bandTop
// 200, 0.25 gives 275. A pane out of range uses the nearest existing one.
int CPlot::DigitalBandPosition(int pane, double fraction) const
{
    const int p = std::clamp(pane, 0, kPlotPanes - 1);
    return RoundPixel(bandBottom[p] + (bandTop[p] - bandBottom[p]) * fraction, -2147483648.0, 2147483647.0);
}

// An area of 800 by 480 gives w 10, h 6 and a count of min(5, 3) = 3; a lineWidth of 2 raises the
// count to 5. Small areas still give 2. Either pointer may be null.
int CPlot::GetGridCount(int pane, int* w, int* h) const
{
    const WinRect& area = plotArea[std::clamp(pane, 0, kPlotPanes - 1)];
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (w)
        *w = width / 80;
    if (h)
        *h = height / 80;
    int count = std::min(width / 160, height / 160);
    if (style.lineWidth > 1)
        count += style.lineWidth;
    return std::max(count, 2);
}

// ---- extent ----

void CPlot::UpdateExtent(int point, int pointInBranch, double x, double y)
{
    if (pointInBranch < leadingUnplotted)
        return;
    const double values[2] = {x, y};
    for (int axis = 0; axis < 2; ++axis) {
        const double v = values[axis];
        // 1e-300 is skipped as a marker value on either axis. The negated test on a logarithmic
        // axis drops zero, negative values and NaN alike.
        if (v == 1e-300 || (!Linear(axis) && !(v > 0.0)))
            continue;
        // The maximum and minimum tests are independent, because the first value accepted can be
        // both. Strict comparison keeps the earliest point when later ones tie.
        if (v > extent.maximum[axis]) {
            extent.maximum[axis] = v;
            if (axis == 0)
                extent.maxXPoint = point;
        }
        if (v < extent.minimum[axis]) {
            extent.minimum[axis] = v;
            if (axis == 0)
                extent.minXPoint = point;
        }
        const int other = 1 - axis;
        // The visible range is gathered only for an automatic axis whose partner has a fixed
        // scale: with X fixed at 1 to 2 and Y automatic, only Y values whose X lies in 1 to 2
        // count.
        if (chartType != kChartRectangular || scaleMode[axis] != kScaleAuto || scaleMode[other] == kScaleAuto)
            continue;
        // A reversed axis has its minimum above its maximum, so the limits are sorted before the
        // test.
        const double lo = std::min(minimum[other], maximum[other]);
        const double hi = std::max(minimum[other], maximum[other]);
        if (values[other] < lo || values[other] > hi)
            continue;
        extent.visibleMaximum = std::max(extent.visibleMaximum, v);
        extent.visibleMinimum = std::min(extent.visibleMinimum, v);
        extent.visibleValid = true;
    }
}

// ---- texts ----

char* CPlot::FormatAxisValue(char* out, size_t size, int kind, int axis, double value, int flags) const
{
    if (!out || size == 0)
        return out;
    if (axis == kPlotY && digital) {
        FormatDigitalState(digitalFormat, out, size, value, 0);
        return out;
    }
    const CNumFormat* format = axisFormats.Get(kind, axis);
    // Nothing is written here, so a caller that reads the buffer afterwards must have initialised
    // it.
    if (!format)
        return out;
    // The prepared scale, with or without its suffix letter. "None": the format's own style, and
    // the scale numbers of the axis as plain numbers, without a scale suffix.
    int mode = (flags & kAxisValueWithSuffix) ? kNumFmtUseScale : kNumFmtUseScale | kNumFmtScaleNoSuffix;
    // The suffix flag is already expressed in mode and is taken out before the flags reach the
    // format.
    int formatFlags = flags & ~kAxisValueWithSuffix;
    if (axis < 2 && axisFormats.scaleFactor[axis] == "None") {
        mode = 0;
        if (kind == kFormatScaleNumbers)
            formatFlags |= kFmtUnscaled;
    }
    if (axis < 2 && IsLogFloor(axis, value)) {
        std::snprintf(out, size, "-INF");
        return out;
    }
    return format->Format(out, size, value, mode, formatFlags);
}

// The logarithms are rounded before they are compared. For 20 and 150000 they round to 1 and 5, 4
// apart, so the result is 149980; for 40 and 150000 they round to 2 and 5, so the result is
// 150000.
double FormatReferenceValue(double a, double b)
{
    const double la = safe_log10(a);
    const double lb = safe_log10(b);
    if (std::fabs(std::round(la) - std::round(lb)) >= 4)
        return std::fabs(b - a);
    if (la > lb && la != 0.0)
        return a;
    if (lb != 0.0)
        return b;
    return a;
}

namespace plot_values {

// A slope in the cursor format of axis b. A slope is no value of the axis: the scale prepared for
// the axis's range (a time axis in milliseconds) does not apply, or the slope 1 of an axis against
// itself would read 1000.
void FormatSlope(char* out, size_t size, const CPlot& plot, int b, double value)
{
    const CNumFormat* format = plot.axisFormats.Get(kFormatCursorValues, b);
    if ((b == kPlotY && plot.digital) || !format)
        plot.FormatAxisValue(out, size, kFormatCursorValues, b, value, 0);
    else
        format->Format(out, size, value, 0, 0);
}

} // namespace plot_values

std::string FormatCursorDelta(const CPlot& plot, const CPlotCursors& cursors, int a, int b, int slopeKind)
{
    using plot_values::FormatSlope;
    char text[kReadoutSize] = {};
    const double la = a == kPlotX ? cursors.leftX : cursors.leftY;
    const double ra = a == kPlotX ? cursors.rightX : cursors.rightY;
    const double lb = b == kPlotX ? cursors.leftX : cursors.leftY;
    const double rb = b == kPlotX ? cursors.rightX : cursors.rightY;
    // Answered before slopeKind is looked at, so an axis against itself never gets a dB unit.
    if (a == b) {
        FormatSlope(text, sizeof text, plot, b, 1.0);
        return text;
    }
    double value = 0.0;
    const char* unit = "";
    switch (slopeKind) {
    case kSlopePlain:
        if (ra == la)
            return "INF";
        value = (rb - lb) / (ra - la);
        break;
    case kSlopePerOctave:
    case kSlopePerDecade: {
        if (la == 0.0)
            return "INF";
        // The absolute value gives a logarithm even when the cursors lie on opposite sides of
        // zero. A right cursor at 0 would give minus infinity, hence the floor below.
        double ratio = std::fabs(ra / la);
        if (ratio == 0.0)
            ratio = kPlotLogFloor;
        double decades = std::log10(ratio);
        if (slopeKind == kSlopePerOctave) {
            // From 1000 to 4000 the ratio is 4, so 0.602 / 0.301 = 2 octaves; a fall of 12 in b
            // then reads as -6 per octave.
            decades /= std::log10(2.0);
            if (decades == 0.0)
                return "INF";
            unit = " (dB/Oct)";
        } else {
            unit = " (dB/Dec)";
        }
        value = (rb - lb) / decades;
        break;
    }
    default:
        return std::string();
    }
    FormatSlope(text, sizeof text, plot, b, value);
    Append(text, sizeof text, unit);
    return text;
}

char* FormatComplexValue(char* out, size_t size, int kind, const CPlot& plot, const CComplex& value,
                         bool polar, int flags)
{
    if (!out || size == 0)
        return out;
    // FormatAxisValue can return without writing, so the buffer must start as an empty string for
    // the strlen and Append calls below.
    out[0] = 0;
    const double first = polar ? SafeHypot(value.re, value.im) : value.re;
    const double second = polar ? ComplexPhaseDeg(value) : value.im;
    plot.FormatAxisValue(out, size, kind, kPlotY, first, flags);
    char part[kReadoutSize] = {};
    plot.FormatAxisValue(part, sizeof part, kind, kPlotY, second, flags);
    // A negative imaginary part brings its own minus sign, so 3 and -4 join as "3-4i" without a
    // plus.
    const char* separator = polar ? " " : second < 0 ? "" : "+";
    const char* tail = polar ? "\xC2\xB0" : "i";
    // The second part goes in whole or not at all, so a short buffer shows the first number alone
    // and not a truncated second one. The 1 is for the terminating zero.
    if (std::strlen(out) + std::strlen(separator) + std::strlen(part) + std::strlen(tail) + 1 > size)
        return out;
    Append(out, size, separator);
    Append(out, size, part);
    Append(out, size, tail);
    return out;
}

// With every character one unit wide, "X= 1.5 Y= 2" and a width of 8 give 6: the first item ends
// at 6 and fits, the second ends at 11 and does not.
int FindTextBreak(const char* text, int width, bool firstAnyway, CFunctionRef<int(const char*, size_t)> measure)
{
    if (!text)
        return -1;
    const int length = static_cast<int>(std::strlen(text));
    if (measure(text, static_cast<size_t>(length)) <= width)
        return length;
    int fitting = -1;
    int firstEnd = -1;
    int pos = 0;
    while (pos < length) {
        int start = pos;
        // Leading blanks belong to no item; if only blanks remain, the loop ends without counting
        // them.
        while (start < length && text[start] == ' ')
            ++start;
        if (start >= length)
            break;
        int end = start;
        while (end < length && text[end] != ' ' && text[end] != '=' && text[end] != ':')
            ++end;
        if (end < length && text[end] != ' ') {
            const bool equals = text[end] == '=';
            ++end;
            if (equals && end < length && text[end] == ' ')
                ++end;
        }
        while (end < length && text[end] != ' ')
            ++end;
        // Recorded before measuring, so that firstAnyway has an end to return when even this item
        // is too wide. It stays -1 for a text of blanks only.
        if (firstEnd < 0)
            firstEnd = end;
        // The measure runs from the start of the text, not from this item, since the whole line
        // must fit.
        if (measure(text, static_cast<size_t>(end)) > width)
            break;
        fitting = end;
        pos = end;
    }
    if (fitting < 0)
        return firstAnyway ? firstEnd : -1;
    return fitting;
}
