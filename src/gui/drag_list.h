// A list box of texts whose items the user reorders by dragging inside the box, or moves and copies
// between boxes: a plain drag between boxes copies, Shift moves; inside one box a plain drag moves,
// Ctrl copies. A line under the pointer shows where the item goes, and holding the pointer at the
// box's top or bottom edge scrolls it (faster the further outside). Every box offers its items under
// one data format, shared by the boxes of the program unless a box is given a format of its own
// (then only boxes of that format exchange items with it); data of other programs is refused.
// Subclasses that keep data of their own beside the texts override the virtual operations.
#pragma once
#include "gui/sorted_lists.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

class QMimeData;

// The data format of the drag-and-drop list boxes.
extern const char* const kDragListFormat;

class COLEDragAndDropListBox : public CListBox2 {
    Q_OBJECT
public:
    explicit COLEDragAndDropListBox(QWidget* parent = nullptr);

    int DragIndex() const { return dragIndex; }
    int InsertIndex() const { return insertIndex; }
    bool InsertLineShown() const { return lineShown_; }
    int ScrollInterval() const { return scrollInterval; }
    bool AllowReorder() const { return allowReorder; }
    void SetAllowReorder(bool allow) { allowReorder = allow; }
    // The data format the box offers and takes.
    void SetDragFormat(const QString& format) { format_ = format; }
    // The scroll timers: down and up.
    const QTimer& ScrollDownTimer() const { return scrollDown_; }
    const QTimer& ScrollUpTimer() const { return scrollUp_; }

    // The drop side, as the drag events reach it (point in the list's viewport).
    Qt::DropAction OnDragEnter(const QMimeData* data, QPoint point, Qt::KeyboardModifiers keys);
    Qt::DropAction OnDragOver(const QMimeData* data, QPoint point, Qt::KeyboardModifiers keys);
    bool OnDrop(const QMimeData* data, Qt::DropAction effect, QPoint point);
    void OnDragLeave();

    // The item's data block (its UTF-8 text and a terminating zero); empty cancels the drag.
    virtual QByteArray CopyItemToGlobal(int index) const;
    // Inserts a dropped block at index (-1 appends) and selects it; returns 1.
    virtual int InsertFromGlobal(int index, const QByteArray& block);
    // What a drag over this box offers: see the header comment.
    virtual Qt::DropAction GetDropEffect(const QMimeData* data, Qt::KeyboardModifiers keys) const;
    virtual Qt::DropActions GetDragSourceEffects(int index) const;
    // Removes an item after it was moved away.
    virtual void DeleteString(int index);
    // The item under a viewport point, -1 outside every item.
    virtual int ItemIndexFromPoint(QPoint point) const;

Q_SIGNALS:
    // The items changed by a drag: on the source after every drag it started, on the target after
    // a drop from another box or a copy within itself.
    void listChanged();

protected:
    // Called on the source box after every drag it started.
    virtual void OnDragFinished() {}
    // Brings the parent window to the front when a drag enters.
    virtual void ActivateParent();
    // Runs the drag of the block; returns what the drop did. The window system's drag loop.
    virtual Qt::DropAction DoDragDrop(const QByteArray& block, Qt::DropActions effects);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool Refuses(const QMimeData* data) const;
    void MoveInsertLine(int index);
    void AutoScroll(int y);
    void StopScrolling();
    void OnScrollDown();
    void OnScrollUp();
    int TopIndex() const;
    void SetTopIndex(int index);
    void NotifyParent();

    int dragIndex = -1;
    int insertIndex = -1;
    int scrollInterval = 0;
    bool allowReorder = true;
    QString format_ = kDragListFormat;
    bool lineShown_ = false;   // the insertion line is drawn (at insertIndex, or below the last item)
    QTimer scrollDown_;
    QTimer scrollUp_;
};
