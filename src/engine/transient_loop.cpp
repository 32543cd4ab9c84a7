// The initial transient point and the transient time loop (see transient_loop.h).
#include "engine/charge_integration.h"
#include "engine/matrix_setup.h"
#include "engine/periodic_steady_state.h"
#include "engine/state_passes.h"
#include "engine/transient_loop.h"

#include "engine/analysis_cases.h"
#include "engine/state_variables_file.h"
#include "expr/analysis_kinds.h"

#include "models/source_updates.h"
#include "netlist/analysis_site.h"
#include "expr/rpn_opcodes.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "platform/presenter.h"
#include "solver/sparse_matrix.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kPhaseLines = 3;          // run information and status line
constexpr int kPlotPointMode = 3;       // plot expressions at a solved point
constexpr int kPlotAcceptMode = 4;      // plot expressions at an accepted point
constexpr double kAcceptRatio = 0.9;    // a truncation estimate this close to the step accepts it
constexpr int kRejectionCountLimit = 10;
constexpr int kNonConvergenceCut = 8;   // a step that did not converge is retried 8 times shorter
// The slowest pace a run may keep: over every window of kPaceWindow accepted analog points the run
// must move at least kPaceWindow × the slowest step, the smaller of (the remaining span / kPacePoints)
// and kPaceMaxStepShare × the maximum step. A run below it needs more than 1e8 further points, ten
// times the run length at which the program asks before starting one, and more than a hundred times
// what its own maximum step asks for. No healthy circuit keeps such a pace for 2000 points: a fast
// edge takes some tens of points and the step doubles after it. A circuit with no representable
// solution in a stretch (a device current that jumps where no node voltage can balance it) hovers
// with steps far above DELMIN and would otherwise take hours.
constexpr int32_t kPaceWindow = 2000;
constexpr double kPacePoints = 1e8;
constexpr double kPaceMaxStepShare = 0.01;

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

// A point found by a method that does not verify it (the pseudo-transient run), after an earlier
// method met a singular matrix: solved once more without added conductances, which clears the
// singular unknown when it converges; otherwise the point found is kept and so is the unknown.
void ConfirmSingularOperatingPoint(CThread& run)
{
    const int unknown = run.engine.singularUnknown;
    if (unknown <= 0 || run.options.bypassOpCheck || !run.realSolution)
        return;
    // The transient steps of a pseudo-transient run solve with the capacitors' conductances added:
    // the matrices that an earlier method found singular (junctions an early iterate left off) do
    // not say that the circuit's own matrix is.
    const size_t size = static_cast<size_t>(std::max(run.engine.setUp.matrixSize, 0)) + 1;
    const std::vector<double> found(run.realSolution, run.realSolution + size);
    if (VerifyOperatingPoint(run, kStatusOk) == kStatusOk)
        return;
    std::copy(found.begin(), found.end(), run.realSolution);
    if (run.engine.singularUnknown <= 0)
        run.engine.singularUnknown = unknown;
}

// The operating point was found only after a method that adds conductances (GMIN or source
// stepping) got past a singular matrix: the circuit has no DC solution of its own (a node without a
// DC path to ground, a loop of voltage sources and inductors). Said as a warning naming the unknown;
// the run goes on with the values found.
void WarnSingularOperatingPoint(CThread& run)
{
    if (run.engine.singularUnknown <= 0)
        return;
    WaitDialog(&run, 0, "F",
               "%%WSingular matrix at the operating point%s. The circuit has no DC solution of its own; the "
               "values found rest on the added conductances.",
               SingularHint(run).c_str());
}

} // namespace

void SaveAcceptedPoint(CThread& run)
{
    CMatrixSetUpState& state = run.engine.setUp;
    if (!run.realSolution)
        return;
    const size_t size = static_cast<size_t>(std::max(state.matrixSize, 0)) + 1;
    state.savedSolutions[1].swap(state.savedSolutions[0]);
    state.savedSolutions[0].assign(run.realSolution, run.realSolution + size);
}

void OverwriteAcceptedPoint(CThread& run)
{
    CMatrixSetUpState& state = run.engine.setUp;
    if (!run.realSolution)
        return;
    const size_t size = static_cast<size_t>(std::max(state.matrixSize, 0)) + 1;
    state.savedSolutions[0].assign(run.realSolution, run.realSolution + size);
}

// ---- initial point ----

int SetUpBreakpoints(CThread& run)
{
    if (!run.Site().SilentRun())
        GetPresenter().SetStatusText("Adding break points.");
    CBreakpointList& points = run.breakpoints;
    points.cursor = nullptr;
    points.cursorInUse = 1;
    CarryOverBreakpoints(run);
    int status = AddBreakpointAtTime(run, run.tstart, 0, 0, kBreakpointAnalog);
    if (status == kStatusOk)
        status = AddBreakpoint(run, run.grid.integerStart, 0, 0, kBreakpointAnalog);
    if (status == kStatusOk)
        status = AddBreakpoint(run, kRunEndUnits, 0, 0, kBreakpointAnalog);
    if (status == kStatusOk)
        status = SourceBreakpoints(run, 1);
    if (status == kStatusOk)
        status = AddScheduleBreakpoints(run);
    points.cursor = nullptr;
    points.cursorInUse = 0;
    return status;
}

int dctran(CThread& run)
{
    CTransientLoopState& loop = run.tranLoop;
    CMatrixSetUpState& state = run.engine.setUp;
    CIntegrationState& integration = run.engine.integration;
    const int kind = run.analysisKind;

    run.newton.tryEveryMethod = 0;
    integration.delta = integration.maxStep;
    loop.failed = 0;
    run.newton.savedGmin = run.options.gmin;
    loop.pointKind = kPointAnalog;
    state.pseudoTransient = 0;
    run.newton.digitalOperatingPoint = run.operatingPointFlag && run.newton.digitalOnly ? 1 : 0;
    loop.acceptedCount = 0;
    loop.rejectedCount = 0;
    loop.iterationCount = 0;

    if (loop.matrixPhase != kMatrixPhaseTransient) {
        run.time = TransientKind(kind) ? run.grid.runStart : 0.0;
        loop.pointUnits = SecondsToUnits(run.time, run.breakpointTimeUnit);
        if (kind == kAnalysisAc || kind == kAnalysisDc || kind == kAnalysisStability)
            if (const int status = SourceBreakpoints(run, 1))
                return status;
        if (kind != kAnalysisDc)
            if (const int status = UpdateSourceValues(run, 1))
                return status;
        const int phase = run.Context().operatingPoint.phase;
        if (phase == 0 && run.operatingPointFlag) {
            std::fill(std::begin(run.newton.methodIterations), std::end(run.newton.methodIterations), 0);
            run.gminStepping.settleResult = kSettleGoOn;
        }
        // .LOADOP: the operating point starts from the state saved in the circuit's state-variables
        // file (the Read mode has loaded it already); a DC sweep starts its first point from it and
        // every later point from the point before.
        if (run.loadOpRequest && run.newton.stateVariablesMode != kStateVariablesRead &&
            (kind != kAnalysisDc || state.dcAnalysisKind != kDcKindSweepPoint)) {
            run.iterationMode = kIterateFloating;
            if (const int status = SaveLoadStateVariables(run, false))
                return status;
        }
        const int mode = run.newton.stateVariablesMode;
        const bool continues = mode == kStateVariablesRead || mode == kStateVariablesLeave || run.loadOpRequest ||
                               (mode == kStateVariablesRetrace && run.Context().transient.retraceCount > 0) ||
                               (kind != kAnalysisDc && run.newton.firstRetry);
        // A point of a DC sweep that goes on from the point before keeps the predictor mode the
        // sweep gave it: the devices start from the voltages extrapolated along the sweep.
        const bool sweepPredicts = kind == kAnalysisDc && state.dcAnalysisKind == kDcKindSweepPoint &&
                                   run.iterationMode == kIteratePredictor;
        run.iterationMode = !continues ? kIterateJunctionInit : sweepPredicts ? kIteratePredictor : kIterateFloating;
        run.newton.tryEveryMethod = 0;
        run.newton.diagonalStepping = 0;
        state.analysisMode = kAnalysisModeDc;
        if (TransientKind(kind)) {
            state.dcAnalysisKind = kDcKindTransientOperatingPoint;
            state.uic = run.uicFlag;
        }

        int status = kStatusOk;
        const auto oneIteration = [&run] {
            const int result = iter8(run, run.options.itl1, 0.0);
            std::fill(std::begin(run.newton.methodSucceeded), std::end(run.newton.methodSucceeded), 1);
            return result;
        };
        // No operating point (UIC) from a state read from the file: that state is the first
        // point, charges and currents of every time level as the writing run left them (a load
        // here would put the DC currents of the capacitors into them, and settle the logic side
        // with its changes still queued).
        loop.startsFromFile = 0;
        if (!run.operatingPointFlag && phase == 0 && TransientKind(kind) && (mode == kStateVariablesRead || run.loadOpRequest)) {
            loop.startsFromFile = 1;
            return kStatusOk;
        }
        if (kind != kAnalysisDc && run.newton.digitalOnly) {
            // Without analog unknowns the first point is the settled digital part, whether it is
            // the operating point or the start from initial conditions (UIC).
            if (TransientKind(kind))
                run.newton.digitalOperatingPoint = 1;
            const int settled = oneIteration();
            run.newton.digitalOperatingPoint = run.operatingPointFlag ? 1 : 0;
            return settled;
        }
        if (run.operatingPointFlag) {
            int stop = 0;
            run.engine.singularUnknown = 0;
            status = OPMethod(run, &stop);
            if (stop)
                return status;
            if (status == kStatusOk && TransientKind(kind)) {
                ConfirmSingularOperatingPoint(run);
                WarnSingularOperatingPoint(run);
            }
        } else if (kind != kAnalysisDc && phase == 0) {
            // No operating point (UIC): one load takes the initial conditions as the first point.
            return oneIteration();
        }
        if (status != kStatusOk)
            return status;

        if (run.operatingPointFlag) {
            run.iterationMode = kIterateSmallSignal;
            if (const int loaded = Devices(run))
                return loaded;
        }
        ShiftFamilyHistories(run);
        if (loop.operatingPointOnly && TransientKind(kind)) {
            for (int i = 0; i < 2; ++i)
                if (const int output = AcceptTimePoint(run))
                    return output;
        }
        return kStatusOk;
    }

    if (!loop.periodicSteadyState && state.transientMatrix)
        run.StatusMessage(kPhaseLines, "Transient Analysis start AC Fillins=%d\n", FillinCount(state.transientMatrix.get()));
    state.analysisMode = kAnalysisModeTransient;
    run.iterationMode = kIterateSmallSignal;
    // A failure of the time loop names what the time loop met, not what the operating point met.
    run.engine.singularUnknown = 0;
    // A shooting period starts from the state its run put into the solution: the first load takes
    // the devices' voltages (and so their charges) from it, not from their last load, and stamps the
    // charge derivatives of that start.
    if (loop.periodicSteadyState) {
        run.iterationMode = kIterateFloating;
        state.acceptedPoints = 0;
    }
    if (const int loaded = Devices(run))
        return loaded;
    return loop.periodicSteadyState ? PSSdctran(run) : transient_analysis(run);
}

// ---- time loop ----

namespace {

// How a step of the time loop leaves it: go on, end the loop through its closing messages, or
// return the status at once (a pseudo-transient run that settled or whose step became too small,
// a case restarted with raised limits).
enum class LoopFlow { kGoOn, kEndLoop, kLeave };

// What the steps of one time loop share: the run's parts they work on and the start-up facts
// that stay fixed for the whole loop.
struct CTimeLoop {
    explicit CTimeLoop(CThread& owner)
        : run(owner), loop(owner.tranLoop), state(owner.engine.setUp), integration(owner.engine.integration),
          points(owner.breakpoints), pseudo(state.pseudoTransient != 0), mode(owner.newton.stateVariablesMode),
          keptValues((mode == kStateVariablesLeave || mode == kStateVariablesRetrace) &&
                     owner.Context().transient.retraceCount > 0),
          fixedStep(owner.Site().FixedTimeStep()), minimumStep(owner.grid.minimumStep),
          readStart(mode == kStateVariablesRead || owner.tranLoop.startsFromFile),
          leaveStart(mode == kStateVariablesLeave)
    {
    }

    // Applies the fixed-step and retrace rules to a step.
    double StepRules(double step) const
    {
        if (fixedStep)
            step = integration.maxStep;
        if (loop.retraceRule)
            step = loop.retraceSteps[0];
        return step;
    }

    // The truncation estimate of the run's families for the step in integration.delta.
    double TruncationStep(bool capAtTwice) const
    {
        return TruncationTimeStep(run, capAtTwice);
    }

    CThread& run;
    CTransientLoopState& loop;
    CMatrixSetUpState& state;
    CIntegrationState& integration;
    CBreakpointList& points;
    const bool pseudo;
    const int mode;
    const bool keptValues;
    const bool fixedStep;
    const double minimumStep;
    const bool readStart;
    const bool leaveStart;
    bool firstPoint = true;
    // Of the present pass: the run is at its end, and the last accepted point was output.
    bool endTest = false;
    bool output = false;
    // The last pace window closed too slowly: the run ends before its next step.
    bool stalled = false;
};

// Entry: a cold start takes the maximum step at order 1; a warm start goes on from the values kept
// or loaded with the step the initial point left. The sources enter their breakpoints.
int StartTimeLoop(CTimeLoop& t)
{
    CThread& run = t.run;
    CIntegrationState& integration = t.integration;
    if (!t.readStart && !t.loop.periodicSteadyState && !t.keptValues) {
        run.iterationMode = kIterateInitialTransient;
        integration.order = 1;
        t.points.atBreakpoint = 1;
        integration.delta = integration.maxStep;
        ApplyTimeSchedules(run, &integration.delta);
        std::fill(std::begin(integration.previousSteps), std::end(integration.previousSteps), integration.delta);
    } else {
        run.iterationMode = kIteratePredictor;
        integration.order = 2;
        t.points.atBreakpoint = 1;
    }
    t.loop.acceptedCount = 0;
    t.loop.settled = 0;
    t.state.acceptedPoints = 0;
    if (integration.method == kIntegrationEuler)
        integration.order = 1;
    t.loop.rejectedCount = 0;
    t.loop.iterationCount = 0;
    t.loop.consecutiveRejections = -1;
    t.loop.proposedStep = integration.delta;
    t.loop.plannedStep = integration.delta;
    t.points.stepBeforeCut = integration.maxStep;
    run.time = t.pseudo ? run.tstart : run.grid.runStart;
    run.newton.stepStartTime = run.time;
    t.loop.paceWindowStart = run.time;
    t.loop.paceWindowPoints = 0;
    t.loop.pointUnits = t.pseudo ? 0 : SecondsToUnits(run.time, run.breakpointTimeUnit);

    // A pseudo-transient run holds its sources and lands on no breakpoint; corners entered in its
    // stretched time unit would stay in the list and cut the real run's steps at wrong times (a
    // pulse train gives millions of them).
    if (!t.pseudo)
        if (const int status = SourceBreakpoints(run, 1); status != kStatusOk)
            return status;
    t.loop.retraceRule = 0;
    if (t.mode == kStateVariablesRetrace && run.Context().transient.retraceCount > 0) {
        integration.delta = t.loop.retraceSteps[0];
        t.loop.retraceRule = 1;
    }
    return kStatusOk;
}

// Accept: the end test, the output of the last accepted point, and the accepted analog point
// becomes the history of the next step (solutions, state levels, family histories, step history).
LoopFlow AcceptPoint(CTimeLoop& t, int& status)
{
    CThread& run = t.run;
    CTransientLoopState& loop = t.loop;
    CIntegrationState& integration = t.integration;
    const Breakpoint* first = t.points.First();
    t.endTest = !t.pseudo && (!first || (AtEndTime(first->time) && AtEndTime(loop.pointUnits)));

    // A shooting period carries the sensitivity of the point to its start.
    if (loop.periodicSteadyState && AnalogPoint(loop.pointKind))
        PSSPropagateSensitivity(run);

    t.output = false;
    if (!t.pseudo && (loop.acceptedCount > 0 || !loop.noOperatingPoint || t.readStart ||
                      t.mode == kStateVariablesLeave || t.keptValues)) {
        t.output = AnalogPoint(loop.pointKind) || t.endTest;
        if (t.output) {
            if ((status = AcceptTimePoint(run)) != kStatusOk)
                return LoopFlow::kEndLoop;
            if ((status = CommitStatePasses(run)) != kStatusOk)
                return LoopFlow::kEndLoop;
            // A case the analysis found settled at this point ends here as at its end time.
            if (loop.settled)
                t.endTest = true;
        }
    }

    if (AnalogPoint(loop.pointKind)) {
        const int64_t started = SectionClockTicks(run.runTimes.cycleClock);
        ApplyTimeSchedules(run, &loop.proposedStep);
        if (!run.newton.digitalOnly) {
            SaveAcceptedPoint(run);
            integration.ShiftStateLevels();
            ShiftFamilyHistories(run);
            if ((status = EvaluatePlot(&run, kPlotAcceptMode)) != kStatusOk)
                return LoopFlow::kEndLoop;
            for (int i = kStepHistorySize - 1; i > 0; --i)
                integration.previousSteps[i] = integration.previousSteps[i - 1];
            integration.previousSteps[0] = loop.proposedStep;
        }
        run.newton.stepStartTime = run.time;
        status = AcceptFamilyPoint(run);
        loop.acceptTicks += SectionClockTicks(run.runTimes.cycleClock) - started;
        if (status != kStatusOk)
            return LoopFlow::kEndLoop;
    }
    integration.delta = t.StepRules(loop.proposedStep);
    return LoopFlow::kGoOn;
}

// A breakpoint reached: every entry at its time goes; the next step starts at order 1 and small
// enough to meet the following breakpoint gently. False when no breakpoint is left before the end.
bool PassBreakpoint(CTimeLoop& t)
{
    CThread& run = t.run;
    CBreakpointList& points = t.points;
    CIntegrationState& integration = t.integration;
    if (AnalogPoint(t.loop.pointKind))
        integration.order = 1;
    const uint32_t reached = points.First() ? points.First()->time : 0;
    while (points.First() && points.First()->time == reached)
        RemoveFirstBreakpoint(run);
    const int64_t fromEnd = static_cast<int64_t>(t.loop.pointUnits) - kRunEndUnits;
    if (points.Empty() || (fromEnd <= 1 && fromEnd >= -1))
        return false;
    const bool firstOfRead = t.firstPoint && t.readStart;
    if (!firstOfRead && AnalogPoint(t.loop.pointKind)) {
        const Breakpoint* next = points.First();
        if (next->kind == kBreakpointAnalog || (t.firstPoint && t.leaveStart)) {
            const double gap = UnitsToSeconds(next->time, run.breakpointTimeUnit) - run.time;
            const double limit = std::min(0.1 * std::min(gap, points.stepBeforeCut), integration.maxStep);
            if (integration.delta > limit)
                integration.delta = std::max(limit, t.minimumStep);
        }
        // The lossy lines' convolutions start gently from their operating point.
        if (run.deviceFamilies.lossyLine.count > 0 && t.loop.acceptedCount == 0)
            integration.delta *= 0.1;
        integration.delta = t.StepRules(integration.delta);
        ApplyTimeSchedules(run, &integration.delta);
        integration.previousSteps[0] = integration.delta;
    }
    return true;
}

// Plan: end the run at its end; otherwise pass a reached breakpoint, run the families' events,
// land on the next breakpoint and apply the families' step limits.
LoopFlow PlanStep(CTimeLoop& t, int& status)
{
    CThread& run = t.run;
    CTransientLoopState& loop = t.loop;
    if (t.endTest) {
        if (t.output)
            status = EvaluatePlot(&run, kPlotPointMode);
        run.Site().UpdateRunDialog(run);
        return LoopFlow::kEndLoop;
    }
    // The next point starts from the step the last one proposed; a pseudo-transient run has no
    // breakpoints but its step follows the circuit all the same (a stale planned step would make
    // every point start again from the first step and fail its way down).
    if (AnalogPoint(loop.pointKind) && t.pseudo)
        loop.plannedStep = t.integration.delta;
    if (!t.pseudo) {
        if (t.points.atBreakpoint && !PassBreakpoint(t)) {
            status = kStatusOk;
            return LoopFlow::kEndLoop;
        }
        if (AnalogPoint(loop.pointKind))
            loop.plannedStep = t.integration.delta;

        // The families' events up to the present time (digital bridges sample their inputs).
        if (AnalogPoint(loop.pointKind)) {
            if ((status = RunFamilyEvents(run)) != kStatusOk) {
                loop.aborted = 1;
                return LoopFlow::kEndLoop;
            }
            OverwriteAcceptedPoint(run);
        }
        if (AnalogPoint(loop.pointKind) || loop.pointKind == kPointDigital)
            if ((status = run.Site().PauseLoop(run)) != kStatusOk)
                return LoopFlow::kEndLoop;
        // The running functions ask for their breakpoints before the step is set on them.
        if ((status = RunStatePasses(run, nullptr, 1)) != kStatusOk)
            return LoopFlow::kEndLoop;
        if (!t.points.Empty())
            StepToBreakpoint(run);
        if (loop.pointKind == kPointDigitalAsAnalog)
            loop.pointKind = kPointAnalog;
        if (const double limit = FamilyNextStepLimit(run); limit > 0.0)
            t.integration.delta = std::min(t.integration.delta, limit);
        if ((status = EvaluatePlot(&run, kPlotPointMode)) != kStatusOk)
            return LoopFlow::kEndLoop;
        run.Site().UpdateRunDialog(run);
    }
    t.firstPoint = false;
    return LoopFlow::kGoOn;
}

// The kind of the point the step ends on: the kind byte of the breakpoint it lands on.
int32_t LandingKind(const CBreakpointList& points)
{
    return points.atBreakpoint && points.First() ? static_cast<int32_t>(points.First()->kind) : int32_t{kPointAnalog};
}

// The step became too small: the run restarts once with raised limits (automatic retry) or fails
// with the message.
LoopFlow StepTooSmall(CTimeLoop& t, int& status)
{
    CThread& run = t.run;
    CTransientLoopState& loop = t.loop;
    if (t.pseudo) {
        run.gminStepping.settleResult = kSettleStepTooSmall;
        status = kStatusOk;
        return LoopFlow::kLeave;
    }
    if (run.Context().operatingPoint.automaticRetry && !run.newton.restartedOnce) {
        run.newton.restartedOnce = 1;
        RaiseIterationLimits(run);
        run.Site().ResetCaseBranch(run);
        status = kStatusTimeStepTooSmall;
        return LoopFlow::kLeave;
    }
    ShowRunFailureText(run, StatusText(run, kStatusTimeStepTooSmall));
    constexpr const char* kFailedAt = "Transient analysis failed with a time step too small error at T=%g\n";
    run.StatusMessage(kPhaseLines, kFailedAt, run.time);
    char line[128];
    std::snprintf(line, sizeof line, kFailedAt, run.time);
    run.engine.failureText += '\n';
    run.engine.failureText += line;
    loop.failed = 1;
    loop.aborted = 1;
    // The message has been shown; the caller still learns that the run failed.
    status = kStatusAlreadyReported;
    return LoopFlow::kEndLoop;
}

// A step is too small below DELMIN, and also when it no longer moves the time: near a large time a
// step above DELMIN can still lie below the resolution of the time, and a loop that takes it never
// advances.
bool StepTooSmallAt(double time, double step, double minimumStep)
{
    return !(step >= minimumStep) || !(time + step > time);
}

// Attempt: the new time point and its kind (an analog step starts again from the last accepted
// analog point), the sources at it, the integration coefficients, and Newton from the predictor.
LoopFlow AttemptStep(CTimeLoop& t, int& status, double passStartTime, bool firstAttempt)
{
    CThread& run = t.run;
    CTransientLoopState& loop = t.loop;
    CIntegrationState& integration = t.integration;
    CBreakpointList& points = t.points;
    if (integration.previousSteps[1] == 0.0)
        integration.previousSteps[1] = integration.delta;
    if (t.pseudo && firstAttempt && PseudoTransientSettled(run) != kSettleGoOn) {
        status = kStatusOk;
        return LoopFlow::kLeave;
    }
    if (t.mode == kStateVariablesRetrace && loop.acceptedCount > 5) {
        loop.retraceSteps[0] = loop.retraceSteps[1];
        loop.retraceSteps[1] = integration.delta;
    }
    if (loop.retraceRule && loop.acceptedCount > 3)
        loop.retraceRule = 0;
    ApplyTimeSchedules(run, &integration.delta);

    if (run.time + integration.delta > run.newton.stepStartTime + loop.plannedStep) {
        loop.pointKind = kPointAnalog;
        points.atBreakpoint = 0;
    } else {
        loop.pointKind = LandingKind(points);
    }
    if (firstAttempt && loop.pointKind == kPointAnalog) {
        run.time = run.newton.stepStartTime;
        integration.delta = loop.plannedStep;
        if (!t.pseudo)
            StepToBreakpoint(run);
        loop.pointKind = LandingKind(points);
        integration.previousSteps[0] = integration.delta;
    }
    if (run.time + integration.delta < passStartTime && loop.pointKind != kPointAnalog)
        run.time = passStartTime - integration.delta;
    run.time += integration.delta;
    if (loop.pointKind == kPointAnalog && !(run.time > run.newton.stepStartTime))
        return StepTooSmall(t, status);
    if (t.pseudo)
        loop.pointUnits = 0;
    else if (!points.atBreakpoint)
        loop.pointUnits = SecondsToUnits(run.time, run.breakpointTimeUnit);
    else
        loop.pointUnits = points.nextPointUnits;
    if (!t.pseudo) {
        RefreshIntervalRandoms(run);
        if ((status = UpdateSourceValues(run, 1)) != kStatusOk)
            return LoopFlow::kEndLoop;
    }

    if (loop.pointKind == kPointAnalog) {
        integration.previousSteps[0] = integration.delta;
        integration.ComputeIntegrationCoefficients();
    }
    if (run.iterationMode != kIterateInitialTransient)
        run.iterationMode = kIteratePredictor;
    const int limit = loop.acceptedCount == 0 && loop.noOperatingPoint ? run.options.itl1 : run.options.itl4;
    run.newton.interleaveState = loop.pointKind == kPointDigital ? 1 : 0;
    RefreshRandomValues(run, kOpRnd);
    status = iter8(run, limit, 0.0);
    if (run.newton.interleaveState == 2)
        loop.pointKind = kPointDigitalAsAnalog;
    run.newton.interleaveState = 0;
    if (status != kStatusOk) {
        if (status >= kStatusFpMathError && status <= kStatusFpStackOverflow)
            loop.mathError = 1;
        return LoopFlow::kEndLoop;
    }
    return LoopFlow::kGoOn;
}

// Truncation control of an analog point: rejected when Newton stopped early (the step is cut
// eightfold) or when its truncation estimate falls below 0.9 × step (the step becomes the
// estimate); the first point, fixed steps and retrace rules skip the estimate. True when the point
// is accepted; proposedStep holds the next step.
bool JudgeAnalogPoint(CTimeLoop& t)
{
    CThread& run = t.run;
    CTransientLoopState& loop = t.loop;
    CIntegrationState& integration = t.integration;
    loop.iterationCount += t.state.lastIterationCount;
    ++loop.acceptedCount;
    t.state.acceptedPoints = loop.acceptedCount;
    if (loop.acceptedCount == 1)
        integration.SpreadStateLevels();
    loop.proposedStep = integration.delta;
    const double caps[2] = {t.state.stepRatioCaps[0], t.state.stepRatioCaps[1]};
    const bool crossing = loop.thresholdCrossing != 0;
    const bool inputChanged = loop.inputChanged != 0;
    if (run.newton.iterationStop) {
        integration.order = 1;
        run.newton.iterationStop = 0;
        run.time = run.newton.stepStartTime;
        integration.delta /= kNonConvergenceCut;
        return false;
    }
    if (loop.acceptedCount == 1 || t.fixedStep || loop.retraceRule)
        return true;
    const double estimate = t.TruncationStep(!(inputChanged && !crossing));
    const double next = std::min({estimate, caps[0] * integration.delta, caps[1] * integration.delta});
    loop.proposedStep = next;
    if (next >= kAcceptRatio * integration.delta && !crossing) {
        loop.consecutiveRejections = -1;
        return true;
    }
    loop.consecutiveRejections = std::min(loop.consecutiveRejections + 1, kRejectionCountLimit);
    if (crossing && loop.consecutiveRejections > 1) {
        loop.consecutiveRejections = -1;
        return true;
    }
    if (loop.acceptedCount < 3)
        return true;
    integration.delta = next;
    return false;
}

// After an accepted analog point at order 1 the run goes to order 2 (not with backward Euler) and
// the next step is estimated again at that order.
void RaiseOrder(CTimeLoop& t)
{
    CIntegrationState& integration = t.integration;
    if (integration.order == 1 && t.loop.acceptedCount > 1) {
        integration.order = integration.method == kIntegrationEuler ? 1 : 2;
        t.loop.proposedStep = t.TruncationStep(true);
    }
}

// Reject: back to the last accepted point with the shorter step. The step is retried while it stays
// above DELMIN and moves the time; else StepTooSmall.
LoopFlow RejectPoint(CTimeLoop& t, int& status)
{
    CThread& run = t.run;
    CTransientLoopState& loop = t.loop;
    CIntegrationState& integration = t.integration;
    --loop.acceptedCount;
    t.state.acceptedPoints = loop.acceptedCount;
    ++loop.rejectedCount;
    t.points.atBreakpoint = 0;
    integration.previousSteps[0] = integration.delta;
    RestoreAcceptedSolution(run);
    run.time = run.newton.stepStartTime;
    RejectFamilyPoint(run);
    if (!t.pseudo)
        StepToBreakpoint(run);
    if (!StepTooSmallAt(run.time, integration.delta, t.minimumStep))
        return LoopFlow::kGoOn;
    return StepTooSmall(t, status);
}

// Judge: a digital point is taken as it is (a digital-only run grows its step up to twice); an
// analog point passes the truncation control and, accepted, may raise the order. True when the
// point is accepted.
bool JudgePoint(CTimeLoop& t)
{
    CTransientLoopState& loop = t.loop;
    CIntegrationState& integration = t.integration;
    if (t.run.newton.digitalOnly) {
        if (loop.pointKind != kPointDigital) {
            ++loop.acceptedCount;
            if (loop.acceptedCount >= 2)
                loop.proposedStep = std::max(std::min(2.0 * integration.delta, integration.maxStep), integration.delta);
        }
        return true;
    }
    if (!AnalogPoint(loop.pointKind))
        return true;
    if (!JudgeAnalogPoint(t))
        return false;
    RaiseOrder(t);
    return true;
}

// Pace: an accepted analog point joins the present window; a full window that moved the run less than
// its share of the slowest pace marks the run as stalled (the pseudo-transient run has its own end,
// the settle test count).
void KeepPace(CTimeLoop& t)
{
    CTransientLoopState& loop = t.loop;
    if (t.pseudo || t.run.newton.digitalOnly || !AnalogPoint(loop.pointKind))
        return;
    if (++loop.paceWindowPoints < kPaceWindow)
        return;
    const double advance = t.run.time - loop.paceWindowStart;
    const double slowestStep =
        std::min((t.run.tmax - t.run.time) / kPacePoints, kPaceMaxStepShare * t.integration.maxStep);
    t.stalled = advance < kPaceWindow * slowestStep;
    loop.paceWindowStart = t.run.time;
    loop.paceWindowPoints = 0;
}

// Attempts at the new point until one is accepted. A stalled run ends here, at its last accepted
// point, as a step too small would.
LoopFlow SolvePoint(CTimeLoop& t, int& status)
{
    if (t.stalled)
        return StepTooSmall(t, status);
    const double passStartTime = t.run.time;
    for (bool firstAttempt = true;; firstAttempt = false) {
        if (const LoopFlow flow = AttemptStep(t, status, passStartTime, firstAttempt); flow != LoopFlow::kGoOn)
            return flow;
        if (JudgePoint(t)) {
            KeepPace(t);
            return LoopFlow::kGoOn;
        }
        if (const LoopFlow flow = RejectPoint(t, status); flow != LoopFlow::kGoOn)
            return flow;
    }
}

// The closing messages; a pseudo-transient run reports whether it settled, a transient run keeps
// its non-convergence records only when it failed.
int FinishTimeLoop(CTimeLoop& t, int status)
{
    CThread& run = t.run;
    if (!t.loop.periodicSteadyState && t.state.transientMatrix)
        run.StatusMessage(kPhaseLines, "Transient Analysis end AC Fillins=%d\n", FillinCount(t.state.transientMatrix.get()));
    if (t.pseudo) {
        run.gminStepping.settleResult = status != kStatusOk ? kSettleStepTooSmall : kSettled;
        return status;
    }
    if (status == kStatusFailedToConverge || status == kStatusMatrixSingular)
        t.loop.failed = 1;
    if (!t.loop.failed)
        run.engine.nonConvergence.Clear();
    else
        run.engine.nonConvergence.reportFlag = 1;
    return status;
}

} // namespace

int transient_analysis(CThread& run)
{
    CTimeLoop steps(run);
    const CAnalysisModeScope modeScope(run.engine.setUp.analysisMode, kAnalysisModeTransient);
    int status = StartTimeLoop(steps);
    if (status != kStatusOk)
        return status;
    for (;;) {
        LoopFlow flow = AcceptPoint(steps, status);
        if (flow == LoopFlow::kGoOn)
            flow = PlanStep(steps, status);
        if (flow == LoopFlow::kGoOn)
            flow = SolvePoint(steps, status);
        if (flow == LoopFlow::kLeave)
            return status;
        if (flow == LoopFlow::kEndLoop)
            break;
    }
    return FinishTimeLoop(steps, status);
}
