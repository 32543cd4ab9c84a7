// Accumulated plots: with "Accumulate Plots" on, every run adds its branches to the plots behind
// those of the runs before it, until the accumulation is cleared (the count returns to 0 when the
// option is off, after Clear Accumulated Plots and whenever the limits, stepping or rows change).
#pragma once
#include "plots/plot.h"
#include "plots/plot_object.h"

#include <cstdint>
#include <vector>

class CG2DDoc;

// A plot's branches kept while the plots of the next run are made.
struct CSavedPlotBranches {
    std::vector<int32_t> branchFirst;
    std::vector<int32_t> branchLast;
    CPlotExtent extent;
    int32_t lastPoint = -1;
};

// The start of a run: counts it when "Accumulate Plots" is on (not in a probe document), else the
// count returns to 0; when runs are accumulated, every plot's branch tables, extent and last point
// move into the saved records before the run makes its plots again.
void BeginAccumulatedRun(CG2DDoc& doc);
// Sizes the waveform store of a run from scratch for its plots. When runs are accumulated and the
// saved records fit the new plots, each plot first takes its saved branches back: the run's
// branches follow them and the store keeps their points. 0 or the store's status (reported).
int AllocRunStore(CG2DDoc& doc);
// Whether the document shows branches of earlier runs behind those of the run in progress.
bool HoldsAccumulatedBranches(const CG2DDoc& doc);

// Envelope: whether the plot can have one (an analog plot with at least two branches).
bool CanEnvelope(const CG2DDoc& doc, int plot);
// The outline round every branch of the plot: along the lowest Y of the branches at the X of each
// point of the first branch (the others interpolated there), from the first X to the last, and back
// along the highest Y; flat runs are compacted to their end points and repeated points dropped.
std::vector<CObjectPoint> EnvelopeOutline(CG2DDoc& doc, int plot);
// Adds the outline as a locked polygon of the plot to the document's objects; false when the plot
// can have none.
bool AddEnvelope(CG2DDoc& doc, int plot);
