/*
 * Keeps the points a run computes and records which range of points belongs to which branch.
 * AllocGraphArrays must size the columns and branch arrays first; then BeginBranch opens a branch,
 * AddPoint appends to it, and EndBranch closes it and raises branchCount. SelectStore sends values
 * either to the document's shared store or to the run's own arrays, and the point counter follows
 * that choice: lastPoint for the shared store, the branch's branchLast for a run's own. Ranges are
 * inclusive, so an empty one has its last point one below its first.
 */
#include "results/branch_records.h"

#include "support/current_run.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <climits>
#include <new>

namespace {

void ReportOutOfMemory()
{
    WaitDialog(GetCurrentRunThread(), 0, "E", kStatusOutOfMemory);
}

// A null run never has a store of its own, so calls without a run work on the shared store.
bool KeepsOwnStore(const CThread* run)
{
    return run && run->keepsOwnValues && !run->storedValuesFlag;
}

} // namespace

CPlottedData::CPlottedData(std::string storeName)
{
    store.pageFileName = std::move(storeName);
}

int CPlottedData::CurrentBranch(const CThread* run) const
{
    // Without a run the points belong to the branch being filled: the next one to close.
    return run ? run->branchIndex : branchCount;
}

// Returns a reference to one of two objects, and callers compare its address with that of store to
// learn which counter applies.
CGraphArrays& CPlottedData::SelectStore(CThread* run)
{
    if (KeepsOwnStore(run))
        return *run;
    return store;
}

const double* CPlottedData::GetValue(CThread* run, int column, int pointIndex)
{
    return SelectStore(run).ReadValue(column, pointIndex);
}

// A null value leaves the stored one as it was.
void CPlottedData::SetValue(CThread* run, int column, int pointIndex, const double* value)
{
    if (value)
        SelectStore(run).WriteValue(column, pointIndex, *value);
}

// Reads from the shared store, as it passes no run. For an unknown plot or branch the offset
// counts from point 0.
const double* CPlottedData::GetBranchValue(int column, int plot, int offset, int branch)
{
    int first = 0;
    if (plot >= 0 && plot < static_cast<int>(plots.size()) && branch >= 0 &&
        branch < static_cast<int>(plots[static_cast<size_t>(plot)].branchFirst.size()))
        first = plots[static_cast<size_t>(plot)].branchFirst[static_cast<size_t>(branch)];
    return GetValue(nullptr, column, first + offset);
}

// Opens the branch numbered branchCount with an empty range in each plot. The number is not raised
// here but in EndBranch, so both calls work on the same branch.
void CPlottedData::BeginBranch(CThread* run)
{
    const int b = branchCount;
    if (run)
        run->branchIndex = b;
    for (CPlot& plot : plots) {
        if (b < 0 || b >= static_cast<int>(plot.branchFirst.size()))
            continue;
        if (KeepsOwnStore(run)) {
            plot.branchFirst[static_cast<size_t>(b)] = 0;
            plot.branchLast[static_cast<size_t>(b)] = -1;
        } else {
            // Points of successive branches follow one another in the shared store: with lastPoint
            // 99 the new branch gets first 100 and last 99, and its first point moves last to 100.
            // A run's own store starts again at 0 for each branch.
            plot.branchFirst[static_cast<size_t>(b)] = plot.lastPoint + 1;
            plot.branchLast[static_cast<size_t>(b)] = plot.lastPoint;
        }
    }
}

// Reserves the next point number without writing a value. It refuses an unknown plot, a store that
// has failed, and a run with its own store whose branch has no entry, since the counter would be
// that entry.
bool CPlottedData::NextPoint(CThread* run, int plotIndex)
{
    if (plotIndex < 0 || plotIndex >= static_cast<int>(plots.size()))
        return false;
    CGraphArrays& target = SelectStore(run);
    CPlot& plot = plots[static_cast<size_t>(plotIndex)];
    const int b = CurrentBranch(run);
    const bool hasBranch = b >= 0 && b < static_cast<int>(plot.branchLast.size());
    if (target.writerPage == kStoreFailedPage || target.pagingFailed)
        return false;
    const bool ownStore = &target != &store;
    if (ownStore && !hasBranch)
        return false;
    const int32_t counter = ownStore ? plot.branchLast[static_cast<size_t>(b)] : plot.lastPoint;
    if (counter == INT32_MAX) {
        // Marking the store as failed makes later calls refuse as well, before they reach the
        // counter.
        target.writerPage = kStoreFailedPage;   // the point counter would overflow
        return false;
    }
    MovePointCounter(run, plot, 1);
    return true;
}

// Moves the counter by 1 for a new point or by -1 to take one back. With a run's own store the
// branch must have an entry, which NextPoint has checked.
void CPlottedData::MovePointCounter(CThread* run, CPlot& plot, int by)
{
    const bool ownStore = &SelectStore(run) != &store;
    const int b = CurrentBranch(run);
    const bool hasBranch = b >= 0 && b < static_cast<int>(plot.branchLast.size());
    int32_t& counter = ownStore ? plot.branchLast[static_cast<size_t>(b)] : plot.lastPoint;
    counter += by;
    // In the shared store the branch's last point follows the plot's counter. The exception is a
    // performance document adding to a branch other than the newest: there the total grows but the
    // range does not, and OpenBranchSlot then makes room inside that branch.
    if (!ownStore && hasBranch &&
        !(documentKind == kDocKindPerformance && b != branchCount - 1))
        plot.branchLast[static_cast<size_t>(b)] = counter;
}

// Reserves a point, writes its values and widens the plot's extent. A failure is shown to the user
// at most once here, and the caller gets kStatusAlreadyReported so that it need not show it again.
int CPlottedData::AddPoint(CThread* run, int plotIndex, const double* values, int count)
{
    CGraphArrays& target = SelectStore(run);
    int status = kStatusOk;
    if (!NextPoint(run, plotIndex)) {
        // A page-file failure was shown when it happened; any other refusal is shown here.
        if (!target.failureStatus)
            ReportOutOfMemory();
        status = kStatusAlreadyReported;
    } else {
        CPlot& plot = plots[static_cast<size_t>(plotIndex)];
        const bool ownStore = &target != &store;
        // NextPoint has already advanced the counter, so it now holds the number of the new point.
        // A run with its own store is not null, which makes run->branchIndex valid here.
        const int point = ownStore ? plot.branchLast[static_cast<size_t>(run->branchIndex)] : plot.lastPoint;
        const int used = std::min(count, kPlotExpressionSlots);
        for (int expression = 0; expression < used; ++expression)
            target.WriteValue(plot.column[expression], point, values[expression]);
        if (target.writerPage == kStoreFailedPage || target.pagingFailed) {
            // A value of this point found no room (no memory for its block or page, or a page file
            // that failed): the point is not counted, so that no reader takes it for a stored one.
            MovePointCounter(run, plot, -1);
            if (!target.failureStatus)
                ReportOutOfMemory();
            status = kStatusAlreadyReported;
        } else if (used > kPlotY) {
            const int b = CurrentBranch(run);
            const bool known = b >= 0 && static_cast<size_t>(b) < plot.branchFirst.size();
            const int first = known ? plot.branchFirst[static_cast<size_t>(b)] : 0;
            // The second argument is the point's number within its branch: point 103 of a branch
            // starting at 100 is number 3. The extent needs both X and Y, so a call with fewer
            // values skips it.
            plot.UpdateExtent(point, point - first, values[kPlotX], values[kPlotY]);
        }
        if (target.failureStatus)
            status = kStatusAlreadyReported;
    }
    if (status != kStatusOk && run) {
        // The run ends with an error: values it goes on computing could not be kept.
        if (run->errorStatus == kStatusOk)
            run->errorStatus = status;
        run->stopRequest = 1;
    }
    return status;
}

// Makes room for one point at the end of the run's branch when later branches lie behind it. The
// plot's lastPoint must already count the new point, as it does after NextPoint.
void CPlottedData::OpenBranchSlot(CThread* run, int plotIndex)
{
    if (!run || plotIndex < 0 || plotIndex >= static_cast<int>(plots.size()))
        return;
    CPlot& plot = plots[static_cast<size_t>(plotIndex)];
    const int b = run->branchIndex;
    if (b < 0 || b >= static_cast<int>(plot.branchLast.size()))
        return;
    // Copies from the top down so that no value is overwritten before it has moved. With branches
    // 0..2 and 3..4 and lastPoint raised to 5, a slot for branch 0 moves point 4 to 5 and 3 to 4.
    // Point 3 is then free, and the ranges become 0..3 and 4..5.
    for (int n = plot.lastPoint; plot.branchLast[static_cast<size_t>(b)] + 1 < n; --n) {
        for (int expression : {kPlotX, kPlotY}) {
            const double moved = *GetValue(run, plot.column[expression], n - 1);
            SetValue(run, plot.column[expression], n, &moved);
        }
    }
    ++plot.branchLast[static_cast<size_t>(b)];
    // The later branches keep their lengths and shift by one, in step with the values moved above.
    for (size_t later = static_cast<size_t>(b) + 1; later < plot.branchLast.size() &&
                                                    static_cast<int>(later) < branchCount; ++later) {
        ++plot.branchFirst[later];
        ++plot.branchLast[later];
    }
}

void CPlottedData::DropLastPoints(CThread* run, int count)
{
    if (count <= 0)
        return;
    const bool ownStore = KeepsOwnStore(run);
    const int b = CurrentBranch(run);
    for (CPlot& plot : plots) {
        const bool hasBranch = b >= 0 && b < static_cast<int>(plot.branchLast.size());
        if (ownStore && !hasBranch)
            continue;
        const int first = hasBranch ? plot.branchFirst[static_cast<size_t>(b)] : 0;
        int32_t& last = ownStore ? plot.branchLast[static_cast<size_t>(b)] : plot.lastPoint;
        // Never goes back past the start of the branch: with first 10 and last 14, dropping 8
        // gives 9, an empty range, and leaves the points of earlier branches alone.
        last = std::max(last - count, first - 1);
        if (!ownStore && hasBranch)
            plot.branchLast[static_cast<size_t>(b)] = last;
    }
}

int CPlottedData::GetBranchPointCount(CThread* run, int plotIndex)
{
    if (plotIndex < 0 || plotIndex >= static_cast<int>(plots.size()))
        return 0;
    const CPlot& plot = plots[static_cast<size_t>(plotIndex)];
    const int b = CurrentBranch(run);
    if (b < 0 || b >= static_cast<int>(plot.branchFirst.size()))
        return 0;
    if (KeepsOwnStore(run))
        return plot.branchLast[static_cast<size_t>(b)] - plot.branchFirst[static_cast<size_t>(b)];
    return plot.lastPoint - plot.branchFirst[static_cast<size_t>(b)];
}

// Closes the current branch: fixes its range in each plot, fills its record and raises
// branchCount. The arrays must have been sized by AllocGraphArrays, otherwise the call returns
// without recording anything.
void CPlottedData::EndBranch(CThread* run, const CBranchContext& context)
{
    const int b = branchCount;
    // A branch beyond what the run was sized for has nowhere to go.
    if (b < 0 || b >= static_cast<int>(branchRecords.size()))
        return;
    const size_t at = static_cast<size_t>(b);
    const int slot = run ? run->slotIndex : 0;
    for (CPlot& plot : plots) {
        if (at >= plot.branchFirst.size())
            continue;
        if (KeepsOwnStore(run)) {
            plot.branchFirst[at] = 0;
            plot.branchLast[at] = -1;
        } else {
            // The start is derived again from the end of the branch before, so the closed ranges
            // join without a gap: after a branch ending at 99 this one starts at 100.
            plot.branchFirst[at] = b == 0 ? 0 : plot.branchLast[at - 1] + 1;
            plot.branchLast[at] = plot.lastPoint;
        }
        // A negative slot marks nothing; a slot beyond the present size extends the list, with the
        // slots between left at 0.
        if (slot >= 0) {
            if (static_cast<size_t>(slot) >= plot.slotHasData.size())
                plot.slotHasData.resize(static_cast<size_t>(slot) + 1, 0);
            plot.slotHasData[static_cast<size_t>(slot)] = 1;
        }
    }
    CBranchRecord& record = branchRecords[at];
    // The run's own temperature takes precedence; the context's serves when there is no run.
    record.temperature = run ? run->temperature : context.temperature;
    record.monteCarloCase = context.monteCarloCase;
    record.steppingCase = context.steppingCase;
    record.statisticsDone = 0;
    if (documentKind == kDocKind2D || documentKind == kDocKindCharacteristic) {
        record.dcOuterValue = context.dcOuterValue;
        record.dcOuterIndex = context.dcOuterIndex;
        record.endWord = 0;
        record.accumulatedRuns = context.accumulatedRuns;
        record.accumulatedBase = accumulatedBase;
        record.temperatureIndex = context.temperatureIndex;
        std::copy(std::begin(context.sweepValues), std::end(context.sweepValues), record.sweepValues);
        for (const CBranchContext::Stepped& quantity : context.stepped) {
            // The number indexes fixed arrays of the record, so one outside them is skipped.
            if (quantity.number < 0 || quantity.number >= kSteppedQuantityCount)
                continue;
            record.steppedValues[quantity.number] = quantity.value;
            record.steppedIndexes[quantity.number] = quantity.valueIndex;
        }
        if (run)
            run->branchIndex = b;
    }
    // Raised last, because everything above addresses the branch by the old count.
    ++branchCount;
}

// Returns the first closed branch whose range holds the point, or -1. Empty ranges match no point,
// and the branch still being filled is not searched because branchCount does not include it yet.
int CPlottedData::FindPlotBranch(int pointIndex, const CPlot& plot) const
{
    const int count = std::min<int>(branchCount, static_cast<int>(plot.branchFirst.size()));
    for (int b = 0; b < count; ++b)
        if (plot.branchFirst[static_cast<size_t>(b)] <= pointIndex && pointIndex <= plot.branchLast[static_cast<size_t>(b)])
            return b;
    return -1;
}

int CPlottedData::FindBranch(int plotIndex, int pointIndex) const
{
    if (plotIndex < 0 || plotIndex >= static_cast<int>(plots.size()))
        return -1;
    return FindPlotBranch(pointIndex, plots[static_cast<size_t>(plotIndex)]);
}

int CPlottedData::GetBranchStart(int plotIndex, int pointIndex) const
{
    if (plotIndex < 0 || plotIndex >= static_cast<int>(plots.size()))
        return 0;
    const CPlot& plot = plots[static_cast<size_t>(plotIndex)];
    int b = FindPlotBranch(pointIndex, plot);
    // A point in no closed branch takes the start of the last closed one, or of entry 0 when none
    // is closed.
    if (b < 0)
        b = std::max(0, branchCount - 1);
    return static_cast<size_t>(b) < plot.branchFirst.size() ? plot.branchFirst[static_cast<size_t>(b)] : 0;
}

// Resizes the plot's range arrays to the given capacity. With keep, arrays that already hold
// entries stay untouched.
int CPlottedData::SizeBranchArrays(CPlot& plot, int capacity, bool keep)
{
    if (keep && !plot.branchFirst.empty())
        return kStatusOk;
    try {
        // Branches of earlier accumulated runs stay; the new ones start empty.
        plot.branchFirst.resize(static_cast<size_t>(accumulatedBase));
        plot.branchLast.resize(static_cast<size_t>(accumulatedBase));
        plot.branchFirst.resize(static_cast<size_t>(capacity), 0);
        plot.branchLast.resize(static_cast<size_t>(capacity), -1);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

// Assigns store columns to the plots and sizes the arrays for the branches the run can produce,
// then has the store allocate its buffers. A nonzero keep retains the existing data and gives new
// columns to plot plotNumber alone; accumulating adds the new run's branches behind those of
// earlier runs.
int CPlottedData::AllocGraphArrays(int keep, int plotNumber, CRunSizing& sizing)
{
    const bool accumulate = sizing.documentKind == kDocKind2D && sizing.probeState == 0 &&
                            sizing.accumulatePlots && sizing.accumulatedRuns > 1 && keep == 0;
    if (!accumulate && !keep)
        branchCount = 0;
    const int oldColumns = store.columnCount;
    const int oldCapacity = store.branchCapacity;
    // With keep, numbering continues behind the existing columns, so the other plots' column
    // numbers stay valid.
    store.columnCount = keep ? std::max(oldColumns, 1) : 1;   // column 0 is the shared sweep column
    accumulatedBase = accumulate ? oldCapacity : 0;
    documentKind = sizing.documentKind;
    analysisKind = sizing.analysisKind;

    int capacity = 1;
    switch (sizing.documentKind) {
    case kDocKindFourier:
        capacity = sizing.fourierSourceCapacity > 0 ? sizing.fourierSourceCapacity : 1;
        break;
    case kDocKind2D:
    case kDocKindCharacteristic:
        // Each kind of variation multiplies the count: 3 stepping cases, 2 Monte Carlo cases and 2
        // temperatures give 12 branches. The lower bound of 1 keeps an unused kind from making the
        // product 0.
        capacity = std::max(1, sizing.steppingCases) * std::max(1, sizing.monteCarloCases);
        // When the DC sweep itself runs over temperature, temperatures are points of the sweep and
        // add no branches.
        if (!(sizing.dcSweep && sizing.dcSweepsTemperature) && sizing.temperatureCount != 0)
            capacity *= sizing.temperatureCount;
        if (sizing.dcSweep)
            capacity *= std::max(1, sizing.dcSecondCount);
        if (accumulate && accumulatedBase % capacity != 0) {
            sizing.accumulatedRuns = 1;
            sizing.accumulatedCompanion = 1;
            accumulatedBase = 0;
        }
        break;
    case kDocKindPerformance:
        for (int selected : sizing.performanceBranches)
            capacity = std::max(1, selected);
        break;
    default:
        capacity = 1;
        break;
    }
    if (sizing.plotGroupCount == 1 && keep)
        capacity = 1;
    capacity += accumulatedBase;
    // Kept arrays are not resized, so the capacity has to remain the one they were made with.
    if (keep && oldCapacity > 0)
        capacity = oldCapacity;

    const bool stability2D = sizing.documentKind == kDocKind2D && sizing.analysisKind == kAnalysisStability;
    const bool timeRun = sizing.analysisKind == kAnalysisTransient ||
                         sizing.analysisKind == kAnalysisHarmonic ||
                         sizing.analysisKind == kAnalysisIntermodulation;
    int status = kStatusOk;
    for (size_t index = 0; index < plots.size() && status == kStatusOk; ++index) {
        CPlot& plot = plots[index];
        int expressions = 2;
        if ((sizing.analysisKind == kAnalysisAc || sizing.analysisKind == kAnalysisStability) &&
            sizing.documentKind != kDocKindPerformance)
            expressions = 8;
        if (!accumulate && !keep) {
            plot.lastPoint = -1;
            plot.slotHasData.clear();
        }
        if (!keep || static_cast<int>(index) == plotNumber) {
            for (int expression = 0; expression < expressions + (plot.extraColumn ? 1 : 0); ++expression) {
                // The extra column goes to the last expression slot, whatever the number of
                // ordinary expressions.
                const int slot = expression < expressions ? expression : kPlotExpressionSlots - 1;
                // Plots that show plain time on a linear X axis need no X column of their own. Two
                // such plots use column 0 for X and columns 1 and 2 for Y, three columns instead
                // of five.
                const bool sharesTime = sizing.documentKind == kDocKind2D && timeRun && slot == kPlotX &&
                                        (plot.kindBits & kPlotFromLimitRow) && !plot.extraColumn &&
                                        plot.expressionsValid && plot.linearX && plot.xMark == 'T';
                plot.column[slot] = sharesTime ? 0 : store.columnCount++;
            }
        }
        status = SizeBranchArrays(plot, capacity, keep != 0);
    }
    // A 2D stability analysis counts its capacity in pairs: 2 is still a single case, while 4
    // means several.
    severalBranches = stability2D ? capacity / 2 > 1 : capacity > 1;
    if (status == kStatusOk) {
        try {
            if (!(keep && !branchRecords.empty())) {
                // Same two steps as in SizeBranchArrays: the records of accumulated runs stay and
                // the rest start with default values.
                branchRecords.resize(static_cast<size_t>(accumulatedBase));
                branchRecords.resize(static_cast<size_t>(capacity));
            }
            if (stability2D && !(keep && !stabilityRecords.empty())) {
                stabilityRecords.resize(static_cast<size_t>(accumulatedBase));
                stabilityRecords.resize(static_cast<size_t>(capacity));
            }
        } catch (const std::bad_alloc&) {
            status = kStatusOutOfMemory;
        }
    }
    if (status != kStatusOk) {
        ReportOutOfMemory();
        return status;
    }
    // Set only after the arrays have been sized, since the next call reads it as the old capacity
    // and as the base for accumulating.
    store.branchCapacity = capacity;
    return store.AllocBuffers(keep, kStatusOk);
}

// Empties the ranges of the closed branches and discards the stored points, but keeps the arrays'
// sizes, the records and branchCount. Without dropData nothing changes.
int CPlottedData::ClearRunData(bool dropData)
{
    if (!dropData)
        return kStatusOk;
    for (CPlot& plot : plots) {
        const size_t count = std::min(static_cast<size_t>(std::max(branchCount, 0)), plot.branchFirst.size());
        for (size_t b = 0; b < count; ++b) {
            plot.branchFirst[b] = 0;
            plot.branchLast[b] = -1;
        }
        plot.lastPoint = -1;
    }
    store.DiscardPoints();
    return kStatusOk;
}

// Releases the records and the store's pages. The plots keep their range arrays, but with
// branchCount 0 the branch searches no longer look at them.
void CPlottedData::FreeRunData()
{
    branchRecords.clear();
    stabilityRecords.clear();
    branchCount = 0;
    store.FreePages();
}
