// What the case loops of an analysis ask of the analysis document that runs them: its run slots,
// the stepping and Monte Carlo sequence, and the plot side around the run. The transient analysis
// (engine/transient_analysis.h) and the DC sweep (engine/dc_sweep_analysis.h) share these steps:
//
//   bind the main run -> start options kept -> ... -> BuildStepValues -> GenerateThreads(per slot)
//     -> snapshot file -> plot windows
//   for each stepping case { StartMonteCarlo; for each Monte Carlo case {
//       RunOfNextCase -> RunCase -> CollectFinishedRuns } }
//   CollectFinishedRuns -> FinishPlots -> EndRun -> EndStepping
//
// The stepping plan (plots/stepping_plan.h) holds every stepped quantity, the temperature list among
// them, as one sequence of cases: one pass over the stepping cases runs them all, and RunCase puts
// each case's values into its run.
//
// The analysis document implements it (plots/g2d_case_loop.h); the engine never sees the document.
#pragma once
#include "engine/run_driver.h"
#include "support/function_ref.h"

#include <cstdint>
#include <string>

class CThread;

class CCaseLoopSite {
public:
    virtual ~CCaseLoopSite() = default;

    // ---- The run start ----
    // The run of slot 0 of the analysis's circuit; null without a circuit.
    virtual CThread* MainRun() const = 0;
    // Binds the main run to the analysis, whose run context takes the kind.
    virtual void BindRun(CThread& main, int kind) = 0;
    // Keeps GMIN and PIVREL of the run start (CAnalysisSite::RestoreStartOptions gives them back).
    virtual void KeepStartOptions(const CThread& main) = 0;
    // The stepped values of the run; 0 or a status.
    virtual int BuildStepValues(CThread& main) = 0;
    // The plot rows of the run (CAnalysisSite::ProcessLimits); 0 or a status.
    virtual int ProcessLimits(CThread& main) = 0;
    // Prepares every run slot and calls perSlot on each; 0 or the first failing status.
    virtual int GenerateThreads(SlotRoutineFn perSlot, void* argument) = 0;
    virtual int OpenSnapshotFile() = 0;
    virtual int PreparePlotWindows() = 0;

    // ---- The case loops ----
    virtual int SteppingCount() const = 0;       // outer stepping cases
    virtual int MonteCarloCount() const = 0;     // Monte Carlo cases of each stepping case
    // The counters the loops run; the document's stepping and run driver read them.
    virtual int32_t& SteppingCounter() = 0;
    virtual int32_t& CaseCounter() = 0;
    // The Monte Carlo case counter back to 1; 0 or a status.
    virtual int StartMonteCarlo() = 0;
    virtual void EndStepping() = 0;
    virtual bool IsMonteCarloRun() const = 0;
    // The temperature the cases run at unless a sweep sets another.
    virtual double AnalysisTemperature() const = 0;
    // The run slots the document prepared.
    virtual int SlotCount() const = 0;
    virtual CThread* SlotRun(int slot) const = 0;
    // The run object the next case runs on (the batch position's slot); null when it is missing.
    virtual CThread* RunOfNextCase() const = 0;
    // Runs one case on the run of the batch position (RunCase, plots/g2d_runs.h); 0 or the set-up's status.
    virtual int RunCase(RunRoutineFn routine, void* argument) = 0;
    // The runs finished since the last collection (the batch count).
    virtual int FinishedRunCount() const = 0;
    // Gathers the outcome of the finished runs (CANDoc::CollectRunResults) without forgetting them.
    virtual void CollectFinishedRuns(int* status, int* anyFlag, int* warnings, int* setupFailure) = 0;
    // The finished runs were collected: the batch count goes back to 0.
    virtual void ForgetFinishedRuns() = 0;

    // ---- The end of the run ----
    virtual void FinishPlots(int* status) = 0;
    // The main run writes back the options its restarts raised; the final status.
    virtual int EndRun(int status) = 0;
};

// The bound of a whole analysis: its stepping and Monte Carlo cases, each of casePoints points,
// may run no more than kMaxSweepPoints points in all; more are refused before the first case,
// with a message naming the cases and the points of each. 0, or 15055 after the message.
int CheckCasePoints(CCaseLoopSite& cases, CThread& main, double casePoints);

// The last steps before the first case of a DC sweep or an AC analysis: every slot prepared and
// set up by perSlot, the snapshot file, the plot windows. 0 or the first failing status.
int PrepareCaseSlots(CCaseLoopSite& cases, SlotRoutineFn perSlot, void* argument);

// Gathers the outcome of the runs finished since the last collection into *status
// (CollectFinishedRuns; *fatal, when given, says whether it is a failure), hands every finished run
// to perRun and forgets them.
void CollectCaseResults(CCaseLoopSite& cases, int* status, int* fatal, CFunctionRef<void(const CThread&)> perRun);

// Where the case loops stand: the status of the last collection, a case stopped by the user, a
// failure that ends the loops.
struct CCaseLoopState {
    int status = 0;
    int stopped = 0;
    bool fatal = false;
};
// The stepping and Monte Carlo loops of an analysis: for every stepping case StartMonteCarlo (a
// failure is fatal) and perCase for every Monte Carlo case, until a case is stopped or fails. perCase
// runs one case and collects its results into the state; a non-zero return ends the loops at once and
// is returned (else 0).
int RunCaseLoops(CCaseLoopSite& cases, CCaseLoopState& state, CFunctionRef<int(CCaseLoopState&)> perCase);

// A status of kStatusFailedToConverge becomes the message (with the time or value the run failed
// at) and kStatusAlreadyReported; any other status stands.
int ReportConvergenceFailure(CThread& main, int status, int message, double failedAt);

// Shows the text of a failure that ends the run as an error (the batch report receives it with every
// message) and keeps it in the run, whose analysis document writes it into the numeric output.
void ShowRunFailureText(CThread& run, const std::string& text);
// The program's exception report (SetExceptionReportHook, installed at start-up): the text of an
// exception caught around a run, without its severity mark, is shown and kept as the failure of the
// run in analysis (ShowRunFailureText); without a run in analysis it is shown as an error.
void ShowExceptionReport(const char* text);
// The message of a status as the message table gives it, without its severity mark (the time of the
// run filled in for a convergence failure).
std::string StatusText(CThread& run, int status);

// ": check node NAME" for the unknown at which the run's last factorization found the matrix
// singular; empty when none did.
std::string SingularHint(CThread& run);
// The text without its closing full stops and line ends (to go on with a hint).
std::string WithoutFullStop(std::string text);

// What every analysis does first: binds the main run to the case loops as the analysis of that kind,
// keeps its start options, and starts at the first case with the operating point's retry phases
// cleared.
void BeginAnalysis(CCaseLoopSite& cases, CThread& main, int kind);

// A new analysis starts without the failures of the last one: its non-convergence records and their
// report flag, its failure texts and its singular unknown.
void ClearRunFailures(CThread& run);

// The end of an analysis that failed: a failing status that nobody has shown yet becomes its message
// (a singular matrix names the unknown at which the factorization stopped; a text stored aside is
// shown as it is) and kStatusAlreadyReported. 0, a user stop and statuses already shown stand.
int ReportRunFailure(CThread& main, int status);

// The body of an analysis: every case of one run, on the main run; site is the analysis's own site.
// 0 or a status.
using AnalysisBodyFn = int (*)(CThread& main, void* site);
// Runs body on the site's main run (kStatusOutOfMemory without one). An exception ends the analysis:
// it goes to the exception report under routineName (ReportCaughtException: shown as the run's
// failure, kept for the numeric output) and the result is kStatusAlreadyReported.
int RunAnalysisOnMainRun(CCaseLoopSite& cases, const char* routineName, AnalysisBodyFn body, void* site);
// The same for an analysis whose body takes its own site (Site::Cases() gives the case loops).
template <class Site, int (*Body)(Site& site, CThread& main)>
int RunAnalysisOnMainRun(Site& site, const char* routineName)
{
    return RunAnalysisOnMainRun(
        site.Cases(), routineName, [](CThread& main, void* own) { return Body(*static_cast<Site*>(own), main); },
        &site);
}
