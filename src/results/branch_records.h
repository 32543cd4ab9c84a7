// The stored values of a plotted analysis document: its paged store, its plots' columns and where
// each branch of a run lies in the store.
//
// A run produces its points branch after branch (one branch per stepping case, Monte Carlo case and
// temperature). All branches of a run follow one another in the document's store; per plot the
// first and last point index of each branch are kept, and one branch record per branch says under
// which case the branch was run.
//
// A run goes through it like this:
//     AllocGraphArrays(keep 0)            columns and branch arrays for the run's cases
//     store.InitPages()                   (and on each run slot's own store)
//     per branch:  BeginBranch(run)
//                  per accepted point, per plot:  AddPoint(run, plot, values)
//                  EndBranch(run, context)
// and reads at any time go through GetValue (or the curve lookups of curve_lookup.h).
//
// A run slot that keeps values of its own (CThread::keepsOwnValues, not yet merged) stores into its
// own store (the run object is a CGraphArrays); every other access uses the document's store.
#pragma once
#include "plots/analysis_limits.h"
#include "plots/plot.h"
#include "results/waveform_store.h"

#include <cstdint>
#include <string>
#include <vector>

class CThread;

constexpr int kSteppedQuantityCount = 52;

// Document kinds that size their runs differently.
constexpr int kDocKindCircuit = 1;
constexpr int kDocKind2D = 5;
constexpr int kDocKindFilterPlot = 9;
constexpr int kDocKindCharacteristic = 10;
constexpr int kDocKindPerformance = 12;
constexpr int kDocKindFourier = 13;

// Under which case one branch was run.
struct CBranchRecord {
    double temperature = 0.0;
    int32_t temperatureIndex = 0;
    int32_t monteCarloCase = 0;     // 1-based
    int32_t steppingCase = 0;       // 1-based
    double steppedValues[kSteppedQuantityCount] = {};
    int32_t steppedIndexes[kSteppedQuantityCount] = {};
    int32_t accumulatedRuns = 0;
    int32_t accumulatedBase = 0;
    int32_t dcOuterIndex = 0;
    double dcOuterValue = 0.0;
    double loadResistance = 0.0;    // distortion runs
    double sourceResistance = 0.0;
    double loFrequency = 0.0;
    int32_t furtherWord = 0;
    int32_t endWord = 0;            // 0 when the branch ends
    double sweepValues[3] = {};
    double fundamentalPhase = 0.0;  // distortion runs
    int32_t statisticsDone = 0;     // the case's Monte Carlo statistics value was computed
};

// What sizing a run reads of the document and its analysis (filled by the document).
struct CRunSizing {
    int documentKind = kDocKind2D;
    int analysisKind = kAnalysisTransient;
    int probeState = 0;
    bool accumulatePlots = false;
    int accumulatedRuns = 0;         // runs accumulated so far; set to 1 when accumulation restarts
    int accumulatedCompanion = 0;    // its companion counter; also set to 1 then
    int steppingCases = 1;
    int monteCarloCases = 1;
    int temperatureCount = 0;        // values of the temperature list, 0 none
    bool dcSweep = false;
    bool dcSweepsTemperature = false;   // the first or second DC variable is the temperature
    int dcSecondCount = 1;              // values of the DC sweep's second variable
    int fourierSourceCapacity = 0;      // Fourier document: its analysis document's branch capacity
    std::vector<int> performanceBranches;   // performance document: branches each plot selects
    int plotGroupCount = 1;
    bool quietRun = false;
};

// What closing a branch records.
struct CBranchContext {
    double temperature = 0.0;       // the case's temperature when no run is given
    int monteCarloCase = 1;
    int steppingCase = 1;
    int temperatureIndex = 0;
    int accumulatedRuns = 0;
    int dcOuterIndex = 0;
    double dcOuterValue = 0.0;
    double sweepValues[3] = {};
    // The enabled stepped quantities with their current value and value index.
    struct Stepped {
        int number = 0;
        double value = 0.0;
        int valueIndex = 0;
    };
    std::vector<Stepped> stepped;
};

class CPlottedData {
public:
    explicit CPlottedData(std::string storeName = std::string());

    CGraphArrays store;
    std::vector<CPlot> plots;
    int documentKind = kDocKind2D;
    int analysisKind = kAnalysisTransient;

    int32_t branchCount = 0;
    std::vector<CBranchRecord> branchRecords;
    std::vector<CBranchRecord> stabilityRecords;
    int32_t accumulatedBase = 0;
    int32_t severalBranches = 0;

    // The store a run reads and writes: the run's own while it keeps values of its own, else the
    // document's.
    CGraphArrays& SelectStore(CThread* run);
    // The branch a run's points go to: the run's current branch; without a run the branch count.
    int CurrentBranch(const CThread* run) const;

    // ---- Values ----
    // The stored value (the address of a shared 0.0 when it cannot be served); valid until the next
    // store operation.
    const double* GetValue(CThread* run, int column, int pointIndex);
    void SetValue(CThread* run, int column, int pointIndex, const double* value);
    // The value at offset points from the start of a branch of a plot (document's store).
    const double* GetBranchValue(int column, int plot, int offset, int branch);

    // ---- Points of a run ----
    // The branch a run is about to fill becomes its current branch (the branch count).
    void BeginBranch(CThread* run);
    // Makes room for the plot's next point; false when the store can take no more.
    bool NextPoint(CThread* run, int plot);
    // Moves the plot's count of the run's points by one point on (1) or back (-1).
    void MovePointCounter(CThread* run, CPlot& plot, int by);
    // One accepted point of a plot: NextPoint, then values[e] into the column of expression e for
    // e below count. 0, or 15055 when the point could not be stored; the failure was reported and
    // the run is asked to stop with that status as its error.
    int AddPoint(CThread* run, int plot, const double* values, int count);
    // Opens one point at the end of the run's current branch when later branches hold points.
    void OpenBranchSlot(CThread* run, int plot);
    // Removes the last count points of the run's current branch from every plot (never more than
    // the branch holds).
    void DropLastPoints(CThread* run, int count);
    // Offset of the current branch's last point from its first.
    int GetBranchPointCount(CThread* run, int plot);
    // Closes the run's current branch (the branch count): its point range per plot and its record.
    void EndBranch(CThread* run, const CBranchContext& context);

    // ---- Finding branches ----
    // The first branch whose range holds the point, -1 when none.
    int FindBranch(int plot, int pointIndex) const;
    int FindPlotBranch(int pointIndex, const CPlot& plot) const;
    // The first point of the branch that holds the point; when none does, of the last branch.
    int GetBranchStart(int plot, int pointIndex) const;

    // ---- Sizing and clearing ----
    // Sizes a run: with keep 0 from scratch, else the columns of the newly added plot plotNumber.
    // 0, or 15002 / 15055 after reporting that memory ran out.
    int AllocGraphArrays(int keep, int plotNumber, CRunSizing& sizing);
    // Empties the run's data when it is not to be retained (dropData); 0.
    int ClearRunData(bool dropData);
    void FreeRunData();

private:
    int SizeBranchArrays(CPlot& plot, int capacity, bool keep);
};
