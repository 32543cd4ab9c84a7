// One scene of the drawing context (palette fills, outlined boxes, pattern fills, solid and dashed
// lines, a cut line, texts in named fonts, colours mapped to grey and to black and white) drawn onto
// an image, a PDF page and an SVG document. The image must equal the golden PNG kept in
// tests/gui/data/golden/; the SVG (rendered back with QSvgRenderer) and the PDF (rasterised with
// pdftoppm from poppler-utils) must match the same golden within the tolerances stated below.
//
// To remake the goldens after a deliberate change of the scene: ONDRIX_UPDATE_GOLDEN=1 test_gui
// --gtest_filter='DrawGolden*', then look at the PNGs before committing them.
#include "gui/dash_line.h"
#include "gui/draw_context.h"
#include "gui/draw_fonts.h"
#include "golden_compare.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 260;
constexpr int kDpi = 96;


// The font files the scene's faces come from (Debian's fonts-dejavu-core).
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

// Empty when every font file loaded, else what is missing.
std::string LoadSceneFonts()
{
    std::string missing;
    for (const char* file : kFontFiles)
        if (!QFile::exists(file) || QFontDatabase::addApplicationFont(file) < 0)
            missing += std::string(file) + " (install fonts-dejavu-core: scripts/install-deps.sh) ";
    return missing;
}

FontSpec Font(const char* face, int points, uint8_t style, uint32_t color)
{
    FontSpec font;
    font.color = color;
    font.height = static_cast<int16_t>(PointsToLogicalHeight(points, kDpi));
    font.faceIndex = static_cast<uint16_t>(GetFaceIndex(face));
    font.styleBits = style;
    return font;
}

uint32_t Pattern(int number, uint32_t fore, uint32_t back)
{
    FillPatternEntry entry;
    entry.kind = kFillKindPattern;
    entry.style = number;
    entry.color1 = back;
    entry.color2 = fore;
    return static_cast<uint32_t>(RegisterFillPattern(entry)) | kFillPatternFlag;
}

void Text(CDrawContext& dc, CFontSelection& fonts, const FontSpec& font, const char* text, const QRect& rect,
          unsigned format)
{
    fonts.Select(dc, font);
    dc.SetTextColor(dc.mapColors ? dc.MapColor(font.color, true) : font.color);
    dc.DrawText(QString::fromUtf8(text), rect, format);
}

// A row of swatches of the first 16 palette colours and a dashed line, mapped as the context says.
void MappedRow(CDrawContext& dc, int top)
{
    for (int i = 0; i < 16; ++i) {
        const uint32_t color = dc.MapColor(PaletteColor(i), false);
        dc.DrawColorRect(QRect(10 + i * 12, top, 11, 11), dc.MapColor(0, true), color);
    }
    QPainter& p = *dc.Painter();
    p.setPen(CColorPen(dc, dc.MapColor(PaletteColor(9), true)).Pen());
    std::vector<int> dashes;
    BuildDashPattern(&dashes, false, 2, 3);
    CDashLine dash(&dc);
    dash.SetPattern(dashes);
    dash.MoveTo(210, top + 5);
    dash.LineTo(320, top + 5);
}

void DrawScene(QPainter& painter)
{
    // Smooth edges, as the windows draw: an SVG renderer smooths whatever it draws.
    painter.setRenderHint(QPainter::Antialiasing);
    CDrawContext dc(&painter);
    dc.FillRect(QRect(0, 0, kWidth, kHeight), 0xFFFFFF);

    // The 64 palette colours, 16 to a row.
    for (int i = 0; i < kPaletteSize; ++i)
        dc.FillRect(QRect(10 + (i % 16) * 12, 10 + (i / 16) * 12, 11, 11), PaletteColor(i));
    // Outlined boxes: outline only, fill only, both.
    dc.DrawColorRect(QRect(215, 10, 40, 22), PaletteColor(12), kColorNone);
    dc.DrawColorRect(QRect(260, 10, 40, 22), kColorNone, PaletteColor(35));
    dc.DrawColorRect(QRect(305, 10, 45, 22), PaletteColor(0), PaletteColor(41));
    // Pattern fills (patterns 6, 12, 21, 45, 47) in their two colours.
    const uint32_t patterns[] = {Pattern(6, PaletteColor(4), 0xFFFFFF), Pattern(12, PaletteColor(9), PaletteColor(11)),
                                 Pattern(21, PaletteColor(2), 0xFFFFFF), Pattern(45, 0, PaletteColor(57)),
                                 Pattern(47, PaletteColor(52), PaletteColor(32))};
    for (int i = 0; i < 5; ++i)
        dc.FillRect(QRect(215 + i * 27, 38, 24, 20), patterns[i]);

    // Solid lines of three widths, a diagonal, and the dash styles 1 to 5 below them.
    QPainter& p = painter;
    for (int i = 0; i < 3; ++i) {
        QPen pen = CColorPen(dc, PaletteColor(1 + i)).Pen();
        pen.setWidth(dc.ScaleLineWidth(i + 1));
        p.setPen(pen);
        dc.MoveTo(10, 70 + i * 6);
        dc.LineTo(200, 70 + i * 6);
    }
    p.setPen(CColorPen(dc, PaletteColor(13)).Pen());
    dc.DrawSegment(210, 62, 350, 96, false, false);
    for (int style = 1; style <= 5; ++style) {
        p.setPen(CColorPen(dc, PaletteColor(15 + style * 4)).Pen());
        std::vector<int> dashes;
        BuildDashPattern(&dashes, false, 2, style);
        CDashLine dash(&dc);
        dash.SetPattern(dashes);
        dash.MoveTo(10, 92 + style * 5);
        dash.LineTo(120, 92 + style * 5);
        // The pattern runs on round a corner.
        dash.LineTo(120 + style * 4, 92 + style * 5 - 14);
    }
    // A line far beyond the devices' range, cut to it.
    p.setPen(CColorPen(dc, PaletteColor(6)).Pen());
    dc.DrawSegment(-30000, 122, 40000, 124, false, true);

    // Texts in the named fonts and colour codes.
    CFontSelection fonts;
    Text(dc, fonts, Font("DejaVu Sans", 10, 0, PaletteColor(0)), "DejaVu Sans 10 pt", QRect(10, 130, 170, 18),
         kTextLeft | kTextSingleLine);
    Text(dc, fonts, Font("DejaVu Sans", 12, kFontBold, PaletteColor(9)), "Bold 12 pt", QRect(190, 130, 160, 18),
         kTextRight | kTextSingleLine);
    Text(dc, fonts, Font("DejaVu Serif", 11, kFontUnderline, PaletteColor(4)), "Serif underlined", QRect(10, 150, 170, 18),
         kTextLeft | kTextSingleLine);
    Text(dc, fonts, Font("DejaVu Sans Mono", 10, kFontStrikeOut, PaletteColor(45)), "Mono 0.5u", QRect(190, 150, 160, 18),
         kTextCenter | kTextSingleLine);
    FontSpec turned = Font("DejaVu Sans", 9, 0, PaletteColor(52));
    turned.SetRotationFromAngle(90);
    Text(dc, fonts, turned, "turned", QRect(335, 168, 16, 80), kTextLeft | kTextSingleLine);
    fonts.Release(dc);

    // The same swatches and a dashed line mapped to grey, then to black and white.
    CDrawContext greyDc(&painter);
    greyDc.SetDrawFlags(true, false, false, 0xFFFFFF);
    MappedRow(greyDc, 176);
    CDrawContext monoDc(&painter);
    monoDc.SetDrawFlags(false, true, false, 0xFFFFFF);
    MappedRow(monoDc, 194);
    // A clipped fill: only the part inside the clip shows.
    dc.SetClipRect(QRect(10, 215, 60, 30));
    dc.FillRect(QRect(0, 205, 200, 60), PaletteColor(24));
    dc.ResetClip();
    dc.FillRect(QRect(80, 215, 60, 30), PaletteColor(48));
}

QImage DrawToImage()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
    QPainter painter(&image);
    DrawScene(painter);
    painter.end();
    return image;
}

QImage DrawToSvgAndBack()
{
    QBuffer svg;
    svg.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(kWidth, kHeight));
    generator.setViewBox(QRect(0, 0, kWidth, kHeight));
    generator.setResolution(kDpi);
    {
        QPainter painter(&generator);
        DrawScene(painter);
    }
    QSvgRenderer renderer(svg.data());
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, kWidth, kHeight));
    return image;
}

// The scene on a PDF page of its own size at 96 dots per inch; its file name.
QString DrawToPdf(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("scene.pdf");
    QPdfWriter writer(path);
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QSizeF(kWidth * 72.0 / kDpi, kHeight * 72.0 / kDpi), QPageSize::Point, "scene",
                                 QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    DrawScene(painter);
    painter.end();
    return path;
}

using golden::ExpectMatchesGolden;

class DrawGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = LoadSceneFonts();
        ASSERT_TRUE(missing.empty()) << "the scene's fonts are missing: " << missing;
    }
};

// The image itself: the same raster engine and fonts give the same pixels; a channel may differ by
// 8 in at most 0.05 % of the pixels (a different FreeType build's rounding).
TEST_F(DrawGoldenTest, TheImageEqualsTheGolden)
{
    ExpectMatchesGolden(DrawToImage(), "draw_scene.png", "draw_golden_image", {8, 0, 0.0005});
}

// The SVG document rendered back: shapes land on the same pixels; text edges may move by a pixel
// or differ by up to 64 per channel; at most 0.25 % of the pixels may match nothing.
TEST_F(DrawGoldenTest, TheSvgRenderedBackMatchesTheGolden)
{
    ExpectMatchesGolden(DrawToSvgAndBack(), "draw_scene.png", "draw_golden_svg", {64, 1, 0.0025}, false);
}

// The PDF page rasterised by poppler at 96 dots per inch: its own glyph rasteriser and line
// rules, so a pixel may move by one and differ by up to 64 per channel; at most 0.4 % match nothing.
TEST_F(DrawGoldenTest, ThePdfPageMatchesTheGolden)
{
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed: run scripts/install-deps.sh";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = DrawToPdf(dir);
    ASSERT_GT(QFile(pdf).size(), 1000) << "no PDF page was written";
    QProcess rasterise;
    rasterise.start(pdftoppm, {"-r", QString::number(kDpi), "-png", "-singlefile", pdf, dir.filePath("page")});
    ASSERT_TRUE(rasterise.waitForFinished(60000));
    ASSERT_EQ(rasterise.exitCode(), 0) << rasterise.readAllStandardError().toStdString();
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    ExpectMatchesGolden(page.copy(0, 0, kWidth, kHeight), "draw_scene.png", "draw_golden_pdf", {64, 1, 0.004}, false);
}

} // namespace
