/*
 * Draws shapes, fills and texts through a QPainter so that the screen, printed pages and recorded
 * pictures come out alike. CDrawContext sorts the paint device into a technology when it is
 * constructed, and its drawing methods branch on that and on cannotClip, which makes them apply
 * pictureClip themselves. Colours travel as 32-bit values: plain ones hold red, green and blue
 * bytes, and flagged ones name a fill pattern entry that is looked up whenever a brush or picture
 * is built from it. CColorPen and CColorBrush turn such values into Qt pens and brushes. MoveTo
 * and LineTo share the current point, and texts take the stored text colour rather than the pen.
 */
#include "gui/draw_context.h"

#include "app/printer_settings.h"
#include "gui/dash_line.h"
#include "platform/font_spec.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The 48 fill patterns, eight rows each.
constexpr uint8_t kPatternRows[48][8] = {
    {0x7F, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF}, {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF},
    {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}, {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD},
    {0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55, 0xEE}, {0x55, 0xAA, 0x55, 0xAE, 0x55, 0xAA, 0x55, 0xEA},
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}, {0x11, 0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA},
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
    {0x10, 0x00, 0x01, 0x00, 0x10, 0x00, 0x01, 0x00}, {0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x80},
    {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE}, {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},
    {0x33, 0x99, 0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66}, {0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99, 0x33, 0x66},
    {0x3E, 0x1F, 0x8F, 0xC7, 0xE3, 0xF1, 0xF8, 0x7C}, {0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F, 0x1F, 0x3E},
    {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}, {0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF},
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}, {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF},
    {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}, {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x77, 0xBB, 0xDD, 0xEE, 0xFF, 0xFF}, {0xFF, 0xFF, 0xEE, 0xDD, 0xBB, 0x77, 0xFF, 0xFF},
    {0x0F, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF}, {0x7F, 0x7F, 0x7F, 0x7F, 0xF7, 0xF7, 0xF7, 0xF7},
    {0x7F, 0xF7, 0xBF, 0xFD, 0xEF, 0xFE, 0xDF, 0xFB}, {0x4E, 0xCF, 0xFC, 0xE4, 0x27, 0x3F, 0xF3, 0x72},
    {0x7E, 0xBD, 0xDB, 0xE7, 0x7E, 0xBD, 0xDB, 0xE7}, {0xFF, 0xE7, 0xDA, 0x3F, 0xFF, 0xE7, 0xDA, 0x3F},
    {0xFE, 0xFD, 0xFB, 0xF7, 0xE7, 0xDB, 0xBD, 0x7E}, {0x00, 0x7F, 0x7F, 0x7F, 0x00, 0xF7, 0xF7, 0xF7},
    {0x77, 0xAB, 0xDD, 0xBA, 0x77, 0xEB, 0xDD, 0xAE}, {0x55, 0xAA, 0x55, 0xAA, 0x0F, 0x0F, 0x0F, 0x0F},
    {0xFF, 0xEF, 0xF7, 0xEF, 0xFF, 0x7F, 0xFE, 0x7F}, {0x55, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF},
    {0x7F, 0xFF, 0xDD, 0xFF, 0xF7, 0xFF, 0xDD, 0xFF}, {0xFC, 0x7B, 0xB7, 0xCF, 0xF3, 0xFD, 0xFE, 0xFE},
    {0x00, 0x99, 0x00, 0x66, 0x00, 0x99, 0x00, 0x66}, {0x88, 0x76, 0x70, 0x70, 0x88, 0x67, 0x07, 0x07},
    {0x00, 0x77, 0x77, 0x77, 0x00, 0x77, 0x77, 0x77}, {0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F},
    {0x66, 0x99, 0x99, 0x66, 0x66, 0x99, 0x99, 0x66}, {0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0},
    {0x7D, 0xBB, 0xD7, 0xEF, 0xD7, 0xBB, 0x7D, 0xFE}, {0xEF, 0xC7, 0x83, 0x01, 0x83, 0xC7, 0xEF, 0xFF},
};
// FillPatternRows checks its index against this count, so it must stay equal to the number of rows
// in the table.
constexpr int kPatternCount = 48;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0;

// Coordinates within this range need no cutting; beyond it the devices take 0..kCutLimit.
constexpr int kNoCutRange = 20000;
constexpr int kCutLimit = 32757;

// Finds the entry behind a flagged colour value, whose remaining bits are the entry's index. Plain
// colours and the two special values give null, and callers must also expect null for an index the
// lookup does not know.
const FillPatternEntry* PatternEntryOf(uint32_t value)
{
    if (!(value & kFillPatternFlag) || value == kColorNone || value == kColorDefault)
        return nullptr;
    return GetFillPatternEntry(static_cast<int>(value & ~kFillPatternFlag));
}

// Tests the value alone, without looking up an entry. A value can therefore count as a pattern
// here while PatternEntryOf gives null; the pens and brushes fall back to white then.
bool IsPatternValue(uint32_t value)
{
    return (value & kFillPatternFlag) && value != kColorNone && value != kColorDefault;
}

int TechnologyOf(QPainter* painter)
{
    // Asking an inactive painter for its engine type makes no sense, so such contexts count as a
    // display.
    if (!painter || !painter->isActive() || !painter->paintEngine())
        return kTechDisplay;
    switch (painter->paintEngine()->type()) {
    case QPaintEngine::Pdf:
        return kTechPrinter;
    case QPaintEngine::SVG:
    case QPaintEngine::Picture:
        return kTechMetafile;
    default:
        return kTechDisplay;
    }
}

Qt::Alignment AlignmentOf(unsigned format)
{
    // Centre wins over right when both flags are set, and left is what remains without either. The
    // vertical flags work the same way, with top as the default.
    Qt::Alignment align = format & kTextCenter ? Qt::AlignHCenter : format & kTextRight ? Qt::AlignRight : Qt::AlignLeft;
    align |= format & kTextVCenter ? Qt::AlignVCenter : format & kTextBottom ? Qt::AlignBottom : Qt::AlignTop;
    return align;
}

} // namespace

CDrawSettings& DrawSettings()
{
    // One object for the whole program, made on the first call. Contexts read it while they are
    // constructed, so a change affects the contexts made after it.
    static CDrawSettings settings;
    return settings;
}

bool UseColor(const CDrawContext& context)
{
    // On paper, in the preview and in black and white, colours depend on the setting that prints
    // backgrounds; on the plain screen they are always used.
    if (context.technology == kTechPrinter || context.preview || context.blackAndWhite)
        return PrinterSettings().printBackground != 0;
    return true;
}

QColor ToQColor(uint32_t color)
{
    // A value with anything in its top byte is not a plain colour and becomes black. Otherwise red
    // is the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    if (color & 0xFF000000u)
        return QColor(0, 0, 0);
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF), static_cast<int>(color >> 16 & 0xFF));
}

uint32_t GreyColor(uint32_t color)
{
    // White must be passed through, because the weights are cut to integers one by one: 149 + 29 +
    // 76 would make it 254, a faint grey. The two special values are not colours and keep their
    // meaning.
    if (color == kWhite || color == kColorDefault || color == kColorNone)
        return color;
    const int red = static_cast<int>(color & 0xFF);
    const int green = static_cast<int>(color >> 8 & 0xFF);
    const int blue = static_cast<int>(color >> 16 & 0xFF);
    // Each product loses its fraction before the sum. Red 200, green 100 and blue 50 give 58 + 5 +
    // 59 = 122, which then fills all three bytes.
    const uint32_t g = static_cast<uint32_t>(static_cast<int>(green * 0.587) + static_cast<int>(blue * 0.114) +
                                             static_cast<int>(red * 0.299)) % 256;
    return g | g << 8 | g << 16;
}

// Divides only; callers multiply beforehand, in double, so that the product cannot overflow an
// int. The result is cut toward zero, -7 / 2 giving -3.
int MulDivClamp(double a, double b)
{
    const double q = std::trunc(a / b);
    // Zero divided by zero arrives here. Any other division by zero is infinite and ends at one of
    // the limits below.
    if (std::isnan(q))
        return 0;
    // Converting a double outside the range of int is undefined in C++, so the limits must be
    // tested before the cast.
    if (q >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (q <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(q);
}

// ---- CDrawContext ----

CDrawContext::CDrawContext(QPainter* p)
    : painter(p)
{
    // Without an active painter the members keep their defaults, and the context still serves for
    // colours and measuring.
    if (!painter || !painter->isActive() || !painter->device())
        return;
    technology = TechnologyOf(painter);
    // Qt's SVG engine does not clip, so for it SetClipRect only remembers the rectangle and the
    // drawing methods cut or leave out shapes themselves.
    cannotClip = painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::SVG;
    QPaintDevice* device = painter->device();
    // The device type is checked first because the cast to QImage below is unchecked. Images of
    // one bit per pixel count as two-coloured.
    if (device->devType() == QInternal::Image) {
        const QImage* image = static_cast<const QImage*>(device);
        twoColor = image->format() == QImage::Format_Mono || image->format() == QImage::Format_MonoLSB;
    }
    if (technology == kTechPrinter && DrawSettings().forceBlackAndWhite)
        twoColor = true;
}

void CDrawContext::SetDrawFlags(bool greyFlag, bool blackAndWhiteFlag, bool twoColorFlag, uint32_t backgroundColor)
{
    grey = greyFlag;
    blackAndWhite = blackAndWhiteFlag;
    twoColor = twoColorFlag;
    // A device of two colours gets grey mapping unless the caller chose a mapping already. This
    // has to come before mapColors is derived from the two flags.
    if (twoColor && !blackAndWhite && !grey)
        grey = true;
    if (blackAndWhite || grey)
        mapColors = true;
    // With backgrounds printed on black, MapColor has to swap its two colours, or black lines
    // would vanish in the black page.
    invert = PrinterSettings().printBackground != 0 && backgroundColor == kBlack;
}

// Translates a colour for the flags set by SetDrawFlags. Black and white goes before grey, so with
// both set the result has just two colours.
uint32_t CDrawContext::MapColor(uint32_t color, bool foreground) const
{
    if (color == kColorNone || color == kColorDefault)
        return color;
    if (blackAndWhite) {
        // Foreground is black and background white; invert turns both round. With invert set, a
        // foreground colour gives true != true, thus white.
        const bool black = foreground != invert;
        return black ? kBlack : kWhite;
    }
    if (grey)
        return GreyColor(color & 0xFFFFFF);
    return color;
}

int CDrawContext::GetHorzRes() const
{
    return painter && painter->device() ? painter->device()->width() : 0;
}

int CDrawContext::GetVertRes() const
{
    return painter && painter->device() ? painter->device()->height() : 0;
}

// Converts the device's pixels to screen pixels by the ratio of their resolutions. A page 4960
// pixels wide at 600 dpi, on a 96 dpi screen with zoom 1, gives 4960 * 96 / 600 = 793.6, rounded
// to 794. Without a device both results are 0.
void CDrawContext::PageSizeInScreenPixels(double zoom, int* width, int* height) const
{
    const QPaintDevice* device = painter ? painter->device() : nullptr;
    const int dpiX = device ? std::max(1, device->logicalDpiX()) : ScreenPixelsPerInchX();
    const int dpiY = device ? std::max(1, device->logicalDpiY()) : ScreenPixelsPerInchY();
    *width = static_cast<int>(std::lround(GetHorzRes() * ScreenPixelsPerInchX() * zoom / dpiX));
    *height = static_cast<int>(std::lround(GetVertRes() * ScreenPixelsPerInchY() * zoom / dpiY));
}

void CDrawContext::FillRect(const QRect& given, uint32_t color)
{
    if (!painter || color == kColorNone)
        return;
    // Cuts the area by hand where the device cannot clip. An empty pictureClip stands for no
    // clipping, not for an area of nothing.
    const QRect rect = cannotClip && !pictureClip.isEmpty() ? given.intersected(pictureClip) : given;
    if (rect.isEmpty())
        return;
    CColorBrush brush(color);
    // Only entries of the pattern kind take the special paths below. An entry that holds a picture
    // ends in the plain fill, where its brush is white; FillEffect is what draws pictures.
    const bool pattern = PatternEntryOf(color) && PatternEntryOf(color)->kind == kFillKindPattern;
    // A fixed origin of 0, 0 puts all areas on one 8 by 8 grid, so the pattern runs on without a
    // seam between neighbouring rectangles.
    if (pattern)
        prepare_pattern_brush(color, *this, 0, 0);
    if (pattern && technology == kTechPrinter) {
        // Pages store their images compressed with loss, which would smear the pattern's pixels:
        // the pattern goes in as its background with the runs of foreground pixels over it.
        const FillPatternEntry& entry = *PatternEntryOf(color);
        const uint8_t* rows = FillPatternRows(entry.style);
        painter->fillRect(rect, ToQColor(entry.color1));
        const QColor fore = ToQColor(entry.color2);
        const QPoint origin = painter->brushOrigin();
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            // The remainder of a negative number is negative in C++, so 8 is added and the
            // remainder taken again. With the origin at 0, y = -3 gives -3, then 5, a valid row.
            const uint8_t row = rows[((y - origin.y()) % 8 + 8) % 8];
            int runStart = -1;
            // Goes one column past the right edge, where foreground is false, so that a run
            // reaching the edge is still closed and painted.
            for (int x = rect.left(); x <= rect.right() + 1; ++x) {
                // The highest bit is the leftmost pixel, and a cleared bit means foreground. A row
                // of 0xE0 would leave columns 0 to 2 as background and paint columns 3 to 7 as one
                // rectangle 5 pixels wide.
                const bool foreground = x <= rect.right() && !(row & (0x80 >> (((x - origin.x()) % 8 + 8) % 8)));
                if (foreground && runStart < 0)
                    runStart = x;
                if (!foreground && runStart >= 0) {
                    painter->fillRect(QRect(runStart, y, x - runStart, 1), fore);
                    runStart = -1;
                }
            }
        }
        return;
    }
    if (pattern && technology == kTechMetafile) {
        // Recorded pictures keep no pattern brushes: the pattern goes in as an image of the area,
        // aligned as the brush would be.
        QImage area(rect.size(), QImage::Format_RGB32);
        QPainter tiles(&area);
        // The image has its own zero point, so the origin moves by the rectangle's corner. For a
        // rectangle at x = 10 the image's first column shows pattern column 10 % 8 = 2, just as a
        // direct fill would.
        tiles.setBrushOrigin(painter->brushOrigin() - rect.topLeft());
        tiles.fillRect(area.rect(), brush.Brush());
        // The image must not be drawn while a painter is still open on it.
        tiles.end();
        painter->drawImage(rect.topLeft(), area);
        return;
    }
    painter->fillRect(rect, brush.Brush());
}

void CDrawContext::DrawColorRect(const QRect& rect, uint32_t outlineColor, uint32_t fillColor)
{
    if (!painter)
        return;
    // The fill goes first, or it would cover the outline.
    if (fillColor != kColorNone)
        FillRect(rect, fillColor);
    if (outlineColor == kColorNone)
        return;
    painter->save();
    CColorPen pen(outlineColor);
    // Replaces the pen with a cosmetic one, which stays one pixel wide under any scaling of the
    // painter.
    pen.Recreate(outlineColor);
    painter->setPen(pen.Pen());
    painter->setBrush(Qt::NoBrush);
    // The outline lies on the rectangle's inside edge, its right and bottom edges excluded: drawn
    // through the centres of those pixels, so that it covers them also on smoothing painters.
    painter->drawRect(QRectF(rect.left() + 0.5, rect.top() + 0.5, rect.width() - 1, rect.height() - 1));
    painter->restore();
}

// Lays the background colour, then the entry's picture in the entry's mode. It returns 1 in every
// case, also when the value has no entry or the picture could not be loaded.
int CDrawContext::FillEffect(const QRect& rect, uint32_t value, uint32_t backColor)
{
    const FillPatternEntry* entry = PatternEntryOf(value);
    // Without an entry or a loadable file this is a null image of size 0 by 0, so just the
    // background is painted.
    const QImage picture = entry ? FillPatternPicture(*entry) : QImage();
    const int iw = picture.width();
    const int ih = picture.height();
    if (backColor != kColorNone)
        FillRect(rect, backColor);
    if (!entry || !painter)
        return 1;
    const int rw = rect.width();
    const int rh = rect.height();
    switch (entry->pictureMode) {
    case kPictureFitToSize:
        DrawFillPatternPicture(*this, rect, picture, picture.rect());
        break;
    case kPictureCenter: {
        // Integer halves toward zero; a picture larger than the rectangle is squeezed into it.
        const int ox = (rw - iw) / 2;
        const int oy = (rh - ih) / 2;
        // Each axis is decided alone. In a rectangle 100 wide, a picture of 40 starts at 30 and
        // keeps its width, while one of 160 gives -30 and is squeezed into the full 100.
        const QRect target(ox >= 0 ? rect.left() + ox : rect.left(), oy >= 0 ? rect.top() + oy : rect.top(),
                           ox >= 0 ? iw : rw, oy >= 0 ? ih : rh);
        DrawFillPatternPicture(*this, target, picture, picture.rect());
        break;
    }
    case kPictureTile: {
        // A size of 0 would keep the loops from advancing and would divide by zero in mod.
        if (iw <= 0 || ih <= 0)
            break;
        // Keeps the remainder between 0 and m - 1 for rectangles that start at negative
        // coordinates as well.
        const auto mod = [](int a, int m) { return (a % m + m) % m; };
        // The tiles lie on a grid counted from coordinate 0, not from the rectangle, so the first
        // column is usually a partial one. With left 25, a picture 10 wide and a rectangle 30
        // wide, the columns are 5, 10, 10 and 5 pixels. The loop runs one picture width further
        // than the rectangle, because the later columns are shifted back by the missing part of
        // the first.
        for (int s = 0; s < rw + iw; s += iw) {
            const bool firstColumn = s == 0;
            const int ox = firstColumn ? 0 : s - mod(rect.left() + s, iw);
            const int sx = firstColumn ? mod(rect.left(), iw) : 0;
            const int w = std::min(iw - sx, rw - ox);
            if (w <= 0)
                continue;
            // The rows follow the same scheme as the columns, with the top edge and the picture's
            // height.
            for (int t = 0; t < rh + ih; t += ih) {
                const bool firstRow = t == 0;
                const int oy = firstRow ? 0 : t - mod(rect.top() + t, ih);
                const int sy = firstRow ? mod(rect.top(), ih) : 0;
                const int h = std::min(ih - sy, rh - oy);
                if (h <= 0)
                    continue;
                DrawFillPatternPicture(*this, QRect(rect.left() + ox, rect.top() + oy, w, h), picture, QRect(sx, sy, w, h));
            }
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

// Cuts the segment to the limits in place and returns false when it lies wholly to one side of
// them, leaving the ends untouched in that early case. With isRect the two points are opposite
// corners, so each coordinate is clamped without moving the other along a slope.
bool CDrawContext::ClipSegment(int* x1, int* y1, int* x2, int* y2, bool isRect, bool force) const
{
    int left = 0;
    int top = 0;
    int right = INT_MAX;
    int bottom = INT_MAX;
    bool cut = false;
    const auto within = [](int v) { return v >= -kNoCutRange && v <= kNoCutRange; };
    // Ordinary coordinates go to the device as they are; one far coordinate, or force, makes the
    // limits apply to the whole segment.
    if (force || !within(*x1) || !within(*y1) || !within(*x2) || !within(*y2)) {
        right = kCutLimit;
        bottom = kCutLimit;
        cut = true;
    }
    // On devices that cannot clip, the remembered rectangle replaces the limits. Its right and
    // bottom are computed as position plus size, one more than QRect's own right() and bottom().
    if (cannotClip && !pictureClip.isEmpty()) {
        left = pictureClip.left();
        top = pictureClip.top();
        right = pictureClip.left() + pictureClip.width();
        bottom = pictureClip.top() + pictureClip.height();
        cut = true;
    }
    const auto beyond = [&](int a, int b) {
        return (a > right && b > right) || (a < left && b < left);
    };
    const auto beyondY = [&](int a, int b) {
        return (a > bottom && b > bottom) || (a < top && b < top);
    };
    // This test runs even if nothing will be cut, so a segment whose both ends have negative x, or
    // both negative y, is dropped at the default limits.
    if (beyond(*x1, *x2) || beyondY(*y1, *y2))
        return false;
    if (!cut)
        return true;

    // Work in 64 bits: the ends may lie far outside the 32-bit range after a product.
    int64_t ax = *x1, ay = *y1, bx = *x2, by = *y2;
    // The steps below rely on a being the left end. The exchange is remembered, because callers
    // draw from the first point to the second.
    const bool swapped = ax > bx;
    if (swapped) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    // Height and width of the segment before any cutting. Both side cuts use these old values, as
    // their ratio is the slope, and they are renewed only afterwards.
    int64_t u = std::llabs(by - ay);
    int64_t v = bx - ax;
    if (bx > right || ax < left) {
        if ((ax > right && bx > right) || (ax < left && bx < left))
            return false;
        if (bx > right) {
            if (v != 0 && !isRect) {
                // The branches differ by whether the line goes down or up the page. For (0, 0) to
                // (200, 100) with the right limit 100, by becomes 100 - 100 * 100 / 200 = 50.
                const int64_t ymax = std::max(ay, by);
                by = ay < by ? ymax - MulDivClamp(static_cast<double>(bx - right) * u, v)
                             : ymax - MulDivClamp(static_cast<double>(u) * (right - ax), v);
            }
            bx = right;
        }
        if (ax < left) {
            if (v != 0 && !isRect) {
                const int64_t ymax = std::max(ay, by);
                // bx and by may have been cut at the right already, but that point still lies on
                // the line, so measuring back from it with the old slope holds. For (-100, 0) to
                // (100, 100) and left 0, ay is 100 - 100 * 100 / 200 = 50.
                ay = ay < by ? ymax - MulDivClamp(static_cast<double>(bx - left) * u, v)
                             : ay - MulDivClamp(static_cast<double>(u) * (left - ax), v);
            }
            ax = left;
        }
        v = bx - ax;
        if (v <= 0) {
            if (swapped) {
                std::swap(ax, bx);
                std::swap(ay, by);
            }
            *x1 = static_cast<int>(ax), *y1 = static_cast<int>(ay), *x2 = static_cast<int>(bx), *y2 = static_cast<int>(by);
            return true;
        }
        u = std::llabs(by - ay);
    }
    // From here on the segment is within the side limits, and the same is done for top and bottom,
    // now moving x along the slope.
    int64_t ymax = std::max(ay, by);
    int64_t ymin = std::min(ay, by);
    if (ymax > bottom || ymin < top) {
        if ((ay > bottom && by > bottom) || (ay < top && by < top))
            return false;
        if (ymax > bottom) {
            // The sideways distance that belongs to the part below the limit. For (0, 0) to (100,
            // 200) with bottom 100 it is 100 * 100 / 200 = 50, so the lower end moves to (50,
            // 100). A rectangle's corner keeps its x.
            const int64_t w = u == 0 || isRect ? 0 : MulDivClamp(static_cast<double>(ymax - bottom) * v, u);
            if (ay == ymax) {
                ax += w;
                ay = bottom;
            } else {
                bx -= w;
                by = bottom;
            }
        }
        // Taken again, because the cut at the bottom may have moved an end.
        ymin = std::min(ay, by);
        if (ymin < top) {
            const int64_t w = u == 0 || isRect ? 0 : MulDivClamp(static_cast<double>(v) * (top - ymin), u);
            if (ay == ymin) {
                ax += w;
                ay = top;
            } else {
                bx -= w;
                by = top;
            }
        }
    }
    // Gives the ends back in the caller's order, so that a line drawn with them keeps its
    // direction.
    if (swapped) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    *x1 = static_cast<int>(ax), *y1 = static_cast<int>(ay), *x2 = static_cast<int>(bx), *y2 = static_cast<int>(by);
    return true;
}

// Draws what ClipSegment leaves of a line or rectangle. A line leaves the current point at its cut
// end; a segment that is wholly outside leaves it where it was.
void CDrawContext::DrawSegment(int x1, int y1, int x2, int y2, bool isRect, bool force)
{
    if (!painter || !ClipSegment(&x1, &y1, &x2, &y2, isRect, force))
        return;
    if (isRect) {
        // The corners may come in any order. The right and bottom coordinates are excluded, and
        // since QRect's corner constructor includes its second point, 1 is subtracted: 10 to 20
        // gives a rectangle 10 wide.
        painter->drawRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1)));
        return;
    }
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void CDrawContext::MoveTo(int x, int y)
{
    current = QPoint(x, y);
}

void CDrawContext::LineTo(int x, int y)
{
    // Lines of odd widths through the pixels' centres, even ones along their edges, so that a line
    // covers whole rows of pixels also on smoothing painters and pages.
    if (painter) {
        // A pen width of 0 is Qt's one-pixel cosmetic pen, so it has to count as odd here.
        const int width = std::max(1, painter->pen().width());
        const qreal offset = width % 2 ? 0.5 : 0.0;
        painter->drawLine(QPointF(current) + QPointF(offset, offset), QPointF(x + offset, y + offset));
    }
    // The point moves on without a painter too, so a chain of LineTo calls keeps its positions.
    current = QPoint(x, y);
}

void CDrawContext::SetClipRect(const QRect& rect)
{
    // The remembered rectangle takes effect through FillRect, ClipSegment, DrawPixel, DrawEllipse
    // and DrawPolygon, each of which looks at it before drawing.
    if (cannotClip)
        pictureClip = rect;
    else if (painter)
        painter->setClipRect(rect);
}

void CDrawContext::ResetClip()
{
    if (cannotClip)
        pictureClip = QRect();
    else if (painter)
        painter->setClipping(false);
}

// Widths are given in screen pixels and grow on printed pages so that lines look as thick as on
// the screen. Other devices take the width unchanged, at least 1.
int CDrawContext::ScaleLineWidth(int width) const
{
    width = std::max(width, 1);
    if (technology != kTechPrinter || !painter || !painter->device())
        return width;
    // Integer ceiling of width x page dpi / screen dpi.
    const int page = painter->device()->logicalDpiX();
    const int screen = ScreenPixelsPerInchX();
    // Rounds up so that thin lines do not shrink: width 1 at 600 dpi against 96 gives (600 + 95) /
    // 96 = 7, where the exact value is 6.25.
    return (width * page + screen - 1) / screen;
}

// Returns the pen in use before, so that the caller can select it again when done. Without a
// painter the given pen comes back, which keeps such pairs of calls valid.
QPen CDrawContext::SelectPen(const QPen& pen)
{
    if (!painter)
        return pen;
    const QPen previous = painter->pen();
    painter->setPen(pen);
    return previous;
}

QBrush CDrawContext::SelectBrush(const QBrush& brush)
{
    if (!painter)
        return brush;
    const QBrush previous = painter->brush();
    painter->setBrush(brush);
    return previous;
}

void CDrawContext::DrawPixel(int x, int y)
{
    if (!painter || (cannotClip && !pictureClip.isEmpty() && !pictureClip.contains(x, y)))
        return;
    painter->drawPoint(x, y);
}

void CDrawContext::DrawEllipse(const QRect& box)
{
    // An ellipse that touches the clip rectangle is drawn whole; only one lying entirely outside
    // is left out.
    if (cannotClip && !pictureClip.isEmpty() && !pictureClip.intersects(box))
        return;
    // One less in each direction because the outline adds a pixel on the right and at the bottom:
    // with a one-pixel pen, a box 10 wide covers 10 pixels.
    if (painter && box.width() > 0 && box.height() > 0)
        painter->drawEllipse(QRect(box.topLeft(), QSize(box.width() - 1, box.height() - 1)));
}

void CDrawContext::DrawPolygon(const QPoint* points, int count)
{
    if (!painter || !points || count < 2)
        return;
    // Through the pixels' centres for odd pen widths, as the lines are.
    const qreal offset = std::max(1, painter->pen().width()) % 2 ? 0.5 : 0.0;
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPointF(points[i]) + QPointF(offset, offset);
    // Devices that cannot clip leave out the shapes that lie wholly outside the clip rectangle.
    if (cannotClip && !pictureClip.isEmpty() && !polygon.boundingRect().intersects(QRectF(pictureClip)))
        return;
    painter->drawPolygon(polygon);
}

// Draws a triangle with its tip at the second point, as long as it is wide. For a line from (0, 0)
// to (100, 0) and size 10 the base centre is (90, 0) and the other corners are (90, 5) and (90,
// -5). It takes the painter's current pen and brush.
void CDrawContext::DrawArrowHead(int x1, int y1, int x2, int y2, int size)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    // Two equal points have no direction, and the division below would be by zero.
    if (length == 0.0 || size <= 0)
        return;
    const double ux = dx / length;
    const double uy = dy / length;
    const double baseX = x2 - ux * size;
    const double baseY = y2 - uy * size;
    const double half = size / 2.0;
    const QPoint head[3] = {QPoint(x2, y2),
                            QPoint(static_cast<int>(std::lround(baseX - uy * half)),
                                   static_cast<int>(std::lround(baseY + ux * half))),
                            QPoint(static_cast<int>(std::lround(baseX + uy * half)),
                                   static_cast<int>(std::lround(baseY - ux * half)))};
    DrawPolygon(head, 3);
}

void CDrawContext::SetTextColor(uint32_t color)
{
    // Kept here and not set on the painter, whose pen belongs to the lines; DrawText applies it
    // for the time of one text.
    textColor = color;
}

void CDrawContext::SetBkColor(uint32_t color)
{
    // Qt paints this colour behind texts and dashed lines only while the painter's background mode
    // is opaque.
    if (painter)
        painter->setBackground(QBrush(ToQColor(color)));
}

void CDrawContext::DrawText(const QString& text, const QRect& rect, unsigned format)
{
    if (!painter)
        return;
    int flags = static_cast<int>(AlignmentOf(format));
    if (format & kTextWordBreak)
        flags |= Qt::TextWordWrap;
    if (format & kTextSingleLine)
        flags |= Qt::TextSingleLine;
    // Where the device cannot clip, the text is told not to either, so it may run past its
    // rectangle.
    if ((format & kTextNoClip) || cannotClip)
        flags |= Qt::TextDontClip;
    // Texts take the text colour; the pen of the lines stays as it was.
    painter->save();
    painter->setPen(ToQColor(textColor));
    if (textEscapement == 0) {
        painter->drawText(rect, flags, text);
        painter->restore();
        return;
    }
    // Turned text fills the given box turned: at 90 degrees it reads upward from the box's
    // bottom-left corner, at 270 downward from its top-right corner, at 180 upside down from its
    // bottom-right corner.
    painter->save();
    // QRect's own right() and bottom() are one pixel less than the edges wanted as turning points
    // here.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    bool quarter = true;
    if (textEscapement == 2700) {
        painter->translate(right, rect.top());
    } else if (textEscapement == 1800) {
        painter->translate(right, bottom);
        // Upside down, the text still runs along the box's width, so its sides are not exchanged.
        quarter = false;
    } else {
        painter->translate(rect.left(), bottom);
    }
    // The escapement counts tenths of a degree counterclockwise, while Qt turns clockwise for
    // positive angles, hence the sign: 900 becomes -90.
    painter->rotate(-textEscapement / 10.0);
    // After a quarter turn the text runs along the box's height. A box 20 wide and 100 high is
    // laid out as 100 by 20, so alignment and word wrap see the true line length.
    painter->drawText(QRect(0, 0, quarter ? rect.height() : rect.width(), quarter ? rect.width() : rect.height()), flags, text);
    painter->restore();
    painter->restore();
}

int CDrawContext::GetLineHeight() const
{
    const QFontMetrics metrics = painter ? QFontMetrics(painter->font()) : QFontMetrics(QFont());
    return metrics.height() + metrics.leading();
}

int CDrawContext::GetOverhang(QChar character) const
{
    const QFontMetrics metrics = painter ? QFontMetrics(painter->font()) : QFontMetrics(QFont());
    // A negative right bearing means that the glyph reaches past its advance width, as slanted
    // letters do. A bearing of -2 gives an overhang of 2, and a positive one gives 0.
    const int bearing = metrics.rightBearing(character);
    return bearing < 0 ? -bearing : 0;
}

// Measures the first length characters, or the whole text when length is negative. The overhang of
// the last character is added so that its slanted end is not cut off.
int CDrawContext::GetTextWidth(const QString& text, int length) const
{
    if (text.isEmpty() || length == 0)
        return 0;
    const QString part = length < 0 ? text : text.left(length);
    if (part.isEmpty())
        return 0;
    // Measured for the screen on every device, so that a page lays out as the window does.
    const QFontMetrics metrics = painter ? QFontMetrics(painter->font()) : QFontMetrics(QFont());
    // The full width: a 16-bit width would turn long texts negative.
    const int width = metrics.horizontalAdvance(part);
    return width + GetOverhang(part.back());
}

// Sizes the rectangle to the text from its top-left corner and returns the height. Lines break at
// line ends only, not at a width, and a lineHeight of 0 stands for that of the current font.
int CDrawContext::MeasureText(const QString& text, QRect* rect, int lineHeight) const
{
    if (text.isNull()) {
        rect->setRight(rect->left());
        rect->setBottom(rect->top());
        return 0;
    }
    if (lineHeight == 0)
        lineHeight = GetLineHeight();
    // One carriage return anywhere makes it the separator for the whole text, and the line feed
    // after it is skipped below. "ab\r\ncd\r\n" counts ab, cd and the empty line at the end, 3
    // lines in all.
    const QChar separator = text.contains('\r') ? QChar('\r') : QChar('\n');
    int lines = 0;
    int widest = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(separator, start);
        if (end < 0)
            end = text.size();
        widest = std::max(widest, GetTextWidth(text.mid(start, end - start)));
        ++lines;
        if (end >= text.size())
            break;
        start = end + 1;
        if (separator == '\r' && start < text.size() && text[start] == '\n')
            ++start;
        // A separator at the very end counts one more, empty line.
        if (start >= text.size())
            ++lines;
    }
    // Rectangles are kept as left, top, right, bottom: right is left plus the width.
    const int width = widest + (lines > 1 ? 5 : 0);
    // Readers of this rectangle must take right() - left() as its width; QRect's width() gives one
    // more. Texts of several lines get 5 extra pixels.
    rect->setCoords(rect->left(), rect->top(), rect->left() + width, rect->top() + lines * lineHeight);
    return lines * lineHeight;
}

// ---- pens and brushes ----

CColorPen::CColorPen(uint32_t color)
{
    CreateSolid(CDrawContext(), color);
}

CColorPen::CColorPen(const CDrawContext& context, uint32_t color)
{
    CreateSolid(context, color);
}

void CColorPen::CreateSolid(const CDrawContext& context, uint32_t color)
{
    // Pens cannot carry a fill pattern, so a pattern value draws in white.
    const QColor device = IsPatternValue(color) ? QColor(Qt::white) : ToQColor(color);
    if (context.technology == kTechMetafile) {
        pen_ = QPen(device, 1);
        return;
    }
    pen_ = QPen(device, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// Picks the pen in order: white for pattern values, Qt's named styles for recorded pictures, then
// a plain pen, a solid one with the wanted ends, and last a dash pattern of its own. A style above
// 10 counts as solid, and a width below 1 as 1.
void CColorPen::CreateStyled(const CDrawContext* context, int style, int width, uint32_t color, unsigned endCapJoin)
{
    style &= 0xFF;
    width = std::max(width, 1);
    if (style > 10)
        style = 0;
    if (IsPatternValue(color)) {
        pen_ = QPen(QColor(Qt::white), width);
        return;
    }
    const QColor device = ToQColor(color);
    if (context && context->technology == kTechMetafile) {
        // Recorded pictures get Qt's own styles, so the eleven styles share five looks there, and
        // the wanted caps and joins are not applied.
        constexpr Qt::PenStyle kCosmetic[11] = {
            Qt::SolidLine, Qt::DashLine,       Qt::DotLine,       Qt::DashDotLine, Qt::DashDotDotLine, Qt::DashDotDotLine,
            Qt::DashLine,  Qt::DotLine,        Qt::DashDotLine,   Qt::DashDotDotLine, Qt::DashDotDotLine};
        pen_ = QPen(device, width, kCosmetic[style]);
        return;
    }
    const Qt::PenJoinStyle join = endCapJoin & kPenJoinRound   ? Qt::RoundJoin
                                  : endCapJoin & kPenJoinBevel ? Qt::BevelJoin
                                                               : Qt::MiterJoin;
    // Without a cap asked for, a solid line keeps Qt's default ends, and the join chosen above is
    // not used.
    if (style == 0 && !(endCapJoin & 0xFF00)) {
        pen_ = QPen(device, width);   // the plain pen
        return;
    }
    if (style == 0) {
        const Qt::PenCapStyle cap = endCapJoin & kPenEndCapRound  ? Qt::RoundCap
                                    : endCapJoin & kPenEndCapFlat ? Qt::FlatCap
                                                                  : Qt::SquareCap;
        pen_ = QPen(device, width, Qt::SolidLine, cap, join);
        return;
    }
    std::vector<int> dashes;
    BuildDashPattern(&dashes, false, width, style);
    // Qt measures dashes in pen widths.
    QList<qreal> pattern;
    // A dash of 12 pixels with a pen 3 wide is passed as 4. The division must be one of reals, or
    // short dashes of wide pens would become 0.
    for (int length : dashes)
        pattern.append(static_cast<qreal>(length) / width);
    // Flat ends keep the dashes at their computed length; square or round ones would reach into
    // the gaps. setDashPattern then turns the solid style into a custom dashed one.
    pen_ = QPen(device, width, Qt::SolidLine, Qt::FlatCap, join);
    pen_.setDashPattern(pattern);
}

void CColorPen::Recreate(uint32_t color)
{
    pen_ = QPen(IsPatternValue(color) ? QColor(Qt::white) : ToQColor(color), 1);
    pen_.setCosmetic(true);
}

CColorBrush::CColorBrush(uint32_t color)
{
    CreateColor(color);
}

// A pattern entry becomes a brush that repeats its 8 by 8 image. A flagged value without an entry,
// or with one that holds a picture, becomes plain white.
void CColorBrush::CreateColor(uint32_t color)
{
    if (!IsPatternValue(color)) {
        brush_ = QBrush(ToQColor(color));
        return;
    }
    const FillPatternEntry* entry = PatternEntryOf(color);
    const QImage image = entry ? FillPatternImage(*entry) : QImage();
    brush_ = image.isNull() ? QBrush(Qt::white) : QBrush(image);
}

// Null for a style outside the table, which FillPatternImage answers with a null image.
const uint8_t* FillPatternRows(int pattern)
{
    return pattern >= 0 && pattern < kPatternCount ? kPatternRows[pattern] : nullptr;
}

// Builds one tile in the entry's two colours: a set bit takes color1, the background, and a
// cleared one color2. FillRect reads the bits the same way for printed pages, so the two must
// change together.
QImage FillPatternImage(const FillPatternEntry& entry)
{
    const uint8_t* rows = entry.kind == kFillKindPattern ? FillPatternRows(entry.style) : nullptr;
    if (!rows)
        return QImage();
    const QRgb back = ToQColor(entry.color1).rgb();
    const QRgb fore = ToQColor(entry.color2).rgb();
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, rows[y] & (0x80 >> x) ? back : fore);
    return image;
}

// Loads the file anew on each call, and FillEffect calls it for every area it fills. An empty
// name, an entry of another kind or an unreadable file gives a null image.
QImage FillPatternPicture(const FillPatternEntry& entry)
{
    if (entry.kind != kFillKindPicture || entry.pictureFile.empty())
        return QImage();
    return QImage(QString::fromStdString(entry.pictureFile));
}

// Scales the source part of the picture to the target. A missing painter, a null picture or an
// empty target is skipped, so FillEffect need not test for them.
void DrawFillPatternPicture(CDrawContext& context, const QRect& target, const QImage& picture, const QRect& source)
{
    if (context.Painter() && !picture.isNull() && !target.isEmpty())
        context.Painter()->drawImage(target, picture, source);
}

// The origin stays set on the painter after the call, and FillRect relies on that when it reads
// brushOrigin back for pages and recorded pictures.
void prepare_pattern_brush(uint32_t value, CDrawContext& context, int x, int y)
{
    const FillPatternEntry* entry = PatternEntryOf(value);
    if (!entry || !context.Painter())
        return;
    // The pattern's image carries its colours; only the origin is left to set.
    context.Painter()->setBrushOrigin(x, y);
}
