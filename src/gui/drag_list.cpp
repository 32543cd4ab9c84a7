/*
 * Runs both ends of a text drag for a list box. A left press records the row in dragIndex, the
 * next move with the button down packs the text into a block and enters a nested drag loop, and
 * the drag events of the box under the pointer end in OnDrop. dragIndex doubles as the mark of the
 * source: while it is -1, a drag over the box came from elsewhere. A move inside one box is
 * finished in OnDrop, while a move to another box is finished by the source once the loop returns.
 * insertIndex, lineShown_ and scrollInterval carry the insertion line and the edge scrolling
 * between events.
 */
#include "gui/drag_list.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

const char* const kDragListFormat = "{2FCA1C31-D8F1-4f20-8051-B0CCF7B6FD0D}";

namespace drag_list {

constexpr int kScrollBand = 10;    // the bottom band starts 10 pixels above the bottom edge
constexpr int kScrollPeriod = 250; // milliseconds per item at the band

} // namespace drag_list

COLEDragAndDropListBox::COLEDragAndDropListBox(QWidget* parent) : CListBox2(parent)
{
    // The box runs its own drags: the view's item dragging stays off.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // TopIndex and SetTopIndex read and write the scroll bar as a row number, which holds only
    // while it scrolls by whole items.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Has to follow setDragDropMode, which switches accepting drops off for NoDragDrop.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    connect(&scrollDown_, &QTimer::timeout, this, &COLEDragAndDropListBox::OnScrollDown);
    connect(&scrollUp_, &QTimer::timeout, this, &COLEDragAndDropListBox::OnScrollUp);
}

// An index without an item gives an empty block, which cancels the drag in mouseMoveEvent. An item
// with an empty text still gives one byte, the zero, and can be dragged.
QByteArray COLEDragAndDropListBox::CopyItemToGlobal(int index) const
{
    const QListWidgetItem* entry = item(index);
    if (!entry)
        return {};
    QByteArray block = entry->text().toUtf8();
    block.append('\0');
    return block;
}

int COLEDragAndDropListBox::InsertFromGlobal(int index, const QByteArray& block)
{
    // Decoding from the plain pointer stops at the first zero, so the terminator does not become
    // part of the text.
    const QString text = QString::fromUtf8(block.constData());
    const int row = (index < 0 || index > count()) ? count() : index;
    insertItem(row, text);
    setCurrentRow(row);
    return 1;
}

Qt::DropAction COLEDragAndDropListBox::GetDropEffect(const QMimeData*, Qt::KeyboardModifiers keys) const
{
    // Here the drag came from another box, because a press on an item of this one would have set
    // dragIndex.
    if (dragIndex == -1)
        return (keys & Qt::ShiftModifier) ? Qt::MoveAction : Qt::CopyAction;
    return (keys & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

Qt::DropActions COLEDragAndDropListBox::GetDragSourceEffects(int) const
{
    return Qt::CopyAction | Qt::MoveAction;
}

void COLEDragAndDropListBox::DeleteString(int index)
{
    // takeItem hands the item over to the caller, so it must be deleted here; for a row that does
    // not exist it gives null and nothing happens.
    delete takeItem(index);
}

int COLEDragAndDropListBox::ItemIndexFromPoint(QPoint point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

void COLEDragAndDropListBox::ActivateParent()
{
    QWidget* top = window();
    top->raise();
    top->activateWindow();
}

Qt::DropAction COLEDragAndDropListBox::DoDragDrop(const QByteArray& block, Qt::DropActions effects)
{
    auto* data = new QMimeData;
    data->setData(format_, block);
    auto* drag = new QDrag(this);
    // The drag owns the data from here on. exec then blocks until the drop or the cancelling, and
    // the drag events of this box, OnDrop included, run inside that call.
    drag->setMimeData(data);
    return drag->exec(effects);
}

void COLEDragAndDropListBox::NotifyParent()
{
    Q_EMIT listChanged();
}

bool COLEDragAndDropListBox::Refuses(const QMimeData* data) const
{
    // An internal drag is refused when reordering is off, so such a box still gives items to other
    // boxes and takes theirs.
    return (dragIndex != -1 && !allowReorder) || !data || !data->hasFormat(format_);
}

int COLEDragAndDropListBox::TopIndex() const
{
    return verticalScrollBar()->value();
}

void COLEDragAndDropListBox::SetTopIndex(int index)
{
    verticalScrollBar()->setValue(index);
}

void COLEDragAndDropListBox::MoveInsertLine(int index)
{
    insertIndex = index;
    lineShown_ = true;
    viewport()->update();
}

void COLEDragAndDropListBox::StopScrolling()
{
    scrollDown_.stop();
    scrollUp_.stop();
    scrollInterval = 0;
}

// Scrolls while the pointer is in a band at either edge, with a period that shrinks by one step
// per item height outside. With items 16 pixels high, a pointer 40 pixels below the edge gives 40
// / 16 + 1 = 3 and a period of 250 / 3 = 83 ms.
void COLEDragAndDropListBox::AutoScroll(int y)
{
    const int height = viewport()->height();
    const int itemHeight = std::max(1, count() > 0 ? visualItemRect(item(0)).height() : 1);
    if (y > height - drag_list::kScrollBand) {
        const int period = drag_list::kScrollPeriod / ((y - height) / itemHeight + 1);
        // The same period means the timer runs already. Restarting it on each drag move would put
        // off its timeout for as long as the pointer keeps moving.
        if (period == scrollInterval)
            return;
        scrollInterval = period;
        scrollDown_.start(period);
        OnScrollDown();   // the first step at once
    } else if (y <= drag_list::kScrollBand - 1) {
        const int period = drag_list::kScrollPeriod / (std::abs(y) / itemHeight + 1);
        if (period == scrollInterval)
            return;
        scrollInterval = period;
        scrollUp_.start(period);
        OnScrollUp();
    } else {
        StopScrolling();
    }
}

void COLEDragAndDropListBox::OnScrollDown()
{
    // No item lies under the pointer, so there is no row for the line to advance from. Clearing
    // scrollInterval lets a later drag move start the timer again.
    if (insertIndex == -1) {
        scrollDown_.stop();
        scrollInterval = 0;
        return;
    }
    MoveInsertLine(insertIndex + 1);
    SetTopIndex(TopIndex() + 1);
}

void COLEDragAndDropListBox::OnScrollUp()
{
    if (TopIndex() > 0) {
        MoveInsertLine(insertIndex - 1);
        SetTopIndex(TopIndex() - 1);
    } else {
        scrollUp_.stop();
        scrollInterval = 0;
    }
}

Qt::DropAction COLEDragAndDropListBox::OnDragEnter(const QMimeData* data, QPoint point, Qt::KeyboardModifiers keys)
{
    if (Refuses(data))
        return Qt::IgnoreAction;
    ActivateParent();
    return OnDragOver(data, point, keys);
}

Qt::DropAction COLEDragAndDropListBox::OnDragOver(const QMimeData* data, QPoint point, Qt::KeyboardModifiers keys)
{
    if (Refuses(data))
        return Qt::IgnoreAction;
    // The insertion row must be set before AutoScroll, which may call OnScrollDown at once, and
    // that step stops when the row is -1.
    MoveInsertLine(ItemIndexFromPoint(point));
    AutoScroll(point.y());
    return GetDropEffect(data, keys);
}

bool COLEDragAndDropListBox::OnDrop(const QMimeData* data, Qt::DropAction effect, QPoint point)
{
    if (Refuses(data))
        return false;
    const int at = ItemIndexFromPoint(point);
    const QByteArray block = data->data(format_);
    lineShown_ = false;
    viewport()->update();
    int result = 0;
    // Items from another box and copies are plain insertions. The source box deletes its own item
    // when the drag was a move.
    if (dragIndex == -1 || effect != Qt::MoveAction) {
        result = InsertFromGlobal(at, block);
        // Moves inside the box are not announced here; mouseMoveEvent does that when the drag loop
        // returns.
        NotifyParent();
    } else if (dragIndex == at) {
        result = 0;
    } else if (at != -1 && dragIndex < at) {
        // Moving down inserts first, while at still names the target row. With A B C D and A
        // dropped on C (0 to 2), the list becomes A B A C D, then B A C D, and the moved item ends
        // in row at - 1 = 1.
        result = InsertFromGlobal(at, block);
        DeleteString(dragIndex);
        setCurrentRow(at - 1);
        // Tells mouseMoveEvent, still waiting in the drag loop, that the old item is gone, so that
        // it does not delete a second one.
        dragIndex = -1;
    } else {
        // Moving up, or to the end when at is -1, deletes first, because the removal does not
        // shift the target row. D dropped on B (3 to 1) gives A B C, then A D B C.
        DeleteString(dragIndex);
        result = InsertFromGlobal(at, block);
        dragIndex = -1;
    }
    insertIndex = -1;
    return result != 0;
}

void COLEDragAndDropListBox::OnDragLeave()
{
    StopScrolling();
    lineShown_ = false;
    insertIndex = -1;
    viewport()->update();
}

void COLEDragAndDropListBox::mousePressEvent(QMouseEvent* event)
{
    CListBox2::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    scrollInterval = 0;
    insertIndex = -1;
    // A press beside the items leaves -1 here, so moving the mouse afterwards starts no drag.
    dragIndex = -1;
    const int at = ItemIndexFromPoint(event->position().toPoint());
    if (at >= 0) {
        dragIndex = at;
        // The press made the item current already; setting it again would drop a Ctrl or Shift
        // selection of a box that selects several items.
        if (currentRow() != at)
            setCurrentRow(at);
    }
}

void COLEDragAndDropListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        StopScrolling();
        insertIndex = -1;
        dragIndex = -1;
        lineShown_ = false;
        viewport()->update();
    }
    CListBox2::mouseReleaseEvent(event);
}

void COLEDragAndDropListBox::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && dragIndex != -1) {
        const QByteArray block = CopyItemToGlobal(dragIndex);
        // An overridden CopyItemToGlobal can veto the drag with an empty block; the move then goes
        // to the base class as usual.
        if (!block.isEmpty()) {
            const Qt::DropAction done = DoDragDrop(block, GetDragSourceEffects(dragIndex));
            // A move inside this box has cleared dragIndex already.
            if (done == Qt::MoveAction && dragIndex != -1)
                DeleteString(dragIndex);
            OnDragFinished();
            dragIndex = -1;
            NotifyParent();
            return;
        }
    }
    CListBox2::mouseMoveEvent(event);
}

namespace drag_list {

// Tells the drag what a drop here would do; an ignored drag shows that nothing can be dropped.
void AnswerDrag(QDragMoveEvent* event, Qt::DropAction effect)
{
    if (effect == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(effect);
    event->accept();
}

} // namespace drag_list

void COLEDragAndDropListBox::dragEnterEvent(QDragEnterEvent* event)
{
    drag_list::AnswerDrag(event, OnDragEnter(event->mimeData(), event->position().toPoint(), event->modifiers()));
}

void COLEDragAndDropListBox::dragMoveEvent(QDragMoveEvent* event)
{
    drag_list::AnswerDrag(event, OnDragOver(event->mimeData(), event->position().toPoint(), event->modifiers()));
}

void COLEDragAndDropListBox::dragLeaveEvent(QDragLeaveEvent* event)
{
    OnDragLeave();
    event->accept();
}

void COLEDragAndDropListBox::dropEvent(QDropEvent* event)
{
    // A refused drop still has to stop the timers and remove the line, since no leave event
    // follows a drop.
    if (Refuses(event->mimeData())) {
        event->ignore();
        OnDragLeave();
        return;
    }
    const Qt::DropAction effect = GetDropEffect(event->mimeData(), event->modifiers());
    StopScrolling();
    if (OnDrop(event->mimeData(), effect, event->position().toPoint())) {
        // The action set here is what the source's drag loop returns, and it decides whether the
        // source deletes its item.
        event->setDropAction(effect);
        event->accept();
    } else {
        event->ignore();
    }
}

void COLEDragAndDropListBox::paintEvent(QPaintEvent* event)
{
    CListBox2::paintEvent(event);
    if (!lineShown_ || count() == 0)
        return;
    int y = 0;
    QRect itemRect;
    // The line goes above the item at insertIndex. For -1 or a row past the end it goes below the
    // last item, where the drop would append.
    if (insertIndex >= 0 && insertIndex < count()) {
        itemRect = visualItemRect(item(insertIndex));
        y = itemRect.top() + 1;
    } else {
        itemRect = visualItemRect(item(count() - 1));
        y = itemRect.bottom();
    }
    if (!viewport()->rect().contains(QPoint(itemRect.left(), y)))
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    painter.drawLine(itemRect.left(), y, itemRect.right() - 1, y);
}
