// One case of a transient analysis and its restarts (see transient_run.h).
#include "engine/matrix_setup.h"
#include "engine/periodic_steady_state.h"
#include "engine/run_release.h"
#include "engine/state_passes.h"
#include "engine/transient_run.h"

#include "engine/snapshot_points.h"

#include "engine/analysis_cases.h"
#include "engine/frequency_domain.h"
#include "engine/newton.h"
#include "engine/state_variables_file.h"
#include "models/source_updates.h"
#include "netlist/family_walks.h"
#include "netlist/global_settings.h"
#include "netlist/initial_conditions.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "platform/presenter.h"
#include "netlist/analysis_site.h"
#include "solver/sparse_matrix.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/res_string.h"
#include "support/keys_and_sounds.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

CTransientSettings TransientSettings;

namespace {

constexpr int kProgressLine = 2;        // status line only
constexpr int kPhaseLines = 3;          // run information and status line
constexpr int kMessageRunningBase = 13991;
constexpr int kKindHarmonic = 3;
constexpr int kKindIntermodulation = 4;
constexpr double kMinimumStepFactor = 1e-18;

bool OperatingPointFailed(int status)
{
    return status == kStatusFailedToConverge || status == kStatusMatrixSingular;
}

bool DistortionKind(int kind)
{
    return kind == kKindHarmonic || kind == kKindIntermodulation;
}

// Restores the limits a failed operating point may have raised: ITL1 to the run's saved value,
// GMIN and PIVREL to the analysis's values of the run start.
void RestoreRaisedLimits(CThread& run)
{
    run.options.itl1 = run.tranRun.savedItl1;
    run.Site().RestoreStartOptions(run);
}

// The run goes on from zero initial conditions: what failed at the operating point is a warning of
// the run, so that a result that rests on the fallback never looks like a plain success.
void WarnOperatingPointFallback(CThread& run, int status)
{
    std::string cause = WithoutFullStop(StatusText(run, status));
    if (run.engine.singularUnknown > 0)
        cause += (status == kStatusMatrixSingular ? "" : "; singular matrix") + SingularHint(run);
    WaitDialog(&run, 0, "F", "%%WOperating point failed (%s). Trying transient analysis with zero initial conditions.",
               cause.c_str());
}

} // namespace

int RunIntegrationMethod(const CThread& run)
{
    return run.methodGiven ? run.options.integrationMethod : TransientSettings.integrationMethod;
}

int PrepareTransientRun(CThread& run)
{
    CTransientRunState& tranState = run.tranRun;
    CMatrixSetUpState& state = run.engine.setUp;
    CAnalysisSite& site = run.Site();
    run.engine.integration.method = RunIntegrationMethod(run);
    if (tranState.periodicSteadyState && run.engine.integration.method != kIntegrationEuler)
        run.engine.integration.method = kIntegrationGear;
    if (run.slotIndex > 0) {
        if (const int status = site.ProcessLimits(&run))
            return status;
        if (const int status = CalcTime(run, 1, 0))
            return status;
    }
    state.matrixSize = NumberBranchUnknowns(run);
    FreeFamilyHistories(run);
    tranState.savedItl1 = run.options.itl1;
    tranState.retryRestart = 0;
    run.newton.restartedOnce = 0;
    // The predictor vectors: the two solutions kept from earlier points.
    std::fill(state.savedSolutions[0].begin(), state.savedSolutions[0].end(), 0.0);
    std::fill(state.savedSolutions[1].begin(), state.savedSolutions[1].end(), 0.0);
    SetTimeUnit(run);
    if (const int status = PrepareFamilyRun(run))
        return status;
    return site.PreparePlotRun(run);
}

int TransientThread(CThread& run)
{
    CTransientRunState& tranState = run.tranRun;
    CTransientLoopState& loop = run.tranLoop;
    CMatrixSetUpState& state = run.engine.setUp;
    CIntegrationState& integration = run.engine.integration;
    CAnalysisSite& site = run.Site();
    COperatingPointRetry& opRetry = run.Context().operatingPoint;

    const int32_t periodicRequest = tranState.periodicSteadyState;
    loop.periodicSteadyState = 0;
    if (run.errorStatus != kStatusOk)
        return run.errorStatus;
    run.ClearDeviceCurrents();

    // The zero-conditions fallback starts the case as .TRAN ... UIC does; the circuit's own setting
    // comes back when the case ends, whichever way.
    struct UicRestore {
        int32_t& flag;
        int32_t saved;
        ~UicRestore() { flag = saved; }
    } uicRestore{run.uicFlag, run.uicFlag};

    CFPGuard guard(RunGuardContext());
    guard.Enter();
    tranState.stepMarker = 2;
    int status = kStatusOk;
    try {
        run.newton.firstRetry = 0;
        tranState.dcMatrixDropped = 0;
        tranState.runStopped = 0;
        tranState.runFailed = 0;
        opRetry.phase = 0;

        enum class Step { kRestart, kZeroConditions, kTransientPhase, kEndCase };
        Step step = Step::kRestart;
        bool startedTransient = false;
        bool fellBack = false;   // the zero-conditions fallback is taken once
        // Every restart of the operating-point phase must lead somewhere else: one after a failed
        // operating point only at a retry phase above that of the last one (the phases only grow,
        // and end at 2), one after a step too small only once. Else the same start would be
        // solved again and again at T=0.
        int lastRetryPhase = -1;
        bool restartedAfterSmallStep = false;
        // Ends the case with the status at once, without the end-of-case steps.
        const auto failRun = [&](int failure) {
            tranState.runFailed = 1;
            if (OperatingPointFailed(failure))
                run.engine.nonConvergence.reportFlag = 1;
            guard.Leave();
            return failure;
        };

        for (;;) {
            if (step == Step::kRestart) {
                // Step 2: the grid, the plot side of the case and the steps.
                tranState.stepMarker = 10;
                if ((status = CalcTime(run, 0, 0)) != kStatusOk) {
                    run.setupFailedFlag = 1;
                    guard.Leave();
                    return status;
                }
                tranState.caseTimes[0] = run.grid.runStart;
                tranState.caseTimes[1] = run.tmax;
                tranState.caseTimes[2] = run.tstart;
                if ((status = site.PreparePlotCase(run)) != kStatusOk) {
                    run.setupFailedFlag = 1;
                    guard.Leave();
                    return status;
                }
                run.operatingPointFlag = tranState.operatingPointOption;
                tranState.stepMarker = 20;
                if ((status = site.SetTimeStep(&run)) != kStatusOk) {
                    run.setupFailedFlag = 1;
                    guard.Leave();
                    return status;
                }
                const bool lossy = run.deviceFamilies.lossyLine.count > 0;
                const int points = run.Context().transient.numberOfPoints;
                if (!tranState.noPointStepLimit && !lossy && points > 1)
                    integration.maxStep = std::min(integration.maxStep, run.grid.span / (points - 1));
                ApplySourceStepLimit(run, &integration.maxStep);
                if ((status = SetUpFrequencyDomainDevices(run)) != kStatusOk) {
                    run.setupFailedFlag = 1;
                    guard.Leave();
                    return status;
                }
                if ((status = PrepareFamilyTimeGrid(run)) != kStatusOk) {
                    run.setupFailedFlag = 1;
                    guard.Leave();
                    return status;
                }
                run.grid.minimumStep = kMinimumStepFactor * integration.maxStep;
                run.time = run.grid.runStart;
                const int mode = run.newton.stateVariablesMode;
                if (mode != kStateVariablesLeave && mode != kStateVariablesRetrace) {
                    if ((status = site.EvaluatePlotExpressions(run)) != kStatusOk) {
                        run.setupFailedFlag = 1;
                        guard.Leave();
                        return status;
                    }
                } else {
                    site.ResumePlotCurves(run);
                }

                // Step 3: the breakpoints of the case.
                tranState.stepMarker = 30;
                if ((status = SetUpBreakpoints(run)) != kStatusOk)
                    return failRun(status);
                if ((status = site.AddCaseBreakpoints(run)) != kStatusOk)
                    return failRun(status);
                // The running functions start afresh with the case, and ask for their breakpoints.
                if ((status = StartStatePasses(run)) != kStatusOk)
                    return failRun(status);
                step = Step::kZeroConditions;
            }

            if (step == Step::kZeroConditions && site.ReplayingSnapshots()) {
                // Retrieve: the stored points in place of the operating point and the time loop.
                if ((status = ReplayTransientSnapshots(run)) != kStatusOk)
                    return failRun(status);
                step = Step::kEndCase;
                continue;
            }

            if (step == Step::kZeroConditions) {
                // Step 4: a fresh attempt at the initial point.
                tranState.stepMarker = 40;
                loop.aborted = 0;
                loop.failed = 0;
                if ((status = PrepareFamilyTransient(run)) != kStatusOk)
                    return failRun(status);
                integration.delta = integration.maxStep;
                ApplyTimeSchedules(run, &integration.delta);
                std::fill(std::begin(integration.previousSteps) + 1, std::end(integration.previousSteps),
                          integration.maxStep);
                run.setUpPending = 0;
                loop.noOperatingPoint = run.operatingPointFlag ? 0 : 1;
                loop.matrixPhase = kMatrixPhaseDc;
                if ((status = BeginOperatingPoint(run)) != kStatusOk)
                    return failRun(status);

                // Step 5: the DC matrix.
                tranState.stepMarker = 50;
                if (tranState.freshMatrices || !state.dcMatrix) {
                    // The two matrices reserve the same elements: the time loop goes on with the
                    // operating point's (step 8). One set up before the run and never ordered
                    // goes now, so the operating point does not hold it beside its own.
                    if (!tranState.freshMatrices && state.transientMatrix && !state.transientMatrix->WasOrdered())
                        DestroyMatrixAndList(run, state.transientMatrix, state.transientElements);
                    status = PrepareDCMatrix(run, state.dcElements, state.dcMatrix, 1);
                }
                if (status != kStatusOk)
                    return failRun(status);
                state.activeMatrix = &state.dcMatrix;
                state.activeElements = &state.dcElements;
                state.loadFlag = 1;
                run.operatingPointFlag = tranState.operatingPointOption;
                loop.matrixPhase = kMatrixPhaseDc;
                loop.operatingPointOnly = tranState.operatingPointOnly;

                // Step 6: the operating-point phase.
                tranState.stepMarker = 60;
                // Without the "Operating Point" option the start is one Newton solve from the
                // present values: no method runs, and nothing raises the retry phase.
                const bool searched = run.operatingPointFlag != 0;
                status = dctran(run);
                if (status == kStatusTimeStepTooSmall && !restartedAfterSmallStep) {
                    restartedAfterSmallStep = true;
                    tranState.retryRestart = 1;
                    step = Step::kRestart;
                    continue;
                }
                if (OperatingPointFailed(status)) {
                    if (!tranState.dcMatrixDropped) {
                        // The next attempt orders the matrix afresh.
                        tranState.dcMatrixDropped = 1;
                        DestroyMatrixAndList(run, state.dcMatrix, state.dcElements);
                    }
                    // A start that searched no operating point goes to the fallback at once: a
                    // restart would solve the very same start again.
                    const bool retries = searched && opRetry.automaticRetry && opRetry.phase > lastRetryPhase;
                    if (retries && opRetry.phase <= 1) {
                        lastRetryPhase = opRetry.phase;
                        run.newton.firstRetry = 1;
                        step = Step::kRestart;
                        continue;
                    }
                    if (retries && opRetry.phase == 2) {
                        // OPMethod applied the limits of phase 2.
                        lastRetryPhase = opRetry.phase;
                        run.newton.firstRetry = 0;
                        step = Step::kRestart;
                        continue;
                    }
                    if (tranState.caseCount > 1) {
                        ReportSkippedCase(run, &status, nullptr);
                        step = Step::kEndCase;
                    } else if (!tranState.operatingPointOnly && !fellBack) {
                        // The fallback: the transient starts from zero initial conditions.
                        const int32_t mode = run.newton.stateVariablesMode;
                        run.newton.stateVariablesMode = kStateVariablesZero;
                        const int begun = BeginOperatingPoint(run);
                        run.newton.stateVariablesMode = mode;
                        if (begun != kStatusOk)
                            return failRun(begun);
                        run.operatingPointFlag = 0;
                        tranState.operatingPointOption = 0;
                        // The initial point keeps the zero values (and the given initial conditions)
                        // in place of a DC solution.
                        run.uicFlag = 1;
                        loop.noOperatingPoint = 1;
                        opRetry.phase = 0;
                        tranState.retryRestart = 0;
                        RestoreRaisedLimits(run);
                        // The limits are back at their values of the run start: nothing raised is
                        // left to write back into the circuit.
                        opRetry.appliedRetryPhase = 0;
                        run.StatusMessage(kPhaseLines,
                                      "Phase %d: Operating point failed. Trying transient analysis with zero "
                                      "initial conditions.\n",
                                      opRetry.phase);
                        WarnOperatingPointFallback(run, status);
                        status = kStatusOk;
                        fellBack = true;
                        step = Step::kZeroConditions;
                        continue;
                    } else if (fellBack) {
                        // Not even the zero conditions start: the case fails.
                        return failRun(status);
                    }
                } else if (status != kStatusOk) {
                    RestoreRaisedLimits(run);
                    opRetry.appliedRetryPhase = 0;
                    if (tranState.caseCount > 1) {
                        ReportSkippedCase(run, &status, nullptr);
                        step = Step::kEndCase;
                    } else {
                        return failRun(status);
                    }
                }

                if (step != Step::kEndCase) {
                    // Step 7: the operating point is the first kept solution.
                    tranState.stepMarker = 70;
                    if (OperatingPointFailed(status)) {
                        loop.failed = 1;
                        run.engine.nonConvergence.reportFlag = 1;
                    }
                    SaveAcceptedPoint(run);
                    if (run.realSolution)
                        tranState.operatingPoint.assign(run.realSolution, run.realSolution + state.matrixSize + 1);
                    if (DistortionKind(run.analysisKind))
                        site.StoreDistortionOperatingPoint(run);
                    if (tranState.freshMatrices) {
                        DestroyMatrixAndList(run, state.transientMatrix, state.transientElements);
                    }
                    site.WriteNumericOutput(run, 1);

                    // Step 8.
                    if (tranState.operatingPointOnly) {
                        step = Step::kEndCase;
                    } else {
                        tranState.stepMarker = 80;
                        run.operatingPointFlag = 0;
                        loop.matrixPhase = kMatrixPhaseTransient;
                        HoldInductorCurrents(run);
                        state.analysisMode = kAnalysisModeTransient;
                        // The time loop goes on with the operating point's matrix, ordered
                        // afresh for its own values at its first factorisation; when it has a
                        // matrix of its own (after a restart), the operating point's goes before
                        // the loop starts, so a large circuit does not hold two matrices with
                        // their fill-ins.
                        if (!tranState.freshMatrices && !state.transientMatrix) {
                            MoveMatrixAndList(run, state.dcMatrix, state.dcElements, state.transientMatrix,
                                              state.transientElements);
                            if (state.transientMatrix)
                                state.transientMatrix->UndoOrdering();
                        }
                        DestroyMatrixAndList(run, state.dcMatrix, state.dcElements);
                        if (!state.transientMatrix) {
                            run.StatusMessage(kProgressLine, "Preparing the transient analysis matrix.\n");
                            if ((status = SetUp(run, 0, state.transientMatrix, state.transientElements)) != kStatusOk)
                                return failRun(status);
                            run.time = run.grid.runStart;
                        }
                        state.activeMatrix = &state.transientMatrix;
                        state.activeElements = &state.transientElements;
                        state.loadFlag = 1;
                        char text[256];
                        GetResStringRaw(text, sizeof text, kMessageRunningBase + std::clamp(run.analysisKind, 0, 4));
                        GetPresenter().SetStatusText(text);
                        loop.mathError = 0;
                        step = Step::kTransientPhase;
                    }
                }
            }

            if (step == Step::kTransientPhase) {
                // Step 9: the transient phase.
                tranState.stepMarker = 90;
                if (!startedTransient)
                    run.StatusMessage(kPhaseLines, "Starting transient analysis.\n");
                startedTransient = true;
                loop.periodicSteadyState = periodicRequest;
                status = periodicRequest ? RunPSS(run) : dctran(run);
                if (status == kStatusTimeStepTooSmall) {
                    run.StatusMessage(kPhaseLines, "Transient analysis failed at T=%g. Restarting at T=0.\n", run.time);
                    tranState.retryRestart = 1;
                    startedTransient = false;
                    step = Step::kRestart;
                    continue;
                }
                if (status != kStatusOk && loop.mathError && !tranState.reordered) {
                    tranState.reordered = 1;
                    tranState.reorderRequested = 1;
                    if (state.transientMatrix)
                        state.transientMatrix->StripFills();
                    run.StatusMessage(kPhaseLines,
                                  "Transient analysis failed at T=%g. Reordering AC matrix and restarting at T=0.\n",
                                  run.time);
                    // Back to the operating point: its solution, and the breakpoints the failed pass
                    // used up.
                    if (run.realSolution && !tranState.operatingPoint.empty())
                        std::copy(tranState.operatingPoint.begin(), tranState.operatingPoint.end(), run.realSolution);
                    SaveAcceptedPoint(run);
                    site.ResetCaseBranch(run);
                    run.time = run.grid.runStart;
                    loop.mathError = 0;
                    if ((status = SetUpBreakpoints(run)) != kStatusOk)
                        return failRun(status);
                    if ((status = StartStatePasses(run)) != kStatusOk)
                        return failRun(status);
                    continue;
                }
                // A case stopped by the user ends as a case: what it computed is printed.
                if (status != kStatusOk && status != kStatusStoppedByUser) {
                    if (tranState.caseCount > 1)
                        ReportSkippedCase(run, &status, nullptr);
                    else
                        return failRun(status);
                }
                step = Step::kEndCase;
            }

            if (step == Step::kEndCase)
                break;
        }

        // Step 10: the end of the case.
        tranState.stepMarker = 100;
        const bool escape = CheckUserBreak(1) == kKeyEscape;
        if (run.stopRequest || status != kStatusOk || escape)
            tranState.runStopped = 1;
        if (escape)
            ResetUserBreak();
        const int mode = run.newton.stateVariablesMode;
        // Leave and Retrace: the state the case ends in is the next run's start; it is kept in the
        // circuit's state-variables file too, from which a later run reads it (Read, .LOADOP).
        const bool leavesState = mode == kStateVariablesLeave || mode == kStateVariablesRetrace;
        tranState.keptHistories.clear();
        if (leavesState && !loop.operatingPointOnly)
            KeepFamilyHistories(run);
        if (status == kStatusOk && !run.stopRequest && !escape && leavesState && !loop.operatingPointOnly)
            status = SaveLoadStateVariables(run, true);
        if (mode == kStateVariablesZero || mode == kStateVariablesRead)
            FreeFamilyHistories(run);
        site.EndPlotCase(run, status);
        guard.Leave();
        return status;
    } catch (std::exception& e) {
        char routine[64];
        std::snprintf(routine, sizeof routine, "%s %d", "CThread::TransientThread", static_cast<int>(tranState.stepMarker));
        TraceException(e, routine);
        GetExceptionText(run.errorText, std::current_exception());
    } catch (...) {
        GetExceptionText(run.errorText, std::current_exception());
    }
    guard.Leave();
    return kStatusTextStoredAside;
}

void WriteBackRetryOptions(CThread& run)
{
    const COperatingPointRetry& opRetry = run.Context().operatingPoint;
    if (run.Context().unattended)
        return;
    const int phase = opRetry.appliedRetryPhase;
    if (!run.tranRun.retryRestart && phase == 0)
        return;
    run.Site().RecordCircuitUndo(run, ".OPTIONS change");
    if (run.tranRun.retryRestart)
        run.WriteOptions(&run.options.itl4);
    if (phase == 1 || phase == 2)
        run.WriteOptions(&run.options.itl1);
    if (phase == 2)
        run.WriteOptions(&run.options.pivrel);
    run.Site().MarkCircuitChanged(run);
}
