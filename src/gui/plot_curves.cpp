/*
 * Draws the stored points of an analysis's plots as curves in pane pixels. PlotDataPoints picks
 * plots and branches and sets clip and pen for each branch; DrawCurvePoints turns the points into
 * pixels and joins them through a CCurvePainter. Plain lines take a shorter way: the path is
 * thinned and can be kept in a cache, from which a later paint draws without reading the points.
 * While a run adds points, NewPointsPaint finds out whether they would reach new pixels, and a
 * CLineWalk carries the path on from one drawing to the next.
 */
#include "gui/plot_curves.h"

#include "expr/rpn_header.h"
#include "gui/dash_line.h"
#include "gui/polar_grids.h"
#include "netlist/digital_state_text.h"
#include "platform/font_spec.h"
#include "plots/curve_style.h"
#include "results/curve_lookup.h"

#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

int PaneIndex(int pane)
{
    // Keeps the index within the per-pane arrays: -1 becomes 0, and a number past the end becomes
    // the last pane.
    return std::clamp(pane, 0, kPlotPanes - 1);
}

int CurveStyleOf(const CPlot& plot)
{
    const int style = plot.style.curveStyle;
    // A stored style outside the known range draws as a normal line. The test relies on the style
    // constants running without a gap from kCurveNormal to kCurveArrow.
    return style >= kCurveNormal && style <= kCurveArrow ? style : kCurveNormal;
}

bool InArea(const WinRect& area, QPoint point)
{
    // The right and bottom edges are outside here, while ClipOf takes them in.
    return point.x() >= area.left && point.x() < area.right && point.y() >= area.top && point.y() < area.bottom;
}

// The plot area with its right and bottom edge rows: what the curves of a plot may paint.
QRect ClipOf(const WinRect& area)
{
    // A QRect made from two corner points contains both of them: left 10 and right 20 give 11
    // columns, the edge column included.
    return QRect(QPoint(area.left, area.top), QPoint(area.right, area.bottom));
}

} // namespace

// ---- colours, pens and brushes ----

uint32_t CCurvePainter::GetBranchColor(const CPlot& plot, int branch) const
{
    // The cursor colours come before the rainbow, and the left cursor wins when both stand on one
    // branch.
    if (branch >= 0 && branch == options_.leftCursorBranch)
        return options_.leftCursorColor;
    if (branch >= 0 && branch == options_.rightCursorBranch)
        return options_.rightCursorColor;
    // The colours repeat: with 7 of them branch 9 gets colour 2. A negative branch is kept out,
    // since its cast to an unsigned index would be huge.
    if (plot.style.rainbow && options_.rainbow && !options_.rainbowColors.empty() && branch >= 0)
        return options_.rainbowColors[static_cast<size_t>(branch) % options_.rainbowColors.size()];
    return static_cast<uint32_t>(plot.style.lineColor);
}

QPen CCurvePainter::GetBranchPen(const CPlot& plot, int branch) const
{
    const QColor color = ToQColor(dc_.MapColor(GetBranchColor(plot, branch), true));
    const int width = dc_.ScaleLineWidth(plot.style.lineWidth);
    QPen pen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    std::vector<int> dashes;
    if (plot.style.pattern != 0 && BuildDashPattern(&dashes, false, width, plot.style.pattern) > 0) {
        // The pen's dashes count in line widths.
        QVector<qreal> pattern;
        // A dash of 6 pixels at width 2 counts as 3. A dash shorter than the pen's width is raised
        // to 1, so that it does not vanish.
        for (const int dash : dashes)
            pattern << std::max(1.0, static_cast<double>(dash) / width);
        // Qt wants dashes and gaps in pairs, so the last length of an odd list is repeated: 3, 1,
        // 2 becomes 3, 1, 2, 2.
        if (pattern.size() % 2)
            pattern << pattern.back();
        pen.setDashPattern(pattern);
        // Square caps would lengthen each dash by half the width at both ends and close the short
        // gaps.
        pen.setCapStyle(Qt::FlatCap);
    }
    return pen;
}

QBrush CCurvePainter::GetBranchBrush(const CPlot& plot, int branch) const
{
    return QBrush(ToQColor(dc_.MapColor(GetBranchColor(plot, branch), true)));
}

uint32_t CCurvePainter::GetPlotBackColor() const
{
    // On two-colour and black-and-white output the paper is white, whatever background the options
    // name.
    if (dc_.twoColor || dc_.blackAndWhite)
        return 0xFFFFFF;
    return dc_.MapColor(options_.backgroundColor, false);
}

QBrush CCurvePainter::GetPlotBackBrush() const
{
    return QBrush(ToQColor(GetPlotBackColor()));
}

// ---- one segment ----

bool CCurvePainter::MarkersWanted(const CPlot& plot) const
{
    const int style = CurveStyleOf(plot);
    return options_.dataPoints || style == kCurvePopsicle || style == kCurveDataOnly;
}

void CCurvePainter::Line(int x1, int y1, int x2, int y2)
{
    // A segment without length is drawn as one pixel, so that a single point still shows.
    if (x1 == x2 && y1 == y2)
        dc_.DrawPixel(x1, y1);
    else
        dc_.DrawSegment(x1, y1, x2, y2, false, false);
}

void CCurvePainter::DrawCurveSegment(const CPlot& plot, int x1, int y1, int x2, int y2, bool draw, bool mark,
                                     int branch)
{
    // Digital plots branch off first, because their y1 and y2 are state codes and not pixel rows.
    if (plot.digital) {
        DrawLogicSegment(plot, x1, y1, x2, y2, draw, mark, branch);
        return;
    }
    switch (CurveStyleOf(plot)) {
    case kCurveNormal:
        if (draw)
            Line(x1, y1, x2, y2);
        break;
    case kCurvePopsicle:
        // A stem belongs to the end point alone, so draw is not asked: the first point of a branch
        // and a point after a gap come with draw false and still get their stems.
        DrawPopsicleStem(plot, x2, y2);
        break;
    case kCurveArrow:
        if (DrawPopsicleStem(plot, x2, y2))
            DrawArrow(plot, x2, y2);
        break;
    default:   // "Data Only": the marker alone
        break;
    }
    if (mark && MarkersWanted(plot))
        DrawDataMarker(plot, x2, y2, branch);
}

void CCurvePainter::DrawArrow(const CPlot& plot, int x, int y)
{
    const int base = StemBase(plot);
    // The head points away from the base row; a point on it has no direction.
    if (y == base)
        return;
    int tip = y;
    if (options_.fourierView && y > base)
        tip = base;   // below the window's Y minimum: the head marks the base
    // The tail lies 4 rows behind the tip and gives the direction. With the base at row 200 a
    // point at 50 has its tail at 54 and points up, and one at 260 has it at 256 and points down.
    // In the Fourier view the point at 260 moves its tip to 200 with the tail at 204.
    const int tail = tip == base ? base + 4 : (y < base ? y + 4 : y - 4);
    const int size = std::max(4, static_cast<int>(6 * options_.fontScale));
    const QColor color = ToQColor(dc_.MapColor(static_cast<uint32_t>(plot.style.lineColor), true));
    const QPen pen = dc_.SelectPen(QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QBrush brush = dc_.SelectBrush(QBrush(color));
    dc_.DrawArrowHead(x, tail, x, tip, size);
    dc_.SelectBrush(brush);
    dc_.SelectPen(pen);
}

int CCurvePainter::StemBase(const CPlot& plot) const
{
    // A logarithmic axis has no zero, so the stems stand on the bottom edge of the plot.
    if (!plot.Linear(kPlotY))
        return plot.plotArea[PaneIndex(pane_)].bottom;
    return plot.ValueToPixelClamped(pane_, kPlotY, options_.fourierView ? options_.fourierYMinimum : 0.0);
}

int CCurvePainter::DrawPopsicleStem(const CPlot& plot, int x, int y)
{
    const WinRect& area = plot.plotArea[PaneIndex(pane_)];
    // An area of 800 by 480 pixels gives min(5, 3) = 3, so a point 8 or more columns beyond an
    // edge gets no stem. The 0 returned for it also keeps its arrow head away.
    const int margin = std::max(2, std::min((area.right - area.left) / 160, (area.bottom - area.top) / 160));
    if (x >= area.right + margin + 5 || x <= area.left - margin - 5)
        return 0;
    // A point far above the pane is cut at row -100, which bounds the length of the stem.
    y = std::max(y, -100);
    const int base = StemBase(plot);
    // A point on the base row moves up by one: with the base at 200, y and end are both 199, and
    // the stem is one pixel.
    if (y == base)
        --y;
    // From the point up to (not onto) the base row, so that a point on the base shows one pixel.
    const int end = y < base ? base - 1 : base + 1;
    Line(x, y, x, end);
    return 1;
}

int CCurvePainter::DrawDataMarker(const CPlot& plot, int x, int y, int branch)
{
    const int r = plot.style.lineWidth / 2;
    int dx = r + 2;
    int dy = r + 2;
    const bool printer = dc_.technology == kTechPrinter && dc_.Painter() && dc_.Painter()->device();
    if (printer) {
        const QPaintDevice* device = dc_.Painter()->device();
        // The size in screen pixels is scaled to the printer's resolution: 3 pixels at 96 dpi
        // become 18 at 600 dpi. The vertical size is scaled on its own, as the two resolutions may
        // differ.
        dx = (r + 3) * device->logicalDpiX() / std::max(1, ScreenPixelsPerInchX());
        dy = (r + 3) * device->logicalDpiY() / std::max(1, ScreenPixelsPerInchY());
    }
    const WinRect& area = plot.plotArea[PaneIndex(pane_)];
    if (x < area.left - (dx + 2) || x > area.right + dx + 2 || y < area.top - (dy + 4) || y > area.bottom + dy + 4)
        return 0;
    const int grow = printer ? 0 : 2;
    const QRect box(QPoint(x - dx, y - dy), QPoint(x + dx + grow - 1, y + dy + grow - 1));
    const int shape = plot.style.pointStyle;
    const bool filled = shape == kMarkerFilledCircle || shape == kMarkerFilledSquare;
    QPen pen = GetBranchPen(plot, branch);
    // The marker keeps the pen's colour and width but not its dashes, which would break up so
    // small an outline.
    pen.setStyle(Qt::SolidLine);
    const QPen oldPen = dc_.SelectPen(pen);
    // An open marker is filled with the plot's background, so the curve does not show through it.
    const QBrush oldBrush = dc_.SelectBrush(filled ? GetBranchBrush(plot, branch) : GetPlotBackBrush());
    if (shape == kMarkerOpenCircle || shape == kMarkerFilledCircle)
        dc_.DrawEllipse(box);
    else
        dc_.DrawSegment(box.left(), box.top(), box.right() + 1, box.bottom() + 1, true, false);
    dc_.SelectBrush(oldBrush);
    dc_.SelectPen(oldPen);
    return 1;
}

int CCurvePainter::DrawBusValue(const CPlot& plot, int left, double value, int right, bool draw)
{
    const int p = PaneIndex(pane_);
    const int top = plot.bandTop[p] + 1;
    const int bottom = plot.bandBottom[p] - 1;
    const int height = bottom - top;
    const int width = right - left;
    // The slanted ends must leave room for each other. At height 20 a width of 100 keeps slant 20,
    // width 30 gives 30 / 2 - 1 = 14 and width 10 gives 4. Width 0 gives -1, and nothing is drawn.
    int slant = height;
    if (width < slant)
        slant = width - 1;
    if (2 * slant > width)
        slant = width / 2 - 1;
    const int middle = top + height / 2;
    // The middle row is returned even when nothing is drawn, because the caller puts the data
    // marker there.
    if (!draw || slant < 0)
        return middle;
    // The seventh point repeats the first, so that six joined lines close the outline.
    const QPoint hexagon[7] = {{left, middle},          {left + slant, top},     {right - slant, top},
                               {right, middle},         {right - slant, bottom}, {left + slant, bottom},
                               {left, middle}};
    for (int i = 0; i < 6; ++i)
        Line(hexagon[i].x(), hexagon[i].y(), hexagon[i + 1].x(), hexagon[i + 1].y());
    char text[40];
    FormatDigitalState(plot.digitalFormat, text, sizeof text, value, 0);
    const QString shown = QString::fromLatin1(text);
    const WinRect& area = plot.plotArea[p];
    const bool meetsArea = right >= area.left && left <= area.right && bottom >= area.top && top <= area.bottom;
    // A value is written only if it is narrower than its hexagon; otherwise the texts of short
    // neighbouring states would run into each other.
    if (meetsArea && dc_.GetTextWidth(shown) < width) {
        dc_.SetTextColor(dc_.MapColor(static_cast<uint32_t>(plot.style.lineColor), true));
        dc_.DrawText(shown, QRect(QPoint(left, top), QPoint(right, bottom)),
                     kTextCenter | kTextVCenter | kTextSingleLine | kTextNoClip);
    }
    return middle;
}

void CCurvePainter::DrawLogicSegment(const CPlot& plot, int x1, int y1, int x2, int y2, bool draw, bool mark,
                                     int branch)
{
    const int p = PaneIndex(pane_);
    const int l0 = plot.levelRow0[p];
    const int l1 = plot.levelRow1[p];
    // Rows count downwards, so the row of level 0 is the larger number and the lane's height comes
    // out positive.
    const int lane = l0 - l1;
    const int low = -4 * lane;
    const int high = plot.plotArea[p].right + 4 * lane;
    // Ends far outside the pane are brought to within four lane heights of it, which keeps the
    // coordinates small. std::clamp needs its limits in order, hence the test.
    if (low <= high) {
        x1 = std::clamp(x1, low, high);
        x2 = std::clamp(x2, low, high);
    }
    const bool wanted = mark && MarkersWanted(plot);
    if (plot.yBus) {
        // A bus carries its value in y1. The unsigned step reads the 32 bits without a sign: -1
        // becomes 4294967295.
        const int row = DrawBusValue(plot, x1, static_cast<double>(static_cast<uint32_t>(y1)), x2, draw);
        if (wanted)
            DrawDataMarker(plot, x2, row, branch);
        return;
    }
    // A segment shows the state held from x1 until x2, which is that of its first point. With draw
    // false there is no earlier point, and the point's own state is used.
    const int state = draw ? y1 : y2;
    const int next = y2 & 7;
    const QBrush oldBrush = dc_.SelectBrush(Qt::NoBrush);
    int row = next == kState1 ? l1 : l0;   // X and Z
    bool marked = true;
    // The slanted edges get narrower in short states: a lane of 12 rows gives slope 10, but a
    // state 6 pixels wide gives 5, and one without width gives 0.
    int slope = std::max(0, lane - 2);
    if (x2 - x1 < lane - 2)
        slope = std::max(0, x2 - x1 - 1);
    // A value without strength is drawn as undriven.
    const int kind = (state & kDigitalStateBits) == 0 ? kStateZ : state & 7;
    switch (kind) {
    case kState0:
        if (draw) {
            Line(x1, l0, x2, l0);
            // The vertical edge at x2 is drawn only towards the opposite level; the other states
            // begin with a shape of their own.
            if (next == kState1)
                Line(x2, l1, x2, l0);
        }
        row = next == kState1 ? l1 : l0;
        break;
    case kState1:
        if (draw) {
            Line(x1, l1, x2, l1);
            if (next == kState0)
                Line(x2, l0, x2, l1);
        }
        row = next == kState0 ? l0 : l1;
        break;
    case kStateRise:
        if (draw) {
            // A slanted band from the low row at x1 to the high row at x2, one pixel inside the
            // level rows.
            const QPoint band[4] = {{x1, l0 - 1}, {x1 + slope, l1 + 1}, {x2, l1 + 1}, {x2 - slope, l0 - 1}};
            dc_.DrawPolygon(band, 4);
        }
        row = l1;
        break;
    case kStateFall:
        if (draw) {
            const QPoint band[4] = {{x1, l1 + 1}, {x2 - slope, l1 + 1}, {x2, l0 - 1}, {x1 + slope, l0 - 1}};
            dc_.DrawPolygon(band, 4);
        }
        row = l0;
        break;
    case kStateX:
    case kStateZ:
        if (draw) {
            dc_.DrawSegment(x1, l1 + 1, x2 + 1, l0, true, false);
            if (kind == kStateZ) {
                // The centre row between the inner edges: with l1 at 100 and l0 at 112 it is 101 +
                // (111 - 101) / 2 = 106.
                const int middle = l1 + 1 + (l0 - 1 - (l1 + 1)) / 2;
                Line(x1, middle, x2 + 1, middle);
            }
        }
        break;
    default:   // the two codes beyond Z
        marked = false;
        break;
    }
    dc_.SelectBrush(oldBrush);
    if (wanted && marked)
        DrawDataMarker(plot, x2, row, branch);
}

void CCurvePainter::DrawPointMarker(CCurveTokens& tokens, const std::vector<CPlot>& plots, int index, QPoint point,
                                    int mode, int branch)
{
    const int p = PaneIndex(pane_);
    if (tokens.last.size() < plots.size())
        tokens.last.resize(plots.size());
    // At the start of a drawing the last token of each visible plot is put at the left edge of its
    // area, so the first token keeps its distance from that edge too.
    if (mode == kTokenReset) {
        for (size_t i = 0; i < plots.size(); ++i)
            if (!plots[i].hidden && plots[i].lastPoint >= 0)
                tokens.last[i] = QPoint(plots[i].plotArea[p].left, plots[i].plotArea[p].top);
        return;
    }
    if (index < 0 || static_cast<size_t>(index) >= plots.size())
        return;
    const CPlot& plot = plots[static_cast<size_t>(index)];
    // Digital plots and plots with group position 0 carry no tokens.
    if (plot.digital || plot.groupPosition == 0)
        return;
    const bool anywhere = mode == kTokenLabel || mode == kTokenLabelThin;
    if (!anywhere && !InArea(plot.plotArea[p], point))
        return;
    int widthCount = 0;
    int d = plot.GetGridCount(pane_, &widthCount, nullptr);
    if (mode == kTokenLabelThin)
        d = std::max(2, d - plot.style.lineWidth);
    QPoint& last = tokens.last[static_cast<size_t>(index)];
    // Spaced tokens keep apart in X only: with widthCount 6 the next one comes when the curve is
    // more than 24 columns away from the last. A point refused here leaves the stored position as
    // it was, so the distance grows over several points.
    if (mode != kTokenAlways && !anywhere && std::abs(point.x() - last.x()) <= 4 * widthCount)
        return;
    const int x = point.x();
    const int y = point.y();
    const QPen oldPen = dc_.SelectPen(GetBranchPen(plot, branch));
    const QBrush oldBrush = dc_.SelectBrush(Qt::NoBrush);
    const auto plus = [&] {
        Line(x - d, y, x + d, y);
        Line(x, y - d, x, y + d);
    };
    const auto cross = [&] {
        Line(x - d, y - d, x + d, y + d);
        Line(x - d, y + d, x + d, y - d);
    };
    // Positions count from 1 and the shapes repeat after eight: position 9 looks like position 1.
    switch ((plot.groupPosition - 1) % 8) {
    case 0:
        dc_.SelectBrush(GetBranchBrush(plot, branch));
        dc_.DrawSegment(x - d, y - d, x + d, y + d, true, false);
        break;
    case 1:
        // A label's token is filled with the window's colour and one on the curve with the plot's
        // background, so the hollow square blends into what is around it.
        dc_.SelectBrush(anywhere ? QBrush(ToQColor(dc_.MapColor(options_.windowColor, false))) : GetPlotBackBrush());
        dc_.DrawSegment(x - d, y - d, x + d, y + d, true, false);
        break;
    case 2:
        plus();
        break;
    case 3:
        cross();
        break;
    case 4: {
        const QPoint triangle[3] = {{x, y - d}, {x + d, y + d}, {x - d, y + d}};
        dc_.DrawPolygon(triangle, 3);
        break;
    }
    case 5: {
        const QPoint diamond[4] = {{x, y - d}, {x + d, y}, {x, y + d}, {x - d, y}};
        dc_.DrawPolygon(diamond, 4);
        break;
    }
    case 6:
        plus();
        cross();
        break;
    default:
        break;
    }
    dc_.SelectBrush(oldBrush);
    dc_.SelectPen(oldPen);
    last = point;
}

// ---- clip and pen of a branch ----

CBranchDrawing::CBranchDrawing(CCurvePainter& painter, const CPlot& plot, int branch) : dc_(painter.Context())
{
    // Clip, pen and brush hold for as long as the object lives, so it has to exist before the
    // first segment of the branch is drawn.
    dc_.SetClipRect(ClipOf(plot.plotArea[PaneIndex(painter.Pane())]));
    previousPen_ = dc_.SelectPen(painter.GetBranchPen(plot, branch));
    previousBrush_ = dc_.SelectBrush(Qt::NoBrush);
}

CBranchDrawing::~CBranchDrawing()
{
    // Undone in the reverse order of the constructor, on an early return from the drawing as well.
    dc_.SelectBrush(previousBrush_);
    dc_.SelectPen(previousPen_);
    dc_.ResetClip();
}

// ---- walking the stored points ----

int PlotBranchCount(const CPlot& plot)
{
    // A plot without branch lists is one branch. If the two lists differ in length the shorter one
    // counts, so that each branch has both a first and a last point.
    return plot.branchFirst.empty() ? 1 : static_cast<int>(std::min(plot.branchFirst.size(), plot.branchLast.size()));
}

void BranchPointRange(const CPlot& plot, int branch, int* first, int* last)
{
    *first = 0;
    *last = -1;
    // Without lists branch 0 is the whole plot. Any other number keeps the range 0 to -1, which
    // callers recognise as empty by first > last.
    if (plot.branchFirst.empty()) {
        if (branch == 0)
            *last = plot.lastPoint;
        return;
    }
    if (branch < 0 || branch >= PlotBranchCount(plot))
        return;
    *first = plot.branchFirst[static_cast<size_t>(branch)];
    *last = plot.branchLast[static_cast<size_t>(branch)];
}

namespace {

// One stored point of a curve in pane pixels (Y: the state code on digital plots).
struct CCurvePoint {
    bool skipped = false;   // left out: X or Y exactly 0 on a logarithmic axis
    bool missing = false;   // no line to or from it: a negative Y on a logarithmic axis
    QPoint pixel;
};

CCurvePoint PointAt(CCurveValues& values, const CPlot& plot, int pane, int index)
{
    CCurvePoint point;
    const double x = values.Value(plot.column[kPlotX], index);
    const double y = values.Value(plot.column[kPlotY], index);
    // Zero has no logarithm, so such a point is dropped and its neighbours are joined across it.
    // Its pixel is not set and must not be used.
    if ((!plot.Linear(kPlotX) && x == 0.0) || (!plot.digital && !plot.Linear(kPlotY) && y == 0.0)) {
        point.skipped = true;
        return point;
    }
    // A negative Y breaks the line, unlike a skipped point. It still gets a pixel, but no segment
    // starts or ends there.
    point.missing = !plot.digital && !plot.Linear(kPlotY) && y < 0.0;
    const int py = plot.digital ? plot.GetDigitalOrPixel(pane, kPlotY, y) : plot.ValueToPixelClamped(pane, kPlotY, y);
    point.pixel = QPoint(plot.ValueToPixelClamped(pane, kPlotX, x), py);
    return point;
}

// The points firstPoint .. lastPoint kept within a branch (*from .. *to) and the branch's first and
// last point; false when none is left.
bool PointsInBranch(const CPlot& plot, int branch, int firstPoint, int lastPoint, int* branchFirst,
                    int* branchLast, int* from, int* to)
{
    // Points 100 to 250 asked of a branch that holds 200 to 399 leave 200 to 250. The branch's own
    // limits go back as well, because the point before the range may be needed to join it.
    BranchPointRange(plot, branch, branchFirst, branchLast);
    *from = std::max(firstPoint, *branchFirst);
    *to = std::min(lastPoint, *branchLast);
    return *from <= *to;
}

CCurvePixel PixelOf(QPoint point)
{
    return CCurvePixel{point.x(), point.y()};
}

// Hands a walked point to the walk of a plain line under way (none: nothing).
void FeedWalk(CLineWalk* feed, int index, const CCurvePoint& point)
{
    if (feed)
        feed->Feed(index, PixelOf(point.pixel), point.skipped, point.missing);
}

} // namespace

// The drawing, the cache and the look at new points all ask this one rule. They have to agree,
// since the cache and the remembered column hold a bare line and know nothing of markers, tokens
// or logic shapes.
bool PlainLine(const CPlot& plot, const CCurvePainter& painter, bool tokensOn)
{
    return !plot.digital && CurveStyleOf(plot) == kCurveNormal && !painter.MarkersWanted(plot) && !tokensOn;
}

namespace {

void ShowPlotProgress(CPlotWalkMonitor& monitor, const std::string& name, int percent)
{
    char text[256];
    // The name is cut at 100 bytes, so that the percentage and the hint about Esc fit into the
    // buffer.
    std::snprintf(text, sizeof text, "Plotting data points for graph %.100s %d%% complete. Press Esc to stop plotting.",
                  name.c_str(), percent);
    monitor.ShowProgress(text);
}

} // namespace

// Decides whether new points would touch a pixel the curve has not covered yet; false means they
// lie on what is drawn already. The column remembers the rows covered in the last pixel column
// and, after a false, also the last point seen, so the next call need not read it again.
bool NewPointsPaint(CCurveValues& values, const CCurvePainter& painter, const CPlot& plot, int branch,
                    int firstPoint, int lastPoint, bool tokensOn, CLiveColumn& column, CLineWalk* feed)
{
    const auto setColumn = [&](int x, int top, int bottom) {
        column.x = x;
        column.top = top;
        column.bottom = bottom;
    };
    // Markers, tokens, stems and logic shapes paint with each point, so the answer is yes and
    // nothing is remembered.
    if (!PlainLine(plot, painter, tokensOn)) {
        column = CLiveColumn();
        return true;
    }
    int branchFirst = 0;
    int branchLast = -1;
    int from = 0;
    int to = -1;
    if (!PointsInBranch(plot, branch, firstPoint, lastPoint, &branchFirst, &branchLast, &from, &to))
        return false;
    // The point before them, the first one not left out: the last one seen, unless points went
    // by unseen.
    CCurvePoint previous;
    // The remembered pixel serves only if it belongs to the point directly before: for points from
    // 500 on lastIndex must be 499. Otherwise the stored points are searched backwards past the
    // skipped ones.
    if (column.lastIndex >= branchFirst && column.lastIndex == from - 1) {
        previous.pixel = column.lastPixel;
        previous.missing = column.lastMissing;
    } else {
        int i = from - 1;
        for (; i >= branchFirst; --i)
            if (!(previous = PointAt(values, plot, painter.Pane(), i)).skipped)
                break;
        if (i < branchFirst) {
            column = CLiveColumn();
            return true;   // the branch starts with them
        }
    }
    // A patterned pen draws every segment: its dashes start afresh with each. The first point
    // that paints ends the look: the drawing walks the points itself.
    const bool solid = plot.style.pattern == 0;
    for (int k = from; k <= to; ++k) {
        const CCurvePoint point = PointAt(values, plot, painter.Pane(), k);
        FeedWalk(feed, k, point);
        if (point.skipped)
            continue;
        const bool linked = !point.missing && !previous.missing;
        const QPoint a = previous.pixel;
        const QPoint b = point.pixel;
        previous = point;
        // Both ends in one pixel add nothing to the line.
        if (linked && a == b)
            continue;
        if (linked && a.x() == b.x()) {
            const int top = std::min(a.y(), b.y());
            const int bottom = std::max(a.y(), b.y());
            // With rows 100 to 120 covered in column 40, a segment from 105 to 118 there paints
            // nothing. One from 105 to 125 does, and the covered rows grow to 100 to 125.
            if (solid && column.x == a.x() && top >= column.top && bottom <= column.bottom)
                continue;
            if (column.x != a.x())
                setColumn(a.x(), top, bottom);
            column.top = std::min(column.top, top);
            column.bottom = std::max(column.bottom, bottom);
        } else if (linked) {
            // Into another column: what is drawn there so far is the segment's end.
            setColumn(b.x(), b.y(), b.y());
        } else {
            // After a gap no column is known: no pixel has this X, and top 0 with bottom -1 covers
            // no row.
            setColumn(INT32_MIN, 0, -1);
        }
        // The look ended in the middle of the range, so previous is not the last point; -1 makes
        // the next call look up the point before its own range.
        column.lastIndex = -1;
        return true;
    }
    // No point painted; the last one not skipped is remembered as the start of the next segment.
    column.lastIndex = to;
    column.lastPixel = previous.pixel;
    column.lastMissing = previous.missing;
    return false;
}

void CCurveWalk::Begin(const CPlot& plot)
{
    lastIndex = plot.lastPoint;
    // The first progress message waits for one percent of the points, but for at least 10000: a
    // last index of 2,000,000 gives 20,000 and one of 500,000 gives 10,000.
    progressStep = std::max(10000, plot.lastPoint / 100);
    name = plot.yTitle.empty() ? plot.yExpression : plot.yTitle;
}

bool CCurveWalk::AtPoint(int index, int first)
{
    // A stop is final for the walk: once it is set, each later point gets false without the
    // monitor being asked again.
    if (!monitor || stopped)
        return !stopped;
    // The count runs from the range's first point, so that point asks as well, and a short range
    // can be stopped too.
    if ((index - first) % 1000 == 0 && monitor->StopRequested()) {
        stopped = true;
        return false;
    }
    // The step grows by a twentieth of the points with each message, by 100,000 for a last index
    // of 2,000,000. The test of lastIndex also guards the division.
    if ((index == 0 || index > progressStep) && lastIndex > 0) {
        ShowPlotProgress(*monitor, name, static_cast<int>(static_cast<double>(index + 1) / lastIndex * 100.0));
        progressStep += lastIndex / 20;
    }
    return true;
}

// Joins each point of the range with the last one before it that was not skipped. If point 2 of
// three is skipped, 1 and 3 are joined; if it is missing, the line has a gap there. The result
// covers the columns reached over the plot's full height, and is empty when nothing was reached.
QRect DrawCurvePoints(CCurveValues& values, CCurvePainter& painter, std::vector<CPlot>& plots, int plotIndex,
                      int branch, int firstPoint, int lastPoint, CCurveTokens* tokens, CCurveWalk* walk,
                      CLineWalk* feed)
{
    if (plotIndex < 0 || static_cast<size_t>(plotIndex) >= plots.size())
        return QRect();
    const CPlot& plot = plots[static_cast<size_t>(plotIndex)];
    const int pane = painter.Pane();
    int branchFirst = 0;
    int branchLast = -1;
    int from = 0;
    int to = -1;
    if (!PointsInBranch(plot, branch, firstPoint, lastPoint, &branchFirst, &branchLast, &from, &to))
        return QRect();
    const bool tokensOn = tokens && painter.Options().tokens && !plot.digital;
    // A plain line keeps only the corners of its pixel path.
    const bool thin = PlainLine(plot, painter, tokensOn);
    // With a builder set the segments of a plain line are collected and not painted; the caller
    // draws them afterwards.
    CPolylineBuilder* line = thin && walk ? walk->line : nullptr;
    const auto token = [&](QPoint pixel) {
        if (tokensOn)
            painter.DrawPointMarker(*tokens, plots, plotIndex, pixel, kTokenSpaced, branch);
    };
    // The columns the drawing reaches.
    int minX = INT_MAX;
    int maxX = INT_MIN;
    const auto reach = [&](QPoint pixel) {
        minX = std::min(minX, pixel.x());
        maxX = std::max(maxX, pixel.x());
    };
    const auto segment = [&](QPoint a, QPoint b) {
        if (line) {
            line->AppendSegment(CCurvePixel{a.x(), a.y()}, CCurvePixel{b.x(), b.y()});
            return;
        }
        painter.DrawCurveSegment(plot, a.x(), a.y(), b.x(), b.y(), true, false, branch);
    };

    if (walk && !walk->AtPoint(from, from))
        return QRect();
    // The point before the range starts the first segment.
    int start = from;
    CCurvePoint previous;
    bool havePrevious = false;
    // The search goes back before the range, so that points drawn in portions join up with the
    // portion before. These points are not fed to the walk.
    for (int i = from - 1; i >= branchFirst && !havePrevious; --i) {
        previous = PointAt(values, plot, pane, i);
        havePrevious = !previous.skipped;
    }
    if (!havePrevious) {
        // The branch starts here: its first point alone (a single point is one pixel).
        for (; start <= to; ++start) {
            previous = PointAt(values, plot, pane, start);
            FeedWalk(feed, start, previous);
            if (!previous.skipped)
                break;
        }
        if (start > to)
            return QRect();
        const bool single = branchFirst == branchLast;
        // Only a branch of a single point draws a pixel here. In a longer branch draw is false,
        // which leaves the marker or stem, and the line starts with the next point.
        if (!previous.missing) {
            const QPoint p = previous.pixel;
            if (single && line)
                segment(p, p);
            else
                painter.DrawCurveSegment(plot, p.x(), p.y(), p.x(), p.y(), single, true, branch);
            token(p);
        }
        ++start;
    }
    if (!previous.missing)
        reach(previous.pixel);

    CLineThinner thinner;
    thinner.Start(PixelOf(previous.pixel), previous.missing);
    const auto thinned = [&](CCurvePixel a, CCurvePixel b) { segment(QPoint(a.x, a.y), QPoint(b.x, b.y)); };
    for (int i = start; i <= to; ++i) {
        // The first point of the range was asked about above; asking again could repeat its
        // progress message.
        if (walk && i != from && !walk->AtPoint(i, from))
            break;
        const CCurvePoint point = PointAt(values, plot, pane, i);
        FeedWalk(feed, i, point);
        if (point.skipped)
            continue;
        const bool linked = !point.missing && !previous.missing;
        if (thin) {
            // Missing points go to the thinner too, so that it breaks the path there.
            thinner.Add(PixelOf(point.pixel), point.missing, thinned);
        } else if (!point.missing) {
            // After a gap the point is drawn from itself with draw false: it gets its marker or
            // stem but no line.
            const QPoint a = previous.missing ? point.pixel : previous.pixel;
            painter.DrawCurveSegment(plot, a.x(), a.y(), point.pixel.x(), point.pixel.y(), linked, true, branch);
        }
        if (!point.missing) {
            token(point.pixel);
            reach(point.pixel);
        }
        previous = point;
    }
    // A stop with Esc comes through here as well, so that the path walked until then is handed on
    // to its end.
    thinner.Flush(thinned);
    if (minX > maxX)
        return QRect();
    // Markers, tokens and wide pens reach a little beyond their points; logic waveforms and stems
    // fill the plot's height.
    const WinRect& area = plot.plotArea[PaneIndex(pane)];
    // A line width of 2 gives a margin of 18, so columns 100 to 140 become 82 to 158, cut to the
    // plot area. The 64-bit sums cannot overflow at extreme pixel values.
    const int margin = plot.style.lineWidth + 16;
    const int64_t left = std::max<int64_t>(static_cast<int64_t>(minX) - margin, area.left);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(maxX) + margin, area.right);
    if (left > right)
        return QRect();
    return QRect(QPoint(static_cast<int>(left), area.top), QPoint(static_cast<int>(right), area.bottom));
}

namespace {

// Draws a cached polyline: the segment between every two present neighbours; a polyline of one
// point is that pixel.
void DrawCachedLine(CCurvePainter& painter, const CPlot& plot, int branch, const std::vector<CCurvePixel>& line)
{
    if (line.size() == 1) {
        if (!line.front().Missing())
            painter.DrawCurveSegment(plot, line[0].x, line[0].y, line[0].x, line[0].y, true, false, branch);
        return;
    }
    for (size_t i = 1; i < line.size(); ++i) {
        const CCurvePixel& a = line[i - 1];
        const CCurvePixel& b = line[i];
        // A missing entry parts the polyline: neither the segment into it nor the one out of it is
        // drawn.
        if (!a.Missing() && !b.Missing())
            painter.DrawCurveSegment(plot, a.x, a.y, b.x, b.y, true, false, branch);
    }
}

// What a cached line may paint: the plot area, its edge rows and the pen's reach beyond them.
WinRect CacheArea(const CPlot& plot, CCurvePainter& painter)
{
    const WinRect& area = plot.plotArea[PaneIndex(painter.Pane())];
    // The pen's scaled width counts here, as a wide line on the edge paints outside the plot area.
    const int grow = painter.Context().ScaleLineWidth(plot.style.lineWidth) + 1;
    return WinRect{area.left - grow, area.top - grow, area.right + grow, area.bottom + grow};
}

} // namespace

// Draws what the selection leaves, where -1 stands for all. False means that the monitor stopped
// the drawing, in which case the remaining branches and plots are not drawn; without any plots the
// answer is true.
bool PlotDataPoints(CANDoc& doc, CThread* run, CCurvePainter& painter, const CCurveSelection& selection,
                    CCurveTokens* tokens, CCurveCache* cache, CPlotWalkMonitor* monitor, bool runGoing)
{
    std::vector<CPlot>* plots = doc.PlotArray();
    if (!plots)
        return true;
    const int pane = PaneIndex(painter.Pane());
    if (tokens && painter.Options().tokens)
        painter.DrawPointMarker(*tokens, *plots, -1, QPoint(), kTokenReset, 0);
    CDocumentValues values(doc, run);
    for (size_t i = 0; i < plots->size(); ++i) {
        const CPlot& plot = (*plots)[i];
        const WinRect& area = plot.plotArea[pane];
        if ((selection.plot >= 0 && static_cast<int>(i) != selection.plot) || plot.hidden || plot.lastPoint < 0 ||
            (selection.group >= 0 && plot.plotGroup != selection.group) ||
            (selection.page >= 0 && plot.page != selection.page) || area.left >= area.right ||
            area.top >= area.bottom)
            continue;
        // Round charts have a drawing of their own and use neither the cache nor the walk below.
        if (plot.RoundChart()) {
            DrawRoundCurves(values, painter, *plots, static_cast<int>(i));
            continue;
        }
        const bool tokensOn = tokens && painter.Options().tokens && !plot.digital;
        const bool cached = cache && !plot.extraColumn && PlainLine(plot, painter, tokensOn);
        // One walk serves all branches of a plot, so the percentage counts over the whole plot and
        // a stop in one branch holds for the next.
        CCurveWalk walk;
        walk.monitor = monitor;
        walk.Begin(plot);
        const int branches = PlotBranchCount(plot);
        for (int b = 0; b < branches; ++b) {
            if ((selection.branch >= 0 && b != selection.branch) || !plot.branchChoice.Shows(b))
                continue;
            int first = 0;
            int last = -1;
            BranchPointRange(plot, b, &first, &last);
            if (first > last)
                continue;
            CBranchDrawing drawing(painter, plot, b);
            if (!cached) {
                DrawCurvePoints(values, painter, *plots, static_cast<int>(i), b, first, last, tokens, &walk);
            } else if (runGoing) {
                // Every point is drawn; the run's drawing carries the walk on. A walk under way on
                // the same scales draws what it has taken and goes on over the points after it.
                CCurveCacheRecord& record = cache->Record(plot, static_cast<int>(i), pane, b, first, last);
                int from = first;
                // If the walk has taken points 0 to 4999 of 0 to 6000, its line is drawn from
                // memory and only 5000 to 6000 are read. DrawCurvePoints looks up point 4999
                // itself to join the two.
                if (record.walk.Open() && first < last) {
                    DrawCachedLine(painter, plot, b, record.walk.SoFar());
                    from = record.walk.Next();
                } else {
                    record = CCurveCacheRecord();
                    record.walk.Begin(first);
                }
                DrawCurvePoints(values, painter, *plots, static_cast<int>(i), b, from, last, tokens, &walk, &record.walk);
                if (walk.stopped)
                    record.walk.Break();
            } else {
                CCurveCacheRecord& record = cache->Record(plot, static_cast<int>(i), pane, b, first, last);
                if (record.stored) {
                    // Every fifth branch from the sixth on: Esc and the share of branches drawn.
                    if (monitor && b >= 5 && b % 5 == 0) {
                        if (monitor->StopRequested())
                            return false;
                        ShowPlotProgress(*monitor, walk.name, static_cast<int>((b + 1) * 100.0 / std::max(1, branches - 1)));
                    }
                } else {
                    // A walk the run's drawing carried on goes on from where it stopped (a branch of
                    // one point is its own pixel: walked anew).
                    CLineWalk* resumed = record.walk.Open() && first < last ? &record.walk : nullptr;
                    CPolylineBuilder line;
                    // While the builder is set nothing is painted; the line is drawn from the
                    // record below, the same way as in later paints.
                    walk.line = &line;
                    DrawCurvePoints(values, painter, *plots, static_cast<int>(i), b, resumed ? resumed->Next() : first,
                                    last, tokens, &walk, resumed);
                    // The builder is local to this block, so the walk must not keep its address
                    // for the next branch.
                    walk.line = nullptr;
                    // A resumed walk holds the whole line from the branch's first point, while the
                    // builder has only the part walked now.
                    std::vector<CCurvePixel> walked = resumed ? resumed->Finish() : line.Take();
                    if (walk.stopped) {
                        // What was walked is drawn, not kept: the next paint walks the branch again.
                        DrawCachedLine(painter, plot, b, walked);
                        record = CCurveCacheRecord();
                        return false;
                    }
                    // Kept with the range it covers and the area it may paint. The points are
                    // moved, so walked is empty afterwards and the drawing below reads
                    // record.line.
                    StoreCurveCache(record, std::move(walked), CacheArea(plot, painter), first, last);
                }
                DrawCachedLine(painter, plot, b, record.line);
            }
            // Stops the direct and the run's drawing; a cached branch that was stopped has
            // returned above.
            if (walk.stopped)
                return false;
        }
    }
    return true;
}
