/*
 * Draws the chosen curves of one model, eight slots by three corners, on a common pair of axes.
 * The setters store what to show and ask for a repaint. Shows decides which curves count, Scale
 * finds the range of those curves, and CurvePixels uses both to turn values into pixels. Pixels
 * are not stored: each paint works them out again from the current size, so a resize needs no
 * extra step.
 */
#include "gui/ibis_preview.h"

#include "gui/draw_context.h"
#include "plots/curve_style.h"
#include "plots/plot_scales.h"
#include "support/number_text.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLeftMargin = 46;
constexpr int kBottomMargin = 18;
constexpr int kInset = 4;

// The curve style of each slot: 1 power clamp and lower rising, 2 ground clamp and higher rising,
// 3 pull-up and lower falling, 4 pull-down and higher falling.
constexpr int kSlotStyle[8] = {3, 2, 1, 0, 2, 3, 0, 1};

QString Label(double value)
{
    char text[40];
    FormatValue(text, sizeof text, value, 2, 0, 0);
    return QString::fromLatin1(text).trimmed();
}

// The range rounded out to ten nice divisions; a zero-width range gets room of its own.
void RoundOut(double& low, double& high)
{
    // A range of one value would have no width to divide by. 5 becomes 4.5 to 5.5, -5 becomes -5.5
    // to -4.5, and 0, where a tenth would still be nothing, becomes -1 to 1.
    if (low == high) {
        const double room = low == 0.0 ? 1.0 : 0.1 * std::fabs(low);
        low -= room;
        high += room;
    }
    double a = 0.0;
    double b = 0.0;
    double step = 0.0;
    // A result other than 0 leaves the range as it was. The ends are ordered again in case they
    // come back reversed.
    if (NiceScale(10, low, high, &a, &b, &step) == 0) {
        low = std::min(a, b);
        high = std::max(a, b);
    }
}

} // namespace

CIbisPreview::CIbisPreview(QWidget* parent) : QFrame(parent)
{
    setObjectName("ibisPreview");
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setMinimumSize(240, 180);
}

void CIbisPreview::SetModel(const IbisModelPreview& model)
{
    model_ = model;
    // update() only schedules a paint, so SetModel followed by SetShown normally leads to one
    // repaint with both changes.
    update();
}

void CIbisPreview::SetShown(const bool tables[8], const bool corners[3])
{
    std::copy(tables, tables + 8, tables_);
    std::copy(corners, corners + 3, corners_);
    update();
}

// kSlotStyle holds indexes from 0 while its comment counts styles from 1: slot 0, the pull-down,
// uses curveStyles[3], style 4. The dialog's legend squares use this too, so they match the
// curves.
QColor CIbisPreview::SlotColor(int slot)
{
    return ToQColor(static_cast<uint32_t>(PlotDefaults().curveStyles[static_cast<size_t>(kSlotStyle[slot])].lineColor));
}

// The part inside the frame less the room for labels: 300 by 200 pixels at the origin give an area
// at (46, 10) of 244 by 166.
QRect CIbisPreview::PlotArea() const
{
    const QRect inside = contentsRect();
    return QRect(inside.left() + kLeftMargin, inside.top() + kInset + 6, inside.width() - kLeftMargin - kInset - 6,
                 inside.height() - kBottomMargin - kInset - 12);
}

bool CIbisPreview::Shows(int slot, int corner) const
{
    return model_.found && tables_[slot] && corners_[corner] && model_.curves[slot][corner].present;
}

bool CIbisPreview::Scale(double limits[4]) const
{
    bool any = false;
    bool waveforms = false;
    double xLow = 0.0, xHigh = 0.0, yLow = 0.0, yHigh = 0.0;
    for (int slot = 0; slot < 8; ++slot)
        for (int corner = 0; corner < 3; ++corner) {
            if (!Shows(slot, corner))
                continue;
            const IbisPreviewCurve& curve = model_.curves[slot][corner];
            for (size_t i = 0; i < curve.x.size(); ++i) {
                // The first point sets the range; starting from the zeros above would pull 0 into
                // every scale.
                if (!any) {
                    xLow = xHigh = curve.x[i];
                    yLow = yHigh = curve.y[i];
                    any = true;
                }
                xLow = std::min(xLow, curve.x[i]);
                xHigh = std::max(xHigh, curve.x[i]);
                yLow = std::min(yLow, curve.y[i]);
                yHigh = std::max(yHigh, curve.y[i]);
            }
            waveforms = waveforms || slot >= kPreviewFallingLow;
        }
    if (!any)
        return false;
    RoundOut(yLow, yHigh);
    // X is rounded only when a waveform is shown; tables keep the exact range of their data.
    if (waveforms) {
        // A time axis from 0 to between 1 and 10 ns ends at the next whole nanosecond: 3.2 ns
        // gives 4. The small amount subtracted keeps an exact 3 ns, which may divide to slightly
        // more than 3, from becoming 4.
        if (xLow == 0.0 && xHigh >= 1e-9 && xHigh <= 1e-8)
            xHigh = std::ceil(xHigh / 1e-9 - 1e-9) * 1e-9;
        else
            RoundOut(xLow, xHigh);
    }
    // Reversed limits give a width of -1, so CurvePixels does not divide by zero. Y needs no such
    // case because RoundOut has widened it.
    if (xLow == xHigh) {
        xLow = 1.0;
        xHigh = 0.0;
    }
    limits[0] = xLow;
    limits[1] = xHigh;
    limits[2] = yLow;
    limits[3] = yHigh;
    return true;
}

// Empty for a curve that is not shown. y must have at least as many values as x, whose size drives
// the loop.
std::vector<QPointF> CIbisPreview::CurvePixels(int slot, int corner) const
{
    std::vector<QPointF> pixels;
    double limits[4];
    if (!Shows(slot, corner) || !Scale(limits))
        return pixels;
    const QRect area = PlotArea();
    const IbisPreviewCurve& curve = model_.curves[slot][corner];
    for (size_t i = 0; i < curve.x.size(); ++i) {
        const double u = (curve.x[i] - limits[0]) / (limits[1] - limits[0]);
        const double v = (curve.y[i] - limits[2]) / (limits[3] - limits[2]);
        // Width less 1 puts the upper limit on the last pixel inside the area. Y is taken from the
        // bottom because pixel rows count downwards.
        pixels.emplace_back(area.left() + u * (area.width() - 1), area.bottom() - v * (area.height() - 1));
    }
    return pixels;
}

void CIbisPreview::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = PlotArea();
    painter.fillRect(contentsRect(), Qt::white);
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DotLine));
    // Nine lines each way make ten divisions, the number RoundOut asks for, so the lines fall on
    // the scale's steps where an axis was rounded.
    for (int k = 1; k < 10; ++k) {
        const int x = area.left() + k * (area.width() - 1) / 10;
        const int y = area.top() + k * (area.height() - 1) / 10;
        painter.drawLine(x, area.top(), x, area.bottom());
        painter.drawLine(area.left(), y, area.right(), y);
    }
    painter.setPen(QPen(Qt::black, 1));
    // drawRect reaches one pixel beyond the given width and height, so the rectangle is made
    // smaller to keep its border inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    double limits[4];
    if (!Scale(limits))
        return;
    // The limits: X under the plot area (low, middle, high), Y left of it (high, middle, low).
    const int line = fontMetrics().height();
    const QRect xBox(area.left() - kLeftMargin / 2, area.bottom() + 3, area.width() + kLeftMargin / 2, line);
    painter.drawText(xBox, Qt::AlignLeft | Qt::AlignTop, Label(limits[0]));
    painter.drawText(xBox, Qt::AlignHCenter | Qt::AlignTop, Label(0.5 * (limits[0] + limits[1])));
    painter.drawText(xBox.adjusted(0, 0, kInset, 0), Qt::AlignRight | Qt::AlignTop, Label(limits[1]));
    // Half a text line is added above and below, so the top and bottom labels are centred on the
    // edges of the plot.
    const QRect yBox(contentsRect().left(), area.top() - line / 2, kLeftMargin - 3, area.height() + line);
    painter.drawText(yBox, Qt::AlignRight | Qt::AlignTop, Label(limits[3]));
    painter.drawText(yBox, Qt::AlignRight | Qt::AlignVCenter, Label(0.5 * (limits[2] + limits[3])));
    painter.drawText(yBox, Qt::AlignRight | Qt::AlignBottom, Label(limits[2]));
    // Set after the labels, which lie outside the area and would be cut off.
    painter.setClipRect(area);
    static constexpr Qt::PenStyle kCornerPens[3] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
    for (int slot = 0; slot < 8; ++slot)
        for (int corner = 0; corner < 3; ++corner) {
            const std::vector<QPointF> pixels = CurvePixels(slot, corner);
            if (pixels.empty())
                continue;
            painter.setPen(QPen(SlotColor(slot), 1, kCornerPens[corner]));
            painter.drawPolyline(pixels.data(), static_cast<int>(pixels.size()));
        }
}
