// The frames, grids and axis numbers of analysis plots, drawn through the drawing context onto images
// (the pixels of the grid lines) and onto a recording device (the texts of the axis numbers and where
// they stand), against positions worked out by hand from the axis transforms.
//
// To remake the golden after a deliberate change: ONDRIX_UPDATE_GOLDEN=1 test_gui
// --gtest_filter='PlotGridsGolden*', then look at the PNG before committing it.
#include "gui/draw_context.h"
#include "gui/draw_fonts.h"
#include "gui/plot_grids.h"
#include "golden_compare.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace plot_grids_test {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrid = 0x0000C0;       // red 192 (red in the low byte)
constexpr uint32_t kBaseline = 0xC00000;   // blue 192
constexpr int kDpi = 96;
constexpr int kClientWidth = 1400;   // the drawing rectangle of the axis-number tests

class GridDoc : public CANDoc {
public:
    std::vector<CPlot> plots;
    std::vector<CPlot>* PlotArray() override { return &plots; }
};

// A document with white plots, a solid red grid and a blue baseline.
void SetStyles(GridDoc& doc)
{
    doc.plotStyles.background = kWhite;
    doc.plotStyles.grid = {kGrid, 1, 0};
    doc.plotStyles.baseline = {kBaseline, 1, 0};
    doc.grid.xDivisions = 5;
    doc.grid.yDivisions = 5;
}

// A plot of group 1 on page 0 that draws its own Y axis, with its area in pane 0 and its transforms.
int AddPlot(GridDoc& doc, bool linearX, double xLow, double xHigh, bool linearY, double yLow, double yHigh,
            WinRect area)
{
    CPlot plot;
    plot.linearX = linearX;
    plot.linearY = linearY;
    plot.minimum[0] = xLow;
    plot.maximum[0] = xHigh;
    plot.minimum[1] = yLow;
    plot.maximum[1] = yHigh;
    plot.plotGroup = 1;
    plot.ownsYAxis = 1;
    for (CNumFormat& format : plot.axisFormats.scale)
        format.Set("3G");
    plot.plotArea[0] = area;
    plot.paneLayout[0].outer = {area.left - 60, area.top - 10, area.right + 10, area.bottom + 24};
    doc.plots.push_back(plot);
    const int index = static_cast<int>(doc.plots.size()) - 1;
    doc.RebuildAxisMappings(index);
    return index;
}

bool LoadFonts()
{
    const char* file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0;
}

FontSpec PlotFont()
{
    FontSpec font;
    font.height = static_cast<int16_t>(PointsToLogicalHeight(8, kDpi));
    font.faceIndex = static_cast<uint16_t>(GetFaceIndex("DejaVu Sans"));
    return font;
}

// An image with a painter and a drawing context on it, the plot font selected.
struct FontCanvas {
    FontCanvas(int width = 800, int height = 600, QRgb fill = qRgb(255, 255, 255))
        : image(width, height, QImage::Format_RGB32)
    {
        image.fill(fill);
        painter.begin(&image);
        dc = CDrawContext(&painter);
        fonts.Select(dc, PlotFont());
    }
    ~FontCanvas() { End(); }
    // Finishes the painting, so that the image can be read.
    void End()
    {
        if (!painter.isActive())
            return;
        fonts.Release(dc);
        painter.end();
    }

    QImage image;
    QPainter painter;
    CDrawContext dc;
    CFontSelection fonts;
};

// What a recording device saw: texts with the point where each starts, and the colour they took.
struct DrawnText {
    std::string text;
    double x = 0.0;
    double baseline = 0.0;
    QColor color;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            pen = state.pen();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        texts.push_back({item.text().toStdString(), p.x(), p.y(), pen.color()});
    }
    Type type() const override { return QPaintEngine::User; }

    QPen pen;
    std::vector<DrawnText> texts;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 800;
        case PdmHeight:
            return 600;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return kDpi;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 1;
        }
    }
    mutable RecordingEngine engine;
};

class PlotGridsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadFonts()) << "DejaVu Sans is missing (install fonts-dejavu-core: scripts/install-deps.sh)";
        SetStyles(doc);
    }

    // Frames and grids of every group on a white image.
    QImage Grids(int width = 700, int height = 300)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CDrawContext dc(&painter);
        CPlotPaint paint = Paint(dc, width, height);
        frames = DrawGrids(doc, paint, -1);
        return image;
    }

    // The axis numbers of a plot as the recording device saw them.
    std::vector<DrawnText> Labels(int plot)
    {
        RecordingDevice device;
        QPainter painter(&device);
        CDrawContext dc(&painter);
        CFontSelection fonts;
        fonts.Select(dc, PlotFont());
        DrawAxisLabels(doc, Paint(dc, kClientWidth, 600), plot);
        fonts.Release(dc);
        painter.end();
        return device.engine.texts;
    }

    // The numbers drawn below the plot (they start at or right of its left edge) and left of it.
    std::vector<DrawnText> XTexts(int plot)
    {
        std::vector<DrawnText> out;
        for (const DrawnText& text : Labels(plot))
            if (text.x >= doc.plots[plot].plotArea[0].left)
                out.push_back(text);
        return out;
    }
    std::vector<DrawnText> YTexts(int plot)
    {
        std::vector<DrawnText> out;
        for (const DrawnText& text : Labels(plot))
            if (text.x < doc.plots[plot].plotArea[0].left)
                out.push_back(text);
        return out;
    }

    // Where DrawTickLabel puts a number (measured, drawing off) and its text width, in the plot font.
    struct Placed {
        int start = 0;
        int width = 0;
        int height = 0;
    };
    Placed Tick(int plot, int axis, double value, bool draw)
    {
        FontCanvas canvas;
        Placed placed;
        placed.width = DrawTickLabel(doc, Paint(canvas.dc, kClientWidth, 600), plot, axis, draw, value, &placed.start,
                                     &placed.height);
        return placed;
    }

    // The width of a text in the plot font.
    static int Width(const std::string& text)
    {
        FontCanvas canvas;
        return canvas.dc.GetTextWidth(QString::fromStdString(text));
    }

    CPlotPaint Paint(CDrawContext& dc, int width, int height) const
    {
        CPlotPaint paint;
        paint.dc = &dc;
        paint.client = QRect(0, 0, width, height);
        return paint;
    }

    GridDoc doc;
    int frames = 0;
};

bool IsGrid(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return qRed(pixel) == 192 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

bool IsWhite(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

// The columns of a row (or rows of a column) strictly inside lo .. hi that hold grid colour.
std::vector<int> GridColumns(const QImage& image, int row, int lo, int hi)
{
    std::vector<int> columns;
    for (int x = lo + 1; x < hi; ++x)
        if (IsGrid(image, x, row))
            columns.push_back(x);
    return columns;
}

// The columns strictly inside lo .. hi with grid colour in any of the rows from .. to (dotted lines).
std::vector<int> DottedColumns(const QImage& image, int from, int to, int lo, int hi)
{
    std::vector<int> columns;
    for (int x = lo + 1; x < hi; ++x)
        for (int y = from; y <= to; ++y)
            if (IsGrid(image, x, y)) {
                columns.push_back(x);
                break;
            }
    return columns;
}

std::vector<int> GridRows(const QImage& image, int column, int lo, int hi)
{
    std::vector<int> rows;
    for (int y = lo + 1; y < hi; ++y)
        if (IsGrid(image, column, y))
            rows.push_back(y);
    return rows;
}

std::vector<std::string> TextsOf(const std::vector<DrawnText>& texts)
{
    std::vector<std::string> out;
    for (const DrawnText& text : texts)
        out.push_back(text.text);
    return out;
}

// A value as the plot's scale numbers write it.
std::string ScaleText(const CPlot& plot, int axis, double value)
{
    char text[80] = {};
    plot.FormatAxisValue(text, sizeof text, kFormatScaleNumbers, axis, value, 0);
    return text;
}

std::vector<std::string> ScaleTexts(const CPlot& plot, int axis, const std::vector<double>& values)
{
    std::vector<std::string> out;
    for (const double value : values)
        out.push_back(ScaleText(plot, axis, value));
    return out;
}

// ---- grid lines ----

// 0 .. 10 V in 5 divisions over 400 pixels: pixel = 50 + 40 v, so lines at 130, 210, 290, 370
// (the two limits lie on the frame); 0 .. 1 over 200 rows from row 20: rows 60, 100, 140, 180.
TEST_F(PlotGridsTest, LinearDivisionsLieAtTheTransformsPixels)
{
    const int p = AddPlot(doc, true, 0, 10, true, 0, 1, {50, 20, 450, 220});
    ASSERT_EQ(doc.plots[p].ValueToPixel(0, kPlotX, 2.0), 130);
    ASSERT_EQ(doc.plots[p].ValueToPixel(0, kPlotY, 0.2), 180);
    const QImage image = Grids();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(GridColumns(image, 50, 50, 449), (std::vector<int>{130, 210, 290, 370}));
    EXPECT_EQ(GridRows(image, 100, 20, 219), (std::vector<int>{60, 100, 140, 180}));
    // The frame runs along the rectangle's edges, the right and bottom ones on the pixels of the
    // high limits.
    for (const int x : {50, 450})
        EXPECT_TRUE(IsGrid(image, x, 150)) << x;
    for (const int y : {20, 220})
        EXPECT_TRUE(IsGrid(image, 300, y)) << y;
    EXPECT_TRUE(IsWhite(image, 451, 150));
    EXPECT_TRUE(IsWhite(image, 300, 221));
    // Inside the frame the background is the plot's.
    EXPECT_TRUE(IsWhite(image, 100, 50));
}

// With a grid step of 1 and a major step of 5 the lines fall on every volt; the major ones are solid,
// the minor ones take the dotted minor-grid style. Static Grids goes back to the divisions, all
// minor.
TEST_F(PlotGridsTest, GridStepsMajorLinesAndStaticGrids)
{
    doc.plotStyles.grid.style = 2;
    doc.viewOptions.verticalAxisGrids = 0;
    const int p = AddPlot(doc, true, 0, 10, true, 0, 1, {50, 20, 450, 220});
    doc.plots[p].minorStep[0] = 1.0;
    doc.plots[p].majorStep[0] = 5.0;
    QImage image = Grids();
    EXPECT_EQ(DottedColumns(image, 21, 24, 50, 450), (std::vector<int>{90, 130, 170, 210, 250, 290, 330, 370, 410}));
    EXPECT_EQ(GridRows(image, 250, 20, 219).size(), 198u);   // the major line at 5 V: rows 21 .. 218
    EXPECT_EQ(GridRows(image, 90, 20, 219).size(), 99u);     // dotted: every other row
    doc.staticGrids = 1;
    image = Grids();
    EXPECT_EQ(DottedColumns(image, 21, 24, 50, 450), (std::vector<int>{130, 210, 290, 370}));
    EXPECT_EQ(GridRows(image, 210, 20, 219).size(), 99u);
}

// 1 Hz .. 1 MHz over 600 pixels: pixel = 50 + 100 log10(f); decades at 150 .. 550, and in each decade
// the minor lines at 100 log10(2 .. 9) = 30.1, 47.7, 60.2, 69.9, 77.8, 84.5, 90.3, 95.4.
TEST_F(PlotGridsTest, LogDecadesAndMinorLines)
{
    doc.viewOptions.verticalAxisGrids = 0;
    const int p = AddPlot(doc, false, 1, 1e6, true, 0, 1, {50, 20, 650, 220});
    const std::vector<int> minors = {30, 48, 60, 70, 78, 85, 90, 95};
    std::vector<int> all;
    std::vector<int> decades;
    std::vector<int> twoFive;
    for (int decade = 0; decade < 6; ++decade) {
        const int base = 50 + 100 * decade;
        if (decade > 0) {
            all.push_back(base);
            decades.push_back(base);
            twoFive.push_back(base);
        }
        for (size_t m = 0; m < minors.size(); ++m) {
            all.push_back(base + minors[m]);
            if (m == 0 || m == 3)
                twoFive.push_back(base + minors[m]);
        }
    }
    for (const int x : all)
        ASSERT_EQ(doc.plots[p].ValueToPixel(0, kPlotX, doc.plots[p].PixelToValue(kPlotX, 0, x)), x);
    EXPECT_EQ(GridColumns(Grids(), 100, 50, 649), all);
    doc.viewOptions.minorLogGrids = 0;
    EXPECT_EQ(GridColumns(Grids(), 100, 50, 649), decades);
    doc.viewOptions.minorLogGrids25 = 1;
    EXPECT_EQ(GridColumns(Grids(), 100, 50, 649), twoFive);
}

// A log axis that starts inside a decade draws its first position; under Minor Log Grids 2 5 the 2
// and 5 positions before the first decade line are left out.
TEST_F(PlotGridsTest, LogAxisFromInsideADecade)
{
    doc.viewOptions.verticalAxisGrids = 0;
    doc.viewOptions.minorLogGrids = 0;
    doc.viewOptions.minorLogGrids25 = 1;
    const int p = AddPlot(doc, false, 3, 300, true, 0, 1, {50, 20, 450, 220});
    // Two decades over 400 pixels; the frame's left edge is the position of 3, the lines of 4 and 5
    // are left out.
    const CPlot& plot = doc.plots[p];
    const std::vector<int> expected = {plot.ValueToPixel(0, kPlotX, 10), plot.ValueToPixel(0, kPlotX, 20),
                                       plot.ValueToPixel(0, kPlotX, 50), plot.ValueToPixel(0, kPlotX, 100),
                                       plot.ValueToPixel(0, kPlotX, 200)};
    EXPECT_EQ(expected[0], 155);   // 50 + 200 x log10(10 / 3) = 154.6
    EXPECT_EQ(GridColumns(Grids(), 100, 50, 449), expected);
}

// A logarithmic axis whose low limit is 0 is drawn from high x 1e-5, as its transform is: 0 .. 10
// over 500 pixels gives 100 pixels a decade from 1e-4.
TEST_F(PlotGridsTest, LogAxisFromZero)
{
    doc.viewOptions.verticalAxisGrids = 0;
    doc.viewOptions.minorLogGrids = 0;
    AddPlot(doc, false, 0, 10, true, 0, 1, {50, 20, 550, 220});
    EXPECT_EQ(GridColumns(Grids(), 100, 50, 549), (std::vector<int>{150, 250, 350, 450}));
}

// More than ten steps per pixel: 0 .. 1e-3 with a step of 1e-9 on 300 pixels has 1e6 steps. No grid
// at all (the Y grid goes too), and of the X numbers only the low limit's.
TEST_F(PlotGridsTest, TooDenseAGridDrawsNothingButTheLowLimit)
{
    const int p = AddPlot(doc, true, 0, 1e-3, true, 0, 1, {60, 20, 360, 220});
    doc.plots[p].minorStep[0] = 1e-9;
    const QImage image = Grids(400, 300);
    for (int y = 22; y < 218; y += 7)
        EXPECT_TRUE(GridColumns(image, y, 60, 358).empty()) << "row " << y;
    EXPECT_EQ(TextsOf(XTexts(p)), (std::vector<std::string>{"0"}));
}

// Ruler: each line shrinks to two ticks of a twentieth of the smaller side (200 / 20 = 10).
TEST_F(PlotGridsTest, RulerTicks)
{
    doc.viewOptions.ruler = 1;
    AddPlot(doc, true, 0, 10, true, 0, 1, {50, 20, 450, 220});
    const QImage image = Grids();
    EXPECT_EQ(GridRows(image, 130, 20, 219), (std::vector<int>{21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 210, 211,
                                                               212, 213, 214, 215, 216, 217, 218}));
    EXPECT_EQ(GridColumns(image, 60, 50, 449), (std::vector<int>{51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 440, 441,
                                                                 442, 443, 444, 445, 446, 447, 448}));
}

// Plus Mark with one grid option: no line, a dot at every crossing. With both: ticks of pen width + 5
// at the frame and a plus whose arms reach pen width + 4.
TEST_F(PlotGridsTest, PlusMarks)
{
    doc.viewOptions.plusMark = 1;
    doc.viewOptions.verticalAxisGrids = 0;
    AddPlot(doc, true, 0, 10, true, 0, 1, {50, 20, 450, 220});
    QImage image = Grids();
    for (const int x : {130, 210, 290, 370})
        for (const int y : {60, 100, 140, 180}) {
            EXPECT_TRUE(IsGrid(image, x, y)) << x << "," << y;
            EXPECT_TRUE(IsWhite(image, x + 3, y)) << x << "," << y;
            EXPECT_TRUE(IsWhite(image, x, y + 3)) << x << "," << y;
        }
    EXPECT_TRUE(GridColumns(image, 80, 50, 449).empty());
    EXPECT_TRUE(GridRows(image, 130, 20, 58).empty());

    doc.viewOptions.verticalAxisGrids = 1;
    image = Grids();
    // Column 130: the top and bottom ticks (rows 21 .. 26 and 214 .. 218) and the vertical arms of
    // the four pluses (y - 5 .. y + 5).
    std::vector<int> rows;
    for (int y = 21; y <= 26; ++y)
        rows.push_back(y);
    for (const int y : {60, 100, 140, 180})
        for (int d = -5; d <= 5; ++d)
            rows.push_back(y + d);
    for (int y = 214; y <= 218; ++y)
        rows.push_back(y);
    EXPECT_EQ(GridRows(image, 130, 20, 219), rows);
}

// The baseline: the row of Y = 0 across the plot, in the baseline pen.
TEST_F(PlotGridsTest, BaselineAtZero)
{
    doc.viewOptions.baseline = 1;
    doc.viewOptions.horizontalAxisGrids = 0;
    doc.viewOptions.verticalAxisGrids = 0;
    const int p = AddPlot(doc, true, 0, 10, true, -1, 3, {50, 20, 450, 220});
    const int y = doc.plots[p].ValueToPixel(0, kPlotY, 0.0);
    EXPECT_EQ(y, 170);   // 20 + 200 x (3 - 0) / 4
    const QImage image = Grids();
    for (int x = 51; x < 449; ++x)
        EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 192)) << x;
    EXPECT_TRUE(IsWhite(image, 200, y - 1));
    // A range without 0 has none.
    doc.plots[p].minimum[1] = 1;
    doc.RebuildAxisMappings(p);
    const QImage without = Grids();
    for (int row = 21; row < 219; ++row)
        ASSERT_NE(without.pixel(200, row), qRgb(0, 0, 192)) << row;
}

// A digital lane has no Y grid; drawing suspended or no plots draws nothing.
TEST_F(PlotGridsTest, DigitalLanesSuspendedAndEmptyDocuments)
{
    const int p = AddPlot(doc, true, 0, 10, true, 0, 20, {50, 20, 450, 220});
    doc.plots[p].digital = true;
    QImage image = Grids();
    EXPECT_EQ(GridColumns(image, 50, 50, 449), (std::vector<int>{130, 210, 290, 370}));
    EXPECT_TRUE(GridRows(image, 100, 20, 219).empty());
    EXPECT_EQ(Labels(p).size(), XTexts(p).size());   // X numbers only

    doc.drawingSuspended = 1;
    image = Grids();
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(IsWhite(image, 50, 150));
    doc.drawingSuspended = 0;
    doc.plots.clear();
    Grids();
    EXPECT_EQ(frames, 0);
}

// A grid colour equal to the background is inverted; only the first plot of a group draws a frame.
TEST_F(PlotGridsTest, GridColourAgainstTheBackgroundAndGroupMembers)
{
    doc.plotStyles.grid.color = kWhite;
    AddPlot(doc, true, 0, 10, true, 0, 1, {50, 20, 450, 220});
    const int second = AddPlot(doc, true, 0, 10, true, 0, 1, {50, 20, 450, 220});
    doc.plots[second].groupPosition = 1;
    const QImage image = Grids();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(image.pixel(130, 50), qRgb(0, 0, 0));
}

// Output that is not in colour takes a white background and leaves the plot interiors unfilled; in
// colour the interior takes the document's background.
TEST_F(PlotGridsTest, BackgroundInColourAndWithout)
{
    doc.plotStyles.background = 0x303030;
    doc.plotStyles.grid.color = 0;
    doc.viewOptions.horizontalAxisGrids = 0;
    doc.viewOptions.verticalAxisGrids = 0;
    AddPlot(doc, true, 0, 10, true, 0, 1, {50, 20, 450, 220});
    for (const bool color : {true, false}) {
        QImage image(500, 300, QImage::Format_RGB32);
        image.fill(qRgb(0, 255, 0));
        QPainter painter(&image);
        CDrawContext dc(&painter);
        CPlotPaint paint = Paint(dc, 500, 300);
        paint.useColor = color;
        EXPECT_EQ(PlotBackgroundColour(doc, paint), color ? 0x303030u : kWhite);
        DrawGrids(doc, paint, -1);
        painter.end();
        EXPECT_EQ(image.pixel(200, 100), color ? qRgb(0x30, 0x30, 0x30) : qRgb(0, 255, 0)) << color;
        EXPECT_EQ(image.pixel(50, 100), qRgb(0, 0, 0)) << color;
    }
}

// A polar plot gets the circle of its chart as frame and no rectangular grid; its numbers belong to
// the chart.
TEST_F(PlotGridsTest, RoundChartsGetTheirCircleOnly)
{
    const int p = AddPlot(doc, true, -1, 1, true, -1, 1, {100, 20, 300, 220});
    doc.plots[p].chartType = kChartPolar;
    const QImage image = Grids();
    EXPECT_TRUE(IsGrid(image, 200, 20));     // the top of the circle of radius 100 around (200, 120)
    EXPECT_TRUE(IsGrid(image, 100, 120));
    EXPECT_TRUE(IsWhite(image, 200, 120));   // no grid line through the centre
    EXPECT_TRUE(IsWhite(image, 102, 22));    // nor a frame at the corner
    EXPECT_TRUE(Labels(p).empty());
}

// ---- axis numbers ----

// On the screen the bands around the first plot of a group are erased before its numbers are drawn
// (below it, left and right of it); a transparent view erases nothing.
TEST_F(PlotGridsTest, LabelBandsAreErased)
{
    const int p = AddPlot(doc, true, 0, 10, true, 0, 1, {100, 40, 400, 240});
    doc.plots[p].paneLayout[0].outer = {20, 30, 420, 280};
    for (const bool transparent : {false, true}) {
        FontCanvas canvas(500, 320, qRgb(0, 255, 0));
        CPlotPaint paint = Paint(canvas.dc, 500, 320);
        paint.transparent = transparent;
        DrawAxisLabels(doc, paint, p);
        canvas.End();
        const QImage& image = canvas.image;
        const QRgb erased = transparent ? qRgb(0, 255, 0) : qRgb(255, 255, 255);
        // Below: from the plot's left edge to the outer right edge, rows 241 .. 280.
        EXPECT_EQ(image.pixel(415, 270), erased);
        EXPECT_EQ(image.pixel(100, 280), erased);
        EXPECT_EQ(image.pixel(99, 279), erased);
        // Left: from the outer left edge to the plot's left edge, from half a line above the outer
        // top; right: beyond the plot to the outer right edge.
        EXPECT_EQ(image.pixel(20, 100), erased);
        EXPECT_EQ(image.pixel(100, 100), erased);
        EXPECT_EQ(image.pixel(410, 100), erased);
        EXPECT_EQ(image.pixel(19, 100), qRgb(0, 255, 0));
        EXPECT_EQ(image.pixel(421, 100), qRgb(0, 255, 0));
        EXPECT_EQ(image.pixel(250, 100), qRgb(0, 255, 0));   // the plot itself is not touched
    }
}

// 0 .. 10 in 5 divisions: the X numbers read 0, 2, ... 10, each centred on its line (but not left of
// the plot, and ending inside the drawing rectangle), one pixel below the plot; the Y numbers are
// right-aligned 2 pixels left of the plot, centred on their rows.
TEST_F(PlotGridsTest, LinearNumbersTheirTextsAndBoxes)
{
    const int p = AddPlot(doc, true, 0, 10, true, 0, 1, {50, 20, 450, 220});
    const std::vector<DrawnText> texts = Labels(p);
    EXPECT_EQ(TextsOf(texts), (std::vector<std::string>{"0", "2", "4", "6", "8", "10", "0", "0.200", "0.400", "0.600",
                                                        "0.800", "1"}));
    const int xPixels[] = {50, 130, 210, 290, 370, 450};
    for (int i = 0; i < 6; ++i) {
        const Placed tick = Tick(p, kPlotX, 2.0 * i, false);
        const int expected = std::max(xPixels[i] - tick.width / 2, 50);
        EXPECT_EQ(tick.start, expected) << texts[i].text;
        EXPECT_NEAR(texts[i].x, expected, 0.01) << texts[i].text;
        EXPECT_GT(texts[i].baseline, 221);
    }
    for (int i = 0; i < 6; ++i) {
        const double value = 0.2 * i;
        const Placed tick = Tick(p, kPlotY, value, true);
        const int row = 220 - 40 * i;
        EXPECT_EQ(tick.start, row - tick.height / 2) << value;
        EXPECT_NEAR(texts[6 + i].x + tick.width, 48, 0.01) << texts[6 + i].text;
    }
}

// An X number near the right end is moved left so that it ends inside the drawing rectangle.
TEST_F(PlotGridsTest, XNumbersEndInsideTheDrawingRectangle)
{
    const int p = AddPlot(doc, true, 0, 10, true, 0, 1, {50, 20, kClientWidth - 3, 220});
    const Placed high = Tick(p, kPlotX, 10.0, false);
    EXPECT_EQ(high.start + high.width, kClientWidth);
    const Placed middle = Tick(p, kPlotX, 6.0, false);
    EXPECT_EQ(middle.start, doc.plots[p].ValueToPixel(0, kPlotX, 6.0) - middle.width / 2);
}

// With a grid step the low and high limits are numbered and the steps between them, but not a step
// whose number would come within the width of "X" of the previous or the high limit's number.
TEST_F(PlotGridsTest, StepNumbersKeepClearOfEachOther)
{
    const int p = AddPlot(doc, true, 0, 10, true, 0, 1, {50, 20, 150, 220});
    doc.plots[p].minorStep[0] = 1.0;
    doc.plots[p].minorStep[1] = 0.1;
    const std::vector<DrawnText> xs = XTexts(p);
    const std::vector<DrawnText> ys = YTexts(p);
    // 10 pixels per volt and digits about 7 pixels wide: every other step clears its neighbour.
    ASSERT_EQ(TextsOf(xs), (std::vector<std::string>{"0", "2", "4", "6", "8", "10"}));
    const int gap = Width("X");
    for (size_t i = 1; i < xs.size(); ++i) {
        const Placed previous = Tick(p, kPlotX, std::stod(xs[i - 1].text), false);
        const Placed current = Tick(p, kPlotX, std::stod(xs[i].text), false);
        EXPECT_GT(current.start, previous.start + previous.width + gap) << xs[i].text;
        // The step between them would have come too close.
        const Placed skipped = Tick(p, kPlotX, std::stod(xs[i].text) - 1, false);
        EXPECT_LE(skipped.start, previous.start + previous.width + gap) << xs[i].text;
    }
    // Y: 20 pixels per step of 0.1 clears a line height: every step is numbered.
    EXPECT_EQ(ys.size(), 11u);
}

// A Y number wider than its column is not cut: it is right-aligned to the column's edge. The second
// plot of a group that draws its own axis puts its numbers one column further left.
TEST_F(PlotGridsTest, YNumbersInColumns)
{
    const int first = AddPlot(doc, true, 0, 10, true, 0, 1, {120, 20, 450, 220});
    const int second = AddPlot(doc, true, 0, 10, true, 0, 1000, {120, 20, 450, 220});
    doc.plots[second].groupPosition = 1;
    doc.plots[first].valueLabelWidth = 30;
    doc.plots[second].valueLabelWidth = 5;   // narrower than any of its numbers
    EXPECT_EQ(AxisIndexInGroup(doc.plots, first), 1);
    EXPECT_EQ(AxisIndexInGroup(doc.plots, second), 2);
    const std::vector<DrawnText> texts = Labels(second);
    const std::vector<double> values = {0, 200, 400, 600, 800, 1000};
    ASSERT_EQ(TextsOf(texts), ScaleTexts(doc.plots[second], kPlotY, values));
    for (size_t i = 0; i < values.size(); ++i) {
        const Placed tick = Tick(second, kPlotY, values[i], true);
        EXPECT_GT(tick.width, 5);
        EXPECT_NEAR(texts[i].x + tick.width, 120 - 2 - 5, 0.01) << texts[i].text;
    }
    // A further member that shares the group's axis draws no numbers at all.
    doc.plots[second].ownsYAxis = 0;
    EXPECT_TRUE(Labels(second).empty());
}

// 1 .. 1e6 with Minor Log Grids 2 5: numbers at 1, 2, 5, 10, 20, 50 ...; on a narrow plot (50 pixels
// a decade) the 2 and 5 numbers that come too close go, every decade stays, and no two numbers drawn
// touch.
TEST_F(PlotGridsTest, LogNumbersTwoFiveBeforeDecades)
{
    doc.viewOptions.minorLogGrids = 0;
    doc.viewOptions.minorLogGrids25 = 1;
    // Plain numbers, 200 pixels a decade.
    const int wide = AddPlot(doc, false, 1, 1e6, true, 0, 1, {50, 20, 1250, 220});
    doc.plots[wide].axisFormats.scaleFactor[kPlotX] = "None";
    doc.RebuildAxisMappings(wide);
    const std::vector<std::string> xs = TextsOf(XTexts(wide));
    // The kept numbers, then the low and the high limit once more.
    EXPECT_EQ(xs, ScaleTexts(doc.plots[wide], kPlotX, {1, 2, 5, 10, 20, 50, 100, 200, 500, 1e3, 2e3, 5e3, 1e4, 2e4,
                                                       5e4, 1e5, 2e5, 5e5, 1e6, 1, 1e6}));

    doc.plots.clear();
    const int narrow = AddPlot(doc, false, 1, 1e6, true, 0, 1, {50, 20, 350, 220});
    doc.plots[narrow].axisFormats.scaleFactor[kPlotX] = "None";
    doc.RebuildAxisMappings(narrow);
    std::vector<DrawnText> drawn = XTexts(narrow);
    drawn.resize(drawn.size() - 2);
    std::vector<std::string> texts = TextsOf(drawn);
    for (const std::string& decade : ScaleTexts(doc.plots[narrow], kPlotX, {1, 10, 100, 1e3, 1e4, 1e5, 1e6}))
        EXPECT_NE(std::find(texts.begin(), texts.end(), decade), texts.end()) << decade;
    EXPECT_LT(texts.size(), 19u);   // some 2 and 5 numbers went
    // Each kept number's box, widened by 2 pixels on both sides, keeps clear of its neighbour's.
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_GE(drawn[i].x - (drawn[i - 1].x + Width(drawn[i - 1].text)), 4) << drawn[i].text;
}

// Y numbers take the plot's text colour unless the group shares its Y scale; X numbers the view's.
TEST_F(PlotGridsTest, NumberColours)
{
    const int p = AddPlot(doc, true, 0, 10, true, 0, 1, {50, 20, 450, 220});
    doc.plots[p].style.textColor = 0x00A000;   // green
    std::vector<DrawnText> texts = Labels(p);
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[0].color, QColor(0, 0, 0));
    EXPECT_EQ(texts[6].color, QColor(0, 160, 0));
    doc.sameYScales = 1;
    texts = Labels(p);
    EXPECT_EQ(texts[6].color, QColor(0, 0, 0));
    // A text colour equal to the background is inverted.
    doc.sameYScales = 0;
    doc.plots[p].style.textColor = static_cast<int32_t>(kWhite);
    texts = Labels(p);
    EXPECT_EQ(texts[6].color, QColor(0, 0, 0));
}

// Compact labels: Y numbers start at the plot's left edge (not above its top), X numbers sit one
// line above its bottom and end at its right edge.
TEST_F(PlotGridsTest, CompactLabelsStayInsideThePlot)
{
    const int p = AddPlot(doc, true, 0, 10, true, 0, 1, {50, 20, 450, 220});
    FontCanvas canvas;
    CDrawContext& dc = canvas.dc;
    CPlotPaint paint = Paint(dc, 800, 600);
    paint.compactLabels = true;
    int start = 0;
    int height = 0;
    const int width = DrawTickLabel(doc, paint, p, kPlotX, false, 10.0, &start, &height);
    EXPECT_EQ(start + width, 450);
    EXPECT_EQ(DrawTickLabel(doc, paint, p, kPlotY, false, 1.0, &start, &height), dc.GetTextWidth("1"));
    EXPECT_EQ(start, 20);
    QRect box;
    PlaceAxisLabel(doc, paint, 400, 220 - height, "10", &box, false);
    EXPECT_EQ(box, QRect(400, 220 - height, dc.GetTextWidth("10"), height));
}

// What the value-label column measures: the widest number of the axis; a polar plot measures "180".
TEST_F(PlotGridsTest, MeasuredLabelWidths)
{
    const int p = AddPlot(doc, true, 0, 10, true, 0, 1000, {50, 20, 450, 220});
    FontCanvas canvas;
    CDrawContext& dc = canvas.dc;
    const CPlotPaint paint = Paint(dc, 800, 600);
    int widest = 0;
    for (const std::string& text : ScaleTexts(doc.plots[p], kPlotY, {0, 200, 400, 600, 800, 1000}))
        widest = std::max(widest, dc.GetTextWidth(QString::fromStdString(text)));
    EXPECT_EQ(MeasureAxisLabels(doc, paint, p, kPlotY), widest);
    doc.plots[p].chartType = kChartPolar;
    EXPECT_EQ(MeasureAxisLabels(doc, paint, p, kPlotY), dc.GetTextWidth("180"));
}

// ---- golden ----

// An AC-like plot (log X, linear Y with steps and majors, baseline, minor dotted lines) and a
// transient-like one (divisions) with their numbers, on one image.
QImage GoldenScene()
{
    GridDoc doc;
    SetStyles(doc);
    doc.plotStyles.grid = {0x909090, 1, 2};
    doc.viewOptions.baseline = 1;
    doc.plotStyles.baseline = {0x800000, 1, 0};
    const int ac = AddPlot(doc, false, 10, 1e6, true, -40, 10, {70, 20, 390, 180});
    doc.plots[ac].minorStep[1] = 5;
    doc.plots[ac].majorStep[1] = 10;
    doc.plots[ac].valueLabelWidth = 40;
    const int tran = AddPlot(doc, true, 0, 1e-3, true, 0, 1.2, {70, 220, 390, 330});
    doc.plots[tran].plotGroup = 2;
    doc.plots[tran].valueLabelWidth = 40;
    doc.RebuildAxisMappings(tran);
    QImage image(420, 360, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CDrawContext dc(&painter);
    CPlotPaint paint;
    paint.dc = &dc;
    paint.client = QRect(0, 0, 420, 360);
    DrawGrids(doc, paint, -1);
    CFontSelection fonts;
    fonts.Select(dc, PlotFont());
    DrawAxisLabels(doc, paint, ac);
    DrawAxisLabels(doc, paint, tran);
    fonts.Release(dc);
    painter.end();
    return image;
}

// The image must equal the golden within the drawing golden's tolerance: a channel may differ by 8
// in at most 0.05 % of the pixels.
TEST(PlotGridsGolden, TheSceneEqualsTheGolden)
{
    ASSERT_TRUE(LoadFonts()) << "DejaVu Sans is missing (install fonts-dejavu-core: scripts/install-deps.sh)";
    golden::ExpectMatchesGolden(GoldenScene(), "plot_grids.png", "plot_grids", {8, 0, 0.0005});
}

} // namespace plot_grids_test
