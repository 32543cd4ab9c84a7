/*
 * Turns stored curve columns into the complex points of polar and Smith charts, and those points
 * into impedances, grid circles and read-out texts. RoundImagColumn finds the imaginary column,
 * RoundChartValue pairs it with the plot's own Y column, and RoundSecondForm picks impedance or
 * polar text by chart type. A cursor's complex value is split between its Y and cursors.imag.
 * UpdateRoundCursor therefore has to run once the cursor's X is set and before RoundCursorReadout
 * shows the value.
 */
#include "plots/round_charts.h"

#include "plots/g2d_doc.h"
#include "plots/plot_values.h"
#include "results/curve_lookup.h"
#include "support/safe_math.h"

#include <algorithm>
#include <cmath>

int RoundImagColumn(const std::vector<CPlot>& plots, const CPlot& plot)
{
    // An index outside the array counts as no imaginary part, so callers treat the curve as real
    // and do not read past the plots.
    if (plot.imagPlot < 0 || plot.imagPlot >= static_cast<int>(plots.size()))
        return -1;
    return plots[static_cast<size_t>(plot.imagPlot)].column[kPlotY];
}

CComplex RoundChartValue(CCurveValues& values, const std::vector<CPlot>& plots, const CPlot& plot, int index)
{
    CComplex value;
    value.re = values.Value(plot.column[kPlotY], index);
    const int imag = RoundImagColumn(plots, plot);
    if (imag >= 0)
        value.im = values.Value(imag, index);
    return value;
}

double RoundChartLargestMagnitude(CCurveValues& values, const std::vector<CPlot>& plots, const CPlot& plot)
{
    double largest = 0.0;
    // The shorter array bounds the loop, so a branch start that has no end yet is not read. A
    // branch whose last index is below its first adds nothing.
    const size_t branches = std::min(plot.branchFirst.size(), plot.branchLast.size());
    for (size_t b = 0; b < branches; ++b)
        for (int i = std::max(plot.branchFirst[b], 0); i <= plot.branchLast[b]; ++i)
            largest = std::max(largest, RoundChartValue(values, plots, plot, i).Abs());
    if (branches == 0)
        for (int i = 0; i <= plot.lastPoint; ++i)
            largest = std::max(largest, RoundChartValue(values, plots, plot, i).Abs());
    return largest;
}

void UpdateRoundCursor(CG2DDoc& doc, int plot, int cursor, int index, bool interpolate)
{
    std::vector<CPlot>& plots = doc.waveforms.plots;
    if (plot < 0 || plot >= static_cast<int>(plots.size()))
        return;
    CPlot& p = plots[static_cast<size_t>(plot)];
    double& imag = p.cursors.imag[cursor];
    // The reference writes straight into the cursor, so clearing it before the checks makes the
    // early return for a real curve leave 0, not the value of an earlier position.
    imag = 0.0;
    const int column = RoundImagColumn(plots, p);
    if (!p.RoundChart() || column < 0 || index < 0)
        return;
    CPlottedValues values(doc.waveforms, nullptr);
    if (!interpolate) {
        imag = values.Value(column, index);
        return;
    }
    const int branch = doc.waveforms.FindBranch(plot, index);
    CYAtXQuery query;
    query.x = p.cursors.X(cursor);
    query.xColumn = p.column[kPlotX];
    query.yColumn = column;
    query.startIndex = index;
    // The lookup is bounded by the end of the branch that holds index, so it does not run on into
    // the points of the next branch.
    query.lastIndex = branch >= 0 && static_cast<size_t>(branch) < p.branchLast.size()
                          ? p.branchLast[static_cast<size_t>(branch)]
                          : p.lastPoint;
    query.flags = GetInterpolationFlags(p, false);
    query.monotonic = !p.unorderedX;
    GetYAtX(values, query, imag, nullptr);
}

CComplex RoundCursorValue(const CPlot& plot, int cursor)
{
    return CComplex{plot.cursors.Y(cursor), plot.cursors.imag[cursor]};
}

CComplex SmithImpedance(const CComplex& g, double scale)
{
    const double dr = 1.0 - g.re;
    double divisor = dr * dr + g.im * g.im;
    // At g = 1 both numerators are 0 too, so the result is 0 + 0i and not NaN. Elsewhere, g = 0.5
    // with scale 50 gives 50 * 0.75 / 0.25 = 150.
    if (divisor == 0.0)
        divisor = 1e-20;
    const double magnitude2 = g.re * g.re + g.im * g.im;
    return CComplex{scale * (1.0 - magnitude2) / divisor, scale * 2.0 * g.im / divisor};
}

CComplex NormalisedImpedance(const CComplex& g)
{
    return SmithImpedance(g, 1.0);
}

CChartCircle ResistanceCircle(double r)
{
    // Centre plus radius is 1 for every r, so these circles meet at (1, 0). r = 0 gives the unit
    // circle, r = 1 centre 0.5 and radius 0.5.
    return CChartCircle{r / (1.0 + r), 0.0, 1.0 / (1.0 + r)};
}

CChartCircle ReactanceCircle(double x)
{
    // The sign of x picks the upper or lower half plane while the radius stays positive: x = -2
    // gives centre (1, -0.5) and radius 0.5.
    return CChartCircle{1.0, 1.0 / x, 1.0 / std::fabs(x)};
}

const std::vector<double>& SmithGridValues()
{
    static const std::vector<double> values = {0.2, 0.5, 1.0, 2.0, 5.0};
    return values;
}

std::string RoundSecondForm(const CPlot& plot, const CComplex& value)
{
    char text[128] = {};
    if (plot.chartType == kChartSmith)
        FormatComplexValue(text, sizeof text, kFormatCursorValues, plot, SmithImpedance(value, plot.smithScale),
                           false, kAxisValueWithSuffix);
    else
        FormatComplexValue(text, sizeof text, kFormatCursorValues, plot, value, true, kAxisValueWithSuffix);
    return text;
}

CRoundReadout RoundCursorReadout(const CPlot& plot, int cursor)
{
    CRoundReadout readout;
    char text[128] = {};
    plot.FormatAxisValue(text, sizeof text, kFormatCursorValues, kPlotX, plot.cursors.requestedX[cursor],
                         kAxisValueWithSuffix);
    readout.x = text;
    const CComplex value = RoundCursorValue(plot, cursor);
    FormatComplexValue(text, sizeof text, kFormatCursorValues, plot, value, false, kAxisValueWithSuffix);
    readout.first = text;
    readout.second = RoundSecondForm(plot, value);
    return readout;
}

CRoundReadoutHeader RoundReadoutHeader(const CPlot& plot)
{
    CRoundReadoutHeader header;
    header.row1[0] = "Left Cursor";
    header.row1[1] = "Right Cursor";
    // The unit of the X quantity, as the X title carries it ("F (Hz)").
    const size_t open = plot.xTitle.rfind(" (");
    // The search runs from the end, so an earlier bracket in the title is not taken for the unit:
    // "V(1) (V)" gives "F (V)".
    const bool unit = open != std::string::npos && !plot.xTitle.empty() && plot.xTitle.back() == ')';
    header.row2[0] = unit ? "F" + plot.xTitle.substr(open) : "F";
    const bool smith = plot.chartType == kChartSmith;
    header.row2[1] = smith ? "G" : "Complex";
    header.row2[2] = smith ? "Z" : "Mag Ang";
    return header;
}

int ReadoutCellWidth(const CPlot& plot, int pane)
{
    const int p = std::clamp(pane, 0, kPlotPanes - 1);
    const WinRect& area = plot.plotArea[p];
    return (area.right - area.left) / (plot.RoundChart() ? 7 : 5);
}

std::string PlotToolTipText(const CPlot& plot, int pane, WinPoint pixel)
{
    const int p = std::clamp(pane, 0, kPlotPanes - 1);
    // On a round chart the pane's X and Y values are the real and imaginary parts of the point
    // under the pixel.
    const CComplex value{plot.PixelToValue(kPlotX, p, pixel.x), plot.PixelToValue(kPlotY, p, pixel.y)};
    if (!plot.RoundChart()) {
        char x[64] = {};
        char y[64] = {};
        plot.FormatAxisValue(x, sizeof x, kFormatCursorValues, kPlotX, value.re, kAxisValueWithSuffix);
        plot.FormatAxisValue(y, sizeof y, kFormatCursorValues, kPlotY, value.im, kAxisValueWithSuffix);
        return std::string(x) + "," + y;
    }
    const CPlotPaneLayout& layout = plot.paneLayout[p];
    const double dx = pixel.x - layout.centre.x;
    const double dy = pixel.y - layout.centre.y;
    if (layout.radius <= 0.0 || dx * dx + dy * dy > layout.radius * layout.radius)
        return {};
    return (plot.chartType == kChartSmith ? "Z=" : "Mag Ang=") + RoundSecondForm(plot, value);
}
