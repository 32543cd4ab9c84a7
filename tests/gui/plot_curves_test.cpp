// The curves of analysis plots painted into an image through the drawing context: lines over the
// plot's transform, "Popsicle", "Data Only" and "Arrow" curves, markers, logic waveforms, bus
// values, tokens, branch colours, and the drawing of the newest points of a run.
#include "curve_document.h"
#include "gui/draw_context.h"
#include "gui/plot_curves.h"
#include "expr/rpn_header.h"
#include "plots/curve_style.h"
#include "plots/g2d_doc.h"
#include "platform/font_spec.h"
#include "results/curve_lookup.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace plot_curves_test {

constexpr uint32_t kCurveRed = 0x0000FF;   // colour values keep red in the low byte
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// The document of the tests, its curves in red.
struct CurveDocument : CCurveTestDocument {
    explicit CurveDocument(int plotCount, int branches = 1) : CCurveTestDocument(plotCount, branches, kCurveRed) {}
};

QImage Paint(const std::function<void(CDrawContext&)>& draw, int width = 240, int height = 240)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    CDrawContext dc(&painter);
    draw(dc);
    painter.end();
    return image;
}

bool Is(const QImage& image, int x, int y, QRgb color)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && image.pixel(x, y) == color;
}

// The colour lies within one pixel of (x, y).
bool Near(const QImage& image, int x, int y, QRgb color)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Is(image, x + dx, y + dy, color))
                return true;
    return false;
}

int CountColor(const QImage& image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color;
    return count;
}

QImage PlotAll(CurveDocument& curves, const CCurveDrawOptions& options = CCurveDrawOptions(),
               CCurveTokens* tokens = nullptr)
{
    return Paint([&](CDrawContext& dc) {
        CCurvePainter painter(dc, 0, options);
        PlotDataPoints(curves.doc, nullptr, painter, CCurveSelection(), tokens);
    });
}

// ---- analog curves ----

TEST(PlotCurves, ALineFollowsThePlotTransformAndStaysInsideThePlotArea)
{
    // X 0 .. 10 over pixels 20 .. 220 (20 per unit), Y 0 .. 10 over 220 .. 20.
    CurveDocument curves(1);
    curves.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    std::vector<std::array<double, 2>> points;
    for (int i = 0; i <= 24; ++i)
        points.push_back({i * 0.5, i * 0.5});   // y = x, running out of the top at x = 10
    curves.AddBranch(points);
    const QImage image = PlotAll(curves);
    for (double x = 0.0; x <= 10.0; x += 0.25) {
        const int px = static_cast<int>(20 + 20 * x + 0.5);
        const int py = static_cast<int>(220 - 20 * x + 0.5);
        EXPECT_TRUE(Near(image, px, py, kRed)) << x;
        EXPECT_EQ(curves.Plot(0).ValueToPixel(0, kPlotX, x), px);
    }
    // Nothing off the line, nothing outside the plot area (the points beyond x = 10 lie above it).
    EXPECT_FALSE(Near(image, 120, 200, kRed));
    EXPECT_FALSE(Near(image, 60, 60, kRed));
    for (int x = 0; x < 240; ++x)
        for (int y = 0; y < 19; ++y)
            ASSERT_FALSE(Is(image, x, y, kRed)) << x << " " << y;
}

TEST(PlotCurves, DataOnlyShowsMarkersWithoutLinesAlsoWithDataPointsOff)
{
    CurveDocument curves(1);
    curves.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    curves.Plot(0).style.curveStyle = kCurveDataOnly;
    curves.AddBranch({{2, 2}, {8, 8}});   // pixels (60, 180) and (180, 60)
    const QImage image = PlotAll(curves);
    EXPECT_TRUE(Is(image, 61, 181, kRed));   // inside the filled square of the first point
    EXPECT_TRUE(Is(image, 181, 61, kRed));
    EXPECT_FALSE(Near(image, 120, 120, kRed));   // no line between them
    // A "Normal" curve with Data Points on draws both.
    curves.Plot(0).style.curveStyle = kCurveNormal;
    CCurveDrawOptions options;
    options.dataPoints = true;
    const QImage both = PlotAll(curves, options);
    EXPECT_TRUE(Near(both, 120, 120, kRed));
    EXPECT_TRUE(Is(both, 63, 183, kRed));   // the marker reaches past the line's pixels
    const QImage plain = PlotAll(curves);
    EXPECT_FALSE(Is(plain, 63, 183, kRed));
}

TEST(PlotCurves, MarkerShapesAndTheirPlaceAgainstThePlotArea)
{
    CurveDocument curves(1);
    curves.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    CPlot& plot = curves.Plot(0);
    CCurveDrawOptions options;
    // Screen markers: half size 2 (line width 1), box from x - 2 to x + 2 + 2.
    const struct {
        int shape;
        bool centreFilled;
    } shapes[] = {{kMarkerOpenCircle, false}, {kMarkerFilledCircle, true}, {kMarkerOpenSquare, false},
                  {kMarkerFilledSquare, true}};
    for (const auto& s : shapes) {
        plot.style.pointStyle = s.shape;
        int drawn = 0;
        const QImage image = Paint([&](CDrawContext& dc) {
            CCurvePainter painter(dc, 0, options);
            drawn = painter.DrawDataMarker(plot, 100, 100, 0);
        });
        EXPECT_EQ(drawn, 1);
        EXPECT_EQ(Is(image, 101, 101, kRed), s.centreFilled) << s.shape;
        EXPECT_TRUE(Near(image, 98, 101, kRed)) << s.shape;
        EXPECT_FALSE(Near(image, 94, 101, kRed)) << s.shape;
    }
    // Just outside the area (within half size + 2) the marker is drawn, cut by the plot's clip;
    // farther out it is not drawn at all.
    plot.style.pointStyle = kMarkerFilledSquare;
    int near = 0;
    int far = 0;
    const QImage image = Paint([&](CDrawContext& dc) {
        CCurvePainter painter(dc, 0, options);
        CBranchDrawing drawing(painter, plot, 0);
        near = painter.DrawDataMarker(plot, 221, 100, 0);
        far = painter.DrawDataMarker(plot, 225, 150, 0);
    });
    EXPECT_EQ(near, 1);
    EXPECT_EQ(far, 0);
    EXPECT_TRUE(Is(image, 219, 101, kRed));
    EXPECT_FALSE(Is(image, 222, 101, kRed));
    EXPECT_EQ(CountColor(image.copy(221, 0, 19, 240), kRed), 0);
}

TEST(PlotCurves, PopsicleStemsReachTheZeroLine)
{
    // Y -10 .. 10 over 220 .. 20: Y = 0 is row 120.
    CurveDocument curves(1);
    curves.Place(0, 0, 10, -10, 10, WinRect{20, 20, 220, 220});
    CPlot& plot = curves.Plot(0);
    plot.style.curveStyle = kCurvePopsicle;
    curves.AddBranch({{2, 6}, {5, -4}});   // (60, 60) and (120, 160)
    CCurveDrawOptions options;
    const QImage image = PlotAll(curves, options);
    EXPECT_TRUE(Is(image, 60, 90, kRed));
    EXPECT_TRUE(Is(image, 60, 119, kRed));
    EXPECT_FALSE(Is(image, 60, 121, kRed));
    EXPECT_TRUE(Is(image, 120, 121, kRed));
    EXPECT_TRUE(Is(image, 120, 140, kRed));
    EXPECT_FALSE(Is(image, 120, 119, kRed));
    EXPECT_FALSE(Near(image, 90, 110, kRed));   // no line between the points
    EXPECT_TRUE(Is(image, 61, 61, kRed));       // the marker of each point
    // A point on Y = 0 gets a stem of one pixel; a point too far left gets none.
    int onBase = 0;
    int outside = 0;
    const QImage stem = Paint([&](CDrawContext& dc) {
        CCurvePainter painter(dc, 0, options);
        CBranchDrawing drawing(painter, plot, 0);
        EXPECT_EQ(painter.StemBase(plot), 120);
        onBase = painter.DrawPopsicleStem(plot, 100, 120);
        outside = painter.DrawPopsicleStem(plot, 20 - 2 - 5, 60);
    });
    EXPECT_EQ(onBase, 1);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(Is(stem, 100, 119, kRed));
    EXPECT_EQ(CountColor(stem, kRed), 1);
    // In a Fourier window they stand on its Y minimum.
    CCurveDrawOptions fourier;
    fourier.fourierView = true;
    fourier.fourierYMinimum = -5;
    Paint([&](CDrawContext& dc) {
        CCurvePainter painter(dc, 0, fourier);
        EXPECT_EQ(painter.StemBase(plot), 170);
    });
    // On a logarithmic Y axis stems stand on the plot bottom.
    plot.linearY = false;
    Paint([&](CDrawContext& dc) {
        CCurvePainter painter(dc, 0, options);
        EXPECT_EQ(painter.StemBase(plot), 220);
    });
}

TEST(PlotCurves, ArrowsSitOnTheirStemsPointingAwayFromTheBase)
{
    CurveDocument curves(1);
    curves.Place(0, 0, 10, -10, 10, WinRect{20, 20, 220, 220});
    CPlot& plot = curves.Plot(0);
    plot.style.curveStyle = kCurveArrow;
    CCurveDrawOptions options;
    const QImage image = Paint([&](CDrawContext& dc) {
        CCurvePainter painter(dc, 0, options);
        CBranchDrawing drawing(painter, plot, 0);
        painter.DrawCurveSegment(plot, 60, 60, 60, 60, true, true, 0);     // above the base
        painter.DrawCurveSegment(plot, 160, 170, 160, 170, true, true, 0); // below it
        painter.DrawCurveSegment(plot, 200, 120, 200, 120, true, true, 0); // on it
    });
    // The head (6 pixels, as wide) widens the stem just below the point above the base...
    EXPECT_TRUE(Is(image, 60, 90, kRed));
    EXPECT_TRUE(Near(image, 58, 65, kRed));
    EXPECT_TRUE(Near(image, 62, 65, kRed));
    EXPECT_FALSE(Near(image, 57, 90, kRed));
    // ... and just above the point below it; no markers on arrows.
    EXPECT_TRUE(Near(image, 158, 165, kRed));
    EXPECT_TRUE(Near(image, 162, 165, kRed));
    EXPECT_FALSE(Near(image, 163, 172, kRed));
    // A point on the base: the one-pixel stem alone.
    EXPECT_TRUE(Is(image, 200, 119, kRed));
    EXPECT_FALSE(Near(image, 203, 117, kRed));
}

TEST(PlotCurves, BranchesTakeTheirPaletteColoursWhenThePlotColoursByBranch)
{
    CurveDocument curves(1, 2);
    curves.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    curves.AddBranch({{0, 2}, {10, 2}});   // row 180
    curves.AddBranch({{0, 8}, {10, 8}});   // row 60
    ASSERT_EQ(PlotBranchCount(curves.Plot(0)), 2);
    CCurveDrawOptions options;
    options.rainbow = true;
    options.rainbowColors = {0x00FF00, 0xFF0000};   // green, blue
    const QImage same = PlotAll(curves, options);
    EXPECT_TRUE(Is(same, 100, 180, kRed));
    EXPECT_TRUE(Is(same, 100, 60, kRed));
    curves.Plot(0).style.rainbow = 1;
    const QImage rainbow = PlotAll(curves, options);
    EXPECT_TRUE(Is(rainbow, 100, 180, qRgb(0, 255, 0)));
    EXPECT_TRUE(Is(rainbow, 100, 60, qRgb(0, 0, 255)));
    // One branch alone.
    const QImage second = Paint([&](CDrawContext& dc) {
        CCurvePainter painter(dc, 0, options);
        CCurveSelection selection;
        selection.branch = 1;
        PlotDataPoints(curves.doc, nullptr, painter, selection, nullptr);
    });
    EXPECT_FALSE(Near(second, 100, 180, qRgb(0, 255, 0)));
    EXPECT_TRUE(Is(second, 100, 60, qRgb(0, 0, 255)));
}

TEST(PlotCurves, TheBranchesThatCarryTheCursorsTakeTheCursorColours)
{
    CurveDocument curves(1, 3);
    curves.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    for (const double y : {2.0, 5.0, 8.0})   // rows 180, 120, 60
        curves.AddBranch({{0, y}, {10, y}});
    CCurveDrawOptions options;
    options.leftCursorBranch = 2;
    options.rightCursorBranch = 0;
    options.leftCursorColor = 0x00FF00;
    options.rightCursorColor = 0xFF0000;
    const QImage image = PlotAll(curves, options);
    EXPECT_TRUE(Is(image, 100, 180, qRgb(0, 0, 255)));
    EXPECT_TRUE(Is(image, 100, 120, kRed));
    EXPECT_TRUE(Is(image, 100, 60, qRgb(0, 255, 0)));
}

TEST(PlotCurves, PenStylesAndPrintedMarkers)
{
    CurveDocument curves(1);
    curves.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    CPlot& plot = curves.Plot(0);
    curves.AddBranch({{0, 6}, {10, 6}});   // row 100
    plot.style.pattern = 1;   // dashes of 3 pixels, gaps of 1
    const QImage dashed = PlotAll(curves);
    int lit = 0;
    for (int x = 40; x < 200; ++x)
        lit += Is(dashed, x, 100, kRed);
    EXPECT_EQ(lit, 120);
    plot.style.pattern = 0;
    plot.style.lineWidth = 3;
    const QImage wide = PlotAll(curves);
    EXPECT_TRUE(Is(wide, 100, 99, kRed));
    EXPECT_TRUE(Is(wide, 100, 101, kRed));
    EXPECT_FALSE(Is(wide, 100, 103, kRed));

    // On a printed page the marker's half size is (line width / 2 + 3) page dots per screen pixel.
    plot.style.lineWidth = 1;
    QImage page(240, 240, QImage::Format_RGB32);
    page.fill(kWhite);
    const int screen = ScreenPixelsPerInchX();
    page.setDotsPerMeterX(static_cast<int>(std::lround(2 * screen / 0.0254)));
    page.setDotsPerMeterY(static_cast<int>(std::lround(2 * ScreenPixelsPerInchY() / 0.0254)));
    {
        QPainter painter(&page);
        CDrawContext dc(&painter);
        dc.technology = kTechPrinter;
        CCurveDrawOptions options;
        CCurvePainter curvePainter(dc, 0, options);
        ASSERT_EQ(page.logicalDpiX(), 2 * screen);
        EXPECT_EQ(curvePainter.DrawDataMarker(plot, 100, 100, 0), 1);
    }
    // Half size (0 + 3) x 2 = 6 dots, outlined with the pen scaled to the page (2 dots).
    EXPECT_TRUE(Is(page, 94, 100, kRed));
    EXPECT_TRUE(Is(page, 100, 94, kRed));
    EXPECT_TRUE(Is(page, 100, 100, kRed));
    EXPECT_FALSE(Is(page, 91, 100, kRed));
    EXPECT_FALSE(Near(page, 110, 100, kRed));
}

TEST(PlotCurves, ARecordedPictureLeavesOutTheShapesOutsideThePlot)
{
    CurveDocument curves(1);
    curves.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    CPlot& plot = curves.Plot(0);
    plot.style.pointStyle = kMarkerFilledCircle;
    const auto record = [&](int x) {
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&output);
        svg.setSize(QSize(240, 240));
        QPainter painter(&svg);
        CDrawContext dc(&painter);
        EXPECT_TRUE(dc.CannotClip());
        CCurveDrawOptions options;
        CCurvePainter curvePainter(dc, 0, options);
        {
            CBranchDrawing drawing(curvePainter, plot, 0);
            EXPECT_EQ(curvePainter.DrawDataMarker(plot, x, 100, 0), 1);
        }
        painter.end();
        return QString::fromUtf8(output.data()).count(QStringLiteral("<ellipse")) +
               QString::fromUtf8(output.data()).count(QStringLiteral("<circle"));
    };
    EXPECT_EQ(record(100), 1);
    EXPECT_EQ(record(223), 0);   // within the marker's reach of the area, but wholly outside it
}

TEST(PlotCurves, OnlyTheSelectedShownPlotsWithPointsAndAnAreaAreDrawn)
{
    // Three plots on rows 180, 120 and 60 of one area.
    CurveDocument curves(3);
    for (int i = 0; i < 3; ++i)
        curves.Place(i, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    CPlottedData& data = curves.doc.waveforms;
    data.BeginBranch(nullptr);
    for (int i = 0; i < 3; ++i)
        for (const double x : {0.0, 10.0}) {
            const double point[2] = {x, 2.0 + 3.0 * i};
            ASSERT_EQ(data.AddPoint(nullptr, i, point, 2), 0);
        }
    data.EndBranch(nullptr, CBranchContext());
    curves.Plot(1).plotGroup = 2;
    curves.Plot(2).page = 1;
    const auto drawnRows = [&](const CCurveSelection& selection) {
        const QImage image = Paint([&](CDrawContext& dc) {
            CCurveDrawOptions options;
            CCurvePainter painter(dc, 0, options);
            PlotDataPoints(curves.doc, nullptr, painter, selection, nullptr);
        });
        return std::array<bool, 3>{Is(image, 100, 180, kRed), Is(image, 100, 120, kRed), Is(image, 100, 60, kRed)};
    };
    using Rows = std::array<bool, 3>;
    EXPECT_EQ(drawnRows(CCurveSelection()), (Rows{true, true, true}));
    CCurveSelection one;
    one.plot = 1;
    EXPECT_EQ(drawnRows(one), (Rows{false, true, false}));
    CCurveSelection group;
    group.group = 2;
    EXPECT_EQ(drawnRows(group), (Rows{false, true, false}));
    CCurveSelection page;
    page.page = 0;
    EXPECT_EQ(drawnRows(page), (Rows{true, true, false}));
    curves.Plot(0).hidden = true;
    curves.Plot(1).plotArea[0] = WinRect{20, 20, 20, 220};   // empty in this pane
    curves.Plot(2).lastPoint = -1;                            // no points
    EXPECT_EQ(drawnRows(CCurveSelection()), (Rows{false, false, false}));
}

TEST(PlotCurves, TheNewestPointsOfARunDrawWhatTheWholeCurveDraws)
{
    CurveDocument curves(1);
    curves.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    std::vector<std::array<double, 2>> points;
    for (int i = 0; i <= 10; ++i)
        points.push_back({static_cast<double>(i), static_cast<double>((i * i) % 7)});
    curves.AddBranch(points);
    const QImage whole = PlotAll(curves);
    const QImage stepwise = Paint([&](CDrawContext& dc) {
        CCurveDrawOptions options;
        CCurvePainter painter(dc, 0, options);
        CDocumentValues values(curves.doc, nullptr);
        CBranchDrawing drawing(painter, curves.Plot(0), 0);
        for (int point = 0; point <= 10; ++point)
            DrawCurvePoints(values, painter, curves.doc.waveforms.plots, 0, 0, point, point, nullptr);
    });
    EXPECT_GT(CountColor(whole, kRed), 200);
    EXPECT_EQ(whole, stepwise);
}

TEST(PlotCurves, ASinglePointBranchIsOnePixelAndLogAxesLeaveOutZerosAndBreakAtNegatives)
{
    CurveDocument single(1);
    single.Place(0, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
    single.AddBranch({{5, 5}});
    const QImage dot = PlotAll(single);
    EXPECT_TRUE(Is(dot, 120, 120, kRed));
    EXPECT_EQ(CountColor(dot, kRed), 1);

    // Y 1 .. 100 logarithmic over 220 .. 20: a decade is 100 pixels.
    CurveDocument log(1);
    log.Plot(0).linearY = false;
    log.Place(0, 0, 10, 1, 100, WinRect{20, 20, 220, 220});
    log.AddBranch({{0, 10}, {2, 10}, {3, 0}, {4, 10}, {5, -1}, {6, 100}, {8, 100}});
    const QImage image = PlotAll(log);
    EXPECT_TRUE(Is(image, 50, 120, kRed));    // 0 .. 2 at Y = 10
    EXPECT_TRUE(Is(image, 80, 120, kRed));    // the zero point is left out: 2 .. 4 stays at Y = 10
    EXPECT_FALSE(Near(image, 110, 100, kRed));  // no line to or from the negative point
    EXPECT_FALSE(Near(image, 120, 70, kRed));
    EXPECT_TRUE(Is(image, 180, 20, kRed));    // 6 .. 8 at Y = 100
}

// ---- logic waveforms ----

// A digital plot alone in its graph: Y 0 .. 20 over a plot 400 high gives the top lane, level 0 on
// row 49 and level 1 on row 29.
class LogicPlot : public ::testing::Test {
protected:
    LogicPlot() : curves(1)
    {
        curves.Plot(0).digital = true;
        curves.Place(0, 0, 10, 0, 20, WinRect{10, 10, 210, 410});
    }
    CPlot& Plot() { return curves.Plot(0); }
    QImage Segment(int x1, int state1, int x2, int state2, bool dataPoints = false)
    {
        return Paint([&](CDrawContext& dc) {
            CCurveDrawOptions options;
            options.dataPoints = dataPoints;
            CCurvePainter painter(dc, 0, options);
            CBranchDrawing drawing(painter, Plot(), 0);
            painter.DrawCurveSegment(Plot(), x1, state1, x2, state2, true, true, 0);
        }, 240, 420);
    }
    static int Code(int state) { return static_cast<int>(DigitalValue(state)); }

    CurveDocument curves;
};

TEST_F(LogicPlot, TheLevelsLieOnTheLaneRows)
{
    ASSERT_EQ(Plot().levelRow0[0], 49);
    ASSERT_EQ(Plot().levelRow1[0], 29);
    EXPECT_EQ(Plot().bandBottom[0], 49);   // the digital band runs between the two rows
    EXPECT_EQ(Plot().bandTop[0], 29);
    // 0 from t = 0, 1 from t = 2, 0 from t = 5, up to t = 10 (X pixels 10 + 20 t).
    curves.AddBranch({{0, DigitalValue(kState0)}, {2, DigitalValue(kState1)}, {5, DigitalValue(kState0)},
                      {10, DigitalValue(kState0)}});
    const QImage image = PlotAll(curves);
    EXPECT_TRUE(Is(image, 30, 49, kRed));
    EXPECT_FALSE(Is(image, 30, 29, kRed));
    EXPECT_TRUE(Is(image, 50, 39, kRed));    // the rising edge at t = 2
    EXPECT_TRUE(Is(image, 80, 29, kRed));
    EXPECT_FALSE(Is(image, 80, 49, kRed));
    EXPECT_TRUE(Is(image, 110, 39, kRed));   // the falling edge at t = 5
    EXPECT_TRUE(Is(image, 160, 49, kRed));
    EXPECT_FALSE(Is(image, 160, 29, kRed));
}

TEST_F(LogicPlot, EdgesAndMarkerRowsFollowTheNextState)
{
    const int mid = 39;
    const struct {
        int state, next;
        bool edge;       // a vertical line at x2 between the rows
        int markerRow;   // -1: no marker
    } cases[] = {
        {kState0, kState1, true, 29},  {kState0, kState0, false, 49}, {kState0, kStateX, false, 49},
        {kState1, kState0, true, 49},  {kState1, kStateX, false, 29}, {kState1, kState1, false, 29},
        {kStateRise, kState1, false, 29}, {kStateFall, kState0, false, 49},   // sloped ends
        {kStateX, kState1, true, 29},  {kStateX, kState0, true, 49},  {kStateZ, kState0, true, 49},
        {kStateUnknown, kState1, false, -1}, {kStateEighth, kState0, false, -1},
    };
    for (const auto& c : cases) {
        const QImage image = Segment(60, Code(c.state), 100, Code(c.next), true);
        SCOPED_TRACE(::testing::Message() << c.state << " -> " << c.next);
        EXPECT_EQ(Near(image, 100, mid, kRed), c.edge);
        if (c.markerRow < 0) {
            EXPECT_EQ(CountColor(image, kRed), 0);
            continue;
        }
        // The filled square of the marker: 2 pixels beyond the point's right.
        const int other = c.markerRow == 29 ? 49 : 29;
        EXPECT_TRUE(Is(image, 102, c.markerRow, kRed));
        EXPECT_FALSE(Is(image, 102, other, kRed));
    }
}

TEST_F(LogicPlot, RisingAndFallingBandsSlopeOverTheLaneOrLessWhenNarrow)
{
    // Lane 20: a wide band slopes over 18 pixels; one 10 wide over 9; one 1 wide not at all.
    const QImage wide = Segment(60, Code(kStateRise), 100, Code(kState1));
    EXPECT_TRUE(Near(wide, 60, 48, kRed));
    EXPECT_TRUE(Near(wide, 78, 30, kRed));
    EXPECT_FALSE(Near(wide, 70, 30, kRed));
    EXPECT_TRUE(Is(wide, 90, 30, kRed));
    EXPECT_TRUE(Near(wide, 82, 48, kRed));

    const QImage narrow = Segment(60, Code(kStateRise), 70, Code(kState1));
    EXPECT_TRUE(Near(narrow, 69, 30, kRed));
    EXPECT_FALSE(Near(narrow, 65, 30, kRed));
    EXPECT_TRUE(Near(narrow, 61, 48, kRed));

    const QImage one = Segment(60, Code(kStateRise), 61, Code(kState1));
    EXPECT_TRUE(Is(one, 60, 39, kRed));
    EXPECT_TRUE(Is(one, 61, 39, kRed));
    EXPECT_FALSE(Near(one, 63, 39, kRed));

    const QImage fall = Segment(60, Code(kStateFall), 100, Code(kState0));
    EXPECT_TRUE(Near(fall, 60, 30, kRed));
    EXPECT_TRUE(Near(fall, 82, 30, kRed));
    EXPECT_TRUE(Near(fall, 78, 48, kRed));
    EXPECT_FALSE(Near(fall, 70, 48, kRed));
}

TEST_F(LogicPlot, UndrivenStatesCrossTheirBoxAndStatesWithoutStrengthAreDrawnSo)
{
    const QImage x = Segment(60, Code(kStateX), 100, Code(kStateX));
    const QImage z = Segment(60, Code(kStateZ), 100, Code(kStateX));
    const QImage bare = Segment(60, kState1, 100, kState1);   // no strength bits
    EXPECT_TRUE(Is(x, 80, 30, kRed));
    EXPECT_TRUE(Near(x, 80, 48, kRed));
    EXPECT_FALSE(Near(x, 80, 39, kRed));
    EXPECT_TRUE(Is(z, 80, 39, kRed));   // the middle row 30 + (48 - 30) / 2
    EXPECT_EQ(z, bare);
}

TEST_F(LogicPlot, ABusHexagonClosesAlsoWhenNarrowerThanTwiceItsBand)
{
    CPlot& plot = Plot();
    plot.yBus = true;
    // The band runs from row 30 to row 48: 18 high, its middle row 39.
    int middle = 0;
    int quiet = 0;
    const QImage image = Paint([&](CDrawContext& dc) {
        CCurveDrawOptions options;
        CCurvePainter painter(dc, 0, options);
        CBranchDrawing drawing(painter, plot, 0);
        middle = painter.DrawBusValue(plot, 100, 5, 120, true);   // 20 wide: slants of 9
        quiet = painter.DrawBusValue(plot, 150, 5, 190, false);
    }, 240, 420);
    EXPECT_EQ(middle, 39);
    EXPECT_EQ(quiet, 39);
    EXPECT_TRUE(Is(image, 100, 39, kRed));
    EXPECT_TRUE(Is(image, 120, 39, kRed));
    EXPECT_TRUE(Near(image, 110, 30, kRed));
    EXPECT_TRUE(Near(image, 110, 48, kRed));
    EXPECT_TRUE(Near(image, 104, 35, kRed));
    EXPECT_TRUE(Near(image, 115, 43, kRed));
    EXPECT_EQ(CountColor(image.copy(140, 0, 100, 420), kRed), 0);
    // Walked from the store, a bus plot draws a hexagon per value.
    curves.AddBranch({{0, 3}, {4, 12}, {10, 12}});
    const QImage walked = PlotAll(curves);
    EXPECT_TRUE(Is(walked, 10, 39, kRed));
    EXPECT_TRUE(Is(walked, 90, 39, kRed));
    EXPECT_TRUE(Near(walked, 50, 30, kRed));
}

// ---- tokens ----

// The plots of one group over the same area, in member order.
void PlaceGroup(CurveDocument& curves, int count)
{
    for (int i = 0; i < count; ++i) {
        curves.Place(i, 0, 10, 0, 10, WinRect{20, 20, 220, 220});
        curves.Plot(i).groupPosition = i;
    }
}

TEST(PlotCurveTokens, TheTenthPlotOfAGroupDrawsTheTokenOfTheSecondAndTheFirstNone)
{
    CurveDocument curves(10);
    PlaceGroup(curves, 10);
    const auto token = [&](int index) {
        return Paint([&](CDrawContext& dc) {
            CCurveDrawOptions options;
            CCurvePainter painter(dc, 0, options);
            CCurveTokens tokens;
            painter.DrawPointMarker(tokens, curves.doc.waveforms.plots, index, QPoint(100, 100), kTokenAlways, 0);
        });
    };
    const QImage first = token(0);
    const QImage second = token(1);
    EXPECT_EQ(CountColor(first, kRed), 0);
    EXPECT_GT(CountColor(second, kRed), 0);
    EXPECT_EQ(token(9), second);
    // The shapes of members 1 to 8 all differ; member 8 draws nothing.
    std::vector<QImage> shapes;
    for (int i = 1; i <= 7; ++i)
        shapes.push_back(token(i));
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b)
            EXPECT_NE(shapes[a], shapes[b]) << a + 1 << " " << b + 1;
    EXPECT_EQ(CountColor(token(8), kRed) + CountColor(token(8), qRgb(0, 0, 0)), 0);
    // The open square of the third member is filled with the plot background in the plot and with
    // the window colour beside a label.
    CCurveDrawOptions colours;
    colours.backgroundColor = 0x00FFFF;   // yellow
    colours.windowColor = 0xFF00FF;       // magenta
    for (const int mode : {kTokenAlways, kTokenLabel}) {
        const QImage open = Paint([&](CDrawContext& dc) {
            CCurvePainter painter(dc, 0, colours);
            CCurveTokens tokens;
            painter.DrawPointMarker(tokens, curves.doc.waveforms.plots, 2, QPoint(100, 100), mode, 0);
        });
        EXPECT_TRUE(Is(open, 100, 100, mode == kTokenLabel ? qRgb(255, 0, 255) : qRgb(255, 255, 0))) << mode;
    }
    // The token half-size is the plot's grid count: 2 for an area of 200 pixels.
    EXPECT_TRUE(Is(second, 98, 98, kRed));
    EXPECT_FALSE(Near(second, 96, 96, kRed));
}

TEST(PlotCurveTokens, SpacedTokensWaitForTheCurveToMoveOnAndStayInThePlot)
{
    CurveDocument curves(2);
    PlaceGroup(curves, 2);
    // An area 200 wide has 2 width divisions: a token every more than 8 pixels. A reset puts the
    // last token of every plot with points at the area's top left.
    curves.AddBranch({{0, 5}, {5, 5}, {10, 5}});   // row 120, X pixels 20, 120, 220
    int drawnAt108 = 0;
    int drawnAt109 = 0;
    Paint([&](CDrawContext& dc) {
        CCurveDrawOptions options;
        CCurvePainter painter(dc, 0, options);
        CCurveTokens tokens;
        auto& plots = curves.doc.waveforms.plots;
        painter.DrawPointMarker(tokens, plots, -1, QPoint(), kTokenReset, 0);
        ASSERT_EQ(tokens.last.size(), 2u);
        EXPECT_EQ(tokens.last[1], QPoint(20, 20));
        painter.DrawPointMarker(tokens, plots, 1, QPoint(100, 100), kTokenSpaced, 0);
        EXPECT_EQ(tokens.last[1], QPoint(100, 100));
        painter.DrawPointMarker(tokens, plots, 1, QPoint(108, 100), kTokenSpaced, 0);
        drawnAt108 = tokens.last[1].x();
        painter.DrawPointMarker(tokens, plots, 1, QPoint(109, 100), kTokenSpaced, 0);
        drawnAt109 = tokens.last[1].x();
        painter.DrawPointMarker(tokens, plots, 1, QPoint(300, 100), kTokenAlways, 0);   // outside
        EXPECT_EQ(tokens.last[1].x(), 109);
        painter.DrawPointMarker(tokens, plots, 1, QPoint(300, 100), kTokenLabel, 0);   // labels: anywhere
        EXPECT_EQ(tokens.last[1].x(), 300);
    });
    EXPECT_EQ(drawnAt108, 100);
    EXPECT_EQ(drawnAt109, 109);
    // With the Tokens option the curve walk draws them: none at the first point (it lies at the
    // area's left edge), one at the middle point, none for the first plot of the group.
    CCurveDrawOptions options;
    options.tokens = true;
    CCurveTokens tokens;
    const QImage image = PlotAll(curves, options, &tokens);
    EXPECT_TRUE(Is(image, 121, 122, kRed));
    EXPECT_FALSE(Is(image, 21, 122, kRed));
    EXPECT_EQ(tokens.last[1], QPoint(120, 120));
    EXPECT_EQ(tokens.last[0], QPoint(20, 20));
    options.tokens = false;
    EXPECT_FALSE(Is(PlotAll(curves, options, &tokens), 121, 122, kRed));
}

} // namespace
