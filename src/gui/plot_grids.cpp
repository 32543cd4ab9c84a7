#include "gui/plot_grids.h"

#include "gui/dash_line.h"
#include "gui/polar_grids.h"
#include "support/complex_math.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

// Named rather than anonymous, so that the helpers of other drawing files compiled in the same
// unit cannot clash with these.
namespace grid_detail {

constexpr int kMaxGridSteps = 20000;
constexpr int kMaxMeasuredSteps = 101;
// Beyond this many decades a logarithmic axis is not walked further.
constexpr int kMaxDecades = 700;

uint32_t InvertColour(uint32_t color)
{
    return ~color & 0xFFFFFFu;
}

// A rectangle whose right and bottom edges lie outside it, as the plots keep them.
QRect Exclusive(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect Exclusive(const WinRect& rect)
{
    return Exclusive(rect.left, rect.top, rect.right, rect.bottom);
}

CPlot* PlotOf(CANDoc& doc, int index)
{
    std::vector<CPlot>* plots = doc.PlotArray();
    if (!plots || index < 0 || static_cast<size_t>(index) >= plots->size())
        return nullptr;
    return &(*plots)[static_cast<size_t>(index)];
}

bool Shown(const CPlot& plot, const CPlotPaint& paint)
{
    return !plot.hidden && plot.page == paint.page;
}

// A plot of the view's page in the group (-1: any group).
bool ShownInGroup(const CPlot& plot, const CPlotPaint& paint, int group)
{
    return Shown(plot, paint) && (group < 0 || plot.plotGroup == group);
}

// The first plot of its group, which draws the group's frame, grid and X numbers.
bool LeadsGroup(const CPlot& plot, const CPlotPaint& paint, int group)
{
    return ShownInGroup(plot, paint, group) && plot.groupPosition == 0;
}

int Pane(const CPlotPaint& paint)
{
    return std::clamp(paint.pane, 0, kPlotPanes - 1);
}

// The plot's size in pixels along an axis of the pane.
int AxisPixels(const CPlot& plot, int pane, int axis)
{
    return axis == kPlotX ? plot.plotWidth[pane] : plot.plotHeight[pane];
}

// The lines of a linear axis with a step: from the first multiple of the step at or above low,
// count steps up to high (at most kMaxGridSteps); dense when they are more than ten per pixel.
struct CLinearSteps {
    double start = 0.0;
    double step = 0.0;
    int count = 0;
    bool dense = false;
};

CLinearSteps StepsOf(double low, double high, double step, int pixels)
{
    CLinearSteps steps;
    steps.step = step;
    // A relative margin keeps a limit that is a multiple of the step from being lost to rounding.
    steps.start = std::ceil(low / step - 1e-9) * step;
    const double count = std::floor((high - steps.start) / step + 1e-9);
    steps.count = count < 0 ? 0 : static_cast<int>(std::min<double>(count, kMaxGridSteps));
    steps.dense = steps.count > 10.0 * pixels;
    return steps;
}

// The divisions of an axis drawn without a step (or under Static Grids): n equal divisions of the
// span from low.
CLinearSteps DivisionsOf(const CANDoc& doc, const CPlot& plot, int pane, int axis, double low, double high)
{
    CLinearSteps steps;
    steps.count = GridDivisions(plot, pane, axis, doc.grid);
    steps.start = low;
    steps.step = (high - low) / steps.count;
    return steps;
}

bool UsesDivisions(const CANDoc& doc, const CPlot& plot, int axis)
{
    return plot.minorStep[axis] <= 0.0 || doc.staticGrids;
}

// The positions of a logarithmic axis: 1 .. 9 times each decade from the decade at or below low,
// those at or above low, up to high (with a margin of a part in a million). Limits at or below 0 are
// replaced as the axis transform replaces them (high 1e-4, low high x 1e-5).
struct CLogPosition {
    double value = 0.0;
    int multiple = 1;   // 1 for a decade
};

std::vector<CLogPosition> LogPositions(double low, double high)
{
    std::vector<CLogPosition> positions;
    if (!(high > 0.0))
        high = 1e-4;
    if (!(low > 0.0))
        low = high * 1e-5;
    const double limit = high * 1.000001;
    const int firstExponent = static_cast<int>(std::lround(std::log10(DecadeFloor(low))));
    for (int k = 0; k < kMaxDecades; ++k) {
        const double decade = std::pow(10.0, firstExponent + k);
        for (int m = 1; m <= 9; ++m) {
            const double value = m * decade;
            if (value > limit)
                return positions;
            if (value >= low * (1.0 - 1e-12))
                positions.push_back({value, m});
        }
    }
    return positions;
}

// The pens of the grid lines and what DrawGridLine needs to know of the options.
struct CGridPens {
    CDrawContext* dc = nullptr;
    QPen major;
    QPen minor;
    std::vector<int> minorDashes;   // the minor lines' dash pattern (empty: solid)
    int width = 1;
    bool ruler = false;
    bool plusMark = false;
    bool plusOnly = false;          // Plus Mark without both grid options: dots at the crossings
    bool staticGrids = false;
    // The X lines of the plot (pixel, major) whose crossings Plus Mark marks.
    std::vector<std::pair<int, bool>> xLines;
};

// One grid line of a plot rectangle at a pixel of an axis, in its style.
void DrawGridLine(CGridPens& pens, const WinRect& rect, int axis, int pixel, bool major)
{
    CDrawContext& dc = *pens.dc;
    const int tick = pens.plusMark ? pens.width + 5
                                   : std::min(rect.right - rect.left, rect.bottom - rect.top) / 20;
    const bool ticksOnly = pens.ruler || pens.plusMark;
    const QPen& pen = major ? pens.major : pens.minor;
    static const std::vector<int> kSolid;
    const std::vector<int>& dashes = major || pens.plusMark ? kSolid : pens.minorDashes;
    if (axis == kPlotX) {
        if (pixel <= rect.left || pixel >= rect.right)
            return;
        if (!pens.plusOnly) {
            if (ticksOnly) {
                StrokeDashed(dc, pen, dashes, pixel, rect.top + 1, pixel, rect.top + tick);
                StrokeDashed(dc, pen, dashes, pixel, rect.bottom - tick, pixel, rect.bottom);
            } else {
                StrokeDashed(dc, pen, dashes, pixel, rect.top + 1, pixel, rect.bottom);
            }
        }
        if (pens.plusMark)
            pens.xLines.emplace_back(pixel, major);
        return;
    }
    if (pixel <= rect.top || pixel >= rect.bottom)
        return;
    if (!pens.plusOnly) {
        if (ticksOnly) {
            StrokeDashed(dc, pen, dashes, rect.left + 1, pixel, rect.left + tick, pixel);
            StrokeDashed(dc, pen, dashes, rect.right - tick, pixel, rect.right, pixel);
        } else {
            StrokeDashed(dc, pen, dashes, rect.left + 1, pixel, rect.right, pixel);
        }
    }
    if (!pens.plusMark)
        return;
    const int arm = pens.width + 4;
    for (const auto& [x, xMajor] : pens.xLines) {
        const QPen& crossing = (xMajor || major) && !pens.staticGrids ? pens.major : pens.minor;
        if (pens.plusOnly) {
            const int radius = std::max(pens.width / 2, 1);
            dc.Painter()->setPen(crossing);
            dc.Painter()->setBrush(crossing.color());
            dc.Painter()->drawEllipse(QPoint(x, pixel), radius, radius);
            continue;
        }
        StrokeDashed(dc, crossing, kSolid, x - arm, pixel, std::min(x + arm, rect.right), pixel);
        StrokeDashed(dc, crossing, kSolid, x, std::max(pixel - arm, rect.top), x, pixel + arm);
    }
}

// Whether |value| is a multiple of the major step, with the margins of a step's rounding.
bool IsMajor(double value, double step, double majorStep)
{
    const double remainder = std::fmod(std::fabs(value) + step * 1e-14, majorStep);
    const double margin = step * 1e-13;
    return remainder <= margin || majorStep - remainder <= margin;
}

// The grid lines of one axis of a plot; false when the axis is too dense to draw (then no further
// grid is drawn for the plot).
bool DrawAxisGrid(const CANDoc& doc, const CPlot& plot, int pane, int axis, CGridPens& pens)
{
    const WinRect& rect = plot.plotArea[pane];
    const double low = std::min(plot.minimum[axis], plot.maximum[axis]);
    const double high = std::max(plot.minimum[axis], plot.maximum[axis]);
    if (!plot.Linear(axis)) {
        bool afterDecade = false;
        bool first = true;
        for (const CLogPosition& position : LogPositions(low, high)) {
            const bool decade = position.multiple == 1;
            afterDecade = afterDecade || decade;
            const bool drawn = decade || first || doc.viewOptions.minorLogGrids ||
                               (doc.viewOptions.minorLogGrids25 && afterDecade &&
                                (position.multiple == 2 || position.multiple == 5));
            first = false;
            if (drawn)
                DrawGridLine(pens, rect, axis, plot.ValueToPixel(pane, axis, position.value), false);
        }
        return true;
    }
    const bool divisions = UsesDivisions(doc, plot, axis);
    const CLinearSteps steps = divisions ? DivisionsOf(doc, plot, pane, axis, low, high)
                                         : StepsOf(low, high, plot.minorStep[axis], AxisPixels(plot, pane, axis));
    if (steps.dense)
        return false;
    const bool majors = plot.majorStep[axis] > 0.0 && !doc.staticGrids;
    int previous = 0;
    for (int i = 0; i <= steps.count; ++i) {
        const double value = steps.start + i * steps.step;
        const int pixel = plot.ValueToPixel(pane, axis, value);
        if (i > 0 && pixel == previous)
            continue;
        previous = pixel;
        DrawGridLine(pens, rect, axis, pixel, majors && IsMajor(value, steps.step, plot.majorStep[axis]));
    }
    return true;
}

// The frame of a plot: its rectangle shrunk by half the pen width, or the circle of a round chart.
void DrawFrame(CDrawContext& dc, const CPlot& plot, const WinRect& area, int width)
{
    const int half = width / 2;
    const WinRect rect{area.left + half, area.top + half, area.right - half, area.bottom - half};
    if (plot.RoundChart()) {
        const int radius = std::min(rect.right - rect.left, rect.bottom - rect.top) / 2;
        const QPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        dc.Painter()->drawEllipse(centre, radius, radius);
        return;
    }
    dc.DrawSegment(rect.left, rect.top, rect.right, rect.bottom, true, false);
}

// A pen of the grids. Solid lines take square caps, so that a line covers both its end pixels; the
// dashes of a styled line are flat, so that each covers its own pixels only.
QPen GridPen(const CDrawContext& dc, uint32_t color, int width, bool dashed)
{
    QPen pen(ToQColor(dc.MapColor(color, true)));
    pen.setWidth(width);
    pen.setCapStyle(dashed ? Qt::FlatCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Where one axis number goes and what it reads.
struct CTickLabel {
    QString text;
    QRect box;
};

CTickLabel LayOutTick(CANDoc& doc, const CPlotPaint& paint, int index, int axis, bool draw, double value)
{
    const CPlot& plot = *PlotOf(doc, index);
    CDrawContext& dc = *paint.dc;
    const int pane = Pane(paint);
    char text[80] = {};
    plot.FormatAxisValue(text, sizeof text, kFormatScaleNumbers, axis, value, 0);
    CTickLabel label;
    label.text = QString::fromLatin1(text);
    const int width = dc.GetTextWidth(label.text);
    const int height = dc.GetLineHeight();
    const int pixel = plot.ValueToPixel(pane, axis, value);
    const WinRect& rect = plot.plotArea[pane];
    int x = 0;
    int y = 0;
    if (axis == kPlotX) {
        x = std::max(pixel - width / 2, static_cast<int>(rect.left));
        const int right = paint.compactLabels ? rect.right : paint.client.left() + paint.client.width();
        if (x + width > right)
            x = right - width;
        y = paint.compactLabels ? rect.bottom - height : rect.bottom + 1;
    } else {
        y = pixel - height / 2;
        if (paint.compactLabels) {
            x = rect.left;
            y = std::max(y, static_cast<int>(rect.top));
        } else {
            const std::vector<CPlot>& plots = *doc.PlotArray();
            const int column = std::max(AxisIndexInGroup(plots, index), 1);
            const int columnWidth = draw ? plot.valueLabelWidth : width;
            // Right-aligned in its column, and never cut: a wider number reaches further left.
            x = rect.left - 2 - (column - 1) * columnWidth - width;
        }
    }
    label.box = QRect(x, y, width, height);
    return label;
}

int Place(const CANDoc& doc, const CPlotPaint& paint, const CTickLabel& label, bool draw)
{
    return PlaceAxisLabel(doc, paint, label.box.left(), label.box.top(), label.text, nullptr, draw);
}

// The widest of two widths.
void Widen(int* widest, int width)
{
    *widest = std::max(*widest, width);
}

// Whether two labels of an axis come too close: on X when one reaches the other within the width
// of "X", on Y when they share rows.
bool TooClose(int axis, const QRect& a, const QRect& b, int gap)
{
    if (axis == kPlotX)
        return a.left() <= b.left() + b.width() + gap && b.left() <= a.left() + a.width() + gap;
    return a.top() < b.top() + b.height() && b.top() < a.top() + a.height();
}

} // namespace grid_detail

uint32_t PlotBackgroundColour(const CANDoc& doc, const CPlotPaint& paint)
{
    if (!paint.useColor || !paint.dc)
        return 0xFFFFFF;
    return paint.dc->MapColor(doc.plotStyles.background, false);
}

int AxisIndexInGroup(const std::vector<CPlot>& plots, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= plots.size())
        return 0;
    const CPlot& plot = plots[static_cast<size_t>(index)];
    int count = 0;
    for (int i = 0; i <= index; ++i) {
        const CPlot& other = plots[static_cast<size_t>(i)];
        if (other.page == plot.page && other.plotGroup == plot.plotGroup && other.ownsYAxis)
            ++count;
    }
    return count;
}

int DrawGrids(CANDoc& doc, const CPlotPaint& paint, int group)
{
    std::vector<CPlot>* plots = doc.PlotArray();
    if (doc.drawingSuspended || !plots || plots->empty() || !paint.dc || !paint.dc->Painter())
        return 0;
    CDrawContext& dc = *paint.dc;
    QPainter& painter = *dc.Painter();
    const int pane = grid_detail::Pane(paint);
    const CPlotStyles& styles = doc.plotStyles;
    const CViewOptions& view = doc.viewOptions;
    const uint32_t background = PlotBackgroundColour(doc, paint);
    uint32_t gridColour = styles.grid.color;
    if (gridColour == background)
        gridColour = grid_detail::InvertColour(gridColour);
    const int width = dc.ScaleLineWidth(styles.grid.width);
    painter.save();

    // Frames and backgrounds of the first plots of the groups.
    painter.setPen(grid_detail::GridPen(dc, gridColour, width, false));
    const bool hollow = !paint.useColor || (dc.technology == kTechMetafile && paint.hollowOnMetafiles);
    painter.setBrush(hollow ? QBrush(Qt::NoBrush) : CColorBrush(background).Brush());
    int frames = 0;
    for (const CPlot& plot : *plots) {
        if (!grid_detail::LeadsGroup(plot, paint, group))
            continue;
        ++frames;
        if (paint.NeedsDrawing(grid_detail::Exclusive(plot.plotArea[pane])))
            grid_detail::DrawFrame(dc, plot, plot.plotArea[pane], width);
    }
    if (frames == 0 && dc.technology != kTechPrinter)
        dc.FillRect(paint.client, background);

    // Grid lines.
    grid_detail::CGridPens pens;
    pens.dc = &dc;
    pens.width = width;
    pens.ruler = view.ruler != 0;
    pens.plusMark = view.plusMark != 0;
    pens.plusOnly = pens.plusMark && !(view.horizontalAxisGrids && view.verticalAxisGrids);
    pens.staticGrids = doc.staticGrids != 0;
    pens.major = grid_detail::GridPen(dc, gridColour, width, false);
    pens.minor = pens.major;
    if (!pens.plusMark && BuildDashPattern(&pens.minorDashes, false, width, styles.grid.style) > 0)
        pens.minor = grid_detail::GridPen(dc, gridColour, width, true);
    for (const CPlot& plot : *plots) {
        if (!grid_detail::LeadsGroup(plot, paint, group))
            continue;
        if (plot.RoundChart()) {
            DrawRoundChartGrid(dc, plot, pane, pens.major, pens.minor, dc.MapColor(paint.textColor, true));
            continue;
        }
        pens.xLines.clear();
        for (const int axis : {kPlotX, kPlotY}) {
            if (axis == kPlotY && plot.digital)
                continue;
            const int option = axis == kPlotX ? view.horizontalAxisGrids : view.verticalAxisGrids;
            if (!option && !pens.plusMark)
                continue;
            if (!grid_detail::DrawAxisGrid(doc, plot, pane, axis, pens))
                break;
        }
    }

    // Baselines at Y = 0.
    if (view.baseline) {
        std::vector<int> dashes;
        const int baseWidth = dc.ScaleLineWidth(styles.baseline.width);
        const bool dashed = BuildDashPattern(&dashes, false, baseWidth, styles.baseline.style) > 0;
        const QPen pen = grid_detail::GridPen(dc, styles.baseline.color, baseWidth, dashed);
        for (const CPlot& plot : *plots) {
            if (!grid_detail::ShownInGroup(plot, paint, group) || plot.RoundChart() || plot.digital || !plot.ownsYAxis)
                continue;
            const WinRect& rect = plot.plotArea[pane];
            const int y = plot.ValueToPixel(pane, kPlotY, 0.0);
            if (y < rect.top || y > rect.bottom)
                continue;
            // The painter's own clip comes back with its state; a device that cannot clip keeps
            // its clip in the context.
            const QRect pictureClip = dc.PictureClip();
            dc.SetClipRect(grid_detail::Exclusive(rect));
            StrokeDashed(dc, pen, dashes, rect.left, y, rect.right - width / 2, y);
            dc.ResetClip();
            if (dc.CannotClip() && !pictureClip.isEmpty())
                dc.SetClipRect(pictureClip);
        }
    }
    painter.restore();
    return frames;
}

uint32_t SelectAxisTextColour(CANDoc& doc, const CPlotPaint& paint, int index, int axis)
{
    const CPlot* plot = grid_detail::PlotOf(doc, index);
    if (!plot || !paint.dc)
        return paint.textColor;
    if (axis == kPlotY && !doc.sameYScales) {
        const uint32_t background = PlotBackgroundColour(doc, paint);
        uint32_t color = paint.dc->MapColor(static_cast<uint32_t>(plot->style.textColor), true);
        return color == background ? grid_detail::InvertColour(color) : color;
    }
    return paint.dc->MapColor(paint.textColor, true);
}

int PlaceAxisLabel(const CANDoc& doc, const CPlotPaint& paint, int x, int y, const QString& text, QRect* box,
                   bool draw)
{
    CDrawContext& dc = *paint.dc;
    const QRect rect(x, y, dc.GetTextWidth(text), dc.GetLineHeight());
    if (box)
        *box = rect;
    if (draw) {
        dc.FillRect(rect, PlotBackgroundColour(doc, paint));
        dc.DrawText(text, rect, kTextLeft | kTextSingleLine | kTextNoClip);
    }
    return rect.width();
}

int DrawTickLabel(CANDoc& doc, const CPlotPaint& paint, int plot, int axis, bool draw, double value, int* start,
                  int* height)
{
    if (!grid_detail::PlotOf(doc, plot) || !paint.dc)
        return 0;
    const grid_detail::CTickLabel label = grid_detail::LayOutTick(doc, paint, plot, axis, draw, value);
    if (start)
        *start = axis == kPlotX ? label.box.left() : label.box.top();
    if (height)
        *height = label.box.height();
    return grid_detail::Place(doc, paint, label, draw);
}

int DrawLinearAxisLabels(CANDoc& doc, const CPlotPaint& paint, int index, int axis, bool draw)
{
    const CPlot* plot = grid_detail::PlotOf(doc, index);
    if (!plot || !paint.dc)
        return 0;
    CDrawContext& dc = *paint.dc;
    if (plot->RoundChart() && !draw)
        return dc.GetTextWidth(QStringLiteral("180"));
    const int pane = grid_detail::Pane(paint);
    int widest = 0;
    if (grid_detail::UsesDivisions(doc, *plot, axis)) {
        const int divisions = draw ? GridDivisions(*plot, pane, axis, doc.grid)
                                   : std::max(axis == kPlotX ? doc.grid.xDivisions : doc.grid.yDivisions, 1);
        const double low = plot->minimum[axis];
        const double span = plot->maximum[axis] - low;
        for (int h = 0; h <= divisions; ++h) {
            double value = low + span * h / divisions;
            if (std::fabs(value) < 1e-10 * std::fabs(span))
                value = 0.0;
            grid_detail::Widen(&widest, DrawTickLabel(doc, paint, index, axis, draw, value, nullptr, nullptr));
        }
        return widest;
    }
    const double low = std::min(plot->minimum[axis], plot->maximum[axis]);
    const double high = std::max(plot->minimum[axis], plot->maximum[axis]);
    // The high limit's number is placed first, so that the step numbers keep clear of it.
    const grid_detail::CTickLabel highLabel = grid_detail::LayOutTick(doc, paint, index, axis, draw, high);
    grid_detail::Widen(&widest, highLabel.box.width());
    grid_detail::CTickLabel previous = grid_detail::LayOutTick(doc, paint, index, axis, draw, low);
    grid_detail::Widen(&widest, previous.box.width());
    grid_detail::Place(doc, paint, previous, draw);
    const int pixels = grid_detail::AxisPixels(*plot, pane, axis);
    const grid_detail::CLinearSteps steps = grid_detail::StepsOf(low, high, plot->minorStep[axis], pixels);
    if (draw && steps.dense)
        return widest;
    const int gap = dc.GetTextWidth(QStringLiteral("X"));
    const int count = draw ? steps.count : std::min(steps.count, grid_detail::kMaxMeasuredSteps - 1);
    const double margin = steps.step * 1e-9;
    for (int i = 0; i <= count; ++i) {
        const double value = steps.start + i * steps.step;
        if (value <= low + margin || value >= high - margin)
            continue;
        const grid_detail::CTickLabel label = grid_detail::LayOutTick(doc, paint, index, axis, draw, value);
        grid_detail::Widen(&widest, label.box.width());
        if (!draw || grid_detail::TooClose(axis, label.box, previous.box, gap) ||
            grid_detail::TooClose(axis, label.box, highLabel.box, gap))
            continue;
        grid_detail::Place(doc, paint, label, true);
        previous = label;
    }
    grid_detail::Place(doc, paint, highLabel, draw);
    return widest;
}

int DrawLogAxisLabels(CANDoc& doc, const CPlotPaint& paint, int index, int axis, bool draw)
{
    const CPlot* plot = grid_detail::PlotOf(doc, index);
    if (!plot || !paint.dc)
        return 0;
    const CViewOptions& view = doc.viewOptions;
    const double low = std::min(plot->minimum[axis], plot->maximum[axis]);
    const double high = std::max(plot->minimum[axis], plot->maximum[axis]);
    struct CCandidate {
        grid_detail::CTickLabel label;
        bool decade = false;
        bool kept = true;
    };
    std::vector<CCandidate> candidates;
    int widest = 0;
    bool first = true;
    for (const grid_detail::CLogPosition& position : grid_detail::LogPositions(low, high)) {
        const bool decade = position.multiple == 1;
        const bool twoOrFive = position.multiple == 2 || position.multiple == 5;
        const bool numbered = decade || first || (view.minorLogGrids25 && twoOrFive) ||
                              (view.minorLogGrids && view.labelAllMinorGrids);
        first = false;
        if (!numbered)
            continue;
        candidates.push_back({grid_detail::LayOutTick(doc, paint, index, axis, draw, position.value), decade, true});
        grid_detail::Widen(&widest, candidates.back().label.box.width());
    }
    // Numbers too close to a decade's go first, then those too close to a kept number before them.
    const auto near = [](const CCandidate& a, const CCandidate& b) {
        return a.label.box.adjusted(-2, 0, 2, 0).intersects(b.label.box.adjusted(-2, 0, 2, 0));
    };
    for (CCandidate& candidate : candidates) {
        if (candidate.decade)
            continue;
        for (const CCandidate& other : candidates)
            if (other.decade && near(candidate, other))
                candidate.kept = false;
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i].kept)
            continue;
        for (size_t j = 0; j < i && candidates[i].kept; ++j)
            if (candidates[j].kept && near(candidates[i], candidates[j]))
                candidates[i].kept = false;
    }
    if (draw)
        for (const CCandidate& candidate : candidates)
            if (candidate.kept)
                grid_detail::Place(doc, paint, candidate.label, true);
    for (const double limit : {low, high})
        grid_detail::Widen(&widest, DrawTickLabel(doc, paint, index, axis, draw, limit, nullptr, nullptr));
    return widest;
}

int MeasureAxisLabels(CANDoc& doc, const CPlotPaint& paint, int plot, int axis)
{
    const CPlot* p = grid_detail::PlotOf(doc, plot);
    if (!p)
        return 0;
    return p->Linear(axis) || p->RoundChart() ? DrawLinearAxisLabels(doc, paint, plot, axis, false)
                                              : DrawLogAxisLabels(doc, paint, plot, axis, false);
}

void DrawAxisLabels(CANDoc& doc, const CPlotPaint& paint, int index)
{
    CPlot* plot = grid_detail::PlotOf(doc, index);
    if (!plot || plot->RoundChart() || !paint.dc || !paint.dc->Painter())
        return;
    CDrawContext& dc = *paint.dc;
    const int pane = grid_detail::Pane(paint);
    const uint32_t background = PlotBackgroundColour(doc, paint);
    dc.SetBkColor(background);
    const WinRect& rect = plot->plotArea[pane];
    const WinRect& outer = plot->paneLayout[pane].outer;
    const int lineHeight = dc.GetLineHeight();
    int lastGroup = 0;
    for (const CPlot& other : *doc.PlotArray())
        if (grid_detail::Shown(other, paint))
            lastGroup = std::max(lastGroup, static_cast<int>(other.plotGroup));
    const int rowsTop = outer.top - lineHeight / 2;
    const int rowsBottom = plot->plotGroup == lastGroup ? outer.bottom + 1 : outer.bottom - lineHeight / 2 + 1;
    const QRect below = grid_detail::Exclusive(rect.left, rect.bottom + 1, outer.right, outer.bottom + 1);
    const QRect left = grid_detail::Exclusive(outer.left, rowsTop, rect.left + 1, rowsBottom);
    const QRect right = grid_detail::Exclusive(rect.right + 1, rowsTop, outer.right + 1, rowsBottom);
    const bool first = plot->groupPosition == 0;
    if (first && dc.technology == kTechDisplay && !paint.transparent)
        for (const QRect& band : {below, left, right})
            if (paint.NeedsDrawing(band))
                dc.FillRect(band, background);
    const auto numbers = [&](int axis) {
        dc.SetTextColor(SelectAxisTextColour(doc, paint, index, axis));
        if (plot->Linear(axis))
            DrawLinearAxisLabels(doc, paint, index, axis, true);
        else
            DrawLogAxisLabels(doc, paint, index, axis, true);
    };
    if (first && paint.NeedsDrawing(below))
        numbers(kPlotX);
    if ((first || plot->ownsYAxis) && !plot->digital && paint.NeedsDrawing(left))
        numbers(kPlotY);
}
