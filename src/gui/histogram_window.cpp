/*
 * Shows a Monte Carlo histogram in an MDI window and ties that window to the histogram's document.
 * A paint of the view settles the bins and the automatic axis ranges, draws the bars, keeps their
 * geometry for hit testing and hands the statistics and settled axis texts to the frame. The frame
 * listens to the analysis, gathers values again as branches end, and writes typed fields back into
 * the document before asking for a repaint. The window list at the end opens, finds and closes
 * frames; the circuit owns the documents, and a frame that closes takes its document out of the
 * circuit unless it was closed through CloseKeeping.
 */
#include "gui/histogram_window.h"

#include "circuit/circuit_doc.h"
#include "gui/draw_context.h"
#include "gui/command_table.h"
#include "gui/draw_fonts.h"
#include "gui/font_page.h"
#include "gui/histogram_sheet.h"
#include "gui/mdi_placement.h"
#include "platform/presenter.h"
#include "plots/g2d_doc.h"
#include "plots/mc_statistics.h"
#include "plots/plot_cursors.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"
#include "run/value_eval.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace histogram_window {

// Projects a length along a text turned by 45 degrees onto the x or y axis, so a label 100 pixels
// wide needs about 70 pixels each way.
constexpr double kCos45 = 0.7071067811865476;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// x rounded half away from zero.
double RoundAway(double x)
{
    // Half is added in the direction of the sign before cutting, so 2.5 gives 3 and -2.5 gives -3.
    return x >= 0.0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
}

// A bar's label: the count, or the percentage with one decimal, "12.0" shown as "12".
std::string BarLabel(double percent, int count, bool quantity)
{
    if (quantity)
        return std::to_string(count);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", percent);
    std::string label = text;
    // The test runs on the rounded text, not on the number, so 99.96 prints as "100.0" and is
    // shown as "100".
    if (const size_t dot = label.find('.'); dot != std::string::npos && label.substr(dot) == ".0")
        label.erase(dot);
    return label;
}

// The front face, the top face and the side face of a bar with the pen and brushes selected.
void DrawBar3D(CDrawContext& context, const QRect& bar, int depth, const QPen& pen, const QBrush& front,
               const QBrush& top)
{
    // The caller's pen and brush are kept here and put back at the end, because the caller goes on
    // drawing with its own selection.
    const QPen oldPen = context.SelectPen(pen);
    const QBrush oldBrush = context.SelectBrush(front);
    const int left = bar.left(), right = bar.right(), upper = bar.top(), bottom = bar.bottom();
    const QPoint face[4] = {{left, upper}, {right, upper}, {right, bottom}, {left, bottom}};
    context.DrawPolygon(face, 4);
    context.SelectBrush(top);
    // The cap shares the front's upper edge and is shifted right and up by depth. GetBarText
    // rebuilds the same corners to find the bar under the mouse, so both must change together.
    const QPoint cap[4] = {{right + depth, upper - depth}, {left + depth, upper - depth}, {left, upper}, {right, upper}};
    context.DrawPolygon(cap, 4);
    // A bar of height zero has no side, as the four points would fall on one line. Its cap is
    // still drawn, so an empty bin shows as a flat plate. The side is filled with the top brush,
    // which is still selected.
    if (upper < bottom) {
        const QPoint side[4] = {{right, upper}, {right + depth, upper - depth}, {right + depth, bottom - depth}, {right, bottom}};
        context.DrawPolygon(side, 4);
    }
    context.SelectBrush(oldBrush);
    context.SelectPen(oldPen);
}

// A text turned by 45 degrees (counter-clockwise) from (x, y).
void DrawRotatedText(CDrawContext& context, int lineHeight, int x, int y, const QString& text)
{
    QPainter* painter = context.Painter();
    painter->save();
    // Moving the origin before turning makes (x, y) the pivot. With y growing downwards, a
    // negative angle turns the text upwards to the right.
    painter->translate(x, y);
    painter->rotate(-45.0);
    context.DrawText(text, QRect(0, 0, context.GetTextWidth(text) + 2, lineHeight), kTextSingleLine | kTextNoClip);
    painter->restore();
}

bool PointInPolygon(const QPoint* points, int count, QPoint point)
{
    // The polygon need not repeat its first point, since Qt closes it for the test.
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << points[i];
    return polygon.containsPoint(point, Qt::OddEvenFill);
}

} // namespace histogram_window

namespace hw = histogram_window;

// ---- CMCView ----

CMCView::CMCView(CMCDoc& doc, CMCFrame& frame, QWidget* parent) : QWidget(parent), doc_(doc), frame_(frame)
{
    setObjectName("histogramView");
    // Without tracking, Qt sends move events only while a button is held, and the status line and
    // tip would not follow the mouse.
    setMouseTracking(true);
    // Qt no longer clears the widget before a paint, so DrawHistogram has to fill the whole area
    // itself, also when there is nothing to plot.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // From here on a change of the document reaches OnDocChange.
    doc_.Subscribe(*this);
}

CMCView::~CMCView() = default;

void CMCView::OnDocChange(CDoc&, const CDocChange&)
{
    // Any kind of change asks for a whole repaint. update() only queues it, so several changes in
    // a row can end in one pass.
    update();
}

void CMCView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDrawContext context(&painter);
    // The screen pass does more than draw: it settles the axis texts in the document and fills the
    // frame's statistics.
    DrawHistogram(context, rect(), false, true);
}

QImage CMCView::Picture(QSize size)
{
    // Draws into an image of the asked size by the same route as the window, with a border and
    // without touching the frame's fields. The bar geometry that GetBarText reads is overwritten
    // with that of the picture until the window paints again.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDrawContext context(&painter);
    context.technology = kTechMetafile;
    DrawHistogram(context, QRect(QPoint(0, 0), size), true, false);
    // Painting is finished before the image is handed out, as a QImage should not be copied while
    // a painter is active on it.
    painter.end();
    // The pass of a picture settles nothing the window shows: the window draws its own again.
    update();
    return image;
}

void CMCView::DrawHistogram(CDrawContext& context, const QRect& area, bool border, bool screen)
{
    // Works from back to front: background, title, bins, Y range, grid walls, then bars with their
    // labels, and last the statistics. The hit-test state is emptied first, so that a pass that
    // returns early leaves no bars of an older drawing to be found.
    drawn_ = false;
    if (screen)
        plotted_ = false;
    bars_.clear();
    counts_.clear();
    barCount_ = 0;
    const bool color = UseColor(context);
    const uint32_t windowBack = context.MapColor(doc_.Color(kMCWindowBackColor), false);
    // A missing parent or one of another type gives null here and leads to the message branch
    // below.
    const auto* analysis = dynamic_cast<const CG2DDoc*>(doc_.parent);
    CFont2 font(doc_.font);
    QPainter* painter = context.Painter();
    // The font goes onto the painter before anything is measured, because the text widths that
    // follow must belong to it.
    painter->setFont(font.font);
    const QFontMetrics metrics(font.font);
    // One text line is the unit of the whole layout. It is kept at 1 or more so that the depth and
    // margins derived from it do not vanish.
    const int L = std::max(1, metrics.height());
    if (screen)
        frame_.EnableAxisFields();
    // Nothing to draw: the window's background with what the histogram has to say.
    if (doc_.count == 0 || !analysis || !analysis->monteCarloEnabled) {
        // A picture with nothing to plot stays as its caller filled it, without a message.
        if (!screen)
            return;
        context.FillRect(area, windowBack);
        context.SetTextColor(context.MapColor(doc_.font.color, true));
        // An error text of the histogram goes first, then the hint that Monte Carlo was off, then
        // the general "No Value".
        const std::string said = !doc_.errorText.empty()       ? doc_.errorText
                                 : analysis && !analysis->monteCarloEnabled ? "No Monte Carlo cases: the analysis ran without Monte Carlo."
                                                                : "No Value";
        context.DrawText(hw::Q(said), area.adjusted(L, L, -L, -L), kTextCenter | kTextVCenter | kTextWordBreak);
        // Blank texts replace the statistics of the last plot, which would otherwise remain beside
        // the message.
        frame_.ShowStatistics({"", "", "", ""}, "", "");
        return;
    }
    // Colours (a two-colour device draws grey bars on white).
    uint32_t grid = context.MapColor(doc_.Color(kMCGridColor), true);
    uint32_t front = context.MapColor(doc_.Color(kMCBarFrontColor), true);
    uint32_t top = context.MapColor(doc_.Color(kMCBarTopColor), true);
    const uint32_t graphBack = color ? context.MapColor(doc_.Color(kMCGraphBackColor), false) : 0xFFFFFF;
    // With two colours the bars can't be told apart by hue: the front turns white, top and side
    // grey, and the grid takes black or white, whichever differs from the ground.
    if (context.twoColor) {
        top = 0xC0C0C0;
        front = 0xFFFFFF;
        grid = graphBack != 0 ? 0x000000 : 0xFFFFFF;
    }
    // Text in the colour of the bar tops would vanish on them, so it takes the front colour, or
    // black or white if the front has that colour too. The new colour is stored in the document
    // and so outlasts this pass.
    if (top == doc_.font.color)
        doc_.font.color = front != doc_.font.color ? front : (doc_.font.color == 0 ? 0xFFFFFF : 0x000000);
    const uint32_t text = context.twoColor ? 0x000000 : context.MapColor(doc_.font.color, true);
    QRect graph = area;
    if (screen) {
        context.FillRect(area, windowBack);
        // The sunken edge.
        context.DrawColorRect(area, 0x808080, kColorNone);
        context.DrawColorRect(area.adjusted(1, 1, -1, -1), 0x404040, kColorNone);
        graph = area.adjusted(2, 2, -1, -1);
    } else if (doc_.showValues) {
        // Six lines are left under the plot for DrawStatisticsBlock, whose longest column is the
        // percent line, the runs line and four statistics.
        graph.setBottom(graph.bottom() - 6 * L);
    }
    context.FillRect(graph, graphBack);
    if (border)
        context.DrawColorRect(graph, 0x000000, kColorNone);
    // The margin is taken off after the fill and the border, so both still cover the full width.
    graph.setRight(graph.right() - 5);
    context.SetTextColor(text);
    // The title, on a line with room under it for the font's descent: the plot's top edge (the
    // back wall's top line) stands below that room, so that it draws over no underscore or
    // descender at the bottom of the line.
    const int titleTop = graph.top() + std::max(1, L / 14) + L + 1;
    const int titleHeight = L + 1 + metrics.descent();
    context.DrawText(hw::Q(doc_.GetTitleText()), QRect(graph.left(), titleTop, graph.width(), titleHeight),
                     kTextCenter | kTextSingleLine | kTextNoClip);
    // The statistics.
    double low = 0.0, mean = 0.0, high = 0.0, sigma = 0.0;
    int count = 0;
    doc_.GetStatistics(low, &mean, high, &sigma, count);
    // The X bins and the values counted in them.
    CMCHistogramBins bins;
    // On failure the background and title are already drawn but drawn_ is still false, so no bar
    // can be hit.
    if (SettleHistogramBins(doc_, bins) != kStatusOk) {
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        return;
    }
    // The Y range: 0 to 100 per cent with Auto, else the texts.
    double yLow = 0.0, yHigh = 100.0, yGrid = 20.0;
    // Typed limits may stand in either order and are swapped. With Auto these starting values are
    // replaced further down, once the counts are known.
    if (!doc_.autoAxis[1]) {
        yGrid = EvalValue(doc_.gridText[1].c_str(), nullptr);
        yLow = EvalValue(doc_.lowText[1].c_str(), nullptr);
        yHigh = EvalValue(doc_.highText[1].c_str(), nullptr);
        if (yLow > yHigh)
            std::swap(yLow, yHigh);
    }
    // Counts have no upper bound, so only negative limits are raised to 0, while percentages are
    // held within 0 to 100.
    if (doc_.barTopQuantity) {
        yLow = std::max(yLow, 0.0);
        yHigh = std::max(yHigh, 0.0);
    } else {
        yLow = std::clamp(yLow, 0.0, 100.0);
        yHigh = std::clamp(yHigh, 0.0, 100.0);
    }
    // An empty range would divide by zero when values are scaled to pixels, so 100 to 100 becomes
    // 100 to 101.
    if (yLow == yHigh)
        yHigh += 1.0;
    // Written as a negated test so that a spacing that is not a number is caught along with zero
    // and negative ones. A fifth of the range stands in: 10 for a range of 0 to 50.
    if (!(yGrid > 0.0) || yGrid > 100.0)
        yGrid = (yHigh - yLow) * 0.2;
    const int n = bins.bars;
    // The layout: room for the turned bin edges under the plot and left of it.
    const int K = static_cast<int>(L * hw::kCos45);
    int B = 0;
    // The loop measures the edges 0 to n, which get labels, and one position beyond them.
    for (int k = 0; k <= n + 1; ++k)
        B = std::max(B, static_cast<int>(context.GetTextWidth(hw::Q(doc_.FormatValue(0, bins.low + k * bins.width))) * hw::kCos45));
    const int depth = 2 * L;
    const int plotLeft = graph.left() + B + 2 * K;
    // The back wall stands depth pixels above the front plane, so the plot starts at least that
    // far below the title line.
    const int plotTop = std::max(graph.top() + 4 * L + 2, titleTop + titleHeight + depth);
    // B + K is the height that the turned edge labels take up under the plot.
    const int plotBottom = graph.bottom() - (B + K);
    const int plotRight = graph.right() - depth - 1;
    double shown = 0.0;
    // Bins that are tiny beside the values would be lost in rounding: with a high end of 5 a bin
    // must be wider than 0.00005. If this fails, or the window is too narrow, only the title and
    // statistics appear.
    const bool drawable = bins.width > std::fabs(bins.high * 1e-5) && bins.width > 1e-18 && plotLeft + depth < graph.right();
    if (drawable) {
        // The Y range from the counts.
        if (doc_.autoAxis[1]) {
            // Both results are dereferenced, so the bins must hold at least one count.
            const auto [least, most] = std::minmax_element(bins.counts.begin(), bins.counts.end());
            if (doc_.barTopQuantity) {
                yLow = *least;
                yHigh = *most;
            } else {
                // Rounds to tens with headroom. If the tallest bar has 23 per cent, (0.23 + 0.09)
                // * 10 is 3.2, which rounds to 3 and gives a top of 30; 26 per cent gives 3.5 and
                // a top of 40. The low end mirrors this: 25 per cent gives 1.6 and a bottom of 20.
                yHigh = hw::RoundAway((double(*most) / count + 0.09) * 10.0) * 0.1 * 100.0;
                yLow = hw::RoundAway((double(*least) / count - 0.09) * 10.0) * 0.1 * 100.0;
                // A small lowest bar can round below zero, and a tall one above 100, so both ends
                // are cut to the percent scale.
                yLow = std::max(yLow, 0.0);
                yHigh = std::min(yHigh, 100.0);
            }
            if (yLow == yHigh)
                yHigh += 1.0;
            yGrid = (yHigh - yLow) * 0.2;
            doc_.gridText[1] = doc_.FormatValue(1, yGrid);
            // The spacing is read back from its own text, so the grid is drawn with the number the
            // field shows and not with digits the format dropped. The limits go the same way
            // below.
            yGrid = EvalValue(doc_.gridText[1].c_str(), nullptr);
            if (doc_.barTopQuantity) {
                // Quantities are whole cases, so their limits bypass the value format.
                doc_.lowText[1] = std::to_string(static_cast<int>(yLow));
                doc_.highText[1] = std::to_string(static_cast<int>(yHigh));
            } else {
                doc_.lowText[1] = doc_.FormatValue(1, yLow);
                doc_.highText[1] = doc_.FormatValue(1, yHigh);
            }
            yLow = EvalValue(doc_.lowText[1].c_str(), nullptr);
            yHigh = EvalValue(doc_.highText[1].c_str(), nullptr);
        } else {
            // Typed limits are cut to whole numbers: 12.7 counts as 12.
            yLow = std::trunc(yLow);
            yHigh = std::trunc(yHigh);
        }
        // The range in use is recorded in the document, whether it came from the counts or from
        // the fields.
        doc_.rangeLow[1] = yLow;
        doc_.rangeHigh[1] = yHigh;
        doc_.gridSpacing[1] = yGrid;
        // The number of grid steps, which need not be whole: a range of 50 with spacing 20 gives
        // 2.5. At least one step is kept.
        const double lines = std::max(1.0, yGrid > 0.0 ? (yHigh - yLow) / yGrid : 1.0);
        const double perLine = (plotBottom - plotTop) / lines;
        // Grid lines a pixel or less apart, or a range closed by the cut to whole numbers (0.2 to
        // 0.8 becomes 0 to 0), draw neither grid nor bars. This also protects the division by yLow
        // - yHigh below.
        if (perLine > 1.0 && yLow != yHigh) {
            const QPen gridPen(ToQColor(grid));
            const QPen oldPen = context.SelectPen(gridPen);
            // The small addend keeps the labels from being cut one hundredth too low. For 0 to 50
            // in five steps a line is worth 10.00002, so the top label starts as 50.0001 and is
            // cut to 50.
            const double valuePerLine = ((yHigh - yLow) * 0.01 * 100.0 + 0.0001) / lines;
            const int y0 = static_cast<int>(plotBottom - perLine * lines);
            // Three uprights: the front left edge, then the back wall's left and right edges,
            // which are shifted by depth.
            context.MoveTo(plotLeft, y0);
            context.LineTo(plotLeft, plotBottom);
            context.MoveTo(plotLeft + depth, y0 - depth);
            context.LineTo(plotLeft + depth, plotBottom - depth);
            context.MoveTo(graph.right(), y0 - depth);
            context.LineTo(graph.right(), plotBottom - depth + 1);
            // The labels are made before any is drawn, because the widest decides where their
            // common column starts.
            std::vector<QString> labels;
            int widest = 0;
            // Lines count down from the upper limit. With 0 to 50 and spacing 20 they stand at 50,
            // 30 and 10, and the lower limit gets no line.
            for (int k = 0; k <= static_cast<int>(lines); ++k) {
                char label[32];
                std::snprintf(label, sizeof label, "%g", std::trunc(((lines - k) * valuePerLine + yLow) * 100.0) * 0.01);
                labels.push_back(QString::fromLatin1(label));
                widest = std::max(widest, context.GetTextWidth(labels.back()));
            }
            for (int k = 0; k <= static_cast<int>(lines); ++k) {
                // y is the height on the back wall and y + depth the same value on the front edge.
                // The label goes to the front, the long line along the back, and a slanted one
                // joins them.
                const int y = static_cast<int>(plotBottom - (lines - k) * perLine) - depth;
                context.DrawText(labels[static_cast<size_t>(k)], QRect(plotLeft - widest - 2, y - L / 2 + depth, widest, L),
                                 kTextSingleLine | kTextNoClip);
                context.MoveTo(plotLeft + depth, y);
                context.LineTo(graph.right(), y);
                context.MoveTo(plotLeft, y + depth);
                context.LineTo(plotLeft + depth, y);
            }
            // The X scale and the bars.
            const double ppu = (plotRight - plotLeft) / (bins.high - bins.low);
            const double origin = plotLeft - ppu * bins.low;
            const int barWidth = static_cast<int>(ppu * bins.width + 1);
            // Negative, since pixels grow downwards while values grow upwards: yHigh lands on
            // plotTop and yLow on plotBottom.
            const double ppy = (plotBottom - plotTop) / (yLow - yHigh);
            const double yOrigin = plotTop - ppy * yHigh;
            // The scale and the bins are kept so that GetBarText can turn a mouse position back
            // into a bin.
            pixelsPerUnit_ = ppu;
            xOrigin_ = origin;
            xLow_ = bins.low;
            binWidth_ = bins.width;
            barCount_ = n;
            depth_ = depth;
            counts_ = bins.counts;
            // One rectangle more than there are bars; the last stays empty.
            bars_.assign(static_cast<size_t>(n) + 1, QRect());
            const QBrush frontBrush(ToQColor(front));
            const QBrush topBrush(ToQColor(top));
            // Far enough to the left that the distance test below does not hold back the first
            // label in an ordinary layout.
            int lastLabel = -100;
            // Where the label of the last edge will start, by the same formula as labelX below.
            // Earlier labels keep clear of it.
            const int lastEdge = static_cast<int>((bins.low + n * bins.width) * ppu + origin) - (B + K) + K / 2;
            // Runs one step past the last bar, since n bars have n + 1 edges to label. Going left
            // to right lets each bar's front cover the part of its left neighbour's side and top
            // that lies behind it.
            for (int k = 0; k <= n; ++k) {
                const double edge = bins.low + k * bins.width;
                const int x1 = static_cast<int>(edge * ppu + origin);
                const int x2 = static_cast<int>((edge + bins.width) * ppu + origin);
                if (k < n) {
                    const int binCount = bins.counts[static_cast<size_t>(k)];
                    const double percent = double(binCount) / count * 100.0;
                    // The height is held inside the Y range, so a bar beyond a typed limit ends at
                    // the plot's edge. Its label still gives the true figure.
                    const double h = std::clamp(doc_.barTopQuantity ? double(binCount) : percent, yLow, yHigh);
                    const int barTop = static_cast<int>(h * ppy + yOrigin);
                    const QRect bar(QPoint(x1, barTop), QPoint(x2, plotBottom));
                    bars_[static_cast<size_t>(k)] = bar;
                    hw::DrawBar3D(context, bar, depth, gridPen, frontBrush, topBrush);
                    // Adds up the uncut percentages, also when the bars show quantities. The sum
                    // stays below 100 when the bins do not take in every case.
                    shown += percent;
                    // The label is left out where the bar is no wider than a text line or its bin
                    // is empty.
                    if (barWidth > L && percent > 0.0) {
                        const QString label = hw::Q(hw::BarLabel(percent, binCount, doc_.barTopQuantity));
                        const int d = context.GetTextWidth(label);
                        // Centres the label along the slant of the top face. With depth 28, L 14
                        // and a text 11 wide, c is (28 - 7 - 11) / 2 = 5, and the text starts 5
                        // pixels further right and up. A text too wide for the face gives a
                        // negative c and starts further back.
                        const int c = (depth - L / 2 - d) / 2;
                        hw::DrawRotatedText(context, L, x1 + barWidth / 2 + c, barTop - K - 1 - c, label);
                    }
                }
                // The turned label starts to the left of its edge and below the plot, and rises
                // towards the edge.
                const int labelX = x1 + K / 2 - (B + K);
                // An edge label needs a line's distance from the one before and from the last. The
                // last edge itself is labelled without these tests.
                if ((labelX > lastLabel + L + 4 && labelX + L + 2 < lastEdge) || k == n) {
                    hw::DrawRotatedText(context, L, labelX, plotBottom + B, hw::Q(doc_.FormatValue(0, edge)));
                    lastLabel = labelX;
                }
            }
            context.SelectPen(oldPen);
            drawn_ = true;
        }
    }
    // The statistics.
    const std::array<std::string, 4> values = {doc_.FormatValue(0, low), doc_.FormatValue(0, mean),
                                               doc_.FormatValue(0, high), doc_.FormatValue(0, sigma)};
    char percent[64], runs[64];
    std::snprintf(percent, sizeof percent, "Percent displayed %6.2f", shown);
    std::snprintf(runs, sizeof runs, "Number of Runs %d", count);
    if (screen) {
        // Comes after the drawing, because ShowStatistics also copies the automatic axis texts
        // that this pass has just settled in the document.
        frame_.ShowStatistics(values, percent, runs);
        plotted_ = true;
    } else if (doc_.showValues)
        DrawStatisticsBlock(context, graph, values, percent, runs);
}

void CMCView::DrawStatisticsBlock(CDrawContext& context, const QRect& graph, const std::array<std::string, 4>& values,
                                  const std::string& percent, const std::string& runs)
{
    // Takes the font that DrawHistogram left on the painter, so the line height agrees with the
    // room reserved there.
    const int L = std::max(1, QFontMetrics(context.Painter()->font()).height());
    const int left = graph.left();
    // The block starts right below the shortened graph, in the six reserved lines.
    int y = graph.bottom() + 1;
    auto line = [&](int x, int row, const std::string& text) {
        context.DrawText(hw::Q(text), QRect(x, y + row * L, context.GetTextWidth(hw::Q(text)) + 2, L), kTextSingleLine | kTextNoClip);
    };
    line(left, 0, percent);
    line(left, 1, runs);
    static const char* const kNames[4] = {"Low", "Mean", "High", "Sigma"};
    int widestName = 0, widestValue = 0;
    for (int i = 0; i < 4; ++i) {
        widestName = std::max(widestName, context.GetTextWidth(kNames[i]));
        widestValue = std::max(widestValue, context.GetTextWidth(hw::Q(values[static_cast<size_t>(i)])));
    }
    const int valueAt = left + static_cast<int>(1.2 * widestName);
    for (int i = 0; i < 4; ++i) {
        line(left, 2 + i, kNames[i]);
        line(valueAt, 2 + i, values[static_cast<size_t>(i)]);
    }
    static const char* const kRows[4] = {"Grid Spacing", "Range Low", "Range High", "Bar Count"};
    int widestRow = 0, widestX = 0;
    for (const char* row : kRows)
        widestRow = std::max(widestRow, context.GetTextWidth(row));
    // The step between the axis columns is measured on the X texts.
    for (const std::string* textOf : {&doc_.gridText[0], &doc_.lowText[0], &doc_.highText[0]})
        widestX = std::max(widestX, context.GetTextWidth(hw::Q(*textOf)));
    // The axis columns must clear both the statistics and the percent line. With names 40 wide,
    // values 50 and a percent line of 160, that is the larger of 70 + 48 = 118 and 192.
    int column = left + std::max(static_cast<int>(1.4 * widestValue + static_cast<int>(1.2 * widestName)),
                                 static_cast<int>(1.2 * context.GetTextWidth(hw::Q(percent))));
    for (int axis = 0; axis < 2; ++axis) {
        line(column, 0, axis == 0 ? "X" : "Y");
        const std::string* texts[3] = {&doc_.gridText[axis], &doc_.lowText[axis], &doc_.highText[axis]};
        const int valueColumn = column + static_cast<int>(1.2 * widestRow);
        for (int row = 0; row < 3; ++row) {
            line(column, 1 + row, kRows[row]);
            line(valueColumn, 1 + row, *texts[row]);
        }
        // The bar count has a say only while the X axis is automatic, so it is listed only then.
        if (axis == 0 && doc_.autoAxis[0]) {
            line(column, 4, kRows[3]);
            line(valueColumn, 4, doc_.barCountText);
        }
        // The Y column follows after the row names and X values, with some air between.
        column += static_cast<int>(1.4 * (widestRow + widestX));
    }
}

std::string CMCView::GetBarText(QPoint point) const
{
    // Nothing can be hit before a drawing has succeeded, and the two divisions below need a scale
    // and a bin width other than zero.
    if (!drawn_ || pixelsPerUnit_ == 0.0 || barCount_ < 1 || binWidth_ <= 0.0)
        return {};
    // Reverses the drawing's scale: pixel to value, then value to bin. With 10 pixels per unit,
    // origin 100, low end 0 and bins 5 wide, x = 220 is the value 12 and q is 2.4, so bin 2.
    const double q = ((point.x() - xOrigin_) / pixelsPerUnit_ - xLow_) / binWidth_;
    if (!(q > 0.0))
        return {};
    // The last bar's cap reaches past the upper end of the scale, so positions there are tried
    // against that bar.
    const int c = std::min(static_cast<int>(q), barCount_ - 1);
    auto top = [&](const QRect& bar) {
        const QPoint cap[4] = {{bar.right() + depth_, bar.top() - depth_}, {bar.left() + depth_, bar.top() - depth_},
                               {bar.left(), bar.top()}, {bar.right(), bar.top()}};
        return hw::PointInPolygon(cap, 4, point);
    };
    auto side = [&](const QRect& bar) {
        const QPoint face[4] = {{bar.right(), bar.top()}, {bar.right() + depth_, bar.top() - depth_},
                                {bar.right() + depth_, bar.bottom() - depth_}, {bar.right(), bar.bottom()}};
        return hw::PointInPolygon(face, 4, point);
    };
    int hit = -1;
    // The bar whose column holds the point is tried first, because its front is drawn over the
    // parts of the bars to its left.
    const QRect& bar = bars_[static_cast<size_t>(c)];
    if (bar.contains(point) || top(bar))
        hit = c;
    // Bars further left can still show at the point with their cap or side, which lean right by
    // depth. The search goes leftwards and ends at the first bar that no longer reaches the point.
    for (int k = c - 1; hit < 0 && k >= 0; --k) {
        const QRect& other = bars_[static_cast<size_t>(k)];
        if (other.right() + depth_ < point.x())
            break;
        if (top(other) || side(other))
            hit = k;
    }
    if (hit < 0)
        return {};
    char text[256];
    // Y is the share of all cases in per cent, also when the bars show quantities. XLow and XHigh
    // are the two edges of the bin. A text too long for the buffer is cut.
    std::snprintf(text, sizeof text, "Y=%g XLow=%s XHigh=%s",
                  double(counts_[static_cast<size_t>(hit)]) / std::max(doc_.count, 1) * 100.0,
                  doc_.FormatValue(0, hit * binWidth_ + xLow_).c_str(),
                  doc_.FormatValue(0, (hit + 1) * binWidth_ + xLow_).c_str());
    return text;
}

bool CMCView::ShowStatusUnderCursor(QPoint point)
{
    // Away from the bars the status line keeps what it last showed, and the result is false.
    const std::string text = GetBarText(point);
    if (text.empty())
        return false;
    GetPresenter().SetStatusText(text.c_str());
    return true;
}

void CMCView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    ShowStatusUnderCursor(at);
    // The mouse tracker: the tip follows every move.
    if (doc_.trackerMouse)
        ShowBarToolTip(at, event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CMCView::ShowBarToolTip(QPoint at, QPoint global)
{
    // With the tracker off the text is empty, and that hides the tip just as a point beside the
    // bars does.
    const std::string text = doc_.trackerMouse ? GetBarText(at) : std::string();
    if (text.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(global, hw::Q(text), this);
}

void CMCView::ToggleMouseTracker()
{
    doc_.trackerMouse = !doc_.trackerMouse;
    // The tip restarts: it follows the mouse from the next move on, or is gone.
    QToolTip::hideText();
}

bool CMCView::OnChangeFont()
{
    if (!DoFontDialog(this, doc_.font, kFontFilterTrueType))
        return false;
    // Reached only when the dialog was accepted, so a cancelled choice does not mark the histogram
    // as changed.
    doc_.NotifyChanged();
    update();
    return true;
}

void CMCView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // A page number outside 0 to 2 opens the sheet on the page used last.
    frame_.OnProperties(-1);
}

bool CMCView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        ShowBarToolTip(help->pos(), help->globalPos());
        // Reported as handled, so Qt does not go on to its own tip. With the tracker off this
        // merely hides any tip.
        return true;
    }
    return QWidget::event(event);
}

// ---- CMCFrame ----

CMCFrame::CMCFrame(CMCDoc& doc, CG2DDoc& analysis, std::function<void(CMCFrame*)> gone, QWidget* parent)
    : QMdiSubWindow(parent), doc_(doc), analysis_(analysis), source_(analysis), gone_(std::move(gone))
{
    setObjectName("histogramFrame");
    // Closing the window deletes the frame, and so runs the destructor and the gone_ callback.
    setAttribute(Qt::WA_DeleteOnClose);
    // The document now points at a member of this frame; the destructor has to take the pointer
    // back.
    doc_.source = &source_;
    doc_.parent = &analysis_;
    client_ = new QWidget(this);
    // The client's resize events come to eventFilter, which lays out the controls again.
    client_->installEventFilter(this);
    setWidget(client_);
    auto named = [](QWidget* widget, int id) {
        // The control's number serves as its object name, so a control can be found by its id.
        widget->setObjectName(QString::number(id));
        return widget;
    };
    // The group boxes first: the fields stand over them.
    for (int axis = 0; axis < 2; ++axis)
        groups_[static_cast<size_t>(axis)] = new QGroupBox(axis == 0 ? "X" : "Y", client_);
    view_ = new CMCView(doc_, *this, client_);
    list_ = new QListWidget(client_);
    named(list_, kMCCaseList);
    static const char* const kNames[4] = {"Low", "Mean", "High", "Sigma"};
    for (int i = 0; i < 4; ++i) {
        labels_[static_cast<size_t>(i)] = new QLabel(kNames[i], client_);
        values_[static_cast<size_t>(i)] = new QLabel(client_);
        // The ids of the four values must follow one another in the order of kNames, and likewise
        // the three field ids of an axis in the order of kRows.
        named(values_[static_cast<size_t>(i)], kMCLowValue + i);
    }
    percent_ = new QLabel(client_);
    named(percent_, kMCPercentLine);
    runs_ = new QLabel(client_);
    named(runs_, kMCRunsLine);
    static const char* const kRows[3] = {"Grid Spacing", "Range Low", "Range High"};
    for (int axis = 0; axis < 2; ++axis) {
        for (int field = 0; field < 3; ++field) {
            // X fields take 0 to 2 and Y fields 3 to 5. The arrow keys in eventFilter rely on
            // these groups of three.
            const size_t at = static_cast<size_t>(axis * 3 + field);
            axisLabels_[at] = new QLabel(kRows[field], client_);
            auto* edit = new QLineEdit(client_);
            named(edit, (axis == 0 ? kMCXGrid : kMCYGrid) + field);
            edit->installEventFilter(this);
            // The signal also comes when a field merely loses the focus, so OnFieldDone has to
            // ignore a text that has not changed.
            connect(edit, &QLineEdit::editingFinished, this, [this, axis, field] { OnFieldDone(axis, field); });
            fields_[at] = edit;
        }
        auto* box = new QCheckBox("Auto", client_);
        named(box, axis == 0 ? kMCXAuto : kMCYAuto);
        // clicked comes from the user alone, so the setChecked calls in ShowAxisTexts do not run
        // OnAuto.
        connect(box, &QCheckBox::clicked, this, [this, axis] { OnAuto(axis); });
        autos_[static_cast<size_t>(axis)] = box;
    }
    barCountLabel_ = new QLabel("Bar Count", client_);
    barCount_ = new QLineEdit(client_);
    named(barCount_, kMCBarCount);
    connect(barCount_, &QLineEdit::editingFinished, this, [this] { OnBarCountDone(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { OnCaseSelected(); });
    // The frame listens to the analysis and the view to the histogram. Gather can therefore notify
    // the histogram without being called again.
    analysis_.Subscribe(*this);
    UpdateCaption();
    ShowAxisTexts();
    resize(640, 420);
}

CMCFrame::~CMCFrame()
{
    // The view goes before the document may.
    delete client_;
    // source_ ends with this frame, but the document may live on in the circuit.
    doc_.source = nullptr;
    // Has to stay last: the callback may destroy the document, and doc_ must not be touched after
    // it.
    if (gone_)
        gone_(this);
}

void CMCFrame::UpdateCaption()
{
    setWindowTitle(hw::Q(doc_.WindowCaption()));
}

int CMCFrame::Gather()
{
    // Set again on each call, so that the data is read through this frame's source.
    doc_.source = &source_;
    // Branches fewer than the histogram read: a new run.
    if (source_.CaseBranchCount() < doc_.rememberedBranches)
        doc_.ResetData();
    const int status = doc_.GetDocData();
    UpdateCaption();
    ShowAxisTexts();
    UpdateCaseList();
    // Sent after the caption, fields and list are up to date. It makes the view repaint, and the
    // listeners get the status also when gathering failed.
    doc_.Notify(CDocChange::Run(CDocChangeKind::kRunEnded, 0, status));
    return status;
}

void CMCFrame::OnDocChange(CDoc&, const CDocChange& change)
{
    switch (change.kind) {
    case CDocChangeKind::kRunStarted:
        // Each case of a run starts one; a new run stores its branches from the first again.
        if (analysis_.waveforms.branchCount < doc_.rememberedBranches || analysis_.waveforms.branchCount == 0) {
            doc_.ResetData();
            UpdateCaseList();
            view_->update();
        }
        break;
    case CDocChangeKind::kBranchEnded:
    // Gathering at each finished branch lets the histogram grow while the analysis still runs.
    case CDocChangeKind::kRunEnded: Gather(); break;
    default: break;
    }
}

void CMCFrame::ShowAxisTexts()
{
    // While showing_ is set, OnFieldDone and OnBarCountDone return at once, so texts put in here
    // are not taken for typed ones.
    showing_ = true;
    for (int axis = 0; axis < 2; ++axis) {
        AxisField(axis, 0)->setText(hw::Q(doc_.gridText[axis]));
        AxisField(axis, 1)->setText(hw::Q(doc_.lowText[axis]));
        AxisField(axis, 2)->setText(hw::Q(doc_.highText[axis]));
        AutoBox(axis)->setChecked(doc_.autoAxis[axis]);
    }
    barCount_->setText(hw::Q(doc_.barCountText));
    showing_ = false;
    EnableAxisFields();
}

void CMCFrame::EnableAxisFields()
{
    for (int axis = 0; axis < 2; ++axis)
        for (int field = 0; field < 3; ++field)
            AxisField(axis, field)->setEnabled(!doc_.autoAxis[axis]);
    // The opposite of the other fields: the bar count applies to the automatic X axis, while typed
    // X limits come with a grid spacing of their own.
    barCount_->setEnabled(doc_.autoAxis[0]);
}

void CMCFrame::UpdateCaseList()
{
    list_->setUpdatesEnabled(false);
    // Clearing and filling the list would otherwise signal a new current row, and OnCaseSelected
    // would move the analysis cursors.
    const QSignalBlocker quiet(list_);
    // Appended while the values grow; otherwise (values gathered again) the list is made anew.
    if (list_->count() >= doc_.count)
        list_->clear();
    // Values are counted from 1 and rows from 0, so row i - 1 holds value i.
    for (int i = list_->count() + 1; i <= doc_.count; ++i) {
        auto* item = new QListWidgetItem(hw::Q(doc_.FormatValue(0, doc_.Value(i))));
        // The branch travels with the row, since a value's place in the list need not be its
        // branch number.
        item->setData(Qt::UserRole, doc_.CaseOf(i));
        list_->addItem(item);
    }
    // The cases the "Report When" condition named are red, selected or not.
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        // Rows from earlier calls are looked at again too, so a case reported later also turns
        // red.
        const bool reported = IsBranchReported(analysis_, item->data(Qt::UserRole).toInt());
        item->setForeground(reported ? QColor(255, 0, 0) : list_->palette().color(QPalette::Text));
        item->setData(Qt::UserRole + 1, reported);
    }
    list_->setUpdatesEnabled(true);
}

void CMCFrame::ShowStatistics(const std::array<std::string, 4>& values, const std::string& percent,
                              const std::string& runs)
{
    for (size_t i = 0; i < 4; ++i)
        if (values_[i]->text() != hw::Q(values[i]))
            values_[i]->setText(hw::Q(values[i]));
    if (percent_->text() != hw::Q(percent))
        percent_->setText(hw::Q(percent));
    if (runs_->text() != hw::Q(runs))
        runs_->setText(hw::Q(runs));
    // The drawing settles the texts of the automatic axes.
    for (int axis = 0; axis < 2; ++axis)
        if (doc_.autoAxis[axis]) {
            showing_ = true;
            const std::string* texts[3] = {&doc_.gridText[axis], &doc_.lowText[axis], &doc_.highText[axis]};
            for (int field = 0; field < 3; ++field)
                if (AxisField(axis, field)->text() != hw::Q(*texts[field]))
                    AxisField(axis, field)->setText(hw::Q(*texts[field]));
            showing_ = false;
        }
    // A count the user is just typing is not overwritten by a repaint.
    if (barCount_->text() != hw::Q(doc_.barCountText) && !barCount_->hasFocus())
        barCount_->setText(hw::Q(doc_.barCountText));
}

void CMCFrame::OnCaseSelected()
{
    QListWidgetItem* item = list_->currentItem();
    // No current row, for instance after the selection was taken away: the cursors stay where they
    // are.
    if (!item)
        return;
    const int branch = item->data(Qt::UserRole).toInt();
    // The analysis window's cursors to the points where the expression found the case's value:
    // the left one on the first, the right one on the second, on the case's branch.
    const int value = list_->currentRow() + 1;
    const int plot = analysis_.cursorState.currentPlot;
    if (value <= doc_.count && plot >= 0 && static_cast<size_t>(plot) < analysis_.waveforms.plots.size()) {
        MoveCursorToX(analysis_, plot, doc_.firstCursor[static_cast<size_t>(value)], kLeftCursor, 0, branch);
        MoveCursorToX(analysis_, plot, doc_.secondCursor[static_cast<size_t>(value)], kRightCursor, 0, branch);
    }
    // The same case in every histogram of the analysis.
    for (CMCFrame* other : parentWidget() ? parentWidget()->findChildren<CMCFrame*>() : QList<CMCFrame*>())
        if (other != this && &other->Analysis() == &analysis_) {
            QListWidget* cases = other->CaseList();
            // Keeps the other frame from answering with its own OnCaseSelected, which would in
            // turn select in this one.
            const QSignalBlocker quiet(cases);
            // Taken away first, so a histogram without this case shows no selection instead of an
            // old one.
            cases->setCurrentRow(-1);
            for (int i = 0; i < cases->count(); ++i)
                if (cases->item(i)->data(Qt::UserRole).toInt() == branch)
                    cases->setCurrentRow(i);
        }
}

void CMCFrame::OnFieldDone(int axis, int field)
{
    if (showing_)
        return;
    const std::string typed = TrimmedCopy(AxisField(axis, field)->text().toStdString());
    // The order grid, low, high matches the field numbers 0 to 2.
    std::string* texts[3] = {&doc_.gridText[axis], &doc_.lowText[axis], &doc_.highText[axis]};
    if (*texts[field] == typed)
        return;
    // Range texts typed while the analysis has no plots are not kept.
    if (field > 0 && analysis_.waveforms.plots.empty())
        return;
    *texts[field] = typed;
    // Only the spacing is stored as a number here. The Y limits are evaluated from their texts at
    // the next drawing.
    if (field == 0)
        doc_.gridSpacing[axis] = EvalValue(typed.c_str(), nullptr);
    view_->update();
}

void CMCFrame::OnBarCountDone()
{
    if (showing_)
        return;
    const std::string typed = TrimmedCopy(barCount_->text().toStdString());
    if (typed == doc_.barCountText)
        return;
    doc_.barCountText = typed;
    // The typed value is cut to a whole number: "12.7" gives 12 bars, while the text stays as
    // typed.
    doc_.barCount = static_cast<int>(EvalValue(typed.c_str(), nullptr));
    view_->update();
}

void CMCFrame::OnAuto(int axis)
{
    if (analysis_.waveforms.plots.empty()) {
        // The click has already flipped the box, so it is set back to what the document says.
        AutoBox(axis)->setChecked(doc_.autoAxis[axis]);
        return;
    }
    doc_.autoAxis[axis] = AutoBox(axis)->isChecked();
    EnableAxisFields();
    // With Auto switched on, the next drawing works out new limits and ShowStatistics brings them
    // into the fields.
    view_->update();
}

bool CMCFrame::HandlesCommand(int id)
{
    return id == kCmdTrackerMouse || id == kCmdChangeFont;
}

bool CMCFrame::IsCommandEnabled(int id) const
{
    // The tracker can be switched at any time, but the font only while the view has a plot.
    return id == kCmdTrackerMouse || (id == kCmdChangeFont && view_->HasPlot());
}

bool CMCFrame::IsCommandChecked(int id) const
{
    return id == kCmdTrackerMouse && doc_.trackerMouse;
}

void CMCFrame::RunCommand(int id)
{
    if (id == kCmdTrackerMouse)
        view_->ToggleMouseTracker();
    else if (id == kCmdChangeFont)
        view_->OnChangeFont();
}

bool CMCFrame::OnProperties(int page)
{
    CMCGetSheet sheet(*this, page);
    // Blocks until the sheet closes. OnAddHistogram takes false as the wish to drop the new
    // histogram.
    return sheet.DoModal() == QDialog::Accepted;
}

int CMCFrame::OnStatistics(const std::function<void(const std::string&)>& open)
{
    std::string path;
    const int status = WriteMonteCarloStatistics(doc_, analysis_, path);
    // The path means something only after a successful write, and a caller may pass an empty
    // function to have the file written without opening it.
    if (status == kStatusOk && open)
        open(path);
    return status;
}

bool CMCFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The event still goes on to the end of the function and to the base class.
    if (watched == client_ && event->type() == QEvent::Resize)
        LayoutControls();
    if (event->type() == QEvent::KeyPress) {
        // Up and Down move through the three fields of a group, around.
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (size_t at = 0; at < fields_.size(); ++at)
            if (watched == fields_[at] && (key == Qt::Key_Up || key == Qt::Key_Down)) {
                const size_t group = at / 3 * 3;
                // Adding 2 instead of subtracting 1 keeps the remainder positive. Up from the Y
                // grid (3) gives 3 + (0 + 2) % 3 = 5, the Y high, and Down from 5 gives 3 + (2 +
                // 1) % 3 = 3.
                const size_t next = group + (at - group + (key == Qt::Key_Up ? 2 : 1)) % 3;
                fields_[next]->setFocus();
                fields_[next]->selectAll();
                // The key is used up here and does not reach the field.
                return true;
            }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void CMCFrame::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    LayoutControls();
}

void CMCFrame::LayoutControls()
{
    const QRect r = client_->rect();
    const QFontMetrics metrics(client_->font());
    const int h = metrics.height();
    const int b = h + 2;
    const int e = h + h / 2;
    auto place = [](QWidget* widget, const QRect& rect) {
        // A control already in place is left alone, as this runs from both the frame's and the
        // client's resize.
        if (widget->geometry() != rect)
            widget->setGeometry(rect);
    };
    // The case list at the right, the view left of it.
    const int height = std::max(0, r.height() - 7 * b);
    // Three margins and the 120 pixels of the list are taken off. A client 280 wide with b = 18
    // leaves 106, so the list is hidden and the view gets 280 - 36 = 244.
    int viewWidth = r.width() - 3 * b - 120;
    const bool listShown = viewWidth >= 120;
    list_->setVisible(listShown);
    if (listShown)
        place(list_, QRect(r.right() - b - 120, r.top() + b, 120, height));
    else
        viewWidth = r.width() - 2 * b;
    place(view_, QRect(r.left() + b, r.top() + b, std::max(0, viewWidth), height));
    // The statistics under it.
    const int bottom = r.bottom() + 1;
    // In a client lower than six rows the statistics start at its top instead of above it.
    const int block = r.height() < 6 * b ? r.top() : bottom - 6 * b;
    place(percent_, QRect(r.left() + b, block, 180, b));
    place(runs_, QRect(r.left() + b, block + b, 180, b));
    for (int i = 0; i < 4; ++i) {
        const int y = block + (2 + i) * b;
        place(labels_[static_cast<size_t>(i)], QRect(r.left() + b, y, 50, b));
        place(values_[static_cast<size_t>(i)], QRect(r.left() + b + 105, y, 100, b));
    }
    // The axis groups.
    const int gridWidth = metrics.horizontalAdvance("Grid Spacing");
    const int labelWidth = gridWidth < 81 ? 80 : gridWidth + 5;
    // The value column ends 205 pixels after the margin; ten more separate it from the first
    // group's fields.
    int start = r.left() + b + 215;
    for (int axis = 0; axis < 2; ++axis) {
        int right = start;
        for (int field = 0; field < 3; ++field) {
            // Rows are placed from the bottom up. With e = 21 the three fields start 80, 57 and 34
            // pixels above the lower edge.
            const int y = bottom - static_cast<int>((3.5 - field) * (e + 2));
            place(axisLabels_[static_cast<size_t>(axis * 3 + field)], QRect(start, y, labelWidth, e));
            place(AxisField(axis, field), QRect(start + labelWidth + 2, y - 2, 120, e));
        }
        const int autoLeft = start + labelWidth + 2 + 120 + b;
        const int autoWidth = metrics.horizontalAdvance("Auto") + 2 * b;
        place(AutoBox(axis), QRect(autoLeft, bottom - static_cast<int>(3.5 * (e + 2)), autoWidth, e));
        right = autoLeft + autoWidth;
        // The bar count belongs to X only. It stands under the Auto box, beside Range Low, and may
        // widen the group.
        if (axis == 0) {
            const int countWidth = metrics.horizontalAdvance("Bar Count") + 4;
            const int y = bottom - static_cast<int>(2.5 * (e + 2));
            place(barCountLabel_, QRect(autoLeft, y, countWidth, e));
            place(barCount_, QRect(autoLeft + countWidth, y - 2, 2 * e, e));
            right = std::max(right, autoLeft + countWidth + 2 * e);
        }
        // With e = 21 the box starts 90 pixels above the lower edge and is 85 high, so it ends 5
        // pixels above it.
        const QRect box(start - 4, bottom - (4 * e + 6), right - start + 8, 5 * e + 14 - static_cast<int>(1.5 * (e + 2)));
        place(groups_[static_cast<size_t>(axis)], box);
        start = box.right() + 1 + 8;
    }
}

// ---- CHistogramWindows ----

CHistogramWindows::~CHistogramWindows()
{
    // Each deleted frame takes itself out of frames_ through its callback, which is what ends the
    // loop. keeping_ is null here, so a histogram whose window is still open leaves its circuit
    // too.
    while (!frames_.empty())
        delete frames_.back();
}

namespace {

// Keeps where a histogram's window stands in the histogram (the circuit file saves it).
class CHistogramPlaceKeeper : public QObject {
public:
    // The window is the parent, so the keeper is deleted with it and nobody has to hold a pointer
    // to it.
    CHistogramPlaceKeeper(CMCDoc& doc, QWidget& window) : QObject(&window), doc_(doc) { window.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched->isWidgetType())
            if (const auto* window = static_cast<QWidget*>(watched); window->isVisible())
                doc_.placement = PlacementOfWindow(*window);
        // The events are only observed; the window still handles them.
        return false;
    }

private:
    CMCDoc& doc_;
};

// Takes the histogram out of its circuit's list, which owns it.
void DropFromCircuit(const CMCDoc& doc)
{
    // Erasing the entry destroys the document, so doc must not be used after this call. Without a
    // circuit, or with a kind outside its lists, nothing happens.
    if (CCTDoc* circuit = doc.circuitDocument;
        circuit && doc.analysisKind >= 0 && doc.analysisKind < CCTDoc::kAnalysisKinds)
        std::erase_if(circuit->histograms[static_cast<size_t>(doc.analysisKind)],
                      [&doc](const std::unique_ptr<CMCDoc>& held) { return held.get() == &doc; });
}

} // namespace

CMCFrame* CHistogramWindows::Open(CMCDoc& doc, CG2DDoc& analysis, QMdiArea& area)
{
    // The callback runs from the frame's destructor. It takes the frame out of the list first,
    // then destroys the document unless CloseKeeping named this frame.
    auto* frame = new CMCFrame(doc, analysis, [this](CMCFrame* gone) {
        frames_.erase(std::remove(frames_.begin(), frames_.end(), gone), frames_.end());
        // The histogram goes with its window.
        if (gone != keeping_)
            DropFromCircuit(gone->Document());
    });
    frames_.push_back(frame);
    doc.shown = true;
    area.addSubWindow(frame);
    // Where the circuit file says it stood, else where the area puts it.
    if (!PlaceChildWindow(*frame, doc.placement))
        frame->show();
    // Made after the window has been placed, so the placing itself is not recorded as a move by
    // the user.
    new CHistogramPlaceKeeper(doc, *frame);
    return frame;
}

CMCFrame* CHistogramWindows::OnAddHistogram(CG2DDoc& analysis, QMdiArea& area)
{
    CCTDoc* circuit = analysis.circuitDocument;
    const int kind = analysis.analysisKind;
    if (!circuit || kind < 0 || kind >= CCTDoc::kAnalysisKinds)
        return nullptr;
    auto made = std::make_unique<CMCDoc>();
    // The reference stays good when the pointer is moved into the circuit's list, as the object
    // itself does not move.
    CMCDoc& doc = *made;
    doc.analysisKind = kind;
    doc.circuitDocument = circuit;
    doc.parent = &analysis;
    // The highest value of the current plot's curve in each case.
    const std::vector<CPlot>& plots = analysis.waveforms.plots;
    const int current = analysis.cursorState.currentPlot;
    // The current plot is used if its index is valid, otherwise the first one. Without plots the
    // expression stays empty.
    const std::string curve = current >= 0 && static_cast<size_t>(current) < plots.size()
                                  ? plots[static_cast<size_t>(current)].yExpression
                                  : (plots.empty() ? std::string() : plots.front().yExpression);
    // A curve V(OUT) gives High_Y(V(OUT),1).
    doc.expression = curve.empty() ? std::string() : "High_Y(" + TrimmedCopy(curve) + ",1)";
    auto& list = circuit->histograms[static_cast<size_t>(kind)];
    // The circuit must own the document before the frame opens, since closing the frame looks for
    // it in this list.
    list.push_back(std::move(made));
    CMCFrame* frame = Open(doc, analysis, area);
    frame->Gather();
    if (!frame->OnProperties(0)) {
        // Cancel undoes the whole addition: the frame's callback also drops the new document from
        // the circuit.
        delete frame;
        return nullptr;
    }
    return frame;
}

void CHistogramWindows::CloseAll(const CG2DDoc& analysis)
{
    // Works on a copy, because each closing frame erases itself from frames_.
    const std::vector<CMCFrame*> frames = frames_;
    for (CMCFrame* frame : frames)
        if (&frame->Analysis() == &analysis)
            CloseKeeping(frame);
}

void CHistogramWindows::CloseKeeping(CMCFrame* frame)
{
    // Set just for the delete, so that the callback leaves this frame's document in the circuit.
    // The document's shown flag is not changed, and OpenShown can bring the window back.
    keeping_ = frame;
    delete frame;
    keeping_ = nullptr;
}

std::vector<CMCDoc*> CHistogramWindows::ListOf(const CG2DDoc& analysis)
{
    std::vector<CMCDoc*> list;
    const CCTDoc* circuit = analysis.circuitDocument;
    const int kind = analysis.analysisKind;
    if (!circuit || kind < 0 || kind >= CCTDoc::kAnalysisKinds)
        return list;
    // The pointers are only lent, as the circuit goes on owning the documents. Worst-case entries
    // are left out.
    for (const std::unique_ptr<CMCDoc>& doc : circuit->histograms[static_cast<size_t>(kind)])
        if (!doc->worstCase)
            list.push_back(doc.get());
    return list;
}

CMCFrame* CHistogramWindows::FrameOf(const CMCDoc& doc) const
{
    // Compares addresses, so it finds the frame of this very document and not of an equal one.
    for (CMCFrame* frame : frames_)
        if (&frame->Document() == &doc)
            return frame;
    return nullptr;
}

void CHistogramWindows::OpenShown(CG2DDoc& analysis, QMdiArea& area)
{
    for (CMCDoc* doc : ListOf(analysis))
        if (doc->shown && !FrameOf(*doc))
            Open(*doc, analysis, area)->Gather();
}

CMCFrame* CHistogramWindows::Show(CMCDoc& doc, CG2DDoc& analysis, QMdiArea& area)
{
    CMCFrame* frame = FrameOf(doc);
    if (!frame) {
        frame = Open(doc, analysis, area);
        // Only a new frame has to gather; an existing one is kept up to date by the analysis.
        frame->Gather();
    }
    area.setActiveSubWindow(frame);
    return frame;
}

void CHistogramWindows::Hide(CMCDoc& doc)
{
    if (CMCFrame* frame = FrameOf(doc)) {
        CloseKeeping(frame);
        // The document outlives the frame here, and the cleared flag keeps OpenShown from opening
        // it again.
        doc.shown = false;
    }
}

void CHistogramWindows::Delete(CMCDoc& doc)
{
    // On either path the circuit lets go of the document, so the caller must not use doc
    // afterwards.
    if (CMCFrame* frame = FrameOf(doc))
        delete frame;   // the histogram goes with it
    else
        DropFromCircuit(doc);
}
