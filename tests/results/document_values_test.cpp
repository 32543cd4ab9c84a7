// Stored values as the analysis documents give them: the 2D analysis document reads its store,
// a document without stored values reads 0, and curve lookups run on either.
#include "plots/g2d_doc.h"
#include "results/curve_lookup.h"

#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

namespace {

uint64_t PlentyOfMemoryProbe() { return uint64_t{1} << 40; }

class DocumentValues : public ::testing::Test {
protected:
    testdoubles::MessageEnvironment messages;
    AvailableMemoryProbe oldProbe = SetAvailableMemoryProbe(&PlentyOfMemoryProbe);
    void TearDown() override { SetAvailableMemoryProbe(oldProbe); }
};

TEST_F(DocumentValues, ADocumentWithoutStoredValuesReadsZeroAndIgnoresWrites)
{
    CANDoc document;
    const double value = 5.0;
    document.SetValue(nullptr, 1, 0, &value);
    EXPECT_EQ(*document.GetValue(nullptr, 1, 0), 0.0);
    CDocumentValues values(document, nullptr);
    CYAtXQuery query;
    query.lastIndex = 3;
    double y = -1.0;
    GetYAtX(values, query, y, nullptr);
    EXPECT_EQ(y, 0.0);
}

TEST_F(DocumentValues, TheAnalysisDocumentReadsItsStoreAndLooksUpItsBranches)
{
    CG2DDoc document;
    EXPECT_EQ(document.waveforms.store.pageFileName, "graph11.tmp");
    CPlot plot;
    plot.xMark = 'T';
    document.waveforms.plots = {plot};
    document.runSizing.steppingCases = 2;
    ASSERT_EQ(document.AllocGraphArrays(0, 0), 0);
    document.waveforms.store.InitPages();
    // Branch 0: y = 10t at t = 0 .. 9; branch 1: y = -t.
    for (int branch = 0; branch < 2; ++branch) {
        document.waveforms.BeginBranch(nullptr);
        for (int point = 0; point < 10; ++point) {
            const double values[2] = {static_cast<double>(point), branch == 0 ? 10.0 * point : -1.0 * point};
            ASSERT_EQ(document.waveforms.AddPoint(nullptr, 0, values, 2), 0);
        }
        document.waveforms.EndBranch(nullptr, CBranchContext());
    }
    EXPECT_EQ(*document.GetValue(nullptr, 1, 13), -3.0);

    const CPlot& stored = document.waveforms.plots[0];
    CYAtXQuery query;
    query.x = 7.25;
    query.xColumn = stored.column[kPlotX];
    query.yColumn = stored.column[kPlotY];
    query.startIndex = stored.branchFirst[1];
    query.lastIndex = stored.branchLast[1];
    double y = 0.0;
    int inRange = 0;
    const int segment = GetYAtXInBranch(document.waveforms, stored, 1, query, y, &inRange);
    EXPECT_EQ(segment, 17);
    EXPECT_DOUBLE_EQ(y, -7.25);
    EXPECT_EQ(inRange, 1);

    CDocumentValues values(document, nullptr);
    query.startIndex = stored.branchFirst[0];
    query.lastIndex = stored.branchLast[0];
    query.monotonic = true;
    GetYAtX(values, query, y, nullptr);
    EXPECT_DOUBLE_EQ(y, 72.5);
}

} // namespace
