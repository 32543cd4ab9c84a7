/*
 * Carries the branches of earlier runs across the rebuilding of a document's plots, and computes
 * an outline round the branches of one plot. BeginAccumulatedRun parks the branch tables in
 * savedPlots before the plots are made again; AllocRunStore must follow once they exist, and
 * either moves the tables back or drops them before sizing the store. The outline is read from the
 * store's points and can be added to the document as a polygon.
 */
#include "plots/accumulated_plots.h"

#include "plots/g2d_doc.h"
#include "results/curve_lookup.h"
#include "support/status_codes.h"

#include <algorithm>
#include <utility>

namespace {

// Asked both at the start of a run and when the store is sized, so switching the option off in
// between drops the saved branches.
bool Accumulates(const CG2DDoc& doc)
{
    return doc.accumulatePlots != 0 && doc.probeMode == 0;
}

// Records go back by position, plot i taking record i, so the order of the plots must not change
// between saving and restoring.
void RestoreSavedBranches(CG2DDoc& doc)
{
    std::vector<CPlot>& plots = doc.waveforms.plots;
    for (size_t i = 0; i < plots.size() && i < doc.savedPlots.size(); ++i) {
        CSavedPlotBranches& saved = doc.savedPlots[i];
        plots[i].branchFirst = std::move(saved.branchFirst);
        plots[i].branchLast = std::move(saved.branchLast);
        plots[i].extent = saved.extent;
        plots[i].lastPoint = saved.lastPoint;
    }
    doc.savedPlots.clear();
}

// Back to a run of its own: no earlier branches, nothing kept.
void StartAfresh(CG2DDoc& doc)
{
    doc.savedPlots.clear();
    doc.waveforms.branchCount = 0;
    doc.waveforms.accumulatedBase = 0;
    for (CPlot& plot : doc.waveforms.plots) {
        plot.branchFirst.clear();
        plot.branchLast.clear();
        plot.lastPoint = -1;
    }
    // Only lowers the count: this run becomes the first of a new accumulation, while a document
    // that does not accumulate keeps its 0.
    if (doc.accumulatedRuns > 1)
        doc.accumulatedRuns = 1;
}

} // namespace

void BeginAccumulatedRun(CG2DDoc& doc)
{
    doc.savedPlots.clear();
    if (!Accumulates(doc)) {
        doc.accumulatedRuns = 0;
        return;
    }
    ++doc.accumulatedRuns;
    // Nothing to keep yet. savedPlots stays empty, which makes AllocRunStore start afresh.
    if (doc.accumulatedRuns <= 1 || doc.waveforms.branchCount == 0)
        return;
    std::vector<CPlot>& plots = doc.waveforms.plots;
    doc.savedPlots.resize(plots.size());
    for (size_t i = 0; i < plots.size(); ++i) {
        CSavedPlotBranches& saved = doc.savedPlots[i];
        saved.branchFirst = std::move(plots[i].branchFirst);
        saved.branchLast = std::move(plots[i].branchLast);
        saved.extent = plots[i].extent;
        saved.lastPoint = plots[i].lastPoint;
        // The content of a moved-from vector is unspecified, so both are emptied explicitly.
        plots[i].branchFirst.clear();
        plots[i].branchLast.clear();
        plots[i].lastPoint = -1;
    }
}

int AllocRunStore(CG2DDoc& doc)
{
    CRunSizing& sizing = doc.runSizing;
    // Three saved records against four new plots do not fit, and the accumulation then starts
    // over.
    const bool fits = Accumulates(doc) && doc.accumulatedRuns > 1 && !doc.savedPlots.empty() &&
                      doc.savedPlots.size() == doc.waveforms.plots.size();
    if (fits)
        RestoreSavedBranches(doc);
    else
        StartAfresh(doc);
    sizing.probeState = doc.probeMode;
    sizing.accumulatePlots = fits;
    sizing.accumulatedRuns = doc.accumulatedRuns;
    int status = doc.AllocGraphArrays(0, 0);
    // fits required a count above 1, so a 1 here was set by AllocGraphArrays. The restored
    // branches are dropped and the store is sized a second time without them.
    if (status == kStatusOk && fits && sizing.accumulatedRuns == 1) {
        // The earlier runs had another number of branches: this run starts the accumulation again.
        StartAfresh(doc);
        sizing.accumulatePlots = false;
        status = doc.AllocGraphArrays(0, 0);
    }
    if (status != kStatusOk)
        return status;
    // Skipped while earlier branches are held, since their points are still in the store.
    if (!HoldsAccumulatedBranches(doc))
        doc.waveforms.store.InitPages();
    return kStatusOk;
}

bool HoldsAccumulatedBranches(const CG2DDoc& doc)
{
    return doc.waveforms.accumulatedBase > 0;
}

bool CanEnvelope(const CG2DDoc& doc, int plot)
{
    const std::vector<CPlot>& plots = doc.waveforms.plots;
    if (plot < 0 || static_cast<size_t>(plot) >= plots.size() || plots[static_cast<size_t>(plot)].digital)
        return false;
    const CPlot& shown = plots[static_cast<size_t>(plot)];
    // The first branch supplies the X values of the outline, so it must hold a point; equal first
    // and last indexes mean exactly one.
    return doc.waveforms.branchCount >= 2 && shown.branchFirst.size() >= 2 &&
           shown.branchLast[0] >= shown.branchFirst[0];
}

std::vector<CObjectPoint> EnvelopeOutline(CG2DDoc& doc, int plot)
{
    if (!CanEnvelope(doc, plot))
        return {};
    CPlottedData& data = doc.waveforms;
    const CPlot& shown = data.plots[static_cast<size_t>(plot)];
    const int first = shown.branchFirst[0];
    const int count = shown.branchLast[0] - first + 1;
    const auto n = static_cast<size_t>(count);
    // The lower edge fills indexes 0 to n-1 and the upper edge runs backwards behind it, with
    // point k paired with 2n-1-k. For n = 3, 0 pairs with 5 and 2 with 3, so the array reads as
    // one closed walk.
    std::vector<CObjectPoint> outline(2 * n);
    for (size_t k = 0; k < n; ++k) {
        const int point = first + static_cast<int>(k);
        const double x = *data.GetValue(nullptr, shown.column[kPlotX], point);
        const double y = *data.GetValue(nullptr, shown.column[kPlotY], point);
        outline[k].x = outline[2 * n - 1 - k].x = x;
        outline[k].y = outline[2 * n - 1 - k].y = y;
    }
    // The smaller count keeps j inside this plot's own branch tables.
    const int branches = std::min<int>(data.branchCount, static_cast<int>(shown.branchFirst.size()));
    for (int j = 1; j < branches; ++j) {
        if (shown.branchLast[static_cast<size_t>(j)] < shown.branchFirst[static_cast<size_t>(j)])
            continue;
        CYAtXQuery query;
        query.mode = kLookupInterpolate;
        query.xColumn = shown.column[kPlotX];
        query.yColumn = shown.column[kPlotY];
        query.flags = GetInterpolationFlags(shown, false);
        query.startIndex = shown.branchFirst[static_cast<size_t>(j)];
        query.lastIndex = shown.branchLast[static_cast<size_t>(j)];
        for (size_t k = 0; k < n; ++k) {
            query.x = outline[k].x;
            // Starts from the current lower value, so if the lookup leaves y alone, neither the
            // minimum nor the maximum changes.
            double y = outline[k].y;
            const int found = GetYAtXInBranch(data, shown, j, query, y, nullptr);
            // The next search starts one point before the segment this one found.
            query.startIndex = std::max(found - 1, shown.branchFirst[static_cast<size_t>(j)]);
            outline[k].y = std::min(outline[k].y, y);
            outline[2 * n - 1 - k].y = std::max(outline[2 * n - 1 - k].y, y);
        }
    }
    // Compaction: a point equal to the last kept one goes; a point that continues a flat run (its Y
    // that of the point before it and of the point kept before the last) moves the run's end.
    std::vector<CObjectPoint> kept{outline.front()};
    for (size_t i = 1; i < outline.size(); ++i) {
        const CObjectPoint& point = outline[i];
        const CObjectPoint& last = kept.back();
        if (point.x == last.x && point.y == last.y)
            continue;
        if (kept.size() >= 2) {
            const CObjectPoint& before = kept[kept.size() - 2];
            // X must keep moving one way. Where the outline turns back from the lower to the upper
            // edge this is false, so the turning point is kept.
            const bool between = (before.x < last.x && last.x < point.x) || (point.x < last.x && last.x < before.x);
            // Points at X 0, 1, 2 and 3 with the same Y shrink to those at 0 and 3: each new one
            // replaces the previous end.
            if (point.y == outline[i - 1].y && point.y == before.y && between) {
                kept.back() = point;
                continue;
            }
        }
        kept.push_back(point);
    }
    return kept;
}

bool AddEnvelope(CG2DDoc& doc, int plot)
{
    std::vector<CObjectPoint> outline = EnvelopeOutline(doc, plot);
    // An outline that could be made has at least one point, so empty means that CanEnvelope
    // refused; past this test the plot index is valid.
    if (outline.empty())
        return false;
    CPlotObject& polygon = doc.NewGraphicObject();
    polygon.kind = polygon.baseKind = kObjPolygon;
    polygon.flags |= kObjLocked;
    polygon.plotIndex = plot;
    polygon.pageIndex = doc.waveforms.plots[static_cast<size_t>(plot)].page;
    // Must be read before the move in the next line empties the outline.
    polygon.pointCount = static_cast<int32_t>(outline.size());
    polygon.points = std::move(outline);
    return true;
}
