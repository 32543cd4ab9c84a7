/*
 * Turns mouse and key events into moves of list rows, and counts nested suspensions of tool tips.
 * A left press on an item starts a drag, moves shift the insertion mark, and the release hands the
 * current row and the item under the pointer to CheckListMoveItem, which reorders the list and
 * then emits ItemMoved. The suspension is an event filter kept as a named child of its window, so
 * separate callers share one count.
 */
#include "gui/dialog_controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

CCheckDragListBox::CCheckDragListBox(QWidget* parent) : QListWidget(parent)
{
    // Qt's own drag and drop stays off, because the mouse handlers below do the dragging.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // Per-item scrolling makes a scroll bar step of 1 in ItemFromPoint equal one row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

int CCheckDragListBox::ItemFromPoint(QPoint point, bool scroll)
{
    const QRect area = viewport()->rect();
    if (scroll && !area.contains(point)) {
        QScrollBar* bar = verticalScrollBar();
        if (point.y() < area.top())
            bar->setValue(bar->value() - 1);
        else if (point.y() > area.bottom())
            bar->setValue(bar->value() + 1);
    }
    if (point.x() < area.left() || point.x() > area.right())
        return -1;
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

bool CCheckDragListBox::BeginDrag(QPoint point)
{
    // Forgetting the old mark first makes DrawInsert repaint even when the press hits the same row
    // again.
    m_nLast = -1;
    DrawInsert(ItemFromPoint(point, true));
    return true;
}

bool CCheckDragListBox::Dragging(QPoint point)
{
    const int index = ItemFromPoint(point, false);
    DrawInsert(index);
    // Called only for its scrolling; the mark and the result keep the row found before it.
    ItemFromPoint(point, true);
    setCursor(index == -1 ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
    return index != -1;
}

void CCheckDragListBox::CancelDrag()
{
    DrawInsert(-1);
}

void CCheckDragListBox::Dropped(int source, QPoint point)
{
    DrawInsert(-1);
    CheckListMoveItem(*this, ItemFromPoint(point, false), source, true);
}

void CCheckDragListBox::DrawInsert(int index)
{
    if (index == m_nLast)
        return;
    m_nLast = index;
    viewport()->update();
}

void CCheckDragListBox::OnItemMoved()
{
    Q_EMIT ItemMoved();
}

void CCheckDragListBox::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    // A press on the check box toggles it; a press on the text may start a drag.
    if (event->button() == Qt::LeftButton && ItemFromPoint(point, false) != -1)
        dragging_ = BeginDrag(point);
}

void CCheckDragListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        Dragging(event->position().toPoint());
        // The base class is skipped because its own handling could move the current row, which the
        // release uses as the source.
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void CCheckDragListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        unsetCursor();
        // A plain click also ends here, but source and destination are then equal and nothing
        // moves.
        Dropped(currentRow(), event->position().toPoint());
    }
    QListWidget::mouseReleaseEvent(event);
}

void CCheckDragListBox::keyPressEvent(QKeyEvent* event)
{
    if (dragging_ && event->key() == Qt::Key_Escape) {
        dragging_ = false;
        unsetCursor();
        CancelDrag();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CCheckDragListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    // The second test covers a mark whose row no longer exists.
    if (m_nLast < 0 || !item(m_nLast))
        return;
    // A bar 4 pixels high across the item, from 2 pixels above to 2 below its top edge.
    const QRect itemRect = visualItemRect(item(m_nLast));
    QPainter painter(viewport());
    painter.setClipRect(viewport()->rect());
    painter.fillRect(QRect(itemRect.left(), itemRect.top() - 2, itemRect.width(), 4), palette().color(QPalette::Text));
}

void CheckListMoveItem(CCheckDragListBox& list, int dest, int source, bool after)
{
    const int count = list.count();
    if (source == -1 || dest == -1 || source == dest || source >= count || dest >= count ||
        (after && dest == source + 1))
        return;
    QListWidgetItem* moved = list.takeItem(source);
    // Taking out a row above dest shifts dest up by one: with after set, source 1 and dest 4 give
    // 3, just above the old row 4; source 4 and dest 1 stay at 1.
    const int at = (after && source < dest) ? dest - 1 : dest;
    list.insertItem(at, moved);
    list.setCurrentRow(at);
    // Told last, so that listeners find the new order and selection in place.
    list.OnItemMoved();
}

CToolTipSuspension::CToolTipSuspension(QWidget* tip) : QObject(tip)
{
    setObjectName("toolTipSuspension");
    tip->installEventFilter(this);
}

void CToolTipSuspension::Suspend()
{
    if (count_++ == 0)
        QToolTip::hideText();
}

void CToolTipSuspension::Resume()
{
    // A surplus resume is ignored, so the count never falls below zero.
    if (count_ > 0)
        --count_;
}

bool CToolTipSuspension::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && count_ > 0)
        return true;
    return QObject::eventFilter(watched, event);
}

void SuspendToolTips(QWidget* tip)
{
    // Direct children only, so a suspension belonging to a nested widget is not taken for this
    // window's.
    auto* suspension = tip->findChild<CToolTipSuspension*>("toolTipSuspension", Qt::FindDirectChildrenOnly);
    if (!suspension)
        suspension = new CToolTipSuspension(tip);
    suspension->Suspend();
}

void ResumeToolTips(QWidget* tip)
{
    if (auto* suspension = tip->findChild<CToolTipSuspension*>("toolTipSuspension", Qt::FindDirectChildrenOnly))
        suspension->Resume();
}
