// The initial transient point and the transient time loop (see transient_loop.h).
#include "engine/transient_loop.h"

#include "netlist/analysis_site.h"
#include "expr/rpn_opcodes.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "platform/tick_count.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPhaseLines = 3;          // run information and status line
constexpr int kPlotPointMode = 3;       // plot expressions at a solved point
constexpr int kPlotAcceptMode = 4;      // plot expressions at an accepted point
constexpr double kAcceptRatio = 0.9;    // a truncation estimate this close to the step accepts it
constexpr int kRejectionCountLimit = 10;
constexpr int kNonConvergenceCut = 8;   // a step that did not converge is retried 8 times shorter
constexpr int kAnalysisTransient = 0;
constexpr int kAnalysisAc = 1;
constexpr int kAnalysisDc = 2;
constexpr int kAnalysisHarmonic = 3;
constexpr int kAnalysisIntermodulation = 4;
constexpr int kAnalysisStability = 5;

bool TransientKind(int kind)
{
    return kind == kAnalysisTransient || kind == kAnalysisHarmonic || kind == kAnalysisIntermodulation;
}

int EvaluatePlot(CThread* run, int mode)
{
    return run->Site().EvaluateLoopPlotExpressions(*run, mode);
}

bool AnalogPoint(int kind)
{
    return kind == kPointAnalog || kind == kPointDigitalAsAnalog;
}

int FillinCount(const CSparseMatrix* matrix)
{
    return matrix ? matrix->FillinCount() : 0;
}

// The charge states of the run's families, family by family in the order the estimate visits them.
double FoldFamilyStates(CThread& run, double bound)
{
    const CIntegrationState& integration = run.engine.integration;
    for (const int family : TruncationFamilyOrder) {
        const TruncationRule rule = TruncationRuleOf(family);
        const CDeviceHeader* header = run.deviceFamilies.loadOrder[family];
        if (!header || rule == TruncationRule::kNone || rule == TruncationRule::kOwnEstimate)
            continue;
        for (const CDeviceInstance* device = header->head; device; device = device->next)
            if (const CStateOwner* owner = device->stateOwner)
                bound = integration.InstanceTruncationBound(rule, owner->stateIndex, 1, bound);
    }
    return bound;
}

} // namespace

void CThread::SaveAcceptedPoint()
{
    CMatrixSetUpState& state = engine.setUp;
    if (!realSolution)
        return;
    const size_t size = static_cast<size_t>(std::max(state.matrixSize, 0)) + 1;
    state.savedSolutions[1].swap(state.savedSolutions[0]);
    state.savedSolutions[0].assign(realSolution, realSolution + size);
}

void CThread::OverwriteAcceptedPoint()
{
    CMatrixSetUpState& state = engine.setUp;
    if (!realSolution)
        return;
    const size_t size = static_cast<size_t>(std::max(state.matrixSize, 0)) + 1;
    state.savedSolutions[0].assign(realSolution, realSolution + size);
}

// ---- initial point ----

int CThread::SetUpBreakpoints()
{
    if (!Site().SilentRun())
        GetPresenter().SetStatusText("Adding break points.");
    CBreakpointList& points = breakpoints;
    points.cursor = nullptr;
    points.cursorInUse = 1;
    CarryOverBreakpoints();
    int status = AddBreakpointAtTime(tstart, 0, 0, kBreakpointAnalog);
    if (status == kStatusOk)
        status = AddBreakpoint(grid.integerStart, 0, 0, kBreakpointAnalog);
    if (status == kStatusOk)
        status = AddBreakpoint(kRunEndUnits, 0, 0, kBreakpointAnalog);
    if (status == kStatusOk)
        status = SourceBreakpoints(1);
    if (status == kStatusOk)
        status = AddScheduleBreakpoints();
    points.cursor = nullptr;
    points.cursorInUse = 0;
    return status;
}

int CThread::dctran()
{
    CTransientLoopState& loop = tranLoop;
    CMatrixSetUpState& state = engine.setUp;
    CIntegrationState& integration = engine.integration;
    const int kind = analysisKind;

    newton.tryEveryMethod = 0;
    integration.delta = integration.maxStep;
    loop.failed = 0;
    newton.savedGmin = options.gmin;
    loop.pointKind = kPointAnalog;
    state.pseudoTransient = 0;
    newton.digitalOperatingPoint = operatingPointFlag && newton.digitalOnly ? 1 : 0;
    loop.acceptedCount = 0;
    loop.rejectedCount = 0;
    loop.iterationCount = 0;

    if (loop.matrixPhase != kMatrixPhaseTransient) {
        time = TransientKind(kind) ? grid.runStart : 0.0;
        loop.pointUnits = SecondsToUnits(time, breakpointTimeUnit);
        if (kind == kAnalysisAc || kind == kAnalysisDc || kind == kAnalysisStability)
            if (const int status = SourceBreakpoints(1))
                return status;
        if (kind != kAnalysisDc)
            if (const int status = UpdateSourceValues(1))
                return status;
        const int phase = Context().operatingPoint.phase;
        if (phase == 0 && operatingPointFlag) {
            std::fill(std::begin(newton.methodIterations), std::end(newton.methodIterations), 0);
            gminStepping.settleResult = kSettleGoOn;
        }
        const int mode = newton.stateVariablesMode;
        const bool continues = mode == kStateVariablesRead || mode == kStateVariablesLeave ||
                               (mode == kStateVariablesRetrace && Context().transient.retraceCount > 0) ||
                               (kind != kAnalysisDc && newton.firstRetry);
        iterationMode = continues ? kIterateFloating : kIterateJunctionInit;
        newton.tryEveryMethod = 0;
        newton.diagonalStepping = 0;
        state.analysisMode = kAnalysisModeDc;
        if (TransientKind(kind)) {
            state.dcAnalysisKind = kDcKindTransientOperatingPoint;
            state.uic = uicFlag;
        }

        int status = kStatusOk;
        const auto oneIteration = [this] {
            const int result = iter8(options.itl1, 0.0);
            std::fill(std::begin(newton.methodSucceeded), std::end(newton.methodSucceeded), 1);
            return result;
        };
        if (kind != kAnalysisDc && newton.digitalOnly)
            return oneIteration();
        if (operatingPointFlag) {
            int stop = 0;
            status = OPMethod(&stop);
            if (stop)
                return status;
        } else if (kind != kAnalysisDc && phase == 0) {
            // No operating point (UIC): one load takes the initial conditions as the first point.
            return oneIteration();
        }
        if (status != kStatusOk)
            return status;

        if (operatingPointFlag) {
            iterationMode = kIterateSmallSignal;
            if (const int loaded = Devices())
                return loaded;
        }
        ShiftFamilyHistories(*this);
        if (loop.operatingPointOnly && TransientKind(kind)) {
            for (int i = 0; i < 2; ++i)
                if (const int output = AcceptTimePoint())
                    return output;
        }
        return kStatusOk;
    }

    if (!loop.periodicSteadyState && state.transientMatrix)
        StatusMessage(kPhaseLines, "Transient Analysis start AC Fillins=%d\n", FillinCount(state.transientMatrix.get()));
    state.analysisMode = kAnalysisModeTransient;
    iterationMode = kIterateSmallSignal;
    if (const int loaded = Devices())
        return loaded;
    return transient_analysis();
}

// ---- time loop ----

int CThread::transient_analysis()
{
    CTransientLoopState& loop = tranLoop;
    CMatrixSetUpState& state = engine.setUp;
    CIntegrationState& integration = engine.integration;
    CBreakpointList& points = breakpoints;
    const bool pseudo = state.pseudoTransient != 0;
    const int mode = newton.stateVariablesMode;
    const bool keptValues = (mode == kStateVariablesLeave || mode == kStateVariablesRetrace) &&
                            Context().transient.retraceCount > 0;
    const bool fixedStep = Site().FixedTimeStep();
    const double minimumStep = grid.minimumStep;
    const CAnalysisModeScope modeScope(state.analysisMode, kAnalysisModeTransient);

    // Entry: a cold start takes the maximum step at order 1; a warm start goes on from the values
    // kept or loaded with the step the initial point left.
    if (mode != kStateVariablesRead && !loop.periodicSteadyState && !keptValues) {
        iterationMode = kIterateInitialTransient;
        integration.order = 1;
        points.atBreakpoint = 1;
        integration.delta = integration.maxStep;
        ApplyTimeSchedules(&integration.delta);
        std::fill(std::begin(integration.previousSteps), std::end(integration.previousSteps), integration.delta);
    } else {
        iterationMode = kIteratePredictor;
        integration.order = 2;
        points.atBreakpoint = 1;
    }
    loop.acceptedCount = 0;
    state.acceptedPoints = 0;
    if (integration.method == kIntegrationEuler)
        integration.order = 1;
    loop.rejectedCount = 0;
    loop.iterationCount = 0;
    loop.consecutiveRejections = -1;
    loop.proposedStep = integration.delta;
    loop.plannedStep = integration.delta;
    points.stepBeforeCut = integration.maxStep;
    time = pseudo ? tstart : grid.runStart;
    newton.stepStartTime = time;
    loop.pointUnits = pseudo ? 0 : SecondsToUnits(time, breakpointTimeUnit);

    int status = SourceBreakpoints(1);
    if (status != kStatusOk)
        return status;
    loop.retraceRule = 0;
    if (mode == kStateVariablesRetrace && Context().transient.retraceCount > 0) {
        integration.delta = loop.retraceSteps[0];
        loop.retraceRule = 1;
    }
    const bool readStart = mode == kStateVariablesRead;
    const bool leaveStart = mode == kStateVariablesLeave;
    bool firstPoint = true;

    // Applies the fixed-step and retrace rules to a step.
    const auto stepRules = [&](double step) {
        if (fixedStep)
            step = integration.maxStep;
        if (loop.retraceRule)
            step = loop.retraceSteps[0];
        return step;
    };

    for (;;) {
        // End test: nothing left to hit, or the present point is the run's end.
        const Breakpoint* first = points.First();
        const bool endTest = !pseudo && (!first || (AtEndTime(first->time) && AtEndTime(loop.pointUnits)));

        // Output of the last accepted point.
        bool output = false;
        if (!pseudo && (loop.acceptedCount > 0 || !loop.noOperatingPoint || mode == kStateVariablesRead ||
                        mode == kStateVariablesLeave || keptValues)) {
            output = AnalogPoint(loop.pointKind) || endTest;
            if (output) {
                if ((status = AcceptTimePoint()) != kStatusOk)
                    break;
                if ((status = CommitStatePasses()) != kStatusOk)
                    break;
            }
        }

        // The accepted analog point becomes the history of the next step.
        if (AnalogPoint(loop.pointKind)) {
            const uint32_t started = TickCount();
            ApplyTimeSchedules(&loop.proposedStep);
            if (!newton.digitalOnly) {
                SaveAcceptedPoint();
                integration.ShiftStateLevels();
                ShiftFamilyHistories(*this);
                if ((status = EvaluatePlot(this, kPlotAcceptMode)) != kStatusOk)
                    break;
                for (int i = kStepHistorySize - 1; i > 0; --i)
                    integration.previousSteps[i] = integration.previousSteps[i - 1];
                integration.previousSteps[0] = loop.proposedStep;
            }
            newton.stepStartTime = time;
            status = AcceptFamilyPoint(*this);
            loop.acceptTicks += TickCount() - started;
            if (status != kStatusOk)
                break;
        }
        integration.delta = stepRules(loop.proposedStep);

        if (endTest) {
            if (output)
                status = EvaluatePlot(this, kPlotPointMode);
            Site().UpdateRunDialog(*this);
            break;
        }

        if (!pseudo) {
            // A breakpoint reached: every entry at its time goes; the next step starts at order 1
            // and small enough to meet the following breakpoint gently.
            if (points.atBreakpoint) {
                if (AnalogPoint(loop.pointKind))
                    integration.order = 1;
                const uint32_t reached = points.First() ? points.First()->time : 0;
                while (points.First() && points.First()->time == reached)
                    RemoveFirstBreakpoint();
                const int64_t fromEnd = static_cast<int64_t>(loop.pointUnits) - kRunEndUnits;
                if (points.Empty() || (fromEnd <= 1 && fromEnd >= -1)) {
                    status = kStatusOk;
                    break;
                }
                const bool firstOfRead = firstPoint && readStart;
                if (!firstOfRead && AnalogPoint(loop.pointKind)) {
                    const Breakpoint* next = points.First();
                    if (next->kind == kBreakpointAnalog || (firstPoint && leaveStart)) {
                        const double gap = UnitsToSeconds(next->time, breakpointTimeUnit) - time;
                        const double limit =
                            std::min(0.1 * std::min(gap, points.stepBeforeCut), integration.maxStep);
                        if (integration.delta > limit)
                            integration.delta = std::max(limit, minimumStep);
                    }
                    integration.delta = stepRules(integration.delta);
                    ApplyTimeSchedules(&integration.delta);
                    integration.previousSteps[0] = integration.delta;
                }
            }
            if (AnalogPoint(loop.pointKind))
                loop.plannedStep = integration.delta;

            // The families' events up to the present time (digital bridges sample their inputs).
            if (AnalogPoint(loop.pointKind)) {
                if ((status = RunFamilyEvents(*this)) != kStatusOk) {
                    loop.aborted = 1;
                    break;
                }
                OverwriteAcceptedPoint();
            }
            if (AnalogPoint(loop.pointKind) || loop.pointKind == kPointDigital)
                if ((status = Site().PauseLoop(*this)) != kStatusOk)
                    break;
            // The running functions ask for their breakpoints before the step is set on them.
            if ((status = RunStatePasses(nullptr, 1)) != kStatusOk)
                break;
            if (!points.Empty())
                StepToBreakpoint();
            if (loop.pointKind == kPointDigitalAsAnalog)
                loop.pointKind = kPointAnalog;
            if (const double limit = FamilyNextStepLimit(*this); limit > 0.0)
                integration.delta = std::min(integration.delta, limit);
            if ((status = EvaluatePlot(this, kPlotPointMode)) != kStatusOk)
                break;
            Site().UpdateRunDialog(*this);
        }
        firstPoint = false;

        // Attempts at the new point until one is accepted.
        const double passStartTime = time;
        bool firstAttempt = true;
        bool endLoop = false;
        for (;;) {
            if (integration.previousSteps[1] == 0.0)
                integration.previousSteps[1] = integration.delta;
            if (pseudo && firstAttempt) {
                const int settle = PseudoTransientSettled();
                if (settle != kSettleGoOn)
                    return kStatusOk;
            }
            if (mode == kStateVariablesRetrace && loop.acceptedCount > 5) {
                loop.retraceSteps[0] = loop.retraceSteps[1];
                loop.retraceSteps[1] = integration.delta;
            }
            if (loop.retraceRule && loop.acceptedCount > 3)
                loop.retraceRule = 0;
            ApplyTimeSchedules(&integration.delta);

            // The new time point and its kind.
            if (time + integration.delta > newton.stepStartTime + loop.plannedStep) {
                loop.pointKind = kPointAnalog;
                points.atBreakpoint = 0;
            } else {
                loop.pointKind = points.atBreakpoint && points.First() ? static_cast<int32_t>(points.First()->kind) : int32_t{kPointAnalog};
            }
            if (firstAttempt && loop.pointKind == kPointAnalog) {
                // An analog step starts again from the last accepted analog point.
                time = newton.stepStartTime;
                integration.delta = loop.plannedStep;
                if (!pseudo)
                    StepToBreakpoint();
                loop.pointKind = points.atBreakpoint && points.First() ? static_cast<int32_t>(points.First()->kind) : int32_t{kPointAnalog};
                integration.previousSteps[0] = integration.delta;
            }
            if (time + integration.delta < passStartTime && loop.pointKind != kPointAnalog)
                time = passStartTime - integration.delta;
            time += integration.delta;
            if (pseudo)
                loop.pointUnits = 0;
            else if (!points.atBreakpoint)
                loop.pointUnits = SecondsToUnits(time, breakpointTimeUnit);
            else
                loop.pointUnits = points.nextPointUnits;
            if (!pseudo) {
                RefreshIntervalRandoms();
                if ((status = UpdateSourceValues(1)) != kStatusOk) {
                    endLoop = true;
                    break;
                }
            }

            // Solve.
            if (loop.pointKind == kPointAnalog) {
                integration.previousSteps[0] = integration.delta;
                integration.ComputeIntegrationCoefficients();
            }
            if (iterationMode != kIterateInitialTransient)
                iterationMode = kIteratePredictor;
            const int limit = loop.acceptedCount == 0 && loop.noOperatingPoint ? options.itl1 : options.itl4;
            newton.interleaveState = loop.pointKind == kPointDigital ? 1 : 0;
            RefreshRandomValues(kOpRnd);
            status = iter8(limit, 0.0);
            if (newton.interleaveState == 2)
                loop.pointKind = kPointDigitalAsAnalog;
            newton.interleaveState = 0;
            if (status != kStatusOk) {
                if (status >= kStatusFpMathError && status <= kStatusFpStackOverflow)
                    loop.mathError = 1;
                endLoop = true;
                break;
            }

            if (newton.digitalOnly) {
                if (loop.pointKind != kPointDigital) {
                    ++loop.acceptedCount;
                    if (loop.acceptedCount >= 2)
                        loop.proposedStep = std::max(std::min(2.0 * integration.delta, integration.maxStep),
                                                     integration.delta);
                }
                break;
            }
            if (!AnalogPoint(loop.pointKind))
                break;

            // Truncation control of an analog point.
            loop.iterationCount += state.lastIterationCount;
            ++loop.acceptedCount;
            state.acceptedPoints = loop.acceptedCount;
            if (loop.acceptedCount == 1)
                integration.SpreadStateLevels();
            loop.proposedStep = integration.delta;
            bool reject = false;
            const double caps[2] = {state.stepRatioCaps[0], state.stepRatioCaps[1]};
            const bool crossing = loop.thresholdCrossing != 0;
            const bool inputChanged = loop.inputChanged != 0;
            const auto fold = [this](double bound) {
                return FamilyTruncationBound(*this, FoldFamilyStates(*this, bound));
            };
            if (newton.iterationStop) {
                integration.order = 1;
                newton.iterationStop = 0;
                time = newton.stepStartTime;
                integration.delta /= kNonConvergenceCut;
                reject = true;
            } else if (loop.acceptedCount == 1 || fixedStep || loop.retraceRule) {
                // accepted without truncation control
            } else {
                const double estimate = integration.TruncationTimeStep(fold, !(inputChanged && !crossing));
                const double next =
                    std::min({estimate, caps[0] * integration.delta, caps[1] * integration.delta});
                loop.proposedStep = next;
                if (next >= kAcceptRatio * integration.delta && !crossing) {
                    loop.consecutiveRejections = -1;
                } else {
                    loop.consecutiveRejections = std::min(loop.consecutiveRejections + 1, kRejectionCountLimit);
                    if (crossing && loop.consecutiveRejections > 1) {
                        loop.consecutiveRejections = -1;
                    } else if (loop.acceptedCount >= 3) {
                        integration.delta = next;
                        reject = true;
                    }
                }
            }

            if (!reject) {
                if (integration.order == 1 && loop.acceptedCount > 1) {
                    integration.order = integration.method == kIntegrationEuler ? 1 : 2;
                    loop.proposedStep = integration.TruncationTimeStep(fold, true);
                }
                break;
            }

            // Rejection: back to the last accepted point with the shorter step.
            --loop.acceptedCount;
            state.acceptedPoints = loop.acceptedCount;
            ++loop.rejectedCount;
            points.atBreakpoint = 0;
            integration.previousSteps[0] = integration.delta;
            RestoreAcceptedSolution();
            time = newton.stepStartTime;
            RejectFamilyPoint(*this);
            if (!pseudo)
                StepToBreakpoint();
            if (integration.delta >= minimumStep) {
                firstAttempt = false;
                continue;
            }
            if (pseudo) {
                gminStepping.settleResult = kSettleStepTooSmall;
                return kStatusOk;
            }
            if (Context().operatingPoint.automaticRetry && !newton.restartedOnce) {
                newton.restartedOnce = 1;
                RaiseIterationLimits();
                Site().ResetCaseBranch(*this);
                return kStatusTimeStepTooSmall;
            }
            WaitDialog(this, 0, "E", kStatusTimeStepTooSmall);
            StatusMessage(kPhaseLines, "Transient analysis failed with a time step too small error at T=%g\n", time);
            loop.failed = 1;
            loop.aborted = 1;
            // The message has been shown; the caller still learns that the run failed.
            status = kStatusAlreadyReported;
            endLoop = true;
            break;
        }
        if (endLoop)
            break;
    }

    if (!loop.periodicSteadyState && state.transientMatrix)
        StatusMessage(kPhaseLines, "Transient Analysis end AC Fillins=%d\n", FillinCount(state.transientMatrix.get()));
    if (pseudo) {
        gminStepping.settleResult = status != kStatusOk ? kSettleStepTooSmall : kSettled;
        return status;
    }
    if (status == kStatusFailedToConverge || status == kStatusMatrixSingular)
        loop.failed = 1;
    if (!loop.failed)
        engine.nonConvergence.Clear();
    return status;
}
