/*
 * Turns the mouse and key events of a schematic page into placing actions. An event filter sits on
 * the view and on its viewport and acts while Placing() holds, so the document's mode is the
 * switch and no flag here repeats it. Moves go through Follow, which stores the snapped grid point
 * and shows the layer; PaintOutline draws from that point and from orientation_. A left click
 * hands the same two values to the document's edit through PlaceAt.
 */
#include "gui/place_mode.h"

#include "app/component_params.h"
#include "app/component_placing.h"
#include "app/option_items.h"
#include "app/view_modes.h"
#include "circuit/circuit_doc.h"
#include "gui/component_params_dialog.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "gui/shape_painter.h"
#include "gui/view_layer.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QWidget>

#include <cmath>

namespace {

// The colour of the part that follows the mouse (the selection's grey box colour).
constexpr uint32_t kOutlineColor = 0x808080;

// R turns, M mirrors and Esc ends the mode, without Ctrl or Alt.
bool IsPlacingKey(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    return key.key() == Qt::Key_R || key.key() == Qt::Key_M || key.key() == Qt::Key_Escape;
}

// Halves round away from zero, the same on both sides of the origin: 1.5 grid steps give 2 and
// -1.5 give -2. The cast keeps the fraction that an integer division would cut off.
int NearestGrid(int documentUnits)
{
    return static_cast<int>(std::lround(static_cast<double>(documentUnits) / kDocGridUnit));
}

} // namespace

CPlacingMode& CPlacingMode::Of(CCirView& view)
{
    // The mode is a direct child of the view, so the view's child list serves as the registry and
    // deletes the mode with the view.
    if (auto* mode = view.findChild<CPlacingMode*>(QString(), Qt::FindDirectChildrenOnly))
        return *mode;
    return *new CPlacingMode(view);
}

CPlacingMode::CPlacingMode(CCirView& view)
    : QObject(&view), view_(view), viewObject_(&view), layer_(new CViewLayer(*view.viewport(), "placingLayer", [this](QWidget& layer) { PaintOutline(layer); }))
{
    layer_->hide();
    // Two filters are needed: mouse events arrive at the viewport, key events at the view that has
    // the focus.
    view.viewport()->installEventFilter(this);
    view.installEventFilter(this);
}

bool CPlacingMode::Start()
{
    CCTDoc* document = view_.Document();
    if (!document || !PlacementPart())
        return false;
    // The mode is set before Follow, which asks Placing() and would otherwise hide the outline.
    SetDocMode(*document, kModeComponent, CModeContext{true, false, false});
    // Without tracking the viewport gets move events only while a button is held, and the part
    // would not follow a free mouse.
    view_.viewport()->setMouseTracking(true);
    view_.setFocus();
    // The pointer is asked for its place now, so that the outline appears at once and not with the
    // first move.
    const QPoint mouse = view_.viewport()->mapFromGlobal(QCursor::pos());
    over_ = view_.viewport()->rect().contains(mouse);
    Follow(mouse);
    return true;
}

void CPlacingMode::Stop()
{
    // Another mode chosen in the meantime is left alone. The orientation is kept too, so the next
    // Start goes on with it.
    if (CCTDoc* document = view_.Document(); document && document->mode == kModeComponent)
        SetDocMode(*document, kModeSelect, CModeContext{true, false, false});
    // The cross-hair still follows the mouse.
    view_.viewport()->setMouseTracking(view_.CrossHairOn());
    layer_->hide();
}

bool CPlacingMode::Placing() const
{
    const CCTDoc* document = view_.Document();
    return document && document->mode == kModeComponent && PlacementPart();
}

bool CPlacingMode::OutlineShown() const
{
    return layer_->isVisible();
}

void CPlacingMode::Rotate()
{
    orientation_ = RotatedPlacement(orientation_);
    layer_->update();
}

void CPlacingMode::Mirror()
{
    orientation_ = MirroredPlacement(orientation_);
    layer_->update();
}

void CPlacingMode::SetOrientation(int orientation)
{
    // Keeps the three low bits: 9 becomes 1 and -1 becomes 7, so the value stays within 0 to 7.
    orientation_ = orientation & 7;
    layer_->update();
}

int CPlacingMode::PlaceAt(QPoint grid)
{
    CCTDoc* document = view_.Document();
    if (!document || !Placing()) {
        MessagePrintf(document ? document->GetThread() : nullptr, 0,
                      "%%ENo part is being placed: choose one from the Component menu first.");
        return kStatusAlreadyReported;
    }
    int placed = 0;
    const int status =
        PlaceCurrentPart(*document, view_.Section(), view_.PageIndex(), grid.x(), grid.y(), orientation_, &placed);
    // The preference opens the parameters dialog on the part just placed.
    if (status == 0 && ParamsDialogAfterPlacing())
        if (CCirRecord* part = document->circuit.FindObject(placed)) {
            layer_->hide();
            ShowComponentParametersDlg(&view_, *document, *part, true);
        }
    return status;
}

void CPlacingMode::Follow(QPoint panePoint)
{
    const QPoint document = view_.PaneToDoc(panePoint);
    // The grid point is kept up to date even when nothing is shown, since a click places at grid_.
    grid_ = {NearestGrid(document.x()), NearestGrid(document.y())};
    const bool show = Placing() && over_;
    if (show) {
        layer_->setGeometry(view_.viewport()->rect());
        layer_->show();
        layer_->raise();
        layer_->update();
    } else {
        layer_->hide();
    }
}

void CPlacingMode::PaintOutline(QWidget& layer)
{
    const CCompDef* part = PlacementPart();
    if (!part || !Placing())
        return;
    QPainter painter(&layer);
    view_.MapToDocument(painter);
    CDrawContext dc(&painter);
    CShapePainter shapes(dc, kShapePaintNormal);
    shapes.componentColor = kOutlineColor;
    // The painter works in document units here, so the grid point is multiplied back by the grid
    // step.
    PaintComponentOfDefinition(shapes, part, orientation_, grid_.x() * kDocGridUnit, grid_.y() * kDocGridUnit, false);
}

bool CPlacingMode::eventFilter(QObject* watched, QEvent* event)
{
    // The first switch lets the other event types pass before the view is touched at all; the
    // second handles those listed here.
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Resize:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    // While the view is destroyed its children still send events; it is a view no more.
    if (!viewObject_->inherits("CCirView"))
        return QObject::eventFilter(watched, event);
    if (!Placing()) {
        // The mode can be changed elsewhere, without Stop; the outline then goes with the next
        // event seen here.
        if (layer_->isVisible())
            layer_->hide();
        return QObject::eventFilter(watched, event);
    }
    const bool onViewport = watched == view_.viewport();
    switch (event->type()) {
    case QEvent::MouseMove:
        if (onViewport) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            over_ = true;
            // One pixel of movement makes the press a drag, and it stays one even when the mouse
            // returns to where it was pressed.
            if (rightDown_ && mouse->position().toPoint() != rightPress_)
                rightMoved_ = true;
            Follow(mouse->position().toPoint());
            // A drag with a button held is the view's (a box with Shift or Ctrl).
            return mouse->buttons() == Qt::NoButton;
        }
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        if (onViewport) {
            over_ = event->type() == QEvent::Enter;
            if (!over_)
                layer_->hide();
        }
        break;
    case QEvent::Resize:
        if (onViewport)
            layer_->setGeometry(view_.viewport()->rect());
        break;
    case QEvent::MouseButtonPress:
    // The second of two quick clicks arrives as a double click; handled like a press, it places a
    // part as well.
    case QEvent::MouseButtonDblClick:
        if (onViewport) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Shift or Ctrl with a click selects instead of placing.
            if (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
                layer_->hide();
                return false;
            }
            if (mouse->button() == Qt::RightButton) {
                // The view takes the press: a drag from here pans the page.
                rightDown_ = true;
                rightMoved_ = false;
                rightPress_ = mouse->position().toPoint();
                return false;
            }
            if (mouse->button() == Qt::LeftButton) {
                // The click's own position sets grid_ first, so the part lands under the click
                // even if no move came before it.
                Follow(mouse->position().toPoint());
                PlaceAt(grid_);
                if (OptionFlagOn("CIR Select Mode"))
                    Stop();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (onViewport && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && rightDown_) {
            rightDown_ = false;
            // A right click turns the part a quarter (and opens no menu); after a pan the view
            // ends its drag.
            if (!rightMoved_) {
                Rotate();
                return true;
            }
        }
        break;
    case QEvent::ShortcutOverride:
        // The mode's keys are its own while it places, ahead of any shortcut of the frame.
        if (IsPlacingKey(*static_cast<QKeyEvent*>(event))) {
            // An accepted override makes Qt send the key as an ordinary KeyPress, handled below,
            // instead of firing a shortcut.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!IsPlacingKey(*key))
            break;
        if (key->key() == Qt::Key_R) {
            Rotate();
            return true;
        }
        if (key->key() == Qt::Key_M) {
            Mirror();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Stop();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

namespace {

CCirView* ShownDrawingPage(CCircuitFrame* frame)
{
    auto* schematic = dynamic_cast<CCirFrame*>(frame);
    // Null for a frame of another kind and for a schematic window whose current tab is not a
    // drawing page.
    return schematic ? qobject_cast<CCirView*>(schematic->Pages().currentWidget()) : nullptr;
}

} // namespace

bool CanPlaceIn(CCircuitFrame* frame)
{
    return ShownDrawingPage(frame) != nullptr;
}

bool StartPlacingIn(CCircuitFrame* frame)
{
    CCirView* view = ShownDrawingPage(frame);
    return view && CPlacingMode::Of(*view).Start();
}
