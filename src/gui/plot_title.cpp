/*
 * Keeps a font selected on the painter of a drawing context while the plot layout measures text,
 * and paints the title that the layout produced. Height changes and resets both go through Select,
 * so the next measurement already uses the new font. DrawPlotTitle selects no font and takes its
 * line height from the context as it finds it.
 */
#include "gui/plot_title.h"

#include "gui/draw_fonts.h"

#include <QFontMetrics>
#include <QPainter>

CPlotFontMeasure::CPlotFontMeasure(CDrawContext& context, const CLogFont& documentFont)
    : context_(context), document_(documentFont), font_(documentFont)
{
    Select();
}

void CPlotFontMeasure::Select()
{
    if (QPainter* painter = context_.Painter())
        painter->setFont(FontOfLogFont(font_));
}

int CPlotFontMeasure::LineHeight() const { return context_.GetLineHeight(); }

int CPlotFontMeasure::TextWidth(const std::string& text) const
{
    return context_.GetTextWidth(QString::fromStdString(text));
}

int CPlotFontMeasure::WidestCharWidth() const
{
    // Without a painter the metrics come from Qt's default font, so the result then does not
    // follow font_ or its height.
    const QFontMetrics metrics = context_.Painter() ? QFontMetrics(context_.Painter()->font()) : QFontMetrics(QFont());
    return metrics.maxWidth();
}

void CPlotFontMeasure::SetFontHeight(int height)
{
    font_.height = height;
    Select();
}

void CPlotFontMeasure::ResetFont()
{
    // Copies the whole document font back, not just its height.
    font_ = document_;
    Select();
}

void DrawPlotTitle(CDrawContext& context, const CPlotTitleLayout& title, uint32_t textColor, uint32_t background,
                   bool fillStrip)
{
    if (!title.drawn)
        return;
    const WinRect& strip = title.strip;
    if (fillStrip && strip.right > strip.left && strip.bottom > strip.top)
        context.FillRect(QRect(strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top), background);
    context.SetTextColor(textColor);
    const int lineHeight = context.GetLineHeight();
    const int width = title.area.right - title.area.left;
    for (const CPlotTitleLine& line : title.lines) {
        const QRect box(title.area.left, line.y, width, lineHeight);
        const unsigned align = line.align == kTitleAlignCenter ? kTextCenter : kTextLeft;
        context.DrawText(QString::fromStdString(line.text), box, align | kTextSingleLine | kTextNoClip);
    }
    // The date borrows its y from the first title line, so without lines there is no place for it
    // and front() would be invalid.
    if (!title.dateText.empty() && !title.lines.empty())
        context.DrawText(QString::fromStdString(title.dateText),
                         QRect(title.area.left, title.lines.front().y, width, lineHeight),
                         kTextRight | kTextSingleLine | kTextNoClip);
}
