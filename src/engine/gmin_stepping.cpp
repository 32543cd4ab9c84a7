// Operating-point methods 2, 3 and 4 (see engine/gmin_stepping.h).
#include "engine/gmin_stepping.h"
#include "engine/frequency_domain.h"

#include "engine/matrix_setup.h"
#include "engine/newton.h"
#include "engine/run_release.h"
#include "netlist/family_walks.h"
#include "netlist/run_object.h"
#include "solver/sparse_matrix.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace {

constexpr int kPhaseLines = 3;
constexpr int kProgressLine = 2;
constexpr int kDiagonalFirstSteps = 20;
constexpr int kDiagonalMostSteps = 1280;
constexpr double kDiagonalSpan = 1e20;
constexpr int kJunctionFirstSteps = 5;
constexpr int kJunctionMostSteps = 10;
constexpr double kJunctionSpan = 1e10;
constexpr double kSmallestStep = 1.0001;   // the finest step of a continued schedule
constexpr double kAdaptiveStart = 10.0;
constexpr int kAdaptiveStepLimit = 20;
constexpr int kSettleLimitFactor = 50;


int FillinCount(const CThread& run)
{
    const CSparseMatrix* matrix = run.engine.setUp.dcMatrix.get();
    return matrix ? matrix->FillinCount() : 0;
}

// The floor of every schedule: GMIN as the operating point found it. A run that never saved it
// steps down to its present GMIN.
double SavedGmin(const CThread& run)
{
    return run.newton.savedGmin > 0.0 ? run.newton.savedGmin : run.options.gmin;
}

// Statuses after which no further attempt of a schedule makes sense.
bool EndsAttempt(int status)
{
    return status == kStatusOutOfMemory || status == kStatusStoppedByUser;
}

// The DC matrix made active again; a rebuilt matrix leaves the set-up pass, so loads follow.
int PrepareDc(CThread& run, int rebuild)
{
    CMatrixSetUpState& state = run.engine.setUp;
    const int status = PrepareDCMatrix(run, state.dcElements, state.dcMatrix, rebuild);
    state.loadFlag = 1;
    return status;
}

void SaveSolution(CThread& run)
{
    std::vector<double>& saved = run.engine.setUp.savedSolutions[0];
    if (!run.realSolution)
        return;
    const size_t size = std::min(saved.size(), static_cast<size_t>(run.engine.setUp.matrixSize) + 1);
    for (size_t i = 1; i < size; ++i)
        saved[i] = run.realSolution[i];
}

// Marks the iteration as not converged before a solve of a schedule.
void MarkNotConverged(CThread& run)
{
    run.newton.nonConvergenceCount = 1;
}

// Whether a Gmin method runs at all: not after an earlier success (unless every method is tried),
// not with random values; a digital-only circuit succeeds at once. When it does not run, status
// holds the method's result; when it runs, the DC matrix is prepared and the operating point begun.
bool StartGminMethod(CThread& run, int method, int& status)
{
    if (status == kStatusOk && !run.newton.tryEveryMethod)
        return false;
    if (run.newton.digitalOnly) {
        run.newton.methodSucceeded[method] = 1;
        status = kStatusOk;
        return false;
    }
    if (run.newton.randomValues)
        return false;
    if (const int prepared = PrepareDc(run, 0)) {
        status = prepared;
        return false;
    }
    if (const int begun = BeginOperatingPoint(run)) {
        status = begun;
        return false;
    }
    return true;
}

// Verifies a solution that a schedule reached; the verification's iterations count unless it is
// bypassed.
int VerifyReached(CThread& run, int status, int& iterations)
{
    const bool verifies = !run.options.bypassOpCheck;
    status = VerifyOperatingPoint(run, status);
    if (verifies)
        iterations += run.engine.setUp.lastIterationCount;
    return status;
}

// Writes the phase line of a Gmin method and counts its iterations: success, a reached solution that
// failed its verification, or a failure on the way that names the Gmin it failed at.
int ReportGminMethod(CThread& run, int status, int iterations, int method, const char* label, bool verifyFailed,
                     double failingGmin)
{
    const int phase = run.Context().operatingPoint.phase;
    if (status == kStatusOk) {
        run.newton.methodSucceeded[method] = 1;
        run.StatusMessage(kPhaseLines, "Phase %d: %s Succeeded. Iterations = %4d Fillins = %3d\n", phase, label,
                          iterations, FillinCount(run));
    } else if (verifyFailed) {
        run.StatusMessage(kPhaseLines, "Phase %d: %s Failed.    Iterations = %4d Fillins = %3d (Failed Verify)\n", phase,
                          label, iterations, FillinCount(run));
    } else {
        run.StatusMessage(kPhaseLines, "Phase %d: %s Failed.    Iterations = %4d Fillins = %3d Gmin = %g\n", phase,
                          label, iterations, FillinCount(run), failingGmin);
    }
    run.newton.methodIterations[method] += iterations;
    run.newton.totalIterations += iterations;
    return status;
}

// The outcome of an adaptive schedule.
struct AdaptiveResult {
    int status = kStatusOk;
    int iterations = 0;
    double failing = 0.0;
};

// The adaptive schedule: from 10 down to the floor. apply(g) puts g in place before each solve and
// diagonal tells the solve whether g is its diagonal conductance.
template <typename Apply>
AdaptiveResult AdaptiveSchedule(CThread& run, double floor, bool diagonal, Apply apply)
{
    AdaptiveResult result;
    double g = kAdaptiveStart;
    double lastGood = kAdaptiveStart;
    double divisor = 2.0;
    for (int step = 1;; ++step) {
        apply(g);
        MarkNotConverged(run);
        const int status = iter8(run, run.options.itl1, diagonal ? g : 0.0);
        result.iterations += run.engine.setUp.lastIterationCount;
        double base = g;
        if (status == kStatusOk) {
            if (floor >= g)
                return result;
            divisor *= 4.0;
            lastGood = g;
            SaveSolution(run);
        } else {
            if (EndsAttempt(status)) {
                result.status = status;
                return result;
            }
            divisor *= 0.5;
            result.failing = g;
            RestoreSavedSolution(run);
            OrderDcMatrixAnew(run);
            base = lastGood;
        }
        double next = base / divisor;
        if (next <= floor)
            next = floor;
        if (next > kAdaptiveStart || step + 1 >= kAdaptiveStepLimit) {
            result.status = kStatusFailedToConverge;
            return result;
        }
        g = next;
    }
}

// The outcome of a continued schedule; begun holds a failure to begin the operating point.
struct ContinuedResult {
    int status = kStatusOk;
    int begun = kStatusOk;
    int iterations = 0;
    double failing = 0.0;
};

// The geometric schedule of the first forms: from start × span down to the floor in steps of
// span^(1/steps). A failed solve does not start the schedule over: the solution of the last
// converged level comes back and the step shrinks to its square root (the step of a schedule with
// twice as many steps); two converged solves in a row widen it again, up to its first size. It
// fails when its first solve fails (a new start would solve that same level again), when the step
// would come to 1.0001 or less, or after as many solves as the schedules of steps, 2·steps, ...
// mostSteps steps would make together. apply(g) puts g in place before each solve and diagonal
// tells the solve whether g is its diagonal conductance.
template <typename Apply>
ContinuedResult ContinuedSchedule(CThread& run, double start, double floor, double span, int steps, int mostSteps,
                                  bool diagonal, Apply apply)
{
    ContinuedResult result;
    const double widest = std::pow(span, 1.0 / steps);
    int solvesLeft = 0;
    for (int n = steps; n <= mostSteps; n *= 2)
        solvesLeft += n + 1;
    if (const int begun = BeginOperatingPoint(run)) {
        result.begun = begun;
        return result;
    }
    double g = start;
    for (int i = 0; i < steps; ++i)
        g *= widest;
    g = std::max(g, floor);
    double factor = widest;
    double lastGood = 0.0;   // no level has converged yet
    bool previousConverged = false;
    for (;;) {
        apply(g);
        MarkNotConverged(run);
        const int status = iter8(run, run.options.itl1, diagonal ? g : 0.0);
        result.iterations += run.engine.setUp.lastIterationCount;
        --solvesLeft;
        if (status == kStatusOk) {
            if (g <= floor)
                return result;
            SaveSolution(run);
            lastGood = g;
            if (previousConverged)
                factor = std::min(factor * factor, widest);
            previousConverged = true;
            g = std::max(g / factor, floor);
            if (solvesLeft > 0)
                continue;
            result.status = kStatusFailedToConverge;
            result.failing = g;
            return result;
        }
        if (status != kStatusAlreadyReported)
            result.failing = g;
        result.status = status;
        factor = std::sqrt(factor);
        if (EndsAttempt(status) || lastGood == 0.0 || factor <= kSmallestStep || solvesLeft <= 0)
            return result;
        result.status = kStatusOk;
        RestoreSavedSolution(run);
        OrderDcMatrixAnew(run);
        previousConverged = false;
        g = std::max(lastGood / factor, floor);
    }
}

} // namespace

// ---- method 2 ----

int DiagonalGminStepping(CThread& run, int status)
{
    if (status == kStatusOk && !run.newton.tryEveryMethod)
        return status;
    if (run.newton.digitalOnly) {
        run.newton.methodSucceeded[kOpMethodDiagonalGmin] = 1;
        return kStatusOk;
    }
    if (run.newton.randomValues)
        return status;
    if (const int prepared = PrepareDc(run, 1))
        return prepared;
    if (const int begun = BeginOperatingPoint(run))
        return begun;
    run.iterationMode = kIterateJunctionInit;
    run.newton.diagonalStepping = 1;
    const ContinuedResult result =
        ContinuedSchedule(run, run.options.gmin, SavedGmin(run), kDiagonalSpan, kDiagonalFirstSteps,
                          kDiagonalMostSteps, true, [](double) {});
    run.newton.diagonalStepping = 0;
    if (result.begun != kStatusOk)
        return result.begun;
    run.gminStepping.failingDiagonal = result.failing;
    status = result.status;
    int iterations = result.iterations;

    bool verifyFailed = false;
    if (status == kStatusOk) {
        if (const int prepared = PrepareDc(run, 0))
            return prepared;
        status = VerifyReached(run, status, iterations);
        verifyFailed = status != kStatusOk;
    }
    return ReportGminMethod(run, status, iterations, kOpMethodDiagonalGmin, "Diagonal Gmin stepping. ", verifyFailed,
                            run.gminStepping.failingDiagonal);
}

int DiagonalGminStepping2(CThread& run, int status)
{
    if (!StartGminMethod(run, kOpMethodDiagonalGmin, status))
        return status;
    run.iterationMode = kIterateJunctionInit;
    run.newton.diagonalStepping = 1;
    const AdaptiveResult result = AdaptiveSchedule(run, SavedGmin(run), true, [](double) {});
    run.newton.diagonalStepping = 0;
    run.gminStepping.failingDiagonal = result.failing;
    status = result.status;
    int iterations = result.iterations;

    bool verifyFailed = false;
    if (status == kStatusOk) {
        if (const int prepared = PrepareDc(run, 1))
            return prepared;
        status = VerifyReached(run, status, iterations);
        verifyFailed = status != kStatusOk;
    }
    return ReportGminMethod(run, status, iterations, kOpMethodDiagonalGmin, "Diagonal Gmin stepping2.", verifyFailed,
                            run.gminStepping.failingDiagonal);
}

// ---- method 3 ----

int JunctionGminStepping(CThread& run, int status)
{
    if (!StartGminMethod(run, kOpMethodJunctionGmin, status))
        return status;
    const double floor = SavedGmin(run);
    run.iterationMode = kIterateJunctionInit;
    const ContinuedResult result =
        ContinuedSchedule(run, floor, floor, kJunctionSpan, kJunctionFirstSteps, kJunctionMostSteps, false,
                          [&run](double gmin) { run.options.gmin = gmin; });
    run.options.gmin = floor;
    if (result.begun != kStatusOk)
        return result.begun;
    run.gminStepping.failingJunction = result.failing;
    status = result.status;
    int iterations = result.iterations;

    // A schedule that reached GMIN is verified, and once more before the report.
    const bool stepped = status == kStatusOk;
    if (stepped)
        status = VerifyReached(run, status, iterations);
    if (status == kStatusOk)
        status = VerifyReached(run, status, iterations);
    return ReportGminMethod(run, status, iterations, kOpMethodJunctionGmin, "Junction Gmin stepping. ", stepped,
                            run.gminStepping.failingJunction);
}

int JunctionGminStepping2(CThread& run, int status)
{
    if (!StartGminMethod(run, kOpMethodJunctionGmin, status))
        return status;
    const double floor = SavedGmin(run);
    run.iterationMode = kIterateJunctionInit;
    run.newton.diagonalStepping = 0;
    const AdaptiveResult result =
        AdaptiveSchedule(run, floor, false, [&run](double gmin) { run.options.gmin = gmin; });
    run.gminStepping.failingJunction = result.failing;
    run.options.gmin = floor;
    status = result.status;
    int iterations = result.iterations;

    bool verifyFailed = false;
    if (status == kStatusOk) {
        status = VerifyReached(run, status, iterations);
        verifyFailed = status != kStatusOk;
    }
    return ReportGminMethod(run, status, iterations, kOpMethodJunctionGmin, "Junction Gmin stepping2.", verifyFailed,
                            run.gminStepping.failingJunction);
}

// ---- method 4 ----

int PseudoTransient(CThread& run, int status)
{
    if (status == kStatusOk && !run.newton.tryEveryMethod)
        return status;
    if (run.newton.digitalOnly) {
        run.newton.methodSucceeded[kOpMethodPseudoTransient] = 1;
        return kStatusOk;
    }
    if (run.newton.randomValues || run.deviceFamilies[kFamilyLossyLine].count > 0)
        return status;
    if (const int begun = BeginOperatingPoint(run))
        return begun;

    CMatrixSetUpState& state = run.engine.setUp;
    CIntegrationState& integration = run.engine.integration;
    const double savedTstart = run.tstart;
    const double savedTmax = run.tmax;
    if (integration.maxStep == 0.0)
        integration.maxStep = run.tmax * 0.01;
    const double savedMaxStep = integration.maxStep;
    const int32_t savedMethod = integration.method;
    const double savedReltol = run.options.reltol;
    const int32_t savedItl4 = run.options.itl4;
    const int32_t savedOperatingPoint = run.operatingPointFlag;
    const int32_t savedPhase = run.gminStepping.matrixPhase;

    run.options.reltol = 0.001;
    run.options.itl4 = 50;
    integration.method = kIntegrationGear;
    run.gminStepping.matrixPhase = 2;
    state.pseudoTransient = 1;
    run.operatingPointFlag = 0;
    run.tstart = 0.0;
    run.tmax = std::clamp(1e5 * run.tmax, 0.1, 10000.0);
    integration.maxStep = run.tmax * 0.01;
    SetTimeUnit(run);
    status = SetUpFrequencyDomainDevices(run);
    if (status == kStatusOk)
        status = PrepareFamilyTimeGrid(run);
    if (status == kStatusOk)
        status = PrepareFamilyTransient(run);

    if (status == kStatusOk) {
        // The DC matrix is built afresh after the method: it goes first, so that a large circuit
        // does not hold two matrices with their fill-ins.
        DestroyMatrixAndList(run, state.dcMatrix, state.dcElements);
        DestroyMatrixAndList(run, state.transientMatrix, state.transientElements);
        run.StatusMessage(kProgressLine, "Preparing the matrix for pseudo transient analysis.\n");
        status = SetUp(run, 0, state.transientMatrix, state.transientElements);
        state.loadFlag = 1;
    }
    run.gminStepping.settleTests = 0;
    run.gminStepping.settledCount = 0;
    run.gminStepping.settleResult = kSettleGoOn;
    std::vector<double>().swap(run.gminStepping.settlePrevious);
    run.newton.totalIterations = 0;
    if (status == kStatusOk) {
        run.StatusMessage(kProgressLine, "Starting Pseudo-Transient Analysis.\n");
        status = transient_analysis(run);
    }

    // Everything back as it was; the DC matrix is built afresh.
    run.tstart = savedTstart;
    run.tmax = savedTmax;
    integration.maxStep = savedMaxStep;
    integration.method = savedMethod;
    run.options.reltol = savedReltol;
    run.options.itl4 = savedItl4;
    run.operatingPointFlag = savedOperatingPoint;
    run.gminStepping.matrixPhase = savedPhase;
    state.pseudoTransient = 0;
    SetTimeUnit(run);
    if (const int restored = SetUpFrequencyDomainDevices(run); restored != kStatusOk && status == kStatusOk)
        status = restored;
    PrepareFamilyTimeGrid(run);
    run.time = run.tstart;
    DestroyMatrixAndList(run, state.transientMatrix, state.transientElements);
    DestroyMatrixAndList(run, state.dcMatrix, state.dcElements);
    if (const int prepared = PrepareDc(run, 1); prepared != kStatusOk && status == kStatusOk)
        status = prepared;
    ResetFamilyHistories(run);

    if (run.gminStepping.settleResult == kSettleGaveUp || run.gminStepping.settleResult == kSettleStepTooSmall)
        status = kStatusFailedToConverge;
    const int iterations = run.gminStepping.settleTests + state.lastIterationCount;
    run.newton.methodIterations[kOpMethodPseudoTransient] = iterations;
    const int phase = run.Context().operatingPoint.phase;
    if (status == kStatusOk || status == kStatusAlreadyReported) {
        if (status == kStatusOk)
            run.newton.methodSucceeded[kOpMethodPseudoTransient] = 1;
        run.StatusMessage(kPhaseLines, "Phase %d: Pseudo transient.        Succeeded. Iterations = %4d\n", phase,
                      iterations);
    } else {
        run.StatusMessage(kPhaseLines, "Phase %d: Pseudo transient.        Failed.    Iterations = %4d\n", phase,
                      iterations);
    }
    return status;
}

int PseudoTransientSettled(CThread& run)
{
    CGminSteppingState& settle = run.gminStepping;
    const CMatrixSetUpState& state = run.engine.setUp;
    ++settle.settleTests;
    // In 64 bits: ITL1 may be as large as an int holds.
    if (settle.settleTests > int64_t{kSettleLimitFactor} * run.options.itl1) {
        settle.settleResult = kSettleGaveUp;
        return kSettleGaveUp;
    }
    const size_t size = static_cast<size_t>(std::max(state.matrixSize, 0)) + 1;
    if (settle.settlePrevious.size() != size)
        settle.settlePrevious.assign(size, 0.0);
    bool settled = settle.settleTests > 2 && run.realSolution;
    if (settled) {
        const double r = state.tolerances.quasiRelative;
        const double a = state.tolerances.quasiAbsolute;
        for (size_t i = 1; i < size; ++i) {
            const double now = run.realSolution[i];
            const double before = settle.settlePrevious[i];
            if (std::fabs(now - before) > r * std::max(std::fabs(now), std::fabs(before)) + a) {
                settled = false;
                break;
            }
        }
    }
    if (!settled) {
        settle.settledCount = 0;
        if (run.realSolution)
            std::copy(run.realSolution, run.realSolution + size, settle.settlePrevious.begin());
        settle.settleResult = kSettleGoOn;
        return kSettleGoOn;
    }
    if (settle.settledCount == 0) {
        settle.settledCount = 1;
        settle.settleResult = kSettleGoOn;
        return kSettleGoOn;
    }
    settle.settleResult = kSettled;
    return kSettled;
}

