// The window title of an analysis view drawn through the drawing context into an image: the
// measurer over the context's plot font that the layout uses, the lines where the layout put them
// (centred, or left beside the date that stands at the right of the first title line) and the
// background strip above the plot.
#include "gui/draw_context.h"
#include "gui/plot_title.h"
#include "plots/g2d_doc.h"
#include "plots/plot_layout.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

namespace plot_title_test {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0xFF0000;   // red in the low byte

CLogFont PlotFont(int height)
{
    CLogFont font;
    font.height = height;
    font.faceName = "DejaVu Sans";
    return font;
}

// The columns of the image's row band [top, bottom) that hold a pixel of the colour.
struct Ink {
    int left = -1;
    int right = -1;
};
Ink InkIn(const QImage& image, int top, int bottom, QRgb color)
{
    Ink ink;
    for (int x = 0; x < image.width(); ++x)
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            if (image.pixel(x, y) == color) {
                if (ink.left < 0)
                    ink.left = x;
                ink.right = x;
                break;
            }
    return ink;
}

TEST(PlotTitleDrawing, TheMeasurerUsesThePlotFontAndShrinksIt)
{
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    CDrawContext dc(&painter);
    CPlotFontMeasure measure(dc, PlotFont(-13));
    EXPECT_EQ(painter.font().pixelSize(), 13);
    EXPECT_EQ(measure.FontHeight(), -13);
    EXPECT_EQ(measure.LineHeight(), dc.GetLineHeight());
    EXPECT_EQ(measure.TextWidth("Temp=27"), dc.GetTextWidth("Temp=27"));
    EXPECT_GE(measure.WidestCharWidth(), measure.TextWidth("W") - 2);
    const int line = measure.LineHeight();
    measure.SetFontHeight(-12);
    EXPECT_EQ(painter.font().pixelSize(), 12);
    EXPECT_LE(measure.LineHeight(), line);
    measure.ResetFont();
    EXPECT_EQ(measure.FontHeight(), -13);
    EXPECT_EQ(painter.font().pixelSize(), 13);
}

// A page laid out with the measurer: the title goes over the plot's width, centred; the strip
// between the top and the plot is filled with the background, the plot area is not touched.
TEST(PlotTitleDrawing, ALaidOutTitleIsDrawnCentredOverThePlot)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(qRgb(0, 255, 0));
    {
        QPainter painter(&image);
        CDrawContext dc(&painter);
        CPlotFontMeasure measure(dc, PlotFont(-12));
        CG2DDoc doc;
        CPlot plot;
        plot.plotGroup = 1;
        plot.xExpression = "T";
        plot.yExpression = "V(OUT)";
        doc.waveforms.plots = {plot};
        NumberPlotGroups(doc.waveforms.plots);
        CPlotLayoutRequest request;
        request.rect = WinRect{0, 0, 400, 300};
        request.valueLabelWidth = 30;
        request.title = "Step R1=1k";
        CPlotPage page;
        CPlotViewLayout view;
        ASSERT_EQ(LayoutPlots(doc, &page, request, measure, view), 0);
        ASSERT_EQ(view.titleLines, 2);
        ASSERT_EQ(view.title.lines.size(), 1u);
        EXPECT_EQ(view.title.lines[0].align, kTitleAlignCenter);
        const WinRect& area = doc.waveforms.plots[0].plotArea[0];
        EXPECT_EQ(view.title.area.left, area.left);
        EXPECT_EQ(view.title.area.right, area.right);
        EXPECT_EQ(area.top, 2 * view.lineHeight + view.lineHeight / 14 + 4);
        DrawPlotTitle(dc, view.title, kBlack, kWhite, true);

        const int y = view.title.lines[0].y;
        const int width = measure.TextWidth("Step R1=1k");
        painter.end();
        const Ink ink = InkIn(image, y, y + view.lineHeight, qRgb(0, 0, 0));
        ASSERT_GE(ink.left, 0);
        // Centred over the plot: the ink starts within a few pixels of the measured text box and
        // stays inside it.
        const int expectedLeft = area.left + (area.right - area.left - width) / 2;
        EXPECT_NEAR(ink.left, expectedLeft, 3);
        EXPECT_LE(ink.right, expectedLeft + width + 1);
        EXPECT_GT(ink.right, expectedLeft + width / 2);
        // Nothing of the title in the empty first line; the strip is white beside the text.
        EXPECT_LT(InkIn(image, 0, view.lineHeight, qRgb(0, 0, 0)).left, 0);
        EXPECT_EQ(image.pixel(area.left + 1, 1), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(399, area.top - 1), qRgb(255, 255, 255));
        // Left of the plot and inside it, nothing was drawn.
        EXPECT_EQ(image.pixel(area.left - 2, 1), qRgb(0, 255, 0));
        EXPECT_EQ(image.pixel(area.left + 5, area.top + 5), qRgb(0, 255, 0));
    }
}

// Beside a date the title's lines are left-aligned and the date stands at the right of the first
// title line; without fillStrip nothing is filled.
TEST(PlotTitleDrawing, TheDateStandsRightOfTheFirstTitleLine)
{
    QImage image(300, 120, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    QPainter painter(&image);
    CDrawContext dc(&painter);
    CPlotFontMeasure measure(dc, PlotFont(-12));
    const int dateWidth = measure.TextWidth("12/31/26");
    const CPlotTitleLayout title =
        BreakPlotTitle("Run at Temperature=27 Case=3 Load=2k", "12/31/26", 20, 260, 0, measure);
    ASSERT_GE(title.lines.size(), 1u);
    EXPECT_EQ(title.lines[0].align, kTitleAlignLeft);
    EXPECT_EQ(title.lines[0].text.find("Temperature"), std::string::npos);
    DrawPlotTitle(dc, title, kBlue, kBlack, false);
    painter.end();
    const int y = title.lines[0].y;
    const Ink ink = InkIn(image, y, y + measure.LineHeight(), qRgb(0, 0, 255));
    // The first line starts at the left; the date ends at the right of the area.
    EXPECT_NEAR(ink.left, 20, 3);
    EXPECT_NEAR(ink.right, 280, 4);
    // Between the first line's text and the date there is a gap at least as wide as an "X".
    const int firstWidth = measure.TextWidth(title.lines[0].text);
    EXPECT_LE(20 + firstWidth, 280 - dateWidth - measure.TextWidth("X") + 1);
    EXPECT_LT(InkIn(image, y, y + measure.LineHeight(), qRgb(0, 0, 0)).left, 0);
}

} // namespace
