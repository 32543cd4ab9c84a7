/*
 * Draws a small copy of an analysis window's plots with a box over the range that window shows,
 * and turns mouse drags into zooms or pans of it. The window owns the thumbnail document and
 * subscribes a watcher to the source document; each notice refreshes the caption and schedules a
 * repaint. Painting rebuilds the plots and records the box, and the next mouse press is tested
 * against that record. Press, move and release share the drag state, and the source is asked to
 * change only on release.
 */
#include "gui/thumbnail_window.h"

#include "gui/draw_context.h"
#include "plots/plot.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cstdlib>

namespace thumb_window {

constexpr int kThumbnailWidth = 280;
constexpr int kThumbnailHeight = 160;

} // namespace thumb_window

// ---- View ----

CThumbView::CThumbView(CThumbDoc& document, QWidget* parent) : CG2DView(document, parent), thumb_(document)
{
    setObjectName("thumbnailView");
    setMinimumSize(60, 40);
}

// The corners are sorted because the box may come with its edges in either order: left 40 and
// right 10 give x from 10 to 40. A QRect built from two points includes both, so that width is 31,
// and a box whose edges coincide still is one pixel wide, not empty.
QRect CThumbView::ViewBox() const
{
    if (thumb_.PlotArray()->empty())
        return {};
    const WinRect box = thumb_.GetViewBox(height());
    return QRect(QPoint(std::min(box.left, box.right), std::min(box.top, box.bottom)),
                 QPoint(std::max(box.left, box.right), std::max(box.top, box.bottom)));
}

void CThumbView::paintEvent(QPaintEvent*)
{
    // The plots are taken from the source anew at every painting.
    thumb_.BuildPlots();
    QPainter painter(this);
    CDrawContext context(&painter);
    RedrawPlots(context, rect());
    box_ = ViewBox();
    if (box_.isEmpty())
        return;
    // The drag shifts only what is drawn; box_ keeps the source's position, so the release can
    // apply the whole offset once. Pressed at x 50 and now at 65, the box appears 15 pixels to the
    // right.
    DrawThumbnailBox(context, movingBox_ ? box_.translated(now_ - pressed_) : box_);
    if (drawingBox_)
        DrawThumbnailBox(context, QRect(pressed_, now_).normalized());
}

void CThumbView::DrawThumbnailBox(CDrawContext& context, const QRect& box) const
{
    const CPlotPenStyle& grid = thumb_.plotStyles.grid;
    QPen pen(ToQColor(context.MapColor(grid.color, true)));
    pen.setWidth(context.ScaleLineWidth(grid.width));
    const QPen previousPen = context.SelectPen(pen);
    // Without a brush the plots under the box stay visible.
    const QBrush previousBrush = context.SelectBrush(Qt::NoBrush);
    context.DrawSegment(box.left(), box.top(), box.right(), box.bottom(), true, false);
    context.SelectBrush(previousBrush);
    context.SelectPen(previousPen);
}

void CThumbView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || thumb_.PlotArray()->empty())
        return;
    // Both points start equal, so a click without movement has a zero offset and leaves the source
    // as it is.
    pressed_ = now_ = event->position().toPoint();
    // On the box the box moves; elsewhere a new box is drawn.
    movingBox_ = box_.adjusted(-2, -2, 2, 2).contains(pressed_);
    drawingBox_ = !movingBox_;
}

void CThumbView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!movingBox_ && !drawingBox_)
        return;
    now_ = event->position().toPoint();
    update();
}

void CThumbView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Releasing another button during a left drag leaves the drag running.
    if (event->button() != Qt::LeftButton || (!movingBox_ && !drawingBox_))
        return;
    now_ = event->position().toPoint();
    const QPoint offset = now_ - pressed_;
    if (movingBox_ && offset != QPoint()) {
        const QRect moved = box_.translated(offset);
        // A pan passes the moved box as bottom left and top right corners; a newly drawn box
        // passes the press and release points as they are.
        thumb_.ZoomSource(WinPoint{moved.left(), moved.bottom()}, WinPoint{moved.right(), moved.top()}, true);
    } else if (drawingBox_ && std::abs(offset.x()) > 2 && std::abs(offset.y()) > 2) {
        // Both sides must exceed two pixels, so a shaky click or a drag of 40 by 2 does not zoom.
        thumb_.ZoomSource(WinPoint{pressed_.x(), pressed_.y()}, WinPoint{now_.x(), now_.y()}, false);
    }
    movingBox_ = drawingBox_ = false;
    update();
}

// The thumbnail has no scale keys or wheel of its own.
void CThumbView::wheelEvent(QWheelEvent* event)
{
    // Calling QWidget directly bypasses the handler of CG2DView; the event is ignored here and
    // goes on to the parent widget.
    QWidget::wheelEvent(event);
}

void CThumbView::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

// ---- Window ----

CThumbnailWindow::CThumbnailWindow(CG2DView& source, QRect& place, QWidget* parent)
    : QDialog(parent, Qt::Tool), source_(source), place_(place),
      document_(std::make_unique<CThumbDoc>(source.Document().analysisKind))
{
    setObjectName("thumbnailWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    document_->SetSource(&source.Document(), source.PaneIndex(), source.Page());
    document_->plotStyles = source.Document().plotStyles;
    view_ = new CThumbView(*document_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    source.Document().Subscribe(watch_);
    UpdateCaption();
    if (!place_.isEmpty())
        setGeometry(place_);
    else
        resize(thumb_window::kThumbnailWidth, thumb_window::kThumbnailHeight);
}

void CThumbnailWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // First opened, the window goes to the top right corner of the work area (its frame is known
    // once it shows); later ones take the last one's place.
    if (placed_ || !place_.isEmpty())
        return;
    placed_ = true;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // QRect::right() is the last pixel inside, hence the 1: an area from 0 with width 1920 has
    // right 1919, and a frame 290 wide is placed at 1630.
    move(area.right() + 1 - frameGeometry().width(), area.top());
}

// The order matters: no notice may reach a deleted view, and document_ is destroyed before the
// QDialog base deletes child widgets, so the view must be deleted by hand. The source's document
// must still exist here.
CThumbnailWindow::~CThumbnailWindow()
{
    source_.Document().Unsubscribe(watch_);
    // The view stops observing its document before the document goes.
    delete view_;
    view_ = nullptr;
}

void CThumbnailWindow::closeEvent(QCloseEvent* event)
{
    // geometry() leaves out the frame, as setGeometry() does, so reopening does not shift the
    // window.
    place_ = geometry();
    document_->ReleasePlots();
    QDialog::closeEvent(event);
}

void CThumbnailWindow::UpdateCaption()
{
    const std::vector<CPlot>* plots = source_.Document().PlotArray();
    const int current = source_.Document().cursorState.currentPlot;
    // With three plots the valid indexes are 0 to 2; anything else, or no plot array, gives the
    // general caption.
    const bool valid = plots && current >= 0 && static_cast<size_t>(current) < plots->size();
    setWindowTitle(valid ? QString::fromStdString((*plots)[static_cast<size_t>(current)].yExpression)
                         : QString("Thumbnail Plot"));
}

void CThumbnailWindow::CSourceWatch::OnDocChange(CDoc&, const CDocChange&)
{
    if (!window_.view_)
        return;
    window_.UpdateCaption();
    window_.view_->update();
}
