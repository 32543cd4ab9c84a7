// Bus mode of a schematic page view (Options > Bus): a press with the left button puts a bus at the
// grid point under the mouse; while the button is held the bus follows the mouse on the grid (the
// right button or R turns it a quarter, M mirrors it); at the release the Bus dialog
// (gui/bus_dialog.h) names the bus and its lines, and OK adds it through the document's "Add Bus"
// edit (one undo step), its pins and its end joined to what they touch. A new bus looks like the
// one added last. Cancel adds nothing; so does a bus dropped on another bus, with its message. Shift
// or Ctrl with a press selects as in Select mode; Esc goes back to Select.
#pragma once
#include "circuit/selection_edits.h"

#include <QObject>
#include <QPoint>

class CCirView;
class QWidget;

class CBusMode : public QObject {
    Q_OBJECT
public:
    // The bus mode of the view, made the first time it is asked for.
    static CBusMode& Of(CCirView& view);

    // Puts the view's document into Bus mode; false without a document.
    bool Start();
    // Back to Select mode; a bus being dragged is dropped.
    void Stop();
    bool Active() const;
    // Whether a bus follows the mouse (the button is held).
    bool Dragging() const { return tracking_; }
    int Orientation() const { return setup_.orientation; }
    QPoint GridPoint() const { return grid_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CBusMode(CCirView& view);
    void Begin(QPoint panePoint);
    void Follow(QPoint panePoint);
    // The release: the dialog, then the edit.
    void Finish(QPoint panePoint);
    void Turn(bool mirror);
    void PaintBus(QWidget& layer);

    CCirView& view_;
    QObject* viewObject_;   // the view as an object, asked whether it is still a view
    QWidget* layer_;
    bool tracking_ = false;
    CBusSetup setup_;
    QPoint grid_;
};
