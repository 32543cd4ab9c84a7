// Component mode of a schematic page view: the current part (app/component_placing.h) follows the
// mouse with its shape, snapped to the grid; a right click or R turns it a quarter (a right drag
// pans the page, as in every mode), M mirrors it; a click places it through the document's "Add" edit (undone like every edit), and the mode
// stays for the next one until Esc goes back to Select. Shift or Ctrl with a click selects as in
// Select mode. The mode lives beside the view: it watches the view's events and draws the part
// over the page in a layer of its own, so the view's own painting and selection are untouched.
#pragma once
#include <QObject>
#include <QPoint>

class CCirView;
class CCircuitFrame;
class QWidget;

class CPlacingMode : public QObject {
    Q_OBJECT
public:
    // The placing mode of the view, made the first time it is asked for.
    static CPlacingMode& Of(CCirView& view);

    // Puts the view's document into Component mode with the current part; false (nothing changes)
    // without a current part or a document.
    bool Start();
    // Back to Select mode; the part no longer follows the mouse.
    void Stop();
    // The document is in Component mode and there is a part to place.
    bool Placing() const;
    // The orientation the next part is placed in (0 to 7) and the grid point under the mouse.
    int Orientation() const { return orientation_; }
    QPoint GridPoint() const { return grid_; }
    // Whether the part is drawn at the mouse (the mouse is over the page while placing).
    bool OutlineShown() const;
    void Rotate();
    void Mirror();
    // The orientation of the part being placed set at once (its three bits; a demonstration's
    // placing command sets it so).
    void SetOrientation(int orientation);
    // Places the part at the grid point; 0 or why nothing was placed.
    int PlaceAt(QPoint grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CPlacingMode(CCirView& view);
    void Follow(QPoint panePoint);
    void PaintOutline(QWidget& layer);

    CCirView& view_;
    QObject* viewObject_;   // the view as an object, asked whether it is still a view
    QWidget* layer_;   // over the viewport, transparent for the mouse
    int orientation_ = 0;
    QPoint grid_;
    bool over_ = false;   // the mouse is over the page
    // A right press on the page: a click (released where it was pressed, no move between) turns
    // the part; a drag is the view's, which pans the page.
    bool rightDown_ = false;
    bool rightMoved_ = false;
    QPoint rightPress_;
};

// Whether the frame is a schematic window showing a drawing page (the Component menu places parts
// there).
bool CanPlaceIn(CCircuitFrame* frame);
// Starts placing the current part in the page the frame shows, when it is a schematic window
// showing a drawing page; whether it did.
bool StartPlacingIn(CCircuitFrame* frame);
