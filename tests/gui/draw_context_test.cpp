// The drawing context's rules: colour mapping, segment clipping, line widths, text measurement and
// pattern brushes; the palette lookups; font descriptions and height conversions; dash patterns and
// the dashed-line stepper; the off-screen buffer.
#include "app/option_items.h"
#include "app/printer_settings.h"
#include "gui/dash_line.h"
#include "gui/draw_context.h"
#include "gui/draw_fonts.h"
#include "gui/memory_bitmap_dc.h"
#include "gui/standard_objects.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QPicture>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kWhite = 0xFFFFFF;

QImage Blank(int width, int height, QRgb fill = qRgb(255, 0, 255))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// ---- colour mapping ----

TEST(DrawContextColors, BlackAndWhiteMappingIgnoresTheColourAndInvertsOnBlackPages)
{
    CDrawContext dc;
    dc.SetDrawFlags(false, true, false, kWhite);
    EXPECT_TRUE(dc.mapColors);
    EXPECT_FALSE(dc.invert);
    EXPECT_EQ(dc.MapColor(kRed, true), 0u);
    EXPECT_EQ(dc.MapColor(kRed, false), kWhite);
    // Inverted only when pages print their background and it is black.
    PrinterSettings().printBackground = 1;
    dc.SetDrawFlags(false, true, false, 0);
    EXPECT_TRUE(dc.invert);
    EXPECT_EQ(dc.MapColor(kRed, true), kWhite);
    EXPECT_EQ(dc.MapColor(kRed, false), 0u);
    dc.SetDrawFlags(false, true, false, kWhite);
    EXPECT_FALSE(dc.invert);
    PrinterSettings().printBackground = 0;
    // The two special codes pass every mode.
    for (const bool bw : {false, true}) {
        CDrawContext mode;
        mode.SetDrawFlags(!bw, bw, false, kWhite);
        for (const bool fore : {false, true}) {
            EXPECT_EQ(mode.MapColor(kColorNone, fore), kColorNone);
            EXPECT_EQ(mode.MapColor(kColorDefault, fore), kColorDefault);
        }
    }
}

TEST(DrawContextColors, PrintedPagesPreviewsAndBlackAndWhiteFillBackgroundsOnlyWithPrintBackground)
{
    struct Case {
        int technology;
        bool preview;
        bool blackAndWhite;
        bool withoutPreference;
    };
    const Case cases[] = {
        {kTechDisplay, false, false, true},  {kTechMetafile, false, false, true},
        {kTechPrinter, false, false, false}, {kTechDisplay, true, false, false},
        {kTechDisplay, false, true, false},  {kTechMetafile, false, true, false},
    };
    for (const Case& c : cases) {
        CDrawContext dc;
        dc.technology = c.technology;
        dc.preview = c.preview;
        dc.blackAndWhite = c.blackAndWhite;
        PrinterSettings().printBackground = 0;
        EXPECT_EQ(UseColor(dc), c.withoutPreference) << c.technology << c.preview << c.blackAndWhite;
        PrinterSettings().printBackground = 1;
        EXPECT_TRUE(UseColor(dc)) << c.technology << c.preview << c.blackAndWhite;
    }
    // The General preference "Print Background" is the same setting.
    const COptionItem* preference = FindOptionItem("Print Background");
    ASSERT_NE(preference, nullptr);
    ASSERT_NE(preference->intVar, nullptr);
    CDrawContext printer;
    printer.technology = kTechPrinter;
    *preference->intVar = 0;
    EXPECT_FALSE(UseColor(printer));
    *preference->intVar = 1;
    EXPECT_TRUE(UseColor(printer));
    EXPECT_TRUE(OptionFlagOn("Print Background"));
    PrinterSettings().printBackground = 0;
    EXPECT_FALSE(OptionFlagOn("Print Background"));
}

TEST(DrawContextColors, GreyIsTheWeightedSumOfTruncatedChannels)
{
    struct Case {
        uint32_t color;
        uint32_t grey;
    };
    // Red: trunc(255 x 0.299) = 76; green: trunc(255 x 0.587) = 149; blue: trunc(255 x 0.114) = 29;
    // #808080: 75 + 14 + 38 = 127.
    const Case cases[] = {{kRed, 0x4C4C4C}, {kGreen, 0x959595}, {0xFF0000, 0x1D1D1D}, {0x808080, 0x7F7F7F},
                          {kWhite, kWhite}, {kColorNone, kColorNone}, {kColorDefault, kColorDefault}};
    for (const Case& c : cases)
        EXPECT_EQ(GreyColor(c.color), c.grey) << std::hex << c.color;
    CDrawContext dc;
    dc.SetDrawFlags(true, false, false, kWhite);
    EXPECT_EQ(dc.MapColor(kRed, true), 0x4C4C4Cu);
    // A pattern value maps by its low 24 bits like any other value.
    EXPECT_EQ(dc.MapColor(kFillPatternFlag | kRed, false), 0x4C4C4Cu);
}

TEST(DrawContextColors, ATwoColourDeviceWithoutAChoiceEndsUpGrey)
{
    CDrawContext dc;
    dc.SetDrawFlags(false, false, true, kWhite);
    EXPECT_TRUE(dc.grey);
    EXPECT_TRUE(dc.mapColors);
    CDrawContext plain;
    plain.SetDrawFlags(false, false, false, kWhite);
    EXPECT_FALSE(plain.mapColors);
    EXPECT_EQ(plain.MapColor(kRed, true), kRed);
    // A one-bit image is a two-colour device.
    QImage mono(8, 8, QImage::Format_Mono);
    QPainter painter(&mono);
    EXPECT_TRUE(CDrawContext(&painter).twoColor);
}

TEST(DrawContextColors, TheDeviceDecidesTheTechnology)
{
    QImage image = Blank(4, 4);
    QPainter onImage(&image);
    EXPECT_EQ(CDrawContext(&onImage).technology, kTechDisplay);
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("page.pdf"));
    QPainter onPdf(&pdf);
    EXPECT_EQ(CDrawContext(&onPdf).technology, kTechPrinter);
    QPicture picture;
    QPainter onPicture(&picture);
    EXPECT_EQ(CDrawContext(&onPicture).technology, kTechMetafile);
    EXPECT_EQ(CDrawContext(nullptr).technology, kTechDisplay);
}

// ---- clipping and widths ----

TEST(DrawContextLines, SegmentsAreCutToTheDevicesRangeOrRejected)
{
    struct Case {
        int in[4];
        bool force;
        bool drawn;
        int out[4];
    };
    const Case cases[] = {
        // Far beyond +-20000: cut to 0..32757 on the line.
        {{-30000, 100, 40000, 100}, false, true, {0, 100, 32757, 100}},
        // Within range: left alone.
        {{10, 10, 20, 20}, false, true, {10, 10, 20, 20}},
        // Wholly at negative x: rejected although within range.
        {{-50, 5, -10, 40}, false, false, {}},
        // A diagonal from (-100, -100) to (100, 100) with force: cut at the box's corner (0, 0).
        {{-100, -100, 100, 100}, true, true, {0, 0, 100, 100}},
        // Given right to left, the ends stay in their order: y along the line at x = 32757.
        {{40000, 0, 30000, 10000}, false, true, {32757, 7243, 30000, 10000}},
        // Wholly below the box's bottom once cut.
        {{100, 40000, 200, 50000}, false, false, {}},
    };
    const CDrawContext dc;
    for (const Case& c : cases) {
        int x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
        ASSERT_EQ(dc.ClipSegment(&x1, &y1, &x2, &y2, false, c.force), c.drawn) << c.in[0] << "," << c.in[1];
        if (c.drawn) {
            EXPECT_EQ(x1, c.out[0]);
            EXPECT_EQ(y1, c.out[1]);
            EXPECT_EQ(x2, c.out[2]);
            EXPECT_EQ(y2, c.out[3]);
        }
    }
    // A rectangle's corners are only pinned to the box.
    int x1 = -50000, y1 = 10, x2 = 50000, y2 = 40000;
    ASSERT_TRUE(dc.ClipSegment(&x1, &y1, &x2, &y2, true, false));
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 10);
    EXPECT_EQ(x2, 32757);
    EXPECT_EQ(y2, 32757);
}

TEST(DrawContextLines, ADeviceThatCannotClipCutsSegmentsToTheClipRectangle)
{
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&output);
    svg.setSize(QSize(100, 100));
    QPainter painter(&svg);
    CDrawContext dc(&painter);
    EXPECT_EQ(dc.technology, kTechMetafile);
    ASSERT_TRUE(dc.CannotClip());
    dc.SetClipRect(QRect(10, 10, 20, 20));
    int x1 = 0, y1 = 15, x2 = 100, y2 = 25;
    ASSERT_TRUE(dc.ClipSegment(&x1, &y1, &x2, &y2, false, false));
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 16);   // 15 + 10 x 10 / 100
    EXPECT_EQ(x2, 30);
    EXPECT_EQ(y2, 18);   // 25 - 10 x 70 / 100
    int a = 50, b = 50, c = 60, d = 60;
    EXPECT_FALSE(dc.ClipSegment(&a, &b, &c, &d, false, false));
    dc.ResetClip();
    EXPECT_TRUE(dc.PictureClip().isEmpty());
    EXPECT_TRUE(dc.ClipSegment(&a, &b, &c, &d, false, false));
    EXPECT_EQ(c, 60);
}

TEST(DrawContextLines, MulDivClampTruncatesAndClamps)
{
    EXPECT_EQ(MulDivClamp(7, 2), 3);
    EXPECT_EQ(MulDivClamp(-7, 2), -3);
    EXPECT_EQ(MulDivClamp(1e12, 1), INT_MAX);
    EXPECT_EQ(MulDivClamp(-1e12, 1), INT_MIN);
}

TEST(DrawContextLines, LineWidthsScaleOnlyOnPrintedPages)
{
    QImage image = Blank(4, 4);
    QPainter onImage(&image);
    const CDrawContext screen(&onImage);
    EXPECT_EQ(screen.ScaleLineWidth(0), 1);
    EXPECT_EQ(screen.ScaleLineWidth(3), 3);
    // 2 x 600 / 96 = 12.5, rounded up to 13.
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("page.pdf"));
    pdf.setResolution(600);
    QPainter onPdf(&pdf);
    const CDrawContext printer(&onPdf);
    EXPECT_EQ(printer.ScaleLineWidth(2), 13);
    EXPECT_EQ(printer.ScaleLineWidth(0), 7);
}

TEST(DrawContextLines, APageMeasuredInScreenPixels)
{
    // A 1 by 0.5 inch page at 600 dots per inch is 600 by 300 device pixels; at 96 screen pixels
    // per inch: 96 by 48 at zoom 1, 144 by 72 at 1.5, 67.2 by 33.6 rounded at 0.7.
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("page.pdf"));
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QSizeF(72, 36), QPageSize::Point, "inch", QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    const CDrawContext page(&painter);
    EXPECT_EQ(page.GetHorzRes(), 600);
    EXPECT_EQ(page.GetVertRes(), 300);
    struct Case {
        double zoom;
        int width;
        int height;
    };
    for (const Case& c : {Case{1.0, 96, 48}, Case{1.5, 144, 72}, Case{0.7, 67, 34}}) {
        int width = 0;
        int height = 0;
        page.PageSizeInScreenPixels(c.zoom, &width, &height);
        EXPECT_EQ(width, c.width) << c.zoom;
        EXPECT_EQ(height, c.height) << c.zoom;
    }
}

// ---- text ----

TEST(DrawContextText, MeasureCountsLinesAndAddsFiveForSeveral)
{
    QImage image = Blank(100, 100);
    QPainter painter(&image);
    CDrawContext dc(&painter);
    const int wordWidth = dc.GetTextWidth("word");
    ASSERT_GT(wordWidth, 0);
    struct Case {
        const char* text;
        int lines;
        int width;
    };
    const Case cases[] = {{"word\r\nword", 2, wordWidth + 5}, {"word\n", 2, wordWidth + 5}, {"", 0, 0},
                          {"word", 1, wordWidth}, {"word\rword\rword", 3, wordWidth + 5}};
    for (const Case& c : cases) {
        QRect rect(10, 20, 0, 0);
        EXPECT_EQ(dc.MeasureText(c.text, &rect, 15), c.lines * 15) << c.text;
        EXPECT_EQ(rect.right(), 10 + c.width) << c.text;
        EXPECT_EQ(rect.bottom(), 20 + c.lines * 15) << c.text;
    }
    // A null text gives an empty rectangle; line height 0 takes the font's.
    QRect rect(3, 4, 50, 50);
    EXPECT_EQ(dc.MeasureText(QString(), &rect, 0), 0);
    EXPECT_EQ(rect.right(), 3);
    QRect one(0, 0, 0, 0);
    EXPECT_EQ(dc.MeasureText("word", &one, 0), dc.GetLineHeight());
    EXPECT_EQ(dc.GetTextWidth(""), 0);
    // A text wider than 32767 pixels keeps its width.
    EXPECT_GT(dc.GetTextWidth(QString(10000, 'W')), 32767);
    EXPECT_EQ(dc.GetTextWidth("wordy", 4), wordWidth);
}

// ---- fills ----

TEST(DrawContextFills, APatternValueFillsWithItsBitsInItsTwoColours)
{
    FillPatternEntry entry;
    entry.kind = kFillKindPattern;
    entry.style = 47;   // rows EF C7 83 01 83 C7 EF FF: a diamond of clear bits
    // color1 takes the set bits (the background), color2 the clear ones (the foreground).
    entry.color1 = kRed;
    entry.color2 = kGreen;
    const uint32_t value = static_cast<uint32_t>(RegisterFillPattern(entry)) | kFillPatternFlag;
    QImage image = Blank(16, 16);
    {
        QPainter painter(&image);
        CDrawContext dc(&painter);
        dc.FillRect(QRect(0, 0, 16, 16), value);
    }
    const uint8_t* rows = FillPatternRows(47);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool back = rows[y % 8] & (0x80 >> (x % 8));
            EXPECT_EQ(image.pixel(x, y), back ? qRgb(255, 0, 0) : qRgb(0, 255, 0)) << x << "," << y;
        }
    // A picture row and a missing row fill white; a pen of a pattern value is white.
    FillPatternEntry picture;
    picture.kind = kFillKindPicture;
    picture.pictureFile = "nowhere.png";
    const uint32_t pictureValue = static_cast<uint32_t>(RegisterFillPattern(picture)) | kFillPatternFlag;
    EXPECT_EQ(CColorBrush(pictureValue).Brush().color(), QColor(Qt::white));
    EXPECT_EQ(CColorPen(value).Pen().color(), QColor(Qt::white));
    EXPECT_EQ(CColorPen(kRed).Pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(FillPatternRows(48), nullptr);
}

TEST(DrawContextFills, AColourRectHasItsOutlineOnTheInsideEdge)
{
    QImage image = Blank(10, 10);
    {
        QPainter painter(&image);
        CDrawContext(&painter).DrawColorRect(QRect(2, 2, 5, 4), kRed, kGreen);
    }
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(6, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(4, 3), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(7, 3), qRgb(255, 0, 255));   // right edge excluded
    EXPECT_EQ(image.pixel(4, 6), qRgb(255, 0, 255));   // bottom edge excluded
}

// A picture row of a 4 by 4 picture whose columns are red, green, blue and yellow.
class PictureFill : public ::testing::Test {
protected:
    uint32_t Value(int mode)
    {
        QImage picture(4, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                picture.setPixel(x, y, kColumns[x]);
        const QString path = dir_.filePath("columns.png");
        EXPECT_TRUE(picture.save(path));
        FillPatternEntry entry;
        entry.kind = kFillKindPicture;
        entry.pictureFile = path.toStdString();
        entry.pictureMode = mode;
        return static_cast<uint32_t>(RegisterFillPattern(entry)) | kFillPatternFlag;
    }
    QImage Fill(const QRect& rect, uint32_t value, uint32_t back)
    {
        QImage image = Blank(20, 10);
        QPainter painter(&image);
        CDrawContext dc(&painter);
        EXPECT_EQ(dc.FillEffect(rect, value, back), 1);
        return image;
    }
    static constexpr QRgb kColumns[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    static constexpr QRgb kUntouched = qRgb(255, 0, 255);
    QTemporaryDir dir_;
};

TEST_F(PictureFill, TilesLieOnAGridOfPictureSizedCells)
{
    // From x = 5 the first tile shows the picture from its column 1; the next starts at x = 8 with
    // column 0; the last is cut at the rectangle's right edge (x 14).
    const QImage image = Fill(QRect(5, 0, 10, 4), Value(kPictureTile), kColorNone);
    const int expected[] = {1, 2, 3, 0, 1, 2, 3, 0, 1, 2};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(image.pixel(5 + i, 1), kColumns[expected[i]]) << 5 + i;
    EXPECT_EQ(image.pixel(4, 1), kUntouched);
    EXPECT_EQ(image.pixel(15, 1), kUntouched);
    EXPECT_EQ(image.pixel(6, 4), kUntouched);
    // Starting at y = 2 cuts the first row of tiles too: rows 2 and 3 of the picture, then row 0.
    const QImage lower = Fill(QRect(0, 2, 4, 6), Value(kPictureTile), kColorNone);
    EXPECT_EQ(lower.pixel(0, 2), kColumns[0]);
    EXPECT_EQ(lower.pixel(3, 7), kColumns[3]);
    EXPECT_EQ(lower.pixel(0, 8), kUntouched);
}

TEST_F(PictureFill, CentredFittedAndMissingPictures)
{
    // 10 by 8 around a 4 by 4 picture: offsets (10 - 4) / 2 = 3 and (8 - 4) / 2 = 2 over white.
    const QImage centred = Fill(QRect(0, 0, 10, 8), Value(kPictureCenter), kWhite);
    EXPECT_EQ(centred.pixel(3, 2), kColumns[0]);
    EXPECT_EQ(centred.pixel(6, 5), kColumns[3]);
    EXPECT_EQ(centred.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(centred.pixel(7, 2), qRgb(255, 255, 255));
    EXPECT_EQ(centred.pixel(10, 2), kUntouched);
    // Larger than the rectangle across: squeezed into its width, centred down.
    const QImage squeezed = Fill(QRect(0, 0, 2, 8), Value(kPictureCenter), kColorNone);
    EXPECT_EQ(squeezed.pixel(2, 3), kUntouched);
    EXPECT_NE(squeezed.pixel(0, 3), kUntouched);
    EXPECT_EQ(squeezed.pixel(0, 1), kUntouched);
    // Fitted to 8 by 4: every column twice.
    const QImage fitted = Fill(QRect(0, 0, 8, 4), Value(kPictureFitToSize), kColorNone);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(fitted.pixel(x, 1), kColumns[x / 2]) << x;
    // A picture that cannot be read leaves only the background.
    FillPatternEntry missing;
    missing.kind = kFillKindPicture;
    missing.pictureFile = dir_.filePath("none.png").toStdString();
    missing.pictureMode = kPictureTile;
    const uint32_t value = static_cast<uint32_t>(RegisterFillPattern(missing)) | kFillPatternFlag;
    const QImage empty = Fill(QRect(0, 0, 8, 4), value, kGreen);
    EXPECT_EQ(empty.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(empty.pixel(7, 3), qRgb(0, 255, 0));
}

// ---- palette ----

TEST(Palette, LookupsFindExactColoursFirstThenTheNearest)
{
    struct Case {
        uint32_t color;
        bool only16;
        uint32_t index;
    };
    // #FE7900 is entry 35 exactly; among the first 16 the nearest is #FF0000 (distance 1 + 121 = 122).
    const Case cases[] = {{0x000001, false, 0}, {kRed, true, 9}, {0x0079FE, false, 35}, {0x0079FE, true, 9},
                          {kColorNone, false, kColorNone}, {kColorDefault, true, kColorDefault},
                          {kFillPatternFlag | 3, false, kColorFillPattern}};
    for (const Case& c : cases)
        EXPECT_EQ(NearestPaletteIndex(c.color, c.only16), c.index) << std::hex << c.color;
    EXPECT_EQ(PaletteColor(kColorFillPattern), kColorFillPattern);
    EXPECT_EQ(PaletteColor(74), kColorNone);
    EXPECT_EQ(PaletteColor(-1), kColorNone);
    EXPECT_EQ(PaletteColor(64), 0u);
    EXPECT_EQ(PaletteColor(16), 0xAB915Au);   // #5A91AB, red in the low byte
    EXPECT_EQ(FindPaletteIndex(0x0079FE, 64), 35u);
    EXPECT_EQ(FindPaletteIndex(0x0079FE, 16), kColorNotInPalette);
    EXPECT_EQ(ParseHtmlColor("  #0080FF"), 0xFF8000u);
    char text[10];
    FormatHtmlColor(text, sizeof text, 0xFF8000u);
    EXPECT_STREQ(text, "#0080FF");
    // The user's colours change; the fixed ones do not.
    SetPaletteColor(20, 0x123456);
    SetPaletteColor(5, 0x123456);
    EXPECT_EQ(PaletteColor(20), 0x123456u);
    EXPECT_EQ(PaletteColor(5), DefaultPaletteColor(5));
    ResetPaletteColors();
    EXPECT_EQ(PaletteColor(20), DefaultPaletteColor(20));
}

TEST(StandardObjects, SystemColoursFollowTheApplicationPalette)
{
    const QPalette saved = QGuiApplication::palette();
    QPalette changed = saved;
    changed.setColor(QPalette::Base, QColor(10, 20, 30));
    changed.setColor(QPalette::Button, QColor(40, 50, 60));
    QGuiApplication::setPalette(changed);
    InitGraphicsObjects();
    EXPECT_EQ(SystemColors().window, 0x1E140Au);       // red 10 in the low byte
    EXPECT_EQ(SystemColors().buttonFace, 0x3C3228u);
    EXPECT_EQ(StandardObjects().windowBrush.color(), QColor(10, 20, 30));
    EXPECT_EQ(StandardObjects().faceBrush.color(), QColor(40, 50, 60));
    // The off-screen buffer starts on the window colour.
    EXPECT_EQ(CMemoryBitmapDC().backColor, 0x1E140Au);
    QGuiApplication::setPalette(saved);
    UpdateSysColors();
    EXPECT_EQ(SystemColors().window, ColorValueOf(saved.color(QPalette::Base)));
    // The halftone brush is a checkerboard of black and white pixels.
    const QImage halftone = StandardObjects().halftoneBrush.textureImage();
    ASSERT_EQ(halftone.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(halftone.pixel(x, y), (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    EXPECT_EQ(StandardObjects().nullPen.style(), Qt::NoPen);
}

// ---- fonts ----

TEST(Fonts, FaceNamesAreFoundWithoutCaseAndCutTo31Characters)
{
    const int arial = GetFaceIndex("Arial");
    EXPECT_EQ(GetFaceIndex("arial"), arial);
    const std::string forty(40, 'x');
    const int longFace = GetFaceIndex(forty.c_str());
    EXPECT_EQ(std::string(GetFaceName(longFace)), std::string(31, 'x'));
}

TEST(Fonts, HeightConversionsAtNinetySixDotsPerInch)
{
    EXPECT_EQ(PointsToLogicalHeight(10, 96), -13);
    EXPECT_EQ(LogicalHeightToPoints(-13, 96), 10);
    EXPECT_EQ(LogicalHeightToPoints(12, 96), 12);
    EXPECT_EQ(FontHeightToTwips(-16, 96), 240);
    EXPECT_EQ(FontHeightToTwips(9, 96), 180);
    EXPECT_EQ(FontHeightToTwipsF(-13.0, 96), 195);
    EXPECT_EQ(MulDivRound(-3, 1, 2), -2);   // halves away from zero
}

TEST(Fonts, RotationStyleAndTheFullFontRequest)
{
    struct Case {
        int degrees;
        uint8_t bits;
    };
    const Case cases[] = {{90, 0x10}, {180, 0x40}, {270, 0x20}, {30, 0}, {330, 0}, {45, 0x10}, {134, 0x10}, {135, 0x40}};
    for (const Case& c : cases) {
        FontSpec font;
        font.SetRotationFromAngle(c.degrees);
        EXPECT_EQ(font.styleBits, c.bits) << c.degrees;
    }
    FontSpec font;
    font.styleBits = kFontRotate90 | kFontRotate180 | kFontBold | kFontItalic;
    font.height = -16;
    font.faceIndex = static_cast<uint16_t>(GetFaceIndex("DejaVu Sans"));
    CLogFont request;
    FontSpec::ToLogFont(font, &request);
    EXPECT_EQ(request.escapement, 1800);
    EXPECT_EQ(request.weight, kFontWeightBold);
    EXPECT_TRUE(request.italic);
    EXPECT_FALSE(request.underline);
    EXPECT_EQ(request.height, -16);
    EXPECT_EQ(request.faceName, "DejaVu Sans");
    // Height 0: the default height, else 12.
    const int saved = DefaultFontHeight();
    font.height = 0;
    SetDefaultFontHeight(0);
    FontSpec::ToLogFont(font, &request);
    EXPECT_EQ(request.height, 12);
    SetDefaultFontHeight(-15);
    FontSpec::ToLogFont(font, &request);
    EXPECT_EQ(request.height, -15);
    SetDefaultFontHeight(saved);
    // Weight 600 is not bold; rotation is dropped on the way back.
    CLogFont italic;
    italic.weight = 600;
    italic.italic = true;
    italic.height = -20;
    italic.faceName = "DejaVu Serif";
    FontSpec back;
    back.color = 0x123456;
    FontSpec::FromLogFont(&back, italic);
    EXPECT_EQ(back.styleBits, kFontItalic);
    EXPECT_EQ(back.height, -20);
    EXPECT_STREQ(GetFaceName(back.faceIndex), "DejaVu Serif");
    EXPECT_EQ(back.color, 0x123456u);
}

TEST(Fonts, UnsetFieldsAreTakenFromTheParent)
{
    FontSpec parent;
    parent.SetDefault();
    parent.color = kRed;
    parent.height = -20;
    parent.styleBits = kFontBold;
    FontSpec child;
    child.lineHeight = 7;
    child.SetUnset();
    EXPECT_EQ(child.color, kColorUnset);
    EXPECT_EQ(child.faceIndex, kFaceUnset);
    EXPECT_EQ(child.styleBits, kStyleUnset);
    EXPECT_EQ(child.lineHeight, 7);
    child.FillUnset(parent);
    EXPECT_EQ(child.color, kRed);
    EXPECT_EQ(child.height, -20);
    EXPECT_EQ(child.styleBits, kFontBold);
    EXPECT_EQ(child.faceIndex, parent.faceIndex);
    // CopyFont keeps the colour and drops the line height; the comparisons.
    FontSpec copy;
    copy.color = kGreen;
    copy.lineHeight = 3;
    copy.CopyFont(parent);
    EXPECT_EQ(copy.color, kGreen);
    EXPECT_EQ(copy.lineHeight, 0);
    EXPECT_FALSE(FontSpecDiffersIgnoringColor(copy, parent));
    EXPECT_TRUE(FontSpecDiffers(copy, parent));
    copy.color = parent.color;
    copy.lineHeight = 9;
    EXPECT_FALSE(FontSpecDiffers(copy, parent));   // the line height does not count
    EXPECT_FALSE(copy.Equals(parent));
}

TEST(Fonts, ASelectionMakesAFontOnlyWhenHeightFaceOrStyleChange)
{
    QImage image = Blank(20, 20);
    QPainter painter(&image);
    CDrawContext dc(&painter);
    const QFont before = painter.font();
    FontSpec font;
    font.height = -14;
    font.faceIndex = static_cast<uint16_t>(GetFaceIndex("DejaVu Sans"));
    CFontSelection selection;
    selection.Select(dc, font);
    EXPECT_EQ(painter.font().pixelSize(), 14);
    EXPECT_EQ(painter.font().family(), "DejaVu Sans");
    font.color = kRed;
    font.lineHeight = 30;
    selection.Select(dc, font);
    EXPECT_EQ(selection.FontsMade(), 1);
    font.styleBits = kFontItalic | kFontRotate270;
    selection.Select(dc, font);
    EXPECT_EQ(selection.FontsMade(), 2);
    EXPECT_TRUE(painter.font().italic());
    EXPECT_EQ(dc.textEscapement, 2700);
    selection.Release(dc);
    EXPECT_EQ(painter.font(), before);
    EXPECT_EQ(dc.textEscapement, 0);
    // A font for a device reads the height as tenths of a point: 100 at 96 dpi is 13 pixels.
    FontSpec tenths;
    tenths.height = 100;
    tenths.faceIndex = font.faceIndex;
    CFont2 deviceFont;
    deviceFont.CreateForDevice(tenths, dc);
    EXPECT_EQ(deviceFont.font.pixelSize(), 13);
    CFont2 fixed(font);
    EXPECT_EQ(fixed.GetLineHeight(), 30);
}

// ---- dashes ----

TEST(Dashes, PatternsOfTheLineStyles)
{
    struct Case {
        int style;
        int width;
        bool doubled;
        std::vector<int> dashes;
    };
    const Case cases[] = {
        {0, 2, false, {}},
        {1, 2, false, {6, 2}},
        {6, 1, false, {18, 6}},
        {7, 1, false, {3, 3}},
        {8, 1, false, {18, 3, 3, 3}},
        {9, 2, false, {36, 6, 6, 6, 6, 6}},
        {5, 1, false, {3, 1, 1, 1, 1, 1, 1, 1}},
        {12, 1, false, {18, 3, 3, 3, 3, 3, 3, 3}},
        {3, 2, true, {4, 4, 1, 4}},
    };
    for (const Case& c : cases) {
        std::vector<int> dashes{99};
        EXPECT_EQ(BuildDashPattern(&dashes, c.doubled, c.width, c.style), static_cast<int>(c.dashes.size())) << c.style;
        EXPECT_EQ(dashes, c.dashes) << c.style;
    }
}

// The lit pixels of row y of the image, as a string of '#' and '.'.
std::string Row(const QImage& image, int y, int from, int to)
{
    std::string row;
    for (int x = from; x <= to; ++x)
        row += image.pixel(x, y) == qRgb(0, 0, 0) ? '#' : '.';
    return row;
}

TEST(Dashes, TheStepperDrawsTheDashesAndCarriesThePatternOn)
{
    QImage image = Blank(40, 10, qRgb(255, 255, 255));
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 1));
        CDrawContext dc(&painter);
        CDashLine dash(&dc);
        dash.SetPattern({4, 2});
        dash.MoveTo(0, 2);
        dash.LineTo(10, 2);
        // The next segment goes on with the pattern: 10 is the first pixel of a gap entry.
        dash.LineTo(20, 2);
        dash.Free();
        dash.MoveTo(0, 6);
        dash.LineTo(12, 6);   // no pattern: solid
    }
    EXPECT_EQ(Row(image, 2, 0, 21), "#####.#####.#####.###.");
    EXPECT_EQ(Row(image, 6, 0, 13), "#############.");
}

// ---- the off-screen buffer ----

TEST(OffScreenBuffer, AScreenTargetGetsAnImageCopiedToTheRectanglesCorner)
{
    QImage window = Blank(60, 50);
    QPainter painter(&window);
    CDrawContext target(&painter);
    {
        CMemoryBitmapDC buffer;
        CDrawContext& dc = buffer.Begin(target, true, QRect(10, 20, 30, 20), kGreen, 0, 0);
        EXPECT_TRUE(buffer.Active());
        EXPECT_NE(dc.Painter(), &painter);
        // Drawn in the window's coordinates.
        dc.FillRect(QRect(12, 22, 2, 2), kRed);
        painter.end();
        EXPECT_EQ(window.pixel(12, 22), qRgb(255, 0, 255));   // nothing on the window before the copy
        painter.begin(&window);
        buffer.Flush();
    }
    painter.end();
    EXPECT_EQ(window.pixel(12, 22), qRgb(255, 0, 0));
    EXPECT_EQ(window.pixel(10, 20), qRgb(0, 255, 0));
    EXPECT_EQ(window.pixel(39, 39), qRgb(0, 255, 0));
    EXPECT_EQ(window.pixel(40, 39), qRgb(255, 0, 255));
    EXPECT_EQ(window.pixel(9, 20), qRgb(255, 0, 255));
}

TEST(OffScreenBuffer, PrintedPagesAndPreviewsDrawStraightOntoTheTarget)
{
    // A page: no image and no plain background fill.
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("page.pdf"));
    QPainter onPdf(&pdf);
    CDrawContext page(&onPdf);
    CMemoryBitmapDC pageBuffer;
    EXPECT_EQ(pageBuffer.Begin(page, true, QRect(0, 0, 100, 100), kGreen, 0, 0).Painter(), &onPdf);
    EXPECT_FALSE(pageBuffer.Active());
    pageBuffer.Flush();
    onPdf.end();
    // A preview draws on its window directly, with its background.
    QImage window = Blank(20, 20);
    {
        QPainter painter(&window);
        CDrawContext target(&painter);
        target.preview = true;
        target.mapColors = true;
        target.grey = true;
        CMemoryBitmapDC buffer;
        CDrawContext& dc = buffer.Begin(target, true, QRect(5, 5, 10, 10), kGreen, 0, 0);
        EXPECT_FALSE(buffer.Active());
        EXPECT_TRUE(dc.grey);
        EXPECT_TRUE(dc.preview);
        // The owner may forbid the buffer on a screen too.
        CDrawContext screen(&painter);
        CMemoryBitmapDC unbuffered;
        EXPECT_EQ(unbuffered.Begin(screen, false, QRect(0, 0, 2, 2), kRed, 0, 0).Painter(), &painter);
    }
    EXPECT_EQ(window.pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(window.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(window.pixel(4, 5), qRgb(255, 0, 255));
    EXPECT_EQ(window.pixel(15, 15), qRgb(255, 0, 255));
}

TEST(OffScreenBuffer, APatternBackgroundIsAlignedToTheOrigin)
{
    FillPatternEntry entry;
    entry.kind = kFillKindPattern;
    entry.style = 20;   // every row AA: columns alternate, background first
    entry.color1 = kRed;
    entry.color2 = kGreen;
    const uint32_t value = static_cast<uint32_t>(RegisterFillPattern(entry)) | kFillPatternFlag;
    QImage window = Blank(20, 4);
    {
        QPainter painter(&window);
        CDrawContext target(&painter);
        CMemoryBitmapDC buffer;
        buffer.Begin(target, true, QRect(0, 0, 20, 4), value, 1, 0);
        buffer.Flush();
    }
    // Origin x 1 moves the pattern one pixel left: column 0 shows the pattern's column 1 (a clear
    // bit: the foreground, color2).
    EXPECT_EQ(window.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(window.pixel(1, 0), qRgb(255, 0, 0));
}

} // namespace
