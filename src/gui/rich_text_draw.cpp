/*
 * Text runs are cut at line breaks into pieces, each measured in its own font, and the pieces are
 * gathered into lines with a common baseline. Measuring and drawing both go through Layout, so the
 * size reported and the lines drawn agree for the same context, text and base font. Fonts are
 * selected into the drawing context through a CFontSelection, which each function releases once it
 * is done.
 */
#include "gui/rich_text_draw.h"

#include "gui/draw_context.h"
#include "gui/draw_fonts.h"
#include "platform/font_spec.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace rich_text_draw {

// One piece of a line: a run's text up to a line break, measured in its font.
struct CPiece {
    FontSpec font;
    QString text;
    uint32_t color;
    uint32_t highlight;
    int width = 0;
    int ascent = 0;
    int descent = 0;
    int shift = 0;   // pixels the baseline is raised (negative: lowered)
};

// Ascent and descent are the largest reach above and below the baseline, with the shifts of raised
// and lowered pieces included.
struct CLine {
    std::vector<CPiece> pieces;
    int width = 0;
    int ascent = 0;
    int descent = 0;
};

FontSpec RunFont(const CRichFormat& format, const FontSpec& base)
{
    FontSpec font = base;
    // The rotation of a text turns the whole box; the runs are written upright in it.
    font.styleBits = format.style & 0x0F;
    font.lineHeight = 0;
    if (!format.face.empty())
        font.faceIndex = static_cast<uint16_t>(GetFaceIndex(format.face.c_str()));
    // 144 is 72 points to the inch times two half points: 24 half points at 96 pixels per inch
    // give a height of -16. The minimum of 1 keeps a tiny size from rounding to 0.
    if (format.halfPoints > 0)
        font.height = static_cast<int16_t>(-std::max(1, MulDivRound(format.halfPoints, ScreenPixelsPerInchY(), 144)));
    else if (font.height == 0)
        font.height = static_cast<int16_t>(DefaultFontHeight());
    // Superscript and subscript take two thirds of the size, truncated: -16 becomes -10. A height
    // of -1 would become 0, so it is kept.
    if (format.script != kScriptNone && font.height != 0)
        font.height = static_cast<int16_t>(font.height * 2 / 3 != 0 ? font.height * 2 / 3 : font.height);
    return font;
}

std::vector<CLine> Layout(CDrawContext& dc, const CRichText& text, const FontSpec& base)
{
    // Starts with one line, so a text without runs gives a single line of zero size.
    std::vector<CLine> lines(1);
    CFontSelection selection;
    const auto measure = [&](CPiece& piece, const CRichFormat& format) {
        selection.Select(dc, piece.font);
        const QFontMetrics metrics = dc.Painter() ? QFontMetrics(dc.Painter()->font()) : QFontMetrics(QFont());
        piece.width = dc.GetTextWidth(piece.text);
        piece.ascent = metrics.ascent();
        piece.descent = metrics.descent();
        if (format.script != kScriptNone) {
            // Raised by a third of the normal size's ascent, or lowered by a fifth.
            selection.Select(dc, RunFont(CRichFormat{format.style, kScriptNone, format.halfPoints, format.face}, base));
            const QFontMetrics normal = dc.Painter() ? QFontMetrics(dc.Painter()->font()) : QFontMetrics(QFont());
            piece.shift = format.script == kScriptSuper ? normal.ascent() / 3 : -normal.ascent() / 5;
        }
    };
    for (const CRichRun& run : text.runs) {
        const QString all = QString::fromStdString(run.text);
        const QStringList parts = all.split(QChar('\n'));
        for (int k = 0; k < parts.size(); ++k) {
            // Only a break opens a new line. A run "ab\ncd" adds "ab" to the current line and "cd"
            // to a new one, where the next run goes on.
            if (k > 0)
                lines.emplace_back();
            CPiece piece{RunFont(run.format, base), parts[k], run.format.color, run.format.highlight};
            measure(piece, run.format);
            CLine& line = lines.back();
            // An empty piece still gives its line the height of its font.
            line.ascent = std::max(line.ascent, piece.ascent + piece.shift);
            // A shift moves both reaches: ascent 10 and descent 3 raised by 5 count as 15 and -2,
            // and the maximum keeps the negative value from shrinking the line.
            line.descent = std::max(line.descent, piece.descent - piece.shift);
            line.width += piece.width;
            if (!piece.text.isEmpty())
                line.pieces.push_back(piece);
        }
    }
    selection.Release(dc);
    return lines;
}

} // namespace rich_text_draw

QSize MeasureRichText(CDrawContext& dc, const CRichText& text, const FontSpec& base)
{
    int width = 0;
    int height = 0;
    for (const rich_text_draw::CLine& line : rich_text_draw::Layout(dc, text, base)) {
        width = std::max(width, line.width);
        height += line.ascent + line.descent;
    }
    return QSize(width, height);
}

void DrawRichText(CDrawContext& dc, const CRichText& text, const FontSpec& base, const QRect& box, unsigned align,
                  uint32_t overrideColor)
{
    CFontSelection selection;
    int top = box.top();
    for (const rich_text_draw::CLine& line : rich_text_draw::Layout(dc, text, base)) {
        // Any other align value places the line at the left. A centred line wider than the box
        // sticks out on both sides: 120 pixels in a box of 100 start 10 pixels left of it.
        int x = align == kTextRight    ? box.left() + box.width() - line.width
                : align == kTextCenter ? box.left() + (box.width() - line.width) / 2
                                       : box.left();
        const int baseline = top + line.ascent;
        for (const rich_text_draw::CPiece& piece : line.pieces) {
            const QRect rect(x, baseline - piece.shift - piece.ascent, piece.width, piece.ascent + piece.descent);
            // Filled before the text so that the text lies on top; overrideColor does not suppress
            // it.
            if (piece.highlight != kColorNone)
                dc.FillRect(rect, dc.MapColor(piece.highlight, false));
            selection.Select(dc, piece.font);
            // The override comes first, then the run's own colour, then the base font's.
            const uint32_t color = overrideColor != kColorNone ? overrideColor
                                   : piece.color != kColorNone ? piece.color
                                                               : base.color;
            dc.SetTextColor(dc.MapColor(color, true));
            dc.DrawText(piece.text, rect, kTextLeft | kTextSingleLine | kTextNoClip);
            x += piece.width;
        }
        // The box height is not checked, so lines past its bottom are drawn too.
        top += line.ascent + line.descent;
    }
    selection.Release(dc);
}
