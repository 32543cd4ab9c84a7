/*
 * Runs an analysis on a 2D document and turns its limits rows into plots. RunAnalysis resets the
 * run state and passes a CG2DRunner to the analysis table, which works on the document through the
 * runner's overrides. ProcessLimits expands the rows, adds a plot per expression with AddPlotRow,
 * sets it up with SetupPlotForRun and takes it back with RemovePlot when a set-up error is to be
 * ignored. These steps share plotRowLinks, plotCount, plotGroupCount and plotPages, and plotCount
 * has to stay equal to the number of links.
 */
#include "plots/run_dispatch.h"

#include "circuit/circuit_doc.h"
#include "engine/analysis_table.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "platform/tick_count.h"
#include "plots/analysis_message_view.h"
#include "plots/g2d_doc.h"
#include "plots/g2d_pss.h"
#include "plots/limits_data.h"
#include "plots/limits_eval.h"
#include "plots/measure_workbook.h"
#include "plots/plot_cursors.h"
#include "plots/plot_object_geometry.h"
#include "plots/plot_rows.h"
#include "plots/row_expressions.h"
#include "plots/stability_texts.h"
#include "results/noise_report.h"
#include "results/numeric_output.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/verbose_log.h"
#include "support/wait_dialog.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <cmath>
#include <strings.h>


namespace {

constexpr int kMessageNothingToPlot = 13801;
constexpr int kMessageProcessLimits = 17917;
// This and the next constant index a row's errorMarks.
constexpr int kColumnPlotGroup = 1;
constexpr int kColumnYExpression = 3;

bool IsDistortionKind(int kind)
{
    return kind == kAnalysisHarmonic || kind == kAnalysisIntermodulation;
}

void ShowStatusId(int id)
{
    char text[256];
    GetResString(text, sizeof text, id);
    GetPresenter().SetStatusText(text);
}

// Plot role flags from a row's option bits, the first that matches.
int PlotRoleOf(uint32_t options)
{
    // The order of the table is the priority and does not follow the bit values: options 0x0900
    // give 32, because 0x0100 stands before 0x0800.
    static constexpr struct {
        uint32_t bit;
        int role;
    } kRoles[] = {{0x2000, 1024}, {0x0200, 64}, {0x0100, 32}, {0x1000, 512}, {0x0800, 256}};
    for (const auto& entry : kRoles) {
        if (options & entry.bit)
            return entry.role;
    }
    return 0;
}

CPlotPage* FindPage(std::vector<CPlotPage>& pages, const std::string& name)
{
    // Case is ignored, so "main" and "Main" are one page. The pointer refers into the vector and
    // is stale once a page is added.
    for (CPlotPage& page : pages) {
        if (strcasecmp(page.name.c_str(), name.c_str()) == 0)
            return &page;
    }
    return nullptr;
}

// The analysis table's steps on a 2D analysis document.
class CG2DRunner final : public CAnalysisRunner {
public:
    CG2DRunner(CG2DDoc& document, bool attended) : doc_(document), attended_(attended) {}

    int RunRoutine(int routine) override { return doc_.RunAnalysisKind(routine); }

    int RunRepetitions(int routine) override
    {
        int status = kStatusOk;
        for (doc_.repetitionIndex = 0; doc_.repetitionIndex < doc_.repeatCount; ++doc_.repetitionIndex) {
            // Set before the routine starts, so that it holds during the run: three repetitions
            // see 0, 0 and 1.
            doc_.lastRepetition = doc_.repetitionIndex == doc_.repeatCount - 1 ? 1 : 0;
            status = doc_.RunAnalysisKind(routine);
            if (status != kStatusOk)
                break;
        }
        // A repetition that fails early leaves the flag at 0, so it is raised again here.
        doc_.lastRepetition = 1;
        return status;
    }

    // Retrace (state variables mode 3) repeats a watched transient run as often as field 4 says.
    int CountRepetitions(int kind) override
    {
        // Set before the tests, so the early returns, a failed evaluation included, leave a single
        // run and not the count of an earlier analysis.
        doc_.repeatCount = 1;
        if (kind != kAnalysisTransient || doc_.stateVariablesMode != 3 || !attended_ || doc_.probeMode != 0)
            return kStatusOk;
        double runs = 1.0;
        if (CThread* run = MainRun())
            if (const int status = EvalLimitValue(doc_.RunLimits(), *run, kRetraceRunsField, &runs))
                return status;
        // Fewer than one run is no run at all: the field is wrong, not the analysis finished.
        if (!(runs >= 1.0)) {
            if (CThread* run = MainRun())
                run->ReportRunMessageId(kLimitsFieldPlace, kRetraceRunsField, 0,
                                        doc_.limits.Text(kRetraceRunsField).c_str(),
                                        kMsgRetraceRunsTooFew);
            return kStatusAlreadyReported;
        }
        // The fraction is dropped, so 2.9 gives 2 runs. The test above keeps this at 1 or more and
        // also turns away NaN, for which runs >= 1.0 is false.
        doc_.repeatCount = static_cast<int32_t>(std::trunc(runs));
        return kStatusOk;
    }

    bool PeriodicSteadyStateAsked() const override { return doc_.doPssOption; }
    int PreparePeriodicSteadyState() override { return PreparePSS(doc_); }
    bool PeriodicSteadyStateFinished() const override { return doc_.pssFinished != 0; }
    void FinishPeriodicSteadyState() override { doc_.FinishPeriodicSteadyState(); }

    int RunTransient() override { return doc_.Transient(); }
    int RunDCSweep() override { return doc_.DCSweep(); }
    int RunAC() override { return doc_.AC(); }
    int RunStability() override { return doc_.Stability(); }
    int RunHarmonicDistortion() override { return ::RunHarmonicDistortion(doc_); }
    int RunIntermodDistortion() override { return ::RunIntermodDistortion(doc_); }

    // The run's numeric output ends with the run.
    int CloseRunOutputs(int status) override
    {
        // Failures and temperature warnings are written first, while the outputs are still open.
        WriteRunFailures(doc_);
        if (doc_.sharedOutput && doc_.sharedOutput->mode == kStreamWrite)
            PrintTemperatureWarnings(doc_, *doc_.sharedOutput);
        CloseCaseOutputs(doc_);
        // A run that has already failed keeps its own status, and the close error is then not
        // shown.
        if (const int closeStatus = doc_.CloseNumericOutput(); closeStatus != kStatusOk && status == kStatusOk) {
            WaitDialog(MainRun(), 0, "E", closeStatus, doc_.GetNumericOutputName().c_str());
            return kStatusAlreadyReported;
        }
        // The rows of performance functions, computed now that every branch is complete, take the
        // places of their markers.
        if (CThread* run = MainRun(); run && !doc_.finalBranches.empty()) {
            // The values have to be computed before the rewrite can put them into the output,
            // which has been closed by now. Errors of both steps are read from errorStatus.
            doc_.CalcFinalFunctions(*run);
            doc_.RewriteFinalFunctionOutput(*run);
            if (run->errorStatus != kStatusOk && status == kStatusOk)
                status = kStatusAlreadyReported;
        }
        // The measurement workbook the circuit asks for at the end of every complete run.
        if (status == kStatusOk && !doc_.optimizerMode)
            status = WriteMeasurementFiles(doc_);
        if (CThread* run = MainRun()) {
            RemoveNoiseFile(*run);
            // A noise report that could not be kept is a failure of the run.
            if (run->noiseFileFailed && status == kStatusOk)
                status = kStatusAlreadyReported;
            // Cleared after it has been taken into the status, so that one lost report does not
            // fail the next run as well.
            run->noiseFileFailed = 0;
        }
        return status;
    }

    void ReportNotBuilt(const char* name) override { WaitDialog(MainRun(), 0, "E", kMsgAnalysisNotAvailable, name); }

private:
    // Null without a circuit document, so the callers test the result or hand it on to WaitDialog.
    CThread* MainRun() const { return doc_.circuitDocument ? doc_.circuitDocument->GetThread() : nullptr; }

    CG2DDoc& doc_;
    // Read by CountRepetitions: an unattended run is not repeated for retrace.
    bool attended_;
};

} // namespace

// ---- set-up ----

int CG2DDoc::SetupAnalysis(int kind)
{
    if (LogLevel == 1)
        VerboseLog("Setup Analysis\n");
    SetDefaultLimits(*this, false, false, false);
    accumulatedRuns = 0;
    if (LogLevel == 1)
        VerboseLog("Exit Setup Analysis\n");
    return kStatusOk;
}

// ---- one run ----

int RunAnalysis(CG2DDoc& doc, unsigned kind)
{
    // The message routines read the case count of the analysis in progress while it runs.
    CG2DMessageView messageView(doc);
    // The view is declared before the scope that refers to it. Locals are destroyed in reverse
    // order, so the scope ends while the view still exists.
    const CCurrentAnalysisMessageScope runningAnalysis(messageView);
    const uint32_t started = TickCount();
    CThread* run = doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr;
    if (run)
        run->runTimes.Reset();

    SetDefaultLimits(doc, false, false, false);
    doc.runStopped = 0;
    // Every run starts with the first cursor function, stepping to the next point.
    doc.cursorState.function = kCursorNextPoint;
    doc.cursorState.lastKey = kCursorKeyNext;
    BeginAccumulatedRun(doc);

    // Attended: someone watches the run (the probe state aside).
    const bool attended = WorkspaceState().dynamicMode.mode < 0 && !doc.optimizerMode && !doc.noPlotRun &&
                          !doc.quietRun && !doc.runContext.quiet;
    CG2DRunner runner(doc, attended);
    const int status = RunAnalysisOfKind(runner, static_cast<int>(kind));
    // The margin texts of a stability run go where the plots were last laid out (their data
    // positions when no window showed them).
    if (status == kStatusOk && IsStabilityAnalysis(doc)) {
        CObjectView view;
        view.plots = doc.PlotArray();
        StabilityText(doc, &view, false);
    }

    // Set after a failed run too; the returned status is what tells the two apart.
    doc.runCompleted = 1;
    // The subtraction is unsigned, so a tick counter that wraps during the run still gives the
    // right span: from 0xFFFFFFF0 to 0x10 is 32.
    doc.lastRunMilliseconds = static_cast<int32_t>(TickCount() - started);
    return status;
}

// ---- plot rows into plots ----

int CG2DDoc::AddPlotRow(CThread* run, int row, const std::string& yExpression, int flags, int mode,
                        int* failingColumn)
{
    // A row out of range is not an error. It adds no link, and ProcessLimits notices that from the
    // unchanged plotCount.
    if (row < 0 || static_cast<size_t>(row) >= plotRows.size())
        return kStatusOk;
    // One row can be linked several times, once per expression of its expanded list, so a plot
    // index is not a row index.
    plotRowLinks.push_back(row);
    plotCount = static_cast<int32_t>(plotRowLinks.size());
    if (flags & kPlotShown) {
        const std::string& page = plotRows[static_cast<size_t>(row)].page;
        const std::string name = page.empty() ? "Main" : page;
        if (!FindPage(plotPages, name))
            plotPages.push_back(CPlotPage{name});
    }
    return kStatusOk;
}

void CG2DDoc::RemovePlot(int plot)
{
    if (plot < 0 || static_cast<size_t>(plot) >= plotRowLinks.size())
        return;
    // Later plots move down by one, so plot indices kept elsewhere would change meaning.
    // ProcessLimits removes just the plot it has added last, which moves none.
    plotRowLinks.erase(plotRowLinks.begin() + plot);
    plotCount = static_cast<int32_t>(plotRowLinks.size());
}

// Rebuilds the plots from the user rows in two passes, plotted rows first, then rows that are only
// printed or have a distortion role. With a printed row A and plotted rows B and C the plots come
// out as B, C, A. A failing status ends both passes, but the page settings are still restored at
// the end.
int ProcessLimits(CG2DDoc& doc, CThread* run, int prepare, int rebuild, int fromSheet)
{
    ShowStatusId(kMessageProcessLimits);
    doc.removedPlotIndex = 0;
    // A call without a run counts as the main one. Other runs leave pages, links and error marks
    // as they find them.
    const bool mainRun = !run || run->slotIndex == 0;
    const int users = UserRowCount(doc);
    std::vector<CPlotPage> oldPages;
    if (mainRun) {
        // The texts the document wrote on its window describe the data about to be rebuilt.
        doc.RemoveGeneratedObjects();
        // The old pages are set aside, so that their settings can be copied back once the rows
        // have made the new ones.
        oldPages = std::move(doc.plotPages);
        doc.plotPages.clear();
        for (int i = 0; i < users; ++i)
            doc.plotRows[static_cast<size_t>(i)].errorMarks.fill(0);
        doc.plotRowLinks.clear();
        doc.plotCount = 0;
    }
    // A reduction of 0 or below becomes 1.
    for (int32_t& count : doc.dataReduction)
        count = std::max(count, 1);

    auto report = [run](int id) {
        if (run)
            run->ReportRunMessageId(0, 0, 0, nullptr, id);
    };

    int status = kStatusOk;
    doc.plotGroupCount = 0;
    doc.waveformOutput = 0;
    bool anyPlotted = false;
    for (int i = 0; i < users; ++i) {
        CLimitRow& row = doc.plotRows[static_cast<size_t>(i)];
        // This edits the row itself, before HasPlotGroup reads it: a group "0" becomes a blank.
        if (!row.plotGroup.empty() && row.plotGroup[0] == '0')
            row.plotGroup[0] = ' ';
        anyPlotted = anyPlotted || row.HasPlotGroup();
        if (row.flags & kRowPrintOnly)
            doc.waveformOutput = 1;
    }
    // A harmonic analysis goes on without a plotted row, since rows with a distortion role get
    // plots of their own below.
    if (!anyPlotted && doc.analysisKind != kAnalysisHarmonic) {
        report(kMessageNothingToPlot);
        status = kStatusAlreadyReported;
    }

    const bool ignoreErrors = doc.ignoreExpressionErrors && mainRun;
    for (int pass = 1; pass <= 2 && status == kStatusOk; ++pass) {
        for (int i = 0; i < users && status == kStatusOk; ++i) {
            CLimitRow& row = doc.plotRows[static_cast<size_t>(i)];
            if (ignoreErrors && !row.plotGroup.empty() && !row.HasPlotGroup())
                row.errorMarks[kColumnPlotGroup] = 1;
            const bool plotted = row.HasPlotGroup() && row.rowState != kRowStateNeverWritten;
            // Each row belongs to one pass only: plotted rows to the first, the others to the
            // second.
            if (plotted != (pass == 1))
                continue;
            // A distortion role lets a row through although its state says that it is not to be
            // written.
            const bool distortionRole = IsDistortionKind(doc.analysisKind) && (row.flags & kRowDistortionRoles);
            if (!distortionRole && row.rowState == kRowStateNeverWritten)
                continue;
            // Runs other than the main one skip the rows that carry an error mark. They set no
            // marks themselves, because ignoreErrors needs the main run.
            if (!mainRun && std::any_of(row.errorMarks.begin(), row.errorMarks.end(), [](uint8_t m) { return m; }))
                continue;
            const bool numericRow = (row.flags & kRowPrintOnly) != 0;
            if (!plotted && !numericRow && !distortionRole)
                continue;

            bool fromList = false;
            std::vector<std::string> expressions;
            status = ExpandRowExpression(run, row.yExpression, expressions, &fromList);
            if (status != kStatusOk)
                break;
            const int role = PlotRoleOf(row.flags);
            const int modeExtra = (fromList ? kPlotModeFromList : 0) + (prepare ? 0 : kPlotModeNoPrepare) +
                                  (ignoreErrors ? kPlotModeIgnoreErrors : 0);

            for (const std::string& expression : expressions) {
                bool shownMade = false;
                auto makePlot = [&](int flags, int mode, bool shown) {
                    // The Y expression takes the blame unless AddPlotRow names another column.
                    int failingColumn = kColumnYExpression;
                    const int before = doc.plotCount;
                    if (shown)
                        ++doc.plotGroupCount;
                    int made = doc.AddPlotRow(run, i, expression, flags, mode, &failingColumn);
                    // This status drops the one expression and lets the others go on. The row is
                    // marked only when errors are being ignored.
                    if (made == kStatusFailedUnreported) {
                        if (shown)
                            --doc.plotGroupCount;
                        if (ignoreErrors)
                            row.errorMarks[static_cast<size_t>(failingColumn) % 6] = 1;
                        return kStatusOk;
                    }
                    if (made != kStatusOk || doc.plotCount == before)
                        return made;
                    const int plot = doc.plotCount - 1;
                    made = doc.SetupPlotForRun(run, plot, rebuild, ignoreErrors);
                    if (made == kStatusOk) {
                        shownMade = shownMade || shown;
                        return kStatusOk;
                    }
                    if (!ignoreErrors)
                        return made;
                    // The failed plot is the last one, so no other index moves. With three plots,
                    // plot 2 goes, plotCount becomes 2, and removedPlotIndex records that same 2.
                    doc.RemovePlot(plot);
                    if (shown)
                        --doc.plotGroupCount;
                    doc.removedPlotIndex = doc.plotCount;
                    row.errorMarks[kColumnYExpression] = 1;
                    return kStatusOk;
                };
                if (plotted && pass == 1)
                    status = makePlot(role | kPlotShown, (fromSheet ? 266 : 264) + modeExtra, true);
                // A numeric row gets this unshown plot in addition to its shown one, so three
                // expressions of a plotted, printed row can make six plots. A distortion row gets
                // it only when no shown plot was made.
                if (status == kStatusOk && (numericRow || (distortionRole && !shownMade)))
                    status = makePlot(role | (numericRow ? kPlotNumericOutput : kPlotDistortionRole),
                                      (fromSheet ? 10 : 8) + modeExtra, false);
                if (status != kStatusOk)
                    break;
                // The row's page is kept even when its shown plot was dropped, so a faulty
                // expression does not make the page vanish.
                if (plotted && !shownMade) {
                    const std::string name = row.page.empty() ? "Main" : row.page;
                    if (!FindPage(doc.plotPages, name))
                        doc.plotPages.push_back(CPlotPage{name});
                }
            }
        }
    }

    if (status == kStatusOk) {
        // This is -1 when no plot was made.
        doc.lastPlotIndex = doc.plotCount - 1;
        status = doc.PrepareRunPlots(run, prepare);
    }
    // Plotted rows were found earlier, but with errors ignored each of their plots may have been
    // dropped since, so the count is tested again.
    if (status == kStatusOk && doc.plotGroupCount == 0 && !IsDistortionKind(doc.analysisKind)) {
        report(kMessageNothingToPlot);
        status = kStatusAlreadyReported;
    }

    // Every way out: the pages keep the settings of the pages of the same name before the run.
    if (mainRun) {
        // A run that made no page, for instance after an early failure, gives the document its
        // former pages back.
        if (doc.plotPages.empty()) {
            doc.plotPages = std::move(oldPages);
        } else {
            for (CPlotPage& page : doc.plotPages) {
                if (const CPlotPage* old = FindPage(oldPages, page.name)) {
                    // The match ignores case, so the old page may spell its name differently. The
                    // row's present spelling is kept, and the other settings come from the old
                    // page.
                    const std::string name = page.name;
                    page = *old;
                    page.name = name;
                }
            }
        }
    }
    GetPresenter().SetStatusText("");
    return status;
}

// ---- the engine's routine of a kind ----

int CG2DDoc::RunAnalysisKind(int routine)
{
    // RunRoutine and RunRepetitions both lead here, and RunAnalysisRoutine picks the runner's step
    // for the routine number. The attended flag matters only to CountRepetitions, so false does
    // not alter the routine itself.
    CG2DRunner runner(*this, false);
    return RunAnalysisRoutine(runner, routine);
}
