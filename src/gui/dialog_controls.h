// Small controls that the program's dialogs share, and the nested suspension of a window's tool
// tips while it draws or drags. CCheckDragListBox is a check list whose items
// the user drags into a new order inside the box: while the button is held a bar marks the gap the
// item goes to (the box scrolls when the pointer leaves it above or below), and the drop moves the
// item there with its check state and item data.
#pragma once
#include <QListWidget>

class CCheckDragListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CCheckDragListBox(QWidget* parent = nullptr);

    // The item at which the insertion mark is drawn, -1 for none.
    int InsertMark() const { return m_nLast; }

    // The drag protocol: a press on an item begins, moves drag, the release drops on the item under
    // the pointer, Esc cancels (points in the viewport).
    bool BeginDrag(QPoint point);
    // True when the pointer is over an item (the move cursor), false elsewhere (the stop cursor).
    bool Dragging(QPoint point);
    void CancelDrag();
    void Dropped(int source, QPoint point);
    void DrawInsert(int index);
    // Called after an item was moved: the owner learns the new order.
    void OnItemMoved();

Q_SIGNALS:
    void ItemMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The item under the point; with scrolling, a point above or below the box scrolls it by one.
    int ItemFromPoint(QPoint point, bool scroll);

    int m_nLast = -1;
    bool dragging_ = false;
};

// Moves the item at source to dest with its text, item data and check state and selects it; with
// after set the item goes just above dest's old place. Nothing for -1, equal or out-of-range
// indices, or when after is set and dest is the row just below source.
void CheckListMoveItem(CCheckDragListBox& list, int dest, int source, bool after);

// Nested suspension of a window's tool tips: the first suspension hides a tip that shows and keeps
// new ones from showing; only the resume that matches the first suspension lets them show again.
class CToolTipSuspension : public QObject {
    Q_OBJECT
public:
    explicit CToolTipSuspension(QWidget* tip);
    int Count() const { return count_; }
    void Suspend();
    void Resume();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int count_ = 0;
};

void SuspendToolTips(QWidget* tip);
void ResumeToolTips(QWidget* tip);
