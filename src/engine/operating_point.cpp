// OPMethod and the shared steps of the operating-point methods (see engine/newton.h).
#include "engine/matrix_setup.h"
#include "engine/newton.h"

#include "engine/run_release.h"
#include "engine/state_variables_file.h"

#include "netlist/analysis_site.h"
#include "netlist/family_walks.h"
#include "netlist/initial_conditions.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "platform/tick_count.h"
#include "solver/sparse_matrix.h"
#include "support/status_codes.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kDcSweepKind = 2;
// Written in place of a time for a method that failed. It is 4294967294, one below kUsedTime, so
// in the timing sort a failure comes after measured times but still before a slot already taken.
constexpr uint32_t kFailedTime = static_cast<uint32_t>(-2);
constexpr uint32_t kUsedTime = std::numeric_limits<uint32_t>::max();
constexpr int kPhaseLines = 3;     // run information and status line
constexpr int kProgressLine = 2;
constexpr int kStatusTimeStepTooSmallOp = 15054;

bool DcSweep(const CThread& run)
{
    return run.AnalysisKindNow() == kDcSweepKind;
}

// Without a DC matrix the count is 0, so a phase line can be printed whether or not a matrix
// exists.
int FillinCount(const CThread& run)
{
    const CSparseMatrix* matrix = run.engine.setUp.dcMatrix.get();
    return matrix ? matrix->FillinCount() : 0;
}

// The methods' names in their phase lines, by method code.
constexpr const char* kMethodLabels[kOpMethodSlots] = {"Standard Newton-Raphson.", "Power supply stepping.  ",
                                                       "Diagonal Gmin stepping. ", "Junction Gmin stepping. ",
                                                       "Pseudo transient.       "};

// The start method code finds (see COpMethodStart). False when the start carries over the present
// solution (Leave, Retrace) or a method's course may differ from it (a digital part, random values).
bool RepeatableStart(const CThread& run, int code, COpMethodStart& start)
{
    const int32_t mode = run.newton.stateVariablesMode;
    if (mode == kStateVariablesLeave || mode == kStateVariablesRetrace || run.hasDigitalDevices ||
        run.newton.randomValues)
        return false;
    const CMatrixSetUpState& state = run.engine.setUp;
    // The options go into the start because a retry may change them. Once RaiseIterationLimits has
    // altered itl1 or pivrel, the method no longer sets out under the conditions in which it
    // failed.
    start.options = run.options;
    start.savedGmin = run.newton.savedGmin;
    start.maxStep = run.engine.integration.maxStep;
    // Only the Newton-Raphson method goes on in the iteration mode it finds (a retry's start without
    // junction initialisation); the others set their own.
    if (code == kOpMethodNewton)
        start.iterationMode = run.iterationMode;
    // Newton, the source stepping and the junction Gmin stepping go on from the DC matrix as they
    // find it; the diagonal Gmin stepping and the pseudo-transient build their matrices anew.
    const bool buildsMatrices = code == kOpMethodDiagonalGmin || code == kOpMethodPseudoTransient;
    // With no DC matrix yet, the digest keeps its default, as it does for the two methods that
    // build their own matrices.
    if (!buildsMatrices && state.dcMatrix)
        start.dcMatrix = state.dcMatrix->StructureDigest();
    return true;
}

// Phases count from 0, so -1 marks a method with no kept failure. OPMethod tests failedPhase for
// >= 0 before it compares starts, which makes clearing failedStart unnecessary.
void ForgetFailedStarts(CNewtonState& newton)
{
    std::fill(std::begin(newton.failedPhase), std::end(newton.failedPhase), -1);
}

// Only these two outcomes let OPMethod keep a failed start or begin a retry phase. A user's stop
// or a memory shortage does neither.
bool FailedToConverge(int status)
{
    return status == kStatusFailedToConverge || status == kStatusMatrixSingular;
}

} // namespace

// Makes the given matrix the run's active one. A nonzero rebuild, or an empty pointer, sets it up
// from nothing; otherwise the existing matrix and element list are reused with the fill-ins
// removed. The ready flags and active pointers are written only after this has succeeded.
int PrepareDCMatrix(CThread& run, CElementList& elements, std::unique_ptr<CSparseMatrix>& matrix, int rebuild)
{
    CMatrixSetUpState& state = run.engine.setUp;
    if (!rebuild && matrix) {
        // The next factorization orders afresh.
        matrix->StripFills();
        run.newton.iterationStop = 0;
    } else {
        DestroyMatrixAndList(run, matrix, elements);
        run.StatusMessage(kProgressLine, "Preparing the DC analysis matrix.\n");
        if (const int status = SetUp(run, 0, matrix, elements))
            return status;
    }
    run.newton.matrixTime = run.startTime;
    run.newton.matrixSetUpDone = 1;
    state.matrixReady = 1;
    // This is the address of the caller's owning pointer, not of the matrix, so a later
    // replacement through the same pointer is seen here too. The owner and the element list must
    // therefore outlive their use as the active pair.
    state.activeMatrix = &matrix;
    state.activeElements = &elements;
    return kStatusOk;
}

// Prepares solution, histories and step for a method. A fresh start clears them, while Leave and
// Retrace keep them. The first step that fails ends the preparation and its status is returned.
int BeginOperatingPoint(CThread& run)
{
    CMatrixSetUpState& state = run.engine.setUp;
    CIntegrationState& integration = run.engine.integration;
    const int mode = run.newton.stateVariablesMode;
    const bool continues = mode == kStateVariablesLeave || mode == kStateVariablesRetrace;
    if (!continues) {
        // Entry 0 is ground and the unknowns start at 1, hence the + 1. The larger of the two
        // counts is taken so that the clearing covers both sizes.
        if (run.realSolution)
            std::fill(run.realSolution, run.realSolution + std::max(run.solutionCount, state.matrixSize) + 1, 0.0);
        std::fill(state.rhs.begin(), state.rhs.end(), 0.0);
        std::fill(state.previousSolution.begin(), state.previousSolution.end(), 0.0);
        integration.ClearStateArrays();
        ResetFamilyHistories(run);
        // The present step and the whole step history get the same value, so the past looks evenly
        // spaced: a maxStep of 1e-6 gives 5e-7 throughout.
        const double half = integration.maxStep * 0.5;
        integration.delta = half;
        std::fill(std::begin(integration.previousSteps), std::end(integration.previousSteps), half);
    }
    // Leave and Retrace go on from the last case: the families' pasts it kept.
    if (continues)
        if (const int status = TakeKeptFamilyHistories(run))
            return status;
    // Read: the run starts from the state a previous run left in the circuit's state-variables file.
    if (mode == kStateVariablesRead)
        if (const int status = SaveLoadStateVariables(run, false))
            return status;
    // Comes after the state file is read, so that the conditions are applied on top of the loaded
    // solution. Leave gets them too; only Retrace takes the last solution unaltered.
    if (mode != kStateVariablesRetrace)
        if (const int status = ApplyInitialConditionsToSolution(run))
            return status;
    // A maxStep of 0, or a step of 0 carried over by Leave or Retrace, would leave delta at 0. The
    // method then starts with 1.0, while previousSteps stays as it is.
    if (integration.delta == 0.0)
        integration.delta = 1.0;
    return kStatusOk;
}

// Puts saved solution 0 back after a failed method, so that the next one does not set out from a
// diverged iterate.
void RestoreSavedSolution(CThread& run)
{
    const std::vector<double>& saved = run.engine.setUp.savedSolutions[0];
    if (!run.realSolution)
        return;
    // The smaller size bounds the copy. An empty save gives 0 and copies nothing, and ground at
    // index 0 is left out.
    const size_t size = std::min(saved.size(), static_cast<size_t>(run.engine.setUp.matrixSize) + 1);
    for (size_t i = 1; i < size; ++i)
        run.realSolution[i] = saved[i];
}

// Solves once more from the point a method found, with a tenth of reltol (1e-3 becomes 1e-4). A
// point that held only through the method's aids fails here, and that failure replaces the
// method's success. A failed status, or bypassOpCheck, passes straight through.
int VerifyOperatingPoint(CThread& run, int status)
{
    if (status != kStatusOk || run.options.bypassOpCheck)
        return status;
    const double reltol = run.options.reltol;
    const int32_t savedMode = run.newton.stateVariablesMode;
    run.options.reltol = reltol * 0.1;
    // Leave makes the check go on from the solution just found instead of starting over.
    run.newton.stateVariablesMode = kStateVariablesLeave;
    run.iterationMode = kIterateFloating;
    status = iter8(run, run.options.itl1, 0.0);
    // Both settings are put back before the status is looked at, so a failed check leaves the
    // run's own tolerance and mode in force.
    run.options.reltol = reltol;
    run.newton.stateVariablesMode = savedMode;
    // The point solved without any added conductance: whatever singular matrix a method met on
    // the way (transistors that an early iterate left off), the circuit's own matrix is not.
    if (status == kStatusOk)
        run.engine.singularUnknown = 0;
    return status;
}

// Sets the limits for the present retry phase, so the phase must be advanced first. The values are
// fixed, not scaled from the user's options, and appliedRetryPhase records which set is in force.
void RaiseIterationLimits(CThread& run)
{
    COperatingPointRetry& opRetry = run.Context().operatingPoint;
    if (run.newton.restartedOnce)
        run.options.itl4 = 50;
    if (opRetry.phase == 1) {
        run.options.itl1 = 500;
        opRetry.appliedRetryPhase = 1;
    } else if (opRetry.phase == 2) {
        // In threshold pivoting, a relative threshold of 1.0 accepts only a pivot as large as the
        // largest candidate. This favours accuracy over few fill-ins.
        run.options.pivrel = 1.0;
        run.options.itl1 = 250;
        opRetry.appliedRetryPhase = 2;
        // The threshold takes effect at the matrix's next ordering.
        if (CSparseMatrix* matrix = run.engine.setUp.dcMatrix.get())
            matrix->SetPivotThresholds(run.options.pivrel, run.options.pivtol);
    }
}

// The status passed in is the outcome so far: a success returns at once unless tryEveryMethod is
// set. OPMethod passes a failure, so that the method runs.
int newton_raphson(CThread& run, int status)
{
    if (status == kStatusOk && !run.newton.tryEveryMethod)
        return status;
    // A purely digital circuit has no analog equations to solve, so the method counts as
    // successful without a matrix.
    if (run.newton.digitalOnly) {
        run.newton.methodSucceeded[kOpMethodNewton] = 1;
        return kStatusOk;
    }
    CMatrixSetUpState& state = run.engine.setUp;
    // A sweep point skips BeginOperatingPoint and so iterates from the solution already present,
    // under itl2 and with gmin. It writes no phase line and no method counters.
    if (DcSweep(run)) {
        if (const int prepared = PrepareDCMatrix(run, state.dcElements, state.dcMatrix, 0))
            return prepared;
        return iter8(run, run.options.itl2, run.options.gmin);
    }
    if (const int prepared = PrepareDCMatrix(run, state.dcElements, state.dcMatrix, 0))
        return prepared;
    // Must follow the matrix preparation, because the clearing is sized by matrixSize.
    if (const int begun = BeginOperatingPoint(run))
        return begun;
    status = iter8(run, run.options.itl1, 0.0);
    run.newton.methodIterations[kOpMethodNewton] = state.lastIterationCount;
    // Assigned, not added: the total starts again with this method.
    run.newton.totalIterations = state.lastIterationCount;
    const int phase = run.Context().operatingPoint.phase;
    if (status == kStatusOk) {
        run.newton.methodSucceeded[kOpMethodNewton] = 1;
        run.StatusMessage(kPhaseLines, "Phase %d: Standard Newton-Raphson. Succeeded. Iterations = %4d Fillins = %3d\n",
                      phase, state.lastIterationCount, FillinCount(run));
    } else {
        run.StatusMessage(kPhaseLines, "Phase %d: Standard Newton-Raphson. Failed.    Iterations = %4d Fillins = %3d\n",
                      phase, state.lastIterationCount, FillinCount(run));
    }
    return status;
}

int PowerSupplyStepping(CThread& run, int status)
{
    if (status == kStatusOk && !run.newton.tryEveryMethod)
        return status;
    if (run.newton.digitalOnly) {
        run.newton.methodSucceeded[kOpMethodSourceStepping] = 1;
        return kStatusOk;
    }
    // A sweep point normally continues from the present solution; only sweepReinitialise makes it
    // start afresh.
    if (!DcSweep(run) || run.newton.sweepReinitialise)
        if (const int begun = BeginOperatingPoint(run))
            return begun;
    const int before = run.newton.totalIterations;
    run.iterationMode = kIterateJunctionInit;
    // No return lies between here and the reset at the end, so the flag does not stay set for the
    // next method.
    run.newton.iterationStop = 1;
    status = SourceStepping(run, run.options.itl1);
    // Taken before the check runs, whose iterations are added separately below. A total going from
    // 0 to 40, then a check of 6, reports 46.
    int iterations = run.newton.totalIterations - before;
    const int phase = run.Context().operatingPoint.phase;
    if (status == kStatusOk) {
        const bool verifies = !run.options.bypassOpCheck;
        status = VerifyOperatingPoint(run, status);
        if (verifies)
            iterations += run.engine.setUp.lastIterationCount;
        if (status == kStatusOk) {
            run.newton.methodSucceeded[kOpMethodSourceStepping] = 1;
            run.StatusMessage(kPhaseLines, "Phase %d: Power supply stepping.   Succeeded. Iterations = %4d Fillins = %3d\n",
                          phase, iterations, FillinCount(run));
        } else {
            run.StatusMessage(kPhaseLines,
                          "Phase %d: Power supply stepping.   Failed.    Iterations = %4d Fillins = %3d (Failed Verify)\n",
                          phase, iterations, FillinCount(run));
        }
    } else {
        run.StatusMessage(kPhaseLines, "Phase %d: Power supply stepping.   Failed.    Iterations = %4d Fillins = %3d\n",
                      phase, iterations, FillinCount(run));
    }
    run.newton.methodIterations[kOpMethodSourceStepping] = iterations;
    run.newton.iterationStop = 0;
    return status;
}

// Tries the listed methods in order until one succeeds, restoring the saved solution between most
// of them. A timing run instead measures the methods and reorders the list by speed. Otherwise a
// failure may advance the retry phase. stop is written only for a sweep or a coming retry, so the
// caller must initialise it.
int OPMethod(CThread& run, int* stop)
{
    COperatingPointRetry& opRetry = run.Context().operatingPoint;
    const bool sweep = DcSweep(run);
    run.ClearDeviceCurrents();
    if (!sweep)
        run.StatusMessage(kPhaseLines, "Phase %d: Solving for the operating point...\n", opRetry.phase);

    COPMethodList defaultList;
    COPMethodList* list = run.Site().MethodList(run);
    if (!list)
        list = &defaultList;
    const bool timing = run.Site().TimingMode(run);
    if (opRetry.phase == 0)
        ForgetFailedStarts(run.newton);

    // A list with nothing but unused slots thus ends as a failure.
    int status = kStatusFailedToConverge;
    for (int i = 0; i < kOpMethodSlots; ++i) {
        const uint32_t started = TickCount();
        const int code = list->codes[i];
        if (code >= 0 && code < CRunTimeCounters::kMethodCount)
            run.runTimes.methodUsed[code] = 1;
        // A method that failed from this very start would only fail again. (A DC sweep point has
        // no retry phases: its starts are not kept.)
        COpMethodStart start;
        // The start must be taken before the method runs, since the method changes what it
        // records. The range tests come first because they guard the arrays indexed by code.
        const bool repeatable = !sweep && code >= 0 && code < kOpMethodSlots && RepeatableStart(run, code, start);
        const bool repeats = repeatable && run.newton.failedPhase[code] >= 0 && run.newton.failedStart[code] == start;
        if (repeats)
            run.StatusMessage(kPhaseLines, "Phase %d: %s Skipped.   Failed from the same start in phase %d.\n",
                          opRetry.phase, kMethodLabels[code], run.newton.failedPhase[code]);
        // A repeated start is sent to the default branch, which reports failure without running
        // the method, and the loop moves on.
        switch (repeats ? -1 : code) {
        case kOpMethodNewton:
            status = newton_raphson(run, kStatusFailedToConverge);
            if (status != kStatusOk)
                RestoreSavedSolution(run);
            break;
        case kOpMethodSourceStepping:
            run.newton.methodIterations[kOpMethodSourceStepping] = 0;
            run.newton.methodSucceeded[kOpMethodSourceStepping] = 0;
            run.newton.totalIterations = 0;
            status = PowerSupplyStepping(run, kStatusFailedToConverge);
            if (status != kStatusOk)
                RestoreSavedSolution(run);
            break;
        case kOpMethodDiagonalGmin:
        case kOpMethodJunctionGmin: {
            const bool diagonal = code == kOpMethodDiagonalGmin;
            run.newton.methodIterations[code] = 0;
            status = diagonal ? DiagonalGminStepping(run, kStatusFailedToConverge)
                              : JunctionGminStepping(run, kStatusFailedToConverge);
            if (status != kStatusOk) {
                RestoreSavedSolution(run);
                // The second variant gets the failed status, so it does not return early, and
                // begins from the restored solution.
                status = diagonal ? DiagonalGminStepping2(run, status) : JunctionGminStepping2(run, status);
                if (status != kStatusOk)
                    RestoreSavedSolution(run);
            }
            break;
        }
        case kOpMethodPseudoTransient:
            run.newton.methodIterations[kOpMethodPseudoTransient] = 0;
            status = PseudoTransient(run, kStatusFailedToConverge);
            break;
        default:   // an unused slot (-1) or an unknown code
            status = kStatusFailedToConverge;
            break;
        }
        // A skipped method keeps its old entry, so the message names the phase in which it really
        // ran and failed.
        if (repeatable && !repeats && FailedToConverge(status)) {
            run.newton.failedStart[code] = start;
            run.newton.failedPhase[code] = opRetry.phase;
        }
        if (status == kStatusOutOfMemory)
            break;
        if (timing) {
            // Unsigned subtraction stays right when the counter wraps: from 4294967290 to 10 gives
            // 16.
            list->times[i] = status == kStatusOk ? TickCount() - started : kFailedTime;
            continue;
        }
        if (status == kStatusStoppedByUser || UserBreak.stopFlag1 || status == kStatusTimeStepTooSmallOp ||
            (status == kStatusOk && !run.newton.tryEveryMethod))
            break;
    }

    if (timing) {
        // Sorted by time as unsigned numbers, so that failures come last; a position is its method
        // code because a timing run starts from the default list.
        uint32_t times[kOpMethodSlots];
        // The sort works on a copy because list->times is overwritten as the sorted order is
        // built.
        std::copy(std::begin(list->times), std::end(list->times), times);
        for (int j = 0; j < kOpMethodSlots; ++j) {
            int best = 0;
            // The strict comparison leaves ties in code order. Times of 30, failed, 12, 45, failed
            // give the codes 2, 0, 3, 1, 4.
            for (int i = 1; i < kOpMethodSlots; ++i)
                if (times[i] < times[best])
                    best = i;
            list->codes[j] = best;
            list->times[j] = times[best];
            list->iterations[j] = run.newton.methodIterations[best];
            times[best] = kUsedTime;
        }
        ForgetFailedStarts(run.newton);
        // A method's failure is a result of the timing, not an error of the run, so only a memory
        // shortage is passed on.
        return status == kStatusOutOfMemory ? status : kStatusOk;
    }

    if (sweep) {
        *stop = 1;
        return status;
    }
    // The failed starts are kept only for the retry that follows.
    bool retries = false;
    // Phase 0 leads to 1 and 1 to 2, each with a retry. A failure in phase 2 moves the phase to 3,
    // which starts none, and the kept starts are dropped.
    if (opRetry.automaticRetry && FailedToConverge(status)) {
        ++opRetry.phase;
        if (opRetry.phase == 1) {
            run.newton.firstRetry = 1;
            retries = true;
        } else if (opRetry.phase == 2) {
            RaiseIterationLimits(run);
            retries = true;
        }
    }
    // The failure status is still returned, so the caller needs stop to see that a retry is due.
    if (retries)
        *stop = 1;
    else
        ForgetFailedStarts(run.newton);
    if (opRetry.automaticRetry)
        run.runTimes.NoteOperatingPointPhase(opRetry.phase);
    return status;
}
