/*
 * Turns left-button drags on a schematic view into wires by filtering the events of the view and
 * its viewport. A press runs Begin, moves run Track and Follow, and the release runs Finish, which
 * passes the end points to DrawWire; until then PaintWire shows the path in an overlay. Whether
 * the mode is on is read from the document's mode, while tracking_ tells only that a drag is under
 * way. The end points are kept in grid units and scaled to document units for painting.
 */
#include "gui/wire_mode.h"

#include "app/option_items.h"
#include "app/view_modes.h"
#include "circuit/circuit_doc.h"
#include "circuit/selection_edits.h"
#include "gui/page_view.h"
#include "gui/view_layer.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace wire_mode {

// The rubber wire's colour (the grey of the part that follows the mouse while placing).
const QColor kRubberColor(0x80, 0x80, 0x80);

} // namespace wire_mode

using namespace wire_mode;

CWiringMode& CWiringMode::Of(CCirView& view)
{
    // The constructor makes the view the parent, so this search finds the existing object, and the
    // view deletes it with its other children.
    if (auto* mode = view.findChild<CWiringMode*>(QString(), Qt::FindDirectChildrenOnly))
        return *mode;
    return *new CWiringMode(view);
}

CWiringMode::CWiringMode(CCirView& view)
    : QObject(&view), view_(view), viewObject_(&view),
      layer_(new CViewLayer(*view.viewport(), "wiringLayer", [this](QWidget& layer) { PaintWire(layer); }))
{
    layer_->hide();
    // Mouse events arrive at the viewport but keys at the view, so both are watched.
    view.viewport()->installEventFilter(this);
    view.installEventFilter(this);
}

bool CWiringMode::Start(bool diagonal)
{
    CCTDoc* document = view_.Document();
    if (!document)
        return false;
    SetDocMode(*document, diagonal ? kModeWireD : kModeWire, CModeContext{true, false, false});
    // The net under the mouse is highlighted while the mode lasts, with the button up too.
    view_.viewport()->setMouseTracking(true);
    // Without the focus, Esc would not reach the filter.
    view_.setFocus();
    return true;
}

void CWiringMode::Stop()
{
    if (tracking_) {
        tracking_ = false;
        view_.StopDragScrollTimer();
    }
    layer_->hide();
    view_.ClearNodeHighlight();
    // The mode is set back only if it is still a wire mode, so a stop that comes after another
    // mode has taken over does not replace that mode with Select.
    if (CCTDoc* document = view_.Document(); document && Wiring()) {
        view_.viewport()->setMouseTracking(false);
        SetDocMode(*document, kModeSelect, CModeContext{true, false, false});
    }
}

bool CWiringMode::Wiring() const
{
    const CCTDoc* document = view_.Document();
    return document && (document->mode == kModeWire || document->mode == kModeWireD);
}

QPoint CWiringMode::GridUnder(QPoint panePoint) const
{
    const QPoint document = view_.PaneToDoc(panePoint);
    const auto grid = [](int units) {
        // Rounds to the nearest grid point and stops at 0: 2.6 grid units give 3, and -1.2 gives
        // 0.
        return std::max(0, static_cast<int>(std::lround(static_cast<double>(units) / kDocGridUnit)));
    };
    return {grid(document.x()), grid(document.y())};
}

void CWiringMode::Begin(QPoint panePoint)
{
    tracking_ = true;
    // Read once at the press, so the kind of wire stays the same for the whole drag.
    diagonal_ = view_.Document() && view_.Document()->mode == kModeWireD;
    elbow_ = -1;
    start_ = end_ = GridUnder(panePoint);
    view_.StartDragScrollTimer();
    layer_->setGeometry(view_.viewport()->rect());
    layer_->show();
    layer_->raise();
    layer_->update();
}

void CWiringMode::Track(QPoint panePoint, bool constrain)
{
    // Scrolling comes first so that Follow maps the mouse through the page's new position.
    view_.AutoScrollForDrag(panePoint);
    Follow(panePoint, constrain);
}

void CWiringMode::Follow(QPoint panePoint, bool constrain)
{
    QPoint p = GridUnder(panePoint);
    // Shift: one straight segment along the axis the mouse is farther along (vertical on a tie).
    if (constrain) {
        // From (10,10), a mouse at (14,12) gives (14,10), and one at (12,12) gives (10,12).
        if (std::abs(start_.x() - p.x()) > std::abs(start_.y() - p.y()))
            p.setY(start_.y());
        else
            p.setX(start_.x());
    }
    // Decided by the first move that leaves the start point: 2 across and 1 down gives 1, an equal
    // move gives 0. Later moves leave it alone, so the bend does not flip during the drag; only
    // ToggleElbow changes it.
    if (elbow_ < 0) {
        const int dx = std::abs(start_.x() - p.x()), dy = std::abs(start_.y() - p.y());
        if (dx + dy > 0)
            elbow_ = dx > dy ? 1 : 0;
    }
    end_ = p;
    layer_->update();
}

void CWiringMode::ToggleElbow()
{
    // Before the first move there is no bend to swap, so the click has no effect.
    if (elbow_ >= 0)
        elbow_ = 1 - elbow_;
    layer_->update();
}

void CWiringMode::Finish(QPoint panePoint, bool constrain)
{
    // The release point counts even if no move event came before it.
    Follow(panePoint, constrain);
    // The drag ends before DrawWire runs, so events handled during the edit do not find it still
    // going on.
    tracking_ = false;
    view_.StopDragScrollTimer();
    layer_->hide();
    if (CCTDoc* document = view_.Document())
        DrawWire(*document, view_.Section(), view_.PageIndex(), start_.x(), start_.y(), end_.x(), end_.y(), Shape(),
                 OptionFlagOn("CIR Node Snap"));
    // With this option on, each wire ends the mode; otherwise the next press starts another wire.
    if (OptionFlagOn("CIR Select Mode"))
        Stop();
}

CWireShape CWiringMode::Shape() const
{
    if (diagonal_)
        return CWireShape::kStraight;
    return elbow_ == 1 ? CWireShape::kHorizontalFirst : CWireShape::kVerticalFirst;
}

void CWiringMode::PaintWire(QWidget& layer)
{
    if (!tracking_)
        return;
    QPainter painter(&layer);
    view_.MapToDocument(painter);
    // A pen of width 0 is one pixel wide at any zoom.
    painter.setPen(QPen(kRubberColor, 0));
    for (const CWireSegment& segment : WirePath(start_.x(), start_.y(), end_.x(), end_.y(), Shape()))
        if (!segment.Empty())
            painter.drawLine(segment.x1 * kDocGridUnit, segment.y1 * kDocGridUnit, segment.x2 * kDocGridUnit,
                             segment.y2 * kDocGridUnit);
}

// The inherits test must come before Wiring, which uses the view: once the view's own destructor
// has run, its object reports only a base class.
bool CWiringMode::eventFilter(QObject* watched, QEvent* event)
{
    // While the view is destroyed its children still send events; it is a view no more.
    if (!IsDragModeEvent(*event) || !viewObject_->inherits("CCirView") || !Wiring())
        return QObject::eventFilter(watched, event);
    const bool onViewport = watched == view_.viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends a quick second press as a double click; treating it as a press lets two wires be
    // drawn in rapid succession.
    case QEvent::MouseButtonDblClick: {
        if (!onViewport)
            break;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            ToggleElbow();
            return true;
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
        if (!onViewport)
            break;
        // This runs before the drag test, so the highlight follows the mouse with the button up or
        // down.
        if (OptionFlagOn("CIR Node Highlight Flag"))
            view_.UpdateNodeHighlight(view_.PaneToDoc(static_cast<QMouseEvent*>(event)->position().toPoint()));
        if (tracking_) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            Track(mouse->position().toPoint(), mouse->modifiers() & Qt::ShiftModifier);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (onViewport && tracking_) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Letting go of the right button after swapping the bend must not finish the wire.
            if (mouse->button() != Qt::LeftButton)
                return true;
            Finish(mouse->position().toPoint(), mouse->modifiers() & Qt::ShiftModifier);
            return true;
        }
        break;
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Accepting the override makes Qt deliver Esc as an ordinary key press, handled below,
            // instead of triggering a shortcut bound to it.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            Stop();
            return true;
        }
        break;
    // Keeps the overlay covering the whole viewport, then lets the view handle the resize as
    // usual.
    case QEvent::Resize:
        if (onViewport)
            layer_->setGeometry(view_.viewport()->rect());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
