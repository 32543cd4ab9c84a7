// One case of a transient analysis and its restarts (see transient_run.h).
#include "engine/transient_run.h"

#include "engine/snapshot_points.h"

#include "engine/analysis_cases.h"
#include "engine/frequency_domain.h"
#include "engine/newton.h"
#include "engine/state_variables_file.h"
#include "netlist/family_walks.h"
#include "netlist/global_settings.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "platform/presenter.h"
#include "netlist/analysis_site.h"
#include "support/math_error.h"
#include "support/message_text.h"
#include "support/res_string.h"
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
constexpr int kKeyEscape = 27;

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

int CThread::PrepareTransientRun()
{
    CTransientRunState& run = tranRun;
    CMatrixSetUpState& state = engine.setUp;
    CAnalysisSite& site = Site();
    engine.integration.method = RunIntegrationMethod(*this);
    if (run.periodicSteadyState && engine.integration.method != kIntegrationEuler)
        engine.integration.method = kIntegrationGear;
    if (slotIndex > 0) {
        if (const int status = site.ProcessLimits(this))
            return status;
        if (const int status = CalcTime(1, 0))
            return status;
    }
    state.matrixSize = NumberBranchUnknowns();
    FreeFamilyHistories(*this);
    run.savedItl1 = options.itl1;
    run.retryRestart = 0;
    newton.restartedOnce = 0;
    // The predictor vectors: the two solutions kept from earlier points.
    std::fill(state.savedSolutions[0].begin(), state.savedSolutions[0].end(), 0.0);
    std::fill(state.savedSolutions[1].begin(), state.savedSolutions[1].end(), 0.0);
    SetTimeUnit();
    if (const int status = PrepareFamilyRun(*this))
        return status;
    return site.PreparePlotRun(*this);
}

int CThread::TransientThread()
{
    CTransientRunState& run = tranRun;
    CTransientLoopState& loop = tranLoop;
    CMatrixSetUpState& state = engine.setUp;
    CIntegrationState& integration = engine.integration;
    CAnalysisSite& site = Site();
    COperatingPointRetry& opRetry = Context().operatingPoint;

    const int32_t periodicRequest = run.periodicSteadyState;
    loop.periodicSteadyState = 0;
    if (errorStatus != kStatusOk)
        return errorStatus;
    ClearDeviceCurrents();

    // The zero-conditions fallback starts the case as .TRAN ... UIC does; the circuit's own setting
    // comes back when the case ends, whichever way.
    struct UicRestore {
        int32_t& flag;
        int32_t saved;
        ~UicRestore() { flag = saved; }
    } uicRestore{uicFlag, uicFlag};

    CFPGuard guard(RunGuardContext());
    guard.Enter();
    run.stepMarker = 2;
    int status = kStatusOk;
    try {
        newton.firstRetry = 0;
        run.dcMatrixDropped = 0;
        run.runStopped = 0;
        run.runFailed = 0;
        opRetry.phase = 0;

        enum class Step { kRestart, kZeroConditions, kTransientPhase, kEndCase };
        Step step = Step::kRestart;
        bool startedTransient = false;
        bool fellBack = false;   // the zero-conditions fallback is taken once
        // Ends the case with the status at once, without the end-of-case steps.
        const auto failRun = [&](int failure) {
            run.runFailed = 1;
            if (OperatingPointFailed(failure))
                engine.nonConvergence.reportFlag = 1;
            guard.Leave();
            return failure;
        };

        for (;;) {
            if (step == Step::kRestart) {
                // Step 2: the grid, the plot side of the case and the steps.
                run.stepMarker = 10;
                if ((status = CalcTime(0, 0)) != kStatusOk) {
                    setupFailedFlag = 1;
                    guard.Leave();
                    return status;
                }
                run.caseTimes[0] = grid.runStart;
                run.caseTimes[1] = tmax;
                run.caseTimes[2] = tstart;
                if ((status = site.PreparePlotCase(*this)) != kStatusOk) {
                    setupFailedFlag = 1;
                    guard.Leave();
                    return status;
                }
                operatingPointFlag = run.operatingPointOption;
                run.stepMarker = 20;
                if ((status = site.SetTimeStep(this)) != kStatusOk) {
                    setupFailedFlag = 1;
                    guard.Leave();
                    return status;
                }
                const bool lossy = deviceFamilies.lossyLine.count > 0;
                const int points = Context().transient.numberOfPoints;
                if (!run.noPointStepLimit && !lossy && points > 1)
                    integration.maxStep = std::min(integration.maxStep, grid.span / (points - 1));
                ApplySourceStepLimit(&integration.maxStep);
                if ((status = SetUpFrequencyDomainDevices(*this)) != kStatusOk) {
                    setupFailedFlag = 1;
                    guard.Leave();
                    return status;
                }
                if ((status = PrepareFamilyTimeGrid(*this)) != kStatusOk) {
                    setupFailedFlag = 1;
                    guard.Leave();
                    return status;
                }
                grid.minimumStep = kMinimumStepFactor * integration.maxStep;
                time = grid.runStart;
                const int mode = newton.stateVariablesMode;
                if (mode != kStateVariablesLeave && mode != kStateVariablesRetrace) {
                    if ((status = site.EvaluatePlotExpressions(*this)) != kStatusOk) {
                        setupFailedFlag = 1;
                        guard.Leave();
                        return status;
                    }
                } else {
                    site.ResumePlotCurves(*this);
                }

                // Step 3: the breakpoints of the case.
                run.stepMarker = 30;
                if ((status = SetUpBreakpoints()) != kStatusOk)
                    return failRun(status);
                if ((status = site.AddCaseBreakpoints(*this)) != kStatusOk)
                    return failRun(status);
                // The running functions start afresh with the case, and ask for their breakpoints.
                if ((status = StartStatePasses()) != kStatusOk)
                    return failRun(status);
                step = Step::kZeroConditions;
            }

            if (step == Step::kZeroConditions && site.ReplayingSnapshots()) {
                // Retrieve: the stored points in place of the operating point and the time loop.
                if ((status = ReplayTransientSnapshots(*this)) != kStatusOk)
                    return failRun(status);
                step = Step::kEndCase;
                continue;
            }

            if (step == Step::kZeroConditions) {
                // Step 4: a fresh attempt at the initial point.
                run.stepMarker = 40;
                loop.aborted = 0;
                loop.failed = 0;
                if ((status = PrepareFamilyTransient(*this)) != kStatusOk)
                    return failRun(status);
                integration.delta = integration.maxStep;
                ApplyTimeSchedules(&integration.delta);
                std::fill(std::begin(integration.previousSteps) + 1, std::end(integration.previousSteps),
                          integration.maxStep);
                setUpPending = 0;
                loop.noOperatingPoint = operatingPointFlag ? 0 : 1;
                loop.matrixPhase = kMatrixPhaseDc;
                if ((status = BeginOperatingPoint()) != kStatusOk)
                    return failRun(status);

                // Step 5: the DC matrix.
                run.stepMarker = 50;
                if (run.freshMatrices || !state.dcMatrix) {
                    // The two matrices reserve the same elements: the time loop goes on with the
                    // operating point's (step 8). One set up before the run and never ordered
                    // goes now, so the operating point does not hold it beside its own.
                    if (!run.freshMatrices && state.transientMatrix && !state.transientMatrix->WasOrdered())
                        DestroyMatrixAndList(state.transientMatrix, state.transientElements);
                    status = PrepareDCMatrix(state.dcElements, state.dcMatrix, 1);
                }
                if (status != kStatusOk)
                    return failRun(status);
                state.activeMatrix = &state.dcMatrix;
                state.activeElements = &state.dcElements;
                state.loadFlag = 1;
                operatingPointFlag = run.operatingPointOption;
                loop.matrixPhase = kMatrixPhaseDc;
                loop.operatingPointOnly = run.operatingPointOnly;

                // Step 6: the operating-point phase.
                run.stepMarker = 60;
                status = dctran();
                if (status == kStatusTimeStepTooSmall) {
                    run.retryRestart = 1;
                    step = Step::kRestart;
                    continue;
                }
                if (OperatingPointFailed(status)) {
                    if (!run.dcMatrixDropped) {
                        // The next attempt orders the matrix afresh.
                        run.dcMatrixDropped = 1;
                        DestroyMatrixAndList(state.dcMatrix, state.dcElements);
                    }
                    if (opRetry.automaticRetry && opRetry.phase <= 1) {
                        newton.firstRetry = 1;
                        step = Step::kRestart;
                        continue;
                    }
                    if (opRetry.automaticRetry && opRetry.phase == 2) {
                        // OPMethod applied the limits of phase 2.
                        newton.firstRetry = 0;
                        step = Step::kRestart;
                        continue;
                    }
                    if (run.caseCount > 1) {
                        ReportSkippedCase(&status, nullptr);
                        step = Step::kEndCase;
                    } else if (!run.operatingPointOnly && !fellBack) {
                        // The fallback: the transient starts from zero initial conditions.
                        const int32_t mode = newton.stateVariablesMode;
                        newton.stateVariablesMode = kStateVariablesZero;
                        const int begun = BeginOperatingPoint();
                        newton.stateVariablesMode = mode;
                        if (begun != kStatusOk)
                            return failRun(begun);
                        operatingPointFlag = 0;
                        run.operatingPointOption = 0;
                        // The initial point keeps the zero values (and the given initial conditions)
                        // in place of a DC solution.
                        uicFlag = 1;
                        loop.noOperatingPoint = 1;
                        opRetry.phase = 0;
                        run.retryRestart = 0;
                        RestoreRaisedLimits(*this);
                        // The limits are back at their values of the run start: nothing raised is
                        // left to write back into the circuit.
                        opRetry.appliedRetryPhase = 0;
                        StatusMessage(kPhaseLines,
                                      "Phase %d: Operating point failed. Trying transient analysis with zero "
                                      "initial conditions.\n",
                                      opRetry.phase);
                        WarnOperatingPointFallback(*this, status);
                        status = kStatusOk;
                        fellBack = true;
                        step = Step::kZeroConditions;
                        continue;
                    } else if (fellBack) {
                        // Not even the zero conditions start: the case fails.
                        return failRun(status);
                    }
                } else if (status != kStatusOk) {
                    RestoreRaisedLimits(*this);
                    opRetry.appliedRetryPhase = 0;
                    if (run.caseCount > 1) {
                        ReportSkippedCase(&status, nullptr);
                        step = Step::kEndCase;
                    } else {
                        return failRun(status);
                    }
                }

                if (step != Step::kEndCase) {
                    // Step 7: the operating point is the first kept solution.
                    run.stepMarker = 70;
                    if (OperatingPointFailed(status)) {
                        loop.failed = 1;
                        engine.nonConvergence.reportFlag = 1;
                    }
                    SaveAcceptedPoint();
                    if (realSolution)
                        run.operatingPoint.assign(realSolution, realSolution + state.matrixSize + 1);
                    if (DistortionKind(analysisKind))
                        site.StoreDistortionOperatingPoint(*this);
                    if (run.freshMatrices) {
                        DestroyMatrixAndList(state.transientMatrix, state.transientElements);
                    }
                    site.WriteNumericOutput(*this, 1);

                    // Step 8.
                    if (run.operatingPointOnly) {
                        step = Step::kEndCase;
                    } else {
                        run.stepMarker = 80;
                        operatingPointFlag = 0;
                        loop.matrixPhase = kMatrixPhaseTransient;
                        HoldInductorCurrents();
                        state.analysisMode = kAnalysisModeTransient;
                        // The time loop goes on with the operating point's matrix, ordered
                        // afresh for its own values at its first factorisation; when it has a
                        // matrix of its own (after a restart), the operating point's goes before
                        // the loop starts, so a large circuit does not hold two matrices with
                        // their fill-ins.
                        if (!run.freshMatrices && !state.transientMatrix) {
                            MoveMatrixAndList(state.dcMatrix, state.dcElements, state.transientMatrix,
                                              state.transientElements);
                            if (state.transientMatrix)
                                state.transientMatrix->UndoOrdering();
                        }
                        DestroyMatrixAndList(state.dcMatrix, state.dcElements);
                        if (!state.transientMatrix) {
                            StatusMessage(kProgressLine, "Preparing the transient analysis matrix.\n");
                            if ((status = SetUp(0, state.transientMatrix, state.transientElements)) != kStatusOk)
                                return failRun(status);
                            time = grid.runStart;
                        }
                        state.activeMatrix = &state.transientMatrix;
                        state.activeElements = &state.transientElements;
                        state.loadFlag = 1;
                        char text[256];
                        GetResStringRaw(text, sizeof text, kMessageRunningBase + std::clamp(analysisKind, 0, 4));
                        GetPresenter().SetStatusText(text);
                        loop.mathError = 0;
                        step = Step::kTransientPhase;
                    }
                }
            }

            if (step == Step::kTransientPhase) {
                // Step 9: the transient phase.
                run.stepMarker = 90;
                if (!startedTransient)
                    StatusMessage(kPhaseLines, "Starting transient analysis.\n");
                startedTransient = true;
                loop.periodicSteadyState = periodicRequest;
                status = periodicRequest ? RunPSS() : dctran();
                if (status == kStatusTimeStepTooSmall) {
                    StatusMessage(kPhaseLines, "Transient analysis failed at T=%g. Restarting at T=0.\n", time);
                    run.retryRestart = 1;
                    startedTransient = false;
                    step = Step::kRestart;
                    continue;
                }
                if (status != kStatusOk && loop.mathError && !run.reordered) {
                    run.reordered = 1;
                    run.reorderRequested = 1;
                    if (state.transientMatrix)
                        state.transientMatrix->StripFills();
                    StatusMessage(kPhaseLines,
                                  "Transient analysis failed at T=%g. Reordering AC matrix and restarting at T=0.\n",
                                  time);
                    // Back to the operating point: its solution, and the breakpoints the failed pass
                    // used up.
                    if (realSolution && !run.operatingPoint.empty())
                        std::copy(run.operatingPoint.begin(), run.operatingPoint.end(), realSolution);
                    SaveAcceptedPoint();
                    site.ResetCaseBranch(*this);
                    time = grid.runStart;
                    loop.mathError = 0;
                    if ((status = SetUpBreakpoints()) != kStatusOk)
                        return failRun(status);
                    if ((status = StartStatePasses()) != kStatusOk)
                        return failRun(status);
                    continue;
                }
                if (status != kStatusOk) {
                    if (run.caseCount > 1)
                        ReportSkippedCase(&status, nullptr);
                    else
                        return failRun(status);
                }
                step = Step::kEndCase;
            }

            if (step == Step::kEndCase)
                break;
        }

        // Step 10: the end of the case.
        run.stepMarker = 100;
        const bool escape = CheckUserBreak(1) == kKeyEscape;
        if (stopRequest || status != kStatusOk || escape)
            run.runStopped = 1;
        if (escape)
            ResetUserBreak();
        const int mode = newton.stateVariablesMode;
        // Leave and Retrace: the state the case ends in is the next run's start; it is kept in the
        // circuit's state-variables file too, from which a later run reads it (Read, .LOADOP).
        const bool leavesState = mode == kStateVariablesLeave || mode == kStateVariablesRetrace;
        if (status == kStatusOk && !stopRequest && !escape && leavesState && !loop.operatingPointOnly)
            status = SaveLoadStateVariables(*this, true);
        if (mode == kStateVariablesZero || mode == kStateVariablesRead)
            FreeFamilyHistories(*this);
        site.EndPlotCase(*this, status);
        guard.Leave();
        return status;
    } catch (std::exception& e) {
        char routine[64];
        std::snprintf(routine, sizeof routine, "%s %d", "CThread::TransientThread", static_cast<int>(run.stepMarker));
        TraceException(e, routine);
        GetExceptionText(errorText, std::current_exception());
    } catch (...) {
        GetExceptionText(errorText, std::current_exception());
    }
    guard.Leave();
    return kStatusTextStoredAside;
}

void CThread::WriteBackRetryOptions()
{
    const COperatingPointRetry& opRetry = Context().operatingPoint;
    if (Context().unattended)
        return;
    const int phase = opRetry.appliedRetryPhase;
    if (!tranRun.retryRestart && phase == 0)
        return;
    Site().RecordCircuitUndo(*this, ".OPTIONS change");
    if (tranRun.retryRestart)
        WriteOptions(&options.itl4);
    if (phase == 1 || phase == 2)
        WriteOptions(&options.itl1);
    if (phase == 2)
        WriteOptions(&options.pivrel);
    Site().MarkCircuitChanged(*this);
}
