// The transient analysis: the run start, the case loops and the end of the run (see
// transient_analysis.h).
#include "engine/transient_analysis.h"

#include "engine/transient_run.h"
#include "run/run_context.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "support/keys_and_sounds.h"
#include "support/status_codes.h"

#include <algorithm>

namespace {

// Distortion runs take as many points as their Fourier transform needs.
constexpr int kDistortionPoints = 16384;
// A re-run asked for by the plot property sheet does not count as a further retrace case.
constexpr int kRunReasonPlotSheet = 3;

bool DistortionKind(int kind)
{
    return kind == kAnalysisHarmonic || kind == kAnalysisIntermodulation;
}

// Gives TransientThread the callback shape RunCase takes; the unused pointer is the nullptr passed
// with it.
int TransientCase(CThread* run, void*)
{
    return TransientThread(*run);
}

int PrepareSlot(CThread* run, void*)
{
    return PrepareTransientRun(*run);
}

// Collects the finished runs; a run that failed to converge leaves its time as *failureTime.
void CollectTransientResults(CCaseLoopSite& cases, int* status, int* setupFailure, double* failureTime)
{
    int anyFlag = 0;
    cases.CollectFinishedRuns(status, &anyFlag, nullptr, setupFailure);
    // The slots are read before ForgetFinishedRuns drops them; with several failed runs the last
    // slot's time wins.
    for (int index = 0; index < cases.FinishedRunCount(); ++index) {
        const CThread* run = cases.SlotRun(index);
        if (run && run->errorStatus == kStatusFailedToConverge)
            *failureTime = run->time;
    }
    cases.ForgetFinishedRuns();
}

// Steps 1 to 6: everything before the first case. 0 or a status.
int StartTransient(CTransientSite& site, CThread& main, int kind, int points[2])
{
    CCaseLoopSite& cases = site.Cases();
    BeginAnalysis(cases, main, kind);
    site.ResetRunOutput();
    CRunContext& context = main.Context();
    site.SetRunOptions(main);

    if (const int status = site.ReadPointCounts(main, kind, points))
        return status;
    // Has to be set before CalcTime, which divides the span by this number less one for the print
    // step.
    context.transient.numberOfPoints = DistortionKind(kind) ? kDistortionPoints : points[0];

    ClearRunFailures(main);
    main.tranLoop.failed = 0;
    // Recompute is 1, so the range is evaluated afresh even in retrace mode, where CalcTime would
    // otherwise return at once.
    if (const int status = CalcTime(main, 1, 0))
        return status;
    if (const int status = cases.BuildStepValues(main)) {
        // A bad temperature may be the cause; if it is, its reported status replaces the general
        // one.
        if (const int reported = site.ReportTemperatureOutOfRange(main))
            return reported;
        return status;
    }

    if (const int status = cases.ProcessLimits(main))
        return status;
    if (const int status = CheckCasePoints(cases, main, std::max(context.transient.numberOfPoints, 2)))
        return status;
    if (const int status = cases.GenerateThreads(PrepareSlot, nullptr))
        return status;
    if (const int status = cases.OpenSnapshotFile())
        return status;
    return cases.PreparePlotWindows();
}

int Transient(CTransientSite& site, CThread& main)
{
    CCaseLoopSite& cases = site.Cases();
    const int kind = DistortionKind(site.DocumentKind()) ? site.DocumentKind() : kAnalysisTransient;
    int points[2] = {0, 0};
    if (const int status = StartTransient(site, main, kind, points))
        return status;
    CRunContext& context = main.Context();

    // Step 7: the case loops.
    int status = kStatusOk;
    int stopped = 0;
    bool runFailed = false;
    double failureTime = 0.0;
    // A count of 0 still means one pass: 3 stepping cases without Monte Carlo give 3 × 1 = 3.
    const int caseTotal = std::max(cases.SteppingCount(), 1) * std::max(cases.MonteCarloCount(), 1);
    int caseIndex = 0;
    // References into the site: the loops advance its own counters, so its methods see the current
    // case.
    int32_t& steppingCounter = cases.SteppingCounter();
    int32_t& caseCounter = cases.CaseCounter();
    for (steppingCounter = 1; steppingCounter <= std::max(cases.SteppingCount(), 1) && !stopped && !runFailed;
         ++steppingCounter) {
        if (const int started = cases.StartMonteCarlo())
            return started;
        // No initialiser: the loop starts from the counter as StartMonteCarlo leaves it.
        for (; caseCounter <= std::max(cases.MonteCarloCount(), 1) && !stopped && !runFailed; ++caseCounter) {
            CThread* run = cases.RunOfNextCase();
            if (!run)
                return kStatusOutOfMemory;
            // A run can have served an earlier case, so its retry and reorder marks are cleared
            // before it starts.
            run->tranRun.retryRestart = 0;
            run->tranRun.reordered = 0;
            run->tranRun.reorderRequested = 0;
            run->newton.restartedOnce = 0;
            run->tranRun.caseCount = caseTotal;
            run->tranRun.pointCounts[0] = points[0];
            run->tranRun.pointCounts[1] = points[1];
            // Counts from 0 through both loops: with 2 steppings of 3 Monte Carlo cases, the
            // second stepping starts at 3.
            run->accepted.caseIndex = caseIndex++;
            run->branchGroupFirstCase = 0;   // expr@n counts the cases of the run from the first
            run->accepted.caseCount = caseTotal;
            site.SetRunOptions(*run);
            run->temperature = cases.AnalysisTemperature();
            run->stopRequest = 0;
            cases.RunCase(TransientCase, nullptr);
            // runStopped alone does not count as a stop by the user; a request on the run or the
            // global break flag must go with it.
            if (run->tranRun.runStopped && (run->stopRequest || UserBreak.stopFlag1))
                stopped = 1;

            int setupFailure = 0;
            CollectTransientResults(cases, &status, &setupFailure, &failureTime);
            if (setupFailure || run->setupFailedFlag)
                return status != kStatusOk ? status : kStatusAlreadyReported;
            if (run->tranRun.runFailed)
                runFailed = true;
            // CalcTime reads this count: above 0, a retrace continues from the end of the previous
            // one.
            if (site.RunReason() != kRunReasonPlotSheet)
                ++context.transient.retraceCount;
        }
    }
    // ReportSkippedCase logs a failure it may skip and sets status back to ok, so one bad case
    // does not fail a series; a lone case keeps its status for the reports below.
    if (status != kStatusOk && caseTotal > 1)
        ReportSkippedCase(main, &status, nullptr);
    if (UserBreak.pendingKey == kKeyEscape)
        ResetUserBreak();
    // Apart from a stop by the user, failures in a Monte Carlo run do not decide its result.
    if (cases.IsMonteCarloRun() && status != kStatusStoppedByUser)
        status = kStatusOk;

    // Step 8: the end of the run.
    CollectTransientResults(cases, &status, nullptr, &failureTime);
    // An earlier failure takes precedence over the stop.
    if (stopped && status == kStatusOk)
        status = kStatusStoppedByUser;
    // Comes before FinishPlots, so the plots are finished without the dropped points; a plain
    // transient keeps what it has.
    if (status == kStatusStoppedByUser && (main.tranRun.periodicSteadyState || DistortionKind(kind)))
        site.DropUnfinishedPoints(main.tranLoop.acceptedCount);
    cases.FinishPlots(&status);
    status = ReportConvergenceFailure(main, status, kStatusFailedToConverge, failureTime);
    status = ReportRunFailure(main, status);
    if (main.tranRun.periodicSteadyState)
        site.ResetPlotRanges();
    status = cases.EndRun(status);
    cases.EndStepping();
    return status;
}

} // namespace

int RunTransientAnalysis(CTransientSite& site)
{
    return RunAnalysisOnMainRun<CTransientSite, Transient>(site, "CG2DDoc::Transient");
}
