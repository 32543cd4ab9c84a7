// Painting of the text editor control: the line-number margin, the rows in the page's syntax
// colours, the search hits, the error line, the inverted selection and the caret.
#include "gui/txt_edit_wnd.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace txt_edit_paint {

// Page colours have red in the low byte.
QColor PageColor(uint32_t value)
{
    // A value of 0x0000FF gives pure red and 0xFF0000 pure blue; the bits above the third byte are
    // masked out.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Keywords, comments and the other special roles take their colour as set; plain text alone is
// checked against the background. With both at 0xFFFFFF the text is painted in 0x000000.
QColor RoleColor(const TextPageSettings& settings, TxtColorRole role)
{
    switch (role) {
    case TxtColorRole::kComment: return PageColor(settings.commentColor);
    case TxtColorRole::kKeyword: return PageColor(settings.keywordColor);
    case TxtColorRole::kError: return PageColor(settings.errorColor);
    case TxtColorRole::kDisabled: return PageColor(settings.disabledColor);
    case TxtColorRole::kEncrypted: return PageColor(settings.encryptedColor);
    case TxtColorRole::kText: break;
    }
    // A text colour equal to the background paints in its complement.
    if (settings.textColor == settings.backgroundColor)
        return PageColor(~settings.textColor & 0xFFFFFF);
    return PageColor(settings.textColor);
}

// Takes one byte per character, so byte offsets and cell numbers agree. The caller must keep from
// + count within the string.
QString Latin1(const std::string& bytes, int from, int count)
{
    return QString::fromLatin1(bytes.data() + from, count);
}

} // namespace txt_edit_paint

void CTxtEditWnd::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    PaintRows(painter, event->rect());
}

// Draws the same picture as a paint event, but of the whole viewport. The new image starts with
// undefined pixels, and the background fill in PaintRows is what gives each of them a value.
QImage CTxtEditWnd::RenderImage()
{
    QImage image(viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    PaintRows(painter, image.rect());
    return image;
}

// Layers are painted bottom up: background, line number, search hits, characters, inverted
// selection, then margin edge and caret. Only the rows that meet the area are drawn.
void CTxtEditWnd::PaintRows(QPainter& painter, const QRect& area)
{
    using txt_edit_paint::RoleColor;
    const QColor background = txt_edit_paint::PageColor(settings_.backgroundColor);
    const QColor disabled = txt_edit_paint::PageColor(settings_.disabledColor);
    painter.fillRect(area, background);
    painter.setFont(viewport()->font());
    const int margin = MarginWidth();
    const int columns = VisibleColumns();
    // One row more than fits completely, so that a row cut off by the bottom edge is painted too.
    const int rows = VisibleRows() + 1;
    CTxtColorContext context;
    if (document_)
        context = TextColorContextOf(*document_);
    const std::vector<uint8_t>& classes = Classes();
    // With rows 16 pixels high, an area from y 40 to 70 covers rows 2 to 4.
    const int firstRow = std::max(0, area.top() / lineHeight_);
    const int lastRow = std::min(rows - 1, area.bottom() / lineHeight_);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int line = firstLine_ + row;
        if (line >= text_.LineCount())
            break;
        const int y = row * lineHeight_;
        // The line number, right-aligned in the margin.
        painter.setPen(disabled);
        painter.drawText(QRect(0, y, margin - charWidth_ / 2 - 4, lineHeight_), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(line + 1));
        const std::string expanded = text_.ExpandedLine(line);
        const int first = firstColumn_;
        // The extra column fills a cell cut off at the right edge. When the line ends left of the
        // first visible column, last is below first and the tests below draw nothing.
        const int last = std::min(static_cast<int>(expanded.size()), first + columns + 1);
        // Search hits paint their background first.
        if (!searchWord_.empty())
            for (const CTxtColorRun& hit : FindSearchHits(expanded, searchWord_, searchCase_, searchWhole_)) {
                // A hit on columns 3 to 8 with the view starting at column 5 is cut to 5 to 8 and
                // painted from the margin on.
                const int from = std::max(hit.begin, first);
                const int to = std::min(hit.end, last);
                if (from < to)
                    painter.fillRect(margin + (from - first) * charWidth_, y, (to - from) * charWidth_, lineHeight_,
                                     txt_edit_paint::PageColor(settings_.searchColor));
            }
        const uint8_t lineClass = line < static_cast<int>(classes.size()) ? classes[line] : static_cast<uint8_t>(kTxtLineNormal);
        std::vector<CTxtColorRun> runs = LineColorRuns(expanded, lineClass, context);
        // The error colour replaces the syntax runs with a single run over the line.
        if (line == errorLine_ && !expanded.empty())
            runs.assign(1, CTxtColorRun{0, static_cast<int>(expanded.size()), TxtColorRole::kError});
        for (const CTxtColorRun& part : runs) {
            const int from = std::max(part.begin, first);
            const int to = std::min(part.end, last);
            if (from >= to)
                continue;
            painter.setPen(RoleColor(settings_, part.role));
            // Each character in its cell, so that the grid holds for any font.
            for (int c = from; c < to; ++c)
                if (expanded[c] != ' ')
                    painter.drawText(QPoint(margin + (c - first) * charWidth_, y + ascent_),
                                     txt_edit_paint::Latin1(expanded, c, 1));
        }
        // This has to follow the characters, because the inversion works on the pixels already
        // painted.
        if (HasSelection())
            PaintSelection(painter, row, line, expanded);
    }
    // The margin's edge.
    painter.setPen(disabled);
    painter.drawLine(margin - charWidth_ / 2 - 1, area.top(), margin - charWidth_ / 2 - 1, area.bottom());
    // The caret: a bar two pixels wide at its cell.
    if (hasFocus() && !dragging_) {
        // The point lies left of the margin or above the top when the caret is scrolled out of
        // view, hence the test before drawing.
        const QPoint at = CharToPoint(caret_);
        if (at.x() >= margin && at.y() >= 0)
            painter.fillRect(at.x(), at.y(), 2, lineHeight_, RoleColor(settings_, TxtColorRole::kText));
    }
}

void CTxtEditWnd::PaintSelection(QPainter& painter, int row, int line, const std::string& expanded)
{
    int start = 0, end = 0;
    GetSel(&start, &end);
    const int startLine = text_.LineOfIndex(start);
    const int endLine = text_.LineOfIndex(end);
    if (line < startLine || line > endLine)
        return;
    const int width = static_cast<int>(expanded.size());
    // The first line starts at the selection's column and the last one stops at it; lines between
    // are covered from column 0 to their width, so an empty one shows nothing.
    const int from = line == startLine ? text_.ColumnOfIndex(start) : 0;
    const int to = line == endLine ? text_.ColumnOfIndex(end) : width;
    const int left = std::max(from, firstColumn_);
    const int right = std::min(to, firstColumn_ + VisibleColumns());
    if (left >= right)
        return;
    // The selected cells are inverted.
    painter.save();
    // XOR with white flips each colour channel, for example 0x20 to 0xDF, so text and background
    // stay distinct without a selection colour. The save and restore keep this mode from reaching
    // later drawing.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(MarginWidth() + (left - firstColumn_) * charWidth_, row * lineHeight_, (right - left) * charWidth_,
                     lineHeight_, QColor(255, 255, 255));
    painter.restore();
}
