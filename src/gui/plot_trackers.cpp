/*
 * Draws two overlays for one page in one pane: the text boxes that follow the cursors and the
 * marks of a stability result. For the boxes, DrawAll selects the font and decides for each
 * tracker whether it is drawn or hidden; a drawn one gets its words from TrackerText and its place
 * from PlaceTracker. DrawStabilityMarks works separately: it clips to one plot after another and
 * passes it to a helper chosen by the plot's kind. Both rely on the plot areas of the pane, so the
 * layout has to be done first; a plot with an empty area is skipped.
 */
#include "gui/plot_trackers.h"

#include "gui/dash_line.h"
#include "gui/draw_context.h"
#include "gui/draw_fonts.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "plots/plot_cursors.h"
#include "plots/plot_default_records.h"
#include "plots/plot_values.h"
#include "plots/round_charts.h"
#include "plots/stability_texts.h"
#include "plots/text_macros.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

// Named rather than anonymous, so that the helpers of other drawing files compiled in the same
// unit cannot clash with these.
namespace trackers {

constexpr int kTrackerTextLimit = 500;
constexpr int kMarginArrowSize = 10;   // pixels from the arrow's tip to its base

QRect AreaOf(const WinRect& rect)
{
    // WinRect's right and bottom lie one past the last pixel, while a QRect built from two points
    // includes both. Left 10 and right 20 thus give columns 10 to 19, width 10; equal edges give
    // width 0, which isEmpty() reports.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

std::string AxisText(const CPlot& plot, int axis, double value)
{
    char text[64] = {};
    plot.FormatAxisValue(text, sizeof text, kFormatCursorValues, axis, value, kAxisValueWithSuffix);
    return text;
}

const CPlot* TrackedPlot(CG2DDoc& doc, int index)
{
    // The result points into the document's own vector, so it is good only until that vector
    // changes. An index out of range, negative ones included, gives null.
    const std::vector<CPlot>* plots = doc.PlotArray();
    if (!plots || index < 0 || static_cast<size_t>(index) >= plots->size())
        return nullptr;
    return &(*plots)[static_cast<size_t>(index)];
}

// A pen of the marks: its width scaled for the device; a styled pen draws its dashes through a
// CDashLine (dashes filled in), a solid one with the painter.
QPen MarkPen(const CDrawContext& context, uint32_t color, int width, int style, std::vector<int>* dashes)
{
    QPen pen(ToQColor(context.MapColor(color, true)));
    pen.setWidth(context.ScaleLineWidth(width));
    pen.setCapStyle(Qt::FlatCap);
    // Has to follow setWidth: the dashes are built from the scaled width, so they fit the line on
    // the device. Without a dash vector the style is ignored and the pen stays solid.
    if (dashes)
        BuildDashPattern(dashes, false, pen.width(), style);
    return pen;
}

// The small circle of a crossing: 7 pixels across, from x - 3 to x + 4.
void CrossingCircle(CDrawContext& context, int x, int y)
{
    context.DrawEllipse(QRect(QPoint(x - 3, y - 3), QPoint(x + 3, y + 3)));
}

void DrawNyquistMarks(CDrawContext& context, const CPlot& plot, int pane, const CStabilityResult* result)
{
    const PlotExtras& extras = PreferenceRecords().analysisExtras;
    QPen pen = MarkPen(context, extras.marginLine, extras.marginLineWeight, 0, nullptr);
    if (extras.marginLinePattern != 0)
        pen.setStyle(Qt::DashLine);
    context.SelectPen(pen);
    // Despite its name, hollow holds the brush that was selected before; it is put back at the
    // end. Until then no brush is set, so the circles do not cover the curve beneath them.
    const QBrush hollow = context.SelectBrush(Qt::NoBrush);
    auto pixel = [&](double x, double y) {
        return QPoint(plot.ValueToPixel(pane, kPlotX, x), plot.ValueToPixel(pane, kPlotY, y));
    };
    // The corners are converted from plot values, so the unit circle becomes an ellipse when the
    // two axes have different scales. normalized() keeps the rectangle valid when an axis runs the
    // other way.
    context.DrawEllipse(QRect(pixel(-1.0, 1.0), pixel(1.0, -1.0)).normalized());
    // The dashes are for the unit circle alone; the crossings and the line from the origin are
    // solid.
    pen.setStyle(Qt::SolidLine);
    context.SelectPen(pen);
    if (result && result->realAxisFound) {
        const QPoint at = pixel(result->gainMarginRe, 0.0);
        CrossingCircle(context, at.x(), at.y());
    }
    if (result && result->circleFound) {
        const QPoint at = pixel(result->phaseMarginRe, result->phaseMarginIm);
        CrossingCircle(context, at.x(), at.y());
        const QPoint origin = pixel(0.0, 0.0), end = pixel(result->radiusTwoRe, result->radiusTwoIm);
        context.DrawSegment(origin.x(), origin.y(), end.x(), end.y(), false, false);
    }
    context.SelectBrush(hollow);
}

// An arrow at X from Y = from to Y = to, its tip pulled back by half the arrow size.
void DrawMarginArrow(CDrawContext& context, const CPlot& plot, int pane, double x, double from, double to)
{
    const PlotExtras& extras = PreferenceRecords().analysisExtras;
    const int px = plot.ValueToPixel(pane, kPlotX, x);
    const int y1 = plot.ValueToPixel(pane, kPlotY, from);
    const int tip = plot.ValueToPixel(pane, kPlotY, to);
    // Both ends on the same pixel leave the arrow no direction, so a margin too small to see draws
    // nothing.
    if (tip == y1)
        return;
    // The shaft ends inside the head, so a thick line does not show beyond the point. From pixel
    // 100 to a tip at 60 it stops at 65; towards a tip at 140 it stops at 135. The head itself is
    // still drawn to the true tip.
    const int y2 = tip + (tip > y1 ? -kMarginArrowSize / 2 : kMarginArrowSize / 2);
    const QPen pen = MarkPen(context, extras.marginArrow, extras.marginArrowWeight, 0, nullptr);
    context.SelectPen(pen);
    context.DrawSegment(px, y1, px, y2, false, false);
    const QBrush previous = context.SelectBrush(QBrush(pen.color()));
    context.DrawArrowHead(px, y1, px, tip, kMarginArrowSize);
    context.SelectBrush(previous);
}

void DrawOpenLoopMarks(CDrawContext& context, const CPlot& plot, int kind, int pane, const CStabilityResult* result,
                       const CStabilityRun::CStabilityDisplay& display)
{
    const WinRect& area = plot.plotArea[pane];
    // The margin arrow starts at this value too, so its length is the margin: a magnitude of -12
    // at the phase crossover gives an arrow from 0 to -12, and a phase of -135 at the gain
    // crossover gives one from -180 to -135, a margin of 45 degrees.
    const double reference = kind == kStabilityPlotMagnitude ? 0.0 : -180.0;
    if (display.marginLine) {
        const PlotExtras& extras = PreferenceRecords().analysisExtras;
        std::vector<int> dashes;
        const QPen pen =
            MarkPen(context, extras.marginLine, extras.marginLineWeight, extras.marginLinePattern, &dashes);
        const int y = plot.ValueToPixel(pane, kPlotY, reference);
        StrokeDashed(context, pen, dashes, area.left, y, area.right, y);
    }
    // The reference line needs no result, the arrows do; so the line still appears for a branch
    // without one.
    if (!display.marginArrow || !result)
        return;
    // The margins are read crosswise: the magnitude plot is marked at the frequency where the
    // phase crosses, the phase plot at the frequency where the gain crosses.
    if (kind == kStabilityPlotMagnitude && result->phaseCrossingFound)
        DrawMarginArrow(context, plot, pane, result->phaseCrossoverFrequency, reference,
                        result->magnitudeAtPhaseCrossover);
    if (kind == kStabilityPlotPhase && result->gainCrossingFound)
        DrawMarginArrow(context, plot, pane, result->gainCrossoverFrequency, reference, result->phaseAtGainCrossover);
}

} // namespace trackers

QString TrackerText(CG2DDoc& doc, const CPlot& plot, int kind, int cursor)
{
    const double x = plot.cursors.X(cursor), y = plot.cursors.Y(cursor);
    std::string text;
    if (kind == kTrackerX) {
        text = trackers::AxisText(plot, kPlotX, x);
    } else if (kind == kTrackerY) {
        text = trackers::AxisText(plot, kPlotY, y);
    } else {
        // Coordinates and branch name are switched separately. Axis texts "2" and "5" give "2,5",
        // followed by a space and the branch name if there is one; with the coordinates off the
        // name stands alone, without a leading space.
        if (doc.cursorState.trackerCursor) {
            if (plot.RoundChart()) {
                char value[128] = {};
                FormatComplexValue(value, sizeof value, kFormatCursorValues, plot, RoundCursorValue(plot, cursor), false,
                                   kAxisValueWithSuffix);
                text = (plot.chartType == kChartSmith ? "Gamma=" : "") + std::string(value);
            } else {
                text = trackers::AxisText(plot, kPlotX, x) + "," + trackers::AxisText(plot, kPlotY, y);
            }
        }
        // A single run has no name of its own.
        const std::string branch = doc.cursorState.trackerBranchInfo
                                       ? FormatPlotText(doc, nullptr, false, false, plot.cursors.branch[cursor])
                                       : std::string();
        if (!branch.empty())
            text += (text.empty() ? "" : " ") + branch;
    }
    // Cut before the conversion to QString, so the limit counts bytes of the std::string.
    if (text.size() > trackers::kTrackerTextLimit)
        text.resize(trackers::kTrackerTextLimit);
    return QString::fromStdString(text);
}

QRect PlaceTracker(QPoint anchor, QSize textSize, const QRect& plotArea)
{
    // For an anchor at (100, 50) and a text of 40 by 12, the box starts at (97, 37) and is 46 by
    // 14, so its last row is 50, the anchor's y. If the plot area ends at column 120, the box
    // moves left to start at 75. One side per direction is corrected: a box wider than the area
    // that passes its right edge is aligned there and may stick out on the left.
    QRect rect(anchor.x() - 3, anchor.y() - textSize.height() - 1, textSize.width() + 6, textSize.height() + 2);
    if (rect.right() > plotArea.right())
        rect.moveRight(plotArea.right());
    else if (rect.left() < plotArea.left())
        rect.moveLeft(plotArea.left());
    if (rect.bottom() > plotArea.bottom())
        rect.moveBottom(plotArea.bottom());
    else if (rect.top() < plotArea.top())
        rect.moveTop(plotArea.top());
    return rect;
}

void CCursorTracker::Draw(CDrawContext& context, CG2DDoc& doc, int pane)
{
    // Clears the last position first, so that every early return below leaves Rect() and Text()
    // empty.
    Hide();
    const CPlot* plot = trackers::TrackedPlot(doc, doc.cursorState.cursorPlot[cursor_]);
    if (!plot)
        return;
    const QRect area = trackers::AreaOf(plot->plotArea[pane]);
    if (area.isEmpty())
        return;
    const WinPoint cursor = GetCursorPixel(doc, pane, doc.cursorState.cursorPlot[cursor_], cursor_);
    // PlaceTracker starts the box 3 pixels left of the anchor, so x + 8 leaves it 5 pixels right
    // of the cursor. The Y tracker's box would start 2 pixels outside the area and is normally
    // pushed back onto its left edge.
    const QPoint anchor = kind_ == kTrackerX   ? QPoint(cursor.x + 8, area.bottom())
                          : kind_ == kTrackerY ? QPoint(area.left() + 1, cursor.y + 1)
                                               : QPoint(cursor.x + 8, cursor.y + 1);
    text_ = TrackerText(doc, *plot, kind_, cursor_);
    if (text_.isEmpty())
        return;
    // Measured with the font now on the context, which is why DrawAll selects the tracker font
    // before calling Draw.
    rect_ = PlaceTracker(anchor, QSize(context.GetTextWidth(text_), context.GetLineHeight()), area);
    context.DrawColorRect(rect_, kTrackerText, kTrackerBackground);
    context.SetTextColor(kTrackerText);
    context.DrawText(text_, rect_.adjusted(1, 1, -1, -1), kTextCenter | kTextVCenter | kTextSingleLine | kTextNoClip);
}

CViewTrackers::CViewTrackers()
{
    // The slot is cursor * 3 + kind, so the value tracker of the second cursor is number 5. This
    // relies on the kinds running from 0 to 2 without gaps.
    for (int cursor = 0; cursor < 2; ++cursor)
        for (int kind = kTrackerX; kind <= kTrackerValue; ++kind)
            trackers[cursor * 3 + kind].Init(kind, cursor);
}

void CViewTrackers::DrawAll(CDrawContext& context, CG2DDoc& doc, int pane, int page, const CLogFont& font)
{
    QPainter* painter = context.Painter();
    const QFont previous = painter ? painter->font() : QFont();
    if (painter)
        painter->setFont(FontOfLogFont(font));
    const CCursorState& state = doc.cursorState;
    for (CCursorTracker& tracker : trackers) {
        const CPlot* plot = trackers::TrackedPlot(doc, state.cursorPlot[tracker.Cursor()]);
        // A plot that is hidden or on another page counts as no plot, so its trackers go to Hide()
        // below and keep no position from an earlier pass.
        if (plot && (plot->hidden || plot->page != page))
            plot = nullptr;
        const bool value = state.trackerCursor || state.trackerBranchInfo;
        const bool intercept = state.trackerIntercept && plot && !plot->RoundChart();
        if (plot && (tracker.Kind() == kTrackerValue ? value : intercept))
            tracker.Draw(context, doc, pane);
        else
            tracker.Hide();
    }
    if (painter)
        painter->setFont(previous);
}

void DrawStabilityMarks(CDrawContext& context, CG2DDoc& doc, int pane, int page)
{
    const std::vector<CPlot>* plots = doc.PlotArray();
    if (!plots)
        return;
    // A negative current branch falls back to branch 0. The result may be null; the helpers check
    // it before they use it.
    const CStabilityResult* result = doc.StabilityResultOf(std::max(doc.cursorState.currentBranch, 0));
    const CStabilityRun::CStabilityDisplay& display = doc.stabilityRun.display;
    const QPen pen = context.Painter() ? context.Painter()->pen() : QPen();
    for (const CPlot& plot : *plots) {
        const int kind = StabilityPlotKind(plot);
        if (plot.hidden || plot.page != page || kind == kStabilityPlotNone)
            continue;
        // The display switches govern the open-loop plots only; Nyquist plots get their marks
        // regardless of them.
        if (kind != kStabilityPlotNyquist && !display.marginLine && !display.marginArrow)
            continue;
        const QRect area = trackers::AreaOf(plot.plotArea[pane]);
        if (area.isEmpty())
            continue;
        // A reference line or crossing can lie outside the range of the axes; the clip keeps it
        // from running over neighbouring plots and labels.
        context.SetClipRect(area);
        if (kind == kStabilityPlotNyquist)
            trackers::DrawNyquistMarks(context, plot, pane, result);
        else
            trackers::DrawOpenLoopMarks(context, plot, kind, pane, result, display);
        context.ResetClip();
    }
    // The helpers leave their own pens selected, so the painter's pen from before the loop is put
    // back here.
    context.SelectPen(pen);
}
