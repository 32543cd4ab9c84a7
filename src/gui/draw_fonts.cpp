/*
 * Turns font descriptions into Qt fonts and lends them to a drawing context. Both ways of creating
 * a font pass through CLogFont and FontOfLogFont; the text direction travels beside the QFont as
 * an escapement. A selection holds the painter's earlier font from the first Select until Release,
 * so both calls need the same context.
 */
#include "gui/draw_fonts.h"

#include "gui/draw_context.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

void InitDefaultFontHeight()
{
    // Integer arithmetic drops the fraction: 17 pixels give 119 / 10 = 11.
    const QFontInfo info(QGuiApplication::font());
    SetDefaultFontHeight(PointsToLogicalHeight(info.pixelSize() * 7 / 10));
}

// Heights -16 and 16 give the same size; 0 becomes one pixel, because Qt rejects pixel sizes below
// 1.
QFont FontOfLogFont(const CLogFont& logFont)
{
    QFont font(QString::fromStdString(logFont.faceName));
    // A negative height is the character (em) height in pixels; a positive one the cell height,
    // taken here as the pixel size too.
    font.setPixelSize(std::max(1, logFont.height < 0 ? -logFont.height : logFont.height));
    font.setWeight(logFont.weight >= kFontWeightBold ? QFont::Bold : QFont::Normal);
    font.setItalic(logFont.italic);
    font.setUnderline(logFont.underline);
    font.setStrikeOut(logFont.strikeOut);
    font.setKerning(false);
    return font;
}

void CFont2::CreateFromSpec(const FontSpec& description, int pitchAndFamily)
{
    CLogFont logFont;
    FontSpec::ToLogFont(description, &logFont);
    font = FontOfLogFont(logFont);
    if (pitchAndFamily)
        font.setStyleHint(QFont::Monospace);
    lineHeight = description.lineHeight;
    escapement = logFont.escapement;
}

void CFont2::CreateForDevice(const FontSpec& description, const CDrawContext& context)
{
    CLogFont logFont;
    FontSpec::ToLogFont(description, &logFont);
    const QPaintDevice* device = context.Painter() ? context.Painter()->device() : nullptr;
    const int dpi = device ? device->logicalDpiY() : ScreenPixelsPerInchY();
    // Scales tenths of a point to device pixels: 120 at 96 dpi gives -(120 x 96 / 720) = -16.
    logFont.height = -MulDivRound(logFont.height, dpi, 720);
    font = FontOfLogFont(logFont);
    // Zero makes GetLineHeight measure the font instead of using the description's spacing.
    lineHeight = 0;
    escapement = logFont.escapement;
}

int CFont2::GetLineHeight() const
{
    if (lineHeight != 0)
        return lineHeight;
    const QFontMetrics metrics(font);
    return metrics.height() + metrics.leading();
}

void CFontSelection::Select(CDrawContext& context, const FontSpec& description)
{
    if (hasSelection_ && !FontSpecDiffersIgnoringColor(selected_, description))
        return;
    QPainter* painter = context.Painter();
    // Saved on the first selection only; a later one would overwrite the caller's font with one of
    // ours.
    if (!hasSelection_ && painter) {
        replaced_ = painter->font();
        replacedEscapement_ = context.textEscapement;
    }
    const CFont2 made(description);
    ++fontsMade_;
    if (painter)
        painter->setFont(made.font);
    context.textEscapement = made.escapement;
    selected_ = description;
    hasSelection_ = true;
}

void CFontSelection::Release(CDrawContext& context)
{
    if (!hasSelection_)
        return;
    if (context.Painter())
        context.Painter()->setFont(replaced_);
    context.textEscapement = replacedEscapement_;
    hasSelection_ = false;
}
