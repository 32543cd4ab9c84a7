// Polar and Smith charts, window-free: where a round chart's curve lies (the complex value of each
// stored point: its real part in the plot's Y column, its imaginary part in the Y column of the plot
// that holds it, CPlot::imagPlot), the imaginary part of a cursor, the reflection coefficient of a
// Smith chart turned into an impedance, the circles and arcs of a Smith chart's grid, and the texts
// of the read-outs and the tool tip. The views draw what these give (gui/polar_grids.h).
#pragma once
#include "plots/plot.h"
#include "platform/win_geometry.h"
#include "support/complex_math.h"

#include <string>
#include <vector>

class CCurveValues;
class CG2DDoc;

// The store column of a round chart's imaginary parts; -1 when the curve is real (its points lie on
// the real axis: the magnitude at phase 0 or 180 degrees).
int RoundImagColumn(const std::vector<CPlot>& plots, const CPlot& plot);
// The complex value of stored point index of a plot.
CComplex RoundChartValue(CCurveValues& values, const std::vector<CPlot>& plots, const CPlot& plot, int index);

// The largest magnitude over every stored point of a plot (0 without points): the radius a polar
// chart's automatic Y scale reaches.
double RoundChartLargestMagnitude(CCurveValues& values, const std::vector<CPlot>& plots, const CPlot& plot);

// A cursor of a round chart moved to X value x on the segment that starts at point index (or onto
// stored point index when interpolate is false): its imaginary part (CPlotCursors::imag), the real
// part being the cursor's Y.
void UpdateRoundCursor(CG2DDoc& doc, int plot, int cursor, int index, bool interpolate);
// The complex value a round chart's cursor stands on.
CComplex RoundCursorValue(const CPlot& plot, int cursor);

// The impedance of a reflection coefficient g scaled by the chart's scale factor:
// scale * ((1 - |g|^2) + 2i Im(g)) / |1 - g|^2, the divisor raised to 1e-20 when it is 0.
CComplex SmithImpedance(const CComplex& g, double scale);

// A circle of a Smith chart in the plane of reflection coefficients.
struct CChartCircle {
    double centreRe = 0.0;
    double centreIm = 0.0;
    double radius = 0.0;
};
// The circle of constant normalised resistance r (r >= 0): centre r / (1 + r), radius 1 / (1 + r).
CChartCircle ResistanceCircle(double r);
// The circle of constant normalised reactance x (x not 0): centre (1, 1 / x), radius 1 / |x|.
CChartCircle ReactanceCircle(double x);
// The normalised resistance and reactance of a reflection coefficient.
CComplex NormalisedImpedance(const CComplex& g);

// The resistances and reactances whose circles make a Smith chart's grid (normalised), and the
// angles of a polar chart's radial lines (degrees).
const std::vector<double>& SmithGridValues();
constexpr int kPolarAngleStep = 30;

// The cells of a round chart's cursor read-out, for one cursor: its X (the requested one), the
// complex value in its first form ("re+imi") and in its second (polar: "mag angle°"; Smith: the
// impedance, scaled, in the first form).
struct CRoundReadout {
    std::string x;
    std::string first;
    std::string second;
};
CRoundReadout RoundCursorReadout(const CPlot& plot, int cursor);
// The second form of a complex value on a round chart (see above).
std::string RoundSecondForm(const CPlot& plot, const CComplex& value);
// The two header rows above a round chart's read-out: row 1 "Left Cursor" and "Right Cursor" over
// the first cell of each cursor, row 2 per cursor "F" (" (unit)" appended when the X title has one),
// then "G" (drawn as the Greek capital gamma) and "Z" on a Smith chart, "Complex" and "Mag Ang" on a
// polar plot.
struct CRoundReadoutHeader {
    std::string row1[2];
    std::string row2[3];
};
CRoundReadoutHeader RoundReadoutHeader(const CPlot& plot);
// A read-out cell is a seventh of the plot's width on round charts (a fifth on rectangular ones).
int ReadoutCellWidth(const CPlot& plot, int pane);

// The tool tip of a plot at a pixel of a pane: on a Smith chart "Z=" and the impedance there, on a
// polar chart "Mag Ang=" and the magnitude and angle there (empty outside the chart); on a
// rectangular plot the X and the Y value there in the cursor formats, joined by ",".
std::string PlotToolTipText(const CPlot& plot, int pane, WinPoint pixel);
