// Branch bookkeeping of a plotted document: sizing a run's columns and branches, storing the points
// of several branches and cases, finding branches again, and a run that cannot keep its points.
#include "results/branch_records.h"

#include "netlist/run_object.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// With no memory reported free, the store has to move a full page out to its page file, which the
// failure test relies on.
uint64_t NoMemory() { return 0; }
// The shift is done on a 64-bit one, since shifting a plain int by 40 places is undefined.
uint64_t PlentyOfMemory() { return uint64_t{1} << 40; }

// The probe is shared by the whole program, so a test that replaces it must put the former one
// back, even when an ASSERT leaves the test early. The setter returns the probe it replaces, and
// that one is kept for the destructor.
class ProbeScope {
public:
    explicit ProbeScope(AvailableMemoryProbe probe) : old_(SetAvailableMemoryProbe(probe)) {}
    ~ProbeScope() { SetAvailableMemoryProbe(old_); }

private:
    AvailableMemoryProbe old_;
};

// A time plot (its X is the bare time variable) and a plot of Y over another X.
void AddTwoPlots(CPlottedData& data)
{
    CPlot timePlot;
    // This mark is what lets the plot's X use the shared time column 0 instead of a column of its
    // own.
    timePlot.xMark = 'T';
    CPlot otherPlot;
    data.plots = {timePlot, otherPlot};
}

// Plot, branch and point each have their own decimal digit while branch and point stay below 10:
// YOf(1, 2, 3) is 123. A value read from the wrong column or branch therefore shows in the failure
// text.
double YOf(int plot, int branch, int point) { return 100.0 * plot + 10.0 * branch + point; }

class BranchRecords : public ::testing::Test {
protected:
    testdoubles::MessageEnvironment messages;
    // Members are destroyed in reverse order, so run and data go before the folder that holds
    // their pages.
    TempDir dir;
    CPlottedData data{"graph11.tmp"};
    CThread run;

    void SetUp() override { data.store.pageFolder = dir.Path(); }

    // Branch b has pointsPerBranch[b] points; its time runs 0, 1, 2 ... and Y is YOf.
    void RunBranches(const std::vector<int>& pointsPerBranch)
    {
        // Each branch is opened, filled for both plots and closed before the next one begins.
        // AllocGraphArrays and InitPages must have been called by the test first.
        for (size_t b = 0; b < pointsPerBranch.size(); ++b) {
            run.temperature = 20.0 + static_cast<double>(b);
            data.BeginBranch(&run);
            for (int point = 0; point < pointsPerBranch[b]; ++point) {
                for (int plot = 0; plot < 2; ++plot) {
                    const double values[2] = {static_cast<double>(point), YOf(plot, static_cast<int>(b), point)};
                    // A failing ASSERT returns from this helper only; the calling test goes on
                    // with its next line.
                    ASSERT_EQ(data.AddPoint(&run, plot, values, 2), 0);
                }
            }
            CBranchContext context;
            // Cases count from 1, branches from 0, so branch 1 is recorded as case 2.
            context.steppingCase = static_cast<int>(b) + 1;
            // Slot, value and index of a stepped quantity: branch 2 records 1.5 * 2 = 3.0 and
            // index 2 in slot 3.
            context.stepped.push_back({3, 1.5 * static_cast<double>(b), static_cast<int>(b)});
            data.EndBranch(&run, context);
        }
    }
};

TEST_F(BranchRecords, PointsOfSeveralBranchesFollowOneAnother)
{
    ProbeScope probe(&PlentyOfMemory);
    AddTwoPlots(data);
    CRunSizing sizing;
    sizing.steppingCases = 3;
    ASSERT_EQ(data.AllocGraphArrays(0, 0, sizing), 0);
    // The time plot's X shares the time column 0; every other expression has a column of its own.
    EXPECT_EQ(data.plots[0].column[kPlotX], 0);
    EXPECT_EQ(data.plots[0].column[kPlotY], 1);
    EXPECT_EQ(data.plots[1].column[kPlotX], 2);
    EXPECT_EQ(data.plots[1].column[kPlotY], 3);
    EXPECT_EQ(data.store.columnCount, 4);
    EXPECT_EQ(data.store.branchCapacity, 3);
    EXPECT_EQ(data.severalBranches, 1);

    data.store.InitPages();
    RunBranches({5, 3, 4});
    ASSERT_EQ(data.branchCount, 3);
    for (const CPlot& plot : data.plots) {
        // First and last are inclusive positions in the common store: 5, 3 and 4 points take 0 to
        // 4, 5 to 7 and 8 to 11.
        EXPECT_EQ(plot.branchFirst, (std::vector<int32_t>{0, 5, 8}));
        EXPECT_EQ(plot.branchLast, (std::vector<int32_t>{4, 7, 11}));
        EXPECT_EQ(plot.lastPoint, 11);
    }
    // Every point reads back from its branch.
    for (int b = 0; b < 3; ++b) {
        const int count = std::vector<int>{5, 3, 4}[static_cast<size_t>(b)];
        for (int offset = 0; offset < count; ++offset) {
            // The offset counts from the branch's own start, so offset 0 of branch 1 is stored
            // point 5.
            EXPECT_EQ(*data.GetBranchValue(data.plots[1].column[kPlotY], 1, offset, b), YOf(1, b, offset));
            EXPECT_EQ(*data.GetBranchValue(0, 0, offset, b), offset);
        }
    }
    EXPECT_EQ(data.branchRecords[1].steppingCase, 2);
    EXPECT_EQ(data.branchRecords[2].temperature, 22.0);
    EXPECT_EQ(data.branchRecords[2].steppedValues[3], 3.0);
    EXPECT_EQ(data.branchRecords[2].steppedIndexes[3], 2);
    EXPECT_EQ(run.branchIndex, 2);

    // FindBranch takes a position in the store, not an offset: 6 lies in 5 to 7, hence branch 1,
    // and 12 is past the last point.
    EXPECT_EQ(data.FindBranch(0, 6), 1);
    EXPECT_EQ(data.FindBranch(0, 11), 2);
    EXPECT_EQ(data.FindBranch(0, 12), -1);
    EXPECT_EQ(data.GetBranchStart(0, 6), 5);
    EXPECT_EQ(data.GetBranchStart(0, 40), 8);   // outside every branch: the last branch's start
}

TEST_F(BranchRecords, CapacityIsCasesTimesTemperaturesAndAccumulationKeepsEarlierBranches)
{
    ProbeScope probe(&PlentyOfMemory);
    AddTwoPlots(data);
    CRunSizing sizing;
    sizing.steppingCases = 3;
    sizing.monteCarloCases = 2;
    sizing.temperatureCount = 4;
    ASSERT_EQ(data.AllocGraphArrays(0, 0, sizing), 0);
    // 3 stepping cases * 2 Monte Carlo cases * 4 temperatures = 24 branches.
    EXPECT_EQ(data.store.branchCapacity, 24);
    data.store.InitPages();
    RunBranches({2, 2});

    sizing.accumulatePlots = true;
    sizing.accumulatedRuns = 2;
    ASSERT_EQ(data.AllocGraphArrays(0, 0, sizing), 0);
    // Room for two runs of 24 branches; the second run's branches start at accumulatedBase, behind
    // the 24 reserved for the first, although only 2 of those were used.
    EXPECT_EQ(data.store.branchCapacity, 48);
    EXPECT_EQ(data.accumulatedBase, 24);
    EXPECT_EQ(data.branchCount, 2);   // the branches of the first run stay
    // The arrays are sized to the capacity, not to branchCount, so entries past the used branches
    // exist and hold defaults.
    EXPECT_EQ(data.plots[0].branchLast.size(), 48u);
    EXPECT_EQ(data.plots[0].branchLast[1], 3);
    EXPECT_EQ(data.plots[0].lastPoint, 3);
    EXPECT_EQ(data.branchRecords[1].steppingCase, 2);
    EXPECT_EQ(data.branchRecords[30].steppingCase, 0);
}

// The first allocation has room for 3 branches, while two accumulated runs of 2 cases would need
// 4. The count starts over with one run, and accumulatedRuns in the caller's sizing is set back to
// 1 to match. No points are stored here, so neither InitPages nor a memory probe is needed.
TEST_F(BranchRecords, AccumulationRestartsWhenTheRunsDoNotFit)
{
    AddTwoPlots(data);
    CRunSizing sizing;
    sizing.steppingCases = 3;
    ASSERT_EQ(data.AllocGraphArrays(0, 0, sizing), 0);
    sizing.steppingCases = 2;
    sizing.accumulatePlots = true;
    sizing.accumulatedRuns = 2;
    ASSERT_EQ(data.AllocGraphArrays(0, 0, sizing), 0);
    EXPECT_EQ(data.accumulatedBase, 0);
    EXPECT_EQ(data.store.branchCapacity, 2);
    EXPECT_EQ(sizing.accumulatedRuns, 1);
}

TEST_F(BranchRecords, ColumnsByAnalysisKind)
{
    struct Case {
        int analysisKind;
        bool extraColumn;
        // Written as the shared column plus the columns of each plot. Only the transient case
        // without a third expression lets the time plot save its X; in the AC case both plots take
        // 8, the time mark notwithstanding.
        int columns;   // including the shared column 0
    };
    const Case cases[] = {
        {kAnalysisTransient, false, 1 + 1 + 2},   // time plot shares column 0
        {kAnalysisTransient, true, 1 + 3 + 3},    // a third expression: no sharing
        {kAnalysisAc, false, 1 + 8 + 8},
        {kAnalysisDc, false, 1 + 2 + 2},
    };
    for (const Case& c : cases) {
        // A fresh document for each case, so that no columns or branches of the case before it are
        // carried over.
        CPlottedData plotted{"graph11.tmp"};
        AddTwoPlots(plotted);
        plotted.plots[0].extraColumn = c.extraColumn;
        plotted.plots[1].extraColumn = c.extraColumn;
        CRunSizing sizing;
        sizing.analysisKind = c.analysisKind;
        ASSERT_EQ(plotted.AllocGraphArrays(0, 0, sizing), 0);
        EXPECT_EQ(plotted.store.columnCount, c.columns) << c.analysisKind << " " << c.extraColumn;
    }
}

TEST_F(BranchRecords, AddedPlotTakesNewColumnsAndTheOthersKeepTheirs)
{
    ProbeScope probe(&PlentyOfMemory);
    AddTwoPlots(data);
    CRunSizing sizing;
    ASSERT_EQ(data.AllocGraphArrays(0, 0, sizing), 0);
    data.store.InitPages();
    RunBranches({3});
    data.plots.push_back(CPlot());
    // Plots 0 and 1 keep columns 0 to 3 and plot 2 continues at 4. InitPages is not called again,
    // as the stored points are still wanted.
    ASSERT_EQ(data.AllocGraphArrays(1, 2, sizing), 0);
    EXPECT_EQ(data.plots[2].column[kPlotX], 4);
    EXPECT_EQ(data.plots[2].column[kPlotY], 5);
    EXPECT_EQ(data.plots[1].column[kPlotY], 3);
    EXPECT_EQ(*data.GetValue(nullptr, 3, 2), YOf(1, 0, 2));   // stored values survive
}

// A stopped periodic-steady-state case drops its unfinished points: only the open branch shrinks,
// never below its first point, and the next point is written where the dropped ones began.
TEST_F(BranchRecords, DroppedPointsLeaveTheEarlierBranchesAlone)
{
    ProbeScope probe(&PlentyOfMemory);
    AddTwoPlots(data);
    CRunSizing sizing;
    sizing.steppingCases = 3;
    ASSERT_EQ(data.AllocGraphArrays(0, 0, sizing), 0);
    data.store.InitPages();
    RunBranches({5});
    // This branch is left open, without EndBranch, because DropLastPoints works on the open one.
    // Its four points take positions 5 to 8, and dropping three leaves only 5.
    data.BeginBranch(&run);
    for (int point = 0; point < 4; ++point)
        for (int plot = 0; plot < 2; ++plot) {
            const double values[2] = {static_cast<double>(point), YOf(plot, 1, point)};
            ASSERT_EQ(data.AddPoint(&run, plot, values, 2), 0);
        }
    data.DropLastPoints(&run, 3);
    for (const CPlot& plot : data.plots) {
        EXPECT_EQ(plot.branchFirst[0], 0);
        EXPECT_EQ(plot.branchLast[0], 4);
        EXPECT_EQ(plot.branchFirst[1], 5);
        EXPECT_EQ(plot.branchLast[1], 5);
        EXPECT_EQ(plot.lastPoint, 5);
    }
    // The result is the offset of the last point from the first, 5 - 5 = 0 for a single point, not
    // the number of points.
    EXPECT_EQ(data.GetBranchPointCount(&run, 1), 0);
    const double next[2] = {9.0, -1.0};
    ASSERT_EQ(data.AddPoint(&run, 1, next, 2), 0);
    EXPECT_EQ(*data.GetBranchValue(data.plots[1].column[kPlotY], 1, 1, 1), -1.0);
    // Asking for more than the branch holds empties it: its last point becomes 4, one before its
    // first at 5, and branch 0 keeps its own end.
    data.DropLastPoints(&run, 100);
    EXPECT_EQ(data.plots[1].lastPoint, 4);
    EXPECT_EQ(data.plots[1].branchLast[1], 4);
    EXPECT_EQ(data.plots[0].branchLast[0], 4);
}

TEST_F(BranchRecords, ARunWithItsOwnStoreCountsFromZero)
{
    ProbeScope probe(&PlentyOfMemory);
    AddTwoPlots(data);
    CRunSizing sizing;
    ASSERT_EQ(data.AllocGraphArrays(0, 0, sizing), 0);
    run.keepsOwnValues = 1;
    // The run's buffers are laid out like the document's store, so the column count has to be
    // known before AllocBuffers.
    run.columnCount = data.store.columnCount;
    ASSERT_EQ(run.AllocBuffers(), 0);
    run.InitPages();
    data.store.InitPages();
    data.BeginBranch(&run);
    for (int point = 0; point < 3; ++point) {
        const double values[2] = {static_cast<double>(point), 7.0 + point};
        ASSERT_EQ(data.AddPoint(&run, 1, values, 2), 0);
    }
    EXPECT_EQ(data.plots[1].branchLast[0], 2);
    // The document's lastPoint stays at -1 because the points went into the run's store. The same
    // column and point give 7 + 2 = 9 through the run and 0 through the document's store.
    EXPECT_EQ(data.plots[1].lastPoint, -1);
    EXPECT_EQ(*data.GetValue(&run, 3, 2), 9.0);
    EXPECT_EQ(*data.GetValue(nullptr, 3, 2), 0.0);
    EXPECT_EQ(data.GetBranchPointCount(&run, 1), 2);
}

TEST_F(BranchRecords, ClearedRunDataEmptiesTheBranches)
{
    ProbeScope probe(&PlentyOfMemory);
    AddTwoPlots(data);
    CRunSizing sizing;
    sizing.steppingCases = 2;
    ASSERT_EQ(data.AllocGraphArrays(0, 0, sizing), 0);
    data.store.InitPages();
    RunBranches({2, 2});
    // With false the points stay, 2 + 2 of them ending at position 3; only true empties the
    // branches, which then end at -1.
    EXPECT_EQ(data.ClearRunData(false), 0);
    EXPECT_EQ(data.plots[0].lastPoint, 3);
    EXPECT_EQ(data.ClearRunData(true), 0);
    EXPECT_EQ(data.plots[0].lastPoint, -1);
    EXPECT_EQ(data.plots[0].branchLast[1], -1);
    EXPECT_EQ(data.FindBranch(0, 0), -1);
}

TEST_F(BranchRecords, APageFileFailureEndsTheRunWithAnError)
{
    ProbeScope probe(&NoMemory);
    // A plain file stands where the page folder should be, so making the page file below it fails
    // with ENOTDIR.
    WriteBytes(dir / "plain", "not a folder");
    data.store.pageFolder = dir / "plain";
    AddTwoPlots(data);
    CRunSizing sizing;
    ASSERT_EQ(data.AllocGraphArrays(0, 0, sizing), 0);
    data.store.InitPages();
    data.BeginBranch(&run);
    int status = 0;
    int point = 0;
    // The loop's increment still runs after the failing call, so a failure at index
    // kStorePagePoints leaves point one higher. The limit of three pages ends the loop should no
    // failure come.
    for (; point < 3 * kStorePagePoints && status == 0; ++point) {
        const double values[2] = {static_cast<double>(point), 1.0};
        status = data.AddPoint(&run, 1, values, 2);
    }
    // The first point of page 1 makes the writer put page 0 into the file, which cannot be made.
    EXPECT_EQ(point, kStorePagePoints + 1);
    EXPECT_EQ(status, kStatusAlreadyReported);
    EXPECT_EQ(run.errorStatus, kStatusAlreadyReported);
    EXPECT_EQ(run.stopRequest, 1);
    // The system's errno is added to a base of 15950, which keeps the cause readable in the
    // store's status.
    EXPECT_EQ(data.store.failureStatus, 15950 + ENOTDIR);
    // The point whose values found no room is not counted; the points before it are.
    EXPECT_EQ(data.plots[1].lastPoint, kStorePagePoints - 1);
    EXPECT_EQ(data.plots[1].branchLast[0], kStorePagePoints - 1);
    ASSERT_EQ(messages.presenter.boxes.size(), 1u);
    // No further point is taken.
    const double values[2] = {0.0, 0.0};
    // The failure is remembered in the run: a further point is refused with the same status and no
    // second message box.
    EXPECT_EQ(data.AddPoint(&run, 1, values, 2), kStatusAlreadyReported);
    EXPECT_EQ(messages.presenter.boxes.size(), 1u);
}

} // namespace
