// CThread::OPMethod and the shared steps of the operating-point methods (see engine/newton.h).
#include "engine/newton.h"

#include "engine/state_variables_file.h"

#include "netlist/analysis_site.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "netlist/user_break.h"
#include "platform/tick_count.h"
#include "support/status_codes.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kDcSweepKind = 2;
constexpr uint32_t kFailedTime = static_cast<uint32_t>(-2);
constexpr uint32_t kUsedTime = std::numeric_limits<uint32_t>::max();
constexpr int kPhaseLines = 3;     // run information and status line
constexpr int kProgressLine = 2;
constexpr int kStatusTimeStepTooSmallOp = 15054;

bool DcSweep(const CThread& run)
{
    return run.AnalysisKindNow() == kDcSweepKind;
}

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
    if (!buildsMatrices && state.dcMatrix)
        start.dcMatrix = state.dcMatrix->StructureDigest();
    return true;
}

void ForgetFailedStarts(CNewtonState& newton)
{
    std::fill(std::begin(newton.failedPhase), std::end(newton.failedPhase), -1);
}

bool FailedToConverge(int status)
{
    return status == kStatusFailedToConverge || status == kStatusMatrixSingular;
}

} // namespace

int CThread::PrepareDCMatrix(CElementList& elements, std::unique_ptr<CSparseMatrix>& matrix, int rebuild)
{
    CMatrixSetUpState& state = engine.setUp;
    if (!rebuild && matrix) {
        // The next factorization orders afresh.
        matrix->StripFills();
        newton.iterationStop = 0;
    } else {
        DestroyMatrixAndList(matrix, elements);
        StatusMessage(kProgressLine, "Preparing the DC analysis matrix.\n");
        if (const int status = SetUp(0, matrix, elements))
            return status;
    }
    newton.matrixTime = startTime;
    newton.matrixSetUpDone = 1;
    state.matrixReady = 1;
    state.activeMatrix = &matrix;
    state.activeElements = &elements;
    return kStatusOk;
}

int CThread::BeginOperatingPoint()
{
    CMatrixSetUpState& state = engine.setUp;
    CIntegrationState& integration = engine.integration;
    const int mode = newton.stateVariablesMode;
    const bool continues = mode == kStateVariablesLeave || mode == kStateVariablesRetrace;
    if (!continues) {
        if (realSolution)
            std::fill(realSolution, realSolution + std::max(solutionCount, state.matrixSize) + 1, 0.0);
        std::fill(state.rhs.begin(), state.rhs.end(), 0.0);
        std::fill(state.previousSolution.begin(), state.previousSolution.end(), 0.0);
        integration.ClearStateArrays();
        ResetFamilyHistories(*this);
        const double half = integration.maxStep * 0.5;
        integration.delta = half;
        std::fill(std::begin(integration.previousSteps), std::end(integration.previousSteps), half);
    }
    // Read: the run starts from the state a previous run left in the circuit's state-variables file.
    if (mode == kStateVariablesRead)
        if (const int status = SaveLoadStateVariables(*this, false))
            return status;
    if (mode != kStateVariablesRetrace)
        if (const int status = ApplyInitialConditionsToSolution())
            return status;
    if (integration.delta == 0.0)
        integration.delta = 1.0;
    return kStatusOk;
}

void CThread::RestoreSavedSolution()
{
    const std::vector<double>& saved = engine.setUp.savedSolutions[0];
    if (!realSolution)
        return;
    const size_t size = std::min(saved.size(), static_cast<size_t>(engine.setUp.matrixSize) + 1);
    for (size_t i = 1; i < size; ++i)
        realSolution[i] = saved[i];
}

int CThread::VerifyOperatingPoint(int status)
{
    if (status != kStatusOk || options.bypassOpCheck)
        return status;
    const double reltol = options.reltol;
    const int32_t savedMode = newton.stateVariablesMode;
    options.reltol = reltol * 0.1;
    newton.stateVariablesMode = kStateVariablesLeave;
    iterationMode = kIterateFloating;
    status = iter8(options.itl1, 0.0);
    options.reltol = reltol;
    newton.stateVariablesMode = savedMode;
    // The point solved without any added conductance: whatever singular matrix a method met on
    // the way (transistors that an early iterate left off), the circuit's own matrix is not.
    if (status == kStatusOk)
        engine.singularUnknown = 0;
    return status;
}

void CThread::RaiseIterationLimits()
{
    COperatingPointRetry& opRetry = Context().operatingPoint;
    if (newton.restartedOnce)
        options.itl4 = 50;
    if (opRetry.phase == 1) {
        options.itl1 = 500;
        opRetry.appliedRetryPhase = 1;
    } else if (opRetry.phase == 2) {
        options.pivrel = 1.0;
        options.itl1 = 250;
        opRetry.appliedRetryPhase = 2;
        // The threshold takes effect at the matrix's next ordering.
        if (CSparseMatrix* matrix = engine.setUp.dcMatrix.get())
            matrix->SetPivotThresholds(options.pivrel, options.pivtol);
    }
}

int CThread::newton_raphson(int status)
{
    if (status == kStatusOk && !newton.tryEveryMethod)
        return status;
    if (newton.digitalOnly) {
        newton.methodSucceeded[kOpMethodNewton] = 1;
        return kStatusOk;
    }
    CMatrixSetUpState& state = engine.setUp;
    if (DcSweep(*this)) {
        if (const int prepared = PrepareDCMatrix(state.dcElements, state.dcMatrix, 0))
            return prepared;
        return iter8(options.itl2, options.gmin);
    }
    if (const int prepared = PrepareDCMatrix(state.dcElements, state.dcMatrix, 0))
        return prepared;
    if (const int begun = BeginOperatingPoint())
        return begun;
    status = iter8(options.itl1, 0.0);
    newton.methodIterations[kOpMethodNewton] = state.lastIterationCount;
    newton.totalIterations = state.lastIterationCount;
    const int phase = Context().operatingPoint.phase;
    if (status == kStatusOk) {
        newton.methodSucceeded[kOpMethodNewton] = 1;
        StatusMessage(kPhaseLines, "Phase %d: Standard Newton-Raphson. Succeeded. Iterations = %4d Fillins = %3d\n",
                      phase, state.lastIterationCount, FillinCount(*this));
    } else {
        StatusMessage(kPhaseLines, "Phase %d: Standard Newton-Raphson. Failed.    Iterations = %4d Fillins = %3d\n",
                      phase, state.lastIterationCount, FillinCount(*this));
    }
    return status;
}

int CThread::PowerSupplyStepping(int status)
{
    if (status == kStatusOk && !newton.tryEveryMethod)
        return status;
    if (newton.digitalOnly) {
        newton.methodSucceeded[kOpMethodSourceStepping] = 1;
        return kStatusOk;
    }
    if (!DcSweep(*this) || newton.sweepReinitialise)
        if (const int begun = BeginOperatingPoint())
            return begun;
    const int before = newton.totalIterations;
    iterationMode = kIterateJunctionInit;
    newton.iterationStop = 1;
    status = SourceStepping(options.itl1);
    int iterations = newton.totalIterations - before;
    const int phase = Context().operatingPoint.phase;
    if (status == kStatusOk) {
        const bool verifies = !options.bypassOpCheck;
        status = VerifyOperatingPoint(status);
        if (verifies)
            iterations += engine.setUp.lastIterationCount;
        if (status == kStatusOk) {
            newton.methodSucceeded[kOpMethodSourceStepping] = 1;
            StatusMessage(kPhaseLines, "Phase %d: Power supply stepping.   Succeeded. Iterations = %4d Fillins = %3d\n",
                          phase, iterations, FillinCount(*this));
        } else {
            StatusMessage(kPhaseLines,
                          "Phase %d: Power supply stepping.   Failed.    Iterations = %4d Fillins = %3d (Failed Verify)\n",
                          phase, iterations, FillinCount(*this));
        }
    } else {
        StatusMessage(kPhaseLines, "Phase %d: Power supply stepping.   Failed.    Iterations = %4d Fillins = %3d\n",
                      phase, iterations, FillinCount(*this));
    }
    newton.methodIterations[kOpMethodSourceStepping] = iterations;
    newton.iterationStop = 0;
    return status;
}

int CThread::OPMethod(int* stop)
{
    COperatingPointRetry& opRetry = Context().operatingPoint;
    const bool sweep = DcSweep(*this);
    ClearDeviceCurrents();
    if (!sweep)
        StatusMessage(kPhaseLines, "Phase %d: Solving for the operating point...\n", opRetry.phase);

    COPMethodList defaultList;
    COPMethodList* list = Site().MethodList(*this);
    if (!list)
        list = &defaultList;
    const bool timing = Site().TimingMode(*this);
    if (opRetry.phase == 0)
        ForgetFailedStarts(newton);

    int status = kStatusFailedToConverge;
    for (int i = 0; i < kOpMethodSlots; ++i) {
        const uint32_t started = TickCount();
        const int code = list->codes[i];
        if (code >= 0 && code < CRunTimeCounters::kMethodCount)
            runTimes.methodUsed[code] = 1;
        // A method that failed from this very start would only fail again. (A DC sweep point has
        // no retry phases: its starts are not kept.)
        COpMethodStart start;
        const bool repeatable = !sweep && code >= 0 && code < kOpMethodSlots && RepeatableStart(*this, code, start);
        const bool repeats = repeatable && newton.failedPhase[code] >= 0 && newton.failedStart[code] == start;
        if (repeats)
            StatusMessage(kPhaseLines, "Phase %d: %s Skipped.   Failed from the same start in phase %d.\n",
                          opRetry.phase, kMethodLabels[code], newton.failedPhase[code]);
        switch (repeats ? -1 : code) {
        case kOpMethodNewton:
            status = newton_raphson(kStatusFailedToConverge);
            if (status != kStatusOk)
                RestoreSavedSolution();
            break;
        case kOpMethodSourceStepping:
            newton.methodIterations[kOpMethodSourceStepping] = 0;
            newton.methodSucceeded[kOpMethodSourceStepping] = 0;
            newton.totalIterations = 0;
            status = PowerSupplyStepping(kStatusFailedToConverge);
            if (status != kStatusOk)
                RestoreSavedSolution();
            break;
        case kOpMethodDiagonalGmin:
        case kOpMethodJunctionGmin: {
            const bool diagonal = code == kOpMethodDiagonalGmin;
            newton.methodIterations[code] = 0;
            status = diagonal ? DiagonalGminStepping(kStatusFailedToConverge)
                              : JunctionGminStepping(kStatusFailedToConverge);
            if (status != kStatusOk) {
                RestoreSavedSolution();
                status = diagonal ? DiagonalGminStepping2(status) : JunctionGminStepping2(status);
                if (status != kStatusOk)
                    RestoreSavedSolution();
            }
            break;
        }
        case kOpMethodPseudoTransient:
            newton.methodIterations[kOpMethodPseudoTransient] = 0;
            status = PseudoTransient(kStatusFailedToConverge);
            break;
        default:   // an unused slot (-1) or an unknown code
            status = kStatusFailedToConverge;
            break;
        }
        if (repeatable && !repeats && FailedToConverge(status)) {
            newton.failedStart[code] = start;
            newton.failedPhase[code] = opRetry.phase;
        }
        if (status == kStatusOutOfMemory)
            break;
        if (timing) {
            list->times[i] = status == kStatusOk ? TickCount() - started : kFailedTime;
            continue;
        }
        if (status == kStatusStoppedByUser || UserBreak.stopFlag1 || status == kStatusTimeStepTooSmallOp ||
            (status == kStatusOk && !newton.tryEveryMethod))
            break;
    }

    if (timing) {
        // Sorted by time as unsigned numbers, so that failures come last; a position is its method
        // code because a timing run starts from the default list.
        uint32_t times[kOpMethodSlots];
        std::copy(std::begin(list->times), std::end(list->times), times);
        for (int j = 0; j < kOpMethodSlots; ++j) {
            int best = 0;
            for (int i = 1; i < kOpMethodSlots; ++i)
                if (times[i] < times[best])
                    best = i;
            list->codes[j] = best;
            list->times[j] = times[best];
            list->iterations[j] = newton.methodIterations[best];
            times[best] = kUsedTime;
        }
        ForgetFailedStarts(newton);
        return status == kStatusOutOfMemory ? status : kStatusOk;
    }

    if (sweep) {
        *stop = 1;
        return status;
    }
    // The failed starts are kept only for the retry that follows.
    bool retries = false;
    if (opRetry.automaticRetry && FailedToConverge(status)) {
        ++opRetry.phase;
        if (opRetry.phase == 1) {
            newton.firstRetry = 1;
            retries = true;
        } else if (opRetry.phase == 2) {
            RaiseIterationLimits();
            retries = true;
        }
    }
    if (retries)
        *stop = 1;
    else
        ForgetFailedStarts(newton);
    if (opRetry.automaticRetry)
        runTimes.NoteOperatingPointPhase(opRetry.phase);
    return status;
}
