// The DC transfer sweep as an analysis: the run start, the case loops and the end of the run (see
// dc_sweep_analysis.h).
#include "engine/dc_sweep_analysis.h"

#include "engine/dc_sweep.h"
#include "engine/matrix_setup.h"
#include "engine/newton.h"
#include "engine/sweep_values.h"
#include "run/run_context.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "platform/presenter.h"
#include "support/res_string.h"
#include "support/keys_and_sounds.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>

namespace {

constexpr int kMessageRunningDc = 13993;

// Takes the site as an untyped pointer to fit the signature RunCase is given. The cast back is
// valid only because DCSweep passes the address of a CDCSweepSite itself; a pointer to another
// base or derived type would need converting first.
int DCCase(CThread* run, void* site)
{
    return DCThread(*run, *static_cast<CDCSweepSite*>(site));
}

int DCSetupSlot(CThread* run, void* site)
{
    return DCSetupCallback(*run, *static_cast<CDCSweepSite*>(site));
}

// Gathers the finished runs: their iterations into *iterationSum, the variable-1 value of a run that
// failed to converge into the settings' failure value, and *stop when a run was stopped by the user.
void CollectDCResults(CDCSweepSite& site, int* status, int* stop, int64_t* iterationSum, int* fatal)
{
    // The lambda only reads each run, so the totals and flags are written here and not by the
    // runs. iterationSum and stop may be null, and the closing call in DCSweep passes null for
    // fatal.
    CollectCaseResults(site.Cases(), status, fatal, [&](const CThread& run) {
        if (iterationSum)
            *iterationSum += run.dcRun.totalIterations;
        // With several failed runs, the value of the last one visited remains.
        if (run.errorStatus == kStatusFailedToConverge)
            site.Sweep().failureValue = run.dcRun.value[1];
        // runStopped alone is not proof of a user stop: DCThread also sets it when a value of
        // variable 2 cannot be applied or a replay fails. The stop flags tell the two apart.
        if (stop && run.dcRun.runStopped && (run.stopRequest || UserBreak.stopFlag1))
            *stop = 1;
    });
}

// Steps 1 to 8: everything before the first run. 0 or a status.
int StartDCSweep(CDCSweepSite& site, CThread& main, double* temperature, int* points)
{
    CCaseLoopSite& cases = site.Cases();
    BeginAnalysis(cases, main, kAnalysisDc);
    main.newton.stateVariablesMode = kStateVariablesZero;
    ClearRunFailures(main);
    main.engine.setUp.matrixSize = NumberBranchUnknowns(main);

    // Step 3: both variables.
    site.ResetSweep();
    // Drops the targets, swept symbols and totals of an earlier analysis before the variables are
    // prepared.
    main.dcRun = CDCRunState{};
    for (const int i : {1, 2})
        if (const int status = site.PrepareSweep(main, i, true))
            return status;
    CDCSweepSettings& sweep = site.Sweep();

    // For variable 2 the Auto number means None, so this refuses any real second variable in a
    // worst case run. The dialog has already told the user, hence the returned status.
    if (site.WorstCaseRun() && sweep.method[2] != kSweepMethodAuto) {
        WaitDialog(&main, 0, "E", kMsgNoSecondVariableInWorstCase);
        return kStatusAlreadyReported;
    }

    // Step 5: the temperature of the runs.
    if (const int status = site.ReadTemperature(main, temperature))
        return status;
    if (sweep.kind[1] != kSweepKindTemperature)
        if (const int status = cases.BuildStepValues(main))
            return status;

    // Step 6.
    if (const int status = site.ReadPointCount(main, points))
        return status;
    sweep.severalValues = sweep.count[2] > 1 ? 1 : 0;
    // Must be settled before the slots are set up, as DCSetupCallback combines both flags. A
    // component value leaves its flag at 0; DCThread then keeps no running states aside for
    // variable 1, and re-checks the models itself for variable 2.
    for (const int i : {1, 2}) {
        const int kind = sweep.kind[i];
        sweep.updateModels[i] =
            kind == kSweepKindParam || kind == kSweepKindTemperature || kind == kSweepKindModelParameter;
    }

    // Step 7.
    if (const int status = cases.ProcessLimits(main))
        return status;
    // The cast makes the product a double: 100000 by 50000 values gives 5e9, which would overflow
    // a 32-bit int.
    if (const int status = CheckCasePoints(cases, main, static_cast<double>(sweep.count[1]) * sweep.count[2]))
        return status;
    // A fraction of the plot's span, used by the Auto step control in DCThread. With 0.05, a span
    // of 10 and a move of 1, the factor is 0.5, so the step is halved.
    sweep.maximumChange = site.ReadMaximumChange(main);
    char runningText[128];
    GetResStringRaw(runningText, sizeof runningText, kMessageRunningDc);
    GetPresenter().SetStatusText(runningText);

    // Step 8: every slot.
    return PrepareCaseSlots(cases, DCSetupSlot, &site);
}

int DCSweep(CDCSweepSite& site, CThread& main)
{
    CCaseLoopSite& cases = site.Cases();
    double temperature = cases.AnalysisTemperature();
    int points = 0;
    if (const int status = StartDCSweep(site, main, &temperature, &points))
        return status;
    CDCSweepSettings& sweep = site.Sweep();

    // Step 9: the case loops, one run per value of variable 2 in every case.
    CCaseLoopState loops;
    int64_t iterationSum = 0;
    int64_t acceptedSum = 0;
    const auto perCase = [&](CCaseLoopState& state) {
        // Each case sweeps variable 2 again from its first value, so no slot may still count it as
        // applied.
        sweep.variable2Index = 0;
        for (int slot = 0; slot < cases.SlotCount(); ++slot)
            if (CThread* run = cases.SlotRun(slot))
                run->dcRun.variable2Applied = 0;
        for (;;) {
            CThread* run = cases.RunOfNextCase();
            if (!run)
                return kStatusOutOfMemory;
            CDCRunState& dc = run->dcRun;
            dc.pointCounts[0] = dc.pointCounts[1] = points;
            dc.variable2Index = sweep.variable2Index;
            run->temperature = temperature;
            if (sweep.variable2Index == 0) {
                InitSweepValue(sweep, dc, 2);
                dc.variable2Applied = 1;
                dc.runFailed = 0;
            } else {
                AdvanceSweepValue(sweep, dc, 2);
                dc.variable2Applied = 1;
            }
            run->operatingPointFlag = 1;
            run->stopRequest = 0;
            cases.RunCase(DCCase, &site);
            acceptedSum += dc.acceptedPoints;
            int fatal = 0;
            CollectDCResults(site, &state.status, &state.stopped, &iterationSum, &fatal);
            if (fatal) {
                state.fatal = true;
                break;
            }
            // Counted up before the test: after the first value the index is 1, and a further pass
            // advances variable 2 instead of initialising it.
            ++sweep.variable2Index;
            if (state.stopped || !HasMoreSweepPoints(sweep, dc, 2, sweep.variable2Value))
                break;
        }
        return kStatusOk;
    };
    if (const int abort = RunCaseLoops(cases, loops, perCase))
        return abort;
    int status = loops.status;
    int stopped = loops.stopped;

    // Step 10: the end of the analysis.
    CollectDCResults(site, &status, &stopped, &iterationSum, nullptr);
    main.dcRun.analysisIterations = iterationSum;
    main.dcRun.analysisPoints = acceptedSum;
    // An error status takes precedence over the user's stop.
    if (stopped && status == kStatusOk)
        status = kStatusStoppedByUser;
    // DCThread leaves its point loop on a pending Esc, so one left here could cut short a later
    // sweep.
    if (UserBreak.pendingKey == kKeyEscape)
        ResetUserBreak();
    cases.FinishPlots(&status);
    status = ReportConvergenceFailure(main, status, kMsgFailedToConvergeAt, sweep.failureValue);
    status = ReportRunFailure(main, status);
    status = cases.EndRun(status);
    cases.EndStepping();
    return status;
}

} // namespace

int RunDCSweepAnalysis(CDCSweepSite& site)
{
    return RunAnalysisOnMainRun<CDCSweepSite, DCSweep>(site, "CG2DDoc::DCSweep");
}
