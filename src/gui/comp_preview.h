// The component preview: one small window that shows a component definition as it would look when
// placed, its shape scaled to fit and centred. The main frame shows it at the bottom-left corner of
// its client area while an item of the Component menu is highlighted, and closes it when the menu
// closes; a window has at most one.
#pragma once
#include "gui/page_geometry.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

struct CCompDef;
class QPainter;

// The scale divisor that fits a shape rectangle into the area: 1 when it fits within the area less
// a margin of 20 pixels; otherwise the larger of its height over (area height - 20) and its width
// over (area width - 20), where a margin dimension of exactly 20 pixels counts as 1.
double FitScale(QSize area, const CDocRect& shape);
// The rectangle of the definition's shape placed at (0, 0) in orientation 0 (alias: the shape alias
// shown, -1 its own shape); empty without a definition.
CDocRect CompShapeRect(const CCompDef* definition, int alias = -1);
// Fills the area with the window background and draws the definition's shape into it, scaled by
// FitScale and centred (offsets never negative); framed: the area less one pixel filled and a black
// one-pixel frame around the whole. Nothing but the background for no definition. alias: the
// definition's shape alias drawn (-1 its own shape).
void DrawCompPreview(QPainter& painter, const CCompDef* definition, const QRect& area, bool framed, int alias = -1);

// The preview of one component definition (DrawCompPreview); framed, or fitted to its whole area.
class CCompPreview : public QWidget {
    Q_OBJECT
public:
    explicit CCompPreview(QWidget* parent, bool framed = true);
    const CCompDef* Definition() const { return definition_; }
    void SetDefinition(const CCompDef* definition);
    // The shape-group priority the preview chooses its definition's shape by (the browser panels':
    // the top schematic's, else that of new schematics); without one the definition's own shape.
    void SetShapeGroups(std::function<std::vector<std::string>()> groups);
    // The shape alias drawn now (-1 the own shape).
    int ShownAlias() const;
    // Paints again when the priority now chooses another shape.
    void RefreshShape();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CCompDef* definition_ = nullptr;
    bool framed_;
    std::function<std::vector<std::string>()> shapeGroups_;
    int paintedAlias_ = -1;
};

// With a definition: the preview window (a child of the parent, made when needed, at the
// bottom-left of its client area) shows it. With null: the window closes.
void ShowCompPreview(const CCompDef* definition, QWidget* parent);
// The parent's open preview window; null when closed.
CCompPreview* CompPreviewOf(QWidget* parent);
