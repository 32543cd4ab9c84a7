// What the analysis document tells its observers while a batch transient runs: the run starts,
// every point the run keeps is announced, the branch ends, and the run ends, in that order.
#include "app/batch_runner.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/doc_change.h"
#include "support/status_codes.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

class RunWatcher : public CDocObserver {
public:
    void OnDocChange(CDoc& doc, const CDocChange& change) override
    {
        if (change.kind == CDocChangeKind::kPointsAdded) {
            points += change.points;
            // One entry for a series of points.
            if (!kinds.empty() && kinds.back() == change.kind)
                return;
        }
        if (change.kind == CDocChangeKind::kRunEnded)
            endStatus = change.status;
        kinds.push_back(change.kind);
        documents.push_back(&doc);
    }
    std::vector<CDocChangeKind> kinds;
    std::vector<CDoc*> documents;
    int points = 0;
    int endStatus = -1;
};

RunWatcher* g_watcher = nullptr;

// The analysis documents of the circuit, the transient's watched.
std::unique_ptr<CG2DDoc> MakeWatchedDoc(int kind)
{
    std::unique_ptr<CG2DDoc> doc(new (std::nothrow) CG2DDoc);
    if (doc && kind == kAnalysisTransient && g_watcher)
        doc->Subscribe(*g_watcher);
    return doc;
}

class AnalysisEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_watcher = &watcher;
        CCTDoc::analysisDocMaker = MakeWatchedDoc;
    }
    void TearDown() override
    {
        runner.CloseCircuit(false);
        CCTDoc::analysisDocMaker = savedMaker_;
        g_watcher = nullptr;
    }

    TempDir dir;
    testdoubles::MessageEnvironment messages;
    RunWatcher watcher;
    CCircuitBatchRunner runner;

private:
    CCTDoc::AnalysisDocMaker savedMaker_ = CCTDoc::analysisDocMaker;
};

} // namespace

TEST_F(AnalysisEvents, ABatchTransientAnnouncesItsStartItsPointsAndItsEnd)
{
    const std::string path = dir / "rc.cir";
    WriteBytes(path, "RC low pass\n"
                     "V1 in 0 PULSE(0 1 0 1u 1u 1m 2m)\n"
                     "R1 in out 1k\n"
                     "C1 out 0 1u\n"
                     ".TRAN 10u 2m\n"
                     ".PRINT TRAN V(out)\n"
                     ".END\n");
    BatchLineOptions line;
    BatchCircuitInfo info;
    ASSERT_EQ(runner.OpenCircuit(path, line, &info), kStatusOk);
    BatchRunRequest request;
    request.circuitPath = path;
    request.analysis = kAnalysisTransient;
    request.line = &line;
    const BatchRunResult result = runner.RunAnalysis(request);
    ASSERT_EQ(result.status, kStatusOk);

    // The prepared runs ask the views to repaint (a change of the whole document) before the run
    // starts; after it the plots' scales are refreshed.
    EXPECT_EQ(watcher.kinds,
              (std::vector<CDocChangeKind>{CDocChangeKind::kObjectsChanged, CDocChangeKind::kRunStarted,
                                           CDocChangeKind::kPointsAdded, CDocChangeKind::kBranchEnded,
                                           CDocChangeKind::kRunEnded, CDocChangeKind::kSettings}));
    EXPECT_EQ(watcher.endStatus, kStatusOk);
    ASSERT_FALSE(watcher.documents.empty());
    auto* transient = static_cast<CG2DDoc*>(watcher.documents.front());
    for (CDoc* doc : watcher.documents)
        EXPECT_EQ(doc, transient);
    // Every point the run kept was announced: those of the printed rows' store, the operating
    // point at T=0 and one per accepted time step.
    ASSERT_FALSE(transient->waveforms.plots.empty());
    EXPECT_EQ(watcher.points, transient->waveforms.plots.front().lastPoint + 1);
    EXPECT_EQ(static_cast<uint64_t>(watcher.points), result.solutions + 1);
    EXPECT_GT(watcher.points, 10);
}
