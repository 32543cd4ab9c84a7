/*
 * Adds whole-row clicking and optional ruled lines to a table widget. Both mouse handlers probe 8
 * pixels from the viewport's left edge at the event's height, so empty space beside a row still
 * yields an index. The lines go over the cells the base class has painted, and the two public
 * flags are read at each paint, so an owner that flips one must also cause a repaint.
 */
#include "gui/list_ctrl.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

CListCtrl2::CListCtrl2(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent)
{
    // The lines are the owner's choice, drawn below.
    setShowGrid(false);
}

int CListCtrl2::RowHeight() const
{
    return rowCount() > 0 ? rowHeight(0) : verticalHeader()->defaultSectionSize();
}

void CListCtrl2::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first; selecting afterwards overrides what it made of a press on empty
    // space.
    QTableWidget::mousePressEvent(event);
    const QModelIndex index = indexAt(QPoint(8, event->position().toPoint().y()));
    if (!index.isValid() || !selectionModel())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void CListCtrl2::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QPoint first(8, at.y());
    if (indexAt(at).isValid() || !indexAt(first).isValid()) {
        QTableWidget::mouseReleaseEvent(event);
        return;
    }
    QMouseEvent onFirst(event->type(), QPointF(first), event->scenePosition(), event->globalPosition(), event->button(),
                        event->buttons(), event->modifiers());
    QTableWidget::mouseReleaseEvent(&onFirst);
}

void CListCtrl2::paintEvent(QPaintEvent* event)
{
    QTableWidget::paintEvent(event);
    if (!m_bVertLines && !m_bHorzLines)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    option.initFrom(this);
    const int gridHint = style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this);
    painter.setPen(QPen(QColor::fromRgba(static_cast<QRgb>(gridHint)), 0));
    const int width = viewport()->width();
    const int height = viewport()->height();
    if (m_bVertLines) {
        // With columns 50 and 70 wide, scrolled by 20, x becomes 30 and then 100: the lines stand
        // at 29 and 99.
        int x = -horizontalOffset();
        for (int column = 0; column < columnCount(); ++column) {
            x += columnWidth(column);
            if (x >= width)
                break;
            painter.drawLine(x - 1, 0, x - 1, height);
        }
    }
    if (m_bHorzLines) {
        const int row = RowHeight();
        // A zero height would divide by zero below; rows of 30 in a height of 100 give lines at
        // 29, 59 and 89.
        if (row > 0)
            for (int k = 1; k <= height / row; ++k)
                painter.drawLine(0, k * row - 1, width, k * row - 1);
    }
}
