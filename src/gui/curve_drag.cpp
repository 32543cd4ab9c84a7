// A curve of a 2D analysis window dragged by its label onto the measurements bar: dropped on the
// bar's Performance tab, the curve becomes a column of the table at the place of the drop.
#include "gui/analysis_view.h"

#include "gui/dialog_controls.h"
#include "gui/main_frame_window.h"
#include "gui/measurements_bar.h"
#include "plots/g2d_doc.h"

#include <QHeaderView>
#include <QLabel>

namespace curve_drag {

// The bar that takes a curve of the view: the main frame's, showing the view's document on its
// Performance tab.
CMeasurementsBar* TakingBar(const CG2DView& view)
{
    auto* frame = qobject_cast<CMainFrameWindow*>(view.window());
    CMeasurementsBar* bar = frame ? frame->MeasurementsBar() : nullptr;
    return bar && &bar->Document() == &view.Document() && bar->TakesCurves() ? bar : nullptr;
}

// Whether the screen point lies on the bar.
bool OnBar(const CMeasurementsBar& bar, QPoint global)
{
    return bar.rect().contains(bar.mapFromGlobal(global));
}

} // namespace curve_drag

void CG2DView::BeginCurveDrag(int plot, QPoint global)
{
    const std::vector<CPlot>& plots = doc_.waveforms.plots;
    if (plot < 0 || static_cast<size_t>(plot) >= plots.size() || !curve_drag::TakingBar(*this))
        return;
    draggedCurve_ = plot;
    cursorBeforeDrag_ = cursor().shape();
    // The press holds the mouse for the view until the button is let go.
    SuspendToolTips(this);
    // The curve's name follows the pointer.
    delete dragImage_;
    auto* image = new QLabel(QString::fromStdString(plots[static_cast<size_t>(plot)].yExpression), this, Qt::ToolTip);
    image->setObjectName("curveDragImage");
    image->setFont(font());
    image->setMargin(2);
    image->adjustSize();
    dragImage_ = image;
    MoveCurveDrag(global);
    image->show();
}

void CG2DView::MoveCurveDrag(QPoint global)
{
    if (draggedCurve_ < 0)
        return;
    // The arrow over the bar's table, "no" elsewhere.
    CMeasurementsBar* bar = curve_drag::TakingBar(*this);
    setCursor(bar && bar->Grid(0)->rect().contains(bar->Grid(0)->mapFromGlobal(global)) ? Qt::ArrowCursor
                                                                                           : Qt::ForbiddenCursor);
    if (dragImage_)
        dragImage_->move(global);
}

void CG2DView::EndCurveDrag(QPoint global)
{
    const int plot = draggedCurve_;
    draggedCurve_ = -1;
    delete dragImage_;
    setCursor(cursorBeforeDrag_);
    ResumeToolTips(this);
    CMeasurementsBar* bar = curve_drag::TakingBar(*this);
    if (plot < 0 || !bar || !curve_drag::OnBar(*bar, global))
        return;
    // The column under the point goes one place right; left of the first waveform the curve comes
    // first, right of the last it comes last.
    CWPGrid& grid = *bar->Grid(0);
    const int x = grid.viewport()->mapFromGlobal(global).x();
    const int column = grid.horizontalHeader()->logicalIndexAt(x);
    int position = column - 1;
    if (position < 0)
        position = column < 0 && x >= 0 ? grid.columnCount() : 0;
    bar->InsertCurveColumn(position, plot);
}
