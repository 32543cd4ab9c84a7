// Wire mode of a schematic page view: a press with the left button starts a rubber wire at the grid
// point under the mouse; while the button is held the wire follows the mouse on the grid, as two
// segments meeting at a bend (the first segment runs along the axis the mouse first moved farther
// along; the right button swaps which segment comes first) or, with Shift, as one straight segment
// along the axis the mouse is farther along. In WireD mode the wire is one straight segment at any
// angle. Releasing the button adds the wires through the
// document's "Wire" edit (one undo step), each end moved first onto a pin or wire within one grid
// unit while the "CIR Node Snap" preference is on. A wire that would end where it starts adds nothing
// and says so. Shift or Ctrl with a press selects as in Select mode; Esc goes back to Select. The
// page scrolls when the mouse leaves it during the drag. While the "CIR Node Highlight Flag"
// preference is on, the net of the wire or bus under the mouse is shown in the Node Highlight colour
// (with the button up or held). Like the placing mode, the mode watches the view's events and draws
// the rubber wire in a layer of its own.
#pragma once
#include <QObject>
#include <QPoint>

enum class CWireShape;
class CCirView;
class QWidget;

class CWiringMode : public QObject {
    Q_OBJECT
public:
    // The wire mode of the view, made the first time it is asked for.
    static CWiringMode& Of(CCirView& view);

    // Puts the view's document into Wire mode, or with diagonal into WireD mode (one straight
    // segment at any angle, Shift keeping it horizontal or vertical); false without a document.
    bool Start(bool diagonal = false);
    // Back to Select mode; a wire being drawn is dropped.
    void Stop();
    // The document is in Wire or WireD mode.
    bool Wiring() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CWiringMode(CCirView& view);
    void Begin(QPoint panePoint);
    // A move of the mouse: the page scrolls when it is outside, then the end follows.
    void Track(QPoint panePoint, bool constrain);
    void Follow(QPoint panePoint, bool constrain);
    void Finish(QPoint panePoint, bool constrain);
    void ToggleElbow();
    void PaintWire(QWidget& layer);
    QPoint GridUnder(QPoint panePoint) const;
    CWireShape Shape() const;

    CCirView& view_;
    QObject* viewObject_;   // the view as an object, asked whether it is still a view
    QWidget* layer_;
    bool tracking_ = false;
    bool diagonal_ = false;   // WireD: one segment
    QPoint start_, end_;   // grid units
    int elbow_ = -1;       // -1 not decided yet, 0 the vertical segment first, 1 the horizontal one
};
