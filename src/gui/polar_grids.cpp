/*
 * Draws the grid, the curves and the cursor marks of round charts with a QPainter, reading the
 * circle's centre, radius and scale from the CPlot, so the plot's layout must be set up before a
 * call. Chart values turn into pixels through the plot's own transforms, and PaneOf keeps pane
 * numbers inside the layout arrays. DrawRoundChartGrid picks the Smith or the polar drawing, while
 * the curves and Smith arcs are cut to the circle by SetPlotClip. Painter state changed for the
 * grid or a cursor mark is bracketed by save and restore.
 */
#include "gui/polar_grids.h"

#include "gui/plot_curves.h"
#include "plots/curve_style.h"
#include "plots/plot_cursors.h"
#include "plots/round_charts.h"
#include "results/curve_lookup.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A pane number below or above the valid range becomes the nearest valid one, so it can index
// paneLayout and paneScale directly.
int PaneOf(int pane)
{
    return std::clamp(pane, 0, kPlotPanes - 1);
}

QPointF PixelOf(const CPlot& plot, int pane, double re, double im)
{
    return QPointF(plot.ValueToPixelF(pane, kPlotX, re), plot.ValueToPixelF(pane, kPlotY, im));
}

// A circle of the chart's value plane (centre and radius in values).
void DrawValueCircle(QPainter& painter, const CPlot& plot, int pane, double re, double im, double radius)
{
    // One scale serves both radii, so the shape stays a true circle.
    const double scale = plot.paneScale[PaneOf(pane) * 2];
    painter.drawEllipse(PixelOf(plot, pane, re, im), radius * scale, radius * scale);
}

// A number of the chart in a box of the background, its centre at a point.
void DrawNumber(CDrawContext& dc, const QString& text, QPointF centre)
{
    const int width = dc.GetTextWidth(text);
    const int height = dc.GetLineHeight();
    // Text 20 wide and 12 high centred at (100, 50) gets a box with its corner at (90, 44). The
    // extra pixel of width leaves room for rounding.
    const QRect box(static_cast<int>(std::lround(centre.x() - width / 2.0)),
                    static_cast<int>(std::lround(centre.y() - height / 2.0)), width + 1, height);
    dc.DrawText(text, box, kTextLeft | kTextSingleLine | kTextNoClip);
}

// A number of the chart's grid: plain, in as few digits as it needs (the chart's values take no
// scale factor).
QString ScaleText(double value)
{
    char text[64] = {};
    // Values within 1e-12 of zero print as plain 0 instead of -0 or a tiny exponent, and six
    // digits hide rounding noise: 3 * 0.1 prints as 0.3.
    std::snprintf(text, sizeof text, "%.6g", std::fabs(value) < 1e-12 ? 0.0 : value);
    return QString::fromLatin1(text);
}

// Where a number round the edge of the chart stands: its centre just outside the circle at angle a
// (radians), the half width of the widest angle label away across and half a line up or down.
QPointF EdgePoint(CDrawContext& dc, const CPlotPaneLayout& layout, double a)
{
    const double across = layout.radius + dc.GetTextWidth("180") / 2.0 + 3;
    const double up = layout.radius + dc.GetLineHeight() / 2.0;
    return QPointF(layout.centre.x + across * std::cos(a), layout.centre.y - up * std::sin(a));
}

void DrawPolarGrid(CDrawContext& dc, const CPlot& plot, int pane, const QPen& minor)
{
    QPainter& painter = *dc.Painter();
    const CPlotPaneLayout& layout = plot.paneLayout[PaneOf(pane)];
    // An outer value of zero counts as 1, which also keeps the divisions and steps below away from
    // zero; a negative one counts by its size.
    const double outer = plot.chartOuter != 0.0 ? std::fabs(plot.chartOuter) : 1.0;
    double step = plot.majorStep[kPlotY] > 0.0 ? plot.majorStep[kPlotY] : outer / 4.0;
    // Never more circles than a line height apart.
    const double least = outer * dc.GetLineHeight() / std::max(layout.radius, 1.0);
    // With outer value 1, radius 200 and a line height of 16, least is 0.08, so a step of 0.05 is
    // replaced by 0.25.
    if (step < least)
        step = outer / 4.0;
    const QPointF centre(layout.centre.x, layout.centre.y);
    painter.setPen(minor);
    painter.setBrush(Qt::NoBrush);
    // The small addition saves a last circle lost to rounding: 0.3 / 0.1 comes out just under 3
    // and would be cut to 2.
    const int count = static_cast<int>(outer / step + 1e-9);
    for (int k = 1; k <= count; ++k) {
        const double radius = k * step;
        // The circle at the outer value is left out here, but its number is still written below:
        // outer 1 with step 0.25 gives three circles and four numbers.
        if (radius < outer * (1.0 - 1e-9))
            DrawValueCircle(painter, plot, pane, 0.0, 0.0, radius);
    }
    for (int angle = 0; angle < 360; angle += kPolarAngleStep) {
        const double a = angle * kPi / 180.0;
        painter.drawLine(centre, centre + QPointF(layout.radius * std::cos(a), -layout.radius * std::sin(a)));
    }
    // The angles round the edge, the radii under the positive real axis.
    for (int angle = 0; angle < 360; angle += kPolarAngleStep)
        DrawNumber(dc, QString::number(angle), EdgePoint(dc, layout, angle * kPi / 180.0));
    const double lift = dc.GetLineHeight() / 2.0 + 1;
    for (int k = 1; k <= count; ++k) {
        // The product can land just above the outer value, as 3 * 0.1 does above 0.3, so it is
        // held there.
        const double radius = std::min(k * step, outer);
        const QString text = ScaleText(radius);
        // The number ends two pixels left of its circle: a crossing at 300 and a text 20 wide put
        // its centre at 288. The lift places the top of the box one pixel below the axis.
        const double x = plot.ValueToPixelF(pane, kPlotX, radius) - dc.GetTextWidth(text) / 2.0 - 2;
        DrawNumber(dc, text, QPointF(x, centre.y() + lift));
    }
}

void DrawSmithGrid(CDrawContext& dc, const CPlot& plot, int pane, const QPen& major, const QPen& minor)
{
    QPainter& painter = *dc.Painter();
    const CPlotPaneLayout& layout = plot.paneLayout[PaneOf(pane)];
    const QPointF centre(layout.centre.x, layout.centre.y);
    painter.setBrush(Qt::NoBrush);
    // The clip applies to the lines alone. It must be gone before the reactance numbers are
    // written, since they stand outside the circle.
    painter.save();
    SetPlotClip(dc, RoundChartSquare(plot, pane), kChartSmith);
    painter.setPen(minor);
    for (const double value : SmithGridValues()) {
        const CChartCircle r = ResistanceCircle(value);
        DrawValueCircle(painter, plot, pane, r.centreRe, r.centreIm, r.radius);
        // Both signs are needed: positive reactances curve through the upper half and negative
        // ones through the lower. Their full circles run beyond the chart, and the clip leaves
        // just the arcs.
        for (const double sign : {1.0, -1.0}) {
            const CChartCircle x = ReactanceCircle(sign * value);
            DrawValueCircle(painter, plot, pane, x.centreRe, x.centreIm, x.radius);
        }
    }
    painter.setPen(major);
    painter.drawLine(centre - QPointF(layout.radius, 0), centre + QPointF(layout.radius, 0));
    painter.restore();
    // The resistances left of each circle's crossing with the real axis, the reactances outside
    // the edge where their arcs end.
    const double scale = plot.smithScale;
    const double lift = dc.GetLineHeight() / 2.0 + 1;
    for (const double value : SmithGridValues()) {
        // This is the reflection coefficient of a pure resistance: 0 lies at the left end (-1), 1
        // at the centre (0) and 3 halfway to the right end (0.5). The scale factor changes the
        // written number, not its place.
        const double g = (value - 1.0) / (value + 1.0);
        const QString text = ScaleText(value * scale);
        DrawNumber(dc, text, PixelOf(plot, pane, g, 0.0) + QPointF(-dc.GetTextWidth(text) / 2.0 - 2, -lift));
    }
    for (const double value : SmithGridValues())
        for (const double sign : {1.0, -1.0}) {
            // Where the arc of reactance x meets the edge: g = (jx - 1) / (jx + 1).
            const double x = sign * value;
            // The quotient equals (x * x - 1 + 2jx) / (x * x + 1), and its positive divisor does
            // not affect the angle. So x = 1 gives 90 degrees, x = -1 gives -90 and x = 2 about
            // 53.
            DrawNumber(dc, ScaleText(x * scale) + "i", EdgePoint(dc, layout, std::atan2(2.0 * x, x * x - 1.0)));
        }
}

} // namespace

QRect RoundChartSquare(const CPlot& plot, int pane)
{
    const CPlotPaneLayout& layout = plot.paneLayout[PaneOf(pane)];
    // The radius loses its fraction, and the added pixel counts the centre itself: radius 100.7
    // about x = 150 covers columns 50 to 250.
    const int r = static_cast<int>(layout.radius);
    return QRect(layout.centre.x - r, layout.centre.y - r, 2 * r + 1, 2 * r + 1);
}

void SetPlotClip(CDrawContext& dc, const QRect& rect, int chartType)
{
    QPainter* painter = dc.Painter();
    if (chartType == kChartRectangular || dc.CannotClip() || !painter) {
        dc.SetClipRect(rect);
        return;
    }
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(rect));
    // This replaces the painter's current clip and does not put it back; the Smith grid and the
    // cursor marks rely on their own restore for that.
    painter->setClipPath(ellipse);
}

void DrawRoundChartGrid(CDrawContext& dc, const CPlot& plot, int pane, const QPen& major, const QPen& minor,
                        uint32_t textColor)
{
    if (!dc.Painter() || !plot.RoundChart() || plot.paneLayout[PaneOf(pane)].radius <= 0.0)
        return;
    QPainter& painter = *dc.Painter();
    painter.save();
    dc.SetTextColor(textColor);
    if (plot.chartType == kChartSmith)
        DrawSmithGrid(dc, plot, pane, major, minor);
    else
        DrawPolarGrid(dc, plot, pane, minor);
    painter.restore();
}

void DrawRoundCurves(CCurveValues& values, CCurvePainter& painter, const std::vector<CPlot>& plots, int index)
{
    const CPlot& plot = plots[static_cast<size_t>(index)];
    CDrawContext& dc = painter.Context();
    const int pane = PaneOf(painter.Pane());
    const bool lines = plot.style.curveStyle != kCurveDataOnly;
    const bool markers = painter.MarkersWanted(plot);
    for (int b = 0; b < PlotBranchCount(plot); ++b) {
        if (!plot.branchChoice.Shows(b))
            continue;
        int first = 0;
        int last = -1;
        BranchPointRange(plot, b, &first, &last);
        // The skipped leading points come off each shown branch, and a branch left without points
        // is passed over before any drawing object is made for it.
        first += plot.leadingUnplotted;
        if (first > last)
            continue;
        CBranchDrawing drawing(painter, plot, b);
        SetPlotClip(dc, RoundChartSquare(plot, pane), plot.chartType);
        // Declared anew for each branch, so no line joins the end of one branch to the start of
        // the next.
        QPoint previous;
        for (int i = first; i <= last; ++i) {
            const CComplex value = RoundChartValue(values, plots, plot, i);
            const QPoint pixel(plot.ValueToPixelClamped(pane, kPlotX, value.re),
                               plot.ValueToPixelClamped(pane, kPlotY, value.im));
            // Points 3 to 5 give the segments 3-4 and 4-5. A branch of a single point has no
            // segment, so it is drawn as one pixel to stay visible.
            if (lines && i > first)
                dc.DrawSegment(previous.x(), previous.y(), pixel.x(), pixel.y(), false, false);
            else if (lines && first == last)
                dc.DrawPixel(pixel.x(), pixel.y());
            if (markers)
                painter.DrawDataMarker(plot, pixel.x(), pixel.y(), b);
            previous = pixel;
        }
    }
}

void DrawRoundCursorMarks(CDrawContext& dc, const CPlot& plot, int pane, const CCursorMark& mark)
{
    QPainter* painter = dc.Painter();
    if (!painter || !plot.RoundChart())
        return;
    const int p = PaneOf(pane);
    const CPlotPaneLayout& layout = plot.paneLayout[p];
    const QPointF centre(layout.centre.x, layout.centre.y);
    const CComplex value = RoundCursorValue(plot, mark.cursor);
    const QPointF at(mark.pixel.x, mark.pixel.y);
    painter->save();
    painter->setBrush(Qt::NoBrush);
    const bool smith = plot.chartType == kChartSmith;
    if (mark.vertical) {
        if (!smith) {
            const double radius = std::hypot(at.x() - centre.x(), at.y() - centre.y());
            if (radius <= layout.radius)
                painter->drawEllipse(centre, radius, radius);
        } else {
            const CChartCircle circle = ResistanceCircle(NormalisedImpedance(value).re);
            const double radius = circle.radius * plot.paneScale[p * 2];
            // For a normalised resistance of -0.5 the circle has twice the chart's radius, so it
            // is not drawn. The circles that pass stay inside the chart and need no clip.
            if (radius > 0.0 && radius <= layout.radius)
                DrawValueCircle(*painter, plot, p, circle.centreRe, circle.centreIm, circle.radius);
        }
    }
    if (mark.horizontal) {
        if (!smith) {
            const double dx = at.x() - centre.x();
            const double dy = at.y() - centre.y();
            const double length = std::hypot(dx, dy);
            const QPointF edge = length > 0.0 && dx != 0.0 ? centre + QPointF(dx, dy) * (layout.radius / length)
                                                           : centre - QPointF(0.0, layout.radius);
            painter->drawLine(centre, edge);
        } else {
            const double x = NormalisedImpedance(value).im;
            // Zero reactance would need a circle of infinite radius, which is the straight real
            // axis; a reactance that is not finite is shown the same way.
            if (x == 0.0 || !std::isfinite(x)) {
                painter->drawLine(centre - QPointF(layout.radius, 0), centre + QPointF(layout.radius, 0));
            } else {
                // The clip goes on after the resistance circle is drawn and ends with the restore
                // below.
                SetPlotClip(dc, RoundChartSquare(plot, p), kChartSmith);
                const CChartCircle circle = ReactanceCircle(x);
                DrawValueCircle(*painter, plot, p, circle.centreRe, circle.centreIm, circle.radius);
            }
        }
    }
    painter->restore();
}
