/*
 * Builds a reduced picture of the source document's current plot group and turns a box drawn on it
 * into new axis limits of the source. SetSource picks the document, pane and page; BuildPlots then
 * fills waveforms.plots with rescaled copies, while data values are still read through the source.
 * GetViewBox projects the source's present limits onto those copies, and ZoomSource goes the other
 * way. Both depend on the copies of the last BuildPlots, which ZoomSource pairs by position with a
 * fresh SourcePlots list.
 */
#include "plots/thumbnail_doc.h"

#include "plots/plot.h"
#include "plots/plot_view_scales.h"

#include <algorithm>
#include <utility>

namespace thumb_doc {

constexpr int kThumbnailMargin = 10;   // source pixels around the union of the plots' data

bool LaidOut(const CPlot& plot, int pane)
{
    const WinRect& area = plot.plotArea[pane];
    return area.right > area.left && area.bottom > area.top;
}

} // namespace thumb_doc

CThumbDoc::CThumbDoc(int analysisKind)
{
    this->analysisKind = analysisKind;
}

CThumbDoc::~CThumbDoc()
{
    ReleasePlots();
}

void CThumbDoc::SetSource(CG2DDoc* source, int pane, int page)
{
    // Only the pointer is kept. Copies built earlier stay as they are until BuildPlots runs again.
    source_ = source;
    pane_ = pane;
    page_ = page;
}

const double* CThumbDoc::GetValue(CThread* run, int column, int pointIndex)
{
    // The qualified call reaches the base implementation, so without a source this does not call
    // itself again.
    return source_ ? source_->GetValue(run, column, pointIndex) : CG2DDoc::GetValue(run, column, pointIndex);
}

std::vector<int> CThumbDoc::SourcePlots() const
{
    std::vector<int> shown;
    std::vector<CPlot>* plots = source_ ? source_->PlotArray() : nullptr;
    if (!plots)
        return shown;
    const int current = source_->cursorState.currentPlot;
    if (current < 0 || static_cast<size_t>(current) >= plots->size())
        return shown;
    const CPlot& currentPlot = (*plots)[static_cast<size_t>(current)];
    // The current plot decides the group, so nothing is listed while it lies on another page than
    // the chosen one.
    if (currentPlot.page != page_)
        return shown;
    // Indexes come out in ascending order, which BuildPlots carries over to its copies and
    // ZoomSource relies on.
    for (size_t i = 0; i < plots->size(); ++i) {
        const CPlot& plot = (*plots)[i];
        if (!plot.hidden && plot.page == page_ && plot.plotGroup == currentPlot.plotGroup &&
            thumb_doc::LaidOut(plot, pane_))
            shown.push_back(static_cast<int>(i));
    }
    return shown;
}

void CThumbDoc::ReleasePlots()
{
    waveforms.plots.clear();
}

bool CThumbDoc::BuildPlots()
{
    ReleasePlots();
    const std::vector<int> shown = SourcePlots();
    // A non-empty list also proves that source_ and its plot array exist, so both are dereferenced
    // below without a further test.
    if (shown.empty())
        return false;
    const std::vector<CPlot>& sources = *source_->PlotArray();
    // The union of the plots' data in the source's pixels.
    bool any = false;
    WinRect box{0, 0, 0, 0};
    for (int index : shown) {
        const CPlot& plot = sources[static_cast<size_t>(index)];
        // A plot whose extent is inverted adds nothing to the box, but the second loop still
        // copies it if another plot supplied one.
        if (plot.extent.minimum[kPlotX] > plot.extent.maximum[kPlotX])
            continue;
        const int x1 = plot.GetDigitalOrPixel(pane_, kPlotX, plot.extent.minimum[kPlotX]);
        const int x2 = plot.GetDigitalOrPixel(pane_, kPlotX, plot.extent.maximum[kPlotX]);
        const int y1 = plot.GetDigitalOrPixel(pane_, kPlotY, plot.extent.minimum[kPlotY]);
        const int y2 = plot.GetDigitalOrPixel(pane_, kPlotY, plot.extent.maximum[kPlotY]);
        // Pixel y grows downwards and an axis may run backwards, so the two ends are sorted before
        // they form a rectangle.
        const WinRect own{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        // The first rectangle is taken as it is, because a union with the initial zeros would
        // stretch the box to the pixel origin. Spans of 100 to 300 and 250 to 500 give 100 to 500,
        // and 90 to 510 with the margin.
        box = any ? WinRect{std::min(box.left, own.left), std::min(box.top, own.top), std::max(box.right, own.right),
                            std::max(box.bottom, own.bottom)}
                  : own;
        any = true;
    }
    if (!any)
        return false;
    const int margin = thumb_doc::kThumbnailMargin;
    box = WinRect{box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
    for (int index : shown) {
        CPlot plot = sources[static_cast<size_t>(index)];
        // All copies go to page 0 and one common group, matching the single page assigned at the
        // end.
        plot.page = 0;
        plot.plotGroup = 1;
        plot.compactGroup = 1;
        plot.hidden = false;
        // The scales of the widened box in the source plot's own pixels.
        const CPlot& source = sources[static_cast<size_t>(index)];
        // The conversion goes through the untouched source plot, since the copy's own limits
        // change from line to line here. The bottom pixel gives the y minimum because pixel y
        // grows downwards.
        plot.minimum[kPlotX] = source.PixelToValue(kPlotX, pane_, box.left);
        plot.maximum[kPlotX] = source.PixelToValue(kPlotX, pane_, box.right);
        plot.minimum[kPlotY] = source.PixelToValue(kPlotY, pane_, box.bottom);
        plot.maximum[kPlotY] = source.PixelToValue(kPlotY, pane_, box.top);
        waveforms.plots.push_back(std::move(plot));
    }
    plotPages.assign(1, CPlotPage{});
    return true;
}

WinRect CThumbDoc::GetViewBox(int height) const
{
    // This box of no width and full height is returned when there is nothing to project. Its top
    // and bottom also remain when every copy is digital.
    WinRect box{0, 0, 0, height};
    const std::vector<CPlot>* plots = source_ ? source_->PlotArray() : nullptr;
    const int current = source_ ? source_->cursorState.currentPlot : -1;
    if (!plots || waveforms.plots.empty() || current < 0 || static_cast<size_t>(current) >= plots->size())
        return box;
    const CPlot& shown = (*plots)[static_cast<size_t>(current)];
    const CPlot& first = waveforms.plots.front();
    box.left = first.ValueToPixel(0, kPlotX, shown.minimum[kPlotX]);
    box.right = first.ValueToPixel(0, kPlotX, shown.maximum[kPlotX]);
    // Searching from the back lets the last copy that is not digital set the vertical edges.
    for (auto plot = waveforms.plots.rbegin(); plot != waveforms.plots.rend(); ++plot)
        if (!plot->digital) {
            box.top = plot->ValueToPixel(0, kPlotY, shown.maximum[kPlotY]);
            box.bottom = plot->ValueToPixel(0, kPlotY, shown.minimum[kPlotY]);
            break;
        }
    return box;
}

bool CThumbDoc::ZoomSource(WinPoint first, WinPoint second, bool move)
{
    const std::vector<int> shown = SourcePlots();
    // Positions can only be paired while both lists have the same length. If the source's shown
    // plots have changed in number since BuildPlots, nothing is zoomed.
    if (shown.empty() || shown.size() != waveforms.plots.size())
        return false;
    std::vector<CPlot>& sources = *source_->PlotArray();
    const CScaleEnables enables = source_->scaleEnables;
    // The undo step has to be saved before the first limit changes; it is cancelled at the end if
    // no limit moved.
    SaveScaleUndo(*source_, move ? "Panning" : "Scale");
    bool moved = false;
    // The new range of an axis, in the direction the axis had.
    auto apply = [this, &sources, &moved](int index, int axis, double low, double high) {
        const CPlot& plot = sources[static_cast<size_t>(index)];
        const bool rising = plot.maximum[axis] >= plot.minimum[axis];
        // Keeps a reversed axis reversed: on an axis from 10 to 0, a box from 2 to 6 is applied as
        // 6 to 2.
        if ((high >= low) != rising)
            std::swap(low, high);
        // Leaving early keeps moved false, so a box that changes nothing leads to no undo step and
        // no notification.
        if (low == plot.minimum[axis] && high == plot.maximum[axis])
            return;
        if (source_->SetAxisLimits(index, axis, low, high))
            moved = true;
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        const int index = shown[i];
        const CPlot& plot = sources[static_cast<size_t>(index)];
        const CPlot& thumb = waveforms.plots[i];
        const bool yMoves = enables.y && !plot.digital;
        if (move) {
            // The box keeps its size in the source's values.
            const double x = thumb.PixelToValue(kPlotX, 0, first.x);
            const double y = thumb.PixelToValue(kPlotY, 0, first.y);
            // The first point supplies the new minimum and the old span is added to it: limits 2
            // to 5 with x = 3 become 3 to 6. The second point is not used when moving.
            if (enables.x)
                apply(index, kPlotX, x, plot.maximum[kPlotX] + (x - plot.minimum[kPlotX]));
            if (yMoves)
                apply(index, kPlotY, y, plot.maximum[kPlotY] + (y - plot.minimum[kPlotY]));
        } else {
            // The x corners may come in either order, since apply swaps them to suit the axis.
            if (enables.x)
                apply(index, kPlotX, thumb.PixelToValue(kPlotX, 0, first.x), thumb.PixelToValue(kPlotX, 0, second.x));
            // The larger pixel y is the lower edge of the box, so it is passed as the low value.
            if (yMoves)
                apply(index, kPlotY, thumb.PixelToValue(kPlotY, 0, std::max(first.y, second.y)),
                      thumb.PixelToValue(kPlotY, 0, std::min(first.y, second.y)));
        }
        source_->RebuildAxisMappings(index);
    }
    if (!moved) {
        // Withdraws the step saved above, as no axis accepted a new range.
        source_->CancelUndoStep(false);
        return false;
    }
    // The source's views draw the new ranges at once.
    source_->Notify(CDocChange::Run(CDocChangeKind::kSettings));
    return true;
}
