// The drawing context every picture of the program goes through: a small value object over a
// QPainter (on a window, an image, a PDF page or an SVG document). It records what kind of device it
// draws on, turns the program's 32-bit colour values into device colours (black and white, grey),
// clips coordinates, scales line widths for printed pages and measures text the same way on every
// device. Beside it: the pens and brushes made from colour values and the 8 by 8 fill patterns that
// a colour value can name. The painter belongs to the caller.
#pragma once
#include "platform/draw_styles.h"

#include <QBrush>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>

class QPainter;

// What a context draws on.
constexpr int kTechDisplay = 1;    // a window or an image
constexpr int kTechPrinter = 2;    // a printed page (PDF)
constexpr int kTechMetafile = 5;   // a recorded picture (SVG, QPicture)

// Drawing settings the print set-up keeps.
struct CDrawSettings {
    bool forceBlackAndWhite = false;   // printed pages are two-colour
};
CDrawSettings& DrawSettings();

// The device colour of a colour value: red in the low byte. Special codes give black.
QColor ToQColor(uint32_t color);
// The grey of a colour: white and the two special codes pass; else (trunc(G x 0.587) +
// trunc(B x 0.114) + trunc(R x 0.299)) mod 256 in all three channels.
uint32_t GreyColor(uint32_t color);
// a / b in floating point, truncated toward zero, clamped to the 32-bit range.
int MulDivClamp(double a, double b);

// Text layout flags of CDrawContext::DrawText.
constexpr unsigned kTextLeft = 0;
constexpr unsigned kTextCenter = 1;
constexpr unsigned kTextRight = 2;
constexpr unsigned kTextVCenter = 4;
constexpr unsigned kTextBottom = 8;
constexpr unsigned kTextWordBreak = 0x10;
constexpr unsigned kTextSingleLine = 0x20;
constexpr unsigned kTextNoClip = 0x100;

class CDrawContext {
public:
    CDrawContext() = default;
    // Over a painter that is active on its device (null: a display with no flags).
    explicit CDrawContext(QPainter* painter);
    void Zero() { *this = CDrawContext(); }

    QPainter* Painter() const { return painter; }

    // Stores the three flags (a two-colour device asked for neither gets grey); mapping comes on
    // with black and white or grey; black and white is inverted when pages print their background
    // and it is black.
    void SetDrawFlags(bool greyFlag, bool blackAndWhiteFlag, bool twoColorFlag, uint32_t backgroundColor);
    // The device colour of a colour value (foreground: pens and text; else a fill). kColorNone and
    // kColorDefault pass unchanged.
    uint32_t MapColor(uint32_t color, bool foreground) const;

    int GetHorzRes() const;
    int GetVertRes() const;
    // The page in screen pixels at a zoom, rounded half away from zero.
    void PageSizeInScreenPixels(double zoom, int* width, int* height) const;

    // ---- Fills and outlines ----
    void FillRect(const QRect& rect, uint32_t color);
    // Outline one pixel wide (kColorNone: none) around a fill (kColorNone: none).
    void DrawColorRect(const QRect& rect, uint32_t outlineColor, uint32_t fillColor);
    // The picture of a picture row over the background colour (kColorNone: none): fitted to the
    // rectangle, centred (squeezed where it is larger), or tiled on a grid of picture-sized cells
    // aligned to the coordinates' origin, so that neighbouring areas continue one tiling.
    // Returns 1.
    int FillEffect(const QRect& rect, uint32_t value, uint32_t backColor);

    // ---- Lines ----
    // Clips a segment (or the corners of a rectangle) to what the devices take; false when
    // nothing is left. Without force, coordinates within +-20000 are only tested, not cut. On a
    // device that cannot clip, the clip rectangle (when one is set) is the box, and cutting is on.
    bool ClipSegment(int* x1, int* y1, int* x2, int* y2, bool isRect, bool force) const;
    // Clips, then draws a rectangle with the current pen and brush, or a line.
    void DrawSegment(int x1, int y1, int x2, int y2, bool isRect, bool force);
    // The pen position of the lines below.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    QPoint CurrentPosition() const { return current; }
    // Devices that cannot clip (SVG documents) keep the rectangle here instead: fills and
    // segments are cut to it, texts are not.
    void SetClipRect(const QRect& rect);
    void ResetClip();
    bool CannotClip() const { return cannotClip; }
    const QRect& PictureClip() const { return pictureClip; }
    // Widths below 1 become 1; on printed pages the width is scaled from screen pixels to the
    // page's resolution (rounded up).
    int ScaleLineWidth(int width) const;

    // ---- Pens, brushes and shapes: the pen outlines, the brush fills ----
    // Each selects its object and returns the one selected before.
    QPen SelectPen(const QPen& pen);
    QBrush SelectBrush(const QBrush& brush);
    // One pixel in the pen's colour (a line of no length paints none).
    void DrawPixel(int x, int y);
    // An ellipse in the box whose right and bottom edges lie outside it, as a rectangle's do.
    // On a device that cannot clip, an ellipse or polygon wholly outside the clip rectangle is
    // left out.
    void DrawEllipse(const QRect& box);
    // A closed polygon through the points.
    void DrawPolygon(const QPoint* points, int count);
    // A closed arrow head at the end (x2, y2) of the line from (x1, y1): size pixels long and as
    // wide at its base; nothing for a line of no length.
    void DrawArrowHead(int x1, int y1, int x2, int y2, int size);

    // ---- Text (the caller chooses the font) ----
    // The colour of the texts drawn afterwards (not of the lines).
    void SetTextColor(uint32_t color);
    void SetBkColor(uint32_t color);
    void DrawText(const QString& text, const QRect& rect, unsigned format);
    // The height of the lines (lineHeight 0: the font's); sets rect->right and rect->bottom from
    // its left and top. Lines end at CR when the text has one, else at LF.
    int MeasureText(const QString& text, QRect* rect, int lineHeight) const;
    int GetLineHeight() const;
    // Width of the text (or its first length characters; -1 all) plus the overhang of its last one.
    int GetTextWidth(const QString& text, int length = -1) const;
    int GetOverhang(QChar character) const;

    // What it draws on (kTech...).
    int technology = kTechDisplay;
    bool twoColor = false;
    bool mapColors = false;
    bool blackAndWhite = false;
    bool invert = false;
    bool grey = false;
    bool paletteDevice = false;
    bool preview = false;
    // The direction of the selected font's text, tenths of a degree counter-clockwise.
    int textEscapement = 0;

private:
    QPainter* painter = nullptr;
    bool cannotClip = false;
    QRect pictureClip;
    QPoint current;
    uint32_t textColor = 0;
};

// Whether views fill their background colours on a context: always on windows, images and recorded
// pictures; on printed pages, previews and black-and-white output only with the "Print
// Background" preference on (else the paper stays white).
bool UseColor(const CDrawContext& context);

// End-cap and join bits of CColorPen::CreateStyled (none: square ends and mitred joins).
constexpr unsigned kPenEndCapRound = 0x100;
constexpr unsigned kPenEndCapFlat = 0x200;
constexpr unsigned kPenJoinRound = 0x1000;
constexpr unsigned kPenJoinBevel = 0x2000;

// A pen made from a colour value: solid, one pixel; square caps and mitred joins except on
// recorded pictures; a fill-pattern value gives white.
class CColorPen {
public:
    explicit CColorPen(uint32_t color);
    CColorPen(const CDrawContext& context, uint32_t color);
    void CreateSolid(const CDrawContext& context, uint32_t color);
    // A pen of a line style (0..10), width and colour (the context may be null: a display). A
    // fill-pattern colour gives a plain pen in white. Recorded pictures keep no dash patterns of
    // their own: there the styles become Qt's standard dashes. Elsewhere a dashed style has flat
    // ends and the style's dash pattern for the width; a solid line with end-cap or join bits
    // (kPenEndCap..., kPenJoin...) takes them, one without is the plain pen.
    void CreateStyled(const CDrawContext* context, int style, int width, uint32_t color, unsigned endCapJoin);
    // A plain one-pixel pen.
    void Recreate(uint32_t color);
    const QPen& Pen() const { return pen_; }

private:
    QPen pen_;
};

// A brush made from a colour value: solid, or the 8 by 8 pattern of a fill-pattern row (a picture
// row gives white).
class CColorBrush {
public:
    explicit CColorBrush(uint32_t color);
    void CreateColor(uint32_t color);
    void Recreate(uint32_t color) { CreateColor(color); }
    const QBrush& Brush() const { return brush_; }

private:
    QBrush brush_;
};

// The eight rows (top first, most significant bit leftmost) of pattern 0..47; 1 bits take the
// row's background colour, 0 bits its foreground colour.
const uint8_t* FillPatternRows(int pattern);
// The 8 by 8 image of a pattern row in its colours; null image for a row that is no pattern.
QImage FillPatternImage(const FillPatternEntry& entry);
// The picture of a picture row (loaded from its file); a null image when it has none or it cannot
// be read.
QImage FillPatternPicture(const FillPatternEntry& entry);
// Draws part of the row's picture into a rectangle.
void DrawFillPatternPicture(CDrawContext& context, const QRect& target, const QImage& picture, const QRect& source);
// Sets the brush origin of a pattern brush (x, y) on the context.
void prepare_pattern_brush(uint32_t value, CDrawContext& context, int x, int y);
