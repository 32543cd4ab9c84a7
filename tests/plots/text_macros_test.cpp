// The text macros of the analysis windows: the run conditions a title, legend or header names
// ($Temperature, $case, $mccase, $accumulated, $StepNameJ ... $Stepping, $pagename), the run label
// and default title templates, and a stepped circuit run through the analysis session whose run
// labels, branch headers and window caption name each step's value.
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/analysis_session.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_open.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "plots/g2d_doc.h"
#include "plots/text_macros.h"
#include "support/status_codes.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace text_macros_test {

// A document with stored runs (branch records) at the given temperatures, Monte Carlo cases 1, 2 ...
class MacroDoc : public ::testing::Test {
protected:
    void TearDown() override { WorkspaceState().currentAnalysis = savedAnalysis; }

    void StoreRuns(const std::vector<double>& temperatures)
    {
        doc.waveforms.branchRecords.assign(temperatures.size(), CBranchRecord{});
        for (size_t b = 0; b < temperatures.size(); ++b) {
            doc.waveforms.branchRecords[b].temperature = temperatures[b];
            doc.waveforms.branchRecords[b].monteCarloCase = static_cast<int32_t>(b) + 1;
        }
        doc.waveforms.branchCount = static_cast<int32_t>(temperatures.size());
    }
    // Entry 0 steps R1 through the list 1K 2K 3K, one stored run per value.
    void StepR1(uint32_t methodFlags)
    {
        StoreRuns({27, 27, 27});
        doc.stepEntries[0].name = "R1";
        doc.stepEntries[0].flags = kStepInUse | methodFlags;
        CBoundStep step;
        step.entry = 0;
        step.label = "R1";
        step.values = {1000, 2000, 3000};
        step.texts = {"1K", "2K", "3K"};
        doc.shownSteps = {step};
        for (int b = 0; b < 3; ++b) {
            doc.waveforms.branchRecords[static_cast<size_t>(b)].steppedIndexes[0] = b;
            doc.waveforms.branchRecords[static_cast<size_t>(b)].steppedValues[0] = step.values[static_cast<size_t>(b)];
        }
        doc.steppingCounter = 4;   // after the run: past its last step
        WorkspaceState().currentAnalysis = &doc;
    }
    std::string Expand(const std::string& text, CTextMacroRequest request = {}) const
    {
        return doc.ExpandTextMacros(nullptr, text, request);
    }
    static CTextMacroRequest Summary()
    {
        CTextMacroRequest request;
        request.summary = true;
        return request;
    }
    static CTextMacroRequest Run(int runIndex)
    {
        CTextMacroRequest request;
        request.runIndex = runIndex;
        return request;
    }

    CG2DDoc doc;
    CANDoc* savedAnalysis = WorkspaceState().currentAnalysis;
};

TEST_F(MacroDoc, TheTemperatureOfASummaryIsTheRangeOfTheRunsAndOfOneRunItsValue)
{
    StoreRuns({27, 50});
    EXPECT_EQ(Expand("$Temperature", Summary()), "Temperature=27...50");
    EXPECT_EQ(Expand("$TempLow/$TempHigh", Summary()), "27/50");
    // Outside a summary the shown run's own temperature: the last run, or the one asked for.
    EXPECT_EQ(Expand("$Temperature"), "Temperature=50");
    EXPECT_EQ(Expand("$Temperature $TempCurrent", Run(0)), "Temperature=27 27");

    StoreRuns({27});
    EXPECT_EQ(Expand("$Temperature", Summary()), "Temperature=27");
    StoreRuns({27, 27});
    EXPECT_EQ(Expand("$Temperature", Summary()), "Temperature=27") << "equal ends make no range";
}

TEST_F(MacroDoc, WithoutStoredRunsTheTemperatureTextsAreNotAvailable)
{
    EXPECT_EQ(Expand("[$Temperature] $TempLow $TempHigh $TempCurrent"), "[] NA NA NA");
}

TEST_F(MacroDoc, MacrosAreMatchedWithoutRegardToCaseAndEveryOccurrenceIsReplaced)
{
    StoreRuns({27, 50});
    EXPECT_EQ(Expand("$TEMPLOW $templow $TeMpHiGh $TEMPERATURE", Summary()), "27 27 50 Temperature=27...50");
}

TEST_F(MacroDoc, WithMonteCarloOffCaseDisappearsAndMcCaseStillGivesTheCaseNumber)
{
    StoreRuns({27, 27, 27});
    EXPECT_EQ(Expand("[$case] $mccase", Run(1)), "[] 2");
    doc.monteCarloEnabled = true;
    EXPECT_EQ(Expand("[$case] $mccase", Run(1)), "[Case=2] 2");
    doc.caseCounter = 3;
    EXPECT_EQ(Expand("$case", Summary()), "Case=3") << "a summary names the program's case number";
}

TEST_F(MacroDoc, TheAccumulatedRunIsARangeInSummariesAndTheShownRunsNumberOtherwise)
{
    StoreRuns({27, 27, 27});
    for (size_t b = 0; b < 3; ++b)
        doc.waveforms.branchRecords[b].accumulatedRuns = static_cast<int32_t>(b) + 1;
    EXPECT_EQ(Expand("[$accumulated]"), "[]") << "no accumulated runs";
    doc.accumulatedRuns = 3;
    EXPECT_EQ(Expand("$accumulated", Summary()), "Run=1...3");
    EXPECT_EQ(Expand("$accumulated", Run(1)), "Run=2");
    doc.accumulatedRuns = 1;
    EXPECT_EQ(Expand("$accumulated", Summary()), "Run=1");
}

TEST_F(MacroDoc, WithoutAnOpenAnalysisEveryStepNameIsNotAvailable)
{
    StepR1(kStepList);
    WorkspaceState().currentAnalysis = nullptr;
    EXPECT_EQ(Expand("$StepName1 $StepName2 $StepName50 $StepLow1 $StepCurrent1 [$Stepping1] [$Stepping]"),
              "NA NA NA NA NA [] []");
}

TEST_F(MacroDoc, TheTextsOfASteppedEntryNameItsValuesAndAnEntryThatIsOffIsNotAvailable)
{
    StepR1(kStepList);
    EXPECT_EQ(Expand("$StepName1 $StepLow1 $StepHigh1 $StepCurrent1 $Stepping1", Run(1)), "R1 1K 3K 2K R1=2K");
    EXPECT_EQ(Expand("$Stepping", Summary()), "R1=1K...3K");
    EXPECT_EQ(Expand("$StepName2 $StepCurrent12 [$Stepping2]"), "NA NA []");

    // A range that is not a list: its lowest and highest stored values as numbers.
    StepR1(0);
    EXPECT_EQ(Expand("$StepLow1 $StepHigh1 $Stepping1", Summary()), "1K 3K R1=1K...3K");
    EXPECT_EQ(Expand("$Stepping1", Run(2)), "R1=3K") << "the value word of the shown run";
}

TEST_F(MacroDoc, TheSteppedTextsOfSeveralEntriesAreJoinedByBlanksOrLines)
{
    StepR1(kStepList);
    doc.stepEntries[11].name = "C1";
    doc.stepEntries[11].flags = kStepInUse | kStepList;
    CBoundStep c1;
    c1.entry = 11;
    c1.label = "C1";
    c1.values = {1e-6, 2e-6};
    c1.texts = {"1U", "2U"};
    doc.shownSteps.push_back(c1);
    doc.waveforms.branchRecords[0].steppedIndexes[11] = 1;
    EXPECT_EQ(Expand("$Stepping", Run(0)), "R1=1K C1=2U");
    EXPECT_EQ(Expand("$StepName12/$StepName1", Run(0)), "C1/R1") << "entry 12 is not entry 1 followed by 2";
    CTextMacroRequest lines = Run(0);
    lines.newlines = true;
    EXPECT_EQ(Expand("$Stepping", lines), "R1=1K\nC1=2U\n");
}

TEST_F(MacroDoc, ThePageNameNamesThePageOfASplitWindow)
{
    doc.plotPages = {CPlotPage{"Main"}, CPlotPage{"Detail"}};
    CTextMacroRequest request;
    request.page = 1;
    EXPECT_EQ(Expand("[$pagename]", request), "[]") << "one pane shows every page";
    doc.paneCount = 2;
    EXPECT_EQ(Expand("[$PAGENAME]", request), "[Detail]");
    EXPECT_EQ(Expand("[$pagename]"), "[$pagename]") << "no page asked for";
}

// The run label template names what varies between the runs.
TEST_F(MacroDoc, TheRunLabelNamesWhatTheRunsVary)
{
    EXPECT_EQ(BuildRunLabel(doc, nullptr, false, false, false), "");
    StoreRuns({27, 50});
    EXPECT_EQ(BuildRunLabel(doc, nullptr, false, false, false), "") << "no temperature list";
    EXPECT_EQ(BuildRunLabel(doc, nullptr, false, true, false), "$Temperature");
    CBoundStep list;
    list.kind = StepTargetKind::kTemperature;
    list.values = {27, 50};
    doc.shownSteps = {list};
    EXPECT_EQ(BuildRunLabel(doc, nullptr, true, false, false), "$Temperature");

    StepR1(kStepList);
    doc.monteCarloEnabled = true;
    doc.accumulatedRuns = 2;
    EXPECT_EQ(BuildRunLabel(doc, nullptr, false, false, false), "$Accumulated $Stepping $case");
    // A summary of one step and one case names neither unless asked to.
    doc.steppingCounter = 1;
    doc.caseCounter = 1;
    EXPECT_EQ(BuildRunLabel(doc, nullptr, true, false, false), "$Accumulated");
    EXPECT_EQ(BuildRunLabel(doc, nullptr, true, false, true), "$Accumulated $Stepping $case");
}

TEST_F(MacroDoc, TheDefaultTitleNamesThePageOnlyInAWindowOfSeveralPages)
{
    doc.plotPages = {CPlotPage{"Main"}};
    EXPECT_EQ(BuildDefaultTitle(doc, true, 0, false), "$NAMEEXT");
    doc.plotPages.push_back(CPlotPage{"Detail"});
    EXPECT_EQ(BuildDefaultTitle(doc, true, 1, false), "$NAMEEXT $PAGENAME");
    EXPECT_EQ(BuildDefaultTitle(doc, true, -1, false), "$NAMEEXT");
    doc.paneCount = 2;
    EXPECT_EQ(GetTitleText(doc, true, 1, false), " Detail") << "no circuit: the file name is empty";

    // A retraced transient names its run outside summaries.
    doc.analysisKind = kAnalysisTransient;
    doc.stateVariablesMode = 3;
    doc.repeatCount = 3;
    doc.repetitionIndex = 1;
    EXPECT_EQ(BuildDefaultTitle(doc, false, -1, false), "$NAMEEXT Run=2");
    EXPECT_EQ(BuildDefaultTitle(doc, true, -1, false), "$NAMEEXT");
}

// ---- a stepped circuit through the analysis session ----

class SteppedRun : public ::testing::Test {
protected:
    void SetUp() override { ResetUserBreak(); }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }
    void Open(const std::string& text)
    {
        const std::string path = dir / "rc_steps.cir";
        std::ofstream(path) << text;
        int status = 0;
        doc.reset(OpenCircuitFile(path.c_str(), 0, &status));
        ASSERT_NE(doc, nullptr) << Messages();
    }
    std::string Report(const std::string& extension = "TNO") const
    {
        std::ifstream file(dir / ("rc_steps." + extension));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Runs the analysis of the kind (0 transient, 1 AC, 2 DC) from its start to its close; the
    // report it wrote.
    std::string RunToEnd(int kind, const std::string& extension)
    {
        CAnalysisSession session(*doc);
        EXPECT_EQ(session.Start(kind), kStatusOk) << Messages();
        EXPECT_EQ(session.Run(), kStatusOk) << Messages();
        session.Close();
        return Report(extension);
    }
    // Each text occurs in the report, after the one before it.
    static void ExpectInOrder(const std::string& report, const std::vector<std::string>& texts)
    {
        size_t from = 0;
        for (const std::string& text : texts) {
            const size_t at = report.find(text, from);
            ASSERT_NE(at, std::string::npos) << "'" << text << "' in order in\n" << report;
            from = at + text.size();
        }
    }

    testdoubles::MessageEnvironment env;
    TempDir dir;
    std::unique_ptr<CCTDoc> doc;
};

const char* const kSteppedCircuit = "* RC step over three resistors\n"
                                    "V1 IN 0 PULSE(0 1 0 1N 1N 1 2)\n"
                                    "R1 IN OUT 1K\n"
                                    "C1 OUT 0 1U\n"
                                    ".DEFINE GAIN 5\n"
                                    ".TRAN 0.1M 1M\n"
                                    ".STEP R1 LIST 1K 2K 3K\n"
                                    ".PRINT TRAN V(OUT)\n"
                                    ".END\n";

TEST_F(SteppedRun, TheRunLabelsOfASteppedResistorNameEachStepsValue)
{
    Open(kSteppedCircuit);
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();
    const CG2DDoc& analysis = *session.Analysis();
    ASSERT_EQ(analysis.waveforms.branchCount, 3);

    const char* const values[] = {"1K", "2K", "3K"};
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(FormatPlotText(analysis, nullptr, false, false, b), std::string("R1=") + values[b]);
        EXPECT_EQ(BranchHeaderText(analysis, nullptr, "Transient Analysis", b),
                  std::string("rc_steps.cir\nTransient Analysis\nR1=") + values[b]);
    }
    EXPECT_EQ(FormatPlotText(analysis, nullptr, true, false, -1), "R1=1K...3K");
    CTextMacroRequest request;
    request.runIndex = 1;
    EXPECT_EQ(analysis.ExpandTextMacros(nullptr, "$NAME: gain $GAIN$, $StepName1=$StepCurrent1", request),
              "rc_steps: gain 5, R1=2K");
    EXPECT_EQ(analysis.ExpandTextMacros(nullptr, "$TempCurrent", request), "27") << "the stored case's temperature";
    EXPECT_EQ(GetTitleText(analysis, true, -1, false), "rc_steps.cir R1=1K...3K");
    EXPECT_EQ(WindowCaption(analysis), "rc_steps.cir R1=1K...3K - Transient Analysis");

    // The numeric output names every case's value in its branch header.
    ExpectInOrder(Report(), {"R1=1K ", "R1=2K ", "R1=3K "});
    session.Close();
}

// A run that prints its points as tables stores no branches: while each case runs, its branch
// header still names its temperature.
TEST_F(SteppedRun, TheBranchHeadersOfAnACRunOverTwoTemperaturesNameEachTemperature)
{
    Open("* RC filter at two temperatures\n"
         "V1 IN 0 AC 1\n"
         "R1 IN OUT 1K\n"
         "C1 OUT 0 1U\n"
         ".AC DEC 5 10 1K\n"
         ".TEMP 0 50\n"
         ".PRINT AC VM(OUT)\n"
         ".END\n");
    ExpectInOrder(RunToEnd(1, "ANO"), {"*** ", "Temperature=0 ", "Temperature=50 "});
}

// The second variable of a DC sweep names each table of the sweep.
TEST_F(SteppedRun, TheBranchHeadersOfADcSweepNameTheValueOfItsSecondVariable)
{
    Open("* divider swept by two sources\n"
         "V1 IN 0 DC 0\n"
         "V2 B 0 DC 0\n"
         "R1 IN OUT 1K\n"
         "R2 OUT B 1K\n"
         ".DC V1 0 1 0.5 V2 0 2 2\n"
         ".PRINT DC V(OUT)\n"
         ".END\n");
    ExpectInOrder(RunToEnd(2, "DNO"), {"*** ", "V2=0 ", "V2=2 "});
}

// While a case runs, the run list names the temperature of every run object taking part; the
// combined text is cut to 49 characters.
TEST_F(SteppedRun, TheCombinedTemperatureTextHoldsAtMost49Characters)
{
    Open(kSteppedCircuit);
    CAnalysisSession session(*doc);
    ASSERT_EQ(session.Start(0), kStatusOk) << Messages();
    ASSERT_EQ(session.Run(), kStatusOk) << Messages();
    CG2DDoc& analysis = *session.Analysis();
    // Up to six run objects (every machine has at least two slots), each at its own temperature.
    const int runs = std::min(doc->SlotCount(), 6);
    ASSERT_GE(runs, 2);
    analysis.slotsUsed = runs;
    analysis.runOrder.clear();
    std::string temperatures;
    for (int slot = 0; slot < runs; ++slot) {
        CThread* run = doc->GetRunThread(slot);
        ASSERT_NE(run, nullptr);
        run->temperature = -(slot + 1) * 1.11e-300;
        analysis.runOrder.push_back(slot);
        // -1.11E-300, -2.22E-300 ...: format_value_short keeps two decimals of the mantissa.
        const std::string digit = std::to_string(slot + 1);
        temperatures += (slot ? ",-" : "-") + digit + "." + digit + digit + "E-300";
    }
    analysis.caseInProgress = 1;
    CTextMacroRequest request;
    request.listRuns = true;
    const std::string combined = "Temperature=" + temperatures;
    EXPECT_EQ(analysis.ExpandTextMacros(nullptr, "$Temperature", request), combined.substr(0, 49));
    EXPECT_EQ(analysis.ExpandTextMacros(nullptr, "$TempCurrent", request), temperatures)
        << "only the combined text is cut";
    analysis.caseInProgress = 0;
    session.Close();
}

} // namespace
