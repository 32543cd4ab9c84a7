// The report of the points at which DIFA and DIFD rows failed: one line per failed point in the
// batch report, at most 20 in all and then one per further case.
#include "../support/recording_presenter.h"
#include "expr/rpn_header.h"
#include "platform/presenter.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps a copy of each reported line in order of arrival, so a test can check both how many lines
// came and which came where.
class RecordingSink : public CBatchReportSink {
public:
    void LogMessage(CWnd*, const char*, const char* text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

class ExpressionErrorsTest : public ::testing::Test {
protected:
    // The sink is a fixture member and dies with the fixture, so the one installed before is kept
    // and put back in TearDown; otherwise a later report could reach a destroyed object.
    void SetUp() override { previous = SetBatchReportSink(&sink); }
    void TearDown() override { SetBatchReportSink(previous); }

    // One printed DIFA row whose cases fail at the given numbers of points (of 30 points each).
    void Store(const std::vector<int>& failures)
    {
        document.path = "/tmp/runs/amp.cir";
        CPrintedRow row;
        row.curve.xExpression = "T";
        row.curve.yExpression = "DIFA(V(1),V(2))";
        row.yCode = std::make_unique<CRPNHeader>();
        row.yCode->AppendNode()->opcode = kOpDifA;
        row.plot = 0;
        document.printedRows.push_back(std::move(row));
        document.waveforms.plots.push_back(CPlot{});
        // The loop below opens one branch per list entry, so this count and the branches agree. An
        // entry of 0 still makes a case, one without failures.
        document.steppingCount = static_cast<int32_t>(failures.size());
        document.runSizing.steppingCases = document.steppingCount;
        document.waveformOutput = 1;
        ASSERT_EQ(document.AllocGraphArrays(0, 0), 0);
        document.waveforms.store.InitPages();
        for (const int failed : failures) {
            document.waveforms.BeginBranch(nullptr);
            for (int i = 0; i < 30; ++i) {
                // x is i times 0.001, and the value 1.0 marks a failed point: with failed = 3 the
                // points at 0, 0.001 and 0.002 fail.
                const double point[2] = {i * 1e-3, i < failed ? 1.0 : 0.5};
                ASSERT_EQ(document.waveforms.AddPoint(nullptr, 0, point, 2), 0);
            }
            document.waveforms.EndBranch(nullptr, CBranchContext{});
        }
    }

    testdoubles::MessageEnvironment env;
    RecordingSink sink;
    CBatchReportSink* previous = nullptr;
    CG2DDoc document;
};

TEST_F(ExpressionErrorsTest, TwentyLinesForTheFirstCasesThenOnePerCase)
{
    // Case 1 uses up the 20 lines alone with its 25 failures; cases 2 and 4 add one line each and
    // case 3 none: 20 + 1 + 0 + 1 = 22.
    Store({25, 5, 0, 3});
    document.ReportExpressionErrors();
    ASSERT_EQ(sink.lines.size(), 22u);
    EXPECT_EQ(sink.lines[0], "amp.cir At T = 0, DIFA(V(1),V(2)) generated an error.\n");
    EXPECT_EQ(sink.lines[19], "amp.cir At T = 0.019, DIFA(V(1),V(2)) generated an error.\n");
    EXPECT_EQ(sink.lines[20], "amp.cir At T = 0, DIFA(V(1),V(2)) generated an error.\n");   // case 2
    EXPECT_EQ(sink.lines[21], "amp.cir At T = 0, DIFA(V(1),V(2)) generated an error.\n");   // case 4
    // Still 1 after 22 lines, so it does not count lines.
    EXPECT_EQ(document.errorsReported, 1);
}

TEST_F(ExpressionErrorsTest, NothingWithoutFailures)
{
    Store({0, 0});
    document.ReportExpressionErrors();
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(document.errorsReported, 0);
}

TEST_F(ExpressionErrorsTest, NothingWithoutABatchReport)
{
    // Three failures are stored so that the missing sink alone accounts for the silence.
    Store({3});
    SetBatchReportSink(nullptr);
    document.ReportExpressionErrors();
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(document.errorsReported, 0);
}

} // namespace
