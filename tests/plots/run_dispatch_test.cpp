// Running an analysis: which engine routine runs, retrace repetitions, errors; and the plot rows
// turned into the plots of a run.
#include "plots/run_dispatch.h"

#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Replaces the engine with a recorder: each routine RunAnalysis asks for becomes a word in calls,
// and the returned status is whatever the test chose. Order, number and outcome of engine calls
// can then be checked without solving a circuit.
class EngineDoc : public CG2DDoc {
public:
    std::vector<std::string> calls;
    // The default -1 equals no call number, so nothing fails unless a test sets it.
    int failAt = -1;   // the call (0-based) that fails with 15056
    int pssStatus = 0;

    int RunAnalysisKind(int routine) override
    {
        // Taken before the word is added, so the first call is number 0.
        const int call = static_cast<int>(calls.size());
        switch (routine) {
        case kRoutineTransient:
            // The flag is read during the call, so the word shows whether RunAnalysis had already
            // set it when the routine started, not just afterwards.
            calls.push_back(lastRepetition ? "transient last" : "transient");
            break;
        case kRoutineAc:
            calls.push_back("ac");
            break;
        case kRoutineDcSweep:
            calls.push_back("dc");
            break;
        case kRoutineStability:
            calls.push_back("stability");
            break;
        case kRoutinePeriodicSteadyState:
            calls.push_back("pss");
            // A failing status leaves before pssFinished is set, so the document never looks as if
            // the steady state had been reached.
            if (pssStatus)
                return pssStatus;
            pssFinished = 1;
            break;
        case kAnalysisHarmonic:
        case kAnalysisIntermodulation:
            // Not built: the document's own routine says so.
            calls.push_back("distortion");
            // The status comes from the base class here, so failAt has no effect on the distortion
            // kinds.
            return CG2DDoc::RunAnalysisKind(routine);
        default:
            calls.push_back("?");
        }
        return call == failAt ? kStatusStoppedByUser : kStatusOk;
    }
    void FinishPeriodicSteadyState() override { calls.push_back("finish pss"); }
};

struct Dispatch : ::testing::Test {
    testdoubles::MessageEnvironment env;
    CCTDoc circuit{kDocText};
    EngineDoc doc;
    Dispatch()
    {
        // The links go both ways: the document reaches its circuit, and the circuit's run takes
        // its context and site from the document.
        doc.circuitDocument = &circuit;
        circuit.GetThread()->analysisDocument = &doc;
        doc.SetRowCount(1);
        doc.plotRows[0].plotGroup = "1";
        doc.plotRows[0].yExpression = "v(1)";
    }
};

TEST_F(Dispatch, EachKindRunsItsRoutine)
{
    // Kind 9 stands for a number with no routine: it makes no engine call and still returns
    // kStatusOk.
    const struct {
        unsigned kind;
        std::vector<std::string> calls;
        int status = kStatusOk;
    } cases[] = {
        {0, {"transient last"}}, {1, {"ac"}}, {2, {"dc"}},
        // The distortion kinds are not built: the run says so and fails.
        {3, {"distortion"}, kStatusAlreadyReported}, {4, {"distortion"}, kStatusAlreadyReported},
        {5, {"stability"}}, {9, {}},
    };
    for (const auto& c : cases) {
        // One document serves all cases, so the traces of the previous case are wiped. Without
        // resetting runCompleted, the last check would pass on the value left by the case before.
        doc.calls.clear();
        doc.runCompleted = 0;
        env.presenter.boxes.clear();
        // The field gets 0 for a kind above 5, while RunAnalysis still receives the number itself;
        // the argument is what selects the routine.
        doc.analysisKind = static_cast<int32_t>(c.kind > 5 ? 0 : c.kind);
        EXPECT_EQ(RunAnalysis(doc, c.kind), c.status) << c.kind;
        EXPECT_EQ(doc.calls, c.calls) << c.kind;
        EXPECT_EQ(doc.runCompleted, 1);
    }
}

TEST_F(Dispatch, RetraceRunsRepeatTheTransientRoutine)
{
    // Retraces need mode 3 together with a count in limits text 4. With "3" the routine runs three
    // times, and just the third call sees lastRepetition set.
    doc.stateVariablesMode = 3;
    doc.limits.SetText(4, "3");
    EXPECT_EQ(RunAnalysis(doc, 0), 0);
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"transient", "transient", "transient last"}));

    // Fewer than one retrace run is a wrong field, not a run that did nothing and succeeded.
    for (const char* count : {"0", "0.5", "-2"}) {
        SCOPED_TRACE(count);
        doc.calls.clear();
        circuit.GetThread()->messageList.clear();
        env.presenter.boxes.clear();
        doc.limits.SetText(4, count);
        EXPECT_EQ(RunAnalysis(doc, 0), kStatusAlreadyReported);
        EXPECT_TRUE(doc.calls.empty());
        // The message may arrive in the run's list or in a box, so both are joined before
        // searching.
        std::string shown = circuit.GetThread()->messageList;
        for (const auto& box : env.presenter.boxes)
            shown += box.text + "\n" + box.infoText + "\n";
        // The field's message is shown the first time.
        if (std::string(count) == "0") {
            EXPECT_NE(shown.find("The number of Retrace Runs must be at least 1."), std::string::npos) << shown;
        }
    }
    doc.calls.clear();

    // Another mode, or an unattended run, runs once whatever the field says.
    doc.limits.SetText(4, "3");
    doc.stateVariablesMode = 2;
    EXPECT_EQ(RunAnalysis(doc, 0), 0);
    doc.stateVariablesMode = 3;
    // The mode is back at 3, so the quiet run alone brings the count of 3 down to one. The calls
    // are not cleared in between, hence one entry from each of the two runs.
    doc.quietRun = 1;
    EXPECT_EQ(RunAnalysis(doc, 0), 0);
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"transient last", "transient last"}));
}

TEST_F(Dispatch, AStoppedRepetitionEndsTheLoop)
{
    doc.stateVariablesMode = 3;
    doc.limits.SetText(4, "4");
    // Call 1 is the second of four. Both words lack "last" because the flag was still clear during
    // them, yet it reads 1 afterwards: a stopped loop also leaves lastRepetition and runCompleted
    // set.
    doc.failAt = 1;
    EXPECT_EQ(RunAnalysis(doc, 0), kStatusStoppedByUser);
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"transient", "transient"}));
    EXPECT_EQ(doc.lastRepetition, 1);
    EXPECT_EQ(doc.runCompleted, 1);
}

TEST_F(Dispatch, BadRetraceCountStopsBeforeAnyRun)
{
    doc.stateVariablesMode = 3;
    doc.limits.SetText(4, "(");
    EXPECT_EQ(RunAnalysis(doc, 0), kStatusAlreadyReported);
    EXPECT_TRUE(doc.calls.empty());
}

TEST_F(Dispatch, PeriodicSteadyStateRunsFirstAndItsFailureEndsTheRun)
{
    doc.doPssOption = true;
    EXPECT_EQ(RunAnalysis(doc, 0), 0);
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"pss", "transient last", "finish pss"}));

    doc.calls.clear();
    // The first run left this at 1, so it is cleared to make the second start as a fresh one. The
    // failure then skips both the transient routine and the finishing step.
    doc.pssFinished = 0;
    doc.pssStatus = kStatusAlreadyReported;
    EXPECT_EQ(RunAnalysis(doc, 0), kStatusAlreadyReported);
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"pss"}));
}

// ---- plot rows into plots ----

class PlotDoc : public CG2DDoc {
public:
    struct Made {
        int row;
        std::string expression;
        int flags;
        int mode;
    };
    std::vector<Made> made;
    // Notes the arguments, then lets the base class make the real plot, so group counts and
    // indexes come out as in a normal run. An X expression of "BAD" fails at column 2 before
    // anything is noted, so made lacks that row.
    int AddPlotRow(CThread* run, int row, const std::string& y, int flags, int mode, int* failingColumn) override
    {
        if (plotRows[static_cast<size_t>(row)].xExpression == "BAD") {
            *failingColumn = 2;
            return kStatusFailedUnreported;
        }
        made.push_back({row, y, flags, mode});
        return CG2DDoc::AddPlotRow(run, row, y, flags, mode, failingColumn);
    }
};

struct Limits : ::testing::Test {
    testdoubles::MessageEnvironment env;
    CThread run;
    PlotDoc doc;
    Limits()
    {
        run.analysisDocument = &doc;
        doc.analysisKind = 0;
    }
    // The returned reference points into the plotRows vector and may dangle after the next AddRow,
    // so finish changing a row before adding another.
    CLimitRow& AddRow(const char* group, const char* y, const char* x = "T")
    {
        doc.plotRows.push_back(CLimitRow(x, y));
        doc.plotRows.back().plotGroup = group;
        return doc.plotRows.back();
    }
};

TEST_F(Limits, AListExpressionMakesOnePlotPerAlternative)
{
    AddRow("1", "V([1,2,3])");
    ASSERT_EQ(ProcessLimits(doc, &run, 1, 0, 0), 0);
    ASSERT_EQ(doc.made.size(), 3u);
    EXPECT_EQ(doc.made[0].expression, "V(1)");
    EXPECT_EQ(doc.made[2].expression, "V(3)");
    EXPECT_EQ(doc.made[0].flags, kPlotShown);
    EXPECT_EQ(doc.made[0].mode, 264 + kPlotModeFromList);
    // Each alternative counts as a group of its own although the row names just group "1"; the
    // last index is 3 - 1 = 2.
    EXPECT_EQ(doc.plotGroupCount, 3);
    EXPECT_EQ(doc.lastPlotIndex, 2);
}

TEST_F(Limits, PlotGroupZeroIsNotPlottedAndNothingToPlotIsAnError)
{
    AddRow("0", "v(1)");
    EXPECT_EQ(ProcessLimits(doc, &run, 1, 0, 0), kStatusAlreadyReported);
    EXPECT_TRUE(doc.made.empty());
    // The row itself is rewritten: its "0" becomes a blank.
    EXPECT_EQ(doc.plotRows[0].plotGroup, " ");
    ASSERT_FALSE(env.presenter.boxes.empty());
    EXPECT_NE(env.presenter.boxes.back().text.find("Must select an expression to plot."), std::string::npos);
}

TEST_F(Limits, HarmonicDistortionNeedsNoPlottedRow)
{
    doc.analysisKind = 3;
    AddRow("", "v(1)");
    EXPECT_EQ(ProcessLimits(doc, &run, 1, 0, 0), 0);
    EXPECT_TRUE(env.presenter.boxes.empty());
    // The same row with an empty group now fails, which shows that the analysis kind made the
    // difference.
    doc.analysisKind = 0;
    EXPECT_EQ(ProcessLimits(doc, &run, 1, 0, 0), kStatusAlreadyReported);
}

TEST_F(Limits, NumericOutputRowsMakeUnshownPlotsInTheSecondPass)
{
    CLimitRow& printed = AddRow("", "i(R1)");
    printed.flags = kRowPrintOnly;
    AddRow("1", "v(1)");
    ASSERT_EQ(ProcessLimits(doc, &run, 0, 0, 1), 0);
    ASSERT_EQ(doc.made.size(), 2u);
    // The plotted row 1 comes first although it stands second in the table; the print-only row 0
    // follows and adds nothing to plotGroupCount.
    EXPECT_EQ(doc.made[0].row, 1);
    EXPECT_EQ(doc.made[0].mode, 266 + kPlotModeNoPrepare);
    EXPECT_EQ(doc.made[1].row, 0);
    EXPECT_EQ(doc.made[1].flags, kPlotNumericOutput);
    EXPECT_EQ(doc.made[1].mode, 10 + kPlotModeNoPrepare);
    EXPECT_EQ(doc.waveformOutput, 1);
    EXPECT_EQ(doc.plotGroupCount, 1);
}

TEST_F(Limits, IgnoredExpressionErrorsMarkTheColumnAndTheOtherRowsGoOn)
{
    doc.ignoreExpressionErrors = 1;
    AddRow("1", "v(1)", "BAD");
    AddRow("1", "v(2)");
    ASSERT_EQ(ProcessLimits(doc, &run, 1, 0, 0), 0);
    // The mark's index is the failing column that AddPlotRow reported, here 2.
    EXPECT_EQ(doc.plotRows[0].errorMarks[2], 1);
    ASSERT_EQ(doc.made.size(), 1u);
    EXPECT_EQ(doc.made[0].row, 1);
    EXPECT_EQ(doc.made[0].mode, 264 + kPlotModeIgnoreErrors);
    EXPECT_EQ(doc.plotGroupCount, 1);
}

TEST_F(Limits, AMissingBracketIsReportedAndEndsTheRun)
{
    AddRow("1", "V([1,2)");
    EXPECT_EQ(ProcessLimits(doc, &run, 1, 0, 0), kStatusAlreadyReported);
    EXPECT_TRUE(doc.made.empty());
    ASSERT_FALSE(env.presenter.boxes.empty());
    EXPECT_NE(env.presenter.boxes.back().text.find("The ending bracket ']' is missing"), std::string::npos);
}

TEST_F(Limits, PagesKeepTheirSettingsByNameWhateverTheCase)
{
    // "Output" matches "OUTPUT", so no third page appears: the entry takes the row's spelling and
    // keeps its 3 and 9.
    doc.plotPages = {CPlotPage{"Main", 2, 7}, CPlotPage{"OUTPUT", 3, 9}};
    AddRow("1", "v(1)");
    AddRow("2", "v(2)").page = "Output";
    ASSERT_EQ(ProcessLimits(doc, &run, 1, 0, 0), 0);
    ASSERT_EQ(doc.plotPages.size(), 2u);
    EXPECT_EQ(doc.plotPages[1].name, "Output");
    EXPECT_EQ(doc.plotPages[1].plotsPerRow, 3);
    EXPECT_EQ(doc.plotPages[1].settingsWord, 9);
    EXPECT_EQ(doc.plotPages[0].settingsWord, 7);
}

} // namespace
