// The node labels of a schematic page.
#include "gui/schematic_paint.h"

#include "gui/draw_context.h"
#include "gui/page_geometry.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace node_labels {

// A label's font is three quarters of the page's text font.
QFont LabelFont()
{
    QFont font = SchematicTextFont();
    // Multiplying before dividing keeps the precision: 13 pixels give 78 / 8 = 9. The lower limit
    // of 1 matters for tiny fonts and for a font sized in points, whose pixelSize is -1.
    font.setPixelSize(std::max(1, font.pixelSize() * 6 / 8));
    return font;
}

} // namespace node_labels

// A non-empty level 1 grid text that carries flag 2 and belongs to this node and section replaces
// the number. The first match in list order wins; without one the label is the node number.
std::string NodeLabelText(const CCircuit& circuit, int section, int node)
{
    for (CLinkNode* link = circuit.gridTextList.head; link; link = link->next) {
        const CCirText* text = GridTextOfNode(link);
        if (text && text->level == 1 && text->section == section && (text->flags & 2) && text->nodeNumber == node &&
            !text->text.empty())
            return text->text;
    }
    return std::to_string(node);
}

namespace node_labels {

// The box of node number node's label with its text, laid out in the font's metrics: the text's
// width plus a margin of 5 (one unit wider when even), centred on the net's pin moved by the
// label's offset; its top at half the line height above that point.
QRect LayoutNodeLabel(const CCircuit& circuit, int section, int node, const CNodeRecord& record,
                      const QFontMetrics& metrics, QString* text)
{
    *text = QString::fromStdString(NodeLabelText(circuit, section, node));
    const int h = metrics.height();
    // An even width is raised to odd so that the box is symmetric about its centre x. A text 15
    // wide gives w = 20, a left edge at x - 10 and a width of 21, ending at x + 10; a text 14 wide
    // gives 19 and runs from x - 9 to x + 9.
    const int w = metrics.horizontalAdvance(*text) + 5;
    const int x = record.x + record.labelOffsetX - w / 2;
    const int top = record.y + record.labelOffsetY - h / 2;
    return QRect(x, top, w + (w % 2 == 0 ? 1 : 0), h + 1);
}

} // namespace node_labels

// Uses the same layout and font as DrawNodeLabels, so the box matches the label on the page. A
// missing section, a node outside 1 to the last record or a record of kind 86 gives an empty box.
CDocRect NodeLabelBox(const CCircuit& circuit, int sectionIndex, int node)
{
    const CCirSection* section = circuit.GetSection(sectionIndex);
    if (!section || node < 1 || static_cast<size_t>(node) >= section->nodeRecords.size())
        return {};
    const CNodeRecord& record = section->nodeRecords[static_cast<size_t>(node)];
    if (record.kind == 86)
        return {};
    QString text;
    const QRect box = node_labels::LayoutNodeLabel(circuit, sectionIndex, node, record,
                                                   QFontMetrics(node_labels::LabelFont()), &text);
    // QRect's right and bottom are the last units inside, so adding 1 gives edges just past the
    // box. The left edge moves out by 1 because the frame is drawn there: a QRect at 90, 44 of
    // size 21 by 13 becomes 89, 44, 111, 57.
    return {box.left() - 1, box.top(), box.right() + 1, box.bottom() + 1};
}

void DrawNodeLabels(CCirPaintContext& ctx, CCirPaintState& state, const CPaintOptions& options,
                    const CPageColors& colors)
{
    if (!options.nodeNumbers || !ctx.hasView || state.drawMode != kDrawNormal || state.noSymbols)
        return;
    const CCirSection* section = ctx.circuit->GetSection(ctx.section);
    // Record 0 never gets a label, so a section with fewer than two records has nothing to draw.
    if (!section || section->nodeRecords.size() < 2)
        return;
    CDrawContext& dc = *ctx.dc;
    QPainter& painter = *dc.Painter();
    uint32_t color = colors.nodeNumber;
    invert_if_same_color(colors.background, color);
    const QFont font = node_labels::LabelFont();
    const QFontMetrics metrics(font);
    painter.save();
    painter.setFont(font);
    QPen pen(ToQColor(dc.MapColor(color, true)));
    // A cosmetic pen of width 0 stays one device pixel wide at any zoom.
    pen.setWidth(0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(QBrush(ToQColor(dc.MapColor(colors.background, false))));
    for (size_t i = 1; i < section->nodeRecords.size(); ++i) {
        const CNodeRecord& record = section->nodeRecords[i];
        if (record.kind == 86 || record.page != ctx.pageIndex)
            continue;
        QString text;
        const QRect box =
            node_labels::LayoutNodeLabel(*ctx.circuit, ctx.section, static_cast<int>(i), record, metrics, &text);
        // Labels outside the clip are skipped, but only after the layout, since the box depends on
        // the text.
        if (!state.paintClipInflated.Meets({box.left(), box.top(), box.right() + 1, box.bottom() + 1}))
            continue;
        // The frame is filled with the background colour and must come before the text, which it
        // would otherwise cover. An outline reaches one unit beyond its rectangle, hence the
        // height less 1.
        painter.drawRoundedRect(QRect(box.left() - 1, box.top(), box.width(), box.height() - 1), 4, 4);
        dc.DrawText(text, box.adjusted(2, 0, 0, 0), kTextSingleLine | kTextNoClip | kTextVCenter);
    }
    painter.restore();
}
