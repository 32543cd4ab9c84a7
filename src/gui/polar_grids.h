// The drawing of polar and Smith charts in an analysis view: the chart's circles, radial lines and
// numbers (in place of a rectangular plot's grid and axis numbers), the curves of its branches
// (each stored complex value at its real part across and its imaginary part up), the marks of its
// cursors, its cursor read-out cells with their two header rows, and the elliptic clip of its
// drawing. The chart's geometry (centre, radius, transforms) comes from the layout
// (plots/plot_layout.h); the values and texts from plots/round_charts.h.
#pragma once
#include "gui/draw_context.h"
#include "plots/plot.h"

#include <QPen>
#include <QRect>

#include <vector>

class CCurvePainter;
class CCurveValues;
struct CCursorMark;

// Clips the drawing to a plot's area in a pane: the ellipse inside it for polar and Smith charts,
// else the rectangle (on a context that cannot clip, the rectangle it remembers).
void SetPlotClip(CDrawContext& dc, const QRect& rect, int chartType);
// The square of a round chart's circle in a pane (its right and bottom edge rows included).
QRect RoundChartSquare(const CPlot& plot, int pane);

// The grid of a round chart inside its frame, in the grid pens: a polar chart's circles at its
// radial steps (the Y grid step, else a quarter of the outer value) and its radial lines every 30
// degrees, with the angles round the edge and the radii along the positive real axis; a Smith
// chart's real axis, circles of constant resistance and arcs of constant reactance, with the
// resistances along the real axis and the reactances round the edge (scaled by the chart's scale
// factor). The numbers are written in textColor with the context's font.
void DrawRoundChartGrid(CDrawContext& dc, const CPlot& plot, int pane, const QPen& major, const QPen& minor,
                        uint32_t textColor);

// The branches of a round chart that its branch choice shows: a line through the complex values of
// the stored points (a "Data Only" curve only its markers), markers where they are wanted, in the
// branch pens and clipped to the chart.
void DrawRoundCurves(CCurveValues& values, CCurvePainter& painter, const std::vector<CPlot>& plots, int plot);

// The marks of one cursor on a round chart, in the pen selected: the cursor mark (polar: the circle
// about the centre through the cursor; Smith: the circle of the cursor's resistance) and, when the
// mark asks for it, the horizontal mark (polar: the radius towards the cursor; Smith: the arc of the
// cursor's reactance, the real axis for a real impedance).
void DrawRoundCursorMarks(CDrawContext& dc, const CPlot& plot, int pane, const CCursorMark& mark);

