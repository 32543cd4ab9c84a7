// The analysis document as the message routines see it while it runs: installed for the run of
// CG2DDoc::RunAnalysis and taken away after it, also when the run throws; in a run of several cases
// an error that would end a case becomes that case's skipped line.
#include "plots/analysis_message_view.h"

#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/run_dispatch.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// An analysis whose engine routine is the test's.
class InspectedDoc : public CG2DDoc {
public:
    std::function<int()> routine;
    int RunAnalysisKind(int) override { return routine ? routine() : kStatusOk; }
};

struct AnalysisMessages : ::testing::Test {
    testdoubles::RecordingPresenter presenter;
    CCTDoc circuit{kDocText};
    InspectedDoc doc;
    CThread* run = nullptr;
    AnalysisMessages()
    {
        SetPresenter(&presenter);
        doc.circuitDocument = &circuit;
        run = circuit.GetThread();
        run->analysisDocument = &doc;
        doc.SetRowCount(1);
        doc.plotRows[0].plotGroup = "1";
        doc.plotRows[0].yExpression = "v(1)";
    }
    ~AnalysisMessages() override
    {
        SetCurrentAnalysisMessageDoc(nullptr);
        SetPresenter(nullptr);
    }
};

TEST_F(AnalysisMessages, TheRunningDocumentAnswersFromItsCasesAndGivesWayAfterTheRun)
{
    const struct {
        int stepping, monteCarlo, cases;
    } counts[] = {{1, 1, 1}, {3, 1, 3}, {2, 5, 10}, {0, 4, 4}};
    testdoubles::FakeAnalysisDoc outer;   // an analysis already in progress around this one
    for (const auto& c : counts) {
        SetCurrentAnalysisMessageDoc(&outer);
        doc.steppingCount = c.stepping;
        doc.monteCarloCount = c.monteCarlo;
        const CAnalysisMessageDoc* seen = nullptr;
        int caseCount = -1;
        bool first = true, second = false;
        doc.routine = [&] {
            seen = GetCurrentAnalysisMessageDoc();
            caseCount = seen ? seen->CaseCount() : -1;
            first = seen && seen->CaseReportFirstSwitch();
            second = seen && seen->CaseReportSecondSwitch();
            return kStatusOk;
        };
        EXPECT_EQ(RunAnalysis(doc, 0), kStatusOk);
        ASSERT_NE(seen, nullptr);
        EXPECT_NE(seen, &outer);
        EXPECT_EQ(caseCount, c.cases);
        EXPECT_FALSE(first);
        EXPECT_TRUE(second);
        EXPECT_EQ(GetCurrentAnalysisMessageDoc(), &outer);
    }

    // A run that throws gives the place back too.
    SetCurrentAnalysisMessageDoc(nullptr);
    bool thrown = false;
    doc.routine = [&]() -> int {
        thrown = GetCurrentAnalysisMessageDoc() != nullptr;
        throw std::runtime_error("run broke");
    };
    try {
        RunAnalysis(doc, 0);
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(GetCurrentAnalysisMessageDoc(), nullptr);
}

// An error reported while a run of three cases runs: no box; the run's output gets the case's
// skipped line with the message. With one case the same error stays an error of the run: it is
// shown and is no skipped line.
TEST_F(AnalysisMessages, AnErrorOfOneCaseOfSeveralBecomesItsSkippedLine)
{
    for (const int cases : {3, 1}) {
        SCOPED_TRACE(cases);
        presenter.errors.clear();
        run->skippedCases.clear();
        doc.steppingCount = cases;
        doc.routine = [&] {
            doc.runContext.analysisRunning = 1;
            WaitDialog(run, 0, "E", kMsgFileNotFound, "lib2.cir");
            doc.runContext.analysisRunning = 0;
            return kStatusOk;
        };
        presenter.boxes.clear();
        EXPECT_EQ(RunAnalysis(doc, 0), kStatusOk);
        // One case: the error is the run's own and is shown; of several, it is the case's line only.
        EXPECT_EQ(presenter.boxes.size(), cases > 1 ? 0u : 1u);
        std::string lines;
        for (const CErrorEntry& entry : presenter.errors)
            lines += entry.text;
        if (cases > 1) {
            ASSERT_EQ(run->skippedCases.size(), 1u);
            EXPECT_EQ(run->skippedCases[0].rfind("Error: File not found 'lib2.cir'.", 0), 0u) << run->skippedCases[0];
            EXPECT_NE(lines.find("*Error: File not found 'lib2.cir'."), std::string::npos) << lines;
            EXPECT_NE(lines.find(" skipped.\n"), std::string::npos) << lines;
        } else {
            EXPECT_TRUE(run->skippedCases.empty());
            EXPECT_EQ(lines.find("skipped"), std::string::npos) << lines;
        }
    }
}

} // namespace
