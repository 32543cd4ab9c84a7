/*
 * Works out where the printer title block stands on a page, how much of the page is left for the
 * window's drawing, and paints the border and the block. The constructor does all the geometry
 * once, from a copy of the settings, and Paint, Values and PaintBuiltIn read the result without
 * changing it. A layout therefore holds for one printable area and one resolution, and a change of
 * settings or paper needs a new one. PrintContentArea builds such a layout just to learn the size
 * that is left.
 */
#include "gui/print_title_block.h"

#include "components/shape_libraries.h"
#include "components/title_blocks.h"
#include "gui/draw_context.h"
#include "gui/shape_painter.h"
#include "platform/draw_styles.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>
#include <strings.h>

namespace print_title_block {

// Title-block shapes are drawn in pixels of a 96 dots per inch screen.
constexpr double kShapeDpi = 96.0;
// The characters of a field that print: the block clips what its cells cannot show.
constexpr size_t kFieldTextLimit = 260;

// A field's text as it prints: line breaks, tabs and other control characters become blanks.
std::string PrintableText(std::string text)
{
    if (text.size() > kFieldTextLimit)
        text.resize(kFieldTextLimit);
    // The cast keeps bytes from 0x80 up, the parts of UTF-8 letters, from comparing as negative
    // and being blanked.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

// The default colour stands for black here, as it is no colour value to convert.
QColor LineColour(uint32_t colour)
{
    return colour == kColorDefault ? QColor(Qt::black) : ToQColor(colour);
}

// Names compare without regard to case and the first match wins; a missing field gives the same
// empty text as a blank one.
std::string FieldText(const CPrinterTitleBlock& block, const char* name)
{
    for (const CTitleBlockField& field : block.fields)
        if (strcasecmp(field.name.c_str(), name) == 0)
            return field.text;
    return {};
}

} // namespace print_title_block

using namespace print_title_block;

CPrinterTitleLayout::CPrinterTitleLayout(const CPrinterTitleBlock& block, const QRect& area, double dpi)
    : block_(block), area_(area), content_(area)
{
    // Without a block, content_ stays the whole area and blockRect_ stays empty, which Paint tests
    // before it draws the block.
    if (!block_.shown || area.width() < 2 || area.height() < 2)
        return;
    CShapeDef* found = TitleBlockLibrarySet().FindShape(FieldText(block_, "NAME").c_str());
    // The extent is brought up to date first, because the block's size and scale are taken from
    // it.
    if (found && found->extentDirty)
        found->ComputeExtent();
    shape_ = found;
    // A shape with nothing to draw or no size falls back to the built-in block; this also keeps
    // the divisions by units_ away from zero.
    if (shape_ && (shape_->objects.empty() || shape_->extent.Width() <= 0 || shape_->extent.Height() <= 0))
        shape_ = nullptr;
    units_ = shape_ ? QSize(shape_->extent.Width(), shape_->extent.Height())
                    : QSize(kBuiltInTitleWidth, kBuiltInTitleHeight);
    // The block at its size on the paper, made smaller when it is wider than the page or higher
    // than half of it (both ways alike when the aspect ratio is kept).
    const double scale = std::max(dpi, 1.0) / kShapeDpi;
    // At 600 dots per inch the scale is 6.25, so the built-in 480 by 128 block becomes 3000 by 800
    // pixels. On an area 2400 wide, fitWidth is 0.8, which gives 2400 by 640 with the aspect ratio
    // kept and 2400 by 800 without.
    double width = units_.width() * scale;
    double height = units_.height() * scale;
    const double fitWidth = std::min(1.0, area.width() / width);
    const double fitHeight = std::min(1.0, area.height() / 2.0 / height);
    if (block_.keepAspectRatio) {
        width *= std::min(fitWidth, fitHeight);
        height *= std::min(fitWidth, fitHeight);
    } else {
        width *= fitWidth;
        height *= fitHeight;
    }
    const QSize size(std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(height)));
    // Bit 0 of the placement means right and bit 1 bottom: 0 is top left, 1 top right, 2 bottom
    // left, 3 bottom right. Other values become 3.
    const int placement = block_.placement >= 0 && block_.placement <= 3 ? block_.placement : 3;
    const bool right = (placement & 1) != 0;
    const bool bottom = (placement & 2) != 0;
    // QRect's right() and bottom() name the last pixel inside, hence the + 1 to make the block end
    // flush with the area.
    const int x = right ? area.right() + 1 - size.width() : area.left();
    const int y = bottom ? area.bottom() + 1 - size.height() : area.top();
    blockRect_ = QRect(QPoint(x, y), size);
    // The band and a small gap are kept free of the window's drawing.
    const int gap = std::max(1, static_cast<int>(dpi / 16));
    // With a block top at 872 and a gap of 6, the content ends at 865, leaving rows 866 to 871
    // free. The max and min keep at least one row of content. The band is taken whether or not
    // "One Title" is set, since the layout knows no page number.
    if (bottom)
        content_.setBottom(std::max(content_.top(), blockRect_.top() - gap - 1));
    else
        content_.setTop(std::min(content_.bottom(), blockRect_.bottom() + gap + 1));
}

std::vector<std::pair<std::string, std::string>> CPrinterTitleLayout::Values(const CCTDoc* document,
                                                                           const CTitlePage& page) const
{
    std::vector<std::pair<std::string, std::string>> values;
    // Fields without the leading '#', such as "NAME", which picks the shape, are not passed on as
    // texts.
    for (const CTitleBlockField& field : block_.fields)
        if (!field.name.empty() && field.name[0] == '#')
            values.emplace_back(ExpandedTitleBlockName(field.name.c_str()),
                                PrintableText(ExpandTitleBlockField(field.text, document, page, block_.oneTitle)));
    return values;
}

void CPrinterTitleLayout::Paint(QPainter& painter, const CCTDoc* document, const CTitlePage& page) const
{
    if (!block_.shown)
        return;
    painter.save();
    const QColor line = LineColour(block_.lineColor);
    // The border follows its own mode rather than OnPage, so it can outline a page that carries no
    // block.
    const bool border = block_.borderMode == kTitleBorderEveryPage || (block_.borderMode == kTitleBorderOne && page.page == 0);
    if (border) {
        painter.setPen(QPen(line, 0));
        painter.setBrush(Qt::NoBrush);
        // drawRect puts its right and bottom lines one pixel beyond the rectangle's size, so the
        // rectangle is shrunk to stay inside the area.
        painter.drawRect(area_.adjusted(0, 0, -1, -1));
    }
    if (OnPage(page.page) && !blockRect_.isEmpty()) {
        painter.setClipRect(blockRect_);
        if (block_.fillColor != kColorNone && block_.fillColor != kColorDefault)
            painter.fillRect(blockRect_, ToQColor(block_.fillColor));
        if (shape_) {
            // The shape in its own units, scaled onto the block.
            painter.translate(blockRect_.topLeft());
            painter.scale(static_cast<double>(blockRect_.width()) / units_.width(),
                          static_cast<double>(blockRect_.height()) / units_.height());
            CDrawContext dc(&painter);
            CShapePainter shapes(dc, kShapePaintNormal);
            shapes.componentColor = block_.lineColor == kColorDefault || block_.lineColor == kColorNone ? 0x000000
                                                                                                        : block_.lineColor;
            // The values are painted in shape units under the scaled painter, while PaintBuiltIn
            // works in page pixels and needs the painter unscaled.
            PaintTitleBlock(shapes, shape_, Values(document, page), 0, 0, units_.width(), units_.height());
        } else {
            PaintBuiltIn(painter, document, page);
        }
    }
    painter.restore();
}

void CPrinterTitleLayout::PaintBuiltIn(QPainter& painter, const CCTDoc* document, const CTitlePage& page) const
{
    const QColor line = LineColour(block_.lineColor);
    painter.setPen(QPen(line, 0));
    painter.setBrush(Qt::NoBrush);
    const QRect frame = blockRect_.adjusted(0, 0, -1, -1);
    painter.drawRect(frame);
    // A block 800 pixels high has rows of 160, a font of 96 and an inset of 32 pixels.
    const double rowHeight = static_cast<double>(blockRect_.height()) / kBuiltInTitleRows;
    QFont font("Arial");
    font.setPixelSize(std::max(1, static_cast<int>(rowHeight * 0.6)));
    painter.setFont(font);
    const int inset = std::max(1, static_cast<int>(rowHeight * 0.2));
    for (int row = 0; row < kBuiltInTitleRows; ++row) {
        // Both edges are computed from the row number, so rounding does not add up: a height of
        // 128 gives tops at 0, 25, 51, 76 and 102, and the last row ends at 128.
        const int top = blockRect_.top() + static_cast<int>(row * rowHeight);
        const int bottom = blockRect_.top() + static_cast<int>((row + 1) * rowHeight);
        // The frame already draws the line above the first row.
        if (row > 0)
            painter.drawLine(frame.left(), top, frame.right(), top);
        const std::string name = "#Field" + std::to_string(row + 1);
        const std::string text =
            PrintableText(ExpandTitleBlockField(FieldText(block_, name.c_str()), document, page, block_.oneTitle));
        if (text.empty())
            continue;
        const QRect cell(frame.left() + inset, top, std::max(1, frame.width() - 2 * inset), std::max(1, bottom - top));
        painter.save();
        // Intersecting keeps the clip to the block that Paint has set; replacing it would let a
        // cell reach outside.
        painter.setClipRect(cell, Qt::IntersectClip);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(text));
        painter.restore();
    }
}

QRect PrintContentArea(const QPrinter& printer)
{
    const QRect area(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const CPrinterTitleLayout layout(PrinterSettings().titleBlock, area, printer.resolution());
    // The content's offset is dropped, so a caller has to move the painter below a block that
    // stands at the top.
    return QRect(QPoint(0, 0), layout.ContentArea().size());
}
