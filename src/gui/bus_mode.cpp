/*
 * Turns the mouse and key events of a page view into a bus placed on the page. The event filter
 * acts only while the document is in Bus mode: a left press calls Begin, moves call Follow, and
 * the release calls Finish, which runs the Bus dialog and then DrawBus. tracking_ tells whether a
 * drag is on, and setup_ and grid_ hold the look and place that PaintBus draws on a layer over the
 * viewport.
 */
#include "gui/bus_mode.h"

#include "app/component_placing.h"
#include "app/option_items.h"
#include "app/view_modes.h"
#include "circuit/circuit_doc.h"
#include "gui/bus_dialog.h"
#include "gui/page_view.h"
#include "gui/view_layer.h"
#include "support/message_dialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace bus_mode {

// The bus that follows the mouse is drawn in the grey of the part being placed.
const QColor kDragColor(0x80, 0x80, 0x80);

// R turns, M mirrors and Esc ends the mode, without Ctrl or Alt.
bool IsBusKey(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    return key.key() == Qt::Key_R || key.key() == Qt::Key_M || key.key() == Qt::Key_Escape;
}

} // namespace bus_mode

using namespace bus_mode;

// The view is the mode's QObject parent, so the search finds the one made earlier, and the mode is
// deleted with its view.
CBusMode& CBusMode::Of(CCirView& view)
{
    if (auto* mode = view.findChild<CBusMode*>(QString(), Qt::FindDirectChildrenOnly))
        return *mode;
    return *new CBusMode(view);
}

CBusMode::CBusMode(CCirView& view)
    : QObject(&view), view_(view), viewObject_(&view),
      layer_(new CViewLayer(*view.viewport(), "busLayer", [this](QWidget& layer) { PaintBus(layer); }))
{
    layer_->hide();
    // Mouse and resize events are taken from the viewport, keys from the view, which Start and
    // Begin give the focus.
    view.viewport()->installEventFilter(this);
    view.installEventFilter(this);
}

bool CBusMode::Start()
{
    CCTDoc* document = view_.Document();
    if (!document)
        return false;
    SetDocMode(*document, kModeBus, CModeContext{true, false, false});
    view_.setFocus();
    return true;
}

void CBusMode::Stop()
{
    // With tracking_ cleared, a button release that follows opens no dialog.
    if (tracking_) {
        tracking_ = false;
        view_.StopDragScrollTimer();
    }
    layer_->hide();
    // The mode is set back only if it is still Bus, so a mode chosen in the meantime stays.
    if (CCTDoc* document = view_.Document(); document && Active())
        SetDocMode(*document, kModeSelect, CModeContext{true, false, false});
}

bool CBusMode::Active() const
{
    const CCTDoc* document = view_.Document();
    return document && document->mode == kModeBus;
}

void CBusMode::Begin(QPoint panePoint)
{
    CCTDoc* document = view_.Document();
    if (!document)
        return;
    // The new bus takes the look of the one added last, in the turn it had.
    setup_ = NewBusSetupOf(*document, view_.Section());
    tracking_ = true;
    view_.StartDragScrollTimer();
    // Resize events reach the layer only in Bus mode, so it is fitted to the viewport at each
    // press.
    layer_->setGeometry(view_.viewport()->rect());
    layer_->show();
    layer_->raise();
    Follow(panePoint);
}

void CBusMode::Follow(QPoint panePoint)
{
    const QPoint document = view_.PaneToDoc(panePoint);
    const auto grid = [](int units) {
        // Rounds to the nearest grid point on both sides of zero: 2.6 grid units give 3 and -2.6
        // give -3, where integer division would give 2 and -2.
        return static_cast<int>(std::lround(static_cast<double>(units) / kDocGridUnit));
    };
    grid_ = {grid(document.x()), grid(document.y())};
    layer_->update();
}

void CBusMode::Turn(bool mirror)
{
    setup_.orientation = mirror ? MirroredPlacement(setup_.orientation) : RotatedPlacement(setup_.orientation);
    layer_->update();
}

void CBusMode::Finish(QPoint panePoint)
{
    // The release point counts, even if no move event came before it.
    Follow(panePoint);
    // Tracking ends before the dialog opens: its event loop may still deliver mouse moves, and
    // these would shift grid_, which DrawBus reads afterwards.
    tracking_ = false;
    view_.StopDragScrollTimer();
    CCTDoc* document = view_.Document();
    if (!document) {
        layer_->hide();
        return;
    }
    // The bus stays shown where it was dropped while the dialog names it.
    CBusDlg dialog(setup_, document->GetThread(), &view_);
    const bool confirmed = dialog.DoModal() == kIdOk;
    layer_->hide();
    if (!confirmed || !view_.Document())
        return;
    int32_t added = 0;
    // DrawBus returns 0 on success, and added then names the new bus, which becomes the whole
    // selection.
    if (DrawBus(*document, view_.Section(), view_.PageIndex(), grid_.x(), grid_.y(), dialog.Setup(), &added) == 0)
        if (CCirRecord* bus = document->circuit.FindObject(added))
            view_.SetSelection(CPageItems{{bus}, {}});
    // Reached after a confirmed dialog only: with the option on the mode ends here, otherwise the
    // next press places another bus. Cancel leaves the mode on.
    if (OptionFlagOn("CIR Select Mode"))
        Stop();
}

void CBusMode::PaintBus(QWidget& layer)
{
    if (!layer_->isVisible())
        return;
    QPainter painter(&layer);
    view_.MapToDocument(painter);
    // Width 0 is Qt's cosmetic pen: one pixel wide at any zoom.
    painter.setPen(QPen(kDragColor, 0));
    for (const QLine& line : BusDrawingLines(setup_.layout, BusSetupPinCount(setup_), grid_ * kDocGridUnit,
                                             setup_.orientation))
        painter.drawLine(line);
}

// Returning true keeps the event from the view. The inherits test must come before Active(), which
// uses view_: once the CCirView part is destroyed, the object reports a base class only.
bool CBusMode::eventFilter(QObject* watched, QEvent* event)
{
    // While the view is destroyed its children still send events; it is a view no more.
    if (!IsDragModeEvent(*event) || !viewObject_->inherits("CCirView") || !Active())
        return QObject::eventFilter(watched, event);
    const bool onViewport = watched == view_.viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!onViewport)
            break;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // Outside a drag the right press goes on to the view.
            if (tracking_)
                Turn(false);
            return tracking_;
        }
        if (mouse->button() != Qt::LeftButton)
            break;
        // Shift or Ctrl with a press selects, as in Select mode.
        if (!tracking_ && (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            return false;
        view_.setFocus();
        Begin(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseMove:
        if (onViewport && tracking_) {
            const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Scrolling moves the document under the mouse, so it comes before Follow converts the
            // point.
            view_.AutoScrollForDrag(point);
            Follow(point);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (onViewport && tracking_) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                Finish(mouse->position().toPoint());
            // Releases of other buttons are swallowed too, so the view sees no release for a right
            // press that turned the bus.
            return true;
        }
        break;
    case QEvent::ShortcutOverride:
        if (IsBusKey(*static_cast<QKeyEvent*>(event))) {
            // Accepting the override makes Qt send the key as a plain key press instead of firing
            // a shortcut bound to it.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!IsBusKey(*key))
            break;
        if (key->key() == Qt::Key_Escape)
            Stop();
        else
            Turn(key->key() == Qt::Key_M);
        return true;
    }
    case QEvent::Resize:
        if (onViewport)
            layer_->setGeometry(view_.viewport()->rect());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
