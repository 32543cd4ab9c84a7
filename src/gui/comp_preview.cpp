/*
 * Draws a component definition's shape, scaled down where needed and centred, and manages the
 * child window that shows it. A paint picks the alias by the shape groups, measures the shape,
 * derives one divisor from its size and draws through a painter moved and scaled to match.
 * Changing the definition or the groups just schedules a repaint; the alias painted last is
 * remembered, so that a later check can tell whether another paint is due.
 */
#include "gui/comp_preview.h"

#include "components/comp_def.h"
#include "components/shape_libraries.h"
#include "gui/draw_context.h"
#include "gui/shape_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace comp_preview {

constexpr int kMargin = 20;
constexpr int kPreviewSize = 160;
constexpr uint32_t kComponentColor = 0x0000A0;   // the page's default Component colour

} // namespace comp_preview

using namespace comp_preview;

double FitScale(QSize area, const CDocRect& shape)
{
    const int roomX = area.width() - kMargin, roomY = area.height() - kMargin;
    if (shape.Width() <= roomX && shape.Height() <= roomY)
        return 1.0;
    // For a 160 by 160 area the room is 140 each way: a shape 280 wide and 70 high gives the
    // ratios 2.0 and 0.5, so the divisor is 2.0 and both directions shrink alike.
    const double height = static_cast<double>(shape.Height()) / (roomY == 0 ? 1 : std::max(1, roomY));
    const double width = static_cast<double>(shape.Width()) / (roomX == 0 ? 1 : std::max(1, roomX));
    // The 1.0 keeps the divisor from being 0 for an empty shape in an area smaller than the
    // margin; DrawCompPreview divides by it.
    return std::max({1.0, height, width});
}

CDocRect CompShapeRect(const CCompDef* definition, int alias)
{
    if (!definition)
        return {};
    CCirRecord component;
    component.kind = kObjComponent;
    component.compDef = definition;
    component.compKind = definition->compKind;
    component.shapeAlias = static_cast<int16_t>(alias);
    return ComponentShapeRect(component, CTextMeasure());
}

void DrawCompPreview(QPainter& painter, const CCompDef* definition, const QRect& area, bool framed, int alias)
{
    painter.save();
    if (framed) {
        painter.fillRect(area.adjusted(1, 1, -1, -1), Qt::white);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so the rectangle is cut by one to keep the right and bottom edges inside the
        // area.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    } else {
        painter.fillRect(area, Qt::white);
    }
    if (definition) {
        const CDocRect shape = CompShapeRect(definition, alias);
        const double divisor = FitScale(area.size(), shape);
        const double w = shape.Width() / divisor, h = shape.Height() / divisor;
        const double x = area.left() + std::max(0.0, (area.width() - w) / 2);
        const double y = area.top() + std::max(0.0, (area.height() - h) / 2);
        // The painter applies the last transform first: the shape moves to the origin, is divided,
        // then goes to its centred place. The 280 by 70 shape lands 10 right of and 62.5 below the
        // corner of a 160 square.
        painter.translate(x, y);
        painter.scale(1.0 / divisor, 1.0 / divisor);
        painter.translate(-shape.left, -shape.top);
        CDrawContext dc(&painter);
        CShapePainter shapes(dc, kShapePaintNormal);
        shapes.componentColor = kComponentColor;
        PaintComponentOfDefinition(shapes, definition, 0, 0, 0, false, nullptr, alias);
    }
    painter.restore();
}

CCompPreview::CCompPreview(QWidget* parent, bool framed) : QWidget(parent), framed_(framed)
{
    setObjectName("componentPreview");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kPreviewSize, kPreviewSize);
}

void CCompPreview::SetDefinition(const CCompDef* definition)
{
    if (definition_ == definition)
        return;
    definition_ = definition;
    update();
}

void CCompPreview::SetShapeGroups(std::function<std::vector<std::string>()> groups)
{
    shapeGroups_ = std::move(groups);
    update();
}

int CCompPreview::ShownAlias() const
{
    if (!definition_ || !shapeGroups_ || definition_->aliases.empty())
        return -1;
    return ChooseShapeAlias(*definition_, std::string(), shapeGroups_());
}

void CCompPreview::RefreshShape()
{
    if (ShownAlias() != paintedAlias_)
        update();
}

void CCompPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintedAlias_ = ShownAlias();
    DrawCompPreview(painter, definition_, rect(), framed_, paintedAlias_);
}

void ShowCompPreview(const CCompDef* definition, QWidget* parent)
{
    if (!parent)
        return;
    CCompPreview* window = CompPreviewOf(parent);
    if (!definition) {
        delete window;
        return;
    }
    if (!window) {
        window = new CCompPreview(parent);
        // Placed once, when it is made; a parent lower than the preview gets it at the top edge.
        window->move(0, std::max(0, parent->height() - window->height()));
    }
    window->SetDefinition(definition);
    window->show();
    window->raise();
}

CCompPreview* CompPreviewOf(QWidget* parent)
{
    return parent ? parent->findChild<CCompPreview*>("componentPreview", Qt::FindDirectChildrenOnly) : nullptr;
}
