// Axis scales of the plots of an analysis window, without the windows: the transform of each pane
// and axis that turns values into pixels, the logic lanes of digital plots, grid divisions, the
// scale-factor texts, and the rounding of automatic ranges to readable limits and steps.
//
// A view sets the transforms of a plot whenever the plot's rectangle in its pane or the plot's
// limits change (SetPlotTransforms with the rectangle the layout gave the plot and the plot's
// digital lanes), and then maps values with CPlot::ValueToPixel and pixels with
// CPlot::PixelToValue; it draws GridDivisions grid divisions per axis.
#pragma once
#include "platform/win_geometry.h"
#include "plots/plot.h"

#include <vector>

// On a logarithmic axis a value below this counts as this.
constexpr double kPlotLogFloor = 1e-50;

// A pixel rounded half away from zero and kept within lowest .. highest (whole numbers within the
// 32-bit range); NaN gives 0.
int RoundPixel(double pixel, double lowest, double highest);

// Where a digital plot's lane lies in its graph: the graph's lane count and the plot's lane index
// (lane 0 is the lowest).
struct CDigitalLanes {
    int laneCount = 10;
    int laneIndex = 9;
};

// The lanes of plots[index] in the graph of the plots that share its page and plot group: 10 lanes,
// or the plot height / the line height when the height / 10 is less than the line height, never
// fewer than the digital plots of the graph; one lane in an embedded plot control. The first digital
// plot of the graph takes the top lane.
CDigitalLanes DigitalLanes(const std::vector<CPlot>& plots, int index, int plotHeight, int lineHeight,
                           bool embedded);

// Offset and scale of one axis of a pane, from the plot's limits: extent in pixels and the anchor
// pixel (X: the plot rectangle's right edge, Y: its top). Sets the span the transform used; on the Y
// axis of a digital plot also the rows of its logic levels.
void SetAxisTransform(CPlot& plot, int pane, int axis, int extent, int anchor,
                      const CDigitalLanes& lanes = CDigitalLanes());
// The plot's width and height in the pane from its rectangle, and both transforms.
void SetPlotTransforms(CPlot& plot, int pane, const WinRect& rect,
                       const CDigitalLanes& lanes = CDigitalLanes());

// The grid settings a document gives its plots: the division counts of X and Y and the height of a
// text line in pixels (0: no limit).
struct CGridSettings {
    int xDivisions = 5;
    int yDivisions = 5;
    int lineHeight = 0;
};
// Grid divisions of an axis in a pane, at least 1: the document's count on a linear axis (on Y at
// most the plot height + 1 over the line height), the number of decades on a logarithmic one.
int GridDivisions(const CPlot& plot, int pane, int axis, const CGridSettings& grid);

// Whether both limits are valid for the axis: above 0 on a logarithmic axis, a magnitude strictly
// between 1e-300 and 1e300 (0 allowed on a linear axis), and not a Y high limit of 0 on a polar plot.
bool ValidAxisLimits(const CPlot& plot, int axis, double low, double high);

// A scale-factor text: 0 for "Auto" and "None" (any case); otherwise 1 with factor = 1 / the
// suffix's value (1 when the text is no suffix) and the text's first letter ("MEG" gives 'M', "m"
// and "M" give 'm').
int ParseScaleFactor(const char* text, char* letter, double* factor);

// Rounds the range a .. b (either order) to n divisions (at least 2) with a step from the table of
// pleasant numbers; the range gets one division of room above the data. aOut and bOut receive the
// rounded ends of a and b. 0, or -1 when no scale was found (the outputs are then unspecified).
int NiceScale(int divisions, double a, double b, double* aOut, double* bOut, double* stepOut);
